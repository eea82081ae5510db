// Tool bar mouse tracking: hover with its watchdog timer, pressing and
// releasing buttons, opening button menus, tool tips and context help.
#include "toolkit/toolbars/ExtToolControlBar.h"

#include <windowsx.h>

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/toolbars/ExtBarMdiButtons.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

// Receives the bar's messages and turns mouse input into hover, press and menu state on its
// buttons. WindowProc sends clicks to the OnBar... handlers and hands what they do not take to
// CExtControlBar. The handlers share m_nHoverIndex, m_nPressedIndex and m_nMenuTrackingIndex,
// where -1 means no button. A press records its button and usually takes the capture, moves show
// it pressed or raised, and the release runs the click. Presses, releases, cancels and closed
// menus lead back to UpdateHover, which also arms the timer that clears a stale hover. Handlers
// and commands may destroy the bar or its buttons, so window and button are checked again after
// such calls.
LRESULT CExtToolControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The macros sign-extend each half of lParam, so a captured pointer left of the client area
    // stays negative: a low word of 0xFFFB becomes -5, not 65531.
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (message == g_nMsgTrackButtonMenu)
        return OnTrackButtonMenuMsgTb(wParam, lParam);
    if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed) {
        // The pointer may have travelled while the menu was open. The pair (-1, -1) makes
        // UpdateHover ask for the real cursor position instead of using a given point.
        UpdateHover(-1, -1, false);
        return 0;
    }
    // The menus of the bar's buttons (and of a menu bar) have the bar as their
    // command receiver; their frame prepares them (the theme list fills its
    // placeholder so), as it does the menus it opens itself.
    if (message == CExtPopupMenuWnd::g_nMsgPrepareMenu || message == CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel) {
        CWnd* pFrame = GetDockSiteFrame();
        if (pFrame == NULL)
            pFrame = GetParentFrame();
        // Without the test against this, a bar that is its own answer to the frame lookup would
        // send the message to itself without end. With no usable frame the answer is 0.
        return pFrame != NULL && pFrame != this && pFrame->GetSafeHwnd() != NULL
                   ? pFrame->SendMessage(message, wParam, lParam)
                   : 0;
    }
    switch (message) {
        // The platform tool bar's queries, answered from the bar's buttons
        // (so that other programs, the tests among them, can read the bar).
        case TB_COMMANDTOINDEX: return CommandToIndex((UINT)wParam);
        case TB_BUTTONCOUNT: return GetButtonsCount();
        case TB_ISBUTTONENABLED: {
            CExtBarButton* pButton = GetButton(CommandToIndex((UINT)wParam));
            return pButton != NULL && !pButton->IsDisabled();
        }
        // wParam carries a command id, which is first mapped to an index. A missing or hidden
        // button, or a null rectangle pointer, gives FALSE and nothing is written.
        case TB_GETRECT: {
            CExtBarButton* pButton = GetButton(CommandToIndex((UINT)wParam));
            if (pButton == NULL || !pButton->IsVisible() || lParam == 0)
                return FALSE;
            *(RECT*)lParam = pButton->Rect();
            return TRUE;
        }
        case WM_LBUTTONDOWN:
            if (IsBusy())
                break;
            OnBarLButtonDownTb((UINT)wParam, pt);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (IsBusy())
                break;
            OnBarLButtonDblClkTb((UINT)wParam, pt);
            return 0;
        case WM_RBUTTONUP:
            // A release that no button takes goes on to the base class, whose default processing
            // can turn it into a context menu request.
            if (OnBarRButtonUpTb((UINT)wParam, pt))
                return 0;
            break;
        case WM_CANCELMODE: {
            LRESULT lr = CExtControlBar::WindowProc(message, wParam, lParam);
            OnBarCancelModeTb();
            return lr;
        }
        case WM_CAPTURECHANGED:
            // lParam is the window that gains the capture. The cancel is sent before the indexes
            // are reset, because OnBarCancelModeTb finds the button to release through
            // m_nPressedIndex. When another window takes the capture the hover index goes as well.
            if ((HWND)lParam != m_hWnd && (m_nPressedIndex >= 0 || m_nHoverIndex >= 0)) {
                if (lParam != 0) {
                    SendMessage(WM_CANCELMODE);
                    m_nPressedIndex = m_nHoverIndex = -1;
                } else if (m_nPressedIndex >= 0) {
                    // A plain release (no window takes the capture) ends a
                    // press, but the hover stays as the cancel found it under
                    // the pointer: dropped while the button stayed lit, the
                    // button never left and its prompt stayed in the status bar.
                    SendMessage(WM_CANCELMODE);
                    m_nPressedIndex = -1;
                }
            }
            break;
        case WM_TIMER:
            if (wParam == ID_TIMER_HOVER) {
                OnHoverTimer();
                return 0;
            }
            break;
        case WM_SIZE: {
            LRESULT lr = CExtControlBar::WindowProc(message, wParam, lParam);
            // A bar that is being dragged recalculates just itself; in other cases a new size
            // affects its neighbours too, so the parent frame's layout is redone.
            if (GetDraggingBar() == this)
                RecalcPositions();
            else
                CExtControlBar::RecalcParentFrameLayout();
            RedrawBar();
            return lr;
        }
        case WM_SETTINGCHANGE: {
            LRESULT lr = CExtControlBar::WindowProc(message, wParam, lParam);
            if (IsStandalone())
                RequestFrameLayout();
            else if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParentFrame()))
                pFrame->DelayRecalcLayout(TRUE);
            return lr;
        }
        case WM_NCCALCSIZE: {
            CExtPaintManager* pPM = GetBridgePaintManager();
            RECT rcBorders = {0, 0, 0, 0};
            int nGripW = 0, nGripH = 0;
            if (pPM == NULL || !pPM->ToolBar_GetBorders(rcBorders, nGripW, nGripH, this) || lParam == 0)
                break;
            // The cast holds for both forms of the message, since rgrc[0] is the first member and
            // a plain RECT lies at the same address. The window rectangle is shrunk in place to
            // the client area: a left edge of 100 with a border of 3 becomes 103. Without borders
            // from the paint manager the base class decides.
            RECT& rc = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
            rc.left += rcBorders.left;
            rc.top += rcBorders.top;
            rc.right -= rcBorders.right;
            rc.bottom -= rcBorders.bottom;
            return 0;
        }
        case WM_WINDOWPOSCHANGED: {
            // Positions are computed before the base class runs, because the default processing of
            // this message sends WM_SIZE and WM_MOVE, whose handlers may already use them.
            RecalcPositions();
            LRESULT lr = CExtControlBar::WindowProc(message, wParam, lParam);
            RedrawBar();
            return lr;
        }
        case WM_DESTROY:
        case WM_NCDESTROY:
            // Resets the last notified point to one far outside the bar, so that a later hover is
            // not mistaken for one under an unmoved pointer.
            m_ptLastHover = CPoint(-32767, -32767);
            KillTimer(ID_TIMER_HOVER);
            break;
        default: break;
    }
    return CExtControlBar::WindowProc(message, wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////
// Hit tests and hover

int CExtToolControlBar::HitTest(CPoint point)
{
    // Separators are excluded, so over one the result is -1 as over empty bar space. Callers that
    // need separators use HitTestEx directly.
    return HitTestEx(point, 0, TBBS_SEPARATOR, false);
}

// Returns the first visible, eligible button that contains the point and has all the required
// styles and none of the excluded ones. With bNearest a miss falls back to the closest such
// button; otherwise, or when no button qualifies, the result is -1.
int CExtToolControlBar::HitTestEx(CPoint point, UINT nStyleRequired, UINT nStyleExcluded, bool bNearest)
{
    // While the bar holds the capture it also gets moves made over other windows. A point inside a
    // button's rectangle may then be covered by another window and must not count as a hit.
    if (!bNearest && ::GetCapture() == GetSafeHwnd()) {
        CPoint ptScreen(point);
        ClientToScreen(&ptScreen);
        if (::WindowFromPoint(ptScreen) != m_hWnd)
            return -1;
    }
    int nBest = -1;
    double dBest = 0;
    bool bBestInBand = false;
    bool bHorz = IsHorizontalBar() || IsPanelMode();
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* p = m_arrButtons[i];
        if (!p->IsVisible() || !IsEligible(i))
            continue;
        UINT nStyle = p->GetStyle();
        if ((nStyle & nStyleRequired) != nStyleRequired || (nStyle & nStyleExcluded) != 0)
            continue;
        CRect rc = p->Rect();
        if (rc.PtInRect(point))
            return i;
        if (!bNearest)
            continue;
        CPoint c = rc.CenterPoint();
        // The squares are taken in double: a distance of 50000 pixels squares to 2,500,000,000,
        // which a 32-bit int cannot hold.
        double d = (double)(c.x - point.x) * (c.x - point.x) + (double)(c.y - point.y) * (c.y - point.y);
        bool bInBand = bHorz ? (point.y >= rc.top && point.y < rc.bottom) : (point.x >= rc.left && point.x < rc.right);
        // A button in the point's row (or column, on a vertical bar) beats a closer one outside
        // it. On a horizontal bar with the point (50, 10), a button at (0, 0)-(20, 20) has squared
        // distance 1600 and one at (45, 25)-(65, 45) has 650, yet the first wins because 10 lies
        // in its row. On equal terms the lower index stays.
        if (nBest < 0 || (bInBand && !bBestInBand) || (bInBand == bBestInBand && d < dBest)) {
            nBest = i;
            dBest = d;
            bBestInBand = bInBand;
        }
    }
    return nBest;
}

