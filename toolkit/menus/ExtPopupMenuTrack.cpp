// Popup menu tracking: the menu site with its thread hooks, TrackPopupMenu,
// opening one menu level, the end of tracking with the command delivery,
// closing levels, and the window messages of a menu.
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/core/ExtThreadState.h"

#include <time.h>

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/menus/ExtPopupMenuResource.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtSoundPlayer.h"
#include "toolkit/paint/ExtPaintManager.h"

// Runs popup menus without giving them the focus: each thread has one site whose mouse and
// keyboard hooks feed events to the menu that takes input. TrackPopupMenu clears away what tracked
// before, registers the new top menu with the site and opens its window; clicks inside the chain
// stay there, while clicks outside close it from the top down. A chosen command passes through
// EndSequence, which reports it, hides or fades the chain, ends the site and posts the command to
// a window. Ending the site can delete the menu whose method is running, so callers keep window
// handles and flags in locals. A fading chain outlives its tracking and is parked in the site's
// closing list until the next tracking starts.
thread_local CExtPopupMenuSite& g_PopupMenuSite = ExtThreadObject(new CExtPopupMenuSite);

namespace {

// Time of the last key press handed to a menu; 0 means none yet.
clock_t g_nLastKeyTime = 0;
// Key presses closer than this to the last accepted one are swallowed. With one accepted at 1000,
// a press at 1015 is dropped and one at 1020 is handled; a dropped press does not move the stored
// time.
const clock_t KEY_THROTTLE_MS = 20;

clock_t ClockMs()
{
    // The product is formed in 64 bits. With 1000 ticks a second, 3,000,000 ticks (50 minutes)
    // times 1000 would already overflow a 32-bit value before the division brings it back.
    return (clock_t)((clock() * 1000LL) / CLOCKS_PER_SEC);
}

// The bar code is reached through function pointers that may be null. The four helpers here make
// the test in one place, so the menus also work with no bar code attached.
void NotifyBarsBeforeTracking()
{
    if (CExtPopupMenuWnd::g_pfnBeforeBarMenuTracking != NULL)
        CExtPopupMenuWnd::g_pfnBeforeBarMenuTracking();
}

// CWnd::FromHandle may hand out a temporary wrapper, so the callback must not keep the pointer
// after it returns.
void ShowCommandStatusText(HWND hWnd, UINT nCmdID)
{
    if (CExtPopupMenuWnd::g_pfnShowCommandStatusText != NULL)
        CExtPopupMenuWnd::g_pfnShowCommandStatusText(CWnd::FromHandle(hWnd), nCmdID);
}

// With no callback set, a frame counts as not being in help mode.
bool IsFrameInHelpMode(HWND hWnd)
{
    return CExtPopupMenuWnd::g_pfnIsFrameInHelpMode != NULL
           && CExtPopupMenuWnd::g_pfnIsFrameInHelpMode(CWnd::FromHandle(hWnd));
}

void ForgetTrackingMenuButton()
{
    if (CExtPopupMenuWnd::g_pfnForgetTrackingMenuButton != NULL)
        CExtPopupMenuWnd::g_pfnForgetTrackingMenuButton();
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// The site

CExtPopupMenuSite::CExtPopupMenuSite()
    : m_nSiteFlags(0), m_pWndToolTip(NULL), m_pTopMenu(NULL), m_pInputMenu(NULL), m_pAnimatedMenu(NULL),
      m_hMouseHook(NULL), m_hKeyboardHook(NULL), m_pResultCmdID(NULL)
{
    m_mapClosingMenus.InitHashTable(17);
    // The thread's menu and tip lists are made before the site, so that they
    // are freed after it: its destructor deletes menus and the tip window.
    (void)g_listPopupMenus.GetCount();
    (void)CExtPopupMenuTipWnd::g_listAllTips.GetCount();
    (void)CExtPopupItemFocusTracker::g_mapFocusLocks.GetCount();
}

// The hooks go first, so that no mouse or key event reaches a site that is half torn down. What is
// left in the closing list are menus whose fade had begun and that no purge has freed.
CExtPopupMenuSite::~CExtPopupMenuSite()
{
    SetupHooks(false);
    DestroyTipWnd();
    POSITION pos = m_mapClosingMenus.GetStartPosition();
    while (pos != NULL) {
        CExtPopupMenuWnd* pMenu = NULL;
        bool b = false;
        m_mapClosingMenus.GetNextAssoc(pos, pMenu, b);
        if (pMenu != NULL) {
            // A cancelled top menu makes IsFadeOutAllowed answer false, so nothing run by the
            // deletion treats the chain as one that may still fade.
            pMenu->m_dwTrackFlags |= CExtPopupMenuWnd::TPMX_CANCELLED;
            delete pMenu;
        }
    }
    m_mapClosingMenus.RemoveAll();
}

// Frees the faded menus whose window is already gone; one that is still fading keeps its window
// and stays for a later call. The finished ones are gathered first, because removing entries would
// disturb the running walk through the map.
void CExtPopupMenuSite::PurgeClosingMenus()
{
    CArray<CExtPopupMenuWnd*, CExtPopupMenuWnd*> arrDone;
    POSITION pos = m_mapClosingMenus.GetStartPosition();
    while (pos != NULL) {
        CExtPopupMenuWnd* pMenu = NULL;
        bool b = false;
        m_mapClosingMenus.GetNextAssoc(pos, pMenu, b);
        if (pMenu != NULL && pMenu->GetSafeHwnd() == NULL)
            arrDone.Add(pMenu);
    }
    for (INT_PTR i = 0; i < arrDone.GetSize(); ++i) {
        m_mapClosingMenus.RemoveKey(arrDone[i]);
        // A menu object that is tracked again is the site's top menu: it leaves the closing list
        // but must not be deleted.
        if (arrDone[i] != m_pTopMenu)
            delete arrDone[i];
    }
}

// Another menu's tracking is ended before this one takes over. Done removes the hooks, so they
// have to be set after it.
void CExtPopupMenuSite::SetInstance(CExtPopupMenuWnd* pMenu)
{
    if (m_pTopMenu != NULL && m_pTopMenu != pMenu)
        Done();
    m_pTopMenu = pMenu;
    SetupHooks(true);
}

// Setting installs just the hooks that are missing, so repeated calls do not stack them. Both
// hooks cover the calling thread alone.
void CExtPopupMenuSite::SetupHooks(bool bSet)
{
    if (bSet) {
        if (m_hMouseHook == NULL) {
            // No button was watched while the hook was off, so a left-button state kept from an
            // earlier tracking would be stale.
            m_nSiteFlags &= ~SITE_LEFT_HELD;
            m_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, MouseHookProc, NULL, ::GetCurrentThreadId());
        }
        if (m_hKeyboardHook == NULL)
            m_hKeyboardHook = ::SetWindowsHookEx(WH_KEYBOARD, KeyboardHookProc, NULL, ::GetCurrentThreadId());
        return;
    }
    if (m_hMouseHook != NULL)
        ::UnhookWindowsHookEx(m_hMouseHook);
    if (m_hKeyboardHook != NULL)
        ::UnhookWindowsHookEx(m_hKeyboardHook);
    // The cleared handles let a second removal do nothing and the next setting install again.
    m_hMouseHook = m_hKeyboardHook = NULL;
}

// True for the live top menu, or for a menu opened with TPMX_NO_SITE while the site tracks
// nothing.
bool CExtPopupMenuSite::IsTopOrFree(CExtPopupMenuWnd* pMenu) const
{
    if (pMenu == NULL)
        return false;
    if (pMenu->GetSafeHwnd() != NULL && m_pTopMenu == pMenu)
        return true;
    return IsEmpty() && (pMenu->m_dwTrackFlags & CExtPopupMenuWnd::TPMX_NO_SITE) != 0;
}

// Makes the tip object on first use but not its window, which is why users test the handle as well
// as the pointer. The site owns the object and deletes it in DestroyTipWnd.
CExtPopupMenuTipWnd* CExtPopupMenuSite::GetTipWnd()
{
    if (m_pWndToolTip == NULL)
        m_pWndToolTip = new CExtPopupMenuTipWnd;
    return m_pWndToolTip;
}

void CExtPopupMenuSite::HideTipWnd()
{
    if (m_pWndToolTip != NULL && m_pWndToolTip->GetSafeHwnd() != NULL)
        m_pWndToolTip->Hide();
}

void CExtPopupMenuSite::DestroyTipWnd()
{
    CExtPopupMenuTipWnd* pTip = m_pWndToolTip;
    // The member is cleared before the window goes, so code run by the destruction cannot reach
    // the dying tip through the site.
    m_pWndToolTip = NULL;
    if (pTip == NULL)
        return;
    if (pTip->GetSafeHwnd() != NULL)
        pTip->DestroyWindow();
    delete pTip;
}

// Ends the tracking: hooks off, input menu and result pointer dropped, then the top menu is either
// left to its running fade or destroyed and deleted here. A caller that is itself a menu of the
// chain must expect to be deleted when this returns.
void CExtPopupMenuSite::Done()
{
    // The bars forget a button whose menu ends with the cursor off it (its next
    // click opens the menu again); a menu joined to its button keeps it.
    bool bJoinedToBar = m_pTopMenu != NULL && m_pTopMenu->GetSafeHwnd() != NULL && m_pTopMenu->IsCombined()
                        && m_pTopMenu->m_pCbPaintOwnerArea != NULL
                        && m_pTopMenu->m_pCbPaintOwnerArea == CExtPopupMenuWnd::g_pfnBarOwnerAreaPainter;
    POINT ptCursor = {};
    if (!bJoinedToBar && CExtPopupMenuWnd::g_pfnIsOnTrackingMenuButton != NULL
        && !(::GetCursorPos(&ptCursor) && CExtPopupMenuWnd::g_pfnIsOnTrackingMenuButton(ptCursor)))
        ForgetTrackingMenuButton();
    DestroyTipWnd();
    // Destroying the menu window below sends messages that can come back here; the closing flag
    // turns such a nested call into a return.
    if (IsClosing())
        return;
    m_nSiteFlags |= 1;
    m_pInputMenu = NULL;
    m_pAnimatedMenu = NULL;
    // The caller's result variable is out of reach from here on, so EndSequence writes the command
    // before it ends the site.
    m_pResultCmdID = NULL;
    SetupHooks(false);
    CExtPopupMenuWnd* pTop = m_pTopMenu;
    // Only a chain whose fade has begun outlives the tracking: any other one
    // (cancelled from outside) would stay on the screen, so it closes at once.
    if (pTop != NULL && (pTop->m_nFadeFlags & 1) == 0)
        pTop->m_dwTrackFlags |= CExtPopupMenuWnd::TPMX_CANCELLED;
    // The flag set just above makes IsFadeOutAllowed false, so a chain that has not begun to fade
    // takes this branch. A chain in its fade skips it and keeps its objects.
    if (pTop != NULL && !pTop->IsFadeOutAllowed()) {
        HWND hWndReceiver = pTop->m_hWndCmdReceiver;
        pTop->BuildItems(NULL, true);
        if (pTop->GetSafeHwnd() != NULL) {
            if (hWndReceiver != NULL && ::IsWindow(hWndReceiver))
                ShowCommandStatusText(hWndReceiver, AFX_IDS_IDLEMESSAGE);
            // The base method is named to go round the override, which would weigh a fade again.
            // PostNcDestroy still runs and sends the closed notices, but does not call back here
            // while the closing flag is set.
            pTop->CExtPopupBaseWnd::DestroyWindow();
        }
        // The site lets go of the menu before the deletion, so the destructor finds no pointer to
        // it here.
        m_pTopMenu = NULL;
        delete pTop;
    }
    m_pTopMenu = NULL;
    m_nSiteFlags &= ~1;
}

/////////////////////////////////////////////////////////////////////////////
// Hooks

namespace {

// A running tear-off sees the buttons, the moves and the wheel first.
bool RouteToTearOff(UINT message, const MOUSEHOOKSTRUCT* pMHS)
{
    // True means that the tear-off used the event and the hook must swallow it.
    CExtPopupMenuWnd::TEAROFFNOTIFICATON* pTn = CExtPopupMenuWnd::g_pRunningTearOff;
    if (message == WM_MOUSEMOVE)
        return pTn->OnHookMouseMove(message, pMHS);
    if (message == WM_MOUSEWHEEL)
        return pTn->OnHookMouseWheel(message, pMHS);
    // Presses and releases of the three buttons, client and non-client (no double clicks).
    bool bClient = message >= WM_LBUTTONDOWN && message <= WM_MBUTTONUP && message != WM_LBUTTONDBLCLK
                   && message != WM_RBUTTONDBLCLK;
    // The button messages are numbered in a row: 0x00A1 is the left press, 0x00A8 the middle
    // release. The middle double click, 0x00A9, lies past the end, so just the left and right ones
    // have to be excluded.
    bool bNonClient = message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONUP && message != WM_NCLBUTTONDBLCLK
                      && message != WM_NCRBUTTONDBLCLK;
    return (bClient || bNonClient) && pTn->OnHookMouseClick(message, pMHS);
}

} // namespace

// Returning 1 swallows the event; CallNextHookEx lets it reach its window. The left-button state
// is noted first, then a running tear-off may take the event, and only then the input menu is
// asked. A button event that the menu does not use closes the chain if it lies outside the chain's
// windows.
LRESULT CALLBACK CExtPopupMenuSite::MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // No module state is saved and restored around the call: the framework
    // keeps one state for the whole process (no per-thread module state).
    CExtPopupMenuSite& site = g_PopupMenuSite;
    // Peeking at a message without removing it also calls the hook, with HC_NOREMOVE, and the
    // later removal calls it again. Handling both would count a click twice, as
    // PumpPendingMessages peeks before it pumps.
    if (nCode != HC_ACTION || lParam == 0)
        return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
    // The thread's key state misses the buttons a hook eats: the left
    // button's state as the hooks saw it (a tear-off starts with it).
    if (wParam == WM_LBUTTONDOWN || wParam == WM_LBUTTONDBLCLK || wParam == WM_NCLBUTTONDOWN
        || wParam == WM_NCLBUTTONDBLCLK)
        site.m_nSiteFlags |= CExtPopupMenuSite::SITE_LEFT_HELD;
    else if (wParam == WM_LBUTTONUP || wParam == WM_NCLBUTTONUP)
        site.m_nSiteFlags &= ~CExtPopupMenuSite::SITE_LEFT_HELD;
    if (CExtPopupMenuWnd::g_pRunningTearOff != NULL && RouteToTearOff((UINT)wParam, (MOUSEHOOKSTRUCT*)lParam))
        return 1;
    if (site.IsEmpty() || site.IsClosing())
        return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
    CExtPopupMenuWnd* pInput = site.GetInputMenu();
    // A chain is tracked but no live menu takes input, for instance while the first window is
    // still opening and SetAsInputMenu has not run. Events are swallowed meanwhile.
    if (pInput == NULL || pInput->GetSafeHwnd() == NULL)
        return 1;
    MOUSEHOOKSTRUCT* pMHS = (MOUSEHOOKSTRUCT*)lParam;
    UINT message = (UINT)wParam;
    POINT pt = pMHS->pt;
    // A double click forgets the button whose menu is open, then counts as a press.
    if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK
        || message == WM_NCLBUTTONDBLCLK || message == WM_NCRBUTTONDBLCLK || message == WM_NCMBUTTONDBLCLK)
        ForgetTrackingMenuButton();
    switch (message) {
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDBLCLK:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCRBUTTONUP:
        case WM_NCMBUTTONUP: {
            HWND hWndAt = ::WindowFromPoint(pt);
            UINT nHT =
                hWndAt != NULL ? (UINT)::SendMessage(hWndAt, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) : HTNOWHERE;
            bool bMenuWindow = false;
            // The walk goes from the input menu up to the top, so a click on a parent level counts
            // as a click on the menu.
            for (CExtPopupMenuWnd* p = pInput; p != NULL; p = p->m_pWndParentMenu)
                if (p->GetSafeHwnd() == hWndAt)
                    bMenuWindow = true;
            // The permanent map gives null for a window without a lasting wrapper object, and
            // makes no temporary one.
            CWnd* pWndAt = hWndAt != NULL ? CWnd::FromHandlePermanent(hWndAt) : NULL;
            bool bMiniFrame = pWndAt != NULL && DYNAMIC_DOWNCAST(CMiniFrameWnd, pWndAt) != NULL;
            // A press on the title bar or system icon of another window ends the menu at once and
            // still reaches that window, so one press both closes the menu and starts a caption
            // drag. Mini frames and composed desktops take the normal path below.
            if (hWndAt != NULL && !bMenuWindow && (nHT == HTCAPTION || nHT == HTSYSMENU) && message != WM_NCLBUTTONUP
                && !CExtPmBridge::IsCompositionEnabled() && !bMiniFrame) {
                pInput->m_dwTrackFlags |= CExtPopupMenuWnd::TPMX_CANCELLED;
                NotifyBarsBeforeTracking();
                CExtPopupMenuWnd::CancelMenuTracking();
                return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
            }
            POINT ptClient = pt;
            ::ScreenToClient(pInput->GetSafeHwnd(), &ptClient);
            // A press on the tool-bar button whose menu is open only closes the
            // menu: the button must not open it again.
            bool bOnTrackingButton = CExtPopupMenuWnd::g_pfnIsOnTrackingMenuButton != NULL
                                     && CExtPopupMenuWnd::g_pfnIsOnTrackingMenuButton(pt);
            bool bDown = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
            bool bPassOn = false;
            // OnMouseClick can run a command and delete the menu. The handle kept here tells
            // afterwards whether the window, and with it the object, is still there.
            HWND hWndInput = pInput->GetSafeHwnd();
            bool bHandled = pInput->OnMouseClick(message, ptClient.x, ptClient.y, &bPassOn);
            if (bHandled) {
                // The order of the tests matters: the window is checked before the menu's flags
                // are read. A used press on a system icon outside the chain is still passed on
                // when the menu asks for it with TPMX_PASS_BUSY_CLICKS.
                if ((message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK) && nHT == HTSYSMENU
                    && ::IsWindow(hWndInput) && (pInput->m_dwTrackFlags & CExtPopupMenuWnd::TPMX_PASS_BUSY_CLICKS) != 0
                    && !bMenuWindow)
                    return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
                // A left press on the button that opened the menu goes on to the closing code
                // below even when the menu used it.
                if (!(bOnTrackingButton && message == WM_LBUTTONDOWN))
                    return 1;
            } else if (bPassOn)
                return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
            // The handler has already ended the tracking or destroyed the level, so nothing is
            // left to close and the event goes to its window.
            if (site.IsEmpty() || !::IsWindow(hWndInput))
                return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
            // A click anywhere on the chain is swallowed without closing it: inside a level's
            // rectangle, on a child window such as an edit field, or on a visible item tip. The
            // input menu is fetched again because the click may have opened or closed a level.
            for (CExtPopupMenuWnd* p = site.GetInputMenu() != NULL ? site.GetInputMenu() : pInput; p != NULL;
                 p = p->m_pWndParentMenu) {
                if (p->GetSafeHwnd() == NULL)
                    continue;
                CRect rc;
                p->GetWindowRect(&rc);
                HWND hTip = p->GetItemTipWnd()->GetSafeHwnd();
                if (rc.PtInRect(pt) || hWndAt == p->GetSafeHwnd() || ::IsChild(p->GetSafeHwnd(), hWndAt)
                    || (hTip != NULL && hWndAt == hTip && ::IsWindowVisible(hTip)))
                    return 1;
            }
            CExtPopupMenuWnd* pTop = site.GetTopMenu();
            if (pTop != NULL) {
                // The whole chain is marked before the first window goes, since CloseMenuLevel on
                // the top closes the sub-menus on its way.
                pTop->MarkChainFinishing();
                pTop->CloseMenuLevel(false);
            }
            // A plain client press outside closes the menu and also acts on the window below.
            // Releases, double clicks, non-client presses and a press on the tracked button do not
            // count here: they are eaten when g_bEatClicksOutside is set and passed on otherwise.
            if (bDown && !bOnTrackingButton)
                return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
            if (CExtPopupMenuWnd::g_bEatClicksOutside)
                return 1;
            return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
        }
        case WM_MOUSEMOVE: {
            POINT ptClient = pt;
            ::ScreenToClient(pInput->GetSafeHwnd(), &ptClient);
            bool bPassOn = false;
            // A swallowed move also keeps the window below from being asked for its cursor. The
            // hook therefore sends WM_SETCURSOR itself, or the cursor would keep its last shape.
            if (pInput->OnMouseMove(WM_MOUSEMOVE, ptClient.x, ptClient.y, &bPassOn)) {
                HWND hWndAt = ::WindowFromPoint(pt);
                // Limited to windows of this thread, because sending to another thread's window
                // could block inside the hook.
                if (hWndAt != NULL && ::GetWindowThreadProcessId(hWndAt, NULL) == ::GetCurrentThreadId()) {
                    UINT nHT = (UINT)::SendMessage(hWndAt, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
                    // Caption buttons and points outside any area are reported as client area with
                    // a plain mouse move; other parts, such as sizing borders, keep their own
                    // code.
                    bool bClientLike = nHT == HTNOWHERE || nHT == HTCLIENT || nHT == HTMINBUTTON || nHT == HTMAXBUTTON
                                       || nHT == HTCLOSE || nHT == HTHELP;
                    ::SendMessage(
                        hWndAt, WM_SETCURSOR, (WPARAM)hWndAt,
                        MAKELPARAM(bClientLike ? HTCLIENT : nHT, bClientLike ? WM_MOUSEMOVE : WM_NCMOUSEMOVE));
                }
                return 1;
            }
            return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
        }
        case WM_MOUSEWHEEL: {
            bool bPassOn = false;
            pInput->OnMouseWheel(message, 0, 0, &bPassOn);
            // The wheel is swallowed unless the menu asks to pass it on, so the window below does
            // not scroll by default.
            if (bPassOn)
                return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
            return 1;
        }
        default: break;
    }
    return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
}

