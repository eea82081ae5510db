// Animation sites and clients on real windows, and the mouse-capture interface.
#include "toolkit/core/ExtAnimation.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "platform/afx/testing/afxtest.h"

#include <afxwin.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Uses the system's own Static class, so no window class has to be registered. The popup has no
// owner that would take it down, so each test destroys its window itself.
HWND MakePopup(int x = 0, int cx = 120, int cy = 60)
{
    return ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, x, 0, cx, cy, NULL, NULL, NULL, NULL);
}

// A site on a window handed in by the test; a NULL handle makes a site without a window. It keeps
// the ids of the stopped timers, which lets a test tell a client leaving a shared timer from the
// end of that timer.
class TestSite : public CExtAnimationSite
{
public:
    explicit TestSite(HWND hWnd) : m_hWnd(hWnd) {}
    ~TestSite() override { m_hWnd = NULL; }
    HWND GetAnimationSiteWindow() const override { return m_hWnd; }
    void OnAnimationTimerStopped(UINT nId) override { m_stopped.push_back(nId); }
    HWND m_hWnd;
    std::vector<UINT> m_stopped;
};

// A client whose owner answers the parameters itself: its own, unless set.
class TestClient : public CExtAnimationClient
{
public:
    TestClient(CExtAnimationSite* pSite, int nStepCount = 5, int nStepTime = 40)
        : CExtAnimationClient(pSite, true, false, 0, nStepCount, nStepTime, NULL)
    {}
    const CExtAnimationParameters* m_pParams = NULL;
    // With NULL the client falls back on the step count and time given to its constructor; a set
    // pointer wins over them.
    const CExtAnimationParameters* GetAnimationParameters(int) override { return m_pParams; }
    int m_nCaptures = 0;
    COLORREF m_clrCapture = RGB(255, 0, 0);
    const RECT* m_pPaintRect = NULL; // where the capture is painted (null: the whole area)
    // Paints one flat colour, so a captured frame shows by its pixels which call filled it, and
    // counts the calls.
    void PaintForAnimationCapture(CDC* pDC, const RECT* pRect, bool, int) override
    {
        ++m_nCaptures;
        HBRUSH hBrush = ::CreateSolidBrush(m_clrCapture);
        ::FillRect(pDC->GetSafeHdc(), m_pPaintRect != NULL ? m_pPaintRect : pRect, hBrush);
        ::DeleteObject(hBrush);
    }
};

// Fills the old look (false) and the new look (true) directly, without a capture. The function has
// to be void for the ASSERT macros, and a failed one leaves only this function: the calling test
// goes on.
void SetFrames(CExtAnimationClient& c, COLORREF clrFrom, COLORREF clrTo, const RECT& rc)
{
    SIZE sz = {rc.right - rc.left, rc.bottom - rc.top};
    ASSERT_TRUE(c.GetAnimationFrame(false).CreateSolidColor(clrFrom, sz));
    ASSERT_TRUE(c.GetAnimationFrame(true).CreateSolidColor(clrTo, sz));
    c.SetAnimationRect(&rc);
}

// A 32-bit memory surface filled with one colour.
struct Surface
{
    HDC m_hDC;
    HBITMAP m_hBmp;
    // The DC's first bitmap, selected back at the end because a bitmap can't be deleted while it
    // is selected.
    HGDIOBJ m_hOld;
    DWORD* m_pBits;
    int m_cx;
    Surface(int cx, int cy, COLORREF clr) : m_cx(cx)
    {
        m_hDC = ::CreateCompatibleDC(NULL);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = cx;
        // A negative height stores the top row first, so Red can find a pixel at y * m_cx + x;
        // 32-bit rows have no padding.
        bi.bmiHeader.biHeight = -cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* pBits = NULL;
        m_hBmp = ::CreateDIBSection(m_hDC, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
        m_pBits = (DWORD*)pBits;
        m_hOld = ::SelectObject(m_hDC, m_hBmp);
        RECT rc = {0, 0, cx, cy};
        HBRUSH hBrush = ::CreateSolidBrush(clr);
        ::FillRect(m_hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
        ::GdiFlush();
    }
    ~Surface()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBmp);
        ::DeleteDC(m_hDC);
    }
    // GDI may hold drawing calls back in a batch, so they are flushed before the memory is read. A
    // DIB pixel has red in bits 16 to 23, unlike a COLORREF, which has it in the lowest byte.
    int Red(int x, int y) const
    {
        ::GdiFlush();
        return (int)((m_pBits[y * m_cx + x] >> 16) & 0xFF);
    }
};

} // namespace

