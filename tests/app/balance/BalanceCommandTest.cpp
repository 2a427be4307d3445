/*
 * Starts the built timberloop executable as a child process and judges its balance command by the
 * exit code, the captured output and the files left behind. Most tests take one argument list, a
 * 0.6 minute play of a recorded track, and append the flags under test. Once the command has
 * ended, they read its output folder back with LoadRuns and plain file reads, so a failed command
 * makes the later checks meaningless and is often asserted first. Each test has a scratch folder
 * of its own, so no test sees another's runs.
 */
#include "app/balance/BalanceRuns.h"
#include "app/balance/WorkerPool.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tl::app
{
namespace
{

const std::filesystem::path kBalanceSource = TIMBERLOOP_SOURCE_DIR;
// Built from kBalanceSource, so it must stay below it: constants of one file are initialised in
// the order they are written.
const std::filesystem::path kBalanceTrack = kBalanceSource / "content/tracks/core-loop.json";

/// Runs the timberloop executable with `arguments`; its exit code, and its output in `output`.
int RunTimberloop(const test::ScratchFolder& folder, std::vector<std::string> arguments, std::string& output)
{
    // The program path goes in front because a PoolJob carries the whole command line, program
    // first.
    arguments.insert(arguments.begin(), TIMBERLOOP_BINARY);
    // The log name is fixed, so two calls on the same folder must not overlap. Its text is copied
    // into `output` before the function returns.
    const PoolJob job{std::move(arguments), folder / "timberloop.log"};
    // A pool of one worker gives the child its own process and waits for it to end. One job yields
    // one result, so front() is valid.
    const PoolResult result = RunPool(std::span(&job, 1), 1).front();
    output = test::ReadFileBytes(job.log);
    return result.exitCode;
}

// For callers that need only the exit code; the child's output is still logged and then dropped.
int RunTimberloop(const test::ScratchFolder& folder, std::vector<std::string> arguments)
{
    std::string output;
    return RunTimberloop(folder, std::move(arguments), output);
}

// 0.6 minutes is 36 seconds of play, which is enough for the track to earn its 25 coins. Tests
// append their own flags at the end, so this list must stay complete without them.
std::vector<std::string> TrackBalanceArguments(const std::filesystem::path& out, int runs)
{
    return {
        "balance",   "--runs", std::to_string(runs), "--jobs", "2",     "--input",   kBalanceTrack.string(),
        "--minutes", "0.6",    "--series-every",     "10",     "--out", out.string()};
}

TEST(BalanceCommandTest, TrackRunsWriteASeriesEachASummaryAndThePlots)
{
    test::ScratchFolder folder;
    const std::filesystem::path out = folder / "out";
    std::string output;
    ASSERT_EQ(RunTimberloop(folder, TrackBalanceArguments(out, 3), output), 0) << output;
    EXPECT_NE(output.find("track core-loop: 3 runs, 3 usable"), std::string::npos) << output;
    const std::vector<RunRecord> runs = LoadRuns(out);
    ASSERT_EQ(runs.size(), 3u);
    // No seed is passed, so the seeds count up from 1: runs 0, 1 and 2 carry 1, 2 and 3. "earned"
    // is a running total, so the last row holds the whole run's income, and the recorded input
    // makes it 25 whatever the seed.
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_TRUE(runs[i].Usable()) << runs[i].problem;
        EXPECT_EQ(runs[i].seed, 1 + i) << "seeds S, S+1, ...";
        EXPECT_EQ(runs[i].series.At(runs[i].series.rows.size() - 1, "earned"), 25) << runs[i].name;
    }
    const std::string summary = test::ReadFileBytes(out / "summary.md");
    EXPECT_NE(summary.find("## track core-loop: 3 runs, 3 usable"), std::string::npos) << summary;
    for (const char* plot : {"coins-income-level-1.png", "time-per-level.png", "prices.png"})
    {
        EXPECT_NE(summary.find(plot), std::string::npos) << plot;
        // A PNG file begins with one non-text byte followed by the letters PNG, hence the three
        // characters from index 1. An empty file makes substr throw, which also fails the test.
        EXPECT_EQ(test::ReadFileBytes(out / "plots" / plot).substr(1, 3), "PNG") << plot;
    }
}

// A child that fails (a broken series, a bad exit, a strategy the autopilot does not know) is
// named in the summary with its own words, and the balance run fails.
TEST(BalanceCommandTest, AFailingChildIsReportedAndTheRunFails)
{
    test::ScratchFolder folder;
    const std::filesystem::path out = folder / "out";
    std::vector<std::string> arguments = TrackBalanceArguments(out, 2);
    arguments.insert(arguments.end(), {"--set", "upgrades.PLAYER_SPEED.GrowthRate=2", "--no-plots"});
    // This first pass has to succeed: it leaves two good runs on disk for the next steps to
    // damage. The override given here is valid, so it is not what fails later.
    ASSERT_EQ(RunTimberloop(folder, arguments), 0);
    // Break the second run's series as a crashed child would leave it.
    test::WriteFileBytes(RunSeriesFile(out / "runs/run-002"), "time_s,level\n1,1\n2\n");
    // Only the recorded exit code of run-001 changes and its series stays readable, so this run
    // must fail on the code alone. Run-002 is the reverse case, a series whose second row has one
    // value under two columns.
    WriteExitCode(out / "runs/run-001", 3);

    std::string output;
    // The merge writes into a separate folder, which leaves the damaged runs as they were. It
    // still writes a summary, yet exits with 1 because runs failed.
    EXPECT_EQ(RunTimberloop(
                  folder,
                  {"balance", "--merge", out.string(), "--out", (folder / "merged").string(), "--no-plots"},
                  output),
              1);
    const std::string summary = test::ReadFileBytes(folder / "merged/summary.md");
    EXPECT_NE(summary.find("Failed: run-001: exit code 3"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Failed: run-002: "), std::string::npos) << summary;
    EXPECT_NE(summary.find("expected 2 values, found 1"), std::string::npos) << summary;
    EXPECT_NE(output.find("2 runs, 2 failed"), std::string::npos) << output;

    std::string refused;
    EXPECT_EQ(RunTimberloop(folder,
                            {"balance", "--runs", "2", "--strategy", "no-such-strategy", "--minutes", "0.1",
                             "--out", (folder / "strategy").string(), "--no-plots"},
                            refused),
              1);
    // A strategy the autopilot does not know is refused before any child starts.
    EXPECT_NE(refused.find("unknown strategy \"no-such-strategy\" (known: default, greedy, saver, no-ads)"),
              std::string::npos)
        << refused;
    // No run record exists in the output folder, which is the evidence that the refusal came
    // before the children and not from them.
    EXPECT_TRUE(LoadRuns(folder / "strategy").empty());
}

TEST(BalanceCommandTest, ABadOverrideStopsTheBalanceRunBeforeAnyChild)
{
    test::ScratchFolder folder;
    std::vector<std::string> arguments = TrackBalanceArguments(folder / "out", 2);
    // The word "fast" is well formed as an override, so it passes parsing and is caught only when
    // it is tried against the upgrade configuration.
    arguments.insert(arguments.end(), {"--set", "upgrades.PLAYER_SPEED.GrowthRate=fast"});
    std::string output;
    EXPECT_EQ(RunTimberloop(folder, arguments, output), 1);
    EXPECT_NE(output.find("--set upgrades.PLAYER_SPEED.GrowthRate=fast: "), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(folder / "out/runs/run-001"));
}

TEST(BalanceCommandTest, TwoEconomiesAreComparedSideBySide)
{
    test::ScratchFolder folder;
    std::vector<std::string> arguments = TrackBalanceArguments(folder / "out", 2);
    // "base" is the side without overrides. The other side packs two overrides in one argument,
    // split at the comma.
    arguments.insert(
        arguments.end(),
        {"--compare", "base", "upgrades.PLAYER_SPEED.GrowthRate=2,upgrades.AXE_POWER.StartingCost=9"});
    std::string output;
    ASSERT_EQ(RunTimberloop(folder, arguments, output), 0) << output;
    const std::vector<RunRecord> runs = LoadRuns(folder / "out");
    // --runs counts per side: two runs for A at indices 0 and 1, then two for B at indices 2 and
    // 3. Checking 0 and 2 therefore looks at the first run of each side.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].group, "A");
    EXPECT_TRUE(runs[0].overrides.empty());
    EXPECT_EQ(runs[2].group, "B");
    EXPECT_EQ(runs[2].overrides, (std::vector<std::string>{"upgrades.PLAYER_SPEED.GrowthRate=2",
                                                           "upgrades.AXE_POWER.StartingCost=9"}));
    const std::string summary = test::ReadFileBytes(folder / "out/summary.md");
    EXPECT_NE(summary.find("| level | A: median min (IQR) | B: median min (IQR) | change |"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("Designer values: --set upgrades.PLAYER_SPEED.GrowthRate=2 --set "
                           "upgrades.AXE_POWER.StartingCost=9"),
              std::string::npos)
        << summary;
    // The override sets only the growth rate, so the starting cost of 55 comes from the shipped
    // content: level 1 costs 55 x 2 = 110 and level 2 costs 55 x 4 = 220. A change to that shipped
    // cost changes the expected text.
    const std::string prices = test::ReadFileBytes(folder / "out/plots/data/prices.dat");
    EXPECT_NE(prices.find("# B PLAYER_SPEED\n1 110\n2 220\n"), std::string::npos) << "55 x 2^L: " << prices;

    // An earlier output folder is one side of a comparison too.
    std::vector<std::string> again = TrackBalanceArguments(folder / "again", 1);
    // Side A is now a folder of finished runs, so --runs 1 applies to side B alone.
    again.insert(again.end(), {"--compare", (folder / "out").string(), "base", "--no-plots"});
    ASSERT_EQ(RunTimberloop(folder, again, output), 0) << output;
    // Both groups of the earlier folder count together as one side named after the folder, 2 + 2 =
    // 4 runs.
    EXPECT_NE(output.find("out: 4 runs, 4 usable"), std::string::npos) << output;
    EXPECT_NE(output.find("B: 1 runs, 1 usable"), std::string::npos) << output;
}

// The jobs file is what GNU parallel (or parallel over remote logins) runs; the merge reads back
// what its commands left.
TEST(BalanceCommandTest, TheJobsFileRunsThroughGnuParallelAndMergesBack)
{
    // Looks for the GNU name in the version text and not just for a program called parallel, since
    // another tool uses the same name with different options.
    if (std::system("parallel --version 2>/dev/null | grep -q 'GNU parallel'") != 0)
        GTEST_SKIP() << "GNU parallel is not installed (tools/setup.sh installs it)";
    test::ScratchFolder folder;
    const std::filesystem::path out = folder / "out";
    const std::filesystem::path jobsFile = folder / "jobs.txt";
    std::vector<std::string> arguments = TrackBalanceArguments(out, 3);
    arguments.insert(arguments.end(), {"--jobs-file", jobsFile.string()});
    std::string output;
    ASSERT_EQ(RunTimberloop(folder, arguments, output), 0) << output;
    std::istringstream lines(test::ReadFileBytes(jobsFile));
    int commands = 0;
    // parallel takes one command per input line, so the non-empty lines are the commands.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            ++commands;
    EXPECT_EQ(commands, 3);
    EXPECT_FALSE(std::filesystem::exists(RunSeriesFile(out / "runs/run-001"))) << "nothing ran yet";

    // The shell is needed for the input redirection, and the quotes keep a path with spaces in one
    // piece. --will-cite stops parallel from printing its citation notice.
    const PoolJob parallel{{"sh", "-c", "parallel --will-cite --jobs 2 < '" + jobsFile.string() + "'"},
                           folder / "parallel.log"};
    const PoolResult ran = RunPool(std::span(&parallel, 1), 1).front();
    ASSERT_TRUE(ran.Ok()) << ran.Describe() << "\n" << test::ReadFileBytes(parallel.log);

    // Merges in place: the folder the commands wrote to is also the output folder. Plots are not
    // switched off here, so the merge has to draw them.
    ASSERT_EQ(RunTimberloop(folder, {"balance", "--merge", out.string(), "--out", out.string()}, output), 0)
        << output;
    EXPECT_NE(output.find("track core-loop: 3 runs, 3 usable"), std::string::npos) << output;
    // This loop would pass on an empty list; the "3 runs, 3 usable" check above it rules that out.
    for (const RunRecord& run : LoadRuns(out))
        EXPECT_EQ(run.series.At(run.series.rows.size() - 1, "earned"), 25) << run.name;
    EXPECT_EQ(test::ReadFileBytes(out / "plots/time-per-level.png").substr(1, 3), "PNG");
}

} // namespace
} // namespace tl::app
