// Tearing a menu off: dragged beyond a few pixels from its tear-off bar the
// menu hides and the control bar its command receiver supplies floats under
// the cursor; released back on the bar, the menu stays.
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/menus/ExtPopupMenuTearOffHooks.h"

#include <afxext.h>

#include "toolkit/paint/ExtPaintManager.h"

EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgTearOff, 28)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgCustomFloatPos, 29)
CExtPopupMenuWnd::TEAROFFNOTIFICATON* CExtPopupMenuWnd::g_pRunningTearOff = NULL;
void (*g_pfnTearOffFloatControlBar)(CControlBar*, POINT, DWORD) = NULL;

namespace {

// The frame that floats a platform control bar: its dock site.
CFrameWnd* DockSiteOf(CControlBar* pBar)
{
    return pBar != NULL ? pBar->m_pDockSite : NULL;
}

// Whether a window object is one of the toolkit's control bars (which live
// above the menus and are known here by their class name only).
bool IsToolkitControlBar(CWnd* pWnd)
{
    CRuntimeClass* pClass = CRuntimeClass::FromName("CExtControlBar");
    return pWnd != NULL && pClass != NULL && pWnd->IsKindOf(pClass);
}

} // namespace

CExtPopupMenuWnd::TEAROFFNOTIFICATON::TEAROFFNOTIFICATON(CExtPopupMenuWnd* pMenu, POINT ptStart)
    : CExtHookSink(true), m_hWndBar(NULL), m_hWndMenu(pMenu->GetSafeHwnd()), m_hWndHookedFrame(NULL), m_pMenu(pMenu),
      m_pBar(NULL), m_ptStart(ptStart), m_sizeTolerance{5, 5}, m_rcCustomFloat{0, 0, 0, 0}, m_nFlags(0), m_nStage(0)
{
    ::SetRect(&m_rcStart, ptStart.x - m_sizeTolerance.cx, ptStart.y - m_sizeTolerance.cy,
              ptStart.x + m_sizeTolerance.cx, ptStart.y + m_sizeTolerance.cy);
}

