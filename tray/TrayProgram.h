// The tray companion: one hidden window, one tray icon per connected tester,
// the tester menu that starts the operating software or
// opens the manual, rescans on plugging and unplugging.
#pragma once

#include "tray/MenuEx.h"
#include "tray/TrayLogoDLL.h"

#include <shellapi.h>

class CUsbIo;

// One slot of the device table.
struct TRAYDEVICE
{
    int nIndex;         // -1: empty; else the device's position in the interface list (= slot number)
    char szName[100];   // "Name: " and the product string
    char szSerial[100]; // "Serien-Nr.: " and the serial number
};

class CTrayProgram
{
public:
    enum
    {
        MAX_DEVICES = 127
    };

    CTrayProgram();
    virtual ~CTrayProgram();

    // The whole program: single instance, window, message loop; the exit code.
    int WinMain(HINSTANCE hInstance, int nCmdShow);
    // The start without the message loop. FALSE: another instance runs (or
    // the window could not be made) and the program ends.
    BOOL Start(HINSTANCE hInstance, int nCmdShow);
    // Releases the single-instance mutex (the end of WinMain).
    void End();
    // Takes the icons away and frees window, notifications and device list;
    // done before the program's static objects (the USB backend among them) end.
    void Shutdown();

    void RegisterTrayWindowClass(HINSTANCE hInstance);
    BOOL InitInstance(HINSTANCE hInstance, int nCmdShow);
    BOOL RegisterDevNotify(const GUID& guid, HDEVNOTIFY* phNotify, HWND hRecipient);
    void ScanDevices();
    void ClearDeviceTable();
    void ClearDeviceSlot(BYTE nSlot);
    void RemoveTrayIcons();
    void AddTrayIcons();
    LRESULT OnTrayIconNotify(UINT nIconId, UINT nMouseMessage);
    void ShowTrayMenu(UINT nIconId);
    void StartOperatingSoftware();
    void OpenManual();
    // The manual nFileName in the folder (the program's own folder for OpenManual).
    void OpenManualIn(LPCSTR pszFolder, LPCSTR pszFileName);

    static LRESULT CALLBACK TrayWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND GetWindow() const { return m_hWnd; }
    const TRAYDEVICE& GetDevice(int nSlot) const { return m_Devices[nSlot]; }
    CMenuEx& GetMenu() { return m_Menu; }
    CTrayLogoDLL& GetLogoDLL() { return m_LogoDLL; }
    // Registers the tray callback message; the program does it once GDI+ runs.
    static UINT RegisterTrayMessage();
    static UINT GetTrayMessage();

protected:
    // The shell's notification area; tests read back what reaches it.
    virtual BOOL NotifyIcon(DWORD dwMessage, NOTIFYICONDATAA* pData);

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // One pass of ScanDevices: the table read anew, the icons rebuilt.
    void ScanOnce();
    // Name and serial number of the open tester at slot nSlot.
    BOOL ReadDevice(int nSlot, CUsbIo& io);

    HINSTANCE m_hInstance;
    HWND m_hWnd;
    char m_szTitle[100];
    char m_szWindowClass[100];
    HANDLE m_hMutex;
    HDEVNOTIFY m_hDevNotify;
    BOOL m_bBackendNotify;
    void* m_hDeviceList;
    TRAYDEVICE m_Devices[MAX_DEVICES];
    NOTIFYICONDATAA m_Icons[MAX_DEVICES];
    CMenuEx m_Menu;
    CTrayLogoDLL m_LogoDLL;
    BOOL m_bInOpenManual;
    BOOL m_bScanning;  // ScanDevices is running
    BOOL m_bScanAgain; // a notification came meanwhile: scan once more
};

// The operating software's command from the ".velk" open command: cut
// before "%" as the association's own argument is dropped; pszProgram gets
// the program path. FALSE when the command names no program that can be
// started unambiguously (a relative path, or no ".exe").
BOOL TrayParseOpenCommand(LPCSTR pszCommand, CString& strProgram, CString& strCommandLine);
// "prefix" followed by a descriptor's text, cut to a buffer of cchBuffer
// characters with its terminator, never in the middle of a character.
void TrayComposeText(char* pszBuffer, int cchBuffer, LPCSTR pszPrefix, LPCWSTR pszText);
