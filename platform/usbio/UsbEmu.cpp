// Emulated USB bus.
#include "UsbEmu.h"
#include "LockCs.h"
#include "UsbEmuOps.h"
#include "UsbIoDefs.h"

#include <dbt.h>

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string.h>
#include <vector>

namespace {

// One IN transfer that a device has queued. It carries either data or a non-zero status, never
// both, because QueueIn drops the data of a failed one. A transfer with status 0 and no data is
// valid and completes a read with 0 bytes.
struct Transfer
{
    std::vector<BYTE> data;
    DWORD status;
    // Bytes already taken by earlier reads; the transfer stays at the front of its queue until
    // this reaches the data size.
    size_t offset;
};

// A read that waits for data. Its OVERLAPPED and buffer belong to the caller and are written when
// the read completes, so both must stay valid until then.
struct PendingRead
{
    UINT_PTR handle;
    OVERLAPPED* pOv;
    BYTE* pBuffer;
    DWORD dwSize;
    // The key CancelIoFor selects by: the calling thread's id when the read came through Read,
    // else whatever key was given to ReadFor.
    DWORD dwThreadId;
    HANDLE hHeld; // the event, held until the read completes
};

// Shared by the bus's device list and each open handle. After an unplug the handles keep it alive,
// with plugged false and pDevice NULL, until the last of them is closed.
struct EmuDev
{
    CUsbEmuDevice* pDevice = NULL;
    std::string path;
    bool plugged = true;
    bool configured = false;
    int handles = 0;
    // Endpoints that stall reads; an entry stays until IOCTL_USBIO_RESET_PIPE removes it.
    std::set<BYTE> halted;
    // Keyed by endpoint address, as reads is. Once Pump has run for an endpoint, its transfer
    // queue or its read list is empty.
    std::map<BYTE, std::deque<Transfer>> in;
    std::map<BYTE, std::list<PendingRead>> reads;
};

struct EmuHandle
{
    std::shared_ptr<EmuDev> dev;
    BYTE endpoint = 0; // 0: not bound
};

CUsbEmuBus::COMPLETIONHOOK g_pfnHook = NULL;
CUsbEmuBus::NOTIFYHOOK g_pfnNotifyHook = NULL;

void Complete(OVERLAPPED* pOv, DWORD dwStatus, DWORD dwBytes)
{
    // The hook is called only when UsbEmuSetResult returns false. This happens under the bus lock,
    // so a plug or unplug made by the hook is announced later.
    if (!UsbEmuSetResult(pOv, dwStatus, dwBytes) && g_pfnHook != NULL)
        g_pfnHook(pOv);
}

// Completes a queued read, whose caller may have left its call long ago.
void Complete(const PendingRead& rd, DWORD dwStatus, DWORD dwBytes)
{
    if (!UsbEmuSetHeldResult(rd.pOv, rd.hHeld, dwStatus, dwBytes) && g_pfnHook != NULL)
        g_pfnHook(rd.pOv);
}

// Finishes an operation at once: TRUE on success, else FALSE with the status as last error.
BOOL Finish(OVERLAPPED* pOv, DWORD dwStatus, DWORD dwBytes)
{
    Complete(pOv, dwStatus, dwBytes);
    return UsbEmuStatusResult(dwStatus);
}

} // namespace

// How deep the calling thread holds the bus lock: a plug or unplug that a
// device causes under the lock (from a command it receives) is told once the
// thread has let the lock go, so a window that handles it can use the bus.
thread_local int t_nBusLockDepth = 0;

// All state of the bus, guarded by cs. Find, FindHandle, the Start functions, Pump and
// CompleteReads expect the caller to hold the lock; Notify and FlushPending take it themselves for
// short stretches.
struct CUsbEmuBus::Impl
{
    CRITICAL_SECTION cs;
    std::vector<std::pair<WPARAM, std::string>> pending;
    std::vector<std::shared_ptr<EmuDev>> devices; // plugged, in plug order
    std::map<UINT_PTR, EmuHandle> handles;
    UINT_PTR nextHandle = 1;
    unsigned nextPathId = 1;
    std::vector<std::pair<HWND, GUID>> notify;