// While a live menu takes input, releases are swallowed and presses go to its OnKeyDown; a key
// reaches the focus window only when the menu declines it and asks to pass it on. Without such a
// menu the keys are swallowed too, apart from releases with a modifier, which cancel the tracking.
LRESULT CALLBACK CExtPopupMenuSite::KeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CExtPopupMenuSite& site = g_PopupMenuSite;
    if (nCode != HC_ACTION)
        return ::CallNextHookEx(site.m_hKeyboardHook, nCode, wParam, lParam);
    if (CExtPopupMenuWnd::g_pRunningTearOff != NULL
        && CExtPopupMenuWnd::g_pRunningTearOff->OnHookKey((UINT)wParam, (UINT)(lParam & 0xFFFF), (UINT)HIWORD(lParam)))
        return 1;
    // Bit 31 of lParam is set for a release. Bit 29, tested further down, is set while Alt is
    // held.
    bool bKeyUp = (lParam & 0x80000000) != 0;
    CExtPopupMenuWnd* pInput = site.IsClosing() ? NULL : site.GetInputMenu();
    if (pInput != NULL && pInput->GetSafeHwnd() != NULL) {
        if (bKeyUp)
            return 1;
        clock_t msNow = ClockMs();
        HWND hFocus = ::GetFocus();
        bool bInEdit = false;
        // Looks for a menu window among the parents of the focus, which means that an edit field
        // inside a menu is being typed into. Such typing is exempt from the throttle, so fast keys
        // are not lost.
        for (HWND h = hFocus != NULL ? ::GetParent(hFocus) : NULL; h != NULL; h = ::GetParent(h)) {
            CWnd* pWnd = CWnd::FromHandlePermanent(h);
            if (pWnd != NULL && DYNAMIC_DOWNCAST(CExtPopupMenuWnd, pWnd) != NULL) {
                bInEdit = true;
                break;
            }
        }
        if (!bInEdit && g_nLastKeyTime != 0 && msNow - g_nLastKeyTime < KEY_THROTTLE_MS)
            return 1;
        // Zero is kept for "no key yet", so a clock reading of 0 is stored as 1.
        g_nLastKeyTime = msNow != 0 ? msNow : 1;
        bool bPassOn = false;
        if (!pInput->OnKeyDown((UINT)wParam, (UINT)(lParam & 0xFFFF), (UINT)HIWORD(lParam), &bPassOn) && bPassOn)
            return ::CallNextHookEx(site.m_hKeyboardHook, nCode, wParam, lParam);
        return 1;
    }
    if (CExtPopupMenuWnd::IsBarMenuTracking())
        return 1;
    if (bKeyUp) {
        bool bAltContext = (lParam & 0x20000000) != 0;
        // A modifier held down: the released key itself, or one the thread sees down.
        bool bModifier = false;
        for (int vk : {VK_MENU, VK_RMENU, VK_LMENU, VK_CONTROL, VK_RCONTROL, VK_LCONTROL, VK_SHIFT, VK_RSHIFT,
                       VK_LSHIFT})
            bModifier = bModifier || wParam == (WPARAM)vk || ::GetKeyState(vk) < 0;
        if (bAltContext || bModifier) {
            CExtPopupMenuWnd::CancelMenuTracking();
            return ::CallNextHookEx(site.m_hKeyboardHook, nCode, wParam, lParam);
        }
    }
    return 1;
}

