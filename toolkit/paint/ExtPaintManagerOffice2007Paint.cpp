// The skinned themes' painters: the window frame with its caption buttons and
// the controls drawn from skin bitmaps.
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <afxgdiscope.h>

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintButtonContent.h"

namespace {

// Computes the geometry of a skinned window frame and paints the frame, its caption buttons and a
// range of controls by stretching parts of skin bitmaps. Frame geometry builds up in steps: the
// borders feed the hit-test rectangles, the caption rectangle feeds the layout of icon, text and
// buttons, and the frame painter expects the rectangles that layout yields. State images lie in
// strips, so a painter first turns its state into a row or array index. In high contrast, or where
// artwork is missing, painting generally goes to a base class instead. The methods share the
// skin's bitmaps, paddings and colours as members, and NONE marks a colour that is not set.
const COLORREF NONE = (COLORREF)-1;

// The cast gives NULL for a null pointer as well as for an object that is not a window, so callers
// need to test only the returned handle.
HWND FrameHandle(const CObject* pFrame)
{
    const CWnd* pWnd = dynamic_cast<const CWnd*>(pFrame);
    return pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
}

// A live top-level window that is maximized.
bool IsMaximizedTopLevel(HWND hWnd)
{
    // The handle is checked before its style is read. WS_CHILD rules out maximized child windows,
    // which therefore keep their borders in NcFrame_GetFrameBorders.
    return hWnd != NULL && ::IsWindow(hWnd) && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) == 0 && ::IsZoomed(hWnd);
}

// A row of a vertical state strip: rows of equal height nRowHeight.
RECT StripRow(const CExtBitmap& bmp, int nRow, int nRowHeight)
{
    SIZE size = bmp.GetSize();
    RECT rc = {0, nRow * nRowHeight, size.cx, (nRow + 1) * nRowHeight};
    // Cuts the last row to the image. With rows of 20 in an image 50 high, row 2 becomes 40 to 50,
    // while row 3 becomes 60 to 50, an inverted rectangle that DrawStripRow rejects.
    if (rc.bottom > size.cy)
        rc.bottom = size.cy;
    return rc;
}

// Returns false when the strip is empty, the row height is below 1 or the row lies outside the
// image. The callers here ignore the result, so a part without a usable row just stays unpainted.
bool DrawStripRow(CDC& dc, const CExtBitmap& bmp, int nRow, int nRowHeight, const RECT& rcDst, const RECT& rcPadding,
                  bool bSmooth = true)
{
    if (bmp.IsEmpty() || nRowHeight < 1)
        return false;
    RECT rcSrc = StripRow(bmp, nRow, nRowHeight);
    if (rcSrc.bottom <= rcSrc.top)
        return false;
    // The cast is needed because the blend method is called on a strip that was passed as const.
    return const_cast<CExtBitmap&>(bmp).AlphaBlendSkinParts(dc.GetSafeHdc(), rcDst, rcSrc, rcPadding, 2, true, bSmooth);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Frame

bool CExtPaintManagerOffice2007_Impl::NcFrame_IsSkinned(const CObject* pFrame, LPARAM lParam) const
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::NcFrame_IsSkinned(pFrame, lParam);
    HWND hWnd = FrameHandle(pFrame);
    if (hWnd == NULL || !::IsWindow(hWnd))
        return false;
    // Missing frame artwork leaves the window its platform frame: a skinned
    // frame without bitmaps would show neither border nor caption.
    return !m_bmpFrame[0].IsEmpty() && !m_bmpFrame[1].IsEmpty();
}

int CExtPaintManagerOffice2007_Impl::NcFrame_GetCaptionHeight(bool bActive, const CObject* pFrame, LPARAM lParam) const
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::NcFrame_GetCaptionHeight(bActive, pFrame, lParam);
    // Index 0 holds the active and index 1 the inactive value, the same order as in the frame
    // bitmaps, paddings and caption text colours.
    return ScaleByDpi(m_nCaptionHeight[bActive ? 0 : 1], 1);
}

// Fills both rectangles and returns the scaled caption height. The metrics are those of the active
// frame whatever the window's state, so activation does not move the layout. With a padding of 4
// on all sides and a scaled caption of 25, rcBorders.top is 4 and rcBordersWithCaption.top is 29;
// for a maximized top-level window they are 0 and 25.
int CExtPaintManagerOffice2007_Impl::NcFrame_GetFrameBorders(RECT& rcBorders, RECT& rcBordersWithCaption,
                                                             const CObject* pFrame, LPARAM lParam) const
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::NcFrame_GetFrameBorders(rcBorders, rcBordersWithCaption, pFrame, lParam);
    if (IsMaximizedTopLevel(FrameHandle(pFrame)))
        ::SetRectEmpty(&rcBorders);
    else
        rcBorders = m_rcFramePadding[0];
    rcBordersWithCaption = rcBorders;
    const int nCaption = ScaleByDpi(m_nCaptionHeight[0], 1);
    rcBordersWithCaption.top += nCaption;
    return nCaption;
}

HRGN CExtPaintManagerOffice2007_Impl::NcFrame_GenerateSkinFrameRegion(const RECT& rcWnd, const CObject* pFrame,
                                                                      LPARAM lParam) const
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::NcFrame_GenerateSkinFrameRegion(rcWnd, pFrame, lParam);
    // A maximized top-level window has no borders and so no shaped corners, and without the active
    // bitmap there is nothing to take a shape from. NULL tells the caller that no region was made.
    if (IsMaximizedTopLevel(FrameHandle(pFrame)) || m_bmpFrame[0].IsEmpty())
        return NULL;
    RECT rcCorners = m_rcFramePadding[0];
    rcCorners.top += m_nCaptionHeight[0];
    return m_bmpFrame[0].CreateWholeSkinFrameRgn(false, rcWnd, rcCorners, 0, 0);
}

