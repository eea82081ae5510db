// A branding library for the program tests only: the pictures, the splash
// status style, the language and the default CAN type. Every picture is a
// plain magenta field with a white band, easy to find on screen and paper.
// The maker texts and the CAN-type list (objects of the program's own string
// and array types) are left out: the program then uses their fallbacks.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace {

int s_nSprache = -1;

Gdiplus::Bitmap* Bild(int cx, int cy)
{
    Gdiplus::Bitmap* pBild = new Gdiplus::Bitmap(cx, cy, PixelFormat32bppARGB);
    Gdiplus::Graphics g(pBild);
    Gdiplus::SolidBrush magenta(Gdiplus::Color(255, 200, 0, 160)), weiss(Gdiplus::Color(255, 255, 255, 255));
    g.FillRectangle(&magenta, 0, 0, cx, cy);
    g.FillRectangle(&weiss, 0, cy * 2 / 5, cx, cy / 5);
    return pBild;
}

} // namespace

// The library keeps every picture and font for the life of the process.
extern "C" __declspec(dllexport) Gdiplus::Image* GetSplashScreenBitmap()
{
    static Gdiplus::Bitmap* s_p = Bild(400, 240);
    return s_p;
}

extern "C" __declspec(dllexport) Gdiplus::Font* GetSplashScreenFont()
{
    static Gdiplus::Font* s_p = new Gdiplus::Font(L"Tahoma", 11, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    return s_p;
}

extern "C" __declspec(dllexport) Gdiplus::Color GetSplashScreenColor()
{
    return Gdiplus::Color(255, 255, 255, 255);
}

extern "C" __declspec(dllexport) Gdiplus::RectF GetSplashScreenStatusRect()
{
    return Gdiplus::RectF(10, 210, 380, 20);
}

extern "C" __declspec(dllexport) Gdiplus::Image* GetLogoBitmapMainFrame()
{
    static Gdiplus::Bitmap* s_p = Bild(149, 32);
    return s_p;
}

extern "C" __declspec(dllexport) Gdiplus::Image* GetLogoBitmapAboutDlg()
{
    static Gdiplus::Bitmap* s_p = Bild(120, 60);
    return s_p;
}

extern "C" __declspec(dllexport) Gdiplus::Image* GetLogoBitmapPrintDoc()
{
    static Gdiplus::Bitmap* s_p = Bild(300, 80);
    return s_p;
}

extern "C" __declspec(dllexport) int SetLanguage(int nSprache)
{
    s_nSprache = nSprache;
    return 1;
}

extern "C" __declspec(dllexport) int GetDefaultCanTyp()
{
    return 1;
}
