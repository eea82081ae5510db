/*
 * Draws a needle gauge for 0 to 3000 mV with digits, a band of segments for the spread and a limit
 * marker that can be dragged. The constructor computes the fixed geometry once in m_Geo, SetDaten
 * fills in the measured state and the needle, and Draw paints from it. Draw also notes which
 * marker is visible, and OnMouseMessage needs this for its hit test, so dragging works only after
 * a first Draw. A drag writes the new limit to the document and then notifies its views and
 * dialogs.
 */
#include "graphics/VoltmeterGrafik.h"

#include <cmath>
#include "model/MessObjekt.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "graphics/GrafikTools.h"
#include "graphics/GraphicsHooks.h"
#include "graphics/ViewGraphicsResource.h"

using namespace Gdiplus;

namespace {
const double PI = 3.14159265358979323846;
// Both special values lie outside the 0 to 4000 accepted by SetDaten; TIMEOUT additionally sets
// the digits to -1, whereas KEIN_WERT leaves them at KEIN_WERT.
const int KEIN_WERT = 0x7FFFFFFF;
const int TIMEOUT = 0x7FFFFFFE;

// Moves p by d pixels in the direction dWinkel. With a ray's angle plus or minus PI/2 this yields
// the points to the left and right of the ray.
PointF Versatz(const PointF& p, double dWinkel, double d)
{
    return PointF((REAL)(p.X + d * std::cos(dWinkel)), (REAL)(p.Y + d * std::sin(dWinkel)));
}

// Takes the thousands, hundreds and tens of a millivolt value and drops the ones without rounding:
// 2345 gives 2, 3, 4.
void Ziffern(int n, int* an)
{
    an[0] = (n / 1000) % 10;
    an[1] = (n / 100) % 10;
    an[2] = (n / 10) % 10;
}
} // namespace

// Spreads 0 to 3000 mV over 120 degrees. As y grows downwards, 0 mV is at 210 degrees (upper
// left), 1500 at 270 (straight up) and 3000 at 330 (upper right).
double CVoltmeterGrafik::Winkel(double dMillivolt)
{
    return dMillivolt / 3000.0 * 2.0 * PI / 3.0 + 3.0 * PI / 2.0 - PI / 3.0;
}

// The pivot 190.5, 205 appears again as ptMitte in SetDaten; both must stay equal or the needle no
// longer turns about the centre of the scale.
PointF CVoltmeterGrafik::Punkt(double dWinkel, double r)
{
    return PointF((REAL)(190.5 + r * std::cos(dWinkel)), (REAL)(205 + r * std::sin(dWinkel)));
}

CVoltmeterGrafik::CVoltmeterGrafik() : m_bGrenzwert(FALSE), m_Gross(30), m_Klein(30), m_pView(NULL), m_pDoc(NULL)
{
    ::SetRectEmpty(&m_rc);
    m_Geo = _STRUCT_VOLTMETER_GEOMETRIE();
    for (int i = 0; i <= 30; i++) {
        // The offset is 2 degrees, half of a 100 mV step, so segment i sits between marks i and i
        // + 1. Segment 30 therefore lies just beyond 3000 mV.
        double b = Winkel(100.0 * i) + 0.034906585;
        STRUCT_VOLTMETER_SEGMENT& s = m_Geo.aSegment[i];
        s.bAn = FALSE;
        s.aPunkt[0] = Versatz(Punkt(b, 149), b + PI / 2, 4);
        s.aPunkt[1] = Versatz(Punkt(b, 154), b + PI / 2, 4);
        s.aPunkt[2] = Versatz(Punkt(b, 154), b - PI / 2, 4);
        s.aPunkt[3] = Versatz(Punkt(b, 149), b - PI / 2, 4);
        double c = Winkel(100.0 * i);
        STRUCT_VOLTMETER_MARKE& m = m_Geo.aMarke[i];
        m.bAnzeigen = FALSE;
        m.aDreieck[0] = Punkt(c, 147);
        m.aDreieck[1] = Versatz(Punkt(c, 139), c + PI / 2, 5);
        m.aDreieck[2] = Versatz(Punkt(c, 139), c - PI / 2, 5);
        // The triangle lies to the right of its tip on the left side of the scale and to the left
        // of it on the right side, so the 10 pixel hit box moves left by up to 7 pixels as i
        // grows.
        int u = (int)m.aDreieck[0].X - i / 4, v = (int)m.aDreieck[0].Y;
        ::SetRect(&m.rcHit, u, v, u + 10, v + 10);
    }
    // This needs a second loop because strips use the boxes of their neighbours. Up to 14 they run
    // between left edges, from 15 on between right edges; the two halves meet without a gap, as
    // box 15 starts at x = 187 where box 14 ends.
    for (int i = 0; i <= 30; i++) {
        RECT& r = m_Geo.aMarke[i].rcStreifen;
        if (i <= 14)
            ::SetRect(&r, m_Geo.aMarke[i].rcHit.left, 1, m_Geo.aMarke[i + 1].rcHit.left, 235);
        else
            ::SetRect(&r, m_Geo.aMarke[i - 1].rcHit.right, 1, m_Geo.aMarke[i].rcHit.right, 235);
    }
    // The strips of the lowest and highest permitted limit reach to the picture's edges, so a drag
    // past the end of the scale still hits one of them.
    m_Geo.aMarke[10].rcStreifen.left = 0;
    m_Geo.aMarke[30].rcStreifen.right = 379;
    // 255 means that no marker has been drawn yet.
    m_Geo.bMarke = 255;
    m_Gross.SetGroesse(26);
    m_Klein.SetGroesse(22);
    LoadBild();
    SetDaten(NULL, m_rc, NULL, 3);
}

