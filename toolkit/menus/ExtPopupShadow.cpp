// Drop shadows of popup windows.
#include "toolkit/menus/ExtPopupShadow.h"
#include <afxgdiscope.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "toolkit/core/ExtPlacement.h"
#include "toolkit/menus/ExtPopupBaseWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

namespace {

// Inverted rectangles count as empty too, so later width and height arithmetic never sees a
// negative extent from a rectangle that passed this test.
bool IsEmptyRect(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

// Darkens one pixel to nBrightness percent, tinted towards clrTint (-1: none).
inline void DarkenPixel(RGBQUAD& px, int nBrightness, COLORREF clrTint)
{
    // Untinted: a channel of 200 at 60 percent becomes 120. The casts to BYTE rely on nBrightness
    // staying within 0 to 100.
    if (clrTint == (COLORREF)-1) {
        px.rgbRed = (BYTE)(px.rgbRed * nBrightness / 100);
        px.rgbGreen = (BYTE)(px.rgbGreen * nBrightness / 100);
        px.rgbBlue = (BYTE)(px.rgbBlue * nBrightness / 100);
        return;
    }
    // Each channel gets its own percentage, raised from nBrightness towards 100 by the tint's
    // share of that channel. At 60 percent, a tint channel of 255 gives 60 + 40 = 100 and leaves
    // the pixel's channel as it is, while 0 gives 60, the same as without a tint.
    const int fR = std::min(100, nBrightness + ::MulDiv(100 - nBrightness, GetRValue(clrTint), 255));
    const int fG = std::min(100, nBrightness + ::MulDiv(100 - nBrightness, GetGValue(clrTint), 255));
    const int fB = std::min(100, nBrightness + ::MulDiv(100 - nBrightness, GetBValue(clrTint), 255));
    px.rgbRed = (BYTE)(px.rgbRed * fR / 100);
    px.rgbGreen = (BYTE)(px.rgbGreen * fG / 100);
    px.rgbBlue = (BYTE)(px.rgbBlue * fB / 100);
}

// Whatever bmp held is deleted first, so after a failure the bitmap is empty and callers can test
// its handle to see whether a copy exists.
bool CopyFromDC(CBitmap& bmp, CDC& dc, int x, int y, int cx, int cy)
{
    bmp.DeleteObject();
    if (cx <= 0 || cy <= 0)
        return false;
    if (!bmp.CreateCompatibleBitmap(&dc, cx, cy))
        return false;
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(&dc)) {
        bmp.DeleteObject();
        return false;
    }
    // Declared after dcMem and so ended before it: the bitmap is out of the DC again by the time
    // the caller uses it.
    CScopedSelect sel(dcMem, bmp.GetSafeHandle());
    dcMem.BitBlt(0, 0, cx, cy, &dc, x, y, SRCCOPY);
    return true;
}

// An empty bitmap is skipped without an error, so callers may pass a strip that was never saved.
void DrawBitmap(CDC& dcDst, int x, int y, CBitmap& bmp)
{
    if (bmp.GetSafeHandle() == NULL)
        return;
    BITMAP bm = {};
    bmp.GetBitmap(&bm);
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(&dcDst))
        return;
    CScopedSelect sel(dcMem, bmp.GetSafeHandle());
    dcDst.BitBlt(x, y, bm.bmWidth, bm.bmHeight, &dcMem, 0, 0, SRCCOPY);
}

} // namespace

// ---------------------------------------------------------------------------
// CExtWndShadow

CExtWndShadow::CExtWndShadow()
    : m_pBits(NULL), m_rcWnd{0, 0, 0, 0}, m_rcJoinSelf{0, 0, 0, 0}, m_rcJoinOther{0, 0, 0, 0}, m_nSize(0),
      m_nBrightnessMin(0), m_nBrightnessMax(100), m_nShadowFlags(0)
{}

CExtWndShadow::~CExtWndShadow()
{
    Destroy();
}

// Drops everything that Paint keeps between calls. The saved bitmaps and the clip region belong to
// the rectangle and size they were made for, and Paint doesn't compare these, so call this before
// painting another rectangle or size.
void CExtWndShadow::Destroy()
{
    m_bmpCacheRight.DeleteObject();
    m_bmpCacheBottom.DeleteObject();
    m_bmpBackRight.DeleteObject();
    m_bmpBackBottom.DeleteObject();
    m_rgnClip.DeleteObject();
    m_pBits = NULL;
}

// Keeps the pixels under the two strips in DC coordinates. Both strips include the bottom right
// corner: for a 200 x 100 rectangle and size 4 they are 4 x 104 on the right and 204 x 4 at the
// bottom. If the second copy fails the first is dropped, and Paint takes both again when either is
// missing.
bool CExtWndShadow::SaveBackground(CDC& dc)
{
    const int s = (int)m_nSize;
    const int w = m_rcWnd.right - m_rcWnd.left, h = m_rcWnd.bottom - m_rcWnd.top;
    if (!CopyFromDC(m_bmpBackRight, dc, m_rcWnd.right, m_rcWnd.top, s, h + s))
        return false;
    if (!CopyFromDC(m_bmpBackBottom, dc, m_rcWnd.left, m_rcWnd.bottom, w + s, s)) {
        m_bmpBackRight.DeleteObject();
        return false;
    }
    return true;
}

