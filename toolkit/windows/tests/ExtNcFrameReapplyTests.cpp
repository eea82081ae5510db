// A frame window with the skinned non-client frame follows theme changes:
// the Office themes give it their borders, region and caption pixels, any
// other theme gives the system's frame back, and the frame's layout follows.
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "platform/afx/testing/afxtest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Reads a skinned theme's active frame bitmap and metrics.
struct CFrameSkinAccess : CExtPaintManagerOffice2007_Impl
{
    static const CExtBitmap& Bitmap(const CExtPaintManagerOffice2007_Impl& pm)
    {
        return (pm.*(&CFrameSkinAccess::m_bmpFrame))[0];
    }
    static RECT Padding(const CExtPaintManagerOffice2007_Impl& pm)
    {
        return (pm.*(&CFrameSkinAccess::m_rcFramePadding))[0];
    }
    static int Caption(const CExtPaintManagerOffice2007_Impl& pm)
    {
        return (pm.*(&CFrameSkinAccess::m_nCaptionHeight))[0];
    }
};

// A frame window with one child covering its client area, as a view does.
class CReapplyFrame : public CExtNCW<CFrameWnd>
{
public:
    CWnd m_wndView;
    bool CreateFrame()
    {
        if (!Create(NULL, _T("Reapply"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 60, 460, 320)))
            return false;
        if (!m_wndView.Create(_T("Static"), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this,
                              AFX_IDW_PANE_FIRST))
            return false;
        RecalcLayout();
        return true;
    }
};

bool Near(COLORREF a, COLORREF b, int nTolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= nTolerance && std::abs(GetGValue(a) - GetGValue(b)) <= nTolerance
           && std::abs(GetBValue(a) - GetBValue(b)) <= nTolerance;
}

COLORREF WindowPixel(HWND hWnd, int x, int y)
{
    HDC hDC = ::GetWindowDC(hWnd);
    COLORREF clr = ::GetPixel(hDC, x, y);
    ::ReleaseDC(hWnd, hDC);
    return clr;
}

class FrameReapply : public ::testing::Test
{
protected:
    bool (*m_pfnSavedComposition)() = NULL;
    static bool CompositionOff() { return false; }
    void SetUp() override
    {
        m_pfnSavedComposition = CExtPmBridge::g_pfnIsCompositionEnabled;
        CExtPmBridge::g_pfnIsCompositionEnabled = CompositionOff;
        g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
    }
    void TearDown() override
    {
        g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
        CExtPmBridge::g_pfnIsCompositionEnabled = m_pfnSavedComposition;
    }
    // Non-client margins of the window: left, top, right, bottom.
    static CRect Margins(CWnd& wnd)
    {
        CRect rcWnd, rcClient;
        wnd.GetWindowRect(&rcWnd);
        wnd.GetClientRect(&rcClient);
        wnd.ClientToScreen(&rcClient);
        return CRect(rcClient.left - rcWnd.left, rcClient.top - rcWnd.top, rcWnd.right - rcClient.right,
                     rcWnd.bottom - rcClient.bottom);
    }
    static bool ViewFillsClient(CReapplyFrame& frame)
    {
        CRect rcClient, rcView;
        frame.GetClientRect(&rcClient);
        frame.m_wndView.GetWindowRect(&rcView);
        frame.ScreenToClient(&rcView);
        return rcView == rcClient;
    }
};

} // namespace