// A point with either coordinate negative is replaced by the cursor's current client position,
// which may itself be negative when the cursor is left of or above the bar. If the cursor cannot
// be read, the point moves to 32767, 32767, far from the buttons, so the hover is dropped.
void CExtToolControlBar::NormalizeHoverPoint(CPoint& pt)
{
    if (pt.x >= 0 && pt.y >= 0)
        return;
    CPoint ptCursor;
    if (!::GetCursorPos(&ptCursor)) {
        pt = CPoint(32767, 32767);
        return;
    }
    ScreenToClient(&ptCursor);
    pt = ptCursor;
}

void CExtToolControlBar::InvalidateButton(int nIndex)
{
    CExtBarButton* p = GetButton(nIndex);
    if (p == NULL || GetSafeHwnd() == NULL || p->IsInvalidateSuppressed())
        return;
    CRect rc = p->Rect();
    if (rc.IsRectEmpty())
        return;
    // The themed chevron is painted beyond its button rectangle, so the invalid area grows with
    // it. A spacing of 2 by 2 adds 3 pixels here and 1 below, 4 on each side. The test also
    // establishes that there is a paint manager to ask.
    if (p == m_pRightBtn && IsThemedChevronBackground()) {
        SIZE spacing = {0, 0};
        GetBridgePaintManager()->GetChevronSpacing(spacing);
        rc.InflateRect(spacing.cx + 1, spacing.cy + 1);
    }
    rc.InflateRect(1, 1);
    InvalidateRect(&rc);
}

