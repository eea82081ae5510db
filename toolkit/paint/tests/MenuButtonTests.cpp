// The buttons of a popup menu in the themes: the expand item, the scroll
// arrow buttons and the tear-off strip, painted into memory bitmaps by themes
// that note the hooks and painters they ask for.
#include "PaintTestUtil.h"

#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintMenuMarks.h"

#include <algorithm>
#include <string>

namespace {

const COLORREF ITEM_FILL = RGB(10, 200, 30), BUTTON_FILL = RGB(200, 10, 30), HOOK_FILL = RGB(30, 10, 200);

// A theme of the XP family that notes the hooks and painters the menu
// buttons ask for; the hooks answer as told and paint their rectangle in
// one colour when they answer true.
template <class TBase>
class CNotingTheme : public TBase
{
public:
    typedef CExtPaintManager::MenuItemPaintData_t Item;
    typedef CExtPaintManager::PushButtonPaintData_t Button;
    std::vector<std::string> calls;
    bool skinAnswer = false, selectionAnswer = false;
    SIZE pushedOffset = {0, 0};

    bool PaintMenuItemSkin(CDC& dc, Item& data, const RECT& rc) override
    {
        calls.push_back(std::string("skin") + Describe(data));
        if (skinAnswer)
            dc.FillSolidRect(&rc, HOOK_FILL);
        return skinAnswer;
    }
    bool PaintMenuItemSelection(CDC& dc, Item& data, const RECT& rc) override
    {
        calls.push_back(std::string("selection") + Describe(data));
        if (selectionAnswer)
            dc.FillSolidRect(&rc, HOOK_FILL);
        return selectionAnswer;
    }
    void PaintMenuItemFull(CDC& dc, Item& data) override
    {
        calls.push_back(std::string("item") + Describe(data));
        dc.FillSolidRect(&data.ItemRect, ITEM_FILL);
    }
    void PaintPushButton(CDC& dc, Button& b) override
    {
        char buf[96];
        snprintf(buf, sizeof(buf), "button '%s'%s%s%s%s%s%s", (const char*)CStringA(b.text), b.hover ? " hover" : "",
                 b.pushed ? " pushed" : "", b.enabled ? " enabled" : "", b.drawBorder ? " border" : "",
                 b.transparentBackground ? " transparent" : "", b.flat ? " flat" : "");
        calls.push_back(buf);
        if (!b.transparentBackground)
            dc.FillSolidRect(&b.rect, BUTTON_FILL);
    }
    SIZE GetPushedOffset() override { return pushedOffset; }

    static std::string Describe(const Item& d)
    {
        char buf[64];
        snprintf(buf, sizeof(buf), "(%s icon %d)", d.Has(Item::SELECTED) ? "selected" : "plain", d.IconColumnWidth);
        return buf;
    }
};

// Installs a noting theme of the given family, answers as told, paints and
// gives back the calls noted.
template <class TBase, class F>
std::string NotedCalls(bool bSkin, bool bSelection, F paint)
{
    ScopedTheme<CNotingTheme<TBase>> pm;
    pm->skinAnswer = bSkin;
    pm->selectionAnswer = bSelection;
    paint(*pm.p);
    std::string s;
    for (const std::string& x : pm->calls)
        s += (s.empty() ? "" : ", ") + x;
    return s;
}

// Where the double chevron stands when centred in rc.
void GlyphMask(const RECT& rc, std::vector<bool>& mask, int cx, int cy)
{
    CTestCanvas glyph(cx, cy, RGB(0, 0, 0));
    PaintMenuExpandGlyph(glyph.dc(), rc, RGB(255, 255, 255));
    mask.assign(cx * cy, false);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            mask[y * cx + x] = glyph.At(x, y) == RGB(255, 255, 255);
}

int Blend(int from, int to, int h)
{
    return from - h * (from - to) / 255;
}

COLORREF BadgeColor(COLORREF clrDark, COLORREF clrLight, int h)
{
    return RGB(Blend(GetRValue(clrDark), GetRValue(clrLight), h), Blend(GetGValue(clrDark), GetGValue(clrLight), h),
               Blend(GetBValue(clrDark), GetBValue(clrLight), h));
}

} // namespace

