// Bars of dynamic size (CBRS_SIZE_DYNAMIC): laid out through CalcDynamicLayout
// when docked, floating and while the floating frame is sized; and dragging
// with Ctrl held, which floats the bar wherever it is dropped.
#include <afxwin.h>
#include <afxext.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Twelve 20 x 20 buttons that wrap into rows.
class CWrapBar : public CControlBar
{
public:
    // Mode word of each CalcDynamicLayout call, in call order. Tests clear it before a step so
    // that what they find comes from that step alone.
    std::vector<DWORD> modes;
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? CSize(240, 20) : CSize(20, 240); }
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override
    {
        modes.push_back(dwMode);
        // Docked, nLength is ignored: the bar is one row of 12 buttons, 240 x 20, or one column,
        // 20 x 240.
        if (dwMode & (LM_HORZDOCK | LM_VERTDOCK))
            return CalcFixedLayout(FALSE, (dwMode & LM_HORZDOCK) != 0);
        int nPerRow;
        if (dwMode & LM_LENGTHY) {
            // With LM_LENGTHY nLength is a height. Rows are rounded down but never below 1,
            // buttons per row rounded up: 65 gives 3 rows of 4, 10 gives 1 row of 12.
            int nRows = max(1, nLength / 20);
            nPerRow = (12 + nRows - 1) / nRows;
        } else {
            // Here the length is a width: the stored one for LM_MRUWIDTH, else nLength. 125 / 20
            // gives 6 per row. The lower bound of 1 also keeps the division below from dividing by
            // zero.
            int cx = (dwMode & LM_MRUWIDTH) ? (int)m_nMRUWidth : nLength;
            nPerRow = min(12, max(1, cx / 20));
        }
        // The size snaps to whole buttons and is computed from nPerRow alone, so the height can
        // come out smaller than asked: 100 allows 5 rows, needs 3 per row, and 12 buttons then
        // fill only 4 rows, 60 x 80.
        CSize size(nPerRow * 20, ((12 + nPerRow - 1) / nPerRow) * 20);
        // Only a committing call changes the remembered width. Plain queries leave it alone, so
        // asking for a size does not alter how the bar floats next time.
        if (dwMode & LM_COMMIT)
            m_nMRUWidth = (UINT)size.cx;
        return size;
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    // Compares the whole mode word, not single bits: a recorded LM_HORZ | LM_HORZDOCK does not
    // answer a question for LM_HORZDOCK.
    bool Asked(DWORD dwMode) const
    {
        for (DWORD m : modes)
            if (m == dwMode)
                return true;
        return false;
    }
};

// The counterpart to CWrapBar: one size for both orientations, and the tests never give it
// CBRS_SIZE_DYNAMIC.
class CFixedBar : public CControlBar
{
public:
    CSize CalcFixedLayout(BOOL, BOOL) override { return CSize(150, 24); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class CDockFrame : public CFrameWnd
{
public:
    // The frames live on the test's stack, so the base version, which deletes the object, must not
    // run.
    void PostNcDestroy() override {}
};

// Outer size, with borders and caption where the window has them.
CSize WindowSize(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return CSize(rc.right - rc.left, rc.bottom - rc.top);
}

// A client rectangle starts at (0, 0), so right and bottom are already the width and height.
CSize ClientSize(HWND hWnd)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    return CSize(rc.right, rc.bottom);
}

// Drags bar by (5, 5) of it to the screen point 'to': the queued messages are
// read by the tracking loop of StartDrag.
void Drag(CControlBar& bar, POINT to, std::vector<MSG> between, UINT endMsg, WPARAM endFlags)
{
    RECT rcBar;
    bar.GetWindowRect(&rcBar);
    // The grip point decides where a floating bar lands: its frame's left and top end up 5 less
    // than the drop point.
    POINT start = {rcBar.left + 5, rcBar.top + 5};
    // Mouse messages carry client coordinates of the window they are posted to, while StartDrag is
    // given its start point in screen coordinates.
    POINT rel = to;
    ::ScreenToClient(bar.m_hWnd, &rel);
    // The move carries Ctrl if the drop will, so the drag sees the same key state from its first
    // message to its last.
    bar.PostMessage(WM_MOUSEMOVE, MK_LBUTTON | (endFlags & MK_CONTROL), MAKELPARAM(rel.x, rel.y));
    for (const MSG& msg : between)
        bar.PostMessage(msg.message, msg.wParam, msg.lParam);
    // WM_KEYDOWN as endMsg stands for cancelling with Escape; any other message ends the drag at
    // the target point.
    if (endMsg == WM_KEYDOWN)
        bar.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    else
        bar.PostMessage(endMsg, endFlags, MAKELPARAM(rel.x, rel.y));
    // Comes last because it does not return until the drag ends: the message that ends it must
    // already be in the queue.
    bar.m_pDockContext->StartDrag(CPoint(start));
}

} // namespace

