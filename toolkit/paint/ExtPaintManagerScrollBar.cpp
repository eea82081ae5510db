/*
 * Works out where the parts of a scroll bar or zoom slider lie and paints them. The constructor
 * reads the window and its scroll information once and stores a rectangle for each part; hit
 * testing and painting then use those rectangles alone, so a resized or scrolled bar needs a new
 * record. UpdateHitTest stores the part under the pointer, and painting combines it with the
 * pressed and enabled flags to choose each part's look. Paint tries a skin first, then the zoom
 * slider, then the system's visual style, and ends with classic frame controls.
 */
#include "toolkit/paint/ExtPaintManagerScrollBar.h"

#include "toolkit/paint/ExtPaintBarInfo.h"

#include <afxgdiscope.h>
#include <math.h>

typedef CExtPaintManager::PAINTSCROLLBARDATA SBD;

// The same in every theme: the record paints itself with the theme.
void CExtPaintManager::PaintScrollBar(CDC& dc, PAINTSCROLLBARDATA& data)
{
    data.Paint(dc, *this);
}

// The cast goes sideways from CObject to an interface that the control implements beside its own
// bases, so it has to be a dynamic_cast. The result is null for a null object or one without the
// interface.
IExtPaintScrollBar* SBD::GetBar() const
{
    return m_pScrollBar != NULL ? dynamic_cast<IExtPaintScrollBar*>(m_pScrollBar) : NULL;
}

// ---- layout ----

