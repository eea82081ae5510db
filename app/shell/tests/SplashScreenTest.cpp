// The splash screen in this process: fade steps, a second window of the
// class, closing by a click.
#include <afxwin.h>
#include "platform/afx/testing/afxtest.h"
#include "app/shell/SplashScreen.h"
#include "app/shell/ViewsHinweis.h"
#include "views/ViewsHinweis.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

struct GdiPlus
{
    ULONG_PTR nToken = 0;
    GdiPlus()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&nToken, &input, NULL);
    }
    ~GdiPlus() { Gdiplus::GdiplusShutdown(nToken); }
};

TEST(SplashScreenTest, FadeInRaisesTheAlphaByTwentyOnePerStep)
{
    CDWordArray steps;
    CSplashScreen::FadeInSteps(300, 25, steps);
    std::vector<DWORD> expected = {0, 21, 42, 63, 84, 105, 126, 147, 168, 189, 210, 231, 252, 255};
    ASSERT_EQ((size_t)steps.GetSize(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(steps[(INT_PTR)i], expected[i]) << i;
    // A step as long as the fade: one step from 0 to 255.
    CSplashScreen::FadeInSteps(25, 25, steps);
    ASSERT_EQ(steps.GetSize(), 2);
    EXPECT_EQ(steps[1], 255u);
}

// Counts the fade's pauses with the alpha each one shows.
class PauseCountingSplash : public CSplashScreen
{
public:
    std::vector<BYTE> pauses;
    void ForgetUpdateLayeredWindow() { m_pfnUpdateLayeredWindow = NULL; }

protected:
    void FadePause(UINT nStep) override
    {
        EXPECT_EQ(nStep, 25u);
        pauses.push_back(GetAlpha());
    }
};

// Every step of a fade waits, with or without a picture; without
// UpdateLayeredWindow nothing is shown, and only the fade-out waits.
TEST(SplashScreenTest, FadesPauseForEveryStep)
{
    GdiPlus gdiplus;
    Gdiplus::Bitmap picture(80, 40, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&picture);
        g.Clear(Gdiplus::Color(255, 200, 40, 40));
    }
    const std::vector<BYTE> fadeIn = {21, 42, 63, 84, 105, 126, 147, 168, 189, 210, 231, 252};
    const std::vector<BYTE> fadeOut = {234, 213, 192, 171, 150, 129, 108, 87, 66, 45, 24, 3};
    struct Case
    {
        bool bPicture, bUpdateLayered;
        std::vector<BYTE> showPauses, hidePauses;
        bool bVisible;
    };
    const Case cases[] = {
        {true, true, fadeIn, fadeOut, true},
        {false, true, fadeIn, fadeOut, true},
        {true, false, {}, fadeOut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "picture " << c.bPicture << ", UpdateLayeredWindow " << c.bUpdateLayered);
        PauseCountingSplash splash;
        if (!c.bUpdateLayered)
            splash.ForgetUpdateLayeredWindow();
        // (The class may be registered already: the shadow flag makes the window anyway.)
        ASSERT_TRUE(splash.Create(NULL, 0,
                                  CSplashScreen::SPLASH_SHADOW | CSplashScreen::SPLASH_FADEIN
                                      | CSplashScreen::SPLASH_FADEOUT | CSplashScreen::SPLASH_CENTER_SCREEN));
        splash.SetBitmap(c.bPicture ? &picture : NULL);
        splash.AddText(NULL, Gdiplus::RectF(4, 20, 72, 16), Gdiplus::Color(255, 255, 255, 255), "Start", 0);
        splash.Show();
        EXPECT_EQ(splash.pauses, c.showPauses);
        EXPECT_EQ(splash.GetAlpha(), 255);
        HWND hSplash = splash.GetSafeHwnd();
        EXPECT_EQ(::IsWindowVisible(hSplash) != FALSE, c.bVisible);
        splash.pauses.clear();
        splash.Hide();
        EXPECT_EQ(splash.pauses, c.hidePauses);
        EXPECT_FALSE(::IsWindow(hSplash));
    }
}

TEST(SplashScreenTest, SecondWindowNeedsTheShadowFlagWhileTheClassExists)
{
    CSplashScreen first, second, third;
    // The first registers the class (or finds it registered: the shadow flag makes it anyway).
    ASSERT_TRUE(first.Create(NULL, 0, CSplashScreen::SPLASH_SHADOW));
    EXPECT_FALSE(second.Create(NULL, 0, CSplashScreen::SPLASH_CENTER_SCREEN));
    EXPECT_TRUE(third.Create(NULL, 0, CSplashScreen::SPLASH_SHADOW));
    EXPECT_TRUE(::IsWindow(third.GetSafeHwnd()));
}

TEST(SplashScreenTest, ClickClosesItAndTextsFollowTheStartUp)
{
    GdiPlus gdiplus;
    Gdiplus::Bitmap picture(120, 60, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&picture);
        g.Clear(Gdiplus::Color(255, 30, 60, 120));
    }
    CSplashScreen splash;
    splash.SetFadeTimes(50, 50, 25);
    ASSERT_TRUE(splash.Create(NULL, 0,
                              CSplashScreen::SPLASH_SHADOW | CSplashScreen::SPLASH_FADEIN
                                  | CSplashScreen::SPLASH_CENTER_SCREEN | CSplashScreen::SPLASH_CLOSE_ON_INPUT));
    splash.SetBitmap(&picture);
    splash.AddText(NULL, Gdiplus::RectF(4, 40, 112, 16), Gdiplus::Color(255, 255, 255, 255), "Start", 0);
    splash.SetText(0, "Fertig", TRUE);
    splash.SetText(5, "ignored", TRUE);
    EXPECT_EQ(splash.GetTextCount(), 1);
    EXPECT_EQ(splash.GetText(0), "Fertig");
    splash.Show();
    HWND hSplash = splash.GetSafeHwnd();
    ASSERT_TRUE(::IsWindowVisible(hSplash));
    EXPECT_EQ(splash.GetAlpha(), 255);
    CRect rc;
    ::GetWindowRect(hSplash, &rc);
    EXPECT_EQ(rc.Width(), 120);
    EXPECT_EQ(rc.left, (::GetSystemMetrics(SM_CXFULLSCREEN) - 120) / 2);
    ::PostMessageA(hSplash, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSplash); }));
    EXPECT_EQ(splash.GetTextCount(), 0);
}

