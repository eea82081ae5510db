// The generic scroll window on real windows: when bars are needed, their
// ranges and pages, scrolling by messages, wheel and thumb drag, limits,
// disabling, and the content drawn at the scrolled offset.
#include "toolkit/controls/ExtScrollWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

#include <gtest/gtest.h>
#include <climits>
#include <vector>

#include "ExtScrollWndTestUtil.h"

using namespace swtest;

namespace {

// A scroll window with a content of blocks and fixed steps.
class CBlockScrollWnd : public CExtScrollWnd
{
public:
    // The bars follow this size only through UpdateBars, which is why Make and SetContent call it
    // after the size is stored.
    CSize m_sizeContent{0, 0};
    CSize m_sizeLine{10, 10};
    CSize m_sizePage{50, 50};
    int m_nWheelLines = 3;
    bool m_bTrackThumb = true;
    bool m_bHideBars = true;
    std::vector<int> m_vTrackY; // vertical offsets seen after each scroll code

    CSize GetContentSize() override { return m_sizeContent; }
    CSize GetLineStep(int) override { return m_sizeLine; }
    CSize GetPageStep(int) override { return m_sizePage; }
    int GetWheelLines() override { return m_nWheelLines; }
    bool CanTrackThumb(bool) override { return m_bTrackThumb; }
    bool HideWhenNotNeeded(bool) override { return m_bHideBars; }
    void PaintContent(CDC& dc) override { PaintBlocks(dc, m_sizeContent.cx, m_sizeContent.cy); }
    // Notes the vertical offset after the base class has acted, so the entry shows the result of
    // the call. Horizontal codes add an entry too. The thumb drag test reads the list to tell live
    // tracking from a jump at the release.
    bool HandleScroll(UINT nCodes, UINT nPos, bool bDoScroll) override
    {
        bool b = CExtScrollWnd::HandleScroll(nCodes, nPos, bDoScroll);
        m_vTrackY.push_back(GetScrollOffset().y);
        return b;
    }

    // The content size is stored before CreateEx, so that a query made during creation already
    // gets the final value. UpdateBars has to wait until the window exists.
    bool Make(CWnd* pParent, int cx, int cy, CSize sizeContent)
    {
        m_sizeContent = sizeContent;
        if (!CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW)), _T(""),
                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, cx, cy), pParent, 100))
            return false;
        UpdateBars();
        return true;
    }
    void SetContent(CSize size)
    {
        m_sizeContent = size;
        UpdateBars();
    }
    CSize ClientSize()
    {
        CRect rc;
        GetClientRect(&rc);
        return rc.Size();
    }
    // Sent, not posted, so the new offset can be checked on the next line. An lParam of 0 marks
    // the message as coming from the window's own bar. The position travels in the high word,
    // which limits it to 16 bits.
    void VScroll(UINT nCode, UINT nPos = 0) { SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, nPos), 0); }
    void HScroll(UINT nCode, UINT nPos = 0) { SendMessage(WM_HSCROLL, MAKEWPARAM(nCode, nPos), 0); }
};

const int kCx = 200, kCy = 150;

// A vertical bar takes width from the client area and a horizontal bar takes height. Both are read
// from the system, as they depend on the display settings.
int VBarWidth()
{
    return ::GetSystemMetrics(SM_CXVSCROLL);
}
int HBarHeight()
{
    return ::GetSystemMetrics(SM_CYHSCROLL);
}

} // namespace

TEST(ScrollWnd, DefaultsAndEmptyContent)
{
    CExtScrollWnd wnd;
    EXPECT_EQ(wnd.m_nDisplayOptions, 0x1A);
    EXPECT_EQ(wnd.m_nBehaviourOptions, 0x05);
    EXPECT_EQ(wnd.m_hFont, (HFONT)NULL);
    EXPECT_EQ(wnd.GetContentSize(), CSize(0, 0));
    EXPECT_EQ(wnd.GetLineStep(1), CSize(0, 0));
    EXPECT_EQ(wnd.GetPageStep(1), CSize(0, 0));
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CExtScrollWnd)));
    CObject* pCreated = RUNTIME_CLASS(CExtScrollWnd)->CreateObject();
    ASSERT_TRUE(pCreated != NULL);
    delete pCreated;

    CHost host(kCx, kCy);
    ASSERT_TRUE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, kCx, kCy), &host.wnd, 1));
    wnd.UpdateBars();
    EXPECT_FALSE(wnd.IsBarEnabled(true));
    EXPECT_FALSE(wnd.IsBarEnabled(false));
    EXPECT_FALSE(wnd.ScrollByOffset(10, 10));
    CRect rc;
    wnd.GetContentRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, kCx, kCy));
    // WM_SETFONT and WM_GETFONT keep the font.
    HFONT hFont = (HFONT)::GetStockObject(ANSI_VAR_FONT);
    wnd.SendMessage(WM_SETFONT, (WPARAM)hFont, FALSE);
    EXPECT_EQ((HFONT)wnd.SendMessage(WM_GETFONT), hFont);
    wnd.DestroyWindow();
}