// Same geometry as SaveBackground, but called after the shadow has been drawn, so it reads back
// finished pixels that RestoreFromCache can put down without any computing.
bool CExtWndShadow::SaveCache(CDC& dc)
{
    const int s = (int)m_nSize;
    const int w = m_rcWnd.right - m_rcWnd.left, h = m_rcWnd.bottom - m_rcWnd.top;
    if (!CopyFromDC(m_bmpCacheRight, dc, m_rcWnd.right, m_rcWnd.top, s, h + s))
        return false;
    if (!CopyFromDC(m_bmpCacheBottom, dc, m_rcWnd.left, m_rcWnd.bottom, w + s, s)) {
        m_bmpCacheRight.DeleteObject();
        return false;
    }
    return true;
}

bool CExtWndShadow::RestoreFromCache(CDC& dc)
{
    // Half a cache is treated as none: the caller then paints the shadow afresh instead of showing
    // one strip.
    if (m_bmpCacheRight.GetSafeHandle() == NULL || m_bmpCacheBottom.GetSafeHandle() == NULL)
        return false;
    DrawBitmap(dc, m_rcWnd.right, m_rcWnd.top, m_bmpCacheRight);
    DrawBitmap(dc, m_rcWnd.left, m_rcWnd.bottom, m_bmpCacheBottom);
    return true;
}

// Puts the current content of another window into the working image, so that the shadow is laid
// over what that window shows now and not over the saved background. It must run after the
// background strips are drawn and before anything is darkened. Without a window, rectangle or
// bitmap the image stays as it was.
void CExtWndShadow::DrawLiveWindow(CDC& dcWork, CWnd* pWndLive, const RECT* pRcLive, CDC& dcTarget)
{
    if (pWndLive == NULL || pRcLive == NULL || pWndLive->GetSafeHwnd() == NULL)
        return;
    HBITMAP hBmp = CExtPaintManager::PrintWindowToBitmap(pWndLive->GetSafeHwnd(), WM_PRINTCLIENT, 30);
    if (hBmp == NULL)
        return;
    // The DC's origin in screen coordinates: the window that owns the DC, else the screen.
    POINT ptOrg = {0, 0};
    // A memory DC belongs to no window, so the origin stays at 0, 0 for it.
    HWND hWndDC = ::WindowFromDC(dcTarget.GetSafeHdc());
    if (hWndDC != NULL) {
        RECT rcW;
        ::GetWindowRect(hWndDC, &rcW);
        ptOrg.x = rcW.left;
        ptOrg.y = rcW.top;
    }
    CDC dcMem;
    if (dcMem.CreateCompatibleDC(&dcWork)) {
        // Ends with this block, because a bitmap still selected into a DC can't be deleted, and
        // hBmp is deleted right after.
        CScopedSelect sel(dcMem, hBmp);
        // From screen coordinates to the working image, whose origin is the corner of m_rcWnd.
        // With the live window at 300, the DC's window at 250 and m_rcWnd.left at 10, x is 300 -
        // 260 = 40.
        const int x = pRcLive->left - (ptOrg.x + m_rcWnd.left);
        const int y = pRcLive->top - (ptOrg.y + m_rcWnd.top);
        dcWork.BitBlt(x, y, pRcLive->right - pRcLive->left, pRcLive->bottom - pRcLive->top, &dcMem, 0, 0, SRCCOPY);
    }
    ::DeleteObject(hBmp);
}

