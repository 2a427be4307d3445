/*
 * Checks the table of samples a run writes while it plays. The sampler is called after each world
 * tick and adds a row on the first frame, at a fixed interval, when the level number changes and
 * when it is finished. One test goes through the whole run command and compares the table with the
 * printed result; another ticks a world by hand and compares row times with the world's clock. The
 * file is read back only after the run or Finish has ended it.
 */
#include "app/balance/SeriesSampler.h"

#include "app/Commands.h"
#include "app/balance/Series.h"
#include "engine/world/GameWorld.h"
#include "game/core/GameManager.h"
#include "platform/core/World.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace tl::app
{
namespace
{

const std::filesystem::path kSamplerSource = TIMBERLOOP_SOURCE_DIR;

// The recorded first loop, run as `timberloop run --input core-loop.json --series`: the series the
// child writes agrees with what the run prints, coin for coin.
TEST(SeriesSamplerTest, TheTrackRunsSeriesRisesByTheCoinsTheRunPrints)
{
    test::ScratchFolder data;
    ::setenv("TIMBERLOOP_CONTENT", (kSamplerSource / "content").c_str(), 1);
    RunOptions options;
    // A new data folder means no saved progress, which the checks for zero completed levels and an
    // upgrade level of 1 rely on.
    options.common.dataDir = data.Path();
    options.inputTrack = kSamplerSource / "content/tracks/core-loop.json";
    options.seconds = 40.0;
    options.series = data / "series.csv";
    options.seriesEvery = 5.0;
    ::testing::internal::CaptureStdout();
    // The command runs inside the test process, so its standard output is captured around this
    // call. The capture ends before the first assertion, so that failure messages reach the
    // console.
    const int code = RunCommand(options);
    const std::string output = ::testing::internal::GetCapturedStdout();
    ::unsetenv("TIMBERLOOP_CONTENT");
    ASSERT_EQ(code, 0) << output;
    int earned = -1;
    int wallet = -1;
    const size_t at = output.find("coins earned");
    ASSERT_NE(at, std::string::npos) << output;
    // Searches backwards from "coins earned" to the nearest "run: ", because other lines may begin
    // the same way. The result of 2 means both numbers were read.
    ASSERT_EQ(std::sscanf(output.c_str() + output.rfind("run: ", at),
                          "run: %d coins earned, %d in the wallet", &earned, &wallet),
              2)
        << output;
    ASSERT_GT(earned, 0);

    const SeriesRead read = ReadSeries(options.series);
    ASSERT_TRUE(read.Ok()) << read.error;
    const Series& s = read.series;
    // 40 seconds at one row per 5 seconds is 8 spans, and 8 spans need 9 rows.
    ASSERT_GE(s.rows.size(), 9u);
    const size_t last = s.rows.size() - 1;
    EXPECT_EQ(s.At(last, "coins"), wallet);
    // The wallet need not start at zero, so income is compared with the rise since the first row.
    EXPECT_EQ(s.At(last, "coins") - s.At(0, "coins"), earned);
    EXPECT_EQ(s.At(last, "earned"), earned) << "nothing was bought, so all that came in is still there";
    EXPECT_EQ(s.At(last, "customers_served"), 2);
    EXPECT_EQ(s.At(last, "levels_completed"), 0);
    EXPECT_EQ(s.At(last, "PLAYER_SPEED"), 1);
    double incomeTimesSpan = 0.0;
    for (size_t row = 1; row < s.rows.size(); ++row)
    {
        const double span = s.At(row, "time_s") - s.At(row - 1, "time_s");
        // Rows are written at frame ends, so a span can miss 5 seconds by part of a frame. The
        // tolerance is slightly more than 1/60 s.
        EXPECT_NEAR(span, 5.0, 0.02) << "row " << row;
        EXPECT_GE(s.At(row, "coins"), s.At(row - 1, "coins"));
        // Turns a rate back into coins: 60 per minute over a span of 5 seconds is 5 coins. The
        // total may be off by rounding but by less than one coin.
        incomeTimesSpan += s.At(row, "income_per_min") * span / 60.0;
    }
    EXPECT_NEAR(incomeTimesSpan, earned, 0.5)
        << "income per minute over each row's span adds up to what came in";
}

// The level counter moving writes a row at once, so that the time of a level is exact.
TEST(SeriesSamplerTest, ALevelEndWritesARowAtItsFrame)
{
    test::ScratchFolder data;
    World world;
    GameWorldOptions setup;
    setup.dataFolder = data.Path();
    setup.contentFolder = kSamplerSource / "content";
    setup.durableWrites = false;
    // Answers that no environment variable is set, so the settings of the machine cannot change
    // the world under test.
    setup.environment = [](const char*) { return std::optional<std::string>(); };
    ASSERT_EQ(InstallGameWorld(world, setup), "");
    const float dt = 1.0f / 60.0f;
    {
        // The interval of 60 seconds is far longer than the 121 frames played, about 2 seconds. No
        // row can come from the interval, which leaves only the causes this test is about.
        SeriesSampler sampler(data / "series.csv", 60.0);
        ASSERT_EQ(sampler.Error(), "");
        for (int frame = 0; frame < 90; ++frame)
        {
            world.Tick(dt);
            sampler.AfterFrame(world);
        }
        // Raises the stored level number directly, without playing the level. The sampler notices
        // the change in its next AfterFrame call.
        GameServices::Of(world).preferences->SetInt(tg::GameManager::kLevelNumberKey, 2);
        world.Tick(dt);
        sampler.AfterFrame(world);
        const double levelEnd = world.GetClock().GameTime();
        for (int frame = 0; frame < 30; ++frame)
        {
            world.Tick(dt);
            sampler.AfterFrame(world);
        }
        // Finish adds the closing row and returns any write error as text, so it must come before
        // the file is read.
        ASSERT_EQ(sampler.Finish(world), "");

        const SeriesRead read = ReadSeries(data / "series.csv");
        ASSERT_TRUE(read.Ok()) << read.error;
        const Series& s = read.series;
        ASSERT_EQ(s.rows.size(), 3u) << "the first frame, the level's end and the end of the run";
        EXPECT_EQ(s.At(0, "level"), 1);
        // The time is that of the frame in which the change was seen, not of the next interval.
        // The tolerance allows for rounding in the written text.
        EXPECT_NEAR(s.At(1, "time_s"), levelEnd, 1e-3);
        EXPECT_EQ(s.At(1, "level"), 2);
        EXPECT_EQ(s.At(1, "levels_completed"), 1);
        EXPECT_NEAR(s.At(2, "time_s"), world.GetClock().GameTime(), 1e-3);
    }
}

TEST(SeriesSamplerTest, AFolderThatCannotBeWrittenIsAnError)
{
    test::ScratchFolder data;
    // The folder "missing" is not created, so the file cannot be opened. The constructor keeps the
    // failure for Error() to tell.
    SeriesSampler sampler(data / "missing" / "series.csv", 60.0);
    EXPECT_NE(sampler.Error().find("cannot write the series"), std::string::npos) << sampler.Error();
}

} // namespace
} // namespace tl::app
