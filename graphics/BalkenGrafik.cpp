/*
 * Draws a bar chart of quality values from 0 to 100 for the active entries of the document's list,
 * one page at a time, and handles scrolling, selection by mouse and dragging of the limit line.
 * SetDaten turns the document into bar records, and the drawing methods work from these, so it has
 * to run again when the data changes. Drawing completes the hit rectangles that OnMouse tests. All
 * figures are fixed pixels relative to the chart's corner: 0 % is at y 230, 100 % at y 30, two
 * pixels for each percent.
 */
#include "graphics/BalkenGrafik.h"

#include "device/VELKMessages.h"
#include "model/MessObjekt.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "graphics/GrafikTools.h"
#include "graphics/GraphicsHooks.h"
#include "graphics/ViewGraphicsResource.h"

using namespace Gdiplus;

namespace {
// Both marks lie outside 0 to 100, so the range check in FillBalken keeps them apart from real
// values.
const int KEIN_WERT = 0x7FFFFFFF;
const int TIMEOUT = 0x7FFFFFFE;

ARGB Farbe(COLORREF c)
{
    // COLORREF keeps red in the lowest byte and ARGB keeps blue there, so the channels are taken
    // apart: RGB(255, 0, 0) is 0x000000FF and becomes 0xFFFF0000.
    return Color::MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c));
}
ARGB Abdunkeln(ARGB c, int nDelta)
{
    return ChangeColorLuminance(Color(c), nDelta).GetValue();
}
} // namespace

CBalkenGrafik::CBalkenGrafik()
    : m_bBlinken(FALSE), m_bUeberGrenzwert(FALSE), m_bGrenzwertDrag(FALSE), m_bVergleich(FALSE), m_nBalken(0),
      m_crSchatten(0), m_crHell(0), m_crDunkel(0), m_bGrenzwert(FALSE), m_fGrenzwertY(0), m_nAktivAnzahl(0),
      m_nErster(0), m_pView(NULL), m_pDoc(NULL), m_pScrollBar(NULL), m_nAnsicht(0), m_nVergleichAnsicht(0)
{
    ::SetRectEmpty(&m_rcGrenzwertHit);
    ::SetRectEmpty(&m_rcGriffHit);
    ::SetRectEmpty(&m_rc);
    memset(m_afMassZustand, 0, sizeof m_afMassZustand);
    for (int k = 0; k < BALKEN_PRO_SEITE; k++) {
        m_aHaupt[k] = _STRUCT_BALKEN();
        m_aVergleich[k] = _STRUCT_BALKEN();
    }
    // Document and view are still NULL here, so this sets the colours only and does not reach
    // SetDaten.
    InitFarben();
}

CBalkenGrafik::~CBalkenGrafik()
{}

const CGrafikFont& CBalkenGrafik::Schrift()
{
    // Created at the first use and then kept, so the returned reference holds as long as this
    // object.
    if (!m_pSchrift)
        m_pSchrift = std::make_unique<CGrafikFont>(11.0f);
    return *m_pSchrift;
}

const CGrafikFont& CBalkenGrafik::FetteSchrift()
{
    if (!m_pFett)
        m_pFett = std::make_unique<CGrafikFont>(11.0f, FontStyleBold);
    return *m_pFett;
}

RectF CBalkenGrafik::MissText(Graphics& g, const CString& str)
{
    // What a measurement depends on besides text and font.
    REAL afZustand[11];
    // Sizes are cached by text alone because only the regular font is measured here. The six
    // matrix elements and five further settings tell whether the cached sizes still fit the
    // target.
    Matrix m;
    g.GetTransform(&m);
    m.GetElements(afZustand);
    afZustand[6] = (REAL)g.GetPageUnit();
    afZustand[7] = g.GetPageScale();
    afZustand[8] = g.GetDpiX();
    afZustand[9] = g.GetDpiY();
    afZustand[10] = (REAL)g.GetTextRenderingHint();
    // Another target, such as one with a different DPI, drops the whole cache. The comparison is
    // by bytes, so a needless difference costs only a new measurement.
    if (memcmp(afZustand, m_afMassZustand, sizeof afZustand) != 0) {
        m_mapMass.clear();
        memcpy(m_afMassZustand, afZustand, sizeof afZustand);
    }
    auto it = m_mapMass.find(str);
    if (it == m_mapMass.end())
        it = m_mapMass.emplace(str, MeasureGrafikText(g, str, Schrift())).first;
    return it->second;
}

