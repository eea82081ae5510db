// Control bar visuals of the base, XP and native themes: the bar's window
// frame, captions and grippers, bar and status pane borders, separators,
// the drag outline, the insertion mark, the content-expand button and the
// small bar metrics.
#include "toolkit/paint/ExtPaintManager.h"
#include <afxgdiscope.h>
#include "toolkit/core/ExtBitmap.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintMenuMarks.h"
#include "toolkit/paint/ExtUxTheme.h"

#include <initializer_list>
#include <utility>

// The double chevron: 8 x 5 cells, two chevrons pointing right; turned by
// 90 degrees it is 5 x 8 and points down. (x, y) is its top-left cell.
void PaintDoubleChevron(CDC& dc, int x, int y, bool bTurned, COLORREF clr)
{
    // Each string is one row of cells, and a '1' is a pixel to be set. Other pixels stay
    // untouched, so the mark can be drawn over any background.
    static const char* const g_chevron[5] = {"11..11..", ".11..11.", "..11..11", ".11..11.", "11..11.."};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c)
            if (g_chevron[r][c] == '1') {
                // Turning swaps the row and column offsets. The first row has its cells at columns
                // 0, 1, 4 and 5; turned, they become rows 0, 1, 4 and 5 of the leftmost column.
                if (bTurned)
                    dc.SetPixel(x + r, y + c, clr);
                else
                    dc.SetPixel(x + c, y + r, clr);
            }
}

// The content-expand button's glyphs: the small arrow (5 x 3, pointing down),
// the double chevron (8 x 5), and both turned for vertical bars (3 x 5 and
// 5 x 8). The base and native looks, the XP look and the Office 2003 look
// each have their own tables of the same shapes.
namespace {
// Cells are stored row by row, so an array must hold exactly width times height entries: 15 for an
// arrow and 40 for a chevron. This one has rows of 5, 3 and 1 set cells.
const UINT g_cellsExpandArrowH[] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0};
const UINT g_cellsExpandChevronH[] = {1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1,
                                      0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0};
// Three cells per row, set flush right in runs of 1, 2, 3, 2 and 1, so the tip lies at the left.
const UINT g_cellsExpandArrowV[] = {0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1};
// Two identical blocks of four rows, five cells each, give two chevrons that point down, one below
// the other.
const UINT g_cellsExpandChevronV[] = {1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0,
                                      1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0};
// The macro pastes the given prefix onto four pattern names. The sets are separate objects that
// share the same cell arrays, so a change to an array shows in each look.
#define VELK_EXPAND_GLYPH_SET(name)                                                                                    \
    const GlyphPattern_t name##ArrowH(5, 3, 2, g_cellsExpandArrowH), name##ChevronH(8, 5, 2, g_cellsExpandChevronH),   \
        name##ArrowV(3, 5, 2, g_cellsExpandArrowV), name##ChevronV(5, 8, 2, g_cellsExpandChevronV)
VELK_EXPAND_GLYPH_SET(g_glyphExpandBase);
VELK_EXPAND_GLYPH_SET(g_glyphExpandXP);
VELK_EXPAND_GLYPH_SET(g_glyphExpandOffice2003);
#undef VELK_EXPAND_GLYPH_SET
} // namespace

// The order is fixed: arrow and chevron for horizontal bars, then arrow and chevron for vertical
// ones. PaintExpandGlyphs picks entries by position, so each table has to keep it.
const GlyphPattern_t* const g_arrExpandGlyphsBase[4] = {&g_glyphExpandBaseArrowH, &g_glyphExpandBaseChevronH,
                                                        &g_glyphExpandBaseArrowV, &g_glyphExpandBaseChevronV};
const GlyphPattern_t* const g_arrExpandGlyphsXP[4] = {&g_glyphExpandXPArrowH, &g_glyphExpandXPChevronH,
                                                      &g_glyphExpandXPArrowV, &g_glyphExpandXPChevronV};
const GlyphPattern_t* const g_arrExpandGlyphsOffice2003[4] = {
    &g_glyphExpandOffice2003ArrowH, &g_glyphExpandOffice2003ChevronH, &g_glyphExpandOffice2003ArrowV,
    &g_glyphExpandOffice2003ChevronV};

namespace {

IExtPaintBar* BarOf(CObject* pObject)
{
    // Accepts a null object, which lets the painters ask about a source without testing it first.
    // A null result also covers objects that are not bars.
    return pObject != NULL ? ExtPaintGetBar(pObject) : NULL;
}

HWND HwndOf(CObject* pObject)
{
    // The checked downcast gives null for a null object or one that is not a window, and the
    // caller then works with a null handle.
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pObject);
    return pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
}

// 8 bits per pixel or less on the target DC (the test override of the
// display's depth counts here too).
bool IsLowColor(CDC& dc)
{
    // A test depth above 0 replaces the device's own. With 8 set, a 32-bit display counts as low
    // colour; with 0 the DC decides.
    const int nTest = CExtPaintManager::g_nTestBitsPerPixel;
    return (nTest > 0 ? nTest : dc.GetDeviceCaps(BITSPIXEL)) <= 8;
}

void FrameRect3d(CDC& dc, const RECT& rc, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // Rectangles that have shrunk to nothing or turned inside out are skipped, so callers may
    // inset freely on very small bars.
    if (rc.right - rc.left <= 0 || rc.bottom - rc.top <= 0)
        return;
    dc.Draw3dRect(&rc, clrTopLeft, clrBottomRight);
}

// Frame rings drawn inward from rc, one pixel apart, each in its top-left and
// bottom-right colours; answers the rectangle of the innermost ring.
CRect FrameRings(CDC& dc, const RECT& rc, std::initializer_list<std::pair<COLORREF, COLORREF>> rings)
{
    // The inset happens before each ring except the first, so r ends on the innermost ring rather
    // than inside it. Three rings from a 100 x 50 rectangle at the origin give (2, 2, 98, 48), and
    // the XP frame uses those corners.
    CRect r(rc);
    bool bFirst = true;
    for (const auto& ring : rings) {
        if (!bFirst)
            r.DeflateRect(1, 1);
        bFirst = false;
        FrameRect3d(dc, r, ring.first, ring.second);
    }
    return r;
}

// A bar that has a dock site and whose frame and background its tool bar
// paints itself (option bit 3).
bool IsSelfFramedToolBar(IExtPaintBar* pBar)
{
    // A null bar gives false, so callers may pass the result of BarOf directly.
    return pBar != NULL && pBar->PaintBar_IsToolBar() && pBar->PaintBar_GetDockSite() != NULL
           && (pBar->PaintBar_GetOptions() & IExtPaintBar::PB_OPT_NO_THEME_FRAME) != 0;
}

// The window rectangle a bar's non-client painter fills; false when there is
// nothing to paint (an empty window, or a tool bar that frames itself).
bool DockBarAreaToPaint(const CExtPaintManager::GripperPaintData_t& data, CRect& rcWnd)
{
    // The rectangle is filled in even when the answer is false.
    rcWnd = data.WindowRect;
    return !rcWnd.IsRectEmpty() && !IsSelfFramedToolBar(BarOf(data.Source));
}

