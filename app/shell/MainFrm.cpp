// The main frame.
#include "app/shell/MainFrm.h"

#include "base/StringEx.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/OutputWin.h"
#include "app/shell/OptionsSheets.h"
#include "app/shell/ShellResource.h"
#include "views/VELKViews.h"
#include "views/ViewsResource.h"
#include "app/shell/VELKApp.h"
#include "app/shell/VELKAppHost.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/MessungenListe.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"

#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "widgets/DNAAMessageBox.h"
#include "widgets/UxThemeDLL.h"

#include <afxdlgs.h>
#include <afxgdiscope.h>
#include <shellapi.h>

// Caption, system menu and minimize box together with FWS_ADDTOTITLE, but neither sizing border
// nor maximize box. The user cannot drag the frame larger, so its size comes from FitToView.
// OnUpdateFrameTitle gives up at once when the FWS_ADDTOTITLE bit is missing.
#define MAINFRAME_STYLE 0x00CA8000
// Both timers belong to the frame's window, so the two ids must differ: OnTimer tells the flash
// and the progress tick apart by them.
#define FLASH_TIMER 256
#define PROGRESS_TIMER 512
#define IDC_VELK_PROGRESS 1017
#define BAR_STYLE 0x5640283C
#define STATUSBAR_STYLE 0x50008200
// Posted to itself: the stop/abort button is exchanged.
#define WM_VELK_STOPABBRUCH (WM_APP + 0x2D2)

// The trigger byte of the last status handled by OnStatusChanged. A trigger flashes only when its
// byte is nonzero and differs from this one.
static BYTE s_bLetzterTrigger = 0;

// The panes the status bar starts with. OnCreate inserts three more at 1 to 3, which moves the
// three key indicators from 1 to 3 up to 4 to 6.
static const UINT s_aIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_REGISTERED_MESSAGE(WM_USER_UPDATETRIGGERSYMBOLANZEIGE, OnUpdateTriggerSymbol)
ON_REGISTERED_MESSAGE(WM_USER_MAINFRAME_PROGRESSTIMEOUT_SETVISIBLE, OnProgressTimeoutSetVisible)
ON_REGISTERED_MESSAGE(WM_USER_SHOWINDICATOR, OnShowIndicator)
ON_REGISTERED_MESSAGE(WM_USER_VELKSTATUSCHANGED, OnStatusChanged)
ON_REGISTERED_MESSAGE(WM_USER_VELKBUSINFOCHANGED, OnBusInfoChanged)
ON_REGISTERED_MESSAGE(WM_USER_VELKCANMONITORINFOCHANGED, OnCanMonitorInfoChanged)
ON_REGISTERED_MESSAGE(WM_USER_SHOWSTATUS, OnShowStatus)
ON_REGISTERED_MESSAGE(WM_USER_SHOWCANTYPNOTSUPPORTEDDLG, OnShowCanTypNotSupportedDlg)
ON_REGISTERED_MESSAGE(WM_USER_OPENABOUTDLG, OnOpenAboutDlg)
ON_REGISTERED_MESSAGE(WM_USER_CLOSEABOUTDL, OnCloseAboutDlg)
ON_REGISTERED_MESSAGE(WM_USER_THEMESWITCH_BEFORE_CHANGING, OnThemeSwitchBeforeChanging)
ON_MESSAGE(WM_VELK_STOPABBRUCH, OnStopAbortButton)
ON_REGISTERED_MESSAGE(WM_USER_THEMESWITCH_AFTER_CHANGING, OnThemeSwitchAfterChanging)
ON_COMMAND(ID_VELK_THEMELIST, OnThemeList)
ON_UPDATE_COMMAND_UI(ID_VELK_THEMELIST, OnUpdateThemeList)
ON_COMMAND(ID_APP_ABOUT, OnAbout)
ON_COMMAND(ID_VELK_INFO_GROSS, OnAbout)
ON_COMMAND(ID_HELP, OnManual)
ON_COMMAND(ID_CONTEXT_HELP, OnManual)
ON_COMMAND(ID_HELP_FINDER, OnManual)
ON_COMMAND(ID_VELK_HANDBUCH_GROSS, OnManual)
ON_COMMAND(ID_VELK_ANSICHT1, OnView1)
ON_COMMAND(ID_VELK_ANSICHT2, OnView2)
ON_COMMAND(ID_VELK_ANSICHT3, OnView3)
ON_COMMAND(ID_VELK_ANSICHT4, OnView4)
ON_COMMAND(ID_VELK_ANSICHT5, OnView5)
ON_COMMAND(32973, OnView1)
ON_COMMAND(32974, OnView2)
ON_COMMAND(32975, OnView3)
ON_COMMAND(32976, OnView4)
ON_COMMAND(32977, OnView5)
ON_UPDATE_COMMAND_UI_RANGE(ID_VELK_ANSICHT1, ID_VELK_ANSICHT5, OnUpdateView)
ON_UPDATE_COMMAND_UI_RANGE(32973, 32977, OnUpdateView)
ON_COMMAND_EX(ID_VELK_MENUBAR, OnBarToggle)
ON_COMMAND_EX(ID_VELK_TOOLBAR, OnBarToggle)
ON_COMMAND_EX(ID_VELK_INFOBAR, OnBarToggle)
ON_COMMAND_EX(ID_VELK_STATUSBAR, OnBarToggle)
ON_UPDATE_COMMAND_UI(ID_VELK_MENUBAR, OnUpdateBarToggle)
ON_UPDATE_COMMAND_UI(ID_VELK_TOOLBAR, OnUpdateBarToggle)
ON_UPDATE_COMMAND_UI(ID_VELK_INFOBAR, OnUpdateBarToggle)
ON_UPDATE_COMMAND_UI(ID_VELK_STATUSBAR, OnUpdateBarToggle)
ON_COMMAND(ID_VELK_TESTER_AUSWAEHLEN, OnSelectTester)
ON_COMMAND(ID_VELK_TESTER_AUSWAEHLEN_GROSS, OnSelectTester)
ON_UPDATE_COMMAND_UI(ID_VELK_TESTER_AUSWAEHLEN, OnUpdateSelectTester)
ON_UPDATE_COMMAND_UI(ID_VELK_TESTER_AUSWAEHLEN_GROSS, OnUpdateSelectTester)
ON_COMMAND_RANGE(ID_VELK_DEBUGLEVEL0, ID_VELK_DEBUGLEVEL5, OnDebugLevel)
ON_UPDATE_COMMAND_UI_RANGE(ID_VELK_DEBUGLEVEL0, ID_VELK_DEBUGLEVEL5, OnUpdateDebugLevel)
ON_COMMAND(ID_VELK_DEBUGFENSTER, OnDebugWindow)
ON_COMMAND(ID_VELK_CANMONITOR_SENDEN, OnCanMonitorSend)
ON_COMMAND(ID_VELK_CANMONITOR_EMPFANGEN, OnCanMonitorReceive)
ON_UPDATE_COMMAND_UI(ID_VELK_CANMONITOR_SENDEN, OnUpdateCanMonitorSend)
ON_UPDATE_COMMAND_UI(ID_VELK_CANMONITOR_EMPFANGEN, OnUpdateCanMonitorReceive)
ON_COMMAND(ID_VELK_IMPORT_LORVANTA, OnImportLorvanta)
ON_COMMAND(ID_VELK_EINSTELLUNGEN, OnSettings)
ON_UPDATE_COMMAND_UI(ID_VELK_EINSTELLUNGEN, OnUpdateNoMeasurement)
ON_COMMAND(ID_VELK_EIGENSCHAFTEN, OnProperties)
ON_UPDATE_COMMAND_UI(ID_VELK_EIGENSCHAFTEN, OnUpdateNoMeasurement)
ON_COMMAND(ID_VELK_SERIENNUMMER, OnSerialNumber)
ON_UPDATE_COMMAND_UI(ID_VELK_SERIENNUMMER, OnUpdateConnectedIdle)
ON_COMMAND(ID_VELK_PRUEFUNG0, OnRelayTest)
ON_UPDATE_COMMAND_UI(ID_VELK_PRUEFUNG0, OnUpdateConnectedIdle)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_VELK_SPEICHERN_GROSS, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateNoMeasurement)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateNoMeasurement)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateNoMeasurement)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateNoMeasurement)
ON_UPDATE_COMMAND_UI(ID_VELK_NEU_GROSS, OnUpdateNoMeasurement)
ON_UPDATE_COMMAND_UI(ID_VELK_OEFFNEN_GROSS, OnUpdateNoMeasurement)
ON_UPDATE_COMMAND_UI(ID_VELK_SPEICHERN_GROSS, OnUpdateNoMeasurement)
ON_UPDATE_COMMAND_UI(ID_VELK_IMPORT_LORVANTA, OnUpdateNoMeasurement)
// The File menu's Print Setup is 32989, not the framework's id.
ON_UPDATE_COMMAND_UI(ID_VELK_DRUCKEREINRICHTUNG, OnUpdateNoMeasurement)
ON_COMMAND(ID_VELK_EXPORT, OnExport)
ON_UPDATE_COMMAND_UI_RANGE(ID_VELK_SEITENANSICHT, ID_VELK_DRUCKEN_GROSS, OnUpdateReport)
ON_UPDATE_COMMAND_UI(ID_VELK_EXPORT, OnUpdateReport)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateReport)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_DIRECT, OnUpdateReport)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateReport)
ON_COMMAND(IDC_VIEW1_TEILNEHMERSCAN, OnTeilnehmerScan)
ON_COMMAND(IDC_VIEW1_BAUDRATENSCAN, OnBaudratenScan)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_pAboutDlg(NULL), m_nFlashTimer(0), m_nProgressTimer(0), m_pProgress(NULL), m_dwProgressStart(0),
      m_sizeLogo(0, 0), m_bHoldLayout(false), m_bStopAbortPosted(false)
{
    // The entries stay NULL until OnCreateClient has made the views; SwitchView takes a NULL entry
    // as a view that cannot be shown.
    for (auto& p : m_apViews)
        p = NULL;
    m_strTitleName = CStringEx(IDS_VELK_TITEL_VIEW1);
    // The position in this table is what other code counts on: OnShowIndicator takes its wParam as
    // the index, and ShowTriggerSymbol uses 4 for the flash and 5 for the symbol at rest. Entry 0
    // is no icon and clears a pane. The icons are loaded with LR_SHARED, so the frame must not
    // destroy them.
    static const UINT icons[6] = {0, 182, 184, 186, 164, 162};
    for (int i = 0; i < 6; ++i)
        m_ahIcons[i] = icons[i] != 0 ? (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(icons[i]),
                                                           IMAGE_ICON, 16, 16, LR_SHARED)
                                     : NULL;
    // Paired with UninstallBridge in the destructor.
    InstallBridge(true);
}

