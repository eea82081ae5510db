// Tearing a menu off: dragged beyond a few pixels from its tear-off bar the
// menu hides and the control bar its command receiver supplies floats under
// the cursor; released back on the bar, the menu stays.
#include "toolkit/menus/ExtPopupMenuWnd.h"

#include <afxext.h>

UINT CExtPopupMenuWnd::g_nMsgTearOff = ::RegisterWindowMessage(_T("CExtPopupMenuWnd::g_nMsgTearOff"));
CExtPopupMenuWnd::TEAROFFNOTIFICATON* CExtPopupMenuWnd::g_pRunningTearOff = NULL;

namespace {

// The frame that floats a platform control bar: its dock site.
CFrameWnd* DockSiteOf(CControlBar* pBar)
{
    return pBar != NULL ? pBar->m_pDockSite : NULL;
}

} // namespace

CExtPopupMenuWnd::TEAROFFNOTIFICATON::TEAROFFNOTIFICATON(CExtPopupMenuWnd* pMenu, POINT ptStart)
    : m_hWndBar(NULL), m_hWndMenu(pMenu->GetSafeHwnd()), m_hWndHookedFrame(NULL), m_pMenu(pMenu), m_pBar(NULL),
      m_ptStart(ptStart), m_sizeTolerance{5, 5}, m_rcCustomFloat{0, 0, 0, 0}, m_nFlags(0), m_nStage(0)
{
    ::SetRect(&m_rcStart, ptStart.x - m_sizeTolerance.cx, ptStart.y - m_sizeTolerance.cy,
              ptStart.x + m_sizeTolerance.cx, ptStart.y + m_sizeTolerance.cy);
}

