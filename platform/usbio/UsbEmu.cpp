// Emulated USB bus.
#include "UsbEmu.h"
#include "UsbIoDefs.h"

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string.h>
#include <vector>

namespace {

const ULONG_PTR kPending = 0x103;   // STATUS_PENDING in OVERLAPPED::Internal

struct Transfer
{
    std::vector<BYTE> data;
    DWORD status;
    size_t offset;
};

struct PendingRead
{
    UINT_PTR handle;
    OVERLAPPED* pOv;
    BYTE* pBuffer;
    DWORD dwSize;
    DWORD dwThreadId;
};

struct EmuDev
{
    CUsbEmuDevice* pDevice = NULL;
    std::string path;
    bool plugged = true;
    bool configured = false;
    int handles = 0;
    std::set<BYTE> halted;
    std::map<BYTE, std::deque<Transfer>> in;
    std::map<BYTE, std::list<PendingRead>> reads;
};

struct EmuHandle
{
    std::shared_ptr<EmuDev> dev;
    BYTE endpoint = 0;   // 0: not bound
};

CUsbEmuBus::COMPLETIONHOOK g_pfnHook = NULL;

void Complete(OVERLAPPED* pOv, DWORD dwStatus, DWORD dwBytes)
{
    __atomic_store_n(&pOv->InternalHigh, (ULONG_PTR)dwBytes, __ATOMIC_RELAXED);
    __atomic_store_n(&pOv->Internal, (ULONG_PTR)dwStatus, __ATOMIC_RELEASE);
    if (pOv->hEvent != NULL)
        ::SetEvent(pOv->hEvent);
    else if (g_pfnHook != NULL)
        g_pfnHook(pOv);
}

void StartOp(OVERLAPPED* pOv)
{
    __atomic_store_n(&pOv->Internal, kPending, __ATOMIC_RELAXED);
    pOv->InternalHigh = 0;
    if (pOv->hEvent != NULL)
        ::ResetEvent(pOv->hEvent);
}

// Finishes an operation at once: TRUE on success, else FALSE with the status as last error.
BOOL Finish(OVERLAPPED* pOv, DWORD dwStatus, DWORD dwBytes)
{
    Complete(pOv, dwStatus, dwBytes);
    if (dwStatus == 0)
        return TRUE;
    ::SetLastError(dwStatus);
    return FALSE;
}

} // namespace

struct CUsbEmuBus::Impl
{
    CRITICAL_SECTION cs;
    std::vector<std::shared_ptr<EmuDev>> devices;   // plugged, in plug order
    std::map<UINT_PTR, EmuHandle> handles;
    UINT_PTR nextHandle = 1;
    unsigned nextPathId = 1;

    std::shared_ptr<EmuDev> Find(CUsbEmuDevice* p)
    {
        for (auto& d : devices)
            if (d->pDevice == p)
                return d;
        return nullptr;
    }

    EmuHandle* FindHandle(HANDLE h)
    {
        auto it = handles.find((UINT_PTR)h);
        return it == handles.end() ? NULL : &it->second;
    }

    static void Pump(EmuDev& d, BYTE ep)
    {
        auto& q = d.in[ep];
        auto& r = d.reads[ep];
        while (d.halted.count(ep) != 0 && !r.empty()) {
            OVERLAPPED* pOv = r.front().pOv;
            r.pop_front();
            Complete(pOv, USBIO_ERR_STALL_PID, 0);
        }
        while (!q.empty() && !r.empty()) {
            PendingRead rd = r.front();
            r.pop_front();
            Transfer& t = q.front();
            if (t.status != 0) {
                DWORD st = t.status;
                q.pop_front();
                Complete(rd.pOv, st, 0);
                continue;
            }
            size_t left = t.data.size() - t.offset;
            DWORD n = (DWORD)std::min<size_t>(left, rd.dwSize);
            if (n > 0)
                memcpy(rd.pBuffer, t.data.data() + t.offset, n);
            t.offset += n;
            if (t.offset >= t.data.size())
                q.pop_front();
            Complete(rd.pOv, 0, n);
        }
    }

    // Completes the pending reads of a handle (all of them, or those of one thread).
    static void CompleteReads(EmuDev& d, UINT_PTR handle, DWORD dwStatus, DWORD dwThreadId)
    {
        for (auto& [ep, list] : d.reads) {
            for (auto it = list.begin(); it != list.end();) {
                if (it->handle == handle && (dwThreadId == 0 || it->dwThreadId == dwThreadId)) {
                    OVERLAPPED* pOv = it->pOv;
                    it = list.erase(it);
                    Complete(pOv, dwStatus, 0);
                } else {
                    ++it;
                }
            }
        }
    }
};

