// CWnd helpers: window trees, styles, layout of bars, CCmdUI and message boxes.
#include <afxwin.h>

#include <vector>

// Wraps system window calls for CWnd, searches up through parents and owners and down through
// children, lays out bars, updates command items and builds message texts. RepositionBars sends
// one layout record from bar to bar and gives what is left to a single pane. UpdateDialogControls
// makes a CCmdUI for each control it updates; DoUpdate routes it through the target's OnCmdMsg,
// where a handler may call back Enable, SetCheck or SetText. The flag set by Enable then tells
// DoUpdate whether automatic disabling is still open.
HMENU AFXAPI AfxMenuHandle(const CMenu* pMenu);

/////////////////////////////////////////////////////////////////////////////
// Wrappers

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // The system reads a null insert-after handle as HWND_TOP, so a caller who wants the Z order
    // kept must pass SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
}

static BOOL AfxModifyStyle(HWND hWnd, int nStyleOffset, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongPtr(hWnd, nStyleOffset);
    // Removal comes before adding, so a bit in both masks ends up set: style 5, remove 4, add 6
    // gives 1, then 7.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    // FALSE means that nothing had to change; the window is then not repositioned either, whatever
    // nFlags says.
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongPtr(hWnd, nStyleOffset, (LONG_PTR)dwNewStyle);
    // Nonzero flags, such as SWP_FRAMECHANGED, are applied without moving, sizing or activating
    // the window. The system caches frame data, so a changed border style needs that flag to take
    // effect.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return AfxModifyStyle(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return AfxModifyStyle(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

CWnd* CWnd::GetOwner() const
{
    // An owner set explicitly wins over the parent.
    if (m_hWndOwner != nullptr)
        return CWnd::FromHandle(m_hWndOwner);
    return GetParent();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Cleared first, so a missing control gives an empty string and the length 0.
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd != nullptr) {
        // The system may report more characters than the text really has. The buffer is sized by
        // this upper bound, plus one for the terminator, and ReleaseBuffer() then cuts the string
        // at the actual terminator.
        int nLen = ::GetWindowTextLength(hWnd);
        ::GetWindowText(hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
        rString.ReleaseBuffer();
    }
    return rString.GetLength();
}

CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return NULL;
}

int CWnd::GetScrollLimit(int nBar) const
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(m_hWnd, nBar, &info))
        return 0;
    int nLimit = info.nMax;
    // The last reachable position leaves one full page in view: range 0 to 99 with page 10 gives
    // 99 - 9 = 90. A page of 0 or 1 leaves nMax as it is.
    if (info.nPage > 1)
        nLimit -= (int)info.nPage - 1;
    // A page larger than the range would put the limit below the minimum: range 0 to 5 with page
    // 20 gives -14, raised to 0.
    return nLimit < info.nMin ? info.nMin : nLimit;
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // With a null caption the system would show its own "Error" title.
    if (lpszCaption == nullptr)
        lpszCaption = AfxGetAppName();
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    RECT rcArea;
    // The window to centre on is the given one, else the parent of a child window or the owner of
    // any other; it may be null for a window without an owner.
    HWND hWndCenter = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd
                      : (GetStyle() & WS_CHILD)  ? ::GetParent(m_hWnd)
                                                 : ::GetWindow(m_hWnd, GW_OWNER);
    HMONITOR hMon = ::MonitorFromWindow(hWndCenter != nullptr ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi = {sizeof(mi), {}, {}, 0};
    ::GetMonitorInfo(hMon, &mi);
    rcArea = mi.rcWork;
    // The monitor's work area is the fallback centre when the owner is missing, hidden or
    // minimized.
    RECT rcCenter = rcArea;
    // SetWindowPos places a child in its parent's client coordinates, so the area, the centre and
    // the window's own rectangle are all brought into them. Other windows stay in screen
    // coordinates.
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(::GetParent(m_hWnd), &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, ::GetParent(m_hWnd), (LPPOINT)&rcCenter, 2);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), (LPPOINT)&rcDlg, 2);
    } else if (hWndCenter != nullptr && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter)) {
        ::GetWindowRect(hWndCenter, &rcCenter);
    }
    int cx = rcDlg.right - rcDlg.left, cy = rcDlg.bottom - rcDlg.top;
    // Midpoint less half the width: a centre from 100 to 900 and a width of 300 give 500 - 150 =
    // 350.
    int x = (rcCenter.left + rcCenter.right) / 2 - cx / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - cy / 2;
    // Keep it inside the area.
    if (x + cx > rcArea.right)
        x = rcArea.right - cx;
    // Tested after the right edge so that the left edge wins when the window is too wide: area 0
    // to 800 and width 1000 give -200, then 0. The top wins over the bottom in the same way, which
    // keeps the caption in reach.
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + cy > rcArea.bottom)
        y = rcArea.bottom - cy;
    if (y < rcArea.top)
        y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CDC* CWnd::GetDC()
{
    // The caller must give the context back with ReleaseDC on this same window.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc());
}