// The look paints the bars' themed background, the chevron's rounded tail
// with it: its corner rounding is not empty.
bool CExtToolControlBar::IsThemedChevronBackground()
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL)
        return false;
    SIZE corner = {0, 0};
    pPM->GetCornerRoundingSize(corner);
    return corner.cx > 0 || corner.cy > 0;
}

namespace {

// Marks the bar's hover as being changed for the lifetime of the object. A
// notification on the way may destroy the bar: the flag is only restored on
// a bar whose window still exists.
class CHoverUpdateScope
{
public:
    // Keeps the previous value so that scopes can nest: when OnHoverTimer calls UpdateHover, the
    // inner scope restores true and the outer one ends the update.
    CHoverUpdateScope(CWnd* pBar, bool& bFlag) : m_pBar(pBar), m_hWnd(pBar->m_hWnd), m_bFlag(bFlag), m_bOld(bFlag)
    {
        m_bFlag = true;
    }
    ~CHoverUpdateScope()
    {
        // A handle can be reused after its window is gone, so the handle must also still map to
        // the same bar object. The bar pointer is compared here, not followed.
        if (::IsWindow(m_hWnd) && CWnd::FromHandlePermanent(m_hWnd) == m_pBar)
            m_bFlag = m_bOld;
    }

private:
    CWnd* m_pBar;
    HWND m_hWnd;
    // Refers into the bar itself, so writing through it is valid just as long as the bar exists.
    bool& m_bFlag;
    bool m_bOld;
};

} // namespace

void CExtToolControlBar::OnAnimationTimerStopped(UINT nTimerId)
{
    CExtControlBar::OnAnimationTimerStopped(nTimerId);
    // Changing a button's hover stops its running fade first, which lands
    // here: only a fade that ends on its own refreshes the hover.
    if (m_bHoverUpdating || GetSafeHwnd() == NULL)
        return;
    UpdateHover(-1, -1, false);
}

