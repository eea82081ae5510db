// Themed scroll bars over the non-client bars of standard controls: where
// the containers lie, what the mouse hits there, how bars and controls keep
// each other's scroll state, borders painted by the template, and the
// containers' life.
#include "toolkit/controls/ExtNcScrollBar.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "toolkit/controls/ExtEdit.h"
#include "ExtScrollBarTestUtil.h"
#include "ExtScrollWndTestUtil.h"
#include "toolkit/paint/ExtPaintManagerRecorder.h"
#include "toolkit/windows/tests/TestUtil.h"

using namespace lbltest;
using namespace sbtest;

// Drives real windows and reads the results back through Win32. A theme is set with ThemeScope, a
// parent and a CExtNCSB control are created, messages are pumped so that layout and painting can
// happen, and then rectangles, styles, scroll values or pixels are compared. NcsbGetContainer
// yields a container by kind, and BarOf goes on from a container to the scroll bar inside it. The
// theme is declared before the windows in each test, so the windows are destroyed first when the
// scope ends. Where a test checks without pumping after an action, it demands that the effect is
// synchronous.
typedef CExtNCSB_ScrollContainer NC;

namespace {

const DWORD EDIT_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;

// Each line ends in CR LF, so an edit control counts one more, empty line: 60 lines of text make
// 61 lines in the control.
CString ManyLines(int n)
{
    CString s;
    for (int i = 0; i < n; ++i) {
        CString line;
        line.Format(_T("Line %d of the CAN message log, with text wide enough to need a horizontal bar\r\n"), i);
        s += line;
    }
    return s;
}

CRect ScreenClientRect(HWND hWnd)
{
    // Given exactly two points, MapWindowPoints treats them as one rectangle, which keeps left and
    // right in order for mirrored windows too.
    CRect rc;
    ::GetClientRect(hWnd, &rc);
    ::MapWindowPoints(hWnd, NULL, (LPPOINT)&rc, 2);
    return rc;
}

CRect ScreenRect(CWnd* p)
{
    // Takes in the frame, so comparing it with ScreenClientRect gives the width of the border and
    // of the bars.
    CRect rc;
    ::GetWindowRect(p->GetSafeHwnd(), &rc);
    return rc;
}

template <class T>
CExtScrollBar* BarOf(CExtNCSB<T>& ctl, bool bHorz)
{
    // The kind must be one of the two bar kinds, as the cast below relies on the container being
    // an NC.
    CWnd* p = ctl.NcsbGetContainer(bHorz ? NC::ENCSB_HORZ : NC::ENCSB_VERT);
    // NULL comes back when the container does not exist, which is why callers assert the result
    // before using it.
    return p != NULL ? static_cast<NC*>(p)->m_pWndScrollBar : NULL;
}

struct EditFixtureNc
{
    // Declared before the edit so that it is destroyed after it: the child object must go while
    // its parent window still exists.
    CNoteParent parent;
    CExtNCSB<CEdit> edit;
    // The first constructor argument is false here, so the containers exist right after creation;
    // ToolkitEditWithThemedBars passes true and gets them with the first paint.
    explicit EditFixtureNc(DWORD dwScroll = WS_HSCROLL | WS_VSCROLL, bool bWrapper = false) : edit(false, bWrapper)
    {
        // Google Test's ASSERT macros cannot be used in a constructor, so a failure here is
        // recorded and the test body goes on to its own assertions.
        EXPECT_TRUE(parent.CreateParent(50, 50, 360, 260));
        // The rectangle makes a control of 240 by 180 at (10, 10) with id 1210; the wrapper test
        // expects these same numbers.
        EXPECT_TRUE(edit.Create(EDIT_STYLE | dwScroll, CRect(10, 10, 250, 190), &parent, 1210));
        edit.SetWindowText(ManyLines(60));
        parent.UpdateWindow();
        afxtest::PumpFor(30);
    }
    ~EditFixtureNc()
    {
        // An ASSERT that fails between a simulated press and its release leaves the test early, so
        // the button state is reset here for the tests that follow.
        SetLeftButtonState(false);
        // A test may already have destroyed the control itself.
        if (edit.m_hWnd != NULL)
            edit.DestroyWindow();
        // Lets clean-up that is deferred to the message queue run while the parent window is still
        // there.
        afxtest::PumpFor(20);
    }
};

} // namespace

