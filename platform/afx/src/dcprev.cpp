/*
 * Shows on an output context what code draws for a printer, as print preview needs. m_hAttribDC
 * stands for the printer and takes the mapping calls; m_hDC receives the scaled copy. Each mapping
 * setter changes the attribute context first, then has the result read back and mirrored: extents
 * and mode through MirrorMappingMode, origins through MirrorViewportOrg. The contexts may be
 * attached in either order, as the mirroring does nothing until both are there. Both remain the
 * property of the caller.
 */
#include <afxbase.h>
#include <afxpriv.h>

IMPLEMENT_DYNAMIC(CPreviewDC, CDC)

namespace {

// Kept in m_nSaveDCDelta when SaveDC ran without an output context, so that RestoreDC leaves the
// output alone.
const int kNoOutputAtSave = 0x7FFF;

int ScreenPixelsPerInch(int nIndex)
{
    // Zero means not asked yet. Each direction is queried once and then kept for the life of the
    // process.
    static int s_nDpi[2] = {0, 0};
    int& n = s_nDpi[nIndex == LOGPIXELSX ? 0 : 1];
    if (n == 0) {
        HDC hScreen = ::GetDC(nullptr);
        n = ::GetDeviceCaps(hScreen, nIndex);
        ::ReleaseDC(nullptr, hScreen);
        if (n <= 0)
            n = 96;
    }
    return n;
}

// a * b * c / (d * e) without overflow of the intermediate products.
int MulMulDivDiv(int a, int b, int c, int d, int e)
{
    // A zero divisor gives 0, and fractions are cut off: 600 * 96 * 1 / (600 * 2) = 48.
    const long long den = (long long)d * e;
    return den == 0 ? 0 : (int)((long long)a * b * c / den);
}

} // namespace

CPreviewDC::CPreviewDC()
    : m_nScaleNum(1), m_nScaleDen(1), m_sizeTopLeft(0, 0), m_nSaveDCDelta(kNoOutputAtSave), m_sizeWinExt(1, 1),
      m_sizeVpExt(1, 1)
{
    m_bPrinting = TRUE;
}

// The base class destructor deletes a context it still finds in m_hDC, so the handles are cleared
// before it runs.
CPreviewDC::~CPreviewDC()
{
    // Neither context belongs to this object.
    m_hDC = m_hAttribDC = nullptr;
}

void CPreviewDC::SetAttribDC(HDC hDC)
{
    m_hAttribDC = hDC;
    if (m_hAttribDC != nullptr)
        MirrorMappingMode(TRUE);
}

void CPreviewDC::SetOutputDC(HDC hDC)
{
    m_hDC = hDC;
    if (m_hAttribDC != nullptr && m_hDC != nullptr) {
        MirrorMappingMode(TRUE);
        // The printer's selections and colours carry over to the screen.
        ::SelectObject(m_hDC, ::GetCurrentObject(m_hAttribDC, OBJ_FONT));
        ::SetTextColor(m_hDC, ::GetTextColor(m_hAttribDC));
        ::SetBkColor(m_hDC, ::GetBkColor(m_hAttribDC));
        ::SetBkMode(m_hDC, ::GetBkMode(m_hAttribDC));
        ::SetTextAlign(m_hDC, ::GetTextAlign(m_hAttribDC));
    }
}

void CPreviewDC::ReleaseOutputDC()
{
    // The selected font came from the attribute context. A font cannot be deleted while it is
    // selected, so the stock font takes its place before the output is let go.
    if (m_hDC != nullptr)
        ::SelectObject(m_hDC, ::GetStockObject(SYSTEM_FONT));
    m_hDC = nullptr;
}

void CPreviewDC::SetScaleRatio(int nNumerator, int nDenominator)
{
    m_nScaleNum = nNumerator;
    m_nScaleDen = nDenominator != 0 ? nDenominator : 1;
    if (m_hAttribDC != nullptr)
        MirrorMappingMode(TRUE);
}

