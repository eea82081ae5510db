/*
 * Paints gradients, glyphs, marks, lines and icons with the toolkit's helpers, then reads single
 * pixels back and compares them with colours worked out by hand. A canvas created without a colour
 * reads RGB(1, 2, 3) wherever nothing was painted, so that value marks untouched pixels and proves
 * that drawing stayed inside its bounds. Tests that need exact gradient steps first switch off the
 * system fill through a shared function pointer in g_PaintManager, which must be put back before
 * the next test runs. The later tests cover monitor alignment, text measuring, child window
 * clipping and window capture, using real desktop and window handles.
 */
#include "PaintTestUtil.h"
#include <afxgdiscope.h>

namespace {
// Runs without the system gradient fill (band drawing).
struct NoGradientFill
{
    // This initialiser runs before the constructor body, so the pointer is stored before it is
    // overwritten with NULL.
    FARPROC saved = g_PaintManager.m_pfnGradientFill;
    NoGradientFill() { g_PaintManager.m_pfnGradientFill = NULL; }
    // Restoring in the destructor also covers a test that returns early from a fatal assertion;
    // otherwise later tests would keep using band drawing.
    ~NoGradientFill() { g_PaintManager.m_pfnGradientFill = saved; }
};
} // namespace

TEST(PaintPrimitives, HorizontalGradientBands)
{
    NoGradientFill nogf;
    // The canvas is one pixel larger than the rectangle on the left, right and bottom, which
    // leaves room to detect overpainting.
    CTestCanvas c(12, 3);
    RECT rc = {1, 0, 11, 2};
    // 255 steps are requested but the rectangle is only 10 pixels wide, so the band count drops to
    // 10.
    CExtPaintManager::PaintGradientRect(c.dc(), rc, RGB(0, 0, 0), RGB(200, 100, 50), false, 255);
    // 10 bands of one pixel: band n = (A * (10 - n) + B * n) / 10
    for (int n = 0; n < 10; ++n) {
        // With A black, band n is B * n / 10: band 3 gives (60, 30, 15). The last band is n = 9,
        // or (180, 90, 45), so colour B itself is not reached.
        EXPECT_EQ(c.At(1 + n, 0), RGB(20 * n, 10 * n, 5 * n)) << n;
        EXPECT_EQ(c.At(1 + n, 1), RGB(20 * n, 10 * n, 5 * n)) << n;
    }
    // Right and bottom are exclusive: column 11 and row 2 keep the background, as does column 0 on
    // the left.
    EXPECT_EQ(c.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(c.At(11, 0), RGB(1, 2, 3));
    EXPECT_EQ(c.At(5, 2), RGB(1, 2, 3));
}

TEST(PaintPrimitives, VerticalGradientStartsAtTheBottom)
{
    NoGradientFill nogf;
    CTestCanvas c(2, 8);
    RECT rc = {0, 0, 2, 4};
    CExtPaintManager::PaintGradientRect(c.dc(), rc, RGB(0, 0, 0), RGB(100, 100, 100), true, 2);
    // two bands: the first (colour A) is the bottom row, the last takes the rest
    EXPECT_EQ(c.At(0, 3), RGB(0, 0, 0));
    // Band 1 of 2 is (0 * 1 + 100 * 1) / 2 = 50, and it fills rows 2, 1 and 0.
    EXPECT_EQ(c.At(0, 2), RGB(50, 50, 50));
    EXPECT_EQ(c.At(1, 1), RGB(50, 50, 50));
    EXPECT_EQ(c.At(1, 0), RGB(50, 50, 50));
    EXPECT_EQ(c.At(0, 4), RGB(1, 2, 3));
}

TEST(PaintPrimitives, GradientWithTheSystemFillHasTheEndColours)
{
    // The pointer is NULL when the system offers no GradientFill; this test then has nothing to
    // compare and is skipped.
    if (g_PaintManager.m_pfnGradientFill == NULL)
        GTEST_SKIP() << "no GradientFill";
    CTestCanvas c(64, 4);
    RECT rc = {0, 0, 64, 4};
    CExtPaintManager::PaintGradientRect(c.dc(), rc, RGB(255, 0, 0), RGB(0, 0, 255), false);
    // Only bounds are checked, since the exact rounding belongs to the system. Over 64 columns a
    // channel changes by about 4 per pixel, so the end columns stay within 5 of the full value.
    EXPECT_GE(GetRValue(c.At(0, 0)), 250);
    EXPECT_GE(GetBValue(c.At(63, 0)), 250);
    CExtPaintManager::PaintGradientRect(c.dc(), rc, RGB(255, 0, 0), RGB(0, 0, 255), true);
    // With only 4 rows the steps are coarse: the bottom row holds about 255 * 3 / 4 = 191 of A's
    // red, hence the lower limit of 190.
    EXPECT_GE(GetRValue(c.At(5, 3)), 190); // A at the bottom
    EXPECT_GE(GetBValue(c.At(5, 0)), 250);
}

TEST(PaintPrimitives, TwoStepGradientSplits)
{
    NoGradientFill nogf;
    CTestCanvas c(11, 1);
    RECT rc = {0, 0, 11, 1};
    // The first 5 of 11 pixels run from the first colour to the second, the other 6 from the
    // second to the third.
    CExtPaintManager::PaintGradientRectTwoStep(c.dc(), rc, RGB(0, 0, 0), RGB(100, 0, 0), RGB(100, 200, 0), false, 5, 11,
                                               256);
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
    // First part, band 4 of 5: 100 * 4 / 5 = 80.
    EXPECT_EQ(c.At(4, 0), RGB(80, 0, 0));
    EXPECT_EQ(c.At(5, 0), RGB(100, 0, 0));
    // Second part, band 5 of 6: green is 200 * 5 / 6 = 166 after integer division, while red stays
    // at 100.
    EXPECT_EQ(c.At(10, 0), RGB(100, 166, 0));
}

// Five rows of three colour indexes. Index 0 leaves the pixel as it was, and the other values pick
// an entry of the colour array passed when painting.
static const UINT g_arrArrow[] = {1, 0, 0, 1, 2, 0, 1, 2, 3, 1, 2, 0, 1, 0, 0};
static const GlyphPattern_t g_glyphArrow(3, 5, 4, g_arrArrow);

TEST(PaintPrimitives, GlyphPixels)
{
    CExtPaintManager pm;
    CTestCanvas c(10, 10);
    const COLORREF colors[4] = {0, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    pm.PaintGlyph(c.dc(), 2, 3, g_glyphArrow, colors);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            // The pattern is stored row by row, so pixel (x, y) is at y * 3 + x.
            int v = g_arrArrow[y * 3 + x];
            EXPECT_EQ(c.At(2 + x, 3 + y), v == 0 ? RGB(1, 2, 3) : colors[v]) << x << "," << y;
        }
    // The pattern has 1 + 2 + 3 + 2 + 1 = 9 non-zero entries, so exactly 91 of the 100 pixels must
    // remain background.
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 100 - 9);
}

