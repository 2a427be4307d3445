// A frame of the shipped first level, set up as `timberloop run` sets it up, on in-memory stores.

#include "bench/BenchReport.h"
#include "engine/world/GameWorld.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>
#include <string>

namespace tl::bench
{
namespace
{

void BM_IdleFirstLevelFrame(benchmark::State& state)
{
    World world;
    GameWorldOptions setup;
    setup.contentFolder = TIMBERLOOP_CONTENT_DIR;
    if (const std::string why = InstallGameWorld(world, setup); !why.empty())
    {
        state.SkipWithError(why.c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) // the start-up scene opens level 1 after 0.25 s
        world.Tick(1.0f / 60.0f);
    MeasureFrames(state, world, 1);
}
BENCHMARK(BM_IdleFirstLevelFrame);

} // namespace
} // namespace tl::bench
