// The slider button of a tool bar: geometry of its parts, painting through the
// theme, and the press loop that steps, pages or drags the position.
#include "toolkit/toolbars/ExtBarSliderButton.h"

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/toolbars/ExtBarButtonPaint.h"

#include <afxgdiscope.h>

// Keeps a scroll position within a range and lets the user change it with arrows, page areas and a
// thumb beside the button's icon and text. RecalcGeometry turns the rectangle, extents and scroll
// values into one rectangle per part; the setters and SetRect run it, and painting and hit tests
// read its result. A press goes from OnClick into TrackPress, which runs its own message loop
// until the press ends and changes the position through SetScrollPos. That loop redraws the button
// itself after a change.
IMPLEMENT_DYNCREATE(CExtBarSliderButton, CExtBarButton)

namespace {

// Along-the-bar length of a rectangle.
int Along(const CRect& rc, bool bHorz)
{
    return bHorz ? rc.Width() : rc.Height();
}

// The part of rc from nFrom to nTo along the bar (offsets from its start).
CRect Slice(const CRect& rc, bool bHorz, int nFrom, int nTo)
{
    // With rc.left at 10, offsets 80 and 100 give 90 to 110. If nFrom is past nTo, the result is
    // inverted and counts as empty.
    return bHorz ? CRect(rc.left + nFrom, rc.top, rc.left + nTo, rc.bottom)
                 : CRect(rc.left, rc.top + nFrom, rc.right, rc.top + nTo);
}

// The button's text as one line: "&&" is a single '&', other '&' go.
CString PlainText(const CString& s)
{
    CString sOut;
    for (int i = 0; i < s.GetLength(); ++i) {
        if (s[i] != _T('&'))
            sOut += s[i];
        else if (i + 1 < s.GetLength() && s[i + 1] == _T('&')) {
            // "Save && E&xit" becomes "Save & Exit". The extra step skips the second '&' of the
            // pair, which would otherwise be looked at again.
            sOut += _T('&');
            ++i;
        }
    }
    return sOut;
}

} // namespace

CExtBarSliderButton::CExtBarSliderButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle, UINT nScrollTotalRange,
                                         UINT nScrollPos, UINT nScrollPageSize, int nArrowExtentHorz,
                                         int nArrowExtentVert, int nTrackExtentHorz, int nTrackExtentVert)
    : CExtBarButton(pBar, nCmdID, nStyle), m_nScrollTotalRange(nScrollTotalRange), m_nScrollPos(nScrollPos),
      m_nScrollPageSize(nScrollPageSize), m_nArrowExtentHorz(nArrowExtentHorz), m_nArrowExtentVert(nArrowExtentVert),
      m_nTrackExtentHorz(nTrackExtentHorz), m_nTrackExtentVert(nTrackExtentVert), m_nPressedPart(-1), m_nHotPart(-1)
{
    // Until SetRect or a setter has run RecalcGeometry there is nothing to paint or hit.
    for (CRect& rc : m_arrPartRects)
        rc.SetRectEmpty();
}

UINT CExtBarSliderButton::SetScrollTotalRange(UINT nVal)
{
    UINT nOld = m_nScrollTotalRange;
    // A position of 80 under a new total of 50 becomes 50. This bounds it by the total, not by the
    // smaller GetScrollRange; RecalcGeometry and TrackPress apply that limit where they use the
    // position.
    if (m_nScrollPos > nVal)
        m_nScrollPos = nVal;
    m_nScrollTotalRange = nVal;
    RecalcGeometry();
    return nOld;
}

// These setters store the value as given, even out of range, and answer the old one. Limits are
// applied on use, so page size, position and extents can be set in any order.
#define SLIDER_SETTER(type, name, field)                                                                               \
    type CExtBarSliderButton::name(type nVal)                                                                          \
    {                                                                                                                  \
        type nOld = field;                                                                                             \
        field = nVal;                                                                                                  \
        RecalcGeometry();                                                                                              \
        return nOld;                                                                                                   \
    }
SLIDER_SETTER(UINT, SetScrollPos, m_nScrollPos)
SLIDER_SETTER(UINT, SetScrollPageSize, m_nScrollPageSize)
SLIDER_SETTER(int, SetArrowExtentHorz, m_nArrowExtentHorz)
SLIDER_SETTER(int, SetArrowExtentVert, m_nArrowExtentVert)
SLIDER_SETTER(int, SetTrackExtentHorz, m_nTrackExtentHorz)
SLIDER_SETTER(int, SetTrackExtentVert, m_nTrackExtentVert)
#undef SLIDER_SETTER

