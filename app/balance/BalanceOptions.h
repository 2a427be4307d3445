#pragma once

#include "app/Commands.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tl::app
{

/// `timberloop balance`: many runs of the game in child processes, their time series and a summary.
struct BalanceOptions
{
    CommonOptions common;                      ///< `--seed`: the first run's seed (run i plays seed + i).
    int runs = 8;                              ///< Child runs per economy.
    int jobs = 4;                              ///< Child processes at once.
    int levels = 5;                            ///< Levels each autopilot run plays.
    std::string strategy;                      ///< The autopilot's strategy; empty: its default.
    std::filesystem::path out = "balance-out"; ///< Where runs, summary and plots go.
    std::filesystem::path input;               ///< Children replay this input track instead of the autopilot.
    double minutes = 120.0;                    ///< Game minutes a child plays at most.
    double seriesEvery = 60.0;                 ///< Game seconds between rows of each series.
    double stallMinutes = 10.0;         ///< A run that buys nothing for this long at its end has stalled.
    std::vector<std::string> overrides; ///< `--set KEY=VALUE`, for every child.
    std::vector<std::string> compare;   ///< `--compare A B`: two override sets or two output folders.
    std::filesystem::path jobsFile;     ///< Write one shell command per run here instead of running.
    std::vector<std::filesystem::path> merge; ///< Summarise these output folders instead of running.
    bool plots = true;                        ///< `--no-plots`: skip the PNGs.
};

} // namespace tl::app
