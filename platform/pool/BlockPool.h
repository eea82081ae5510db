// Block pool for many small objects of a kind: blocks of up to POOL_MAX_BLOCK bytes in sizes of 16,
// carved from large chunks and kept on one free list per size when given back; larger sizes go to the
// global operator new. The caller gives each block back with its size, so blocks carry no header.
// When the last block of a pool is given back, its chunks are kept for the next round (reading the
// next file) up to the pool's spare limit and the rest returned: a fresh chunk costs a page fault per
// page, which outweighs reading a file of many small objects. Thread-safe.
#pragma once

#include <atomic>
#include <cstddef>

const size_t POOL_MAX_BLOCK = 512;
// Spare memory a pool keeps when all its blocks are back.
const size_t POOL_MAX_SPARE = 256 * 1024 * 1024;

// Constant-initialised and never destroyed (trivial destructor), so blocks may be given back during
// static destruction; the chunks stay with the process.
class CBlockPool
{
public:
    // Chunks are cut in 256 KiB; nMaxSpare is rounded down to whole chunks.
    static const size_t CHUNK = 256 * 1024;
    constexpr explicit CBlockPool(size_t nMaxSpare = POOL_MAX_SPARE) : m_nMaxSpare(nMaxSpare / CHUNK) {}
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;

    // A block of nSize bytes, aligned to 16; throws std::bad_alloc as operator new does.
    void* Alloc(size_t nSize);
    // nSize: the size passed to Alloc. nullptr is ignored.
    void Free(void* p, size_t nSize) noexcept;
    // Bytes of the chunks kept for the next round.
    size_t GetSpareBytes() const;

    // Totals of all pools of the process: bytes of the blocks handed out from chunks and not given
    // back, and bytes of the chunks the pools hold (in use and spare), which came from the global
    // operator new. A leak check takes the chunks off the heap in use and counts the blocks instead.
    struct CTotals
    {
        size_t nBlockBytes;
        size_t nChunkBytes;
    };
    static CTotals GetTotals();

private:
    void Lock() const;
    void Unlock() const;
    char* Recycle() noexcept;
    struct CFreeBlock
    {
        CFreeBlock* pNext;
    };
    mutable std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
    CFreeBlock* m_apFree[POOL_MAX_BLOCK / 16] = {};
    char* m_pChunks = nullptr; // chunks in use; each chunk's first 16 bytes link to the next
    char* m_pSpare = nullptr;  // chunks kept from an earlier round
    size_t m_nSpare = 0;       // their count
    size_t m_nMaxSpare;        // in chunks
    char* m_pCur = nullptr;    // the rest of the newest chunk, not yet handed out
    char* m_pEnd = nullptr;
    size_t m_nLive = 0; // blocks handed out from chunks and not yet given back
};

// In a class: its objects (and those of classes derived from it) come from a pool of the class's
// own. The sized delete gets the object's own size through the virtual destructor.
#define DECLARE_POOL_ALLOC()                                                                                           \
private:                                                                                                               \
    static CBlockPool& ClassPool()                                                                                     \
    {                                                                                                                  \
        static CBlockPool s_pool;                                                                                      \
        return s_pool;                                                                                                 \
    }                                                                                                                  \
                                                                                                                       \
public:                                                                                                                \
    static void* operator new(size_t nSize)                                                                            \
    {                                                                                                                  \
        return ClassPool().Alloc(nSize);                                                                               \
    }                                                                                                                  \
    static void operator delete(void* p, size_t nSize) noexcept                                                        \
    {                                                                                                                  \
        ClassPool().Free(p, nSize);                                                                                    \
    }
