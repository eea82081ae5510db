// Backend selection and the driver backend.
#include "UsbIoBackend.h"
#include "UsbEmu.h"
#include "UsbEmuRemote.h"
#include "UsbEmuWire.h"
#include "UsbIoDefs.h"

#include <setupapi.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The setup API, bound at first use and unloaded at program exit.
class CSetupApi
{
public:
    typedef HDEVINFO(WINAPI* PFN_GETCLASSDEVS)(const GUID*, PCSTR, HWND, DWORD);
    typedef BOOL(WINAPI* PFN_DESTROYLIST)(HDEVINFO);
    typedef BOOL(WINAPI* PFN_ENUMINTERFACES)(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD, PSP_DEVICE_INTERFACE_DATA);
    typedef BOOL(WINAPI* PFN_GETDETAIL)(HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_A, DWORD,
                                        PDWORD, PSP_DEVINFO_DATA);

    ~CSetupApi() { Unload(); }

    // Succeeds only when all four entry points resolve. A failed attempt leaves m_hModule NULL, so
    // the next call tries again from the start.
    BOOL Bind()
    {
        if (m_hModule != NULL)
            return TRUE;
        HMODULE h = ::LoadLibraryA("setupapi.dll");
        if (h == NULL)
            return FALSE;
        // The detour through void (*)(void) keeps GCC from warning about a cast between unlike
        // function types.
        m_pfnGetClassDevs = (PFN_GETCLASSDEVS)(void (*)(void))::GetProcAddress(h, "SetupDiGetClassDevsA");
        m_pfnDestroyList = (PFN_DESTROYLIST)(void (*)(void))::GetProcAddress(h, "SetupDiDestroyDeviceInfoList");
        m_pfnEnumInterfaces = (PFN_ENUMINTERFACES)(void (*)(void))::GetProcAddress(h, "SetupDiEnumDeviceInterfaces");
        m_pfnGetDetail = (PFN_GETDETAIL)(void (*)(void))::GetProcAddress(h, "SetupDiGetDeviceInterfaceDetailA");
        if (m_pfnGetClassDevs == NULL || m_pfnDestroyList == NULL || m_pfnEnumInterfaces == NULL
            || m_pfnGetDetail == NULL) {
            ::FreeLibrary(h);
            return FALSE;
        }
        // Stored last, so a non-NULL module implies that the four pointers are usable; IsBound
        // relies on this.
        m_hModule = h;
        return TRUE;
    }

    BOOL IsBound() const { return m_hModule != NULL; }

    void Unload()
    {
        if (m_hModule != NULL)
            ::FreeLibrary(m_hModule);
        m_hModule = NULL;
    }

    PFN_GETCLASSDEVS m_pfnGetClassDevs = NULL;
    PFN_DESTROYLIST m_pfnDestroyList = NULL;
    PFN_ENUMINTERFACES m_pfnEnumInterfaces = NULL;
    PFN_GETDETAIL m_pfnGetDetail = NULL;

private:
    HMODULE m_hModule = NULL;
};

// Passes each call on to the platform. It leaves AddNotifyWindow at the base version, which
// returns FALSE, so callers have to register for the platform's own device notifications.
class CDriverBackend : public CUsbIoBackend
{
public:
    void* CreateInterfaceList(const GUID& guid) override
    {
        if (!m_api.Bind())
            return NULL;
        HDEVINFO h = m_api.m_pfnGetClassDevs(&guid, NULL, NULL, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        // The setup API reports failure as INVALID_HANDLE_VALUE, while this interface promises
        // NULL.
        return h == INVALID_HANDLE_VALUE ? NULL : (void*)h;
    }

    void DestroyInterfaceList(void* list) override
    {
        // Tests IsBound instead of calling Bind: a list can only come from a bound API, so there
        // is no reason to load the DLL here.
        if (list != NULL && m_api.IsBound())
            m_api.m_pfnDestroyList((HDEVINFO)list);
    }

    // Works in three steps: find the interface by index, ask for the size of its detail block,
    // then fetch the block and copy the path out of it.
    DWORD GetInterfacePath(void* list, const GUID& guid, int nNumber, char* pszPath, DWORD cchPath,
                           DWORD* pcchNeeded) override
    {
        if (!m_api.Bind())
            return USBIO_ERR_LOAD_SETUP_API_FAILED;
        SP_DEVICE_INTERFACE_DATA data;
        memset(&data, 0, sizeof(data));
        // The setup API checks this size and rejects the structure if it is not set.
        data.cbSize = sizeof(data);
        if (!m_api.m_pfnEnumInterfaces((HDEVINFO)list, NULL, &guid, (DWORD)nNumber, &data)) {
            DWORD err = ::GetLastError();
            // Gives the end of the list its own code, so a caller can count nNumber up from 0
            // until it appears.
            return err == ERROR_NO_MORE_ITEMS ? USBIO_ERR_NO_SUCH_DEVICE_INSTANCE : err;
        }
        DWORD size = 0;
        // This call is expected to fail for lack of a buffer; only the size it reports matters, so
        // its return value is ignored.
        m_api.m_pfnGetDetail((HDEVINFO)list, &data, NULL, 0, &size, NULL);
        if (size == 0)
            return USBIO_ERR_FAILED;
        auto* pDetail = (PSP_DEVICE_INTERFACE_DETAIL_DATA_A)malloc(size);
        if (pDetail == NULL)
            return USBIO_ERR_NO_MEMORY;
        // Must be the size of the fixed structure, not of the allocated block, or the call below
        // fails.
        pDetail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A); // 5 on 32 bit, 8 on 64 bit
        DWORD result = 0;
        if (!m_api.m_pfnGetDetail((HDEVINFO)list, &data, pDetail, size, &size, NULL)) {
            result = ::GetLastError();
        } else {
            // Counts the NUL: a path of 60 characters needs 61. The need is reported before the
            // check, so a caller whose buffer is too small, or NULL, can allocate and call again.
            DWORD len = (DWORD)strlen(pDetail->DevicePath) + 1;
            if (pcchNeeded != NULL)
                *pcchNeeded = len;
            if (pszPath == NULL || cchPath < len)
                result = ERROR_INSUFFICIENT_BUFFER;
            else
                memcpy(pszPath, pDetail->DevicePath, len);
        }
        free(pDetail);
        return result;
    }