CVoltmeterGrafik::~CVoltmeterGrafik()
{}

void CVoltmeterGrafik::LoadBild()
{
    m_rcBild = LadeBildAufButtonFace(m_Bild, IDB_VOLTMETER, BREITE, HOEHE);
}

// Resets all changing state before reading the new values, so a missing document or measurement
// leaves nothing of the previous one. The document and view pointers are kept for later mouse
// messages and must stay valid until the next call.
void CVoltmeterGrafik::SetDaten(CVELKDoc* pDoc, RECT rc, CWnd* pView, int nAnsicht)
{
    m_pDoc = pDoc;
    m_rc = rc;
    m_pView = pView;
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    m_bGrenzwert = pDaten != NULL && pDaten->IsAutomatischeBewertung();
    for (int i = 0; i <= 30; i++) {
        m_Geo.aSegment[i].bAn = FALSE;
        m_Geo.aMarke[i].bAnzeigen = FALSE;
    }
    for (int i = 0; i < 3; i++)
        m_Geo.anAbsolut[i] = m_Geo.anSchwankung[i] = KEIN_WERT;
    m_Geo.bAbsolut = m_Geo.bSchwankung = FALSE;
    m_Geo.crAn = Color::MakeARGB(255, 51, 220, 51);
    m_Geo.crAus = Color::MakeARGB(255, 17, 73, 17);
    if (m_bGrenzwert) {
        // The limit is rounded down to the 100 mV grid of the marks: 1550 shows mark 15.
        int k = pDaten->GetKritStoerspannungsabstand() / 100;
        if (k >= 0 && k <= 30)
            m_Geo.aMarke[k].bAnzeigen = TRUE;
    }
    int n = 0;
    CTeilnehmer* pT = GetAusgewaehlterTeilnehmer(pDoc);
    CMessObjektStoerabstand* pS = pT != NULL ? AsStoerabstand(pT->GetMessObjekt(nAnsicht)) : NULL;
    if (pS != NULL) {
        int nAktuell = pS->GetStoerspannungsabstand(CMessObjektStoerabstand::AKTUELL);
        int nMin = pS->GetStoerspannungsabstand(CMessObjektStoerabstand::MIN);
        int nMax = pS->GetStoerspannungsabstand(CMessObjektStoerabstand::MAX);
        if (nAktuell >= 0 && nAktuell <= 4000) {
            n = nAktuell;
            Ziffern(n, m_Geo.anAbsolut);
            m_Geo.bAbsolut = TRUE;
            if (nMin != KEIN_WERT && nMax != KEIN_WERT) {
                // A critical value changes the digits from green to yellow, but only if minimum
                // and maximum exist as well.
                if (pS->IsStoerspannungsabstandKritisch()) {
                    m_Geo.crAn = Color::MakeARGB(255, 255, 238, 40);
                    m_Geo.crAus = Color::MakeARGB(255, 74, 62, 0);
                }
                Ziffern(nMax - nMin, m_Geo.anSchwankung);
                m_Geo.bSchwankung = TRUE;
                // Both ends are rounded to the nearest 100 mV and the upper one is exclusive: 1240
                // and 1560 give 12 and 16, so segments 12 to 15 light up. If both round to the
                // same step, none does.
                int lo = (nMin + 50) / 100, hi = (nMax + 50) / 100;
                for (int i = 0; i <= 30; i++)
                    m_Geo.aSegment[i].bAn = lo <= i && i < hi;
            }
        } else if (nAktuell == TIMEOUT)
            for (int i = 0; i < 3; i++)
                m_Geo.anAbsolut[i] = m_Geo.anSchwankung[i] = -1;
    }
    // The overflow test must precede the limiting to 3100, which stops the needle 4 degrees past
    // the end of the scale. The digits were taken earlier and still show the full value.
    m_Geo.bUeberlauf = n > 3000;
    n = std::min(n, 3100);
    double a = Winkel(n);
    PointF ptMitte(190.5f, 205.0f);
    // The five points run around the outline in order: 6 pixels wide at the pivot, 4 wide at
    // radius 149, then the tip at 167.
    m_Geo.aNadel[0] = Versatz(ptMitte, a + PI / 2, 3);
    m_Geo.aNadel[1] = Versatz(ptMitte, a - PI / 2, 3);
    m_Geo.aNadel[2] = Versatz(Punkt(a, 149), a - PI / 2, 2);
    m_Geo.aNadel[3] = Punkt(a, 167);
    m_Geo.aNadel[4] = Versatz(Punkt(a, 149), a + PI / 2, 2);
    for (int i = 0; i < 5; i++)
        m_Geo.aNadelSchatten[i] = PointF(m_Geo.aNadel[i].X + 3, m_Geo.aNadel[i].Y + 3);
}

