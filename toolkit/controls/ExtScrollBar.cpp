// The scroll bar: construction, capture, scroll information and its window.
#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/controls/ExtScrollBarImpl.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/controls/ExtNcScrollBar.h"
#include "toolkit/controls/ExtScrollItemWnd.h"
#include "toolkit/controls/ExtScrollWnd.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

IMPLEMENT_DYNCREATE(CExtScrollBar, CScrollBar)
IMPLEMENT_DYNCREATE(CExtZoomScrollBar, CExtScrollBar)

CExtScrollBar::CExtScrollBar()
    : CExtAnimationSingleton(true, 0, 5, 40), CExtHookSpy(0), m_nStepSize(1), m_nBarKind(ESBK_AUTO),
      m_nLookOptions(0xCA), m_nBehaviourOptions(0x40), m_nNotifyOptions(0), m_hWndAttachedFirst(NULL),
      m_hWndAttachedSecond(NULL), m_nMouseActivateCode(MA_ACTIVATE), m_nHorzBarHeight(0), m_nVertBarWidth(0),
      m_nHorzButtonWidth(0), m_nVertButtonHeight(0), m_nHorzThumbMinWidth(9), m_nVertThumbMinHeight(9), m_nState(0),
      m_nCurrentArea(-1), m_nTrackedPos(-1), m_nRClickX(0), m_nRClickY(0), m_nMenuOptions(0)
{
    if (!(g_PaintManager.IsWinNT() && g_PaintManager.m_osVerData.dwMajorVersion >= 4))
        m_nLookOptions &= ~ESBL_THEMED;
    m_nHorzBarHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    m_nVertBarWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_nHorzButtonWidth = ::GetSystemMetrics(SM_CXHSCROLL);
    m_nVertButtonHeight = ::GetSystemMetrics(SM_CYVSCROLL);
}

CExtScrollBar::~CExtScrollBar()
{
    CExtHookSpy::Unregister(0xFFFFFFFF);
}

// ---- simple queries ----

int CExtScrollBar::GetStepSize() const
{
    return m_nStepSize;
}

int CExtScrollBar::GetBarKind() const
{
    // An explicit kind wins over the window style. The test needs the kinds from ESBK_HORZ_TOP to
    // ESBK_VERT_RIGHT to stay consecutive.
    if (m_nBarKind >= ESBK_HORZ_TOP && m_nBarKind <= ESBK_VERT_RIGHT)
        return m_nBarKind;
    DWORD dwStyle = m_hWnd != NULL ? (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE) : 0;
    // SBS_VERT is tested first because SBS_LEFTALIGN and SBS_TOPALIGN are the same bit, and the
    // direction decides its meaning. With no window the style is 0, which gives ESBK_HORZ_BOTTOM.
    if ((dwStyle & SBS_VERT) != 0) {
        if ((dwStyle & SBS_LEFTALIGN) != 0)
            return ESBK_VERT_LEFT;
        return ESBK_VERT_RIGHT;
    }
    if ((dwStyle & SBS_TOPALIGN) != 0)
        return ESBK_HORZ_TOP;
    return ESBK_HORZ_BOTTOM;
}

void CExtScrollBar::PaintScrollBar_GetExtents(bool bHorz, int& nButtonExtent, int& nMinThumbExtent) const
{
    nButtonExtent = bHorz ? m_nHorzButtonWidth : m_nVertButtonHeight;
    nMinThumbExtent = bHorz ? m_nHorzThumbMinWidth : m_nVertThumbMinHeight;
}

