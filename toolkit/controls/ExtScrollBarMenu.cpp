// The scroll bar's context menu, its place in a frame's layout and its hook spy.
#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/controls/ExtScrollBarImpl.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/controls/ExtNcScrollBar.h"
#include "toolkit/controls/ExtScrollItemWnd.h"
#include "toolkit/controls/ExtScrollWnd.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

// ---- context menu ----

HWND CExtScrollBar::GetNcContainerHost() const
{
    return CExtNCSB_ScrollContainer::GetHostOfBar(m_hWnd);
}

// Builds the popup anew for each request. ptScreen only places the menu; "Scroll Here" later works
// from m_nRClickX and m_nRClickY, which must already hold the click position in client
// coordinates. The commands inserted here are the ones OnScrollCommand() switches on.
void CExtScrollBar::OnContextMenuRequest(CPoint ptScreen)
{
    if (!IsThemed() || (m_nMenuOptions & ESBM_CONTEXT_MENU) == 0 || !IsWindowEnabled())
        return;
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    // The scroll information is fetched only as a test: a bar that cannot report it gets no menu.
    // OnScrollCommand() reads it again, since the position may change while the menu is open.
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &si) || CExtPopupMenuWnd::IsMenuTracking())
        return;
    // "ComboLBox" is the system class of a combo box's drop-down list; a bar hosted by one shows
    // no menu.
    HWND hWndHost = GetNcContainerHost();
    if (hWndHost != NULL && CExtNCSB_Helper::IsWindowClass(hWndHost, _T("combolbox")))
        return;
    // No window of this thread has the focus. The parent is preferred, and the bar takes the focus
    // itself only when it has no parent.
    if (::GetFocus() == NULL) {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::SetFocus(hWndParent != NULL ? hWndParent : m_hWnd);
    }
    CExtPopupMenuWnd* pPopup = CExtPopupMenuWnd::InstantiatePopupMenu(m_hWnd, RUNTIME_CLASS(CExtPopupMenuWnd));
    if (pPopup == NULL)
        return;
    if (!pPopup->CreatePopupMenu(m_hWnd)) {
        delete pPopup;
        return;
    }
    const bool bHorz = IsHorz();
    struct Item
    {
        // Zero marks an entry without command or text, placed between the groups.
        UINT nCmd;
        LPCTSTR lpszVert;
        LPCTSTR lpszHorz;
    };
    static const Item arrItems[] = {
        {ESB_CMD_SCROLL_HERE, _T("Scroll Here"), _T("Scroll Here")},
        {0, NULL, NULL},
        {ESB_CMD_EDGE_FIRST, _T("Top"), _T("Left Edge")},
        {ESB_CMD_EDGE_SECOND, _T("Bottom"), _T("Right Edge")},
        {0, NULL, NULL},
        {ESB_CMD_PAGE_BEFORE, _T("Page Up"), _T("Page Left")},
        {ESB_CMD_PAGE_AFTER, _T("Page Down"), _T("Page Right")},
        {0, NULL, NULL},
        {ESB_CMD_LINE_BEFORE, _T("Scroll Up"), _T("Scroll Left")},
        {ESB_CMD_LINE_AFTER, _T("Scroll Down"), _T("Scroll Right")},
    };
    for (const Item& it : arrItems) {
        if (it.nCmd == 0)
            pPopup->ItemInsertWithIcon(0, -1, NULL, NULL);
        else
            pPopup->ItemInsertSpecificWithIcon(it.nCmd, -1, bHorz ? it.lpszHorz : it.lpszVert, NULL, NULL);
    }
    if (!pPopup->TrackPopupMenu(0x20000500, ptScreen.x, ptScreen.y))
        CExtPopupMenuWnd::DeleteUntrackedMenu(pPopup);
}

