#include "toolkit/core/ExtPmBridge.h"

PFN_RegisterPmBridge CExtPmBridge::g_pfnRegister = NULL;
PFN_UnregisterPmBridge CExtPmBridge::g_pfnUnregister = NULL;
PFN_GetCurrentPaintManager CExtPmBridge::g_pfnGetPaintManager = NULL;
bool (*CExtPmBridge::g_pfnIsCompositionEnabled)() = NULL;

// Unregistered here as well as by the owner: a bridge left in the owner's list after its object is gone
// would be called at the next theme change.
CExtPmBridge::~CExtPmBridge()
{
    if (g_pfnUnregister != NULL)
        g_pfnUnregister(this);
}

// One registration through the owner's hook serves every bridge; the owner lives above this library.
void CExtPmBridge::InstallBridge(bool bAddTail)
{
    if (g_pfnRegister != NULL)
        g_pfnRegister(this, bAddTail);
}

void CExtPmBridge::UninstallBridge()
{
    if (g_pfnUnregister != NULL)
        g_pfnUnregister(this);
}

CExtPaintManager* CExtPmBridge::GetBridgePaintManager()
{
    return g_pfnGetPaintManager != NULL ? g_pfnGetPaintManager() : NULL;
}

void CExtPmBridge::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    HWND hWnd = GetBridgeWindow();
    if (pPM == NULL || pPM != GetBridgePaintManager() || hWnd == NULL || !::IsWindow(hWnd))
        return;
    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The source window goes by its handle: the owner calls bridges of other threads too, and a window object
// belongs to its thread.
void CExtPmBridge::OnSysColorChange(CExtPaintManager*, HWND)
{}
void CExtPmBridge::OnSettingChange(CExtPaintManager*, HWND, UINT, LPCTSTR)
{}
void CExtPmBridge::OnDisplayChange(CExtPaintManager*, HWND, int, int, int)
{}
void CExtPmBridge::OnThemeChanged(CExtPaintManager*, HWND, WPARAM, LPARAM)
{}
