/*
 * Runs the transmit and receive windows of the CAN monitor on a common base frame that builds the
 * bars, the LED and the window placement. Status messages make TakeModelStatus copy the model's
 * state into the document, and SelectLEDState shows it. Received records arrive in pool blocks, go
 * into the document's list and are freed, while repainting is held to a slower pace. A close from
 * the application takes two requests, first for consent and then for destruction, which waits
 * while a modal window still runs.
 */
#include <afx.h>
#include <afxwin.h>
#include <afxpriv.h>
#include <shellapi.h>

#include "canmonitor/CANMonitorFrames.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorRxView.h"
#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorTxMessageListe.h"
#include "canmonitor/CANMonitorTxView.h"
#include "base/RegistryHelper.h"
#include "base/StringEx.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/toolbars/ExtBarButtonLED.h"
#include "widgets/FolderBrowser.h"
#include "widgets/Snapper.h"

#include <cstring>
#include <vector>

namespace {

// Menu bar and tool bar share the bar id and the style.
const UINT kBarId = AFX_IDW_TOOLBAR + 5;
const DWORD kBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP | CBRS_GRIPPER
                        | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC;
const UINT kIndicators[] = {ID_SEPARATOR};

// Pairs an LED icon with the text for its tooltip and the status bar. SetLEDState searches by icon
// id, so an icon missing from the table would change the LED but keep the former text.
struct LED_STATE
{
    UINT nIcon;
    UINT nText;
};
const LED_STATE kLEDStates[] = {
    {IDI_CANMON_LED_OK, IDS_CANMON_BUS_OK},
    {IDI_CANMON_LED_INACTIVE, IDS_CANMON_BUS_INACTIVE},
    {IDI_CANMON_LED_WARNING, IDS_CANMON_BUS_WARNING},
    {IDI_CANMON_LED_BUSOFF, IDS_CANMON_BUS_OFF},
    {IDI_CANMON_LED_NOTESTER, IDS_CANMON_BUS_NO_TESTER},
};

// Status byte of the tester's CAN controller (model's CAN-monitor information).
const BYTE kControllerActive = 0x01;
const BYTE kBusOff = 0x02;
const BYTE kBusWarning = 0x04;
// Not among the bits TakeModelStatus reports as changed; the transmit frame reads this one from
// the status byte itself.
const BYTE kTransmitPending = 0x10;

HICON LoadSmallIcon(UINT nId)
{
    // LR_SHARED leaves the icon with the system: repeated loads give the same handle, and callers
    // must not destroy it.
    return (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId), IMAGE_ICON, 16, 16, LR_SHARED);
}

// The format holds two backslash characters: the name is its own section.
CString PlacementSection(LPCTSTR pszClass)
{
    CString str;
    str.Format("%s\\\\%s", "CANMonitor", pszClass);
    return str;
}

// Gives a block that came with a message back to the model's pool. Does nothing for a null block
// or once the model is gone, so handlers can call it without a check.
void FreeBlock(void* pBlock)
{
    if (g_pVELKModell != NULL && pBlock != NULL)
        g_pVELKModell->Pool().Free(pBlock);
}

} // namespace

BOOL g_bCANMonitorForeground = FALSE;

CSnapper* CANMonitorGetSnapper()
{
    return CSnapper::g_pAppSnapper;
}

// Shows a context menu at the cursor. The item texts come from the frame's live menu, so a text
// changed there, as by ChangeColumnItem, appears here too; nMenuResource serves when the frame has
// no menu. Items the source menu does not know are left out.
void CANMonitorTrackMenu(CWnd* pOwner, UINT nMenuResource, const CANMONITOR_MENU_ITEM* pItems, int nCount)
{
    CCANMonitorFrame* pFrame = DYNAMIC_DOWNCAST(CCANMonitorFrame, pOwner->GetParentFrame());
    CMenu* pSource = pFrame != NULL ? pFrame->GetMenu() : NULL;
    // Declared outside the branch because pSource may point to it until the end; its destructor
    // frees the loaded menu.
    CMenu menuResource;
    if (pSource == NULL) {
        if (!menuResource.Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nMenuResource))))
            return;
        pSource = &menuResource;
    }
    CExtPopupMenuWnd* pPopup = CExtPopupMenuWnd::InstantiatePopupMenu(pOwner->m_hWnd, RUNTIME_CLASS(CExtPopupMenuWnd));
    if (pPopup == NULL)
        return;
    if (!pPopup->CreatePopupMenu(pOwner->m_hWnd)) {
        delete pPopup;
        return;
    }
    LPCTSTR pszProfile = g_CmdManager->GetProfileNameForWindow(pOwner->m_hWnd);
    for (int i = 0; i < nCount; i++) {
        const CANMONITOR_MENU_ITEM& item = pItems[i];
        CString strMenu;
        if (pSource->GetMenuString(item.nCmdID, strMenu, MF_BYCOMMAND) <= 0)
            continue;
        const CStringExPopMenu str(strMenu);
        const CString strAccel = str.GetAccelText();
        CExtCmdIcon* pIcon = pszProfile != NULL ? g_CmdManager->GetCommandIcon(pszProfile, item.nCmdID) : NULL;
        // Index -1 appends, so the new item is the last one and ItemGetCount() - 1 below finds it.
        // A failed insert must skip that line, or the item before it would get the wrong state.
        if (!pPopup->ItemInsertSpecific(item.nCmdID, -1, str.GetItemText(),
                                        strAccel.IsEmpty() ? NULL : (LPCTSTR)strAccel, pIcon, item.bChecked ? 1 : 0,
                                        pOwner->m_hWnd))
            continue;
        pPopup->ItemEnable(pPopup->ItemGetCount() - 1, item.bEnabled != FALSE);
    }
    // The view decides the check marks and enabled states: no command-UI pass.
    CPoint pt;
    ::GetCursorPos(&pt);
    // The popup is deleted here only if it could not be shown; after a successful call it is left
    // to the toolkit.
    if (!pPopup->TrackPopupMenu(CExtPopupMenuWnd::TPMX_NO_CMD_UI | CExtPopupMenuWnd::TPMX_NO_HIDE_RARELY, pt.x, pt.y))
        delete pPopup;
}

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorFrame

IMPLEMENT_DYNAMIC(CCANMonitorFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CCANMonitorFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_SYSCOMMAND()
ON_WM_DROPFILES()
ON_COMMAND(ID_CANTX_EXIT, OnClose)
ON_COMMAND(ID_CANRX_EXIT, OnClose)
ON_COMMAND(ID_CANTX_FILE_NEW, OnMonitorFileNew)
ON_COMMAND(ID_CANRX_FILE_NEW, OnMonitorFileNew)
ON_COMMAND(ID_CANTX_FILE_OPEN, OnMonitorFileOpen)
ON_COMMAND(ID_CANRX_FILE_OPEN, OnMonitorFileOpen)
ON_COMMAND(ID_CANTX_LED, OnLED)
ON_COMMAND(ID_CANRX_LED, OnLED)
ON_REGISTERED_MESSAGE(WM_USER_CANMONITOR_SHOW_WND, OnShowWnd)
ON_REGISTERED_MESSAGE(WM_USER_CANMONITOR_CANCLOSEFRAME, OnCanCloseFrame)
ON_REGISTERED_MESSAGE(WM_USER_CANMONITOR_DESTROY_WND, OnDestroyWnd)
ON_WM_ENABLE()
END_MESSAGE_MAP()

CCANMonitorFrame::CCANMonitorFrame() : m_bDestroyWhenEnabled(FALSE)
{}

// Builds the window from the outside in: command profile, bars, LED, docking, then the first
// status display. Returning -1 makes the platform destroy the new window again. The status request
// at the end is posted, since its handler looks for the active document, which is not set up until
// creation is over.
int CCANMonitorFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    g_CmdManager->SetupProfile(GetProfileName(), m_hWnd);
    g_CmdManager->AttachWindowToProfile(GetProfileName(), m_hWnd);
    g_CmdManager->UpdateFromToolBarId(GetProfileName(), GetResourceId());
    // The menu bar takes over the frame's menu.
    if (!MenuBar().Create(CStringEx(IDS_CANMON_MENUBAR), this, kBarId, kBarStyle))
        return -1;
    if (!ToolBar().Create(CStringEx(IDS_CANMON_TOOLBAR), this, kBarId, kBarStyle)
        || !ToolBar().LoadToolBar(GetResourceId(), RGB(192, 192, 192)))
        return -1;
    if (!StatusBar().Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)
        || !StatusBar().SetIndicators(kIndicators, 1))
        return -1;
    if (HasBorderlessStatusPane()) {
        StatusBar().SetNoPaneBorders(true);
        StatusBar().SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 0);
    } else
        StatusBar().SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 0);
    // The LED takes the place of its command's button.
    int nLED = ToolBar().CommandToIndex(GetLEDId());
    // The index is taken before the button goes, so the LED lands in the same place. Once inserted
    // the LED belongs to the tool bar; if the insertion fails it is deleted here and not stored
    // with SetLED.
    if (nLED >= 0 && ToolBar().RemoveButton(nLED, false)) {
        CExtBarButtonLED* pLED = new CExtBarButtonLED(&ToolBar(), GetLEDId(), 0, this);
        if (ToolBar().InsertSpecButton(nLED, pLED, false))
            SetLED(pLED);
        else
            delete pLED;
    }
    // The bars dock in the toolkit's dock bars, as in the main frame: the
    // platform's own ones paint the system face around the bars in every look.
    MenuBar().EnableDocking(CBRS_ALIGN_ANY);
    ToolBar().EnableDocking(CBRS_ALIGN_ANY);
    // The dock bars have to exist before the two DockControlBar calls can place anything in them.
    if (!CExtControlBar::FrameEnableDocking(this, CBRS_ALIGN_ANY, true))
        return -1;
    DockControlBar(&MenuBar());
    DockControlBar(&ToolBar());
    SetStatusIcon(0);
    SetLEDState(IDI_CANMON_LED_NOTESTER);
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        // TRUE throws away the window's copy of the system menu, so the pointer from the condition
        // is stale and has to be fetched again. The new item goes in second place, at position 1.
        GetSystemMenu(TRUE);
        pSysMenu = GetSystemMenu(FALSE);
        pSysMenu->InsertMenu(1, MF_BYPOSITION | MF_STRING, GetResetPositionId(), CStringEx(IDS_CANMON_RESET_POSITION));
    }
    // The tester's state as it is now; later changes come from the main frame.
    PostMessage(WM_USER_VELKSTATUSCHANGED, 0, 0);
    return 0;
}

BOOL CCANMonitorFrame::DestroyWindow()
{
    // The monitor's commands go with its window, also when the main frame
    // has detached the window already: they were made on this thread and
    // are not left to the end of the process.
    g_CmdManager->RemoveProfile(GetProfileName(), true);
    // ActivateFrame gave this window to the snapper; it is taken out while its handle is still
    // valid.
    if (CSnapper* pSnapper = CANMonitorGetSnapper())
        pSnapper->RemoveWindow(this);
    return CFrameWnd::DestroyWindow();
}

