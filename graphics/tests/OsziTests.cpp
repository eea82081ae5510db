// Oscilloscope and online-trigger graphic: trace, trigger line, marker drag,
// zoom, scale texts, the summary merge and paging.
#include "GraphicsTestUtil.h"
#include "device/VELKMessages.h"
#include "model/CANDaten.h"
#include "graphics/OnlineTriggerGrafik.h"
#include "graphics/GrafikTools.h"
#include "graphics/GraphicsHooks.h"
#include "graphics/OsziGrafik.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Gdiplus;

namespace {
// A capture whose display samples all lie at one level.
struct TestFrame
{
    CCANDaten daten;
    BYTE abPegel[10] = {};
    explicit TestFrame(BYTE bPegel)
    {
        std::vector<BYTE> block(sizeof(_STRUCT_M2_READDATA), 0);
        for (size_t i = 84; i < block.size(); i++)
            block[i] = bPegel;
        daten.SetFromM2(*reinterpret_cast<const _STRUCT_M2_READDATA*>(block.data()));
        daten.m_abAnzeige.Daten(); // decoded on first read, which sets the window positions
        daten.m_wSampleAnzahl = CANDATEN_SAMPLES;
        daten.m_wFrameStartSample = 1000;
    }
};

// Records what the graphic sends its owner and accepts every new pre-trigger position.
class COsziOwner : public CWnd
{
public:
    int nInvalidate = 0;
    std::vector<WORD> vorlauf;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        if (m == WM_USER_OSZIGRAFIK_INVALIDATE || m == WM_USER_ONLINETRIGGERGRAFIK_INVALIDATE) {
            nInvalidate++;
            return 0;
        }
        if (m == WM_USER_OSZIGRAFIK_SETADCSAMPLESVORLAUF) {
            vorlauf.push_back(*(WORD*)w);
            return 1;
        }
        return CWnd::WindowProc(m, w, l);
    }
    COsziOwner() { EXPECT_TRUE(CreateEx(0, NULL, "oszi", WS_POPUP, 0, 0, 800, 300, NULL, NULL)); }
    ~COsziOwner() override { DestroyWindow(); }
};

void Maus(COsziGrafik& o, HWND h, UINT m, WPARAM w, int x, int y)
{
    MSG msg = MausMsg(h, m, w, x, y);
    o.OnMouseMessage(&msg);
}
} // namespace

TEST(OsziGrafik, TraceAndTriggerLine)
{
    TestProjekt p(0);
    TestFrame frame(200);
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, NULL, COsziGrafik::ZUSTAND_FRAME, 642, &frame.daten, frame.abPegel);
    // zoom 2: 16 px per 128 samples; the trace of level 200 at y 9 + 112 - 200 * 112 / 256 = 33.5
    EXPECT_EQ(oszi.GetZoom(), 2);
    EXPECT_EQ(oszi.GetPunktAnzahl(), 5119);
    auto bild = Zeichne(769, 143, [&](Graphics& g) { oszi.Draw(g); });
    int nDunkel = 0;
    for (int y = 32; y <= 35; y++)
        nDunkel += IstDunkel(Pixel(*bild, 400, y)) ? 1 : 0;
    EXPECT_GT(nDunkel, 0) << "trace";
    EXPECT_FALSE(IstDunkel(Pixel(*bild, 400, 60)));
    // The trigger mark at the frame start: x = (p - 2) * 2 * 640 / 10240 + 41.
    int xTrigger = ((int)frame.daten.m_wFrameStartSample - 2) * 2 * 640 / 10240 + 41;
    ASSERT_EQ(xTrigger, 165);
    EXPECT_EQ(Pixel(*bild, xTrigger, 100), RGB(200, 200, 200)) << "trigger line at " << xTrigger;
    // The pre-trigger marker of 642 samples: x = 640 * 2 * 640 / 10240 + 41 = 121.
    COLORREF m = Pixel(*bild, 121, 70);
    EXPECT_NE(m, RGB(255, 255, 255));
    EXPECT_EQ(oszi.GetMarkeX(), 121);
    SpeichereBild(*bild, "OsziLog");
    oszi.SetModus(COsziGrafik::MODUS_PHYSIKALISCH);
    auto phys = Zeichne(769, 143, [&](Graphics& g) { oszi.Draw(g); });
    // Yellow trace B (mirrored: y 9 + 200 * 112 / 256 = 96.5) on the black screen.
    int nGelb = 0;
    for (int y = 95; y <= 98; y++) {
        COLORREF c = Pixel(*phys, 400, y);
        nGelb += GetRValue(c) > 150 && GetGValue(c) > 150 && GetBValue(c) < 100 ? 1 : 0;
    }
    EXPECT_GT(nGelb, 0);
    SpeichereBild(*phys, "OsziPhys");
}

