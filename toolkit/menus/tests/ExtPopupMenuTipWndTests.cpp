// The tip window: defaults, text, region and size, placement next to the
// owner rectangle and the cursor and at the work-area edges, the show delays
// and the hiding rules, painting, and one screenshot for review.
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include <afxgdiscope.h>
#include "toolkit/core/ExtThreadState.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/menus/tests/MenuTestUtil.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/afxtest.h"

#include <algorithm>
#include <string>
#include <thread>

namespace {

POINT g_ptCursor = {-1000, -1000};

// A tip that follows a scripted cursor (the real one belongs to the display all tests share).
class CTestTip : public CExtPopupMenuTipWnd
{
public:
    bool m_bAppSwitchSeen = false; // let WM_ACTIVATEAPP through (sent by the test itself)
    bool GetTipCursorPos(POINT& pt) override
    {
        pt = g_ptCursor;
        return true;
    }

protected:
    // Other programs on the shared display take the activation now and then.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATEAPP && !m_bAppSwitchSeen)
            return 0;
        return CExtPopupMenuTipWnd::WindowProc(message, wParam, lParam);
    }
};

struct Owner
{
    CWnd wnd;
    Owner()
    {
        EXPECT_TRUE(
            wnd.CreateEx(0, AfxRegisterWndClass(0), _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, NULL, NULL));
        // Let the display's focus events arrive now, not while a tip is shown.
        ::SetForegroundWindow(wnd.m_hWnd);
        afxtest::PumpFor(150);
    }
    ~Owner()
    {
        if (wnd.GetSafeHwnd() != NULL)
            wnd.DestroyWindow();
    }
};

RECT WorkAreaAt(const RECT& rc)
{
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    MonitorInfo_t mi;
    CExtPaintManager::GetMonitorAreasFromPoint(mi, pt);
    return mi.m_rcWorkArea;
}

SIZE TextSize(CExtPopupMenuTipWnd& tip, LPCTSTR lpsz)
{
    CClientDC dc(NULL);
    CFont* pFont = g_PaintManager->GetTipFont(&tip);
    HFONT hFont =
        pFont != NULL ? (HFONT)pFont->GetSafeHandle() : g_PaintManager->GetFont(CExtPaintManager::FONT_NORMAL);
    RECT rc = CExtPaintManager::CalcTextRect(dc, lpsz, hFont, DT_LEFT | DT_TOP);
    SIZE sz = {rc.right - rc.left, rc.bottom - rc.top};
    return sz;
}

CRect WindowRect(CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
}

class TipWnd : public ::testing::Test
{
protected:
    void SetUp() override { g_ptCursor = {-1000, -1000}; }
    void TearDown() override { CExtPopupMenuTipWnd::g_bTipsEnabled = true; }
};

} // namespace

TEST_F(TipWnd, DefaultsAndText)
{
    const int nTips = (int)CExtPopupMenuTipWnd::g_listAllTips.GetCount();
    {
        CExtPopupMenuTipWnd tip;
        EXPECT_EQ((int)CExtPopupMenuTipWnd::g_listAllTips.GetCount(), nTips + 1);
        EXPECT_EQ(tip.m_nQuickShowDelay, 20);
        EXPECT_EQ(tip.m_nShowDelay, 500);
        EXPECT_EQ(tip.m_nShape, CExtPopupMenuTipWnd::ETS_BALLOON);
        EXPECT_EQ(tip.m_nShadowSize, -1);
        EXPECT_EQ(tip.m_nRectMarginX, 3);
        EXPECT_EQ(tip.m_nRectMarginY, 2);
        EXPECT_EQ(tip.m_nBalloonMarginX, 12);
        EXPECT_EQ(tip.m_nBalloonMarginY, 10);
        EXPECT_EQ(tip.m_nAnchorInset, 12);
        EXPECT_EQ(tip.m_nCursorGap, 13);
        EXPECT_EQ(tip.m_nAlpha, 255);
        EXPECT_EQ(tip.m_ptFixedCenter.x, -32767);
        EXPECT_EQ(tip.m_nAnimKind, 0);
        EXPECT_TRUE(tip.IsAnimationFinished());
        // The built-in icon is there.
        EXPECT_FALSE(tip.m_icon.IsEmpty());
        EXPECT_EQ(tip.m_icon.GetSize().cx, 16);

        tip.SetText(_T("  Schlie\xDF"
                       "en \t"));
        EXPECT_STREQ((LPCTSTR)tip.GetText(), "Schlie\xDF"
                                             "en");
        tip.SetText(NULL);
        EXPECT_STREQ((LPCTSTR)tip.GetText(), "");
        tip.SetShape(5);
        EXPECT_EQ(tip.GetShape(), 5);

        // A changed shadow size forgets the painted shadow; the same size keeps it.
        tip.m_shadow.m_bmpBackRight.CreateBitmap(2, 2, 1, 32, NULL);
        tip.SetShadowSize(-1);
        EXPECT_TRUE(tip.m_shadow.m_bmpBackRight.GetSafeHandle() != NULL);
        tip.SetShadowSize(2);
        EXPECT_TRUE(tip.m_shadow.m_bmpBackRight.GetSafeHandle() == NULL);
        EXPECT_EQ(tip.GetShadowSize(), 2);
    }
    EXPECT_EQ((int)CExtPopupMenuTipWnd::g_listAllTips.GetCount(), nTips);
}