// Works only when pNext directly follows this bar in the z-order. The old marks on both bars go
// before the visibility tests, so a bar whose neighbour was hidden loses its mark. A horizontal
// bar followed by a visible vertical bar on the right gets ESBL_SIBLING_AT_END.
void CExtScrollBar::SyncSiblingBarCorner(CExtScrollBar* pNext)
{
    if (m_hWnd == NULL || pNext->GetSafeHwnd() == NULL || ::GetWindow(m_hWnd, GW_HWNDNEXT) != pNext->m_hWnd)
        return;
    m_nLookOptions &= ~(ESBL_SIBLING_AT_START | ESBL_SIBLING_AT_END);
    pNext->m_nLookOptions &= ~(ESBL_SIBLING_AT_START | ESBL_SIBLING_AT_END);
    if ((m_nLookOptions & ESBL_NO_PAIRING) != 0 || !IsWindowVisible() || !pNext->IsWindowVisible())
        return;
    int nNext = pNext->GetBarKind();
    if (IsHorz()) {
        if (nNext == ESBK_VERT_LEFT)
            m_nLookOptions |= ESBL_SIBLING_AT_START;
        else if (nNext == ESBK_VERT_RIGHT)
            m_nLookOptions |= ESBL_SIBLING_AT_END;
    } else {
        if (nNext == ESBK_HORZ_TOP)
            m_nLookOptions |= ESBL_SIBLING_AT_START;
        else if (nNext == ESBK_HORZ_BOTTOM)
            m_nLookOptions |= ESBL_SIBLING_AT_END;
    }
}

// ---- capture ----

HWND CExtScrollBar::GetCaptureWindow() const
{
    // Hook-spy mode takes no system capture, so ::GetCapture would not name this window; the bar's
    // own flag answers instead.
    if (IsHookSpyMode() && IsCaptureHeld())
        return m_hWnd;
    return ::GetCapture();
}

void CExtScrollBar::CaptureMouse()
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd)) {
        m_nBehaviourOptions &= ~ESBB_CAPTURED;
        return;
    }
    if (GetCaptureWindow() == m_hWnd) {
        // Held already: the flag stays set. Cleared here, a second call would drop the
        // simulated capture of the hook-spy mode (the flag is that capture).
        m_nBehaviourOptions |= ESBB_CAPTURED;
        return;
    }
    m_nBehaviourOptions |= ESBB_CAPTURED;
    if (!IsHookSpyMode())
        ::SetCapture(m_hWnd);
}

void CExtScrollBar::ReleaseMouse()
{
    // The flag goes first, because ReleaseCapture sends WM_CAPTURECHANGED before it returns. The
    // owner test below leaves alone a capture that another window has taken.
    m_nBehaviourOptions &= ~ESBB_CAPTURED;
    if (!IsHookSpyMode() && m_hWnd != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// ---- scroll information ----

void CExtScrollBar::GetBarScrollInfo(SCROLLINFO& si)
{
    CExtNCSB_Helper::GetScrollInfoOf(m_hWnd, SB_CTL, true, si);
}

int CExtScrollBar::GetScrollPosition(bool bTrack)
{
    if (m_hWnd == NULL)
        return 0;
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = bTrack ? SIF_TRACKPOS : SIF_POS;
    if (::GetScrollInfo(m_hWnd, SB_CTL, &si))
        return bTrack ? si.nTrackPos : si.nPos;
    return ::GetScrollPos(m_hWnd, SB_CTL);
}

CWnd* CExtScrollBar::GetNotifyParent() const
{
    // FromHandle can return a temporary object, so callers must not keep the pointer beyond the
    // current message.
    return m_hWnd != NULL ? CWnd::FromHandle(::GetParent(m_hWnd)) : NULL;
}

// Sends the scroll message synchronously, so the parent's handler runs before this returns. Only
// 16 bits of the position fit: 70000 arrives as 4464, and a parent with a larger range has to ask
// the bar for the full value.
void CExtScrollBar::NotifyParent(UINT nCode, int nPos)
{
    HWND hWndParent = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    if (hWndParent == NULL)
        return;
    ::SendMessage(hWndParent, IsHorz() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(nCode, (WORD)nPos), (LPARAM)m_hWnd);
}

void CExtScrollBar::SetScrollPosition(int nPos, bool bTrack, bool bRedraw, bool bNotify)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    StopClientAnimation(this);
    ClearAnimationFrames();
    // SetScrollInfo ignores a track position, so the value is kept here, and WindowProc puts it
    // into the SBM_GETSCROLLINFO answers of a themed bar while ESBS_TRACK_POS is set.
    m_nTrackedPos = nPos;
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = bTrack ? SIF_TRACKPOS : SIF_POS;
    si.nPos = si.nTrackPos = nPos;
    ::SetScrollInfo(m_hWnd, SB_CTL, &si, bRedraw ? TRUE : FALSE);
    if (!::IsWindow(m_hWnd))
        return;
    // The track position is the bar's own; a position that did not take is
    // set the older way.
    if (!bTrack && ::GetScrollPos(m_hWnd, SB_CTL) != nPos) {
        ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw ? TRUE : FALSE);
        if (bRedraw)
            RedrawBar();
    }
    // The parent hears of the change after the position is stored, so it can read the new value
    // back. Without ESBM_NOTIFY_ALL a change is reported only while the thumb is the current area,
    // which keeps plain calls from code quiet.
    if (bNotify && IsWindowEnabled() && (m_nCurrentArea == SBD::ESBA_THUMB || (m_nMenuOptions & ESBM_NOTIFY_ALL) != 0))
        NotifyParent(bTrack ? SB_THUMBTRACK : SB_THUMBPOSITION, nPos);
}

