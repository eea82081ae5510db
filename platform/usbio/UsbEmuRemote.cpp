// Client of the emulated-tester server.
#include "UsbEmuRemote.h"
#include "UsbEmuOps.h"
#include "UsbEmuWire.h"
#include "UsbIoDefs.h"

#include <dbt.h>
#include <string.h>
#include <set>
#include <string>

namespace {

// The server answers every request at once (reads excepted, which the
// receiver completes): one that has not answered within this time is taken
// as hung, as is a request it does not take off the pipe in that time.
const DWORD kAnswerTimeoutMs = 10000;

// Moves exactly dwLen bytes or fails. One overlapped call may transfer only a part, so the loop
// goes on at the offset reached: with dwLen 100 and 60 bytes done, the next call asks for 40 at
// offset 60. dwTimeout applies to each such step, not to the whole transfer.
BOOL PipeIo(HANDLE hPipe, BOOL bWrite, void* pData, DWORD dwLen, DWORD dwTimeout = INFINITE)
{
    OVERLAPPED ov;
    memset(&ov, 0, sizeof(ov));
    ov.hEvent = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    BOOL ok = TRUE;
    DWORD done = 0;
    while (ok && done < dwLen) {
        DWORD n = 0;
        ::ResetEvent(ov.hEvent);
        BOOL started = bWrite ? ::WriteFile(hPipe, (BYTE*)pData + done, dwLen - done, NULL, &ov)
                              : ::ReadFile(hPipe, (BYTE*)pData + done, dwLen - done, NULL, &ov);
        if (!started && ::GetLastError() != ERROR_IO_PENDING) {
            ok = FALSE;
            break;
        }
        if (dwTimeout != INFINITE && ::WaitForSingleObject(ov.hEvent, dwTimeout) == WAIT_TIMEOUT) {
            // The buffer must not be in use when the call returns.
            ::CancelIoEx(hPipe, &ov);
            ::GetOverlappedResult(hPipe, &ov, &n, TRUE);
            ok = FALSE;
            break;
        }
        // A step that ends without moving a byte counts as a failure, or the loop would not
        // advance.
        if (!::GetOverlappedResult(hPipe, &ov, &n, TRUE) || n == 0)
            ok = FALSE;
        done += n;
    }
    ::CloseHandle(ov.hEvent);
    return ok;
}

// Ends an operation within its own call: the OVERLAPPED and its event get the result, and the
// caller gets the same status as return value and last error.
BOOL Finish(OVERLAPPED* pOv, DWORD dwStatus, DWORD dwBytes)
{
    UsbEmuSetResult(pOv, dwStatus, dwBytes);
    return UsbEmuStatusResult(dwStatus);
}

} // namespace

// Header and payload leave as one buffer, but PipeIo may need several writes for it. Threads that
// share a pipe therefore have to keep each other out for the whole call.
BOOL EmuWireSend(HANDLE hPipe, const EMU_WIRE& msg, const void* pPayload, DWORD dwTimeout)
{
    std::vector<BYTE> buf(sizeof(EMU_WIRE) + msg.dwPayload);
    memcpy(buf.data(), &msg, sizeof(EMU_WIRE));
    if (msg.dwPayload > 0)
        memcpy(buf.data() + sizeof(EMU_WIRE), pPayload, msg.dwPayload);
    return PipeIo(hPipe, TRUE, buf.data(), (DWORD)buf.size(), dwTimeout);
}

BOOL EmuWireReceive(HANDLE hPipe, EMU_WIRE& msg, std::vector<BYTE>& payload)
{
    if (!PipeIo(hPipe, FALSE, &msg, sizeof(msg)))
        return FALSE;
    // A payload of exactly 16777216 bytes still passes. One byte more fails the receive before
    // memory is reserved for it, which ends the receiver's loop and with it the connection.
    if (msg.dwPayload > 16 * 1024 * 1024)
        return FALSE;
    payload.resize(msg.dwPayload);
    return msg.dwPayload == 0 || PipeIo(hPipe, FALSE, payload.data(), msg.dwPayload);
}

// One request in progress, living on the stack of the thread in Transact. m_Calls points to it, so
// other threads may touch it only under m_cs and while it is in that map. bDone tells an answer
// from a mere wake-up, since a failing connection sets hEvent too.
struct CUsbEmuRemote::WAITER
{
    HANDLE hEvent;
    EMU_WIRE reply;
    std::vector<BYTE> data;
    BOOL bDone;
};