CMainFrame::~CMainFrame()
{
    UninstallBridge();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // Set before the base call, and replaces whatever style the framework had chosen.
    cs.style = MAINFRAME_STYLE;
    return CFrameWnd::PreCreateWindow(cs);
}

// Makes the views once, when the frame is created, and keeps them all until it goes. The base
// class creates the first view; the others follow as hidden children that get the same create
// context and with it the same document. Switching views later is therefore a matter of hiding,
// showing and exchanging child ids, and a view keeps its contents while hidden. Any view that
// cannot be made fails the creation of the frame.
BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    BOOL bResult = CFrameWnd::OnCreateClient(lpcs, pContext);
    CView* pFirst = GetActiveView();
    // The base class creates the view without necessarily activating it, so it is then looked up
    // by the child id of the frame's main pane.
    if (pFirst == NULL)
        pFirst = static_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST));
    if (pFirst == NULL || !pFirst->IsKindOf(g_aVELKViews[0].pClass))
        return FALSE;
    m_apViews[0] = static_cast<CVELKFormViewEx*>(pFirst);
    g_UxTheme.EnableThemeDialogTexture(pFirst->GetSafeHwnd(), ETDT_ENABLE | ETDT_USETABTEXTURE);
    // From 1, since view 0 came from the base class. Each view gets its template id as its child
    // id, because AFX_IDW_PANE_FIRST may belong to one child only, the view on show.
    for (int i = 1; i < VELK_VIEW_COUNT; ++i) {
        CObject* pObject = g_aVELKViews[i].pClass->CreateObject();
        if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CVELKFormViewEx))) {
            // No window exists yet, so a plain delete is enough here; deleting NULL does nothing.
            delete pObject;
            return FALSE;
        }
        CVELKFormViewEx* pView = static_cast<CVELKFormViewEx*>(pObject);
        // A failed Create has deleted the view.
        if (!pView->Create(NULL, NULL, WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), this, g_aVELKViews[i].nTemplateId,
                           pContext))
            return FALSE;
        g_UxTheme.EnableThemeDialogTexture(pView->GetSafeHwnd(), ETDT_ENABLE | ETDT_USETABTEXTURE);
        pView->ShowWindow(SW_HIDE);
        m_apViews[i] = pView;
    }
    return bResult;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    // The base call runs OnCreateClient, so the views exist from here on, while the bars do not
    // yet.
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    // Every menu command shows alike.
    CExtPopupMenuWnd::g_bHideRarelyUsed = false;
    CExtPopupMenuWnd::g_bShadeRarelyUsed = false;

    // The frame's command profile carries the commands and images of the bars:
    // the small tool bar gives the menu commands their images.
    LPCTSTR pszProfile = AfxGetApp()->m_pszProfileName;
    // Comes before the bars, which look up their commands and images in this profile.
    if (!g_CmdManager->SetupProfile(pszProfile, m_hWnd))
        return -1;
    for (UINT nToolBar : {IDR_VELK_MAINFRAME, IDR_VELK_TOOLBAR_GROSS})
        g_CmdManager->UpdateFromToolBarId(pszProfile, nToolBar, NULL, NULL, true, true, RGB(192, 192, 192));
    g_CmdManager->UpdateFromMenu(pszProfile, ::GetMenu(m_hWnd));

    // The bars are made with the frame's layout held: each asked for a layout
    // of the hidden frame as it came.
    m_bHoldLayout = true;
    if (!m_wndMenuBar.Create(CStringEx(IDS_VELK_MENUBAR), this, ID_VELK_MENUBAR, BAR_STYLE))
        return -1;
    // The fifth view is taken out of the menu here and, as button 32977, out of the tool bar
    // below. Its command handlers stay in the message map.
    if (CMenu* pMenu = m_wndMenuBar.GetMenu()) {
        pMenu->DeleteMenu(ID_VELK_ANSICHT5, MF_BYCOMMAND);
        m_wndMenuBar.UpdateMenuBar();
    }

    // A static member, so it holds for the tool bars of the class as a whole and not just for this
    // one.
    CExtToolControlBar::g_bShowToolTips = VELKGetApp()->m_Options.nEnableToolTips != 0;
    if (!m_wndToolBar.Create(CStringEx(IDS_VELK_TOOLBAR), this, ID_VELK_TOOLBAR, BAR_STYLE)
        || !m_wndToolBar.LoadToolBar(IDR_VELK_TOOLBAR_GROSS, RGB(192, 192, 192)))
        return -1;
    // Stop and abort share one button, so the separate abort button goes and UpdateStopAbortButton
    // puts the fitting command on the remaining one. Position 14, which StopAbortExchange looks
    // at, counts the buttons as they stand after these removals; a change to this list or to the
    // tool bar resource can move it.
    static const UINT s_aRemoved[] = {32977, ID_VELK_ABBRUCH_GROSS, ID_VELK_HANDBUCH_GROSS};
    for (UINT nID : s_aRemoved) {
        // Looked up anew for each id, because a removal shifts the buttons behind it.
        int nIndex = m_wndToolBar.CommandToIndex(nID);
        if (nIndex >= 0)
            m_wndToolBar.RemoveButton(nIndex, true);
    }
    UpdateStopAbortButton();

    if (!m_wndInfoBar.Create(CStringEx(IDS_VELK_INFOBAR), this, ID_VELK_INFOBAR, BAR_STYLE)
        || !m_wndInfoBar.CreateDialogChild())
        return -1;
    if (!CreateThemeSwitcher())
        return -1;
    // The maker's logo is optional: without one the tool bar ends alone.
    CreateLogo();
    AppendThemeButton();

    if (!m_wndStatusBar.Create(this, STATUSBAR_STYLE, AFX_IDW_STATUS_BAR)
        || !m_wndStatusBar.SetIndicators(s_aIndicators, sizeof(s_aIndicators) / sizeof(UINT)))
        return -1;
    m_wndStatusBar.ModifyStyle(WS_THICKFRAME, 0);
    m_wndStatusBar.SetNoPaneBorders();
    CString strName = g_pVELKModell != NULL ? CString((LPCSTR)g_pVELKModell->GetDeviceNameText()) : CString();
    // Measured with a device context of the status bar, so this has to follow its creation.
    // Without a model the name is empty and the pane starts with width 0; OnShowStatus widens it
    // once a tester is connected.
    int cxName = StatusTextWidth(strName);
    // The stretching first pane takes up the width the others leave, which keeps them at the right
    // edge.
    m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 0);
    // The second argument is the insert position: trigger at 1, tester at 2, connection at 3. The
    // fixed indices below are good only during creation, because the progress pane later goes in
    // at 1 and moves these up by one. Elsewhere the panes are found with CommandToIndex.
    if (!m_wndStatusBar.AddPane(ID_VELK_PANE_TRIGGER, 1) || !m_wndStatusBar.AddPane(ID_VELK_PANE_TESTER, 2)
        || !m_wndStatusBar.AddPane(ID_VELK_PANE_VERBINDUNG, 3))
        return -1;
    m_wndStatusBar.SetPaneWidth(1, 14);
    m_wndStatusBar.SetPaneWidth(2, cxName);
    m_wndStatusBar.SetPaneWidth(3, 14);
    // Panes 4 to 6 are the CAPS, NUM and SCRL indicators after the three insertions.
    for (int i = 4; i < 7; ++i)
        m_wndStatusBar.SetPaneDrawTextFlags(i, DT_SINGLELINE | DT_VCENTER | DT_CENTER);

    // Menu and tool bar dock on any side, the info bar at the top or bottom;
    // a stored arrangement puts them back where the user left them.
    m_wndMenuBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndInfoBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    if (!CExtControlBar::FrameEnableDocking(this, CBRS_ALIGN_ANY, true))
        return -1;
    // A stored arrangement takes the bars from where they are laid out; while
    // it is applied, and while the default one is docked, the layout waits
    // for the one at the end (applying it laid the frame out 17 times).
    m_bHoldLayout = false;
    RecalcLayout(TRUE);
    m_bHoldLayout = true;
    CWinApp* pApp = AfxGetApp();
    // Without a stored arrangement that can be loaded, the three bars are docked at the top, in
    // the order menu, tool bar, info bar.
    if (!CExtControlBar::LoadBarStateFromRegistry(this, pApp->m_pszRegistryKey, pApp->m_pszProfileName,
                                                  pApp->m_pszProfileName)) {
        DockControlBar(&m_wndMenuBar, AFX_IDW_DOCKBAR_TOP);
        DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
        DockControlBar(&m_wndInfoBar, AFX_IDW_DOCKBAR_TOP);
    }
    // Must be released before the call below, or RecalcLayout would merely put the layout off
    // again.
    m_bHoldLayout = false;

    RecalcLayout(TRUE);
    // After the layout, because the frame's size follows from the view plus the space the docked
    // bars take.
    FitToView();
    if (CSnapper* pSnapper = CSnapper::g_pAppSnapper)
        pSnapper->AddWindow(this);
    return 0;
}