// Gives the rectangle of one hit-test code, in screen coordinates if bScreen is set and otherwise
// relative to the window's corner. The result is both written to rc and returned. It stays empty
// for an invalid window, an unknown code, or an edge that cannot be dragged.
RECT CExtPaintManagerOffice2007_Impl::NcFrame_GetHtRect(RECT& rc, UINT nHT, bool bScreen, bool bResizeH, bool bResizeV,
                                                        const CExtCmdIcon* pIcon, const CObject* pFrame,
                                                        const MINMAXINFO* pMMI, LPARAM lParam) const
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::NcFrame_GetHtRect(rc, nHT, bScreen, bResizeH, bResizeV, pIcon, pFrame,
                                                                 pMMI, lParam);
    ::SetRectEmpty(&rc);
    HWND hWnd = FrameHandle(pFrame);
    if (hWnd == NULL || !::IsWindow(hWnd))
        return rc;
    RECT B, K;
    NcFrame_GetFrameBorders(B, K, pFrame);
    const int T = K.top;
    RECT W;
    ::GetWindowRect(hWnd, &W);
    // Moves the window rectangle to the origin, so that every case below works unchanged for both
    // coordinate systems.
    if (!bScreen)
        ::OffsetRect(&W, -W.left, -W.top);
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    bool H = bResizeH, V = bResizeV;
    // A sizable window may still be fixed along one axis, which shows only in its track sizes.
    // They are looked up only when the caller has not already claimed both axes, which also saves
    // sending a message to the window.
    if ((dwStyle & WS_THICKFRAME) != 0 && !(H && V)) {
        MINMAXINFO mmi;
        if (pMMI != NULL) {
            mmi = *pMMI;
        } else {
            // The structure is filled with usable defaults before the window is asked, because a
            // handler may change only some of the fields.
            memset(&mmi, 0, sizeof(mmi));
            MonitorInfo_t mon;
            GetMonitorAreasFromHwnd(mon, hWnd);
            SIZE work = {mon.m_rcWorkArea.right - mon.m_rcWorkArea.left,
                         mon.m_rcWorkArea.bottom - mon.m_rcWorkArea.top};
            mmi.ptMaxSize = {work.cx, work.cy};
            mmi.ptMaxTrackSize = mmi.ptMaxSize;
            mmi.ptMaxPosition = {mon.m_rcWorkArea.left, mon.m_rcWorkArea.top};
            mmi.ptMinTrackSize = {::GetSystemMetrics(SM_CXMINTRACK), ::GetSystemMetrics(SM_CYMINTRACK)};
            // SendMessage runs the window's handler before it returns, and a window that processes
            // this message returns zero. On any other result the two track sizes are made equal,
            // so the comparison below adds no axis.
            if (::SendMessage(hWnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi) != 0)
                mmi.ptMinTrackSize = mmi.ptMaxTrackSize; // no answer: no resizing learned
        }
        // The caller's true is never taken back; the sizes can only add an axis. With a minimum of
        // 300 x 200 and a maximum of 300 x 900, the width stays as the caller gave it and the
        // height becomes resizable.
        H = H || mmi.ptMinTrackSize.x < mmi.ptMaxTrackSize.x;
        V = V || mmi.ptMinTrackSize.y < mmi.ptMaxTrackSize.y;
    } else if ((dwStyle & WS_THICKFRAME) == 0) {
        H = bResizeH, V = bResizeV;
    }
    bool Z = ::IsZoomed(hWnd) != FALSE;
    // Insets for the caption and the system menu. An axis that cannot be resized, or a maximized
    // window, has no sizing edge there, so the caption reaches the window's edge.
    int bl = (H && !Z) ? B.left : 0, br = (H && !Z) ? B.right : 0, bt = (V && !Z) ? B.top : 0;
    switch (nHT) {
        case HTCAPTION: ::SetRect(&rc, W.left + bl, W.top + bt, W.right - br, W.top + T); break;
        case HTSYSMENU:
            if ((dwStyle & WS_SYSMENU) != 0) {
                int cx = 0;
                if (pIcon != NULL && !pIcon->IsEmpty())
                    cx = ScaleByDpi(pIcon->GetSize().cx + 2, 0);
                ::SetRect(&rc, W.left + bl, W.top + bt, W.left + bl + cx, W.top + bt + T);
                if ((::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0) {
                    int w = W.right - W.left;
                    int l = w - rc.right - 1, r = w - rc.left - 1;
                    rc.left = l, rc.right = r;
                }
            }
            break;
        // An edge leaves its ends to the corners only if the other axis can be resized too. In a
        // window 300 high with borders of 8, the left edge runs from 8 to 292, but from 0 to 300
        // when the height is fixed.
        case HTLEFT:
            if (!Z && H)
                ::SetRect(&rc, W.left, W.top + (V ? B.top : 0), W.left + B.left, W.bottom - (V ? B.bottom : 0));
            break;
        case HTRIGHT:
            if (!Z && H)
                ::SetRect(&rc, W.right - B.right, W.top + (V ? B.top : 0), W.right, W.bottom - (V ? B.bottom : 0));
            break;
        case HTTOP:
            if (!Z && V)
                ::SetRect(&rc, W.left + (H ? B.left : 0), W.top, W.right - (H ? B.right : 0), W.top + B.top);
            break;
        case HTBOTTOM:
            if (!Z && V)
                ::SetRect(&rc, W.left + (H ? B.left : 0), W.bottom - B.bottom, W.right - (H ? B.right : 0), W.bottom);
            break;
        // A corner sizes both axes at once, so it exists only when both are resizable. Otherwise
        // the rectangle stays empty and the adjoining edge covers the area.
        case HTTOPLEFT:
            if (!Z && H && V)
                ::SetRect(&rc, W.left, W.top, W.left + B.left, W.top + B.top);
            break;
        case HTTOPRIGHT:
            if (!Z && H && V)
                ::SetRect(&rc, W.right - B.right, W.top, W.right, W.top + B.top);
            break;
        case HTBOTTOMLEFT:
            if (!Z && H && V)
                ::SetRect(&rc, W.left, W.bottom - B.bottom, W.left + B.left, W.bottom);
            break;
        case HTBOTTOMRIGHT:
            if (!Z && H && V)
                ::SetRect(&rc, W.right - B.right, W.bottom - B.bottom, W.right, W.bottom);
            break;
        default: break;
    }
    // Without composition the caption of a maximized top-level window is moved up by the frame's
    // top padding. NcFrame_Paint relies on this: in the same situation it enlarges the painted
    // frame by the padding and moves the title down again, so the two must change together.
    if (Z && (nHT == HTCAPTION || nHT == HTSYSMENU) && !CExtPmBridge::IsCompositionEnabled()
        && (dwStyle & WS_CHILD) == 0)
        ::OffsetRect(&rc, 0, -m_rcFramePadding[0].top);
    return rc;
}

// Lays out the caption in coordinates relative to the window. All six rectangles are cleared
// first, and one that stays empty means the element is absent, which NcFrame_Paint tests before it
// draws an icon or a button.
void CExtPaintManagerOffice2007_Impl::NcFrame_CalcLayout(const CExtCmdIcon* pIcon, LPCTSTR lpszText, int nGap,
                                                         RECT& rcIcon, RECT& rcText, RECT& rcHelp, RECT& rcMin,
                                                         RECT& rcMax, RECT& rcClose, const CObject* pFrame,
                                                         const MINMAXINFO* pMMI, LPARAM lParam) const
{
    if (IsHighContrast()) {
        CExtPaintManagerOffice2007Base::NcFrame_CalcLayout(pIcon, lpszText, nGap, rcIcon, rcText, rcHelp, rcMin, rcMax,
                                                           rcClose, pFrame, pMMI, lParam);
        return;
    }
    for (RECT* p : {&rcIcon, &rcText, &rcHelp, &rcMin, &rcMax, &rcClose})
        ::SetRectEmpty(p);
    HWND hWnd = FrameHandle(pFrame);
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    RECT B, K;
    NcFrame_GetFrameBorders(B, K, pFrame);
    RECT Cap;
    // Passing true for both axes gives a caption inset by the borders on a window that is not
    // maximized, whether or not it can be sized. It also keeps NcFrame_GetHtRect from sending
    // WM_GETMINMAXINFO to the window during layout.
    NcFrame_GetHtRect(Cap, HTCAPTION, false, true, true, pIcon, pFrame, pMMI);
    bool Z = ::IsZoomed(hWnd) != FALSE;
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE), dwExStyle = (DWORD)::GetWindowLong(hWnd, GWL_EXSTYLE);
    rcText = Cap;
    // Without a system menu there are neither buttons nor an icon, so the text gets the whole
    // caption less a margin of 4 pixels at each side.
    if ((dwStyle & WS_SYSMENU) == 0) {
        rcText.right -= 4;
        rcText.left += 4 + (Z ? B.left + 4 : 0);
        if (Z)
            rcText.top += 3 + m_rcFramePadding[0].top;
    } else {
        // The button size follows from the caption height. An unscaled caption of 25 gives buttons
        // 23 wide and 22 high.
        int w = ScaleByDpi(m_nCaptionHeight[0] - 2, 0), h = ScaleByDpi(m_nCaptionHeight[0] - 3, 1);
        int nRight = Z ? Cap.right - B.right : Cap.right - 1;
        // Places one button against nRight and then moves nRight to that button's left side, so
        // the order of calls is the order from right to left. With Cap.right at 400 and a width of
        // 23, close takes 376 to 399 and the next button 353 to 376. When maximized, nRight is
        // read after the shift by -2, which leaves a gap of 2 pixels between neighbours.
        auto place = [&](RECT& rc) {
            ::SetRect(&rc, nRight - w, Cap.top, nRight, Cap.top + h);
            if (Z)
                ::OffsetRect(&rc, -2, 5);
            nRight = rc.left;
        };
        place(rcClose);
        rcText.right = Cap.right - 4;
        RECT* buttons[3] = {&rcMax, &rcMin, &rcHelp};
        bool bHas[3] = {(dwStyle & WS_MAXIMIZEBOX) != 0, (dwStyle & WS_MINIMIZEBOX) != 0,
                        (dwExStyle & WS_EX_CONTEXTHELP) != 0};
        for (int i = 0; i < 3; i++) {
            // A button the window does not have takes no room; the next one moves up against the
            // last one placed.
            if (!bHas[i])
                continue;
            place(*buttons[i]);
            // Each placed button pushes the text's right end further left, so the last one placed
            // decides where the text stops.
            rcText.right = buttons[i]->left - 4;
        }
        SIZE sizeIcon = pIcon != NULL && !pIcon->IsEmpty() ? pIcon->GetSize() : SIZE{0, 0};
        if (sizeIcon.cx > 0 && sizeIcon.cy > 0) {
            int cx = ScaleByDpi(sizeIcon.cx, 1), cy = ScaleByDpi(sizeIcon.cy, 1);
            // The icon is centred vertically in the caption. When maximized, it is then shifted
            // like the buttons, though by its own offset, and the text starts 4 pixels after its
            // final position.
            int x = Cap.left + (Z ? B.left : 0), y = Cap.top + ((Cap.bottom - Cap.top) - cy) / 2;
            ::SetRect(&rcIcon, x, y, x + cx, y + cy);
            if (Z)
                ::OffsetRect(&rcIcon, 4, 3);
            rcText.left = rcIcon.right + 4;
        } else {
            rcText.left += 4 + (Z ? B.left + 4 : 0);
            if (Z)
                rcText.top += 3;
        }
    }
    // The layout above is made from left to right and mirrored as a whole at the end. In a window
    // 400 wide, a close button at 376 to 399 moves to 0 to 23. An empty rectangle ends up with
    // equal left and right, so it still counts as empty when painting.
    if ((dwExStyle & WS_EX_LAYOUTRTL) != 0) {
        RECT W;
        ::GetWindowRect(hWnd, &W);
        int nWidth = W.right - W.left;
        for (RECT* p : {&rcIcon, &rcText, &rcHelp, &rcMin, &rcMax, &rcClose}) {
            int l = nWidth - p->right - 1, r = nWidth - p->left - 1;
            p->left = l, p->right = r;
        }
    }
}

