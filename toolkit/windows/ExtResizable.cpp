#include "toolkit/windows/ExtResizable.h"
#include <afxgdiscope.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "toolkit/core/ExtPlacement.h"
#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtThreadState.h"
#include "toolkit/controls/ExtButton.h"
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/controls/ExtScrollContainerWnd.h"

#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtWSGripper, CWnd)
IMPLEMENT_DYNCREATE(CExtResizableDialog, CDialog)

namespace {
// The themes' edit frames take a resizable dialog's own background as the
// colour around its edits.
bool ResizableDialogBkColorHook(CWnd* pDialog, COLORREF& clrBk)
{
    CExtResizableDialog* pResizable = DYNAMIC_DOWNCAST(CExtResizableDialog, pDialog);
    if (pResizable == NULL)
        return false;
    clrBk = pResizable->m_clrBackground;
    return true;
}
struct InstallResizableDialogBkColorHook
{
    InstallResizableDialogBkColorHook() { CExtPaintManager::g_pfnGetResizableDialogBkColor = ResizableDialogBkColorHook; }
} g_installResizableDialogBkColorHook;
} // namespace

bool CExtWSGripper::RegisterGripperClass()
{
    return RegisterToolkitWndClass(GetClassName(), CS_GLOBALCLASS | CS_DBLCLKS);
}

static CExtPaintManager* CurrentPaintManager()
{
    return CExtPmBridge::g_pfnGetPaintManager != NULL ? CExtPmBridge::g_pfnGetPaintManager() : NULL;
}

CSize CExtWSGripper::GetGripperSize(CObject* pWnd)
{
    SIZE sz = {16, 16};
    if (CExtPaintManager* pPM = CurrentPaintManager())
        pPM->GetResizingGripperSize(sz, pWnd);
    return CSize(sz.cx, sz.cy);
}

CExtPaintManager* CExtWSGripper::GetGripperPaintManager() const
{
    return CurrentPaintManager();
}

