#pragma once

#include "app/balance/Series.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tl::app
{

/// What a run folder (OUT/runs/<name>/) says of its run: run.json (group, seed, command), the
/// child's series.csv, its output run.log and exit-code (written by whoever ran it: the worker pool
/// or the jobs file's command).
struct RunRecord
{
    std::filesystem::path folder;
    std::string name;  ///< The folder's name ("economy-A-007").
    std::string group; ///< What the run is compared by: its strategy or its economy.
    uint64_t seed = 0;
    std::vector<std::string> overrides; ///< The run's --set values.
    std::optional<int> exitCode;        ///< None when the run has not ended (or did not say).
    Series series;
    std::string problem; ///< Why the run gives no usable series; empty when it does.

    bool Usable() const { return problem.empty(); }
};

/// The files of a run folder.
std::filesystem::path RunInfoFile(const std::filesystem::path& folder);
std::filesystem::path RunSeriesFile(const std::filesystem::path& folder);
std::filesystem::path RunLogFile(const std::filesystem::path& folder);
std::filesystem::path RunExitFile(const std::filesystem::path& folder);
std::filesystem::path RunDataFolder(const std::filesystem::path& folder);

/// Creates the run folder (empty of an earlier run's results) with its run.json. Returns an error.
std::string PrepareRunFolder(const std::filesystem::path& folder, const std::string& group, uint64_t seed,
                             std::span<const std::string> overrides, const std::vector<std::string>& command);
/// Writes the exit-code file.
void WriteExitCode(const std::filesystem::path& folder, int code);

/// Every run folder under <out>/runs, in name order, read back. A missing series, a failed exit
/// or a broken file is recorded as the run's problem (with the last lines of its log).
std::vector<RunRecord> LoadRuns(const std::filesystem::path& out);

/// Writes `text` to `file`, creating its folder; returns an error.
std::string WriteTextFile(const std::filesystem::path& file, const std::string& text);

} // namespace tl::app
