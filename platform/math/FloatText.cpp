/*
 * Prints the float in its shortest round-trip form, then parses that text as a double.
 */
#include "platform/math/FloatText.h"

#include <charconv>
#include <system_error>

namespace tl
{

double ShortestDecimal(float v)
{
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, v);
    double shortest = 0.0;
    auto read = std::from_chars(text, written.ptr, shortest);
    // NaN never compares equal, so it takes the plain widening below.
    if (written.ec == std::errc() && read.ec == std::errc() && static_cast<float>(shortest) == v)
        return shortest;
    return v;
}

} // namespace tl
