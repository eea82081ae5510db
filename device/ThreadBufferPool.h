// Pool of heap blocks carried between threads and windows, with a cap on the
// bytes that are out at once.
#pragma once

#include "DeviceBase.h"
#include "base/DynamicArray.h"

struct _STRUCT_THREADBUFFER
{
    DWORD dwSize;
    void* pBuffer;
};

// The blocks out, in the order of taking; searched from the front.
class CThreadBufferList : public CDynamicArray<_STRUCT_THREADBUFFER>
{
public:
    // Index of the entry of the block, -1 when the list does not hold it.
    int Find(const void* pBuffer) const
    {
        int i = 0;
        for (const CNode* pNode = m_pFirst; pNode != NULL; pNode = pNode->pNext, i++)
            if (pNode->data.pBuffer == pBuffer)
                return i;
        return -1;
    }
    void FreeBlocks()
    {
        for (CNode* pNode = m_pFirst; pNode != NULL; pNode = pNode->pNext)
            free(pNode->data.pBuffer);
        RemoveAll();
    }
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
    DWORD m_dwLimit;
    DWORD m_dwBytesOut;
    CThreadBufferList m_Blocks; // in the order of taking
    volatile LONG m_nRefused = 0;
    CRITICAL_SECTION m_cs;

    CThreadBufferPool(const CThreadBufferPool&) = delete;
    CThreadBufferPool& operator=(const CThreadBufferPool&) = delete;
};
