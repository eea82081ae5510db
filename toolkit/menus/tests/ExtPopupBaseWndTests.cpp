// The popup base window: construction, animation kinds and ticks, the pixel
// composition of the effects, message handling and the shadow window.
#include "toolkit/menus/ExtPopupBaseWnd.h"
#include "toolkit/menus/tests/MenuTestUtil.h"
#include <afxgdiscope.h>
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/DibCanvas.h"

#include <cstdlib>
#include <vector>

namespace {

const COLORREF CLR_CONTENT = RGB(0, 160, 80);
const COLORREF CLR_DESKTOP = RGB(40, 60, 220);
const COLORREF CLR_OWNER = RGB(200, 30, 30);

class CTestPopup : public CExtPopupBaseWnd
{
public:
    int m_nPaints = 0;
    int m_nFinished = 0;
    bool m_bLastBuffered = false;
    BYTE m_nPrintFlagsSeen = 0;
    bool m_bHosted = false;
    bool m_bCursorFixed = false;
    int m_nForceKind = 99; // 99: no change

    using CExtPopupBaseWnd::ComposeWorkImage;
    using CExtPopupBaseWnd::OnAnimationTimer;

    bool CreatePopup(int x, int y, int cx, int cy, bool bVisible = true)
    {
        return CreateEx(0, AfxRegisterWndClass(0), _T("popup"), WS_POPUP | (bVisible ? WS_VISIBLE : 0), x, y, cx, cy,
                        NULL, NULL)
               != FALSE;
    }
    void PaintContent(CDC& dc, bool bBuffered) override
    {
        ++m_nPaints;
        m_bLastBuffered = bBuffered;
        m_nPrintFlagsSeen = m_nPrintFlags;
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, CLR_CONTENT);
        // A combined popup shows its owner area in its own colour.
        if (IsCombined())
            dc.FillSolidRect(0, 0, 10, 10, CLR_OWNER);
    }
    void OnAnimationFinished() override
    {
        ++m_nFinished;
        CExtPopupBaseWnd::OnAnimationFinished();
    }
    void AdjustAnimationKind(int* pKind) override
    {
        if (m_nForceKind != 99)
            *pKind = m_nForceKind;
    }
    bool IsHostedMode() override { return m_bHosted; }
    bool IsCursorFixed() override { return m_bCursorFixed; }
    CRect m_rcContent{0, 0, 0, 0}; // empty: the client rectangle
    CRect GetContentRect() override
    {
        return m_rcContent.IsRectEmpty() ? CExtPopupBaseWnd::GetContentRect() : m_rcContent;
    }
};

std::vector<int> g_vSounds;
void RecordSound(int n)
{
    g_vSounds.push_back(n);
}

bool CompositionOn()
{
    return true;
}

// Pixel buffers handed to the composition (rows bottom-up as in the DIB sections).
struct Images
{
    int cx, cy;
    std::vector<RGBQUAD> back, fin, work;
    Images(int w, int h, RGBQUAD b, RGBQUAD f)
        : cx(w), cy(h), back(w * h, b), fin(w * h, f), work(w * h, RGBQUAD{0, 0, 0, 0})
    {}
    void Attach(CExtPopupBaseWnd& p)
    {
        p.m_pBitsBack = back.data();
        p.m_pBitsFinal = fin.data();
        p.m_pBitsWork = work.data();
    }
    const RGBQUAD& At(int x, int y) const { return work[(size_t)(cy - 1 - y) * cx + x]; }
    bool IsFinal(int x, int y) const { return At(x, y).rgbGreen == fin[0].rgbGreen; }
};

void Detach(CExtPopupBaseWnd& p)
{
    p.m_pBitsBack = p.m_pBitsFinal = p.m_pBitsWork = NULL;
}

} // namespace

