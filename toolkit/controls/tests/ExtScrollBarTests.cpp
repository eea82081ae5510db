// The themed scroll bar: layout of its parts, scroll information, tracking
// of arrows, page areas and thumb by mouse input, hover and press states as
// the theme sees them, context menu commands, frame layout and printing.
#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <gtest/gtest.h>

#include "ExtScrollBarTestUtil.h"

using namespace lbltest;
using namespace sbtest;

typedef CExtPaintManager::PAINTSCROLLBARDATA SBD;

namespace {

struct BarFixture
{
    CNoteParent parent;
    CExtScrollBar bar;
    explicit BarFixture(DWORD dwStyle = SBS_VERT, CRect rc = CRect(10, 10, 27, 210))
    {
        EXPECT_TRUE(parent.CreateParent(60, 60, 320, 260));
        EXPECT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | dwStyle, rc, &parent, 1201));
        bar.m_nVertButtonHeight = bar.m_nHorzButtonWidth = 17;
        bar.m_nHorzThumbMinWidth = bar.m_nVertThumbMinHeight = 9;
    }
    ~BarFixture()
    {
        SetLeftButtonState(false);
        if (bar.m_hWnd != NULL)
            bar.DestroyWindow();
    }
    void SetInfo(int nMin, int nMax, int nPage, int nPos)
    {
        SCROLLINFO si = {sizeof(si), SIF_ALL, nMin, nMax, (UINT)nPage, nPos, 0};
        ::SetScrollInfo(bar.m_hWnd, SB_CTL, &si, TRUE);
    }
    int Pos() { return ::GetScrollPos(bar.m_hWnd, SB_CTL); }
    // Presses the left button at pt, runs the script steps, and waits for
    // the end of tracking.
    bool Track(POINT pt, Script& script)
    {
        SetLeftButtonState(true);
        PostMouse(bar.m_hWnd, WM_LBUTTONDOWN, pt, MK_LBUTTON);
        script.Start();
        bool bEnded = afxtest::PumpUntil([&] { return parent.HasCode(SB_ENDSCROLL) && script.Done(); }, 8000);
        SetLeftButtonState(false);
        afxtest::PumpFor(20);
        return bEnded;
    }
};

void ReleaseAt(Script& script, DWORD nMs, HWND hWnd, POINT pt)
{
    script.At(nMs, [=] {
        PostMouse(hWnd, WM_LBUTTONUP, pt, 0);
        SetLeftButtonState(false);
    });
}

} // namespace

TEST(ExtScrollBar, BarKindFromStyleOrField)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    struct Case
    {
        DWORD dwStyle;
        int nField;
        int nKind;
    };
    const Case cases[] = {
        {SBS_HORZ, 4, 1}, {SBS_HORZ | SBS_TOPALIGN, 4, 0},  {SBS_HORZ | SBS_BOTTOMALIGN, 4, 1},
        {SBS_VERT, 4, 3}, {SBS_VERT | SBS_LEFTALIGN, 4, 2}, {SBS_VERT | SBS_RIGHTALIGN, 4, 3},
        {SBS_VERT, 0, 0}, // the field wins over the style
        {SBS_HORZ, 2, 2},
    };
    for (const Case& c : cases) {
        BarFixture f(c.dwStyle, CRect(0, 0, 100, 17));
        f.bar.m_nBarKind = c.nField;
        EXPECT_EQ(f.bar.GetBarKind(), c.nKind) << std::hex << c.dwStyle << " field " << c.nField;
    }
}

TEST(ExtScrollBar, PaintDataLaysOutTheParts)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    // A vertical bar 17 x 200 with 17-pixel arrows: the track is 166 pixels
    // from y 17 to 183. Expected rectangles worked out by hand.
    struct Case
    {
        const char* name;
        int nHeight, nMin, nMax, nPage, nPos;
        bool bEnabled;
        int t1, b1;   // first arrow top, bottom
        int t2, b2;   // second arrow
        int tt, bt;   // thumb (0, 0: none)
        int tpb, bpb; // page area before (0, 0: none)
        int tpa, bpa; // page area after
    };
    const Case cases[] = {
        // thumb MulDiv(166, 10, 99) = 17 long; denominator 90
        {"top", 200, 0, 99, 10, 0, true, 0, 17, 183, 200, 17, 34, 0, 0, 34, 183},
        // offset MulDiv(149, 45, 90) = 75 (rounded half up)
        {"middle", 200, 0, 99, 10, 45, true, 0, 17, 183, 200, 92, 109, 17, 92, 109, 183},
        {"end", 200, 0, 99, 10, 90, true, 0, 17, 183, 200, 166, 183, 17, 166, 0, 0},
        // a minimum of 100 shifts nothing
        {"shifted range", 200, 100, 199, 10, 145, true, 0, 17, 183, 200, 92, 109, 17, 92, 109, 183},
        // no page: the thumb is as long as an arrow; MulDiv(149, 5, 11) = 68
        {"no page", 200, 0, 10, 0, 5, true, 0, 17, 183, 200, 85, 102, 17, 85, 102, 183},
        // page larger than the range: minimum thumb at the start, no page areas
        {"page beyond range", 200, 0, 10, 20, 0, true, 0, 17, 183, 200, 17, 26, 0, 0, 0, 0},
        // page equal to max - min: one more unit; thumb MulDiv(166, 10, 11) = 151
        {"page equals range", 200, 0, 10, 10, 0, true, 0, 17, 183, 200, 17, 168, 0, 0, 168, 183},
        // too short for both arrows: they meet in the middle, no thumb
        {"short", 20, 0, 99, 10, 30, true, 0, 10, 10, 20, 0, 0, 0, 0, 0, 0},
        // disabled: no thumb, no page areas
        {"disabled", 200, 0, 99, 10, 45, false, 0, 17, 183, 200, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BarFixture f(SBS_VERT, CRect(10, 10, 27, 10 + c.nHeight));
        f.SetInfo(c.nMin, c.nMax, c.nPage, c.nPos);
        f.bar.EnableWindow(c.bEnabled);
        SBD d(&f.bar);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(d.IsEnabled() == c.bEnabled);
        EXPECT_FALSE(d.IsHorz());
        auto Check = [](const CRect& rc, int t, int b, const char* what) {
            if (t == 0 && b == 0)
                EXPECT_TRUE(rc.IsRectEmpty()) << what << " " << rc.top << ".." << rc.bottom;
            else
                EXPECT_TRUE(rc == CRect(0, t, 17, b)) << what << " " << rc.top << ".." << rc.bottom;
        };
        Check(d.m_rcButtonFirst, c.t1, c.b1, "first arrow");
        Check(d.m_rcButtonSecond, c.t2, c.b2, "second arrow");
        Check(d.m_rcThumb, c.tt, c.bt, "thumb");
        Check(d.m_rcPageBefore, c.tpb, c.bpb, "page before");
        Check(d.m_rcPageAfter, c.tpa, c.bpa, "page after");
    }
}

TEST(ExtScrollBar, HitTestOrder)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f(SBS_HORZ, CRect(10, 10, 210, 27));
    f.SetInfo(0, 99, 10, 45);
    SBD d(&f.bar);
    EXPECT_TRUE(d.IsHorz());
    struct Case
    {
        int x;
        int nArea;
    };
    const Case cases[] = {{0, 1},   {16, 1},  {17, 4},  {91, 4},  {92, 3},   {108, 3},
                          {109, 5}, {182, 5}, {183, 2}, {199, 2}, {200, -1}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(d.HitTest(CPoint(c.x, 8)), c.nArea) << c.x;
    EXPECT_EQ(d.UpdateHitTest(CPoint(100, 8)), 3);
    EXPECT_TRUE(d.GetHitAreaRect() == d.m_rcThumb);
    EXPECT_TRUE(d.GetAreaRect(7).IsRectEmpty());
}