/////////////////////////////////////////////////////////////////////////////
// Statics

bool CExtPopupMenuWnd::IsMenuTracking()
{
    return !g_PopupMenuSite.IsEmpty();
}

// The same test as in the keyboard hook: true for less than 20 ms after an accepted press, and
// false before the first one.
bool CExtPopupMenuWnd::IsKeyThrottled()
{
    return g_nLastKeyTime != 0 && ClockMs() - g_nLastKeyTime < KEY_THROTTLE_MS;
}

// Null also when a top menu is registered but its window is not up yet or already gone.
CExtPopupMenuWnd* CExtPopupMenuWnd::GetTrackedMenu()
{
    CExtPopupMenuWnd* p = g_PopupMenuSite.GetTopMenu();
    return (p != NULL && p->GetSafeHwnd() != NULL) ? p : NULL;
}

// Does nothing on an empty or closing site, so callers need not test first. A running tear-off
// also holds it off, since ending the site would take the menu away in the middle of the drag.
void CExtPopupMenuWnd::CancelMenuTracking()
{
    if (g_PopupMenuSite.IsEmpty() || g_PopupMenuSite.IsClosing() || g_pRunningTearOff != NULL)
        return;
    g_PopupMenuSite.Done();
    // The bar whose button opened the menu forgets it, as on every other way a
    // menu ends: else its button stays tracked and ignores the next click.
    if (CExtPopupMenuWnd::IsBarMenuTracking())
        NotifyBarsBeforeTracking();
}

void CExtPopupMenuWnd::PumpPendingMessages(bool bIdle)
{
    MSG msg;
    // The message is only looked at here; AfxPumpMessage fetches it itself, with the framework's
    // usual translation.
    while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        // False means that WM_QUIT was taken from the queue. It is posted again so that the outer
        // message loops see it as well.
        if (!AfxPumpMessage()) {
            ::PostQuitMessage(0);
            return;
        }
    }
    if (bIdle) {
        CWinThread* pThread = AfxGetThread();
        // OnIdle is called with a rising count until it reports that no idle work is left.
        if (pThread != NULL)
            for (LONG n = 0; pThread->OnIdle(n); n++) {
            }
    }
}

// Compares each counted ancestor of the first window with those of the second, the windows
// themselves included; a popup or a visible window counts. Two visible panes in one visible frame
// give true through the frame. For an owned popup GetParent returns the owner, so the walk also
// crosses from a popup to its owner.
bool CExtPopupMenuWnd::IsWindowsShareVisibleAncestor(HWND hWnd, HWND hWndOther, bool bRequireEnabled,
                                                     bool bRequireVisible, bool bFailWhileMenuTracks)
{
    if (bFailWhileMenuTracks && IsMenuTracking())
        return false;
    auto ok = [&](HWND h) {
        return h != NULL && ::IsWindow(h) && (!bRequireEnabled || ::IsWindowEnabled(h))
               && (!bRequireVisible || ::IsWindowVisible(h));
    };
    if (!ok(hWnd) || !ok(hWndOther))
        return false;
    for (HWND a = hWnd; a != NULL; a = ::GetParent(a)) {
        DWORD dwA = (DWORD)::GetWindowLong(a, GWL_STYLE);
        // A hidden child level is skipped as a match, but the climb goes on to its parents.
        if ((dwA & WS_POPUP) == 0 && (dwA & WS_VISIBLE) == 0)
            continue;
        for (HWND b = hWndOther; b != NULL; b = ::GetParent(b)) {
            DWORD dwB = (DWORD)::GetWindowLong(b, GWL_STYLE);
            if ((dwB & WS_POPUP) == 0 && (dwB & WS_VISIBLE) == 0)
                continue;
            if (a == b)
                return true;
        }
    }
    return false;
}

/////////////////////////////////////////////////////////////////////////////
// Input menu

CExtPopupMenuSite& CExtPopupMenuWnd::GetSite()
{
    return g_PopupMenuSite;
}

// A menu opened with TPMX_NO_SITE stays out of the site and counts as its own input menu in
// GetInputMenu.
void CExtPopupMenuWnd::SetAsInputMenu()
{
    if ((m_dwTrackFlags & TPMX_NO_SITE) != 0)
        return;
    g_PopupMenuSite.SetInputMenu(this);
}

CExtPopupMenuWnd* CExtPopupMenuWnd::GetInputMenu()
{
    if ((m_dwTrackFlags & TPMX_NO_SITE) != 0)
        return this;
    return g_PopupMenuSite.GetInputMenu();
}

// Clears the entry only if it is this menu's, so a level that closes late does not take the input
// from another one.
void CExtPopupMenuWnd::ReleaseInputMenu()
{
    if (g_PopupMenuSite.GetInputMenu() == this)
        g_PopupMenuSite.SetInputMenu(NULL);
}

// The top menu decides for the whole chain, so sub-menus follow its direction.
bool CExtPopupMenuWnd::IsRightToLeft()
{
    if (m_pWndParentMenu != NULL)
        return m_pWndParentMenu->IsRightToLeft();
    return CExtPopupBaseWnd::IsRightToLeft();
}