void CExtWSGripper::PaintGripper(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    HDC hDC = pDC->GetSafeHdc();
    CExtPaintManager* pPM = GetGripperPaintManager();
    if (pPM == NULL) {
        ::FillRect(hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
        ::DrawFrameControl(hDC, &rc, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        return;
    }
    if (!pPM->IsDialogBkgndThemed(this) || !pPM->PaintDockerBkgndOrFill(true, *pDC, this)) {
        HBRUSH hBrush = ::CreateSolidBrush(pPM->GetColor(1000, this));
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    }
    int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent == NULL || !::IsZoomed(hParent))
        pPM->PaintResizingGripper(*pDC, rc, this);
    ::SetBkMode(hDC, nOldMode);
    pPM->OnPaintPassDone(this);
}

LRESULT CExtWSGripper::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CREATE: {
            LRESULT lr = CWnd::WindowProc(message, wParam, lParam);
            // A triangle through the bottom-left, bottom-right and top-right corners.
            CRect rc;
            GetClientRect(&rc);
            POINT pts[3] = {{rc.left, rc.bottom}, {rc.right, rc.bottom}, {rc.right, rc.top}};
            ::SetWindowRgn(m_hWnd, ::CreatePolygonRgn(pts, 3, ALTERNATE), TRUE);
            return lr;
        }
        case WM_ERASEBKGND: return 0;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATEANDEAT;
        case WM_PAINT: {
            CPaintDC dcPaint(this);
            CRect rc;
            GetClientRect(&rc);
            CExtMemoryDC dc(&dcPaint, &rc, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
            PaintGripper(&dc);
            return 0;
        }
        case WM_PRINTCLIENT: PaintGripper(CDC::FromHandle((HDC)wParam)); return 1;
        case WM_NCHITTEST: {
            // The parent is sized from its corner (mirrored for right-to-left parents).
            HWND hParent = ::GetParent(m_hWnd);
            if (hParent != NULL && ::IsZoomed(hParent))
                return HTNOWHERE;
            bool bRtl = hParent != NULL && (::GetWindowLong(hParent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
            return bRtl ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
        }
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK: {
            // The parent sizes itself: the default handling would size the gripper window instead.
            HWND hParent = ::GetParent(m_hWnd);
            if (hParent != NULL)
                return ::SendMessage(hParent, message, wParam, lParam);
            break;
        }
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////

bool CExtWSSystemMenu::IsMenuTracking()
{
    return CExtPopupMenuWnd::IsMenuTracking();
}

void CExtWSSystemMenu::CancelMenuTracking()
{
    CExtPopupMenuWnd::CancelMenuTracking();
}

bool CExtWSSystemMenu::IsPlatformDialog(CWnd* pWnd)
{
    return pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) || pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet));
}

bool CExtWSSystemMenu::Track(HWND hWnd, CWnd* pWndCookie, const POINT* pPoint, bool bFromKeyboard)
{
    HMENU hSysMenu = ::GetSystemMenu(hWnd, FALSE);
    if (hSysMenu == NULL)
        return false;
    CExtPopupMenuWnd* pPopup =
        CExtPopupMenuWnd::InstantiatePopupMenu(hWnd, RUNTIME_CLASS(CExtPopupMenuWnd), NULL, pWndCookie);
    if (pPopup == NULL)
        return false;
    // A window without a command profile gets the system menu's own texts and states: filled through the
    // command manager alone, its menu would not show at all.
    if (!pPopup->CreatePopupMenu(hWnd)
        || (!pPopup->UpdateFromMenu(hWnd, CMenu::FromHandle(hSysMenu), false, true, false)
            && !pPopup->UpdateFromMenu(hWnd, CMenu::FromHandle(hSysMenu), false, true, true))) {
        delete pPopup;
        return false;
    }
    const bool bRTL = (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    POINT pt;
    if (pPoint != NULL)
        pt = *pPoint;
    else {
        RECT rcWnd, rcClient;
        ::GetWindowRect(hWnd, &rcWnd);
        ::GetClientRect(hWnd, &rcClient);
        ::MapWindowPoints(hWnd, NULL, (POINT*)&rcClient, 2);
        WINDOWPLACEMENT wp = {};
        wp.length = sizeof(wp);
        ::GetWindowPlacement(hWnd, &wp);
        const int nFrame = wp.showCmd == SW_SHOWMAXIMIZED ? 0 : ::GetSystemMetrics(SM_CXFRAME);
        pt.x = bRTL ? rcWnd.right - nFrame : rcWnd.left + nFrame;
        pt.y = rcClient.top;
    }
    DWORD dwFlags = bFromKeyboard ? (bRTL ? 67 : 68) : (bRTL ? 3 : 4);
    dwFlags |= 0x40000000;
    HWND hFocus = ::GetFocus();
    if (hFocus != hWnd && !::IsChild(hWnd, hFocus))
        ::SetFocus(hWnd);
    if (bRTL)
        pt.x += pPopup->GetShadowSize();
    RECT rcExclude = {pt.x, pt.y, pt.x, pt.y};
    if (!pPopup->TrackPopupMenu(dwFlags, pt.x, pt.y, &rcExclude, NULL, NULL, NULL)) {
        CExtPopupMenuWnd::DeleteUntrackedMenu(pPopup);
        return false;
    }
    return CExtPopupMenuWnd::IsMenuTracking();
}

/////////////////////////////////////////////////////////////////////////////

bool CExtResizableDialog::g_bNestedTabNavigation = true;
bool CExtResizableDialog::g_bTabNavigationActive = false;
bool CExtResizableDialog::g_bTabNavigationBackward = false;

CExtResizableDialog::CExtResizableDialog()
    : m_nCmdUIBits(0), m_hWndLastFocused(NULL), m_nNavFlags(g_bNestedTabNavigation ? 2 : 0)
{
    m_nWsState |= EWS_GRIPPER;
}

CExtResizableDialog::CExtResizableDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CExtWA(nIDTemplate, pParentWnd), m_nCmdUIBits(0), m_hWndLastFocused(NULL),
      m_nNavFlags(g_bNestedTabNavigation ? 2 : 0)
{
    m_nWsState |= EWS_GRIPPER;
}

CExtResizableDialog::~CExtResizableDialog()
{
    CExtHookSpy::Unregister(0xFFFFFFFF);
}

void CExtResizableDialog::PreSubclassWindow()
{
    m_nNavFlags &= ~1;
    CExtWA::PreSubclassWindow();
    // The sent messages join only while the focus is inside (SpyCbt): under
    // Wine a hook on every sent message of the thread makes each of them a
    // round trip to the server (100-150 us against 2-3 us unhooked, see
    // toolkit_windows_bench), and a dialog that stays open beside the
    // program's work (the info bar's) would slow all of it: a project of
    // 20000 nodes then took more than a minute to open.
    CExtHookSpy::Register(EHSEF_PRE_SECOND | EHSEF_MOUSE_MOVE_CLIENT | EHSEF_MOUSE_MOVE_NC | EHSEF_MOUSE_CLICK_CLIENT
                              | EHSEF_MOUSE_CLICK_NC | EHSEF_CBT,
                          true);
    m_nCmdUIBits |= 1;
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
    else if (message == WM_SETFOCUS && m_hWnd != NULL) {
        // The focus on the dialog itself: an activation gives it without a
        // focus event of the hooks (SpyCbt), so the watch comes on here.
        CExtHookSpy::Register(EHSEF_WND_PROC_IN, true);
        if ((m_nNavFlags & 2) != 0 && g_bTabNavigationActive) {
            HWND hNext = NextTabStop(m_hWnd, m_hWnd, NULL, g_bTabNavigationBackward);
            if (hNext != NULL)
                ::SetFocus(hNext);
            return 0;
        }
        HWND hLast = m_hWndLastFocused;
        m_hWndLastFocused = NULL;
        if (hLast != NULL && ::IsWindow(hLast) && ::IsChild(m_hWnd, hLast) && ::GetFocus() != hLast) {
            ::SetFocus(hLast);
            return 0;
        }
    }
    if (message == WM_DESTROY)
        m_nCmdUIBits &= ~1;
    // After an idle-type message the control bars in the dialog update their command UI.
    const bool bIdleMessage = CExtDialogBarsCmdUI::IsIdleMessage(m_nCmdUIBits);
    LRESULT lResult = CExtWA::WindowProc(message, wParam, lParam);
    // A control that asks for its background gets the dialog's, unless a handler of the dialog answered.
    if (message != 0 && message == CExtPaintManager::g_nMsgPaintInheritedBackground)
        CExtWSBackground::PaintInheritedBackground(this, wParam, m_clrBackground);
    if (bIdleMessage)
        CExtDialogBarsCmdUI::Update(this, m_nCmdUIBits);
    return lResult;
}

bool CExtDialogBarsCmdUI::IsIdleMessage(BYTE nBits)
{
    if ((nBits & 1) == 0)
        return false;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->IsIdleMessage(&AfxGetThreadState()->m_msgCur);
}

void CExtDialogBarsCmdUI::Update(CWnd* pWnd, BYTE& nBits)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    if (hWnd == NULL || !::IsWindow(hWnd) || (nBits & 2) != 0)
        return;
    nBits |= 2;
    CExtControlBar::UpdateDialogBarsCmdUI(pWnd, TRUE);
    if (::IsWindow(hWnd))
        nBits &= ~2;
}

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

HWND CExtResizableDialog::NextTabStop(HWND hWndTop, HWND hWndScope, HWND hWndFrom, bool bBackward)
{
    if (hWndTop == NULL || hWndScope == NULL)
        return NULL;
    UINT nStep = bBackward ? GW_HWNDPREV : GW_HWNDNEXT;
    HWND hStart = NULL;
    if (hWndFrom == NULL)
        hStart = EdgeChild(hWndScope, bBackward);
    else if (::IsChild(hWndTop, hWndFrom)) {
        hStart = ::GetWindow(hWndFrom, nStep);
        if (hStart == NULL) {
            HWND hParent = ::GetParent(hWndFrom);
            if (hParent == hWndTop)
                hStart = EdgeChild(hWndTop, bBackward);
            else if (hParent != NULL)
                hStart = ::GetWindow(hParent, nStep);
        }
    }
    if (hWndFrom == NULL || ::IsChild(hWndTop, hWndFrom)) {
        for (HWND h = hStart; h != NULL; h = ::GetWindow(h, nStep)) {
            if (!IsTabbable(h))
                continue;
            if (IsControlContainer(h))
                if (HWND hFound = NextTabStop(hWndTop, h, NULL, bBackward))
                    return hFound;
            if ((::GetWindowLong(h, GWL_STYLE) & WS_TABSTOP) != 0)
                return h;
        }
        if (hWndFrom == NULL)
            return NULL;
    }
    // Climb out of nested containers, then wrap around the whole window.
    for (HWND p = hWndFrom; p != NULL && p != hWndTop; p = ::GetParent(p)) {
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

// Alt plus the mnemonic letter of a toolkit button among the dialog's
// children: the button takes the focus on key down and is pressed on key up.
static bool TranslateButtonMnemonic(HWND hWndDlg, MSG* pMsg)
{
    if (pMsg->message < WM_KEYDOWN || pMsg->message > 0x108 || hWndDlg == NULL
        || (pMsg->hwnd != hWndDlg && !::IsChild(hWndDlg, pMsg->hwnd)) || !::IsWindowVisible(hWndDlg)
        || !::IsWindowEnabled(hWndDlg))
        return false;
    HWND hFocus = ::GetFocus();
    if (hFocus == NULL || ::GetParent(hFocus) != hWndDlg)
        return false;
    const UINT nDlgCode = (UINT)::SendMessage(hFocus, WM_GETDLGCODE, pMsg->wParam, (LPARAM)pMsg);
    const bool bAlt = (pMsg->lParam & (1 << 29)) != 0;
    if ((nDlgCode & DLGC_WANTALLKEYS) != 0 || ((nDlgCode & DLGC_WANTCHARS) != 0 && !bAlt))
        return false;
    if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0 || (::GetKeyState(VK_SHIFT) & 0x8000) != 0)
        return false;
    BYTE keys[256];
    if (!::GetKeyboardState(keys))
        return false;
    HKL hKL = ::GetKeyboardLayout(::GetWindowThreadProcessId(hWndDlg, NULL));
    UINT nScan = ::MapVirtualKeyEx((UINT)pMsg->wParam, MAPVK_VK_TO_VSC, hKL);
    WORD wChar = 0;
    if (::ToAsciiEx((UINT)pMsg->wParam, nScan, keys, &wChar, 1, hKL) <= 0)
        return false;
    UINT nKey = (UINT)(UINT_PTR)::CharUpper((LPTSTR)(UINT_PTR)(BYTE)wChar) & 0xFF;
    for (HWND h = ::GetWindow(hWndDlg, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CExtButton* pButton = DYNAMIC_DOWNCAST(CExtButton, CWnd::FromHandlePermanent(h));
        if (pButton == NULL || !::IsWindowVisible(h) || !::IsWindowEnabled(h)
            || (pButton->m_nMnemonicFlags & CExtButton::EMF_ACTIVE) == 0 || !pButton->IsMnemonicKey(nKey, true))
            continue;
        if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
            if (::GetFocus() != h)
                ::SetFocus(h);
        } else if (pMsg->message == WM_KEYUP || pMsg->message == WM_SYSKEYUP)
            pButton->PreTranslateMessage(pMsg);
        return true;
    }
    return false;
}

BOOL CExtResizableDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= 0x108 && m_hWnd != NULL
        && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)) && IsWindowVisible() && IsWindowEnabled()
        && pMsg->wParam == VK_TAB && (m_nNavFlags & 2) != 0) {
        if (pMsg->message != WM_KEYDOWN)
            return TRUE;
        HWND hFocus = ::GetFocus();
        if (hFocus == NULL)
            return TRUE;
        if ((::SendMessage(hFocus, WM_GETDLGCODE, VK_TAB, 0) & DLGC_WANTTAB) != 0) {
            CWnd* pFocus = CWnd::FromHandlePermanent(hFocus);
            if (pFocus == NULL || !pFocus->IsKindOf(RUNTIME_CLASS(CDialog)))
                return FALSE;
        }
        HWND hTop = m_hWnd;
        while ((::GetWindowLong(hTop, GWL_STYLE) & WS_CHILD) != 0 && ::GetParent(hTop) != NULL)
            hTop = ::GetParent(hTop);
        bool bBackward = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        HWND hNext = NextTabStop(hTop, m_hWnd, hFocus, bBackward);
        if (hNext == NULL)
            return TRUE;
        g_bTabNavigationActive = true;
        g_bTabNavigationBackward = bBackward;
        ::SetFocus(hNext);
        if (::SendMessage(hNext, WM_GETDLGCODE, VK_TAB, (LPARAM)pMsg) != 0)
            ::SendMessage(hNext, EM_SETSEL, 0, -1);
        g_bTabNavigationActive = false;
        return TRUE;
    }
    // Keys of a dialog embedded in a control bar go to the bar first.
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= 0x108 && m_hWnd != NULL
        && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)) && IsWindowVisible() && IsWindowEnabled()
        && (GetStyle() & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE)) {
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
        if (pBar != NULL && pBar->PreTranslateMessage(pMsg))
            return TRUE;
    }
    if (TranslateButtonMnemonic(m_hWnd, pMsg))
        return TRUE;
    if (m_hWnd != NULL && IsWindowVisible() && CExtControlBar::PreTranslateDialogBarsMessage(this, pMsg))
        return TRUE;
    if (pMsg->message == WM_LBUTTONDOWN)
        return FALSE;
    return CExtWA::PreTranslateMessage(pMsg);
}