void CVoltmeterGrafik::Draw(Graphics& g)
{
    g.SetPageUnit(UnitPixel);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    if (m_Bild.GetBitmap() != NULL)
        g.DrawImage(m_Bild.GetBitmap(), m_rcBild);
    CGrafikFont klein(10), gross(12);
    SolidBrush hell(Color(200, 255, 255, 255)), dunkel(Color(220, 0, 0, 0));
    CString strAbs = GrafikString(IDS_GRAFIK_ABSOLUTWERT), strSchw = GrafikString(IDS_GRAFIK_SCHWANKUNG);
    CString strTitel = GrafikString(IDS_GRAFIK_STOERABSTAND);
    // Each label is drawn twice, a light copy one pixel lower right and the dark text on top,
    // which makes it look engraved.
    DrawGrafikText(g, strAbs, klein, PointF(33, 170), &hell);
    DrawGrafikText(g, strAbs, klein, PointF(32, 169), &dunkel);
    DrawGrafikText(g, strSchw, klein, PointF(286, 170), &hell);
    DrawGrafikText(g, strSchw, klein, PointF(285, 169), &dunkel);
    DrawGrafikText(g, strTitel, gross, PointF(191, 207), &hell, StringAlignmentCenter);
    DrawGrafikText(g, strTitel, gross, PointF(190, 206), &dunkel, StringAlignmentCenter);
    Color an(m_Geo.crAn), aus(m_Geo.crAus);
    m_Gross.Draw(g, 40, 186, an, aus, m_Geo.anAbsolut[0], m_Geo.bAbsolut);
    m_Klein.Draw(g, 59, 190, an, aus, m_Geo.anAbsolut[1], FALSE);
    m_Klein.Draw(g, 74, 190, an, aus, m_Geo.anAbsolut[2], FALSE);
    Color blauAn(255, 143, 161, 255), blauAus(255, 48, 54, 85);
    m_Gross.Draw(g, 293, 186, blauAn, blauAus, m_Geo.anSchwankung[0], m_Geo.bSchwankung);
    m_Klein.Draw(g, 312, 190, blauAn, blauAus, m_Geo.anSchwankung[1], FALSE);
    m_Klein.Draw(g, 327, 190, blauAn, blauAus, m_Geo.anSchwankung[2], FALSE);
    SolidBrush rotAn(Color(255, 255, 79, 79)), rotAus(Color(255, 210, 174, 174));
    SolidBrush segAn(Color(255, 143, 161, 255)), segAus(Color(255, 215, 218, 233));
    for (int i = 0; i <= 30; i++) {
        const STRUCT_VOLTMETER_SEGMENT& s = m_Geo.aSegment[i];
        g.FillPolygon(i == 30 ? (s.bAn ? &rotAn : &rotAus) : (s.bAn ? &segAn : &segAus), s.aPunkt, 4);
    }
    CGrafikFont fett(14, FontStyleBold);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    DrawGrafikText(g, ">", fett, PointF(338, 102), m_Geo.bUeberlauf ? &rotAn : &rotAus, StringAlignmentCenter,
                   StringAlignmentCenter);
    g.SetTextRenderingHint(TextRenderingHintSystemDefault);
    SolidBrush rot(Color(255, 255, 0, 0));
    for (int i = 0; i <= 30; i++)
        if (m_Geo.aMarke[i].bAnzeigen) {
            // Remembered for OnMouseMessage, which tests the hit box of this marker.
            m_Geo.bMarke = (BYTE)i;
            g.FillPolygon(&rot, m_Geo.aMarke[i].aDreieck, 3);
            break;
        }
    // Hides the lower end of the needle around the pivot. It has to come after the title, which
    // lies in the same area, and the clip remains set in g on return.
    g.ExcludeClip(Rect(m_rcBild.Width / 4, 197, m_rcBild.Width / 2, m_rcBild.Height));
    SolidBrush schatten(Color(40, 0, 0, 0)), schwarz(Color(255, 0, 0, 0));
    g.FillPolygon(&schatten, m_Geo.aNadelSchatten, 5);
    g.FillPolygon(&schwarz, m_Geo.aNadel, 5);
}

