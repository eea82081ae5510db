/*
 * Drawing code is run against an off-screen bitmap and judged by its pixels: Zeichne returns the
 * finished picture, Pixel takes single colours from it, and the colour predicates sort them with
 * margins wide enough for shades. Pictures are also written to disk on request, with the language
 * taken from the environment and the encoder from the export code.
 */
#include "GraphicsTestUtil.h"

#include <vector>
#include "graphics/GrafikExport.h"

std::unique_ptr<Gdiplus::Bitmap> Zeichne(int cx, int cy, const std::function<void(Gdiplus::Graphics&)>& fn)
{
    auto bild = std::make_unique<Gdiplus::Bitmap>(cx, cy, PixelFormat32bppARGB);
    Gdiplus::Graphics g(bild.get());
    // A new ARGB bitmap is fully transparent; Pixel drops alpha, so unpainted spots would read as
    // black.
    g.Clear(Gdiplus::Color(255, 255, 255, 255));
    fn(g);
    return bild;
}

COLORREF Pixel(Gdiplus::Bitmap& bild, int x, int y)
{
    Gdiplus::Color c;
    bild.GetPixel(x, y, &c);
    return RGB(c.GetR(), c.GetG(), c.GetB());
}

int Abstand(COLORREF a, COLORREF b)
{
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

bool IstGruen(COLORREF c)
{
    // RGB(0, 130, 60) passes, while RGB(100, 130, 60) fails for its red.
    return GetGValue(c) > 120 && GetGValue(c) > GetRValue(c) + 60 && GetGValue(c) > GetBValue(c) + 60;
}

bool IstRot(COLORREF c)
{
    return GetRValue(c) > 150 && GetRValue(c) > GetGValue(c) + 80 && GetRValue(c) > GetBValue(c) + 80;
}

bool IstDunkel(COLORREF c)
{
    return GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90;
}

std::string Sprache()
{
    const char* p = getenv("VELK_LANG");
    return p != NULL ? p : "de";
}

void SpeichereBild(Gdiplus::Bitmap& bild, const char* pszName)
{
    const char* pszDir = getenv("VELK_SHOT_DIR");
    if (pszDir == NULL)
        return;
    std::string path = std::string(pszDir) + "\\" + Sprache() + "." + pszName + ".png";
    CLSID clsid;
    ASSERT_TRUE(GetGrafikEncoder(path.c_str(), &clsid));
    std::wstring w(path.begin(), path.end());
    EXPECT_EQ(bild.Save(w.c_str(), &clsid, NULL), Gdiplus::Ok);
}

TestProjekt::TestProjekt(int nKnoten)
{
    doc.CreateDocDaten(1);
    for (int i = 0; i < nKnoten; i++)
        Liste()->Add(new TestKnoten(0x100 + i));
}
