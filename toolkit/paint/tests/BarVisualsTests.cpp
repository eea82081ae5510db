// Control bar visuals of the base and XP themes: borders, status pane
// frames, the drag outline, the insertion mark, grippers and metrics.
#include "PaintTestUtil.h"

#include <afxext.h>

TEST(BarVisuals, StatusPaneFrameIsSunkenInTheBaseThemeAndFlatInXP)
{
    ScopedTheme<CExtPaintManager> base;
    CExtPaintManager* pBase = base.operator->();
    CExtPaintManagerXP xp;
    xp.InitTranslatedColors();
    const RECT rc = {2, 2, 12, 10};
    {
        CTestCanvas c(14, 12);
        CExtPaintManager::ControlBarBordersPaintData_t data(NULL, 2, 0, rc);
        pBase->PaintControlBarBorders(c.dc(), data);
        EXPECT_EQ(c.At(2, 2), pBase->GetColor(1009));
        EXPECT_EQ(c.At(11, 9), pBase->GetColor(1006));
        EXPECT_EQ(c.At(5, 5), RGB(1, 2, 3));
    }
    {
        CTestCanvas c(14, 12);
        CExtPaintManager::ControlBarBordersPaintData_t data(NULL, 2, 0, rc);
        xp.PaintControlBarBorders(c.dc(), data);
        EXPECT_EQ(c.At(2, 2), xp.GetColor(COLOR_3DSHADOW));
        EXPECT_EQ(c.At(11, 9), xp.GetColor(COLOR_3DSHADOW));
    }
}

TEST(BarVisuals, FlatBorderLinesFollowTheStyleBits)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF F = pm->GetColor(1000);
    struct Case
    {
        DWORD dwStyle;
        POINT ptLine; // a pixel on a line
        POINT ptFree; // a pixel left alone
    } cases[] = {
        {CBRS_BORDER_TOP, {5, 0}, {5, 9}},
        {CBRS_BORDER_BOTTOM, {5, 9}, {5, 0}},
        {CBRS_BORDER_LEFT, {0, 5}, {9, 5}},
        {CBRS_BORDER_RIGHT, {9, 5}, {0, 5}},
        // With the top border the left line starts 2 pixels lower.
        {CBRS_BORDER_TOP | CBRS_BORDER_LEFT, {0, 2}, {0, 1}},
        // 3D: the right line moves in by one, a second one on the outer edge.
        {CBRS_BORDER_RIGHT | CBRS_BORDER_3D, {8, 5}, {7, 5}},
    };
    for (const Case& k : cases) {
        CTestCanvas c(10, 10);
        CExtPaintManager::ControlBarBordersPaintData_t data(NULL, 1, k.dwStyle, CRect(0, 0, 10, 10));
        pm->PaintControlBarBorders(c.dc(), data);
        EXPECT_EQ(c.At(k.ptLine.x, k.ptLine.y), F) << k.dwStyle;
        EXPECT_EQ(c.At(k.ptFree.x, k.ptFree.y), RGB(1, 2, 3)) << k.dwStyle;
    }
    // No border bits: nothing.
    CTestCanvas c(10, 10);
    CExtPaintManager::ControlBarBordersPaintData_t data(NULL, 0, CBRS_BORDER_3D, CRect(0, 0, 10, 10));
    pm->PaintControlBarBorders(c.dc(), data);
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 100);
}

TEST(BarVisuals, DragOutlineIsTwoNestedFrames)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF T = pm->GetColor(COLOR_BTNTEXT);
    CTestCanvas c(12, 12);
    pm->PaintDragRect(c.dc(), CRect(1, 1, 11, 11));
    EXPECT_EQ(c.At(1, 1), T);
    EXPECT_EQ(c.At(2, 2), T);
    EXPECT_EQ(c.At(10, 10), T);
    EXPECT_EQ(c.At(9, 5), T);
    EXPECT_EQ(c.At(3, 3), RGB(1, 2, 3));
    EXPECT_EQ(c.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(c.Count(T), 36 + 28);
}

TEST(BarVisuals, InsertionMarkIsABarWithCaps)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF T = pm->GetColor(COLOR_BTNTEXT);
    CTestCanvas c(20, 20);
    // Between buttons of a horizontal bar, at the left edge of the rectangle.
    pm->PaintInsertionMark(c.dc(), CRect(10, 4, 16, 14), true, true);
    EXPECT_EQ(c.At(9, 8), T);
    EXPECT_EQ(c.At(10, 8), T);
    EXPECT_EQ(c.At(8, 8), RGB(1, 2, 3));
    EXPECT_EQ(c.At(11, 8), RGB(1, 2, 3));
    // Caps: 6 wide at the very top (grown by 1), 4 wide next to it.
    EXPECT_EQ(c.At(7, 3), T);
    EXPECT_EQ(c.At(12, 3), T);
    EXPECT_EQ(c.At(8, 4), T);
    EXPECT_EQ(c.At(7, 4), RGB(1, 2, 3));
    EXPECT_EQ(c.At(7, 14), T);
}

TEST(BarVisuals, ToolBarGripperIsTwoRaisedBars)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF L = pm->GetColor(1006), S = pm->GetColor(1009);
    CTestCanvas c(40, 20);
    CExtPaintManager::BarCaptionPaintData_t data(NULL, CRect(0, 0, 40, 12), CRect(0, 0, 40, 12), false, false, false,
                                                 false, NULL, false);
    pm->PaintGripper(c.dc(), data);
    EXPECT_EQ(c.At(1, 4), L);  // first bar, light top-left
    EXPECT_EQ(c.At(39, 6), S); // its shadow bottom-right
    EXPECT_EQ(c.At(1, 7), L);  // second bar
    EXPECT_EQ(c.At(20, 9), S);
    EXPECT_EQ(c.At(20, 3), RGB(1, 2, 3));
    EXPECT_EQ(c.At(20, 11), RGB(1, 2, 3));
}

TEST(BarVisuals, Metrics)
{
    ScopedTheme<CExtPaintManager> pm;
    CExtPaintManagerXP xp;
    EXPECT_EQ(pm->GetToolBarGripperWidth(NULL), 6);
    EXPECT_EQ(xp.GetToolBarGripperWidth(NULL), 6);
    CRect rc(0, 0, 100, 30);
    pm->AdjustControlBarClientRect(NULL, rc);
    EXPECT_EQ(rc, CRect(2, 1, 98, 29));
    CRect rcXp(0, 0, 100, 30);
    xp.AdjustControlBarClientRect(NULL, rcXp);
    EXPECT_EQ(rcXp, CRect(1, 1, 99, 29));
    RECT rcMargins;
    pm->GetControlBarMargins(rcMargins);
    EXPECT_EQ(CRect(rcMargins), CRect(0, 3, 3, 3));
}
