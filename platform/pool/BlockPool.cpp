// Block pool (see BlockPool.h).
#include "platform/pool/BlockPool.h"

#include <windows.h>

#include <new>
#include <thread>

namespace {

const size_t GRAIN = 16;
const size_t HEAD = 16; // a chunk's link to the next

size_t ClassOf(size_t nSize)
{
    return nSize == 0 ? 0 : (nSize - 1) / GRAIN;
}

// For GetTotals, over all pools.
std::atomic<size_t> g_nBlockBytes{0};
std::atomic<size_t> g_nChunkBytes{0};

} // namespace

CBlockPool::CTotals CBlockPool::GetTotals()
{
    return CTotals{g_nBlockBytes.load(), g_nChunkBytes.load()};
}

void CBlockPool::Lock() const
{
    while (m_lock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

void CBlockPool::Unlock() const
{
    m_lock.clear(std::memory_order_release);
}

size_t CBlockPool::GetSpareBytes() const
{
    Lock();
    const size_t n = m_nSpare * CHUNK;
    Unlock();
    return n;
}

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every block comes from the heap, so that its checks see each one.
void* CBlockPool::Alloc(size_t nSize)
{
    return ::operator new(nSize);
}

void CBlockPool::Free(void* p, size_t) noexcept
{
    ::operator delete(p);
}
#else
void* CBlockPool::Alloc(size_t nSize)
{
    if (nSize > POOL_MAX_BLOCK)
        return ::operator new(nSize);
    const size_t nClass = ClassOf(nSize);
    const size_t nBlock = (nClass + 1) * GRAIN;
    char* p = nullptr;
    Lock();
    if (CFreeBlock* f = m_apFree[nClass]) {
        m_apFree[nClass] = f->pNext;
        p = (char*)f;
    } else {
        if ((size_t)(m_pEnd - m_pCur) < nBlock) {
            // The rest of the old chunk (a multiple of 16) goes to the free list of its size.
            if (m_pCur != m_pEnd) {
                CFreeBlock* pRest = (CFreeBlock*)m_pCur;
                const size_t nRestClass = ClassOf((size_t)(m_pEnd - m_pCur));
                pRest->pNext = m_apFree[nRestClass];
                m_apFree[nRestClass] = pRest;
            }
            char* pChunk = m_pSpare;
            if (pChunk) {
                m_pSpare = *(char**)pChunk;
                m_nSpare--;
            } else if ((pChunk = (char*)::operator new(CHUNK, std::nothrow)) != nullptr) {
                g_nChunkBytes.fetch_add(CHUNK, std::memory_order_relaxed);
                // Locking brings the chunk's pages in at once, far cheaper than a fault per page;
                // they stay when unlocked. A refused lock leaves the faults to the first use.
                if (::VirtualLock(pChunk, CHUNK))
                    ::VirtualUnlock(pChunk, CHUNK);
            }
            if (pChunk) {
                *(char**)pChunk = m_pChunks;
                m_pChunks = pChunk;
                m_pCur = pChunk + HEAD;
                m_pEnd = pChunk + CHUNK;
            } else
                m_pCur = m_pEnd = nullptr;
        }
        if (m_pCur) {
            p = m_pCur;
            m_pCur += nBlock;
        }
    }
    if (p) {
        m_nLive++;
        g_nBlockBytes.fetch_add(nBlock, std::memory_order_relaxed);
    }
    Unlock();
    if (!p)
        throw std::bad_alloc();
    return p;
}

void CBlockPool::Free(void* p, size_t nSize) noexcept
{
    if (!p)
        return;
    if (nSize > POOL_MAX_BLOCK) {
        ::operator delete(p);
        return;
    }
    char* pSurplus = nullptr;
    g_nBlockBytes.fetch_sub((ClassOf(nSize) + 1) * GRAIN, std::memory_order_relaxed);
    Lock();
    if (--m_nLive == 0)
        pSurplus = Recycle();
    else {
        CFreeBlock* f = (CFreeBlock*)p;
        const size_t nClass = ClassOf(nSize);
        f->pNext = m_apFree[nClass];
        m_apFree[nClass] = f;
    }
    Unlock();
    while (pSurplus) {
        char* pNext = *(char**)pSurplus;
        g_nChunkBytes.fetch_sub(CHUNK, std::memory_order_relaxed);
        ::operator delete(pSurplus);
        pSurplus = pNext;
    }
}

// Called under the lock when every block is back: the chunks become spares up to the limit, the
// free lists are void. Returns the chunks over the limit, linked, for the caller to free.
char* CBlockPool::Recycle() noexcept
{
    char* pSurplus = nullptr;
    while (m_pChunks) {
        char* c = m_pChunks;
        m_pChunks = *(char**)c;
        const bool bKeep = m_nSpare < m_nMaxSpare;
        char*& pList = bKeep ? m_pSpare : pSurplus;
        *(char**)c = pList;
        pList = c;
        m_nSpare += bKeep;
    }
    m_pCur = m_pEnd = nullptr;
    for (CFreeBlock*& f : m_apFree)
        f = nullptr;
    return pSurplus;
}
#endif
