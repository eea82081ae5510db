// The scroll container on real windows: its bars and corner, the content
// window's size and place while scrolling and resizing, focus and enabling,
// and the content shown at the scrolled offset.
#include "toolkit/controls/ExtScrollContainerWnd.h"

#include <gtest/gtest.h>

#include "toolkit/paint/ExtPaintManagerRecorder.h"
#include "ExtLabelEditTestUtil.h"
#include "ExtScrollWndTestUtil.h"

using namespace swtest;

namespace {

// A content window that paints the block pattern over its whole area.
class CBlockContent : public CWnd
{
public:
    bool Make(CWnd* pParent, int cx, int cy, UINT nID = 500)
    {
        return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), _T(""),
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, cx, cy), pParent, nID)
               != FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ERASEBKGND)
            return 1;
        if (message == WM_PRINTCLIENT) {
            CRect rc;
            GetClientRect(&rc);
            PaintBlocks(*CDC::FromHandle((HDC)wParam), rc.Width(), rc.Height());
            return 0;
        }
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC hDC = ::BeginPaint(m_hWnd, &ps);
            CRect rc;
            GetClientRect(&rc);
            PaintBlocks(*CDC::FromHandle(hDC), rc.Width(), rc.Height());
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CCountingContainer : public CExtScrollContainerWnd
{
public:
    int m_nPaints = 0;
    void PaintContent(CDC& dc) override
    {
        m_nPaints++;
        CExtScrollContainerWnd::PaintContent(dc);
    }
};

CRect ChildRect(CWnd& parent, HWND hChild)
{
    CRect rc;
    ::GetWindowRect(hChild, &rc);
    parent.ScreenToClient(&rc);
    return rc;
}

const int kCx = 300, kCy = 200;

// A host window with a container of kCx x kCy holding one content window.
template <class TContainer = CExtScrollContainerWnd, class TContent = CBlockContent>
struct CSetup
{
    CHost host;
    TContainer wnd;
    TContent content;
    explicit CSetup(int cxHost = kCx, int cyHost = kCy, int x = 40, int y = 40) : host(cxHost, cyHost, x, y) {}
    ~CSetup()
    {
        if (wnd.m_hWnd != NULL)
            wnd.DestroyWindow();
    }
    bool Make(CSize sizeContent = CSize(500, 600), BYTE nOptions = 0)
    {
        wnd.m_nContainerOptions |= nOptions;
        if (!wnd.CreateContainer(&host.wnd, CRect(0, 0, kCx, kCy), 42))
            return false;
        if (!content.Make(&wnd, sizeContent.cx, sizeContent.cy))
            return false;
        wnd.RecalcLayout();
        return true;
    }
};

} // namespace

