#include "bench/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
uint64_t g_Allocations = 0;
}

void* operator new(std::size_t size)
{
    ++g_Allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace tl::bench
{

uint64_t AllocationCount()
{
    return g_Allocations;
}

} // namespace tl::bench