TEST(ExtScrollBar, ScrollInfoRoundTripsAndTheTrackedPosition)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f;
    f.SetInfo(5, 300, 20, 42);
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(f.bar.m_hWnd, SB_CTL, &si));
    EXPECT_EQ(si.nMin, 5);
    EXPECT_EQ(si.nMax, 300);
    EXPECT_EQ(si.nPage, 20u);
    EXPECT_EQ(si.nPos, 42);
    EXPECT_EQ(si.nTrackPos, 42);
    // The redraw bracket leaves the bar visible.
    EXPECT_TRUE((f.bar.GetStyle() & WS_VISIBLE) != 0);
    ::SetScrollPos(f.bar.m_hWnd, SB_CTL, 77, TRUE);
    ::SetScrollRange(f.bar.m_hWnd, SB_CTL, 0, 500, TRUE);
    EXPECT_TRUE((f.bar.GetStyle() & WS_VISIBLE) != 0);
    EXPECT_EQ(f.bar.GetScrollPosition(false), 77);
    EXPECT_EQ(f.bar.GetScrollPosition(true), 77);
    // While tracking, the tracked position is the reported track position.
    f.bar.m_nState |= CExtScrollBar::ESBS_TRACK_POS;
    f.bar.m_nTrackedPos = 123;
    EXPECT_EQ(f.bar.GetScrollPosition(true), 123);
    EXPECT_EQ(f.bar.GetScrollPosition(false), 77);
    f.bar.m_nState &= ~CExtScrollBar::ESBS_TRACK_POS;
    EXPECT_EQ(f.bar.GetScrollPosition(true), 77);

    // Set position: notified only for the thumb or with every change reported.
    const HWND hBar = f.bar.m_hWnd;
    f.parent.m_rec.Clear();
    f.bar.SetScrollPosition(90, false, true, true);
    EXPECT_EQ(f.Pos(), 90);
    EXPECT_MESSAGES(f.parent.m_rec, {});
    f.bar.m_nCurrentArea = SBD::ESBA_THUMB;
    f.bar.SetScrollPosition(95, true, true, true);
    EXPECT_MESSAGES(f.parent.m_rec, {Note(WM_VSCROLL, SB_THUMBTRACK, 95, hBar)});
    EXPECT_EQ(f.Pos(), 90); // a track position leaves the position
    f.bar.m_nCurrentArea = -1;
    f.bar.m_nMenuOptions |= CExtScrollBar::ESBM_NOTIFY_ALL;
    f.bar.SetScrollPosition(100, false, true, true);
    EXPECT_MESSAGES(f.parent.m_rec,
                    {Note(WM_VSCROLL, SB_THUMBTRACK, 95, hBar), Note(WM_VSCROLL, SB_THUMBPOSITION, 100, hBar)});
    EXPECT_EQ(f.Pos(), 100);
}

TEST(ExtScrollBar, ArrowClickStepsOnce)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    struct Case
    {
        DWORD dwStyle;
        CRect rc;
        POINT pt;
        UINT nMsg;
        UINT nCode;
        int nPos;
    };
    const Case cases[] = {
        {SBS_VERT, CRect(10, 10, 27, 210), {8, 192}, WM_VSCROLL, SB_LINEDOWN, 51},
        {SBS_VERT, CRect(10, 10, 27, 210), {8, 8}, WM_VSCROLL, SB_LINEUP, 49},
        {SBS_HORZ, CRect(10, 10, 210, 27), {192, 8}, WM_HSCROLL, SB_LINEDOWN, 51},
        {SBS_HORZ, CRect(10, 10, 210, 27), {8, 8}, WM_HSCROLL, SB_LINEUP, 49},
    };
    for (const Case& c : cases) {
        BarFixture f(c.dwStyle, c.rc);
        f.SetInfo(0, 100, 10, 50);
        Script s;
        ReleaseAt(s, 60, f.bar.m_hWnd, c.pt);
        ASSERT_TRUE(f.Track(c.pt, s));
        EXPECT_MESSAGES(f.parent.m_rec,
                        {Note(c.nMsg, c.nCode, 0, f.bar.m_hWnd), Note(c.nMsg, SB_ENDSCROLL, 0, f.bar.m_hWnd)});
        EXPECT_EQ(f.Pos(), c.nPos);
        EXPECT_EQ(f.bar.m_nState & (CExtScrollBar::ESBS_PRESSED | CExtScrollBar::ESBS_TRACK_POS), 0);
        EXPECT_EQ(f.bar.m_nTrackedPos, -1);
        // The pointer still on the bar: it keeps the mouse for hovering, and lets it go when the pointer leaves.
        EXPECT_EQ(::GetCapture(), f.bar.m_hWnd);
        PostMouse(f.parent.m_hWnd, WM_MOUSEMOVE, CPoint(250, 200), 0);
        afxtest::PumpFor(60);
        EXPECT_EQ(::GetCapture(), (HWND)NULL);
    }
}

TEST(ExtScrollBar, HeldArrowRepeatsAndLeavingPausesIt)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    {
        BarFixture f;
        f.SetInfo(0, 100, 10, 50);
        Script s;
        ReleaseAt(s, 900, f.bar.m_hWnd, CPoint(8, 192));
        ASSERT_TRUE(f.Track(CPoint(8, 192), s));
        int n = f.parent.CountCode(SB_LINEDOWN);
        EXPECT_GE(n, 2); // the first at once, more after the delay
        EXPECT_EQ(f.Pos(), 50 + n);
        EXPECT_EQ(f.parent.Codes().back(), (UINT)SB_ENDSCROLL);
    }
    {
        BarFixture f;
        f.SetInfo(0, 100, 10, 50);
        Script s;
        HWND hWnd = f.bar.m_hWnd;
        // Out of the arrow long before the repeat starts.
        s.At(80, [=] { PostMouse(hWnd, WM_MOUSEMOVE, CPoint(60, 192), MK_LBUTTON); });
        bool bOutside = false;
        s.At(700, [&] { bOutside = (f.bar.m_nState & CExtScrollBar::ESBS_OUTSIDE) != 0; });
        ReleaseAt(s, 900, hWnd, CPoint(60, 192));
        ASSERT_TRUE(f.Track(CPoint(8, 192), s));
        EXPECT_EQ(f.parent.CountCode(SB_LINEDOWN), 1);
        EXPECT_EQ(f.Pos(), 51);
        EXPECT_TRUE(bOutside);
    }
}

// The repeat follows the pointer itself: a move message that names another
// point (posted, the pointer staying on the arrow) does not pause it.
TEST(ExtScrollBar, HeldArrowFollowsThePointerNotTheMessages)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f;
    f.SetInfo(0, 100, 10, 50);
    Script s;
    HWND hWnd = f.bar.m_hWnd;
    s.At(80, [=] { ::PostMessage(hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 192)); });
    bool bOutside = true;
    s.At(700, [&] { bOutside = (f.bar.m_nState & CExtScrollBar::ESBS_OUTSIDE) != 0; });
    ReleaseAt(s, 900, hWnd, CPoint(8, 192));
    ASSERT_TRUE(f.Track(CPoint(8, 192), s));
    EXPECT_GE(f.parent.CountCode(SB_LINEDOWN), 2);
    EXPECT_FALSE(bOutside);
}