// A timer belongs to a step time, not to a client: ids count up from 8700, so the two clients with
// 40 share 8700 and the one with 80 gets 8701. The site reports a timer as stopped only when its
// last client leaves.
TEST(AnimationSite, ClientsOfOneStepTimeShareATimer)
{
    HWND hWnd = MakePopup();
    TestSite site(hWnd);
    TestClient a(&site, 5, 40), b(&site, 5, 40), c(&site, 5, 80);
    // The constructor has already entered each client in its site; starting is a separate step.
    EXPECT_EQ(site.GetClientCount(), 3);
    ASSERT_TRUE(site.StartClientAnimation(&a, 1));
    ASSERT_TRUE(site.StartClientAnimation(&b, 1));
    ASSERT_TRUE(site.StartClientAnimation(&c, 1));
    EXPECT_EQ(site.GetClientTimerId(&a), 8700u);
    EXPECT_EQ(site.GetClientTimerId(&b), 8700u);
    EXPECT_EQ(site.GetClientTimerId(&c), 8701u);
    EXPECT_EQ(a.GetAnimationType(), 1);

    site.StopClientAnimation(&a);
    EXPECT_EQ(site.GetClientTimerId(&a), 0u);
    EXPECT_EQ(a.GetAnimationStep(), 5);  // jumps to the final look
    EXPECT_TRUE(site.m_stopped.empty()); // b still runs on 8700
    site.StopClientAnimation(&b);
    ASSERT_EQ(site.m_stopped.size(), 1u);
    EXPECT_EQ(site.m_stopped[0], 8700u);
    // The freed id is the lowest free one again.
    ASSERT_TRUE(site.StartClientAnimation(&a, 1));
    EXPECT_EQ(site.GetClientTimerId(&a), 8700u);
    ::DestroyWindow(hWnd);
}

// Without a window there is nothing to set a timer on, so starting, hooking and ticking all report
// failure instead of asserting.
TEST(AnimationSite, NoWindowNoTimer)
{
    TestSite site(NULL);
    TestClient a(&site);
    EXPECT_FALSE(site.StartClientAnimation(&a, 0));
    EXPECT_FALSE(site.StartClientAnimation(NULL, 0));
    EXPECT_FALSE(site.IsAnimationSiteActive());
    EXPECT_FALSE(site.InitAnimationSite(true));
    EXPECT_FALSE(site.OnAnimationTimer(8700));
}

// Step n of 5 mixes in (n + 1) / 5 of the new look. From black to white that makes 51 for step 0,
// 102 for step 1, 153 for step 2 and the full 255 for step 4, the last one painted. Step 5 equals
// the count and means finished.
TEST(AnimationClient, StepBlendsTheNewLookOverTheOld)
{
    HWND hWnd = MakePopup();
    TestSite site(hWnd);
    TestClient c(&site, 5, 40);
    RECT rc = {2, 2, 12, 12};
    SetFrames(c, RGB(0, 0, 0), RGB(255, 255, 255), rc);
    struct Case
    {
        int nStep;
        int nRed;
    } cases[] = {{0, 51}, {1, 102}, {2, 153}, {4, 255}};
    for (const Case& k : cases) {
        // Each case needs a fresh surface, since a step painted over the last one would hide a
        // wrong share. Blue has no red in it, so any red inside comes from the frames, and zero
        // outside shows nothing was painted there.
        Surface s(16, 16, RGB(0, 0, 255));
        CDC dc;
        dc.Attach(s.m_hDC);
        c.SetAnimationStep(k.nStep);
        EXPECT_TRUE(c.PaintAnimationStep(&dc)) << k.nStep;
        // A CDC deletes the DC it still holds when it goes; detaching leaves that to Surface,
        // which owns it.
        dc.Detach();
        EXPECT_NEAR(s.Red(5, 5), k.nRed, 1) << "step " << k.nStep;
        EXPECT_EQ(s.Red(0, 0), 0) << "outside the rectangle";
    }
    // Finished, locked or disabled: the owner paints.
    Surface s(16, 16, RGB(0, 0, 255));
    CDC dc;
    dc.Attach(s.m_hDC);
    c.SetAnimationStep(5);
    EXPECT_FALSE(c.PaintAnimationStep(&dc));
    c.SetAnimationStep(1);
    c.LockAnimation();
    EXPECT_FALSE(c.PaintAnimationStep(&dc));
    c.UnlockAnimation();
    c.EnableAnimation(false);
    EXPECT_FALSE(c.PaintAnimationStep(&dc));
    c.EnableAnimation(true);
    // Clipped out: success without drawing.
    ::IntersectClipRect(s.m_hDC, 14, 14, 16, 16);
    // The clip leaves only the corner from 14 to 16, clear of the rectangle that ends at 12. The
    // client still answers TRUE, so its owner doesn't paint in its place.
    EXPECT_TRUE(c.PaintAnimationStep(&dc));
    dc.Detach();
    EXPECT_EQ(s.Red(5, 5), 0);
    ::DestroyWindow(hWnd);
}

