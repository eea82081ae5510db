// The debug output window's panes: line balancing, the limit, the check boxes.
#include <afxwin.h>
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/RealInput.h"
#include "app/shell/OutputWin.h"
#include "app/shell/ShellResource.h"
#include "device/VELKLogQueue.h"
#include "device/VELKMessages.h"
#include "toolkit/core/ExtCmdManager.h"

#include <string>

namespace {

CString PaneText(CEdit& e)
{
    CString s;
    e.GetWindowText(s);
    return s;
}

struct OutputWinTest : ::testing::Test
{
    COutputWin* pWin = nullptr;
    void SetUp() override
    {
        pWin = static_cast<COutputWin*>(AfxBeginThread(RUNTIME_CLASS(COutputWin)));
        ASSERT_NE(pWin, nullptr);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return pWin->IsReady(); }));
    }
    void TearDown() override
    {
        if (pWin != nullptr)
            pWin->Close();
    }
    CString Left() { return PaneText(pWin->m_pDlg->m_Left); }
    CString Right() { return PaneText(pWin->m_pDlg->m_Right); }
};

// The window's thread makes the dialog, so its menu bar is one of that
// thread's bars, not of the thread that started it: the starter's menu
// tracking must not reach it, the window thread's must reset it.
TEST_F(OutputWinTest, MenuBarBelongsToTheWindowsThread)
{
    ASSERT_NE(pWin->m_pDlg, nullptr);
    CExtControlBar* pBar = &pWin->m_pDlg->m_wndMenuBar;
    ASSERT_NE(pBar->GetSafeHwnd(), nullptr);
    EXPECT_EQ(::GetWindowThreadProcessId(pBar->GetSafeHwnd(), nullptr), pWin->m_nThreadID);
    for (INT_PTR i = 0; i < CExtControlBar::g_arrLiveBars.GetSize(); ++i)
        EXPECT_NE(CExtControlBar::g_arrLiveBars[i], pBar) << i;
}

TEST_F(OutputWinTest, PrintBalancesTheOtherPaneLineForLine)
{
    const char* text = "eins\r\nzwei\r\n";
    pWin->SendToWindow(WM_USER_PRINT_OUT1, 0, (LPARAM)text);
    EXPECT_STREQ(Left(), "eins\r\nzwei\r\n");
    EXPECT_STREQ(Right(), "\r\n\r\n");
    pWin->SendToWindow(WM_USER_PRINT_OUT2, 0, (LPARAM) "dev\n");
    EXPECT_STREQ(Right(), "\r\n\r\ndev\n");
    EXPECT_STREQ(Left(), "eins\r\nzwei\r\n\r\n");
}

TEST_F(OutputWinTest, UncheckedPaneDropsTextAndBalancing)
{
    // The user clicks the PC check box off in the shown window.
    pWin->SendToWindow(WM_USER_SHOW_OUTPUT_WIN, SW_SHOWNORMAL, 0);
    HWND hCheck = pWin->m_pDlg->m_CheckPC.GetSafeHwnd();
    realinput::Front(pWin->GetWindow());
    CRect rc;
    ::GetWindowRect(hCheck, &rc);
    realinput::Click(rc.CenterPoint());
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::SendMessage(hCheck, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !pWin->m_pDlg->m_Left.IsWindowEnabled(); }));
    pWin->SendToWindow(WM_USER_PRINT_OUT1, 0, (LPARAM) "a\nb\n");
    EXPECT_STREQ(Left(), "");
    EXPECT_STREQ(Right(), "");
}

TEST_F(OutputWinTest, QueuedTextArrivesWithoutBlockingTheWriter)
{
    // A writer that appends to the queue returns at once; the window takes
    // the text on its own thread.
    pWin->GetQueueLeft()->Append("Zeile 1\r\n");
    pWin->GetQueueLeft()->Append("Zeile 2\r\n");
    pWin->GetQueueRight()->Append("Gerät\r\n");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Left().Find("Zeile 2") >= 0 && Right().Find("Gerät") >= 0; }));
    // In the order written; the right pane has one line per left line.
    EXPECT_EQ(Left().Find("Zeile 1\r\n"), 0);
    EXPECT_GT(Left().Find("Zeile 2\r\n"), 0);
}

TEST_F(OutputWinTest, FullPaneLosesItsOldestCharactersFirst)
{
    CEdit& pane = pWin->m_pDlg->m_Left;
    // Lines of 64 characters up to the point where the pane makes room.
    std::string big;
    while (big.size() < 0x80000 - 2048)
        big += std::string(62, 'x') + "\r\n";
    big.resize(0x80000 - 2048);
    big.replace(0, 5, "ALT__");
    pWin->SendToWindow(WM_USER_PRINT_OUT1, 0, (LPARAM)big.c_str());
    ASSERT_EQ(pane.GetWindowTextLength(), (int)big.size());
    pWin->SendToWindow(WM_USER_PRINT_OUT1, 0, (LPARAM) "NEU");
    EXPECT_EQ(pane.GetWindowTextLength(), (int)big.size() - 8192 + 3);
    EXPECT_EQ(Left().Find("ALT__"), -1);
    EXPECT_EQ(Left().Right(3), CString("NEU"));
}

TEST_F(OutputWinTest, CloseEndsTheThreadEvenWhenWritersKeepWriting)
{
    HANDLE hThread = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), pWin->m_hThread, ::GetCurrentProcess(), &hThread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    CVELKLogQueue* pQueue = pWin->GetQueueLeft();
    for (int i = 0; i < 1000; ++i)
        pQueue->Append("x\r\n");
    pWin->Close();
    pWin = nullptr;
    EXPECT_EQ(::WaitForSingleObject(hThread, 0), WAIT_OBJECT_0);
    ::CloseHandle(hThread);
}