    // Sends the device-change broadcast of one device path to the registered windows.
    void Notify(WPARAM event, const std::string& path)
    {
        // The depth is per thread, so this asks whether the calling thread itself holds the lock.
        // Taking cs again below is fine, as a critical section may be entered repeatedly by its
        // owner.
        if (t_nBusLockDepth > 0) {
            CLockCs lock(&cs);
            pending.emplace_back(event, path);
            return;
        }
        if (g_pfnNotifyHook != NULL)
            g_pfnNotifyHook(event, path.c_str());
        // The windows are copied out so that cs is free during the send. Otherwise a window on
        // another thread that calls the bus while handling the message would wait for this thread,
        // which is waiting for it.
        std::vector<HWND> targets;
        {
            CLockCs lock(&cs);
            for (auto& [hWnd, guid] : notify)
                if (IsEqualGUID(guid, USBIO_IID_VELK))
                    targets.push_back(hWnd);
        }
        UsbEmuSendDeviceChange(targets, event, path);
    }

    // Tells what was held back while the lock was held (the thread holds it no more).
    void FlushPending()
    {
        for (;;) {
            std::pair<WPARAM, std::string> ev;
            {
                CLockCs lock(&cs);
                if (pending.empty())
                    return;
                ev = pending.front();
                // Taken off the list before it is told: a window that uses the bus in its handler
                // flushes again from there and must not find the same event a second time.
                pending.erase(pending.begin());
            }
            Notify(ev.first, ev.second);
        }
    }

    // Finds plugged devices only; after an unplug, or for NULL, the result is nullptr. The
    // returned shared_ptr keeps the entry alive even if it is then erased from the list.
    std::shared_ptr<EmuDev> Find(CUsbEmuDevice* p)
    {
        for (auto& d : devices)
            if (d->pDevice == p)
                return d;
        return nullptr;
    }

    // The pointer leads into the map and stays good while other handles come and go, but not past
    // the erase of this one in CloseDevice.
    EmuHandle* FindHandle(HANDLE h)
    {
        auto it = handles.find((UINT_PTR)h);
        return it == handles.end() ? NULL : &it->second;
    }

    // Starts an operation on a handle: 0 with *pp set, else the status it fails with.
    DWORD StartOn(HANDLE h, OVERLAPPED* pOv, EmuHandle** pp)
    {
        // Comes before the checks because a refused operation is reported through the same
        // OVERLAPPED, by Finish.
        UsbEmuStartOp(pOv);
        *pp = FindHandle(h);
        if (*pp == NULL)
            return ERROR_INVALID_HANDLE;
        // An unplugged device has a NULL pDevice, so this check is what lets the callers use
        // pDevice without testing it.
        if (!(*pp)->dev->plugged)
            return USBIO_ERR_DEVICE_GONE;
        return 0;
    }

    // The same for a transfer on the bound pipe, which must be an IN pipe for bIn.
    DWORD StartTransfer(HANDLE h, OVERLAPPED* pOv, bool bIn, EmuHandle** pp)
    {
        DWORD st = StartOn(h, pOv, pp);
        if (st != 0)
            return st;
        if ((*pp)->endpoint == 0)
            return USBIO_ERR_NOT_BOUND;
        // The top bit of a USB endpoint address gives the direction: 0x81 is IN, 0x02 is OUT.
        bool bPipeIn = ((*pp)->endpoint & 0x80) != 0;
        if (bPipeIn != bIn)
            return USBIO_ERR_INVALID_DIRECTION;
        return 0;
    }

