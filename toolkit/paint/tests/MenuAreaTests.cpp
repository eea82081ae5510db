// The parts of a popup menu around its items: sizing strip and grip, bottom
// band, caption band and in-place fields, painted into memory bitmaps.
#include "PaintTestUtil.h"

#include <string>
#include <vector>

#include "toolkit/paint/ExtPaintBarInfo.h"

namespace {

// A menu as the themes see it: its own track flags and those of its chain.
class CFlagsMenu : public CObject, public IExtPaintPopupMenu
{
public:
    DWORD own = 0, chain = 0;
    bool rtl = false;
    bool PaintMenu_IsRightToLeft() const override { return rtl; }
    DWORD PaintMenu_GetTrackFlags(bool bChain) const override { return bChain ? own | chain : own; }
};

const DWORD RESIZABLE = 0x04000000, RESIZABLE_V = 0x08000000, BAND_CHAIN = 0x00100000, BAND = 0x00200000;

COLORREF Sys(int n)
{
    return ::GetSysColor(n);
}

} // namespace

TEST(PaintMenuAreas, GripSizeAndBottomBandFollowTheTrackFlags)
{
    struct Case
    {
        DWORD own, chain;
        int cx, cy, bottom;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 2},
        {RESIZABLE, 0, 10, 10, 2},
        {RESIZABLE | RESIZABLE_V, 0, 0, 10, 2},
        {BAND, BAND_CHAIN, 0, 0, 30},
        {BAND | BAND_CHAIN, 0, 0, 0, 30},
        {BAND, 0, 0, 0, 2},       // the chain does not carry the band
        {0, BAND_CHAIN, 0, 0, 2}, // the menu does not ask for it
    };
    CExtPaintManager pm;
    for (const Case& c : cases) {
        CFlagsMenu menu;
        menu.own = c.own;
        menu.chain = c.chain;
        int cy = -1, cx = -1;
        pm.GetMenuResizeGripSize(cy, cx, &menu);
        EXPECT_EQ(c.cx, cx) << std::hex << c.own;
        EXPECT_EQ(c.cy, cy) << std::hex << c.own;
        RECT b;
        pm.GetPopupMenuBorders(b, &menu);
        EXPECT_EQ(2, b.left);
        EXPECT_EQ(2, b.top);
        EXPECT_EQ(c.bottom, b.bottom) << std::hex << c.own << " " << c.chain;
    }
    // Not a menu: no grip, plain borders.
    int cy = -1, cx = -1;
    pm.GetMenuResizeGripSize(cy, cx, NULL);
    EXPECT_EQ(0, cx);
    EXPECT_EQ(0, cy);
}

TEST(PaintMenuAreas, GripIsDrawnOnlyInTheStripCornerOfAResizableMenu)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF bg = RGB(1, 2, 3);
    RECT strip = {2, 50, 102, 60};
    {
        CFlagsMenu menu; // not resizable: nothing
        CTestCanvas c(110, 64, bg);
        pm->PaintMenuResizeGripArea(CExtPaintManager::MenuResizeGripPaintData_t(&c.dc(), strip, &menu));
        EXPECT_EQ(110 * 64, c.Count(bg));
    }
    {
        CFlagsMenu menu;
        menu.own = RESIZABLE;
        CTestCanvas c(110, 64, bg);
        pm->PaintMenuResizeGripArea(CExtPaintManager::MenuResizeGripPaintData_t(&c.dc(), strip, &menu));
        // Only the 10 x 10 corner at the strip's right end is painted.
        int nPainted = 0;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 110; x++)
                if (c.At(x, y) != bg) {
                    ++nPainted;
                    EXPECT_TRUE(x >= 92 && x < 102 && y >= 50 && y < 60) << x << "," << y;
                }
        EXPECT_GT(nPainted, 10);
    }
    {
        CFlagsMenu menu; // downwards only: the strip is a tear-off strip across the width
        menu.own = RESIZABLE | RESIZABLE_V;
        CTestCanvas c(110, 64, bg);
        pm->PaintMenuResizeGripArea(CExtPaintManager::MenuResizeGripPaintData_t(&c.dc(), strip, &menu));
        bool bLeft = false;
        for (int y = 50; y < 60; y++)
            bLeft = bLeft || c.At(10, y) != bg;
        EXPECT_TRUE(bLeft);
        for (int x = 0; x < 110; x++)
            EXPECT_EQ(bg, c.At(x, 49));
    }
}

