/*
 * Reads and writes a window's scroll state, paints the ring around its client area and runs the
 * small windows that carry the themed bars. A container is constructed for a host and then given
 * its window by CreateContainerWnd; after that the window's end also ends the object, through
 * PostNcDestroy. Sizes flow inward, from the container to its bar or wrapped host. Scroll messages
 * flow outward, from the bar to the container and on to the host.
 */
#include "toolkit/controls/ExtNcScrollBar.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtPlacement.h"

// ---- helpers ----

void CExtNCSB_Helper::GetScrollInfoOf(HWND hWnd, int nBar, bool bUseInfo, SCROLLINFO& si)
{
    // Cleared first, so a dead handle yields zeros with only cbSize set.
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    if (bUseInfo) {
        si.fMask = SIF_ALL;
        if (::GetScrollInfo(hWnd, nBar, &si))
            return;
        memset(&si, 0, sizeof(si));
        si.cbSize = sizeof(si);
    }
    // SameScrollInfo compares the masks too, so this path reports the same full mask as the
    // scroll-information call.
    si.fMask = SIF_ALL;
    ::GetScrollRange(hWnd, nBar, &si.nMin, &si.nMax);
    // The range and position calls give no separate track position or page size, so the position
    // stands in for the first and 0 for the second.
    si.nPos = si.nTrackPos = ::GetScrollPos(hWnd, nBar);
    si.nPage = 0;
}

void CExtNCSB_Helper::SetScrollInfoOf(HWND hWnd, int nBar, bool bUseInfo, const SCROLLINFO& si, bool bRedraw)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    if (bUseInfo) {
        SCROLLINFO siSet = si;
        siSet.cbSize = sizeof(siSet);
        // An empty mask would make SetScrollInfo change nothing.
        if (siSet.fMask == 0)
            siSet.fMask = SIF_ALL;
        // SetScrollInfo returns the scroll position, not a success flag, so 0 can be a valid
        // result. Setting position 0 returns 0, but GetScrollPos then matches and the work is
        // done. Only a mismatch falls through to the older calls.
        if (::SetScrollInfo(hWnd, nBar, &siSet, bRedraw ? TRUE : FALSE) != 0 || (siSet.fMask & SIF_POS) == 0
            || ::GetScrollPos(hWnd, nBar) == siSet.nPos)
            return;
    }
    if ((si.fMask & SIF_RANGE) != 0)
        ::SetScrollRange(hWnd, nBar, si.nMin, si.nMax, bRedraw ? TRUE : FALSE);
    if ((si.fMask & SIF_POS) != 0)
        ::SetScrollPos(hWnd, nBar, si.nPos, bRedraw ? TRUE : FALSE);
}

bool CExtNCSB_Helper::SameScrollInfo(const SCROLLINFO& a, const SCROLLINFO& b)
{
    return a.cbSize == b.cbSize && a.fMask == b.fMask && a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage
           && a.nPos == b.nPos && a.nTrackPos == b.nTrackPos;
}

void CExtNCSB_Helper::PaintNcRing(HWND hWnd, COLORREF clrBorder)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    CRect rcWnd, rcClient;
    ::GetWindowRect(hWnd, &rcWnd);
    ::GetClientRect(hWnd, &rcClient);
    ::MapWindowPoints(hWnd, NULL, (LPPOINT)&rcClient, 2);
    // Equal rectangles mean there is no non-client area to paint.
    if (rcWnd == rcClient)
        return;
    // A window DC has its origin at the window's top left corner. The client rectangle must be
    // shifted first, because the next line sets rcWnd.left and rcWnd.top to 0. A window at 100,50
    // with its client area at 102,52 gives a client corner of 2,2.
    rcClient.OffsetRect(-rcWnd.left, -rcWnd.top);
    rcWnd.OffsetRect(-rcWnd.left, -rcWnd.top);
    HDC hDC = ::GetWindowDC(hWnd);
    if (hDC == NULL)
        return;
    {
        CDC dc;
        dc.Attach(hDC);
        // Keeps the painting below off the client area, so only the ring changes.
        dc.ExcludeClipRect(&rcClient);
        {
            CExtMemoryDC dcMem(&dc, &rcWnd);
            // The value -1 means no fixed colour: the theme paints the ring, or the dark shadow
            // colour fills it if the theme declines.
            if (clrBorder != (COLORREF)-1) {
                dcMem.FillSolidRect(&rcWnd, clrBorder);
            } else {
                CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
                if (pPM != NULL && !pPM->PaintDockerBkgndOrFill(false, dcMem, CWnd::FromHandle(hWnd)))
                    dcMem.FillSolidRect(&rcWnd, pPM->GetColor(COLOR_3DDKSHADOW, NULL));
            }
        }
        // Without this the CDC destructor would delete a handle that has to go back through
        // ReleaseDC.
        dc.Detach();
    }
    ::ReleaseDC(hWnd, hDC);
}

