// The base theme's caption buttons and window-command glyphs, read back pixel by pixel.
#include "PaintTestUtil.h"

#include "toolkit/core/ExtGlobals.h"

TEST(PaintCaptionButtons, CloseButtonUsesTheSmallCrossAndARaisedFrame)
{
    ScopedTheme<CExtPaintManager> pm;
    CTestCanvas c(24, 24);
    RECT rc = {4, 4, 18, 18}; // even size: no odd-size adjustment
    CExtPaintManager::NcAreaButtonPaintData_t data(NULL, rc, 1, false, false, true, false, false, false);
    pm->PaintNcAreaButton(c.dc(), rc, false, false, NULL, data);
    EXPECT_EQ(data.glyph, 21);
    // Docked: framed one pixel outside on the right and bottom, two on the left and top.
    const COLORREF L = ::GetSysColor(COLOR_BTNHIGHLIGHT), S = ::GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(c.At(2, 2), L);
    EXPECT_EQ(c.At(18, 18), S);
    EXPECT_EQ(c.At(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(c.At(19, 19), RGB(1, 2, 3));
    EXPECT_GT(c.Count(::GetSysColor(COLOR_BTNTEXT)), 10);
    // Floating: one pixel outside on the left and top only.
    CTestCanvas c2(24, 24);
    CExtPaintManager::NcAreaButtonPaintData_t data2(NULL, rc, 1, false, false, true, false, false, true);
    pm->PaintNcAreaButton(c2.dc(), rc, false, false, NULL, data2);
    EXPECT_EQ(c2.At(3, 3), L);
    EXPECT_EQ(c2.At(17, 17), S);
    EXPECT_EQ(c2.At(18, 18), RGB(1, 2, 3));
    // An empty rectangle draws nothing.
    CTestCanvas c3(24, 24);
    RECT empty = {4, 4, 4, 4};
    CExtPaintManager::NcAreaButtonPaintData_t data3(NULL, empty, 1, false, false, true, false, false, false);
    pm->PaintNcAreaButton(c3.dc(), empty, false, false, NULL, data3);
    EXPECT_EQ(c3.Count(RGB(1, 2, 3)), 24 * 24);
}

TEST(PaintCaptionButtons, SysCommandGlyphsByCommandAndState)
{
    ScopedTheme<CExtPaintManager> pm;
    RECT rc = {0, 0, 15, 15};
    // Enabled: colour 1018, hovered 1019.
    CTestCanvas c(15, 15);
    pm->PaintSysCmdGlyph(c.dc(), SC_CLOSE, rc, false, false, true);
    EXPECT_GT(c.Count(pm->GetColor(1018)), 10);
    // Disabled restore: embossed in 1006 and 1009.
    CTestCanvas d(15, 15);
    pm->PaintSysCmdGlyph(d.dc(), SC_RESTORE, rc, false, false, false);
    EXPECT_GT(d.Count(pm->GetColor(1009)), 10);
    EXPECT_GT(d.Count(pm->GetColor(1006)), 0);
    // A forced colour wins; an unknown command draws nothing.
    CTestCanvas e(15, 15);
    pm->PaintSysCmdGlyph(e.dc(), SC_MINIMIZE, rc, false, false, true, RGB(200, 0, 0));
    EXPECT_EQ(e.Count(RGB(200, 0, 0)), 14); // a bar 7 wide and 2 high
    CTestCanvas u(15, 15);
    pm->PaintSysCmdGlyph(u.dc(), SC_MOVE, rc, false, false, true);
    EXPECT_EQ(u.Count(RGB(1, 2, 3)), 15 * 15);
    EXPECT_TRUE(ExtGetCaptionGlyph(2) == NULL);
    EXPECT_EQ(ExtGetCaptionGlyph(16)->GetWidth(), 9);
}
