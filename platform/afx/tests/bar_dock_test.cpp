// Docking: dock bars on the frame's sides hold bars in rows between the
// status bar and the view.
#include <afxwin.h>
#include <afxext.h>
#include <gtest/gtest.h>

#include "doc_test_res.h"
#include "platform/afx/testing/afxtest.h"

namespace {

using afxtest::ChildRect;
using afxtest::ExpectRect;

class CFixedBar : public CControlBar
{
public:
    CSize m_size;
    explicit CFixedBar(int cx, int cy) : m_size(cx, cy) {}
    CSize CalcFixedLayout(BOOL, BOOL) override { return m_size; }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class CDockFrame : public CFrameWnd
{
public:
    void PostNcDestroy() override {}
};

} // namespace

TEST(BarDock, BarsDockInRowsOnTheirSides)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Andocken"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    CStatusBar status;
    ASSERT_TRUE(status.Create(&frame));
    const UINT ids[] = {ID_SEPARATOR};
    ASSERT_TRUE(status.SetIndicators(ids, 1));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    CFixedBar bar1(120, 24), bar2(80, 30), bar3(100, 20), side(40, 60);
    for (auto* p : {&bar1, &bar2, &bar3, &side}) {
        ASSERT_TRUE(p->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame,
                                AFX_IDW_CONTROLBAR_FIRST + 32
                                    + (p == &bar1   ? 0
                                       : p == &bar2 ? 1
                                       : p == &bar3 ? 2
                                                    : 3)));
        p->EnableDocking(CBRS_ALIGN_ANY);
    }
    side.EnableDocking(CBRS_ALIGN_LEFT);
    CWnd pane;
    ASSERT_TRUE(
        pane.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame, AFX_IDW_PANE_FIRST));

    frame.DockControlBar(&bar1); // first allowed side: top
    frame.DockControlBar(&bar3, AFX_IDW_DOCKBAR_BOTTOM);
    frame.DockControlBar(&side); // only left allowed
    // bar2 goes into bar1's row, after it.
    RECT rcDrop;
    frame.RecalcLayout();
    bar1.GetWindowRect(&rcDrop);
    ::OffsetRect(&rcDrop, 200, 2);
    frame.DockControlBar(&bar2, AFX_IDW_DOCKBAR_TOP, &rcDrop);
    frame.RecalcLayout();

    auto* pTop = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    auto* pBottom = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));
    auto* pLeft = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    ASSERT_NE(pTop, nullptr);
    ASSERT_NE(pBottom, nullptr);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(frame.GetControlBar(AFX_IDW_DOCKBAR_RIGHT), nullptr);
    // { nullptr, bar1, bar2, nullptr }
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 4);
    EXPECT_EQ(pTop->m_arrBars[0], nullptr);
    EXPECT_EQ(pTop->m_arrBars[1], &bar1);
    EXPECT_EQ(pTop->m_arrBars[2], &bar2);
    EXPECT_EQ(pTop->m_arrBars[3], nullptr);
    EXPECT_EQ(bar1.m_pDockBar, pTop);
    EXPECT_EQ(bar1.m_dwStyle & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_TOP);
    EXPECT_EQ(::GetParent(bar1.m_hWnd), pTop->m_hWnd);

    RECT rcClient;
    frame.GetClientRect(&rcClient);
    int cx = rcClient.right, cy = rcClient.bottom;
    RECT rcStatus = ChildRect(frame, status);
    // Top: one row as thick as its thickest bar, bars side by side.
    ExpectRect(ChildRect(frame, *pTop), 0, 0, cx, 30);
    ExpectRect(ChildRect(*pTop, bar1), 0, 0, 120, 24);
    ExpectRect(ChildRect(*pTop, bar2), 120, 0, 200, 30);
    // Bottom: just above the status bar (made first, so outermost).
    ExpectRect(ChildRect(frame, *pBottom), 0, rcStatus.top - 20, cx, rcStatus.top);
    EXPECT_EQ(rcStatus.bottom, cy);
    // Left: between top and bottom.
    ExpectRect(ChildRect(frame, *pLeft), 0, 30, 40, rcStatus.top - 20);
    ExpectRect(ChildRect(*pLeft, side), 0, 0, 40, 60);
    // The view gets the rest; the empty right side takes nothing.
    ExpectRect(ChildRect(frame, pane), 40, 30, cx, rcStatus.top - 20);

    // Hiding the thickest bar makes its row thinner.
    frame.ShowControlBar(&bar2, FALSE, FALSE);
    ExpectRect(ChildRect(frame, *pTop), 0, 0, cx, 24);
    EXPECT_EQ(ChildRect(frame, pane).top, 24);
    // The last bar of a side gone: the side takes no space.
    bar3.DestroyWindow();
    EXPECT_EQ(pBottom->GetDockedCount(), 0);
    ASSERT_EQ(pBottom->m_arrBars.GetSize(), 1);
    frame.RecalcLayout();
    EXPECT_EQ(ChildRect(frame, pane).bottom, rcStatus.top);
    frame.DestroyWindow();
}