// Draws one state row of a caption glyph strip. The source size comes from the skin's glyph
// metrics and not from the bitmap, so it has to be checked against the image.
void CExtPaintManagerOffice2007_Impl::DrawGlyph(CDC& dc, const CExtBitmap& bmp, int nRow, const RECT& rc) const
{
    if (bmp.IsEmpty() || m_nGlyphHeight < 1)
        return;
    RECT rcSrc = {0, nRow * m_nGlyphHeight, m_nGlyphWidth, (nRow + 1) * m_nGlyphHeight};
    SIZE size = bmp.GetSize();
    // A row beyond the image is skipped entirely, not cut short as in StripRow, so a partial glyph
    // is never shown.
    if (rcSrc.bottom > size.cy || rcSrc.right > size.cx)
        return;
    RECT rcDst = rc;
    // At 96 DPI, or when the DPI is not set, the glyph keeps its pixel size and is centred: a 9 x
    // 9 glyph in a 23 x 22 button starts 7 pixels in and 6 down. At other resolutions it is
    // stretched over the whole button rectangle.
    if (g_PaintManager.m_nDpiX == 96 || g_PaintManager.m_nDpiX == 0) {
        int x = rc.left + ((rc.right - rc.left) - m_nGlyphWidth) / 2,
            y = rc.top + ((rc.bottom - rc.top) - m_nGlyphHeight) / 2;
        ::SetRect(&rcDst, x, y, x + m_nGlyphWidth, y + m_nGlyphHeight);
    }
    const_cast<CExtBitmap&>(bmp).AlphaBlendRect(dc.GetSafeHdc(), rcDst, rcSrc);
}

