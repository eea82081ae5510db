/*
 * Keeps window placements across runs and offers a few window helpers. Saving writes the normal
 * rectangle, show command and flags as six numbers to the application profile. Loading takes the
 * window's current placement, overwrites those six fields and applies the result. Both first check
 * the window, the section and entry names and the application object, and do nothing if one is
 * missing.
 */
#include "toolkit/core/ExtPlacement.h"

#include <stdio.h>

bool GetWindowPlacementSafe(HWND hWnd, WINDOWPLACEMENT* pWP)
{
    if (hWnd == NULL || pWP == NULL || !::IsWindow(hWnd))
        return false;
    memset(pWP, 0, sizeof(WINDOWPLACEMENT));
    // GetWindowPlacement fails unless length holds the structure size.
    pWP->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(hWnd, pWP) != FALSE;
}

bool SetWindowPlacementSafe(HWND hWnd, const WINDOWPLACEMENT* pWP)
{
    if (hWnd == NULL || pWP == NULL || !::IsWindow(hWnd))
        return false;
    return ::SetWindowPlacement(hWnd, pWP) != FALSE;
}

static bool PlacementArgsOk(HWND hWnd, LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    return lpszSection != NULL && *lpszSection != 0 && lpszEntry != NULL && *lpszEntry != 0 && hWnd != NULL
           && ::IsWindow(hWnd) && AfxGetApp() != NULL;
}

bool SaveWindowPlacementToProfile(HWND hWnd, LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    if (!PlacementArgsOk(hWnd, lpszSection, lpszEntry))
        return false;
    WINDOWPLACEMENT wp;
    if (!GetWindowPlacementSafe(hWnd, &wp))
        return false;
    char sz[128];
    // A window from (10, 20) to (810, 620), shown normally and without flags, is stored as
    // "10,20,810,620,1,0".
    snprintf(sz, sizeof(sz), "%d,%d,%d,%d,%d,%d", (int)wp.rcNormalPosition.left, (int)wp.rcNormalPosition.top,
             (int)wp.rcNormalPosition.right, (int)wp.rcNormalPosition.bottom, (int)wp.showCmd, (int)wp.flags);
    // A text the profile did not take is not reported as saved.
    return AfxGetApp()->WriteProfileString(lpszSection, lpszEntry, sz) != FALSE;
}

bool ParseWindowPlacementText(LPCTSTR lpszText, WINDOWPLACEMENT* pWP)
{
    if (lpszText == NULL || pWP == NULL)
        return false;
    int v[6];
    // All six numbers are read before pWP is touched, so a text such as "1,2,3" returns false and
    // leaves it unchanged.
    if (sscanf(lpszText, "%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
        return false;
    pWP->rcNormalPosition.left = v[0];
    pWP->rcNormalPosition.top = v[1];
    pWP->rcNormalPosition.right = v[2];
    pWP->rcNormalPosition.bottom = v[3];
    pWP->showCmd = (UINT)v[4];
    pWP->flags = (UINT)v[5];
    return true;
}

bool LoadWindowPlacementFromProfile(HWND hWnd, LPCTSTR lpszSection, LPCTSTR lpszEntry, bool bHide)
{
    if (!PlacementArgsOk(hWnd, lpszSection, lpszEntry))
        return false;
    CString s = AfxGetApp()->GetProfileString(lpszSection, lpszEntry, NULL);
    if (s.IsEmpty())
        return false;
    WINDOWPLACEMENT wp;
    // The current placement supplies the length and the minimized and maximized positions, which
    // the stored text does not hold.
    if (GetWindowPlacementSafe(hWnd, &wp) && ParseWindowPlacementText((LPCTSTR)s, &wp)) {
        if (bHide)
            wp.showCmd = SW_HIDE;
        SetWindowPlacementSafe(hWnd, &wp);
    }
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    // A stored text that is not six numbers leaves the window as it was.
    return true;
}

CWnd* GetNonChildAncestor(CWnd* pWnd)
{
    // Climbs until a window has no WS_CHILD style. NULL gives NULL, and a child without a parent
    // is returned itself.
    while (pWnd != NULL && pWnd->GetSafeHwnd() != NULL && (pWnd->GetStyle() & WS_CHILD) != 0) {
        CWnd* pParent = pWnd->GetParent();
        if (pParent == NULL)
            break;
        pWnd = pParent;
    }
    return pWnd;
}

HWND FindMdiClientWindow(HWND hWndFrame)
{
    if (hWndFrame == NULL || !::IsWindow(hWndFrame))
        return NULL;
    for (HWND h = ::GetWindow(hWndFrame, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char sz[513] = {};
        ::GetClassName(h, sz, 512);
        // The class name is lowered because the system spells it MDIClient; the substring match
        // also accepts longer names that contain it.
        CharLowerA(sz);
        if (strstr(sz, "mdiclient") != NULL)
            return h;
    }
    return NULL;
}

int PumpWindowPaintMessages(HWND hWnd, bool bNcPaint, bool bEraseBkgnd, bool bPaint)
{
    const UINT arrMsg[3] = {WM_NCPAINT, WM_ERASEBKGND, WM_PAINT};
    const bool arrOn[3] = {bNcPaint, bEraseBkgnd, bPaint};
    int nCount = 0;
    for (int i = 0; i < 3; ++i) {
        if (!arrOn[i])
            continue;
        MSG msg;
        // WM_PAINT keeps coming while the window has an update region, so this loop ends once the
        // dispatched handler has validated it.
        while (::PeekMessage(&msg, hWnd, arrMsg[i], arrMsg[i], PM_REMOVE)) {
            ::DispatchMessage(&msg);
            ++nCount;
        }
    }
    return nCount;
}

bool RegisterToolkitWndClass(LPCTSTR lpszClassName, UINT nClassStyle, HINSTANCE hInst)
{
    if (hInst == NULL)
        hInst = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    // A class already registered under this name counts as success, and its style is not compared
    // with nClassStyle.
    if (::GetClassInfo(hInst, lpszClassName, &wc))
        return true;
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = NULL;
    wc.lpszClassName = lpszClassName;
    return ::RegisterClass(&wc) != 0;
}
