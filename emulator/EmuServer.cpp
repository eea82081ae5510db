// Server of the emulated testers.
#include "EmuServer.h"
#include "EmuOutbox.h"
#include "EmuSetup.h"
#include "platform/usbio/UsbEmuWire.h"
#include "platform/usbio/UsbIoDefs.h"

#include <set>
#include <string.h>
#include <string>

// State of one client. AcceptThread creates it, ConnThread receives the requests, WriterThread
// sends, and ConnThread deletes it at the end. cs guards outbox and bClosing; handles needs no
// lock because only the connection's own thread touches it.
struct CEmuServer::CONN
{
    CEmuServer* pServer;
    HANDLE hPipe;
    HANDLE hThread;
    HANDLE hWriter;
    HANDLE hOutEvent;
    CRITICAL_SECTION cs;
    CEmuOutbox outbox;
    bool bClosing;
    std::set<UINT64> handles;

    // qwHandle: the handle of the read completed or of the request answered.
    void Push(const EMU_WIRE& msg, const void* pData, DWORD dwLen, UINT64 qwHandle = 0)
    {
        ::EnterCriticalSection(&cs);
        // Runs on whichever thread has something to send; the data is copied into the outbox, so
        // the caller may free its buffer afterwards.
        outbox.Push(msg, pData, dwLen, qwHandle);
        ::LeaveCriticalSection(&cs);
        ::SetEvent(hOutEvent);
    }
};

namespace {

// A read on behalf of a client; completed through the bus's hook.
struct REMOTE_READ
{
    OVERLAPPED ov; // no event: completion goes to the hook
    CEmuServer::CONN* pConn;
    DWORD dwId;
    UINT64 qwHandle;
    std::vector<BYTE> buffer;
    // Set while Serve is still inside ReadFor. A read completed during that time is deleted by
    // Serve, a later one by OnReadComplete, so exactly one side frees it.
    bool bInCall;
    bool bDone;
};

void OnReadComplete(OVERLAPPED* pOv)
{
    // The hook receives nothing but the OVERLAPPED, so each one that reaches it must be the ov
    // member of a REMOTE_READ allocated in Serve.
    REMOTE_READ* r = CONTAINING_RECORD(pOv, REMOTE_READ, ov);
    EMU_WIRE msg;
    memset(&msg, 0, sizeof(msg));
    msg.dwType = EMUWIRE_READ_DONE;
    msg.dwId = r->dwId;
    msg.dwStatus = (DWORD)pOv->Internal;
    msg.dwBytes = (DWORD)pOv->InternalHigh;
    r->pConn->Push(msg, r->buffer.data(), msg.dwStatus == 0 ? msg.dwBytes : 0, r->qwHandle);
    r->bDone = true;
    if (!r->bInCall)
        delete r;
}

// The server that passes plugging and unplugging on to its clients.
CEmuServer* s_pNotifyServer = NULL;

} // namespace

void CEmuServer::OnNotify(WPARAM event, const char* pszPath)
{
    // The hook carries no context, so the server comes from a static: the one started last gets
    // the notifications.
    CEmuServer* pThis = s_pNotifyServer;
    if (pThis == NULL)
        return;
    EMU_WIRE msg;
    memset(&msg, 0, sizeof(msg));
    msg.dwType = EMUWIRE_NOTIFY;
    msg.dwCode = (DWORD)event;
    ::EnterCriticalSection(&pThis->m_cs);
    // Takes each connection's cs while m_cs is held. No code here nests them the other way round,
    // and doing so could deadlock.
    for (CONN* c : pThis->m_Conns)
        c->Push(msg, pszPath, (DWORD)strlen(pszPath));
    ::LeaveCriticalSection(&pThis->m_cs);
}

CEmuServer::CEmuServer() : m_hStop(NULL), m_hAccept(NULL)
{
    m_szPipe[0] = '\0';
    ::InitializeCriticalSection(&m_cs);
}

