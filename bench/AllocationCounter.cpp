/*
 * Allocating calls add one to a process-wide counter, then get their block from glibc's heap. The
 * counter is never reset, so a caller reads it before and after a stretch of code and subtracts.
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// The C allocator is replaced by counting forwarders to glibc's own (glibc supports replacing it in
// the program): operator new, aligned new, Bullet's aligned allocator and plain malloc all end here.
extern "C"
{
    void* __libc_malloc(size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* __libc_realloc(void* p, size_t size);
    void* __libc_memalign(size_t alignment, size_t size);
    void* __libc_valloc(size_t size);
    void* __libc_pvalloc(size_t size);
    void __libc_free(void* p);
}

namespace
{

// Constant-initialised, so allocations made by static constructors before main count too.
std::atomic<uint64_t> g_Allocations{0};

void Count()
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

extern "C"
{

    void* malloc(size_t size)
    {
        Count();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        Count();
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, size_t size)
    {
        // One call counts once, whether the block grows in place or moves.
        Count();
        return __libc_realloc(p, size);
    }

    void* memalign(size_t alignment, size_t size)
    {
        Count();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        Count();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** out, size_t alignment, size_t size)
    {
        // Rejected before counting: 24 is a multiple of 8, but 24 & 23 is 16, so it is no power of
        // two.
        if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        Count();
        void* p = __libc_memalign(alignment, size);
        // A failed attempt has already been counted, and *out keeps its old value.
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }

    void* valloc(size_t size)
    {
        Count();
        return __libc_valloc(size);
    }

    void* pvalloc(size_t size)
    {
        Count();
        return __libc_pvalloc(size);
    }

    void free(void* p)
    {
        // Not counted: the total is of allocations made, not of blocks still held.
        __libc_free(p);
    }

} // extern "C"

namespace tl::bench
{

uint64_t AllocationCount()
{
    return g_Allocations.load(std::memory_order_relaxed);
}

} // namespace tl::bench
