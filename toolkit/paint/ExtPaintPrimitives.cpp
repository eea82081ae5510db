// Theme-independent drawing and window helpers.
#include "toolkit/paint/ExtPaintManager.h"
#include <afxgdiscope.h>

#include "toolkit/core/ExtBitmap.h"

#include <algorithm>
#include <string>
#include <vector>

// Supplies the themes with drawing and window helpers: gradients, marks, icons made in memory,
// monitor areas, window captures and text with access keys. Most functions stand alone and work on
// a DC or window handle passed in. The text part is the connected one: StripPrefix and
// GetDrawnAdvances prepare a line, DrawTextWithMnemonic draws it with its underline, and the
// replacement procedures for platform statics and buttons build on them. Those procedures forward
// to the platform procedure kept in a global, which ReplaceClassProc must have stored first.
// Functions returning a bitmap or icon leave it to the caller to destroy.
static int DcBitsPerPixel(HDC hDC)
{
    return ::GetDeviceCaps(hDC, BITSPIXEL) * ::GetDeviceCaps(hDC, PLANES);
}

// An opaque empty text output fills with the nearest solid colour, whereas a solid brush may be
// dithered on a palette display. The caller asks for the brush at 8 bits per pixel or less, so
// that neighbouring bands can still differ there.
static void FillBand(HDC hDC, const RECT& rc, COLORREF clr, bool bSolidFill)
{
    if (bSolidFill) {
        COLORREF clrOld = ::SetBkColor(hDC, clr);
        ::ExtTextOut(hDC, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
        ::SetBkColor(hDC, clrOld);
    } else {
        HBRUSH hBrush = ::CreateSolidBrush(clr);
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    }
}

// Horizontally clrA is at the left and clrB at the right; vertically clrA is at the bottom and
// clrB at the top. The system's gradient call does the work where present, and otherwise the area
// is split into at most nBandLimit plain bands.
void CExtPaintManager::PaintGradientRect(CDC& dc, const RECT& rc, COLORREF clrA, COLORREF clrB, bool bVertical,
                                         UINT nBandLimit)
{
    HDC hDC = dc.GetSafeHdc();
    if (hDC == NULL)
        return;
    if (g_PaintManager.m_pfnGradientFill != NULL && g_PaintManager.IsWinNT()) {
        // The system call runs from the first vertex, at the top, to the second, at the bottom, so
        // the colours change places to keep clrA at the bottom.
        if (bVertical)
            std::swap(clrA, clrB);
        TRIVERTEX v[2];
        v[0].x = rc.left;
        v[0].y = rc.top;
        // Vertex colours have 16 bits per channel, so each 8-bit value moves to the high byte:
        // 0x80 becomes 0x8000.
        v[0].Red = (COLOR16)(GetRValue(clrA) << 8);
        v[0].Green = (COLOR16)(GetGValue(clrA) << 8);
        v[0].Blue = (COLOR16)(GetBValue(clrA) << 8);
        v[0].Alpha = 0;
        v[1].x = rc.right;
        v[1].y = rc.bottom;
        v[1].Red = (COLOR16)(GetRValue(clrB) << 8);
        v[1].Green = (COLOR16)(GetGValue(clrB) << 8);
        v[1].Blue = (COLOR16)(GetBValue(clrB) << 8);
        v[1].Alpha = 0;
        GRADIENT_RECT gr = {0, 1};
        typedef BOOL(WINAPI * PFN)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
        ((PFN)(void (*)())g_PaintManager.m_pfnGradientFill)(hDC, v, 2, &gr, 1,
                                                            bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
        return;
    }
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return;
    const int nExtent = bVertical ? rc.bottom - rc.top : rc.right - rc.left;
    // No more bands than pixels: an extent of 100 with a limit of 64 gives 64 bands, an extent of
    // 10 gives 10.
    int nBands = (int)std::min<UINT>(nBandLimit, (UINT)nExtent);
    const int nBpp = DcBitsPerPixel(hDC);
    // With few colours a band should be at least 4 pixels wide. 100 pixels in 64 bands give 1
    // each, so the count drops to 25. Below 4 pixels the count becomes 0 and nothing is painted.
    if (nBpp <= 8 && nBands > 0 && nExtent / nBands < 4)
        nBands = nExtent / 4;
    if (nBands <= 0)
        return;
    // The edge where the previous band ended. Each band starts there, so rounding can leave
    // neither gap nor overlap.
    int nPrev = bVertical ? rc.bottom : rc.left;
    for (int n = 0; n < nBands; ++n) {
        // The first band has clrA exactly, while the last stops one step short of clrB: a channel
        // going from 0 to 200 in 4 bands takes 0, 50, 100 and 150.
        COLORREF clr = RGB((GetRValue(clrA) * (nBands - n) + GetRValue(clrB) * n) / nBands,
                           (GetGValue(clrA) * (nBands - n) + GetGValue(clrB) * n) / nBands,
                           (GetBValue(clrA) * (nBands - n) + GetBValue(clrB) * n) / nBands);
        RECT band = rc;
        if (bVertical) {
            // Vertical bands are laid from the bottom up. The last one is stretched to the edge of
            // rc, whatever the rounding left over.
            int nTop = (n == nBands - 1) ? rc.top : rc.bottom - ::MulDiv(n, nExtent, nBands) - 1;
            band.top = nTop;
            band.bottom = nPrev;
            nPrev = nTop;
        } else {
            // With 100 pixels in 25 bands the first band ends 1 pixel from the left, the second at
            // 5 and the third at 9; the last takes the remaining 7 pixels.
            int nRight = (n == nBands - 1) ? rc.right : rc.left + ::MulDiv(n, nExtent, nBands) + 1;
            band.left = nPrev;
            band.right = nRight;
            nPrev = nRight;
        }
        if (band.left < band.right && band.top < band.bottom)
            FillBand(hDC, band, clr, nBpp > 8);
    }
}

// clrA is at the top or left, clrB at the split and clrC at the bottom or right, so unlike
// PaintGradientRect the colours are given top first for a vertical gradient too. The split lies at
// nSplitNum / nSplitDenom of the extent: 1 / 3 of 90 pixels puts it at 30. nSplitDenom must not be
// 0.
void CExtPaintManager::PaintGradientRectTwoStep(CDC& dc, const RECT& rc, COLORREF clrA, COLORREF clrB, COLORREF clrC,
                                                bool bVertical, int nSplitNum, int nSplitDenom, UINT nBandLimit)
{
    RECT r1 = rc, r2 = rc;
    if (bVertical) {
        int y = rc.top + ::MulDiv(rc.bottom - rc.top, nSplitNum, nSplitDenom);
        r1.bottom = r2.top = y;
        // The vertical primitive puts its first colour at the bottom.
        PaintGradientRect(dc, r1, clrB, clrA, true, nBandLimit);
        PaintGradientRect(dc, r2, clrC, clrB, true, nBandLimit);
    } else {
        int x = rc.left + ::MulDiv(rc.right - rc.left, nSplitNum, nSplitDenom);
        r1.right = r2.left = x;
        PaintGradientRect(dc, r1, clrA, clrB, false, nBandLimit);
        PaintGradientRect(dc, r2, clrB, clrC, false, nBandLimit);
    }
}

// ---- marks ----

static COLORREF ShadowOf(HDC hDC, COLORREF clr)
{
    // Each channel is inverted, so black gives white and RGB(10, 20, 30) gives RGB(245, 235, 225),
    // then matched to a colour the device can show.
    return ::GetNearestColor(hDC, RGB(255 - GetRValue(clr), 255 - GetGValue(clr), 255 - GetBValue(clr)));
}

// (x, y) is the top left of a cell of 7 by 7 pixels. Three columns go down to the right and four
// go up, each with two pixels of the mark above one of shadow. The lowest shadow pixel is at (x +
// 2, y + 6).
void PaintCheckMark(CDC& dc, int x, int y, COLORREF clr)
{
    HDC hDC = dc.GetSafeHdc();
    COLORREF clrShadow = ShadowOf(hDC, clr);
    for (int i = 0; i < 3; ++i) {
        ::SetPixel(hDC, x + i, y + i + 2, clr);
        ::SetPixel(hDC, x + i, y + i + 3, clr);
        ::SetPixel(hDC, x + i, y + i + 4, clrShadow);
    }
    for (int i = 0; i < 4; ++i) {
        ::SetPixel(hDC, x + 3 + i, y + 3 - i, clr);
        ::SetPixel(hDC, x + 3 + i, y + 4 - i, clr);
        ::SetPixel(hDC, x + 3 + i, y + 5 - i, clrShadow);
    }
}

static void PaintDot(CDC& dc, int x, int y, COLORREF clr, bool bEllipse)
{
    HDC hDC = dc.GetSafeHdc();
    COLORREF clrShadow = ShadowOf(hDC, clr);
    const COLORREF arrClr[2] = {clrShadow, clr};
    const int arrOff[2] = {1, 0};
    // The shadow goes first, one pixel down and right, and the mark then covers all of it but its
    // lower right edge. Together they take up 7 by 7 pixels.
    for (int k = 0; k < 2; ++k) {
        CScopedGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, arrClr[k]));
        CScopedGdiObject<HBRUSH> brush(::CreateSolidBrush(arrClr[k]));
        // Declared after the pen and brush, so the selections end before these are deleted; GDI
        // does not delete a pen or brush that is still selected.
        CScopedSelect selPen(hDC, pen), selBrush(hDC, brush);
        int l = x + arrOff[k], t = y + arrOff[k];
        if (bEllipse)
            ::Ellipse(hDC, l, t, l + 6, t + 6);
        else
            ::Rectangle(hDC, l, t, l + 6, t + 6);
    }
}