TEST(ExtScrollBar, PageAreaRepeatsUntilTheThumbReachesTheCursor)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f;
    // Range 0..100, page 10: thumb 17 long, denominator 91; at position p the
    // thumb starts at 17 + MulDiv(149, p, 91). With the cursor at y 100 the
    // thumb covers it from position 50 on (99..116).
    f.SetInfo(0, 100, 10, 0);
    Script s;
    ReleaseAt(s, 1500, f.bar.m_hWnd, CPoint(8, 100));
    ASSERT_TRUE(f.Track(CPoint(8, 100), s));
    EXPECT_EQ(f.parent.CountCode(SB_PAGEDOWN), 5);
    EXPECT_EQ(f.Pos(), 50);
    EXPECT_FALSE(f.parent.HasCode(SB_THUMBPOSITION));
}

TEST(ExtScrollBar, PageStepFollowsAPageSizeChangedWhileRepeating)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f;
    f.SetInfo(0, 1000, 10, 0);
    HWND hWnd = f.bar.m_hWnd;
    // The parent makes the page 100 long on the first page step: the following steps are 100.
    f.parent.m_fnOnNote = [hWnd](WPARAM wParam) {
        if (LOWORD(wParam) != SB_PAGEDOWN)
            return;
        SCROLLINFO si = {sizeof(si), SIF_PAGE, 0, 0, 100, 0, 0};
        ::SetScrollInfo(hWnd, SB_CTL, &si, FALSE);
    };
    Script s;
    ReleaseAt(s, 1000, hWnd, CPoint(8, 170));
    ASSERT_TRUE(f.Track(CPoint(8, 170), s));
    int n = f.parent.CountCode(SB_PAGEDOWN);
    ASSERT_GE(n, 2);
    EXPECT_EQ(f.Pos(), 10 + (n - 1) * 100);
}

TEST(ExtScrollBar, ThumbDragTracksClampsAndEnds)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    struct Case
    {
        DWORD dwStyle;
        CRect rc;
        UINT nMsg;
        bool bHorz;
    };
    const Case cases[] = {
        {SBS_VERT, CRect(10, 10, 27, 210), WM_VSCROLL, false},
        {SBS_HORZ, CRect(10, 10, 210, 27), WM_HSCROLL, true},
    };
    for (const Case& c : cases) {
        BarFixture f(c.dwStyle, c.rc);
        f.SetInfo(0, 100, 10, 0);
        HWND hWnd = f.bar.m_hWnd;
        auto P = [&](int nAlong) { return c.bHorz ? CPoint(nAlong, 8) : CPoint(8, nAlong); };
        Script s;
        // Free track 166 - 17 = 149 pixels for 91 positions.
        s.At(40, [=] { PostMouse(hWnd, WM_MOUSEMOVE, P(55), MK_LBUTTON); });   // +30: MulDiv(91, 30, 149) = 18
        s.At(120, [=] { PostMouse(hWnd, WM_MOUSEMOVE, P(400), MK_LBUTTON); }); // far beyond: 91
        ReleaseAt(s, 200, hWnd, P(400));
        ASSERT_TRUE(f.Track(P(25), s));
        EXPECT_MESSAGES(f.parent.m_rec,
                        {Note(c.nMsg, SB_THUMBTRACK, 18, hWnd), Note(c.nMsg, SB_THUMBTRACK, 91, hWnd),
                         Note(c.nMsg, SB_THUMBPOSITION, 91, hWnd), Note(c.nMsg, SB_ENDSCROLL, 0, hWnd)});
        EXPECT_EQ(f.Pos(), 91);
        // Drawn at the end of the track.
        f.bar.Invalidate();
        f.bar.UpdateWindow();
        CRect rcThumb(theme.pPM->m_rcLastScrollBarThumb);
        EXPECT_TRUE(rcThumb == (c.bHorz ? CRect(166, 0, 183, 17) : CRect(0, 166, 17, 183)));
    }
}

// In the hook-spy mode the bar holds no real capture: a move over another
// window still drags the thumb, measured in the bar's coordinates.
TEST(ExtScrollBar, HookSpyThumbDragFollowsMovesOverOtherWindows)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f(SBS_HORZ, CRect(10, 10, 210, 27));
    f.bar.m_nBehaviourOptions |= CExtScrollBar::ESBB_HOOK_SPY;
    f.SetInfo(0, 100, 10, 0);
    HWND hWnd = f.bar.m_hWnd, hWndParent = f.parent.m_hWnd;
    Script s;
    s.At(40, [=] { PostMouse(hWndParent, WM_MOUSEMOVE, CPoint(10 + 55, 40), MK_LBUTTON); }); // +30 along the bar
    ReleaseAt(s, 120, hWndParent, CPoint(10 + 55, 40));
    ASSERT_TRUE(f.Track(CPoint(25, 8), s));
    EXPECT_MESSAGES(f.parent.m_rec,
                    {Note(WM_HSCROLL, SB_THUMBTRACK, 18, hWnd), Note(WM_HSCROLL, SB_THUMBPOSITION, 18, hWnd),
                     Note(WM_HSCROLL, SB_ENDSCROLL, 0, hWnd)});
}

TEST(ExtScrollBar, ThumbDraggedFromTheMiddleClampsAtBothEnds)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f;
    // Position 45: the thumb starts at 17 + MulDiv(149, 45, 91) = 91.
    f.SetInfo(0, 100, 10, 45);
    HWND hWnd = f.bar.m_hWnd;
    Script s;
    s.At(40, [=] { PostMouse(hWnd, WM_MOUSEMOVE, CPoint(8, 500), MK_LBUTTON); });
    s.At(120, [=] { PostMouse(hWnd, WM_MOUSEMOVE, CPoint(8, -300), MK_LBUTTON); });
    s.At(200, [=] { PostMouse(hWnd, WM_MOUSEMOVE, CPoint(8, 80), MK_LBUTTON); }); // -20: MulDiv(91, 20, 149) = 12
    ReleaseAt(s, 280, hWnd, CPoint(8, 80));
    ASSERT_TRUE(f.Track(CPoint(8, 100), s));
    EXPECT_MESSAGES(f.parent.m_rec,
                    {Note(WM_VSCROLL, SB_THUMBTRACK, 91, hWnd), Note(WM_VSCROLL, SB_THUMBTRACK, 0, hWnd),
                     Note(WM_VSCROLL, SB_THUMBTRACK, 33, hWnd), Note(WM_VSCROLL, SB_THUMBPOSITION, 33, hWnd),
                     Note(WM_VSCROLL, SB_ENDSCROLL, 0, hWnd)});
    EXPECT_EQ(f.Pos(), 33);
}

TEST(ExtScrollBar, RightButtonOrKeyEndsTheDragAtTheLastPosition)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    for (int nEnd = 0; nEnd < 2; ++nEnd) {
        BarFixture f;
        f.SetInfo(0, 100, 10, 0);
        HWND hWnd = f.bar.m_hWnd;
        Script s;
        s.At(40, [=] { PostMouse(hWnd, WM_MOUSEMOVE, CPoint(8, 55), MK_LBUTTON); });
        s.At(120, [=] {
            if (nEnd == 0)
                PostMouse(hWnd, WM_RBUTTONDOWN, CPoint(8, 55), MK_LBUTTON | MK_RBUTTON);
            else
                ::PostMessage(hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
        });
        ASSERT_TRUE(f.Track(CPoint(8, 25), s));
        EXPECT_MESSAGES(f.parent.m_rec,
                        {Note(WM_VSCROLL, SB_THUMBTRACK, 18, hWnd), Note(WM_VSCROLL, SB_THUMBPOSITION, 18, hWnd),
                         Note(WM_VSCROLL, SB_ENDSCROLL, 0, hWnd)});
        EXPECT_EQ(f.Pos(), 18);
    }
}

