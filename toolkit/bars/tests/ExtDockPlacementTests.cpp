// The programmatic docking operations: what floating sweeps and refreshes,
// the OLE-container marks after docking, the row's spare length, layout
// events of a bar in a container, and dock bars whose creation fails.
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/tests/DockTestUtil.h"
#include "platform/afx/testing/afxtest.h"

#include <gtest/gtest.h>
#include <functional>
#include <type_traits>
#include <vector>

using namespace DockTest;

namespace {

const UINT WF_OLE_CONTAINER = 0x0100;

// Windows of one class refuse their WM_CREATE while it lives, as a window
// whose creation fails halfway: the window is destroyed again and the
// framework has been through PostNcDestroy before Create returns.
class RefuseCreation
{
public:
    explicit RefuseCreation(LPCTSTR lpszClass) : m_strClass(lpszClass)
    {
        s_pActive = this;
        m_hHook = ::SetWindowsHookEx(WH_CBT, CbtHook, NULL, ::GetCurrentThreadId());
    }
    ~RefuseCreation()
    {
        ::UnhookWindowsHookEx(m_hHook);
        s_pActive = NULL;
    }
    int m_nRefused = 0;

private:
    static LRESULT CALLBACK CbtHook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        // The framework's own hook (installed before) attaches the object first.
        LRESULT lResult = ::CallNextHookEx(NULL, nCode, wParam, lParam);
        if (nCode == HCBT_CREATEWND && s_pActive != NULL) {
            HWND hWnd = (HWND)wParam;
            TCHAR szClass[64] = {};
            ::GetClassName(hWnd, szClass, 64);
            if (s_pActive->m_strClass == szClass) {
                ::SetProp(hWnd, PROP,
                          (HANDLE)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Refusing)));
                ++s_pActive->m_nRefused;
            }
        }
        return lResult;
    }
    static LRESULT CALLBACK Refusing(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        WNDPROC pfnOld = reinterpret_cast<WNDPROC>(reinterpret_cast<LONG_PTR>(::GetProp(hWnd, PROP)));
        if (message == WM_CREATE)
            return -1;
        if (message == WM_NCDESTROY)
            ::RemoveProp(hWnd, PROP);
        return ::CallWindowProc(pfnOld, hWnd, message, wParam, lParam);
    }
    static constexpr LPCTSTR PROP = _T("RefuseCreation.OldProc");
    static RefuseCreation* s_pActive;
    CString m_strClass;
    HHOOK m_hHook;
};
RefuseCreation* RefuseCreation::s_pActive = NULL;

bool HoldsEntryOf(CDockBar* pDock, CControlBar* pBar)
{
    for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); ++i)
        if (pDock->m_arrBars[i] == pBar)
            return true;
    return false;
}

} // namespace

