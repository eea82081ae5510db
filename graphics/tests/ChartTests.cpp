// Bar chart, voltmeter, information tables, edges and cable graphic: values
// drawn at the places the scale gives them, and the limits dragged with the mouse.
#include "GraphicsTestUtil.h"
#include "graphics/BalkenGrafik.h"
#include "graphics/FlankenGrafik.h"
#include "graphics/InfoGrafik.h"
#include "graphics/KabelGrafik.h"
#include "graphics/LCDPlus.h"
#include "graphics/VoltmeterGrafik.h"

using namespace Gdiplus;

namespace {
// Passed as a quality value this puts the bar into state 1 and brings up the Timeout text. Passed
// as a noise margin it blanks the digits to -1. The edge tests use 0x7FFFFFFF, one higher.
const int TIMEOUT = 0x7FFFFFFE;
// The rectangle starts at 0, 0, so bar rectangles, bitmap pixels and mouse positions share one
// coordinate system in these tests.
const RECT RC_BALKEN = {0, 0, CBalkenGrafik::BREITE, CBalkenGrafik::HOEHE};
} // namespace

// The two measured bars fix the scale at 2 px per percent, y = 230 - 2 * value: 100 gives 30 and
// 50 gives 130. The geometry is checked straight after SetDaten, before anything is drawn, and the
// pixels confirm it afterwards.
TEST(BalkenGrafik, BarHeightFollowsTheQualityValue)
{
    TestProjekt p(3);
    p.Knoten(0)->Objekt()->SetzeQualitaet(100, 100, 100);
    p.Knoten(1)->Objekt()->SetzeQualitaet(50, 50, 50);
    p.Knoten(2)->Objekt()->SetzeQualitaet(TIMEOUT, TIMEOUT, TIMEOUT);
    CBalkenGrafik grafik;
    grafik.SetDaten(&p.doc, RC_BALKEN, NULL, 1, 2, NULL);
    ASSERT_EQ(grafik.GetBalkenAnzahl(), 3);
    EXPECT_EQ(grafik.GetBalken(0).rcBalken.Y, 30);
    // The scale's zero would be at y 230, but the bars end at 228.
    EXPECT_EQ(grafik.GetBalken(0).rcBalken.GetBottom(), 228);
    EXPECT_EQ(grafik.GetBalken(1).rcBalken.Y, 130);
    EXPECT_EQ(grafik.GetBalken(2).nZustand, 1);
    auto bild = Zeichne(CBalkenGrafik::BREITE, CBalkenGrafik::HOEHE, [&](Graphics& g) { grafik.Draw(g); });
    // Slot k starts at x 60 + 28k, 18 wide; 100 % reaches y 30, 50 % y 130.
    EXPECT_TRUE(IstGruen(Pixel(*bild, 69, 32))) << "100 % bar near its top";
    // x 69 is the centre of slot 0 (60 + 9) and x 97 that of slot 1 (60 + 28 + 9). Each bar is
    // probed a few pixels inside and outside its top edge, so a shift of the scale in either
    // direction fails.
    EXPECT_FALSE(IstGruen(Pixel(*bild, 69, 27))) << "nothing above 100 %";
    EXPECT_TRUE(IstGruen(Pixel(*bild, 97, 133))) << "50 % bar near its top";
    EXPECT_FALSE(IstGruen(Pixel(*bild, 97, 126))) << "nothing above 50 %";
    // x 125 is the centre of slot 2 (60 + 56 + 9). Glyph strokes cross this column only in places,
    // so red pixels are counted along it instead of testing a single one.
    int nRot = 0;
    for (int y = 100; y < 215; y++)
        nRot += IstRot(Pixel(*bild, 125, y)) ? 1 : 0;
    EXPECT_GT(nRot, 5) << "vertical Timeout text";
    SpeichereBild(*bild, "BalkenGrafik");
}