TEST_F(TipWnd, EffectiveShadowSize)
{
    CExtPopupMenuTipWnd tip;
    // Without the shadow window the tip paints its own shadow.
    FARPROC saved = g_PaintManager.m_pfnUpdateLayeredWindow;
    g_PaintManager.m_pfnUpdateLayeredWindow = NULL;
    EXPECT_EQ(tip.GetEffectiveShadowSize(), g_PaintManager->GetMenuTipShadowSize());
    tip.SetShadowSize(0);
    EXPECT_EQ(tip.GetEffectiveShadowSize(), 0);
    tip.SetShadowSize(5);
    EXPECT_EQ(tip.GetEffectiveShadowSize(), 5);
    g_PaintManager.m_pfnUpdateLayeredWindow = saved;
    menutest::ScopedScreenBlends blends(1);
    if (tip.m_wndShadow.IsAvailable()) {
        EXPECT_EQ(tip.GetEffectiveShadowSize(), 0);
    }
}

TEST_F(TipWnd, ShapeZeroOrTipsOffShowNothing)
{
    Owner owner;
    CTestTip tip;
    RECT rc = {300, 300, 340, 320};
    tip.SetText(_T("Text"));
    tip.SetShape(0);
    EXPECT_TRUE(tip.Show(&owner.wnd, rc, true));
    EXPECT_TRUE(tip.GetSafeHwnd() == NULL);
    tip.SetShape(4);
    CExtPopupMenuTipWnd::g_bTipsEnabled = false;
    EXPECT_TRUE(tip.Show(&owner.wnd, rc, true));
    EXPECT_TRUE(tip.GetSafeHwnd() == NULL);
    CExtPopupMenuTipWnd::g_bTipsEnabled = true;
    EXPECT_TRUE(tip.Show(&owner.wnd, rc, true));
    ASSERT_TRUE(tip.GetSafeHwnd() != NULL);
    EXPECT_TRUE(tip.IsWindowVisible());
    // Shape 0 hides a visible tip.
    tip.SetShape(0);
    RECT rc2 = {400, 300, 440, 320};
    EXPECT_TRUE(tip.Show(&owner.wnd, rc2, true));
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(TipWnd, WindowCreation)
{
    Owner owner;
    CTestTip tip;
    tip.SetShape(4);
    tip.SetText(_T("Tip"));
    RECT rcInverted = {340, 320, 300, 300};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcInverted));
    ASSERT_TRUE(tip.GetSafeHwnd() != NULL);
    char szClass[64] = {};
    ::GetClassNameA(tip.m_hWnd, szClass, sizeof(szClass));
    EXPECT_EQ(std::string(szClass).rfind("Lumbra-", 0), 0u);
    EXPECT_EQ(::GetWindow(tip.m_hWnd, GW_OWNER), owner.wnd.m_hWnd);
    EXPECT_NE(tip.GetExStyle() & WS_EX_TOPMOST, 0u);
    EXPECT_EQ(tip.GetStyle() & ~WS_VISIBLE & ~WS_DISABLED, 0x86000000u);
    EXPECT_EQ(CRect(tip.m_rcExclude), CRect(300, 300, 340, 320));
    EXPECT_EQ(tip.m_hWndLastOwner, owner.wnd.m_hWnd);
    EXPECT_FALSE(tip.IsWindowVisible());
    // Another owner window: a new window.
    Owner owner2;
    HWND hOld = tip.m_hWnd;
    RECT rc2 = {100, 100, 120, 120};
    ASSERT_TRUE(tip.Show(&owner2.wnd, rc2, true));
    EXPECT_FALSE(::IsWindow(hOld));
    EXPECT_EQ(::GetWindow(tip.m_hWnd, GW_OWNER), owner2.wnd.m_hWnd);
    // Hide empties the owner rectangle and stops the watch timers.
    tip.Hide();
    EXPECT_TRUE(::IsRectEmpty(&tip.m_rcExclude));
    EXPECT_TRUE(tip.m_hWndLastOwner == NULL);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(TipWnd, ShowDelays)
{
    Owner owner;
    CTestTip tip;
    tip.SetShape(4);
    tip.SetText(_T("Delay"));
    tip.m_nTipFlags = CExtPopupMenuTipWnd::TIP_KEEP_OUTSIDE;
    tip.m_timeLastShow = 0;
    RECT rcA = {300, 300, 340, 320};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcA));
    afxtest::PumpFor(250);
    EXPECT_FALSE(tip.IsWindowVisible());
    // The same rectangle again does not restart the delay.
    ASSERT_TRUE(tip.Show(&owner.wnd, rcA));
    // Shown about 250 ms later (a restarted delay would take 500 ms).
    EXPECT_TRUE(afxtest::PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }, 420));
    // A new rectangle while the tip is visible: hidden at once, shown again after the quick delay.
    RECT rcB = {360, 300, 400, 320};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcB));
    EXPECT_FALSE(tip.IsWindowVisible());
    afxtest::PumpFor(200);
    EXPECT_TRUE(tip.IsWindowVisible());
    // Within a second of the last hide a hidden tip also counts as quick.
    tip.Hide();
    RECT rcC = {420, 300, 460, 320};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcC));
    afxtest::PumpFor(200);
    EXPECT_TRUE(tip.IsWindowVisible());
    // Long after the last show the normal delay applies.
    tip.Hide();
    tip.m_timeLastShow = 0;
    ASSERT_TRUE(tip.Show(&owner.wnd, rcA));
    afxtest::PumpFor(200);
    EXPECT_FALSE(tip.IsWindowVisible());
    tip.Hide();
}