// The XP family's expand item: pressed, the item skin and the selection are
// offered a selected empty item before the push-button face; not pressed, an
// empty item lined up with the icon column of the menu's last item. Office
// 2003 marks the empty item selected when hovered.
TEST(MenuButtons, ExpandItemOffersTheHooksBeforeTheButtonFace)
{
    struct Case
    {
        bool office2003, pressed, hover, skin, selection;
        int lastIconColumn;
        const char* calls;
    };
    const Case cases[] = {
        {false, true, true, false, false, 24,
         "skin(selected icon 24), selection(selected icon 24), button '' pushed border flat"},
        {false, true, true, true, false, 24, "skin(selected icon 24)"},
        {false, true, true, false, true, 24, "skin(selected icon 24), selection(selected icon 24)"},
        {false, false, true, false, false, 24, "item(plain icon 24)"},
        {false, false, false, false, false, 0, "item(plain icon 0)"},
        {true, false, true, false, false, 20, "item(selected icon 20)"},
        {true, false, false, false, false, 20, "item(plain icon 20)"},
        {true, true, true, false, false, 20,
         "skin(selected icon 20), selection(selected icon 20), button '' pushed border flat"},
    };
    for (const Case& cs : cases) {
        CFakeMenuWnd menu;
        menu.lastIconColumn = cs.lastIconColumn;
        CTestCanvas c(120, 24);
        RECT rc = {10, 2, 110, 22};
        auto paint = [&](CExtPaintManager& pm) { pm.PaintMenuExpandItem(c.dc(), rc, cs.pressed, cs.hover, &menu); };
        std::string calls = cs.office2003 ? NotedCalls<CExtPaintManagerOffice2003>(cs.skin, cs.selection, paint)
                                          : NotedCalls<CExtPaintManagerXP>(cs.skin, cs.selection, paint);
        EXPECT_EQ(calls, cs.calls) << cs.office2003 << cs.pressed << cs.hover << cs.skin << cs.selection;
    }
}

// Only the push-button face moves the glyph by the pushed offset.
TEST(MenuButtons, PressedExpandGlyphMovesByThePushedOffsetOnlyOverTheButtonFace)
{
    for (bool bHooked : {false, true}) {
        ScopedTheme<CNotingTheme<CExtPaintManagerXP>> theme;
        CNotingTheme<CExtPaintManagerXP>& pm = *theme.p;
        pm.pushedOffset = SIZE{2, 3};
        pm.selectionAnswer = bHooked;
        CTestCanvas c(120, 30);
        RECT rc = {10, 2, 110, 28};
        pm.PaintMenuExpandItem(c.dc(), rc, true, true, NULL);
        RECT rcGlyph = rc;
        if (!bHooked)
            ::OffsetRect(&rcGlyph, 2, 3);
        std::vector<bool> mask;
        GlyphMask(rcGlyph, mask, 120, 30);
        const COLORREF clrGlyph = pm.GetColor(1018), clrFace = bHooked ? HOOK_FILL : BUTTON_FILL;
        int nGlyph = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x) {
                if (mask[y * 120 + x])
                    ++nGlyph;
                if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom)
                    ASSERT_EQ(c.At(x, y), mask[y * 120 + x] ? clrGlyph : clrFace) << bHooked << " " << x << "," << y;
            }
        EXPECT_EQ(nGlyph, 2 * (2 + 4 + 3 + 1));
    }
}

// The expand item's glyph is the double chevron turned to point down (5 x 8
// cells), centred in the item less one pixel at each side, in colour 1018.
TEST(MenuButtons, ExpandGlyphIsTheDoubleChevronTurnedDown)
{
    static const char* const CHEVRONS[8] = {"#...#", "##.##", ".###.", "..#..", "#...#", "##.##", ".###.", "..#.."};
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF clrGlyph = pm->GetColor(1018);
    ASSERT_NE(clrGlyph, pm->GetColor(1000));
    for (bool bPressed : {false, true}) {
        CTestCanvas c(40, 20);
        pm->PaintMenuExpandItem(c.dc(), RECT{0, 0, 40, 20}, bPressed, false, NULL);
        // The item less a pixel at each side is 38 wide: x 1 + (38 - 5) / 2, y (20 - 8) / 2.
        const int x0 = 17, y0 = 6;
        std::string mismatches;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 5; ++x)
                if ((c.At(x0 + x, y0 + y) == clrGlyph) != (CHEVRONS[y][x] == '#'))
                    mismatches += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        EXPECT_EQ(mismatches, "") << bPressed;
        EXPECT_EQ(c.Count(clrGlyph), 20) << bPressed;
    }
}

