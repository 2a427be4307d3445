/*
 * Serves Bullet's allocations of up to 1024 bytes from 64 KB slabs cut into blocks of fixed sizes,
 * and other sizes from the C allocator. RecycleSmallBlocks installs AllocateBlock and ReleaseBlock
 * as Bullet's hooks, and both go to one shared BlockRecycler behind a mutex. A freed block goes
 * onto the free list of its size and is handed out again before new memory is cut; the slabs
 * themselves are kept for good.
 */
#include "engine/bullet/BulletAllocator.h"

#include <LinearMath/btAlignedAllocator.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace tl::bullet
{
namespace
{

// Bullet asks for its object plus room to align it (a pointer and alignment - 1 bytes).
constexpr size_t kBlockGrain = 16;
constexpr size_t kLargestBlock = 1024;
constexpr size_t kBlockClasses = kLargestBlock / kBlockGrain;
constexpr size_t kSlabBytes = 64 * 1024;
// Each block starts with its size class; the payload keeps the slab's 16-byte alignment.
constexpr size_t kBlockHeader = 16;

struct FreeListLink
{
    FreeListLink* next;
};

class BlockRecycler
{
public:
    // Rounds the size up to a multiple of 16 and takes the head of that class's free list, cutting
    // a new block only when the list is empty: 17 bytes give index (17 + 15) / 16 - 1 = 1 and a
    // 32-byte block, and 1024 bytes the last index, 63.
    void* Allocate(size_t size)
    {
        if (size == 0 || size > kLargestBlock)
            return std::calloc(1, size);
        const size_t index = (size + kBlockGrain - 1) / kBlockGrain - 1;
        const size_t bytes = (index + 1) * kBlockGrain;
        char* payload = nullptr;
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            if (FreeListLink* block = m_Free[index])
            {
                m_Free[index] = block->next;
                payload = reinterpret_cast<char*>(block);
            }
            else
            {
                payload = Carve(bytes);
                if (payload == nullptr)
                    return nullptr;
                *reinterpret_cast<uint32_t*>(payload - kBlockHeader) = static_cast<uint32_t>(index);
            }
        }
        // Bullet's own allocator hands out zeroed memory.
        std::memset(payload, 0, bytes);
        return payload;
    }

    void Free(void* memory)
    {
        if (memory == nullptr)
            return;
        auto* payload = static_cast<char*>(memory);
        const std::lock_guard<std::mutex> lock(m_Mutex);
        // A pointer outside the slabs came from calloc above or from before the hooks were
        // installed, so it must go back to the C allocator.
        if (!Owns(payload))
        {
            std::free(memory);
            return;
        }
        const uint32_t index = *reinterpret_cast<const uint32_t*>(payload - kBlockHeader);
        auto* block = reinterpret_cast<FreeListLink*>(payload);
        // The link overwrites the payload's first bytes, while the header in front keeps the class
        // for the next round.
        block->next = m_Free[index];
        m_Free[index] = block;
    }

    size_t Made()
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Made;
    }

private:
    char* Carve(size_t bytes)
    {
        const size_t needed = kBlockHeader + bytes;
        // The unused tail of the old slab is left behind; a fresh one always fits, as the largest
        // block needs 16 + 1024 bytes.
        if (m_Cursor == nullptr || m_End - m_Cursor < static_cast<std::ptrdiff_t>(needed))
        {
            auto* slab = static_cast<char*>(std::malloc(kSlabBytes));
            if (slab == nullptr)
                return nullptr;
            m_Slabs.insert(std::upper_bound(m_Slabs.begin(), m_Slabs.end(), slab), slab);
            m_Cursor = slab;
            m_End = slab + kSlabBytes;
        }
        char* payload = m_Cursor + kBlockHeader;
        m_Cursor += needed;
        ++m_Made;
        return payload;
    }

    bool Owns(const char* payload) const
    {
        // The last slab starting at or below the address is the one candidate.
        auto after = std::upper_bound(m_Slabs.begin(), m_Slabs.end(), payload);
        if (after == m_Slabs.begin())
            return false;
        const char* slab = *(after - 1);
        return payload < slab + kSlabBytes;
    }

    std::mutex m_Mutex;
    std::array<FreeListLink*, kBlockClasses> m_Free{};
    std::vector<char*> m_Slabs; ///< Sorted by address.
    char* m_Cursor = nullptr;
    char* m_End = nullptr;
    size_t m_Made = 0;
};

// Never destroyed: Bullet objects of static lifetime may still free blocks after main returns.
BlockRecycler& TheBlockRecycler()
{
    static BlockRecycler* recycler = new BlockRecycler();
    return *recycler;
}

void* AllocateBlock(size_t size)
{
    return TheBlockRecycler().Allocate(size);
}

void ReleaseBlock(void* memory)
{
    TheBlockRecycler().Free(memory);
}

} // namespace

void RecycleSmallBlocks()
{
    if constexpr (!kRecyclesSmallBlocks)
        return;
    static std::once_flag installed;
    std::call_once(installed, [] { btAlignedAllocSetCustom(&AllocateBlock, &ReleaseBlock); });
}

size_t CountRecycledBlocks()
{
    return TheBlockRecycler().Made();
}

} // namespace tl::bullet
