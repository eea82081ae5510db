// The menu bar in an MDI frame: the MDI client and the active child hooked,
// and the document and window buttons while the active child is maximised.
#include "toolkit/toolbars/ExtMenuControlBar.h"

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/toolbars/ExtBarMdiButtons.h"

#include <windowsx.h>

namespace {

// The child's messages that go on while it is in print preview: those its
// own rules name before the preview, and those a window needs to be painted,
// measured, activated and destroyed. Eating these too would leave the child
// asking to be painted forever and its window never destroyed.
bool PassesInPrintPreview(UINT message, WPARAM wParam)
{
    switch (message) {
        // The high word is 0 for a menu choice and 1 for an accelerator. Control notifications
        // carry their code there, so EN_CHANGE (0x0300) gives 768 and is held back, while a code
        // of 0 such as BN_CLICKED still passes.
        case WM_COMMAND: return HIWORD(wParam) <= 1;
        case WM_PARENTNOTIFY:
        case WM_SIZE:
        case WM_WINDOWPOSCHANGED:
        case WM_ACTIVATEAPP:
        case WM_SYSCOMMAND:
        // Painted:
        case WM_PAINT:
        case WM_NCPAINT:
        case WM_ERASEBKGND:
        case WM_SYNCPAINT:
        case WM_PRINT:
        case WM_PRINTCLIENT:
        case WM_SETREDRAW:
        // Measured and placed:
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_WINDOWPOSCHANGING:
        case WM_GETMINMAXINFO:
        case WM_MOVE:
        case WM_SHOWWINDOW:
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_SETTEXT:
        case WM_GETICON:
        case WM_SETICON:
        // Activated:
        case WM_NCACTIVATE:
        case WM_ACTIVATE:
        case WM_MOUSEACTIVATE:
        case WM_CHILDACTIVATE:
        case WM_MDIACTIVATE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        // Created and destroyed:
        case WM_NCCREATE:
        case WM_CREATE:
        case WM_DESTROY:
        case WM_NCDESTROY: return true;
        // Whatever is not listed, keyboard and mouse input included, counts as blocked.
        // OnHookMdiMsg eats it only when IsMdiChildInPrintPreview also says yes.
        default: return false;
    }
}

} // namespace

