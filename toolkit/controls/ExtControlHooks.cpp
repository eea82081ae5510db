/*
 * Defines the hook pointers, null until installed, and tests whether two windows meet under a
 * common visible or popup ancestor.
 */
#include "toolkit/controls/ExtControlHooks.h"

bool (*CExtControlHooks::g_pfnIsMenuTracking)() = NULL;
void (*CExtControlHooks::g_pfnShowTip)(CWnd*, const RECT&, LPCTSTR, int) = NULL;
void (*CExtControlHooks::g_pfnHideTip)() = NULL;

bool CExtControlHooks::WindowsShareVisibleAncestor(HWND hWnd, HWND hWndOther, bool bRequireEnabled,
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
    // The walk starts at the windows themselves, so one may be the other's ancestor. A hidden
    // non-popup window is skipped without ending the walk: its parents still count.
    for (HWND a = hWnd; a != NULL; a = ::GetParent(a))
    {
        DWORD dwA = (DWORD)::GetWindowLong(a, GWL_STYLE);
        if ((dwA & WS_POPUP) == 0 && (dwA & WS_VISIBLE) == 0)
            continue;
        for (HWND b = hWndOther; b != NULL; b = ::GetParent(b))
            if (a == b)
                return true;
    }
    return false;
}
