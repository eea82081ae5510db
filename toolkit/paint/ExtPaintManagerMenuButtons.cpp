// The buttons of a popup menu in the themes: the expand item that shows the
// rarely used commands, the scroll arrow buttons of a menu taller than the
// screen and the tear-off strip at the menu's top.
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintMenuMarks.h"
#include "toolkit/paint/ExtUxTheme.h"

namespace {

// The Office 2003 expand badge: a round knob, light at the upper left and
// dark at the lower right. Column by column (entry i: column i / 16, row
// i % 16); 255 leaves the pixel as it is, h blends colour 3038 (h = 0)
// towards colour 3037 (h = 255).
const int BADGE_SIZE = 16;
const BYTE BADGE[BADGE_SIZE * BADGE_SIZE] = {
    255, 255, 255, 255, 255, 234, 198, 180, 180, 180, 198, 255, 255, 255, 255, 255, //
    255, 255, 251, 219, 196, 198, 196, 192, 185, 176, 167, 156, 193, 247, 255, 255, //
    255, 251, 206, 203, 209, 211, 209, 203, 195, 185, 174, 163, 151, 161, 247, 255, //
    255, 219, 203, 213, 221, 224, 221, 213, 203, 192, 180, 168, 155, 143, 185, 255, //
    242, 196, 209, 221, 232, 237, 232, 221, 209, 196, 184, 171, 158, 145, 132, 230, //
    211, 198, 211, 224, 237, 250, 237, 224, 211, 198, 185, 172, 159, 146, 133, 171, //
    193, 196, 209, 221, 232, 237, 232, 221, 209, 196, 184, 171, 158, 145, 132, 136, //
    180, 192, 203, 213, 221, 224, 221, 213, 203, 192, 180, 168, 155, 143, 130, 117, //
    174, 185, 195, 203, 209, 211, 209, 203, 195, 185, 174, 163, 151, 139, 127, 114, //
    178, 176, 185, 192, 196, 198, 196, 192, 185, 176, 167, 156, 145, 134, 122, 128, //
    194, 167, 174, 180, 184, 185, 184, 180, 174, 167, 158, 148, 138, 127, 116, 161, //
    235, 156, 163, 168, 171, 172, 171, 168, 163, 156, 148, 140, 130, 120, 109, 226, //
    255, 193, 151, 155, 158, 159, 158, 155, 151, 145, 138, 130, 121, 112, 169, 255, //
    255, 247, 161, 143, 145, 146, 145, 143, 139, 134, 127, 120, 112, 131, 245, 255, //
    255, 255, 247, 185, 132, 133, 132, 130, 127, 122, 116, 109, 169, 245, 255, 255, //
    255, 255, 255, 255, 230, 171, 136, 117, 114, 128, 161, 226, 255, 255, 255, 255, //
};

// Office 2003 tear-off dots: 2 x 2, one every 4 pixels, the companion dot
// one pixel down and right.
const int DOT_SIZE = 2, DOT_STEP = 4, DOT_OFFSET = 1;

// Parts of the "TOOLBAR" and "REBAR" classes.
const int TP_BUTTON = 1, RP_GRIPPER = 1, RP_BACKGROUND = 6;

int BlendChannel(int nFrom, int nTo, int h)
{
    return nFrom - h * (nFrom - nTo) / 255;
}

HWND SourceWindow(CObject* pSource)
{
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pSource);
    return pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
}

// An empty, enabled item without sub-menu over rc.
CExtPaintManager::MenuItemPaintData_t EmptyMenuItem(CObject* pHelper, LPARAM lParam, const RECT& rc,
                                                    int nIconColumnWidth, bool bSelected)
{
    CExtPaintManager::MenuItemPaintData_t data(pHelper, rc, rc, nIconColumnWidth, _T(""), _T(""), NULL, false,
                                               bSelected, false, false, false, true, false, false, false, 0, NULL);
    data.LParam = lParam;
    return data;
}

