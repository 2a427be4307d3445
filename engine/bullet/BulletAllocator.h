#pragma once

#include <cstddef>

namespace tl::bullet
{

/// Lets Bullet's small allocations (broadphase entries, tree nodes, bodies, shapes, its arrays) come
/// from blocks it freed before, kept in free lists by size: objects of pooled game objects that leave
/// the world and come back allocate nothing once their sizes have been seen. Larger blocks, and blocks
/// made before this was installed, go to the C allocator as before. Safe to call more than once;
/// the first physics world calls it.
void RecycleSmallBlocks();

/// Whether RecycleSmallBlocks does anything: not under AddressSanitizer, which is to see the lifetime
/// of every Bullet object (a recycled block is never poisoned).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kRecyclesSmallBlocks = false;
#else
inline constexpr bool kRecyclesSmallBlocks = true;
#endif

/// How many blocks have been made in recycled memory so far (for tests).
size_t CountRecycledBlocks();

} // namespace tl::bullet