// A theme change goes through the registered message the frame posts itself
// while the install runs; the frame is rebuilt when it arrives.
TEST_F(FrameReapply, ThemeSwitchSkinsAndUnskinsTheFrame)
{
    CReapplyFrame* pFrame = new CReapplyFrame; // deletes itself when destroyed
    ASSERT_TRUE(pFrame->CreateFrame());
    HWND hWnd = pFrame->GetSafeHwnd();
    ASSERT_FALSE(pFrame->IsNcFrameSkinned());
    CRect rcSystem(0, 0, 100, 100);
    ::AdjustWindowRectEx(&rcSystem, pFrame->GetStyle(), FALSE, pFrame->GetExStyle());
    const CRect marginsSystem(-rcSystem.left, -rcSystem.top, rcSystem.right - 100, rcSystem.bottom - 100);
    EXPECT_EQ(Margins(*pFrame), marginsSystem);
    CRect rcBefore;
    pFrame->GetWindowRect(&rcBefore);

    struct Step
    {
        std::function<CExtPaintManager*()> fnMake;
        bool bSkinned;
    };
    const Step steps[] = {
        {[] { return new CExtPaintManagerOffice2007_R2_LunaBlue; }, true},
        {[] { return new CExtPaintManagerOffice2010_R2_Black; }, true},
        {[] { return new CExtPaintManagerXP; }, false},
    };
    COLORREF clrLast = CLR_INVALID;
    for (const Step& step : steps) {
        CExtPaintManager* pPM = step.fnMake();
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
        SCOPED_TRACE(pPM->GetRuntimeClass()->m_lpszClassName);
        auto* pSkin = dynamic_cast<CExtPaintManagerOffice2007_Impl*>(pPM);
        ASSERT_EQ(pSkin != NULL, step.bSkinned);
        RECT pad = {0, 0, 0, 0};
        int nCaption = 0;
        CRect marginsWanted = marginsSystem;
        if (pSkin != NULL) {
            pad = CFrameSkinAccess::Padding(*pSkin);
            nCaption = CFrameSkinAccess::Caption(*pSkin);
            marginsWanted.SetRect(pad.left, pad.top + nCaption, pad.right, pad.bottom);
        }
        afxtest::PumpUntil([&] { return Margins(*pFrame) == marginsWanted; }, 5000);
        EXPECT_EQ(Margins(*pFrame), marginsWanted);
        afxtest::PumpFor(50);
        EXPECT_EQ(pFrame->IsNcFrameSkinned(), step.bSkinned);
        // The window keeps its place and size; its client area and view follow the frame.
        CRect rcAfter;
        pFrame->GetWindowRect(&rcAfter);
        EXPECT_EQ(rcAfter, rcBefore);
        EXPECT_TRUE(ViewFillsClient(*pFrame));
        HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
        int nRgn = ::GetWindowRgn(hWnd, hRgn);
        ::DeleteObject(hRgn);
        if (pSkin == NULL) {
            EXPECT_EQ(nRgn, ERROR); // no region of a skin is left
            continue;
        }
        EXPECT_NE(nRgn, ERROR);
        // A caption pixel away from the title and the buttons is the skin's.
        int y = pad.top + nCaption / 2;
        ::RedrawWindow(hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        COLORREF clrScreen = WindowPixel(hWnd, rcAfter.Width() * 2 / 3, y);
        const CExtBitmap& bmp = CFrameSkinAccess::Bitmap(*pSkin);
        COLORREF clrSkin = bmp.GetPixelColor(bmp.GetSize().cx / 2, y);
        EXPECT_TRUE(Near(clrScreen, clrSkin, 24)) << std::hex << clrScreen << " " << clrSkin;
        EXPECT_NE(clrScreen, clrLast);
        clrLast = clrScreen;
    }
    pFrame->DestroyWindow();
}

namespace {
// The widths a window is given while hooked.
class SizeSink : public CExtHookSink
{
public:
    std::vector<int> m_widths;
    bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam) override
    {
        if (message == WM_WINDOWPOSCHANGED) {
            const WINDOWPOS* pWP = (const WINDOWPOS*)lParam;
            if ((pWP->flags & SWP_NOSIZE) == 0)
                m_widths.push_back(pWP->cx);
        }
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    }
};
} // namespace

