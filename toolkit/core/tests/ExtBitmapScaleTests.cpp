// CExtBitmap scaling filters, transformations and colour operations.
#include "toolkit/core/ExtBitmap.h"

#include <gtest/gtest.h>
#include <array>
#include <math.h>
#include <string>
#include <vector>
#include <algorithm>

namespace {

// 32-bit image from a generator (x, y) -> {b, g, r, a}.
template <class F>
CExtBitmap Make(int cx, int cy, F f)
{
    // Each pixel goes through SetPixel as raw bytes in b, g, r, a order, so {40, 120, 200, 160} is
    // later read back as RGB(200, 120, 40) with alpha 160. The solid fill supplies the 32-bit
    // surface and is then overwritten pixel by pixel.
    CExtBitmap bmp;
    bmp.CreateSolidColor(0, SIZE{cx, cy}, 0);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            std::array<BYTE, 4> p = f(x, y);
            bmp.SetPixel(x, y, p.data());
        }
    return bmp;
}

} // namespace

TEST(ExtBitmapFilter, KindsNamesAndRadii)
{
    const char* names[] = {"Box",      "Linear",  "Bilinear",  "Hermite",  "Sinc",    "Catmull-Rom", "B-Spline",
                           "Blackman", "Lanczos", "Quadratic", "Gaussian", "Hamming", "Bicubic"};
    // Indexed by filter kind in step with names, so entry k of both arrays describes the same
    // filter. A new kind needs an entry in each and a higher loop bound.
    const double radii[] = {0.5, 1, 1, 1, 1, 2, 2, 0.5, 3, 1, 3, 0.5, 2};
    for (int k = 0; k < 13; ++k) {
        CExtBitmap::Filter f(k);
        EXPECT_STREQ(names[k], f.GetName());
        EXPECT_EQ(radii[k], f.GetRadius());
    }
    // Kind 13 is one past the last real filter. It must still construct and answer with harmless
    // defaults: radius 1 and a zero parameter.
    CExtBitmap::Filter f13(13);
    EXPECT_STREQ("", f13.GetName());
    EXPECT_EQ(1.0, f13.GetRadius());
    EXPECT_EQ(0.0, f13.GetParam(10));
    CExtBitmap::Filter f(CExtBitmap::Filter::box);
    // A radius set by hand survives a later change of kind: Lanczos would otherwise bring its own
    // radius of 3, but the 2 set here stays.
    f.SetRadius(2);
    f.SetKind(CExtBitmap::Filter::lanczos);
    EXPECT_EQ(2.0, f.GetRadius());
}

TEST(ExtBitmapFilter, BicubicCoefficients)
{
    CExtBitmap::Filter f(CExtBitmap::Filter::bicubic);
    // These fit the two-parameter cubic with B = C = 1/3: (6 - 2B) / 6 = 8/9 for the constant term
    // of the inner piece and (-B - 6C) / 6 = -7/18 for a cubic term.
    EXPECT_NEAR(8.0 / 9.0, f.GetParam(2), 1e-12);
    EXPECT_NEAR(-7.0 / 18.0, f.GetParam(8), 1e-12);
    // Taken before parameter 0 is overwritten and compared exactly afterwards, so the kernel value
    // at 0.5 must not depend on that parameter. At 0 the inner polynomial shrinks to its constant
    // term, the same 8/9 read through GetParam(2).
    double v1 = f.GetKernelValue(0.5);
    f.SetParam(0, 0.0);
    EXPECT_EQ(v1, f.GetKernelValue(0.5));
    EXPECT_NEAR(8.0 / 9.0, f.GetKernelValue(0), 1e-12);
}

TEST(ExtBitmapFilter, KernelValues)
{
    struct Case
    {
        int kind;
        double x;
        double v;
    };
    // The box includes its edge at 0.5 and ends right after it. The -0.25 entry checks symmetry: 1
    // - |x| gives 0.75 on either side of zero. Hermite at 0.5 is 2 * 0.125 - 3 * 0.25 + 1 = 0.5.
    // Kinds 7 and 12 have no entry here; the bicubic centre value is checked in the test above.
    const Case cases[] = {
        {0, 0.5, 1},
        {0, 0.51, 0},
        {1, -0.25, 0.75},
        {2, 0.25, 0.75},
        {3, 0.5, 0.5},
        {4, 0, 1},
        {4, 1, 0},
        {5, 0, 1},
        {5, 1, 0},
        {6, 0, 4.0 / 6},
        {8, 0, 1},
        {9, 0, 0.75},
        {10, 0, 1 / sqrt(2 * 3.141592653589793)},
        {11, 0, 1},
    };
    for (const Case& c : cases) {
        CExtBitmap::Filter f(c.kind);
        // A tolerance is needed because values such as sinc at 1 go through sin(pi), which is tiny
        // but not exactly zero in double precision.
        EXPECT_NEAR(c.v, f.GetKernelValue(c.x), 1e-9) << c.kind << " at " << c.x;
    }
}