// One tick moves at most eleven clients on by a step. A twelfth isn't put off until the next tick:
// it jumps to its final look and leaves the timer.
TEST(AnimationSite, TwelveClientsOnOneTickElevenRedrawn)
{
    HWND hWnd = MakePopup();
    TestSite site(hWnd);
    std::vector<std::unique_ptr<TestClient>> clients;
    RECT rc = {0, 0, 4, 4};
    for (int i = 0; i < 12; ++i) {
        clients.emplace_back(new TestClient(&site, 5, 40));
        SetFrames(*clients.back(), RGB(0, 0, 0), RGB(255, 255, 255), rc);
        ASSERT_TRUE(site.StartClientAnimation(clients.back().get(), 0));
    }
    EXPECT_FALSE(site.OnAnimationTimer(8701)); // not an animation timer of this site
    // Stands for one timer message; the window isn't hooked here, so the test decides when a tick
    // happens.
    EXPECT_TRUE(site.OnAnimationTimer(8700));
    // Clients are advanced from the last to the first: the first one is the twelfth.
    EXPECT_EQ(clients[0]->GetAnimationStep(), 5);
    EXPECT_EQ(site.GetClientTimerId(clients[0].get()), 0u);
    for (int i = 1; i < 12; ++i) {
        EXPECT_EQ(clients[i]->GetAnimationStep(), 1) << i;
        EXPECT_EQ(site.GetClientTimerId(clients[i].get()), 8700u) << i;
    }
    // The last step ends each animation and the shared timer with it.
    for (int n = 0; n < 4; ++n)
        site.OnAnimationTimer(8700);
    // The first tick brought these to step 1 and four more bring them to 5. Only eleven are left
    // on the timer by then, so none of them is cut short.
    for (int i = 1; i < 12; ++i)
        EXPECT_EQ(site.GetClientTimerId(clients[i].get()), 0u) << i;
    // One report for twelve clients: the first one's early end gave none, as the timer still had
    // the others.
    ASSERT_EQ(site.m_stopped.size(), 1u);
    EXPECT_EQ(site.m_stopped[0], 8700u);
    ::DestroyWindow(hWnd);
}

