// Rebuilding a frame for a new theme: the skin's region, borders and caption
// come or go while the window keeps its placement.
#include "toolkit/windows/ExtNcFrame.h"

#include "toolkit/paint/ExtPaintManager.h"

void CExtPmBridgeNC::OnThemeChanged(CExtPaintManager*, HWND, WPARAM, LPARAM)
{
    ReapplyNcSkin();
}

void CExtPmBridgeNC::OnDisplayChange(CExtPaintManager*, HWND, int, int, int)
{
    HWND hWnd = GetBridgeWindow();
    if (m_pNcFrameImpl == NULL || hWnd == NULL || !::IsWindow(hWnd)
        || (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) != 0)
        return;
    if (g_PaintManager.IsWin2000OrLater()) {
        BOOL bSaver = FALSE;
        if (::SystemParametersInfo(SPI_GETSCREENSAVERRUNNING, 0, &bSaver, 0) && bSaver)
            return;
        ReapplyNcSkin();
        return;
    }
    POINT pt;
    if (::GetCursorPos(&pt))
        ReapplyNcSkin();
}

namespace {

// Dispatches pending position, size and frame messages of the thread until none is left.
void PumpLayoutMessages()
{
    static const UINT ranges[][2] = {{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED},
                                     {WM_NCCALCSIZE, WM_NCCALCSIZE},
                                     {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED},
                                     {WM_SIZE, WM_SIZE}};
    for (int nRound = 0; nRound < 100; nRound++) {
        bool bAny = false;
        for (const auto& r : ranges) {
            MSG msg;
            while (::PeekMessage(&msg, NULL, r[0], r[1], PM_REMOVE)) {
                ::DispatchMessage(&msg);
                bAny = true;
            }
        }
        if (!bAny)
            break;
    }
}

// Maximizes a window again for the plain frame over its monitor's work area.
void RemaximizeForPlainFrame(HWND hWnd, const WINDOWPLACEMENT& wp)
{
    MonitorInfo_t mon;
    CExtPaintManager::GetMonitorAreasFromHwnd(mon, hWnd);
    const RECT& work = mon.m_rcWorkArea;
    MINMAXINFO mmi;
    memset(&mmi, 0, sizeof(mmi));
    mmi.ptMaxPosition = {work.left, work.top};
    mmi.ptMaxSize = {work.right - work.left, work.bottom - work.top};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    mmi.ptMinTrackSize = {::GetSystemMetrics(SM_CXMINTRACK), ::GetSystemMetrics(SM_CYMINTRACK)};
    ::SendMessage(hWnd, WM_SETREDRAW, FALSE, 0);
    ::SendMessage(hWnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    WINDOWPLACEMENT wpMax = wp;
    wpMax.rcNormalPosition = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                              mmi.ptMaxPosition.x + max(work.right - work.left, mmi.ptMaxTrackSize.x),
                              mmi.ptMaxPosition.y + max(work.bottom - work.top, mmi.ptMaxTrackSize.y)};
    wpMax.showCmd = SW_MAXIMIZE;
    ::SetWindowPlacement(hWnd, &wpMax);
    ::SendMessage(hWnd, WM_SETREDRAW, TRUE, 0);
    WINDOWPLACEMENT wpOwn = wp;
    wpOwn.showCmd = SW_MAXIMIZE;
    ::SetWindowPlacement(hWnd, &wpOwn);
}

} // namespace

