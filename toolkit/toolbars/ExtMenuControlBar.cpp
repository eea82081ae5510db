// The menu bar: built from the frame's menu, watching the frame through a
// window hook, opening the top-level menus and the system menu.
#include "toolkit/toolbars/ExtMenuControlBar.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/controls/ExtButton.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

#include <windowsx.h>

// Turns a menu into a row of top-level buttons and takes the native menu off the frame window.
// OnCreateBar adopts the frame's menu and hooks the windows whose messages matter, UpdateMenuBar
// rebuilds the buttons and their temporary commands from GetMenu, and posted or timed WM_TIMER
// messages run work that has to wait. Messages of the hooked windows enter through OnHookWndMsg,
// which closes menus, opens system menus or passes input on to TranslateFrameMessage. Two kinds of
// tracking share the bar: flat tracking only highlights a button, while g_bMenuTracking and
// m_nMenuTrackingIndex stand for an open popup. A request to open a button's menu goes through
// TrackButtonMenuAt and comes back as g_nMsgTrackButtonMenu, where one of the two is chosen.
IMPLEMENT_DYNCREATE(CExtMenuControlBar, CExtToolControlBar)

BEGIN_MESSAGE_MAP(CExtMenuControlBar, CExtToolControlBar)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

thread_local bool CExtMenuControlBar::g_bAltUsedWithKey = false;
// A mnemonic that clicks a toolkit button tells the menu bar whether Alt went with it.
static const bool s_bButtonNotesAlt =
    (CExtButton::g_pfnNoteAltUsedWithKey = [](bool bAltDown) { CExtMenuControlBar::g_bAltUsedWithKey = bAltDown; },
     true);
EXT_REGISTERED_MESSAGE(CExtMenuControlBar::g_nMsgPrepareSystemMenu, 36)
CExtMenuControlBar::PFN_IsPreviewShownIn CExtMenuControlBar::g_pfnIsPreviewShownIn = NULL;

// A bar that starts a resize loop ends the keyboard tracking of the frame's menu bars.
static void StopFrameMenuBarsTracking(CFrameWnd* pFrame)
{
    // The live list holds bars of other kinds too, so the cast filters them out, and the handle
    // test skips menu bars that have no window.
    for (INT_PTR i = 0; i < CExtControlBar::g_arrLiveBars.GetSize(); ++i) {
        CExtMenuControlBar* p = DYNAMIC_DOWNCAST(CExtMenuControlBar, CExtControlBar::g_arrLiveBars[i]);
        if (p != NULL && p->GetSafeHwnd() != NULL && p->GetDockSiteFrame() == pFrame)
            p->StopFlatTracking(true);
    }
}
// The variable only gives the assignment a place to run during static initialization; the comma
// expression makes its value true whatever the pointer is.
static const bool s_bEndsTrackingOnResize =
    (CExtControlBar::g_pfnEndFrameMenuBarTracking = StopFrameMenuBarsTracking, true);

// An index of -1 means no button: one index is the button that should be highlighted, the other
// the button last drawn that way. m_hWndWatched stays NULL until a frameless bar hooks its parent.
CExtMenuControlBar::CExtMenuControlBar()
    : CExtHookSink(true), m_nMdiButtonsCmdID(0), m_hWndWatched(NULL), m_nStateFlags(0), m_nFlatTrackingIndex(-1),
      m_nFlatTrackingShownIndex(-1), m_nOptions1(0xCC), m_nOptions2(MO2_CHILD_SYSMENU | MO2_SEPARATE_DOC)
{}

CExtMenuControlBar::~CExtMenuControlBar()
{
    // The buttons were given submenu handles that belong to the two menus below, so they go before
    // those menus are destroyed.
    RemoveAllButtons();
    if (m_DocumentMenu.GetSafeHmenu() != NULL)
        m_DocumentMenu.DestroyMenu();
    if (m_FrameMenu.GetSafeHmenu() != NULL)
        m_FrameMenu.DestroyMenu();
}

// A bar without a dock site frame, such as one placed in a dialog, falls back to its parent
// window.
CWnd* CExtMenuControlBar::GetFrameWindow() const
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame != NULL)
        return pFrame;
    return GetParent();
}

// The two sizes are the same box turned by a quarter. A bar without a window gets the upright one,
// because its docking side can't be asked yet.
CSize CExtMenuControlBar::GetDefaultButtonSize() const
{
    if (GetSafeHwnd() != NULL && IsDockedHorizontally())
        return CSize(22, 19);
    return CSize(19, 22);
}

bool CExtMenuControlBar::IsAltLayoutMode() const
{
    if (IsFrameless() || GetSafeHwnd() == NULL || (IsFloating() && GetSafeDockBar() != NULL))
        return false;
    return (m_nOptions1 & MO1_NO_CHEVRON) != 0;
}

// With MO1_NO_CHEVRON there is no such button, and UpdateMenuBar accepts the NULL and adds
// nothing.
CExtBarContentExpandButton* CExtMenuControlBar::OnCreateBarRightBtn()
{
    if ((m_nOptions1 & MO1_NO_CHEVRON) != 0)
        return NULL;
    return CExtToolControlBar::OnCreateBarRightBtn();
}

