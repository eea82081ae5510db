// Dragging and resizing a bar: what the start of a loop ends, when a live
// drag applies its targets, where the drag outline is drawn and how paint
// messages are let through around it, the cursor kind of the drag records.
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/tests/DockTestUtil.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "platform/afx/testing/afxtest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace DockTest;

namespace {

// A frame that notes the drag outlines its bars draw (screen-relative as drawn).
class COutlineFrame : public CDockFrame
{
public:
    struct Drawn
    {
        int nKind;
        CRect rc;
        bool bErase;
        bool bViewPending; // the view still had a part to paint
    };
    std::vector<Drawn> m_drawn;
    HWND m_hView = NULL;
    bool m_bInvalidateOnDraw = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtControlBar::g_nMsgDrawTrackedArea) {
            auto* p = reinterpret_cast<CExtControlBar::DrawTrackedAreaData*>(wParam);
            RECT rcUpdate = {};
            const bool bPending = m_hView != NULL && ::GetUpdateRect(m_hView, &rcUpdate, FALSE);
            m_drawn.push_back({p->m_nKind, CRect(p->m_rc), (p->m_nFlags & 1) != 0, bPending});
            if (m_bInvalidateOnDraw && (p->m_nFlags & 1) == 0 && m_hView != NULL)
                ::InvalidateRect(m_hView, NULL, TRUE);
            return 0;
        }
        return CDockFrame::WindowProc(message, wParam, lParam);
    }
};

struct OutlineFixture
{
    COutlineFrame frame;
    CStatic view;
    explicit OutlineFixture()
    {
        EXPECT_TRUE(frame.CreateFrame());
        EXPECT_TRUE(CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true));
        EXPECT_TRUE(view.Create(_T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
        frame.m_hView = view.m_hWnd;
        frame.ShowWindow(SW_SHOW);
        frame.SetForegroundWindow();
        frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        frame.RecalcLayout();
        Pump();
    }
    ~OutlineFixture()
    {
        if (frame.m_hWnd != NULL)
            frame.DestroyWindow();
        Pump();
    }
    bool AddBar(CExtControlBar& bar, UINT nID, UINT nSide)
    {
        if (!bar.Create(_T("Gezogen"), &frame, nID, DOCK_BAR_STYLE))
            return false;
        bar.EnableDocking(CBRS_ALIGN_ANY);
        if (!bar.DockControlBarAtSide(nSide, false, &frame, true))
            return false;
        frame.RecalcLayout();
        Pump();
        return true;
    }
    CRect ClientScreen()
    {
        CRect rc;
        frame.GetClientRect(&rc);
        frame.ClientToScreen(&rc);
        return rc;
    }
};

// A resizable bar that is moved live and notes the targets applied to it:
// where the drag step stood that applied each.
class CLiveBar : public CExtControlBar
{
public:
    std::vector<CPoint> m_applied;
    bool IsShowContentWhenDragging() const override { return true; }
    bool ApplyDraggingTarget(InternalDraggingState_t& state, bool bFinal) override
    {
        if (!bFinal)
            m_applied.push_back(m_ptDragCursorLast);
        return CExtControlBar::ApplyDraggingTarget(state, bFinal);
    }
};

bool TrackMenu(CWnd& owner, CPoint pt)
{
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    if (!pMenu->CreatePopupMenu(owner.m_hWnd) || !pMenu->ItemInsertSpecific(4190, -1, _T("Eins"), NULL, NULL, 0, NULL)
        || !pMenu->TrackPopupMenu(CExtPopupMenuWnd::TPMX_FORCE_NO_ANIMATION, pt.x, pt.y)) {
        return false;
    }
    return afxtest::PumpUntil([] { return CExtPopupMenuWnd::IsMenuTracking(); });
}

} // namespace