RECT CExtPmBridgeNC::NormalRectOnScreen(const WINDOWPLACEMENT& wp, const RECT& rcWindow, const MONITORINFO& mi,
                                        bool bToolWindow)
{
    RECT rc = wp.rcNormalPosition;
    // Windows gives the normal rectangle of a window that is no tool window
    // relative to its monitor's work area; Wine gives it on the screen, where
    // a window shown normally already stands.
    if (bToolWindow || ::EqualRect(&rc, &rcWindow))
        return rc;
    ::OffsetRect(&rc, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
    return rc;
}

void CExtPmBridgeNC::ReapplyNcSkin()
{
    CExtNcFrameImpl* pFrame = m_pNcFrameImpl;
    if (pFrame == NULL || (pFrame->m_nFrameState & 0x80) != 0)
        return;
    HWND hWnd = pFrame->GetNcFrameWindowHandle();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    pFrame->m_nFrameState |= 0x80;
    WINDOWPLACEMENT wp;
    memset(&wp, 0, sizeof(wp));
    wp.length = sizeof(wp);
    ::GetWindowPlacement(hWnd, &wp);
    if (!::IsWindowVisible(hWnd))
        wp.showCmd = SW_HIDE;
    RECT rcWindow;
    ::GetWindowRect(hWnd, &rcWindow);
    DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
    ::SetWindowLong(hWnd, GWL_STYLE, (LONG)(dwStyle | WS_CAPTION));
    HWND hWndFocus = ::GetFocus();
    pFrame->m_nFrameState &= ~0x02;
    if (hWndFocus != NULL && (hWndFocus == hWnd || ::IsChild(hWnd, hWndFocus)))
        pFrame->m_nFrameState |= 0x02;
    // A cover over a visible top-level frame hides the change from the user.
    HWND hWndCover = NULL;
    if ((pFrame->m_dwSavedStyle & WS_VISIBLE) != 0 && (pFrame->m_dwSavedStyle & WS_CHILD) == 0) {
        RECT rc;
        ::GetWindowRect(hWnd, &rc);
        if (wp.showCmd == SW_SHOWNORMAL && g_PaintManager.IsWinXPOrLater())
            rc.right++;
        hWndCover = ::CreateWindowEx(WS_EX_NOACTIVATE, _T("Static"), _T(""), WS_POPUP | WS_DISABLED, rc.left, rc.top,
                                     rc.right - rc.left, rc.bottom - rc.top, hWnd, NULL, NULL, NULL);
        if (hWndCover != NULL)
            ::ShowWindow(hWndCover, SW_SHOWNOACTIVATE);
    }
    CExtNcFrameImpl::NcLock lock(*pFrame);
    ::SetWindowRgn(hWnd, NULL, TRUE);
    if (::IsWindow(hWnd)) {
        lock.Release();
        if (pFrame->IsDwmCaptionWithExtension())
            pFrame->ApplyDwmAttributes();
        else
            pFrame->UpdateWindowRegion();
        // A themed MDI child takes its new frame only after a move inside its client.
        if ((::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0 && g_PaintManager.m_UxTheme.IsAppThemed()) {
            HWND hWndClient = ::GetParent(hWnd);
            RECT rc;
            ::GetWindowRect(hWnd, &rc);
            ::MapWindowPoints(NULL, hWndClient, (POINT*)&rc, 2);
            const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOREDRAW;
            ::SetWindowPos(hWnd, NULL, rc.left + 1, rc.top, rc.right - rc.left - 1, rc.bottom - rc.top, nFlags);
            ::SetWindowPos(hWnd, NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, nFlags);
        }
        pFrame->RecalcFrame();
        CFrameWnd* pFrameWnd = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hWnd));
        if (pFrameWnd != NULL)
            pFrameWnd->RecalcLayout(TRUE);
        bool bSkinned = pFrame->IsNcFrameSkinned();
        if (bSkinned && !pFrame->IsDwmCaptionWithExtension()) {
            pFrame->UpdateWindowRegion();
            ::RedrawWindow(hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        } else {
            pFrame->RecalcFrame();
            // The platform's frame of a top-level window settles only after a real size change.
            const DWORD dwNow = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
            if ((dwNow & (WS_VISIBLE | WS_CHILD)) == WS_VISIBLE && wp.showCmd == SW_SHOWNORMAL
                && g_PaintManager.IsWinXPOrLater()) {
                MONITORINFO mi = {sizeof(mi)};
                ::GetMonitorInfo(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &mi);
                const bool bToolWindow = (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
                const RECT rcNormal = NormalRectOnScreen(wp, rcWindow, mi, bToolWindow);
                const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOREDRAW;
                const int cx = rcNormal.right - rcNormal.left, cy = rcNormal.bottom - rcNormal.top;
                ::SetWindowPos(hWnd, NULL, rcNormal.left, rcNormal.top, cx + 1, cy, nFlags);
                ::SetWindowPos(hWnd, NULL, rcNormal.left, rcNormal.top, cx, cy, nFlags);
            }
        }
        if (pFrame->IsDwmCaptionWithExtension())
            pFrame->RecalcFrame();
        else if (bSkinned && wp.showCmd != SW_HIDE)
            // A placement taken as hidden would hide a frame that is only
            // unseen because its parent is: it would stay hidden when the
            // parent shows.
            ::SetWindowPlacement(hWnd, &wp);
        PumpLayoutMessages();
        if (hWndCover != NULL)
            ::DestroyWindow(hWndCover);
        hWndCover = NULL;
        CExtPaintManager::PumpPaintMessagesAll(true, true, true);
        if (::IsWindow(hWnd) && !pFrame->IsDwmCaption() && ::IsZoomed(hWnd) && !pFrame->IsNcFrameSkinned())
            RemaximizeForPlainFrame(hWnd, wp);
    }
    if (hWndCover != NULL)
        ::DestroyWindow(hWndCover);
    pFrame->m_nFrameState &= ~0x80;
}
