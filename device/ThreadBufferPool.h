// Pool of heap blocks carried between threads and windows, with a cap on the
// bytes that are out at once.
#pragma once

#include "DeviceBase.h"

struct _STRUCT_THREADBUFFER
{
    DWORD dwSize;
    void* pBuffer;
};

class CThreadBufferPool
{
public:
    CThreadBufferPool();
    virtual ~CThreadBufferPool();

    void SetLimit(DWORD dwLimit);
    // A new, uninitialised block, or NULL when it would exceed the budget or memory fails.
    void* Get(DWORD dwSize);
    // Returns a block; NULL or a pointer the pool does not hold is ignored.
    void Free(void* pBuffer);
    // Size of a block the pool holds out, 0 for any other pointer.
    DWORD GetBlockSize(void* pBuffer);

    DWORD GetLimit();
    DWORD GetBytesOut();
    int GetBlocksOut();
    // Requests refused because of the budget or memory since the pool was made.
    LONG GetRefusedCount() const { return m_nRefused; }

private:
    // Open-addressing table of the blocks out, keyed by address, so that
    // Get and Free take constant time however many blocks are out.
    int FindSlot(void* pBuffer) const;
    BOOL Insert(void* pBuffer, DWORD dwSize);
    void RemoveSlot(int nSlot);
    BOOL Grow();

    DWORD m_dwLimit;
    DWORD m_dwBytesOut;
    _STRUCT_THREADBUFFER* m_pSlots;
    int m_nSlots; // power of two
    int m_nUsed;
    volatile LONG m_nRefused = 0;
    CRITICAL_SECTION m_cs;

    CThreadBufferPool(const CThreadBufferPool&) = delete;
    CThreadBufferPool& operator=(const CThreadBufferPool&) = delete;
};