TEST(ExtScrollBar, DisabledBarDoesNotTrack)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f;
    f.SetInfo(0, 100, 10, 50);
    f.bar.EnableWindow(FALSE);
    SetLeftButtonState(true);
    PostMouse(f.bar.m_hWnd, WM_LBUTTONDOWN, CPoint(8, 192), MK_LBUTTON);
    afxtest::PumpFor(30);
    SetLeftButtonState(false);
    EXPECT_MESSAGES(f.parent.m_rec, {});
    EXPECT_EQ(f.Pos(), 50);
    EXPECT_EQ(f.bar.m_nState & CExtScrollBar::ESBS_PRESSED, 0);
    // The theme is told the bar is disabled: no area, not pressed.
    theme.pPM->Clear();
    f.bar.Invalidate();
    f.bar.UpdateWindow();
    ASSERT_EQ(theme.pPM->Count("PaintScrollBar"), 1);
    EXPECT_EQ(theme.pPM->m_nLastScrollBarDataFlags & (SBD::ENABLED | SBD::PRESSED), 0);
    EXPECT_EQ(theme.pPM->m_nLastScrollBarArea, -1);
}

TEST(ExtScrollBar, HoverAndPressedPartsReachTheTheme)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f;
    f.SetInfo(0, 99, 10, 45); // thumb 92..109
    CExtPaintManagerRecorder* rec = theme.pPM;
    HWND hWnd = f.bar.m_hWnd;
    struct Case
    {
        POINT pt;
        int nArea;
    };
    const Case cases[] = {{{8, 100}, 3}, {{8, 5}, 1}, {{8, 195}, 2}, {{8, 50}, 4}, {{8, 150}, 5}};
    for (const Case& c : cases) {
        rec->Clear();
        PostMouse(hWnd, WM_MOUSEMOVE, c.pt, 0);
        afxtest::PumpFor(20);
        f.bar.UpdateWindow();
        EXPECT_EQ(f.bar.m_nCurrentArea, c.nArea);
        EXPECT_TRUE((f.bar.m_nState & CExtScrollBar::ESBS_HOVER) != 0);
        EXPECT_EQ(::GetCapture(), hWnd); // the bar watches for the mouse leaving
        ASSERT_GE(rec->Count("PaintScrollBar"), 1) << c.nArea;
        EXPECT_EQ(rec->Last("PaintScrollBar")->m_pHelper, &f.bar);
        EXPECT_TRUE(::EqualRect(&rec->Last("PaintScrollBar")->m_rc, CRect(0, 0, 17, 200)));
        EXPECT_EQ(rec->m_nLastScrollBarArea, c.nArea);
        EXPECT_EQ(rec->m_nLastScrollBarDataFlags & (SBD::ENABLED | SBD::PRESSED), SBD::ENABLED);
    }
    // Leaving the bar: no area, capture given back.
    PostMouse(hWnd, WM_MOUSEMOVE, CPoint(100, 100), 0);
    afxtest::PumpFor(20);
    f.bar.UpdateWindow();
    EXPECT_EQ(f.bar.m_nCurrentArea, -1);
    EXPECT_EQ(f.bar.m_nState & CExtScrollBar::ESBS_HOVER, 0);
    EXPECT_NE(::GetCapture(), hWnd);
    EXPECT_EQ(rec->m_nLastScrollBarArea, -1);

    // Pressed on the thumb while tracking.
    int nArea = 0;
    BYTE nFlags = 0;
    Script s;
    s.At(60, [&] {
        f.bar.UpdateWindow();
        nArea = rec->m_nLastScrollBarArea;
        nFlags = rec->m_nLastScrollBarDataFlags;
    });
    ReleaseAt(s, 120, hWnd, CPoint(8, 100));
    ASSERT_TRUE(f.Track(CPoint(8, 100), s));
    EXPECT_EQ(nArea, 3);
    EXPECT_EQ(nFlags & (SBD::ENABLED | SBD::PRESSED), SBD::ENABLED | SBD::PRESSED);
    // A press on an arrow that the cursor then leaves is drawn not pressed.
    f.parent.m_rec.Clear();
    Script s2;
    s2.At(50, [=] { PostMouse(hWnd, WM_MOUSEMOVE, CPoint(8, 100), MK_LBUTTON); });
    s2.At(600, [&] {
        f.bar.UpdateWindow();
        nArea = rec->m_nLastScrollBarArea;
        nFlags = rec->m_nLastScrollBarDataFlags;
    });
    ReleaseAt(s2, 700, hWnd, CPoint(8, 100));
    ASSERT_TRUE(f.Track(CPoint(8, 195), s2));
    EXPECT_EQ(nArea, 2);
    EXPECT_EQ(nFlags & SBD::PRESSED, 0);
}

TEST(ExtScrollBar, ContextMenuCommands)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    struct Case
    {
        UINT nCmd;
        int nPos;
        int nExpected;
    };
    // Range 0..100, page 10: the highest position is 91. "Scroll Here" at
    // y 100 of a 200-pixel bar with 17-pixel arrows: MulDiv(100, 83, 166) = 50.
    const Case cases[] = {
        {256, 10, 50}, {257, 50, 0},  {258, 50, 91}, {259, 50, 40}, {260, 50, 60},
        {259, 5, 0},   {260, 85, 91}, {261, 50, 47}, {262, 50, 53}, {262, 91, 91},
    };
    // The parent hears of the new position only when the bar reports every
    // change (menu bit 0); the bar moves either way.
    for (bool bNotifyAll : {false, true})
        for (const Case& c : cases) {
            BarFixture f;
            f.SetInfo(0, 100, 10, c.nPos);
            f.bar.m_nStepSize = 3;
            f.bar.m_nHorzBarHeight = 17;
            f.bar.m_nRClickY = 100;
            if (bNotifyAll)
                f.bar.m_nMenuOptions |= CExtScrollBar::ESBM_NOTIFY_ALL;
            // Off: nothing.
            f.bar.SendMessage(WM_COMMAND, c.nCmd, 0);
            EXPECT_EQ(f.Pos(), c.nPos);
            f.bar.m_nMenuOptions |= CExtScrollBar::ESBM_CONTEXT_MENU;
            f.bar.SendMessage(WM_COMMAND, c.nCmd, 0);
            EXPECT_EQ(f.Pos(), c.nExpected) << c.nCmd;
            if (c.nExpected != c.nPos && bNotifyAll) {
                EXPECT_MESSAGES(f.parent.m_rec, {Note(WM_VSCROLL, SB_THUMBPOSITION, c.nExpected, f.bar.m_hWnd)})
                    << c.nCmd;
            } else {
                EXPECT_MESSAGES(f.parent.m_rec, {}) << c.nCmd << " " << bNotifyAll;
            }
        }
    // "Scroll Here" on a bar whose track is shorter than 2 pixels.
    BarFixture f(SBS_VERT, CRect(10, 10, 27, 45));
    f.SetInfo(0, 100, 10, 10);
    f.bar.m_nHorzBarHeight = 17;
    f.bar.m_nRClickY = 20;
    f.bar.m_nMenuOptions |= CExtScrollBar::ESBM_CONTEXT_MENU;
    f.bar.SendMessage(WM_COMMAND, 256, 0);
    EXPECT_EQ(f.Pos(), 10);
    // A disabled bar ignores the commands.
    f.bar.EnableWindow(FALSE);
    f.bar.SendMessage(WM_COMMAND, 258, 0);
    EXPECT_EQ(f.Pos(), 10);
}