void CBalkenGrafik::InitFarben()
{
    m_crSchatten = Farbe(BlendOnWindowBackground(RGB(207, 206, 203)));
    COLORREF crThema = GetThemeColor(1000);
    m_crHell = Farbe(ChangeColorLuminance(crThema, 30));
    m_crDunkel = Farbe(ChangeColorLuminance(crThema, -30));
    // The bars hold copies of the theme colours, so bars already filled must be filled again.
    // Passing the members back leaves the views and the first bar as they are.
    if (m_pDoc != NULL && m_pView != NULL)
        SetDaten(m_pDoc, m_rc, m_pView, m_nAnsicht, m_nVergleichAnsicht, m_pScrollBar, m_nErster);
}

BOOL CBalkenGrafik::IsCAN() const
{
    return m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL
           && m_pDoc->GetDocDaten()->IsKindOf(RUNTIME_CLASS(CVELKDocDatenCAN));
}

// An nErster of -1 keeps the current first bar. pDoc and pScrollBar may be NULL; the pointers are
// kept, so they must stay valid until the next call.
void CBalkenGrafik::SetDaten(CVELKDoc* pDoc, RECT rc, CWnd* pView, int nAnsicht, int nVergleichAnsicht,
                             CScrollBar* pScrollBar, int nErster)
{
    m_pDoc = pDoc;
    m_rc = rc;
    m_pView = pView;
    m_nAnsicht = nAnsicht;
    m_nVergleichAnsicht = nVergleichAnsicht;
    m_pScrollBar = pScrollBar;
    if (nErster != -1)
        m_nErster = nErster;
    // Must come before the bars are filled, because it may lower m_nErster when the list has
    // become shorter.
    UpdateScrollBar();
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    // Without document data the count stays 0 and no old bars are drawn.
    m_nBalken = 0;
    if (pDaten == NULL)
        return;
    m_bGrenzwert = pDaten->IsAutomatischeBewertung();
    // The same scale as the bars: a limit of 60 puts the line at y 110.
    m_fGrenzwertY = 230.0f - 2.0f * pDaten->GetKritQualitaetswert();
    m_bVergleich = pDaten->IsVergleichMitMessung();
    // Both calls walk the same list from the same first entry, so index k means the same entry in
    // both arrays and m_nBalken fits both.
    if (m_bVergleich) {
        FillBalken(m_aVergleich, m_nVergleichAnsicht, 1);
        FillBalken(m_aHaupt, m_nAnsicht, 2);
    } else
        FillBalken(m_aHaupt, m_nAnsicht, 0);
}

