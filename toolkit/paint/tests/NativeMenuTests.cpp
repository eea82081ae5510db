// Popup menu items of the native look with visual styles (fake "MENU" theme
// class entry points that note every part drawn).
#include "PaintTestUtil.h"

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

#include <functional>

namespace {
typedef FakeMenuWindow MenuWindow;

// Compares the four edges exactly, so a rectangle that is off by one pixel or has swapped edges
// does not match.
bool RectIs(const RECT& rc, int l, int t, int r, int b)
{
    return rc.left == l && rc.top == t && rc.right == r && rc.bottom == b;
}

// Turns one recorded call into "part/state (left,top,right,bottom)", the form the case tables are
// written in: part 17, state 1 on (4,3)-(20,19) gives "17/1 (4,3,20,19)". Text calls are recorded
// with a negative part, so the text of part 14 in state 2 starts with "-14/2".
std::string Describe(const FakeThemeCall& c)
{
    // The longest result, two ints and four longs of 11 characters each plus the punctuation,
    // stays well below 128.
    char buf[128];
    snprintf(buf, sizeof(buf), "%d/%d (%ld,%ld,%ld,%ld)", c.part, c.state, c.rc.left, c.rc.top, c.rc.right,
             c.rc.bottom);
    return buf;
}

// Lists the calls in the order they were made, so comparing with a table checks count and drawing
// order as well as the rectangles. g_calls keeps growing until it is cleared, which is why the
// tests clear it before each paint they compare.
std::vector<std::string> Calls()
{
    std::vector<std::string> v;
    for (const FakeThemeCall& c : g_calls)
        v.push_back(Describe(c));
    return v;
}

// Stands in for the theme's open call and reports that the class cannot be opened, whatever the
// window or class name.
HTHEME WINAPI FailingOpen(HWND, LPCWSTR)
{
    return NULL;
}

// Builds an enabled item with a fixed name and shortcut, the same rectangle passed for both
// rectangle arguments. The single true among the flags is the enabled one; the cases switch it off
// through flagsOff. Changing either text also changes the text calls that the tests expect.
CExtPaintManager::MenuItemPaintData_t Item(CObject* pSource, const RECT& rc, int nIconColumn)
{
    CExtPaintManager::MenuItemPaintData_t d(pSource, rc, rc, nIconColumn, _T("&Open"), _T("Ctrl+O"), NULL, false, false,
                                            false, false, false, true, false, false, false, 0, NULL);
    return d;
}
} // namespace

// Each supported command has its own theme part, with state 1 when enabled and 2 when disabled. A
// command without a part must return false and draw nothing.
TEST(NativeMenu, ThemedSystemCommandGlyphs)
{
    // Declared before the painter, so it is destroyed after it: the fake entry points are in place
    // for the painter's whole life.
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    CTestCanvas c(20, 20);
    RECT rc = {2, 2, 18, 18};
    struct Case
    {
        UINT cmd;
        bool enabled;
        bool result;
        int part, state;
    };
    const Case cases[] = {
        {SC_MINIMIZE, true, true, 19, 1}, {SC_MAXIMIZE, true, true, 18, 1}, {SC_CLOSE, true, true, 17, 1},
        {SC_RESTORE, true, true, 20, 1},  {SC_CLOSE, false, true, 17, 2},   {SC_MOVE, true, false, 0, 0},
        {0, true, false, 0, 0},
    };
    for (const Case& cs : cases) {
        g_calls.clear();
        EXPECT_EQ(pm->PaintThemedSysCmdGlyph(c.dc(), cs.cmd, rc, false, false, cs.enabled), cs.result) << cs.cmd;
        // An unsupported command has no recorded call, so the checks on g_calls[0] below must be
        // skipped.
        if (!cs.result) {
            EXPECT_TRUE(g_calls.empty());
            continue;
        }
        // Must stop the test on failure, since the next lines index the first call.
        ASSERT_EQ(g_calls.size(), 1u) << cs.cmd;
        EXPECT_EQ(g_calls[0].part, cs.part);
        EXPECT_EQ(g_calls[0].state, cs.state);
        EXPECT_TRUE(RectIs(g_calls[0].rc, 2, 2, 18, 18));
    }
    // an empty rectangle: nothing drawn, reported as done
    g_calls.clear();
    // Only the width is zero (5 to 5); the height is 4. One empty dimension is enough.
    RECT empty = {5, 5, 5, 9};
    EXPECT_TRUE(pm->PaintThemedSysCmdGlyph(c.dc(), SC_CLOSE, empty, false, false, true));
    EXPECT_TRUE(g_calls.empty());
}

