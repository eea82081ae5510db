// A resizable dialog inside a scroll container: the control that takes the
// focus is scrolled into view, a visible one is left alone, and nothing
// scrolls while a window is moved or sized.
#include "toolkit/windows/ExtResizable.h"
#include "toolkit/controls/ExtScrollContainerWnd.h"
#include "platform/afx/testing/afxtest.h"

#include <gtest/gtest.h>

namespace {

HWND AddEdit(HWND hWndDlg, UINT nID, int x, int y)
{
    return ::CreateWindowEx(WS_EX_CLIENTEDGE, _T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, 120, 22,
                            hWndDlg, (HMENU)(UINT_PTR)nID, ::GetModuleHandle(NULL), NULL);
}

// A top-level window with a scroll container holding a tall child dialog
// (template 710: one edit at the top) with edits far down.
struct CScrollDialogFixture
{
    CWnd host;
    CExtScrollContainerWnd container;
    CExtResizableDialog dlg;
    HWND hEditTop = NULL, hEditMiddle = NULL, hEditBottom = NULL;

    bool Make()
    {
        LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        if (!host.CreateEx(WS_EX_TOPMOST, lpszClass, _T("Scroll into view"), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                           CRect(60, 60, 460, 360), NULL, 0))
            return false;
        if (!container.CreateContainer(&host, CRect(0, 0, 300, 200), 42))
            return false;
        if (!dlg.Create(710, &container))
            return false;
        hEditTop = ::GetDlgItem(dlg.m_hWnd, 711);
        hEditMiddle = AddEdit(dlg.m_hWnd, 712, 10, 420);
        hEditBottom = AddEdit(dlg.m_hWnd, 713, 10, 860);
        dlg.SetWindowPos(NULL, 0, 0, 260, 900, SWP_NOZORDER | SWP_NOACTIVATE);
        dlg.ShowWindow(SW_SHOW);
        container.RecalcLayout();
        ::SetForegroundWindow(host.m_hWnd);
        afxtest::PumpPending();
        return hEditTop != NULL && hEditMiddle != NULL && hEditBottom != NULL;
    }
    ~CScrollDialogFixture()
    {
        if (host.m_hWnd != NULL)
            host.DestroyWindow();
    }
    // The control's rectangle in the container's client coordinates.
    CRect RectInContainer(HWND hWnd)
    {
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        container.ScreenToClient(&rc);
        return rc;
    }
    bool FullyVisible(HWND hWnd)
    {
        CRect rcVisible, rc = RectInContainer(hWnd), rcBoth;
        container.GetContentRect(&rcVisible);
        return rcBoth.IntersectRect(&rcVisible, &rc) && rcBoth == rc;
    }
    void ScrollToTop()
    {
        container.SetScrollOffset(0, 0);
        container.RecalcLayout(NULL, true);
    }
};

} // namespace

TEST(ResizableScrollIntoView, FocusBelowTheVisibleAreaScrollsItIn)
{
    CScrollDialogFixture f;
    ASSERT_TRUE(f.Make());
    ASSERT_EQ(f.container.m_sizeContent, CSize(260, 900));
    ASSERT_TRUE(f.container.IsBarEnabled(false));
    ASSERT_FALSE(f.FullyVisible(f.hEditMiddle));

    // A visible control: nothing scrolls.
    ::SetFocus(f.hEditTop);
    ASSERT_EQ(::GetFocus(), f.hEditTop);
    EXPECT_EQ(f.container.GetScrollOffset(), CPoint(0, 0));

    // A control far below: the container scrolls until it shows with the bar's room below it.
    ::SetFocus(f.hEditMiddle);
    ASSERT_EQ(::GetFocus(), f.hEditMiddle);
    EXPECT_GT(f.container.GetScrollOffset().y, 0);
    EXPECT_TRUE(f.FullyVisible(f.hEditMiddle));
    CRect rcVisible;
    f.container.GetContentRect(&rcVisible);
    CRect rc = f.RectInContainer(f.hEditMiddle);
    EXPECT_EQ(rc.bottom + ::GetSystemMetrics(SM_CYHSCROLL) + 2, 200); // just as far as needed
    EXPECT_EQ(::GetScrollPos(f.container.m_wndScrollBarV.m_hWnd, SB_CTL), f.container.GetScrollOffset().y);

    // Back up: the top control scrolls in from above.
    ::SetFocus(f.hEditTop);
    EXPECT_TRUE(f.FullyVisible(f.hEditTop));
    EXPECT_EQ(f.container.GetScrollOffset().y, 0);
}

TEST(ResizableScrollIntoView, TabToAControlBelowScrollsItIn)
{
    CScrollDialogFixture f;
    ASSERT_TRUE(f.Make());
    ::SetFocus(f.hEditMiddle);
    ASSERT_TRUE(f.FullyVisible(f.hEditMiddle));
    // Tab goes through the dialog's own navigation to the last edit.
    MSG msg = {};
    msg.hwnd = f.hEditMiddle;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    msg.lParam = 1;
    EXPECT_TRUE(f.dlg.PreTranslateMessage(&msg));
    ASSERT_EQ(::GetFocus(), f.hEditBottom);
    EXPECT_TRUE(f.FullyVisible(f.hEditBottom));
    EXPECT_EQ(f.container.GetScrollOffset().y, f.container.GetScrollLimit(SB_VERT));
}

TEST(ResizableScrollIntoView, NothingScrollsDuringASizeOrMoveLoop)
{
    CScrollDialogFixture f;
    ASSERT_TRUE(f.Make());
    ::SetFocus(f.hEditTop);
    f.host.SendMessage(WM_ENTERSIZEMOVE);
    ::SetFocus(f.hEditBottom);
    ASSERT_EQ(::GetFocus(), f.hEditBottom);
    EXPECT_EQ(f.container.GetScrollOffset(), CPoint(0, 0));
    EXPECT_FALSE(f.FullyVisible(f.hEditBottom));
    f.host.SendMessage(WM_EXITSIZEMOVE);
    // After the loop the next focus change scrolls again.
    ::SetFocus(f.hEditTop);
    ::SetFocus(f.hEditBottom);
    EXPECT_TRUE(f.FullyVisible(f.hEditBottom));
    f.ScrollToTop();
    EXPECT_EQ(f.container.GetScrollOffset(), CPoint(0, 0));
}

TEST(ResizableScrollIntoView, DialogOutsideAContainerIsLeftAlone)
{
    // The same dialog in a plain parent window: focus changes do not fail or move anything.
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), _T("Plain"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), NULL, 0));
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(710, &host));
    HWND hEdit = AddEdit(dlg.m_hWnd, 712, 10, 420);
    dlg.ShowWindow(SW_SHOW);
    CRect rcBefore;
    dlg.GetWindowRect(&rcBefore);
    ::SetFocus(hEdit);
    CRect rcAfter;
    dlg.GetWindowRect(&rcAfter);
    EXPECT_EQ(rcBefore, rcAfter);
    host.DestroyWindow();
}
