/*
 * Paints recorded trigger channels as coloured bars under a time axis, with a scrollable detail
 * view of 500 slots and an overview strip of the recording below it. SetParameter turns the
 * recording into bars, tick marks and scroll state, and Draw paints these prepared members.
 * Scrolling and colour changes lead back to SetParameter, which has to run before a repaint can
 * show them. Positions are relative to the top-left corner of m_rc. Slots count from 0, while the
 * channel lists hold change positions counted from 1.
 */
#include "graphics/OnlineTriggerGrafik.h"

#include <climits>
#include "device/VELKMessages.h"
#include "model/MessObjekt.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "graphics/GrafikTools.h"
#include "graphics/GraphicsHooks.h"
#include "graphics/ViewGraphicsResource.h"
#include "widgets/UxThemeDLL.h"

using namespace Gdiplus;

// Bar colours of channels 0 to 7 in channel order; UpdateColors copies them and sets those of
// channels 8 and 9 itself.
const Color g_aOnlineTriggerKanalFarben[8] = {
    Color(255, 213, 0, 0),   Color(255, 213, 64, 0),  Color(255, 213, 0, 213), Color(255, 213, 213, 0),
    Color(255, 0, 106, 213), Color(255, 0, 213, 207), Color(255, 165, 213, 0), Color(255, 0, 213, 74),
};

namespace {
// The detail view starts at x 40 and shows one slot per pixel, so SICHTBAR serves both as a slot
// count and as a width, and the view ends at x 540.
const int LINKS = 40;
const int SICHTBAR = 500;
const UINT s_anIcon[3] = {IDB_OT_MODUS0, IDB_OT_MODUS1, IDB_OT_MODUS2};

Color Heller(const Color& c, int n)
{
    return ChangeColorLuminance(c, n);
}

} // namespace

// Path gradient over the six points of a band: colour at the corners, lighter at the band and the centre.
PathGradientBrush* COnlineTriggerGrafik::CreateBandBrush(const RectF& rc, const Color& c, REAL fProzent)
{
    // Height of the light line as a share of the band: for y 40, height 14 and 80 percent it lies
    // at 51.2.
    REAL yb = rc.Y + rc.Height * fProzent / 100;
    PointF apt[6] = {{rc.X, rc.Y},           {rc.GetRight(), rc.Y},
                     {rc.GetRight(), yb},    {rc.GetRight(), rc.GetBottom()},
                     {rc.X, rc.GetBottom()}, {rc.X, yb}};
    // Allocated here and handed over to the caller, which has to delete it.
    PathGradientBrush* p = new PathGradientBrush(apt, 6);
    Color hell = Heller(c, 40);
    // One colour per point in the order of apt: the two points at yb get the lighter colour, the
    // four corners the plain one.
    Color a[6] = {c, c, hell, c, c, hell};
    INT n = 6;
    p->SetSurroundColors(a, &n);
    p->SetCenterColor(hell);
    return p;
}

COnlineTriggerGrafik::COnlineTriggerGrafik()
    : m_nCursorX(0), m_nAnzeigeModus(0), m_rcModus(570, 7, 16, 16), m_pDoc(NULL), m_pOwner(NULL), m_rc(0, 0, 0, 0),
      m_pScrollBar(NULL), m_nAnsicht(4), m_nScroll(0), m_nSlots(0), m_wAufloesung(0), m_llUrsprung(0), m_dProPixel(1.0),
      m_bAnpassen(1), m_fDatenEnde(LINKS), m_pToolTip(NULL), m_nTool(0)
{
    m_Start.nSekunden = 0;
    m_Start.wMillisekunden = 0;
    // Both arrays belong to this object and are freed in the destructor, which leaves the
    // document, owner window, scroll bar and tool tip alone.
    m_aKanal = new _STRUCT_KANALANZEIGE[OT_KANAELE];
    m_aMarken = new STRUCT_ZEITMARKEN[3];
    // Cleared so that a Draw before the first SetParameter finds no channel, bar or tick to paint.
    for (int i = 0; i < OT_KANAELE; i++) {
        _STRUCT_KANALANZEIGE& k = m_aKanal[i];
        k.bEingeschaltet = k.bGetriggert = k.bAlarm = k.bSichtbar = 0;
        k.wBalken = 0;
    }
    for (int i = 0; i < 3; i++)
        m_aMarken[i].wAnzahl = 0;
    for (int i = 0; i < 3; i++)
        m_aIcon[i].Load(s_anIcon[i], "PNG");
    // Needs m_aKanal to be allocated. Document and owner are still NULL here, so it sets the
    // colours without going on to SetParameter.
    UpdateColors();
}

COnlineTriggerGrafik::~COnlineTriggerGrafik()
{
    delete[] m_aKanal;
    delete[] m_aMarken;
}

