// Small-object pool (see afxpool.h).
#include <afxpool.h>
#include <windows.h>
#include <new>

namespace {

// Hands out small blocks cut from 64 KB chunks and recycles them through one free list per 16-byte
// size class, with one exclusive lock around lists and chunk. Requests above AFX_POOL_MAX_BLOCK go
// to operator new and operator delete instead. The size given on freeing picks both the route and
// the list, so it must fall in the same class as the size allocated. Chunks are not returned to
// the system.
const size_t nGranule = 16;
const size_t nClasses = AFX_POOL_MAX_BLOCK / nGranule;
const size_t nChunkBytes = 64 * 1024;

struct FreeBlock
{
    // Overlays the first bytes of a free block, so the link costs no extra memory.
    FreeBlock* pNext;
};

struct Pool
{
    SRWLOCK lock = SRWLOCK_INIT;
    FreeBlock* apFree[nClasses] = {};
    // The rest of the newest chunk, not yet handed out.
    BYTE* pChunk = nullptr;
    size_t nChunkLeft = 0;
};

// Never destroyed: objects may be freed during static destruction.
Pool& ThePool()
{
    static Pool* pPool = new Pool;
    return *pPool;
}

// Sizes 1 to 16 give class 0 and 17 to 32 give class 1; zero is handled apart because nSize - 1
// would wrap.
size_t ClassOf(size_t nSize)
{
    return nSize == 0 ? 0 : (nSize - 1) / nGranule;
}

} // namespace

void* AfxPoolAlloc(size_t nSize)
{
    if (nSize > AFX_POOL_MAX_BLOCK)
        return ::operator new(nSize);
    const size_t nClass = ClassOf(nSize);
    const size_t nBlock = (nClass + 1) * nGranule;
    Pool& pool = ThePool();
    AcquireSRWLockExclusive(&pool.lock);
    void* p = pool.apFree[nClass];
    if (p != nullptr)
        pool.apFree[nClass] = pool.apFree[nClass]->pNext;
    else {
        if (pool.nChunkLeft < nBlock) {
            // The rest of the old chunk (a multiple of 16) goes to the free list of its size.
            if (pool.nChunkLeft != 0) {
                FreeBlock* pRest = (FreeBlock*)pool.pChunk;
                const size_t nRestClass = ClassOf(pool.nChunkLeft);
                pRest->pNext = pool.apFree[nRestClass];
                pool.apFree[nRestClass] = pRest;
            }
            pool.pChunk = (BYTE*)malloc(nChunkBytes);
            pool.nChunkLeft = pool.pChunk != nullptr ? nChunkBytes : 0;
        }
        if (pool.pChunk != nullptr) {
            p = pool.pChunk;
            pool.pChunk += nBlock;
            pool.nChunkLeft -= nBlock;
        }
    }
    ReleaseSRWLockExclusive(&pool.lock);
    // Thrown after the release, since an exception inside the locked part would leave the lock
    // held.
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void AfxPoolFree(void* p, size_t nSize) noexcept
{
    if (p == nullptr)
        return;
    if (nSize > AFX_POOL_MAX_BLOCK) {
        ::operator delete(p);
        return;
    }
    const size_t nClass = ClassOf(nSize);
    Pool& pool = ThePool();
    AcquireSRWLockExclusive(&pool.lock);
    FreeBlock* pBlock = (FreeBlock*)p;
    pBlock->pNext = pool.apFree[nClass];
    pool.apFree[nClass] = pBlock;
    ReleaseSRWLockExclusive(&pool.lock);
}