TEST(ExtPopupBaseWnd, ConstructionDefaults)
{
    const int nBridges = g_PaintManager.GetBridgeCount();
    {
        CTestPopup p;
        EXPECT_EQ(g_PaintManager.GetBridgeCount(), nBridges + 1);
        EXPECT_EQ(p.m_nAnimKind, CExtPopupBaseWnd::g_nDefaultAnimation);
        EXPECT_EQ(p.m_nAnimKind, 0);
        EXPECT_TRUE(p.IsAnimationFinished());
        EXPECT_EQ(p.m_nContentWidth, 1);
        EXPECT_EQ(p.m_nContentHeight, 1);
        EXPECT_EQ(p.m_nPlaceFlags, 0);
        EXPECT_EQ(p.m_nAnimSound, 0);
        EXPECT_TRUE(::IsRectEmpty(&p.m_rcExclude));
        EXPECT_EQ(p.GetUserValue(), 0);
        p.m_lParamUser = 77;
        EXPECT_EQ(p.GetUserValue(), 0);
        p.m_bHasUserValue = 1;
        EXPECT_EQ(p.GetUserValue(), 77);
        EXPECT_FALSE(p.IsFadeOutAllowed());
    }
    EXPECT_EQ(g_PaintManager.GetBridgeCount(), nBridges);
}