void COnlineTriggerGrafik::UpdateColors()
{
    for (int i = 0; i < 8; i++) {
        m_aKanal[i].crBalken = g_aOnlineTriggerKanalFarben[i].GetValue();
        m_aKanal[i].crHintergrund = Color::MakeARGB(255, 245, 245, 245);
    }
    COLORREF cr = ChangeColorLuminance(GetThemeColor(1000), -40);
    m_aKanal[8].crBalken = Color::MakeARGB(255, GetRValue(cr), GetGValue(cr), GetBValue(cr));
    m_aKanal[8].crHintergrund = Color::MakeARGB(255, 250, 250, 250);
    m_aKanal[9].crBalken = Color::MakeARGB(255, 0, 255, 0);
    m_aKanal[9].crHintergrund = Color::MakeARGB(255, 255, 255, 255);
    if (m_pDoc != NULL && m_pOwner != NULL)
        SetParameter(m_pDoc, m_rc.left, m_rc.top, m_rc.right, m_rc.bottom, m_pOwner, m_nAnsicht, m_pScrollBar);
}

// Looked up anew through the document at every use instead of being kept, so a replaced
// measurement object is picked up. A missing document, data block or list gives NULL.
CMessObjektOnlinetrigger* COnlineTriggerGrafik::GetObjekt() const
{
    CVELKDocDaten* pDaten = m_pDoc != NULL ? m_pDoc->GetDocDaten() : NULL;
    CTeilnehmerListe* pListe = pDaten != NULL ? pDaten->GetTeilnehmerListe() : NULL;
    return pListe != NULL ? AsOnlinetrigger(pListe->GetOnlineTriggerMessObjekt(m_nAnsicht)) : NULL;
}

// m_nAnzeigeModus indexes the text table and must stay within 0 to 2; the modulo in OnMouseMessage
// keeps it there. Without a tool tip window or an owner nothing happens.
void COnlineTriggerGrafik::UpdateAnzeigeTooltip()
{
    static const UINT s_an[3] = {IDS_GRAFIK_OT_AKTUELL, IDS_GRAFIK_OT_SCHLECHTEST, IDS_GRAFIK_OT_BEST};
    if (m_pToolTip == NULL || m_pToolTip->GetSafeHwnd() == NULL || m_pOwner == NULL)
        return;
    m_pToolTip->UpdateTipText(GrafikString(s_an[m_nAnzeigeModus]), m_pOwner, m_nTool);
}

// Stores the parameters, then computes scale, scroll position, bars, ticks and scroll bar in this
// order, because the later steps read m_fDatenEnde and m_nScroll. bVonScroll marks a call from
// OnHScroll: with data present, the position the user chose and the slot count stay as they are.
// The overview channel does not depend on the position and is then not rebuilt.
void COnlineTriggerGrafik::SetParameter(CVELKDoc* pDoc, int nLeft, int nTop, int nRight, int nBottom, CWnd* pOwner,
                                        int nAnsicht, CScrollBar* pScrollBar, BOOL bVonScroll)
{
    if (pDoc == NULL || pOwner == NULL)
        return;
    // Taken before m_pOwner is assigned: the tool tip text needs an owner, so it is set when the
    // first one arrives.
    BOOL bErster = m_pOwner == NULL;
    m_pDoc = pDoc;
    m_pOwner = pOwner;
    m_rc.SetRect(nLeft, nTop, nRight, nBottom);
    m_pScrollBar = pScrollBar;
    m_nAnsicht = nAnsicht;
    if (bErster)
        UpdateAnzeigeTooltip();
    CMessObjektOnlinetrigger* pOT = GetObjekt();
    const _STRUCT_AUFZEICHNUNG* pA = pOT != NULL ? pOT->GetKanaele() : NULL;
    // Capped before the cast, as a count above INT_MAX would not fit into the int.
    int nSlots = pA != NULL ? (int)std::min<DWORD>(pA->dwSlots, INT_MAX) : 0;
    // Slots per pixel in the overview: 2000 slots give 4, so the data ends at 2000 / 4 + 40 = 540;
    // 300 slots keep the factor 1 and end at 340.
    m_dProPixel = m_bAnpassen ? std::max(1.0, nSlots / (double)SICHTBAR) : 1.0;
    m_fDatenEnde = (REAL)(nSlots / m_dProPixel + LINKS);
    if (pA != NULL) {
        m_Start = pA->Startzeit;
        m_wAufloesung = pA->wAufloesung;
    }
    m_strAufloesung = pDoc->GetDocDaten() != NULL ? pDoc->GetDocDaten()->GetAufloesungText(m_wAufloesung) : CString();
    if (!(bVonScroll && nSlots > 0)) {
        if (m_pScrollBar != NULL && m_pScrollBar->GetSafeHwnd() != NULL) {
            SCROLLINFO si = {};
            si.cbSize = sizeof(si);
            si.fMask = SIF_ALL;
            m_pScrollBar->GetScrollInfo(&si);
            // The bar still holds the range of the previous call, which tells whether the view was
            // at or near the end. With 1000 slots and position 480 the rest is 520, and the page
            // of 500 exceeds 0.9 * 520 = 468, so the view follows new data. At position 400 the
            // limit is 540 and the view stays put, unless the recording has become too short for
            // it.
            int nRest = (si.nMax + 1) - si.nPos;
            if ((int)si.nPage >= 0.9 * nRest || nSlots - SICHTBAR < m_nScroll)
                m_nScroll = std::max(0, nSlots - SICHTBAR);
        } else if (nSlots - SICHTBAR < m_nScroll)
            m_nScroll = std::max(0, nSlots - SICHTBAR);
        m_nSlots = nSlots;
    }
    // Channels 0 to 7 and 9 use one pixel per slot and the scroll offset; channel 8 is the
    // overview, squeezed by m_dProPixel and without an offset.
    for (int i = 0; i < 8; i++)
        FillKanal(i, pA != NULL ? &pA->Kanal[i] : NULL, 40 + 24.5f * i, 14, 1.0, m_nScroll);
    if (!bVonScroll)
        FillKanal(8, pA != NULL ? &pA->Kanal[8] : NULL, 247, 7, m_dProPixel, 0);
    FillKanal(9, pA != NULL ? &pA->Kanal[9] : NULL, 31, 2, 1.0, m_nScroll);
    SetZeitachse();
    UpdateScrollbar();
}