// Walks the direct children of the dock site frame and compares class names without regard to
// case. The result is looked up anew on each call and is not cached, so it stays right when the
// client is recreated. NULL stands for no bar window, a frameless bar or a frame without an MDI
// client.
HWND CExtMenuControlBar::FindMdiClient() const
{
    if (GetSafeHwnd() == NULL || IsFrameless())
        return NULL;
    CFrameWnd* pFrame = GetDockSiteFrame();
    for (HWND h = ::GetWindow(pFrame->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // The buffer starts zeroed, so a failing GetClassName leaves an empty string that matches
        // nothing.
        TCHAR szClass[512] = {0};
        ::GetClassName(h, szClass, 511);
        if (lstrcmpi(szClass, _T("mdiclient")) == 0)
            return h;
    }
    return NULL;
}

// Hooks the client first and only then forces a frame change, so the non-client messages this
// raises already pass through the hook. A child may be active by now, hence the sync at the end.
// False means that nothing was hooked.
bool CExtMenuControlBar::HookMdiClient(HWND hWndMdiClient)
{
    if (hWndMdiClient == NULL || !SetupHookWndSink(hWndMdiClient))
        return false;
    ::SetWindowPos(hWndMdiClient, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOCOPYBITS
                       | SWP_NOOWNERZORDER);
    SyncActiveMdiChildHook();
    return true;
}

// Asks the client for its active child and returns it only when it is a live window with
// WS_VISIBLE set. The output flag is cleared before the first exit, so a caller that gets NULL
// also reads FALSE for the maximised state.
HWND CExtMenuControlBar::GetActiveMdiChildHwnd(BOOL* pbMaximized)
{
    if (pbMaximized != NULL)
        *pbMaximized = FALSE;
    HWND hClient = IsMdiMode() ? FindMdiClient() : NULL;
    if (hClient == NULL)
        return NULL;
    BOOL bMax = FALSE;
    HWND hChild = (HWND)::SendMessage(hClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMax);
    // The client can report a child that is still hidden. It counts as no child here, so it is
    // neither watched nor given buttons.
    if (hChild == NULL || !::IsWindow(hChild) || (::GetWindowLong(hChild, GWL_STYLE) & WS_VISIBLE) == 0)
        return NULL;
    if (pbMaximized != NULL)
        *pbMaximized = bMax;
    return hChild;
}

// Keeps at most one child hooked, the one in m_hWndWatched, and moves the hook when the active
// child changes. While a bar is being dragged nothing moves, because the layout at the end would
// disturb the drag. The result is true on each path and does not tell whether the child changed.
bool CExtMenuControlBar::SyncActiveMdiChildHook()
{
    if (IsFrameless() || GetDraggingBar() != NULL)
        return true;
    HWND hChild = GetActiveMdiChildHwnd(NULL);
    if (hChild == m_hWndWatched)
        return true;
    // The previous child may have been destroyed meanwhile, so its handle is tested before the
    // hook is taken off.
    if (m_hWndWatched != NULL && ::IsWindow(m_hWndWatched))
        SetupHookWndSink(m_hWndWatched, true);
    // Stored before the hook and the layout: a nested call that finds the same child then stops at
    // the comparison above instead of laying out again.
    m_hWndWatched = hChild;
    if (hChild != NULL)
        SetupHookWndSink(hChild);
    RecalcParentFrameLayout();
    return true;
}

// Puts the sync off until the message in progress has been handled, since the client still reports
// the old active child at that moment. The pending bit merges several requests into one, and a
// pending rebuild makes a separate sync needless.
void CExtMenuControlBar::ScheduleMdiChildSync()
{
    if ((m_nOptions1 & (MO1_PENDING_SYNC | MO1_PENDING_REBUILD)) != 0 || GetSafeHwnd() == NULL)
        return;
    m_nOptions1 |= MO1_PENDING_SYNC;
    // No timer is started. The WM_TIMER message is posted by hand, so it arrives once and there is
    // nothing to kill.
    PostMessage(WM_TIMER, ID_TIMER_SYNC);
}

// Fills the layout with the child's available buttons and the total size they take. Returns 0 when
// there is no button or no target child, otherwise flags that include LF_VALID. The flags are only
// added to, so the caller must pass them cleared, with m_cxButton and m_cyButton already set.
DWORD CExtMenuControlBar::CalcMdiButtonsLayout(MDI_BUTTONS_LAYOUT& layout, CExtBarMdiRightButton* pButton, bool bHorz)
{
    CWnd* pChild = pButton != NULL ? pButton->GetCmdTargetWnd() : NULL;
    if (pChild == NULL)
        return 0;
    layout.m_pWndMdiChild = pChild;
    layout.m_pBar = this;
    BYTE& f = layout.m_nLayoutFlags;
    HMENU hSysMenu = ::GetSystemMenu(pChild->m_hWnd, FALSE);
    // (UINT)-1 covers both a child without a system menu and a menu without SC_CLOSE. Either way,
    // or with the item greyed or disabled, the close button is left out.
    UINT nClose = hSysMenu != NULL ? ::GetMenuState(hSysMenu, SC_CLOSE, MF_BYCOMMAND) : (UINT)-1;
    if (nClose != (UINT)-1 && (nClose & (MF_GRAYED | MF_DISABLED)) == 0)
        f |= MDI_BUTTONS_LAYOUT::LF_CLOSE;
    DWORD dwStyle = pChild->GetStyle();
    if ((dwStyle & WS_MAXIMIZEBOX) != 0)
        f |= MDI_BUTTONS_LAYOUT::LF_MAXIMIZE_BOX;
    if ((dwStyle & WS_MINIMIZEBOX) != 0)
        f |= MDI_BUTTONS_LAYOUT::LF_MINIMIZE_BOX;
    if ((dwStyle & WS_MAXIMIZEBOX) != 0 && (pChild->GetExStyle() & WS_EX_CONTEXTHELP) != 0)
        f |= MDI_BUTTONS_LAYOUT::LF_HELP;
    // Counts button places. A minimise box takes two even when there is no maximise box, and a
    // maximise box alone takes one. Minimise plus close, for example, gives n = 3.
    int n = 0;
    if ((f & MDI_BUTTONS_LAYOUT::LF_MINIMIZE_BOX) != 0)
        n += 2;
    else if ((f & MDI_BUTTONS_LAYOUT::LF_MAXIMIZE_BOX) != 0)
        n += 1;
    n += (f & MDI_BUTTONS_LAYOUT::LF_HELP) != 0 ? 1 : 0;
    n += (f & MDI_BUTTONS_LAYOUT::LF_CLOSE) != 0 ? 1 : 0;
    // Along the bar there are 2 pixels before the first button and 2 after each one; across it, 2
    // in total. With 16 by 16 buttons and n = 3, a horizontal bar needs 2 + 3 * 18 = 56 by 18
    // pixels, a vertical one 18 by 56.
    if (bHorz) {
        layout.m_cxTotal = 2 + n * (layout.m_cxButton + 2);
        layout.m_cyTotal = layout.m_cyButton + 2;
    } else {
        layout.m_cxTotal = layout.m_cxButton + 2;
        layout.m_cyTotal = 2 + n * (layout.m_cyButton + 2);
    }
    f |= MDI_BUTTONS_LAYOUT::LF_VALID;
    return f;
}

// Brings the document button at the start and the window button at the end in line with the active
// child: both present while it is maximised, both gone otherwise. With bRecalcLayout false, true
// tells the caller that buttons came or went and the layout is still due. With it true the layout
// is done here and the result is false. When child buttons are disabled the result is true in both
// cases.
bool CExtMenuControlBar::SyncMdiButtons(bool bRecalcLayout)
{
    if (!IsMdiChildButtonsEnabled()) {
        if (bRecalcLayout)
            RecalcParentFrameLayout();
        return true;
    }
    if (GetDraggingBar() != NULL)
        return false;
    BOOL bMax = FALSE;
    HWND hChild = GetActiveMdiChildHwnd(&bMax);
    int n = GetButtonsCount();
    if (n == 0 && hChild == NULL)
        return false;
    // A bar holding nothing but the window button has it at index 0 too, so a
    // CExtBarMdiRightButton found there is not taken for the document button.
    CExtBarMdiDocButton* pDoc = n > 0 ? DYNAMIC_DOWNCAST(CExtBarMdiDocButton, GetButton(0)) : NULL;
    if (pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton)))
        pDoc = NULL;
    int nRight = n - 1;
    CExtBarMdiRightButton* pRight = n > 0 ? DYNAMIC_DOWNCAST(CExtBarMdiRightButton, GetButton(n - 1)) : NULL;
    // The last button may be the chevron, in which case the window button sits one before it: with
    // five buttons, index 3 instead of 4.
    if (pRight == NULL && n >= 2) {
        nRight = (m_nOptions1 & MO1_NO_CHEVRON) == 0 ? n - 2 : n - 1;
        pRight = DYNAMIC_DOWNCAST(CExtBarMdiRightButton, GetButton(nRight));
    }
    bool bChanged = false;
    if (hChild != NULL && bMax) {
        LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(m_hWnd);
        // One command serves both buttons and is allocated the first time a child is maximised.
        // The id is kept when the buttons go, so later rounds reuse it.
        if (m_nMdiButtonsCmdID == 0) {
            CExtCmdItem* pCmd = lpszProfile != NULL ? g_CmdManager->AllocateCommand(lpszProfile, 0) : NULL;
            if (pCmd == NULL)
                return false;
            pCmd->m_dwStateFlags |= CExtCmdItem::STATE_BASICCMDPROP;
            m_nMdiButtonsCmdID = pCmd->m_nCmdId;
        }
        // The window button goes in before the document button. Its position is computed from n,
        // which would be one short once something had been inserted at index 0.
        if (pRight == NULL) {
            pRight = new CExtBarMdiRightButton(this, m_nMdiButtonsCmdID);
            // After the last button, before the chevron when there is one.
            int nPos = GetRightButton() != NULL && n > 0 && GetButton(n - 1) == GetRightButton() ? n - 1 : n;
            if (!InsertSpecButton(nPos, pRight, false))
                return false;
            bChanged = true;
        }
        HMENU hSysMenu = ::GetSystemMenu(hChild, FALSE);
        // The document button shows the child's own system menu, so a child without one gets only
        // the window button.
        if (pDoc == NULL && hSysMenu != NULL && ::IsMenu(hSysMenu)) {
            pDoc = new CExtBarMdiDocButton(this, m_nMdiButtonsCmdID);
            pDoc->m_nMdiDocFlags =
                (BYTE)((m_nOptions2 & MO2_SEPARATE_DOC) != 0 ? CExtBarMdiDocButton::MDF_SEPARATE : 0);
            pDoc->SetMenu(hSysMenu, false, false);
            if (!InsertSpecButton(0, pDoc, false))
                return false;
            bChanged = true;
        }
    } else {
        if (pRight != NULL) {
            // Looked up by pointer, then removed ahead of the document button. The document button
            // stays at index 0 whatever is removed behind it, so the fixed index below holds.
            for (int i = 0; i < GetButtonsCount(); ++i)
                if (GetButton(i) == pRight) {
                    RemoveButton(i, false);
                    break;
                }
            // Cleared so that SetMdiChild further down is not called on a button that has left the
            // bar.
            pRight = NULL;
            bChanged = true;
        }
        if (pDoc != NULL) {
            RemoveButton(0, false);
            pDoc = NULL;
            bChanged = true;
        }
    }
    // Runs for buttons that were there before as well. Switching between two maximised children
    // adds and removes nothing, yet the buttons must act on the new child.
    if (pDoc != NULL)
        pDoc->SetMdiChild(hChild);
    if (pRight != NULL)
        pRight->SetMdiChild(hChild);
    if (!bRecalcLayout)
        return bChanged;
    RecalcParentFrameLayout();
    return false;
}

