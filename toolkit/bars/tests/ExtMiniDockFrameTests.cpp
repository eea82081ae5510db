// The floating frame under the real pointer: hover over its own close
// button, the tip of a hosted bar's caption button, a covered frame coming to
// the top under the pointer, and a frame that is only moved telling its
// hosted window the new place; setting changes it passes on.
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/tests/DockTestUtil.h"
#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtPmBridge.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManagerRecorder.h"
#include "platform/afx/testing/afxtest.h"

#include <gtest/gtest.h>

using namespace DockTest;

namespace {

// A bar of the platform, not of the toolkit.
class CPlainBar : public CControlBar
{
public:
    CSize CalcFixedLayout(BOOL, BOOL) override { return CSize(220, 90); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

// A floating bar of the fixture, its frame shown on top.
CExtMiniDockFrameWnd* FloatBar(CDockFixture& f, CExtControlBar& bar, UINT nID, LPCTSTR lpszTitle, CPoint pt)
{
    if (!f.CreateBar(bar, nID, lpszTitle))
        return NULL;
    bar.m_sizeFloating = CSize(180, 120);
    bar.FloatControlBar(pt.x, pt.y);
    f.Layout();
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, bar.GetParentFrame());
    if (pMini != NULL)
        pMini->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    return pMini;
}

// A platform bar floating in a frame shown on top, once the frame has laid
// out its caption.
CExtMiniDockFrameWnd* FloatPlainBar(CDockFixture& f, CPlainBar& plain, UINT nID, CPoint pt)
{
    if (!plain.CreateEx(0, NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &f.frame, nID))
        return NULL;
    plain.EnableDocking(CBRS_ALIGN_ANY);
    f.frame.FloatControlBar(&plain, pt);
    f.Layout();
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, plain.GetParentFrame());
    if (pMini == NULL)
        return NULL;
    pMini->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return afxtest::PumpUntil([&] { return !pMini->m_rcCloseButton.IsRectEmpty(); }, 2000) ? pMini : NULL;
}

// Moves the real pointer and waits until the condition holds.
template <class Done>
bool PointAndWait(CPoint pt, Done done)
{
    SendMouse(0, pt);
    return afxtest::PumpUntil(done, 3000);
}

} // namespace

TEST(FloatingFrame, OwnCloseButtonIsHotWhileThePointerIsOverIt)
{
    CDockFixture f(true);
    // A floating frame hosting a bar of the platform (no toolkit bar) has a
    // close button of its own.
    CPlainBar plain;
    CExtMiniDockFrameWnd* pMini = FloatPlainBar(f, plain, 4731, CPoint(200, 200));
    ASSERT_TRUE(pMini != NULL);
    ASSERT_TRUE(pMini->GetExtControlBar() == NULL);
    CPoint ptButton = WndRect(*pMini).TopLeft() + pMini->m_rcCloseButton.CenterPoint();
    ASSERT_EQ(pMini->NcHitTest(ptButton), (UINT)HTCAPTION);
    EXPECT_TRUE(PointAndWait(ptButton, [&] { return pMini->m_bCloseButtonHot; }));
    // Leaving the frame altogether: only the frame's timer can see it go.
    EXPECT_TRUE(
        PointAndWait(CPoint(WndRect(*pMini).right + 80, ptButton.y), [&] { return !pMini->m_bCloseButtonHot; }));
    // Back over the button, then over the caption beside it.
    EXPECT_TRUE(PointAndWait(ptButton, [&] { return pMini->m_bCloseButtonHot; }));
    CPoint ptCaption(WndRect(*pMini).left + 8, ptButton.y);
    EXPECT_TRUE(PointAndWait(ptCaption, [&] { return !pMini->m_bCloseButtonHot; }));
}

