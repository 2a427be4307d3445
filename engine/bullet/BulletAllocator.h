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

/// The blocks made in recycled memory so far and how many of them are free now (for tests).
struct RecycledBlocks
{
    size_t made = 0;
    size_t free = 0;
};
RecycledBlocks CountRecycledBlocks();

} // namespace tl::bullet