// Lets the base class lay out the buttons, then pushes the window button to the far end of the
// bar. It only moves buttons outwards, and it leaves a floating bar and a bar with fewer than two
// buttons as the base class placed them.
void CExtMenuControlBar::RecalcPositions()
{
    CExtToolControlBar::RecalcPositions();
    int n = GetButtonsCount();
    if (n < 2 || (IsFloating() && GetSafeDockBar() != NULL))
        return;
    int nRight = n - 1;
    CExtBarButton* pRight = GetButton(nRight);
    // Only the last two places can hold the window button, because nothing but the chevron may
    // follow it.
    if (pRight == NULL || !pRight->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton))) {
        nRight = n - 2;
        pRight = GetButton(nRight);
        if (pRight == NULL || !pRight->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton)))
            return;
    }
    if (!pRight->IsVisible())
        return;
    bool bHorz = !IsDockedVertically();
    CRect rcClient;
    GetClientRect(&rcClient);
    CExtBarButton* pNext = nRight + 1 < n ? GetButton(nRight + 1) : NULL;
    bool bChevron = pNext != NULL && pNext == GetRightButton() && pNext->IsVisible();
    int nEnd = bHorz ? rcClient.right : rcClient.bottom;
    if (bChevron)
        nEnd = bHorz ? pNext->Rect().left : pNext->Rect().top;
    CRect rc = pRight->Rect();
    // One pixel stays free before the end. With the end at 400 and the button ending at 250, the
    // shift is 149 and the button then ends at 399. Zero or less means there is no spare room, and
    // the base layout stands.
    int nShift = nEnd - 1 - (bHorz ? rc.right : rc.bottom);
    if (nShift <= 0)
        return;
    rc.OffsetRect(bHorz ? nShift : 0, bHorz ? 0 : nShift);
    if (bChevron) {
        // The chevron stays last: it takes the window button's start.
        CRect rcChevron = pNext->Rect();
        CRect rcNew = rcChevron;
        // On screen the two trade places, though their indexes stay. Say the button spans 200 to
        // 256 and the chevron 380 to 392: the shift is 123 and the button moves to 323 to 379. The
        // chevron, 12 long, then goes to 323 to 335, and the button moves on by 13 to 336 to 392,
        // the chevron's old end.
        int nChevronLen = bHorz ? rcChevron.Width() : rcChevron.Height();
        int nStart = bHorz ? rc.left : rc.top;
        int nOldEnd = bHorz ? rcChevron.right : rcChevron.bottom;
        if (bHorz) {
            rcNew.left = nStart;
            rcNew.right = nStart + nChevronLen;
            rc.OffsetRect(nOldEnd - rc.right, 0);
        } else {
            rcNew.top = nStart;
            rcNew.bottom = nStart + nChevronLen;
            rc.OffsetRect(0, nOldEnd - rc.bottom);
        }
        pNext->SetRect(rcNew);
    }
    pRight->SetRect(rc);
}