    // Matches queued transfers with waiting reads of one endpoint, both in order of arrival, until
    // either runs out. Has to be called after each change that could let a read finish: a new
    // transfer, a new read or a halt.
    static void Pump(EmuDev& d, BYTE ep)
    {
        auto& q = d.in[ep];
        auto& r = d.reads[ep];
        // A halted endpoint fails its waiting reads and leaves the transfers queued. With no reads
        // left the second loop does nothing, so the data is still there after a pipe reset.
        while (d.halted.count(ep) != 0 && !r.empty()) {
            PendingRead rd = r.front();
            r.pop_front();
            Complete(rd, USBIO_ERR_STALL_PID, 0);
        }
        while (!q.empty() && !r.empty()) {
            PendingRead rd = r.front();
            r.pop_front();
            Transfer& t = q.front();
            // A failed transfer uses up exactly one read. The status is copied first because t
            // refers into the queue and is gone after the pop.
            if (t.status != 0) {
                DWORD st = t.status;
                q.pop_front();
                Complete(rd, st, 0);
                continue;
            }
            // A read never spans two transfers. With 100 bytes queued and reads of 64, the first
            // gets 64 and moves the offset to 64, the second gets the remaining 36 and the
            // transfer is removed. An empty transfer gives n = 0 and is removed at once.
            size_t left = t.data.size() - t.offset;
            DWORD n = (DWORD)std::min<size_t>(left, rd.dwSize);
            if (n > 0)
                memcpy(rd.pBuffer, t.data.data() + t.offset, n);
            t.offset += n;
            if (t.offset >= t.data.size())
                q.pop_front();
            Complete(rd, 0, n);
        }
    }

    // Completes the pending reads of a handle (all of them, or those of one thread).
    static void CompleteReads(EmuDev& d, UINT_PTR handle, DWORD dwStatus, DWORD dwThreadId)
    {
        for (auto& [ep, list] : d.reads) {
            for (auto it = list.begin(); it != list.end();) {
                // A thread id of 0 selects the reads of all threads. Reads that other handles have
                // waiting on the same endpoint are left alone.
                if (it->handle == handle && (dwThreadId == 0 || it->dwThreadId == dwThreadId)) {
                    PendingRead rd = *it;
                    // The read is copied and erased before it completes, so it can't be completed
                    // a second time; erase also supplies the next position.
                    it = list.erase(it);
                    Complete(rd, dwStatus, 0);
                } else {
                    ++it;
                }
            }
        }
    }
};