// Runs a table of content sizes through the bar decision, including the cases where one bar takes
// the room that makes the other one necessary.
TEST(ScrollWnd, BarsRangesAndPagesFollowTheContent)
{
    const int vw = VBarWidth(), hh = HBarHeight();
    // The third row is 201 by 150 in a 200 by 150 window. The width needs a horizontal bar, that
    // bar takes height, and so the vertical bar is needed as well. With bars of 17 pixels the
    // pages are 183 and 133 and the limits 201 - 183 = 18 and 150 - 133 = 17.
    struct Case
    {
        CSize content;
        bool bH, bV;
        int nPageH, nPageV; // expected pages when the bar is on
        int nLimitH, nLimitV;
    } cases[] = {
        {{kCx, kCy}, false, false, 0, 0, 0, 0}, // exactly as large: no bar
        {{kCx - 50, kCy - 50}, false, false, 0, 0, 0, 0},
        {{kCx + 1, kCy}, true, true, kCx - vw, kCy - hh, kCx + 1 - (kCx - vw), kCy - (kCy - hh)},
        {{kCx, kCy + 1}, true, true, kCx - vw, kCy - hh, kCx - (kCx - vw), kCy + 1 - (kCy - hh)},
        {{400, 60}, true, false, kCx, 0, 400 - kCx, 0}, // the bar's room still leaves the height
        {{60, 400}, false, true, 0, kCy, 0, 400 - kCy},
        {{400, 400}, true, true, kCx - vw, kCy - hh, 400 - (kCx - vw), 400 - (kCy - hh)},
    };
    CHost host(kCx, kCy);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content.cx << "x" << c.content.cy);
        CBlockScrollWnd wnd;
        ASSERT_TRUE(wnd.Make(&host.wnd, kCx, kCy, c.content));
        EXPECT_EQ(wnd.IsBarEnabled(true), c.bH);
        EXPECT_EQ(wnd.IsBarEnabled(false), c.bV);
        EXPECT_EQ((wnd.GetStyle() & WS_HSCROLL) != 0, c.bH);
        EXPECT_EQ((wnd.GetStyle() & WS_VSCROLL) != 0, c.bV);
        if (c.bH) {
            SCROLLINFO si = BarInfo(wnd.m_hWnd, SB_HORZ);
            EXPECT_EQ(si.nMin, 0);
            // The maximum is inclusive, hence content less one. Windows lets the thumb go up to
            // nMax - nPage + 1. For the content of 400 by 60 that is 399 - 200 + 1 = 200, the same
            // as the limit.
            EXPECT_EQ(si.nMax, c.content.cx - 1);
            EXPECT_EQ((int)si.nPage, c.nPageH);
            EXPECT_EQ(wnd.GetScrollLimit(SB_HORZ), c.nLimitH);
        }
        if (c.bV) {
            SCROLLINFO si = BarInfo(wnd.m_hWnd, SB_VERT);
            EXPECT_EQ(si.nMax, c.content.cy - 1);
            EXPECT_EQ((int)si.nPage, c.nPageV);
            EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), c.nLimitV);
        }
        // The client area is what the bars leave.
        EXPECT_EQ(wnd.ClientSize(), CSize(kCx - (c.bV ? vw : 0), kCy - (c.bH ? hh : 0)));
        wnd.DestroyWindow();
    }
}

