// The dock layer on real windows: toolkit docking of a frame, docking on the
// four sides in circles, floating and docking back, nested containers, and
// dragging with the real pointer.
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/ExtStatusControlBar.h"
#include "toolkit/bars/tests/DockTestUtil.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/tests/PaintTestUtil.h"
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/DibCanvas.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <commctrl.h>
#include <string>
#include <vector>

using namespace DockTest;

TEST(Dock, FrameEnableDockingReplacesThePlatformDockBars)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true));
    const UINT ids[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
    for (UINT nID : ids) {
        CControlBar* p = frame.GetControlBar(nID);
        ASSERT_TRUE(p != NULL);
        EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CExtDockOuterBar))) << nID;
        EXPECT_EQ(static_cast<CExtDockBar*>(p)->GetCircleNo(), 0u);
        TCHAR szClass[64] = {};
        ::GetClassName(p->m_hWnd, szClass, 64);
        EXPECT_STREQ(szClass, _T("Lumbra-DockBar"));
    }
    EXPECT_TRUE(frame.m_pFloatingFrameClass == RUNTIME_CLASS(CExtMiniDockFrameWnd));
    // Enabling again keeps the toolkit's dock bars.
    CControlBar* pTop = frame.GetControlBar(AFX_IDW_DOCKBAR_TOP);
    EXPECT_TRUE(CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true));
    EXPECT_EQ(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP), pTop);
    frame.DestroyWindow();

    // Only the top side: the top dock bar is replaced, the bottom side fails.
    CDockFrame frame2;
    ASSERT_TRUE(frame2.CreateFrame());
    EXPECT_FALSE(CExtControlBar::FrameEnableDocking(&frame2, CBRS_ALIGN_TOP, true));
    EXPECT_TRUE(frame2.GetControlBar(AFX_IDW_DOCKBAR_TOP)->IsKindOf(RUNTIME_CLASS(CExtDockOuterBar)));
    EXPECT_TRUE(frame2.GetControlBar(AFX_IDW_DOCKBAR_BOTTOM) == NULL);
    frame2.DestroyWindow();
}

