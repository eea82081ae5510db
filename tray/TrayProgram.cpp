// The tray companion's window, device scan, icons and menu.
#include "tray/TrayProgram.h"
#include "tray/Registry.h"
#include "tray/TrayResource.h"

#include "base/StringEx.h"
#include "device/UsbIo.h"

#include <dbt.h>

namespace {

// The tray callback message: the program registers it before its entry runs,
// right after GDI+ has started (CTrayProgram::RegisterTrayMessage).
UINT g_nTrayMessage = 0;

// Copies as many whole characters of pszSource as fit into cch characters with the terminator.
void CopyCut(char* pszTarget, int cch, LPCSTR pszSource)
{
    if (cch <= 0)
        return;
    LPCSTR p = pszSource;
    while (*p != 0) {
        LPCSTR pNext = ::CharNextExA(CP_ACP, p, 0);
        if (pNext == p || pNext - pszSource > cch - 1)
            break;
        p = pNext;
    }
    int n = (int)(p - pszSource);
    memcpy(pszTarget, pszSource, n);
    pszTarget[n] = 0;
}

bool IsAbsolutePath(const CString& strPath)
{
    if (strPath.GetLength() >= 3 && isalpha((BYTE)strPath[0]) && strPath[1] == ':'
        && (strPath[2] == '\\' || strPath[2] == '/'))
        return true;
    return strPath.GetLength() >= 3 && strPath[0] == '\\' && strPath[1] == '\\';
}

// Starts a program by its full path, so that the open command read from the
// registry can never pick another one (WinExec would take the first
// blank-separated part of an unquoted path that exists, "C:\Program.exe").
void StartProgram(LPCSTR pszProgram, const CString& strCommandLine)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION pi = {};
    CString strLine = strCommandLine;
    if (::CreateProcessA(pszProgram, strLine.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    strLine.ReleaseBuffer();
}

} // namespace

BOOL TrayParseOpenCommand(LPCSTR pszCommand, CString& strProgram, CString& strCommandLine)
{
    CString strText = pszCommand;
    // "%1" and what follows is the document; the character before it (the
    // opening quote or the blank) goes with it.
    int p = strText.Find('%');
    if (p > 0)
        strText = strText.Left(p - 1);
    strProgram.Empty();
    strCommandLine.Empty();
    if (strText.IsEmpty())
        return FALSE;
    if (strText[0] == '"') {
        int nClose = strText.Find('"', 1);
        if (nClose < 0)
            return FALSE;
        strProgram = strText.Mid(1, nClose - 1);
        strCommandLine = strText;
    } else {
        // Unquoted: the program reaches to the first ".exe" that ends a word.
        CString strLower = strText;
        strLower.MakeLower();
        int e = strLower.Find(".exe");
        while (e >= 0 && e + 4 < strText.GetLength() && strText[e + 4] != ' ')
            e = strLower.Find(".exe", e + 1);
        if (e < 0)
            return FALSE;
        strProgram = strText.Left(e + 4);
        strCommandLine = strProgram.Find(' ') >= 0 ? "\"" + strProgram + "\"" + strText.Mid(e + 4) : strText;
    }
    CString strLower = strProgram;
    strLower.MakeLower();
    if (!IsAbsolutePath(strProgram) || strLower.Right(4) != ".exe") {
        strProgram.Empty();
        strCommandLine.Empty();
        return FALSE;
    }
    return TRUE;
}

void TrayComposeText(char* pszBuffer, int cchBuffer, LPCSTR pszPrefix, LPCWSTR pszText)
{
    char szText[1024];
    if (::WideCharToMultiByte(CP_ACP, 0, pszText, -1, szText, sizeof(szText), NULL, NULL) <= 0)
        szText[0] = 0;
    CString strAll = CString(pszPrefix) + szText;
    CopyCut(pszBuffer, cchBuffer, strAll);
}

/////////////////////////////////////////////////////////////////////////////
// CTrayProgram

CTrayProgram::CTrayProgram()
    : m_hInstance(NULL), m_hWnd(NULL), m_hMutex(NULL), m_hDevNotify(NULL), m_bBackendNotify(FALSE), m_hDeviceList(NULL),
      m_bInOpenManual(FALSE), m_bScanning(FALSE), m_bScanAgain(FALSE)
{
    m_szTitle[0] = 0;
    m_szWindowClass[0] = 0;
    memset(m_Icons, 0, sizeof(m_Icons));
    ClearDeviceTable();
}

CTrayProgram::~CTrayProgram()
{
    Shutdown();
    End();
}

void CTrayProgram::Shutdown()
{
    if (m_hWnd != NULL) {
        if (m_bBackendNotify)
            UsbIoGetBackend()->RemoveNotifyWindow(m_hWnd);
        if (m_hDevNotify != NULL)
            ::UnregisterDeviceNotification(m_hDevNotify);
        RemoveTrayIcons();
        ::DestroyWindow(m_hWnd);
        ::UnregisterClassA(m_szWindowClass, m_hInstance);
        m_hWnd = NULL;
        m_hDevNotify = NULL;
        m_bBackendNotify = FALSE;
    }
    if (m_hDeviceList != NULL)
        CUsbIo::FreeDeviceList(m_hDeviceList);
    m_hDeviceList = NULL;
}

UINT CTrayProgram::RegisterTrayMessage()
{
    g_nTrayMessage = ::RegisterWindowMessageA("WM_USER_SYSTRAY_ICON-{4A6C405C-9E94-4bcf-905D-E17AF94CF1FA}");
    return g_nTrayMessage;
}

UINT CTrayProgram::GetTrayMessage()
{
    // A program that did not register it first (a test) registers it now.
    return g_nTrayMessage != 0 ? g_nTrayMessage : RegisterTrayMessage();
}

int CTrayProgram::WinMain(HINSTANCE hInstance, int nCmdShow)
{
    if (!Start(hInstance, nCmdShow))
        return 0;
    MSG msg = {};
    while (::GetMessageA(&msg, NULL, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    End();
    // The window and its device notifications end here, not in the static
    // destruction: by then the USB layer they are registered with may be gone
    // (the program crashed at exit when they were left to it).
    Shutdown();
    return (int)msg.wParam;
}

BOOL CTrayProgram::Start(HINSTANCE hInstance, int nCmdShow)
{
    ::LoadStringA(hInstance, IDS_TRAY_NAME, m_szTitle, sizeof(m_szTitle));
    ::LoadStringA(hInstance, IDS_TRAY_NAME, m_szWindowClass, sizeof(m_szWindowClass));
    m_hMutex = ::CreateMutexA(NULL, FALSE, m_szTitle);
    // Another instance holds it: end at once, without a message.
    if (m_hMutex != NULL && ::WaitForSingleObject(m_hMutex, 0) == WAIT_TIMEOUT) {
        ::CloseHandle(m_hMutex);
        m_hMutex = NULL;
        return FALSE;
    }
    if (!AfxWinInit(hInstance, NULL, ::GetCommandLineA(), SW_HIDE))
        return FALSE;
    RegisterTrayWindowClass(hInstance);
    return InitInstance(hInstance, nCmdShow);
}

void CTrayProgram::End()
{
    if (m_hMutex != NULL) {
        ::ReleaseMutex(m_hMutex);
        ::CloseHandle(m_hMutex);
        m_hMutex = NULL;
    }
}

void CTrayProgram::RegisterTrayWindowClass(HINSTANCE hInstance)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TrayWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = ::GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = m_szWindowClass;
    ::RegisterClassExA(&wc);
}

BOOL CTrayProgram::InitInstance(HINSTANCE hInstance, int /*nCmdShow*/)
{
    m_hInstance = hInstance;
    m_hWnd = ::CreateWindowExA(0, m_szWindowClass, m_szTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                               NULL, NULL, hInstance, this);
    if (m_hWnd == NULL)
        return FALSE;
    m_Menu.LoadMenu(IDR_TRAY_MENU, NULL);
    if (m_LogoDLL.Load()) {
        int nCuttingHeight = m_LogoDLL.GetTrayBitmapCuttingHeight();
        Gdiplus::Bitmap* pBitmap = m_LogoDLL.GetTrayBitmap();
        HBITMAP hBitmap = NULL;
        if (pBitmap != NULL && pBitmap->GetHBITMAP(Gdiplus::Color(0xFF000000), &hBitmap) == Gdiplus::Ok
            && hBitmap != NULL && !m_Menu.SetSideBitmap(hBitmap, nCuttingHeight))
            ::DeleteObject(hBitmap);
    }
    RegisterDevNotify(USBIO_IID_VELK, &m_hDevNotify, m_hWnd);
    ScanDevices();
    return TRUE;
}

BOOL CTrayProgram::RegisterDevNotify(const GUID& guid, HDEVNOTIFY* phNotify, HWND hRecipient)
{
    DEV_BROADCAST_DEVICEINTERFACE_A filter;
    memset(&filter, 0, sizeof(filter));
    filter.dbcc_size = 32;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = guid;
    *phNotify = ::RegisterDeviceNotificationA(hRecipient, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    // The emulated testers tell their windows themselves of plugging and unplugging.
    m_bBackendNotify = UsbIoGetBackend()->AddNotifyWindow(hRecipient, guid);
    if (*phNotify == NULL && !m_bBackendNotify) {
        AfxMessageBox("Fehler in RegisterDevNotify");
        return FALSE;
    }
    return TRUE;
}

void CTrayProgram::ClearDeviceTable()
{
    for (int k = 0; k < MAX_DEVICES; k++)
        ClearDeviceSlot((BYTE)k);
}

void CTrayProgram::ClearDeviceSlot(BYTE nSlot)
{
    if (nSlot >= MAX_DEVICES)
        return;
    memset(&m_Devices[nSlot], 0, sizeof(TRAYDEVICE));
    m_Devices[nSlot].nIndex = -1;
}

// A device notification can arrive while a scan waits for the shell (the
// notification area is told by a sent message): the scan in progress runs
// again when it is done, instead of rebuilding the table under itself.
void CTrayProgram::ScanDevices()
{
    if (m_bScanning) {
        m_bScanAgain = TRUE;
        return;
    }
    m_bScanning = TRUE;
    do {
        m_bScanAgain = FALSE;
        ScanOnce();
    } while (m_bScanAgain);
    m_bScanning = FALSE;
}

void CTrayProgram::ScanOnce()
{
    ClearDeviceTable();
    if (m_hDeviceList != NULL)
        CUsbIo::FreeDeviceList(m_hDeviceList);
    m_hDeviceList = CUsbIo::BuildDeviceList(&USBIO_IID_VELK);
    if (m_hDeviceList != NULL) {
        for (int k = 0; k < MAX_DEVICES; k++) {
            CUsbIo io;
            // Usually there are no more interfaces; a device that cannot be
            // opened ends the scan as well.
            if (io.QueryDeviceDetails(k, m_hDeviceList, &USBIO_IID_VELK) != 0
                || io.OpenDevice(k, m_hDeviceList, &USBIO_IID_VELK) != 0)
                break;
            ::Sleep(200);
            ReadDevice(k, io);
            io.CloseDevice();
        }
    }
    RemoveTrayIcons();
    AddTrayIcons();
}

BOOL CTrayProgram::ReadDevice(int k, CUsbIo& io)
{
    TRAYDEVICE& dev = m_Devices[k];
    dev.nIndex = k;
    BYTE desc[18] = {};
    if (io.ReadDeviceDescriptor(desc) != 0 || MAKEWORD(desc[8], desc[9]) != 0x1209
        || MAKEWORD(desc[10], desc[11]) != 0x0007) {
        ClearDeviceSlot((BYTE)k);
        return FALSE;
    }
    struct
    {
        BYTE index;
        UINT nPrefix;
        char* pszTarget;
    } strings[2] = {{desc[15], IDS_TRAY_NAME_PREFIX, dev.szName}, {desc[16], IDS_TRAY_SERIAL_PREFIX, dev.szSerial}};
    // Both strings are read; either failing empties the slot (a serial read after a failed
    // name stays in the emptied slot, which gets no icon).
    BOOL bRead = TRUE;
    for (auto& s : strings) {
        WCHAR text[257] = {}; // 514 bytes: the header and up to 127 characters with room for the end
        DWORD dwCount = 256;
        if (io.ReadStringDescriptor(text, dwCount, s.index, 0) != 0) {
            ClearDeviceSlot((BYTE)k);
            bRead = FALSE;
            continue;
        }
        text[LOBYTE(text[0]) / 2] = 0; // element 0 holds the length and type bytes
        TrayComposeText(s.pszTarget, sizeof(dev.szName), CStringEx(s.nPrefix), text + 1);
    }
    return bRead;
}

void CTrayProgram::RemoveTrayIcons()
{
    for (int k = 0; k < MAX_DEVICES; k++) {
        // Every record as it was last filled; the shell ignores the ones
        // never filled or already removed.
        NOTIFYICONDATAA& rec = m_Icons[k];
        NotifyIcon(NIM_DELETE, &rec);
        if (rec.hIcon != NULL)
            ::DestroyIcon(rec.hIcon);
        rec.hIcon = NULL;
    }
}

void CTrayProgram::AddTrayIcons()
{
    for (int k = 0; k < MAX_DEVICES; k++) {
        const TRAYDEVICE& dev = m_Devices[k];
        if (dev.nIndex == -1 || dev.szName[0] == 0 || dev.szSerial[0] == 0)
            continue;
        NOTIFYICONDATAA& rec = m_Icons[k];
        memset(&rec, 0, sizeof(rec));
        rec.cbSize = NOTIFYICONDATAA_V2_SIZE;
        rec.hWnd = m_hWnd;
        rec.uID = k + 1;
        rec.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        rec.uCallbackMessage = GetTrayMessage();
        rec.hIcon = (HICON)::LoadImageA(m_hInstance, MAKEINTRESOURCEA(IDI_TRAY_TESTER), IMAGE_ICON, 16, 16,
                                        LR_DEFAULTCOLOR);
        CopyCut(rec.szTip, sizeof(rec.szTip), dev.szSerial);
        NotifyIcon(NIM_ADD, &rec);
    }
}

BOOL CTrayProgram::NotifyIcon(DWORD dwMessage, NOTIFYICONDATAA* pData)
{
    return ::Shell_NotifyIconA(dwMessage, pData);
}

LRESULT CTrayProgram::OnTrayIconNotify(UINT nIconId, UINT nMouseMessage)
{
    if (nIconId >= 1 && nIconId <= MAX_DEVICES && (nMouseMessage == WM_LBUTTONDOWN || nMouseMessage == WM_RBUTTONDOWN))
        ShowTrayMenu(nIconId);
    return 0;
}

void CTrayProgram::ShowTrayMenu(UINT nIconId)
{
    ::SetForegroundWindow(m_hWnd);
    POINT pt;
    ::GetCursorPos(&pt);
    HMENU hPopup = ::IsMenu(m_Menu.GetSafeHmenu()) ? ::GetSubMenu(m_Menu.GetSafeHmenu(), 0) : NULL;
    if (hPopup == NULL)
        return;
    const TRAYDEVICE& dev = m_Devices[nIconId - 1];
    CMenu* pPopup = CMenu::FromHandle(hPopup);
    CMenuEx::SetItemText(pPopup, 0, dev.szName);
    CMenuEx::SetItemText(pPopup, 1, dev.szSerial);
    // Disabled, not grayed: drawn in the text colour, never chosen or highlighted.
    ::EnableMenuItem(hPopup, 0, MF_BYPOSITION | MF_DISABLED);
    ::EnableMenuItem(hPopup, 1, MF_BYPOSITION | MF_DISABLED);
    ::SetMenuDefaultItem(hPopup, 0, TRUE);
    ::TrackPopupMenu(hPopup, 0, pt.x, pt.y, 0, m_hWnd, NULL);
    // A menu of a background window closes properly only when its owner
    // gets a message after the tracking.
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
}

void CTrayProgram::StartOperatingSoftware()
{
    CString strExtension = CStringEx(IDS_TRAY_DOC_EXTENSION);
    CRegistry reg(HKEY_LOCAL_MACHINE);
    if (!reg.Open(HKEY_CLASSES_ROOT, KEY_READ, strExtension))
        return;
    CString strText;
    BOOL bRead = reg.ReadString("", strText);
    reg.Close();
    if (!bRead)
        return;
    strText += "\\shell\\open\\command";
    if (!reg.Open(HKEY_CLASSES_ROOT, KEY_READ, strText))
        return;
    bRead = reg.ReadString("", strText);
    reg.Close();
    if (!bRead)
        return;
    CString strProgram, strCommandLine;
    if (TrayParseOpenCommand(strText, strProgram, strCommandLine))
        StartProgram(strProgram, strCommandLine);
}

void CTrayProgram::OpenManual()
{
    char szFolder[MAX_PATH] = "";
    // A longer path is taken as far as it was read.
    DWORD n = ::GetModuleFileNameA(NULL, szFolder, MAX_PATH - 1);
    if (n == 0)
        return;
    szFolder[min(n, (DWORD)MAX_PATH - 1)] = 0;
    char* pSlash = strrchr(szFolder, '\\');
    if (pSlash != NULL)
        *pSlash = 0;
    OpenManualIn(szFolder, CStringEx(IDS_TRAY_MANUAL_FILE));
}

void CTrayProgram::OpenManualIn(LPCSTR pszFolder, LPCSTR pszFileName)
{
    // A second request while the error box of the first is open does nothing.
    if (m_bInOpenManual)
        return;
    m_bInOpenManual = TRUE;
    char szViewer[MAX_PATH] = "";
    ::FindExecutableA(pszFileName, pszFolder, szViewer);
    char* pExe = strstr(szViewer, ".exe");
    if (pExe != NULL) {
        pExe[4] = 0;
        CString strCommandLine;
        strCommandLine.Format("\"%s\" \"%s\\%s\"", szViewer, pszFolder, pszFileName);
        ::WinExec(strCommandLine, SW_SHOW);
    } else {
        CStringEx strText(TRUE, CStringEx(IDS_TRAY_MANUAL_ERROR), pszFileName, pszFolder);
        ::MessageBoxA(NULL, strText, CStringEx(IDS_TRAY_MANUAL_CAPTION), MB_ICONWARNING | MB_OK);
    }
    m_bInOpenManual = FALSE;
}

LRESULT CALLBACK CTrayProgram::TrayWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CTrayProgram* pThis = (CTrayProgram*)::GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    if (message == WM_NCCREATE) {
        pThis = (CTrayProgram*)((LPCREATESTRUCTA)lParam)->lpCreateParams;
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)pThis);
        if (pThis != NULL)
            pThis->m_hWnd = hWnd;
    }
    if (pThis == NULL)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    return pThis->WindowProc(message, wParam, lParam);
}