// The Office 2003 badge: 16 x 16, centred on the item (an odd width loses
// its trailing pixel first); intensity 255 leaves the item's pixel as it is,
// any other intensity is the blend from colour 3038 towards colour 3037. The
// first column is fixed; the knob is lighter at the upper left than at the
// lower right.
TEST(MenuButtons, Office2003BadgeBlendsItsPixelsAndLeavesTheOthers)
{
    const int firstColumn[16] = {255, 255, 255, 255, 255, 234, 198, 180, 180, 180, 198, 255, 255, 255, 255, 255};
    struct Case
    {
        RECT rc;
        int x0, y0; // the badge's upper left corner
    };
    const Case cases[] = {
        {{4, 2, 104, 22}, 46, 4}, // even width 100: 4 + (100 - 16) / 2
        {{4, 2, 105, 22}, 46, 4}, // odd width 101 is painted 100 wide
        {{0, 0, 41, 18}, 12, 1},  // 40 wide, 18 high
    };
    for (const Case& cs : cases) {
        ScopedTheme<CNotingTheme<CExtPaintManagerOffice2003>> theme;
        CNotingTheme<CExtPaintManagerOffice2003>& pm = *theme.p;
        const COLORREF clrDark = pm.GetColor(3038), clrLight = pm.GetColor(3037), clrGlyph = pm.GetColor(1018);
        ASSERT_NE(clrDark, clrLight);
        CTestCanvas c(120, 24);
        pm.PaintMenuExpandItem(c.dc(), cs.rc, false, false, NULL);
        ASSERT_EQ(pm.calls, std::vector<std::string>{"item(plain icon 0)"});
        RECT rcEven = cs.rc;
        rcEven.right -= (rcEven.right - rcEven.left) % 2;
        std::vector<bool> glyph;
        GlyphMask(rcEven, glyph, 120, 24);
        double upperLeft = 0, lowerRight = 0;
        int nUntouched = 0;
        for (int col = 0; col < 16; ++col)
            for (int row = 0; row < 16; ++row) {
                int x = cs.x0 + col, y = cs.y0 + row;
                COLORREF clr = c.At(x, y);
                if (glyph[y * 120 + x]) {
                    EXPECT_EQ(clr, clrGlyph);
                    continue;
                }
                if (col == 0) {
                    COLORREF expected =
                        firstColumn[row] == 255 ? ITEM_FILL : BadgeColor(clrDark, clrLight, firstColumn[row]);
                    EXPECT_EQ(clr, expected) << "row " << row;
                }
                if (clr == ITEM_FILL) {
                    ++nUntouched;
                    continue;
                }
                // Every painted pixel lies on the blend line.
                bool bOnLine = false;
                int hFound = 0;
                for (int h = 0; h < 255 && !bOnLine; ++h)
                    if (BadgeColor(clrDark, clrLight, h) == clr) {
                        bOnLine = true;
                        hFound = h;
                    }
                EXPECT_TRUE(bOnLine) << col << "," << row << " " << std::hex << clr;
                if (col < 8 && row < 8)
                    upperLeft += hFound;
                if (col >= 8 && row >= 8)
                    lowerRight += hFound;
            }
        // The corners stay, the middle is painted: a round knob.
        EXPECT_EQ(c.At(cs.x0, cs.y0), ITEM_FILL);
        EXPECT_EQ(c.At(cs.x0 + 15, cs.y0 + 15), ITEM_FILL);
        EXPECT_EQ(c.At(cs.x0 + 15, cs.y0), ITEM_FILL);
        EXPECT_NE(c.At(cs.x0 + 4, cs.y0 + 4), ITEM_FILL);
        EXPECT_GE(nUntouched, 24);
        EXPECT_LE(nUntouched, 80);
        EXPECT_GT(upperLeft, lowerRight);
        // Nothing outside the item (its even part).
        for (int x = 0; x < 120; ++x)
            EXPECT_EQ(c.At(x, 23), RGB(1, 2, 3));
        if (rcEven.right != cs.rc.right)
            for (int y = cs.rc.top; y < cs.rc.bottom; ++y)
                EXPECT_EQ(c.At(rcEven.right, y), RGB(1, 2, 3)) << y;
    }
}

