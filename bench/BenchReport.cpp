/*
 * Turns totals gathered around a timed loop into counters that the benchmark library scales by its
 * iterations and time.
 */
#include "bench/BenchReport.h"

#include "bench/AllocationCounter.h"
#include "platform/core/World.h"

namespace tl::bench
{

void SetPerItem(benchmark::State& state, int64_t items)
{
    // With 40 items, 100 iterations in 2 s make 2000 items a second, inverted to 0.0005 s each.
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(items),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ReportAllocations(benchmark::State& state, uint64_t allocations)
{
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void MeasureFrames(benchmark::State& state, World& world, int64_t items, float dt)
{
    const uint64_t before = AllocationCount();
    for (auto _ : state)
        world.Tick(dt);
    // The difference is taken before the counter is stored, so reporting adds nothing to it.
    ReportAllocations(state, AllocationCount() - before);
    SetPerItem(state, items);
}

} // namespace tl::bench