// The 18 px slot is shared by two bars of 9 px, with the measured one starting at 60 + 9 = 69.
TEST(BalkenGrafik, ComparisonShowsTwoHalfBarsTheComparisonDarker)
{
    TestProjekt p(1);
    p.Daten()->SetVergleichMitMessung(TRUE);
    p.Knoten(0)->Objekt()->SetzeQualitaet(80, 80, 80);
    CBalkenGrafik grafik;
    grafik.SetDaten(&p.doc, RC_BALKEN, NULL, 1, 1, NULL);
    EXPECT_EQ(grafik.GetBalken(0, TRUE).rcBalken.Width, 9);
    EXPECT_EQ(grafik.GetBalken(0, FALSE).rcBalken.X, 69);
    auto bild = Zeichne(CBalkenGrafik::BREITE, CBalkenGrafik::HOEHE, [&](Graphics& g) { grafik.Draw(g); });
    // Both probes lie near the middle of their half bar and well below its top, which is at y 230
    // - 2 * 80 = 70. The comparison must be more than 20 green levels darker.
    COLORREF links = Pixel(*bild, 64, 150), rechts = Pixel(*bild, 73, 150);
    EXPECT_LT(GetGValue(links) + 20, GetGValue(rechts));
}

TEST(BalkenGrafik, ScrollBarPagesThroughTheNodes)
{
    afxtest::ParentWnd parent;
    CScrollBar bar;
    // Created without WS_VISIBLE, so the visible state checked further down can only come from
    // SetDaten.
    ASSERT_TRUE(bar.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 200, 16), &parent.wnd, 1));
    TestProjekt p(25);
    CBalkenGrafik grafik;
    grafik.SetDaten(&p.doc, RC_BALKEN, &parent.wnd, 1, 2, &bar);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    bar.GetScrollInfo(&si);
    // Windows lets the position run up to nMax - nPage + 1, here 47 - 24 + 1 = 24. That is the
    // index of the last of the 25 nodes, so the last page may show a single bar.
    EXPECT_EQ(si.nMax, 47);
    EXPECT_EQ((int)si.nPage, 24);
    // IsWindowVisible also depends on the parent being visible, so the bar's own style bit is
    // accepted as well.
    EXPECT_TRUE(bar.IsWindowVisible() || (bar.GetStyle() & WS_VISIBLE));
    grafik.OnHScroll(SB_PAGERIGHT, 0, &bar);
    EXPECT_EQ(grafik.GetErsterBalken(), 24);
    EXPECT_EQ(grafik.GetBalkenAnzahl(), 1);
    // The position is already at its end, so a further step right must leave it at 24 and not
    // scroll past the last node.
    grafik.OnHScroll(SB_LINERIGHT, 0, &bar);
    EXPECT_EQ(grafik.GetErsterBalken(), 24);
    grafik.OnHScroll(SB_LINELEFT, 0, &bar);
    EXPECT_EQ(grafik.GetErsterBalken(), 23);
    EXPECT_EQ(bar.GetScrollPos(), 23);
    // The same graphic and scroll bar are handed an empty project while still scrolled to 23. The
    // old position must not survive the change, and the bar is hidden.
    TestProjekt leer(0);
    grafik.SetDaten(&leer.doc, RC_BALKEN, &parent.wnd, 1, 2, &bar);
    EXPECT_EQ(grafik.GetErsterBalken(), 0);
    EXPECT_FALSE(bar.GetStyle() & WS_VISIBLE);
    // An empty list keeps one page of range.
    bar.GetScrollInfo(&si);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 23);
    EXPECT_EQ(si.nPos, 0);
}

// OnMouse receives the button state and a position, not a message, so a drag is a series of calls
// with MK_LBUTTON held.
TEST(BalkenGrafik, DraggingTheLimitStopsAt95And30)
{
    TestProjekt p(1);
    p.Daten()->SetAutomatischeBewertung(TRUE);
    p.Daten()->SetKritQualitaetswert(50);
    afxtest::ParentWnd parent;
    CBalkenGrafik grafik;
    grafik.SetDaten(&p.doc, RC_BALKEN, &parent.wnd, 1, 2, NULL);
    Zeichne(CBalkenGrafik::BREITE, CBalkenGrafik::HOEHE, [&](Graphics& g) { grafik.Draw(g); });
    grafik.OnMouse(0, 400, 130); // over the line at y 130
    grafik.OnMouse(MK_LBUTTON, 400, 130);
    EXPECT_TRUE(grafik.IsGrenzwertDrag());
    // By the scale y 2 would be (230 - 2) / 2 = 114 %, which is held at 95. Near the foot, y 229
    // would be about 0 %, which is held at 30, and the line then stands at 230 - 2 * 30 = 170.
    grafik.OnMouse(MK_LBUTTON, 400, 2);
    EXPECT_EQ(p.Daten()->GetKritQualitaetswert(), 95);
    grafik.OnMouse(MK_LBUTTON, 400, 229);
    EXPECT_EQ(p.Daten()->GetKritQualitaetswert(), 30);
    EXPECT_EQ(grafik.GetGrenzwertY(), 170.0f);
    grafik.OnMouse(MK_LBUTTON, 2000, 100); // leaving the graphic ends the drag
    EXPECT_FALSE(grafik.IsGrenzwertDrag());
}