TEST(ScrollContainer, CreationMakesBarsAndCorner)
{
    CHost host(kCx, kCy);
    CExtScrollContainerWnd wnd;
    EXPECT_EQ(wnd.m_nContainerOptions, CExtScrollContainerWnd::ESCO_FOCUS_CONTENT);
    EXPECT_EQ(wnd.m_nRedrawFlags, 901u);
    EXPECT_EQ(wnd.m_clrBackground, (COLORREF)-1);
    ASSERT_TRUE(wnd.CreateContainer(&host.wnd, CRect(0, 0, kCx, kCy), 42));
    EXPECT_FALSE(wnd.CreateContainer(&host.wnd, CRect(0, 0, kCx, kCy), 43)); // the window exists
    EXPECT_EQ(wnd.GetStyle() & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), (DWORD)(WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_EQ(wnd.GetStyle() & WS_BORDER, 0u);
    EXPECT_NE(wnd.GetExStyle() & WS_EX_CONTROLPARENT, 0u);
    EXPECT_EQ(::GetDlgItem(wnd.m_hWnd, 1), wnd.m_wndScrollBarV.m_hWnd);
    EXPECT_EQ(::GetDlgItem(wnd.m_hWnd, 2), wnd.m_wndScrollBarH.m_hWnd);
    EXPECT_EQ(::GetDlgItem(wnd.m_hWnd, 3), wnd.m_wndCorner.m_hWnd);
    EXPECT_EQ(wnd.m_wndScrollBarH.GetBarKind(), 1);
    EXPECT_EQ(wnd.m_wndScrollBarV.GetBarKind(), 3);
    EXPECT_EQ(wnd.GetScrollBarCtrl(SB_HORZ), &wnd.m_wndScrollBarH);
    EXPECT_EQ(wnd.GetScrollBarCtrl(SB_VERT), &wnd.m_wndScrollBarV);
    EXPECT_EQ(wnd.GetContentWindow(), (CWnd*)NULL);
    EXPECT_EQ(wnd.GetPageStep(1), CSize(100, 100));
    EXPECT_EQ(wnd.GetLineStep(1), CSize(1, 1));
    wnd.DestroyWindow();
}

TEST(ScrollContainer, LargeContentIsScrolledByTheBars)
{
    CHost host(kCx, kCy);
    CExtScrollContainerWnd wnd;
    ASSERT_TRUE(wnd.CreateContainer(&host.wnd, CRect(0, 0, kCx, kCy), 42));
    CBlockContent content;
    ASSERT_TRUE(content.Make(&wnd, 500, 600));
    EXPECT_EQ(wnd.GetContentWindow()->GetSafeHwnd(), content.m_hWnd);
    wnd.RecalcLayout();
    EXPECT_EQ(wnd.m_sizeContent, CSize(500, 600));
    ASSERT_TRUE(wnd.m_wndScrollBarV.IsWindowVisible());
    ASSERT_TRUE(wnd.m_wndScrollBarH.IsWindowVisible());
    EXPECT_TRUE(wnd.IsBarEnabled(true));
    EXPECT_TRUE(wnd.IsBarEnabled(false));
    const int vw = ChildRect(wnd, wnd.m_wndScrollBarV.m_hWnd).Width();
    const int hh = ChildRect(wnd, wnd.m_wndScrollBarH.m_hWnd).Height();
    ASSERT_GT(vw, 0);
    ASSERT_GT(hh, 0);
    // Bars on the right and at the bottom, the corner label between them.
    EXPECT_EQ(ChildRect(wnd, wnd.m_wndScrollBarV.m_hWnd), CRect(kCx - vw, 0, kCx, kCy - hh));
    EXPECT_EQ(ChildRect(wnd, wnd.m_wndScrollBarH.m_hWnd), CRect(0, kCy - hh, kCx - vw, kCy));
    EXPECT_TRUE(wnd.m_wndCorner.IsWindowVisible());
    EXPECT_EQ(ChildRect(wnd, wnd.m_wndCorner.m_hWnd), CRect(kCx - vw, kCy - hh, kCx, kCy));
    EXPECT_EQ(wnd.GetCornerRect(), CRect(kCx - vw, kCy - hh, kCx, kCy));
    CRect rcVisible;
    wnd.GetContentRect(&rcVisible);
    EXPECT_EQ(rcVisible, CRect(0, 0, kCx - vw, kCy - hh));
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd), CRect(0, 0, 500, 600));

    // Notifications of the bar controls scroll the content window.
    auto vscroll = [&](UINT nCode) {
        wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, 0), (LPARAM)wnd.m_wndScrollBarV.m_hWnd);
    };
    vscroll(SB_LINEDOWN);
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd), CRect(0, -1, 500, 599));
    vscroll(SB_PAGEDOWN);
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd).top, -101);
    // At the end the last row of the content is just above the horizontal bar.
    vscroll(SB_BOTTOM);
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd).bottom, kCy - hh);
    wnd.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), (LPARAM)wnd.m_wndScrollBarH.m_hWnd);
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd).right, kCx - vw);
    // A notification of a foreign bar is ignored.
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd).bottom, kCy - hh);
    vscroll(SB_TOP);
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd).top, 0);

    // Posted wheel input scrolls by lines of one pixel.
    POINT pt = {20, 20};
    wnd.ClientToScreen(&pt);
    int nLines = wnd.GetWheelLines();
    ::PostMessage(wnd.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(pt.x, pt.y));
    afxtest::PumpPending();
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd).top, nLines == -1 ? -100 : -std::min(nLines, 100));
    wnd.DestroyWindow();
}