// A splash whose drawing calls are recorded: the alpha, place and size of
// each, and the picture it hands over (read from the source DC).
class RecordingSplash : public CSplashScreen
{
public:
    struct Drawing
    {
        BYTE nAlpha;
        CPoint pt;
        CSize size;
        BYTE nFormat;
        DWORD dwFlags;
    };
    RecordingSplash()
    {
        s_pfnReal = m_pfnUpdateLayeredWindow;
        m_pfnUpdateLayeredWindow = Record;
    }
    static std::vector<Drawing> s_drawings;
    // The last drawn picture, pixel (x, y) as COLORREF.
    static std::vector<COLORREF> s_pixels;
    static SIZE s_sizePixels;
    static decltype(m_pfnUpdateLayeredWindow) s_pfnReal;
    const _STRUCT_TEXT_RECT& Item(int n) const { return *m_aTexts[n]; }
    COLORREF Pixel(int x, int y) const { return s_pixels[(size_t)y * s_sizePixels.cx + x]; }

private:
    static BOOL WINAPI Record(HWND hWnd, HDC hdcDst, POINT* ppt, SIZE* psize, HDC hdcSrc, POINT* pptSrc, COLORREF cr,
                              BLENDFUNCTION* pBlend, DWORD dwFlags)
    {
        s_drawings.push_back({pBlend->SourceConstantAlpha, *ppt, *psize, pBlend->AlphaFormat, dwFlags});
        s_sizePixels = *psize;
        s_pixels.assign((size_t)psize->cx * psize->cy, 0);
        for (int y = 0; y < psize->cy; y++)
            for (int x = 0; x < psize->cx; x++)
                s_pixels[(size_t)y * psize->cx + x] = ::GetPixel(hdcSrc, x, y);
        return s_pfnReal(hWnd, hdcDst, ppt, psize, hdcSrc, pptSrc, cr, pBlend, dwFlags);
    }
};
std::vector<RecordingSplash::Drawing> RecordingSplash::s_drawings;
std::vector<COLORREF> RecordingSplash::s_pixels;
SIZE RecordingSplash::s_sizePixels = {};
decltype(RecordingSplash::s_pfnReal) RecordingSplash::s_pfnReal = nullptr;