TEST(Dock, BarsDockOnEachSideInCircles)
{
    CDockFixture f;
    CExtControlBar left, top, right, bottom;
    ASSERT_TRUE(f.AddBar(left, 4001, _T("Links"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.AddBar(top, 4002, _T("Oben"), AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(f.AddBar(right, 4003, _T("Rechts"), AFX_IDW_DOCKBAR_RIGHT));
    ASSERT_TRUE(f.AddBar(bottom, 4004, _T("Unten"), AFX_IDW_DOCKBAR_BOTTOM));
    f.Layout();
    EXPECT_TRUE(left.IsDockedAtLeft());
    EXPECT_TRUE(top.IsDockedAtTop());
    EXPECT_TRUE(right.IsDockedAtRight());
    EXPECT_TRUE(bottom.IsDockedAtBottom());
    // Each later bar went into a new outer circle: the last docked is outermost.
    EXPECT_EQ(CircleOf(bottom), 1u);
    EXPECT_EQ(CircleOf(right), 2u);
    EXPECT_EQ(CircleOf(top), 3u);
    EXPECT_EQ(CircleOf(left), 4u);
    CRect rcClient = f.ClientScreen();
    CRect rcB = WndRect(bottom), rcR = WndRect(right), rcT = WndRect(top), rcL = WndRect(left);
    // The bottom bar spans the whole width at the bottom.
    EXPECT_EQ(rcB.left, rcClient.left);
    EXPECT_EQ(rcB.right, rcClient.right);
    EXPECT_EQ(rcB.bottom, rcClient.bottom);
    // The right bar stands above it at the right edge.
    EXPECT_EQ(rcR.right, rcClient.right);
    EXPECT_EQ(rcR.bottom, rcB.top);
    EXPECT_EQ(rcR.top, rcClient.top);
    // The top bar runs between the left edge and the right bar.
    EXPECT_EQ(rcT.top, rcClient.top);
    EXPECT_EQ(rcT.left, rcClient.left);
    EXPECT_EQ(rcT.right, rcR.left);
    // The left bar lies inside all of them.
    EXPECT_EQ(rcL.left, rcClient.left);
    EXPECT_EQ(rcL.top, rcT.bottom);
    EXPECT_EQ(rcL.bottom, rcB.top);
    EXPECT_EQ(rcT.Height(), top.m_sizeHorzDock.cy);
    EXPECT_EQ(rcL.Width(), left.m_sizeVertDock.cx);
    // Two bars docked into one circle's side share it in rows.
    CExtControlBar second;
    ASSERT_TRUE(f.CreateBar(second, 4005, _T("Zweite")));
    ASSERT_TRUE(second.DockControlBarIntoRow(AFX_IDW_DOCKBAR_LEFT, 4, &f.frame, true));
    f.Layout();
    EXPECT_EQ(second.m_pDockBar, left.m_pDockBar);
    EXPECT_EQ(WndRect(second).left, rcL.right); // the next row lies further inside
    CExtDockBar* pLeftDock = static_cast<CExtDockBar*>(left.m_pDockBar);
    EXPECT_EQ(pLeftDock->FindBar(&left), 1);
    EXPECT_TRUE(pLeftDock->m_arrBars[2] == NULL);
    EXPECT_EQ(pLeftDock->FindBar(&second), 3);
}

TEST(Dock, EmptyCirclesAreRemovedAndRenumbered)
{
    CDockFixture f;
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 4011, _T("A"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.AddBar(b, 4012, _T("B"), AFX_IDW_DOCKBAR_TOP));
    f.Layout();
    EXPECT_EQ(CircleOf(b), 1u);
    EXPECT_EQ(CircleOf(a), 2u);
    b.FloatControlBar(300, 300);
    f.Layout();
    // Circle 1 became empty: the circle of A is number 1 now.
    EXPECT_EQ(CircleOf(a), 1u);
    CExtDockBar* pOuter = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(pOuter->m_pInnerCircleBar != NULL);
    EXPECT_TRUE(pOuter->m_pInnerCircleBar->m_pInnerCircleBar == NULL);
    EXPECT_EQ(CExtDockBar::FindCircleDockBar(&f.frame, 1, AFX_IDW_DOCKBAR_LEFT, false), a.m_pDockBar);
    EXPECT_TRUE(CExtDockBar::FindCircleDockBar(&f.frame, 2, AFX_IDW_DOCKBAR_LEFT, false) == NULL);
}

TEST(Dock, FloatAndDockBack)
{
    CDockFixture f;
    CExtControlBar bar, other;
    ASSERT_TRUE(f.AddBar(bar, 4021, _T("Schwimmend"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.AddBar(other, 4022, _T("Andere"), AFX_IDW_DOCKBAR_TOP));
    f.Layout();
    bar.m_sizeFloating = CSize(180, 140);
    bar.FloatControlBar(320, 260);
    f.Layout();
    Pump();
    ASSERT_TRUE(bar.IsFloating());
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, bar.GetParentFrame());
    ASSERT_TRUE(pMini != NULL);
    TCHAR szClass[64] = {};
    ::GetClassName(pMini->m_hWnd, szClass, 64);
    EXPECT_STREQ(szClass, _T("Lumbra-MiniDockFrameWnd"));
    EXPECT_TRUE((pMini->GetExStyle() & WS_EX_TOOLWINDOW) != 0);
    EXPECT_EQ(pMini->GetStyle() & (WS_CAPTION | WS_THICKFRAME), 0u);
    CRect rcMini = WndRect(*pMini);
    EXPECT_EQ(rcMini.TopLeft(), CPoint(320, 260));
    // The frame is the bar's floating size plus its own borders and caption.
    int fw, fh, ch;
    pMini->GetNcMetrics(fw, fh, ch);
    EXPECT_EQ(rcMini.Width(), 180 + 2 * fw);
    EXPECT_EQ(rcMini.Height(), 140 + 2 * fh + ch);
    EXPECT_EQ(WndRect(bar).Size(), CSize(180, 140));
    EXPECT_TRUE(pMini->IsWindowVisible());
    // The caption's close button sits at the frame's caption.
    CExtBarNcAreaButton* pClose = bar.GetNcAreaButton(0);
    ASSERT_TRUE(pClose != NULL);
    CRect rcCaption;
    EXPECT_TRUE(pClose->GetBarNcAreaInfo(&rcCaption));
    EXPECT_EQ(rcCaption.top, pMini->m_rcCaptionArea.top);
    // The view got the left side back.
    CRect rcClient = f.ClientScreen();
    EXPECT_EQ(WndRect(other).left, rcClient.left);
    // Docked back on the right side: the mini frame goes.
    HWND hMini = pMini->m_hWnd;
    ASSERT_TRUE(bar.DockControlBarAtSide(AFX_IDW_DOCKBAR_RIGHT, false));
    f.Layout();
    EXPECT_FALSE(::IsWindow(hMini));
    EXPECT_TRUE(bar.IsDockedAtRight());
    EXPECT_EQ(WndRect(bar).right, rcClient.right);
}

TEST(Dock, TwoBarsNestInAContainerAndItDissolves)
{
    CDockFixture f;
    CExtControlBar a, b;
    CRect rcA;
    // B docks into the lower half of A's place.
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4031, AFX_IDW_DOCKBAR_BOTTOM, &rcA);
    ASSERT_TRUE(pDyn != NULL);
    EXPECT_FALSE(b.IsFloating());
    EXPECT_EQ(WndRect(*pDyn), rcA);
    EXPECT_EQ(pDyn->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT); // stacks the two in a column
    CRect rcA2 = WndRect(a), rcB2 = WndRect(b);
    CRect rcDynClient;
    pDyn->GetClientRect(&rcDynClient);
    pDyn->ClientToScreen(&rcDynClient);
    EXPECT_EQ(rcA2.top, rcDynClient.top);
    EXPECT_EQ(rcA2.bottom, rcB2.top);
    EXPECT_EQ(rcB2.bottom, rcDynClient.bottom);
    EXPECT_EQ(rcA2.Width(), rcDynClient.Width());
    EXPECT_LE(abs(rcA2.Height() - rcB2.Height()), 1);
    // The container is no entry of the bars menu and lists its two bars.
    CArray<CExtControlBar*, CExtControlBar*> inner;
    pDyn->CollectInnerBars(inner);
    ASSERT_EQ(inner.GetSize(), 2);
    EXPECT_EQ(inner[0], &a);
    EXPECT_EQ(inner[1], &b);
    // B floats again: A takes the container's place and the container goes.
    HWND hDyn = pDyn->m_hWnd;
    b.FloatControlBar(500, 320);
    f.Layout();
    EXPECT_FALSE(::IsWindow(hDyn));
    EXPECT_TRUE(a.GetParentDynControlBar() == NULL);
    EXPECT_TRUE(a.IsDockedAtLeft());
    EXPECT_EQ(WndRect(a), rcA);
}

// A container's nested dock bar is aligned at the top with all borders
// whatever its id; the id lays the bars out in a column or side by side, and
// the bars inside take the nested dock bar's alignment.
TEST(Dock, ANestedDockBarIsAlignedAtTheTopAndItsIdGivesTheRows)
{
    const struct
    {
        UINT nSide, nID;
        bool bColumn;
    } cases[] = {{AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, true}, {AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_TOP, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSide);
        CDockFixture f;
        CExtControlBar a, b;
        CExtDynControlBar* pDyn = NestBeside(f, a, b, 4041, c.nSide);
        ASSERT_TRUE(pDyn != NULL);
        ASSERT_EQ((UINT)pDyn->GetDlgCtrlID(), c.nID);
        CExtDockDynBar* pNested = pDyn->m_pNestedDockBar;
        EXPECT_EQ(pNested->m_dwStyle & 0xFFFF, 0x2F00u);
        EXPECT_EQ(pNested->GetStyle() & 0xFFFF0000, 0x56000000u);
        EXPECT_EQ(pNested->IsHorzDockBar(), !c.bColumn);
        EXPECT_EQ(a.m_dwStyle & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_TOP);
        EXPECT_EQ(b.m_dwStyle & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_TOP);
        const CRect rcA = WndRect(a), rcB = WndRect(b);
        if (c.bColumn) {
            EXPECT_EQ(rcA.bottom, rcB.top);
            EXPECT_EQ(rcA.left, rcB.left);
        } else {
            EXPECT_EQ(rcA.right, rcB.left);
            EXPECT_EQ(rcA.top, rcB.top);
        }
        // A layout of the nested bar keeps that arrangement.
        pNested->OnDynamicLayoutUpdate();
        EXPECT_EQ(WndRect(a), rcA);
        EXPECT_EQ(WndRect(b), rcB);
    }
}

namespace {

// A bar whose minimal height can be raised above the 64 pixels up to which a
// docked target is split into upper and lower halves.
class CTallMinBar : public CExtControlBar
{
public:
    int m_nMinHeight = 0;
    int GetMinimalHeight() const override
    {
        return m_nMinHeight > 0 ? m_nMinHeight : CExtControlBar::GetMinimalHeight();
    }
};

} // namespace

// Over a docked bar the drag splits its place into upper and lower halves at
// its top and bottom strips; only a bar too tall for that splits it into left
// and right halves.
TEST(Dock, DropTargetsOverADockedBarSplitItsPlace)
{
    CDockFixture f(true);
    CExtControlBar target;
    CTallMinBar dragged;
    target.m_sizeVertDock = CSize(200, 300);
    ASSERT_TRUE(f.AddBar(target, 4441, _T("Ziel"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.AddBar(dragged, 4442, _T("Gezogen"), AFX_IDW_DOCKBAR_RIGHT));
    f.Layout();
    const CRect R = WndRect(target);
    ASSERT_GT(R.Height(), 2 * 64);
    struct Case
    {
        int nMinHeight;
        CPoint pt;
        int nCode;
    };
    const CPoint ptMid = R.CenterPoint();
    const Case cases[] = {
        {0, CPoint(ptMid.x, R.top + 20), 1},
        {0, CPoint(ptMid.x, R.bottom - 10), 2},
        {0, CPoint(R.left + 10, ptMid.y), 0},  // no left half while upper and lower halves fit
        {0, CPoint(R.right - 10, ptMid.y), 0}, // nor a right half
        {80, CPoint(R.left + 10, ptMid.y), 3},
        {80, CPoint(R.right - 10, ptMid.y), 4},
        {80, CPoint(ptMid.x, R.bottom - 10), 0},
    };
    for (const Case& c : cases) {
        dragged.m_nMinHeight = c.nMinHeight;
        CExtControlBar::InternalDraggingState_t state;
        state.m_pBarDragged = &dragged;
        state.CalcDropTarget(c.pt.x, c.pt.y, false);
        EXPECT_EQ(state.m_nDropType, c.nCode) << c.nMinHeight << " at " << c.pt.x - R.left << "," << c.pt.y - R.top;
        EXPECT_EQ(state.m_pBarTarget, c.nCode != 0 ? &target : NULL) << c.pt.x - R.left << "," << c.pt.y - R.top;
    }
}

// At the view's inner edge a bar goes next to the view: one circle further in
// than the innermost one when that is near the bar's own circle.
TEST(Dock, DropTargetAtTheViewsEdgeGoesOneCircleIn)
{
    CDockFixture f(true);
    CExtControlBar left, dragged;
    ASSERT_TRUE(f.AddBar(left, 4461, _T("Links"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.CreateBar(dragged, 4462, _T("Gezogen")));
    dragged.FloatControlBar(760, 600);
    f.Layout();
    ASSERT_TRUE(dragged.IsFloating());
    ASSERT_EQ(CircleOf(left), 1u);
    CRect V;
    f.frame.GetClientRect(&V);
    CExtControlBar::RepositionBarsInParent(&f.frame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1, &V, NULL, true);
    f.frame.ClientToScreen(&V);
    ASSERT_FALSE(V.IsRectEmpty());
    CExtControlBar::InternalDraggingState_t state;
    state.m_pBarDragged = &dragged;
    state.CalcDropTarget(V.CenterPoint().x, V.top + 8, false);
    EXPECT_EQ(state.m_nDropType, 5);
    EXPECT_EQ(state.m_nCircleNo, 2);
}

namespace {

class CPrintCountBar : public CExtControlBar
{
public:
    int m_nPrints = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PRINT || message == WM_PRINTCLIENT)
            ++m_nPrints;
        return CExtControlBar::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// A dock bar printed with its children prints the bars docked in it.
TEST(Dock, PrintedDockBarPrintsItsBarsWithTheChildren)
{
    CDockFixture f(true);
    CPrintCountBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4451, _T("Gedruckt"), AFX_IDW_DOCKBAR_LEFT));
    f.Layout();
    CDockBar* pDockBar = bar.m_pDockBar;
    ASSERT_TRUE(pDockBar != NULL);
    CRect rc = WndRect(*pDockBar);
    afxtest::DibCanvas canvas(rc.Width(), rc.Height());
    EXPECT_EQ(pDockBar->SendMessage(WM_PRINT, (WPARAM)canvas.hDC, PRF_CLIENT), 1);
    EXPECT_EQ(bar.m_nPrints, 0);
    EXPECT_EQ(pDockBar->SendMessage(WM_PRINT, (WPARAM)canvas.hDC, PRF_CLIENT | PRF_CHILDREN), 1);
    EXPECT_GE(bar.m_nPrints, 1);
}

// A container goes with the last of its bars hidden (measured again, it
// hides itself through the frame again) and comes back with the first one
// shown again.
TEST(Dock, AContainerShowsAgainWithTheFirstOfItsBars)
{
    CDockFixture f(true);
    CExtControlBar a, b;
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4036, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pDyn != NULL);
    f.frame.ShowControlBar(&a, FALSE, FALSE);
    f.frame.ShowControlBar(&b, FALSE, FALSE);
    f.Layout();
    EXPECT_FALSE(pDyn->IsVisible());
    const int nLayouts = f.frame.m_nLayouts;
    EXPECT_EQ(pDyn->CalcDynamicLayout(-1, LM_VERTDOCK), CSize(0, 0));
    EXPECT_EQ(f.frame.m_nLayouts, nLayouts + 1);
    EXPECT_FALSE(pDyn->IsVisible());
    f.frame.ShowControlBar(&b, TRUE, FALSE);
    f.Layout();
    EXPECT_TRUE(pDyn->IsVisible());
    EXPECT_TRUE(pDyn->IsWindowVisible());
    EXPECT_TRUE(b.IsWindowVisible());
    EXPECT_FALSE(a.IsVisible());
}

// A container's rows are distributed again only after a resize or a change
// of a bar's visibility; a resize of the nested dock bar only notes it.
TEST(Dock, AContainerRedistributesOnlyAfterAResizeOrAVisibilityChange)
{
    CDockFixture f(true);
    CExtControlBar a, b;
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4046, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pDyn != NULL);
    CExtDockDynBar* pNested = pDyn->m_pNestedDockBar;
    ASSERT_TRUE(pNested != NULL);
    const CRect rcA = WndRect(a), rcB = WndRect(b);
    pNested->m_bResizePending = false;
    a.m_nShownBits &= (BYTE)~0x01;
    b.m_nShownBits &= (BYTE)~0x01;
    a.m_sizeVertDock.cy += 30;
    b.m_sizeVertDock.cy -= 30;
    pNested->OnDynamicLayoutUpdate();
    EXPECT_EQ(WndRect(a), rcA);
    EXPECT_EQ(WndRect(b), rcB);
    // A bar whose visibility changed counts.
    a.m_nShownBits |= 0x01;
    pNested->OnDynamicLayoutUpdate();
    EXPECT_EQ(WndRect(a).Height(), rcA.Height() + 30);
    EXPECT_EQ(WndRect(b).top, rcB.top + 30);
    // Resizing the nested dock bar notes the resize and leaves the rows.
    const CRect rcA2 = WndRect(a);
    CRect rcNested;
    pNested->GetClientRect(&rcNested);
    pNested->SetWindowPos(NULL, 0, 0, rcNested.Width() - 10, rcNested.Height() - 20,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(pNested->m_bResizePending);
    EXPECT_EQ(WndRect(a), rcA2);
    pNested->OnDynamicLayoutUpdate();
    EXPECT_FALSE(pNested->m_bResizePending);
    EXPECT_EQ(WndRect(a).Width(), rcA2.Width() - 10);
}

// A container whose bars are all hidden stays while the frame layout only
// measures and hides itself in the real layout.
TEST(Dock, AnEmptiedContainerHidesItselfOnlyInARealLayout)
{
    CDockFixture f(true);
    CExtControlBar a, b;
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4048, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pDyn != NULL);
    f.frame.ShowControlBar(&a, FALSE, TRUE);
    f.frame.ShowControlBar(&b, FALSE, TRUE);
    CDockBar* pDockBar = pDyn->m_pDockBar;
    ASSERT_TRUE(pDockBar != NULL);
    AFX_SIZEPARENTPARAMS query = {};
    f.frame.GetClientRect(&query.rect);
    pDockBar->SendMessage(WM_SIZEPARENT, 0, (LPARAM)&query);
    EXPECT_TRUE(pDyn->IsVisible());
    f.Layout();
    EXPECT_FALSE(pDyn->IsVisible());
}

namespace {

// A bar that answers the caption button hooks and notes what reaches it.
class CHookBar : public CExtControlBar
{
public:
    bool m_bAnswer = false;
    int m_nActivations = 0, m_nTracked = 0, m_nFinished = 0, m_nLayoutEvents = 0;
    void OnFloatingFrameActivate(bool) override { ++m_nActivations; }
    void OnBarLayoutEvent(CExtControlBar* pBar, int nEvent, bool bStart, bool bFinal) override
    {
        ++m_nLayoutEvents;
        CExtControlBar::OnBarLayoutEvent(pBar, nEvent, bStart, bFinal);
    }
    bool OnNcAreaButtonTracked(CExtBarNcAreaButton*, CPoint, CExtControlBar*) override
    {
        ++m_nTracked;
        return m_bAnswer;
    }
    void OnNcAreaButtonTrackFinished(CExtBarNcAreaButton*, CPoint, CExtControlBar*) override { ++m_nFinished; }
    bool OnQueryNcAreaButtonVisibility(bool* pbVisible, CExtBarNcAreaButton*, CExtControlBar*) override
    {
        if (m_bAnswer)
            *pbVisible = false;
        return m_bAnswer;
    }
};

} // namespace

// A layout event goes to the bars of the frame only: a container and a
// standalone bar, which are not among them, do not hear their own.
TEST(Dock, ALayoutEventReachesOnlyTheBarsOfTheFrame)
{
    CDockFixture f(true);
    CHookBar a, b;
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4056, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pDyn != NULL);
    const int nEventsA = a.m_nLayoutEvents;
    pDyn->NotifyLayoutEvent(pDyn, 2, true, false);
    EXPECT_EQ(pDyn->GetLayoutEventInProgress(), 0);
    EXPECT_EQ(a.m_nLayoutEvents, nEventsA + 1);
    EXPECT_EQ(a.GetLayoutEventInProgress(), 2);
    pDyn->NotifyLayoutEvent(pDyn, 2, false, true);
    EXPECT_EQ(a.GetLayoutEventInProgress(), 0);

    CWnd host;
    ASSERT_TRUE(CreatePlainHost(host));
    CHookBar alone;
    ASSERT_TRUE(alone.Create(_T("Allein"), &host, 4058, DOCK_BAR_STYLE));
    ASSERT_TRUE(alone.IsStandalone());
    const int nEventsAlone = alone.m_nLayoutEvents;
    alone.NotifyLayoutEvent(&alone, 3, true, false);
    EXPECT_EQ(alone.m_nLayoutEvents, nEventsAlone);
    EXPECT_EQ(alone.GetLayoutEventInProgress(), 0);
    host.DestroyWindow();
}

// A container passes notifications and caption button hooks to its bars.
TEST(Dock, AContainerPassesNotificationsAndButtonHooksToItsBars)
{
    CDockFixture f(true);
    CHookBar a, b;
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4051, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pDyn != NULL);
    pDyn->OnFloatingFrameActivate(true);
    EXPECT_EQ(a.m_nActivations, 1);
    EXPECT_EQ(b.m_nActivations, 1);
    const int nEventsA = a.m_nLayoutEvents;
    pDyn->OnBarLayoutEvent(pDyn, 1, true, false);
    EXPECT_EQ(a.m_nLayoutEvents, nEventsA + 1);
    EXPECT_EQ(pDyn->GetLayoutEventInProgress(), 1);
    bool bVisible = true;
    EXPECT_FALSE(pDyn->OnQueryNcAreaButtonVisibility(&bVisible, NULL, pDyn));
    EXPECT_FALSE(pDyn->OnNcAreaButtonTracked(NULL, CPoint(1, 1), pDyn));
    EXPECT_EQ(a.m_nTracked + b.m_nTracked, 2);
    b.m_bAnswer = true;
    EXPECT_TRUE(pDyn->OnQueryNcAreaButtonVisibility(&bVisible, NULL, pDyn));
    EXPECT_FALSE(bVisible);
    EXPECT_TRUE(pDyn->OnNcAreaButtonTracked(NULL, CPoint(1, 1), pDyn));
    pDyn->OnNcAreaButtonTrackFinished(NULL, CPoint(1, 1), pDyn);
    EXPECT_EQ(a.m_nFinished, 1);
    EXPECT_EQ(b.m_nFinished, 1);
}

TEST(Dock, AFixedBarLeavingAContainerKeepsItsPlaceThere)
{
    // The fixed bar below the other one, then above it.
    for (UINT nSide : {AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_TOP}) {
        SCOPED_TRACE(nSide == AFX_IDW_DOCKBAR_BOTTOM ? "below" : "above");
        const bool bBelow = nSide == AFX_IDW_DOCKBAR_BOTTOM;
        CDockFixture f;
        CExtControlBar a;
        CFixedBar b;
        CExtDynControlBar* pDyn = NestBeside(f, a, b, 4033, nSide);
        ASSERT_TRUE(pDyn != NULL);
        CExtDockBar* pNested = pDyn->m_pNestedDockBar;
        const int nPlace = pNested->FindBar(&b);
        ASSERT_EQ(nPlace > pNested->FindBar(&a), bBelow);
        const CRect rcB = WndRect(b);
        const HWND hDyn = pDyn->m_hWnd;
        void* const pKept = (void*)(UINT_PTR)4034;

        // Floated by the double click's toggle: the container keeps its place
        // (after or before its other bar) and stays; the other bar fills it.
        b.ToggleDocking();
        f.Layout();
        ASSERT_TRUE(b.IsFloating());
        ASSERT_TRUE(::IsWindow(hDyn));
        EXPECT_EQ(a.GetParentDynControlBar(), pDyn);
        EXPECT_EQ(pNested->m_arrBars[nPlace], pKept);
        CRect rcDynClient;
        pDyn->GetClientRect(&rcDynClient);
        EXPECT_EQ(WndRect(a).Height(), rcDynClient.Height());
        // Toggled back: into its place in the container, where it was.
        b.ToggleDocking();
        f.Layout();
        ASSERT_FALSE(b.IsFloating());
        EXPECT_EQ(b.GetParentDynControlBar(), pDyn);
        EXPECT_EQ(pNested->m_arrBars[nPlace], &b);
        // (the rows share the container's height again, one pixel at a time)
        const CRect rcBack = WndRect(b);
        EXPECT_EQ(rcBack.left, rcB.left);
        EXPECT_EQ(rcBack.right, rcB.right);
        EXPECT_EQ(bBelow ? rcBack.bottom : rcBack.top, bBelow ? rcB.bottom : rcB.top);
        EXPECT_LE(abs(bBelow ? rcBack.top - rcB.top : rcBack.bottom - rcB.bottom), 1);
        EXPECT_EQ(bBelow ? WndRect(a).bottom : WndRect(a).top, bBelow ? rcBack.top : rcBack.bottom);

        // Floated again and docked on another side: the kept place goes, and the
        // container left with one bar gives it its place.
        b.ToggleDocking();
        f.Layout();
        ASSERT_TRUE(b.IsFloating());
        CExtDockBar* pTop = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
        pTop->DockControlBar(&b);
        f.Layout();
        EXPECT_TRUE(b.IsDockedAtTop());
        bool bFound = true;
        CExtDockBar::RemoveFramePlaceHolder(&f.frame, &b, &bFound);
        EXPECT_FALSE(bFound);
        EXPECT_FALSE(::IsWindow(hDyn));
        EXPECT_TRUE(a.GetParentDynControlBar() == NULL);
        EXPECT_TRUE(a.IsDockedAtLeft());
    }
}

namespace {

// Keeps the records that it is asked to carry out.
class CApplyLogBar : public CExtControlBar
{
public:
    std::vector<CExtControlBar::InternalDraggingState_t> m_applied;
    bool ApplyDraggingTarget(InternalDraggingState_t& state, bool bFinal) override
    {
        if (bFinal)
            m_applied.push_back(state);
        return CExtControlBar::ApplyDraggingTarget(state, bFinal);
    }
};

} // namespace

// Docking another bar beside a bar goes through the bar beside which it
// docks: its drop operation gets the record (code and foreign-target flag by
// the side), and the other bar is the one that moves.
TEST(Dock, DockingBesideABarIsCarriedOutByThatBar)
{
    CDockFixture f;
    CApplyLogBar a;
    CExtControlBar b;
    ASSERT_TRUE(f.AddBar(a, 4043, _T("Links"), AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(f.CreateBar(b, 4044, _T("Rechts")));
    b.FloatControlBar(400, 300);
    f.Layout();
    ASSERT_TRUE(a.DockControlBarLTRB(&b, true, true));
    f.Layout();
    ASSERT_EQ(a.m_applied.size(), 1u);
    EXPECT_EQ(a.m_applied[0].m_nDropType, 3);
    EXPECT_EQ(a.m_applied[0].m_nFlags & 2, 2);
    EXPECT_TRUE(a.m_applied[0].m_pBarDragged == &b);
    EXPECT_TRUE(a.m_applied[0].m_pBarTarget == &a);
    EXPECT_FALSE(b.IsFloating());
    EXPECT_TRUE(b.GetParentDynControlBar() != NULL);
    EXPECT_EQ(WndRect(b).right, WndRect(a).left);
}

TEST(Dock, DockingBesideABarByItsSide)
{
    CDockFixture f;
    CExtControlBar a, b;
    ASSERT_TRUE(f.AddBar(a, 4041, _T("Links"), AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(f.CreateBar(b, 4042, _T("Rechts")));
    b.FloatControlBar(400, 300);
    f.Layout();
    CRect rcA = WndRect(a);
    // Along a top bar, after it: the right half.
    ASSERT_TRUE(a.DockControlBarLTRB(&b, true, false));
    f.Layout();
    CExtDynControlBar* pDyn = a.GetParentDynControlBar();
    ASSERT_TRUE(pDyn != NULL);
    EXPECT_EQ(pDyn->GetDlgCtrlID(), AFX_IDW_DOCKBAR_TOP); // side by side in one row
    CRect rcA2 = WndRect(a), rcB2 = WndRect(b);
    EXPECT_EQ(rcA2.left, rcA.left);
    EXPECT_EQ(rcA2.right, rcB2.left);
    EXPECT_EQ(rcB2.right, rcA.right);
    EXPECT_EQ(rcA2.top, rcB2.top);
}

// A floating bar docked beside a docked one, and a floating bar docked at a side: its floating
// frame (with its dock bar, the bar's former one) goes, and nothing reads either afterwards
// (this program overwrites freed memory, FreedMemoryPoison.cpp).
TEST(Dock, AFloatingBarDockedBesideABarLeavesItsFloatingFrameBehind)
{
    const UINT sides[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
    for (UINT nSide : sides) {
        SCOPED_TRACE(nSide);
        CDockFixture f;
        CExtControlBar a, b;
        HWND hMini = NULL;
        EXPECT_TRUE(NestBeside(f, a, b, 4051, nSide, NULL, &hMini) != NULL);
        EXPECT_TRUE(hMini != NULL);
        EXPECT_FALSE(::IsWindow(hMini));
        EXPECT_FALSE(b.IsFloating());
    }
}

TEST(Dock, AFloatingBarDockedAtASideLeavesItsFloatingFrameBehind)
{
    // 0: into a row of the bottom side; else the drop code of a drag onto the bottom side's
    // outer edge (its own row, 6) or a new outer circle (10).
    const int drops[] = {0, 6, 10};
    for (int nDrop : drops) {
        SCOPED_TRACE(nDrop);
        CDockFixture f;
        CExtControlBar bar;
        ASSERT_TRUE(f.CreateBar(bar, 4053, _T("Schwimmend")));
        bar.FloatControlBar(400, 300);
        f.Layout();
        ASSERT_TRUE(bar.IsFloating());
        const HWND hMini = bar.GetParentFrame()->m_hWnd;
        if (nDrop == 0) {
            ASSERT_TRUE(bar.DockControlBarIntoRow(AFX_IDW_DOCKBAR_BOTTOM, 1, &f.frame, true));
        } else {
            CExtControlBar::InternalDraggingState_t state;
            state.m_pBarDragged = &bar;
            state.m_nFlags = 0;
            state.m_nDropType = nDrop;
            state.m_nCircleNo = 0;
            state.m_rcDrop = CRect(0, 0, 200, 80);
            ASSERT_TRUE(bar.ApplyDraggingTarget(state, true));
        }
        f.Layout();
        EXPECT_FALSE(::IsWindow(hMini));
        EXPECT_TRUE(bar.IsDockedAtBottom());
    }
}

/////////////////////////////////////////////////////////////////////////////
// Dragging with the real pointer

TEST(Dock, DraggingABarToTheInnerRightEdgeDocksItThere)
{
    CDockFixture f(true);
    CExtControlBar bar, other;
    ASSERT_TRUE(f.AddBar(bar, 4051, _T("Gezogen"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.AddBar(other, 4052, _T("Oben"), AFX_IDW_DOCKBAR_TOP));
    f.Layout();
    CRect rcBar = WndRect(bar);
    CPoint ptFrom = rcBar.TopLeft() + bar.GetNcGripperRect().TopLeft() + CPoint(20, 6);
    // The inner right edge: 5 pixels inside the view's right edge.
    CRect V;
    f.frame.GetClientRect(&V);
    CExtControlBar::RepositionBarsInParent(&f.frame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1, &V, NULL, true);
    f.frame.ClientToScreen(&V);
    CPoint ptTo(V.right - 5, V.CenterPoint().y);
    ASSERT_TRUE(DragWithPointer(bar, ptFrom, ptTo, false));
    f.Layout();
    EXPECT_TRUE(bar.IsDockedAtRight());
    EXPECT_EQ(WndRect(bar).right, f.ClientScreen().right);
    EXPECT_TRUE(CExtControlBar::GetDraggingBar() == NULL);
}

TEST(Dock, DraggingWithCtrlFloatsAtTheCursor)
{
    CDockFixture f(true);
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4061, _T("Gezogen"), AFX_IDW_DOCKBAR_LEFT));
    f.Layout();
    CRect rcBar = WndRect(bar);
    CPoint ptFrom = rcBar.TopLeft() + bar.GetNcGripperRect().TopLeft() + CPoint(20, 6);
    CPoint ptTo = f.ClientScreen().CenterPoint();
    ASSERT_TRUE(DragWithPointer(bar, ptFrom, ptTo, true));
    f.Layout();
    Pump();
    ASSERT_TRUE(bar.IsFloating());
    // The floating frame's top-left is the cursor less the floating grab offset.
    CRect rcMini = WndRect(*bar.GetParentFrame());
    EXPECT_EQ(rcMini.TopLeft(), CPoint(ptTo.x - bar.m_ptGrabFloat.x, ptTo.y - bar.m_ptGrabFloat.y));
}

TEST(Dock, DraggingOntoADockedBarSplitsItsPlace)
{
    CDockFixture f(true);
    CExtControlBar target, bar;
    ASSERT_TRUE(f.AddBar(target, 4071, _T("Ziel"), AFX_IDW_DOCKBAR_LEFT));
    target.m_sizeVertDock = CSize(200, 300);
    ASSERT_TRUE(f.AddBar(bar, 4072, _T("Gezogen"), AFX_IDW_DOCKBAR_TOP));
    f.Layout();
    CRect rcT = WndRect(target);
    CRect rcBar = WndRect(bar);
    CPoint ptFrom = rcBar.TopLeft() + bar.GetNcGripperRect().TopLeft() + CPoint(20, 6);
    // Into the 32-pixel strip at the bottom of the target.
    CPoint ptTo(rcT.CenterPoint().x, rcT.bottom - 10);
    ASSERT_TRUE(DragWithPointer(bar, ptFrom, ptTo, false));
    f.Layout();
    CExtDynControlBar* pDyn = target.GetParentDynControlBar();
    ASSERT_TRUE(pDyn != NULL);
    EXPECT_EQ(bar.GetParentDynControlBar(), pDyn);
    EXPECT_LT(WndRect(target).top, WndRect(bar).top);
}

TEST(Dock, FloatingFrameResizesFromItsRightBorder)
{
    CDockFixture f(true);
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4081, _T("Schwimmend"), AFX_IDW_DOCKBAR_LEFT));
    bar.m_sizeFloating = CSize(160, 120);
    bar.FloatControlBar(300, 250);
    f.Layout();
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, bar.GetParentFrame());
    ASSERT_TRUE(pMini != NULL);
    pMini->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    CRect rc = WndRect(*pMini);
    CPoint ptFrom(rc.right - 1, rc.CenterPoint().y);
    EXPECT_EQ(pMini->NcHitTest(ptFrom), (UINT)HTRIGHT);
    ASSERT_TRUE(PressMoveRelease(ptFrom, ptFrom + CPoint(60, 0)));
    Pump();
    CRect rc2 = WndRect(*pMini);
    EXPECT_EQ(rc2.left, rc.left);
    EXPECT_EQ(rc2.Width(), rc.Width() + 60);
    EXPECT_EQ(bar.m_sizeFloating.cx, 220);
    EXPECT_EQ(WndRect(bar).Width(), 220);
}

/////////////////////////////////////////////////////////////////////////////
// A frame with docked, nested and floating bars and a status bar with a
// progress pane, saved for review when VELK_SHOT_DIR names a folder.

TEST(Dock, ScreenshotOfAFrameWithBarsAndAStatusBar)
{
    const char* pDir = getenv("VELK_SHOT_DIR");
    if (pDir == NULL || *pDir == 0)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    const bool bGerman = PRIMARYLANGID(::GetUserDefaultLangID()) == LANG_GERMAN;
    g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
    CDockFixture f(true);
    f.frame.SetWindowText(bGerman ? _T("Messung - Knotenliste") : _T("Measurement - node list"));
    CExtStatusControlBar status;
    ASSERT_TRUE(status.Create(&f.frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | SBARS_SIZEGRIP, AFX_IDW_STATUS_BAR));
    const UINT ids[] = {0, 4102, 4103};
    ASSERT_TRUE(status.SetIndicators(ids, 3));
    status.SetNoPaneBorders(true);
    status.SetPaneText(0, bGerman ? _T("Bereit") : _T("Ready"));
    status.SetPaneText(1, bGerman ? _T("3 Knoten") : _T("3 nodes"));
    status.SetPaneText(2, _T("00:42"));
    ASSERT_TRUE(status.AddPane(4101, 1));
    status.SetPaneWidth(1, 160);
    status.SetPaneWidth(2, 72); // "3 Knoten" whole
    status.SetPaneWidth(3, 60);
    CWnd progress;
    ASSERT_TRUE(progress.CreateEx(0, PROGRESS_CLASS, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &status, 1));
    progress.SendMessage(PBM_SETPOS, 60, 0);
    ASSERT_TRUE(status.AddPaneControl(&progress, 4101, false));
    CExtControlBar nodes, monitor, trace, log, props;
    ASSERT_TRUE(f.AddBar(log, 4301, bGerman ? _T("Protokoll") : _T("Log"), AFX_IDW_DOCKBAR_BOTTOM));
    ASSERT_TRUE(f.AddBar(nodes, 4302, bGerman ? _T("Knoten") : _T("Nodes"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.AddBar(monitor, 4303, bGerman ? _T("CAN-Monitor") : _T("CAN monitor"), AFX_IDW_DOCKBAR_RIGHT));
    ASSERT_TRUE(f.CreateBar(trace, 4304, bGerman ? _T("Ablauf") : _T("Trace")));
    ASSERT_TRUE(trace.DockControlBarBesideBar(50, &monitor, AFX_IDW_DOCKBAR_BOTTOM, true));
    ASSERT_TRUE(f.CreateBar(props, 4305, bGerman ? _T("Eigenschaften") : _T("Properties")));
    props.m_sizeFloating = CSize(220, 150);
    CRect rcFrame = WndRect(f.frame);
    props.FloatControlBar(rcFrame.left + 260, rcFrame.top + 160);
    props.GetParentFrame()->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    f.Layout();
    f.frame.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    props.GetParentFrame()->RedrawWindow(NULL, NULL,
                                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpFor(300);
    CRect rcShot(rcFrame);
    rcShot.InflateRect(10, 10);
    std::string path = std::string(pDir) + (bGerman ? "/docking_de.bmp" : "/docking_en.bmp");
    EXPECT_TRUE(afxtest::SaveScreenBmp(rcShot, rcShot.Width(), rcShot.Height(), path));
    status.RemoveAllPaneControls();
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

/////////////////////////////////////////////////////////////////////////////
// The bars menu

namespace {

const TCHAR BARS_MENU_PROFILE[] = _T("BarsMenuTest");

// The frame's commands live in a profile, as in the program's frames.
struct CBarsMenuFixture : CDockFixture
{
    CBarsMenuFixture() { g_CmdManager->SetupProfile(BARS_MENU_PROFILE, frame.m_hWnd); }
    ~CBarsMenuFixture() { g_CmdManager->RemoveProfile(BARS_MENU_PROFILE, true); }
};

// A bar that says it took part in the menu but put nothing into it.
class CQuietMenuBar : public CExtControlBar
{
public:
    bool AppendToBarsPopupMenu(CExtPopupMenuWnd*) override { return true; }
};

} // namespace

TEST(Dock, BarsMenuListsTheFrameBarsWithSeparatorsBetweenKinds)
{
    CBarsMenuFixture f;
    CExtControlBar tool1, panel1, tool2, panel2, untitled, hidden;
    tool1.m_bFixedSize = 1;
    tool2.m_bFixedSize = 1;
    ASSERT_TRUE(f.CreateBar(tool1, 4401, _T("Standard")));
    ASSERT_TRUE(f.AddBar(panel1, 4402, _T("Knoten"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.CreateBar(untitled, 4403, _T("")));
    ASSERT_TRUE(f.CreateBar(tool2, 4404, _T("Messung")));
    ASSERT_TRUE(f.AddBar(panel2, 4405, _T("Monitor"), AFX_IDW_DOCKBAR_RIGHT));
    ASSERT_TRUE(f.AddBar(hidden, 4406, _T("Versteckt"), AFX_IDW_DOCKBAR_RIGHT));
    hidden.m_nStateFlags |= CControlBar::tempHide;
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(f.frame.m_hWnd));
    EXPECT_TRUE(CExtControlBar::BuildBarsPopupMenu(&f.frame, pMenu, 3, &f.frame, WM_CONTEXTMENU, NULL));
    std::vector<UINT> ids;
    for (int i = 0; i < pMenu->ItemGetCount(); ++i)
        ids.push_back(pMenu->ItemGetCmdID(i));
    // Tool bar, panel, tool bar, panel: a separator between each pair of
    // neighbours of different kind, none doubled, none at the end.
    EXPECT_EQ(ids, (std::vector<UINT>{4401, 0, 4402, 0, 4404, 0, 4405}));
    delete pMenu;
}

// Each bar puts its own item into the menu; the item's text is the bar's
// title with what follows a tab shown as its key, and the command is known to
// the frame's profile under the bar's id.
TEST(Dock, BarsMenuItemsAreInsertedByTheBarsWithTheirTitlesSplit)
{
    CBarsMenuFixture f;
    CExtControlBar log;
    CQuietMenuBar quiet;
    ASSERT_TRUE(f.AddBar(log, 4411, _T("Protokoll\tStrg+L"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.AddBar(quiet, 4412, _T("Leise"), AFX_IDW_DOCKBAR_RIGHT));
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(f.frame.m_hWnd));
    EXPECT_TRUE(CExtControlBar::BuildBarsPopupMenu(&f.frame, pMenu, 3, &f.frame, WM_CONTEXTMENU, NULL));
    ASSERT_EQ(pMenu->ItemGetCount(), 1);
    EXPECT_EQ(pMenu->ItemGetCmdID(0), 4411u);
    EXPECT_EQ(pMenu->ItemGetText(0), CString(_T("Protokoll")));
    EXPECT_EQ(pMenu->ItemGetAccelText(0), CString(_T("Strg+L")));
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(BARS_MENU_PROFILE, 4411);
    ASSERT_TRUE(pCmd != NULL);
    EXPECT_EQ(pCmd->m_sMenuText, CString(_T("Protokoll")));
    EXPECT_EQ(pCmd->m_sAccelText, CString(_T("Strg+L")));
    EXPECT_TRUE(g_CmdManager->GetCommand(BARS_MENU_PROFILE, 4412) != NULL);
    delete pMenu;
}

/////////////////////////////////////////////////////////////////////////////
// Fixed bars (tool bars) in the outer dock bars

TEST(Dock, FixedBarsShareAnOuterRowAndMoveBetweenSides)
{
    CDockFixture f(true);
    CFixedBar one, two;
    ASSERT_TRUE(f.CreateBar(one, 4501, _T("Eins")));
    ASSERT_TRUE(f.CreateBar(two, 4502, _T("Zwei")));
    CExtDockBar* pTop = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    pTop->DockControlBar(&one);
    f.Layout();
    CRect rcOne = WndRect(one);
    // Dropped beside the first bar: the same row.
    CRect rcTwo(rcOne.right + 20, rcOne.top, rcOne.right + 140, rcOne.bottom);
    pTop->DockControlBar(&two, &rcTwo);
    f.Layout();
    EXPECT_EQ(pTop->FindBar(&one), 1);
    EXPECT_EQ(pTop->FindBar(&two), 2);
    EXPECT_EQ(WndRect(two).top, WndRect(one).top);
    EXPECT_EQ(WndRect(two).left, rcOne.right + 20); // the user's gap stays
    CRect rcTop = WndRect(*pTop);
    EXPECT_EQ(rcTop.Height(), 28);
    // Dragging the second bar over the left side's zone docks it there.
    CExtControlBar::InternalDraggingState_t state;
    state.m_pBarDragged = &two;
    two.m_ptGrabVert = CPoint(5, 5);
    CRect rcClient = f.ClientScreen();
    state.CalcFixedDropTarget(rcClient.left + 4, rcClient.CenterPoint().y, false);
    f.Layout();
    EXPECT_TRUE(two.IsDockedAtLeft());
    EXPECT_EQ(WndRect(two).Size(), CSize(28, 120));
    EXPECT_EQ(pTop->FindBar(&two), -1);
    // Far outside the frame it floats.
    CRect rcFrame = WndRect(f.frame);
    state.CalcFixedDropTarget(rcFrame.right + 100, rcFrame.top + 50, false);
    f.Layout();
    EXPECT_TRUE(two.IsFloating());
}

namespace {

// A bar of the platform (not of the toolkit) of a fixed size.
template <int CX, int CY>
class CPlatformBarOf : public CControlBar
{
public:
    CSize CalcFixedLayout(BOOL, BOOL) override { return CSize(CX, CY); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

// A bar of the platform with a border of its own.
using CPlatformRowBar = CPlatformBarOf<220, 28>;

} // namespace

// A squeezed outer row shrinks from its end: a platform bar no further than
// its non-client extent, then the toolkit bar before it.
TEST(Dock, ASqueezedOuterRowShrinksAPlatformBarToItsNonClientExtent)
{
    CDockFixture f(true);
    CRowBar one, two;
    CExtDockBar* pTop = DockInRow(f, one, two, 4521, 120);
    ASSERT_TRUE(pTop != NULL);
    CPlatformRowBar plain;
    ASSERT_TRUE(plain.CreateEx(0, NULL, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 220, 28), &f.frame, 4523));
    plain.EnableDocking(CBRS_ALIGN_ANY);
    CRect rc = WndRect(two);
    rc.OffsetRect(rc.Width(), 0);
    rc.right = rc.left + 220;
    pTop->DockControlBar(&plain, &rc);
    f.Layout();
    ASSERT_EQ(pTop->FindBar(&plain), 3);
    ASSERT_EQ(pTop->FindBar(&two), 2);
    CRect rcClient;
    plain.GetClientRect(&rcClient);
    const int nNc = WndRect(plain).Width() - rcClient.Width();
    ASSERT_GT(nNc, 1);
    // One pixel short of room for the platform bar's non-client extent: it
    // gives up all but that, the toolkit bar before it the last pixel.
    const int nWidth = 240 + nNc - 1;
    CRect rcFrame = WndRect(f.frame);
    f.frame.SetWindowPos(NULL, 0, 0, rcFrame.Width() - f.ClientScreen().Width() + nWidth, rcFrame.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    f.Layout();
    ASSERT_EQ(f.ClientScreen().Width(), nWidth);
    const int nLeft = WndRect(*pTop).left;
    EXPECT_EQ(WndRect(one).left - nLeft, 0);
    EXPECT_EQ(WndRect(one).Width(), 120);
    EXPECT_EQ(WndRect(two).left - nLeft, 120);
    EXPECT_EQ(WndRect(two).Width(), 119);
    EXPECT_EQ(WndRect(plain).left - nLeft, 239);
    EXPECT_EQ(WndRect(plain).Width(), nNc);
    EXPECT_EQ(WndRect(plain).top, WndRect(one).top); // one line
    pTop->RemoveControlBar(&plain);
    plain.DestroyWindow();
}

// An unstretched dock bar reports its rows' length plus the pixel of the row
// end; a stretched one 32767.
TEST(Dock, AnUnstretchedDockBarReportsItsRowLengthAndOnePixel)
{
    CDockFixture f(true);
    CRowBar one;
    ASSERT_TRUE(f.CreateBar(one, 4526, _T("Eins")));
    CExtDockBar* pTop = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    pTop->DockControlBar(&one);
    f.Layout();
    EXPECT_EQ(pTop->CalcFixedLayout(FALSE, TRUE), CSize(121, 28));
    EXPECT_EQ(pTop->CalcFixedLayout(TRUE, TRUE), CSize(32767, 28));
}

TEST(Dock, AFixedBarKeepsItsPlaceWhileItFloatsAndComesBackThere)
{
    CDockFixture f(true);
    CFixedBar one, two, three;
    CExtDockBar* pTop = DockInRow(f, one, two, 4511, 120);
    ASSERT_TRUE(pTop != NULL);
    ASSERT_TRUE(f.CreateBar(three, 4513, _T("Drei")));
    pTop->DockControlBar(&three);
    f.Layout();
    // { null, one, two, null, three, null }
    ASSERT_EQ(pTop->FindBar(&two), 2);
    const CRect rcDocked = WndRect(two);
    void* const pPlace = (void*)(UINT_PTR)4512;

    // Floated by a double click's toggle: its id stays in its place, which
    // takes no room and is never taken for a bar.
    two.ToggleDocking();
    f.Layout();
    ASSERT_TRUE(two.IsFloating());
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 6);
    EXPECT_EQ(pTop->m_arrBars[2], pPlace);
    EXPECT_EQ(pTop->CountDockedBars(false), 2);
    EXPECT_EQ(pTop->GetDockedCount(), 2);
    EXPECT_EQ(pTop->GetDockedVisibleCount(), 2);
    EXPECT_EQ(WndRect(*pTop).Height(), 2 * 28);
    CArray<CControlBar*, CControlBar*> arrRow;
    one.CollectRowBars(arrRow);
    ASSERT_EQ(arrRow.GetSize(), 1);
    EXPECT_EQ(arrRow[0], &one);
    // Toggled back: the same place in the same row.
    two.ToggleDocking();
    f.Layout();
    ASSERT_FALSE(two.IsFloating());
    EXPECT_EQ(pTop->m_arrBars[2], &two);
    EXPECT_EQ(pTop->m_arrBars.GetSize(), 6);
    EXPECT_EQ(WndRect(two), rcDocked);

    // A bar leaves one place only: an id kept already is not kept twice.
    pTop->m_arrBars.InsertAt(pTop->m_arrBars.GetSize() - 1, (void*)NULL);
    pTop->m_arrBars.InsertAt(pTop->m_arrBars.GetSize() - 1, (void*)(UINT_PTR)4511); // a row of its own
    one.ToggleDocking();
    ASSERT_TRUE(one.IsFloating());
    int nPlaces = 0;
    for (INT_PTR i = 0; i < pTop->m_arrBars.GetSize(); ++i)
        nPlaces += pTop->m_arrBars[i] == (void*)(UINT_PTR)4511;
    EXPECT_EQ(nPlaces, 1);
    EXPECT_EQ(pTop->m_arrBars[1], &two); // one's row goes on with two
    // Docked on another side, the bar needs no kept place any more.
    CExtDockBar* pLeft = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    pLeft->DockControlBar(&one);
    f.Layout();
    EXPECT_TRUE(one.IsDockedAtLeft());
    EXPECT_EQ(pTop->FindBar(reinterpret_cast<CControlBar*>((UINT_PTR)4511)), -1);
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 5); // { null, two, null, three, null }
    EXPECT_EQ(pTop->m_arrBars[3], &three);

    // A resizable bar goes back by its own records and keeps no place.
    CExtControlBar sizable;
    ASSERT_TRUE(f.AddBar(sizable, 4514, _T("Groß"), AFX_IDW_DOCKBAR_BOTTOM));
    sizable.FloatControlBar(300, 300);
    bool bFound = true;
    CExtDockBar::RemoveFramePlaceHolder(&f.frame, &sizable, &bFound);
    EXPECT_FALSE(bFound);
}

TEST(Dock, AToolBarDraggedPastItsNeighbourTakesItsPlaceAndPriority)
{
    CDockFixture f(true);
    CRowBar one, two;
    CExtDockBar* pTop = DockInRow(f, one, two, 4521, 120);
    ASSERT_TRUE(pTop != NULL);
    ASSERT_EQ(pTop->FindBar(&two), 2);
    const CRect rcOne = WndRect(one);
    ASSERT_EQ(WndRect(two).left, rcOne.right);
    // By its gripper, to the left past the start of the first bar.
    CRect rcGrip = two.GetNcGripperRect();
    CPoint ptFrom = WndRect(two).TopLeft() + rcGrip.CenterPoint();
    CPoint ptTo(ptFrom.x - rcOne.Width() - 10, ptFrom.y);
    ASSERT_TRUE(DragWithPointer(two, ptFrom, ptTo, false));
    f.Layout();
    EXPECT_EQ(pTop->FindBar(&two), 1);
    EXPECT_EQ(pTop->FindBar(&one), 2);
    EXPECT_EQ(two.m_pos.m_nOrder, 1);
    EXPECT_EQ(one.m_pos.m_nOrder, 2);
    EXPECT_EQ(WndRect(two).left, rcOne.left);
    EXPECT_EQ(WndRect(one).left, rcOne.left + WndRect(two).Width());
    EXPECT_EQ(WndRect(one).top, rcOne.top);
    EXPECT_TRUE(CExtControlBar::GetDraggingBar() == NULL);
}

namespace {

// A bar that takes a whole row of its dock bar, as a menu bar does.
class CFillerBar : public CFixedBar
{
public:
    bool IsRowFiller() const override { return true; }
};

} // namespace

// A bar docked into a dock bar gets the dock bar's side and all four border
// bits and gives the dock bar its size style; coming from another side it
// ends up shown.
TEST(Dock, ADockedBarTakesTheSideAndAllBordersAndGivesItsSizeStyle)
{
    CDockFixture f(true);
    CFixedBar one;
    ASSERT_TRUE(f.CreateBar(one, 4561, _T("Eins")));
    one.m_dwStyle &= ~CBRS_BORDER_ANY;
    CExtDockBar* pTop = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    CExtDockBar* pLeft = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    pTop->m_dwStyle &= ~(CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED);
    pTop->DockControlBar(&one);
    f.Layout();
    EXPECT_EQ(one.m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_FLOATING), (DWORD)(CBRS_ALIGN_TOP | CBRS_BORDER_ANY));
    EXPECT_EQ(pTop->m_dwStyle & (CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED), one.m_dwStyle & (CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED));
    EXPECT_NE(pTop->m_dwStyle & CBRS_SIZE_DYNAMIC, 0u);
    pLeft->DockControlBar(&one);
    f.Layout();
    EXPECT_EQ(one.m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY), (DWORD)(CBRS_ALIGN_LEFT | CBRS_BORDER_ANY));
    EXPECT_TRUE(one.IsWindowVisible());
    EXPECT_TRUE(one.IsDockedAtLeft());
}

// A bar that takes a whole row gets the dock bar's length whatever its mode.
TEST(Dock, ARowFillerTakesTheWholeOuterRow)
{
    CDockFixture f(true);
    CFillerBar filler;
    filler.m_bFixedSize = 0;
    ASSERT_TRUE(f.CreateBar(filler, 4563, _T("Menue")));
    CExtDockBar* pTop = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    pTop->DockControlBar(&filler);
    f.Layout();
    EXPECT_EQ(WndRect(filler).Width(), WndRect(*pTop).Width());
}

TEST(Dock, AToolBarLeavingItsRowGetsARowOfItsOwnJoinsTheRowAboveOrSwapsWithAFullOne)
{
    CDockFixture f(true);
    CRowBar one, two;
    CExtDockBar* pTop = DockInRow(f, one, two, 4531, 120);
    ASSERT_TRUE(pTop != NULL);
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 4); // { null, one, two, null }
    const CRect rcOne = WndRect(one);
    // By its gripper, down out of the row it shares: a row of its own after it.
    CPoint ptFrom = WndRect(two).TopLeft() + two.GetNcGripperRect().CenterPoint();
    CPoint ptTo(ptFrom.x, rcOne.bottom + 10);
    ASSERT_TRUE(DragWithPointer(two, ptFrom, ptTo, false));
    f.Layout();
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 5); // { null, one, null, two, null }
    EXPECT_EQ(pTop->m_arrBars[3], &two);
    ASSERT_EQ(WndRect(two).top, rcOne.bottom);
    // Up into the row above and to the right of the first bar: that row has
    // room, so the bar joins it after the first bar.
    ptFrom = WndRect(two).TopLeft() + two.GetNcGripperRect().CenterPoint();
    ptTo = CPoint(ptFrom.x + rcOne.Width() + 60, rcOne.CenterPoint().y);
    ASSERT_TRUE(DragWithPointer(two, ptFrom, ptTo, false));
    f.Layout();
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 4); // { null, one, two, null }
    EXPECT_EQ(pTop->m_arrBars[1], &one);
    EXPECT_EQ(pTop->m_arrBars[2], &two);
    EXPECT_EQ(WndRect(two).top, rcOne.top);
    EXPECT_GE(WndRect(two).left, rcOne.right);
    EXPECT_EQ(WndRect(*pTop).Height(), 28);
    EXPECT_EQ(two.m_pos.m_nOrder, 1);

    // A bar taking a whole row is blocked from joining another row: once
    // the pointer is in the row above, the two rows exchange places.
    CFillerBar filler;
    ASSERT_TRUE(f.CreateBar(filler, 4533, _T("Voll")));
    pTop->DockControlBar(&filler);
    f.Layout();
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 6); // { null, one, two, null, filler, null }
    ASSERT_EQ(pTop->m_arrBars[4], &filler);
    const CRect rcFiller = WndRect(filler);
    ASSERT_EQ(rcFiller.top, rcOne.bottom);
    ASSERT_GE(rcFiller.Width(), WndRect(*pTop).Width() - 1);
    ptFrom = rcFiller.TopLeft() + filler.GetNcGripperRect().CenterPoint();
    ptTo = CPoint(ptFrom.x + 30, rcOne.CenterPoint().y);
    ASSERT_TRUE(DragWithPointer(filler, ptFrom, ptTo, false));
    f.Layout();
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 6);
    EXPECT_EQ(pTop->m_arrBars[1], &filler);
    EXPECT_EQ(pTop->m_arrBars[3], &one);
    EXPECT_EQ(pTop->m_arrBars[4], &two);
    EXPECT_EQ(WndRect(filler).top, rcOne.top);
    EXPECT_EQ(WndRect(one).top, rcOne.top + rcFiller.Height());
    EXPECT_EQ(WndRect(two).top, WndRect(one).top);
    EXPECT_TRUE(CExtControlBar::GetDraggingBar() == NULL);
}

// A tool bar alone in its row cannot join a row that a bar takes whole:
// dragged into it, the two rows exchange places.
TEST(Dock, ALoneToolBarDraggedIntoAFullRowSwapsRowsInsteadOfJoiningIt)
{
    CDockFixture f(true);
    CFillerBar filler;
    CRowBar two;
    ASSERT_TRUE(f.CreateBar(filler, 4535, _T("Voll")));
    ASSERT_TRUE(f.CreateBar(two, 4536, _T("Zwei")));
    CExtDockBar* pTop = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    pTop->DockControlBar(&filler);
    pTop->DockControlBar(&two);
    f.Layout();
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 5); // { null, filler, null, two, null }
    ASSERT_EQ(pTop->m_arrBars[3], &two);
    const CRect rcFiller = WndRect(filler);
    ASSERT_EQ(WndRect(two).top, rcFiller.bottom);
    CPoint ptFrom = WndRect(two).TopLeft() + two.GetNcGripperRect().CenterPoint();
    CPoint ptTo(ptFrom.x + 200, rcFiller.CenterPoint().y);
    ASSERT_TRUE(DragWithPointer(two, ptFrom, ptTo, false));
    f.Layout();
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 5);
    EXPECT_EQ(pTop->m_arrBars[1], &two);
    EXPECT_EQ(pTop->m_arrBars[3], &filler);
    EXPECT_EQ(WndRect(two).top, rcFiller.top);
    EXPECT_EQ(WndRect(filler).top, rcFiller.top + WndRect(two).Height());
    EXPECT_TRUE(CExtControlBar::GetDraggingBar() == NULL);
}

TEST(Dock, DraggingAFloatingFrameByItsCaptionDocksTheBarBack)
{
    CDockFixture f(true);
    CExtControlBar bar, other;
    ASSERT_TRUE(f.AddBar(other, 4601, _T("Oben"), AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(f.CreateBar(bar, 4602, _T("Schwimmend")));
    bar.m_sizeFloating = CSize(180, 120);
    CRect rcClient = f.ClientScreen();
    bar.FloatControlBar(rcClient.CenterPoint().x, rcClient.CenterPoint().y);
    f.Layout();
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, bar.GetParentFrame());
    ASSERT_TRUE(pMini != NULL);
    pMini->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    CRect rcMini = WndRect(*pMini);
    CPoint ptFrom(rcMini.left + 30, rcMini.top + pMini->m_rcCaptionArea.CenterPoint().y);
    ASSERT_EQ(pMini->NcHitTest(ptFrom), (UINT)HTCAPTION);
    // To the view's inner left edge.
    CRect V;
    f.frame.GetClientRect(&V);
    CExtControlBar::RepositionBarsInParent(&f.frame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1, &V, NULL, true);
    f.frame.ClientToScreen(&V);
    HWND hMini = pMini->m_hWnd;
    ASSERT_TRUE(DragWithPointer(bar, ptFrom, CPoint(V.left + 4, V.CenterPoint().y), false));
    f.Layout();
    EXPECT_TRUE(bar.IsDockedAtLeft());
    EXPECT_FALSE(::IsWindow(hMini));
    EXPECT_EQ(WndRect(bar).left, rcClient.left);
}

// What the screen shows at a point, after every window has painted.
static COLORREF ScreenPixel(CPoint pt)
{
    HDC hdc = ::GetDC(NULL);
    COLORREF clr = ::GetPixel(hdc, pt.x, pt.y);
    ::ReleaseDC(NULL, hdc);
    return clr;
}

TEST(Dock, TheFreePartOfADockRowShowsTheBarBackground)
{
    CDockFixture f(true);
    // The frame paints nothing under its bars: what shows is the dock bar's.
    f.frame.ModifyStyle(0, WS_CLIPCHILDREN);
    CFixedBar one;
    ASSERT_TRUE(f.CreateBar(one, 4501, _T("Eins")));
    CExtDockBar* pTop = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    pTop->DockControlBar(&one);
    f.Layout();
    f.frame.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpFor(100);
    CRect rcTop = WndRect(*pTop);
    ASSERT_GT(rcTop.Width(), 300);
    const COLORREF clrWant = g_PaintManager->GetColor(1000, pTop);
    EXPECT_EQ(ScreenPixel(CPoint(rcTop.right - 20, rcTop.CenterPoint().y)), clrWant);
    EXPECT_EQ(ScreenPixel(CPoint(rcTop.right - 200, rcTop.top + 1)), clrWant);
}

namespace {

// A fixed-size bar that takes its size from its one child window plus a
// margin, as panel bars do.
class CChildSizedBar : public CFixedBar
{
public:
    CSize ChildSize()
    {
        CRect rc(0, 0, 0, 0);
        if (HWND h = ::GetWindow(m_hWnd, GW_CHILD))
            ::GetWindowRect(h, &rc);
        return rc.Size();
    }
    CSize CalcDynamicLayout(int, DWORD) override { return ChildSize() + CSize(16, 8); }
    CSize CalcFixedLayout(BOOL, BOOL) override { return ChildSize() + CSize(16, 8); }
};

} // namespace

TEST(Dock, AFixedBarKeepsItsChildWindowsSizeAndItsRowStaysLow)
{
    CDockFixture f(true);
    CFixedBar one;
    CChildSizedBar panel;
    ASSERT_TRUE(f.CreateBar(one, 4501, _T("Eins")));
    ASSERT_TRUE(f.CreateBar(panel, 4502, _T("Tafel")));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, _T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, CRect(8, 4, 308, 34), &panel, 1));
    CExtDockBar* pTop = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    pTop->DockControlBar(&one);
    f.frame.DockControlBar(&panel, AFX_IDW_DOCKBAR_TOP);
    for (int i = 0; i < 3; ++i)
        f.Layout();
    EXPECT_EQ(WndRect(child).Size(), CSize(300, 30));
    EXPECT_EQ(WndRect(panel).Height(), 38);
    // Two rows: the fixed bar's and the panel's, nothing more.
    EXPECT_EQ(WndRect(*pTop).Height(), 28 + 38);
}

namespace {

// A tool-bar-like bar that notes the layout rectangle and lock of its dock bar
// whenever a row layout asks for its size during a drag, or while m_bRecord is set.
class CLayoutProbeBar : public CRowBar
{
public:
    bool m_bRecord = false;
    std::vector<CRect> m_seen;
    std::vector<bool> m_seenLock;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override
    {
        CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, m_pDockBar);
        // Not while the frame lays out: its layout gives the dock bar the
        // frame's free area for that time.
        CFrameWnd* pFrame = GetDockSiteFrame();
        const bool bFrameLayout = pFrame != NULL && pFrame->m_bInRecalcLayout;
        if (pDock != NULL && !bFrameLayout && (m_bRecord || CExtControlBar::GetDraggingBar() == this)) {
            m_seen.push_back(pDock->m_rectLayout);
            m_seenLock.push_back(pDock->IsLayoutFrozen());
        }
        return CRowBar::CalcDynamicLayout(nLength, nMode);
    }
};

// A bar docked at the top (so the left dock bar is lower than the frame's
// client area) and two bars in one column of the left dock bar; ids nId and
// nId + 1. NULL when the docking failed.
CExtDockBar* LeftColumnUnderATopBar(CDockFixture& f, CFixedBar& topBar, CRowBar& one, CLayoutProbeBar& two, UINT nId)
{
    if (!f.CreateBar(topBar, nId, _T("Oben")))
        return NULL;
    static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP))->DockControlBar(&topBar);
    return DockInRow(f, one, two, nId + 1, 140, AFX_IDW_DOCKBAR_LEFT);
}

} // namespace