// The steps build on each other: a row starts at the offset the previous row of the same direction
// left. With lines of 10 and pages of 50 the vertical offset goes 0, 10, 60, 10, 0.
TEST(ScrollWnd, ScrollMessagesMoveByLinesPagesAndToTheEnds)
{
    CHost host(kCx, kCy);
    CBlockScrollWnd wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, kCx, kCy, CSize(400, 500)));
    const int nLimitV = wnd.GetScrollLimit(SB_VERT), nLimitH = wnd.GetScrollLimit(SB_HORZ);
    ASSERT_GT(nLimitV, 100);
    struct Step
    {
        bool bVert;
        UINT nCode;
        UINT nPos;
        int nExpected;
    } steps[] = {
        {true, SB_LINEDOWN, 0, 10},       {true, SB_PAGEDOWN, 0, 60},
        {true, SB_PAGEUP, 0, 10},         {true, SB_LINEUP, 0, 0},
        {true, SB_LINEUP, 0, 0},                                           // clamped at 0
        {true, SB_BOTTOM, 0, nLimitV},    {true, SB_LINEDOWN, 0, nLimitV}, // clamped at the limit
        {true, SB_ENDSCROLL, 0, nLimitV}, {true, SB_TOP, 0, 0},
        {false, SB_LINEDOWN, 0, 10},      {false, SB_PAGEDOWN, 0, 60},
        {false, SB_BOTTOM, 0, nLimitH},   {false, SB_TOP, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.bVert ? "V " : "H ") << s.nCode);
        if (s.bVert)
            wnd.VScroll(s.nCode, s.nPos);
        else
            wnd.HScroll(s.nCode, s.nPos);
        CPoint pt = wnd.GetScrollOffset();
        EXPECT_EQ(s.bVert ? pt.y : pt.x, s.nExpected);
        EXPECT_EQ(s.bVert ? ::GetScrollPos(wnd.m_hWnd, SB_VERT) : ::GetScrollPos(wnd.m_hWnd, SB_HORZ), s.nExpected);
    }
    // Without the scroll-information calls the thumb position comes from the message.
    wnd.m_nBehaviourOptions &= ~CExtScrollWnd::ESWBF_SCROLL_INFO;
    wnd.VScroll(SB_THUMBPOSITION, 77);
    EXPECT_EQ(wnd.GetScrollOffset().y, 77);
    wnd.m_bTrackThumb = false;
    wnd.VScroll(SB_THUMBTRACK, 120);
    EXPECT_EQ(wnd.GetScrollOffset().y, 77);
    wnd.m_bTrackThumb = true;
    wnd.VScroll(SB_THUMBTRACK, 120);
    EXPECT_EQ(wnd.GetScrollOffset().y, 120);
    // A notification from a scroll bar that is not the window's own is ignored.
    CScrollBar other;
    ASSERT_TRUE(other.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 10, 50), &host.wnd, 5));
    // A non-zero lParam names the scroll bar control that sent the message; the window's own bars
    // send 0.
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)other.m_hWnd);
    EXPECT_EQ(wnd.GetScrollOffset().y, 120);
    other.DestroyWindow();
    wnd.DestroyWindow();
}