TEST(ExtScrollBar, PrintDrawsTheClassicBar)
{
    ThemeScope<CExtPaintManager> theme;
    if (g_PaintManager.m_UxTheme.IsControlsThemingActive(true))
        GTEST_SKIP() << "visual styles are on";
    BarFixture f;
    f.SetInfo(0, 99, 10, 45); // thumb 92..109, page areas 17..92 and 109..183
    PrintTarget t(17, 200);
    t.Print(f.bar.m_hWnd, WM_PRINT, PRF_CLIENT);
    // Page areas: the half tone of face and highlight colours.
    COLORREF f15 = ::GetSysColor(COLOR_BTNFACE), f20 = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    auto Mid = [](int a, int b) { return a + ::MulDiv(b - a, 1, 2); };
    COLORREF clrTrack = RGB(Mid(GetRValue(f15), GetRValue(f20)), Mid(GetGValue(f15), GetGValue(f20)),
                            Mid(GetBValue(f15), GetBValue(f20)));
    EXPECT_EQ(t.At(8, 50), clrTrack);
    EXPECT_EQ(t.At(8, 150), clrTrack);
    // The thumb is a raised button face.
    EXPECT_EQ(t.At(8, 100), f15);
    EXPECT_EQ(t.Count(f15, CRect(3, 95, 14, 106)), 11 * 11);
    // The arrows are drawn (the glyph's dark pixels).
    EXPECT_GT(t.Count(::GetSysColor(COLOR_BTNTEXT), CRect(0, 0, 17, 17)), 3);
    EXPECT_GT(t.Count(::GetSysColor(COLOR_BTNTEXT), CRect(0, 183, 17, 200)), 3);
    // Nothing printed outside the bar's client area is left unpainted.
    EXPECT_EQ(t.Count(RGB(1, 2, 3), CRect(0, 0, 17, 200)), 0);
    // Without the themed mode the platform draws, still into the DC.
    f.bar.m_nLookOptions &= ~CExtScrollBar::ESBL_THEMED;
    PrintTarget t2(17, 200);
    t2.Print(f.bar.m_hWnd, WM_PRINTCLIENT, PRF_CLIENT);
    EXPECT_LT(t2.Count(RGB(1, 2, 3), CRect(0, 0, 17, 200)), 17 * 200);
}

TEST(ExtScrollBar, FrameLayoutTakesItsStrip)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    struct Case
    {
        DWORD dwStyle;
        BYTE nPair;
        CRect rcBar;
        CRect rcLeft;
    };
    const Case cases[] = {
        {SBS_HORZ, 0, CRect(0, 183, 300, 200), CRect(0, 0, 300, 183)},
        {SBS_HORZ | SBS_TOPALIGN, 0, CRect(0, 0, 300, 17), CRect(0, 17, 300, 200)},
        {SBS_VERT, 0, CRect(283, 0, 300, 200), CRect(0, 0, 283, 200)},
        {SBS_VERT | SBS_LEFTALIGN, 0, CRect(0, 0, 17, 200), CRect(17, 0, 300, 200)},
        // paired with a vertical bar at the end: the corner stays free
        {SBS_HORZ, CExtScrollBar::ESBL_SIBLING_AT_END, CRect(0, 183, 283, 200), CRect(0, 0, 300, 183)},
        {SBS_VERT, CExtScrollBar::ESBL_SIBLING_AT_START, CRect(283, 17, 300, 200), CRect(0, 0, 283, 200)},
    };
    for (const Case& c : cases) {
        BarFixture f(c.dwStyle, CRect(0, 0, 50, 17));
        f.bar.m_nHorzBarHeight = 17;
        f.bar.m_nVertBarWidth = 17;
        f.bar.m_nLookOptions |= c.nPair;
        AFX_SIZEPARENTPARAMS layout = {};
        layout.rect = CRect(0, 0, 300, 200);
        layout.hDWP = ::BeginDeferWindowPos(2);
        f.bar.SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
        ::EndDeferWindowPos(layout.hDWP);
        EXPECT_TRUE(CRect(layout.rect) == c.rcLeft) << std::hex << c.dwStyle;
        EXPECT_TRUE(ChildRc(f.parent, f.bar) == c.rcBar) << std::hex << c.dwStyle;
    }
    // Attached windows share the strip; a hidden or unlaid bar takes nothing.
    BarFixture f(SBS_HORZ, CRect(0, 0, 50, 17));
    f.bar.m_nHorzBarHeight = 17;
    CWnd first, second;
    ASSERT_TRUE(first.Create(_T("STATIC"), _T("1"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 10), &f.parent, 1202));
    ASSERT_TRUE(second.Create(_T("STATIC"), _T("2"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 10), &f.parent, 1203));
    f.bar.m_hWndAttachedFirst = first.m_hWnd;
    f.bar.m_hWndAttachedSecond = second.m_hWnd;
    AFX_SIZEPARENTPARAMS layout = {};
    layout.rect = CRect(0, 0, 300, 200);
    layout.hDWP = ::BeginDeferWindowPos(2);
    f.bar.SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
    ::EndDeferWindowPos(layout.hDWP);
    EXPECT_TRUE(ChildRc(f.parent, first) == CRect(0, 183, 40, 200));
    EXPECT_TRUE(ChildRc(f.parent, second) == CRect(270, 183, 300, 200));
    EXPECT_TRUE(ChildRc(f.parent, f.bar) == CRect(40, 183, 270, 200));
    // Asked to hide the second window.
    f.bar.m_nBehaviourOptions |= CExtScrollBar::ESBB_HIDE_SECOND;
    layout.rect = CRect(0, 0, 300, 200);
    layout.hDWP = ::BeginDeferWindowPos(2);
    f.bar.SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
    ::EndDeferWindowPos(layout.hDWP);
    EXPECT_FALSE(second.IsWindowVisible());
    EXPECT_TRUE(ChildRc(f.parent, f.bar) == CRect(40, 183, 300, 200));
    f.bar.ShowWindow(SW_HIDE);
    layout.rect = CRect(0, 0, 300, 200);
    layout.hDWP = NULL;
    f.bar.SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
    EXPECT_TRUE(CRect(layout.rect) == CRect(0, 0, 300, 200));
    f.bar.ShowWindow(SW_SHOW);
    f.bar.m_nLookOptions &= ~CExtScrollBar::ESBL_FRAME_LAYOUT;
    f.bar.SendMessage(WM_SIZEPARENT, 0, (LPARAM)&layout);
    EXPECT_TRUE(CRect(layout.rect) == CRect(0, 0, 300, 200));
}

TEST(ExtScrollBar, PairingWithTheNextSibling)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    CNoteParent parent;
    ASSERT_TRUE(parent.CreateParent(60, 60, 300, 200));
    CExtScrollBar h, v;
    ASSERT_TRUE(h.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 183, 283, 200), &parent, 1204));
    ASSERT_TRUE(v.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(283, 0, 300, 183), &parent, 1205));
    ASSERT_EQ(::GetWindow(h.m_hWnd, GW_HWNDNEXT), v.m_hWnd);
    h.SyncSiblingBarCorner(&v);
    EXPECT_EQ(h.m_nLookOptions & 0x30, CExtScrollBar::ESBL_SIBLING_AT_END);
    v.m_nBarKind = CExtScrollBar::ESBK_VERT_LEFT;
    h.SyncSiblingBarCorner(&v);
    EXPECT_EQ(h.m_nLookOptions & 0x30, CExtScrollBar::ESBL_SIBLING_AT_START);
    // Not the next window in Z order: nothing changes.
    v.SyncSiblingBarCorner(&h);
    EXPECT_EQ(h.m_nLookOptions & 0x30, CExtScrollBar::ESBL_SIBLING_AT_START);
    // Pairing forbidden, or a hidden partner: both lose their bits.
    h.m_nLookOptions |= CExtScrollBar::ESBL_NO_PAIRING;
    h.SyncSiblingBarCorner(&v);
    EXPECT_EQ(h.m_nLookOptions & 0x30, 0);
    h.m_nLookOptions &= ~CExtScrollBar::ESBL_NO_PAIRING;
    v.ShowWindow(SW_HIDE);
    h.SyncSiblingBarCorner(&v);
    EXPECT_EQ(h.m_nLookOptions & 0x30, 0);
}