// A bar floated is held by its floating frame only: an entry of it left in
// another dock bar goes; the frame's OLE-container marks are taken anew.
TEST(DockPlacement, FloatingSweepsLeftEntriesAndRefreshesTheOleMarks)
{
    CDockFixture f(true);
    CExtControlBar bar, other;
    ASSERT_TRUE(f.AddBar(bar, 4191, _T("Schwimmt"), AFX_IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(f.AddBar(other, 4192, _T("Bleibt"), AFX_IDW_DOCKBAR_TOP));
    f.Layout();
    CExtDockBar* pTop = DYNAMIC_DOWNCAST(CExtDockBar, other.m_pDockBar);
    ASSERT_TRUE(pTop != NULL);
    // A stale entry of the bar in the top row's array.
    pTop->m_arrBars.InsertAt(pTop->m_arrBars.GetSize() - 1, &bar);
    f.frame.m_nFlags |= WF_OLE_CONTAINER;
    bar.FloatControlBar(f.ClientScreen().left + 100, f.ClientScreen().top + 100, CBRS_ALIGN_TOP);
    f.Layout();
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_FALSE(HoldsEntryOf(pTop, &bar));
    EXPECT_TRUE(HoldsEntryOf(pTop, &other));
    EXPECT_EQ(f.frame.m_nFlags & WF_OLE_CONTAINER, 0u);
}

// The circle of a row to dock into is a circle number, as the dock bars count them.
static_assert(std::is_same_v<decltype(&CExtControlBar::DockControlBarIntoRow),
                             bool (CExtControlBar::*)(UINT, UINT, CFrameWnd*, bool)>);

// Every docking operation takes the frame's OLE-container marks anew (no
// window here holds an OLE control: a stale mark goes).
TEST(DockPlacement, DockingOperationsRefreshTheOleMarks)
{
    struct Case
    {
        const char* name;
        std::function<bool(CDockFixture&, CExtControlBar&, CExtControlBar&)> dock;
    };
    const Case cases[] = {
        {"into a row",
         [](CDockFixture& f, CExtControlBar& a, CExtControlBar&) {
             return a.DockControlBarIntoRow(AFX_IDW_DOCKBAR_RIGHT, 1, &f.frame, true);
         }},
        {"at a side",
         [](CDockFixture& f, CExtControlBar& a, CExtControlBar&) {
             return a.DockControlBarAtSide(AFX_IDW_DOCKBAR_BOTTOM, false, &f.frame, true);
         }},
        {"beside a bar",
         [](CDockFixture&, CExtControlBar& a, CExtControlBar& b) {
             return a.DockControlBarBesideBar(50, &b, AFX_IDW_DOCKBAR_TOP, true);
         }},
        {"left, top, right or bottom of a bar",
         [](CDockFixture&, CExtControlBar& a, CExtControlBar& b) {
             return b.DockControlBarLTRB(&a, true, true, NULL, true);
         }},
    };
    for (const Case& c : cases) {
        CDockFixture f(true);
        CExtControlBar a, b;
        ASSERT_TRUE(f.AddBar(a, 4193, _T("Eins"), AFX_IDW_DOCKBAR_LEFT)) << c.name;
        ASSERT_TRUE(f.AddBar(b, 4194, _T("Zwei"), AFX_IDW_DOCKBAR_TOP)) << c.name;
        f.Layout();
        f.frame.m_nFlags |= WF_OLE_CONTAINER;
        a.m_nFlags |= WF_OLE_CONTAINER;
        ASSERT_TRUE(c.dock(f, a, b)) << c.name;
        EXPECT_EQ(f.frame.m_nFlags & WF_OLE_CONTAINER, 0u) << c.name;
        EXPECT_EQ(a.m_nFlags & WF_OLE_CONTAINER, 0u) << c.name;
    }
}

// A growing row gives nothing to a bar minimized in it; the others share the
// growth.
TEST(DockPlacement, ABarMinimizedInItsRowStaysSoWhenTheRowGrows)
{
    CDockFixture f(true);
    CExtControlBar a, b, c;
    ASSERT_TRUE(f.CreateBar(a, 4195, _T("Eins")) && f.CreateBar(b, 4196, _T("Zwei"))
                && f.CreateBar(c, 4197, _T("Drei")));
    f.frame.DockControlBar(&a, AFX_IDW_DOCKBAR_TOP);
    auto* pTop = static_cast<CDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    pTop->DockControlBarInLastRow(&b);
    pTop->DockControlBarInLastRow(&c);
    f.Layout();
    ASSERT_EQ(b.m_pDockBar, a.m_pDockBar);
    ASSERT_EQ(c.m_pDockBar, a.m_pDockBar);
    b.m_sizeHorzDock.cx = 1; // raised to its minimum by the layout
    f.Layout();
    ASSERT_TRUE(b.IsMinimizedInRow());
    const int cxA = WndRect(a).Width(), cxB = WndRect(b).Width(), cxC = WndRect(c).Width();
    CRect rcFrame = WndRect(f.frame);
    f.frame.SetWindowPos(NULL, 0, 0, rcFrame.Width() + 90, rcFrame.Height(), SWP_NOMOVE | SWP_NOZORDER);
    f.Layout();
    EXPECT_TRUE(b.IsMinimizedInRow());
    EXPECT_EQ(WndRect(b).Width(), cxB);
    EXPECT_EQ(WndRect(a).Width() + WndRect(c).Width(), cxA + cxC + 90);
}

// A bar shown or hidden inside a container tells the container: its
// visibility bit, marked as known.
TEST(DockPlacement, ABarShownOrHiddenInAContainerPassesItsVisibilityOn)
{
    CDockFixture f(true);
    CExtControlBar a, b;
    CExtDynControlBar* pDyn = NestBeside(f, a, b, 4198, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pDyn != NULL);
    pDyn->m_nShownBits = 0x02;
    a.ShowWindow(SW_HIDE);
    EXPECT_EQ(pDyn->m_nShownBits, 0x01);
    pDyn->m_nShownBits = 0;
    a.ShowWindow(SW_SHOW);
    EXPECT_EQ(pDyn->m_nShownBits, 0x03);
}

// A dock bar whose creation fails has been deleted by the framework (dock
// bars delete themselves); the operation that wanted it fails cleanly and
// deletes nothing twice (the test program's heap poisons freed blocks).
TEST(DockPlacement, ADockBarWhoseCreationFailsIsDeletedOnce)
{
    {
        CDockFrame frame;
        ASSERT_TRUE(frame.CreateFrame());
        RefuseCreation refuse(EXT_DOCK_BAR_WND_CLASS);
        EXPECT_FALSE(CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true));
        EXPECT_GE(refuse.m_nRefused, 1);
        frame.DestroyWindow();
        Pump();
    }
    {
        // A new circle for a bar docked at a side.
        CDockFixture f(true);
        CExtControlBar a, b;
        ASSERT_TRUE(f.AddBar(a, 4201, _T("Eins"), AFX_IDW_DOCKBAR_LEFT));
        ASSERT_TRUE(f.CreateBar(b, 4202, _T("Zwei")));
        b.FloatControlBar(f.ClientScreen().left + 100, f.ClientScreen().top + 100, CBRS_ALIGN_TOP);
        RefuseCreation refuse(EXT_DOCK_BAR_WND_CLASS);
        b.DockControlBarAtSide(AFX_IDW_DOCKBAR_RIGHT, true, &f.frame, true);
        EXPECT_GE(refuse.m_nRefused, 1);
    }
    // A container's nested dock bar (the container fails with it), and the
    // container itself.
    for (LPCTSTR lpszClass : {EXT_DOCK_BAR_WND_CLASS, EXT_CONTROL_BAR_WND_CLASS}) {
        CDockFixture f(true);
        CExtControlBar a, b;
        ASSERT_TRUE(f.AddBar(a, 4203, _T("Eins"), AFX_IDW_DOCKBAR_LEFT));
        ASSERT_TRUE(f.AddBar(b, 4204, _T("Zwei"), AFX_IDW_DOCKBAR_TOP));
        f.Layout();
        const INT_PTR nLiveBars = CExtControlBar::g_arrLiveBars.GetSize();
        RefuseCreation refuse(lpszClass);
        EXPECT_FALSE(b.DockControlBarBesideBar(50, &a, AFX_IDW_DOCKBAR_BOTTOM, true)) << lpszClass;
        EXPECT_GE(refuse.m_nRefused, 1) << lpszClass;
        EXPECT_EQ(CExtControlBar::g_arrLiveBars.GetSize(), nLiveBars) << lpszClass;
        EXPECT_TRUE(a.GetParentDynControlBar() == NULL) << lpszClass;
    }
}

// Docking at a side first gives the bars of circle 1 a new circle in front of
// them; the innermost bar then goes behind both.
TEST(DockPlacement, DockingAtASideInsertsACircleBeforeCircleOne)
{
    for (bool bInnermost : {false, true}) {
        CDockFixture f(true);
        CExtControlBar a, b;
        ASSERT_TRUE(f.AddBar(a, 4205, _T("Eins"), AFX_IDW_DOCKBAR_LEFT));
        ASSERT_TRUE(f.CreateBar(b, 4206, _T("Zwei")));
        b.FloatControlBar(f.ClientScreen().left + 100, f.ClientScreen().top + 100, CBRS_ALIGN_TOP);
        ASSERT_TRUE(b.DockControlBarAtSide(AFX_IDW_DOCKBAR_RIGHT, bInnermost, &f.frame, false));
        CExtDockBar* pDockA = DYNAMIC_DOWNCAST(CExtDockBar, a.m_pDockBar);
        CExtDockBar* pDockB = DYNAMIC_DOWNCAST(CExtDockBar, b.m_pDockBar);
        ASSERT_TRUE(pDockA != NULL && pDockB != NULL) << bInnermost;
        EXPECT_EQ(pDockA->GetCircleNo(), 2u) << bInnermost;
        EXPECT_EQ(pDockB->GetCircleNo(), bInnermost ? 3u : 1u) << bInnermost;
    }
}

namespace {

// The WM_SETREDRAW messages one window is sent while it lives.
class RedrawRecorder
{
public:
    explicit RedrawRecorder(HWND hWnd)
    {
        Target() = hWnd;
        Got().clear();
        m_hHook = ::SetWindowsHookEx(WH_CALLWNDPROC, Proc, NULL, ::GetCurrentThreadId());
    }
    ~RedrawRecorder() { ::UnhookWindowsHookEx(m_hHook); }
    static std::vector<WPARAM>& Got()
    {
        static std::vector<WPARAM> v;
        return v;
    }

private:
    static HWND& Target()
    {
        static HWND h;
        return h;
    }
    static LRESULT CALLBACK Proc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (nCode == HC_ACTION && p->hwnd == Target() && p->message == WM_SETREDRAW)
            Got().push_back(p->wParam);
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    HHOOK m_hHook;
};

} // namespace

// A bar floated out of a container that floats: the container's floating
// frame draws nothing while the container is laid out anew (it dissolves,
// its other bar taking its place), then is painted again and fits its bar.
TEST(DockPlacement, FloatingOutOfAFloatingContainerSuspendsItsFramesRedraw)
{
    CDockFixture f(true);
    CExtControlBar a, b;
    ASSERT_TRUE(f.CreateBar(a, 4205, _T("Eins")));
    ASSERT_TRUE(f.AddBar(b, 4206, _T("Zwei"), AFX_IDW_DOCKBAR_LEFT));
    a.FloatControlBar(f.ClientScreen().left + 200, f.ClientScreen().top + 150);
    f.Layout();
    ASSERT_TRUE(a.IsFloating());
    CWnd* pMini = a.GetParentFrame();
    ASSERT_TRUE(b.DockControlBarBesideBar(50, &a, AFX_IDW_DOCKBAR_BOTTOM, true));
    f.Layout();
    ASSERT_TRUE(b.GetParentDynControlBar() != NULL);
    ASSERT_EQ(b.GetParentFrame(), pMini);
    const HWND hMini = pMini->m_hWnd;
    {
        RedrawRecorder recorder(hMini);
        b.FloatControlBar(f.ClientScreen().left + 60, f.ClientScreen().top + 300);
        EXPECT_EQ(RedrawRecorder::Got(), (std::vector<WPARAM>{FALSE, TRUE}));
    }
    // What moved meanwhile is painted anew.
    EXPECT_TRUE(::GetUpdateRect(a.m_hWnd, NULL, FALSE));
    f.Layout();
    ASSERT_TRUE(::IsWindow(hMini));
    EXPECT_EQ(a.GetParentFrame(), pMini);
    EXPECT_TRUE(a.GetParentDynControlBar() == NULL);
    EXPECT_NE(b.GetParentFrame(), pMini);
}

// While a bar floats, the bars that the frame's layout moves give no length
// they remember as hidden back to their row: it is dropped, and their row
// neighbours keep their lengths.
TEST(DockPlacement, WhileABarFloatsNoOtherBarTakesBackAHiddenLength)
{
    int nHeightOfC[2] = {0, 0};
    for (int nHidden : {0, 30}) {
        SCOPED_TRACE(nHidden);
        CDockFixture f(true);
        CExtControlBar a, b, c;
        ASSERT_TRUE(f.AddBar(a, 4208, _T("Eins"), AFX_IDW_DOCKBAR_LEFT));
        ASSERT_TRUE(f.CreateBar(c, 4209, _T("Zwei")));
        a.m_pDockBar->DockControlBarInLastRow(&c);
        // Docked at the top in a circle outside theirs.
        ASSERT_TRUE(f.AddBar(b, 4207, _T("Oben"), AFX_IDW_DOCKBAR_TOP));
        f.Layout();
        ASSERT_EQ(c.m_pDockBar, a.m_pDockBar);
        ASSERT_EQ(WndRect(c).left, WndRect(a).left);
        const int cyA = WndRect(a).Height();
        a.m_nHiddenExtent = nHidden;
        b.FloatControlBar(f.ClientScreen().left + 200, f.ClientScreen().top + 150);
        ASSERT_TRUE(b.IsFloating());
        EXPECT_GT(WndRect(a).Height(), cyA); // the left side grew
        EXPECT_EQ(a.m_nHiddenExtent, 0);
        f.Layout();
        nHeightOfC[nHidden != 0] = WndRect(c).Height();
    }
    EXPECT_EQ(nHeightOfC[1], nHeightOfC[0]);
}

namespace {

// The frame's bottom dock bar; where a bar stands when it leaves it.
class CLeaveRecordingBar : public CExtDockOuterBar
{
public:
    CControlBar* m_pWatched = NULL;
    CWnd* m_pParentOnLeave = NULL;
    CRect m_rcOnLeave;
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) override
    {
        if (pBar == m_pWatched && m_pParentOnLeave == NULL) {
            m_pParentOnLeave = pBar->GetParent();
            pBar->GetWindowRect(&m_rcOnLeave);
        }
        return CExtDockOuterBar::RemoveControlBar(pBar, nPosExclude, nAddPlaceHolder);
    }
};

} // namespace

