// The disabled look each theme gives a command icon, read back pixel by pixel,
// and the hook through which the icons reach the current theme.
#include "PaintTestUtil.h"

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <algorithm>
#include <memory>

namespace {

struct Rgba
{
    BYTE r, g, b, a;
};

// Opaque red, opaque white, light grey, blue at alpha 131.
const Rgba kSource[4] = {{255, 0, 0, 255}, {255, 255, 255, 255}, {0xF0, 0xF0, 0xF0, 255}, {0, 0, 255, 131}};

void MakeSourceIcon(CExtCmdIcon& icon)
{
    icon.Empty();
    const DWORD masks[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
    ASSERT_TRUE(icon.m_bmpNormal.CreateEmpty(4, 1, 32, masks));
    for (int x = 0; x < 4; ++x) {
        const BYTE bgra[4] = {kSource[x].b, kSource[x].g, kSource[x].r, kSource[x].a};
        ASSERT_TRUE(icon.m_bmpNormal.SetPixel(x, 0, bgra));
    }
}

Rgba PixelAt(const CExtBitmap& bmp, int x)
{
    BYTE bgra[4] = {};
    EXPECT_TRUE(bmp.GetPixel(x, 0, bgra));
    return Rgba{bgra[2], bgra[1], bgra[0], bgra[3]};
}

std::string Describe(const Rgba& p)
{
    char sz[64];
    sprintf(sz, "(%u,%u,%u a%u)", p.r, p.g, p.b, p.a);
    return sz;
}

void ExpectPixels(const CExtBitmap& bmp, const Rgba (&expected)[4], const char* name)
{
    ASSERT_EQ(bmp.GetSize().cx, 4) << name;
    EXPECT_EQ(bmp.GetBPP(), 32) << name;
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Describe(PixelAt(bmp, x)), Describe(expected[x])) << name << " pixel " << x;
}

// The Office 2003 family tints the grey g with the hue and saturation of its
// grey-text colour (1017).
Rgba Office2003Grey(CExtPaintManager& pm, BYTE g, BYTE a)
{
    double dHue = 0, dSat = 0;
    RGB2HLS(pm.GetColor(1017), &dHue, &dSat, NULL);
    COLORREF clr = HLS2RGB(dHue, g / 255.0, dSat);
    return Rgba{GetRValue(clr), GetGValue(clr), GetBValue(clr), a};
}

} // namespace

TEST(CmdIconDisabledImage, EachThemeBuildsItsOwnLook)
{
    // Base and native look: grey by weight, 25 % of the alpha.
    const Rgba greyLook[4] = {{76, 76, 76, 63}, {255, 255, 255, 63}, {240, 240, 240, 63}, {28, 28, 28, 32}};
    // XP look: white clear, everything darkened to black, lightened to mid-grey, half the alpha.
    const Rgba xpLook[4] = {{127, 127, 127, 127}, {127, 127, 127, 0}, {127, 127, 127, 127}, {127, 127, 127, 65}};
    const struct
    {
        CRuntimeClass* pClass;
        const Rgba* pExpected; // null: the Office 2003 family's look
    } cases[] = {
        {RUNTIME_CLASS(CExtPaintManager), greyLook},
        {RUNTIME_CLASS(CExtPaintManagerNativeXP), greyLook},
        {RUNTIME_CLASS(CExtPaintManagerXP), xpLook},
        {RUNTIME_CLASS(CExtPaintManagerOffice2003), NULL},
        {RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes), NULL},
        {RUNTIME_CLASS(CExtPaintManagerStudio2005), NULL},
        {RUNTIME_CLASS(CExtPaintManagerStudio2008), NULL},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), NULL},
        {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black), NULL},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CExtPaintManager> pm((CExtPaintManager*)c.pClass->CreateObject());
        ASSERT_TRUE(pm != nullptr);
        const char* name = c.pClass->m_lpszClassName;
        Rgba expected[4];
        if (c.pExpected != NULL) {
            std::copy(c.pExpected, c.pExpected + 4, expected);
        } else {
            ASSERT_NE(pm->GetScrollBarSkinColor(), COLORREF(-1)) << name;
            const BYTE a = (BYTE)(255 * (1.0 + pm->GetScrollBarSkinLightness()));
            const BYTE a131 = (BYTE)(255 * (131 / 255.0 * (1.0 + pm->GetScrollBarSkinLightness())));
            expected[0] = Office2003Grey(*pm, 76, a);
            expected[1] = Office2003Grey(*pm, 255, a);
            expected[2] = Office2003Grey(*pm, 240, a);
            expected[3] = Office2003Grey(*pm, 28, a131);
            // Grey as a disabled picture reads, whatever the look's own hue (the
            // Luna Blue looks' skin colour is a saturated blue).
            for (const Rgba& p : expected) {
                EXPECT_LE(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}), 16) << name << Describe(p);
            }
        }
        // Asked through the icon, as a menu or tool bar paints a disabled command.
        CExtCmdIcon icon;
        MakeSourceIcon(icon);
        const CExtBitmap& bmp = icon.GetStateBitmap(1, pm.get());
        ASSERT_EQ(&bmp, &icon.m_bmpDisabled) << name;
        ExpectPixels(icon.m_bmpDisabled, expected, name);
        // The main image is left as it was.
        EXPECT_EQ(Describe(PixelAt(icon.m_bmpNormal, 0)), Describe(kSource[0])) << name;
    }
}