// With a gutter of 20 on a row 100 wide, the gutter part runs from 1 to 23 and one pixel beyond
// the row above and below. The background follows from 23 to 99 and the separator from 23 to 97.
// Mirroring turns each x into 100 - x, so 23 becomes 77 and 97 becomes 3. A gutter of 0 drops part
// 13, and the separator starts at 3.
TEST(NativeMenu, SeparatorRows)
{
    MenuWindow w;
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    CTestCanvas c(100, 30);
    RECT rc = {0, 10, 100, 19};
    struct Case
    {
        bool rtl;
        int gutter;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, 20, {"13/1 (1,9,23,20)", "14/1 (23,10,99,19)", "15/0 (23,11,97,18)"}},
        {true, 20, {"13/1 (77,9,99,20)", "14/1 (1,10,77,19)", "15/0 (3,11,77,18)"}},
        {false, 0, {"14/1 (1,10,99,19)", "15/0 (3,11,97,18)"}},
    };
    for (const Case& cs : cases) {
        w.menu.rtl = cs.rtl;
        g_calls.clear();
        EXPECT_TRUE(pm->PaintMenuSeparator(w.hWnd, c.dc(), rc, cs.gutter, false, &w.menu));
        EXPECT_EQ(Calls(), cs.calls) << cs.rtl << " " << cs.gutter;
    }
    // The last entry is the class opened most recently, here by the last case.
    EXPECT_TRUE(g_openedClasses.back() == L"MENU");
    // a failing part, or no live window: not painted
    g_hrDraw = E_FAIL;
    EXPECT_FALSE(pm->PaintMenuSeparator(w.hWnd, c.dc(), rc, 20, false, &w.menu));
    // Drawing must succeed again here, so that the false result of the next call comes from the
    // missing window and not from a failing part.
    g_hrDraw = S_OK;
    EXPECT_FALSE(pm->PaintMenuSeparator(NULL, c.dc(), rc, 20, false, &w.menu));

    // the separator row: the themed hook first, else a line in the shadow colour
    g_calls.clear();
    pm->PaintMenuItemSeparator(c.dc(), rc, 20, false, false, &w.menu);
    // The same three parts as in the first case: gutter, background, separator.
    EXPECT_EQ(g_calls.size(), 3u);
    // The fake parts are only recorded and colour no pixels, so an untouched canvas shows that the
    // plain line was not drawn on top of the themed row.
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 100 * 30);
    g_hrDraw = E_FAIL;
    // With failing parts the painter falls back to the plain line. It ignores the gutter: the line
    // starts at column 3 although the gutter is 20.
    pm->PaintMenuItemSeparator(c.dc(), rc, 20, false, false, &w.menu);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The line lies in the middle row of 10..19, (10 + 19) / 2 = 14, and is inset by 3 columns at
    // each end, so it covers columns 3 to 96.
    EXPECT_EQ(c.At(3, 14), shadow);
    EXPECT_EQ(c.At(96, 14), shadow);
    EXPECT_EQ(c.At(2, 14), RGB(1, 2, 3));
    EXPECT_EQ(c.At(97, 14), RGB(1, 2, 3));
    EXPECT_EQ(c.At(50, 13), RGB(1, 2, 3));
    // 96 - 3 + 1 = 94 pixels, so the line is exactly one row thick.
    EXPECT_EQ(c.Count(shadow), 94);
}