TEST(PaintMenuAreas, CaptionBandIsShadowWithHighlightText)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF bg = RGB(1, 2, 3);
    CTestCanvas c(200, 30, bg);
    RECT rc = {0, 0, 200, 24};
    pm->PaintDockingCaptionText(c.dc(), rc, _T("Wwww"), NULL);
    EXPECT_EQ(bg, c.At(1, 10));   // 2 pixels left open at the left
    EXPECT_EQ(bg, c.At(100, 1));  // ... at the top
    EXPECT_EQ(bg, c.At(198, 10)); // ... at the right
    EXPECT_EQ(Sys(COLOR_3DSHADOW), c.At(2, 2));
    EXPECT_EQ(Sys(COLOR_3DSHADOW), c.At(197, 23));
    // The text starts 8 pixels further in and uses the highlight colour.
    int nFirstText = -1;
    for (int x = 0; x < 200 && nFirstText < 0; x++)
        for (int y = 2; y < 24; y++)
            if (c.At(x, y) == Sys(COLOR_3DHILIGHT)) {
                nFirstText = x;
                break;
            }
    EXPECT_GE(nFirstText, 10);
    EXPECT_LT(nFirstText, 20);
    // An empty rectangle paints nothing.
    CTestCanvas c2(20, 20, bg);
    RECT rcEmpty = {0, 0, 0, 0};
    pm->PaintDockingCaptionText(c2.dc(), rcEmpty, _T("x"), NULL);
    EXPECT_EQ(400, c2.Count(bg));
}

// A theme that notes the source and parameter of every colour and font
// query and of the strip's painters.
class CNotingTheme : public CExtPaintManager
{
public:
    struct Ask
    {
        const char* what;
        CObject* source;
        LPARAM lParam;
    };
    std::vector<Ask> asks;
    COLORREF GetColor(int nIndex, CObject* pHelper, LPARAM lParam) override
    {
        asks.push_back({"colour", pHelper, lParam});
        return CExtPaintManager::GetColor(nIndex, pHelper, lParam);
    }
    HFONT GetNormalFont(CObject* pHelper, LPARAM lParam) override
    {
        asks.push_back({"font", pHelper, lParam});
        return CExtPaintManager::GetNormalFont(pHelper, lParam);
    }
    void PaintMenuTearOffButton(CDC& dc, const RECT& rc, bool bHover, bool bPressed, CObject* pHelper,
                                LPARAM lParam) override
    {
        asks.push_back({"tear-off", pHelper, lParam});
        CExtPaintManager::PaintMenuTearOffButton(dc, rc, bHover, bPressed, pHelper, lParam);
    }
    void PaintResizingGripper(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam) override
    {
        asks.push_back({"gripper", pHelper, lParam});
        CExtPaintManager::PaintResizingGripper(dc, rc, pHelper, lParam);
    }
    int Count(const char* what, CObject* pSource, LPARAM lParam) const
    {
        int n = 0;
        for (const Ask& a : asks)
            n += std::string(a.what) == what && a.source == pSource && a.lParam == lParam ? 1 : 0;
        return n;
    }
};

// The caption band takes its rectangle, text, source menu and parameter as
// they are given: colours and font are asked with that source and
// parameter, and the menu's right-to-left layout right-aligns the text.
TEST(PaintMenuAreas, CaptionBandTakesRectangleTextSourceAndParameter)
{
    const COLORREF bg = RGB(1, 2, 3);
    const LPARAM PARAM = 0x5A17;
    const RECT rc = {10, 4, 210, 28};
    auto firstAndLastText = [&](CExtPaintManager& pm, CObject* pMenu, int& xFirst, int& xLast) {
        CTestCanvas c(220, 32, bg);
        pm.PaintDockingCaptionText(c.dc(), rc, _T("Wwww"), pMenu, PARAM);
        EXPECT_EQ(bg, c.At(11, 16)); // 2 pixels left open at the left of the given rectangle
        EXPECT_EQ(Sys(COLOR_3DSHADOW), c.At(12, 6));
        EXPECT_EQ(Sys(COLOR_3DSHADOW), c.At(207, 27));
        EXPECT_EQ(bg, c.At(208, 16));
        xFirst = xLast = -1;
        for (int x = 0; x < 220; x++)
            for (int y = 6; y < 28; y++)
                if (c.At(x, y) == Sys(COLOR_3DHILIGHT)) {
                    xLast = x;
                    if (xFirst < 0)
                        xFirst = x;
                }
    };
    ScopedTheme<CNotingTheme> theme;
    CNotingTheme& pm = *theme.p;
    pm.asks.clear();
    CFlagsMenu menu;
    int xFirst, xLast;
    firstAndLastText(pm, &menu, xFirst, xLast);
    EXPECT_EQ(2, pm.Count("colour", &menu, PARAM));
    EXPECT_EQ(1, pm.Count("font", &menu, PARAM));
    EXPECT_EQ(3u, pm.asks.size());
    EXPECT_GE(xFirst, 20); // from the left edge, 8 further in
    EXPECT_LT(xFirst, 30);
    EXPECT_LT(xLast, 110);
    CFlagsMenu rtlMenu;
    rtlMenu.rtl = true;
    firstAndLastText(pm, &rtlMenu, xFirst, xLast);
    EXPECT_GT(xFirst, 110); // right-aligned, 8 pixels in from the right
    EXPECT_LE(xLast, 200);
    EXPECT_GE(xLast, 190);
}