// Returns true when the hover changed or the bar was destroyed by a notification, so callers must
// check the window before touching members again. With bUpdateNow a change is painted at once
// instead of at the next WM_PAINT.
bool CExtToolControlBar::UpdateHover(int x, int y, bool bUpdateNow)
{
    if (GetSafeHwnd() == NULL)
        return false;
    CHoverUpdateScope scope(this, m_bHoverUpdating);
    CPoint pt(x, y);
    NormalizeHoverPoint(pt);
    int nNewHover = -1;
    bool bChanged = false;
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* p = m_arrButtons[i];
        if (!p->IsVisible() || (p->GetStyle() & TBBS_HIDDEN) != 0)
            continue;
        // A disabled button counts as under the pointer if it asks for hover in that state. Hidden
        // buttons were skipped above, with their hover flag left as it is.
        bool bUnder = !(p->IsDisabled() && !p->IsHoverWhenDisabled()) && !p->IsSeparator() && p->Rect().PtInRect(pt);
        if (!bUnder) {
            if (p->IsHover()) {
                p->SetHover(false);
                InvalidateButton(i);
                bChanged = true;
            }
            continue;
        }
        // Buttons can nest, and both the group and its child light up. For the index a childless
        // button wins: with a group at 2 and its child at 3 under the pointer, 2 is taken first
        // and then replaced by 3. In the opposite order the group does not displace the child.
        if (p->ChildButtonGetCount() == 0 || nNewHover < 0)
            nNewHover = i;
        if (!p->IsHover()) {
            p->SetHover(true);
            InvalidateButton(i);
            bChanged = true;
        }
    }
    CExtBarButton* pNew = GetButton(nNewHover);
    // Moving between the face and the separate drop-down part of the same button counts as a hover
    // change, though the index stays the same.
    bool bDDHot = pNew != NULL && pNew->IsSeparatedDropDown() && pNew->RectDropDown().PtInRect(pt);
    bool bOldDDHot = (m_nBarFlags & TBF_DD_HOT) != 0;
    HWND hWnd = m_hWnd;
    bool bUnnotified = false; // a new hover under a pointer that has not moved
    if (nNewHover != m_nHoverIndex || bDDHot != bOldDDHot) {
        m_nBarFlags = (BYTE)(bDDHot ? (m_nBarFlags | TBF_DD_HOT) : (m_nBarFlags & ~TBF_DD_HOT));
        CExtBarButton* pOld = GetButton(m_nHoverIndex);
        int nOld = m_nHoverIndex;
        // Stored before the old button is told it lost the hover, so that code called from that
        // notification already sees the new index.
        m_nHoverIndex = nNewHover;
        if (pOld != NULL && nOld != nNewHover) {
            pOld->OnHover(pt, false);
            if (!::IsWindow(hWnd))
                return true;
        }
        bChanged = true;
        const bool bMdiRight = pNew != NULL && pNew->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton));
        // If the pointer still is where the last notification happened, the button under it has
        // come there by itself, for example through a new layout. It is lit, but gets neither
        // OnHover nor OnHovering until the pointer moves.
        bUnnotified = pt == m_ptLastHover;
        // While g_bMenuTracking is set, disabled buttons and the MDI window buttons are not
        // notified; without it any button under the pointer is.
        if (!bUnnotified && pNew != NULL && ((!bMdiRight && !pNew->IsDisabled()) || !g_bMenuTracking)) {
            m_ptLastHover = pt;
            bool bHandled = false;
            pNew->OnHover(pt, true, &bHandled);
            if (!::IsWindow(hWnd))
                return true;
            // Remembered for OnToolHitTest, which shows no tool tip while the button reports that
            // it has dealt with the hover itself.
            m_bHoverHandled = bHandled;
            // OnHover may have rebuilt the button list, so the pointer is compared with the
            // current entry before it is used.
            if (GetButton(nNewHover) == pNew)
                pNew->RedrawButton(false);
        }
    } else {
        // The window buttons of the menu bar hear of the pointer on every pass.
        if (pNew != NULL && pNew->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton))) {
            m_ptLastHover = pt;
            pNew->OnHover(pt, true);
            if (!::IsWindow(hWnd))
                return true;
            if (GetButton(nNewHover) == pNew)
                pNew->RedrawButton(false);
        }
    }
    if (pNew != NULL && !bUnnotified && GetButton(nNewHover) == pNew) {
        m_ptLastHover = pt;
        pNew->OnHovering(pt);
    }
    if (!::IsWindow(hWnd))
        return bChanged;
    if (bChanged && bUpdateNow)
        UpdateWindow();
    CPoint ptScreen(pt);
    ClientToScreen(&ptScreen);
    // A drag of the bar, pending or running, keeps the capture it holds.
    if (::WindowFromPoint(ptScreen) != m_hWnd && ::GetCapture() == m_hWnd && (m_nTrackFlags & 0x0C) == 0)
        ::ReleaseCapture();
    // Set again because the notifications above can run a nested pass that leaves another index
    // behind.
    m_nHoverIndex = nNewHover;
    // Setting the same timer again restarts its 100 ms. It is armed even when no button is
    // hovered; OnHoverTimer then stops it.
    SetTimer(ID_TIMER_HOVER, 100, NULL);
    return bChanged;
}

bool CExtToolControlBar::OnMouseMoveStep(UINT nFlags, CPoint point)
{
    if (IsBusy())
        return CExtControlBar::OnMouseMoveStep(nFlags, point);
    return HandleMouseMove(nFlags, point);
}

// Returns true when the move is used up. HelpModeLoop relies on this: it removes such a move from
// the queue and pumps the others normally.
bool CExtToolControlBar::HandleMouseMove(UINT nFlags, CPoint point)
{
    // A tracked popup without g_bMenuTracking swallows the move, so that buttons do not light up
    // behind it.
    if (CExtPopupMenuWnd::IsMenuTracking() && !g_bMenuTracking)
        return true;
    if (IsBusy())
        return CExtControlBar::OnMouseMoveStep(nFlags, point);
    if (m_nPressedIndex < 0) {
        // With no button pressed the live cursor position is used rather than the message's point,
        // which may be out of date by the time the message is handled.
        CPoint ptCursor;
        if (!::GetCursorPos(&ptCursor))
            return false;
        CPoint ptClient(ptCursor);
        ScreenToClient(&ptClient);
        HWND hWnd = m_hWnd;
        bool bChanged = UpdateHover(ptClient.x, ptClient.y, true);
        if (!::IsWindow(hWnd))
            return true;
        // With the pointer over the bar itself but on no button, and with neither a press nor a
        // menu in progress, the capture serves no purpose and would keep the mouse from other
        // windows.
        if (::GetCapture() == m_hWnd && m_nHoverIndex < 0 && m_nMenuTrackingIndex < 0 && m_nPressedIndex < 0
            && ::WindowFromPoint(ptCursor) == m_hWnd)
            ::ReleaseCapture();
        if (!CExtPopupMenuWnd::IsMenuTracking() && ShowHoverButtonTip(ptClient))
            bChanged = true;
        if (!::IsWindow(hWnd))
            return true;
        if (!bChanged)
            return CExtControlBar::OnMouseMoveStep(nFlags, point);
        return true;
    }
    CExtBarButton* p = GetButton(m_nPressedIndex);
    if (p == NULL) {
        m_nPressedIndex = -1;
        return true;
    }
    bool bHit = HitTest(point) == m_nPressedIndex;
    UINT nStyle = p->GetStyle();
    // While captured, the press survives leaving the button: it looks raised outside and pressed
    // again on return. Without the capture no release is guaranteed to arrive, so leaving the
    // button ends the press.
    if (::GetCapture() == m_hWnd)
        nStyle = bHit ? (nStyle | TBBS_PRESSED) : (nStyle & ~(UINT)TBBS_PRESSED);
    else {
        m_nPressedIndex = bHit ? m_nPressedIndex : -1;
        if (!bHit)
            nStyle &= ~(UINT)TBBS_PRESSED;
    }
    SetButtonStyle(GetButtonIndex(p), nStyle);
    UpdateWindow();
    return true;
}