TEST(Dock, AToolBarMovedAlongItsRowIsLaidOutInItsDockBarsOwnSize)
{
    CDockFixture f(true);
    CFixedBar topBar;
    CRowBar one;
    CLayoutProbeBar two;
    CExtDockBar* pLeft = LeftColumnUnderATopBar(f, topBar, one, two, 4541);
    ASSERT_TRUE(pLeft != NULL);
    ASSERT_TRUE(pLeft->m_arrBars.GetSize() == 4 && pLeft->FindBar(&two) == 2); // one column
    const CRect rcLeft = WndRect(*pLeft);
    ASSERT_LT(rcLeft.Height(), f.ClientScreen().Height());
    ASSERT_TRUE(pLeft->m_rectLayout.IsRectEmpty());
    // By its gripper, 50 pixels down along the column.
    CPoint ptFrom = WndRect(two).TopLeft() + two.GetNcGripperRect().CenterPoint();
    const int nTopBefore = WndRect(two).top;
    ASSERT_TRUE(DragWithPointer(two, ptFrom, ptFrom + CPoint(0, 50), false));
    f.Layout();
    EXPECT_EQ(pLeft->FindBar(&two), 2);
    EXPECT_EQ(WndRect(two).top, nTopBefore + 50);
    EXPECT_EQ(WndRect(two).left, rcLeft.left);
    // While it moved, the row was laid out in the dock bar's own window size
    // at the origin, unlocked; both went back afterwards.
    ASSERT_FALSE(two.m_seen.empty());
    for (size_t i = 0; i < two.m_seen.size(); ++i) {
        EXPECT_EQ(two.m_seen[i], CRect(CPoint(0, 0), rcLeft.Size())) << i;
        EXPECT_FALSE(two.m_seenLock[i]) << i;
    }
    EXPECT_TRUE(pLeft->m_rectLayout.IsRectEmpty());
    EXPECT_FALSE(pLeft->IsLayoutFrozen());
}

