// The themed system menu of the skinned frame: opened by a click on the
// icon, by Alt+Space and by a right click on the caption, with the command
// states of the window's state; a chosen command is carried out.
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/menus/tests/MenuTestUtil.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "NcFrameTestSkin.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using namespace NcSkinTest;

// Both language runs share the display: each keeps its windows in its own half.
int X0()
{
    const char* p = getenv("VELK_LANG");
    return (p != NULL && strcmp(p, "en") == 0) ? 460 : 0;
}

// Two runs on one display (both languages by hand) share its activation: the
// tests that activate windows or follow the mouse run one at a time across
// them. The lock is a directory per display (made atomically by the file
// system); a stale one is taken over after 20 s.
class CDisplayLock
{
public:
    CDisplayLock()
    {
        char szDisplay[64] = "";
        ::GetEnvironmentVariableA("DISPLAY", szDisplay, sizeof(szDisplay));
        for (char* p = szDisplay; *p != 0; p++)
            if (!isalnum((unsigned char)*p))
                *p = '_';
        m_strPath.Format(_T("Z:\\tmp\\velk_popup_menu_tests%s.lock"), szDisplay);
        for (int i = 0; i < 400; i++) {
            if (::CreateDirectory(m_strPath, NULL)) {
                m_bHeld = true;
                return;
            }
            ::Sleep(50);
        }
        m_bHeld = true;
    }
    ~CDisplayLock()
    {
        if (m_bHeld)
            ::RemoveDirectory(m_strPath);
    }

private:
    CString m_strPath;
    bool m_bHeld = false;
};

// The test programs share one display with other programs that take the
// activation at any time; their menus stay open when that happens (a menu
// of the program closes on deactivation as it should, see the base class).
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

class CSysMenuFrame : public CExtNCW<CWnd>
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtPopupMenuWnd::g_nMsgInstantiatePopupMenu) {
            ((CExtPopupMenuWnd::InstantiateRequest*)wParam)->m_pResult = new CStayOpenMenu;
            return 0;
        }
        return CExtNCW<CWnd>::WindowProc(message, wParam, lParam);
    }
    bool Create(DWORD dwStyle)
    {
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW)), _T("System menu"), dwStyle,
                        CRect(X0() + 80, 80, X0() + 480, 380), NULL, 0)
               != FALSE;
    }
};

class NcFrameSysMenu : public SkinFixture
{
protected:
    CDisplayLock m_lock;
    CSysMenuFrame* m_pFrame = NULL;
    void SetUp() override
    {
        SkinFixture::SetUp();
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CSkinLayoutPM));
        m_pFrame = new CSysMenuFrame;
        ASSERT_TRUE(m_pFrame->Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        ::SetForegroundWindow(m_pFrame->m_hWnd);
        // The activation settles before a menu opens (it would close on deactivation).
        afxtest::PumpFor(200);
    }
    void TearDown() override
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
        if (m_pFrame->GetSafeHwnd() != NULL)
            m_pFrame->DestroyWindow();
        delete m_pFrame;
        SkinFixture::TearDown();
        afxtest::PumpFor(100);
    }
    HWND Wnd() const { return m_pFrame->m_hWnd; }
    static CExtPopupMenuWnd* Menu() { return CExtPopupMenuWnd::GetTrackedMenu(); }
    static void Key(UINT vk)
    {
        // A menu takes keys once it has finished opening, however late.
        afxtest::PumpUntil(menutest::IsOpened, 10000);
        ::Sleep(25);
        CExtPopupMenuSite::KeyboardHookProc(HC_ACTION, vk, 1);
        afxtest::PumpFor(30);
    }
    // Another program on the shared display may take the activation away just
    // after a menu opened, which closes it (as it should): such an attempt is
    // made again.
    template <class F>
    CExtPopupMenuWnd* Open(F fnOpen)
    {
        for (int nAttempt = 0; nAttempt < 3; nAttempt++) {
            fnOpen();
            afxtest::PumpFor(60);
            if (Menu() != NULL || !::IsWindow(Wnd()))
                break;
            ::SetForegroundWindow(Wnd());
            afxtest::PumpFor(200);
        }
        return Menu();
    }
    void OpenFromIcon()
    {
        Open([this]() {
            RECT rc;
            ::GetWindowRect(Wnd(), &rc);
            ::SendMessage(Wnd(), WM_NCLBUTTONDOWN, HTSYSMENU, MAKELPARAM(rc.left + B + 8, rc.top + B + 8));
        });
    }
    static bool Enabled(CExtPopupMenuWnd* p, UINT nSC)
    {
        int n = p->ItemFindByCmdID(nSC);
        return n >= 0 && p->ItemIsEnabled(n);
    }
};

} // namespace