TEST(ScrollContainer, ContentIsShownAtTheScrolledOffset)
{
    CSetup<> s;
    ASSERT_TRUE(s.Make());
    auto& wnd = s.wnd;
    wnd.SetScrollOffset(37, 120);
    wnd.RecalcLayout(NULL, true);
    EXPECT_EQ(wnd.GetScrollOffset(), CPoint(37, 120));
    EXPECT_EQ(ScreenPixel(wnd.m_hWnd, 5, 5, BlockColor(42, 125)), BlockColor(42, 125));
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), (LPARAM)wnd.m_wndScrollBarV.m_hWnd);
    EXPECT_EQ(ScreenPixel(wnd.m_hWnd, 5, 5, BlockColor(42, 225)), BlockColor(42, 225));
    wnd.DestroyWindow();
}

TEST(ScrollContainer, SmallContentIsStretchedAndNeedsNoBars)
{
    CSetup<> s;
    ASSERT_TRUE(s.Make(CSize(100, 80)));
    auto& wnd = s.wnd;
    auto& content = s.content;
    EXPECT_EQ(wnd.m_sizeContent, CSize(100, 80));
    EXPECT_FALSE(wnd.m_wndScrollBarV.IsWindowVisible());
    EXPECT_FALSE(wnd.m_wndScrollBarH.IsWindowVisible());
    EXPECT_FALSE(wnd.m_wndCorner.IsWindowVisible());
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd), CRect(0, 0, kCx, kCy));
    wnd.DestroyWindow();
}

TEST(ScrollContainer, LayoutFollowsTheContainerSize)
{
    CSetup<> s(800, 800);
    ASSERT_TRUE(s.Make());
    auto& wnd = s.wnd;
    auto& content = s.content;
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), (LPARAM)wnd.m_wndScrollBarV.m_hWnd);
    ASSERT_GT(wnd.GetScrollOffset().y, 0);
    struct Case
    {
        CSize size;
        bool bH, bV;
    } cases[] = {
        {{700, 700}, false, false}, // larger than the content: stretched, no bar
        {{520, 300}, false, true},  // only the height overflows, the width still fits beside the bar
        {{480, 700}, true, false},
        {{kCx, kCy}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.cx << "x" << c.size.cy);
        wnd.SetWindowPos(NULL, 0, 0, c.size.cx, c.size.cy, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(wnd.m_wndScrollBarH.IsWindowVisible() != FALSE, c.bH);
        EXPECT_EQ(wnd.m_wndScrollBarV.IsWindowVisible() != FALSE, c.bV);
        EXPECT_EQ(wnd.m_wndCorner.IsWindowVisible() != FALSE, c.bH && c.bV);
        CRect rcVisible;
        wnd.GetContentRect(&rcVisible);
        CRect rc = ChildRect(wnd, content.m_hWnd);
        // Never smaller than the visible area, never smaller than the content.
        EXPECT_EQ(rc.Width(), std::max(500, rcVisible.Width()));
        EXPECT_EQ(rc.Height(), std::max(600, rcVisible.Height()));
        EXPECT_EQ(rc.TopLeft(), CPoint(-wnd.GetScrollOffset().x, -wnd.GetScrollOffset().y));
        // The content never ends above or left of the visible area.
        EXPECT_GE(rc.bottom, rcVisible.bottom);
        EXPECT_GE(rc.right, rcVisible.right);
    }
    wnd.DestroyWindow();
}

TEST(ScrollContainer, RemovedContentResetsTheContentSize)
{
    CHost host(kCx, kCy);
    CExtScrollContainerWnd wnd;
    ASSERT_TRUE(wnd.CreateContainer(&host.wnd, CRect(0, 0, kCx, kCy), 42));
    {
        CBlockContent content;
        ASSERT_TRUE(content.Make(&wnd, 500, 600));
        wnd.RecalcLayout();
        EXPECT_EQ(wnd.m_sizeContent, CSize(500, 600));
        content.DestroyWindow();
    }
    wnd.RecalcLayout();
    EXPECT_EQ(wnd.m_sizeContent, CSize(0, 0));
    EXPECT_FALSE(wnd.IsBarEnabled(false));
    // A new content window brings its own size.
    CBlockContent content2;
    ASSERT_TRUE(content2.Make(&wnd, 320, 900));
    wnd.RecalcLayout();
    EXPECT_EQ(wnd.m_sizeContent, CSize(320, 900));
    EXPECT_TRUE(wnd.IsBarEnabled(false));
    wnd.DestroyWindow();
}