BOOL CCANMonitorFrame::PreTranslateMessage(MSG* pMsg)
{
    // The menu bar sees messages before the frame's own accelerators. The handle test covers
    // messages that arrive while the bar does not exist.
    if (MenuBar().GetSafeHwnd() != NULL && MenuBar().TranslateFrameMessage(pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT CCANMonitorFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The snapper comes first and can swallow a message before the frame sees it. lParam is passed
    // as a RECT pointer whatever the message is, so it may be followed only for messages that
    // really carry a rectangle.
    if (CSnapper* pSnapper = CANMonitorGetSnapper())
        if (pSnapper->ProcessMessage(this, message, wParam, (RECT*)lParam))
            return TRUE;
    return CExtNCW<CFrameWnd>::WindowProc(message, wParam, lParam);
}

// The menu bar has taken over the frame's menu, so callers such as CANMonitorTrackMenu and
// GetColumnsMenu get it from there. Returns NULL while the bar has no window.
CMenu* CCANMonitorFrame::GetMenu()
{
    return MenuBar().GetSafeHwnd() != NULL ? MenuBar().GetMenu() : NULL;
}

CCANMonitorDoc* CCANMonitorFrame::GetMonitorDoc()
{
    return DYNAMIC_DOWNCAST(CCANMonitorDoc, GetActiveDocument());
}

void CCANMonitorFrame::SetStatusText(LPCTSTR lpszText)
{
    if (StatusBar().GetSafeHwnd() == NULL)
        return;
    StatusBar().SetPaneText(0, lpszText);
    // Painted at once, so the text shows even if the thread is busy afterwards.
    StatusBar().UpdateWindow();
}

// Stands in for the platform's handling of WM_SETMESSAGESTRING when the frame supplies its own
// text. Like the platform it returns the previous message id and records the new one, because the
// frame's later idle handling depends on both members.
LRESULT CCANMonitorFrame::ShowMessageString(WPARAM nID, LPCTSTR lpszText)
{
    const UINT nLast = m_nIDLastMessage;
    SetStatusText(lpszText);
    m_nIDLastMessage = m_nIDTracking = (UINT)nID;
    return nLast;
}

CString CCANMonitorFrame::GetStatusText()
{
    CString str;
    if (StatusBar().GetSafeHwnd() != NULL)
        StatusBar().GetPaneText(0, str);
    return str;
}

void CCANMonitorFrame::SetStatusIcon(UINT nIcon)
{
    if (StatusBar().GetSafeHwnd() != NULL)
        StatusBar().SendMessage(SB_SETICON, 0, (LPARAM)(nIcon != 0 ? LoadSmallIcon(nIcon) : NULL));
}

// Sets icon and text together. An unchanged icon ends the call early, which matters because status
// messages also arrive when nothing about the LED has changed. The text is stored even without a
// button, since the frames show it for the LED's command.
void CCANMonitorFrame::SetLEDState(UINT nIcon)
{
    if (nIcon == GetLEDIcon())
        return;
    SetLEDIcon(nIcon);
    for (const LED_STATE& s : kLEDStates)
        if (s.nIcon == nIcon)
            LEDText() = CStringEx(s.nText);
    CExtBarButtonLED* pLED = GetLED();
    if (pLED != NULL && ToolBar().GetSafeHwnd() != NULL) {
        pLED->SetIcon(LoadSmallIcon(nIcon));
        pLED->SetToolTipText(LEDText());
        ToolBar().RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

// Brings the document's flags up to date. Returns TRUE if the connection came or went, and gives
// in nChanged the controller bits that flipped. With only the controller active so far, a status
// byte of 0x13 gives nChanged 0x02: bus off is new, and the pending bit 0x10 is masked out.
// Without a connection nChanged stays 0.
BOOL CCANMonitorFrame::TakeModelStatus(BYTE& nChanged)
{
    nChanged = 0;
    CCANMonitorDoc* pDoc = GetMonitorDoc();
    if (pDoc == NULL || g_pVELKModell == NULL)
        return FALSE;
    BOOL bConnectionChanged = FALSE;
    if (g_pVELKModell->IsConnected() != pDoc->m_bConnected) {
        pDoc->m_bConnected = g_pVELKModell->IsConnected();
        // Cleared on both edges, so a controller that already runs when the tester connects counts
        // as newly started: a status byte of 0x01 then gives nChanged 0x01.
        pDoc->m_bControllerActive = FALSE;
        bConnectionChanged = TRUE;
        SetStatusText(CStringEx(pDoc->m_bConnected ? AFX_IDS_IDLEMESSAGE : IDS_CANMON_BUS_NO_TESTER));
    }
    if (pDoc->m_bConnected) {
        BYTE s = g_pVELKModell->GetCanMonitorInfo()[0];
        if (s == 255)
            s = 0; // no information yet
        // The old byte is rebuilt from the document's flags, so it must be formed before the three
        // assignments below overwrite them.
        const BYTE old = (BYTE)((pDoc->m_bControllerActive ? kControllerActive : 0) | (pDoc->m_bBusOff ? kBusOff : 0)
                                | (pDoc->m_bBusWarning ? kBusWarning : 0));
        nChanged = (BYTE)((s ^ old) & (kControllerActive | kBusOff | kBusWarning));
        pDoc->m_bControllerActive = (s & kControllerActive) != 0;
        pDoc->m_bBusOff = (s & kBusOff) != 0;
        pDoc->m_bBusWarning = (s & kBusWarning) != 0;
    }
    return bConnectionChanged;
}

// The order of the tests is the priority: bus off hides a warning, and a warning hides the normal
// state. These three need an active controller, so bus flags left from an earlier connection have
// no effect once the controller counts as inactive.
void CCANMonitorFrame::SelectLEDState()
{
    CCANMonitorDoc* pDoc = GetMonitorDoc();
    if (pDoc == NULL)
        return;
    UINT nIcon = IDI_CANMON_LED_NOTESTER;
    if (pDoc->m_bControllerActive && pDoc->m_bBusOff)
        nIcon = IDI_CANMON_LED_BUSOFF;
    else if (pDoc->m_bControllerActive && pDoc->m_bBusWarning)
        nIcon = IDI_CANMON_LED_WARNING;
    else if (pDoc->m_bControllerActive)
        nIcon = IDI_CANMON_LED_OK;
    else if (pDoc->m_bConnected)
        nIcon = IDI_CANMON_LED_INACTIVE;
    SetLEDState(nIcon);
}

// Puts an asterisk before the name of a modified document, so "Rx1" becomes "*Rx1". A frame
// without FWS_ADDTOTITLE keeps its title, and without a document the platform's own rule applies.
void CCANMonitorFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDoc = GetActiveDocument();
    if (!bAddToTitle || pDoc == NULL) {
        CFrameWnd::OnUpdateFrameTitle(bAddToTitle);
        return;
    }
    CString strTitle = pDoc->GetTitle();
    if (pDoc->IsModified())
        strTitle.Insert(0, '*');
    UpdateFrameTitleForDocument(strTitle);
}

BOOL CCANMonitorFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The platform's default place is the same for every new window under
    // Wine: the two monitors would open exactly one on top of the other. Each
    // gets its own step of a cascade, at the platform's default size.
    if (cs.x == CW_USEDEFAULT) {
        CRect rcWork;
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
        // One step is a caption plus a frame edge, so the title bar of the window beneath stays
        // visible. With a caption of 23 and an edge of 4, cascade step 1 lies 27 pixels right of
        // and below the work area's corner; a work area 1920 wide gives a window 1440 wide.
        const int nStep = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYSIZEFRAME);
        cs.x = rcWork.left + nStep * GetCascadeStep();
        cs.y = rcWork.top + nStep * GetCascadeStep();
        cs.cx = rcWork.Width() * 3 / 4;
        cs.cy = rcWork.Height() * 3 / 4;
    }
    return TRUE;
}

// The first activation restores the stored placement; later ones go straight to the platform. The
// frame is first activated hidden, so it does not flash up at the default place before the stored
// one is loaded.
void CCANMonitorFrame::ActivateFrame(int nCmdShow)
{
    if (!FirstActivation()) {
        CFrameWnd::ActivateFrame(nCmdShow);
        return;
    }
    CFrameWnd::ActivateFrame(SW_HIDE);
    FirstActivation() = FALSE;
    // Recorded before the stored placement is loaded, because MoveToDefault later needs the
    // original place. GetWindowPlacement requires length to be set beforehand.
    DefaultPlacement().length = sizeof(DefaultPlacement());
    GetWindowPlacement(&DefaultPlacement());
    if (!CRegistryHelper::LoadWindowPlacement(this, PlacementSection(GetProfileName()), CRegistryHelper::kAll,
                                              g_bCANMonitorForeground))
        ShowWindow(SW_SHOW);
    // The stored place may lie on a screen that is no longer connected; a window that touches no
    // monitor could not be reached by the user.
    if (::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONULL) == NULL)
        MoveToDefault();
    if (CSnapper* pSnapper = CANMonitorGetSnapper())
        pSnapper->AddWindow(this);
}

