// Emulated USB bus: a backend that serves emulated devices in this process.
// A device implements CUsbEmuDevice; the bus does what the driver does for a
// real one (handles, configuration, pipe binding, queued IN transfers,
// overlapped completion, cancel and abort, removal).
#pragma once

#include "UsbIoBackend.h"

#include <string>

class CUsbEmuBus;

// One emulated device. All calls come under the bus lock, so a device's own
// state needs no lock of its own as long as it changes it only in these calls
// or under CUsbEmuBus::Lock.
class CUsbEmuDevice
{
public:
    CUsbEmuDevice() : m_pBus(NULL) {}
    virtual ~CUsbEmuDevice() {}

    // Standard descriptor (type, index, language) into pOut; *pdwLen in: size, out: bytes.
    virtual DWORD GetDescriptor(BYTE type, BYTE index, WORD language, BYTE* pOut, DWORD* pdwLen) = 0;
    // Class or vendor OUT request with its data.
    virtual DWORD ControlOut(DWORD dwType, DWORD dwRecipient, BYTE request, WORD value, WORD index, const BYTE* pData,
                             DWORD* pdwLen) = 0;
    // Maximum packet size of an endpoint; 0 for an endpoint the device does not have.
    virtual WORD GetMaxPacketSize(BYTE endpoint) = 0;
    // Driver API version reported for this device (high byte major, low byte minor).
    virtual WORD GetApiVersion() = 0;
    // Flag word of the driver information.
    virtual DWORD GetDriverFlags() { return 0; }
    // One bulk OUT write on an endpoint (a zero-length packet has dwLen 0).
    // The result is the write's status.
    virtual DWORD BulkOut(BYTE endpoint, const BYTE* pData, DWORD dwLen) = 0;
    // Configuration set (TRUE) or removed (FALSE).
    virtual void OnConfigured(BOOL /*bConfigured*/) {}
    // The pipe of an endpoint was reset.
    virtual void OnResetPipe(BYTE /*endpoint*/) {}

    CUsbEmuBus* GetBus() const { return m_pBus; }

private:
    friend class CUsbEmuBus;
    CUsbEmuBus* m_pBus;
};

class CUsbEmuBus : public CUsbIoBackend
{
public:
    CUsbEmuBus();
    ~CUsbEmuBus() override;

    // The bus of this process.
    static CUsbEmuBus* Get();

    // Plugs a device in (the bus does not own it); returns its device number.
    int Plug(CUsbEmuDevice* pDevice);
    // Unplugs it: pending transfers complete with "Device is removed."
    // and every later operation on its handles fails with it.
    void Unplug(CUsbEmuDevice* pDevice);
    int GetDeviceCount();

    // Windows told of plugging and unplugging like the platform's device-interface
    // notifications: WM_DEVICECHANGE with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE
    // and a DEV_BROADCAST_DEVICEINTERFACE_A with the class GUID and the device path,
    // sent after the bus lock is released, from the thread that plugs or unplugs.
    BOOL AddNotifyWindow(HWND hWnd, const GUID& guid) override;
    void RemoveNotifyWindow(HWND hWnd) override;
    // Called (outside the bus lock) for every plug and unplug, before the
    // windows are told; the server of the out-of-process form passes it on.
    typedef void (*NOTIFYHOOK)(WPARAM event, const char* pszPath);
    static void SetNotifyHook(NOTIFYHOOK pfn);

    // Queues one IN transfer (status 0 with data, or a failed transfer with
    // a status and no data) on an endpoint of a device.
    void QueueIn(CUsbEmuDevice* pDevice, BYTE endpoint, const void* pData, DWORD dwLen, DWORD dwStatus = 0);
    // Adds data to the last transfer queued on an endpoint that no read has
    // begun to take, as long as it stays within dwMaxLen bytes; FALSE (nothing
    // added) when there is none or it has no room.
    BOOL AppendIn(CUsbEmuDevice* pDevice, BYTE endpoint, const void* pData, DWORD dwLen, DWORD dwMaxLen);
    // Halts an IN endpoint: every read fails with a stall until the pipe is reset.
    void Halt(CUsbEmuDevice* pDevice, BYTE endpoint);
    // Transfers still queued on an endpoint (not yet read).
    int GetQueuedIn(CUsbEmuDevice* pDevice, BYTE endpoint);
    // Removes everything queued on an endpoint.
    void FlushIn(CUsbEmuDevice* pDevice, BYTE endpoint);
    // Handles open on a device (the driver's handle count).
    int GetOpenHandleCount(CUsbEmuDevice* pDevice);

    void Lock();
    void Unlock();

    // Reads and cancels on behalf of a thread of another process (the key
    // stands for the thread that CancelIo cancels).
    BOOL ReadFor(HANDLE h, void* pBuffer, DWORD dwSize, OVERLAPPED* pOv, DWORD dwThreadKey);
    BOOL CancelIoFor(HANDLE h, DWORD dwThreadKey);
    // Called, under the bus lock, for every completed operation whose
    // OVERLAPPED has no event (the server of the out-of-process form uses it).
    typedef void (*COMPLETIONHOOK)(OVERLAPPED* pOv);
    static void SetCompletionHook(COMPLETIONHOOK pfn);

    // CUsbIoBackend
    void* CreateInterfaceList(const GUID& guid) override;
    void DestroyInterfaceList(void* list) override;
    DWORD GetInterfacePath(void* list, const GUID& guid, int nNumber, char* pszPath, DWORD cchPath,
                           DWORD* pcchNeeded) override;
    HANDLE OpenDevice(LPCSTR pszPath) override;
    void CloseDevice(HANDLE h) override;
    BOOL IoControl(HANDLE h, DWORD dwCode, const void* pIn, DWORD dwInSize, void* pOut, DWORD dwOutSize,
                   OVERLAPPED* pOv) override;
    BOOL Read(HANDLE h, void* pBuffer, DWORD dwSize, OVERLAPPED* pOv) override;
    BOOL Write(HANDLE h, const void* pBuffer, DWORD dwSize, OVERLAPPED* pOv) override;
    BOOL GetResult(HANDLE h, OVERLAPPED* pOv, DWORD* pdwTransferred, BOOL bWait) override;
    BOOL CancelIo(HANDLE h) override;

private:
    friend class CBusLock;
    BOOL UnplugLocked(CUsbEmuDevice* pDevice, std::string& path);
    struct Impl;
    Impl* m_p;
};
