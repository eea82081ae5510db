#include "PaintTestUtil.h"

#include "toolkit/core/ExtBitmap.h"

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
        int n = -1;
        EXPECT_TRUE(pm->LookupTranslatedColor(e[0], n)) << e[0];
        EXPECT_EQ(n, e[1]) << e[0];
        EXPECT_EQ(pm->GetColor(e[0]), ::GetSysColor(e[1])) << e[0];
    }
}

TEST(ColorModel, OutOfRangeIndexesServeButtonFace)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int idx : {-1, 50, 999, 1034, 2000, 3000, 100000})
        EXPECT_EQ(pm->GetColor(idx), face) << idx;
    EXPECT_EQ(pm->GetBrush(-5), ::GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(pm->GetBrush(50), ::GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(pm->GetBrush(COLOR_WINDOW), ::GetSysColorBrush(COLOR_WINDOW));
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(pm->GetColor(i), ::GetSysColor(i)) << i;
}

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
    ASSERT_GT(CExtPaintManager::GetDisplayBitsPerPixel(), 8);
    if (pm->IsHighContrast())
        GTEST_SKIP() << "high-contrast colours";
    const COLORREF W = ::GetSysColor(COLOR_WINDOW), F = ::GetSysColor(COLOR_BTNFACE),
                   Hl = ::GetSysColor(COLOR_HIGHLIGHT), Sh = ::GetSysColor(COLOR_3DSHADOW);
    // Blend(a, b, n): n/1000 of a plus the rest of b, rounded.
    auto blend = [](COLORREF a, COLORREF b, int n, int d) {
        auto ch = [&](int x, int y) { return (BYTE)((x * n + y * (d - n) + d / 2) / d); };
        return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
    };
    EXPECT_EQ(pm->GetColor(1000), blend(W, F, 165, 1000));
    EXPECT_EQ(pm->GetColor(2001), blend(F, W, 143, 1000));
    EXPECT_EQ(pm->GetColor(1001), blend(Hl, W, 30, 100));
    EXPECT_EQ(pm->GetColor(2003), blend(Hl, W, 50, 100));
    EXPECT_EQ(pm->GetColor(2006), blend(F, Sh, 90, 100));
    EXPECT_EQ(pm->GetColor(1016), RGB(0, 0, 0));
    EXPECT_EQ(pm->GetColor(1019), RGB(0, 0, 0));
    EXPECT_EQ(pm->GetColor(2004), Hl);
    EXPECT_EQ(pm->GetColor(2007), ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(pm->GetColor(2010), pm->GetColor(1000));
    EXPECT_EQ(pm->GetMenuFrameFillColor(), pm->GetColor(2001));
    EXPECT_EQ(pm->m_DSS_DISABLED_style, (DWORD)DSS_MONO);
}

TEST(ColorModel, HelperBrushesAreTheListedMixes)
{
    ScopedTheme<CExtPaintManager> pm;
    ASSERT_GT(CExtPaintManager::GetDisplayBitsPerPixel(), 8);
    const COLORREF F = ::GetSysColor(15), L = ::GetSysColor(20), S = ::GetSysColor(16);
    auto half = [](COLORREF x, COLORREF y) {
        return RGB(GetRValue(x) + (GetRValue(y) - GetRValue(x)) / 2, GetGValue(x) + (GetGValue(y) - GetGValue(x)) / 2,
                   GetBValue(x) + (GetBValue(y) - GetBValue(x)) / 2);
    };
    auto part = [](COLORREF x, COLORREF y, int p, int q) {
        return RGB(GetRValue(x) + MulDiv(GetRValue(y) - GetRValue(x), p, q),
                   GetGValue(x) + MulDiv(GetGValue(y) - GetGValue(x), p, q),
                   GetBValue(x) + MulDiv(GetBValue(y) - GetBValue(x), p, q));
    };
    const COLORREF expect[12] = {half(F, L),       half(F, L),       half(S, F),       half(S, F),
                                 part(F, L, 3, 5), part(F, L, 3, 5), part(S, F, 2, 5), part(S, F, 2, 5),
                                 part(F, L, 4, 5), part(F, L, 4, 5), part(S, F, 1, 5), part(S, F, 1, 5)};
    for (int i = 0; i < 12; ++i) {
        LOGBRUSH lb;
        ASSERT_TRUE(::GetObject(pm->GetHelperBrush(i), sizeof(lb), &lb)) << i;
        EXPECT_EQ(lb.lbStyle, (UINT)BS_SOLID) << i;
        EXPECT_EQ(lb.lbColor, expect[i]) << i;
    }
}

TEST(ColorModel, PaletteIsTheColourCube)
{
    CExtPaintManager pm;
    PALETTEENTRY pe[252];
    ASSERT_EQ(::GetPaletteEntries(pm.GetPalette(), 0, 252, pe), 252u);
    // red outermost (7 levels), then green (6), blue innermost (6)
    EXPECT_EQ(pe[0].peRed, 0);
    EXPECT_EQ(pe[1].peBlue, 51);
    EXPECT_EQ(pe[6].peGreen, 51);
    EXPECT_EQ(pe[36].peRed, 42);
    EXPECT_EQ(pe[251].peRed, 255);
    EXPECT_EQ(pe[251].peGreen, 255);
    EXPECT_EQ(pe[251].peBlue, 255);
    EXPECT_EQ(pe[3 * 36 + 2 * 6 + 5].peRed, 127);
    EXPECT_EQ(pe[3 * 36 + 2 * 6 + 5].peGreen, 102);
}

TEST(ColorModel, ThemeQueriesOfTheClassicThemes)
{
    CExtPaintManager base;
    CExtPaintManagerNativeXP native;
    CExtPaintManagerXP xp;
    for (CExtPaintManager* p : {&base, (CExtPaintManager*)&native, (CExtPaintManager*)&xp}) {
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
    native.GetControlBarMargins(rc);
    EXPECT_TRUE(rc.left == 0 && rc.top == 1 && rc.right == 1 && rc.bottom == 1);
}

TEST(ColorModel, ScaleByDpiFollowsTheOwnersValues)
{
    CExtPaintManager pm;
    int saved = g_PaintManager.m_nDpiX;
    g_PaintManager.m_nDpiX = 144;
    EXPECT_EQ(pm.ScaleByDpi(16, 0), 24);
    EXPECT_EQ(pm.ScaleByDpi(16, 3), 16);
    EXPECT_FALSE(pm.IsDpiScalingEnabled(-1));
    g_PaintManager.m_nDpiFlags &= ~1;
    EXPECT_EQ(pm.ScaleByDpi(16, 0), 16);
    g_PaintManager.m_nDpiFlags |= 1;
    g_PaintManager.m_nDpiX = saved;
}

TEST(ColorModel, DpiValuesAndTheirMean)
{
    const int sx = g_PaintManager.m_nDpiX, sy = g_PaintManager.m_nDpiY;
    struct Case
    {
        int x, y, mean;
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
    g_PaintManager.ReadDpi(hDC);
    EXPECT_EQ(g_PaintManager.m_nDpiX, ::GetDeviceCaps(hDC, LOGPIXELSX));
    EXPECT_EQ(g_PaintManager.m_nDpiXY, (::GetDeviceCaps(hDC, LOGPIXELSX) + ::GetDeviceCaps(hDC, LOGPIXELSY)) / 2);
    ::ReleaseDC(NULL, hDC);
    g_PaintManager.SetDpi(sx, sy);
}

TEST(ColorModel, FontsAfterInit)
{
    ScopedTheme<CExtPaintManager> pm;
    LOGFONT caption90, normal90, glyph, bold;
    ASSERT_TRUE(::GetObject(pm->GetFont(CExtPaintManager::FONT_CAPTION_90), sizeof(LOGFONT), &caption90));
    ASSERT_TRUE(::GetObject(pm->GetFont(CExtPaintManager::FONT_NORMAL_90), sizeof(LOGFONT), &normal90));
    EXPECT_STREQ(normal90.lfFaceName, caption90.lfFaceName);
    EXPECT_EQ(normal90.lfHeight, caption90.lfHeight);
    EXPECT_EQ(normal90.lfEscapement, 900);
    ASSERT_TRUE(::GetObject(pm->GetFont(CExtPaintManager::FONT_GLYPH), sizeof(LOGFONT), &glyph));
    EXPECT_STREQ(glyph.lfFaceName, "Marlett");
    EXPECT_EQ(glyph.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(glyph.lfHeight, ::GetSystemMetrics(SM_CYMENUCHECK) - 1);
    ASSERT_TRUE(::GetObject(pm->GetFont(CExtPaintManager::FONT_BOLD), sizeof(LOGFONT), &bold));
    EXPECT_EQ(bold.lfWeight, 900);
    EXPECT_EQ(pm->GetNormalFont(), pm->GetFont(CExtPaintManager::FONT_NORMAL));
    for (int i = 0; i < CExtPaintManager::FONT_COUNT; ++i)
        EXPECT_TRUE(pm->GetFont(i) != NULL) << i;
}
