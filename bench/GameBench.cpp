// Frames of the shipped first level, set up as `timberloop run` sets it up, on in-memory stores.

#include "bench/BenchReport.h"
#include "engine/world/GameWorld.h"
#include "platform/core/World.h"
#include "platform/input/InputPlayer.h"
#include "platform/input/InputTrack.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <optional>
#include <string>

namespace tl::bench
{
namespace
{

std::string SetUpFirstLevel(World& world)
{
    GameWorldOptions setup;
    setup.contentFolder = TIMBERLOOP_CONTENT_DIR;
    return InstallGameWorld(world, setup);
}

void BM_IdleFirstLevelFrame(benchmark::State& state)
{
    World world;
    if (const std::string why = SetUpFirstLevel(world); !why.empty())
    {
        state.SkipWithError(why.c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) // the start-up scene opens level 1 after 0.25 s
        world.Tick(1.0f / 60.0f);
    MeasureFrames(state, world, 1);
}
BENCHMARK(BM_IdleFirstLevelFrame);

// After the walk of `timberloop run --input content/tracks/first-walk.json` (its input ends at frame
// 150) the player stands where it ended, carrying the logs it picked up: the frame such a run spends
// nearly all its time in.
void BM_FirstWalkFrame(benchmark::State& state)
{
    World world;
    std::string error = SetUpFirstLevel(world);
    InputTrackResult track =
        InputTrack::Load(std::filesystem::path(TIMBERLOOP_CONTENT_DIR) / "tracks" / "first-walk.json");
    if (error.empty() && !track.Ok())
        error = track.error;
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }
    std::optional<InputPlayer> player;
    player.emplace(world.GetInput(), std::move(track.track));
    for (int i = 0; i < 300; ++i)
        world.Tick(1.0f / 60.0f);
    MeasureFrames(state, world, 1);
}
BENCHMARK(BM_FirstWalkFrame);

} // namespace
} // namespace tl::bench