// Converts a list of change positions into bars. Entries with an even index switch on, those with
// an odd index switch off; k is the number of slots per pixel and o the first visible slot. The
// positions 11 and 21 with k = 1 and o = 0 give x 50 and 60, one bar of 10 pixels. A list of odd
// length ends switched on, and its last bar runs to m_fDatenEnde.
void COnlineTriggerGrafik::FillKanal(int nKanal, const void* pKanal, float y, float h, double k, int o)
{
    _STRUCT_KANALANZEIGE& a = m_aKanal[nKanal];
    a.wBalken = 0;
    a.rcStreifen = RectF(LINKS, y, m_fDatenEnde - LINKS, h);
    a.rcGrenzwert = RectF(0, y, 40, h);
    a.rcTrigger = RectF(543, y, 14, h);
    a.rcWert = RectF(558, y, 41, h);
    const _STRUCT_TRIGGERKANAL* p = (const _STRUCT_TRIGGERKANAL*)pKanal;
    if (p == NULL) {
        a.bEingeschaltet = a.bGetriggert = a.bAlarm = a.bSichtbar = 0;
        return;
    }
    a.bEingeschaltet = p->bEingeschaltet;
    a.bGetriggert = p->bGetriggert;
    a.bAlarm = p->bAlarm;
    a.bSichtbar = p->bSichtbar;
    a.strGrenzwert = p->strGrenzwert;
    a.strAktuell = p->strAktuell;
    a.strBest = p->strBest;
    a.strSchlechtest = p->strSchlechtest;
    int n = (int)p->daWechsel.GetSize();
    REAL xStart = 0, xEnde = m_fDatenEnde;
    // One turn more than there are entries: the turn i == n emits the bar that has no switch-off
    // yet.
    for (int i = 0; i <= n; i++) {
        if (i < n) {
            // The entry becomes a double before the subtraction, since DWORD arithmetic would wrap
            // around for changes left of the visible part.
            REAL x = (REAL)(((double)p->daWechsel[i] - 1 - o) / k + LINKS);
            if (i % 2 == 0) {
                xStart = x;
                xEnde = m_fDatenEnde;
            } else
                xEnde = x;
        }
        BOOL bUngerade = i < n ? (i % 2 == 1) : (n % 2 == 1);
        if (!(xEnde > LINKS && bUngerade))
            continue;
        REAL s = std::clamp(xStart, (REAL)LINKS, (REAL)(LINKS + SICHTBAR));
        REAL e = std::clamp(xEnde, (REAL)LINKS, (REAL)(LINKS + SICHTBAR));
        // Gives very short pulses at least one pixel, so that they do not vanish in the compressed
        // overview.
        if (e < s + 1)
            e = s + 1;
        // Bars that touch or overlap the previous one are joined to it, which saves entries; once
        // OT_BALKEN bars exist, further separate ones are left out.
        if (a.wBalken > 0 && a.aBalken[a.wBalken - 1].GetRight() >= s) {
            RectF& v = a.aBalken[a.wBalken - 1];
            v.Width = std::max(v.Width, e - v.X);
        } else if (a.wBalken < OT_BALKEN)
            a.aBalken[a.wBalken++] = RectF(s, y, e - s, h);
    }
}

