// Calls the controls make into the menu layer above them (menu tracking and
// the shared tip window). The menus library installs them when it starts;
// a null hook means: no popup menu tracks and no tip is shown.
#pragma once

#include <afxwin.h>

struct CExtControlHooks
{
    // True while a toolkit popup menu tracks.
    static bool (*g_pfnIsMenuTracking)();
    // Shows the shared tip window with the text and shape over the screen rectangle of the owner.
    static void (*g_pfnShowTip)(CWnd* pOwner, const RECT& rcScreen, LPCTSTR lpszText, int nShape);
    // Hides the shared tip window.
    static void (*g_pfnHideTip)();

    static bool IsMenuTracking() { return g_pfnIsMenuTracking != NULL && g_pfnIsMenuTracking(); }
    static void ShowTip(CWnd* pOwner, const RECT& rcScreen, LPCTSTR lpszText, int nShape)
    {
        if (g_pfnShowTip != NULL)
            g_pfnShowTip(pOwner, rcScreen, lpszText, nShape);
    }
    static void HideTip()
    {
        if (g_pfnHideTip != NULL)
            g_pfnHideTip();
    }
    // Both windows (enabled and visible where asked) have a common ancestor
    // that is visible or a popup; false while a menu tracks when asked.
    static bool WindowsShareVisibleAncestor(HWND hWnd, HWND hWndOther, bool bRequireEnabled, bool bRequireVisible,
                                            bool bFailWhileMenuTracks);
};