// The scroll arrow buttons: the XP family offers the skin and the selection
// a selected empty item when hovered or pressed and draws only the arrow over
// what a hook painted; Office 2007 offers only the selection, with an item
// that is not selected, and never hovers the button.
TEST(MenuButtons, ScrollArrowButtonsOfferTheHooksTheirThemeAsks)
{
    struct Case
    {
        bool office2007, hover, pressed, second, skin, selection;
        const char* calls;
    };
    const Case cases[] = {
        {false, false, false, true, false, false, "button 't' enabled border flat"},
        {false, true, false, false, false, false,
         "skin(selected icon 0), selection(selected icon 0), button 'u' hover pushed enabled border flat"},
        {false, false, true, false, false, false,
         "skin(selected icon 0), selection(selected icon 0), button 'u' pushed enabled border flat"},
        {false, true, false, false, true, false, "skin(selected icon 0), button 'u' enabled transparent flat"},
        {false, true, true, true, false, true,
         "skin(selected icon 0), selection(selected icon 0), button 't' enabled transparent flat"},
        {true, false, false, true, false, false, "button 't' enabled border transparent flat"},
        {true, true, false, false, false, false,
         "selection(plain icon 0), button 'u' pushed enabled border transparent flat"},
        {true, false, true, false, true, true, "selection(plain icon 0), button 'u' enabled border transparent flat"},
    };
    for (const Case& cs : cases) {
        CTestCanvas c(60, 20);
        RECT rc = {2, 2, 58, 18};
        auto paint = [&](CExtPaintManager& pm) {
            pm.PaintMenuScrollArrowButton(c.dc(), cs.hover, cs.pressed, cs.second, rc, NULL);
        };
        std::string calls = cs.office2007
                                ? NotedCalls<CExtPaintManagerOffice2007_R2_LunaBlue>(cs.skin, cs.selection, paint)
                                : NotedCalls<CExtPaintManagerXP>(cs.skin, cs.selection, paint);
        EXPECT_EQ(calls, cs.calls) << cs.office2007 << cs.hover << cs.pressed << cs.skin << cs.selection;
    }
}

// The base theme's scroll arrow is a flat push button of the glyph font's
// arrow, with a border, centred; never hovered, pushed when hovered or pressed.
TEST(MenuButtons, BaseScrollArrowIsAPushButtonOfTheGlyphFontsArrow)
{
    class CButtonNotingTheme : public CExtPaintManager
    {
    public:
        std::vector<std::string> calls;
        HFONT hFont = NULL;
        void PaintPushButton(CDC&, PushButtonPaintData_t& b) override
        {
            char buf[96];
            snprintf(buf, sizeof(buf), "button '%s'%s%s%s%s%s%s align %d", (const char*)CStringA(b.text),
                     b.hover ? " hover" : "", b.pushed ? " pushed" : "", b.enabled ? " enabled" : "",
                     b.drawBorder ? " border" : "", b.transparentBackground ? " transparent" : "",
                     b.flat ? " flat" : "", b.textAlign);
            calls.push_back(buf);
            hFont = b.font;
        }
    };
    struct Case
    {
        bool hover, pressed, second;
        const char* call;
    };
    const Case cases[] = {
        {false, false, false, "button 'u' enabled border flat align 9"},
        {true, false, true, "button 't' pushed enabled border flat align 9"},
        {false, true, false, "button 'u' pushed enabled border flat align 9"},
    };
    for (const Case& cs : cases) {
        ScopedTheme<CButtonNotingTheme> pm;
        CTestCanvas c(60, 20);
        pm->PaintMenuScrollArrowButton(c.dc(), cs.hover, cs.pressed, cs.second, RECT{2, 2, 58, 18}, NULL);
        EXPECT_EQ(pm->calls, std::vector<std::string>{cs.call}) << cs.hover << cs.pressed;
        EXPECT_TRUE(pm->hFont != NULL && pm->hFont == pm->GetFont(CExtPaintManager::FONT_GLYPH));
    }
}

// In a right-to-left menu the Office 2003 expand item of odd width loses its
// pixel at the trailing edge, the left one.
TEST(MenuButtons, Office2003ExpandItemOfOddWidthLosesItsTrailingPixelRightToLeft)
{
    for (bool bRTL : {false, true}) {
        CFakeMenuWnd menu;
        menu.rtl = bRTL;
        ScopedTheme<CNotingTheme<CExtPaintManagerOffice2003>> theme;
        CTestCanvas c(120, 24);
        theme->PaintMenuExpandItem(c.dc(), RECT{4, 2, 105, 22}, false, false, &menu);
        const int xGone = bRTL ? 4 : 104, xKept = bRTL ? 104 : 4;
        for (int y = 2; y < 22; ++y) {
            EXPECT_EQ(c.At(xGone, y), RGB(1, 2, 3)) << bRTL << " " << y;
            EXPECT_EQ(c.At(xKept, y), ITEM_FILL) << bRTL << " " << y;
        }
    }
}