bool CExtBarSliderButton::IsGeometryHorz() const
{
    // Vertical only on a vertically docked bar whose button turns with it; a button without a bar
    // counts as horizontal.
    return m_pBar == NULL || !m_pBar->IsDockedVertically() || IsNoRotateVerticalLayout();
}

UINT CExtBarSliderButton::GetScrollRange() const
{
    // Zero means there is nothing to scroll; the test also keeps the unsigned subtraction below
    // from wrapping. A total of 100 with a page of 10 gives positions 0 to 90 with arrows, and 0
    // to 100 without.
    if (m_nScrollPageSize >= m_nScrollTotalRange)
        return 0;
    int nArrow = IsGeometryHorz() ? m_nArrowExtentHorz : m_nArrowExtentVert;
    return nArrow < 1 ? m_nScrollTotalRange : m_nScrollTotalRange - m_nScrollPageSize;
}

CRect CExtBarSliderButton::GetPartRect(int nPart) const
{
    if (nPart < 0 || nPart >= PART_COUNT)
        return CRect(0, 0, 0, 0);
    return m_arrPartRects[nPart];
}

void CExtBarSliderButton::SetRect(const RECT& rc)
{
    // The base class goes first, because RecalcGeometry works from m_rc.
    CExtBarButton::SetRect(rc);
    RecalcGeometry();
}

// Example, horizontal: m_rc from 0 to 140, track 100, arrows 10, total 100, page 20, position 40.
// The content is 0 to 40, the track 40 to 140 and the channel 50 to 130. The range is 80, the
// thumb 80 * 20 / 100 = 16 long and offset (80 - 16) * 40 / 80 = 32, so it stands at 82 to 98,
// with the page areas at 50 to 82 and 98 to 130.
void CExtBarSliderButton::RecalcGeometry()
{
    if (m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL)
        SetAnimationSite(m_pBar);
    ClearAnimationFrames();
    bool bHorz = IsGeometryHorz();
    int T = bHorz ? m_nTrackExtentHorz : m_nTrackExtentVert;
    int A = bHorz ? m_nArrowExtentHorz : m_nArrowExtentVert;
    // Kept within the button: a track longer than the button, or a negative
    // track or arrow extent, would paint the parts over the neighbouring buttons.
    T = max(0, min(T, Along(m_rc, bHorz)));
    A = max(0, A);
    for (CRect& rc : m_arrPartRects)
        rc.SetRectEmpty();
    int nLen = Along(m_rc, bHorz);
    m_arrPartRects[PART_CONTENT] = Slice(m_rc, bHorz, 0, nLen - T);
    CRect rcTrack = Slice(m_rc, bHorz, nLen - T, nLen);
    m_arrPartRects[PART_TRACK] = rcTrack;
    UINT nRange = GetScrollRange();
    int nThumb = 0;
    UINT nPages = 0;
    // A page size of 0 gives no proportion to work from, so the thumb gets a fixed length: the
    // arrow extent, or 6 without arrows. With a range of 0 both values stay 0 and no thumb is made
    // below.
    if (nRange != 0) {
        if (m_nScrollPageSize != 0)
            nPages = m_nScrollPageSize < m_nScrollTotalRange ? m_nScrollTotalRange / m_nScrollPageSize : 0;
        else
            nThumb = A != 0 ? A : 6;
    }
    int nTrack = Along(rcTrack, bHorz);
    // Arrows that together exceed the track make this inverted; its negative length then fails the
    // test for 6 pixels below, and no thumb or page area is made.
    CRect rcChannel = Slice(rcTrack, bHorz, A, nTrack - A);
    m_arrPartRects[PART_CHANNEL] = rcChannel;
    if (A > 0) {
        // An arrow longer than the track would reach over the content or the
        // next button: it ends with the track.
        int nArrow = min(A, nTrack);
        m_arrPartRects[PART_ARROW_BACK] = Slice(rcTrack, bHorz, 0, nArrow);
        m_arrPartRects[PART_ARROW_FORWARD] = Slice(rcTrack, bHorz, nTrack - nArrow, nTrack);
    }
    int nChannel = Along(rcChannel, bHorz);
    if (nChannel < 6)
        return;
    if (nThumb == 0) {
        if (nPages == 0)
            return;
        nThumb = ::MulDiv(nChannel, (int)m_nScrollPageSize, (int)m_nScrollTotalRange);
        if (nThumb == 0)
            return;
    }
    // A proportional thumb of 4 pixels would be hard to grab, so it becomes 6.
    nThumb = max(nThumb, 6);
    int nOffset = 0;
    // A position past the range (a page size or arrows set after it) would put
    // the thumb past the end of the button, over the next one.
    UINT nPos = min(m_nScrollPos, nRange);
    if (nRange != 0)
        nOffset = ::MulDiv(nChannel - nThumb, (int)nPos, (int)nRange);
    m_arrPartRects[PART_THUMB] = Slice(rcChannel, bHorz, nOffset, nOffset + nThumb);
    // At the start there is no page area behind the thumb, and at the end none after it.
    if (nPos != 0)
        m_arrPartRects[PART_PAGE_BACK] = Slice(rcChannel, bHorz, 0, nOffset);
    if (nPos < nRange)
        m_arrPartRects[PART_PAGE_FORWARD] = Slice(rcChannel, bHorz, nOffset + nThumb, nChannel);
}