TEST_F(TipWnd, HidesWhenTheCursorLeavesOrTheApplicationIsLeft)
{
    Owner owner;
    CTestTip tip;
    tip.SetShape(4);
    tip.SetText(_T("Leave"));
    RECT rc = {300, 300, 340, 320};
    g_ptCursor = {310, 310};
    ASSERT_TRUE(tip.Show(&owner.wnd, rc, true));
    afxtest::PumpFor(450);
    EXPECT_TRUE(tip.IsWindowVisible());
    g_ptCursor = {500, 500};
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !tip.IsWindowVisible(); }, 1000));
    EXPECT_TRUE(::IsRectEmpty(&tip.m_rcExclude));
    // With the keep flag the tip stays.
    tip.m_nTipFlags = CExtPopupMenuTipWnd::TIP_KEEP_OUTSIDE;
    ASSERT_TRUE(tip.Show(&owner.wnd, rc, true));
    afxtest::PumpFor(450);
    EXPECT_TRUE(tip.IsWindowVisible());
    // Switching applications, either way, hides it at once.
    tip.m_bAppSwitchSeen = true;
    for (BOOL bActive : {FALSE, TRUE}) {
        ASSERT_TRUE(tip.Show(&owner.wnd, bActive ? RECT{300, 300, 340, 321} : rc, true));
        afxtest::PumpFor(50);
        ASSERT_TRUE(tip.IsWindowVisible());
        tip.SendMessage(WM_ACTIVATEAPP, bActive, 0);
        EXPECT_FALSE(tip.IsWindowVisible()) << bActive;
    }
}

TEST_F(TipWnd, RectangleSizeWithAndWithoutIcon)
{
    Owner owner;
    CTestTip tip;
    tip.SetText(_T("Maximieren"));
    const SIZE szText = TextSize(tip, _T("Maximieren"));
    const int s = tip.GetEffectiveShadowSize();
    RECT rc = {300, 300, 340, 320};
    tip.SetShape(4);
    ASSERT_TRUE(tip.Show(&owner.wnd, rc, true));
    CRect r4 = WindowRect(tip);
    EXPECT_EQ(r4.Width(), szText.cx + 2 * 3 + s);
    EXPECT_EQ(r4.Height(), szText.cy + 2 * 2 + s);
    // Shape 3 with the built-in icon: wider by gap and icon, at least the icon high.
    tip.SetShape(3);
    RECT rc2 = {300, 300, 341, 320};
    ASSERT_TRUE(tip.Show(&owner.wnd, rc2, true));
    CRect r3 = WindowRect(tip);
    EXPECT_EQ(r3.Width(), szText.cx + 5 + 16 + 2 * 3 + s);
    EXPECT_EQ(r3.Height(), std::max((int)szText.cy, 16) + 2 * 2 + s);
    // Without an icon shape 3 is as large as shape 4.
    tip.SetIcon(NULL);
    RECT rc3 = {300, 300, 342, 320};
    ASSERT_TRUE(tip.Show(&owner.wnd, rc3, true));
    EXPECT_EQ(WindowRect(tip).Width(), r4.Width());
}