// The focus went to a control of a resizable dialog that sits in a scroll
// container: the container brings the control (with a bar's room around it)
// into view.
static void ScrollFocusIntoContainerView(HWND hWndFocus)
{
    HWND hWndDlg = hWndFocus != NULL ? ::GetParent(hWndFocus) : NULL;
    CWnd* pDlg = hWndDlg != NULL ? CWnd::FromHandlePermanent(hWndDlg) : NULL;
    if (pDlg == NULL || !pDlg->IsKindOf(RUNTIME_CLASS(CExtResizableDialog)))
        return;
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(hWndDlg));
    if (pParent == NULL || !pParent->IsKindOf(RUNTIME_CLASS(CExtScrollContainerWnd)))
        return;
    CExtScrollContainerWnd* pContainer = static_cast<CExtScrollContainerWnd*>(pParent);
    CRect rcVisible;
    pContainer->GetContentRect(&rcVisible);
    CRect rc;
    ::GetWindowRect(hWndFocus, &rc);
    pContainer->ScreenToClient(&rc);
    rc.InflateRect(::GetSystemMetrics(SM_CXVSCROLL) + 2, ::GetSystemMetrics(SM_CYHSCROLL) + 2);
    auto inside = [&rcVisible](int x, int y) {
        return x >= rcVisible.left && x <= rcVisible.right && y >= rcVisible.top && y <= rcVisible.bottom;
    };
    if (inside(rc.left, rc.top) && inside(rc.right, rc.bottom))
        return;
    CPoint ptBefore = pContainer->GetScrollOffset();
    pContainer->EnsurePointVisible(rc.right, rc.bottom);
    // The content window moves only with the layout: the top-left corner is
    // where the first scroll has put it.
    CPoint ptMoved = pContainer->GetScrollOffset() - ptBefore;
    pContainer->EnsurePointVisible(rc.left - ptMoved.x, rc.top - ptMoved.y);
    pContainer->RecalcLayout(NULL, true);
}