// The start of a row resizing, a row recalcing or a drag ends the tracked
// popup menu.
TEST(ControlBarDrag, StartingToResizeOrDragEndsTheTrackedMenu)
{
    struct Case
    {
        const char* name;
        void (*start)(CExtControlBar&);
    };
    const Case cases[] = {
        {"row resizing", [](CExtControlBar& b) { b.StartRowResizing(); }},
        {"row recalcing", [](CExtControlBar& b) { b.StartRowRecalcing(); }},
        {"dragging", [](CExtControlBar& b) { b.OnStartDraggingStatus(); }},
    };
    for (const Case& c : cases) {
        OutlineFixture f;
        CExtControlBar bar, next;
        ASSERT_TRUE(f.AddBar(bar, 4181, AFX_IDW_DOCKBAR_LEFT)) << c.name;
        ASSERT_TRUE(TrackMenu(f.frame, f.ClientScreen().CenterPoint())) << c.name;
        // The loops end at the first cancelling message.
        bar.PostMessage(WM_CANCELMODE);
        c.start(bar);
        EXPECT_TRUE(afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); })) << c.name;
        EXPECT_FALSE(bar.IsRowResizing() || bar.IsRowRecalcing()) << c.name;
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); });
    }
}

// A drag that moves its bar live applies a target only once the screen has
// shown one: the first step (at the press) is not carried out.
TEST(ControlBarDrag, ALiveDragDoesNotApplyTheTargetOfItsFirstStep)
{
    OutlineFixture f;
    CLiveBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4182, AFX_IDW_DOCKBAR_LEFT));
    const CRect rcClient = f.ClientScreen();
    bar.FloatControlBar(rcClient.left + 120, rcClient.top + 80, CBRS_ALIGN_TOP);
    f.frame.RecalcLayout();
    Pump();
    ASSERT_TRUE(bar.IsFloating());
    CWnd* pMini = bar.GetParentFrame();
    ASSERT_TRUE(pMini != NULL);
    pMini->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    // By the floating frame's caption, a step at a time.
    CRect rcMini = WndRect(*pMini);
    const CPoint ptFrom(rcMini.left + 30, rcMini.top + 8);
    ASSERT_EQ(pMini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptFrom.x, ptFrom.y)), HTCAPTION);
    const CPoint ptTo(ptFrom.x + 60, ptFrom.y + 40);
    ASSERT_TRUE(DragWithPointer(bar, ptFrom, ptTo, true));
    Pump();
    ASSERT_FALSE(bar.m_applied.empty());
    for (const CPoint& pt : bar.m_applied)
        EXPECT_NE(pt, ptFrom);
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_TRUE(CExtControlBar::GetDraggingBar() == NULL);
}

namespace {

// Counts the captures it takes through its capture sink and keeps what the
// end of each drag reports: the candidate's code, whether the current record
// was the candidate, and the cancel flag.
class CDragNotingBar : public CExtControlBar
{
public:
    struct Stop
    {
        int nDropType;
        bool bSameAsCurrent;
        bool bCancel;
    };
    std::vector<Stop> m_stops;
    int m_nCaptures = 0;
    void OnStopDraggingStatus(InternalDraggingState_t& stateCurrent, InternalDraggingState_t& stateCandidate,
                              bool bCancel) override
    {
        m_stops.push_back({stateCandidate.m_nDropType, stateCurrent == stateCandidate, bCancel});
        CExtControlBar::OnStopDraggingStatus(stateCurrent, stateCandidate, bCancel);
    }
    HWND SetCapture(HWND hWnd) override
    {
        ++m_nCaptures;
        return CExtControlBar::SetCapture(hWnd);
    }
};

} // namespace

// A drag takes the mouse capture through the bar's capture sink; its end
// tells the bar the two records and whether it was cancelled.
TEST(ControlBarDrag, ADragCapturesThroughTheSinkAndReportsItsRecordsAtTheEnd)
{
    OutlineFixture f;
    CDragNotingBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4184, AFX_IDW_DOCKBAR_LEFT));
    CRect rcBar = WndRect(bar);
    const CPoint ptFrom = rcBar.TopLeft() + bar.GetNcGripperRect().TopLeft() + CPoint(20, 6);
    ASSERT_TRUE(DragWithPointer(bar, ptFrom, f.ClientScreen().CenterPoint(), true));
    Pump();
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_GE(bar.m_nCaptures, 1);
    ASSERT_EQ(bar.m_stops.size(), 1u);
    EXPECT_EQ(bar.m_stops[0].nDropType, 0);
    EXPECT_TRUE(bar.m_stops[0].bSameAsCurrent);
    EXPECT_FALSE(bar.m_stops[0].bCancel);
}