    HANDLE OpenDevice(LPCSTR pszPath) override
    {
        // FILE_FLAG_OVERLAPPED is what lets the transfers below return with ERROR_IO_PENDING. The
        // share flags let further handles to the same device be opened.
        return ::CreateFileA(pszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, FILE_FLAG_OVERLAPPED, NULL);
    }

    void CloseDevice(HANDLE h) override { ::CloseHandle(h); }

    BOOL IoControl(HANDLE h, DWORD dwCode, const void* pIn, DWORD dwInSize, void* pOut, DWORD dwOutSize,
                   OVERLAPPED* pOv) override
    {
        DWORD n = 0;
        return ::DeviceIoControl(h, dwCode, (void*)pIn, dwInSize, pOut, dwOutSize, &n, pOv);
    }

    BOOL Read(HANDLE h, void* pBuffer, DWORD dwSize, OVERLAPPED* pOv) override
    {
        // The count pointer may be NULL only because pOv is given; GetResult delivers the count.
        return ::ReadFile(h, pBuffer, dwSize, NULL, pOv);
    }

    BOOL Write(HANDLE h, const void* pBuffer, DWORD dwSize, OVERLAPPED* pOv) override
    {
        return ::WriteFile(h, pBuffer, dwSize, NULL, pOv);
    }

    BOOL GetResult(HANDLE h, OVERLAPPED* pOv, DWORD* pdwTransferred, BOOL bWait) override
    {
        DWORD n = 0;
        // Without bWait, an operation still running yields FALSE with ERROR_IO_INCOMPLETE as last
        // error.
        BOOL ok = ::GetOverlappedResult(h, pOv, &n, bWait);
        if (pdwTransferred != NULL)
            *pdwTransferred = n;
        return ok;
    }

    // The leading :: is essential; without it the method would call itself.
    BOOL CancelIo(HANDLE h) override { return ::CancelIo(h); }

private:
    CSetupApi m_api;
};

// NULL means that no backend has been chosen yet.
CUsbIoBackend* g_pBackend = NULL;

} // namespace

CUsbIoBackend* UsbIoGetDriverBackend()
{
    static CDriverBackend backend;
    return &backend;
}

CUsbIoBackend* UsbIoGetBackend()
{
    // Pairs with the release stores below, so a thread that sees the pointer also sees the object
    // behind it fully built.
    CUsbIoBackend* p = __atomic_load_n(&g_pBackend, __ATOMIC_ACQUIRE);
    if (p != NULL)
        return p;
    const char* env = getenv("VELK_EMULATOR");
    if (env == NULL || *env == '\0') {
        p = UsbIoGetDriverBackend();
    } else if (strcmp(env, "pipe") == 0) {
        // the testers of the emulator process, shared with other programs
        static CUsbEmuRemote remote;
        const char* pipe = getenv("VELK_EMULATOR_PIPE");
        // May wait up to 2000 ms for the pipe, so the first UsbIoGetBackend call can block.
        remote.Connect(pipe != NULL && *pipe != '\0' ? pipe : VELK_EMULATOR_PIPE, 2000);
        p = &remote;
    } else {
        p = CUsbEmuBus::Get();
    }
    __atomic_store_n(&g_pBackend, p, __ATOMIC_RELEASE);
    return p;
}

void UsbIoSetBackend(CUsbIoBackend* pBackend)
{
    // The previous backend is not deleted; whoever made an object passed in here keeps ownership
    // and must keep it alive while it is in use.
    __atomic_store_n(&g_pBackend, pBackend, __ATOMIC_RELEASE);
}