TEST(BalkenGrafik, ClickOnALabelSelectsTheNode)
{
    TestProjekt p(3);
    CBalkenGrafik grafik;
    grafik.SetDaten(&p.doc, RC_BALKEN, NULL, 1, 2, NULL);
    Zeichne(CBalkenGrafik::BREITE, CBalkenGrafik::HOEHE, [&](Graphics& g) { grafik.Draw(g); });
    // The centre of slot 2, at a height below the bars' foot at 228, where the labels are. The
    // selection is read back from the project's list, not from the graphic.
    grafik.OnMouse(MK_LBUTTON, 60 + 28 * 2 + 9, 245);
    EXPECT_EQ(p.Liste()->GetSelIndex(), 2);
}

namespace {
// The expected place comes from the class's own Winkel and Punkt, so the picture is checked
// against the same mapping that callers use. It needs a bitmap drawn at the dial's own size and
// origin.
bool NadelBei(Bitmap& bild, double dMillivolt)
{
    // A point on the needle, 120 px from the centre along its angle.
    PointF pt = CVoltmeterGrafik::Punkt(CVoltmeterGrafik::Winkel(dMillivolt), 120);
    // Adding 0.5 before the cast rounds to the nearest pixel, since the coordinates are positive.
    return IstDunkel(Pixel(bild, (int)(pt.X + 0.5), (int)(pt.Y + 0.5)));
}
} // namespace

TEST(VoltmeterGrafik, NeedlePointsAtTheNoiseMargin)
{
    TestProjekt p(1);
    p.Liste()->SetSelIndex(0);
    // dNadel is where the needle must stand for nWert, both in mV. At 3050 it still follows the
    // value with the overflow flag set, at 3900 it stops at 3100, and at 4500 it rests at 0
    // without the flag.
    struct
    {
        int nWert;
        double dNadel;
        BOOL bUeber;
    } const faelle[] = {
        {1500, 1500, FALSE}, {2400, 2400, FALSE}, {3050, 3050, TRUE}, {3900, 3100, TRUE}, {4500, 0, FALSE},
    };
    for (const auto& f : faelle) {
        p.Knoten(0)->Objekt()->SetzeStoerabstand(f.nWert, f.nWert, f.nWert);
        // A new voltmeter for each case keeps the needle and flags of the previous one out of the
        // result.
        CVoltmeterGrafik vm;
        vm.SetDaten(&p.doc, {0, 0, 381, 238}, NULL, 3);
        auto bild = Zeichne(381, 238, [&](Graphics& g) { vm.Draw(g); });
        EXPECT_TRUE(NadelBei(*bild, f.dNadel)) << f.nWert;
        // A place 400 mV further on must not be dark. Without this a dark dial would pass the
        // check above for any needle position.
        EXPECT_FALSE(NadelBei(*bild, f.dNadel + 400)) << f.nWert;
        EXPECT_EQ(vm.GetGeometrie().bUeberlauf, f.bUeber) << f.nWert;
        if (f.nWert == 2400)
            SpeichereBild(*bild, "Voltmeter");
    }
}

