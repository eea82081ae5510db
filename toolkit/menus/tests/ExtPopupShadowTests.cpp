// Popup shadows: the ramp painted next to a rectangle (pixels, joining,
// cache, tint) and the layered shadow window (image profile, geometry).
#include "toolkit/menus/ExtPopupShadow.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/menus/tests/MenuTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const COLORREF CLR_BACK = RGB(200, 200, 200);
const COLORREF CLR_INSIDE = RGB(10, 20, 30);

// A 32-bit memory DC filled with the background colour and the rectangle's own colour inside.
struct Canvas
{
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = NULL;
    Canvas(int cx, int cy, const RECT& rcInside)
    {
        CClientDC dcScreen(NULL);
        EXPECT_TRUE(dc.CreateCompatibleDC(&dcScreen));
        EXPECT_TRUE(bmp.CreateCompatibleBitmap(&dcScreen, cx, cy));
        pOld = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, cx, cy, CLR_BACK);
        dc.FillSolidRect(&rcInside, CLR_INSIDE);
    }
    ~Canvas() { dc.SelectObject(pOld); }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
};

// The background channel 200 darkened to brightness b percent.
int Dark(int b)
{
    return 200 * b / 100;
}

class CTintPM : public CExtPaintManager
{
public:
    COLORREF GetShadowTintColor() override { return RGB(255, 0, 0); }
};

const RECT RC = {10, 10, 60, 50}; // w = 50, h = 40
const RECT NONE = {0, 0, 0, 0};
const int W = 50, H = 40, S = 4;

} // namespace

TEST(ExtWndShadow, NothingToDrawReportsSuccess)
{
    Canvas c(100, 100, RC);
    CExtWndShadow sh;
    EXPECT_TRUE(sh.Paint(NULL, c.dc, RC, NONE, NONE, 0, 70, 95, true, false));
    RECT rcEmpty = {10, 10, 10, 50};
    EXPECT_TRUE(sh.Paint(NULL, c.dc, rcEmpty, NONE, NONE, 4, 70, 95, true, false));
    EXPECT_EQ(c.At(RC.right + 1, RC.top + 20), CLR_BACK);
    EXPECT_EQ(c.At(RC.left + 20, RC.bottom + 1), CLR_BACK);
    EXPECT_TRUE(sh.m_bmpBackRight.GetSafeHandle() == NULL);
}

TEST(ExtWndShadow, RampPixelsNextToTheRectangle)
{
    CExtPaintManager pm;
    Canvas c(100, 100, RC);
    CExtWndShadow sh;
    ASSERT_TRUE(sh.Paint(&pm, c.dc, RC, NONE, NONE, S, 70, 95, true, true));
    // Ring i has brightness 70 + i * 25 / 4 = 70, 76, 82, 88 (the base theme has no tint).
    const int b[4] = {70, 76, 82, 88};
    for (int i = 0; i < S; ++i) {
        const int v = Dark(b[i]);
        // bottom strip, columns 2s+1 .. w-1
        EXPECT_EQ(c.At(RC.left + 2 * S + 1, RC.bottom + i), RGB(v, v, v)) << i;
        EXPECT_EQ(c.At(RC.left + W - 1, RC.bottom + i), RGB(v, v, v)) << i;
        // right strip, rows 2s+1 .. h-1
        EXPECT_EQ(c.At(RC.right + i, RC.top + 2 * S + 1), RGB(v, v, v)) << i;
        EXPECT_EQ(c.At(RC.right + i, RC.top + H - 1), RGB(v, v, v)) << i;
    }
    // Before the strips begin the background stays.
    EXPECT_EQ(c.At(RC.left + S, RC.bottom), CLR_BACK);
    EXPECT_EQ(c.At(RC.right, RC.top + S), CLR_BACK);
    // Rounded corner: (i, l) = (1, 2) has q = 2, brightness 70 + 2 * 25 / 4 = 82; (3, 3) lies outside the circle.
    const int q2 = Dark(70 + 2 * 25 / 4);
    EXPECT_EQ(c.At(RC.right + 1, RC.bottom + 2), RGB(q2, q2, q2));
    EXPECT_EQ(c.At(RC.right + 3, RC.bottom + 3), CLR_BACK);
    // The bottom-left end: (2s - i, h + l) with q = i (l = 0).
    const int q1 = Dark(70 + 1 * 25 / 4);
    EXPECT_EQ(c.At(RC.left + 2 * S - 1, RC.bottom), RGB(q1, q1, q1));
    // The rectangle itself is untouched; beyond the shadow too.
    EXPECT_EQ(c.At(RC.left + 20, RC.top + 20), CLR_INSIDE);
    EXPECT_EQ(c.At(RC.right + S, RC.top + 20), CLR_BACK);
    EXPECT_EQ(c.At(RC.left + 20, RC.bottom + S), CLR_BACK);
    EXPECT_TRUE(sh.m_bmpCacheRight.GetSafeHandle() != NULL);
    EXPECT_TRUE(sh.m_bmpCacheBottom.GetSafeHandle() != NULL);
}