// Rebuilt for a theme that draws no frame, a top-level window shown normally is sized one pixel wider and
// back, so that the platform's frame settles; it ends where it was.
TEST_F(FrameReapply, PlainFrameIsSizedOnePixelWiderAndBack)
{
    CReapplyFrame* pFrame = new CReapplyFrame; // deletes itself when destroyed
    ASSERT_TRUE(pFrame->CreateFrame());
    ASSERT_FALSE(pFrame->IsNcFrameSkinned());
    CRect rcBefore;
    pFrame->GetWindowRect(&rcBefore);
    SizeSink sink;
    ASSERT_TRUE(sink.SetupHookWndSink(pFrame->GetSafeHwnd()));
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerXP));
    afxtest::PumpUntil([&] { return sink.m_widths.size() >= 2; }, 2000);
    afxtest::PumpFor(50);
    EXPECT_NE(std::find(sink.m_widths.begin(), sink.m_widths.end(), rcBefore.Width() + 1), sink.m_widths.end());
    CRect rcAfter;
    pFrame->GetWindowRect(&rcAfter);
    EXPECT_EQ(rcAfter, rcBefore);
    sink.RemoveAllWndHooks();
    pFrame->DestroyWindow();
}

// The platform's caption, drawn again once the frame no longer has a skin,
// shows the active state the frame has: a frame activated while it had a
// skin does not come back with a grey caption.
TEST_F(FrameReapply, PlainCaptionAfterTheSkinShowsTheFramesActiveState)
{
    CReapplyFrame* pFrame = new CReapplyFrame; // deletes itself when destroyed
    ASSERT_TRUE(pFrame->CreateFrame());
    HWND hWnd = pFrame->GetSafeHwnd();
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), _T("other"), WS_POPUP | WS_VISIBLE | WS_CAPTION,
                               CRect(500, 400, 700, 500), NULL, 0));
    auto activate = [](HWND h) {
        ::SetForegroundWindow(h);
        ::SetActiveWindow(h);
        return afxtest::PumpUntil([&] { return ::GetActiveWindow() == h; }, 5000);
    };
    auto captionPixel = [&] {
        ::RedrawWindow(hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        afxtest::PumpFor(50);
        CRect rc;
        pFrame->GetWindowRect(&rc);
        return WindowPixel(hWnd, rc.Width() * 2 / 3,
                           ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2);
    };
    ASSERT_TRUE(activate(hWnd));
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerOffice2010_R2_Black));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return pFrame->IsNcFrameSkinned(); }, 5000));
    // Away and back while the skin draws the caption.
    ASSERT_TRUE(activate(other.GetSafeHwnd()));
    ASSERT_TRUE(activate(hWnd));
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerXP));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !pFrame->IsNcFrameSkinned(); }, 5000));
    afxtest::PumpFor(100);
    const COLORREF clrActive = captionPixel();
    ASSERT_TRUE(activate(other.GetSafeHwnd()));
    const COLORREF clrInactive = captionPixel();
    ASSERT_TRUE(activate(hWnd));
    EXPECT_EQ(captionPixel(), clrActive);
    EXPECT_NE(clrActive, clrInactive) << std::hex << clrActive;
    other.DestroyWindow();
    pFrame->DestroyWindow();
}

namespace {
// Whether a visible cover (a "Static" popup owned by the frame, at its window
// rectangle) is up while the frame takes its new borders.
class CoverSink : public CExtHookSink
{
public:
    int m_nCalcSize = 0;
    int m_nCovered = 0;
    bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam) override
    {
        if (message == WM_NCCALCSIZE) {
            ++m_nCalcSize;
            m_hWndFrame = hWnd;
            m_bFound = false;
            ::EnumThreadWindows(::GetCurrentThreadId(), &CoverSink::Check, (LPARAM)this);
            if (m_bFound)
                ++m_nCovered;
        }
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    }

private:
    HWND m_hWndFrame = NULL;
    bool m_bFound = false;
    static BOOL CALLBACK Check(HWND hWnd, LPARAM lParam)
    {
        auto* pThis = (CoverSink*)lParam;
        char szClass[16] = "";
        ::GetClassName(hWnd, szClass, sizeof(szClass));
        if (lstrcmpi(szClass, "Static") != 0 || ::GetWindow(hWnd, GW_OWNER) != pThis->m_hWndFrame
            || !::IsWindowVisible(hWnd))
            return TRUE;
        CRect rcCover, rcFrame;
        ::GetWindowRect(hWnd, &rcCover);
        ::GetWindowRect(pThis->m_hWndFrame, &rcFrame);
        if (rcCover.left == rcFrame.left && rcCover.top == rcFrame.top && rcCover.bottom == rcFrame.bottom)
            pThis->m_bFound = true;
        return TRUE;
    }
};
} // namespace

