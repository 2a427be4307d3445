#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tl::app
{

/// One child run of the game, as the balance command starts it.
struct ChildRunSpec
{
    std::filesystem::path binary;  ///< The timberloop executable.
    std::filesystem::path dataDir; ///< A scratch data folder of its own.
    std::filesystem::path series;  ///< Where the child writes its time series.
    uint64_t seed = 1;
    int levels = 5;
    std::string strategy;        ///< Empty: the autopilot's default.
    std::filesystem::path input; ///< Replay this track instead of the autopilot.
    double seconds = 7200.0;     ///< Game time at most.
    double seriesEvery = 60.0;
    std::vector<std::string> overrides; ///< KEY=VALUE each.
};

/// The child's command line (argv[0] is the binary): the one place that says how a run is played.
std::vector<std::string> ChildRunArguments(const ChildRunSpec& spec);

/// The command line as one POSIX shell command, every word quoted.
std::string ShellCommand(const std::vector<std::string>& arguments);

/// The running executable (/proc/self/exe); empty when it cannot be read.
std::filesystem::path SelfExecutable();

} // namespace tl::app