void CExtPopupMenuWnd::TEAROFFNOTIFICATON::Notify()
{
    HWND hReceiver = ::IsWindow(m_hWndMenu) ? m_pMenu->m_hWndCmdReceiver : NULL;
    if (hReceiver != NULL && ::IsWindow(hReceiver))
        ::SendMessage(hReceiver, g_nMsgTearOff, (WPARAM)this, 0);
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::Start()
{
    Notify();
    if (m_hWndBar == NULL || !::IsWindow(m_hWndBar) || (m_nFlags & TF_CANCELLED) != 0)
        return false;
    m_pBar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(m_hWndBar));
    if (m_pBar == NULL || DockSiteOf(m_pBar) == NULL)
        return false;
    return RunDragLoop();
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::IsPointInStartArea(POINT pt) const
{
    if (::PtInRect(&m_rcStart, pt))
        return true;
    if (!::IsWindow(m_hWndMenu))
        return false;
    RECT rc = m_pMenu->m_rcTearOff;
    ::MapWindowPoints(m_hWndMenu, NULL, (LPPOINT)&rc, 2);
    ::InflateRect(&rc, 0, 15);
    return ::PtInRect(&rc, pt) != FALSE;
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::RunDragLoop()
{
    g_pRunningTearOff = this;
    m_nStage = 1;
    // The drag follows the pointer until the button is released or a key is pressed.
    while ((m_nFlags & (TF_FINISHED | TF_CANCELLED)) == 0 && ::IsWindow(m_hWndMenu)) {
        if (!::IsWindow(m_hWndBar)) {
            m_nFlags |= TF_CANCELLED;
            break;
        }
        // Never waits: the menu hooks may eat a message that a peek has seen.
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage((int)msg.wParam);
                m_nFlags |= TF_CANCELLED;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        POINT pt;
        if (!::GetCursorPos(&pt)) {
            m_nFlags |= TF_CANCELLED;
            break;
        }
        bool bReleased = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0;

        bool bKey = (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0 || (::GetAsyncKeyState(VK_RETURN) & 0x8000) != 0;
        DragStep(pt);
        if (bReleased || bKey) {
            m_nFlags |= TF_FINISHED;
            break;
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    if (::IsWindow(m_hWndBar) && ::GetCapture() == m_hWndBar)
        ::ReleaseCapture();
    bool bTornOff = false;
    if (::IsWindow(m_hWndMenu)) {
        m_nStage = 2;
        Notify();
        if (::IsWindow(m_hWndMenu) && !::IsWindowVisible(m_hWndMenu)) {
            bTornOff = true;
            g_pRunningTearOff = NULL; // the drag is over: the menu may be cancelled
            if (g_pfnBeforeBarMenuTracking != NULL && IsBarMenuTracking())
                g_pfnBeforeBarMenuTracking();
            CancelMenuTracking();
        }
    }
    g_pRunningTearOff = NULL;
    return bTornOff && (m_nFlags & TF_FINISHED) != 0;
}

void CExtPopupMenuWnd::TEAROFFNOTIFICATON::DragStep(POINT pt)
{
    CFrameWnd* pFrame = DockSiteOf(m_pBar);
    if (!::IsWindow(m_hWndMenu) || !::IsWindow(m_hWndBar) || pFrame == NULL) {
        m_nFlags |= TF_CANCELLED;
        return;
    }
    Notify();
    if (!::IsWindow(m_hWndMenu) || !::IsWindow(m_hWndBar)) {
        m_nFlags |= TF_CANCELLED;
        return;
    }
    if (IsPointInStartArea(pt)) {
        if (!::IsWindowVisible(m_hWndMenu)) {
            if (m_pBar->IsFloating())
                pFrame->ShowControlBar(m_pBar, FALSE, FALSE);
            m_nFlags |= TF_HIDING;
            ::SetWindowPos(m_hWndMenu, NULL, 0, 0, 0, 0,
                           SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
            for (CExtPopupMenuWnd* p = m_pMenu; p != NULL; p = p->m_pWndParentMenu)
                if (p->GetSafeHwnd() != NULL)
                    p->Invalidate();
            m_nFlags &= ~TF_HIDING;
        }
        if (m_pMenu->m_wndShadow.GetSafeHwnd() != NULL && !m_pMenu->m_wndShadow.IsWindowVisible())
            m_pMenu->m_wndShadow.ShowWindow(SW_SHOWNA);
        return;
    }
    if ((m_nFlags & TF_LEFT_START) == 0) {
        m_nFlags |= TF_LEFT_START;
        if (m_pBar->IsFloating())
            pFrame->ShowControlBar(m_pBar, FALSE, FALSE);
    }
    if (m_pMenu->m_wndShadow.GetSafeHwnd() != NULL)
        m_pMenu->m_wndShadow.ShowWindow(SW_HIDE);
    ::ShowWindow(m_hWndMenu, SW_HIDE);
    POINT ptFloat = {pt.x - 30, pt.y - 10};
    pFrame->FloatControlBar(m_pBar, ptFloat, CBRS_ALIGN_TOP);
    if (!m_pBar->IsWindowVisible())
        pFrame->ShowControlBar(m_pBar, TRUE, FALSE);
    for (CExtPopupMenuWnd* p = m_pMenu->m_pWndParentMenu; p != NULL; p = p->m_pWndParentMenu)
        if (p->GetSafeHwnd() != NULL && p->IsWindowVisible())
            p->Invalidate();
}

bool CExtPopupMenuWnd::StartTearOff()
{
    POINT pt;
    if (!::GetCursorPos(&pt) || !IsTearOffEnabled())
        return false;
    HideItemTip();
    TEAROFFNOTIFICATON tn(this, pt);
    return tn.Start();
}

bool CExtPopupMenuWnd::IntersectsMenuChain(const RECT& rcScreen, bool bWithParents)
{
    for (CExtPopupMenuWnd* p = this; p != NULL; p = bWithParents ? p->m_pWndParentMenu : NULL) {
        if (p->GetSafeHwnd() == NULL)
            continue;
        RECT rc, rcI;
        p->GetWindowRect(&rc);
        if (::IntersectRect(&rcI, &rc, &rcScreen))
            return true;
    }
    return false;
}
