// Generic scrolling window of the toolkit.
#include "toolkit/controls/ExtScrollWnd.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <algorithm>
#include <climits>

// Scrolls content larger than the client area and keeps the position in the scroll bars
// themselves: GetScrollOffset reads it back from them and no member stores it. UpdateBars compares
// content and client size, decides which bars are needed and gives them range and page. Wheel
// turns and bar notifications end in ScrollByOffset, which limits the move, calls ScrollContent
// and then sets the bars. OnPaint and WM_PRINT shift the viewport by the offset before
// PaintContent draws. Showing or hiding a bar can resize the client area and so re-enter
// UpdateBars, which limits its own nesting.
int CExtScrollWnd::ClampInt(long long v, int nMin, int nMax)
{
    if (nMax < nMin)
        nMax = nMin;
    if (v < nMin)
        return nMin;
    if (v > nMax)
        return nMax;
    return (int)v;
}

namespace {

// Turns a missing, not yet created or already destroyed control into NULL, so that callers have
// one test for falling back to the window's own bar.
CScrollBar* LiveBar(CScrollBar* pBar)
{
    return (pBar != NULL && pBar->GetSafeHwnd() != NULL && ::IsWindow(pBar->GetSafeHwnd())) ? pBar : NULL;
}

} // namespace

IMPLEMENT_DYNCREATE(CExtScrollWnd, CWnd)

BEGIN_MESSAGE_MAP(CExtScrollWnd, CWnd)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_ENABLE()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_WM_SETTINGCHANGE()
ON_WM_THEMECHANGED()
ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
END_MESSAGE_MAP()

CExtScrollWnd::CExtScrollWnd()
    : m_nDisplayOptions(0x1A), m_nBehaviourOptions(0x05), m_hFont(NULL), m_nLayoutDepth(0), m_nOwnBarsDisabled(0)
{
    // The initial 0x1A means no erasing, double buffering and invalidation after a scroll; 0x05
    // means invalidation in RepaintAfterScroll and 32-bit scroll information.
    InstallBridge();
}

CExtScrollWnd::~CExtScrollWnd()
{
    UninstallBridge();
}

CScrollBar* CExtScrollWnd::GetScrollBarCtrl(int) const
{
    return NULL;
}

// With a zero size GetBarState finds no overflow in either direction, so no bar is shown until a
// subclass overrides this.
CSize CExtScrollWnd::GetContentSize()
{
    return CSize(0, 0);
}

// A zero page makes the page codes move nothing and also switches off the one-page cap in
// HandleMouseWheel. Overrides return positive sizes for both directions, because CalcScrollTarget
// applies the sign itself.
CSize CExtScrollWnd::GetPageStep(int)
{
    return CSize(0, 0);
}

// The same sign rule holds as for the page step. While this is zero, line codes and wheel turns
// counted in lines do not move the content.
CSize CExtScrollWnd::GetLineStep(int)
{
    return CSize(0, 0);
}

void CExtScrollWnd::SyncBarCorners()
{
    CExtScrollBar* pH = dynamic_cast<CExtScrollBar*>(LiveBar(GetScrollBarCtrl(SB_HORZ)));
    CExtScrollBar* pV = dynamic_cast<CExtScrollBar*>(LiveBar(GetScrollBarCtrl(SB_VERT)));
    // The pairing needs both bars as live CExtScrollBar controls; with an own bar or a plain
    // CScrollBar in either direction nothing is done.
    if (pH == NULL || pV == NULL)
        return;
    pH->SyncSiblingBarCorner(pV);
    pV->SyncSiblingBarCorner(pH);
}

void CExtScrollWnd::RecalcLayout(CRect* pRectOut, bool bDoLayout, const RECT* pRectLayout)
{
    // The output is cleared even without a window, so a caller never reads an uninitialised
    // rectangle.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd)) {
        if (pRectOut != NULL)
            pRectOut->SetRectEmpty();
        return;
    }
    if (bDoLayout)
        SyncBarCorners();
    CRect rcLayout;
    if (pRectLayout != NULL)
        rcLayout = *pRectLayout;
    else
        GetClientRect(&rcLayout);
    // This pass really moves the child bars within rcLayout. The query below uses the same
    // rectangle but moves nothing and only reports what the bars leave over.
    if (bDoLayout)
        RepositionBars(0, 0xFFFF, 0xE900, reposDefault, NULL, &rcLayout, TRUE);
    if (pRectOut != NULL) {
        CRect rc(rcLayout);
        RepositionBars(0, 0xFFFF, 0xE900, reposQuery, &rc, &rcLayout, TRUE);
        *pRectOut = rc;
    }
}

void CExtScrollWnd::GetContentRect(CRect* pRect)
{
    // Measuring without layout keeps this free of side effects on the child windows.
    if (pRect != NULL)
        RecalcLayout(pRect, false, NULL);
}

// True hides a bar that is not needed; an override that answers false keeps it visible but
// disabled. EnableBarCtrl asks for each direction separately.
bool CExtScrollWnd::HideWhenNotNeeded(bool)
{
    return true;
}

bool CExtScrollWnd::IsBarEnabled(bool bHorz)
{
    if (m_hWnd == NULL)
        return false;
    // A bar control answers through its own enabled state. For an own bar the window style is
    // tested first, then the bit that EnableBarCtrl keeps.
    CScrollBar* pBar = LiveBar(GetScrollBarCtrl(bHorz ? SB_HORZ : SB_VERT));
    if (pBar != NULL)
        return ::IsWindowEnabled(pBar->m_hWnd) != FALSE;
    if ((GetStyle() & (bHorz ? WS_HSCROLL : WS_VSCROLL)) == 0)
        return false;
    // An own bar kept visible with its arrows disabled is not enabled.
    return (m_nOwnBarsDisabled & (bHorz ? 1 : 2)) == 0;
}