TEST(OsziGrafik, TimeoutShowsTheTextsInsteadOfATrace)
{
    TestProjekt p(0);
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, NULL, COsziGrafik::ZUSTAND_TIMEOUT, 642, NULL, NULL);
    EXPECT_EQ(oszi.GetVorlauf(), -1);
    auto bild = Zeichne(769, 143, [&](Graphics& g) { oszi.Draw(g); });
    int nRot = 0;
    for (int y = 28; y < 48; y++)
        for (int x = 320; x < 400; x++)
            nRot += IstRot(Pixel(*bild, x, y)) ? 1 : 0;
    EXPECT_GT(nRot, 20);
}

// The pictures are there before anything is drawn.
TEST(OsziGrafik, ConstructionLoadsThePictures)
{
    COsziGrafik oszi;
    EXPECT_TRUE(oszi.HasBitmaps());
}

TEST(OsziGrafik, ZoomLimitsAndCentre)
{
    COsziGrafik oszi;
    for (int i = 0; i < 8; i++)
        oszi.ZoomIn();
    EXPECT_EQ(oszi.GetZoom(), 64);
    for (int i = 0; i < 8; i++)
        oszi.ZoomOut();
    EXPECT_EQ(oszi.GetZoom(), 1);
    EXPECT_EQ(oszi.GetScrollPos(), 0);
    oszi.ZoomIn(); // 2: the window of 320 px starts at 160
    EXPECT_EQ(oszi.GetScrollPos(), 160);
}

TEST(OsziGrafik, ScaleAndMeasuringTexts)
{
    TestProjekt p(0);
    int nIndex = -1;
    for (int i = 0; i < p.Daten()->GetBaudrateCount(); i++)
        if (p.Daten()->GetBaudrate(i) == 500000)
            nIndex = i;
    ASSERT_GE(nIndex, 0);
    p.Daten()->SetBaudrateIndex(nIndex);
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, NULL, COsziGrafik::ZUSTAND_LEER, 642, NULL, NULL);
    EXPECT_STREQ(oszi.GetSkalaText(), "2x");
    oszi.SetModus(COsziGrafik::MODUS_PHYSIKALISCH);
    CString strPunkt = Sprache() == "de" ? "," : ".";
    EXPECT_STREQ(oszi.GetSkalaText(), "2 \xB5s");
    ASSERT_EQ(p.Daten()->GetLaufzeitProMeter(), 4.5);
    EXPECT_STREQ(oszi.GetMessText(8, 14), "2" + strPunkt + "000 \xB5s / 444" + strPunkt + "4 m\r\n500 mV");
}

TEST(OsziGrafik, DraggedMarkerStaysInTheTraceArea)
{
    TestProjekt p(0);
    COsziOwner owner;
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, &owner, COsziGrafik::ZUSTAND_MARKE, 642, NULL, NULL);
    for (int i = 0; i < 4; i++)
        oszi.ZoomOut();
    ASSERT_EQ(oszi.GetZoom(), 1);
    Zeichne(769, 143, [&](Graphics& g) { oszi.Draw(g); });
    int x = oszi.GetMarkeX();
    Maus(oszi, owner.GetSafeHwnd(), WM_MOUSEMOVE, 0, x, 60);
    Maus(oszi, owner.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, x, 60);
    Maus(oszi, owner.GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, 5, 60);
    ASSERT_FALSE(owner.vorlauf.empty());
    EXPECT_EQ(owner.vorlauf.back(), 18);
    Maus(oszi, owner.GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, 760, 60);
    EXPECT_EQ(owner.vorlauf.back(), (680 - 41) * 16 + 2);
    Maus(oszi, owner.GetSafeHwnd(), WM_LBUTTONUP, 0, 760, 60);
    EXPECT_GT(owner.nInvalidate, 0);
}