// Restores the default size as well as the place. It depends on the placement that the first
// ActivateFrame recorded, so it must not run before that.
void CCANMonitorFrame::MoveToDefault()
{
    // The transmit frame goes behind the application's main window (this
    // thread's main window is the frame itself), the receive frame on top.
    HWND hAfter = HWND_TOP;
    UINT nFlags = SWP_NOACTIVATE;
    if (IsDefaultBehindMainWnd()) {
        CWinApp* pApp = AfxGetApp();
        hAfter = pApp != NULL && pApp->m_pMainWnd != NULL ? pApp->m_pMainWnd->GetSafeHwnd() : NULL;
        // Without another main window to go behind, the frame keeps its place in the stacking
        // order and is just moved.
        if (hAfter == NULL || hAfter == m_hWnd)
            nFlags |= SWP_NOZORDER;
    }
    const RECT& rc = DefaultPlacement().rcNormalPosition;
    ::SetWindowPos(m_hWnd, hAfter, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, nFlags);
}

void CCANMonitorFrame::SavePlacement()
{
    CRegistryHelper::SaveWindowPlacement(this, PlacementSection(GetProfileName()));
}

void CCANMonitorFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The item that OnCreate put into the system menu comes back here; other commands go on to the
    // platform.
    if ((nID & 0xFFF0) == (GetResetPositionId() & 0xFFF0) && nID == GetResetPositionId()) {
        MoveToDefault();
        return;
    }
    CFrameWnd::OnSysCommand(nID, lParam);
}

// Also runs for the two exit commands of the menus. The placement is stored before the platform
// closes the window, because afterwards there may be no window to read it from; it is therefore
// also stored when the user cancels.
void CCANMonitorFrame::OnClose()
{
    SavePlacement();
    HWND hWnd = m_hWnd;
    // A closed frame has deleted itself: what the end needs is read first.
    const UINT nActivate = GetActivateMessage();
    CFrameWnd::OnClose();
    // Only a closed window ends the monitor; after Cancel it stays open.
    if (!::IsWindow(hWnd))
        if (CWinApp* pApp = AfxGetApp())
            ::PostThreadMessageA(pApp->m_nThreadID, nActivate, 0, 0);
}

void CCANMonitorFrame::OnDropFiles(HDROP hDropInfo)
{
    SetActiveWindow();
    // Documents open through the manager of the thread this frame runs on, so dropped files end up
    // in this monitor and not in the main application.
    CWinThreadEx* pThread = DYNAMIC_DOWNCAST(CWinThreadEx, AfxGetThread());
    // Index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    UINT n = ::DragQueryFileA(hDropInfo, 0xFFFFFFFF, NULL, 0);
    for (UINT i = 0; i < n; i++) {
        char szPath[MAX_PATH];
        ::DragQueryFileA(hDropInfo, i, szPath, MAX_PATH);
        if (pThread != NULL && pThread->m_pDocManager != NULL)
            pThread->m_pDocManager->OpenDocumentFile(szPath, TRUE);
    }
    ::DragFinish(hDropInfo);
}

void CCANMonitorFrame::OnMonitorFileNew()
{
    CWinThreadEx* pThread = DYNAMIC_DOWNCAST(CWinThreadEx, AfxGetThread());
    if (pThread != NULL && pThread->m_pDocManager != NULL)
        pThread->m_pDocManager->OnFileNew();
}

void CCANMonitorFrame::OnMonitorFileOpen()
{
    CWinThreadEx* pThread = DYNAMIC_DOWNCAST(CWinThreadEx, AfxGetThread());
    if (pThread == NULL || pThread->m_pDocManager == NULL)
        return;
    CString strName;
    if (pThread->m_pDocManager->DoPromptFileName(strName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE,
                                                 NULL))
        pThread->m_pDocManager->OpenDocumentFile(strName, TRUE);
}

LRESULT CCANMonitorFrame::OnShowWnd(WPARAM wParam, LPARAM)
{
    ShowWindow((int)wParam);
    // Making the window topmost and then normal again brings it in front of the other normal
    // windows without activating it.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    return 0;
}

// The application waits for the answer, and after the destroy request for the
// thread's end: a font, file, options or question window of this monitor that
// still ran would keep the frame (and the application) waiting until the user
// closed it. They are ended first.
LRESULT CCANMonitorFrame::OnCanCloseFrame(WPARAM, LPARAM)
{
    EndModalWindows();
    CDocument* pDoc = GetActiveDocument();
    if (pDoc == NULL)
        return 1;
    // After consent the modified flag is cleared, so the destroy request that follows does not ask
    // the user about the same changes again.
    BOOL bCan = pDoc->CanCloseFrame(this);
    if (bCan)
        pDoc->SetModifiedFlag(FALSE);
    return bCan;
}

// wParam nonzero: the frame goes without the save question (the program is
// ending and the thread must end with it).
LRESULT CCANMonitorFrame::OnDestroyWnd(WPARAM wParam, LPARAM)
{
    EndModalWindows();
    CWinThreadEx* pThread = DYNAMIC_DOWNCAST(CWinThreadEx, AfxGetThread());
    if (wParam == 0 && pThread != NULL && pThread->m_pDocManager != NULL && !pThread->m_pDocManager->SaveAllModified())
        return 0;
    // A modal window of the frame still runs (the sent message came in through
    // its loop, which goes on using the view): the frame goes once that loop
    // has ended and enabled it again.
    if (!IsWindowEnabled()) {
        m_bDestroyWhenEnabled = TRUE;
        return 1;
    }
    SavePlacement();
    ToolBar().DestroyWindow();
    // The frame may have deleted itself when this returns, so no member may be used after it.
    DestroyWindow();
    return 1;
}