class CEmuLock
{
public:
    explicit CEmuLock(CRITICAL_SECTION* p) : m_p(p) { ::EnterCriticalSection(m_p); }
    ~CEmuLock() { ::LeaveCriticalSection(m_p); }
private:
    CRITICAL_SECTION* m_p;
};

CUsbEmuBus::CUsbEmuBus() : m_p(new Impl)
{
    ::InitializeCriticalSection(&m_p->cs);
}

CUsbEmuBus::~CUsbEmuBus()
{
    ::DeleteCriticalSection(&m_p->cs);
    delete m_p;
}

CUsbEmuBus* CUsbEmuBus::Get()
{
    static CUsbEmuBus bus;
    return &bus;
}

void CUsbEmuBus::Lock() { ::EnterCriticalSection(&m_p->cs); }
void CUsbEmuBus::Unlock() { ::LeaveCriticalSection(&m_p->cs); }

int CUsbEmuBus::Plug(CUsbEmuDevice* pDevice)
{
    CEmuLock lock(&m_p->cs);
    if (pDevice == NULL || m_p->Find(pDevice) != nullptr)
        return -1;
    auto d = std::make_shared<EmuDev>();
    d->pDevice = pDevice;
    char path[128];
    snprintf(path, sizeof(path), "\\\\?\\velkemu#tester#%u#{9c38e23a-93ab-44b3-bbc8-bec2687b0aa6}",
             m_p->nextPathId++);
    d->path = path;
    pDevice->m_pBus = this;
    m_p->devices.push_back(d);
    return (int)m_p->devices.size() - 1;
}

void CUsbEmuBus::Unplug(CUsbEmuDevice* pDevice)
{
    CEmuLock lock(&m_p->cs);
    auto d = m_p->Find(pDevice);
    if (d == nullptr)
        return;
    d->plugged = false;
    d->configured = false;
    for (auto& [ep, list] : d->reads) {
        while (!list.empty()) {
            OVERLAPPED* pOv = list.front().pOv;
            list.pop_front();
            Complete(pOv, USBIO_ERR_DEVICE_GONE, 0);
        }
    }
    d->in.clear();
    d->pDevice = NULL;
    pDevice->m_pBus = NULL;
    for (auto it = m_p->devices.begin(); it != m_p->devices.end(); ++it) {
        if (*it == d) {
            m_p->devices.erase(it);
            break;
        }
    }
}

int CUsbEmuBus::GetDeviceCount()
{
    CEmuLock lock(&m_p->cs);
    return (int)m_p->devices.size();
}

void CUsbEmuBus::QueueIn(CUsbEmuDevice* pDevice, BYTE endpoint, const void* pData, DWORD dwLen, DWORD dwStatus)
{
    CEmuLock lock(&m_p->cs);
    auto d = m_p->Find(pDevice);
    if (d == nullptr)
        return;
    Transfer t;
    t.status = dwStatus;
    t.offset = 0;
    if (dwStatus == 0 && dwLen > 0)
        t.data.assign((const BYTE*)pData, (const BYTE*)pData + dwLen);
    d->in[endpoint].push_back(std::move(t));
    Impl::Pump(*d, endpoint);
}

void CUsbEmuBus::Halt(CUsbEmuDevice* pDevice, BYTE endpoint)
{
    CEmuLock lock(&m_p->cs);
    auto d = m_p->Find(pDevice);
    if (d == nullptr)
        return;
    d->halted.insert(endpoint);
    Impl::Pump(*d, endpoint);
}

int CUsbEmuBus::GetQueuedIn(CUsbEmuDevice* pDevice, BYTE endpoint)
{
    CEmuLock lock(&m_p->cs);
    auto d = m_p->Find(pDevice);
    return d == nullptr ? 0 : (int)d->in[endpoint].size();
}

void CUsbEmuBus::FlushIn(CUsbEmuDevice* pDevice, BYTE endpoint)
{
    CEmuLock lock(&m_p->cs);
    auto d = m_p->Find(pDevice);
    if (d != nullptr)
        d->in[endpoint].clear();
}

int CUsbEmuBus::GetOpenHandleCount(CUsbEmuDevice* pDevice)
{
    CEmuLock lock(&m_p->cs);
    auto d = m_p->Find(pDevice);
    return d == nullptr ? 0 : d->handles;
}