TEST(VoltmeterGrafik, BandDigitsAndMarker)
{
    TestProjekt p(1);
    p.Liste()->SetSelIndex(0);
    p.Daten()->SetAutomatischeBewertung(TRUE);
    p.Daten()->SetKritStoerspannungsabstand(1600);
    // The arguments are minimum, current value and maximum in mV.
    p.Knoten(0)->Objekt()->SetzeStoerabstand(950, 1100, 1249);
    CVoltmeterGrafik vm;
    vm.SetDaten(&p.doc, {0, 0, 381, 238}, NULL, 3);
    const _STRUCT_VOLTMETER_GEOMETRIE& geo = vm.GetGeometrie();
    // All 31 segments are checked, so the band must end exactly: 950 to 1249 mV lights 10 and 11,
    // but neither 9 nor 12.
    for (int i = 0; i <= 30; i++)
        EXPECT_EQ(geo.aSegment[i].bAn, i == 10 || i == 11) << i;
    // The digits are volts, tenths and hundredths: 1100 mV reads 1, 1, 0. The variation is 1249 -
    // 950 = 299 mV and must show 2 and 9 after the first digit, so it is cut off; rounding would
    // give 3 and 0.
    EXPECT_EQ(geo.anAbsolut[0], 1);
    EXPECT_EQ(geo.anAbsolut[1], 1);
    EXPECT_EQ(geo.anAbsolut[2], 0);
    EXPECT_EQ(geo.anSchwankung[1], 2);
    EXPECT_EQ(geo.anSchwankung[2], 9);
    // Markers stand 100 mV apart, so 1600 mV is marker 16.
    EXPECT_TRUE(geo.aMarke[16].bAnzeigen);
    auto bild = Zeichne(381, 238, [&](Graphics& g) { vm.Draw(g); });
    // Radius 143 lies further out than the 120 px at which the needle is probed.
    PointF m = CVoltmeterGrafik::Punkt(CVoltmeterGrafik::Winkel(1600), 143);
    EXPECT_TRUE(IstRot(Pixel(*bild, (int)m.X, (int)m.Y))) << "marker at 1.6 V";
    p.Knoten(0)->Objekt()->SetzeStoerabstand(TIMEOUT, TIMEOUT, TIMEOUT);
    vm.SetDaten(&p.doc, {0, 0, 381, 238}, NULL, 3);
    // -1 stands for a digit without a value, as opposed to a shown 0.
    EXPECT_EQ(vm.GetGeometrie().anAbsolut[0], -1);
    EXPECT_EQ(vm.GetGeometrie().anSchwankung[2], -1);
}

namespace {
// Weighted brightness from 0 to 255. The weights add up to 100 and green counts most: pure green
// gives 59 * 255 / 100 = 150, pure blue only 28.
int Helligkeit(COLORREF c)
{
    return (30 * GetRValue(c) + 59 * GetGValue(c) + 11 * GetBValue(c)) / 100;
}
} // namespace

// The readings sit on dark displays: in each colour set (normal, critical,
// variation) a lit segment is the brightest, an unlit one dim but above the
// display's dark ground beside the digit.
TEST(VoltmeterGrafik, ReadingsShowLitSegmentsBrightOnADarkDisplay)
{
    TestProjekt p(1);
    p.Liste()->SetSelIndex(0);
    p.Daten()->SetAutomatischeBewertung(TRUE);
    p.Daten()->SetKritStoerspannungsabstand(1600);
    // With the critical margin at 1600 mV, the first case lies above it and the second below,
    // which covers the normal and the critical colours. Both variations, 200 and 299 mV, stay
    // under 1 V.
    struct
    {
        int nMin, nAktuell, nMax;
    } const faelle[] = {{1700, 1800, 1900}, {950, 1100, 1249}};
    // The absolute value starts with "1" (segments 1 and 2 lit, 0 not), the
    // variation with "0" (middle segment 6 not lit).
    const CLCDPlus lcd(26);
    // Averages the corner points of segment s and moves the result by the digit's top left corner
    // x0, y0, giving a pixel in the middle of the segment. The digit size passed to lcd and these
    // origins must match the voltmeter's layout, or the probes miss.
    auto Mitte = [&](int s, float x0, float y0) {
        int n = 0;
        const PointF* apt = lcd.GetSegment(s, &n);
        float x = 0, y = 0;
        for (int i = 0; i < n; i++) {
            x += apt[i].X;
            y += apt[i].Y;
        }
        return CPoint((int)(x0 + x / n + 0.5f), (int)(y0 + y / n + 0.5f));
    };
    for (const auto& f : faelle) {
        p.Knoten(0)->Objekt()->SetzeStoerabstand(f.nMin, f.nAktuell, f.nMax);
        CVoltmeterGrafik vm;
        vm.SetDaten(&p.doc, {0, 0, 381, 238}, NULL, 3);
        auto bild = Zeichne(381, 238, [&](Graphics& g) { vm.Draw(g); });
        // The ground is sampled 3 px left of the digit's origin, where no segment of that digit is
        // drawn.
        const CPoint ptAn = Mitte(1, 40, 186), ptAus = Mitte(0, 40, 186), ptGrund(37, 199);
        const int nAn = Helligkeit(Pixel(*bild, ptAn.x, ptAn.y)), nAus = Helligkeit(Pixel(*bild, ptAus.x, ptAus.y));
        const int nGrund = Helligkeit(Pixel(*bild, ptGrund.x, ptGrund.y));
        EXPECT_GT(nAn, nAus + 60) << f.nAktuell;
        EXPECT_GT(nAus, nGrund) << f.nAktuell;
        const CPoint ptAusV = Mitte(6, 293, 186), ptGrundV(290, 199);
        EXPECT_GT(Helligkeit(Pixel(*bild, ptAusV.x, ptAusV.y)), Helligkeit(Pixel(*bild, ptGrundV.x, ptGrundV.y)))
            << f.nAktuell;
        // The comparisons above only give an order, which a light display could meet too; this
        // limit demands that the ground is really dark.
        EXPECT_LT(Helligkeit(Pixel(*bild, ptGrundV.x, ptGrundV.y)), 60) << f.nAktuell;
    }
}