TEST(ExtNcScrollBar, ContainersLieOverTheNonClientBars)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixtureNc f;
    CWnd* pH = f.edit.NcsbGetContainer(NC::ENCSB_HORZ);
    CWnd* pV = f.edit.NcsbGetContainer(NC::ENCSB_VERT);
    CWnd* pC = f.edit.NcsbGetContainer(NC::ENCSB_CORNER);
    ASSERT_TRUE(pH != NULL && pV != NULL && pC != NULL);
    EXPECT_TRUE(f.edit.NcsbGetContainer(NC::ENCSB_WRAPPER) == NULL);
    // The thickness comes from the system metrics, so the expected rectangles hold at whatever bar
    // size the machine uses.
    const int cxV = ::GetSystemMetrics(SM_CXVSCROLL), cyH = ::GetSystemMetrics(SM_CYHSCROLL);
    CRect rcClient = ScreenClientRect(f.edit.m_hWnd);
    // The system takes its bars out of the client area, so the vertical bar starts exactly at the
    // client's right edge and has its height. With a client right of 300 and a bar 17 wide it
    // spans 300 to 317.
    EXPECT_TRUE(ScreenRect(pV) == CRect(rcClient.right, rcClient.top, rcClient.right + cxV, rcClient.bottom));
    EXPECT_TRUE(ScreenRect(pH) == CRect(rcClient.left, rcClient.bottom, rcClient.right, rcClient.bottom + cyH));
    EXPECT_TRUE(ScreenRect(pC) == CRect(rcClient.right, rcClient.bottom, rcClient.right + cxV, rcClient.bottom + cyH));
    // Inside the control's border.
    CRect rcWnd = ScreenRect(&f.edit);
    // Measured at the left, where no bar lies, so the difference is the border alone; the same
    // width is then expected outside the corner at the right and bottom.
    const int nBorder = rcClient.left - rcWnd.left;
    EXPECT_EQ(ScreenRect(pC).right, rcWnd.right - nBorder);
    EXPECT_EQ(ScreenRect(pC).bottom, rcWnd.bottom - nBorder);
    for (CWnd* p : {pH, pV, pC}) {
        EXPECT_TRUE(p->IsWindowVisible());
        // Siblings of the control, not children: a child would be clipped to the client area and
        // could not cover the non-client bars.
        EXPECT_EQ(::GetParent(p->m_hWnd), f.parent.m_hWnd);
        TCHAR sz[64] = {0};
        ::GetClassName(p->m_hWnd, sz, 63);
        EXPECT_STREQ(sz, _T("Lumbra-NCSB_ScrollContainer"));
        // The containers share one id, so they cannot be told apart by it; NcsbGetContainer has to
        // be used.
        EXPECT_EQ(::GetDlgCtrlID(p->m_hWnd), 0x7FFE);
        // Above the control in Z order.
        bool bAbove = false;
        // GW_HWNDPREV steps towards the top of the Z order and ends with NULL at the topmost
        // sibling, so meeting the container on the way means it lies above the control.
        for (HWND h = ::GetWindow(f.edit.m_hWnd, GW_HWNDPREV); h != NULL; h = ::GetWindow(h, GW_HWNDPREV))
            bAbove |= h == p->m_hWnd;
        EXPECT_TRUE(bAbove);
    }
    WNDCLASS wc;
    ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), _T("Lumbra-NCSB_ScrollContainer"), &wc));
    EXPECT_EQ(wc.style, (UINT)0x400B);
    // Without a class brush the default erase handling fills nothing, so no foreign colour flashes
    // up before the container paints.
    EXPECT_TRUE(wc.hbrBackground == NULL);
    // Each bar container holds a themed bar filling it, sent no line steps.
    for (bool bHorz : {true, false}) {
        CExtScrollBar* pBar = BarOf(f.edit, bHorz);
        ASSERT_TRUE(pBar != NULL && pBar->m_hWnd != NULL);
        EXPECT_EQ(pBar->IsHorz(), bHorz);
        EXPECT_EQ(pBar->m_nBehaviourOptions & CExtScrollBar::ESBB_NOTIFY_STEPS, 0);
        EXPECT_NE(pBar->m_nMenuOptions & CExtScrollBar::ESBM_NOTIFY_ALL, 0);
        EXPECT_TRUE(ScreenRect(pBar) == ScreenRect(bHorz ? pH : pV));
    }
    // The control keeps its styles and gets the clipping styles.
    EXPECT_TRUE((f.edit.GetStyle() & (WS_HSCROLL | WS_VSCROLL)) == (WS_HSCROLL | WS_VSCROLL));
    // WS_CLIPSIBLINGS keeps the control's own drawing, its native bars included, out of the
    // containers lying above it.
    EXPECT_TRUE((f.edit.GetStyle() & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) == (WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
}

TEST(ExtNcScrollBar, TheMouseHitsTheThemedBars)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixtureNc f;
    CExtScrollBar* pV = BarOf(f.edit, false);
    CExtScrollBar* pH = BarOf(f.edit, true);
    ASSERT_TRUE(pV != NULL && pH != NULL);
    CRect rcV = ScreenRect(pV), rcH = ScreenRect(pH);
    CRect rcC = ScreenRect(f.edit.NcsbGetContainer(NC::ENCSB_CORNER));
    // WindowFromPoint asks the real desktop, so the windows must be on screen and uncovered for
    // these checks to hold.
    EXPECT_EQ(::WindowFromPoint(rcV.CenterPoint()), pV->m_hWnd);
    EXPECT_EQ(::WindowFromPoint(rcH.CenterPoint()), pH->m_hWnd);
    EXPECT_EQ(::WindowFromPoint(rcC.CenterPoint()), f.edit.NcsbGetContainer(NC::ENCSB_CORNER)->m_hWnd);
    // Underneath lie the control's own bars.
    CPoint pt = rcV.CenterPoint();
    // Sent straight to the control, past the container above it. WM_NCHITTEST takes screen
    // coordinates, as ScreenRect supplies them.
    EXPECT_EQ(f.edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTVSCROLL);
    pt = rcH.CenterPoint();
    EXPECT_EQ(f.edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTHSCROLL);
    // The client area stays the control's.
    EXPECT_EQ(::WindowFromPoint(ScreenClientRect(f.edit.m_hWnd).CenterPoint()), f.edit.m_hWnd);
    // The bars answer every point of themselves as client area.
    EXPECT_EQ(pV->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rcV.left, rcV.top)), HTCLIENT);
}