// Turns a menu command into a target position and hands it to SetScrollPosition() with
// notification on. The option and enabled state are tested again because they may have changed
// since the menu opened.
void CExtScrollBar::OnScrollCommand(UINT nCmd)
{
    if ((m_nMenuOptions & ESBM_CONTEXT_MENU) == 0 || m_hWnd == NULL || !IsWindowEnabled())
        return;
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &si))
        return;
    // Nothing to scroll. Past this test nHighest is above nMin, so the two bounds of Clamp are in
    // order.
    if (si.nMax - si.nMin <= 0 || (int)si.nPage >= si.nMax - si.nMin)
        return;
    // Positions past the last page would be cut by the bar itself but reach
    // the parent uncut: the commands stop at the highest position.
    const int nHighest = si.nMax - max((int)si.nPage - 1, 0);
    // With a range of 0 to 99 and a page of 10, nHighest is 99 - 9 = 90; a page down from 85 asks
    // for 95 and ends at 90.
    auto Clamp = [&](int n) { return max(si.nMin, min(n, nHighest)); };
    int nPos = si.nPos;
    switch (nCmd) {
        case ESB_CMD_SCROLL_HERE: {
            const bool bHorz = IsHorz();
            int nArrow = bHorz ? m_nVertBarWidth : m_nHorzBarHeight;
            CRect rcClient;
            GetClientRect(&rcClient);
            int nTrack = (bHorz ? rcClient.Width() : rcClient.Height()) - 2 * nArrow;
            // Also keeps a zero or negative track length away from the division below.
            if (nTrack < 2)
                return;
            int nClick = bHorz ? m_nRClickX : m_nRClickY;
            // With a range of 0 to 100, arrows of 17 and a client length of 234, the track is 200;
            // a click at 117 gives 100 * 100 / 200 = 50. A click on the first arrow gives a
            // negative offset, which Clamp raises to nMin.
            nPos = Clamp(si.nMin + ::MulDiv(si.nMax - si.nMin, nClick - nArrow, nTrack));
            break;
        }
        case ESB_CMD_EDGE_FIRST: nPos = si.nMin < si.nMax ? si.nMin : si.nMax; break;
        case ESB_CMD_EDGE_SECOND: nPos = nHighest; break;
        case ESB_CMD_PAGE_BEFORE: nPos = Clamp(si.nPos - (int)si.nPage); break;
        case ESB_CMD_PAGE_AFTER: nPos = Clamp(si.nPos + (int)si.nPage); break;
        // A step size of zero or less still moves by one.
        case ESB_CMD_LINE_BEFORE: nPos = Clamp(si.nPos - max(GetStepSize(), 1)); break;
        case ESB_CMD_LINE_AFTER: nPos = Clamp(si.nPos + max(GetStepSize(), 1)); break;
        default: return;
    }
    if (nPos == si.nPos)
        return;
    // The parent's handler may destroy the window, and with ESBL_AUTO_DELETE the object too. The
    // handle is kept in a local so that the test after the call reads no member of a deleted
    // object.
    HWND hWndOwn = m_hWnd;
    SetScrollPosition(nPos, false, true, true);
    if (!::IsWindow(hWndOwn) || CWnd::FromHandlePermanent(hWndOwn) != this)
        return;
    HWND hWndRepaint = GetNcContainerHost();
    if (hWndRepaint == NULL)
        hWndRepaint = ::GetParent(m_hWnd);
    if (hWndRepaint != NULL) {
        ::InvalidateRect(hWndRepaint, NULL, TRUE);
        ::UpdateWindow(hWndRepaint);
    }
}

// ---- frame layout ----