std::vector<int> Alphas()
{
    std::vector<int> v;
    for (const RecordingSplash::Drawing& d : RecordingSplash::s_drawings)
        v.push_back(d.nAlpha);
    return v;
}

// A picture of one colour.
std::unique_ptr<Gdiplus::Bitmap> Picture(int cx, int cy, const Gdiplus::Color& color)
{
    std::unique_ptr<Gdiplus::Bitmap> p(new Gdiplus::Bitmap(cx, cy, PixelFormat32bppARGB));
    Gdiplus::Graphics g(p.get());
    g.Clear(color);
    return p;
}

// Showing and hiding draw the alpha steps of the fade times; a splash made
// again after a fade-out shows at full strength without a fade-in.
TEST(SplashScreenTest, ShowAndHideDrawTheFadesAlphaSteps)
{
    GdiPlus gdiplus;
    auto picture = Picture(40, 30, Gdiplus::Color(255, 30, 60, 120));
    struct Case
    {
        DWORD dwFlags;
        UINT nFadeIn, nFadeOut, nStep;
        std::vector<int> show, hide;
    };
    const std::vector<int> in21 = {0, 21, 42, 63, 84, 105, 126, 147, 168, 189, 210, 231, 252, 255};
    const std::vector<int> out21 = {234, 213, 192, 171, 150, 129, 108, 87, 66, 45, 24, 3, 0};
    const Case cases[] = {
        // 60 / 5 gives the 300 / 25 steps of the start-up in a fifth of the time.
        {CSplashScreen::SPLASH_FADEIN | CSplashScreen::SPLASH_FADEOUT, 60, 60, 5, in21, out21},
        {CSplashScreen::SPLASH_FADEIN | CSplashScreen::SPLASH_FADEOUT, 50, 50, 25, {0, 127, 254, 255}, {128, 1, 0}},
        {CSplashScreen::SPLASH_FADEIN, 50, 50, 25, {0, 127, 254, 255}, {}},
        {CSplashScreen::SPLASH_FADEOUT, 50, 50, 25, {255}, {128, 1, 0}},
        {0, 50, 50, 25, {255}, {}},
    };
    RecordingSplash splash;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwFlags);
        SCOPED_TRACE(c.nFadeIn);
        // Made again after the hide of the case before: the class exists, the shadow flag makes it.
        ASSERT_TRUE(splash.Create(NULL, 0, c.dwFlags | CSplashScreen::SPLASH_SHADOW));
        splash.SetFadeTimes(c.nFadeIn, c.nFadeOut, c.nStep);
        splash.SetBitmap(picture.get());
        RecordingSplash::s_drawings.clear();
        splash.Show();
        EXPECT_EQ(Alphas(), c.show);
        EXPECT_EQ(splash.GetAlpha(), 255);
        EXPECT_TRUE(::IsWindowVisible(splash.GetSafeHwnd()));
        for (const RecordingSplash::Drawing& d : RecordingSplash::s_drawings) {
            EXPECT_EQ(d.nFormat, AC_SRC_ALPHA);
            EXPECT_EQ(d.dwFlags, (DWORD)ULW_ALPHA);
            EXPECT_EQ(d.size, CSize(40, 30));
        }
        RecordingSplash::s_drawings.clear();
        splash.Hide();
        EXPECT_EQ(Alphas(), c.hide);
        EXPECT_EQ(splash.GetSafeHwnd(), nullptr);
    }
}