// Refreshing a dock bar whose extent across stays measures its rows locked in
// its own window size, then lays them out unlocked in that size instead of
// laying out the frame; its own rectangle and lock come back afterwards.
TEST(Dock, RefreshingADockBarMeasuresLockedThenLaysItsRowsOutInItsOwnSize)
{
    CDockFixture f(true);
    CFixedBar topBar;
    CRowBar one;
    CLayoutProbeBar two;
    CExtDockBar* pLeft = LeftColumnUnderATopBar(f, topBar, one, two, 4546);
    ASSERT_TRUE(pLeft != NULL);
    f.Layout();
    const CRect rcLeft = WndRect(*pLeft);
    ASSERT_LT(rcLeft.Height(), f.ClientScreen().Height());
    two.m_bRecord = true;
    CExtControlBar::RecalcDockBarIfChanged(&f.frame, pLeft);
    two.m_bRecord = false;
    ASSERT_GE(two.m_seen.size(), 2u);
    EXPECT_TRUE(two.m_seenLock.front());
    EXPECT_FALSE(two.m_seenLock.back());
    for (size_t i = 0; i < two.m_seen.size(); ++i)
        EXPECT_EQ(two.m_seen[i], CRect(CPoint(0, 0), rcLeft.Size())) << i;
    EXPECT_TRUE(pLeft->m_rectLayout.IsRectEmpty());
    EXPECT_FALSE(pLeft->IsLayoutFrozen());
    EXPECT_EQ(WndRect(*pLeft), rcLeft);
}