bool CExtPopupMenuWnd::PaintMenu_IsRightToLeft() const
{
    return const_cast<CExtPopupMenuWnd*>(this)->IsRightToLeft();
}

// With bChain the flags of the parents are merged in, so a mode given just to the top menu also
// shows up in its sub-menus.
DWORD CExtPopupMenuWnd::PaintMenu_GetTrackFlags(bool bChain) const
{
    DWORD dw = GetTrackFlags();
    if (bChain)
        for (const CExtPopupMenuWnd* p = m_pWndParentMenu; p != NULL; p = p->m_pWndParentMenu)
            dw |= p->GetTrackFlags();
    return dw;
}

CObject* CExtPopupMenuWnd::PaintMenu_GetCombinedAreaOwner() const
{
    return GetCombinedAreaOwner();
}

PFN_PaintPopupOwnerArea CExtPopupMenuWnd::g_pfnBarOwnerAreaPainter = NULL;

bool CExtPopupMenuWnd::HasDefaultOwnerAreaPainter()
{
    return m_pCbPaintOwnerArea == DefaultPaintOwnerArea;
}

// The toolkit's own painters of a joined area: the parent item's of a
// sub-menu and the tracked button's of a tool bar.
bool CExtPopupMenuWnd::PaintMenu_IsDefaultCombinedAreaPainter() const
{
    // The null test comes first because the bar painter may be unset: two null pointers would
    // otherwise compare equal and a menu with no painter would pass.
    return m_pCbPaintOwnerArea != NULL
           && (m_pCbPaintOwnerArea == DefaultPaintOwnerArea || m_pCbPaintOwnerArea == g_pfnBarOwnerAreaPainter);
}

// Zero for an empty menu or when the last item has no left area.
int CExtPopupMenuWnd::PaintMenu_GetLastItemIconColumnWidth() const
{
    INT_PTR n = m_arrItems.GetSize();
    if (n == 0 || m_arrItems[n - 1].IsNoLeftArea())
        return 0;
    return m_arrItems[n - 1].m_nLeftAreaWidth;
}

// The mode is inherited: one hosted level makes the levels opened below it hosted too.
bool CExtPopupMenuWnd::IsHostedMode()
{
    for (CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu)
        if ((p->m_dwTrackFlags & TPMX_HOSTED) != 0)
            return true;
    return false;
}

bool CExtPopupMenuWnd::IsCursorFixed()
{
    for (CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu)
        if ((p->m_dwTrackFlags & TPMX_HELP_MODE) != 0)
            return true;
    return false;
}

bool CExtPopupMenuWnd::IsFadeMode() const
{
    return (m_dwTrackFlags & TPMX_FADE_OUT) != 0;
}

// Needs no focus lock, the layered-window function and a positive step count and period. The step
// count is also the divisor in OnFadeOutStep, and EndSequence sets it to 0 to make a level close
// without a fade.
bool CExtPopupMenuWnd::IsFadeOutAllowed()
{
    if (IsFocusLocked() || !g_PaintManager.IsWin2000OrLater() || g_PaintManager.m_pfnSetLayeredWindowAttributes == NULL
        || m_nFadeSteps <= 0 || m_nFadePeriod <= 0)
        return false;
    // The top menu of the chain decides: a cancelled chain never fades.
    const DWORD dwTop = GetTopMenu()->m_dwTrackFlags;
    return (dwTop & TPMX_CANCELLED) == 0 && (dwTop & TPMX_FADE_OUT) != 0;
}

// The fade's first tick makes the chain layered, see-through for the mouse and
// disabled; each tick lowers its alpha; the last one destroys the windows.
void CExtPopupMenuWnd::OnFadeOutStep()
{
    typedef BOOL(WINAPI * PFN_SLWA)(HWND, COLORREF, BYTE, DWORD);
    PFN_SLWA pfn =
        reinterpret_cast<PFN_SLWA>(reinterpret_cast<void (*)()>(g_PaintManager.m_pfnSetLayeredWindowAttributes));
    // With 5 steps the ticks give alpha 204, 153, 102, 51 and 0. The counter is raised after
    // drawing, so the first four ticks return early and the fifth removes the windows.
    int nAlpha = max(0, ::MulDiv(m_nFadeSteps - m_nFadeStep - 1, 255, m_nFadeSteps));
    for (CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu) {
        if (p->GetSafeHwnd() == NULL || !p->IsWindowVisible())
            continue;
        if (m_nFadeStep == 0) {
            // The mark is set on each visible level: DestroyWindow then leaves the window to the
            // fade, and Done does not cancel the chain.
            p->m_nFadeFlags |= 1;
            if ((p->GetExStyle() & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) != (WS_EX_LAYERED | WS_EX_TRANSPARENT))
                p->ModifyStyleEx(0, WS_EX_LAYERED | WS_EX_TRANSPARENT);
            p->EnableWindow(FALSE);
        }
        if (pfn != NULL) {
            pfn(p->m_hWnd, 0, (BYTE)nAlpha, LWA_ALPHA);
            if (p->m_wndShadow.GetSafeHwnd() != NULL)
                pfn(p->m_wndShadow.GetSafeHwnd(), 0, (BYTE)nAlpha, LWA_ALPHA);
        }
    }
    // Once a step, for the whole chain: the pending paints are pumped.
    CExtPaintManager::PumpPaintMessagesAll(true, true, true);
    if (++m_nFadeStep < m_nFadeSteps)
        return;
    KillTimer(ID_TIMER_FADE_OUT);
    // The objects stay in the site's closing list until the next tracking
    // frees them: this one is still running its timer message.
    for (CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu) {
        if (p->m_wndShadow.GetSafeHwnd() != NULL)
            p->m_wndShadow.DestroyWindow();
        // The base method is needed here: the override returns at once while the fade mark is set,
        // and the window would stay.
        if (p->GetSafeHwnd() != NULL)
            p->CExtPopupBaseWnd::DestroyWindow();
    }
}

bool CExtPopupMenuWnd::IsPaintedShadow()
{
    return CExtPopupBaseWnd::IsPaintedShadow() && (m_dwTrackFlags & TPMX_NO_SHADOWS) == 0;
}

bool CExtPopupMenuWnd::IsLayeredShadow()
{
    return CExtPopupBaseWnd::IsLayeredShadow() && (m_dwTrackFlags & TPMX_NO_ANIMATION) == 0;
}

/////////////////////////////////////////////////////////////////////////////
// TrackPopupMenu

BOOL CExtPopupMenuWnd::TrackPopupMenu(DWORD nFlags, int x, int y, LPCRECT prcExclude, LPVOID pCookie,
                                      PFN_PaintPopupOwnerArea pCbPaint, UINT* pResultCmdID, bool bCookieIsObject)
{
    // Returns FALSE when nothing was opened. Without TPMX_DO_MESSAGE_LOOP it returns as soon as
    // the window is up and the hooks do the rest; with it, it returns after the tracking, when
    // this object may already be deleted.
    CExtPopupMenuSite& site = g_PopupMenuSite;
    // Faded chains are freed here, not only at the end: they would pile up for the program's whole run.
    site.PurgeClosingMenus();
    if (!site.IsEmpty()) {
        // The old chain must close at once instead of fading, and the new one opens without
        // animation, so that the change from one menu to the next is immediate.
        site.GetTopMenu()->m_dwTrackFlags |= TPMX_CANCELLED;
        nFlags |= TPMX_FORCE_NO_ANIMATION;
    }
    POSITION pos = g_listPopupMenus.GetHeadPosition();
    while (pos != NULL) {
        CExtPopupMenuWnd* p = g_listPopupMenus.GetNext(pos);
        // Looks for another top menu with a window that runs outside the site or closes with a
        // fade. Levels below a top menu are skipped, as they belong to their chain.
        if (p == this || !p->IsTopMenu() || p->GetSafeHwnd() == NULL
            || (p->m_dwTrackFlags & (TPMX_NO_SITE | TPMX_FADE_OUT)) == 0)
            continue;
        p->m_dwTrackFlags |= TPMX_CANCELLED;
        // Noted before the destruction, which can end the site and delete the menu. After it the
        // pointer is not used, and the loop stops because the list may have changed.
        bool bWasTop = site.GetTopMenu() == p;
        p->CExtPopupBaseWnd::DestroyWindow();
        if (bWasTop)
            site.Done();
        NotifyBarsBeforeTracking();
        break;
    }
    if ((nFlags & TPMX_RESIZABLE) != 0 && !m_wndShadow.IsAvailable())
        nFlags |= TPMX_NO_SHADOWS;
    // Asked before the tips are hidden: paints need pumping only when a visible tip has left an
    // area to redraw.
    bool bTipVisible = (site.m_pWndToolTip != NULL && site.m_pWndToolTip->GetSafeHwnd() != NULL
                        && site.m_pWndToolTip->IsWindowVisible())
                       || IsItemTipShown();
    site.HideTipWnd();
    CWnd::CancelToolTips();
    HideItemTip();
    if (bTipVisible)
        CExtPaintManager::PumpPaintMessagesAll(false, false, true);
    // Zero is what the caller reads when the menu cannot open or is closed without a choice.
    if (pResultCmdID != NULL)
        *pResultCmdID = 0;
    if (m_hWndCmdReceiver != NULL && ::IsWindow(m_hWndCmdReceiver) && IsFrameInHelpMode(m_hWndCmdReceiver))
        nFlags |= TPMX_HELP_MODE;
    if ((nFlags & TPMX_HOSTED) != 0)
        nFlags = (nFlags & ~(DWORD)0x08F0) | 0x2001700;
    if ((nFlags & TPMX_HELP_MODE) != 0)
        nFlags |= TPMX_NO_HIDE_RARELY;
    // A dropped-down combo list of the focus closes.
    HWND hFocus = ::GetFocus();
    // The focus may be on the edit field inside a combo box, so the parents are tried as well as
    // the window itself.
    CWnd* pFocus = hFocus != NULL ? CWnd::FromHandlePermanent(hFocus) : NULL;
    if (pFocus == NULL && hFocus != NULL && ::GetParent(hFocus) != NULL)
        pFocus = CWnd::FromHandlePermanent(::GetParent(hFocus));
    if (pFocus != NULL) {
        CComboBox* pCombo = DYNAMIC_DOWNCAST(CComboBox, pFocus);
        if (pCombo == NULL && pFocus->GetParent() != NULL)
            pCombo = DYNAMIC_DOWNCAST(CComboBox, pFocus->GetParent());
        if (pCombo != NULL && (pCombo->GetStyle() & 0x3) != 0 && pCombo->GetDroppedState())
            pCombo->ShowDropDown(FALSE);
    }
    if (!site.IsEmpty()) {
        if (site.IsClosing())
            return FALSE;
        if ((m_dwTrackFlags & TPMX_NO_SITE) == 0)
            site.Done();
    }
    HWND hCapture = ::GetCapture();
    if (hCapture != NULL && CWnd::FromHandlePermanent(hCapture) != NULL) {
        ::ReleaseCapture();
        ::SendMessage(hCapture, WM_CANCELMODE, 0, 0);
    }
    // Cancelling the capture runs other windows' code, which can start a menu of its own; whatever
    // tracks at this point is ended.
    if (!site.IsEmpty())
        site.Done();
    // Tested before the site takes the menu, so a missing receiver returns without hooks having
    // been set.
    if (m_hWndCmdReceiver == NULL || !::IsWindow(m_hWndCmdReceiver))
        return FALSE;
    // Hosted menus and those with TPMX_NO_SITE are not registered, so this call sets no hooks for
    // them and their result pointer is not kept.
    bool bUseSite = (nFlags & (TPMX_HOSTED | TPMX_NO_SITE)) == 0;
    if (bUseSite) {
        site.SetInstance(this);
        // Must follow SetInstance, which may call Done, and Done clears the result pointer.
        site.SetResultCmdIdPtr(pResultCmdID);
    }
    m_dwTrackFlags = nFlags;
    if ((nFlags & (TPMX_HELP_MODE | TPMX_HOSTED)) == 0)
        UpdateCmdUI();
    if (!TrackPopupMenuImpl(nFlags, x, y, prcExclude, pCookie, pCbPaint, bCookieIsObject)) {
        // Done deletes this menu, so nothing but the return may follow. The test leaves alone a
        // chain that took the site over in the meantime.
        if (bUseSite && site.GetTopMenu() == this)
            site.Done();
        return FALSE;
    }
    if ((nFlags & TPMX_DO_MESSAGE_LOOP) == 0)
        return TRUE;
    HWND hWnd = m_hWnd;
    // The menu can be deleted while messages are pumped, so the loop compares the pointer and
    // tests the saved handle but reads no member. WaitMessage sleeps until there is something to
    // pump.
    while (IsMenuTracking() && site.GetTopMenu() == this && ::IsWindow(hWnd)) {
        ::WaitMessage();
        PumpPendingMessages(g_bIdleWhileTracking);
    }
    if (!CExtPopupMenuWnd::IsBarMenuTracking() && bUseSite && site.GetTopMenu() == this)
        site.Done();
    return TRUE;
}