// The width in pixels of a text in the status bar's font. A fresh device context carries the
// system font, so the font has to be selected before measuring. The status bar's window must exist
// and the text must not be NULL.
int CMainFrame::StatusTextWidth(LPCSTR pszText)
{
    CClientDC dc(&m_wndStatusBar);
    CScopedSelect selFont(dc.GetSafeHdc(), g_PaintManager->GetNormalFont());
    return dc.GetTextExtent(pszText, (int)strlen(pszText)).cx;
}

// Saves the bar arrangement while the bars still have their windows; after the base call there
// would be nothing left to read. The command profiles let go of their windows here as well, those
// of the two CAN monitor frames included.
BOOL CMainFrame::DestroyWindow()
{
    CWinApp* pApp = AfxGetApp();
    CExtControlBar::SaveBarStateToRegistry(this, pApp->m_pszRegistryKey, pApp->m_pszProfileName,
                                           pApp->m_pszProfileName);
    g_CmdManager->DetachProfileWindows(pApp->m_pszProfileName);
    g_CmdManager->DetachProfileWindows("CCANMonitorRxFrameWnd");
    g_CmdManager->DetachProfileWindows("CCANMonitorTxFrameWnd");
    return CFrameWnd::DestroyWindow();
}

// The menu bar gets a message first, then the theme code, and the framework last. The framework's
// part turns keys into accelerator commands, so a key the menu bar wants must reach it before
// that.
BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndMenuBar.GetSafeHwnd() != NULL && m_wndMenuBar.TranslateFrameMessage(pMsg))
        return TRUE;
    if (PreTranslateThemeMessage(pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

// Runs while the window handle is still valid, which killing the timers and destroying the child
// windows need. The base call therefore comes last.
void CMainFrame::OnDestroy()
{
    // The counterpart of AddWindow at the end of OnCreate; without it the snapper would keep a
    // pointer to a destroyed frame.
    if (CSnapper* pSnapper = CSnapper::g_pAppSnapper)
        pSnapper->RemoveWindow(this);
    // Open previews close while their views are still there to take them back.
    ReportVorschauSchliessen();
    if (m_nFlashTimer != 0)
        KillTimer(m_nFlashTimer);
    if (m_nProgressTimer != 0)
        KillTimer(m_nProgressTimer);
    if (m_menuTheme.GetSafeHmenu() != NULL)
        m_menuTheme.DestroyMenu();
    if (m_wndLogo.GetSafeHwnd() != NULL)
        m_wndLogo.DestroyWindow();
    m_nFlashTimer = m_nProgressTimer = 0;
    // The progress bar goes with the status bar's pane.
    m_pProgress = NULL;
    // The document goes with this frame: the model must not reach it any more.
    if (CVELKAppHost* pHost = VELKGetApp()->GetHost())
        pHost->SetClosed();
    CFrameWnd::OnDestroy();
}

namespace {

// The dialog or message box whose modal loop runs on the frame's thread, or
// NULL: a dialog that disabled the frame (its owner) or a visible message box
// of the thread (the print path's paper note has no owner and leaves the frame
// enabled). The program's own modeless dialogs (the tester choice) are objects
// of ours and do not count.
HWND FindModalBox(HWND hFrame)
{
    // With no popup open, GetLastActivePopup returns the frame itself. A disabled frame thus never
    // gives NULL, and OnClose has to compare the result with its own handle.
    if (!::IsWindowEnabled(hFrame))
        return ::GetLastActivePopup(hFrame);
    HWND hBox = NULL;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            // Windows cuts a longer class name to fit the buffer. A cut name has 15 characters and
            // so cannot be taken for the six of "#32770", the class of dialogs and message boxes.
            char szClass[16] = "";
            if (!::IsWindowVisible(h) || !::IsWindowEnabled(h) || ::GetClassNameA(h, szClass, sizeof(szClass)) == 0
                || lstrcmpA(szClass, "#32770") != 0 || CWnd::FromHandlePermanent(h) != NULL)
                return TRUE;
            *reinterpret_cast<HWND*>(l) = h;
            // FALSE ends the enumeration at the first match; the TRUE above goes on to the next
            // window.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&hBox));
    return hBox;
}

} // namespace

// Closing passes three gates in turn: no modal loop is running, the user agrees to lose measured
// data, and both monitor windows let themselves be closed. Only then does the base class destroy
// the frame. A return before that leaves everything open.
void CMainFrame::OnClose()
{
    // A close that arrives inside a modal loop (a posted WM_CLOSE, the task
    // bar's close) would destroy the frame and its document under the code
    // that waits for the box: it is ignored and the box comes to the front.
    if (HWND hBox = FindModalBox(m_hWnd)) {
        // A disabled frame without a popup comes back as its own handle. The close is ignored then
        // too, but there is no box to bring forward.
        if (hBox != m_hWnd)
            ::SetForegroundWindow(hBox);
        return;
    }
    // Starts as yes, so that a close without measured data, document or model goes through without
    // a question.
    int nAnswer = IDYES;
    CVELKDoc* pDoc = g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL;
    CMessungenListe* pListe =
        pDoc != NULL && pDoc->GetDocDaten() != NULL ? pDoc->GetDocDaten()->GetMessungenListe() : NULL;
    // The question comes up as soon as one of the standard measurements 1, 3 or 4 holds data.
    if (pListe != NULL
        && (pListe->HasStandardmessungDaten(1) || pListe->HasStandardmessungDaten(3)
            || pListe->HasStandardmessungDaten(4))) {
        nAnswer = DNAAMessageBox(this, CStringEx(597), CStringEx(598), MB_YESNO | MB_ICONQUESTION, "MessdatenVorhanden",
                                 IDYES);
    }
    if (nAnswer != IDYES)
        return;
    CVELKApp* pApp = VELKGetApp();
    // The transmit monitor is asked first; if it refuses, the receive monitor is not asked at all.
    if (!pApp->CanCloseTxMonitor() || !pApp->CanCloseRxMonitor())
        return;
    CFrameWnd::OnClose();
}

// The snapper sees each message before the frame does and may consume it. It gets lParam as a RECT
// pointer whatever the message is, so the pointer has a meaning only for messages that do carry a
// rectangle, such as WM_MOVING.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CSnapper* pSnapper = CSnapper::g_pAppSnapper)
        if (pSnapper->ProcessMessage(this, message, wParam, (RECT*)lParam))
            return TRUE;
    // A query for suspend is denied only while a measurement runs and the option asks for it;
    // otherwise it takes the normal way through the base class.
    if (message == WM_POWERBROADCAST && wParam == PBT_APMQUERYSUSPEND && g_pVELKModell != NULL
        && g_pVELKModell->IsMeasurementRunning() && VELKGetApp()->m_Options.nDenySuspend != 0)
        return BROADCAST_QUERY_DENY;
    return CExtNCW<CFrameWnd>::WindowProc(message, wParam, lParam);
}

// The gate for layouts while the bars are being made. A held call is not lost: DelayRecalcLayout
// notes it, and the framework makes it up when the program is idle. Whoever sets m_bHoldLayout has
// to clear it and lay out once afterwards, as OnCreate does.
void CMainFrame::RecalcLayout(BOOL bNotify)
{
    if (m_bHoldLayout) {
        DelayRecalcLayout(bNotify);
        return;
    }
    PlaceLogo();
    CFrameWnd::RecalcLayout(bNotify);
}

void CMainFrame::ActivateFrame(int nCmdShow)
{
    // The base class shows the window here, perhaps for the first time, so the size is fitted once
    // more.
    CFrameWnd::ActivateFrame(nCmdShow);
    FitToView();
}

// Sizes the frame around the active view. With no active view, or one that is not a scroll view,
// the size stays as it is.
void CMainFrame::FitToView()
{
    // Shrinking first, then exactly: a menu bar that wraps in the narrower
    // frame takes height from the view, which the second pass gives back.
    if (CScrollView* pView = DYNAMIC_DOWNCAST(CScrollView, GetActiveView())) {
        pView->ResizeParentToFit(TRUE);
        pView->ResizeParentToFit(FALSE);
    }
}

// Builds the title from program, document and view name, with a star before a modified document.
// Program "P", modified document "D" and view "V" give "P - *D - V"; without a document, or with
// bAddToTitle FALSE, it is "P - V".
void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDoc = GetActiveDocument();
    CString strTitle = m_strTitle;
    if (bAddToTitle && pDoc != NULL) {
        strTitle += " - ";
        if (pDoc->IsModified())
            strTitle += "*";
        strTitle += pDoc->GetTitle();
    }
    strTitle += " - ";
    strTitle += m_strTitleName;
    // The framework asks for the title again and again, so the caption is set only when the text
    // differs, which spares it needless repainting.
    CString strOld;
    GetWindowText(strOld);
    if (strOld != strTitle)
        SetWindowText(strTitle);
}

