/*
 * Moves keyboard focus through nested resizable dialogs and paints the corner grip by which the
 * parent window is sized. The grip answers hit tests with a corner code and hands the resulting
 * non-client presses to its parent. A Tab key enters at PreTranslateMessage, which asks
 * NextTabStop for a target across the outermost window. If the focus lands on a dialog of this
 * kind, its WindowProc passes it on to a child, guided by static flags that are set only during
 * that focus change. Outside Tab navigation, the dialog returns focus to the child remembered when
 * focus was lost.
 */
#include "toolkit/core/ExtResizable.h"

IMPLEMENT_DYNCREATE(CExtWSGripper, CWnd)
IMPLEMENT_DYNCREATE(CExtResizableDialog, CDialog)

bool CExtWSGripper::RegisterGripperClass()
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    // A class found here was registered earlier, so repeated calls succeed without registering
    // again.
    if (::GetClassInfo(hInst, GetClassName(), &wc))
        return true;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = GetClassName();
    return ::RegisterClass(&wc) != 0;
}

void CExtWSGripper::PaintGripper(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    ::FillRect(pDC->GetSafeHdc(), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DrawFrameControl(pDC->GetSafeHdc(), &rc, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

LRESULT CExtWSGripper::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_ERASEBKGND:
        // Reports the background as erased because PaintGripper fills the whole client area
        // itself; erasing first would only add flicker.
        return 1;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        HDC hDC = ::BeginPaint(m_hWnd, &ps);
        PaintGripper(CDC::FromHandle(hDC));
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_NCHITTEST:
    {
        // The parent is sized from its corner (mirrored for right-to-left parents).
        HWND hParent = ::GetParent(m_hWnd);
        bool bRtl = hParent != NULL && (::GetWindowLong(hParent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        // A corner code turns a press on the grip into WM_NCLBUTTONDOWN with that code in wParam.
        // The case below forwards it, and the parent's default handling then starts sizing from
        // that corner.
        return bRtl ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    {
        HWND hParent = ::GetParent(m_hWnd);
        if (hParent != NULL)
            return ::SendMessage(hParent, message, wParam, lParam);
        break;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////

bool CExtResizableDialog::g_bNestedTabNavigation = true;
// Static, so that a nested dialog receiving WM_SETFOCUS can tell that another dialog's Tab
// handling caused it.
bool CExtResizableDialog::g_bTabNavigationActive = false;
bool CExtResizableDialog::g_bTabNavigationBackward = false;

// In m_nNavFlags, bit 1 means a size or move loop is running and bit 2 enables nested Tab
// navigation. Bit 2 is copied from the static switch here, so changing the switch later does not
// affect dialogs that already exist.
CExtResizableDialog::CExtResizableDialog()
    : m_hWndLastFocused(NULL), m_nNavFlags(g_bNestedTabNavigation ? 2 : 0)
{
    m_nWsState |= __EWS_GRIPPER;
}

CExtResizableDialog::CExtResizableDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CExtWA(nIDTemplate, pParentWnd), m_hWndLastFocused(NULL), m_nNavFlags(g_bNestedTabNavigation ? 2 : 0)
{
    m_nWsState |= __EWS_GRIPPER;
}

CExtResizableDialog::~CExtResizableDialog()
{
    CExtHookSpy::Unregister(0xFFFFFFFF);
}

void CExtResizableDialog::PreSubclassWindow()
{
    m_nNavFlags &= ~1;
    CExtWA::PreSubclassWindow();
    CExtHookSpy::Register(0x4000010F, true);
    EnableToolTips(TRUE);
}

void CExtResizableDialog::PostNcDestroy()
{
    m_nNavFlags &= ~1;
    CExtHookSpy::Unregister(0xFFFFFFFF);
    CExtWA::PostNcDestroy();
}

void CExtResizableDialog::OnOK()
{
    // Ending a dialog hides it, so a dialog embedded as a child ignores OK and stays in place.
    if ((GetStyle() & WS_CHILD) != 0)
        return;
    CExtWA::OnOK();
}

void CExtResizableDialog::OnCancel()
{
    if ((GetStyle() & WS_CHILD) != 0)
        return;
    CExtWA::OnCancel();
}

bool CExtResizableDialog::RememberFocusedChild()
{
    HWND hFocus = ::GetFocus();
    // IsChild is false for the dialog itself, so only a real descendant is stored.
    if (m_hWnd == NULL || hFocus == NULL || !::IsChild(m_hWnd, hFocus))
        return false;
    m_hWndLastFocused = hFocus;
    return true;
}

LRESULT CExtResizableDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERSIZEMOVE)
        m_nNavFlags |= 1;
    else if (message == WM_EXITSIZEMOVE)
        m_nNavFlags &= ~1;
    else if (message == WM_SETFOCUS && m_hWnd != NULL)
    {
        // Tab has brought the focus to the dialog itself: forward goes to its first tab stop,
        // backward to its last. The message ends here even if there is none.
        if ((m_nNavFlags & 2) != 0 && g_bTabNavigationActive)
        {
            HWND hNext = NextTabStop(m_hWnd, m_hWnd, NULL, g_bTabNavigationBackward);
            if (hNext != NULL)
                ::SetFocus(hNext);
            return 0;
        }
        HWND hLast = m_hWndLastFocused;
        // The remembered child is used once. It is checked again below because it may have been
        // destroyed or moved to another parent since it was stored.
        m_hWndLastFocused = NULL;
        if (hLast != NULL && ::IsWindow(hLast) && ::IsChild(m_hWnd, hLast) && ::GetFocus() != hLast)
        {
            ::SetFocus(hLast);
            return 0;
        }
    }
    return CExtWA::WindowProc(message, wParam, lParam);
}

// WS_TABSTOP is left out on purpose: a container is entered without it, and NextTabStop tests it
// for plain controls only.
static bool IsTabbable(HWND h)
{
    DWORD dwStyle = ::GetWindowLong(h, GWL_STYLE);
    return (dwStyle & WS_VISIBLE) != 0 && (dwStyle & WS_DISABLED) == 0;
}

static bool IsControlContainer(HWND h)
{
    return (::GetWindowLong(h, GWL_STYLE) & DS_CONTROL) != 0
        || (::GetWindowLong(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0;
}

static HWND EdgeChild(HWND hScope, bool bBackward)
{
    HWND h = ::GetWindow(hScope, GW_CHILD);
    if (h != NULL && bBackward)
        h = ::GetWindow(h, GW_HWNDLAST);
    return h;
}

// Finds the next tab stop in z-order. With hWndFrom NULL it searches hWndScope from its edge;
// otherwise it starts beside hWndFrom, and hWndScope only has to be non-null. Say the top window
// holds A, a container B with B1 and B2, then C. Forward from A enters B and gives B1; from B2
// there is no next sibling, so the search goes on after B and gives C; from C it wraps to A.
HWND CExtResizableDialog::NextTabStop(HWND hWndTop, HWND hWndScope, HWND hWndFrom, bool bBackward)
{
    if (hWndTop == NULL || hWndScope == NULL)
        return NULL;
    UINT nStep = bBackward ? GW_HWNDPREV : GW_HWNDNEXT;
    HWND hStart = NULL;
    if (hWndFrom == NULL)
        hStart = EdgeChild(hWndScope, bBackward);
    else if (::IsChild(hWndTop, hWndFrom))
    {
        hStart = ::GetWindow(hWndFrom, nStep);
        if (hStart == NULL)
        {
            HWND hParent = ::GetParent(hWndFrom);
            if (hParent == hWndTop)
                hStart = EdgeChild(hWndTop, bBackward);
            else if (hParent != NULL)
                hStart = ::GetWindow(hParent, nStep);
        }
    }
    if (hWndFrom == NULL || ::IsChild(hWndTop, hWndFrom))
    {
        for (HWND h = hStart; h != NULL; h = ::GetWindow(h, nStep))
        {
            // Skipping a hidden or disabled container skips everything inside it too.
            if (!IsTabbable(h))
                continue;
            if (IsControlContainer(h))
            {
                if (HWND hFound = NextTabStop(hWndTop, h, NULL, bBackward))
                    return hFound;
                continue;
            }
            if ((::GetWindowLong(h, GWL_STYLE) & WS_TABSTOP) != 0)
                return h;
        }
        // Ends the recursion: both the descent into a container without tab stops and the final
        // wrap-around call stop here.
        if (hWndFrom == NULL)
            return NULL;
    }
    // Climb out of nested containers, then wrap around the whole window.
    for (HWND p = hWndFrom; p != NULL && p != hWndTop; p = ::GetParent(p))
    {
        HWND hParent = ::GetParent(p);
        if (hParent == NULL || hParent == hWndTop)
            break;
        HWND hParentOfParent = ::GetParent(hParent);
        if (hParentOfParent == NULL)
            break;
        if (HWND hFound = NextTabStop(hWndTop, hParentOfParent, hParent, bBackward))
            return hFound;
    }
    return NextTabStop(hWndTop, hWndTop, NULL, bBackward);
}

BOOL CExtResizableDialog::PreTranslateMessage(MSG* pMsg)
{
    // The range covers key-up and character messages too, since the character code of Tab equals
    // VK_TAB.
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= 0x108 && m_hWnd != NULL
        && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)) && IsWindowVisible() && IsWindowEnabled()
        && pMsg->wParam == VK_TAB && (m_nNavFlags & 2) != 0)
    {
        // Swallows the rest of the keystroke, so the control that got the focus does not receive a
        // stray tab character.
        if (pMsg->message != WM_KEYDOWN)
            return TRUE;
        HWND hFocus = ::GetFocus();
        if (hFocus == NULL)
            return TRUE;
        // A control that asks for Tab keeps it, such as an edit that inserts tabs. A focused
        // dialog object is the exception and still navigates.
        if ((::SendMessage(hFocus, WM_GETDLGCODE, VK_TAB, 0) & DLGC_WANTTAB) != 0)
        {
            CWnd* pFocus = CWnd::FromHandlePermanent(hFocus);
            if (pFocus == NULL || !pFocus->IsKindOf(RUNTIME_CLASS(CDialog)))
                return FALSE;
        }
        // Climbs to the outermost window, so Tab can leave this dialog and continue among its
        // parent's controls.
        HWND hTop = m_hWnd;
        while ((::GetWindowLong(hTop, GWL_STYLE) & WS_CHILD) != 0 && ::GetParent(hTop) != NULL)
            hTop = ::GetParent(hTop);
        bool bBackward = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        HWND hNext = NextTabStop(hTop, m_hWnd, hFocus, bBackward);
        if (hNext == NULL)
            return TRUE;
        // SetFocus delivers WM_SETFOCUS before it returns, so the flag has to be set only around
        // this call.
        g_bTabNavigationActive = true;
        g_bTabNavigationBackward = bBackward;
        ::SetFocus(hNext);
        // Selects the whole text of a control that supports selection, as the standard dialog
        // keyboard handling does.
        if (::SendMessage(hNext, WM_GETDLGCODE, VK_TAB, (LPARAM)pMsg) != 0
            && (::SendMessage(hNext, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
            ::SendMessage(hNext, EM_SETSEL, 0, -1);
        g_bTabNavigationActive = false;
        return TRUE;
    }
    if (pMsg->message == WM_LBUTTONDOWN)
        return FALSE;
    return CExtWA::PreTranslateMessage(pMsg);
}

// Keeps the sizing bit up to date and remembers the focused child on focus loss, except during a
// size or move loop.
bool CExtResizableDialog::OnSpySecondChance(MSG* pMsg)
{
    if (pMsg->message == WM_ENTERSIZEMOVE)
        m_nNavFlags |= 1;
    else if (pMsg->message == WM_EXITSIZEMOVE)
        m_nNavFlags &= ~1;
    else if ((m_nNavFlags & 1) == 0 && pMsg->message == WM_KILLFOCUS)
        RememberFocusedChild();
    return false;
}