// The dialog itself or one of its descendants.
static bool IsInside(HWND hWndDlg, HWND hWnd)
{
    return hWndDlg != NULL && hWnd != NULL && (hWnd == hWndDlg || ::IsChild(hWndDlg, hWnd));
}

void CExtResizableDialog::SpyCbt(int nCode, WPARAM wParam, LPARAM)
{
    // Before the focus comes in (to a control or to the dialog itself): its
    // kill and set messages reach OnSpySecondChance.
    if (nCode == HCBT_SETFOCUS && IsInside(m_hWnd, (HWND)wParam))
        CExtHookSpy::Register(EHSEF_WND_PROC_IN, true);
}

bool CExtResizableDialog::OnSpyKey(MSG* pMsg)
{
    if ((m_nNavFlags & 1) != 0 || pMsg->message < WM_KEYDOWN || pMsg->message > 0x108)
        return false;
    const UINT nKey = (UINT)pMsg->wParam;
    bool bOffer = nKey == VK_RETURN || nKey == VK_MENU || nKey == VK_ESCAPE || nKey == VK_LEFT || nKey == VK_RIGHT
                  || nKey == VK_UP || nKey == VK_DOWN;
    // With Alt down, the keys that type a character code.
    if (!bOffer && (::GetKeyState(VK_MENU) & 0x8000) != 0)
        bOffer = (nKey >= VK_NUMPAD0 && nKey <= VK_NUMPAD9) || nKey == VK_INSERT || nKey == VK_END || nKey == VK_NEXT
                 || nKey == VK_CLEAR || nKey == VK_HOME || nKey == VK_PRIOR;
    if (!bOffer || m_hWnd == NULL || !IsWindowVisible() || (GetStyle() & WS_CHILD) != 0)
        return false;
    return PreTranslateMessage(pMsg) != FALSE;
}

