// Pieces shared by the two emulated backends.
#include "UsbEmuOps.h"
#include "UsbIoDefs.h"

#include <dbt.h>
#include <string.h>

// Keeps the state of an emulated transfer in its OVERLAPPED: Internal holds USBEMU_PENDING until
// the final status replaces it, InternalHigh the byte count. An operation begins with
// UsbEmuStartOp and ends either within its call through UsbEmuSetResult or later through
// UsbEmuSetHeldResult, with an event taken beforehand by UsbEmuHoldEvent. UsbEmuGetResult reads
// the outcome back. The remaining functions serve device paths from an opaque list and tell
// windows of plugging and unplugging.
void UsbEmuStartOp(OVERLAPPED* pOv)
{
    __atomic_store_n(&pOv->Internal, USBEMU_PENDING, __ATOMIC_RELAXED);
    pOv->InternalHigh = 0;
    if (pOv->hEvent != NULL)
        ::ResetEvent(pOv->hEvent);
}

namespace {

// After this a waiter may free the OVERLAPPED: nothing of it is read again.
void Publish(OVERLAPPED* pOv, DWORD dwStatus, DWORD dwBytes)
{
    // The count goes in first and the status last with release order. It pairs with the acquire
    // load in UsbEmuGetResult, so a reader that sees the final status also sees its count.
    __atomic_store_n(&pOv->InternalHigh, (ULONG_PTR)dwBytes, __ATOMIC_RELAXED);
    __atomic_store_n(&pOv->Internal, (ULONG_PTR)dwStatus, __ATOMIC_RELEASE);
}

} // namespace

BOOL UsbEmuSetResult(OVERLAPPED* pOv, DWORD dwStatus, DWORD dwBytes)
{
    HANDLE hEvent = pOv->hEvent;
    Publish(pOv, dwStatus, dwBytes);
    if (hEvent == NULL)
        return FALSE;
    ::SetEvent(hEvent);
    return TRUE;
}

HANDLE UsbEmuHoldEvent(OVERLAPPED* pOv)
{
    HANDLE hHeld = NULL;
    if (pOv->hEvent != NULL)
        ::DuplicateHandle(::GetCurrentProcess(), pOv->hEvent, ::GetCurrentProcess(), &hHeld, 0, FALSE,
                          DUPLICATE_SAME_ACCESS);
    return hHeld;
}

BOOL UsbEmuSetHeldResult(OVERLAPPED* pOv, HANDLE hHeld, DWORD dwStatus, DWORD dwBytes)
{
    Publish(pOv, dwStatus, dwBytes);
    if (hHeld == NULL)
        return FALSE;
    // Our own handle: the event lives on even when the waiter has closed its handle.
    ::SetEvent(hHeld);
    ::CloseHandle(hHeld);
    return TRUE;
}

BOOL UsbEmuStatusResult(DWORD dwStatus)
{
    if (dwStatus == 0)
        return TRUE;
    ::SetLastError(dwStatus);
    return FALSE;
}

BOOL UsbEmuGetResult(OVERLAPPED* pOv, DWORD* pdwTransferred, BOOL bWait, DWORD dwWaitMs)
{
    if (__atomic_load_n(&pOv->Internal, __ATOMIC_ACQUIRE) == USBEMU_PENDING) {
        if (!bWait) {
            ::SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        // Only a changed status ends the wait. The event merely wakes the loop, and after dwWaitMs
        // the status is looked at again even without a signal.
        while (__atomic_load_n(&pOv->Internal, __ATOMIC_ACQUIRE) == USBEMU_PENDING)
            ::WaitForSingleObject(pOv->hEvent, dwWaitMs);
    }
    if (pdwTransferred != NULL)
        *pdwTransferred = (DWORD)__atomic_load_n(&pOv->InternalHigh, __ATOMIC_RELAXED);
    return UsbEmuStatusResult((DWORD)pOv->Internal);
}

void UsbEmuDestroyPathList(void* list)
{
    delete (USBEMU_PATH_LIST*)list;
}

DWORD UsbEmuGetPath(void* list, int nNumber, char* pszPath, DWORD cchPath, DWORD* pcchNeeded)
{
    auto* pList = (USBEMU_PATH_LIST*)list;
    if (pList == NULL)
        return USBIO_ERR_INVALID_FUNCTION_PARAM;
    if (nNumber < 0 || nNumber >= (int)pList->size())
        return USBIO_ERR_NO_SUCH_DEVICE_INSTANCE;
    const std::string& s = (*pList)[nNumber];
    // Set before the buffer is checked, so a first call with a NULL buffer learns the size. The
    // NUL is counted: a path of 20 characters needs 21.
    if (pcchNeeded != NULL)
        *pcchNeeded = (DWORD)s.size() + 1;
    if (pszPath == NULL || cchPath < s.size() + 1)
        return ERROR_INSUFFICIENT_BUFFER;
    memcpy(pszPath, s.c_str(), s.size() + 1);
    return 0;
}

void UsbEmuSendDeviceChange(const std::vector<HWND>& windows, WPARAM event, const std::string& path)
{
    if (windows.empty())
        return;
    std::vector<BYTE> buf(sizeof(DEV_BROADCAST_DEVICEINTERFACE_A) + path.size() + 1, 0);
    auto* pb = (DEV_BROADCAST_DEVICEINTERFACE_A*)buf.data();
    pb->dbcc_size = (DWORD)buf.size();
    pb->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    pb->dbcc_classguid = USBIO_IID_VELK;
    memcpy(pb->dbcc_name, path.c_str(), path.size() + 1);
    for (HWND hWnd : windows)
        if (::IsWindow(hWnd))
            ::SendMessageA(hWnd, WM_DEVICECHANGE, event, (LPARAM)pb);
}
