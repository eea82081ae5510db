// CRegistryHelper: a window's placement in the application profile, section
// "Windows\<name>" (or the name itself when it holds a backslash), integer
// values "X", "Y", "Width", "Height" and "State".
#pragma once

#include <afxwin.h>

class CRegistryHelper
{
public:
    // What LoadWindowPlacement restores.
    enum
    {
        kPosition = 0x0F,
        kSize = 0x30,
        kShowState = 0x40,
        kAll = kPosition | kSize | kShowState,
        kNoRedraw = 0x1000,
    };
    // Read in place of a value that is not stored.
    static const int kMissing = (int)0x99A609FB;

    // An empty name takes the window's title. A hidden window stores state 0.
    static void SaveWindowPlacement(CWnd* pWnd, LPCTSTR lpszName);
    // Moves and sizes the window hidden behind the application's main window,
    // then shows it with the stored state (a stored SW_SHOWNORMAL shows it
    // without activation). TRUE only when position, size and state were all
    // asked for, stored and applied; otherwise the window may stay hidden and
    // the caller shows it.
    static BOOL LoadWindowPlacement(CWnd* pWnd, LPCTSTR lpszName, UINT nFlags, BOOL bSetForeground);
};