TEST(ExtNcScrollBar, BarsFollowTheControlsScrollState)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixtureNc f;
    CExtScrollBar* pV = BarOf(f.edit, false);
    ASSERT_TRUE(pV != NULL);
    // Compares the control's native vertical bar (SB_VERT) with the themed bar control (SB_CTL).
    // The track position is left out, as it has a meaning only during a thumb drag.
    auto Same = [&] {
        SCROLLINFO a = {sizeof(a), SIF_ALL, 0, 0, 0, 0, 0}, b = {sizeof(b), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(f.edit.m_hWnd, SB_VERT, &a);
        ::GetScrollInfo(pV->m_hWnd, SB_CTL, &b);
        return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
    };
    EXPECT_TRUE(Same());
    EXPECT_TRUE(pV->IsWindowEnabled());
    // For EM_LINESCROLL wParam is the horizontal and lParam the vertical distance, in characters
    // and lines. From the top, 12 lines down gives position 12.
    f.edit.SendMessage(EM_LINESCROLL, 0, 12);
    afxtest::PumpFor(30);
    EXPECT_EQ(f.edit.GetScrollPos(SB_VERT), 12);
    EXPECT_EQ(pV->GetScrollPos(), 12);
    EXPECT_TRUE(Same());
    // The range shrinks so that the page covers it: the bar is disabled.
    f.edit.SetWindowText(_T("One line"));
    // Asks for a paint, so that the control has an occasion to pass its new range on to the bar
    // while messages are pumped.
    f.edit.Invalidate();
    afxtest::PumpFor(30);
    EXPECT_FALSE(pV->IsWindowEnabled());
    // Disabled with the control.
    f.edit.SetWindowText(ManyLines(60));
    afxtest::PumpFor(30);
    EXPECT_TRUE(pV->IsWindowEnabled());
    f.edit.EnableWindow(FALSE);
    afxtest::PumpFor(20);
    EXPECT_FALSE(pV->IsWindowEnabled());
    // IsWindowEnabled looks at the window's own state and not at its parent's, so the bar and its
    // container have to be checked separately.
    EXPECT_FALSE(f.edit.NcsbGetContainer(NC::ENCSB_VERT)->IsWindowEnabled());
}

namespace {
// Counts the WM_PAINT messages the windows of this thread receive, per window.
struct PaintCounter
{
    // Static because a hook procedure gets no object pointer; the map is therefore shared by all
    // instances.
    static std::map<HWND, int>& Counts()
    {
        static std::map<HWND, int> counts;
        return counts;
    }
    // A WH_CALLWNDPROC hook sees messages that are sent, before the window procedure gets them.
    // WM_PAINT counts when UpdateWindow or RedrawWindow sends it at once, but not when the message
    // loop fetches and dispatches it.
    static LRESULT CALLBACK Proc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
        // With a code other than HC_ACTION the message must not be examined, so the code is tested
        // before lParam is followed.
        if (nCode == HC_ACTION && p->message == WM_PAINT)
            ++Counts()[p->hwnd];
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    HHOOK hHook;
    // A hook on a thread of the same process needs no module handle, so NULL is passed with the
    // current thread id.
    PaintCounter() : hHook(::SetWindowsHookEx(WH_CALLWNDPROC, Proc, NULL, ::GetCurrentThreadId()))
    {
        // Drops what an earlier instance counted, so the numbers start at this construction.
        Counts().clear();
    }
    ~PaintCounter() { ::UnhookWindowsHookEx(hHook); }
    // A window that has not painted has no entry; the lookup then inserts one with 0.
    int operator[](CWnd* p) { return Counts()[p->GetSafeHwnd()]; }
};
} // namespace

// Every synchronisation redraws both bars and the corner, also when their
// state has not changed.
TEST(ExtNcScrollBar, SynchronisingRedrawsTheBarsAndTheCorner)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixtureNc f;
    CExtScrollBar* pH = BarOf(f.edit, true);
    CExtScrollBar* pV = BarOf(f.edit, false);
    CWnd* pCorner = f.edit.NcsbGetContainer(NC::ENCSB_CORNER);
    ASSERT_TRUE(pH != NULL && pV != NULL && pCorner != NULL);
    // Paints still outstanding from the creation are worked off before counting begins.
    afxtest::PumpFor(30);
    PaintCounter counter;
    ASSERT_TRUE(counter.hHook != NULL);
    // No messages are pumped between this call and the checks, so the paints counted must have
    // been sent from within the call. Exactly one each also rules out painting a bar twice.
    f.edit.NcsbSyncBars();
    EXPECT_EQ(counter[pH], 1);
    EXPECT_EQ(counter[pV], 1);
    EXPECT_EQ(counter[pCorner], 1);
}