SBD::PAINTSCROLLBARDATA(CObject* pScrollBar, bool bPressed, int nHitArea, LPARAM lParam)
    : m_nFlags((BYTE)((bPressed ? PRESSED : 0) | LIGHT)), m_nHitArea(nHitArea), m_rcBar(0, 0, 0, 0),
      m_rcPageBefore(0, 0, 0, 0), m_rcPageAfter(0, 0, 0, 0), m_rcButtonFirst(0, 0, 0, 0), m_rcButtonSecond(0, 0, 0, 0),
      m_rcThumb(0, 0, 0, 0), m_rcTrack(0, 0, 0, 0), m_pScrollBar(pScrollBar), m_lParam(lParam)
{
    // GetScrollInfo rejects a structure whose cbSize is not set. The zeros also serve as the range
    // of a disabled bar, whose scroll information is not read.
    memset(&m_DSI, 0, sizeof(m_DSI));
    m_DSI.cbSize = sizeof(m_DSI);
    IExtPaintScrollBar* pBar = GetBar();
    if (pBar == NULL)
        return;
    HWND hWnd = pBar->PaintScrollBar_GetWnd();
    int nKind = pBar->PaintScrollBar_GetKind();
    // Leaving here keeps every rectangle empty, and an empty m_rcBar makes both HitTest and Paint
    // return at once.
    if (hWnd == NULL || !::IsWindow(hWnd) || nKind < 0 || nKind > 3)
        return;
    bool bHorz = nKind <= 1;
    SetFlag(HORZ, bHorz);
    ::GetClientRect(hWnd, &m_rcBar);
    if (::IsWindowEnabled(hWnd)) {
        SetFlag(ENABLED, true);
        m_DSI.fMask = SIF_ALL;
        // The older range and position calls stand in when GetScrollInfo fails. They know neither
        // a page size nor a tracked position, so the page becomes 0 and the tracked position
        // equals the current one.
        if (!::GetScrollInfo(hWnd, SB_CTL, &m_DSI)) {
            memset(&m_DSI, 0, sizeof(m_DSI));
            m_DSI.cbSize = sizeof(m_DSI);
            ::GetScrollRange(hWnd, SB_CTL, &m_DSI.nMin, &m_DSI.nMax);
            m_DSI.nPos = m_DSI.nTrackPos = ::GetScrollPos(hWnd, SB_CTL);
            m_DSI.nPage = 0;
        }
        // Moves the range so that it begins at 0. nMin is cleared last because the three
        // subtractions need it: a range of 5 to 25 at position 10 becomes 0 to 20 at position 5.
        m_DSI.nPos -= m_DSI.nMin;
        m_DSI.nTrackPos -= m_DSI.nMin;
        m_DSI.nMax -= m_DSI.nMin;
        m_DSI.nMin = 0;
    }
    m_DSI.fMask = SIF_ALL;
    // A page equal to the whole range would leave the proportional thumb test below with nothing,
    // as it needs nMax above nPage. With range 0 to 10 and page 10, nMax becomes 11 and position 1
    // becomes 2, so the last position still puts the thumb at the end of the track. The upper
    // limit on nMax leaves room for the increments.
    if (m_DSI.nMin < m_DSI.nMax && m_DSI.nMax < 0x7FFFFFFE && m_DSI.nPage != 0
        && (int)m_DSI.nPage == m_DSI.nMax - m_DSI.nMin) {
        ++m_DSI.nMax;
        if (m_DSI.nPos > 0)
            ++m_DSI.nPos;
        if (m_DSI.nTrackPos > 0)
            ++m_DSI.nTrackPos;
    }
    const int nPage = (int)m_DSI.nPage;
    // Extents along the bar: g is the button, h the minimum thumb, f the thumb length once known.
    // A nonzero e only says that the thumb is to be sized in proportion to the page.
    int g = 0, h = 0, f = 0, e = 0;
    pBar->PaintScrollBar_GetExtents(bHorz, g, h);
    bool bRangeValid = m_DSI.nMax - m_DSI.nMin - nPage >= 0;
    if (pBar->PaintScrollBar_IsZoom()) {
        f = h;
        // Under a skin the buttons and the thumb are as long as its pictures.
        CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
        const SCROLLBARSKINDATA* pSkin =
            pPM != NULL ? pPM->GetScrollBarSkin(bHorz, m_pScrollBar, m_lParam, IsLight()) : NULL;
        if (pSkin != NULL) {
            RECT rcPadding;
            const SIZE sizeButton =
                pSkin->GetPart(SCROLLBARSKINDATA::STATE_BAR_HOVER, SCROLLBARSKINDATA::PART_BUTTON_FIRST, rcPadding)
                    .GetSize();
            const SIZE sizeThumb =
                pSkin->GetPart(SCROLLBARSKINDATA::STATE_BAR_HOVER, SCROLLBARSKINDATA::PART_THUMB, rcPadding).GetSize();
            const int nAxis = bHorz ? 0 : 1;
            const int nButton = bHorz ? sizeButton.cx : sizeButton.cy, nThumb = bHorz ? sizeThumb.cx : sizeThumb.cy;
            // g and f are scaled by the DPI while h keeps the picture's own length, so the later
            // minimum test never lets the thumb get shorter than the unscaled picture.
            g = pPM->ScaleByDpi(nButton, nAxis);
            h = nThumb;
            f = pPM->ScaleByDpi(nThumb, nAxis);
        }
    } else if (bRangeValid) {
        // With a page size the length waits until the track is known. Without one the thumb is as
        // long as a button, or 6 pixels when there are no buttons.
        if (nPage != 0)
            e = m_DSI.nMax > nPage ? m_DSI.nMax / nPage : 0;
        else
            f = g != 0 ? g : 6;
    }
    // A disabled bar gets neither thumb nor page areas: with f at 0 the whole block that places
    // them is skipped.
    if (!IsEnabled())
        f = h = 0;
    // The last position that can be reached with a page, nMax - nPage + 1. For range 0 to 99 and
    // page 10 it is 90, and a tracked position of 90 puts the thumb at the far end.
    const int nDenominator = m_DSI.nMax - m_DSI.nMin - nPage + 1;
    const int nStart = bHorz ? m_rcBar.left : m_rcBar.top;
    const int nEnd = bHorz ? m_rcBar.right : m_rcBar.bottom;
    m_rcButtonFirst = m_rcButtonSecond = m_rcBar;
    CRect rcInner = m_rcBar;
    if (bHorz) {
        m_rcButtonFirst.right = nStart + g;
        m_rcButtonSecond.left = nEnd - g;
        rcInner.left += g;
        rcInner.right -= g;
    } else {
        m_rcButtonFirst.bottom = nStart + g;
        m_rcButtonSecond.top = nEnd - g;
        rcInner.top += g;
        rcInner.bottom -= g;
    }
    const int nInner = bHorz ? rcInner.Width() : rcInner.Height();
    // A track of 5 pixels or less shows no thumb. The length is negative when the buttons are
    // wider than the bar, and that case ends here too.
    if (nInner > 5) {
        // Example: a horizontal bar 134 pixels long with 17-pixel buttons has a track from 17 to
        // 117. Range 0 to 99 and page 10 give a thumb of MulDiv(100, 10, 99) = 10 pixels, if the
        // minimum is no larger. Tracked position 45 of 90 gives an offset of 45, so the thumb runs
        // from 62 to 72.
        if (f == 0 && e != 0)
            f = ::MulDiv(nInner, nPage, m_DSI.nMax);
        if (IsEnabled() && f < h)
            f = h;
        if (f > 0) {
            int nOffset = 0;
            if (bRangeValid && nDenominator > 0)
                nOffset = ::MulDiv(max(nInner - f, 0), m_DSI.nTrackPos, nDenominator);
            // The bar answers its own tracked position while the thumb is
            // dragged, which may lie outside the range: keep the thumb on the track.
            nOffset = max(0, min(nOffset, max(nInner - f, 0)));
            m_rcThumb = rcInner;
            if (bHorz) {
                m_rcThumb.left = rcInner.left + nOffset;
                m_rcThumb.right = m_rcThumb.left + f;
            } else {
                m_rcThumb.top = rcInner.top + nOffset;
                m_rcThumb.bottom = m_rcThumb.top + f;
            }
            // At the start there is nothing to page back to, so the area stays empty and cannot be
            // hit; the test on nDenominator does the same for the far end.
            if (m_DSI.nTrackPos > 0) {
                m_rcPageBefore = rcInner;
                if (bHorz)
                    m_rcPageBefore.right = m_rcThumb.left;
                else
                    m_rcPageBefore.bottom = m_rcThumb.top;
            }
            if (m_DSI.nTrackPos < nDenominator) {
                m_rcPageAfter = rcInner;
                if (bHorz)
                    m_rcPageAfter.left = m_rcThumb.right;
                else
                    m_rcPageAfter.top = m_rcThumb.bottom;
            }
        }
    }
    CRect rcOverlap;
    // On a bar too short for two full buttons they share it at the middle. With length 20 and
    // 17-pixel buttons, 0 to 17 and 3 to 20 become 0 to 10 and 10 to 20, and no room is left for
    // thumb or pages.
    if (!m_rcButtonFirst.IsRectEmpty() && !m_rcButtonSecond.IsRectEmpty()
        && rcOverlap.IntersectRect(&m_rcButtonFirst, &m_rcButtonSecond)) {
        int nMiddle = nStart + (nEnd - nStart) / 2;
        if (bHorz) {
            m_rcButtonFirst.right = nMiddle;
            m_rcButtonSecond.left = nMiddle;
        } else {
            m_rcButtonFirst.bottom = nMiddle;
            m_rcButtonSecond.top = nMiddle;
        }
        m_rcThumb.SetRectEmpty();
        m_rcPageBefore.SetRectEmpty();
        m_rcPageAfter.SetRectEmpty();
    }
    // The track is taken from the final button edges, after any shortening, and does not depend on
    // the scroll position. A track without area is reset to zeros.
    m_rcTrack = m_rcBar;
    if (bHorz) {
        m_rcTrack.left = m_rcButtonFirst.right;
        m_rcTrack.right = m_rcButtonSecond.left;
    } else {
        m_rcTrack.top = m_rcButtonFirst.bottom;
        m_rcTrack.bottom = m_rcButtonSecond.top;
    }
    if (m_rcTrack.IsRectEmpty())
        m_rcTrack.SetRectEmpty();
}