TEST(BarDynamic, DockedAndFloatingSizesComeFromCalcDynamicLayout)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Dynamisch"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    CWrapBar bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame,
                             AFX_IDW_CONTROLBAR_FIRST + 50));
    // The flag is added to the current style so that the bar's other style bits survive.
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_SIZE_DYNAMIC);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    bar.m_nMRUWidth = 80;

    frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame.RecalcLayout();
    EXPECT_TRUE(bar.Asked(LM_HORZ | LM_HORZDOCK));
    EXPECT_EQ(WindowSize(bar.m_hWnd), CSize(240, 20));

    // Docking at the top has recorded LM_HORZ | LM_HORZDOCK; without clearing, the check below
    // that this mode was not asked for would fail.
    bar.modes.clear();
    frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    frame.RecalcLayout();
    EXPECT_TRUE(bar.Asked(LM_VERTDOCK));
    EXPECT_FALSE(bar.Asked(LM_HORZ | LM_HORZDOCK));
    EXPECT_EQ(WindowSize(bar.m_hWnd), CSize(20, 240));

    // Floating: at its most recent width (80: four buttons in three rows),
    // horizontally even when asked for a vertical frame, in a sizable frame.
    bar.modes.clear();
    frame.FloatControlBar(&bar, CPoint(100, 100), CBRS_ALIGN_LEFT);
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_TRUE(bar.Asked(LM_HORZ | LM_MRUWIDTH));
    EXPECT_TRUE(bar.m_pDockBar->m_dwStyle & CBRS_ALIGN_TOP);
    // The bar's parent is a floating dock bar, and that one's parent is the mini frame.
    HWND hMini = ::GetParent(bar.m_pDockBar->m_hWnd);
    EXPECT_TRUE(::GetWindowLongPtr(hMini, GWL_STYLE) & WS_THICKFRAME);
    EXPECT_EQ(ClientSize(hMini), CSize(80, 60));
    EXPECT_EQ(WindowSize(bar.m_hWnd), CSize(80, 60));

    // A bar of fixed size floats in a frame without sizing border.
    CFixedBar fixed;
    ASSERT_TRUE(fixed.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame,
                               AFX_IDW_CONTROLBAR_FIRST + 51));
    fixed.EnableDocking(CBRS_ALIGN_ANY);
    frame.FloatControlBar(&fixed, CPoint(300, 100));
    HWND hFixedMini = ::GetParent(fixed.m_pDockBar->m_hWnd);
    EXPECT_FALSE(::GetWindowLongPtr(hFixedMini, GWL_STYLE) & WS_THICKFRAME);
    EXPECT_EQ(ClientSize(hFixedMini), CSize(150, 24));
    frame.DestroyWindow();
}

TEST(BarDynamic, SizingTheFloatingFrameCommitsTheBarsLayout)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Groesse"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    CWrapBar bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame,
                             AFX_IDW_CONTROLBAR_FIRST + 52));
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_SIZE_DYNAMIC);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    bar.m_nMRUWidth = 80;
    frame.FloatControlBar(&bar, CPoint(200, 150));
    HWND hMini = ::GetParent(bar.m_pDockBar->m_hWnd);
    RECT rcStart;
    ::GetWindowRect(hMini, &rcStart);
    // WM_SIZING works on window rectangles, the cases give client sizes; this difference converts
    // between the two.
    CSize sizeNc = WindowSize(hMini) - ClientSize(hMini);

    struct Case
    {
        UINT nSide;
        int nClient; // the width (sides) or height (top, bottom) the user drags to
        // The mode expected in the first layout call: dragging a top or bottom edge adds
        // LM_LENGTHY, since the length is then a height.
        DWORD dwMode;
        CSize sizeExpected; // the client size the frame takes
    };
    const Case cases[] = {
        {WMSZ_RIGHT, 125, LM_HORZ | LM_COMMIT, CSize(120, 40)},             // six per row
        {WMSZ_LEFT, 245, LM_HORZ | LM_COMMIT, CSize(240, 20)},              // one row
        {WMSZ_BOTTOM, 65, LM_HORZ | LM_LENGTHY | LM_COMMIT, CSize(80, 60)}, // three rows
        {WMSZ_TOP, 10, LM_HORZ | LM_LENGTHY | LM_COMMIT, CSize(240, 20)},   // at least one row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSide);
        RECT rcNow;
        ::GetWindowRect(hMini, &rcNow);
        // A copy, because the WM_SIZING handler rewrites rc in place; rcNow keeps the old edges
        // for comparison. Each case starts from the size the previous one left.
        RECT rc = rcNow;
        if (c.nSide == WMSZ_RIGHT)
            rc.right = rc.left + c.nClient + sizeNc.cx;
        else if (c.nSide == WMSZ_LEFT)
            rc.left = rc.right - c.nClient - sizeNc.cx;
        else if (c.nSide == WMSZ_BOTTOM)
            rc.bottom = rc.top + c.nClient + sizeNc.cy;
        else
            rc.top = rc.bottom - c.nClient - sizeNc.cy;
        bar.modes.clear();
        ::SendMessage(hMini, WM_SIZING, c.nSide, (LPARAM)&rc);
        ASSERT_FALSE(bar.modes.empty());
        // Only the first call is pinned down; the handler may ask again afterwards.
        EXPECT_EQ(bar.modes[0], c.dwMode);
        EXPECT_EQ(CSize(rc.right - rc.left, rc.bottom - rc.top), c.sizeExpected + sizeNc);
        // The edges not dragged stay.
        if (c.nSide == WMSZ_LEFT)
            EXPECT_EQ(rc.right, rcNow.right);
        else
            EXPECT_EQ(rc.left, rcNow.left);
        if (c.nSide == WMSZ_TOP)
            EXPECT_EQ(rc.bottom, rcNow.bottom);
        else
            EXPECT_EQ(rc.top, rcNow.top);
        // Dragging a height commits a width too: the top case, pulled to 10 high, leaves 240 here.
        EXPECT_EQ(bar.m_nMRUWidth, (UINT)c.sizeExpected.cx);
        // The system applies the rectangle; the frame's layout keeps it.
        ::SetWindowPos(hMini, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(ClientSize(hMini), c.sizeExpected);
        EXPECT_EQ(WindowSize(bar.m_hWnd), c.sizeExpected);
    }
    frame.DestroyWindow();
}

