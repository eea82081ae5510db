// The themed system menu of a resizable dialog with the platform's frame:
// opened by a right click on the caption (at the pointer), a click on the
// system icon and Alt+Space (below the caption), polled by the menu timer
// until it closes; a child dialog shows none.
#include "toolkit/windows/ExtResizable.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "platform/afx/testing/afxtest.h"

#include <gtest/gtest.h>

namespace {

// The menus stay open when another program on the display takes the activation.
class CStayOpenMenu : public CExtPopupMenuWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATEAPP)
            return 0;
        return CExtPopupMenuWnd::WindowProc(message, wParam, lParam);
    }
};

// A platform menu opened where the toolkit's should be runs a loop of its own:
// it is ended after a while, so that the test fails instead of waiting for ever.
struct PlatformMenuEnder
{
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
    ~PlatformMenuEnder() { ::KillTimer(NULL, nTimer); }
};

class CMenuDialog : public CExtResizableDialog
{
public:
    bool IsTrackingBitSet() const { return (m_nWsState & EWS_MENU_TRACKING) != 0; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtPopupMenuWnd::g_nMsgInstantiatePopupMenu) {
            ((CExtPopupMenuWnd::InstantiateRequest*)wParam)->m_pResult = new CStayOpenMenu;
            return 0;
        }
        return CExtResizableDialog::WindowProc(message, wParam, lParam);
    }
};

class ResizableSysMenu : public ::testing::Test
{
protected:
    PlatformMenuEnder m_ender;
    CMenuDialog m_dlg;
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(700, NULL));
        m_dlg.SetWindowPos(NULL, 120, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        ::SetForegroundWindow(m_dlg.m_hWnd);
        afxtest::PumpFor(200);
    }
    void TearDown() override
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
        if (m_dlg.m_hWnd != NULL)
            m_dlg.DestroyWindow();
    }
    static CExtPopupMenuWnd* Menu() { return CExtPopupMenuWnd::GetTrackedMenu(); }
    // Another program on the display may take the activation just after the
    // menu opened, which closes it: such an attempt is made again.
    template <class F>
    CExtPopupMenuWnd* Open(F fnOpen)
    {
        for (int nAttempt = 0; nAttempt < 3; nAttempt++) {
            fnOpen();
            afxtest::PumpFor(60);
            if (Menu() != NULL)
                break;
            ::SetForegroundWindow(m_dlg.m_hWnd);
            afxtest::PumpFor(200);
        }
        return Menu();
    }
    RECT MenuRect()
    {
        RECT rc = {};
        if (CExtPopupMenuWnd* p = Menu())
            p->GetWindowRect(&rc);
        return rc;
    }
    POINT ClientTopLeft()
    {
        POINT pt = {0, 0};
        m_dlg.ClientToScreen(&pt);
        return pt;
    }
};

} // namespace

TEST_F(ResizableSysMenu, RightClickOnTheCaptionShowsTheSystemCommandsAtThePointer)
{
    RECT rcWnd;
    m_dlg.GetWindowRect(&rcWnd);
    const POINT pt = {(rcWnd.left + rcWnd.right) / 2, (rcWnd.top + ClientTopLeft().y) / 2};
    ASSERT_EQ(HTCAPTION, m_dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
    ::SetCursorPos(pt.x, pt.y);
    CExtPopupMenuWnd* p =
        Open([&] { m_dlg.SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y)); });
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ(m_dlg.m_hWnd, p->GetCmdReceiverHWND());
    for (UINT nSC : {SC_MOVE, SC_SIZE, SC_CLOSE})
        EXPECT_GE(p->ItemFindByCmdID(nSC), 0) << std::hex << nSC;
    const RECT rcMenu = MenuRect();
    EXPECT_LE(abs(rcMenu.left - pt.x), 2) << rcMenu.left;
    EXPECT_LE(abs(rcMenu.top - pt.y), 2) << rcMenu.top;
    // The tracking bit lives while the menu does; the poll clears it afterwards.
    EXPECT_TRUE(m_dlg.IsTrackingBitSet());
    CExtPopupMenuWnd::CancelMenuTracking();
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !m_dlg.IsTrackingBitSet(); }, 2000));
}