// ---- hit testing ----

int SBD::HitTest(POINT pt) const
{
    if (m_rcBar.IsRectEmpty())
        return ESBA_NOWHERE;
    // Relies on the area values running from 1 to 5 without a gap. Where rectangles overlap, the
    // lower value wins, so buttons come before the thumb and the thumb before the page areas.
    for (int nArea = ESBA_BUTTON_FIRST; nArea <= ESBA_PAGE_AFTER; ++nArea) {
        CRect rc = GetAreaRect(nArea);
        if (!rc.IsRectEmpty() && rc.PtInRect(pt))
            return nArea;
    }
    return ESBA_NOWHERE;
}

// Stores the result because painting reads m_nHitArea for both the hot and the pressed part. The
// pressed flag is left as it is.
int SBD::UpdateHitTest(POINT pt)
{
    m_nHitArea = HitTest(pt);
    return m_nHitArea;
}

CRect SBD::GetAreaRect(int nArea) const
{
    // Any other value, ESBA_NOWHERE included, yields an empty rectangle, so callers need only test
    // for emptiness.
    switch (nArea) {
        case ESBA_BUTTON_FIRST: return m_rcButtonFirst;
        case ESBA_BUTTON_SECOND: return m_rcButtonSecond;
        case ESBA_THUMB: return m_rcThumb;
        case ESBA_PAGE_BEFORE: return m_rcPageBefore;
        case ESBA_PAGE_AFTER: return m_rcPageAfter;
        default: return CRect(0, 0, 0, 0);
    }
}

