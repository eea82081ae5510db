// Freed memory of this test program is overwritten and held back for a while before it goes back
// to the heap, as Wine's heap checking does: code that reads a deleted window object reads the
// pattern (a pointer no one can follow) and fails at once instead of reading what was there.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {

const unsigned char FREED_BYTE = 0xFE;
const size_t HELD_BLOCKS = 1024;

std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
void* g_held[HELD_BLOCKS];
size_t g_next;

void* Allocate(size_t n)
{
    void* p = malloc(n != 0 ? n : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void Release(void* p) noexcept
{
    if (p == nullptr)
        return;
    memset(p, FREED_BYTE, _msize(p));
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
    void* pOldest = g_held[g_next];
    g_held[g_next] = p;
    g_next = (g_next + 1) % HELD_BLOCKS;
    g_lock.clear(std::memory_order_release);
    free(pOldest);
}

} // namespace

void* operator new(size_t n)
{
    return Allocate(n);
}

void* operator new[](size_t n)
{
    return Allocate(n);
}

void operator delete(void* p) noexcept
{
    Release(p);
}

void operator delete[](void* p) noexcept
{
    Release(p);
}

void operator delete(void* p, size_t) noexcept
{
    Release(p);
}

void operator delete[](void* p, size_t) noexcept
{
    Release(p);
}
