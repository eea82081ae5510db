/*
 * Draws a track bar through the paint manager that the bridge supplies. The parent reflects
 * custom-draw and colour messages to OnChildNotify, which sends each part to its Paint method and
 * answers WM_CTLCOLORSTATIC with a cached background brush. A Paint method that returns false
 * leaves its part to the platform control, so a missing paint manager still gives a working
 * slider. Theme, system colour and settings changes all end in Refresh, which makes the control
 * redraw itself.
 */
#include "toolkit/controls/ExtSliderWnd.h"

#include <afxgdiscope.h>

#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtSliderWnd, CSliderCtrl)

CExtSliderWnd::CExtSliderWnd() : m_clrBackground((COLORREF)-1), m_clrBrush((COLORREF)-1), m_nLook(ELS_PLATFORM)
{
    // The bridge is tied to the object's lifetime rather than the window's: it is installed before
    // a window exists, so code reached through it must allow for a null m_hWnd.
    InstallBridge(true);
}

CExtSliderWnd::~CExtSliderWnd()
{
    UninstallBridge();
}

bool CExtSliderWnd::PaintChannel(CDC& dc, const RECT& rc, UINT)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    // False means "not painted" and makes OnChildNotify request the platform's drawing. This
    // happens without a paint manager, for a clipped rectangle and in any look but ELS_THEMED.
    if (pPM == NULL || !dc.RectVisible(&rc) || m_nLook != ELS_THEMED)
        return false;
    return pPM->PaintSliderChannel(dc, rc, (GetStyle() & TBS_VERT) == 0, IsWindowEnabled() != FALSE, this);
}

bool CExtSliderWnd::PaintThumb(CDC& dc, const RECT& rc, UINT nItemState)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    DWORD dwStyle = GetStyle();
    if (pPM == NULL || !dc.RectVisible(&rc) || m_nLook != ELS_THEMED || (dwStyle & TBS_NOTHUMB) != 0)
        return false;
    // The thumb's hover state is worked out at paint time: the cursor position comes in screen
    // coordinates and must be converted before it is compared with rc, which is in client
    // coordinates.
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    // The two side flags follow the tick style: TBS_BOTH gives true and true, TBS_TOP gives true
    // and false, and neither style gives false and true. TBS_LEFT has the same value as TBS_TOP,
    // so vertical sliders work alike.
    const bool bBoth = (dwStyle & TBS_BOTH) != 0, bTop = (dwStyle & TBS_TOP) != 0;
    return pPM->PaintSliderThumb(dc, rc, (dwStyle & TBS_VERT) == 0, bBoth || bTop, bBoth || !bTop,
                                 IsWindowEnabled() != FALSE, (nItemState & CDIS_SELECTED) != 0, ::GetFocus() == m_hWnd,
                                 ::PtInRect(&rc, pt) != FALSE, this);
}

bool CExtSliderWnd::PaintTics(CDC& dc, const RECT& rc, UINT)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    // Unlike the channel and the thumb, the ticks do not depend on m_nLook, so the theme is asked
    // for them in the platform look too.
    if (pPM == NULL || !dc.RectVisible(&rc) || (GetStyle() & TBS_NOTICKS) != 0)
        return false;
    return pPM->PaintSliderTicks(dc, rc, (GetStyle() & TBS_VERT) == 0, IsWindowEnabled() != FALSE, this);
}

// The returned brush belongs to the control: callers must not delete it, and a later call may
// replace it. Only the white stock brush, used without a paint manager, is not held in
// m_brushBackground.
HBRUSH CExtSliderWnd::GetBackgroundBrush(CDC& dc)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL)
        return (HBRUSH)::GetStockObject(WHITE_BRUSH);
    // An explicit m_clrBackground takes precedence over the themed dialog background. The themed
    // case renders a bitmap of the client area and rebuilds the pattern brush on every call.
    if (m_clrBackground == (COLORREF)-1 && pPM->IsDialogBkgndThemed(this)) {
        RECT rc;
        GetClientRect(&rc);
        CDC dcMem;
        CBitmap bmp;
        // The size is kept at 1 by 1 or more, so an empty client area still asks for a usable
        // bitmap.
        if (dcMem.CreateCompatibleDC(&dc)
            && bmp.CreateCompatibleBitmap(&dc, max(1, (int)rc.right), max(1, (int)rc.bottom))) {
            bool bPainted;
            {
                // The inner scope ends the selection before the bitmap is turned into a brush, as
                // GDI expects a bitmap that is not selected into a device context.
                CScopedSelect selBitmap(dcMem.GetSafeHdc(), bmp.GetSafeHandle());
                CExtPaintManager::ExcludeChildAreas(dcMem.GetSafeHdc(), m_hWnd);
                bPainted = pPM->PaintDockerBkgndOrFill(true, dcMem, this);
            }
            if (bPainted) {
                m_brushBackground.DeleteObject();
                m_brushBackground.CreatePatternBrush(&bmp);
                m_clrBrush = 0;
                return (HBRUSH)m_brushBackground.GetSafeHandle();
            }
        }
    }
    // Also reached when the themed bitmap could not be created or painted, so a solid colour
    // stands in for the pattern.
    COLORREF clr = m_clrBackground != (COLORREF)-1 ? m_clrBackground : pPM->GetColor(1000, this);
    if (clr != m_clrBrush || m_brushBackground.GetSafeHandle() == NULL) {
        // The old brush has to go first, because a CBrush that still holds a handle cannot take a
        // new one.
        m_brushBackground.DeleteObject();
        m_brushBackground.CreateSolidBrush(clr);
        m_clrBrush = clr;
    }
    return (HBRUSH)m_brushBackground.GetSafeHandle();
}