bool CExtResizableDialog::OnSpySecondChance(MSG* pMsg)
{
    // Any window's size or move loop suspends the watch only while it runs: left on until a loop of the
    // dialog's own ended, the focus would stop coming back to its control once another window was moved.
    if (pMsg->message == WM_ENTERSIZEMOVE)
        m_nNavFlags |= 1;
    else if (pMsg->message == WM_EXITSIZEMOVE)
        m_nNavFlags &= ~1;
    else if ((m_nNavFlags & 1) == 0 && pMsg->message == WM_KILLFOCUS)
        RememberFocusedChild();
    else if ((m_nNavFlags & 1) == 0 && pMsg->message == WM_SETFOCUS && m_hWnd != NULL && ::IsWindowVisible(m_hWnd)
             && ::IsWindowEnabled(m_hWnd))
        ScrollFocusIntoContainerView(::GetFocus() != NULL ? ::GetFocus() : pMsg->hwnd);
    // The focus has gone elsewhere (and no size or move loop waits for its end):
    // the sent messages leave until it comes back. Focus that goes to another
    // thread or process is told here only by the kill message.
    const bool bLeft =
        (pMsg->message == WM_SETFOCUS && !IsInside(m_hWnd, pMsg->hwnd))
        || (pMsg->message == WM_KILLFOCUS && IsInside(m_hWnd, pMsg->hwnd) && !IsInside(m_hWnd, (HWND)pMsg->wParam));
    if ((m_nNavFlags & 1) == 0 && bLeft)
        CExtHookSpy::Unregister(EHSEF_WND_PROC_IN);
    return false;
}

/////////////////////////////////////////////////////////////////////////////
// CExtWSBackground

bool CExtWSBackground::IsDialogWindow(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return false;
    if (pWnd->IsKindOf(RUNTIME_CLASS(CDialog)))
        return true;
    TCHAR szClass[64] = _T("");
    ::GetClassName(pWnd->GetSafeHwnd(), szClass, 63);
    return _tcschr(szClass, _T('#')) != NULL;
}

bool CExtWSBackground::HasOwnMapEntry(const AFX_MSGMAP* pMap, UINT nMessage)
{
    if (pMap == NULL || pMap->lpEntries == NULL)
        return false;
    for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig_end; ++p)
        if (p->nMessage == nMessage && p->nCode == 0 && p->nID == 0)
            return true;
    return false;
}

bool CExtWSBackground::IsThemed(CWnd* pWnd)
{
    CExtPaintManager* pPM = CurrentPaintManager();
    return pPM != NULL && pPM->IsDialogBkgndThemed(pWnd);
}

bool CExtWSBackground::IsTransparentChild(HWND hWndChild, bool bAllButtons)
{
    return CExtPaintManager::IsTransparentChildWindow(hWndChild, bAllButtons);
}

namespace {
bool SkipTransparentChild(HDC, HWND, HWND hWndChild, LPARAM)
{
    return CExtWSBackground::IsTransparentChild(hWndChild);
}
} // namespace

void CExtWSBackground::ExcludeChildAreas(HDC hDC, HWND hWndParent)
{
    ExcludeChildAreas(hDC, hWndParent, SkipTransparentChild, 0);
}

void CExtWSBackground::ExcludeChildAreas(HDC hDC, HWND hWndParent, PFN_ChildFilter pfnFilter, LPARAM lParam)
{
    CExtPaintManager::ExcludeChildAreas(hDC, hWndParent, pfnFilter, lParam);
}

HBRUSH CExtWSBackground::GetDialogBrush()
{
    static HBRUSH s_hBrush = NULL;
    static COLORREF s_clr = (COLORREF)-1;
    CExtPaintManager* pPM = CurrentPaintManager();
    COLORREF clr = pPM != NULL ? pPM->GetColor(1000) : ::GetSysColor(COLOR_BTNFACE);
    if (s_hBrush == NULL || clr != s_clr) {
        if (s_hBrush != NULL)
            ::DeleteObject(s_hBrush);
        s_hBrush = ::CreateSolidBrush(clr);
        s_clr = clr;
    }
    return s_hBrush;
}

void CExtWSBackground::PaintClient(CDC& dc, CWnd* pWnd, COLORREF clrBackground)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    CRect rc;
    ::GetClientRect(hWnd, &rc);
    CExtPaintManager* pPM = CurrentPaintManager();
    if (pPM != NULL && pPM->IsDialogBkgndThemed(pWnd)) {
        if (clrBackground == (COLORREF)-1) {
            ExcludeChildAreas(dc.GetSafeHdc(), hWnd);
            pPM->PaintDockerBkgndOrFill(true, dc, pWnd);
            return;
        }
    }
    if (clrBackground != (COLORREF)-1) {
        HBRUSH hBrush = ::CreateSolidBrush(clrBackground);
        ::FillRect(dc.GetSafeHdc(), &rc, hBrush);
        ::DeleteObject(hBrush);
    }
}

void CExtWSBackground::PaintInUpdateRegion(HWND hWnd, const std::function<void(HDC)>& fnPaint)
{
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(hWnd, hRgn, FALSE);
    HDC hDC = ::GetDC(hWnd);
    ::SelectClipRgn(hDC, hRgn);
    fnPaint(hDC);
    ::ReleaseDC(hWnd, hDC);
    ::DeleteObject(hRgn);
}