void CExtScrollBar::OnSizeParent(AFX_SIZEPARENTPARAMS* pLayout)
{
    // The layout rectangle is the space still free. The bar cuts its strip from one edge, and
    // windows laid out later get the rest; a hidden bar takes nothing.
    if (pLayout == NULL || (m_nLookOptions & ESBL_FRAME_LAYOUT) == 0 || !IsWindowVisible())
        return;
    const int nKind = GetBarKind();
    const int hH = m_nHorzBarHeight, wV = m_nVertBarWidth;
    CRect rcLayout = pLayout->rect;
    CRect rcBar = rcLayout;
    switch (nKind) {
        case ESBK_HORZ_TOP:
            rcBar.bottom = rcBar.top + hH;
            pLayout->rect.top += hH;
            break;
        // In a free area of 300 x 200 with a bar height of 17, the bar gets 183 to 200 and the
        // free area now ends at 183.
        case ESBK_HORZ_BOTTOM:
            rcBar.top = rcBar.bottom - hH;
            pLayout->rect.bottom -= hH;
            break;
        case ESBK_VERT_LEFT:
            rcBar.right = rcBar.left + wV;
            pLayout->rect.left += wV;
            break;
        default:
            rcBar.left = rcBar.right - wV;
            pLayout->rect.right -= wV;
            break;
    }
    const bool bHorz = nKind <= ESBK_HORZ_BOTTOM;
    if (bHorz) {
        pLayout->sizeTotal.cy += hH;
        // Only the bar is shortened: its full strip is already taken from the layout, so the
        // corner stays free for the perpendicular sibling.
        if ((m_nLookOptions & ESBL_SIBLING_AT_START) != 0)
            rcBar.left += wV;
        if ((m_nLookOptions & ESBL_SIBLING_AT_END) != 0)
            rcBar.right -= wV;
    } else {
        pLayout->sizeTotal.cx += wV;
        if ((m_nLookOptions & ESBL_SIBLING_AT_START) != 0)
            rcBar.top += hH;
        if ((m_nLookOptions & ESBL_SIBLING_AT_END) != 0)
            rcBar.bottom -= hH;
    }
    if (nKind != ESBK_VERT_LEFT) {
        HWND hWndParent = ::GetParent(m_hWnd);
        // Matters for horizontal bars only: the two attached windows then swap ends within rcBar.
        const bool bRTL = hWndParent != NULL && (::GetWindowLong(hWndParent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        const int nMinBar = 2 * ::GetSystemMetrics(bHorz ? SM_CXHSCROLL : SM_CYVSCROLL);
        HWND arrWnd[2] = {m_hWndAttachedFirst, m_hWndAttachedSecond};
        const BYTE arrHide[2] = {ESBB_HIDE_FIRST, ESBB_HIDE_SECOND};
        for (int i = 0; i < 2; ++i) {
            HWND hWnd = arrWnd[i];
            if (hWnd == NULL || !::IsWindow(hWnd))
                continue;
            CRect rcWnd;
            ::GetWindowRect(hWnd, &rcWnd);
            const int nExtent = bHorz ? rcWnd.Width() : rcWnd.Height();
            // rcBar shrinks with each window placed, so the second is measured against what the
            // first left. With a minimum of 34 and a bar of 200, a first window of 120 leaves 80;
            // a second of 60 would leave 20 and is hidden.
            const int nBarLen = (bHorz ? rcBar.Width() : rcBar.Height()) - nExtent;
            // Hiding keeps the window's size, so its extent can be measured again at the next
            // layout and the window returns once there is room.
            if ((m_nBehaviourOptions & arrHide[i]) != 0 || nBarLen < nMinBar) {
                if (::IsWindowVisible(hWnd))
                    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                continue;
            }
            // The first window sits at the start of the strip, the second at its end.
            bool bAtStart = (i == 0) != (bHorz && bRTL);
            CRect rcNew = rcBar;
            if (bHorz) {
                if (bAtStart) {
                    rcNew.right = rcNew.left + nExtent;
                    rcBar.left += nExtent;
                } else {
                    rcNew.left = rcNew.right - nExtent;
                    rcBar.right -= nExtent;
                }
            } else {
                if (bAtStart) {
                    rcNew.bottom = rcNew.top + nExtent;
                    rcBar.top += nExtent;
                } else {
                    rcNew.top = rcNew.bottom - nExtent;
                    rcBar.bottom -= nExtent;
                }
            }
            // rcWnd is in screen coordinates, rcNew in the parent's; they must be mapped before
            // they can be compared. A visible window already in place is left alone.
            CRect rcOld = rcWnd;
            if (hWndParent != NULL)
                ::MapWindowPoints(NULL, hWndParent, (LPPOINT)&rcOld, 2);
            if (rcOld != rcNew || !::IsWindowVisible(hWnd))
                ::SetWindowPos(hWnd, NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(),
                               SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Without a deferral handle the bar is not moved, though its space is still subtracted.
    // DeferWindowPos() may return a different handle, so the result must be stored for the next
    // window.
    if (pLayout->hDWP != NULL)
        pLayout->hDWP = ::DeferWindowPos(pLayout->hDWP, m_hWnd, NULL, rcBar.left, rcBar.top, rcBar.Width(),
                                         rcBar.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- hook spy ----

bool CExtScrollBar::OnSpyCallWndProc(MSG* pMsg)
{
    if (pMsg == NULL || m_hWnd == NULL || pMsg->hwnd != m_hWnd || pMsg->message != WM_TIMER || !IsThemed()
        || !IsWindowVisible() || !IsWindowEnabled())
        return false;
    return OnAnimationTimer((UINT)pMsg->wParam);
}

// Replays a hooked move as a client WM_MOUSEMOVE to the bar. The position comes from the cursor,
// as the message may belong to another window and carry that window's coordinates.
bool CExtScrollBar::OnSpyMouseMove(MSG* pMsg)
{
    if (pMsg == NULL || m_hWnd == NULL || !::IsWindow(m_hWnd) || !IsThemed() || !IsWindowVisible()
        || !IsWindowEnabled())
        return false;
    if (pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_NCMOUSEMOVE)
        return false;
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    CPoint pt = ptScreen;
    ScreenToClient(&pt);
    // Comes before the capture test below, so that a capture gained here already counts for this
    // move.
    if (::WindowFromPoint(ptScreen) == m_hWnd)
        CaptureMouse();
    // While the capture is held, moves over other windows are forwarded too, which lets the bar
    // notice the cursor leaving.
    if (pMsg->hwnd != m_hWnd && !IsCaptureHeld())
        return false;
    // The casts keep the sign of coordinates left of or above the bar: -5 travels as 0xFFFB and
    // reads back as -5.
    SendMessage(WM_MOUSEMOVE, pMsg->wParam, MAKELPARAM((WORD)(short)pt.x, (WORD)(short)pt.y));
    return true;
}

bool CExtScrollBar::OnSpyMouseClick(MSG* pMsg)
{
    if (pMsg == NULL || m_hWnd == NULL || !::IsWindow(m_hWnd) || !IsThemed() || !IsWindowVisible()
        || !IsWindowEnabled())
        return false;
    UINT message = pMsg->message;
    // Non-client and client button messages run in the same order, so a fixed shift converts them:
    // WM_NCLBUTTONUP becomes WM_LBUTTONUP.
    if (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK)
        message = message - WM_NCLBUTTONDOWN + WM_LBUTTONDOWN;
    if (message < WM_LBUTTONDOWN || message > WM_MBUTTONDBLCLK)
        return false;
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    if (::WindowFromPoint(ptScreen) != m_hWnd)
        return false;
    CPoint pt = ptScreen;
    ScreenToClient(&pt);
    // Set before the message is sent, so that the button handling already finds the capture held.
    m_nBehaviourOptions |= ESBB_CAPTURED;
    SendMessage(message, pMsg->wParam, MAKELPARAM((WORD)(short)pt.x, (WORD)(short)pt.y));
    return true;
}