// Cancels the dialogs that belong to this frame. They are collected first and ended afterwards, so
// that closing windows does not disturb the running enumeration.
void CCANMonitorFrame::EndModalWindows()
{
    struct ENUM
    {
        HWND hFrame;
        std::vector<HWND> dialogs;
    } e = {m_hWnd, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            ENUM* p = reinterpret_cast<ENUM*>(lParam);
            char szClass[16] = "";
            // "#32770" is the window class of the system's standard dialogs, message boxes
            // included. Returning TRUE goes on with the next window.
            if (!::IsWindowVisible(hWnd) || !::GetClassNameA(hWnd, szClass, sizeof(szClass))
                || strcmp(szClass, "#32770") != 0)
                return TRUE;
            // The whole chain of owners is followed: a question over a file dialog is owned by the
            // dialog, and only the dialog by the frame.
            for (HWND hOwner = ::GetWindow(hWnd, GW_OWNER); hOwner != NULL; hOwner = ::GetWindow(hOwner, GW_OWNER))
                if (hOwner == p->hFrame) {
                    p->dialogs.push_back(hWnd);
                    break;
                }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&e));
    // Topmost first: a question over a file dialog ends before the dialog.
    for (HWND hDlg : e.dialogs)
        if (::IsWindow(hDlg))
            ::SendMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
}

void CCANMonitorFrame::OnEnable(BOOL bEnable)
{
    CExtNCW<CFrameWnd>::OnEnable(bEnable);
    // Posted: the modal window's loop is still on the stack here.
    if (bEnable && m_bDestroyWhenEnabled) {
        // Cleared before posting, so one delayed request leads to one message. wParam 1 skips the
        // save question, which was settled or waived before OnDestroyWnd set the flag.
        m_bDestroyWhenEnabled = FALSE;
        PostMessage(WM_USER_CANMONITOR_DESTROY_WND, 1, 0);
    }
}

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorTxFrameWnd

IMPLEMENT_DYNCREATE(CCANMonitorTxFrameWnd, CCANMonitorFrame)

BEGIN_MESSAGE_MAP(CCANMonitorTxFrameWnd, CCANMonitorFrame)
ON_REGISTERED_MESSAGE(WM_USER_VELKSTATUSCHANGED, OnStatusChanged)
ON_REGISTERED_MESSAGE(WM_USER_VELKCANMONITORINFOCHANGED, OnCANMonitorInfoChanged)
ON_REGISTERED_MESSAGE(WM_USER_CANCONTROLLER_SEND_CANMESSAGE_RETURN, OnSendCANMessageReturn)
ON_REGISTERED_MESSAGE(WM_USER_CANMONITOR_CYCLICCANMESSAGE_REPLY, OnCyclicCANMessageReply)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

CCANMonitorTxFrameWnd::CCANMonitorTxFrameWnd() : m_bFirstActivation(TRUE), m_nLEDState(0), m_pLEDButton(NULL)
{
    memset(&m_wpDefault, 0, sizeof(m_wpDefault));
}

UINT CCANMonitorTxFrameWnd::GetResourceId() const
{
    return IDR_CANMONITOR_TX;
}
UINT CCANMonitorTxFrameWnd::GetResetPositionId() const
{
    return ID_CANTX_SYS_RESET_POSITION;
}
// The message OnClose posts to the application's thread once this frame has closed.
UINT CCANMonitorTxFrameWnd::GetActivateMessage() const
{
    return WM_USER_CANMONITOR_ACTIVATE_TX_WINDOW;
}
UINT CCANMonitorTxFrameWnd::GetLEDId() const
{
    return ID_CANTX_LED;
}

// Updates icon, text, rows and send buttons of the transmit window after a status change.
// TakeModelStatus has to run first, since the tests below read the flags it has just set in the
// document.
LRESULT CCANMonitorTxFrameWnd::OnStatusChanged(WPARAM, LPARAM)
{
    CCANMonitorTxDoc* pDoc = DYNAMIC_DOWNCAST(CCANMonitorTxDoc, GetActiveDocument());
    CCANMonitorTxView* pView = DYNAMIC_DOWNCAST(CCANMonitorTxView, GetActiveView());
    if (pDoc == NULL)
        return 0;
    BYTE nChanged = 0;
    BOOL bConnection = TakeModelStatus(nChanged);
    if (bConnection)
        SetStatusIcon(0);
    if (pDoc->m_bConnected && g_pVELKModell != NULL) {
        // The value 255 means no information yet but has bit 0x10 set as well, so it must be ruled
        // out separately.
        BOOL bPending = (g_pVELKModell->GetCanMonitorInfo()[0] & kTransmitPending) != 0
                        && g_pVELKModell->GetCanMonitorInfo()[0] != 255;
        if (bPending != pDoc->m_bTransmitPending) {
            pDoc->m_bTransmitPending = bPending;
            SetStatusIcon(bPending ? IDI_CANMON_TX_PENDING : 0);
            SetStatusText(CStringEx(bPending ? IDS_CANMON_TX_PENDING : AFX_IDS_IDLEMESSAGE));
            if (pView != NULL)
                pView->RefreshRowImages();
        }
    }
    // One rule for every change instead of one per bit: a controller that
    // starts while the bus is off, or a bus off that ends while the controller
    // stands, leaves the buttons off; a send then could only fail.
    if (pView != NULL && (bConnection || nChanged != 0))
        pView->EnableSendButtons(pDoc->m_bConnected && pDoc->m_bControllerActive && !pDoc->m_bBusOff);
    // Called for every message that finds a document; SetLEDState returns early if the icon is
    // still the same.
    SelectLEDState();
    return 0;
}