// With the toolkit's tip window the hovered button's tip shows there, over
// the button; true when the tip moved from another rectangle.
bool CExtToolControlBar::ShowHoverButtonTip(CPoint ptClient)
{
    CExtPopupMenuTipWnd* pTip = dynamic_cast<CExtPopupMenuTipWnd*>(GetCaptionButtonTipWnd());
    CExtBarButton* pHover = GetButton(m_nHoverIndex);
    if (pTip == NULL || pHover == NULL)
        return false;
    TOOLINFO ti = {};
    ti.cbSize = 44;
    ti.hinst = AfxGetInstanceHandle();
    const INT_PTR nID = pHover->OnToolHitTest(ptClient, &ti);
    // LPSTR_TEXTCALLBACK is a marker and not an address, so it must be neither read nor freed.
    const bool bOwnText = ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK;
    bool bChanged = false;
    if (nID > 0 && bOwnText && *ti.lpszText != 0) {
        CRect rc(ti.rect);
        ClientToScreen(&rc);
        const bool bShown = pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible();
        const bool bSame = bShown && ::EqualRect(&rc, &pTip->m_rcExclude) && pTip->GetText() == ti.lpszText;
        // A first showing, or new text over the same rectangle, is not reported as a change; a
        // visible tip that goes to another rectangle is.
        bChanged = bShown && !::EqualRect(&rc, &pTip->m_rcExclude);
        // Shown again over the same button the tip would blink at every
        // move: the show hides it first.
        if (!bSame)
            ShowCaptionButtonTip(pTip, rc, ti.lpszText);
    }
    // The text filled in by the button belongs to this caller and is freed on every path past the
    // hit test, whether or not a tip was shown.
    if (bOwnText)
        free(ti.lpszText);
    return bChanged;
}

// Catches what mouse moves cannot report, such as the pointer leaving the bar without a last move.
// Stray lit buttons are cleared first, then the hover is kept, moved or dropped according to where
// the cursor is now.
void CExtToolControlBar::OnHoverTimer()
{
    CHoverUpdateScope scope(this, m_bHoverUpdating);
    CExtBarButton* pHover = GetButton(m_nHoverIndex);
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* p = m_arrButtons[i];
        if (p == pHover || !p->IsVisible() || (p->GetStyle() & TBBS_HIDDEN) != 0 || !p->IsHover())
            continue;
        // A group stays lit while one of its nested buttons is hovered, matching UpdateHover,
        // which lights both.
        if (pHover == NULL || !p->IsAncestorOf(pHover)) {
            p->SetHover(false);
            InvalidateButton(i);
            KillTimer(ID_TIMER_HOVER);
        }
    }
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CFrameWnd* pFrame = GetDockSiteFrame();
    HWND hActive = ::GetActiveWindow();
    // The hover may stay while the active window shares a visible ancestor with the bar, the
    // cursor is directly over the bar and the frame is enabled. A modal dialog that disables the
    // frame therefore ends it.
    if (pHover != NULL && hActive != NULL
        && CExtPopupMenuWnd::IsWindowsShareVisibleAncestor(m_hWnd, hActive, true, true, false)
        && ::WindowFromPoint(ptCursor) == m_hWnd && (pFrame == NULL || pFrame->IsWindowEnabled())) {
        CPoint ptClient(ptCursor);
        ScreenToClient(&ptClient);
        if (HitTest(ptClient) == m_nHoverIndex)
            return;
        // The timer is stopped before UpdateHover, which starts it again for the button now under
        // the cursor. While a menu is tracked it stays stopped.
        KillTimer(ID_TIMER_HOVER);
        if (!CExtPopupMenuWnd::IsMenuTracking())
            UpdateHover(ptClient.x, ptClient.y, false);
        return;
    }
    UpdateHover(32767, 32767, false);
    // Must come after UpdateHover, which arms the timer on its way out; in the other order the
    // timer would keep firing with nothing to watch.
    KillTimer(ID_TIMER_HOVER);
    // The tip window may belong to another window, so it is hidden just when this bar owns it.
    if (CWnd* pTip = GetCaptionButtonTipWnd())
        if (pTip->GetSafeHwnd() != NULL && ::GetWindow(pTip->m_hWnd, GW_OWNER) == m_hWnd)
            HideCaptionButtonTip();
    CWnd::CancelToolTips();
}

/////////////////////////////////////////////////////////////////////////////
// Mouse buttons