// ---- painting ----

void SBD::Paint(CDC& dc, CExtPaintManager& pm)
{
    if (m_rcBar.IsRectEmpty() || !dc.RectVisible(&m_rcBar))
        return;
    IExtPaintScrollBar* pBar = GetBar();
    const SCROLLBARSKINDATA* pSkin = pm.GetScrollBarSkin(IsHorz(), m_pScrollBar, m_lParam, IsLight());
    if (pSkin != NULL) {
        PaintSkinned(dc, pm, *pSkin, 255);
        return;
    }
    if (pBar != NULL && pBar->PaintScrollBar_IsZoom()) {
        PaintZoom(dc, pm);
        return;
    }
    // Filled before the parts because they need not cover the bar: a disabled one has no page
    // areas, and its track shows just this brush.
    HBRUSH hBrush = pm.GetHelperBrush(1);
    if (hBrush != NULL)
        ::FillRect(dc.GetSafeHdc(), &m_rcBar, hBrush);
    if (PaintThemed(dc, pm))
        return;
    PaintClassic(dc, pm);
}

static bool PartVisible(CDC& dc, const CRect& rc)
{
    return !rc.IsRectEmpty() && dc.RectVisible(&rc);
}

// Returns false before drawing anything when theming is off or the theme data cannot be opened,
// which sends Paint on to PaintClassic.
bool SBD::PaintThemed(CDC& dc, CExtPaintManager&)
{
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (!ux.IsControlsThemingActive(true))
        return false;
    IExtPaintScrollBar* pBar = GetBar();
    HWND hWnd = pBar != NULL ? pBar->PaintScrollBar_GetWnd() : NULL;
    if (hWnd == NULL || !::IsWindow(hWnd))
        hWnd = ::GetDesktopWindow();
    if (ux.OpenThemeData(hWnd, L"SCROLLBAR") == NULL)
        return false;
    const bool bHorz = IsHorz(), bEnabled = IsEnabled();
    const bool bBarHover = m_nHitArea != ESBA_NOWHERE && g_PaintManager.IsWinVistaOrLater();
    // No part is hot while the pressed flag is set. If the pointer is then over another part, the
    // stored area alone decides which one looks pressed.
    auto IsPressedOn = [&](int nArea) { return bEnabled && IsPressed() && m_nHitArea == nArea; };
    auto IsHotOn = [&](int nArea) { return bEnabled && !IsPressed() && m_nHitArea == nArea; };
    auto ArrowState = [&](int nArea, const int* pStates) {
        // pStates: disabled, pressed, hot, bar hovered, normal
        if (!bEnabled)
            return pStates[0];
        if (IsPressedOn(nArea))
            return pStates[1];
        if (IsHotOn(nArea))
            return pStates[2];
        return bBarHover ? pStates[3] : pStates[4];
    };
    // Each row follows the order given in ArrowState. For a vertical bar with the pointer on the
    // thumb, on Vista or later, the second button takes the fourth entry, 18; on older systems it
    // takes the fifth, 5.
    static const int arrFirstH[5] = {12, 11, 10, 19, 9}, arrFirstV[5] = {4, 3, 2, 17, 1};
    static const int arrSecondH[5] = {16, 15, 14, 20, 13}, arrSecondV[5] = {8, 7, 6, 18, 5};
    HDC hDC = dc.GetSafeHdc();
    if (PartVisible(dc, m_rcButtonFirst))
        ux.DrawThemeBackground(hDC, 1, ArrowState(ESBA_BUTTON_FIRST, bHorz ? arrFirstH : arrFirstV), m_rcButtonFirst,
                               NULL);
    if (PartVisible(dc, m_rcButtonSecond))
        ux.DrawThemeBackground(hDC, 1, ArrowState(ESBA_BUTTON_SECOND, bHorz ? arrSecondH : arrSecondV),
                               m_rcButtonSecond, NULL);
    auto PageState = [&](int nArea) { return !bEnabled ? 4 : IsPressedOn(nArea) ? 3 : IsHotOn(nArea) ? 2 : 1; };
    if (PartVisible(dc, m_rcPageAfter))
        ux.DrawThemeBackground(hDC, bHorz ? 4 : 6, PageState(ESBA_PAGE_AFTER), m_rcPageAfter, NULL);
    if (PartVisible(dc, m_rcPageBefore))
        ux.DrawThemeBackground(hDC, bHorz ? 5 : 7, PageState(ESBA_PAGE_BEFORE), m_rcPageBefore, NULL);
    if (bEnabled && PartVisible(dc, m_rcThumb)) {
        int nState = IsPressedOn(ESBA_THUMB) ? 3 : IsHotOn(ESBA_THUMB) ? 2 : 1;
        ux.DrawThemeBackground(hDC, bHorz ? 2 : 3, nState, m_rcThumb, NULL);
        // Drawn second so that it lies on top of the thumb just painted.
        ux.DrawThemeBackground(hDC, bHorz ? 8 : 9, 0, m_rcThumb, NULL);
    }
    ux.CloseTheme(true);
    return true;
}