// The scroll arrow push button: the glyph font's arrow as its only text.
CExtPaintManager::PushButtonPaintData_t ScrollArrowButton(CObject* pHelper, LPARAM lParam, const RECT& rc,
                                                          bool bSecondArrow, bool bHover, bool bPushed,
                                                          bool bDrawBorder, bool bTransparent, HFONT hGlyphFont)
{
    CExtPaintManager::PushButtonPaintData_t data(pHelper, true, rc, bSecondArrow ? _T("t") : _T("u"), NULL, true,
                                                 bHover, bPushed, false, true, bDrawBorder, false, false, 9, hGlyphFont,
                                                 false, 0, bTransparent);
    data.sourceParam = lParam;
    return data;
}

} // namespace

void PaintMenuExpandGlyph(CDC& dc, const RECT& rcBox, COLORREF clr)
{
    PaintDoubleChevron(dc, rcBox.left + ((rcBox.right - rcBox.left) - 5) / 2,
                       rcBox.top + ((rcBox.bottom - rcBox.top) - 8) / 2, true, clr);
}

// ---- Base ----

void CExtPaintManager::PaintMenuScrollArrowButton(CDC& dc, bool bHover, bool bPressed, bool bSecondArrow,
                                                  const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (::IsRectEmpty(&rc))
        return;
    PushButtonPaintData_t button = ScrollArrowButton(pHelper, lParam, rc, bSecondArrow, false, bHover || bPressed, true,
                                                     false, GetFont(FONT_GLYPH));
    PaintPushButton(dc, button);
}

// ---- XP family ----

RECT CExtPaintManagerXP::PaintXpMenuExpandFace(CDC& dc, const RECT& rc, bool bPressed, bool bSelectEmpty,
                                               CObject* pHelper, LPARAM lParam)
{
    // The item lines up with the icon column of the menu's last item.
    IExtPaintPopupMenu* pMenu = ExtPaintGetPopupMenu(pHelper);
    int nIconColumnWidth = pMenu != NULL ? pMenu->PaintMenu_GetLastItemIconColumnWidth() : 0;
    RECT rcGlyph = rc;
    if (bPressed) {
        MenuItemPaintData_t data = EmptyMenuItem(pHelper, lParam, rc, nIconColumnWidth, true);
        if (!PaintMenuItemSkin(dc, data, rc) && !PaintMenuItemSelection(dc, data, rc)) {
            PushButtonPaintData_t button(pHelper, true, rc, _T(""), NULL, true, false, true, false, false, true, false,
                                         false, 9);
            button.sourceParam = lParam;
            PaintPushButton(dc, button);
            SIZE szOffset = GetPushedOffset();
            ::OffsetRect(&rcGlyph, szOffset.cx, szOffset.cy);
        }
    } else {
        MenuItemPaintData_t data = EmptyMenuItem(pHelper, lParam, rc, nIconColumnWidth, bSelectEmpty);
        PaintMenuItemFull(dc, data);
    }
    return rcGlyph;
}

void CExtPaintManagerXP::PaintMenuExpandItem(CDC& dc, const RECT& rc, bool bPressed, bool, CObject* pHelper,
                                             LPARAM lParam)
{
    if (::IsRectEmpty(&rc))
        return;
    RECT rcGlyph = PaintXpMenuExpandFace(dc, rc, bPressed, false, pHelper, lParam);
    PaintMenuExpandGlyph(dc, rcGlyph, GetColor(1018, pHelper, lParam));
}

void CExtPaintManagerXP::PaintMenuScrollArrowButton(CDC& dc, bool bHover, bool bPressed, bool bSecondArrow,
                                                    const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (::IsRectEmpty(&rc))
        return;
    bool bHot = bHover || bPressed;
    bool bHooked = false;
    if (bHot) {
        MenuItemPaintData_t data = EmptyMenuItem(pHelper, lParam, rc, 0, true);
        bHooked = PaintMenuItemSkin(dc, data, rc) || PaintMenuItemSelection(dc, data, rc);
    }
    // Over the highlight a hook painted only the arrow is drawn.
    PushButtonPaintData_t button = ScrollArrowButton(pHelper, lParam, rc, bSecondArrow, bHover && !bHooked,
                                                     bHot && !bHooked, !bHooked, bHooked, GetFont(FONT_GLYPH));
    PaintPushButton(dc, button);
}

