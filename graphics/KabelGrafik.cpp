/*
 * Shows the outcome of a wiring test as a table of five columns and five lines.
 * SetVerdrahtungstestDaten takes over the chosen connector and evaluates the record into flags,
 * line positions and texts; Draw later works from these members, so it does not need the record
 * any more. A fault is drawn either as a resistor between two lines or as break signs on single
 * lines, and a passed test as a green tick. A test that was not carried out leaves the fault and
 * description bodies empty.
 */
#include "graphics/KabelGrafik.h"

#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "graphics/GrafikTools.h"
#include "graphics/ViewGraphicsResource.h"

using namespace Gdiplus;

namespace {
// Fault classes as they arrive in adw3[2]; any other class draws no sign in the fault column.
const int FEHLER_KURZSCHLUSS = 1;
const int FEHLER_UNTERBRECHUNG = 3;
const UINT IDS_KURZSCHLUSS = 524;
const UINT IDS_UNTERBRECHUNG1 = 525;
const UINT IDS_UNTERBRECHUNG2 = 526;

ARGB Farbe(COLORREF c)
{
    return Color::MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c));
}
} // namespace

// Fields of the wiring-test record as this graphic reads them (the wiring
// test's layout): adw3 supply measured, shield measured, fault class; adw7
// fault line A, fault line B, broken line 0..4 (0xFFFFFFFF none); adw5[0]
// the measured value.
CKabelGrafik::CKabelGrafik()
    : m_bDurchgefuehrt(FALSE), m_bFehler(FALSE), m_bVersorgung(TRUE), m_bSchirm(TRUE), m_nFehlerKlasse(0), m_fPosA(0),
      m_fPosB(0), m_Stecker()
{
    for (BOOL& b : m_abUnterbrochen)
        b = FALSE;
    // Line positions count from the top of the table body, 20 pixels apart. s_afX holds the left
    // edge and width of each column, with gaps of 5 between them (129 + 32 + 5 = 166). The pin
    // positions set here last until SetVerdrahtungstestDaten replaces m_Stecker as a whole.
    static const float s_afY[5] = {18, 38, 58, 78, 98};
    static const float s_afX[5][2] = {{0, 124}, {129, 32}, {166, 64}, {235, 86}, {326, 169}};
    for (int i = 0; i < 5; i++) {
        m_Stecker.aPins[i].fY = s_afY[i];
        m_aKopf[i] = RectF(s_afX[i][0], 0, s_afX[i][1], 26);
        m_aRumpf[i] = RectF(s_afX[i][0], 26, s_afX[i][1], 115);
    }
    InitFarben();
}

CKabelGrafik::~CKabelGrafik()
{}

void CKabelGrafik::InitFarben()
{
    m_acrFarbe[0] = Farbe(::GetSysColor(COLOR_WINDOW));
    m_acrFarbe[1] = Color::MakeARGB(255, 151, 151, 149);
    m_acrFarbe[2] = Color::MakeARGB(255, 230, 230, 230);
    m_acrFarbe[3] = Farbe(BlendOnWindowBackground(RGB(207, 206, 203)));
}

int (*g_pfnKabelGewaehlterStecker)() = NULL;
CString (*g_pfnKabelFormatWiderstand)(DWORD dwMilliohm) = NULL;

