/*
 * Draws a progress bar from the range, position and style that the native control holds, so no
 * second copy of them has to be kept in step. PaintProgress is the drawing routine: WM_PAINT
 * reaches it through an off-screen context, the print messages with the caller's own. It can hand
 * the work to the paint manager and otherwise draws border and bar itself, with CalcBarRect
 * supplying the geometry that GetClientBarRect also reports. Range and position messages go to the
 * native control first and then cause a repaint if the options ask for it.
 */
#include "toolkit/controls/ExtProgressWnd.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE_PRIORITY(CExtProgressWnd, CProgressCtrl, EXT_GLOBAL_PRIORITY(EXT_GP_PROGRESS_CLASS, 0))

CExtProgressWnd::CExtProgressWnd()
    : m_clrBar((COLORREF)-1), m_clrBarEnd((COLORREF)-1), m_clrBackground((COLORREF)-1), m_clrBorder((COLORREF)-1),
      m_clrBorderSecond((COLORREF)-1), m_dLightnessBar(-0.25), m_dLightnessBarEnd(0.25), m_nBorderWidth(2),
      m_nBorderHeight(2), m_nBlockGapH(2), m_nBlockGapV(2), m_nBlockRatioHNum(7), m_nBlockRatioHDen(10),
      m_nBlockRatioVNum(7), m_nBlockRatioVDen(10), m_nOptions(0x0F), m_nEndlessNum(1), m_nEndlessDen(3)
{
    InstallBridge(true);
}

CExtProgressWnd::~CExtProgressWnd()
{
    UninstallBridge();
}

