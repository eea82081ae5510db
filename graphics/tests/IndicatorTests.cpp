// LCD digit, status LED and bus-load bar: what they paint, read back as pixels.
#include "GraphicsTestUtil.h"
#include "graphics/BuslastCtrl.h"
#include "graphics/GrafikTools.h"
#include "graphics/LCDPlus.h"
#include "graphics/StaticTriggerGrafik.h"
#include "graphics/StatusLED.h"
#include "graphics/ViewGraphicsResource.h"

using namespace Gdiplus;

namespace {
// The same two colours are handed to Draw as lit and unlit, so a sampled pixel can be compared
// exactly instead of with a tolerance.
const COLORREF AN = RGB(255, 0, 0);
const COLORREF AUS = RGB(0, 0, 255);

// Centre of a segment polygon, moved to the digit's place.
POINT Mitte(const CLCDPlus& lcd, int s, int x0, int y0)
{
    int n = 0;
    // The polygon is relative to the digit's origin. Averaging its corners gives a point away from
    // the smoothed edges, and x0, y0 must be the position that was passed to Draw.
    const PointF* p = lcd.GetSegment(s, &n);
    REAL x = 0, y = 0;
    for (int i = 0; i < n; i++) {
        x += p[i].X;
        y += p[i].Y;
    }
    return {(LONG)(x / n + x0), (LONG)(y / n + y0)};
}

// Which segments show lit in a drawn digit, bit i = segment i; the decimal point as bit 7.
int GelesenSegmente(int nZiffer, BOOL bPunkt)
{
    CLCDPlus lcd(100);
    auto bild = Zeichne(80, 120, [&](Graphics& g) {
        lcd.Draw(g, 10, 10, Color(255, 255, 0, 0), Color(255, 0, 0, 255), nZiffer, bPunkt);
    });
    int n = 0;
    for (int s = 0; s < 7; s++) {
        POINT pt = Mitte(lcd, s, 10, 10);
        COLORREF c = Pixel(*bild, pt.x, pt.y);
        // Any third colour means the sample missed the segment or hit a blended edge, and the bit
        // pattern would then prove nothing.
        EXPECT_TRUE(c == AN || c == AUS) << "segment " << s << " neither lit nor unlit";
        if (c == AN)
            n |= 1 << s;
    }
    RectF rc = lcd.GetPunkt();
    COLORREF c = Pixel(*bild, (int)(rc.X + rc.Width / 2 + 10), (int)(rc.Y + rc.Height / 2 + 10));
    EXPECT_TRUE(c == AN || c == AUS);
    if (c == AN)
        n |= 0x80;
    return n;
}
} // namespace

TEST(LCDPlus, DrawsTheSegmentsOfEachDigit)
{
    // Segments 0 bottom, 1 lower right, 2 upper right, 3 top, 4 upper left, 5 lower left, 6 middle.
    struct
    {
        // Examples of the pattern: 1 lights the two right segments, bits 1 and 2, which is
        // 0b0000110; 7 adds the top one, bit 3, for 0b0001110.
        int nZiffer;
        int nSegmente;
    } const faelle[] = {
        {0, 0b0111111},  {1, 0b0000110}, {2, 0b1101101}, {3, 0b1001111}, {4, 0b1010110}, {5, 0b1011011},
        {6, 0b1111011},  {7, 0b0001110}, {8, 0b1111111}, {9, 0b1011111}, {12, 0}, // above 9: blank
        {-3, 0b1000000},                                                          // below 0: minus sign
    };
    for (const auto& f : faelle)
        EXPECT_EQ(GelesenSegmente(f.nZiffer, FALSE), f.nSegmente) << "digit " << f.nZiffer;
    EXPECT_EQ(GelesenSegmente(7, TRUE), 0b0001110 | 0x80);
}

TEST(LCDPlus, ADigitCoversThePreviousOne)
{
    CLCDPlus lcd(60);
    auto bild = Zeichne(60, 80, [&](Graphics& g) {
        lcd.Draw(g, 5, 5, Color(255, 255, 0, 0), Color(255, 0, 0, 255), 8, TRUE);
        // The 1 is drawn over the 8 without clearing in between, so Draw has to paint the unlit
        // segments too. The middle segment must change from lit to unlit, while the lower right
        // one stays lit.
        lcd.Draw(g, 5, 5, Color(255, 255, 0, 0), Color(255, 0, 0, 255), 1, FALSE);
    });
    POINT pt = Mitte(lcd, 6, 5, 5);
    EXPECT_EQ(Pixel(*bild, pt.x, pt.y), AUS);
    pt = Mitte(lcd, 1, 5, 5);
    EXPECT_EQ(Pixel(*bild, pt.x, pt.y), AN);
}

