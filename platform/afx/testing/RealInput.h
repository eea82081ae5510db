// Real pointer and keyboard input for the tests of every library: the display
// moves the pointer asynchronously, so each move waits until it has arrived.
#pragma once

#include <afxwin.h>

#include <initializer_list>
#include <iterator>

#include "platform/afx/testing/afxtest.h"

namespace realinput {

// Whether the pointer stands at ptScreen; waits for it (pumping this thread's
// messages) up to the time-out.
inline bool PointerArrives(POINT ptScreen, DWORD dwTimeoutMs = 5000)
{
    return afxtest::PumpUntil(
        [ptScreen] {
            POINT pt = {};
            return ::GetCursorPos(&pt) && pt.x == ptScreen.x && pt.y == ptScreen.y;
        },
        dwTimeoutMs);
}

// Puts the pointer there at once (a warp: no move reaches the windows on the way).
inline bool MoveTo(POINT ptScreen)
{
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    return PointerArrives(ptScreen);
}

// Moves the pointer as the mouse does, through the display's input, so that
// the window under it sees the move; waits until it has arrived. From any
// thread: one driving a modal loop of the thread under test pumps only its own
// (empty) queue meanwhile.
inline bool MoveAbsolute(POINT ptScreen)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in.mi.dx = (LONG)((ptScreen.x * 65536 + 65535) / ::GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = (LONG)((ptScreen.y * 65536 + 65535) / ::GetSystemMetrics(SM_CYSCREEN));
    ::SendInput(1, &in, sizeof(in));
    return PointerArrives(ptScreen);
}

// A button event (MOUSEEVENTF_LEFTDOWN, ...), without waiting: for a thread
// whose own messages must not run before the next event is sent.
inline void SendButton(DWORD dwFlags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags;
    ::SendInput(1, &in, sizeof(in));
}

// A key pressed and let go, without waiting (from any thread).
inline void SendKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

// A button event; this thread's messages are pumped a moment for its handling.
inline void Button(DWORD dwFlags)
{
    SendButton(dwFlags);
    afxtest::PumpUntil([] { return false; }, 60);
}

// Moves in small steps, so that the window under the pointer sees the moves.
inline void DragTo(POINT ptScreen)
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    for (int i = 1; i <= 4; i++) {
        MoveAbsolute(POINT{pt.x + (ptScreen.x - pt.x) * i / 4, pt.y + (ptScreen.y - pt.y) * i / 4});
        afxtest::PumpUntil([] { return false; }, 30);
    }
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

// A key pressed with modifiers (VK_CONTROL, VK_MENU, VK_SHIFT) that stay down
// until bDone() holds or the time-out has passed. A program reads the
// modifiers when it takes the key from its queue, so they are let go only
// afterwards. When the display takes the focus to another window it resets
// the keys it knows as down (the sent ones are not among them); a chord whose
// modifiers were dropped that way is pressed once more.
template <class F>
inline bool Chord(std::initializer_list<WORD> modifiers, WORD vk, F bDone, DWORD dwTimeoutMs)
{
    auto held = [&] {
        for (WORD m : modifiers)
            if ((::GetAsyncKeyState(m) & 0x8000) == 0)
                return false;
        return true;
    };
    bool bResult = false;
    for (int nTry = 0; nTry < 3 && !bResult; nTry++) {
        for (WORD m : modifiers)
            Key(m, false);
        Key(vk, false);
        Key(vk, true);
        bool bDropped = false;
        bResult = afxtest::PumpUntil([&] { return bDone() || (bDropped = !held()); }, dwTimeoutMs) && !bDropped;
        // A window the chord opened takes the focus and drops the modifiers
        // too: pressed again only when nothing came of it.
        if (bDropped)
            bResult = afxtest::PumpUntil(bDone, 2000);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
            Key(*it, true);
        if (!bDropped)
            break;
    }
    return bResult;
}

inline void Type(WORD vk)
{
    Key(vk, false);
    Key(vk, true);
}

// Types the text's characters as key strokes of the current layout (letters,
// digits and blanks; capitals with the shift key).
inline void TypeChars(const char* pszText)
{
    for (const char* p = pszText; *p != 0; p++) {
        const SHORT vk = ::VkKeyScanA(*p);
        const bool bShift = (vk & 0x100) != 0;
        if (bShift)
            Key(VK_SHIFT, false);
        Type((WORD)(vk & 0xFF));
        if (bShift)
            Key(VK_SHIFT, true);
    }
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