// Stores the parameters for the helpers, makes sure the background and the clip region exist, then
// either restores the cached strips or draws them by ramp or dither. The background is taken once,
// before the first darkening, and every redraw starts from it, so repeated calls don't make the
// shadow darker.
bool CExtWndShadow::Paint(CExtPaintManager* pPM, CDC& dc, const RECT& rcWnd, const RECT& rcJoinSelf,
                          const RECT& rcJoinOther, UINT nSize, int nBrightnessMin, int nBrightnessMax, bool bCache,
                          bool bTint, bool bCompose, CWnd* pWndPopup, CWnd* pWndLive, const RECT* pRcLive)
{
    m_rcWnd = rcWnd;
    m_rcJoinSelf = rcJoinSelf;
    m_rcJoinOther = rcJoinOther;
    m_nSize = nSize;
    m_nBrightnessMin = nBrightnessMin;
    m_nBrightnessMax = nBrightnessMax;
    m_nShadowFlags = (BYTE)((bCache ? CACHE : 0) | (bTint ? TINT : 0));
    // Nothing to draw counts as success, and this is decided before the DC is looked at.
    if (nSize == 0 || IsEmptyRect(rcWnd))
        return true;
    if (dc.GetSafeHdc() == NULL)
        return false;
    if (pPM == NULL)
        pPM = g_PaintManager.GetPaintManager();
    // A hidden or destroyed live window is dropped here, which also lets the cache be used again
    // further down.
    if (pWndLive != NULL && (pWndLive->GetSafeHwnd() == NULL || !pWndLive->IsWindowVisible())) {
        pWndLive = NULL;
        pRcLive = NULL;
    }
    const int s = (int)nSize;
    // Has to come before the composing branch: the nested call then finds the strips already saved
    // from the real DC.
    if (m_bmpBackRight.GetSafeHandle() == NULL || m_bmpBackBottom.GetSafeHandle() == NULL) {
        if (!SaveBackground(dc))
            return false;
    }
    // Only joined rectangles need the region. It is the L shape of both strips, built once and
    // kept until Destroy. CombineRgn needs an existing region as its destination, hence the empty
    // one created first. If any step fails the region is deleted and painting goes on without this
    // extra clip.
    if (m_rgnClip.GetSafeHandle() == NULL && !IsEmptyRect(rcJoinSelf) && !IsEmptyRect(rcJoinOther)) {
        CRgn rgnRight, rgnBottom;
        if (rgnRight.CreateRectRgn(rcWnd.right, rcWnd.top, rcWnd.right + s, rcWnd.bottom + s)
            && rgnBottom.CreateRectRgn(rcWnd.left, rcWnd.bottom, rcWnd.right + s, rcWnd.bottom + s)
            && m_rgnClip.CreateRectRgn(0, 0, 0, 0)) {
            if (m_rgnClip.CombineRgn(&rgnRight, &rgnBottom, RGN_OR) == ERROR)
                m_rgnClip.DeleteObject();
        } else {
            m_rgnClip.DeleteObject();
        }
    }
    if (bCompose && bCache) {
        // Composed off-screen: the caches are filled, nothing reaches dc.
        const int cx = rcWnd.right + (rcJoinOther.right - rcJoinOther.left) + s;
        const int cy = rcWnd.bottom + (rcJoinOther.bottom - rcJoinOther.top) + s;
        CDC dcMem;
        CBitmap bmp;
        if (cx <= 0 || cy <= 0 || !dcMem.CreateCompatibleDC(&dc) || !bmp.CreateCompatibleBitmap(&dc, cx, cy))
            return false;
        CScopedSelect sel(dcMem, bmp.GetSafeHandle());
        dcMem.BitBlt(0, 0, cx, cy, &dc, 0, 0, SRCCOPY);
        // Passing false for bCompose ends the recursion after one level, and true for bCache makes
        // the nested call fill the caches from the memory DC.
        return Paint(pPM, dcMem, rcWnd, rcJoinSelf, rcJoinOther, nSize, nBrightnessMin, nBrightnessMax, true, bTint,
                     false, pWndPopup, NULL, NULL);
    }
    // Within what the caller clipped to: a combined menu's owner-area shadow
    // must not darken the menu it joins.
    if (m_rgnClip.GetSafeHandle() != NULL)
        ::ExtSelectClipRgn(dc.GetSafeHdc(), (HRGN)m_rgnClip.GetSafeHandle(), RGN_AND);
    bool bResult;
    // With a live window the pixels below the shadow may have changed since the cache was filled,
    // so the cache is used only without one.
    if (pWndLive == NULL && RestoreFromCache(dc)) {
        bResult = true;
    } else if (CExtPaintManager::GetDisplayBitsPerPixel() <= 8) {
        bResult = PaintDither(dc, pWndLive, pRcLive);
    } else {
        bResult = PaintRamp(pPM, dc, pWndLive, pRcLive);
    }
    // Removes the DC's whole clip region, including one the caller had selected. A caller that
    // goes on drawing clipped must select its region again.
    dc.SelectClipRgn(NULL);
    return bResult;
}