TEST_F(ResizableSysMenu, SystemIconAndAltSpaceShowItBelowTheCaption)
{
    RECT rcWnd;
    m_dlg.GetWindowRect(&rcWnd);
    const struct
    {
        const char* what;
        bool bKey;
    } ways[] = {{"system icon", false}, {"Alt+Space", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        CExtPopupMenuWnd* p = Open([&] {
            if (way.bKey) {
                MSG msg = {m_dlg.m_hWnd, WM_SYSKEYDOWN, VK_SPACE, (LPARAM)(1u << 29), 0, {0, 0}};
                EXPECT_TRUE(m_dlg.PreTranslateMessage(&msg));
            } else {
                m_dlg.SendMessage(WM_NCLBUTTONDOWN, HTSYSMENU, MAKELPARAM(rcWnd.left + 8, rcWnd.top + 8));
            }
        });
        ASSERT_TRUE(p != NULL);
        const RECT rcMenu = MenuRect();
        EXPECT_EQ(ClientTopLeft().y, rcMenu.top);
        EXPECT_EQ(rcWnd.left + ::GetSystemMetrics(SM_CXFRAME), rcMenu.left);
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(60);
    }
    // The key's release is taken as well, and opens nothing.
    MSG msg = {m_dlg.m_hWnd, WM_SYSKEYUP, VK_SPACE, (LPARAM)(1u << 29), 0, {0, 0}};
    EXPECT_TRUE(m_dlg.PreTranslateMessage(&msg));
    afxtest::PumpFor(60);
    EXPECT_TRUE(Menu() == NULL);
}

TEST(ResizableSysMenuChild, AChildDialogShowsNone)
{
    PlatformMenuEnder ender;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, NULL,
                              NULL));
    CMenuDialog dlg;
    ASSERT_TRUE(dlg.Create(720, &host));
    dlg.ShowWindow(SW_SHOW);
    RECT rcWnd;
    dlg.GetWindowRect(&rcWnd);
    const POINT pt = {(rcWnd.left + rcWnd.right) / 2, rcWnd.top + 4};
    ::SetCursorPos(pt.x, pt.y);
    EXPECT_EQ(0, dlg.SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y)));
    EXPECT_FALSE(dlg.TrackThemedSystemMenu(NULL, false));
    MSG msg = {dlg.m_hWnd, WM_SYSKEYDOWN, VK_SPACE, (LPARAM)(1u << 29), 0, {0, 0}};
    EXPECT_FALSE(dlg.PreTranslateMessage(&msg));
    afxtest::PumpFor(60);
    EXPECT_TRUE(CExtPopupMenuWnd::GetTrackedMenu() == NULL);
    dlg.DestroyWindow();
    host.DestroyWindow();
}

// A window-state layer over a window that is not a dialog makes its gripper
// when the window is created.
TEST(ResizableSysMenuChild, AWindowThatIsNoDialogGetsItsGripperAtCreation)
{
    CExtWS<CWnd, 0x12D> wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("plain"), WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 100, 100,
                             200, 150, NULL, NULL));
    HWND hGrip = wnd.GetGripperHwnd();
    ASSERT_TRUE(hGrip != NULL);
    EXPECT_TRUE(::IsWindowVisible(hGrip));
    RECT rcClient, rcGrip;
    wnd.GetClientRect(&rcClient);
    ::GetWindowRect(hGrip, &rcGrip);
    wnd.ScreenToClient(&rcGrip);
    EXPECT_EQ(rcClient.right, rcGrip.right);
    EXPECT_EQ(rcClient.bottom, rcGrip.bottom);
    wnd.DestroyWindow();
}