TEST(FloatingFrame, HostedBarsCloseButtonShowsItsTipUnderThePointer)
{
    CDockFixture f(true);
    CExtControlBar bar;
    CExtMiniDockFrameWnd* pMini = FloatBar(f, bar, 4701, _T("Tipp"), CPoint(260, 220));
    ASSERT_TRUE(pMini != NULL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return bar.GetNcAreaButtonCount() > 0; }, 2000));
    CExtBarNcAreaButton* pClose = bar.GetNcAreaButton(0);
    ASSERT_TRUE(pClose->OnQueryVisibility());
    CPoint pt = WndRect(*pMini).TopLeft() + pClose->GetRect().CenterPoint();
    g_PopupMenuSite.DestroyTipWnd();
    CWnd* pTip = bar.GetCaptionButtonTipWnd();
    ASSERT_TRUE(pTip != NULL);
    EXPECT_TRUE(PointAndWait(pt, [&] { return pTip->IsWindowVisible() != FALSE; }));
    // The German test strings name the button.
    EXPECT_STREQ((LPCTSTR) static_cast<CExtPopupMenuTipWnd*>(pTip)->GetText(), _T("Ausblenden"));
    EXPECT_TRUE(pClose->IsHover());
    // Away from the button the tip goes and the button is no longer hot.
    EXPECT_TRUE(PointAndWait(CPoint(WndRect(*pMini).left + 20, WndRect(*pMini).bottom + 60),
                             [&] { return !pTip->IsWindowVisible(); }));
    g_PopupMenuSite.DestroyTipWnd();
}

// Counts the hover-activation ticks (its timer has the hosted bar's id) that
// one frame takes from the thread's queue.
struct HoverTicks
{
    static HWND s_hFrame;
    static UINT_PTR s_nId;
    static LONG s_nTicks;
    static LRESULT CALLBACK Proc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
        if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message == WM_TIMER && pMsg->hwnd == s_hFrame
            && pMsg->wParam == s_nId)
            ++s_nTicks;
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
};
HWND HoverTicks::s_hFrame = NULL;
UINT_PTR HoverTicks::s_nId = 0;
LONG HoverTicks::s_nTicks = 0;

// The pointer on the part of a covered frame that shows brings it to the top;
// on the part that was covered it stays there: the other frame, under the
// pointer too but not showing there, does not take the top back.
TEST(FloatingFrame, ACoveredFrameComesToTheTopUnderThePointer)
{
    CDockFixture f(true);
    CExtControlBar lower, upper;
    CExtMiniDockFrameWnd* pLower = FloatBar(f, lower, 4711, _T("Unten"), CPoint(200, 200));
    ASSERT_TRUE(pLower != NULL);
    CExtMiniDockFrameWnd* pUpper = FloatBar(f, upper, 4712, _T("Oben"), CPoint(260, 240));
    ASSERT_TRUE(pUpper != NULL);
    // The upper frame covers the lower one's lower right part.
    pUpper->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    f.frame.SetFocus();
    Pump();
    CRect rcLower = WndRect(*pLower), rcUpper = WndRect(*pUpper);
    CPoint ptCovered((rcUpper.left + rcLower.right) / 2, (rcUpper.top + rcLower.bottom) / 2);
    ASSERT_TRUE(rcLower.PtInRect(ptCovered) && rcUpper.PtInRect(ptCovered));
    auto lowerOnTop = [&] {
        HWND h = ::WindowFromPoint(ptCovered);
        return h == pLower->m_hWnd || ::IsChild(pLower->m_hWnd, h);
    };
    // What the frames' hover steps look at.
    auto seen = [&] {
        POINT pt = {};
        ::GetCursorPos(&pt);
        HWND hAt = ::GetAncestor(::WindowFromPoint(ptCovered), GA_ROOT);
        CString str;
        str.Format(_T("pointer %ld,%ld focus %p at the covered point %p lower %p upper %p"), pt.x, pt.y,
                   (void*)::GetFocus(), (void*)hAt, (void*)pLower->m_hWnd, (void*)pUpper->m_hWnd);
        return std::string((LPCTSTR)str);
    };
    ASSERT_FALSE(lowerOnTop());
    EXPECT_TRUE(PointAndWait(CPoint(rcLower.left + 10, rcLower.top + 10), lowerOnTop)) << seen();

    HoverTicks::s_hFrame = pUpper->m_hWnd;
    HoverTicks::s_nId = upper.GetDlgCtrlID();
    HHOOK hHook = ::SetWindowsHookEx(WH_GETMESSAGE, &HoverTicks::Proc, NULL, ::GetCurrentThreadId());
    ASSERT_TRUE(hHook != NULL);
    EXPECT_TRUE(PointAndWait(ptCovered, [&] {
        POINT pt = {};
        return ::GetCursorPos(&pt) && CPoint(pt) == ptCovered;
    }));
    HoverTicks::s_nTicks = 0;
    EXPECT_TRUE(afxtest::PumpUntil([] { return HoverTicks::s_nTicks >= 3; }, 10000));
    ::UnhookWindowsHookEx(hHook);
    EXPECT_TRUE(lowerOnTop()) << seen();
}

