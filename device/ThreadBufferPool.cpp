// Pool of blocks carried between threads.
#include "ThreadBufferPool.h"

namespace {

const int kInitialSlots = 256;

inline unsigned HashPointer(const void* p, int nSlots)
{
    UINT64 v = (UINT64)(UINT_PTR)p;
    v ^= v >> 17;
    v *= 0x9E3779B97F4A7C15ull;
    return (unsigned)(v >> 32) & (unsigned)(nSlots - 1);
}

} // namespace

CThreadBufferPool::CThreadBufferPool() : m_dwLimit(0), m_dwBytesOut(0), m_pSlots(NULL), m_nSlots(0), m_nUsed(0)
{
    ::InitializeCriticalSection(&m_cs);
}

CThreadBufferPool::~CThreadBufferPool()
{
    for (int i = 0; i < m_nSlots; i++)
        free(m_pSlots[i].pBuffer);
    free(m_pSlots);
    ::DeleteCriticalSection(&m_cs);
}

void CThreadBufferPool::SetLimit(DWORD dwLimit)
{
    ::EnterCriticalSection(&m_cs);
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
    int n = m_nUsed;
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
            if (Insert(p, dwSize)) {
                m_dwBytesOut += dwSize;
            } else {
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
    int nSlot = FindSlot(pBuffer);
    if (nSlot >= 0) {
        m_dwBytesOut -= m_pSlots[nSlot].dwSize;
        RemoveSlot(nSlot);
        free(pBuffer);
    }
    ::LeaveCriticalSection(&m_cs);
}

DWORD CThreadBufferPool::GetBlockSize(void* pBuffer)
{
    if (pBuffer == NULL)
        return 0;
    ::EnterCriticalSection(&m_cs);
    int nSlot = FindSlot(pBuffer);
    DWORD dwSize = nSlot >= 0 ? m_pSlots[nSlot].dwSize : 0;
    ::LeaveCriticalSection(&m_cs);
    return dwSize;
}

int CThreadBufferPool::FindSlot(void* pBuffer) const
{
    if (m_nSlots == 0)
        return -1;
    unsigned mask = (unsigned)m_nSlots - 1;
    for (unsigned i = HashPointer(pBuffer, m_nSlots);; i = (i + 1) & mask) {
        if (m_pSlots[i].pBuffer == NULL)
            return -1;
        if (m_pSlots[i].pBuffer == pBuffer)
            return (int)i;
    }
}

BOOL CThreadBufferPool::Insert(void* pBuffer, DWORD dwSize)
{
    if ((m_nUsed + 1) * 2 > m_nSlots && !Grow())
        return FALSE;
    unsigned mask = (unsigned)m_nSlots - 1;
    unsigned i = HashPointer(pBuffer, m_nSlots);
    while (m_pSlots[i].pBuffer != NULL)
        i = (i + 1) & mask;
    m_pSlots[i].pBuffer = pBuffer;
    m_pSlots[i].dwSize = dwSize;
    m_nUsed++;
    return TRUE;
}

// Removes a slot and shifts the following entries of its run back, so that
// every entry stays reachable from its home slot.
void CThreadBufferPool::RemoveSlot(int nSlot)
{
    unsigned mask = (unsigned)m_nSlots - 1;
    unsigned hole = (unsigned)nSlot;
    unsigned j = hole;
    for (;;) {
        j = (j + 1) & mask;
        if (m_pSlots[j].pBuffer == NULL)
            break;
        unsigned home = HashPointer(m_pSlots[j].pBuffer, m_nSlots);
        // Move j into the hole unless its home lies cyclically in (hole, j].
        bool inRange = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (!inRange) {
            m_pSlots[hole] = m_pSlots[j];
            hole = j;
        }
    }
    m_pSlots[hole].pBuffer = NULL;
    m_pSlots[hole].dwSize = 0;
    m_nUsed--;
}

BOOL CThreadBufferPool::Grow()
{
    int nNew = m_nSlots == 0 ? kInitialSlots : m_nSlots * 2;
    if (nNew <= 0)
        return FALSE;
    auto* pNew = (_STRUCT_THREADBUFFER*)calloc((size_t)nNew, sizeof(_STRUCT_THREADBUFFER));
    if (pNew == NULL)
        return FALSE;
    _STRUCT_THREADBUFFER* pOld = m_pSlots;
    int nOld = m_nSlots;
    m_pSlots = pNew;
    m_nSlots = nNew;
    m_nUsed = 0;
    unsigned mask = (unsigned)nNew - 1;
    for (int k = 0; k < nOld; k++) {
        if (pOld[k].pBuffer == NULL)
            continue;
        unsigned i = HashPointer(pOld[k].pBuffer, nNew);
        while (m_pSlots[i].pBuffer != NULL)
            i = (i + 1) & mask;
        m_pSlots[i] = pOld[k];
        m_nUsed++;
    }
    free(pOld);
    return TRUE;
}