// Draws with DrawFrameControl, which takes a writable rectangle, hence the copies of the stored
// ones. Bit 1 of the theme's scroll bar flags turns on the flat look while the pointer is off the
// bar, the brush under a hovered page area and the pushed thumb.
void SBD::PaintClassic(CDC& dc, CExtPaintManager& pm)
{
    const bool bHorz = IsHorz(), bEnabled = IsEnabled();
    const bool bFlat = m_nHitArea == ESBA_NOWHERE && (pm.m_nScrollBarFlags & 1) != 0;
    UINT nExtra = 0;
    if (!bEnabled)
        nExtra |= DFCS_INACTIVE;
    if (bFlat)
        nExtra |= DFCS_FLAT;
    auto PressedOn = [&](int nArea) { return bEnabled && IsPressed() && m_nHitArea == nArea; };
    HDC hDC = dc.GetSafeHdc();
    if (PartVisible(dc, m_rcButtonFirst)) {
        CRect rc = m_rcButtonFirst;
        UINT n = (bHorz ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | nExtra;
        if (PressedOn(ESBA_BUTTON_FIRST))
            n |= DFCS_PUSHED | DFCS_FLAT;
        ::DrawFrameControl(hDC, &rc, DFC_SCROLL, n);
    }
    if (PartVisible(dc, m_rcButtonSecond)) {
        CRect rc = m_rcButtonSecond;
        UINT n = (bHorz ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | nExtra;
        if (PressedOn(ESBA_BUTTON_SECOND))
            n |= DFCS_PUSHED | DFCS_FLAT;
        ::DrawFrameControl(hDC, &rc, DFC_SCROLL, n);
    }
    for (int nArea = ESBA_PAGE_BEFORE; nArea <= ESBA_PAGE_AFTER; ++nArea) {
        CRect rc = GetAreaRect(nArea);
        // Only the page area under the pointer is filled again; elsewhere the brush laid down by
        // Paint stays visible.
        if (m_nHitArea != nArea || !PartVisible(dc, rc))
            continue;
        HBRUSH hBrush = NULL;
        if (PressedOn(nArea))
            hBrush = pm.GetHelperBrush(11);
        else if ((pm.m_nScrollBarFlags & 1) != 0)
            hBrush = pm.GetHelperBrush(3);
        if (hBrush != NULL)
            ::FillRect(hDC, &rc, hBrush);
    }
    if (bEnabled && PartVisible(dc, m_rcThumb)) {
        CRect rc = m_rcThumb;
        UINT n = DFCS_BUTTONPUSH;
        if (PressedOn(ESBA_THUMB) && (pm.m_nScrollBarFlags & 1) != 0)
            n |= DFCS_PUSHED | DFCS_FLAT;
        ::DrawFrameControl(hDC, &rc, DFC_BUTTON, n);
    }
}

// ---- the zoom slider ----

static void BlendPixel(CDC& dc, int x, int y, double t, COLORREF clrA, COLORREF clrB)
{
    const double pi = 3.14159265358979;
    double u = -t - 2.356;
    if (u < -pi)
        u += 6.293;
    else if (u > pi)
        u = 6.293 - u;
    // The weight of clrA follows the cosine of the angle from the upper left. Screen y grows
    // downwards, so the upper left is t = -2.356, where u is 0 and the weight 1; at the lower
    // right, t = 0.785, the weight is about 0 and clrB remains.
    double d = (cos(u) + 1.0) / 2.0;
    auto Ch = [&](int a, int b) { return (int)((1.0 - d) * b + d * a); };
    dc.SetPixelV(x, y,
                 RGB(Ch(GetRValue(clrA), GetRValue(clrB)), Ch(GetGValue(clrA), GetGValue(clrB)),
                     Ch(GetBValue(clrA), GetBValue(clrB))));
}

// Mirrors one computed point into four quadrants. Points on an axis are plotted twice at the same
// angle, and so in the same colour.
static void PlotSymmetric(CDC& dc, POINT c, int dx, int dy, COLORREF clrA, COLORREF clrB)
{
    const int sx[4] = {1, -1, 1, -1}, sy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        int px = sx[i] * dx, py = sy[i] * dy;
        BlendPixel(dc, c.x + px, c.y + py, atan2((double)py, (double)px), clrA, clrB);
    }
}

void PaintGradientEllipse(CDC& dc, POINT c, int rx, int ry, COLORREF clrA, COLORREF clrB)
{
    // PaintZoom asks for a second ring one pixel smaller, so a radius of -1 does occur and draws
    // nothing. Radius 0 gives a single pixel.
    if (rx < 0 || ry < 0)
        return;
    // Midpoint method, region 1 then region 2.
    long long rx2 = (long long)rx * rx, ry2 = (long long)ry * ry;
    long long x = 0, y = ry;
    long long px = 0, py = 2 * rx2 * y;
    long long p = ry2 - rx2 * ry + rx2 / 4;
    // x advances at each step here, while the curve is flatter than 45 degrees; the second loop
    // advances y instead, which leaves no gaps on the steep part. Radius 5 plots (0,5), (1,5),
    // (2,5), (3,4) here and (4,3), (5,2), (5,1), (5,0) there.
    while (px < py) {
        PlotSymmetric(dc, c, (int)x, (int)y, clrA, clrB);
        ++x;
        px += 2 * ry2;
        if (p < 0) {
            p += ry2 + px;
        } else {
            --y;
            py -= 2 * rx2;
            p += ry2 + px - py;
        }
    }
    // The decision value is computed afresh, since the second loop tests the midpoint between two
    // columns instead of two rows.
    p = (long long)(ry2 * (x + 0.5) * (x + 0.5) + rx2 * (y - 1) * (y - 1) - rx2 * ry2);
    while (y >= 0) {
        PlotSymmetric(dc, c, (int)x, (int)y, clrA, clrB);
        --y;
        py -= 2 * rx2;
        if (p > 0) {
            p += rx2 - py;
        } else {
            ++x;
            px += 2 * ry2;
            p += rx2 - py + px;
        }
    }
}

// Tries the backgrounds that continue what surrounds the bar, and falls back to a plain fill when
// none of them reports having painted.
void SBD::PaintZoomBackground(CDC& dc, CExtPaintManager& pm)
{
    IExtPaintScrollBar* pBar = GetBar();
    HWND hWnd = pBar != NULL ? pBar->PaintScrollBar_GetWnd() : NULL;
    CWnd* pWnd = hWnd != NULL ? CWnd::FromHandlePermanent(hWnd) : NULL;
    HWND hWndParent = hWnd != NULL ? ::GetParent(hWnd) : NULL;
    CWnd* pParent = hWndParent != NULL ? CWnd::FromHandlePermanent(hWndParent) : NULL;
    IExtPaintStatusBar* pStatus = ExtPaintGetStatusBar(pParent);
    bool bPainted = false;
    if (pStatus != NULL && pStatus->PaintStatus_PaintsOwnBackground()) {
        // The status bar's background and that of the bar's pane, as they
        // lie under the bar.
        RECT rcStatus, rcBar;
        ::GetClientRect(hWndParent, &rcStatus);
        ::GetWindowRect(hWnd, &rcBar);
        ::MapWindowPoints(NULL, hWndParent, (POINT*)&rcBar, 2);
        // Shifts the origin so that status bar coordinates land on the bar's own surface: for a
        // bar at (200, 3), the status bar's pixel (200, 3) falls on (0, 0). The old origin has to
        // return before the next drawing, which uses the bar's coordinates.
        POINT ptOld;
        ::OffsetViewportOrgEx(dc.GetSafeHdc(), -rcBar.left, -rcBar.top, &ptOld);
        bPainted = pm.StatusBar_PaintBkgnd(dc, rcStatus, pParent, m_lParam);
        int nPane = pStatus->PaintStatus_GetControlPane(hWnd);
        if (nPane >= 0)
            pm.StatusBar_PaintPaneBkgnd(dc, nPane, pStatus->PaintStatus_GetPaneRect(nPane), pParent, m_lParam);
        ::SetViewportOrgEx(dc.GetSafeHdc(), ptOld.x, ptOld.y, NULL);
        if (!bPainted)
            bPainted = pWnd != NULL && pm.PaintDockerBkgndOrFill(true, dc, pWnd, m_lParam);
    } else if (pWnd != NULL && pm.IsDialogBkgndThemed(m_pScrollBar, m_lParam)) {
        // The saved state brings back the clipping after the child areas were excluded, so that
        // the track mark and the circles are drawn unrestricted.
        int nSaved = dc.SaveDC();
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), hWnd, CExtPaintManager::IsTransparentChildControl);
        bPainted = pm.PaintDockerBkgndOrFill(true, dc, pWnd, m_lParam);
        dc.RestoreDC(nSaved);
    }
    if (!bPainted)
        dc.FillSolidRect(&m_rcBar, pm.GetColor(1000, m_pScrollBar, m_lParam));
}