LRESULT CExtWSBackground::OnPaint(CWnd* pWnd, COLORREF clrBackground, bool bOwnHandler)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    CExtPaintManager* pPM = CurrentPaintManager();
    if (bOwnHandler) {
        // The window's own handler paints next and must still find the area invalid.
        PaintInUpdateRegion(hWnd, [&](HDC hDC) { PaintClient(*CDC::FromHandle(hDC), pWnd, clrBackground); });
        if (pPM != NULL)
            pPM->OnPaintPassDone(pWnd);
        return 0;
    }
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(hWnd, &ps);
    if (hDC != NULL)
        PaintClient(*CDC::FromHandle(hDC), pWnd, clrBackground);
    if (pPM != NULL)
        pPM->OnPaintPassDone(pWnd);
    ::EndPaint(hWnd, &ps);
    return 0;
}

bool CExtWSBackground::PaintInheritedBackground(CWnd* pWnd, WPARAM wParam, COLORREF clrBackground)
{
    typedef CExtPaintManager::InheritedBackgroundRequest Request;
    Request* pReq = (Request*)wParam;
    const HWND hWnd = pWnd->GetSafeHwnd();
    CExtPaintManager* pPM = CurrentPaintManager();
    if (pReq == NULL || pPM == NULL || hWnd == NULL || pReq->m_pDC == NULL || pReq->m_pDC->GetSafeHdc() == NULL
        || (pReq->m_nFlags & (Request::PAINTED | Request::STOP)) != 0 || pReq->m_hWndRequest == hWnd
        || !::IsWindow(pReq->m_hWndRequest))
        return false;
    // The origin of the requester's client area (or window) in this window's client coordinates.
    POINT pt = {0, 0};
    if ((pReq->m_nFlags & Request::CLIENT) != 0) {
        ::MapWindowPoints(pReq->m_hWndRequest, hWnd, &pt, 1);
    } else {
        RECT rcReq;
        ::GetWindowRect(pReq->m_hWndRequest, &rcReq);
        pt = {rcReq.left, rcReq.top};
        ::ScreenToClient(hWnd, &pt);
    }
    CDC& dc = *pReq->m_pDC;
    const int nSaved = dc.SaveDC();
    ::OffsetViewportOrgEx(dc.GetSafeHdc(), -pt.x, -pt.y, NULL);
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    if (clrBackground != (COLORREF)-1)
        dc.FillSolidRect(&rc, clrBackground);
    else if (!pPM->IsDialogBkgndThemed(pWnd) || !pPM->PaintDockerBkgndOrFill(true, dc, pWnd))
        dc.FillSolidRect(&rc, pPM->GetColor(1000, pWnd));
    dc.RestoreDC(nSaved);
    pReq->m_nFlags |= Request::PAINTED;
    pReq->m_hWndPainter = hWnd;
    return true;
}

static thread_local HWND t_hWndPaintedBackground = NULL;

void CExtWSBackground::SetPaintedBackground(HWND hWnd)
{
    t_hWndPaintedBackground = hWnd;
}

bool CExtWSBackground::OnEraseBkgnd(CWnd* pWnd, HDC hDC, LRESULT& lResult, COLORREF clrBackground)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    if (hWnd != NULL && hWnd == t_hWndPaintedBackground) {
        lResult = 1;
        return true;
    }
    if (hDC == NULL || ::WindowFromDC(hDC) != hWnd)
        return false;
    const bool bThemed = IsThemed(pWnd);
    if ((::GetWindowLong(hWnd, GWL_STYLE) & WS_CLIPCHILDREN) != 0 && bThemed) {
        lResult = 1;
        return true;
    }
    ExcludeChildAreas(hDC, hWnd);
    if (!bThemed && clrBackground == (COLORREF)-1)
        return false;
    // Erased to what WM_PAINT paints, not to the face colour the default erase takes: the transparent texts
    // painted before WM_PAINT keep what the erase left, and the face colour stayed behind them as a band.
    PaintClient(*CDC::FromHandle(hDC), pWnd, clrBackground);
    lResult = 1;
    return true;
}

