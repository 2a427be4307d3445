#pragma once

#include <benchmark/benchmark.h>
#include <cstdint>

namespace tl
{
class World;
}

namespace tl::bench
{

/// Reports the cost of one of `items` per iteration ("per_item", seconds).
void SetPerItem(benchmark::State& state, int64_t items);
/// Reports heap allocations per iteration ("allocs_per_frame").
void ReportAllocations(benchmark::State& state, uint64_t allocations);
/// Times one frame of `world` (`dt` seconds) per iteration, counting allocations, with `items` per frame.
void MeasureFrames(benchmark::State& state, World& world, int64_t items, float dt = 1.0f / 60.0f);

} // namespace tl::bench