// A bar that the outer row layout leaves where it is keeps the docked place
// its dock context remembers; one the layout moves remembers the new place.
TEST(Dock, OnlyABarTheOuterRowLayoutMovesRemembersItsNewPlace)
{
    CDockFixture f;
    CRowBar one, two;
    CExtDockBar* pTop = DockInRow(f, one, two, 4811, 160);
    ASSERT_TRUE(pTop != NULL);
    const CRect rcMark(1, 2, 3, 4);
    one.m_pDockContext->m_rectMRUDockPos = rcMark;
    two.m_pDockContext->m_rectMRUDockPos = rcMark;
    // The second bar is put off its place; the layout brings it back.
    CRect rcTwo = WndRect(two);
    pTop->ScreenToClient(&rcTwo);
    two.SetWindowPos(NULL, rcTwo.left + 30, rcTwo.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    f.Layout();
    EXPECT_EQ(CRect(one.m_pDockContext->m_rectMRUDockPos), rcMark);
    EXPECT_EQ(CRect(two.m_pDockContext->m_rectMRUDockPos), WndRect(two));
}

// Dragging a bar along its row lays out that row alone: a bar of another
// row of the dock bar stays where it was put.
TEST(Dock, DraggingABarAlongItsRowLaysOutOnlyThatRow)
{
    CDockFixture f;
    CRowBar one, two, other;
    CExtDockBar* pTop = DockInRow(f, one, two, 4821, 160);
    ASSERT_TRUE(pTop != NULL);
    ASSERT_TRUE(f.CreateBar(other, 4823, _T("Drei")));
    pTop->DockControlBar(&other); // a row of its own
    f.Layout();
    ASSERT_GT(WndRect(other).top, WndRect(one).top);
    CRect rcOther = WndRect(other);
    pTop->ScreenToClient(&rcOther);
    other.SetWindowPos(NULL, rcOther.left + 50, rcOther.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const CRect rcOtherPut = WndRect(other);
    static_cast<CExtDockOuterBar*>(pTop)->DragBarInRow(&two, 40);
    EXPECT_EQ(WndRect(two).left - WndRect(*pTop).left, 200);
    EXPECT_EQ(WndRect(other), rcOtherPut);
}

namespace {

// A bar that notes when its window is hidden (-1) and shown (+1), and at
// each hiding whether the watched dock bar held it already.
class CShowLogBar : public CExtControlBar
{
public:
    std::vector<int> m_log;
    CDockBar* m_pWatch = NULL;
    std::vector<bool> m_heldAtHide;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_WINDOWPOSCHANGED) {
            const WINDOWPOS* p = reinterpret_cast<const WINDOWPOS*>(lParam);
            if ((p->flags & SWP_HIDEWINDOW) != 0) {
                m_log.push_back(-1);
                m_heldAtHide.push_back(m_pWatch != NULL && m_pWatch->FindBar(this) >= 0);
            }
            if ((p->flags & SWP_SHOWWINDOW) != 0)
                m_log.push_back(1);
        }
        return CExtControlBar::WindowProc(message, wParam, lParam);
    }
};

// A bar whose minimal width can be set.
class CMinWidthBar : public CExtControlBar
{
public:
    int m_nMinWidth = 0;
    int GetMinimalWidth() const override { return m_nMinWidth > 0 ? m_nMinWidth : CExtControlBar::GetMinimalWidth(); }
};

} // namespace

