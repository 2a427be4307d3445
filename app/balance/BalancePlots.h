#pragma once

#include "app/balance/BalanceRuns.h"
#include "app/balance/BalanceSummary.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tg
{
struct UpgradeData;
}

namespace tl::app
{

/// The price of every level of one upgradable: prices[i] buys level i + 2 from level i + 1.
struct PriceCurve
{
    std::string upgradable;
    std::vector<int32_t> prices;
};

/// The price curves of every configuration that sells more than one level, in designer order.
std::vector<PriceCurve> PriceCurves(const tg::UpgradeData& data);

/// One economy's prices, labelled as its runs' group.
struct EconomyPrices
{
    std::string label;
    std::vector<PriceCurve> curves;
};

/// Draws the PNGs into `folder` with gnuplot: coins-income-level-N.png (coins and income against
/// minutes into level N, a line per run), time-per-level.png (each run's minutes per level and the
/// median with its IQR, per group) and prices.png (every price curve, one line style per economy).
/// The data and scripts stay in <folder>/data. Returns an error, empty when every plot was drawn.
std::string DrawPlots(const std::filesystem::path& folder, std::span<const RunRecord> runs,
                      std::span<const GroupSummary> groups, std::span<const EconomyPrices> economies,
                      double stallMinutes);

} // namespace tl::app