// nModus 0 gives a single bar 18 pixels wide; 1 is the left half for the comparison and 2 the
// right half for the main value.
void CBalkenGrafik::FillBalken(_STRUCT_BALKEN* pBalken, int nAnsicht, int nModus)
{
    CTeilnehmerListe* pListe = m_pDoc->GetDocDaten()->GetTeilnehmerListe();
    m_nBalken = 0;
    if (pListe == NULL)
        return;
    int nSel = pListe->GetSelIndex();
    // The selection as an index on this page: active number 23 with m_nErster 20 is bar 3. INT_MIN
    // matches no bar when nothing is selected.
    int nSelOrdinal = nSel >= 0 ? pListe->GetAktivNummer(nSel) - m_nErster : INT_MIN;
    int i = -1;
    for (INT_PTR n = 0; n < pListe->GetSize() && m_nBalken < BALKEN_PRO_SEITE; n++) {
        CTeilnehmer* pT = pListe->GetTeilnehmer(n);
        if (pT == NULL || !pT->IsAktiv())
            continue;
        // i counts active entries only, so inactive ones take up no place and m_nErster is a
        // position among the active ones, not a list index.
        i++;
        if (i < m_nErster || i >= m_nErster + BALKEN_PRO_SEITE)
            continue;
        int k = m_nBalken++;
        _STRUCT_BALKEN& b = pBalken[k];
        // Bars stand 28 pixels apart: bar 0 starts at x 60, bar 3 at x 144.
        int x = 60 + 28 * k;
        b.bSelektiert = k == nSelOrdinal;
        b.bKritisch = FALSE;
        b.bBereich = FALSE;
        // States: 2 has a value, 1 is a time-out, 0 has nothing to show but the label.
        b.nZustand = 2;
        b.strText = pT->GetIDText();
        b.rcText = RectF((REAL)x - 3, 238, 24, 60);
        b.rcBalken = nModus == 0 ? Rect(x, 230, 18, 0) : nModus == 1 ? Rect(x, 230, 9, 0) : Rect(x + 9, 230, 9, 0);
        b.rcBereich = Rect();
        b.crLinks = b.crRechts = 0;
        CMessObjektQualitaetsfaktor* pQ = AsQualitaetsfaktor(pT->GetMessObjekt(nAnsicht));
        int q = pQ != NULL ? pQ->GetQualitaetswert() : KEIN_WERT;
        // A missing quality object gives KEIN_WERT, so pQ is not NULL inside this branch.
        if (q >= 0 && q <= 100) {
            b.bKritisch = pQ->IsQualitaetswertKritisch();
            int nMin = pQ->GetQualitaetswertMin(), nMax = pQ->GetQualitaetswertMax();
            b.bBereich = nMax != nMin;
            // For q = 80 the bar starts at y 70 and is 158 high, so it ends at 228, two pixels
            // above the axis. For 0 and 1 the height is -2 and 0, which DrawBalken tests before it
            // fills the bar.
            b.rcBalken.Y -= 2 * q;
            b.rcBalken.Height += 2 * q - 2;
            // The selection colour wins over the critical colour, which wins over the normal
            // green.
            if (b.bSelektiert) {
                b.crLinks = m_crHell;
                b.crRechts = m_crDunkel;
            } else if (b.bKritisch) {
                b.crLinks = Color::MakeARGB(255, 255, 255, 80);
                b.crRechts = Color::MakeARGB(255, 247, 198, 0);
            } else {
                b.crLinks = Color::MakeARGB(255, 120, 255, 120);
                b.crRechts = Color::MakeARGB(255, 0, 180, 0);
            }
            if (nModus == 1) {
                b.crLinks = Abdunkeln(b.crLinks, -50);
                b.crRechts = Abdunkeln(b.crRechts, -50);
            }
            // The range mark takes the middle half of the bar's width and runs from the maximum
            // down to the minimum: 60 to 90 gives y 50 to 110.
            if (b.bBereich)
                b.rcBereich = Rect(b.rcBalken.X + b.rcBalken.Width / 4, 230 - 2 * nMax, b.rcBalken.Width / 2,
                                   2 * nMax - 2 * nMin);
        } else if (q == TIMEOUT) {
            // A time-out has no bar of its own, but the full height from y 30 to 230 is kept as
            // the area that reacts to the mouse.
            b.nZustand = 1;
            b.rcBalken = Rect(b.rcBalken.X, 30, b.rcBalken.Width, 200);
        } else
            b.nZustand = 0;
        // Taken from the final bar rectangle, so it has to follow all the changes above. The
        // bottom of rcHit is moved down over the label later, in DrawBalken.
        b.rcSchatten = b.rcBalken;
        b.rcSchatten.Offset(2, 2);
        ::SetRect(&b.rcHit, b.rcBalken.X, b.rcBalken.Y, b.rcBalken.GetRight(), b.rcBalken.GetBottom());
    }
}

