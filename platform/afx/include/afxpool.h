// Small-object pool: blocks of up to AFX_POOL_MAX_BLOCK bytes in sizes of 16,
// carved from chunks that stay with the process. A freed block is reused by
// the next allocation of its size, so reading a large file of many small
// objects again neither calls the heap per object nor maps fresh pages.
// Larger sizes go to the global operator new. Thread-safe.
#pragma once

#include <cstddef>

const size_t AFX_POOL_MAX_BLOCK = 256;

void* AfxPoolAlloc(size_t nSize);
// nSize: the size passed to AfxPoolAlloc.
void AfxPoolFree(void* p, size_t nSize) noexcept;

// In a class: its objects (and those of classes derived from it) come from
// the pool. The sized delete gets the object's own size through the virtual
// destructor.
#define DECLARE_POOL_ALLOC()                                                                                           \
public:                                                                                                                \
    static void* operator new(size_t nSize)                                                                            \
    {                                                                                                                  \
        return AfxPoolAlloc(nSize);                                                                                    \
    }                                                                                                                  \
    static void operator delete(void* p, size_t nSize) noexcept                                                        \
    {                                                                                                                  \
        AfxPoolFree(p, nSize);                                                                                         \
    }