TEST(OsziGrafik, ZoomButtonsAndModeButtons)
{
    TestProjekt p(0);
    COsziOwner owner;
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, &owner, COsziGrafik::ZUSTAND_LEER, 642, NULL, NULL);
    Maus(oszi, owner.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 720, 120);
    EXPECT_EQ(oszi.GetZoom(), 4);
    Maus(oszi, owner.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 698, 38);
    EXPECT_EQ(oszi.GetModus(), COsziGrafik::MODUS_PHYSIKALISCH);
    EXPECT_GT(owner.nInvalidate, 0);
}

// The label "Zoom" above the zoom buttons is centred on its point (691, 94),
// like the scale text in its box.
TEST(OsziGrafik, ZoomLabelIsCentredOnItsPoint)
{
    TestProjekt p(0);
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, NULL, COsziGrafik::ZUSTAND_LEER, 642, NULL, NULL);
    auto bild = Zeichne(769, 143, [&](Graphics& g) { oszi.Draw(g); });
    // Columns with dark text pixels in the label's rows that are not lines
    // of the background (dark above the label too).
    int xMin = 10000, xMax = -1, yMin = 10000, yMax = -1;
    for (int x = 650; x < 769; x++) {
        if (IstDunkel(Pixel(*bild, x, 84)))
            continue;
        for (int y = 86; y <= 104; y++) {
            if (IstDunkel(Pixel(*bild, x, y))) {
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
                yMin = std::min(yMin, y);
                yMax = std::max(yMax, y);
            }
        }
    }
    ASSERT_GE(xMax, 0) << "no label";
    EXPECT_NEAR((xMin + xMax) / 2.0, 691, 3) << xMin << ".." << xMax;
    EXPECT_NEAR((yMin + yMax) / 2.0, 94, 3) << yMin << ".." << yMax;
}

TEST(OsziGrafik, ExportDrawsOnePanelWithoutDecorations)
{
    TestProjekt p(0);
    TestFrame frame(200);
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, NULL, COsziGrafik::ZUSTAND_FRAME, 642, &frame.daten, frame.abPegel);
    auto bild = Zeichne(640, 112, [&](Graphics& g) { oszi.Draw(g, TRUE, TRUE, TRUE); });
    EXPECT_EQ(Pixel(*bild, 0, 50), RGB(120, 120, 120)) << "grey frame";
    int nDunkel = 0;
    for (int y = 23; y <= 27; y++)
        nDunkel += IstDunkel(Pixel(*bild, 300, y)) ? 1 : 0;
    EXPECT_GT(nDunkel, 0) << "trace at origin (0, 0): y 112 - 87.5";
    EXPECT_EQ(oszi.GetPunktAnzahl(), 5119) << "points recomputed for the screen";
}

TEST(OsziGrafik, UpdateWithoutFrameForgetsTheEarlierFrame)
{
    TestProjekt p(0);
    auto frame = std::make_unique<TestFrame>(200);
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, NULL, COsziGrafik::ZUSTAND_FRAME, 642, &frame->daten, frame->abPegel);
    ASSERT_EQ(oszi.GetPunktAnzahl(), 5119);
    // Each state the views pass without a frame (a new or opened project).
    for (int nZustand : {(int)COsziGrafik::ZUSTAND_LEER, (int)COsziGrafik::ZUSTAND_TIMEOUT,
                         (int)COsziGrafik::ZUSTAND_MARKE, (int)COsziGrafik::ZUSTAND_FRAME}) {
        SCOPED_TRACE(nZustand);
        oszi.SetParameter(&p.doc, 0, 0, 769, 143, NULL, COsziGrafik::ZUSTAND_FRAME, 642, &frame->daten,
                          frame->abPegel);
        oszi.SetParameter(&p.doc, 0, 0, 769, 143, NULL, nZustand, 642, NULL, NULL);
        // The old frame changes as freed memory would: nothing may read it.
        frame->daten.m_wSampleAnzahl = 10;
        Zeichne(640, 112, [&](Graphics& g) { oszi.Draw(g, TRUE, TRUE, TRUE); });
        EXPECT_EQ(oszi.GetPunktAnzahl(), 5119) << "export";
        oszi.ZoomIn();
        oszi.ZoomOut();
        EXPECT_EQ(oszi.GetPunktAnzahl(), 5119) << "zoom";
        frame->daten.m_wSampleAnzahl = CANDATEN_SAMPLES;
    }
    frame.reset();
    Zeichne(769, 143, [&](Graphics& g) { oszi.Draw(g); });
}

