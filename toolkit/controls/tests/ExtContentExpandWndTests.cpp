// The content-expand window hands OLE drags over it on to another drop
// target (a real DoDragDrop from the test thread): the target hears of the
// window the caller chose, at the expand window's client coordinates; after
// Deactivate, and after a second Activate, nothing is left registered twice.
#include "toolkit/controls/ExtContentExpandWnd.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/afx/testing/OleDrag.h"

namespace {

// OLE for the test's thread.
struct OleScope
{
    bool bOk = SUCCEEDED(::OleInitialize(NULL));
    ~OleScope()
    {
        if (bOk)
            ::OleUninitialize();
    }
};

} // namespace

TEST(ExtContentExpandWnd, DragsOverTheWindowGoToTheRedirectTargetTellingOfTheChosenWindow)
{
    OleScope ole;
    ASSERT_TRUE(ole.bOk);
    CWnd owner, report;
    ASSERT_TRUE(owner.CreateEx(WS_EX_TOPMOST, NULL, _T("owner"), WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, NULL, NULL));
    ASSERT_TRUE(report.CreateEx(0, NULL, _T("report"), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner.m_hWnd, NULL));
    owner.UpdateWindow();
    // Content at (20, 20)-(180, 80) of the owner; the drop point 30, 20 inside it.
    const RECT rcItem = {20, 20, 180, 80};
    const POINT ptDrop = {100 + 20 + 30, 100 + 20 + 20};
    const DWORD dwFlags = CExtContentExpandWnd::ECWAF_DRAW_ITEM | CExtContentExpandWnd::ECWAF_NO_CAPTURE;
    const struct
    {
        const char* name;
        bool bReport;
        int nActivations;
    } cases[] = {
        {"told of the chosen window", true, 1},
        {"told of the expand window", false, 1},
        {"activated twice", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        afxtest::RecordingDropTarget target;
        CExtContentExpandWnd expand;
        for (int i = 0; i < c.nActivations; i++)
            ASSERT_TRUE(expand.Activate(rcItem, &owner, dwFlags, &target, c.bReport ? &report : NULL));
        expand.UpdateWindow();
        EXPECT_EQ(afxtest::DragTextAndDrop(ptDrop, "Botschaft 0x7E8", DROPEFFECT_COPY), (DWORD)DROPEFFECT_COPY);
        EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "drop"}));
        CWnd* pExpected = c.bReport ? &report : static_cast<CWnd*>(&expand);
        for (CWnd* p : target.windows)
            EXPECT_EQ(p, pExpected);
        EXPECT_EQ(target.lastPoint, CPoint(30, 20));
        EXPECT_EQ(target.dropped, "Botschaft 0x7E8");
        // Gone with Deactivate: the same drag finds no target.
        expand.Deactivate();
        target.calls.clear();
        EXPECT_EQ(afxtest::DragTextAndDrop(ptDrop, "Botschaft 0x7E8", DROPEFFECT_COPY), (DWORD)DROPEFFECT_NONE);
        EXPECT_TRUE(target.calls.empty());
    }
    // A window destroyed while active: nothing is left that reaches the target.
    afxtest::RecordingDropTarget target;
    {
        CExtContentExpandWnd expand;
        ASSERT_TRUE(expand.Activate(rcItem, &owner, dwFlags, &target, NULL));
        expand.DestroyWindow();
    }
    EXPECT_EQ(afxtest::DragTextAndDrop(ptDrop, "x", DROPEFFECT_COPY), (DWORD)DROPEFFECT_NONE);
    EXPECT_TRUE(target.calls.empty());
    report.DestroyWindow();
    owner.DestroyWindow();
}

namespace {

const COLORREF kGreen = RGB(0, 160, 0), kRed = RGB(255, 0, 0);

// An owner that shows green and says it painted the content without painting it.
class CGreenOwner : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtContentExpandWnd::g_nMsgPaintItemContent)
            return 1;
        if (message == WM_ERASEBKGND) {
            RECT rc;
            GetClientRect(&rc);
            CDC::FromHandle((HDC)wParam)->FillSolidRect(&rc, kGreen);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

COLORREF ScreenPixel(int x, int y)
{
    HDC hDC = ::GetDC(NULL);
    COLORREF clr = ::GetPixel(hDC, x, y);
    ::ReleaseDC(NULL, hDC);
    return clr;
}

void Settle()
{
    afxtest::PumpUntil([] { return false; }, 150);
}

} // namespace

// Flag 0x800: the window starts its picture from what the screen shows under it,
// so a content its owner leaves unpainted shows the owner's own pixels.
TEST(ExtContentExpandWnd, ScreenCopyShowsWhatLiesUnderTheWindow)
{
    CGreenOwner owner;
    ASSERT_TRUE(owner.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), _T("owner"), WS_POPUP | WS_VISIBLE, 100, 100, 300,
                               200, NULL, NULL));
    owner.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Settle();
    ASSERT_EQ(kGreen, ScreenPixel(150, 140));
    CExtContentExpandWnd expand;
    const RECT rcItem = {20, 20, 180, 80};
    ASSERT_TRUE(expand.Activate(rcItem, &owner,
                                CExtContentExpandWnd::ECWAF_DRAW_ITEM | CExtContentExpandWnd::ECWAF_DRAW_SOURCE
                                    | CExtContentExpandWnd::ECWAF_NO_CAPTURE,
                                NULL, NULL));
    expand.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    Settle();
    EXPECT_EQ(WS_EX_TOPMOST, expand.GetExStyle() & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
    for (POINT pt : {POINT{125, 125}, POINT{200, 150}, POINT{275, 175}})
        EXPECT_EQ(kGreen, ScreenPixel(pt.x, pt.y)) << pt.x << "," << pt.y;
    expand.Deactivate();
    owner.DestroyWindow();
}