CUsbEmuRemote::CUsbEmuRemote()
    : m_hPipe(INVALID_HANDLE_VALUE), m_hReceiver(NULL), m_dwNextId(1), m_bLost(0), m_bClosing(0), m_hNotifier(NULL)
{
    ::InitializeCriticalSection(&m_cs);
    ::InitializeCriticalSection(&m_csSend);
    // Auto-reset: one signal wakes the notifier, which then empties the whole queue.
    m_hEventsReady = ::CreateEvent(NULL, FALSE, FALSE, NULL);
    // Manual-reset: once set it stays set, so the notifier sees it both between two events and in
    // its outer wait.
    m_hNotifierStop = ::CreateEvent(NULL, TRUE, FALSE, NULL);
}

CUsbEmuRemote::~CUsbEmuRemote()
{
    // The receiver signals m_hEventsReady and the notifier waits on both events, and both threads
    // take m_cs. They have to end before any of these objects goes.
    Disconnect();
    StopNotifier();
    ::CloseHandle(m_hNotifierStop);
    ::CloseHandle(m_hEventsReady);
    ::DeleteCriticalSection(&m_csSend);
    ::DeleteCriticalSection(&m_cs);
}

BOOL CUsbEmuRemote::Connect(LPCSTR pszPipe, DWORD dwTimeout)
{
    if (m_hPipe != INVALID_HANDLE_VALUE)
        return TRUE;
    DWORD t0 = ::GetTickCount();
    for (;;) {
        m_hPipe =
            ::CreateFileA(pszPipe, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, NULL);
        if (m_hPipe != INVALID_HANDLE_VALUE)
            break;
        // Checked after a failed attempt, so a dwTimeout of 0 still tries once. The unsigned
        // difference stays right when the tick count wraps.
        if (::GetTickCount() - t0 >= dwTimeout)
            return FALSE;
        ::Sleep(20);
    }
    m_hReceiver = ::CreateThread(NULL, 0, ReceiverThread, this, 0, NULL);
    return TRUE;
}

void CUsbEmuRemote::Disconnect()
{
    if (m_hPipe == INVALID_HANDLE_VALUE)
        return;
    // Our own end of the connection unplugs nothing.
    ::InterlockedExchange(&m_bClosing, 1);
    // Cancel until the receiver has seen it (it may be between two reads).
    if (m_hReceiver != NULL) {
        do {
            ::CancelIoEx(m_hPipe, NULL);
        } while (::WaitForSingleObject(m_hReceiver, 20) == WAIT_TIMEOUT);
        ::CloseHandle(m_hReceiver);
        m_hReceiver = NULL;
    }
    ::EnterCriticalSection(&m_csSend);
    ::CloseHandle(m_hPipe);
    // Changed under m_csSend, so no request is halfway through a write on the handle being closed.
    m_hPipe = INVALID_HANDLE_VALUE;
    ::LeaveCriticalSection(&m_csSend);
    FailAllPending();
    ::EnterCriticalSection(&m_cs);
    m_OpenPaths.clear();
    ::LeaveCriticalSection(&m_cs);
    ::InterlockedExchange(&m_bLost, 0);
    ::InterlockedExchange(&m_bClosing, 0);
}

void CUsbEmuRemote::FailAllPending()
{
    ::EnterCriticalSection(&m_cs);
    for (auto& [id, w] : m_Calls) {
        // An unset flag makes Transact report failure once it wakes.
        w->bDone = FALSE;
        ::SetEvent(w->hEvent);
    }
    for (auto& [id, r] : m_Reads)
        UsbEmuSetHeldResult(r.pOv, r.hHeld, USBIO_ERR_DEVICE_GONE, 0);
    m_Reads.clear();
    ::LeaveCriticalSection(&m_cs);
}

void CUsbEmuRemote::ConnectionLost()
{
    // A sender and the receiver may both notice the loss. Only the first to set m_bLost goes on,
    // so the removals are queued once; during Disconnect m_bClosing stops that one too.
    if (::InterlockedCompareExchange(&m_bClosing, 0, 0) || ::InterlockedExchange(&m_bLost, 1))
        return;
    // As if each open tester had been unplugged: the program's own removal
    // handling closes it and finds no tester left.
    ::EnterCriticalSection(&m_cs);
    if (!m_NotifyWindows.empty()) {
        std::set<std::string> paths;
        // Several handles on one path give a single event: two handles on one tester and one on
        // another queue two removals.
        for (auto& [h, path] : m_OpenPaths)
            if (paths.insert(path).second)
                m_Events.emplace_back((WPARAM)DBT_DEVICEREMOVECOMPLETE, path);
        if (!paths.empty())
            ::SetEvent(m_hEventsReady);
    }
    ::LeaveCriticalSection(&m_cs);
    FailAllPending();
}