// Caption text in the caption's text rectangle, as every theme places it: in the
// flash colour while the caption flashes (when it has one), else in clrText.
void DrawCaptionText(CExtPaintManager& pm, CDC& dc, CExtPaintManager::BarCaptionPaintData_t& data, COLORREF clrText,
                     bool bBoldAlways = false)
{
    typedef CExtPaintManager::BarCaptionPaintData_t D;
    CRect rcText(data.TextRect);
    // These cases are settled before fonts and colours are touched, so there is nothing to undo on
    // return.
    if (data.Text == NULL || *data.Text == _T('\0') || rcText.IsRectEmpty())
        return;
    // The flash colour replaces the caller's text colour only when one is set; -1 means the
    // caption flashes without a text colour of its own.
    if (data.Has2(D::FLASH_HIGHLIGHT) && data.FlashTextColor != (COLORREF)-1)
        clrText = data.FlashTextColor;
    const bool bSide = data.Has(D::SIDE_GRIPPER);
    // The regular weight is kept for captions of docked resizable bars. Floating captions, tool
    // bar captions and callers that ask for bold get the bold font. Side captions take the variant
    // turned by 90 degrees.
    const bool bResizableDocked = !bBoldAlways && data.Has(D::RESIZABLE) && !data.Has(D::FLOATING_CAPTION);
    int nFont;
    if (bResizableDocked)
        nFont = bSide ? CExtPaintManager::FONT_COPY_CAPTION_90 : CExtPaintManager::FONT_COPY_CAPTION;
    else
        nFont = bSide ? CExtPaintManager::FONT_COPY_CAPTION_BOLD_90 : CExtPaintManager::FONT_COPY_CAPTION_BOLD;
    // If the manager has no such caption font, the normal font is used. It is not turned, so a
    // side caption then loses its rotation.
    HFONT hFont = pm.GetFont(nFont);
    if (hFont == NULL)
        hFont = pm.GetFont(CExtPaintManager::FONT_NORMAL);
    CScopedSelect font(dc, hFont);
    COLORREF clrOld = dc.SetTextColor(clrText);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    CString strText(data.Text);
    if (bSide) {
        // Bottom to top, never above the text rectangle.
        LOGFONT lf;
        // Zeroing the structure keeps the height at 0 when there is no font to describe, so the
        // position below is still defined.
        memset(&lf, 0, sizeof(lf));
        if (hFont != NULL)
            ::GetObject(hFont, sizeof(lf), &lf);
        // The start point lies on the bottom edge, centred across by font height. A 20 pixel wide
        // rectangle at 0 and a height of -12 give x = 1 + (20 - 12) / 2 = 5. The height may be
        // negative, hence the absolute value.
        const CPoint ptStart(rcText.left + 1 + (rcText.Width() - abs(lf.lfHeight)) / 2, rcText.bottom);
        CRect rcDraw(ptStart, ptStart);
        // The two steps cancel to a small shift: left goes +2 and -2, top goes +2 and -3, so text
        // is anchored one pixel above the start point. The rectangle is turned inside out by this,
        // which is why drawing needs DT_NOCLIP.
        rcDraw.DeflateRect(2, 2);
        rcDraw.OffsetRect(-2, -3);
        int nSaved = dc.SaveDC();
        // Text drawn without clipping could run up past its rectangle. Taking the caption area
        // above it out of the clip stops it there, and restoring the DC brings the area back.
        CRect rcAbove(data.CaptionRect);
        rcAbove.bottom = rcText.top;
        if (!rcAbove.IsRectEmpty())
            dc.ExcludeClipRect(&rcAbove);
        dc.DrawText(strText, &rcDraw, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        dc.RestoreDC(nSaved);
    } else {
        // No prefix processing: a bar title with '&' would lose it to an underline.
        UINT nFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (data.Has2(D::RTL) ? DT_RIGHT : DT_LEFT);
        // A floating caption without the resizable flag belongs to a tool bar; its title is
        // shortened to whole characters without an ellipsis.
        bool bFloatingToolBar = data.Has(D::FLOATING_CAPTION) && !data.Has(D::RESIZABLE);
        if (bFloatingToolBar) {
            // Cut one character at a time from the end until it fits.
            while (strText.GetLength() > 0 && dc.GetTextExtent(strText).cx > rcText.Width())
                strText = strText.Left(strText.GetLength() - 1);
            dc.DrawText(strText, &rcText, nFlags | DT_NOCLIP);
        } else {
            dc.DrawText(strText, &rcText, nFlags | DT_END_ELLIPSIS);
        }
    }
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(clrOld);
}

// Flat border lines of a dock bar (kind 0) or control bar (kind 1).
void PaintFlatBorderLines(CExtPaintManager& pm, CDC& dc, CExtPaintManager::ControlBarBordersPaintData_t& data)
{
    DWORD dwStyle = data.Style;
    // The mask covers the four MFC border bits, left, top, right and bottom. With none of them set
    // there is no line to draw, whatever the 3D bit says.
    if ((dwStyle & 0x0F00) == 0)
        return;
    CRect rc(data.Rect);
    // Side lines keep a distance of two system border heights from a top or bottom line. With a
    // border height of 1 and a bar from 0 to 30 with both lines, the side lines run from 2 to 28.
    const int B = ::GetSystemMetrics(SM_CYBORDER) * 2;
    COLORREF clr = pm.GetColor(1000, data.Bar, data.LParam);
    int nTopLR = (dwStyle & CBRS_BORDER_TOP) != 0 ? rc.top + B : rc.top;
    int nBottomLR = (dwStyle & CBRS_BORDER_BOTTOM) != 0 ? rc.bottom - B : rc.bottom;
    // A 3D border adds a second run of lines one pixel further in; the right
    // and bottom lines of the first run then stand one pixel inside.
    const int n3d = (dwStyle & CBRS_BORDER_3D) != 0 ? 1 : 0;
    // One run draws plain borders and two runs draw 3D ones. For a right edge at 100 the plain
    // line is at 99, while the 3D lines are at 98 and 99; the left lines go to 0 and then 1.
    for (int nRun = 0; nRun <= n3d; ++nRun) {
        if ((dwStyle & CBRS_BORDER_LEFT) != 0)
            dc.FillSolidRect(rc.left + nRun, nTopLR, 1, nBottomLR - nTopLR, clr);
        if ((dwStyle & CBRS_BORDER_TOP) != 0)
            dc.FillSolidRect(rc.left, rc.top + nRun, rc.Width(), 1, clr);
        if ((dwStyle & CBRS_BORDER_RIGHT) != 0)
            dc.FillSolidRect(rc.right - 1 - n3d + nRun, nTopLR, 1, nBottomLR - nTopLR, clr);
        if ((dwStyle & CBRS_BORDER_BOTTOM) != 0)
            dc.FillSolidRect(rc.left, rc.bottom - 1 - n3d + nRun, rc.Width(), 1, clr);
    }
}

// The arrow and, unless bArrowOnly, the chevron of a content-expand button in
// rc, s pixels from its edges: along a horizontal bar the arrow at the bottom
// and the chevron at the top; along a vertical one the arrow at the left and
// the chevron at the right, or the other way round.
void PaintExpandGlyphs(CExtPaintManager& pm, CDC& dc, const GlyphPattern_t* const* ppGlyphs, const RECT& rc, bool bHorz,
                       bool bArrowOnly, int s, int nChevronShift, COLORREF clr, bool bSwapVertical = false)
{
    // The glyph cells hold 0 or 1. Entry 1 is the glyph's colour and entry 0 stands for the empty
    // cells.
    const COLORREF colors[2] = {0, clr};
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (bHorz) {
        const GlyphPattern_t &a = *ppGlyphs[0], &c = *ppGlyphs[1];
        // In an 11 x 22 button at the origin with s = 3, the 5 x 3 arrow lands at (3, 16) and the
        // 8 x 5 chevron at (1, 3), or at (2, 3) with a shift of 1. The shift never applies to the
        // arrow.
        pm.PaintGlyph(dc, rc.left + (cx - a.GetWidth()) / 2, rc.bottom - s - a.GetHeight(), a, colors);
        if (!bArrowOnly)
            pm.PaintGlyph(dc, rc.left + (cx - c.GetWidth()) / 2 + nChevronShift, rc.top + s, c, colors);
    } else {
        const GlyphPattern_t &a = *ppGlyphs[2], &c = *ppGlyphs[3];
        // Swapping mirrors the pair along the button's width, arrow to the right and chevron to
        // the left. The vertical centring and the chevron's shift stay the same.
        pm.PaintGlyph(dc, bSwapVertical ? rc.right - s - a.GetWidth() : rc.left + s, rc.top + (cy - a.GetHeight()) / 2,
                      a, colors);
        if (!bArrowOnly)
            pm.PaintGlyph(dc, bSwapVertical ? rc.left + s : rc.right - s - c.GetWidth(),
                          rc.top + (cy - c.GetHeight()) / 2 + nChevronShift, c, colors);
    }
}

// The push-button face of a content-expand button; false when nothing is
// to be painted. rcGlyph receives the glyph area (moved when pushed) and s
// the glyphs' distance from the edges.
bool PaintExpandButtonFace(CExtPaintManager& pm, CDC& dc, const RECT& rcIn, bool bHorz, bool bEnabled, bool bPushed,
                           bool bHover, CObject* pHelper, bool bTransparentBackground, CRect& rcGlyph, int& s)
{
    // The rectangle is normalized first, since one with swapped edges would otherwise count as
    // empty and not be painted.
    CRect rc(rcIn);
    rc.NormalizeRect();
    if (rc.IsRectEmpty() || !dc.RectVisible(&rc))
        return false;
    CExtPaintManager::PushButtonPaintData_t pbd(pHelper, bHorz, rc, _T(""), NULL, true, bHover, bPushed, false,
                                                bEnabled, true, false, false, 9, NULL, false, 0,
                                                bTransparentBackground);
    pm.PaintPushButton(dc, pbd);
    rcGlyph = rc;
    // The pushed offset is fetched in either state because the edge distance below depends on it
    // too, not only the shift of a pushed glyph.
    SIZE sizePushed = pm.GetPushedOffset();
    if (bPushed)
        rcGlyph.OffsetRect(sizePushed.cx, sizePushed.cy);
    // The distance grows with the pushed offset, so a shifted glyph keeps clear of the edge:
    // offsets of 0 and 1 give 3 pixels and an offset of 2 gives 6.
    s = 3 * max(1, (int)(bHorz ? sizePushed.cy : sizePushed.cx));
    return true;
}

// Opens the theme class, draws one part and closes it again. The answer tells only whether the
// class opened; the result of the drawing call is not passed on. The theme object is shared
// through g_PaintManager, so a caller must not count on an earlier opened class still being open
// afterwards.
bool DrawNativePart(CDC& dc, CObject* pSource, LPCWSTR lpszClass, int nPart, int nState, const RECT& rc,
                    const RECT* pClip = NULL)
{
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (ux.OpenThemeData(HwndOf(pSource), lpszClass) == NULL)
        return false;
    ux.DrawThemeBackground(dc.GetSafeHdc(), nPart, nState, rc, pClip != NULL ? pClip : &rc);
    ux.CloseTheme(true);
    return true;
}

// A docked bar's outline at low colour: a one-pixel pen whose brush is a
// checkerboard in the DC's text and background colours (a solid pen in
// clrSolid, else the stock black pen, when it cannot be made), along the
// window rectangle's edges; with bCutCorners its corners are cut by 2 pixels.
void PaintLowColorOutline(CDC& dc, const RECT& rc, bool bCutCorners, COLORREF clrSolid)
{
    // Each row is a 16-bit word although the bitmap is only 8 pixels wide, because CreateBitmap
    // expects rows padded to a word.
    static const WORD g_pattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    CScopedGdiObject<HBITMAP> bmp(::CreateBitmap(8, 8, 1, 1, g_pattern));
    HPEN hPen = NULL;
    if (bmp != NULL) {
        // A geometric pen is needed here: cosmetic pens take only a solid brush. The bitmap handle
        // travels in the brush's hatch field.
        LOGBRUSH lb = {BS_PATTERN, 0, (ULONG_PTR)bmp.Get()};
        hPen = ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 1, &lb, 0, NULL);
    }
    if (hPen == NULL)
        hPen = ::CreatePen(PS_SOLID, 1, clrSolid);
    // The holder owns whichever pen was made and is declared before the selection, so on leaving
    // the selection ends first and the pen is then deleted while no longer in use.
    CScopedGdiObject<HPEN> pen(hPen);
    CScopedSelect sel(dc.GetSafeHdc(), hPen != NULL ? (HGDIOBJ)hPen : ::GetStockObject(BLACK_PEN));
    // The line passes through pixels, so the right and bottom edges are the last columns and rows
    // inside the rectangle: 99 for a right edge of 100.
    const int l = rc.left, t = rc.top, r = rc.right - 1, b = rc.bottom - 1;
    if (bCutCorners) {
        // Polyline does not close a figure by itself, so the first point is repeated at the end.
        // Eight sides need nine points, and the plain rectangle below needs five.
        const POINT pts[9] = {{l + 2, t}, {r - 2, t}, {r, t + 2}, {r, b - 2}, {r - 2, b},
                              {l + 2, b}, {l, b - 2}, {l, t + 2}, {l + 2, t}};
        dc.Polyline(pts, 9);
    } else {
        const POINT pts[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
        dc.Polyline(pts, 5);
    }
}

} // namespace