void CExtToolControlBar::OnBarLButtonDownTb(UINT nFlags, CPoint point)
{
    OnLeftPressStarting(nFlags, point);
    HWND hWnd = m_hWnd;
    m_nPressedIndex = HitTest(point);
    CExtBarButton* p = GetButton(m_nPressedIndex);
    if (p == NULL) {
        CPoint ptScreen(point);
        ClientToScreen(&ptScreen);
        // The point lies in the client area but another window covers it there, so this is not a
        // click on the bar and pending mouse state is cancelled.
        if (::WindowFromPoint(ptScreen) != m_hWnd) {
            SendMessage(WM_CANCELMODE);
            return;
        }
        // Calls the base class directly; sending the message would come back to this handler.
        CExtControlBar::WindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    int nIndex = m_nPressedIndex;
    // Brings the enabled state up to date before the press is judged. The update handler is
    // application code, hence the check that follows.
    UpdateButtonCmdUI(nIndex);
    if (!IsButtonStillAt(hWnd, p, nIndex))
        return;
    // A second press on the button whose menu is open does not start a new press. A disabled
    // button is refused too, unless it can still track a menu.
    if (nIndex == m_nMenuTrackingIndex || (p->IsDisabled() && !p->CanTrackMenu())) {
        m_nPressedIndex = -1;
        return;
    }
    // The style to add comes first and the one to remove second, the reverse of CWnd::ModifyStyle.
    p->ModifyStyle(TBBS_PRESSED, 0);
    p->SetPushed(true);
    InvalidateButton(nIndex);
    p->OnClick(point, true);
    if (!IsButtonStillAt(hWnd, p, nIndex))
        return;
    bool bCtrlVisible = p->CtrlGet() != NULL && p->CtrlGet()->GetSafeHwnd() != NULL && p->CtrlGet()->IsWindowVisible();
    // A popup that ran its own message loop (the colour button's) has taken
    // the release and, closing, the push: a capture taken now would keep the
    // button pressed and swallow the next click elsewhere.
    if (m_nMenuTrackingIndex < 0 && !g_bMenuTracking && !bCtrlVisible && p->IsPushed())
        SetCapture();
    else {
        m_nPressedIndex = -1;
        // Without a capture no release comes to end the press: a button
        // whose hosted control took the click would stay pressed.
        if (m_nMenuTrackingIndex < 0 && !g_bMenuTracking) {
            p->ModifyStyle(0, TBBS_PRESSED);
            p->ClearPushed();
            InvalidateButton(nIndex);
        }
    }
}

void CExtToolControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Without a pressed or hovered button the release concerns no button, so the base class gets
    // it.
    if (IsBusy() || (m_nPressedIndex < 0 && m_nHoverIndex < 0))
        CExtControlBar::OnLButtonUp(nFlags, point);
    else
        OnBarLButtonUpTb(nFlags, point);
}

// Ends a press in a fixed order: clear the press state, release the capture, run the click, then
// store the style and refresh the hover. A release away from the pressed button skips the click
// but still does the rest.
void CExtToolControlBar::OnBarLButtonUpTb(UINT nFlags, CPoint point)
{
    HWND hWnd = m_hWnd;
    int nIndex = m_nPressedIndex;
    CExtBarButton* p = GetButton(nIndex);
    if (p == NULL) {
        m_nPressedIndex = -1;
        CExtControlBar::OnLButtonUp(nFlags, point);
        UpdateHover(-1, -1, false);
        return;
    }
    if (p->IsPushed()) {
        p->ClearPushed();
        InvalidateButton(nIndex);
    }
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With the index still
    // set, that handler would take the normal release for a cancelled press.
    m_nPressedIndex = -1;
    UINT nNewStyle = p->GetStyle() & ~(UINT)TBBS_PRESSED;
    bool bHit = HitTest(point) == nIndex;
    if (bHit) {
        UpdateButtonCmdUI(nIndex);
        if (!IsButtonStillAt(hWnd, p, nIndex))
            return;
        nNewStyle = p->GetStyle() & ~(UINT)TBBS_PRESSED;
        if (!p->IsDisabled() && (nNewStyle & TBBS_CHECKBOX) != 0) {
            // A click resolves a mixed check box: indeterminate without checked becomes checked,
            // and checked becomes unchecked. The result is held in nNewStyle and stored after the
            // command has run.
            nNewStyle &= ~(UINT)TBBS_INDETERMINATE;
            nNewStyle ^= TBBS_CHECKED;
        }
    }
    // The capture is given up before the command runs, so that a dialog or menu opened by it
    // receives the mouse.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (bHit) {
        if (!IsButtonStillAt(hWnd, p, nIndex)) {
            if (::IsWindow(hWnd))
                UpdateHover(-1, -1, false);
            return;
        }
        // The command runs with the state the update handler gave the button:
        // a button disabled there delivers nothing.
        if (!p->IsDisabled() || p->CanTrackMenu())
            p->OnClick(point, false);
        if (!IsButtonStillAt(hWnd, p, nIndex))
            return;
    }
    InvalidateButton(nIndex);
    if (m_nMenuTrackingIndex < 0) {
        // The provisional check state is written first and the update handler asked afterwards, so
        // the state the application reports has the last word. With a menu open the style is left
        // alone.
        SetButtonStyle(nIndex, nNewStyle);
        UpdateButtonCmdUI(nIndex);
        if (!::IsWindow(hWnd))
            return;
    }
    UpdateHover(-1, -1, false);
}