// The expected order is gutter (13), item background (14), name, shortcut, then the sub-menu arrow
// (16) or the check background and mark (12, 11). The background and text states are 1 for plain,
// 2 for selected and 3 for disabled. A sub-menu shortens the background from 119 to 103 to leave
// the last 16 columns to the arrow. Mirroring turns x into 120 - x.
TEST(NativeMenu, ThemedItems)
{
    MenuWindow w;
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    CTestCanvas c(120, 22);
    const RECT rc = {0, 0, 120, 22};
    struct Case
    {
        const char* name;
        bool rtl;
        // flagsOn is set first and flagsOff cleared afterwards, so flagsOff wins where both name a
        // flag. flags2 replaces the item's second flag byte as a whole.
        BYTE flagsOn, flagsOff, flags2;
        // "TEXT" holds the place of the name's call, whose rectangle depends on the font and is
        // filled in at run time.
        std::vector<std::string> calls;
    };
    typedef CExtPaintManager::MenuItemPaintData_t D;
    const Case cases[] = {
        {"selected, checked",
         false,
         D::SELECTED | D::CHECKED,
         0,
         0,
         {"13/1 (0,-1,24,23)", "14/2 (1,0,119,22)", "TEXT", "-14/2 (30,3,98,19)", "12/2 (2,1,22,21)",
          "11/1 (4,3,20,19)"}},
        {"plain, mirrored",
         true,
         0,
         0,
         0,
         {"13/1 (96,-1,120,23)", "14/1 (1,0,119,22)", "TEXT", "-14/1 (22,3,90,19)"}},
        {"disabled radio",
         false,
         D::RADIO,
         D::ENABLED,
         0,
         {"13/1 (0,-1,24,23)", "14/3 (1,0,119,22)", "TEXT", "-14/3 (30,3,98,19)", "12/1 (2,1,22,21)",
          "11/4 (4,3,20,19)"}},
        {"sub-menu",
         false,
         D::POPUP,
         0,
         0,
         {"13/1 (0,-1,24,23)", "14/1 (1,0,103,22)", "TEXT", "-14/1 (30,3,98,19)",
          "16/1 (104,0,120,22)"}},
        {"disabled sub-menu, mirrored",
         true,
         D::POPUP,
         D::ENABLED,
         0,
         {"13/1 (96,-1,120,23)", "14/3 (17,0,119,22)", "TEXT", "-14/3 (22,3,90,19)", "16/2 (0,0,16,22)"}},
    };
    // The item text is drawn where it was measured: one line at the top of
    // the text area (30..114 or 6..90, from y 3), at its leading edge.
    SIZE sizeText;
    {
        // The width depends on the selected font, so the painter's own normal font has to be in
        // the context while measuring.
        HGDIOBJ hOld = ::SelectObject(c.hdc(), pm->GetNormalFont());
        // The text area starts 6 pixels after the icon column of 24 and ends 6 pixels before the
        // right edge at 120. DT_CALCRECT draws nothing and only shrinks this rectangle to the
        // text.
        RECT r = {30, 3, 114, 19};
        ::DrawText(c.hdc(), _T("&Open"), -1, &r, DT_SINGLELINE | DT_CALCRECT);
        ::SelectObject(c.hdc(), hOld);
        sizeText = {r.right - r.left, r.bottom - r.top};
    }
    ASSERT_LT(sizeText.cy, 16); // less than the text area's height: the top is not the centre
    for (const Case& cs : cases) {
        w.menu.rtl = cs.rtl;
        D d = Item(&w.menu, rc, 24);
        d.Flags = (BYTE)((d.Flags | cs.flagsOn) & ~cs.flagsOff);
        d.Flags2 = cs.flags2;
        g_calls.clear();
        // The counter runs on over all cases, so only its growth during this one paint is
        // compared.
        const int nClosed = g_nClose;
        EXPECT_TRUE(pm->PaintMenuItemThemed(w.hWnd, c.dc(), d)) << cs.name;
        std::vector<std::string> expected = cs.calls;
        // Reads the state digit of the item background, the second call: in "14/2 (1,0,119,22)"
        // character 3 is '2'. This needs the background to stay second in each table row and its
        // state to have one digit.
        const int nState = cs.calls[1][3] - '0';
        for (std::string& e : expected)
            if (e == "TEXT") {
                // Left to right the name keeps its left edge at 30. Mirrored it keeps its right
                // edge at 90 and grows to the left. The top stays at 3 both ways.
                FakeThemeCall t{-14, nState, {cs.rtl ? 90 - sizeText.cx : 30, 3, cs.rtl ? 90 : 30 + sizeText.cx,
                                              3 + sizeText.cy}};
                e = Describe(t);
            }
        EXPECT_EQ(Calls(), expected) << cs.name;
        // Only text calls have a negative part. The mask leaves out the other format bits, such as
        // the horizontal alignment, which may differ between name and shortcut.
        for (const FakeThemeCall& call : g_calls)
            if (call.part < 0) // single line at the top, no vertical centring
                EXPECT_EQ(call.flags & (DT_SINGLELINE | DT_VCENTER | DT_BOTTOM), (DWORD)DT_SINGLELINE) << cs.name;
        EXPECT_EQ(g_nClose, nClosed + 1) << cs.name; // the handle is closed at the end
    }
    // the texts go to the theme's text call
    w.menu.rtl = false;
    D d = Item(&w.menu, rc, 24);
    g_calls.clear();
    ASSERT_TRUE(pm->PaintMenuItemThemed(w.hWnd, c.dc(), d));
    // Gutter, background and two texts. The texts are read by index below, so a different count
    // must stop the test.
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_TRUE(g_calls[2].text == L"&Open");
    EXPECT_TRUE(g_calls[3].text == L"Ctrl+O");
    EXPECT_TRUE(g_openedClasses.back() == L"MENU");

    // the large sub-menu arrow glyph in the menu text colour, centred in the
    // 16 pixels at the trailing end
    d.Flags |= D::POPUP;
    // The flag swaps the themed arrow, part 16, for a glyph the toolkit draws itself, so this
    // arrow shows up in pixels and not in g_calls.
    d.Flags2 = D::LARGE_ARROW;
    g_calls.clear();
    ASSERT_TRUE(pm->PaintMenuItemThemed(w.hWnd, c.dc(), d));
    for (const FakeThemeCall& call : g_calls)
        EXPECT_NE(call.part, 16);
    const COLORREF clrText = ::GetSysColor(COLOR_MENUTEXT);
    // The glyph's origin is (106,3), which puts this pixel at (112,6). In row 8 below, the tip at
    // column 11 is set while column 5 is still background.
    EXPECT_EQ(c.At(106 + 6, 3 + 3), clrText);  // glyph column 6, row 3
    EXPECT_EQ(c.At(106 + 11, 3 + 8), clrText); // the tip
    EXPECT_EQ(c.At(106 + 5, 3 + 8), RGB(1, 2, 3));

    // nothing painted: empty item, no window, no visual styles, failing item part
    D empty = Item(&w.menu, RECT{0, 0, 0, 22}, 24);
    EXPECT_FALSE(pm->PaintMenuItemThemed(w.hWnd, c.dc(), empty));
    EXPECT_FALSE(pm->PaintMenuItemThemed(NULL, c.dc(), d));
    g_hrDraw = E_FAIL;
    const int nClosed = g_nClose;
    // The handle has to be closed on the failing path too, exactly once.
    EXPECT_FALSE(pm->PaintMenuItemThemed(w.hWnd, c.dc(), d));
    EXPECT_EQ(g_nClose, nClosed + 1);
    g_hrDraw = S_OK;
    // the item painter offers the item to the themed painter first
    g_calls.clear();
    pm->PaintMenuItemFull(c.dc(), d);
    EXPECT_FALSE(g_calls.empty());
}