// The distance is lines times the line step of 10 times the notches, cut to one page of 50. One
// notch is a delta of 120, and a negative delta scrolls down.
TEST(ScrollWnd, WheelScrollsLinesOrPagesAndObeysKeys)
{
    CHost host(kCx, kCy);
    CBlockScrollWnd wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, kCx, kCy, CSize(1000, 1000)));
    struct Case
    {
        int nLines;
        short nDelta;
        UINT nKeys;
        CPoint ptExpected; // from (100, 100)
    } cases[] = {
        {3, -120, 0, {100, 130}}, // three lines of 10 down
        {3, 120, 0, {100, 70}},
        {1, 120, 0, {100, 90}},            // one line up, not a page
        {-1, -120, 0, {100, 150}},         // page scrolling: one page of 50
        {20, -120, 0, {100, 150}},         // 200 pixels are cut to the page
        {3, -120, MK_CONTROL, {100, 100}}, // Ctrl: nothing
        {3, -120, MK_SHIFT, {130, 100}},   // Shift: horizontally
        {3, 240, MK_SHIFT, {50, 100}},     // two notches back, cut to one page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nLines << " " << c.nDelta << " " << c.nKeys);
        // Starting at 100 leaves room both ways, so no expected value comes from clamping, and the
        // rows do not depend on each other.
        wnd.SetScrollOffset(100, 100);
        wnd.m_nWheelLines = c.nLines;
        POINT pt = {20, 20};
        wnd.ClientToScreen(&pt);
        // Posted like real input and dispatched by the thread's loop.
        ::PostMessage(wnd.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(c.nKeys, (WORD)c.nDelta), MAKELPARAM(pt.x, pt.y));
        afxtest::PumpPending();
        EXPECT_EQ(wnd.GetScrollOffset(), c.ptExpected);
    }
    // Not while a tool-bar button's menu is open.
    static bool s_bBarMenu;
    s_bBarMenu = true;
    // The pointer is shared by the whole program, so the old value is kept and put back below. The
    // checks in between are EXPECT, which do not leave the test early.
    bool (*pfnOld)() = CExtPopupMenuWnd::g_pfnIsBarMenuTracking;
    // The flag is static, so the lambda can use it without a capture; a lambda with captures would
    // not convert to the plain function pointer.
    CExtPopupMenuWnd::g_pfnIsBarMenuTracking = [] { return s_bBarMenu; };
    wnd.SetScrollOffset(100, 100);
    EXPECT_FALSE(wnd.HandleMouseWheel(0, -120, CPoint(0, 0)));
    s_bBarMenu = false;
    EXPECT_TRUE(wnd.HandleMouseWheel(0, -120, CPoint(0, 0)));
    CExtPopupMenuWnd::g_pfnIsBarMenuTracking = pfnOld;
    // Without an enabled bar the wheel is not used.
    wnd.SetContent(CSize(50, 50));
    EXPECT_FALSE(wnd.HandleMouseWheel(0, -120, CPoint(0, 0)));
    wnd.DestroyWindow();
}

// Calls the pre-translation step directly instead of dispatching, so that a change of the offset
// proves the wheel was taken before the message reached its target.
TEST(ScrollWnd, WheelIsTakenBeforeTheFocusWindowOnlyUnderTheCursor)
{
    CHost host(kCx, kCy);
    CBlockScrollWnd wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, kCx, kCy, CSize(1000, 1000)));
    ::SetForegroundWindow(host.wnd.m_hWnd);
    ::SetActiveWindow(host.wnd.m_hWnd);
    afxtest::PumpPending();
    if (::GetActiveWindow() != host.wnd.m_hWnd)
        GTEST_SKIP() << "the host could not be activated on this display";
    POINT pt = {30, 30};
    wnd.ClientToScreen(&pt);
    MSG msg = {};
    msg.hwnd = wnd.m_hWnd;
    msg.message = WM_MOUSEWHEEL;
    msg.wParam = MAKEWPARAM(0, (WORD)(short)-120);
    msg.lParam = MAKELPARAM(pt.x, pt.y);
    if (::WindowFromPoint(pt) != wnd.m_hWnd)
        GTEST_SKIP() << "another window covers the test window";
    // The walk starts at the message's window and goes up to the host, giving PreTranslateMessage
    // of the objects on the way a chance. One notch of three lines makes 30.
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(host.wnd.m_hWnd, &msg));
    EXPECT_EQ(wnd.GetScrollOffset().y, 30);
    // A point outside the window is left to the focus window.
    msg.lParam = MAKELPARAM(pt.x + 1000, pt.y);
    EXPECT_FALSE(wnd.PreTranslateMessage(&msg));
    EXPECT_EQ(wnd.GetScrollOffset().y, 30);
    wnd.DestroyWindow();
}

