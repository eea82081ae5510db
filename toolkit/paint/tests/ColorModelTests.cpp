/*
 * Checks the colour tables, mixed brushes, palette, fonts, DPI scaling and simple queries of the
 * paint managers against values worked out in the tests themselves. Expected system colours are
 * read at run time, so those checks follow whatever desktop they run on. The classic and XP themes
 * are tested first, then the Office 2007 and 2010 variants through one table with a column per
 * colour scheme. Several tests rebuild a manager with OnSysColorChange before reading it. The DPI
 * tests write to the shared g_PaintManager and have to put its values back before they end.
 */
#include "PaintTestUtil.h"

#include "toolkit/core/ExtBitmap.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

// Each index is checked twice: LookupTranslatedColor must name the system colour it stands for,
// and GetColor must then deliver that colour's current value.
TEST(ColorModel, ClassicGroupMapsToSystemColours)
{
    ScopedTheme<CExtPaintManager> pm;
    // index, system colour, from the classic table
    static const int table[][2] = {{1000, 15}, {1001, 15}, {1002, 15}, {1003, 22}, {1004, 22}, {1005, 22}, {1006, 20},
                                   {1007, 20}, {1008, 20}, {1009, 16}, {1010, 16}, {1011, 16}, {1012, 21}, {1013, 21},
                                   {1014, 21}, {1015, 8},  {1016, 8},  {1017, 17}, {1018, 8},  {1019, 14}, {1020, 17},
                                   {1021, 5},  {1022, 5},  {1023, 8},  {1024, 8},  {1025, 14}, {1026, 14}, {1027, 15},
                                   {1028, 13}, {1029, 15}, {1030, 13}, {1031, 5},  {1032, 16}, {1033, 16}};
    for (const auto& e : table) {
        // No row expects -1, so a lookup that reports success without writing its result fails the
        // comparison below.
        int n = -1;
        EXPECT_TRUE(pm->LookupTranslatedColor(e[0], n)) << e[0];
        EXPECT_EQ(n, e[1]) << e[0];
        EXPECT_EQ(pm->GetColor(e[0]), ::GetSysColor(e[1])) << e[0];
    }
}

