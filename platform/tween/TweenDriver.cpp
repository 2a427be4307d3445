#include "platform/tween/TweenDriver.h"

#include <new>

namespace tl
{
namespace
{

constexpr std::size_t kDriverGrain = 16;
constexpr std::size_t kDriverClasses = 16; // drivers up to 256 bytes; larger ones use the heap

struct FreeBlock
{
    FreeBlock* next;
};

struct DriverFreeLists
{
    FreeBlock* heads[kDriverClasses] = {};
};

// Never destroyed: a driver may outlive the thread's other objects (a world destroyed at exit).
DriverFreeLists& ThreadFreeLists()
{
    thread_local DriverFreeLists* lists = new DriverFreeLists();
    return *lists;
}

std::size_t SizeClass(std::size_t size)
{
    return (size + kDriverGrain - 1) / kDriverGrain - 1;
}

} // namespace

void* TweenDriver::operator new(std::size_t size)
{
    const std::size_t cls = SizeClass(size);
    if (cls >= kDriverClasses)
        return ::operator new(size);
    FreeBlock*& head = ThreadFreeLists().heads[cls];
    if (head == nullptr)
        return ::operator new((cls + 1) * kDriverGrain);
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void TweenDriver::operator delete(void* memory, std::size_t size)
{
    if (memory == nullptr)
        return;
    const std::size_t cls = SizeClass(size);
    if (cls >= kDriverClasses)
    {
        ::operator delete(memory);
        return;
    }
    FreeBlock*& head = ThreadFreeLists().heads[cls];
    head = new (memory) FreeBlock{head};
}

} // namespace tl
