/*
 * Builds the command line of a child run, as separate arguments or as one quoted shell line, and
 * finds the path of the running executable.
 */
#include "app/balance/ChildRun.h"

#include <fmt/format.h>

namespace tl::app
{

std::vector<std::string> ChildRunArguments(const ChildRunSpec& spec)
{
    std::vector<std::string> args{spec.binary.string(), "run"};
    // An input file replaces the autopilot: the levels and strategy of the spec are then not
    // passed on.
    if (!spec.input.empty())
    {
        args.insert(args.end(), {"--input", spec.input.string()});
    }
    else
    {
        // The simulated network gets ids, so that the offers and ad zones play as they do for a player.
        args.insert(args.end(), {"--autopilot", "--simulated-ads", "--levels", std::to_string(spec.levels)});
        if (!spec.strategy.empty())
            args.insert(args.end(), {"--strategy", spec.strategy});
    }
    args.insert(args.end(), {"--seconds", fmt::format("{:g}", spec.seconds), "--seed",
                             std::to_string(spec.seed), "--data-dir", spec.dataDir.string(), "--series",
                             spec.series.string(), "--series-every", fmt::format("{:g}", spec.seriesEvery)});
    for (const std::string& set : spec.overrides)
        args.insert(args.end(), {"--set", set});
    return args;
}

std::string ShellCommand(const std::vector<std::string>& arguments)
{
    std::string command;
    for (const std::string& word : arguments)
    {
        if (!command.empty())
            command += ' ';
        command += '\'';
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        for (char c : word)
            command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += '\'';
    }
    return command;
}

// Relies on Linux's /proc; returns an empty path when the link cannot be read, so callers must
// check for that.
std::filesystem::path SelfExecutable()
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

} // namespace tl::app