// A bar docked beside another below it takes the given percentage of the
// other's height, none and all of it included, and leaves its former dock
// bar only once it stands at its part in the new container.
TEST(DockPlacement, ABarDockedBesideAnotherTakesItsShareBeforeLeavingItsDockBar)
{
    for (int nPercent : {0, 50, 100}) {
        SCOPED_TRACE(nPercent);
        CLeaveRecordingBar bottom;
        bottom.m_bAutoDelete = FALSE;
        CDockFrame frame;
        ASSERT_TRUE(frame.CreateFrame());
        ASSERT_TRUE(bottom.Create(&frame, 0x8200 | 0x56000000, AFX_IDW_DOCKBAR_BOTTOM));
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(&frame, CBRS_ALIGN_ANY, true));
        ASSERT_EQ(frame.GetControlBar(AFX_IDW_DOCKBAR_BOTTOM), &bottom);
        frame.ShowWindow(SW_SHOW);
        CExtControlBar a, b;
        ASSERT_TRUE(a.Create(_T("Oben"), &frame, 4221, DOCK_BAR_STYLE));
        ASSERT_TRUE(b.Create(_T("Unten"), &frame, 4222, DOCK_BAR_STYLE));
        a.EnableDocking(CBRS_ALIGN_ANY);
        b.EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(a.DockControlBarAtSide(AFX_IDW_DOCKBAR_LEFT, false, &frame, true));
        bottom.DockControlBar(&b);
        a.m_sizeVertDock = CSize(160, 300);
        frame.RecalcLayout();
        Pump();
        ASSERT_EQ(b.m_pDockBar, &bottom);
        const CRect rcA = WndRect(a);
        bottom.m_pWatched = &b;
        ASSERT_TRUE(a.DockBesideBar(&b, AFX_IDW_DOCKBAR_BOTTOM, nPercent));
        CExtDynControlBar* pDyn = b.GetParentDynControlBar();
        ASSERT_TRUE(pDyn != NULL);
        EXPECT_EQ(bottom.m_pParentOnLeave, pDyn->m_pNestedDockBar);
        EXPECT_EQ(bottom.m_rcOnLeave,
                  CRect(rcA.left, rcA.bottom - MulDiv(rcA.Height(), nPercent, 100), rcA.right, rcA.bottom));
        frame.DestroyWindow();
        Pump();
    }
}