void CBalkenGrafik::UpdateScrollBar()
{
    m_nAktivAnzahl = 0;
    CTeilnehmerListe* pListe =
        m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL ? m_pDoc->GetDocDaten()->GetTeilnehmerListe() : NULL;
    if (pListe != NULL)
        for (INT_PTR n = 0; n < pListe->GetSize(); n++) {
            CTeilnehmer* pT = pListe->GetTeilnehmer(n);
            if (pT != NULL && pT->IsAktiv())
                m_nAktivAnzahl++;
        }
    // The first entry of the last page: with 24 bars to a page, 50 active entries give 49 - 1 =
    // 48.
    int nLetzte = m_nAktivAnzahl > 0 ? (m_nAktivAnzahl - 1) - (m_nAktivAnzahl - 1) % BALKEN_PRO_SEITE : 0;
    // Done before the return below, so the first bar is kept in range even without a scroll bar
    // window.
    if (m_nErster > nLetzte)
        m_nErster = nLetzte;
    if (m_pScrollBar == NULL || m_pScrollBar->GetSafeHwnd() == NULL)
        return;
    BOOL bAn = m_nAktivAnzahl > BALKEN_PRO_SEITE;
    m_pScrollBar->EnableScrollBar(bAn ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    m_pScrollBar->ShowWindow(bAn ? SW_SHOW : SW_HIDE);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    si.nMin = 0;
    // One page of range even for an empty list.
    si.nMax = ((m_nAktivAnzahl - 1) / BALKEN_PRO_SEITE + 1) * BALKEN_PRO_SEITE - 1;
    si.nPage = BALKEN_PRO_SEITE;
    si.nPos = m_nErster;
    m_pScrollBar->SetScrollInfo(&si, TRUE);
}

void CBalkenGrafik::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Also makes sure that m_pScrollBar is not NULL further down.
    if (pScrollBar == NULL || pScrollBar != m_pScrollBar)
        return;
    int nLetzte = m_nAktivAnzahl > 0 ? (m_nAktivAnzahl - 1) - (m_nAktivAnzahl - 1) % BALKEN_PRO_SEITE : 0;
    int nAlt = m_nErster;
    BOOL bNeu = FALSE;
    switch (nSBCode) {
        case SB_LINELEFT:
            // The arrows move by one bar, so a page need not start at a multiple of
            // BALKEN_PRO_SEITE.
            m_nErster = std::max(0, m_nErster - 1);
            bNeu = TRUE;
            break;
        case SB_LINERIGHT:
            m_nErster = std::min(nLetzte, m_nErster + 1);
            bNeu = TRUE;
            break;
        case SB_PAGELEFT:
            m_nErster = std::max(0, m_nErster - BALKEN_PRO_SEITE);
            bNeu = TRUE;
            break;
        case SB_PAGERIGHT:
            m_nErster += BALKEN_PRO_SEITE;
            // When less than a full page would remain, the view jumps to the start of the last
            // page. With 24 to a page and 50 entries, 10 goes to 34, which is above 26, and ends
            // at 48; 0 goes to 24 and stays there.
            if (m_nErster > m_nAktivAnzahl - BALKEN_PRO_SEITE)
                m_nErster = nLetzte;
            bNeu = TRUE;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            m_nErster = (int)nPos;
            // Tracking can report the same position repeatedly; only a new one refills the bars.
            bNeu = m_nErster != nAlt;
            break;
        default: break;
    }
    m_pScrollBar->SetScrollPos(m_nErster, TRUE);
    if (bNeu) {
        // The bars are refilled and m_nErster is clamped before the view is told, because
        // SendMessage returns only after the view has handled the message.
        SetDaten(m_pDoc, m_rc, m_pView, m_nAnsicht, m_nVergleichAnsicht, m_pScrollBar, m_nErster);
        if (m_pView != NULL && m_pView->GetSafeHwnd() != NULL)
            m_pView->SendMessage(WM_USER_BALKENGRAFIK_INVALIDATE, 0, 0);
    }
}

void CBalkenGrafik::Draw(Graphics& g)
{
    DrawRahmenTeil(g);
    DrawInhalt(g);
}

void CBalkenGrafik::DrawRahmenTeil(Graphics& g)
{
    // Set here and in DrawInhalt, because each part can be drawn without the other.
    g.SetPageUnit(UnitPixel);
    DrawRahmen(g);
}

void CBalkenGrafik::DrawInhalt(Graphics& g)
{
    g.SetPageUnit(UnitPixel);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    DrawAlleBalken(g);
    DrawMessMarker(g);
    DrawGrenzwertLinie(g);
}