// The four event-translation messages belong to every popup window, under
// the popup base's names.
TEST(ExtPopupBaseWnd, EventTranslationMessagesAreThePopupBasesOwn)
{
    struct Case
    {
        const UINT& nMsg;
        const char* name;
    } cases[] = {
        {CExtPopupBaseWnd::g_nMsgTranslateKeyboardEvent, "CExtPopupBaseWnd::g_nMsgTranslateKeyboardEvent"},
        {CExtPopupBaseWnd::g_nMsgTranslateMouseClickEvent, "CExtPopupBaseWnd::g_nMsgTranslateMouseClickEvent"},
        {CExtPopupBaseWnd::g_nMsgTranslateMouseMoveEvent, "CExtPopupBaseWnd::g_nMsgTranslateMouseMoveEvent"},
        {CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent, "CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.nMsg, 0u) << c.name;
        EXPECT_EQ(c.nMsg, ::RegisterWindowMessage(c.name)) << c.name;
    }
}

TEST(ExtPopupBaseWnd, PrepareAnimationNormalisesTheKind)
{
    struct Case
    {
        int nKind;
        int nExpected;
        bool bFinished;
    } cases[] = {
        {0, 0, true},    {-1, -1, false}, {-2, -2, false}, {4, 4, false},
        {10, 10, false}, {11, 0, true},   {-3, 0, true},   {2, 2, false},
    };
    CTestPopup p;
    for (const Case& k : cases) {
        p.m_nAnimKind = k.nKind;
        p.m_nAnimPercent = 55;
        p.PrepareAnimation();
        EXPECT_EQ(p.m_nAnimKind, k.nExpected) << k.nKind;
        EXPECT_EQ(p.IsAnimationFinished(), k.bFinished) << k.nKind;
        EXPECT_EQ(p.m_nAnimPercent, 0);
    }
    // Random never yields none or random again.
    srand(1);
    bool bSeen[11] = {};
    for (int i = 0; i < 300; ++i) {
        p.m_nAnimKind = 1;
        p.PrepareAnimation();
        ASSERT_GE(p.m_nAnimKind, 2);
        ASSERT_LE(p.m_nAnimKind, 10);
        bSeen[p.m_nAnimKind] = true;
    }
    EXPECT_TRUE(bSeen[4]);
    // The kind may be adjusted by the popup.
    p.m_nForceKind = -1;
    p.m_nAnimKind = 4;
    p.PrepareAnimation();
    EXPECT_EQ(p.m_nAnimKind, -1);
    // A popup menu in fade mode shows its content without effect; otherwise the kind stays.
    for (DWORD dwFlags : {(DWORD)0, (DWORD)CExtPopupMenuWnd::TPMX_FADE_OUT}) {
        CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
        pMenu->m_dwTrackFlags = dwFlags;
        pMenu->m_nAnimKind = CExtPopupBaseWnd::AT_FADE;
        pMenu->PrepareAnimation();
        EXPECT_EQ(pMenu->m_nAnimKind, dwFlags != 0 ? CExtPopupBaseWnd::AT_CONTENT_DISPLAY : CExtPopupBaseWnd::AT_FADE)
            << dwFlags;
        EXPECT_FALSE(pMenu->IsAnimationFinished());
        delete pMenu;
    }
}

TEST(ExtPopupBaseWnd, TicksRunTheEffectToItsEnd)
{
    CTestPopup p;
    ASSERT_TRUE(p.CreatePopup(300, 300, 60, 40));
    auto saved = CExtPopupBaseWnd::g_pfnRequestSound;
    CExtPopupBaseWnd::g_pfnRequestSound = RecordSound;
    g_vSounds.clear();

    p.m_nAnimKind = CExtPopupBaseWnd::AT_FADE;
    p.m_nAnimSound = 2;
    p.StartAnimation();
    EXPECT_FALSE(p.IsAnimationFinished());
    const int expected[5] = {20, 40, 60, 80, 100};
    for (int i = 0; i < 5; ++i) {
        p.SendMessage(WM_TIMER, CExtPopupBaseWnd::ID_TIMER_ANIMATION);
        EXPECT_EQ(p.m_nAnimPercent, expected[i]);
        EXPECT_EQ(p.m_nAnimPercentPrev, i == 0 ? 0 : expected[i - 1]);
        EXPECT_FALSE(p.IsAnimationFinished());
    }
    EXPECT_TRUE(g_vSounds.empty());
    // The sixth tick ends it: sound, kind back to the default, finish hook once, images freed.
    p.SendMessage(WM_TIMER, CExtPopupBaseWnd::ID_TIMER_ANIMATION);
    EXPECT_TRUE(p.IsAnimationFinished());
    EXPECT_EQ(p.m_nFinished, 1);
    EXPECT_EQ(p.m_nAnimKind, CExtPopupBaseWnd::g_nDefaultAnimation);
    EXPECT_EQ(p.m_nAnimSound, 0);
    ASSERT_EQ(g_vSounds.size(), 1u);
    EXPECT_EQ(g_vSounds[0], 2);
    EXPECT_TRUE(p.m_bmpFinal.GetSafeHandle() == NULL);
    p.SendMessage(WM_TIMER, CExtPopupBaseWnd::ID_TIMER_ANIMATION);
    EXPECT_EQ(p.m_nFinished, 1);

    // Kind -1 finishes at the first tick; in hosted mode no sound is played.
    g_vSounds.clear();
    p.m_bHosted = true;
    p.m_nAnimKind = CExtPopupBaseWnd::AT_CONTENT_DISPLAY;
    p.m_nAnimSound = 2;
    p.StartAnimation();
    EXPECT_FALSE(p.IsAnimationFinished());
    p.SendMessage(WM_TIMER, CExtPopupBaseWnd::ID_TIMER_ANIMATION);
    EXPECT_TRUE(p.IsAnimationFinished());
    EXPECT_EQ(p.m_nFinished, 2);
    EXPECT_TRUE(g_vSounds.empty());
    EXPECT_EQ(p.m_nAnimSound, 0);

    // Driven by the window's own 30 ms timer.
    p.m_nAnimKind = CExtPopupBaseWnd::AT_BOXES;
    p.StartAnimation();
    EXPECT_TRUE(afxtest::PumpUntil([&] { return p.IsAnimationFinished(); }, 5000));
    EXPECT_EQ(p.m_nFinished, 3);

    CExtPopupBaseWnd::g_pfnRequestSound = saved;
    p.DestroyWindow();
}

TEST(ExtPopupBaseWnd, FadeBlendsFinalOverBackground)
{
    CTestPopup p;
    Images img(8, 4, RGBQUAD{200, 0, 0, 0}, RGBQUAD{50, 200, 100, 0});
    img.Attach(p);
    p.m_nAnimKind = CExtPopupBaseWnd::AT_FADE;
    struct Case
    {
        int P;
        BYTE b, g, r;
    } cases[] = {{0, 200, 0, 0}, {40, (40 * 50 + 60 * 200) / 100, 80, 40}, {100, 50, 200, 100}};
    for (const Case& k : cases) {
        p.m_nAnimPercent = k.P;
        ASSERT_TRUE(p.ComposeWorkImage(img.cx, img.cy));
        EXPECT_EQ(img.At(3, 2).rgbBlue, k.b) << k.P;
        EXPECT_EQ(img.At(3, 2).rgbGreen, k.g) << k.P;
        EXPECT_EQ(img.At(3, 2).rgbRed, k.r) << k.P;
    }
    Detach(p);
}

TEST(ExtPopupBaseWnd, BoxesCirclesAndHoles)
{
    CTestPopup p;
    Images img(64, 64, RGBQUAD{0, 0, 0, 0}, RGBQUAD{0, 255, 0, 0});
    img.Attach(p);
    // Boxes at 50 %: row 0 of a cell takes columns 0..15 of the cell, row 20 the whole row.
    p.m_nAnimKind = CExtPopupBaseWnd::AT_BOXES;
    p.m_nAnimPercent = 50;
    ASSERT_TRUE(p.ComposeWorkImage(64, 64));
    EXPECT_TRUE(img.IsFinal(15, 0));
    EXPECT_FALSE(img.IsFinal(16, 0));
    EXPECT_TRUE(img.IsFinal(47, 32));
    EXPECT_FALSE(img.IsFinal(48, 32));
    EXPECT_TRUE(img.IsFinal(31, 20));
    EXPECT_TRUE(img.IsFinal(60, 52));
    // At 100 % every row is final.
    p.m_nAnimPercent = 100;
    ASSERT_TRUE(p.ComposeWorkImage(64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_TRUE(img.IsFinal(x, y)) << x << "," << y;

    // Circles at 50 %: radius 8 around each cell centre (16, 16).
    p.m_nAnimKind = CExtPopupBaseWnd::AT_CIRCLES;
    p.m_nAnimPercentPrev = 30;
    p.m_nAnimPercent = 50;
    ASSERT_TRUE(p.ComposeWorkImage(64, 64));
    EXPECT_TRUE(img.IsFinal(16, 16));
    EXPECT_TRUE(img.IsFinal(48, 23));
    EXPECT_FALSE(img.IsFinal(16, 24));
    EXPECT_FALSE(img.IsFinal(0, 0));
    // Holes at 50 %: the same radius, the outside and the circle line take the final image.
    p.m_nAnimKind = CExtPopupBaseWnd::AT_HOLES;
    ASSERT_TRUE(p.ComposeWorkImage(64, 64));
    EXPECT_FALSE(img.IsFinal(16, 16));
    EXPECT_FALSE(img.IsFinal(48, 23));
    EXPECT_TRUE(img.IsFinal(16, 24));
    EXPECT_TRUE(img.IsFinal(0, 0));
    // Nothing is drawn while the progress does not move.
    p.m_nAnimPercentPrev = 50;
    EXPECT_FALSE(p.ComposeWorkImage(64, 64));
    Detach(p);
}

TEST(ExtPopupBaseWnd, NoiseTakesFinalPixelsOnly)
{
    CTestPopup p;
    Images img(32, 32, RGBQUAD{9, 9, 9, 0}, RGBQUAD{0, 255, 0, 0});
    img.Attach(p);
    p.m_nAnimKind = CExtPopupBaseWnd::AT_NOISE;
    p.m_nAnimPercentPrev = p.m_nAnimPercent = 20;
    EXPECT_FALSE(p.ComposeWorkImage(32, 32));
    p.m_nAnimPercentPrev = 20;
    p.m_nAnimPercent = 40;
    srand(7);
    ASSERT_TRUE(p.ComposeWorkImage(32, 32));
    // d = 20: a pixel is taken when 11 < rand() % 20, 8 chances in 20; the others stay black.
    int nTaken = 0;
    for (const RGBQUAD& q : img.work) {
        ASSERT_TRUE(q.rgbGreen == 255 || (q.rgbGreen == 0 && q.rgbBlue == 0));
        nTaken += q.rgbGreen == 255;
    }
    EXPECT_GT(nTaken, 1024 * 25 / 100);
    EXPECT_LT(nTaken, 1024 * 55 / 100);
    Detach(p);
}

// Frames through the window's own painting, with the desktop snapshot of a composed desktop as background.
TEST(ExtPopupBaseWnd, FramesAtChosenSteps)
{
    auto savedComposition = CExtPmBridge::g_pfnIsCompositionEnabled;
    CExtPmBridge::g_pfnIsCompositionEnabled = CompositionOn;
    if (!g_PaintManager.IsWinVistaOrLater())
        GTEST_SKIP() << "no composition on this system";
    const int W = 40, H = 40;
    CTestPopup p;
    ASSERT_TRUE(p.CreatePopup(320, 240, W, H, false));
    CClientDC dcScreen(NULL);
    CDC dc;
    CBitmap bmp;
    ASSERT_TRUE(dc.CreateCompatibleDC(&dcScreen));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dcScreen, W, H));
    CScopedSelect sel(dc, bmp.GetSafeHandle());
    auto Frame = [&](int nKind, int P) {
        p.m_nAnimKind = nKind;
        p.PrepareAnimation();
        p.m_bmpDesktop.DeleteObject();
        p.m_bmpDesktop.CreateCompatibleBitmap(&dcScreen, W, H);
        CDC dcDesk;
        dcDesk.CreateCompatibleDC(&dcScreen);
        {
            CScopedSelect desk(dcDesk, p.m_bmpDesktop.GetSafeHandle());
            dcDesk.FillSolidRect(0, 0, W, H, CLR_DESKTOP);
        }
        dc.FillSolidRect(0, 0, W, H, RGB(255, 255, 255));
        p.m_nAnimPercentPrev = 0;
        p.m_nAnimPercent = P;
        p.PaintAnimationFrame(dc);
    };
    // Fade at 40 %.
    Frame(CExtPopupBaseWnd::AT_FADE, 40);
    EXPECT_EQ(dc.GetPixel(20, 20),
              RGB((40 * 0 + 60 * 40) / 100, (40 * 160 + 60 * 60) / 100, (40 * 80 + 60 * 220) / 100));
    // Slide at 50 %: the final image moved up and left by half its size.
    Frame(CExtPopupBaseWnd::AT_SLIDE, 50);
    EXPECT_EQ(dc.GetPixel(5, 5), CLR_CONTENT);
    EXPECT_EQ(dc.GetPixel(25, 5), CLR_DESKTOP);
    EXPECT_EQ(dc.GetPixel(5, 25), CLR_DESKTOP);
    // Roll at 50 %: only vertically.
    Frame(CExtPopupBaseWnd::AT_ROLL, 50);
    EXPECT_EQ(dc.GetPixel(35, 5), CLR_CONTENT);
    EXPECT_EQ(dc.GetPixel(35, 25), CLR_DESKTOP);
    // Stretch at 50 %: a quarter of the area at the top-left corner; vertical stretch the full width.
    Frame(CExtPopupBaseWnd::AT_STRETCH, 50);
    EXPECT_EQ(dc.GetPixel(10, 10), CLR_CONTENT);
    EXPECT_EQ(dc.GetPixel(30, 10), CLR_DESKTOP);
    EXPECT_EQ(dc.GetPixel(10, 30), CLR_DESKTOP);
    Frame(CExtPopupBaseWnd::AT_STRETCH_V, 50);
    EXPECT_EQ(dc.GetPixel(35, 10), CLR_CONTENT);
    EXPECT_EQ(dc.GetPixel(35, 30), CLR_DESKTOP);
    // Above its owner (side 2): anchored at the bottom edge; the full stretch has its left edge at W * P / 100 - W.
    p.m_nCombineSide = 2;
    Frame(CExtPopupBaseWnd::AT_STRETCH, 80);
    EXPECT_EQ(dc.GetPixel(20, 35), CLR_CONTENT);
    EXPECT_EQ(dc.GetPixel(28, 35), CLR_DESKTOP);
    EXPECT_EQ(dc.GetPixel(20, 5), CLR_DESKTOP);
    Frame(CExtPopupBaseWnd::AT_STRETCH_V, 50);
    EXPECT_EQ(dc.GetPixel(35, 30), CLR_CONTENT);
    EXPECT_EQ(dc.GetPixel(35, 10), CLR_DESKTOP);
    p.m_nCombineSide = 0;
    // Expanding without items: the content rectangle is stretched to a height of H * P / 100.
    p.m_rcContent.SetRect(0, 0, W, 20);
    Frame(CExtPopupBaseWnd::AT_CONTENT_EXPAND, 50);
    EXPECT_EQ(dc.GetPixel(5, 15), CLR_CONTENT);
    EXPECT_EQ(dc.GetPixel(5, 25), CLR_DESKTOP);
    p.m_rcContent.SetRectEmpty();
    // Combined with its owner rectangle (at the top-left corner): the owner area is shown finished at once.
    p.m_nPlaceFlags = CExtPopupBaseWnd::PLACE_COMBINED;
    p.m_nCombineSide = 1;
    CRect rcWndNow;
    p.GetWindowRect(&rcWndNow);
    ::SetRect(&p.m_rcExclude, rcWndNow.left, rcWndNow.top, rcWndNow.left + 10, rcWndNow.top + 10);
    Frame(CExtPopupBaseWnd::AT_SLIDE, 20);
    EXPECT_EQ(dc.GetPixel(5, 5), CLR_OWNER);
    EXPECT_EQ(dc.GetPixel(15, 15), CLR_DESKTOP);
    Frame(CExtPopupBaseWnd::AT_BOXES, 0);
    EXPECT_EQ(dc.GetPixel(5, 5), CLR_OWNER);
    p.m_nPlaceFlags = 0;
    p.m_nCombineSide = 0;
    // Kind -1 shows the finished content.
    Frame(CExtPopupBaseWnd::AT_CONTENT_DISPLAY, 0);
    EXPECT_EQ(dc.GetPixel(30, 30), CLR_CONTENT);
    p.DestroyWindow();
    CExtPmBridge::g_pfnIsCompositionEnabled = savedComposition;
}

TEST(ExtPopupBaseWnd, MessageHandling)
{
    CTestPopup p;
    ASSERT_TRUE(p.CreatePopup(100, 100, 50, 30));
    afxtest::PumpFor(15);
    // WM_PRINTCLIENT paints the content buffered with the print flag set during the call.
    CClientDC dcScreen(NULL);
    CDC dc;
    CBitmap bmp;
    ASSERT_TRUE(dc.CreateCompatibleDC(&dcScreen));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dcScreen, 50, 30));
    CScopedSelect sel(dc, bmp.GetSafeHandle());
    const int nPaints = p.m_nPaints;
    EXPECT_EQ(p.SendMessage(WM_PRINTCLIENT, (WPARAM)dc.GetSafeHdc(), PRF_CLIENT), 0);
    EXPECT_EQ(p.m_nPaints, nPaints + 1);
    EXPECT_TRUE(p.m_bLastBuffered);
    EXPECT_EQ(p.m_nPrintFlagsSeen, CExtPopupBaseWnd::PRINT_SERVING);
    EXPECT_EQ(p.m_nPrintFlags, 0);
    EXPECT_EQ(dc.GetPixel(10, 10), CLR_CONTENT);

    EXPECT_EQ(p.SendMessage(WM_ERASEBKGND, (WPARAM)dcScreen.GetSafeHdc()), 1);
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    p.SendMessage(WM_SETFONT, (WPARAM)hFont, 0);
    EXPECT_EQ((HFONT)p.SendMessage(WM_GETFONT), hFont);
    EXPECT_EQ(p.m_hFont, hFont);

    // Activation by mouse: eaten unless hosted.
    EXPECT_EQ(p.SendMessage(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATEANDEAT);
    p.m_bHosted = true;
    EXPECT_EQ(p.SendMessage(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
    p.m_bHosted = false;
    p.m_bCursorFixed = true;
    EXPECT_EQ(p.SendMessage(WM_SETCURSOR, (WPARAM)p.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);

    // The delayed repaint paints through a client DC.
    const int nBefore = p.m_nPaints;
    p.PostDelayedRepaint();
    afxtest::PumpFor(15);
    EXPECT_EQ(p.m_nPaints, nBefore + 1);
    EXPECT_TRUE(p.m_bLastBuffered);

    // No non-client area.
    CRect rcWnd, rcClient;
    p.GetWindowRect(&rcWnd);
    p.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Width(), rcWnd.Width());
    EXPECT_EQ(rcClient.Height(), rcWnd.Height());
    EXPECT_EQ(p.GetContentRect(), rcClient);
    p.DestroyWindow();
}

TEST(ExtPopupBaseWnd, ShadowChoiceAndDestruction)
{
    CTestPopup p;
    const bool bSaved = CExtPopupBaseWnd::g_bMenuShadows;
    // A screen that blends layered windows gets the shadow window, one that does not the painted shadow.
    for (int nBlends : {0, 1}) {
        menutest::ScopedScreenBlends blends(nBlends);
        const bool bLayered = p.m_wndShadow.IsAvailable();
        EXPECT_EQ(bLayered, nBlends != 0 && g_PaintManager.m_pfnUpdateLayeredWindow != NULL);
        EXPECT_EQ(p.IsLayeredShadow(), bLayered);
        EXPECT_EQ(p.IsPaintedShadow(), !bLayered);
        EXPECT_EQ(p.GetShadowSize(), bLayered ? 0 : g_PaintManager->GetPopupMenuShadowSize());
        CExtPopupBaseWnd::g_bMenuShadows = false;
        EXPECT_FALSE(p.IsLayeredShadow());
        EXPECT_FALSE(p.IsPaintedShadow());
        EXPECT_EQ(p.GetShadowSize(), 0);
        CExtPopupBaseWnd::g_bMenuShadows = bSaved;
    }
    menutest::ScopedScreenBlends blends(1);
    if (!p.m_wndShadow.IsAvailable())
        GTEST_SKIP() << "no layered windows";
    ASSERT_TRUE(p.CreatePopup(150, 150, 80, 60));
    ASSERT_TRUE(p.m_wndShadow.Create(p.m_hWnd, 4));
    HWND hShadow = p.m_wndShadow.m_hWnd;
    EXPECT_TRUE(::IsWindow(hShadow));
    p.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hShadow));
    EXPECT_TRUE(p.m_wndShadow.m_hWnd == NULL);
}

