// The caption-button tip of the skinned frame: hovering a button shows its
// text in the frame's tip window below the cursor, leaving the button hides
// it; the native theme skins nothing and shows no tip.
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "NcFrameTestSkin.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/afxtest.h"

#include <algorithm>

namespace {

// (This file's Pump waits milliseconds: the shared one is not pulled in.)
using NcSkinTest::B;
using NcSkinTest::BTN;
using NcSkinTest::CAP;
using NcSkinTest::FrameSize;

// The test skin with a caption hit rectangle, the frame painted blue.
class CTipSkinPM : public NcSkinTest::CSkinLayoutPM
{
public:
    HRGN NcFrame_GenerateSkinFrameRegion(const RECT& rc, const CObject*, LPARAM) const override
    {
        return ::CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
    }
    RECT NcFrame_GetHtRect(RECT& rc, UINT nHT, bool, bool, bool, const CExtCmdIcon*, const CObject* pFrame,
                           const MINMAXINFO*, LPARAM) const override
    {
        SIZE sz = FrameSize(pFrame);
        if (nHT == HTCAPTION)
            ::SetRect(&rc, B, B, sz.cx - B, B + CAP);
        else
            ::SetRectEmpty(&rc);
        return rc;
    }
    void NcFrame_Paint(CDC& dc, const CExtCmdIcon*, LPCTSTR, UINT, const RECT& rcFrame, const RECT&, const RECT&,
                       const RECT&, const RECT&, const RECT&, const RECT&, const RECT&, bool, bool, bool, int, int, int,
                       int, const CObject*, LPARAM) const override
    {
        HBRUSH hBrush = ::CreateSolidBrush(RGB(0, 0, 200));
        ::FillRect(dc.GetSafeHdc(), &rcFrame, hBrush);
        ::DeleteObject(hBrush);
    }
};

POINT g_ptCursor = {-1000, -1000};

class CTipFrameWnd : public CExtNCW<CWnd>
{
public:
    bool Create(const RECT& rc)
    {
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW)), _T("Frame"),
                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, rc, NULL, 0)
               != FALSE;
    }
    bool GetNcFrameCursorPos(POINT& pt) const override
    {
        pt = g_ptCursor;
        return true;
    }
};

// Other programs on the shared display take the activation now and then; the
// tip windows of these tests do not see those application switches.
WNDPROC g_pfnTipProc = NULL;
LRESULT CALLBACK NoAppSwitchProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATEAPP)
        return 0;
    return ::CallWindowProc(g_pfnTipProc, hWnd, message, wParam, lParam);
}
void IgnoreAppSwitches(CExtPopupMenuTipWnd* pTip)
{
    HWND hWnd = pTip->GetSafeHwnd();
    if (hWnd == NULL || (WNDPROC)::GetWindowLongPtr(hWnd, GWLP_WNDPROC) == NoAppSwitchProc)
        return;
    g_pfnTipProc = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)NoAppSwitchProc);
}

class NcFrameTip : public NcSkinTest::SkinFixture
{
protected:
    void TearDown() override
    {
        SkinFixture::TearDown();
        g_ptCursor = {-1000, -1000};
    }
    static void SetKnownTexts(HWND h)
    {
        HMENU hMenu = ::GetSystemMenu(h, FALSE);
        ::ModifyMenu(hMenu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, _T("&Close\tAlt+F4"));
        ::ModifyMenu(hMenu, SC_MAXIMIZE, MF_BYCOMMAND | MF_STRING, SC_MAXIMIZE, _T("Ma&ximize"));
    }
    // The frame becomes the active window and the focus events of the display have arrived,
    // so that no late deactivation hides the tip.
    static void Activate(HWND h)
    {
        ::SetForegroundWindow(h);
        ::SetActiveWindow(h);
        afxtest::PumpFor(300);
    }
    // The frame under the test skin, with known texts, made the active window.
    static void ShowSkinnedFrame(CTipFrameWnd& wnd, const RECT& rc)
    {
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CTipSkinPM));
        ASSERT_TRUE(wnd.Create(rc));
        SetKnownTexts(wnd.m_hWnd);
        Activate(wnd.m_hWnd);
    }
};

} // namespace