// The pointer is looked up by address in the list of menus and nothing is read through it first.
// The tracked top menu and menus in the closing list are left alone, since the site deletes those.
void CExtPopupMenuWnd::DeleteUntrackedMenu(CExtPopupMenuWnd* pPopup)
{
    CExtPopupMenuSite& site = g_PopupMenuSite;
    if (pPopup == NULL || g_listPopupMenus.Find(pPopup) == NULL || site.GetTopMenu() == pPopup
        || site.IsClosingMenu(pPopup))
        return;
    delete pPopup;
}

// Makes a menu object ready to be opened again: no current item, no scrolling, empty areas. -1
// stands for no item.
void CExtPopupMenuWnd::ResetState()
{
    m_nCurIndex = -1;
    m_nDelayedOpenIndex = -1;
    m_nLastMouseIndex = -1;
    m_nScrollPos = 0;
    m_nScrollStep = 5;
    m_nScrollSpeed = 0;
    m_nScrollAccelCounter = 0;
    m_nExpandHoverTime = 0;
    // The top-level and expanded flags survive; the rest describe the last showing and are
    // dropped.
    m_nMenuFlags &= (MF_TOP | MF_EXPANDED);
    ::SetRectEmpty(&m_rcScrollUp);
    ::SetRectEmpty(&m_rcScrollDown);
    ::SetRectEmpty(&m_rcExpand);
    ::SetRectEmpty(&m_rcTearOff);
    ::SetRectEmpty(&m_rcFooterButton1);
    ::SetRectEmpty(&m_rcFooterButton2);
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++)
        m_arrItems[i].m_nDisplayFlags &= ~MENUITEMDATA::DF_FOCUSED;
}

// The tear-off bar shows the move cursor; an edit item whose field is not up
// yet shows the text cursor over the field. False where the default cursor stays.
bool CExtPopupMenuWnd::SetCursorForPoint()
{
    POINT pt;
    if (!::GetCursorPos(&pt) || !::ScreenToClient(m_hWnd, &pt))
        return false;
    bool bInEdit = false;
    int nHit = HitTest(pt, &bInEdit);
    if (nHit == IDX_TEAROFF || IsOnTearOffBar(pt)) {
        ::SetCursor(::LoadCursor(NULL, IDC_SIZEALL));
        return true;
    }
    if (nHit < 0 || nHit >= ItemGetCount())
        return false;
    const MENUITEMDATA& mi = m_arrItems[nHit];
    if (!mi.IsEditItem() || mi.IsInplaceEditVisible() || (mi.m_nInplaceFlags & MENUITEMDATA::IF_EDITABLE) == 0)
        return false;
    ::SetCursor(::LoadCursor(NULL, bInEdit ? IDC_IBEAM : IDC_ARROW));
    return true;
}

// Enabled states, texts and the default of window-system commands from the receiver's window.
void CExtPopupMenuWnd::UpdateSysCmdItems()
{
    LPCTSTR lpszProfile = NULL;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        // The range of the window-system commands; ordinary commands keep the state and text they
        // have.
        if (mi.m_nCmdID < 0xF000 || mi.m_nCmdID > 0xF1EF)
            continue;
        HWND hWnd = mi.m_hWndCmdReceiver != NULL ? mi.m_hWndCmdReceiver : m_hWndCmdReceiver;
        if (hWnd == NULL || !::IsWindow(hWnd))
            continue;
        WINDOWPLACEMENT wp;
        memset(&wp, 0, sizeof(wp));
        wp.length = sizeof(wp);
        ::GetWindowPlacement(hWnd, &wp);
        DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
        DWORD dwExStyle = (DWORD)::GetWindowLong(hWnd, GWL_EXSTYLE);
        bool bMin = ::IsIconic(hWnd) != FALSE || wp.showCmd == SW_SHOWMINIMIZED;
        bool bMax = ::IsZoomed(hWnd) != FALSE || wp.showCmd == SW_SHOWMAXIMIZED;
        HMENU hSys = ::GetSystemMenu(hWnd, FALSE);
        bool bEnable = true, bKnown = true;
        switch (mi.m_nCmdID) {
            // A window without a sizing border cannot be sized: the platform's own menu greys Size then.
            case SC_SIZE: bEnable = (dwStyle & WS_THICKFRAME) != 0 && !bMin && !bMax; break;
            case SC_MOVE: bEnable = !bMin && !bMax; break;
            case SC_MINIMIZE: bEnable = (dwStyle & WS_MINIMIZEBOX) != 0 && !bMin; break;
            case SC_MAXIMIZE: bEnable = (dwStyle & WS_MAXIMIZEBOX) != 0 && !bMax; break;
            case SC_CLOSE: {
                // GetMenuState gives -1 when the item is missing, and without a system menu the
                // state is taken as 0. In both cases Close stays enabled; it is greyed only if the
                // system menu says so.
                UINT nState = hSys != NULL ? ::GetMenuState(hSys, SC_CLOSE, MF_BYCOMMAND) : 0;
                bEnable = nState == (UINT)-1 || (nState & (MF_GRAYED | MF_DISABLED)) == 0;
                break;
            }
            case SC_RESTORE: bEnable = (dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0 && (bMin || bMax); break;
            case SC_CONTEXTHELP: bEnable = (dwExStyle & WS_EX_CONTEXTHELP) != 0; break;
            // Other commands of the range keep their enabled state but still take their text from
            // the system menu below.
            default: bKnown = false; break;
        }
        if (lpszProfile == NULL)
            lpszProfile = g_CmdManager->GetProfileNameForWindow(hWnd);
        CExtCmdItem* pCmd = g_CmdManager->GetCommand(lpszProfile, mi.m_nCmdID);
        if (pCmd == NULL)
            pCmd = g_CmdManager->AllocateCommand(lpszProfile, mi.m_nCmdID);
        if (bKnown) {
            mi.Enable(bEnable);
            if (pCmd != NULL)
                pCmd->SetEnabled(bEnable);
        }
        if (hSys != NULL) {
            TCHAR sz[256] = {0};
            if (::GetMenuString(hSys, mi.m_nCmdID, sz, 255, MF_BYCOMMAND) > 0) {
                CString s(sz);
                s.Remove(_T('\n'));
                s.Remove(_T('\r'));
                s.Trim();
                // The system menu keeps the shortcut behind a tab: "&Close\tAlt+F4" becomes the
                // text "&Close" and the shortcut "Alt+F4". Without a tab the shortcut is empty.
                int nTab = s.Find(_T('\t'));
                CString sText = nTab >= 0 ? s.Left(nTab) : s;
                CString sAccel = nTab >= 0 ? s.Mid(nTab + 1) : CString();
                // Alt+F4 closes the main window; an MDI child is closed with Ctrl+F4.
                if (mi.m_nCmdID == SC_CLOSE && (dwStyle & WS_CHILD) != 0 && (dwExStyle & WS_EX_MDICHILD) != 0)
                    sAccel = _T("Ctrl+F4");
                if (pCmd != NULL) {
                    pCmd->m_sMenuText = sText;
                    pCmd->m_sAccelText = sAccel;
                }
                mi.m_sText = sText;
                mi.m_sAccelText = sAccel;
                mi.UpdateAccessChar();
                // The new text may have another width, so the item is measured again.
                mi.MeasureItem(GetBridgePaintManager());
            }
            MENUITEMINFO mii;
            memset(&mii, 0, sizeof(mii));
            mii.cbSize = sizeof(mii);
            mii.fMask = MIIM_STATE;
            // The item that the system menu marks as default becomes the one that Enter chooses.
            if (::GetMenuItemInfo(hSys, mi.m_nCmdID, FALSE, &mii) && (mii.fState & MFS_DEFAULT) != 0)
                ItemSetEnterDefault((int)i, true);
        }
    }
}

