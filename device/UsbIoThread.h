// Reader threads on the tester's streaming IN pipes and the device CAN record.
#pragma once

#include "UsbIo.h"
#include "ThreadBufferPool.h"

#include <deque>

// A worker thread bound to one pipe with its own transfer buffers.
class CUsbIoThread : public CUsbIoPipe
{
public:
    CUsbIoThread();
    ~CUsbIoThread() override;

    virtual void HandleBuffer(CUsbIoBuffer* /*pBuf*/) {}
    virtual void InitBuffer(CUsbIoBuffer* pBuf);
    virtual void HandleBufferError(CUsbIoBuffer* /*pBuf*/) {}
    virtual void OnWorkerExit() {}
    virtual void RunWorker() = 0;
    virtual void InterruptWorker() = 0;

    BOOL CreateBuffers(DWORD dwSize, int nCount) { return m_BufPool.Allocate(dwSize, nCount); }
    void ReleaseBuffers() { m_BufPool.Release(); }
    CUsbIoBufferPool& BufferPool() { return m_BufPool; }

    BOOL StartWorker(int nMaxErrorCount = 3);
    BOOL StopWorker();
    DWORD GetThreadId() const { return m_dwThreadId; }
    BOOL IsWorkerRunning() { return __atomic_load_n(&m_hThread, __ATOMIC_ACQUIRE) != NULL; }
    void SetPriority(int nPriority) { m_nPriority = nPriority; }

protected:
    int m_nPriority;
    CUsbIoBufferPool m_BufPool;
    HANDLE m_hThread;
    DWORD m_dwThreadId;
    volatile LONG m_bTerminate;
    int m_nMaxErrorCount;
    CUsbIoBuffer* m_pFirstPending;
    CUsbIoBuffer* m_pLastPending;

private:
    static DWORD WINAPI ThreadEntry(void* pParam);
};

// The read loop: several reads in flight, handled in the order they were started.
class CUsbIoReader : public CUsbIoThread
{
public:
    void RunWorker() override;
    void InterruptWorker() override;
    // Before it waits for a transfer that has not completed, the reader first
    // sleeps this long (0: never), so that a stream's transfers are taken a
    // few at a time: fewer wake-ups for at most this much delay.
    void SetBatchDelay(DWORD dwMs) { m_dwBatchDelayMs = dwMs; }

private:
    DWORD m_dwBatchDelayMs = 0;
};

// Where a reader delivers its pool blocks: a posting function (for example the
// application's route to the receive monitor) or else a window.
typedef BOOL (*VELKPOSTPROC)(UINT nMessage, WPARAM wParam, LPARAM lParam, void* pContext);

struct VELK_READER_TARGET
{
    CThreadBufferPool* pPool = NULL;
    UINT nMessage = 0;
    HWND hWnd = NULL;
    VELKPOSTPROC pfnPost = NULL;
    void* pContext = NULL;
    // TRUE: one message in flight at most, and at most one per
    // VELK_CANPOST_INTERVAL ms. Blocks that come meanwhile wait at the reader;
    // the receiver takes them with CVELKReaderCANMessage::TakeWaiting after the
    // posted block, and from its timer those left over when the stream pauses.
    // So the message rate no longer follows the transfers. FALSE: a message
    // per block.
    BOOL bOneInFlight = FALSE;
    // How long a block may wait for room in the pool (receiver behind) before
    // its records are dropped, in ms (about: counted in 1 ms sleeps).
    DWORD dwWaitForRoomMs = 0;

    BOOL Post(WPARAM wParam, LPARAM lParam = 0) const
    {
        if (pfnPost != NULL)
            return pfnPost(nMessage, wParam, lParam, pContext);
        return hWnd != NULL && ::PostMessage(hWnd, nMessage, wParam, lParam);
    }
};

#define VELK_CANRECORD_SIZE 19
#define VELK_CANPOST_INTERVAL 25

// The CAN-frame reader posts the records of one transfer together: wParam is a
// pool block of VELKCanRecordCount(lParam) records of 19 bytes each, in stream
// order (lParam 0: one record). The receiver returns the block once.
inline DWORD VELKCanRecordCount(LPARAM lParam)
{
    return lParam > 0 ? (DWORD)lParam : 1;
}

// Length of the device CAN record that starts with these 7 bytes.
inline int VELKCanRecordLength(BYTE info)
{
    int d = (info & 0x40) ? 0 : std::min(info & 0x0F, 8);
    return 7 + ((info & 0x80) ? 4 : 2) + d;
}

// CAN records streamed on 0x83, one 19-byte pool block per record.
class CVELKReaderCANMessage : public CUsbIoReader
{
public:
    CVELKReaderCANMessage();
    ~CVELKReaderCANMessage() override;

    void SetTarget(const VELK_READER_TARGET& target) { m_Target = target; }
    void HandleBuffer(CUsbIoBuffer* pBuf) override;
    void HandleBufferError(CUsbIoBuffer* /*pBuf*/) override {}

    // The receiver's side of a target with bOneInFlight: the next block that
    // waits (with its record count), oldest first, or NULL. bAfterMessage: the
    // receiver has just handled a posted block; once none is left the next
    // block is posted again. Else (the receiver's timer) NULL while a message
    // is on its way: it takes them.
    void* TakeWaiting(DWORD* pnRecords, BOOL bAfterMessage);
    // For a receiver that has gone with a message still on its way: the
    // waiting blocks go back to the pool and the next block is posted again.
    void ResetWaiting();

private:
    // Copies whole records, each into 19 bytes padded with zeros; returns the
    // start of the record after them.
    static const BYTE* CopyRecords(const BYTE* p, DWORD nRecords, BYTE* pOut);

    void WaitForRoom(DWORD dwSize);
    // Posts the block or, while one is in flight, lets it wait; a block that
    // cannot go goes back to the pool.
    void Deliver(BYTE* pBlock, DWORD nRecords);

    // The pool and the route to the receive monitor: the application's
    // route lies above this library and is reached through this hook.
    VELK_READER_TARGET m_Target;
    // One message in flight with the blocks waiting behind it: a message per
    // transfer at the bus's full rate outruns the receiver, the pool fills
    // and frames are lost (see HandleBuffer).
    CRITICAL_SECTION m_csWaiting;
    BOOL m_bInFlight = FALSE;
    std::deque<std::pair<BYTE*, DWORD>> m_Waiting;
    // The time of the last post: with a message posted the moment the last
    // one is handled, the receive frame's queue is never empty, and a
    // window's paints and timers come only from an empty queue; the frame
    // would show nothing new while the stream lasts.
    ULONGLONG m_tLastPost = 0;
};

// Debug text streamed on 0x85, one NUL-terminated pool block per transfer.
class CVELKReaderDebug : public CUsbIoReader
{
public:
    void SetTarget(const VELK_READER_TARGET& target) { m_Target = target; }
    void HandleBuffer(CUsbIoBuffer* pBuf) override;
    void HandleBufferError(CUsbIoBuffer* /*pBuf*/) override {}

private:
    VELK_READER_TARGET m_Target;
};
