/*
 * Plays the shipped content through RunCommand with a recorded input track, or none, and looks in
 * the printed output for what the player carries at the end. The fixture points TIMBERLOOP_CONTENT
 * at the source tree's content for the length of each test, since the options built in Run name no
 * content folder. Each test asserts exit code 0 before it searches the output.
 */
#include "app/Commands.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace tl::app
{
namespace
{

std::filesystem::path SourceFolder()
{
    return TIMBERLOOP_SOURCE_DIR;
}

class FirstWalkTest : public ::testing::Test
{
protected:
    FirstWalkTest() { ::setenv("TIMBERLOOP_CONTENT", (SourceFolder() / "content").c_str(), 1); }
    ~FirstWalkTest() override { ::unsetenv("TIMBERLOOP_CONTENT"); }

    // The capture ends before the code is returned, so a failing run can still show its output in
    // the caller's message.
    int Run(const std::filesystem::path& track, double seconds, std::string& output)
    {
        RunOptions options;
        options.common.dataDir = data.Path();
        options.inputTrack = track;
        options.seconds = seconds;
        ::testing::internal::CaptureStdout();
        int code = RunCommand(options);
        output = ::testing::internal::GetCapturedStdout();
        return code;
    }

    // GoogleTest makes a new fixture for each test, so no save carries over from one run to the
    // next.
    test::ScratchFolder data;
};

TEST_F(FirstWalkTest, TheFirstLevelOpensFromTheStartupSceneAndTheWalkPicksUpTheLogsOnTheWay)
{
    std::string output;
    ASSERT_EQ(Run(SourceFolder() / "content/tracks/first-walk.json", 3.5, output), 0) << output;
    // Five logs lie on the walk straight ahead, two off it; the stack holds 10 + 2 per level.
    EXPECT_NE(output.find("carrying 5 of 12: WOOD_LOG, WOOD_LOG, WOOD_LOG, WOOD_LOG, WOOD_LOG\n"),
              std::string::npos)
        << output;
}

TEST_F(FirstWalkTest, TheFirstChopRidesTheChainsawThroughTheMountainAndPicksUpWhatItCut)
{
    std::string output;
    ASSERT_EQ(Run(SourceFolder() / "content/tracks/first-chop.json", 20.0, output), 0) << output;
    // Six points cut on the ride, and the loose log lying on the walk to them.
    EXPECT_NE(output.find(
                  "carrying 7 of 12: WOOD_LOG, WOOD_LOG, WOOD_LOG, WOOD_LOG, WOOD_LOG, WOOD_LOG, WOOD_LOG\n"),
              std::string::npos)
        << output;
}

TEST_F(FirstWalkTest, WithoutInputThePlayerStandsAtTheStartCarryingNothing)
{
    std::string output;
    // The empty path stands for no track. The capacity of 12 is that of level 1: 10 + 2 * 1.
    ASSERT_EQ(Run({}, 1.0, output), 0) << output;
    EXPECT_NE(output.find("player at (0.0, 0.0, 0.0), carrying 0 of 12\n"), std::string::npos) << output;
}

} // namespace
} // namespace tl::app