// Merges on/off lists, each in ascending order, into one list ordered by start. A round takes the
// interval with the smallest start, on a tie the one with the later end, and skips intervals that
// do not pass the last one taken in both start and end. {10, 30} with {15, 20} gives {10, 30}.
// {10, 20} with {15, 25} gives {10, 20, 15, 25}; FillKanal joins such overlapping bars on the
// screen. Hidden channels and NULL lists are ignored.
void COnlineTriggerGrafik::MergeKanaele(const CDWordArray* apListen[], const BOOL abSichtbar[], int nKanaele,
                                        CDWordArray& ergebnis)
{
    ergebnis.RemoveAll();
    // Size 0 with a large grow step, so that Add seldom has to reallocate.
    ergebnis.SetSize(0, 1048576);
    std::vector<INT_PTR> pos(nKanaele, 0);
    LONGLONG llLetzterStart = LLONG_MIN, llLetztesEnde = LLONG_MIN;
    for (;;) {
        int nSieger = -1;
        LONGLONG llS = 0, llE = 0;
        BOOL bNeu = FALSE;
        for (int c = 0; c < nKanaele && !bNeu; c++) {
            if (!abSichtbar[c] || apListen[c] == NULL || pos[c] >= apListen[c]->GetSize())
                continue;
            const CDWordArray& l = *apListen[c];
            LONGLONG s = l[pos[c]];
            // A last start without an end gets INT_MAX as its end, so it wins a tie against
            // intervals that end earlier.
            LONGLONG e = pos[c] + 1 < l.GetSize() ? (LONGLONG)l[pos[c] + 1] : (LONGLONG)INT_MAX;
            if (s <= llLetzterStart || e <= llLetztesEnde) {
                // Skipping changes this channel's candidate, so the winner found so far no longer
                // stands. A round either advances a position or leaves the loop, which is why the
                // loop comes to an end.
                pos[c] += 2;
                bNeu = TRUE; // restart the search
                break;
            }
            if (nSieger < 0 || s < llS || (s == llS && e > llE)) {
                nSieger = c;
                llS = s;
                llE = e;
            }
        }
        if (bNeu)
            continue;
        if (nSieger < 0)
            break;
        const CDWordArray& l = *apListen[nSieger];
        // For an open interval just the start is written, so the result has an odd length and
        // FillKanal draws it to the end of the data. Intervals starting later would lie inside it.
        ergebnis.Add((DWORD)llS);
        pos[nSieger]++;
        if (pos[nSieger] >= l.GetSize())
            break; // an open interval ends the merge
        ergebnis.Add((DWORD)llE);
        pos[nSieger]++;
        llLetzterStart = llS;
        llLetztesEnde = llE;
    }
}

// Works on the given document, not on m_pDoc. The visible channels among the first eight are
// merged into a local list, which is then copied over the sum channel as a whole.
void COnlineTriggerGrafik::BuildSummenkanal(CVELKDoc* pDoc, int nAnsicht)
{
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    CTeilnehmerListe* pListe = pDaten != NULL ? pDaten->GetTeilnehmerListe() : NULL;
    CMessObjektOnlinetrigger* pOT =
        pListe != NULL ? AsOnlinetrigger(pListe->GetOnlineTriggerMessObjekt(nAnsicht)) : NULL;
    if (pOT == NULL)
        return;
    pOT->SetNeubewertung();
    _STRUCT_AUFZEICHNUNG* pA = pOT->GetKanaele();
    const CDWordArray* ap[8];
    BOOL ab[8];
    for (int i = 0; i < 8; i++) {
        ap[i] = &pA->Kanal[i].daWechsel;
        ab[i] = pA->Kanal[i].bSichtbar;
    }
    CDWordArray neu;
    MergeKanaele(ap, ab, 8, neu);
    pA->Kanal[KANAL_SUMME].daWechsel.Copy(neu);
}

// Tick distances are in slots: short, middle and labelled ticks. At 1000 ms per slot the steps 15
// and 60 mean a quarter minute and a full minute; at 100 ms the steps 10, 50 and 100 mean 1, 5 and
// 10 seconds. Any other resolution, including 0, leaves the axis empty and returns before the
// divisions by m_wAufloesung.
void COnlineTriggerGrafik::SetZeitachse()
{
    int anSchritt[3] = {0, 0, 0};
    switch (m_wAufloesung) {
        case 10:
        case 100:
            anSchritt[0] = 10;
            anSchritt[1] = 50;
            anSchritt[2] = 100;
            break;
        case 1000:
        case 60000:
            anSchritt[0] = 15;
            anSchritt[1] = 60;
            anSchritt[2] = 60;
            break;
        case 10000:
        case 30000:
            anSchritt[0] = 30;
            anSchritt[1] = 60;
            anSchritt[2] = 60;
            break;
        default: break;
    }
    for (int i = 0; i < 3; i++)
        m_aMarken[i].wAnzahl = 0;
    if (anSchritt[0] == 0)
        return;
    BerechneZeitursprung(anSchritt[2]);
    for (int i = 0; i < 3; i++)
        BerechneZeitmarken(i, anSchritt[i]);
}