void SBD::PaintZoomTrackMark(CDC& dc, COLORREF clrLine, COLORREF clrLight, int nTickShift)
{
    const int w = m_rcTrack.Width(), h = m_rcTrack.Height();
    if (w <= 0 || h <= 0)
        return;
    const COLORREF arrClr[2] = {clrLine, clrLight};
    // The light copy comes second and therefore covers the dark tick where the two cross. For a
    // horizontal track 17 pixels high the line lies in row 8 and the tick covers rows 5 to 11.
    for (int i = 0; i < 2; ++i) {
        if (arrClr[i] == (COLORREF)-1)
            continue;
        CRect rcLine, rcTick;
        if (IsHorz()) {
            rcLine.SetRect(m_rcTrack.left, m_rcTrack.top + h / 2, m_rcTrack.right, m_rcTrack.top + h / 2 + 1);
            int x = m_rcTrack.left + w / 2, y = m_rcTrack.top + (h - 7) / 2;
            rcTick.SetRect(x, y, x + 1, y + 7);
        } else {
            rcLine.SetRect(m_rcTrack.left + w / 2, m_rcTrack.top, m_rcTrack.left + w / 2 + 1, m_rcTrack.bottom);
            int x = m_rcTrack.left + (w - 7) / 2 + 1, y = m_rcTrack.top + h / 2 + 1;
            rcTick.SetRect(x, y, x + 7, y + 1);
        }
        if (IsHorz())
            rcTick.OffsetRect(nTickShift, 0);
        else
            rcTick.OffsetRect(0, nTickShift);
        rcLine.OffsetRect(i, i);
        rcTick.OffsetRect(i, i);
        dc.FillSolidRect(&rcLine, arrClr[i]);
        dc.FillSolidRect(&rcTick, arrClr[i]);
    }
}