// What the frame depends on besides the fixed font and figures.
CString CBalkenGrafik::GetRahmenSchluessel() const
{
    // Equal keys stand for equal frames. Anything variable that DrawRahmen comes to use has to go
    // into this string as well, or a change of it would not show in the key.
    CString str;
    str.Format("%08lX ", (unsigned long)m_crSchatten);
    return str + GrafikString(IDS_GRAFIK_QUALITAETSWERT);
}

void CBalkenGrafik::DrawRahmen(Graphics& g)
{
    // Without smoothing the one-pixel lines stay sharp; it is switched on only for the slanted
    // edges of the arrows.
    g.SetSmoothingMode(SmoothingModeNone);
    Pen pen(Color(255, 110, 110, 110), 1);
    // Long ticks every 40 pixels, which is 20 %: d = 0 is 100 % at y 30, d = 5 is 0 % at y 230.
    for (int d = 0; d <= 5; d++)
        g.DrawLine(&pen, 30, 30 + 40 * d, 46, 30 + 40 * d);
    for (int d = 0; d <= 4; d++) {
        g.DrawLine(&pen, 35, 50 + 40 * d, 46, 50 + 40 * d);
        // Short ticks every 4 pixels, or 2 %; the step at y 50 is left out because the 10 % tick
        // is already there.
        for (int y : {34, 38, 42, 46, 54, 58, 62, 66})
            g.DrawLine(&pen, 40, y + 40 * d, 46, y + 40 * d);
    }
    Pen gestrichelt(Color(255, 110, 110, 110), 1);
    gestrichelt.SetDashStyle(DashStyleDash);
    for (int y : {30, 70, 110, 150, 190})
        g.DrawLine(&gestrichelt, 55, y, 734, y);
    // All shadows come first, shifted by 2 pixels, so that the axes and arrows painted later cover
    // them.
    SolidBrush schatten{Color(m_crSchatten)};
    g.FillRectangle(&schatten, 49, 18, 6, 220);
    g.FillRectangle(&schatten, 55, 232, 700, 6);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    Point ptOben[] = {{52, 2}, {42, 27}, {52, 17}, {62, 27}};
    Point ptRechts[] = {{767, 235}, {742, 225}, {752, 235}, {742, 245}};
    g.FillPolygon(&schatten, ptOben, 4);
    g.FillPolygon(&schatten, ptRechts, 4);
    g.SetSmoothingMode(SmoothingModeNone);
    Color hell(255, 220, 220, 220), dunkel(255, 110, 110, 110);
    // The brush rectangle is the same as the filled one, so the gradient runs exactly once across
    // the axis.
    LinearGradientBrush senkrecht(Rect(47, 16, 6, 220), hell, dunkel, LinearGradientModeHorizontal);
    g.FillRectangle(&senkrecht, 47, 16, 6, 220);
    LinearGradientBrush waagrecht(Rect(53, 230, 700, 6), hell, dunkel, LinearGradientModeVertical);
    g.FillRectangle(&waagrecht, 53, 230, 700, 6);
    // Closes the corner where the two axes meet with a slanted joint in the colours of the
    // horizontal one.
    Point ptEcke[] = {{46, 236}, {53, 236}, {53, 230}};
    g.FillPolygon(&waagrecht, ptEcke, 3);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    Point ptPfeilOben[] = {{50, 0}, {40, 25}, {50, 15}, {60, 25}};
    LinearGradientBrush pfeilOben(Rect(40, 0, 20, 25), hell, dunkel, LinearGradientModeHorizontal);
    g.FillPolygon(&pfeilOben, ptPfeilOben, 4);
    Point ptPfeilRechts[] = {{765, 233}, {740, 223}, {750, 233}, {740, 243}};
    LinearGradientBrush pfeilRechts(Rect(740, 223, 25, 20), hell, dunkel, LinearGradientModeVertical);
    g.FillPolygon(&pfeilRechts, ptPfeilRechts, 4);
    const CGrafikFont& font = Schrift();
    SolidBrush schwarz(Color(255, 0, 0, 0));
    static const char* const s_apsz[] = {"100%", "80%", "60%", "40%", "20%", "0%"};
    for (int d = 0; d <= 5; d++)
        DrawGrafikText(g, s_apsz[d], font, PointF(30, (REAL)(30 + 40 * d)), &schwarz, StringAlignmentFar,
                       StringAlignmentCenter);
    DrawGrafikText(g, GrafikString(IDS_GRAFIK_QUALITAETSWERT), font, PointF(65, 12), &schwarz, StringAlignmentNear,
                   StringAlignmentCenter);
}