TEST(ExtScrollBar, CancelModeEndsHoverAndCapture)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f;
    f.SetInfo(0, 99, 10, 45);
    PostMouse(f.bar.m_hWnd, WM_MOUSEMOVE, CPoint(8, 100), 0);
    afxtest::PumpFor(20);
    ASSERT_EQ(::GetCapture(), f.bar.m_hWnd);
    // Another window takes the capture.
    ::SetCapture(f.parent.m_hWnd);
    afxtest::PumpFor(10);
    EXPECT_EQ(f.bar.m_nState & CExtScrollBar::ESBS_HOVER, 0);
    EXPECT_EQ(f.bar.m_nCurrentArea, -1);
    EXPECT_EQ(f.bar.m_nBehaviourOptions & CExtScrollBar::ESBB_CAPTURED, 0);
    ::ReleaseCapture();
}

TEST(ExtScrollBar, TipTextsAndPlaces)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f(SBS_HORZ, CRect(10, 10, 210, 27));
    f.SetInfo(0, 99, 10, 45); // thumb 92..109
    f.bar.m_strTipArrowFirst = _T("Left");
    f.bar.m_strTipArrowSecond = _T("Right");
    f.bar.m_strTipPageBefore = _T("Page left");
    f.bar.m_strTipPageAfter = _T("Page right");
    f.bar.m_strTipThumb = _T("Position");
    CRect rc;
    CString s;
    // Off by default.
    EXPECT_FALSE(f.bar.GetTipTextAndRect(NULL, 1, false, rc, s));
    EXPECT_TRUE(f.bar.GetTipWindow() == NULL);
    f.bar.m_nBehaviourOptions |= CExtScrollBar::ESBB_TIPS;
    CPoint ptOrg(0, 0);
    f.bar.ClientToScreen(&ptOrg);
    struct Case
    {
        int nArea;
        LPCTSTR lpszText;
        int l, r;
    };
    const Case cases[] = {{1, _T("Left"), 0, 17},
                          {2, _T("Right"), 183, 200},
                          {3, _T("Position"), 92, 109},
                          {4, _T("Page left"), 17, 92},
                          {5, _T("Page right"), 109, 183}};
    for (const Case& c : cases) {
        ASSERT_TRUE(f.bar.GetTipTextAndRect(NULL, c.nArea, false, rc, s)) << c.nArea;
        EXPECT_STREQ((LPCTSTR)s, c.lpszText);
        EXPECT_TRUE(rc == CRect(ptOrg.x + c.l, ptOrg.y, ptOrg.x + c.r, ptOrg.y + 17)) << c.nArea;
    }
    EXPECT_FALSE(f.bar.GetTipTextAndRect(NULL, -1, false, rc, s));
    EXPECT_FALSE(f.bar.GetTipTextAndRect(NULL, 6, false, rc, s));
    // Pressed: only with tips while pressed.
    EXPECT_FALSE(f.bar.GetTipTextAndRect(NULL, 3, true, rc, s));
    f.bar.m_nBehaviourOptions |= CExtScrollBar::ESBB_TIPS_PRESSED;
    EXPECT_TRUE(f.bar.GetTipTextAndRect(NULL, 3, true, rc, s));
    // The tip's shape: above the owner for a bar at the bottom, else at the cursor.
    CExtPopupMenuTipWnd tip;
    f.bar.m_nBarKind = CExtScrollBar::ESBK_HORZ_BOTTOM;
    f.bar.ShowTip(&tip, CRect(100, 100, 120, 117), _T("Position"), false);
    EXPECT_EQ(tip.GetShape(), (int)CExtPopupMenuTipWnd::ETS_INV_RECTANGLE_NO_ICON);
    EXPECT_STREQ((LPCTSTR)tip.GetText(), _T("Position"));
    f.bar.m_nBarKind = CExtScrollBar::ESBK_AUTO;
    f.bar.ShowTip(&tip, CRect(100, 100, 120, 117), _T("Right"), false);
    EXPECT_EQ(tip.GetShape(), (int)CExtPopupMenuTipWnd::ETS_RECTANGLE_NO_ICON);
    EXPECT_STREQ((LPCTSTR)tip.GetText(), _T("Right"));
    // An empty text is shown like any other (the bar's own updates never pass one).
    f.bar.m_nBarKind = CExtScrollBar::ESBK_HORZ_BOTTOM;
    f.bar.ShowTip(&tip, CRect(100, 100, 120, 117), _T(""), false);
    EXPECT_EQ(tip.GetShape(), (int)CExtPopupMenuTipWnd::ETS_INV_RECTANGLE_NO_ICON);
    EXPECT_STREQ((LPCTSTR)tip.GetText(), _T(""));
    f.bar.m_nBarKind = CExtScrollBar::ESBK_AUTO;
    tip.Hide();
    // Pressed, a bar at the bottom: shown at once, above the rectangle.
    const CRect rcOwner(100, 300, 120, 317);
    f.bar.m_nBarKind = CExtScrollBar::ESBK_HORZ_BOTTOM;
    f.bar.ShowTip(&tip, rcOwner, _T("Position"), true);
    ASSERT_TRUE(tip.GetSafeHwnd() != NULL && tip.IsWindowVisible());
    CRect rcTip;
    tip.GetWindowRect(&rcTip);
    EXPECT_LE(rcTip.bottom, rcOwner.top);
    // Already shown over the same rectangle with the same text: left as it is.
    f.bar.m_nBarKind = CExtScrollBar::ESBK_AUTO;
    f.bar.ShowTip(&tip, rcOwner, _T("Position"), true);
    EXPECT_EQ(tip.GetShape(), (int)CExtPopupMenuTipWnd::ETS_INV_RECTANGLE_NO_ICON);
    CRect rcTipAgain;
    tip.GetWindowRect(&rcTipAgain);
    EXPECT_EQ(rcTipAgain, rcTip);
    tip.Hide();
    if (tip.m_hWnd != NULL)
        tip.DestroyWindow();
}

TEST(ExtScrollBar, RightClickOpensTheScrollMenu)
{
    ThemeScope<CExtPaintManager> theme;
    BarFixture f;
    f.SetInfo(0, 100, 10, 50);
    // The menu is off by default: a right click does nothing.
    f.bar.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(8, 100));
    afxtest::PumpFor(20);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    f.bar.m_nMenuOptions |= CExtScrollBar::ESBM_CONTEXT_MENU;
    f.bar.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(8, 120));
    EXPECT_EQ(f.bar.m_nRClickX, 8);
    EXPECT_EQ(f.bar.m_nRClickY, 120);
    afxtest::PumpFor(30);
    ASSERT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd* pMenu = CExtPopupMenuWnd::GetTrackedMenu();
    ASSERT_TRUE(pMenu != NULL);
    const UINT arrIds[] = {256, 0, 257, 258, 0, 259, 260, 0, 261, 262};
    ASSERT_EQ(pMenu->ItemGetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pMenu->ItemGetCmdID(i), arrIds[i] == 0 ? (UINT)ID_SEPARATOR : arrIds[i]) << i;
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpFor(30);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

