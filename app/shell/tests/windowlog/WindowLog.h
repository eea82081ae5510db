// Shared by the hook library and the program tests that use it.
#pragma once

#include <windows.h>

// WM_NULL sent with this as wParam and lParam makes a thread hooked with
// SettleHook take the window system's events that wait for it.
constexpr WPARAM kWindowLogSettleCode = 0x5E771E;