TEST(OnlineTriggerGrafik, ChannelColoursAreOpaque)
{
    const COLORREF erwartet[8] = {RGB(213, 0, 0),   RGB(213, 64, 0),  RGB(213, 0, 213), RGB(213, 213, 0),
                                  RGB(0, 106, 213), RGB(0, 213, 207), RGB(165, 213, 0), RGB(0, 213, 74)};
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(g_aOnlineTriggerKanalFarben[i].GetA(), 255);
        EXPECT_EQ(g_aOnlineTriggerKanalFarben[i].ToCOLORREF(), erwartet[i]);
    }
}

TEST(OnlineTriggerGrafik, SummaryMerge)
{
    struct Fall
    {
        std::vector<std::vector<DWORD>> listen;
        std::vector<DWORD> summe;
    } const faelle[] = {
        {{{10, 20}, {15, 30}}, {10, 20, 15, 30}},
        {{{10, 20, 40, 50}, {40, 60}}, {10, 20, 40, 60}},
        {{{10, 20, 30}, {25, 28}}, {10, 20, 25, 28, 30}}, // the open interval ends the list
        {{{}, {5, 6}}, {5, 6}},
    };
    for (const Fall& f : faelle) {
        std::vector<CDWordArray> arr(f.listen.size());
        const CDWordArray* ap[8] = {};
        BOOL ab[8] = {};
        for (size_t i = 0; i < f.listen.size(); i++) {
            for (DWORD d : f.listen[i])
                arr[i].Add(d);
            ap[i] = &arr[i];
            ab[i] = TRUE;
        }
        CDWordArray ergebnis;
        COnlineTriggerGrafik::MergeKanaele(ap, ab, (int)f.listen.size(), ergebnis);
        std::vector<DWORD> v(ergebnis.GetData(), ergebnis.GetData() + ergebnis.GetSize());
        EXPECT_EQ(v, f.summe);
    }
}

namespace {
struct OTProjekt : TestProjekt
{
    OTProjekt(DWORD dwSlots) : TestProjekt(0)
    {
        CMessObjektOnlinetrigger* p = AsOnlinetrigger(Liste()->GetOnlineTriggerMessObjekt(4));
        EXPECT_NE(p, nullptr);
        if (p == NULL)
            return;
        _STRUCT_AUFZEICHNUNG* a = p->GetKanaele();
        a->dwSlots = dwSlots;
        a->wAufloesung = 100;
        a->Startzeit.nSekunden = 1700000000;
        a->Startzeit.wMillisekunden = 0;
        a->Kanal[0].bSichtbar = a->Kanal[0].bEingeschaltet = a->Kanal[0].bGetriggert = 1;
        for (DWORD d : {11u, 61u, 61u, 100u, 300u}) // two intervals touching, then one still open
            a->Kanal[0].daWechsel.Add(d);
        a->Kanal[0].strGrenzwert = "\x95";
        a->Kanal[0].strAktuell = "3";
    }
};
} // namespace

namespace {
// The online-trigger graphic of view 4 laid out over a project's recording,
// with its owner window and scroll bar.
struct OTAufbau
{
    COsziOwner owner;
    CScrollBar bar;
    COnlineTriggerGrafik ot;
    bool Lege(OTProjekt& p)
    {
        if (!bar.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 200, 16), &owner, 1))
            return false;
        ot.SetParameter(&p.doc, 0, 0, 600, 256, &owner, 4, &bar);
        return true;
    }
};