// The caption band's size for a text: the text's extent in the normal font
// (asked with the record's source and parameter) plus 20 across and 8 down;
// nothing for a null or empty text.
TEST(PaintMenuAreas, CaptionBandSizeIsTheTextExtentPlusItsMargins)
{
    const LPARAM PARAM = 0x77;
    ScopedTheme<CNotingTheme> theme;
    CNotingTheme& pm = *theme.p;
    pm.asks.clear();
    CFlagsMenu menu;
    CTestCanvas c(10, 10);
    HDC hDC = c.dc().GetSafeHdc();
    const SIZE sz = pm.CalcCaptionTextSize(CExtPaintManager::CaptionTextSizeData_t(hDC, _T("Wwww Titel"), &menu, PARAM));
    EXPECT_EQ(1, pm.Count("font", &menu, PARAM));
    HGDIOBJ hOld = ::SelectObject(hDC, pm.CExtPaintManager::GetNormalFont(&menu, PARAM));
    SIZE ext = {0, 0};
    ::GetTextExtentPoint32(hDC, _T("Wwww Titel"), 10, &ext);
    ::SelectObject(hDC, hOld);
    EXPECT_EQ(ext.cx + 20, sz.cx);
    EXPECT_EQ(ext.cy + 8, sz.cy);
    for (LPCTSTR lpszText : {(LPCTSTR)NULL, _T("")}) {
        const SIZE none = pm.CalcCaptionTextSize(CExtPaintManager::CaptionTextSizeData_t(hDC, lpszText, &menu));
        EXPECT_EQ(0, none.cx);
        EXPECT_EQ(0, none.cy);
    }
}

// The resize strip's record: its device context and rectangle are painted,
// its menu's track flags choose the painting, and the menu and parameter
// reach the painters it hands on to.
TEST(PaintMenuAreas, ResizeStripRecordHandsMenuAndParameterOn)
{
    const COLORREF bg = RGB(1, 2, 3);
    const LPARAM PARAM = 0x3C;
    const RECT strip = {2, 50, 102, 60};
    for (DWORD own : {RESIZABLE, RESIZABLE | RESIZABLE_V}) {
        ScopedTheme<CNotingTheme> theme;
        CNotingTheme& pm = *theme.p;
        pm.asks.clear();
        CFlagsMenu menu;
        menu.own = own;
        CTestCanvas c(110, 64, bg);
        pm.PaintMenuResizeGripArea(CExtPaintManager::MenuResizeGripPaintData_t(&c.dc(), strip, &menu, PARAM));
        EXPECT_LT(c.Count(bg), 110 * 64) << std::hex << own;
        EXPECT_EQ(1, pm.Count((own & RESIZABLE_V) != 0 ? "tear-off" : "gripper", &menu, PARAM)) << std::hex << own;
        int nHeight = 0, nWidth = 0;
        pm.GetMenuResizeGripSize(nHeight, nWidth, &menu, PARAM);
        EXPECT_EQ(10, nHeight);
        EXPECT_EQ((own & RESIZABLE_V) != 0 ? 0 : 10, nWidth);
    }
}