void SBD::PaintZoom(CDC& dc, CExtPaintManager& pm)
{
    PaintZoomBackground(dc, pm);
    PaintZoomTrackMark(dc, pm.GetColor(COLOR_BTNSHADOW, m_pScrollBar, m_lParam),
                       pm.GetColor(COLOR_BTNHIGHLIGHT, m_pScrollBar, m_lParam));
    // Buttons and thumb as shaded circles.
    const int arrAreas[3] = {ESBA_BUTTON_SECOND, ESBA_BUTTON_FIRST, ESBA_THUMB};
    for (int nArea : arrAreas) {
        CRect rc = GetAreaRect(nArea);
        if (rc.IsRectEmpty())
            continue;
        // Buttons get an even side and the thumb an odd one. In a 17 by 17 rectangle these are 16
        // and 17; both give radius 8 and the same centre, so the rings match in size.
        int nSide = min(rc.Width(), rc.Height()) & ~1;
        if (nArea == ESBA_THUMB)
            ++nSide;
        CRect rcSq(0, 0, nSide, nSide);
        rcSq.OffsetRect(rc.left + (rc.Width() - nSide) / 2, rc.top + (rc.Height() - nSide) / 2);
        const bool bPressedPart = IsEnabled() && IsPressed() && m_nHitArea == nArea;
        const bool bHoverPart = IsEnabled() && m_nHitArea == nArea;
        // A pressed part also counts as hovered, so pressed is tested first. A null brush from the
        // theme ends up with the solid face colour, as a part in its normal state does.
        HBRUSH hBrush = bPressedPart ? pm.GetHelperBrush(6) : bHoverPart ? pm.GetHelperBrush(4) : NULL;
        // Declared outside the block that selects it, so that it outlives the selection: GDI does
        // not delete a brush that is still selected into a device context.
        CBrush brSolid;
        if (hBrush == NULL) {
            brSolid.CreateSolidBrush(pm.GetColor(COLOR_BTNFACE, m_pScrollBar, m_lParam));
            hBrush = (HBRUSH)brSolid.GetSafeHandle();
        }
        {
            CScopedSelect brush(dc.GetSafeHdc(), hBrush);
            CScopedSelect pen(dc.GetSafeHdc(), ::GetStockObject(NULL_PEN));
            ::Ellipse(dc.GetSafeHdc(), rcSq.left, rcSq.top, rcSq.right + 1, rcSq.bottom + 1);
        }
        int r = nSide / 2;
        POINT c = {rcSq.left + r, rcSq.top + r};
        COLORREF c20 = pm.GetColor(COLOR_BTNHIGHLIGHT, m_pScrollBar, m_lParam);
        COLORREF c21 = pm.GetColor(COLOR_3DDKSHADOW, m_pScrollBar, m_lParam);
        COLORREF c16 = pm.GetColor(COLOR_BTNSHADOW, m_pScrollBar, m_lParam);
        // Pressing swaps the two colours of each ring, so the light edge moves from the upper left
        // to the lower right and the circle looks sunken.
        if (bPressedPart) {
            PaintGradientEllipse(dc, c, r, r, c21, c20);
            PaintGradientEllipse(dc, c, r - 1, r - 1, c20, c16);
        } else {
            PaintGradientEllipse(dc, c, r, r, c20, c21);
            PaintGradientEllipse(dc, c, r - 1, r - 1, c16, c20);
        }
        if (nArea == ESBA_THUMB)
            continue;
        // Half the length of the sign. Radius 8 gives 3, a stroke of 7 pixels; a radius of 2 or
        // less gives 0 and no sign. The first button shows a minus, and the second adds the
        // upright stroke for a plus.
        int nArm = (r - 1) / 2;
        if (nArm <= 0)
            continue;
        COLORREF clrSign = pm.GetColor(IsEnabled() ? COLOR_BTNTEXT : 1017, m_pScrollBar, m_lParam);
        dc.FillSolidRect(c.x - nArm, c.y, 2 * nArm + 1, 1, clrSign);
        if (nArea == ESBA_BUTTON_SECOND)
            dc.FillSolidRect(c.x, c.y - nArm, 1, 2 * nArm + 1, clrSign);
    }
}