LRESULT CCANMonitorTxFrameWnd::OnCANMonitorInfoChanged(WPARAM, LPARAM)
{
    CCANMonitorTxDoc* pDoc = DYNAMIC_DOWNCAST(CCANMonitorTxDoc, GetActiveDocument());
    CCANMonitorTxView* pView = DYNAMIC_DOWNCAST(CCANMonitorTxView, GetActiveView());
    if (pDoc == NULL || pView == NULL)
        return 0;
    CCANMonitorTxMessageListe* pListe = pDoc->m_pDaten->m_pListe;
    // Brings each row in line with the list: image 0 for a row that is not sent cyclically, 1 for
    // an active one, 2 for an active one while a transmission is pending. An inactive row also
    // gives up its device slot, so a stale one is not kept.
    for (int i = 0; i < pListe->GetCount(); i++) {
        if (pListe->IsCyclicActive(i)) {
            pView->SetRowImage(i, pDoc->m_bTransmitPending ? 2 : 1);
            pView->SetButtonPressed(i, TRUE);
        } else {
            pView->SetRowImage(i, 0);
            pView->SetButtonPressed(i, FALSE);
            pListe->ClearDeviceSlot(i);
        }
    }
    return 0;
}

LRESULT CCANMonitorTxFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CCANMonitorTxDoc* pDoc = DYNAMIC_DOWNCAST(CCANMonitorTxDoc, GetActiveDocument());
    if (pDoc == NULL)
        return CFrameWnd::OnSetMessageString(wParam, lParam);
    if (wParam == ID_CANTX_LED)
        return ShowMessageString(wParam, m_strLEDText);
    // When a menu is left the platform asks for its idle text. The present state is shown instead,
    // and a missing tester takes priority over a pending transmission.
    if (wParam == AFX_IDS_IDLEMESSAGE)
        return ShowMessageString(wParam, CStringEx(!pDoc->m_bConnected        ? IDS_CANMON_BUS_NO_TESTER
                                                   : pDoc->m_bTransmitPending ? IDS_CANMON_TX_PENDING
                                                                              : AFX_IDS_IDLEMESSAGE));
    // Id 0 carries its text in lParam: the platform shows that text.
    if (!pDoc->m_bTransmitPending || wParam == 0)
        return CFrameWnd::OnSetMessageString(wParam, lParam);
    // While a transmission is pending, the prompt of a menu item is fetched by its id and shown
    // through ShowMessageString.
    CString strPrompt;
    GetMessageString((UINT)wParam, strPrompt);
    return ShowMessageString(wParam, strPrompt);
}

LRESULT CCANMonitorTxFrameWnd::OnSendCANMessageReturn(WPARAM wParam, LPARAM)
{
    // wParam 0 reports a failed send; other values change nothing on the display.
    if (wParam == 0) {
        SetStatusIcon(IDI_CANMON_TX_PENDING);
        SetStatusText(CStringEx(IDS_CANMON_SEND_ERROR));
    }
    return 0;
}

// wParam carries a pool block that belongs to this handler. It is freed even if there is no
// document to take the slot, and it must not be touched after that.
LRESULT CCANMonitorTxFrameWnd::OnCyclicCANMessageReply(WPARAM wParam, LPARAM)
{
    CCANMonitorTxDoc* pDoc = DYNAMIC_DOWNCAST(CCANMonitorTxDoc, GetActiveDocument());
    if (pDoc != NULL && wParam != 0)
        pDoc->m_pDaten->m_pListe->SetDeviceSlot((const STRUCT_CANTX_CYCLIC_REPLY*)wParam);
    // The buttons follow at the model's next info change: its slot mask may
    // not hold the new slot yet, and a refresh now would clear it again.
    FreeBlock((void*)wParam);
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorRxFrameWnd

IMPLEMENT_DYNCREATE(CCANMonitorRxFrameWnd, CCANMonitorFrame)

BEGIN_MESSAGE_MAP(CCANMonitorRxFrameWnd, CCANMonitorFrame)
ON_WM_CREATE()
ON_REGISTERED_MESSAGE(CCANMonitorRx::s_nMsgGetConfiguration, OnGetControllerConfiguration)
ON_WM_TIMER()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_REGISTERED_MESSAGE(WM_USER_CANMESSAGE_RECEIVED, OnCANMessageReceived)
ON_REGISTERED_MESSAGE(WM_USER_VELKSTATUSCHANGED, OnStatusChanged)
ON_REGISTERED_MESSAGE(WM_USER_CANMONITOR_DESTROY_WND, OnRxDestroyWnd)
ON_REGISTERED_MESSAGE(WM_USER_CANMONITOR_CANCLOSEFRAME, OnRxCanCloseFrame)
END_MESSAGE_MAP()

CCANMonitorRxFrameWnd::CCANMonitorRxFrameWnd()
    : m_bFirstActivation(TRUE), m_nLEDIcon(0), m_nTimer(0), m_bUpdatePending(FALSE), m_pLED(NULL), m_nStored(0),
      m_nViewUpdates(0), m_tLastViewUpdate(0)
{
    memset(&m_wpDefault, 0, sizeof(m_wpDefault));
}

UINT CCANMonitorRxFrameWnd::GetResourceId() const
{
    return IDR_CANMONITOR_RX;
}
UINT CCANMonitorRxFrameWnd::GetResetPositionId() const
{
    return ID_CANRX_SYS_RESET_POSITION;
}
UINT CCANMonitorRxFrameWnd::GetActivateMessage() const
{
    return WM_USER_CANMONITOR_ACTIVATE_RX_WINDOW;
}
UINT CCANMonitorRxFrameWnd::GetLEDId() const
{
    return ID_CANRX_LED;
}

int CCANMonitorRxFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CCANMonitorFrame::OnCreate(lpcs) == -1)
        return -1;
    // The command is looked up in the profile that the base OnCreate has set up, so this has to
    // come after it.
    if (CExtCmdItem* pCmd = g_CmdManager->GetCommand(GetProfileName(), ID_CANRX_PAUSE))
        pCmd->m_sMenuText = pCmd->m_sTipTool = CStringEx(IDS_CANMON_STOP_RECEIVING);
    // A nonzero m_nTimer also tells OnTimer that ticks are meant for the message list.
    m_nTimer = SetTimer(256, kViewUpdateMs, NULL);
    return 0;
}

// Keeps the flag and the command's wording in step: while paused the command offers to continue,
// otherwise to stop. StoreBlock reads the flag and drops records while it is set.
void CCANMonitorRxFrameWnd::SetReceivePaused(CCANMonitorRxDoc* pDoc, BOOL bPaused)
{
    pDoc->m_bReceivePaused = bPaused;
    if (CExtCmdItem* pCmd = g_CmdManager->GetCommand("CCANMonitorRxFrameWnd", ID_CANRX_PAUSE))
        pCmd->m_sMenuText = pCmd->m_sTipTool =
            CStringEx(bPaused ? IDS_CANMON_CONTINUE_RECEIVING : IDS_CANMON_STOP_RECEIVING);
}

