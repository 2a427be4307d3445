/*
 * Checks one set of navigation build settings field by field and describes the first value outside
 * its limits; an empty string means that none was found.
 */
#include "platform/nav/NavTypes.h"

#include "platform/core/Log.h"

namespace tl
{

std::string NavBuildSettings::Check() const
{
    auto bad = [](const char* name, float value, const char* limit)
    { return Log::Concat(name, " is ", value, ", must be ", limit); };
    // Negating the wanted condition, here and below, also rejects NaN, for which every ordering
    // comparison is false.
    if (!(agentRadius >= 0.0f))
        return bad("agent radius", agentRadius, ">= 0");
    if (!(agentHeight > 0.0f))
        return bad("agent height", agentHeight, "> 0");
    if (!(agentClimb >= 0.0f))
        return bad("agent climb", agentClimb, ">= 0");
    if (!(agentSlope >= 0.0f && agentSlope <= 90.0f))
        return bad("agent slope", agentSlope, "0..90 degrees");
    if (!(cellSize > 0.0f))
        return bad("cell size", cellSize, "> 0");
    if (!(cellHeight > 0.0f))
        return bad("cell height", cellHeight, "> 0");
    if (!(minRegionArea >= 0.0f))
        return bad("minimum region area", minRegionArea, ">= 0");
    // cellSize is already known to be positive; its default 0.25 asks for tiles of at least 2
    // units.
    if (!(tileSize >= 8.0f * cellSize))
        return bad("tile size", tileSize, "at least 8 cells");
    return {};
}

} // namespace tl
