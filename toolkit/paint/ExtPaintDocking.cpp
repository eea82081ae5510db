// Control bar visuals of the base, XP and native themes: the bar's window
// frame, captions and grippers, bar and status pane borders, separators,
// the drag outline, the insertion mark, the content-expand button and the
// small bar metrics.
#include "toolkit/paint/ExtPaintManager.h"
#include <afxgdiscope.h>
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintMenuMarks.h"
#include "toolkit/paint/ExtUxTheme.h"

#include <initializer_list>
#include <utility>

// The double chevron: 8 x 5 cells, two chevrons pointing right; turned by
// 90 degrees it is 5 x 8 and points down. (x, y) is its top-left cell.
void PaintDoubleChevron(CDC& dc, int x, int y, bool bTurned, COLORREF clr)
{
    static const char* const g_chevron[5] = {"11..11..", ".11..11.", "..11..11", ".11..11.", "11..11.."};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c)
            if (g_chevron[r][c] == '1') {
                if (bTurned)
                    dc.SetPixel(x + r, y + c, clr);
                else
                    dc.SetPixel(x + c, y + r, clr);
            }
}

namespace {

IExtPaintBar* BarOf(CObject* pObject)
{
    return pObject != NULL ? ExtPaintGetBar(pObject) : NULL;
}

HWND HwndOf(CObject* pObject)
{
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pObject);
    return pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
}

bool IsLowColor(CDC& dc)
{
    return dc.GetDeviceCaps(BITSPIXEL) <= 8;
}

void FrameRect3d(CDC& dc, const RECT& rc, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (rc.right - rc.left <= 0 || rc.bottom - rc.top <= 0)
        return;
    dc.Draw3dRect(&rc, clrTopLeft, clrBottomRight);
}

// Frame rings drawn inward from rc, one pixel apart, each in its top-left and
// bottom-right colours; answers the rectangle of the innermost ring.
CRect FrameRings(CDC& dc, const RECT& rc, std::initializer_list<std::pair<COLORREF, COLORREF>> rings)
{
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
    return pBar != NULL && pBar->PaintBar_IsToolBar() && pBar->PaintBar_GetDockSite() != NULL
           && (pBar->PaintBar_GetOptions() & IExtPaintBar::PB_OPT_NO_THEME_FRAME) != 0;
}

// The window rectangle a bar's non-client painter fills; false when there is
// nothing to paint (an empty window, or a tool bar that frames itself).
bool DockBarAreaToPaint(const CExtPaintManager::GripperPaintData_t& data, CRect& rcWnd)
{
    rcWnd = data.WindowRect;
    return !rcWnd.IsRectEmpty() && !IsSelfFramedToolBar(BarOf(data.Source));
}