// A container shows the theme's dock background and nothing of its own: where
// the theme paints nothing, the double buffer keeps the paint DC's background.
TEST(ExtNcScrollBar, CornerShowsOnlyTheThemesDockBackground)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    // Makes the recording theme report that it painted nothing, so the pixel read below must come
    // from the background handed in.
    theme.pPM->m_bAnswer = false;
    EditFixtureNc f;
    CWnd* pCorner = f.edit.NcsbGetContainer(NC::ENCSB_CORNER);
    ASSERT_TRUE(pCorner != NULL && pCorner->IsWindowVisible());
    // Forgets the calls made during creation, so that Last can find only a call caused by the
    // painting that follows.
    theme.pPM->Clear();
    // White is handed in as the background and white must come back; a container filling with a
    // colour of its own would change the pixel.
    EXPECT_EQ(swtest::ScreenPixel(pCorner->m_hWnd, 2, 2, RGB(255, 255, 255)), RGB(255, 255, 255));
    const CExtPaintManagerRecorder::Call* pCall = theme.pPM->Last("PaintDockerBkgndOrFill");
    ASSERT_TRUE(pCall != NULL);
    // The theme must be asked on behalf of the corner container itself, not of its parent or the
    // control.
    EXPECT_EQ(pCall->m_pHelper, (CObject*)pCorner);
}

TEST(ExtNcScrollBar, TheBarsScrollTheControl)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    EditFixtureNc f;
    CExtScrollBar* pV = BarOf(f.edit, false);
    ASSERT_TRUE(pV != NULL);
    // A position set on the bar reaches the control as its own bar's notification.
    pV->SetScrollPosition(10, false, true, true);
    afxtest::PumpFor(20);
    EXPECT_EQ(f.edit.SendMessage(EM_GETFIRSTVISIBLELINE), 10);
    EXPECT_EQ(pV->GetScrollPos(), 10);
    // The down arrow clicked with the mouse: one line.
    CRect rcBar;
    pV->GetClientRect(&rcBar);
    // Three pixels above the lower end and in the middle of the width, which lies in the down
    // arrow.
    CPoint ptDown(rcBar.Width() / 2, rcBar.bottom - 3);
    Script s;
    // Copied into a local because the script's lambdas capture by value.
    HWND hWndBar = pV->m_hWnd;
    // The release is scheduled before the press is posted, and comes soon after it: exactly one
    // line is expected, so the button must not stay down long enough to repeat the step.
    s.At(60, [=] {
        PostMouse(hWndBar, WM_LBUTTONUP, ptDown, 0);
        SetLeftButtonState(false);
    });
    // The button state is set before the press is posted, and cleared only after the release is
    // posted, so code that asks for the state agrees with the messages.
    SetLeftButtonState(true);
    PostMouse(hWndBar, WM_LBUTTONDOWN, ptDown, MK_LBUTTON);
    s.Start();
    // Waits both for the script to end and for the lowest bit of the bar's state to clear; the
    // limit keeps a bar that stays pressed from hanging the run.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return s.Done() && (pV->m_nState & 1) == 0; }, 5000));
    afxtest::PumpFor(20);
    EXPECT_EQ(f.edit.SendMessage(EM_GETFIRSTVISIBLELINE), 11);
    EXPECT_EQ(pV->GetScrollPos(), 11);
    // The thumb dragged to the end: the control follows while dragging.
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(f.edit.m_hWnd, SB_VERT, &si);
    const int nHighest = si.nMax - (int)si.nPage + 1;
    // Works out the bar's parts from its present state, so it must be built after the scrolling
    // above and before the press that needs the thumb's place.
    CExtPaintManager::PAINTSCROLLBARDATA d(pV);
    CPoint ptThumb = d.m_rcThumb.CenterPoint();
    // No line has the index -1, so the check below fails if the script step that reads the
    // position did not run.
    int nDuring = -1;
    Script s2;
    // Moves 200 pixels past the lower end, so the position must stop at the highest value instead
    // of running on.
    s2.At(40, [=] { PostMouse(hWndBar, WM_MOUSEMOVE, CPoint(ptThumb.x, rcBar.bottom + 200), MK_LBUTTON); });
    // Read at 150, between the move at 40 and the release at 200, so it shows scrolling during the
    // drag and not the final position.
    s2.At(150, [&] { nDuring = (int)f.edit.SendMessage(EM_GETFIRSTVISIBLELINE); });
    s2.At(200, [=] {
        PostMouse(hWndBar, WM_LBUTTONUP, CPoint(ptThumb.x, rcBar.bottom + 200), 0);
        SetLeftButtonState(false);
    });
    SetLeftButtonState(true);
    PostMouse(hWndBar, WM_LBUTTONDOWN, ptThumb, MK_LBUTTON);
    s2.Start();
    ASSERT_TRUE(afxtest::PumpUntil([&] { return s2.Done() && (pV->m_nState & 1) == 0; }, 5000));
    afxtest::PumpFor(20);
    EXPECT_EQ(nDuring, nHighest);
    EXPECT_EQ(f.edit.SendMessage(EM_GETFIRSTVISIBLELINE), nHighest);
    EXPECT_EQ(pV->GetScrollPos(), nHighest);
    EXPECT_EQ(f.edit.GetScrollPos(SB_VERT), nHighest);
}