CEmuServer::~CEmuServer()
{
    // The connections must be gone before the testers are deleted, since their threads look
    // testers up and plug or unplug them.
    Stop();
    for (CEmuTester* p : m_Testers)
        delete p;
    ::DeleteCriticalSection(&m_cs);
}

int CEmuServer::PlugTesters(const char* pszList)
{
    int n = 0;
    // One malformed item makes the parser return an empty list, so then nothing is plugged and the
    // result is 0.
    for (const EMU_TESTER_CONFIG& c : EmuParseTesterList(pszList)) {
        CEmuTester* p = new CEmuTester(c);
        p->Plug();
        ::EnterCriticalSection(&m_cs);
        m_Testers.push_back(p);
        ::LeaveCriticalSection(&m_cs);
        n++;
    }
    return n;
}

CEmuTester* CEmuServer::FindTester(const char* pszSerial)
{
    ::EnterCriticalSection(&m_cs);
    CEmuTester* pFound = NULL;
    for (CEmuTester* p : m_Testers)
        if (p->GetSerial() == pszSerial || (strcmp(pszSerial, "*") == 0 && pFound == NULL))
            pFound = p;
    ::LeaveCriticalSection(&m_cs);
    return pFound;
}

BOOL CEmuServer::UnplugTester(const char* pszSerial)
{
    ::EnterCriticalSection(&m_cs);
    CEmuTester* pFound = NULL;
    for (auto it = m_Testers.begin(); it != m_Testers.end(); ++it) {
        if ((*it)->GetSerial() == pszSerial) {
            pFound = *it;
            // Taken off the list under the lock first, so no later lookup can find the tester
            // while it is deleted below, outside the lock.
            m_Testers.erase(it);
            break;
        }
    }
    ::LeaveCriticalSection(&m_cs);
    delete pFound; // pulls it out
    return pFound != NULL;
}

BOOL CEmuServer::Start(LPCSTR pszPipe)
{
    if (m_hAccept != NULL)
        return FALSE;
    snprintf(m_szPipe, sizeof(m_szPipe), "%s", pszPipe);
    CUsbEmuBus::SetCompletionHook(OnReadComplete);
    s_pNotifyServer = this;
    CUsbEmuBus::SetNotifyHook(OnNotify);
    // Manual reset: the event must stay signalled, as AcceptThread tests it a second time after
    // its wait has ended.
    m_hStop = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    m_hAccept = ::CreateThread(NULL, 0, AcceptThread, this, 0, NULL);
    return m_hAccept != NULL;
}

void CEmuServer::Stop()
{
    if (m_hAccept == NULL)
        return;
    // Another server may have been started since; its hook is then left alone.
    if (s_pNotifyServer == this) {
        CUsbEmuBus::SetNotifyHook(NULL);
        s_pNotifyServer = NULL;
    }
    ::SetEvent(m_hStop);
    ::WaitForSingleObject(m_hAccept, INFINITE);
    ::CloseHandle(m_hAccept);
    // The accept thread has ended, so no connection can be added while the loop below waits for
    // the list to empty.
    m_hAccept = NULL;
    // A connection removes itself from the list (under the lock) before it
    // is deleted, so it is valid while the lock is held.
    for (;;) {
        ::EnterCriticalSection(&m_cs);
        // Cancelling is repeated every 10 ms because a connection between two pipe operations has
        // nothing to cancel yet and may start another one.
        bool bEmpty = m_Conns.empty();
        for (CONN* p : m_Conns)
            ::CancelIoEx(p->hPipe, NULL);
        ::LeaveCriticalSection(&m_cs);
        if (bEmpty)
            break;
        ::Sleep(10);
    }
    ::CloseHandle(m_hStop);
    m_hStop = NULL;
}