TEST(FloatingFrame, MovingAFrameWithOneBarTellsItsNewRectangleFirst)
{
    CDockFixture f;
    CExtControlBar bar;
    CExtMiniDockFrameWnd* pMini = FloatBar(f, bar, 4721, _T("Allein"), CPoint(220, 200));
    ASSERT_TRUE(pMini != NULL);
    // Records the float-position message the frame gets before it moves.
    static const UINT s_nMsg = ::RegisterWindowMessage(_T("CExtPopupMenuWnd::g_nMsgCustomFloatPos"));
    struct Seen
    {
        HWND hWnd = NULL;
        CRect rc{0, 0, 0, 0}, rcWhenSent{0, 0, 0, 0};
        int nCount = 0;
    };
    static Seen s_seen;
    s_seen = Seen();
    static WNDPROC s_pfnOld = NULL;
    struct Hook
    {
        static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
        {
            if (nMsg == s_nMsg) {
                ++s_seen.nCount;
                s_seen.hWnd = (HWND)wParam;
                s_seen.rc = *reinterpret_cast<const RECT*>(lParam);
                ::GetWindowRect(hWnd, &s_seen.rcWhenSent);
            }
            return ::CallWindowProc(s_pfnOld, hWnd, nMsg, wParam, lParam);
        }
    };
    CRect rcBefore = WndRect(*pMini);
    s_pfnOld = (WNDPROC)::SetWindowLongPtr(pMini->m_hWnd, GWLP_WNDPROC, (LONG_PTR)&Hook::Proc);
    bar.FloatControlBar(300, 260);
    ::SetWindowLongPtr(pMini->m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnOld);
    EXPECT_EQ(bar.GetParentFrame(), pMini); // moved, not made anew
    EXPECT_EQ(s_seen.nCount, 1);
    EXPECT_EQ(s_seen.hWnd, pMini->m_hWnd);
    EXPECT_EQ(s_seen.rc, CRect(CPoint(300, 260), rcBefore.Size()));
    EXPECT_EQ(s_seen.rcWhenSent, rcBefore);
    EXPECT_EQ(WndRect(*pMini), CRect(CPoint(300, 260), rcBefore.Size()));
    EXPECT_EQ(bar.m_ptFloatingAt, CPoint(300, 260));
}

namespace {

// Counts the setting and theme changes the theme owner passes on.
struct CSettingsBridge : public CExtPmBridge
{
    int nSettings = 0, nThemes = 0;
    HWND hSource = NULL;
    CSettingsBridge() { InstallBridge(); }
    ~CSettingsBridge() override { UninstallBridge(); }
    void OnSettingChange(CExtPaintManager*, HWND hWndSource, UINT, LPCTSTR) override
    {
        ++nSettings;
        hSource = hWndSource;
    }
    void OnThemeChanged(CExtPaintManager*, HWND hWndSource, WPARAM, LPARAM) override
    {
        ++nThemes;
        hSource = hWndSource;
    }
};

// A command icon that counts the setting changes the command manager passes on.
struct CSettingsIcon : public CExtCmdIcon
{
    static int& Count()
    {
        static int n = 0;
        return n;
    }
    void OnSettingChange(CExtPaintManager*, WPARAM, LPARAM) override { ++Count(); }
};

} // namespace

TEST(FloatingFrame, SettingChangesReachTheThemeAndTheCommandsThroughTheRelayingFrame)
{
    // A frame without status bar and outer dock bars: its floating frame relays.
    CDockFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    LPCTSTR lpszProfile = _T("FloatingFrameSettings");
    ASSERT_TRUE(g_CmdManager->SetupProfile(lpszProfile, frame.m_hWnd));
    ASSERT_TRUE(g_CmdManager->AllocateCommand(lpszProfile, 4731) != NULL);
    CSettingsIcon* pIcon = new CSettingsIcon;
    pIcon->AssignFromHICON(::LoadIcon(NULL, IDI_APPLICATION), false);
    ASSERT_TRUE(g_CmdManager->SetCommandIcon(lpszProfile, 4731, pIcon, true));
    CSettingsIcon::Count() = 0;
    CExtMiniDockFrameWnd* pMini = new CExtMiniDockFrameWnd;
    ASSERT_TRUE(pMini->Create(&frame, CBRS_ALIGN_TOP));
    {
        CSettingsBridge bridge;
        pMini->SendMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, (LPARAM) _T("WindowMetrics"));
        EXPECT_EQ(bridge.nSettings, 1);
        EXPECT_EQ(bridge.hSource, pMini->m_hWnd);
        EXPECT_EQ(CSettingsIcon::Count(), 1);
        pMini->SendMessage(WM_THEMECHANGED, 0, 0);
        EXPECT_EQ(bridge.nThemes, 1);
    }
    g_CmdManager->RemoveProfile(lpszProfile, true);
    frame.DestroyWindow();

    // In a frame with the toolkit's dock bars the first outer dock bar relays:
    // the floating frame's change reaches nobody (once per frame).
    CDockFixture f;
    CExtControlBar bar;
    CExtMiniDockFrameWnd* pFloating = FloatBar(f, bar, 4732, _T("Schwimmend"), CPoint(220, 200));
    ASSERT_TRUE(pFloating != NULL);
    CSettingsBridge bridge;
    pFloating->SendMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, (LPARAM) _T("WindowMetrics"));
    pFloating->SendMessage(WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(bridge.nSettings, 0);
    EXPECT_EQ(bridge.nThemes, 0);
}

