/*
 * Makes property sheets and their pages resizable by anchoring the sheet's child windows. Set-up
 * is posted from OnInitDialog, so it runs once the pages exist; until it sets bit 1 of
 * m_nSetupFlags, the sheet bypasses its layout layer. SetupSheet places the pages, fixes the size
 * limits and anchors tabs, lines and buttons, then leaves the gripper and the saved placement to
 * FinishSheetSetup. Later size changes, page activations and pages being shown go through
 * ArrangeActivePage, which fits the pages to the current area.
 */
#include "toolkit/core/ExtResizableSheet.h"

IMPLEMENT_DYNCREATE(CExtResizablePropertyPage, CPropertyPage)
IMPLEMENT_DYNCREATE(CExtResizablePropertySheet, CPropertySheet)

CExtResizablePropertyPage::CExtResizablePropertyPage() : CExtHookSink(true)
{
    // The sheet owns the sizing corner, so a page turns its own gripper off.
    m_nWsState &= ~__EWS_GRIPPER;
}

CExtResizablePropertyPage::CExtResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CExtWA(nIDTemplate, nIDCaption), CExtHookSink(true)
{
    m_nWsState &= ~__EWS_GRIPPER;
}

void CExtResizablePropertyPage::OnOK()
{
    // A page hosted in a sheet has WS_CHILD; the base handler runs only for a page that is a
    // window of its own.
    if ((GetStyle() & WS_CHILD) == 0)
        CExtWA::OnOK();
}

void CExtResizablePropertyPage::OnCancel()
{
    if ((GetStyle() & WS_CHILD) == 0)
        CExtWA::OnCancel();
}

LRESULT CExtResizablePropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base handles the message first, so the code below works with the page's updated position
    // and visibility.
    LRESULT lr = CExtWA::WindowProc(message, wParam, lParam);
    switch (message)
    {
    case WM_DESTROY:
        RemoveAllWndHooks();
        break;
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
        // Hidden pages are left alone; they are arranged when they are shown.
        if (m_hWnd != NULL && IsWindowVisible())
        {
            CWnd* pParent = GetParent();
            if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CExtResizablePropertySheet)))
                ((CExtResizablePropertySheet*)pParent)->ArrangeActivePage(NULL);
            ArrangeLayout(-1, -1);
        }
        break;
    case WM_INITDIALOG:
    {
        CWnd* pParent = GetParent();
        if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CExtResizablePropertySheet))
            && ((CExtResizablePropertySheet*)pParent)->GetPageCount() > 0)
            ((CExtResizablePropertySheet*)pParent)->ArrangeActivePage(this);
        // Posted rather than called, so the hook is set up after the current initialisation has
        // finished.
        PostMessage(WM_USER + 10);
        break;
    }
    case WM_USER + 10:
        SetupHookWndSink(m_hWnd, false, false);
        break;
    default:
        break;
    }
    return lr;
}

/////////////////////////////////////////////////////////////////////////////

CExtResizablePropertySheet::CExtResizablePropertySheet() : CExtHookSink(true), m_nSetupFlags(0)
{
    m_nWsState |= __EWS_GRIPPER;
}

CExtResizablePropertySheet::CExtResizablePropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CExtWA(pszCaption, pParentWnd, iSelectPage), CExtHookSink(true), m_nSetupFlags(0)
{
    m_nWsState |= __EWS_GRIPPER;
}

static bool ClassIs(HWND h, LPCTSTR lpszClass)
{
    // The buffer starts zeroed and at most 63 characters are asked for, so the text stays
    // terminated. The comparison ignores case because the system spells some class names with
    // capitals, such as "Button".
    TCHAR sz[64] = {};
    ::GetClassName(h, sz, 63);
    return lstrcmpi(sz, lpszClass) == 0;
}

BOOL CExtResizablePropertySheet::OnInitDialog()
{
    BOOL b = CExtWA::OnInitDialog();
    // Every resizable sheet has a sizing frame; the set-up runs once the pages exist.
    ModifyStyle(0, WS_CLIPCHILDREN | WS_THICKFRAME, SWP_FRAMECHANGED);
    // Posting delays SetupSheet until the message loop runs, after this method has returned.
    PostMessage(WM_SHEET_SETUP);
    return b;
}

void CExtResizablePropertySheet::AnchorPageTo(HWND hPage, const CRect& rc)
{
    // The old anchor entry goes before the move and a new one is added after it, so the page is
    // anchored from its new rectangle.
    m_mapAnchors.erase(hPage);
    ::MoveWindow(hPage, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    AddAnchor(hPage, CSize(0, 0), CSize(100, 100));
}

static bool IsPropertyPageWnd(HWND h)
{
    // FromHandlePermanent finds only windows that already have an MFC object. A temporary wrapper
    // would be a plain CWnd and could not show the page's class.
    CWnd* p = CWnd::FromHandlePermanent(h);
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CPropertyPage));
}