// Paints from back to front: frame image, icon, caption text, then for each button its background
// and glyph. The rectangles should come from NcFrame_CalcLayout for the same window state, since
// the maximized correction below presumes its offsets.
void CExtPaintManagerOffice2007_Impl::NcFrame_Paint(CDC& dc, const CExtCmdIcon* pIcon, LPCTSTR lpszText,
                                                    UINT nDrawTextFlags, const RECT& rcFrame, const RECT& rcClient,
                                                    const RECT& rcIcon, const RECT& rcText, const RECT& rcHelp,
                                                    const RECT& rcMin, const RECT& rcMax, const RECT& rcClose,
                                                    bool bActive, bool bEnabled, bool bMaximized, int nStateHelp,
                                                    int nStateMin, int nStateMax, int nStateClose,
                                                    const CObject* pFrame, LPARAM lParam) const
{
    if (IsHighContrast()) {
        CExtPaintManagerOffice2007Base::NcFrame_Paint(
            dc, pIcon, lpszText, nDrawTextFlags, rcFrame, rcClient, rcIcon, rcText, rcHelp, rcMin, rcMax, rcClose,
            bActive, bEnabled, bMaximized, nStateHelp, nStateMin, nStateMax, nStateClose, pFrame, lParam);
        return;
    }
    // Picks the active or inactive set, and k then indexes the bitmap, the padding, the caption
    // height and the text colour alike.
    int k = bActive ? 0 : 1;
    const CExtBitmap& bmp = m_bmpFrame[k];
    RECT rcPad = m_rcFramePadding[k];
    int nCaption = m_nCaptionHeight[k], nCaptionScaled = ScaleByDpi(nCaption, 1);
    int nOldMode = dc.SetStretchBltMode((g_PaintManager.m_nOsFlagsA & 0x20) != 0 ? HALFTONE : COLORONCOLOR);
    RECT rcPaint = rcFrame, rcTitle = rcText;
    HWND hWnd = FrameHandle(pFrame);
    // This is the counterpart of the shift in NcFrame_GetHtRect. The frame image grows past the
    // left, top and right sides by its own padding, so its border strips fall outside rcFrame, and
    // the title comes down by the padding that the layout had taken off.
    if (bMaximized && !CExtPmBridge::IsCompositionEnabled()) {
        rcPaint.left -= rcPad.left, rcPaint.top -= rcPad.top, rcPaint.right += rcPad.right;
        ::OffsetRect(&rcTitle, 0, rcPad.top);
    }
    if (!bmp.IsEmpty())
        bmp.DrawSkinParts(dc.GetSafeHdc(), rcPaint, rcPad, nCaptionScaled, nCaption, true,
                          (g_PaintManager.m_nOsFlagsA & 0x20) != 0);
    if (pIcon != NULL && !pIcon->IsEmpty() && !::IsRectEmpty(&rcIcon) && dc.RectVisible(&rcIcon)) {
        SIZE size = pIcon->GetSize();
        int cx = rcIcon.right - rcIcon.left, cy = rcIcon.bottom - rcIcon.top;
        // An axis whose target size equals the icon's own is passed as -1; a real size is given
        // only where the icon has to be scaled.
        const_cast<CExtCmdIcon*>(pIcon)->Paint(const_cast<CExtPaintManagerOffice2007_Impl*>(this), dc.GetSafeHdc(),
                                               rcIcon.left, rcIcon.top, size.cx == cx ? -1 : cx,
                                               size.cy == cy ? -1 : cy);
    }
    // A skin without a caption text colour draws no title at all.
    if (m_clrCaptionText[k] != NONE && lpszText != NULL && *lpszText != _T('\0')) {
        UINT nFlags = nDrawTextFlags | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
        // In a right-to-left window the alignment is swapped: DT_LEFT is zero, so toggling
        // DT_RIGHT turns left into right and right into left. Centred text is left alone because
        // it has no side to swap.
        if (hWnd != NULL && (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0 && (nFlags & DT_CENTER) == 0)
            nFlags = (nFlags ^ DT_RIGHT) | DT_RTLREADING;
        CScopedSelect font(dc, const_cast<CExtPaintManagerOffice2007_Impl*>(this)->GetFont(FONT_CAPTION));
        int nOldBk = dc.SetBkMode(TRANSPARENT);
        COLORREF clrOld = dc.SetTextColor(m_clrCaptionText[k]);
        RECT rcDraw = rcTitle;
        dc.DrawText(lpszText, -1, &rcDraw, nFlags);
        dc.SetTextColor(clrOld);
        dc.SetBkMode(nOldBk);
    }
    // Ties each button to its rectangle, state and glyph strip. Strip 3 serves both the minimize
    // button of an iconic window and the maximize button of a maximized one; otherwise they use
    // strips 4 and 2. The close flag selects the separate background below.
    struct Button
    {
        const RECT* rc;
        int state;
        int glyph;
        bool close;
    } buttons[4] = {{&rcHelp, nStateHelp, 0, false},
                    {&rcMin, nStateMin, hWnd != NULL && ::IsIconic(hWnd) ? 3 : 4, false},
                    {&rcMax, nStateMax, bMaximized ? 3 : 2, false},
                    {&rcClose, nStateClose, 1, true}};
    for (const Button& b : buttons) {
        if (::IsRectEmpty(b.rc) || !dc.RectVisible(b.rc))
            continue;
        // Only states 2 and 3 have a background; in the others the glyph lies directly on the
        // frame. State 2 uses images 0 and 1, state 3 images 2 and 3, the odd one being for the
        // close button. If the odd one is empty, close takes the image of the other buttons.
        if (b.state == 2 || b.state == 3) {
            int i = b.state == 2 ? 0 : 2;
            const CExtBitmap* pBk = &m_bmpCaptionButtonBk[i];
            if (b.close && !m_bmpCaptionButtonBk[i + 1].IsEmpty())
                pBk = &m_bmpCaptionButtonBk[i + 1];
            if (!pBk->IsEmpty())
                const_cast<CExtBitmap*>(pBk)->AlphaBlendSkinParts(dc.GetSafeHdc(), *b.rc, m_rcCaptionButtonBkPadding, 2,
                                                                  true, false);
        }
        // Maps the button state to a glyph row through the skin's table. States other than 0, 2
        // and 3 use entry 1 or 2, depending on whether the window is active.
        int nRow = b.state == 0   ? m_nGlyphState[0]
                   : b.state == 2 ? m_nGlyphState[3]
                   : b.state == 3 ? m_nGlyphState[4]
                                  : (bActive ? m_nGlyphState[1] : m_nGlyphState[2]);
        DrawGlyph(dc, m_bmpGlyph[b.glyph], nRow, *b.rc);
    }
    dc.SetStretchBltMode(nOldMode);
}

/////////////////////////////////////////////////////////////////////////////
// Controls

void CExtPaintManagerOffice2007_Impl::PaintPushButton(CDC& dc, PushButtonPaintData_t& data)
{
    CObject* pSource = data.source;
    // Without its strips (a skin bitmap that did not load) the theme draws the XP button.
    if (IsHighContrast() || GetDisplayBitsPerPixel() <= 8 || pSource == NULL || ExtPaintGetBarButton(pSource) != NULL
        || ExtPaintGetPopupMenu(pSource) != NULL || m_bmpPushButton[0].IsEmpty()) {
        CExtPaintManagerOffice2007Base::PaintPushButton(dc, data);
        return;
    }
    if (::IsRectEmpty(&data.rect))
        return;
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pSource);
    // The docker background is painted only for a source that is a window, that is not being drawn
    // into a menu, and that has not asked for a transparent background.
    if (pWnd != NULL && g_pExtObjectPaintedIntoMenu == NULL && !data.transparentBackground)
        CExtPaintManagerOffice2003::PaintDockerBkgndOrFill(true, dc, pWnd, 0);
    // A disabled button shows no interaction state. The flags are cleared in the caller's
    // structure, so the icon and text step below sees them cleared too, and so does the caller
    // afterwards.
    if (!data.enabled)
        data.focused = data.hover = data.indeterminate = false;
    const bool bRTL = data.IsRightToLeft();
    COLORREF clrOldText = dc.GetTextColor(), clrOldBk = dc.GetBkColor();
    int nOldBkMode = dc.SetBkMode(TRANSPARENT);
    // The strip row for the state, with the strongest state tested first: a button that is both
    // pushed and hovered gets row 2, and a default button shows row 3 only while it is neither.
    const int s = !data.enabled ? 4 : data.pushed ? 2 : data.hover ? 1 : data.defaultButton ? 3 : 0;
    // The drop-down part is always the right end of the button.
    const GlyphPattern_t& arrow = ExtGetMenuGlyph(data.horizontal ? 0 : 6);
    RECT rcMain = data.rect, rcDrop = {0, 0, 0, 0};
    if (data.dropDown) {
        // The width comes from glyph 0 even when the arrow drawn is glyph 6, so the split does not
        // depend on the orientation. With a glyph 7 wide the drop-down part takes 13 pixels, and a
        // button from 0 to 100 splits at 87.
        rcMain.right = data.rect.right - (ExtGetMenuGlyph(0).GetWidth() + 6);
        rcDrop = RECT{rcMain.right, data.rect.top, data.rect.right, data.rect.bottom};
    }
    if (data.dropDown && data.splitDropDown) {
        int sMain = s, sDrop = s;
        // While a split button is hovered or pushed, only the half concerned shows that state and
        // the other takes row 5. With s at 2 and dropDownPushed set, the main part gets row 5 and
        // the drop-down part row 2. In the remaining states both halves share the same row.
        if (s == 1 || s == 2) {
            if (data.dropDownPushed)
                sMain = 5;
            else
                sDrop = 5;
        }
        DrawStripRow(dc, m_bmpPushButton[4], sDrop, m_nPushButtonMetric[4], rcDrop, m_rcPushButtonPadding[2]);
        DrawStripRow(dc, m_bmpPushButton[2], sMain, m_nPushButtonMetric[2], rcMain, m_rcPushButtonPadding[1]);
    } else {
        // An unsplit button gets one image over its full rectangle, including the drop-down area,
        // where only the arrow is added later.
        DrawStripRow(dc, m_bmpPushButton[0], s, m_nPushButtonMetric[0], data.rect, m_rcPushButtonPadding[0]);
    }
    if (data.dropDown) {
        RECT rcArrow = rcDrop;
        if (data.dropDownPushed) {
            SIZE off = GetPushedOffset();
            ::OffsetRect(&rcArrow, off.cx, off.cy);
        }
        COLORREF clrArrow = data.enabled ? m_clrDropDownArrowEnabled : m_clrDropDownArrowDisabled;
        // A skin that sets no arrow colour falls back to the theme's text colour for the enabled
        // or disabled state.
        if (clrArrow == NONE)
            clrArrow = GetColor(data.enabled ? COLOR_BTNTEXT : 1017, data.source, data.sourceParam);
        const COLORREF colors[2] = {NONE, clrArrow};
        // Makes an even width odd, so that the rectangle has a true middle column for the arrow in
        // right-to-left layout; a part 12 wide becomes 13.
        if (bRTL && ((rcArrow.right - rcArrow.left) & 1) == 0)
            rcArrow.right++;
        PaintGlyphCentered(dc, rcArrow, arrow, colors);
    }
    // Icon and text as the common frame places them; the focus is a dotted
    // black frame.
    dc.SetBkColor(GetColor(1000, data.source, data.sourceParam));
    RECT rcFocus;
    // The call fills rcFocus, and its result decides whether the focus frame is drawn. The lines
    // lie on rcFocus.right and rcFocus.bottom themselves, so those coordinates belong to the
    // frame, unlike in an ordinary RECT.
    if (PaintPushButtonIconAndText(*this, dc, data, rcMain, rcFocus)) {
        const COLORREF clrDot = RGB(0, 0, 0);
        PaintDottedLineH(dc, rcFocus.left, rcFocus.right, rcFocus.top, clrDot);
        PaintDottedLineH(dc, rcFocus.left, rcFocus.right, rcFocus.bottom, clrDot);
        PaintDottedLineV(dc, rcFocus.left, rcFocus.top, rcFocus.bottom, clrDot);
        PaintDottedLineV(dc, rcFocus.right, rcFocus.top, rcFocus.bottom, clrDot);
    }
    dc.SetBkMode(nOldBkMode);
    dc.SetBkColor(clrOldBk);
    dc.SetTextColor(clrOldText);
}