TEST(VoltmeterGrafik, DraggingTheMarkerSetsTheCriticalMargin)
{
    TestProjekt p(1);
    p.Daten()->SetAutomatischeBewertung(TRUE);
    p.Daten()->SetKritStoerspannungsabstand(1600);
    afxtest::ParentWnd parent;
    CVoltmeterGrafik vm;
    // Offset by 10, 10 on purpose: the marker rectangles are relative to the graphic, while the
    // mouse messages carry window coordinates. The Maus helper adds the offset.
    RECT rc = {10, 10, 391, 248};
    vm.SetDaten(&p.doc, rc, &parent.wnd, 3);
    Zeichne(381, 238, [&](Graphics& g) { vm.Draw(g); });
    // A reference into the voltmeter's live geometry, not a copy, so it shows whatever the
    // rectangle holds at the time it is read.
    const RECT& hit = vm.GetGeometrie().aMarke[16].rcHit;
    auto Maus = [&](UINT m, WPARAM w, int x, int y) {
        MSG msg = MausMsg(parent.wnd.GetSafeHwnd(), m, w, x + 10, y + 10);
        vm.OnMouseMessage(&msg);
    };
    // The messages come in the order a real mouse sends them: hover over the marker, press, move
    // with the button held, release.
    Maus(WM_MOUSEMOVE, 0, hit.left + 3, hit.top + 3);
    Maus(WM_LBUTTONDOWN, MK_LBUTTON, hit.left + 3, hit.top + 3);
    // The strip's index gives the value in steps of 100 mV, so the middle of strip 25 must set
    // 2500.
    const RECT& ziel = vm.GetGeometrie().aMarke[25].rcStreifen;
    Maus(WM_MOUSEMOVE, MK_LBUTTON, (ziel.left + ziel.right) / 2, 100);
    EXPECT_EQ(p.Daten()->GetKritStoerspannungsabstand(), 2500);
    Maus(WM_MOUSEMOVE, MK_LBUTTON, 1, 100); // further left than 0 V: only strip 10 reaches there
    EXPECT_EQ(p.Daten()->GetKritStoerspannungsabstand(), 1000);
    Maus(WM_LBUTTONUP, 0, 1, 100);
    EXPECT_FALSE(vm.GetGeometrie().bMarkeDrag);
}