void PaintRadioDot(CDC& dc, int x, int y, COLORREF clr)
{
    PaintDot(dc, x, y, clr, true);
}
void PaintIndeterminateMark(CDC& dc, int x, int y, COLORREF clr)
{
    PaintDot(dc, x, y, clr, false);
}

// Dots sit on even coordinates whatever the start, so lines drawn in separate pieces keep one
// rhythm. From 5 to 10 the dots are at 6 and 8; xTo itself is not drawn.
void PaintDottedLineH(CDC& dc, int xFrom, int xTo, int y, COLORREF clr)
{
    for (int x = xFrom + (xFrom & 1); x < xTo; x += 2)
        ::SetPixel(dc.GetSafeHdc(), x, y, clr);
}

void PaintDottedLineV(CDC& dc, int x, int yFrom, int yTo, COLORREF clr)
{
    for (int y = yFrom + (yFrom & 1); y < yTo; y += 2)
        ::SetPixel(dc.GetSafeHdc(), x, y, clr);
}

// Each side stops one pixel short at both ends, which leaves the four corner pixels as they were.
// With cx = 10 the top line covers x + 1 to x + 8.
void Draw3dRectNoCorners(CDC& dc, int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    dc.FillSolidRect(x + 1, y, cx - 2, 1, clrTopLeft);
    dc.FillSolidRect(x, y + 1, 1, cy - 2, clrTopLeft);
    dc.FillSolidRect(x + cx - 1, y + 1, 1, cy - 2, clrBottomRight);
    dc.FillSolidRect(x + 1, y + cy - 1, cx - 2, 1, clrBottomRight);
}

void Draw3dRectNoCorners(CDC& dc, const RECT& rc, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRectNoCorners(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, clrTopLeft, clrBottomRight);
}

// ---- colour icons ----

// A 16 x 16 icon from a colour callback: fn(x, y) gives the colour or -1 for
// transparent.
template <class F>
static HICON MakeIcon16(F fn)
{
    const int n = 16;
    void* pBits = NULL;
    // The negative height asks for rows stored from the top down, so that index y * n + x matches
    // the callback's coordinates.
    HBITMAP hColor = CExtBitmap::stat_CreateDIBSection32(NULL, n, -n, &pBits);
    if (hColor == NULL)
        return NULL;
    // One WORD per row: 16 mask bits, already at the word alignment CreateBitmap expects.
    WORD arrMask[16];
    memset(arrMask, 0, sizeof(arrMask));
    DWORD* p = (DWORD*)pBits;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            COLORREF c = fn(x, y);
            // A set mask bit with a colour of 0 leaves the background as it is, so a transparent
            // pixel needs both.
            if (c == (COLORREF)-1) {
                p[y * n + x] = 0;
                // Addressed by bytes because the leftmost pixel is the high bit of the first byte,
                // which is not the high bit of a WORD in memory. Pixel x = 9 sets 0x40 in the
                // second byte.
                BYTE* pRow = (BYTE*)&arrMask[y];
                pRow[x / 8] |= (BYTE)(0x80 >> (x % 8));
            } else {
                // A COLORREF has red in its low byte and the bitmap has blue there, so the
                // channels are put in reverse order; the top byte makes the pixel opaque. Pure red
                // becomes 0xFFFF0000.
                p[y * n + x] = 0xFF000000 | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
        }
    HBITMAP hMask = ::CreateBitmap(n, n, 1, 1, arrMask);
    ICONINFO ii;
    memset(&ii, 0, sizeof(ii));
    ii.fIcon = TRUE;
    ii.hbmColor = hColor;
    ii.hbmMask = hMask;
    // The icon gets its own copies of the two bitmaps, so both are deleted below whether or not
    // the call succeeded.
    HICON hIcon = hMask != NULL ? ::CreateIconIndirect(&ii) : NULL;
    ::DeleteObject(hColor);
    if (hMask != NULL)
        ::DeleteObject(hMask);
    return hIcon;
}

HICON CExtPaintManager::CreateColorIcon(COLORREF clr)
{
    return MakeIcon16([clr](int, int) { return clr; });
}

HICON CExtPaintManager::CreateColorFrameIcon(COLORREF clr)
{
    return MakeIcon16([clr](int x, int y) -> COLORREF {
        // The outer box is 14 by 12 pixels and the inner one 10 by 8, which leaves a frame 2
        // pixels thick with a transparent middle.
        bool bOuter = x >= 1 && x < 15 && y >= 2 && y < 14;
        bool bInner = x >= 3 && x < 13 && y >= 4 && y < 12;
        return (bOuter && !bInner) ? clr : (COLORREF)-1;
    });
}

// The character is always black; clr colours just the bar below it. The pixels are read out of the
// scratch DC into an array first, so the DC and bitmap are gone before the icon is built.
HICON CExtPaintManager::CreateColorTextIcon(COLORREF clr, HFONT hFont, TCHAR ch)
{
    // The character is drawn white on black into a mask DC, then used as opacity.
    HDC hScreen = ::GetDC(NULL);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, 16, 16);
    ::ReleaseDC(NULL, hScreen);
    if (hDC == NULL || hBmp == NULL) {
        if (hDC != NULL)
            ::DeleteDC(hDC);
        if (hBmp != NULL)
            ::DeleteObject(hBmp);
        return NULL;
    }
    bool arrDrawn[16][16];
    {
        CScopedSelect selBmp(hDC, hBmp);
        RECT rcAll = {0, 0, 16, 16};
        ::FillRect(hDC, &rcAll, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        CScopedSelect selFont(hDC, hFont);
        ::SetBkMode(hDC, TRANSPARENT);
        ::SetTextColor(hDC, RGB(255, 255, 255));
        // The text gets the top 12 rows. Row 12 stays free as a gap, and the bar takes rows 13 to
        // 15.
        RECT rcText = {0, 0, 16, 12};
        TCHAR sz[2] = {ch, 0};
        ::DrawText(hDC, sz, 1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // A pixel counts as drawn if it is not pure black, so the soft edges of a smoothed font
        // become fully opaque too.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                arrDrawn[y][x] = y < 12 && ::GetPixel(hDC, x, y) != RGB(0, 0, 0);
    }
    ::DeleteObject(hBmp);
    ::DeleteDC(hDC);
    return MakeIcon16([&](int x, int y) -> COLORREF {
        if (x >= 2 && x < 14 && y >= 13)
            return clr;
        return arrDrawn[y][x] ? RGB(0, 0, 0) : (COLORREF)-1;
    });
}

// A 16 by 16 pattern chosen by bit masks on the coordinates: a and b alternate clr1 and clr2,
// while c and d cut out columns and rows in clr3. With a = b = 1 and c = d = 0 the result is a
// checkerboard with clr1 at (0, 0).
HBITMAP CExtPaintManager::CreateDitherBitmap(COLORREF clr1, COLORREF clr2, UINT a, UINT b, UINT c, UINT d,
                                             COLORREF clr3)
{
    if (clr1 == (COLORREF)-1)
        clr1 = ::GetSysColor(COLOR_BTNFACE);
    if (clr2 == (COLORREF)-1)
        clr2 = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // Must follow the default for clr1, so that clr3 takes the resolved colour and not the -1.
    if (clr3 == (COLORREF)-1)
        clr3 = clr1;
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, 16, 16);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    if (hBmp == NULL || hDC == NULL) {
        if (hBmp != NULL)
            ::DeleteObject(hBmp);
        if (hDC != NULL)
            ::DeleteDC(hDC);
        return NULL;
    }
    {
        CScopedSelect sel(hDC, hBmp);
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x) {
                COLORREF clr;
                // The clr3 test comes first and wins over the pattern: c = 8 paints columns 8 to
                // 15 in clr3, whatever a and b are.
                if ((c & x) != 0 || (d & y) != 0)
                    clr = clr3;
                else if (((b & y) != 0) ? ((a & x) != 0) : ((a & x) == 0))
                    clr = clr1;
                else
                    clr = clr2;
                ::SetPixel(hDC, (int)x, (int)y, clr);
            }
    }
    ::DeleteDC(hDC);
    return hBmp;
}

