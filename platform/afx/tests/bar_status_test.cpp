// Control bars in a frame: layout with a status bar and a top bar, showing
// and hiding (at once and delayed), the message pane and idle updates.
#include <afxwin.h>
#include <afxext.h>
#include <gtest/gtest.h>

#include "doc_test_res.h"
#include "platform/afx/testing/afxtest.h"

#include <string>

namespace {

using afxtest::ChildRect;

// A plain bar of fixed height at the top.
class CTopBar : public CControlBar
{
public:
    int nUpdates = 0;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
        size.cy = 26;
        return size;
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { ++nUpdates; }
};

class CBarFrame : public CFrameWnd
{
public:
    void PostNcDestroy() override {} // on the stack
};

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

} // namespace

TEST(BarLayout, StatusBarAndTopBarAroundThePane)
{
    CBarFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Leisten"), WS_OVERLAPPEDWINDOW, CRect(10, 10, 510, 360)));
    CTopBar top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame, AFX_IDW_TOOLBAR));
    top.SetBarStyle(CBRS_TOP);
    CStatusBar status;
    ASSERT_TRUE(status.Create(&frame));
    ASSERT_TRUE(status.SetIndicators(kIndicators, 4));
    CWnd pane;
    ASSERT_TRUE(
        pane.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame, AFX_IDW_PANE_FIRST));
    EXPECT_EQ(frame.GetControlBar(AFX_IDW_STATUS_BAR), &status);
    EXPECT_EQ(frame.GetControlBar(AFX_IDW_TOOLBAR), &top);
    EXPECT_EQ(status.GetDockingFrame(), &frame);

    frame.RecalcLayout();
    RECT rcClient;
    frame.GetClientRect(&rcClient);
    RECT rcStatus = ChildRect(frame, status);
    int cyStatus = rcStatus.bottom - rcStatus.top;
    EXPECT_GT(cyStatus, 10);
    EXPECT_EQ(rcStatus.bottom, rcClient.bottom);
    EXPECT_EQ(rcStatus.right, rcClient.right);
    RECT rcTop = ChildRect(frame, top);
    EXPECT_EQ(rcTop.top, 0);
    EXPECT_EQ(rcTop.bottom, 26);
    RECT rcPane = ChildRect(frame, pane);
    EXPECT_EQ(rcPane.top, 26);
    EXPECT_EQ(rcPane.bottom, rcStatus.top);

    // Indicator texts come from the resources; the message pane is the window text.
    EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_NUM), 2);
    EXPECT_EQ(status.GetPaneText(1), CString("UF"));
    frame.SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(status.GetPaneText(0), CString("Bereit"));
    char szPart[64] = {};
    ::SendMessage(status.m_hWnd, SB_GETTEXT, 0, (LPARAM)szPart);
    EXPECT_STREQ(szPart, "Bereit");
    CString strWindow;
    status.GetWindowText(strWindow);
    EXPECT_EQ(strWindow, CString("Bereit"));

    // Hiding at once gives the space back to the pane.
    frame.ShowControlBar(&top, FALSE, FALSE);
    EXPECT_FALSE((top.GetStyle() & WS_VISIBLE));
    EXPECT_EQ(ChildRect(frame, pane).top, 0);

    // The menu command toggles the status bar and its item shows the state.
    struct CCheckUI : CCmdUI
    {
        int nCheck = -1;
        void SetCheck(int n) override { nCheck = n; }
    } ui;
    ui.m_nID = ID_VIEW_STATUS_BAR;
    ui.DoUpdate(&frame, TRUE);
    EXPECT_EQ(ui.nCheck, 1);
    frame.SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE((status.GetStyle() & WS_VISIBLE));
    EXPECT_EQ(ChildRect(frame, pane).bottom, rcClient.bottom);
    ui.DoUpdate(&frame, TRUE);
    EXPECT_EQ(ui.nCheck, 0);

    // Delayed: nothing changes until the frame's idle update lays it out.
    frame.ShowControlBar(&status, TRUE, TRUE);
    frame.ShowControlBar(&top, TRUE, TRUE);
    EXPECT_FALSE((status.GetStyle() & WS_VISIBLE));
    EXPECT_TRUE(status.IsVisible());
    frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE((status.GetStyle() & WS_VISIBLE));
    EXPECT_TRUE((top.GetStyle() & WS_VISIBLE));
    EXPECT_EQ(ChildRect(frame, pane).top, 26);
    EXPECT_EQ(ChildRect(frame, pane).bottom, rcClient.bottom - cyStatus);

    // Idle updates reach the bars; the key indicators follow the keyboard.
    frame.ShowWindow(SW_SHOWNOACTIVATE);
    top.nUpdates = 0;
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_EQ(top.nUpdates, 1);
    BOOL bCaps = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    EXPECT_EQ((status.GetPaneStyle(1) & SBPS_DISABLED) == 0, bCaps);
    ::SendMessage(status.m_hWnd, SB_GETTEXT, 1, (LPARAM)szPart);
    EXPECT_STREQ(szPart, bCaps ? "UF" : "");

    frame.DestroyWindow();
    EXPECT_EQ(frame.GetControlBar(AFX_IDW_STATUS_BAR), nullptr);
}

// A bar of one stretching pane: the pane's rectangle follows the bar's size,
// also when the bar got its panes while it had no size yet.
TEST(BarLayout, OneStretchingPaneFollowsTheBarsSize)
{
    CBarFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, _T("Leisten"), WS_OVERLAPPEDWINDOW, CRect(10, 10, 510, 360)));
    CStatusBar status;
    ASSERT_TRUE(status.Create(&frame));
    const UINT nOne = ID_SEPARATOR;
    ASSERT_TRUE(status.SetIndicators(&nOne, 1));
    status.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 0);
    for (int cx : {500, 640, 420}) {
        frame.SetWindowPos(nullptr, 0, 0, cx, 350, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        frame.RecalcLayout();
        RECT rcClient = {}, rcPane = {};
        status.GetClientRect(&rcClient);
        status.GetItemRect(0, &rcPane);
        EXPECT_GT(rcPane.bottom - rcPane.top, rcClient.bottom / 2) << cx;
        EXPECT_LE(rcPane.bottom, rcClient.bottom) << cx;
        EXPECT_GT(rcPane.right, rcClient.right / 2) << cx;
    }
    frame.DestroyWindow();
}
