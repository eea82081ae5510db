// The program's main window: a fixed-size frame that shows one of five views
// and fits itself to it, with menu bar, tool bar, info bar and status bar;
// the hub of the registered messages and the program-wide commands. Under a
// theme that skins frames its border and caption are the theme's.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include <afxcmn.h>

#include "app/shell/InfoBar.h"
#include "app/shell/ShellBars.h"
#include "app/shell/ViewList.h"
#include "toolkit/bars/ExtStatusControlBar.h"
#include "widgets/StaticPlus.h"
#include "toolkit/toolbars/ExtThemeSwitcherToolBar.h"
#include "toolkit/windows/ExtNcFrame.h"

#include <memory>

class CAboutDlg;
class CVELKDoc;
class CVELKFormViewEx;

class CMainFrame : public CExtNCW<CFrameWnd>, public CExtPmBridge
{
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The theme has changed: docker backgrounds on, then the frame's own
    // update once the installation has finished.
    HWND GetBridgeWindow() const override { return m_hWnd; }
    void OnPaintManagerChanged(CExtPaintManager* pPM) override;

    // Makes the view with the template id (130, 149, 151, 153, 155) active.
    void SwitchView(UINT nTemplateId);
    void SetViewTitle(UINT nTemplateId);
    // Resizes the frame so that the active view has its fixed size.
    void FitToView();
    CVELKFormViewEx* GetView(int i) const { return (i >= 0 && i < VELK_VIEW_COUNT) ? m_apViews[i] : NULL; }
    UINT GetActiveTemplateId() const;
    void ShowTriggerSymbol(BOOL bFlash);
    void UpdateStopAbortButton();
    // The routing of stop's and abort's update: the button follows once the
    // bars' update has ended.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    static int EnumDoNotAskAgainAnswers();
    static void ResetDoNotAskAgainAnswers();

    CAboutDlg* GetAboutDlg() const { return m_pAboutDlg; }
    CExtStatusControlBar& GetStatusBar() { return m_wndStatusBar; }
    CVELKToolBar& GetToolBar() { return m_wndToolBar; }
    CVELKDialogBar& GetInfoBar() { return m_wndInfoBar; }
    CVELKMenuBar& GetMenuBar() { return m_wndMenuBar; }

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnUpdateTriggerSymbol(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgressTimeoutSetVisible(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowIndicator(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStatusChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBusInfoChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCanMonitorInfoChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowStatus(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowCanTypNotSupportedDlg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOpenAboutDlg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCloseAboutDlg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnThemeSwitchBeforeChanging(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStopAbortButton(WPARAM wParam, LPARAM lParam);

    // Commands.
    afx_msg void OnAbout();
    afx_msg void OnManual();
    afx_msg void OnView1();
    afx_msg void OnView2();
    afx_msg void OnView3();
    afx_msg void OnView4();
    afx_msg void OnView5();
    afx_msg void OnUpdateView(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarToggle(UINT nID);
    afx_msg void OnUpdateBarToggle(CCmdUI* pCmdUI);
    afx_msg void OnSelectTester();
    // The project's scans (MainFrmProjekt.cpp); the segment view takes the
    // commands itself while it is active.
    afx_msg void OnTeilnehmerScan();
    afx_msg void OnBaudratenScan();
    afx_msg void OnUpdateSelectTester(CCmdUI* pCmdUI);
    // The tester-selection dialog is shown (its commands then wait).
    static BOOL IsDeviceSelectDlgVisible();
    afx_msg void OnDebugLevel(UINT nID);
    afx_msg void OnUpdateDebugLevel(CCmdUI* pCmdUI);
    afx_msg void OnDebugWindow();
    afx_msg void OnCanMonitorSend();
    afx_msg void OnCanMonitorReceive();
    afx_msg void OnUpdateCanMonitorSend(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCanMonitorReceive(CCmdUI* pCmdUI);
    afx_msg void OnImportLorvanta();
    afx_msg void OnSettings();
    afx_msg void OnProperties();
    afx_msg void OnUpdateNoMeasurement(CCmdUI* pCmdUI);
    afx_msg void OnUpdateConnectedIdle(CCmdUI* pCmdUI);
    afx_msg void OnSerialNumber();
    // Service dialogs (MainFrmService.cpp).
    afx_msg void OnRelayTest();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnExport();
    afx_msg void OnUpdateReport(CCmdUI* pCmdUI);
    CVELKDoc* GetReportDoc();
    int GetReportAnsicht();
    // Closes an open print preview of a view (it stands in the view's place).
    void ReportVorschauSchliessen();

    CExtStatusBarProgressCtrl* ProgressCtrl();
    int StatusTextWidth(LPCSTR pszText);

public:
    // The maker's logo right of the tool bar (MainFrmLogo.cpp): created when
    // the branding library gives one, placed by every layout.
    BOOL CreateLogo();
    void PlaceLogo();
    CStaticPlus& GetLogo() { return m_wndLogo; }
    // Where the logo goes for a frame and tool-bar rectangle (frame client
    // coordinates) and a logo size; empty when there is no room.
    static CRect CalcLogoRect(const CRect& rcFrame, const CRect& rcToolBar, CSize sizeLogo);

protected:
    CVELKMenuBar m_wndMenuBar;
    CVELKToolBar m_wndToolBar;
    CVELKDialogBar m_wndInfoBar;
    CExtStatusControlBar m_wndStatusBar;

    // Theme switcher (MainFrmThemes.cpp): the hidden switcher bar, the tool
    // bar's theme button 29999 and the listener that follows theme changes.
public:
    CExtThemeSwitcherToolControlBar& GetThemeSwitcher() { return m_wndThemeSwitcher; }
    CExtBarButton* FindCheckedThemeButton();

protected:
    bool CreateThemeSwitcher();
    // The tool bar's end: a separator and the button that drops the theme list down.
    void AppendThemeButton();
    bool PreTranslateThemeMessage(MSG* pMsg);
    void UpdateThemeListIcon();
    afx_msg void OnThemeList();
    afx_msg void OnUpdateThemeList(CCmdUI* pCmdUI);
    afx_msg LRESULT OnThemeSwitchAfterChanging(WPARAM wParam, LPARAM lParam);
    CExtThemeSwitcherToolControlBar m_wndThemeSwitcher;
    CAboutDlg* m_pAboutDlg;
    CVELKFormViewEx* m_apViews[VELK_VIEW_COUNT];
    UINT_PTR m_nFlashTimer;
    UINT_PTR m_nProgressTimer;
    CString m_strTitleName;
    // The time-out bar while its window lives (it deletes itself with it).
    CExtStatusBarProgressCtrl* m_pProgress;
    DWORD m_dwProgressStart;
    HICON m_ahIcons[6];
    CStaticPlus m_wndLogo;
    CSize m_sizeLogo;
    // The theme button's drop-down menu.
    CMenu m_menuTheme;
    // While set, a layout request waits for the one that ends the creation.
    bool m_bHoldLayout;
    // An exchange of the stop/abort button is posted and not yet done.
    bool m_bStopAbortPosted;

    DECLARE_MESSAGE_MAP()
};
