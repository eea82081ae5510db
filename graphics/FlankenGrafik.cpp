/*
 * Shows the rising (index 0) and falling (index 1) edge of the selected node and lets the user
 * drag the critical limits. The constructor precomputes a polyline for every edge value from 0 to
 * 64; SetDaten picks from these tables and builds the envelope, bar and zones, and Draw paints
 * them. Draw also records the hit rectangles of the limit lines, so mouse handling depends on an
 * earlier Draw. Drawing uses the chart's own origin, while mouse points arrive relative to the
 * view and are shifted by m_rc.
 */
#include "graphics/FlankenGrafik.h"

#include "model/MessObjekt.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "graphics/GrafikTools.h"
#include "graphics/GraphicsHooks.h"
#include "graphics/ViewGraphicsResource.h"

using namespace Gdiplus;

namespace {
const int KEIN_WERT = 0x7FFFFFFF;
// Like KEIN_WERT this lies outside 0..64 and fails Gueltig, but Draw shows a picture for it, where
// KEIN_WERT leaves the screen without a trace.
const int UNGUELTIG = 0x7FFFFFFD;
const int KEIN_GRIFF = 0x7FFFFFFF;

// Must hold before a value is narrowed to BYTE and used as an index into the 65 entries of aSpur
// and aZone.
BOOL Gueltig(int n)
{
    return n >= 0 && n <= 64;
}
} // namespace

CFlankenGrafik::CFlankenGrafik()
    : m_bGrenzwert(FALSE), m_nGriff(KEIN_GRIFF), m_nDrag(KEIN_GRIFF), m_pView(NULL), m_pDoc(NULL)
{
    ::SetRectEmpty(&m_rc);
    for (RECT& r : m_arcGriff)
        ::SetRectEmpty(&r);
    for (int h = 0; h < 2; h++) {
        STRUCT_FLANKE& f = m_aFlanke[h];
        f.nMin = f.nAktuell = f.nMax = KEIN_WERT;
        f.bMin = f.bAktuell = f.bMax = f.bKritisch = 0;
        f.pHuelle = new GraphicsPath();
        f.pAnzeige = new GraphicsPath();
        // Stays NULL until the first SetDaten; Draw skips the bar until then.
        f.pAnzeigeBrush = NULL;
        f.crSpur = Color::MakeARGB(255, 51, 220, 51);
        // Entry q spans q units to either side of the centre, x = 101 or 261, with y = 104 as the
        // low and 14 as the high level. For q = 20 on the rising edge the trace slopes from 76 to
        // 126 (factor 1.25) and the zone entry from 81 to 121 (factor 1.0). Large values run past
        // the screen, as 64 starts at 21, and rely on the clipping in Draw.
        for (int q = 0; q <= 64; q++) {
            for (int s = 0; s < 2; s++) {
                REAL k = s == 0 ? 1.25f : 1.0f;
                PointF* p = s == 0 ? f.aSpur[q] : f.aZone[q];
                if (h == 0) {
                    p[0] = PointF(42.5f, 104);
                    p[1] = PointF(101 - k * q, 104);
                    p[2] = PointF(101 + k * q, 14);
                    p[3] = PointF(160.5f, 14);
                } else {
                    p[0] = PointF(202.5f, 14);
                    p[1] = PointF(261 - k * q, 14);
                    p[2] = PointF(261 + k * q, 104);
                    p[3] = PointF(320.5f, 104);
                }
            }
        }
    }
    LoadBild();
}

CFlankenGrafik::~CFlankenGrafik()
{
    // STRUCT_FLANKE has no destructor, so its owned GDI+ objects are released here. This has to
    // happen before GDI+ is shut down.
    for (STRUCT_FLANKE& f : m_aFlanke) {
        delete f.pHuelle;
        delete f.pAnzeige;
        delete f.pAnzeigeBrush;
    }
}

// Runs from the constructor and again on every InitFarben, so it also has to work when both
// pictures are already loaded.
void CFlankenGrafik::LoadBild()
{
    m_Ungueltig.Load(IDB_FLANKE_UNGUELTIG, "PNG");
    m_rcBild = LadeBildAufButtonFace(m_Bild, IDB_FLANKEN, BREITE, HOEHE);
}