void CCANMonitorRxFrameWnd::ClearTriggerStatus()
{
    SetStatusText(CStringEx(AFX_IDS_IDLEMESSAGE));
    SetStatusIcon(0);
    // Emptied along with the display, because OnSetMessageString would otherwise bring the old
    // trigger text back.
    m_strStatus.Empty();
}

void CCANMonitorRxFrameWnd::ActivateFrame(int nCmdShow)
{
    // The base call ends the first activation, so the flag has to be read before it.
    const BOOL bFirst = m_bFirstActivation;
    CCANMonitorFrame::ActivateFrame(nCmdShow);
    if (!bFirst)
        return;
    // Column 1 is the time stamp in the scrolling list and the count in the
    // overwrite list: the submenu keeps the item of the mode shown.
    CCANMonitorRxDoc* pDoc = DYNAMIC_DOWNCAST(CCANMonitorRxDoc, GetActiveDocument());
    CMenu* pColumns = GetColumnsMenu();
    if (pDoc != NULL && pColumns != NULL) {
        const BOOL bOverwrite = pDoc->m_pDaten->m_pListe->GetViewMode() == 1;
        // The menu starts with both items. Deleting the wrong one for the mode leaves a single
        // item, whose id and text ChangeColumnItem can replace later.
        pColumns->DeleteMenu(bOverwrite ? ID_CANRX_COLUMN_TIME : ID_CANRX_COLUMN_COUNT, MF_BYCOMMAND);
    }
}

// Finds the submenu by position, counted from 0 with separators included: the eighth item of the
// fourth menu. A change to the order in the menu resource must be followed here. Returns NULL if
// there is no submenu at that place.
CMenu* CCANMonitorRxFrameWnd::GetColumnsMenu()
{
    const int kViewMenu = 3;
    const int kColumnsItem = 7;
    CMenu* pMenu = GetMenu();
    CMenu* pView = pMenu != NULL ? pMenu->GetSubMenu(kViewMenu) : NULL;
    return pView != NULL ? pView->GetSubMenu(kColumnsItem) : NULL;
}

void CCANMonitorRxFrameWnd::ChangeColumnItem(UINT nFrom, UINT nTo, UINT nText)
{
    if (CMenu* pColumns = GetColumnsMenu())
        pColumns->ModifyMenu(nFrom, MF_BYCOMMAND | MF_STRING, nTo, CStringEx(nText));
}

// Stores the block that came with the message before the waiting ones, which keeps the records in
// the order of their arrival. lParam holds the number of records in the block.
LRESULT CCANMonitorRxFrameWnd::OnCANMessageReceived(WPARAM wParam, LPARAM lParam)
{
    // A block holds the records of one transfer, and blocks that came
    // meanwhile wait at the reader: one message per record cannot be handled
    // as fast as a busy bus delivers them, the pool then runs dry and the
    // reader drops frames.
    StoreBlock((BYTE*)wParam, VELKCanRecordCount(lParam));
    // The blocks that came after this one: the reader posts again only once
    // none is left waiting.
    StoreWaiting(TRUE);
    // Under a steady stream the queue seldom runs empty, and only then does
    // the timer come: the list would stand still while frames arrive. So the
    // view is also brought up to date from here, at the timer's pace.
    if (m_bUpdatePending && ::GetTickCount64() - m_tLastViewUpdate >= kViewUpdateMs)
        UpdateView();
    return 0;
}

void CCANMonitorRxFrameWnd::StoreWaiting(BOOL bAfterMessage)
{
    if (g_pVELKModell == NULL)
        return;
    CVELKReaderCANMessage& reader = g_pVELKModell->CANReader();
    DWORD nRecords = 0;
    // Runs until the reader has no block left; StoreBlock takes over each one and frees it.
    while (BYTE* pBlock = (BYTE*)reader.TakeWaiting(&nRecords, bAfterMessage))
        StoreBlock(pBlock, nRecords);
}

// Stores the records of one block and frees it on every path, also while paused or without a
// document, because a block kept back would be lost to the pool.
void CCANMonitorRxFrameWnd::StoreBlock(BYTE* pBlock, DWORD nRecords)
{
    CCANMonitorRxDoc* pDoc = DYNAMIC_DOWNCAST(CCANMonitorRxDoc, GetActiveDocument());
    const BYTE* pRecord = pBlock;
    if (pDoc != NULL && pRecord != NULL && pDoc->m_pDaten != NULL && !pDoc->m_bReceivePaused) {
        // The pause flag is tested for each record, since a trigger in AddRecord can set it
        // halfway. If the fourth of ten records stops reception, the last six are dropped.
        for (DWORD i = 0; i < nRecords && !pDoc->m_bReceivePaused; i++, pRecord += VELK_CANRECORD_SIZE)
            AddRecord(pDoc, pRecord);
        pDoc->SetModifiedFlag(TRUE);
    }
    FreeBlock(pBlock);
}

void CCANMonitorRxFrameWnd::UpdateView()
{
    // Cleared before the views are updated; the time noted here sets the pace for the updates made
    // from OnCANMessageReceived.
    m_bUpdatePending = FALSE;
    m_tLastViewUpdate = ::GetTickCount64();
    if (CDocument* pDoc = GetActiveDocument()) {
        pDoc->UpdateAllViews(NULL, 0);
        ::InterlockedIncrement(&m_nViewUpdates);
    }
}