DWORD WINAPI CEmuServer::AcceptThread(void* pv)
{
    CEmuServer* pThis = (CEmuServer*)pv;
    OVERLAPPED ov;
    memset(&ov, 0, sizeof(ov));
    ov.hEvent = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    for (;;) {
        HANDLE hPipe = ::CreateNamedPipeA(pThis->m_szPipe, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                                          65536, 65536, 0, NULL);
        if (hPipe == INVALID_HANDLE_VALUE)
            break;
        ::ResetEvent(ov.hEvent);
        BOOL bConnected = ::ConnectNamedPipe(hPipe, &ov);
        if (!bConnected) {
            DWORD err = ::GetLastError();
            // The client connected between CreateNamedPipe and ConnectNamedPipe. Windows reports
            // this as an error although the pipe is ready for use.
            if (err == ERROR_PIPE_CONNECTED) {
                bConnected = TRUE;
            } else if (err == ERROR_IO_PENDING) {
                HANDLE h[2] = {ov.hEvent, pThis->m_hStop};
                if (::WaitForMultipleObjects(2, h, FALSE, INFINITE) == WAIT_OBJECT_0) {
                    DWORD n;
                    bConnected = ::GetOverlappedResult(hPipe, &ov, &n, FALSE);
                } else {
                    ::CancelIoEx(hPipe, &ov);
                    // Waits until the cancelled operation has really finished, since Windows may
                    // write to ov until then and ov lives on this stack.
                    DWORD n;
                    ::GetOverlappedResult(hPipe, &ov, &n, TRUE);
                }
            }
        }
        if (!bConnected) {
            ::CloseHandle(hPipe);
            if (::WaitForSingleObject(pThis->m_hStop, 0) == WAIT_OBJECT_0)
                break;
            continue;
        }
        CONN* c = new CONN;
        c->pServer = pThis;
        c->hPipe = hPipe;
        c->bClosing = false;
        c->hOutEvent = ::CreateEvent(NULL, FALSE, FALSE, NULL);
        ::InitializeCriticalSection(&c->cs);
        ::EnterCriticalSection(&pThis->m_cs);
        // From here on OnNotify can push to the connection, so its critical section and event have
        // to exist by now.
        pThis->m_Conns.push_back(c);
        ::LeaveCriticalSection(&pThis->m_cs);
        // The writer starts first because ConnThread waits on hWriter when it finishes.
        c->hWriter = ::CreateThread(NULL, 0, WriterThread, c, 0, NULL);
        c->hThread = ::CreateThread(NULL, 0, ConnThread, c, 0, NULL);
    }
    ::CloseHandle(ov.hEvent);
    return 0;
}

DWORD WINAPI CEmuServer::WriterThread(void* pv)
{
    CONN* c = (CONN*)pv;
    for (;;) {
        ::WaitForSingleObject(c->hOutEvent, INFINITE);
        // hOutEvent resets itself and several Push calls can merge into one signal, so each
        // wake-up empties the whole outbox.
        for (;;) {
            ::EnterCriticalSection(&c->cs);
            CEmuOutbox::MESSAGE m;
            if (!c->outbox.Pop(m)) {
                // Read under the same lock as the empty Pop: the thread ends only when the
                // connection is closing and nothing is left to send.
                bool bClosing = c->bClosing;
                ::LeaveCriticalSection(&c->cs);
                if (bClosing)
                    return 0;
                break;
            }
            ::LeaveCriticalSection(&c->cs);
            // Sent outside the lock, so a slow client does not block Push, which the bus's hooks
            // call.
            EmuWireSend(c->hPipe, m.first, m.second.data());
        }
    }
}