CSize CExtBarSliderButton::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    // Without a command item this size stands, as there is no text or icon to measure.
    m_size = sizePreCalc;
    if (GetCmdItem() == NULL)
        return m_size;
    bool bVert = !bHorz && !IsNoRotateVerticalLayout();
    CSize szIcon(0, 0);
    CExtCmdIcon* pIcon = GetIconPtr();
    if (pIcon != NULL && !pIcon->IsEmpty()) {
        szIcon = pIcon->GetSize();
        if (IsLargeIcon())
            szIcon = CSize(szIcon.cx * 2, szIcon.cy * 2);
    }
    CString sText = PlainText(GetText());
    CSize sz(szIcon);
    if (!sText.IsEmpty()) {
        CFont* pFont = m_pBar != NULL ? m_pBar->GetBarFont(false) : NULL;
        CScopedSelect sel(dc.GetSafeHdc(), pFont != NULL ? (HGDIOBJ)pFont->GetSafeHandle() : NULL);
        CRect rcText(0, 0, 0, 0);
        dc.DrawText(sText, &rcText, DT_CALCRECT | DT_SINGLELINE);
        // On a vertical bar the text is turned, so its width counts along the bar. Horizontally, a
        // 16 by 16 icon, a text of 40 by 14 and a track of 100 give 16 + 40 + 6 + 100 + 6 = 168 by
        // 16 + 6 = 22.
        if (bVert)
            sz = CSize(max(szIcon.cx, (LONG)rcText.Height()), szIcon.cy + rcText.Width() + 3);
        else
            sz = CSize(szIcon.cx + rcText.Width() + 6, max(szIcon.cy, (LONG)rcText.Height()));
    } else {
        CSize szDef = m_pBar != NULL ? m_pBar->GetDefaultButtonSize() : CSize(23, 22);
        if (bVert)
            sz.cx = max(sz.cx, szDef.cx - 7);
        else
            sz.cy = max(sz.cy, szDef.cy - 7);
    }
    if (bVert)
        sz.cy += m_nTrackExtentVert;
    else
        sz.cx += m_nTrackExtentHorz;
    // With neither text nor icon no margin is added along the bar: the button is exactly as long
    // as its track, and the content part comes out empty.
    if (sText.IsEmpty() && szIcon.cx == 0 && szIcon.cy == 0) {
        if (bVert)
            sz.cx += 4;
        else
            sz.cy += 4;
    } else
        sz += CSize(6, 6);
    m_size = sz;
    return m_size;
}

