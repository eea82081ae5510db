// Helpers of the scroll bar tests: a parent that notes the scroll
// notifications it receives, and scripted mouse input posted to a window
// while a tracking loop runs.
#pragma once

#include <afxwin.h>

#include <functional>
#include <vector>

#include "ExtLabelEditTestUtil.h"
#include "platform/afx/testing/MessageRecorder.h"

namespace sbtest {

// An expected scroll notification: the code and the position the bar reports.
inline afxtest::Expect Note(UINT nMsg, UINT nCode, int nPos, HWND hWndFrom)
{
    return {nMsg, afxtest::Wp(MAKEWPARAM(nCode, (WORD)nPos)) | afxtest::Lp((LPARAM)hWndFrom)};
}

class CNoteParent : public CWnd
{
public:
    // The WM_HSCROLL and WM_VSCROLL notifications received.
    afxtest::MessageRecorder m_rec;
    // Runs after each notification is noted (wParam of the notification).
    std::function<void(WPARAM)> m_fnOnNote;
    bool CreateParent(int x, int y, int cx, int cy)
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        return CreateEx(WS_EX_TOPMOST, lpszClass, _T("Scroll bar test"), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y,
                        cx, cy, NULL, NULL)
               != FALSE;
    }
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> v;
        for (const afxtest::RecordedMessage& r : m_rec.Entries())
            v.push_back(LOWORD(r.wParam));
        return v;
    }
    bool HasCode(UINT nCode) const { return CountCode(nCode) != 0; }
    int CountCode(UINT nCode) const
    {
        int k = 0;
        for (const afxtest::RecordedMessage& r : m_rec.Entries())
            k += LOWORD(r.wParam) == nCode;
        return k;
    }
    ~CNoteParent() override
    {
        if (m_hWnd != NULL)
            DestroyWindow();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HSCROLL || message == WM_VSCROLL) {
            m_rec.Record(message, wParam, lParam);
            if (m_fnOnNote)
                m_fnOnNote(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

inline CRect ChildRc(CWnd& parent, CWnd& child)
{
    return CRect(afxtest::ChildRect(parent, child));
}

// The thread's own state of the left button (what GetKeyState answers);
// letting go also lets go of the real buttons still down.
inline void SetLeftButtonState(bool bDown)
{
    if (!bDown) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        if ((::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
            in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
            ::SendInput(1, &in, sizeof(in));
        }
        if ((::GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0) {
            in.mi.dwFlags = MOUSEEVENTF_RIGHTUP;
            ::SendInput(1, &in, sizeof(in));
        }
    }
    BYTE ks[256];
    ::GetKeyboardState(ks);
    ks[VK_LBUTTON] = bDown ? 0x80 : 0;
    ks[VK_RBUTTON] = 0;
    ks[VK_MBUTTON] = 0;
    ::SetKeyboardState(ks);
}

// The screen point of pt (client coordinates of hWnd), kept on the screen.
inline POINT ScreenPoint(HWND hWnd, POINT pt)
{
    ::ClientToScreen(hWnd, &pt);
    pt.x = max(0L, min(pt.x, (LONG)::GetSystemMetrics(SM_CXSCREEN) - 1));
    pt.y = max(0L, min(pt.y, (LONG)::GetSystemMetrics(SM_CYSCREEN) - 1));
    return pt;
}

// Waits for the pointer without pumping, so that a tracking loop meets the
// script's steps in order.
inline void WaitForPointer(POINT ptScreen)
{
    for (DWORD dwStart = ::GetTickCount(); ::GetTickCount() - dwStart < 2000;) {
        POINT ptNow = {};
        if (::GetCursorPos(&ptNow) && ptNow.x == ptScreen.x && ptNow.y == ptScreen.y)
            break;
        ::Sleep(1);
    }
}

// Puts the pointer at pt (client coordinates of hWnd) with no message
// reaching any window (the bar reads the pointer while it tracks).
inline void PointerTo(HWND hWnd, POINT pt)
{
    POINT ptScreen = ScreenPoint(hWnd, pt);
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    WaitForPointer(ptScreen);
}

// Real mouse input at pt (client coordinates of hWnd): a move there and, for
// a button message, the button event; the window under the pointer or the
// capture gets the messages.
inline void PostMouse(HWND hWnd, UINT message, POINT pt, WPARAM)
{
    POINT ptScreen = ScreenPoint(hWnd, pt);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[0].mi.dx = (LONG)((ptScreen.x * 65536 + 65535) / ::GetSystemMetrics(SM_CXSCREEN));
    in[0].mi.dy = (LONG)((ptScreen.y * 65536 + 65535) / ::GetSystemMetrics(SM_CYSCREEN));
    UINT n = 1;
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: in[n++].mi.dwFlags = MOUSEEVENTF_LEFTDOWN; break;
        case WM_LBUTTONUP: in[n++].mi.dwFlags = MOUSEEVENTF_LEFTUP; break;
        case WM_RBUTTONDOWN: in[n++].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN; break;
        case WM_RBUTTONUP: in[n++].mi.dwFlags = MOUSEEVENTF_RIGHTUP; break;
        default: break;
    }
    ::SendInput(n, in, sizeof(INPUT));
    WaitForPointer(ptScreen);
}

// Steps run at given times from a thread timer, so that they also run
// while a modal loop dispatches the thread's messages.
class Script
{
public:
    Script() { g_pScript = this; }
    ~Script()
    {
        if (m_nTimer != 0)
            ::KillTimer(NULL, m_nTimer);
        g_pScript = NULL;
    }
    void At(DWORD nMs, std::function<void()> fn) { m_steps.push_back({nMs, fn, false}); }
    void Start()
    {
        m_nStart = ::GetTickCount();
        m_nTimer = ::SetTimer(NULL, 0, 10, &Script::TimerProc);
    }
    bool Done() const
    {
        for (const Step& s : m_steps)
            if (!s.bDone)
                return false;
        return true;
    }

private:
    struct Step
    {
        DWORD nMs;
        std::function<void()> fn;
        bool bDone;
    };
    std::vector<Step> m_steps;
    DWORD m_nStart = 0;
    UINT_PTR m_nTimer = 0;
    static inline Script* g_pScript = NULL;
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        if (g_pScript == NULL)
            return;
        DWORD nNow = ::GetTickCount() - g_pScript->m_nStart;
        for (Step& s : g_pScript->m_steps) {
            if (s.bDone || s.nMs > nNow)
                continue;
            s.bDone = true;
            s.fn();
            if (g_pScript == NULL)
                return;
        }
    }
};

} // namespace sbtest