TEST(BarDock, FloatingFrameHoldsTheBarUntilItDocksAgain)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Schwebend"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    CFixedBar bar(150, 28);
    ASSERT_TRUE(bar.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame,
                             AFX_IDW_CONTROLBAR_FIRST + 40));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&bar);
    frame.RecalcLayout();
    auto* pTop = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    ASSERT_NE(pTop, nullptr);
    RECT rcTop;
    pTop->GetWindowRect(&rcTop);
    EXPECT_EQ(rcTop.bottom - rcTop.top, 28);

    frame.FloatControlBar(&bar, CPoint(200, 150));
    EXPECT_TRUE(bar.IsFloating());
    ASSERT_NE(bar.m_pDockBar, nullptr);
    EXPECT_TRUE(bar.m_pDockBar->m_bFloating);
    EXPECT_EQ(bar.m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_FLOAT);
    HWND hMini = ::GetParent(bar.m_pDockBar->m_hWnd);
    auto* pMini = static_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(hMini));
    ASSERT_NE(pMini, nullptr);
    EXPECT_TRUE(pMini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_EQ(::GetWindow(hMini, GW_OWNER), frame.m_hWnd);
    EXPECT_TRUE(pMini->GetExStyle() & WS_EX_TOOLWINDOW);
    RECT rcMini, rcClient;
    pMini->GetWindowRect(&rcMini);
    EXPECT_EQ(rcMini.left, 200);
    EXPECT_EQ(rcMini.top, 150);
    pMini->GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.right, 150);
    EXPECT_EQ(rcClient.bottom, 28);
    // Commands still go to the frame it came from.
    EXPECT_EQ(bar.GetOwner(), &frame);
    // The side it left takes no space now.
    pTop->GetWindowRect(&rcTop);
    EXPECT_EQ(rcTop.bottom - rcTop.top, 0);

    // Hidden, the bar takes its floating frame with it; shown, it brings it back.
    EXPECT_TRUE(pMini->IsWindowVisible());
    frame.ShowControlBar(&bar, FALSE, FALSE);
    EXPECT_FALSE(pMini->IsWindowVisible());
    frame.ShowControlBar(&bar, TRUE, FALSE);
    EXPECT_TRUE(pMini->IsWindowVisible());
    EXPECT_TRUE(bar.IsWindowVisible());

    // Docked again: the floating frame goes.
    frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame.RecalcLayout();
    EXPECT_FALSE(::IsWindow(hMini));
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(bar.m_pDockBar, pTop);
    pTop->GetWindowRect(&rcTop);
    EXPECT_EQ(rcTop.bottom - rcTop.top, 28);
    frame.DestroyWindow();
}