// A visible bar coming from another dock bar is hidden while it moves and
// shown at the end; a hidden one stays hidden, and one moving within its dock
// bar is not hidden at all.
TEST(Dock, ABarFromAnotherDockBarIsHiddenOnTheWayAndShownAtTheEnd)
{
    CDockFixture f(true);
    CShowLogBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4601, _T("Wandert"), AFX_IDW_DOCKBAR_LEFT));
    f.Layout();
    CExtDockBar* pLeft = static_cast<CExtDockBar*>(bar.m_pDockBar);
    ASSERT_TRUE(pLeft != NULL);
    CExtDockBar* pTop = pLeft->GetSideDockBar(AFX_IDW_DOCKBAR_TOP, true);
    ASSERT_TRUE(pTop != NULL);
    bar.m_log.clear();
    bar.m_heldAtHide.clear();
    bar.m_pWatch = pTop;
    pTop->DockControlBar(&bar);
    // (hidden before it is put into its new place)
    ASSERT_FALSE(bar.m_heldAtHide.empty());
    EXPECT_FALSE(bar.m_heldAtHide[0]);
    EXPECT_EQ(bar.m_log.front(), -1);
    EXPECT_EQ(bar.m_log.back(), 1);
    EXPECT_EQ(bar.m_pDockBar, pTop);
    EXPECT_TRUE(bar.IsWindowVisible());
    f.Layout();
    // Within its own dock bar.
    bar.m_log.clear();
    CRect rc = WndRect(bar);
    rc.OffsetRect(5, 0);
    pTop->DockControlBar(&bar, &rc);
    EXPECT_TRUE(bar.m_log.empty());
    // Hidden, it stays hidden.
    f.frame.ShowControlBar(&bar, FALSE, FALSE);
    f.Layout();
    bar.m_log.clear();
    pLeft->DockControlBar(&bar);
    EXPECT_TRUE(bar.m_log.empty());
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_EQ(bar.m_pDockBar, pLeft);
}