// The document menu wins over the frame menu whenever both are attached. NULL is a valid answer:
// UpdateMenuBar then makes no menu buttons.
CMenu* CExtMenuControlBar::GetMenu()
{
    if (m_DocumentMenu.GetSafeHmenu() != NULL)
        return &m_DocumentMenu;
    if (m_FrameMenu.GetSafeHmenu() != NULL)
        return &m_FrameMenu;
    return NULL;
}

// Stores the name in the same cleaned form that UpdateMenuBar gives to item texts, so the two can
// be compared directly. NULL gives an empty name, which turns the match off.
void CExtMenuControlBar::SetMdiWindowsMenuName(LPCTSTR lpszText)
{
    CString s = lpszText != NULL ? lpszText : _T("");
    // Removing an ampersand can uncover a space, so the passes repeat until nothing changes: "&
    // Window" becomes " Window" in the first pass, "Window" in the second, and the third finds no
    // difference.
    for (;;) {
        CString sOld = s;
        s.Trim();
        s.Remove(_T('&'));
        if (s == sOld)
            break;
    }
    m_sMdiWindowsMenuName = s;
}

/////////////////////////////////////////////////////////////////////////////
// Creation and the buttons

int CExtMenuControlBar::OnCreateBar(LPCREATESTRUCT)
{
    if (IsFrameless()) {
        m_nOptionBits |= 0x04;
        // PreSubclassWindow may have hooked the parent already; a non-NULL m_hWndWatched shows
        // that and prevents a second hook.
        if (m_hWndWatched == NULL && GetParent() != NULL) {
            m_hWndWatched = GetParent()->m_hWnd;
            if (!IsHookedWindow(m_hWndWatched))
                SetupHookWndSink(m_hWndWatched);
        }
        return 0;
    }
    CFrameWnd* pFrame = GetDockSiteFrame();
    // GetMenu has no defined result for a child window, so the style is tested first.
    if ((pFrame->GetStyle() & WS_CHILD) == 0 && ::GetMenu(pFrame->m_hWnd) != NULL) {
        // The handle is taken over before SetMenu detaches it from the window. SetMenu with NULL
        // doesn't destroy the old menu, so from here on m_FrameMenu owns it and the submenus used
        // by the buttons stay valid.
        m_FrameMenu.Attach(::GetMenu(pFrame->m_hWnd));
        UpdateMenuBar(false);
        ::SetMenu(pFrame->m_hWnd, NULL);
    }
    // The dock site frame may itself be a child window, while activation and caption messages go
    // to the top-level window. The climb finds that one, and both are hooked when they differ.
    HWND hTop = pFrame->m_hWnd;
    while (hTop != NULL && (::GetWindowLong(hTop, GWL_STYLE) & WS_CHILD) != 0)
        hTop = ::GetParent(hTop);
    if (hTop != NULL && !SetupHookWndSink(hTop))
        return 0;
    if (hTop != pFrame->m_hWnd && !SetupHookWndSink(pFrame->m_hWnd))
        return 0;
    // An MDI frame (the bar was told so before its creation): the client is
    // hooked now, or once more a moment later when it is not there yet.
    if (!IsMdiMode())
        return 0;
    if (!HookMdiClient(FindMdiClient()))
        SetTimer(ID_TIMER_MDI_CLIENT, 10, NULL);
    return 0;
}