// The window is bound to its command profile while it lives; closed, the
// binding is gone with it, and the profile stays.
TEST_F(OutputWinTest, ClosedWindowLeavesNoProfileBinding)
{
    const HWND hWnd = pWin->GetWindow();
    ASSERT_TRUE(::IsWindow(hWnd));
    EXPECT_STREQ(g_CmdManager->GetProfileNameForWindow(hWnd), "Debugwindow");
    pWin->Close();
    pWin = nullptr;
    EXPECT_EQ(g_CmdManager->GetProfileNameForWindow(hWnd), nullptr);
    EXPECT_NE(g_CmdManager->GetProfile("Debugwindow"), nullptr);
}

// A log thread whose window cannot be made: the thread ends without one.
class COutputWinOhneFenster : public COutputWin
{
    DECLARE_DYNCREATE(COutputWinOhneFenster)

public:
    BOOL InitInstance() override
    {
        m_bAutoDelete = FALSE;
        return FALSE;
    }
};
IMPLEMENT_DYNCREATE(COutputWinOhneFenster, COutputWin)

// The start waits for the window, looking every 10 ms: afterwards it exists
// on the log thread.
TEST(OutputWinStart, WaitEndsOnceTheWindowExists)
{
    COutputWin* pWin = static_cast<COutputWin*>(AfxBeginThread(RUNTIME_CLASS(COutputWin)));
    ASSERT_NE(pWin, nullptr);
    EXPECT_TRUE(pWin->WaitUntilReady());
    ASSERT_TRUE(pWin->IsReady());
    EXPECT_TRUE(::IsWindow(pWin->GetWindow()));
    EXPECT_EQ(::GetWindowThreadProcessId(pWin->GetWindow(), nullptr), pWin->m_nThreadID);
    pWin->Close();
}

// A thread that ends without its window ends the wait too (no window).
TEST(OutputWinStart, WaitEndsWhenTheThreadEndsWithoutAWindow)
{
    COutputWin* pWin = static_cast<COutputWin*>(AfxBeginThread(RUNTIME_CLASS(COutputWinOhneFenster)));
    ASSERT_NE(pWin, nullptr);
    EXPECT_FALSE(pWin->WaitUntilReady());
    EXPECT_FALSE(pWin->IsReady());
    EXPECT_EQ(::WaitForSingleObject(pWin->m_hThread, 0), WAIT_OBJECT_0);
    pWin->Close();
}

// The hidden window takes no focus and is not its thread's active window;
// shown, it is, with the focus on its first control (the program log's check
// box), and hidden again it keeps that control for its next showing.
TEST_F(OutputWinTest, WindowTakesTheFocusOnlyOnceShown)
{
    auto threadInfo = [&] {
        GUITHREADINFO gti = {};
        gti.cbSize = sizeof(gti);
        ::GetGUIThreadInfo(pWin->m_nThreadID, &gti);
        return gti;
    };
    EXPECT_EQ(threadInfo().hwndActive, nullptr);
    EXPECT_EQ(threadInfo().hwndFocus, nullptr);
    const HWND hCheck = pWin->m_pDlg->m_CheckPC.GetSafeHwnd();
    for (int i = 0; i < 2; ++i) {
        pWin->SendToWindow(WM_USER_SHOW_OUTPUT_WIN, SW_SHOWNORMAL, 0);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return threadInfo().hwndFocus == hCheck; }))
            << i << " " << threadInfo().hwndFocus;
        EXPECT_EQ(threadInfo().hwndActive, pWin->GetWindow()) << i;
        pWin->SendToWindow(WM_USER_SHOW_OUTPUT_WIN, SW_HIDE, 0);
        EXPECT_FALSE(::IsWindowVisible(pWin->GetWindow())) << i;
    }
}

// The panes and check boxes follow the window's size: each half of the
// width below the menu bar and its check box, also when the window goes back
// to a size it had.
TEST_F(OutputWinTest, PanesFollowTheWindowsSize)
{
    COutputWinDlg* pDlg = pWin->m_pDlg;
    ASSERT_NE(pDlg, nullptr);
    auto rectIn = [&](CWnd& wnd) {
        CRect rc;
        wnd.GetWindowRect(&rc);
        pDlg->ScreenToClient(&rc);
        return rc;
    };
    CRect rcStart;
    pDlg->GetWindowRect(&rcStart);
    for (const CSize size : {CSize(600, 300), CSize(401, 250), CSize(rcStart.Width(), rcStart.Height())}) {
        pDlg->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect rcClient, rcBar;
        pDlg->GetClientRect(&rcClient);
        pDlg->m_wndMenuBar.GetWindowRect(&rcBar);
        const int W = rcClient.Width(), H = rcBar.Height();
        const CRect rcPC = rectIn(pDlg->m_CheckPC), rcDevice = rectIn(pDlg->m_CheckDevice);
        EXPECT_EQ(rcPC.TopLeft(), CPoint(0, H)) << size.cx;
        EXPECT_EQ(rcDevice.TopLeft(), CPoint(W / 2, H)) << size.cx;
        EXPECT_EQ(rectIn(pDlg->m_Left), CRect(0, H + rcPC.Height(), W / 2, rcClient.bottom)) << size.cx;
        EXPECT_EQ(rectIn(pDlg->m_Right), CRect(W - W / 2, H + rcDevice.Height(), W, rcClient.bottom)) << size.cx;
    }
}

} // namespace
