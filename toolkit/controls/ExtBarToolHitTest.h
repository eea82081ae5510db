// Tooltips of a control that sits in a toolkit tool bar: the bar's tip for it.
#pragma once

#include <afxcmn.h>

#include <functional>

// When hWndBar is a toolkit tool bar, the bar answers the hit test of the
// control's point: the point and the tool rectangle are mapped into the bar's
// client coordinates and the tool's window is set to the bar, both put back
// afterwards. When the bar supplied a text and found a tool while the
// control's own tooltip control is missing or hidden, showText gets it. The
// text is freed and cleared in any case; the result is -1.
// Returns -2 when hWndBar is not a tool bar (the control's own hit test answers).
INT_PTR ExtBarToolHitTest(HWND hWndCtrl, HWND hWndBar, CPoint point, TOOLINFO* pTI, const CToolTipCtrl& tipOwn,
                          const std::function<void(LPCTSTR)>& showText);
