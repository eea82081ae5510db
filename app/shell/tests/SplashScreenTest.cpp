// The splash screen in this process: fade steps, a second window of the
// class, closing by a click.
#include <afxwin.h>
#include "platform/afx/testing/afxtest.h"
#include "app/shell/SplashScreen.h"
#include "app/shell/ViewsHinweis.h"
#include "views/ViewsHinweis.h"

#include <memory>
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

// A fade pauses only while it draws something: with a picture and
// UpdateLayeredWindow every step runs, else neither fade waits.
TEST(SplashScreenTest, FadesPauseOnlyWhenTheyDrawAPicture)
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
        {false, true, {}, {}, false},
        {true, false, {}, {}, false},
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
