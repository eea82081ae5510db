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

// The thread's own state of the left button (what GetKeyState answers).
inline void SetLeftButtonState(bool bDown)
{
    BYTE ks[256];
    ::GetKeyboardState(ks);
    ks[VK_LBUTTON] = bDown ? 0x80 : 0;
    ks[VK_RBUTTON] = 0;
    ks[VK_MBUTTON] = 0;
    ::SetKeyboardState(ks);
}

inline void PostMouse(HWND hWnd, UINT message, POINT pt, WPARAM nFlags)
{
    ::PostMessage(hWnd, message, nFlags, MAKELPARAM((WORD)(short)pt.x, (WORD)(short)pt.y));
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
