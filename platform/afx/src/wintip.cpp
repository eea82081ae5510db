// Tool tips of EnableToolTips: one tool tip control per thread; the window
// under the mouse is asked for its tool (OnToolHitTest) and mouse messages
// are relayed to the control. A tool's text that is not LPSTR_TEXTCALLBACK
// was allocated with malloc by OnToolHitTest and is freed here.
#include <afxwin.h>

static void AfxFreeToolText(TOOLINFO* pTI)
{
    if (pTI->lpszText != nullptr && pTI->lpszText != LPSTR_TEXTCALLBACK)
        free(pTI->lpszText);
    pTI->lpszText = nullptr;
}

// Removes the tool of the last hit (if any).
static void AfxRemoveLastTool(AFX_THREAD_STATE* pState)
{
    if (pState->m_pLastInfo != nullptr) {
        if (pState->m_hWndToolTip != nullptr && ::IsWindow(pState->m_hWndToolTip))
            ::SendMessage(pState->m_hWndToolTip, TTM_DELTOOL, 0, (LPARAM)pState->m_pLastInfo);
        AfxFreeToolText(pState->m_pLastInfo);
        delete pState->m_pLastInfo;
        pState->m_pLastInfo = nullptr;
    }
    pState->m_pLastHit = nullptr;
    pState->m_nLastHit = -1;
}

// Called when a window goes: its tool goes with it.
void AFXAPI AfxToolTipWindowGone(CWnd* pWnd)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pLastHit == pWnd)
        AfxRemoveLastTool(pState);
}

// Called when the thread ends.
void AFXAPI AfxToolTipTerm(AFX_THREAD_STATE* pState)
{
    AfxRemoveLastTool(pState);
    if (pState->m_hWndToolTip != nullptr && ::IsWindow(pState->m_hWndToolTip))
        ::DestroyWindow(pState->m_hWndToolTip);
    pState->m_hWndToolTip = nullptr;
}

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (!bEnable) {
        if (m_nFlags & WF_TOOLTIPS) {
            if (pState->m_pLastHit == this)
                AfxRemoveLastTool(pState);
            CancelToolTips();
        }
        m_nFlags &= ~WF_TOOLTIPS;
        return TRUE;
    }
    if (pState->m_hWndToolTip == nullptr || !::IsWindow(pState->m_hWndToolTip)) {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        pState->m_hWndToolTip = ::CreateWindowEx(
            WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
        if (pState->m_hWndToolTip == nullptr)
            return FALSE;
        ::SendMessage(pState->m_hWndToolTip, TTM_ACTIVATE, TRUE, 0);
    }
    m_nFlags |= WF_TOOLTIPS;
    return TRUE;
}

void PASCAL CWnd::CancelToolTips(BOOL bKeys)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    HWND hWndTip = pState->m_hWndToolTip;
    if (hWndTip != nullptr && ::IsWindow(hWndTip)) {
        // Hides a showing tip; the tool stays for the next hover.
        ::SendMessage(hWndTip, TTM_ACTIVATE, FALSE, 0);
        ::SendMessage(hWndTip, TTM_ACTIVATE, TRUE, 0);
    }
    if (bKeys && ::GetCapture() == nullptr)
        AfxRemoveLastTool(pState);
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // The visible child control under the point, if any.
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (hWndChild == nullptr || hWndChild == m_hWnd)
        return -1;
    if (pTI != nullptr) {
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)hWndChild;
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return ::GetDlgCtrlID(hWndChild);
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    UINT message = pMsg->message;
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    HWND hWndTip = pState->m_hWndToolTip;
    if (hWndTip == nullptr || !(m_nFlags & WF_TOOLTIPS))
        return;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        CancelToolTips(TRUE);
        return;
    }
    if (message != WM_MOUSEMOVE && message != WM_NCMOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_LBUTTONUP
        && message != WM_RBUTTONDOWN && message != WM_RBUTTONUP && message != WM_MBUTTONDOWN && message != WM_MBUTTONUP)
        return;

    POINT pt = pMsg->pt;
    ::ScreenToClient(m_hWnd, &pt);
    TOOLINFO ti = {};
    ti.cbSize = sizeof(TOOLINFO);
    INT_PTR nHit = OnToolHitTest(CPoint(pt), &ti);

    if (pState->m_pLastHit != this || pState->m_nLastHit != nHit) {
        AfxRemoveLastTool(pState);
        if (nHit != -1) {
            if (ti.hwnd == nullptr)
                ti.hwnd = m_hWnd;
            if (!(ti.uFlags & TTF_IDISHWND) && ::IsRectEmpty(&ti.rect))
                ::GetClientRect(m_hWnd, &ti.rect);
            ::SendMessage(hWndTip, TTM_ADDTOOL, 0, (LPARAM)&ti);
            pState->m_pLastInfo = new TOOLINFO(ti); // owns the text now
            pState->m_pLastHit = this;
            pState->m_nLastHit = nHit;
        } else {
            AfxFreeToolText(&ti);
        }
    } else {
        AfxFreeToolText(&ti); // the same tool: the first text stays
    }
    if (nHit != -1) {
        MSG msg = *pMsg;
        ::SendMessage(hWndTip, TTM_RELAYEVENT, 0, (LPARAM)&msg);
    }
}
