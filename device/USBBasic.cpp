// Tester enumeration and plug and play.
#include "USBBasic.h"
#include "VELKMessages.h"

#include <dbt.h>

namespace {

// Keeps the list of connected testers, opens one of them and reports each plug and unplug. Create
// makes an invisible window and runs a first scan; afterwards WM_DEVICECHANGE travels through
// StaticWndProc and WindowProc to OnDeviceChange, which calls Rescan. Rescan builds the list anew,
// compares it with the previous one and hands the differences to Report. OpenByName accepts a
// tester only when the last scan listed it. Scanning, opening and closing share m_DevList, and
// each of them frees the old interface list first.
const char s_szClassName[] = "CUSBBasic-A161143C-8AC7-48E5-B8D4-7349122689F9";

} // namespace

CUSBBasic::CUSBBasic()
    : m_hWnd(NULL), m_hOwner(NULL), m_DevList(NULL), m_hNotify(NULL), m_pNotifyBackend(NULL), m_Guid(), m_bOpen(FALSE)
{
    WNDCLASSA wc;
    HINSTANCE hInst = ::GetModuleHandleA(NULL);
    // The window class is shared by the objects of the module: one that finds it registered uses
    // it as it is.
    if (!::GetClassInfoA(hInst, s_szClassName, &wc)) {
        memset(&wc, 0, sizeof(wc));
        wc.style = CS_NOCLOSE | CS_GLOBALCLASS;
        wc.lpfnWndProc = StaticWndProc;
        wc.hInstance = hInst;
        wc.lpszClassName = s_szClassName;
        ::RegisterClassA(&wc);
    }
}

CUSBBasic::~CUSBBasic()
{
    Close();
    if (m_hNotify != NULL)
        ::UnregisterDeviceNotification(m_hNotify);
    // The backend knows the window by its handle, so it is told before the window is destroyed.
    if (m_pNotifyBackend != NULL)
        m_pNotifyBackend->RemoveNotifyWindow(m_hWnd);
    // With the user data cleared, the messages sent during DestroyWindow find no object and do not
    // reach WindowProc.
    if (m_hWnd != NULL) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
    }
    // Fails harmlessly while another object's window still uses the class.
    ::UnregisterClassA(s_szClassName, ::GetModuleHandleA(NULL));
    FreeInterfaceList(m_DevList);
}

LRESULT CALLBACK CUSBBasic::StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        CREATESTRUCTA* pcs = (CREATESTRUCTA*)lParam;
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)pcs->lpCreateParams);
    }
    CUSBBasic* pThis = (CUSBBasic*)::GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    // While CreateWindowExA of the first Create is running, m_hWnd is still NULL and messages stop
    // here. The TRUE for WM_NCCREATE is needed, since FALSE would abort the creation.
    if (pThis != NULL && pThis->m_hWnd == hWnd)
        return pThis->WindowProc(hWnd, message, wParam, lParam);
    return message == WM_NCCREATE ? TRUE : 0;
}

LRESULT CUSBBasic::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE)
        return OnDeviceChange(wParam, lParam);
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