DWORD WINAPI CEmuServer::ConnThread(void* pv)
{
    CONN* c = (CONN*)pv;
    c->pServer->Serve(c);
    CUsbEmuBus* pBus = CUsbEmuBus::Get();
    // Closed while the outbox and the writer still exist, so a read completed by the closing can
    // still push its result.
    for (UINT64 h : c->handles)
        pBus->CloseDevice((HANDLE)(UINT_PTR)h);
    ::EnterCriticalSection(&c->cs);
    c->bClosing = true;
    ::LeaveCriticalSection(&c->cs);
    ::SetEvent(c->hOutEvent);
    ::WaitForSingleObject(c->hWriter, INFINITE);
    ::CloseHandle(c->hWriter);
    ::DisconnectNamedPipe(c->hPipe);
    ::CloseHandle(c->hPipe);
    ::CloseHandle(c->hOutEvent);
    ::DeleteCriticalSection(&c->cs);
    CEmuServer* pServer = c->pServer;
    ::EnterCriticalSection(&pServer->m_cs);
    for (auto it = pServer->m_Conns.begin(); it != pServer->m_Conns.end(); ++it) {
        if (*it == c) {
            pServer->m_Conns.erase(it);
            break;
        }
    }
    ::LeaveCriticalSection(&pServer->m_cs);
    ::CloseHandle(c->hThread);
    delete c;
    return 0;
}