// Rebuilds everything that Draw shows, so it is needed after each change of values or limits.
// Without a document or a selected node the values stay at KEIN_WERT and the limits fall back to
// 14 or to the document's own.
void CFlankenGrafik::SetDaten(CVELKDoc* pDoc, RECT rc, CWnd* pView, int nAnsicht)
{
    m_pDoc = pDoc;
    m_rc = rc;
    m_pView = pView;
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    m_bGrenzwert = pDaten != NULL && pDaten->IsAutomatischeBewertung();
    int anKrit[2] = {pDaten != NULL ? pDaten->GetKritFlankeSteigend() : 14,
                     pDaten != NULL ? pDaten->GetKritFlankeFallend() : 14};
    CTeilnehmer* pT = GetAusgewaehlterTeilnehmer(pDoc);
    CMessObjektStoerabstand* pS = pT != NULL ? AsStoerabstand(pT->GetMessObjekt(nAnsicht)) : NULL;
    for (int h = 0; h < 2; h++) {
        STRUCT_FLANKE& f = m_aFlanke[h];
        f.nMin = f.nAktuell = f.nMax = KEIN_WERT;
        f.bMin = f.bAktuell = f.bMax = 0;
        f.pHuelle->Reset();
        f.pAnzeige->Reset();
        f.bKritisch = Gueltig(anKrit[h]) ? (BYTE)anKrit[h] : 0;
        // m is the centre of the slope, l and r are the borders of the screen. A limit of 14 on
        // the rising edge leaves 87 to 115 open: the left zone covers 41.5 to 87, the right one
        // 115 to 161.5.
        REAL m = h == 0 ? 101.0f : 261.0f, l = h == 0 ? 41.5f : 201.5f, r = h == 0 ? 161.5f : 321.5f;
        int k = f.bKritisch;
        f.rcLinks = RectF(l, 23.5f, (m - k) - l, 71);
        f.rcRechts = RectF(m + k, 23.5f, r - (m + k), 71);
        BOOL bKritisch = FALSE;
        if (pS != NULL) {
            if (h == 0) {
                f.nMin = pS->GetFlankeSteigend(CMessObjektStoerabstand::MIN);
                f.nAktuell = pS->GetFlankeSteigend(CMessObjektStoerabstand::AKTUELL);
                f.nMax = pS->GetFlankeSteigend(CMessObjektStoerabstand::MAX);
                bKritisch = pS->IsFlankeSteigendKritisch();
            } else {
                f.nMin = pS->GetFlankeFallend(CMessObjektStoerabstand::MIN);
                f.nAktuell = pS->GetFlankeFallend(CMessObjektStoerabstand::AKTUELL);
                f.nMax = pS->GetFlankeFallend(CMessObjektStoerabstand::MAX);
                bKritisch = pS->IsFlankeFallendKritisch();
            }
            f.bMin = Gueltig(f.nMin) ? (BYTE)f.nMin : 0;
            f.bAktuell = Gueltig(f.nAktuell) ? (BYTE)f.nAktuell : 0;
            f.bMax = Gueltig(f.nMax) ? (BYTE)f.nMax : 0;
        }
        f.crSpur = bKritisch ? Color::MakeARGB(255, 255, 238, 40) : Color::MakeARGB(255, 51, 220, 51);
        if (Gueltig(f.nAktuell)) {
            // The area between the slopes of the smallest and largest value. An invalid minimum or
            // maximum counts as 0 here, while an invalid current value leaves the path empty.
            PointF apt[4] = {f.aSpur[f.bMin][1], f.aSpur[f.bMin][2], f.aSpur[f.bMax][2], f.aSpur[f.bMax][1]};
            f.pHuelle->AddPolygon(apt, 4);
        }
        // The bar uses the unscaled table, so its ends compare directly with the limit lines: a
        // value of 20 on the rising edge gives 81 to 121, beyond limits at 87 and 115. Without a
        // valid value it has no width, and only the outline's one-pixel margin remains.
        REAL xl = Gueltig(f.nAktuell) ? f.aZone[f.bAktuell][1].X : m + 1;
        REAL xr = Gueltig(f.nAktuell) ? f.aZone[f.bAktuell][2].X : m + 1;
        RectF bar(xl, 113.5f, xr - xl, 7.25f);
        // Outline of the bar one pixel larger, with a corner a third down its right side.
        PointF aptA[5] = {{bar.X - 1, bar.Y - 1},
                          {bar.GetRight() + 1, bar.Y - 1},
                          {bar.GetRight() + 1, bar.Y + bar.Height / 3},
                          {bar.GetRight() + 1, bar.GetBottom() + 1},
                          {bar.X - 1, bar.GetBottom() + 1}};
        f.pAnzeige->AddPolygon(aptA, 5);
        delete f.pAnzeigeBrush;
        // The brush takes its shape from the finished path, so the polygon must be added first.
        // The five surround colours belong to the five polygon points in order; adding a point
        // means extending both colour arrays and the count.
        PathGradientBrush* pB = new PathGradientBrush(f.pAnzeige);
        Color aFarben[5];
        if (bKritisch) {
            pB->SetCenterColor(Color(255, 255, 255, 191));
            Color a[5] = {Color(255, 254, 203, 35), Color(255, 254, 203, 35), Color(255, 193, 136, 0),
                          Color(255, 193, 136, 0), Color(255, 193, 136, 0)};
            std::copy(a, a + 5, aFarben);
        } else {
            pB->SetCenterColor(Color(255, 191, 255, 191));
            Color a[5] = {Color(255, 9, 213, 34), Color(255, 9, 213, 34), Color(255, 20, 101, 22),
                          Color(255, 20, 101, 22), Color(255, 20, 101, 22)};
            std::copy(a, a + 5, aFarben);
        }
        INT n = 5;
        pB->SetSurroundColors(aFarben, &n);
        f.pAnzeigeBrush = pB;
    }
}