TEST(ExtNcScrollBar, ListBoxScrollsThroughItsBar)
{
    ThemeScope<CExtPaintManager> theme;
    CNoteParent parent;
    ASSERT_TRUE(parent.CreateParent(50, 50, 300, 240));
    CExtNCSB<CListBox> list;
    // LBS_NOINTEGRALHEIGHT keeps the list box from shrinking itself to a whole number of items.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                            CRect(10, 10, 200, 200), &parent, 1211));
    // 100 items do not fit the 190 pixel high list; without enough items a list box hides its
    // native bar.
    for (int i = 0; i < 100; ++i) {
        CString s;
        s.Format(_T("Node %d"), i);
        list.SendMessage(LB_ADDSTRING, 0, (LPARAM)(LPCTSTR)s);
    }
    parent.UpdateWindow();
    afxtest::PumpFor(30);
    // The test sets no options, so this one must be on by default for a list box.
    EXPECT_NE(list.m_nNcsbOptions & CExtNCSB<CListBox>::ENCSB_OPT_WHEEL_REDRAW, 0);
    CExtScrollBar* pV = BarOf(list, false);
    ASSERT_TRUE(pV != NULL);
    EXPECT_TRUE(list.NcsbGetContainer(NC::ENCSB_VERT)->IsWindowVisible());
    // Only a vertical bar: the horizontal and corner containers stay hidden.
    EXPECT_FALSE(list.NcsbGetContainer(NC::ENCSB_HORZ)->IsWindowVisible());
    EXPECT_FALSE(list.NcsbGetContainer(NC::ENCSB_CORNER)->IsWindowVisible());
    pV->SetScrollPosition(20, false, true, true);
    afxtest::PumpFor(20);
    EXPECT_EQ(list.SendMessage(LB_GETTOPINDEX), 20);
    // The opposite direction: the control scrolls itself and the bar has to follow.
    list.SendMessage(LB_SETTOPINDEX, 40);
    afxtest::PumpFor(30);
    EXPECT_EQ(pV->GetScrollPos(), 40);
    // Destroyed while the object is still whole, so that overrides in the derived classes run;
    // during a base class destructor they would no longer be reached.
    list.DestroyWindow();
}

TEST(ExtNcScrollBar, WithoutScrollStylesTheContainersStayHidden)
{
    ThemeScope<CExtPaintManager> theme;
    EditFixtureNc f(0);
    // The containers do exist without scroll styles; hidden is the state checked here, not
    // missing.
    for (int nKind : {NC::ENCSB_HORZ, NC::ENCSB_VERT, NC::ENCSB_CORNER}) {
        CWnd* p = f.edit.NcsbGetContainer(nKind);
        ASSERT_TRUE(p != NULL) << nKind;
        EXPECT_FALSE(p->IsWindowVisible()) << nKind;
    }
    // The styles come: the next layout shows the bars.
    f.edit.ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
    // Sent directly, this gives the control a message on which to lay out, without moving the real
    // cursor.
    f.edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    afxtest::PumpFor(20);
    EXPECT_TRUE(f.edit.NcsbGetContainer(NC::ENCSB_VERT)->IsWindowVisible());
    EXPECT_FALSE(f.edit.NcsbGetContainer(NC::ENCSB_CORNER)->IsWindowVisible());
    // Hiding the control hides its bars.
    f.edit.ShowWindow(SW_HIDE);
    afxtest::PumpFor(20);
    EXPECT_FALSE(f.edit.NcsbGetContainer(NC::ENCSB_VERT)->IsWindowVisible());
}

TEST(ExtNcScrollBar, WithTheOptionOffNothingChanges)
{
    ThemeScope<CExtPaintManager> theme;
    BYTE nOld = g_PaintManager.m_nDpiFlags;
    // Clears the bit that switches the themed bars on; it must happen before the control is
    // created.
    g_PaintManager.m_nDpiFlags &= ~0x08;
    {
        EditFixtureNc f;
        // Runs through every kind, the wrapper included.
        for (int nKind = 0; nKind < NC::ENCSB_KIND_COUNT; ++nKind)
            EXPECT_TRUE(f.edit.NcsbGetContainer(nKind) == NULL);
        EXPECT_EQ(::FindWindowEx(f.parent.m_hWnd, NULL, _T("Lumbra-NCSB_ScrollContainer"), NULL), (HWND)NULL);
    }
    // The flags are global and later tests depend on them. The block above uses EXPECT only, since
    // a failing ASSERT would return before this line; it also ends the fixture's life before the
    // bit is back.
    g_PaintManager.m_nDpiFlags = nOld;
}

