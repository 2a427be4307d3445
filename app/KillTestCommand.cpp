/*
 * Runs the kill harness from the command line: copies the options into the harness's own, lets it
 * do all the killing and checking, then prints its counts and one line per failure. The exit code
 * is 0 only when the result is Ok.
 */
#include "app/Commands.h"
#include "app/KillHarness.h"

#include <cstdio>
#include <filesystem>

namespace tl::app
{

std::vector<std::string> DefaultKillChild(const std::filesystem::path& timberloop)
{
    // The game saves every 0.25 s for 120 s of game time, up to 480 saves for a kill to land in or
    // between.
    return {timberloop.string(), "run",       "--data-dir", "{data}", "--autopilot", "--seconds",
            "120",               "--save-every", "0.25",     "--ledger"};
}

int KillTestCommand(const KillTestOptions& options)
{
    KillHarnessOptions harness;
    // On Linux this link names the running binary, so the children are this same build whatever
    // the working directory.
    harness.child = options.child.empty() ? DefaultKillChild(std::filesystem::read_symlink("/proc/self/exe")) : options.child;
    harness.kills = options.kills;
    harness.jobs = options.jobs;
    harness.seed = options.seed;
    harness.workFolder = options.workFolder;
    const KillHarnessResult result = RunKillHarness(harness);
    std::printf("timberloop killtest: %d kills checked (%d children ended first), seed %llu; reference run "
                "%.2f s with %zu ledger lines\n",
                result.kills, result.finishedFirst, static_cast<unsigned long long>(options.seed),
                result.referenceSeconds, result.referenceLines);
    std::printf("timberloop killtest: killed before the wallet was up %d, before the first coin %d, while "
                "earning %d, after the last coin %d; %d stores restored from their previous copy; %d restarts\n",
                result.killedBeforeTheWallet, result.killedBeforeTheFirstCoin, result.killedWhileEarning,
                result.killedAfterTheLastCoin, result.restoredFromBackup, result.restarts);
    for (const std::string& failure : result.failures)
        std::printf("timberloop killtest: FAILED %s\n", failure.c_str());
    // Ok also needs at least one kill, so a run that checked nothing exits with 1.
    return result.Ok() ? 0 : 1;
}

} // namespace tl::app