DWORD CUSBBasic::Create(const GUID& guid, HWND hOwner, BOOL bRegisterNotification)
{
    DWORD result = 0;
    m_hWnd = ::CreateWindowExA(0, s_szClassName, "", 0, 0, 0, 1, 1, hOwner, NULL, ::GetModuleHandleA(NULL), this);
    m_hOwner = hOwner;
    if (m_hWnd == NULL) {
        result = USBBASIC_ERR_CREATE_WINDOW;
    } else if (bRegisterNotification) {
        DEV_BROADCAST_DEVICEINTERFACE_A filter;
        memset(&filter, 0, sizeof(filter));
        filter.dbcc_size = 32;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = guid;
        m_hNotify = ::RegisterDeviceNotificationA(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
        // The emulated backends tell their windows themselves of plugging and unplugging.
        if (UsbIoGetBackend()->AddNotifyWindow(m_hWnd, guid)) {
            m_pNotifyBackend = UsbIoGetBackend();
        } else if (m_hNotify == NULL) {
            // A failed registration counts as an error only when the backend does not report to
            // the window either.
            result = USBBASIC_ERR_REGISTER_NOTIFY;
        }
    }
    m_Guid = guid;
    // Scanning as an arrival against a still empty list reports the testers already plugged in
    // before Create returns. The scan needs m_Guid and also runs when the window could not be
    // made.
    Rescan(DBT_DEVICEARRIVAL, NULL);
    return result;
}

LRESULT CUSBBasic::OnDeviceChange(WPARAM wParam, LPARAM lParam)
{
    const DEV_BROADCAST_HDR* pHdr = (const DEV_BROADCAST_HDR*)lParam;
    // Some device events carry no data, so lParam may be NULL.
    if (pHdr == NULL || pHdr->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return TRUE;
    const DEV_BROADCAST_DEVICEINTERFACE_A* pIf = (const DEV_BROADCAST_DEVICEINTERFACE_A*)lParam;
    char szName[512];
    lstrcpynA(szName, pIf->dbcc_name, sizeof(szName));
    if (strlen(szName) <= 4)
        return TRUE;
    if (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)
        Rescan((DWORD)wParam, szName);
    return TRUE;
}

void CUSBBasic::Rescan(DWORD dwEvent, LPCSTR pszName)
{
    FreeInterfaceList(m_DevList);
    m_DevList = NULL;
    // The copy is what the new scan is compared with, and it still holds the texts of a tester
    // that can no longer be read.
    CDynamicArray<USB_DEVICE_INFO> oldList(m_DeviceList);
    m_DeviceList.RemoveAll();

    m_DevList = BuildInterfaceList(&m_Guid);
    if (m_DevList != NULL) {
        for (int n = 0; n < 127; n++) {
            CUsbIo probe;
            if (probe.QueryInterfaceDetail(n, m_DevList, &m_Guid) != 0)
                break;
            // A tester that does not open is skipped and the scan goes on; only a missing
            // interface entry ends it.
            if (probe.Open(n, m_DevList, &m_Guid, TRUE) != 0)
                continue;
            BYTE dev[18];
            DWORD size = sizeof(dev);
            // The highest byte read below is dev[16], hence at least 17 bytes.
            if (probe.GetDescriptor(dev, size, 0, 1, 0, 0) == 0 && size >= 17) {
                BYTE idx[3] = {dev[15], dev[14], dev[16]}; // product, manufacturer, serial number
                BOOL ok = TRUE;
                // A record of the scan's own, not the current record: a scan while a tester is open
                // would otherwise overwrite the open tester's path and names with another tester's.
                USB_DEVICE_INFO scratch;
                WCHAR* out[3] = {scratch.szProduct, scratch.szManufacturer, scratch.szSerialNumber};
                for (int i = 0; i < 3 && ok; i++)
                    ok = probe.GetStringText(idx[i], out[i], 256) == 0;
                // A tester with one unreadable string is left out of the list altogether.
                if (ok) {
                    scratch.dwDeviceNumber = (DWORD)n;
                    if (probe.GetDevicePath() != NULL)
                        lstrcpynA(scratch.szDevicePath, probe.GetDevicePath(), 512);
                    m_DeviceList.Add(scratch);
                }
            }
            probe.Close();
        }
    }

    if (dwEvent == DBT_DEVICEREMOVECOMPLETE && pszName != NULL) {
        for (int i = 0; i < oldList.GetSize();) {
            USB_DEVICE_INFO old = oldList.GetAt(i);
            if (_stricmp(old.szDevicePath, pszName) == 0) {
                // Taking the entry out also makes the tester unknown to the loop below. If the old
                // list was A, B and A is back by the time its removal is handled, A is reported
                // removed and then connected. The index stays, as the next entry has moved into
                // this place.
                oldList.RemoveAt(i);
                Report(FALSE, old);
            } else {
                i++;
            }
        }
    }
    // Also after a removal: a removal handled late (while a measurement thread
    // was awaited) may find the tester plugged in again, and its own arrival
    // then finds it already listed.
    if (dwEvent == DBT_DEVICEARRIVAL || dwEvent == DBT_DEVICEREMOVECOMPLETE) {
        for (int i = 0; i < m_DeviceList.GetSize(); i++) {
            USB_DEVICE_INFO info = m_DeviceList.GetAt(i);
            BOOL known = FALSE;
            for (int j = 0; j < oldList.GetSize() && !known; j++)
                known = _stricmp(oldList.GetAt(j).szDevicePath, info.szDevicePath) == 0;
            if (!known)
                Report(TRUE, info);
        }
    }
}

void CUSBBasic::Report(BOOL bConnected, const USB_DEVICE_INFO& info)
{
    // The receivers get a pointer to this member, which the next report overwrites; whoever needs
    // the record longer has to copy it.
    m_Changed = info;
    if (bConnected)
        OnDeviceConnected(&m_Changed);
    else
        OnDeviceRemoved(&m_Changed);
    // SendMessage returns only after the owner has handled the report, so the scan waits for it.
    if (m_hOwner != NULL)
        ::SendMessageA(m_hOwner, bConnected ? USB_MESSAGE_DEVICE_CONNECTED : USB_MESSAGE_DEVICE_REMOVED,
                       (WPARAM)&m_Changed, 0);
}

DWORD CUSBBasic::OpenByName(const USB_DEVICE_INFO& info)
{
    int found = -1;
    for (int i = 0; i < m_DeviceList.GetSize() && found < 0; i++)
        if (_stricmp(m_DeviceList.GetAt(i).szDevicePath, info.szDevicePath) == 0)
            found = i;
    // The path alone decides, without regard to case; serial number and names are not compared.
    if (found < 0)
        return USBBASIC_ERR_NOT_LISTED;
    if (m_bOpen)
        return USBBASIC_ERR_ALREADY_OPEN;
    CUsbIo::Close();
    FreeInterfaceList(m_DevList);
    m_DevList = BuildInterfaceList(&m_Guid);
    DWORD st = Open((int)m_DeviceList.GetAt(found).dwDeviceNumber, m_DevList, &m_Guid, TRUE);
    // The current record is set only after a successful open.
    if (st == 0) {
        m_Current = info;
        m_bOpen = TRUE;
    }
    return st;
}

DWORD CUSBBasic::Close()
{
    // The window, the notification and m_DeviceList stay, so OpenByName can follow without a new
    // scan.
    CUsbIo::Close();
    FreeInterfaceList(m_DevList);
    m_DevList = NULL;
    m_Current = USB_DEVICE_INFO();
    m_bOpen = FALSE;
    return 0;
}

LPCSTR CUSBBasic::GetErrorText(LPSTR pszBuffer, DWORD dwLength, DWORD dwCode)
{
    LPCSTR psz = NULL;
    switch (dwCode) {
        case USBBASIC_ERR_CREATE_WINDOW: psz = "An error occured while trying to create the window."; break;
        case USBBASIC_ERR_REGISTER_NOTIFY: psz = "The registration of the device notification was not possible."; break;
        case USBBASIC_ERR_ALREADY_OPEN:
            psz = "One USB device already open. Close first before opening a new one.";
            break;
        default: return CUsbIo::GetErrorText(pszBuffer, dwLength, dwCode);
    }
    // Longer texts are cut to dwLength - 1 characters and a terminator: a length of 10 leaves 9
    // characters. With length 0 the buffer is not touched.
    if (dwLength > 0)
        lstrcpynA(pszBuffer, psz, (int)dwLength);
    return pszBuffer;
}