// The XP window frame of a bar; clrFrame stands for colour 16 in the floating
// frames and their corners.
static void PaintXPDockBarFrame(CExtPaintManagerXP& pm, CDC& dc, CExtPaintManager::GripperPaintData_t& data,
                         COLORREF clrFrame)
{
    typedef CExtPaintManager::GripperPaintData_t D;
    CRect rcWnd;
    if (!DockBarAreaToPaint(data, rcWnd))
        return;
    // The client area is cut out before the fill, so the frame can be painted across the whole
    // window rectangle without touching the bar's content.
    int nSaved = dc.SaveDC();
    dc.ExcludeClipRect(&data.ClientRect);
    const COLORREF clrShadow = pm.GetColor(COLOR_3DSHADOW, data.Source, data.LParam);
    dc.FillSolidRect(&rcWnd, pm.GetColor(1000, data.Source, data.LParam));
    if (data.Has(D::FLOATING)) {
        COLORREF clrIn = pm.GetColor(data.Has(D::RESIZABLE) ? 2009 : 2010, data.Source, data.LParam);
        // A floating frame is three pixels deep, two in the frame colour and one in the inner
        // colour. The rectangle that comes back is that of the inner ring.
        CRect r = FrameRings(dc, rcWnd, {{clrFrame, clrFrame}, {clrFrame, clrFrame}, {clrIn, clrIn}});
        // The four corner pixels of the inner ring are set back to the frame colour, which makes
        // the inside of the frame look rounded.
        dc.SetPixel(r.left, r.top, clrFrame);
        dc.SetPixel(r.right - 1, r.top, clrFrame);
        dc.SetPixel(r.left, r.bottom - 1, clrFrame);
        dc.SetPixel(r.right - 1, r.bottom - 1, clrFrame);
    } else {
        // A fixed-size docked bar gets one ring in face colour over the fill; a resizable one
        // keeps the bare fill.
        if (!data.Has(D::RESIZABLE)) {
            COLORREF clr = pm.GetColor(COLOR_3DFACE, data.Source, data.LParam);
            FrameRect3d(dc, rcWnd, clr, clr);
        }
        IExtPaintBar* pBar = BarOf(data.Source);
        // High contrast gives docked tool bars other than menu bars a visible outline, since the
        // flat fill would not set them apart.
        if (pm.IsHighContrast() && pBar != NULL && pBar->PaintBar_IsToolBar() && !pBar->PaintBar_IsFloating()
            && pBar->PaintBar_GetKind() != IExtPaintBar::PB_MENU_BAR) {
            // A focus-style frame: every other pixel along the edges.
            for (int x = rcWnd.left; x < rcWnd.right; ++x)
                for (int y : {(int)rcWnd.top, (int)rcWnd.bottom - 1})
                    if (((x - rcWnd.left) + (y - rcWnd.top)) % 2 == 0)
                        dc.SetPixel(x, y, clrShadow);
            // The corners already belong to the horizontal pass, so the vertical one starts one
            // row in and stops one row early. Both count from the same corner, so the dots keep
            // their rhythm around the edge.
            for (int y = rcWnd.top + 1; y < rcWnd.bottom - 1; ++y)
                for (int x : {(int)rcWnd.left, (int)rcWnd.right - 1})
                    if (((x - rcWnd.left) + (y - rcWnd.top)) % 2 == 0)
                        dc.SetPixel(x, y, clrShadow);
        }
        // The outline is for low colour displays and skips docked resizable bars. Bit 0x02 of the
        // style flags asks for square corners.
        if (IsLowColor(dc) && !data.Has(D::RESIZABLE_DOCKED))
            PaintLowColorOutline(dc, rcWnd, (pm.m_nXpStyleFlags & 0x02) == 0, clrShadow);
    }
    dc.RestoreDC(nSaved);
}

/////////////////////////////////////////////////////////////////////////////
// Base theme

void CExtPaintManager::AdjustControlBarClientRect(CObject* pBar, RECT& rc)
{
    IExtPaintBar* p = BarOf(pBar);
    // The larger inset of two pixels goes along the length of the bar and one pixel across it. A
    // null bar is treated as horizontal.
    if (p != NULL && p->PaintBar_IsDockedVertically())
        ::InflateRect(&rc, -1, -2);
    else
        ::InflateRect(&rc, -2, -1);
}

int CExtPaintManager::GetToolBarGripperWidth(CObject* pBar)
{
    IExtPaintBar* p = BarOf(pBar);
    // Menu bars get no gripper space. Anything else, including an object that is not a bar, gets 6
    // pixels.
    return p != NULL && p->PaintBar_GetKind() == IExtPaintBar::PB_MENU_BAR ? 0 : 6;
}

int CExtPaintManager::PaintToolBarExpandButton(CDC& dc, const RECT& rcIn, bool bHorz, bool bNoHiddenButtons,
                                               bool bEnabled, bool bPushed, bool bHover, CObject* pHelper,
                                               LPARAM lParam, bool bTransparentBackground)
{
    CRect rcGlyph;
    int s = 3;
    // A result of 0 tells the caller that nothing was painted because the button was empty or
    // outside the clip; 1 means the face and glyphs are done.
    if (!PaintExpandButtonFace(*this, dc, rcIn, bHorz, bEnabled, bPushed, bHover, pHelper, bTransparentBackground,
                               rcGlyph, s))
        return 0;
    if (bEnabled) {
        // The flag for no hidden buttons is passed on as arrow only: the chevron appears only when
        // there are buttons to be reached behind it.
        PaintExpandGlyphs(*this, dc, g_arrExpandGlyphsBase, rcGlyph, bHorz, bNoHiddenButtons, s, 0,
                          GetColor(1015, pHelper, lParam));
    } else {
        // A disabled glyph looks engraved: a highlight copy one pixel down and right is drawn
        // first and the shadow copy over it. The order matters, as the highlight would otherwise
        // cover the glyph. The chevron is left out in this state.
        CRect rcShade(rcGlyph);
        rcShade.OffsetRect(1, 1);
        PaintExpandGlyphs(*this, dc, g_arrExpandGlyphsBase, rcShade, bHorz, true, s, 0,
                          GetColor(COLOR_3DHILIGHT, pHelper, lParam));
        PaintExpandGlyphs(*this, dc, g_arrExpandGlyphsBase, rcGlyph, bHorz, true, s, 0,
                          GetColor(COLOR_3DSHADOW, pHelper, lParam));
    }
    return 1;
}

void CExtPaintManager::PaintInsertionMark(CDC& dc, const RECT& rcIn, bool bAtStart, bool bHorz)
{
    COLORREF clr = GetColor(COLOR_BTNTEXT, NULL, 0);
    CRect rc(rcIn);
    // On a horizontal bar the mark is an upright beam with stepped ends. For x = 50 the stem
    // covers columns 49 and 50, the outer caps 47 to 52 and the inner caps 48 to 51. It reaches
    // one pixel above and below the given rectangle.
    if (bHorz) {
        rc.InflateRect(0, 1);
        int x = bAtStart ? rc.left : rc.right;
        dc.FillSolidRect(x - 1, rc.top, 2, rc.Height(), clr);
        dc.FillSolidRect(x - 3, rc.top, 6, 1, clr);
        dc.FillSolidRect(x - 2, rc.top + 1, 4, 1, clr);
        dc.FillSolidRect(x - 3, rc.bottom - 1, 6, 1, clr);
        dc.FillSolidRect(x - 2, rc.bottom - 2, 4, 1, clr);
    } else {
        // The same beam laid flat for vertical bars, one pixel longer than the rectangle at both
        // ends.
        rc.InflateRect(1, 0);
        if (!bAtStart)
            rc.right -= 1;
        int y = bAtStart ? rc.top : rc.bottom;
        dc.FillSolidRect(rc.left, y - 1, rc.Width(), 2, clr);
        dc.FillSolidRect(rc.left, y - 3, 1, 6, clr);
        dc.FillSolidRect(rc.left + 1, y - 2, 1, 4, clr);
        dc.FillSolidRect(rc.right - 1, y - 3, 1, 6, clr);
        dc.FillSolidRect(rc.right - 2, y - 2, 1, 4, clr);
    }
}

void CExtPaintManager::PaintDragRect(CDC& dc, const RECT& rc)
{
    if (!dc.RectVisible(&rc))
        return;
    COLORREF clr = GetColor(COLOR_BTNTEXT, NULL, 0);
    // Two rings of the same colour make an outline two pixels thick that lies wholly inside the
    // rectangle.
    FrameRings(dc, rc, {{clr, clr}, {clr, clr}});
}

void CExtPaintManager::PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                      LPARAM lParam)
{
    if (!bTransparentBk)
        dc.FillSolidRect(&rc, GetColor(1000, pHelper, lParam));
    CRect r(rc);
    // The strip is narrowed to two pixels, so the 3D rectangle collapses into two lines side by
    // side. For a rectangle from 0 to 6 the centre is 3, with colour 1009 in column 2 and colour
    // 1006 in column 3. The far end stops a pixel short.
    if (bHorz) {
        int x = r.CenterPoint().x;
        r.left = x - 1;
        r.right = x + 1;
        r.bottom -= 1;
    } else {
        int y = r.CenterPoint().y;
        r.top = y - 1;
        r.bottom = y + 1;
        r.right -= 1;
    }
    FrameRect3d(dc, r, GetColor(1009, pHelper, lParam), GetColor(1006, pHelper, lParam));
}

