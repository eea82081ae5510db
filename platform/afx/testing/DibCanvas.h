// A drawing target of the tests: a 32-bit top-down DIB section selected into a
// memory DC, filled with one colour; pixels are read back directly.
#pragma once

#include <afx.h>
#include <afxwin.h>

namespace afxtest {

// A 32-bit top-down DIB section of w x h; its pixels in *ppBits.
inline HBITMAP MakeDib32(int w, int h, DWORD** ppBits)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    return ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, (void**)ppBits, NULL, 0);
}

struct DibCanvas
{
    HDC hDC = NULL;
    HBITMAP hBmp = NULL;
    HGDIOBJ hOld = NULL;
    DWORD* pBits = NULL;
    int cx = 0, cy = 0;

    DibCanvas(int w, int h, COLORREF clrFill = RGB(1, 2, 3)) : cx(w), cy(h)
    {
        hDC = ::CreateCompatibleDC(NULL);
        hBmp = MakeDib32(w, h, &pBits);
        hOld = ::SelectObject(hDC, hBmp);
        RECT rc = {0, 0, w, h};
        HBRUSH hBrush = ::CreateSolidBrush(clrFill);
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    }
    ~DibCanvas()
    {
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBmp);
        ::DeleteDC(hDC);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        DWORD v = pBits[y * cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Pixels of the colour inside the rectangle.
    int Count(COLORREF clr, const RECT& rc) const
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                n += At(x, y) == clr;
        return n;
    }
    // The window paints itself into the canvas (WM_PRINTCLIENT or WM_PRINT).
    void Print(HWND hWnd, UINT nMessage = WM_PRINTCLIENT, LPARAM lFlags = PRF_CLIENT | PRF_ERASEBKGND)
    {
        ::SendMessage(hWnd, nMessage, (WPARAM)hDC, lFlags);
        ::GdiFlush();
    }
};

} // namespace afxtest