TEST(BarDynamic, CtrlWhileDraggingFloatsTheBar)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Strg"), WS_OVERLAPPEDWINDOW, CRect(50, 50, 650, 450)));
    frame.ShowWindow(SW_SHOWNOACTIVATE);
    frame.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    CFixedBar bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame,
                             AFX_IDW_CONTROLBAR_FIRST + 53));
    bar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    frame.DockControlBar(&bar);
    frame.RecalcLayout();
    auto* pTop = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    ASSERT_EQ(bar.m_pDockBar, pTop);
    RECT rcClient;
    frame.GetClientRect(&rcClient);
    frame.ClientToScreen(&rcClient);
    // In screen coordinates, 3 pixels inside the client area's bottom edge, close enough to count
    // as over the bottom side.
    POINT bottom = {rcClient.left + 100, rcClient.bottom - 3};
    CDockContext* pContext = bar.m_pDockContext;

    // Over the bottom side the outline docks; Ctrl pressed there floats it,
    // released again docks it (the drag is cancelled to read the state).
    const MSG ctrlDown = {nullptr, WM_KEYDOWN, VK_CONTROL, 0, 0, {}};
    // The window handle stays null because Drag takes only message, wParam and lParam and posts
    // them to the bar.
    const MSG ctrlUp = {nullptr, WM_KEYUP, VK_CONTROL, 0, 0, {}};
    struct Case
    {
        std::vector<MSG> keys;
        DWORD dwOver;
    };
    const Case cases[] = {
        {{}, CBRS_ALIGN_BOTTOM},
        {{ctrlDown}, 0},
        {{ctrlDown, ctrlUp}, CBRS_ALIGN_BOTTOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        // No flags are passed, so Ctrl reaches the drag through the key messages alone. The
        // context still holds its last state after Escape.
        Drag(bar, bottom, c.keys, WM_KEYDOWN, 0);
        EXPECT_EQ(pContext->m_dwOverDockStyle, c.dwOver);
        // In these cases no side is found only when Ctrl is down, so a zero dwOver and a forced
        // floating frame go together.
        EXPECT_EQ(pContext->m_bForceFrame, c.dwOver == 0);
        EXPECT_EQ(bar.m_pDockBar, pTop); // cancelled: nothing moved
    }

    // Dropped on the bottom side with Ctrl held: it floats there.
    Drag(bar, bottom, {}, WM_LBUTTONUP, MK_CONTROL);
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_EQ(pTop->GetDockedCount(), 0);
    RECT rcMini;
    bar.GetParentOwner()->GetWindowRect(&rcMini);
    // The bar was gripped 5 pixels in from its corner, so the frame's corner lies that far left of
    // and above the drop point.
    EXPECT_EQ(rcMini.left, bottom.x - 5);
    EXPECT_EQ(rcMini.top, bottom.y - 5);
    // Without Ctrl the same drop docks it at the bottom.
    Drag(bar, bottom, {}, WM_LBUTTONUP, 0);
    EXPECT_FALSE(bar.IsFloating());
    // This drag began from the floating position; Drag reads the bar's rectangle anew each time,
    // so the same target still works.
    EXPECT_EQ(bar.m_pDockBar, frame.GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));
    frame.DestroyWindow();
}