namespace {

// The base look's caption or gripper; with bSysColors the caption colours
// are the platform's own rather than the theme's; with bFlashBkOnly the only
// background drawn is the flashing one (something else painted the caption).
void PaintBaseGripper(CExtPaintManager& pm, CDC& dc, CExtPaintManager::BarCaptionPaintData_t& data, bool bSysColors,
                      bool bFlashBkOnly = false)
{
    typedef CExtPaintManager::BarCaptionPaintData_t D;
    CRect rc(data.CaptionRect);
    if (rc.IsRectEmpty())
        return;
    // The switch affects caption colours alone; the tool bar gripper just below takes its two
    // colours from the theme in either case.
    auto color = [&](int n) { return bSysColors ? ::GetSysColor(n) : pm.GetColor(n, data.Source, data.LParam); };
    if (!data.Has(D::FLOATING_CAPTION) && !data.Has(D::RESIZABLE)) {
        const COLORREF clrShadow = pm.GetColor(1009, data.Source, data.LParam);
        const COLORREF clrLight = pm.GetColor(1006, data.Source, data.LParam);
        // A tool bar's gripper: two raised bars.
        if (data.Has(D::SIDE_GRIPPER)) {
            // Each bar is three pixels wide, and with offsets of 4 and 7 they stand directly side
            // by side, covering offsets 4 to 9.
            for (int x : {rc.left + 4, rc.left + 7})
                FrameRect3d(dc, CRect(x, rc.top + 1, x + 3, rc.bottom), clrLight, clrShadow);
        } else {
            for (int y : {rc.top + 4, rc.top + 7})
                FrameRect3d(dc, CRect(rc.left + 1, y, rc.right, y + 3), clrLight, clrShadow);
        }
        return;
    }
    // A docked caption keeps a one-pixel margin on each side; a floating one fills its whole
    // rectangle.
    if (!data.Has(D::FLOATING_CAPTION))
        rc.DeflateRect(1, 1);
    int nText = COLOR_HIGHLIGHTTEXT;
    const bool bFlash = data.Has2(D::FLASH_HIGHLIGHT);
    // When another painter has already laid the background, only the text is drawn. The Studio
    // look relies on this by setting the flag before it calls here.
    if (!data.Has2(D::BKGND_PAINTED)) {
        // A flash colour comes before the other choices, so it also shows where the caller wants
        // no other background.
        if (bFlash && data.FlashBkColor != (COLORREF)-1) {
            dc.FillSolidRect(&rc, data.FlashBkColor);
        } else if (bFlashBkOnly) {
            // no background of its own
        } else if (!data.Has(D::RESIZABLE)) {
            dc.FillSolidRect(&rc, color(COLOR_HIGHLIGHT));
        } else {
            bool bActive = data.Has(D::ACTIVE);
            COLORREF clrA = color(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            COLORREF clrB = color(bActive ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
            // Right-to-left captions run their gradient the other way. Side captions are not
            // mirrored, as their text runs from bottom to top in both cases.
            if (data.Has2(D::RTL) && !data.Has(D::SIDE_GRIPPER))
                std::swap(clrA, clrB);
            // A gradient needs more colours than an 8-bit display offers, so the leading colour
            // alone fills the caption there.
            if (IsLowColor(dc))
                dc.FillSolidRect(&rc, clrA);
            else
                CExtPaintManager::PaintGradientRect(dc, rc, clrA, clrB, data.Has(D::SIDE_GRIPPER));
        }
    }
    // Resizable captions take the text colour that belongs to their active or inactive background;
    // the rest keep the highlight text that pairs with the highlight fill.
    if (data.Has(D::RESIZABLE))
        nText = data.Has(D::ACTIVE) ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT;
    DrawCaptionText(pm, dc, data, color(nText));
}

} // namespace

void CExtPaintManager::PaintGripper(CDC& dc, BarCaptionPaintData_t& data)
{
    PaintBaseGripper(*this, dc, data, false);
}

void CExtPaintManager::PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data)
{
    typedef GripperPaintData_t D;
    CRect rcWnd;
    if (!DockBarAreaToPaint(data, rcWnd))
        return;
    int nSaved = dc.SaveDC();
    // Only the frame area around the client rectangle is left open to the fill and rings below;
    // the saved state brings the caller's clip back at the end.
    dc.ExcludeClipRect(&data.ClientRect);
    dc.FillSolidRect(&rcWnd, GetColor(1000, data.Source, data.LParam));
    // Floating bars get a raised frame of two rings and docked fixed-size ones a single ring. A
    // docked resizable bar gets only the fill.
    if (data.Has(D::FLOATING)) {
        FrameRings(dc, rcWnd,
                   {{GetColor(1000, data.Source, data.LParam), GetColor(1012, data.Source, data.LParam)},
                    {GetColor(1006, data.Source, data.LParam), GetColor(1009, data.Source, data.LParam)}});
    } else if (!data.Has(D::RESIZABLE)) {
        FrameRect3d(dc, rcWnd, GetColor(1006, data.Source, data.LParam), GetColor(1009, data.Source, data.LParam));
    }
    dc.RestoreDC(nSaved);
}

void CExtPaintManager::PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data)
{
    // Kind 2 is the status pane. The darker colour at the top and left gives it a sunken look, and
    // the style bits play no part.
    if (data.Kind == 2) {
        FrameRect3d(dc, data.Rect, GetColor(1009, data.Bar, data.LParam), GetColor(1006, data.Bar, data.LParam));
        return;
    }
    PaintFlatBorderLines(*this, dc, data);
}

/////////////////////////////////////////////////////////////////////////////
// XP

void CExtPaintManagerXP::AdjustControlBarClientRect(CObject*, RECT& rc)
{
    ::InflateRect(&rc, -1, -1);
}

int CExtPaintManagerXP::PaintToolBarExpandButton(CDC& dc, const RECT& rcIn, bool bHorz, bool bNoHiddenButtons,
                                                 bool bEnabled, bool bPushed, bool bHover, CObject* pHelper,
                                                 LPARAM lParam, bool bTransparentBackground)
{
    CRect rcGlyph;
    int s = 3;
    if (!PaintExpandButtonFace(*this, dc, rcIn, bHorz, bEnabled, bPushed, bHover, pHelper, bTransparentBackground,
                               rcGlyph, s))
        return 0;
    // The XP look shifts the chevron by a pixel, draws a disabled button with a single
    // shadow-coloured arrow instead of an engraved one, and mirrors the vertical arrangement when
    // style bit 0x04 is set.
    PaintExpandGlyphs(*this, dc, m_arrExpandGlyphs, rcGlyph, bHorz, bNoHiddenButtons || !bEnabled, s, 1,
                      GetColor(bEnabled ? 1015 : COLOR_3DSHADOW, pHelper, lParam), (m_nXpStyleFlags & 0x04) != 0);
    return 1;
}

void CExtPaintManagerXP::PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                        LPARAM lParam)
{
    if (!bTransparentBk)
        dc.FillSolidRect(&rc, GetColor(1000, pHelper, lParam));
    CRect r(rc);
    // The XP separator is a single line that stops a pixel short at both ends: in a rectangle 22
    // pixels high it covers rows 1 to 20.
    COLORREF clr = GetColor(2002, pHelper, lParam);
    if (bHorz)
        dc.FillSolidRect(r.CenterPoint().x, r.top + 1, 1, r.Height() - 2, clr);
    else
        dc.FillSolidRect(r.left + 1, r.CenterPoint().y, r.Width() - 2, 1, clr);
}

void CExtPaintManagerXP::PaintGripper(CDC& dc, BarCaptionPaintData_t& data)
{
    typedef BarCaptionPaintData_t D;
    CRect rc(data.CaptionRect);
    if (rc.IsRectEmpty())
        return;
    if (!data.Has(D::FLOATING_CAPTION) && !data.Has(D::RESIZABLE)) {
        // A tool bar that frames itself has painted its own surface, so filling here would cover
        // it. For the others the fill leaves a one-pixel margin.
        if (!IsSelfFramedToolBar(BarOf(data.Source))) {
            CRect rcFill(rc);
            rcFill.DeflateRect(1, 1);
            dc.FillSolidRect(&rcFill, GetColor(1000, data.Source, data.LParam));
        }
        COLORREF clr = GetColor(2013, data.Source, data.LParam);
        if (data.Has(D::SIDE_GRIPPER)) {
            // Dashes of 3 x 1 stand on every second row, counted back from the bottom. A caption
            // from 0 to 20 gets ten, on rows 0, 2 and so on up to 18; an odd height leaves its
            // spare row at the top.
            int n = rc.Height() / 2;
            for (int i = 0; i < n; ++i)
                dc.FillSolidRect(rc.left + 5, rc.bottom - 2 - 2 * (n - 1 - i) - 1 + 1, 3, 1, clr);
        } else {
            // The same pattern turned: dashes of 1 x 3 on every second column, counted back from
            // the right edge.
            int n = rc.Width() / 2;
            for (int i = 0; i < n; ++i)
                dc.FillSolidRect(rc.right - 2 * (n - i), rc.top + 5, 1, 3, clr);
        }
        return;
    }
    const bool bFlash = data.Has2(D::FLASH_HIGHLIGHT);
    const bool bActive = data.Has(D::ACTIVE);
    const bool bResizable = data.Has(D::RESIZABLE);
    if (!data.Has(D::FLOATING_CAPTION))
        rc.DeflateRect(1, 1);
    // A background that is already there is kept, together with its edge; the Office 2003 and
    // Studio looks set this flag before they come here for the text.
    if (!data.Has2(D::BKGND_PAINTED)) {
        COLORREF clrBk;
        if (bFlash && data.FlashBkColor != (COLORREF)-1)
            clrBk = data.FlashBkColor;
        else if (!bResizable)
            clrBk = GetColor(COLOR_3DSHADOW, data.Source, data.LParam);
        else
            clrBk = GetColor(bActive ? COLOR_HIGHLIGHT : 2000, data.Source, data.LParam);
        dc.FillSolidRect(&rc, clrBk);
        // An inactive docked caption has a fill close to its surroundings, so it gets an outline;
        // active and floating captions do without.
        if (bResizable && !bActive && !data.Has(D::FLOATING_CAPTION)) {
            COLORREF clrFrame = GetColor(COLOR_3DSHADOW, data.Source, data.LParam);
            dc.Draw3dRect(&rc, clrFrame, clrFrame);
        }
    }
    int nText = COLOR_BTNTEXT;
    // Active captions and captions of fixed-size bars have a dark fill and need light text.
    // Inactive resizable ones keep the button text colour.
    if (bActive || !bResizable) {
        // The Office 2003 and Studio 2005 looks at visual style level 3 write on window colour.
        const UINT nName = GetThemeNameStringId();
        nText = (nName == 29752 || nName == 29754) && GetOsVisualStyleLevel() == 3 ? COLOR_WINDOW
                                                                                   : COLOR_HIGHLIGHTTEXT;
    }
    DrawCaptionText(*this, dc, data, GetColor(nText, data.Source, data.LParam));
}