void CExtScrollWnd::EnableBarCtrl(int nWhich, bool bEnable)
{
    if (m_hWnd == NULL)
        return;
    // A disabled window never gets enabled bars, even when the caller asks for them.
    const bool bOn = bEnable && IsWindowEnabled();
    for (int nDir = 0; nDir < 2; ++nDir) {
        if (nWhich != 3 && nWhich != nDir)
            continue;
        const bool bHorz = nDir == 0;
        const int nBar = bHorz ? SB_HORZ : SB_VERT;
        // The content goes back to 0 in this direction while the bar still exists. Once an own bar
        // is hidden GetBarPos answers 0, and pixels left at the old offset would no longer match
        // it. The offset is read anew in each pass, so the vertical pass keeps what the horizontal
        // one has set.
        if (!bOn) {
            CPoint pt = GetScrollOffset();
            if (bHorz && pt.x != 0)
                SetScrollOffset(0, pt.y);
            else if (!bHorz && pt.y != 0)
                SetScrollOffset(pt.x, 0);
        }
        CScrollBar* pBar = LiveBar(GetScrollBarCtrl(nBar));
        if (pBar != NULL) {
            // A bar control replaces the own bar, so an own bar left over in the style is hidden;
            // otherwise both would show for one direction.
            if ((GetStyle() & (bHorz ? WS_HSCROLL : WS_VSCROLL)) != 0)
                ::ShowScrollBar(m_hWnd, nBar, FALSE);
            pBar->EnableWindow(bOn);
            if (HideWhenNotNeeded(bHorz))
                pBar->ShowWindow(bOn ? SW_SHOWNOACTIVATE : SW_HIDE);
            else if (!pBar->IsWindowVisible())
                pBar->ShowWindow(SW_SHOWNOACTIVATE);
        } else if (HideWhenNotNeeded(bHorz)) {
            ::ShowScrollBar(m_hWnd, nBar, bOn);
        } else {
            // Kept visible, only its arrows are disabled.
            if ((GetStyle() & (bHorz ? WS_HSCROLL : WS_VSCROLL)) == 0)
                ::ShowScrollBar(m_hWnd, nBar, TRUE);
            ::EnableScrollBar(m_hWnd, nBar, bOn ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
        }
        // The bit is set just for an own bar that stays visible but disabled. In the other cases
        // it must be cleared, or IsBarEnabled would go on reporting a working bar as disabled.
        const BYTE nBit = bHorz ? 1 : 2;
        if (pBar == NULL && !HideWhenNotNeeded(bHorz) && !bOn)
            m_nOwnBarsDisabled |= nBit;
        else
            m_nOwnBarsDisabled &= (BYTE)~nBit;
    }
    SyncBarCorners();
}

bool CExtScrollWnd::SetBarInfo(int nBar, SCROLLINFO* pSI, bool bRedraw)
{
    if (m_hWnd == NULL || pSI == NULL)
        return false;
    // The size is filled in here, so callers and overrides only have to set the mask and the
    // fields it names.
    pSI->cbSize = sizeof(SCROLLINFO);
    CScrollBar* pBar = LiveBar(GetScrollBarCtrl(nBar));
    // SetScrollInfo answers the position, not success: a live window is success.
    if (pBar != NULL)
        ::SetScrollInfo(pBar->m_hWnd, SB_CTL, pSI, bRedraw);
    else
        ::SetScrollInfo(m_hWnd, nBar, pSI, bRedraw);
    return true;
}

void CExtScrollWnd::SetBarRange(int nBar, int nMin, int nMax, bool bRedraw)
{
    if (m_hWnd == NULL)
        return;
    CScrollBar* pBar = LiveBar(GetScrollBarCtrl(nBar));
    if (pBar != NULL)
        ::SetScrollRange(pBar->m_hWnd, SB_CTL, nMin, nMax, bRedraw);
    else
        ::SetScrollRange(m_hWnd, nBar, nMin, nMax, bRedraw);
}

// When an override answers false the content stays still while the thumb is dragged and jumps
// once, on SB_THUMBPOSITION.
bool CExtScrollWnd::CanTrackThumb(bool)
{
    return true;
}

// Gives the largest offset the content can be scrolled to. SetBarContent stores a content of 500
// with a page of 200 as range 0..499, and 499 - 200 + 1 = 300, which is exactly the part that does
// not fit.
int CExtScrollWnd::GetScrollLimit(int nBar)
{
    if (m_hWnd == NULL)
        return 0;
    CScrollBar* pBar = LiveBar(GetScrollBarCtrl(nBar));
    if ((m_nBehaviourOptions & ESWBF_SCROLL_INFO) == 0)
        return pBar != NULL ? pBar->GetScrollLimit() : CWnd::GetScrollLimit(nBar);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    BOOL bOk = pBar != NULL ? ::GetScrollInfo(pBar->m_hWnd, SB_CTL, &si) : ::GetScrollInfo(m_hWnd, nBar, &si);
    if (!bOk)
        return 0;
    // The subtraction is done in 64 bits because the distance between two int bounds can exceed an
    // int.
    long long nLimit = (long long)si.nMax - si.nMin;
    // Without a page the bar stops at nMax: one more would scroll the content
    // a step past the position the bar keeps.
    if (si.nPage > 0)
        nLimit = nLimit - (long long)si.nPage + 1;
    // A page larger than the range gives a negative value, for example 99 - 200 + 1 = -100, which
    // becomes 0: nothing to scroll.
    return ClampInt(nLimit, 0, INT_MAX);
}

// Each output pointer may be NULL. If the 32-bit call is switched off or fails, the range and
// position calls answer instead; they know no page and no tracking position, so the page becomes 0
// and the tracking position equals the position.
bool CExtScrollWnd::GetBarInfo(int nBar, int* pMin, int* pMax, int* pPage, int* pPos, int* pTrackPos)
{
    if (m_hWnd == NULL)
        return false;
    int nType = nBar;
    HWND hWnd = GetBarHolder(nBar, nType);
    if ((m_nBehaviourOptions & ESWBF_SCROLL_INFO) != 0) {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        if (::GetScrollInfo(hWnd, nType, &si)) {
            if (pMin != NULL)
                *pMin = si.nMin;
            if (pMax != NULL)
                *pMax = si.nMax;
            if (pPage != NULL)
                *pPage = (int)si.nPage;
            if (pPos != NULL)
                *pPos = si.nPos;
            if (pTrackPos != NULL)
                *pTrackPos = si.nTrackPos;
            return true;
        }
    }
    int nMin = 0, nMax = 0;
    ::GetScrollRange(hWnd, nType, &nMin, &nMax);
    int nPos = ::GetScrollPos(hWnd, nType);
    if (pMin != NULL)
        *pMin = nMin;
    if (pMax != NULL)
        *pMax = nMax;
    if (pPage != NULL)
        *pPage = 0;
    if (pPos != NULL)
        *pPos = nPos;
    if (pTrackPos != NULL)
        *pTrackPos = nPos;
    return true;
}

// Handle and type belong together: a bar control is addressed by its own window with SB_CTL, the
// own bar by this window with SB_HORZ or SB_VERT.
HWND CExtScrollWnd::GetBarHolder(int nBar, int& nType)
{
    CScrollBar* pBar = LiveBar(GetScrollBarCtrl(nBar));
    nType = pBar != NULL ? SB_CTL : nBar;
    return pBar != NULL ? pBar->m_hWnd : m_hWnd;
}

int CExtScrollWnd::GetBarPos(int nBar, bool bTrack)
{
    if (m_hWnd == NULL)
        return 0;
    // An own bar that is not in the style counts as unscrolled, whatever position the system may
    // still keep for it.
    if (LiveBar(GetScrollBarCtrl(nBar)) == NULL && (GetStyle() & (nBar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) == 0)
        return 0;
    int nPos = 0, nTrack = 0;
    if (!GetBarInfo(nBar, NULL, NULL, NULL, &nPos, &nTrack))
        return 0;
    return bTrack ? nTrack : nPos;
}

void CExtScrollWnd::SetBarPos(int nBar, int nPos, bool bRedraw)
{
    if (m_hWnd == NULL)
        return;
    int nType = nBar;
    HWND hWnd = GetBarHolder(nBar, nType);
    if ((m_nBehaviourOptions & ESWBF_SCROLL_INFO) != 0) {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_POS;
        si.nPos = nPos;
        ::SetScrollInfo(hWnd, nType, &si, bRedraw);
    } else {
        ::SetScrollPos(hWnd, nType, nPos, bRedraw);
    }
}

CPoint CExtScrollWnd::GetScrollOffset()
{
    return CPoint(GetBarPos(SB_HORZ), GetBarPos(SB_VERT));
}

// Painting and printing take their offset from here, so an override can shift the drawing without
// moving the bars.
CPoint CExtScrollWnd::GetScrollOffsetForPaint()
{
    return GetScrollOffset();
}

void CExtScrollWnd::SetScrollOffset(int x, int y)
{
    if (m_hWnd == NULL)
        return;
    // The order matters: read the old offset, move both bars, read back what they accepted, then
    // scroll by the difference. Going from 0 to 30 yields ScrollContent(-30), since the pixels
    // move against the offset.
    CPoint ptOld = GetScrollOffset();
    SetBarPos(SB_HORZ, x, true);
    SetBarPos(SB_VERT, y, true);
    // The bars may have clamped the request: scroll by what really changed.
    CPoint ptNew = GetScrollOffset();
    if (ptNew != ptOld)
        ScrollContent(ptOld.x - ptNew.x, ptOld.y - ptNew.y);
}

// Works out which bars are needed, how far the content overflows and where the offset should go.
// With bInsideClient a bar takes room from the other direction, so one bar can make the other
// necessary.
void CExtScrollWnd::GetBarState(CSize sizeClient, bool& bNeedH, bool& bNeedV, CSize& sizeRange, CPoint& ptMove,
                                bool bInsideClient)
{
    CSize sizeBars = GetBarSizes();
    CSize sizeContent = GetContentSize();
    sizeRange = sizeContent - sizeClient;
    ptMove = GetScrollOffset();
    // Horizontal comes first and its bar's height counts for the vertical test. With 17-pixel
    // bars, content 400x190 in a client of 300x200 overflows by (100, -10); the horizontal bar
    // turns -10 into 7, so the vertical bar is needed too and the range ends as (117, 7).
    bNeedH = sizeRange.cx > 0;
    if (!bNeedH)
        ptMove.x = 0;
    else if (bInsideClient)
        sizeRange.cy += sizeBars.cy;
    bNeedV = sizeRange.cy > 0;
    if (!bNeedV)
        ptMove.y = 0;
    else if (bInsideClient)
        sizeRange.cx += sizeBars.cx;
    // The opposite chain: content 300x200 in 300x150 overflows by (0, 50). The vertical bar makes
    // the width overflow by 17, so the horizontal bar appears and the height overflow grows to 67.
    if (bNeedV && !bNeedH && sizeRange.cx > 0) {
        // The vertical bar's room makes the width overflow after all.
        bNeedH = true;
        sizeRange.cy += sizeBars.cy;
    }
    // Pulls the offset back when the content has shrunk or the window has grown: an offset of 150
    // with a range of 100 becomes 100.
    if (sizeRange.cx > 0 && ptMove.x >= sizeRange.cx)
        ptMove.x = sizeRange.cx;
    if (sizeRange.cy > 0 && ptMove.y >= sizeRange.cy)
        ptMove.y = sizeRange.cy;
}

// Gives the room a bar would take whether or not it is shown at the moment, because GetBarState
// needs the sizes before it has decided on the bars.
CSize CExtScrollWnd::GetBarSizes()
{
    CSize size(0, 0);
    if (m_hWnd == NULL)
        return size;
    const int nBorder = (GetStyle() & WS_BORDER) != 0 ? 1 : 0;
    CScrollBar* pV = LiveBar(GetScrollBarCtrl(SB_VERT));
    CScrollBar* pH = LiveBar(GetScrollBarCtrl(SB_HORZ));
    // A bar control takes its room inside the client area like the own bar
    // outside it; without it the last pixels of the content would stay under
    // the bar at the end of the range.
    if (pV == NULL)
        size.cx = ::GetSystemMetrics(SM_CXVSCROLL) - nBorder;
    else
        size.cx = ::GetSystemMetrics(SM_CXVSCROLL);
    if (pH == NULL)
        size.cy = ::GetSystemMetrics(SM_CYHSCROLL) - nBorder;
    else
        size.cy = ::GetSystemMetrics(SM_CYHSCROLL);
    // A themed bar lays itself out with the theme's metrics.
    if (CExtScrollBar* pExtV = dynamic_cast<CExtScrollBar*>(pV); pExtV != NULL && pExtV->m_nVertBarWidth > 0)
        size.cx = pExtV->m_nVertBarWidth;
    if (CExtScrollBar* pExtH = dynamic_cast<CExtScrollBar*>(pH); pExtH != NULL && pExtH->m_nHorzBarHeight > 0)
        size.cy = pExtH->m_nHorzBarHeight;
    return size;
}

// Gives the client size as if no own bar were shown: a width of 283 beside a 17-pixel own bar
// counts as 300. Without this the result would depend on the bars currently visible. Bar controls
// lie inside the client area, so nothing is added for them. An override that returns false makes
// QueryLayoutClient switch both bars off.
bool CExtScrollWnd::GetFullClientSize(CSize& sizeClient, CSize& sizeBars)
{
    CRect rc(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetClientRect(&rc);
    sizeClient = rc.Size();
    sizeBars = GetBarSizes();
    if (m_hWnd == NULL)
        return true;
    DWORD dwStyle = GetStyle();
    if ((dwStyle & WS_VSCROLL) != 0 && LiveBar(GetScrollBarCtrl(SB_VERT)) == NULL)
        sizeClient.cx += sizeBars.cx;
    if ((dwStyle & WS_HSCROLL) != 0 && LiveBar(GetScrollBarCtrl(SB_HORZ)) == NULL)
        sizeClient.cy += sizeBars.cy;
    return true;
}

// HandleMouseWheel reads -1 as one page per notch; other values are lines per notch.
int CExtScrollWnd::GetWheelLines()
{
    return g_PaintManager.GetWheelScrollLines();
}

bool CExtScrollWnd::IsWheelBlockedByMenus(UINT nFlags) const
{
    // While a popup menu tracks, only the parent chain decides: a window inside the top menu gets
    // the wheel even with Ctrl down, and with no top menu window the wheel is blocked.
    if (CExtPopupMenuWnd::IsMenuTracking()) {
        // Only a window inside the top tracked menu takes the wheel.
        CExtPopupMenuWnd* pTop = CExtPopupMenuWnd::GetTrackedMenu();
        HWND hWndTop = pTop != NULL ? pTop->GetSafeHwnd() : NULL;
        for (HWND hWnd = m_hWnd; hWnd != NULL && hWndTop != NULL; hWnd = ::GetParent(hWnd))
            if (hWnd == hWndTop)
                return false;
        return true;
    }
    if ((nFlags & MK_CONTROL) != 0)
        return true;
    // A tool-bar button's menu is open.
    return CExtPopupMenuWnd::IsBarMenuTracking();
}

bool CExtScrollWnd::HandleMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    if (m_hWnd == NULL || zDelta == 0)
        return false;
    if (IsWheelBlockedByMenus(nFlags))
        return false;
    const bool bH = IsBarEnabled(true), bV = IsBarEnabled(false);
    if (!bH && !bV)
        return false;
    const int nLines = GetWheelLines();
    const bool bShift = (nFlags & MK_SHIFT) != 0;
    int dx = 0, dy = 0;
    // Turns the wheel delta into a distance for one direction. A delta of -120 with 3 lines per
    // notch and a line step of 20 gives 60; a page of 50 would cap that at 50, so a notch counted
    // in lines never skips content. Steps count by absolute value here, the sign comes from the
    // delta alone.
    auto amount = [&](bool bHorz) -> int {
        const int nSign = zDelta > 0 ? -1 : 1;
        CSize sizePage = GetPageStep(nSign);
        int nPage = bHorz ? sizePage.cx : sizePage.cy;
        if (nPage < 0)
            nPage = -nPage;
        // WHEEL_PAGESCROLL: one page per notch. A notch that comes to -1 lines (one wheel line
        // upwards) stays one line: taken as a page, up would scroll a page and down a line.
        if (nLines == -1)
            return nSign * nPage;
        int nCount = ::MulDiv(-zDelta, nLines, WHEEL_DELTA);
        CSize sizeLine = GetLineStep(nSign);
        int nLine = bHorz ? sizeLine.cx : sizeLine.cy;
        if (nLine < 0)
            nLine = -nLine;
        long long n = (long long)nCount * nLine;
        if (nPage > 0 && (n >= nPage || -n >= nPage))
            n = n < 0 ? -(long long)nPage : nPage;
        // INT_MIN is left out so that the distance can be negated without overflow.
        return ClampInt(n, INT_MIN + 1, INT_MAX);
    };
    // Shift chooses the horizontal direction. A plain turn over a window with only a horizontal
    // bar is not handled.
    if (bV && !bShift)
        dy = amount(false);
    else if (bH && bShift)
        dx = amount(true);
    else
        return false;
    // At the end of the range nothing moves and the turn stays unhandled, which lets default
    // processing pass it to the parent.
    if (!ScrollByOffset(dx, dy, true))
        return false;
    InvalidateContent((m_nDisplayOptions & ESWDF_INVALIDATE_ERASE) != 0);
    if ((m_nDisplayOptions & ESWDF_UPDATE_SCROLL) != 0)
        UpdateNow();
    return true;
}

// One switch serves both directions because the horizontal codes have the same values as the
// vertical ones, SB_LINELEFT being equal to SB_LINEUP.
long long CExtScrollWnd::CalcScrollTarget(bool bHorz, UINT nCode, UINT nPos, int nCur)
{
    // The sum is kept in 64 bits, so a step added near INT_MAX cannot wrap round.
    long long v = nCur;
    switch (nCode) {
        case SB_LINEUP:
        case SB_LINEDOWN:
        case SB_PAGEUP:
        case SB_PAGEDOWN: {
            const int nDir = (nCode == SB_LINEUP || nCode == SB_PAGEUP) ? -1 : 1;
            CSize s = (nCode == SB_LINEUP || nCode == SB_LINEDOWN) ? GetLineStep(nDir) : GetPageStep(nDir);
            v += nDir * (long long)(bHorz ? s.cx : s.cy);
            break;
        }
        case SB_THUMBTRACK:
            if (!CanTrackThumb(bHorz))
                break;
            [[fallthrough]];
        case SB_THUMBPOSITION:
            // The scroll message carries only 16 bits of the position: 70000 would arrive as 4464.
            // With scroll information on, the full tracking position is therefore read from the
            // bar.
            if ((m_nBehaviourOptions & ESWBF_SCROLL_INFO) != 0)
                v = GetBarPos(bHorz ? SB_HORZ : SB_VERT, true);
            else
                v = (short)(WORD)nPos;
            break;
        case SB_TOP: v = 0; break;
        // Deliberately beyond any limit; OffsetWithinLimits brings it down to the real end of the
        // range.
        case SB_BOTTOM: v = INT_MAX; break;
        default: break;
    }
    return v;
}

bool CExtScrollWnd::HandleScroll(UINT nCodes, UINT nPos, bool bDoScroll)
{
    if (m_hWnd == NULL)
        return false;
    CPoint ptCur = GetScrollOffset();
    // An unused direction carries 0xFF, which matches no code, so its target stays the current
    // position.
    long long x = CalcScrollTarget(true, nCodes & 0xFF, nPos, ptCur.x);
    long long y = CalcScrollTarget(false, (nCodes >> 8) & 0xFF, nPos, ptCur.y);
    return ScrollToTarget(x, y, bDoScroll);
}

bool CExtScrollWnd::ScrollToTarget(long long x, long long y, bool bDoScroll)
{
    CPoint ptCur = GetScrollOffset();
    // Targets become distances, since ScrollByOffset works relative to the current offset.
    // Clamping keeps a far target from being cut off in the conversion to int.
    int dx = ClampInt(x - ptCur.x, INT_MIN + 1, INT_MAX);
    int dy = ClampInt(y - ptCur.y, INT_MIN + 1, INT_MAX);
    bool bScrolled = ScrollByOffset(dx, dy, bDoScroll);
    if (bScrolled && bDoScroll && (m_nDisplayOptions & ESWDF_UPDATE_SCROLL) != 0)
        UpdateNow();
    return bScrolled;
}

// Returns whether the offset changes. With bDoScroll false it only answers that question and moves
// nothing.
bool CExtScrollWnd::ScrollByOffset(int dx, int dy, bool bDoScroll)
{
    if (m_hWnd == NULL)
        return false;
    CPoint ptCur = GetScrollOffset();
    CPoint ptNew = OffsetWithinLimits(ptCur, dx, dy);
    if (ptNew == ptCur)
        return false;
    if (!bDoScroll)
        return true;
    // During this call the bars still hold the old position, unlike in SetScrollOffset, where they
    // have already moved. An override of ScrollContent should rely on dx and dy rather than on
    // GetScrollOffset.
    ScrollContent(ptCur.x - ptNew.x, ptCur.y - ptNew.y);
    MoveBarsTo(ptCur, ptNew);
    return true;
}

CPoint CExtScrollWnd::OffsetWithinLimits(CPoint ptCur, int dx, int dy)
{
    CPoint ptNew = ptCur;
    // A direction whose bar is disabled keeps its offset, whatever distance was asked for.
    if (IsBarEnabled(true))
        ptNew.x = ClampInt((long long)ptCur.x + dx, 0, GetScrollLimit(SB_HORZ));
    if (IsBarEnabled(false))
        ptNew.y = ClampInt((long long)ptCur.y + dy, 0, GetScrollLimit(SB_VERT));
    return ptNew;
}

void CExtScrollWnd::MoveBarsTo(CPoint ptCur, CPoint ptNew)
{
    if (ptNew.x != ptCur.x)
        SetBarPos(SB_HORZ, ptNew.x, true);
    if (ptNew.y != ptCur.y)
        SetBarPos(SB_VERT, ptNew.y, true);
}

// A parent that answers WM_RECALCPARENT with non-zero dictates the size through rcParent.
// GetBarState then adds no bar room to the range, because bInsideClient is false.
bool CExtScrollWnd::QueryLayoutClient(CSize& sizeClient, CSize& sizeBars, bool& bInsideClient)
{
    sizeClient = CSize(0, 0);
    sizeBars = CSize(0, 0);
    bInsideClient = true;
    CRect rcParent(0, 0, 0, 0);
    HWND hWndParent = ::GetParent(m_hWnd);
    if (hWndParent != NULL && ::SendMessage(hWndParent, WM_RECALCPARENT, 0, (LPARAM)(LPRECT)&rcParent) != 0) {
        sizeClient = rcParent.Size();
        sizeBars = GetBarSizes();
        bInsideClient = false;
        return true;
    }
    if (GetFullClientSize(sizeClient, sizeBars))
        return true;
    CRect rcClient;
    GetClientRect(&rcClient);
    // With an empty client area the bars are left as they are.
    if (!rcClient.IsRectEmpty()) {
        EnableBarCtrl(3, false);
        RecalcLayout(NULL, true);
    }
    return false;
}

void CExtScrollWnd::UpdateBars()
{
    // EnableBarCtrl can change the client area and bring WM_SIZE, and with it this method, back in
    // the middle of the loop. One nested run is let through to settle the new size; a deeper one
    // returns at once.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd) || m_nLayoutDepth >= 2)
        return;
    // Each way out after this line must decrement the counter again, or later updates would be
    // refused.
    ++m_nLayoutDepth;
    CSize sizeClient(0, 0), sizeBars(0, 0);
    bool bInsideClient = true;
    if (!QueryLayoutClient(sizeClient, sizeBars, bInsideClient)) {
        --m_nLayoutDepth;
        return;
    }
    bool bNeedH = false, bNeedV = false;
    CSize sizeRange(0, 0);
    CPoint ptMove(0, 0);
    GetBarState(sizeClient, bNeedH, bNeedV, sizeRange, ptMove, bInsideClient);
    // The page is what remains visible beside the other direction's bar. Content 300x200 in
    // 300x150 with 17-pixel bars leaves 283x133, and GetScrollLimit then gives 17 and 67, the same
    // as sizeRange.
    if (bNeedH)
        sizeClient.cy -= sizeBars.cy;
    if (bNeedV)
        sizeClient.cx -= sizeBars.cx;
    SetScrollOffset(ptMove.x, ptMove.y);
    CSize sizeContent = GetContentSize();
    for (int nDir = 0; nDir < 2; ++nDir) {
        const bool bHorz = nDir == 0;
        const bool bNeed = bHorz ? bNeedH : bNeedV;
        const int nBar = bHorz ? SB_HORZ : SB_VERT;
        // Enabling comes before the range, so the bar exists when SetBarContent fills it. A
        // direction without need is scrolled back to 0 here and gets no new range.
        EnableBarCtrl(nDir, bNeed);
        if (!bNeed || m_hWnd == NULL)
            continue;
        SetBarContent(nBar, bHorz ? sizeContent.cx : sizeContent.cy, bHorz ? sizeClient.cx : sizeClient.cy,
                      bHorz ? sizeRange.cx : sizeRange.cy);
    }
    if (m_hWnd != NULL)
        RecalcLayout(NULL, true);
    --m_nLayoutDepth;
}

void CExtScrollWnd::SetBarContent(int nBar, int nContent, int nPage, int nFallbackMax)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // The range is inclusive, so a content of 500 ends at 499. An empty or negative page is passed
    // on as 0.
    si.nMax = nContent - 1;
    si.nPage = (UINT)std::max(0, nPage);
    if (!SetBarInfo(nBar, &si, true))
        SetBarRange(nBar, 0, nFallbackMax, true);
}

// dx and dy are the movement of the pixels, opposite in sign to the change of the offset. The
// display options choose between moving the existing pixels, repainting them, or both.
void CExtScrollWnd::ScrollContent(int dx, int dy, const RECT* pRectScroll, const RECT* pRectClip)
{
    if (m_hWnd == NULL || (dx == 0 && dy == 0))
        return;
    if ((m_nDisplayOptions & ESWDF_SCROLL_WINDOW) != 0)
        ScrollWindow(dx, dy, pRectScroll, pRectClip);
    if ((m_nDisplayOptions & ESWDF_INVALIDATE) != 0)
        InvalidateContent((m_nDisplayOptions & ESWDF_INVALIDATE_ERASE) != 0);
    if ((m_nDisplayOptions & ESWDF_UPDATE_SCROLL) != 0)
        UpdateNow();
}

// The point is given in client coordinates, relative to the current offset. In a client 300 wide,
// x = 320 scrolls 20 to the right and x = -10 scrolls 10 back; a point already inside changes
// nothing.
void CExtScrollWnd::EnsurePointVisible(int x, int y)
{
    if (m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CPoint ptOld = GetScrollOffset();
    CPoint ptNew = ptOld;
    if (IsBarEnabled(true)) {
        long long v = ptOld.x;
        if (x < 0)
            v += x;
        else if (x > rcClient.Width())
            v += x - rcClient.Width();
        ptNew.x = ClampInt(v, 0, GetScrollLimit(SB_HORZ));
    }
    if (IsBarEnabled(false)) {
        long long v = ptOld.y;
        if (y < 0)
            v += y;
        else if (y > rcClient.Height())
            v += y - rcClient.Height();
        ptNew.y = ClampInt(v, 0, GetScrollLimit(SB_VERT));
    }
    if (ptNew != ptOld)
        SetScrollOffset(ptNew.x, ptNew.y);
}

// Cuts the visible bar controls out of the invalid area, so scrolling does not repaint them each
// time.
void CExtScrollWnd::InvalidateContent(bool bErase)
{
    if (m_hWnd == NULL || !IsWindowVisible())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    HRGN hRgn = ::CreateRectRgnIndirect(&rcClient);
    bool bOk = hRgn != NULL;
    for (int nBar = SB_HORZ; bOk && nBar <= SB_VERT; ++nBar) {
        CScrollBar* pBar = LiveBar(GetScrollBarCtrl(nBar));
        if (pBar == NULL || !pBar->IsWindowVisible())
            continue;
        CRect rcBar;
        pBar->GetWindowRect(&rcBar);
        ScreenToClient(&rcBar);
        HRGN hBar = ::CreateRectRgnIndirect(&rcBar);
        // If a region cannot be made or combined, the whole client area is invalidated instead:
        // more painting, but no stale content.
        if (hBar == NULL || ::CombineRgn(hRgn, hRgn, hBar, RGN_DIFF) == ERROR)
            bOk = false;
        if (hBar != NULL)
            ::DeleteObject(hBar);
    }
    if (bOk)
        ::InvalidateRgn(m_hWnd, hRgn, bErase);
    else
        ::InvalidateRect(m_hWnd, NULL, bErase);
    // InvalidateRgn does not take over the region, so it is deleted here on both paths.
    if (hRgn != NULL)
        ::DeleteObject(hRgn);
}

void CExtScrollWnd::UpdateNow()
{
    if (m_hWnd != NULL)
        UpdateWindow();
}

// OnSize ends with this call. It follows the behaviour options for invalidating, separate from the
// display options that ScrollContent uses.
void CExtScrollWnd::RepaintAfterScroll()
{
    if (m_hWnd == NULL)
        return;
    if ((m_nBehaviourOptions & ESWBF_REPAINT_INVALIDATE) != 0)
        InvalidateContent((m_nBehaviourOptions & ESWBF_REPAINT_ERASE) != 0);
    if ((m_nDisplayOptions & ESWDF_UPDATE_REPAINT) != 0)
        UpdateNow();
}

// The viewport is already shifted by the scroll offset, so overrides draw in content coordinates,
// with 0,0 as the start of the content.
void CExtScrollWnd::PaintContent(CDC&)
{}

void CExtScrollWnd::PaintCorner(CDC& dc, const RECT& rc)
{
    if (::IsRectEmpty(&rc))
        return;
    CExtPaintManager* pPM = GetBridgePaintManager();
    CExtMemoryDC dcMem(&dc, &rc);
    CDC& dcDraw = dcMem.GetSafeHdc() != NULL ? (CDC&)dcMem : dc;
    // The paint manager's background comes first, then its colour, and the system's button face if
    // there is no manager or it answers -1.
    if (pPM != NULL && pPM->PaintDockerParentBkgnd(true, dcDraw, this))
        return;
    COLORREF clr = pPM != NULL ? pPM->GetColor(1000, this) : (COLORREF)-1;
    if (clr == (COLORREF)-1)
        clr = ::GetSysColor(COLOR_BTNFACE);
    dcDraw.FillSolidRect(&rc, clr);
}

CRect CExtScrollWnd::GetCornerRect() const
{
    CRect rc(0, 0, 0, 0);
    if (m_hWnd == NULL)
        return rc;
    CScrollBar* pH = LiveBar(GetScrollBarCtrl(SB_HORZ));
    CScrollBar* pV = LiveBar(GetScrollBarCtrl(SB_VERT));
    if (pH == NULL || pV == NULL || !pH->IsWindowVisible() || !pV->IsWindowVisible())
        return rc;
    CRect rcH, rcV;
    pH->GetWindowRect(&rcH);
    pV->GetWindowRect(&rcV);
    ScreenToClient(&rcH);
    ScreenToClient(&rcV);
    // The width comes from the vertical bar and the height from the horizontal one. A vertical bar
    // at x 283..300 and a horizontal one at y 133..150 give the corner 283,133,300,150.
    rc.SetRect(rcV.left, rcH.top, rcV.right, rcH.bottom);
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        rc.SetRectEmpty();
    return rc;
}

BOOL CExtScrollWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEWHEEL && m_hWnd != NULL) {
        HWND hActive = ::GetActiveWindow();
        // The wheel message goes to the window with the focus, so it is caught here for the window
        // under the cursor, provided that the active window is this one or contains it.
        if (hActive != NULL && (hActive == m_hWnd || ::IsChild(hActive, m_hWnd))) {
            // The coordinates are signed: on a monitor to the left of or above the primary one
            // they are negative.
            POINT pt = {(short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)};
            if (::WindowFromPoint(pt) == m_hWnd
                && HandleMouseWheel(LOWORD(pMsg->wParam), (short)HIWORD(pMsg->wParam), CPoint(pt)))
                return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CExtScrollWnd::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    // The base handles the change first; the layout follows because GetBarSizes and the themed
    // bars may work with other metrics afterwards.
    CExtPmBridge::OnPaintManagerChanged(pPM);
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        RecalcLayout(NULL, true);
}

LRESULT CExtScrollWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Print requests are answered before the message map and draw with the same offset and corner
    // as OnPaint, so a printed image matches the screen.
    if (message == WM_PRINT || message == WM_PRINTCLIENT) {
        HDC hDC = (HDC)wParam;
        if (hDC == NULL)
            return 1;
        CDC* pDC = CDC::FromHandle(hDC);
        if ((lParam & (PRF_CLIENT | PRF_ERASEBKGND)) != 0) {
            CPoint ptOffset = GetScrollOffsetForPaint();
            POINT ptOld;
            ::OffsetViewportOrgEx(hDC, -ptOffset.x, -ptOffset.y, &ptOld);
            PaintContent(*pDC);
            ::SetViewportOrgEx(hDC, ptOld.x, ptOld.y, NULL);
            // The corner is in client coordinates and can only be drawn once the viewport origin
            // has been restored.
            CRect rcCorner = GetCornerRect();
            if (!rcCorner.IsRectEmpty() && pDC->RectVisible(&rcCorner))
                PaintCorner(*pDC, rcCorner);
        }
        if ((lParam & PRF_CHILDREN) != 0)
            CExtPaintManager::PrintChildWindows(m_hWnd, message, hDC, lParam, true);
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CExtScrollWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized window has no useful client area; updating would drop the bars and lose the
    // scroll position.
    if (nType == SIZE_MINIMIZED)
        return;
    const bool bH = IsBarEnabled(true), bV = IsBarEnabled(false);
    RecalcLayout(NULL, true);
    UpdateBars();
    // A bar that came or went has changed the room for the content, so the bars are worked out
    // once more with the new state.
    if (bH != IsBarEnabled(true) || bV != IsBarEnabled(false))
        UpdateBars();
    RepaintAfterScroll();
}

void CExtScrollWnd::OnBarNotify(bool bHorz, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    HWND hWndBar = reinterpret_cast<CWnd*>(pScrollBar)->GetSafeHwnd();
    // The bar control gets its own notification first; if it handles the message, the content is
    // not scrolled.
    if (hWndBar != NULL && CWnd::ReflectLastMsg(hWndBar))
        return;
    // Only the direction's own bar control (or the own bar without one) counts.
    CScrollBar* pOwn = LiveBar(GetScrollBarCtrl(bHorz ? SB_HORZ : SB_VERT));
    // An own bar sends no window handle, so NULL matches only while no bar control serves this
    // direction.
    if (hWndBar != (pOwn != NULL ? pOwn->m_hWnd : NULL) || nSBCode == SB_ENDSCROLL)
        return;
    HandleScroll(bHorz ? MAKEWORD(nSBCode, 0xFF) : MAKEWORD(0xFF, nSBCode), nPos, true);
}

void CExtScrollWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    OnBarNotify(true, nSBCode, nPos, pScrollBar);
}

void CExtScrollWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    OnBarNotify(false, nSBCode, nPos, pScrollBar);
}