// Rebuilds everything from the current menu: old buttons and temporary commands go first, then
// each item becomes a button in menu order. A false return leaves the buttons made so far in the
// bar and skips the layout. Without a command profile no menu buttons are made, yet the result is
// true.
bool CExtMenuControlBar::UpdateMenuBar(bool bRecalcLayout)
{
    SetButtons(NULL, 0);
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(GetSafeHwnd());
    if (lpszProfile != NULL)
        g_CmdManager->RemoveCommandsByFlags(lpszProfile, CExtCmdItem::STATE_TEMPORARY, 0);
    CMenu* pMenu = GetMenu();
    if (pMenu != NULL && pMenu->GetSafeHmenu() != NULL && lpszProfile != NULL) {
        int nCount = pMenu->GetMenuItemCount();
        for (int i = 0; i < nCount; ++i) {
            // Right-to-left order comes from inserting each button at the front: File, Edit, View
            // end up as View, Edit, File. Either way nPos is the index of the button just
            // inserted, which SetButtonMenu relies on below.
            int nPos = OnQueryRtlButtonOrder() ? 0 : i;
            TCHAR szText[1024] = {0};
            // The structure is set up anew for each item because GetMenuItemInfo overwrites cch
            // with the length of the text it found; reusing it would cut the next text short.
            MENUITEMINFO mii = {};
            mii.cbSize = sizeof(mii);
            mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
            mii.dwTypeData = szText;
            mii.cch = 1023;
            if (!::GetMenuItemInfo(pMenu->GetSafeHmenu(), (UINT)i, TRUE, &mii))
                return false;
            // An item with neither a submenu nor an id is taken as a separator, and a button with
            // id 0 stands for it.
            if (mii.hSubMenu == NULL && mii.wID == 0) {
                if (!InsertButton(nPos, 0, false))
                    return false;
                continue;
            }
            // A command made by this rebuild (removed by the next one).
            auto makeCommand = [lpszProfile](UINT nID) {
                CExtCmdItem* p = g_CmdManager->AllocateCommand(lpszProfile, nID);
                if (p != NULL) {
                    p->SetTemporary(true);
                    p->SetBasic(true);
                }
                return p;
            };
            CExtCmdItem* pCmd = NULL;
            bool bMdiList = false;
            UINT nButtonID = mii.wID;
            if (mii.hSubMenu == NULL) {
                pCmd = g_CmdManager->GetCommand(lpszProfile, mii.wID);
                // A command that is already registered is used as it is. When there is none and
                // MO1_CREATE_MISSING is off, pCmd stays NULL and the button is still inserted
                // under the item's own id.
                if (pCmd == NULL && (m_nOptions1 & MO1_CREATE_MISSING) != 0) {
                    // Made with the item's own id: under a free one the
                    // button would deliver a command that nobody handles.
                    pCmd = makeCommand(mii.wID);
                    if (pCmd == NULL)
                        return false;
                    pCmd->m_dwStateFlags &= ~(DWORD)CExtCmdItem::STATE_DISABLED;
                }
            } else {
                if (IsMdiMode() && !m_sMdiWindowsMenuName.IsEmpty()) {
                    CString s = szText;
                    // The same cleaning as in SetMdiWindowsMenuName; "&Window" in the menu then
                    // equals a stored "Window".
                    for (;;) {
                        CString sOld = s;
                        s.Trim();
                        s.Remove(_T('&'));
                        if (s == sOld)
                            break;
                    }
                    bMdiList = s == m_sMdiWindowsMenuName;
                }
                // A submenu item has no command of its own to look up, so a new one is made for
                // it, and the button takes whatever id that command received.
                pCmd = makeCommand(0);
                if (pCmd == NULL)
                    return false;
            }
            if (pCmd != NULL) {
                nButtonID = pCmd->m_nCmdId;
                // Only empty texts are filled in, so a registered command keeps the wording it
                // already has.
                if (pCmd->m_sMenuText.IsEmpty())
                    pCmd->m_sMenuText = szText;
                if (pCmd->m_sToolbarText.IsEmpty())
                    pCmd->m_sToolbarText = szText;
            }
            if (!InsertButton(nPos, nButtonID, false))
                return false;
            if (mii.hSubMenu != NULL) {
                SetButtonMenu(nPos, mii.hSubMenu, false, false, false);
                if (bMdiList)
                    SetButtonAppendMdiWindowsMenu(nPos, true);
            }
        }
    }
    // Appended directly to the array, so this button comes after the menu buttons in both reading
    // directions.
    if (m_pRightBtn == NULL) {
        m_pRightBtn = OnCreateBarRightBtn();
        if (m_pRightBtn != NULL)
            m_arrButtons.Add(m_pRightBtn);
    }
    if (IsMdiMode()) {
        // A change in the MDI buttons forces a layout even when the caller asked for none, since
        // the row no longer has the same contents.
        if (!IsOleInPlaceActive() && SyncMdiButtons(false))
            bRecalcLayout = true;
        SyncActiveMdiChildHook();
    }
    if (bRecalcLayout && GetSafeHwnd() != NULL) {
        if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParentFrame())) {
            pFrame->RecalcLayout();
            // A floating bar sits in a mini frame; SWP_FRAMECHANGED makes that window work out its
            // non-client area again without moving or resizing it.
            if (pFrame->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)))
                pFrame->SetWindowPos(NULL, 0, 0, 0, 0,
                                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED
                                         | SWP_NOOWNERZORDER);
        }
        Invalidate(TRUE);
        RecalcParentFrameLayout();
        UpdateWindow();
    }
    return true;
}

// Replaces the menu with one from the resources. The document menu is dropped as well, because
// GetMenu would otherwise prefer it to the new one. A bar that isn't frameless must have its
// window first.
bool CExtMenuControlBar::LoadMenuResource(UINT nMenuID)
{
    if (m_DocumentMenu.GetSafeHmenu() != NULL)
        m_DocumentMenu.DestroyMenu();
    if (m_FrameMenu.GetSafeHmenu() != NULL)
        m_FrameMenu.DestroyMenu();
    if (!IsFrameless() && GetSafeHwnd() == NULL)
        return false;
    HMENU hMenu = NULL;
    if (!g_ResourceManager->LoadResourceMenu(&hMenu, nMenuID))
        return false;
    // m_FrameMenu owns the loaded handle from here and destroys it on the next load or in the
    // destructor.
    m_FrameMenu.Attach(hMenu);
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(GetSafeHwnd());
    // The items are registered as commands before the rebuild, so that UpdateMenuBar finds them by
    // id.
    if (lpszProfile == NULL || !g_CmdManager->UpdateFromMenu(lpszProfile, hMenu, false, true, true))
        return false;
    return UpdateMenuBar(true);
}

// Called for nearly every message of a hooked frame, so the usual case, a frame without a native
// menu, must end quickly. During in-place activation the frame's menu is left alone.
void CExtMenuControlBar::RemoveFrameMenu()
{
    if (IsFrameless() || IsOleInPlaceActive())
        return;
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame != NULL && ::GetMenu(pFrame->m_hWnd) != NULL) {
        ::SetMenu(pFrame->m_hWnd, NULL);
        ScheduleMenuBarRebuild();
    }
}