void CExtToolControlBar::OnBarLButtonDblClkTb(UINT nFlags, CPoint point)
{
    // Nothing is excluded here, so a double click on a separator is found and can toggle docking.
    int nIndex = HitTestEx(point, 0, 0, false);
    CExtBarButton* p = GetButton(nIndex);
    if (p != NULL) {
        if (p->OnDblClick(point))
            return;
        if (p->IsSeparator()) {
            if (!IsFloating() && GetSafeDockBar() != NULL && IsFloatToggleEnabled())
                ToggleDocking();
            return;
        }
        // Windows delivers the second press of a quick pair as a double click. Replaying it as a
        // release and a press lets fast clicking work a button each time; the real release then
        // completes the second click.
        SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
        if (::IsWindow(m_hWnd))
            SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    if (!IsFloating())
        return;
    CExtControlBar::WindowProc(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
}

bool CExtToolControlBar::OnBarRButtonUpTb(UINT, CPoint point)
{
    int nIndex = HitTest(point);
    CExtBarButton* p = GetButton(nIndex);
    // The document and window buttons of the menu bar leave the click to
    // the bars' context menu.
    if (p == NULL || p->IsSeparator() || p == m_pRightBtn || p->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)))
        return false;
    // The hover is removed and painted immediately, so no button stays highlighted while OnRClick
    // runs, which may take as long as a menu is open.
    UpdateHover(32767, 32767, true);
    return p->OnRClick(point);
}

void CExtToolControlBar::OnBarCancelModeTb()
{
    CExtBarButton* p = GetButton(m_nPressedIndex);
    bool bHadPressed = p != NULL;
    if (p != NULL) {
        // The button whose menu is open keeps its pressed look; its push is cleared all the same.
        if (m_nPressedIndex != m_nMenuTrackingIndex)
            p->ModifyStyle(0, TBBS_PRESSED);
        p->ClearPushed();
    }
    // Reset before the capture is released, so that the resulting WM_CAPTURECHANGED does not send
    // another cancel.
    m_nPressedIndex = -1;
    if (m_nHoverIndex >= 0)
        UpdateHover(-1, -1, false);
    if (bHadPressed) {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        Invalidate();
    }
}

/////////////////////////////////////////////////////////////////////////////
// Button menus

bool CExtToolControlBar::TrackButtonMenuAt(int nIndex, bool bSelectAny, bool bPost, bool bKeyboard)
{
    if (IsInertBar())
        return false;
    // The menu is already open, which counts as success; tracking it again would restart it.
    if (g_bMenuTracking && nIndex == m_nMenuTrackingIndex)
        return true;
    CExtBarButton* p = GetButton(nIndex);
    if (GetSafeHwnd() == NULL || !IsVisible() || p == NULL || (p->GetStyle() & TBBS_HIDDEN) != 0 || !p->IsVisible()
        || p->IsDisabled() || !p->IsAbleToTrackMenu())
        return false;
    // A menu bar worked from the keyboard gets a point far off the bar, so the resting cursor
    // plays no part and an unreadable cursor position does not stop the menu.
    CPoint pt(-32767, -32767);
    if (!(IsMenuBarMode() && bKeyboard)) {
        if (!::GetCursorPos(&pt))
            return false;
        ScreenToClient(&pt);
    }
    if (bPost) {
        // Index 3 from the keyboard travels as wParam 3 and lParam 1. bSelectAny is not carried;
        // the receiver passes true. The return value says that the request was accepted, not that
        // a menu opened.
        PostMessage(g_nMsgTrackButtonMenu, (WPARAM)nIndex, bKeyboard ? 1 : 0);
        return true;
    }
    p->TrackButtonMenu(pt.x, pt.y, bSelectAny, bKeyboard);
    return true;
}

// Separates two failures: a disabled window or an empty bar returns NULL with the flag false, an
// index without a button returns NULL with the flag true. A NULL window skips the enabled test.
CExtBarButton* CExtToolControlBar::ButtonOfTrackRequest(CWnd* pMustBeEnabled, WPARAM wParam, bool* pbBadIndex)
{
    *pbBadIndex = false;
    if ((pMustBeEnabled != NULL && !pMustBeEnabled->IsWindowEnabled()) || GetButtonsCount() == 0)
        return NULL;
    CExtBarButton* p = GetButton((int)wParam);
    *pbBadIndex = p == NULL;
    return p;
}

