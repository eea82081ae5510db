// The tear-off's hooks to the bars, which live above the menus.
#pragma once

#include <afxext.h>

// The tool bars' OnBeforePopupMenuTracking broadcast alone (without ending
// their menu tracking). Installed by the tool bars; NULL: no bar to tell.
extern void (*g_pfnTearOffBroadcastBeforeMenuTracking)();

