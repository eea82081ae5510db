// The large sub-menu arrow of menu items and the popup menu frame of the
// native look, painted into memory bitmaps.
#include "PaintTestUtil.h"

#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"

#include <string>

namespace {

// The 12 x 16 cells of the large arrow and of its variant with a leading bar.
const char* const ARROW[16] = {"............", "............", "............", "......#.....",
                               "......##....", "......###...", "......####..", "......#####.",
                               "......######", "......#####.", "......####..", "......###...",
                               "......##....", "......#.....", "............", "............"};
const char* const ARROW_BAR[16] = {"#...........", "#...........", "#...........", "#.....#.....",
                                   "#.....##....", "#.....###...", "#.....####..", "#.....#####.",
                                   "#.....######", "#.....#####.", "#.....####..", "#.....###...",
                                   "#.....##....", "#.....#.....", "#...........", "#..........."};

// A menu as the frame painters see it: its own track flags and its chain's.
class CBandMenu : public CObject, public IExtPaintPopupMenu
{
public:
    DWORD own = 0, chain = 0;
    bool PaintMenu_IsRightToLeft() const override { return false; }
    DWORD PaintMenu_GetTrackFlags(bool bChain) const override { return bChain ? own | chain : own; }
};

const DWORD BAND_CHAIN = 0x00100000, BAND = 0x00200000;

// A menu joined to a bar's button that paints its joined area itself.
class COwnedMenu : public CObject, public IExtPaintPopupMenu
{
public:
    CObject* owner = NULL;
    bool PaintMenu_IsRightToLeft() const override { return false; }
    CObject* PaintMenu_GetCombinedAreaOwner() const override { return owner; }
    bool PaintMenu_IsDefaultCombinedAreaPainter() const override { return false; }
};

CExtPaintManager* Installed(CRuntimeClass* pClass)
{
    CExtPaintManager* pm = (CExtPaintManager*)pClass->CreateObject();
    EXPECT_TRUE(g_PaintManager.InstallPaintManager(pm));
    return pm;
}

// The cell's mismatches at (x, y): '#' in clr, '.' in anything else.
std::string CellMismatches(const CTestCanvas& c, int x, int y, const char* const* rows, COLORREF clr)
{
    std::string s;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 12; ++col)
            if ((c.At(x + col, y + row) == clr) != (rows[row][col] == '#'))
                s += "(" + std::to_string(col) + "," + std::to_string(row) + ")";
    return s;
}

} // namespace