RECT CExtPaintManagerXP::PaintXpMenuTearOffFace(CDC& dc, const RECT& rc, bool bHot, int nGripWidth, CObject* pHelper,
                                                LPARAM lParam)
{
    // The bottom row stays open between the strip and the first item.
    RECT r = rc;
    r.bottom -= 1;
    FillMenuSolid(dc, r, GetColor(bHot ? 1001 : 2000, pHelper, lParam));
    if (bHot) {
        COLORREF clrFrame = GetColor(2004, pHelper, lParam);
        dc.Draw3dRect(&r, clrFrame, clrFrame);
    }
    RECT rcGrip = r;
    rcGrip.left = r.left + ((r.right - r.left) - nGripWidth) / 2;
    rcGrip.right = rcGrip.left + nGripWidth;
    ::InflateRect(&rcGrip, 0, bHot ? -2 : -1);
    return rcGrip;
}

void CExtPaintManagerXP::PaintMenuTearOffButton(CDC& dc, const RECT& rc, bool bHover, bool bPressed, CObject* pHelper,
                                                LPARAM lParam)
{
    if (::IsRectEmpty(&rc))
        return;
    bool bHot = bHover || bPressed;
    RECT rcGrip = PaintXpMenuTearOffFace(dc, rc, bHot, 33, pHelper, lParam);
    COLORREF clr = GetColor(bHot ? COLOR_BTNTEXT : COLOR_BTNSHADOW, pHelper, lParam);
    for (int y = rcGrip.top; y < rcGrip.bottom; y += 2)
        FillMenuSolid(dc, RECT{rcGrip.left, y, rcGrip.right, y + 1}, clr);
}

// ---- Office 2003 family ----

void CExtPaintManagerOffice2003::PaintMenuExpandItem(CDC& dc, const RECT& rc, bool bPressed, bool bHover,
                                                     CObject* pHelper, LPARAM lParam)
{
    if (GetDisplayBitsPerPixel() <= 8 || IsHighContrast()) {
        CExtPaintManagerXP::PaintMenuExpandItem(dc, rc, bPressed, bHover, pHelper, lParam);
        return;
    }
    if (::IsRectEmpty(&rc))
        return;
    // An even width keeps the badge and the glyph on the same centre: the
    // trailing edge moves in (the left one in a right-to-left menu).
    RECT r = rc;
    if ((r.right - r.left) % 2 != 0) {
        if (ExtPaintIsRightToLeftMenu(pHelper))
            r.left += 1;
        else
            r.right -= 1;
    }
    RECT rcGlyph = PaintXpMenuExpandFace(dc, r, bPressed, bHover, pHelper, lParam);
    COLORREF clrDark = GetColor(3038, pHelper, lParam), clrLight = GetColor(3037, pHelper, lParam);
    int x0 = rcGlyph.left + ((rcGlyph.right - rcGlyph.left) - BADGE_SIZE) / 2;
    int y0 = rcGlyph.top + ((rcGlyph.bottom - rcGlyph.top) - BADGE_SIZE) / 2;
    for (int i = 0; i < BADGE_SIZE * BADGE_SIZE; ++i) {
        int h = BADGE[i];
        POINT pt = {x0 + i / BADGE_SIZE, y0 + i % BADGE_SIZE};
        if (h == 255 || !::PtInRect(&r, pt))
            continue;
        COLORREF clr = RGB(BlendChannel(GetRValue(clrDark), GetRValue(clrLight), h),
                           BlendChannel(GetGValue(clrDark), GetGValue(clrLight), h),
                           BlendChannel(GetBValue(clrDark), GetBValue(clrLight), h));
        dc.SetPixelV(pt.x, pt.y, clr);
    }
    PaintMenuExpandGlyph(dc, rcGlyph, GetColor(1018, pHelper, lParam));
}