// Refreshes headings, connector and picture on every call, even without a record; with pDaten NULL
// the earlier test result stays in place. The fault fields are evaluated for a faulty record only,
// which is enough because Draw reads them only when m_bFehler is set.
void CKabelGrafik::SetVerdrahtungstestDaten(CVELKDoc*, const _STRUCT_VERDRAHTUNGSTEST_DATEN* pDaten, RECT rc)
{
    m_rcBereich = RectF(0, 0, (REAL)(rc.right - rc.left), (REAL)(rc.bottom - rc.top));
    static const UINT s_anKopf[5] = {IDS_GRAFIK_KABEL_STECKER, IDS_GRAFIK_KABEL_PIN, IDS_GRAFIK_KABEL_SIGNAL,
                                     IDS_GRAFIK_KABEL_FEHLER, IDS_GRAFIK_KABEL_BESCHREIBUNG};
    for (int i = 0; i < 5; i++)
        m_astrKopf[i] = GrafikString(s_anKopf[i]);
    if (g_pfnKabelGewaehlterStecker != NULL) {
        // An index outside the table takes the first row rather than reading
        // past the table's end.
        const int nStecker = g_pfnKabelGewaehlterStecker();
        m_Stecker = g_aStecker[nStecker < 0 || nStecker >= STECKER_ANZAHL ? 0 : nStecker];
    } else
        m_Stecker = _STRUCT_STECKER{};
    // Emptied before the check, so that a connector without a picture number does not keep showing
    // the previous picture.
    m_Bild.Empty();
    if (m_Stecker.nBild != 0)
        m_Bild.Load((UINT)m_Stecker.nBild, "PNG");
    if (pDaten == NULL)
        return;
    m_bDurchgefuehrt = pDaten->bDurchgefuehrt != 0;
    m_bFehler = pDaten->bFehler != 0;
    m_bVersorgung = pDaten->adw3[0] != 0;
    m_bSchirm = pDaten->adw3[1] != 0;
    if (!m_bFehler)
        return;
    int nKlasse = (int)pDaten->adw3[2];
    // The marker 0xFFFFFFFF for no line becomes -1 through the cast and fails the range checks
    // below, which gives position 0 and an empty signal name.
    int nA = (int)pDaten->adw7[0], nB = (int)pDaten->adw7[1];
    if (nKlasse == FEHLER_KURZSCHLUSS) {
        m_fPosA = nA >= 0 && nA < 5 ? m_Stecker.aPins[nA].fY : 0;
        m_fPosB = nB >= 0 && nB < 5 ? m_Stecker.aPins[nB].fY : 0;
        for (BOOL& b : m_abUnterbrochen)
            b = FALSE;
        CString strA = nA >= 0 && nA < 5 ? CString(m_Stecker.aPins[nA].strSignal) : CString();
        CString strB = nB >= 0 && nB < 5 ? CString(m_Stecker.aPins[nB].strSignal) : CString();
        m_strBeschreibung.Format(GrafikString(IDS_KURZSCHLUSS), (LPCSTR)strA, (LPCSTR)strB);
    } else if (nKlasse == FEHLER_UNTERBRECHUNG) {
        m_fPosA = m_fPosB = 0;
        CString s = GrafikString(IDS_UNTERBRECHUNG1);
        CString strLeitungen;
        for (int i = 0; i < 5; i++) {
            m_abUnterbrochen[i] = pDaten->adw7[2 + i] != 0xFFFFFFFF;
            if (m_abUnterbrochen[i])
                strLeitungen += CString(m_Stecker.aPins[i].strSignal) + ", ";
        }
        // Cuts the separator after the last name; with no broken line the text is empty and
        // nothing is cut.
        if (strLeitungen.GetLength() >= 2)
            strLeitungen = strLeitungen.Left(strLeitungen.GetLength() - 2);
        m_strBeschreibung = s + strLeitungen + GrafikString(IDS_UNTERBRECHUNG2);
    }
    m_nFehlerKlasse = nKlasse;
    m_strWiderstand = g_pfnKabelFormatWiderstand != NULL ? g_pfnKabelFormatWiderstand(pDaten->adw5[0]) : CString();
}

