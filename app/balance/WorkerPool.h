#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tl::app
{

/// One child process: its command line and the file that takes its output.
struct PoolJob
{
    std::vector<std::string> arguments; ///< argv; [0] is the program (a path, or found on PATH).
    std::filesystem::path log;          ///< stdout and stderr go here.
};

/// How a child ended.
struct PoolResult
{
    int exitCode = -1; ///< The child's exit code; -1 when it did not exit normally.
    int signal = 0;    ///< The signal that ended it, if one did.
    std::string error; ///< Why it could not be started; empty when it ran.

    bool Ok() const { return error.empty() && signal == 0 && exitCode == 0; }
    /// "exit code 3", "killed by signal 9" or the start error.
    std::string Describe() const;
};

/// Called after each child ends: how many have ended, how many failed, of how many.
using PoolProgress = std::function<void(int done, int failed, int total)>;

/// Runs every job as a child process, at most `workers` at once (at least one), and waits for all.
/// Results are in job order.
std::vector<PoolResult> RunPool(std::span<const PoolJob> jobs, int workers,
                                const PoolProgress& progress = {});

/// A progress bar on stderr when it is a terminal ("[#####.....] 12/40 runs, 1 failed"); a line per
/// ended run otherwise.
PoolProgress TerminalProgress(std::string label);

} // namespace tl::app