// A popup item with Flags2 bit 2 shows the large arrow (with bit 3 the one
// with the bar) centred in the 16-pixel box at the item's trailing end, in
// the item's text colour (base and classic native: 1019 when selected) or
// always in colour 1018 (XP family).
TEST(MenuFrame, LargeArrowMatchesItsCellInTheItemColour)
{
    FakeThemes fake(g_PaintManager.m_UxTheme, false);
    struct Theme
    {
        CRuntimeClass* pClass;
        bool selectedColour; // 1019 when selected
    };
    const Theme themes[] = {{RUNTIME_CLASS(CExtPaintManager), true},
                            {RUNTIME_CLASS(CExtPaintManagerNativeXP), true},
                            {RUNTIME_CLASS(CExtPaintManagerXP), false},
                            {RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes), false}};
    typedef CExtPaintManager::MenuItemPaintData_t D;
    for (const Theme& t : themes) {
        CExtPaintManager* pm = Installed(t.pClass);
        if (t.pClass == RUNTIME_CLASS(CExtPaintManagerNativeXP) && g_PaintManager.m_UxTheme.IsControlsThemingActive())
            continue; // the classic native item needs the styles off
        for (int n = 0; n < 4; ++n) {
            const bool bSelected = (n & 1) != 0, bSplit = (n & 2) != 0;
            CTestCanvas c(120, 22);
            const RECT rc = {0, 0, 120, 22};
            D d(NULL, rc, rc, 20, _T("Recent"), _T(""), NULL, true, bSelected, false, false, false, true, false, false,
                false, 0, NULL);
            d.Flags2 |= D::LARGE_ARROW | (bSplit ? D::SPLIT : 0);
            pm->PaintMenuItemFull(c.dc(), d);
            const COLORREF clr = pm->GetColor(t.selectedColour && bSelected ? 1019 : 1018);
            // The box (103 - 2, 3) .. (117, 19): the cell 2 pixels in from its leading edge.
            EXPECT_EQ(CellMismatches(c, 103, 3, bSplit ? ARROW_BAR : ARROW, clr), "")
                << t.pClass->m_lpszClassName << " selected " << bSelected << " split " << bSplit;
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// An unselected split item separates its arrow part by a vertical separator
// over the text's height: the base look's etched pair of columns, the XP
// look's line in colour 2002, the native classic item's "TOOLBAR" part for a
// horizontal bar's separator (5).
TEST(MenuFrame, SplitItemSeparatorStandsUpright)
{
    typedef CExtPaintManager::MenuItemPaintData_t D;
    const RECT rc = {0, 0, 120, 22};
    auto paint = [&](CExtPaintManager* pm, CTestCanvas& c) {
        D d(NULL, rc, rc, 20, _T("Recent"), _T(""), NULL, true, false, false, false, false, true, false, false, false,
            0, NULL);
        d.Flags2 |= D::SPLIT;
        pm->PaintMenuItemFull(c.dc(), d);
    };
    {
        FakeThemes fake(g_PaintManager.m_UxTheme, false);
        struct Column
        {
            int x, color;
        };
        struct Theme
        {
            CRuntimeClass* pClass;
            std::vector<Column> columns;
        };
        const Theme themes[] = {{RUNTIME_CLASS(CExtPaintManager), {{100, 1009}, {101, 1006}}},
                                {RUNTIME_CLASS(CExtPaintManagerXP), {{101, 2002}}}};
        for (const Theme& t : themes) {
            CExtPaintManager* pm = Installed(t.pClass);
            CTestCanvas c(120, 22);
            paint(pm, c);
            // The text area runs from y 3 to 19.
            for (const Column& col : t.columns)
                for (int y = 4; y < 17; ++y)
                    EXPECT_EQ(c.At(col.x, y), pm->GetColor(col.color))
                        << t.pClass->m_lpszClassName << " x " << col.x << " y " << y;
        }
    }
    {
        FakeThemes fake(g_PaintManager.m_UxTheme);
        CExtPaintManager* pm = Installed(RUNTIME_CLASS(CExtPaintManagerNativeXP));
        CTestCanvas c(120, 22);
        paint(pm, c);
        // 16 pixels before the item's end less one (119), over the text area (y 4 to 18).
        const RECT want = {102, 4, 104, 18};
        int nFound = 0;
        for (const FakeThemeCall& call : g_calls)
            if (::EqualRect(&call.rc, &want)) {
                ++nFound;
                EXPECT_EQ(call.part, 5);
                EXPECT_EQ(call.state, 1);
            }
        EXPECT_EQ(nFound, 1);
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// In the XP family a split item with the large arrow shows its split by the
// glyph's bar alone: no divider, no separator and no arrow-part fill, so
// everything in front of the glyph cell looks as for a plain popup item.
TEST(MenuFrame, XpFamilyLargeArrowSplitItemHasNoSplitMarks)
{
    FakeThemes fake(g_PaintManager.m_UxTheme, false);
    const CRuntimeClass* const themes[] = {RUNTIME_CLASS(CExtPaintManagerXP),
                                           RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes)};
    typedef CExtPaintManager::MenuItemPaintData_t D;
    for (const CRuntimeClass* pClass : themes) {
        CExtPaintManager* pm = Installed(const_cast<CRuntimeClass*>(pClass));
        for (int n = 0; n < 3; ++n) {
            const bool bSelected = n != 0, bSubTracked = n == 2;
            CTestCanvas plain(120, 22), split(120, 22);
            const RECT rc = {0, 0, 120, 22};
            for (int k = 0; k < 2; ++k) {
                D d(NULL, rc, rc, 20, _T("Recent"), _T(""), NULL, true, bSelected, false, false, false, true, false,
                    false, false, 0, NULL);
                d.Flags2 |= D::LARGE_ARROW | (k == 1 ? D::SPLIT : 0);
                d.SplitFlags = bSubTracked ? 1 : 0;
                pm->PaintMenuItemFull((k == 1 ? split : plain).dc(), d);
            }
            // The glyph cell starts at x 103 (the box's leading edge 101, plus 2).
            int nDiff = 0;
            for (int x = 0; x < 103; ++x)
                for (int y = 0; y < 22; ++y)
                    nDiff += plain.At(x, y) != split.At(x, y) ? 1 : 0;
            EXPECT_EQ(nDiff, 0) << pClass->m_lpszClassName << " selected " << bSelected << " sub " << bSubTracked;
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// Border widths of a popup menu per theme, with and without the bottom band.
TEST(MenuFrame, PopupMenuBordersPerThemeAndBand)
{
    struct Case
    {
        CRuntimeClass* pClass;
        bool styles;
        int side, bottom, bottomBand;
    };
    const Case cases[] = {
        {RUNTIME_CLASS(CExtPaintManager), false, 2, 2, 30},
        {RUNTIME_CLASS(CExtPaintManagerXP), false, 1, 1, 29},
        {RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes), false, 1, 1, 29},
        {RUNTIME_CLASS(CExtPaintManagerNativeXP), false, 2, 2, 30},
        {RUNTIME_CLASS(CExtPaintManagerNativeXP), true, 1, 1, 29},
    };
    for (const Case& cs : cases) {
        FakeThemes fake(g_PaintManager.m_UxTheme, cs.styles);
        if (!cs.styles && g_PaintManager.m_UxTheme.IsControlsThemingActive())
            continue;
        CExtPaintManager* pm = Installed(cs.pClass);
        const DWORD flags[][2] = {{0, 0}, {BAND, BAND_CHAIN}, {BAND, 0}, {0, BAND_CHAIN}};
        for (const auto& f : flags) {
            CBandMenu menu;
            menu.own = f[0];
            menu.chain = f[1];
            RECT b = {-1, -1, -1, -1};
            pm->GetPopupMenuBorders(b, &menu);
            const bool bBand = f[0] == BAND && f[1] == BAND_CHAIN;
            EXPECT_EQ(b.left, cs.side) << cs.pClass->m_lpszClassName << " styles " << cs.styles;
            EXPECT_EQ(b.top, cs.side) << cs.pClass->m_lpszClassName;
            EXPECT_EQ(b.right, cs.side) << cs.pClass->m_lpszClassName;
            EXPECT_EQ(b.bottom, bBand ? cs.bottomBand : cs.bottom)
                << cs.pClass->m_lpszClassName << " styles " << cs.styles << " flags " << std::hex << f[0] << " "
                << f[1];
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The native look's menu frame with visual styles: the "MENU" class's popup
// background and border parts over the rectangle; when a part fails, one
// frame in the button shadow colour; without styles the classic four frames.
TEST(MenuFrame, NativePopupBorderFromTheMenuClassOrAShadowFrame)
{
    const COLORREF BK = RGB(1, 2, 3);
    const RECT rc = {0, 0, 60, 40};
    CBandMenu menu;
    {
        FakeThemes fake(g_PaintManager.m_UxTheme);
        ScopedTheme<CExtPaintManagerNativeXP> pm;
        CTestCanvas c(60, 40, BK);
        g_calls.clear();
        const int nClosed = g_nClose;
        pm->PaintPopupMenuBorder(c.dc(), rc, &menu);
        ASSERT_EQ(g_calls.size(), 2u);
        EXPECT_EQ(g_calls[0].part, 9);
        EXPECT_EQ(g_calls[1].part, 10);
        for (const FakeThemeCall& call : g_calls) {
            EXPECT_EQ(call.state, 0);
            EXPECT_TRUE(::EqualRect(&call.rc, &rc));
        }
        EXPECT_TRUE(g_openedClasses.back() == L"MENU");
        EXPECT_EQ(g_nClose, nClosed + 1);
        EXPECT_EQ(c.Count(BK), 60 * 40); // the theme drew it all
        // A failing part: the plain frame, one pixel wide.
        g_hrDraw = E_FAIL;
        pm->PaintPopupMenuBorder(c.dc(), rc, &menu);
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        EXPECT_EQ(c.At(0, 0), shadow);
        EXPECT_EQ(c.At(59, 39), shadow);
        EXPECT_EQ(c.At(30, 39), shadow);
        EXPECT_EQ(c.At(1, 1), BK);
        EXPECT_EQ(c.Count(shadow), 2 * 60 + 2 * 38);
    }
    FakeThemes fake(g_PaintManager.m_UxTheme, false);
    if (g_PaintManager.m_UxTheme.IsControlsThemingActive())
        return;
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    CTestCanvas c(60, 40, BK);
    pm->PaintPopupMenuBorder(c.dc(), rc, &menu);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(c.At(0, 0), pm->GetColor(1000));
    EXPECT_EQ(c.At(59, 39), pm->GetColor(1012));
    EXPECT_EQ(c.At(1, 1), pm->GetColor(1006));
    EXPECT_EQ(c.At(58, 38), pm->GetColor(1009));
    EXPECT_EQ(c.At(4, 4), BK);
}

// A split item: the base theme marks the arrow part of a selected item only
// when the sub-menu part is tracked (else it repaints it unmarked) and
// separates it from the command part with a line when not selected.
TEST(MenuFrame, BaseSplitItemMarksItsArrowPartOnlyWhenTheSubMenuIsTracked)
{
    FakeThemes fake(g_PaintManager.m_UxTheme, false);
    CExtPaintManager* pm = Installed(RUNTIME_CLASS(CExtPaintManager));
    typedef CExtPaintManager::MenuItemPaintData_t D;
    const COLORREF clrFace = pm->GetColor(1000), clrMark = pm->GetColor(COLOR_HIGHLIGHT);
    struct Case
    {
        bool selected, subTracked;
        COLORREF command, arrowPart; // probes at x 50 and x 110, row 1
    };
    const Case cases[] = {
        {true, true, clrMark, clrMark}, {true, false, clrMark, clrFace}, {false, false, clrFace, clrFace}};
    for (const Case& cs : cases) {
        CTestCanvas c(120, 22);
        const RECT rc = {0, 0, 120, 22};
        D d(NULL, rc, rc, 20, _T("Recent"), _T(""), NULL, true, cs.selected, false, false, false, true, false, false,
            false, 0, NULL);
        d.Flags2 |= D::SPLIT;
        d.SplitFlags = cs.subTracked ? 1 : 0;
        pm->PaintMenuItemFull(c.dc(), d);
        EXPECT_EQ(c.At(50, 1), cs.command) << cs.selected << cs.subTracked;
        EXPECT_EQ(c.At(110, 1), cs.arrowPart) << cs.selected << cs.subTracked;
        // The split line at the arrow box's leading edge (x 101) only when not selected.
        bool bLine = false;
        for (int x = 100; x <= 101; ++x)
            for (int y = 6; y < 16; ++y)
                bLine = bLine || c.At(x, y) != (x == 100 ? cs.command : cs.arrowPart);
        EXPECT_EQ(bLine, !cs.selected) << cs.selected << cs.subTracked;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The base painters fill rarely used rows, the command-tracked split item's
// arrow part and the pressed expand item with the first helper brush, the
// theme's half-way mix of button face and highlight (not the second one, made
// of the system colours).
TEST(MenuFrame, BasePaintersFillRarelyUsedRowsWithTheFirstHelperBrush)
{
    class CTinted : public CExtPaintManager
    {
    public:
        COLORREF GetColor(int n, CObject* pHelper, LPARAM lParam) override
        {
            if (n == COLOR_BTNFACE)
                return RGB(200, 0, 0);
            if (n == COLOR_BTNHIGHLIGHT)
                return RGB(0, 0, 200);
            return CExtPaintManager::GetColor(n, pHelper, lParam);
        }
    };
    FakeThemes fake(g_PaintManager.m_UxTheme, false);
    ASSERT_GT(CExtPaintManager::GetDisplayBitsPerPixel(), 8);
    ScopedTheme<CTinted> pm;
    const COLORREF clrMix = RGB(100, 0, 100); // each channel x + (y - x) / 2
    typedef CExtPaintManager::MenuItemPaintData_t D;
    const RECT rc = {0, 0, 120, 22};
    {
        CTestCanvas c(120, 22);
        pm->PaintMenuItemSeparator(c.dc(), rc, 20, true, false, NULL);
        EXPECT_EQ(c.At(2, 2), clrMix);
    }
    {
        CTestCanvas c(120, 22);
        D d(NULL, rc, rc, 20, _T(""), _T(""), NULL, false, false, false, false, false, true, true, false, false, 0,
            NULL);
        pm->PaintMenuItemFull(c.dc(), d);
        EXPECT_EQ(c.At(60, 10), clrMix);
    }
    {
        // Selected split item, command part tracked: the arrow part is shown unmarked.
        CTestCanvas c(120, 22);
        D d(NULL, rc, rc, 20, _T("Recent"), _T(""), NULL, true, true, false, false, false, true, true, false, false, 0,
            NULL);
        d.Flags2 |= D::SPLIT;
        pm->PaintMenuItemFull(c.dc(), d);
        EXPECT_EQ(c.At(118, 1), clrMix);
    }
    {
        CTestCanvas c(120, 22);
        pm->PaintMenuExpandItem(c.dc(), rc, true, true, NULL);
        EXPECT_EQ(c.At(5, 5), clrMix);
    }
}

// The native look under visual styles, when the "MENU" class does not paint the
// item: the classic item without row fills (the menu's own background shows),
// a selection in the platform's highlight colour one pixel in from both ends,
// stopping 16 pixels before the end for a split item whose command part is tracked.
TEST(MenuFrame, NativeClassicItemUnderStylesLeavesTheRowToTheMenu)
{
    FakeThemes fake(g_PaintManager.m_UxTheme);
    CExtPaintManager* pm = Installed(RUNTIME_CLASS(CExtPaintManagerNativeXP));
    typedef CExtPaintManager::MenuItemPaintData_t D;
    const COLORREF clrBack = RGB(1, 2, 3), clrMark = ::GetSysColor(COLOR_HIGHLIGHT);
    struct Case
    {
        bool selected, rarely, split, subTracked;
        COLORREF left, middle, arrowPart, right; // probes at x 0, 50, 110, 119 on row 0
    };
    const Case cases[] = {
        {false, false, false, false, clrBack, clrBack, clrBack, clrBack},
        {false, true, false, false, clrBack, clrBack, clrBack, clrBack},
        {true, false, false, false, clrBack, clrMark, clrMark, clrBack},
        {true, false, true, true, clrBack, clrMark, clrMark, clrBack},
        {true, false, true, false, clrBack, clrMark, clrBack, clrBack},
    };
    for (const Case& cs : cases) {
        CTestCanvas c(120, 22, clrBack);
        const RECT rc = {0, 0, 120, 22};
        D d(NULL, rc, rc, 20, _T("Recent"), _T(""), NULL, true, cs.selected, false, false, false, true, cs.rarely,
            false, false, 0, NULL);
        if (cs.split)
            d.Flags2 |= D::SPLIT;
        d.SplitFlags = cs.subTracked ? 1 : 0;
        pm->PaintMenuItemFull(c.dc(), d);
        const int xs[4] = {0, 50, 110, 119};
        const COLORREF want[4] = {cs.left, cs.middle, cs.arrowPart, cs.right};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.At(xs[i], 0), want[i]) << "x " << xs[i] << " selected " << cs.selected << " rarely "
                                               << cs.rarely << " split " << cs.split << " sub " << cs.subTracked;
        // The text in the platform's menu text colours.
        const COLORREF clrText = ::GetSysColor(cs.selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        bool bText = false;
        for (int y = 4; y < 18; ++y)
            for (int x = 26; x < 70; ++x)
                bText = bText || c.At(x, y) == clrText;
        EXPECT_TRUE(bText) << "selected " << cs.selected;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The separator row of the XP family and the Office 2007/2010 looks: the icon
// column in its colour (Office 2003: its gradient), the rest of the row in
// colour 2001 and a one-pixel line in colour 2002 from 3 pixels past the
// column to the trailing edge, at the row's middle less one.
TEST(MenuFrame, XpFamilySeparatorRowKeepsTheIconColumn)
{
    FakeThemes fake(g_PaintManager.m_UxTheme, false);
    CRuntimeClass* const classes[] = {RUNTIME_CLASS(CExtPaintManagerXP), RUNTIME_CLASS(CExtPaintManagerOffice2003),
                                      RUNTIME_CLASS(CExtPaintManagerStudio2005)};
    for (CRuntimeClass* pClass : classes) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        CExtPaintManager* pm = Installed(pClass);
        CTestCanvas c(120, 9);
        CBandMenu menu;
        pm->PaintMenuItemSeparator(c.dc(), RECT{0, 0, 120, 9}, 24, false, false, &menu);
        const COLORREF clrRest = pm->GetColor(2001), clrLine = pm->GetColor(2002);
        ASSERT_NE(clrRest, clrLine);
        // Line at y 3 from x 27 on; the rest of the row above and below it.
        EXPECT_EQ(c.At(27, 3), clrLine);
        EXPECT_EQ(c.At(119, 3), clrLine);
        EXPECT_EQ(c.At(26, 3), clrRest);
        EXPECT_EQ(c.At(60, 2), clrRest);
        EXPECT_EQ(c.At(60, 4), clrRest);
        // The icon column is not the rest of the row and has no line.
        EXPECT_NE(c.At(10, 3), clrLine);
        EXPECT_NE(c.At(10, 3), clrRest);
        if (pClass == RUNTIME_CLASS(CExtPaintManagerXP)) {
            EXPECT_EQ(c.At(10, 3), pm->GetColor(1000));
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The classic joined border: the area's frame on every side but the one the
// menu adjoins, outer lines 1000 (top, left) and 1009 (right, bottom), inner
// lines 1006 and 1012; the menu's rectangle (less its side borders) is left.
TEST(MenuFrame, BaseJoinedBorderLeavesOnlyTheJoinedSideOpen)
{
    ScopedTheme<CExtPaintManager> theme;
    CExtPaintManager& pm = *theme.p;
    const COLORREF BK = RGB(1, 2, 3);
    const COLORREF face = pm.GetColor(1000), shadow = pm.GetColor(1009), light = pm.GetColor(1006),
                   dark = pm.GetColor(1012);
    ASSERT_NE(face, shadow);
    ASSERT_NE(face, light);
    struct Case
    {
        int side;
        RECT a, m;
        POINT pt;
        COLORREF clr;
    };
    const Case cases[] = {
        // Joined at the bottom: the menu below; left, top and right lines.
        {1, {20, 10, 50, 30}, {0, 30, 140, 100}, {20, 20}, face},
        {1, {20, 10, 50, 30}, {0, 30, 140, 100}, {49, 20}, shadow},
        {1, {20, 10, 50, 30}, {0, 30, 140, 100}, {30, 10}, face},
        {1, {20, 10, 50, 30}, {0, 30, 140, 100}, {30, 11}, light},
        // Joined at the left: the menu at the left; the right line stays.
        {3, {40, 20, 70, 40}, {0, 0, 40, 100}, {69, 30}, shadow},
        {3, {40, 20, 70, 40}, {0, 0, 40, 100}, {68, 30}, dark},
        {3, {40, 20, 70, 40}, {0, 0, 40, 100}, {50, 39}, shadow},
        // Joined at the right: the menu at the right; the left line stays.
        {4, {20, 20, 50, 40}, {50, 0, 140, 100}, {20, 30}, face},
        {4, {20, 20, 50, 40}, {50, 0, 140, 100}, {21, 30}, light},
        {4, {20, 20, 50, 40}, {50, 0, 140, 100}, {30, 20}, face},
        {4, {20, 20, 50, 40}, {50, 0, 140, 100}, {30, 21}, light},
    };
    for (const Case& k : cases) {
        CTestCanvas c(140, 100, BK);
        pm.PaintJoinedMenuBorder(c.dc(), k.a, k.m, k.side, NULL);
        EXPECT_EQ(c.At(k.pt.x, k.pt.y), k.clr) << "side " << k.side << " at " << k.pt.x << "," << k.pt.y;
    }
}

// The Office 2003 joined border of a tool bar's menu: the family's look (the
// area in the menu colour 2001) when the bar takes the themed bar background
// (a dock site with state bit 2 clear, or option bit 2), docked or floating;
// XP's (the area in 2000) for any other tool bar.
TEST(MenuFrame, Office2003JoinedBorderFollowsTheBarsThemedBackground)
{
    ScopedTheme<CExtPaintManagerOffice2003NoThemes> theme;
    CExtPaintManager& pm = *theme.p;
    ScopedBitsPerPixel bits(32);
    if (pm.IsHighContrast())
        GTEST_SKIP() << "not in high contrast";
    ASSERT_NE(pm.GetColor(2000), pm.GetColor(2001));
    const BYTE UNTHEMED = IExtPaintBar::PB_STATE_NO_SITE_BKGND, FORCED = IExtPaintBar::PB_OPT_FORCE_ROW_BKGND;
    const struct
    {
        const char* name;
        HWND site;
        bool floating;
        BYTE state, options;
        bool family;
    } cases[] = {
        {"docked", (HWND)2, false, 0, 0, true},
        {"floating", (HWND)2, true, 0, 0, true},
        {"site without themed background", (HWND)2, false, UNTHEMED, 0, false},
        {"floating, site without themed background", (HWND)2, true, UNTHEMED, 0, false},
        {"site without themed background, forced", (HWND)2, false, UNTHEMED, FORCED, true},
        {"no site", NULL, false, 0, 0, false},
        {"no site, forced", NULL, true, 0, FORCED, true},
    };
    const COLORREF BK = RGB(1, 2, 3);
    const RECT a = {20, 10, 50, 30}, m = {0, 30, 140, 100};
    for (const auto& k : cases) {
        CFakeBar bar;
        bar.dockSite = k.site;
        bar.dockBar = (HWND)1;
        bar.floating = k.floating;
        bar.state = k.state;
        bar.options = k.options;
        COwnedMenu menu;
        menu.owner = &bar;
        CTestCanvas c(140, 100, BK);
        pm.PaintJoinedMenuBorder(c.dc(), a, m, 1, &menu);
        EXPECT_EQ(c.At(35, 20), pm.GetColor(k.family ? 2001 : 2000)) << k.name;
        EXPECT_EQ(c.At(20, 20), pm.GetColor(2008)) << k.name;
    }
}