void COnlineTriggerGrafik::BerechneZeitursprung(int nHauptSchritt)
{
    // A slot before the last major tick at or before the start.
    LONGLONG llStart = (LONGLONG)m_Start.nSekunden * 1000 + m_Start.wMillisekunden;
    // With 1000 ms per slot, 60 slots and a start at 125000 ms the origin is 125000 - 5000 - 1000
    // = 119000 ms. The extra slot fits the rule that slot n stands for the time start + (n + 1) *
    // resolution.
    LONGLONG llHaupt = (LONGLONG)nHauptSchritt * m_wAufloesung;
    m_llUrsprung = llStart - (llStart % llHaupt) - m_wAufloesung;
}

void COnlineTriggerGrafik::BerechneZeitmarken(int nListe, int nSchritt)
{
    STRUCT_ZEITMARKEN& l = m_aMarken[nListe];
    l.wAnzahl = 0;
    LONGLONG llStart = (LONGLONG)m_Start.nSekunden * 1000 + m_Start.wMillisekunden;
    // Distance of the origin from the first slot. For an origin of 119000 ms and a start of 125000
    // ms at 1000 ms per slot d is -6: tick n = 60 falls on slot 54, unscrolled at pixel 94, and
    // its label reads 119000 + 61 * 1000 = 180000 ms, a full minute.
    LONGLONG d = (m_llUrsprung - llStart) / m_wAufloesung;
    // Covers at least 501 slots, so the axis is complete even when the recording is short or
    // empty.
    LONGLONG nEnde = std::max(m_nSlots, SICHTBAR + 1) - d;
    for (LONGLONG n = 0; n < nEnde; n++) {
        if (n % nSchritt != 0)
            continue;
        LONGLONG x = n + d - m_nScroll;
        // Ticks up to 50 pixels left of the view are kept here; DrawZeitachse cuts off what lies
        // outside.
        if (x < -50)
            continue;
        if (x > SICHTBAR || l.wAnzahl >= OT_MARKEN)
            break;
        _STRUCT_ZEITMARKE& m = l.aMarke[l.wAnzahl++];
        m.x = (float)(x + LINKS);
        m.bText = nListe == 2;
        m.szText[0] = 0;
        if (m.bText) {
            LONGLONG llZeit = m_llUrsprung + (n + 1) * m_wAufloesung;
            _STRUCT_ZEITSTEMPEL z;
            z.nSekunden = (int)(llZeit / 1000);
            z.wMillisekunden = (WORD)(llZeit % 1000);
            CString s = FormatUhrzeit(z, FALSE);
            lstrcpynA(m.szText, s, sizeof(m.szText));
        }
    }
}

// Updates the scroll bar and the three overview rectangles from m_nSlots and m_nScroll; the
// rectangles are computed even when there is no scroll bar.
void COnlineTriggerGrafik::UpdateScrollbar()
{
    REAL xStart = LINKS, fBreite = (REAL)std::min(m_nSlots, SICHTBAR);
    if (m_nSlots <= SICHTBAR) {
        if (m_pScrollBar != NULL && m_pScrollBar->GetSafeHwnd() != NULL) {
            SCROLLINFO si = {};
            si.cbSize = sizeof(si);
            // With an empty range this flag disables the bar instead of hiding it.
            si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
            m_pScrollBar->SetScrollInfo(&si, TRUE);
            m_pScrollBar->EnableScrollBar(ESB_DISABLE_BOTH);
        }
        fBreite = (REAL)m_nSlots;
    } else {
        if (m_pScrollBar != NULL && m_pScrollBar->GetSafeHwnd() != NULL) {
            m_pScrollBar->EnableScrollBar(ESB_ENABLE_BOTH);
            SCROLLINFO si = {};
            si.cbSize = sizeof(si);
            si.fMask = SIF_ALL;
            si.nMin = 0;
            // With this range and page the bar stops at nMax - nPage + 1, for 2000 slots at 1500,
            // which is the position that shows the last slot at the right edge.
            si.nMax = m_nSlots - 1;
            si.nPage = SICHTBAR;
            si.nPos = m_nScroll;
            m_pScrollBar->SetScrollInfo(&si, TRUE);
        }
        // Scales the visible part to the overview: position 1500 of 2000 slots gives x 1500 * 500
        // / 1999 + 40 = 415.2 and a width of 125.1, so the window ends at about 540.
        xStart = (REAL)m_nScroll * SICHTBAR / (m_nSlots - 1) + LINKS;
        fBreite = (REAL)SICHTBAR * SICHTBAR / (m_nSlots - 1);
    }
    REAL xEnde = xStart + fBreite;
    m_rcLinks = RectF(LINKS, 246, xStart - LINKS, 9);
    m_rcFenster = RectF(xStart, 246, fBreite, 8);
    m_rcRechts = RectF(xEnde, 246, 541 - xEnde, 9);
}