// Opens the window of one level: the receiver may change or refuse the items, then they are
// measured and synchronized, and the window is placed, created, animated and shown. FALSE means
// refused, no usable position, or no window. The handle is tested after steps that send messages,
// because these can close the menu again.
BOOL CExtPopupMenuWnd::TrackPopupMenuImpl(DWORD nFlags, int x, int y, LPCRECT prcExclude, LPVOID pCookie,
                                          PFN_PaintPopupOwnerArea pCbPaint, bool bCookieIsObject)
{
    CExtPopupMenuSite& site = g_PopupMenuSite;
    // The mode of a menu that shows a bar's content holds for its sub-menus too.
    const bool bHosted = (nFlags & TPMX_HOSTED) != 0 || (m_pWndParentMenu != NULL && m_pWndParentMenu->IsHostedMode());
    // Undoes the mark that MarkChainFinishing left on the object when it was last closed.
    m_nChainFlags &= ~1;
    CExtPaintManager::PumpPaintMessagesAll(false, false, true);
    POINT ptCursor = {0, 0};
    bool bCursor = ::GetCursorPos(&ptCursor) != FALSE;
    m_ptCursorAtTrack = ptCursor;
    m_ptLastMouse = ptCursor;
    m_nOpenFlags = 0;
    // Remembers that a mouse button was down, and where, when the top menu opened. The high bit of
    // GetAsyncKeyState tells whether a button is down right now.
    if (IsTopMenu() && bCursor
        && ((::GetAsyncKeyState(VK_LBUTTON) | ::GetAsyncKeyState(VK_RBUTTON) | ::GetAsyncKeyState(VK_MBUTTON)) & 0x8000)
               != 0) {
        m_nOpenFlags |= 1;
        m_ptOpenCursor = ptCursor;
    }
    // An object opened again may still have its old window; the base method removes it without
    // starting a fade.
    if (GetSafeHwnd() != NULL)
        CExtPopupBaseWnd::DestroyWindow();
    HWND hWndReceiver = m_hWndCmdReceiver;
    if (!bHosted) {
        if (site.IsTopOrFree(this) || m_pWndParentMenu == NULL) {
            // The receiver sees the whole menu once before it opens and can cancel it or change
            // the items. The second message further down goes out for each opened level, hosted
            // ones included.
            PrepareMenuData pmd = {0, this};
            if (hWndReceiver != NULL && ::IsWindow(hWndReceiver))
                ::SendMessage(hWndReceiver, g_nMsgPrepareMenu, (WPARAM)&pmd, (LPARAM)this);
            if ((pmd.m_nResult & PrepareMenuData::CANCEL) != 0)
                return FALSE;
            if ((pmd.m_nResult & PrepareMenuData::ITEMS_CHANGED) != 0) {
                SyncItems();
                UpdateCmdUI();
            }
        }
    }
    {
        PrepareMenuData pmd = {PrepareMenuData::ONE_LEVEL, this};
        if (hWndReceiver != NULL && ::IsWindow(hWndReceiver))
            ::SendMessage(hWndReceiver, g_nMsgPrepareOneMenuLevel, (WPARAM)&pmd, (LPARAM)this);
        if ((pmd.m_nResult & PrepareMenuData::CANCEL) != 0)
            return FALSE;
        if ((pmd.m_nResult & PrepareMenuData::ITEMS_CHANGED) != 0) {
            SyncItems();
            UpdateCmdUI();
        }
    }
    if (!bHosted)
        UpdateSysCmdItems();
    // Comes after the receiver's changes, so that the reset also reaches items it added.
    ResetState();
    m_dwTrackFlags = nFlags | (m_dwTrackFlags & 0x30000);
    m_lParamUser = (LPARAM)pCookie;
    // Bit 0 says that a user value is present, bit 1 that it is an object. A plain pointer gives
    // 1, an object 3 even when it is null, and neither gives 0.
    m_bHasUserValue = (BYTE)((pCookie != NULL || bCookieIsObject ? 0x01 : 0) | (bCookieIsObject ? 0x02 : 0));
    m_pCbPaintOwnerArea = pCbPaint;
    // Measured with the current theme.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++)
        m_arrItems[i].MeasureItem(GetBridgePaintManager());
    if (IsTopMenu()) {
        if ((nFlags & TPMX_NO_HIDE_RARELY) == 0 && g_bHideRarelyUsed) {
            // The flag decides which items SyncItems shows, so it has to be set before that call.
            // The top menu takes it from the settings, a sub-menu from its parent.
            m_nMenuFlags &= ~MF_EXPANDED;
            SyncItems();
        } else {
            m_nMenuFlags |= MF_EXPANDED;
            SyncItems();
        }
    } else {
        if (m_pWndParentMenu != NULL && m_pWndParentMenu->IsExpanded())
            m_nMenuFlags |= MF_EXPANDED;
        SyncItems();
    }
    // A coordinate below -32000 means "at the cursor". Menus with TPMX_FADE_OUT keep the
    // coordinates as given.
    if (x < -32000 || y < -32000) {
        if ((nFlags & TPMX_FADE_OUT) == 0) {
            if (!bCursor)
                return FALSE;
            x = ptCursor.x;
            y = ptCursor.y;
        }
    }
    m_ptTrackOrig = POINT{x, y};
    m_bOwnerRectGiven = prcExclude != NULL;
    // Without a rectangle to keep clear, a small box around the point is used: (100, 200) gives
    // 97, 197, 103, 203.
    if (prcExclude != NULL)
        m_rcExclude = *prcExclude;
    else
        ::SetRect(&m_rcExclude, x - 3, y - 3, x + 3, y + 3);
    PlaceFromOwnerRect();
    // A sub-menu is owned by its parent's window, the top menu by the receiver.
    HWND hWndOwner = m_pWndParentMenu != NULL && m_pWndParentMenu->GetSafeHwnd() != NULL
                         ? m_pWndParentMenu->GetSafeHwnd()
                         : hWndReceiver;
    if (!CreateMenuWindow(hWndOwner))
        return FALSE;
    HWND hWnd = m_hWnd;
    if ((nFlags & TPMX_SELECT_ANY) != 0) {
        int nFirst = FindNavigationTarget(NAV_CURRENT);
        if (nFirst >= 0)
            ItemFocusSet(nFirst, false, false);
    }
    bool bNoAnim = (nFlags & (TPMX_FORCE_NO_ANIMATION | TPMX_NO_ANIMATION)) != 0 || bHosted
                   || CExtPopupMenuWnd::IsBarMenuTracking();
    m_nAnimKind = bNoAnim ? 0 : g_nDefaultAnimation;
    m_nAnimSound = 2;
    StartAnimation();
    if (!::IsWindow(hWnd))
        return FALSE;
    // An opening animation that is off or already over is followed by the plain content display.
    if (IsAnimationFinished()) {
        m_nAnimKind = AT_CONTENT_DISPLAY;
        m_nAnimSound = 2;
        StartAnimation();
    }
    ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    if (!::IsWindow(hWnd))
        return FALSE;
    // Input is taken only now, with the window up; until then the hooks still serve the previous
    // level.
    SetAsInputMenu();
    if (IsTopMenu() && HasHiddenItems() && !IsExpanded() && g_nAutoExpandDelay > 0)
        SetTimer(ID_TIMER_AUTO_EXPAND, (UINT)g_nAutoExpandDelay, NULL);
    return TRUE;
}

void CExtPopupMenuWnd::StartAnimation()
{
    HWND hWnd = m_hWnd;
    // The first item that opening with TPMX_SELECT_ANY focused keeps its focus:
    // cleared here, a menu opened from the keyboard would show no item chosen.
    if (hWnd != NULL && m_nCurIndex >= 0 && (m_dwTrackFlags & TPMX_SELECT_ANY) == 0) {
        ItemFocusSet(-1, false, false);
        if (!::IsWindow(hWnd))
            return;
    }
    HideItemTip();
    CExtPopupBaseWnd::StartAnimation();
    // An animation that finished inside the base call has already passed through
    // OnAnimationFinished, so registering it now would leave an entry that nothing clears.
    if (!IsAnimationFinished() && (m_dwTrackFlags & TPMX_NO_SITE) == 0)
        g_PopupMenuSite.SetAnimatedMenu(this);
}

// A fading menu shows its content at once.
void CExtPopupMenuWnd::AdjustAnimationKind(int* pKind)
{
    if (pKind != NULL && IsFadeMode())
        *pKind = AT_CONTENT_DISPLAY;
}

// Expanding: the visible items are laid one under the other, the newly shown
// (rarely used) ones growing with the progress.
void CExtPopupMenuWnd::PaintAnimationFrame(CDC& dc)
{
    if (m_nAnimKind != AT_CONTENT_EXPAND) {
        CExtPopupBaseWnd::PaintAnimationFrame(dc);
        return;
    }
    visible_items_t arrItems;
    GetVisibleItems(NULL, arrItems);
    ExpandEffectRects_t arr;
    int nMissing = 0;
    for (INT_PTR i = 0; i < arrItems.GetSize(); ++i) {
        const VisibleItemDefinition_t& vi = arrItems[i];
        CExtPopupExpandRect er;
        er.m_rcSrc = vi.m_rcItemWithMargins;
        const int h = er.m_rcSrc.bottom - er.m_rcSrc.top;
        // A rarely used item 20 pixels high is drawn 8 high at 40 percent and adds 12 to the
        // missing height; other items keep their full height.
        const int hDst = (vi.m_nFlags & VisibleItemDefinition_t::RARELY) != 0 ? h * m_nAnimPercent / 100 : h;
        er.m_rcDst.left = er.m_rcSrc.left;
        er.m_rcDst.right = er.m_rcSrc.right;
        // Each item starts where the drawn part of the one before it ends, so the growing items
        // push the later ones down. For a menu above its owner the missing height then shifts
        // everything down, which keeps the lower edge in place.
        er.m_rcDst.top = i == 0 ? er.m_rcSrc.top : arr[i - 1].m_rcDst.bottom;
        er.m_rcDst.bottom = er.m_rcDst.top + hDst;
        nMissing += h - hDst;
        arr.Add(er);
    }
    // Above its owner the menu grows upwards.
    if (m_nCombineSide == 2)
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            ::OffsetRect(&arr[i].m_rcDst, 0, nMissing);
    PaintAnimationFrameImpl(dc, &arr);
}

