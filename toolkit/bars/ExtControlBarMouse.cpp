// Control bar messages and mouse handling: the window procedure, the bars
// menu on a right click, button presses and releases on the caption and
// the splitters, cancelling, and the cursor for a point.
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/bars/ExtControlBarResource.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <windowsx.h>

using namespace ExtBarImpl;

namespace {

// Must differ from the other timer ids used on this window, because WM_TIMER tells its timers
// apart by id alone.
const UINT_PTR ID_TIMER_DELAYED_REDRAW = 4101;

void SetCursorIfChanged(HCURSOR hCursor)
{
    // A null cursor leaves the current one in place, so a window class without a cursor never
    // blanks the pointer. The comparison skips redundant SetCursor calls on each mouse move.
    if (hCursor != NULL && ::GetCursor() != hCursor)
        ::SetCursor(hCursor);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Window procedure

LRESULT CExtControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The signed macros keep negative coordinates right on monitors left of or above the primary
    // one. The point is in client coordinates for client mouse messages, but in screen coordinates
    // for WM_NCHITTEST, the WM_NC mouse messages and WM_CONTEXTMENU. For other messages it has no
    // meaning.
    CPoint ptMsg(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
        case WM_CREATE:
            if (!IsStandalone() && !IsFixedMode()) {
                CWnd* pWnd = GetParent();
                // The direct parent may be a dock bar or another plain window, so the walk goes up
                // until it meets a frame. If there is none, docking is left untouched.
                while (pWnd != NULL && !pWnd->IsFrameWnd())
                    pWnd = pWnd->GetParent();
                if (pWnd != NULL) {
                    FrameEnableDocking(SkipMiniDockFrame(static_cast<CFrameWnd*>(pWnd)), CBRS_ALIGN_ANY, true);
                }
            }
            break;
        // Returning 0 without calling the default procedure keeps WM_CLOSE from destroying the
        // window; only bit 0x10 records the request.
        case WM_CLOSE: m_nOptionBits |= 0x10; return 0;
        case WM_DESTROY:
            StopAnimations();
            m_nOptionBits |= 0x10;
            break;
        case WM_NCDESTROY:
            StopAnimations();
            m_nOptionBits |= 0x10;
            // Unlinking and freeing happen before the base procedure runs, because CControlBar
            // deletes the object in PostNcDestroy when auto-delete is set. No member may be
            // touched after that call.
            if (m_pDockBar != NULL)
                m_pDockBar->RemoveControlBar(this);
            m_pDockBar = NULL;
            delete m_pDockContext;
            m_pDockContext = NULL;
            DeleteNcAreaButtons();
            break;
        case WM_NCCALCSIZE:
            if (wParam != 0) {
                OnBarNcCalcSize(reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            } else {
                // With wParam zero, lParam points to a single RECT instead of NCCALCSIZE_PARAMS.
                // The rectangle is wrapped in a temporary structure so that one routine serves
                // both forms, then copied back as the result.
                NCCALCSIZE_PARAMS params = {};
                params.rgrc[0] = *reinterpret_cast<RECT*>(lParam);
                OnBarNcCalcSize(&params);
                *reinterpret_cast<RECT*>(lParam) = params.rgrc[0];
            }
            return 0;
        case WM_NCHITTEST: return OnBarNcHitTest(ptMsg);
        case WM_NCPAINT: OnBarNcPaint(); return 0;
        case WM_PAINT: {
            CPaintDC dc(this);
            DoPaint(&dc);
            return 0;
        }
        case WM_ERASEBKGND:
            // With bit 0x02 set, the child areas are cut out of the device context first, so the
            // default erase doesn't paint over them. Without the bit, returning 1 reports the
            // background as done and leaves the drawing to WM_PAINT.
            if ((m_nOptionBits & 0x02) != 0) {
                CExtPaintManager::ExcludeChildAreas((HDC)wParam, m_hWnd);
                return DefWindowProc(message, wParam, lParam);
            }
            return 1;
        case WM_PRINT:
        case WM_PRINTCLIENT: OnBarPrint(CDC::FromHandle((HDC)wParam), lParam); return 1;
        case WM_SIZE:
            m_nOptionBits |= 0x80;
            // While track flag 0x20 is set, a size change only raises option bit 0x80; the
            // children aren't laid out and no layout event goes out.
            if ((m_nTrackFlags & 0x20) != 0)
                return 0;
            RepositionChildWindow(LOWORD(lParam), HIWORD(lParam), true);
            // A floating bar's caption belongs to the mini frame, so the buttons are placed again
            // and that frame is told to repaint its border.
            if (IsFloating() && IsExtMiniDockFrame(GetParentFrame())) {
                RepositionNcAreaButtons();
                GetParentFrame()->SendMessage(WM_NCPAINT);
            }
            BroadcastLayoutEvent(this, 5, true, true);
            return 0;
        case WM_SHOWWINDOW: {
            LRESULT lResult = DefWindowProc(message, wParam, lParam);
            m_nOptionBits |= 0x80;
            HideCaptionButtonTip();
            // An lParam of 0 means the message comes from a ShowWindow call rather than from a
            // parent being minimized or covered. Only such a hide makes the row close up.
            if (wParam == 0 && lParam == 0)
                AdjustRowOnShowHide();
            BroadcastLayoutEvent(this, 5, true, true);
            return lResult;
        }
        case WM_WINDOWPOSCHANGING:
            m_nOptionBits |= 0x80;
            // SWP_FRAMECHANGED forces a WM_NCCALCSIZE even when the size stays the same, so a
            // docked bar gets its border and caption area worked out again on each move.
            if (IsDocked() && !IsFloating())
                reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_FRAMECHANGED;
            break;
        case WM_WINDOWPOSCHANGED: {
            // The base procedure runs first, so the row adjustment and the broadcast below work
            // with the new position.
            LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
            HideCaptionButtonTip();
            if (IsDocked() && !IsFloating()) {
                if (!IsFixedMode())
                    AdjustRowOnShowHide();
                m_nOptionBits |= 0x80;
                PostMessage(WM_NCPAINT);
                // Without SWP_FRAMECHANGED the system may not have sent WM_NCCALCSIZE, so the
                // non-client area is recalculated by hand.
                if ((reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_FRAMECHANGED) == 0)
                    RecalcNcArea();
                BroadcastLayoutEvent(this, 5, true, true);
            }
            return lResult;
        }
        case WM_SIZEPARENT: return OnBarSizeParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
        case WM_IDLEUPDATECMDUI: OnBarIdleUpdateCmdUI(wParam); return 0;
        case WM_INITIALUPDATE: OnBarIdleUpdateCmdUI(1); return 0;
        case WM_SETFOCUS: {
            LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
            // The bar hands the focus on to its first child window, provided the child may take it
            // and the bar isn't in fixed mode.
            HWND hChild = ::GetWindow(m_hWnd, GW_CHILD);
            if (!IsFixedMode() && hChild != NULL && IsFocusChangeAllowed(hChild))
                ::SetFocus(hChild);
            // The window handle is tested again because the focus change above can run foreign
            // code that destroys the window. A minimized bar is expanded when it gets the focus,
            // and the child is then looked up and focused once more.
            if (m_hWnd != NULL && IsMinimizedInRow() && GetSafeDockBar() != NULL) {
                MaximizeInRow();
                hChild = ::GetWindow(m_hWnd, GW_CHILD);
                if (!IsFixedMode() && hChild != NULL && IsFocusChangeAllowed(hChild))
                    ::SetFocus(hChild);
            }
            return lResult;
        }
        case WM_SETTEXT: {
            // The default procedure stores the text first, so the repaints below draw the new
            // caption.
            LRESULT lResult = DefWindowProc(message, wParam, lParam);
            m_nOptionBits |= 0x80;
            if (IsFloating()) {
                // The caption of a floating bar is drawn by its mini frame, so the new text has to
                // be passed to the dock bar and the frame as well.
                CWnd* pMini = GetParentFrame();
                if (pMini != NULL && pMini->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))) {
                    if (CDockBar* pDockBar = GetSafeDockBar())
                        ::DefWindowProc(pDockBar->m_hWnd, WM_SETTEXT, 0, lParam);
                    pMini->SetWindowText((LPCTSTR)lParam);
                    static_cast<CFrameWnd*>(pMini)->DelayRecalcLayout();
                    pMini->SendMessage(WM_NCPAINT);
                }
            }
            bool bTop = false, bText = false;
            // Repainting the border is worthwhile only when the gripper shows the text.
            if (IsBarWithGripper(&bTop, &bText) && bText)
                SendMessage(WM_NCPAINT);
            return lResult;
        }
        case WM_TIMER:
            if (wParam == (WPARAM)m_nBlinkTimerId) {
                OnFlashCaptionTimer();
                return 0;
            }
            if (wParam == ID_TIMER_DELAYED_REDRAW) {
                // A Windows timer repeats until killed, so killing it here makes the delayed
                // redraw happen once per SetTimer.
                KillTimer(ID_TIMER_DELAYED_REDRAW);
                RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
                return 0;
            }
            {
                // A timer that is neither of the two above is offered to the animation code, and
                // goes to the base procedure if that declines it.
                LRESULT lResult = 0;
                if (OnHookAnimationMessage(lResult, m_hWnd, message, wParam, lParam))
                    return lResult;
            }
            break;
        case WM_HELPHITTEST: {
            // Any press or drag that holds the capture is cancelled first, so that the help lookup
            // doesn't start in the middle of it.
            if (::GetCapture() == m_hWnd)
                SendMessage(WM_CANCELMODE);
            // HelpHitTest returns either a special negative code or an id. -3 gives 0, -2 gives
            // -1, and -1 leaves the answer to the base class. Other values are offset, so an id of
            // 5 is returned as 0x10005.
            int n = HelpHitTest(CPoint(ptMsg));
            if (n == -3)
                return 0;
            if (n == -2)
                return -1;
            if (n == -1)
                break;
            return n + 0x10000;
        }
        case WM_SYSCOLORCHANGE: {
            LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
            RecalcParentFrameLayout();
            return lResult;
        }
        case WM_SETTINGCHANGE: {
            LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
            // Both managers are notified before the frame layout is recalculated, so the layout
            // runs after they have seen the change.
            g_CmdManager.OnSettingChange(GetBridgePaintManager(), m_hWnd, (UINT)wParam, (LPCTSTR)lParam);
            g_PaintManager.OnSettingChange(m_hWnd, wParam, lParam);
            RecalcParentFrameLayout();
            return lResult;
        }
        case WM_THEMECHANGED: return DefWindowProc(message, wParam, lParam);
        case WM_CANCELMODE: OnBarCancelMode(); return DefWindowProc(message, wParam, lParam);
        case WM_CAPTURECHANGED:
            // Losing the capture ends a splitter operation as cancelled, which is what the true
            // argument means; a normal button release passes false.
            if (IsRowResizing())
                StopRowResizing(true);
            if (IsRowRecalcing())
                StopRowRecalcing(true);
            return DefWindowProc(message, wParam, lParam);
        case WM_MOUSEMOVE:
            // Moves are dropped with a result of 0 when no menu is being tracked and the bar isn't
            // in the active window. Otherwise the default procedure sees only the moves that
            // OnMouseMoveStep leaves unused.
            if (IsMenuTracking() || IsBarInActiveWindow()) {
                if (!OnMouseMoveStep((UINT)wParam, ptMsg))
                    return DefWindowProc(message, wParam, lParam);
            }
            return 0;
        case WM_LBUTTONDOWN: OnBarLButtonDown((UINT)wParam, ptMsg); return 0;
        case WM_NCLBUTTONDOWN: OnBarNcLButtonDown((UINT)wParam, ptMsg); return 0;
        case WM_NCLBUTTONUP:
            if (IsRowResizing()) {
                StopRowResizing(false);
                return 0;
            }
            if (IsRowRecalcing()) {
                StopRowRecalcing(false);
                return 0;
            }
            if ((m_nTrackFlags & 0x04) != 0)
                return 0;
            return DefWindowProc(message, wParam, lParam);
        case WM_NCLBUTTONDBLCLK:
            // Only a double click on the caption counts in the non-client area. It then shares the
            // client case, which toggles between docked and floating if that is enabled.
            if (wParam != HTCAPTION)
                return DefWindowProc(message, wParam, lParam);
            [[fallthrough]];
        case WM_LBUTTONDBLCLK:
            if (GetSafeDockBar() == NULL)
                return DefWindowProc(message, wParam, lParam);
            if (IsFloatToggleEnabled())
                ToggleDocking();
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        // The button press only moves the focus or activation to the frame; the bars menu waits
        // for the release of the right button.
        case WM_NCMBUTTONDOWN: RestoreFrameFocus(); return DefWindowProc(message, wParam, lParam);
        case WM_RBUTTONUP: {
            CPoint pt(ptMsg);
            // WM_RBUTTONUP carries client coordinates while OnBarContextMenu expects screen ones.
            // WM_NCRBUTTONUP below already has them, so it needs no conversion.
            ClientToScreen(&pt);
            if (OnBarContextMenu(WM_RBUTTONUP, pt))
                return 0;
            return DefWindowProc(message, wParam, lParam);
        }
        case WM_NCRBUTTONUP:
            if (OnBarContextMenu(WM_NCRBUTTONUP, ptMsg))
                return 0;
            return DefWindowProc(message, wParam, lParam);
        case WM_CONTEXTMENU: {
            CRect rcClient;
            GetClientRect(&rcClient);
            ClientToScreen(&rcClient);
            // Points inside the client area are left out, as the WM_RBUTTONUP case deals with
            // those. A menu asked for from the keyboard arrives as (-1, -1), which normally lies
            // outside the client area and so opens the menu.
            if (!rcClient.PtInRect(ptMsg) && OnBarContextMenu(WM_RBUTTONUP, ptMsg))
                return 0;
            return DefWindowProc(message, wParam, lParam);
        }
        case WM_NCMOUSEMOVE:
            if (IsBarInActiveWindow())
                ShowCaptionButtonTipAt(ptMsg);
            break;
        default: break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// Returns true when the click is used up, even if no menu was shown, and false when the caller
// should pass it to the default procedure. The menu opens at the current cursor position; ptScreen
// serves only for the client area test.
bool CExtControlBar::OnBarContextMenu(UINT nMessage, CPoint ptScreen)
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (IsStandalone() || pFrame == NULL || IsFrameInHelpMode(this))
        return false;
    CPoint ptCursor;
    if (!::GetCursorPos(&ptCursor))
        return true;
    // In a bar that is neither fixed nor a CExtPanelControlBar, the client area belongs to the
    // content. A right click there is consumed without opening the bars menu.
    if (nMessage == WM_RBUTTONUP && !IsFixedMode() && !IsKindOfName(this, "CExtPanelControlBar")) {
        CRect rcClient;
        GetClientRect(&rcClient);
        ClientToScreen(&rcClient);
        if (rcClient.PtInRect(ptScreen))
            return true;
    }
    // The parent stands in when no owner is set.
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        pOwner = GetParent();
    bool bClient = nMessage == WM_RBUTTONUP;
    HWND hFocus = bClient ? ::GetWindow(m_hWnd, GW_CHILD) : pOwner->GetSafeHwnd();
    // Both kinds of click announce the menu with WM_RBUTTONUP.
    TrackBarsPopupMenu(pFrame, pOwner, bClient ? 1 : 2, this, WM_RBUTTONUP, ptCursor, hFocus);
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Mouse

bool CExtControlBar::OnMouseMoveStep(UINT nFlags, CPoint point)
{
    // The cursor is updated before anything else, so it follows the mouse in every state. The
    // states are then tried in a fixed order: caption button press, row resizing, row
    // recalculation, drag. False means that none of them was active.
    SetCursorForPoint(point);
    if ((m_nNcFlags & 0x04) != 0)
        return true;
    if (IsRowResizing()) {
        UpdateRowResizing();
        return true;
    }
    if (IsRowRecalcing()) {
        UpdateRowRecalcing();
        return true;
    }
    if ((m_nTrackFlags & 0x04) == 0)
        return false;
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    // Ctrl counts as held if either the message flags or the key state say so; the high bit of
    // GetKeyState marks a key that is down.
    UpdateDraggingState(ptScreen, (nFlags & MK_CONTROL) != 0 || (::GetKeyState(VK_CONTROL) & 0x8000) != 0);
    return true;
}

void CExtControlBar::OnBarLButtonDown(UINT nFlags, CPoint point)
{
    // Without a dock bar, or while a menu is being tracked, the press can't start a drag and gets
    // default handling.
    if (GetSafeDockBar() == NULL || IsMenuTracking()) {
        DefWindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    RestoreFrameFocus();
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    // A fixed bar that doesn't show its content while dragged uses the MFC dock context, which
    // runs the whole drag itself.
    if (IsFixedMode() && !IsShowContentWhenDragging()) {
        if (m_pDockContext != NULL)
            m_pDockContext->StartDrag(ptScreen);
        return;
    }
    if (IsFloating() && IsExtMiniDockFrame(GetParentFrame())) {
        // The floating frame is what has to move, so the press is passed on as if it had hit the
        // frame's caption, in screen coordinates as that message requires.
        GetParentFrame()->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
        return;
    }
    if (!IsFixedMode() && IsFocusChangeAllowed(m_hWnd))
        SetFocus();
    // SetFocus can run code that destroys this window, so the handle is checked before it is used
    // for the drag.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // The second argument is the grab point relative to the bar's corner. A press at (350, 220) on
    // a bar at (300, 200) gives (50, 20).
    StartDragging(ptScreen, ptScreen - rcWnd.TopLeft(), 1, 1);
}

void CExtControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    OnBarLButtonUp(nFlags, point);
}

// Ends whichever operation the press began. False tells the stop methods to complete it rather
// than cancel it. With no operation running and no caption press pending, the release gets default
// handling.
void CExtControlBar::OnBarLButtonUp(UINT nFlags, CPoint point)
{
    if (IsRowResizing()) {
        StopRowResizing(false);
        return;
    }
    if (IsRowRecalcing()) {
        StopRowRecalcing(false);
        return;
    }
    if ((m_nTrackFlags & 0x04) != 0) {
        StopDragging(false);
        return;
    }
    if ((m_nNcFlags & 0x04) == 0) {
        DefWindowProc(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    // If the capture has gone elsewhere since the press, the release doesn't count as a click.
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // Button positions are measured from the window that carries the caption: the parent frame for
    // a floating bar, otherwise the bar itself. This rectangle replaces the one read just before.
    CWnd* pRefWnd = IsFloating() && GetParentFrame() != NULL ? GetParentFrame() : this;
    pRefWnd->GetWindowRect(&rcWnd);
    CPoint ptWnd(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top);
    // A click can destroy the bar and even this object. The local copy of the handle lets the loop
    // test for that without reading a member.
    HWND hWnd = m_hWnd;
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i) {
        CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
        if (!pBtn->OnQueryVisibility())
            continue;
        if (pBtn->OnNcAreaClicked(ptWnd))
            break;
        if (!::IsWindow(hWnd))
            return;
    }
}

// The system sends this with screen coordinates. Fixed and floating bars only get the focus step.
// For a docked bar the splitters are tried first and the caption buttons last.
void CExtControlBar::OnBarNcLButtonDown(UINT nHitTest, CPoint ptScreen)
{
    RestoreFrameFocus();
    if (IsFixedMode() || IsFloating() || m_hWnd == NULL)
        return;
    if (nHitTest != HTLEFT && nHitTest != HTBOTTOM && !IsMinimizedInRow()) {
        CExtBarNcAreaButton* pBtn = NULL;
        // HTCLIENT from HitTestNcAreaButtons means that no button was hit. A press on a button, on
        // the left or bottom edge, or on a minimized bar therefore doesn't move the focus.
        if (HitTestNcAreaButtons(ptScreen, &pBtn) == HTCLIENT && IsFocusChangeAllowed(m_hWnd))
            SetFocus();
    }
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // Equal rectangles mean that the bar has no non-client area, hence no splitter or button to
    // press.
    if (rcClient == rcWnd)
        return;
    // The splitter rectangles are relative to the window's corner, not to the client area. With
    // the bar at (300, 200), a press at (303, 250) is tested as (3, 50).
    CPoint pt(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top);
    if (m_rcSplitterRow.PtInRect(pt)) {
        StartRowResizing();
        return;
    }
    if (m_rcSplitterNext.PtInRect(pt)) {
        // Bit 0x02 tells which neighbour shares the recalculation: clear for the next bar, set for
        // the previous one. It has to be right before StartRowRecalcing runs.
        m_nNcFlags &= (BYTE)~0x02;
        if (CanRecalcWithNext())
            StartRowRecalcing();
        return;
    }
    if (m_rcSplitterPrev.PtInRect(pt)) {
        if (CanRecalcWithPrev()) {
            m_nNcFlags |= 0x02;
            StartRowRecalcing();
        }
        return;
    }
    // The old flags are kept so that the repaint below happens only when the pressed state really
    // changes.
    BYTE nOld = m_nNcFlags;
    CExtBarNcAreaButton* pBtn = NULL;
    if (HitTestNcAreaButtons(ptScreen, &pBtn) == HTCLIENT || pBtn == NULL) {
        m_nNcFlags &= (BYTE)~0x04;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    } else {
        // Bit 0x04 marks a pending button press. The capture brings the release to this window as
        // a client message even if the mouse has left the button, and OnBarLButtonUp requires
        // both.
        m_nNcFlags |= 0x04;
        SetCapture();
    }
    if ((nOld & 0x04) != (m_nNcFlags & 0x04)) {
        SendMessage(WM_NCPAINT);
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_NCPAINT);
    }
}

// Cancels whatever is in progress; true makes each stop method abandon its operation instead of
// completing it.
void CExtControlBar::OnBarCancelMode()
{
    if (IsRowResizing())
        StopRowResizing(true);
    if (IsRowRecalcing())
        StopRowRecalcing(true);
    if ((m_nTrackFlags & 0x04) != 0)
        StopDragging(true);
    CWnd::CancelToolTips(TRUE);
    if ((m_nNcFlags & 0x04) != 0) {
        m_nNcFlags &= (BYTE)~0x04;
        // The cancelled press would leave its button drawn pressed.
        for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i)
            m_arrCaptionButtons[i]->ClearTracking();
        PostMessage(WM_NCPAINT);
        // The capture is released only if this bar still holds it, so another window's capture
        // isn't taken away.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
}

void CExtControlBar::RestoreFrameFocus()
{
    CWnd* pTarget = IsStandalone() ? GetParent() : static_cast<CWnd*>(GetDockSiteFrame());
    if (pTarget == NULL || pTarget->m_hWnd == NULL)
        return;
    // An MDI child is activated through its parent, the MDI client window, and only if another
    // child is active. Its focus isn't set here.
    if (IsKindOfName(pTarget, "CMDIChildWnd")) {
        CWnd* pClient = pTarget->GetParent();
        if (pClient != NULL) {
            HWND hActive = (HWND)pClient->SendMessage(WM_MDIGETACTIVE);
            if (hActive != pTarget->m_hWnd)
                pClient->SendMessage(WM_MDIACTIVATE, (WPARAM)pTarget->m_hWnd);
        }
        return;
    }
    // Focus already within the active window stays where it is, so clicking the bar doesn't take
    // it from the control in use.
    if (IsBarInActiveWindow())
        return;
    if (IsFocusChangeAllowed(pTarget->m_hWnd))
        pTarget->SetFocus();
}

void CExtControlBar::SetCursorForPoint(CPoint ptClient)
{
    if (IsFrameInHelpMode(this))
        return;
    HCURSOR hClassCursor = (HCURSOR)::GetClassLongPtr(m_hWnd, GCLP_HCURSOR);
    if (IsStandalone()) {
        SetCursorIfChanged(hClassCursor);
        return;
    }
    // Track flag 0x04 is a running drag and 0x08 a pending one; either of the low bits 0x03 means
    // that a splitter is being moved.
    bool bDragging = (m_nTrackFlags & 0x04) != 0, bPending = (m_nTrackFlags & 0x08) != 0;
    bool bResizing = (m_nTrackFlags & 0x03) != 0;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    CPoint ptScreen(ptClient);
    ClientToScreen(&ptScreen);
    CPoint ptWnd(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top);
    if (!bDragging && !bPending && !bResizing) {
        // Outside the caption, and anywhere on a floating bar, the window class cursor applies.
        if (IsFloating() || !m_rcCaptionRect.PtInRect(ptWnd)) {
            SetCursorIfChanged(hClassCursor);
            return;
        }
        for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i) {
            CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
            if (!pBtn->OnQueryVisibility())
                continue;
            // The first visible button that supplies a cursor for the point wins over the
            // caption's own cursor.
            if (HCURSOR h = pBtn->OnNcAreaQueryCursor(ptWnd)) {
                SetCursorIfChanged(h);
                return;
            }
        }
        SetCursorIfChanged(IsDraggingEnabled() && IsFixedDockStyle() ? g_hCursorSizeAll : g_hCursorArrow);
        return;
    }
    if (bResizing && !bDragging) {
        bool bHorz = IsDockedHorizontally();
        bool bRow = IsRowResizing();
        // Resizing a row moves its edge across the row, while recalculating moves the border
        // between neighbours along it. A horizontal row gives north-south for resizing and
        // west-east for recalculating; a vertical row gives the opposite.
        SetCursorIfChanged((bHorz == bRow) ? g_hCursorSizeNS : g_hCursorSizeWE);
        return;
    }
    if (IsFixedDockStyle()) {
        // During a drag the mouse may be off the caption, so the move cursor is kept wherever it
        // goes. A drag that is only pending shows it over the caption alone.
        if (bDragging || m_rcCaptionRect.PtInRect(ptWnd))
            SetCursorIfChanged(g_hCursorSizeAll);
        else
            SetCursorIfChanged(g_hCursorArrow);
        return;
    }
    SetCursorIfChanged(g_hCursorArrow);
}