// A frame without the toolkit's dock bars: a floating bar docked at a side
// goes to the platform's dock bar of that side and stays shown.
TEST(DockPlacement, ABarDockedAtASideOfAFrameWithoutToolkitDockingStaysShown)
{
    CDockFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    frame.EnableDocking(CBRS_ALIGN_ANY);
    frame.ShowWindow(SW_SHOW);
    CFixedBar bar;
    ASSERT_TRUE(bar.Create(_T("Fest"), &frame, 4226, DOCK_BAR_STYLE));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    frame.FloatControlBar(&bar, CPoint(300, 250));
    frame.RecalcLayout();
    Pump();
    ASSERT_TRUE(bar.IsFloating());
    ASSERT_TRUE(DYNAMIC_DOWNCAST(CExtDockBar, frame.GetControlBar(AFX_IDW_DOCKBAR_TOP)) == NULL);
    EXPECT_TRUE(bar.DockControlBarAtSide(AFX_IDW_DOCKBAR_TOP, false, &frame, true));
    Pump();
    EXPECT_EQ(bar.m_pDockBar, frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_TRUE(bar.IsWindowVisible());
    frame.DestroyWindow();
    Pump();
}

namespace {

// A resizable bar with given minimal extents.
class CMinSizeBar : public CExtControlBar
{
public:
    int m_nMinW = 0, m_nMinH = 0;
    int GetMinimalWidth() const override { return m_nMinW > 0 ? m_nMinW : CExtControlBar::GetMinimalWidth(); }
    int GetMinimalHeight() const override { return m_nMinH > 0 ? m_nMinH : CExtControlBar::GetMinimalHeight(); }
};

} // namespace

// Over the side strip of a docked bar that shares its row, the split found
// there marks the target as foreign even when its half is too narrow for the
// dragged bar and the split is dropped.
TEST(DockPlacement, ASplitTooNarrowForTheBarStillMarksTheTargetForeign)
{
    CDockFixture f(true);
    CMinSizeBar target, other, dragged;
    other.m_nMinW = 590;
    dragged.m_nMinW = 60;
    dragged.m_nMinH = 70;
    ASSERT_TRUE(f.CreateBar(target, 4251, _T("Ziel")));
    ASSERT_TRUE(f.CreateBar(other, 4252, _T("Andere")));
    ASSERT_TRUE(f.AddBar(dragged, 4253, _T("Gezogen"), AFX_IDW_DOCKBAR_BOTTOM));
    target.m_sizeHorzDock = CSize(100, 100);
    other.m_sizeHorzDock = CSize(590, 100);
    CExtDockBar* pTop = static_cast<CExtDockBar*>(f.frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    pTop->DockControlBar(&target);
    f.Layout();
    CRect rcOther = WndRect(target);
    rcOther.OffsetRect(rcOther.Width() + 10, 0);
    pTop->DockControlBar(&other, &rcOther);
    f.Layout();
    const CRect R = WndRect(target);
    ASSERT_EQ(pTop->FindBar(&other), pTop->FindBar(&target) + 1);
    ASSERT_LT(R.Width(), 2 * 60) << WndRect(other).Width();
    ASSERT_GE(R.Height(), 70);
    CExtControlBar::InternalDraggingState_t state;
    state.m_pBarDragged = &dragged;
    state.m_nFlags = 1;
    state.CalcDropTarget(R.left + 10, R.CenterPoint().y, false);
    EXPECT_NE(state.m_nDropType, 3);
    EXPECT_EQ(state.m_nFlags & 2, 2);
}
