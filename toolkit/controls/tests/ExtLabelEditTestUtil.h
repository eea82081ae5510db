// Helpers of the label, edit and subclassing tests.
#pragma once

#include <afxwin.h>

#include <array>
#include <vector>

#include "platform/afx/testing/afxtest.h"
#include "toolkit/paint/ExtPaintManagerRecorder.h"

namespace lbltest {

// A 32-bit top-down DIB section that a window prints itself into.
struct PrintTarget
{
    HDC hDC = NULL;
    HBITMAP hBmp = NULL;
    HGDIOBJ hOld = NULL;
    DWORD* pBits = NULL;
    int cx = 0, cy = 0;
    PrintTarget(int w, int h, COLORREF clrFill = RGB(1, 2, 3)) : cx(w), cy(h)
    {
        HDC hScreen = ::GetDC(NULL);
        hDC = ::CreateCompatibleDC(hScreen);
        ::ReleaseDC(NULL, hScreen);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        hBmp = ::CreateDIBSection(hDC, &bi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
        hOld = ::SelectObject(hDC, hBmp);
        RECT rc = { 0, 0, w, h };
        HBRUSH hBr = ::CreateSolidBrush(clrFill);
        ::FillRect(hDC, &rc, hBr);
        ::DeleteObject(hBr);
    }
    ~PrintTarget()
    {
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBmp);
        ::DeleteDC(hDC);
    }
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
    void Print(HWND hWnd, UINT nMessage = WM_PRINTCLIENT, LPARAM lFlags = PRF_CLIENT | PRF_ERASEBKGND)
    {
        ::SendMessage(hWnd, nMessage, (WPARAM)hDC, lFlags);
        ::GdiFlush();
    }
};

// A rectangle as a comparable value (left, top, right, bottom).
inline std::array<LONG, 4> R(const RECT& rc)
{
    return { rc.left, rc.top, rc.right, rc.bottom };
}
inline std::array<LONG, 4> R(LONG l, LONG t, LONG r, LONG b)
{
    return { l, t, r, b };
}

// Installs a fresh theme for one test; afterwards a theme of the class installed before (else the default).
template <class PM> struct ThemeScope
{
    PM* pPM;
    CRuntimeClass* pPrevClass;
    ThemeScope()
        : pPM(new PM), pPrevClass(g_PaintManager.IsInstalled() ? g_PaintManager->GetRuntimeClass() : NULL)
    {
        g_PaintManager.InstallPaintManager(pPM);
    }
    ~ThemeScope()
    {
        if (pPrevClass == NULL || !g_PaintManager.InstallPaintManagerClass(pPrevClass))
            g_PaintManager.InstallPaintManager(NULL);
    }
};

} // namespace lbltest
