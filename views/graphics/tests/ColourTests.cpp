// The colour helpers of the graphics: luminance steps and the shadow blend.
#include "GraphicsTestUtil.h"
#include "views/graphics/GrafikTools.h"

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