// The thumb released at nPos as the scroll bar reports it: the bar holds the
// position, the message only its low 16 bits.
void Daumen(COnlineTriggerGrafik& ot, CScrollBar& bar, int nPos)
{
    bar.SetScrollPos(nPos, FALSE);
    ot.OnHScroll(SB_THUMBPOSITION, (UINT)(nPos & 0xFFFF), &bar);
}
} // namespace

TEST(OnlineTriggerGrafik, BarsTicksAndPaging)
{
    OTProjekt p(1500);
    OTAufbau a;
    ASSERT_TRUE(a.Lege(p));
    EXPECT_EQ(a.ot.GetScrollPos(), 0);
    Daumen(a.ot, a.bar, 1000);
    EXPECT_EQ(a.ot.GetScrollPos(), 1000);
    // New data while the user stays at the end: the chart follows.
    AsOnlinetrigger(p.Liste()->GetOnlineTriggerMessObjekt(4))->GetKanaele()->dwSlots = 1600;
    a.ot.SetParameter(&p.doc, 0, 0, 600, 256, &a.owner, 4, &a.bar);
    EXPECT_EQ(a.ot.GetScrollPos(), 1100);
    AsOnlinetrigger(p.Liste()->GetOnlineTriggerMessObjekt(4))->GetKanaele()->dwSlots = 1500;
    a.ot.SetParameter(&p.doc, 0, 0, 600, 256, &a.owner, 4, &a.bar);
    EXPECT_EQ(a.ot.GetScrollPos(), 1000);
    Daumen(a.ot, a.bar, 0);
    const _STRUCT_KANALANZEIGE& k = a.ot.GetKanal(0);
    ASSERT_EQ(k.wBalken, 2) << "intervals closer than a pixel are one bar";
    EXPECT_EQ(k.aBalken[0].X, 50.0f);
    EXPECT_EQ(k.aBalken[0].GetRight(), 139.0f);
    EXPECT_EQ(k.aBalken[1].GetRight(), 540.0f) << "open interval up to the data end";
    // 100 ms: labelled ticks every 100 slots.
    const STRUCT_ZEITMARKEN& major = a.ot.GetZeitmarken(2);
    ASSERT_GE(major.wAnzahl, 2);
    EXPECT_EQ(major.aMarke[1].x - major.aMarke[0].x, 100.0f);
    EXPECT_TRUE(major.aMarke[0].bText);
    EXPECT_EQ(strchr(major.aMarke[0].szText, '.'), nullptr);
    Daumen(a.ot, a.bar, 600);
    a.ot.OnHScroll(SB_PAGERIGHT, 0, &a.bar);
    EXPECT_EQ(a.ot.GetScrollPos(), 1000);
    auto bild = Zeichne(600, 256, [&](Graphics& g) { a.ot.Draw(g); });
    SpeichereBild(*bild, "OnlineTrigger");
}

// A recording longer than 65535 slots (11 minutes at 10 ms): the thumb
// dragged past slot 65535 shows the slots it stands at, for the tracking and
// for the released thumb alike.
TEST(OnlineTriggerGrafik, ThumbPastSixteenBitsShowsItsOwnSlots)
{
    OTProjekt p(70000);
    OTAufbau a;
    ASSERT_TRUE(a.Lege(p));
    for (UINT nCode : {SB_THUMBTRACK, SB_THUMBPOSITION}) {
        for (int nPos : {66000, 65536, 1000, 69500}) {
            a.bar.SetScrollPos(nPos, FALSE);
            a.ot.OnHScroll(nCode, (UINT)(nPos & 0xFFFF), &a.bar);
            EXPECT_EQ(a.ot.GetScrollPos(), nPos) << nCode;
        }
    }
}

