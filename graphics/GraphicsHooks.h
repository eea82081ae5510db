// What the graphic controls need from the layers above them (application,
// device model). The application installs these at start-up;
// a NULL entry answers with the value its comment names.
#pragma once

#include <afx.h>
#include "base/StringEx.h"

class CWnd;

struct VIEW_GRAPHICS_HOOKS
{
    // CVELKApp::ShowTrackingToolTip: hint kind (also the title's string id),
    // shown flag, text, icon (1 information, 2 warning). NULL: no tool tip.
    void (*pfnShowTrackingToolTip)(UINT nKind, BOOL bShow, LPCSTR pszText, int nIcon);
    // Active ordinal of the node being measured, -1 none. NULL: -1.
    int (*pfnGetMeasuredNodeIndex)();
    // TRUE while a measurement runs. NULL: FALSE.
    BOOL (*pfnIsMessungAktiv)();
    // Program option by registry name ("ShowTelegramTraffic",
    // "ShowDisturbanceFreeVoltageRange", "ShowPeakToPeakVoltage"). NULL: FALSE.
    BOOL (*pfnGetOption)(LPCSTR pszName);
};

extern VIEW_GRAPHICS_HOOKS g_ViewGraphicsHooks;

void ShowGrafikToolTip(UINT nKind, BOOL bShow, LPCSTR pszText, int nIcon);
int GetGrafikMeasuredNodeIndex();
BOOL IsGrafikMessungAktiv();
BOOL GetGrafikOption(LPCSTR pszName);