// The Office 2007 variants' buttons show disabled text in a fixed grey.
void CExtPaintManagerOffice2007_Impl::PaintPushButtonGreyDisabled(CDC& dc, PushButtonPaintData_t& data)
{
    // A colour the caller has set takes precedence. The grey is stored in the caller's structure
    // and stays there after the call.
    if (data.textColorDisabled == NONE)
        data.textColorDisabled = RGB(141, 141, 141);
    // The qualified name bypasses virtual dispatch. A plain call would reach the variant's
    // override, which calls this method again, and the recursion would not end.
    CExtPaintManagerOffice2007_Impl::PaintPushButton(dc, data);
}

void CExtPaintManagerOffice2007_R1::PaintPushButton(CDC& dc, PushButtonPaintData_t& data)
{
    PaintPushButtonGreyDisabled(dc, data);
}

void CExtPaintManagerOffice2007_R2_LunaBlue::PaintPushButton(CDC& dc, PushButtonPaintData_t& data)
{
    PaintPushButtonGreyDisabled(dc, data);
}

void CExtPaintManagerOffice2007_R2_Silver::PaintPushButton(CDC& dc, PushButtonPaintData_t& data)
{
    PaintPushButtonGreyDisabled(dc, data);
}

// A 13 x 13 row of a check or radio strip, stretched into the box.
static void DrawCheckRadioRow(CDC& dc, const CExtBitmap& bmp, int nRow, const RECT& rcBox)
{
    RECT rcSrc = StripRow(bmp, nRow, 13);
    // The stretch mode matters because the box need not be 13 x 13. The previous mode is put back
    // for whatever the caller draws next.
    int nOldMode = dc.SetStretchBltMode((g_PaintManager.m_nOsFlagsA & 0x20) != 0 ? HALFTONE : COLORONCOLOR);
    const_cast<CExtBitmap&>(bmp).AlphaBlendRect(dc.GetSafeHdc(), rcBox, rcSrc);
    dc.SetStretchBltMode(nOldMode);
}

void CExtPaintManagerOffice2007_Impl::PaintCheckButtonBox(CDC& dc, CheckRadioPaintData_t& data)
{
    if (::IsRectEmpty(&data.rect) || data.source == NULL)
        return;
    if (IsHighContrast() || m_bmpCheckBox.IsEmpty()) {
        CExtPaintManagerOffice2007Base::PaintCheckButtonBox(dc, data);
        return;
    }
    // Translates the box state into a strip row. The states run in groups of three, while the
    // strip keeps the same member of all four groups together in four adjacent rows. State 4 gives
    // row 6, which is 78 to 91 in the image. A state outside 0 to 11 takes row 0 instead of
    // reading past the table.
    static const int rows[12] = {0, 4, 8, 2, 6, 10, 1, 5, 9, 3, 7, 11};
    DrawCheckRadioRow(dc, m_bmpCheckBox, data.boxState >= 0 && data.boxState < 12 ? rows[data.boxState] : 0,
                      data.boxRect);
}

void CExtPaintManagerOffice2007_Impl::PaintRadioButtonBox(CDC& dc, CheckRadioPaintData_t& data)
{
    if (::IsRectEmpty(&data.rect) || data.source == NULL)
        return;
    if (IsHighContrast() || m_bmpRadio.IsEmpty()) {
        CExtPaintManagerOffice2007Base::PaintRadioButtonBox(dc, data);
        return;
    }
    // Same order as the check box table, but the third state of each group (2, 5, 8 and 11) has no
    // radio image of its own and takes row 0. The rows used are therefore 0 to 7.
    static const int rows[12] = {0, 4, 0, 2, 6, 0, 1, 5, 0, 3, 7, 0};
    DrawCheckRadioRow(dc, m_bmpRadio, data.boxState >= 0 && data.boxState < 12 ? rows[data.boxState] : 0, data.boxRect);
}

int CExtPaintManagerOffice2007_Impl::GetDropDownButtonWidth(CObject* pHelper, LPARAM lParam) const
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::GetDropDownButtonWidth(pHelper, lParam);
    return ScaleByDpi(m_nComboButtonWidth, 0);
}

// Has three outcomes: the skin's own blended drawing, the base family's drawing with a ring added
// for disabled boxes, or the XP drawing. nSaved tells them apart, as it is nonzero only once a
// blended drawing has been started.
void CExtPaintManagerOffice2007_Impl::PaintComboBox(CDC& dc, ComboButtonPaintData_t& data)
{
    if (IsHighContrast()) {
        CExtPaintManagerXP::PaintComboBox(dc, data);
        return;
    }
    IExtPaintPopupMenu* pMenu = ExtPaintGetPopupMenu(data.Source);
    // Combo boxes inside a popup menu use the skin only if the menu's track flags contain this
    // bit; PaintEditFrame applies the same test to edit fields.
    if (pMenu != NULL && (pMenu->PaintMenu_GetTrackFlags(false) & 0x00100000) == 0) {
        CExtPaintManagerOffice2007Base::PaintComboBox(dc, data);
        return;
    }
    RECT rcInner, rcButton;
    int nSaved = 0;
    if (!m_bmpComboButton.IsEmpty() && IsComboBlendable(dc, data, false)) {
        // On success this supplies the inner and button rectangles and the state to hand to
        // RestoreDC. Zero means the drawing could not be started, and the two rectangles must not
        // be used then.
        nSaved = BeginBlendedCombo(dc, data, true, rcInner, rcButton);
        if (nSaved == 0) {
            CExtPaintManagerXP::PaintComboBox(dc, data);
            return;
        }
    }
    if (nSaved == 0) {
        CExtPaintManagerOffice2007Base::PaintComboBox(dc, data);
        PaintDisabledComboRing(dc, data);
        return;
    }
    // One index serves both the strip row and the frame colour. Disabled outranks pushed, and
    // pushed outranks hover.
    const int nState = !data.Has(ComboButtonPaintData_t::ENABLED) ? 3
                       : data.Has(ComboButtonPaintData_t::PUSHED) ? 2
                       : data.Has(ComboButtonPaintData_t::HOVER)  ? 1
                                                                  : 0;
    DrawStripRow(dc, m_bmpComboButton, nState, m_nComboButtonHeight, rcButton, m_rcComboButtonPadding, false);
    if (m_clrComboFrame[nState] != NONE)
        dc.Draw3dRect(&rcInner, m_clrComboFrame[nState], m_clrComboFrame[nState]);
    // Ends what BeginBlendedCombo started. Any new exit added between the two calls has to restore
    // the device context as well.
    dc.RestoreDC(nSaved);
}

void CExtPaintManagerOffice2007_Impl::PaintControlFrameEx(CDC& dc, ControlFrameExPaintData_t& data)
{
    // The qualified call takes the width from CExtPaintManager and not from this class's override,
    // so the skin's combo button width does not apply to this frame.
    PaintControlFrameExXP(dc, data, CExtPaintManager::GetDropDownButtonWidth(data.Source, data.LParam), true);
}

bool CExtPaintManagerOffice2007_Impl::StatusBar_HidePaneBorders(CObject* pStatusBar, LPARAM lParam)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::StatusBar_HidePaneBorders(pStatusBar, lParam);
    return true;
}

// The bar takes the image of its last pane's kind; the panes of the other kind
// then take their own image over their rectangles.
bool CExtPaintManagerOffice2007_Impl::StatusBar_PaintBkgnd(CDC& dc, const RECT& rc, CObject* pStatusBar, LPARAM lParam)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::StatusBar_PaintBkgnd(dc, rc, pStatusBar, lParam);
    // Both images are required, even if the bar's panes would need only one of them. False reports
    // that nothing was painted.
    if (m_bmpStatusMain.IsEmpty() || m_bmpStatusPane.IsEmpty())
        return false;
    IExtPaintStatusBar* pBar = ExtPaintGetStatusBar(pStatusBar);
    const int nCount = pBar != NULL ? pBar->PaintStatus_GetPaneCount() : 0;
    // A bar without panes, or an object that is not a status bar, counts as kind 1 and gets the
    // main image. A count of zero also keeps pBar from being used below when it is NULL.
    const int nLastKind = nCount > 0 ? pBar->PaintStatus_GetPaneKind(nCount - 1) : 1;
    const bool bHalftone = (g_PaintManager.m_nOsFlagsA & 0x20) != 0;
    const CExtBitmap& bmpBar = nLastKind == 1 ? m_bmpStatusMain : m_bmpStatusPane;
    bmpBar.DrawSkinParts(dc.GetSafeHdc(), rc, m_rcStatusPadding, 0, 0, true, bHalftone);
    const CExtBitmap& bmpOther = nLastKind == 1 ? m_bmpStatusPane : m_bmpStatusMain;
    for (int i = 0; i < nCount; ++i) {
        // Only the distinction between kind 1 and everything else matters. With pane kinds 1, 0, 0
        // the bar takes the pane image, and just the first pane is painted over with the main one.
        if ((pBar->PaintStatus_GetPaneKind(i) == 1) == (nLastKind == 1))
            continue;
        RECT rcPane = pBar->PaintStatus_GetPaneRect(i);
        if (::IsRectEmpty(&rcPane) || !dc.RectVisible(&rcPane))
            continue;
        bmpOther.DrawSkinParts(dc.GetSafeHdc(), rcPane, m_rcStatusPadding, 0, 0, true, bHalftone);
    }
    return true;
}