// The control does not take ownership: the font must live as long as the control uses it. A null
// pFont selects the system font.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessage(m_hWnd, WM_SETFONT, (WPARAM)(pFont != nullptr ? pFont->GetSafeHandle() : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    HFONT hFont = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    // A null answer means the control draws with the system font.
    return hFont != nullptr ? CFont::FromHandle(hFont) : nullptr;
}

/////////////////////////////////////////////////////////////////////////////
// Window trees

CWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // The search starts above this window, so a frame never finds itself. For a popup ::GetParent
    // gives the owner, so the walk also crosses from a dialog to its frame.
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->IsFrameWnd())
            return pWnd;
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    CWnd* pFrame = IsFrameWnd() ? const_cast<CWnd*>(this) : GetParentFrame();
    // Climbs from frame to frame until one has no frame above it; the result is null when the
    // window is neither a frame nor inside one.
    while (pFrame != nullptr) {
        CWnd* pNext = pFrame->GetParentFrame();
        if (pNext == nullptr)
            break;
        pFrame = pNext;
    }
    return static_cast<CFrameWnd*>(pFrame);
}

// The parent of a child window, the owner of any other.
static HWND AfxParentOrOwner(HWND hWnd)
{
    // ::GetParent gives no owner for an overlapped window without WS_POPUP, so the owner is asked
    // for directly.
    return (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hWnd) : ::GetWindow(hWnd, GW_OWNER);
}

// The first window up the parent chain that is not a child window.
CWnd* CWnd::GetTopLevelParent() const
{
    // Up through parents and, for windows that are not children, owners.
    if (m_hWnd == nullptr)
        return nullptr;
    HWND hWnd = m_hWnd;
    // Goes on through owners after the last parent: from a button in a dialog owned by the main
    // frame it reaches the dialog, then the frame.
    for (HWND hNext; (hNext = AfxParentOrOwner(hWnd)) != nullptr;)
        hWnd = hNext;
    return CWnd::FromHandle(hWnd);
}

void CWnd::OnHelp()
{
    // Offers the help request to this window first, then to each parent or owner; the first
    // nonzero answer ends it. If none answers, the application opens its help finder.
    for (HWND hWnd = m_hWnd; hWnd != nullptr; hWnd = AfxParentOrOwner(hWnd)) {
        if (::SendMessage(hWnd, WM_COMMANDHELP, 0, 0))
            return;
    }
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(0, HELP_FINDER);
}

CWnd* CWnd::GetParentOwner() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    HWND hWnd = m_hWnd;
    // Stops at the first window that is not a child and, unlike GetTopLevelParent, does not go on
    // to its owner: a button in an owned dialog gives the dialog.
    while (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) {
        HWND hParent = ::GetParent(hWnd);
        if (hParent == nullptr)
            break;
        hWnd = hParent;
    }
    return CWnd::FromHandle(hWnd);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    HWND hWnd = m_hWnd;
    // Follows owners only. A child window has no owner, so for one the result is the window
    // itself.
    for (HWND hOwner; (hOwner = ::GetWindow(hWnd, GW_OWNER)) != nullptr;)
        hWnd = hOwner;
    return CWnd::FromHandle(hWnd);
}