// The outline of a float target is drawn where the bar would float: at the
// pointer less the grab offset, on the screen.
TEST(ControlBarDrag, TheFloatOutlineStandsAtThePointer)
{
    OutlineFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4183, AFX_IDW_DOCKBAR_LEFT));
    CRect rcBar = WndRect(bar);
    const CPoint ptFrom = rcBar.TopLeft() + bar.GetNcGripperRect().TopLeft() + CPoint(20, 6);
    const CPoint ptTo = f.ClientScreen().CenterPoint();
    f.frame.m_drawn.clear();
    ASSERT_TRUE(DragWithPointer(bar, ptFrom, ptTo, true));
    Pump();
    ASSERT_TRUE(bar.IsFloating());
    // The last outline drawn (not erased) before the drop.
    const COutlineFrame::Drawn* pLast = NULL;
    for (const COutlineFrame::Drawn& d : f.frame.m_drawn)
        if (d.nKind == CExtControlBar::DrawTrackedAreaData::DRAG_OUTLINE && !d.bErase)
            pLast = &d;
    ASSERT_TRUE(pLast != NULL);
    EXPECT_EQ(pLast->rc.TopLeft(), CPoint(ptTo.x - bar.m_ptGrabFloat.x, ptTo.y - bar.m_ptGrabFloat.y));
    EXPECT_EQ(pLast->rc.Size(), bar.m_sizeFloating);
}

// A drag step lets pending paint messages through before it erases the old
// outline and after it has drawn the new one, so that no painting lands on
// an outline that is still to be erased.
TEST(ControlBarDrag, PaintMessagesArePumpedAroundTheOutline)
{
    OutlineFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4184, AFX_IDW_DOCKBAR_LEFT));
    const CPoint ptCentre = f.ClientScreen().CenterPoint();
    bar.SetCapture();
    CExtControlBar::InternalDraggingState_t(&records)[2] = CExtControlBar::g_dragRecords;
    records[0].m_pBarDragged = records[1].m_pBarDragged = &bar;
    records[0].Reset(true);
    records[1].Reset(false);
    bar.m_ptDragCursorLast = CPoint(-1, -1);
    f.frame.m_bInvalidateOnDraw = true;
    f.frame.m_drawn.clear();
    // Painting asked for by the drawing is done before the step returns.
    bar.UpdateDraggingState(ptCentre, true);
    ASSERT_EQ(f.frame.m_drawn.size(), 1u);
    RECT rc;
    EXPECT_FALSE(::GetUpdateRect(f.view.m_hWnd, &rc, FALSE));
    // Painting pending at the next step is done before the old outline goes.
    f.frame.m_bInvalidateOnDraw = false;
    ::InvalidateRect(f.view.m_hWnd, NULL, TRUE);
    bar.UpdateDraggingState(ptCentre + CSize(30, 20), true);
    ASSERT_EQ(f.frame.m_drawn.size(), 3u);
    EXPECT_TRUE(f.frame.m_drawn[1].bErase);
    EXPECT_FALSE(f.frame.m_drawn[1].bViewPending);
    // The outline goes with the test.
    records[0].DrawOutline(true);
    records[0].Reset(true);
    records[1].Reset(true);
    records[0].m_pBarDragged = records[1].m_pBarDragged = NULL;
    ::ReleaseCapture();
}

// The splitter cursor kind is the current drag record's.
TEST(ControlBarDrag, TheSplitterCursorKindIsThatOfTheCurrentRecord)
{
    CExtControlBar::g_nSplitterCursorKind = 2;
    EXPECT_EQ(CExtControlBar::g_dragRecords[0].m_nCursorKind, 2);
    CExtControlBar::g_dragRecords[0].m_nCursorKind = 1;
    EXPECT_EQ(CExtControlBar::g_nSplitterCursorKind, 1);
    CExtControlBar::g_dragRecords[0].Reset(true);
    EXPECT_EQ(CExtControlBar::g_nSplitterCursorKind, 0);
}