void CExtPaintManagerOffice2003::PaintMenuTearOffButton(CDC& dc, const RECT& rc, bool bHover, bool bPressed,
                                                        CObject* pHelper, LPARAM lParam)
{
    if (IsHighContrast()) {
        CExtPaintManagerXP::PaintMenuTearOffButton(dc, rc, bHover, bPressed, pHelper, lParam);
        return;
    }
    if (::IsRectEmpty(&rc))
        return;
    bool bHot = bHover || bPressed;
    int cx = rc.right - rc.left;
    int nInset = cx - 2 * 36 < 10 ? 10 : 36;
    RECT rcGrip = PaintXpMenuTearOffFace(dc, rc, bHot, cx - 2 * nInset, pHelper, lParam);
    if (rcGrip.right <= rcGrip.left)
        return;
    COLORREF clrDot = GetColor(3003, pHelper, lParam), clrShade = GetColor(3002, pHelper, lParam);
    int y = rcGrip.top + ((rcGrip.bottom - rcGrip.top) - DOT_SIZE) / 2;
    for (int x = rcGrip.left; x + DOT_SIZE + DOT_OFFSET <= rcGrip.right; x += DOT_STEP) {
        FillMenuSolid(dc, RECT{x + DOT_OFFSET, y + DOT_OFFSET, x + DOT_OFFSET + DOT_SIZE, y + DOT_OFFSET + DOT_SIZE},
                      clrShade);
        FillMenuSolid(dc, RECT{x, y, x + DOT_SIZE, y + DOT_SIZE}, clrDot);
    }
}

// ---- Office 2007 and 2010 ----

void CExtPaintManagerOffice2007_Impl::PaintMenuScrollArrowButton(CDC& dc, bool bHover, bool bPressed, bool bSecondArrow,
                                                                 const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (IsHighContrast()) {
        CExtPaintManagerXP::PaintMenuScrollArrowButton(dc, bHover, bPressed, bSecondArrow, rc, pHelper, lParam);
        return;
    }
    if (::IsRectEmpty(&rc))
        return;
    bool bHot = bHover || bPressed;
    bool bHooked = false;
    if (bHot) {
        MenuItemPaintData_t data = EmptyMenuItem(pHelper, lParam, rc, 0, false);
        bHooked = PaintMenuItemSelection(dc, data, rc);
    }
    PushButtonPaintData_t button =
        ScrollArrowButton(pHelper, lParam, rc, bSecondArrow, false, bHot && !bHooked, true, true, GetFont(FONT_GLYPH));
    PaintPushButton(dc, button);
}

// ---- NativeXP ----

void CExtPaintManagerNativeXP::PaintMenuExpandItem(CDC& dc, const RECT& rc, bool bPressed, bool bHover,
                                                   CObject* pHelper, LPARAM lParam)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintMenuExpandItem(dc, rc, bPressed, bHover, pHelper, lParam);
        return;
    }
    if (::IsRectEmpty(&rc))
        return;
    RECT r = rc;
    ::InflateRect(&r, -1, 0);
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    HWND hWnd = SourceWindow(pHelper);
    // Without the class the glyph alone marks the item.
    if (hWnd != NULL && ux.OpenThemeData(hWnd, L"TOOLBAR") != NULL) {
        int nState = bHover ? 2 : (bPressed ? 3 : 1);
        ux.DrawThemeBackground(dc.GetSafeHdc(), TP_BUTTON, nState, r, &r);
        ux.CloseTheme(true);
    }
    PaintMenuExpandGlyph(dc, r, ::GetSysColor(COLOR_BTNTEXT));
}

void CExtPaintManagerNativeXP::PaintMenuTearOffButton(CDC& dc, const RECT& rc, bool bHover, bool bPressed,
                                                      CObject* pHelper, LPARAM lParam)
{
    bool bDone = false;
    HWND hWnd = SourceWindow(pHelper);
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (!::IsRectEmpty(&rc) && !IsHighContrast() && IsThemed() && hWnd != NULL
        && ux.OpenThemeData(hWnd, L"REBAR") != NULL) {
        HDC hDC = dc.GetSafeHdc();
        bDone = ux.DrawThemeBackground(hDC, RP_BACKGROUND, 0, rc, &rc) == S_OK;
        RECT rcGrip = rc;
        ::InflateRect(&rcGrip, -(rc.right - rc.left) / 8, -2);
        if (bDone && !::IsRectEmpty(&rcGrip))
            bDone = ux.DrawThemeBackground(hDC, RP_GRIPPER, 0, rcGrip, &rcGrip) == S_OK;
        ux.CloseTheme(true);
    }
    if (!bDone)
        CExtPaintManager::PaintMenuTearOffButton(dc, rc, bHover, bPressed, pHelper, lParam);
}