void CExtBarSliderButton::PaintCompound(CDC& dc, bool bParentChain, bool bChildren, bool)
{
    if (!IsVisibleInDC(dc) || PaintAnimationStep(&dc))
        return;
    if (bParentChain)
        PaintParentChain(dc);
    CExtPaintManager* pPM = ExtBarPaintManager(m_pBar);
    if (pPM == NULL || m_rc.IsRectEmpty())
        return;
    bool bHorz = IsHorizontalAppearance();
    const CRect& rcContent = m_arrPartRects[PART_CONTENT];
    if (!rcContent.IsRectEmpty()) {
        CString sText = GetText();
        CExtCmdIcon iconLarge;
        CExtCmdIcon* pIcon = ExtBarPaintIcon(*this, GetIconPtr(), iconLarge);
        CFont* pFont = m_pBar != NULL ? m_pBar->GetBarFont(!bHorz) : NULL;
        CExtPaintManager::PushButtonPaintData_t data(
            this, bHorz, rcContent, sText, pIcon, true, false, false, false, !IsDisabled(), true, false, false, 0,
            pFont != NULL ? (HFONT)pFont->GetSafeHandle() : NULL, false, 0, true);
        data.noDropDownArrow = true;
        ExtBarPaintLayout(*this, data);
        data.checked = (GetStyle() & TBBS_CHECKED) != 0;
        pPM->PaintPushButton(dc, data);
    }
    // The parts are painted in the order of their PART_ values, so a later one covers an earlier
    // one where they overlap. Changing that order changes the picture.
    const CRect& rcTrack = m_arrPartRects[PART_TRACK];
    if (!rcTrack.IsRectEmpty() && dc.RectVisible(&rcTrack))
        for (int nPart = PART_TRACK; nPart < PART_COUNT; ++nPart)
            PaintPart(dc, nPart, IsGeometryHorz());
    if (bChildren)
        PaintChildren(dc, false);
}

void CExtBarSliderButton::PaintPart(CDC& dc, int nPart, bool bHorz)
{
    if (nPart < 0 || nPart >= PART_COUNT)
        return;
    CRect rc = m_arrPartRects[nPart];
    if (rc.IsRectEmpty() || !dc.RectVisible(&rc))
        return;
    CExtPaintManager* pPM = ExtBarPaintManager(m_pBar);
    if (pPM == NULL)
        return;
    bool bActive = !IsDisabled() && m_nScrollPageSize < m_nScrollTotalRange && m_nScrollTotalRange != 0;
    bool bMenus = CExtToolControlBar::g_bMenuTracking || CExtPopupMenuWnd::IsMenuTracking();
    // Hovering lights the slider as a whole, while the pressed look is for m_nHotPart alone.
    // TrackPress clears that part when the cursor leaves it, so it looks released although the
    // mouse is still down.
    bool bHot = bActive && (IsHover() || (!bMenus && IsPushed()));
    bool bPressed = bActive && nPart == m_nHotPart;
    int nArrow = bHorz ? m_nArrowExtentHorz : m_nArrowExtentVert;
    HBRUSH hHot = pPM->GetBrush(COLOR_3DHILIGHT);
    switch (nPart) {
        case PART_CHANNEL:
            if (nArrow != 0) {
                ::FillRect(dc.GetSafeHdc(), &rc, bHot ? hHot : pPM->GetBrush(COLOR_SCROLLBAR));
            } else {
                // A groove of about 3 pixels across the channel's middle.
                if (bHorz) {
                    int y = rc.CenterPoint().y;
                    rc.SetRect(rc.left, y - 2, rc.right, y + 2);
                } else {
                    int x = rc.CenterPoint().x;
                    rc.SetRect(x - 2, rc.top, x + 2, rc.bottom);
                }
                COLORREF clrFrame = pPM->GetColor(21, this);
                dc.Draw3dRect(&rc, clrFrame, clrFrame);
                rc.DeflateRect(1, 1);
                ::FillRect(dc.GetSafeHdc(), &rc, bHot ? hHot : pPM->GetBrush(COLOR_WINDOW));
            }
            break;
        case PART_PAGE_BACK:
        case PART_PAGE_FORWARD:
            // When neither pressed nor hot nothing is filled, and the channel painted before shows
            // through.
            if (bPressed)
                ::FillRect(dc.GetSafeHdc(), &rc, pPM->GetBrush(COLOR_3DDKSHADOW));
            else if (bHot)
                ::FillRect(dc.GetSafeHdc(), &rc, hHot);
            break;
        case PART_ARROW_BACK:
        case PART_ARROW_FORWARD: {
            CExtPaintManager::PushButtonPaintData_t data(this, bHorz, rc, _T(""), NULL, true, bHot, bPressed, false,
                                                         bActive, true, false, false, 0);
            data.noDropDownArrow = true;
            pPM->PaintPushButton(dc, data);
            const GlyphPattern_t* pDown = ExtGetIndexedGlyph(3);
            if (pDown == NULL)
                break;
            // The down arrow turned to point back or forward along the bar.
            int nAngle = bHorz ? (nPart == PART_ARROW_BACK ? 90 : 270) : (nPart == PART_ARROW_BACK ? 180 : 0);
            // The glyph moves with the pushed face; rc is a copy, so the stored part rectangle
            // stays put.
            if (bPressed) {
                CSize szOff = pPM->GetPushedOffset();
                rc.OffsetRect(szOff);
            }
            COLORREF clrs[2] = {(COLORREF)-1, pPM->GetColor(!bActive ? 1017 : (bHot || bPressed) ? 1016 : 1015, this)};
            if (nAngle == 0)
                pPM->PaintGlyphCentered(dc, rc, *pDown, clrs);
            else
                pPM->PaintGlyphCentered(dc, rc, GlyphPattern_t(*pDown, nAngle), clrs);
            break;
        }
        case PART_THUMB: {
            CExtPaintManager::PushButtonPaintData_t data(this, bHorz, rc, _T(""), NULL, false, bHot, false, false,
                                                         bActive, true, false, false, 0);
            data.noDropDownArrow = true;
            pPM->PaintPushButton(dc, data);
            break;
        }
        default: break;
    }
}