namespace {

// A theme that counts how often its drag parameter is asked for.
class CDragParameterTheme : public CExtPaintManager
{
public:
    int m_nAsked = 0;
    int QueryBarDragParameter() override
    {
        ++m_nAsked;
        return 0;
    }
};

} // namespace

// A drag that begins asks the theme for its drag parameter once, unless the
// global override stands in for it; a press that ends before a drag asks
// nothing.
TEST(ControlBarDrag, AStartingDragAsksTheThemesDragParameter)
{
    struct Case
    {
        const char* name;
        int nOverride;
        int nThreshold;
        UINT nQueued; // posted to the bar before the press
        int nAsked;
    };
    const Case cases[] = {
        {"drag", -1, 0, WM_CANCELMODE, 1},
        {"drag with the override set", 0, 0, WM_CANCELMODE, 0},
        {"press released before a drag", -1, 1, WM_LBUTTONUP, 0},
    };
    const int nSaved = CExtControlBar::g_nDragParameterOverride;
    for (const Case& c : cases) {
        CDragParameterTheme* pTheme = new CDragParameterTheme;
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(pTheme)) << c.name;
        {
            OutlineFixture f;
            CExtControlBar bar;
            ASSERT_TRUE(f.AddBar(bar, 4191, AFX_IDW_DOCKBAR_LEFT)) << c.name;
            CExtControlBar::g_nDragParameterOverride = c.nOverride;
            pTheme->m_nAsked = 0;
            bar.PostMessage(c.nQueued);
            bar.StartDragging(WndRect(bar).CenterPoint(), CPoint(0, 0), c.nThreshold, c.nThreshold);
            CExtControlBar::g_nDragParameterOverride = nSaved;
            EXPECT_EQ(pTheme->m_nAsked, c.nAsked) << c.name;
            EXPECT_TRUE(CExtControlBar::GetDraggingBar() == NULL) << c.name;
            EXPECT_FALSE(bar.IsFloating()) << c.name;
        }
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
    }
}

