// Pool of blocks carried between threads.
#include "ThreadBufferPool.h"

// Hands out malloc blocks and keeps a list entry with pointer and size for each block out, so that
// a request going over the byte budget can be refused. Get adds the entry and its size; Free finds
// the entry by pointer and takes the same size off again. List, total and budget change under one
// critical section. The budget starts at 0, so SetLimit has to come before the first Get of a
// non-empty block.
CThreadBufferPool::CThreadBufferPool() : m_dwLimit(0), m_dwBytesOut(0)
{
    ::InitializeCriticalSection(&m_cs);
}

CThreadBufferPool::~CThreadBufferPool()
{
    m_Blocks.FreeBlocks();
    ::DeleteCriticalSection(&m_cs);
}

void CThreadBufferPool::SetLimit(DWORD dwLimit)
{
    ::EnterCriticalSection(&m_cs);
    // Blocks already out stay valid under a lower budget. With 80 bytes out and a new limit of 50,
    // Get(10) tests 80 <= 40 and is refused.
    m_dwLimit = dwLimit;
    ::LeaveCriticalSection(&m_cs);
}

DWORD CThreadBufferPool::GetLimit()
{
    ::EnterCriticalSection(&m_cs);
    DWORD d = m_dwLimit;
    ::LeaveCriticalSection(&m_cs);
    return d;
}

DWORD CThreadBufferPool::GetBytesOut()
{
    ::EnterCriticalSection(&m_cs);
    DWORD d = m_dwBytesOut;
    ::LeaveCriticalSection(&m_cs);
    return d;
}

int CThreadBufferPool::GetBlocksOut()
{
    ::EnterCriticalSection(&m_cs);
    int n = m_Blocks.GetSize();
    ::LeaveCriticalSection(&m_cs);
    return n;
}

void* CThreadBufferPool::Get(DWORD dwSize)
{
    void* p = NULL;
    ::EnterCriticalSection(&m_cs);
    // bytes out + size <= budget, without overflow
    if (dwSize <= m_dwLimit && m_dwBytesOut <= m_dwLimit - dwSize) {
        p = malloc(dwSize > 0 ? dwSize : 1);
        if (p != NULL) {
            if (m_Blocks.Add(_STRUCT_THREADBUFFER{dwSize, p}) >= 0) {
                m_dwBytesOut += dwSize;
            } else {
                // Without a list entry Free could not find the block later, so it is released
                // here.
                free(p);
                p = NULL;
            }
        }
    }
    ::LeaveCriticalSection(&m_cs);
    if (p == NULL)
        ::InterlockedIncrement(&m_nRefused);
    return p;
}

void CThreadBufferPool::Free(void* pBuffer)
{
    if (pBuffer == NULL)
        return;
    ::EnterCriticalSection(&m_cs);
    int n = m_Blocks.Find(pBuffer);
    if (n >= 0) {
        m_dwBytesOut -= m_Blocks.GetAt(n).dwSize;
        m_Blocks.RemoveAt(n);
        free(pBuffer);
    }
    ::LeaveCriticalSection(&m_cs);
}

DWORD CThreadBufferPool::GetBlockSize(void* pBuffer)
{
    if (pBuffer == NULL)
        return 0;
    ::EnterCriticalSection(&m_cs);
    int n = m_Blocks.Find(pBuffer);
    DWORD dwSize = n >= 0 ? m_Blocks.GetAt(n).dwSize : 0;
    ::LeaveCriticalSection(&m_cs);
    return dwSize;
}