static HWND AfxGetDescendant(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    HWND hWndChild = ::GetDlgItem(hWnd, nID);
    if (hWndChild != nullptr) {
        if (::GetTopWindow(hWndChild) != nullptr) {
            // A child of the same id deeper down takes precedence.
            if (HWND h = AfxGetDescendant(hWndChild, nID, bOnlyPerm))
                return h;
        }
        // With bOnlyPerm a match that has no permanent object does not count, and the search goes
        // on below.
        if (!bOnlyPerm || CWnd::FromHandlePermanent(hWndChild) != nullptr)
            return hWndChild;
    }
    // No usable direct child: each child's subtree is searched in Z order, and the first hit wins.
    for (hWndChild = ::GetTopWindow(hWnd); hWndChild != nullptr; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (HWND h = AfxGetDescendant(hWndChild, nID, bOnlyPerm))
            return h;
    }
    return nullptr;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    HWND hWnd = AfxGetDescendant(m_hWnd, nID, bOnlyPerm);
    return bOnlyPerm ? CWnd::FromHandlePermanent(hWnd) : CWnd::FromHandle(hWnd);
}

namespace {

BOOL CALLBACK AddDescendant(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    // FALSE would end the enumeration and leave the list incomplete.
    return TRUE;
}

void SendToOne(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bOnlyPerm)
{
    if (bOnlyPerm) {
        // Windows without a permanent object are skipped. The others are called directly through
        // their object, without the system's SendMessage.
        if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd))
            AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
    } else {
        ::SendMessage(hWnd, message, wParam, lParam);
    }
}

} // namespace

void PASCAL CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                           BOOL bOnlyPerm)
{
    if (!bDeep) {
        for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != nullptr;) {
            // The next one first: a handler may destroy its window.
            HWND hWndNext = ::GetWindow(hWndChild, GW_HWNDNEXT);
            SendToOne(hWndChild, message, wParam, lParam, bOnlyPerm);
            hWndChild = hWndNext;
        }
        return;
    }
    // The whole tree is listed first, each window before its children, in one
    // walk that asks the system once per window (walking by GetWindow asked it
    // twice: for the next sibling and for a first child). A window a handler
    // destroys is passed over with its children; one made meanwhile is not
    // visited.
    std::vector<HWND> list;
    ::EnumChildWindows(hWnd, AddDescendant, (LPARAM)&list);
    // The list is local to the call, so a handler may itself send to descendants.
    for (HWND hWndChild : list)
        if (::IsWindow(hWndChild))
            SendToOne(hWndChild, message, wParam, lParam, bOnlyPerm);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (pParent == nullptr)
        return FALSE;
    // The control must already exist, so the parent's controls have to be created before this
    // call.
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, (int)nID);
    if (hWndControl == nullptr)
        return FALSE;
    return SubclassWindow(hWndControl);
}

