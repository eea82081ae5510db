// Shared by the hook library and the program tests that use it.
#pragma once

#include <windows.h>

// WM_NULL sent with this as wParam and lParam makes a thread hooked with
// SettleHook take the window system's events that wait for it.
constexpr WPARAM kWindowLogSettleCode = 0x5E771E;

// WM_NULL sent with kWindowLogSysColorCode + a system colour index as wParam
// and a colour as lParam makes a thread hooked with SysColorHook set that
// system colour, as a change of the Windows colours does: the process sees the
// new colour and the window system tells every top-level window.
constexpr WPARAM kWindowLogSysColorCode = 0x5C0100;