// Builds the area of window plus strips in a 32-bit image, darkens the strip pixels in memory and
// copies the result back around the window. Brightness runs from m_nBrightnessMin at the window's
// edge towards m_nBrightnessMax outside, and the joining rules shift or drop the ends where two
// rectangles share an outline.
bool CExtWndShadow::PaintRamp(CExtPaintManager* pPM, CDC& dc, CWnd* pWndLive, const RECT* pRcLive)
{
    const int s = (int)m_nSize;
    const int w = m_rcWnd.right - m_rcWnd.left, h = m_rcWnd.bottom - m_rcWnd.top;
    const int cx = w + s, cy = h + s;
    void* pv = NULL;
    // Top-down rows: row y of the image is row y of the area.
    // Declared before the DC and the selection, so the section is deleted after both.
    CScopedGdiObject<HBITMAP> dib(CExtBitmap::stat_CreateDIBSection32(dc.GetSafeHdc(), cx, -cy, &pv));
    if (dib == NULL || pv == NULL)
        return false;
    CDC dcWork;
    if (!dcWork.CreateCompatibleDC(&dc))
        return false;
    CScopedSelect selDib(dcWork, dib);
    dcWork.BitBlt(0, 0, cx, cy, &dc, m_rcWnd.left, m_rcWnd.top, SRCCOPY);
    // Overwrites the strips just copied from dc, which may already hold a shadow from an earlier
    // call.
    DrawBitmap(dcWork, w, 0, m_bmpBackRight);
    DrawBitmap(dcWork, 0, h, m_bmpBackBottom);
    DrawLiveWindow(dcWork, pWndLive, pRcLive, dc);
    ::GdiFlush();
    // Valid only while the section lives, so it is set back to NULL once the darkening is done.
    // The flush before it makes GDI finish its drawing before the pixels are touched directly.
    m_pBits = (RGBQUAD*)pv;

    COLORREF clrTint = (COLORREF)-1;
    if ((m_nShadowFlags & TINT) != 0 && pPM != NULL)
        clrTint = pPM->GetShadowTintColor();
    const int nMin = m_nBrightnessMin, nMax = m_nBrightnessMax;
    // Small rectangles and join offsets can lead outside the image; such positions give NULL and
    // Darken ignores them.
    auto Px = [&](int x, int y) -> RGBQUAD* {
        if (x < 0 || y < 0 || x >= cx || y >= cy)
            return NULL;
        return m_pBits + (size_t)y * (size_t)cx + (size_t)x;
    };
    auto Darken = [&](int x, int y, int b) {
        RGBQUAD* p = Px(x, y);
        if (p != NULL)
            DarkenPixel(*p, b, clrTint);
    };

    // Joining rules (the first matching one decides). The rows and columns
    // where a neighbour's edge meets the strips are counted from the
    // rectangle's corner, as the strips themselves are: counted from the DC's
    // origin the gap would miss the neighbour whenever the rectangle does not
    // start there (a joined sub-menu beside its item).
    enum
    {
        JOIN_NONE,
        JOIN_RIGHT_DOWN,
        JOIN_RIGHT_UP,
        JOIN_ABOVE,
        JOIN_BELOW,
        JOIN_BOTTOM_RIGHT,
        JOIN_BOTTOM_LEFT,
        JOIN_OVERLAP_RIGHT,
        JOIN_OVERLAP_LEFT
    };
    int nJoin = JOIN_NONE;
    int nOffset = 0;
    const RECT& A = m_rcJoinSelf;
    const RECT& B = m_rcJoinOther;
    if (!IsEmptyRect(A) && !IsEmptyRect(B)) {
        // Right edges in line: the two right strips form one line, and the tops tell which
        // rectangle is the upper one.
        if (A.right == B.right)
            nJoin = (A.top < B.top) ? JOIN_RIGHT_DOWN : JOIN_RIGHT_UP;
        else if (A.left == B.left && B.bottom >= A.top - 1 && B.top < A.top && B.right >= A.right)
            nJoin = JOIN_ABOVE;
        else if (A.left == B.left && A.bottom >= B.top - 1 && A.top < B.top && A.right >= B.right) {
            nJoin = JOIN_BELOW;
            // Where the other rectangle's right edge falls in image columns. With w and A.right
            // both 200 and B.right 120 this is 120, so the bottom strip starts at column 121 in
            // row 0 and at 124 in row 3, a slanted end beside the lower rectangle's own strip.
            nOffset = w - A.right + B.right;
        } else if (A.bottom == B.bottom)
            nJoin = (A.left < B.left) ? JOIN_BOTTOM_RIGHT : JOIN_BOTTOM_LEFT;
        else if (A.right == B.left + 1) {
            nJoin = JOIN_OVERLAP_RIGHT;
            // The other rectangle's bottom edge in image rows: B.bottom 180 and A.top 100 give 80.
            nOffset = B.bottom - A.top;
        } else if (B.right == A.left + 1)
            nJoin = JOIN_OVERLAP_LEFT;
    }
    // A corner is left out where a joining rule carries the strip on through it or starts the
    // strip elsewhere. Drawing it as well would darken pixels twice or put a rounded end in the
    // middle of the common outline.
    const bool bDrawBR = !(nJoin == JOIN_RIGHT_DOWN || nJoin == JOIN_BOTTOM_RIGHT);
    const bool bDrawBL = !(nJoin == JOIN_BELOW || nJoin == JOIN_BOTTOM_LEFT || nJoin == JOIN_OVERLAP_LEFT);
    const bool bDrawTR = !(nJoin == JOIN_RIGHT_UP || nJoin == JOIN_ABOVE);

    for (int i = 0; i < s; ++i) {
        // For 60 to 100 and size 4 the steps are 60, 70, 80 and 90; the maximum itself is not
        // reached within the strip.
        const int b = nMin + i * (nMax - nMin) / s;
        // bottom strip
        int xFrom = 2 * s + 1, xTo = w - 1;
        if (nJoin == JOIN_BELOW)
            xFrom = nOffset + i + 1;
        else if (nJoin == JOIN_BOTTOM_RIGHT)
            xTo = w + s - 1;
        else if (nJoin == JOIN_BOTTOM_LEFT)
            xFrom = s + 1;
        else if (nJoin == JOIN_OVERLAP_LEFT)
            xFrom = i + 1;
        for (int x = xFrom; x <= xTo; ++x)
            Darken(x, h + i, b);
        // right strip
        int yFrom = 2 * s + 1, yTo = h - 1;
        if (nJoin == JOIN_RIGHT_DOWN)
            yTo = h + s - 1;
        else if (nJoin == JOIN_RIGHT_UP)
            yFrom = s + 1;
        else if (nJoin == JOIN_ABOVE)
            yFrom = i + 1;
        for (int y = yFrom; y <= yTo; ++y) {
            // Column i leaves out i rows directly below the other rectangle's bottom edge, where
            // that rectangle's own bottom strip runs. With an offset of 80, column 3 skips rows
            // 80, 81 and 82.
            if (nJoin == JOIN_OVERLAP_RIGHT && y >= nOffset && y < nOffset + i)
                continue;
            Darken(w + i, y, b);
        }
        // corners
        for (int l = 0; l < s; ++l) {
            if (i * i + l * l > s * s)
                continue;
            // Corners use the distance from the corner point in place of the column or row number,
            // which rounds them. At i = 3, l = 2 and size 4 the distance is 3.6, cut to 3, so the
            // pixel gets the same 90 percent as the fourth column of the ramp above.
            const int q = (int)std::sqrt((double)(i * i + l * l));
            const int bq = nMin + q * (nMax - nMin) / s;
            if (bDrawBR)
                Darken(w + i, h + l, bq);
            // The centre of this quarter circle lies at column 2 * s, so the shadow fades out
            // towards the left and leaves the first s + 1 columns untouched.
            if (bDrawBL)
                Darken(2 * s - i, h + l, bq);
            if (bDrawTR)
                Darken(w + i, 2 * s - l, bq);
        }
    }
    m_pBits = NULL;
    const int nSaved = dc.SaveDC();
    // The image also holds the window's interior, copied earlier. Excluding the rectangle lets
    // only the strips reach dc, and the saved DC state brings the former clip back afterwards.
    dc.ExcludeClipRect(&m_rcWnd);
    dc.BitBlt(m_rcWnd.left, m_rcWnd.top, cx, cy, &dcWork, 0, 0, SRCCOPY);
    dc.RestoreDC(nSaved);
    if ((m_nShadowFlags & CACHE) != 0)
        SaveCache(dc);
    return true;
}

