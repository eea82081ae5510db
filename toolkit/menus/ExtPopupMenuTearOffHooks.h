// The tear-off's hooks to the bars, which live above the menus.
#pragma once

#include <afxext.h>

// Floats a toolkit control bar at a screen point through the bar's own
// FloatControlBar, which moves an existing floating frame (telling it first
// with g_nMsgCustomFloatPos) rather than making a new one. Installed by the
// control bars; NULL: no toolkit control bar in the program.
extern void (*g_pfnTearOffFloatControlBar)(CControlBar* pBar, POINT ptFloat, DWORD dwStyle);