void CBalkenGrafik::DrawAlleBalken(Graphics& g)
{
    const CGrafikFont& font = Schrift();
    const CGrafikFont& fett = FetteSchrift();
    for (int k = 0; k < m_nBalken; k++) {
        // The left half goes first, so the right bar covers the shadow that reaches into its
        // place.
        if (m_bVergleich)
            DrawBalken(g, m_aVergleich[k], k, font, fett);
        DrawBalken(g, m_aHaupt[k], k, font, fett);
    }
}

void CBalkenGrafik::DrawBalken(Graphics& g, _STRUCT_BALKEN& b, int k, const CGrafikFont& font, const CGrafikFont& fett)
{
    BOOL bCAN = IsCAN();
    RectF rcMass = MissText(g, b.strText);
    // A CAN label is turned by 90 degrees, so its height on the screen is the width of the text.
    REAL e = bCAN ? rcMass.Width : rcMass.Height;
    // Needs a Graphics to measure with, so it happens while drawing: a label 40 pixels high moves
    // the bottom to 238 + 40 + 1 = 279. From then on the label reacts to the mouse like its bar.
    b.rcHit.bottom = (LONG)(b.rcText.Y + e + 1);
    SolidBrush textBrush(b.bSelektiert ? Color(m_crDunkel) : Color(255, 0, 0, 0));
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    if (bCAN) {
        // The label of the node being measured is left out, because DrawMessMarker puts its
        // triangle in the same place for CAN.
        if (GetGrafikMeasuredNodeIndex() != m_nErster + k) {
            GraphicsState st = g.Save();
            // The origin moves to the top centre of the label box. After the turn the text runs
            // upwards, and far alignment makes it end there, so labels of any length hang from the
            // axis.
            g.TranslateTransform(b.rcText.X + b.rcText.Width / 2, b.rcText.Y);
            g.RotateTransform(-90);
            DrawGrafikText(g, b.strText, font, PointF(0, 0), &textBrush, StringAlignmentFar, StringAlignmentCenter);
            g.Restore(st);
        }
    } else
        DrawGrafikText(g, b.strText, font, b.rcText, &textBrush, StringAlignmentCenter, StringAlignmentNear);
    g.SetSmoothingMode(SmoothingModeNone);
    if (b.nZustand == 2) {
        SolidBrush schatten{Color(m_crSchatten)};
        g.FillRectangle(&schatten, b.rcSchatten);
        // A gradient cannot be built over an empty rectangle, which is what values of 0 and 1
        // would give.
        if (b.rcBalken.Height > 0 && b.rcBalken.Width > 0) {
            // One pixel wider than the bar on each side, so that the ends of the gradient lie
            // outside the visible bar.
            Rect rcVerlauf(b.rcBalken.X - 1, b.rcBalken.Y, b.rcBalken.Width + 2, b.rcBalken.Height);
            FillGrafikVerlauf(g, rcVerlauf, Color(b.crLinks), Color(b.crRechts), LinearGradientModeHorizontal,
                              b.rcBalken);
        }
        if (b.bBereich) {
            Pen pen(Color(255, 0, 0, 0), 1);
            const Rect& r = b.rcBereich;
            g.DrawLine(&pen, r.X, r.Y, r.GetRight(), r.Y);
            g.DrawLine(&pen, r.X + r.Width / 2, r.Y, r.X + r.Width / 2, r.GetBottom());
            g.DrawLine(&pen, r.X, r.GetBottom(), r.GetRight(), r.GetBottom());
        }
    } else if (b.nZustand == 1) {
        SolidBrush rot(Color(255, 255, 0, 0));
        // Save and Restore also bring back the text rendering hint. If it stayed changed, the next
        // MissText would see another state and throw away its cache.
        GraphicsState st = g.Save();
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        g.TranslateTransform(b.rcBalken.X + b.rcBalken.Width / 2.0f, (REAL)b.rcBalken.GetBottom() - 13);
        g.RotateTransform(-90);
        DrawGrafikText(g, GrafikString(IDS_GRAFIK_TIMEOUT), fett, PointF(0, 0), &rot, StringAlignmentNear,
                       StringAlignmentCenter);
        g.Restore(st);
    }
}