TEST(ScrollContainer, RedrawFlagsDecideTheRedrawAfterScrolling)
{
    CSetup<CCountingContainer, CBlockContent> s;
    ASSERT_TRUE(s.Make());
    auto& wnd = s.wnd;
    auto& content = s.content;
    afxtest::PumpPending();
    // With the default flags the container repaints at once.
    int nPaints = wnd.m_nPaints;
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)wnd.m_wndScrollBarV.m_hWnd);
    EXPECT_GT(wnd.m_nPaints, nPaints);
    // With 0 the content window moves, but nothing repaints the container now.
    wnd.m_nRedrawFlags = 0;
    wnd.m_nDisplayOptions &= ~CExtScrollWnd::ESWDF_INVALIDATE;
    nPaints = wnd.m_nPaints;
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)wnd.m_wndScrollBarV.m_hWnd);
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd).top, -2);
    EXPECT_EQ(wnd.m_nPaints, nPaints);
    wnd.DestroyWindow();
}

TEST(ScrollContainer, FocusAndEnablingReachTheContent)
{
    CSetup<> s;
    ASSERT_TRUE(s.Make(CSize(500, 600), CExtScrollContainerWnd::ESCO_ENABLE_CONTENT));
    auto& wnd = s.wnd;
    auto& content = s.content;
    ::SetForegroundWindow(s.host.wnd.m_hWnd);
    wnd.SetFocus();
    EXPECT_EQ(::GetFocus(), content.m_hWnd);
    wnd.EnableWindow(FALSE);
    EXPECT_FALSE(content.IsWindowEnabled());
    EXPECT_FALSE(wnd.IsBarEnabled(false));
    wnd.EnableWindow(TRUE);
    EXPECT_TRUE(content.IsWindowEnabled());
    EXPECT_TRUE(wnd.IsBarEnabled(false));
    // Without the option the focus stays on the container.
    wnd.m_nContainerOptions &= ~CExtScrollContainerWnd::ESCO_FOCUS_CONTENT;
    s.host.wnd.SetFocus();
    wnd.SetFocus();
    EXPECT_EQ(::GetFocus(), wnd.m_hWnd);
    wnd.DestroyWindow();
}

TEST(ScrollContainer, SelfDeletingContainer)
{
    CHost host(kCx, kCy);
    CExtScrollContainerWnd* pWnd = new CExtScrollContainerWnd;
    pWnd->m_nContainerOptions |= CExtScrollContainerWnd::ESCO_AUTO_DELETE;
    ASSERT_TRUE(pWnd->CreateContainer(&host.wnd, CRect(0, 0, kCx, kCy), 42));
    HWND hWnd = pWnd->m_hWnd;
    ::DestroyWindow(hWnd); // deletes the object; a leak or a double free would show under the checks
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), (CWnd*)NULL);
}

namespace {

// A content window that takes one key in PreTranslateMessage and has a command.
class CCommandContent : public CBlockContent
{
public:
    int m_nCommands = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override { return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F7; }
    void OnCmd7() { m_nCommands++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCommandContent, CBlockContent)
ON_COMMAND(7007, OnCmd7)
END_MESSAGE_MAP()

} // namespace

TEST(ScrollContainer, ContentMayTakeKeysAndCommandsFirst)
{
    CSetup<CExtScrollContainerWnd, CCommandContent> s;
    ASSERT_TRUE(s.Make());
    auto& wnd = s.wnd;
    auto& content = s.content;
    MSG msg = {};
    msg.hwnd = wnd.m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F7;
    EXPECT_FALSE(wnd.PreTranslateMessage(&msg));
    EXPECT_FALSE(wnd.OnCmdMsg(7007, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(content.m_nCommands, 0);
    wnd.m_nContainerOptions |=
        CExtScrollContainerWnd::ESCO_PRETRANSLATE_CONTENT | CExtScrollContainerWnd::ESCO_ROUTE_CMD_CONTENT;
    EXPECT_TRUE(wnd.PreTranslateMessage(&msg));
    EXPECT_TRUE(wnd.OnCmdMsg(7007, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(content.m_nCommands, 1);
    wnd.DestroyWindow();
}

TEST(ScrollContainer, PrintingShowsTheContentWithChildren)
{
    CSetup<> s;
    s.wnd.m_clrBackground = RGB(10, 200, 30);
    ASSERT_TRUE(s.Make());
    auto& wnd = s.wnd;
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), (LPARAM)wnd.m_wndScrollBarV.m_hWnd);
    // The client alone shows the container's background; with the children the content at its offset.
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5, 5, PRF_CLIENT), RGB(10, 200, 30));
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5, 5, PRF_CLIENT | PRF_CHILDREN), BlockColor(5, 105));
    wnd.DestroyWindow();
}

