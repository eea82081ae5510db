// The main frame's menu bar leaves out the Debug menu outside the service
// mode and lays out the buttons that stay.
#include <afxwin.h>
#include <afxext.h>
#include "platform/afx/testing/afxtest.h"
#include "app/shell/ShellBars.h"
#include "toolkit/core/ExtCmdManager.h"

#include <vector>

namespace {

const LPCTSTR PROFILE = _T("VELKMenuBarTest");

// Seven top-level menus like the main frame's; the sixth is Debug.
HMENU SevenMenus()
{
    static const LPCTSTR s_names[] = {_T("&Datei"),  _T("&Messen"), _T("&Ansicht"), _T("&CAN-Monitor"),
                                      _T("&Extras"), _T("Debu&g"),  _T("&Hilfe")};
    HMENU hMenu = ::CreateMenu();
    UINT nID = 41001;
    for (LPCTSTR pszName : s_names) {
        HMENU hSub = ::CreatePopupMenu();
        ::AppendMenu(hSub, MF_STRING, nID++, _T("Eintrag"));
        ::AppendMenu(hMenu, MF_POPUP, (UINT_PTR)hSub, pszName);
    }
    return hMenu;
}

} // namespace

// A rebuild that asks for no layout still lays out the bar once the Debug
// button is gone: the buttons stand where they stood before.
TEST(VELKMenuBar, ARebuildWithoutLayoutLaysOutTheButtonsLeftWithoutDebug)
{
    ASSERT_FALSE(CVELKMenuBar::IsServiceMode());
    // The frame deletes itself when its window is destroyed.
    CFrameWnd* pFrame = new CFrameWnd;
    CFrameWnd& frame = *pFrame;
    ASSERT_TRUE(frame.Create(NULL, _T("Menu"), WS_OVERLAPPEDWINDOW, CRect(20, 20, 720, 300)));
    ASSERT_TRUE(g_CmdManager->SetupProfile(PROFILE, frame.m_hWnd));
    ::SetMenu(frame.m_hWnd, SevenMenus());
    g_CmdManager->UpdateFromMenu(PROFILE, ::GetMenu(frame.m_hWnd));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    CVELKMenuBar bar;
    ASSERT_TRUE(bar.Create(_T("Menu"), &frame, AFX_IDW_DIALOGBAR + 1,
                           WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame.ShowWindow(SW_SHOW);
    frame.RecalcLayout();
    afxtest::PumpFor(50);
    ASSERT_EQ(bar.GetButtonsCount(), 6);
    EXPECT_EQ(bar.GetButton(5)->GetText(), CString(_T("&Hilfe")));
    std::vector<CRect> before;
    for (int i = 0; i < 6; ++i) {
        before.push_back(bar.GetButton(i)->Rect());
        ASSERT_FALSE(before.back().IsRectEmpty()) << i;
    }
    ASSERT_TRUE(bar.UpdateMenuBar(false));
    ASSERT_EQ(bar.GetButtonsCount(), 6);
    EXPECT_EQ(bar.GetButton(5)->GetText(), CString(_T("&Hilfe")));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar.GetButton(i)->Rect(), before[i]) << i;
    bar.DestroyWindow();
    frame.DestroyWindow();
    g_CmdManager->RemoveProfile(PROFILE, true);
}