TEST_F(NcFrameTip, HoveringACaptionButtonShowsItsTip)
{
    CTipFrameWnd wnd;
    ASSERT_NO_FATAL_FAILURE(ShowSkinnedFrame(wnd, CRect(120, 120, 420, 320)));
    HWND h = wnd.m_hWnd;
    CExtPopupMenuTipWnd* pTip = wnd.GetCaptionTipWnd();
    ASSERT_TRUE(pTip != NULL);
    EXPECT_EQ(pTip->GetShape(), CExtPopupMenuTipWnd::ETS_RECTANGLE_NO_ICON);
    EXPECT_EQ(pTip->GetShadowSize(), 0);

    // Hover the close button.
    const int yBtn = B + (CAP - BTN) / 2;
    const RECT rcCloseWnd = {300 - B - 2 - BTN, yBtn, 300 - B - 2, yBtn + BTN};
    POINT ptClose = ScreenPoint(h, rcCloseWnd.left + BTN / 2, rcCloseWnd.top + BTN / 2);
    g_ptCursor = ptClose;
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(ptClose.x, ptClose.y));
    ASSERT_EQ(wnd.GetHoveredButton(), (UINT)SC_CLOSE);
    ASSERT_TRUE(pTip->GetSafeHwnd() != NULL);
    IgnoreAppSwitches(pTip);
    EXPECT_STREQ((LPCTSTR)pTip->GetText(), "Close");
    EXPECT_EQ(::GetWindow(pTip->m_hWnd, GW_OWNER), h);
    const CRect rcCloseScreen(ScreenPoint(h, rcCloseWnd.left, rcCloseWnd.top),
                              ScreenPoint(h, rcCloseWnd.right, rcCloseWnd.bottom));
    EXPECT_EQ(CRect(pTip->m_rcExclude), rcCloseScreen);
    // Shown after the delay, below the cursor image, inside the work area.
    EXPECT_FALSE(pTip->IsWindowVisible());
    ASSERT_TRUE(afxtest::PumpUntil([&] { return pTip->IsWindowVisible() != FALSE; }, 2000));
    CRect rcTip;
    pTip->GetWindowRect(&rcTip);
    MonitorInfo_t mi;
    CExtPaintManager::GetMonitorAreasFromPoint(mi, ptClose);
    const int nCursor = CExtPopupMenuTipWnd::GetArrowCursorHeight();
    ASSERT_GT(nCursor, 0);
    const int xExpected = std::min((int)ptClose.x, (int)mi.m_rcWorkArea.right - rcTip.Width());
    EXPECT_EQ(rcTip.left, xExpected);
    EXPECT_EQ(rcTip.top, std::max((int)(ptClose.y + nCursor), (int)rcCloseScreen.bottom));
    // The tip is painted: its inside has the info background.
    afxtest::PumpFor(100);
    HDC hDC = ::GetDC(pTip->m_hWnd);
    EXPECT_EQ(::GetPixel(hDC, 1, 1), ::GetSysColor(COLOR_INFOBK));
    ::ReleaseDC(pTip->m_hWnd, hDC);

    // Moving to the maximize button: the tip changes its text and follows at once.
    POINT ptMax = ScreenPoint(h, rcCloseWnd.left - 2 - BTN / 2, rcCloseWnd.top + BTN / 2);
    g_ptCursor = ptMax;
    wnd.SendMessage(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(wnd.GetHoveredButton(), (UINT)SC_MAXIMIZE);
    EXPECT_STREQ((LPCTSTR)pTip->GetText(), "Maximize");
    EXPECT_TRUE(afxtest::PumpUntil([&] { return pTip->IsWindowVisible() != FALSE; }, 300));
    pTip->GetWindowRect(&rcTip);
    EXPECT_EQ(rcTip.left, std::min((int)ptMax.x, (int)mi.m_rcWorkArea.right - rcTip.Width()));

    // Leaving the button for the caption hides the tip at once.
    g_ptCursor = ScreenPoint(h, 100, 15);
    wnd.SendMessage(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(wnd.GetHoveredButton(), 0u);
    EXPECT_FALSE(pTip->IsWindowVisible());
    EXPECT_TRUE(::IsRectEmpty(&pTip->m_rcExclude));
    afxtest::PumpFor(300);
    EXPECT_FALSE(pTip->IsWindowVisible());

    // A system command hides the tip and destroys its window; so does closing the frame.
    g_ptCursor = ptClose;
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    ASSERT_TRUE(pTip->GetSafeHwnd() != NULL);
    // The tip window all toolkit controls share is hidden too.
    CExtPopupMenuTipWnd* pShared = g_PopupMenuSite.GetTipWnd();
    pShared->SetShape(CExtPopupMenuTipWnd::ETS_RECTANGLE_NO_ICON);
    pShared->SetText(_T("shared"));
    ASSERT_TRUE(pShared->Show(&wnd, CRect(10, 10, 30, 30), true));
    EXPECT_TRUE(pShared->IsWindowVisible());
    wnd.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(pTip->GetSafeHwnd() == NULL);
    EXPECT_FALSE(pShared->IsWindowVisible());
    g_ptCursor = ScreenPoint(h, 100, 15);
    wnd.SendMessage(WM_MOUSEMOVE, 0, 0);
    g_ptCursor = ptClose;
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    HWND hTip = pTip->GetSafeHwnd();
    ASSERT_TRUE(hTip != NULL);
    wnd.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hTip));
}