TEST(CmdIconDisabledImage, AnIconsOwnDisabledImageStays)
{
    CExtPaintManagerXP xp;
    EXPECT_FALSE(xp.BuildIconDisabledImage(NULL));
    CExtCmdIcon icon;
    MakeSourceIcon(icon);
    ASSERT_TRUE(icon.m_bmpDisabled.CreateSolidColor(RGB(1, 2, 3), SIZE{4, 1}));
    icon.m_dwFlags |= 1;
    for (CExtPaintManager* pm : {(CExtPaintManager*)&xp, g_PaintManager.GetPaintManager()}) {
        EXPECT_FALSE(pm->BuildIconDisabledImage(&icon));
        icon.RegenerateStates(pm);
        EXPECT_EQ(icon.m_bmpDisabled.GetPixelColor(0, 0), RGB(1, 2, 3));
    }
}

TEST(CmdIconDisabledImage, IconsReachTheCurrentThemeAndDrawItsLook)
{
    ASSERT_TRUE(CExtCmdIcon::g_pfnBuildDisabledImage != NULL);
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerXP));
    CExtCmdIcon icon;
    MakeSourceIcon(icon);
    // Drawn disabled over white: the XP look's half-transparent mid-grey, the white pixel clear.
    CTestCanvas canvas(4, 1, RGB(255, 255, 255));
    icon.Paint(g_PaintManager.GetPaintManager(), canvas.hdc(), 0, 0, -1, -1, 1);
    const COLORREF clr = canvas.At(0, 0);
    EXPECT_NEAR(GetRValue(clr), 191, 1);
    EXPECT_TRUE(GetRValue(clr) == GetGValue(clr) && GetGValue(clr) == GetBValue(clr));
    EXPECT_EQ(canvas.At(1, 0), RGB(255, 255, 255));
    // Another theme drops the derived look and the next paint builds its own.
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManager));
    icon.OnGlobalPaintManagerChanged();
    EXPECT_TRUE(icon.m_bmpDisabled.IsEmpty());
    BYTE a = 0;
    EXPECT_EQ(icon.GetStateBitmap(1, g_PaintManager.GetPaintManager()).GetPixelColor(0, 0, &a), RGB(76, 76, 76));
    EXPECT_EQ(a, 63);
    canvas.Fill(RGB(255, 255, 255));
    icon.Paint(g_PaintManager.GetPaintManager(), canvas.hdc(), 0, 0, -1, -1, 1);
    EXPECT_NEAR(GetRValue(canvas.At(0, 0)), 76 * 63 / 255 + 255 - 63, 2);
}