TEST(BarDock, ArrangementIsSavedAndRestored)
{
    ::RegDeleteTree(HKEY_CURRENT_USER, "Software\\VelkTestFirma");
    ::RegDeleteKey(HKEY_CURRENT_USER, "Software\\VelkTestFirma");
    CWinApp app(_T("VelkDockTest"));
    char szCmd[] = "";
    AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_HIDE);
    app.SetRegistryKey("VelkTestFirma");

    auto makeFrame = [](CDockFrame& frame, CFixedBar& a, CFixedBar& b, CFixedBar& c) {
        ASSERT_TRUE(frame.Create(nullptr, _T("Zustand"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
        frame.EnableDocking(CBRS_ALIGN_ANY);
        UINT nID = AFX_IDW_CONTROLBAR_FIRST + 50;
        for (CFixedBar* p : {&a, &b, &c}) {
            ASSERT_TRUE(p->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame, nID++));
            p->EnableDocking(CBRS_ALIGN_ANY);
            frame.DockControlBar(p); // each in a row of its own at the top
        }
    };
    {
        CDockFrame frame;
        CFixedBar a(100, 20), b(60, 22), c(80, 18);
        makeFrame(frame, a, b, c);
        // c to the left, hidden; then a joins b's row: top is { b, a } in one row.
        frame.DockControlBar(&c, AFX_IDW_DOCKBAR_LEFT);
        frame.ShowControlBar(&c, FALSE, FALSE);
        auto* pTop = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
        pTop->DockControlBarInLastRow(&a);
        ASSERT_EQ(pTop->m_arrBars.GetSize(), 4);
        EXPECT_EQ(pTop->m_arrBars[1], &b);
        EXPECT_EQ(pTop->m_arrBars[2], &a);
        frame.SaveBarState("Leisten");
        frame.DestroyWindow();
    }
    // The profile: 4 sides, then the 3 bars; the top side lists b, a and the row end.
    const UINT idA = AFX_IDW_CONTROLBAR_FIRST + 50, idB = idA + 1, idC = idA + 2;
    EXPECT_EQ(app.GetProfileInt("Leisten-Summary", "Bars", 0), 7u);
    EXPECT_EQ(app.GetProfileInt("Leisten-Bar0", "BarID", 0), (UINT)AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(app.GetProfileInt("Leisten-Bar0", "Bars", 0), 3u);
    EXPECT_EQ(app.GetProfileInt("Leisten-Bar0", "Bar#0", 0), idB);
    EXPECT_EQ(app.GetProfileInt("Leisten-Bar0", "Bar#1", 0), idA);
    EXPECT_EQ(app.GetProfileInt("Leisten-Bar0", "Bar#2", 9), 0u);
    EXPECT_EQ(app.GetProfileInt("Leisten-Bar2", "BarID", 0), (UINT)AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(app.GetProfileInt("Leisten-Bar2", "Bar#0", 0), idC);
    EXPECT_EQ(app.GetProfileInt("Leisten-Bar6", "BarID", 0), idC);
    EXPECT_EQ(app.GetProfileInt("Leisten-Bar6", "Visible", 1), 0u);
    {
        CDockFrame frame;
        CFixedBar a(100, 20), b(60, 22), c(80, 18);
        makeFrame(frame, a, b, c);
        frame.LoadBarState("Leisten");
        frame.RecalcLayout();
        auto* pTop = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
        auto* pLeft = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_LEFT));
        EXPECT_EQ(c.m_pDockBar, pLeft);
        EXPECT_FALSE(c.GetStyle() & WS_VISIBLE);
        ASSERT_EQ(pTop->m_arrBars.GetSize(), 4);
        EXPECT_EQ(pTop->m_arrBars[1], &b);
        EXPECT_EQ(pTop->m_arrBars[2], &a);
        EXPECT_EQ(pLeft->FindBar(&c), 1);
        // One row: both bars on the same line.
        RECT ra, rb;
        a.GetWindowRect(&ra);
        b.GetWindowRect(&rb);
        EXPECT_EQ(ra.top, rb.top);
        EXPECT_EQ(ra.left, rb.right);
        frame.DestroyWindow();
    }
    // A profile that is not ours gives nothing to apply, and no crash.
    app.WriteProfileInt("Kaputt-Summary", "Bars", 100000);
    CDockState state;
    state.LoadState("Kaputt");
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 0);
    ::RegDeleteTree(HKEY_CURRENT_USER, "Software\\VelkTestFirma");
    ::RegDeleteKey(HKEY_CURRENT_USER, "Software\\VelkTestFirma");
}

TEST(BarDock, DraggingDocksOnASideOrFloats)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Ziehen"), WS_OVERLAPPEDWINDOW, CRect(50, 50, 650, 450)));
    frame.ShowWindow(SW_SHOWNOACTIVATE);
    frame.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    CFixedBar bar(150, 24);
    ASSERT_TRUE(bar.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame,
                             AFX_IDW_CONTROLBAR_FIRST + 60));
    bar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    ASSERT_NE(bar.m_pDockContext, nullptr);
    frame.DockControlBar(&bar);
    frame.RecalcLayout();
    auto* pTop = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    auto* pBottom = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));
    ASSERT_EQ(bar.m_pDockBar, pTop);

    RECT rcClient;
    frame.GetClientRect(&rcClient);
    frame.ClientToScreen(&rcClient);
    // Drags the bar by (5, 5) of it to the screen point 'to'; the mouse
    // messages wait in the queue for the tracking loop.
    auto drag = [&](POINT to, UINT endMsg) {
        RECT rcBar;
        bar.GetWindowRect(&rcBar);
        POINT start = {rcBar.left + 5, rcBar.top + 5};
        POINT rel = to;
        ::ScreenToClient(bar.m_hWnd, &rel);
        bar.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rel.x, rel.y));
        if (endMsg == WM_KEYDOWN)
            bar.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        else
            bar.PostMessage(endMsg, 0, MAKELPARAM(rel.x, rel.y));
        bar.m_pDockContext->StartDrag(CPoint(start));
        EXPECT_NE(::GetCapture(), bar.m_hWnd);
        EXPECT_FALSE(bar.m_pDockContext->m_bDragging);
    };

    // Escape: nothing changes.
    drag(POINT{rcClient.left + 100, rcClient.bottom - 3}, WM_KEYDOWN);
    EXPECT_EQ(bar.m_pDockBar, pTop);
    // Dropped at the frame's bottom edge: docked at the bottom.
    drag(POINT{rcClient.left + 100, rcClient.bottom - 3}, WM_LBUTTONUP);
    EXPECT_EQ(bar.m_pDockBar, pBottom);
    EXPECT_EQ(pTop->GetDockedCount(), 0);
    // Dropped in the middle: floating there.
    POINT mid = {(rcClient.left + rcClient.right) / 2, (rcClient.top + rcClient.bottom) / 2};
    drag(mid, WM_LBUTTONUP);
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_EQ(pBottom->GetDockedCount(), 0);
    RECT rcMini;
    bar.GetParentOwner()->GetWindowRect(&rcMini);
    EXPECT_EQ(rcMini.left, mid.x - 5);
    EXPECT_EQ(rcMini.top, mid.y - 5);

    // Double click: back to the side it was docked on last.
    HWND hMini = bar.GetParentOwner()->m_hWnd;
    bar.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(bar.m_pDockBar, pBottom);
    EXPECT_FALSE(::IsWindow(hMini));
    // And again: floating where it floated before.
    bar.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(bar.IsFloating());
    bar.GetParentOwner()->GetWindowRect(&rcMini);
    EXPECT_EQ(rcMini.left, mid.x - 5);
    frame.DestroyWindow();
}