// ---- colour and display ----

COLORREF CExtPaintManager::AdjustColorHLS(COLORREF clr, double dHue, double dLightness, double dSaturation)
{
    return HLS_Adjust(clr, dHue, dLightness, dSaturation);
}

// A value above 0 replaces the display's real colour depth in GetDisplayBitsPerPixel; 0 leaves it
// to the display.
int CExtPaintManager::g_nTestBitsPerPixel = 0;

int CExtPaintManager::GetDisplayBitsPerPixel()
{
    if (g_nTestBitsPerPixel > 0)
        return g_nTestBitsPerPixel;
    HDC hDC = ::GetDC(NULL);
    // Without a screen DC a true-colour display is assumed.
    if (hDC == NULL)
        return 32;
    int n = ::GetDeviceCaps(hDC, BITSPIXEL);
    ::ReleaseDC(NULL, hDC);
    return n;
}

// ---- monitors ----

void CExtPaintManager::GetDesktopMonitorAreas(MonitorInfo_t& info)
{
    ::GetWindowRect(::GetDesktopWindow(), &info.m_rcMonitor);
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &info.m_rcWorkArea, 0);
    // Bit 0 marks the primary monitor, the same bit FromMonitor sets from the monitor's own flags.
    info.m_nFlags |= 1;
}

// Shared end of the lookups by point, rectangle and window. Without a monitor, or when its data
// cannot be read, the desktop's areas are used, so info is filled in on that path too.
static void FromMonitor(MonitorInfo_t& info, HMONITOR hMon)
{
    MONITORINFO mi;
    memset(&mi, 0, sizeof(mi));
    // GetMonitorInfo needs the size set beforehand and fails otherwise.
    mi.cbSize = sizeof(mi);
    if (hMon == NULL || !::GetMonitorInfo(hMon, &mi)) {
        CExtPaintManager::GetDesktopMonitorAreas(info);
        return;
    }
    info.m_rcMonitor = mi.rcMonitor;
    info.m_rcWorkArea = mi.rcWork;
    // Just bit 0 is replaced: flags of 5 on a secondary monitor become 4.
    info.m_nFlags = (BYTE)((info.m_nFlags & ~1) | ((mi.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 1 : 0));
}

void CExtPaintManager::GetMonitorAreasFromPoint(MonitorInfo_t& info, POINT pt)
{
    FromMonitor(info, ::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST));
}

void CExtPaintManager::GetMonitorAreasFromRect(MonitorInfo_t& info, const RECT& rc)
{
    FromMonitor(info, ::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST));
}

void CExtPaintManager::GetMonitorAreasFromHwnd(MonitorInfo_t& info, HWND hWnd)
{
    RECT rc = {0, 0, 0, 0};
    // A minimized window is parked away from its usual place, so its restored position decides the
    // monitor. For a NULL window the rectangle stays at the origin, and the monitor nearest to
    // that point is taken.
    if (hWnd != NULL && ::IsIconic(hWnd)) {
        WINDOWPLACEMENT wp;
        memset(&wp, 0, sizeof(wp));
        wp.length = sizeof(wp);
        if (::GetWindowPlacement(hWnd, &wp))
            rc = wp.rcNormalPosition;
        else
            ::GetWindowRect(::GetDesktopWindow(), &rc);
    } else if (hWnd != NULL) {
        ::GetWindowRect(hWnd, &rc);
    }
    GetMonitorAreasFromRect(info, rc);
}

void CExtPaintManager::GetMonitorAreasFromWnd(MonitorInfo_t& info, CWnd* pWnd)
{
    GetMonitorAreasFromHwnd(info, pWnd != NULL ? pWnd->GetSafeHwnd() : NULL);
}

// Moves the rectangle without changing its size. A rectangle wholly outside the area is brought in
// at the edge it lies beyond; bKeepInside also pulls in one that sticks out partly, so (900, 1100)
// on an area ending at 1000 becomes (800, 1000).
RECT CExtPaintManager::AlignRectToMonitor(RECT rc, bool bUseWorkArea, bool bKeepInside)
{
    MonitorInfo_t info;
    GetMonitorAreasFromRect(info, rc);
    const RECT a = bUseWorkArea ? info.m_rcWorkArea : info.m_rcMonitor;
    if (rc.left >= a.right)
        ::OffsetRect(&rc, a.right - rc.right, 0);
    if (rc.top >= a.bottom)
        ::OffsetRect(&rc, 0, a.bottom - rc.bottom);
    if (a.left >= rc.right)
        ::OffsetRect(&rc, a.left - rc.left, 0);
    if (a.top >= rc.bottom)
        ::OffsetRect(&rc, 0, a.top - rc.top);
    if (bKeepInside) {
        if (rc.right > a.right)
            ::OffsetRect(&rc, a.right - rc.right, 0);
        if (rc.bottom > a.bottom)
            ::OffsetRect(&rc, 0, a.bottom - rc.bottom);
        // Left and top are corrected last, so a rectangle too large for the area keeps its top
        // left corner visible. From 100 to 1300 on an area of 0 to 1000 it moves to -200 and then
        // to 0, ending at 1200.
        if (rc.left < a.left)
            ::OffsetRect(&rc, a.left - rc.left, 0);
        if (rc.top < a.top)
            ::OffsetRect(&rc, 0, a.top - rc.top);
    }
    return rc;
}

// ---- capture and printing ----

HBITMAP CExtPaintManager::CaptureScreenRect(const RECT& rc, void** ppBits)
{
    if (ppBits != NULL)
        *ppBits = NULL;
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0)
        return NULL;
    HDC hScreen = ::GetDC(NULL);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    // The address stored in ppBits points into the bitmap itself and is valid no longer than the
    // bitmap.
    HBITMAP hBmp = hDC != NULL ? CExtBitmap::stat_CreateDIBSection32(hScreen, cx, cy, ppBits) : NULL;
    if (hBmp != NULL) {
        CScopedSelect sel(hDC, hBmp);
        ::BitBlt(hDC, 0, 0, cx, cy, hScreen, rc.left, rc.top, SRCCOPY);
    }
    if (hDC != NULL)
        ::DeleteDC(hDC);
    ::ReleaseDC(NULL, hScreen);
    return hBmp;
}

