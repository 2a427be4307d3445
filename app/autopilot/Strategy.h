#pragma once

#include <optional>
#include <string_view>

namespace tl::autopilot
{

/// How the autopilot spends: the good player's plan, or one of the plans the balance runs compare.
enum class Strategy
{
    Good,   ///< Income first (upgrades, lanes, blocks), the way out last.
    Greedy, ///< The cheapest useful thing as soon as the wallet covers it.
    Saver,  ///< Saves for blocks and the way out; upgrades only with what is left over.
    NoAds,  ///< The good plan without a single ad.
};

/// The strategy called `name` ("greedy", "saver", "no-ads"; "" or "default": Good); empty when unknown.
std::optional<Strategy> ParseStrategy(std::string_view name);
/// The names ParseStrategy knows, for an error message.
inline constexpr std::string_view kStrategyNames = "default, greedy, saver, no-ads";

/// True when the strategy ever watches an ad.
inline bool WatchesAds(Strategy strategy)
{
    return strategy != Strategy::NoAds;
}

} // namespace tl::autopilot