// Puts the rebuild off until the message queue is read again. The flag merges requests: three
// calls before the message arrives cause one rebuild. A pending child sync is dropped because
// UpdateMenuBar does that work itself in MDI mode.
void CExtMenuControlBar::ScheduleMenuBarRebuild()
{
    if ((m_nOptions1 & MO1_PENDING_REBUILD) != 0 || GetSafeHwnd() == NULL)
        return;
    m_nOptions1 |= MO1_PENDING_REBUILD;
    m_nOptions1 &= (BYTE)~MO1_PENDING_SYNC;
    // WM_TIMER is posted directly, with no timer started, so it doesn't have to wait for an
    // interval to pass.
    PostMessage(WM_TIMER, ID_TIMER_REBUILD);
}

/////////////////////////////////////////////////////////////////////////////
// Window procedure

BOOL CExtMenuControlBar::PreTranslateMessage(MSG* pMsg)
{
    // Only a frameless bar looks at messages here, ahead of their dispatch; for the others the
    // window hook does this.
    if (IsFrameless() && TranslateFrameMessage(pMsg))
        return TRUE;
    return CExtToolControlBar::PreTranslateMessage(pMsg);
}

LRESULT CExtMenuControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These message numbers are variables set at run time, so they can't be case labels in the
    // switch below.
    if (message == g_nMsgTrackButtonMenu)
        return OnTrackButtonMenuMsg(wParam, lParam);
    if (message == CExtPopupMenuWnd::g_nMsgPopupNext || message == CExtPopupMenuWnd::g_nMsgPopupPrev) {
        MoveBetweenMenus(message == CExtPopupMenuWnd::g_nMsgPopupNext);
        return 0;
    }
    switch (message) {
        case WM_CREATE: {
            LRESULT lr = CExtToolControlBar::WindowProc(message, wParam, lParam);
            if (lr == -1)
                return -1;
            m_nOptions2 &= (BYTE)~MO2_ALT_NUMPAD;
            // Runs after the base class has handled creation. Its result is ignored: a hook that
            // could not be set doesn't stop the bar from being created.
            OnCreateBar((LPCREATESTRUCT)lParam);
            return lr;
        }
        case WM_DESTROY:
            // The profile is looked up by window handle, so the command has to be removed while
            // the window still exists.
            if (m_nMdiButtonsCmdID != 0) {
                if (LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(m_hWnd))
                    g_CmdManager->RemoveCommand(lpszProfile, m_nMdiButtonsCmdID);
                m_nMdiButtonsCmdID = 0;
            }
            RemoveAllWndHooks();
            break;
        case WM_TIMER:
            switch (wParam) {
                case ID_TIMER_SYNC:
                    KillTimer(ID_TIMER_SYNC);
                    // The flag decides, not the timer: ScheduleMenuBarRebuild clears it, and a
                    // sync timer that still fires afterwards does nothing.
                    if ((m_nOptions1 & MO1_PENDING_SYNC) != 0) {
                        m_nOptions1 &= (BYTE)~MO1_PENDING_SYNC;
                        SyncActiveMdiChildHook();
                    }
                    return 0;
                case ID_TIMER_REBUILD:
                    KillTimer(ID_TIMER_REBUILD);
                    if ((m_nOptions1 & MO1_PENDING_REBUILD) != 0) {
                        m_nOptions1 &= (BYTE)~MO1_PENDING_REBUILD;
                        UpdateMenuBar(true);
                    }
                    return 0;
                case ID_TIMER_MDI_CLIENT:
                    // A single retry; the timer isn't started again if the client is still not
                    // found.
                    KillTimer(ID_TIMER_MDI_CLIENT);
                    HookMdiClient(FindMdiClient());
                    return 0;
                case ID_TIMER_REMOVE_MENU:
                    KillTimer(ID_TIMER_REMOVE_MENU);
                    RemoveFrameMenu();
                    return 0;
                default: break;
            }
            break;
        case WM_LBUTTONDOWN:
            // A press on the button whose menu is open is swallowed, so the base class doesn't
            // treat it as a new press on that button.
            if (!IsFlatTracking() && g_bMenuTracking
                && HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) == m_nMenuTrackingIndex)
                return 0;
            break;
        default: break;
    }
    return CExtToolControlBar::WindowProc(message, wParam, lParam);
}

void CExtMenuControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The state is read first because the lines below end it. The flag must be off before
    // UpdateFlatTrackingHighlight runs, as that method draws the highlight while it is on and
    // removes it while it is off.
    bool bWasFlat = IsFlatTracking();
    if (bWasFlat) {
        SetFlatTrackingFlag(false);
        NotifyButtons();
        UpdateFlatTrackingHighlight(false);
    }
    CExtToolControlBar::OnLButtonUp(nFlags, point);
    // The click handled by the base class may run a command that destroys this window, so the
    // handle is tested before it is used.
    if (bWasFlat && ::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

void CExtMenuControlBar::OnStopDraggingStatus(InternalDraggingState_t& stateCurrent,
                                              InternalDraggingState_t& stateCandidate, bool bCancel)
{
    CExtToolControlBar::OnStopDraggingStatus(stateCurrent, stateCandidate, bCancel);
    if (IsMdiMode() && GetSafeHwnd() != NULL) {
        // The bar may have landed in another place or direction, so the MDI buttons are brought up
        // to date before positions are worked out.
        SyncMdiButtons(true);
        RecalcPositions();
    }
}

void CExtMenuControlBar::PreSubclassWindow()
{
    CExtToolControlBar::PreSubclassWindow();
    m_nOptions2 &= (BYTE)~MO2_ALT_NUMPAD;
    // Covers a bar attached to an existing window, for instance a dialog control, which never gets
    // WM_CREATE and so never reaches OnCreateBar.
    if (IsFrameless() && m_hWndWatched == NULL && GetParent() != NULL) {
        m_hWndWatched = GetParent()->m_hWnd;
        if (!IsHookedWindow(m_hWndWatched))
            SetupHookWndSink(m_hWndWatched);
    }
}

void CExtMenuControlBar::RecalcParentFrameLayout()
{
    CExtToolControlBar::RecalcParentFrameLayout();
    if (GetSafeHwnd() == NULL || !IsFloating())
        return;
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParentFrame());
    // m_bInRecalcLayout stops a layout from starting another inside itself. A hidden frame, one
    // whose dock state is being loaded or saved, and one under a minimized top-level window are
    // skipped too.
    if (pFrame == NULL || !pFrame->IsWindowVisible() || pFrame->m_bInRecalcLayout
        || IsDockStateSerializing(GetDockSiteFrame()))
        return;
    CWnd* pTop = pFrame->GetTopLevelParent();
    if (pTop != NULL && pTop->IsIconic())
        return;
    pFrame->RecalcLayout(TRUE);
}

bool CExtMenuControlBar::OnQueryRtlLayout() const
{
    return g_ResourceManager->IsRightToLeft();
}

bool CExtMenuControlBar::OnQueryRtlButtonOrder() const
{
    return g_ResourceManager->IsRightToLeft();
}

void CExtMenuControlBar::OnStartDraggingStatus()
{
    StopFlatTracking(true);
    if (g_bMenuTracking)
        CancelAllMenuTracking();
    CExtToolControlBar::OnStartDraggingStatus();
}

