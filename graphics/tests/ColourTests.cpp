// The colour helpers of the graphics: luminance steps and the shadow blend.
#include "GraphicsTestUtil.h"
#include "graphics/GrafikTools.h"
#include "widgets/GdiPlusBitmap.h"

#include <cmath>
#include <vector>

TEST(GrafikFarben, LuminanceIsClampedAtBlackAndWhite)
{
    struct
    {
        COLORREF clr;
        short nDelta;
        COLORREF crExpected;
    } const faelle[] = {
        {RGB(40, 20, 10), -240, RGB(0, 0, 0)},
        {RGB(40, 20, 10), 240, RGB(255, 255, 255)},
        {RGB(40, 20, 10), -1000, RGB(0, 0, 0)}, // delta clamped
        {RGB(200, 200, 200), 1000, RGB(255, 255, 255)},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ChangeColorLuminance(f.clr, f.nDelta), f.crExpected) << f.nDelta;
    // The GDI+ colour comes back opaque whatever its alpha was.
    Gdiplus::Color c = ChangeColorLuminance(Gdiplus::Color(80, 40, 20, 10), 240);
    EXPECT_EQ(c.GetValue(), Gdiplus::Color::MakeARGB(255, 255, 255, 255));
}

TEST(GrafikFarben, BlendTakes176PartsOfTheColourAnd79OfTheBackground)
{
    EXPECT_EQ(BlendColor(RGB(255, 0, 0), RGB(255, 255, 255)), RGB(255, 79, 79));
    // Each product is divided on its own: 100 * 176 / 255 = 69, 200 * 79 / 255 = 61.
    EXPECT_EQ(BlendColor(RGB(100, 0, 255), RGB(200, 0, 0)), RGB(130, 0, 176));
}

TEST(GrafikFarben, GrayIsTheMeanOfTheChannelsWithTheAlphaKept)
{
    struct
    {
        Gdiplus::Color clr;
        Gdiplus::ARGB expected;
    } const faelle[] = {
        {Gdiplus::Color(80, 10, 20, 31), Gdiplus::Color::MakeARGB(80, 20, 20, 20)}, // 61 / 3 rounds down
        {Gdiplus::Color(255, 255, 255, 254), Gdiplus::Color::MakeARGB(255, 254, 254, 254)}, // sum above 255
        {Gdiplus::Color(0, 255, 0, 0), Gdiplus::Color::MakeARGB(0, 85, 85, 85)},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ColorToGray(f.clr).GetValue(), f.expected) << std::hex << f.clr.GetValue();
}

// A half-transparent pixel lies on the button face; an image whose pixels
// cannot be read (they are locked elsewhere) is kept as it is.
TEST(GrafikFarben, FlattenLaysTheImageOnTheButtonFaceAndKeepsAnImageItCannotRead)
{
    const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    CGdiPlusBitmapResource bild;
    bild.Adopt(new Gdiplus::Bitmap(2, 1, PixelFormat32bppARGB));
    bild.GetBitmap()->SetPixel(0, 0, Gdiplus::Color(255, 200, 10, 20));
    bild.GetBitmap()->SetPixel(1, 0, Gdiplus::Color(51, 255, 0, 0));
    FlattenImageOnButtonFace(bild);
    ASSERT_NE(bild.GetBitmap(), nullptr);
    Gdiplus::Color c;
    bild.GetBitmap()->GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), Gdiplus::Color::MakeARGB(255, 200, 10, 20));
    bild.GetBitmap()->GetPixel(1, 0, &c);
    EXPECT_EQ(c.GetValue(), Gdiplus::Color::MakeARGB(255, (BYTE)(51 + 204 * GetRValue(crFace) / 255),
                                                     (BYTE)(204 * GetGValue(crFace) / 255),
                                                     (BYTE)(204 * GetBValue(crFace) / 255)));

    Gdiplus::Bitmap* pVorher = bild.GetBitmap();
    Gdiplus::Rect rc(0, 0, 2, 1);
    Gdiplus::BitmapData gesperrt;
    ASSERT_EQ(pVorher->LockBits(&rc, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &gesperrt), Gdiplus::Ok);
    FlattenImageOnButtonFace(bild);
    pVorher->UnlockBits(&gesperrt);
    EXPECT_EQ(bild.GetBitmap(), pVorher);
    bild.GetBitmap()->GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), Gdiplus::Color::MakeARGB(255, 200, 10, 20));
}

namespace {
// The path's points as (x, y) pairs and whether its last point closes it.
std::vector<std::pair<float, float>> PfadPunkte(Gdiplus::GraphicsPath& path, bool* pbGeschlossen)
{
    const int n = path.GetPointCount();
    std::vector<Gdiplus::PointF> pts(n);
    std::vector<BYTE> types(n);
    path.GetPathPoints(pts.data(), n);
    path.GetPathTypes(types.data(), n);
    *pbGeschlossen = n > 0 && (types[n - 1] & Gdiplus::PathPointTypeCloseSubpath) != 0;
    std::vector<std::pair<float, float>> v;
    for (const auto& p : pts)
        v.emplace_back(p.X, p.Y);
    return v;
}
} // namespace

TEST(GrafikFarben, RoundRectPathRunsClockwiseFromTheTopRightAndStaysOpen)
{
    // Corner 20 x 10 on (10, 20) - (110, 70); the second rectangle is the
    // same one given with negative extents.
    const Gdiplus::RectF rects[] = {Gdiplus::RectF(10, 20, 100, 50), Gdiplus::RectF(110, 70, -100, -50)};
    for (const auto& rc : rects) {
        Gdiplus::GraphicsPath path;
        path.AddEllipse(500, 500, 40, 40); // emptied first
        AddRoundRectToPath(path, rc, 20, 10);
        bool bGeschlossen = true;
        auto pts = PfadPunkte(path, &bGeschlossen);
        EXPECT_FALSE(bGeschlossen);
        // The ends of the four arcs in order, then the line's end on the top edge.
        const std::pair<float, float> ecken[] = {{100, 20}, {110, 25}, {110, 65}, {100, 70},
                                                 {20, 70},  {10, 65},  {10, 25},  {20, 20}};
        size_t i = 0;
        for (const auto& e : ecken) {
            while (i < pts.size() && (std::fabs(pts[i].first - e.first) > 0.01f || std::fabs(pts[i].second - e.second) > 0.01f))
                ++i;
            EXPECT_LT(i, pts.size()) << "point " << e.first << ", " << e.second << " missing or out of order";
        }
        ASSERT_FALSE(pts.empty());
        EXPECT_FLOAT_EQ(pts.front().first, 100);
        EXPECT_FLOAT_EQ(pts.front().second, 20);
        EXPECT_FLOAT_EQ(pts.back().first, 100);
        EXPECT_FLOAT_EQ(pts.back().second, 20);
        Gdiplus::RectF bounds;
        path.GetBounds(&bounds);
        EXPECT_NEAR(bounds.X, 10, 0.01);
        EXPECT_NEAR(bounds.Y, 20, 0.01);
        EXPECT_NEAR(bounds.Width, 100, 0.01);
        EXPECT_NEAR(bounds.Height, 50, 0.01);
    }
}