namespace {
// What a window's painted background depends on: the theme and its changes, the
// window's own colour, its size, and its place in its top-level window and that
// window's size (a child window's background continues its parent's).
struct PaintedBackgroundKey
{
    CExtPaintManager* pPM;
    LONG nChangeStamp;
    COLORREF clrBackground;
    SIZE size, sizeRoot;
    POINT ptInRoot;
    bool operator==(const PaintedBackgroundKey& o) const
    {
        return pPM == o.pPM && nChangeStamp == o.nChangeStamp && clrBackground == o.clrBackground
               && size.cx == o.size.cx && size.cy == o.size.cy && sizeRoot.cx == o.sizeRoot.cx
               && sizeRoot.cy == o.sizeRoot.cy && ptInRoot.x == o.ptInRoot.x && ptInRoot.y == o.ptInRoot.y;
    }
};

// The painted background of one window, shared by its controls' colour answers
// and kept while its key holds: drawing it again for every paint of the window
// would cost a whole background per themed paint.
struct PaintedBackground
{
    HWND hWnd;
    PaintedBackgroundKey key;
    HBITMAP hBitmap;
    HBRUSH hBrush;
};
// A thread's painted backgrounds; what is left of them goes with the thread.
struct PaintedBackgrounds : std::vector<PaintedBackground>
{
    ~PaintedBackgrounds()
    {
        for (const PaintedBackground& entry : *this) {
            ::DeleteObject(entry.hBrush);
            ::DeleteObject(entry.hBitmap);
        }
    }
};
// Handed to the thread, as a thread_local vector's own destructor ran after the thread's
// storage was gone and freed the pointer it read from the freed storage.
thread_local std::vector<PaintedBackground>& t_paintedBackgrounds = ExtThreadObject(new PaintedBackgrounds);

PaintedBackgroundKey PaintedBackgroundKeyOf(HWND hWnd, CExtPaintManager* pPM, COLORREF clrBackground)
{
    PaintedBackgroundKey key = {pPM, g_PaintManager.GetChangeStamp(), clrBackground, {0, 0}, {0, 0}, {0, 0}};
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    key.size = {rc.right, rc.bottom};
    HWND hRoot = ::GetAncestor(hWnd, GA_ROOT);
    if (hRoot != NULL && hRoot != hWnd) {
        ::MapWindowPoints(hWnd, hRoot, &key.ptInRoot, 1);
        ::GetClientRect(hRoot, &rc);
        key.sizeRoot = {rc.right, rc.bottom};
    }
    return key;
}

bool IsClassName(HWND hWnd, LPCTSTR lpszClass)
{
    TCHAR szClass[64] = _T("");
    ::GetClassName(hWnd, szClass, 63);
    return lstrcmpi(szClass, lpszClass) == 0;
}
} // namespace

HBRUSH CExtWSBackground::GetPaintedBackgroundBrush(CWnd* pWnd, COLORREF clrBackground)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    CExtPaintManager* pPM = CurrentPaintManager();
    if (hWnd == NULL || pPM == NULL || (clrBackground == (COLORREF)-1 && !pPM->IsDialogBkgndThemed(pWnd)))
        return NULL;
    const PaintedBackgroundKey key = PaintedBackgroundKeyOf(hWnd, pPM, clrBackground);
    for (const PaintedBackground& entry : t_paintedBackgrounds)
        if (entry.hWnd == hWnd) {
            if (entry.key == key)
                return entry.hBrush;
            ReleasePaintedBackgroundBrush(hWnd);
            break;
        }
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    if (::IsRectEmpty(&rc))
        return NULL;
    CScopedWindowDC dcWindow(hWnd, ::GetDC(hWnd));
    CScopedCreatedDC dcMem(::CreateCompatibleDC(dcWindow));
    HBITMAP hBitmap = ::CreateCompatibleBitmap(dcWindow, rc.right, rc.bottom);
    if (dcMem.Get() == NULL || hBitmap == NULL) {
        if (hBitmap != NULL)
            ::DeleteObject(hBitmap);
        return NULL;
    }
    {
        CScopedSelect select(dcMem, hBitmap);
        CDC* pDC = CDC::FromHandle(dcMem);
        if (clrBackground != (COLORREF)-1)
            pDC->FillSolidRect(&rc, clrBackground);
        else if (!pPM->PaintDockerBkgndOrFill(true, *pDC, pWnd))
            pDC->FillSolidRect(&rc, pPM->GetColor(1000, pWnd));
    }
    HBRUSH hBrush = ::CreatePatternBrush(hBitmap);
    if (hBrush == NULL) {
        ::DeleteObject(hBitmap);
        return NULL;
    }
    t_paintedBackgrounds.push_back({hWnd, key, hBitmap, hBrush});
    return hBrush;
}

void CExtWSBackground::ReleasePaintedBackgroundBrush(HWND hWnd)
{
    for (auto it = t_paintedBackgrounds.begin(); it != t_paintedBackgrounds.end(); ++it)
        if (it->hWnd == hWnd) {
            ::DeleteObject(it->hBrush);
            ::DeleteObject(it->hBitmap);
            t_paintedBackgrounds.erase(it);
            return;
        }
}