// The picture's size is the window's; flag 8 centres it in the screen's
// full-screen client area, flag 0x10 on the parent's window (also when both
// are given), neither leaves it where it was made.
TEST(SplashScreenTest, SetBitmapPlacesThePictureByTheCentringFlags)
{
    GdiPlus gdiplus;
    auto picture = Picture(90, 50, Gdiplus::Color(255, 200, 200, 200));
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, CRect(130, 70, 430, 270),
                                NULL, 0));
    const CPoint ptScreen((::GetSystemMetrics(SM_CXFULLSCREEN) - 90) / 2, (::GetSystemMetrics(SM_CYFULLSCREEN) - 50) / 2);
    const CPoint ptParent(130 + (300 - 90) / 2, 70 + (200 - 50) / 2);
    struct Case
    {
        DWORD dwFlags;
        bool bParent;
        CPoint pt;
    };
    const Case cases[] = {
        {CSplashScreen::SPLASH_CENTER_SCREEN, false, ptScreen},
        {CSplashScreen::SPLASH_CENTER_SCREEN, true, ptScreen},
        {CSplashScreen::SPLASH_CENTER_PARENT, true, ptParent},
        {CSplashScreen::SPLASH_CENTER_SCREEN | CSplashScreen::SPLASH_CENTER_PARENT, true, ptParent},
        {CSplashScreen::SPLASH_CENTER_SCREEN | CSplashScreen::SPLASH_CENTER_PARENT, false, ptScreen},
        {CSplashScreen::SPLASH_CENTER_PARENT, false, CPoint(0, 0)},
        {0, true, CPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dwFlags << (c.bParent ? " with parent" : ""));
        RecordingSplash splash;
        ASSERT_TRUE(splash.Create(c.bParent ? &parent : NULL, 0, c.dwFlags | CSplashScreen::SPLASH_SHADOW));
        EXPECT_EQ(::GetWindow(splash.GetSafeHwnd(), GW_OWNER), c.bParent ? parent.GetSafeHwnd() : NULL);
        RecordingSplash::s_drawings.clear();
        splash.SetBitmap(picture.get());
        EXPECT_FALSE(RecordingSplash::s_drawings.empty()) << "SetBitmap draws";
        splash.Show();
        ASSERT_FALSE(RecordingSplash::s_drawings.empty());
        EXPECT_EQ(RecordingSplash::s_drawings.back().pt, c.pt);
        EXPECT_EQ(RecordingSplash::s_drawings.back().size, CSize(90, 50));
        CRect rc;
        splash.GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(c.pt, CSize(90, 50)));
        splash.Hide();
    }
    parent.DestroyWindow();
}