// In a column of 24 the 20 pixel check background is centred at (24 - 20) / 2 = 2 and (22 - 20) /
// 2 = 1, and the 16 pixel box for mark, icon or system glyph sits 2 pixels inside it. In a column
// of 40, both layout flags give a check square at the leading edge; the first flag alone moves the
// box to 18..38.
TEST(NativeMenu, CheckAreaLayout)
{
    MenuWindow w;
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    CTestCanvas c(120, 22);
    const RECT rc = {0, 0, 120, 22};
    typedef CExtPaintManager::MenuItemPaintData_t D;
    struct Case
    {
        const char* name;
        bool rtl;
        int column;
        BYTE flagsOn, flagsOff, flags2;
        UINT sysCmd;
        std::vector<std::string> calls;
    };
    // Part 12 has state 2 for enabled and 1 for disabled items. Part 11 tells the mark: 1 and 2
    // for a check, 3 for a radio mark, the even one being the disabled form. An indeterminate item
    // gets the background only.
    const Case cases[] = {
        {"nothing to show", false, 24, 0, 0, 0, 0, {}},
        {"system close", false, 24, 0, 0, 0, SC_CLOSE, {"17/1 (4,3,20,19)"}},
        {"disabled system minimize, mirrored", true, 24, 0, D::ENABLED, 0, SC_MINIMIZE, {"19/2 (100,3,116,19)"}},
        {"checked", false, 24, D::CHECKED, 0, 0, 0, {"12/2 (2,1,22,21)", "11/1 (4,3,20,19)"}},
        {"disabled checked", false, 24, D::CHECKED, D::ENABLED, 0, 0, {"12/1 (2,1,22,21)", "11/2 (4,3,20,19)"}},
        {"radio", false, 24, D::RADIO, 0, 0, 0, {"12/2 (2,1,22,21)", "11/3 (4,3,20,19)"}},
        {"indeterminate", false, 24, D::INDETERMINATE, 0, 0, 0, {"12/2 (2,1,22,21)"}},
        {"check box layout", false, 40, 0, 0, D::ICON_LAYOUT_A | D::ICON_LAYOUT_B, 0, {"12/2 (1,1,21,21)"}},
        {"check box layout, mirrored", true, 40, 0, 0, D::ICON_LAYOUT_A | D::ICON_LAYOUT_B, 0, {"12/2 (99,1,119,21)"}},
        {"second layout, checked",
         false,
         40,
         D::CHECKED,
         0,
         D::ICON_LAYOUT_A,
         0,
         {"12/2 (18,1,38,21)", "11/1 (20,3,36,19)"}},
    };
    for (const Case& cs : cases) {
        w.menu.rtl = cs.rtl;
        D d = Item(&w.menu, rc, cs.column);
        d.Flags = (BYTE)((d.Flags | cs.flagsOn) & ~cs.flagsOff);
        d.Flags2 = cs.flags2;
        d.SysCmdId = cs.sysCmd;
        g_calls.clear();
        c.Fill(RGB(1, 2, 3));
        // Opens the class beforehand, so these cases run with "MENU" already open; the other
        // situation is tested at the end.
        ASSERT_TRUE(g_PaintManager.m_UxTheme.OpenThemeData(w.hWnd, L"MENU") != NULL);
        // The result is true even when there is nothing to show: an empty area counts as painted.
        EXPECT_TRUE(pm->PaintMenuItemCheckArea(c.dc(), d)) << cs.name;
        EXPECT_EQ(Calls(), cs.calls) << cs.name;
    }
    // the marks drawn by the toolkit
    D d = Item(&w.menu, rc, 24);
    d.Flags |= D::INDETERMINATE;
    c.Fill(RGB(1, 2, 3));
    ASSERT_TRUE(pm->PaintMenuItemCheckArea(c.dc(), d));
    // (16 - 7) / 2 rounds down to 4, so the mark starts at (4 + 4, 3 + 4) = (8,7) and the column
    // before it stays background.
    EXPECT_EQ(c.At(8, 7), pm->GetColor(1018)); // box (4,3)-(20,19), mark of 7 centred
    EXPECT_EQ(c.At(7, 7), RGB(1, 2, 3));
    d = Item(&w.menu, rc, 40);
    d.Flags2 = D::ICON_LAYOUT_A | D::ICON_LAYOUT_B;
    c.Fill(RGB(1, 2, 3));
    ASSERT_TRUE(pm->PaintMenuItemCheckArea(c.dc(), d));
    EXPECT_EQ(c.At(7, 9), ::GetSysColor(COLOR_BTNTEXT)); // the tick's first column in the square
    EXPECT_EQ(c.At(7, 8), RGB(1, 2, 3));

    // an icon: its own size at the box, a hot box when selected and not checked
    CExtCmdIcon icon;
    HICON hIcon = CExtPaintManager::CreateColorIcon(RGB(10, 200, 30));
    icon.AssignFromHICON(hIcon, false);
    d = Item(&w.menu, rc, 24);
    d.Icon = &icon;
    d.Flags |= D::SELECTED;
    g_calls.clear();
    c.Fill(RGB(1, 2, 3));
    ASSERT_TRUE(pm->PaintMenuItemCheckArea(c.dc(), d));
    EXPECT_EQ(Calls(), std::vector<std::string>{"12/2 (2,1,22,21)"});
    // A 16 x 16 icon at (4,3) covers columns 4..19 and rows 3..18: the first two pixels are its
    // opposite corners, the next two lie just outside.
    EXPECT_EQ(c.At(4, 3), RGB(10, 200, 30));
    EXPECT_EQ(c.At(19, 18), RGB(10, 200, 30));
    EXPECT_EQ(c.At(20, 18), RGB(1, 2, 3));
    EXPECT_EQ(c.At(3, 3), RGB(1, 2, 3));
    // checked with an icon: the check background, no check part
    d.Flags |= D::CHECKED;
    g_calls.clear();
    ASSERT_TRUE(pm->PaintMenuItemCheckArea(c.dc(), d));
    EXPECT_EQ(Calls(), std::vector<std::string>{"12/2 (2,1,22,21)"});
    // an empty item does nothing
    D empty = Item(&w.menu, RECT{0, 0, 120, 0}, 24);
    // Here the height is zero while the width is not.
    g_calls.clear();
    EXPECT_TRUE(pm->PaintMenuItemCheckArea(c.dc(), empty));
    EXPECT_TRUE(g_calls.empty());
    // the area opens the "MENU" class itself when another one is open
    ASSERT_TRUE(g_PaintManager.m_UxTheme.OpenThemeData(w.hWnd, L"BUTTON") != NULL);
    d = Item(&w.menu, rc, 24);
    d.Flags |= D::CHECKED;
    g_calls.clear();
    ASSERT_TRUE(pm->PaintMenuItemCheckArea(c.dc(), d));
    EXPECT_TRUE(g_openedClasses.back() == L"MENU");
    // The check background and the check mark, the same two parts as with "MENU" opened
    // beforehand.
    EXPECT_EQ(g_calls.size(), 2u);
}