bool CExtMenuControlBar::HandleMouseMove(UINT nFlags, CPoint point)
{
    if (!IsFlatTracking())
        return CExtToolControlBar::HandleMouseMove(nFlags, point);
    // While a button is highlighted from the keyboard, the mouse moves that highlight instead of
    // causing the usual hover. A point outside the buttons leaves it where it is.
    int n = HitTest(point);
    if (n >= 0 && n != m_nFlatTrackingIndex)
        TrackButtonMenuAt(n, false, false, false);
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Keyboard tracking

void CExtMenuControlBar::SetFlatTrackingFlag(bool bOn)
{
    m_nStateFlags = (BYTE)(bOn ? (m_nStateFlags | MS_FLAT_TRACKING) : (m_nStateFlags & ~MS_FLAT_TRACKING));
}

void CExtMenuControlBar::CloseDroppedCombo()
{
    HWND hFocus = ::GetFocus();
    // In a combo box with an edit field the focus is in the edit child, so the parent is tried as
    // well. FromHandlePermanent finds only windows that already have a lasting MFC object.
    for (HWND h : {hFocus, hFocus != NULL ? ::GetParent(hFocus) : (HWND)NULL}) {
        CComboBox* pCombo = DYNAMIC_DOWNCAST(CComboBox, CWnd::FromHandlePermanent(h));
        if (pCombo != NULL && pCombo->GetDroppedState()) {
            pCombo->ShowDropDown(FALSE);
            return;
        }
    }
}

// Brings the drawn highlight in line with the flag and the wanted index. Going from button 2 to
// button 3, the shown index is 2 and the wanted one 3: button 2 is released, button 3 pressed, and
// the shown index becomes 3. With the flag off, the button is released and both indices return to
// -1.
void CExtMenuControlBar::UpdateFlatTrackingHighlight(bool bRedraw)
{
    if (m_nFlatTrackingIndex < 0 && m_nFlatTrackingShownIndex < 0) {
        if (IsFlatTracking()) {
            SetFlatTrackingFlag(false);
            NotifyButtons();
        }
        return;
    }
    CloseDroppedCombo();
    if (IsFlatTracking()) {
        if (m_nFlatTrackingShownIndex == m_nFlatTrackingIndex)
            return;
        if (CExtBarButton* pOld = GetButton(m_nFlatTrackingShownIndex)) {
            // Here the first argument holds the styles to add and the second those to remove, the
            // reverse of CWnd::ModifyStyle.
            pOld->ModifyStyle(0, TBBS_PRESSED | TBBS_CHECKED);
            if (bRedraw)
                InvalidateButton(m_nFlatTrackingShownIndex);
        }
        if (CExtBarButton* p = GetButton(m_nFlatTrackingIndex)) {
            p->ModifyStyle(TBBS_PRESSED, 0);
            if (bRedraw)
                InvalidateButton(m_nFlatTrackingIndex);
        }
        // Set before messages are pumped, so that a nested call finds the highlight already
        // recorded and returns early.
        m_nFlatTrackingShownIndex = m_nFlatTrackingIndex;
        PumpAnimationMessages();
        return;
    }
    if (CExtBarButton* p = GetButton(m_nFlatTrackingIndex)) {
        p->ModifyStyle(0, TBBS_PRESSED);
        // The index is kept in a local because both members are reset before the button is
        // redrawn.
        int n = m_nFlatTrackingIndex;
        m_nFlatTrackingIndex = m_nFlatTrackingShownIndex = -1;
        if (bRedraw)
            InvalidateButton(n);
    } else
        m_nFlatTrackingIndex = m_nFlatTrackingShownIndex = -1;
}

// Does nothing when flat tracking is off, so callers needn't test for it. The flag goes off first,
// which sends UpdateFlatTrackingHighlight into its clearing branch.
void CExtMenuControlBar::StopFlatTracking(bool bRedraw)
{
    if (!IsFlatTracking())
        return;
    SetFlatTrackingFlag(false);
    NotifyButtons();
    UpdateFlatTrackingHighlight(bRedraw);
}

// Asks for the menu by message instead of opening it here. With MO1_DEFER_TRACK the request is
// posted and handled after the current message; otherwise it is finished on return. True means the
// request was made, not that a menu opened.
bool CExtMenuControlBar::TrackButtonMenuAt(int nIndex, bool, bool, bool bKeyboard)
{
    if (g_bMenuTracking && nIndex == m_nMenuTrackingIndex)
        return true;
    if (!EnsureVisible())
        return false;
    StopFlatTracking(true);
    if ((m_nOptions1 & MO1_DEFER_TRACK) != 0)
        PostMessage(g_nMsgTrackButtonMenu, (WPARAM)nIndex, bKeyboard ? 1 : 0);
    else
        SendMessage(g_nMsgTrackButtonMenu, (WPARAM)nIndex, bKeyboard ? 1 : 0);
    return true;
}

// Carries out a request of TrackButtonMenuAt. If some popup menu is already being tracked and the
// button has a menu, the base class opens it; otherwise the button is only highlighted and flat
// tracking begins.
LRESULT CExtMenuControlBar::OnTrackButtonMenuMsg(WPARAM wParam, LPARAM lParam)
{
    CWnd* pMustBeEnabled = IsFrameless() ? (GetOwner() != NULL ? GetOwner() : GetParent()) : GetDockSiteFrame();
    bool bBadIndex = false;
    CExtBarButton* p = ButtonOfTrackRequest(pMustBeEnabled, wParam, &bBadIndex);
    int nIndex = (int)wParam;
    if (p == NULL) {
        // Only a bad index ends the tracking in progress; a request refused for another reason
        // leaves it as it is.
        if (bBadIndex) {
            StopFlatTracking(true);
            CancelAllMenuTracking();
        }
        return 0;
    }
    if (p->IsAbleToTrackMenu() && CExtPopupMenuWnd::IsMenuTracking()) {
        CExtToolControlBar::TrackButtonMenuAt(nIndex, true, false, lParam != 0);
        return 0;
    }
    CancelAllMenuTracking();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!IsFlatTracking()) {
        // Asks the focused window to leave whatever mode it is in, such as a mouse drag, before
        // the keyboard is used for the bar.
        if (HWND hFocus = ::GetFocus())
            ::SendMessage(hFocus, WM_CANCELMODE, 0, 0);
    }
    m_nFlatTrackingIndex = nIndex;
    if (!IsFlatTracking()) {
        SetFlatTrackingFlag(true);
        DeferCtrlPositions(NULL);
    }
    UpdateFlatTrackingHighlight(true);
    return 0;
}

// Capture is taken away only from this bar or another toolkit bar; other windows keep theirs.
void CExtMenuControlBar::ReleaseBarCaptures()
{
    HWND hCapture = ::GetCapture();
    if (hCapture == NULL)
        return;
    if (hCapture == m_hWnd || DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(hCapture)) != NULL)
        ::ReleaseCapture();
}

/////////////////////////////////////////////////////////////////////////////
// Moving between the top-level menus and the system menu

void CExtMenuControlBar::MoveBetweenMenus(bool bNext)
{
    int o = g_bMenuTracking ? m_nMenuTrackingIndex : -1;
    CFrameWnd* pFrame = GetDockSiteFrame();
    bool bPreview = pFrame != NULL && IsFrameInPrintPreview(pFrame);
    bool bChild = !bPreview && IsMdiMode() && IsMdiChildButtonsEnabled() && GetActiveMdiChildHwnd(NULL) != NULL;
    // The search wraps round: one step back from the first index gives the last usable button, and
    // one step on from the last index gives the first.
    int nLast = GetNextNavigableButton(0, false, true);
    int nFirst = GetNextNavigableButton(GetButtonsCount() - 1, true, true);
    if (o < 0 && !bPreview) {
        // The frame's system menu is open: Right goes on to the child's.
        if ((m_nStateFlags & MS_SYSMENU_SHOWN) != 0) {
            if (bNext && bChild && (TrackMdiChildSystemMenu(NULL, true) || (m_nOptions2 & MO2_CHILD_SYSMENU) != 0))
                return;
            int n = bNext ? nFirst : nLast;
            if (n >= 0)
                TrackButtonMenuAt(n, true, false, true);
        }
        return;
    }
    if (!IsFrameless() && bNext && o == nLast) {
        if (TrackFrameSystemMenu(NULL, true))
            return;
        // The direct jump from the last button to the first is made only when the frame's system
        // menu isn't part of the ring.
        if ((m_nOptions1 & MO1_FRAME_SYSMENU) == 0 && !bPreview)
            TrackButtonMenuAt(nFirst, true, false, true);
        return;
    }
    if (!IsFrameless() && !bNext && o == nFirst) {
        if (bChild && TrackMdiChildSystemMenu(NULL, true))
            return;
        if (TrackFrameSystemMenu(NULL, true))
            return;
        if ((m_nOptions1 & MO1_FRAME_SYSMENU) == 0 && !bPreview)
            TrackButtonMenuAt(nLast, true, false, true);
        return;
    }
    int n = GetNextNavigableButton(o, bNext, true);
    if (n != o && !bPreview)
        TrackButtonMenuAt(n, true, false, true);
}