// The class "SplashScreenClass": double clicks, save-bits and (with flag 4)
// the drop shadow, the arrow, the window colour; the window a layered,
// topmost tool window. While the class exists only flag 4 makes a window.
TEST(SplashScreenTest, ClassIsRegisteredWithTheShadowOnlyWhenAskedFor)
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    for (bool bShadow : {true, false}) {
        SCOPED_TRACE(bShadow ? "shadow" : "no shadow");
        // (Windows of the other tests are gone: the class can go too.)
        ::UnregisterClassA("SplashScreenClass", hInst);
        WNDCLASSA wc = {};
        ASSERT_FALSE(::GetClassInfoA(hInst, "SplashScreenClass", &wc));
        CSplashScreen first, second, third;
        ASSERT_TRUE(first.Create(NULL, 0, bShadow ? CSplashScreen::SPLASH_SHADOW : 0));
        HWND h = first.GetSafeHwnd();
        char szClass[64] = "";
        ::GetClassNameA(h, szClass, sizeof(szClass));
        EXPECT_STREQ(szClass, "SplashScreenClass");
        EXPECT_EQ((UINT)::GetClassLongA(h, GCL_STYLE),
                  (UINT)(CS_DBLCLKS | CS_SAVEBITS | (bShadow ? CS_DROPSHADOW : 0)));
        EXPECT_EQ((HCURSOR)::GetClassLongPtrA(h, GCLP_HCURSOR), ::LoadCursor(NULL, IDC_ARROW));
        EXPECT_EQ((HBRUSH)::GetClassLongPtrA(h, GCLP_HBRBACKGROUND), (HBRUSH)(COLOR_WINDOW + 1));
        EXPECT_EQ((DWORD)::GetWindowLongA(h, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
                  (DWORD)(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
        EXPECT_EQ((DWORD)::GetWindowLongA(h, GWL_STYLE) & (WS_POPUP | WS_CHILD | WS_CAPTION), (DWORD)WS_POPUP);
        EXPECT_FALSE(::IsWindowVisible(h));
        EXPECT_FALSE(second.Create(NULL, 0, CSplashScreen::SPLASH_FADEIN | CSplashScreen::SPLASH_CENTER_SCREEN));
        EXPECT_EQ(second.GetSafeHwnd(), nullptr);
        EXPECT_TRUE(third.Create(NULL, 0, CSplashScreen::SPLASH_SHADOW | CSplashScreen::SPLASH_FADEIN));
        EXPECT_TRUE(::IsWindow(third.GetSafeHwnd()));
        // The class stays as the first made it.
        EXPECT_EQ((UINT)::GetClassLongA(third.GetSafeHwnd(), GCL_STYLE),
                  (UINT)(CS_DBLCLKS | CS_SAVEBITS | (bShadow ? CS_DROPSHADOW : 0)));
    }
}

// Text items: a copy of the given font or the default GUI font's face at
// 11 pixels; NULL text is empty. Drawn over the picture in their colour,
// centred vertically in their rectangle and aligned as given; the icon at
// (29, 35) in 48 x 48; the picture's own pixels elsewhere.
TEST(SplashScreenTest, TextItemsAndTheIconAreDrawnOnThePicture)
{
    GdiPlus gdiplus;
    auto picture = Picture(160, 120, Gdiplus::Color(255, 30, 60, 120));
    RecordingSplash splash;
    ASSERT_TRUE(splash.Create(NULL, 0, CSplashScreen::SPLASH_SHADOW));
    splash.SetBitmap(picture.get());

    Gdiplus::Font font(L"Tahoma", 18, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    splash.AddText(&font, Gdiplus::RectF(0, 0, 160, 30), Gdiplus::Color(255, 255, 255, 255), "MM", 0);
    splash.AddText(&font, Gdiplus::RectF(0, 90, 160, 30), Gdiplus::Color(255, 255, 255, 0), "MM", 2);
    splash.AddText(NULL, Gdiplus::RectF(0, 40, 10, 10), Gdiplus::Color(255, 0, 0, 0), NULL, 1);
    ASSERT_EQ(splash.GetTextCount(), 3);
    EXPECT_NE(splash.Item(0).pFont, &font) << "a copy";
    EXPECT_EQ(splash.Item(0).pFont->GetSize(), 18.0f);
    EXPECT_EQ(splash.Item(0).pFont->GetStyle(), Gdiplus::FontStyleBold);
    EXPECT_EQ(splash.Item(1).nAlignment, 2);
    EXPECT_EQ(splash.Item(2).strText, "");
    // The default font: the face of the default GUI font, 11 pixels, regular.
    LOGFONTA lf = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    WCHAR szWant[LF_FACESIZE] = L"";
    ::MultiByteToWideChar(CP_ACP, 0, lf.lfFaceName, -1, szWant, LF_FACESIZE);
    const Gdiplus::Font* pDefault = splash.Item(2).pFont;
    ASSERT_NE(pDefault, nullptr);
    Gdiplus::FontFamily family;
    pDefault->GetFamily(&family);
    WCHAR szFace[LF_FACESIZE] = L"";
    family.GetFamilyName(szFace);
    Gdiplus::FontFamily wantFamily(szWant);
    WCHAR szWantFace[LF_FACESIZE] = L"";
    wantFamily.GetFamilyName(szWantFace);
    EXPECT_EQ(std::wstring(szFace), std::wstring(szWantFace));
    EXPECT_EQ(pDefault->GetSize(), 11.0f);
    EXPECT_EQ(pDefault->GetUnit(), Gdiplus::UnitPixel);
    EXPECT_EQ(pDefault->GetStyle(), Gdiplus::FontStyleRegular);
    splash.SetDefaultFont(0);
    EXPECT_EQ(splash.Item(0).pFont->GetSize(), 11.0f);
    splash.AddText(&font, Gdiplus::RectF(0, 0, 160, 30), Gdiplus::Color(255, 255, 255, 255), "MM", 0);
    ASSERT_EQ(splash.GetTextCount(), 4);
    splash.SetText(0, "", FALSE);

    splash.Redraw();
    const std::vector<COLORREF> texts = RecordingSplash::s_pixels;
    // Where a colour lies: its columns and rows.
    auto bounds = [&](COLORREF c) {
        CRect rc(INT_MAX, INT_MAX, -1, -1);
        for (int y = 0; y < 120; y++)
            for (int x = 0; x < 160; x++)
                if (texts[(size_t)y * 160 + x] == c)
                    rc = CRect(std::min<int>(rc.left, x), std::min<int>(rc.top, y), std::max<int>(rc.right, x + 1),
                               std::max<int>(rc.bottom, y + 1));
        return rc;
    };
    const CRect rcWhite = bounds(RGB(255, 255, 255));
    const CRect rcYellow = bounds(RGB(255, 255, 0));
    ASSERT_GE(rcWhite.right, 0) << "no white text";
    ASSERT_GE(rcYellow.right, 0) << "no yellow text";
    // Near alignment: at the left; far alignment: at the right; each within its rectangle.
    EXPECT_LT(rcWhite.left, 10);
    EXPECT_LT(rcWhite.right, 80);
    EXPECT_GT(rcYellow.left, 80);
    EXPECT_GT(rcYellow.right, 150);
    EXPECT_GE(rcWhite.top, 0);
    EXPECT_LE(rcWhite.bottom, 30);
    EXPECT_GE(rcYellow.top, 90);
    EXPECT_LE(rcYellow.bottom, 120);
    // Centred vertically: as much room above the glyphs as below, give or take the font's descent.
    EXPECT_NEAR(rcWhite.top - 0, 30 - rcWhite.bottom, 4) << rcWhite.top << ".." << rcWhite.bottom;
    EXPECT_NEAR(rcYellow.top - 90, 120 - rcYellow.bottom, 4) << rcYellow.top << ".." << rcYellow.bottom;
    // Between the texts the picture's own colour.
    for (int x = 0; x < 160; x++)
        EXPECT_EQ(texts[(size_t)60 * 160 + x], RGB(30, 60, 120)) << x;

    // The icon changes pixels in its square only.
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    RecordingSplash::s_drawings.clear();
    splash.SetIcon(hIcon);
    ASSERT_EQ(RecordingSplash::s_drawings.size(), 1u) << "SetIcon draws";
    splash.Show();
    int nIcon = 0, nOutside = 0;
    for (int y = 0; y < 120; y++)
        for (int x = 0; x < 160; x++) {
            const bool bInside = x >= 29 && x < 29 + 48 && y >= 35 && y < 35 + 48;
            const bool bChanged = splash.Pixel(x, y) != texts[(size_t)y * 160 + x];
            nIcon += bInside && bChanged;
            nOutside += !bInside && bChanged;
        }
    EXPECT_GT(nIcon, 48 * 48 / 8);
    EXPECT_EQ(nOutside, 0);
    splash.Hide();
    EXPECT_EQ(splash.GetTextCount(), 0);
}

// A splash whose window could not be made drops its texts when hidden.
TEST(SplashScreenTest, HideWithoutWindowDropsTheTexts)
{
    GdiPlus gdiplus;
    CSplashScreen first, second;
    ASSERT_TRUE(first.Create(NULL, 0, CSplashScreen::SPLASH_SHADOW));
    ASSERT_FALSE(second.Create(NULL, 0, 0));
    second.AddText(NULL, Gdiplus::RectF(0, 0, 10, 10), Gdiplus::Color(255, 0, 0, 0), "Lade", 0);
    EXPECT_EQ(second.GetTextCount(), 1);
    second.Hide();
    EXPECT_EQ(second.GetTextCount(), 0);
}

// The views' notice window is a splash window centred on its parent that
// closes itself after its display time.
TEST(SplashScreenTest, ViewsNoticeWindowIsASplashOverTheParent)
{
    GdiPlus gdiplus;
    InstallViewHinweisHooks();
    ASSERT_NE(g_pfnViewHinweisZeigen, nullptr);
    ASSERT_NE(g_pfnViewScreenshotMail, nullptr);
    Gdiplus::Bitmap picture(367, 206, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&picture);
        g.Clear(Gdiplus::Color(255, 250, 250, 250));
    }
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(100, 80, 700, 580), NULL, 0));
    const VIEW_HINWEIS_TEXT texte[2] = {
        {24, TRUE, Gdiplus::RectF(80, 45, 250, 30), Gdiplus::Color(255, 0, 0, 0), "Ondrafix"},
        {12, FALSE, Gdiplus::RectF(18, 138, 320, 30), Gdiplus::Color(255, 0, 0, 0), ""},
    };
    struct Fall
    {
        UINT nZeit;
        DWORD dwFlags;
    };
    for (const Fall& f : {Fall{0, 0x17}, Fall{300, 0x37}}) {
        const VIEW_HINWEIS h = {&parent, f.nZeit, f.dwFlags, 50, 50, 25, &picture, NULL, texte, 2};
        std::unique_ptr<CViewHinweisFenster> pFenster(g_pfnViewHinweisZeigen(h));
        ASSERT_NE(pFenster, nullptr);
        ASSERT_TRUE(pFenster->IsOffen());
        HWND hSplash = ::FindWindowA("SplashScreenClass", NULL);
        ASSERT_NE(hSplash, nullptr);
        EXPECT_TRUE(::IsWindowVisible(hSplash));
        CRect rc;
        ::GetWindowRect(hSplash, &rc);
        EXPECT_EQ(rc.Size(), CSize(367, 206));
        EXPECT_EQ(rc.left, 100 + (600 - 367) / 2);
        EXPECT_EQ(rc.top, 80 + (500 - 206) / 2);
        // (Line breaks reach the window as LF: GDI+ under Wine draws a CR as a box.)
        pFenster->SetText(1, "Teilnehmer 1 von 2\r\nKnoten 7", TRUE);
        EXPECT_EQ(static_cast<CSplashScreen*>(CWnd::FromHandlePermanent(hSplash))->GetText(1),
                  "Teilnehmer 1 von 2\nKnoten 7");
        if (f.nZeit != 0)
            EXPECT_TRUE(afxtest::PumpUntil([&] { return !pFenster->IsOffen(); }, 5000));
        else
            pFenster->Schliessen();
        EXPECT_FALSE(pFenster->IsOffen());
        EXPECT_FALSE(::IsWindow(hSplash));
    }
    parent.DestroyWindow();
}

} // namespace
