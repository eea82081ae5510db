// A branding library for the program tests only: the pictures, the splash
// status style, the language, the maker texts and the CAN types. Every
// picture is a plain magenta field with a white band, easy to find on screen
// and paper. The texts and the type list are the program's own string and
// array types: the library is built with the program's compiler, runtime and
// framework, as a maker's library must be.
#include <afx.h>
#include <objidl.h>
#include <gdiplus.h>

#include "base/LogoDLL.h"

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
    return CANTYP_CAN;
}

// Returned by value through the caller's storage; the language the program
// told picks the text.
extern "C" __declspec(dllexport) CString GetHerstellerText()
{
    return s_nSprache == 0 ? CString("Testhersteller Logo GmbH") : CString("Test Maker Logo Ltd.");
}

extern "C" __declspec(dllexport) CString GetFirmenAnschrift()
{
    return CString("Musterweg 1\r\n12345 Beispielstadt");
}

extern "C" __declspec(dllexport) CString GetInternetAdresse()
{
    return CString("https://logo.example.com/");
}

extern "C" __declspec(dllexport) CString GetEMailAdresse()
{
    return CString("service@logo.example.com");
}

// The plain CAN type and CANopen; the library keeps the list.
extern "C" __declspec(dllexport) const CDynamicArray<CLogoDLL::_ENUM_CANTYP>* GetAvailableCanTyps()
{
    static CDynamicArray<CLogoDLL::_ENUM_CANTYP> s_Typen;
    if (s_Typen.GetSize() == 0) {
        s_Typen.Add(CANTYP_CAN);
        s_Typen.Add(CANTYP_CANOPEN);
    }
    return &s_Typen;
}