TEST(ExtNcScrollBar, DestroyingTheControlRemovesTheContainers)
{
    ThemeScope<CExtPaintManager> theme;
    // Plain handles, because the objects behind them may be gone after the destruction, whereas
    // IsWindow accepts any value.
    HWND hWndH, hWndV, hWndC, hWndBar;
    {
        EditFixtureNc f;
        hWndH = f.edit.m_hWndNcsbContainers[NC::ENCSB_HORZ];
        hWndV = f.edit.m_hWndNcsbContainers[NC::ENCSB_VERT];
        hWndC = f.edit.m_hWndNcsbContainers[NC::ENCSB_CORNER];
        hWndBar = BarOf(f.edit, false)->m_hWnd;
        ASSERT_TRUE(::IsWindow(hWndH) && ::IsWindow(hWndV) && ::IsWindow(hWndC));
        f.edit.DestroyWindow();
        // Nothing is pumped first: without a wrapper the containers must be gone as soon as
        // DestroyWindow returns.
        EXPECT_FALSE(::IsWindow(hWndH));
        EXPECT_FALSE(::IsWindow(hWndV));
        EXPECT_FALSE(::IsWindow(hWndC));
        EXPECT_FALSE(::IsWindow(hWndBar));
        EXPECT_TRUE(f.edit.NcsbGetContainer(NC::ENCSB_VERT) == NULL);
    }
    // With a wrapper: it takes the control's place and id, and goes shortly after.
    EditFixtureNc f(WS_VSCROLL, true);
    CWnd* pWrapper = f.edit.NcsbGetContainer(NC::ENCSB_WRAPPER);
    ASSERT_TRUE(pWrapper != NULL);
    HWND hWndWrapper = pWrapper->m_hWnd;
    EXPECT_EQ(::GetParent(f.edit.m_hWnd), hWndWrapper);
    EXPECT_EQ(::GetParent(hWndWrapper), f.parent.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(hWndWrapper), 1210);
    EXPECT_TRUE(ChildRc(f.parent, *pWrapper) == CRect(10, 10, 250, 190));
    // The control fills the wrapper from its origin: 250 - 10 = 240 wide and 190 - 10 = 180 high.
    EXPECT_TRUE(ChildRc(*pWrapper, f.edit) == CRect(0, 0, 240, 180));
    // With a wrapper the containers become its children, so they remain siblings of the control.
    EXPECT_EQ(::GetParent(f.edit.m_hWndNcsbContainers[NC::ENCSB_VERT]), hWndWrapper);
    // Focus given to the wrapper goes on to the control.
    ::SetFocus(hWndWrapper);
    EXPECT_EQ(::GetFocus(), f.edit.m_hWnd);
    f.edit.DestroyWindow();
    // The wrapper outlives the call and goes while messages are pumped, so code must not expect it
    // to vanish together with the control.
    EXPECT_TRUE(::IsWindow(hWndWrapper));
    afxtest::PumpFor(30);
    EXPECT_FALSE(::IsWindow(hWndWrapper));
}

TEST(ExtNcScrollBar, BordersOfTheTemplate)
{
    ThemeScope<CExtPaintManager> theme;
    CNoteParent parent;
    ASSERT_TRUE(parent.CreateParent(50, 50, 300, 240));
    CExtNCSB<CEdit> edit;
    // Set before Create, so the values are in place when the frame is first worked out.
    edit.m_nNcsbBorderLeft = edit.m_nNcsbBorderTop = edit.m_nNcsbBorderRight = edit.m_nNcsbBorderBottom = 3;
    edit.m_clrNcsbBorder = RGB(200, 0, 0);
    // No WS_BORDER here: whatever the client area loses besides the bar is due to the template's
    // border.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, CRect(10, 10, 210, 160), &parent, 1212));
    // Changes neither size nor place; SWP_FRAMECHANGED forces the client area to be calculated
    // again with the borders.
    edit.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    edit.SetWindowText(ManyLines(40));
    parent.UpdateWindow();
    afxtest::PumpFor(30);
    const int cxV = ::GetSystemMetrics(SM_CXVSCROLL);
    CRect rcClient;
    edit.GetClientRect(&rcClient);
    // The window is 200 by 150. Borders of 3 on both sides leave 194 by 144, and a bar 17 wide
    // would leave a client width of 177.
    EXPECT_EQ(rcClient.Width(), 200 - 6 - cxV);
    EXPECT_EQ(rcClient.Height(), 150 - 6);
    CRect rcV = ScreenRect(edit.NcsbGetContainer(NC::ENCSB_VERT));
    CRect rcWnd = ScreenRect(&edit);
    EXPECT_TRUE(rcV == CRect(rcWnd.right - 3 - cxV, rcWnd.top + 3, rcWnd.right - 3, rcWnd.bottom - 3));
    // The ring is painted in the border colour.
    edit.SendMessage(WM_NCPAINT, 1, 0);
    // A window DC has its origin at the window's outer corner, so (0, 0) lies in the border and
    // not in the client area.
    HDC hDC = ::GetWindowDC(edit.m_hWnd);
    EXPECT_EQ(::GetPixel(hDC, 0, 0), RGB(200, 0, 0));
    // Column 2 is the innermost of the 3 border columns, and row 149 below is the last of 150, so
    // the full width and the lower edge are both checked.
    EXPECT_EQ(::GetPixel(hDC, 2, 50), RGB(200, 0, 0));
    EXPECT_EQ(::GetPixel(hDC, 100, 149), RGB(200, 0, 0));
    ::ReleaseDC(edit.m_hWnd, hDC);
    edit.DestroyWindow();
}