TEST(ExtBitmapScale, Refusals)
{
    CExtBitmap empty;
    EXPECT_FALSE(empty.Scale(2, 2));
    CExtBitmap pal;
    // An 8-bit image holds palette indices, and a weighted mean of indices is not a colour, so
    // scaling is refused.
    ASSERT_TRUE(pal.CreateEmpty(4, 4, 8));
    EXPECT_FALSE(pal.Scale(2, 2));
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateSolidColor(RGB(1, 2, 3), SIZE{32, 32}));
    // Scaling to the current size has to succeed without replacing the pixel buffer, which is why
    // the pointers are compared and not the contents.
    const BYTE* before = bmp.GetDibBits();
    EXPECT_TRUE(bmp.Scale(32, 32));
    EXPECT_EQ(before, bmp.GetDibBits());
    EXPECT_FALSE(bmp.Scale(0, 5));
}

TEST(ExtBitmapScale, BoxEnlargesByCopying)
{
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateEmpty(2, 1, 24));
    bmp.SetPixelColor(0, 0, RGB(10, 20, 30));
    bmp.SetPixelColor(1, 0, RGB(200, 100, 50));
    // By the centre formula in ReferenceScaler::Table, the four targets fall at source positions
    // -0.25, 0.25, 0.75 and 1.25. A box of radius 0.5 then reaches exactly one source pixel each
    // time: 0, 0, 1, 1.
    ASSERT_TRUE(bmp.Scale(4, 1));
    EXPECT_EQ(24, bmp.GetBPP());
    EXPECT_EQ(RGB(10, 20, 30), bmp.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(10, 20, 30), bmp.GetPixelColor(1, 0));
    EXPECT_EQ(RGB(200, 100, 50), bmp.GetPixelColor(2, 0));
    EXPECT_EQ(RGB(200, 100, 50), bmp.GetPixelColor(3, 0));
}

TEST(ExtBitmapScale, ConstantStaysConstantWithEveryFilter)
{
    // From 11 x 9 these shrink both axes, enlarge both, and leave the width alone while the height
    // grows.
    const SIZE targets[] = {{5, 3}, {17, 23}, {11, 11}};
    for (int k = 0; k < 13; ++k)
        for (SIZE t : targets) {
            CExtBitmap bmp = Make(11, 9, [](int, int) { return std::array<BYTE, 4>{40, 120, 200, 160}; });
            CExtBitmap::Filter f(k);
            ASSERT_TRUE(bmp.Scale(t.cx, t.cy, f)) << k;
            for (int y = 0; y < t.cy; ++y)
                for (int x = 0; x < t.cx; ++x) {
                    BYTE a = 0;
                    COLORREF c = bmp.GetPixelColor(x, y, &a);
                    // Exact equality holds only if the weights of each target pixel add up to 1,
                    // also at the borders where part of the kernel falls outside the image. A sum
                    // of 0.99 would turn 200 into 198.
                    ASSERT_EQ(RGB(200, 120, 40), c) << f.GetName() << " " << x << "," << y;
                    ASSERT_EQ(160, a) << f.GetName();
                }
        }
}

TEST(ExtBitmapScale, StepKeepsItsMean)
{
    // Sinc, Blackman and Hamming (4, 7 and 11) are left out of this check.
    const int kinds[] = {0, 1, 2, 3, 5, 6, 8, 9, 10, 12};
    for (int k : kinds) {
        for (int nTarget : {4, 7, 32}) {
            CExtBitmap bmp;
            ASSERT_TRUE(bmp.CreateEmpty(16, 1, 24));
            for (int x = 0; x < 16; ++x)
                bmp.SetPixelColor(x, 0, x < 8 ? RGB(0, 0, 0) : RGB(255, 255, 255));
            CExtBitmap::Filter f(k);
            ASSERT_TRUE(bmp.Scale(nTarget, 1, f));
            double sum = 0;
            for (int x = 0; x < nTarget; ++x)
                sum += GetRValue(bmp.GetPixelColor(x, 0));
            // Half the source is 0 and half 255, so the mean is 127.5. For the box at 7 targets,
            // the middle one is centred on 7.5 and averages one black and one white pixel to 128;
            // with three black and three white neighbours the mean is 893 / 7, about 127.6. The
            // margin of 8 leaves room for rounding and overshoot in the other filters.
            EXPECT_NEAR(127.5, sum / nTarget, 8.0) << f.GetName() << " to " << nTarget;
        }
    }
}

TEST(ExtBitmapScale, OpaqueShrinkIsPlainAverage)
{
    // Blue runs 0, 60, 120, 180. Halving the width averages pairs: (0 + 60) / 2 = 30 and (120 +
    // 180) / 2 = 150.
    CExtBitmap bmp = Make(4, 1, [](int x, int) { return std::array<BYTE, 4>{(BYTE)(x * 60), 0, 0, 255}; });
    ASSERT_TRUE(bmp.Scale(2, 1));
    BYTE rgba[4];
    bmp.GetPixel(0, 0, rgba);
    EXPECT_EQ(30, rgba[0]);
    EXPECT_EQ(255, rgba[3]);
    bmp.GetPixel(1, 0, rgba);
    EXPECT_EQ(150, rgba[0]);
}