void CPreviewDC::SetTopLeftOffset(CSize sizeTopLeft)
{
    // The offset moves the origin but not the scale, so the extents need no new computation.
    m_sizeTopLeft = sizeTopLeft;
    MirrorViewportOrg();
}

void CPreviewDC::PrinterDPtoScreenDP(LPPOINT lpPoint) const
{
    const int nDpiX = max(1, ::GetDeviceCaps(m_hAttribDC, LOGPIXELSX));
    const int nDpiY = max(1, ::GetDeviceCaps(m_hAttribDC, LOGPIXELSY));
    // At 600 printer dpi, 96 screen dpi and a scale of 1/2, x = 1200 becomes 1200 * 96 * 1 / (600
    // * 2) = 96.
    lpPoint->x = MulMulDivDiv(lpPoint->x, ScreenPixelsPerInch(LOGPIXELSX), m_nScaleNum, nDpiX, m_nScaleDen);
    lpPoint->y = MulMulDivDiv(lpPoint->y, ScreenPixelsPerInch(LOGPIXELSY), m_nScaleNum, nDpiY, m_nScaleDen);
}

void CPreviewDC::ClipToPage()
{
    if (m_hAttribDC == nullptr || m_hDC == nullptr)
        return;
    // The printable area of the page in the output's device units (clip regions are in device units).
    CPoint pt(::GetDeviceCaps(m_hAttribDC, HORZRES), ::GetDeviceCaps(m_hAttribDC, VERTRES));
    PrinterDPtoScreenDP(&pt);
    CRect rc(0, 0, pt.x, pt.y);
    rc.OffsetRect(m_sizeTopLeft);
    // RGN_AND narrows the clipping that is in force instead of replacing it. The context works
    // with a copy, so the region can be deleted at once.
    HRGN hRgn = ::CreateRectRgnIndirect(&rc);
    ::ExtSelectClipRgn(m_hDC, hRgn, RGN_AND);
    ::DeleteObject(hRgn);
}

void CPreviewDC::MirrorMappingMode(BOOL bCompute)
{
    if (m_hAttribDC == nullptr)
        return;
    if (bCompute) {
        // Screen viewport extent = printer viewport extent * scale * screen dpi / printer dpi,
        // with the extents grown first so that the ratio keeps its precision.
        ::GetViewportExtEx(m_hAttribDC, &m_sizeVpExt);
        ::GetWindowExtEx(m_hAttribDC, &m_sizeWinExt);
        // Doubling both extents keeps their ratio. With 1:1 extents, scale 1/2, 96 and 600 dpi,
        // the viewport extent would be cut to 0; grown to 16384 it becomes 1310.
        while (m_sizeWinExt.cx > -0x4000 && m_sizeWinExt.cx < 0x4000 && m_sizeVpExt.cx > -0x4000
               && m_sizeVpExt.cx < 0x4000) {
            m_sizeWinExt.cx <<= 1;
            m_sizeVpExt.cx <<= 1;
        }
        while (m_sizeWinExt.cy > -0x4000 && m_sizeWinExt.cy < 0x4000 && m_sizeVpExt.cy > -0x4000
               && m_sizeVpExt.cy < 0x4000) {
            m_sizeWinExt.cy <<= 1;
            m_sizeVpExt.cy <<= 1;
        }
        m_sizeVpExt.cx = MulMulDivDiv(m_sizeVpExt.cx, m_nScaleNum, ScreenPixelsPerInch(LOGPIXELSX), m_nScaleDen,
                                      max(1, ::GetDeviceCaps(m_hAttribDC, LOGPIXELSX)));
        m_sizeVpExt.cy = MulMulDivDiv(m_sizeVpExt.cy, m_nScaleNum, ScreenPixelsPerInch(LOGPIXELSY), m_nScaleDen,
                                      max(1, ::GetDeviceCaps(m_hAttribDC, LOGPIXELSY)));
        // An extent of 0 would leave no usable mapping, so a very small scale stops at 1.
        if (m_sizeVpExt.cx == 0)
            m_sizeVpExt.cx = 1;
        if (m_sizeVpExt.cy == 0)
            m_sizeVpExt.cy = 1;
    }
    // The fixed mapping modes ignore extents, so the anisotropic mode has to be set before them.
    if (m_hDC != nullptr) {
        ::SetMapMode(m_hDC, MM_ANISOTROPIC);
        ::SetWindowExtEx(m_hDC, m_sizeWinExt.cx, m_sizeWinExt.cy, nullptr);
        ::SetViewportExtEx(m_hDC, m_sizeVpExt.cx, m_sizeVpExt.cy, nullptr);
        MirrorViewportOrg();
    }
}