// Gets the messages of the hooked windows. -1 means that this code has no say: no MDI mode, a
// frameless bar, or a window that is neither the watched child nor the client. 1 means that the
// message is dealt with and lResult holds the answer, and 0 is the hook sink's own refusal.
int CExtMenuControlBar::OnHookMdiMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam)
{
    if (!IsMdiMode() || IsFrameless())
        return -1;
    if (hWnd == m_hWndWatched) {
        // The message list is tested first because it is cheap; the preview state is queried only
        // for messages that could be blocked.
        if (!PassesInPrintPreview(message, wParam) && IsMdiChildInPrintPreview(hWnd)) {
            if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed)
                m_nStateFlags &= (BYTE)~MS_SYSMENU_SHOWN; // eaten, but the menu is gone
            lResult = 0;
            return 1;
        }
        // The child's own rules come first. A negative result hands the message back to the
        // general handling below.
        int nChild = OnHookMdiChildMsg(lResult, hWnd, message, wParam, lParam);
        if (nChild >= 0)
            return nChild;
        if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed) {
            m_nStateFlags &= (BYTE)~MS_SYSMENU_SHOWN;
            lResult = 0;
            return 1;
        }
        if (message == WM_PARENTNOTIFY && CExtPopupMenuWnd::IsMenuTracking()) {
            lResult = 0;
            return 1;
        }
        if (message == WM_WINDOWPOSCHANGED && (((WINDOWPOS*)lParam)->flags & SWP_FRAMECHANGED) != 0) {
            // The buttons follow the child's maximised state.
            WINDOWPLACEMENT wp = {};
            wp.length = sizeof(wp);
            bool bMax = ::GetWindowPlacement(hWnd, &wp) && wp.showCmd == SW_SHOWMAXIMIZED;
            CExtBarButton* pFirst = GetButton(0);
            bool bDoc = pFirst != NULL && pFirst->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton));
            // A rebuild is needed when the child is no longer maximised, or when it is and the
            // document button is missing although enabled. A maximised child that already has its
            // button triggers nothing, so repeated frame changes do not cause repeated rebuilds.
            if (!bMax || (!bDoc && IsMdiChildButtonsEnabled()))
                ScheduleMenuBarRebuild();
        }
        // The two size messages skip the translation, so it cannot swallow them and they go on to
        // the hook sink.
        if (message != WM_SIZE && message != WM_WINDOWPOSCHANGED
            && TranslateHookedMessage(hWnd, message, wParam, lParam)) {
            lResult = 0;
            return 1;
        }
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam) ? 1 : 0;
    }
    if (hWnd != FindMdiClient())
        return -1;
    switch (message) {
        case WM_PARENTNOTIFY:
            if (CExtPopupMenuWnd::IsMenuTracking()) {
                lResult = 0;
                return 1;
            }
            break;
        case WM_MDISETMENU: {
            // The document's menu replaces the frame's on the bar; the caller
            // gets the previous one back.
            lResult = (LRESULT)m_DocumentMenu.Detach();
            if (wParam != 0)
                m_DocumentMenu.Attach((HMENU)wParam);
            CFrameWnd* pFrame = GetDockSiteFrame();
            // During in-place activation the frame carries a real menu. Otherwise the bar shows
            // the menu and the frame's own is removed, or both would be visible.
            if (IsOleInPlaceActive()) {
                ::SetMenu(pFrame->m_hWnd, (HMENU)wParam);
            } else {
                if (::GetMenu(pFrame->m_hWnd) != NULL)
                    ::SetMenu(pFrame->m_hWnd, NULL);
                ScheduleMenuBarRebuild();
            }
            // The client handles the message with zero parameters, so it does not see the menu
            // handles and cannot put that menu on the frame itself.
            DefaultWithParams(0, 0);
            SyncActiveMdiChildHook();
            // The sync has just been done, so the bit is cleared; left set, it would make
            // ScheduleMdiChildSync ignore later requests.
            m_nOptions1 &= (BYTE)~MO1_PENDING_SYNC;
            return 1;
        }
        case WM_CONTEXTMENU: {
            // The frame's bars to show or hide, at the cursor.
            CWnd* pOwner = GetOwner();
            CPoint pt;
            if (pOwner != NULL && ::GetCursorPos(&pt))
                TrackBarsPopupMenu(GetDockSiteFrame(), pOwner, 6, this, WM_CONTEXTMENU, pt, pOwner->m_hWnd, this,
                                   m_hWnd);
            lResult = 0;
            return 1;
        }
        case WM_MDIREFRESHMENU:
            DefaultWithParams(0, 0);
            SyncActiveMdiChildHook();
            m_nOptions1 &= (BYTE)~MO1_PENDING_SYNC;
            lResult = 0;
            return 1;
        case WM_MDICREATE:
            // A new child becomes the active one without a WM_MDIACTIVATE to
            // the client: it is watched once it exists.
            lResult = CExtHookSink::Default();
            SyncActiveMdiChildHook();
            return 1;
        case WM_MDIACTIVATE:
            ScheduleMdiChildSync();
            ScheduleMenuBarRebuild();
            if (g_PaintManager.IsWinXPOrLater()) {
                // The client switches first; a maximised child then gets
                // its frame recalculated.
                lResult = CExtHookSink::Default();
                BOOL bMax = FALSE;
                ::SendMessage(hWnd, WM_MDIGETACTIVE, 0, (LPARAM)&bMax);
                // wParam is the child being activated. It is tested again because handling the
                // switch may have destroyed it.
                if (bMax && ::IsWindow((HWND)wParam))
                    ::SetWindowPos((HWND)wParam, NULL, 0, 0, 0, 0,
                                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED
                                       | SWP_NOOWNERZORDER);
                return 1;
            }
            break;
        // Each of these can change the active child or its maximised state, but the client has not
        // acted yet. Both updates are therefore scheduled and not run here.
        case WM_MDINEXT:
        case WM_MDIDESTROY:
        case WM_MDIRESTORE:
        case WM_MDIMAXIMIZE:
            ScheduleMdiChildSync();
            ScheduleMenuBarRebuild();
            break;
        default: break;
    }
    // Before Windows XP the client's other messages are offered to the bar's
    // key and mouse handling first.
    if (!g_PaintManager.IsWinXPOrLater()) {
        MSG msg = {hWnd, message, wParam, lParam, 0, {0, 0}};
        if (TranslateFrameMessage(&msg)) {
            lResult = 0;
            return 1;
        }
    }
    return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam) ? 1 : 0;
}