/////////////////////////////////////////////////////////////////////////////
// Bars

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    // The rectangle grows in place from client to window size: 0,0,100,50 with a plain one-pixel
    // border becomes -1,-1,101,51. The FALSE below leaves out any menu, and the system call does
    // not allow for scroll bars.
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == adjustBorder)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient != nullptr)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // A null handle marks a query: the bars only report their sizes and nothing moves. Otherwise
    // the moves are collected here; 8 is just the initial capacity, which the system enlarges as
    // needed.
    layout.hDWP = (nFlags & reposQuery) ? nullptr : ::BeginDeferWindowPos(8);

    HWND hWndLeftOver = nullptr;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        UINT nIDC = (UINT)::GetDlgCtrlID(hWndChild);
        // The pane is picked out before the range test, so it is not asked to size itself as a bar
        // even if its id lies in the range. Bars are asked in Z order, which decides who gets
        // space first.
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && CWnd::FromHandlePermanent(hWndChild) != nullptr)
            ::SendMessage(hWndChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }

    if ((nFlags & ~reposNoPosLeftOver) == reposQuery) {
        // Only measure: the space left for the pane.
        ASSERT(lpRectParam != nullptr);
        if (bStretch) {
            *lpRectParam = layout.rect;
        } else {
            // Without stretching the answer is the size the bars need, moved to the origin: a
            // total of 200 by 30 gives 0,0,200,30.
            lpRectParam->left = lpRectParam->top = 0;
            lpRectParam->right = layout.sizeTotal.cx;
            lpRectParam->bottom = layout.sizeTotal.cy;
        }
        return;
    }
    if (nIDLeftOver != 0 && hWndLeftOver != nullptr) {
        RECT rc = layout.rect;
        if ((nFlags & ~reposNoPosLeftOver) == reposExtra && lpRectParam != nullptr) {
            // lpRectParam is a border to leave free around the pane.
            rc.left += lpRectParam->left;
            rc.top += lpRectParam->top;
            rc.right -= lpRectParam->right;
            rc.bottom -= lpRectParam->bottom;
        }
        if (!(nFlags & reposNoPosLeftOver)) {
            // Bars and borders may need more than there is: left 60 and right 40 become width 0
            // instead of -20. This comes before CalcWindowRect, which adds the pane's own border
            // around the client area.
            if (rc.right < rc.left)
                rc.right = rc.left;
            if (rc.bottom < rc.top)
                rc.bottom = rc.top;
            // The rest is the pane's client area: its own window rectangle around it.
            CWnd::FromHandle(hWndLeftOver)->CalcWindowRect(&rc);
            // DeferWindowPos may return a different handle, which must replace the old one; null
            // means it failed, and the batch must then not be ended.
            if (layout.hDWP != nullptr)
                layout.hDWP = ::DeferWindowPos(layout.hDWP, hWndLeftOver, nullptr, rc.left, rc.top, rc.right - rc.left,
                                               rc.bottom - rc.top, SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    // All collected moves happen here in one step, which saves repainting in between.
    if (layout.hDWP != nullptr)
        ::EndDeferWindowPos(layout.hDWP);
}

/////////////////////////////////////////////////////////////////////////////
// CCmdUI

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(nullptr), m_pSubMenu(nullptr), m_pParentMenu(nullptr), m_pOther(nullptr),
      m_bEnableChanged(FALSE), m_bContinueRouting(FALSE), m_nIndexMax(0)
{}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return; // popups stay as they are
        ::EnableMenuItem(AfxMenuHandle(m_pMenu), m_nIndex,
                         MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != nullptr) {
        // Move the focus away from a control being disabled.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            // This must happen before EnableWindow: a disabled control would keep the focus and
            // the keyboard would seem dead. The zero and FALSE ask the dialog for the next control
            // in tab order.
            HWND hWndParent = ::GetParent(m_pOther->m_hWnd);
            if (hWndParent != nullptr)
                ::SendMessage(hWndParent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    // Set even when the state stays the same: it tells DoUpdate that a handler has decided, so no
    // automatic disabling follows. The return for popups skips it.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        ::CheckMenuItem(AfxMenuHandle(m_pMenu), m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != nullptr) {
        // BM_SETCHECK means something only to buttons, so other controls are left alone. A button
        // gets nCheck unchanged, so 2 can show the indeterminate state; a menu item knows only
        // checked and unchecked.
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, (WPARAM)nCheck);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        HMENU hMenu = AfxMenuHandle(m_pMenu);
        // First, last and checked item are the same, so this item gets the bullet and its
        // neighbours keep their marks; each of them is cleared by its own update.
        if (bOn)
            ::CheckMenuRadioItem(hMenu, m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
        else
            ::CheckMenuItem(hMenu, m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
    } else {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (lpszText == nullptr)
        lpszText = _T("");
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        HMENU hMenu = AfxMenuHandle(m_pMenu);
        // ModifyMenu replaces the item's state as well as its text, so a check mark or grayed
        // state is read first and passed back in.
        UINT nState = ::GetMenuState(hMenu, m_nIndex, MF_BYPOSITION) & (MF_CHECKED | MF_DISABLED | MF_GRAYED);
        ::ModifyMenu(hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
    } else if (m_pOther != nullptr) {
        CString strOld;
        m_pOther->GetWindowText(strOld);
        // Updates run often; setting an unchanged text would repaint the control each time and
        // make it flicker.
        if (strOld != lpszText)
            m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE; // separators and ignored items
    if (m_nID >= 0xF000) {
        // System commands are the system's.
        return TRUE;
    }
    // Cleared for every update, as a caller may reuse one object for item after item.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // With an info structure OnCmdMsg only looks for a command handler and does not run it. An
        // item is thus disabled only if no update handler called Enable and nobody handles its
        // command.
        AFX_CMDHANDLERINFO info = {nullptr, nullptr};
        if (!pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info))
            Enable(FALSE);
    }
    return bResult;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    for (HWND h = ::GetTopWindow(m_hWnd); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // Static controls commonly have the id -1, which the mask turns into 0xFFFF, and are
        // skipped below.
        const UINT nID = (UINT)::GetDlgCtrlID(h) & 0xFFFF;
        if (nID == 0 || nID == 0xFFFF)
            continue;
        CCmdUI state;
        state.m_nID = nID;
        state.m_pOther = CWnd::FromHandle(h);
        BOOL bDisable = bDisableIfNoHndler;
        if (bDisable) {
            // Only buttons may be disabled for want of a command handler; an edit or list box is
            // useful without one.
            if ((::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0) {
                bDisable = FALSE;
            } else {
                // The low four bits hold the button type. Automatic check boxes and radio buttons
                // change state by themselves, and group boxes send no command, so a missing
                // handler is normal for them.
                const UINT nStyle = (UINT)::GetWindowLong(h, GWL_STYLE) & 0x0F;
                if (nStyle == BS_AUTOCHECKBOX || nStyle == BS_AUTO3STATE || nStyle == BS_GROUPBOX
                    || nStyle == BS_AUTORADIOBUTTON)
                    bDisable = FALSE;
            }
        }
        state.DoUpdate(pTarget, bDisable);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Message boxes and strings

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    CWinApp* pApp = AfxGetApp();
    // Going through the application object lets it decide how message boxes are shown; without
    // one, the box belongs to the active window.
    if (pApp != nullptr)
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBox(::GetActiveWindow(), lpszText, nullptr, nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString string;
    // A missing string still shows its number: id 204 gives "(204)".
    if (!string.LoadString(nIDPrompt))
        string.Format(_T("(%u)"), nIDPrompt);
    // The default of -1 makes the prompt's id serve as the help id too.
    if (nIDHelp == (UINT)-1)
        nIDHelp = nIDPrompt;
    return AfxMessageBox((LPCTSTR)string, nType, nIDHelp);
}

void AFXAPI AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString)
{
    CString result;
    for (LPCTSTR p = lpszFormat; *p != 0; ++p) {
        // "%1 of %2" with "3" and "7" gives "3 of 7". Only one digit is read, so "%10" is argument
        // 1 followed by 0, and a percent sign without a digit from 1 to 9 is copied as it is.
        if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
            int i = p[1] - '1';
            // A marker without an argument disappears from the text: "%3" with two arguments adds
            // nothing.
            if (i < nString && rglpsz[i] != nullptr)
                result += rglpsz[i];
            ++p;
        } else {
            result += *p;
        }
    }
    // Assigned only at the end, so rString may itself be the source of the format or of an
    // argument.
    rString = result;
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    CString format;
    format.LoadString(nIDS);
    AfxFormatStrings(rString, (LPCTSTR)format, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    CString format;
    format.LoadString(nIDS);
    LPCTSTR args[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, (LPCTSTR)format, args, 2);
}

BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep)
{
    // Emptied before the source is read, so lpszFullString must not point into rString.
    rString.Empty();
    if (lpszFullString == nullptr)
        return FALSE;
    // Skips one separator per index: in "File,Open,Save" with a comma, index 1 moves to
    // "Open,Save". Too high an index returns FALSE; a negative one skips nothing and gives the
    // first part.
    while (iSubString-- > 0) {
        lpszFullString = strchr(lpszFullString, chSep);
        if (lpszFullString == nullptr)
            return FALSE;
        ++lpszFullString;
    }
    LPCTSTR lpchEnd = strchr(lpszFullString, chSep);
    // The last part has no separator after it and runs to the end of the string. An empty part,
    // such as index 1 of "a,,b", has length 0 but still returns TRUE, which tells it from a
    // missing one.
    int nLen = lpchEnd == nullptr ? (int)strlen(lpszFullString) : (int)(lpchEnd - lpszFullString);
    memcpy(rString.GetBufferSetLength(nLen), lpszFullString, nLen);
    rString.ReleaseBuffer(nLen);
    return TRUE;
}