TEST(InfoGrafik, ValuesSitAtTheBottomRightOfAnyRectangle)
{
    TestProjekt p(1);
    p.Liste()->SetSelIndex(0);
    p.Knoten(0)->Objekt()->SetzeQualitaet(5, 87, 100);
    // Two sizes show that the table hangs on the lower right corner: the middle cell starts at
    // 211, 42 in the small rectangle and at 511, 222 in the large one.
    for (SIZE sz : {SIZE{400, 120}, SIZE{700, 300}}) {
        CInfoQualitaetsfaktorGrafik info;
        info.SetDaten(&p.doc, {0, 0, sz.cx, sz.cy}, 1, 2);
        // Held as maximum, current, minimum.
        EXPECT_STREQ(info.GetWertText(0), " 100 %");
        // The padding is part of the text: a leading blank, then the number at least two places
        // wide, so 5 has two blanks before it.
        EXPECT_STREQ(info.GetWertText(1), " 87 %");
        EXPECT_STREQ(info.GetWertText(2), "  5 %");
        RectF rc = info.GetWertZelle(1);
        EXPECT_EQ(rc.X, sz.cx - 189.0f);
        EXPECT_EQ(rc.Y, sz.cy - 78.0f);
        auto bild = Zeichne(sz.cx, sz.cy, [&](Graphics& g) { info.Draw(g); });
        // The exact place of the glyphs in the cell depends on the font, so dark pixels are
        // counted over the whole cell.
        int nText = 0;
        for (int y = (int)rc.Y; y < (int)rc.GetBottom(); y++)
            for (int x = (int)rc.X; x < (int)rc.GetRight(); x++)
                nText += IstDunkel(Pixel(*bild, x, y)) ? 1 : 0;
        EXPECT_GT(nText, 10) << "the measured value in the middle cell";
        EXPECT_EQ(Pixel(*bild, sz.cx - 385, sz.cy - 50), RGB(255, 255, 255)) << "left of the table";
        if (sz.cx == 400)
            SpeichereBild(*bild, "InfoQualitaet");
    }
}

TEST(InfoGrafik, ComparisonModeHasSixValuesAndNoTimes)
{
    TestProjekt p(1);
    p.Liste()->SetSelIndex(0);
    p.Daten()->SetVergleichMitMessung(TRUE);
    p.Knoten(0)->Objekt()->SetzeQualitaet(60, 70, 80);
    CInfoQualitaetsfaktorGrafik info;
    info.SetDaten(&p.doc, {0, 0, 400, 120}, 1, 1);
    // Each of the three rows holds a comparison and a measured value, and its time text must be
    // empty.
    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(info.GetVergleichText(i).IsEmpty());
        EXPECT_FALSE(info.GetWertText(i).IsEmpty());
        EXPECT_TRUE(info.GetZeitText(i).IsEmpty());
    }
    EXPECT_EQ(info.GetWertZelle(0).Width, 45.5f);
}

TEST(FlankenGrafik, TraceZonesAndDraggedBorder)
{
    TestProjekt p(1);
    p.Liste()->SetSelIndex(0);
    p.Daten()->SetAutomatischeBewertung(TRUE);
    p.Daten()->SetKritFlankeSteigend(14);
    // Only the first group of three holds values; 0x7FFFFFFF in the other three leaves them
    // without a measurement.
    p.Knoten(0)->Objekt()->SetzeFlanken(10, 15, 20, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);
    afxtest::ParentWnd parent;
    CFlankenGrafik fl;
    fl.SetDaten(&p.doc, {0, 0, 381, 132}, &parent.wnd, 3);
    const STRUCT_FLANKE& f = fl.GetFlanke(0);
    // The limit zones lie symmetrically about x 101 at 1 px per unit: a limit of 14 puts the
    // borders at 101 - 14 = 87 and 101 + 14 = 115.
    EXPECT_EQ(f.rcLinks.GetRight(), 87.0f);
    EXPECT_EQ(f.rcRechts.X, 115.0f);
    auto bild = Zeichne(381, 132, [&](Graphics& g) { fl.Draw(g); });
    // The edge of 15/64 runs from (101 - 18.75, 104) to (101 + 18.75, 14): its middle at (101, 59).
    EXPECT_TRUE(IstGruen(Pixel(*bild, 101, 59)));
    EXPECT_TRUE(IstRot(Pixel(*bild, 87, 60))) << "limit line";
    SpeichereBild(*bild, "Flanken");
    auto Maus = [&](UINT m, WPARAM w, int x, int y) {
        MSG msg = MausMsg(parent.wnd.GetSafeHwnd(), m, w, x, y);
        fl.OnMouseMessage(&msg);
    };
    Maus(WM_MOUSEMOVE, 0, 87, 50);
    Maus(WM_LBUTTONDOWN, MK_LBUTTON, 87, 50);
    Maus(WM_MOUSEMOVE, MK_LBUTTON, 91, 50);
    // The distance from the centre line is the new limit: 101 - 91 = 10. A distance of 55 is held
    // at 48, and 0 on the centre line itself is held at 1.
    EXPECT_EQ(p.Daten()->GetKritFlankeSteigend(), 10);
    Maus(WM_MOUSEMOVE, MK_LBUTTON, 101 - 55, 50);
    EXPECT_EQ(p.Daten()->GetKritFlankeSteigend(), 48);
    Maus(WM_MOUSEMOVE, MK_LBUTTON, 101, 50);
    EXPECT_EQ(p.Daten()->GetKritFlankeSteigend(), 1);
    Maus(WM_LBUTTONUP, 0, 101, 50);
}