// Must run once per window, since each run would shift the buttons again; WindowProc guards it
// with bit 1 of m_nSetupFlags.
void CExtResizablePropertySheet::SetupSheet()
{
    HWND hTab = NULL;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL && hTab == NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        if (ClassIs(h, WC_TABCONTROL))
            hTab = h;
    bool bWizard = (m_psh.dwFlags & PSH_WIZARD) != 0;
    if (GetPageCount() > 0)
    {
        CRect rcPage;
        bool bHave = false;
        if (!bWizard && hTab != NULL)
        {
            // The tab control's display area.
            ::GetWindowRect(hTab, &rcPage);
            // Converted to sheet coordinates first, because TCM_ADJUSTRECT then shrinks the
            // rectangle in place and MoveWindow needs it relative to the sheet.
            ScreenToClient(&rcPage);
            ::SendMessage(hTab, TCM_ADJUSTRECT, FALSE, (LPARAM)&rcPage);
            bHave = true;
        }
        else if (bWizard)
        {
            GetClientRect(&rcPage);
            rcPage.left += 11;
            rcPage.top += 11;
            rcPage.bottom -= 57;
            bHave = true;
        }
        if (bHave)
            for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            {
                CWnd* p = CWnd::FromHandlePermanent(h);
                if (p == NULL || !p->IsKindOf(RUNTIME_CLASS(CExtResizablePropertyPage)))
                    continue;
                CRect rc;
                ::GetWindowRect(h, &rc);
                ScreenToClient(&rc);
                // Pages already in the right place are not moved here; ArrangeActivePage anchors
                // them later.
                if (rc != rcPage)
                    AnchorPageTo(h, rcPage);
            }
    }
    // Set before the calls below: WindowProc lets the layout layer see WM_SIZE, and rearranges the
    // page, only when this bit is on.
    m_nSetupFlags |= 1;
    SetupHookWndSink(m_hWnd, false, false);
    Invalidate(TRUE);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // The size the sheet has now, before any saved placement is restored, becomes its smallest
    // allowed size.
    m_sizeMinTrack = rcWnd.Size();
    m_nLimits |= __EWA_MIN_TRACK;
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        if (h == hTab || ClassIs(h, WC_TABCONTROL))
        {
            ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) | WS_CLIPSIBLINGS);
            AddAnchor(h, CSize(0, 0), CSize(100, 100));
        }
        else if (ClassIs(h, _T("static")))
        {
            ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) | WS_CLIPSIBLINGS);
            if ((m_psh.dwFlags & (PSH_WIZARD97 | 0x01000000)) != 0 && ::GetDlgCtrlID(h) == 0x3027)
                AddAnchor(h, CSize(0, 0), CSize(100, 0));
            else
                AddAnchor(h, CSize(0, 100), CSize(100, 100));
        }
        else if (ClassIs(h, _T("button")))
        {
            // Buttons keep their distance from the corner, clear of the gripper.
            CRect rc;
            ::GetWindowRect(h, &rc);
            // MoveWindow takes sheet coordinates. A button whose left edge is at 300 goes to 290
            // and keeps its size; it is anchored only after this move.
            ScreenToClient(&rc);
            ::MoveWindow(h, rc.left - 10, rc.top, rc.Width(), rc.Height(), TRUE);
            ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) | WS_CLIPSIBLINGS);
            AddAnchor(h, CSize(100, 100));
        }
    }
    ArrangeActivePage(NULL);
    // The sheet may grow up to the work area of its monitor.
    MONITORINFO mi = { sizeof(MONITORINFO), {}, {}, 0 };
    // If the monitor query fails, the maximum limits stay unset and the sheet keeps those it had.
    if (::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi))
    {
        CRect rcWork(mi.rcWork);
        m_sizeMaxTrack = rcWork.Size();
        m_ptMaxPos = rcWork.TopLeft();
        m_sizeMaxSize = rcWork.Size();
        m_nLimits |= __EWA_MAX_TRACK | __EWA_MAXIMIZED;
    }
    GetWindowRect(&rcWnd);
    // Sent by hand because nothing has changed the size; it drives the layout and
    // ArrangeActivePage with the new anchors.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rcWnd.Width(), rcWnd.Height()));
    if (IsWindowVisible())
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    FinishSheetSetup();
}