// The native look's icon column painted the classic way (when the "MENU"
// class is not at hand): its boxes are button parts of the "TOOLBAR" class,
// hot-checked when selected, pressed when indeterminate, checked otherwise,
// hot behind the icon of a selected item; the marks in the button text colour.
TEST(NativeMenu, ItemIconBoxesAreToolBarButtonParts)
{
    MenuWindow w;
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    CTestCanvas c(120, 22);
    const RECT rc = {0, 0, 120, 22};
    typedef CExtPaintManager::MenuItemPaintData_t D;
    CExtCmdIcon icon;
    icon.AssignFromHICON(CExtPaintManager::CreateColorIcon(RGB(10, 200, 30)), false);
    struct Case
    {
        const char* name;
        bool rtl, withIcon;
        int column;
        BYTE flagsOn, flagsOff, flags2;
        std::vector<std::string> calls;
    };
    const BYTE A = D::ICON_LAYOUT_A, B = D::ICON_LAYOUT_B;
    // The states of part 1 are 2 for hot, 3 for pressed, 5 for checked and 6 for hot-checked. A
    // disabled item gets no hot box even when selected.
    const Case cases[] = {
        {"plain", false, false, 24, 0, 0, 0, {}},
        {"checked", false, false, 24, D::CHECKED, 0, 0, {"1/5 (2,1,22,21)"}},
        {"checked and selected", false, false, 24, D::CHECKED | D::SELECTED, 0, 0, {"1/6 (2,1,22,21)"}},
        {"radio", false, false, 24, D::RADIO, 0, 0, {"1/5 (2,1,22,21)"}},
        {"indeterminate", false, false, 24, D::INDETERMINATE, 0, 0, {"1/3 (2,1,22,21)"}},
        {"check box, selected", false, false, 40, D::SELECTED, 0, (BYTE)(A | B), {"1/6 (1,1,21,21)"}},
        {"check box, mirrored", true, false, 40, 0, 0, (BYTE)(A | B), {"1/5 (97,1,119,21)"}},
        {"icon, selected", false, true, 24, D::SELECTED, 0, 0, {"1/2 (2,1,22,21)"}},
        {"icon, selected and checked", false, true, 24, D::SELECTED | D::CHECKED, 0, 0, {"1/6 (2,1,22,21)"}},
        {"icon, disabled and selected", false, true, 24, D::SELECTED, D::ENABLED, 0, {}},
    };
    for (const Case& cs : cases) {
        w.menu.rtl = cs.rtl;
        D d = Item(&w.menu, rc, cs.column);
        d.Flags = (BYTE)((d.Flags | cs.flagsOn) & ~cs.flagsOff);
        d.Flags2 = cs.flags2;
        d.Icon = cs.withIcon ? &icon : NULL;
        g_calls.clear();
        // Cleared for each case, so that the last entry checked below comes from this paint. Even
        // the plain item, which draws no box, has to open the class.
        g_openedClasses.clear();
        c.Fill(RGB(1, 2, 3));
        pm->PaintMenuItemIcon(c.dc(), d);
        EXPECT_EQ(Calls(), cs.calls) << cs.name;
        ASSERT_FALSE(g_openedClasses.empty()) << cs.name;
        EXPECT_TRUE(g_openedClasses.back() == L"TOOLBAR") << cs.name;
        // The icon at the box's top-left, in its disabled form when disabled.
        if (cs.withIcon) {
            // Compares two truth values: an enabled item must show the icon's exact colour at its
            // first pixel, a disabled one must not.
            EXPECT_EQ(c.At(4, 3) == RGB(10, 200, 30), (d.Flags & D::ENABLED) != 0) << cs.name;
        }
    }
    // The check mark without an icon, in the button text colour: box (4,3)-(20,19).
    D d = Item(&w.menu, rc, 24);
    d.Flags |= D::CHECKED;
    c.Fill(RGB(1, 2, 3));
    pm->PaintMenuItemIcon(c.dc(), d);
    // Column 5, row 7 of the box belongs to the mark; the column to its left is still background.
    EXPECT_EQ(c.At(9, 10), ::GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(c.At(8, 10), RGB(1, 2, 3));
    // The class does not open: nothing drawn.
    FARPROC pfnSaved = g_PaintManager.m_UxTheme.GetEntry(CExtUxTheme::ENTRY_OpenThemeData);
    // Closes the theme left open by the earlier paints before the open call is replaced by the
    // failing one.
    g_PaintManager.m_UxTheme.CloseTheme(false);
    g_PaintManager.m_UxTheme.SetEntry(CExtUxTheme::ENTRY_OpenThemeData, Proc(FailingOpen));
    c.Fill(RGB(1, 2, 3));
    pm->PaintMenuItemIcon(c.dc(), d);
    // The item is still checked, so a full count of background pixels means that the toolkit's own
    // mark is left out as well as the box.
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 120 * 22);
    // The theme object belongs to the global paint manager, so the entry has to be put back before
    // the test ends.
    g_PaintManager.m_UxTheme.SetEntry(CExtUxTheme::ENTRY_OpenThemeData, pfnSaved);
}