TEST_F(TipWnd, RectanglePlacement)
{
    Owner owner;
    CTestTip tip;
    tip.SetText(_T("Schlie\xDF"
                   "en"));
    RECT rcMid = {300, 300, 340, 320};
    const RECT work = WorkAreaAt(rcMid);
    const int cxOwner = 40;
    // Shape 4, cursor outside the owner: below the owner at its centre.
    tip.SetShape(4);
    ASSERT_TRUE(tip.Show(&owner.wnd, rcMid, true));
    CRect r = WindowRect(tip);
    EXPECT_EQ(r.left, 320);
    EXPECT_EQ(r.top, 320 + 13);
    // Shape 6: above the owner.
    tip.SetShape(6);
    RECT rcMid2 = {300, 300, 340, 321};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcMid2, true));
    r = WindowRect(tip);
    EXPECT_EQ(r.left, 320);
    EXPECT_EQ(r.bottom, 300 - 3);
    // Shape 4 with the cursor in the owner: at the cursor, below the cursor image (never above the owner's bottom).
    tip.SetShape(4);
    g_ptCursor = {310, 305};
    RECT rcMid3 = {300, 300, 340, 322};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcMid3, true));
    r = WindowRect(tip);
    const int nCursor = CExtPopupMenuTipWnd::GetArrowCursorHeight();
    if (nCursor > 0) {
        EXPECT_EQ(r.left, 310);
        EXPECT_EQ(r.top, std::max(305 + nCursor, 322));
    }
    g_ptCursor = {-1000, -1000};
    // At the right edge of the work area: flipped to the left of the owner, then kept inside.
    RECT rcRight = {work.right - 30, 300, work.right - 10, 320};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcRight, true));
    r = WindowRect(tip);
    EXPECT_NE(tip.m_nPlaceFlags2 & CExtPopupMenuTipWnd::FLIP_H, 0);
    EXPECT_EQ(r.left, std::max((int)work.left, (int)(work.right - 20 - 20 - r.Width())));
    EXPECT_LE(r.right, work.right);
    // At the bottom edge: above the owner.
    RECT rcBottom = {300, work.bottom - 20, 340, work.bottom - 2};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcBottom, true));
    r = WindowRect(tip);
    EXPECT_NE(tip.m_nPlaceFlags2 & CExtPopupMenuTipWnd::FLIP_V, 0);
    EXPECT_EQ(r.bottom, work.bottom - 20 - 13);
    // Shape 6 at the top edge: below the owner.
    tip.SetShape(6);
    RECT rcTop = {300, work.top + 2, 340, work.top + 20};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcTop, true));
    r = WindowRect(tip);
    EXPECT_EQ(r.top, work.top + 20 + 13);
    // A near-left owner keeps the tip inside the work area.
    tip.SetShape(4);
    RECT rcLeft = {work.left - 30, 300, work.left + 2, 320};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcLeft, true));
    EXPECT_GE(WindowRect(tip).left, work.left);
    (void)cxOwner;
    // The fixed centre wins over every placement.
    tip.m_ptFixedCenter = {500, 400};
    RECT rcAny = {10, 10, 20, 20};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcAny, true));
    r = WindowRect(tip);
    EXPECT_EQ(r.left, 500 - r.Width() / 2);
    EXPECT_EQ(r.top, 400 - r.Height() / 2);
    tip.m_ptFixedCenter = {-32767, -32767};
    // The one-time anchor puts the tip at its bottom-left corner once.
    tip.m_rcAnchorOnce = {200, 150, 260, 170};
    RECT rcOther = {600, 400, 620, 420};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcOther, true));
    r = WindowRect(tip);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 170);
    EXPECT_TRUE(::IsRectEmpty(&tip.m_rcAnchorOnce));
}