// Caption text in the caption's text rectangle, as every theme places it: in the
// flash colour while the caption flashes (when it has one), else in clrText.
void DrawCaptionText(CExtPaintManager& pm, CDC& dc, CExtPaintManager::BarCaptionPaintData_t& data, COLORREF clrText)
{
    typedef CExtPaintManager::BarCaptionPaintData_t D;
    CRect rcText(data.TextRect);
    if (data.Text == NULL || *data.Text == _T('\0') || rcText.IsRectEmpty())
        return;
    if (data.Has2(D::FLASH_HIGHLIGHT) && data.FlashTextColor != (COLORREF)-1)
        clrText = data.FlashTextColor;
    const bool bSide = data.Has(D::SIDE_GRIPPER);
    const bool bResizableDocked = data.Has(D::RESIZABLE) && !data.Has(D::FLOATING_CAPTION);
    int nFont;
    if (bResizableDocked)
        nFont = bSide ? CExtPaintManager::FONT_COPY_CAPTION_90 : CExtPaintManager::FONT_COPY_CAPTION;
    else
        nFont = bSide ? CExtPaintManager::FONT_COPY_CAPTION_BOLD_90 : CExtPaintManager::FONT_COPY_CAPTION_BOLD;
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
        memset(&lf, 0, sizeof(lf));
        if (hFont != NULL)
            ::GetObject(hFont, sizeof(lf), &lf);
        int nHeight = abs(lf.lfHeight);
        int x = rcText.left + 1 + (rcText.Width() - nHeight) / 2;
        int y = rcText.bottom;
        CRect rcDraw(x, rcText.top, x + nHeight, y);
        rcDraw.DeflateRect(2, 2);
        rcDraw.OffsetRect(-2, -3);
        int nSaved = dc.SaveDC();
        CRect rcAbove(data.CaptionRect);
        rcAbove.bottom = rcText.top;
        if (!rcAbove.IsRectEmpty())
            dc.ExcludeClipRect(&rcAbove);
        dc.TextOut(rcDraw.left, rcDraw.bottom, strText);
        dc.RestoreDC(nSaved);
    } else {
        // No prefix processing: a bar title with '&' would lose it to an underline.
        UINT nFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (data.Has2(D::RTL) ? DT_RIGHT : DT_LEFT);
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
    if ((dwStyle & 0x0F00) == 0)
        return;
    CRect rc(data.Rect);
    const int B = ::GetSystemMetrics(SM_CYBORDER) * 2;
    COLORREF clr = pm.GetColor(1000, data.Bar, data.LParam);
    int nTopLR = (dwStyle & CBRS_BORDER_TOP) != 0 ? rc.top + B : rc.top;
    int nBottomLR = (dwStyle & CBRS_BORDER_BOTTOM) != 0 ? rc.bottom - B : rc.bottom;
    // A 3D border adds a second run of lines one pixel further in; the right
    // and bottom lines of the first run then stand one pixel inside.
    const int n3d = (dwStyle & CBRS_BORDER_3D) != 0 ? 1 : 0;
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

// The small arrow (5 x 3, pointing down) and the double chevron of the
// content-expand button; vertical bars turn both by 90 degrees.
void PaintExpandGlyphs(CDC& dc, const RECT& rc, bool bHorz, bool bArrowOnly, int s, int nChevronShift, COLORREF clr)
{
    static const char* const g_arrow[3] = {"11111", ".111.", "..1.."};
    auto put = [&](int x, int y) { dc.SetPixel(x, y, clr); };
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (bHorz) {
        int xa = rc.left + (cx - 5) / 2, ya = rc.bottom - s - 3;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                if (g_arrow[r][c] == '1')
                    put(xa + c, ya + r);
        if (!bArrowOnly)
            PaintDoubleChevron(dc, rc.left + (cx - 8) / 2 + nChevronShift, rc.top + s, false, clr);
    } else {
        int xa = rc.left + s, ya = rc.top + (cy - 5) / 2;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                if (g_arrow[r][c] == '1')
                    put(xa + 2 - r, ya + c);
        if (!bArrowOnly)
            PaintDoubleChevron(dc, rc.right - s - 5, rc.top + (cy - 8) / 2 + nChevronShift, true, clr);
    }
}

// The push-button face of a content-expand button; false when nothing is
// to be painted. rcGlyph receives the glyph area (moved when pushed) and s
// the glyphs' distance from the edges.
bool PaintExpandButtonFace(CExtPaintManager& pm, CDC& dc, const RECT& rcIn, bool bHorz, bool bEnabled, bool bPushed,
                           bool bHover, CObject* pHelper, bool bTransparentBackground, CRect& rcGlyph, int& s)
{
    CRect rc(rcIn);
    rc.NormalizeRect();
    if (rc.IsRectEmpty() || !dc.RectVisible(&rc))
        return false;
    CExtPaintManager::PushButtonPaintData_t pbd(pHelper, bHorz, rc, _T(""), NULL, true, bHover, bPushed, false,
                                                bEnabled, true, false, false, 9, NULL, false, 0,
                                                bTransparentBackground);
    pm.PaintPushButton(dc, pbd);
    rcGlyph = rc;
    SIZE sizePushed = pm.GetPushedOffset();
    if (bPushed)
        rcGlyph.OffsetRect(sizePushed.cx, sizePushed.cy);
    s = 3 * max(1, (int)(bHorz ? sizePushed.cy : sizePushed.cx));
    return true;
}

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

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Base theme

void CExtPaintManager::AdjustControlBarClientRect(CObject* pBar, RECT& rc)
{
    IExtPaintBar* p = BarOf(pBar);
    if (p != NULL && p->PaintBar_IsDockedVertically())
        ::InflateRect(&rc, -1, -2);
    else
        ::InflateRect(&rc, -2, -1);
}

int CExtPaintManager::GetToolBarGripperWidth(CObject* pBar)
{
    IExtPaintBar* p = BarOf(pBar);
    return p != NULL && p->PaintBar_GetKind() == IExtPaintBar::PB_MENU_BAR ? 0 : 6;
}

int CExtPaintManager::PaintToolBarExpandButton(CDC& dc, const RECT& rcIn, bool bHorz, bool bNoHiddenButtons,
                                               bool bEnabled, bool bPushed, bool bHover, CObject* pHelper,
                                               LPARAM lParam, bool bTransparentBackground)
{
    CRect rcGlyph;
    int s = 3;
    if (!PaintExpandButtonFace(*this, dc, rcIn, bHorz, bEnabled, bPushed, bHover, pHelper, bTransparentBackground,
                               rcGlyph, s))
        return 0;
    if (bEnabled) {
        PaintExpandGlyphs(dc, rcGlyph, bHorz, bNoHiddenButtons, s, 0, GetColor(1015, pHelper, lParam));
    } else {
        CRect rcShade(rcGlyph);
        rcShade.OffsetRect(1, 1);
        PaintExpandGlyphs(dc, rcShade, bHorz, true, s, 0, GetColor(COLOR_3DHILIGHT, pHelper, lParam));
        PaintExpandGlyphs(dc, rcGlyph, bHorz, true, s, 0, GetColor(COLOR_3DSHADOW, pHelper, lParam));
    }
    return 1;
}

void CExtPaintManager::PaintInsertionMark(CDC& dc, const RECT& rcIn, bool bAtStart, bool bHorz)
{
    COLORREF clr = GetColor(COLOR_BTNTEXT, NULL, 0);
    CRect rc(rcIn);
    if (bHorz) {
        rc.InflateRect(0, 1);
        int x = bAtStart ? rc.left : rc.right;
        dc.FillSolidRect(x - 1, rc.top, 2, rc.Height(), clr);
        dc.FillSolidRect(x - 3, rc.top, 6, 1, clr);
        dc.FillSolidRect(x - 2, rc.top + 1, 4, 1, clr);
        dc.FillSolidRect(x - 3, rc.bottom - 1, 6, 1, clr);
        dc.FillSolidRect(x - 2, rc.bottom - 2, 4, 1, clr);
    } else {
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
    FrameRings(dc, rc, {{clr, clr}, {clr, clr}});
}

void CExtPaintManager::PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                      LPARAM lParam)
{
    if (!bTransparentBk)
        dc.FillSolidRect(&rc, GetColor(1000, pHelper, lParam));
    CRect r(rc);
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

void CExtPaintManager::PaintGripper(CDC& dc, BarCaptionPaintData_t& data)
{
    typedef BarCaptionPaintData_t D;
    CRect rc(data.CaptionRect);
    if (rc.IsRectEmpty())
        return;
    const COLORREF clrShadow = GetColor(1009, data.Source, data.LParam);
    const COLORREF clrLight = GetColor(1006, data.Source, data.LParam);
    if (!data.Has(D::FLOATING_CAPTION) && !data.Has(D::RESIZABLE)) {
        // A tool bar's gripper: two raised bars.
        if (data.Has(D::SIDE_GRIPPER)) {
            for (int x : {rc.left + 4, rc.left + 7})
                FrameRect3d(dc, CRect(x, rc.top + 1, x + 3, rc.bottom), clrLight, clrShadow);
        } else {
            for (int y : {rc.top + 4, rc.top + 7})
                FrameRect3d(dc, CRect(rc.left + 1, y, rc.right, y + 3), clrLight, clrShadow);
        }
        return;
    }
    if (!data.Has(D::FLOATING_CAPTION))
        rc.DeflateRect(1, 1);
    int nText = COLOR_HIGHLIGHTTEXT;
    const bool bFlash = data.Has2(D::FLASH_HIGHLIGHT);
    if (!data.Has2(D::BKGND_PAINTED)) {
        if (bFlash && data.FlashBkColor != (COLORREF)-1) {
            dc.FillSolidRect(&rc, data.FlashBkColor);
        } else if (!data.Has(D::RESIZABLE)) {
            dc.FillSolidRect(&rc, GetColor(COLOR_HIGHLIGHT, data.Source, data.LParam));
        } else {
            bool bActive = data.Has(D::ACTIVE);
            int nA = bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
            int nB = bActive ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION;
            COLORREF clrA = GetColor(nA, data.Source, data.LParam), clrB = GetColor(nB, data.Source, data.LParam);
            if (data.Has2(D::RTL) && !data.Has(D::SIDE_GRIPPER))
                std::swap(clrA, clrB);
            if (IsLowColor(dc))
                dc.FillSolidRect(&rc, clrA);
            else
                PaintGradientRect(dc, rc, clrA, clrB, data.Has(D::SIDE_GRIPPER));
        }
    }
    if (data.Has(D::RESIZABLE))
        nText = data.Has(D::ACTIVE) ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT;
    DrawCaptionText(*this, dc, data, GetColor(nText, data.Source, data.LParam));
}

void CExtPaintManager::PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data)
{
    typedef GripperPaintData_t D;
    CRect rcWnd;
    if (!DockBarAreaToPaint(data, rcWnd))
        return;
    int nSaved = dc.SaveDC();
    dc.ExcludeClipRect(&data.ClientRect);
    dc.FillSolidRect(&rcWnd, GetColor(1000, data.Source, data.LParam));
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
    PaintExpandGlyphs(dc, rcGlyph, bHorz, bNoHiddenButtons || !bEnabled, s, 1,
                      GetColor(bEnabled ? 1015 : COLOR_3DSHADOW, pHelper, lParam));
    return 1;
}

void CExtPaintManagerXP::PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk, CObject* pHelper,
                                        LPARAM lParam)
{
    if (!bTransparentBk)
        dc.FillSolidRect(&rc, GetColor(1000, pHelper, lParam));
    CRect r(rc);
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
        if (!IsSelfFramedToolBar(BarOf(data.Source))) {
            CRect rcFill(rc);
            rcFill.DeflateRect(1, 1);
            dc.FillSolidRect(&rcFill, GetColor(1000, data.Source, data.LParam));
        }
        COLORREF clr = GetColor(2013, data.Source, data.LParam);
        if (data.Has(D::SIDE_GRIPPER)) {
            int n = rc.Height() / 2;
            for (int i = 0; i < n; ++i)
                dc.FillSolidRect(rc.left + 5, rc.bottom - 2 - 2 * (n - 1 - i) - 1 + 1, 3, 1, clr);
        } else {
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
    if (!data.Has2(D::BKGND_PAINTED)) {
        COLORREF clrBk;
        if (bFlash && data.FlashBkColor != (COLORREF)-1)
            clrBk = data.FlashBkColor;
        else if (!bResizable)
            clrBk = GetColor(COLOR_3DSHADOW, data.Source, data.LParam);
        else
            clrBk = GetColor(bActive ? COLOR_HIGHLIGHT : 2000, data.Source, data.LParam);
        dc.FillSolidRect(&rc, clrBk);
        if (bResizable && !bActive && !data.Has(D::FLOATING_CAPTION)) {
            COLORREF clrFrame = GetColor(COLOR_3DSHADOW, data.Source, data.LParam);
            dc.Draw3dRect(&rc, clrFrame, clrFrame);
        }
    }
    int nText = COLOR_BTNTEXT;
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
    typedef GripperPaintData_t D;
    CRect rcWnd;
    if (!DockBarAreaToPaint(data, rcWnd))
        return;
    int nSaved = dc.SaveDC();
    dc.ExcludeClipRect(&data.ClientRect);
    const COLORREF clrShadow = GetColor(COLOR_3DSHADOW, data.Source, data.LParam);
    dc.FillSolidRect(&rcWnd, GetColor(1000, data.Source, data.LParam));
    if (data.Has(D::FLOATING)) {
        COLORREF clrIn = GetColor(data.Has(D::RESIZABLE) ? 2009 : 2010, data.Source, data.LParam);
        CRect r = FrameRings(dc, rcWnd, {{clrShadow, clrShadow}, {clrShadow, clrShadow}, {clrIn, clrIn}});
        dc.SetPixel(r.left, r.top, clrShadow);
        dc.SetPixel(r.right - 1, r.top, clrShadow);
        dc.SetPixel(r.left, r.bottom - 1, clrShadow);
        dc.SetPixel(r.right - 1, r.bottom - 1, clrShadow);
    } else {
        if (!data.Has(D::RESIZABLE)) {
            COLORREF clr = GetColor(COLOR_3DFACE, data.Source, data.LParam);
            FrameRect3d(dc, rcWnd, clr, clr);
        }
        IExtPaintBar* pBar = BarOf(data.Source);
        if (IsHighContrast() && pBar != NULL && pBar->PaintBar_IsToolBar() && !pBar->PaintBar_IsFloating()
            && pBar->PaintBar_GetKind() != IExtPaintBar::PB_MENU_BAR) {
            // A focus-style frame: every other pixel along the edges.
            for (int x = rcWnd.left; x < rcWnd.right; ++x)
                for (int y : {(int)rcWnd.top, (int)rcWnd.bottom - 1})
                    if (((x - rcWnd.left) + (y - rcWnd.top)) % 2 == 0)
                        dc.SetPixel(x, y, clrShadow);
            for (int y = rcWnd.top + 1; y < rcWnd.bottom - 1; ++y)
                for (int x : {(int)rcWnd.left, (int)rcWnd.right - 1})
                    if (((x - rcWnd.left) + (y - rcWnd.top)) % 2 == 0)
                        dc.SetPixel(x, y, clrShadow);
        }
    }
    dc.RestoreDC(nSaved);
}

void CExtPaintManagerXP::PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data)
{
    if (data.Kind == 2) {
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
    CExtPaintManager::AdjustControlBarClientRect(pBar, rc);
}

int CExtPaintManagerNativeXP::PaintToolBarExpandButton(CDC& dc, const RECT& rcIn, bool bHorz, bool bNoHiddenButtons,
                                                       bool bEnabled, bool bPushed, bool bHover, CObject* pHelper,
                                                       LPARAM lParam, bool bTransparentBackground)
{
    CRect rc(rcIn);
    rc.NormalizeRect();
    if (!IsThemed() || rc.IsRectEmpty() || !dc.RectVisible(&rc)
        || !DrawNativePart(dc, pHelper, L"TOOLBAR", 1,
                           bPushed  ? 3
                           : bHover ? 2
                                    : 1,
                           rc))
        return CExtPaintManager::PaintToolBarExpandButton(dc, rcIn, bHorz, bNoHiddenButtons, bEnabled, bPushed, bHover,
                                                          pHelper, lParam, bTransparentBackground);
    PaintExpandGlyphs(dc, rc, bHorz, bNoHiddenButtons, 3, 0, ::GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    return 1;
}

void CExtPaintManagerNativeXP::PaintSeparator(CDC& dc, const RECT& rc, bool bHorz, bool bTransparentBk,
                                              CObject* pHelper, LPARAM lParam)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintSeparator(dc, rc, bHorz, bTransparentBk, pHelper, lParam);
        return;
    }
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
        HWND hWnd = pBar != NULL ? HwndOf(data.Source) : NULL;
        CExtUxTheme& ux = g_PaintManager.m_UxTheme;
        if (ux.OpenThemeData(hWnd, L"REBAR") == NULL)
            return;
        const bool bSide = data.Has(D::SIDE_GRIPPER);
        int nPart = bSide ? 1 : 2;
        SIZE size = {0, 0};
        ux.GetThemePartSize(dc.GetSafeHdc(), nPart, 0, NULL, 1 /* TS_TRUE */, &size);
        CRect r(rc);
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
    if (data.Has(D::FLOATING_CAPTION)) {
        if (data.Has2(D::FLASH_HIGHLIGHT) && data.FlashBkColor != (COLORREF)-1)
            dc.FillSolidRect(&rc, data.FlashBkColor);
        DrawCaptionText(*this, dc, data,
                        ::GetSysColor(data.Has(D::ACTIVE) ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        return;
    }
    CExtPaintManager::PaintGripper(dc, data);
}

void CExtPaintManagerNativeXP::PaintDockBarClientArea(CDC& dc, GripperPaintData_t& data)
{
    typedef GripperPaintData_t D;
    if (!IsThemed()) {
        CExtPaintManager::PaintDockBarClientArea(dc, data);
        return;
    }
    CRect rcWnd(data.WindowRect);
    if (rcWnd.IsRectEmpty())
        return;
    int nSaved = dc.SaveDC();
    dc.ExcludeClipRect(&data.ClientRect);
    dc.FillSolidRect(&rcWnd, ::GetSysColor(COLOR_BTNFACE));
    if (!data.Has(D::FLOATING) && !data.Has(D::RESIZABLE)) {
        IExtPaintBar* pBar = BarOf(data.Source);
        HWND hDockBar = pBar != NULL ? pBar->PaintBar_GetDockBar() : NULL;
        HWND hBar = HwndOf(data.Source);
        if (hDockBar != NULL && hBar != NULL) {
            CRect rcDock;
            ::GetWindowRect(hDockBar, &rcDock);
            CRect rcBar;
            ::GetWindowRect(hBar, &rcBar);
            rcDock.OffsetRect(-rcBar.left, -rcBar.top);
            AdjustControlBarClientRect(data.Source, rcDock);
            DrawNativePart(dc, data.Source, L"REBAR", 0, 0, rcDock, &rcWnd);
        }
    } else if (data.Has(D::FLOATING)) {
        CRect rcCl(data.ClientRect);
        int nState = data.Has(D::FOCUS) ? 1 : 2;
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
        for (const auto& s : strips)
            if (s.rc.right > s.rc.left && s.rc.bottom > s.rc.top)
                DrawNativePart(dc, data.Source, L"WINDOW", s.nPart, nState, s.rc);
    }
    dc.RestoreDC(nSaved);
}

void CExtPaintManagerNativeXP::PaintControlBarBorders(CDC& dc, ControlBarBordersPaintData_t& data)
{
    if (IsThemed())
        return;
    CExtPaintManager::PaintControlBarBorders(dc, data);
}