void CExtPaintManagerXP::PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data)
{
    PaintXPDockBarFrame(*this, dc, data, GetColor(COLOR_3DSHADOW, data.Source, data.LParam));
}

void CExtPaintManagerXP::PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data)
{
    if (data.Kind == 2) {
        // One colour on all sides gives the status pane a flat frame in place of the base look's
        // sunken one.
        COLORREF clr = GetColor(COLOR_3DSHADOW, data.Bar, data.LParam);
        FrameRect3d(dc, data.Rect, clr, clr);
        return;
    }
    PaintFlatBorderLines(*this, dc, data);
}

/////////////////////////////////////////////////////////////////////////////
// Native

void CExtPaintManagerNativeXP::AdjustControlBarClientRect(CObject* pBar, RECT& rc)
{
    // The native look keeps the base insets of one and two pixels instead of XP's even inset. Its
    // dock bar painter also uses them to shrink the rebar background.
    CExtPaintManager::AdjustControlBarClientRect(pBar, rc);
}

int CExtPaintManagerNativeXP::PaintToolBarExpandButton(CDC& dc, const RECT& rcIn, bool bHorz, bool bNoHiddenButtons,
                                                       bool bEnabled, bool bPushed, bool bHover, CObject* pHelper,
                                                       LPARAM lParam, bool bTransparentBackground)
{
    CRect rc(rcIn);
    rc.NormalizeRect();
    // The native drawing stands last in the chain, so it is tried only when the earlier tests
    // pass. Any failure leads to the base painter, which repeats the size and visibility tests
    // itself and returns 0 for a button that cannot be seen.
    if (!IsThemed() || rc.IsRectEmpty() || !dc.RectVisible(&rc)
        || !DrawNativePart(dc, pHelper, L"TOOLBAR", 1,
                           bPushed  ? 3
                           : bHover ? 2
                                    : 1,
                           rc))
        return CExtPaintManager::PaintToolBarExpandButton(dc, rcIn, bHorz, bNoHiddenButtons, bEnabled, bPushed, bHover,
                                                          pHelper, lParam, bTransparentBackground);
    // The glyphs use system colours directly and stay in place when the button is pushed, as the
    // theme's own face shows the press.
    PaintExpandGlyphs(*this, dc, g_arrExpandGlyphsBase, rc, bHorz, bNoHiddenButtons, 3, 0,
                      ::GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    return 1;
}

void CExtPaintManagerNativeXP::PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk,
                                              CObject* pHelper, LPARAM lParam)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintSeparator(dc, rc, bHorz, bTransparentBk, pHelper, lParam);
        return;
    }
    // The theme has separate parts for the two directions. The themed path neither fills a
    // background nor reads the transparency flag.
    DrawNativePart(dc, pHelper, L"TOOLBAR", bHorz ? 5 : 6, 1, rc);
}

void CExtPaintManagerNativeXP::PaintGripper(CDC& dc, BarCaptionPaintData_t& data)
{
    typedef BarCaptionPaintData_t D;
    if (!IsThemed()) {
        CExtPaintManager::PaintGripper(dc, data);
        return;
    }
    CRect rc(data.CaptionRect);
    if (rc.IsRectEmpty())
        return;
    if (!data.Has(D::FLOATING_CAPTION) && !data.Has(D::RESIZABLE)) {
        // The rebar gripper, as long as the caption along the bar.
        IExtPaintBar* pBar = BarOf(data.Source);
        // Only a source that is a bar lends its window to the theme lookup; otherwise the class is
        // opened without a window.
        HWND hWnd = pBar != NULL ? HwndOf(data.Source) : NULL;
        CExtUxTheme& ux = g_PaintManager.m_UxTheme;
        if (ux.OpenThemeData(hWnd, L"REBAR") == NULL)
            return;
        const bool bSide = data.Has(D::SIDE_GRIPPER);
        int nPart = bSide ? 1 : 2;
        SIZE size = {0, 0};
        // The size starts at zero, so if the theme gives no answer the test below falls back to 4
        // pixels.
        ux.GetThemePartSize(dc.GetSafeHdc(), nPart, 0, NULL, 1 /* TS_TRUE */, &size);
        CRect r(rc);
        // The gripper keeps its natural thickness and is centred across the caption: 4 pixels in a
        // width of 10 start at offset 3. Along the bar it takes the whole length, and drawing is
        // clipped to the caption.
        if (bSide) {
            int cx = size.cx > 0 ? size.cx : 4;
            r.left = rc.left + (rc.Width() - cx) / 2;
            r.right = r.left + cx;
        } else {
            int cy = size.cy > 0 ? size.cy : 4;
            r.top = rc.top + (rc.Height() - cy) / 2;
            r.bottom = r.top + cy;
        }
        ux.DrawThemeBackground(dc.GetSafeHdc(), nPart, 0, r, &rc);
        ux.CloseTheme(true);
        return;
    }
    // A floating caption stands on the frame's themed caption: the base
    // caption with only its flashing background. A docked one is the base in
    // the platform's caption colours.
    if (data.Has(D::FLOATING_CAPTION))
        PaintBaseGripper(*this, dc, data, false, true);
    else
        PaintBaseGripper(*this, dc, data, true);
}

void CExtPaintManagerNativeXP::PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data)
{
    typedef GripperPaintData_t D;
    if (!IsThemed()) {
        CExtPaintManager::PaintDockBarClientArea(dc, data);
        return;
    }
    // The window rectangle is tested directly here, without the helper the other looks use, so
    // tool bars that frame themselves are painted as well.
    CRect rcWnd(data.WindowRect);
    if (rcWnd.IsRectEmpty())
        return;
    int nSaved = dc.SaveDC();
    dc.ExcludeClipRect(&data.ClientRect);
    dc.FillSolidRect(&rcWnd, ::GetSysColor(COLOR_BTNFACE));
    // A theme class that does not open leaves the base drawing.
    bool bThemed = true;
    if (!data.Has(D::FLOATING) && !data.Has(D::RESIZABLE)) {
        IExtPaintBar* pBar = BarOf(data.Source);
        HWND hDockBar = pBar != NULL ? pBar->PaintBar_GetDockBar() : NULL;
        HWND hBar = HwndOf(data.Source);
        if (hDockBar != NULL && hBar != NULL) {
            CRect rcDock;
            ::GetWindowRect(hDockBar, &rcDock);
            CRect rcBar;
            ::GetWindowRect(hBar, &rcBar);
            // The dock bar's rectangle is moved into the bar's own window coordinates. A dock bar
            // at screen x = 0 and a bar at x = 200 give a left edge of -200. The background is
            // thus drawn as one surface for the dock bar and clipped to this bar, so neighbouring
            // bars match.
            rcDock.OffsetRect(-rcBar.left, -rcBar.top);
            AdjustControlBarClientRect(data.Source, rcDock);
            bThemed = DrawNativePart(dc, data.Source, L"REBAR", 0, 0, rcDock, &rcWnd);
            // The rebar's edge colour (property 3806), where the style has one, frames the bar.
            CExtUxTheme& ux = g_PaintManager.m_UxTheme;
            // The class has to be opened again because DrawNativePart closes it after each part.
            if (ux.OpenThemeData(hBar, L"REBAR") != NULL) {
                COLORREF clrEdge = 0;
                const bool bEdge = SUCCEEDED(ux.GetThemeColor(0, 0, 3806, &clrEdge));
                ux.CloseTheme(true);
                // The edge is drawn only when the style defines the colour; clrEdge has no useful
                // value otherwise.
                if (bEdge)
                    FrameRect3d(dc, rcWnd, ::GetSysColor(COLOR_BTNHIGHLIGHT), clrEdge);
            }
        }
    } else if (data.Has(D::FLOATING)) {
        CRect rcCl(data.ClientRect);
        // The window parts come in an active and an inactive state, chosen by whether the floating
        // frame has the focus.
        int nState = data.Has(D::FOCUS) ? 1 : 2;
        // The frame is cut into the four strips between window and client rectangle: the top and
        // bottom ones span the full width, and the side ones only the height of the client area.
        const struct
        {
            int nPart;
            RECT rc;
        } strips[4] = {
            {10, {rcWnd.left, rcCl.top, rcCl.left, rcCl.bottom}},
            {11, {rcCl.right, rcCl.top, rcWnd.right, rcCl.bottom}},
            {2, {rcWnd.left, rcWnd.top, rcWnd.right, rcCl.top}},
            {12, {rcWnd.left, rcCl.bottom, rcWnd.right, rcWnd.bottom}},
        };
        // Strips without width or height are skipped. Once the class fails to open, the remaining
        // strips are not tried and the base frame is drawn below.
        for (const auto& s : strips)
            if (bThemed && s.rc.right > s.rc.left && s.rc.bottom > s.rc.top)
                bThemed = DrawNativePart(dc, data.Source, L"WINDOW", s.nPart, nState, s.rc);
    }
    // The clip is restored before the fallback, since the base painter saves the DC and excludes
    // the client area on its own.
    dc.RestoreDC(nSaved);
    if (!bThemed)
        CExtPaintManager::PaintDockBarClientArea(dc, data);
}

