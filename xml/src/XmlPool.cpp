// Block pool: blocks of up to MAX_CLASSES * GRAIN bytes are cut from large chunks and kept on one free
// list per size when given back; larger ones go to the heap. A 16-byte head before each block holds its
// size class (0: from the heap). When the last pooled block is given back the chunks are kept, up to
// MAX_SPARE bytes, for the next document and the rest freed: a fresh chunk costs a page fault per page,
// which outweighs the parse itself.
#include "xml/src/XmlPool.h"

#include <atomic>
#include <new>
#include <thread>

namespace {

const size_t GRAIN = 16;
const size_t HEAD = 16;
const size_t MAX_CLASSES = 32;
const size_t CHUNK = 256 * 1024;
const size_t MAX_SPARE = 256 * 1024 * 1024;

struct CFreeBlock
{
    CFreeBlock* pNext;
};

struct CPool
{
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    CFreeBlock* aFree[MAX_CLASSES] = {};
    char* pChunks = nullptr; // each chunk's first HEAD bytes link to the next
    char* pSpare = nullptr;  // chunks kept from an earlier document
    size_t nSpare = 0;       // their count
    char* pCur = nullptr;
    char* pEnd = nullptr;
    size_t nLive = 0;
};

CPool s_pool;

class CPoolLock
{
public:
    CPoolLock()
    {
        while (s_pool.lock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~CPoolLock() { s_pool.lock.clear(std::memory_order_release); }
};

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every block comes from the heap, so that its checks see each one.
void* XmlDetail::PoolAlloc(size_t n)
{
    return ::operator new(n);
}

void XmlDetail::PoolFree(void* p)
{
    ::operator delete(p);
}
#else
void* XmlDetail::PoolAlloc(size_t n)
{
    const size_t nClass = (n + HEAD + GRAIN - 1) / GRAIN;
    char* p;
    if (nClass > MAX_CLASSES) {
        p = (char*)::operator new(n + HEAD);
        *(size_t*)p = 0;
        return p + HEAD;
    }
    {
        CPoolLock lock;
        if (CFreeBlock* f = s_pool.aFree[nClass - 1]) {
            s_pool.aFree[nClass - 1] = f->pNext;
            p = (char*)f;
        } else {
            const size_t nBytes = nClass * GRAIN;
            if ((size_t)(s_pool.pEnd - s_pool.pCur) < nBytes) {
                char* pChunk = s_pool.pSpare;
                if (pChunk) {
                    s_pool.pSpare = *(char**)pChunk;
                    s_pool.nSpare--;
                } else
                    pChunk = (char*)::operator new(CHUNK);
                *(char**)pChunk = s_pool.pChunks;
                s_pool.pChunks = pChunk;
                s_pool.pCur = pChunk + HEAD;
                s_pool.pEnd = pChunk + CHUNK;
            }
            p = s_pool.pCur;
            s_pool.pCur += nBytes;
        }
        s_pool.nLive++;
    }
    *(size_t*)p = nClass;
    return p + HEAD;
}

void XmlDetail::PoolFree(void* pv)
{
    if (!pv)
        return;
    char* p = (char*)pv - HEAD;
    const size_t nClass = *(size_t*)p;
    if (!nClass) {
        ::operator delete(p);
        return;
    }
    char* pChunks = nullptr;
    {
        CPoolLock lock;
        if (--s_pool.nLive == 0) {
            // every block is free: the chunks become spares, the free lists are void
            while (s_pool.pChunks) {
                char* c = s_pool.pChunks;
                s_pool.pChunks = *(char**)c;
                const bool bKeep = s_pool.nSpare < MAX_SPARE / CHUNK;
                char*& pList = bKeep ? s_pool.pSpare : pChunks;
                *(char**)c = pList;
                pList = c;
                s_pool.nSpare += bKeep;
            }
            s_pool.pCur = s_pool.pEnd = nullptr;
            for (CFreeBlock*& f : s_pool.aFree)
                f = nullptr;
        } else {
            CFreeBlock* f = (CFreeBlock*)p;
            f->pNext = s_pool.aFree[nClass - 1];
            s_pool.aFree[nClass - 1] = f;
        }
    }
    while (pChunks) {
        char* pNext = *(char**)pChunks;
        ::operator delete(pChunks);
        pChunks = pNext;
    }
}
#endif