TEST(LCDPlus, ScalesWithTheSize)
{
    CLCDPlus lcd(30);
    int n = 0;
    EXPECT_NEAR(lcd.GetSegment(0, &n)[1].X, 0.47879f * 30, 0.001);
    // The new size replaces the old one and doesn't multiply with it: the corner moves from 14.36
    // to 10.53. The polygon is fetched again afterwards, as its points depend on the size.
    lcd.SetGroesse(22);
    EXPECT_NEAR(lcd.GetSegment(0, &n)[1].X, 0.47879f * 22, 0.001);
    EXPECT_NEAR(lcd.GetPunkt().X, 22 * 0.51f, 0.001);
    EXPECT_NEAR(lcd.GetPunkt().Width, 2.2f, 0.001);
}

namespace {
// A visible parent window for the control under test. Tests declare it before the control, so the
// control is destroyed first and its parent after it.
struct FensterProbe
{
    CWnd parent;
    FensterProbe(int cx, int cy)
    {
        EXPECT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_BTNFACE + 1)), _T("graphics"),
                                    WS_POPUP | WS_VISIBLE, 20, 20, cx, cy, NULL, NULL));
        // Handles the messages left from creating the window, so they don't mix with what the test
        // triggers.
        afxtest::PumpPending();
    }
    ~FensterProbe() { parent.DestroyWindow(); }
    static COLORREF Lies(CWnd& wnd, int x, int y)
    {
        // Paints what is still pending first; otherwise the pixel would show the state before the
        // last change. x and y are client coordinates of wnd.
        wnd.UpdateWindow();
        afxtest::PumpPending();
        HDC hDC = ::GetDC(wnd.GetSafeHwnd());
        COLORREF c = ::GetPixel(hDC, x, y);
        ::ReleaseDC(wnd.GetSafeHwnd(), hDC);
        return c;
    }
};
} // namespace

TEST(StatusLED, ShowsTheColourOfItsState)
{
    FensterProbe f(100, 60);
    CStatusLED led;
    ASSERT_TRUE(led.Create("", WS_CHILD | WS_VISIBLE, CRect(5, 5, 38, 38), &f.parent, 100));
    struct
    {
        int nStatus;
        bool (*pfn)(COLORREF);
        const char* psz;
    } const faelle[] = {
        {1, IstRot, "red"},
        {3, IstGruen, "green"},
    };
    for (const auto& fall : faelle) {
        led.SetStatus(fall.nStatus);
        EXPECT_TRUE(fall.pfn(FensterProbe::Lies(led, 16, 20))) << fall.psz;
    }
    led.SetStatus(2);
    COLORREF c = FensterProbe::Lies(led, 16, 20);
    // Yellow fits neither colour helper, as red and green are both high; only a low blue tells it
    // from white or grey.
    EXPECT_TRUE(GetRValue(c) > 180 && GetGValue(c) > 180 && GetBValue(c) < 140) << "yellow";
    // States outside 1 to 3, negative ones included, fall back to grey.
    for (int n : {0, 4, 7, -1}) {
        led.SetStatus(n);
        c = FensterProbe::Lies(led, 16, 20);
        // Grey means equal channels: the colour is compared with the grey made from its own red
        // value. RGB(128, 130, 126) has a distance of 2 and passes.
        EXPECT_LT(Abstand(RGB(GetRValue(c), GetRValue(c), GetRValue(c)), c), 12) << "grey for state " << n;
    }
}

TEST(StatusLED, TheSameStateDoesNotRepaint)
{
    FensterProbe f(100, 60);
    CStatusLED led;
    ASSERT_TRUE(led.Create("", WS_CHILD | WS_VISIBLE, CRect(5, 5, 38, 38), &f.parent, 100));
    led.SetStatus(3);
    // The first paint has to be finished here, or its update region would still be pending and the
    // check for no repaint would fail.
    led.UpdateWindow();
    f.parent.UpdateWindow();
    led.SetStatus(3);
    EXPECT_FALSE(::GetUpdateRect(led.GetSafeHwnd(), NULL, FALSE));
    led.SetStatus(1);
    EXPECT_TRUE(::GetUpdateRect(led.GetSafeHwnd(), NULL, FALSE));
}