TEST(BarDock, AFloatingBarKeepsItsPlaceInTheRowItLeft)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Platz"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    CFixedBar a(100, 20), b(60, 22), c(80, 18);
    const UINT idA = AFX_IDW_CONTROLBAR_FIRST + 70;
    UINT nID = idA;
    for (CFixedBar* p : {&a, &b, &c}) {
        ASSERT_TRUE(p->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame, nID++));
        p->EnableDocking(CBRS_ALIGN_ANY);
    }
    auto* pTop = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    ASSERT_NE(pTop, nullptr);
    frame.DockControlBar(&a);
    pTop->DockControlBarInLastRow(&b);
    frame.DockControlBar(&c);
    frame.RecalcLayout();
    // { null, a, b, null, c, null }: a floats and leaves its id in its place.
    frame.FloatControlBar(&a, CPoint(300, 200));
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 6);
    EXPECT_EQ(pTop->m_arrBars[1], (void*)(UINT_PTR)idA);
    EXPECT_TRUE(CDockBar::IsPlaceHolder(pTop->m_arrBars[1]));
    EXPECT_EQ(pTop->GetDockedBar(1), nullptr);
    EXPECT_EQ(pTop->GetDockedBar(2), &b);
    EXPECT_EQ(pTop->GetDockedCount(), 2);
    EXPECT_EQ(pTop->GetDockedVisibleCount(), 2);
    // The kept place takes no room: b moves to the start of the row.
    frame.RecalcLayout();
    EXPECT_EQ(ChildRect(*pTop, b).left, 0);
    ExpectRect(ChildRect(frame, *pTop), 0, 0, ChildRect(frame, *pTop).right, 22 + 18);
    // Saved, the kept place is no bar.
    CDockState state;
    frame.GetDockState(state);
    bool bTopSeen = false;
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (pInfo->m_nBarID != AFX_IDW_DOCKBAR_TOP)
            continue;
        bTopSeen = true;
        ASSERT_EQ(pInfo->m_arrBarID.GetSize(), 4);
        EXPECT_EQ(pInfo->m_arrBarID[0], (DWORD)idA + 1);
        EXPECT_EQ(pInfo->m_arrBarID[1], 0u);
        EXPECT_EQ(pInfo->m_arrBarID[2], (DWORD)idA + 2);
    }
    EXPECT_TRUE(bTopSeen);
    // Docked back without a place of its own: where it was.
    frame.DockControlBar(&a, AFX_IDW_DOCKBAR_TOP);
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 6);
    EXPECT_EQ(pTop->m_arrBars[1], &a);
    EXPECT_EQ(pTop->m_arrBars[2], &b);
    frame.RecalcLayout();
    EXPECT_EQ(ChildRect(*pTop, b).left, 100);
    // Floated again and docked at a chosen place: the kept place goes.
    frame.FloatControlBar(&a, CPoint(300, 200));
    RECT rc;
    c.GetWindowRect(&rc);
    ::OffsetRect(&rc, 200, 0);
    frame.DockControlBar(&a, AFX_IDW_DOCKBAR_TOP, &rc);
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 6);
    EXPECT_EQ(pTop->m_arrBars[1], &b);
    EXPECT_EQ(pTop->m_arrBars[3], &c);
    EXPECT_EQ(pTop->m_arrBars[4], &a);
    frame.DestroyWindow();
}