// Has the window draw itself into a new bitmap by sending nMessage with the bitmap's DC. The size
// is that of the whole window when PRF_NONCLIENT is set and of the client area otherwise. The
// result is NULL for an invalid window or an empty size.
HBITMAP CExtPaintManager::PrintWindowToBitmap(HWND hWnd, UINT nMessage, LPARAM lFlags, HDC hSrcDC, const RECT* pSrcRect)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    RECT rc;
    if ((lFlags & PRF_NONCLIENT) != 0)
        ::GetWindowRect(hWnd, &rc);
    else
        ::GetClientRect(hWnd, &rc);
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HDC hDC = ::CreateCompatibleDC(NULL);
    if (hDC == NULL)
        return NULL;
    HBITMAP hBmp = cx > 0 && cy > 0 ? CExtBitmap::stat_CreateDIBSection32(hDC, cx, cy, NULL) : NULL;
    if (hBmp == NULL) {
        ::DeleteDC(hDC);
        return NULL;
    }
    {
        // In a block of its own, so that the bitmap is out of the DC before the DC is deleted and
        // the bitmap handed to the caller.
        CScopedSelect sel(hDC, hBmp);
        // The source picture goes in first as a background, and the window then draws over it.
        if (hSrcDC != NULL && pSrcRect != NULL && !::IsRectEmpty(pSrcRect))
            ::BitBlt(hDC, 0, 0, pSrcRect->right - pSrcRect->left, pSrcRect->bottom - pSrcRect->top, hSrcDC,
                     pSrcRect->left, pSrcRect->top, SRCCOPY);
        ::SendMessage(hWnd, nMessage, (WPARAM)hDC, lFlags);
    }
    ::DeleteDC(hDC);
    return hBmp;
}

// Sends nMessage to each child with the DC's viewport moved to where the child lies, so that
// children can draw from (0, 0). The viewport origin found on entry is the parent's place in the
// DC and is put back after each child.
void CExtPaintManager::PrintChildWindows(HWND hWnd, UINT nMessage, HDC hDC, LPARAM lFlags, bool bRecursive)
{
    if (hWnd == NULL || hDC == NULL)
        return;
    POINT ptParentOrg = {0, 0};
    POINT ptOldOrg;
    ::GetViewportOrgEx(hDC, &ptOldOrg);
    // With PRF_NONCLIENT the DC starts at the window's outer corner while child positions are
    // relative to the client area. If the client area starts at (8, 30), a child at (10, 10) is
    // drawn at (18, 40).
    if ((lFlags & PRF_NONCLIENT) != 0) {
        RECT rcWnd, rcClient;
        ::GetWindowRect(hWnd, &rcWnd);
        ::GetClientRect(hWnd, &rcClient);
        ::ClientToScreen(hWnd, (POINT*)&rcClient);
        ptParentOrg.x = rcClient.left - rcWnd.left;
        ptParentOrg.y = rcClient.top - rcWnd.top;
    }
    for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        // A child counts by its own visibility: a hidden window prints its controls too.
        if ((::GetWindowLong(hChild, GWL_STYLE) & WS_VISIBLE) == 0)
            continue;
        RECT rc;
        if ((lFlags & PRF_NONCLIENT) != 0) {
            ::GetWindowRect(hChild, &rc);
        } else {
            ::GetClientRect(hChild, &rc);
            ::ClientToScreen(hChild, (POINT*)&rc);
        }
        // ScreenToClient gives the child's place in its parent, to which the parent's own place in
        // the DC is added below.
        POINT pt = {rc.left, rc.top};
        ::ScreenToClient(hWnd, &pt);
        ::SetViewportOrgEx(hDC, ptOldOrg.x + ptParentOrg.x + pt.x, ptOldOrg.y + ptParentOrg.y + pt.y, NULL);
        ::SendMessage(hChild, nMessage, (WPARAM)hDC, lFlags);
        if (bRecursive) {
            // Children of the child are placed relative to the child.
            POINT ptChildOrg;
            ::GetViewportOrgEx(hDC, &ptChildOrg);
            // The nested call takes the current viewport origin as its base, so it has to run
            // while the origin still stands at the child.
            PrintChildWindows(hChild, nMessage, hDC, lFlags, true);
            ::SetViewportOrgEx(hDC, ptChildOrg.x, ptChildOrg.y, NULL);
        }
        ::SetViewportOrgEx(hDC, ptOldOrg.x, ptOldOrg.y, NULL);
    }
}

// Handles waiting messages of the chosen kinds in the order a window paints: frame, background,
// content. Returns how many were dispatched.
int CExtPaintManager::PumpPaintMessages(HWND hWnd, bool bNcPaint, bool bEraseBkgnd, bool bPaint)
{
    const UINT arrMsg[3] = {WM_NCPAINT, WM_ERASEBKGND, WM_PAINT};
    const bool arrOn[3] = {bNcPaint, bEraseBkgnd, bPaint};
    int nCount = 0;
    for (int i = 0; i < 3; ++i) {
        if (!arrOn[i])
            continue;
        MSG msg;
        // The filter admits one message kind, so other input stays in the queue. PeekMessage does
        // not take WM_PAINT off while an update region remains, so the window's procedure must
        // validate it for this loop to end.
        while (::PeekMessage(&msg, hWnd, arrMsg[i], arrMsg[i], PM_REMOVE)) {
            ::DispatchMessage(&msg);
            ++nCount;
        }
    }
    return nCount;
}

// ---- text and clipping ----

RECT CExtPaintManager::CalcTextRect(CDC& dc, LPCTSTR lpszText, HFONT hFont, UINT nFlags)
{
    // A NULL text gives an empty rectangle. Otherwise the result is moved to start at (0, 0), so
    // right and bottom are the text's width and height.
    RECT rc = {0, 0, 0, 0};
    if (lpszText == NULL)
        return rc;
    HDC hDC = dc.GetSafeHdc();
    {
        CScopedSelect font(hDC, hFont);
        nFlags |= DT_CALCRECT;
        // Tabs are expanded whenever the text has one, whether or not the caller asked for it.
        if (_tcschr(lpszText, _T('\t')) != NULL)
            nFlags |= DT_EXPANDTABS;
        ::DrawText(hDC, lpszText, -1, &rc, nFlags);
    }
    ::OffsetRect(&rc, -rc.left, -rc.top);
    return rc;
}

int CExtPaintManager::GetTextWidth(CDC& dc, LPCTSTR lpszText, HFONT hFont)
{
    // Measured as one line with prefix processing on, so an "&" mark adds no width of its own.
    RECT rc = CalcTextRect(dc, lpszText, hFont, DT_SINGLELINE);
    return rc.right - rc.left;
}

// ---- text with a mnemonic ----
//
// The platform draws a glyph with its hinted bitmap advance but measures text
// (GetTextExtentPoint32, DT_CALCRECT) with another advance, and places the
// underline of the "&" character by that measure: the longer the text before
// it, the further the line drifts to the right. A single-line text with a
// mnemonic is therefore drawn glyph by glyph at the advances the platform draws
// it with, and its underline is placed by the same advances.

namespace {

struct MnemonicText
{
    CString strText;    // without the prefix characters
    int nMnemonic = -1; // index of the underlined character in strText
};

// The platform's prefix rules: "&&" is a literal "&", "&" marks the next
// character (the last mark wins), a trailing "&" is dropped.
MnemonicText StripPrefix(LPCTSTR lpszText, int nCount)
{
    // "&File && E&xit" becomes "File & Exit" with nMnemonic = 8, the "x": the later mark has
    // replaced the one on "F".
    MnemonicText m;
    for (int i = 0; i < nCount; ++i) {
        TCHAR ch = lpszText[i];
        if (ch == _T('&')) {
            if (i + 1 >= nCount)
                break;
            ++i;
            // Taken before the character is appended, so the current length is the index it is
            // about to get.
            if (lpszText[i] != _T('&'))
                m.nMnemonic = m.strText.GetLength();
            ch = lpszText[i];
        }
        m.strText += ch;
    }
    return m;
}

// The advances the platform draws the characters with in the DC's font: the
// bi-level glyph's cell increment; the measured width where it has none.
// nExtent: the measured width of the whole text.
bool GetDrawnAdvances(HDC hDC, const CString& str, std::vector<int>& arrDx, int& nExtent)
{
    int n = str.GetLength();
    arrDx.assign((size_t)n, 0);
    nExtent = 0;
    // An empty text is a success with no advances and an extent of 0.
    if (n == 0)
        return true;
    std::vector<int> arrPos((size_t)n, 0);
    SIZE sz;
    int nFit = 0;
    if (!::GetTextExtentExPoint(hDC, str, n, 0, &nFit, arrPos.data(), &sz))
        return false;
    nExtent = sz.cx;
    // The identity matrix, written as pairs of fraction and whole number; the glyph call requires
    // one even when nothing is scaled or turned.
    const MAT2 mat = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (int i = 0; i < n; ++i) {
        GLYPHMETRICS gm;
        // With no buffer the call just reports the size and fills in the metrics. A blank such as
        // a space may report a size of 0, which is not an error, so the result is compared with
        // GDI_ERROR.
        if (::GetGlyphOutline(hDC, (UINT)(BYTE)str[i], GGO_BITMAP, &gm, 0, NULL, &mat) != GDI_ERROR)
            arrDx[(size_t)i] = gm.gmCellIncX;
        else
            arrDx[(size_t)i] = arrPos[(size_t)i] - (i > 0 ? arrPos[(size_t)i - 1] : 0);
    }
    return true;
}

} // namespace

