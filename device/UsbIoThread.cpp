// Reader threads.
#include "UsbIoThread.h"

CUsbIoThread::CUsbIoThread()
    : m_nPriority(THREAD_PRIORITY_HIGHEST), m_hThread(NULL), m_dwThreadId(0), m_bTerminate(0), m_nMaxErrorCount(3),
      m_pFirstPending(NULL), m_pLastPending(NULL)
{}

CUsbIoThread::~CUsbIoThread()
{
    // A derived reader must be stopped by its owner before it is destroyed.
    m_BufPool.Release();
}

void CUsbIoThread::InitBuffer(CUsbIoBuffer* pBuf)
{
    memset(pBuf->Buffer(), 0, pBuf->Size());
    pBuf->NumberOfBytesToTransfer = pBuf->Size();
    pBuf->BytesTransferred = 0;
}

BOOL CUsbIoThread::StartWorker(int nMaxErrorCount)
{
    if (__atomic_load_n(&m_hThread, __ATOMIC_ACQUIRE) != NULL)
        return FALSE;
    ::InterlockedExchange(&m_bTerminate, 0);
    m_nMaxErrorCount = nMaxErrorCount;
    DWORD dwId = 0;
    HANDLE h = ::CreateThread(NULL, 0, ThreadEntry, this, CREATE_SUSPENDED, &dwId);
    if (h == NULL)
        return FALSE;
    m_dwThreadId = dwId;
    __atomic_store_n(&m_hThread, h, __ATOMIC_RELEASE);
    ::ResumeThread(h);
    return TRUE;
}

BOOL CUsbIoThread::StopWorker()
{
    HANDLE h = (HANDLE)::InterlockedExchangePointer(&m_hThread, NULL);
    if (h == NULL)
        return TRUE;
    ::InterlockedExchange(&m_bTerminate, 1);
    InterruptWorker();
    BOOL bOk = ::WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0;
    ::CloseHandle(h);
    return bOk;
}

DWORD WINAPI CUsbIoThread::ThreadEntry(void* pParam)
{
    CUsbIoThread* pThis = (CUsbIoThread*)pParam;
    ::SetThreadPriority(::GetCurrentThread(), pThis->m_nPriority);
    pThis->RunWorker();
    pThis->OnWorkerExit();
    HANDLE h = (HANDLE)::InterlockedExchangePointer(&pThis->m_hThread, NULL);
    if (h != NULL)
        ::CloseHandle(h);
    return 0;
}

void CUsbIoReader::RunWorker()
{
    if (m_BufPool.GetFreeCount() == 0)
        return;
    m_pFirstPending = m_pLastPending = NULL;
    int nErrors = 0;
    if (!::InterlockedCompareExchange(&m_bTerminate, 0, 0)) {
        while (nErrors <= m_nMaxErrorCount) {
            // Refill: keep every free buffer reading.
            while (!::InterlockedCompareExchange(&m_bTerminate, 0, 0)) {
                CUsbIoBuffer* pBuf = m_BufPool.Take();
                if (pBuf == NULL)
                    break;
                InitBuffer(pBuf);
                if (pBuf->OperationFinished || pBuf->NumberOfBytesToTransfer == 0) {
                    m_BufPool.Return(pBuf);
                    break;
                }
                StartRead(pBuf);
                pBuf->Next = NULL;
                if (m_pLastPending != NULL)
                    m_pLastPending->Next = pBuf;
                else
                    m_pFirstPending = pBuf;
                m_pLastPending = pBuf;
            }
            if (m_pFirstPending == NULL)
                break;
            // A stop that came while reads were being started may have aborted
            // the pipe before the last of them: leave through the drain.
            if (::InterlockedCompareExchange(&m_bTerminate, 0, 0))
                break;
            CUsbIoBuffer* pBuf = m_pFirstPending;
            // Under a steady stream a short nap lets several transfers
            // complete, which are then taken without a wait each.
            if (m_dwBatchDelayMs != 0 && !HasOverlappedIoCompleted(&pBuf->Overlapped))
                ::Sleep(m_dwBatchDelayMs);
            DWORD dwStatus = WaitTransfer(pBuf, INFINITE);
            if (dwStatus != 0) {
                if (dwStatus != USBIO_ERR_POWER_DOWN)
                    nErrors++;
                HandleBufferError(pBuf);
            } else {
                nErrors = 0;
            }
            m_pFirstPending = pBuf->Next;
            if (m_pFirstPending == NULL)
                m_pLastPending = NULL;
            pBuf->Next = NULL;
            HandleBuffer(pBuf);
            m_BufPool.Return(pBuf);
            if (::InterlockedCompareExchange(&m_bTerminate, 0, 0))
                break;
        }
    }
    // Drain: this thread's reads are cancelled first, so that a read started
    // after the pipe was aborted cannot keep the thread waiting.
    CancelPendingIo();
    while (m_pFirstPending != NULL) {
        CUsbIoBuffer* pBuf = m_pFirstPending;
        WaitTransfer(pBuf, INFINITE);
        m_pFirstPending = pBuf->Next;
        pBuf->Next = NULL;
        m_BufPool.Return(pBuf);
    }
    m_pLastPending = NULL;
}