// Dragging a bar by its gripper with the pointer asks once.
TEST(ControlBarDrag, APointerDragAsksTheThemesDragParameterOnce)
{
    CDragParameterTheme* pTheme = new CDragParameterTheme;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pTheme));
    {
        OutlineFixture f;
        CExtControlBar bar;
        ASSERT_TRUE(f.AddBar(bar, 4192, AFX_IDW_DOCKBAR_LEFT));
        CRect rcBar = WndRect(bar);
        const CPoint ptFrom = rcBar.TopLeft() + bar.GetNcGripperRect().TopLeft() + CPoint(20, 6);
        pTheme->m_nAsked = 0;
        ASSERT_TRUE(DragWithPointer(bar, ptFrom, f.ClientScreen().CenterPoint(), true));
        Pump();
        EXPECT_TRUE(bar.IsFloating());
        EXPECT_EQ(pTheme->m_nAsked, 1);
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// A bar dropped on the outer top or bottom edge of the docking area joins
// the side's circle 1 in a row of its own behind the rows there: no circle
// is put in front of the bars already docked in it.
TEST(ControlBarDrag, ABarDroppedOnTheOuterTopOrBottomEdgeJoinsCircleOne)
{
    const UINT sides[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM};
    for (UINT nSide : sides) {
        SCOPED_TRACE(nSide);
        CDockFixture f(true);
        CExtControlBar bar, docked;
        ASSERT_TRUE(f.AddBar(bar, 4193, _T("Gezogen"), AFX_IDW_DOCKBAR_LEFT));
        ASSERT_TRUE(f.AddBar(docked, 4194, _T("Am Rand"), nSide));
        f.Layout();
        ASSERT_EQ(CircleOf(docked), 1u);
        // Just outside the area between the four outer dock bars.
        CRect P;
        auto edgeOf = [&](UINT nID) { return static_cast<CExtDockBar*>(f.frame.GetControlBar(nID))->m_rcPrevEdge; };
        P.SetRect(edgeOf(AFX_IDW_DOCKBAR_LEFT).left, edgeOf(AFX_IDW_DOCKBAR_TOP).top,
                  edgeOf(AFX_IDW_DOCKBAR_RIGHT).right, edgeOf(AFX_IDW_DOCKBAR_BOTTOM).bottom);
        ASSERT_FALSE(P.IsRectEmpty());
        const CPoint ptTo(P.CenterPoint().x, nSide == AFX_IDW_DOCKBAR_TOP ? P.top - 6 : P.bottom + 6);
        const CPoint ptFrom = WndRect(bar).TopLeft() + bar.GetNcGripperRect().TopLeft() + CPoint(20, 6);
        ASSERT_TRUE(DragWithPointer(bar, ptFrom, ptTo, false));
        f.Layout();
        EXPECT_EQ(bar.m_pDockBar, docked.m_pDockBar);
        EXPECT_EQ(CircleOf(docked), 1u);
        CExtDockBar* pDock = static_cast<CExtDockBar*>(docked.m_pDockBar);
        EXPECT_GT(pDock->FindBar(&bar), pDock->FindBar(&docked) + 1);
    }
}

namespace {

// What happens at the end of a drop, in order: 'F' a layout of the frame
// (noted when it is done), 'C' a frame change of the bar alone (no move,
// size, Z order, activation or showing).
std::string g_dropLog;

class CDropLogFrame : public CDockFrame
{
public:
    void RecalcLayout(BOOL bNotify = TRUE) override
    {
        CDockFrame::RecalcLayout(bNotify);
        g_dropLog += 'F';
    }
};

class CDropLogBar : public CExtControlBar
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_WINDOWPOSCHANGING) {
            const UINT nMask =
                SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
            if ((reinterpret_cast<WINDOWPOS*>(lParam)->flags & nMask) == (nMask & ~SWP_SHOWWINDOW))
                g_dropLog += 'C';
        }
        return CExtControlBar::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// A drop on an edge (its own row or a circle of a side) lays the frame out
// when the bar had a dock bar before, then recalculates the bar's frame;
// it answers true.
TEST(ControlBarDrag, ADropOnAnEdgeLaysOutTheFrameThenTheBarsFrame)
{
    struct Case
    {
        const char* name;
        bool bDockedBefore;
        int nDrop;
    };
    const Case cases[] = {
        {"docked bar, own row at the top", true, 5},
        {"docked bar, circle 1 at the bottom", true, 10},
        {"bar never docked, own row at the left", false, 7},
        {"bar never docked, new circle at the right", false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDropLogFrame frame;
        ASSERT_TRUE(frame.CreateFrame());
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true));
        frame.ShowWindow(SW_SHOWNA);
        CDropLogBar bar;
        ASSERT_TRUE(bar.Create(_T("Gezogen"), &frame, 4195, DOCK_BAR_STYLE));
        bar.EnableDocking(CBRS_ALIGN_ANY);
        if (c.bDockedBefore)
            ASSERT_TRUE(bar.DockControlBarAtSide(AFX_IDW_DOCKBAR_LEFT, false, &frame, true));
        frame.RecalcLayout();
        Pump();
        ASSERT_EQ(bar.m_pDockBar != NULL, c.bDockedBefore);
        CExtControlBar::InternalDraggingState_t state;
        state.m_pBarDragged = &bar;
        state.m_nFlags = 0;
        state.m_nDropType = c.nDrop;
        state.m_nCircleNo = 0;
        state.m_rcDrop = CRect(0, 0, 200, 80);
        g_dropLog.clear();
        EXPECT_TRUE(bar.ApplyDraggingTarget(state, true));
        EXPECT_TRUE(bar.m_pDockBar != NULL);
        if (c.bDockedBefore) {
            ASSERT_NE(g_dropLog.rfind('F'), std::string::npos) << g_dropLog;
            EXPECT_EQ(g_dropLog.back(), 'C') << g_dropLog;
        } else {
            EXPECT_EQ(g_dropLog.find('F'), std::string::npos) << g_dropLog;
            EXPECT_NE(g_dropLog.find('C'), std::string::npos) << g_dropLog;
        }
        frame.DestroyWindow();
        Pump();
    }
}