namespace {

// Answers the menu's prepare notice with a cancel, as a command receiver may.
WNDPROC g_pfnBarProc = NULL;
LRESULT CALLBACK CancellingBarProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CExtPopupMenuWnd::g_nMsgPrepareMenu) {
        reinterpret_cast<CExtPopupMenuWnd::PrepareMenuData*>(wParam)->m_nResult |=
            CExtPopupMenuWnd::PrepareMenuData::CANCEL;
        return 0;
    }
    return ::CallWindowProc(g_pfnBarProc, hWnd, message, wParam, lParam);
}

} // namespace

// The menu site deletes a menu whose tracking it had taken and that failed;
// the bar must not delete it a second time.
TEST(ExtScrollBar, AScrollMenuThatTheReceiverCancelsIsDeletedOnce)
{
    ThemeScope<CExtPaintManager> theme;
    BarFixture f;
    f.SetInfo(0, 100, 10, 50);
    f.bar.m_nMenuOptions |= CExtScrollBar::ESBM_CONTEXT_MENU;
    const INT_PTR nMenusBefore = g_listPopupMenus.GetCount();
    g_pfnBarProc = (WNDPROC)::SetWindowLongPtr(f.bar.m_hWnd, GWLP_WNDPROC, (LONG_PTR)CancellingBarProc);
    f.bar.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(8, 120));
    afxtest::PumpFor(30);
    ::SetWindowLongPtr(f.bar.m_hWnd, GWLP_WNDPROC, (LONG_PTR)g_pfnBarProc);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(g_listPopupMenus.GetCount(), nMenusBefore);
    EXPECT_TRUE(::HeapValidate(::GetProcessHeap(), 0, NULL));
    // The bar still opens its menu afterwards.
    f.bar.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(8, 120));
    afxtest::PumpFor(30);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpFor(30);
}

namespace {

// A horizontal zoom bar in a parent window of its own, its range 0 to 100.
struct ZoomBarFixture
{
    CNoteParent parent;
    CExtZoomScrollBar bar;
    bool Create(const CRect& rc, UINT nID, int nPos)
    {
        if (!parent.CreateParent(60, 60, 300, 100) || !bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, rc, &parent, nID))
            return false;
        SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 100, 0, nPos, 0};
        bar.SetScrollInfo(&si, TRUE);
        return true;
    }
};

} // namespace

TEST(ExtScrollBar, ZoomBarDrawsItsTrackMarkAndButtons)
{
    ThemeScope<CExtPaintManager> theme;
    ZoomBarFixture f;
    ASSERT_TRUE(f.Create(CRect(10, 10, 130, 30), 1206, 50));
    CExtZoomScrollBar& bar = f.bar;
    bar.m_nHorzButtonWidth = 20;
    bar.m_nHorzThumbMinWidth = 12;
    SBD d(&bar);
    // Fixed thumb of the minimum extent: offset MulDiv(80 - 12, 50, 101) = 34.
    EXPECT_TRUE(d.m_rcThumb == CRect(54, 0, 66, 20));
    PrintTarget t(120, 20);
    t.Print(bar.m_hWnd, WM_PRINT, PRF_CLIENT);
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE), clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    // Background, the track line at mid height (y 10) and its light copy below.
    EXPECT_EQ(t.At(30, 3), theme.pPM->GetColor(1000));
    EXPECT_EQ(t.At(30, 10), clrShadow);
    EXPECT_EQ(t.At(31, 11), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(t.At(45, 3), clrFace == theme.pPM->GetColor(1000) ? clrFace : theme.pPM->GetColor(1000));
    // Buttons: circles of radius 10 around (10, 10) and (110, 10); a minus
    // (9 pixels) on the first, a plus (17 pixels) on the second.
    const COLORREF clrSign = ::GetSysColor(COLOR_BTNTEXT);
    EXPECT_EQ(t.Count(clrSign, CRect(1, 1, 19, 19)), 9);
    EXPECT_EQ(t.Count(clrSign, CRect(6, 10, 15, 11)), 9);
    EXPECT_EQ(t.Count(clrSign, CRect(101, 1, 119, 19)), 17);
    EXPECT_EQ(t.Count(clrSign, CRect(110, 6, 111, 15)), 9);
    // The circle is filled with the face colour inside its rings.
    EXPECT_EQ(t.At(5, 5), clrFace);
    bar.DestroyWindow();
}

// Buttons only two pixels long still get their circle: the face dot with
// the shaded rings around it, lightest towards the upper left.
TEST(ExtScrollBar, ZoomBarDrawsEvenTheSmallestButtonCircles)
{
    ThemeScope<CExtPaintManager> theme;
    ZoomBarFixture f;
    ASSERT_TRUE(f.Create(CRect(10, 10, 130, 30), 1209, 50));
    CExtZoomScrollBar& bar = f.bar;
    bar.m_nHorzButtonWidth = 2;
    bar.m_nHorzThumbMinWidth = 12;
    SBD d(&bar);
    ASSERT_TRUE(d.m_rcButtonFirst == CRect(0, 0, 2, 20));
    ASSERT_TRUE(d.m_rcButtonSecond == CRect(118, 0, 120, 20));
    PrintTarget t(120, 20);
    t.Print(bar.m_hWnd, WM_PRINT, PRF_CLIENT);
    const COLORREF clrBk = theme.pPM->GetColor(1000);
    // Square (0, 9)-(2, 11) around the centre (1, 10): the outer ring passes
    // (0, 10) and (1, 9), the inner one of radius 0 is the centre itself.
    for (int x0 : {0, 118}) {
        EXPECT_NE(t.At(x0, 10), clrBk) << x0;
        EXPECT_NE(t.At(x0 + 1, 9), clrBk) << x0;
        EXPECT_NE(t.At(x0 + 1, 10), clrBk) << x0;
        // Outside the square the background stays.
        EXPECT_EQ(t.At(x0 + 1, 3), clrBk) << x0;
    }
    bar.DestroyWindow();
}

namespace {

// A theme that supplies the six scroll-bar metrics.
class CMetricsTheme : public CExtPaintManager
{
public:
    bool GetRibbonBitmapMetrics(int* p1, int* p2, int* p3, int* p4, int* p5, int* p6, CObject*, LPARAM) override
    {
        int* out[] = {p1, p2, p3, p4, p5, p6};
        for (int i = 0; i < 6; i++)
            if (out[i] != NULL)
                *out[i] = 21 + i;
        return true;
    }
};

} // namespace

// A themed bar takes its metrics from the theme when the theme supplies them.
TEST(ExtScrollBar, MetricsComeFromTheThemeWhenItHasThem)
{
    ThemeScope<CMetricsTheme> theme;
    BarFixture f(SBS_HORZ, CRect(10, 10, 210, 27));
    f.bar.RecalcMetrics();
    EXPECT_EQ(f.bar.m_nHorzBarHeight, 21);
    EXPECT_EQ(f.bar.m_nVertBarWidth, 22);
    EXPECT_EQ(f.bar.m_nHorzButtonWidth, 23);
    EXPECT_EQ(f.bar.m_nVertButtonHeight, 24);
    EXPECT_EQ(f.bar.m_nHorzThumbMinWidth, 25);
    EXPECT_EQ(f.bar.m_nVertThumbMinHeight, 26);
}