// Counterpart of PaintRamp for displays of at most 8 bits per pixel: a pattern brush is laid over
// the strips instead of computing shades. Brightness range, tint and joining rules play no part
// here; only the clip region set in Paint still limits joined rectangles.
bool CExtWndShadow::PaintDither(CDC& dc, CWnd* pWndLive, const RECT* pRcLive)
{
    const int s = (int)m_nSize;
    const int w = m_rcWnd.right - m_rcWnd.left, h = m_rcWnd.bottom - m_rcWnd.top;
    const int cx = w + s, cy = h + s;
    // One WORD per row, because CreateBitmap expects monochrome rows aligned to 16 bits.
    static const WORD arrPattern[8] = {0x55, 0xFF, 0xAA, 0xFF, 0x55, 0xFF, 0xAA, 0xFF};
    CBitmap bmpPattern, bmpWork;
    CBrush brush;
    CDC dcWork;
    if (!bmpPattern.CreateBitmap(8, 8, 1, 1, arrPattern) || !brush.CreatePatternBrush(&bmpPattern)
        || !dcWork.CreateCompatibleDC(&dc) || !bmpWork.CreateCompatibleBitmap(&dc, cx, cy))
        return false;
    CScopedSelect selWork(dcWork, bmpWork.GetSafeHandle());
    dcWork.BitBlt(0, 0, cx, cy, &dc, m_rcWnd.left, m_rcWnd.top, SRCCOPY);
    DrawBitmap(dcWork, w, 0, m_bmpBackRight);
    DrawBitmap(dcWork, 0, h, m_bmpBackBottom);
    DrawLiveWindow(dcWork, pWndLive, pRcLive, dc);
    // The dithered band is at most 4 pixels thick, even when the area copied back is wider.
    const int e = std::min(s, 4);
    // A monochrome pattern brush takes its two colours from the DC's text and background colours,
    // so both are set before the fills.
    dcWork.SetTextColor(RGB(0, 0, 0));
    dcWork.SetBkColor(RGB(255, 255, 255));
    {
        CScopedSelect selBrush(dcWork, brush.GetSafeHandle());
        // The bottom band starts e columns in and includes the corner; the right band starts e
        // rows down and stops at the window's bottom, so the two don't overlap. For 200 x 100 and
        // e = 4 they cover columns 4 to 203 and rows 4 to 99.
        dcWork.PatBlt(e, h, w, e, 0xA000C9);
        dcWork.PatBlt(w, e, e, h - e, 0xA000C9);
    }
    const int nSaved = dc.SaveDC();
    dc.ExcludeClipRect(&m_rcWnd);
    dc.BitBlt(m_rcWnd.left, m_rcWnd.top, cx, cy, &dcWork, 0, 0, SRCCOPY);
    dc.RestoreDC(nSaved);
    if ((m_nShadowFlags & CACHE) != 0)
        SaveCache(dc);
    return true;
}

// ---------------------------------------------------------------------------
// CExtShadowCtrl

namespace {

const char* const g_szShadowClass = "Lumbra-Shadow";

// Alpha of the shadow columns next to the window outwards, by size.
const BYTE g_arrShadowProfile[6][6] = {
    {58}, {58, 19}, {69, 51, 26}, {68, 59, 46, 31}, {68, 59, 46, 31, 18}, {64, 56, 45, 32, 21, 13},
};
// Indexed by size - 1, like the profile. Each value must stay above 1, since LoadShadowImage
// divides by the margin less 1.
const int g_arrShadowMargins[6] = {3, 4, 6, 8, 8, 10};

bool RegisterShadowClass()
{
    return RegisterToolkitWndClass(g_szShadowClass, CS_GLOBALCLASS | CS_SAVEBITS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW,
                                   ::GetModuleHandle(NULL));
}

} // namespace

CExtShadowCtrl::CExtShadowCtrl() : m_rcOuter{0, 0, 0, 0}, m_rcNineMargins{0, 0, 0, 0}, m_hWndTarget(NULL)
{}

// The window is destroyed here, while calls still reach this class's WindowProc, and before the
// bitmaps go.
CExtShadowCtrl::~CExtShadowCtrl()
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
    m_bmpLayer.DeleteObject();
    m_bmpImage.Empty();
}

// Sizes above 6 use the entry for 6, the same limit as in LoadShadowImage; the margins have to
// match the image made there.
int CExtShadowCtrl::GetShadowImageMargin(int nSize)
{
    if (nSize < 1)
        return 0;
    return g_arrShadowMargins[std::min(nSize, 6) - 1];
}