TEST(ExtNcScrollBar, ToolkitEditWithThemedBars)
{
    ThemeScope<CExtPaintManager> theme;
    CNoteParent parent;
    ASSERT_TRUE(parent.CreateParent(50, 50, 300, 240));
    CExtNCSB<CExtEdit> edit(true, false);
    ASSERT_TRUE(edit.Create(EDIT_STYLE | WS_VSCROLL | ES_READONLY, CRect(10, 10, 210, 160), &parent, 1213));
    // No layout at creation: the containers come with the first paint.
    EXPECT_TRUE(edit.NcsbGetContainer(NC::ENCSB_VERT) == NULL);
    edit.SetWindowText(ManyLines(40));
    parent.UpdateWindow();
    afxtest::PumpFor(30);
    CExtScrollBar* pV = BarOf(edit, false);
    ASSERT_TRUE(pV != NULL);
    EXPECT_TRUE(pV->IsWindowVisible());
    pV->SetScrollPosition(5, false, true, true);
    afxtest::PumpFor(20);
    EXPECT_EQ(edit.SendMessage(EM_GETFIRSTVISIBLELINE), 5);
    edit.DestroyWindow();
}

TEST(ExtNcScrollBar, Screenshot)
{
    // With no path to write to, the test is skipped before a window is created.
    std::string path = ShotPath("scrollbars.bmp");
    if (path.empty())
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    ThemeScope<CExtPaintManager> theme;
    CNoteParent parent;
    ASSERT_TRUE(parent.CreateParent(40, 40, 460, 260));
    CExtNCSB<CEdit> edit;
    ASSERT_TRUE(edit.Create(EDIT_STYLE | WS_VSCROLL | WS_HSCROLL, CRect(10, 10, 250, 200), &parent, 1214));
    edit.SetWindowText(ManyLines(60));
    edit.SendMessage(EM_LINESCROLL, 0, 20);
    CExtNCSB<CListBox> list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                            CRect(260, 10, 450, 200), &parent, 1215));
    for (int i = 0; i < 40; ++i) {
        CString s;
        s.Format(_T("Node %d"), i);
        list.SendMessage(LB_ADDSTRING, 0, (LPARAM)(LPCTSTR)s);
    }
    CExtScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(10, 215, 450, 232), &parent, 1216));
    // Range 0 to 100, page 20, position 30. The highest position is 100 - 20 + 1 = 81, so the
    // thumb has free track on both sides.
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 100, 20, 30, 0};
    bar.SetScrollInfo(&si, TRUE);
    ::RedrawWindow(parent.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    afxtest::PumpFor(50);
    // Hover the bar's thumb.
    PostMouse(bar.m_hWnd, WM_MOUSEMOVE, CPoint(150, 8), 0);
    EXPECT_TRUE(SaveWindowShot(parent.m_hWnd, path));
    // Ends the hover state before the windows go.
    bar.SendMessage(WM_CANCELMODE);
    edit.DestroyWindow();
    list.DestroyWindow();
}

TEST(ExtNcScrollBar, LeftScrollBarLiesAtTheLeft)
{
    ThemeScope<CExtPaintManager> theme;
    CNoteParent parent;
    ASSERT_TRUE(parent.CreateParent(50, 50, 300, 240));
    CExtNCSB<CEdit> edit;
    // CreateEx, as the extended style for a left bar has to be given at creation.
    ASSERT_TRUE(edit.CreateEx(WS_EX_LEFTSCROLLBAR, _T("EDIT"), NULL, EDIT_STYLE | WS_VSCROLL, CRect(10, 10, 210, 160),
                              &parent, 1217));
    edit.SetWindowText(ManyLines(40));
    parent.UpdateWindow();
    afxtest::PumpFor(30);
    EXPECT_TRUE(edit.NcsbIsLeftScrollBar());
    CRect rcClient = ScreenClientRect(edit.m_hWnd);
    const int cxV = ::GetSystemMetrics(SM_CXVSCROLL);
    CWnd* pV = edit.NcsbGetContainer(NC::ENCSB_VERT);
    ASSERT_TRUE(pV != NULL);
    // Mirrors the usual place: the bar ends where the client area begins, so it spans from left -
    // cxV to left.
    EXPECT_TRUE(ScreenRect(pV) == CRect(rcClient.left - cxV, rcClient.top, rcClient.left, rcClient.bottom));
    EXPECT_TRUE(pV->IsWindowVisible());
    edit.DestroyWindow();
}