// A skinned zoom bar draws the track mark in the skin's track colours: the line
// along the track and the tick, moved on from the middle by half the thumb
// picture minus 2 (this test program has no skin pictures: 2 pixels back),
// each with its light copy one pixel lower and further on.
TEST(ExtScrollBar, SkinnedZoomBarDrawsItsTrackLineAndMiddleTick)
{
    ThemeScope<CExtPaintManagerOffice2007_R2_LunaBlue> theme;
    ZoomBarFixture f;
    ASSERT_TRUE(f.Create(CRect(10, 10, 210, 30), 1208, 0)); // the thumb at the start
    CExtZoomScrollBar& bar = f.bar;
    const CExtPaintManager::SCROLLBARSKINDATA* pSkin = theme.pPM->GetScrollBarSkin(true, &bar, 0, true);
    ASSERT_TRUE(pSkin != NULL);
    const COLORREF clrLine = pSkin->m_arrTrackColors[1], clrLight = pSkin->m_arrTrackColors[0];
    ASSERT_NE(clrLine, (COLORREF)-1);
    ASSERT_NE(clrLight, (COLORREF)-1);
    SBD d(&bar);
    const CRect rcTrack = d.m_rcTrack;
    ASSERT_GT(rcTrack.Width(), 40);
    ASSERT_LT(d.m_rcThumb.right, rcTrack.left + rcTrack.Width() / 2 - 2);
    PrintTarget t(200, 20);
    t.Print(bar.m_hWnd, WM_PRINT, PRF_CLIENT);
    RECT rcPad;
    const int nShift = pSkin->GetPart(2, CExtPaintManager::SCROLLBARSKINDATA::PART_THUMB, rcPad).GetSize().cx / 2 - 2;
    ASSERT_NE(nShift, 0);
    const int xMid = rcTrack.left + rcTrack.Width() / 2, yLine = rcTrack.top + rcTrack.Height() / 2;
    const int yTick = rcTrack.top + (rcTrack.Height() - 7) / 2, xTick = xMid + nShift;
    // The line, clear of thumb and tick.
    EXPECT_EQ(t.At(xTick + 20, yLine), clrLine);
    EXPECT_EQ(t.At(xTick + 21, yLine + 1), clrLight);
    // The tick's ends above and below the line; nothing at the middle itself.
    for (int y : {yTick, yTick + 6}) {
        EXPECT_EQ(t.At(xTick, y), clrLine) << y;
        EXPECT_EQ(t.At(xTick + 1, y + 1), clrLight) << y;
        EXPECT_NE(t.At(xMid, y), clrLine) << y;
    }
    bar.DestroyWindow();
}

TEST(ExtScrollBar, SizeBoxStaysThePlatforms)
{
    ThemeScope<CExtPaintManagerRecorder> theme;
    BarFixture f(SBS_SIZEBOX, CRect(10, 10, 27, 27));
    EXPECT_FALSE(f.bar.IsThemed());
    theme.pPM->Clear();
    f.bar.Invalidate();
    f.bar.UpdateWindow();
    EXPECT_EQ(theme.pPM->Count("PaintScrollBar"), 0);
}

#include "toolkit/paint/tests/PaintTestUtil.h"

TEST(ExtScrollBar, VisualStylesDrawThePartsWithTheirStates)
{
    ThemeScope<CExtPaintManager> theme;
    BarFixture f;
    f.SetInfo(0, 99, 10, 45); // thumb 92..109
    FakeThemes fake(g_PaintManager.m_UxTheme);
    const bool bVista = g_PaintManager.IsWinVistaOrLater();
    struct Case
    {
        const char* name;
        bool bEnabled;
        int nArea;
        bool bPressed;
        std::vector<std::pair<int, int>> drawn; // (part, state) in drawing order
    };
    const int hov1 = bVista ? 17 : 1, hov2 = bVista ? 18 : 5;
    const Case cases[] = {
        {"idle", true, -1, false, {{1, 1}, {1, 5}, {6, 1}, {7, 1}, {3, 1}, {9, 0}}},
        {"thumb pressed", true, 3, true, {{1, hov1}, {1, hov2}, {6, 1}, {7, 1}, {3, 3}, {9, 0}}},
        {"thumb hot", true, 3, false, {{1, hov1}, {1, hov2}, {6, 1}, {7, 1}, {3, 2}, {9, 0}}},
        {"first arrow hot", true, 1, false, {{1, 2}, {1, hov2}, {6, 1}, {7, 1}, {3, 1}, {9, 0}}},
        {"second arrow pressed", true, 2, true, {{1, hov1}, {1, 7}, {6, 1}, {7, 1}, {3, 1}, {9, 0}}},
        {"page after pressed", true, 5, true, {{1, hov1}, {1, hov2}, {6, 3}, {7, 1}, {3, 1}, {9, 0}}},
        {"page before hot", true, 4, false, {{1, hov1}, {1, hov2}, {6, 1}, {7, 2}, {3, 1}, {9, 0}}},
        {"disabled", false, -1, false, {{1, 4}, {1, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.bar.EnableWindow(c.bEnabled);
        f.bar.m_nCurrentArea = c.nArea;
        f.bar.m_nState = c.bPressed ? CExtScrollBar::ESBS_PRESSED : 0;
        g_drawn.clear();
        g_calls.clear();
        g_openedClasses.clear();
        CTestCanvas canvas(17, 200);
        f.bar.PaintScrollBar(canvas.dc());
        EXPECT_EQ(g_drawn, c.drawn);
        // The class is opened once and kept for the same window.
        if (&c == &cases[0]) {
            ASSERT_EQ(g_openedClasses.size(), 1u);
            EXPECT_EQ(g_openedClasses[0], std::wstring(L"SCROLLBAR"));
        }
        if (c.bEnabled) {
            ASSERT_EQ(g_calls.size(), 6u);
            EXPECT_TRUE(CRect(g_calls[0].rc) == CRect(0, 0, 17, 17));
            EXPECT_TRUE(CRect(g_calls[1].rc) == CRect(0, 183, 17, 200));
            EXPECT_TRUE(CRect(g_calls[2].rc) == CRect(0, 109, 17, 183));
            EXPECT_TRUE(CRect(g_calls[3].rc) == CRect(0, 17, 17, 92));
            EXPECT_TRUE(CRect(g_calls[4].rc) == CRect(0, 92, 17, 109));
        }
    }
    f.bar.m_nState = 0;
    f.bar.m_nCurrentArea = -1;
}

namespace {
class CAnimatingRecorder : public CExtPaintManagerRecorder
{
public:
    const CExtAnimationParameters* GetAnimationParameters(int, CObject*, const void*, LPARAM) const override
    {
        return &g_DefAnimationParameters5;
    }
};
} // namespace

TEST(ExtScrollBar, HoverChangesAreAnimatedWhenTheThemeAsks)
{
    ThemeScope<CAnimatingRecorder> theme;
    BarFixture f;
    f.SetInfo(0, 99, 10, 45);
    ::RedrawWindow(f.parent.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    theme.pPM->Clear();
    // Sent, not posted: the steps are seen running before any pumping, which
    // on a loaded machine could outlast the whole animation.
    f.bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(8, 100));
    // Old and new look captured by painting the bar, the steps running.
    EXPECT_GE(theme.pPM->Count("PaintScrollBar"), 2);
    EXPECT_FALSE(f.bar.AreAnimationFramesEmpty());
    EXPECT_NE(f.bar.GetClientTimerId(&f.bar), 0u);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return f.bar.GetClientTimerId(&f.bar) == 0; }, 3000));
    // Without the themed mode nothing animates.
    f.bar.m_nLookOptions &= ~CExtScrollBar::ESBL_THEMED;
    EXPECT_FALSE(f.bar.IsAnimationEnabled());
    EXPECT_FALSE(f.bar.AreAnimationsEnabled());
    f.bar.m_nLookOptions |= CExtScrollBar::ESBL_THEMED;
    f.bar.SendMessage(WM_CANCELMODE);
}
