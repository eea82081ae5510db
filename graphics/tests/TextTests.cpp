// Texts and gradient fills drawn onto a picture whose pixels the drawing
// registered: each ends as GDI+ draws it there, whatever the same drawing did
// before over other pixels.
#include "GraphicsTestUtil.h"
#include "graphics/GrafikTools.h"

#include <memory>
#include <vector>

namespace {

// A background of cx x cy: a gradient with a pattern of clear and
// translucent pixels, varied by nArt.
std::vector<DWORD> Hintergrund(int cx, int cy, int nArt)
{
    std::vector<DWORD> a((size_t)cx * cy);
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++) {
            const DWORD r = (DWORD)(x * 255 / cx), g = (DWORD)(y * 255 / cy), b = (DWORD)((x * 7 + y * 13 + nArt * 50) & 0xFF);
            const int nWahl = (x / 5 + y / 3 + nArt) % 7;
            const DWORD dwAlpha = nArt == 0 ? 0xFF : nWahl == 0 ? 0 : nWahl == 1 ? 0x60 : 0xFF;
            a[(size_t)y * cx + x] = dwAlpha << 24 | r << 16 | g << 8 | b;
        }
    return a;
}

} // namespace

TEST(GrafikText, TextOnARegisteredPictureEndsAsDrawnDirectly)
{
    const int cx = 160, cy = 90;
    CGrafikFont normal(11.0f), fett(11.0f, Gdiplus::FontStyleBold);
    struct Fall
    {
        const char* pszText;
        bool bFett;
        bool bRechteck;  // in a layout rectangle, else at a point
        float fDrehung;
        Gdiplus::ARGB crPinsel;
    };
    const Fall aFaelle[] = {
        {"0x7FF", false, true, 0, Gdiplus::Color::MakeARGB(255, 0, 0, 0)},
        {"0x7FF", false, true, 0, Gdiplus::Color::MakeARGB(255, 40, 90, 200)},
        {"0x7FF", false, true, 0, Gdiplus::Color::MakeARGB(128, 200, 30, 30)},
        {"Wert 12 % lang genug zum Umbruch", false, true, 0, Gdiplus::Color::MakeARGB(255, 0, 0, 0)},
        {"Messwert", true, true, 0, Gdiplus::Color::MakeARGB(255, 0, 0, 0)},
        {"Timeout", true, false, -90, Gdiplus::Color::MakeARGB(255, 255, 0, 0)},
        {"100%", false, false, 0, Gdiplus::Color::MakeARGB(255, 0, 0, 0)},
        {"0x123", false, false, -90, Gdiplus::Color::MakeARGB(255, 0, 0, 0)},
    };
    auto zeichne = [&](Gdiplus::Graphics& g, const Fall& f) {
        Gdiplus::SolidBrush pinsel{Gdiplus::Color(f.crPinsel)};
        const Gdiplus::Font* pFont = f.bFett ? fett.Get() : normal.Get();
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        if (f.bRechteck) {
            DrawGrafikText(g, f.pszText, pFont, Gdiplus::RectF(37.5f, 20, 44, 30), &pinsel, Gdiplus::StringAlignmentCenter,
                           Gdiplus::StringAlignmentNear);
            return;
        }
        const Gdiplus::GraphicsState st = g.Save();
        g.TranslateTransform(80, 60);
        g.RotateTransform(f.fDrehung);
        DrawGrafikText(g, f.pszText, pFont, Gdiplus::PointF(0, 0), &pinsel, Gdiplus::StringAlignmentFar,
                       Gdiplus::StringAlignmentCenter);
        g.Restore(st);
    };
    // The text on background nArt, drawn on a registered picture or not.
    auto bild = [&](const Fall& f, int nArt, bool bZiel) {
        std::vector<DWORD> a = Hintergrund(cx, cy, nArt);
        Gdiplus::Bitmap b(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)a.data());
        {
            Gdiplus::Graphics g(&b);
            if (bZiel) {
                CGrafikZiel ziel(g, a.data(), cx, cy);
                zeichne(g, f);
            } else
                zeichne(g, f);
        }
        return a;
    };
    for (const Fall& f : aFaelle) {
        SCOPED_TRACE(::testing::Message() << f.pszText << (f.bFett ? " bold" : "") << (f.bRechteck ? " in a rectangle" : " at a point")
                                          << " turned " << f.fDrehung << " brush " << std::hex << f.crPinsel);
        // First over one background, again over it, over others and over the first again.
        for (int nArt : {0, 0, 1, 2, 1, 0, 3}) {
            SCOPED_TRACE(::testing::Message() << "background " << nArt);
            const std::vector<DWORD> aDirekt = bild(f, nArt, false), aZiel = bild(f, nArt, true);
            EXPECT_NE(aDirekt, Hintergrund(cx, cy, nArt)) << "the text draws nothing";
            int nAnders = 0;
            for (size_t i = 0; i < aDirekt.size(); i++)
                nAnders += aDirekt[i] != aZiel[i];
            EXPECT_EQ(nAnders, 0);
        }
    }
}