void CVoltmeterGrafik::OnMouseMessage(const MSG* pMsg)
{
    if (!m_bGrenzwert || pMsg == NULL || m_pDoc == NULL || m_pDoc->GetDocDaten() == NULL)
        return;
    if (pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_LBUTTONDOWN && pMsg->message != WM_LBUTTONUP
        && pMsg->message != WM_LBUTTONDBLCLK)
        return;
    CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
    // The casts to short keep the sign, as coordinates can be negative while the mouse is
    // captured.
    POINT pt = {(short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)};
    BOOL bGeaendert = FALSE;
    if (::PtInRect(&m_rc, pt)) {
        pt.x -= m_rc.left;
        pt.y -= m_rc.top;
        m_Geo.bUeberMarke = m_Geo.bMarke != 255 && ::PtInRect(&m_Geo.aMarke[m_Geo.bMarke].rcHit, pt);
        if (m_Geo.bUeberMarke)
            ::SetCursor(::LoadCursor(NULL, IDC_SIZEWE));
        if (pMsg->message == WM_LBUTTONDOWN && m_Geo.bUeberMarke) {
            m_Geo.bMarkeDrag = TRUE;
            if (m_pView != NULL && m_pView->GetSafeHwnd() != NULL)
                m_pView->SetCapture();
        } else if (pMsg->message == WM_LBUTTONUP && m_Geo.bMarkeDrag) {
            m_Geo.bMarkeDrag = FALSE;
            ::ReleaseCapture();
        }
        CString strHinweis;
        if (m_Geo.bMarkeDrag) {
            if (pMsg->message == WM_MOUSEMOVE) {
                // The first matching strip wins. Strips 0 to 9 match as well but leave the marker
                // where it was, since limits below 1000 mV are not permitted.
                for (int i = 0; i <= 30; i++)
                    if (::PtInRect(&m_Geo.aMarke[i].rcStreifen, pt)) {
                        if (100 * i >= 1000 && 100 * i <= 3000)
                            m_Geo.bMarke = (BYTE)i;
                        break;
                    }
                int nWert = m_Geo.bMarke != 255 ? std::clamp(100 * m_Geo.bMarke, 1000, 3000) : 1000;
                // Only a true result marks the document as modified and triggers the updates at
                // the end.
                if (pDaten->SetKritStoerspannungsabstand(nWert)) {
                    m_pDoc->SetModifiedFlag();
                    bGeaendert = TRUE;
                    m_Geo.bUeberMarke = TRUE;
                }
            }
            strHinweis = pDaten->GetKritStoerspannungsabstandText();
        }
        ShowGrafikToolTip(IDS_GRAFIK_KRIT_STOERABSTAND, m_Geo.bMarkeDrag, strHinweis, 1);
    } else if (m_Geo.bMarkeDrag) {
        // Leaving the picture ends the drag, even with the button still down; the limit set last
        // remains.
        m_Geo.bMarkeDrag = FALSE;
        ::ReleaseCapture();
    }
    if (bGeaendert) {
        m_pDoc->UpdateAllViewsEx(NULL, 0, NULL, TRUE);
        m_pDoc->UpdateAllDialogs(NULL, 0, NULL, TRUE);
    }
}