DWORD WINAPI CUsbEmuRemote::ReceiverThread(void* p)
{
    CUsbEmuRemote* pThis = (CUsbEmuRemote*)p;
    EMU_WIRE msg;
    std::vector<BYTE> payload;
    while (EmuWireReceive(pThis->m_hPipe, msg, payload)) {
        ::EnterCriticalSection(&pThis->m_cs);
        if (msg.dwType == EMUWIRE_NOTIFY) {
            // Told on by the notifier thread: a window that handles it calls the server.
            if (!pThis->m_NotifyWindows.empty()) {
                pThis->m_Events.emplace_back((WPARAM)msg.dwCode,
                                             std::string((const char*)payload.data(), payload.size()));
                ::SetEvent(pThis->m_hEventsReady);
            }
        } else if (msg.dwType == EMUWIRE_READ_DONE) {
            // A read no longer in the map has been completed elsewhere and its buffer may be gone,
            // so a late answer to it is dropped.
            auto it = pThis->m_Reads.find(msg.dwId);
            if (it != pThis->m_Reads.end()) {
                PENDING_READ r = it->second;
                pThis->m_Reads.erase(it);
                // Bounded by the count reported, the data received and the caller's buffer: 512,
                // 512 and 64 give 64 bytes.
                DWORD n = std::min<DWORD>(std::min<DWORD>(msg.dwBytes, (DWORD)payload.size()), r.dwSize);
                if (n > 0)
                    memcpy(r.pBuffer, payload.data(), n);
                UsbEmuSetHeldResult(r.pOv, r.hHeld, msg.dwStatus, n);
            }
        } else {
            // Any other type is taken as the answer to the Transact call with this id. If that
            // call has given up, there is no entry and the answer is dropped.
            auto it = pThis->m_Calls.find(msg.dwId);
            if (it != pThis->m_Calls.end()) {
                it->second->reply = msg;
                it->second->data.swap(payload);
                it->second->bDone = TRUE;
                ::SetEvent(it->second->hEvent);
            }
        }
        ::LeaveCriticalSection(&pThis->m_cs);
    }
    // The server ended (or Disconnect cancelled the read).
    pThis->ConnectionLost();
    // ConnectionLost returns early while closing or when another thread has already marked the
    // loss, so whatever is still pending is failed here. Completed reads have left m_Reads and are
    // not completed twice.
    pThis->FailAllPending();
    return 0;
}

// Sends one request and blocks until the receiver hands over the answer with the same id. TRUE
// means only that an answer came; the server's verdict is in *pdwStatus. On FALSE no out parameter
// is written, so callers can preset the status they want for a dead connection. Must not be called
// with m_cs held, because the receiver needs that lock to deliver the answer.
BOOL CUsbEmuRemote::Transact(DWORD dwType, UINT64 qwHandle, DWORD dwCode, DWORD dwSize, const void* pPayload,
                             DWORD dwPayload, DWORD* pdwStatus, DWORD* pdwBytes, std::vector<BYTE>* pData,
                             UINT64* pqwHandle)
{
    if (m_hPipe == INVALID_HANDLE_VALUE || IsLost())
        return FALSE;
    WAITER w;
    w.hEvent = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    w.bDone = FALSE;
    EMU_WIRE msg;
    memset(&msg, 0, sizeof(msg));
    msg.dwType = dwType;
    msg.qwHandle = qwHandle;
    msg.dwCode = dwCode;
    msg.dwSize = dwSize;
    msg.dwThread = ::GetCurrentThreadId();
    msg.dwPayload = dwPayload;
    // Under the lock with the lost flag, so that a lost connection's failing
    // of the pending calls cannot miss this one.
    ::EnterCriticalSection(&m_cs);
    const BOOL bLost = IsLost();
    // Read draws from the same counter. The entry is made before the send because the answer may
    // arrive before EmuWireSend has returned.
    msg.dwId = m_dwNextId++;
    if (!bLost)
        m_Calls[msg.dwId] = &w;
    ::LeaveCriticalSection(&m_cs);
    if (bLost) {
        ::CloseHandle(w.hEvent);
        return FALSE;
    }
    ::EnterCriticalSection(&m_csSend);
    // m_csSend keeps the messages of several threads from mixing on the pipe. m_cs is not held
    // here, so the receiver can go on delivering answers while a write blocks.
    BOOL ok = EmuWireSend(m_hPipe, msg, pPayload, kAnswerTimeoutMs);
    ::LeaveCriticalSection(&m_csSend);
    // One request without an answer gives up the whole connection, along with the other pending
    // calls and reads.
    if (!ok || ::WaitForSingleObject(w.hEvent, kAnswerTimeoutMs) == WAIT_TIMEOUT)
        ConnectionLost();
    ::EnterCriticalSection(&m_cs);
    // After this the receiver can no longer reach w, so its event can be closed and its fields
    // read without the lock.
    m_Calls.erase(msg.dwId);
    ::LeaveCriticalSection(&m_cs);
    ::CloseHandle(w.hEvent);
    if (!ok || !w.bDone)
        return FALSE;
    if (pdwStatus != NULL)
        *pdwStatus = w.reply.dwStatus;
    if (pdwBytes != NULL)
        *pdwBytes = w.reply.dwBytes;
    if (pqwHandle != NULL)
        *pqwHandle = w.reply.qwHandle;
    if (pData != NULL)
        pData->swap(w.data);
    return TRUE;
}

