// The game's own frame: the first level with the shipped content, as `timberloop run --input
// content/tracks/first-walk.json` plays it.

#include "app/Commands.h"
#include "app/GameWorld.h"
#include "bench/BenchReport.h"
#include "platform/core/World.h"
#include "platform/input/InputPlayer.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace tl::bench
{
namespace
{

// After the walk (its input ends at frame 150) the player stands where it ended, carrying the logs
// it picked up: the frame such a run spends nearly all its time in.
void BM_FirstWalkFrame(benchmark::State& state)
{
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("timberloop-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    {
        World world;
        app::GameWorldOptions options;
        options.dataFolder = data;
        options.contentFolder = app::DefaultContentFolder();
        options.durableWrites = false;
        std::optional<InputPlayer> player;
        std::string error = options.contentFolder.empty() ? "no content folder" : "";
        if (error.empty())
            error = app::InstallGameWorld(world, options);
        InputTrackResult track = InputTrack::Load(options.contentFolder / "tracks" / "first-walk.json");
        if (error.empty() && !track.Ok())
            error = track.error;
        if (!error.empty())
        {
            state.SkipWithError(error.c_str());
        }
        else
        {
            player.emplace(world.GetInput(), std::move(track.track));
            for (int i = 0; i < 300; ++i)
                world.Tick(1.0f / 60.0f);
            MeasureFrames(state, world, 1);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}
BENCHMARK(BM_FirstWalkFrame);

} // namespace
} // namespace tl::bench