void CExtPaintManagerNativeXP::PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data)
{
    // Under a theme, bars and status panes are left without any border from this painter.
    if (IsThemed())
        return;
    CExtPaintManager::PaintControlBarBorders(dc, data);
}

/////////////////////////////////////////////////////////////////////////////
// Office 2003 family (Studio 2005/2008 and Office 2007/2010 build on it)

namespace {

bool IsMenuOrPanelBar(IExtPaintBar* pBar)
{
    // The bar is used without a null test, so callers have to check the pointer first; in their
    // conditions that check stands ahead of this call.
    const int nKind = pBar->PaintBar_GetKind();
    return nKind == IExtPaintBar::PB_MENU_BAR || nKind == IExtPaintBar::PB_PANEL_BAR;
}

// The bar's client rectangle in its window coordinates.
CRect ClientInWindow(HWND hWnd)
{
    // The client rectangle is taken to screen coordinates and then moved by the window's origin. A
    // window at (100, 100) whose client area starts at screen (103, 125) gives a top left of (3,
    // 25).
    CRect rcWnd, rcClient;
    ::GetWindowRect(hWnd, &rcWnd);
    ::GetClientRect(hWnd, &rcClient);
    ::MapWindowPoints(hWnd, NULL, (POINT*)&rcClient, 2);
    rcClient.OffsetRect(-rcWnd.left, -rcWnd.top);
    return rcClient;
}

} // namespace

void CExtPaintManagerOffice2003::AdjustControlBarClientRect(CObject* pBar, RECT& rc)
{
    // In normal colour modes the rectangle is left untouched and the bar gets no border space. The
    // XP inset returns only with high contrast or a display of 8 bits or less.
    if (IsHighContrast() || GetDisplayBitsPerPixel() <= 8)
        CExtPaintManagerXP::AdjustControlBarClientRect(pBar, rc);
}

int CExtPaintManagerOffice2003::GetToolBarGripperWidth(CObject* pBar)
{
    IExtPaintBar* p = BarOf(pBar);
    // A floating bar has a caption to be dragged by, so it reserves no gripper space, unless the
    // option against row backgrounds is set or the colour mode rules out this look.
    if (!IsHighContrast() && GetDisplayBitsPerPixel() > 8 && p != NULL && p->PaintBar_IsFloating()
        && (p->PaintBar_GetOptions() & IExtPaintBar::PB_OPT_NO_ROW_BKGND) == 0)
        return 0;
    return CExtPaintManagerXP::GetToolBarGripperWidth(pBar);
}

bool CExtPaintManagerOffice2003::IsToolBarRowBkgndNeeded(CObject* pToolBar)
{
    if (IsHighContrast())
        return false;
    IExtPaintBar* p = BarOf(pToolBar);
    // The null test leads the chain because each later condition calls through the pointer. Only
    // floating tool bars with a dock bar and a themed background qualify, and menu and panel bars
    // are excluded.
    return p != NULL && p->PaintBar_IsToolBar() && p->PaintBar_IsFloating() && GetDisplayBitsPerPixel() > 8
           && !IsMenuOrPanelBar(p) && (p->PaintBar_GetOptions() & IExtPaintBar::PB_OPT_NO_ROW_BKGND) == 0
           && p->PaintBar_GetDockBar() != NULL && p->PaintBar_HasThemedBarBackground();
}

// The content-expand button of a docked tool bar drawn as the bar's rounded
// tail: a gradient across the bar behind the glyphs.
int CExtPaintManagerOffice2003::PaintToolBarExpandButton(CDC& dc, const RECT& rcIn, bool bHorz, bool bNoHiddenButtons,
                                                         bool bEnabled, bool bPushed, bool bHover, CObject* pHelper,
                                                         LPARAM lParam, bool bTransparentBackground)
{
    // The helper must be a bar button whose bar window can be reached as a paint bar. Each step
    // tolerates a null from the one before, and the condition below checks the final pointer
    // before using it.
    IExtPaintBarButton* pButton = ExtPaintGetBarButton(pHelper);
    CWnd* pBarWnd = pButton != NULL ? pButton->PaintButton_GetBar() : NULL;
    IExtPaintBar* pBar = pBarWnd != NULL ? ExtPaintGetBar(pBarWnd) : NULL;
    const bool bTail = !IsHighContrast() && bEnabled && ExtPaintIsKindOf(pHelper, "CExtBarContentExpandButton")
                       && IsDialogBkgndThemed(pHelper, lParam) && !IsLowColor(dc) && pBar != NULL
                       && pBarWnd->GetSafeHwnd() != NULL && !pBar->PaintBar_IsFloating()
                       && (pBar->PaintBar_GetOptions() & IExtPaintBar::PB_OPT_NO_ROW_BKGND) == 0
                       && !IsMenuOrPanelBar(pBar) && pBar->PaintBar_HasThemedBarBackground();
    // Floating bars, disabled buttons, low colour and any other unmet condition end with the
    // ordinary XP button, so a return value always comes from a painter.
    if (!bTail)
        return CExtPaintManagerXP::PaintToolBarExpandButton(dc, rcIn, bHorz, bNoHiddenButtons, bEnabled, bPushed,
                                                            bHover, pHelper, lParam, bTransparentBackground);
    CRect rc(rcIn);
    rc.NormalizeRect();
    if (rc.IsRectEmpty() || !dc.RectVisible(&rc))
        return 0;
    // The tail is laid out in the bar's client coordinates, as it spans the whole thickness of the
    // bar rather than the button's own rectangle.
    CRect rcClient;
    ::GetClientRect(pBarWnd->GetSafeHwnd(), &rcClient);
    SIZE sizeCorner;
    GetCornerRoundingSize(sizeCorner);
    CPoint ptGlyphShift(0, 0);
    // On systems with this flag a small rounding of 1 to 5 pixels grows by 3, for example from 3
    // to 6, and the glyphs move 2 pixels along the bar to stay centred in the larger tail. A
    // rounding of 0 or more than 5 is left alone.
    if ((g_PaintManager.m_nOsFlagsA & 0x02) != 0) {
        if (sizeCorner.cx >= 1 && sizeCorner.cx <= 5) {
            sizeCorner.cx += 3;
            if (bHorz)
                ptGlyphShift.x = 2;
        }
        if (sizeCorner.cy >= 1 && sizeCorner.cy <= 5) {
            sizeCorner.cy += 3;
            if (!bHorz)
                ptGlyphShift.y = 2;
        }
    }
    const int cx = sizeCorner.cx, cy = sizeCorner.cy;
    // The button moves to the end of the bar; the tail reaches back over the
    // rounding in front of it.
    CRect rcTail, rcCut(rcClient);
    // In a bar 200 pixels wide a button at 180..191 moves by 9 to 189..200. With a rounding of 3
    // the tail starts at 185, and the part cut away ends at 189.
    if (bHorz) {
        rc.OffsetRect(rcClient.right - rc.right, 0);
        rcTail.SetRect(rc.left - 1 - cx, rcClient.top, rcClient.right, rcClient.bottom - 1);
        rcCut.right = rc.left;
    } else {
        rc.OffsetRect(0, rcClient.bottom - rc.bottom);
        rcTail.SetRect(rcClient.left, rc.top - 1 - cy, rcClient.right - 1, rcClient.bottom);
        rcCut.bottom = rc.top;
    }
    // The region functions leave out the right and bottom edges, hence the extra pixel, and they
    // take the full ellipse size, hence the doubled rounding. Subtracting the shorter rounded
    // shape leaves the bar's rounded end with a hollow front that fits the buttons' area.
    CScopedGdiObject<HRGN> rgn(::CreateRoundRectRgn(rcClient.left, rcClient.top, rcClient.right + 1,
                                                    rcClient.bottom + 1, 2 * cx, 2 * cy));
    CScopedGdiObject<HRGN> rgnCut(
        ::CreateRoundRectRgn(rcCut.left, rcCut.top, rcCut.right + 1, rcCut.bottom + 1, 2 * cx, 2 * cy));
    ::CombineRgn(rgn, rgn, rgnCut, RGN_DIFF);
    // The region is combined with the current clip instead of replacing it, so a limit set by the
    // caller still holds.
    const int nSaved = dc.SaveDC();
    ::ExtSelectClipRgn(dc.GetSafeHdc(), rgn, RGN_AND);
    auto C = [&](int n) { return GetColor(n, pHelper, lParam); };
    // Across the bar: nFrom at the top (left on a vertical bar), nTo at the other edge.
    auto across = [&](const RECT& r, int nFrom, int nTo) {
        // With the vertical direction the gradient's first colour belongs to the bottom edge, so
        // the two colours are passed in reverse order here and in plain order for a vertical bar.
        if (bHorz)
            PaintGradientRect(dc, r, C(nTo), C(nFrom), true, 256);
        else
            PaintGradientRect(dc, r, C(nFrom), C(nTo), false, 256);
    };
    // The pushed and hovered gradients cover a rectangle one pixel larger on each side. The clip
    // region keeps the surplus off the screen, so the first and last shades fall outside the
    // visible tail.
    CRect rcGrown(rcTail);
    rcGrown.InflateRect(1, 1);
    if (bPushed) {
        across(rcGrown, 3009, 3008);
    } else if (bHover) {
        across(rcGrown, 3006, 3007);
    } else if (IsUsingOsThemeColors()) {
        across(rcTail, 3004, 3005);
    } else {
        // Without system theme colours the gradient takes three fifths of the thickness and the
        // rest is solid in its end colour: a tail 25 pixels high gets 15 rows of gradient and 10
        // solid ones.
        CRect rcPart(rcTail), rcRest(rcTail);
        if (bHorz)
            rcPart.bottom = rcRest.top = rcTail.top + ::MulDiv(rcTail.Height(), 3, 5);
        else
            rcPart.right = rcRest.left = rcTail.left + ::MulDiv(rcTail.Width(), 3, 5);
        across(rcPart, 3004, 3005);
        if (!rcRest.IsRectEmpty())
            dc.FillSolidRect(&rcRest, C(3005));
    }
    dc.RestoreDC(nSaved);
    // The glyphs within the tail as XP places them within the button.
    CRect rcGlyph(rcTail);
    // The shift for larger rounding and the shift for a pushed button add up; both are needed
    // before the shade copy is derived.
    rcGlyph.OffsetRect(ptGlyphShift);
    SIZE sizePushed = GetPushedOffset();
    if (bPushed)
        rcGlyph.OffsetRect(sizePushed.cx, sizePushed.cy);
    // The same edge distance as in PaintExpandButtonFace, which this path does not call because it
    // draws no push button face.
    const int s = 3 * max(1, (int)(bHorz ? sizePushed.cy : sizePushed.cx));
    const bool bSwap = (m_nXpStyleFlags & 0x04) != 0;
    CRect rcShade(rcGlyph);
    rcShade.OffsetRect(1, 1);
    // The shade copy goes down first, one pixel right and below, and the glyph itself over it; in
    // the reverse order the shade would eat into the glyph.
    PaintExpandGlyphs(*this, dc, m_arrExpandGlyphs, rcShade, bHorz, bNoHiddenButtons, s, 1, C(3012), bSwap);
    PaintExpandGlyphs(*this, dc, m_arrExpandGlyphs, rcGlyph, bHorz, bNoHiddenButtons, s, 1, C(3013), bSwap);
    return 1;
}

