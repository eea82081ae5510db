// Placement of top-level windows: safe get/set, profile persistence,
// top-level ancestor and MDI client search.
#pragma once

#include <afxwin.h>

bool GetWindowPlacementSafe(HWND hWnd, WINDOWPLACEMENT* pWP);
bool SetWindowPlacementSafe(HWND hWnd, const WINDOWPLACEMENT* pWP);
// The profile value is "left,top,right,bottom,showCmd,flags" of the normal rectangle.
bool SaveWindowPlacementToProfile(HWND hWnd, LPCTSTR lpszSection, LPCTSTR lpszEntry);
// False when nothing is stored; a stored text that is not six numbers changes nothing.
bool LoadWindowPlacementFromProfile(HWND hWnd, LPCTSTR lpszSection, LPCTSTR lpszEntry, bool bHide = false);
// Parses a stored placement text into the normal rectangle, show command and flags of pWP.
bool ParseWindowPlacementText(LPCTSTR lpszText, WINDOWPLACEMENT* pWP);
CWnd* GetNonChildAncestor(CWnd* pWnd);
HWND FindMdiClientWindow(HWND hWndFrame);
// Removes and dispatches the pending non-client paint, erase and paint
// messages of one window (null: of every window of the thread); answers the number.
int PumpWindowPaintMessages(HWND hWnd, bool bNcPaint = true, bool bEraseBkgnd = true, bool bPaint = true);
// Registers a toolkit window class (DefWindowProc, arrow cursor, no background
// brush) in hInst (null: the application's instance) unless it is there
// already; false when it cannot be registered.
bool RegisterToolkitWndClass(LPCTSTR lpszClassName, UINT nClassStyle, HINSTANCE hInst = NULL);