void CExtPopupMenuWnd::OnAnimationFinished()
{
    CExtPopupBaseWnd::OnAnimationFinished();
    if (g_PopupMenuSite.GetAnimatedMenu() == this)
        g_PopupMenuSite.SetAnimatedMenu(NULL);
    // The base call can close the menu, so the window is tested before it is touched.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    Invalidate(FALSE);
    SetAsInputMenu();
    if (IsLayeredShadow()) {
        // A shadow carrying this mark is replaced by a new one, while any other existing shadow is
        // kept. A size of 0 means no shadow window.
        if ((m_nShadowFlags & 1) != 0 && m_wndShadow.GetSafeHwnd() != NULL) {
            m_wndShadow.DestroyWindow();
            m_nShadowFlags &= ~1;
        }
        if (m_wndShadow.GetSafeHwnd() == NULL) {
            CExtPaintManager* pPM = GetBridgePaintManager();
            int nSize = pPM != NULL ? pPM->GetPopupMenuShadowSize() : 4;
            if (nSize > 0)
                m_wndShadow.Create(m_hWnd, nSize);
        }
    }
}

/////////////////////////////////////////////////////////////////////////////
// End of tracking

void CExtPopupMenuWnd::MarkChainFinishing()
{
    // First upwards through the parents, then downwards along the open sub-menus. The mark stays
    // until TrackPopupMenuImpl opens the level again.
    for (CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu)
        p->m_nChainFlags |= 1;
    for (CExtPopupMenuWnd* p = this; p != NULL;) {
        CExtPopupMenuWnd* pNext = NULL;
        for (INT_PTR i = 0; i < p->m_arrItems.GetSize(); i++) {
            CExtPopupMenuWnd* pSub = p->m_arrItems[i].m_pPopup;
            if (pSub != NULL && pSub->GetSafeHwnd() != NULL) {
                pSub->m_nChainFlags |= 1;
                pNext = pSub;
            }
        }
        p = pNext;
    }
}

void CExtPopupMenuWnd::DeliverItemCommand(MENUITEMDATA& mi)
{
    // The shadow is a window of its own and would stay visible beside a menu that goes away
    // without a fade.
    if (!IsFadeOutAllowed() && m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.ShowWindow(SW_HIDE);
    EndSequence(mi.m_nCmdID, mi.m_hWndCmdReceiver);
}

// Ends the chain with a command, 0 meaning that nothing was chosen; a null hWndDeliver stands for
// the menu's own receiver. Flags, receiver, top menu and handle are copied first, because the
// messages sent on the way and Done can delete this menu.
void CExtPopupMenuWnd::EndSequence(UINT nCmdID, HWND hWndDeliver)
{
    CExtPopupMenuSite& site = g_PopupMenuSite;
    bool bHosted = IsHostedMode();
    bool bFade = IsFadeOutAllowed();
    HWND hWnd = m_hWnd;
    if (!bFade && m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.ShowWindow(SW_HIDE);
    if (site.GetResultCmdIdPtr() != NULL)
        *site.GetResultCmdIdPtr() = nCmdID;
    DWORD dwFlags = m_dwTrackFlags;
    CExtPopupMenuWnd* pTop = GetTopMenu();
    HWND hWndReceiver = m_hWndCmdReceiver;
    CExtCmdItem* pCmd = NULL;
    if (nCmdID != 0 && (dwFlags & TPMX_NO_WM_COMMAND) == 0)
        pCmd = g_CmdManager->GetCommand(g_CmdManager->GetProfileNameForWindow(hWndReceiver), nCmdID);
    if (hWndDeliver == NULL)
        hWndDeliver = hWndReceiver;
    // Without a fade, this level and its parents vanish before the bars are told and the command
    // goes out.
    if (!bFade) {
        for (CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu) {
            if (p->GetSafeHwnd() != NULL)
                p->ShowWindow(SW_HIDE);
            if (p->m_wndShadow.GetSafeHwnd() != NULL)
                p->m_wndShadow.ShowWindow(SW_HIDE);
            p->HideItemTip();
        }
        // Without layered windows (before Windows 2000) the hidden menus leave holes to repaint now.
        if (!g_PaintManager.IsWin2000OrLater())
            CExtPaintManager::PumpPaintMessagesAll(false, false, true);
    }
    if (m_hWndBarNotify != NULL && ::IsWindow(m_hWndBarNotify))
        ::SendMessage(m_hWndBarNotify, g_nMsgNotifyMenuClosed, nCmdID, (LPARAM)this);
    // The close message is posted, not sent, because the chain is still in use here. If Done
    // destroys the window earlier, the message goes with it.
    if (!bFade) {
        if (pTop != NULL && pTop->GetSafeHwnd() != NULL)
            ::PostMessage(pTop->GetSafeHwnd(), WM_CLOSE, 0, 0);
        TellBarsMenuCloses();
    }
    // A hosted menu whose window still exists delivers nothing here.
    if (hWndDeliver != NULL && ::IsWindow(hWndDeliver) && !(bHosted && ::IsWindow(hWnd))) {
        CExtPopupMenuWnd* pSubOpen = NULL;
        // A fade runs from the deepest open level upwards, so an open sub-menu has to end the
        // sequence in place of this level.
        if (pCmd == NULL && bFade && m_nCurIndex >= 0 && m_nCurIndex < ItemGetCount()
            && m_arrItems[m_nCurIndex].IsPopup() && m_arrItems[m_nCurIndex].m_pPopup != NULL
            && m_arrItems[m_nCurIndex].m_pPopup->GetSafeHwnd() != NULL)
            pSubOpen = m_arrItems[m_nCurIndex].m_pPopup;
        if (pSubOpen != NULL) {
            // The open sub-menu ends the chain (closing at once when nothing was chosen).
            if (nCmdID == 0)
                pSubOpen->m_nFadeSteps = 0;
            pSubOpen->EndSequence(nCmdID, hWndDeliver);
            return;
        }
        if ((dwFlags & TPMX_NO_WM_COMMAND) == 0) {
            // Without a command item the number decides: 0xF060 goes out as WM_SYSCOMMAND with the
            // cursor position, 0x8003 as WM_COMMAND, and 0 sends nothing.
            if (pCmd == NULL) {
                // Window-system commands go as WM_SYSCOMMAND even without a command item.
                if (nCmdID >= 0xF000 && nCmdID <= 0xF1EF) {
                    POINT ptCursor = {0, 0};
                    ::GetCursorPos(&ptCursor);
                    ::PostMessage(hWndDeliver, WM_SYSCOMMAND, nCmdID, MAKELPARAM(ptCursor.x, ptCursor.y));
                } else if (nCmdID != 0)
                    ::PostMessage(hWndDeliver, WM_COMMAND, nCmdID, 0);
            } else {
                UINT nId = pCmd->m_nCmdId;
                LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(hWndReceiver);
                // The site ends before the command is delivered, so the command starts with the
                // hooks off and the menu gone.
                if (!bFade && site.GetTopMenu() != NULL)
                    site.Done();
                // The site may have deleted the chain: the command is looked up again.
                CExtCmdItem* pCmdNow = g_CmdManager->GetCommand(lpszProfile, nId);
                if (pCmdNow != NULL)
                    pCmdNow->Deliver(hWndDeliver);
                else
                    ::PostMessage(hWndDeliver, WM_COMMAND, nId, 0);
            }
        }
        if (g_pfnRequestSound != NULL)
            g_pfnRequestSound(CExtSoundPlayer::MENU_COMMAND);
    }
    // The saved handle is looked up and its object compared with this one, which shows without
    // reading a member that the menu still exists.
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this) {
        if (bFade)
            DestroyWindow();
        else if (site.GetTopMenu() != NULL)
            site.Done();
    } else if (!bFade && site.GetTopMenu() != NULL && site.GetTopMenu()->GetSafeHwnd() == NULL)
        site.Done();
}

// Closes the open sub-menus first and then this level. With bKeepWindow the windows stay and just
// the focus, the tips and the input are given up; a hosted level is hidden but not destroyed.
void CExtPopupMenuWnd::CloseMenuLevel(bool bKeepWindow)
{
    ShowStatusPrompt(AFX_IDS_IDLEMESSAGE);
    bool bHosted = IsHostedMode();
    if (!bHosted) {
        HideItemTip();
        // A level opened again paints its shadow from what lies below it then.
        FreeWindowResources();
        ReleaseInputMenu();
    }
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        mi.m_nDisplayFlags &= ~MENUITEMDATA::DF_FOCUSED;
        if (mi.m_pPopup != NULL && mi.m_pPopup->GetSafeHwnd() != NULL)
            mi.m_pPopup->CloseMenuLevel(bKeepWindow);
    }
    m_nCurIndex = -1;
    if (bKeepWindow || GetSafeHwnd() == NULL)
        return;
    bool bFade = IsFadeOutAllowed();
    if (!bFade) {
        if (m_wndShadow.GetSafeHwnd() != NULL)
            m_wndShadow.ShowWindow(SW_HIDE);
        ShowWindow(SW_HIDE);
    }
    // Read now, since DestroyWindow may delete the menu; the code after it works with locals.
    bool bTop = IsTopMenu();
    if (!bHosted) {
        KillTimer(ID_TIMER_DELAYED_CLOSE);
        KillTimer(ID_TIMER_DELAYED_OPEN);
        KillTimer(ID_TIMER_SCROLL);
        KillTimer(ID_TIMER_EXPAND_HOVER);
        KillTimer(ID_TIMER_AUTO_EXPAND);
        DestroyWindow(); // may delete this menu
    }
    if (bTop && !bFade && CExtPopupMenuWnd::IsBarMenuTracking())
        NotifyBarsBeforeTracking();
}