// The XP tear-off strip: its fill less the bottom row, the frame when hot and
// a 33-pixel grip of lines every 2 pixels, in the button text colour when hot
// and the button shadow colour otherwise.
TEST(MenuButtons, XpTearOffGripLines)
{
    struct Case
    {
        bool hover, pressed;
        int fill, line;
        std::vector<int> lineRows;
    };
    const Case cases[] = {
        {false, false, 2000, COLOR_BTNSHADOW, {1, 3, 5, 7}},
        {true, false, 1001, COLOR_BTNTEXT, {2, 4, 6}},
        {false, true, 1001, COLOR_BTNTEXT, {2, 4, 6}},
    };
    for (const Case& cs : cases) {
        ScopedTheme<CExtPaintManagerXP> pm;
        CTestCanvas c(100, 10);
        RECT rc = {0, 0, 100, 10};
        pm->PaintMenuTearOffButton(c.dc(), rc, cs.hover, cs.pressed, NULL);
        const COLORREF clrFill = pm->GetColor(cs.fill), clrLine = pm->GetColor(cs.line);
        const COLORREF clrFrame = pm->GetColor(2004);
        ASSERT_NE(clrFill, clrLine);
        bool bHot = cs.hover || cs.pressed;
        for (int y = 0; y < 9; ++y) {
            bool bLine = std::find(cs.lineRows.begin(), cs.lineRows.end(), y) != cs.lineRows.end();
            bool bFrame = bHot && (y == 0 || y == 8);
            // the grip: 33 pixels from x = 33
            EXPECT_EQ(c.At(33, y), bFrame ? clrFrame : (bLine ? clrLine : clrFill)) << cs.hover << cs.pressed << y;
            EXPECT_EQ(c.At(65, y), bFrame ? clrFrame : (bLine ? clrLine : clrFill)) << cs.hover << cs.pressed << y;
            EXPECT_EQ(c.At(32, y), bFrame ? clrFrame : clrFill) << y;
            EXPECT_EQ(c.At(66, y), bFrame ? clrFrame : clrFill) << y;
            EXPECT_EQ(c.At(0, y), bHot ? clrFrame : clrFill) << y;
        }
        // The bottom row stays open.
        EXPECT_EQ(c.At(50, 9), RGB(1, 2, 3));
    }
}

// The Office 2003 tear-off strip: a row of dots in colour 3003 over companion
// dots in colour 3002, one every 4 pixels, 36 pixels in from either end (10
// when less than 10 pixels would remain).
TEST(MenuButtons, Office2003TearOffDots)
{
    struct Case
    {
        int cx;
        int first, count;
    };
    const Case cases[] = {{100, 36, 7}, {80, 10, 15}, {20, 10, 0}};
    for (const Case& cs : cases) {
        ScopedTheme<CExtPaintManagerOffice2003> pm;
        CTestCanvas c(cs.cx, 10);
        RECT rc = {0, 0, cs.cx, 10};
        pm->PaintMenuTearOffButton(c.dc(), rc, false, false, NULL);
        const COLORREF clrDot = pm->GetColor(3003), clrShade = pm->GetColor(3002), clrFill = pm->GetColor(2000);
        ASSERT_NE(clrDot, clrShade);
        ASSERT_NE(clrDot, clrFill);
        EXPECT_EQ(c.Count(clrDot), 4 * cs.count) << cs.cx;
        // grip rows 1 to 8: the dots at rows 3 and 4, their companions at rows 4 and 5
        for (int i = 0; i < cs.count; ++i) {
            int x = cs.first + 4 * i;
            EXPECT_EQ(c.At(x, 3), clrDot) << cs.cx << " " << x;
            EXPECT_EQ(c.At(x + 1, 4), clrDot) << cs.cx << " " << x;
            EXPECT_EQ(c.At(x + 2, 5), clrShade) << cs.cx << " " << x;
            EXPECT_EQ(c.At(x + 2, 3), clrFill) << cs.cx << " " << x;
        }
    }
}