DWORD CUsbEmuRemote::PlugTesters(LPCSTR pszList)
{
    // Remains the result when Transact fails.
    DWORD st = USBIO_ERR_DEVICE_GONE;
    Transact(EMUWIRE_PLUG, 0, 0, 0, pszList, (DWORD)strlen(pszList), &st, NULL, NULL);
    return st;
}

DWORD CUsbEmuRemote::UnplugTester(LPCSTR pszSerial)
{
    DWORD st = USBIO_ERR_DEVICE_GONE;
    Transact(EMUWIRE_UNPLUG, 0, 0, 0, pszSerial, (DWORD)strlen(pszSerial), &st, NULL, NULL);
    return st;
}

int CUsbEmuRemote::GetHandleCount(LPCSTR pszSerial)
{
    DWORD n = 0;
    // The count comes back in dwBytes. No answer gives -1, which keeps 0 as a real count.
    if (!Transact(EMUWIRE_HANDLE_COUNT, 0, 0, 0, pszSerial, (DWORD)strlen(pszSerial), NULL, &n, NULL))
        return -1;
    return (int)n;
}

void* CUsbEmuRemote::CreateInterfaceList(const GUID& guid)
{
    std::vector<BYTE> data;
    if (!Transact(EMUWIRE_LIST, 0, 0, 0, &guid, sizeof(GUID), NULL, NULL, &data)) {
        ::SetLastError(ERROR_BROKEN_PIPE);
        return NULL;
    }
    auto* pList = new USBEMU_PATH_LIST;
    size_t pos = 0;
    // The paths are separated by NULs, and the last one may lack its own: "A\0B\0" and "A\0B" both
    // give A and B. No data gives an empty list, not NULL.
    while (pos < data.size()) {
        size_t end = pos;
        while (end < data.size() && data[end] != 0)
            end++;
        pList->push_back(std::string((const char*)data.data() + pos, end - pos));
        pos = end + 1;
    }
    return pList;
}

void CUsbEmuRemote::DestroyInterfaceList(void* list)
{
    UsbEmuDestroyPathList(list);
}

DWORD CUsbEmuRemote::GetInterfacePath(void* list, const GUID& /*guid*/, int nNumber, char* pszPath, DWORD cchPath,
                                      DWORD* pcchNeeded)
{
    return UsbEmuGetPath(list, nNumber, pszPath, cchPath, pcchNeeded);
}

HANDLE CUsbEmuRemote::OpenDevice(LPCSTR pszPath)
{
    DWORD st = 0;
    UINT64 h = 0;
    // The terminating NUL is part of the payload here. st can start at 0 because a failed Transact
    // is handled separately.
    if (!Transact(EMUWIRE_OPEN, 0, 0, 0, pszPath, (DWORD)strlen(pszPath) + 1, &st, NULL, NULL, &h)) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (st != 0) {
        ::SetLastError(st);
        return INVALID_HANDLE_VALUE;
    }
    ::EnterCriticalSection(&m_cs);
    // Lets ConnectionLost name the devices whose removal it has to announce. CloseDevice drops the
    // entry before it sends its request, so a closed handle announces nothing.
    m_OpenPaths[h] = pszPath;
    ::LeaveCriticalSection(&m_cs);
    return (HANDLE)(UINT_PTR)h;
}