void CExtSliderWnd::Refresh()
{
    if (m_hWnd == NULL)
        return;
    if (GetParent() == NULL) {
        Invalidate();
        UpdateWindow();
        return;
    }
    // A disabled window cannot take the focus, so it is enabled for the focus round trip below and
    // disabled again afterwards.
    const bool bDisabled = !IsWindowEnabled();
    if (bDisabled)
        EnableWindow(TRUE);
    // The focus is moved to another window and back: to the parent if the slider has it, otherwise
    // to the slider. The previous owner is checked again because focus handlers may have destroyed
    // it.
    HWND hWndFocus = ::GetFocus();
    if (hWndFocus == m_hWnd)
        GetParent()->SetFocus();
    else
        SetFocus();
    if (hWndFocus != NULL && ::IsWindow(hWndFocus))
        ::SetFocus(hWndFocus);
    if (bDisabled)
        EnableWindow(FALSE);
    Invalidate();
    UpdateWindow();
}

void CExtSliderWnd::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    // The frame is recalculated and everything invalidated only if the notifying manager is the
    // one this control uses; Refresh runs in either case.
    if (pPM == GetBridgePaintManager()) {
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    Refresh();
}

BOOL CExtSliderWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == NM_CUSTOMDRAW) {
        NMCUSTOMDRAW* pCD = (NMCUSTOMDRAW*)lParam;
        LRESULT lResult = 0;
        // Item stages are sent only if the first stage asks for them, so without this answer none
        // of the Paint methods would be called.
        if (pCD->dwDrawStage == CDDS_PREPAINT)
            lResult = CDRF_NOTIFYITEMDRAW;
        else if (pCD->dwDrawStage == CDDS_ITEMPREPAINT) {
            CDC* pDC = CDC::FromHandle(pCD->hdc);
            bool bPainted = false;
            switch (pCD->dwItemSpec) {
                case TBCD_CHANNEL: bPainted = PaintChannel(*pDC, pCD->rc, pCD->uItemState); break;
                case TBCD_THUMB: bPainted = PaintThumb(*pDC, pCD->rc, pCD->uItemState); break;
                // The ticks get the whole client area instead of the rectangle in the
                // notification.
                case TBCD_TICS: {
                    RECT rc;
                    GetClientRect(&rc);
                    bPainted = PaintTics(*pDC, rc, pCD->uItemState);
                    break;
                }
                default: break;
            }
            lResult = bPainted ? CDRF_SKIPDEFAULT : 0;
        }
        // TRUE marks the message as handled, so the parent does not process it further; the answer
        // itself travels in pResult, which may be null.
        if (pResult != NULL)
            *pResult = lResult;
        return TRUE;
    }
    if (message == WM_CTLCOLORSTATIC) {
        if (pResult != NULL)
            *pResult = (LRESULT)GetBackgroundBrush(*CDC::FromHandle((HDC)wParam));
        return TRUE;
    }
    return CSliderCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CExtSliderWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        // Nothing is erased here; the background comes from the brush returned for
        // WM_CTLCOLORSTATIC.
        case WM_ERASEBKGND: return 0;
        case WM_ENABLE:
        case WM_SETTEXT: {
            // The base class runs first, so the immediate repaint shows the new state.
            LRESULT lResult = CSliderCtrl::WindowProc(message, wParam, lParam);
            Invalidate();
            UpdateWindow();
            return lResult;
        }
        // Swallowed, so the base class does not see changes of the keyboard cue state.
        case WM_UPDATEUISTATE: return 0;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
        case WM_DISPLAYCHANGE: {
            LRESULT lResult = CSliderCtrl::WindowProc(message, wParam, lParam);
            Refresh();
            return lResult;
        }
        default: break;
    }
    return CSliderCtrl::WindowProc(message, wParam, lParam);
}