// Asks the owner to repaint by message. TRUE queues it and returns at once; FALSE waits until the
// owner has handled it, which keeps the picture in step with a dragged scroll bar.
void COnlineTriggerGrafik::Invalidate(BOOL bPost)
{
    if (m_pOwner == NULL || m_pOwner->GetSafeHwnd() == NULL)
        return;
    if (bPost)
        m_pOwner->PostMessage(WM_USER_ONLINETRIGGERGRAFIK_INVALIDATE, 0, 0);
    else
        m_pOwner->SendMessage(WM_USER_ONLINETRIGGERGRAFIK_INVALIDATE, 0, 0);
}

void COnlineTriggerGrafik::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Messages from other scroll bars are ignored, so the owner may pass on all of its scroll
    // messages.
    if (pScrollBar == NULL || pScrollBar != m_pScrollBar)
        return;
    int nAlt = m_nScroll;
    switch (nSBCode) {
        case SB_LINELEFT: m_nScroll = std::max(0, m_nScroll - 1); break;
        case SB_LINERIGHT:
            if (m_nScroll + SICHTBAR < m_nSlots)
                m_nScroll++;
            break;
        case SB_PAGELEFT: m_nScroll = std::max(0, m_nScroll - SICHTBAR); break;
        case SB_PAGERIGHT:
            // Near the end the jump is shortened: with 1200 slots, position 300 goes to 700
            // instead of 800. The next line catches recordings shorter than the view.
            m_nScroll = m_nScroll + 2 * SICHTBAR >= m_nSlots ? m_nSlots - SICHTBAR : m_nScroll + SICHTBAR;
            m_nScroll = std::max(0, m_nScroll);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            // The message carries only 16 bits of the position: a recording
            // of more than 65535 slots would jump back to its start.
            SCROLLINFO si = {};
            si.cbSize = sizeof(si);
            si.fMask = SIF_TRACKPOS;
            m_nScroll = pScrollBar->GetScrollInfo(&si, SIF_TRACKPOS) ? si.nTrackPos : (int)nPos;
            break;
        }
        default: break;
    }
    if (m_nScroll != nAlt) {
        // Bars and ticks depend on the position and have to be rebuilt before the repaint.
        SetParameter(m_pDoc, m_rc.left, m_rc.top, m_rc.right, m_rc.bottom, m_pOwner, m_nAnsicht, m_pScrollBar, TRUE);
        Invalidate(FALSE);
    }
}

void COnlineTriggerGrafik::DrawHintergrund(Graphics& g)
{
    int W = m_rc.Width(), H = m_rc.Height();
    g.Clear(Color(255, 255, 255, 255));
    CUxThemeDLL& theme = g_UxTheme;
    HTHEME hTheme = NULL;
    // A theme handle needs visual styles and a live owner window; otherwise the plain bands and
    // lines further down are painted.
    if (theme.IsVisualStyles() && m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL)
        hTheme = theme.OpenThemeData(m_pOwner->GetSafeHwnd(), L"SCROLLBAR");
    if (hTheme != NULL) {
        // Until ReleaseHDC, g must not be used for drawing, so all calls in between go to hDC.
        HDC hDC = g.GetHDC();
        RECT r1 = {0, 0, W, 31}, r2 = {0, 235, W, H};
        theme.DrawThemeBackground(hTheme, hDC, SBP_LOWERTRACKHORZ, SCRBS_NORMAL, &r1);
        theme.DrawThemeBackground(hTheme, hDC, SBP_LOWERTRACKHORZ, SCRBS_NORMAL, &r2);
        RECT a[3] = {{0, 2, 40, 235}, {40, 2, 543, 235}, {0, 1, W, H - 2}};
        for (RECT& r : a)
            theme.DrawThemeEdge(hTheme, hDC, SBP_LOWERTRACKHORZ, SCRBS_NORMAL, &r, EDGE_SUNKEN, BF_RIGHT, NULL);
        g.ReleaseHDC(hDC);
        theme.CloseThemeData(hTheme);
        return;
    }
    SolidBrush band(Color(255, 247, 246, 243));
    g.FillRectangle(&band, 0, 0, W, 31);
    g.FillRectangle(&band, 0, 235, W, H - 235);
    Pen linie(Color(255, 230, 230, 230), 1);
    g.DrawLine(&linie, 39, 2, 39, 233);
    g.DrawLine(&linie, 541, 2, 541, 233);
}