// The themed painters of the native look leave the device context as found.
TEST(NativeMenu, ThemedPaintersRestoreTheDc)
{
    MenuWindow w;
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    CTestCanvas c(120, 40);
    // The context gets a font, colours and a background mode that differ from the defaults, so a
    // painter that puts back defaults instead of the previous values is noticed.
    HDC h = c.hdc();
    ::SelectObject(h, ::GetStockObject(ANSI_FIXED_FONT));
    ::SetTextColor(h, RGB(3, 3, 3));
    ::SetBkColor(h, RGB(4, 4, 4));
    ::SetBkMode(h, OPAQUE);
    const RECT rc = {0, 0, 120, 22};
    typedef CExtPaintManager::MenuItemPaintData_t D;
    // The closures capture the window, painter and canvas by reference and run twice. Each one
    // that paints an item builds it anew, so no flags carry over from one run to the next.
    std::vector<std::pair<const char*, std::function<void()>>> painters = {
        {"item",
         [&] {
             D d = Item(&w.menu, rc, 24);
             d.Flags |= D::POPUP | D::CHECKED;
             pm->PaintMenuItemThemed(w.hWnd, c.dc(), d);
         }},
        {"large arrow",
         [&] {
             D d = Item(&w.menu, rc, 24);
             d.Flags |= D::POPUP;
             d.Flags2 = D::LARGE_ARROW;
             pm->PaintMenuItemThemed(w.hWnd, c.dc(), d);
         }},
        {"check area",
         [&] {
             D d = Item(&w.menu, rc, 24);
             // An indeterminate item makes the toolkit draw the mark itself after the themed
             // background, so its own drawing is covered too.
             d.Flags |= D::INDETERMINATE;
             pm->PaintMenuItemCheckArea(c.dc(), d);
         }},
        {"separator", [&] { pm->PaintMenuItemSeparator(c.dc(), rc, 24, false, false, &w.menu); }},
        {"sys glyph", [&] { pm->PaintThemedSysCmdGlyph(c.dc(), SC_CLOSE, rc, false, false, true); }},
        {"docker fill", [&] { pm->PaintDockerBkgndOrFill(true, c.dc(), &w.menu); }},
        {"control bkgnd", [&] { pm->PaintControlBkgnd(c.dc(), rc, &w.menu); }},
        {"status pane", [&] { pm->StatusBar_PaintPaneBkgnd(c.dc(), 0, rc, &w.menu); }},
    };
    for (auto& e : painters) {
        // Taken anew before each painter, so a change left behind is reported for the painter that
        // made it and not for those after it.
        DcState before = DcState::Of(h);
        e.second();
        EXPECT_TRUE(before == DcState::Of(h)) << e.first;
    }
    // The second round sends the same painters down their failure and fallback paths, which have
    // to restore the context just as well.
    g_hrDraw = E_FAIL;
    for (auto& e : painters) {
        DcState before = DcState::Of(h);
        e.second();
        EXPECT_TRUE(before == DcState::Of(h)) << e.first << " (failing parts)";
    }
}
