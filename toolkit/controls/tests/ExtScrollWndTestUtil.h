// Window helpers of the scroll window tests: a top-level host, a content painted in coloured blocks and pixel read-back.
#pragma once

#include <afxwin.h>
#include "platform/afx/testing/afxtest.h"

namespace swtest {

// A visible top-level window (topmost, so that screen pixels are its own)
// whose client area is cx x cy.
class CHost
{
public:
    CWnd wnd;
    CHost(int cx, int cy, int x = 40, int y = 40)
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        RECT rc = {x, y, x + cx, y + cy};
        wnd.CreateEx(WS_EX_TOPMOST, lpszClass, _T("Scroll test"), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rc, NULL, 0);
        afxtest::PumpPending();
    }
    ~CHost()
    {
        if (wnd.m_hWnd != NULL)
            wnd.DestroyWindow();
    }
};

// Content colour: blocks of 10 x 10 pixels, each with its own colour.
inline COLORREF BlockColor(int x, int y)
{
    int bx = x / 10, by = y / 10;
    return RGB((bx * 7 + 3) % 251, (by * 11 + 5) % 251, 0x5A);
}

// Fills the content rectangle (content coordinates) with the blocks.
inline void PaintBlocks(CDC& dc, int cx, int cy)
{
    for (int y = 0; y < cy; y += 10)
        for (int x = 0; x < cx; x += 10)
            dc.FillSolidRect(x, y, 10, 10, BlockColor(x, y));
}

// The pixel the window shows at a client point, read from the screen after
// a synchronous repaint. The display shows what a window painted only once
// its surface is flushed: with an expected colour the read is repeated for a
// while until it shows up.
inline COLORREF ScreenPixel(HWND hWnd, int x, int y, COLORREF clrExpected = CLR_INVALID)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    COLORREF clr = CLR_INVALID;
    for (int i = 0; i < 40; i++) {
        ::GdiFlush();
        afxtest::PumpPending();
        HDC hScreen = ::GetDC(NULL);
        clr = ::GetPixel(hScreen, pt.x, pt.y);
        ::ReleaseDC(NULL, hScreen);
        if (clrExpected == CLR_INVALID || clr == clrExpected)
            break;
        ::Sleep(25);
    }
    return clr;
}

// The pixel WM_PRINTCLIENT draws at a client point.
inline COLORREF PrintedPixel(HWND hWnd, int x, int y, LPARAM lFlags = PRF_CLIENT)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, rc.right, rc.bottom);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::PatBlt(hMem, 0, 0, rc.right, rc.bottom, BLACKNESS);
    ::SendMessage(hWnd, WM_PRINTCLIENT, (WPARAM)hMem, lFlags);
    COLORREF clr = ::GetPixel(hMem, x, y);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    return clr;
}

inline SCROLLINFO BarInfo(HWND hWnd, int nBar)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ::GetScrollInfo(hWnd, nBar, &si);
    return si;
}

} // namespace swtest