TEST(ExtWndShadow, RepaintingDoesNotDarkenTwice)
{
    CExtPaintManager pm;
    for (bool bCache : {true, false}) {
        Canvas c(100, 100, RC);
        CExtWndShadow sh;
        ASSERT_TRUE(sh.Paint(&pm, c.dc, RC, NONE, NONE, S, 70, 95, bCache, false));
        const COLORREF clr1 = c.At(RC.left + 20, RC.bottom);
        ASSERT_TRUE(sh.Paint(&pm, c.dc, RC, NONE, NONE, S, 70, 95, bCache, false));
        EXPECT_EQ(c.At(RC.left + 20, RC.bottom), clr1) << bCache;
        EXPECT_EQ(clr1, RGB(Dark(70), Dark(70), Dark(70)));
        // After Destroy the screen under the strips is saved again.
        sh.Destroy();
        EXPECT_TRUE(sh.m_bmpBackRight.GetSafeHandle() == NULL);
    }
}

TEST(ExtWndShadow, ComposedOffScreenFillsTheCacheOnly)
{
    CExtPaintManager pm;
    Canvas c(100, 100, RC);
    CExtWndShadow sh;
    ASSERT_TRUE(sh.Paint(&pm, c.dc, RC, NONE, NONE, S, 70, 95, true, false, true));
    // Nothing reached the DC, the finished strips are cached for the next paint.
    EXPECT_EQ(c.At(RC.left + 20, RC.bottom), CLR_BACK);
    ASSERT_TRUE(sh.m_bmpCacheBottom.GetSafeHandle() != NULL);
    ASSERT_TRUE(sh.Paint(&pm, c.dc, RC, NONE, NONE, S, 70, 95, true, false));
    EXPECT_EQ(c.At(RC.left + 20, RC.bottom), RGB(Dark(70), Dark(70), Dark(70)));
}

TEST(ExtWndShadow, TintKeepsTheTintedChannel)
{
    CTintPM pm;
    Canvas c(100, 100, RC);
    CExtWndShadow sh;
    ASSERT_TRUE(sh.Paint(&pm, c.dc, RC, NONE, NONE, S, 70, 95, true, true));
    // Red factor min(100, 70 + MulDiv(30, 255, 255)) = 100; green and blue 70.
    EXPECT_EQ(c.At(RC.left + 20, RC.bottom), RGB(200, Dark(70), Dark(70)));
    // Without the tint flag the theme's tint is not used.
    Canvas c2(100, 100, RC);
    CExtWndShadow sh2;
    ASSERT_TRUE(sh2.Paint(&pm, c2.dc, RC, NONE, NONE, S, 70, 95, true, false));
    EXPECT_EQ(c2.At(RC.left + 20, RC.bottom), RGB(Dark(70), Dark(70), Dark(70)));
}

