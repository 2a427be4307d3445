#pragma once

#include <cstdint>

namespace tl::bench
{

/// Heap allocations made by this process so far: every call of the C allocator (malloc, calloc,
/// realloc, the aligned ones), which operator new and Bullet's allocator go through too.
uint64_t AllocationCount();

} // namespace tl::bench