// The outline of a target in another frame is limited to the target's dock
// bar, taken relative to the dragged bar's frame and converted through the
// other frame's client area, one pixel up and left.
TEST(ControlBarDrag, TheOutlineOfATargetInAnotherFrameGoesThroughThatFramesClientArea)
{
    OutlineFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4196, AFX_IDW_DOCKBAR_LEFT));
    CDockFixture other(true);
    other.frame.SetWindowPos(NULL, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CExtControlBar target;
    ASSERT_TRUE(other.AddBar(target, 4197, _T("Ziel"), AFX_IDW_DOCKBAR_TOP));
    other.Layout();
    ASSERT_TRUE(target.GetDockSiteFrame() == &other.frame);
    const CRect rcTarget = WndRect(target), rcDock = WndRect(*target.m_pDockBar);
    CExtControlBar::InternalDraggingState_t state;
    state.m_pBarDragged = &bar;
    state.m_pBarTarget = &target;
    state.m_nFlags = 2;
    state.m_nDropType = 1;
    state.m_rcDrop = CRect(rcTarget.left, rcTarget.top - 20, rcTarget.right, rcTarget.bottom);
    f.frame.m_drawn.clear();
    state.DrawOutline(false);
    state.DrawOutline(true);
    ASSERT_EQ(f.frame.m_drawn.size(), 2u);
    CRect rcExpected;
    rcExpected.IntersectRect(CRect(state.m_rcDrop), rcDock);
    const CRect rcFrame = WndRect(f.frame);
    rcExpected.OffsetRect(-rcFrame.left, -rcFrame.top);
    other.frame.ClientToScreen(&rcExpected);
    rcExpected.OffsetRect(-1, -1);
    EXPECT_EQ(f.frame.m_drawn[0].rc, rcExpected);
    EXPECT_EQ(f.frame.m_drawn[1].rc, rcExpected);
    EXPECT_TRUE(f.frame.m_drawn[1].bErase);
}

// A message that arrives while the left button is no longer down cancels
// the drag, a button-up included: the bar stays where it was.
TEST(ControlBarDrag, AButtonUpWithoutTheButtonDownCancelsTheDrag)
{
    ASSERT_EQ(::GetKeyState(VK_LBUTTON) & 0x8000, 0);
    OutlineFixture f;
    CExtControlBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4198, AFX_IDW_DOCKBAR_LEFT));
    const CRect rcBar = WndRect(bar);
    // Far off the frame: a float target.
    const CPoint ptTo(f.ClientScreen().right + 150, f.ClientScreen().bottom + 150);
    bar.PostMessage(WM_LBUTTONUP, 0, 0);
    bar.StartDragging(ptTo, CPoint(0, 0), 0, 0);
    Pump();
    EXPECT_TRUE(CExtControlBar::GetDraggingBar() == NULL);
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_TRUE(bar.IsDockedAtLeft());
    EXPECT_EQ(WndRect(bar), rcBar);
}

namespace {

// A floating frame that notes its layouts ('M') in the drop log.
class CDropLogMiniFrame : public CExtMiniDockFrameWnd
{
    DECLARE_DYNCREATE(CDropLogMiniFrame)

public:
    void RecalcLayout(BOOL bNotify = TRUE) override
    {
        CExtMiniDockFrameWnd::RecalcLayout(bNotify);
        g_dropLog += 'M';
    }
};

IMPLEMENT_DYNCREATE(CDropLogMiniFrame, CExtMiniDockFrameWnd)

// A bar that floats in a logging floating frame.
class CDropLogFloatingBar : public CExtControlBar
{
public:
    CExtMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle) override
    {
        CDropLogMiniFrame* pMini = new CDropLogMiniFrame;
        if (!pMini->Create(GetDockSiteFrame(), dwStyle))
            AfxThrowResourceException();
        return pMini;
    }
};

} // namespace