// ---- window ----

void CExtScrollBar::PreSubclassWindow()
{
    CScrollBar::PreSubclassWindow();
    m_nState = 0;
    m_nCurrentArea = SBD::ESBA_NOWHERE;
    m_nTrackedPos = -1;
    // A size box is no scroll bar: the platform keeps drawing and moving it.
    if ((::GetWindowLong(m_hWnd, GWL_STYLE) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0)
        m_nLookOptions &= ~(ESBL_THEMED | ESBL_DOUBLE_BUFFER | ESBL_FRAME_LAYOUT);
    // In a mirrored window client x counts from the right edge. Dropping WS_EX_LAYOUTRTL keeps x
    // growing from left to right; CExtZoomScrollBar keeps its mirroring.
    if (!IsKindOf(RUNTIME_CLASS(CExtZoomScrollBar))) {
        DWORD dwExStyle = (DWORD)::GetWindowLong(m_hWnd, GWL_EXSTYLE);
        if ((dwExStyle & WS_EX_LAYOUTRTL) != 0) {
            ::SetWindowLong(m_hWnd, GWL_EXSTYLE, (LONG)(dwExStyle & ~WS_EX_LAYOUTRTL));
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    RecalcMetrics();
    StopClientAnimation(this);
    ClearAnimationFrames();
    CRect rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    SetAnimationRect(&rcClient);
    if (IsHookSpyMode())
        CExtHookSpy::Register(ESB_SPY_MASK, false);
}

void CExtScrollBar::PostNcDestroy()
{
    m_nState = 0;
    m_nCurrentArea = SBD::ESBA_NOWHERE;
    if (IsHookSpyMode())
        CExtHookSpy::Unregister(0xFFFFFFFF);
    CScrollBar::PostNcDestroy();
    // Has to stay last, as no member may be touched afterwards. With ESBL_AUTO_DELETE the object
    // must come from new, and nobody else may delete it.
    if ((m_nLookOptions & ESBL_AUTO_DELETE) != 0)
        delete this;
}

LRESULT CExtScrollBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CScrollBar::DefWindowProc(message, wParam, lParam);
}

LRESULT CExtScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Kept because the message may destroy the window, which clears m_hWnd.
    HWND hWndOwn = m_hWnd;
    // Messages picked by IsRedrawLockedMessage run with redrawing off, so the native control
    // cannot draw its own look over the bar, and RedrawBar follows. The visibility test matters:
    // WM_SETREDRAW with TRUE sets WS_VISIBLE, so a hidden bar would be shown.
    if (IsThemed() && hWndOwn != NULL && ::IsWindowVisible(hWndOwn) && IsRedrawLockedMessage(message)) {
        CScrollBar::WindowProc(WM_SETREDRAW, FALSE, 0);
        LRESULT lResult = CScrollBar::WindowProc(message, wParam, lParam);
        // Redrawing is turned on again only if the handle still belongs to this object.
        if (::IsWindow(hWndOwn) && CWnd::FromHandlePermanent(hWndOwn) == this) {
            CScrollBar::WindowProc(WM_SETREDRAW, TRUE, 0);
            RedrawBar();
        }
        return lResult;
    }
    LRESULT lResult = 0;
    if (OnThemedMessage(message, wParam, lParam, lResult))
        return lResult;
    lResult = CScrollBar::WindowProc(message, wParam, lParam);
    // Runs after the native control has filled the structure, to replace its track position.
    // During a drag from 10 to 40 that is not yet settled, a caller gets nPos 10 and nTrackPos 40.
    if (message == SBM_GETSCROLLINFO && IsThemed() && lParam != 0 && (m_nState & ESBS_TRACK_POS) != 0) {
        SCROLLINFO* pSI = (SCROLLINFO*)lParam;
        if (pSI->cbSize == sizeof(SCROLLINFO) && (pSI->fMask & SIF_TRACKPOS) != 0)
            pSI->nTrackPos = m_nTrackedPos;
    }
    return lResult;
}

// Returns true when the message is answered, with the answer in lResult; false makes WindowProc
// pass it on to the base class. The first switch also serves a bar without the themed look, the
// second only a themed one.
bool CExtScrollBar::OnThemedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    const bool bThemed = IsThemed();
    switch (message) {
        case WM_ERASEBKGND:
            if ((m_nLookOptions & (ESBL_THEMED | ESBL_DOUBLE_BUFFER)) != 0) {
                lResult = 1;
                return true;
            }
            return false;
        case WM_PAINT:
            if ((m_nLookOptions & (ESBL_THEMED | ESBL_DOUBLE_BUFFER)) == 0)
                return false;
            DoPaint((HDC)wParam);
            lResult = 0;
            return true;
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            HDC hDC = (HDC)wParam;
            if (hDC == NULL)
                return false;
            if (bThemed) {
                CDC dc;
                dc.Attach(hDC);
                PaintScrollBar(dc);
                // Detach before dc goes out of scope, or its destructor would delete the caller's
                // context.
                dc.Detach();
            } else {
                CScrollBar::DefWindowProc(WM_PAINT, wParam, 0);
            }
            lResult = 1;
            return true;
        }
        case WM_SIZEPARENT:
            OnSizeParent((AFX_SIZEPARENTPARAMS*)lParam);
            lResult = 0;
            return true;
        default: break;
    }
    if (!bThemed)
        return false;
    switch (message) {
        case WM_WINDOWPOSCHANGING:
        case WM_NCCALCSIZE: lResult = 0; return true;
        case WM_NCHITTEST: lResult = HTCLIENT; return true;
        case WM_SETCURSOR:
            ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
            lResult = 1;
            return true;
        case WM_MOUSEACTIVATE: lResult = m_nMouseActivateCode; return true;
        case WM_WINDOWPOSCHANGED:
        case WM_SIZE: {
            // The native handling comes first: default processing of WM_WINDOWPOSCHANGED is what
            // produces WM_SIZE. It may also end with the window gone, hence the check of m_hWnd.
            lResult = CScrollBar::WindowProc(message, wParam, lParam);
            if (m_hWnd == NULL)
                return true;
            StopClientAnimation(this);
            ClearAnimationFrames();
            CRect rcClient;
            GetClientRect(&rcClient);
            SetAnimationRect(&rcClient);
            if (message == WM_SIZE)
                HideTip();
            if (IsWindowVisible())
                RedrawBar();
            return true;
        }
        case WM_SHOWWINDOW:
            lResult = CScrollBar::WindowProc(message, wParam, lParam);
            if (!wParam)
                HideTip();
            return true;
        case WM_ENABLE:
            lResult = CScrollBar::WindowProc(message, wParam, lParam);
            if (m_hWnd != NULL && IsWindowVisible()) {
                if (!wParam)
                    HideTip();
                ::InvalidateRect(m_hWnd, NULL, TRUE);
            }
            return true;
        case WM_CANCELMODE:
            // The guard turns a WM_CANCELMODE that arrives during the steps below into a no-op;
            // ReleaseMouse, for one, can send WM_CAPTURECHANGED on its way.
            if ((m_nState & ESBS_IN_CANCEL_MODE) == 0) {
                m_nState |= ESBS_IN_CANCEL_MODE;
                m_nState &= ~(ESBS_PRESSED | ESBS_OUTSIDE | ESBS_HOVER);
                m_nCurrentArea = SBD::ESBA_NOWHERE;
                ReleaseMouse();
                HideTip();
                if (m_hWnd != NULL)
                    ::InvalidateRect(m_hWnd, NULL, TRUE);
                m_nState &= ~ESBS_IN_CANCEL_MODE;
            }
            lResult = 0;
            return true;
        case WM_CAPTURECHANGED:
            if ((HWND)lParam == m_hWnd) {
                m_nBehaviourOptions |= ESBB_CAPTURED;
            } else {
                m_nBehaviourOptions &= ~ESBB_CAPTURED;
                // lParam names the window that gains the capture. Zero means a plain release, as
                // from ReleaseMouse; another window means the drag was interrupted and is
                // cancelled.
                if (lParam != 0 && m_hWnd != NULL)
                    SendMessage(WM_CANCELMODE);
            }
            lResult = 0;
            return true;
        case WM_MOUSEMOVE:
            // The signed casts matter under capture, when the pointer may leave the window: 0xFFFB
            // must read as -5, not 65531.
            OnHoverMove(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            lResult = 0;
            return true;
        case WM_LBUTTONDOWN:
        // A quick second click arrives as a double click; it is handled as another press, so fast
        // clicking loses none.
        case WM_LBUTTONDBLCLK: {
            MSG msg = {};
            msg.hwnd = m_hWnd;
            msg.message = message;
            msg.wParam = wParam;
            msg.lParam = lParam;
            TrackMouseLButtonDown(msg);
            lResult = 0;
            return true;
        }
        case WM_RBUTTONDOWN:
            HideTip();
            if ((m_nMenuOptions & ESBM_CONTEXT_MENU) != 0) {
                m_nRClickX = (short)LOWORD(lParam);
                m_nRClickY = (short)HIWORD(lParam);
                CPoint ptScreen(m_nRClickX, m_nRClickY);
                ClientToScreen(&ptScreen);
                SendMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd,
                            MAKELPARAM((WORD)(short)ptScreen.x, (WORD)(short)ptScreen.y));
            }
            lResult = 0;
            return true;
        case WM_CONTEXTMENU:
            // A menu requested from the keyboard carries -1 in lParam and arrives as the point
            // (-1, -1).
            OnContextMenuRequest(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            lResult = 0;
            return true;
        case WM_TIMER:
            if (OnAnimationTimer((UINT)wParam)) {
                lResult = 0;
                return true;
            }
            return false;
        case WM_SETTINGCHANGE:
            lResult = CScrollBar::WindowProc(message, wParam, lParam);
            RecalcMetrics();
            return true;
        case WM_COMMAND:
            // Needs the command numbers from ESB_CMD_SCROLL_HERE to ESB_CMD_LINE_AFTER to stay
            // consecutive; others go to the base class.
            if (LOWORD(wParam) >= ESB_CMD_SCROLL_HERE && LOWORD(wParam) <= ESB_CMD_LINE_AFTER) {
                OnScrollCommand(LOWORD(wParam));
                lResult = 0;
                return true;
            }
            return false;
        default:
            // Button messages without a case above end here, so the native control does not act on
            // them beside the bar's own tracking.
            if (IsButtonMessage(message)) {
                HideTip();
                lResult = 0;
                return true;
            }
            return false;
    }
}

// The popup tips' hook (see CExtPopupMenuTipWnd): a pressed scroll bar keeps its
// tip when it shows tips while pressed.
namespace {

// FromHandlePermanent gives NULL for a window without an MFC object of its own, and dynamic_cast
// passes NULL on, so a capture held by another kind of window yields false.
bool KeepTipWhilePressed(HWND hWndCapture)
{
    CExtScrollBar* pBar = dynamic_cast<CExtScrollBar*>(CWnd::FromHandlePermanent(hWndCapture));
    return pBar != NULL && (pBar->m_nBehaviourOptions & CExtScrollBar::ESBB_TIPS_PRESSED) != 0;
}

// The comma expression stores the hook and yields true, so the pointer is set during static
// initialisation without a setup call. It overwrites a hook set earlier, as the pointer holds just
// one.
const bool g_bTipHookInstalled = (CExtPopupMenuTipWnd::g_pfnKeepTipWhilePressed = KeepTipWhilePressed, true);

} // namespace