// The template id of the view on show, or 0 when none is active or the active one is not in
// m_apViews.
UINT CMainFrame::GetActiveTemplateId() const
{
    CView* pView = const_cast<CMainFrame*>(this)->GetActiveView();
    for (int i = 0; i < VELK_VIEW_COUNT; ++i)
        if (pView != NULL && m_apViews[i] == pView)
            return g_aVELKViews[i].nTemplateId;
    return 0;
}

// Exchanges the view on show for the one with the given template id. The steps build on each
// other: ids first, then activation, then visibility, and the layout last, since the frame lays
// out the child that carries AFX_IDW_PANE_FIRST. An unknown id, a view not yet made and the view
// already on show change nothing.
void CMainFrame::SwitchView(UINT nTemplateId)
{
    CView* pOld = GetActiveView();
    CVELKFormViewEx* pTarget = NULL;
    for (int i = 0; i < VELK_VIEW_COUNT; ++i)
        if (g_aVELKViews[i].nTemplateId == nTemplateId)
            pTarget = m_apViews[i];
    if (pTarget == NULL || pTarget == pOld || pOld == NULL)
        return;
    // An open preview closes first: closing it later would show its view
    // again beside the new one.
    ReportVorschauSchliessen();
    // The old view gets its own template id back, the id the others were created with. This must
    // come before SetActiveView, because GetActiveTemplateId goes by the active view, and before
    // the next line, so that two children never carry the pane id at once.
    pOld->SetDlgCtrlID((int)GetActiveTemplateId());
    pTarget->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    SetActiveView(pTarget);
    static_cast<CVELKFormViewEx*>(pOld)->ShowView(SW_HIDE);
    pTarget->ShowView(SW_SHOW);
    // Whether the symbol shows depends on the active view, so it is set after the activation.
    ShowTriggerSymbol(FALSE);
    SetViewTitle(nTemplateId);
    RecalcLayout(TRUE);
    FitToView();
    // From here on painting is forced at once instead of waiting for the message queue, so that
    // view and bars change together.
    pTarget->UpdateWindow();
    // Runs the tool bar's update handlers now rather than at the next idle time, which brings the
    // pressed view button in line with the new view.
    m_wndToolBar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    m_wndToolBar.UpdateWindow();
    m_wndInfoBar.UpdateWindow();
    m_wndStatusBar.UpdateWindow();
}