TEST(PaintPrimitives, GlyphCentering)
{
    CExtPaintManager pm;
    const COLORREF colors[4] = {0, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    {
        CTestCanvas c(10, 10);
        // A glyph that does not fit is not painted at all, rather than clipped: all 100 pixels
        // stay background.
        RECT rc = {0, 0, 2, 10}; // one pixel narrower than the glyph
        pm.PaintGlyphCentered(c.dc(), rc, g_glyphArrow, colors);
        EXPECT_EQ(c.Count(RGB(1, 2, 3)), 100);
    }
    {
        CTestCanvas c(10, 10);
        RECT rc = {8, 9, 0, 0}; // reversed: normalised to (0,0)-(8,9)
        pm.PaintGlyphCentered(c.dc(), rc, g_glyphArrow, colors);
        // x = (8 - 3) / 2 = 2, y = (9 - 5) / 2 = 2
        EXPECT_EQ(c.At(2, 2), RGB(255, 0, 0));
        // Canvas (4, 4) is glyph pixel (2, 2), array entry 8, whose value 3 selects blue.
        EXPECT_EQ(c.At(4, 4), RGB(0, 0, 255));
        EXPECT_EQ(c.At(2, 6), RGB(255, 0, 0));
    }
}

TEST(PaintPrimitives, CheckMarkPixels)
{
    // The shadow is the inverted colour, here white, so on a white canvas it vanishes and only the
    // black stroke can be counted.
    CTestCanvas c(12, 12, RGB(255, 255, 255));
    PaintCheckMark(c.dc(), 2, 1, RGB(0, 0, 0));
    const COLORREF K = RGB(0, 0, 0), S = RGB(255, 255, 255);
    struct P
    {
        int x, y;
        COLORREF clr;
    };
    // Expected stroke relative to the origin (2, 1): three columns going down, then four going up,
    // each two pixels high. That makes 3 * 2 + 4 * 2 = 14 distinct pixels.
    std::vector<P> ink;
    for (int i = 0; i < 3; ++i) {
        ink.push_back({2 + i, 1 + i + 2, K});
        ink.push_back({2 + i, 1 + i + 3, K});
    }
    for (int i = 0; i < 4; ++i) {
        ink.push_back({5 + i, 1 + 3 - i, K});
        ink.push_back({5 + i, 1 + 4 - i, K});
    }
    for (const P& p : ink)
        EXPECT_EQ(c.At(p.x, p.y), p.clr) << p.x << "," << p.y;
    // The two totals together rule out stray pixels: 14 black and 130 white.
    EXPECT_EQ(c.Count(K), (int)ink.size());
    EXPECT_EQ(c.Count(S), 144 - (int)ink.size());
}

TEST(PaintPrimitives, CheckMarkShadow)
{
    CTestCanvas c(12, 12, RGB(0, 0, 0));
    PaintCheckMark(c.dc(), 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(c.At(0, 2), RGB(255, 0, 0));
    // In column 0 the stroke covers rows 2 and 3, so its shadow, shifted down, first shows in row
    // 4. In column 3 the stroke covers rows 3 and 4 and the shadow shows in row 5.
    EXPECT_EQ(c.At(0, 4), RGB(0, 255, 255)); // inverted colour under the stroke
    EXPECT_EQ(c.At(3, 5), RGB(0, 255, 255));
}

TEST(PaintPrimitives, DottedLinesAndCornerlessFrames)
{
    CTestCanvas c(12, 12);
    PaintDottedLineH(c.dc(), 3, 9, 0, RGB(255, 0, 0));
    // From 3 to 9 the dots fall on 4, 6 and 8: the odd start is skipped and the end is exclusive.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(c.At(x, 0), (x >= 4 && x < 9 && x % 2 == 0) ? RGB(255, 0, 0) : RGB(1, 2, 3)) << x;
    // Here the start is even, so it gets a dot: rows 2 and 4 are painted, and row 6 is the
    // excluded end.
    PaintDottedLineV(c.dc(), 0, 2, 6, RGB(0, 255, 0));
    EXPECT_EQ(c.At(0, 2), RGB(0, 255, 0));
    EXPECT_EQ(c.At(0, 3), RGB(1, 2, 3));
    EXPECT_EQ(c.At(0, 4), RGB(0, 255, 0));
    EXPECT_EQ(c.At(0, 6), RGB(1, 2, 3));
    // A 5 x 4 frame at (5, 5) has its right column at 9 and its bottom row at 8. The first colour
    // goes to the top and left, the second to the right and bottom; corners and interior stay
    // untouched.
    Draw3dRectNoCorners(c.dc(), 5, 5, 5, 4, RGB(10, 10, 10), RGB(20, 20, 20));
    EXPECT_EQ(c.At(5, 5), RGB(1, 2, 3));
    EXPECT_EQ(c.At(9, 8), RGB(1, 2, 3));
    EXPECT_EQ(c.At(9, 5), RGB(1, 2, 3));
    EXPECT_EQ(c.At(6, 5), RGB(10, 10, 10));
    EXPECT_EQ(c.At(8, 5), RGB(10, 10, 10));
    EXPECT_EQ(c.At(5, 6), RGB(10, 10, 10));
    EXPECT_EQ(c.At(9, 6), RGB(20, 20, 20));
    EXPECT_EQ(c.At(6, 8), RGB(20, 20, 20));
    EXPECT_EQ(c.At(7, 7), RGB(1, 2, 3));
}

TEST(PaintPrimitives, DitherBitmapPatterns)
{
    const COLORREF P = RGB(10, 20, 30), Q = RGB(200, 210, 220);
    // Cells of one pixel give a checkerboard: the first colour where x + y is even, the second
    // where it is odd.
    HBITMAP h = CExtPaintManager::CreateDitherBitmap(P, Q, 1, 1, 0, 0, (COLORREF)-1);
    ASSERT_TRUE(h != NULL);
    HDC hDC = ::CreateCompatibleDC(NULL);
    {
        // The inner block ends the selection before DeleteObject is called, because GDI does not
        // delete a bitmap that is still selected into a DC.
        CScopedSelect sel(hDC, h);
        EXPECT_EQ(::GetPixel(hDC, 0, 0), P);
        EXPECT_EQ(::GetPixel(hDC, 1, 0), Q);
        EXPECT_EQ(::GetPixel(hDC, 0, 1), Q);
        EXPECT_EQ(::GetPixel(hDC, 1, 1), P);
    }
    ::DeleteObject(h);
    // colour 3 where column or row are odd: colour 1 only on even/even
    h = CExtPaintManager::CreateDitherBitmap(P, Q, 1, 1, 1, 1, Q);
    {
        CScopedSelect sel(hDC, h);
        int nP = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                nP += ::GetPixel(hDC, x, y) == P;
        // Of 16 columns and 16 rows, 8 of each are even, so the first colour is left on 8 * 8 = 64
        // pixels.
        EXPECT_EQ(nP, 64);
        EXPECT_EQ(::GetPixel(hDC, 2, 2), P);
        EXPECT_EQ(::GetPixel(hDC, 3, 2), Q);
    }
    ::DeleteObject(h);
    ::DeleteDC(hDC);
}

// Reads the icon's mask at one point, and its colour too if pClr is given. It also returns false
// when GetIconInfo fails, in which case *pClr is not written.
static bool IconOpaqueAt(HICON hIcon, int x, int y, COLORREF* pClr)
{
    ICONINFO ii;
    // GetIconInfo creates new mask and colour bitmaps that the caller owns, so both are deleted
    // below.
    if (!::GetIconInfo(hIcon, &ii))
        return false;
    HDC hDC = ::CreateCompatibleDC(NULL);
    bool bOpaque;
    {
        CScopedSelect sel(hDC, ii.hbmMask);
        // In an icon's mask, black (0) means the icon covers the pixel and white lets the
        // background through.
        bOpaque = ::GetPixel(hDC, x, y) == RGB(0, 0, 0);
    }
    if (pClr != NULL) {
        CScopedSelect sel(hDC, ii.hbmColor);
        *pClr = ::GetPixel(hDC, x, y);
    }
    ::DeleteDC(hDC);
    ::DeleteObject(ii.hbmMask);
    ::DeleteObject(ii.hbmColor);
    return bOpaque;
}

TEST(PaintPrimitives, ColorIcons)
{
    HICON h = CExtPaintManager::CreateColorFrameIcon(RGB(255, 0, 0));
    ASSERT_TRUE(h != NULL);
    COLORREF clr = 0;
    EXPECT_TRUE(IconOpaqueAt(h, 1, 2, &clr));
    EXPECT_EQ(clr, RGB(255, 0, 0));
    EXPECT_TRUE(IconOpaqueAt(h, 14, 13, NULL));
    EXPECT_TRUE(IconOpaqueAt(h, 2, 11, NULL));
    // Points inside the frame, and those in the outermost columns, must be see-through.
    EXPECT_FALSE(IconOpaqueAt(h, 3, 4, NULL));
    EXPECT_FALSE(IconOpaqueAt(h, 12, 11, NULL));
    EXPECT_FALSE(IconOpaqueAt(h, 0, 0, NULL));
    EXPECT_FALSE(IconOpaqueAt(h, 15, 14, NULL));
    ::DestroyIcon(h);
    h = CExtPaintManager::CreateColorIcon(RGB(0, 128, 0));
    EXPECT_TRUE(IconOpaqueAt(h, 0, 0, &clr));
    EXPECT_EQ(clr, RGB(0, 128, 0));
    EXPECT_TRUE(IconOpaqueAt(h, 15, 15, NULL));
    ::DestroyIcon(h);
    h = CExtPaintManager::CreateColorLetterIcon(RGB(0, 0, 255), (HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    ASSERT_TRUE(h != NULL);
    EXPECT_TRUE(IconOpaqueAt(h, 2, 13, &clr));
    EXPECT_EQ(clr, RGB(0, 0, 255));
    EXPECT_FALSE(IconOpaqueAt(h, 1, 14, NULL));
    EXPECT_FALSE(IconOpaqueAt(h, 0, 0, NULL));
    int nInk = 0;
    // Letter shapes depend on the font, so covered pixels are only counted. Stopping at row 11
    // keeps the coloured area sampled at row 13 out of the count.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            nInk += IconOpaqueAt(h, x, y, NULL);
    EXPECT_GT(nInk, 5);
    ::DestroyIcon(h);
}

TEST(PaintPrimitives, AlignRectToMonitor)
{
    MonitorInfo_t info;
    CExtPaintManager::GetDesktopMonitorAreas(info);
    EXPECT_TRUE(info.IsPrimary());
    const RECT m = info.m_rcMonitor;
    // 100 pixels wide and starting 50 beyond the right edge: it should be moved left, keeping its
    // width and top.
    RECT rc = {m.right + 50, m.top + 10, m.right + 150, m.top + 60};
    RECT got = CExtPaintManager::AlignRectToMonitor(rc, false, false);
    EXPECT_EQ(got.right, m.right);
    EXPECT_EQ(got.right - got.left, 100);
    EXPECT_EQ(got.top, m.top + 10);
    // Larger than the monitor on every side, so the top left corner is what gets aligned.
    RECT big = {m.left - 5, m.top - 5, m.right + 100, m.bottom + 100};
    got = CExtPaintManager::AlignRectToMonitor(big, false, true);
    EXPECT_EQ(got.left, m.left);
    EXPECT_EQ(got.top, m.top);
}

TEST(PaintPrimitives, PumpingNothingDispatchesNothing)
{
    EXPECT_EQ(CExtPaintManager::PumpPaintMessagesAll(false, false, false), 0);
}

TEST(PaintPrimitives, TextRectAtTheOrigin)
{
    CTestCanvas c(10, 10);
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ before = ::GetCurrentObject(c.hdc(), OBJ_FONT);
    RECT rc = CExtPaintManager::CalcTextRect(c.dc(), _T("Hello"), hFont, DT_SINGLELINE);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_GT(rc.right, 10);
    // The measuring call needs its own font in the DC and must put the previous one back.
    EXPECT_EQ(::GetCurrentObject(c.hdc(), OBJ_FONT), before);
    EXPECT_EQ(CExtPaintManager::GetTextWidth(c.dc(), _T("Hello"), hFont), rc.right);
    RECT rcTab = CExtPaintManager::CalcTextRect(c.dc(), _T("a\tb"), hFont, DT_SINGLELINE);
    // The tab must widen the text by more than 8 pixels, although the caller passes only
    // DT_SINGLELINE.
    EXPECT_GT(rcTab.right, CExtPaintManager::GetTextWidth(c.dc(), _T("ab"), hFont) + 8);
}

TEST(PaintPrimitives, ExcludeChildAreasKeepsTransparentControls)
{
    HWND hParent = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
    HWND hStatic =
        ::CreateWindow(_T("STATIC"), _T("x"), WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, hParent, NULL, NULL, NULL);
    HWND hEdit = ::CreateWindow(_T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE, 100, 10, 50, 20, hParent, NULL, NULL, NULL);
    HWND hCheck = ::CreateWindow(_T("BUTTON"), _T("c"), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 50, 50, 20,
                                 hParent, NULL, NULL, NULL);
    HWND hGroup = ::CreateWindow(_T("BUTTON"), _T("g"), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 100, 50, 50, 20, hParent,
                                 NULL, NULL, NULL);
    ASSERT_TRUE(hEdit != NULL && hStatic != NULL && hCheck != NULL && hGroup != NULL);
    CTestCanvas c(200, 100);
    // Removes the areas of children the callback does not report as transparent from the DC's clip
    // region. PtVisible then tells, point by point, what can still be painted.
    CExtPaintManager::ExcludeChildAreas(c.hdc(), hParent, CExtPaintManager::IsTransparentChildControl, 0);
    EXPECT_TRUE(::PtVisible(c.hdc(), 20, 15));
    // This point lies in the edit control, the one child that is cut out.
    EXPECT_FALSE(::PtVisible(c.hdc(), 110, 15));
    EXPECT_TRUE(::PtVisible(c.hdc(), 20, 55));
    // group boxes (type 7) count as transparent; owner-drawn buttons (11) do not
    EXPECT_TRUE(::PtVisible(c.hdc(), 110, 55));
    EXPECT_TRUE(::PtVisible(c.hdc(), 5, 5));
    EXPECT_FALSE(CExtPaintManager::IsTransparentChildControl(NULL, hParent, hEdit, 0));
    ::SetWindowLong(hGroup, GWL_STYLE, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW);
    // With the style replaced by BS_OWNERDRAW, the expected answer follows HasTaskbandColors of
    // the current theme.
    EXPECT_EQ(CExtPaintManager::IsTransparentChildControl(NULL, hParent, hGroup, 0),
              g_PaintManager.HasTaskbandColors());
    ::DestroyWindow(hParent);
}

TEST(PaintPrimitives, CaptureAndPrintWindow)
{
    RECT rc = {0, 0, 8, 4};
    void* pBits = (void*)1;
    HBITMAP h = CExtPaintManager::CaptureScreenRect(rc, &pBits);
    ASSERT_TRUE(h != NULL);
    EXPECT_TRUE(pBits != NULL);
    BITMAP bm;
    ::GetObject(h, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmHeight, 4);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    ::DeleteObject(h);
    // Zero width with a height of 4 counts as empty: the result is NULL, and pBits is reset from
    // the value left by the capture above.
    RECT empty = {5, 5, 5, 9};
    EXPECT_TRUE(CExtPaintManager::CaptureScreenRect(empty, &pBits) == NULL);
    EXPECT_TRUE(pBits == NULL);
    // The popup is created without WS_VISIBLE, so its content comes from the print message, not
    // from the screen.
    HWND hWnd = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 30, 20, NULL, NULL, NULL, NULL);
    h = CExtPaintManager::PrintWindowToBitmap(hWnd, WM_PRINT, PRF_CLIENT);
    ASSERT_TRUE(h != NULL);
    ::GetObject(h, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 30);
    EXPECT_EQ(bm.bmHeight, 20);
    ::DeleteObject(h);
    ::DestroyWindow(hWnd);
}

// The indeterminate mark: a 6 x 6 square in the colour over the same square
// in the shadow colour (the colour inverted) one pixel down and right.
TEST(PaintPrimitives, IndeterminateMarkPixels)
{
    CTestCanvas c(12, 12, RGB(255, 255, 255));
    const COLORREF clr = RGB(0, 0, 128), shadow = RGB(255, 255, 127);
    PaintIndeterminateMark(c.dc(), 2, 3, clr);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            COLORREF expect = RGB(255, 255, 255);
            // The order matters: the shadow is assigned first and the colour overrides it where
            // the squares overlap. Of the shadow's 36 pixels 25 are covered, leaving 11 along the
            // right and bottom.
            if (x >= 3 && x < 9 && y >= 4 && y < 10)
                expect = shadow;
            if (x >= 2 && x < 8 && y >= 3 && y < 9)
                expect = clr;
            EXPECT_EQ(c.At(x, y), expect) << x << "," << y;
        }
}

// The radio dot stays inside the 7 x 7 cell and shows both colours.
TEST(PaintPrimitives, RadioDotBounds)
{
    CTestCanvas c(12, 12, RGB(255, 255, 255));
    const COLORREF clr = RGB(0, 0, 128), shadow = RGB(255, 255, 127);
    PaintRadioDot(c.dc(), 2, 3, clr);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The cell at (2, 3) spans columns 2 to 8 and rows 3 to 9; everything outside it must
            // stay white.
            if (x < 2 || x >= 9 || y < 3 || y >= 10) {
                EXPECT_EQ(c.At(x, y), RGB(255, 255, 255)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(c.At(4, 5), clr); // the dot's middle
    EXPECT_GT(c.Count(shadow), 0);
    EXPECT_EQ(c.At(8, 9), RGB(255, 255, 255)); // round corners
}