void CEmuServer::Serve(CONN* c)
{
    CUsbEmuBus* pBus = CUsbEmuBus::Get();
    EMU_WIRE msg;
    std::vector<BYTE> payload;
    OVERLAPPED ov;
    // Shared by IoControl and Write, as one connection's requests run one after another; each read
    // has its own in REMOTE_READ.
    memset(&ov, 0, sizeof(ov));
    ov.hEvent = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    while (EmuWireReceive(c->hPipe, msg, payload)) {
        EMU_WIRE reply;
        memset(&reply, 0, sizeof(reply));
        reply.dwType = msg.dwType;
        reply.dwId = msg.dwId;
        HANDLE h = (HANDLE)(UINT_PTR)msg.qwHandle;
        std::vector<BYTE> out;
        switch (msg.dwType) {
            case EMUWIRE_LIST: {
                GUID guid = {};
                if (payload.size() >= sizeof(GUID))
                    memcpy(&guid, payload.data(), sizeof(GUID));
                void* list = pBus->CreateInterfaceList(guid);
                char path[512];
                for (int i = 0; pBus->GetInterfacePath(list, guid, i, path, sizeof(path), NULL) == 0; i++)
                    out.insert(out.end(), path, path + strlen(path) + 1);
                pBus->DestroyInterfaceList(list);
                break;
            }
            case EMUWIRE_OPEN: {
                std::string path((const char*)payload.data(), payload.size());
                // Cuts the path at the first zero, in case the client sent the terminator along.
                path = path.c_str();
                HANDLE hNew = pBus->OpenDevice(path.c_str());
                if (hNew == INVALID_HANDLE_VALUE) {
                    reply.dwStatus = ::GetLastError();
                } else {
                    reply.qwHandle = (UINT_PTR)hNew;
                    c->handles.insert((UINT_PTR)hNew);
                }
                break;
            }
            case EMUWIRE_CLOSE:
                // Erasing first makes a second close of the same handle do nothing; the answer is
                // status 0 either way.
                if (c->handles.erase(msg.qwHandle) != 0)
                    pBus->CloseDevice(h);
                break;
            case EMUWIRE_IOCTL: {
                if (c->handles.count(msg.qwHandle) == 0) {
                    reply.dwStatus = ERROR_INVALID_HANDLE;
                    break;
                }
                DWORD dwIn = (DWORD)payload.size();
                std::vector<BYTE> buf(msg.dwSize);
                // For this request the payload is the input followed by dwSize bytes of data: with
                // 40 bytes and dwSize 8, 32 stay as input and the last 8 go to buf.
                if (msg.dwCode == IOCTL_USBIO_CLASS_OR_VENDOR_OUT_REQUEST && dwIn >= msg.dwSize) {
                    dwIn -= msg.dwSize;
                    if (msg.dwSize > 0)
                        memcpy(buf.data(), payload.data() + dwIn, msg.dwSize);
                }
                BOOL ok = pBus->IoControl(h, msg.dwCode, payload.data(), dwIn, buf.empty() ? NULL : buf.data(),
                                          msg.dwSize, &ov);
                DWORD n = 0;
                // The error is read before GetResult, which could overwrite it.
                reply.dwStatus = ok ? 0 : ::GetLastError();
                pBus->GetResult(h, &ov, &n, FALSE);
                reply.dwBytes = reply.dwStatus == 0 ? n : 0;
                // An OUT request's buffer holds the client's own data, so only the count goes
                // back.
                if (reply.dwStatus == 0 && msg.dwCode != IOCTL_USBIO_CLASS_OR_VENDOR_OUT_REQUEST)
                    out.assign(buf.begin(), buf.begin() + std::min<size_t>(n, buf.size()));
                break;
            }
            case EMUWIRE_WRITE: {
                if (c->handles.count(msg.qwHandle) == 0) {
                    reply.dwStatus = ERROR_INVALID_HANDLE;
                    break;
                }
                // data() of an empty vector may be NULL; a write of length 0 still passes a valid
                // pointer.
                BYTE dummy = 0;
                BOOL ok = pBus->Write(h, payload.empty() ? &dummy : payload.data(), (DWORD)payload.size(), &ov);
                reply.dwStatus = ok ? 0 : ::GetLastError();
                reply.dwBytes = ok ? (DWORD)payload.size() : 0;
                break;
            }
            case EMUWIRE_READ: {
                REMOTE_READ* r = new REMOTE_READ;
                memset(&r->ov, 0, sizeof(r->ov));
                r->pConn = c;
                r->dwId = msg.dwId;
                r->qwHandle = msg.qwHandle;
                r->buffer.resize(std::min<DWORD>(msg.dwSize, 1u << 20));
                r->bInCall = true;
                r->bDone = false;
                // The lock is held from the call until both flags are settled, so a completion
                // under the same lock falls either wholly inside or wholly after, and r is not
                // deleted twice.
                pBus->Lock();
                if (c->handles.count(msg.qwHandle) == 0)
                    h = NULL; // unknown handle: the bus fails the read
                pBus->ReadFor(h, r->buffer.data(), (DWORD)r->buffer.size(), &r->ov, msg.dwThread);
                r->bInCall = false;
                bool bDone = r->bDone;
                pBus->Unlock();
                if (bDone)
                    delete r;
                continue; // answered by the completion
            }
            case EMUWIRE_CANCEL:
                // Reads completed by this call are pushed before the answer below, and the shared
                // handle makes the outbox keep that order.
                if (c->handles.count(msg.qwHandle) != 0)
                    pBus->CancelIoFor(h, msg.dwThread);
                break;
            case EMUWIRE_PLUG: {
                std::string list((const char*)payload.data(), payload.size());
                reply.dwStatus = PlugTesters(list.c_str()) > 0 ? 0 : USBIO_ERR_INVALID_PARAMETER;
                break;
            }
            case EMUWIRE_UNPLUG: {
                std::string serial((const char*)payload.data(), payload.size());
                reply.dwStatus = UnplugTester(serial.c_str()) ? 0 : USBIO_ERR_DEVICE_NOT_FOUND;
                break;
            }
            case EMUWIRE_HANDLE_COUNT: {
                std::string serial((const char*)payload.data(), payload.size());
                CEmuTester* p = FindTester(serial.c_str());
                // The count travels in dwBytes without a payload; an unknown serial number also
                // gives 0.
                reply.dwBytes = p != NULL ? (DWORD)pBus->GetOpenHandleCount(p) : 0;
                break;
            }
            default: reply.dwStatus = USBIO_ERR_INVALID_IOCTL; break;
        }
        c->Push(reply, out.data(), (DWORD)out.size(), msg.qwHandle);
    }
    ::CloseHandle(ov.hEvent);
}