// An id without a title text keeps the former view name; the title is rebuilt either way.
void CMainFrame::SetViewTitle(UINT nTemplateId)
{
    UINT nString = 0;
    switch (nTemplateId) {
        case IDD_VELK_VIEW1: nString = IDS_VELK_TITEL_VIEW1; break;
        case IDD_VELK_VIEW2: nString = IDS_VELK_TITEL_VIEW2; break;
        case IDD_VELK_VIEW3: nString = IDS_VELK_TITEL_VIEW3; break;
        case IDD_VELK_VIEW4: nString = IDS_VELK_TITEL_VIEW4; break;
        case IDD_VELK_VIEW5: nString = IDS_VELK_TITEL_VIEW5; break;
        default: break;
    }
    if (nString != 0)
        m_strTitleName = CStringEx(nString);
    OnUpdateFrameTitle(TRUE);
}

// Shows the trigger icon, or clears the pane when the active view has no trigger symbol. Icon 4 is
// the flash and icon 5 the state at rest, to which OnTimer returns after 100 ms.
void CMainFrame::ShowTriggerSymbol(BOOL bFlash)
{
    CView* pView = GetActiveView();
    BOOL bShow = pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CVELKFormViewEx))
                 && static_cast<CVELKFormViewEx*>(pView)->HatTriggerSymbol();
    int nIndex = m_wndStatusBar.CommandToIndex(ID_VELK_PANE_TRIGGER);
    if (nIndex >= 0)
        m_wndStatusBar.SetPaneIcon(nIndex, bShow ? m_ahIcons[bFlash ? 4 : 5] : NULL);
}

// The command the stop/abort button at index 14 must carry instead of its
// own; 0 when it carries the right one (or there is no such button).
static UINT StopAbortExchange(CVELKToolBar& bar)
{
    if (g_pVELKModell == NULL || bar.GetSafeHwnd() == NULL)
        return 0;
    // While the model's enable flag 2 is set the button is to carry stop, otherwise abort.
    UINT nWant = g_pVELKModell->GetEnableFlag(2) ? ID_VELK_STOPP_GROSS : ID_VELK_ABBRUCH_GROSS;
    CExtBarButton* pButton = bar.GetButton(14);
    if (pButton == NULL)
        return 0;
    UINT nHas = pButton->GetCmdID(false);
    // A button at 14 with some other command is left alone. If the flag asks for stop and the
    // button has abort, the result is stop; after the exchange the two agree and the result is 0,
    // so updates do not post forever.
    return (nHas == ID_VELK_STOPP_GROSS || nHas == ID_VELK_ABBRUCH_GROSS) && nHas != nWant ? nWant : 0;
}

// Does nothing when the button is already right, so it may be called at any time. It deletes a
// button object and must therefore not run inside the tool bar's own loop over its buttons;
// OnCmdMsg goes through a posted message for that reason.
void CMainFrame::UpdateStopAbortButton()
{
    UINT nWant = StopAbortExchange(m_wndToolBar);
    if (nWant == 0)
        return;
    m_wndToolBar.RemoveButton(14, false);
    m_wndToolBar.InsertButton(14, nWant, true);
    RecalcLayout(TRUE);
}

// Stop's and abort's update handlers are the active view's; after them the
// frame asks for the exchange. It is posted: the update runs inside the tool
// bar's loop over its buttons, which would go on with the deleted button.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    BOOL bResult = CExtNCW<CFrameWnd>::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // With pHandlerInfo set, the framework only asks who would handle the command, and nothing is
    // exchanged. m_bStopAbortPosted keeps it to one message in the queue, however many of the four
    // ids are updated before it arrives.
    if (nCode == CN_UPDATE_COMMAND_UI && pHandlerInfo == NULL
        && (nID == ID_VELK_STOPP || nID == ID_VELK_ABBRUCH || nID == ID_VELK_STOPP_GROSS
            || nID == ID_VELK_ABBRUCH_GROSS)
        && !m_bStopAbortPosted && StopAbortExchange(m_wndToolBar) != 0)
        m_bStopAbortPosted = PostMessage(WM_VELK_STOPABBRUCH) != FALSE;
    return bResult;
}

LRESULT CMainFrame::OnStopAbortButton(WPARAM, LPARAM)
{
    // Cleared first, so that a later update can post again. Whether an exchange is still needed is
    // worked out afresh, as the flag may have changed back in the meantime.
    m_bStopAbortPosted = false;
    UpdateStopAbortButton();
    return 0;
}

