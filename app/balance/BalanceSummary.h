#pragma once

#include "app/balance/BalanceRuns.h"
#include "app/balance/Series.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tl::app
{

/// Median and spread of a set of values.
struct Spread
{
    int count = 0;
    double median = 0.0;
    double p25 = 0.0; ///< Lower quartile (linear between the nearest ranks).
    double p75 = 0.0;
    double min = 0.0;
    double max = 0.0;
};
Spread SpreadOf(std::vector<double> values);

/// A span of a run in which nothing was bought and no level was completed.
struct Stretch
{
    std::string run;
    int level = 0;
    double from = 0.0; ///< Game seconds.
    double to = 0.0;
    double coinsFrom = 0.0;
    double coinsTo = 0.0;
    double earned = 0.0; ///< Coins that came in meanwhile.

    double Minutes() const { return (to - from) / 60.0; }
};

/// What one run's series says.
struct RunTimeline
{
    /// Per level the run completed, in order: its level number, minutes and coins left at the end.
    struct Level
    {
        int level = 0;
        double minutes = 0.0;
        double coinsLeft = 0.0;
    };
    std::vector<Level> completed;
    int lastLevel = 0;              ///< The level the run ended in.
    std::vector<Stretch> stretches; ///< Every span between purchases and level ends, in order.
    std::optional<Stretch> stall;   ///< The final span, when it reached the stall length.
};

/// Reads a run's timeline; `stallMinutes` is how long a final span without purchase must be to
/// count as a stall.
RunTimeline Analyse(const Series& series, const std::string& run, double stallMinutes);

/// Per level of a group of runs.
struct LevelSummary
{
    int level = 0;
    int reached = 0;   ///< Runs that played it.
    int completed = 0; ///< Runs that finished it.
    Spread minutes;    ///< Time to finish it.
    Spread coinsLeft;  ///< Coins in the wallet when it was finished.
    int stalled = 0;   ///< Runs that stalled in it.
};

/// The summary of the runs of one group (a strategy or an economy).
struct GroupSummary
{
    std::string group;
    std::vector<std::string> overrides; ///< The --set values of its first run.
    int runs = 0;
    std::vector<std::string> failures; ///< "run-003: exit code 2: ..." per run without a usable series.
    std::vector<LevelSummary> levels;  ///< By level number.
    std::vector<Stretch> slowest;      ///< The longest spans without a purchase, longest first.
    std::vector<Stretch> stalls;       ///< Per stalled run, its final span.
};

/// Groups `runs` by their group (in order of first appearance) and summarises each.
std::vector<GroupSummary> Summarise(std::span<const RunRecord> runs, double stallMinutes,
                                    size_t slowestCount = 5);

/// The summary as Markdown: per group its levels, slowest stretches, stalls and failures, and a
/// side-by-side table of the median time per level when there are several groups.
std::string SummaryMarkdown(std::span<const GroupSummary> groups, double stallMinutes);
/// The same as aligned plain-text tables for the terminal.
std::string SummaryText(std::span<const GroupSummary> groups, double stallMinutes);

} // namespace tl::app