// The outline of a content window: its dots are round (the corners of each
// 4 x 4 cell stay out), and its shadow along the right and bottom edges begins
// with a step.
TEST(ExtContentExpandWnd, OutlineDotsAreRoundAndTheShadowBeginsWithAStep)
{
    CGreenOwner owner;
    ASSERT_TRUE(owner.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), _T("owner"), WS_POPUP | WS_VISIBLE, 100, 100, 300,
                               200, NULL, NULL));
    owner.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Content at (40, 40)-(200, 120) of the owner: screen (140, 140)-(300, 220).
    const RECT rcItem = {40, 40, 200, 120};
    const int L = 140, T = 140, R = 300, B = 220;
    {
        SCOPED_TRACE("dots");
        CExtContentExpandWnd expand;
        ASSERT_TRUE(expand.Activate(rcItem, &owner,
                                    CExtContentExpandWnd::ECWAF_DRAW_ITEM | CExtContentExpandWnd::ECWAF_DRAW_RED_DOTS
                                        | CExtContentExpandWnd::ECWAF_NO_CAPTURE,
                                    NULL, NULL));
        expand.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        Settle();
        // The first dot of the top edge: the cell (L + 2, T - 2)-(L + 6, T + 2), half over the content.
        EXPECT_EQ(kRed, ScreenPixel(L + 3, T - 2));
        EXPECT_EQ(kRed, ScreenPixel(L + 2, T - 1));
        EXPECT_EQ(kGreen, ScreenPixel(L + 2, T - 2)) << "a square dot";
        EXPECT_EQ(kGreen, ScreenPixel(L + 5, T - 2)) << "a square dot";
        EXPECT_EQ(kGreen, ScreenPixel(L + 1, T - 1));
        expand.Deactivate();
    }
    owner.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    {
        SCOPED_TRACE("shadow");
        CExtContentExpandWnd expand;
        ASSERT_TRUE(expand.Activate(rcItem, &owner,
                                    CExtContentExpandWnd::ECWAF_DRAW_ITEM | CExtContentExpandWnd::ECWAF_DRAW_RED_ARROWS
                                        | CExtContentExpandWnd::ECWAF_NO_CAPTURE,
                                    NULL, NULL));
        expand.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        Settle();
        // The right edge's step below the top: its first row has only its outer cell.
        EXPECT_EQ(kGreen, ScreenPixel(R, T + 4));
        EXPECT_EQ(kRed, ScreenPixel(R + 3, T + 4));
        EXPECT_EQ(kRed, ScreenPixel(R, T + 7));
        EXPECT_EQ(kRed, ScreenPixel(R + 1, T + 40));
        // The bottom edge's step right of the left edge, then the strip to the outer corner.
        EXPECT_EQ(kGreen, ScreenPixel(L + 4, B));
        EXPECT_EQ(kRed, ScreenPixel(L + 4, B + 3));
        EXPECT_EQ(kRed, ScreenPixel(L + 7, B));
        EXPECT_EQ(kRed, ScreenPixel(R + 3, B + 3));
        EXPECT_EQ(kGreen, ScreenPixel(R + 3, T + 2));
        expand.Deactivate();
    }
    owner.DestroyWindow();
}

// A dotted marker without arrows: a band 1 pixel before and 2 after the line,
// dots every 8 pixels along the marker's whole length.
TEST(ExtContentExpandWnd, ADottedMarkerWithoutArrowsDotsItsWholeLength)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), _T("owner"), WS_POPUP | WS_VISIBLE, 100, 100, 300,
                               200, NULL, NULL));
    const struct
    {
        const char* name;
        RECT rcLine;
        RECT rcWindow; // screen
        POINT ptFirstDot, ptGap; // window coordinates
    } cases[] = {
        {"vertical", {50, 20, 50, 120}, {149, 120, 152, 220}, {0, 3}, {0, 7}},
        {"horizontal", {20, 50, 120, 50}, {120, 149, 220, 152}, {5, 0}, {9, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CExtContentExpandWnd marker;
        ASSERT_TRUE(marker.Activate(c.rcLine, &owner,
                                    CExtContentExpandWnd::ECWAF_DRAW_RED_DOTS | CExtContentExpandWnd::ECWAF_NO_CAPTURE,
                                    NULL, NULL));
        CRect rcWindow;
        marker.GetWindowRect(&rcWindow);
        EXPECT_EQ(rcWindow, CRect(c.rcWindow));
        CRgn rgn;
        rgn.CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(marker.m_hWnd, (HRGN)rgn.GetSafeHandle()), ERROR);
        EXPECT_TRUE(rgn.PtInRegion(c.ptFirstDot));
        EXPECT_FALSE(rgn.PtInRegion(c.ptGap));
        marker.Deactivate();
    }
    owner.DestroyWindow();
}
