// The scroll bars' glyph skins: the pictures loaded from the program's data
// and the copy each theme colours, drawn and read back.
#include "PaintTestUtil.h"

#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <algorithm>
#include <memory>

namespace {

typedef CExtPaintManager::CExtScrollBarSkin Skin;

BYTE AlphaAt(const CExtBitmap& bmp, int x, int y)
{
    BYTE rgba[4] = {};
    EXPECT_TRUE(bmp.GetPixel(x, y, rgba));
    return rgba[3];
}

} // namespace

TEST(ScrollBarGlyphSkin, PicturesComeFromTheProgramsData)
{
    CExtPaintManager pm;
    Skin small, arrowOther, light, lightOther;
    ASSERT_TRUE(pm.LoadScrollBarSkin(&small, false, false));
    ASSERT_TRUE(pm.LoadScrollBarSkin(&arrowOther, true, false));
    ASSERT_TRUE(pm.LoadScrollBarSkin(&light, false, true));
    ASSERT_TRUE(pm.LoadScrollBarSkin(&lightOther, true, true));
    // Small pictures: 9 x 9, the magenta background transparent.
    for (Skin* p : {&small, &arrowOther}) {
        EXPECT_EQ(p->m_bmpSource.GetSize().cx, 9);
        EXPECT_EQ(p->m_bmpSource.GetSize().cy, 9);
        EXPECT_EQ(p->m_bmpSource.GetBPP(), 32);
        EXPECT_EQ(AlphaAt(p->m_bmpSource, 0, 0), 0);
        EXPECT_EQ(AlphaAt(p->m_bmpSource, 4, 2), 255); // glyph
    }
    // Light pictures: 11 x 11, the corners black at alpha 32.
    for (Skin* p : {&light, &lightOther}) {
        EXPECT_EQ(p->m_bmpSource.GetSize().cx, 11);
        for (POINT pt : {POINT{0, 0}, POINT{10, 0}, POINT{0, 10}, POINT{10, 10}}) {
            BYTE a = 0;
            EXPECT_EQ(p->m_bmpSource.GetPixelColor(pt.x, pt.y, &a), RGB(0, 0, 0));
            EXPECT_EQ(a, 32);
        }
        EXPECT_EQ(AlphaAt(p->m_bmpSource, 5, 5), 255);
    }
    // The alternative flag picks the other picture.
    EXPECT_NE(AlphaAt(small.m_bmpSource, 1, 1), AlphaAt(arrowOther.m_bmpSource, 1, 1));
    EXPECT_NE(light.m_bmpSource.GetPixelColor(1, 0), lightOther.m_bmpSource.GetPixelColor(1, 0));
    // Loading empties what the skin held before.
    small.m_bmpPrepared.AssignFromOther(small.m_bmpSource);
    ASSERT_TRUE(pm.LoadScrollBarSkin(&small, false, true));
    EXPECT_TRUE(small.m_bmpPrepared.IsEmpty());
    EXPECT_FALSE(pm.LoadScrollBarSkin(NULL, false, false));
}

TEST(ScrollBarGlyphSkin, EachThemeColoursItsCopyAndItDraws)
{
    enum Tint
    {
        kGrey,
        kAny,
        kSkinHue
    };
    struct Case
    {
        CRuntimeClass* pClass;
        int nAlpha; // of an opaque glyph pixel; -1: from the theme's skin colour and lightness
        Tint tint;
    } cases[] = {
        {RUNTIME_CLASS(CExtPaintManager), 63, kGrey},
        {RUNTIME_CLASS(CExtPaintManagerNativeXP), 63, kGrey},
        {RUNTIME_CLASS(CExtPaintManagerXP), 127, kAny},
        {RUNTIME_CLASS(CExtPaintManagerOffice2003), -1, kSkinHue},
        {RUNTIME_CLASS(CExtPaintManagerStudio2005), -1, kSkinHue},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R1), -1, kSkinHue},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black), -1, kSkinHue},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CExtPaintManager> pm((CExtPaintManager*)c.pClass->CreateObject());
        ASSERT_TRUE(pm != nullptr);
        const char* name = c.pClass->m_lpszClassName;
        Skin skin;
        ASSERT_TRUE(pm->LoadScrollBarSkin(&skin, false, false)) << name;
        ASSERT_TRUE(pm->InitScrollBarSkin(&skin)) << name;
        const CExtBitmap& bmp = skin.m_bmpPrepared;
        ASSERT_FALSE(bmp.IsEmpty()) << name;
        EXPECT_EQ(bmp.GetBPP(), 32) << name;
        // Without a skin colour the copy keeps 30 % of its alpha, else 1 + the skin lightness.
        const COLORREF clrSkin = pm->GetScrollBarSkinColor();
        int nAlpha = c.nAlpha >= 0             ? c.nAlpha
                     : clrSkin == COLORREF(-1) ? 76
                                               : (int)(255 * (1.0 + pm->GetScrollBarSkinLightness()));
        EXPECT_NEAR(AlphaAt(bmp, 4, 2), nAlpha, 1) << name;
        EXPECT_EQ(AlphaAt(bmp, 0, 0), 0) << name; // the background stays clear
        COLORREF clr = bmp.GetPixelColor(4, 2);
        if (c.tint == kGrey) {
            EXPECT_TRUE(GetRValue(clr) == GetGValue(clr) && GetGValue(clr) == GetBValue(clr)) << name;
        } else if (c.tint == kSkinHue && clrSkin != COLORREF(-1)) {
            double hSkin = 0, sSkin = 0, h = 0, s = 0;
            RGB2HLS(clrSkin, &hSkin, &sSkin, NULL);
            RGB2HLS(clr, &h, &s, NULL);
            if (sSkin > 0.05) { // a grey skin colour has no hue to take
                EXPECT_NEAR(h, hSkin, 0.05) << name;
            }
        }
        // Drawn over white: the glyph shows, the background does not.
        CTestCanvas canvas(9, 9, RGB(255, 255, 255));
        CExtBitmap copy(bmp);
        ASSERT_GE(copy.AlphaBlend(canvas.hdc(), 0, 0, 9, 9, 0, 0, 9, 9), 0) << name;
        EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255)) << name;
        COLORREF clrGlyph = canvas.At(4, 2);
        EXPECT_LT(GetRValue(clrGlyph) + GetGValue(clrGlyph) + GetBValue(clrGlyph), 3 * 255 - 30) << name;
    }
}

TEST(ScrollBarGlyphSkin, ALockedOrMissingSkinIsLeftAlone)
{
    CExtPaintManagerOffice2003 pm;
    EXPECT_FALSE(pm.InitScrollBarSkin(NULL));
    Skin skin;
    ASSERT_TRUE(pm.LoadScrollBarSkin(&skin, false, false));
    skin.m_dwFlags |= Skin::LOCKED;
    EXPECT_FALSE(pm.InitScrollBarSkin(&skin));
    EXPECT_TRUE(skin.m_bmpPrepared.IsEmpty());
    skin.m_dwFlags = 0;
    EXPECT_TRUE(pm.InitScrollBarSkin(&skin));
    EXPECT_FALSE(skin.m_bmpPrepared.IsEmpty());
}