bool CExtNCSB_Helper::IsWindowClass(HWND hWnd, LPCTSTR lpszClass)
{
    if (hWnd == NULL)
        return false;
    TCHAR szClass[64] = {0};
    ::GetClassName(hWnd, szClass, 63);
    return ::lstrcmpi(szClass, lpszClass) == 0;
}

// ---- the container ----

const TCHAR CExtNCSB_ScrollContainer::g_lpszClassName[] = _T("Lumbra-NCSB_ScrollContainer");

CExtNCSB_ScrollContainer::CExtNCSB_ScrollContainer(HWND hWndHost, int nKind)
    : m_hWndHost(hWndHost), m_nKind(nKind), m_pWndScrollBar(NULL)
{}

CExtNCSB_ScrollContainer::~CExtNCSB_ScrollContainer()
{}

bool CExtNCSB_ScrollContainer::RegisterContainerClass()
{
    return RegisterToolkitWndClass(g_lpszClassName, CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

CExtNCSB_ScrollContainer* CExtNCSB_ScrollContainer::FromHandleContainer(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    // Looks only in the permanent map, so no temporary CWnd is made for a foreign handle, and the
    // cast turns away other window classes.
    return dynamic_cast<CExtNCSB_ScrollContainer*>(CWnd::FromHandlePermanent(hWnd));
}

HWND CExtNCSB_ScrollContainer::GetHostOfBar(HWND hWndBar)
{
    if (hWndBar == NULL || !::IsWindow(hWndBar))
        return NULL;
    CExtNCSB_ScrollContainer* p = FromHandleContainer(::GetParent(hWndBar));
    // A wrapped host is itself a child of its wrapper, so without the kind check it would be taken
    // for a scroll bar.
    if (p == NULL || (p->m_nKind != ENCSB_HORZ && p->m_nKind != ENCSB_VERT))
        return NULL;
    return p->m_hWndHost;
}

CExtScrollBar* CExtNCSB_ScrollContainer::CreateContainerScrollBar(bool bPopup)
{
    CExtScrollBar* pBar = new CExtScrollBar;
    pBar->m_nBehaviourOptions &= ~CExtScrollBar::ESBB_NOTIFY_STEPS;
    pBar->m_nMenuOptions |= CExtScrollBar::ESBM_NOTIFY_ALL;
    if (bPopup) {
        // A popup bar must not take activation from the host's window when it is clicked.
        pBar->m_nBehaviourOptions |= CExtScrollBar::ESBB_HOOK_SPY | CExtScrollBar::ESBB_NO_ACTIVATE;
        pBar->m_nMouseActivateCode = MA_NOACTIVATE;
    }
    CRect rc;
    GetClientRect(&rc);
    bool bOK = false;
    // An exception ends up as a plain failure, so both cases share the cleanup below.
    try {
        DWORD dwStyle =
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (m_nKind == ENCSB_VERT ? SBS_VERT : SBS_HORZ);
        bOK = pBar->Create(dwStyle, rc, this, ENCSB_ID) != FALSE;
    } catch (CException* e) {
        e->Delete();
        bOK = false;
    }
    if (!bOK) {
        if (pBar->GetSafeHwnd() != NULL)
            pBar->DestroyWindow();
        delete pBar;
        return NULL;
    }
    return pBar;
}

bool CExtNCSB_ScrollContainer::CreateContainerWnd(CWnd* pParent)
{
    if (m_hWndHost == NULL || !::IsWindow(m_hWndHost) || pParent->GetSafeHwnd() == NULL || !RegisterContainerClass()) {
        // No window exists at this point, so PostNcDestroy will not run to free the object.
        delete this;
        return false;
    }
    const DWORD dwHostStyle = (DWORD)::GetWindowLong(m_hWndHost, GWL_STYLE);
    HWND hWndHostParent = ::GetParent(m_hWndHost);
    // The WS_CHILD test is needed because GetParent returns the owner for a popup window. A host
    // placed directly on the desktop counts as top level.
    const bool bChild =
        (dwHostStyle & WS_CHILD) != 0 && hWndHostParent != NULL && hWndHostParent != ::GetDesktopWindow();
    DWORD dwStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN, dwExStyle = WS_EX_NOINHERITLAYOUT;
    CRect rc(0, 0, 0, 0);
    UINT nID = 0;
    if (bChild) {
        dwStyle |= WS_CHILD;
        nID = ENCSB_ID;
        // Only the wrapper copies the host's place, identifier and visibility. The other kinds
        // start empty and hidden until a layout places them.
        if (m_nKind == ENCSB_WRAPPER) {
            ::GetWindowRect(m_hWndHost, &rc);
            ::MapWindowPoints(NULL, pParent->m_hWnd, (LPPOINT)&rc, 2);
            nID = (UINT)::GetDlgCtrlID(m_hWndHost);
            if ((dwHostStyle & WS_VISIBLE) != 0)
                dwStyle |= WS_VISIBLE;
            // Lets dialog keyboard navigation look inside the wrapper and find the host.
            dwExStyle |= WS_EX_CONTROLPARENT;
        }
    } else {
        dwStyle |= WS_POPUP;
    }
    BOOL bCreated = FALSE;
    if (bChild)
        bCreated = CreateEx(dwExStyle, g_lpszClassName, g_lpszClassName, dwStyle, rc, pParent, nID);
    else
        bCreated = CreateEx(dwExStyle, g_lpszClassName, g_lpszClassName, dwStyle, rc.left, rc.top, 0, 0,
                            pParent->m_hWnd, NULL);
    if (!bCreated) {
        delete this;
        return false;
    }
    // The wrapper takes its place right behind the host while both are still siblings; only then
    // does the host move inside. After SetParent the host could no longer mark that place in the Z
    // order.
    if (m_nKind == ENCSB_WRAPPER && bChild) {
        ::SetWindowPos(m_hWnd, m_hWndHost, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOOWNERZORDER
                           | SWP_NOSENDCHANGING);
        ::SetParent(m_hWndHost, m_hWnd);
        CRect rcClient;
        GetClientRect(&rcClient);
        ::MoveWindow(m_hWndHost, 0, 0, rcClient.Width(), rcClient.Height(), TRUE);
        EnableWindow(::IsWindowEnabled(m_hWndHost));
    }
    if (m_nKind == ENCSB_HORZ || m_nKind == ENCSB_VERT) {
        m_pWndScrollBar = CreateContainerScrollBar(!bChild);
        if (m_pWndScrollBar == NULL) {
            DestroyWindow(); // deletes the object
            return false;
        }
    }
    return true;
}

LRESULT CExtNCSB_ScrollContainer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_SIZE: {
            int cx = (short)LOWORD(lParam), cy = (short)HIWORD(lParam);
            // The parent check matters during creation, when WM_SIZE can arrive before the host
            // has been moved into the wrapper; its coordinates would then refer to another parent.
            if (m_nKind == ENCSB_WRAPPER && m_hWndHost != NULL && ::IsWindow(m_hWndHost)
                && ::GetParent(m_hWndHost) == m_hWnd)
                ::MoveWindow(m_hWndHost, 0, 0, cx, cy, TRUE);
            else if (m_pWndScrollBar->GetSafeHwnd() != NULL)
                m_pWndScrollBar->MoveWindow(0, 0, cx, cy, TRUE);
            break;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hDC = ::BeginPaint(m_hWnd, &ps);
            if (hDC != NULL) {
                CRect rcClient;
                GetClientRect(&rcClient);
                CDC dc;
                dc.Attach(hDC);
                {
                    CExtMemoryDC dcMem(&dc, &rcClient);
                    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
                    if (pPM != NULL)
                        pPM->PaintDockerBkgndOrFill(true, dcMem, this);
                }
                dc.Detach();
            }
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The lParam is sent as 0 because a window's own scroll bars send no control handle,
            // so the host treats the message as coming from its own bar.
            if ((m_nKind == ENCSB_HORZ || m_nKind == ENCSB_VERT) && m_hWndHost != NULL && ::IsWindow(m_hWndHost))
                return ::SendMessage(m_hWndHost, message, wParam, 0);
            break;
        // Leaves the proposed rectangle as it is, so the whole window is client area.
        case WM_NCCALCSIZE: return 0;
        default: break;
    }
    LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
    if (m_nKind == ENCSB_WRAPPER && m_hWnd != NULL && m_hWndHost != NULL && ::IsWindow(m_hWndHost)) {
        switch (message) {
            // The wrapper does not keep the focus but passes it on to the host.
            case WM_SETFOCUS: ::SetFocus(m_hWndHost); break;
            case WM_ENABLE:
            case WM_SHOWWINDOW: ::EnableWindow(m_hWndHost, ::IsWindowEnabled(m_hWnd)); break;
            default: break;
        }
    }
    return lResult;
}

void CExtNCSB_ScrollContainer::PostNcDestroy()
{
    // Child windows are normally gone by now, leaving just the bar object to free; a bar window
    // that still exists is destroyed first.
    if (m_pWndScrollBar != NULL) {
        if (m_pWndScrollBar->GetSafeHwnd() != NULL)
            m_pWndScrollBar->DestroyWindow();
        delete m_pWndScrollBar;
        m_pWndScrollBar = NULL;
    }
    // Containers must therefore be made with new, and no member may be used after this.
    delete this;
}