// The rows of a nested dock bar are filled one pixel at a time: along a row
// the bars grow in turn, and a row across is thinned no further than its
// first bar's minimum.
TEST(Dock, ANestedDockBarFillsItsRowsPixelByPixel)
{
    CDockFixture f(true);
    CMinWidthBar a, b;
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4611, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pDyn != NULL);
    CExtDockDynBar* pNested = pDyn->m_pNestedDockBar;
    ASSERT_FALSE(pNested->IsHorzDockBar()); // a above b: one row running down
    CRect rcNested;
    pNested->GetClientRect(&rcNested);
    const int cx = rcNested.Width();
    // Lengths 100 and 60 in a row 200 long: 120 and 80.
    a.m_sizeVertDock = CSize(cx, 100);
    b.m_sizeVertDock = CSize(cx, 60);
    {
        CExtDockDynBar::VisibleLayout_t layout;
        pNested->CollectRows(layout);
        ASSERT_EQ(layout.m_arrRowList.GetSize(), 1);
        EXPECT_EQ(layout.m_nBarTotal, 2);
        EXPECT_EQ(layout.m_arrRowList[0]->m_nRowLength, 160);
        EXPECT_FALSE(layout.m_arrRowList[0]->m_bTooLarge);
        pNested->m_bResizePending = true;
        pNested->DistributeRows(layout, cx, 200);
    }
    EXPECT_EQ(a.m_sizeVertDock.cy, 120);
    EXPECT_EQ(b.m_sizeVertDock.cy, 80);
    EXPECT_EQ(WndRect(a).Height(), 120);
    EXPECT_EQ(WndRect(b).Height(), 80);
    EXPECT_EQ(WndRect(b).top, WndRect(a).bottom);
    // A bar as long as the nested dock bar: both get half of that before
    // the distribution.
    const int cy = rcNested.Height();
    a.m_sizeVertDock.cy = cy;
    {
        CExtDockDynBar::VisibleLayout_t layout;
        pNested->CollectRows(layout);
        ASSERT_EQ(layout.m_arrRowList.GetSize(), 1);
        EXPECT_TRUE(layout.m_arrRowList[0]->m_bTooLarge);
        EXPECT_EQ(a.m_sizeVertDock.cy, cy / 2);
        EXPECT_EQ(b.m_sizeVertDock.cy, cy / 2);
    }
    // Across: the first bar's minimum (80) stops the thinning, not the
    // smaller one of the second bar (30).
    a.m_nMinWidth = 80;
    b.m_nMinWidth = 30;
    a.m_sizeVertDock = CSize(160, 100);
    b.m_sizeVertDock = CSize(160, 100);
    {
        CExtDockDynBar::VisibleLayout_t layout;
        pNested->CollectRows(layout);
        EXPECT_EQ(layout.m_arrRowList[0]->m_nLeastThickness, 80);
        EXPECT_EQ(layout.m_nSumMinThickness, 30);
        pNested->m_bResizePending = true;
        pNested->DistributeRows(layout, 50, 200);
    }
    EXPECT_EQ(a.m_sizeVertDock.cx, 80);
    EXPECT_EQ(b.m_sizeVertDock.cx, 80);
}

// A bar left alone in a container takes its place with the container's side
// and all four border bits.
TEST(Dock, TheLastBarOfAContainerTakesItsSideAndAllBorders)
{
    CDockFixture f;
    CExtControlBar a, b;
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4621, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pDyn != NULL);
    a.m_dwStyle &= ~CBRS_BORDER_ANY;
    b.FloatControlBar(500, 320);
    f.Layout();
    EXPECT_TRUE(a.GetParentDynControlBar() == NULL);
    EXPECT_EQ(a.m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY), (DWORD)(CBRS_ALIGN_LEFT | CBRS_BORDER_ANY));
}

// A row filler docked between two bars of a row gets a row of its own in
// front of theirs.
TEST(Dock, ARowFillerDockedInsideARowGoesInFrontOfIt)
{
    CDockFixture f(true);
    CFixedBar one, two;
    CExtDockBar* pTop = DockInRow(f, one, two, 4631, 120);
    ASSERT_TRUE(pTop != NULL);
    ASSERT_EQ(pTop->FindBar(&one), 1);
    ASSERT_EQ(pTop->FindBar(&two), 2);
    CFillerBar filler;
    ASSERT_TRUE(f.CreateBar(filler, 4633, _T("Menue")));
    const CRect rcOne = WndRect(one);
    CRect rc(rcOne.left + 70, rcOne.top, rcOne.left + 130, rcOne.bottom);
    pTop->DockControlBar(&filler, &rc);
    EXPECT_EQ(pTop->FindBar(&filler), 1);
    EXPECT_TRUE(pTop->m_arrBars[2] == NULL);
    EXPECT_EQ(pTop->FindBar(&one), 3);
    EXPECT_EQ(pTop->FindBar(&two), 4);
}

// A circle dock bar whose window goes leaves both neighbours without a link.
TEST(Dock, ADestroyedCircleDockBarLeavesItsNeighboursUnlinked)
{
    CDockFixture f;
    CExtDockBar* pOuter = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    CExtDockBar::CreateInnerCircle(&f.frame);
    CExtDockBar::CreateInnerCircle(&f.frame);
    CExtDockBar* p1 = pOuter->m_pInnerCircleBar;
    ASSERT_TRUE(p1 != NULL);
    CExtDockBar* p2 = p1->m_pInnerCircleBar;
    ASSERT_TRUE(p2 != NULL);
    p1->DestroyWindow();
    EXPECT_TRUE(pOuter->m_pInnerCircleBar == NULL);
    EXPECT_TRUE(p2->m_pOuterCircleBar == NULL);
}

// In an inner dock bar a fixed bar reaching past the end is cut there; the
// next one, starting at the end, wraps to a new row at its start. Each laid
// out bar's place is remembered in its dock context.
TEST(Dock, InnerRowsCutABarAtTheEndAndWrapTheNextOne)
{
    CDockFixture f(true);
    f.frame.SetWindowPos(NULL, 0, 0, 320, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CFixedBar bars[4];
    ASSERT_TRUE(f.CreateBar(bars[0], 4641, _T("Eins")));
    CExtDockBar* pOuter = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    CExtDockBar* pDock = pOuter->GetCircleDockBar(1);
    ASSERT_TRUE(pDock != NULL);
    pDock->DockControlBar(&bars[0]);
    f.Layout();
    const CRect rcDock = WndRect(*pDock);
    const int nAvail = rcDock.Width();
    ASSERT_GT(nAvail, 2 * 120 + 20);
    ASSERT_LT(nAvail, 3 * 120);
    for (int i = 1; i < 4; ++i) {
        ASSERT_TRUE(f.CreateBar(bars[i], 4641 + i, _T("Weitere")));
        CRect rc = WndRect(bars[i - 1]);
        rc.OffsetRect(120, 0);
        pDock->DockControlBar(&bars[i], &rc);
    }
    f.Layout();
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(WndRect(bars[i]).left, WndRect(bars[i - 1]).right) << i;
    EXPECT_EQ(WndRect(bars[2]).top, WndRect(bars[0]).top);
    EXPECT_EQ(WndRect(bars[2]).right, rcDock.right);
    EXPECT_EQ(WndRect(bars[3]).left, rcDock.left);
    EXPECT_EQ(WndRect(bars[3]).top, WndRect(bars[0]).bottom);
    for (CFixedBar& bar : bars)
        EXPECT_EQ(bar.m_pDockContext->m_rectMRUDockPos, WndRect(bar));
}

// Asked for its size outside a frame layout, an inner dock bar lays its rows
// out: a bar put off its place goes back there and its place is remembered;
// a bar waiting to be shown is shown.
TEST(Dock, AnInnerDockBarAskedOutsideTheFrameLayoutLaysItsRowsOut)
{
    CDockFixture f(true);
    CFixedBar one, two;
    ASSERT_TRUE(f.CreateBar(one, 4661, _T("Eins")));
    ASSERT_TRUE(f.CreateBar(two, 4662, _T("Zwei")));
    CExtDockBar* pOuter = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    CExtDockBar* pDock = pOuter->GetCircleDockBar(1);
    ASSERT_TRUE(pDock != NULL);
    pDock->DockControlBar(&one);
    pDock->DockControlBar(&two);
    f.Layout();
    const CRect rcOne = WndRect(one);
    ASSERT_EQ(rcOne.top, WndRect(*pDock).top);
    const CRect rcMark(1, 2, 3, 4);
    one.m_pDockContext->m_rectMRUDockPos = rcMark;
    CRect rc = rcOne;
    pDock->ScreenToClient(&rc);
    one.SetWindowPos(NULL, rc.left, rc.top + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    two.ShowWindow(SW_HIDE);
    two.DelayShow(TRUE);
    ASSERT_FALSE(two.IsWindowVisible());
    pDock->CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(WndRect(one), rcOne);
    EXPECT_EQ(CRect(one.m_pDockContext->m_rectMRUDockPos), rcOne);
    EXPECT_TRUE(two.IsWindowVisible());
}

// A dock bar updates the nested layout of the visible containers it holds,
// not of a fixed-size one.
TEST(Dock, ADockBarUpdatesTheNestedLayoutOfItsResizableContainersOnly)
{
    CDockFixture f;
    CExtControlBar a, b;
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4671, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pDyn != NULL);
    CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pDyn->m_pDockBar);
    ASSERT_TRUE(pDock != NULL);
    const CRect rcB = WndRect(b);
    auto MoveBOff = [&]() {
        CRect rc = rcB;
        pDyn->m_pNestedDockBar->ScreenToClient(&rc);
        b.SetWindowPos(NULL, rc.left + 7, rc.top + 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (int nFixed = 1; nFixed >= 0; --nFixed) {
        pDyn->m_bFixedSize = (BYTE)nFixed;
        MoveBOff();
        pDock->OnDynamicLayoutUpdate();
        pDyn->m_bFixedSize = 0;
        if (nFixed != 0)
            EXPECT_NE(WndRect(b), rcB);
        else
            EXPECT_EQ(WndRect(b), rcB);
    }
}

// Removing a bar without a dock context takes it out and reports failure.
TEST(Dock, RemovingABarWithoutADockContextFails)
{
    CDockFixture f;
    CFixedBar bar;
    ASSERT_TRUE(bar.Create(_T("Ohne"), &f.frame, 4651, DOCK_BAR_STYLE));
    ASSERT_TRUE(bar.m_pDockContext == NULL);
    CExtDockBar* pDock = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP))->GetCircleDockBar(1);
    ASSERT_TRUE(pDock != NULL);
    pDock->DockControlBar(&bar);
    ASSERT_GT(pDock->FindBar(&bar), 0);
    EXPECT_FALSE(pDock->RemoveControlBar(&bar, -1, 0, false));
    EXPECT_LT(pDock->FindBar(&bar), 0);
}

