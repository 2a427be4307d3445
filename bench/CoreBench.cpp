// The engine's per-frame costs: visited behaviours, waiting sequences, moving transforms, finding a
// component on an object.

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

namespace tl::bench
{
namespace
{
class EmptyUpdate : public Behaviour
{
public:
    void OnUpdate() override {}
};

class Sleeper : public Behaviour
{
public:
    Routine Sleep() { co_await Wait(1e9f); }
};

/// Wakes every `frames` frames, for ever.
class Ticker : public Behaviour
{
public:
    Routine Tick(int frames)
    {
        for (;;)
        {
            co_await Wait(static_cast<float>(frames) / 60.0f);
            ++wakes;
        }
    }
    int64_t wakes = 0;
};

void BM_FrameWithEnabledBehaviours(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < count; ++i)
        world.CreateGameObject("b").AddComponent<EmptyUpdate>();
    world.Tick(1.0f / 60.0f); // starts
    MeasureFrames(state, world, count);
}
BENCHMARK(BM_FrameWithEnabledBehaviours)->Arg(10000);

void BM_FrameWithWaitingSequences(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    Sleeper& owner = world.CreateGameObject("owner").AddComponent<Sleeper>();
    for (int i = 0; i < count; ++i)
        owner.StartRoutine(owner.Sleep());
    world.Tick(1.0f / 60.0f);
    MeasureFrames(state, world, count);
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(10000);

// A scene-wide instance found by type among 10,000 objects of other kinds (two components each).
void BM_FindObjectOfTypeAmongOthers(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < count; ++i)
        world.CreateGameObject("b").AddComponent<EmptyUpdate>();
    world.CreateGameObject("owner").AddComponent<Sleeper>();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.FindObjectOfType<Sleeper>());
}
BENCHMARK(BM_FindObjectOfTypeAmongOthers)->Arg(10000);

class NeverAdded : public Behaviour
{
};

// GetComponent on objects of five components: one asked for the last of them, one for a type the
// object lacks (every component is asked whether it is one).
void BM_GetComponentOnAnObject(benchmark::State& state)
{
    World world;
    GameObject& object = world.CreateGameObject("Prop");
    object.AddComponent<EmptyUpdate>();
    object.AddComponent<Ticker>();
    object.AddComponent<EmptyUpdate>();
    object.AddComponent<Sleeper>();
    const bool missing = state.range(0) != 0;
    for (auto _ : state)
    {
        if (missing)
            benchmark::DoNotOptimize(object.GetComponent<NeverAdded>());
        else
            benchmark::DoNotOptimize(object.GetComponent<Sleeper>());
    }
}
BENCHMARK(BM_GetComponentOnAnObject)->Arg(0)->Arg(1);

// Sequences that wake every two to five frames, started in a shuffled order of periods, so that
// those due in one frame lie all over the start order. `per_wake` is the cost of one wake.
void BM_SequenceWakes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    Ticker& owner = world.CreateGameObject("owner").AddComponent<Ticker>();
    for (int i = 0; i < count; ++i)
        owner.StartRoutine(owner.Tick(2 + (i * 7) % 4));
    for (int i = 0; i < 300; ++i) // one turn of the wake queue's wheel, which then allocates no more
        world.Tick(1.0f / 60.0f);
    const int64_t before = owner.wakes;
    const uint64_t allocations = AllocationCount();
    for (auto _ : state)
        world.Tick(1.0f / 60.0f);
    ReportAllocations(state, AllocationCount() - allocations);
    state.counters["per_wake"] = benchmark::Counter(
        static_cast<double>(owner.wakes - before), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["wakes_per_frame"] =
        benchmark::Counter(static_cast<double>(owner.wakes - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SequenceWakes)->Arg(10000);

void BM_MoveTransformsFiveDeep(benchmark::State& state)
{
    const int chains = static_cast<int>(state.range(0)) / 5;
    World world;
    std::vector<Transform*> transforms;
    for (int c = 0; c < chains; ++c)
    {
        Transform* parent = nullptr;
        for (int depth = 0; depth < 5; ++depth)
        {
            Transform& t = world.CreateGameObject("t").GetTransform();
            if (parent != nullptr)
                t.SetParent(parent, false);
            transforms.push_back(&t);
            parent = &t;
        }
    }
    float x = 0.0f;
    float sum = 0.0f;
    uint64_t before = AllocationCount();
    for (auto _ : state)
    {
        x += 0.01f;
        for (Transform* t : transforms)
            t->SetLocalPosition({x, 0.0f, 1.0f});
        for (Transform* t : transforms)
            sum += t->GetPosition().x;
        benchmark::DoNotOptimize(sum);
    }
    ReportAllocations(state, AllocationCount() - before);
    SetPerItem(state, static_cast<int64_t>(transforms.size()));
}
BENCHMARK(BM_MoveTransformsFiveDeep)->Arg(1000);

} // namespace
} // namespace tl::bench
