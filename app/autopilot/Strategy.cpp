/*
 * Turns a plan's text name into its enum value by exact, case-sensitive comparison, and gives
 * nullopt for a name it does not know.
 */
#include "app/autopilot/Strategy.h"

namespace tl::autopilot
{

std::optional<Strategy> ParseStrategy(std::string_view name)
{
    if (name.empty() || name == "default")
        return Strategy::Good;
    if (name == "greedy")
        return Strategy::Greedy;
    if (name == "saver")
        return Strategy::Saver;
    if (name == "no-ads")
        return Strategy::NoAds;
    return std::nullopt;
}

} // namespace tl::autopilot