// The trace bends with the pen's own (mitred) join: the outer corner of the
// top bend is filled to its square tip, and the line ends are round.
TEST(FlankenGrafik, TraceBendsWithSquareCorners)
{
    TestProjekt p(1);
    p.Liste()->SetSelIndex(0);
    // Only the middle value of the first group is given, so the trace is tested without a minimum
    // or maximum.
    p.Knoten(0)->Objekt()->SetzeFlanken(0x7FFFFFFF, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);
    afxtest::ParentWnd parent;
    CFlankenGrafik fl;
    fl.SetDaten(&p.doc, {0, 0, 381, 132}, &parent.wnd, 3);
    auto bild = Zeichne(381, 132, [&](Graphics& g) { fl.Draw(g); });
    // The edge 0/64 rises straight at x 101 from y 104 to 14, then runs right.
    EXPECT_TRUE(IstGruen(Pixel(*bild, 101, 40)));
    // The bend is at 101, 14. The probe at 100, 13 lies one pixel outside it in both directions,
    // where a cut-off corner would leave a gap.
    EXPECT_TRUE(IstGruen(Pixel(*bild, 130, 13)));
    EXPECT_TRUE(IstGruen(Pixel(*bild, 100, 13))) << "outer corner of the bend";
}

TEST(KabelGrafik, OpenWireAndPassedTest)
{
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = {};
    // Every entry starts as 0xFFFFFFFF, and just two are then given a value, matching the two
    // wires the test expects to be marked.
    for (DWORD& dw : d.adw7)
        dw = 0xFFFFFFFF;
    d.bDurchgefuehrt = 1;
    d.bFehler = 1;
    d.adw3[0] = d.adw3[1] = 1;
    d.adw3[2] = 3;
    d.adw7[2 + 0] = 0;
    d.adw7[2 + 2] = 2;
    // D-Sub 9, rows at 18, 38, 58, 78 and 98.
    g_pfnKabelGewaehlterStecker = [] { return 0; };
    CKabelGrafik kabel;
    kabel.SetVerdrahtungstestDaten(NULL, &d, {0, 0, 500, 145});
    CString s = kabel.GetBeschreibung();
    // Find returns -1 when the text is absent, so both wires must be named together and in this
    // order.
    EXPECT_NE(s.Find("CAN_H, CAN_SHLD"), -1) << (LPCSTR)s;
    auto bild = Zeichne(500, 145, [&](Graphics& g) { kabel.Draw(g); });
    // Interruption symbols in rows 1 and 3 of the error column (x 235..321).
    EXPECT_TRUE(IstRot(Pixel(*bild, 250, 26 + 18)));
    EXPECT_TRUE(IstRot(Pixel(*bild, 250, 26 + 58)));
    // Row 2 lies between the two marked rows and must stay free of red.
    EXPECT_FALSE(IstRot(Pixel(*bild, 250, 26 + 38)));
    SpeichereBild(*bild, "Kabel");
    // The wire entries keep their values and only the error flag is cleared, so the check mark has
    // to follow from the flag.
    d.bFehler = 0;
    kabel.SetVerdrahtungstestDaten(NULL, &d, {0, 0, 500, 145});
    auto gut = Zeichne(500, 145, [&](Graphics& g) { kabel.Draw(g); });
    int nGruen = 0;
    // The area to the right of the error column, over the height of the rows.
    for (int y = 26; y < 141; y++)
        for (int x = 326; x < 495; x++)
            nGruen += IstGruen(Pixel(*gut, x, y)) ? 1 : 0;
    EXPECT_GT(nGruen, 30) << "check mark";
    // The hook is global and would otherwise stay set for later tests in the same process. The
    // checks here are EXPECT, which carry on after a failure; an ASSERT would return before this
    // line.
    g_pfnKabelGewaehlterStecker = NULL;
}