void CUsbIoReader::InterruptWorker()
{
    AbortTransfers();
}

CVELKReaderCANMessage::CVELKReaderCANMessage()
{
    ::InitializeCriticalSection(&m_csWaiting);
}

CVELKReaderCANMessage::~CVELKReaderCANMessage()
{
    // Blocks still waiting when the receiver never came for them.
    if (m_Target.pPool != NULL)
        ResetWaiting();
    ::DeleteCriticalSection(&m_csWaiting);
}

void CVELKReaderCANMessage::HandleBuffer(CUsbIoBuffer* pBuf)
{
    if (pBuf->Status != 0 || pBuf->BytesTransferred == 0)
        return;
    const BYTE* p = (const BYTE*)pBuf->Buffer();
    DWORD n = std::min(pBuf->BytesTransferred, pBuf->Size());
    // Record starts and lengths first, so that the records of the transfer
    // go out in one block with one message: a message per record takes the
    // receiver longer than the bus needs to deliver it at its full rate, the
    // pool fills and frames are dropped.
    DWORD nRecords = 0;
    DWORD pos = 0;
    while (pos < n) {
        // A record is taken only when the transfer holds all of it: one cut
        // off and padded with zeros would show a frame the bus never carried.
        if (pos + 7 > n)
            break;
        DWORD len = (DWORD)VELKCanRecordLength(p[pos + 6]);
        if (pos + len > n)
            break;
        pos += len;
        nRecords++;
    }
    if (nRecords == 0 || m_Target.pPool == NULL)
        return;
    // The records in order, as many together as the pool lets out: a block
    // refused is tried again with half the records, down to one record; a
    // record that finds no block at all is dropped, and so are those after it.
    const BYTE* pNext = p;
    DWORD nLeft = nRecords;
    DWORD nTry = nRecords;
    while (nLeft > 0) {
        nTry = std::min(nTry, nLeft);
        WaitForRoom(nTry * VELK_CANRECORD_SIZE);
        BYTE* pBlock = (BYTE*)m_Target.pPool->Get(nTry * VELK_CANRECORD_SIZE);
        if (pBlock == NULL) {
            if (nTry == 1)
                break;
            nTry /= 2;
            continue;
        }
        pNext = CopyRecords(pNext, nTry, pBlock);
        Deliver(pBlock, nTry);
        nLeft -= nTry;
    }
}

