/*
 * Fills and paints a table with the minimum, current and maximum quality value of the selected
 * node. SetDaten runs first: it calls Layout, which places the cells and clears the old texts, and
 * then writes new texts from the measurement object. Draw afterwards paints from these stored
 * rectangles, texts and colours without touching the document. Without a selected node SetDaten
 * stops early, and the table appears with its headings but empty cells.
 */
#include "graphics/InfoGrafik.h"

#include "model/MessObjekt.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "graphics/GrafikTools.h"
#include "graphics/ViewGraphicsResource.h"

using namespace Gdiplus;

namespace {
ARGB Farbe(COLORREF c)
{
    return Color::MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

// Values outside 0 to 100 count as no measurement and give an empty text, so -1 leaves the cell
// blank while 0 is still shown.
CString Wert(int n)
{
    return n >= 0 && n <= 100 ? FormatProzent(n, TRUE) : CString();
}

// Checks the value, not the time stamp: the stamp of a value outside 0 to 100 is dropped, so both
// cells of a column go blank together.
CString Zeit(int n, const _STRUCT_ZEITSTEMPEL& z)
{
    return n >= 0 && n <= 100 ? FormatDatumUhrzeit(z, FALSE) : CString();
}
} // namespace

CInfoGrafikBasis::CInfoGrafikBasis() : m_bVergleich(FALSE)
{
    for (ARGB& c : m_acrFarbe)
        c = 0;
    InitFarben();
}

// Palette by index: 0 is the common start colour of the gradients, 1 to 3 the heading row, 4 to 6
// the value row, 7 to 9 the time row and 10 the shadow. The middle entry of each row takes the
// theme colour, which sets the current value apart. System and theme colours are read here and
// then kept, so a colour change needs another call.
void CInfoGrafikBasis::InitFarben()
{
    ARGB crFenster = Farbe(::GetSysColor(COLOR_WINDOW));
    ARGB crThema = Farbe(GetThemeColor(1000));
    ARGB cr151 = Color::MakeARGB(255, 151, 151, 149), cr194 = Color::MakeARGB(255, 194, 194, 194);
    ARGB crMisch = Farbe(BlendOnWindowBackground(RGB(194, 194, 194)));
    ARGB crSchatten = Farbe(BlendOnWindowBackground(RGB(207, 206, 203)));
    const ARGB a[11] = {crFenster, cr151, crThema, cr151, cr194, crThema, cr194, crMisch, crThema, crMisch, crSchatten};
    for (int i = 0; i < 11; i++)
        m_acrFarbe[i] = a[i];
}

// Must run before any value text is set, because it empties the value, time and comparison texts;
// whatever SetDaten cannot fill afterwards stays blank.
void CInfoGrafikBasis::Layout(RECT rc, BOOL bVergleich)
{
    m_bVergleich = bVergleich;
    REAL R = (REAL)(rc.right - rc.left), B = (REAL)(rc.bottom - rc.top);
    m_rcBereich = RectF(0, 0, R, B);
    // Left edge of column c, counted from the right border: a width of 91 plus a gap of 5 gives
    // the pitch of 96. For column 3 this is R - 93, so the cell ends at R - 2 and its shadow at R.
    auto x = [R](int c) { return R - 2 - 379 + 96.0f * c; };
    for (int c = 0; c < 3; c++) {
        m_aKopf[c] = RectF(x(c + 1), B - 99, 91, 21);
        m_aWert[c] = RectF(x(c + 1), B - 78, 91, 38);
        m_aZeit[c] = RectF(x(c + 1), B - 40, 91, 38);
        m_aLinks[c] = RectF(x(c + 1), B - 78, 45.5f, 38);
        // In a comparison the value cell keeps just the right half of 45.5 pixels; the compared
        // value goes into m_aLinks on the left.
        if (bVergleich)
            m_aWert[c] = RectF(x(c + 1) + 45.5f, B - 78, 45.5f, 38);
    }
    m_rcZeile1 = RectF(x(0), B - 78, 91, 38);
    m_rcZeile2 = RectF(x(0), B - 40, 91, 38);
    m_astrKopf[0] = GrafikString(IDS_GRAFIK_MINIMALWERT);
    m_astrKopf[1] = GrafikString(IDS_GRAFIK_MESSWERT);
    m_astrKopf[2] = GrafikString(IDS_GRAFIK_MAXIMALWERT);
    for (int i = 0; i < 3; i++) {
        m_astrVergleich[i].Empty();
        m_astrWert[i].Empty();
        m_astrZeit[i].Empty();
    }
}

void CInfoGrafikBasis::Draw(Graphics& g)
{
    g.SetPageUnit(UnitPixel);
    // Shadows come first, offset by 2 pixels, so that the cells cover them except along the right
    // and bottom edges.
    SolidBrush schatten{Color(m_acrFarbe[10])};
    RectF rcSpalte0(m_rcZeile1.X + 2, m_rcZeile1.Y + 2, 91, m_rcZeile2.GetBottom() - m_rcZeile1.Y);
    g.FillRectangle(&schatten, rcSpalte0);
    for (int c = 0; c < 3; c++)
        g.FillRectangle(&schatten,
                        RectF(m_aKopf[c].X + 2, m_aKopf[c].Y + 2, 91, m_aZeit[c].GetBottom() - m_aKopf[c].Y));
    Color crFenster(m_acrFarbe[0]);
    auto Zelle = [&](const RectF& rc, ARGB cr) {
        FillGrafikVerlauf(g, rc, crFenster, Color(cr), LinearGradientModeForwardDiagonal, rc);
    };
    // Second colours: row 0 columns 1..3, row 1 columns 0..3, row 2 columns 0..3.
    Zelle(m_rcZeile1, m_acrFarbe[4]);
    Zelle(m_rcZeile2, m_acrFarbe[7]);
    const ARGB acrKopf[3] = {m_acrFarbe[1], m_acrFarbe[2], m_acrFarbe[3]};
    const ARGB acrWert[3] = {m_acrFarbe[4], m_acrFarbe[5], m_acrFarbe[6]};
    const ARGB acrZeit[3] = {m_acrFarbe[7], m_acrFarbe[8], m_acrFarbe[9]};
    for (int c = 0; c < 3; c++)
        Zelle(m_aKopf[c], acrKopf[c]);
    if (m_bVergleich)
        for (int c = 0; c < 3; c++)
            Zelle(m_aLinks[c], acrWert[c]);
    for (int c = 0; c < 3; c++) {
        Zelle(m_aWert[c], acrWert[c]);
        Zelle(m_aZeit[c], acrZeit[c]);
    }
    if (!m_pNormal)
        m_pNormal = std::make_unique<CGrafikFont>(11.0f);
    if (!m_pFett)
        m_pFett = std::make_unique<CGrafikFont>(11.0f, FontStyleBold);
    const CGrafikFont &normal = *m_pNormal, &fett = *m_pFett;
    SolidBrush schwarz(Color(255, 0, 0, 0));
    auto Text = [&](const CString& s, const RectF& rc, BOOL bFett) {
        DrawGrafikText(g, s, bFett ? fett.Get() : normal.Get(), rc, &schwarz, StringAlignmentCenter,
                       StringAlignmentCenter);
    };
    // Columns: minimum, current, maximum; the texts are held the other way round.
    for (int c = 0; c < 3; c++) {
        Text(m_astrKopf[c], m_aKopf[c], c == 1);
        if (m_bVergleich)
            Text(m_astrVergleich[2 - c], m_aLinks[c], c == 1);
        Text(m_astrWert[2 - c], m_aWert[c], c == 1);
        Text(m_astrZeit[2 - c], m_aZeit[c], c == 1);
    }
    Text(GrafikString(IDS_GRAFIK_QUALITAETSWERT), m_rcZeile1, FALSE);
    Text(GrafikString(IDS_GRAFIK_ZEITSTEMPEL), m_rcZeile2, FALSE);
}

// In a comparison two measurement objects of the same node are read, one per view number, and the
// time row stays empty. A missing comparison object blanks the left halves alone; the measured
// values are still filled.
void CInfoQualitaetsfaktorGrafik::SetDaten(CVELKDoc* pDoc, RECT rc, int nAnsicht, int nVergleichAnsicht)
{
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    Layout(rc, pDaten != NULL && pDaten->IsVergleichMitMessung());
    CTeilnehmer* pT = GetAusgewaehlterTeilnehmer(pDoc);
    if (pT == NULL)
        return;
    if (m_bVergleich) {
        CMessObjektQualitaetsfaktor* pV = AsQualitaetsfaktor(pT->GetMessObjekt(nVergleichAnsicht));
        if (pV != NULL) {
            m_astrVergleich[0] = Wert(pV->GetQualitaetswertMax());
            m_astrVergleich[1] = Wert(pV->GetQualitaetswert());
            m_astrVergleich[2] = Wert(pV->GetQualitaetswertMin());
        }
    }
    CMessObjektQualitaetsfaktor* pQ = AsQualitaetsfaktor(pT->GetMessObjekt(nAnsicht));
    if (pQ == NULL)
        return;
    m_astrWert[0] = Wert(pQ->GetQualitaetswertMax());
    m_astrWert[1] = Wert(pQ->GetQualitaetswert());
    m_astrWert[2] = Wert(pQ->GetQualitaetswertMin());
    if (!m_bVergleich) {
        m_astrZeit[0] = Zeit(pQ->GetQualitaetswertMax(), pQ->GetZeitMax());
        m_astrZeit[1] = Zeit(pQ->GetQualitaetswert(), pQ->GetZeitAktuell());
        m_astrZeit[2] = Zeit(pQ->GetQualitaetswertMin(), pQ->GetZeitMin());
    }
}

void CInfoStoerabstandGrafik::SetDaten(CVELKDoc* pDoc, RECT rc, int nAnsicht)
{
    Layout(rc, FALSE);
    CTeilnehmer* pT = GetAusgewaehlterTeilnehmer(pDoc);
    CMessObjektStoerabstand* pS = pT != NULL ? AsStoerabstand(pT->GetMessObjekt(nAnsicht)) : NULL;
    if (pS == NULL)
        return;
    // Both arrays use the order maximum, current, minimum, so index i picks a value together with
    // the stamp that belongs to it.
    const int an[3] = {pS->GetQualitaetswert(CMessObjektStoerabstand::MAX),
                       pS->GetQualitaetswert(CMessObjektStoerabstand::AKTUELL),
                       pS->GetQualitaetswert(CMessObjektStoerabstand::MIN)};
    const _STRUCT_ZEITSTEMPEL* az[3] = {&pS->GetZeitMax(), &pS->GetZeitAktuell(), &pS->GetZeitMin()};
    for (int i = 0; i < 3; i++) {
        m_astrWert[i] = Wert(an[i]);
        m_astrZeit[i] = Zeit(an[i], *az[i]);
    }
}