void CExtProgressWnd::PreSubclassWindow()
{
    CProgressCtrl::PreSubclassWindow();
    // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE, which WindowProc answers with 0. The
    // client area then covers the whole window, and PaintProgress draws the border inside it.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

RECT CExtProgressWnd::CalcBarRect(const RECT& rcInner) const
{
    int nLower = 0, nUpper = 0;
    GetRange(nLower, nUpper);
    // Positions count from the lower limit, so a range of 20 to 120 at 45 gives 25 of 100.
    const int nRange = nUpper - nLower, nPos = GetPos() - nLower;
    const bool bHorz = (GetStyle() & PBS_VERTICAL) == 0, bSmooth = (GetStyle() & PBS_SMOOTH) != 0;
    const int w = rcInner.right - rcInner.left, h = rcInner.bottom - rcInner.top;
    RECT rc = rcInner;
    // A range of 0 has no bar: in endless mode MulDiv's -1 would put one over the border.
    if (nRange == 0) {
        ::SetRectEmpty(&rc);
        return rc;
    }
    if ((m_nOptions & EPO_ENDLESS) == 0) {
        if (bHorz)
            rc.right = rc.left + ::MulDiv(w, nPos, nRange);
        else
            rc.top = rc.bottom - ::MulDiv(h, nPos, nRange);
    } else {
        const int nLen = bHorz ? w : h, nThick = bHorz ? h : w;
        // Without PBS_SMOOTH the track is cut to a multiple of its thickness. A track of 205 by 20
        // loses 5 and leaves 200; the default 1/3 gives a bar of 67, and at the upper limit the
        // offset is 133, so the bar ends at 200.
        const int r = bSmooth ? 0 : (nThick > 0 ? nLen % nThick : 0);
        const int L = ::MulDiv(nLen - r, m_nEndlessNum, m_nEndlessDen);
        const int nOffset = ::MulDiv(nLen - r - L, nPos, nRange);
        if (bHorz) {
            rc.left = rcInner.left + nOffset;
            rc.right = rc.left + L;
        } else {
            rc.bottom = rcInner.bottom - nOffset;
            rc.top = rc.bottom - L;
        }
    }
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        ::SetRectEmpty(&rc);
    return rc;
}

RECT CExtProgressWnd::GetClientBarRect()
{
    RECT rc = {0, 0, 0, 0};
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (m_hWnd == NULL || pPM == NULL)
        return rc;
    GetClientRect(&rc);
    // This inset has to match the one in PaintProgress, otherwise the rectangle reported here
    // moves away from the bar drawn there.
    if ((m_nOptions & EPO_BORDER) != 0)
        ::InflateRect(&rc, -pPM->ScaleByDpi(m_nBorderWidth, 0), -pPM->ScaleByDpi(m_nBorderHeight, 1));
    if (::IsRectEmpty(&rc)) {
        ::SetRectEmpty(&rc);
        return rc;
    }
    return CalcBarRect(rc);
}

void CExtProgressWnd::PaintProgress(CDC& dc, const RECT& rcIn)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL || ::IsRectEmpty(&rcIn) || !dc.RectVisible(&rcIn))
        return;
    int nLower = 0, nUpper = 0;
    GetRange(nLower, nUpper);
    const bool bHorz = (GetStyle() & PBS_VERTICAL) == 0, bSmooth = (GetStyle() & PBS_SMOOTH) != 0;
    RECT rc = rcIn;
    if (!(pPM->IsDialogBkgndThemed(this) && pPM->PaintDockerBkgndOrFill(true, dc, this)))
        dc.FillSolidRect(&rc, dc.GetNearestColor(m_clrBackground != (COLORREF)-1 ? m_clrBackground
                                                                                 : pPM->GetColor(COLOR_3DFACE, this)));
    if ((m_nOptions & EPO_THEME_FIRST) != 0) {
        CExtPaintManager::ProgressPaintData_t data(this, rc, GetPos() - nLower, nUpper - nLower, bHorz, bSmooth,
                                                   (m_nOptions & EPO_BORDER) != 0, (m_nOptions & EPO_ENDLESS) != 0,
                                                   m_nEndlessNum, m_nEndlessDen);
        if (pPM->PaintProgressBar(dc, data))
            return;
    }
    if ((m_nOptions & EPO_BORDER) != 0) {
        COLORREF clrBorder = m_clrBorder != (COLORREF)-1 ? m_clrBorder : pPM->GetColor(COLOR_3DDKSHADOW, this);
        COLORREF clrBorder2 = m_clrBorderSecond != (COLORREF)-1 ? m_clrBorderSecond : clrBorder;
        dc.Draw3dRect(&rc, clrBorder, clrBorder2);
        ::InflateRect(&rc, -pPM->ScaleByDpi(m_nBorderWidth, 0), -pPM->ScaleByDpi(m_nBorderHeight, 1));
        if (::IsRectEmpty(&rc))
            return;
    }
    RECT rcBar = CalcBarRect(rc);
    if (::IsRectEmpty(&rcBar) || !dc.RectVisible(&rcBar))
        return;
    COLORREF clrStart = m_clrBar != (COLORREF)-1 ? m_clrBar : pPM->GetColor(COLOR_HIGHLIGHT, this);
    COLORREF clrEnd = m_clrBarEnd != (COLORREF)-1 ? m_clrBarEnd : clrStart;
    if (m_dLightnessBar != 0)
        clrStart = CExtPaintManager::AdjustColorHLS(clrStart, 0, m_dLightnessBar, 0);
    if (m_dLightnessBarEnd != 0)
        clrEnd = CExtPaintManager::AdjustColorHLS(clrStart, 0, m_dLightnessBarEnd, 0);
    // Both colours are matched to the device before fill compares them, so two that fall on the
    // same device colour take the plain solid path.
    clrStart = dc.GetNearestColor(clrStart);
    clrEnd = dc.GetNearestColor(clrEnd);
    auto fill = [&](const RECT& r) {
        if (clrStart == clrEnd)
            dc.FillSolidRect(&r, clrStart);
        else
            CExtPaintManager::PaintGradientRect(dc, r, clrStart, clrEnd, (m_nOptions & EPO_GRADIENT_DIRECTION) != 0,
                                                256);
    };
    if (bSmooth) {
        fill(rcBar);
        return;
    }
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (bHorz) {
        const int nGap = pPM->ScaleByDpi(m_nBlockGapH, 0);
        // The block length follows the bar's thickness: a height of 20 at 7/10 gives 14, and a gap
        // of 2 makes a step of 16. The minimum of 1 keeps the loop moving when the product rounds
        // to 0 and there is no gap.
        const int nBlock = max(1, ::MulDiv(h, m_nBlockRatioHNum, m_nBlockRatioHDen));
        // Blocks start from the inner edge so that they stand still while the bar grows; in
        // endless mode they travel with it. A block that starts before the bar's end is drawn
        // whole: with a step of 16 and a bar up to 50, the one at 48 still appears.
        int x = (m_nOptions & EPO_ENDLESS) != 0 ? rcBar.left : rc.left;
        for (; x < rcBar.right; x += nBlock + nGap) {
            RECT r = {x, rc.top, x + nBlock, rc.bottom};
            if (x >= rcBar.left && dc.RectVisible(&r))
                fill(r);
        }
    } else {
        const int nGap = pPM->ScaleByDpi(m_nBlockGapV, 1);
        const int nBlock = max(1, ::MulDiv(w, m_nBlockRatioVNum, m_nBlockRatioVDen));
        int y = (m_nOptions & EPO_ENDLESS) != 0 ? rcBar.bottom : rc.bottom;
        for (; y > rcBar.top; y -= nBlock + nGap) {
            RECT r = {rc.left, y - nBlock, rc.right, y};
            if (y <= rcBar.bottom && dc.RectVisible(&r))
                fill(r);
        }
    }
}

BEGIN_MESSAGE_MAP(CExtProgressWnd, CProgressCtrl)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CExtProgressWnd::OnPaint()
{
    CPaintDC dcPaint(this);
    RECT rc;
    GetClientRect(&rc);
    // Declared after dcPaint, so it is destroyed first, while the paint context is still open.
    CExtMemoryDC dc(&dcPaint, &rc);
    PaintProgress(dc, rc);
}

LRESULT CExtProgressWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_NCCALCSIZE: return 0;
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            RECT rc;
            GetClientRect(&rc);
            PaintProgress(*CDC::FromHandle((HDC)wParam), rc);
            return 1;
        }
        case PBM_SETRANGE:
        case PBM_SETPOS:
        case PBM_DELTAPOS:
        case PBM_STEPIT:
        case PBM_SETRANGE32: {
            // The native control stores the new value first, because painting reads it back with
            // GetPos and GetRange. UpdateWindow paints at once, so the bar advances even if the
            // caller's loop handles no messages.
            LRESULT lResult = CProgressCtrl::WindowProc(message, wParam, lParam);
            if ((m_nOptions & EPO_IMMEDIATE_UPDATE) != 0 && IsWindowVisible()) {
                Invalidate();
                UpdateWindow();
            }
            return lResult;
        }
        default: break;
    }
    return CProgressCtrl::WindowProc(message, wParam, lParam);
}