// The strip depends on bSichtbar and the texts on bEingeschaltet, so one can appear without the
// other. bBand selects gradients, otherwise the fill is plain.
void COnlineTriggerGrafik::DrawKanal(Graphics& g, const _STRUCT_KANALANZEIGE& k, BOOL bBand, BOOL bTexte)
{
    if (k.bSichtbar && k.rcStreifen.Width > 0) {
        if (bBand) {
            PathGradientBrush* pH = CreateBandBrush(k.rcStreifen, Color(k.crHintergrund), 80);
            g.FillRectangle(pH, k.rcStreifen);
            delete pH;
            if (k.wBalken > 0) {
                // One brush spans the whole strip, so all bars share the same gradient. Its right
                // edge at 541 also takes in a bar of one pixel that starts at 540.
                RectF rcAlle(40, k.rcStreifen.Y, 501, k.rcStreifen.Height);
                PathGradientBrush* pB = CreateBandBrush(rcAlle, Color(k.crBalken), 20);
                g.FillRectangles(pB, k.aBalken, k.wBalken);
                delete pB;
            }
        } else {
            SolidBrush h{Color(k.crHintergrund)}, b{Color(k.crBalken)};
            g.FillRectangle(&h, k.rcStreifen);
            if (k.wBalken > 0)
                g.FillRectangles(&b, k.aBalken, k.wBalken);
        }
    }
    if (bTexte && k.bEingeschaltet) {
        CGrafikFont font(11);
        SolidBrush schwarz(Color(255, 0, 0, 0)), rot(Color(255, 255, 0, 0));
        DrawGrafikText(g, k.strGrenzwert, font, k.rcGrenzwert, &schwarz, StringAlignmentCenter, StringAlignmentCenter);
        const CStringEx& s = m_nAnzeigeModus == 1 ? k.strSchlechtest : m_nAnzeigeModus == 2 ? k.strBest : k.strAktuell;
        DrawGrafikText(g, s, font, k.rcWert, k.bAlarm ? &rot : &schwarz, StringAlignmentNear, StringAlignmentCenter);
    }
}

// The clip region is saved and restored, because Draw has already set its own limits when
// exporting. In between, ticks are kept out of the columns left of 39 and right of 541.
void COnlineTriggerGrafik::DrawZeitachse(Graphics& g)
{
    Region alt;
    g.GetClip(&alt);
    const REAL fLinks = 39, fRechts = 541;
    g.ExcludeClip(Rect(0, 0, (INT)fLinks, 30));
    g.ExcludeClip(Rect((INT)fRechts, 0, 500, 30));
    Pen pen(Color(255, 100, 100, 100), 1);
    SolidBrush text(Color(255, 100, 100, 100));
    CGrafikFont font(11);
    static const int s_anLaenge[3] = {5, 10, 25};
    for (int l = 0; l < 3; l++)
        for (int i = 0; i < m_aMarken[l].wAnzahl; i++) {
            const _STRUCT_ZEITMARKE& m = m_aMarken[l].aMarke[i];
            // Ticks grow upwards from y 28: the lengths 5, 10 and 25 start at y 25, 20 and 5.
            // Longer ticks are drawn later and cover shorter ones at the same place.
            g.DrawLine(&pen, m.x, (REAL)(30 - s_anLaenge[l]), m.x, 28.0f);
            if (!m.bText)
                continue;
            // A clock time cut by either edge reads as another time
            // ("4:00" of "01:14:00"): only whole labels are drawn.
            const REAL fBreite = MeasureGrafikText(g, m.szText, font).Width;
            if (m.x + 1 >= fLinks && m.x + 1 + fBreite <= fRechts)
                DrawGrafikText(g, m.szText, font, RectF(m.x + 1, 4, 50, 14), &text);
        }
    g.SetClip(&alt);
}

// Shades the overview outside the detail view and frames the visible part with two brackets.
// Without data the window has no width and just the shading remains.
void COnlineTriggerGrafik::DrawUebersichtFenster(Graphics& g)
{
    SolidBrush schatten(Color(15, 0, 0, 0));
    if (m_rcLinks.Width > 0)
        g.FillRectangle(&schatten, m_rcLinks);
    if (m_rcRechts.Width > 0)
        g.FillRectangle(&schatten, m_rcRechts);
    if (m_rcFenster.Width < 1)
        return;
    Pen pen(Color(255, 0, 0, 0), 1);
    REAL l = m_rcFenster.X, r = m_rcFenster.GetRight(), t = m_rcFenster.Y, b = m_rcFenster.GetBottom();
    g.DrawLine(&pen, l, t, l, b);
    g.DrawLine(&pen, l, t, l + 1, t);
    g.DrawLine(&pen, l, b, l + 1, b);
    g.DrawLine(&pen, r, t, r, b);
    g.DrawLine(&pen, r - 1, t, r, t);
    g.DrawLine(&pen, r - 1, b, r, b);
}

void COnlineTriggerGrafik::DrawTriggerZeichen(Graphics& g)
{
    CGrafikFont font(11);
    for (int i = 0; i < 8; i++)
        if (m_aKanal[i].bGetriggert) {
            SolidBrush b{Color(m_aKanal[i].crBalken)};
            DrawGrafikText(g, "T", font, m_aKanal[i].rcTrigger, &b, StringAlignmentCenter, StringAlignmentCenter);
        }
}