TEST_F(NcFrameTip, TheCursorLeavingTheButtonHidesTheTip)
{
    CTipFrameWnd wnd;
    ASSERT_NO_FATAL_FAILURE(ShowSkinnedFrame(wnd, CRect(140, 140, 440, 340)));
    HWND h = wnd.m_hWnd;
    const int yBtn = B + (CAP - BTN) / 2;
    POINT ptClose = ScreenPoint(h, 300 - B - 2 - BTN / 2, yBtn + BTN / 2);
    g_ptCursor = ptClose;
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    CExtPopupMenuTipWnd* pTip = wnd.GetCaptionTipWnd();
    IgnoreAppSwitches(pTip);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return pTip->IsWindowVisible() != FALSE; }, 2000));
    // The cursor goes elsewhere without the frame hearing of it: the tip's own watch hides it.
    g_ptCursor = {5, 5};
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !pTip->IsWindowVisible(); }, 1000));
    wnd.DestroyWindow();
}

TEST_F(NcFrameTip, NativeThemeShowsNoTip)
{
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP));
    CTipFrameWnd wnd;
    ASSERT_TRUE(wnd.Create(CRect(120, 120, 420, 320)));
    HWND h = wnd.m_hWnd;
    EXPECT_FALSE(wnd.IsNcFrameSkinned());
    CRect rcWnd;
    wnd.GetWindowRect(&rcWnd);
    POINT pt = {rcWnd.right - 20, rcWnd.top + 12};
    g_ptCursor = pt;
    wnd.SendMessage(WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(pt.x, pt.y));
    afxtest::PumpFor(700);
    CExtPopupMenuTipWnd* pTip = wnd.GetCaptionTipWnd();
    EXPECT_TRUE(pTip->GetSafeHwnd() == NULL || !pTip->IsWindowVisible());
    EXPECT_TRUE(pTip->GetText().IsEmpty());
    EXPECT_TRUE(::IsWindow(h));
    wnd.DestroyWindow();
}