void CFlankenGrafik::Draw(Graphics& g)
{
    g.SetPageUnit(UnitPixel);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    if (m_Bild.GetBitmap() != NULL)
        g.DrawImage(m_Bild.GetBitmap(), m_rcBild);
    CGrafikFont f11(11), f9(9);
    SolidBrush schwarz(Color(255, 0, 0, 0)), grau(Color(255, 180, 180, 180));
    DrawGrafikText(g, "90 %", f11, PointF(163, 18), &schwarz);
    DrawGrafikText(g, "90 %", f11, PointF(323, 18), &schwarz);
    DrawGrafikText(g, "10 %", f11, PointF(163, 89), &schwarz);
    DrawGrafikText(g, "10 %", f11, PointF(323, 89), &schwarz);
    CString strDom = GrafikString(IDS_GRAFIK_DOMINANT), strRez = GrafikString(IDS_GRAFIK_REZESSIV);
    DrawGrafikText(g, strDom, f9, PointF(43, 11), &grau);
    DrawGrafikText(g, strDom, f9, PointF(275, 11), &grau);
    DrawGrafikText(g, strRez, f9, PointF(117, 97), &grau);
    DrawGrafikText(g, strRez, f9, PointF(205, 97), &grau);
    for (int h = 0; h < 2; h++)
        if (Gueltig(m_aFlanke[h].nAktuell)) {
            CString s;
            s.Format("%u/%d", (unsigned)m_aFlanke[h].bAktuell, 64);
            DrawGrafikText(g, s, f11, PointF(h == 0 ? 194.0f : 353.0f, 110), &schwarz, StringAlignmentFar);
        }
    // Keeps traces, envelopes and bars within the screens, x = 42 to 162 and 202 to 322. The
    // labels and the value text lie in the excluded strips and therefore have to be drawn before
    // this. The narrowed clip remains set on g afterwards.
    g.ExcludeClip(Rect(0, 0, 42, 131));
    g.ExcludeClip(Rect(162, 0, 40, 131));
    g.ExcludeClip(Rect(322, 0, 58, 131));
    for (const STRUCT_FLANKE& f : m_aFlanke)
        if (f.pAnzeigeBrush != NULL)
            g.FillPath(f.pAnzeigeBrush, f.pAnzeige);
    for (int h = 0; h < 2; h++) {
        const STRUCT_FLANKE& f = m_aFlanke[h];
        if (Gueltig(f.nAktuell)) {
            Pen pen{Color(f.crSpur), 2};
            pen.SetStartCap(LineCapRound);
            pen.SetEndCap(LineCapRound);
            g.DrawLines(&pen, f.aSpur[f.bAktuell], 4);
        } else if (f.nAktuell == UNGUELTIG && m_Ungueltig.GetBitmap() != NULL) {
            InterpolationMode im = g.GetInterpolationMode();
            g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
            g.DrawImage(m_Ungueltig.GetBitmap(), Rect(h == 0 ? 82 : 242, 39, 40, 40));
            g.SetInterpolationMode(im);
        }
    }
    for (const STRUCT_FLANKE& f : m_aFlanke) {
        Color c(f.crSpur);
        // The envelope goes over the trace in the same colour, with alpha 120 so that the trace
        // shows through.
        SolidBrush b(Color(120, c.GetR(), c.GetG(), c.GetB()));
        g.FillPath(&b, f.pHuelle);
    }
    if (m_bGrenzwert) {
        SolidBrush zone(Color(130, 100, 100, 100));
        Pen rot(Color(255, 255, 0, 0), 1);
        for (int h = 0; h < 2; h++) {
            const STRUCT_FLANKE& f = m_aFlanke[h];
            // The handles follow the lines just drawn. With the rising limit at 14 the left one
            // spans 86 to 88, of which PtInRect accepts columns 86 and 87, as it excludes the
            // right edge. Before the first drawing with limits the rectangles are empty and
            // nothing can be grabbed.
            REAL xl = f.rcLinks.GetRight(), xr = f.rcRechts.X;
            ::SetRect(&m_arcGriff[2 * h], (int)xl - 1, (int)f.rcLinks.Y, (int)xl + 1, (int)f.rcLinks.GetBottom());
            ::SetRect(&m_arcGriff[2 * h + 1], (int)xr - 1, (int)f.rcRechts.Y, (int)xr + 1, (int)f.rcRechts.GetBottom());
            g.FillRectangle(&zone, f.rcLinks);
            g.FillRectangle(&zone, f.rcRechts);
            g.DrawLine(&rot, xl, f.rcLinks.Y, xl, f.rcLinks.GetBottom());
            g.DrawLine(&rot, xr, f.rcRechts.Y, xr, f.rcRechts.GetBottom());
        }
    }
}