// Draws a 32 x 32 black image whose alpha is the shadow: the window's area at the top left is
// transparent, and the last s columns and rows carry the profile. It is later stretched in nine
// parts using the margin.
bool CExtShadowCtrl::LoadShadowImage(CExtBitmap& bmp, int nSize)
{
    if (nSize < 1)
        return false;
    const int s = std::min(nSize, 6);
    const BYTE* pProfile = g_arrShadowProfile[s - 1];
    const int m = g_arrShadowMargins[s - 1];
    const int N = 32;
    if (!bmp.CreateEmpty(N, N, 32))
        return false;
    // Fades in over the margin at the top of the right edge and the left of the bottom edge.
    auto Fade = [m](int v) -> double { return v <= 0 ? 0.0 : std::min(1.0, (double)v / (double)(m - 1)); };
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const int kx = x - (N - s), ky = y - (N - s);
            int a = 0;
            if (kx >= 0 && ky >= 0) {
                const int k = (int)std::sqrt((double)(kx * kx + ky * ky));
                // By distance, as in the painted corners: kx = 2, ky = 2 gives k = 2 and alpha 46
                // for size 4, while 3, 3 gives k = 4 and no shadow.
                a = k < s ? pProfile[k] : 0;
            } else if (kx >= 0) {
                a = (int)(pProfile[kx] * Fade(y) + 0.5);
            } else if (ky >= 0) {
                a = (int)(pProfile[ky] * Fade(x) + 0.5);
            }
            bmp.SetPixelColor(x, y, RGB(0, 0, 0), a);
        }
    }
    return true;
}

// Negative until the screen has been probed, then 0 or 1. Shared by all shadow windows, so the
// probe isn't repeated for each of them.
int CExtShadowCtrl::g_nScreenBlendsAlpha = -1;

namespace {

typedef BOOL(WINAPI* PFN_ULW)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

// May return NULL when the function was not found; both users test for that before calling.
PFN_ULW UpdateLayeredWindowFn()
{
    return reinterpret_cast<PFN_ULW>(reinterpret_cast<void (*)()>(g_PaintManager.m_pfnUpdateLayeredWindow));
}

// A topmost layered popup over rc, not activated, of one grey at one alpha.
class CProbeLayer
{
public:
    // Runs also after a failed Show, so a window created before the failure does not stay on the
    // screen.
    ~CProbeLayer()
    {
        if (m_hWnd != NULL)
            ::DestroyWindow(m_hWnd);
    }
    // Meant for one call per object: a second one would overwrite m_hWnd and lose the first
    // window.
    bool Show(const RECT& rc, BYTE nGrey, BYTE nAlpha)
    {
        PFN_ULW pfn = UpdateLayeredWindowFn();
        m_hWnd =
            ::CreateWindowExA(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                              AfxRegisterWndClass(0), "", WS_POPUP, rc.left, rc.top, rc.right - rc.left,
                              rc.bottom - rc.top, NULL, NULL, NULL, NULL);
        if (m_hWnd == NULL || pfn == NULL)
            return false;
        SIZE size = {rc.right - rc.left, rc.bottom - rc.top};
        void* pv = NULL;
        CScopedGdiObject<HBITMAP> bmp(CExtBitmap::stat_CreateDIBSection32(NULL, size.cx, size.cy, &pv));
        CScopedCreatedDC hMem(::CreateCompatibleDC(NULL));
        if (pv == NULL || hMem == NULL)
            return false;
        // Layered windows with per-pixel alpha expect colours already multiplied by it: white at
        // alpha 128 would be stored as 128, black stays 0.
        const BYTE c = (BYTE)(nGrey * nAlpha / 255); // premultiplied
        const DWORD px = ((DWORD)nAlpha << 24) | ((DWORD)c << 16) | ((DWORD)c << 8) | c;
        std::fill((DWORD*)pv, (DWORD*)pv + size.cx * size.cy, px);
        // Declared last, so the bitmap leaves the DC before the DC and then the bitmap are
        // deleted.
        CScopedSelect sel(hMem, bmp);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        POINT ptDst = {rc.left, rc.top}, ptSrc = {0, 0};
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        return pfn(m_hWnd, NULL, &ptDst, &size, hMem, &ptSrc, 0, &bf, ULW_ALPHA) != FALSE;
    }

private:
    HWND m_hWnd = NULL;
};

// Goes through a 1 x 1 bitmap because the copy can then ask for CAPTUREBLT, which includes layered
// windows in what is read. Without it the probe layers might be missing from the result.
COLORREF ScreenPixel(POINT pt)
{
    CScopedWindowDC screen(NULL, ::GetDC(NULL));
    CScopedCreatedDC hMem(::CreateCompatibleDC(screen));
    CScopedGdiObject<HBITMAP> bmp(::CreateCompatibleBitmap(screen, 1, 1));
    CScopedSelect sel(hMem, bmp);
    ::BitBlt(hMem, 0, 0, 1, 1, screen, pt.x, pt.y, SRCCOPY | CAPTUREBLT);
    return ::GetPixel(hMem, 0, 0);
}

bool IsNearGrey(COLORREF clr, int nGrey)
{
    // White accepts 216 and up, black 39 and below. Half-blended black over white is about 127 and
    // matches neither, so the three outcomes stay apart.
    return std::abs(GetRValue(clr) - nGrey) < 40 && std::abs(GetGValue(clr) - nGrey) < 40
           && std::abs(GetBValue(clr) - nGrey) < 40;
}

// Waits (at most half a second) until the screen shows at pt what the test accepts; the pixel then.
template <class Test>
bool WaitForScreen(POINT pt, Test test, COLORREF* pClr)
{
    // The pixel read last stays in *pClr even when the time runs out.
    for (int i = 0; i < 50; i++) {
        *pClr = ScreenPixel(pt);
        if (test(*pClr))
            return true;
        ::Sleep(10);
    }
    return false;
}

// Under Wine an X display without a compositing manager reports layered windows yet shows their
// pixels opaque: a shadow window would be a solid black band there. The screen read back tells: a
// half-transparent black layer over an opaque white one reads grey where the screen blends, black
// where it does not. Where the screen never shows the probe (covered, not captured), the platform's
// own answer stands.
bool ScreenBlendsAlpha()
{
    RECT rcWork;
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0))
        return true;
    // A small square in the bottom right corner of the work area, read at its middle to keep away
    // from the edges.
    const int n = 8;
    const RECT rc = {rcWork.right - n, rcWork.bottom - n, rcWork.right, rcWork.bottom};
    const POINT pt = {rc.left + n / 2, rc.top + n / 2};
    CProbeLayer under, over;
    COLORREF clr;
    // The white layer must be visible before the black one is put over it; otherwise the second
    // reading would say nothing about blending.
    if (!under.Show(rc, 255, 255)
        || !WaitForScreen(
            pt, [](COLORREF c) { return IsNearGrey(c, 255); }, &clr))
        return true;
    if (!over.Show(rc, 0, 128)
        || !WaitForScreen(
            pt, [](COLORREF c) { return !IsNearGrey(c, 255); }, &clr))
        return true;
    // About 127 means the layer was blended, near 0 that it was shown opaque.
    return !IsNearGrey(clr, 0);
}

} // namespace

