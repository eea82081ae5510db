// Text must reach the pixels under Wine: GDI with the dialog fonts and GDI+ with
// the fonts the program's graphics use (these need the prefix's font replacements).
#include <afxbase.h>
#include <vector>
#include <gdiplus.h>
#include <gtest/gtest.h>

namespace {

// Checks that text really leaves pixels, with GDI and with GDI+. Each test draws black text on a
// fresh white Canvas, a bitmap in memory, and then counts the dark pixels by copying the bitmap
// out as 32-bit values. A font that draws nothing leaves the count at 0, and a failed copy gives
// -1, so both fail the test for more than 20.
int CountDarkPixels(HDC dc, HBITMAP bmp, int w, int h)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height asks for rows from top to bottom.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> px(static_cast<size_t>(w) * h);
    if (!GetDIBits(dc, bmp, 0, h, px.data(), &bi, DIB_RGB_COLORS))
        return -1;
    int dark = 0;
    // The low byte is blue, which is enough for black on white: 0x00FFFFFF gives 0xFF and is
    // light, 0 is dark.
    for (DWORD p : px)
        if ((p & 0xFF) < 0x80)
            ++dark;
    return dark;
}

// Owns its GDI handles. The members are initialized in the order they are declared, and each needs
// the ones before it, so they must not be rearranged.
struct Canvas
{
    static constexpr int W = 200, H = 40;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with it would be monochrome too.
    HBITMAP bmp = CreateCompatibleBitmap(screen, W, H);
    HGDIOBJ old = SelectObject(dc, bmp);
    Canvas()
    {
        RECT rc = {0, 0, W, H};
        // A new bitmap has undefined contents; without the white fill the dark count would mean
        // nothing.
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas()
    {
        // The bitmap has to leave the DC before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    int Dark()
    {
        // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out for the
        // count and put back.
        SelectObject(dc, old);
        int n = CountDarkPixels(dc, bmp, W, H);
        SelectObject(dc, bmp);
        return n;
    }
};

} // namespace

TEST(Rendering, GdiDrawsTextInDialogFonts)
{
    for (const char* face : {"Tahoma", "MS Sans Serif", "Arial"}) {
        Canvas c;
        HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ oldFont = SelectObject(c.dc, font);
        char used[LF_FACESIZE] = {};
        // Asks which face the font mapper really chose, since CreateFont also succeeds for a
        // missing font.
        GetTextFaceA(c.dc, LF_FACESIZE, used);
        if (strcmp(face, "MS Sans Serif") != 0) { // Wine has only a substitute for it
            EXPECT_STREQ(used, face);
        }
        TextOutA(c.dc, 2, 2, "Prüfprotokoll", 13);
        // The font, too, must be deselected before it is deleted.
        SelectObject(c.dc, oldFont);
        DeleteObject(font);
        EXPECT_GT(c.Dark(), 20) << face;
    }
}

TEST(Rendering, GdiplusFindsProgramFonts)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    for (const wchar_t* face : {L"Arial", L"Times New Roman", L"Courier New", L"Tahoma"}) {
        Canvas c;
        {
            // The inner block ends the Graphics object before Dark() takes the bitmap out of the
            // DC.
            Gdiplus::Graphics g(c.dc);
            Gdiplus::FontFamily family(face);
            EXPECT_EQ(family.GetLastStatus(), Gdiplus::Ok);
            Gdiplus::Font font(&family, 12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
            Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 0, 0));
            g.DrawString(L"Quality 98 %", -1, &font, Gdiplus::PointF(2.0f, 2.0f), &brush);
        }
        EXPECT_GT(c.Dark(), 20) << "GDI+ drew no text with the font";
    }
    // Comes last, when the GDI+ objects of the loop are already destroyed.
    Gdiplus::GdiplusShutdown(token);
}