// Either the whole frame is in preview or the optional callback reports a preview inside this
// child. With no callback installed, only the frame counts.
bool CExtMenuControlBar::IsMdiChildInPrintPreview(HWND hChild) const
{
    if (IsFrameInPrintPreview(GetDockSiteFrame()))
        return true;
    return g_pfnIsPreviewShownIn != NULL && hChild != NULL && g_pfnIsPreviewShownIn(hChild);
}

// Rules for the watched child. 0 and 1 are final, and -1 lets OnHookMdiMsg go on. The pass helper
// gives the message to the hook sink, consumed answers it with zero.
int CExtMenuControlBar::OnHookMdiChildMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam)
{
    const auto pass = [&] { return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam) ? 1 : 0; };
    const auto consumed = [&] {
        lResult = 0;
        return 1;
    };
    if (message == WM_SIZE || message == WM_WINDOWPOSCHANGED) {
        // The child moves or changes size: menus and bar captures end, except
        // for a bar whose row is being resized (that is what sizes the child).
        m_nOptions2 &= (BYTE)~MO2_ALT_NUMPAD;
        HWND hCapture = ::GetCapture();
        // FromHandlePermanent knows only windows with a lasting MFC object, so pCapture is NULL
        // for foreign windows, and a capture held by one of them is left alone.
        CExtControlBar* pCapture =
            hCapture != NULL ? DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(hCapture)) : NULL;
        if (hCapture != NULL && (hCapture == m_hWnd || pCapture != NULL)
            && (pCapture == NULL || (!pCapture->IsRowResizing() && !pCapture->IsRowRecalcing())))
            ::ReleaseCapture();
        StopFlatTracking(true);
        if (g_bMenuTracking)
            CancelAllMenuTracking();
        if (CExtPopupMenuWnd::IsMenuTracking())
            CExtPopupMenuWnd::CancelMenuTracking();
        if (message == WM_WINDOWPOSCHANGED && (((WINDOWPOS*)lParam)->flags & SWP_FRAMECHANGED) != 0)
            RemoveFrameMenu();
        return -1; // the buttons follow the child's maximised state (the caller)
    }
    // Menu tracking, captures and highlights end before the child sees the message, because a
    // command may open a dialog or close the child. The limit on the high word lets control
    // notifications by without closing menus.
    if (message == WM_ACTIVATEAPP || message == WM_SYSCOMMAND || (message == WM_COMMAND && HIWORD(wParam) <= 1)) {
        m_nOptions2 &= (BYTE)~MO2_ALT_NUMPAD;
        ReleaseBarCaptures();
        StopFlatTracking(true);
        if (g_bMenuTracking)
            CancelAllMenuTracking();
        if (CExtPopupMenuWnd::IsMenuTracking())
            CExtPopupMenuWnd::CancelMenuTracking();
        RemoveFrameMenu();
        return pass();
    }
    if (message == CExtPopupMenuWnd::g_nMsgPopupNext || message == CExtPopupMenuWnd::g_nMsgPopupPrev) {
        // From the child's system menu: Right to the first menu, Left to the frame's system menu.
        int o = g_bMenuTracking ? m_nMenuTrackingIndex : -1;
        if (message == CExtPopupMenuWnd::g_nMsgPopupNext) {
            // With neither a bar menu nor the child's system menu open there is no place to move
            // on from, so the key is used up without effect.
            if (o < 0 && (m_nStateFlags & MS_SYSMENU_SHOWN) == 0)
                return consumed();
            int n = GetNextNavigableButton(o, true, true);
            // Getting the same index back means that there is no other menu to go to, and the open
            // one stays.
            if (n != o)
                TrackButtonMenuAt(n, true, false, true);
            return consumed();
        }
        // The frame's system menu is tried first. If it does not open although the frame has one,
        // the message passes on; without one, the search runs backwards through the bar's buttons.
        if (TrackFrameSystemMenu(NULL, true))
            return consumed();
        if ((m_nOptions1 & MO1_FRAME_SYSMENU) != 0)
            return pass();
        int n = GetNextNavigableButton(o, false, true);
        if (n != o)
            TrackButtonMenuAt(n, true, false, true);
        return consumed();
    }
    bool bIconic = ::IsIconic(hWnd) != FALSE;
    // The menu opens on release, so the press is held back when MO2_CHILD_SYSMENU is set. Passed
    // on, it would make Windows open its own system menu.
    if ((message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN) && wParam == HTSYSMENU)
        return (m_nOptions2 & MO2_CHILD_SYSMENU) == 0 ? pass() : consumed();
    if (message == WM_NCLBUTTONUP && bIconic && wParam == HTCAPTION)
        return consumed();
    // The toolkit's system menu of the child: at the cursor for the right
    // button, at the child's corner for the left.
    bool bRight = message == WM_NCRBUTTONDOWN || message == WM_NCRBUTTONUP;
    // The left button opens the menu on release over the icon. The right button opens it on press
    // over the caption, or on release over the icon or the caption. A minimised child is the
    // exception: there a right release over the caption opens nothing.
    bool bOpen = (message == WM_NCLBUTTONUP && wParam == HTSYSMENU)
                 || (message == WM_NCRBUTTONDOWN && wParam == HTCAPTION)
                 || (message == WM_NCRBUTTONUP && (wParam == HTSYSMENU || (wParam == HTCAPTION && !bIconic)));
    if (!bOpen)
        return -1;
    g_bMenuExpandedMode = false;
    // These macros keep the sign, which matters on a monitor left of or above the primary one: a
    // low word of 0xFFF6 gives -10, not 65526.
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // When the menu cannot be shown the message goes on, so the click is not lost.
    if (TrackMdiChildSystemMenu(bRight ? &pt : NULL, false))
        return consumed();
    return pass();
}