void CVELKReaderCANMessage::WaitForRoom(DWORD dwSize)
{
    // The reads queued behind this one hold the stream meanwhile.
    CThreadBufferPool& pool = *m_Target.pPool;
    for (DWORD i = 0; i < m_Target.dwWaitForRoomMs && !::InterlockedCompareExchange(&m_bTerminate, 0, 0); i++) {
        const DWORD dwLimit = pool.GetLimit();
        const DWORD dwOut = pool.GetBytesOut();
        if (dwSize > dwLimit || dwOut <= dwLimit - dwSize)
            return;
        ::Sleep(1);
    }
}

void CVELKReaderCANMessage::Deliver(BYTE* pBlock, DWORD nRecords)
{
    if (m_Target.bOneInFlight) {
        // The block joins the waiting ones; the oldest of them goes out, and
        // the receiver takes the rest behind it, so the order stays.
        const ULONGLONG tNow = ::GetTickCount64();
        ::EnterCriticalSection(&m_csWaiting);
        m_Waiting.emplace_back(pBlock, nRecords);
        const BOOL bPost = !m_bInFlight && tNow - m_tLastPost >= VELK_CANPOST_INTERVAL;
        if (bPost) {
            pBlock = m_Waiting.front().first;
            nRecords = m_Waiting.front().second;
            m_Waiting.pop_front();
            m_bInFlight = TRUE;
            m_tLastPost = tNow;
        }
        ::LeaveCriticalSection(&m_csWaiting);
        if (!bPost)
            return;
    }
    if (m_Target.Post((WPARAM)pBlock, nRecords > 1 ? (LPARAM)nRecords : 0))
        return;
    // No receiver: the block goes back to the pool, and so do those waiting.
    m_Target.pPool->Free(pBlock);
    if (m_Target.bOneInFlight)
        ResetWaiting();
}

void* CVELKReaderCANMessage::TakeWaiting(DWORD* pnRecords, BOOL bAfterMessage)
{
    BYTE* pBlock = NULL;
    ::EnterCriticalSection(&m_csWaiting);
    if (!bAfterMessage && m_bInFlight) {
        // The message on its way takes them, after its own block.
    } else if (m_Waiting.empty()) {
        m_bInFlight = FALSE;
    } else {
        pBlock = m_Waiting.front().first;
        *pnRecords = m_Waiting.front().second;
        m_Waiting.pop_front();
    }
    ::LeaveCriticalSection(&m_csWaiting);
    return pBlock;
}

void CVELKReaderCANMessage::ResetWaiting()
{
    DWORD nRecords = 0;
    while (void* pBlock = TakeWaiting(&nRecords, TRUE))
        m_Target.pPool->Free(pBlock);
    // Without a receiver no timer takes held-back blocks: the next block
    // tries at once and goes back at once too.
    ::EnterCriticalSection(&m_csWaiting);
    m_tLastPost = 0;
    ::LeaveCriticalSection(&m_csWaiting);
}

const BYTE* CVELKReaderCANMessage::CopyRecords(const BYTE* p, DWORD nRecords, BYTE* pOut)
{
    for (DWORD i = 0; i < nRecords; i++) {
        DWORD len = (DWORD)VELKCanRecordLength(p[6]);
        memcpy(pOut, p, len);
        memset(pOut + len, 0, VELK_CANRECORD_SIZE - len);
        p += len;
        pOut += VELK_CANRECORD_SIZE;
    }
    return p;
}

void CVELKReaderDebug::HandleBuffer(CUsbIoBuffer* pBuf)
{
    if (pBuf->Status != 0 || pBuf->BytesTransferred == 0 || m_Target.pPool == NULL)
        return;
    DWORD n = std::min(pBuf->BytesTransferred, pBuf->Size());
    char* pBlock = (char*)m_Target.pPool->Get(n + 1);
    if (pBlock == NULL)
        return;
    memcpy(pBlock, pBuf->Buffer(), n);
    pBlock[n] = '\0';
    if (!m_Target.Post((WPARAM)pBlock))
        m_Target.pPool->Free(pBlock);
}