// The probes sit below zero, in the gaps between the index groups and past them. For example, 1034
// is one above the last classic index, 1033, and 3000 is an index that the Office 2007 table
// further down does define.
TEST(ColorModel, OutOfRangeIndexesServeButtonFace)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int idx : {-1, 50, 999, 1034, 2000, 3000, 100000})
        EXPECT_EQ(pm->GetColor(idx), face) << idx;
    // GetSysColorBrush hands out the system's own cached brushes, so equal handles show that the
    // fallback gives out the system brush itself and not a new one of the same colour.
    EXPECT_EQ(pm->GetBrush(-5), ::GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(pm->GetBrush(50), ::GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(pm->GetBrush(COLOR_WINDOW), ::GetSysColorBrush(COLOR_WINDOW));
    // The system indexes run from 0 to 30, COLOR_MENUBAR being the last, and have to pass through
    // the classic theme unchanged.
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(pm->GetColor(i), ::GetSysColor(i)) << i;
}

// The first rebuild sets the baseline. A rebuild that appended its entries without dropping the
// earlier ones would raise the count on the second round, and the table would grow with each
// system notification.
TEST(ColorModel, RepeatedSystemChangesDoNotGrowTheTable)
{
    ScopedTheme<CExtPaintManagerXP> pm;
    pm->OnSysColorChange();
    const int n = pm->GetColorTableSize();
    EXPECT_GT(n, 50);
    pm->OnSysColorChange();
    pm->OnSettingChange(0, 0);
    EXPECT_EQ(pm->GetColorTableSize(), n);
    EXPECT_EQ(pm->GetBrushTableSize(), 50);
}

TEST(ColorModel, XpSchemeOnTrueColour)
{
    ScopedTheme<CExtPaintManagerXP> pm;
    // The mixes below hold on a display deeper than 8 bits per pixel and outside high contrast. A
    // shallow display counts as a failure of the test setup, while high contrast is a user's
    // setting and skips the test.
    ASSERT_GT(CExtPaintManager::GetDisplayBitsPerPixel(), 8);
    if (pm->IsHighContrast())
        GTEST_SKIP() << "high-contrast colours";
    const COLORREF W = ::GetSysColor(COLOR_WINDOW), F = ::GetSysColor(COLOR_BTNFACE),
                   Hl = ::GetSysColor(COLOR_HIGHLIGHT), Sh = ::GetSysColor(COLOR_3DSHADOW);
    // Blend(a, b, n): n/1000 of a plus the rest of b, rounded.
    auto blend = [](COLORREF a, COLORREF b, int n, int d) {
        // Adding d / 2 before the integer division rounds to the nearest value. With x = 255, y =
        // 240, n = 165 and d = 1000 the sum is 42075 + 200400 + 500 = 242975, which gives 242. The
        // divisor is a parameter because some shares are given in thousandths and others in
        // hundredths.
        auto ch = [&](int x, int y) { return (BYTE)((x * n + y * (d - n) + d / 2) / d); };
        return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
    };
    EXPECT_EQ(pm->GetColor(1000), blend(W, F, 165, 1000));
    // The roles swap against 1000: here the button face is the small share, 14.3 %, laid into the
    // window colour.
    EXPECT_EQ(pm->GetColor(2001), blend(F, W, 143, 1000));
    EXPECT_EQ(pm->GetColor(1001), blend(Hl, W, 30, 100));
    EXPECT_EQ(pm->GetColor(2003), blend(Hl, W, 50, 100));
    EXPECT_EQ(pm->GetColor(2006), blend(F, Sh, 90, 100));
    EXPECT_EQ(pm->GetColor(1016), RGB(0, 0, 0));
    EXPECT_EQ(pm->GetColor(1019), RGB(0, 0, 0));
    EXPECT_EQ(pm->GetColor(2004), Hl);
    EXPECT_EQ(pm->GetColor(2007), ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    // Compared with the painter's own 1000 and not with a fresh blend, so the two indexes must
    // agree whatever the mix is. The menu fill below is tied to 2001 in the same way.
    EXPECT_EQ(pm->GetColor(2010), pm->GetColor(1000));
    EXPECT_EQ(pm->GetMenuFrameFillColor(), pm->GetColor(2001));
    EXPECT_EQ(pm->m_DSS_DISABLED_style, (DWORD)DSS_MONO);
}

TEST(ColorModel, HelperBrushesAreTheListedMixes)
{
    ScopedTheme<CExtPaintManager> pm;
    ASSERT_GT(CExtPaintManager::GetDisplayBitsPerPixel(), 8);
    const COLORREF F = ::GetSysColor(15), L = ::GetSysColor(20), S = ::GetSysColor(16);
    // The BYTE channels are promoted to int, so a difference may be negative, and the division
    // truncates towards zero. From 240 to 255 the result is 240 + 7 = 247, but from 255 to 240 it
    // is 255 - 7 = 248. The order of the arguments therefore matters.
    auto half = [](COLORREF x, COLORREF y) {
        return RGB(GetRValue(x) + (GetRValue(y) - GetRValue(x)) / 2, GetGValue(x) + (GetGValue(y) - GetGValue(x)) / 2,
                   GetBValue(x) + (GetBValue(y) - GetBValue(x)) / 2);
    };
    // MulDiv rounds to the nearest value where half() truncates. A difference of 16 at 3/5 is 9.6
    // and becomes 10, while plain integer division would give 9.
    auto part = [](COLORREF x, COLORREF y, int p, int q) {
        return RGB(GetRValue(x) + MulDiv(GetRValue(y) - GetRValue(x), p, q),
                   GetGValue(x) + MulDiv(GetGValue(y) - GetGValue(x), p, q),
                   GetBValue(x) + MulDiv(GetBValue(y) - GetBValue(x), p, q));
    };
    // The brushes come in equal pairs, so each mix serves two neighbouring indexes. The light
    // mixes start from the face and go 1/2, 3/5 and 4/5 of the way to the highlight. The dark ones
    // start from the shadow and go 1/2, 2/5 and 1/5 of the way to the face, so both kinds move
    // further from the face as the index grows.
    const COLORREF expect[12] = {half(F, L),       half(F, L),       half(S, F),       half(S, F),
                                 part(F, L, 3, 5), part(F, L, 3, 5), part(S, F, 2, 5), part(S, F, 2, 5),
                                 part(F, L, 4, 5), part(F, L, 4, 5), part(S, F, 1, 5), part(S, F, 1, 5)};
    for (int i = 0; i < 12; ++i) {
        LOGBRUSH lb;
        ASSERT_TRUE(::GetObject(pm->GetHelperBrush(i), sizeof(lb), &lb)) << i;
        // Checked before the colour because lbColor holds a plain colour for a solid brush, but is
        // ignored or means something else for several other styles.
        EXPECT_EQ(lb.lbStyle, (UINT)BS_SOLID) << i;
        EXPECT_EQ(lb.lbColor, expect[i]) << i;
    }
}

// The cube has 7 * 6 * 6 = 252 entries, and red level r, green level g and blue level b sit at r *
// 36 + g * 6 + b.
TEST(ColorModel, PaletteIsTheColourCube)
{
    CExtPaintManager pm;
    PALETTEENTRY pe[252];
    ASSERT_EQ(::GetPaletteEntries(pm.GetPalette(), 0, 252, pe), 252u);
    // red outermost (7 levels), then green (6), blue innermost (6)
    EXPECT_EQ(pe[0].peRed, 0);
    // Six levels span 0 to 255 in five steps of 51, for blue and green alike.
    EXPECT_EQ(pe[1].peBlue, 51);
    EXPECT_EQ(pe[6].peGreen, 51);
    // Seven red levels make six steps of 42.5, and the fraction is cut off, so level 1 is 42.
    EXPECT_EQ(pe[36].peRed, 42);
    EXPECT_EQ(pe[251].peRed, 255);
    EXPECT_EQ(pe[251].peGreen, 255);
    EXPECT_EQ(pe[251].peBlue, 255);
    // Entry 125 tests all the strides at once: red level 3 is 127.5 cut to 127, and green level 2
    // is 2 * 51 = 102.
    EXPECT_EQ(pe[3 * 36 + 2 * 6 + 5].peRed, 127);
    EXPECT_EQ(pe[3 * 36 + 2 * 6 + 5].peGreen, 102);
}

TEST(ColorModel, ThemeQueriesOfTheClassicThemes)
{
    CExtPaintManager base;
    CExtPaintManagerNativeXP native;
    CExtPaintManagerXP xp;
    // The casts give the braced list a single element type. Without them the pointers to three
    // different classes leave the loop with no type to deduce.
    for (CExtPaintManager* p : {&base, (CExtPaintManager*)&native, (CExtPaintManager*)&xp}) {
        // -1 as a COLORREF is 0xFFFFFFFF, which no RGB value can equal because RGB leaves the top
        // byte zero. It can therefore stand for "no colour".
        EXPECT_EQ(p->GetShadowTintColor(), (COLORREF)-1);
        EXPECT_EQ(p->GetScrollBarSkinColor(), (COLORREF)-1);
        EXPECT_EQ(p->GetScrollBarSkinLightness(), 0.0);
        EXPECT_EQ(p->GetOptionalMetric(), -1);
    }
    EXPECT_EQ(base.GetThemeNameStringId(), 29750u);
    EXPECT_EQ(xp.GetThemeNameStringId(), 29751u);
    EXPECT_EQ(native.GetThemeNameStringId(), 29756u);
    EXPECT_EQ(base.GetMenuSeparatorHeight(), 6);
    EXPECT_EQ(native.GetMenuSeparatorHeight(), 6);
    EXPECT_EQ(xp.GetMenuSeparatorHeight(), 1);
    RECT rc;
    base.GetControlBarMargins(rc);
    EXPECT_TRUE(rc.left == 0 && rc.top == 3 && rc.right == 3 && rc.bottom == 3);
    // The rectangle still holds the base margins here, so the native theme has to overwrite top,
    // right and bottom, from 3 to 1.
    native.GetControlBarMargins(rc);
    EXPECT_TRUE(rc.left == 0 && rc.top == 1 && rc.right == 1 && rc.bottom == 1);
}

// The painter reads the DPI from g_PaintManager at the time of the call, so a change there takes
// effect on an existing painter at once.
TEST(ColorModel, ScaleByDpiFollowsTheOwnersValues)
{
    CExtPaintManager pm;
    int saved = g_PaintManager.m_nDpiX;
    g_PaintManager.m_nDpiX = 144;
    // Axis 0 uses the horizontal DPI: 16 * 144 / 96 = 24. The next line passes 3, which is no
    // axis, and gets the value back unscaled.
    EXPECT_EQ(pm.ScaleByDpi(16, 0), 24);
    EXPECT_EQ(pm.ScaleByDpi(16, 3), 16);
    EXPECT_FALSE(pm.IsDpiScalingEnabled(-1));
    // Clearing the lowest flag bit switches scaling off for axis 0, although the DPI is still 144.
    g_PaintManager.m_nDpiFlags &= ~1;
    EXPECT_EQ(pm.ScaleByDpi(16, 0), 16);
    g_PaintManager.m_nDpiFlags |= 1;
    // The owner outlives this test. EXPECT failures do not leave the function, so this line is
    // reached even when a check above has failed.
    g_PaintManager.m_nDpiX = saved;
}

TEST(ColorModel, DpiValuesAndTheirMean)
{
    // Two values are enough to save, because SetDpi works out the mean again from them when they
    // are put back at the end.
    const int sx = g_PaintManager.m_nDpiX, sy = g_PaintManager.m_nDpiY;
    struct Case
    {
        int x, y, mean;
        // Expected results of scaling 15 along axis 0 (horizontal), 1 (vertical) and 2 (the mean
        // of both). In the row 96/120 the three differ, 15, 19 and 17, so a mixed-up axis shows.
        int scaled0, scaled1, scaled2;
    };
    const Case cases[] = {
        {96, 96, 96, 15, 15, 15},   {120, 120, 120, 19, 19, 19}, // 15 * 120 / 96 = 18.75
        {96, 120, 108, 15, 19, 17},                              // mean 108: 15 * 108 / 96 = 16.875
        {144, 96, 120, 23, 15, 19},                              // 22.5 rounds up
        {97, 96, 96, 15, 15, 15},                                // mean truncated
    };
    CExtPaintManager pm;
    for (const Case& c : cases) {
        // Sets both axes and their truncated mean together. For 97/96 the mean is 193 / 2 = 96,
        // and the horizontal 15 * 97 / 96 = 15.16 still rounds to 15.
        g_PaintManager.SetDpi(c.x, c.y);
        EXPECT_EQ(g_PaintManager.m_nDpiX, c.x);
        EXPECT_EQ(g_PaintManager.m_nDpiY, c.y);
        EXPECT_EQ(g_PaintManager.m_nDpiXY, c.mean) << c.x << "/" << c.y;
        EXPECT_EQ(pm.ScaleByDpi(15, 0), c.scaled0) << c.x << "/" << c.y;
        EXPECT_EQ(pm.ScaleByDpi(15, 1), c.scaled1) << c.x << "/" << c.y;
        EXPECT_EQ(pm.ScaleByDpi(15, 2), c.scaled2) << c.x << "/" << c.y;
        // the drop-down button of combo fields follows the horizontal axis
        EXPECT_EQ(pm.GetDropDownButtonWidth(), c.scaled0);
        EXPECT_EQ(pm.GetDropDownButtonWidthAlt(), c.scaled0);
    }
    // the screen's own values (the pinned prefix runs at 96 DPI)
    HDC hDC = ::GetDC(NULL);
    // ReadDpi replaces the last case's 97/96 with the device's values and must refresh the mean as
    // well, or m_nDpiXY would be left over from SetDpi.
    g_PaintManager.ReadDpi(hDC);
    EXPECT_EQ(g_PaintManager.m_nDpiX, ::GetDeviceCaps(hDC, LOGPIXELSX));
    EXPECT_EQ(g_PaintManager.m_nDpiXY, (::GetDeviceCaps(hDC, LOGPIXELSX) + ::GetDeviceCaps(hDC, LOGPIXELSY)) / 2);
    ::ReleaseDC(NULL, hDC);
    g_PaintManager.SetDpi(sx, sy);
}

// The fonts are compared through their LOGFONT records, since a handle says nothing about face,
// height or angle.
TEST(ColorModel, FontsAfterInit)
{
    ScopedTheme<CExtPaintManager> pm;
    LOGFONT caption90, normal90, glyph, bold;
    ASSERT_TRUE(::GetObject(pm->GetFont(CExtPaintManager::FONT_CAPTION_90), sizeof(LOGFONT), &caption90));
    ASSERT_TRUE(::GetObject(pm->GetFont(CExtPaintManager::FONT_NORMAL_90), sizeof(LOGFONT), &normal90));
    EXPECT_STREQ(normal90.lfFaceName, caption90.lfFaceName);
    EXPECT_EQ(normal90.lfHeight, caption90.lfHeight);
    // Escapement counts tenths of a degree, so 900 is text turned by 90 degrees, running upwards.
    EXPECT_EQ(normal90.lfEscapement, 900);
    ASSERT_TRUE(::GetObject(pm->GetFont(CExtPaintManager::FONT_GLYPH), sizeof(LOGFONT), &glyph));
    EXPECT_STREQ(glyph.lfFaceName, "Marlett");
    // Marlett maps its characters to window symbols, so the font has to be asked for with the
    // symbol character set.
    EXPECT_EQ(glyph.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(glyph.lfHeight, ::GetSystemMetrics(SM_CYMENUCHECK) - 1);
    ASSERT_TRUE(::GetObject(pm->GetFont(CExtPaintManager::FONT_BOLD), sizeof(LOGFONT), &bold));
    // 900 is the heaviest standard weight, above the 700 of FW_BOLD.
    EXPECT_EQ(bold.lfWeight, 900);
    EXPECT_EQ(pm->GetNormalFont(), pm->GetFont(CExtPaintManager::FONT_NORMAL));
    for (int i = 0; i < CExtPaintManager::FONT_COUNT; ++i)
        EXPECT_TRUE(pm->GetFont(i) != NULL) << i;
    // The menu and the small caption font take the character set asked without a device context.
    LOGFONT normal, caption;
    ASSERT_TRUE(::GetObject(pm->GetFont(CExtPaintManager::FONT_NORMAL), sizeof(LOGFONT), &normal));
    ASSERT_TRUE(::GetObject(pm->GetFont(CExtPaintManager::FONT_CAPTION), sizeof(LOGFONT), &caption));
    // The expected value comes from the same call, so the test holds whatever character set the
    // system answers. The cast matches the BYTE field, as GetTextCharset returns an int.
    EXPECT_EQ(normal.lfCharSet, (BYTE)::GetTextCharset(NULL));
    EXPECT_EQ(caption.lfCharSet, (BYTE)::GetTextCharset(NULL));
}

/////////////////////////////////////////////////////////////////////////////
// Office 2007 and 2010 colour tables

namespace {

// Markers used in the table in place of a colour. DASH leaves the cell unchecked, AS3001 asks for
// the same table entry as index 3001, and SKIN asks for a colour held in the painter's own fields.
// Being negative they cannot collide with a colour, which lies between 0 and 0xFFFFFF.
const int DASH = -1, AS3001 = -2, SKIN = -3;
// Gives the colour as a signed int, so that it can share a column with the negative markers.
// ExpectScheme casts it back to COLORREF for the comparison.
constexpr int Rgb(int r, int g, int b)
{
    return (int)RGB(r, g, b);
}

// Columns: 2007 R1, Luna Blue, Silver, Obsidian, 2010 R1, 2010 R2 Blue, Silver, Black.
struct SchemeRow
{
    int index;
    // One cell per scheme; ExpectScheme's nColumn, 0 to 7, picks the cell. A row that lists fewer
    // than eight values would still compile, with the rest zero and so read as black.
    int v[8];
};
const int W = Rgb(255, 255, 255);
// The rows are checked independently of each other, so their order is free. A new scheme needs a
// further cell in every row and a larger array in SchemeRow.
const SchemeRow g_schemeRows[] = {
    {1001,
     {DASH, Rgb(255, 231, 162), Rgb(255, 238, 194), Rgb(255, 231, 162), Rgb(220, 226, 232), Rgb(220, 226, 232),
      Rgb(220, 226, 232), Rgb(220, 226, 232)}},
    {1017,
     {Rgb(141, 141, 141), Rgb(141, 141, 141), Rgb(141, 141, 141), Rgb(141, 141, 141), Rgb(141, 141, 141),
      Rgb(141, 141, 141), Rgb(141, 141, 141), Rgb(141, 141, 141)}},
    {1032,
     {Rgb(140, 140, 140), Rgb(101, 147, 207), Rgb(169, 177, 184), Rgb(132, 132, 132), Rgb(169, 177, 184),
      Rgb(169, 177, 184), Rgb(169, 177, 184), Rgb(169, 177, 184)}},
    {1033,
     {Rgb(140, 140, 140), Rgb(101, 147, 207), Rgb(169, 177, 184), Rgb(132, 132, 132), Rgb(169, 169, 169),
      Rgb(169, 169, 169), Rgb(169, 169, 169), Rgb(169, 169, 169)}},
    {2004,
     {Rgb(83, 96, 125), Rgb(255, 189, 105), Rgb(255, 189, 105), Rgb(255, 189, 105), Rgb(255, 189, 105),
      Rgb(255, 189, 105), Rgb(255, 189, 105), Rgb(255, 189, 105)}},
    {2005,
     {Rgb(83, 96, 125), Rgb(255, 189, 105), Rgb(255, 189, 105), Rgb(255, 189, 105), Rgb(255, 189, 105),
      Rgb(255, 189, 105), Rgb(255, 189, 105), Rgb(255, 189, 105)}},
    {2008,
     {Rgb(83, 96, 125), Rgb(101, 147, 207), Rgb(124, 124, 148), Rgb(145, 153, 164), Rgb(167, 171, 176),
      Rgb(167, 171, 176), Rgb(167, 171, 176), Rgb(167, 171, 176)}},
    {2009,
     {DASH, Rgb(194, 220, 255), Rgb(219, 218, 228), Rgb(115, 130, 140), Rgb(219, 218, 228), Rgb(219, 218, 228),
      Rgb(219, 218, 228), Rgb(219, 218, 228)}},
    {2010,
     {DASH, Rgb(194, 220, 255), Rgb(219, 218, 228), Rgb(115, 130, 140), Rgb(219, 218, 228), Rgb(219, 218, 228),
      Rgb(219, 218, 228), Rgb(219, 218, 228)}},
    {2011, {SKIN, SKIN, SKIN, SKIN, SKIN, SKIN, SKIN, SKIN}},
    {2012, {SKIN, SKIN, SKIN, SKIN, SKIN, SKIN, SKIN, SKIN}},
    {3000, {AS3001, AS3001, Rgb(243, 243, 247), AS3001, Rgb(243, 243, 247), Rgb(237, 245, 253), W, Rgb(189, 189, 189)}},
    {3001,
     {SKIN, Rgb(191, 219, 255), Rgb(215, 215, 229), Rgb(83, 83, 83), Rgb(215, 215, 229), Rgb(216, 228, 242),
      Rgb(234, 237, 241), Rgb(145, 145, 145)}},
    {3002, {W, W, W, W, W, W, W, W}},
    {3003,
     {Rgb(130, 135, 146), Rgb(111, 157, 217), Rgb(84, 84, 117), Rgb(55, 60, 67), Rgb(144, 144, 144), Rgb(139, 160, 188),
      Rgb(139, 144, 151), Rgb(78, 78, 78)}},
    {3004,
     {Rgb(178, 183, 191), Rgb(215, 232, 255), Rgb(179, 178, 200), Rgb(178, 183, 191), Rgb(209, 213, 219),
      Rgb(216, 228, 242), Rgb(238, 240, 243), Rgb(145, 145, 145)}},
    {3005,
     {Rgb(76, 83, 92), Rgb(111, 157, 217), Rgb(118, 116, 146), Rgb(76, 83, 92), Rgb(181, 184, 191), Rgb(139, 160, 188),
      Rgb(139, 144, 151), Rgb(78, 78, 78)}},
    {3010, {W, W, W, Rgb(221, 224, 227), W, W, W, Rgb(188, 188, 188)}},
    {3011,
     {Rgb(130, 135, 146), Rgb(154, 198, 255), Rgb(110, 109, 143), Rgb(145, 153, 164), Rgb(170, 170, 170),
      Rgb(139, 160, 188), Rgb(139, 144, 151), Rgb(78, 78, 78)}},
    {3015, {Rgb(239, 239, 239), Rgb(233, 238, 238), Rgb(239, 239, 239), Rgb(239, 239, 239), W, W, W, W}},
    {3016, {Rgb(239, 239, 239), Rgb(233, 238, 238), Rgb(239, 239, 239), Rgb(239, 239, 239), W, W, W, W}},
    {3017, {Rgb(239, 239, 239), Rgb(233, 238, 238), Rgb(239, 239, 239), Rgb(239, 239, 239), W, W, W, W}},
    {3018,
     {Rgb(242, 242, 242), Rgb(215, 227, 234), Rgb(215, 215, 226), Rgb(210, 213, 218), Rgb(230, 230, 230),
      Rgb(230, 230, 230), Rgb(230, 230, 230), Rgb(230, 230, 230)}},
    {3019,
     {Rgb(224, 224, 224), Rgb(215, 227, 234), Rgb(184, 185, 202), Rgb(187, 192, 199), Rgb(230, 230, 230),
      Rgb(230, 230, 230), Rgb(230, 230, 230), Rgb(230, 230, 230)}},
    {3020,
     {Rgb(186, 186, 186), Rgb(215, 227, 234), Rgb(128, 126, 158), Rgb(197, 201, 207), Rgb(230, 230, 230),
      Rgb(230, 230, 230), Rgb(230, 230, 230), Rgb(230, 230, 230)}},
    {3021,
     {Rgb(255, 247, 206), Rgb(255, 245, 204), Rgb(255, 245, 204), Rgb(255, 245, 204), Rgb(255, 245, 204),
      Rgb(255, 245, 204), Rgb(255, 245, 204), Rgb(255, 245, 204)}},
    {3022,
     {Rgb(255, 219, 115), Rgb(255, 219, 117), Rgb(255, 219, 117), Rgb(255, 219, 117), Rgb(255, 219, 117),
      Rgb(255, 219, 117), Rgb(255, 219, 117), Rgb(255, 219, 117)}},
    {3023,
     {Rgb(255, 150, 57), Rgb(255, 245, 204), Rgb(255, 245, 204), Rgb(255, 245, 204), Rgb(255, 245, 204),
      Rgb(255, 245, 204), Rgb(255, 245, 204), Rgb(255, 245, 204)}},
    {3024,
     {Rgb(255, 186, 90), Rgb(255, 219, 117), Rgb(255, 219, 117), Rgb(255, 219, 117), Rgb(255, 219, 117),
      Rgb(255, 219, 117), Rgb(255, 219, 117), Rgb(255, 219, 117)}},
    {3025,
     {Rgb(255, 150, 57), Rgb(252, 151, 61), Rgb(252, 151, 61), Rgb(252, 151, 61), Rgb(252, 151, 61), Rgb(252, 151, 61),
      Rgb(252, 151, 61), Rgb(252, 151, 61)}},
    {3026,
     {Rgb(255, 186, 90), Rgb(255, 184, 94), Rgb(255, 184, 94), Rgb(255, 184, 94), Rgb(255, 184, 94), Rgb(255, 184, 94),
      Rgb(255, 184, 94), Rgb(255, 184, 94)}},
    {3037,
     {Rgb(242, 242, 242), Rgb(231, 239, 255), Rgb(249, 249, 255), Rgb(148, 154, 165), Rgb(249, 249, 255),
      Rgb(249, 249, 255), Rgb(249, 249, 255), Rgb(249, 249, 255)}},
    {3038,
     {Rgb(186, 186, 186), Rgb(140, 182, 239), Rgb(159, 157, 185), Rgb(99, 109, 123), Rgb(159, 157, 185),
      Rgb(159, 157, 185), Rgb(159, 157, 185), Rgb(159, 157, 185)}},
    {3039,
     {Rgb(242, 242, 242), Rgb(227, 239, 255), Rgb(243, 244, 250), Rgb(205, 208, 213), Rgb(235, 237, 240),
      Rgb(237, 245, 253), W, Rgb(188, 188, 188)}},
    {3040,
     {Rgb(224, 224, 224), Rgb(227, 239, 255), Rgb(225, 226, 236), Rgb(187, 192, 198), Rgb(232, 234, 236),
      Rgb(216, 229, 244), Rgb(251, 250, 250), Rgb(188, 188, 188)}},
    {3041,
     {Rgb(186, 186, 186), Rgb(167, 205, 255), Rgb(134, 130, 166), Rgb(138, 147, 157), Rgb(222, 224, 226),
      Rgb(216, 228, 242), Rgb(238, 240, 243), Rgb(145, 145, 145)}},
    {3042,
     {Rgb(83, 96, 125), Rgb(111, 157, 217), Rgb(124, 124, 148), Rgb(76, 83, 92), Rgb(181, 184, 191), Rgb(139, 160, 188),
      Rgb(139, 144, 151), Rgb(78, 78, 78)}},
    {3043,
     {Rgb(239, 239, 239), Rgb(227, 239, 254), Rgb(232, 233, 241), Rgb(145, 153, 164), Rgb(232, 233, 241),
      Rgb(232, 233, 241), Rgb(232, 233, 241), Rgb(232, 233, 241)}},
    {3044,
     {Rgb(239, 239, 239), Rgb(131, 176, 236), Rgb(172, 170, 194), Rgb(97, 106, 118), Rgb(172, 170, 194),
      Rgb(172, 170, 194), Rgb(172, 170, 194), Rgb(172, 170, 194)}},
};

// Returns the entry an index resolves to, not its colour, so callers can tell a shared entry from
// two entries of equal colour. After a failed lookup both sides of such a comparison could be -1
// and match, which is why the lookup is itself an expectation.
int Entry(CExtPaintManager& pm, int nIndex)
{
    int n = -1;
    EXPECT_TRUE(pm.LookupTranslatedColor(nIndex, n)) << nIndex;
    return n;
}

// Checks the scheme of one variant (column) after a rebuild.
void ExpectScheme(CExtPaintManagerOffice2007_Impl& pm, int nColumn)
{
    // The callers pass painters fresh from their constructors, and the rebuild makes the table
    // reflect the display mode in force now.
    pm.OnSysColorChange();
    // These four are the same in all eight schemes, so they need no columns.
    const int fixed[][2] = {
        {3006, Rgb(255, 251, 214)}, {3007, Rgb(255, 195, 115)}, {3008, Rgb(255, 219, 148)}, {3009, Rgb(255, 150, 82)}};
    for (const auto& e : fixed)
        EXPECT_EQ(pm.GetColor(e[0]), (COLORREF)e[1]) << e[0];
    for (const SchemeRow& row : g_schemeRows) {
        // Adds the row's index to the failure messages of this pass, including those raised inside
        // Entry.
        SCOPED_TRACE(row.index);
        const int v = row.v[nColumn];
        if (v == DASH)
            continue;
        // The markers must be sorted out before the plain comparison, which would take them for
        // colours. The SKIN case for 3001 comes before the general one, which would otherwise send
        // it to the combo frame colours. Of those, 2011 takes element 0 and 2012 element 3.
        if (v == AS3001)
            EXPECT_EQ(Entry(pm, row.index), Entry(pm, 3001));
        else if (v == SKIN && row.index == 3001)
            EXPECT_EQ(pm.GetColor(3001), pm.m_clrOsThemeBase[0]);
        else if (v == SKIN)
            EXPECT_EQ(pm.GetColor(row.index), pm.m_clrComboFrame[row.index == 2011 ? 0 : 3]);
        else
            EXPECT_EQ(pm.GetColor(row.index), (COLORREF)v);
    }
    // Columns 4 to 7 are the 2010 schemes. Because 1016, 1018 and 1019 must resolve to the entry
    // of 1015, the one colour check covers all four.
    if (nColumn >= 4) {
        // The 2010 text colours share one installed entry.
        EXPECT_EQ(pm.GetColor(1015), RGB(57, 60, 63));
        for (int n : {1016, 1018, 1019})
            EXPECT_EQ(Entry(pm, n), Entry(pm, 1015)) << n;
    }
}

// Runs the same expectations in three display modes: a skinned scheme keeps its colours in high
// contrast and at 8 bits per pixel. Each block destroys its painter and its display override
// before the next begins.
template <class T>
void ExpectSchemeEverywhere(int nColumn)
{
    {
        SCOPED_TRACE("true colour");
        T pm;
        ExpectScheme(pm, nColumn);
    }
    {
        SCOPED_TRACE("high contrast");
        CHighContrast<T> pm;
        ExpectScheme(pm, nColumn);
    }
    {
        SCOPED_TRACE("8 bits per pixel");
        // Declared before the painter, so the painter is both constructed and destroyed while the
        // reduced depth is in force.
        ScopedBitsPerPixel depth(8);
        T pm;
        ExpectScheme(pm, nColumn);
    }
}

} // namespace

// Classes that share a column must give identical colours for its rows, as the R2, R3 and plain
// Blue classes do with column 1. The 14 classes in three modes make 42 rebuilds.
TEST(ColorModel, Office2007And2010SchemesInEveryDisplayMode)
{
    ExpectSchemeEverywhere<CExtPaintManagerOffice2007_R1>(0);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2007_R2_LunaBlue>(1);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2007_R3_LunaBlue>(1);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2007_Blue>(1);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2007_R2_Silver>(2);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2007_R3_Silver>(2);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2007_Silver>(2);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2007_R2_Obsidian>(3);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2007_R3_Obsidian>(3);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2007_Black>(3);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2010_R1>(4);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2010_R2_Blue>(5);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2010_R2_Silver>(6);
    ExpectSchemeEverywhere<CExtPaintManagerOffice2010_R2_Black>(7);
}

// The first release's 3001 (and so 3000) is the skin's base colour.
TEST(ColorModel, Office2007FirstReleaseBaseFollowsTheSkin)
{
    CExtPaintManagerOffice2007_R1 pm;
    // Written before the rebuild, which has to pick it up. The table test compares 3001 with the
    // field's normal value and would not notice a constant that happened to match it.
    pm.m_clrOsThemeBase[0] = RGB(12, 34, 56);
    pm.OnSysColorChange();
    EXPECT_EQ(pm.GetColor(3001), RGB(12, 34, 56));
    EXPECT_EQ(pm.GetColor(3000), RGB(12, 34, 56));
}

// The skinned family's base colours are the skin's two colours whatever the
// system's visual style; the face, the 3D shades and the menu text shades
// derive from them, and no shadow is tinted.
TEST(ColorModel, Office2007And2010BaseColoursAreTheSkins)
{
    const struct
    {
        // The painters are made from their runtime classes, so one loop can cover unrelated
        // constructors. The colours are COLORREF literals with blue in the high byte: 0xFFDBBF is
        // red 191, green 219, blue 255, the same colour as Luna Blue's 3001 in the table above.
        CRuntimeClass* pClass;
        COLORREF base, second;
    } cases[] = {
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R1), 0xCDCDCD, 0xEAC19C},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), 0xFFDBBF, 0x5BC8FF},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver), 0xFBF7F4, 0x8CE3FF},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_Black), 0xBDAEAD, 0x8CE3FF},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R1), 0xCDCDCD, 0x8CE3FF},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue), 0xEBD3C0, 0x8CE3FF},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Silver), 0xEEEBE9, 0x8CE3FF},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black), 0xBCBCBC, 0x8CE3FF},
    };
    for (const auto& c : cases) {
        CExtPaintManager* pm = (CExtPaintManager*)c.pClass->CreateObject();
        ASSERT_TRUE(pm != NULL);
        // GetOsThemeBaseColor is reached through the Office 2003 class, so each painter must
        // derive from it. The cast yields null where that is not so.
        auto* p2003 = dynamic_cast<CExtPaintManagerOffice2003*>(pm);
        ASSERT_TRUE(p2003 != NULL);
        pm->OnSysColorChange();
        // No case expects 1, so a call that returns true without filling its outputs is caught
        // below.
        COLORREF base = 1, second = 1;
        EXPECT_TRUE(p2003->GetOsThemeBaseColor(&base, &second)) << c.pClass->m_lpszClassName;
        EXPECT_EQ(base, c.base) << c.pClass->m_lpszClassName;
        EXPECT_EQ(second, c.second) << c.pClass->m_lpszClassName;
        // Both outputs are optional: null pointers are accepted and the answer is still true.
        EXPECT_TRUE(p2003->GetOsThemeBaseColor(NULL, NULL));
        EXPECT_EQ(pm->GetShadowTintColor(), (COLORREF)-1) << c.pClass->m_lpszClassName;
        // The derived shades are checked on a deep display outside high contrast; in other modes
        // the test stops at the base colours.
        if (!pm->IsHighContrast() && CExtPaintManager::GetDisplayBitsPerPixel() > 8) {
            EXPECT_EQ(pm->GetColor(COLOR_BTNFACE), c.base) << c.pClass->m_lpszClassName;
            // The expected shades are worked out from the table's base colour and not from the
            // painter's, so a wrong base cannot cancel itself out.
            EXPECT_EQ(pm->GetColor(COLOR_3DSHADOW), HLS_Adjust(c.base, 0, -0.45, 0.1)) << c.pClass->m_lpszClassName;
            EXPECT_EQ(pm->GetColor(3012), HLS_Adjust(c.base, 0, 0.97, 0)) << c.pClass->m_lpszClassName;
        }
        // CreateObject allocates on the heap and leaves the object to the caller.
        delete pm;
    }
}