CExtPopupMenuWnd::TEAROFFNOTIFICATON::~TEAROFFNOTIFICATON()
{
    RemoveAllWndHooks();
    if (g_pRunningTearOff == this)
        g_pRunningTearOff = NULL;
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
    // Without a toolkit bar that has a dock site the drag cancels at its first
    // step, and the receiver still hears the end.
    CWnd* pBarWnd = CWnd::FromHandlePermanent(m_hWndBar);
    m_pBar = IsToolkitControlBar(pBarWnd) ? static_cast<CControlBar*>(pBarWnd) : NULL;
    if (DockSiteOf(m_pBar) == NULL)
        m_pBar = NULL;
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
    if (m_hWndHookedFrame == NULL || !::IsWindow(m_hWndHookedFrame)) {
        m_hWndHookedFrame = m_hWndBar;
        if (m_hWndHookedFrame == NULL && m_pBar != NULL && m_pBar->IsFloating() && m_pBar->GetParentFrame() != NULL)
            m_hWndHookedFrame = m_pBar->GetParentFrame()->GetSafeHwnd();
    }
    if (m_hWndHookedFrame != NULL)
        SetupHookWndSink(m_hWndHookedFrame);
    // The hooks hand the drag only the input still queued: a release the
    // thread took before the loop began (while the receiver answered the
    // start, say) ends the drag at once.
    if (!m_pMenu->GetSite().IsLeftButtonHeld()) {
        POINT pt;
        if (::GetCursorPos(&pt))
            DragStep(pt);
        if ((m_nFlags & TF_CANCELLED) == 0)
            m_nFlags |= TF_FINISHED;
    }
    // The hooks end the drag on a button release or a key.
    while ((m_nFlags & (TF_FINISHED | TF_CANCELLED)) == 0 && ::IsWindow(m_hWndMenu)) {
        if (!::IsWindow(m_hWndBar)) {
            m_nFlags |= TF_CANCELLED;
            break;
        }
        // Never waits for a message: the hooks eat the input that a peek has
        // seen, and a wait after the last of it would never end.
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
        if ((m_nFlags & (TF_FINISHED | TF_CANCELLED)) != 0 || !::IsWindow(m_hWndMenu))
            break;
        POINT pt;
        if (!::GetCursorPos(&pt)) {
            m_nFlags |= TF_CANCELLED;
            break;
        }
        DragStep(pt);
        CExtPaintManager::PumpPaintMessagesAll(true, true, true);
        if ((m_nFlags & (TF_FINISHED | TF_CANCELLED)) == 0)
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    ::ReleaseCapture();
    RemoveAllWndHooks();
    if (::IsWindow(m_hWndMenu)) {
        m_nStage = 2;
        Notify();
        if (::IsWindow(m_hWndMenu) && !::IsWindowVisible(m_hWndMenu)) {
            g_pRunningTearOff = NULL; // the drag is over: the menu may be cancelled
            TellBarsMenuCloses();
            CancelMenuTracking();
        }
    }
    g_pRunningTearOff = NULL;
    return (m_nFlags & TF_FINISHED) != 0;
}

void CExtPopupMenuWnd::TEAROFFNOTIFICATON::Finish()
{
    POINT pt;
    if (::GetCursorPos(&pt))
        DragStep(pt);
    m_nFlags |= TF_FINISHED;
    if (::IsWindow(m_hWndMenu))
        ::PostMessage(m_hWndMenu, WM_CANCELMODE, 0, 0);
}

// Only releases end the drag; presses take the menus' way.
bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::OnHookMouseClick(UINT message, const MOUSEHOOKSTRUCT*)
{
    bool bRelease = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP
                    || message == WM_NCLBUTTONUP || message == WM_NCRBUTTONUP || message == WM_NCMBUTTONUP;
    if (!bRelease)
        return false;
    if ((m_nFlags & (TF_FINISHED | TF_CANCELLED)) == 0)
        Finish();
    return true;
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::OnHookMouseMove(UINT, const MOUSEHOOKSTRUCT* pMHS)
{
    if ((m_nFlags & (TF_FINISHED | TF_CANCELLED)) == 0)
        DragStep(pMHS->pt);
    return true;
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::OnHookMouseWheel(UINT, const MOUSEHOOKSTRUCT*)
{
    return true;
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::OnHookKey(UINT, UINT, UINT)
{
    if ((m_nFlags & (TF_FINISHED | TF_CANCELLED)) == 0)
        Finish();
    return true;
}

bool CExtPopupMenuWnd::TEAROFFNOTIFICATON::OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam,
                                                        LPARAM& lParam)
{
    if (!::IsWindow(m_hWndBar) || !::IsWindow(m_hWndMenu))
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    m_nFlags &= ~TF_HIDING;
    bool bFrameMove = (message == WM_SIZE || message == WM_WINDOWPOSCHANGED) && ::IsWindowVisible(hWnd)
                      && m_pBar == NULL;
    bool bCustomFloat = message == g_nMsgCustomFloatPos && (HWND)wParam == m_hWndHookedFrame;
    if (!bFrameMove && message != WM_SHOWWINDOW && !bCustomFloat)
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    if (message == WM_SHOWWINDOW && wParam == FALSE)
        m_nFlags |= TF_HIDING;
    if (bCustomFloat && lParam != 0)
        m_rcCustomFloat = *(const RECT*)lParam;
    lResult = DefaultWithMessage(message, wParam, lParam);
    if (::IsWindow(m_hWndMenu)) {
        // The menus whose chain fades out through layered windows.
        for (CExtPopupMenuWnd* p = m_pMenu; p != NULL; p = p->m_pWndParentMenu)
            if (p->GetSafeHwnd() != NULL && p->IsFadeOutAllowed())
                p->Invalidate();
    }
    ::SetRectEmpty(&m_rcCustomFloat);
    CExtPaintManager::PumpPaintMessagesAll(true, true, true);
    return true;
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
            CExtPaintManager::PumpPaintMessagesAll(true, true, true);
            ::SetWindowPos(m_hWndMenu, NULL, 0, 0, 0, 0,
                           SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
            for (CExtPopupMenuWnd* p = m_pMenu->m_pWndParentMenu; p != NULL; p = p->m_pWndParentMenu) {
                p->m_shadowMenu.Destroy();
                p->m_shadowOwner.Destroy();
                if (p->GetSafeHwnd() != NULL)
                    p->Invalidate();
            }
            m_pMenu->Invalidate();
            m_nFlags &= ~TF_HIDING;
        }
        if (m_pMenu->m_wndShadow.GetSafeHwnd() != NULL && !m_pMenu->m_wndShadow.IsWindowVisible())
            m_pMenu->m_wndShadow.ShowWindow(SW_SHOWNA);
    } else {
        CWnd* pBarFrame = m_pBar->GetParentFrame();
        if ((m_nFlags & TF_LEFT_START) == 0) {
            m_nFlags |= TF_LEFT_START;
            if (m_pBar->IsFloating()) {
                pFrame->ShowControlBar(m_pBar, FALSE, FALSE);
                CExtPaintManager::PumpPaintMessagesAll(true, true, true);
                RECT rcBarFrame = {};
                if (pBarFrame != NULL)
                    pBarFrame->GetWindowRect(&rcBarFrame);
                if (pBarFrame == NULL || m_pMenu->IntersectsMenuChain(rcBarFrame, true))
                    m_pMenu->RefreshAfterTearOff();
            }
        }
        for (CExtPopupMenuWnd* p = m_pMenu->m_pWndParentMenu; p != NULL; p = p->m_pWndParentMenu)
            if (p->GetSafeHwnd() != NULL && p->IsWindowVisible() && p->m_wndShadow.GetSafeHwnd() != NULL)
                p->m_wndShadow.SetWindowPos(p, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        if (m_pMenu->m_wndShadow.GetSafeHwnd() != NULL)
            m_pMenu->m_wndShadow.ShowWindow(SW_HIDE);
        ::ShowWindow(m_hWndMenu, SW_HIDE);
        // The bar floats there only while that lies inside its parent frame.
        // A floating bar's own floating frame would hold it back as soon as
        // the pointer moves left or up faster than that frame's border: once
        // it floats, the frame that docks it is the bound.
        POINT ptFloat = {pt.x - 30, pt.y - 10};
        CWnd* pBound = m_pBar->IsFloating() ? pFrame : m_pBar->GetParentFrame();
        RECT rcParent = {};
        if (pBound != NULL && pBound->GetSafeHwnd() != NULL)
            pBound->GetWindowRect(&rcParent);
        if (::PtInRect(&rcParent, ptFloat)) {
            CExtPaintManager::PumpPaintMessagesAll(true, true, true);
            if (g_pfnTearOffFloatControlBar != NULL)
                g_pfnTearOffFloatControlBar(m_pBar, ptFloat, CBRS_ALIGN_TOP);
            if (!::IsWindow(m_hWndBar) || !::IsWindow(m_hWndMenu)) {
                m_nFlags |= TF_CANCELLED;
                return;
            }
        }
        pBarFrame = m_pBar->GetParentFrame();
        if (m_pBar->IsFloating() && pBarFrame != NULL && !IsHookedWindow(pBarFrame->GetSafeHwnd())) {
            m_hWndHookedFrame = pBarFrame->GetSafeHwnd();
            SetupHookWndSink(m_hWndHookedFrame);
        }
        // Shown floating too: the bar hidden when the drag left the menu
        // would otherwise float invisible and the torn-off menu be gone.
        if (!m_pBar->IsWindowVisible())
            pFrame->ShowControlBar(m_pBar, TRUE, FALSE);
        RECT rcBar = {};
        m_pBar->GetWindowRect(&rcBar);
        for (CExtPopupMenuWnd* p = m_pMenu->m_pWndParentMenu; p != NULL; p = p->m_pWndParentMenu) {
            RECT rc, rcI;
            if (p->GetSafeHwnd() == NULL || !p->IsWindowVisible())
                continue;
            p->GetWindowRect(&rc);
            if (::IntersectRect(&rcI, &rc, &rcBar))
                p->Invalidate();
        }
    }
    if (::IsWindow(m_hWndBar) && ::GetCapture() != m_hWndBar)
        ::SetCapture(m_hWndBar);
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

void CExtPopupMenuWnd::RefreshAfterTearOff()
{
    if (GetSafeHwnd() == NULL)
        return;
    m_shadowMenu.Destroy();
    m_shadowOwner.Destroy();
    if (m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.ShowWindow(SW_HIDE);
    if (m_pWndParentMenu != NULL) {
        m_pWndParentMenu->RefreshAfterTearOff();
    } else {
        CWnd* pTop = GetTopLevelParent();
        if (pTop != NULL && pTop->GetSafeHwnd() != NULL && pTop != this)
            pTop->UpdateWindow();
        CExtPaintManager::PumpPaintMessagesAll(true, true, true);
    }
    if (GetSafeHwnd() == NULL)
        return;
    SetWindowPos(NULL, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
