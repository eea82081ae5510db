// Frames, bars and real-pointer helpers shared by the dock layer tests.
#pragma once

#include "toolkit/bars/ExtDockBar.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace DockTest {

inline void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

inline void PumpFor(DWORD dwMs)
{
    DWORD dwStart = ::GetTickCount();
    while (::GetTickCount() - dwStart < dwMs) {
        Pump();
        ::Sleep(5);
    }
}

// A plain visible window without docking: the parent of a standalone bar.
inline bool CreatePlainHost(CWnd& host)
{
    return host.CreateEx(0, AfxRegisterWndClass(0), _T("Host"), WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350), NULL, 0)
           != FALSE;
}

inline CRect WndRect(CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
}

inline UINT CircleOf(CControlBar& bar)
{
    CExtDockBar* p = DYNAMIC_DOWNCAST(CExtDockBar, bar.m_pDockBar);
    return p != NULL ? p->GetCircleNo() : 0xFFFF;
}

class CDockFrame : public CFrameWnd
{
public:
    int m_nLayouts = 0; // calls of RecalcLayout
    void RecalcLayout(BOOL bNotify = TRUE) override
    {
        ++m_nLayouts;
        CFrameWnd::RecalcLayout(bNotify);
    }
    bool CreateFrame(int cx = 700, int cy = 520)
    {
        return Create(NULL, _T("Andocken"), WS_OVERLAPPEDWINDOW, CRect(30, 30, 30 + cx, 30 + cy)) != FALSE;
    }
    void PostNcDestroy() override {}
};

// A bar of fixed size (120 x 28 along a side), moved live like a tool bar.
class CFixedBar : public CExtControlBar
{
public:
    CFixedBar() { m_bFixedSize = 1; }
    bool IsShowContentWhenDragging() const override { return true; }
    CSize CalcDynamicLayout(int, DWORD nMode) override
    {
        return (nMode & LM_VERTDOCK) != 0 ? CSize(28, 120) : CSize(120, 28);
    }
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? CSize(120, 28) : CSize(28, 120); }
};

// A tool-bar-like bar that also keeps a row position.
class CRowBar : public CFixedBar
{
public:
    DockRowPosition m_pos;
    DockRowPosition* GetDockRowPosition() override { return &m_pos; }
    void ApplyDockRowPosition(DockRowPosition* p) override { m_pos = *p; }
    void ResetDockRowPosition() override { m_pos.Reset(); }
};

const DWORD DOCK_BAR_STYLE = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS;

struct CDockFixture
{
    CDockFrame frame;
    explicit CDockFixture(bool bShow = false)
    {
        EXPECT_TRUE(frame.CreateFrame());
        EXPECT_TRUE(CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true));
        if (bShow) {
            frame.ShowWindow(SW_SHOW);
            frame.SetForegroundWindow();
            frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            Pump();
        }
    }
    ~CDockFixture()
    {
        // Floating frames belong to the frame; they go with it.
        if (frame.m_hWnd != NULL)
            frame.DestroyWindow();
        Pump();
    }
    bool CreateBar(CExtControlBar& bar, UINT nID, LPCTSTR lpszTitle)
    {
        if (!bar.Create(lpszTitle, &frame, nID, DOCK_BAR_STYLE))
            return false;
        bar.EnableDocking(CBRS_ALIGN_ANY);
        return true;
    }
    bool AddBar(CExtControlBar& bar, UINT nID, LPCTSTR lpszTitle, UINT nSide)
    {
        return CreateBar(bar, nID, lpszTitle) && bar.DockControlBarAtSide(nSide, false, &frame, true);
    }
    void Layout()
    {
        frame.RecalcLayout();
        frame.RecalcLayout();
        Pump();
    }
    CRect ClientScreen()
    {
        CRect rc;
        frame.GetClientRect(&rc);
        frame.ClientToScreen(&rc);
        return rc;
    }
};

// Two fixed bars (ids nID and nID + 1) in the outer dock bar of a side (top
// unless given): the second nGap pixels after the first one's start in the
// same row, or (nGap 0) in a row of its own.
inline CExtDockBar* DockInRow(CDockFixture& f, CFixedBar& one, CFixedBar& two, UINT nID, int nGap,
                              UINT nSide = AFX_IDW_DOCKBAR_TOP)
{
    if (!f.CreateBar(one, nID, _T("Eins")) || !f.CreateBar(two, nID + 1, _T("Zwei")))
        return NULL;
    CExtDockBar* pDock = static_cast<CExtDockBar*>(f.frame.GetControlBar(nSide));
    pDock->DockControlBar(&one);
    if (nGap > 0) {
        // An appended bar waits just off the dock bar's corner until the layout.
        CRect rcTwo = WndRect(one);
        const CRect rcDock = WndRect(*pDock);
        rcTwo.OffsetRect(max(0L, rcDock.left - rcTwo.left), max(0L, rcDock.top - rcTwo.top));
        if (pDock->IsHorzDockBar())
            rcTwo.OffsetRect(nGap, 0);
        else
            rcTwo.OffsetRect(0, nGap);
        pDock->DockControlBar(&two, &rcTwo);
    } else {
        pDock->DockControlBar(&two);
    }
    f.Layout();
    return pDock;
}