// A recording that starts 4 s after a whole 10-s tick: the first labelled
// tick stands left of the chart, the last one so near its right edge that its
// label would run past it. Only whole labels are drawn.
TEST(OnlineTriggerGrafik, TimeAxisDrawsOnlyWholeLabels)
{
    OTProjekt p(1500);
    AsOnlinetrigger(p.Liste()->GetOnlineTriggerMessObjekt(4))->GetKanaele()->Startzeit.nSekunden = 1700000004;
    OTAufbau a;
    ASSERT_TRUE(a.Lege(p));
    const STRUCT_ZEITMARKEN& major = a.ot.GetZeitmarken(2);
    ASSERT_EQ(major.wAnzahl, 6);
    std::vector<int> ticks;
    for (int i = 0; i < major.wAnzahl; i++)
        ticks.push_back((int)major.aMarke[i].x);
    ASSERT_EQ(ticks, (std::vector<int>{-1, 99, 199, 299, 399, 499}));
    auto bild = Zeichne(600, 256, [&](Graphics& g) { a.ot.Draw(g); });
    // Text pixels of the label band in [x0, x1), the tick lines left out.
    auto textPixel = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; x++) {
            if (std::any_of(ticks.begin(), ticks.end(), [&](int t) { return std::abs(x - t) <= 1; }))
                continue;
            for (int y = 6; y <= 16; y++)
                n += GetRValue(Pixel(*bild, x, y)) < 200;
        }
        return n;
    };
    EXPECT_EQ(textPixel(39, 99), 0) << "the first label, cut by the left edge";
    EXPECT_GT(textPixel(100, 150), 20) << "the second label, whole";
    EXPECT_GT(textPixel(400, 450), 20) << "the fifth label, whole";
    EXPECT_EQ(textPixel(500, 541), 0) << "the last label, cut by the right edge";
    SpeichereBild(*bild, "OnlineTriggerAxis");
}

TEST(OnlineTriggerGrafik, ShortRecordingDisablesTheScrollBar)
{
    OTProjekt p(300);
    OTAufbau a;
    ASSERT_TRUE(a.Lege(p));
    EXPECT_FALSE(a.bar.IsWindowEnabled());
    auto bild = Zeichne(600, 256, [&](Graphics& g) { a.ot.Draw(g); });
    // Channel 0's first bar (slots 11..100) at x 50..139, y 40..54, in a shade of its colour.
    COLORREF c = Pixel(*bild, 90, 47);
    EXPECT_GT(GetRValue(c), 150);
    EXPECT_LT(GetGValue(c), 130);
    // Value column mode cycles with the right button.
    for (int i = 0; i < 3; i++) {
        MSG msg = MausMsg(a.owner.GetSafeHwnd(), WM_RBUTTONUP, 0, 570, 100);
        a.ot.OnMouseMessage(&msg);
    }
    EXPECT_EQ(a.ot.GetAnzeigeModus(), 0);
}

namespace {
struct Tip
{
    UINT nKind;
    BOOL bShow;
    std::string strText;
};
std::vector<Tip> g_tips;
void MerkeTip(UINT nKind, BOOL bShow, LPCSTR pszText, int)
{
    g_tips.push_back({nKind, bShow, pszText != NULL ? pszText : ""});
}
} // namespace

TEST(OsziGrafik, RightDragMeasuresOnlyInPhysMode)
{
    TestProjekt p(0);
    COsziOwner owner;
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, &owner, COsziGrafik::ZUSTAND_MARKE, 642, NULL, NULL);
    g_ViewGraphicsHooks.pfnShowTrackingToolTip = MerkeTip;
    for (int nModus : {COsziGrafik::MODUS_LOGISCH, COsziGrafik::MODUS_PHYSIKALISCH}) {
        g_tips.clear();
        oszi.SetModus(nModus);
        HWND h = owner.GetSafeHwnd();
        Maus(oszi, h, WM_RBUTTONDOWN, MK_RBUTTON, 200, 40);
        Maus(oszi, h, WM_MOUSEMOVE, MK_RBUTTON, 208, 54);
        bool bGezeigt = false;
        for (const Tip& t : g_tips)
            if (t.nKind == 530 && t.bShow) {
                bGezeigt = true;
                EXPECT_NE(t.strText.find("500 mV"), std::string::npos) << t.strText;
            }
        EXPECT_EQ(bGezeigt, nModus == COsziGrafik::MODUS_PHYSIKALISCH);
        Maus(oszi, h, WM_RBUTTONUP, 0, 208, 54);
        ASSERT_FALSE(g_tips.empty());
        EXPECT_FALSE(g_tips.back().bShow) << "releasing hides the tip";
    }
    g_ViewGraphicsHooks.pfnShowTrackingToolTip = NULL;
}