TEST_F(TipWnd, BalloonPlacementAndFlips)
{
    Owner owner;
    CTestTip tip;
    tip.SetShape(2);
    tip.SetText(_T("Balloon"));
    const SIZE szText = TextSize(tip, _T("Balloon"));
    RECT rcMid = {400, 400, 460, 430};
    const RECT work = WorkAreaAt(rcMid);
    ASSERT_TRUE(tip.Show(&owner.wnd, rcMid, true));
    CRect r = WindowRect(tip);
    const int W = szText.cx + 24, H = szText.cy + 20;
    EXPECT_EQ(r.Width(), W);
    EXPECT_EQ(r.Height(), H + 25);
    EXPECT_EQ(tip.m_nPlaceFlags2, 0);
    // The pointer's tip touches the anchor 6 pixels inside the owner's top-left corner.
    EXPECT_EQ(r.left, 12 + 406 - W);
    EXPECT_EQ(r.top, 10 + 406 - (H + 25));
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(tip.m_hWnd, rgn), ERROR);
    EXPECT_TRUE(rgn.PtInRegion(W - 13, H + 10)); // inside the pointer
    EXPECT_FALSE(rgn.PtInRegion(2, H + 10));     // below the body, left of the pointer
    // Near the left edge of the work area: the pointer is on the left.
    RECT rcLeft = {work.left + 2, 400, work.left + 40, 430};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcLeft, true));
    EXPECT_EQ(tip.m_nPlaceFlags2, CExtPopupMenuTipWnd::FLIP_H);
    r = WindowRect(tip);
    EXPECT_EQ(r.left + 12, work.left + 40 - 6);
    rgn.SetRectRgn(0, 0, 0, 0);
    ::GetWindowRgn(tip.m_hWnd, rgn);
    EXPECT_TRUE(rgn.PtInRegion(13, H + 10));
    // Near the top: below the owner, pointing up.
    RECT rcTop = {400, work.top + 2, 460, work.top + 30};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcTop, true));
    EXPECT_EQ(tip.m_nPlaceFlags2, CExtPopupMenuTipWnd::FLIP_V);
    r = WindowRect(tip);
    EXPECT_EQ(r.top + 10, work.top + 30 - 6);
    EXPECT_GT(r.bottom, work.top + 30);
    // An owner reaching from the top down to the bottom: flipped below it, the
    // balloon is moved back into the work area.
    RECT rcTall = {400, work.top + 2, 460, work.bottom - 4};
    ASSERT_TRUE(tip.Show(&owner.wnd, rcTall, true));
    EXPECT_EQ(tip.m_nPlaceFlags2, CExtPopupMenuTipWnd::FLIP_V);
    r = WindowRect(tip);
    EXPECT_EQ(r.bottom, work.bottom);
}

namespace {
// Records the tip-region hook and cuts the region's right half.
class CTipRegionPM : public CExtPaintManager
{
public:
    int m_nCalls = 0;
    RECT m_rc = {};
    bool m_bLayered = true;
    void ExcludeRegionCorners(HRGN hRgn, const RECT& rc, bool bLayeredShadow, int) override
    {
        ++m_nCalls;
        m_rc = rc;
        m_bLayered = bLayeredShadow;
        HRGN hHalf = ::CreateRectRgn(rc.left, rc.top, (rc.left + rc.right) / 2, rc.bottom);
        ::CombineRgn(hRgn, hRgn, hHalf, RGN_AND);
        ::DeleteObject(hHalf);
    }
};
} // namespace