bool CExtShadowCtrl::IsAvailable()
{
    // These tests come first because the probe below briefly shows two windows and may wait up to
    // about a second in all.
    if (!g_PaintManager.IsWin2000OrLater() || g_PaintManager.m_pfnSetLayeredWindowAttributes == NULL
        || g_PaintManager.m_pfnUpdateLayeredWindow == NULL || CExtPaintManager::GetDisplayBitsPerPixel() <= 14)
        return false;
    if (g_nScreenBlendsAlpha < 0)
        g_nScreenBlendsAlpha = ScreenBlendsAlpha() ? 1 : 0;
    return g_nScreenBlendsAlpha != 0;
}

// Fills m_bmpLayer with the finished shadow for a window of rcWnd's size, its outer margin
// included. Needs m_bmpImage, the margins and m_hWndTarget set beforehand, as Create does. On
// failure m_bmpLayer is left empty.
bool CExtShadowCtrl::RenderLayer(const RECT& rcWnd)
{
    m_bmpLayer.DeleteObject();
    const int W = rcWnd.right - rcWnd.left, H = rcWnd.bottom - rcWnd.top;
    if (W <= 0 || H <= 0 || m_bmpImage.IsEmpty())
        return false;
    // A copy, because tinting and premultiplying change the pixels and m_bmpImage must serve for
    // later layers.
    CExtBitmap bmp(m_bmpImage);
    if (bmp.IsEmpty())
        return false;
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    const COLORREF clrTint = pPM != NULL ? pPM->GetShadowTintColor() : (COLORREF)-1;
    if (clrTint != (COLORREF)-1) {
        bmp.AdjustHLS((COLORREF)-1, 0, 0.0, 0.3, 0.5);
        bmp.Colorize((COLORREF)-1, clrTint);
    }
    // UpdateLayeredWindow needs premultiplied colours. This follows the tinting, which has to work
    // on the plain ones.
    bmp.PreMultiplyColors(true);
    bmp.SetPreMultipliedFlag(true);
    HDC hScreen = ::GetDC(NULL);
    void* pv = NULL;
    HBITMAP hDib = CExtBitmap::stat_CreateDIBSection32(hScreen, W, H, &pv);
    ::ReleaseDC(NULL, hScreen);
    if (hDib == NULL || pv == NULL) {
        if (hDib != NULL)
            ::DeleteObject(hDib);
        return false;
    }
    ::memset(pv, 0, (size_t)W * (size_t)H * 4);
    CScopedCreatedDC hDC(::CreateCompatibleDC(NULL));
    if (hDC == NULL) {
        ::DeleteObject(hDib);
        return false;
    }
    // The layer takes the section below; the selection and the DC end after that, on return.
    CScopedSelect selDib(hDC, hDib);
    RECT rcMargins = m_rcNineMargins;
    // When the two fixed margins leave no middle to stretch, they are set to 0 and that direction
    // is scaled as a whole: margins of 8 and 8 are dropped at a width of 16 but kept at 17.
    auto AdjustMargins = [](RECT& rcM, int cx, int cy) {
        if (rcM.left + rcM.right >= cx)
            rcM.left = rcM.right = 0;
        if (rcM.top + rcM.bottom >= cy)
            rcM.top = rcM.bottom = 0;
    };
    const int s = m_rcOuter.right;
    // Gives NULL for a target that is not a popup of this toolkit or has no permanent window
    // object; such a target gets the single outline below.
    CExtPopupBaseWnd* pPopup = dynamic_cast<CExtPopupBaseWnd*>(CWnd::FromHandlePermanent(m_hWndTarget));
    bool bDrawn = false;
    if (pPopup != NULL && pPopup->IsCombined() && pPopup->m_nCombineSide != 0) {
        // One outline for the owner rectangle and the menu rectangle.
        RECT rcTarget;
        ::GetWindowRect(m_hWndTarget, &rcTarget);
        // From screen coordinates to the target's own. These match the layer's, since the outer
        // margin on the left and top is 0.
        RECT rcOwner = pPopup->m_rcExclude;
        ::OffsetRect(&rcOwner, -rcTarget.left, -rcTarget.top);
        RECT rcMenu = pPopup->GetContentRect();
        ::ExcludeClipRect(hDC, rcOwner.left, rcOwner.top, rcOwner.right, rcOwner.bottom);
        ::ExcludeClipRect(hDC, rcMenu.left, rcMenu.top, rcMenu.right, rcMenu.bottom);
        // Both rectangles were cut out of the clip beforehand, so neither one's shadow falls on
        // the other.
        const RECT* arr[2] = {&rcOwner, &rcMenu};
        for (const RECT* p : arr) {
            RECT rcDst = {p->left, p->top, p->right + s, p->bottom + s};
            RECT rcM = rcMargins;
            AdjustMargins(rcM, rcDst.right - rcDst.left, rcDst.bottom - rcDst.top);
            bmp.AlphaBlendSkinParts(hDC, rcDst, rcM, 2, true, false, 255);
        }
        ::SelectClipRgn(hDC, NULL);
        bDrawn = true;
    }
    if (!bDrawn) {
        RECT rcDst = {0, 0, W, H};
        AdjustMargins(rcMargins, W, H);
        bmp.AlphaBlendSkinParts(hDC, rcDst, rcMargins, 2, true, false, 255);
    }
    ::GdiFlush();
    // From here on m_bmpLayer owns the section, and no path above may leave it undeleted.
    m_bmpLayer.Attach(hDib);
    return true;
}

