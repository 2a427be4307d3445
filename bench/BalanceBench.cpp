// What the series sampler adds to a balance run's frames, on the shipped first level.

#include "app/balance/SeriesSampler.h"
#include "engine/world/GameWorld.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

namespace tl::bench
{
namespace
{

std::string SetUpSampledLevel(World& world)
{
    GameWorldOptions setup;
    setup.contentFolder = TIMBERLOOP_CONTENT_DIR;
    if (std::string why = InstallGameWorld(world, setup); !why.empty())
        return why;
    for (int i = 0; i < 120; ++i) // the start-up scene opens level 1 after 0.25 s
        world.Tick(1.0f / 60.0f);
    return {};
}

// The sampler's work in a frame that writes no row: the wallet and the level counter.
void BM_SeriesSamplerFrame(benchmark::State& state)
{
    World world;
    if (const std::string why = SetUpSampledLevel(world); !why.empty())
    {
        state.SkipWithError(why.c_str());
        return;
    }
    app::SeriesSampler sampler("/dev/null", 1e9);
    sampler.AfterFrame(world); // the first frame's row
    for (auto _ : state)
        sampler.AfterFrame(world);
}
BENCHMARK(BM_SeriesSamplerFrame);

// Reading everything a row holds: every upgrade level, the blocks, the level flow.
void BM_SeriesReading(benchmark::State& state)
{
    World world;
    if (const std::string why = SetUpSampledLevel(world); !why.empty())
    {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(app::ReadGame(world));
}
BENCHMARK(BM_SeriesReading);

} // namespace
} // namespace tl::bench