// The input is posted before pumping because the button press starts the scroll bar's own modal
// loop inside Windows, which then takes the moves and the release from the queue. Sending the
// press would wait in that loop with no release queued.
TEST(ScrollWnd, ThumbDragWithPostedMouseInput)
{
    CHost host(kCx, kCy);
    for (bool bTrack : {true, false}) {
        SCOPED_TRACE(bTrack ? "live tracking" : "no live tracking");
        CBlockScrollWnd wnd;
        ASSERT_TRUE(wnd.Make(&host.wnd, kCx, kCy, CSize(100, 1500)));
        wnd.m_bTrackThumb = bTrack;
        SCROLLBARINFO sbi = {};
        sbi.cbSize = sizeof(sbi);
        // The bar's rectangle is in screen coordinates, while the thumb's top and bottom count
        // from the start of the bar. The two are added below to get the middle of the thumb.
        ASSERT_TRUE(::GetScrollBarInfo(wnd.m_hWnd, OBJID_VSCROLL, &sbi));
        // Press on the thumb, move down in steps, release.
        POINT ptDown = {(sbi.rcScrollBar.left + sbi.rcScrollBar.right) / 2,
                        sbi.rcScrollBar.top + (sbi.xyThumbTop + sbi.xyThumbBottom) / 2};
        ::PostMessage(wnd.m_hWnd, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(ptDown.x, ptDown.y));
        for (int i = 1; i <= 4; i++) {
            POINT pt = {ptDown.x, ptDown.y + 10 * i};
            // The press on the bar carries screen coordinates; the moves and the release carry
            // client coordinates.
            wnd.ScreenToClient(&pt);
            ::PostMessage(wnd.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        }
        POINT ptUp = {ptDown.x, ptDown.y + 40};
        wnd.ScreenToClient(&ptUp);
        ::PostMessage(wnd.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
        afxtest::PumpPending();
        int nFinal = wnd.GetScrollOffset().y;
        // The bar is 150 pixels long for 1500 pixels of content, so a pixel of drag is worth about
        // ten or more. The drag of 40 therefore gives far more than 100, whatever the size of
        // arrows and thumb.
        EXPECT_GT(nFinal, 100);
        EXPECT_LE(nFinal, wnd.GetScrollLimit(SB_VERT));
        EXPECT_EQ(::GetScrollPos(wnd.m_hWnd, SB_VERT), nFinal);
        // Live tracking moved the content on the way; without it only the release did.
        ASSERT_GE(wnd.m_vTrackY.size(), 2u);
        bool bMovedEarly = false;
        // The last entry is left out, as it holds the offset after the release. An entry other
        // than 0 before it means that the content moved during the drag.
        for (size_t i = 0; i + 1 < wnd.m_vTrackY.size(); i++)
            if (wnd.m_vTrackY[i] != 0)
                bMovedEarly = true;
        EXPECT_EQ(bMovedEarly, bTrack);
        wnd.DestroyWindow();
    }
}

// An offset past the new limit must be pulled back when the content shrinks. The content is narrow
// enough to need no horizontal bar, so the page is the full 150: the limits go from 850 to 250 and
// then to 0.
TEST(ScrollWnd, ShrinkingContentAtTheEndMovesBackToTheNewLimit)
{
    CHost host(kCx, kCy);
    CBlockScrollWnd wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, kCx, kCy, CSize(100, 1000)));
    wnd.VScroll(SB_BOTTOM);
    EXPECT_EQ(wnd.GetScrollOffset().y, 1000 - kCy);
    wnd.SetContent(CSize(100, 400));
    EXPECT_EQ(wnd.GetScrollOffset().y, 400 - kCy);
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 400 - kCy);
    wnd.SetContent(CSize(100, 100));
    EXPECT_EQ(wnd.GetScrollOffset().y, 0);
    EXPECT_FALSE(wnd.IsBarEnabled(false));
    // A larger window needs no bar either.
    wnd.SetContent(CSize(100, 400));
    wnd.VScroll(SB_BOTTOM);
    // Here the size change alone has to bring the new state, as the test does not call UpdateBars.
    // At 500 high the 400 of content fit.
    wnd.SetWindowPos(NULL, 0, 0, kCx, 500, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_FALSE(wnd.IsBarEnabled(false));
    EXPECT_EQ(wnd.GetScrollOffset().y, 0);
    wnd.DestroyWindow();
}