TEST(ExtBitmapScale, AlphaIsNotAppliedToColours)
{
    // a half-transparent red pixel among fully transparent ones keeps its colour
    for (int k : {0, 2, 5, 8, 12}) {
        CExtBitmap bmp = Make(8, 8, [](int x, int y) {
            // The visible block is 2 x 2, at x and y 3 to 4. Everything around it is green with
            // alpha 0, so any green in the result comes from colour that should have had no
            // weight.
            bool bCenter = x >= 3 && x <= 4 && y >= 3 && y <= 4;
            return bCenter ? std::array<BYTE, 4>{0, 0, 255, 128} : std::array<BYTE, 4>{0, 255, 0, 0};
        });
        CExtBitmap::Filter f(k);
        ASSERT_TRUE(bmp.Scale(16, 16, f));
        BYTE rgba[4];
        // Target 7 maps to 7 / 2 + 0.25 - 0.5 = 3.25 in the source, inside the red block on both
        // axes.
        ASSERT_TRUE(bmp.GetPixel(7, 7, rgba));
        EXPECT_EQ(255, rgba[2]) << f.GetName();
        EXPECT_EQ(0, rgba[1]) << f.GetName(); // the transparent green does not bleed in
        // From 3.25 the box and bilinear kernels touch nothing but pixels 3 and 4, so alpha stays
        // near 128. The wider kernels also reach transparent neighbours, which changes alpha but
        // must not change the colour.
        if (k == 0 || k == 2) {
            EXPECT_NEAR(128, rgba[3], 2) << f.GetName();
        }
    }
}

TEST(ExtBitmapScale, PremultipliedImageIsScaledStraight)
{
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateSolidColor(RGB(200, 100, 50), SIZE{4, 4}, 100));
    bmp.SetPreMultipliedFlag(true);
    bmp.PreMultiplyColors(true);
    ASSERT_TRUE(bmp.Scale(2, 2));
    // The scaled result holds straight colours, so the flag has to be cleared; leaving it set
    // would make later code treat these values as already multiplied.
    EXPECT_FALSE(bmp.IsPreMultiplied());
    BYTE a;
    COLORREF c = bmp.GetPixelColor(1, 1, &a);
    // The tolerance covers the round trip through 8-bit premultiplied values: 200 * 100 / 255 is
    // stored as about 78, which divides back to about 199. Alpha itself is not multiplied and must
    // match exactly.
    EXPECT_NEAR(200, GetRValue(c), 3);
    EXPECT_NEAR(50, GetBValue(c), 3);
    EXPECT_EQ(100, a);
}