namespace {

// A fixed bar that counts its paints.
class CPaintCountBar : public CFixedBar
{
public:
    int m_nPaints = 0;
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (nMsg == WM_PAINT)
            ++m_nPaints;
        return CFixedBar::WindowProc(nMsg, wParam, lParam);
    }
};

} // namespace

// The borders of a fixed bar's frame: corners size like the top or bottom
// edge; a bar whose style forbids sizing is moved by its borders.
TEST(FloatingFrame, AFixedBarsBordersSizeByEdgesOrMoveTheFrame)
{
    CDockFixture f(true);
    CPaintCountBar bar;
    CExtMiniDockFrameWnd* pMini = FloatBar(f, bar, 4741, _T("Fest"), CPoint(240, 220));
    ASSERT_TRUE(pMini != NULL);
    ASSERT_TRUE(bar.IsFixedMode());
    const CRect rc = WndRect(*pMini);
    struct Case
    {
        CPoint pt;
        UINT nSizable, nFixedStyle;
    } cases[] = {
        {CPoint(rc.left, rc.top), HTTOP, HTCAPTION},
        {CPoint(rc.right - 1, rc.top), HTTOP, HTCAPTION},
        {CPoint(rc.left, rc.bottom - 1), HTBOTTOM, HTCAPTION},
        {CPoint(rc.right - 1, rc.bottom - 1), HTBOTTOM, HTCAPTION},
        {CPoint(rc.left, rc.CenterPoint().y), HTLEFT, HTCAPTION},
        {CPoint(rc.right - 1, rc.CenterPoint().y), HTRIGHT, HTCAPTION},
        {CPoint(rc.CenterPoint().x, rc.bottom - 1), HTBOTTOM, HTCAPTION},
        {CPoint(rc.left + 8, rc.top + pMini->m_rcCaptionArea.CenterPoint().y), HTCAPTION, HTCAPTION},
        {rc.CenterPoint() + CPoint(0, 10), HTCLIENT, HTCLIENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pMini->NcHitTest(c.pt), c.nSizable) << c.pt.x << "," << c.pt.y;
    bar.m_dwStyle |= CBRS_SIZE_FIXED;
    for (const Case& c : cases)
        EXPECT_EQ(pMini->NcHitTest(c.pt), c.nFixedStyle) << c.pt.x << "," << c.pt.y;
    bar.m_dwStyle &= ~CBRS_SIZE_FIXED;

    // The frame keeps the platform's move-frame and four-pixel-frame styles off.
    pMini->ModifyStyle(0, MFS_MOVEFRAME);
    pMini->NcHitTest(rc.CenterPoint());
    EXPECT_EQ(pMini->GetStyle() & MFS_MOVEFRAME, 0u);
    pMini->ModifyStyle(0, MFS_4THICKFRAME | WS_THICKFRAME);
    pMini->SetWindowPos(NULL, rc.left + 1, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(pMini->GetStyle() & (MFS_4THICKFRAME | WS_THICKFRAME), 0u);

    // The fixed bar's frame size is kept in the bar.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return bar.m_sizeFloating == WndRect(*pMini).Size(); }, 2000))
        << bar.m_sizeFloating.cx << "x" << bar.m_sizeFloating.cy;

    // Activating the frame repaints the bar at once.
    const int nPaints = bar.m_nPaints;
    pMini->SendMessage(WM_NCACTIVATE, TRUE, 0);
    EXPECT_GT(bar.m_nPaints, nPaints);
}

// A press on the frame's own close button (a platform bar inside) neither
// drags nor moves the frame.
TEST(FloatingFrame, APressOnItsOwnCloseButtonLeavesTheFrameWhereItIs)
{
    CDockFixture f(true);
    CPlainBar plain;
    CExtMiniDockFrameWnd* pMini = FloatPlainBar(f, plain, 4751, CPoint(220, 200));
    ASSERT_TRUE(pMini != NULL);
    const CRect rc = WndRect(*pMini);
    const CPoint ptButton = rc.TopLeft() + pMini->m_rcCloseButton.CenterPoint();
    ASSERT_TRUE(PressMoveRelease(ptButton, ptButton + CPoint(70, 50)));
    Pump();
    EXPECT_EQ(WndRect(*pMini), rc);
    EXPECT_TRUE(plain.IsFloating());
    // Beside the button the caption drags the frame.
    const CPoint ptCaption(rc.left + 10, ptButton.y);
    ASSERT_TRUE(PressMoveRelease(ptCaption, ptCaption + CPoint(70, 50)));
    Pump();
    EXPECT_NE(WndRect(*pMini).TopLeft(), rc.TopLeft());
}

// The hosted bar's close button under the real pointer hides the bar.
TEST(FloatingFrame, ClickingTheBarsCloseButtonHidesTheBar)
{
    CDockFixture f(true);
    CExtControlBar bar;
    CExtMiniDockFrameWnd* pMini = FloatBar(f, bar, 4761, _T("Schliessen"), CPoint(260, 220));
    ASSERT_TRUE(pMini != NULL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return bar.GetNcAreaButtonCount() > 0; }, 2000));
    CExtBarNcAreaButton* pClose = bar.GetNcAreaButton(0);
    ASSERT_TRUE(pClose->OnQueryVisibility());
    const CPoint pt = WndRect(*pMini).TopLeft() + pClose->GetRect().CenterPoint();
    ASSERT_TRUE(PressMoveRelease(pt, pt));
    Pump();
    EXPECT_FALSE(bar.IsVisible());
}