void CUsbEmuRemote::CloseDevice(HANDLE h)
{
    ::EnterCriticalSection(&m_cs);
    m_OpenPaths.erase((UINT_PTR)h);
    ::LeaveCriticalSection(&m_cs);
    Transact(EMUWIRE_CLOSE, (UINT_PTR)h, 0, 0, NULL, 0, NULL, NULL, NULL);
}

BOOL CUsbEmuRemote::IoControl(HANDLE h, DWORD dwCode, const void* pIn, DWORD dwInSize, void* pOut, DWORD dwOutSize,
                              OVERLAPPED* pOv)
{
    UsbEmuStartOp(pOv);
    DWORD st = USBIO_ERR_DEVICE_GONE, n = 0;
    std::vector<BYTE> data;
    // The vendor OUT request carries its data in the output buffer.
    std::vector<BYTE> in((const BYTE*)pIn, (const BYTE*)pIn + (pIn != NULL ? dwInSize : 0));
    // The data is appended to the request: 20 bytes of input and 8 of data go out as 28, with
    // dwOutSize sent as 8 to tell where the data begins.
    if (dwCode == IOCTL_USBIO_CLASS_OR_VENDOR_OUT_REQUEST && pOut != NULL)
        in.insert(in.end(), (const BYTE*)pOut, (const BYTE*)pOut + dwOutSize);
    Transact(EMUWIRE_IOCTL, (UINT_PTR)h, dwCode, dwOutSize, in.data(), (DWORD)in.size(), &st, &n, &data);
    // An OUT request brings nothing back for pOut, so n stays the count the server reported. For
    // other codes n is cut to what was received and fits.
    if (st == 0 && dwCode != IOCTL_USBIO_CLASS_OR_VENDOR_OUT_REQUEST && pOut != NULL) {
        n = std::min<DWORD>(std::min<DWORD>(n, (DWORD)data.size()), dwOutSize);
        memcpy(pOut, data.data(), n);
    }
    return Finish(pOv, st, st == 0 ? n : 0);
}

BOOL CUsbEmuRemote::Read(HANDLE h, void* pBuffer, DWORD dwSize, OVERLAPPED* pOv)
{
    UsbEmuStartOp(pOv);
    if (m_hPipe == INVALID_HANDLE_VALUE || IsLost())
        return Finish(pOv, USBIO_ERR_DEVICE_GONE, 0);
    EMU_WIRE msg;
    memset(&msg, 0, sizeof(msg));
    msg.dwType = EMUWIRE_READ;
    msg.qwHandle = (UINT_PTR)h;
    msg.dwSize = dwSize;
    msg.dwThread = ::GetCurrentThreadId();
    ::EnterCriticalSection(&m_cs);
    const BOOL bLost = IsLost();
    msg.dwId = m_dwNextId++;
    // Entered before the send, as in Transact. The event is duplicated now, while the caller's
    // handle is still valid, because the receiver may complete the read much later.
    if (!bLost)
        m_Reads[msg.dwId] = PENDING_READ{pOv, pBuffer, dwSize, UsbEmuHoldEvent(pOv)};
    ::LeaveCriticalSection(&m_cs);
    if (bLost)
        return Finish(pOv, USBIO_ERR_DEVICE_GONE, 0);
    ::EnterCriticalSection(&m_csSend);
    BOOL ok = EmuWireSend(m_hPipe, msg, NULL, kAnswerTimeoutMs);
    ::LeaveCriticalSection(&m_csSend);
    if (!ok) {
        ConnectionLost();
        ::EnterCriticalSection(&m_cs);
        // Whoever takes the entry out of m_Reads completes the read. If it is gone, another thread
        // has already stored a result and pOv must not be touched again.
        auto it = m_Reads.find(msg.dwId);
        HANDLE hHeld = NULL;
        BOOL bMine = it != m_Reads.end();
        if (bMine) {
            hHeld = it->second.hHeld;
            m_Reads.erase(it);
        }
        ::LeaveCriticalSection(&m_cs);
        if (bMine) {
            if (hHeld != NULL)
                ::CloseHandle(hHeld);
            return Finish(pOv, USBIO_ERR_DEVICE_GONE, 0);
        }
    }
    ::SetLastError(ERROR_IO_PENDING);
    // Reported as pending even if the receiver has completed the read by now; the outcome is taken
    // from the OVERLAPPED.
    return FALSE;
}