// Printing leaves out cell backgrounds, shadows and headings and uses a slightly smaller Arial,
// while the positions stay the same as on the screen.
void CKabelGrafik::Draw(Graphics& g, BOOL bDrucken)
{
    g.SetPageUnit(UnitPixel);
    if (!bDrucken) {
        SolidBrush schatten{Color(m_acrFarbe[3])};
        for (int k = 0; k < 2; k++)
            for (int i = 0; i < 5; i++) {
                const RectF& rc = k == 0 ? m_aKopf[i] : m_aRumpf[i];
                g.FillRectangle(&schatten, RectF(rc.X + 2, rc.Y + 2, rc.Width, rc.Height));
                LinearGradientBrush b(rc, Color(m_acrFarbe[0]), Color(m_acrFarbe[k == 0 ? 1 : 2]),
                                      LinearGradientModeForwardDiagonal);
                g.FillRectangle(&b, rc);
            }
    }
    if (m_Bild.GetBitmap() != NULL)
        g.DrawImage(m_Bild.GetBitmap(), RectF(m_aRumpf[0].X + 2, m_aRumpf[0].Y - 5, 120, 120));
    LPCWSTR pszFamilie = bDrucken ? L"Arial" : L"Tahoma";
    CGrafikFont normal(bDrucken ? 10.0f : 11.0f, FontStyleRegular, pszFamilie);
    CGrafikFont fett(bDrucken ? 10.0f : 11.0f, FontStyleBold, pszFamilie);
    SolidBrush schwarz(Color(255, 0, 0, 0)), rot(Color(255, 255, 0, 0));
    Color grau = GdipColor(::GetSysColor(COLOR_BTNSHADOW));
    SolidBrush schirm(m_bSchirm ? Color(255, 0, 0, 0) : grau), versorgung(m_bVersorgung ? Color(255, 0, 0, 0) : grau);
    if (!bDrucken)
        for (int i = 0; i < 5; i++) {
            RectF rc(m_aKopf[i].X + 5, m_aKopf[i].Y, m_aKopf[i].Width - 10, m_aKopf[i].Height);
            DrawGrafikText(g, m_astrKopf[i], fett, rc, &schwarz, StringAlignmentNear, StringAlignmentCenter);
        }
    REAL yRumpf = m_aRumpf[0].Y;
    for (int i = 0; i < 5; i++) {
        const Brush* pB = i == 2 ? (const Brush*)&schirm : i >= 3 ? (const Brush*)&versorgung : &schwarz;
        REAL y = yRumpf + m_Stecker.aPins[i].fY;
        DrawGrafikText(g, m_Stecker.aPins[i].strPin, normal, PointF(m_aRumpf[1].X + m_aRumpf[1].Width / 2, y), pB,
                       StringAlignmentCenter, StringAlignmentCenter);
        DrawGrafikText(g, m_Stecker.aPins[i].strSignal, normal, PointF(m_aRumpf[2].X + 5, y), pB, StringAlignmentNear,
                       StringAlignmentCenter);
    }
    if (m_bDurchgefuehrt && m_bFehler) {
        if (m_nFehlerKlasse == FEHLER_KURZSCHLUSS) {
            REAL x0 = m_aRumpf[3].X + 10;
            // The two lines may come in either order, so the smaller position becomes the top.
            // With positions 18 and 58 the wires lie at y 44 and 84, and the box of height 14
            // starts at 44 + (40 - 14) / 2 = 57, midway between them.
            REAL yT = yRumpf + std::min(m_fPosA, m_fPosB), yB = yRumpf + std::max(m_fPosA, m_fPosB);
            Pen pen(Color(255, 255, 0, 0), 1);
            REAL yBox = yT + (yB - yT - 14) / 2;
            g.DrawRectangle(&pen, x0 + 7, yBox, 6.0f, 14.0f);
            g.DrawLine(&pen, x0, yT, x0 + 10, yT);
            g.DrawLine(&pen, x0 + 10, yT, x0 + 10, yBox);
            g.DrawLine(&pen, x0 + 10, yBox + 14, x0 + 10, yB);
            g.DrawLine(&pen, x0, yB, x0 + 10, yB);
            DrawGrafikText(g, m_strWiderstand, normal, PointF(x0 + 20, (yT + yB) / 2), &rot, StringAlignmentNear,
                           StringAlignmentCenter);
        } else if (m_nFehlerKlasse == FEHLER_UNTERBRECHUNG)
            for (int i = 0; i < 5; i++)
                if (m_abUnterbrochen[i])
                    DrawUnterbrechung(g, yRumpf + m_Stecker.aPins[i].fY);
        const RectF& r = m_aRumpf[4];
        DrawGrafikText(g, m_strBeschreibung, normal, RectF(r.X + 5, r.Y + 11, r.Width - 10, r.Height - 22), &schwarz);
    } else if (m_bDurchgefuehrt)
        DrawHaken(g, m_aRumpf[4].X + 50, yRumpf + 50, 30);
}

// Draws the line with a gap of 4 pixels around the column centre and two parallel S curves in it,
// each made of an upper arc bulging left and a lower arc bulging right. Smoothing is on for the
// arcs only; the straight pieces follow after it has been switched off.
void CKabelGrafik::DrawUnterbrechung(Graphics& g, float y)
{
    const RectF& r = m_aRumpf[3];
    REAL cx = r.X + r.Width / 2;
    Pen pen(Color(255, 255, 0, 0), 1);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.DrawArc(&pen, cx - 3, y - 8, 10.0f, 10.0f, 135, 90);
    g.DrawArc(&pen, cx - 11, y - 2, 10.0f, 10.0f, 315, 90);
    g.DrawArc(&pen, cx + 1, y - 8, 10.0f, 10.0f, 135, 90);
    g.DrawArc(&pen, cx - 7, y - 2, 10.0f, 10.0f, 315, 90);
    g.SetSmoothingMode(SmoothingModeNone);
    g.DrawLine(&pen, r.X + 5, y, cx - 2, y);
    g.DrawLine(&pen, cx + 2, y, r.GetRight() - 5, y);
}

// All sizes scale with s: for s = 30 the pen is 6 wide. The two arcs are short pieces of large
// ellipses that meet at the foot of the tick, near x + 0.55 s and y + 0.73 s, so their boxes and
// angles have to be changed together. The smoothing mode found on entry is put back at the end.
void CKabelGrafik::DrawHaken(Graphics& g, float x, float y, float s)
{
    Pen pen(Color(255, 0, 190, 0), s / 5);
    pen.SetStartCap(LineCapRound);
    pen.SetEndCap(LineCapRound);
    SmoothingMode sm = g.GetSmoothingMode();
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.DrawArc(&pen, x - 5.5f * s, y - 1.3f * s, 6.07f * s, 4.62f * s, -6.8f, -14);
    g.DrawArc(&pen, x + 0.55f * s, y - 0.78f * s, 6.07f * s, 3.2f * s, 183.2f, 20);
    g.SetSmoothingMode(sm);
}