// A bar dropped on an edge out of a floating frame that keeps another bar:
// after the frame's layout the floating frame is laid out, then the bar's
// frame is recalculated.
TEST(ControlBarDrag, ADropOutOfASharedFloatingFrameLaysThatFrameOutToo)
{
    CDropLogFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true));
    frame.ShowWindow(SW_SHOWNA);
    CDropLogBar bar;
    CDropLogFloatingBar other;
    ASSERT_TRUE(bar.Create(_T("Gezogen"), &frame, 4199, DOCK_BAR_STYLE));
    ASSERT_TRUE(other.Create(_T("Bleibt"), &frame, 4200, DOCK_BAR_STYLE));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    other.EnableDocking(CBRS_ALIGN_ANY);
    other.FloatControlBar(300, 200);
    frame.RecalcLayout();
    Pump();
    ASSERT_TRUE(other.IsFloating());
    ASSERT_TRUE(bar.DockControlBarBesideBar(50, &other, AFX_IDW_DOCKBAR_BOTTOM, true));
    frame.RecalcLayout();
    Pump();
    CWnd* pMini = other.GetParentFrame();
    ASSERT_TRUE(pMini != NULL && pMini->IsKindOf(RUNTIME_CLASS(CDropLogMiniFrame)));
    ASSERT_EQ(bar.GetParentFrame(), pMini);
    const HWND hMini = pMini->m_hWnd;
    CExtControlBar::InternalDraggingState_t state;
    state.m_pBarDragged = &bar;
    state.m_nFlags = 0;
    state.m_nDropType = 5;
    state.m_nCircleNo = 0;
    state.m_rcDrop = CRect(0, 0, 200, 80);
    g_dropLog.clear();
    EXPECT_TRUE(bar.ApplyDraggingTarget(state, true));
    EXPECT_TRUE(bar.IsDockedAtTop());
    ASSERT_TRUE(::IsWindow(hMini));
    const size_t nF = g_dropLog.rfind('F'), nM = g_dropLog.rfind('M');
    ASSERT_NE(nF, std::string::npos) << g_dropLog;
    ASSERT_NE(nM, std::string::npos) << g_dropLog;
    EXPECT_GT(nM, nF) << g_dropLog;
    EXPECT_EQ(g_dropLog.back(), 'C') << g_dropLog;
    frame.DestroyWindow();
    Pump();
}

namespace {

// A bar that notes the tracking flags each time it sets its cursor.
class CCursorBar : public CExtControlBar
{
public:
    std::vector<BYTE> m_flagsAtCursor;
    std::vector<CPoint> m_points;
    void SetCursorForPoint(CPoint ptClient) override
    {
        m_flagsAtCursor.push_back(m_nTrackFlags);
        m_points.push_back(ptClient);
        CExtControlBar::SetCursorForPoint(ptClient);
    }
};

} // namespace

// A press sets the cursor for the pointer when it becomes pending and again
// when the drag begins, before the pending state ends.
TEST(ControlBarDrag, TheCursorIsSetAtThePressAndWhenTheDragBegins)
{
    OutlineFixture f;
    CCursorBar bar;
    ASSERT_TRUE(f.AddBar(bar, 4201, AFX_IDW_DOCKBAR_LEFT));
    const CPoint ptPointer = WndRect(bar).TopLeft() + bar.GetNcGripperRect().TopLeft() + CPoint(20, 6);
    ::SetCursorPos(ptPointer.x, ptPointer.y);
    Pump();
    CPoint ptClient(ptPointer);
    bar.ScreenToClient(&ptClient);
    bar.m_flagsAtCursor.clear();
    bar.m_points.clear();
    bar.PostMessage(WM_CANCELMODE);
    bar.StartDragging(WndRect(bar).CenterPoint(), CPoint(0, 0), 0, 0);
    EXPECT_TRUE(CExtControlBar::GetDraggingBar() == NULL);
    ASSERT_GE(bar.m_flagsAtCursor.size(), 2u);
    EXPECT_EQ(bar.m_flagsAtCursor[0] & 0x0C, 0x08);
    EXPECT_EQ(bar.m_flagsAtCursor[1] & 0x0C, 0x08);
    EXPECT_EQ(bar.m_points[0], ptClient);
    EXPECT_EQ(bar.m_points[1], ptClient);
}