BOOL CUsbEmuRemote::Write(HANDLE h, const void* pBuffer, DWORD dwSize, OVERLAPPED* pOv)
{
    UsbEmuStartOp(pOv);
    DWORD st = USBIO_ERR_DEVICE_GONE, n = 0;
    // Unlike Read, this waits for the server's answer, so the operation has ended and its event is
    // set when the call returns.
    Transact(EMUWIRE_WRITE, (UINT_PTR)h, 0, 0, pBuffer, dwSize, &st, &n, NULL);
    return Finish(pOv, st, st == 0 ? n : 0);
}

BOOL CUsbEmuRemote::GetResult(HANDLE /*h*/, OVERLAPPED* pOv, DWORD* pdwTransferred, BOOL bWait)
{
    return UsbEmuGetResult(pOv, pdwTransferred, bWait, 50);
}

BOOL CUsbEmuRemote::CancelIo(HANDLE h)
{
    DWORD st = 0;
    // Transact sends the calling thread's id, the same one Read puts in its message, so the server
    // can match the cancel to this thread's reads.
    return Transact(EMUWIRE_CANCEL, (UINT_PTR)h, 0, 0, NULL, 0, &st, NULL, NULL) && st == 0;
}

BOOL CUsbEmuRemote::AddNotifyWindow(HWND hWnd, const GUID& guid)
{
    ::EnterCriticalSection(&m_cs);
    m_NotifyWindows.emplace_back(hWnd, guid);
    // The thread is started with the first window. StopNotifier leaves the stop event set, and
    // without the reset a new thread would end at once.
    if (m_hNotifier == NULL) {
        ::ResetEvent(m_hNotifierStop);
        m_hNotifier = ::CreateThread(NULL, 0, NotifierThread, this, 0, NULL);
    }
    ::LeaveCriticalSection(&m_cs);
    return TRUE;
}

void CUsbEmuRemote::RemoveNotifyWindow(HWND hWnd)
{
    ::EnterCriticalSection(&m_cs);
    // Drops each registration of the window, whatever its GUID.
    std::erase_if(m_NotifyWindows, [hWnd](const std::pair<HWND, GUID>& e) { return e.first == hWnd; });
    bool bNone = m_NotifyWindows.empty();
    ::LeaveCriticalSection(&m_cs);
    // Called outside m_cs, since it waits for a thread that takes this lock itself.
    if (bNone)
        StopNotifier();
}

void CUsbEmuRemote::StopNotifier()
{
    ::EnterCriticalSection(&m_cs);
    // Taking the handle out under the lock leaves a single caller to wait for the thread and close
    // it; another one finds NULL.
    HANDLE h = m_hNotifier;
    m_hNotifier = NULL;
    ::LeaveCriticalSection(&m_cs);
    if (h == NULL)
        return;
    ::SetEvent(m_hNotifierStop);
    // The notifier may be sending to a window of this thread: take its message meanwhile.
    while (::MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        // The peek delivers messages sent by other threads but removes nothing, so posted messages
        // stay for the program's own loop.
        MSG msg;
        ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    ::CloseHandle(h);
}

DWORD WINAPI CUsbEmuRemote::NotifierThread(void* p)
{
    CUsbEmuRemote* pThis = (CUsbEmuRemote*)p;
    // Stop comes first: when both events are set the wait returns the lower index, and the thread
    // ends instead of starting another batch.
    HANDLE h[2] = {pThis->m_hNotifierStop, pThis->m_hEventsReady};
    while (::WaitForMultipleObjects(2, h, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        for (;;) {
            ::EnterCriticalSection(&pThis->m_cs);
            if (pThis->m_Events.empty() || ::WaitForSingleObject(pThis->m_hNotifierStop, 0) == WAIT_OBJECT_0) {
                ::LeaveCriticalSection(&pThis->m_cs);
                break;
            }
            std::pair<WPARAM, std::string> ev = pThis->m_Events.front();
            pThis->m_Events.pop_front();
            // The windows are copied so that the send runs without m_cs. It blocks until each
            // window has handled the message, and a handler that calls the server depends on the
            // receiver getting this lock.
            std::vector<HWND> targets;
            for (auto& [hWnd, guid] : pThis->m_NotifyWindows)
                if (IsEqualGUID(guid, USBIO_IID_VELK))
                    targets.push_back(hWnd);
            ::LeaveCriticalSection(&pThis->m_cs);
            UsbEmuSendDeviceChange(targets, ev.first, ev.second);
        }
    }
    return 0;
}