LRESULT CExtToolControlBar::OnTrackButtonMenuMsgTb(WPARAM wParam, LPARAM lParam)
{
    bool bBadIndex = false;
    CExtBarButton* p = ButtonOfTrackRequest(IsStandalone() ? GetOwner() : GetDockSiteFrame(), wParam, &bBadIndex);
    if (p == NULL) {
        // The request may have been posted, and the buttons can change before it arrives. An index
        // that no longer fits ends the tracking, while a disabled frame just ignores the request.
        if (bBadIndex)
            CancelAllMenuTracking();
        return 0;
    }
    // The menu opens here as a continuation of tracking already under way. If that has ended
    // meanwhile, or the button has no menu, the remaining tracking and the capture are cleaned up.
    if (p->IsAbleToTrackMenu() && CExtPopupMenuWnd::IsMenuTracking())
        TrackButtonMenuAt((int)wParam, true, false, lParam != 0);
    else {
        CancelAllMenuTracking();
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// Tips, cursors and help

INT_PTR CExtToolControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CExtToolControlBar* pThis = const_cast<CExtToolControlBar*>(this);
    // With the toolkit's tip window the tips show from the mouse moves.
    if (!g_bShowToolTips || m_nMenuTrackingIndex >= 0 || CExtPopupMenuWnd::IsMenuTracking()
        || pThis->GetCaptionButtonTipWnd() != NULL || m_bHoverHandled)
        return -1;
    CExtBarButton* p = pThis->GetButton(pThis->HitTest(point));
    if (p != NULL) {
        INT_PTR n = p->OnToolHitTest(point, pTI);
        // A result of -1 means the button has no tip to offer, and the base class is asked
        // instead.
        if (n != -1)
            return n;
    }
    return CExtControlBar::OnToolHitTest(point, pTI);
}

void CExtToolControlBar::SetCursorForPoint(CPoint ptClient)
{
    // Separators are included, so that one can supply its own cursor.
    CExtBarButton* p = GetButton(HitTestEx(ptClient, 0, 0, false));
    if (p != NULL && p->OnSetCursor(ptClient))
        return;
    CExtControlBar::SetCursorForPoint(ptClient);
}

int CExtToolControlBar::HelpHitTest(CPoint point)
{
    CExtBarButton* p = GetButton(HitTest(point));
    if (p == NULL)
        return -1;
    int n = p->OnHelpHitTest(point);
    // Keeps two misses apart: -1 means no button at the point, -2 a button without help. Values
    // above 0 are what HelpModeLoop accepts as a result.
    return (n == -1 || n == -2) ? -2 : n;
}

// Runs a private message loop until the user picks something to get help on, and returns its id.
// The result is -3 when the loop may not start, help mode ends or the application quits. The flag
// g_bHelpModeLoop keeps a second loop from starting inside the first.
int CExtToolControlBar::HelpModeLoop(CExtToolControlBar* pBar)
{
    if (pBar == NULL || !CExtControlBar::IsFrameInHelpMode(pBar) || g_bHelpModeLoop)
        return -3;
    g_bHelpModeLoop = true;
    int nResult = -3;
    HWND hWndBar = pBar->m_hWnd;
    for (;;) {
        MSG msg;
        // Messages are looked at without being removed, so those the loop does not claim remain
        // for PumpMessage below. The window and help mode are checked when the queue is empty,
        // before WaitMessage sleeps.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (!::IsWindow(hWndBar) || !CExtControlBar::IsFrameInHelpMode(pBar))
                break;
            ::WaitMessage();
            continue;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_MOUSEMOVE) {
            // The message may be for a different tool bar than pBar; any bar of this class found
            // through its handle can answer.
            CExtToolControlBar* pHit = DYNAMIC_DOWNCAST(CExtToolControlBar, CWnd::FromHandlePermanent(msg.hwnd));
            if (pHit != NULL) {
                CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
                if (msg.message == WM_LBUTTONDOWN) {
                    int n = pHit->HelpHitTest(pt);
                    // The click is taken from the queue, so the button supplies its help id
                    // without being pressed. Clicks with no help id are pumped normally.
                    if (n > 0) {
                        ::PeekMessage(&msg, NULL, msg.message, msg.message, PM_REMOVE);
                        nResult = n;
                        break;
                    }
                } else if (pHit->HandleMouseMove((UINT)msg.wParam, pt)) {
                    ::PeekMessage(&msg, NULL, msg.message, msg.message, PM_REMOVE);
                    continue;
                }
            }
        }
        // The high word is 0 for a menu and 1 for an accelerator; control notifications with
        // higher codes pass through.
        if (msg.message == WM_COMMAND && HIWORD(msg.wParam) <= 1) {
            ::PeekMessage(&msg, NULL, msg.message, msg.message, PM_REMOVE);
            nResult = LOWORD(msg.wParam);
            break;
        }
        if (msg.message == WM_SYSCOMMAND) {
            ::PeekMessage(&msg, NULL, msg.message, msg.message, PM_REMOVE);
            // The system uses the low four bits of the command internally, so they are masked off
            // before comparing.
            UINT nCode = (UINT)msg.wParam & 0xFFF0;
            switch (nCode) {
                case SC_SIZE:
                case SC_MOVE:
                case SC_MINIMIZE:
                case SC_MAXIMIZE:
                case SC_NEXTWINDOW:
                case SC_PREVWINDOW:
                case SC_CLOSE:
                case SC_RESTORE:
                // Maps the listed commands to consecutive ids: SC_SIZE (0xF000) gives 0x1EF00, and
                // SC_CLOSE (0xF060) gives 0x60 / 16 = 6 and so 0x1EF06.
                case SC_TASKLIST: nResult = 0x1EF00 + (int)(nCode - 0xF000) / 16; break;
                default: nResult = (int)nCode; break;
            }
            break;
        }
        // PumpMessage returns FALSE when it takes WM_QUIT, and the loop must then end without a
        // help id.
        if (!AfxGetThread()->PumpMessage()) {
            nResult = -3;
            break;
        }
    }
    g_bHelpModeLoop = false;
    return nResult;
}