TEST(OsziGrafik, ZoomInButtonShowsNoHoverAt64)
{
    TestProjekt p(0);
    COsziOwner owner;
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, &owner, COsziGrafik::ZUSTAND_LEER, 642, NULL, NULL);
    for (int i = 0; i < 6; i++)
        oszi.ZoomIn();
    ASSERT_EQ(oszi.GetZoom(), 64);
    owner.nInvalidate = 0;
    Maus(oszi, owner.GetSafeHwnd(), WM_MOUSEMOVE, 0, 720, 120);
    Maus(oszi, owner.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 720, 120);
    EXPECT_EQ(oszi.GetZoom(), 64);
    EXPECT_EQ(owner.nInvalidate, 0) << "nothing changes over the disabled button";
    Maus(oszi, owner.GetSafeHwnd(), WM_MOUSEMOVE, 0, 700, 120);
    EXPECT_EQ(owner.nInvalidate, 1) << "the zoom-out button shows hover";
}

namespace {
// The project's online-trigger graphic laid out at (10, 10), its tips
// recorded while it lives; mouse messages at points of the graphic.
struct OTMitTips
{
    COsziOwner owner;
    COnlineTriggerGrafik ot;
    explicit OTMitTips(OTProjekt& p)
    {
        ot.SetParameter(&p.doc, 10, 10, 610, 266, &owner, 4, NULL);
        g_ViewGraphicsHooks.pfnShowTrackingToolTip = MerkeTip;
        g_tips.clear();
    }
    ~OTMitTips() { g_ViewGraphicsHooks.pfnShowTrackingToolTip = NULL; }
    void Maus(UINT nMsg, WPARAM wParam, int x, int y)
    {
        MSG msg = MausMsg(owner.GetSafeHwnd(), nMsg, wParam, 10 + x, 10 + y);
        ot.OnMouseMessage(&msg);
    }
};
} // namespace

TEST(OnlineTriggerGrafik, PressedButtonShowsTheTimeOfTheSlotUnderTheCursor)
{
    OTProjekt p(300);
    OTMitTips g(p);
    g.Maus(WM_LBUTTONDOWN, MK_LBUTTON, 40 + 99, 100);
    EXPECT_EQ(g.ot.GetCursorX(), 139);
    ASSERT_FALSE(g_tips.empty());
    EXPECT_EQ(g_tips.back().nKind, 487u);
    EXPECT_TRUE(g_tips.back().bShow);
    // Slot 99 ends 10 s after the start: 1700000000 + 10 s is 22:13:30 UTC, shown in local time with milliseconds.
    EXPECT_NE(g_tips.back().strText.find(":30"), std::string::npos) << g_tips.back().strText;
    g.Maus(WM_MOUSEMOVE, 0, 40 + 99, 100);
    EXPECT_FALSE(g_tips.back().bShow);
    g.Maus(WM_MOUSEMOVE, 0, 400, 100);
    EXPECT_EQ(g.ot.GetCursorX(), 0) << "beyond the data end";
    EXPECT_TRUE(afxtest::PumpUntil([&] { return g.owner.nInvalidate > 0; })) << "the changed cursor posts a redraw";
}