// A visible top-level frame is covered while it changes; the cover takes no
// activation and is gone afterwards. (The frame keeps the style it had when
// it was set up: a window taken over while shown.)
TEST_F(FrameReapply, FrameIsCoveredWhileItChanges)
{
    HWND hWnd = ::CreateWindowEx(0, AfxRegisterWndClass(0), _T("Covered"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 80,
                                 300, 200, NULL, NULL, ::GetModuleHandle(NULL), NULL);
    ASSERT_TRUE(hWnd != NULL);
    CExtNCW<CWnd> frame;
    ASSERT_TRUE(frame.SubclassWindow(hWnd));
    ::SetForegroundWindow(hWnd);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetActiveWindow() == hWnd; }, 5000));
    CExtNcFrameImpl* pFrame = &frame;
    CoverSink sink;
    ASSERT_TRUE(sink.SetupHookWndSink(hWnd));
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerOffice2007_R2_LunaBlue));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return pFrame->IsNcFrameSkinned(); }, 5000));
    afxtest::PumpFor(50);
    EXPECT_GT(sink.m_nCalcSize, 0);
    EXPECT_GT(sink.m_nCovered, 0);
    EXPECT_EQ(::GetActiveWindow(), hWnd);
    HWND hWndLeft = ::GetWindow(hWnd, GW_ENABLEDPOPUP);
    EXPECT_TRUE(hWndLeft == NULL || hWndLeft == hWnd);
    bool bCoverLeft = false;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            char szClass[16] = "";
            ::GetClassName(h, szClass, sizeof(szClass));
            if (lstrcmpi(szClass, "Static") == 0 && ::GetWindow(h, GW_OWNER) != NULL)
                *(bool*)l = true;
            return TRUE;
        },
        (LPARAM)&bCoverLeft);
    EXPECT_FALSE(bCoverLeft);
    sink.RemoveAllWndHooks();
    frame.DestroyWindow();
}

// A window shown normally is sized at its normal rectangle on the screen:
// Windows gives that rectangle relative to the work area (task bar at the top
// or on the left), Wine on the screen, tool windows always on the screen.
TEST(FramePlacement, NormalRectangleOnTheScreen)
{
    MONITORINFO mi = {sizeof(mi)};
    mi.rcMonitor = {0, 0, 1280, 1024};
    mi.rcWork = {30, 40, 1280, 1024};
    struct Case
    {
        RECT rcNormal;
        RECT rcWindow;
        bool bToolWindow;
        RECT rcWanted;
    };
    const Case cases[] = {
        {{30, 20, 430, 280}, {60, 60, 460, 320}, false, {60, 60, 460, 320}}, // workspace coordinates
        {{60, 60, 460, 320}, {60, 60, 460, 320}, false, {60, 60, 460, 320}}, // already on the screen
        {{30, 20, 430, 280}, {90, 90, 300, 200}, false, {60, 60, 460, 320}}, // window elsewhere (snapped)
        {{60, 60, 460, 320}, {90, 90, 300, 200}, true, {60, 60, 460, 320}},  // tool window: screen
    };
    for (const Case& c : cases) {
        WINDOWPLACEMENT wp = {sizeof(wp)};
        wp.showCmd = SW_SHOWNORMAL;
        wp.rcNormalPosition = c.rcNormal;
        EXPECT_EQ(CRect(CExtPmBridgeNC::NormalRectOnScreen(wp, c.rcWindow, mi, c.bToolWindow)), CRect(c.rcWanted))
            << c.rcNormal.left << "," << c.rcNormal.top << " tool " << c.bToolWindow;
    }
}