void CExtResizablePropertySheet::FinishSheetSetup()
{
    // Created last, when the other children have been placed and anchored.
    CreateSizeGripper();
    if ((GetStyle() & WS_CHILD) != 0)
        OnSheetLayoutChanged();
    else
    {
        ModifyStyle(0, WS_CLIPCHILDREN);
        // Restored after the size limits and anchors are in place, so the children follow the
        // restored size.
        if ((m_nWsState & __EWS_PERSIST) != 0)
            RestorePlacement(false);
    }
    // SWP_FRAMECHANGED makes Windows recalculate the frame after the style change, without moving
    // or resizing the sheet.
    SetWindowPos(NULL, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOCOPYBITS | SWP_NOOWNERZORDER);
    ArrangeActivePage(NULL);
}

// Works in two ways. With tabs, every page is anchored again to the tab control's display area and
// pPage is not used. In a wizard, or without a tab control, only pPage or else the active page is
// handled, and only until it has an anchor.
void CExtResizablePropertySheet::ArrangeActivePage(CPropertyPage* pPage)
{
    if (m_hWnd == NULL)
        return;
    HWND hTab = (HWND)::SendMessage(m_hWnd, PSM_GETTABCONTROL, 0, 0);
    if ((m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97 | 0x01000000)) != 0 || hTab == NULL)
    {
        // A page passed in may not have a window yet; the active page is used instead.
        if (pPage == NULL || pPage->GetSafeHwnd() == NULL)
            pPage = GetActivePage();
        HWND hPage = pPage != NULL ? pPage->GetSafeHwnd() : NULL;
        // A page that already has an anchor follows the layout. A new one first takes the
        // rectangle of a page anchored earlier, so it appears at the sheet's current size rather
        // than at its template size.
        if (hPage != NULL && m_mapAnchors.find(hPage) == m_mapAnchors.end())
        {
            for (auto& kv : m_mapAnchors)
                if (::IsWindow(kv.first) && IsPropertyPageWnd(kv.first))
                {
                    CRect rc;
                    ::GetWindowRect(kv.first, &rc);
                    ScreenToClient(&rc);
                    ::MoveWindow(hPage, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
                    break;
                }
            AddAnchor(hPage, CSize(0, 0), CSize(100, 100));
        }
    }
    else
    {
        CRect rcPage;
        ::GetWindowRect(hTab, &rcPage);
        ScreenToClient(&rcPage);
        ::SendMessage(hTab, TCM_ADJUSTRECT, FALSE, (LPARAM)&rcPage);
        for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            if (IsPropertyPageWnd(h))
                AnchorPageTo(h, rcPage);
    }
    ArrangeLayout(-1, -1);
}

BOOL CExtResizablePropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && m_hWnd != NULL)
    {
        HWND hFocus = ::GetFocus();
        if (hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus)))
        {
            bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
            // Ctrl+Tab changes pages without wrapping: with three pages, index 2 stays at 2 going
            // forward and index 0 stays at 0 going backward. The key is consumed either way. Plain
            // Tab moves between controls through WM_NEXTDLGCTL.
            if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0)
            {
                int nActive = GetActiveIndex(), nCount = GetPageCount();
                if (!bShift && nActive < nCount - 1)
                    SetActivePage(nActive + 1);
                else if (bShift && nActive > 0)
                    SetActivePage(nActive - 1);
                ArrangeActivePage(NULL);
            }
            else
                SendMessage(WM_NEXTDLGCTL, bShift ? 1 : 0, 0);
            return TRUE;
        }
    }
    return CExtWA::PreTranslateMessage(pMsg);
}

LRESULT CExtResizablePropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY)
        m_nSetupFlags &= ~1;
    else if (message == WM_DESTROY)
    {
        // Hooks are removed while the window still exists. Clearing the bit lets a window created
        // later for the same object be set up again.
        RemoveAllWndHooks();
        m_nSetupFlags &= ~1;
    }
    // Saved before the message is passed on, since handling it may destroy the window. The low
    // four bits of a system command are used by Windows internally: 0xF063 masks to 0xF060, which
    // is SC_CLOSE.
    if ((m_nWsState & __EWS_PERSIST) != 0
        && (message == WM_CLOSE || (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL))
            || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)))
        SavePlacement();
    if (message == WM_SHEET_SETUP)
    {
        // A second set-up message is ignored, so the buttons are not shifted twice.
        if ((m_nSetupFlags & 1) == 0)
            SetupSheet();
        return 0;
    }
    // Until the set-up has run only the sheet itself handles messages.
    LRESULT lr = (m_nSetupFlags & 1) == 0 ? CExtResPS::WindowProc(message, wParam, lParam)
                                          : CExtWA::WindowProc(message, wParam, lParam);
    // Runs after the base has handled the new size, so the tab control's area is already up to
    // date.
    if (message == WM_SIZE && (m_nSetupFlags & 1) != 0)
        ArrangeActivePage(NULL);
    return lr;
}
