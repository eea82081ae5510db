// The list of testers of one device-interface class, kept current through
// device-change notifications to a hidden window, and opening a tester by path.
#pragma once

#include "UsbIo.h"
#include "base/DynamicArray.h"

// Adds to CUsbIo a window handle, a device list and two arrival and removal hooks that do nothing
// until a derived class overrides them. The codes below use separate low bits under a prefix that
// the driver error table in UsbIo.cpp does not use.
#define USBBASIC_ERR_CREATE_WINDOW 0xF0000001
#define USBBASIC_ERR_REGISTER_NOTIFY 0xF0000002
#define USBBASIC_ERR_ALREADY_OPEN 0xF0000004
#define USBBASIC_ERR_NOT_LISTED 0xF0000008

class CUSBBasic : public CUsbIo
{
public:
    CUSBBasic();
    ~CUSBBasic() override;

    virtual void OnDeviceConnected(USB_DEVICE_INFO* /*pInfo*/) {}
    virtual void OnDeviceRemoved(USB_DEVICE_INFO* /*pInfo*/) {}
    virtual LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    DWORD Create(const GUID& guid, HWND hOwner, BOOL bRegisterNotification);
    DWORD OpenByName(const USB_DEVICE_INFO& info);
    // Hides CUsbIo::Close, which is not virtual: a call through a CUsbIo pointer or reference runs
    // the base version instead of this one.
    DWORD Close();
    void Rescan(DWORD dwEvent, LPCSTR pszName);

    void CopyDeviceList(CDynamicArray<USB_DEVICE_INFO>& list) const { list = m_DeviceList; }
    void* GetDeviceList() const { return m_DevList; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    const GUID& GetGuid() const { return m_Guid; }
    BOOL IsDeviceOpen() const { return m_bOpen; }
    // Refers to the member itself, so copy it if the value must outlast this object or a later
    // change.
    const USB_DEVICE_INFO& GetCurrentInfo() const { return m_Current; }

    static LPCSTR GetErrorText(LPSTR pszBuffer, DWORD dwLength, DWORD dwCode);

protected:
    LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    HWND m_hOwner;
    void* m_DevList;
    HDEVNOTIFY m_hNotify;
    CUsbIoBackend* m_pNotifyBackend; // tells the window itself; NULL: the platform does
    GUID m_Guid;
    CDynamicArray<USB_DEVICE_INFO> m_DeviceList;
    USB_DEVICE_INFO m_Current;
    USB_DEVICE_INFO m_Changed;
    BOOL m_bOpen;

private:
    // Static because a Win32 window procedure is a plain function pointer without an object.
    static LRESULT CALLBACK StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Report(BOOL bConnected, const USB_DEVICE_INFO& info);
};