// The separator image keeps its width, centred in the gap between the panes,
// and runs over the bar's whole client height.
bool CExtPaintManagerOffice2007_Impl::StatusBar_PaintSeparator(CDC& dc, int nPane, const RECT& rcBefore,
                                                               const RECT& rcAfter, CObject* pStatusBar, LPARAM lParam)
{
    if (IsHighContrast() || m_bmpStatusSeparator.IsEmpty())
        return CExtPaintManagerOffice2007Base::StatusBar_PaintSeparator(dc, nPane, rcBefore, rcAfter, pStatusBar,
                                                                        lParam);
    // The pane's own top and bottom serve as the height when the bar has no window to ask.
    RECT rcClient = {rcBefore.left, rcBefore.top, rcBefore.right, rcBefore.bottom};
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pStatusBar);
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        ::GetClientRect(pWnd->GetSafeHwnd(), &rcClient);
    SIZE size = m_bmpStatusSeparator.GetSize();
    // With the panes at 100 and 106 and an image 2 wide, the separator starts at 102. If the gap
    // is narrower than the image, the difference is negative and the image overlaps both panes.
    int x = rcBefore.right + ((rcAfter.left - rcBefore.right) - size.cx) / 2;
    RECT rc = {x, rcClient.top, x + size.cx, rcClient.bottom};
    return m_bmpStatusSeparator.DrawSkinParts(dc.GetSafeHdc(), rc, m_rcStatusPadding, 0, 0, true,
                                              (g_PaintManager.m_nOsFlagsA & 0x20) != 0);
}

// Cuts single pixels out of the region's corners so that it looks rounded. The region is changed
// in place and stays the caller's.
void CExtPaintManagerOffice2007_Impl::ExcludeRegionCorners(HRGN hRgn, const RECT& rc, bool bFlag, int nInset)
{
    if (IsHighContrast() || (m_nCornerCutFlags & 1) == 0) {
        CExtPaintManagerOffice2007Base::ExcludeRegionCorners(hRgn, rc, bFlag, nInset);
        return;
    }
    if (hRgn == NULL)
        return;
    // The right and bottom of a RECT lie just outside it, hence the -1. For a 100 x 50 rectangle
    // at the origin without an inset, the corner pixels are at x 0 and 99 and y 0 and 49. The
    // inset moves only the right and bottom corners.
    const int r = rc.right - nInset - 1, b = rc.bottom - nInset - 1;
    const POINT corners[4] = {{rc.left, rc.top}, {r, rc.top}, {rc.left, b}, {r, b}};
    HRGN arrRgn[4] = {};
    bool bAll = true;
    for (int i = 0; i < 4; i++) {
        arrRgn[i] = ::CreateRectRgn(corners[i].x, corners[i].y, corners[i].x + 1, corners[i].y + 1);
        bAll = bAll && arrRgn[i] != NULL;
    }
    // A corner that could not be made leaves the region as it was.
    if (bAll) {
        // The bottom right corner comes last in the array, so a count of 3 leaves it in the
        // region. That happens with an inset or when bFlag is set.
        const int nCount = (nInset > 0 || bFlag) ? 3 : 4;
        for (int i = 0; i < nCount; i++)
            ::CombineRgn(hRgn, hRgn, arrRgn[i], RGN_DIFF);
    }
    // CombineRgn does not take over its source regions, so they are deleted here whether or not
    // they were used. The array starts out as NULL, which lets the loop skip the ones that were
    // not created.
    for (HRGN h : arrRgn)
        if (h != NULL)
            ::DeleteObject(h);
}

// The size an icon handle was made with.
static SIZE IconNaturalSize(HICON hIcon)
{
    SIZE size = {0, 0};
    ICONINFO ii = {};
    if (!::GetIconInfo(hIcon, &ii))
        return size;
    // GetIconInfo creates new bitmaps that the caller must delete. The scoped objects do so on
    // every way out of the function.
    CScopedGdiObject<HBITMAP> mask(ii.hbmMask), colour(ii.hbmColor);
    BITMAP bm = {};
    // The mask is measured because a monochrome icon has no colour bitmap. For a 32 x 32
    // monochrome icon the mask is 32 x 64, and halving its height gives 32.
    if (::GetObject(ii.hbmMask, sizeof(bm), &bm) == sizeof(bm)) {
        size.cx = bm.bmWidth;
        // A monochrome icon keeps its AND and XOR masks one above the other.
        size.cy = ii.hbmColor != NULL ? bm.bmHeight : bm.bmHeight / 2;
    }
    return size;
}

// Pane texts take the skin's colours: the system's button text colour, which
// the bar would use, is black and unreadable on the dark skins.
bool CExtPaintManagerOffice2007_Impl::StatusBar_PaintPaneContent(CDC& dc, int nPane, const RECT& rc, DWORD dwPaneStyle,
                                                                 HICON hIcon, LPCTSTR lpszText, UINT nDrawTextFlags,
                                                                 COLORREF clrText, CObject* pStatusBar, LPARAM lParam)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::StatusBar_PaintPaneContent(dc, nPane, rc, dwPaneStyle, hIcon, lpszText,
                                                                          nDrawTextFlags, clrText, pStatusBar, lParam);
    RECT rcText = rc;
    ::InflateRect(&rcText, -1, -1);
    if (hIcon != NULL) {
        SIZE size = IconNaturalSize(hIcon);
        ::DrawIconEx(dc.GetSafeHdc(), rcText.left, rcText.top + (rcText.bottom - rcText.top - size.cy) / 2, hIcon,
                     size.cx, size.cy, 0, NULL, DI_NORMAL);
        // Leaves one pixel between icon and text. If the icon uses up the whole width, the check
        // further down finds no room left and skips the text.
        rcText.left += size.cx + 1;
    }
    const bool bEnabled = (dwPaneStyle & SBPS_DISABLED) == 0;
    const bool bEmpty = lpszText == NULL || lpszText[0] == _T('\0');
    IExtPaintStatusBar* pBar = ExtPaintGetStatusBar(pStatusBar);
    // A disabled pane loses only its text when the bar hides disabled text; its icon is already
    // drawn by now.
    if (!bEnabled && (bEmpty || (pBar != NULL && pBar->PaintStatus_HidesDisabledText())))
        return true;
    if (bEmpty || rcText.left >= rcText.right || rcText.top >= rcText.bottom)
        return true;
    // A colour given by the caller wins over the skin. If neither supplies one, the text is left
    // out.
    if (clrText == NONE)
        clrText = m_clrStatusPaneText[bEnabled ? 1 : 0];
    if (clrText == NONE)
        return true;
    COLORREF clrOld = dc.SetTextColor(clrText);
    dc.DrawText(lpszText, -1, &rcText, nDrawTextFlags);
    dc.SetTextColor(clrOld);
    return true;
}

