/*
 * Forwards calls from the graphic controls through a table of function pointers that starts out
 * all NULL; a missing entry yields no action, -1 or FALSE, so the controls also work before any
 * hook is installed.
 */
#include "graphics/GraphicsHooks.h"

VIEW_GRAPHICS_HOOKS g_ViewGraphicsHooks = {};

void ShowGrafikToolTip(UINT nKind, BOOL bShow, LPCSTR pszText, int nIcon)
{
    if (g_ViewGraphicsHooks.pfnShowTrackingToolTip != NULL)
        g_ViewGraphicsHooks.pfnShowTrackingToolTip(nKind, bShow, pszText, nIcon);
}

int GetGrafikMeasuredNodeIndex()
{
    return g_ViewGraphicsHooks.pfnGetMeasuredNodeIndex != NULL ? g_ViewGraphicsHooks.pfnGetMeasuredNodeIndex() : -1;
}

BOOL IsGrafikMessungAktiv()
{
    return g_ViewGraphicsHooks.pfnIsMessungAktiv != NULL && g_ViewGraphicsHooks.pfnIsMessungAktiv();
}

BOOL GetGrafikOption(LPCSTR pszName)
{
    return g_ViewGraphicsHooks.pfnGetOption != NULL && g_ViewGraphicsHooks.pfnGetOption(pszName);
}
