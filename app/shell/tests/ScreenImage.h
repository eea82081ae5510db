// Pictures of the screen: pixels read from the screen, kept as PNG files
// and compared with a tolerance; shared by the program tests and the screen
// tour.
#pragma once

#include <afxwin.h>
#include <afxgdiscope.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace programtest {

// The screen's pixels in a rectangle, row by row from the top (0x00RRGGBB).
inline std::vector<DWORD> ScreenPixels(const RECT& rc)
{
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    std::vector<DWORD> pixels((size_t)cx * cy);
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = NULL;
    HBITMAP hBmp = ::CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hBmp != NULL) {
        {
            CScopedSelect selBitmap(hMem, hBmp);
            ::BitBlt(hMem, 0, 0, cx, cy, hScreen, rc.left, rc.top, SRCCOPY);
        }
        memcpy(pixels.data(), pBits, pixels.size() * sizeof(DWORD));
        // The screen's top byte holds what the last painter left there (GDI+
        // leaves 0xFF): only the colour counts.
        for (DWORD& c : pixels)
            c &= 0xFFFFFF;
        ::DeleteObject(hBmp);
    }
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
    return pixels;
}

struct ScreenImage
{
    int cx = 0, cy = 0;
    std::vector<DWORD> pixels; // row by row from the top, 0x00RRGGBB
    bool Empty() const { return pixels.empty(); }
    DWORD At(int x, int y) const { return pixels[(size_t)y * cx + x]; }
};

// The screen in a rectangle.
inline ScreenImage ScreenImageOf(const RECT& rc)
{
    ScreenImage img;
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return img;
    img.cx = rc.right - rc.left;
    img.cy = rc.bottom - rc.top;
    img.pixels = ScreenPixels(rc);
    return img;
}

// A window as it shows on the screen; only its client area with bClient.
inline ScreenImage WindowImage(HWND hWnd, bool bClient = false)
{
    RECT rc = {};
    if (bClient) {
        ::GetClientRect(hWnd, &rc);
        ::MapWindowPoints(hWnd, NULL, (POINT*)&rc, 2);
    } else
        ::GetWindowRect(hWnd, &rc);
    return ScreenImageOf(rc);
}

// GDI+ for this process, started at the first use.
inline void StartGdiplus()
{
    static ULONG_PTR nToken = [] {
        ULONG_PTR n = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&n, &input, NULL);
        return n;
    }();
    (void)nToken;
}

inline std::wstring WidePath(const std::string& strPath)
{
    return std::wstring(strPath.begin(), strPath.end());
}

// Writes the picture as a PNG file; false when it could not.
inline bool SavePng(const ScreenImage& img, const std::string& strPath)
{
    if (img.Empty())
        return false;
    StartGdiplus();
    // GDI+'s PNG encoder.
    const CLSID clsidPng = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    Gdiplus::Bitmap bmp(img.cx, img.cy, img.cx * 4, PixelFormat32bppRGB, (BYTE*)img.pixels.data());
    return bmp.Save(WidePath(strPath).c_str(), &clsidPng, NULL) == Gdiplus::Ok;
}

// Reads a PNG file; empty when there is none or it cannot be read.
inline ScreenImage LoadPng(const std::string& strPath)
{
    ScreenImage img;
    if (::GetFileAttributesA(strPath.c_str()) == INVALID_FILE_ATTRIBUTES)
        return img;
    StartGdiplus();
    Gdiplus::Bitmap bmp(WidePath(strPath).c_str());
    Gdiplus::Rect rc(0, 0, (INT)bmp.GetWidth(), (INT)bmp.GetHeight());
    Gdiplus::BitmapData data = {};
    if (bmp.GetLastStatus() != Gdiplus::Ok || rc.Width <= 0 || rc.Height <= 0
        || bmp.LockBits(&rc, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &data) != Gdiplus::Ok)
        return img;
    img.cx = rc.Width;
    img.cy = rc.Height;
    img.pixels.resize((size_t)img.cx * img.cy);
    for (int y = 0; y < img.cy; y++) {
        const DWORD* pRow = (const DWORD*)((const BYTE*)data.Scan0 + (ptrdiff_t)y * data.Stride);
        for (int x = 0; x < img.cx; x++)
            img.pixels[(size_t)y * img.cx + x] = pRow[x] & 0xFFFFFF;
    }
    bmp.UnlockBits(&data);
    return img;
}

// Pixels of a picture that differ from the same pixel of the expected one by
// more than nDistance in a colour channel, outside the masked rectangles
// (picture coordinates). Pictures of another size differ in every pixel.
inline int DifferingPixels(const ScreenImage& img, const ScreenImage& expected, const std::vector<RECT>& masks,
                           int nDistance)
{
    if (img.cx != expected.cx || img.cy != expected.cy || img.Empty())
        return std::max(img.cx * img.cy, expected.cx * expected.cy);
    int n = 0;
    for (int y = 0; y < img.cy; y++)
        for (int x = 0; x < img.cx; x++) {
            const POINT pt = {x, y};
            if (std::any_of(masks.begin(), masks.end(), [&](const RECT& rc) { return ::PtInRect(&rc, pt) != FALSE; }))
                continue;
            const DWORD a = img.At(x, y), b = expected.At(x, y);
            for (int nShift : {0, 8, 16})
                if (abs((int)((a >> nShift) & 0xFF) - (int)((b >> nShift) & 0xFF)) > nDistance) {
                    n++;
                    break;
                }
        }
    return n;
}

} // namespace programtest