// The gradient goes down first, inset by the tip margins, and the frame image is then blended over
// the full rectangle. The frame is optional, and without it the tip shows only the gradient.
bool CExtPaintManagerOffice2007_Impl::PaintTipBkgnd(CDC& dc, const RECT& rc, bool bHighlighted, CObject* pTip,
                                                    LPARAM lParam)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::PaintTipBkgnd(dc, rc, bHighlighted, pTip, lParam);
    RECT rcFill = rc;
    rcFill.left += m_rcTipMargins.left, rcFill.top += m_rcTipMargins.top;
    rcFill.right -= m_rcTipMargins.right, rcFill.bottom -= m_rcTipMargins.bottom;
    PaintGradientRect(dc, rcFill, m_clrTipGradient[1], m_clrTipGradient[0], true, 255);
    if (!m_bmpTipFrame.IsEmpty())
        m_bmpTipFrame.AlphaBlendSkinParts(dc.GetSafeHdc(), rc, m_rcTipFramePadding, 2, true, true);
    return true;
}

COLORREF CExtPaintManagerOffice2007_Impl::GetTipTextColor(CObject* pTip, LPARAM lParam)
{
    return IsHighContrast() ? CExtPaintManagerOffice2007Base::GetTipTextColor(pTip, lParam) : m_clrTipText;
}

bool CExtPaintManagerOffice2007_Impl::PaintProgressBar(CDC& dc, ProgressPaintData_t& data)
{
    const bool bHorz = data.IsHorizontal();
    // Horizontal and vertical bars have their own strip and track, at index 0 and 1.
    CExtBitmap& strip = m_bmpProgressBar[bHorz ? 0 : 1];
    if (IsHighContrast() || strip.IsEmpty() || ::IsRectEmpty(&data.BarRect) || !dc.RectVisible(&data.BarRect))
        return CExtPaintManagerOffice2007Base::PaintProgressBar(dc, data);
    RECT rc = data.BarRect;
    if (data.Has(ProgressPaintData_t::BORDER)) {
        const RECT rcTrackPad = {2, 2, 2, 2};
        // With a border, the track is drawn straight to the target and the bar then shrinks by the
        // track's 2 pixel padding. If the track cannot be drawn, false is returned before any of
        // the bar is painted.
        if (!m_bmpProgressTrack[bHorz ? 0 : 1].AlphaBlendSkinParts(dc.GetSafeHdc(), rc, rcTrackPad, 2, true, true))
            return false;
        rc.left += rcTrackPad.left, rc.top += rcTrackPad.top;
        rc.right -= rcTrackPad.right, rc.bottom -= rcTrackPad.bottom;
    }
    if (::IsRectEmpty(&rc) || !dc.RectVisible(&rc))
        return true;
    // The bar's end cap reaches past the filled part; the buffer keeps it inside.
    CExtMemoryDC dcMem(&dc, &rc, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
    // Each strip holds the full and the empty look one after the other along its length. In the
    // horizontal strip full comes first, at 0 to 92, and empty follows at 92 to 182. The vertical
    // strip has them the other way round, with empty on top.
    const RECT rcEmpty = bHorz ? RECT{92, 0, 182, 8} : RECT{0, 0, 8, 92};
    const RECT rcFull = bHorz ? RECT{0, 0, 92, 8} : RECT{0, 92, 8, 182};
    // The 10 pixels of padding are the end cap at the growing end, on the right or at the top, so
    // the cap keeps its length while the rest stretches.
    const RECT rcFullPad = bHorz ? RECT{1, 1, 10, 1} : RECT{1, 10, 1, 1};
    if (!strip.AlphaBlendSkinParts(dcMem.GetSafeHdc(), rc, rcEmpty, RECT{0, 0, 0, 0}, 2, true, true))
        return false;
    const int nLength = bHorz ? rc.right - rc.left : rc.bottom - rc.top;
    int nOffset = 0, nFill = 0;
    data.CalcFill(nLength, nOffset, nFill);
    RECT rcFill = rc;
    // An endless bar shows a block of length nFill at nOffset, counted from the left or, when
    // vertical, from the bottom. An ordinary bar starts at the left or bottom and is extended by
    // the cap: with nFill at 100 and rc.left at 0, the right side lies at 110 and the cap covers
    // 100 to 110.
    if (data.IsEndless()) {
        if (bHorz) {
            rcFill.left = rc.left + nOffset;
            rcFill.right = rcFill.left + nFill;
        } else {
            rcFill.bottom = rc.bottom - nOffset;
            rcFill.top = rcFill.bottom - nFill;
        }
    } else if (bHorz)
        rcFill.right = rc.left + nFill + rcFullPad.right;
    else
        rcFill.top = rc.bottom - rcFullPad.top - nFill;
    if (!::IsRectEmpty(&rcFill) && dcMem.RectVisible(&rcFill))
        strip.AlphaBlendSkinParts(dcMem.GetSafeHdc(), rcFill, rcFull, rcFullPad, 2, true, true);
    return true;
}

void CExtPaintManagerOffice2007_Impl::PaintResizingGripper(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (IsHighContrast() || GetDisplayBitsPerPixel() <= 8 || m_bmpSizeGrip.IsEmpty()) {
        CExtPaintManagerOffice2007Base::PaintResizingGripper(dc, rc, pHelper, lParam);
        return;
    }
    SIZE size = m_bmpSizeGrip.GetSize();
    int nOldMode = dc.SetStretchBltMode((g_PaintManager.m_nOsFlagsA & 0x20) != 0 ? HALFTONE : COLORONCOLOR);
    // The grip keeps its own size and sits in the bottom right corner of rc, however large rc is.
    m_bmpSizeGrip.AlphaBlend(dc.GetSafeHdc(), rc.right - size.cx, rc.bottom - size.cy, size.cx, size.cy);
    dc.SetStretchBltMode(nOldMode);
}

bool CExtPaintManagerOffice2007_Impl::PaintSliderThumb(CDC& dc, const RECT& rc, bool bHorz, bool bTicksBefore,
                                                       bool bTicksAfter, bool bEnabled, bool bPressed, bool bFocused,
                                                       bool bHover, CObject* pHelper, LPARAM lParam)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::PaintSliderThumb(dc, rc, bHorz, bTicksBefore, bTicksAfter, bEnabled,
                                                                bPressed, bFocused, bHover, pHelper, lParam);
    // The tick sides and the focus state are not passed on, so on this path the thumb looks the
    // same with or without them.
    return PaintSliderThumbButton(dc, rc, bHorz, bEnabled, bPressed, bHover, true, pHelper, lParam);
}

bool CExtPaintManagerOffice2007_Impl::PaintGroupBoxFrame(CDC& dc, const RECT& rc, COLORREF clr, CObject* pHelper,
                                                         LPARAM lParam)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::PaintGroupBoxFrame(dc, rc, clr, pHelper, lParam);
    // A caller without a colour of its own gets the theme's.
    if (clr == NONE)
        clr = GetColor(1032, pHelper, lParam);
    PaintRoundedGroupBoxFrame(dc, rc, clr);
    return true;
}

void CExtPaintManagerOffice2007_Impl::PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    // An unset first colour means that the skin has no header gradient, and the base class then
    // paints the item.
    if (IsHighContrast() || m_clrHeaderGradient[0] == NONE) {
        CExtPaintManagerOffice2007Base::PaintHeaderItemBkgnd(dc, rc, pHelper, lParam);
        return;
    }
    PaintGradientRect(dc, rc, m_clrHeaderGradient[1], m_clrHeaderGradient[0], true);
}

/////////////////////////////////////////////////////////////////////////////
// Edit frames and backgrounds