TEST_F(NcFrameSysMenu, IconClickShowsTheSystemCommandsWithTheWindowsStates)
{
    struct Case
    {
        int nShow;
        bool bRestore, bMove, bSize, bMin, bMax, bClose;
    };
    const Case cases[] = {
        {SW_SHOWNORMAL, false, true, true, true, true, true},
        {SW_SHOWMAXIMIZED, true, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nShow);
        ::ShowWindow(Wnd(), c.nShow);
        afxtest::PumpFor(30);
        OpenFromIcon();
        CExtPopupMenuWnd* p = Menu();
        ASSERT_TRUE(p != NULL);
        EXPECT_EQ(Wnd(), p->GetCmdReceiverHWND());
        for (UINT nSC : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
            EXPECT_GE(p->ItemFindByCmdID(nSC), 0) << std::hex << nSC;
        EXPECT_EQ(c.bRestore, Enabled(p, SC_RESTORE));
        EXPECT_EQ(c.bMove, Enabled(p, SC_MOVE));
        EXPECT_EQ(c.bSize, Enabled(p, SC_SIZE));
        EXPECT_EQ(c.bMin, Enabled(p, SC_MINIMIZE));
        EXPECT_EQ(c.bMax, Enabled(p, SC_MAXIMIZE));
        EXPECT_EQ(c.bClose, Enabled(p, SC_CLOSE));
        // Below the caption, inside the left frame.
        CRect rcMenu, rcWnd, rcClient;
        p->GetWindowRect(&rcMenu);
        ::GetWindowRect(Wnd(), &rcWnd);
        m_pFrame->GetClientRect(&rcClient);
        m_pFrame->ClientToScreen(&rcClient);
        EXPECT_EQ(rcClient.top, rcMenu.top);
        EXPECT_EQ(rcWnd.left + (c.nShow == SW_SHOWMAXIMIZED ? 0 : ::GetSystemMetrics(SM_CXFRAME)), rcMenu.left);
        CExtPopupMenuWnd::CancelMenuTracking();
        afxtest::PumpFor(20);
    }
    ::ShowWindow(Wnd(), SW_SHOWNORMAL);
}

TEST_F(NcFrameSysMenu, AltSpaceFocusesTheFirstItemAndEnterOnCloseClosesTheWindow)
{
    CExtPopupMenuWnd* p = Open([this]() { ::SendMessage(Wnd(), WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE); });
    ASSERT_TRUE(p != NULL);
    // From the keyboard the first selectable item is focused (Restore is disabled).
    EXPECT_EQ(p->ItemFindByCmdID(SC_MOVE), p->GetCurIndex());
    int nClose = p->ItemFindByCmdID(SC_CLOSE);
    ASSERT_GE(nClose, 0);
    for (int i = 0; i < 4 && p->GetCurIndex() != nClose; i++)
        Key(VK_UP); // wraps from the top to the last items
    ASSERT_EQ(nClose, p->GetCurIndex());
    Key(VK_RETURN);
    afxtest::PumpFor(50);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_FALSE(::IsWindow(Wnd()));
}

TEST_F(NcFrameSysMenu, RightClickOnCaptionOpensAtTheCursorAndMinimizeIsCarriedOut)
{
    RECT rc;
    ::GetWindowRect(Wnd(), &rc);
    POINT pt = {rc.left + 120, rc.top + B + 10};
    ::SendMessage(Wnd(), WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd* p =
        Open([this, pt]() { ::SendMessage(Wnd(), WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(pt.x, pt.y)); });
    ASSERT_TRUE(p != NULL);
    CRect rcMenu;
    p->GetWindowRect(&rcMenu);
    EXPECT_EQ(pt.x, rcMenu.left);
    EXPECT_EQ(pt.y, rcMenu.top);
    // Minimize chosen with Enter is carried out.
    int nMin = p->ItemFindByCmdID(SC_MINIMIZE);
    ASSERT_GE(nMin, 0);
    p->ItemFocusSet(nMin, false, true);
    Key(VK_RETURN);
    afxtest::PumpFor(50);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_TRUE(::IsIconic(Wnd()));
    ::ShowWindow(Wnd(), SW_RESTORE);
    afxtest::PumpFor(30);
}

TEST_F(NcFrameSysMenu, DoubleClickOnTheIconClosesTheMenuAndTheWindow)
{
    OpenFromIcon();
    ASSERT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    RECT rc;
    ::GetWindowRect(Wnd(), &rc);
    ::SendMessage(Wnd(), WM_NCLBUTTONDBLCLK, HTSYSMENU, MAKELPARAM(rc.left + B + 8, rc.top + B + 8));
    afxtest::PumpFor(50);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_FALSE(::IsWindow(Wnd()));
}