// A bar docked in a new row beside a target takes the side and all borders
// and is shown.
TEST(Dock, ABarDockedInANewRowTakesTheSideAndIsShown)
{
    CDockFixture f(true);
    CExtControlBar one, two;
    ASSERT_TRUE(f.AddBar(one, 4661, _T("Eins"), AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(f.AddBar(two, 4662, _T("Zwei"), AFX_IDW_DOCKBAR_LEFT));
    f.Layout();
    CExtDockBar* pTop = static_cast<CExtDockBar*>(one.m_pDockBar);
    two.m_dwStyle &= ~CBRS_BORDER_ANY;
    two.ShowWindow(SW_HIDE);
    pTop->DockControlBarInNewRow(&one, &two, false);
    EXPECT_EQ(two.m_pDockBar, pTop);
    EXPECT_EQ(pTop->FindBar(&two), pTop->FindBar(&one) + 2);
    EXPECT_EQ(two.m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY), (DWORD)(CBRS_ALIGN_TOP | CBRS_BORDER_ANY));
    EXPECT_TRUE(two.IsWindowVisible());
}

namespace {

// A bar of the platform, not of the toolkit.
using CPlatformBar = CPlatformBarOf<160, 90>;

} // namespace

// Hiding a container hides every bar inside, a platform bar included.
TEST(Dock, HidingAContainerHidesEveryBarInside)
{
    CDockFixture f(true);
    CExtControlBar a, b;
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4671, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pDyn != NULL);
    CPlatformBar plain;
    ASSERT_TRUE(plain.CreateEx(0, NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &f.frame, 4673));
    pDyn->m_pNestedDockBar->DockControlBar(&plain);
    f.Layout();
    ASSERT_TRUE(plain.IsVisible());
    pDyn->ShowBar(FALSE, FALSE);
    EXPECT_FALSE(a.IsVisible());
    EXPECT_FALSE(b.IsVisible());
    EXPECT_FALSE(plain.IsVisible());
    EXPECT_FALSE(pDyn->IsVisible());
}

// The Office 2003 look behind a tool bar that has no dock site (one inside a
// child window of a frame), whether the frame docks along the toolkit's outer
// dock bars or the platform's own: the bar's docker background, which finds
// no bar above it and so is the dialog background over the bar itself (not
// over the frame's client area).
TEST(Dock, ToolBarWithoutADockSiteShowsTheDialogBackgroundOverItself)
{
    class CNotingOffice2003 : public CExtPaintManagerOffice2003
    {
    public:
        std::vector<CRect> faces;
        bool PaintDialogBkgnd(bool, CDC&, const RECT& rc, const RECT&, LPARAM) override
        {
            faces.push_back(rc);
            return true;
        }
    };
    CNotingOffice2003* pPM = new CNotingOffice2003;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
    ScopedBitsPerPixel bits(32);
    for (bool bToolkitDocking : {false, true}) {
        SCOPED_TRACE(bToolkitDocking);
        CDockFrame frame;
        ASSERT_TRUE(frame.CreateFrame(300, 200));
        if (bToolkitDocking)
            ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true));
        else
            frame.EnableDocking(CBRS_ALIGN_ANY);
        HWND hHost = ::CreateWindow(_T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, frame.m_hWnd, NULL,
                                    NULL, NULL);
        CFakeBar bar;
        bar.Attach(::CreateWindow(_T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, 5, 5, 120, 24, hHost, NULL, NULL, NULL));
        ASSERT_TRUE(bar.PaintBar_GetDockSite() == NULL);
        CRect rcFrame;
        frame.GetClientRect(&rcFrame);
        frame.MapWindowPoints(&bar, &rcFrame);
        pPM->faces.clear();
        CTestCanvas c(120, 24);
        pPM->PaintControlBkgndIfTransparent(c.dc(), CRect(0, 0, 120, 24), &bar);
        EXPECT_TRUE(std::find(pPM->faces.begin(), pPM->faces.end(), CRect(0, 0, 120, 24)) != pPM->faces.end());
        EXPECT_TRUE(std::find(pPM->faces.begin(), pPM->faces.end(), rcFrame) == pPM->faces.end());
        ::DestroyWindow(bar.Detach());
        frame.DestroyWindow();
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

/////////////////////////////////////////////////////////////////////////////
// Commands of the windows in a bar

// A control in a bar finds the commands of the frame the bar belongs to, docked
// and floating, also when that frame sits in a window with a profile of its
// own (which owns the floating frame).
TEST(Dock, ControlsInABarUseTheProfileOfTheBarsFrame)
{
    CDockFrame outer;
    ASSERT_TRUE(outer.CreateFrame());
    CDockFrame inner;
    ASSERT_TRUE(inner.Create(NULL, _T("Innen"), WS_CHILD | WS_VISIBLE, CRect(10, 10, 510, 410), &outer));
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&inner, CBRS_ALIGN_ANY, true));
    ASSERT_TRUE(g_CmdManager->SetupProfile(_T("Aussen"), outer.m_hWnd));
    ASSERT_TRUE(g_CmdManager->SetupProfile(_T("Innen"), inner.m_hWnd));
    CExtControlBar bar;
    ASSERT_TRUE(bar.Create(_T("Knoten"), &inner, 4431, DOCK_BAR_STYLE));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(bar.DockControlBarAtSide(AFX_IDW_DOCKBAR_LEFT, false, &inner, true));
    CWnd edit;
    ASSERT_TRUE(edit.CreateEx(0, _T("EDIT"), NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &bar, 1));
    inner.RecalcLayout();
    Pump();
    EXPECT_STREQ(g_CmdManager->GetProfileNameForWindow(edit.m_hWnd), _T("Innen"));
    bar.FloatControlBar(300, 200);
    Pump();
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_EQ(::GetParent(bar.GetParentFrame()->m_hWnd), outer.m_hWnd);
    EXPECT_STREQ(g_CmdManager->GetProfileNameForWindow(edit.m_hWnd), _T("Innen"));
    // The floating frame itself is the outer window's.
    EXPECT_STREQ(g_CmdManager->GetProfileNameForWindow(bar.GetParentFrame()->m_hWnd), _T("Aussen"));
    edit.DestroyWindow();
    outer.DestroyWindow();
    Pump();
    g_CmdManager->RemoveProfile(_T("Innen"), true);
    g_CmdManager->RemoveProfile(_T("Aussen"), true);
}

// The last bar of a container nested in a column of another container takes
// the container's size as its size docked in a column: the orientation of a
// nested dock bar comes from its id.
TEST(Dock, TheLastBarOfANestedContainerTakesItsSizeForTheOuterNestedOrientation)
{
    CDockFixture f;
    CExtControlBar a, b, c;
    CExtDynControlBar* pColumn = NestBeside(f, a, b, 4931, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pColumn != NULL);
    ASSERT_FALSE(pColumn->m_pNestedDockBar->IsHorzDockBar());
    ASSERT_TRUE(f.CreateBar(c, 4933, _T("Rechts")));
    c.FloatControlBar(400, 300);
    f.Layout();
    ASSERT_TRUE(c.DockControlBarBesideBar(50, &b, AFX_IDW_DOCKBAR_RIGHT, true));
    f.Layout();
    CExtDynControlBar* pRow = b.GetParentDynControlBar();
    ASSERT_TRUE(pRow != NULL);
    ASSERT_NE(pRow, pColumn);
    ASSERT_EQ(pRow->GetParentDynControlBar(), pColumn);
    ASSERT_TRUE(pRow->m_pNestedDockBar->IsHorzDockBar());
    const CSize sizeRow = WndRect(*pRow).Size();
    const CSize sizeMark(77, 66);
    b.m_sizeHorzDock = sizeMark;
    b.m_sizeVertDock = CSize(0, 0);
    const HWND hRow = pRow->m_hWnd;
    CExtDockDynBar* pNested = pRow->m_pNestedDockBar;
    // The column's rows stay as they are meanwhile.
    const bool bOldLock = pColumn->m_pNestedDockBar->LockLayout(true);
    pNested->RemoveControlBar(&c);
    pNested->OnDynamicLayoutOptimize();
    pColumn->m_pNestedDockBar->LockLayout(bOldLock);
    ASSERT_FALSE(::IsWindow(hRow));
    ASSERT_EQ(b.GetParentDynControlBar(), pColumn);
    EXPECT_EQ(b.m_sizeHorzDock, sizeMark);
    EXPECT_EQ(b.m_sizeVertDock, sizeRow);
}

namespace {

// A bar that notes the arguments of the caption button hook and may destroy
// a window while it runs.
class CLifetimeBar : public CExtControlBar
{
public:
    HWND m_hDestroy = NULL;
    int m_nCalls = 0;
    CPoint m_ptLast = CPoint(-1, -1);
    CExtControlBar* m_pLastBar = NULL;
    bool OnNcAreaButtonTracked(CExtBarNcAreaButton*, CPoint pt, CExtControlBar* pBar) override
    {
        Note(pt, pBar);
        return false;
    }
    void OnNcAreaButtonTrackFinished(CExtBarNcAreaButton*, CPoint pt, CExtControlBar* pBar) override
    {
        Note(pt, pBar);
    }
    void Note(CPoint pt, CExtControlBar* pBar)
    {
        ++m_nCalls;
        m_ptLast = pt;
        m_pLastBar = pBar;
        if (m_hDestroy != NULL)
            ::DestroyWindow(m_hDestroy);
    }
};

} // namespace

// A container calls the caption button hooks of each bar inside that still
// exists; once a bar has destroyed its own window there, the others get null
// arguments.
TEST(Dock, AContainerPassesNullHookArgumentsOnlyAfterABarDestroyedItself)
{
    for (int nCase = 0; nCase < 4; ++nCase) {
        const bool bOwn = (nCase & 1) != 0, bFinished = (nCase & 2) != 0;
        SCOPED_TRACE(nCase);
        CDockFixture f(true);
        CLifetimeBar a, b, c;
        CExtDynControlBar* pDyn = NestBeside(f, a, b, 4941, AFX_IDW_DOCKBAR_BOTTOM);
        ASSERT_TRUE(pDyn != NULL);
        ASSERT_TRUE(f.CreateBar(c, 4943, _T("Drei")));
        pDyn->m_pNestedDockBar->DockControlBar(&c);
        f.Layout();
        CArray<CExtControlBar*, CExtControlBar*> inner;
        pDyn->CollectInnerBars(inner);
        ASSERT_EQ(inner.GetSize(), 3);
        ASSERT_EQ(inner[0], &a);
        ASSERT_EQ(inner[2], &c);
        // The first bar destroys the second one, or itself.
        a.m_hDestroy = bOwn ? a.m_hWnd : b.m_hWnd;
        if (bFinished)
            pDyn->OnNcAreaButtonTrackFinished(NULL, CPoint(5, 6), pDyn);
        else
            EXPECT_FALSE(pDyn->OnNcAreaButtonTracked(NULL, CPoint(5, 6), pDyn));
        EXPECT_EQ(a.m_nCalls, 1);
        EXPECT_EQ(b.m_nCalls, bOwn ? 1 : 0);
        EXPECT_EQ(c.m_nCalls, 1);
        EXPECT_EQ(c.m_ptLast, bOwn ? CPoint(0, 0) : CPoint(5, 6));
        EXPECT_EQ(c.m_pLastBar, bOwn ? NULL : pDyn);
        if (bOwn) {
            EXPECT_EQ(b.m_ptLast, CPoint(0, 0));
            EXPECT_TRUE(b.m_pLastBar == NULL);
        }
    }
}
