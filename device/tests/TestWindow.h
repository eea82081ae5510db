// A plain top-level window of a class of its own, for tests that receive messages.
#pragma once

#include <windows.h>

inline HWND CreateTestWindow(LPCSTR pszClass, WNDPROC pfnProc)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = pszClass;
    ::RegisterClassA(&wc); // fails harmlessly when the class exists
    return ::CreateWindowExA(0, pszClass, "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
}