TEST(BarDynamic, DragOutlinesAreTheBarsDockedAndFloatingSizes)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Umriss"), WS_OVERLAPPEDWINDOW, CRect(50, 50, 650, 450)));
    frame.ShowWindow(SW_SHOWNOACTIVATE);
    frame.EnableDocking(CBRS_ALIGN_ANY);
    CWrapBar bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame,
                             AFX_IDW_CONTROLBAR_FIRST + 54));
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_SIZE_DYNAMIC);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    bar.m_nMRUWidth = 80;
    frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame.RecalcLayout();
    RECT rcClient;
    frame.GetClientRect(&rcClient);
    frame.ClientToScreen(&rcClient);
    CDockContext* pContext = bar.m_pDockContext;

    struct Case
    {
        POINT to;
        DWORD dwOver;
        CSize size;
    };
    // One point for each kind of outline: a horizontal strip, a vertical strip, and over no side
    // the floating size, where the stored width of 80 gives 4 buttons in 3 rows.
    const Case cases[] = {
        {{rcClient.left + 100, rcClient.bottom - 3}, CBRS_ALIGN_BOTTOM, CSize(240, 20)},
        {{rcClient.left + 3, rcClient.top + 150}, CBRS_ALIGN_LEFT, CSize(20, 240)},
        {{rcClient.left + 250, rcClient.top + 150}, 0, CSize(80, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwOver);
        Drag(bar, c.to, {}, WM_KEYDOWN, 0);
        EXPECT_EQ(pContext->m_dwOverDockStyle, c.dwOver);
        // The last outline outlives the cancelled drag. For the floating case it is the size of
        // the bar, without the mini frame's borders.
        EXPECT_EQ(pContext->m_rectLast.Size(), c.size);
    }
    // Dropped in the middle: it floats at the size of its outline.
    Drag(bar, cases[2].to, {}, WM_LBUTTONUP, 0);
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_EQ(ClientSize(bar.GetParentOwner()->m_hWnd), CSize(80, 60));
    frame.DestroyWindow();
}

// A floating frame that keeps an extra border of its own around the bars.
class CWideBorderMiniFrame : public CMiniDockFrameWnd
{
    // The frame creates its floating windows from a runtime class, which requires dynamic
    // creation.
    DECLARE_DYNCREATE(CWideBorderMiniFrame)
public:
    enum
    {
        EXTRA = 7
    };
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder) override
    {
        // The base adds the normal borders first; the inflation then adds 7 on each side, 14 to
        // both width and height.
        CMiniDockFrameWnd::CalcWindowRect(lpClientRect, nAdjustType);
        ::InflateRect(lpClientRect, EXTRA, EXTRA);
    }
};
IMPLEMENT_DYNCREATE(CWideBorderMiniFrame, CMiniDockFrameWnd)

TEST(BarDynamic, FloatingFrameSizeComesFromItsCalcWindowRect)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Rahmen"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    // Set after EnableDocking, which in MFC puts the standard mini frame class into this field,
    // and before FloatControlBar, which creates the frame from it.
    frame.m_pFloatingFrameClass = RUNTIME_CLASS(CWideBorderMiniFrame);
    CFixedBar fixed;
    ASSERT_TRUE(fixed.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame,
                               AFX_IDW_CONTROLBAR_FIRST + 52));
    fixed.EnableDocking(CBRS_ALIGN_ANY);
    frame.FloatControlBar(&fixed, CPoint(300, 100));
    HWND hMini = ::GetParent(fixed.m_pDockBar->m_hWnd);
    // The permanent map holds only attached objects, so this tests the class really created and
    // not a temporary wrapper.
    ASSERT_TRUE(CWnd::FromHandlePermanent(hMini)->IsKindOf(RUNTIME_CLASS(CWideBorderMiniFrame)));
    // The expected size is worked out independently: the system's borders for a 150 x 24 client
    // area with the frame's actual styles, then EXTRA twice in each direction.
    RECT rcSystem = {0, 0, 150, 24};
    ::AdjustWindowRectEx(&rcSystem, (DWORD)::GetWindowLongPtr(hMini, GWL_STYLE), FALSE,
                         (DWORD)::GetWindowLongPtr(hMini, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
    EXPECT_EQ(WindowSize(hMini), CSize(rcSystem.right - rcSystem.left + 2 * CWideBorderMiniFrame::EXTRA,
                                       rcSystem.bottom - rcSystem.top + 2 * CWideBorderMiniFrame::EXTRA));
    frame.DestroyWindow();
}
