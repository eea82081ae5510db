// Resizable popup menus: the sizing strip at the bottom edge and the modal
// loop that follows the mouse while the menu is resized.
#include "toolkit/menus/ExtPopupMenuWnd.h"

#include "toolkit/paint/ExtPaintManager.h"

// The strip along the bottom edge inside the borders (client coordinates);
// empty for a menu that cannot be resized.
RECT CExtPopupMenuWnd::GetResizeStripRect()
{
    RECT rc = {0, 0, 0, 0};
    CExtPaintManager* pPM = GetBridgePaintManager();
    if ((m_dwTrackFlags & TPMX_RESIZABLE) == 0 || pPM == NULL)
        return rc;
    RECT g = {2, 2, 2, 2};
    pPM->GetPopupMenuBorders(g, this);
    int nGripHeight = 0, nGripWidth = 0;
    pPM->GetMenuResizeGripSize(nGripHeight, nGripWidth, this);
    const RECT& a = m_rcMenuArea;
    ::SetRect(&rc, a.left + g.left, a.bottom - g.bottom - nGripHeight, a.right - g.right, a.bottom - g.bottom);
    return rc;
}

// Sizing answer of a screen point: HTBOTTOMRIGHT in the strip's right end (a
// square as wide as the grip), HTBOTTOM anywhere on the strip of a menu that
// only grows downwards; 0 elsewhere.
UINT CExtPopupMenuWnd::HitTestResizeStrip(POINT ptScreen)
{
    if (GetSafeHwnd() == NULL)
        return 0;
    RECT rcStrip = GetResizeStripRect();
    POINT pt = ptScreen;
    ScreenToClient(&pt);
    if (::IsRectEmpty(&rcStrip) || !::PtInRect(&rcStrip, pt))
        return 0;
    if ((m_dwTrackFlags & TPMX_RESIZABLE_V) != 0)
        return HTBOTTOM;
    int nGripHeight = 0, nGripWidth = 0;
    if (CExtPaintManager* pPM = GetBridgePaintManager())
        pPM->GetMenuResizeGripSize(nGripHeight, nGripWidth, this);
    return pt.x >= rcStrip.right - nGripWidth ? HTBOTTOMRIGHT : 0;
}

void CExtPopupMenuWnd::ResizeLoop(int x, int y, bool bHeightOnly)
{
    HWND hWnd = m_hWnd;
    if (hWnd == NULL || (m_dwTrackFlags & TPMX_RESIZABLE) == 0)
        return;
    ItemDeselect(true, true, false);
    if (!::IsWindow(hWnd))
        return;
    SetAsInputMenu();
    const SIZE szMin = GetMinSize(), szMax = GetMaxSize();
    const RECT rcAreaStart = m_rcMenuArea;
    const SIZE szStart = {rcAreaStart.right - rcAreaStart.left, rcAreaStart.bottom - rcAreaStart.top};
    RECT rcWndStart;
    ::GetWindowRect(hWnd, &rcWndStart);
    SIZE szLast = szStart;
    m_nResizeFlags |= 1;
    ::SetCapture(hWnd);
    while (::IsWindow(hWnd) && IsResizing()) {
        MSG msg;
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            ::WaitMessage();
            continue;
        }
        switch (msg.message) {
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_MBUTTONUP:
            case WM_NCLBUTTONUP:
            case WM_NCRBUTTONUP:
            case WM_NCMBUTTONUP:
            case WM_KEYDOWN:
                ::PeekMessage(&msg, NULL, msg.message, msg.message, PM_REMOVE);
                m_nResizeFlags &= ~1;
                continue;
            case WM_ACTIVATEAPP:
            case WM_CANCELMODE: m_nResizeFlags &= ~1; continue;
            case WM_MOUSEMOVE: break;
            default:
                if (!AfxPumpMessage())
                    m_nResizeFlags &= ~1;
                continue;
        }
        ::PeekMessage(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
        POINT pt = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
        ::ClientToScreen(msg.hwnd, &pt);
        SIZE sz = {bHeightOnly ? szStart.cx : szStart.cx + pt.x - x, szStart.cy + pt.y - y};
        sz.cx = max(szMin.cx, min(szMax.cx, sz.cx));
        sz.cy = max(szMin.cy, min(szMax.cy, sz.cy));
        if (sz.cx == szLast.cx && sz.cy == szLast.cy)
            continue;
        int dx = sz.cx - szLast.cx, dy = sz.cy - szLast.cy;
        szLast = sz;
        OnResized(dx, dy);
        if (!::IsWindow(hWnd))
            return;
        // The shadow window renders its layer once, for the size it was made
        // at: hidden and shown again it would keep the old size. It is made
        // anew at the new size instead.
        bool bShadow = m_wndShadow.GetSafeHwnd() != NULL;
        if (bShadow)
            m_wndShadow.DestroyWindow();
        m_rcMenuArea.right = rcAreaStart.left + sz.cx;
        m_rcMenuArea.bottom = rcAreaStart.top + sz.cy;
        ::SetWindowPos(hWnd, NULL, 0, 0, rcWndStart.right - rcWndStart.left + sz.cx - szStart.cx,
                       rcWndStart.bottom - rcWndStart.top + sz.cy - szStart.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        if (bShadow && IsLayeredShadow()) {
            CExtPaintManager* pPM = GetBridgePaintManager();
            int nSize = pPM != NULL ? pPM->GetPopupMenuShadowSize() : 4;
            if (nSize > 0)
                m_wndShadow.Create(hWnd, nSize);
        }
        SyncItems();
        RecalcServiceAreas();
        ClearItemCaches();
        ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    if (::IsWindow(hWnd)) {
        m_nResizeFlags &= ~1;
        if (::GetCapture() == hWnd)
            ::ReleaseCapture();
    }
}