// The bus lock of one public call (counted, see t_nBusLockDepth).
class CBusLock
{
public:
    explicit CBusLock(CUsbEmuBus::Impl* p) : m_p(p)
    {
        ::EnterCriticalSection(&m_p->cs);
        t_nBusLockDepth++;
    }
    ~CBusLock()
    {
        // The order matters: the depth drops while the lock is still held, then the lock is left,
        // and only the outermost level flushes. With the depth still above 0, Notify would put
        // each event straight back on the pending list.
        t_nBusLockDepth--;
        ::LeaveCriticalSection(&m_p->cs);
        if (t_nBusLockDepth == 0)
            m_p->FlushPending();
    }
    CBusLock(const CBusLock&) = delete;
    CBusLock& operator=(const CBusLock&) = delete;

private:
    CUsbEmuBus::Impl* m_p;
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

// The bus is created on the first call and shared by the whole process.
CUsbEmuBus* CUsbEmuBus::Get()
{
    static CUsbEmuBus bus;
    return &bus;
}

// Lets a caller make several bus calls as one step. Each Lock needs an Unlock on the same thread;
// until the outermost one, plug and unplug broadcasts of this thread are held back.
void CUsbEmuBus::Lock()
{
    ::EnterCriticalSection(&m_p->cs);
    t_nBusLockDepth++;
}

void CUsbEmuBus::Unlock()
{
    t_nBusLockDepth--;
    ::LeaveCriticalSection(&m_p->cs);
    if (t_nBusLockDepth == 0)
        m_p->FlushPending();
}

// Returns the device's position in plug order, or -1 for NULL or a device already plugged. The
// position is that of the moment: it moves down when an earlier device is unplugged.
int CUsbEmuBus::Plug(CUsbEmuDevice* pDevice)
{
    std::string path;
    int nNumber;
    {
        CBusLock lock(m_p);
        if (pDevice == NULL || m_p->Find(pDevice) != nullptr)
            return -1;
        auto d = std::make_shared<EmuDev>();
        d->pDevice = pDevice;
        char sz[128];
        // The counter goes up with each plug, so a device plugged again gets a new path, and
        // handles opened on the old one stay with the old entry.
        snprintf(sz, sizeof(sz), "\\\\?\\velkemu#tester#%u#{9c38e23a-93ab-44b3-bbc8-bec2687b0aa6}", m_p->nextPathId++);
        d->path = path = sz;
        pDevice->m_pBus = this;
        m_p->devices.push_back(d);
        nNumber = (int)m_p->devices.size() - 1;
    }
    // Outside the block above, so that the lock is released and the broadcast goes out directly,
    // unless the caller holds the lock at an outer level.
    m_p->Notify(DBT_DEVICEARRIVAL, path);
    return nNumber;
}

void CUsbEmuBus::Unplug(CUsbEmuDevice* pDevice)
{
    std::string path;
    if (!UnplugLocked(pDevice, path))
        return;
    m_p->Notify(DBT_DEVICEREMOVECOMPLETE, path);
}

// Takes the lock itself and hands the path back, so that Unplug can broadcast it after the lock is
// released and the entry has left the list. FALSE means the device was not plugged.
BOOL CUsbEmuBus::UnplugLocked(CUsbEmuDevice* pDevice, std::string& path)
{
    CBusLock lock(m_p);
    auto d = m_p->Find(pDevice);
    if (d == nullptr)
        return FALSE;
    path = d->path;
    // Set before the waiting reads complete, so that an operation started by the completion hook
    // is already refused with USBIO_ERR_DEVICE_GONE.
    d->plugged = false;
    d->configured = false;
    for (auto& [ep, list] : d->reads) {
        while (!list.empty()) {
            PendingRead rd = list.front();
            list.pop_front();
            Complete(rd, USBIO_ERR_DEVICE_GONE, 0);
        }
    }
    d->in.clear();
    // From here on the bus holds no pointer to the device object; open handles see only the
    // unplugged entry.
    d->pDevice = NULL;
    pDevice->m_pBus = NULL;
    for (auto it = m_p->devices.begin(); it != m_p->devices.end(); ++it) {
        if (*it == d) {
            m_p->devices.erase(it);
            break;
        }
    }
    return TRUE;
}

// Entries are not checked for duplicates: a window added twice is listed twice as a target. Only
// entries with USBIO_IID_VELK are used by Notify.
BOOL CUsbEmuBus::AddNotifyWindow(HWND hWnd, const GUID& guid)
{
    CBusLock lock(m_p);
    m_p->notify.emplace_back(hWnd, guid);
    return TRUE;
}

void CUsbEmuBus::SetNotifyHook(NOTIFYHOOK pfn)
{
    g_pfnNotifyHook = pfn;
}

void CUsbEmuBus::RemoveNotifyWindow(HWND hWnd)
{
    CBusLock lock(m_p);
    // Removes every entry of the window, whatever its GUID.
    std::erase_if(m_p->notify, [hWnd](const std::pair<HWND, GUID>& e) { return e.first == hWnd; });
}

int CUsbEmuBus::GetDeviceCount()
{
    CBusLock lock(m_p);
    return (int)m_p->devices.size();
}

// Copies the data and pumps at once, so a waiting read completes within this call. Ignored when
// the device is not plugged.
void CUsbEmuBus::QueueIn(CUsbEmuDevice* pDevice, BYTE endpoint, const void* pData, DWORD dwLen, DWORD dwStatus)
{
    CBusLock lock(m_p);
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

// Adds to the last queued transfer instead of starting a new one. On FALSE nothing was taken, and
// the caller still has the data to queue.
BOOL CUsbEmuBus::AppendIn(CUsbEmuDevice* pDevice, BYTE endpoint, const void* pData, DWORD dwLen, DWORD dwMaxLen)
{
    CBusLock lock(m_p);
    auto d = m_p->Find(pDevice);
    if (d == nullptr)
        return FALSE;
    auto& q = d->in[endpoint];
    // Only a successful transfer that no read has begun may grow, and only up to dwMaxLen: 50
    // bytes onto 100 are refused at a limit of 128 and give 150 at 512. No Pump is needed
    // afterwards, since a non-empty queue means that no read is waiting.
    if (q.empty() || q.back().status != 0 || q.back().offset != 0 || q.back().data.size() + dwLen > dwMaxLen)
        return FALSE;
    q.back().data.insert(q.back().data.end(), (const BYTE*)pData, (const BYTE*)pData + dwLen);
    return TRUE;
}

// Fails the waiting reads with USBIO_ERR_STALL_PID, and later ones too, until the pipe is reset.
void CUsbEmuBus::Halt(CUsbEmuDevice* pDevice, BYTE endpoint)
{
    CBusLock lock(m_p);
    auto d = m_p->Find(pDevice);
    if (d == nullptr)
        return;
    d->halted.insert(endpoint);
    Impl::Pump(*d, endpoint);
}

// Counts transfers, not bytes; one that is partly read still counts.
int CUsbEmuBus::GetQueuedIn(CUsbEmuDevice* pDevice, BYTE endpoint)
{
    CBusLock lock(m_p);
    auto d = m_p->Find(pDevice);
    return d == nullptr ? 0 : (int)d->in[endpoint].size();
}

// Drops queued data only; on this endpoint waiting reads go on waiting.
void CUsbEmuBus::FlushIn(CUsbEmuDevice* pDevice, BYTE endpoint)
{
    CBusLock lock(m_p);
    auto d = m_p->Find(pDevice);
    if (d != nullptr)
        d->in[endpoint].clear();
}

int CUsbEmuBus::GetOpenHandleCount(CUsbEmuDevice* pDevice)
{
    CBusLock lock(m_p);
    auto d = m_p->Find(pDevice);
    return d == nullptr ? 0 : d->handles;
}

// A snapshot of the paths in plug order, which later plugs and unplugs don't change. An unknown
// GUID gives an empty list, not NULL. The caller releases it with DestroyInterfaceList.
void* CUsbEmuBus::CreateInterfaceList(const GUID& guid)
{
    CBusLock lock(m_p);
    auto* pList = new USBEMU_PATH_LIST;
    if (IsEqualGUID(guid, USBIO_IID_VELK)) {
        for (auto& d : m_p->devices)
            pList->push_back(d->path);
    }
    return pList;
}

void CUsbEmuBus::DestroyInterfaceList(void* list)
{
    UsbEmuDestroyPathList(list);
}

// Works on the snapshot alone and so needs no lock; the GUID was already applied when the list was
// made.
DWORD CUsbEmuBus::GetInterfacePath(void* list, const GUID& /*guid*/, int nNumber, char* pszPath, DWORD cchPath,
                                   DWORD* pcchNeeded)
{
    return UsbEmuGetPath(list, nNumber, pszPath, cchPath, pcchNeeded);
}

HANDLE CUsbEmuBus::OpenDevice(LPCSTR pszPath)
{
    CBusLock lock(m_p);
    for (auto& d : m_p->devices) {
        if (pszPath != NULL && _stricmp(d->path.c_str(), pszPath) == 0) {
            // A made-up value that serves only as key into the map: the first is 0x10000004, the
            // next 0x10000008. The counter never goes back, so a closed handle's value is not
            // given to a later one.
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
    CBusLock lock(m_p);
    EmuHandle* p = m_p->FindHandle(h);
    if (p == NULL)
        return;
    // Must come before the erase: p points into the map entry, and that entry may hold the last
    // reference to an unplugged device.
    Impl::CompleteReads(*p->dev, (UINT_PTR)h, USBIO_ERR_CANCELED, 0);
    p->dev->handles--;
    m_p->handles.erase((UINT_PTR)h);
}

// Each request completes before the call returns, through Finish. The device's methods run under
// the bus lock, so a plug or unplug they cause is broadcast after the call has let it go.
BOOL CUsbEmuBus::IoControl(HANDLE h, DWORD dwCode, const void* pIn, DWORD dwInSize, void* pOut, DWORD dwOutSize,
                           OVERLAPPED* pOv)
{
    CBusLock lock(m_p);
    EmuHandle* p;
    DWORD dwStart = m_p->StartOn(h, pOv, &p);
    if (dwStart != 0)
        return Finish(pOv, dwStart, 0);
    // Stays valid even if the device unplugs itself during the request, because the handle shares
    // ownership of the entry.
    EmuDev& d = *p->dev;
    const BYTE* in = (const BYTE*)pIn;
    BYTE* out = (BYTE*)pOut;
    switch (dwCode) {
        case IOCTL_USBIO_GET_DESCRIPTOR: {
            if (in == NULL || dwInSize < USBIO_DESCRIPTOR_REQUEST_SIZE || out == NULL)
                return Finish(pOv, USBIO_ERR_INVALID_PARAMETER, 0);
            WORD lang;
            memcpy(&lang, in + 6, 2);
            // Goes in as the room in the buffer and comes back as the length written; on failure 0
            // bytes are reported.
            DWORD len = dwOutSize;
            DWORD st = d.pDevice->GetDescriptor(in[4], in[5], lang, out, &len);
            return Finish(pOv, st, st == 0 ? len : 0);
        }
        case IOCTL_USBIO_SET_CONFIGURATION:
            if (in == NULL || dwInSize < USBIO_SET_CONFIGURATION_SIZE)
                return Finish(pOv, USBIO_ERR_INVALID_PARAMETER, 0);
            // A second configuration is refused without telling the device; it has to be
            // unconfigured first.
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
            // The request itself fills pIn, so the data stage is passed in pOut, with dwOutSize as
            // its length.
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
                // A packet size of 0 means that the device lacks this endpoint. Only existing
                // pipes advance nPipes, so the 16-byte entries have no gaps: with just 0x02 and
                // 0x83 they lie at offsets 0 and 16 of the pipe table, and the count is 2.
                if (mps == 0)
                    continue;
                BYTE* e = out + USBIO_CONFIG_INFO_PIPES + 16 * nPipes;
                DWORD type = 2, maxTransfer = 12351; // bulk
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
            DWORD build = 1, flags = d.pDevice->GetDriverFlags();
            memcpy(out, &api, 2);
            memcpy(out + 2, &drv, 2);
            memcpy(out + 4, &build, 4);
            memcpy(out + 8, &flags, 4);
            return Finish(pOv, 0, USBIO_DRIVER_INFO_SIZE);
        }
        case IOCTL_USBIO_BIND_PIPE: {
            if (in == NULL || dwInSize < 1)
                return Finish(pOv, USBIO_ERR_INVALID_PARAMETER, 0);
            if (!d.configured)
                return Finish(pOv, USBIO_ERR_DEVICE_NOT_CONFIGURED, 0);
            // A handle is bound to one endpoint at a time, but several handles may bind the same
            // endpoint; their reads then share one list.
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
            // Reads are cancelled first, so an unbound handle has none waiting.
            Impl::CompleteReads(d, (UINT_PTR)h, USBIO_ERR_CANCELED, 0);
            p->endpoint = 0;
            return Finish(pOv, 0, 0);
        case IOCTL_USBIO_RESET_PIPE:
            if (p->endpoint == 0)
                return Finish(pOv, USBIO_ERR_NOT_BOUND, 0);
            // The halt belongs to the device's endpoint, so this ends it for every handle bound
            // there. Transfers queued in the meantime become readable again.
            d.halted.erase(p->endpoint);
            d.pDevice->OnResetPipe(p->endpoint);
            return Finish(pOv, 0, 0);
        case IOCTL_USBIO_ABORT_PIPE:
            if (p->endpoint == 0)
                return Finish(pOv, USBIO_ERR_NOT_BOUND, 0);
            // Ends the reads of this handle from all threads; the binding and the queued transfers
            // remain.
            Impl::CompleteReads(d, (UINT_PTR)h, USBIO_ERR_CANCELED, 0);
            return Finish(pOv, 0, 0);
        default: return Finish(pOv, USBIO_ERR_INVALID_IOCTL, 0);
    }
}

void CUsbEmuBus::SetCompletionHook(COMPLETIONHOOK pfn)
{
    g_pfnHook = pfn;
}

BOOL CUsbEmuBus::Read(HANDLE h, void* pBuffer, DWORD dwSize, OVERLAPPED* pOv)
{
    // The thread id is the key, so that CancelIo on the same thread finds just the reads that
    // thread started.
    return ReadFor(h, pBuffer, dwSize, pOv, ::GetCurrentThreadId());
}

BOOL CUsbEmuBus::ReadFor(HANDLE h, void* pBuffer, DWORD dwSize, OVERLAPPED* pOv, DWORD dwThreadKey)
{
    CBusLock lock(m_p);
    EmuHandle* p;
    DWORD dwStart = m_p->StartTransfer(h, pOv, true, &p);
    if (dwStart != 0)
        return Finish(pOv, dwStart, 0);
    EmuDev& d = *p->dev;
    // Even a read that can be served at once joins the list first, so it can't overtake older
    // ones.
    d.reads[p->endpoint].push_back(PendingRead{(UINT_PTR)h, pOv, (BYTE*)pBuffer, dwSize, dwThreadKey, UsbEmuHoldEvent(pOv)});
    Impl::Pump(d, p->endpoint);
    // Still pending after Pump means that no transfer was there. As with Windows overlapped I/O,
    // this is FALSE with ERROR_IO_PENDING, and the result follows through the OVERLAPPED.
    if (__atomic_load_n(&pOv->Internal, __ATOMIC_ACQUIRE) == USBEMU_PENDING) {
        ::SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    return UsbEmuStatusResult((DWORD)pOv->Internal);
}

BOOL CUsbEmuBus::Write(HANDLE h, const void* pBuffer, DWORD dwSize, OVERLAPPED* pOv)
{
    CBusLock lock(m_p);
    EmuHandle* p;
    DWORD dwStart = m_p->StartTransfer(h, pOv, false, &p);
    if (dwStart != 0)
        return Finish(pOv, dwStart, 0);
    EmuDev& d = *p->dev;
    // The device takes the data within the call, so a write is never left pending. It reports all
    // of dwSize or, on an error status, 0 bytes.
    DWORD st = d.pDevice->BulkOut(p->endpoint, (const BYTE*)pBuffer, dwSize);
    return Finish(pOv, st, st == 0 ? dwSize : 0);
}

// Takes no bus lock, because a read completes under that lock: a wait that held it would keep out
// the thread that brings the data. For the same reason a caller should not wait between Lock and
// Unlock.
BOOL CUsbEmuBus::GetResult(HANDLE /*h*/, OVERLAPPED* pOv, DWORD* pdwTransferred, BOOL bWait)
{
    return UsbEmuGetResult(pOv, pdwTransferred, bWait, INFINITE);
}

BOOL CUsbEmuBus::CancelIo(HANDLE h)
{
    return CancelIoFor(h, ::GetCurrentThreadId());
}

BOOL CUsbEmuBus::CancelIoFor(HANDLE h, DWORD dwThreadKey)
{
    CBusLock lock(m_p);
    EmuHandle* p = m_p->FindHandle(h);
    if (p == NULL) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // These reads end with ERROR_OPERATION_ABORTED, whereas abort, unbind and close use
    // USBIO_ERR_CANCELED. A key of 0 takes all reads of the handle, and the result is TRUE even if
    // none was waiting.
    Impl::CompleteReads(*p->dev, (UINT_PTR)h, ERROR_OPERATION_ABORTED, dwThreadKey);
    return TRUE;
}