void CBalkenGrafik::DrawMessMarker(Graphics& g)
{
    // Counted like m_nErster + k, so it can be compared with the bars of the page; a negative
    // index means no marker.
    int m = GetGrafikMeasuredNodeIndex();
    if (m < 0)
        return;
    int y0 = IsCAN() ? 242 : 255;
    PointF apt[3];
    RectF rcBox;
    // On this page the marker is a triangle under its bar, pointing up. For a node before or after
    // the page it sits at the left or right edge and points to where the node is.
    if (m >= m_nErster && m < m_nErster + BALKEN_PRO_SEITE) {
        rcBox = RectF((REAL)(60 + 28 * (m - m_nErster)), (REAL)y0, 18, 10);
        apt[0] = PointF(rcBox.X, rcBox.GetBottom());
        apt[1] = PointF(rcBox.GetRight(), rcBox.GetBottom());
        apt[2] = PointF(rcBox.X + rcBox.Width / 2, rcBox.Y);
    } else if (m < m_nErster) {
        rcBox = RectF(40, (REAL)y0, 10, 18);
        apt[0] = PointF(rcBox.GetRight(), rcBox.Y);
        apt[1] = PointF(rcBox.GetRight(), rcBox.GetBottom());
        apt[2] = PointF(rcBox.X, rcBox.Y + rcBox.Height / 2);
    } else {
        rcBox = RectF(734, (REAL)y0, 10, 18);
        apt[0] = PointF(rcBox.X, rcBox.Y);
        apt[1] = PointF(rcBox.X, rcBox.GetBottom());
        apt[2] = PointF(rcBox.GetRight(), rcBox.Y + rcBox.Height / 2);
    }
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    PointF aptSchatten[3];
    for (int i = 0; i < 3; i++)
        aptSchatten[i] = PointF(apt[i].X + 2, apt[i].Y + 2);
    SolidBrush schatten{Color(m_crSchatten)};
    g.FillPolygon(&schatten, aptSchatten, 3);
    LinearGradientBrush verlauf(rcBox, m_bBlinken ? Color(m_crHell) : Color(255, 208, 208, 208),
                                m_bBlinken ? Color(m_crDunkel) : Color(255, 128, 128, 128),
                                LinearGradientModeForwardDiagonal);
    g.FillPolygon(&verlauf, apt, 3);
}

void CBalkenGrafik::DrawGrenzwertLinie(Graphics& g)
{
    if (!m_bGrenzwert)
        return;
    // The hit rectangles are set only while drawing, so after a move of the line they follow with
    // the next draw. PtInRect leaves out the right and bottom edges, so the line reacts on the two
    // rows y - 1 and y.
    int y = (int)m_fGrenzwertY;
    ::SetRect(&m_rcGrenzwertHit, 40, y - 1, 733, y + 1);
    ::SetRect(&m_rcGriffHit, 30, y - 4, 40, y + 4);
    g.SetSmoothingMode(SmoothingModeNone);
    Pen rot(Color(255, 255, 0, 0), 1);
    g.DrawLine(&rot, 53.0f, m_fGrenzwertY, 733.0f, m_fGrenzwertY);
    g.DrawLine(&rot, 40.0f, m_fGrenzwertY, 46.0f, m_fGrenzwertY);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush rotBrush(Color(255, 255, 0, 0));
    PointF apt[] = {{30, m_fGrenzwertY - 5}, {30, m_fGrenzwertY + 5}, {38, m_fGrenzwertY}};
    g.FillPolygon(&rotBrush, apt, 3);
}