void* CUsbEmuBus::CreateInterfaceList(const GUID& guid)
{
    CEmuLock lock(&m_p->cs);
    auto* pList = new std::vector<std::string>;
    if (IsEqualGUID(guid, USBIO_IID_VELK)) {
        for (auto& d : m_p->devices)
            pList->push_back(d->path);
    }
    return pList;
}

void CUsbEmuBus::DestroyInterfaceList(void* list)
{
    delete (std::vector<std::string>*)list;
}

DWORD CUsbEmuBus::GetInterfacePath(void* list, const GUID& /*guid*/, int nNumber,
                                   char* pszPath, DWORD cchPath, DWORD* pcchNeeded)
{
    auto* pList = (std::vector<std::string>*)list;
    if (pList == NULL)
        return USBIO_ERR_INVALID_FUNCTION_PARAM;
    if (nNumber < 0 || nNumber >= (int)pList->size())
        return USBIO_ERR_NO_SUCH_DEVICE_INSTANCE;
    const std::string& s = (*pList)[nNumber];
    if (pcchNeeded != NULL)
        *pcchNeeded = (DWORD)s.size() + 1;
    if (pszPath == NULL || cchPath < s.size() + 1)
        return ERROR_INSUFFICIENT_BUFFER;
    memcpy(pszPath, s.c_str(), s.size() + 1);
    return 0;
}

