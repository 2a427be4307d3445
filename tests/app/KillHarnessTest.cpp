// The SIGKILL harness on the real game (a CI-sized count; `make killtest` makes the full one) and on a
// child that damages its own store, which the harness must report.
#include "app/Commands.h"
#include "app/KillHarness.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tl::app
{
namespace
{

std::filesystem::path TimberloopBinary()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "timberloop";
}

class KillHarnessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("TIMBERLOOP_CONTENT", (std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("TIMBERLOOP_CONTENT"); }
};

TEST_F(KillHarnessTest, EveryKillOfASavingRunLeavesWholeStoresAndAccountedCoins)
{
    ASSERT_TRUE(std::filesystem::exists(TimberloopBinary()));
    KillHarnessOptions options;
    // The core-loop track rather than the autopilot: the same saving run, short enough for the suite.
    options.child = {TimberloopBinary().string(), "run", "--data-dir", "{data}", "--input",
                     (std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content/tracks/core-loop.json").string(), "--seconds", "36",
                     "--save-every", "0.25", "--ledger"};
    options.kills = 24;
    options.jobs = 2;
    options.seed = 31;
    const KillHarnessResult result = RunKillHarness(options);
    EXPECT_TRUE(result.Ok()) << ::testing::PrintToString(result.failures);
    EXPECT_EQ(result.kills, 24);
    EXPECT_GE(result.referenceLines, 10u) << "the track earns coin by coin";
    EXPECT_GT(result.referenceSeconds, 0.0);
    EXPECT_EQ(result.restarts, 2) << "every tenth killed folder is played again";
    EXPECT_EQ(result.killedBeforeTheWallet + result.killedBeforeTheFirstCoin + result.killedWhileEarning +
                  result.killedAfterTheLastCoin,
              result.kills);
}

TEST_F(KillHarnessTest, AChildThatTearsItsPreferencesIsReported)
{
    KillHarnessOptions options;
    // It tears its file at once and then lives on, so that on a loaded machine too some kill lands
    // after the tear (the harness stops at the first failure).
    options.child = {"sh", "-c", "printf '{\"format\":\"timberl' > {data}/preferences.json; sleep 1"};
    options.kills = 4;
    options.jobs = 1;
    const KillHarnessResult result = RunKillHarness(options);
    EXPECT_FALSE(result.Ok());
    ASSERT_FALSE(result.failures.empty());
    EXPECT_NE(result.failures.front().find("a store fell back after the kill"), std::string::npos)
        << result.failures.front();
}

} // namespace
} // namespace tl::app