void CPreviewDC::MirrorViewportOrg()
{
    if (m_hAttribDC == nullptr || m_hDC == nullptr)
        return;
    POINT ptVpOrg = {0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &ptVpOrg);
    PrinterDPtoScreenDP(&ptVpOrg);
    ::SetViewportOrgEx(m_hDC, ptVpOrg.x + m_sizeTopLeft.cx, ptVpOrg.y + m_sizeTopLeft.cy, nullptr);
    // The window origin is in logical units, which both contexts share, so it is copied unscaled.
    // The viewport origin above is in device units and had to be converted.
    POINT ptWinOrg = {0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &ptWinOrg);
    ::SetWindowOrgEx(m_hDC, ptWinOrg.x, ptWinOrg.y, nullptr);
}

int CPreviewDC::SaveDC()
{
    const int nAttrib = m_hAttribDC != nullptr ? ::SaveDC(m_hAttribDC) : 0;
    // The two contexts may be saved to different depths. If the attribute context returns 2 and
    // the output 5, the difference is 3, and RestoreDC(2) restores the output to 5.
    m_nSaveDCDelta = m_hDC != nullptr ? ::SaveDC(m_hDC) - nAttrib : kNoOutputAtSave;
    return nAttrib;
}

BOOL CPreviewDC::RestoreDC(int nSavedDC)
{
    if (m_hAttribDC == nullptr || !::RestoreDC(m_hAttribDC, nSavedDC))
        return FALSE;
    if (m_nSaveDCDelta == kNoOutputAtSave || m_hDC == nullptr)
        return TRUE;
    // -1 means the latest save in either context and needs no adjustment.
    return ::RestoreDC(m_hDC, nSavedDC != -1 ? nSavedDC + m_nSaveDCDelta : -1);
}

int CPreviewDC::SetMapMode(int nMapMode)
{
    const int nOld = ::SetMapMode(m_hAttribDC, nMapMode);
    // The system changes the extents along with the mode, so they are read again.
    MirrorMappingMode(TRUE);
    return nOld;
}

CPoint CPreviewDC::SetViewportOrg(int x, int y)
{
    POINT pt = {0, 0};
    ::SetViewportOrgEx(m_hAttribDC, x, y, &pt);
    MirrorViewportOrg();
    return pt;
}

CPoint CPreviewDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT pt = {0, 0};
    ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &pt);
    // The output gets the new absolute origin, not a scaled offset, so rounding errors do not add
    // up over many calls.
    MirrorViewportOrg();
    return pt;
}

CSize CPreviewDC::SetViewportExt(int cx, int cy)
{
    SIZE size = {0, 0};
    ::SetViewportExtEx(m_hAttribDC, cx, cy, &size);
    MirrorMappingMode(TRUE);
    return size;
}

CSize CPreviewDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE size = {0, 0};
    ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &size);
    // The system has worked out the new extent; it is read back here, so the output follows
    // without repeating the arithmetic. The caller gets the previous extent in printer terms.
    MirrorMappingMode(TRUE);
    return size;
}

CSize CPreviewDC::SetWindowExt(int cx, int cy)
{
    SIZE size = {0, 0};
    ::SetWindowExtEx(m_hAttribDC, cx, cy, &size);
    MirrorMappingMode(TRUE);
    return size;
}

CSize CPreviewDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE size = {0, 0};
    ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &size);
    MirrorMappingMode(TRUE);
    return size;
}