// Dragging the frame's borders with the real pointer: left and bottom edges
// of a resizable bar's frame, the opposite edges staying.
TEST(FloatingFrame, ItsBordersResizeItUnderThePointer)
{
    CDockFixture f(true);
    CExtControlBar bar;
    CExtMiniDockFrameWnd* pMini = FloatBar(f, bar, 4771, _T("Rand"), CPoint(300, 240));
    ASSERT_TRUE(pMini != NULL);
    CRect rc = WndRect(*pMini);
    CPoint ptLeft(rc.left, rc.CenterPoint().y);
    ASSERT_EQ(pMini->NcHitTest(ptLeft), (UINT)HTLEFT);
    ASSERT_TRUE(PressMoveRelease(ptLeft, ptLeft - CPoint(50, 0)));
    Pump();
    CRect rc2 = WndRect(*pMini);
    EXPECT_EQ(rc2.right, rc.right);
    EXPECT_EQ(rc2.left, rc.left - 50);
    EXPECT_EQ(rc2.Height(), rc.Height());
    EXPECT_FALSE(pMini->IsResizing());
    CPoint ptBottom(rc2.CenterPoint().x, rc2.bottom - 1);
    ASSERT_EQ(pMini->NcHitTest(ptBottom), (UINT)HTBOTTOM);
    ASSERT_TRUE(PressMoveRelease(ptBottom, ptBottom + CPoint(0, 40)));
    Pump();
    CRect rc3 = WndRect(*pMini);
    EXPECT_EQ(rc3.top, rc2.top);
    EXPECT_EQ(rc3.Height(), rc2.Height() + 40);
    EXPECT_EQ(WndRect(bar).Height(), bar.m_sizeFloating.cy);
}

namespace {

// The steps of a border drag that a key press interrupts.
struct KeyDuringResize
{
    static CPoint& From()
    {
        static CPoint pt;
        return pt;
    }
    static void CALLBACK Move(HWND, UINT, UINT_PTR nID, DWORD)
    {
        ::KillTimer(NULL, nID);
        SendMouse(0, From() + CPoint(30, 0));
    }
    static void CALLBACK Key(HWND, UINT, UINT_PTR nID, DWORD)
    {
        ::KillTimer(NULL, nID);
        SendKey(VK_SHIFT, false);
        SendKey(VK_SHIFT, true);
    }
    static void CALLBACK MoveOn(HWND, UINT, UINT_PTR nID, DWORD)
    {
        ::KillTimer(NULL, nID);
        SendMouse(0, From() + CPoint(90, 0));
    }
    static void CALLBACK Release(HWND, UINT, UINT_PTR nID, DWORD)
    {
        ::KillTimer(NULL, nID);
        SendMouse(MOUSEEVENTF_LEFTUP, From() + CPoint(90, 0));
    }
};

} // namespace