// Starts twice, because the first start has no earlier look to blend from: it only captures the
// red look, which the second start then uses as its old frame.
TEST(AnimationClient, WindowAnimationCapturesBothLooksAndRunsOnTheTimer)
{
    HWND hWnd = MakePopup(0, 120, 60);
    TestSite site(hWnd);
    // Hooks the window so that its timer messages reach the site. Tests that call OnAnimationTimer
    // themselves do without it.
    ASSERT_TRUE(site.InitAnimationSite(true));
    TestClient c(&site, 3, 20);
    RECT rc = {10, 10, 30, 30};
    c.SetAnimationRect(&rc);
    c.m_clrCapture = RGB(255, 0, 0);
    ASSERT_TRUE(c.StartWindowAnimation(false, 0));
    EXPECT_EQ(c.m_nCaptures, 1);
    EXPECT_FALSE(c.IsAnimationInProgress(0)); // not started: final look at once
    // Frame coordinates count from the animation rectangle: (5, 5) here is (15, 15) in the window.
    EXPECT_EQ(c.GetAnimationFrame(true).GetPixelColor(5, 5), RGB(255, 0, 0));

    c.m_clrCapture = RGB(0, 0, 255);
    ASSERT_TRUE(c.StartWindowAnimation(true, 2));
    // The former new look has moved to the old frame, and the blue one was captured into the new
    // frame.
    EXPECT_EQ(c.GetAnimationFrame(false).GetPixelColor(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(c.GetAnimationFrame(true).GetPixelColor(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(c.GetAnimationFrame(true).GetBPP(), 32);
    EXPECT_TRUE(c.IsAnimationInProgress(2));
    EXPECT_EQ(site.GetClientTimerId(&c), 8700u);
    // The hooked window routes its timer to the site until the steps are done.
    for (int i = 0; i < 200 && site.GetClientTimerId(&c) != 0; ++i)
        afxtest::PumpFor(20, hWnd);
    // The loop above gives the three steps of 20 up to 200 rounds of 20, far more than they need,
    // so a slow machine passes and a timer that never ends fails here instead of hanging.
    EXPECT_EQ(site.GetClientTimerId(&c), 0u);
    EXPECT_EQ(c.GetAnimationStep(), 3);
    EXPECT_FALSE(c.IsAnimationInProgress(2));
    ::DestroyWindow(hWnd);
}

// The capture starts from a surface of the window DC's background colour, not
// from what the window shows, and leaves the window's pixels alone.
TEST(AnimationClient, WindowAnimationCapturesOnTheBackgroundColourOnly)
{
    HWND hWnd = MakePopup(0, 120, 60);
    ::UpdateWindow(hWnd);
    TestSite site(hWnd);
    ASSERT_TRUE(site.InitAnimationSite(true));
    TestClient c(&site, 3, 20);
    HDC hDC = ::GetDC(hWnd);
    const COLORREF clrBk = ::GetBkColor(hDC);
    const COLORREF clrShown = ::GetPixel(hDC, 25, 15);
    // The precondition of the whole test: if both colours were equal, a capture that started from
    // the window's pixels would look the same as one that started from the background colour.
    ASSERT_NE(clrShown, clrBk); // the static control shows its face colour
    // The client paints the left half of the area only.
    RECT rc = {10, 10, 40, 20};
    c.SetAnimationRect(&rc);
    c.m_clrCapture = RGB(255, 0, 0);
    RECT rcPaint = {10, 10, 25, 20};
    c.m_pPaintRect = &rcPaint;
    ASSERT_TRUE(c.StartWindowAnimation(false, 0));
    // Frame column 2 is window column 12, inside the painted part from 10 to 25. Column 20 is
    // window column 30, which the client leaves alone, so the starting colour must show there.
    EXPECT_EQ(c.GetAnimationFrame(true).GetPixelColor(2, 5), RGB(255, 0, 0));
    EXPECT_EQ(c.GetAnimationFrame(true).GetPixelColor(20, 5), clrBk);
    EXPECT_EQ(::GetPixel(hDC, 12, 15), clrShown);
    EXPECT_EQ(::GetPixel(hDC, 30, 15), clrShown);
    ::ReleaseDC(hWnd, hDC);
    ::DestroyWindow(hWnd);
}

// Goes through the reasons for a refused start one at a time, then ends with a client that has
// none of them, to show that the surface and rectangle were not the cause.
TEST(AnimationClient, StartFailsWithoutStepsSiteOrRegistration)
{
    // The base paint manager is needed for the client without parameters of its own, which takes
    // its step count from the theme.
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    HWND hWnd = MakePopup();
    TestSite site(hWnd);
    TestClient noSteps(&site, 0, 40);
    Surface s(20, 20, RGB(1, 2, 3));
    CDC dc;
    dc.Attach(s.m_hDC);
    RECT rc = {0, 0, 10, 10};
    EXPECT_FALSE(noSteps.StartAnimation(&dc, &rc, true, 0));
    TestClient orphan(NULL);
    EXPECT_FALSE(orphan.StartAnimation(&dc, &rc, true, 0));
    EXPECT_FALSE(orphan.StartWindowAnimationDC(hWnd, &rc, true, 0));
    TestClient disabled(&site);
    disabled.EnableAnimation(false);
    EXPECT_FALSE(disabled.StartAnimation(&dc, &rc, true, 0));
    // The theme's answer wins over the client's own numbers; the base theme animates nothing.
    TestClient themed(&site, 5, 40);
    // This set animates nothing, and the 5 and 40 from the constructor don't step in for it.
    themed.m_pParams = &g_DefAnimationParameters;
    EXPECT_FALSE(themed.StartAnimation(&dc, &rc, true, 0));
    CExtAnimationClient plain(&site);
    EXPECT_EQ(plain.GetAnimationStepCount(0), 0);
    EXPECT_FALSE(plain.StartAnimation(&dc, &rc, true, 0));
    // The slow set gives 4 steps of 80 in place of the client's own 5 of 40.
    themed.m_pParams = &g_DefAnimationParametersSlow;
    EXPECT_EQ(themed.GetAnimationStepCount(0), 4);
    EXPECT_EQ(themed.GetAnimationStepTime(0), 80);
    TestClient ok(&site);
    EXPECT_TRUE(ok.StartAnimation(&dc, &rc, true, 0));
    // The frame has the surface's colour and not the red this client paints for a capture:
    // StartAnimation copies what the DC already shows.
    EXPECT_EQ(ok.GetAnimationFrame(true).GetPixelColor(1, 1), RGB(1, 2, 3));
    dc.Detach();
    // Puts the XP paint manager in place for the tests that follow. Only EXPECT checks stand
    // before it, so a failed one doesn't skip this line.
    g_PaintManager.InstallPaintManager(new CExtPaintManagerXP);
    ::DestroyWindow(hWnd);
}

// The frames hold pictures of the old theme, so a change must drop them as well as stop the timer.
// The notification is called directly; no theme is really switched.
TEST(AnimationSite, ThemeChangeStopsAndDropsFrames)
{
    HWND hWnd = MakePopup();
    TestSite site(hWnd);
    TestClient c(&site);
    RECT rc = {0, 0, 8, 8};
    SetFrames(c, RGB(0, 0, 0), RGB(255, 255, 255), rc);
    ASSERT_TRUE(site.StartClientAnimation(&c, 0));
    site.OnPaintManagerChanged(NULL);
    EXPECT_EQ(site.GetClientTimerId(&c), 0u);
    EXPECT_TRUE(c.AreAnimationFramesEmpty());
    EXPECT_FALSE(c.IsAnimationInProgress(0));
    ::DestroyWindow(hWnd);
}

TEST(AnimationSite, ClientListOperations)
{
    HWND hWnd = MakePopup();
    TestSite site(hWnd);
    // Made without a site, so that the constructors don't enter them and the test decides the
    // order itself.
    TestClient a(NULL), b(NULL), c(NULL);
    EXPECT_TRUE(site.InsertClient(0, &a));
    EXPECT_FALSE(site.InsertClient(0, &a)); // already there
    EXPECT_FALSE(site.InsertClient(-1, &b));
    EXPECT_FALSE(site.InsertClient(2, &b)); // beyond the end
    EXPECT_FALSE(site.InsertClient(0, NULL));
    EXPECT_TRUE(site.InsertClient(0, &b));
    EXPECT_TRUE(site.AddClient(&c));
    // Both a and b went in at index 0, so b pushed a back, and AddClient put c at the end: b, a,
    // c.
    EXPECT_EQ(site.FindClient(&b), 0);
    EXPECT_EQ(site.FindClient(&a), 1);
    EXPECT_EQ(site.FindClient(&c), 2);
    EXPECT_EQ(site.FindClient(NULL), -1);
    EXPECT_EQ(site.GetClientAt(3), (CExtAnimationClient*)NULL);
    EXPECT_EQ(site.GetClientAt(-1), (CExtAnimationClient*)NULL);
    EXPECT_EQ(site.GetClientCount(true, false), 0);
    struct Case
    {
        // The cases run on one list, each on what the last one left. The first three remove
        // nothing. {1, 5} is cut to the two clients from index 1 on, a and c; {0, -1} takes all
        // the rest, which is b.
        int nIndex, nCount, nRemoved;
    } cases[] = {{-1, 1, 0}, {0, 0, 0}, {3, 1, 0}, {1, 5, 2}, {0, -1, 1}};
    for (const Case& k : cases)
        EXPECT_EQ(site.RemoveClients(k.nIndex, k.nCount, false), k.nRemoved) << k.nIndex << "," << k.nCount;
    EXPECT_EQ(site.GetClientCount(), 0);
    EXPECT_FALSE(site.RemoveClient(&a));
    ::DestroyWindow(hWnd);
}

TEST(AnimationSite, LifetimesOfSitesAndClients)
{
    HWND hWnd = MakePopup();
    // On the heap, so that the site can go before its client does.
    auto pSite = std::make_unique<TestSite>(hWnd);
    TestClient survivor(pSite.get());
    {
        TestClient shortLived(pSite.get());
        EXPECT_EQ(pSite->GetClientCount(), 2);
        // Changing the site takes the client out of the old site's list, or puts it into the new
        // one's; the count follows at once.
        shortLived.SetAnimationSite(NULL);
        EXPECT_EQ(pSite->GetClientCount(), 1);
        shortLived.SetAnimationSite(pSite.get());
        EXPECT_EQ(pSite->GetClientCount(), 2);
    }
    // The destructor of shortLived has taken it off the list; a pointer left there would dangle.
    EXPECT_EQ(pSite->GetClientCount(), 1);
    ASSERT_TRUE(pSite->StartClientAnimation(&survivor, 0));
    pSite.reset(); // stops the client, does not delete it and lets go of it
    EXPECT_EQ(survivor.GetAnimationSite(), (CExtAnimationSite*)NULL);
    EXPECT_FALSE(survivor.StartWindowAnimation(true, 0));

    // A deleting removal.
    TestSite site(hWnd);
    // The constructor enters the client in the site, which is the only place left that knows the
    // pointer. The removal below deletes it because its last argument is true.
    new TestClient(&site);
    EXPECT_EQ(site.RemoveClients(0, 1, true), 1);

    // One window, one item.
    struct Single : CExtAnimationSingleton
    {
        explicit Single(HWND h) : m_h(h) {}
        HWND GetAnimationSiteWindow() const override { return m_h; }
        HWND m_h;
    };
    {
        Single single(hWnd);
        // A singleton is the site and its own only client, so its destructor has to end an
        // animation that lists the very object being destroyed.
        EXPECT_EQ(single.GetAnimationSite(), (CExtAnimationSite*)&single);
        EXPECT_EQ(single.GetClientCount(), 1);
        EXPECT_EQ(single.GetAnimationParam1(), 5);
        EXPECT_EQ(single.GetAnimationParam2(), 40);
        EXPECT_TRUE(single.StartClientAnimation(&single, 0));
    } // destroyed while its timer runs
    ::DestroyWindow(hWnd);
}

TEST(MouseCaptureSink, TakesReportsAndReleasesCapture)
{
    HWND a = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    HWND b = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, NULL, NULL, NULL, NULL);
    CExtMouseCaptureSink sink;
    // Drops a capture left from earlier, since SetCapture returns the previous holder and the next
    // line expects none.
    CExtMouseCaptureSink::ReleaseCapture();
    EXPECT_EQ(sink.SetCapture(a), (HWND)NULL);
    EXPECT_EQ(CExtMouseCaptureSink::GetCapture(), a);
    // Taking the capture for b reports a, the window that loses it.
    EXPECT_EQ(sink.SetCapture(b), a);
    EXPECT_TRUE(CExtMouseCaptureSink::ReleaseCapture());
    EXPECT_EQ(CExtMouseCaptureSink::GetCapture(), (HWND)NULL);
    ::DestroyWindow(a);
    ::DestroyWindow(b);
}
