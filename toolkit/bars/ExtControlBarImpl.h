// Helpers shared by the control bar sources (not part of the bar's interface).
#pragma once

#include "toolkit/bars/ExtControlBar.h"

namespace ExtBarImpl {

// True when the object's class (or a base) has this run-time class name.
// Classes of the dock layer (dock bars, containers, mini frames) and of the
// menu layer are tested by name, so the bar works before they exist.
bool IsKindOfName(const CObject* pObject, LPCSTR lpszClass);
inline bool IsKindOfName(HWND hWnd, LPCSTR lpszClass)
{
    return IsKindOfName(CWnd::FromHandlePermanent(hWnd), lpszClass);
}
// A toolkit dock bar ("CExtDockBar" and its kinds).
inline bool IsExtDockBar(const CObject* p)
{
    return IsKindOfName(p, "CExtDockBar");
}
inline bool IsDynDockBar(const CObject* p)
{
    return IsKindOfName(p, "CExtDockDynBar");
}
inline bool IsDynControlBar(const CObject* p)
{
    return IsKindOfName(p, "CExtDynControlBar");
}
inline bool IsExtMiniDockFrame(const CObject* p)
{
    return IsKindOfName(p, "CExtMiniDockFrameWnd");
}
// The window object still stands for the window it had when hWnd was taken: a floating frame
// deletes itself, and its dock bar with it, when it is destroyed.
inline bool IsStillWindow(const CWnd* pWnd, HWND hWnd)
{
    return hWnd != NULL && CWnd::FromHandlePermanent(hWnd) == pWnd;
}
// A bar's former floating frame (pOldMini, whose window was hOldMini) is destroyed once it holds no
// bar, unless docking has destroyed it already.
inline void DestroyEmptyFloatingFrame(CWnd* pOldMini, HWND hOldMini)
{
    if (pOldMini == NULL || !IsStillWindow(pOldMini, hOldMini))
        return;
    CMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pOldMini);
    if (pMini != NULL && pMini->m_wndDockBar.GetDockedCount() == 0)
        pMini->DestroyWindow();
}
// The bar that FloatControlBar is floating while it runs, else null.
extern CExtControlBar* g_pBarFloating;
// A toolkit popup menu is being tracked.
bool IsMenuTracking();
// Dispatches the queued messages of the thread (a quit is posted again),
// then with bIdle runs the thread's idle processing until it is done.
void PumpPendingMessages(bool bIdle);
// Both windows valid (and enabled, visible as asked) and the first one's
// popup-or-visible ancestor chain reaches the second one.
bool WindowsShareVisibleAncestor(HWND hWnd, HWND hWndOther, bool bEnabled, bool bVisible, bool bFailWhileMenu);
// Takes a bar's strip of the given size from the layout's remaining
// rectangle on the side of its alignment (left and right exchanged in a
// right-to-left frame) and adds it to the total; answers the strip, which
// is also placed through the layout's deferred positioning.
CRect TakeLayoutStrip(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, DWORD dwStyle, CSize size, bool bRTL);
// A window's and its client area's rectangles relative to the window's top
// left corner (for window DC painting).
void GetWindowRelativeRects(const CWnd* pWnd, CRect& rcWnd, CRect& rcClient);
// The frame above a mini frame, else the frame itself.
CFrameWnd* SkipMiniFrame(CFrameWnd* pFrame);
// The same for a floating frame of bars only (a plain mini frame stays).
CFrameWnd* SkipMiniDockFrame(CFrameWnd* pFrame);
// Loads a bar string through the resource manager with the toolkit's
// resource module selected; lpszDefault when it is missing.
CString LoadBarString(UINT nID, LPCTSTR lpszDefault);

// Tracking loops of a bar (row resizing and recalcing, dragging): a message
// that cancels the loop (row recalcing with bRecalc, else the others).
bool IsCancelMessage(UINT nMsg, bool bRecalc);
// Takes the peeked quit message off the queue and posts it again for the
// outer loop.
void RepostQuit(MSG& msg);
// Peeks the next message of a tracking loop; when there is none, runs the
// idle processing (if enabled), waits and returns false.
bool PeekTrackingMessage(MSG& msg);
// Ends the tool bars' button menus and the tracked popup menu (a resize loop
// starts).
void EndMenuTracking();
// Every menu bar of the frame ends its keyboard tracking.
void EndFrameMenuBarTracking(CFrameWnd* pFrame);

} // namespace ExtBarImpl
