// Real pointer and keyboard input for the control tests: the display moves
// the pointer asynchronously, so each step waits until it has arrived.
#pragma once

#include <afxwin.h>

#include "platform/afx/testing/afxtest.h"

namespace realinput {

inline bool MoveTo(POINT ptScreen)
{
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    return afxtest::PumpUntil(
        [ptScreen] {
            POINT pt = {};
            return ::GetCursorPos(&pt) && pt.x == ptScreen.x && pt.y == ptScreen.y;
        },
        2000);
}

inline void Button(DWORD dwFlags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags;
    ::SendInput(1, &in, sizeof(in));
    afxtest::PumpUntil([] { return false; }, 60);
}

// Moves in small steps, so that the window under the pointer sees the moves.
inline void DragTo(POINT ptScreen)
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    for (int i = 1; i <= 4; i++) {
        POINT step = {pt.x + (ptScreen.x - pt.x) * i / 4, pt.y + (ptScreen.y - pt.y) * i / 4};
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        in.mi.dx = (LONG)((step.x * 65536 + 65535) / ::GetSystemMetrics(SM_CXSCREEN));
        in.mi.dy = (LONG)((step.y * 65536 + 65535) / ::GetSystemMetrics(SM_CYSCREEN));
        ::SendInput(1, &in, sizeof(in));
        afxtest::PumpUntil(
            [step] {
                POINT now = {};
                return ::GetCursorPos(&now) && now.x == step.x && now.y == step.y;
            },
            1000);
        afxtest::PumpUntil([] { return false; }, 30);
    }
}

// The same moves and a button from another thread, for modal loops of the
// thread under test (which pumps meanwhile); no waiting for the pointer.
inline void MoveAbsolute(POINT pt)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in.mi.dx = (LONG)((pt.x * 65536 + 65535) / ::GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = (LONG)((pt.y * 65536 + 65535) / ::GetSystemMetrics(SM_CYSCREEN));
    ::SendInput(1, &in, sizeof(in));
}

inline void Click(POINT ptScreen)
{
    MoveTo(ptScreen);
    afxtest::PumpUntil([] { return false; }, 40);
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
    afxtest::PumpUntil([] { return false; }, 80);
}

inline void Key(WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(in));
    afxtest::PumpUntil([] { return false; }, 30);
}

inline void Type(WORD vk)
{
    Key(vk, false);
    Key(vk, true);
}

inline void Front(HWND hWnd)
{
    ::SetForegroundWindow(hWnd);
    afxtest::PumpUntil([hWnd] { return ::GetForegroundWindow() == hWnd; }, 2000);
}

// Waits out the double-click time, so that the next click is a single one.
inline void NoDoubleClick()
{
    afxtest::PumpUntil([] { return false; }, (DWORD)::GetDoubleClickTime() + 100);
}

} // namespace realinput
