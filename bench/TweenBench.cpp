// The tween step's per-frame cost: many concurrent float and transform-position tweens.

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "platform/core/World.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace tl::bench
{
namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// Float tweens with the default ease, looping so that none ends while measured; durations differ so
// that loop ends (exact end values, step callbacks) spread over the frames as they would in play.
void BM_FloatTweens(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    TweenSystem& tweens = TweenSystem::Of(world);
    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i)
    {
        float* v = &values[static_cast<size_t>(i)];
        tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.0001f * static_cast<float>(i))
            .SetLoops(-1, LoopType::Yoyo);
    }
    tweens.Animate(kFrame, kFrame); // starts
    uint64_t before = AllocationCount();
    for (auto _ : state)
    {
        tweens.Animate(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportAllocations(state, AllocationCount() - before);
    SetPerItem(state, count);
}
BENCHMARK(BM_FloatTweens)->Arg(1000)->Arg(10000);

// World-position tweens of as many root objects.
void BM_TransformPositionTweens(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    TweenSystem& tweens = TweenSystem::Of(world);
    for (int i = 0; i < count; ++i)
    {
        Transform& t = world.CreateGameObject("mover").GetTransform();
        const auto x = static_cast<float>(i);
        t.SetPosition({x, 0.0f, 0.0f});
        Tweens::Move(t, {x, 5.0f, 3.0f}, 0.5f + 0.0001f * x).SetLoops(-1, LoopType::Yoyo);
    }
    tweens.Animate(kFrame, kFrame);
    uint64_t before = AllocationCount();
    for (auto _ : state)
        tweens.Animate(kFrame, kFrame);
    ReportAllocations(state, AllocationCount() - before);
    SetPerItem(state, count);
}
BENCHMARK(BM_TransformPositionTweens)->Arg(10000);

} // namespace
} // namespace tl::bench