// Places the line by nExtent but spaces its characters by pDx, since the two widths can differ.
// Returns the top left corner of the text, from which DrawTextWithMnemonic works out the
// underline.
POINT CExtPaintManager::DrawTextAtAdvances(HDC hDC, LPCTSTR lpszText, int nCount, const int* pDx, int nExtent,
                                           const RECT& rc, UINT nFormat)
{
    TEXTMETRIC tm = {};
    ::GetTextMetrics(hDC, &tm);
    // In a rectangle from 0 to 100 an extent of 40 starts at 30 when centred and at 60 when
    // right-aligned.
    POINT pt = {rc.left, rc.top};
    if ((nFormat & DT_CENTER) != 0)
        pt.x = (rc.left + rc.right - nExtent) / 2;
    else if ((nFormat & DT_RIGHT) != 0)
        pt.x = rc.right - nExtent;
    // As with DrawText, vertical alignment applies to a single line alone; other text stays at the
    // top.
    if ((nFormat & DT_SINGLELINE) != 0) {
        if ((nFormat & DT_VCENTER) != 0)
            pt.y = rc.top + (rc.bottom - rc.top) / 2 - tm.tmHeight / 2;
        else if ((nFormat & DT_BOTTOM) != 0)
            pt.y = rc.bottom - tm.tmHeight;
    }
    // The point passed below is meant as the top left corner, so another alignment set in the DC
    // is put aside for the call.
    const UINT nAlign = ::SetTextAlign(hDC, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ::ExtTextOut(hDC, pt.x, pt.y, (nFormat & DT_NOCLIP) != 0 ? 0 : ETO_CLIPPED, &rc, lpszText, (UINT)nCount, pDx);
    ::SetTextAlign(hDC, nAlign);
    return pt;
}

int CExtPaintManager::DrawTextWithMnemonic(HDC hDC, LPCTSTR lpszText, int nCount, RECT* pRect, UINT nFormat)
{
    if (hDC == NULL || lpszText == NULL || pRect == NULL)
        return 0;
    if (nCount < 0)
        nCount = lstrlen(lpszText);
    // Left to the platform: no prefix processing, measuring, several lines,
    // tabs, ellipses and right-to-left text (the underline there stays its own).
    const UINT nOwnFlags = DT_NOPREFIX | DT_CALCRECT | DT_EXPANDTABS | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS
                           | DT_WORD_ELLIPSIS | DT_RTLREADING | DT_TABSTOP | DT_INTERNAL;
    // A single bit of nOwnFlags is enough to hand the text to DrawText, and so is a text without
    // "&" or a mirrored DC. bOwn is then narrowed step by step, and each later check runs only
    // while it still holds.
    bool bOwn = (nFormat & nOwnFlags) == 0 && std::find(lpszText, lpszText + nCount, _T('&')) != lpszText + nCount
                && (::GetLayout(hDC) & LAYOUT_RTL) == 0;
    MnemonicText m;
    if (bOwn) {
        m = StripPrefix(lpszText, nCount);
        // A text such as "A && B" has an "&" but no marked character, so it goes to DrawText, as
        // does one with line breaks.
        bOwn = m.nMnemonic >= 0 && m.strText.FindOneOf(_T("\r\n")) < 0;
    }
    std::vector<int> arrDx;
    int nExtent = 0;
    if (bOwn)
        bOwn = GetDrawnAdvances(hDC, m.strText, arrDx, nExtent);
    TEXTMETRIC tm;
    // tm is filled in on the path that keeps bOwn true, and the code after the DrawText fallback
    // relies on it.
    if (bOwn)
        bOwn = ::GetTextMetrics(hDC, &tm) != FALSE;
    // A word-wrapped text is drawn by the platform unless it stays on one line.
    if (bOwn && (nFormat & DT_SINGLELINE) == 0)
        bOwn = (nFormat & DT_WORDBREAK) == 0 || nExtent <= pRect->right - pRect->left;
    if (!bOwn)
        return ::DrawText(hDC, lpszText, nCount, pRect, nFormat);

    const RECT& rc = *pRect;
    // Placed where the platform places the line: by its measured width.
    const POINT pt = DrawTextAtAdvances(hDC, m.strText, m.strText.GetLength(), arrDx.data(), nExtent, rc, nFormat);
    const int x = pt.x, y = pt.y;
    if ((nFormat & DT_HIDEPREFIX) == 0) {
        int x0 = x;
        for (int i = 0; i < m.nMnemonic; ++i)
            x0 += arrDx[(size_t)i];
        // One pixel high, one row below the baseline, and one pixel narrower than the letter's
        // advance. With x = 10, advances of 6, 7 and 8 and the mark on the third letter, x0 is 23
        // and the line covers 23 to 29.
        RECT rcLine = {x0, y + tm.tmAscent + 1, x0 + arrDx[(size_t)m.nMnemonic] - 1, y + tm.tmAscent + 2};
        // The opaque fill is not bound to the text rectangle by itself, so the line is cut to it
        // here unless the caller asked for no clipping.
        if ((nFormat & DT_NOCLIP) == 0)
            ::IntersectRect(&rcLine, &rcLine, &rc);
        if (!::IsRectEmpty(&rcLine)) {
            // The opaque fill takes the background colour, so the text colour is set as such for
            // the moment.
            COLORREF clrOld = ::SetBkColor(hDC, ::GetTextColor(hDC));
            ::ExtTextOut(hDC, 0, 0, ETO_OPAQUE, &rcLine, NULL, 0, NULL);
            ::SetBkColor(hDC, clrOld);
        }
    }
    return tm.tmHeight;
}

namespace {

// Carries the text through the LPARAM of DrawState to its callback. It does not own the text or
// font, which is enough because the callback runs before DrawState returns.
struct StateText
{
    LPCTSTR lpszText;
    int nCount;
    HFONT hFont;
};

BOOL CALLBACK DrawStateTextProc(HDC hDC, LPARAM lData, WPARAM, int cx, int cy)
{
    const StateText& st = *(const StateText*)lData;
    // The state-drawing call may hand a DC of its own.
    CScopedSelect font(hDC, st.hFont);
    // Starts at the origin, because DrawState has already placed the DC at the text's position.
    RECT rc = {0, 0, cx, cy};
    CExtPaintManager::DrawTextWithMnemonic(hDC, st.lpszText, st.nCount, &rc,
                                           DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOCLIP);
    return TRUE;
}

} // namespace

// Draws text in a state such as disabled while keeping the underline placement of
// DrawTextWithMnemonic. DrawState calls back to have the text drawn and then applies the effect
// from nState.
BOOL CExtPaintManager::DrawStateTextWithMnemonic(HDC hDC, LPCTSTR lpszText, int nCount, const RECT& rc, UINT nState)
{
    if (hDC == NULL || lpszText == NULL)
        return FALSE;
    // The font is read here, from the caller's DC, because the callback may be given another DC in
    // which it is not selected.
    StateText st = {lpszText, nCount < 0 ? lstrlen(lpszText) : nCount, (HFONT)::GetCurrentObject(hDC, OBJ_FONT)};
    return ::DrawState(hDC, NULL, DrawStateTextProc, (LPARAM)&st, 0, rc.left, rc.top, rc.right - rc.left,
                       rc.bottom - rc.top, DST_COMPLEX | nState);
}

namespace {

// Stays NULL until FixPlatformStaticMnemonics has replaced the class procedure; PlatformStaticProc
// forwards to it.
WNDPROC g_pfnPlatformStaticProc = NULL;

// The text a platform static draws as DrawText would, by its style; FALSE for
// the kinds that show no text (pictures, frames, owner-drawn).
bool StaticTextFormat(HWND hWnd, UINT& nFormat)
{
    const DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    const DWORD dwType = dwStyle & SS_TYPEMASK;
    switch (dwType) {
        case SS_LEFT: nFormat = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK; break;
        case SS_CENTER: nFormat = DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK; break;
        case SS_RIGHT: nFormat = DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK; break;
        case SS_SIMPLE: nFormat = DT_LEFT | DT_SINGLELINE; break;
        case SS_LEFTNOWORDWRAP: nFormat = DT_LEFT | DT_EXPANDTABS; break;
        default: return false;
    }
    // The extended style wins over the alignment in the type, so a centred static with it is drawn
    // to the right.
    if ((::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_RIGHT) != 0)
        nFormat = DT_RIGHT | (nFormat & ~(DT_LEFT | DT_CENTER));
    if ((dwStyle & SS_NOPREFIX) != 0)
        nFormat |= DT_NOPREFIX;
    // The simple kind takes neither centring nor ellipsis styles.
    if (dwType != SS_SIMPLE) {
        if ((dwStyle & SS_CENTERIMAGE) != 0)
            nFormat |= DT_SINGLELINE | DT_VCENTER;
        if ((dwStyle & SS_EDITCONTROL) != 0)
            nFormat |= DT_EDITCONTROL;
        // The ellipsis styles are values of a two-bit field, one of which has both bits set, so
        // they are compared whole and not tested bit by bit. The DT ellipsis flags they add make
        // DrawTextWithMnemonic leave the text to the platform.
        if ((dwStyle & SS_ELLIPSISMASK) == SS_ENDELLIPSIS)
            nFormat |= DT_SINGLELINE | DT_END_ELLIPSIS;
        else if ((dwStyle & SS_ELLIPSISMASK) == SS_PATHELLIPSIS)
            nFormat |= DT_SINGLELINE | DT_PATH_ELLIPSIS;
        else if ((dwStyle & SS_ELLIPSISMASK) == SS_WORDELLIPSIS)
            nFormat |= DT_SINGLELINE | DT_WORD_ELLIPSIS;
    }
    // Underlines stay hidden while the window's state says so, usually until the keyboard is used.
    if ((::SendMessage(hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0)
        nFormat |= DT_HIDEPREFIX;
    return true;
}

// The platform's text paint with the text drawn by DrawTextWithMnemonic: the
// parent's static colours and brush, the background filled (but for the simple
// kind), grey text while disabled.
void PaintStaticText(HWND hWnd, HDC hDC, UINT nFormat, const CString& strText)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    const bool bSimple = (::GetWindowLong(hWnd, GWL_STYLE) & SS_TYPEMASK) == SS_SIMPLE;
    CScopedSelect font(hDC, (HFONT)::SendMessage(hWnd, WM_GETFONT, 0, 0));
    HWND hParent = ::GetParent(hWnd);
    // The parent also sets the text and background colours in the DC while answering, so this has
    // to come before the text is drawn. The brush remains the parent's and is not deleted here.
    HBRUSH hBrush =
        (HBRUSH)::SendMessage(hParent != NULL ? hParent : hWnd, WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hWnd);
    if (hBrush == NULL)
        hBrush =
            (HBRUSH)::DefWindowProc(hParent != NULL ? hParent : hWnd, WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hWnd);
    if (!bSimple) {
        ::FillRect(hDC, &rc, hBrush);
        if (!::IsWindowEnabled(hWnd))
            ::SetTextColor(hDC, ::GetSysColor(COLOR_GRAYTEXT));
    }
    // A text without tabs needs no tab expansion, which would leave it to DrawText.
    if (strText.Find(_T('\t')) < 0)
        nFormat &= ~DT_EXPANDTABS;
    CExtPaintManager::DrawTextWithMnemonic(hDC, strText, strText.GetLength(), &rc, nFormat);
}

// The text and format of a static whose text shows an access key; FALSE for
// every other static.
bool StaticWithMnemonic(HWND hWnd, UINT& nFormat, CString& strText)
{
    if (!StaticTextFormat(hWnd, nFormat) || (nFormat & DT_NOPREFIX) != 0)
        return false;
    int nLen = ::GetWindowTextLength(hWnd);
    ::GetWindowText(hWnd, strText.GetBuffer(nLen + 1), nLen + 1);
    strText.ReleaseBuffer();
    // A text with nothing but "&&" passes as well; DrawTextWithMnemonic finds no marked letter and
    // uses DrawText for it.
    return strText.Find(_T('&')) >= 0;
}

// Takes over the painting of statics with an access key and forwards everything else unchanged to
// the platform procedure.
LRESULT CALLBACK PlatformStaticProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    UINT nFormat = 0;
    CString strText;
    switch (uMsg) {
        case WM_PAINT:
        case WM_PRINTCLIENT:
            // Only a text with an access key is drawn here; every other paint stays the platform's.
            if (!StaticWithMnemonic(hWnd, nFormat, strText))
                break;
            // WM_PRINTCLIENT brings its DC in wParam and needs no BeginPaint, which would look at
            // the window's own update region.
            if (uMsg == WM_PRINTCLIENT) {
                PaintStaticText(hWnd, (HDC)wParam, nFormat, strText);
            } else {
                PAINTSTRUCT ps;
                HDC hDC = ::BeginPaint(hWnd, &ps);
                // BeginPaint and EndPaint run even when nothing is drawn, so the update region is
                // validated and no further WM_PAINT follows.
                if (hDC != NULL && ::IsWindowVisible(hWnd))
                    PaintStaticText(hWnd, hDC, nFormat, strText);
                ::EndPaint(hWnd, &ps);
            }
            return 0;
        case WM_SETTEXT:
        case WM_ENABLE: {
            // The platform paints a new text or state at once, without a paint
            // message: painted over again here.
            LRESULT lResult = ::CallWindowProcW(g_pfnPlatformStaticProc, hWnd, uMsg, wParam, lParam);
            // Has to follow the platform's handling, so that the text and enabled state read here
            // are already the new ones.
            if (::IsWindowVisible(hWnd) && StaticWithMnemonic(hWnd, nFormat, strText)) {
                HDC hDC = ::GetDC(hWnd);
                if (hDC != NULL) {
                    PaintStaticText(hWnd, hDC, nFormat, strText);
                    ::ReleaseDC(hWnd, hDC);
                }
            }
            return lResult;
        }
    }
    return ::CallWindowProcW(g_pfnPlatformStaticProc, hWnd, uMsg, wParam, lParam);
}

// Under Wine (whose DrawText places the "&" underline off its letter) the
// class of this process's windows of a platform class gets a new procedure,
// once: a window made for the purpose hands it over. It is a Unicode
// procedure, so that the messages reach the platform's unconverted (a picture
// static's resource number in its creation data would not survive a
// conversion to ANSI). pfnPlatform: the platform's procedure.
BOOL ReplaceClassProc(LPCWSTR lpszClass, WNDPROC pfnProc, WNDPROC& pfnPlatform)
{
    static const bool s_bWine = ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != NULL;
    if (!s_bWine)
        return FALSE;
    // A second call must not replace again: it would read back pfnProc as the platform procedure,
    // and the new procedure would then forward to itself without end.
    if (pfnPlatform != NULL)
        return TRUE;
    HWND hWnd = ::CreateWindowExW(0, lpszClass, L"", WS_POPUP, 0, 0, 1, 1, NULL, NULL, ::GetModuleHandle(NULL), NULL);
    if (hWnd == NULL)
        return FALSE;
    // Stored before the class is changed, because windows created from then on forward to it at
    // once. Windows that already exist keep the procedure they were created with.
    pfnPlatform = (WNDPROC)::GetClassLongPtrW(hWnd, GCLP_WNDPROC);
    ::SetClassLongPtrW(hWnd, GCLP_WNDPROC, (LONG_PTR)pfnProc);
    ::DestroyWindow(hWnd);
    return pfnPlatform != NULL;
}

WNDPROC g_pfnPlatformButtonProc = NULL;

// The button whose platform paints are in progress with its text handed out
// without its "&" marks, so that the platform draws no underline of its own.
thread_local HWND t_hButtonWithoutMarks = NULL;

// Hides the marks of one button for as long as the object lives. The previous handle is put back
// at the end, so nested use on the same thread works.
class CButtonTextWithoutMarks
{
public:
    explicit CButtonTextWithoutMarks(HWND hWnd) : m_hOld(t_hButtonWithoutMarks) { t_hButtonWithoutMarks = hWnd; }
    ~CButtonTextWithoutMarks() { t_hButtonWithoutMarks = m_hOld; }

private:
    HWND m_hOld;
};

// The text without its "&" marks ("&&" stays, the platform shows it as "&").
std::wstring WithoutMarks(const std::wstring& str)
{
    std::wstring out;
    for (size_t i = 0; i < str.size(); ++i) {
        // "&Save && E&xit" becomes "Save && Exit". A pair adds its first "&" here and its second
        // below; a single mark is skipped. An "&" at the very end is kept.
        if (str[i] == L'&' && i + 1 < str.size()) {
            if (str[i + 1] == L'&')
                out += str[i++];
            else
                continue;
        }
        out += str[i];
    }
    return out;
}

// A button whose platform paint draws a text with an access key on one line:
// its text without the marks and the index of the underlined character. The
// pictures, owner-drawn and user buttons and multi-line texts stay the platform's.
bool ButtonWithMnemonic(HWND hWnd, MnemonicText& m)
{
    const DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    const DWORD dwType = dwStyle & BS_TYPEMASK;
    if (dwType == BS_OWNERDRAW || dwType == BS_USERBUTTON || (dwStyle & (BS_BITMAP | BS_ICON | BS_MULTILINE)) != 0)
        return false;
    const int nLen = ::GetWindowTextLength(hWnd);
    CString strText;
    ::GetWindowText(hWnd, strText.GetBuffer(nLen + 1), nLen + 1);
    strText.ReleaseBuffer();
    // Tabs and line breaks are ruled out as well, since the underline is worked out for one plain
    // line.
    if (strText.Find(_T('&')) < 0 || strText.FindOneOf(_T("\t\r\n")) >= 0)
        return false;
    m = StripPrefix(strText, strText.GetLength());
    return m.nMnemonic >= 0;
}

// The client area as the platform paints it, read back from a 32-bit bitmap.
struct ClientPaint
{
    int cx = 0, cy = 0;
    HDC hDC = NULL;
    HBITMAP hBitmap = NULL, hOld = NULL;
    // Set once both the bitmap and the DC exist, so a NULL here tells Paint that the setup failed.
    const DWORD* pBits = NULL;

    ClientPaint(int cxClient, int cyClient) : cx(cxClient), cy(cyClient)
    {
        void* pv = NULL;
        // The negative height stores the rows from the top down, which At relies on.
        hBitmap = CExtBitmap::stat_CreateDIBSection32(NULL, cx, -cy, &pv);
        hDC = ::CreateCompatibleDC(NULL);
        // Whichever of the two was created stays in its member and is freed by the destructor.
        if (hBitmap == NULL || hDC == NULL)
            return;
        pBits = (const DWORD*)pv;
        hOld = (HBITMAP)::SelectObject(hDC, hBitmap);
    }
    // Not copyable, because two objects would free the same DC and bitmap.
    ClientPaint(const ClientPaint&) = delete;
    ClientPaint& operator=(const ClientPaint&) = delete;
    ~ClientPaint()
    {
        // The order matters: the bitmap leaves the DC first, then the DC goes, then the bitmap.
        if (hOld != NULL)
            ::SelectObject(hDC, hOld);
        if (hDC != NULL)
            ::DeleteDC(hDC);
        if (hBitmap != NULL)
            ::DeleteObject(hBitmap);
    }
    bool Paint(HWND hWnd)
    {
        // The platform procedure is called directly. Sending the message to the window would reach
        // PlatformButtonProc, which would paint through this class again. GDI collects its output,
        // so it is flushed before the pixels are read.
        if (pBits == NULL)
            return false;
        ::CallWindowProcW(g_pfnPlatformButtonProc, hWnd, WM_PRINTCLIENT, (WPARAM)hDC, PRF_CLIENT);
        ::GdiFlush();
        return true;
    }
    // x and y must lie inside the client size given to the constructor; there is no range check.
    DWORD At(int x, int y) const { return pBits[(size_t)y * cx + x]; }
};

// One row of the underline: where it runs and its colour.
struct UnderlineRow
{
    // nRight is the last pixel of the line, not the one after it, so PaintButton adds 1 when it
    // builds a rectangle.
    int y, nLeft, nRight;
    COLORREF clr;
};

// The platform's underline of the button's text, moved under its letter: the
// platform paints the button with and without the marks, the difference is
// its underline (one row; two where disabled text is embossed). The text
// starts where the platform's line starts less the measured width before the
// letter; the letter stands at the drawn advances from there.
bool FindUnderline(HWND hWnd, const MnemonicText& m, std::vector<UnderlineRow>& arrRows)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    if (rc.right <= 0 || rc.bottom <= 0)
        return false;
    ClientPaint withMarks(rc.right, rc.bottom), withoutMarks(rc.right, rc.bottom);
    if (!withMarks.Paint(hWnd))
        return false;
    {
        // The block limits the hidden marks to the second paint; the two pictures then differ just
        // where the platform drew its underline.
        CButtonTextWithoutMarks noMarks(hWnd);
        if (!withoutMarks.Paint(hWnd))
            return false;
    }
    for (int y = 0; y < rc.bottom; ++y) {
        // -1 means no difference has been found in this row yet.
        UnderlineRow row = {y, -1, -1, 0};
        for (int x = 0; x < rc.right; ++x)
            if (withMarks.At(x, y) != withoutMarks.At(x, y)) {
                if (row.nLeft < 0)
                    row.nLeft = x;
                row.nRight = x;
            }
        if (row.nLeft >= 0) {
            // The bitmap holds red in bits 16 to 23, so the channels are taken apart and put into
            // the order of a COLORREF.
            const DWORD p = withMarks.At(row.nLeft, y);
            row.clr = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            arrRows.push_back(row);
        }
    }
    // No row means the underline is hidden; more than two rows, or rows that are not adjacent,
    // mean something other than an underline has changed. In either case the caller uses the
    // platform's own paint.
    if (arrRows.empty() || arrRows.size() > 2 || arrRows.back().y - arrRows.front().y > 1)
        return false;

    HFONT hFont = (HFONT)::SendMessage(hWnd, WM_GETFONT, 0, 0);
    // The bitmap's DC serves for measuring once the pixels have been compared. A button without a
    // font of its own is measured with the default GUI font.
    CScopedSelect font(withMarks.hDC, hFont != NULL ? hFont : (HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    std::vector<int> arrDx;
    int nExtent = 0;
    SIZE szBefore = {}, szUpTo = {};
    if (!GetDrawnAdvances(withMarks.hDC, m.strText, arrDx, nExtent)
        || !::GetTextExtentPoint32(withMarks.hDC, m.strText, m.nMnemonic, &szBefore)
        || !::GetTextExtentPoint32(withMarks.hDC, m.strText, m.nMnemonic + 1, &szUpTo))
        return false;
    int nLetter = 0;
    for (int i = 0; i < m.nMnemonic; ++i)
        nLetter += arrDx[(size_t)i];
    // The line moves by the gap between drawn and measured width before the letter, and its length
    // changes by the same gap for the letter itself. With 17 drawn against 20 measured before it
    // and 6 against 7 for the letter, a line from 50 to 56 becomes one from 47 to 52.
    const int nShift = nLetter - szBefore.cx;
    const int nWiden = arrDx[(size_t)m.nMnemonic] - (szUpTo.cx - szBefore.cx);
    for (UnderlineRow& row : arrRows) {
        row.nLeft += nShift;
        row.nRight += nShift + nWiden;
    }
    return true;
}

// The platform's paint of a button with an access key: its text drawn without
// the platform's underline, the underline drawn under the letter.
void PaintButton(HWND hWnd, HDC hDC, const MnemonicText& m)
{
    std::vector<UnderlineRow> arrRows;
    if (!FindUnderline(hWnd, m, arrRows)) {
        // No underline shown (or none found): the platform's own paint.
        ::CallWindowProcW(g_pfnPlatformButtonProc, hWnd, WM_PRINTCLIENT, (WPARAM)hDC, PRF_CLIENT);
        return;
    }
    {
        // Ends with its block, so the marks are back before control returns to the window
        // procedure.
        CButtonTextWithoutMarks noMarks(hWnd);
        ::CallWindowProcW(g_pfnPlatformButtonProc, hWnd, WM_PRINTCLIENT, (WPARAM)hDC, PRF_CLIENT);
    }
    const COLORREF clrOld = ::GetBkColor(hDC);
    for (const UnderlineRow& row : arrRows) {
        const RECT rcLine = {row.nLeft, row.y, row.nRight + 1, row.y + 1};
        ::SetBkColor(hDC, row.clr);
        ::ExtTextOut(hDC, 0, 0, ETO_OPAQUE, &rcLine, NULL, 0, NULL);
    }
    ::SetBkColor(hDC, clrOld);
}

// Paints buttons with an access key through PaintButton and answers the platform's own text
// queries without the marks while such a paint runs. Other messages go to the platform procedure
// unchanged.
LRESULT CALLBACK PlatformButtonProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    MnemonicText m;
    switch (uMsg) {
        case WM_GETTEXTLENGTH:
        case WM_GETTEXT:
            // The platform asks for the text during its own paint, so this is where the marks are
            // taken out. Other buttons, and this one outside such a paint, get their full text.
            if (hWnd == t_hButtonWithoutMarks) {
                const int nLen = (int)::CallWindowProcW(g_pfnPlatformButtonProc, hWnd, WM_GETTEXTLENGTH, 0, 0);
                std::wstring str((size_t)nLen + 1, L'\0');
                // The buffer has one place more than the length for the terminator, and resize
                // then cuts the string to the number of characters really copied.
                str.resize((size_t)::CallWindowProcW(g_pfnPlatformButtonProc, hWnd, WM_GETTEXT, (WPARAM)nLen + 1,
                                                     (LPARAM)&str[0]));
                str = WithoutMarks(str);
                if (uMsg == WM_GETTEXTLENGTH)
                    return (LRESULT)str.size();
                if (wParam == 0 || lParam == 0)
                    return 0;
                // wParam counts the terminator too. A buffer of 5 for "Cancel" gets "Canc" and the
                // terminator, and 4 is returned.
                const size_t n = std::min(str.size(), (size_t)wParam - 1);
                std::copy(str.begin(), str.begin() + (ptrdiff_t)n, (LPWSTR)lParam);
                ((LPWSTR)lParam)[n] = L'\0';
                return (LRESULT)n;
            }
            break;
        case WM_PAINT: {
            // Only a text with an access key is painted here; every other paint stays the platform's.
            if (wParam != 0 || !ButtonWithMnemonic(hWnd, m))
                break;
            PAINTSTRUCT ps;
            HDC hDC = ::BeginPaint(hWnd, &ps);
            if (hDC != NULL)
                PaintButton(hWnd, hDC, m);
            ::EndPaint(hWnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            if (wParam == 0 || !ButtonWithMnemonic(hWnd, m))
                break;
            PaintButton(hWnd, (HDC)wParam, m);
            return 0;
        case WM_SETTEXT:
        case WM_ENABLE:
        case BM_SETCHECK:
        case BM_SETSTATE: {
            // The platform may paint a new text or state at once, without a
            // paint message: done here without its underline, then painted
            // over again unless a paint message is to come.
            LRESULT lResult;
            {
                // Must end before ButtonWithMnemonic below reads the text: with the marks still
                // hidden it would find no access key, and the underline would be missing.
                CButtonTextWithoutMarks noMarks(hWnd);
                lResult = ::CallWindowProcW(g_pfnPlatformButtonProc, hWnd, uMsg, wParam, lParam);
            }
            // A non-empty update region means a WM_PAINT is still to come and will draw the
            // underline, so painting now would be done twice.
            if (::IsWindowVisible(hWnd) && ButtonWithMnemonic(hWnd, m) && !::GetUpdateRect(hWnd, NULL, FALSE)) {
                HDC hDC = ::GetDC(hWnd);
                if (hDC != NULL) {
                    PaintButton(hWnd, hDC, m);
                    ::ReleaseDC(hWnd, hDC);
                }
            }
            return lResult;
        }
    }
    return ::CallWindowProcW(g_pfnPlatformButtonProc, hWnd, uMsg, wParam, lParam);
}

} // namespace

// FALSE when the process does not run under Wine, in which case nothing is changed. Affects
// statics created after the call, so it belongs before the first window that needs it.
BOOL CExtPaintManager::FixPlatformStaticMnemonics()
{
    return ReplaceClassProc(L"STATIC", PlatformStaticProc, g_pfnPlatformStaticProc);
}

BOOL CExtPaintManager::FixPlatformButtonMnemonics()
{
    return ReplaceClassProc(L"BUTTON", PlatformButtonProc, g_pfnPlatformButtonProc);
}

// Clips the visible children out of hDC so that painting the parent's background does not touch
// them. hDC must use the parent's client coordinates.
void CExtPaintManager::ExcludeChildAreas(HDC hDC, HWND hWndParent, PFN_ChildFilter pfnFilter, LPARAM lParam)
{
    if (hDC == NULL || hWndParent == NULL || !::IsWindow(hWndParent))
        return;
    for (HWND h = ::GetWindow(hWndParent, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(h) || (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) == 0)
            continue;
        // A filter that returns true keeps the child's area paintable, for instance for a control
        // that shows the parent's background through.
        if (pfnFilter != NULL && pfnFilter(hDC, hWndParent, h, lParam))
            continue;
        RECT rc;
        ::GetWindowRect(h, &rc);
        ::MapWindowPoints(NULL, hWndParent, (POINT*)&rc, 2);
        ::ExcludeClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
    }
}

bool CExtPaintManager::IsTransparentChildWindow(HWND hWndChild, bool bAllButtons)
{
    TCHAR szClass[64] = _T("");
    ::GetClassName(hWndChild, szClass, 63);
    // Compared without regard to case, since the system reports a class name in the case it was
    // registered with.
    static LPCTSTR const arrClasses[] = {_T("Lumbra-SizeGripper"), _T("SysTabControl32"), _T("msctls_trackbar32"),
                                         _T("Static")};
    for (LPCTSTR p : arrClasses)
        if (lstrcmpi(szClass, p) == 0)
            return true;
    if (lstrcmpi(szClass, _T("Button")) != 0)
        return false;
    // With bAllButtons the button's style no longer matters, and every button counts as
    // transparent.
    if (bAllButtons)
        return true;
    // Push buttons and owner-drawn ones paint their whole rectangle.
    DWORD dwType = (DWORD)::GetWindowLong(hWndChild, GWL_STYLE) & 0x0F;
    return !(dwType == 8 || dwType >= 10);
}

// Has the parameters ExcludeChildAreas passes to its filter, so it can be given there to leave
// transparent controls unclipped. Whether all buttons count depends on the current theme having
// taskband colours.
bool CExtPaintManager::IsTransparentChildControl(HDC, HWND, HWND hWndChild, LPARAM)
{
    return IsTransparentChildWindow(hWndChild, g_PaintManager.HasTaskbandColors());
}