TEST(BuslastCtrl, BlocksPerLoad)
{
    // Each started tenth counts as a block: 10 gives 1, 11 gives 2 and 91 already gives all 10.
    // Only a load of 0 lights none.
    struct
    {
        double v;
        int n;
    } const faelle[] = {{0, 0}, {1, 1}, {10, 1}, {11, 2}, {50, 5}, {91, 10}, {100, 10}};
    for (const auto& f : faelle)
        EXPECT_EQ(CBuslastCtrl::GetBloecke(f.v), f.n) << f.v;
}

namespace {
void SpeichereFenster(CWnd& wnd, const char* pszName)
{
    // SpeichereBild would skip the file anyway; returning here saves reading the window pixel by
    // pixel, with an update and a message pump for each one.
    if (getenv("VELK_SHOT_DIR") == NULL)
        return;
    CRect rc;
    wnd.GetClientRect(&rc);
    Bitmap bild(rc.Width(), rc.Height(), PixelFormat32bppARGB);
    for (int y = 0; y < rc.Height(); y++)
        for (int x = 0; x < rc.Width(); x++) {
            COLORREF c = FensterProbe::Lies(wnd, x, y);
            bild.SetPixel(x, y, Color(255, GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    SpeichereBild(bild, pszName);
}
} // namespace

TEST(BuslastCtrl, LightsTheBlocksUpToTheLoad)
{
    FensterProbe f(140, 40);
    CBuslastCtrl ctrl;
    ASSERT_TRUE(ctrl.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 115, 33), &f.parent, 1059));
    ctrl.SetBuslast(11);
    ctrl.UpdateWindow();
    SpeichereFenster(ctrl, "Buslast");
    // Block k spans x 4 + 9k .. 12 + 9k, standing on the line 2 px above the bottom.
    CRect rc;
    ctrl.GetClientRect(&rc);
    // The client area is 28 px high, so y is 25, within the lowest rows of the blocks.
    int y = rc.bottom - 3;
    // The sample columns are block centres: 4 + 9k + 4 gives 8, 17 and 26 for blocks 0 to 2, and
    // 89 for block 9.
    EXPECT_TRUE(IstGruen(FensterProbe::Lies(ctrl, 8, y))) << "block 0";
    EXPECT_TRUE(IstGruen(FensterProbe::Lies(ctrl, 17, y))) << "block 1";
    EXPECT_FALSE(IstGruen(FensterProbe::Lies(ctrl, 17, y - 4))) << "block 1 is 4 px high";
    COLORREF c = FensterProbe::Lies(ctrl, 26, y);
    EXPECT_FALSE(IstGruen(c)) << "block 2 is grey";
    EXPECT_LT(Abstand(RGB(GetRValue(c), GetRValue(c), GetRValue(c)), c), 8);
    ctrl.SetBuslast(100);
    // Later blocks are taller: the last one still covers a point 20 px above the bottom, where
    // block 1 ended after 4 px.
    EXPECT_TRUE(IstGruen(FensterProbe::Lies(ctrl, 89, rc.bottom - 20))) << "block 9";
}

TEST(BuslastCtrl, TheSameValueDoesNotRepaintAndDisablingHidesTheText)
{
    FensterProbe f(140, 40);
    CBuslastCtrl ctrl;
    ASSERT_TRUE(ctrl.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 115, 33), &f.parent, 1059));
    ctrl.SetBuslast(40);
    // Clears the update region of the first value, so that a region found below could only come
    // from the second call.
    ctrl.UpdateWindow();
    ctrl.SetBuslast(40);
    EXPECT_FALSE(::GetUpdateRect(ctrl.GetSafeHwnd(), NULL, FALSE));
    // The text starts at (4, 2): count dark pixels there while enabled and while disabled.
    auto Dunkle = [&]() {
        // Each count starts with a repaint, so it sees the control as EnableWindow left it.
        ctrl.UpdateWindow();
        int n = 0;
        for (int y = 2; y < 16; y++)
            for (int x = 4; x < 40; x++)
                n += IstDunkel(FensterProbe::Lies(ctrl, x, y)) ? 1 : 0;
        return n;
    };
    int nAn = Dunkle();
    ctrl.EnableWindow(FALSE);
    int nAus = Dunkle();
    // Proves that the counted area really holds the text; without this, the zero for the disabled
    // control would say nothing.
    EXPECT_GT(nAn, 5);
    EXPECT_EQ(nAus, 0);
}