// TRUE does not mean that the window is gone: when a fade is allowed, this sends the closing
// notices, starts the fade timer and returns with the window still there.
BOOL CExtPopupMenuWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    DestroyInplaceEdits();
    // The running fade destroys the window at its end. The closed notice and
    // the bars' broadcast went out when it began: a second round would report
    // one menu closed twice.
    if ((m_nFadeFlags & 1) != 0)
        return TRUE;
    if (!IsFadeOutAllowed()) {
        if (m_wndShadow.GetSafeHwnd() != NULL)
            m_wndShadow.DestroyWindow();
        return CExtPopupBaseWnd::DestroyWindow();
    }
    CExtPopupMenuSite& site = g_PopupMenuSite;
    if (m_pWndParentMenu == NULL) {
        site.SetInputMenu(NULL);
        if (m_hWndCmdReceiver != NULL && ::IsWindow(m_hWndCmdReceiver))
            ::SendMessage(m_hWndCmdReceiver, g_nMsgNotifyMenuClosed, 0, (LPARAM)this);
        if (m_hWndBarNotify != NULL && ::IsWindow(m_hWndBarNotify))
            ::SendMessage(m_hWndBarNotify, g_nMsgNotifyMenuClosed, 0, (LPARAM)this);
        ShowStatusPrompt(AFX_IDS_IDLEMESSAGE);
    }
    TellBarsMenuCloses();
    // The receivers of the notices may have destroyed the window.
    if (m_hWnd == NULL)
        return TRUE;
    int nCur = m_nCurIndex;
    CExtPopupMenuWnd* pSub = nCur >= 0 && nCur < m_arrItems.GetSize() ? m_arrItems[nCur].m_pPopup : NULL;
    // With a sub-menu open, the fade is left to that level, which takes its parents along.
    if (pSub != NULL && pSub->GetSafeHwnd() != NULL)
        return TRUE;
    CExtPopupMenuWnd* pTop = this;
    while (pTop->m_pWndParentMenu != NULL)
        pTop = pTop->m_pWndParentMenu;
    // The marks must be set before Done, which cancels a chain without them and would delete it on
    // the spot.
    for (CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu)
        p->m_nFadeFlags |= 1;
    if (!site.IsClosing() && site.GetTopMenu() == pTop)
        site.Done();
    // Done has let go of the top menu, so the closing list takes it over until PurgeClosingMenus
    // frees it. The timer runs on this level, from which each step climbs to the top.
    site.AddClosingMenu(pTop);
    m_nFadeStep = 0;
    SetTimer(ID_TIMER_FADE_OUT, m_nFadePeriod, NULL);
    return TRUE;
}

// Sends the closed notices for a top menu that went without a fade; for a fading one DestroyWindow
// sent them when the fade began. The top-level test is made before the base call.
void CExtPopupMenuWnd::PostNcDestroy()
{
    bool bTop = IsTopMenu() && m_pWndParentMenu == NULL;
    CExtPopupBaseWnd::PostNcDestroy();
    if (!bTop || IsFadeOutAllowed())
        return;
    if (m_hWndCmdReceiver != NULL && ::IsWindow(m_hWndCmdReceiver))
        ::SendMessage(m_hWndCmdReceiver, g_nMsgNotifyMenuClosed, 0, (LPARAM)this);
    if (m_hWndBarNotify != NULL && ::IsWindow(m_hWndBarNotify))
        ::SendMessage(m_hWndBarNotify, g_nMsgNotifyMenuClosed, 0, (LPARAM)this);
    // Only while it is still the site's top menu: a chain that replaced it is not ended.
    CExtPopupMenuSite& site = g_PopupMenuSite;
    if (!site.IsClosing() && (m_dwTrackFlags & TPMX_NO_SITE) == 0 && site.GetTopMenu() == this)
        site.Done(); // deletes this menu
}

// Takes screen coordinates, and is false where another window, even a child of the menu, covers
// the point.
bool CExtPopupMenuWnd::IsPointInWindow(int x, int y)
{
    POINT pt = {x, y};
    return GetSafeHwnd() != NULL && ::WindowFromPoint(pt) == m_hWnd;
}

bool CExtPopupMenuWnd::IsItemTipShown()
{
    CExtPopupMenuTipWnd* pTip = GetItemTipWnd();
    return pTip != NULL && pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible();
}

void CExtPopupMenuWnd::HideItemTip()
{
    if (IsItemTipShown())
        GetItemTipWnd()->Hide();
}

void CExtPopupMenuWnd::ShowItemTip(int nIndex)
{
    // Tips appear only for the level that takes input and is not covered, and only if they are
    // switched on.
    if (GetSafeHwnd() == NULL || !g_bItemTips || GetInputMenu() != this || (m_nMenuFlags & MF_COVERED) != 0)
        return;
    CString sText;
    int nStyle;
    if (nIndex == IDX_TEAROFF) {
        nStyle = g_nTearOffTipStyle;
        CString s;
        sText = g_ResourceManager->LoadResourceString(s, IDS_EXT_MENU_TEAROFF_TIP) && !s.IsEmpty()
                    ? s
                    : CString(_T("Drag to make this menu float"));
    } else if (nIndex >= 0 && nIndex < ItemGetCount()) {
        nStyle = GetItemTipStyle();
        sText = m_arrItems[nIndex].GetTipText();
    } else
        return;
    // An item without tip text also removes the tip left from the item before it.
    if (nStyle == CExtPopupMenuTipWnd::ETS_NONE || sText.IsEmpty()) {
        HideItemTip();
        return;
    }
    RECT rc;
    GetItemRect(nIndex, rc);
    ClientToScreen(&rc);
    CExtPopupMenuTipWnd* pTip = GetItemTipWnd();
    if (pTip == NULL)
        return;
    // A tip that already shows this text in this shape is left alone.
    if (IsItemTipShown() && pTip->GetText() == sText && pTip->GetShape() == nStyle)
        return;
    pTip->SetShape(nStyle);
    pTip->SetText(sText);
    pTip->Show(this, rc);
}

void CExtPopupMenuWnd::ShowStatusPrompt(UINT nCmdID, HWND hWndItem)
{
    // The item's own window comes first and the menu's receiver second; with neither alive nothing
    // is shown.
    HWND hWnd = hWndItem != NULL && ::IsWindow(hWndItem) ? hWndItem : m_hWndCmdReceiver;
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    ShowCommandStatusText(hWnd, nCmdID);
}

/////////////////////////////////////////////////////////////////////////////
// Window procedure

LRESULT CExtPopupMenuWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_EXT_START_TEAROFF: StartTearOff(); return 0;
        case WM_EXT_START_RESIZE:
            ResizeLoop((short)LOWORD(lParam), (short)HIWORD(lParam), (m_dwTrackFlags & TPMX_RESIZABLE_V) != 0);
            return 0;
        case WM_NCHITTEST: {
            // The coordinates are signed, since a monitor left of the main one has negative ones:
            // x = -10 arrives as 65526 and the cast to short restores -10.
            POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            // Zero means that the point is not on the resize strip, and the base class then
            // decides.
            if (UINT nHT = HitTestResizeStrip(pt))
                return nHT;
            break;
        }
        case WM_CAPTURECHANGED:
            if ((HWND)lParam != m_hWnd)
                m_nResizeFlags &= ~1;
            break;
        // The levels are put on top again without being activated, and MA_NOACTIVATE leaves the
        // activation with the window that had it.
        case WM_MOUSEACTIVATE:
            for (CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu)
                if (p->GetSafeHwnd() != NULL)
                    ::SetWindowPos(p->GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            return MA_NOACTIVATE;
        case WM_TIMER:
            switch (wParam) {
                case ID_TIMER_DELAYED_CLOSE:
                case ID_TIMER_DELAYED_OPEN:
                case ID_TIMER_SCROLL:
                case ID_TIMER_EXPAND_HOVER:
                case ID_TIMER_AUTO_EXPAND: OnTimerEvent((UINT)wParam); return 0;
                case ID_TIMER_FADE_OUT: OnFadeOutStep(); return 0;
                default: break;
            }
            break;
        case WM_CANCELMODE: {
            m_nResizeFlags &= ~1;
            // A hosted menu and a running tear-off outlast the message; just the resizing is ended
            // for them.
            if (IsHostedMode() || g_pRunningTearOff != NULL)
                return 0;
            // Set before Done, so that the chain goes at once instead of fading.
            m_dwTrackFlags |= TPMX_CANCELLED;
            CExtPopupMenuSite& site = g_PopupMenuSite;
            HWND hWnd = m_hWnd;
            if ((m_dwTrackFlags & TPMX_NO_SITE) == 0 && !site.IsClosing() && site.GetTopMenu() == this)
                site.Done();
            if (!::IsWindow(hWnd))
                TellBarsMenuCloses();
            return 0;
        }
        case WM_ACTIVATEAPP:
            // A hidden menu drops its hosted flag and its parent, so IsHostedMode turns false and
            // CloseMenuLevel destroys the window instead of merely hiding it. No member is used
            // after that call, as it may delete the menu.
            if (!IsWindowVisible()) {
                m_dwTrackFlags &= ~(DWORD)TPMX_HOSTED;
                m_pWndParentMenu = NULL;
            }
            MarkChainFinishing();
            CloseMenuLevel(false);
            return 0;
        case WM_SETCURSOR:
            if (IsCursorFixed()) {
                ::SetCursor(::LoadCursor(NULL, IDC_HELP));
                return 1;
            }
            if (SetCursorForPoint())
                return 1;
            break;
        // EndSequence posts this message to the top menu. Done deletes the object, so the handler
        // returns at once; a menu that the site does not track is closed by the base class.
        case WM_CLOSE:
            if ((m_dwTrackFlags & TPMX_NO_SITE) == 0 && g_PopupMenuSite.GetTopMenu() == this
                && !g_PopupMenuSite.IsClosing()) {
                g_PopupMenuSite.Done();
                return 0;
            }
            break;
        default: break;
    }
    return CExtPopupBaseWnd::WindowProc(message, wParam, lParam);
}