bool CExtMenuControlBar::TrackFrameSystemMenu(const POINT* pPoint, bool bSelectFirst)
{
    if ((m_nOptions1 & MO1_FRAME_SYSMENU) == 0 || IsFrameless())
        return false;
    CWnd* pWnd = GetDockSiteFrame();
    while (pWnd != NULL && (pWnd->GetStyle() & WS_CHILD) != 0)
        pWnd = pWnd->GetParent();
    if (pWnd == NULL)
        return false;
    return TrackOwnSystemMenu(pWnd, pPoint, bSelectFirst);
}

bool CExtMenuControlBar::TrackOwnSystemMenu(CWnd* pWnd, const POINT* pPoint, bool bSelectFirst)
{
    // TrackSystemMenu saves both values on entry, so they are set first: tracking counts as
    // already running, and -1 leaves it no button to restore. MoveBetweenMenus later reads
    // MS_SYSMENU_SHOWN to know where it stands.
    g_bMenuTracking = true;
    SetMenuTrackingButton(-1);
    bool b = TrackSystemMenu(pWnd, pPoint, bSelectFirst, NULL, (UINT)-1, false);
    m_nStateFlags = (BYTE)(b ? (m_nStateFlags | MS_SYSMENU_SHOWN) : (m_nStateFlags & ~MS_SYSMENU_SHOWN));
    return b;
}

