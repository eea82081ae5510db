// What the graphic controls need from the layers above them (application,
// device model, wiring test). The application installs these at start-up;
// a NULL entry answers with the value its comment names.
#pragma once

#include <afx.h>
#include "base/StringEx.h"

class CWnd;

// One connector as the cable graphic draws it: picture and the five lines.
struct STRUCT_KABEL_STECKER
{
    UINT nBild;              // PNG resource id, 0 = none
    CStringEx astrSignal[5]; // CAN_H, CAN_L, CAN_SHLD, CAN_V+, CAN_V-
    CStringEx astrPin[5];
    float afY[5]; // line positions in the body cell
};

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
    // Row nIndex (0..5) of the connector table; FALSE when there is none.
    // NULL: FALSE (the cable graphic draws no connector).
    BOOL (*pfnGetStecker)(int nIndex, STRUCT_KABEL_STECKER& stecker);
    // Selected connector index of the wiring test. NULL: 0.
    int (*pfnGetSteckerIndex)();
    // Resistance in milliohms as text with unit. NULL: the number and " mOhm".
    CString (*pfnFormatWiderstand)(DWORD dwMilliohm);
};

extern VIEW_GRAPHICS_HOOKS g_ViewGraphicsHooks;

void ShowGrafikToolTip(UINT nKind, BOOL bShow, LPCSTR pszText, int nIcon);
int GetGrafikMeasuredNodeIndex();
BOOL IsGrafikMessungAktiv();
BOOL GetGrafikOption(LPCSTR pszName);