namespace {
double Luminance(COLORREF clr)
{
    auto channel = [](int c) {
        double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(clr)) + 0.7152 * channel(GetGValue(clr)) + 0.0722 * channel(GetBValue(clr));
}

double Contrast(COLORREF a, double dLuminance)
{
    double la = Luminance(a), lb = dLuminance;
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean luminance of the window's painted background along the middle line
// of the control's rectangle (window client coordinates); -1 when not known.
double PaintedLuminanceIn(HWND hWnd, const RECT& rcCtrl)
{
    for (const PaintedBackground& entry : t_paintedBackgrounds) {
        if (entry.hWnd != hWnd)
            continue;
        CScopedCreatedDC dcMem(::CreateCompatibleDC(NULL));
        if (dcMem.Get() == NULL)
            return -1;
        CScopedSelect select(dcMem, entry.hBitmap);
        const int y = (rcCtrl.top + rcCtrl.bottom) / 2;
        double dSum = 0;
        int n = 0;
        for (int i = 0; i < 8; i++) {
            const COLORREF clr = ::GetPixel(dcMem, rcCtrl.left + (rcCtrl.right - rcCtrl.left) * (2 * i + 1) / 16, y);
            if (clr != CLR_INVALID) {
                dSum += Luminance(clr);
                n++;
            }
        }
        return n > 0 ? dSum / n : -1;
    }
    return -1;
}
} // namespace

double CExtWSBackground::PaintedLuminanceUnder(HWND hWndCtrl)
{
    HWND hWndParent = ::GetParent(hWndCtrl);
    if (hWndParent == NULL)
        return -1;
    RECT rc;
    ::GetWindowRect(hWndCtrl, &rc);
    ::MapWindowPoints(NULL, hWndParent, (POINT*)&rc, 2);
    return PaintedLuminanceIn(hWndParent, rc);
}

bool CExtWSBackground::ReadsBetterOnPaintedBackground(COLORREF clr, COLORREF clrOther, HWND hWndCtrl)
{
    const double dBack = PaintedLuminanceUnder(hWndCtrl);
    return dBack < 0 || Contrast(clr, dBack) >= Contrast(clrOther, dBack);
}

void CExtWSBackground::SetControlTextColor(HDC hDC, HWND hWndCtrl)
{
    CExtPaintManager* pPM = CurrentPaintManager();
    if (pPM == NULL)
        return;
    COLORREF clr = pPM->GetControlTextColor(CDC::FromHandle(hDC), ::IsWindowEnabled(hWndCtrl) != FALSE, false, false,
                                            false, CWnd::FromHandle(hWndCtrl));
    if (clr == (COLORREF)-1)
        return;
    // The dark looks' light text belongs on their dark backgrounds; where the window shows a light one
    // (a tree sheet's page shows its frame's face) the DC's own text colour stays when it reads better.
    if (ReadsBetterOnPaintedBackground(clr, ::GetTextColor(hDC), hWndCtrl))
        ::SetTextColor(hDC, clr);
}

LRESULT CExtWSBackground::OnCtlColor(CWnd* pWnd, UINT message, HDC hDC, HWND hWndCtrl, LRESULT lDefault,
                                     COLORREF clrBackground)
{
    if (message == WM_CTLCOLORSTATIC) {
        const bool bControl = hWndCtrl != NULL && ::IsWindow(hWndCtrl);
        const bool bButton = bControl && IsClassName(hWndCtrl, _T("Button"));
        if (bControl && !bButton && !IsClassName(hWndCtrl, _T("Static")))
            return lDefault;
        // Texts the system draws would keep the window text colour, dark on the dark looks' backgrounds.
        if (bControl) {
            GetPaintedBackgroundBrush(pWnd, clrBackground);
            SetControlTextColor(hDC, hWndCtrl);
        }
        const bool bChild = (::GetWindowLong(pWnd->GetSafeHwnd(), GWL_STYLE) & WS_CHILD) != 0;
        if (!bButton && bChild && IsThemed(pWnd)) {
            ::SetBkMode(hDC, TRANSPARENT);
            return (LRESULT)::GetStockObject(NULL_BRUSH);
        }
        // Texts, check boxes and group boxes show the background the window paints, not the theme's face
        // colour (a darker band in the themes whose dialogs have a lighter or shaded background).
        if (HBRUSH hBrush = GetPaintedBackgroundBrush(pWnd, clrBackground)) {
            POINT pt = {0, 0};
            if (bControl)
                ::MapWindowPoints(hWndCtrl, pWnd->GetSafeHwnd(), &pt, 1);
            ::SetBkMode(hDC, TRANSPARENT);
            ::SetBrushOrgEx(hDC, -pt.x, -pt.y, NULL);
            return (LRESULT)hBrush;
        }
        if (bButton)
            return lDefault;
        ::SetBkMode(hDC, TRANSPARENT);
    }
    return (LRESULT)GetDialogBrush();
}

void CExtWSBackground::OnPrint(CWnd* pWnd, UINT message, HDC hDC, LPARAM lFlags, COLORREF clrBackground)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    if (hDC == NULL || hWnd == NULL)
        return;
    if ((lFlags & (PRF_CLIENT | PRF_ERASEBKGND)) != 0) {
        int nSaved = ::SaveDC(hDC);
        if ((lFlags & PRF_NONCLIENT) != 0) {
            RECT rcWnd, rcClient;
            ::GetWindowRect(hWnd, &rcWnd);
            ::GetClientRect(hWnd, &rcClient);
            ::MapWindowPoints(hWnd, NULL, (POINT*)&rcClient, 2);
            ::OffsetViewportOrgEx(hDC, rcClient.left - rcWnd.left, rcClient.top - rcWnd.top, NULL);
        }
        for (HWND h = ::GetWindow(hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if ((::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) == 0)
                continue;
            RECT rc;
            ::GetWindowRect(h, &rc);
            ::MapWindowPoints(NULL, hWnd, (POINT*)&rc, 2);
            ::ExcludeClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
        }
        CDC* pDC = CDC::FromHandle(hDC);
        CExtPaintManager* pPM = CurrentPaintManager();
        if (pPM != NULL && pPM->IsDialogBkgndThemed(pWnd) && clrBackground == (COLORREF)-1) {
            pPM->PaintDockerBkgndOrFill(true, *pDC, pWnd);
        } else if (clrBackground != (COLORREF)-1) {
            RECT rc;
            ::GetClientRect(hWnd, &rc);
            HBRUSH hBrush = ::CreateSolidBrush(clrBackground);
            ::FillRect(hDC, &rc, hBrush);
            ::DeleteObject(hBrush);
        }
        ::RestoreDC(hDC, nSaved);
        if (pPM != NULL)
            pPM->OnPaintPassDone(pWnd);
    }
    if ((lFlags & PRF_CHILDREN) != 0)
        CExtPaintManager::PrintChildWindows(hWnd, message, hDC, lFlags, false);
}