void CExtBarSliderButton::OnDeliverCmd()
{
    // The value changes send nothing: only the bar's own delivery hook sees a click.
    if (m_pBar != NULL)
        m_pBar->OnButtonDeliverCmd(this);
}

void CExtBarSliderButton::OnHover(CPoint point, bool bEnter, bool* pbHandled)
{
    // Set first, because on an inert bar the base class is not called and the caller would be left
    // with an undefined value.
    if (pbHandled != NULL)
        *pbHandled = false;
    if (!IsOnInertBar())
        CExtBarButton::OnHover(point, bEnter, pbHandled);
}

void CExtBarSliderButton::OnClick(CPoint point, bool bDown)
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL || IsOnInertBar())
        return;
    CExtBarButton::OnClick(point, bDown);
    if (CExtControlBar::IsFrameInHelpMode(m_pBar))
        return;
    // Clears what an earlier press left, on the press and on the release alike. TrackPress then
    // handles the whole press and returns only when it is over.
    m_nPressedPart = m_nHotPart = -1;
    // A disabled slider keeps its value as well.
    if (!bDown || GetScrollRange() == 0 || IsDisabled()) {
        RedrawButton();
        return;
    }
    TrackPress(point);
}

void CExtBarSliderButton::TrackPress(CPoint point)
{
    // Relies on the pressable parts having consecutive PART_ values. A press on the content or on
    // bare track finds none, and the method ends after a redraw.
    for (int nPart = PART_PAGE_BACK; nPart <= PART_THUMB; ++nPart)
        if (m_arrPartRects[nPart].PtInRect(point)) {
            m_nPressedPart = nPart;
            break;
        }
    RedrawButton();
    if (m_nPressedPart < 0)
        return;
    bool bHorz = IsGeometryHorz();
    UINT nRange = GetScrollRange();
    bool bThumb = m_nPressedPart == PART_THUMB;
    bool bBack = m_nPressedPart == PART_PAGE_BACK || m_nPressedPart == PART_ARROW_BACK;
    // Arrows step by 1 and page areas by the page size, or by 1 when that is 0. The cap at nRange
    // keeps a large page from stepping past the whole range.
    UINT nStep = 1;
    if (m_nPressedPart == PART_PAGE_BACK || m_nPressedPart == PART_PAGE_FORWARD)
        nStep = m_nScrollPageSize != 0 ? m_nScrollPageSize : 1;
    nStep = min(nStep, nRange);
    if (bThumb) {
        m_nHotPart = PART_THUMB;
        RedrawButton(true);
    }
    // Messages dispatched below may destroy the bar's window, so the loop checks this handle on
    // each round.
    HWND hWndBar = m_pBar->GetSafeHwnd();
    CExtToolControlBar* pBar = m_pBar;
    pBar->SetCapture();
    // The thumb follows the mouse and needs no timer. Elsewhere the first step comes with the
    // first timer tick or mouse move, not here.
    if (!bThumb)
        pBar->SetTimer(ID_TIMER_STEP, STEP_PERIOD, NULL);
    // From a position past the range (a page size or arrows set after it) the
    // first drags and steps would change nothing that shows: the thumb stands
    // at the end of the range.
    const UINT nPosStart = min(m_nScrollPos, nRange);
    auto stepOnce = [&]() {
        CPoint pt;
        ::GetCursorPos(&pt);
        pBar->ScreenToClient(&pt);
        // SetScrollPos moves the rectangles, so paging stops by itself once the thumb reaches the
        // cursor. The hot part is cleared and redrawn once, not on each tick spent outside.
        if (m_nPressedPart < 0 || !m_arrPartRects[m_nPressedPart].PtInRect(pt)) {
            if (m_nHotPart != -1) {
                m_nHotPart = -1;
                RedrawButton(true);
            }
            return;
        }
        UINT nPos = min(m_nScrollPos, nRange); // past the range: from its end, as above
        // The comparison keeps the unsigned position from wrapping: 5 back by 10 gives 0. Forward,
        // 85 by 10 in a range of 90 gives 90.
        nPos = bBack ? (nPos > nStep ? nPos - nStep : 0) : min(nPos + nStep, nRange);
        SetScrollPos(nPos);
        m_nHotPart = m_nPressedPart;
        RedrawButton(true);
    };
    bool bQuit = false;
    while (::IsWindow(hWndBar)) {
        MSG msg;
        // Messages are looked at without removal, so one that ends the loop stays queued and the
        // bar still gets its button release in the usual way.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            // A release the thread never saw would leave the loop waiting.
            if ((::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) == 0)
                break;
            ::WaitMessage();
            continue;
        }
        UINT m = msg.message;
        if (m == WM_ACTIVATEAPP || m == WM_CANCELMODE || m == WM_KEYDOWN || m == WM_KEYUP
            || (m >= WM_LBUTTONUP && m <= WM_MBUTTONDBLCLK) || CExtPopupMenuWnd::IsMenuTracking())
            break;
        // GetAsyncKeyState reports the physical buttons, so with swapped buttons the primary one
        // is the right. Pressing another button as well ends the press.
        bool bLeftDown =
            (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
        if (!bLeftDown || (::GetAsyncKeyState(VK_MBUTTON) & 0x8000) != 0
            || (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_LBUTTON : VK_RBUTTON) & 0x8000) != 0)
            break;
        if (m == WM_TIMER && msg.hwnd == hWndBar && msg.wParam == ID_TIMER_STEP) {
            ::PeekMessage(&msg, hWndBar, WM_TIMER, WM_TIMER, PM_REMOVE);
            stepOnce();
            continue;
        }
        if (m == WM_MOUSEMOVE) {
            ::PeekMessage(&msg, msg.hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
            if (!bThumb) {
                // A move steps like the timer; off the part the repeat pauses.
                stepOnce();
                continue;
            }
            int nFree = Along(m_arrPartRects[PART_CHANNEL], bHorz) - Along(m_arrPartRects[PART_THUMB], bHorz);
            if (nFree <= 0)
                break;
            CPoint pt;
            ::GetCursorPos(&pt);
            pBar->ScreenToClient(&pt);
            // Measured from the point of the press, not from the last move, so rounding does not
            // add up and bringing the cursor back restores the starting position. With a range of
            // 80 and 64 free pixels, 16 pixels from position 40 give 40 + 20 = 60.
            int nOffset = bHorz ? pt.x - point.x : pt.y - point.y;
            nOffset = max(-nFree, min(nOffset, nFree));
            int nPos = (int)nPosStart + ::MulDiv((int)nRange, nOffset, nFree);
            nPos = max(0, min(nPos, (int)nRange));
            if ((UINT)nPos != m_nScrollPos) {
                SetScrollPos((UINT)nPos);
                RedrawButton(true);
            }
            continue;
        }
        // Posted again after the loop, so that the outer message loop sees it and ends as well.
        if (m == WM_QUIT) {
            bQuit = true;
            break;
        }
        ::PeekMessage(&msg, msg.hwnd, m, m, PM_REMOVE);
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (bQuit)
        ::PostQuitMessage(0);
    // If the bar's window has gone, the button may have gone with it, so no member is touched
    // then.
    if (::IsWindow(hWndBar)) {
        ::KillTimer(hWndBar, ID_TIMER_STEP);
        m_nPressedPart = m_nHotPart = -1;
        RedrawButton();
        // Another window may have taken the capture meanwhile, and that one must keep it.
        if (::GetCapture() == hWndBar)
            ::ReleaseCapture();
    }
}