// The theme may change the region of a rectangular tip, not of a balloon.
TEST_F(TipWnd, TheThemeMayChangeARectangularTipsRegion)
{
    menutest::ScopedScreenBlends blends(0); // no layered shadow window
    CTipRegionPM* pPM = new CTipRegionPM;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
    {
        Owner owner;
        CTestTip tip;
        tip.SetText(_T("Rechteck"));
        tip.SetShape(4);
        const RECT rcOwner = {300, 300, 360, 330};
        ASSERT_TRUE(tip.Show(&owner.wnd, rcOwner, true));
        EXPECT_EQ(pPM->m_nCalls, 1);
        EXPECT_FALSE(pPM->m_bLayered);
        CRect r = WindowRect(tip);
        EXPECT_EQ(CRect(pPM->m_rc), CRect(0, 0, r.Width(), r.Height()));
        CRgn rgn;
        rgn.CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(tip.m_hWnd, rgn), ERROR);
        EXPECT_TRUE(rgn.PtInRegion(2, 2));
        EXPECT_FALSE(rgn.PtInRegion(r.Width() - 2, 2));
        tip.SetShape(2);
        ASSERT_TRUE(tip.Show(&owner.wnd, RECT{300, 300, 360, 331}, true));
        EXPECT_EQ(pPM->m_nCalls, 1);
        tip.Hide();
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// A rectangular tip in a skinned theme loses its four corner pixels (the
// bottom-right one stays where a layered shadow shows); the classic theme
// keeps them.
TEST_F(TipWnd, ASkinnedThemeCutsTheCornersOfARectangularTip)
{
    const struct
    {
        CRuntimeClass* pTheme;
        int nBlends;
        bool bCut, bCutBottomRight;
    } cases[] = {{RUNTIME_CLASS(CExtPaintManager), 0, false, false},
                 {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), 0, true, true},
                 {RUNTIME_CLASS(CExtPaintManagerOffice2010_R1), 0, true, true},
                 {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), 1, true, false}};
    for (const auto& c : cases) {
        menutest::ScopedScreenBlends blends(c.nBlends);
        ASSERT_TRUE(g_PaintManager.InstallPaintManager((CExtPaintManager*)c.pTheme->CreateObject()));
        {
            Owner owner;
            CTestTip tip;
            tip.SetText(_T("Rechteck"));
            tip.SetShape(4);
            ASSERT_TRUE(tip.Show(&owner.wnd, RECT{300, 300, 360, 330}, true));
            const CRect r = WindowRect(tip);
            CRgn rgn;
            rgn.CreateRectRgn(0, 0, 0, 0);
            ASSERT_NE(::GetWindowRgn(tip.m_hWnd, rgn), ERROR) << c.pTheme->m_lpszClassName;
            const char* name = c.pTheme->m_lpszClassName;
            EXPECT_NE(rgn.PtInRegion(0, 0), c.bCut) << name << c.nBlends;
            EXPECT_NE(rgn.PtInRegion(r.Width() - 1, 0), c.bCut) << name << c.nBlends;
            EXPECT_NE(rgn.PtInRegion(0, r.Height() - 1), c.bCut) << name << c.nBlends;
            EXPECT_NE(rgn.PtInRegion(r.Width() - 1, r.Height() - 1), c.bCutBottomRight) << name << c.nBlends;
            EXPECT_TRUE(rgn.PtInRegion(1, 1)) << name << c.nBlends;
            tip.Hide();
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST_F(TipWnd, PaintsTextOnTheInfoBackground)
{
    Owner owner;
    CTestTip tip;
    tip.SetShape(4);
    tip.SetShadowSize(0);
    tip.SetText(_T("WWWW"));
    RECT rc = {300, 300, 340, 320};
    ASSERT_TRUE(tip.Show(&owner.wnd, rc, true));
    CRect rcClient;
    tip.GetClientRect(&rcClient);
    CClientDC dcScreen(NULL);
    CDC dc;
    CBitmap bmp;
    ASSERT_TRUE(dc.CreateCompatibleDC(&dcScreen));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dcScreen, rcClient.Width(), rcClient.Height()));
    CScopedSelect sel(dc, bmp.GetSafeHandle());
    tip.SendMessage(WM_PRINTCLIENT, (WPARAM)dc.GetSafeHdc(), PRF_CLIENT);
    const COLORREF clrBk = ::GetSysColor(COLOR_INFOBK);
    const COLORREF clrFrame = g_PaintManager->GetColor(COLOR_3DDKSHADOW);
    EXPECT_EQ(dc.GetPixel(0, 0), clrFrame);
    EXPECT_EQ(dc.GetPixel(rcClient.right - 1, rcClient.bottom - 1), clrFrame);
    EXPECT_EQ(dc.GetPixel(1, 1), clrBk);
    // Some text pixels in the tip text colour (the theme's, or colour 23 when it gives none).
    COLORREF clrText = g_PaintManager->GetTipTextColor(&tip);
    if (clrText == (COLORREF)-1)
        clrText = g_PaintManager->GetColor(COLOR_INFOTEXT, &tip);
    int nText = 0;
    for (int y = 0; y < rcClient.Height(); ++y)
        for (int x = 0; x < rcClient.Width(); ++x)
            nText += dc.GetPixel(x, y) == clrText;
    EXPECT_GT(nText, 10);
}

namespace {

// A theme that only notes what the tip asks of its background painter.
class CTipBackgroundPM : public CExtPaintManager
{
public:
    int m_nCalls = 0;
    bool m_bHighlighted = false;
    LPARAM m_lParam = -1;
    bool PaintTipBkgnd(CDC&, const RECT&, bool bHighlighted, CObject*, LPARAM lParam) override
    {
        ++m_nCalls;
        m_bHighlighted = bHighlighted;
        m_lParam = lParam;
        return false;
    }
};

} // namespace