// Bar a docked at the left (160 x 300), bar b floated and then docked beside
// it on nSide: the container holding both (NULL when none was made). prcA
// gets a's place before b came.
inline CExtDynControlBar* NestBeside(CDockFixture& f, CExtControlBar& a, CExtControlBar& b, UINT nID, UINT nSide,
                                     CRect* prcA = NULL, HWND* phFloatingFrameOfB = NULL)
{
    if (!f.AddBar(a, nID, _T("Oben"), AFX_IDW_DOCKBAR_LEFT))
        return NULL;
    a.m_sizeVertDock = CSize(160, 300);
    f.Layout();
    if (!f.CreateBar(b, nID + 1, _T("Unten")))
        return NULL;
    b.FloatControlBar(400, 300);
    f.Layout();
    if (prcA != NULL)
        *prcA = WndRect(a);
    if (phFloatingFrameOfB != NULL)
        *phFloatingFrameOfB = b.IsFloating() ? b.GetParentFrame()->m_hWnd : NULL;
    if (!b.DockControlBarBesideBar(50, &a, nSide, true))
        return NULL;
    f.Layout();
    CExtDynControlBar* pDyn = a.GetParentDynControlBar();
    return pDyn != NULL && b.GetParentDynControlBar() == pDyn ? pDyn : NULL;
}

// A byte stream written by hand in the archive encoding (little-endian).
class Bytes
{
public:
    std::vector<BYTE> v;
    void U32(DWORD d)
    {
        for (int i = 0; i < 4; ++i)
            v.push_back((BYTE)(d >> (8 * i)));
    }
    void U16(WORD w)
    {
        v.push_back((BYTE)w);
        v.push_back((BYTE)(w >> 8));
    }
    void Pt(LONG x, LONG y)
    {
        U32((DWORD)x);
        U32((DWORD)y);
    }
    void Rc(const RECT& r)
    {
        U32((DWORD)r.left);
        U32((DWORD)r.top);
        U32((DWORD)r.right);
        U32((DWORD)r.bottom);
    }
    void Str(const char* s)
    {
        v.push_back((BYTE)strlen(s));
        v.insert(v.end(), s, s + strlen(s));
    }
};

inline void SendMouse(DWORD dwFlags, CPoint ptScreen)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(ptScreen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(ptScreen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    ::SendInput(1, &in, sizeof(in));
}

inline void SendKey(WORD wVk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = wVk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(in));
}

// The steps of a scripted press-move-release, run by thread timers while
// the modal loop that the press starts is running.
struct PointerScript
{
    static CPoint& From()
    {
        static CPoint pt;
        return pt;
    }
    static CPoint& To()
    {
        static CPoint pt;
        return pt;
    }
    static bool& Rescued()
    {
        static bool b;
        return b;
    }
    static void CALLBACK MoveHalf(HWND, UINT, UINT_PTR nID, DWORD)
    {
        ::KillTimer(NULL, nID);
        SendMouse(0, CPoint((From().x + To().x) / 2, (From().y + To().y) / 2));
    }
    static void CALLBACK MoveFull(HWND, UINT, UINT_PTR nID, DWORD)
    {
        ::KillTimer(NULL, nID);
        SendMouse(0, To());
    }
    static void CALLBACK Release(HWND, UINT, UINT_PTR nID, DWORD)
    {
        ::KillTimer(NULL, nID);
        SendMouse(MOUSEEVENTF_LEFTUP, To());
    }
    // Ends any modal loop that a failing test would leave running.
    static void CALLBACK Rescue(HWND, UINT, UINT_PTR nID, DWORD)
    {
        ::KillTimer(NULL, nID);
        Rescued() = true;
        if (HWND h = ::GetCapture())
            ::SendMessage(h, WM_CANCELMODE, 0, 0);
    }
};

// Presses the left button at ptFrom, moves to ptTo in two steps and
// releases there; true when no rescue was needed.
inline bool PressMoveRelease(CPoint ptFrom, CPoint ptTo)
{
    PointerScript::From() = ptFrom;
    PointerScript::To() = ptTo;
    PointerScript::Rescued() = false;
    SendMouse(0, ptFrom);
    PumpFor(80);
    UINT_PTR nRescue = ::SetTimer(NULL, 0, 4000, PointerScript::Rescue);
    ::SetTimer(NULL, 0, 200, PointerScript::MoveHalf);
    ::SetTimer(NULL, 0, 400, PointerScript::MoveFull);
    ::SetTimer(NULL, 0, 700, PointerScript::Release);
    SendMouse(MOUSEEVENTF_LEFTDOWN, ptFrom);
    PumpFor(1200);
    ::KillTimer(NULL, nRescue);
    return !PointerScript::Rescued();
}

// Drags a bar by its caption with the real pointer (Ctrl held when asked).
inline bool DragWithPointer(CExtControlBar& bar, CPoint ptFrom, CPoint ptTo, bool bCtrl)
{
    (void)bar;
    if (bCtrl)
        SendKey(VK_CONTROL, false);
    bool bOk = PressMoveRelease(ptFrom, ptTo);
    if (bCtrl)
        SendKey(VK_CONTROL, true);
    PumpFor(50);
    return bOk;
}

} // namespace DockTest