// Puts one record into the list and follows the trigger. The view is not repainted for each
// record: the pending flag leaves that to UpdateView, except when the trigger stops reception.
void CCANMonitorRxFrameWnd::AddRecord(CCANMonitorRxDoc* pDoc, const BYTE* pRecord)
{
    CCANMonitorRxMessageListe* pListe = pDoc->m_pDaten->m_pListe;
    // The overrun flag tells that frames were lost before this one, so an all-zero record goes in
    // first to mark the gap. It is added without a stop flag.
    if (pRecord[6] & CANRX_FRAMEINFO_OVERRUN) {
        static const BYTE zero[CANRX_RECORD_MAXSIZE] = {};
        pListe->AddMessage(zero, NULL);
    }
    BOOL bStop = FALSE;
    pListe->AddMessage(pRecord, &bStop);
    ::InterlockedIncrement(&m_nStored);
    m_bUpdatePending = TRUE;
    CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER trigger;
    pListe->GetTrigger(&trigger);
    if (!trigger.bEnable)
        return;
    if (pListe->GetTriggerIndex() != -1) {
        SetStatusIcon(IDI_CANMON_TRIGGER);
        if (trigger.nPostCount != 0) {
            CString strFormat = CStringEx(IDS_CANMON_POSTTRIGGER);
            // The first number is what remains after the trigger: with nPostCount 10 and a count
            // of 3 it is 10 - 3 - 1 = 6.
            m_strStatus.Format(strFormat, (int)trigger.nPostCount - pListe->GetPostTriggerCount() - 1,
                               (int)trigger.nPostCount);
            SetStatusText(m_strStatus);
        }
    }
    if (bStop) {
        // The views are brought up to date right here with hint 2, so the pending update is
        // dropped. Pausing then ends the loop in StoreBlock.
        m_bUpdatePending = FALSE;
        pDoc->UpdateAllViews(NULL, 2);
        SetReceivePaused(pDoc, TRUE);
        // Replaces the countdown text set above. It is kept in m_strStatus because
        // OnSetMessageString shows it again as long as the trigger index is set.
        m_strStatus = CStringEx(trigger.nAction == CANRX_TRIGGERACTION_STOPCONTROLLER ? IDS_CANMON_CONTROLLER_STOPPED
                                                                                      : IDS_CANMON_STOPPED);
        SetStatusText(m_strStatus);
    }
}

void CCANMonitorRxFrameWnd::OnTimer(UINT_PTR nIDEvent)
{
    // Without a list timer the tick is passed on to the platform.
    if (m_nTimer == 0) {
        CCANMonitorFrame::OnTimer(nIDEvent);
        return;
    }
    // Blocks the reader held back when the stream paused.
    StoreWaiting(FALSE);
    if (m_bUpdatePending)
        UpdateView();
}

// A new or lost connection and a controller start rearm the trigger and clear its display. A
// controller that merely stops lifts the pause but leaves the trigger result visible.
LRESULT CCANMonitorRxFrameWnd::OnStatusChanged(WPARAM, LPARAM)
{
    CCANMonitorRxDoc* pDoc = DYNAMIC_DOWNCAST(CCANMonitorRxDoc, GetActiveDocument());
    if (pDoc == NULL)
        return 0;
    // Read before TakeModelStatus, which overwrites the flag.
    BOOL bWasActive = pDoc->m_bControllerActive;
    BYTE nChanged = 0;
    BOOL bRearm = TakeModelStatus(nChanged);
    if (bRearm)
        SetReceivePaused(pDoc, FALSE);
    if (nChanged & kControllerActive) {
        SetReceivePaused(pDoc, FALSE);
        if (!bWasActive && pDoc->m_bControllerActive) {
            if (CCANMonitorRxView* pView = DYNAMIC_DOWNCAST(CCANMonitorRxView, GetActiveView()))
                pView->OnControllerStarted();
            bRearm = TRUE;
        }
        // Refreshes the tool bar's buttons at once instead of waiting for the thread to become
        // idle.
        m_wndToolBar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    }
    if (bRearm && pDoc->m_pDaten != NULL) {
        // After a disconnect TakeModelStatus has already written the text for the missing tester.
        // ClearTriggerStatus replaces it with the idle text, so it is saved here and put back.
        CString strStatus = GetStatusText();
        ClearTriggerStatus();
        if (!pDoc->m_bConnected)
            SetStatusText(strStatus);
        pDoc->m_pDaten->m_pListe->RearmTrigger(TRUE);
        pDoc->UpdateAllViews(NULL, 0);
    }
    SelectLEDState();
    return 0;
}

LRESULT CCANMonitorRxFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CCANMonitorRxDoc* pDoc = DYNAMIC_DOWNCAST(CCANMonitorRxDoc, GetActiveDocument());
    if (pDoc == NULL || pDoc->m_pDaten == NULL)
        return CFrameWnd::OnSetMessageString(wParam, lParam);
    // An index of -1 means that the trigger has not fired.
    int t = pDoc->m_pDaten->m_pListe->GetTriggerIndex();
    if (wParam == ID_CANRX_LED)
        return ShowMessageString(wParam, m_strLEDText);
    if (wParam == AFX_IDS_IDLEMESSAGE)
        return ShowMessageString(wParam, !pDoc->m_bConnected ? CString(CStringEx(IDS_CANMON_BUS_NO_TESTER))
                                         : t == -1           ? CString(CStringEx(AFX_IDS_IDLEMESSAGE))
                                                             : m_strStatus);
    // The trigger text stays while the menus are browsed.
    if (t == -1)
        return CFrameWnd::OnSetMessageString(wParam, lParam);
    return ShowMessageString(wParam, m_strStatus);
}

// This class's message map entry takes precedence over the base frame's for the same message, so
// the base handler has to be called from here.
LRESULT CCANMonitorRxFrameWnd::OnRxCanCloseFrame(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = OnCanCloseFrame(wParam, lParam);
    // Granted: nothing more is stored, so no second question follows.
    CCANMonitorRxDoc* pDoc = DYNAMIC_DOWNCAST(CCANMonitorRxDoc, GetActiveDocument());
    if (lResult != 0 && pDoc != NULL)
        pDoc->m_bReceivePaused = TRUE;
    return lResult;
}

// lParam points to the sender's own structure, which is filled in place. The message must
// therefore be sent and not posted, and the structure must stay valid until the answer. The result
// is 1 only if the configuration was written.
LRESULT CCANMonitorRxFrameWnd::OnGetControllerConfiguration(WPARAM, LPARAM lParam)
{
    CCANMonitorRx* pThread = DYNAMIC_DOWNCAST(CCANMonitorRx, AfxGetThread());
    auto* pConfig = reinterpret_cast<_STRUCT_CANCONTROLLER_CONFIG*>(lParam);
    return pThread != NULL && pConfig != NULL && pThread->GetControllerConfiguration(*pConfig) ? 1 : 0;
}

// The timer is stopped first, because the frame may be gone when OnDestroyWnd returns. Only a
// refusal, result 0, starts it again; on any other result no member is touched, and it also stays
// off while a delayed destruction is waiting.
LRESULT CCANMonitorRxFrameWnd::OnRxDestroyWnd(WPARAM wParam, LPARAM lParam)
{
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    LRESULT lResult = OnDestroyWnd(wParam, lParam);
    if (lResult == 0)
        m_nTimer = SetTimer(256, 100, NULL);
    return lResult;
}