// The tip tells the theme's background painter whether it is highlighted
// (it has a shadow) in the flag; the caller's value stays 0. The base theme
// gives no text colour of its own, and the tip's text takes colour 23.
TEST_F(TipWnd, TellsTheBackgroundPainterWhetherItIsHighlighted)
{
    CTipBackgroundPM* pPM = new CTipBackgroundPM;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
    EXPECT_EQ(pPM->GetTipTextColor(NULL), (COLORREF)-1);
    Owner owner;
    for (int nShadow : {0, 4}) {
        SCOPED_TRACE(nShadow);
        CTestTip tip;
        tip.SetShape(4);
        tip.SetShadowSize(nShadow);
        tip.SetText(_T("WWWW"));
        RECT rc = {300, 300, 340, 320};
        ASSERT_TRUE(tip.Show(&owner.wnd, rc, true));
        CRect rcClient;
        tip.GetClientRect(&rcClient);
        CClientDC dcScreen(NULL);
        CDC dc;
        CBitmap bmp;
        ASSERT_TRUE(dc.CreateCompatibleDC(&dcScreen));
        ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dcScreen, rcClient.Width(), rcClient.Height()));
        CScopedSelect sel(dc, bmp.GetSafeHandle());
        pPM->m_nCalls = 0;
        tip.SendMessage(WM_PRINTCLIENT, (WPARAM)dc.GetSafeHdc(), PRF_CLIENT);
        EXPECT_GT(pPM->m_nCalls, 0);
        EXPECT_EQ(pPM->m_bHighlighted, nShadow > 0);
        EXPECT_EQ(pPM->m_lParam, 0);
        int nText = 0;
        for (int y = 0; y < rcClient.Height(); ++y)
            for (int x = 0; x < rcClient.Width(); ++x)
                nText += dc.GetPixel(x, y) == pPM->GetColor(COLOR_INFOTEXT, &tip);
        EXPECT_GT(nText, 10);
        tip.Hide();
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
}

TEST_F(TipWnd, Screenshot)
{
    const char* dir = getenv("VELK_SHOT_DIR");
    if (dir == NULL)
        GTEST_SKIP() << "VELK_SHOT_DIR not set";
    // An owner window painted in the button face colour behind the tips.
    CWnd ownerWnd;
    ASSERT_TRUE(ownerWnd.CreateEx(0, AfxRegisterWndClass(0, NULL, ::GetSysColorBrush(COLOR_BTNFACE)), _T("owner"),
                                  WS_POPUP | WS_VISIBLE, 200, 200, 240, 160, NULL, NULL));
    struct Owner
    {
        CWnd& wnd;
    } owner{ownerWnd};
    ownerWnd.UpdateWindow();
    // Screen reads under Wine miss layered windows: the tips are shown as plain windows with painted shadows.
    const BYTE nSavedLayered = g_PaintManager.m_nLayeredFlags;
    FARPROC pfnSavedUpdate = g_PaintManager.m_pfnUpdateLayeredWindow;
    g_PaintManager.m_nLayeredFlags = 0;
    g_PaintManager.m_pfnUpdateLayeredWindow = NULL;
    CTestTip tip;
    tip.SetShape(3);
    tip.m_nTipFlags = CExtPopupMenuTipWnd::TIP_KEEP_OUTSIDE;
    tip.SetText(_T("Fenster schlie\xDF"
                   "en"));
    RECT rc = {250, 230, 290, 250};
    ASSERT_TRUE(tip.Show(&owner.wnd, rc, true));
    afxtest::PumpFor(300);
    CTestTip balloon;
    balloon.SetShape(1);
    balloon.m_nTipFlags = CExtPopupMenuTipWnd::TIP_KEEP_OUTSIDE;
    balloon.SetText(_T("Verbindung zum Ger\xE4t hergestellt"));
    RECT rcB = {330, 330, 380, 360};
    ASSERT_TRUE(balloon.Show(&owner.wnd, rcB, true));
    afxtest::PumpFor(300);
    CRect r1 = WindowRect(tip), r2 = WindowRect(balloon);
    CRect rcShot;
    rcShot.UnionRect(&r1, &r2);
    rcShot.InflateRect(10, 10);
    EXPECT_TRUE(afxtest::SaveScreenBmp(rcShot, rcShot.Width(), rcShot.Height(), std::string(dir) + "/popup_tip.bmp"));
    tip.Hide();
    balloon.Hide();
    g_PaintManager.m_nLayeredFlags = nSavedLayered;
    g_PaintManager.m_pfnUpdateLayeredWindow = pfnSavedUpdate;
    ownerWnd.DestroyWindow();
}