// The hint's last line is the recording's resolution by the project's name
// for it, empty when the project offers no such resolution (an imported
// observation's).
TEST(OnlineTriggerGrafik, TimeStampHintNamesTheResolutionByTheProjectsTable)
{
    struct Case
    {
        WORD wAufloesung;
        const char* pszText;
    };
    const Case cases[] = {{100, "100 ms"}, {10, "10 ms"}, {1000, "1 s"}, {60000, "1 min"}, {5, ""}, {1500, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wAufloesung);
        OTProjekt p(300);
        AsOnlinetrigger(p.Liste()->GetOnlineTriggerMessObjekt(4))->GetKanaele()->wAufloesung = c.wAufloesung;
        OTMitTips g(p);
        g.Maus(WM_LBUTTONDOWN, MK_LBUTTON, 40 + 20, 100);
        ASSERT_FALSE(g_tips.empty());
        ASSERT_TRUE(g_tips.back().bShow);
        const std::string& strText = g_tips.back().strText;
        const size_t nZeile = strText.rfind("\r\n");
        ASSERT_NE(nZeile, std::string::npos) << strText;
        // "Auflösung:  %s" / "Resolution:  %s"
        const std::string strZeile = strText.substr(nZeile + 2);
        EXPECT_EQ(strZeile.substr(strZeile.find(':')), std::string(":  ") + c.pszText) << strText;
    }
}

// A field 6 to 10 pixels wide shows its name in regular weight, in the same
// darkened field colour as a wide field's name.
TEST(OsziGrafik, NarrowFieldNameKeepsTheDarkenedFieldColour)
{
    TestProjekt p(0);
    TestFrame frame(200);
    frame.daten.m_bAlignFehler = 0;
    for (auto& s : frame.daten.m_Segmente)
        s.bValid = 0;
    CCANDaten::STRUCT_SEGMENT& feld = frame.daten.m_Segmente[2];
    const COLORREF crFeld = RGB(230, 120, 0);
    feld = {};
    feld.bValid = 1;
    feld.crFarbe = crFeld;
    lstrcpyA(feld.szLabel, "1");
    feld.wStartSample = 2000;
    feld.wEndSample = 2080; // 10 pixels at zoom 2
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, NULL, COsziGrafik::ZUSTAND_FRAME, 642, &frame.daten, frame.abPegel);
    auto bild = Zeichne(769, 143, [&](Graphics& g) { oszi.Draw(g); });
    SpeichereBild(*bild, "OsziSchmalesFeld");
    const COLORREF crName = ChangeColorLuminance(crFeld, -70);
    ASSERT_GT(Abstand(crName, RGB(0, 0, 0)), 60);
    const int x0 = 41 + 2000 / 8;
    int nName = 0, nSchwarz = 0;
    for (int y = 16; y < 30; y++)
        for (int x = x0; x < x0 + 10; x++) {
            const COLORREF c = Pixel(*bild, x, y);
            nName += Abstand(c, crName) < 40 ? 1 : 0;
            nSchwarz += Abstand(c, RGB(0, 0, 0)) < 40 ? 1 : 0;
        }
    EXPECT_GT(nName, 3) << "name in the darkened field colour";
    EXPECT_EQ(nSchwarz, 0) << "no black name";
}

// The exported "phys." panel carries the voltage of one division upright in
// the gap the grid leaves for it at the left edge, above the lower label.
TEST(OsziGrafik, ExportedPhysPanelLabelsTheDivisionInItsGap)
{
    TestProjekt p(0);
    COsziGrafik oszi;
    oszi.SetParameter(&p.doc, 0, 0, 769, 143, NULL, COsziGrafik::ZUSTAND_LEER, 642, NULL, NULL);
    auto bild = Zeichne(640, 112, [&](Graphics& g) { oszi.Draw(g, TRUE, FALSE, FALSE); });
    SpeichereBild(*bild, "oszi-export-phys");
    // Inside the gap: the grid's lines lie around it.
    int xMin = 10000, xMax = -1, yMin = 10000, yMax = -1;
    for (int x = 0; x < 16; x++) {
        for (int y = 36; y < 77; y++) {
            if (IstDunkel(Pixel(*bild, x, y))) {
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
                yMin = std::min(yMin, y);
                yMax = std::max(yMax, y);
            }
        }
    }
    ASSERT_GE(xMax, 0) << "no label in the gap";
    EXPECT_GE(xMin, 1);
    EXPECT_LE(xMax, 15);
    EXPECT_GT(yMax - yMin, 2 * (xMax - xMin)) << "one line running upwards";
    EXPECT_NEAR((yMin + yMax) / 2.0, 54.5, 4) << yMin << ".." << yMax;
}