TEST(ExtWndShadow, JoinedShadowsFormOneOutline)
{
    CExtPaintManager pm;
    // Same right edge, the neighbour below: the right strip runs on down, no rounded corner.
    {
        Canvas c(100, 100, RC);
        CExtWndShadow sh;
        RECT A = {110, 110, 160, 150}, B = {120, 149, 160, 200};
        ASSERT_TRUE(sh.Paint(&pm, c.dc, RC, A, B, S, 70, 95, false, false));
        EXPECT_EQ(c.At(RC.right, RC.bottom + 3), RGB(Dark(70), Dark(70), Dark(70)));
        EXPECT_EQ(c.At(RC.right + 3, RC.bottom + 3), RGB(Dark(88), Dark(88), Dark(88)));
        // Clip: only the two strips are touched.
        EXPECT_EQ(c.At(RC.left + 20, RC.top + 20), CLR_INSIDE);
    }
    // Same bottom edge, the neighbour to the right: the bottom strip runs on to w + s - 1.
    {
        Canvas c(100, 100, RC);
        CExtWndShadow sh;
        RECT A = {110, 110, 160, 150}, B = {159, 120, 200, 150};
        ASSERT_TRUE(sh.Paint(&pm, c.dc, RC, A, B, S, 70, 95, false, false));
        EXPECT_EQ(c.At(RC.right + 3, RC.bottom), RGB(Dark(70), Dark(70), Dark(70)));
    }
    // Unjoined for comparison: the corner pixel (w + 0, h + 3) has q = 3.
    {
        Canvas c(100, 100, RC);
        CExtWndShadow sh;
        ASSERT_TRUE(sh.Paint(&pm, c.dc, RC, NONE, NONE, S, 70, 95, false, false));
        EXPECT_EQ(c.At(RC.right, RC.bottom + 3), RGB(Dark(88), Dark(88), Dark(88)));
    }
}

// The palette-display method, called directly: a dither pattern at most 4 pixels wide with square ends.
class CDitherShadow : public CExtWndShadow
{
public:
    bool Dither(CDC& dc, const RECT& rc, UINT nSize)
    {
        m_rcWnd = rc;
        m_nSize = nSize;
        m_nShadowFlags = 0;
        return SaveBackground(dc) && PaintDither(dc, NULL, NULL);
    }
};

TEST(ExtWndShadow, DitherOnPaletteDisplays)
{
    Canvas c(100, 100, RC);
    CDitherShadow sh;
    ASSERT_TRUE(sh.Dither(c.dc, RC, 6));
    int nBlack = 0, nKept = 0;
    for (int y = RC.bottom; y < RC.bottom + 4; ++y)
        for (int x = RC.left + 4; x < RC.right; ++x) {
            const COLORREF clr = c.At(x, y);
            ASSERT_TRUE(clr == RGB(0, 0, 0) || clr == CLR_BACK) << x << "," << y;
            (clr == CLR_BACK ? nKept : nBlack)++;
        }
    EXPECT_GT(nBlack, 0);
    EXPECT_GT(nKept, nBlack);
    // Square ends and at most 4 pixels: the fifth row and column and the start of the strip stay.
    for (int x = RC.left; x < RC.right + 6; ++x)
        EXPECT_EQ(c.At(x, RC.bottom + 4), CLR_BACK) << x;
    for (int y = RC.top; y < RC.bottom + 6; ++y)
        EXPECT_EQ(c.At(RC.right + 4, y), CLR_BACK) << y;
    for (int y = RC.bottom; y < RC.bottom + 4; ++y)
        EXPECT_EQ(c.At(RC.left + 3, y), CLR_BACK);
    EXPECT_EQ(c.At(RC.left + 20, RC.top + 20), CLR_INSIDE);
}

TEST(ExtShadowCtrl, BuiltInImagesCarryTheEdgeProfiles)
{
    const std::vector<std::vector<int>> profiles = {
        {58}, {58, 19}, {69, 51, 26}, {68, 59, 46, 31}, {68, 59, 46, 31, 18}, {64, 56, 45, 32, 21, 13}};
    const int margins[6] = {3, 4, 6, 8, 8, 10};
    for (int s = 1; s <= 6; ++s) {
        CExtBitmap bmp;
        ASSERT_TRUE(CExtShadowCtrl::LoadShadowImage(bmp, s));
        EXPECT_EQ(bmp.GetSize().cx, 32);
        EXPECT_EQ(bmp.GetSize().cy, 32);
        EXPECT_EQ(CExtShadowCtrl::GetShadowImageMargin(s), margins[s - 1]);
        for (int k = 0; k < s; ++k) {
            BYTE a = 0;
            COLORREF clr = bmp.GetPixelColor(32 - s + k, 16, &a);
            EXPECT_EQ(a, profiles[s - 1][k]) << "size " << s << " column " << k;
            EXPECT_EQ(clr & 0xFFFFFF, 0u);
            bmp.GetPixelColor(16, 32 - s + k, &a);
            EXPECT_EQ(a, profiles[s - 1][k]) << "size " << s << " row " << k;
        }
        BYTE a = 1;
        bmp.GetPixelColor(16, 16, &a);
        EXPECT_EQ(a, 0);
    }
    EXPECT_EQ(CExtShadowCtrl::GetShadowImageMargin(9), 10);
    CExtBitmap bmp;
    EXPECT_FALSE(CExtShadowCtrl::LoadShadowImage(bmp, 0));
}

