// The application object: start-up and shut-down in a fixed order, the
// options record, the log output to the debug window, the monitor and mail
// services and the long-lived objects of the main thread.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include "base/DynamicDLL.h"
#include "base/LogoDLL.h"
#include "app/shell/HintToolTip.h"
#include "app/shell/SplashScreen.h"
#include "widgets/Snapper.h"

class CMiniDump;
class CVersionInfo;
class CExportGrafikTypes;
class COutputWin;
class CVELKAppHost;
struct ZANMailSettings;
class CZANSMTPBodyPart;
class CVELKLogQueue;

// The options record: filled from the registry at start, read and written
// directly by the option pages, the info bar, the views and the mails.
struct _STRUCT_OPTIONS
{
    int nTxWindowActive;
    int nRxWindowActive;
    CString strCANMonitorTxLastPathName;
    CString strCANMonitorRxLastPathName;
    int nEnableToolTips;
    int nDenySuspend;
    int nShowCANTypeSelectDlg;
    int nShowDisturbanceFreeVoltageRange;
    int nShowPeakToPeakVoltage;
    int nTriggeroutInRunningMeasurement;
    int nShowTelegramTraffic;
    int nMeasureValidTelegramsOnly;
    int nSelectedConnector;
    int nErrorFrameDisplayMode;
    CString strContactCompany;
    CString strContactName;
    CString strContactStreet;
    CString strContactTown;
    CString strContactCountry;
    CString strContactPhone;
    CString strContactEMail;
    CString strSMTPServerHostname;
    int nUseAuthentication;
    CString strUsername;
    CString strPassword; // clear text while the program runs
    CString strAddressSource;
    CString strAddressDestination;
    CString strSubject;
};

#define VELK_HINT_COUNT 8

// Adds the icon resource's image of the list's size to the list; the index, or -1.
int AddIconImage(CImageList& list, HINSTANCE hInst, UINT nIcon);

class CVELKApp : public CWinApp
{
public:
    CVELKApp();
    ~CVELKApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void AddToRecentFileList(LPCTSTR lpszPathName) override;

    // Log output to the debug window (any thread; never blocks the caller).
    void PrintOut1(LPCSTR pszFormat, ...) __attribute__((format(ms_printf, 2, 3)));
    void PrintOut2(LPCSTR pszText);
    // Service mode: the build's marker file in the current directory holds the
    // access code (every call reads the file again; MainFrmService.cpp).
    static BOOL IsServiceMode();
    void ShowOutputWindow(int nCmdShow);
    COutputWin* GetOutputWin() const { return m_pOutputWin; }
    CVELKLogQueue* GetLogQueue() const { return m_pLogQueue; }

    // CAN monitor threads (app/shell/VELKAppMonitor.cpp).
    LRESULT OnActivateTxWindow(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivateRxWindow(WPARAM wParam, LPARAM lParam);
    BOOL IsTxMonitorRunning() const { return m_pTxMonitor != NULL; }
    BOOL IsRxMonitorRunning() const { return m_pRxMonitor != NULL; }
    LRESULT PostToTxMonitorFrame(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT PostToRxMonitorFrame(UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL CanCloseTxMonitor();
    BOOL CanCloseRxMonitor();
    // The open receive monitor's controller configuration as sent to the tester.
    BOOL GetRxControllerConfiguration(BYTE* pConfig2059);
    // Shut-down: ends both monitor threads.
    void CloseMonitors();

    // Tracking hints of the graphics.
    void ShowTrackingToolTip(UINT nKind, BOOL bShow, LPCSTR pszText, int nIcon);

    // Pictures and mails.
    static BOOL SaveImageAsJpeg(Gdiplus::Image* pImage, LPCSTR pszPath);
    static BOOL SaveWindowAsJpeg(CWnd* pWnd, LPCSTR pszPath);
    // The notification mail with a screenshot of the active view, and the
    // test mail with the branding library's splash picture (none without
    // one). A failure goes into the log text and the debug window, never
    // into a message box; the temporary picture is deleted in any case.
    BOOL SendScreenshotMail();
    BOOL SendTestMail(CString& strLog);
    // Sends the notification mail (the options' server, addresses and
    // login) with the HTML body and the inline part; the server's replies go
    // into the log text, a failure's text also to the debug window.
    BOOL SendNotificationMail(LPCTSTR lpszHtml, const CZANSMTPBodyPart& inlinePart, CString& strLog);
    // The mail settings of the options record (server, addresses, subject,
    // login) with the program's X-Mailer.
    static ZANMailSettings MailSettings(const _STRUCT_OPTIONS& o);

    static int GetComCtl32Version();
    static BOOL IsBalloonTipsEnabled();

    // Writes the e-mail values of the options record; the password in the
    // cipher's storage form only.
    void WriteMailOptions();
    // Reads the options record from the registry.
    void ReadOptions();

    BOOL IsStarted() const { return m_bStarted; }
    CVELKAppHost* GetHost() const { return m_pHost; }

    CToolTipCtrl m_ToolTip;
    CHintToolTip m_HintToolTip;
    CLogoDLL m_LogoDLL;
    CAdditionalBaudratesDLL m_BaudratesDLL;
    CMiniDump* m_pMiniDump;
    CVersionInfo* m_pVersionInfo;
    // The graphics export's image types with the one chosen last.
    CExportGrafikTypes* m_pExportGrafikTypen;
    // Distance 10; published as CSnapper::g_pAppSnapper.
    CSnapper m_Snapper;
    BOOL m_bStarted;
    _STRUCT_OPTIONS m_Options;
    CImageList m_ImageList;
    CWinThread* m_pTxMonitor;
    CWinThread* m_pRxMonitor;
    COutputWin* m_pOutputWin;
    CSplashScreen m_Splash;
    BOOL m_abHintShown[VELK_HINT_COUNT];
    CString m_astrHintText[VELK_HINT_COUNT];
    int m_nToolInfoSize;

protected:
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    afx_msg void OnFileNewProject();
    afx_msg void OnThreadActivateTx(WPARAM wParam, LPARAM lParam);
    afx_msg void OnThreadActivateRx(WPARAM wParam, LPARAM lParam);
    void CreateToolTip(CToolTipCtrl& tip);
    void ApplyViewSwitch();

    CVELKAppHost* m_pHost;
    CVELKLogQueue* m_pLogQueue;

    DECLARE_MESSAGE_MAP()
};

// Installed by the program before the start (app/main): plugs the emulated
// testers that the environment names. NULL: only real testers.
extern void (*g_pfnVELKInstallTesters)();

inline CVELKApp* VELKGetApp()
{
    return static_cast<CVELKApp*>(AfxGetApp());
}