// The CAN monitors run UI threads of their own. Each thread has its own menu
// site, tip window and live menu and tip lists: a tip shown by one thread is
// never moved, hidden or deleted by another, whose menu ends meanwhile.
TEST_F(TipWnd, EachUiThreadHasItsOwnSiteTipAndLists)
{
    CExtPopupMenuTipWnd* pMine = g_PopupMenuSite.GetTipWnd();
    ASSERT_NE(pMine, nullptr);
    const INT_PTR nMenus = g_listPopupMenus.GetCount();
    CExtPopupMenuTipWnd* pOther = NULL;
    HWND hOtherTip = NULL;
    DWORD dwOther = 0;
    INT_PTR nOtherMenus = -1, nMenusWhileOther = -1;
    POSITION posTipHere = NULL;
    bool bOtherStillHas = false, bOtherWindowStays = false;
    HANDLE hShown = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    HANDLE hDone = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    std::thread other([&] {
        dwOther = ::GetCurrentThreadId();
        pOther = g_PopupMenuSite.GetTipWnd();
        CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
        nOtherMenus = g_listPopupMenus.GetCount();
        if (pOther != pMine) {
            pOther->SetText(_T("Spalte"));
            pOther->SetShape(CExtPopupMenuTipWnd::ETS_RECTANGLE_NO_ICON);
            RECT rc = {10, 10, 60, 30};
            pOther->Show(NULL, rc, true);
            hOtherTip = pOther->GetSafeHwnd();
        }
        ::SetEvent(hShown);
        afxtest::PumpUntil([&] { return ::WaitForSingleObject(hDone, 0) == WAIT_OBJECT_0; }, 10000);
        bOtherStillHas = g_PopupMenuSite.GetTipWnd() == pOther;
        bOtherWindowStays = hOtherTip != NULL && ::IsWindow(hOtherTip) && pOther->GetSafeHwnd() == hOtherTip;
        delete pMenu;
        g_PopupMenuSite.DestroyTipWnd();
    });
    EXPECT_EQ(::WaitForSingleObject(hShown, 10000), WAIT_OBJECT_0);
    EXPECT_NE(pOther, pMine);
    EXPECT_EQ(nOtherMenus, 1);
    nMenusWhileOther = g_listPopupMenus.GetCount();
    posTipHere = CExtPopupMenuTipWnd::g_listAllTips.Find(pOther);
    EXPECT_NE(hOtherTip, nullptr);
    EXPECT_EQ(::GetWindowThreadProcessId(hOtherTip, NULL), dwOther);
    // A menu of this thread ends: its site closes this thread's tip only.
    if (pOther != pMine)
        g_PopupMenuSite.Done();
    ::SetEvent(hDone);
    other.join();
    ::CloseHandle(hShown);
    ::CloseHandle(hDone);
    EXPECT_EQ(nMenusWhileOther, nMenus);
    EXPECT_EQ(posTipHere, nullptr);
    EXPECT_TRUE(bOtherStillHas);
    EXPECT_TRUE(bOtherWindowStays);
    EXPECT_EQ(g_PopupMenuSite.m_pWndToolTip, nullptr);
}

// A CAN monitor thread's menu site, tip window, lists and empty icon go when
// the thread ends; the main thread's stay.
TEST_F(TipWnd, AnEndedUiThreadFreesItsSiteAndLists)
{
    CExtPopupMenuTipWnd* pMine = g_PopupMenuSite.GetTipWnd();
    ASSERT_NE(pMine, nullptr);
    const LONG nBefore = ExtLiveThreadObjects();
    for (int nRound = 0; nRound < 3; ++nRound) {
        LONG nWhileRunning = 0;
        CWinThread* pThread = AfxBeginThread(
            [](LPVOID p) -> UINT {
                // What a monitor thread makes when it shows a menu with a tip.
                CExtPopupMenuTipWnd* pTip = g_PopupMenuSite.GetTipWnd();
                delete new CExtPopupMenuWnd;
                ExtEmptyCmdIcon();
                if (pTip != NULL) {
                    pTip->SetText(_T("Spalte"));
                    RECT rc = {10, 10, 60, 30};
                    pTip->Show(NULL, rc, true);
                }
                *static_cast<LONG*>(p) = ExtLiveThreadObjects();
                g_PopupMenuSite.DestroyTipWnd();
                return 0;
            },
            &nWhileRunning, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(pThread, nullptr);
        pThread->m_bAutoDelete = FALSE;
        pThread->ResumeThread();
        EXPECT_EQ(::WaitForSingleObject(pThread->m_hThread, 10000), WAIT_OBJECT_0);
        delete pThread;
        EXPECT_GE(nWhileRunning, nBefore + 4);
        EXPECT_EQ(ExtLiveThreadObjects(), nBefore) << "round " << nRound;
    }
    EXPECT_EQ(g_PopupMenuSite.GetTipWnd(), pMine);
}