void CBalkenGrafik::OnMouse(UINT nFlags, int x, int y)
{
    if (m_pDoc == NULL || m_pDoc->GetDocDaten() == NULL)
        return;
    CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
    CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
    // Into chart coordinates, in which all hit rectangles are kept.
    POINT pt = {x - m_rc.left, y - m_rc.top};
    // Compared as a whole, so a left button together with Shift, Ctrl or another button does not
    // count as a press.
    BOOL bNurLinks = nFlags == MK_LBUTTON;
    BOOL bGeaendert = FALSE;
    BOOL bTreffer = FALSE;
    // While the limit line is dragged the bars are not tested, so crossing one neither selects it
    // nor ends the drag.
    if (!m_bGrenzwertDrag) {
        int nIndex = -1;
        BOOL bZeigen = FALSE;
        CString strHinweis;
        for (int k = 0; k < m_nBalken && !bTreffer; k++) {
            for (int v = 0; v < (m_bVergleich ? 2 : 1) && !bTreffer; v++) {
                const _STRUCT_BALKEN& b = v == 0 ? m_aHaupt[k] : m_aVergleich[k];
                if (!::PtInRect(&b.rcHit, pt))
                    continue;
                bTreffer = TRUE;
                ::SetCursor(::LoadCursor(NULL, IDC_HAND));
                if (bNurLinks && pListe != NULL)
                    nIndex = pListe->FindAktivenTeilnehmer(m_nErster + k);
                if (b.nZustand == 1) {
                    strHinweis = pDaten->GetTimeoutMeldung();
                    bZeigen = TRUE;
                }
            }
        }
        // nIndex is still -1 when the press hit no bar, and that is passed on as the new
        // selection.
        if (bNurLinks && pListe != NULL && pListe->SetSelIndex(nIndex)) {
            m_pDoc->SetModifiedFlag();
            bGeaendert = TRUE;
        }
        ShowGrafikToolTip(IDS_GRAFIK_TIMEOUT, bZeigen, strHinweis, 2);
    }
    CRect rcGrafik(0, 0, m_rc.right - m_rc.left, m_rc.bottom - m_rc.top);
    // A bar under the pointer goes before the limit line, so a line that crosses a bar cannot be
    // picked up there.
    if (m_bGrenzwert && !bTreffer && rcGrafik.PtInRect(pt)) {
        m_bUeberGrenzwert = ::PtInRect(&m_rcGrenzwertHit, pt) || ::PtInRect(&m_rcGriffHit, pt);
        if (m_bUeberGrenzwert)
            ::SetCursor(::LoadCursor(NULL, IDC_SIZENS));
        if (bNurLinks && m_bUeberGrenzwert && !m_bGrenzwertDrag) {
            // The capture keeps the mouse messages coming to the view; each way out of the drag
            // below releases it.
            m_bGrenzwertDrag = TRUE;
            if (m_pView != NULL && m_pView->GetSafeHwnd() != NULL)
                m_pView->SetCapture();
        } else if (!bNurLinks && m_bGrenzwertDrag) {
            m_bGrenzwertDrag = FALSE;
            ::ReleaseCapture();
        }
        CString strHinweis;
        if (m_bGrenzwertDrag) {
            // The inverse of the bar scale, limited to 30 to 95: y 100 gives 65, and y 101 gives
            // 64. The line is then set from p and so snaps to whole percents, here to y 102.
            int p = std::clamp((int)(230 - pt.y) / 2, 30, 95);
            m_fGrenzwertY = (float)(230 - 2 * p);
            if (pDaten->SetKritQualitaetswert(p)) {
                m_pDoc->SetModifiedFlag();
                bGeaendert = TRUE;
                m_bUeberGrenzwert = TRUE;
            }
            strHinweis = pDaten->GetKritQualitaetswertText();
        }
        ShowGrafikToolTip(IDS_GRAFIK_KRIT_QUALITAET, m_bGrenzwertDrag, strHinweis, 1);
    } else if (m_bGrenzwertDrag) {
        m_bGrenzwertDrag = FALSE;
        ::ReleaseCapture();
    }
    // Collected up to here, so that views and dialogs are updated once, after the document holds
    // its new state.
    if (bGeaendert) {
        m_pDoc->UpdateAllViewsEx(NULL, 0, NULL, TRUE);
        m_pDoc->UpdateAllDialogs(NULL, 0, NULL, TRUE);
    }
}