bool CExtPaintManagerOffice2003::PaintSeparatorLine(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk,
                                                    CObject* pHelper, LPARAM lParam, int nShortV, int nShortH)
{
    // False means nothing has been drawn yet, so the caller can still hand the separator to the XP
    // painter. This holds for the next test too, which lets through only status bars, bar buttons
    // and tool bars.
    if (IsHighContrast() || IsLowColor(dc) || pHelper == NULL)
        return false;
    IExtPaintBar* pBar = BarOf(pHelper);
    const bool bStatusBar = ExtPaintGetStatusBar(pHelper) != NULL;
    if (!bStatusBar && ExtPaintGetBarButton(pHelper) == NULL && (pBar == NULL || !pBar->PaintBar_IsToolBar()))
        return false;
    if (!bTransparentBk)
        dc.FillSolidRect(&rc, GetColor(1000, pHelper, lParam));
    CRect r(rc);
    if (bHorz) {
        const int x = r.CenterPoint().x;
        // As in the base look, the strip is two pixels wide and yields two lines side by side.
        r.left = x - 1;
        r.right = x + 1;
        // Status bar separators keep their full length. On tool bars both ends are shortened by
        // the amount the caller gives, which is the only difference between the Office 2003 and
        // 2007 separators.
        if (!bStatusBar)
            r.DeflateRect(0, nShortV);
    } else {
        const int y = r.CenterPoint().y;
        r.top = y - 1;
        r.bottom = y + 1;
        if (!bStatusBar)
            r.DeflateRect(nShortH, 0);
    }
    FrameRect3d(dc, r, GetColor(3011, pHelper, lParam), GetColor(3010, pHelper, lParam));
    return true;
}

void CExtPaintManagerOffice2003::PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk,
                                                CObject* pHelper, LPARAM lParam)
{
    if (!PaintSeparatorLine(dc, rc, bHorz, bTransparentBk, pHelper, lParam, 2, 3))
        CExtPaintManagerXP::PaintSeparator(dc, rc, bHorz, bTransparentBk, pHelper, lParam);
}

bool CExtPaintManagerOffice2003::PaintDottedGripper(CDC& dc, BarCaptionPaintData_t& data)
{
    typedef BarCaptionPaintData_t D;
    IExtPaintBar* pBar = BarOf(data.Source);
    const HWND hWnd = HwndOf(data.Source);
    // False sends the caller to the XP gripper. It comes before any drawing, so the two grippers
    // never mix.
    if (pBar == NULL || pBar->PaintBar_IsFloating() || IsLowColor(dc))
        return false;
    const BYTE nOptions = pBar->PaintBar_GetOptions();
    // The bar face is not painted for menu and panel bars, for tool bars that frame themselves, or
    // for bars without a dock site, unless such a tool bar asks for it through its option. The
    // dots are drawn in each case.
    const bool bNoBackground =
        IsMenuOrPanelBar(pBar) || IsSelfFramedToolBar(pBar)
        || (pBar->PaintBar_GetDockSite() == NULL
            && !(pBar->PaintBar_IsToolBar() && (nOptions & IExtPaintBar::PB_OPT_FORCE_ROW_BKGND) != 0));
    if (!bNoBackground && hWnd != NULL) {
        // The bar's whole background in its rounded shape, with the bar line
        // two pixels inside its bottom (right) edge.
        CRect rcBar;
        ::GetWindowRect(hWnd, &rcBar);
        // Painting goes to the window DC, so the rectangle is moved to start at (0, 0).
        rcBar.OffsetRect(-rcBar.left, -rcBar.top);
        const bool bVertBar = pBar->PaintBar_IsDockedVertically();
        SIZE sizeCorner;
        GetCornerRoundingSize(sizeCorner);
        CScopedGdiObject<HRGN> rgn(::CreateRoundRectRgn(rcBar.left, rcBar.top, rcBar.right + 1, rcBar.bottom + 1,
                                                        2 * sizeCorner.cx, 2 * sizeCorner.cy));
        const int nSaved = dc.SaveDC();
        ::ExtSelectClipRgn(dc.GetSafeHdc(), rgn, RGN_AND);
        // The face covers the entire bar, not just the caption, and so must be laid before the
        // dots.
        PaintBarFace(dc, rcBar, bVertBar, data.Source, data.LParam);
        dc.RestoreDC(nSaved);
    }
    // Dots 2 x 2 in colour 3003 over companions in 3002 one pixel down and
    // right, one every 4 pixels, centred across; the row keeps 3 pixels
    // free at each end and leaves its remainder at the start.
    enum
    {
        DOT = 2,
        SPACING = 1,
        OFFSET = 1,
        STEP = 4,
        CELL = DOT + OFFSET
    };
    const CRect rc(data.CaptionRect);
    const bool bColumn = data.Has(D::SIDE_GRIPPER);
    const int nFrom = (bColumn ? rc.top : rc.left) + DOT + SPACING;
    const int nTo = (bColumn ? rc.bottom : rc.right) - DOT - SPACING;
    // A caption too short for a single dot still counts as handled, so the XP gripper is not drawn
    // in its place.
    if (nTo - nFrom < CELL)
        return true;
    // For a caption from 0 to 22 the usable range is 3 to 19, that is 16 pixels. This gives (16 -
    // 3) / 4 + 1 = 4 dots taking 15 pixels, so the row starts at 4 and the dots stand at 4, 8, 12
    // and 16.
    const int nCount = (nTo - nFrom - CELL) / STEP + 1;
    const int nStart = nFrom + (nTo - nFrom - ((nCount - 1) * STEP + CELL));
    const int nAcross = bColumn ? rc.left + (rc.Width() - CELL) / 2 : rc.top + (rc.Height() - CELL) / 2;
    const COLORREF clrDot = GetColor(3003, data.Source, data.LParam);
    const COLORREF clrShade = GetColor(3002, data.Source, data.LParam);
    for (int i = 0; i < nCount; ++i) {
        const int nAlong = nStart + i * STEP;
        const int x = bColumn ? nAcross : nAlong, y = bColumn ? nAlong : nAcross;
        // The companion goes first because it overlaps the dot by one pixel, and the dot has to
        // stay whole.
        dc.FillSolidRect(x + OFFSET, y + OFFSET, DOT, DOT, clrShade);
        dc.FillSolidRect(x, y, DOT, DOT, clrDot);
    }
    return true;
}

void CExtPaintManagerOffice2003::PaintGripper(CDC& dc, BarCaptionPaintData_t& data)
{
    typedef BarCaptionPaintData_t D;
    if (IsHighContrast()) {
        CExtPaintManagerXP::PaintGripper(dc, data);
        return;
    }
    if (!data.Has(D::FLOATING_CAPTION) && !data.Has(D::RESIZABLE)) {
        // Tool bar grippers try the dots first; the XP gripper is drawn only when that painter
        // declines.
        if (!PaintDottedGripper(dc, data))
            CExtPaintManagerXP::PaintGripper(dc, data);
        return;
    }
    IExtPaintBar* pBar = BarOf(data.Source);
    const HWND hWnd = HwndOf(data.Source);
    if (data.Has(D::RESIZABLE) && !data.Has(D::FLOATING_CAPTION) && pBar != NULL && hWnd != NULL
        && !pBar->PaintBar_IsFloating() && !IsLowColor(dc)) {
        if (data.Has(D::ACTIVE)) {
            // For an active caption the marks are cleared, so the XP painter lays its own
            // highlight background. The data is passed by reference, so the caller sees the
            // changed flags afterwards.
            data.Flags2 &= (BYTE) ~(D::BKGND_PAINTED_A | D::BKGND_PAINTED);
        } else {
            // Inactive: the dialog gradient down to 4 pixels into the client area, then XP's text.
            data.Flags2 |= D::BKGND_PAINTED_A | D::BKGND_PAINTED;
            CRect rc(data.CaptionRect);
            // The gradient reaches past the caption into the client area. With the client top at
            // 20 it ends at 24, which leaves no seam between caption and content.
            rc.bottom = ClientInWindow(hWnd).top + 4;
            COLORREF a = GetColor(3000, data.Source, data.LParam), b = GetColor(3001, data.Source, data.LParam);
            if (data.Has2(D::RTL))
                std::swap(a, b);
            if (!rc.IsRectEmpty())
                PaintGradientRect(dc, rc, a, b, false, 256);
        }
    }
    // With the background marks set, this call adds nothing but the text; with them cleared, it
    // paints the full XP caption.
    CExtPaintManagerXP::PaintGripper(dc, data);
}