TEST(ScrollWnd, DisablingScrollsBackAndHidesOrDisablesTheBars)
{
    CHost host(kCx, kCy);
    for (bool bHide : {true, false}) {
        SCOPED_TRACE(bHide ? "hidden" : "kept disabled");
        CBlockScrollWnd wnd;
        // Set before Make, because UpdateBars there already depends on it.
        wnd.m_bHideBars = bHide;
        ASSERT_TRUE(wnd.Make(&host.wnd, kCx, kCy, CSize(600, 600)));
        wnd.SetScrollOffset(40, 70);
        EXPECT_EQ(wnd.GetScrollOffset(), CPoint(40, 70));
        wnd.EnableWindow(FALSE);
        EXPECT_EQ(wnd.GetScrollOffset(), CPoint(0, 0));
        EXPECT_FALSE(wnd.IsBarEnabled(true));
        EXPECT_FALSE(wnd.IsBarEnabled(false));
        // The style shows whether bars are on the window, IsBarEnabled whether they can be used:
        // kept bars have the style and are still not enabled.
        EXPECT_EQ((wnd.GetStyle() & (WS_HSCROLL | WS_VSCROLL)) != 0, !bHide);
        EXPECT_FALSE(wnd.ScrollByOffset(10, 10));
        wnd.EnableWindow(TRUE);
        EXPECT_TRUE(wnd.IsBarEnabled(true));
        EXPECT_TRUE(wnd.IsBarEnabled(false));
        EXPECT_TRUE(wnd.ScrollByOffset(10, 10));
        // The offset starts again from 0; the earlier (40, 70) does not come back.
        EXPECT_EQ(wnd.GetScrollOffset(), CPoint(10, 10));
        wnd.DestroyWindow();
    }
}

// The points are in client coordinates, counted from the visible corner and not from the start of
// the content.
TEST(ScrollWnd, EnsurePointVisibleScrollsByTheExcess)
{
    CHost host(kCx, kCy);
    CBlockScrollWnd wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, kCx, kCy, CSize(1000, 1000)));
    CSize client = wnd.ClientSize();
    wnd.EnsurePointVisible(client.cx + 30, client.cy + 45);
    EXPECT_EQ(wnd.GetScrollOffset(), CPoint(30, 45));
    wnd.EnsurePointVisible(10, 10); // visible: nothing moves
    EXPECT_EQ(wnd.GetScrollOffset(), CPoint(30, 45));
    // From (30, 45) the excess of -20 and -100 gives 10 and -55, and the latter is held at 0.
    wnd.EnsurePointVisible(-20, -100); // before the start: clamped at 0
    EXPECT_EQ(wnd.GetScrollOffset(), CPoint(10, 0));
    wnd.EnsurePointVisible(client.cx + 5000, 0); // far beyond: clamped at the limit
    EXPECT_EQ(wnd.GetScrollOffset().x, wnd.GetScrollLimit(SB_HORZ));
    wnd.DestroyWindow();
}

// A pixel at client position p must show the content at p plus the offset, so the expected colour
// is asked for at that sum.
TEST(ScrollWnd, ContentIsDrawnAtTheScrolledOffset)
{
    CHost host(kCx, kCy);
    CBlockScrollWnd wnd;
    ASSERT_TRUE(wnd.Make(&host.wnd, kCx, kCy, CSize(600, 700)));
    afxtest::PumpPending();
    const POINT probes[] = {{5, 5}, {63, 17}, {150, 100}};
    for (CPoint off : {CPoint(0, 0), CPoint(37, 53), CPoint(111, 222)}) {
        SCOPED_TRACE(testing::Message() << off.x << "," << off.y);
        wnd.SetScrollOffset(off.x, off.y);
        ASSERT_EQ(wnd.GetScrollOffset(), off);
        for (POINT p : probes) {
            COLORREF clrWant = BlockColor(p.x + off.x, p.y + off.y);
            EXPECT_EQ(PrintedPixel(wnd.m_hWnd, p.x, p.y), clrWant);
            EXPECT_EQ(ScreenPixel(wnd.m_hWnd, p.x, p.y, clrWant), clrWant);
        }
    }
    // The same through the window's own scrolling by a message.
    wnd.SetScrollOffset(0, 0);
    wnd.VScroll(SB_PAGEDOWN);
    EXPECT_EQ(ScreenPixel(wnd.m_hWnd, 5, 5, BlockColor(5, 55)), BlockColor(5, 55));
    // Pixels moved with ScrollWindow give the same picture.
    wnd.m_nDisplayOptions |= CExtScrollWnd::ESWDF_SCROLL_WINDOW;
    wnd.VScroll(SB_LINEDOWN);
    // Lets the strip uncovered by the move be painted before the pixel is read. The offset is now
    // 60, hence row 65.
    afxtest::PumpPending();
    EXPECT_EQ(ScreenPixel(wnd.m_hWnd, 5, 5, BlockColor(5, 65)), BlockColor(5, 65));
    wnd.DestroyWindow();
}