// Later steps paint over earlier ones, so the background comes first and the cursor last. An
// export leaves out the background, the dashed line at the end of the data and the cursor, and can
// have a frame instead.
void COnlineTriggerGrafik::Draw(Graphics& g, BOOL bExport, BOOL bRahmen)
{
    g.SetPageUnit(UnitPixel);
    int W = m_rc.Width(), H = m_rc.Height();
    if (bExport) {
        if (bRahmen) {
            Pen pen(Color(255, 120, 120, 120), 1);
            g.DrawRectangle(&pen, 0, 0, W, H);
        }
        // The strips excluded on both sides keep the drawing from spilling over the left and right
        // border of an export.
        g.ExcludeClip(Rect(-200, 0, 201, H));
        g.ExcludeClip(Rect(W - 1, 0, 199, H));
    } else
        DrawHintergrund(g);
    if (Bitmap* p = m_aIcon[std::clamp(m_nAnzeigeModus, 0, 2)].GetBitmap())
        g.DrawImage(p, m_rcModus);
    for (int i = 0; i < 8; i++)
        DrawKanal(g, m_aKanal[i], TRUE, TRUE);
    if (IsGrafikMessungAktiv() && !bExport) {
        Pen pen(Color(255, 200, 200, 200), 1);
        pen.SetDashStyle(DashStyleDash);
        g.DrawLine(&pen, m_fDatenEnde, 30.0f, m_fDatenEnde, 235.0f);
    }
    DrawKanal(g, m_aKanal[8], TRUE, FALSE);
    if (GetGrafikOption("ShowTelegramTraffic"))
        DrawKanal(g, m_aKanal[9], FALSE, FALSE);
    DrawUebersichtFenster(g);
    DrawZeitachse(g);
    DrawTriggerZeichen(g);
    // 0 stands for no cursor, which is unambiguous because real positions start at 40.
    if (!bExport && m_nCursorX != 0) {
        Pen pen(Color(10, 0, 0, 0), 1);
        g.DrawLine(&pen, m_nCursorX, 30, m_nCursorX, 235);
        SolidBrush rot(Color(255, 255, 0, 0));
        g.FillRectangle(&rot, m_nCursorX, 27, 1, 2);
    }
    // Drops the clip limits set above; a caller that needs a clip region of its own has to set it
    // again after Draw.
    g.ResetClip();
}

// Moves the cursor line, shows the time of a slot while the left button is down, and switches the
// value column with the right button. The cursor triggers a repaint only when its position has
// changed.
void COnlineTriggerGrafik::OnMouseMessage(const MSG* pMsg)
{
    if (pMsg == NULL || m_pOwner == NULL)
        return;
    UINT m = pMsg->message;
    // The casts to short keep the sign, since coordinates left of or above the client area are
    // negative.
    CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
    if (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) {
        if (!m_rc.PtInRect(pt))
            return;
        int x = pt.x - m_rc.left, y = pt.y - m_rc.top;
        int nAlt = m_nCursorX;
        BOOL bImBereich = x >= LINKS && x < LINKS + std::min(m_nSlots, SICHTBAR) && y >= 0 && y < 235;
        m_nCursorX = bImBereich ? x : 0;
        // An exact comparison: the tip appears with the left button alone. A button-up message no
        // longer carries this flag, so releasing the button hides the tip.
        if (bImBereich && pMsg->wParam == MK_LBUTTON) {
            // x 140 at scroll position 1000 is slot 1100. At 100 ms per slot the elapsed time is
            // 1101 * 100 = 110100 ms; with 950 start milliseconds llMs becomes 1050, so one more
            // second is carried and 50 ms remain.
            LONGLONG nSlot = x + m_nScroll - LINKS;
            ULONGLONG ullLauf = (ULONGLONG)(nSlot + 1) * m_wAufloesung;
            LONGLONG llMs = (LONGLONG)m_Start.wMillisekunden + (LONGLONG)(ullLauf % 1000);
            _STRUCT_ZEITSTEMPEL z;
            z.nSekunden = m_Start.nSekunden + (int)(ullLauf / 1000) + (int)(llMs / 1000);
            z.wMillisekunden = (WORD)(llMs % 1000);
            CString s;
            s.Format(GrafikString(IDS_GRAFIK_OT_TOOLTIP), (LPCSTR)FormatDatum(z), (LPCSTR)FormatUhrzeit(z, TRUE),
                     (LPCSTR)FormatDauer(ullLauf, TRUE), (LPCSTR)m_strAufloesung);
            ShowGrafikToolTip(IDS_GRAFIK_OT_ZEITSTEMPEL, TRUE, s, 1);
        } else
            ShowGrafikToolTip(IDS_GRAFIK_OT_ZEITSTEMPEL, FALSE, "", 1);
        if (m_nCursorX != nAlt)
            Invalidate(TRUE);
    } else if (m == WM_RBUTTONUP) {
        // The value column right of the data area; a right click there steps through current,
        // worst and best value and back to current.
        CRect rc(m_rc.left + 543, m_rc.top, m_rc.right - 1, m_rc.top + 235);
        if (rc.PtInRect(pt)) {
            m_nAnzeigeModus = (m_nAnzeigeModus + 1) % 3;
            UpdateAnzeigeTooltip();
            Invalidate(TRUE);
        }
    }
}