// Shows the window's system menu as a toolkit popup: the native menu is copied into the popup,
// placed and tracked with this bar as its owner. False means that nothing is shown.
bool CExtMenuControlBar::TrackSystemMenu(CWnd* pWnd, const POINT* pPoint, bool bSelectFirst, const RECT* pExclude,
                                         UINT nTrackFlags, bool bCombined)
{
    StopFlatTracking(true);
    // Saved here because CancelAllMenuTracking resets the tracking state.
    bool bWasTracking = g_bMenuTracking;
    int nOldIndex = m_nMenuTrackingIndex;
    CancelAllMenuTracking();
    HMENU hSysMenu = ::GetSystemMenu(pWnd->m_hWnd, FALSE);
    if (hSysMenu == NULL)
        return false;
    CExtPopupMenuWnd* pPopup =
        CExtPopupMenuWnd::InstantiatePopupMenu(m_hWnd, RUNTIME_CLASS(CExtPopupMenuWnd), NULL, this);
    if (pPopup == NULL)
        return false;
    CMenu menu;
    menu.Attach(hSysMenu);
    bool bBuilt =
        pPopup->CreatePopupMenu(pWnd->m_hWnd) && pPopup->UpdateFromMenu(pWnd->m_hWnd, &menu, false, true, true);
    // The system menu belongs to the window. Without the detach, the CMenu destructor would
    // destroy it on return.
    menu.Detach();
    if (!bBuilt) {
        delete pPopup;
        return false;
    }
    bool bRTL = (pWnd->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    CPoint pt;
    if (pPoint != NULL)
        pt = *pPoint;
    else {
        CRect rcWnd, rcClient;
        pWnd->GetWindowRect(&rcWnd);
        pWnd->GetClientRect(&rcClient);
        pWnd->ClientToScreen(&rcClient);
        int cxFrame = ::GetSystemMetrics(SM_CXFRAME);
        // With no point given, the menu starts at the top of the client area, just inside the
        // sizing border: a window whose left edge is at 100 with a border of 4 gives x = 104. A
        // right-to-left window measures from its right edge.
        pt = CPoint(bRTL ? rcWnd.right - cxFrame : rcWnd.left + cxFrame, rcClient.top);
    }
    // (UINT)-1 means that the caller chose no flags. In a left-to-right window it becomes 0, then
    // 4 because the low four bits are empty, and 0x44 when the first item is to be selected.
    if (nTrackFlags == (UINT)-1)
        nTrackFlags = 0;
    if ((nTrackFlags & 0x0F) == 0)
        nTrackFlags |= bRTL ? 3 : 4;
    if (bSelectFirst)
        nTrackFlags |= 0x40;
    pWnd->SetFocus();
    g_bMenuTracking = bSelectFirst ? bWasTracking : false;
    if (nOldIndex >= 0)
        SetMenuTrackingButton(nOldIndex);
    // Sent when the popup is filled but not yet shown, so the frame can still adjust its items; it
    // gets the popup and the window whose menu it is.
    if (CWnd* pFrame = GetFrameWindow())
        pFrame->SendMessage(g_nMsgPrepareSystemMenu, (WPARAM)pPopup, (LPARAM)pWnd);
    if (bRTL && !bCombined)
        pt.x += pPopup->CalcContentSize().cx;
    CRect rcExclude = pExclude != NULL ? CRect(*pExclude) : CRect(pt, pt);
    pPopup->m_hWndBarNotify = m_hWnd;
    DWORD dwFlags = nTrackFlags | 0x800 | 0x40000000 | (bWasTracking ? 0x100 : 0) | (bCombined ? 0x20 : 0);
    if (!pPopup->TrackPopupMenu(dwFlags, pt.x, pt.y, &rcExclude, this,
                                bCombined ? CExtToolControlBar::PaintTrackedButtonInMenu : NULL, NULL, true)) {
        CancelAllMenuTracking();
        return false;
    }
    g_bMenuTracking = true;
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// The hooked frame

bool CExtMenuControlBar::OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam)
{
    if (GetSafeHwnd() == NULL || GetDraggingBar() != NULL)
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    // A negative result means the message wasn't an MDI matter; 0 and above is the final answer.
    int nMdi = OnHookMdiMsg(lResult, hWnd, message, wParam, lParam);
    if (nMdi >= 0)
        return nMdi != 0;
    // A high word of 0 comes from a menu and 1 from an accelerator, so commands close the menus,
    // while control notifications with higher codes do not.
    if (message == WM_SIZE || message == WM_ACTIVATEAPP || message == WM_SYSCOMMAND
        || (message == WM_COMMAND && HIWORD(wParam) <= 1)) {
        m_nOptions2 &= (BYTE)~MO2_ALT_NUMPAD;
        if (!IsFramePassThrough()) {
            ReleaseBarCaptures();
            StopFlatTracking(true);
            if (g_bMenuTracking)
                CancelAllMenuTracking();
        }
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    }
    if (message == WM_PARENTNOTIFY && CExtPopupMenuWnd::IsMenuTracking()) {
        lResult = 0;
        return true;
    }
    if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed) {
        m_nStateFlags &= (BYTE)~MS_SYSMENU_SHOWN;
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    }
    if (message == CExtPopupMenuWnd::g_nMsgPopupNext || message == CExtPopupMenuWnd::g_nMsgPopupPrev) {
        MoveBetweenMenus(message == CExtPopupMenuWnd::g_nMsgPopupNext);
        lResult = 0;
        return true;
    }
    if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded) {
        g_bMenuExpandedMode = true;
        lResult = 0;
        return true;
    }
    if (!IsFrameless()) {
        // The press on the system menu icon is swallowed so that Windows doesn't open its native
        // menu; the toolkit's own opens on release, further down. Without MO1_FRAME_SYSMENU a
        // press on the dock site frame takes the native way.
        if ((message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN) && wParam == HTSYSMENU) {
            CFrameWnd* pFrame = GetDockSiteFrame();
            if ((m_nOptions1 & MO1_FRAME_SYSMENU) == 0 && pFrame != NULL && hWnd == pFrame->m_hWnd)
                return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
            lResult = 0;
            return true;
        }
        if (message == WM_NCRBUTTONDOWN && wParam == HTCAPTION) {
            g_bMenuExpandedMode = false;
            // Non-client mouse messages carry screen coordinates, so the point needs no
            // conversion.
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (TrackFrameSystemMenu(&pt, false)) {
                lResult = 0;
                return true;
            }
        }
        if ((message == WM_NCLBUTTONUP && wParam == HTSYSMENU)
            || (message == WM_NCRBUTTONUP && (wParam == HTCAPTION || wParam == HTSYSMENU))) {
            g_bMenuExpandedMode = false;
            CPoint pt;
            if (message == WM_NCRBUTTONUP && !::GetCursorPos(&pt)) {
                lResult = 0;
                return true;
            }
            // A right click opens the menu at the cursor; a left click on the icon passes NULL and
            // gets the standard place under the caption.
            if (TrackFrameSystemMenu(message == WM_NCRBUTTONUP ? &pt : NULL, false)) {
                lResult = 0;
                return true;
            }
        }
        if (message == WM_STYLECHANGING || message == WM_STYLECHANGED)
            return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
        // Nearly any other message is a chance to notice that the frame has been given a native
        // menu again. A window being destroyed is left alone.
        if (message != WM_NCDESTROY && message != WM_DESTROY)
            RemoveFrameMenu();
    }
    if (TranslateHookedMessage(hWnd, message, wParam, lParam)) {
        lResult = 0;
        return true;
    }
    return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
}

bool CExtMenuControlBar::TranslateHookedMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Focus and activation changes stay out: they would mark a held Alt as
    // used, and Wine keeps the Alt press it saw across the focus change, so
    // the release it is then given enters its own menu mode on the frame's
    // system menu and holds the thread in its loop.
    if (message == WM_ACTIVATE || message == WM_SETFOCUS || message == WM_KILLFOCUS)
        return false;
    // The hook doesn't supply the time or cursor position, so both are zero, and
    // TranslateFrameMessage can't take them from here.
    MSG msg = {hWnd, message, wParam, lParam, 0, {0, 0}};
    return TranslateFrameMessage(&msg);
}
