// The system menu of a skinned frame is the platform's: a press on the icon,
// Alt+Space and a right click on the caption reach the window's default
// procedure; no toolkit popup menu opens. A double click on the icon closes
// the window.
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "NcFrameTestSkin.h"

#include <gtest/gtest.h>

#include <cctype>
#include <utility>
#include <vector>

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

// Notes the requests that open the platform's system menu when they reach the
// default procedure, and stops them there (the menu loop would hold the test).
// A right click reaches it with its button release.
class CSysMenuFrame : public CExtNCW<CWnd>
{
public:
    std::vector<std::pair<UINT, UINT>> m_reached; // message, system command or hit code
    bool Create(DWORD dwStyle)
    {
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW)), _T("System menu"), dwStyle,
                        CRect(X0() + 80, 80, X0() + 480, 380), NULL, 0)
               != FALSE;
    }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        UINT nSC = (UINT)(wParam & 0xFFF0);
        if (message == WM_SYSCOMMAND && (nSC == SC_MOUSEMENU || nSC == SC_KEYMENU)) {
            m_reached.emplace_back(message, nSC);
            return 0;
        }
        if (message == WM_NCRBUTTONUP) {
            m_reached.emplace_back(message, (UINT)wParam);
            return 0;
        }
        return CExtNCW<CWnd>::DefWindowProc(message, wParam, lParam);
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
        afxtest::PumpFor(100);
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
};

} // namespace

TEST_F(NcFrameSysMenu, IconRightClickAndAltSpaceReachThePlatformSystemMenu)
{
    RECT rc;
    ::GetWindowRect(Wnd(), &rc);
    const LPARAM lpIcon = MAKELPARAM(rc.left + B + 8, rc.top + B + 8);
    const LPARAM lpCaption = MAKELPARAM(rc.left + 120, rc.top + B + 10);
    struct Case
    {
        UINT nMsg;
        WPARAM wParam;
        LPARAM lParam;
        UINT nReached, nSC;
    };
    const Case cases[] = {
        {WM_NCLBUTTONDOWN, HTSYSMENU, lpIcon, WM_SYSCOMMAND, SC_MOUSEMENU},
        {WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE, WM_SYSCOMMAND, SC_KEYMENU},
        {WM_NCRBUTTONUP, HTCAPTION, lpCaption, WM_NCRBUTTONUP, HTCAPTION},
        {WM_NCRBUTTONUP, HTSYSMENU, lpIcon, WM_NCRBUTTONUP, HTSYSMENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMsg);
        m_pFrame->m_reached.clear();
        ::SendMessage(Wnd(), c.nMsg, c.wParam, c.lParam);
        afxtest::PumpFor(20);
        EXPECT_EQ(m_pFrame->m_reached, (std::vector<std::pair<UINT, UINT>>{{c.nReached, c.nSC}}));
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    }
}

TEST_F(NcFrameSysMenu, DoubleClickOnTheIconClosesTheWindow)
{
    RECT rc;
    ::GetWindowRect(Wnd(), &rc);
    ::SendMessage(Wnd(), WM_NCLBUTTONDBLCLK, HTSYSMENU, MAKELPARAM(rc.left + B + 8, rc.top + B + 8));
    afxtest::PumpFor(50);
    EXPECT_FALSE(::IsWindow(Wnd()));
}

// Without an available Close a double click on the icon does nothing: the
// window stays, nothing reaches its default procedure and a toolkit menu
// that is open stays open.
TEST_F(NcFrameSysMenu, DoubleClickOnTheIconOfAWindowThatCannotCloseChangesNothing)
{
    ::EnableMenuItem(::GetSystemMenu(Wnd(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    RECT rc;
    ::GetWindowRect(Wnd(), &rc);
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(Wnd()));
    ASSERT_TRUE(pMenu->ItemInsertSpecific(1, -1, _T("Eins")));
    ASSERT_TRUE(pMenu->TrackPopupMenu(CExtPopupMenuWnd::TPMX_NO_WM_COMMAND | CExtPopupMenuWnd::TPMX_FORCE_NO_ANIMATION,
                                      rc.left + 200, rc.top + 150, NULL, NULL, NULL, NULL));
    ASSERT_TRUE(afxtest::PumpUntil([] { return CExtPopupMenuWnd::IsMenuTracking(); }, 2000));
    m_pFrame->m_reached.clear();
    ::SendMessage(Wnd(), WM_NCLBUTTONDBLCLK, HTSYSMENU, MAKELPARAM(rc.left + B + 8, rc.top + B + 8));
    afxtest::PumpFor(50);
    EXPECT_TRUE(::IsWindow(Wnd()));
    EXPECT_TRUE(m_pFrame->m_reached.empty());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
}