void CExtPaintManagerOffice2007_Impl::PaintEditFrame(CDC& dc, ControlFramePaintData_t& data)
{
    if (IsHighContrast()) {
        CExtPaintManagerXP::PaintEditFrame(dc, data);
        return;
    }
    // In-place fields of plain popup menus keep the base family's frame.
    IExtPaintPopupMenu* pMenu = ExtPaintGetPopupMenu(data.Source);
    if (pMenu != NULL && (pMenu->PaintMenu_GetTrackFlags(false) & 0x00100000) == 0) {
        CExtPaintManagerOffice2007Base::PaintEditFrame(dc, data);
        return;
    }
    RECT rc = data.Rect;
    // Nothing is drawn when a side is shorter than 2 pixels.
    if (rc.right - rc.left < 2 || rc.bottom - rc.top < 2)
        return;
    bool bEnabled = data.Has(ControlFramePaintData_t::ENABLED);
    COLORREF B, P;
    GetEditFrameColors(data, B, P);
    // Without a colour of its own (even one equal to the window colour) a
    // disabled edit shows the button face.
    if (!bEnabled) {
        COLORREF clrOwn = (COLORREF)-1, clrUnused = (COLORREF)-1;
        // The class is looked up by name at run time, and NULL is a valid answer if no such class
        // is registered. clrOwn keeps its -1 unless the callback sets it, and that is how a colour
        // of the control's own is told from none.
        CRuntimeClass* pEdit = CRuntimeClass::FromName("CExtEdit");
        if (data.Source != NULL && pEdit != NULL && data.Source->IsKindOf(pEdit) && g_pfnGetEditFrameColors != NULL)
            g_pfnGetEditFrameColors(data.Source, clrOwn, clrUnused);
        if (clrOwn == (COLORREF)-1)
            B = GetColor(COLOR_3DFACE, data.Source, data.LParam);
    }
    COLORREF F = GetColor(COLOR_WINDOW, data.Source, data.LParam);
    // For an enabled edit the skin's combo frame colour for hover replaces the window colour in
    // the middle ring. With hover and focus together the outer ring takes it as well, which makes
    // the frame 2 pixels thick.
    if (bEnabled && m_clrComboFrame[1] != NONE) {
        F = m_clrComboFrame[1];
        if (data.Has(ControlFramePaintData_t::HOVER) && data.Has(ControlFramePaintData_t::FOCUSED))
            P = F;
    }
    if (P != NONE)
        dc.Draw3dRect(&rc, P, P);
    RECT r = rc;
    ::InflateRect(&r, -1, -1);
    dc.Draw3dRect(&r, F, F);
    RECT rcInner = r;
    ::InflateRect(&rcInner, -1, -1);
    if (!::IsRectEmpty(&rcInner))
        dc.Draw3dRect(&rcInner, B, B);
    CWnd* pWnd = dynamic_cast<CWnd*>(data.Source);
    if (P == NONE && pWnd != NULL && pWnd->GetSafeHwnd() != NULL) {
        // The outer ring shows the background behind the control.
        int nSaved = dc.SaveDC();
        // Clipping out everything inside the outer ring lets the background painter touch only
        // that one pixel ring, so the rings and the text already drawn survive. SaveDC and
        // RestoreDC confine the clipping to this step.
        dc.ExcludeClipRect(&r);
        PaintDockerBkgndOrFill(true, dc, pWnd);
        dc.RestoreDC(nSaved);
    }
}

bool CExtPaintManagerOffice2007_Impl::PaintDialogBkgnd(bool bClient, CDC& dc, const RECT& rc, const RECT& rcExtra,
                                                       LPARAM lParam)
{
    // The dialog face is the middle of the active frame below its caption.
    if (IsHighContrast() || (m_nDialogBkFlags & 1) == 0 || m_bmpFrame[0].IsEmpty() || ::IsRectEmpty(&rc))
        return CExtPaintManagerOffice2007Base::PaintDialogBkgnd(bClient, dc, rc, rcExtra, lParam);
    SIZE size = m_bmpFrame[0].GetSize();
    const RECT& pad = m_rcFramePadding[0];
    // For a 64 x 64 frame image with a padding of 4 and a caption of 25, the source is 4 to 60
    // across and 29 to 60 down. The unscaled caption height is right here because these are image
    // pixels.
    RECT rcSrc = {pad.left, pad.top + m_nCaptionHeight[0], size.cx - pad.right, size.cy - pad.bottom};
    // Padding and caption can use up a small image entirely, and then no middle is left to
    // stretch.
    if (rcSrc.right <= rcSrc.left || rcSrc.bottom <= rcSrc.top)
        return CExtPaintManagerOffice2007Base::PaintDialogBkgnd(bClient, dc, rc, rcExtra, lParam);
    int nOldMode = dc.SetStretchBltMode((g_PaintManager.m_nOsFlagsA & 0x20) != 0 ? HALFTONE : COLORONCOLOR);
    // Copied on Windows 95, alpha-blended elsewhere.
    bool bDrawn = (g_PaintManager.m_nOsFlagsA & 0x04) != 0 ? m_bmpFrame[0].DrawRect(dc.GetSafeHdc(), rc, rcSrc) >= 0
                                                           : m_bmpFrame[0].AlphaBlendRect(dc.GetSafeHdc(), rc, rcSrc) >= 0;
    dc.SetStretchBltMode(nOldMode);
    // A negative result from the drawing call counts as failure, and the base class then paints
    // the background instead.
    return bDrawn || CExtPaintManagerOffice2007Base::PaintDialogBkgnd(bClient, dc, rc, rcExtra, lParam);
}

// Tries three looks in turn: header image with a gradient, a solid colour, then the base class.
// The first needs the image and all three gradient colours; if one is unset, the solid colour is
// tried.
bool CExtPaintManagerOffice2007_Impl::PaintDialogClientBkgnd(CDC& dc, CWnd* pWnd, LPARAM lParam)
{
    if (IsHighContrast() || pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return CExtPaintManagerOffice2007Base::PaintDialogClientBkgnd(dc, pWnd, lParam);
    RECT rc;
    pWnd->GetClientRect(&rc);
    const COLORREF* c = m_clrClientBk;
    if (!m_bmpClientHeader.IsEmpty() && c[0] != NONE && c[1] != NONE && c[2] != NONE) {
        HDC hDC = dc.GetSafeHdc();
        SIZE size = m_bmpClientHeader.GetSize();
        if ((m_nClientBkFlags & 1) != 0) {
            // The header keeps its size but for its last 8 columns, which stretch over the rest of the width.
            RECT rcHeader = {rc.left, rc.top, rc.right, rc.top + size.cy};
            // An image 200 wide keeps 192 columns and stretches the last 8. An image of 8 columns
            // or fewer has no fixed part and stretches as a whole.
            RECT pad = {size.cx > 8 ? size.cx - 8 : 0, 0, 0, 0};
            m_bmpClientHeader.AlphaBlendSkinParts(hDC, rcHeader, pad, 2, true, false);
            RECT rcBelow = {rc.left, rcHeader.bottom, rc.right, rc.bottom};
            if (!::IsRectEmpty(&rcBelow) && dc.RectVisible(&rcBelow))
                PaintGradientRectTwoStep(dc, rcBelow, c[0], c[1], c[2], true, 2, 3, 256);
        } else {
            // Without the flag the gradient fills the whole client area and the header is blended
            // over it, so the gradient has to come first.
            PaintGradientRectTwoStep(dc, rc, c[0], c[1], c[2], true, 2, 3, 256);
            m_bmpClientHeader.AlphaBlendToRect(hDC, rc);
        }
        return true;
    }
    if (m_clrClientBkSolid != NONE) {
        dc.FillSolidRect(&rc, m_clrClientBkSolid);
        return true;
    }
    return CExtPaintManagerOffice2007Base::PaintDialogClientBkgnd(dc, pWnd, lParam);
}

bool CExtPaintManagerOffice2010_Impl::PaintDialogClientBkgnd(CDC& dc, CWnd* pWnd, LPARAM lParam)
{
    // The fallback goes straight to CExtPaintManagerOffice2007Base, so the gradient and solid
    // colour of the Office 2007 method above are not tried here.
    if (IsHighContrast() || m_bmpClientHeader.IsEmpty() || pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return CExtPaintManagerOffice2007Base::PaintDialogClientBkgnd(dc, pWnd, lParam);
    RECT rc;
    pWnd->GetClientRect(&rc);
    int nOldMode = dc.SetStretchBltMode((g_PaintManager.m_nOsFlagsA & 0x20) != 0 ? HALFTONE : COLORONCOLOR);
    // The image is stretched over the whole client area and copied, not blended, so nothing has to
    // be painted underneath it.
    m_bmpClientHeader.DrawToRect(dc.GetSafeHdc(), rc, SRCCOPY);
    dc.SetStretchBltMode(nOldMode);
    return true;
}