TEST(ExtNcScrollBar, PopupListGetsTopMostContainersAndQuietBars)
{
    ThemeScope<CExtPaintManager> theme;
    CNoteParent owner;
    ASSERT_TRUE(owner.CreateParent(50, 50, 300, 240));
    // Here too the layout waits for painting, which comes after the popup is shown further down.
    CExtNCSB<CListBox> list(true, false);
    // A popup's rectangle is in screen coordinates, and the last argument of 0 means no menu, as a
    // popup has no child id.
    ASSERT_TRUE(list.CreateEx(WS_EX_TOPMOST, _T("LISTBOX"), NULL,
                              WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
                              CRect(100, 300, 260, 420), &owner, 0));
    for (int i = 0; i < 50; ++i)
        list.SendMessage(LB_ADDSTRING, 0, (LPARAM) _T("500 kBit/s"));
    // Shown without activation, so the owner keeps the focus.
    list.ShowWindow(SW_SHOWNOACTIVATE);
    list.UpdateWindow();
    afxtest::PumpFor(30);
    CWnd* pV = list.NcsbGetContainer(NC::ENCSB_VERT);
    ASSERT_TRUE(pV != NULL);
    // Containers are popups owned by the list, in screen coordinates, above it.
    EXPECT_NE(pV->GetStyle() & WS_POPUP, 0u);
    EXPECT_EQ(::GetWindow(pV->m_hWnd, GW_OWNER), list.m_hWnd);
    EXPECT_NE(pV->GetExStyle() & WS_EX_TOPMOST, 0u);
    CRect rcClient = ScreenClientRect(list.m_hWnd);
    const int cxV = ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_TRUE(ScreenRect(pV) == CRect(rcClient.right, rcClient.top, rcClient.right + cxV, rcClient.bottom));
    EXPECT_TRUE(pV->IsWindowVisible());
    // The bar takes input through the thread hooks and never activates.
    CExtScrollBar* pBar = BarOf(list, false);
    ASSERT_TRUE(pBar != NULL);
    EXPECT_NE(pBar->m_nBehaviourOptions & CExtScrollBar::ESBB_HOOK_SPY, 0);
    EXPECT_NE(pBar->m_nBehaviourOptions & CExtScrollBar::ESBB_NO_ACTIVATE, 0);
    // MA_NOACTIVATE leaves the window inactive but still lets the click through;
    // MA_NOACTIVATEANDEAT would swallow it.
    EXPECT_EQ(pBar->SendMessage(WM_MOUSEACTIVATE, (WPARAM)owner.m_hWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    EXPECT_TRUE(CExtHookSpy::IsRegistered(pBar));
    // Its capture is only simulated.
    pBar->CaptureMouse();
    // The bar regards itself as capturing although the system's capture is elsewhere, so code
    // working with such a bar has to ask GetCaptureWindow and not ::GetCapture.
    EXPECT_EQ(pBar->GetCaptureWindow(), pBar->m_hWnd);
    EXPECT_NE(::GetCapture(), pBar->m_hWnd);
    pBar->ReleaseMouse();
    EXPECT_NE(pBar->GetCaptureWindow(), pBar->m_hWnd);
    // Scrolling through the bar.
    pBar->SetScrollPosition(7, false, true, true);
    afxtest::PumpFor(20);
    EXPECT_EQ(list.SendMessage(LB_GETTOPINDEX), 7);
    // Saved now because pV must not be used once the list is destroyed.
    HWND hWndV = pV->m_hWnd;
    list.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hWndV));
}

TEST(ExtNcScrollBar, SubclassingAnExistingControlLaysOutAtOnce)
{
    ThemeScope<CExtPaintManager> theme;
    CNoteParent parent;
    ASSERT_TRUE(parent.CreateParent(50, 50, 300, 240));
    // Made with the plain API, so the control has its styles and text before the C++ object is
    // attached, and the object sees none of the creation messages.
    HWND hWnd = ::CreateWindowEx(0, _T("EDIT"), NULL, EDIT_STYLE | WS_VSCROLL, 10, 10, 200, 150, parent.m_hWnd,
                                 (HMENU)1218, AfxGetInstanceHandle(), NULL);
    ASSERT_TRUE(hWnd != NULL);
    ::SetWindowText(hWnd, ManyLines(40));
    CExtNCSB<CEdit> edit;
    ASSERT_TRUE(edit.SubclassWindow(hWnd));
    // Checked with no pumping in between: SubclassWindow itself has to create and show the
    // containers.
    CWnd* pV = edit.NcsbGetContainer(NC::ENCSB_VERT);
    ASSERT_TRUE(pV != NULL);
    EXPECT_TRUE(pV->IsWindowVisible());
    EXPECT_TRUE((edit.GetStyle() & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) == (WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    CExtScrollBar* pBar = BarOf(edit, false);
    ASSERT_TRUE(pBar != NULL);
    SCROLLINFO a = {sizeof(a), SIF_ALL, 0, 0, 0, 0, 0}, b = {sizeof(b), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(hWnd, SB_VERT, &a);
    ::GetScrollInfo(pBar->m_hWnd, SB_CTL, &b);
    // The bar must have taken over the range the control already had, not wait for its next
    // change.
    EXPECT_EQ(a.nMax, b.nMax);
    EXPECT_EQ(a.nPage, b.nPage);
    edit.DestroyWindow();
}