void CExtPaintManagerOffice2003::PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data)
{
    // A docked bar's background comes from the gripper painter.
    if (!IsHighContrast() && !data.Has(GripperPaintData_t::FLOATING) && BarOf(data.Source) != NULL
        && !IsLowColor(dc))
        return;
    // What is left are floating frames, high contrast, low colour and sources that are not bars.
    CExtPaintManagerXP::PaintDockBarClientArea(dc, data);
}

/////////////////////////////////////////////////////////////////////////////
// Studio 2005 and 2008

void CExtPaintManagerStudio2005::PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk,
                                                CObject* pHelper, LPARAM lParam)
{
    IExtPaintBar* pBar = BarOf(pHelper);
    // The thin line is meant for tool bars alone. Menu items, status bars and restricted colour
    // modes take the Office 2003 separator.
    if (IsHighContrast() || IsLowColor(dc) || pBar == NULL || !pBar->PaintBar_IsToolBar()) {
        CExtPaintManagerOffice2003::PaintSeparator(dc, rc, bHorz, bTransparentBk, pHelper, lParam);
        return;
    }
    if (!bTransparentBk)
        dc.FillSolidRect(&rc, GetColor(1000, pHelper, lParam));
    const COLORREF clr =
        BlendColorsAlpha(GetColor(COLOR_3DFACE, pHelper, lParam), GetColor(COLOR_3DSHADOW, pHelper, lParam), 144);
    // The pen is declared before its selection, so it is out of the DC by the time it is deleted.
    CScopedGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, clr));
    CScopedSelect sel(dc.GetSafeHdc(), pen.Get());
    const CPoint ptCentre = CRect(rc).CenterPoint();
    if (bHorz) {
        // LineTo leaves out its end point, so in a rectangle 22 pixels high the line covers rows 1
        // to 20. A horizontal line ends two pixels earlier at its right end than the same rule
        // would give.
        dc.MoveTo(ptCentre.x, rc.top + 1);
        dc.LineTo(ptCentre.x, rc.bottom - 1);
    } else {
        dc.MoveTo(rc.left + 1, ptCentre.y);
        dc.LineTo(rc.right - 3, ptCentre.y);
    }
}

void CExtPaintManagerStudio2005::PaintGripper(CDC& dc, BarCaptionPaintData_t& data)
{
    typedef BarCaptionPaintData_t D;
    if (IsHighContrast()) {
        CExtPaintManagerXP::PaintGripper(dc, data);
        return;
    }
    // Only the values 1 to 3 are known. Another value raises an exception, except under high
    // contrast, where the parameter is not looked at.
    if (m_nGripperParam < 1 || m_nGripperParam > 3)
        AfxThrowNotSupportedException();
    // Tool bar grippers and captions of fixed-size bars have no look of their own here and follow
    // Office 2003.
    if (!data.Has(D::RESIZABLE)) {
        CExtPaintManagerOffice2003::PaintGripper(dc, data);
        return;
    }
    if (m_nGripperParam == 1) {
        CExtPaintManager::PaintGripper(dc, data);
        return;
    }
    const CRect rc(data.CaptionRect);
    const bool bActive = data.Has(D::ACTIVE);
    // The order counts: a flash colour beats the rest, low colour gets a system colour without
    // gradient, and only then do the look's own colours for active and inactive captions apply.
    if (data.Has2(D::FLASH_HIGHLIGHT) && data.FlashBkColor != (COLORREF)-1)
        dc.FillSolidRect(&rc, data.FlashBkColor);
    else if (GetDisplayBitsPerPixel() <= 8)
        dc.FillSolidRect(&rc, GetColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION, data.Source,
                                       data.LParam));
    else if (bActive)
        PaintGradientRect(dc, rc, GetColor(4002, data.Source, data.LParam), GetColor(4001, data.Source, data.LParam),
                          !data.Has(D::SIDE_GRIPPER));
    else
        dc.FillSolidRect(&rc, GetColor(4000, data.Source, data.LParam));
    // From here on the caption's background is done. The marks stop the painter called next from
    // filling over it, so that painter only writes the text.
    data.Flags2 |= D::BKGND_PAINTED_A | D::BKGND_PAINTED;
    // The two painters differ in the text colour they choose: caption text in the base look,
    // highlight or button text in the XP look.
    if (!IsUsingOsThemeColors())
        CExtPaintManager::PaintGripper(dc, data);
    else
        CExtPaintManagerXP::PaintGripper(dc, data);
}

void CExtPaintManagerStudio2005::PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data)
{
    typedef GripperPaintData_t D;
    IExtPaintBar* pBar = BarOf(data.Source);
    // Only floating resizable frames that do not hold a tool bar get the frame below; a source
    // that is not a bar qualifies as well.
    if (IsHighContrast() || !data.Has(D::FLOATING) || !data.Has(D::RESIZABLE)
        || (pBar != NULL && pBar->PaintBar_IsToolBar())) {
        CExtPaintManagerOffice2003::PaintDockBarClientArea(dc, data);
        return;
    }
    CRect rcWnd(data.WindowRect);
    if (rcWnd.IsRectEmpty())
        return;
    auto C = [&](int n) { return GetColor(n, data.Source, data.LParam); };
    const int nSaved = dc.SaveDC();
    dc.ExcludeClipRect(&data.ClientRect);
    dc.FillSolidRect(&rcWnd, C(1000));
    // Two rings form a raised edge, light at the top left and dark at the bottom right, like an
    // ordinary window frame.
    FrameRings(dc, rcWnd, {{C(1000), C(COLOR_3DDKSHADOW)}, {C(COLOR_WINDOW), C(COLOR_3DSHADOW)}});
    dc.RestoreDC(nSaved);
}

/////////////////////////////////////////////////////////////////////////////
// Office 2007 and 2010

void CExtPaintManagerOffice2007_Impl::PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk,
                                                     CObject* pHelper, LPARAM lParam)
{
    // The line is one pixel longer at each end than in the Office 2003 look. A refusal goes
    // straight to the XP separator, as asking the Office 2003 one would only repeat the same
    // tests.
    if (!PaintSeparatorLine(dc, rc, bHorz, bTransparentBk, pHelper, lParam, 1, 2))
        CExtPaintManagerXP::PaintSeparator(dc, rc, bHorz, bTransparentBk, pHelper, lParam);
}

void CExtPaintManagerOffice2007_Impl::PaintGripper(CDC& dc, BarCaptionPaintData_t& data)
{
    typedef BarCaptionPaintData_t D;
    // A mini dock frame is not a bar but has a caption of the same kind, so it is let through the
    // bar test below.
    const bool bMiniFrame = ExtPaintIsKindOf(data.Source, "CExtMiniDockFrameWnd");
    // Tool bar grippers, foreign sources and restricted colour modes go to the base class of this
    // look. Past this point the data describes a caption.
    if (IsHighContrast() || (!data.Has(D::FLOATING_CAPTION) && !data.Has(D::RESIZABLE))
        || (BarOf(data.Source) == NULL && !bMiniFrame) || IsLowColor(dc)) {
        CExtPaintManagerOffice2007Base::PaintGripper(dc, data);
        return;
    }
    const bool bFloating = data.Has(D::FLOATING_CAPTION);
    bool bActive = data.Has(D::ACTIVE), bResizable = data.Has(D::RESIZABLE);
    // A floating tool bar or dynamic bar: never active, never resizable.
    if (bFloating && (!bResizable || ExtPaintIsKindOf(data.Source, "CExtDynControlBar")))
        bActive = bResizable = false;
    const bool bSide = data.Has(D::SIDE_GRIPPER);
    const CRect rc(data.CaptionRect);
    // A flash colour comes first, then the skin's fixed caption colour for floating tool bars when
    // it has one, then the gradient for active captions. Anything else shows the look's general
    // background.
    if (!data.Has2(D::BKGND_PAINTED)) {
        if (data.Has2(D::FLASH_HIGHLIGHT) && data.FlashBkColor != (COLORREF)-1)
            dc.FillSolidRect(&rc, data.FlashBkColor);
        else if (bFloating && !bResizable && m_clrBarColors[1] != (COLORREF)-1)
            dc.FillSolidRect(&rc, m_clrBarColors[1]);
        else if (bActive)
            PaintGradientRect(dc, rc, GetColor(3025, data.Source, data.LParam),
                              GetColor(3026, data.Source, data.LParam), !bSide);
        else
            PaintGradientBkgnd(dc, rc.left, rc.top, rc.right, rc.bottom, !bSide, data.Source, data.LParam);
    }
    // The skin's five bar colours: frame, floating tool bar caption, then
    // the text of active and inactive captions and last the fixed-mode
    // caption's text; every variant pairs the last (white) with the dark
    // caption colour and the two before it with the light gradients.
    const COLORREF clrText = !bResizable ? m_clrBarColors[4] : bActive ? m_clrBarColors[2] : m_clrBarColors[3];
    // The last argument forces the bold font, also for docked resizable bars, which the other
    // looks write in regular weight.
    DrawCaptionText(*this, dc, data, clrText, true);
}

void CExtPaintManagerOffice2007_Impl::PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data)
{
    typedef GripperPaintData_t D;
    // Two kinds of source get the skin's frame: resizable bars, docked or floating, and floating
    // mini dock frames. Others are left to the base class.
    const bool bResizableBar = BarOf(data.Source) != NULL && data.Has(D::RESIZABLE);
    const bool bMiniFrame = data.Has(D::FLOATING) && ExtPaintIsKindOf(data.Source, "CExtMiniDockFrameWnd");
    if (!IsHighContrast() && !IsLowColor(dc) && (bResizableBar || bMiniFrame)) {
        // The frame is XP's, with the skin's first bar colour in place of the system shadow. That
        // colour shows only in the floating form, since the docked branch does not use it.
        PaintXPDockBarFrame(*this, dc, data, m_clrBarColors[0]);
        return;
    }
    CExtPaintManagerOffice2007Base::PaintDockBarClientArea(dc, data);
}
