/*
 * Plays the game without a window for a limited stretch of game time and reports on it. Options
 * are checked before a world is built, and the outputs that can fail early are opened before the
 * first frame. Then either the autopilot runs its own loop or the plain loop here ticks the world,
 * perhaps fed by an input track; both call the watch and the series after each frame. Exit code 1
 * means a bad option or a failed output, 3 a broken invariant; otherwise it is the autopilot's
 * code, or 0.
 */
#include "app/Commands.h"
#include "app/DescribePlayer.h"
#include "app/DescribeWallet.h"
#include "app/balance/DesignerOverrides.h"
#include "app/balance/SeriesSampler.h"
#include "app/autopilot/AutopilotRun.h"
#include "engine/world/GameWorld.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputPlayer.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputTrack.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace tl::app
{
namespace
{

/// The most game time a whole cycle may take: the levels as the autopilot now plays them, with room to spare.
constexpr double kCycleSeconds = 8.0 * 3600.0;

} // namespace

int RunCommand(const RunOptions& options)
{
    if (options.autopilot && !options.inputTrack.empty())
    {
        std::fprintf(stderr, "timberloop run: --autopilot and --input both play: choose one\n");
        return 1;
    }
    // Parsed even when the autopilot is off, so an empty name has to parse too or every plain run
    // would stop here.
    const std::optional<autopilot::Strategy> strategy = autopilot::ParseStrategy(options.strategy);
    if (!strategy)
    {
        std::fprintf(stderr, "timberloop run: unknown strategy \"%s\" (known: %.*s)\n", options.strategy.c_str(),
                     static_cast<int>(autopilot::kStrategyNames.size()), autopilot::kStrategyNames.data());
        return 1;
    }
    if (!options.strategy.empty() && !options.autopilot)
    {
        std::fprintf(stderr, "timberloop run: --strategy is the autopilot's: add --autopilot\n");
        return 1;
    }
    const OverrideList overrides = ParseOverrides(options.overrides);
    // The overrides' own syntax is judged first; only a list that parsed is compared with the
    // content folder.
    std::string overridesError = overrides.error;
    if (overridesError.empty())
        overridesError = CheckOverrides(DefaultContentFolder(), overrides.values);
    if (!overridesError.empty())
    {
        std::fprintf(stderr, "timberloop run: %s\n", overridesError.c_str());
        return 1;
    }
    World world;
    const std::filesystem::path data =
        SetUpGameWorld(world, options.common, "run", OverridePatch(overrides.values));
    if (data.empty())
        return 1;
    // Created before play, so an error in it ends the command before any frame is run.
    std::optional<SeriesSampler> series;
    if (!options.series.empty())
    {
        series.emplace(options.series, options.seriesEvery);
        if (!series->Error().empty())
        {
            std::fprintf(stderr, "timberloop run: %s\n", series->Error().c_str());
            return 1;
        }
    }

    std::optional<InputPlayer> player;
    if (!options.inputTrack.empty())
    {
        InputTrackResult loaded = InputTrack::Load(options.inputTrack);
        if (!loaded.Ok())
        {
            std::fprintf(stderr, "timberloop run: %s\n", loaded.error.c_str());
            return 1;
        }
        // The player and the recorder are handed the world's input, so they are declared after the
        // world and destroyed before it.
        player.emplace(world.GetInput(), std::move(loaded.track));
    }
    std::optional<InputRecorder> recorder;
    if (!options.recordTrack.empty())
        recorder.emplace(world.GetInput());

    // With no limit of its own the autopilot plays the whole cycle; the cap only ends a run that
    // neither finishes nor gets stuck.
    const bool wholeCycle =
        options.autopilot && options.frames <= 0 && options.seconds <= 0.0 && options.levels == 0 &&
        options.untilLevel == 0;
    const double seconds = options.seconds > 0.0 ? options.seconds : wholeCycle ? kCycleSeconds : 600.0;
    // A frame count given outright beats the seconds. Otherwise a part frame is rounded up: 10.01
    // s at 1/60 s is 600.6, so 601 frames. The small subtraction keeps a rounding error such as
    // 600.0000001 from adding a frame.
    const int frames = options.frames > 0 ? options.frames
                                          : static_cast<int>(std::ceil(seconds / options.frameDt - 1e-6));
    // The wallet as the level first had it: what the run earned is counted from there.
    std::optional<int> startCoins;
    RunWatch watch(world, options.watch);
    int code = 0;
    if (options.autopilot)
    {
        autopilot::RunLimits limits;
        limits.seed = options.common.seed;
        // Worked back from the frame count so that a limit given in frames binds the autopilot
        // too: 300 frames of 0.02 s are 6 s.
        limits.seconds = frames * static_cast<double>(options.frameDt);
        limits.frameDt = options.frameDt;
        limits.levels = options.levels;
        limits.untilLevel = options.untilLevel;
        limits.wholeCycle = wholeCycle;
        limits.strategy = *strategy;
        // The progress line is asked for only when stdout is a terminal, not a pipe or a file.
        limits.progressLine = ::isatty(::fileno(stdout)) != 0;
        // Captures by reference, which holds because all three outlive the RunAutopilot call
        // below. The order, watch before series, is that of the plain loop.
        limits.afterFrame = [&series, &world, &watch]
        {
            watch.AfterFrame();
            if (series)
                series->AfterFrame(world);
        };
        code = autopilot::RunAutopilot(world, limits, stdout);
    }
    for (int i = 0; !options.autopilot && i < frames && !world.QuitRequested(); ++i)
    {
        world.Tick(options.frameDt);
        watch.AfterFrame();
        if (series)
            series->AfterFrame(world);
        // The first frame with a wallet sets the base, so coins gained within it are not counted:
        // 35 there and 50 at the end print 15 earned. Autopilot runs skip this loop and leave the
        // base empty, which is why they print only the wallet.
        if (!startCoins)
            startCoins = WalletCoins();
    }

    // Finished after the last frame; a failure here or in saving the recording returns 1 before
    // the summary and the watch's verdict.
    if (series)
        if (std::string error = series->Finish(world); !error.empty())
        {
            std::fprintf(stderr, "timberloop run: %s\n", error.c_str());
            return 1;
        }
    if (recorder)
    {
        std::string error = recorder->Save(options.recordTrack);
        if (!error.empty())
        {
            std::fprintf(stderr, "timberloop run: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("timberloop run: %llu frames, %.2f s game time, %zu objects, seed %llu, data %s\n",
                static_cast<unsigned long long>(world.GetClock().FrameCount()), world.GetClock().GameTime(),
                world.ObjectCount(), static_cast<unsigned long long>(options.common.seed),
                data.string().c_str());
    std::printf("timberloop run: %s\n", DescribePlayer().c_str());
    if (const std::optional<int> coins = WalletCoins(); coins && startCoins)
        std::printf("timberloop run: %d coins earned, %d in the wallet\n", *coins - *startCoins, *coins);
    else if (coins && options.autopilot)
        std::printf("timberloop run: %d in the wallet\n", *coins);
    // Failed invariants take precedence over the autopilot's code.
    if (watch.Finish() != 0)
        return 3;
    return code;
}

} // namespace tl::app
