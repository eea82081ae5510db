// Theme listener: every themed window carries one and registers it with the
// paint-manager owner, which tells it about theme changes and the system
// notifications it relays.
#pragma once

#include <afx.h>

class CExtPaintManager;
class CExtPmBridge;

// The paint-manager owner lives above this library; it plugs its list in here.
typedef void (*PFN_RegisterPmBridge)(CExtPmBridge* pBridge, bool bAddTail);
typedef void (*PFN_UnregisterPmBridge)(CExtPmBridge* pBridge);
typedef CExtPaintManager* (*PFN_GetCurrentPaintManager)();

class CExtPmBridge
{
public:
    CExtPmBridge() {}
    virtual ~CExtPmBridge();
    // Registers with the owner, at the tail of its list or at the head.
    virtual void InstallBridge(bool bAddTail = true);
    virtual void UninstallBridge();
    // The bridge's window (null when none).
    virtual HWND GetBridgeWindow() const { return NULL; }
    // The theme the bridge follows: normally the owner's current theme.
    virtual CExtPaintManager* GetBridgePaintManager();
    // Default: frame change and full redraw of the window when pPM is the
    // theme the bridge follows.
    virtual void OnPaintManagerChanged(CExtPaintManager* pPM);
    virtual void OnSysColorChange(CExtPaintManager* pPM, HWND hWndSource);
    virtual void OnSettingChange(CExtPaintManager* pPM, HWND hWndSource, UINT uFlags, LPCTSTR lpszSection);
    virtual void OnDisplayChange(CExtPaintManager* pPM, HWND hWndSource, int nBPP, int cx, int cy);
    virtual void OnThemeChanged(CExtPaintManager* pPM, HWND hWndSource, WPARAM wParam, LPARAM lParam);

    static PFN_RegisterPmBridge g_pfnRegister;
    static PFN_UnregisterPmBridge g_pfnUnregister;
    static PFN_GetCurrentPaintManager g_pfnGetPaintManager;
    // Whether the desktop is composed (Vista and later); plugged in by the
    // owner, which holds the composition wrapper. Unset: not composed.
    static bool (*g_pfnIsCompositionEnabled)();
    static bool IsCompositionEnabled() { return g_pfnIsCompositionEnabled != NULL && g_pfnIsCompositionEnabled(); }

private:
    CExtPmBridge(const CExtPmBridge&) = delete;
    void operator=(const CExtPmBridge&) = delete;
};