// Only the picture registered for the graphics counts: another graphics over
// the same pixels draws its text itself, and after the registration ends the
// text is drawn as before.
TEST(GrafikText, OnlyTheRegisteredGraphicsUsesItsPicture)
{
    const int cx = 100, cy = 60;
    CGrafikFont normal(11.0f);
    Gdiplus::SolidBrush schwarz(Gdiplus::Color(255, 0, 0, 0));
    std::vector<DWORD> aLeer((size_t)cx * cy, 0xFFFFFFFF), a = aLeer, aAnderes = aLeer;
    Gdiplus::Bitmap b(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)a.data());
    Gdiplus::Bitmap bAnderes(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)aAnderes.data());
    Gdiplus::Graphics g(&b), gAnderes(&bAnderes);
    {
        // Registered with the other picture's pixels: g's text must still land in g's own.
        CGrafikZiel ziel(gAnderes, aAnderes.data(), cx, cy);
        DrawGrafikText(g, "0x7FF", normal.Get(), Gdiplus::RectF(10, 10, 60, 20), &schwarz);
        DrawGrafikText(gAnderes, "0x7FF", normal.Get(), Gdiplus::RectF(10, 10, 60, 20), &schwarz);
    }
    EXPECT_NE(a, aLeer);
    EXPECT_EQ(a, aAnderes);
    std::vector<DWORD> aVorher = a;
    DrawGrafikText(g, "0x7FF", normal.Get(), Gdiplus::RectF(10, 40, 60, 20), &schwarz);
    EXPECT_NE(a, aVorher);
}

// Gradient fills on a registered picture end as filled directly, over the
// same pixels again and over others, for whole and fractional rectangles.
TEST(GrafikText, GradientOnARegisteredPictureEndsAsFilledDirectly)
{
    const int cx = 120, cy = 80;
    struct Fall
    {
        Gdiplus::RectF rcVerlauf, rcFlaeche;
        Gdiplus::ARGB cr1, cr2;
        Gdiplus::LinearGradientMode mode;
        bool bGanz;  // the int rectangles' fill
    };
    const Fall aFaelle[] = {
        {{29, 20, 20, 50}, {30, 20, 18, 50}, 0xFF78FF78, 0xFF00B400, Gdiplus::LinearGradientModeHorizontal, true},
        {{29, 20, 20, 50}, {30, 20, 18, 50}, 0xFFFFFF50, 0xFFF7C600, Gdiplus::LinearGradientModeHorizontal, true},
        {{10.5f, 7.25f, 91, 38}, {10.5f, 7.25f, 91, 38}, 0xFFFFFFFF, 0xFF979795, Gdiplus::LinearGradientModeForwardDiagonal, false},
        {{10.5f, 7.25f, 91, 38}, {10.5f, 7.25f, 91, 38}, 0x80FFFFFF, 0x40202080, Gdiplus::LinearGradientModeVertical, false},
    };
    auto fuelle = [](Gdiplus::Graphics& g, const Fall& f, bool bGemerkt) {
        const Gdiplus::Color c1(f.cr1), c2(f.cr2);
        if (f.bGanz) {
            const Gdiplus::Rect rcV((INT)f.rcVerlauf.X, (INT)f.rcVerlauf.Y, (INT)f.rcVerlauf.Width, (INT)f.rcVerlauf.Height);
            const Gdiplus::Rect rcF((INT)f.rcFlaeche.X, (INT)f.rcFlaeche.Y, (INT)f.rcFlaeche.Width, (INT)f.rcFlaeche.Height);
            if (bGemerkt)
                FillGrafikVerlauf(g, rcV, c1, c2, f.mode, rcF);
            else {
                Gdiplus::LinearGradientBrush b(rcV, c1, c2, f.mode);
                g.FillRectangle(&b, rcF);
            }
        } else if (bGemerkt)
            FillGrafikVerlauf(g, f.rcVerlauf, c1, c2, f.mode, f.rcFlaeche);
        else {
            Gdiplus::LinearGradientBrush b(f.rcVerlauf, c1, c2, f.mode);
            g.FillRectangle(&b, f.rcFlaeche);
        }
    };
    for (const Fall& f : aFaelle) {
        SCOPED_TRACE(::testing::Message() << "mode " << f.mode << " colours " << std::hex << f.cr1 << " " << f.cr2);
        for (int nArt : {0, 0, 1, 2, 0, 3}) {
            SCOPED_TRACE(::testing::Message() << "background " << nArt);
            std::vector<DWORD> aDirekt = Hintergrund(cx, cy, nArt), aZiel = aDirekt;
            {
                Gdiplus::Bitmap b(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)aDirekt.data());
                Gdiplus::Graphics g(&b);
                fuelle(g, f, false);
            }
            {
                Gdiplus::Bitmap b(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)aZiel.data());
                Gdiplus::Graphics g(&b);
                CGrafikZiel ziel(g, aZiel.data(), cx, cy);
                fuelle(g, f, true);
            }
            EXPECT_NE(aDirekt, Hintergrund(cx, cy, nArt));
            EXPECT_EQ(aDirekt, aZiel);
        }
    }
}

// A picture of many texts new to it ends as drawn directly, every text in it.
TEST(GrafikText, APictureOfManyNewTextsEndsAsDrawnDirectly)
{
    const int cx = 200, cy = 120;
    CGrafikFont normal(11.0f);
    Gdiplus::SolidBrush schwarz(Gdiplus::Color(255, 0, 0, 0));
    auto bild = [&](bool bZiel) {
        std::vector<DWORD> a = Hintergrund(cx, cy, 1);
        Gdiplus::Bitmap b(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)a.data());
        Gdiplus::Graphics g(&b);
        std::unique_ptr<CGrafikZiel> pZiel(bZiel ? new CGrafikZiel(g, a.data(), cx, cy) : nullptr);
        for (int i = 0; i < 12; i++) {
            CString str;
            str.Format("0x%03X", 0x700 + i * 7);
            DrawGrafikText(g, str, normal.Get(), Gdiplus::RectF((float)(i % 4) * 50, (float)(i / 4) * 40, 48, 38),
                           &schwarz);
        }
        return a;
    };
    const std::vector<DWORD> aDirekt = bild(false);
    EXPECT_EQ(bild(true), aDirekt);
    EXPECT_EQ(bild(true), aDirekt);
}