// The number of values in the section, one per stored answer; 0 when the key cannot be opened or
// the query fails.
int CMainFrame::EnumDoNotAskAgainAnswers()
{
    HKEY hKey = AfxGetApp()->GetSectionKey("DoNotAskAgainMessageBox");
    if (hKey == NULL)
        return 0;
    DWORD nValues = 0;
    ::RegQueryInfoKeyA(hKey, NULL, NULL, NULL, NULL, NULL, NULL, &nValues, NULL, NULL, NULL, NULL);
    ::RegCloseKey(hKey);
    return (int)nValues;
}

// Deletes the stored answers value by value and leaves the section itself in place.
void CMainFrame::ResetDoNotAskAgainAnswers()
{
    HKEY hKey = AfxGetApp()->GetSectionKey("DoNotAskAgainMessageBox");
    if (hKey == NULL)
        return;
    DWORD nValues = 0;
    ::RegQueryInfoKeyA(hKey, NULL, NULL, NULL, NULL, NULL, NULL, &nValues, NULL, NULL, NULL, NULL);
    // The count taken beforehand bounds the loop, so it ends even if a value cannot be deleted and
    // turns up at index 0 again.
    for (DWORD i = 0; i < nValues; ++i) {
        char szName[256];
        // Reset in each round, because RegEnumValue overwrites it with the length of the name
        // found.
        DWORD cch = sizeof(szName);
        // Always index 0, since each deletion moves the rest down. With values A, B and C a rising
        // index would delete A, then C, and leave B behind.
        if (::RegEnumValueA(hKey, 0, szName, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        ::RegDeleteValueA(hKey, szName);
    }
    ::RegCloseKey(hKey);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    // The flash ends after a single tick: the icon goes back to rest and the timer is removed.
    if (nIDEvent == m_nFlashTimer && m_nFlashTimer != 0) {
        ShowTriggerSymbol(FALSE);
        KillTimer(m_nFlashTimer);
        m_nFlashTimer = 0;
    } else if (nIDEvent == m_nProgressTimer && ProgressCtrl() != NULL && m_pProgress->IsWindowVisible()) {
        int nLower, nUpper;
        m_pProgress->GetRange(nLower, nUpper);
        // The unsigned difference stays right when the tick count wraps. The bar runs 100 ms, one
        // timer period, behind the clock and is held within its range: with 0 to 5000, 50 ms give
        // -50 and so 0, 1600 ms give 1500, and 6000 ms give 5900 and so 5000.
        int nElapsed = (int)(::GetTickCount() - m_dwProgressStart) - 100;
        int nPos = nElapsed > nUpper ? nUpper : nElapsed;
        if (nPos < nLower)
            nPos = nLower;
        m_pProgress->SetPos(nPos);
    }
    CFrameWnd::OnTimer(nIDEvent);
}

LRESULT CMainFrame::OnUpdateTriggerSymbol(WPARAM wParam, LPARAM)
{
    ShowTriggerSymbol(wParam != 0);
    return 0;
}

CExtStatusBarProgressCtrl* CMainFrame::ProgressCtrl()
{
    // The pane destroys the control with its window, which deletes the object.
    if (m_pProgress != NULL
        && (m_wndStatusBar.GetSafeHwnd() == NULL
            || m_wndStatusBar.GetPaneControl(ID_VELK_PANE_PROGRESS) != m_pProgress->m_hWnd))
        m_pProgress = NULL;
    return m_pProgress;
}

// Shows (wParam nonzero) or removes the progress bar of a running timeout in the status bar. Pane
// and control are made on the first showing; a further call while they exist just starts the bar
// again from 0. Without a document it does nothing in either case.
LRESULT CMainFrame::OnProgressTimeoutSetVisible(WPARAM wParam, LPARAM)
{
    CVELKDoc* pDoc = g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL;
    if (pDoc == NULL)
        return 0;
    if (wParam == 0) {
        if (m_nProgressTimer != 0)
            KillTimer(m_nProgressTimer);
        m_nProgressTimer = 0;
        if (m_wndStatusBar.CommandToIndex(ID_VELK_PANE_PROGRESS) >= 0)
            m_wndStatusBar.RemovePane(ID_VELK_PANE_PROGRESS);
        m_pProgress = NULL;
        return 0;
    }
    // Inserted at index 1, so trigger, tester and connection move to 2, 3 and 4 until the pane is
    // removed.
    if (m_wndStatusBar.CommandToIndex(ID_VELK_PANE_PROGRESS) < 0) {
        if (!m_wndStatusBar.AddPane(ID_VELK_PANE_PROGRESS, 1))
            return 0;
        m_wndStatusBar.SetPaneWidth(1, 200);
    }
    if (ProgressCtrl() == NULL) {
        CExtStatusBarProgressCtrl* pCtrl = new CExtStatusBarProgressCtrl;
        // A failed Create leaves the object to us.
        if (!pCtrl->Create(WS_CHILD, CRect(0, 0, 0, 0), &m_wndStatusBar, IDC_VELK_PROGRESS)) {
            delete pCtrl;
            return 0;
        }
        pCtrl->ModifyStyleEx(WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
        pCtrl->SetPos(0);
        CVELKDocDaten* pDaten = pDoc->GetDocDaten();
        int nTimeout = pDaten != NULL ? (int)pDaten->GetTimeout() : 0;
        // The range is in milliseconds, as OnTimer sets the position from the tick count: a
        // timeout of 5000 gives 0 to 5000. A timeout of -1 gives 0 to 0, and the bar stays at its
        // start.
        pCtrl->SetRange32(0, nTimeout == -1 ? 0 : nTimeout);
        if (pDaten != NULL)
            pCtrl->SetWindowText(pDaten->GetTimeoutText());
        // From here on the pane owns the control and destroys it together with itself; before
        // that, a failure has to be cleaned up here.
        if (!m_wndStatusBar.AddPaneControl(pCtrl, ID_VELK_PANE_PROGRESS, true)) {
            pCtrl->DestroyWindow();
            return 0;
        }
        m_pProgress = pCtrl;
    }
    m_pProgress->SetPos(0);
    m_pProgress->ShowWindow(SW_SHOW);
    // The zero point for the elapsed time in OnTimer; set on each showing, also when the timer is
    // already running.
    m_dwProgressStart = ::GetTickCount();
    if (m_nProgressTimer == 0)
        m_nProgressTimer = SetTimer(PROGRESS_TIMER, 100, NULL);
    return 0;
}

// wParam is the index into m_ahIcons, with 0 clearing the pane. It is unsigned, so the one
// comparison keeps out negative values too.
LRESULT CMainFrame::OnShowIndicator(WPARAM wParam, LPARAM)
{
    int nIndex = m_wndStatusBar.CommandToIndex(ID_VELK_PANE_VERBINDUNG);
    if (nIndex >= 0 && wParam < 6)
        m_wndStatusBar.SetPaneIcon(nIndex, m_ahIcons[wParam]);
    return 0;
}

// The debug window's menu (on its own thread) marks the level the model
// holds and enables its items with a tester, as published here.
static void PublishDebugLevel()
{
    // -1 means that no tester is connected and no level is to be marked. The callers have checked
    // the model for NULL.
    g_nVELKDebugLevelShown = g_pVELKModell->IsConnected() ? g_pVELKModell->GetDebugLevel() : -1;
    g_bVELKTesterConnectedShown = g_pVELKModell->IsConnected();
}

// Passes a changed status on and lets a new trigger flash. The active view is sent the message and
// has handled it before the rest runs; the monitor frames get it posted and the frame does not
// wait for them.
LRESULT CMainFrame::OnStatusChanged(WPARAM wParam, LPARAM lParam)
{
    if (CView* pView = GetActiveView())
        pView->SendMessage(WM_USER_VELKSTATUSCHANGED, wParam, lParam);
    VELKGetApp()->PostToTxMonitorFrame(WM_USER_VELKSTATUSCHANGED, wParam, lParam);
    VELKGetApp()->PostToRxMonitorFrame(WM_USER_VELKSTATUSCHANGED, wParam, lParam);
    if (g_pVELKModell != NULL) {
        PublishDebugLevel();
        // Byte 3 of the status holds the trigger. For the sequence 0, 5, 5, 6, 0 the symbol is at
        // rest, flashes, is left alone, flashes again and is set to rest.
        BYTE bTrigger = g_pVELKModell->GetStatus()[3];
        if (bTrigger == 0) {
            ShowTriggerSymbol(FALSE);
        } else if (bTrigger != s_bLetzterTrigger) {
            ShowTriggerSymbol(TRUE);
            // A flash still running is started afresh, so that the new trigger is seen for its
            // full 100 ms.
            if (m_nFlashTimer != 0)
                KillTimer(m_nFlashTimer);
            m_nFlashTimer = SetTimer(FLASH_TIMER, 100, NULL);
        }
        // Stored for 0 as well, so the same trigger flashes again after a pause.
        s_bLetzterTrigger = bTrigger;
    }
    return 0;
}

LRESULT CMainFrame::OnBusInfoChanged(WPARAM wParam, LPARAM lParam)
{
    // The dialog may not have a window yet, or may have lost it; the message is dropped then.
    if (m_wndInfoBar.GetDlg().GetSafeHwnd() != NULL)
        m_wndInfoBar.GetDlg().SendMessage(WM_USER_VELKBUSINFOCHANGED, wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnCanMonitorInfoChanged(WPARAM wParam, LPARAM lParam)
{
    VELKGetApp()->PostToTxMonitorFrame(WM_USER_VELKCANMONITORINFOCHANGED, wParam, lParam);
    VELKGetApp()->PostToRxMonitorFrame(WM_USER_VELKCANMONITORINFOCHANGED, wParam, lParam);
    return 0;
}

// wParam points to the text itself, so the text must live until the message has been handled. With
// a tester connected the pane takes the width of the text; without one it keeps its width and the
// text stands at the left. With lParam 0 the width may change but the text is not set.
LRESULT CMainFrame::OnShowStatus(WPARAM wParam, LPARAM lParam)
{
    LPCSTR pszText = (LPCSTR)wParam;
    int nIndex = m_wndStatusBar.CommandToIndex(ID_VELK_PANE_TESTER);
    if (nIndex < 0 || pszText == NULL)
        return 0;
    BOOL bConnected = g_pVELKModell != NULL && g_pVELKModell->IsConnected();
    if (bConnected)
        m_wndStatusBar.SetPaneWidth(nIndex, StatusTextWidth(pszText));
    if (lParam != 0) {
        m_wndStatusBar.SetPaneDrawTextFlags(nIndex, bConnected ? DT_SINGLELINE | DT_VCENTER | DT_CENTER
                                                               : DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        m_wndStatusBar.SetPaneText(nIndex, pszText, TRUE);
    }
    return 0;
}

LRESULT CMainFrame::OnShowCanTypNotSupportedDlg(WPARAM, LPARAM)
{
    if (g_pVELKModell == NULL)
        return 0;
    CString strText;
    strText.Format(CStringEx(IDS_VELK_CANTYP_NICHT_UNTERSTUETZT),
                   (LPCSTR)g_pVELKModell->GetSupportedCanTypesText(FALSE));
    MessageBox(strText, CStringEx(AFX_IDS_APP_TITLE), MB_ICONEXCLAMATION);
    return 0;
}

LRESULT CMainFrame::OnOpenAboutDlg(WPARAM, LPARAM)
{
    CString strText;
    strText.Format(CStringEx(IDS_VELK_VERSIONSKONFLIKT), 2, 20, 1, 65);
    MessageBox(strText, CStringEx(IDS_VELK_VERSIONSKONFLIKT_TITEL), MB_ICONEXCLAMATION);
    // Comes after the conflict message has been answered and returns only when the About dialog is
    // closed.
    OnAbout();
    return 0;
}

LRESULT CMainFrame::OnCloseAboutDlg(WPARAM, LPARAM)
{
    // The dialog is only asked to close. Its object is deleted in OnAbout once DoModal has
    // returned, so it must not be deleted here.
    if (m_pAboutDlg != NULL && m_pAboutDlg->GetSafeHwnd() != NULL)
        m_pAboutDlg->SendMessage(WM_CLOSE);
    return 0;
}

LRESULT CMainFrame::OnThemeSwitchBeforeChanging(WPARAM, LPARAM)
{
    // The tester choice is put away before the theme changes.
    if (g_pVELKModell != NULL)
        g_pVELKModell->HideDeviceSelectDlg();
    return 0;
}

// While the dialog is open m_pAboutDlg is set. That keeps a second one from opening and lets
// OnCloseAboutDlg reach the first.
void CMainFrame::OnAbout()
{
    if (m_pAboutDlg != NULL)
        return;
    m_pAboutDlg = new CAboutDlg(NULL);
    m_pAboutDlg->DoModal();
    delete m_pAboutDlg;
    m_pAboutDlg = NULL;
}

// Opens the manual from the program's folder with the viewer registered for its file type, or
// tells that none was found.
void CMainFrame::OnManual()
{
    // The message box below handles messages while it is open, so the command could come in again.
    // The mark is cleared at the very end; a return added in between has to clear it too.
    static BOOL s_bBusy = FALSE;
    if (s_bBusy)
        return;
    s_bBusy = TRUE;
    char szFolder[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szFolder, MAX_PATH - 1);
    // Cuts the module path at its last backslash, which leaves the program's folder.
    char* pSlash = strrchr(szFolder, '\\');
    if (pSlash != NULL) {
        *pSlash = 0;
        if (szFolder[0] != 0) {
            CString strFile = CStringEx(IDS_VELK_HANDBUCH_DATEI);
            // Zeroed and one longer than the system fills: reading on past
            // the viewer's end stops inside the buffer.
            char szViewer[MAX_PATH + 1] = {};
            ::FindExecutableA(strFile, szFolder, szViewer);
            // A viewer path with a blank may come back cut at the blank.
            size_t nLen = strlen(szViewer);
            // "C:\Program Files\v.exe" may come back as "C:\Program", a zero byte and
            // "Files\v.exe". The length is then 10, and the blank written at position 10 joins the
            // two parts again. The upper bound keeps the buffer's last zero in place.
            if (strstr(szViewer, ".exe") == NULL && nLen > 0 && nLen < MAX_PATH)
                szViewer[nLen] = ' ';
            char* pExe = strstr(szViewer, ".exe");
            if (pExe == NULL) {
                CString strText;
                strText.Format(CStringEx(IDS_VELK_HANDBUCH_FEHLER), (LPCSTR)strFile, szFolder);
                MessageBox(strText, CStringEx(IDS_VELK_HANDBUCH_TITEL), MB_ICONEXCLAMATION);
            } else {
                // Ends the string right behind ".exe", which drops arguments that may follow the
                // viewer's path.
                pExe[4] = 0;
                CString strCmd;
                // Both paths are quoted, so blanks in them do not split the command line.
                strCmd.Format("\"%s\" \"%s\\%s\"", szViewer, szFolder, (LPCSTR)strFile);
                ::WinExec(strCmd, SW_SHOW);
            }
        }
    }
    s_bBusy = FALSE;
}

void CMainFrame::OnView1()
{
    SwitchView(IDD_VELK_VIEW1);
}
void CMainFrame::OnView2()
{
    SwitchView(IDD_VELK_VIEW2);
}
void CMainFrame::OnView3()
{
    SwitchView(IDD_VELK_VIEW3);
}
void CMainFrame::OnView4()
{
    SwitchView(IDD_VELK_VIEW4);
}
void CMainFrame::OnView5()
{
    SwitchView(IDD_VELK_VIEW5);
}

// Serves two id ranges that both lead to an index into g_aVELKViews: 32975 gives 32975 - 32973 =
// 2, the third view. The test relies on the ID_VELK_ANSICHT ids lying below 32973. Switching is
// blocked here during a measurement; SwitchView itself does not check that.
void CMainFrame::OnUpdateView(CCmdUI* pCmdUI)
{
    UINT nIndex = pCmdUI->m_nID >= 32973 ? pCmdUI->m_nID - 32973 : pCmdUI->m_nID - ID_VELK_ANSICHT1;
    pCmdUI->Enable(g_pVELKModell == NULL || !g_pVELKModell->IsMeasurementRunning());
    pCmdUI->SetCheck(nIndex < VELK_VIEW_COUNT && GetActiveTemplateId() == g_aVELKViews[nIndex].nTemplateId);
}

// The command id is also the id of the bar's window, which is how GetControlBar finds it, so a bar
// must be created with its command's id. TRUE tells the framework that the command is done.
BOOL CMainFrame::OnBarToggle(UINT nID)
{
    if (CControlBar* pBar = GetControlBar(nID))
        ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
    // A bar shown or hidden changes the space left for the view, so the frame is fitted to it
    // again.
    FitToView();
    RecalcLayout(TRUE);
    return TRUE;
}

void CMainFrame::OnUpdateBarToggle(CCmdUI* pCmdUI)
{
    if (CControlBar* pBar = GetControlBar(pCmdUI->m_nID))
        pCmdUI->SetCheck(pBar->IsVisible());
}

void CMainFrame::OnSelectTester()
{
    if (g_pVELKModell != NULL)
        g_pVELKModell->ShowDeviceSelectDlg();
}

BOOL CMainFrame::IsDeviceSelectDlgVisible()
{
    CDeviceSelectDlg* pDlg = g_pVELKModell != NULL ? g_pVELKModell->GetDeviceSelectDlg() : NULL;
    return pDlg != NULL && pDlg->GetSafeHwnd() != NULL && pDlg->IsWindowVisible();
}

void CMainFrame::OnUpdateSelectTester(CCmdUI* pCmdUI)
{
    if (g_pVELKModell == NULL)
        return;
    // While the tester choice is on screen its command is off, and likewise during a measurement.
    pCmdUI->Enable(!g_pVELKModell->IsMeasurementRunning() && !IsDeviceSelectDlgVisible());
}

void CMainFrame::OnDebugLevel(UINT nID)
{
    if (g_pVELKModell != NULL && g_pVELKModell->IsConnected()) {
        // The message map admits levels 0 to 5 only, so the difference fits a byte.
        g_pVELKModell->VELKWriteDebugLevel((BYTE)(nID - ID_VELK_DEBUGLEVEL0));
        // The tester's status does not change with its level.
        PublishDebugLevel();
    }
}

void CMainFrame::OnUpdateDebugLevel(CCmdUI* pCmdUI)
{
    if (g_pVELKModell == NULL)
        return;
    pCmdUI->Enable(g_pVELKModell->IsConnected());
    pCmdUI->SetRadio(g_pVELKModell->GetDebugLevel() == pCmdUI->m_nID - ID_VELK_DEBUGLEVEL0);
}

void CMainFrame::OnDebugWindow()
{
    VELKGetApp()->ShowOutputWindow(SW_SHOWNORMAL);
}

// Asks for an XML file and hands it to the model, which runs the import for view 4.
void CMainFrame::OnImportLorvanta()
{
    if (g_pVELKModell == NULL)
        return;
    CString strFilter;
    strFilter.LoadString(853);
    CFileDialog dlg(TRUE, ".xml", NULL, 0x806, strFilter, this);
    if (dlg.DoModal() != IDOK)
        return;
    // Only after the dialog is confirmed, so a cancelled import leaves the user in the current
    // view.
    SwitchView(IDD_VELK_VIEW4);
    g_pVELKModell->StartImport(4, dlg.GetPathName());
}

void CMainFrame::OnSettings()
{
    VELKShowProgOptions(this, 0);
}

void CMainFrame::OnProperties()
{
    VELKShowDocOptions(this, 0);
}

// Shared by the file, settings, properties, import and printer setup commands, so that none of
// them can be started from the user interface during a measurement. Without a model the state of
// the command is left as it was.
void CMainFrame::OnUpdateNoMeasurement(CCmdUI* pCmdUI)
{
    if (g_pVELKModell != NULL)
        pCmdUI->Enable(!g_pVELKModell->IsMeasurementRunning());
}

// For commands that talk to the tester: they need a connection and must not disturb a measurement.
void CMainFrame::OnUpdateConnectedIdle(CCmdUI* pCmdUI)
{
    if (g_pVELKModell != NULL)
        pCmdUI->Enable(g_pVELKModell->IsConnected() && !g_pVELKModell->IsMeasurementRunning());
}

void CMainFrame::OnSerialNumber()
{
    if (g_pVELKModell == NULL)
        return;
    // The result is a set of bits; without the failure bit no message appears.
    if ((g_pVELKModell->ChangeSerialNumber() & CVELKModell::SERIAL_CHANGE_FAILED) != 0)
        MessageBox(CStringEx(IDS_VELK_SERIENNUMMER_FEHLER), CStringEx(AFX_IDS_APP_TITLE), MB_ICONEXCLAMATION);
}

void CMainFrame::OnFileSave()
{
    if (CDocument* pDoc = GetActiveDocument())
        pDoc->DoFileSave();
}

void CMainFrame::OnFileSaveAs()
{
    if (CDocument* pDoc = GetActiveDocument())
        pDoc->DoSave(NULL);
}