// The dark Office schemes give light text to idle buttons on their dark bars;
// a button drawn for a popup window of any kind keeps the scheme's dark text.
TEST(ExtPopupBaseWnd, DarkSchemeButtonsOnPopupsKeepTheirTextColour)
{
    CTestPopup popup;
    CWnd plain;
    struct
    {
        CExtPaintManager* pm;
        CObject* source;
        COLORREF expected;
    } cases[] = {
        {new CExtPaintManagerOffice2007_R2_Obsidian, &plain, RGB(255, 255, 255)},
        {new CExtPaintManagerOffice2007_R2_Obsidian, &popup, (COLORREF)-1},
        {new CExtPaintManagerOffice2010_R2_Black, &plain, RGB(220, 220, 220)},
        {new CExtPaintManagerOffice2010_R2_Black, &popup, (COLORREF)-1},
    };
    for (const auto& k : cases) {
        g_PaintManager.InstallPaintManager(k.pm);
        afxtest::DibCanvas c(60, 24);
        CExtPaintManager::PushButtonPaintData_t data(k.source, true, CRect(0, 0, 60, 24), _T("OK"), NULL, false, false,
                                                     false, false, true, false, false, false, 9, NULL, false, 0, true);
        g_PaintManager->PaintPushButton(*CDC::FromHandle(c.hDC), data);
        EXPECT_EQ(data.textColorNormal, k.expected) << k.pm->GetRuntimeClass()->m_lpszClassName;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST(ExtPopupItemFocusTracker, CountsNestedGuardsPerPopup)
{
    CTestPopup a, b;
    EXPECT_FALSE(CExtPopupItemFocusTracker::IsPopupRegistered(&a));
    {
        CExtPopupItemFocusTracker t1(&a);
        EXPECT_TRUE(t1.IsRegistered());
        EXPECT_EQ(CExtPopupItemFocusTracker::GetLockCount(&a), 1);
        {
            CExtPopupItemFocusTracker t2(&a);
            CExtPopupItemFocusTracker t3(&b);
            EXPECT_EQ(CExtPopupItemFocusTracker::GetLockCount(&a), 2);
            EXPECT_EQ(CExtPopupItemFocusTracker::GetLockCount(&b), 1);
        }
        EXPECT_EQ(CExtPopupItemFocusTracker::GetLockCount(&a), 1);
        EXPECT_FALSE(CExtPopupItemFocusTracker::IsPopupRegistered(&b));
        // An extra unregistration removes the entry and goes no further.
        t1.Unregister();
        EXPECT_FALSE(t1.IsRegistered());
        t1.Unregister();
        EXPECT_EQ(CExtPopupItemFocusTracker::GetLockCount(&a), 0);
    }
    EXPECT_FALSE(CExtPopupItemFocusTracker::IsPopupRegistered(&a));
    EXPECT_EQ(CExtPopupItemFocusTracker::g_mapFocusLocks.GetCount(), 0);
}
