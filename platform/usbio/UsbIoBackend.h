// The boundary between the device link and the USB driver. Everything above
// it (device handles, pipes, readers, the command protocol) goes through one
// backend object: the real one talks to the driver through the setup API,
// CreateFile and DeviceIoControl; the emulated one serves emulated testers
// in this process. The calls keep the platform's overlapped conventions:
// an operation either completes at once (TRUE) or fails with the last error
// ERROR_IO_PENDING and signals the OVERLAPPED's event when it completes;
// GetResult then yields the byte count, or FALSE with the status as last error.
#pragma once

#include <windows.h>

class CUsbIoBackend
{
public:
    virtual ~CUsbIoBackend() {}

    // List of the present device interfaces of a class; NULL on failure.
    virtual void* CreateInterfaceList(const GUID& guid) = 0;
    virtual void DestroyInterfaceList(void* list) = 0;
    // Path of interface number nNumber of the list into pszPath (cchPath
    // characters with the NUL); *pcchNeeded receives the size needed.
    // Returns 0, USBIO_ERR_NO_SUCH_DEVICE_INSTANCE, USBIO_ERR_LOAD_SETUP_API_FAILED
    // or a platform error code.
    virtual DWORD GetInterfacePath(void* list, const GUID& guid, int nNumber, char* pszPath, DWORD cchPath,
                                   DWORD* pcchNeeded) = 0;

    // Opens a device path for overlapped I/O; INVALID_HANDLE_VALUE and the last error on failure.
    virtual HANDLE OpenDevice(LPCSTR pszPath) = 0;
    virtual void CloseDevice(HANDLE h) = 0;

    virtual BOOL IoControl(HANDLE h, DWORD dwCode, const void* pIn, DWORD dwInSize, void* pOut, DWORD dwOutSize,
                           OVERLAPPED* pOv) = 0;
    virtual BOOL Read(HANDLE h, void* pBuffer, DWORD dwSize, OVERLAPPED* pOv) = 0;
    virtual BOOL Write(HANDLE h, const void* pBuffer, DWORD dwSize, OVERLAPPED* pOv) = 0;
    virtual BOOL GetResult(HANDLE h, OVERLAPPED* pOv, DWORD* pdwTransferred, BOOL bWait) = 0;
    // Cancels the calling thread's pending operations on the handle.
    virtual BOOL CancelIo(HANDLE h) = 0;

    // Windows that the backend itself tells of plugging and unplugging (the
    // emulated backends, where the platform sends no notification): it sends
    // them WM_DEVICECHANGE with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE
    // and a DEV_BROADCAST_DEVICEINTERFACE_A naming the class and the path.
    // FALSE: the backend does not do this (the platform's notifications serve).
    virtual BOOL AddNotifyWindow(HWND /*hWnd*/, const GUID& /*guid*/) { return FALSE; }
    virtual void RemoveNotifyWindow(HWND /*hWnd*/) {}
};

// The backend in use. Chosen at the first call: the driver's, unless the
// environment variable VELK_EMULATOR is set: "pipe" reaches the testers of
// the emulator process (pipe name in VELK_EMULATOR_PIPE, else the default),
// any other value the emulated bus of this process.
CUsbIoBackend* UsbIoGetBackend();
// Replaces the backend (NULL: choose again at the next call). Tests only;
// no device may be open.
void UsbIoSetBackend(CUsbIoBackend* pBackend);

// The driver backend (one per program).
CUsbIoBackend* UsbIoGetDriverBackend();