BOOL CExtScrollWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (HandleMouseWheel(nFlags, zDelta, pt))
        return TRUE;
    return (BOOL)Default();
}

BOOL CExtScrollWnd::OnEraseBkgnd(CDC* pDC)
{
    // Answering TRUE leaves the background to the paint code, which avoids a flash between erasing
    // and drawing.
    if ((m_nDisplayOptions & ESWDF_NO_ERASE) != 0)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CExtScrollWnd::OnPaint()
{
    CPaintDC dcPaint(this);
    // Child windows, the bar controls among them, are taken out before any drawing so that the
    // content does not paint over them.
    CExtPaintManager::ExcludeChildAreas(dcPaint.GetSafeHdc(), m_hWnd);
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcCorner = GetCornerRect();
    // Shared by the buffered and the direct path. The origin is restored before the corner, which
    // does not scroll.
    auto paint = [&](CDC& dc) {
        CPoint ptOffset = GetScrollOffsetForPaint();
        POINT ptOld;
        ::OffsetViewportOrgEx(dc.GetSafeHdc(), -ptOffset.x, -ptOffset.y, &ptOld);
        PaintContent(dc);
        ::SetViewportOrgEx(dc.GetSafeHdc(), ptOld.x, ptOld.y, NULL);
        if (!rcCorner.IsRectEmpty() && dc.RectVisible(&rcCorner))
            PaintCorner(dc, rcCorner);
    };
    if ((m_nDisplayOptions & ESWDF_DOUBLE_BUFFER) != 0) {
        CExtMemoryDC dcMem(&dcPaint, (m_nDisplayOptions & ESWDF_BUFFER_CLIENT) != 0 ? &rcClient : NULL);
        // Without a usable buffer the content is painted straight to the window below, so it still
        // appears.
        if (dcMem.GetSafeHdc() != NULL) {
            paint(dcMem);
            return;
        }
    }
    paint(dcPaint);
}

void CExtScrollWnd::OnEnable(BOOL bEnable)
{
    CWnd::OnEnable(bEnable);
    // Disabling scrolls the content back to 0 through EnableBarCtrl, so a window enabled again
    // starts at the top left. Enabling needs the full calculation, since the sizes may have
    // changed meanwhile.
    if (bEnable)
        UpdateBars();
    else
        EnableBarCtrl(3, false);
    RecalcLayout(NULL, true);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
}

LRESULT CExtScrollWnd::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // Only the handle is kept. The window never deletes the font, so the sender must keep it alive
    // while it is in use.
    m_hFont = (HFONT)wParam;
    RecalcLayout(NULL, true);
    if (LOWORD(lParam) != 0)
        Invalidate();
    return 0;
}

LRESULT CExtScrollWnd::OnGetFont(WPARAM, LPARAM)
{
    return (LRESULT)m_hFont;
}

void CExtScrollWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    // System settings can change the bar metrics, so the child bars are laid out again before the
    // repaint.
    RecalcLayout(NULL, true);
    Invalidate();
}

LRESULT CExtScrollWnd::OnThemeChanged()
{
    // Default processing runs first and its result is returned after the layout and the repaint.
    LRESULT lResult = Default();
    RecalcLayout(NULL, true);
    Invalidate();
    return lResult;
}

LRESULT CExtScrollWnd::OnDisplayChange(WPARAM, LPARAM)
{
    LRESULT lResult = Default();
    Invalidate();
    return lResult;
}