// Handles one limit line: 0 and 1 are left and right of the rising edge, 2 and 3 of the falling
// edge. m_nGriff is the line under the pointer, m_nDrag the one being dragged. pt must already be
// relative to the chart; bGeaendert is only ever set, so the caller can collect it over several
// calls.
void CFlankenGrafik::BewegeGrenze(int a, const MSG* pMsg, CPoint pt, BOOL& bGeaendert)
{
    CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
    if (::PtInRect(&m_arcGriff[a], pt)) {
        m_nGriff = a;
        ::SetCursor(::LoadCursor(NULL, IDC_SIZEWE));
    } else if (m_nGriff == a)
        m_nGriff = KEIN_GRIFF;
    // The comparison is exact, so a drag neither starts nor continues while Shift, Ctrl or another
    // button is held as well. Capture keeps the mouse messages coming to the view when the pointer
    // leaves it, including the release of the button.
    if (pMsg->wParam == MK_LBUTTON && m_nGriff == a && m_nDrag == KEIN_GRIFF) {
        m_nDrag = a;
        if (m_pView != NULL && m_pView->GetSafeHwnd() != NULL)
            m_pView->SetCapture();
    } else if (pMsg->wParam != MK_LBUTTON && m_nDrag == a) {
        m_nDrag = KEIN_GRIFF;
        ::ReleaseCapture();
    }
    if (m_nDrag != a)
        return;
    static const int s_anMitte[4] = {101, 101, 261, 261};
    static const int s_anRichtung[4] = {-1, 1, -1, 1};
    for (int p = 0; p <= 63; p++)
        if (s_anMitte[a] + s_anRichtung[a] * p == pt.x) {
            int nWert = std::clamp(p, 1, 48);
            BOOL b = a < 2 ? pDaten->SetKritFlankeSteigend(nWert) : pDaten->SetKritFlankeFallend(nWert);
            if (b) {
                m_pDoc->SetModifiedFlag();
                bGeaendert = TRUE;
            }
            break;
        }
}

void CFlankenGrafik::OnMouseMessage(const MSG* pMsg)
{
    if (!m_bGrenzwert || pMsg == NULL || m_pDoc == NULL || m_pDoc->GetDocDaten() == NULL)
        return;
    UINT m = pMsg->message;
    if (m != WM_MOUSEMOVE && m != WM_LBUTTONDOWN && m != WM_LBUTTONUP && m != WM_LBUTTONDBLCLK)
        return;
    // The casts to short keep the sign, since captured coordinates can be negative.
    CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
    BOOL bGeaendert = FALSE;
    if (::PtInRect(&m_rc, pt)) {
        pt.x -= m_rc.left;
        pt.y -= m_rc.top;
        for (int a = 0; a < 4; a++) {
            BewegeGrenze(a, pMsg, pt, bGeaendert);
            // Once a line is being dragged, the lines after it are left out, so they cannot take
            // over m_nGriff.
            if (m_nDrag == a)
                break;
        }
        CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
        BOOL bSteigend = m_nDrag == 0 || m_nDrag == 1, bFallend = m_nDrag == 2 || m_nDrag == 3;
        ShowGrafikToolTip(IDS_GRAFIK_KRIT_FLANKE_STEIGEND, bSteigend,
                          bSteigend ? pDaten->GetKritFlankeSteigendText() : CString(), 1);
        ShowGrafikToolTip(IDS_GRAFIK_KRIT_FLANKE_FALLEND, bFallend,
                          bFallend ? pDaten->GetKritFlankeFallendText() : CString(), 1);
    } else if (m_nDrag != KEIN_GRIFF) {
        m_nDrag = KEIN_GRIFF;
        ::ReleaseCapture();
    }
    // Views and dialogs are notified once per message, after the drag state and tooltips are
    // settled.
    if (bGeaendert) {
        m_pDoc->UpdateAllViewsEx(NULL, 0, NULL, TRUE);
        m_pDoc->UpdateAllDialogs(NULL, 0, NULL, TRUE);
    }
}
