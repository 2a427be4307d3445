#pragma once

#include <cstdint>

namespace tl::bench
{

/// Heap allocations made by this process so far (global operator new).
uint64_t AllocationCount();

} // namespace tl::bench