TEST(ExtShadowCtrl, WindowBelowTheTarget)
{
    menutest::ScopedScreenBlends blends(1);
    CExtShadowCtrl probe;
    if (!probe.IsAvailable())
        GTEST_SKIP() << "no layered windows";
    // The shadow goes into the z-order right at its target and takes the target's band; a target
    // is a topmost popup (menu, tip), like this one, or the shadow's band would follow whatever
    // window of the program happened to stand above the target.
    CWnd target;
    ASSERT_TRUE(target.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), _T("target"), WS_POPUP | WS_VISIBLE, 200, 150,
                                120, 80, NULL, NULL));
    // A child window or a size of 0 is refused.
    CWnd child;
    ASSERT_TRUE(
        child.CreateEx(0, AfxRegisterWndClass(0), _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, target.m_hWnd, NULL));
    {
        CExtShadowCtrl sh;
        EXPECT_FALSE(sh.Create(child.m_hWnd, 4));
        EXPECT_FALSE(sh.Create(NULL, 4));
        EXPECT_FALSE(sh.Create(target.m_hWnd, 0));
    }
    struct Case
    {
        int nSize, nEffective;
    } cases[] = {{1, 1}, {4, 4}, {6, 6}, {9, 6}};
    for (const Case& k : cases) {
        CExtShadowCtrl sh;
        ASSERT_TRUE(sh.Create(target.m_hWnd, k.nSize)) << k.nSize;
        CRect rc;
        sh.GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(200, 150, 320 + k.nEffective, 230 + k.nEffective)) << k.nSize;
        char szClass[64] = {};
        ::GetClassNameA(sh.m_hWnd, szClass, sizeof(szClass));
        EXPECT_STREQ(szClass, "Lumbra-Shadow");
        const DWORD dwEx = sh.GetExStyle();
        EXPECT_EQ(dwEx & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST),
                  (DWORD)(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST));
        EXPECT_EQ(::GetWindow(sh.m_hWnd, GW_OWNER), target.m_hWnd);
        EXPECT_TRUE(sh.IsWindowVisible());
        EXPECT_EQ(sh.m_hWndTarget, target.m_hWnd);
        // The layer: alpha of the right edge at mid height follows the image, nothing under the target.
        BITMAP bm = {};
        ASSERT_TRUE(sh.m_bmpLayer.GetSafeHandle() != NULL);
        sh.m_bmpLayer.GetBitmap(&bm);
        ASSERT_EQ(bm.bmBitsPixel, 32);
        ASSERT_TRUE(bm.bmBits != NULL);
        const DWORD* pBits = (const DWORD*)bm.bmBits;
        auto AlphaAt = [&](int x, int y) { return (int)(pBits[(size_t)(bm.bmHeight - 1 - y) * bm.bmWidth + x] >> 24); };
        CExtBitmap img;
        CExtShadowCtrl::LoadShadowImage(img, k.nEffective);
        BYTE a = 0;
        img.GetPixelColor(32 - k.nEffective, 16, &a);
        EXPECT_EQ(AlphaAt(120, 40), (int)a) << k.nSize;
        EXPECT_EQ(AlphaAt(60, 40), 0) << k.nSize;
        EXPECT_TRUE(sh.SetAlpha(128));
        sh.DestroyWindow();
        EXPECT_TRUE(sh.m_bmpLayer.GetSafeHandle() == NULL);
        EXPECT_TRUE(sh.m_hWndTarget == NULL);
    }
    target.DestroyWindow();
}