TEST(ExtBitmapScale, SixteenBitChannelsAreSeparated)
{
    // The usual 5-6-5 layout: red in the top five bits, green in the middle six, blue in the low
    // five, no alpha.
    const DWORD masks[4] = {0xF800, 0x07E0, 0x001F, 0};
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateEmpty(2, 1, 16, masks));
    bmp.SetPixelColor(0, 0, RGB(255, 0, 0));
    bmp.SetPixelColor(1, 0, RGB(0, 255, 0));
    CExtBitmap::Filter f(CExtBitmap::Filter::bilinear);
    ASSERT_TRUE(bmp.Scale(5, 1, f));
    EXPECT_EQ(16, bmp.GetBPP());
    for (int x = 0; x < 5; ++x) {
        COLORREF c = bmp.GetPixelColor(x, 0);
        EXPECT_EQ(0, GetBValue(c)) << x; // a raw word blend would leak into blue
        // Red and green weights add up to 1, so their sum stays near 255 even at x = 2, which is
        // centred on 0.5 and mixes both equally. The lower limit of 200 allows for the coarse 5-
        // and 6-bit steps.
        EXPECT_GE(GetRValue(c) + GetGValue(c), 200) << x;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Colour space

TEST(ExtColor, HlsFunctions)
{
    // Lightness is the second argument here, while RGB2HLS below returns hue, saturation,
    // lightness in that order. With zero saturation the result is grey: 0.5 * 255 = 127.5, cut
    // down to 0x7F.
    EXPECT_EQ(0x007F7F7Fu, HLS2RGB(0, 0.5, 0));
    double h, s, l;
    RGB2HLS(RGB(255, 0, 0), &h, &s, &l);
    EXPECT_EQ(0.0, h);
    EXPECT_EQ(1.0, s);
    EXPECT_EQ(0.5, l);
    for (COLORREF c : {RGB(12, 200, 99), RGB(255, 255, 255), RGB(1, 2, 3)})
        EXPECT_EQ(RGB(0, 0, 0), HLS_Adjust(c, 0, -1, -1));
    EXPECT_EQ(0x00808080u, BlendColorsPercent(RGB(255, 255, 255), RGB(0, 0, 0), 50));
    // A percentage out of range gives the same result as 50. Clamping 500 to 100 would return one
    // of the two input colours instead.
    EXPECT_EQ(0x00808080u, BlendColorsPercent(RGB(255, 255, 255), RGB(0, 0, 0), 500));
    EXPECT_EQ(RGB(255, 0, 0), BlendColorsAlpha(RGB(255, 0, 0), RGB(0, 0, 255), 255));
    // Alpha is the share of the first colour out of 255: red keeps 255 * 128 / 255 = 128 and blue
    // gets the remaining 127.
    EXPECT_EQ(RGB(128, 0, 127), BlendColorsAlpha(RGB(255, 0, 0), RGB(0, 0, 255), 128));
}

TEST(ExtColor, GrayscaleAlphaAndMasks)
{
    CExtBitmap bmp = Make(2, 1, [](int x, int) {
        return x == 0 ? std::array<BYTE, 4>{0, 0, 255, 255} : std::array<BYTE, 4>{255, 0, 0, 200};
    });
    bmp.MakeGrayscale();
    // The expected greys fit weights of about 30% for red and 11% for blue, with the fraction
    // dropped: 76.5 becomes 76 and 28.05 becomes 28.
    EXPECT_EQ(RGB(76, 76, 76), bmp.GetPixelColor(0, 0));
    BYTE a;
    EXPECT_EQ(RGB(28, 28, 28), bmp.GetPixelColor(1, 0, &a));
    EXPECT_EQ(200, a);
    // The change is relative: 255 * (1 - 0.5) = 127.5, stored as 127. The steps of this test build
    // on each other, so their order matters.
    EXPECT_TRUE(bmp.AdjustAlpha(-0.5));
    bmp.GetPixelColor(0, 0, &a);
    EXPECT_EQ(127, a);
    // The rectangle is larger than the 2 x 1 image and has to be clipped to it. The call replaces
    // alpha and leaves the colours as they are.
    RECT rc = {0, 0, 5, 5};
    bmp.RecolorRectMask(&rc, 128);
    bmp.GetPixelColor(1, 0, &a);
    EXPECT_EQ(128, a);
    EXPECT_EQ(RGB(28, 28, 28), bmp.GetPixelColor(1, 0));
    // The second colour is a tolerance per channel. Grey 76 is within 10 of 70 and gets alpha 3;
    // grey 28 is not and keeps the 128 set above.
    bmp.MakeColorTransparent(RGB(70, 70, 70), RGB(10, 10, 10), 3);
    bmp.GetPixelColor(0, 0, &a);
    EXPECT_EQ(3, a);
    bmp.GetPixelColor(1, 0, &a);
    EXPECT_EQ(128, a);
}

TEST(ExtColor, RotateAndFlip)
{
    // Blue stores x and green stores y, so each pixel is unique and a misplaced one can't pass
    // unnoticed.
    CExtBitmap src = Make(16, 8, [](int x, int y) { return std::array<BYTE, 4>{(BYTE)x, (BYTE)y, 0, 255}; });
    CExtBitmap dst;
    dst.CreateSolidColor(RGB(1, 1, 1), SIZE{1, 1});
    // An angle that is not a quarter turn is refused, and the image already in dst survives the
    // failure.
    EXPECT_FALSE(dst.CreateRotated(src, 45, 1, 16, 8, true, true));
    EXPECT_FALSE(dst.IsEmpty());
    ASSERT_TRUE(dst.CreateRotated(src, 90, 1, 16, 8, true, true));
    EXPECT_EQ(8, dst.GetSize().cx);
    EXPECT_EQ(16, dst.GetSize().cy);
    // A turn of 90 is clockwise: the top left corner moves to the top right, and the bottom right
    // corner to the bottom left.
    EXPECT_EQ(src.GetPixelColor(0, 0), dst.GetPixelColor(7, 0));
    EXPECT_EQ(src.GetPixelColor(15, 7), dst.GetPixelColor(0, 15));

    CExtBitmap row = Make(3, 1, [](int x, int) { return std::array<BYTE, 4>{(BYTE)(x + 1), 0, 0, 255}; });
    ASSERT_TRUE(row.FlipHorizontal());
    EXPECT_EQ(RGB(0, 0, 3), row.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(0, 0, 2), row.GetPixelColor(1, 0));
    EXPECT_EQ(RGB(0, 0, 1), row.GetPixelColor(2, 0));
    // With neither direction requested, Flip reports false. The row keeps the order 3, 2, 1, which
    // the copy below relies on.
    EXPECT_FALSE(row.Flip(false, false));

    CExtBitmap part;
    // The right edge is exclusive, so 1 to 3 takes two pixels, here 2 and 1.
    RECT rc = {1, 0, 3, 1};
    ASSERT_TRUE(part.CopyFromRect(row, &rc));
    EXPECT_EQ(2, part.GetSize().cx);
    EXPECT_EQ(RGB(0, 0, 2), part.GetPixelColor(0, 0));
    // This reaches one column past the width of 3. It is refused rather than clipped, and the
    // target ends up empty, unlike a refused CreateRotated, which keeps its old image.
    RECT bad = {1, 0, 4, 1};
    EXPECT_FALSE(part.CopyFromRect(row, &bad));
    EXPECT_TRUE(part.IsEmpty());
}

TEST(ExtColor, ColourListAndUnusedBackground)
{
    CExtBitmap bmp = Make(3, 1, [](int x, int) {
        return x == 0   ? std::array<BYTE, 4>{255, 0, 255, 255}
               : x == 1 ? std::array<BYTE, 4>{0, 255, 0, 255}
                        : std::array<BYTE, 4>{192, 192, 192, 255};
    });
    CArray<COLORREF, COLORREF> arr;
    // The return value is the bit depth, not the number of colours; the three distinct colours
    // arrive in the array.
    EXPECT_EQ(32, bmp.GetColorList(arr));
    EXPECT_EQ(3, arr.GetSize());
    HBITMAP h = NULL;
    COLORREF bk = 0;
    CArray<COLORREF, COLORREF> colors;
    // None of the three pixels uses 0x000001, so it can serve as the background. It is put first
    // in the returned list, which makes four entries. The caller owns the bitmap handle and frees
    // it at the end of the test.
    ASSERT_TRUE(bmp.CreateHBITMAPOnUnusedColor(&h, &bk, &colors));
    EXPECT_EQ(0x000001u, bk);
    EXPECT_EQ(4, colors.GetSize());
    EXPECT_EQ(0x000001u, colors[0]);
    ::DeleteObject(h);
}

TEST(ExtColor, ColorizeAndAdjustWithKey)
{
    CExtBitmap bmp = Make(3, 1, [](int x, int) {
        return x == 0   ? std::array<BYTE, 4>{0, 0, 255, 255}     // red (the key)
               : x == 1 ? std::array<BYTE, 4>{100, 100, 100, 255} // grey
                        : std::array<BYTE, 4>{5, 0, 250, 90};     // near the key
    });
    // Adjusting a copy leaves bmp with its original pixels for the Colorize part below.
    CExtBitmap copy(bmp);
    // The key range is 250 +/- 10 in red, exactly 0 in green and up to 5 in blue, so pixels 0 and
    // 2 are both protected. The middle one of the three changes is lightness, and -1 takes the
    // grey pixel down to black.
    ASSERT_TRUE(copy.AdjustHLS(RGB(250, 0, 0), RGB(10, 0, 5), 0, -1, 0));
    EXPECT_EQ(RGB(255, 0, 0), copy.GetPixelColor(0, 0)); // inside the key range
    EXPECT_EQ(RGB(250, 0, 5), copy.GetPixelColor(2, 0));
    EXPECT_EQ(RGB(0, 0, 0), copy.GetPixelColor(1, 0)); // darkened to black
    EXPECT_TRUE(copy.AdjustHLS(COLORREF(-1), 0, 0, 0, 0));

    // The key is given without a tolerance: (255, 0, 0) matches and keeps its colour, while (250,
    // 0, 5) differs slightly and is recoloured. Its alpha of 90 must come through unchanged.
    ASSERT_TRUE(bmp.Colorize(RGB(255, 0, 0), RGB(0, 0, 255)));
    EXPECT_EQ(RGB(255, 0, 0), bmp.GetPixelColor(0, 0));
    COLORREF c = bmp.GetPixelColor(2, 0);
    EXPECT_GT(GetBValue(c), GetRValue(c)); // took the blue hue
    BYTE a;
    bmp.GetPixelColor(2, 0, &a);
    EXPECT_EQ(90, a);
    // This rectangle lies wholly outside the 3 x 1 image, so there is nothing to colour and the
    // call reports false.
    RECT outside = {5, 5, 9, 9};
    EXPECT_FALSE(bmp.Colorize(COLORREF(-1), RGB(0, 0, 255), &outside));
}

TEST(ExtColor, RotatedTiles)
{
    // two 2 x 1 tiles side by side: (1,2) and (3,4)
    CExtBitmap src = Make(4, 1, [](int x, int) { return std::array<BYTE, 4>{(BYTE)(x + 1), 0, 0, 255}; });
    CExtBitmap dst;
    // With the last flag false the turned tiles are stacked: row 0 holds 2, 1 and row 1 holds 4,
    // 3. Each tile is turned on its own; turning the whole strip would give 4, 3, 2, 1.
    ASSERT_TRUE(dst.CreateRotated(src, 180, 2, 2, 1, true, false));
    EXPECT_EQ(2, dst.GetSize().cx);
    EXPECT_EQ(2, dst.GetSize().cy);
    EXPECT_EQ(RGB(0, 0, 2), dst.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(0, 0, 1), dst.GetPixelColor(1, 0));
    EXPECT_EQ(RGB(0, 0, 4), dst.GetPixelColor(0, 1));
    // At 270 each 2 x 1 tile becomes a 1 x 2 column with its right pixel on top, and the last flag
    // sets the columns side by side: 2 over 1, then 4 over 3. Both layouts measure 2 x 2, so only
    // the pixels tell them apart.
    ASSERT_TRUE(dst.CreateRotated(src, 270, 2, 2, 1, true, true));
    EXPECT_EQ(2, dst.GetSize().cx);
    EXPECT_EQ(2, dst.GetSize().cy);
    EXPECT_EQ(RGB(0, 0, 2), dst.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(0, 0, 1), dst.GetPixelColor(0, 1));
    EXPECT_EQ(RGB(0, 0, 3), dst.GetPixelColor(1, 1));
    CExtBitmap pal;
    // The size matches the requested tile, so the 8-bit format is what gets refused.
    pal.CreateEmpty(2, 2, 8);
    EXPECT_FALSE(dst.CreateRotated(pal, 90, 1, 2, 2, true, true));
}

TEST(ExtBitmapLimits, OversizedImagesAreRefused)
{
    CExtBitmap bmp;
    // At 32 bits this would take 40,000,000,000 bytes, more than a 32-bit size can express.
    EXPECT_FALSE(bmp.CreateEmpty(100000, 100000, 32));
    EXPECT_FALSE(bmp.CreateSolidColor(0, SIZE{0, 4}));
    bool bThrown = false;
    try {
        // The last argument turns a failure into a thrown exception instead of a false result. MFC
        // throws it by pointer, so the handler has to call Delete on it.
        bmp.CreateEmpty(-1, 4, 32, NULL, 0, true);
    } catch (CException* e) {
        bThrown = e->IsKindOf(RUNTIME_CLASS(CUserException));
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    ASSERT_TRUE(bmp.CreateSolidColor(0, SIZE{2, 2}));
    EXPECT_FALSE(bmp.Scale(100000, 100000));
    // A refused Scale must leave the old image in place.
    EXPECT_EQ(2, bmp.GetSize().cx);
}

namespace {

// The resampling worked out the long way for a 24-bit image: a contribution table per pass in double
// precision, each pass rounding into a byte image, the column pass first when its image is the smaller one.
struct ReferenceScaler
{
    // Held by reference, so the filter must outlive the scaler.
    const CExtBitmap::Filter& f;
    struct Entry
    {
        // Both ends are inclusive, and w[i - first] is the weight of source pixel i. After
        // trailing zeros are trimmed, w may be longer than the range.
        int first, last;
        std::vector<double> w;
    };
    std::vector<Entry> Table(int d, int s) const
    {
        double scale = (double)(unsigned)d / (double)(unsigned)s, width, fscale;
        // Shrinking stretches the kernel over more source pixels so that none is skipped. From 16
        // to 5 the scale is 0.3125, and a radius of 3 becomes a width of 9.6. Enlarging keeps the
        // kernel at its own size.
        if (scale < 1) {
            width = f.GetRadius() / scale;
            fscale = scale;
        } else {
            width = f.GetRadius();
            fscale = 1;
        }
        const int window = 2 * (int)ceil(width) + 1;
        std::vector<Entry> t((size_t)d);
        for (int j = 0; j < d; ++j) {
            // Maps the middle of target pixel j to source coordinates. From 16 to 5, pixel 0
            // covers source 0 to 3.2, and its centre lands at 1.6 - 0.5 = 1.1.
            const double center = j / scale + (0.5 / scale - 0.5);
            int first = (int)std::max(0.0, floor(center - width)), last = (int)std::min(s - 1.0, ceil(center + width));
            // Rounding both ends outward can give one entry more than the window holds. With width
            // 3 and centre 10.3 the range is 7 to 14, eight entries against a window of 7, so 7 is
            // dropped; at distance 3.3 it lies beyond the radius.
            if (last - first + 1 > window) {
                if (first < s)
                    ++first;
                else
                    --last;
            }
            std::vector<double> w;
            double sum = 0;
            for (int i = first; i <= last; ++i) {
                w.push_back(fscale * f.GetKernelValue(fscale * (center - i)));
                sum += w.back();
            }
            // Near the borders part of the kernel is cut off and the sum drifts from 1, which
            // would darken or brighten the edge. A sum that is not positive is left alone,
            // avoiding a division by zero.
            if (sum > 0 && sum != 1) {
                for (double& v : w)
                    v /= sum;
                while (last > first && w[(size_t)(last - first)] == 0)
                    --last;
            }
            t[(size_t)j] = {first, last, w};
        }
        return t;
    }
    static BYTE Round(double v)
    {
        // Adds a half and cuts toward zero, then clamps before narrowing. Kernels with negative
        // lobes overshoot: 260.3 must become 255, whereas a bare cast of 260 to a byte would wrap
        // to 4.
        v = (double)(long long)(v + 0.5);
        return (BYTE)std::min(255.0, std::max(0.0, v));
    }
    // img[y][x][channel]
    typedef std::vector<std::vector<std::array<BYTE, 3>>> Image;
    Image Rows(const Image& src, int cx) const
    {
        // Every row has the same width, so one table serves them all. The image needs at least one
        // row, since the width is read from row 0.
        const auto t = Table(cx, (int)src[0].size());
        Image out(src.size(), std::vector<std::array<BYTE, 3>>((size_t)cx));
        for (size_t y = 0; y < src.size(); ++y)
            for (int x = 0; x < cx; ++x)
                for (int c = 0; c < 3; ++c) {
                    double a = 0;
                    for (int i = t[(size_t)x].first; i <= t[(size_t)x].last; ++i)
                        a += t[(size_t)x].w[(size_t)(i - t[(size_t)x].first)] * src[y][(size_t)i][(size_t)c];
                    out[y][(size_t)x][(size_t)c] = Round(a);
                }
        return out;
    }
    Image Columns(const Image& src, int cy) const
    {
        const auto t = Table(cy, (int)src.size());
        Image out((size_t)cy, std::vector<std::array<BYTE, 3>>(src[0].size()));
        for (int y = 0; y < cy; ++y)
            for (size_t x = 0; x < src[0].size(); ++x)
                for (int c = 0; c < 3; ++c) {
                    double a = 0;
                    for (int i = t[(size_t)y].first; i <= t[(size_t)y].last; ++i)
                        a += t[(size_t)y].w[(size_t)(i - t[(size_t)y].first)] * src[(size_t)i][x][(size_t)c];
                    out[(size_t)y][x][(size_t)c] = Round(a);
                }
        return out;
    }
    Image Scale(const Image& src, int cx, int cy) const
    {
        const int w = (int)src[0].size(), h = (int)src.size();
        // Compares the pixel counts of the two possible intermediate images. For 11 x 7 to 23 x 4,
        // columns first needs 4 * 11 = 44 against 23 * 7 = 161. A tie, as in 16 x 16 to 5 x 5,
        // goes to rows first. The choice shows in the output because the intermediate image is
        // rounded to bytes.
        if ((long long)cy * w < (long long)cx * h)
            return Rows(Columns(src, cy), cx);
        return Columns(Rows(src, cx), cy);
    }
};

} // namespace

// A 24-bit image comes out exactly as the two passes in double precision with a byte image between them give.
TEST(ExtBitmapScale, TwentyFourBitResultsAreThoseOfTwoRoundedPasses)
{
    // The second size takes the columns-first path; the other three go rows first.
    const struct
    {
        int w, h, cx, cy;
    } sizes[] = {{13, 9, 7, 17}, {11, 7, 23, 4}, {16, 16, 5, 5}, {9, 13, 20, 31}};
    for (int nKind : {CExtBitmap::Filter::lanczos, CExtBitmap::Filter::bicubic, CExtBitmap::Filter::gaussian,
                      CExtBitmap::Filter::hamming, CExtBitmap::Filter::catmull_rom}) {
        CExtBitmap::Filter f(nKind);
        for (const auto& k : sizes) {
            SCOPED_TRACE(std::string(f.GetName()) + " " + std::to_string(k.cx) + "x" + std::to_string(k.cy));
            CExtBitmap bmp;
            ASSERT_TRUE(bmp.CreateEmpty(k.w, k.h, 24));
            ReferenceScaler::Image img((size_t)k.h, std::vector<std::array<BYTE, 3>>((size_t)k.w));
            unsigned seed = 12345u + (unsigned)nKind;
            for (int y = 0; y < k.h; ++y)
                for (int x = 0; x < k.w; ++x) {
                    std::array<BYTE, 4> p;
                    for (int c = 0; c < 3; ++c) {
                        // A fixed linear congruential sequence, so each run sees the same picture.
                        // Unsigned overflow wraps by definition, and the byte is taken from bit 16
                        // up because the low bits of such a generator repeat quickly.
                        seed = seed * 1103515245u + 12345u;
                        p[(size_t)c] = (BYTE)(seed >> 16);
                    }
                    p[3] = 255;
                    bmp.SetPixel(x, y, p.data());
                    img[(size_t)(k.h - 1 - y)][(size_t)x] = {p[0], p[1], p[2]}; // rows in storage order
                }
            ASSERT_TRUE(bmp.Scale(k.cx, k.cy, f));
            const ReferenceScaler::Image want = ReferenceScaler{f}.Scale(img, k.cx, k.cy);
            // Differences are counted over the whole image, so a failure shows how far apart the
            // results are. GetPixel counts y from the top and the reference from the bottom, hence
            // the mirrored row index.
            int nDiffer = 0;
            for (int y = 0; y < k.cy; ++y)
                for (int x = 0; x < k.cx; ++x) {
                    BYTE rgba[4];
                    ASSERT_TRUE(bmp.GetPixel(x, y, rgba));
                    for (int c = 0; c < 3; ++c)
                        nDiffer += rgba[c] != want[(size_t)(k.cy - 1 - y)][(size_t)x][(size_t)c] ? 1 : 0;
                }
            EXPECT_EQ(nDiffer, 0);
        }
    }
}

namespace {

// FNV-1a over the pixel bytes of every row (row padding left out).
unsigned PixelHash(const CExtBitmap& bmp, unsigned h)
{
    const SIZE sz = bmp.GetSize();
    // Rows are padded to a multiple of 4 bytes: 13 pixels at 24 bits take 39 bytes and a stride of
    // 40. The hash passed in is carried on, so several images can be chained into one value.
    const size_t nRow = (size_t)sz.cx * bmp.GetBPP() / 8, nStride = (nRow + 3) & ~(size_t)3;
    const BYTE* p = bmp.GetDibBits();
    for (int y = 0; y < sz.cy; ++y, p += nStride)
        for (size_t i = 0; i < nRow; ++i)
            h = (h ^ p[i]) * 16777619u;
    return h;
}

} // namespace

// Every filter and pixel format, shrinking, enlarging and mixed, against the pixels once worked out: a change
// in how the resampling is arranged must not move a single byte.
TEST(ExtBitmapScale, ResultsKeepTheirPixels)
{
    // The two 32-bit sets differ in the alpha mask alone. The fill loop below recognises the alpha
    // format by comparing against the address of masksAlpha.
    const DWORD masksAlpha[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, masksOpaque[4] = {0xFF0000, 0xFF00, 0xFF, 0};
    const DWORD masks565[4] = {0xF800, 0x07E0, 0x001F, 0}, masks555[4] = {0x7C00, 0x03E0, 0x001F, 0};
    const struct
    {
        const char* name;
        int bpp;
        const DWORD* masks;
    } formats[] = {{"32 alpha", 32, masksAlpha}, {"32", 32, masksOpaque}, {"24", 24, NULL},
                   {"16 565", 16, masks565},     {"16 555", 16, masks555}};
    // Besides plain shrinking, the sizes cover one axis growing while the other shrinks, both ways
    // round, and one axis left unchanged. Their order, like the seed formula below, feeds into
    // every hash, so changing either invalidates the whole table.
    const struct
    {
        int w, h, cx, cy;
    } sizes[] = {{37, 29, 13, 11}, {37, 29, 61, 17}, {23, 31, 9, 40},    {40, 6, 11, 6},
                 {6, 40, 6, 9},     {64, 64, 16, 16}, {640, 600, 160, 150}, {600, 640, 700, 150}}; // the last two on threads
    // hashes[kind][format]
    const unsigned hashes[13][5] = {
        {0xf0d9a800u, 0xe4f1e2c4u, 0xad88a128u, 0xfcbadd17u, 0xeb6f4531u}, // Box
        {0xb8358060u, 0x93b8fb21u, 0x583b1fb8u, 0x17341ce2u, 0xe40089ccu}, // Linear
        {0xb8358060u, 0x93b8fb21u, 0x583b1fb8u, 0x17341ce2u, 0xe40089ccu}, // Bilinear
        {0xca550f77u, 0xb8cb8ceau, 0xbe676f43u, 0x817f23e2u, 0xec0f41b0u}, // Hermite
        {0xbd781663u, 0x57fd6f3fu, 0xf1427f0bu, 0xba7a4581u, 0x9e1b75a1u}, // Sinc
        {0x9a193f60u, 0x37937f51u, 0xda16d270u, 0x79a1c204u, 0x97527559u}, // Catmull-Rom
        {0x5d2e8c42u, 0x6a91cc0au, 0x39e4595au, 0x0fe4bba8u, 0x8660c5a6u}, // B-Spline
        {0x3baab77fu, 0x41240617u, 0x9820a1b5u, 0x4660958au, 0xd2361a83u}, // Blackman
        {0xfb7a5f5au, 0xaaad9abfu, 0x84b3841cu, 0xc19bd2f7u, 0x05725a04u}, // Lanczos
        {0xe175fec4u, 0x5e0a5de3u, 0x7013b4c7u, 0xc9876b09u, 0xb6bf8165u}, // Quadratic
        {0x57fd6c03u, 0xa1326921u, 0xed3666b0u, 0xa6839b16u, 0x63204d1bu}, // Gaussian
        {0x86824d09u, 0xe1ad04d0u, 0x460c1194u, 0x07223e7du, 0x78b4dccdu}, // Hamming
        {0x505973a5u, 0xf170b064u, 0x2e483518u, 0xb121c2afu, 0x62b4a3c4u}, // Bicubic
    };
    for (int nKind = 0; nKind < 13; ++nKind) {
        CExtBitmap::Filter f(nKind);
        for (size_t nFormat = 0; nFormat < 5; ++nFormat) {
            // Restarted for each filter and format, then chained through all sizes. A mismatch
            // therefore names the filter and format but not the size that caused it.
            unsigned h = 2166136261u;
            for (const auto& k : sizes) {
                CExtBitmap bmp;
                ASSERT_TRUE(bmp.CreateEmpty(k.w, k.h, formats[nFormat].bpp, formats[nFormat].masks));
                const size_t nRow = (size_t)k.w * formats[nFormat].bpp / 8, nStride = (nRow + 3) & ~(size_t)3;
                // Writes straight into the pixel buffer, so this loop has to step by the same
                // padded stride as PixelHash.
                BYTE* p = const_cast<BYTE*>(bmp.GetDibBits());
                // Depends on the size but not on the filter, so all filters of one format are
                // given the same source pictures.
                unsigned seed = 777u + (unsigned)k.w * 31u + (unsigned)k.cx;
                for (int y = 0; y < k.h; ++y, p += nStride)
                    for (size_t i = 0; i < nRow; ++i) {
                        seed = seed * 1103515245u + 12345u;
                        BYTE v = (BYTE)(seed >> 16);
                        if (formats[nFormat].masks == masksAlpha && i % 4 == 3)
                            v = v < 64 ? 0 : v > 192 ? 255 : v; // transparent, opaque and between
                        p[i] = v;
                    }
                ASSERT_TRUE(bmp.Scale(k.cx, k.cy, f));
                ASSERT_EQ(k.cx, bmp.GetSize().cx);
                h = PixelHash(bmp, h);
            }
            // On failure the computed hash is printed in the notation of the table, so the two can
            // be compared directly.
            EXPECT_EQ(hashes[nKind][nFormat], h) << f.GetName() << " " << formats[nFormat].name << " "
                                                 << std::hex << "0x" << h << "u";
        }
    }
}