TEST(PaintMenuAreas, InPlaceEditFieldOfTheClassicTheme)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF bg = RGB(1, 2, 3);
    RECT rcItem = {0, 0, 120, 22}, rcField = {40, 4, 110, 18};
    struct Case
    {
        bool selected, enabled;
        COLORREF outer, innerTopLeft, innerBottomRight, fill;
    };
    const Case cases[] = {
        {false, true, Sys(COLOR_3DFACE), Sys(COLOR_3DFACE), Sys(COLOR_3DFACE), Sys(COLOR_WINDOW)},
        {true, true, Sys(COLOR_3DFACE), Sys(COLOR_3DSHADOW), Sys(COLOR_3DHILIGHT), Sys(COLOR_WINDOW)},
        {false, false, Sys(COLOR_3DFACE), Sys(COLOR_3DFACE), Sys(COLOR_3DFACE), Sys(COLOR_3DFACE)},
    };
    for (const Case& k : cases) {
        CTestCanvas c(130, 30, bg);
        CExtPaintManager::MenuItemPaintData_t d(NULL, rcItem, rcItem, 20, _T("Value"), _T(""), NULL, false, k.selected,
                                                false, false, false, k.enabled, false, false, false, 0, NULL);
        d.InPlaceRect = rcField;
        d.InPlaceText = _T("42");
        pm->PaintMenuItemInPlaceArea(c.dc(), d);
        // The area is the field grown by 2 (3 at the bottom).
        EXPECT_EQ(bg, c.At(37, 10));
        EXPECT_EQ(k.outer, c.At(38, 10));
        EXPECT_EQ(k.outer, c.At(111, 20));
        EXPECT_EQ(bg, c.At(112, 10));
        EXPECT_EQ(bg, c.At(60, 21));
        EXPECT_EQ(k.innerTopLeft, c.At(39, 10));
        EXPECT_EQ(k.innerBottomRight, c.At(110, 10));
        EXPECT_EQ(k.fill, c.At(41, 6));
        // The value's text is drawn inside the field.
        EXPECT_GT(c.Count(Sys(k.enabled ? COLOR_WINDOWTEXT : COLOR_3DSHADOW)), 0);
    }
    // Without a field nothing is drawn.
    CTestCanvas c(130, 30, bg);
    CExtPaintManager::MenuItemPaintData_t d(NULL, rcItem, rcItem, 20, _T("Value"), _T(""), NULL, false, false, false,
                                            false, false, true, false, false, false, 0, NULL);
    pm->PaintMenuItemInPlaceArea(c.dc(), d);
    EXPECT_EQ(130 * 30, c.Count(bg));
}

TEST(PaintMenuAreas, InPlaceFieldsOfTheXpTheme)
{
    ScopedTheme<CExtPaintManagerXP> pm;
    const COLORREF bg = RGB(1, 2, 3);
    RECT rcItem = {0, 0, 120, 22}, rcField = {40, 4, 90, 18};
    for (int nKind = 0; nKind < 3; nKind++) { // idle, selected, disabled
        CTestCanvas c(130, 30, bg);
        CExtPaintManager::MenuItemPaintData_t d(NULL, rcItem, rcItem, 20, _T("Value"), _T(""), NULL, false, nKind == 1,
                                                false, false, false, nKind != 2, false, false, false, 0, NULL);
        d.InPlaceRect = rcField;
        pm->PaintMenuItemInPlaceArea(c.dc(), d);
        COLORREF clrFrame = pm->GetColor(nKind == 1 ? 2004 : nKind == 0 ? 2011 : 2012);
        // The area is the field grown by 1 across and 2 down, framed in one line.
        EXPECT_EQ(bg, c.At(38, 10));
        EXPECT_EQ(clrFrame, c.At(39, 10)) << nKind;
        EXPECT_EQ(clrFrame, c.At(90, 10)) << nKind;
        EXPECT_EQ(clrFrame, c.At(60, 2)) << nKind;
        EXPECT_EQ(clrFrame, c.At(60, 19)) << nKind;
        EXPECT_EQ(Sys(nKind == 2 ? COLOR_BTNFACE : COLOR_WINDOW), c.At(41, 5)) << nKind;
    }
}

TEST(PaintMenuAreas, CheckBoxAcrossTheItemHeight)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF bg = RGB(1, 2, 3);
    RECT rcItem = {0, 0, 150, 20};
    for (bool bChecked : {true, false}) {
        CTestCanvas c(160, 24, bg);
        CExtPaintManager::MenuItemPaintData_t d(NULL, rcItem, rcItem, 40, _T("Grid"), _T(""), NULL, false, false,
                                                bChecked, false, false, true, false, false, false, 0, NULL);
        d.Flags2 |=
            CExtPaintManager::MenuItemPaintData_t::ICON_LAYOUT_A | CExtPaintManager::MenuItemPaintData_t::ICON_LAYOUT_B;
        pm->PaintMenuItemIcon(c.dc(), d);
        // A sunken square one pixel inside the item, as wide as the item is high.
        EXPECT_EQ(pm->GetColor(1009), c.At(1, 10));
        EXPECT_EQ(pm->GetColor(1009), c.At(10, 1));
        EXPECT_EQ(pm->GetColor(1006), c.At(10, 18));
        EXPECT_EQ(bg, c.At(10, 19));
        EXPECT_EQ(bg, c.At(0, 10));
        int nMark = 0;
        for (int y = 2; y < 18; y++)
            for (int x = 2; x < 18; x++)
                nMark += c.At(x, y) == pm->GetColor(1018) ? 1 : 0;
        // The box always carries its mark; the checked state shows in the icon box.
        EXPECT_GT(nMark, 0) << bChecked;
    }
}