LRESULT CTrayProgram::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GetTrayMessage())
        return OnTrayIconNotify((UINT)wParam, (UINT)lParam);
    switch (message) {
        case WM_CLOSE:
            // The window stays; the program ends with the message loop.
            RemoveTrayIcons();
            ::PostQuitMessage(0);
            return 0;
        case WM_DRAWITEM: m_Menu.DrawItem((LPDRAWITEMSTRUCT)lParam); return 0;
        case WM_MEASUREITEM: m_Menu.MeasureItem(m_hWnd, (LPMEASUREITEMSTRUCT)lParam); return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case ID_TRAY_OPERATING_SOFTWARE: StartOperatingSoftware(); return 0;
                case ID_TRAY_MANUAL: OpenManual(); return 0;
                case IDOK:
                case IDCANCEL: ::SendMessageA(m_hWnd, WM_CLOSE, 0, 0); return 0;
            }
            break;
        case WM_DEVICECHANGE: {
            const DEV_BROADCAST_HDR* pHdr = (const DEV_BROADCAST_HDR*)lParam;
            if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && pHdr != NULL
                && pHdr->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE && pHdr->dbch_size > 32) {
                const DEV_BROADCAST_DEVICEINTERFACE_A* pIf = (const DEV_BROADCAST_DEVICEINTERFACE_A*)pHdr;
                size_t nMax = pHdr->dbch_size - offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name);
                if (strnlen(pIf->dbcc_name, nMax) > 4)
                    ScanDevices();
            }
            return 0;
        }
    }
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}