// Without a colour of its own the container shows the theme's dock
// background, and the theme's face colour where the theme paints nothing.
TEST(ScrollContainer, BackgroundIsTheThemesDockBackground)
{
    lbltest::ThemeScope<CExtPaintManagerRecorder> theme;
    CExtPaintManagerRecorder& pm = *theme.pPM;
    CSetup<> s;
    ASSERT_TRUE(s.Make());
    auto& wnd = s.wnd;
    // Painted by the theme (the recorder leaves the black of the print bitmap).
    pm.m_bAnswer = true;
    pm.Clear();
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5, 5), RGB(0, 0, 0));
    const CExtPaintManagerRecorder::Call* pCall = pm.Last("PaintDockerBkgndOrFill");
    ASSERT_TRUE(pCall != NULL);
    EXPECT_EQ(pCall->m_pHelper, (CObject*)&wnd);
    // Nothing painted by the theme.
    pm.m_bAnswer = false;
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5, 5), pm.GetColor(COLOR_BTNFACE, &wnd));
    // A colour of its own: the theme is not asked.
    pm.Clear();
    wnd.m_clrBackground = RGB(10, 200, 30);
    EXPECT_EQ(PrintedPixel(wnd.m_hWnd, 5, 5), RGB(10, 200, 30));
    EXPECT_EQ(pm.Count("PaintDockerBkgndOrFill"), 0);
    wnd.DestroyWindow();
}

namespace {

struct ClickArgs
{
    DWORD dwDelay;
};

DWORD WINAPI ReleaseLater(LPVOID p)
{
    ::Sleep(((ClickArgs*)p)->dwDelay);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
    return 0;
}

} // namespace

TEST(ScrollContainer, PressingTheBarArrowScrollsTheContent)
{
    CSetup<> s(kCx, kCy, 700, 500);
    ASSERT_TRUE(s.Make());
    auto& wnd = s.wnd;
    auto& content = s.content;
    ::SetForegroundWindow(s.host.wnd.m_hWnd);
    afxtest::PumpPending();
    CRect rcBar;
    wnd.m_wndScrollBarV.GetWindowRect(&rcBar);
    POINT pt = {rcBar.CenterPoint().x, rcBar.bottom - 3}; // on the down arrow
    if (::WindowFromPoint(pt) != wnd.m_wndScrollBarV.m_hWnd || !wnd.m_wndScrollBarV.IsThemed())
        GTEST_SKIP() << "the bar cannot be reached with the mouse on this display";
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpPending();
    // Real input: press now, release from another thread while the bar tracks.
    ClickArgs args = {250};
    HANDLE hThread = ::CreateThread(NULL, 0, ReleaseLater, &args, 0, NULL);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &in, sizeof(in));
    DWORD dwStart = ::GetTickCount();
    while (::GetTickCount() - dwStart < 700) {
        afxtest::PumpPending();
        ::Sleep(10);
    }
    ::WaitForSingleObject(hThread, 2000);
    ::CloseHandle(hThread);
    afxtest::PumpPending();
    EXPECT_GE(wnd.GetScrollOffset().y, 1);
    EXPECT_EQ(ChildRect(wnd, content.m_hWnd).top, -wnd.GetScrollOffset().y);
    wnd.DestroyWindow();
}