// A key pressed while the frame's border is dragged ends the resize: later
// pointer moves no longer size the frame.
TEST(FloatingFrame, AKeyEndsTheResizeOfItsBorder)
{
    CDockFixture f(true);
    CExtControlBar bar;
    CExtMiniDockFrameWnd* pMini = FloatBar(f, bar, 4781, _T("Taste"), CPoint(280, 220));
    ASSERT_TRUE(pMini != NULL);
    const CRect rc = WndRect(*pMini);
    KeyDuringResize::From() = CPoint(rc.right - 1, rc.CenterPoint().y);
    ASSERT_EQ(pMini->NcHitTest(KeyDuringResize::From()), (UINT)HTRIGHT);
    SendMouse(0, KeyDuringResize::From());
    PumpFor(80);
    UINT_PTR nRescue = ::SetTimer(NULL, 0, 4000, PointerScript::Rescue);
    PointerScript::Rescued() = false;
    ::SetTimer(NULL, 0, 200, KeyDuringResize::Move);
    ::SetTimer(NULL, 0, 450, KeyDuringResize::Key);
    ::SetTimer(NULL, 0, 700, KeyDuringResize::MoveOn);
    ::SetTimer(NULL, 0, 950, KeyDuringResize::Release);
    SendMouse(MOUSEEVENTF_LEFTDOWN, KeyDuringResize::From());
    PumpFor(1300);
    ::KillTimer(NULL, nRescue);
    EXPECT_FALSE(PointerScript::Rescued());
    EXPECT_FALSE(pMini->IsResizing());
    EXPECT_NE(::GetCapture(), pMini->m_hWnd);
    EXPECT_EQ(WndRect(*pMini).Width(), rc.Width() + 30);
}

namespace {

// A fixed bar not shown while dragged: six 40 x 28 buttons wrapped into as
// many columns as the asked width holds (or as the rows the asked height
// holds need); a committed layout is kept.
class CWrapBar : public CExtControlBar
{
public:
    CSize m_sizeKept = CSize(240, 28);
    int m_nCommits = 0;
    CWrapBar() { m_bFixedSize = 1; }
    static CSize ForColumns(int n)
    {
        n = max(1, min(6, n));
        return CSize(n * 40, (6 + n - 1) / n * 28);
    }
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override
    {
        if ((nMode & LM_VERTDOCK) != 0)
            return ForColumns(1);
        if ((nMode & LM_HORZDOCK) != 0)
            return ForColumns(6);
        CSize size = m_sizeKept;
        if ((nMode & LM_LENGTHY) != 0) {
            const int nRows = max(1, nLength / 28);
            size = ForColumns((6 + nRows - 1) / nRows);
        } else if (nLength >= 0 && (nMode & LM_MRUWIDTH) == 0) {
            size = ForColumns(nLength / 40);
        }
        if ((nMode & LM_COMMIT) != 0) {
            m_sizeKept = size;
            ++m_nCommits;
        }
        return size;
    }
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? ForColumns(6) : ForColumns(1); }
};

// The frame's size while the pointer still holds its border.
HWND g_hResizedFrame = NULL;
CSize g_sizeMidResize;

void CALLBACK RecordMidResize(HWND, UINT, UINT_PTR nID, DWORD)
{
    ::KillTimer(NULL, nID);
    CRect rc;
    ::GetWindowRect(g_hResizedFrame, &rc);
    g_sizeMidResize = rc.Size();
}

} // namespace