// NativeXP: the expand item over the "TOOLBAR" button part in its state, the
// glyph in the button text colour also when the class cannot be opened; the
// tear-off strip over the "REBAR" background and gripper parts, the base
// strip when a part fails.
TEST(MenuButtons, NativeExpandItemAndTearOffThroughTheirThemeClasses)
{
    FakeMenuWindow w;
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    RECT rc = {0, 0, 80, 20};
    struct Case
    {
        bool hover, pressed;
        int state;
    };
    const Case cases[] = {{true, true, 2}, {true, false, 2}, {false, true, 3}, {false, false, 1}};
    const COLORREF clrGlyph = ::GetSysColor(COLOR_BTNTEXT);
    std::vector<bool> glyph;
    RECT rcInner = {1, 0, 79, 20};
    GlyphMask(rcInner, glyph, 80, 20);
    g_openedClasses.clear();
    for (const Case& cs : cases) {
        g_calls.clear();
        CTestCanvas c(80, 20);
        pm->PaintMenuExpandItem(c.dc(), rc, cs.pressed, cs.hover, &w.menu);
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].part, 1);
        EXPECT_EQ(g_calls[0].state, cs.state);
        EXPECT_TRUE(::EqualRect(&g_calls[0].rc, &rcInner));
        EXPECT_EQ(c.Count(clrGlyph), 20);
    }
    ASSERT_FALSE(g_openedClasses.empty());
    for (const std::wstring& s : g_openedClasses)
        EXPECT_TRUE(s == L"TOOLBAR");
    // The class cannot be opened: the glyph alone.
    {
        struct FailOpen
        {
            static HTHEME WINAPI Open(HWND, LPCWSTR) { return NULL; }
        };
        g_PaintManager.m_UxTheme.CloseTheme(false);
        g_PaintManager.m_UxTheme.SetEntry(CExtUxTheme::ENTRY_OpenThemeData, Proc(FailOpen::Open));
        g_calls.clear();
        CTestCanvas c(80, 20);
        pm->PaintMenuExpandItem(c.dc(), rc, true, true, &w.menu);
        EXPECT_TRUE(g_calls.empty());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(c.At(x, y), glyph[y * 80 + x] ? clrGlyph : RGB(1, 2, 3)) << x << "," << y;
        g_PaintManager.m_UxTheme.SetEntry(CExtUxTheme::ENTRY_OpenThemeData, Proc(FakeOpen));
    }
    // The tear-off strip: the background, then the gripper inset by an eighth of the width and 2 pixels.
    {
        g_calls.clear();
        g_openedClasses.clear();
        CTestCanvas c(80, 10);
        RECT rcStrip = {0, 0, 80, 8};
        pm->PaintMenuTearOffButton(c.dc(), rcStrip, false, false, &w.menu);
        ASSERT_EQ(g_calls.size(), 2u);
        EXPECT_EQ(g_calls[0].part, 6);
        EXPECT_EQ(g_calls[0].state, 0);
        EXPECT_TRUE(::EqualRect(&g_calls[0].rc, &rcStrip));
        RECT rcGrip = {10, 2, 70, 6};
        EXPECT_EQ(g_calls[1].part, 1);
        EXPECT_EQ(g_calls[1].state, 0);
        EXPECT_TRUE(::EqualRect(&g_calls[1].rc, &rcGrip));
        EXPECT_TRUE(g_openedClasses.back() == L"REBAR");
        EXPECT_EQ(c.Count(RGB(1, 2, 3)), 80 * 10);
        // A failing part: the base strip in the highlight colour, less the left column and the bottom row.
        g_hrDraw = E_FAIL;
        pm->PaintMenuTearOffButton(c.dc(), rcStrip, false, false, &w.menu);
        g_hrDraw = S_OK;
        const COLORREF clrHighlight = pm->GetColor(COLOR_HIGHLIGHT);
        EXPECT_EQ(c.At(1, 0), clrHighlight);
        EXPECT_EQ(c.At(79, 6), clrHighlight);
        EXPECT_EQ(c.At(0, 3), RGB(1, 2, 3));
        EXPECT_EQ(c.At(40, 7), RGB(1, 2, 3));
        // No window to open the class for: the base strip too.
        CTestCanvas c2(80, 10);
        g_calls.clear();
        pm->PaintMenuTearOffButton(c2.dc(), rcStrip, false, false, NULL);
        EXPECT_TRUE(g_calls.empty());
        EXPECT_EQ(c2.At(40, 3), clrHighlight);
    }
}