// The info bar enables its fields through the window base (CWnd*): the
// control's own enable must still run and repaint, or the text would stay.
TEST(BuslastCtrl, EnablingThroughTheWindowBaseRepaints)
{
    FensterProbe f(140, 40);
    CBuslastCtrl ctrl;
    ASSERT_TRUE(ctrl.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 115, 33), &f.parent, 1059));
    ctrl.SetBuslast(40);
    CWnd* pWnd = &ctrl;
    // The control starts enabled, so disabling comes first and both calls are real changes of
    // state.
    for (BOOL bEnable : {FALSE, TRUE}) {
        // Empties the update region, so the one checked below stems from this round's EnableWindow
        // alone.
        ctrl.UpdateWindow();
        pWnd->EnableWindow(bEnable);
        EXPECT_EQ(ctrl.IsWindowEnabled(), bEnable);
        EXPECT_TRUE(::GetUpdateRect(ctrl.GetSafeHwnd(), NULL, FALSE)) << bEnable;
    }
}

TEST(StaticTriggerGrafik, PlainPanelShowsTitleOnGradientHeader)
{
    CStaticTriggerGrafik panel;
    panel.SetParameter(0, 0, 160, 260, NULL);
    auto bild = Zeichne(160, 260, [&](Graphics& g) { panel.Draw(g); });
    EXPECT_LT(Abstand(Pixel(*bild, 80, 100), RGB(191, 185, 173)), 2);
    EXPECT_LT(Abstand(Pixel(*bild, 80, 250), RGB(203, 198, 187)), 2);
    // Row 28 lies in the header but below the rows searched for the title, so text can't disturb
    // the comparison of its two ends.
    EXPECT_GT(Abstand(Pixel(*bild, 2, 28), Pixel(*bild, 158, 28)), 30) << "gradient from white";
    int nText = 0;
    for (int y = 5; y < 25; y++)
        for (int x = 7; x < 90; x++)
            nText += IstDunkel(Pixel(*bild, x, y)) ? 1 : 0;
    EXPECT_GT(nText, 20) << "title";
    SpeichereBild(*bild, "TriggerPanel");
}

// Without themes the title is drawn with the font the drawing context has:
// the same dark pixels as DrawText with a fresh context's own font.
TEST(StaticTriggerGrafik, PlainTitleTakesTheContextsOwnFont)
{
    const int cx = 160, cy = 40;
    CStaticTriggerGrafik panel;
    panel.SetParameter(0, 0, cx, 260, NULL);
    auto bild = Zeichne(cx, cy, [&](Graphics& g) { panel.Draw(g); });
    auto referenz = Zeichne(cx, cy, [&](Graphics& g) {
        g.Clear(Color(255, 255, 255, 255));
        // GDI+ locks the Graphics object until ReleaseHDC, so only GDI calls may stand in between.
        // No font is selected, which leaves the context's own one in use.
        HDC hDC = g.GetHDC();
        ::SetBkMode(hDC, TRANSPARENT);
        const CString strTitel = GrafikString(IDS_GRAFIK_ONLINETRIGGER);
        RECT rc = {7, 0, cx, 30};
        ::DrawTextA(hDC, strTitel, strTitel.GetLength(), &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        g.ReleaseHDC(hDC);
    });
    int nReferenz = 0, nAnders = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < cx; x++) {
            // Both pictures are compared as maps of dark and not dark, so slight differences in
            // shade or background don't count.
            const bool bRef = IstDunkel(Pixel(*referenz, x, y));
            nReferenz += bRef ? 1 : 0;
            nAnders += bRef != IstDunkel(Pixel(*bild, x, y)) ? 1 : 0;
        }
    // An empty reference would match an empty title and let the test pass without any text.
    ASSERT_GT(nReferenz, 20);
    // One deviating pixel is allowed for every 20 dark ones: with 200 in the reference, up to 10
    // may differ.
    EXPECT_LE(nAnders, nReferenz / 20) << "title not in the context's font";
}