// A fixed bar that is not shown while dragged has its frame sized by the
// dock context: only an outline follows the pointer, and on release the bar
// keeps its layout for the new length and the frame fits it, the edge
// opposite the dragged one staying.
TEST(FloatingFrame, ABarNotShownWhileDraggedIsSizedThroughItsDockContext)
{
    const struct
    {
        UINT nHit;
        CSize move;
        CSize sizeBar;
    } cases[] = {
        {HTRIGHT, CSize(-110, 0), CSize(120, 56)}, // 130 wide: three columns
        {HTBOTTOM, CSize(0, 60), CSize(80, 84)},   // 88 high: three rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nHit);
        CDockFixture f(true);
        CWrapBar bar;
        CExtMiniDockFrameWnd* pMini = FloatBar(f, bar, 4791, _T("Knoepfe"), CPoint(260, 240));
        ASSERT_TRUE(pMini != NULL);
        ASSERT_TRUE(bar.IsFixedMode());
        ASSERT_FALSE(bar.IsShowContentWhenDragging());
        ASSERT_EQ(WndRect(bar).Size(), CSize(240, 28));
        const CRect rc = WndRect(*pMini);
        const CPoint pt =
            c.nHit == HTRIGHT ? CPoint(rc.right - 1, rc.CenterPoint().y) : CPoint(rc.CenterPoint().x, rc.bottom - 1);
        ASSERT_EQ(pMini->NcHitTest(pt), c.nHit);
        g_hResizedFrame = pMini->m_hWnd;
        g_sizeMidResize = CSize(-1, -1);
        ::SetTimer(NULL, 0, 640, RecordMidResize);
        ASSERT_TRUE(PressMoveRelease(pt, pt + c.move));
        Pump();
        EXPECT_EQ(g_sizeMidResize, rc.Size());
        EXPECT_EQ(bar.m_nCommits, 1);
        EXPECT_EQ(bar.m_sizeKept, c.sizeBar);
        const CRect rc2 = WndRect(*pMini);
        EXPECT_EQ(rc2.TopLeft(), rc.TopLeft());
        EXPECT_EQ(rc2.Size(), rc.Size() + c.sizeBar - CSize(240, 28));
        EXPECT_EQ(WndRect(bar).Size(), c.sizeBar);
        EXPECT_TRUE(::GetCapture() == NULL);
    }
}

namespace {

// A tool-bar-like bar that may refuse to float or dock by its caption.
class CToggleBar : public CFixedBar
{
public:
    bool m_bToggle = true;
    bool IsFloatToggleEnabled() const override { return m_bToggle; }
};

} // namespace