HANDLE CUsbEmuBus::OpenDevice(LPCSTR pszPath)
{
    CEmuLock lock(&m_p->cs);
    for (auto& d : m_p->devices) {
        if (pszPath != NULL && _stricmp(d->path.c_str(), pszPath) == 0) {
            UINT_PTR h = 0x10000000 + (m_p->nextHandle++) * 4;
            EmuHandle eh;
            eh.dev = d;
            m_p->handles[h] = eh;
            d->handles++;
            return (HANDLE)h;
        }
    }
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

void CUsbEmuBus::CloseDevice(HANDLE h)
{
    CEmuLock lock(&m_p->cs);
    EmuHandle* p = m_p->FindHandle(h);
    if (p == NULL)
        return;
    Impl::CompleteReads(*p->dev, (UINT_PTR)h, USBIO_ERR_CANCELED, 0);
    p->dev->handles--;
    m_p->handles.erase((UINT_PTR)h);
}

BOOL CUsbEmuBus::IoControl(HANDLE h, DWORD dwCode, const void* pIn, DWORD dwInSize,
                           void* pOut, DWORD dwOutSize, OVERLAPPED* pOv)
{
    CEmuLock lock(&m_p->cs);
    StartOp(pOv);
    EmuHandle* p = m_p->FindHandle(h);
    if (p == NULL)
        return Finish(pOv, ERROR_INVALID_HANDLE, 0);
    EmuDev& d = *p->dev;
    if (!d.plugged)
        return Finish(pOv, USBIO_ERR_DEVICE_GONE, 0);
    const BYTE* in = (const BYTE*)pIn;
    BYTE* out = (BYTE*)pOut;
    switch (dwCode) {
    case IOCTL_USBIO_GET_DESCRIPTOR: {
        if (in == NULL || dwInSize < USBIO_DESCRIPTOR_REQUEST_SIZE || out == NULL)
            return Finish(pOv, USBIO_ERR_INVALID_PARAMETER, 0);
        WORD lang;
        memcpy(&lang, in + 6, 2);
        DWORD len = dwOutSize;
        DWORD st = d.pDevice->GetDescriptor(in[4], in[5], lang, out, &len);
        return Finish(pOv, st, st == 0 ? len : 0);
    }
    case IOCTL_USBIO_SET_CONFIGURATION:
        if (in == NULL || dwInSize < USBIO_SET_CONFIGURATION_SIZE)
            return Finish(pOv, USBIO_ERR_INVALID_PARAMETER, 0);
        if (d.configured)
            return Finish(pOv, 0xE0001005, 0);
        d.configured = true;
        d.pDevice->OnConfigured(TRUE);
        return Finish(pOv, 0, 0);
    case IOCTL_USBIO_UNCONFIGURE_DEVICE:
        d.configured = false;
        d.pDevice->OnConfigured(FALSE);
        return Finish(pOv, 0, 0);
    case IOCTL_USBIO_CLASS_OR_VENDOR_OUT_REQUEST: {
        if (in == NULL || dwInSize < USBIO_VENDOR_REQUEST_SIZE)
            return Finish(pOv, USBIO_ERR_INVALID_PARAMETER, 0);
        DWORD type, recipient;
        WORD value, index;
        memcpy(&type, in + 4, 4);
        memcpy(&recipient, in + 8, 4);
        memcpy(&value, in + 14, 2);
        memcpy(&index, in + 16, 2);
        DWORD len = dwOutSize;
        DWORD st = d.pDevice->ControlOut(type, recipient, in[13], value, index, out, &len);
        return Finish(pOv, st, st == 0 ? len : 0);
    }
    case IOCTL_USBIO_GET_CONFIGURATION_INFO: {
        if (out == NULL || dwOutSize < USBIO_CONFIG_INFO_SIZE)
            return Finish(pOv, 0xE0001002, 0);
        if (!d.configured)
            return Finish(pOv, USBIO_ERR_DEVICE_NOT_CONFIGURED, 0);
        memset(out, 0, USBIO_CONFIG_INFO_SIZE);
        static const BYTE eps[] = {0x02, 0x81, 0x83, 0x85};
        DWORD nInterfaces = 1, nPipes = 0;
        memcpy(out, &nInterfaces, 4);
        for (BYTE ep : eps) {
            WORD mps = d.pDevice->GetMaxPacketSize(ep);
            if (mps == 0)
                continue;
            BYTE* e = out + USBIO_CONFIG_INFO_PIPES + 16 * nPipes;
            DWORD type = 2, maxTransfer = 12351;   // bulk
            memcpy(e, &type, 4);
            memcpy(e + 4, &maxTransfer, 4);
            memcpy(e + 8, &mps, 2);
            e[10] = ep;
            nPipes++;
        }
        memcpy(out + 4, &nPipes, 4);
        return Finish(pOv, 0, USBIO_CONFIG_INFO_SIZE);
    }
    case IOCTL_USBIO_GET_DEVICE_INFO: {
        if (out == NULL || dwOutSize < USBIO_DEVICE_INFO_SIZE)
            return Finish(pOv, 0xE0001002, 0);
        memset(out, 0, USBIO_DEVICE_INFO_SIZE);
        DWORD n = (DWORD)d.handles;
        memcpy(out + 4, &n, 4);
        return Finish(pOv, 0, USBIO_DEVICE_INFO_SIZE);
    }
    case IOCTL_USBIO_GET_DRIVER_INFO: {
        if (out == NULL || dwOutSize < USBIO_DRIVER_INFO_SIZE)
            return Finish(pOv, 0xE0001002, 0);
        memset(out, 0, USBIO_DRIVER_INFO_SIZE);
        WORD api = d.pDevice->GetApiVersion(), drv = 0x0100;
        DWORD build = 1;
        memcpy(out, &api, 2);
        memcpy(out + 2, &drv, 2);
        memcpy(out + 4, &build, 4);
        return Finish(pOv, 0, USBIO_DRIVER_INFO_SIZE);
    }
    case IOCTL_USBIO_BIND_PIPE: {
        if (in == NULL || dwInSize < 1)
            return Finish(pOv, USBIO_ERR_INVALID_PARAMETER, 0);
        if (!d.configured)
            return Finish(pOv, USBIO_ERR_DEVICE_NOT_CONFIGURED, 0);
        if (p->endpoint != 0)
            return Finish(pOv, USBIO_ERR_ALREADY_BOUND, 0);
        if (d.pDevice->GetMaxPacketSize(in[0]) == 0)
            return Finish(pOv, USBIO_ERR_PIPE_NOT_FOUND, 0);
        p->endpoint = in[0];
        return Finish(pOv, 0, 0);
    }
    case IOCTL_USBIO_UNBIND_PIPE:
        if (p->endpoint == 0)
            return Finish(pOv, USBIO_ERR_NOT_BOUND, 0);
        Impl::CompleteReads(d, (UINT_PTR)h, USBIO_ERR_CANCELED, 0);
        p->endpoint = 0;
        return Finish(pOv, 0, 0);
    case IOCTL_USBIO_RESET_PIPE:
        if (p->endpoint == 0)
            return Finish(pOv, USBIO_ERR_NOT_BOUND, 0);
        d.halted.erase(p->endpoint);
        d.pDevice->OnResetPipe(p->endpoint);
        return Finish(pOv, 0, 0);
    case IOCTL_USBIO_ABORT_PIPE:
        if (p->endpoint == 0)
            return Finish(pOv, USBIO_ERR_NOT_BOUND, 0);
        Impl::CompleteReads(d, (UINT_PTR)h, USBIO_ERR_CANCELED, 0);
        return Finish(pOv, 0, 0);
    default:
        return Finish(pOv, USBIO_ERR_INVALID_IOCTL, 0);
    }
}

void CUsbEmuBus::SetCompletionHook(COMPLETIONHOOK pfn)
{
    g_pfnHook = pfn;
}

BOOL CUsbEmuBus::Read(HANDLE h, void* pBuffer, DWORD dwSize, OVERLAPPED* pOv)
{
    return ReadFor(h, pBuffer, dwSize, pOv, ::GetCurrentThreadId());
}

BOOL CUsbEmuBus::ReadFor(HANDLE h, void* pBuffer, DWORD dwSize, OVERLAPPED* pOv, DWORD dwThreadKey)
{
    CEmuLock lock(&m_p->cs);
    StartOp(pOv);
    EmuHandle* p = m_p->FindHandle(h);
    if (p == NULL)
        return Finish(pOv, ERROR_INVALID_HANDLE, 0);
    EmuDev& d = *p->dev;
    if (!d.plugged)
        return Finish(pOv, USBIO_ERR_DEVICE_GONE, 0);
    if (p->endpoint == 0)
        return Finish(pOv, USBIO_ERR_NOT_BOUND, 0);
    if ((p->endpoint & 0x80) == 0)
        return Finish(pOv, USBIO_ERR_INVALID_DIRECTION, 0);
    d.reads[p->endpoint].push_back(PendingRead{(UINT_PTR)h, pOv, (BYTE*)pBuffer, dwSize, dwThreadKey});
    Impl::Pump(d, p->endpoint);
    if (__atomic_load_n(&pOv->Internal, __ATOMIC_ACQUIRE) == kPending) {
        ::SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    DWORD st = (DWORD)pOv->Internal;
    if (st == 0)
        return TRUE;
    ::SetLastError(st);
    return FALSE;
}

BOOL CUsbEmuBus::Write(HANDLE h, const void* pBuffer, DWORD dwSize, OVERLAPPED* pOv)
{
    CEmuLock lock(&m_p->cs);
    StartOp(pOv);
    EmuHandle* p = m_p->FindHandle(h);
    if (p == NULL)
        return Finish(pOv, ERROR_INVALID_HANDLE, 0);
    EmuDev& d = *p->dev;
    if (!d.plugged)
        return Finish(pOv, USBIO_ERR_DEVICE_GONE, 0);
    if (p->endpoint == 0)
        return Finish(pOv, USBIO_ERR_NOT_BOUND, 0);
    if ((p->endpoint & 0x80) != 0)
        return Finish(pOv, USBIO_ERR_INVALID_DIRECTION, 0);
    DWORD st = d.pDevice->BulkOut(p->endpoint, (const BYTE*)pBuffer, dwSize);
    return Finish(pOv, st, st == 0 ? dwSize : 0);
}

BOOL CUsbEmuBus::GetResult(HANDLE /*h*/, OVERLAPPED* pOv, DWORD* pdwTransferred, BOOL bWait)
{
    if (__atomic_load_n(&pOv->Internal, __ATOMIC_ACQUIRE) == kPending) {
        if (!bWait) {
            ::SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        while (__atomic_load_n(&pOv->Internal, __ATOMIC_ACQUIRE) == kPending)
            ::WaitForSingleObject(pOv->hEvent, INFINITE);
    }
    if (pdwTransferred != NULL)
        *pdwTransferred = (DWORD)__atomic_load_n(&pOv->InternalHigh, __ATOMIC_RELAXED);
    DWORD st = (DWORD)pOv->Internal;
    if (st == 0)
        return TRUE;
    ::SetLastError(st);
    return FALSE;
}

BOOL CUsbEmuBus::CancelIo(HANDLE h)
{
    return CancelIoFor(h, ::GetCurrentThreadId());
}

BOOL CUsbEmuBus::CancelIoFor(HANDLE h, DWORD dwThreadKey)
{
    CEmuLock lock(&m_p->cs);
    EmuHandle* p = m_p->FindHandle(h);
    if (p == NULL) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Impl::CompleteReads(*p->dev, (UINT_PTR)h, ERROR_OPERATION_ABORTED, dwThreadKey);
    return TRUE;
}
