// A branding library for the tray's tests: the side bitmap of the tray menu
// (a colour fade above, the fixed lower part with the product name written
// upward and the maker's mark) and the language it was told.
#include <windows.h>
#include <gdiplus.h>

namespace {

const int kWidth = 22;
const int kHeight = 96;
const int kCuttingHeight = 78; // the fixed lower part; its first row is the one repeated

int s_nLanguage = -1;
Gdiplus::Bitmap* s_pBitmap = nullptr;

Gdiplus::Bitmap* MakeBitmap()
{
    using namespace Gdiplus;
    auto* pBitmap = new Bitmap(kWidth, kHeight, PixelFormat32bppARGB);
    Graphics g(pBitmap);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
    const Color top(255, 88, 140, 200), body(255, 24, 62, 120);
    int nUpper = kHeight - kCuttingHeight;
    LinearGradientBrush fade(Point(0, 0), Point(0, nUpper), top, body);
    g.FillRectangle(&fade, 0, 0, kWidth, nUpper);
    SolidBrush bodyBrush(body);
    g.FillRectangle(&bodyBrush, 0, nUpper, kWidth, kCuttingHeight);
    // A light edge on the right separates the strip from the items.
    Pen edge(Color(255, 150, 185, 225), 1.0f);
    g.DrawLine(&edge, kWidth - 1, 0, kWidth - 1, kHeight);
    // The name, written upward, ends above the mark.
    FontFamily family(L"Arial");
    Font font(&family, 15.0f, FontStyleBold, UnitPixel);
    SolidBrush white(Color(255, 255, 255, 255));
    g.TranslateTransform(2.0f, (REAL)(kHeight - 22));
    g.RotateTransform(-90.0f);
    g.DrawString(L"VELK", -1, &font, PointF(0.0f, 0.0f), &white);
    g.ResetTransform();
    // The mark: a ring with a dot, at the very bottom.
    Pen ring(Color(255, 255, 200, 60), 2.0f);
    g.DrawEllipse(&ring, 5, kHeight - 18, 11, 11);
    SolidBrush dot(Color(255, 255, 200, 60));
    g.FillEllipse(&dot, 9, kHeight - 14, 4, 4);
    return pBitmap;
}

} // namespace

extern "C" {
__declspec(dllexport) int SetLanguage(int nLanguage)
{
    s_nLanguage = nLanguage;
    return 1;
}
__declspec(dllexport) int TestGetLanguage()
{
    return s_nLanguage;
}
__declspec(dllexport) Gdiplus::Bitmap* GetTrayBitmap()
{
    if (s_pBitmap == nullptr)
        s_pBitmap = MakeBitmap();
    return s_pBitmap;
}
__declspec(dllexport) int GetTrayBitmapCuttingHeight()
{
    return kCuttingHeight;
}
}

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_DETACH && s_pBitmap != nullptr) {
        delete s_pBitmap;
        s_pBitmap = nullptr;
    }
    return TRUE;
}