// A double click on the frame of a floating tool bar docks the bar again, on
// its caption as on its borders, unless the bar refuses or the click is on
// the frame's own close button.
TEST(FloatingFrame, ADoubleClickOnTheFrameDocksTheBar)
{
    const struct
    {
        const char* name;
        int nWhere; // 0 caption, 1 left border, 2 close button
        bool bToggle;
        bool bDocked;
    } cases[] = {
        {"caption", 0, true, true},
        {"left border", 1, true, true},
        {"close button", 2, true, false},
        {"refused", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDockFixture f(true);
        CToggleBar bar;
        CExtMiniDockFrameWnd* pMini = FloatBar(f, bar, 4801, _T("Doppelt"), CPoint(300, 240));
        ASSERT_TRUE(pMini != NULL);
        const CRect rc = WndRect(*pMini);
        const CPoint pts[] = {CPoint(rc.left + 8, rc.top + pMini->m_rcCaptionArea.CenterPoint().y),
                              CPoint(rc.left, rc.CenterPoint().y), rc.TopLeft() + pMini->m_rcCloseButton.CenterPoint()};
        const CPoint pt = pts[c.nWhere];
        const UINT nHit = c.nWhere == 1 ? HTLEFT : HTCAPTION;
        if (c.nWhere != 2) {
            ASSERT_EQ(pMini->NcHitTest(pt), nHit);
        }
        bar.m_bToggle = c.bToggle;
        pMini->SendMessage(WM_NCLBUTTONDBLCLK, nHit, MAKELPARAM(pt.x, pt.y));
        Pump();
        EXPECT_EQ(!bar.IsFloating(), c.bDocked);
    }
}

// Two bars floating together in one frame: the frame's caption is painted for
// their container (the looks draw it as a floating, inactive, fixed caption),
// a frame with one bar for that bar.
TEST(FloatingFrame, TheCaptionOfBarsFloatingTogetherIsTheirContainers)
{
    CExtPaintManagerRecorder* pPM = new CExtPaintManagerRecorder;
    g_PaintManager.InstallPaintManager(pPM);
    {
        CDockFixture f(true);
        CExtControlBar a, b;
        CExtMiniDockFrameWnd* pMini = FloatBar(f, a, 4310, _T("Oben"), CPoint(300, 260));
        ASSERT_NE(pMini, (CExtMiniDockFrameWnd*)NULL);
        auto captionSource = [&]() -> CObject* {
            pPM->Clear();
            pMini->RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
            Pump();
            const CExtPaintManagerRecorder::Call* pCall = pPM->Last("PaintGripper");
            return pCall != NULL ? pCall->m_pHelper : NULL;
        };
        EXPECT_EQ(captionSource(), (CObject*)&a);
        ASSERT_TRUE(f.CreateBar(b, 4311, _T("Unten")));
        b.FloatControlBar(500, 300);
        f.Layout();
        ASSERT_TRUE(b.DockControlBarBesideBar(50, &a, AFX_IDW_DOCKBAR_BOTTOM, true));
        f.Layout();
        CExtDynControlBar* pDyn = a.GetParentDynControlBar();
        ASSERT_NE(pDyn, (CExtDynControlBar*)NULL);
        ASSERT_EQ(b.GetParentDynControlBar(), pDyn);
        pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, a.GetParentFrame());
        ASSERT_NE(pMini, (CExtMiniDockFrameWnd*)NULL);
        EXPECT_EQ(captionSource(), (CObject*)pDyn);
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// A right click on the caption opens the bars menu and leaves the focus, and
// the active window, where they were.
TEST(FloatingFrame, ACaptionRightClickLeavesTheFocusWhereItIs)
{
    CDockFixture f(true);
    CExtControlBar bar;
    // The bars menu lists the bar's command under the frame's profile.
    ASSERT_TRUE(g_CmdManager->SetupProfile(_T("RechtsKlick"), f.frame.m_hWnd));
    CExtMiniDockFrameWnd* pMini = FloatBar(f, bar, 4811, _T("Rechts"), CPoint(300, 240));
    ASSERT_TRUE(pMini != NULL);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), _T("Andere"), WS_POPUP | WS_CAPTION,
                               CRect(20, 20, 160, 100), NULL, 0));
    other.ShowWindow(SW_SHOW);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetFocus() == other.m_hWnd; }, 3000));
    const CRect rc = WndRect(*pMini);
    const CPoint pt(rc.left + 8, rc.top + pMini->m_rcCaptionArea.CenterPoint().y);
    ASSERT_EQ(pMini->NcHitTest(pt), (UINT)HTCAPTION);
    ::SetCursorPos(pt.x, pt.y);
    pMini->SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    const bool bTracking = CExtPopupMenuWnd::IsMenuTracking();
    Pump();
    const HWND hFocus = ::GetFocus();
    CExtPopupMenuWnd::CancelMenuTracking();
    afxtest::PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); }, 3000);
    EXPECT_TRUE(bTracking);
    EXPECT_EQ(hFocus, other.m_hWnd);
    other.DestroyWindow();
    g_CmdManager->RemoveProfile(_T("RechtsKlick"), true);
}

// The one visible bar of a floating frame is found inside nested containers;
// two visible bars there give none.
TEST(FloatingFrame, TheSingleVisibleBarIsFoundInsideNestedContainers)
{
    CDockFixture f;
    CExtControlBar a, b, c;
    ASSERT_TRUE(f.CreateBar(a, 4971, _T("Oben")));
    ASSERT_TRUE(f.CreateBar(b, 4972, _T("Unten")));
    ASSERT_TRUE(f.CreateBar(c, 4973, _T("Rechts")));
    a.FloatControlBar(200, 200);
    b.FloatControlBar(420, 200);
    c.FloatControlBar(420, 380);
    f.Layout();
    ASSERT_TRUE(b.DockControlBarBesideBar(50, &a, AFX_IDW_DOCKBAR_BOTTOM, true));
    f.Layout();
    ASSERT_TRUE(c.DockControlBarBesideBar(50, &b, AFX_IDW_DOCKBAR_RIGHT, true));
    f.Layout();
    CExtDynControlBar* pInner = b.GetParentDynControlBar();
    ASSERT_TRUE(pInner != NULL);
    ASSERT_TRUE(pInner->GetParentDynControlBar() != NULL);
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, b.GetParentFrame());
    ASSERT_TRUE(pMini != NULL);
    ASSERT_TRUE(a.GetParentFrame() == pMini);
    f.frame.ShowControlBar(&a, FALSE, FALSE);
    f.Layout();
    EXPECT_TRUE(pMini->GetSingleVisibleBar() == NULL);
    f.frame.ShowControlBar(&c, FALSE, FALSE);
    f.Layout();
    EXPECT_TRUE(pMini->GetSingleVisibleBar() == &b);
}