// Makes the layered window that shows the shadow beside a top-level target. Child windows are
// refused. The order matters: image and margins first, then the old window goes, then the target
// is set, the layer rendered and the new window created.
bool CExtShadowCtrl::Create(HWND hWndTarget, int nSize)
{
    if (!IsAvailable() || hWndTarget == NULL || !::IsWindow(hWndTarget)
        || (::GetWindowLong(hWndTarget, GWL_STYLE) & WS_CHILD) != 0)
        return false;
    if (!RegisterShadowClass())
        return false;
    // Loaded once per object: a later call with another nSize keeps the first image and its
    // margins.
    if (m_bmpImage.IsEmpty()) {
        if (nSize <= 0)
            return false;
        const int s = std::min(nSize, 6);
        if (!LoadShadowImage(m_bmpImage, s))
            return false;
        ::SetRect(&m_rcOuter, 0, 0, s, s);
        const int m = GetShadowImageMargin(s);
        ::SetRect(&m_rcNineMargins, m, m, m, m);
    }
    // Has to happen before the new target is stored, because destroying the old window clears
    // m_hWndTarget and the layer in WindowProc.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
    m_hWndTarget = hWndTarget;
    RECT rc;
    ::GetWindowRect(hWndTarget, &rc);
    // Only right and bottom grow, as the other two margins are 0: a 200 x 100 target with size 4
    // gets a 204 x 104 shadow window.
    rc.left -= m_rcOuter.left;
    rc.top -= m_rcOuter.top;
    rc.right += m_rcOuter.right;
    rc.bottom += m_rcOuter.bottom;
    if (m_bmpLayer.GetSafeHandle() == NULL && !RenderLayer(rc)) {
        m_hWndTarget = NULL;
        return false;
    }
    DWORD dwExStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST;
    if (g_PaintManager.IsWin2000OrLater())
        dwExStyle |= 0x100000;
    if (!CreateEx(dwExStyle, g_szShadowClass, "", 0x86000000, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                  hWndTarget, NULL, NULL)) {
        m_hWndTarget = NULL;
        m_bmpLayer.DeleteObject();
        return false;
    }
    m_hWndTarget = hWndTarget;
    // Placed behind the target only once it has its pixels. If the update fails the window still
    // exists, and Create returns true.
    if (UpdateLayer((HBITMAP)m_bmpLayer.GetSafeHandle(), 255))
        ::SetWindowPos(m_hWnd, hWndTarget, 0, 0, 0, 0, 0x45B);
    return true;
}

// Hands the bitmap to the system at the window's present position and size, so the bitmap should
// have that size. nAlpha scales the alpha of each pixel: 255 leaves it, 128 about halves it. The
// bitmap still belongs to the caller.
bool CExtShadowCtrl::UpdateLayer(HBITMAP hBitmap, BYTE nAlpha)
{
    PFN_ULW pfn = UpdateLayeredWindowFn();
    if (pfn == NULL || hBitmap == NULL || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return false;
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    POINT ptDst = {rc.left, rc.top};
    SIZE size = {rc.right - rc.left, rc.bottom - rc.top};
    POINT ptSrc = {0, 0};
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    bool bOk = false;
    if (hMem != NULL) {
        {
            // The inner block takes the bitmap out of the DC before the DC is deleted.
            CScopedSelect sel(hMem, hBitmap);
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, nAlpha, AC_SRC_ALPHA};
            bOk = pfn(m_hWnd, hScreen, &ptDst, &size, hMem, &ptSrc, 0, &bf, ULW_ALPHA) != FALSE;
        }
        ::DeleteDC(hMem);
    }
    ::ReleaseDC(NULL, hScreen);
    return bOk;
}

LRESULT CExtShadowCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        // Returning 0 without changing the rectangle makes the client area fill the whole window,
        // with no frame.
        case WM_NCCALCSIZE: return 0;
        case WM_DESTROY:
        case WM_NCDESTROY:
            // With the layer gone, the next Create renders a new one for the new target's size;
            // m_bmpImage is kept for it.
            m_hWndTarget = NULL;
            m_bmpLayer.DeleteObject();
            break;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
