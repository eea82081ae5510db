#include "report/Pruefprotokoll.h"

#include "base/LogoDLL.h"
#include "base/StringEx.h"
#include "base/VersionInfo.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "report/CSVDatei.h"
#include "report/ReportResource.h"
#include "service/VerdrahtungstestDaten.h"
#include "service/VerdrahtungstestGrafik.h"
#include "toolkit/preview/ExtPPVW.h"

#include <afxcmn.h>
#include <afxgdiscope.h>
#include <gdiplus.h>

#include <string>

void (*g_pfnDruckGrafik)(CDC* pDC, int nGrafik, const CRect& rect, CVELKDoc* pDoc, int nMessungID,
                         int nTeilnehmer) = NULL;
void (*g_pfnRahmenLogoZeigen)(BOOL bZeigen) = NULL;

// Design size of the cable graphic: its cells' width, header and body height.
static const int KABEL_BREITE = 497;
static const int KABEL_HOEHE = 26 + 115;

namespace {

const UINT DT_ZEILE = DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS;

CString ProfilText(LPCTSTR pszEintrag)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? pApp->GetProfileString("Options", pszEintrag, "") : CString();
}

CString Text(UINT nID)
{
    return CStringEx(nID);
}

CString Oder(const CString& str, LPCTSTR pszLeer)
{
    return str.IsEmpty() ? CString(pszLeer) : str;
}

std::wstring Breit(const CString& str)
{
    const int n = ::MultiByteToWideChar(CP_ACP, 0, str, -1, NULL, 0);
    std::wstring w(n > 0 ? n : 1, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, str, -1, w.data(), n);
    w.resize(wcslen(w.c_str()));
    return w;
}

CString Produktversion()
{
    char sz[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, sz, MAX_PATH);
    CVersionInfo info(sz);
    return info.m_strProductVersion;
}

} // namespace

CPruefprotokoll::CPruefprotokoll(CVELKDoc* pDoc)
    : m_pDoc(pDoc), m_pDaten(NULL), m_pDC(NULL), m_pGraphics(NULL), m_hDrucker(NULL), m_dSkalierungX(0.0),
      m_dSkalierungY(0.0), m_fUnterlaenge(0.0f), m_nDruckAbschnitt(0), m_fDruckPosY(0), m_nDruckFortsetzung(0),
      m_nDruckFortsetzung2(0), m_wDruckSeiten(0xFFFF), m_bDruckWeitereSeiten(TRUE), m_bDruckFortsetzungsHinweis(TRUE)
{
    memset(&m_Einstellungen, 0, sizeof(m_Einstellungen));
}

CPruefprotokoll::~CPruefprotokoll()
{
    FreeRessourcen();
}

BOOL CPruefprotokoll::IsPapierformatOK(int nBreiteHmm, int nHoeheHmm)
{
    return nBreiteHmm >= 20000 && nHoeheHmm >= 27000 && nHoeheHmm >= nBreiteHmm;
}

CString CPruefprotokoll::FormatVersionszeile(const CString& strProduktversion, WORD wSerie, WORD wFirmware, WORD wFPGA)
{
    CString strVersion(strProduktversion);
    strVersion.Replace(".", ",");
    UINT an[4] = {0, 0, 0, 0};
    sscanf((LPCTSTR)strVersion, "%u, %u, %u, %u", &an[0], &an[1], &an[2], &an[3]);
    CString str;
    str.Format("AV%02X%02X%02X%02X CV%04X FV%04X DS%04X/DO00", an[0], an[1], an[2], an[3], wFirmware, wFPGA, wSerie);
    return str;
}

void CPruefprotokoll::MeldePapierformat()
{
    ::MessageBoxA(NULL, Text(223), Text(600), MB_OK | MB_ICONWARNING);
}

int CPruefprotokoll::HmmToDevX(int hmm) const
{
    return static_cast<int>(hmm * m_dSkalierungX + 0.5);
}

int CPruefprotokoll::HmmToDevY(int hmm) const
{
    return static_cast<int>(hmm * m_dSkalierungY + 0.5);
}

float CPruefprotokoll::_STRUCT_DRUCKLAYOUT::PointsToPixelsY(CDC* pDC, double points)
{
    return static_cast<float>(pDC->GetDeviceCaps(LOGPIXELSY) * points / 72.0);
}

BOOL CPruefprotokoll::IsSchalter(int nSchalter) const
{
    return m_Einstellungen.adwSchalter[nSchalter] != 0;
}

Gdiplus::Font* CPruefprotokoll::Font(int nFont) const
{
    Gdiplus::Font* const apFont[FONTS] = {m_pFont6,         m_pFont6FettKursiv, m_pFont8,      m_pFont9,
                                          m_pFont9Fett,     m_pFont9Kursiv,     m_pFont9FettKursiv,
                                          m_pFont11Fett,    m_pFont11Kursiv,    m_pFont12Fett, m_pFont16Fett};
    return nFont >= 0 && nFont < FONTS ? apFont[nFont] : NULL;
}

/////////////////////////////////////////////////////////////////////////////
// Frame

BOOL CPruefprotokoll::BeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pDoc == NULL || m_pDoc->GetDocDaten() == NULL || pDC == NULL || pInfo == NULL)
        return FALSE;
    // The sheet in 1/100 mm; without the escape (a context that is no
    // printer) the physical size of the attribute context.
    POINT ptSeite = {0, 0};
    if (pDC->Escape(GETPHYSPAGESIZE, 0, NULL, &ptSeite) <= 0 || ptSeite.x <= 0 || ptSeite.y <= 0) {
        ptSeite.x = pDC->GetDeviceCaps(PHYSICALWIDTH);
        ptSeite.y = pDC->GetDeviceCaps(PHYSICALHEIGHT);
    }
    CSize sizePapier(ptSeite.x, ptSeite.y);
    if (pDC->GetDeviceCaps(LOGPIXELSX) > 0 && pDC->GetDeviceCaps(LOGPIXELSY) > 0)
        pDC->DPtoHIMETRIC(&sizePapier);
    if (!IsPapierformatOK(sizePapier.cx, sizePapier.cy)) {
        MeldePapierformat();
        pInfo->m_bContinuePrinting = FALSE;
        pInfo->m_nNumPreviewPages = 0;
        pInfo->SetMaxPage(0);
        return FALSE;
    }
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(0xFFFF);
    pInfo->m_bContinuePrinting = TRUE;
    m_wDruckSeiten = 0xFFFF;
    m_bDruckWeitereSeiten = TRUE;
    if (!m_DruckLayout.bDruckObjekte) {
        Gdiplus::FontFamily* pFamilie = new Gdiplus::FontFamily(L"Arial");
        struct
        {
            Gdiplus::Font** ppFont;
            double dPunkte;
            INT nStil;
        } const aFonts[FONTS] = {
            {&m_pFont6, 6, Gdiplus::FontStyleRegular},         {&m_pFont6FettKursiv, 6, Gdiplus::FontStyleBoldItalic},
            {&m_pFont8, 8, Gdiplus::FontStyleRegular},         {&m_pFont9, 9, Gdiplus::FontStyleRegular},
            {&m_pFont9Fett, 9, Gdiplus::FontStyleBold},        {&m_pFont9Kursiv, 9, Gdiplus::FontStyleItalic},
            {&m_pFont9FettKursiv, 9, Gdiplus::FontStyleBoldItalic}, {&m_pFont11Fett, 11, Gdiplus::FontStyleBold},
            {&m_pFont11Kursiv, 11, Gdiplus::FontStyleItalic},  {&m_pFont12Fett, 12, Gdiplus::FontStyleBold},
            {&m_pFont16Fett, 16, Gdiplus::FontStyleBold},
        };
        for (const auto& f : aFonts)
            *f.ppFont = new Gdiplus::Font(pFamilie, _STRUCT_DRUCKLAYOUT::PointsToPixelsY(pDC, f.dPunkte), f.nStil,
                                          Gdiplus::UnitPixel);
        m_pBrushSchwarz = new Gdiplus::SolidBrush(Gdiplus::Color(255, 0, 0, 0));
        m_pBrushGrau = new Gdiplus::SolidBrush(Gdiplus::Color(255, 192, 192, 192));
        m_pPenSchwarz = new Gdiplus::Pen(Gdiplus::Color(255, 0, 0, 0),
                                         static_cast<Gdiplus::REAL>(::MulDiv(20, pDC->GetDeviceCaps(LOGPIXELSY), 2540)));
        m_fUnterlaenge = 0.0f;
        if (pFamilie != NULL && m_pFont11Fett != NULL) {
            const UINT16 nEm = pFamilie->GetEmHeight(Gdiplus::FontStyleBold);
            if (nEm != 0)
                m_fUnterlaenge = m_pFont11Fett->GetSize() * pFamilie->GetCellDescent(Gdiplus::FontStyleBold) / nEm;
        }
        m_nDruckAbschnitt = 0;
        m_nDruckFortsetzung = m_nDruckFortsetzung2 = 0;
        m_DruckLayout.bDruckObjekte = TRUE;
        m_bDruckFortsetzungsHinweis = TRUE;
        delete pFamilie;
    }
    if (g_pfnRahmenLogoZeigen != NULL)
        g_pfnRahmenLogoZeigen(FALSE);
    return TRUE;
}

void CPruefprotokoll::FreeRessourcen()
{
    if (!m_DruckLayout.bDruckObjekte)
        return;
    m_DruckLayout.bDruckObjekte = FALSE;
    for (Gdiplus::Font** pp : {&m_pFont6, &m_pFont6FettKursiv, &m_pFont8, &m_pFont9, &m_pFont9Fett, &m_pFont9Kursiv,
                               &m_pFont9FettKursiv, &m_pFont11Fett, &m_pFont11Kursiv, &m_pFont12Fett, &m_pFont16Fett}) {
        if (*pp != NULL)
            delete *pp;
        *pp = NULL;
    }
    for (Gdiplus::SolidBrush** pp : {&m_pBrushSchwarz, &m_pBrushGrau}) {
        if (*pp != NULL)
            delete *pp;
        *pp = NULL;
    }
    if (m_pPenSchwarz != NULL)
        delete m_pPenSchwarz;
    m_pPenSchwarz = NULL;
}

void CPruefprotokoll::EndPrinting(CDC*, CPrintInfo*)
{
    FreeRessourcen();
    if (g_pfnRahmenLogoZeigen != NULL)
        g_pfnRahmenLogoZeigen(TRUE);
    if (m_pDoc != NULL)
        m_pDoc->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
}

void CPruefprotokoll::InitDruckLayout(CDC* pDC, CPrintInfo* pInfo)
{
    HDC hAttrib = m_hDrucker;
    m_dSkalierungX = ::GetDeviceCaps(hAttrib, LOGPIXELSX) / 2540.0;
    m_dSkalierungY = ::GetDeviceCaps(hAttrib, LOGPIXELSY) / 2540.0;
    int nPapierB = ::GetDeviceCaps(hAttrib, PHYSICALWIDTH);
    int nPapierH = ::GetDeviceCaps(hAttrib, PHYSICALHEIGHT);
    int nOffsetX = ::GetDeviceCaps(hAttrib, PHYSICALOFFSETX);
    int nOffsetY = ::GetDeviceCaps(hAttrib, PHYSICALOFFSETY);
    // The escapes through the CDC; where one fails the values above stay.
    POINT pt = {0, 0};
    if (pDC->Escape(GETPHYSPAGESIZE, 0, NULL, &pt) > 0) {
        nPapierB = pt.x;
        nPapierH = pt.y;
    }
    if (pDC->Escape(GETPRINTINGOFFSET, 0, NULL, &pt) > 0) {
        nOffsetX = pt.x;
        nOffsetY = pt.y;
    }
    const CRect& rectDraw = pInfo->m_rectDraw;
    const int nRandRechts = nPapierB - rectDraw.Width() - nOffsetX;
    const int nRandUnten = nPapierH - rectDraw.Height() - nOffsetY;
    const int nLinks = max(nOffsetX, HmmToDevX(2500)) - nOffsetX;
    const int nOben = max(nOffsetY, HmmToDevY(1000)) - nOffsetY;
    const int nRechts = rectDraw.right - (max(nRandRechts, HmmToDevX(1000)) - nRandRechts);
    const int nUnten = rectDraw.bottom - (max(nRandUnten, HmmToDevY(850)) - nRandUnten);
    _STRUCT_DRUCKLAYOUT& l = m_DruckLayout;
    l.rectKopfzeile.SetRect(nLinks, nOben, nRechts, nOben + HmmToDevY(650));
    l.rectFusszeile.SetRect(nLinks, nUnten - HmmToDevY(650), nRechts, nUnten);
    l.rectInhalt.SetRect(nLinks, l.rectKopfzeile.bottom + HmmToDevY(500), nRechts,
                         l.rectFusszeile.top - HmmToDevY(500));
    const int x0 = rectDraw.left - nOffsetX, y0 = rectDraw.top - nOffsetY;
    l.ptFalzmarke[0] = CPoint(x0, y0 + HmmToDevY(10500));
    l.ptFalzmarke[1] = CPoint(x0, y0 + nPapierH / 2);
    l.ptFalzmarke[2] = CPoint(x0, y0 + HmmToDevY(21000));
    l.ptLochmarke[0] = CPoint(x0 + HmmToDevX(1100), y0 + nPapierH / 2 - HmmToDevY(4000));
    l.ptLochmarke[1] = CPoint(x0 + HmmToDevX(1100), y0 + nPapierH / 2 + HmmToDevY(4000));
}

void CPruefprotokoll::PrintPruefprotokoll(CDC* pDC, CPrintInfo* pInfo, HDC hDrucker)
{
    if (pDC == NULL || pInfo == NULL || !m_DruckLayout.bDruckObjekte || m_pDoc == NULL
        || m_pDoc->GetDocDaten() == NULL)
        return;
    m_pDC = pDC;
    m_hDrucker = hDrucker != NULL ? hDrucker : (pDC->m_hAttribDC != NULL ? pDC->m_hAttribDC : pDC->GetSafeHdc());
    m_pDaten = m_pDoc->GetDocDaten();
    if (pInfo->m_rectDraw.IsRectEmpty())
        pInfo->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(m_hDrucker, HORZRES), ::GetDeviceCaps(m_hDrucker, VERTRES));
    Gdiplus::Graphics* g = new Gdiplus::Graphics(pDC->GetSafeHdc());
    g->SetPageUnit(Gdiplus::UnitPixel);
    m_pGraphics = g;
    InitDruckLayout(pDC, pInfo);
    const UINT R = pInfo->m_nCurPage;
    // Everything inside the page is clipped away while pages are counted
    // and replayed; the painters still move the position and the state on.
    const CRect& rectDraw = pInfo->m_rectDraw;
    g->SetClip(Gdiplus::Rect(rectDraw.left, rectDraw.top, rectDraw.Width(), rectDraw.Height()),
               Gdiplus::CombineModeExclude);
    // What some sections still draw with GDI is clipped on the context.
    const int nGespeichert = pDC->SaveDC();
    pDC->ExcludeClipRect(&rectDraw);
    // Wine's PostScript driver still sends clipped-away output to the job
    // (with a clip path): the pages would carry the texts of all pages
    // before them, unseen but in the file. Nothing is drawn meanwhile.
    m_bUnsichtbar = TRUE;
    const BOOL bGezaehlt = m_wDruckSeiten == 0xFFFF;
    if (bGezaehlt) {
        // A section that asks for a new page forever ends the count at the
        // highest page number a WORD holds besides the mark.
        pInfo->m_nCurPage = 0;
        do {
            pInfo->m_nCurPage++;
            ComposePruefprotokollSeite(g, pInfo, pDC);
        } while (m_bDruckWeitereSeiten && pInfo->m_nCurPage < 0xFFFE);
        if (m_bDruckWeitereSeiten) {
            m_wDruckSeiten = static_cast<WORD>(pInfo->m_nCurPage);
            m_bDruckWeitereSeiten = FALSE;
        }
    }
    for (pInfo->m_nCurPage = 1; pInfo->m_nCurPage < R; pInfo->m_nCurPage++)
        ComposePruefprotokollSeite(g, pInfo, pDC);
    pDC->RestoreDC(nGespeichert);
    g->ResetClip();
    m_bUnsichtbar = FALSE;
    pInfo->m_nCurPage = R;
    ComposePruefprotokollSeite(g, pInfo, pDC);
    pInfo->SetMaxPage(m_wDruckSeiten);
    if (m_wDruckSeiten <= pInfo->m_nCurPage)
        pInfo->m_bContinuePrinting = FALSE;
    else if (pInfo->GetToPage() == R)
        pInfo->m_bContinuePrinting = FALSE;
    if (bGezaehlt)
        if (CExtPPVW_HostWnd* pHost = GetVorschauHost())
            pHost->SetLayoutAndZoom(m_wDruckSeiten == 1 ? 0 : 1, 2, 7);
    m_pGraphics = NULL;
    delete g;
    m_pDC = NULL;
}

/////////////////////////////////////////////////////////////////////////////
// Composer

void CPruefprotokoll::ComposePruefprotokollSeite(Gdiplus::Graphics* g, CPrintInfo* pInfo, CDC*)
{
    m_Einstellungen = m_pDaten->GetDruckEinstellungen();
    if (pInfo->m_nCurPage == 1) {
        m_nDruckAbschnitt = 0;
        m_nDruckFortsetzung = m_nDruckFortsetzung2 = 0;
    }
    const int nAbschnittVorher = m_nDruckAbschnitt;
    const int nFortsetzungVorher = m_nDruckFortsetzung, nFortsetzung2Vorher = m_nDruckFortsetzung2;
    m_fDruckPosY = m_DruckLayout.rectInhalt.top;
    DrawFalzmarken(g, pInfo);
    DrawKopfFusszeile(g, pInfo);
    DrawVersionszeile(g, pInfo);

    struct
    {
        int nSchalter;   // -1: always
        int nVerfuegbar; // -1: no availability flag
        void (CPruefprotokoll::*pfnDraw)(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    } static const aAbschnitte[PP_ENDE] = {
        {-1, -1, &CPruefprotokoll::DrawCanTypLogo},
        {DRUCK_ADRESSFELD, -1, &CPruefprotokoll::DrawAdressfeld},
        {DRUCK_KONTAKTDATEN, -1, &CPruefprotokoll::DrawKontaktdaten},
        {-1, -1, &CPruefprotokoll::DrawPruefungsergebnisseTitel},
        {DRUCK_SEGMENT, -1, &CPruefprotokoll::DrawSegmentuebersicht},
        {DRUCK_ONLINEUEBERWACHUNG, -1, &CPruefprotokoll::DrawOnlineueberwachungen},
        {DRUCK_BEWERTUNG, 16, &CPruefprotokoll::DrawAutomatischeBewertung},
        {DRUCK_VERDRAHTUNGSTEST, 17, &CPruefprotokoll::DrawVerdrahtungstest},
        {DRUCK_TEILNEHMERLISTE, 18, &CPruefprotokoll::DrawTeilnehmerliste},
        {DRUCK_MESSUNGENLISTE, 19, &CPruefprotokoll::DrawMessungenliste},
        {DRUCK_QUALITAETSWERT, 20, &CPruefprotokoll::DrawQualitaetswertTabelle},
        {DRUCK_STOERABSTAND, 21, &CPruefprotokoll::DrawStoerabstandTabelle},
        {DRUCK_ONLINETRIGGER, 22, &CPruefprotokoll::DrawOnlineTrigger},
        {DRUCK_BEMERKUNGEN, -1, &CPruefprotokoll::DrawBemerkungen},
        {DRUCK_UNTERSCHRIFTEN, -1, &CPruefprotokoll::DrawUnterschriften},
        {DRUCK_GRAFIK_QUALITAETSWERT, 23, &CPruefprotokoll::DrawGrafikQualitaetswert},
        {DRUCK_GRAFIK_OSZI, 24, &CPruefprotokoll::DrawGrafikOszi},
        {DRUCK_GRAFIK_ONLINETRIGGER, 25, &CPruefprotokoll::DrawGrafikOnlineTrigger},
    };
    for (int n = 0; n < PP_ENDE; n++) {
        if (m_nDruckAbschnitt != n)
            continue;
        m_nDruckAbschnitt = n + 1;
        const BOOL bBedingung = (aAbschnitte[n].nSchalter < 0 || IsSchalter(aAbschnitte[n].nSchalter))
                                && (aAbschnitte[n].nVerfuegbar < 0
                                    || m_Einstellungen.adwUebernehmen[aAbschnitte[n].nVerfuegbar - DRUCK_SCHALTER]);
        if (!bBedingung)
            continue;
        const int nPosVorher = m_fDruckPosY;
        (this->*aAbschnitte[n].pfnDraw)(g, pInfo);
        // A section that did not even start on a page that held nothing
        // before it would ask for a new page forever: it is skipped instead
        // (only a paper far smaller than the check lets through gets here).
        if (m_nDruckAbschnitt == n && nPosVorher == m_DruckLayout.rectInhalt.top && m_fDruckPosY == m_DruckLayout.rectInhalt.top
            && nAbschnittVorher == n && nFortsetzungVorher == m_nDruckFortsetzung
            && nFortsetzung2Vorher == m_nDruckFortsetzung2 && pInfo->m_nCurPage > 1) {
            m_nDruckAbschnitt = n + 1;
            m_nDruckFortsetzung = m_nDruckFortsetzung2 = 0;
        }
    }
    if (m_nDruckAbschnitt == PP_ENDE) {
        m_nDruckAbschnitt = 1;
        m_nDruckFortsetzung = m_nDruckFortsetzung2 = 0;
        m_wDruckSeiten = static_cast<WORD>(pInfo->m_nCurPage);
        m_bDruckWeitereSeiten = FALSE;
    } else if (m_bDruckFortsetzungsHinweis) {
        CString str;
        str.Format(Text(701), pInfo->m_nCurPage + 1);
        DrawDruckText(str, F9K,
                      CRect(PageX(0), m_DruckLayout.rectInhalt.bottom - HmmToDevY(400), PageXFromRight(0), m_DruckLayout.rectInhalt.bottom),
                      DT_ZEILE | DT_RIGHT | DT_BOTTOM);
    }
}

void CPruefprotokoll::Umbruch(int nAbschnitt, int nFortsetzung, BOOL bHinweis)
{
    if (bHinweis)
        m_bDruckFortsetzungsHinweis = TRUE;
    m_nDruckAbschnitt = nAbschnitt;
    m_nDruckFortsetzung = nFortsetzung;
    m_fDruckPosY = m_DruckLayout.rectInhalt.top;
}

BOOL CPruefprotokoll::NaechsteZeile(CRect* aZellen, int nZellen, BOOL bWeitere, int nAbschnitt, int nFortsetzung)
{
    const int h = HmmToDevY(400);
    m_fDruckPosY += h;
    for (int k = 0; k < nZellen; k++)
        aZellen[k].OffsetRect(0, h);
    // The first cell's bottom is the next row's bottom.
    if (bWeitere && aZellen[0].bottom > m_DruckLayout.rectInhalt.bottom - h) {
        Umbruch(nAbschnitt, nFortsetzung, TRUE);
        return TRUE;
    }
    return FALSE;
}

void CPruefprotokoll::TabellenEnde(const CRect& rectErste)
{
    m_fDruckPosY = rectErste.bottom + HmmToDevY(400);
    m_nDruckFortsetzung = 0;
}

int CPruefprotokoll::SucheAktiven(int nAb) const
{
    const CTeilnehmerListe* pListe = m_pDaten->GetTeilnehmerListe();
    for (INT_PTR i = max(0, nAb); i < pListe->GetSize(); i++) {
        const CTeilnehmer* p = pListe->GetTeilnehmer(i);
        if (p != NULL && p->IsAktiv())
            return static_cast<int>(i);
    }
    return -1;
}

/////////////////////////////////////////////////////////////////////////////
// Output

Gdiplus::Status CPruefprotokoll::DrawDruckText(Gdiplus::Graphics* g, const CString& str, const Gdiplus::Font* font,
                                               const Gdiplus::RectF& rect, const Gdiplus::StringFormat* format)
{
    if (m_bUnsichtbar)
        return Gdiplus::Ok;
    // Wine's GDI+ draws the CR of a CR LF as a glyph: the LF alone breaks.
    // It also drops an empty line: a blank keeps it.
    CString strText(str);
    strText.Replace("\r\n", "\n");
    while (strText.Replace("\n\n", "\n \n") > 0) {
    }
    return g->DrawString(Breit(strText).c_str(), -1, font, rect, format, m_pBrushSchwarz);
}

void CPruefprotokoll::DrawDruckText(const CString& str, int nFont, const CRect& rect, UINT nFormat)
{
    Gdiplus::Font* pFont = Font(nFont);
    if (m_pGraphics == NULL || pFont == NULL || str.IsEmpty())
        return;
    Gdiplus::StringFormat format;
    INT nFlags = 0;
    if ((nFormat & DT_WORDBREAK) == 0)
        nFlags |= Gdiplus::StringFormatFlagsNoWrap;
    if (nFormat & DT_NOCLIP)
        nFlags |= Gdiplus::StringFormatFlagsNoClip;
    format.SetFormatFlags(nFlags);
    format.SetAlignment((nFormat & DT_CENTER)  ? Gdiplus::StringAlignmentCenter
                        : (nFormat & DT_RIGHT) ? Gdiplus::StringAlignmentFar
                                               : Gdiplus::StringAlignmentNear);
    format.SetLineAlignment((nFormat & DT_VCENTER)  ? Gdiplus::StringAlignmentCenter
                            : (nFormat & DT_BOTTOM) ? Gdiplus::StringAlignmentFar
                                                    : Gdiplus::StringAlignmentNear);
    format.SetTrimming((nFormat & DT_PATH_ELLIPSIS)  ? Gdiplus::StringTrimmingEllipsisPath
                       : (nFormat & DT_END_ELLIPSIS) ? Gdiplus::StringTrimmingEllipsisCharacter
                                                     : Gdiplus::StringTrimmingNone);
    DrawDruckText(m_pGraphics, str, pFont,
                  Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                                 static_cast<Gdiplus::REAL>(rect.Width()), static_cast<Gdiplus::REAL>(rect.Height())),
                  &format);
}

void CPruefprotokoll::DrawLinie(int x1, int y1, int x2, int y2)
{
    if (!m_bUnsichtbar && m_pGraphics != NULL && m_pPenSchwarz != NULL)
        m_pGraphics->DrawLine(m_pPenSchwarz, x1, y1, x2, y2);
}

void CPruefprotokoll::DrawTitelBalken(const CString& strTitel, BOOL bNoWrap)
{
    const Gdiplus::Rect rect(PageX(0), m_fDruckPosY, PageXFromRight(0) - PageX(0), HmmToDevY(550));
    if (m_pGraphics != NULL) {
        if (!m_bUnsichtbar && m_pBrushGrau != NULL)
            m_pGraphics->FillRectangle(m_pBrushGrau, rect);
        Gdiplus::StringFormat format;
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        if (bNoWrap)
            format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        DrawDruckText(m_pGraphics, " " + strTitel, m_pFont11Fett,
                      Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.X),
                                     static_cast<Gdiplus::REAL>(rect.Y) + m_fUnterlaenge / 2,
                                     static_cast<Gdiplus::REAL>(rect.Width), static_cast<Gdiplus::REAL>(rect.Height)),
                      &format);
    }
    m_fDruckPosY += HmmToDevY(400) + rect.Height;
}

void CPruefprotokoll::DrawZeile(int nLabelX, int nLabelBreite, const CString& strLabel, int nWertX,
                                const CString& strWert, int nLabelFont)
{
    const int h = HmmToDevY(400);
    DrawDruckText(strLabel, nLabelFont,
                  CRect(PageX(nLabelX), m_fDruckPosY, PageX(nLabelX) + HmmToDevX(nLabelBreite), m_fDruckPosY + h), DT_ZEILE);
    DrawDruckText(strWert, F9, CRect(nWertX, m_fDruckPosY, PageXFromRight(0), m_fDruckPosY + h), DT_ZEILE);
}

void CPruefprotokoll::DrawMessungZeile()
{
    _STRUCT_MESSUNG_INTERN messung;
    CString strWert;
    if (m_pDaten->GetMessungenListe()->GetMessungByID(static_cast<DWORD>(m_pDoc->GetAusgabeMessungID()), messung)) {
        if (messung.Zeit.nSekunden != 0)
            strWert.Format("%s, %s", (LPCTSTR)messung.strMessort, (LPCTSTR)FormatDatumUhrzeit(messung.Zeit, FALSE));
        else
            strWert = messung.strMessort;
    }
    DrawZeile(400, 2800, Text(731), PageX(400) + HmmToDevX(2800), strWert, F9F);
}

/////////////////////////////////////////////////////////////////////////////
// Page frame

void CPruefprotokoll::DrawFalzmarken(Gdiplus::Graphics* g, CPrintInfo*)
{
    if (m_bUnsichtbar)
        return;
    Gdiplus::Pen penA(Gdiplus::Color(255, 0, 0, 0), 1.0f);
    penA.SetDashStyle(Gdiplus::DashStyleDot);
    Gdiplus::Pen penB(Gdiplus::Color(255, 0, 0, 0), 1.0f);
    g->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const int r = HmmToDevX(250);
    for (const CPoint& pt : m_DruckLayout.ptLochmarke)
        g->DrawEllipse(&penA, pt.x - r, pt.y - r, 2 * r, 2 * r);
    g->SetSmoothingMode(Gdiplus::SmoothingModeDefault);
    for (const CPoint& pt : m_DruckLayout.ptFalzmarke)
        g->DrawLine(&penB, static_cast<INT>(pt.x), static_cast<INT>(pt.y), static_cast<INT>(pt.x + HmmToDevX(1000)), static_cast<INT>(pt.y));
}

void CPruefprotokoll::DrawKopfFusszeile(Gdiplus::Graphics* g, CPrintInfo* pInfo)
{
    g->SetSmoothingMode(Gdiplus::SmoothingModeDefault);
    const CRect& rectK = m_DruckLayout.rectKopfzeile;
    const CRect& rectF = m_DruckLayout.rectFusszeile;
    Gdiplus::Rect H(rectK.left, rectK.top, rectK.Width(), rectK.Height());
    const Gdiplus::Rect F(rectF.left, rectF.top, rectF.Width(), rectF.Height());
    if (!m_bUnsichtbar)
        g->DrawLine(m_pPenSchwarz, H.X, H.Y + H.Height, H.X + H.Width, H.Y + H.Height);
    H.Height -= HmmToDevY(150);
    CString strTitel = Text(702);
    if (m_nDruckAbschnitt == PP_GRAFIK_QUALITAETSWERT || m_nDruckAbschnitt == PP_GRAFIK_OSZI
        || m_nDruckAbschnitt == PP_GRAFIK_ONLINETRIGGER)
        strTitel += " " + Text(703);
    {
        Gdiplus::StringFormat format;
        format.SetLineAlignment(Gdiplus::StringAlignmentFar);
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        // The descenders reach below the reduced header.
        DrawDruckText(g, strTitel, m_pFont11Fett,
                      Gdiplus::RectF(static_cast<Gdiplus::REAL>(H.X), static_cast<Gdiplus::REAL>(H.Y),
                                     static_cast<Gdiplus::REAL>(H.Width), H.Height + m_fUnterlaenge),
                      &format);
    }
    if (Gdiplus::Image* pLogo = m_bUnsichtbar ? NULL : VELKLogoDLL().GetLogoBitmapPrintDoc()) {
        const UINT w = pLogo->GetWidth(), h = pLogo->GetHeight();
        if (w != 0 && h != 0) {
            const CRect rectLogo = LogoRechteck(CRect(H.X, H.Y, H.X + H.Width, H.Y + H.Height), static_cast<int>(w),
                                                static_cast<int>(h));
            const Gdiplus::InterpolationMode nModus = g->GetInterpolationMode();
            g->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            g->DrawImage(pLogo, Gdiplus::Rect(rectLogo.left, rectLogo.top, rectLogo.Width(), rectLogo.Height()));
            g->SetInterpolationMode(nModus);
        }
    }
    H.Height += HmmToDevY(150);

    if (!m_bUnsichtbar)
        g->DrawLine(m_pPenSchwarz, F.X, F.Y, F.X + F.Width, F.Y);
    const Gdiplus::REAL fY = static_cast<Gdiplus::REAL>(F.Y + HmmToDevY(150));
    const Gdiplus::REAL fH = static_cast<Gdiplus::REAL>(F.Height - HmmToDevY(150));
    const Gdiplus::REAL fHalb = static_cast<Gdiplus::REAL>(F.Width) / 2;
    {
        Gdiplus::StringFormat format;
        format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        format.SetTrimming(Gdiplus::StringTrimmingEllipsisPath);
        format.SetLineAlignment(Gdiplus::StringAlignmentNear);
        DrawDruckText(g, m_pDoc->GetPathName(), m_pFont9,
                      Gdiplus::RectF(static_cast<Gdiplus::REAL>(F.X), fY, fHalb, fH), &format);
    }
    {
        Gdiplus::StringFormat format;
        // Right-aligned by the far alignment: Wine's GDI+ lays out a text of
        // the direction right-to-left from the left.
        format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        format.SetAlignment(Gdiplus::StringAlignmentFar);
        format.SetTrimming(Gdiplus::StringTrimmingEllipsisWord);
        format.SetLineAlignment(Gdiplus::StringAlignmentNear);
        CString strSeite;
        strSeite.Format(Text(704), pInfo->m_nCurPage, static_cast<UINT>(m_wDruckSeiten));
        DrawDruckText(g, strSeite, m_pFont9,
                      Gdiplus::RectF(static_cast<Gdiplus::REAL>(F.X + F.Width / 2), fY, fHalb, fH), &format);
    }
}

void CPruefprotokoll::DrawVersionszeile(Gdiplus::Graphics* g, CPrintInfo*)
{
    if (m_bUnsichtbar)
        return;
    const Gdiplus::RectF R(static_cast<Gdiplus::REAL>(PageX(0) - HmmToDevX(1000)),
                           static_cast<Gdiplus::REAL>(m_DruckLayout.rectInhalt.bottom - HmmToDevY(300)),
                           static_cast<Gdiplus::REAL>(HmmToDevX(5000)), static_cast<Gdiplus::REAL>(HmmToDevY(300)));
    const _STRUCT_VERSIONEN versionen = m_pDaten->GetVersionen();
    const CString str =
        FormatVersionszeile(Produktversion(), versionen.wSeriennummer, versionen.wFirmware, versionen.wFPGA);
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingNone);
    // Upright along the left margin, reading upwards: turned by 270 degrees
    // about the rectangle's bottom left corner.
    Gdiplus::Matrix matrix;
    matrix.Translate(-R.X, -(R.Y + R.Height), Gdiplus::MatrixOrderAppend);
    matrix.Rotate(270.0f, Gdiplus::MatrixOrderAppend);
    matrix.Translate(R.X, R.Y + R.Height, Gdiplus::MatrixOrderAppend);
    g->SetTransform(&matrix);
    DrawDruckText(g, str, m_pFont6, R, &format);
    g->ResetTransform();
}

void CPruefprotokoll::DrawCanTypLogo(Gdiplus::Graphics* g, CPrintInfo*)
{
    const int w = HmmToDevX(5309);
    const Gdiplus::Rect rect(m_DruckLayout.rectInhalt.right - w, m_DruckLayout.rectInhalt.top, w, HmmToDevY(2000));
    Gdiplus::Bitmap* pLogo = m_pDaten->GetCanTypLogo();
    if (m_bUnsichtbar || pLogo == NULL)
        return;
    const Gdiplus::InterpolationMode nModus = g->GetInterpolationMode();
    g->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    g->DrawImage(pLogo, rect);
    g->SetInterpolationMode(nModus);
}

void CPruefprotokoll::DrawBild(HBITMAP hBitmap, const CRect& rect)
{
    if (m_bUnsichtbar)
        return;
    BITMAP bm = {};
    ::GetObject(hBitmap, sizeof(bm), &bm);
    CDC dcSpeicher;
    dcSpeicher.CreateCompatibleDC(NULL);
    CScopedSelect auswahl(dcSpeicher.GetSafeHdc(), hBitmap);
    m_pDC->SetStretchBltMode(HALFTONE);
    m_pDC->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &dcSpeicher, 0, 0, bm.bmWidth, bm.bmHeight,
                      SRCCOPY);
}

void CPruefprotokoll::DrawMessartIcon(int nArt, const CRect& rect)
{
    CImageList* pBilder = CVELKDocDaten::GetMessartImageList();
    if (m_bUnsichtbar || pBilder == NULL || pBilder->GetSafeHandle() == NULL || nArt < 0
        || nArt >= pBilder->GetImageCount())
        return;
    const int n = 16;
    HDC hScreen = ::GetDC(NULL);
    CScopedGdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(hScreen, n, n));
    ::ReleaseDC(NULL, hScreen);
    if (bitmap.Get() == NULL)
        return;
    {
        CDC dc;
        dc.CreateCompatibleDC(NULL);
        CScopedSelect auswahl(dc.GetSafeHdc(), bitmap.Get());
        dc.FillSolidRect(0, 0, n, n, RGB(255, 255, 255));
        pBilder->Draw(&dc, nArt, CPoint(0, 0), ILD_TRANSPARENT);
    }
    DrawBild(bitmap.Get(), rect);
}

CRect CPruefprotokoll::LogoRechteck(const CRect& rectKopf, int w, int h)
{
    if (w <= 0 || h <= 0)
        return CRect(rectKopf.right, rectKopf.top, rectKopf.right, rectKopf.top);
    const float s = min(static_cast<float>(rectKopf.Width()) / w, static_cast<float>(rectKopf.Height()) / h);
    const int nBreite = static_cast<int>(w * s + 0.5f);
    const int nHoehe = static_cast<int>(s * h + 0.5f);
    return CRect(rectKopf.right - nBreite, rectKopf.top, rectKopf.right, rectKopf.top + nHoehe);
}

/////////////////////////////////////////////////////////////////////////////
// Page 1: address, contact, title, segment, monitoring

void CPruefprotokoll::DrawAdressfeld(Gdiplus::Graphics*, CPrintInfo*)
{
    const CRect S(PageX(0), PageY(2850), PageX(0) + HmmToDevX(8500), PageY(2850) + HmmToDevY(500));
    DrawLinie(S.left, S.bottom, S.right, S.bottom);
    const CString strLand = ProfilText("Contact_Country");
    CString strAbsender;
    strAbsender.Format("%s \xB7 %s \xB7 %s%s %s", (LPCTSTR)ProfilText("Contact_Company"),
                       (LPCTSTR)ProfilText("Contact_Street"), (LPCTSTR)ProfilText("Contact_Town"),
                       strLand.IsEmpty() ? "" : ",", (LPCTSTR)strLand);
    DrawDruckText(strAbsender, F8, S, DT_ZEILE | DT_VCENTER | DT_LEFT);
    const _STRUCT_KUNDENDATEN kunde = m_pDaten->GetKundendaten();
    CString strAdresse;
    strAdresse.Format("%s\r\n%s\r\n\r\n%s\r\n%s", (LPCTSTR)kunde.strFirma, (LPCTSTR)kunde.strStrasse,
                      (LPCTSTR)kunde.strOrt, (LPCTSTR)kunde.strLand);
    DrawDruckText(strAdresse, F12F,
                  CRect(PageX(0), PageY(3550), PageX(0) + HmmToDevX(8500), PageY(3550) + HmmToDevY(4000)),
                  DT_NOPREFIX | DT_LEFT | DT_TOP);
}

void CPruefprotokoll::DrawKontaktdaten(Gdiplus::Graphics*, CPrintInfo*)
{
    DrawDruckText(" " + Text(705), F11F,
                  CRect(PageXFromRight(7500), PageY(3550), PageXFromRight(0), PageY(3550) + HmmToDevY(550)),
                  DT_ZEILE | DT_VCENTER | DT_LEFT);
    int y = PageY(4500);
    const int h = HmmToDevY(400);
    auto zeile = [&](UINT nLabel, const CString& strWert) {
        if (nLabel != 0)
            DrawDruckText(Text(nLabel), F9FK, CRect(PageXFromRight(7100), y, PageXFromRight(0), y + h), DT_ZEILE);
        DrawDruckText(strWert, F9, CRect(PageXFromRight(5000), y, PageXFromRight(0), y + h), DT_ZEILE);
        y += h;
    };
    zeile(706, ProfilText("Contact_Name"));
    zeile(707, ProfilText("Contact_Company"));
    zeile(0, ProfilText("Contact_Street"));
    zeile(0, ProfilText("Contact_Town"));
    if (!ProfilText("Contact_Country").IsEmpty())
        zeile(0, ProfilText("Contact_Country"));
    zeile(708, ProfilText("Contact_Phone"));
    // The e-mail address may wrap; the date follows below its last line.
    const CString strMail = ProfilText("Contact_EMail");
    CRect rectMail(PageXFromRight(5000), y, PageXFromRight(0), y + h);
    DrawDruckText(Text(709), F9FK, CRect(PageXFromRight(7100), y, PageXFromRight(0), y + h), DT_ZEILE);
    int nZeilen = 1;
    if (!strMail.IsEmpty()) {
        // Measured as one character range: whole 4 mm lines.
        Gdiplus::StringFormat format;
        format.SetFormatFlags(Gdiplus::StringFormatFlagsNoClip);
        format.SetTrimming(Gdiplus::StringTrimmingNone);
        const Gdiplus::CharacterRange bereich(0, strMail.GetLength());
        format.SetMeasurableCharacterRanges(1, &bereich);
        const Gdiplus::RectF V(static_cast<Gdiplus::REAL>(rectMail.left), static_cast<Gdiplus::REAL>(rectMail.top),
                               static_cast<Gdiplus::REAL>(rectMail.Width()), static_cast<Gdiplus::REAL>(h));
        const std::wstring w = Breit(strMail);
        Gdiplus::Region region;
        Gdiplus::RectF rectGrenzen;
        if (m_pGraphics->MeasureCharacterRanges(w.c_str(), -1, m_pFont9, V, &format, 1, &region) == Gdiplus::Ok
            && region.GetBounds(&rectGrenzen, m_pGraphics) == Gdiplus::Ok && h > 0)
            nZeilen = max(1, static_cast<int>(rectGrenzen.Height / V.Height + 0.5f));
        DrawDruckText(m_pGraphics, strMail, m_pFont9, V, &format);
    }
    y += HmmToDevY(nZeilen * 400);
    zeile(710, m_pDaten->GetMessungenListe()->GetDatumText().Left(10));
}

void CPruefprotokoll::DrawPruefungsergebnisseTitel(Gdiplus::Graphics*, CPrintInfo*)
{
    const int y0 = (IsSchalter(DRUCK_ADRESSFELD) || IsSchalter(DRUCK_KONTAKTDATEN)) ? PageY(8100) : PageY(2880);
    const CRect rect(PageX(0), y0, PageXFromRight(0), y0 + HmmToDevY(800));
    DrawDruckText(Text(711), F16F, rect, DT_ZEILE | DT_VCENTER | DT_LEFT);
    m_fDruckPosY = y0 + HmmToDevY(800) + rect.Height();
}

void CPruefprotokoll::DrawSegmentuebersicht(Gdiplus::Graphics*, CPrintInfo*)
{
    DrawTitelBalken(Text(712));
    CString strBaudrate = m_pDaten->GetBaudrateText(-1);
    while (strBaudrate.Replace("  ", " ") > 0) {
    }
    strBaudrate.Trim();
    const UINT anLabel[3] = {713, 714, 715};
    const CString astrWert[3] = {m_pDaten->GetCanTypName(), m_pDaten->GetBezeichnung(), strBaudrate};
    for (int i = 0; i < 3; i++) {
        DrawZeile(400, 5000, Text(anLabel[i]), PageX(5500), astrWert[i]);
        m_fDruckPosY += HmmToDevY(400);
    }
    m_fDruckPosY += HmmToDevY(800);
}

void CPruefprotokoll::DrawOnlineueberwachungen(Gdiplus::Graphics*, CPrintInfo*)
{
    DrawTitelBalken(Text(729));
    const BYTE* pbLast = m_pDaten->GetBusauslastungWerte();
    const _STRUCT_ERRORFRAME_WERTE ef = m_pDaten->GetErrorFrameWerte();
    const int h = HmmToDevY(400);
    auto zelle = [&](int x, const CString& str) {
        DrawDruckText(str, F9, CRect(PageX(x), m_fDruckPosY, PageXFromRight(0), m_fDruckPosY + h), DT_ZEILE);
    };
    auto zeile = [&](UINT nLabel, BOOL bKeinWert, const CString astr[3], const CString* pstrSumme) {
        DrawDruckText(Text(nLabel), F9FK, CRect(PageX(400), m_fDruckPosY, PageX(400) + HmmToDevX(5000), m_fDruckPosY + h),
                      DT_ZEILE);
        if (bKeinWert) {
            zelle(5500, "-");
        } else {
            static const int anX[8] = {5500, 6300, 8000, 8700, 10400, 11250, 12950, 13700};
            static const UINT anName[4] = {585, 586, 587, 588};
            for (int i = 0; i < (pstrSumme != NULL ? 4 : 3); i++) {
                zelle(anX[2 * i], Text(anName[i]) + ".");
                zelle(anX[2 * i + 1], i < 3 ? astr[i] : *pstrSumme);
            }
        }
        m_fDruckPosY += h;
    };
    CString astrLast[3];
    for (int i = 0; i < 3; i++)
        astrLast[i].Format("%u %%", static_cast<UINT>(pbLast[i]));
    zeile(763, pbLast[0] == 255 || pbLast[1] == 255, astrLast, NULL);
    const double adSumme[2] = {ef.dSummeA, ef.dSummeB};
    for (int k = 0; k < 2; k++) {
        const WORD wMin = ef.awZaehler[0 + k], wAktuell = ef.awZaehler[2 + k], wMax = ef.awZaehler[4 + k];
        CString astr[3], strSumme;
        astr[0].Format("%u / s", static_cast<UINT>(wMin));
        astr[1].Format("%u / s", static_cast<UINT>(wAktuell));
        astr[2].Format("%u / s", static_cast<UINT>(wMax));
        strSumme.Format("%.0f", adSumme[k]);
        zeile(k == 0 ? 781 : 794, adSumme[k] == -1.0 || wMin == 0xFFFF || wAktuell == 0xFFFF, astr, &strSumme);
    }
    m_fDruckPosY += HmmToDevY(800);
}

/////////////////////////////////////////////////////////////////////////////
// Evaluation and wiring test

void CPruefprotokoll::DrawAutomatischeBewertung(Gdiplus::Graphics*, CPrintInfo*)
{
    DrawTitelBalken(Text(783), TRUE);
    const UINT anLabel[4] = {784, 785, 786, 787};
    const CString astr[4] = {m_pDaten->GetKritQualitaetswertText(), m_pDaten->GetKritStoerspannungsabstandText(),
                             m_pDaten->GetKritFlankeSteigendText(), m_pDaten->GetKritFlankeFallendText()};
    for (int i = 0; i < 4; i++) {
        DrawZeile(400, 5000, Text(anLabel[i]), PageX(5500), astr[i]);
        m_fDruckPosY += HmmToDevY(400);
    }
    m_fDruckPosY += HmmToDevY(800);
}

void CPruefprotokoll::DrawVerdrahtungstest(Gdiplus::Graphics*, CPrintInfo*)
{
    if (!(m_DruckLayout.rectInhalt.bottom - HmmToDevY(1200) > m_fDruckPosY + HmmToDevY(5300))) {
        Umbruch(PP_VERDRAHTUNGSTEST, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    const _STRUCT_VERDRAHTUNGSTEST_DATEN daten = m_pDaten->GetVerdrahtungstestDaten();
    DrawTitelBalken(Text(788));
    const int y1 = m_fDruckPosY, h = HmmToDevY(400);
    const int nBreiteA = HmmToDevX(4000);
    const int nBreiteB = PageXFromRight(0) - PageX(400) - nBreiteA - HmmToDevX(12000);
    const int anBreite[5] = {nBreiteA, nBreiteB, HmmToDevX(2000), HmmToDevX(2750), HmmToDevX(7250)};
    // The graphic first: its picture is opaque and leaves the header row empty.
    DrawKabelGrafik(daten, CRect(PageX(400), y1 - HmmToDevY(200), PageXFromRight(0), y1 + HmmToDevY(4500)));
    const UINT anText[5] = {517, 518, 519, 521, 520};
    int x = PageX(400);
    for (int i = 0; i < 5; i++) {
        DrawDruckText(Text(anText[i]), F9FK, CRect(x, y1, x + anBreite[i], y1 + h), DT_ZEILE);
        x += anBreite[i];
    }
    DrawLinie(PageX(400), y1 + HmmToDevY(600), PageXFromRight(0), y1 + HmmToDevY(600));
    m_fDruckPosY += HmmToDevY(4500);
    const BOOL bWerte = !daten.bFehler;
    struct
    {
        UINT nLabel1;
        CString strWert1;
        int nEnde1;
        UINT nLabel2;
        CString strWert2;
    } const aZeilen[3] = {
        {792, FormatWiderstand(daten.adw5[VT_TERMINIERUNG_ANFANG], TRUE), 10000, 790,
         FormatWiderstand(daten.adw5[VT_SCHLEIFE_CAN], TRUE)},
        {793, FormatWiderstand(daten.adw5[VT_TERMINIERUNG_ENDE], TRUE), 10000, 791,
         FormatWiderstand(daten.adw3[VT_VERSORGUNG_GEMESSEN] ? daten.adw5[VT_SCHLEIFE_VERSORGUNG] : VT_KEIN_WERT,
                          TRUE)},
        {789, FormatLeitungslaenge(daten.d, TRUE), 10500, 0, CString()},
    };
    for (const auto& z : aZeilen) {
        const int xWert = PageX(400) + HmmToDevX(4000);
        DrawDruckText(Text(z.nLabel1), F9FK, CRect(PageX(400), m_fDruckPosY, xWert, m_fDruckPosY + h), DT_ZEILE);
        if (bWerte)
            DrawDruckText(z.strWert1, F9, CRect(xWert, m_fDruckPosY, PageXFromRight(z.nEnde1), m_fDruckPosY + h), DT_ZEILE);
        if (z.nLabel2 != 0) {
            const int x2 = PageXFromRight(z.nEnde1);
            DrawDruckText(Text(z.nLabel2), F9FK, CRect(x2, m_fDruckPosY, x2 + HmmToDevX(7000), m_fDruckPosY + h), DT_ZEILE);
            if (bWerte)
                DrawDruckText(z.strWert2, F9, CRect(x2 + HmmToDevX(7000), m_fDruckPosY, PageXFromRight(0), m_fDruckPosY + h),
                              DT_ZEILE);
        }
        m_fDruckPosY += h;
    }
    m_fDruckPosY += HmmToDevY(800);
}

// The cable graphic of the wiring test at rect's top left, scaled by one
// factor from its design width to rect's width and cut at rect's bottom,
// where the section's rows begin.
void CPruefprotokoll::DrawKabelGrafik(const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten, const CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    const float f = static_cast<float>(rect.Width()) / KABEL_BREITE;
    const int nHoehe = min(rect.Height(), static_cast<int>(KABEL_HOEHE * f + 0.5f));
    // Drawn in a bitmap of three times the design size, then stretched.
    const float fBild = 3.0f;
    Gdiplus::Bitmap bild(static_cast<INT>(KABEL_BREITE * fBild), max(1, static_cast<INT>(nHoehe / f * fBild)),
                         PixelFormat32bppARGB);
    {
        CKabelGrafik kabel;
        SetzeKabelGrafik(kabel, m_pDoc, daten, CRect(0, 0, KABEL_BREITE, KABEL_HOEHE),
                         VerdrahtungstestGewaehlterStecker());
        Gdiplus::Graphics g(&bild);
        g.Clear(Gdiplus::Color(255, 255, 255, 255));
        g.ScaleTransform(fBild, fBild);
        kabel.Draw(g, TRUE);
    }
    HBITMAP hBitmap = NULL;
    if (bild.GetHBITMAP(Gdiplus::Color(255, 255, 255), &hBitmap) == Gdiplus::Ok && hBitmap != NULL) {
        DrawBild(hBitmap, CRect(rect.left, rect.top, rect.right, rect.top + nHoehe));
        ::DeleteObject(hBitmap);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Tables

void CPruefprotokoll::DrawTeilnehmerliste(Gdiplus::Graphics*, CPrintInfo*)
{
    if (!Passt(HmmToDevY(2950))) {
        Umbruch(PP_TEILNEHMERLISTE, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    DrawTitelBalken(Text(716) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()));
    const int y = m_fDruckPosY, h = HmmToDevY(400);
    CRect aZellen[3];
    CRect& rName = aZellen[0];
    CRect& rTyp = aZellen[1];
    CRect& rID = aZellen[2];
    rName.SetRect(PageX(400), y, PageXFromRight(10000), y + HmmToDevY(800));
    rTyp.SetRect(rName.right, y, rName.right + HmmToDevX(3000), y + HmmToDevY(800));
    rID.SetRect(rTyp.right, y, PageXFromRight(0), y + h);
    DrawDruckText(Text(717), F9FK, rName, DT_ZEILE | DT_VCENTER | DT_LEFT);
    DrawDruckText(Text(722), F9FK, rTyp, DT_ZEILE | DT_VCENTER | DT_CENTER);
    DrawDruckText(Text(723), F9FK, rID, DT_ZEILE | DT_TOP | DT_CENTER);
    const int nCanTyp = m_pDaten->GetCanTyp();
    const CString strBasis = nCanTyp == 1 ? Text(724) : (nCanTyp >= 2 && nCanTyp <= 4 ? Text(795) : CString());
    DrawDruckText(strBasis, F9FK, CRect(rID.left, y + h, rID.right, y + 2 * h), DT_ZEILE | DT_TOP | DT_CENTER);
    DrawLinie(PageX(400), y + HmmToDevY(1000), PageXFromRight(0), y + HmmToDevY(1000));
    rName.top = rTyp.top = rID.top = y + HmmToDevY(1200);
    rName.bottom = rTyp.bottom = rID.bottom = rName.top + h;
    rID.right -= HmmToDevY(2500);
    m_fDruckPosY += h;
    const CTeilnehmerListe* pListe = m_pDaten->GetTeilnehmerListe();
    for (int i = SucheAktiven(m_nDruckFortsetzung); i >= 0;) {
        const CTeilnehmer* p = pListe->GetTeilnehmer(i);
        DrawDruckText(p->GetDisplayName(), F9, rName, DT_ZEILE | DT_LEFT);
        DrawDruckText(p->GetIDTypText(), F9, rTyp, DT_ZEILE | DT_CENTER);
        DrawDruckText(p->GetIDText(), F9, rID, DT_ZEILE | DT_RIGHT);
        const int nNaechster = SucheAktiven(i + 1);
        if (NaechsteZeile(aZellen, 3, nNaechster >= 0, PP_TEILNEHMERLISTE, i + 1))
            return;
        i = nNaechster;
    }
    TabellenEnde(rName);
}

void CPruefprotokoll::DrawMessungenliste(Gdiplus::Graphics*, CPrintInfo*)
{
    if (!Passt(HmmToDevY(2950))) {
        Umbruch(PP_MESSUNGENLISTE, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    DrawTitelBalken(Text(725) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()));
    const int y = m_fDruckPosY, h = HmmToDevY(400);
    const int nTyp = HmmToDevX(2000), nDatum = HmmToDevX(4500);
    CRect aZellen[4];
    CRect& rText = aZellen[0];
    CRect& rTyp = aZellen[1];
    CRect& rDatum = aZellen[2];
    CRect& rZeit = aZellen[3];
    rTyp.SetRect(PageX(400), y, PageX(400) + nTyp, y + h);
    rText.SetRect(rTyp.right, y, PageXFromRight(0) - 2 * nDatum, y + h);
    rDatum.SetRect(rText.right, y, rText.right + nDatum, y + h);
    rZeit.SetRect(rDatum.right, y, rDatum.right + nDatum, y + h);
    DrawDruckText(Text(726), F9FK, rTyp, DT_ZEILE | DT_VCENTER);
    DrawDruckText(Text(727), F9FK, rText, DT_ZEILE | DT_VCENTER);
    DrawDruckText(Text(728), F9FK, rDatum, DT_ZEILE | DT_VCENTER | DT_CENTER);
    DrawDruckText(Text(251), F9FK, rZeit, DT_ZEILE | DT_VCENTER | DT_CENTER);
    DrawLinie(PageX(400), y + HmmToDevY(600), PageXFromRight(0), y + HmmToDevY(600));
    for (CRect* p : {&rTyp, &rText, &rDatum, &rZeit})
        p->OffsetRect(0, HmmToDevY(800));
    const CMessungenListe* pListe = m_pDaten->GetMessungenListe();
    const int nAnzahl = pListe->GetCount();
    for (int i = m_nDruckFortsetzung; i < nAnzahl; i++) {
        _STRUCT_MESSUNG_INTERN messung;
        if (pListe->GetMessungAt(i, messung)) {
            DrawMessartIcon(messung.nArt,
                            CRect(rTyp.left, rTyp.top, rTyp.left + HmmToDevX(300), rTyp.top + HmmToDevY(300)));
            // The column is the measuring point: the measurement's name, as in every other list.
            DrawDruckText(messung.strMessort, F9, rText, DT_ZEILE | DT_VCENTER);
            DrawDruckText(FormatDatum(messung.Zeit), F9, rDatum, DT_ZEILE | DT_VCENTER | DT_CENTER);
            DrawDruckText(FormatUhrzeit(messung.Zeit, FALSE), F9, rZeit, DT_ZEILE | DT_VCENTER | DT_CENTER);
        }
        if (NaechsteZeile(aZellen, 4, i < nAnzahl - 1, PP_MESSUNGENLISTE, i + 1))
            return;
    }
    TabellenEnde(rText);
}

void CPruefprotokoll::DrawQualitaetswertTabelle(Gdiplus::Graphics*, CPrintInfo*)
{
    const BOOL bStoerabstand = m_nDruckAbschnitt == PP_STOERABSTAND + 1;
    const int nAbschnitt = bStoerabstand ? PP_STOERABSTAND : PP_QUALITAETSWERT;
    if (!Passt(HmmToDevY(2950))) {
        Umbruch(nAbschnitt, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    const CRect rectBalken(PageX(0), m_fDruckPosY, PageXFromRight(0), m_fDruckPosY + HmmToDevY(550));
    DrawTitelBalken(Text(bStoerabstand ? 733 : 730) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()));
    if (m_pDaten->IsAutomatischeBewertung())
        DrawDruckText(Text(bStoerabstand ? 732 : 735), F6, rectBalken,
                      DT_NOPREFIX | DT_RIGHT | DT_VCENTER | (bStoerabstand ? 0u : DT_SINGLELINE));
    DrawMessungZeile();
    const int h = HmmToDevY(400);
    m_fDruckPosY += h + h;
    const int y = m_fDruckPosY;
    // Column geometry of both tables: name, the quality group of three cells,
    // then the table's own columns.
    const int nName = PageXFromRight(bStoerabstand ? 12500 : 10000);
    const int nQBreite = HmmToDevX(bStoerabstand ? 3600 : 6000), nZelle = HmmToDevX(bStoerabstand ? 1200 : 2000);
    // Row cells: the name, then up to seven values.
    CRect aZellen[8];
    CRect& rName = aZellen[0];
    CRect* aWert = aZellen + 1;
    rName.SetRect(PageX(400), y, nName, y + 2 * h);
    const int xQ = rName.right + HmmToDevX(200);
    DrawDruckText(Text(717), F9FK, rName, DT_ZEILE | DT_VCENTER);
    DrawDruckText(Text(730), F9FK, CRect(xQ, y, xQ + nQBreite, y + h), DT_ZEILE | DT_CENTER);
    int nWerte = 0;
    for (int i = 0; i < 3; i++) {
        aWert[nWerte] = CRect(xQ + i * nZelle, y + h, xQ + (i + 1) * nZelle, y + 2 * h);
        DrawDruckText(i == 0 ? Text(736) : (i == 2 ? Text(737) : CString()), F9FK, aWert[nWerte], DT_ZEILE | DT_CENTER);
        nWerte++;
    }
    int xEval;
    if (bStoerabstand) {
        const int xSnr = xQ + nQBreite + HmmToDevX(200);
        aWert[nWerte] = CRect(xSnr, y, xSnr + HmmToDevX(2000), y + 2 * h);
        DrawDruckText(Text(740), F9FK, aWert[nWerte], DT_ZEILE | DT_VCENTER | DT_CENTER);
        nWerte++;
        const int xFl = xSnr + HmmToDevX(2000) + HmmToDevX(200);
        DrawDruckText(Text(739), F9FK, CRect(xFl, y, xFl + HmmToDevX(2600), y + h), DT_ZEILE | DT_VCENTER | DT_CENTER);
        DrawDruckText(Text(741), F6FK,
                      CRect(xFl + HmmToDevX(1950), y + HmmToDevY(150), xFl + HmmToDevX(2350), y + HmmToDevY(550)),
                      DT_ZEILE | DT_CENTER);
        for (int i = 0; i < 2; i++) {
            aWert[nWerte] = CRect(xFl + i * nZelle, y + h, xFl + (i + 1) * nZelle, y + 2 * h);
            const HENHMETAFILE hBild = m_pDoc->GetDruckBild(i);
            if (hBild != NULL && !m_bUnsichtbar) {
                const int x0 = aWert[nWerte].left + HmmToDevX(i == 0 ? 400 : 500),
                          y0 = aWert[nWerte].top + HmmToDevY(100);
                const CRect rBild(x0, y0, x0 + HmmToDevX(300), y0 + HmmToDevX(300));
                ::PlayEnhMetaFile(m_pDC->GetSafeHdc(), hBild, &rBild);
            }
            nWerte++;
        }
        xEval = xFl + 3 * nZelle + HmmToDevX(200);
    } else {
        xEval = xQ + nQBreite + HmmToDevX(800) + HmmToDevX(200);
    }
    aWert[nWerte] = CRect(xEval, y, xEval + HmmToDevX(2100), y + 2 * h);
    DrawDruckText(Text(738), F9FK, aWert[nWerte], DT_ZEILE | DT_VCENTER | DT_CENTER);
    nWerte++;
    DrawLinie(PageX(400), y + HmmToDevY(1000), PageXFromRight(0), y + HmmToDevY(1000));
    rName.top = y + HmmToDevY(1200);
    rName.bottom = rName.top + h;
    for (int k = 0; k < nWerte; k++) {
        aWert[k].top = rName.top;
        aWert[k].bottom = rName.bottom;
    }
    m_fDruckPosY += h;
    const CTeilnehmerListe* pListe = m_pDaten->GetTeilnehmerListe();
    const DWORD dwID = static_cast<DWORD>(m_pDoc->GetAusgabeMessungID());
    for (int i = SucheAktiven(m_nDruckFortsetzung); i >= 0;) {
        const CTeilnehmer* p = pListe->GetTeilnehmer(i);
        CMessObjekt* pObjekt = p->GetMessObjektByID(dwID);
        CString astr[7];
        // A node without an object of this measurement prints a row of empty cells.
        if (!bStoerabstand) {
            if (const CMessObjektQualitaetsfaktor* q = AsQualitaetsfaktor(pObjekt)) {
                astr[0] = q->GetMinText();
                astr[1] = q->GetAktuellText();
                astr[2] = q->GetMaxText();
                astr[3] = q->GetBewertungText();
            }
        } else if (const CMessObjektStoerabstand* s = AsStoerabstand(pObjekt)) {
            astr[0] = FormatProzent(s->GetQualitaetswert(CMessObjektStoerabstand::MIN), TRUE);
            astr[1] = FormatProzent(s->GetQualitaetswert(CMessObjektStoerabstand::AKTUELL), TRUE);
            astr[2] = FormatProzent(s->GetQualitaetswert(CMessObjektStoerabstand::MAX), TRUE);
            astr[3] = s->GetStoerspannungsabstandText(TRUE);
            astr[4] = s->GetFlankeSteigendText(FALSE);
            astr[5] = s->GetFlankeFallendText(FALSE);
            astr[6] = s->GetBewertungText();
        }
        DrawDruckText(p->GetDisplayName(), F9, rName, DT_ZEILE);
        for (int k = 0; k < nWerte; k++)
            DrawDruckText(astr[k], F9, aWert[k], DT_ZEILE | DT_CENTER);
        const int nNaechster = SucheAktiven(i + 1);
        if (NaechsteZeile(aZellen, 1 + nWerte, nNaechster >= 0, nAbschnitt, i + 1))
            return;
        i = nNaechster;
    }
    TabellenEnde(rName);
}

void CPruefprotokoll::DrawStoerabstandTabelle(Gdiplus::Graphics* g, CPrintInfo* pInfo)
{
    DrawQualitaetswertTabelle(g, pInfo);
}

void CPruefprotokoll::DrawOnlineTrigger(Gdiplus::Graphics*, CPrintInfo*)
{
    if (!Passt(HmmToDevY(2950))) {
        Umbruch(PP_ONLINETRIGGER, 0, FALSE);
        return;
    }
    const CMessObjektOnlinetrigger* pObjekt =
        AsOnlinetrigger(m_pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjektByID(
            static_cast<DWORD>(m_pDoc->GetAusgabeMessungID())));
    m_bDruckFortsetzungsHinweis = FALSE;
    DrawTitelBalken(Text(760) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()));
    DrawMessungZeile();
    const int h = HmmToDevY(400);
    m_fDruckPosY += h + h;
    if (pObjekt == NULL) {
        // Nothing recorded for this measurement: title and measurement only.
        m_fDruckPosY += h;
        m_nDruckFortsetzung = 0;
        return;
    }
    const _STRUCT_AUFZEICHNUNG* pAufzeichnung = pObjekt->GetKanaele();
    const _STRUCT_ZEITSTEMPEL start = pObjekt->GetStartzeit(), ende = pObjekt->GetEndzeit();
    const int y0 = m_fDruckPosY, xWert = PageX(400) + HmmToDevX(2800);
    auto block = [&](int y, UINT nLabel, const CString& strWert, int nEnde, UINT nLabel2, const CString& strWert2) {
        DrawDruckText(Text(nLabel), F9FK, CRect(PageX(400), y, xWert, y + h), DT_ZEILE);
        DrawDruckText(strWert, F9, CRect(xWert, y, PageXFromRight(nEnde), y + h), DT_ZEILE);
        if (nLabel2 != 0) {
            const int x2 = PageXFromRight(nEnde);
            DrawDruckText(Text(nLabel2), F9FK, CRect(x2, y, x2 + HmmToDevX(4000), y + h), DT_ZEILE);
            DrawDruckText(strWert2, F9, CRect(x2 + HmmToDevX(4000), y, PageXFromRight(0), y + h), DT_ZEILE);
        }
    };
    // As the graphic's hint: an imported recording's own resolution in ms.
    block(y0, 772, m_pDaten->ResolutionShown(pAufzeichnung->wAufloesung), 0, 0, CString());
    block(y0 + h, 780, FormatDauer(pObjekt->GetGesamtlaufzeit(), FALSE), 0, 0, CString());
    block(y0 + 3 * h, 777, FormatDatum(start), 8000, 779, FormatDatum(ende));
    block(y0 + 4 * h, 776, FormatUhrzeit(start, FALSE), 8000, 778, FormatUhrzeit(ende, FALSE));
    m_fDruckPosY = y0 + HmmToDevY(2800);
    const int y = m_fDruckPosY;
    const int nSpur = HmmToDevX(1000);
    CRect aZellen[8];
    CRect& rSpur = aZellen[0];
    CRect& rTyp = aZellen[1];
    CRect& rSchwelle = aZellen[2];
    CRect& rMin = aZellen[3];
    CRect& rAkt = aZellen[4];
    CRect& rMax = aZellen[5];
    CRect& rAnzahl = aZellen[6];
    CRect& rProzent = aZellen[7];
    rSpur.SetRect(PageX(400), y, PageX(400) + nSpur, y + h);
    rTyp.SetRect(rSpur.right, y, PageXFromRight(0) - HmmToDevX(12500), y + h);
    rSchwelle.SetRect(rTyp.right, y, rTyp.right + HmmToDevX(2000), y + h);
    const CRect rIst(rSchwelle.right, y, rSchwelle.right + HmmToDevX(5400), y + h);
    rMin.SetRect(rSchwelle.right + HmmToDevX(200), y + h, rSchwelle.right + HmmToDevX(2000), y + 2 * h);
    rAkt.SetRect(rMin.right, y + h, rMin.right + HmmToDevX(1800), y + 2 * h);
    rMax.SetRect(rAkt.right, y + h, rAkt.right + HmmToDevX(1800), y + 2 * h);
    rAnzahl.SetRect(rIst.right, y, rIst.right + HmmToDevX(2800), y + h);
    rProzent.SetRect(rAnzahl.right, y, rAnzahl.right + HmmToDevX(1800), y + h);
    DrawDruckText(Text(775), F9FK, rSpur, DT_ZEILE);
    DrawDruckText(Text(761), F9FK, rTyp, DT_ZEILE);
    DrawDruckText(Text(774), F9FK, rSchwelle, DT_ZEILE | DT_CENTER);
    DrawDruckText(Text(796), F9FK, rIst, DT_ZEILE | DT_CENTER);
    DrawDruckText(Text(736), F9FK, rMin, DT_ZEILE | DT_CENTER);
    DrawDruckText(Text(737), F9FK, rMax, DT_ZEILE | DT_CENTER);
    DrawDruckText(Text(773), F9FK, CRect(rIst.right, y, rIst.right + HmmToDevX(4600), y + 2 * h),
                  DT_ZEILE | DT_VCENTER);
    DrawLinie(PageX(400), y + HmmToDevY(1000), PageXFromRight(0), y + HmmToDevY(1000));
    for (CRect* p : {&rSpur, &rTyp, &rSchwelle, &rAnzahl, &rProzent})
        p->OffsetRect(0, HmmToDevY(1200));
    for (CRect* p : {&rMin, &rAkt, &rMax})
        p->OffsetRect(0, HmmToDevY(800));
    m_fDruckPosY += 2 * h;
    auto naechsterKanal = [&](int k) {
        for (; k < TRIGGERKANAELE; k++)
            if (pAufzeichnung->Kanal[k].bEingeschaltet)
                return k;
        return -1;
    };
    for (int k = naechsterKanal(m_nDruckFortsetzung); k >= 0;) {
        const _STRUCT_TRIGGERKANAL& kanal = pAufzeichnung->Kanal[k];
        CString str;
        str.Format("%d", k);
        DrawDruckText(str, F9, rSpur, DT_ZEILE);
        DrawDruckText(Text(764 + k), F9, rTyp, DT_ZEILE);
        DrawDruckText(Oder(kanal.strGrenzwert, "-"), F9, rSchwelle, DT_ZEILE | DT_CENTER);
        DrawDruckText(Oder(kanal.strSchlechtest, "-"), F9, rMin, DT_ZEILE | DT_CENTER);
        DrawDruckText(Oder(kanal.strAktuell, "-"), F9, rAkt, DT_ZEILE | DT_CENTER);
        DrawDruckText(Oder(kanal.strBest, "-"), F9, rMax, DT_ZEILE | DT_CENTER);
        const DWORD dwFehler = pObjekt->GetFehlerdauer(k);
        str.Format("%lu/%lu", static_cast<unsigned long>(dwFehler), static_cast<unsigned long>(pAufzeichnung->dwSlots));
        DrawDruckText(str, F9, rAnzahl, DT_ZEILE);
        // A recording without slots has no share to print.
        if (pAufzeichnung->dwSlots != 0) {
            str.Format("(%.2f %%)", 100.0 * dwFehler / pAufzeichnung->dwSlots);
            DrawDruckText(str, F9, rProzent, DT_ZEILE);
        }
        const int nNaechster = naechsterKanal(k + 1);
        if (NaechsteZeile(aZellen, 8, nNaechster >= 0, PP_ONLINETRIGGER, k + 1))
            return;
        k = nNaechster;
    }
    TabellenEnde(rSpur);
}

/////////////////////////////////////////////////////////////////////////////
// Remarks and signatures

void CPruefprotokoll::DrawBemerkungen(Gdiplus::Graphics*, CPrintInfo*)
{
    const int nBedarf = HmmToDevY(950) + (IsSchalter(DRUCK_UNTERSCHRIFTEN) ? HmmToDevY(3600) : 0);
    if (!(m_DruckLayout.rectInhalt.bottom - HmmToDevY(1200) > m_fDruckPosY + nBedarf)) {
        m_nDruckFortsetzung2 = 0;
        Umbruch(PP_BEMERKUNGEN, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    DrawTitelBalken(Text(721) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()));
    const CString strText = m_pDaten->GetBemerkungen();
    const std::wstring wText = Breit(strText);
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetTrimming(Gdiplus::StringTrimmingWord);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
    const int h = HmmToDevY(400);
    Gdiplus::RectF E(static_cast<Gdiplus::REAL>(PageX(400)), static_cast<Gdiplus::REAL>(m_fDruckPosY),
                     static_cast<Gdiplus::REAL>(PageXFromRight(0) - PageX(400)), static_cast<Gdiplus::REAL>(h));
    const int L = static_cast<int>(wText.size());
    int p = m_nDruckFortsetzung2;
    int c = 0;
    while (p < L) {
        const WCHAR* pszRest = wText.c_str() + p;
        INT nPasst = 0, nZeilen = 0;
        Gdiplus::RectF rectGrenzen;
        m_pGraphics->MeasureString(pszRest, L - p, m_pFont9, E, &format, &rectGrenzen, &nPasst, &nZeilen);
        // Only the measured line is drawn and a line break after it is
        // passed over: Wine's GDI+ draws the CR as a glyph and, without a
        // clip, the lines after the break over the next lines. A measurement
        // that fits nothing would hold the loop on one place.
        nPasst = max(1, nPasst);
        int nZeile = nPasst;
        while (nZeile > 0 && (pszRest[nZeile - 1] == L'\r' || pszRest[nZeile - 1] == L'\n'))
            nZeile--;
        if (!m_bUnsichtbar && nZeile > 0)
            m_pGraphics->DrawString(pszRest, nZeile, m_pFont9, E, &format, m_pBrushSchwarz);
        p += nPasst;
        if (p < L && wText[p] == L'\r')
            p++;
        if (p < L && wText[p] == L'\n')
            p++;
        m_fDruckPosY += h;
        E.Y += h;
        if (p < L && E.Y + E.Height > m_DruckLayout.rectInhalt.bottom - h) {
            m_bDruckFortsetzungsHinweis = TRUE;
            m_nDruckAbschnitt = PP_BEMERKUNGEN;
            m_nDruckFortsetzung = c;
            m_nDruckFortsetzung2 = p;
            m_fDruckPosY = m_DruckLayout.rectInhalt.top;
            return;
        }
        c++;
    }
    m_fDruckPosY += h;
    m_nDruckFortsetzung = m_nDruckFortsetzung2 = 0;
}

void CPruefprotokoll::DrawUnterschriften(Gdiplus::Graphics*, CPrintInfo*)
{
    if (!(m_DruckLayout.rectInhalt.bottom > m_fDruckPosY + HmmToDevY(3600))) {
        Umbruch(PP_UNTERSCHRIFTEN, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    const int yB = m_DruckLayout.rectInhalt.bottom - HmmToDevY(3600);
    CString strLinks, strRechts;
    strLinks.Format("%s (%s)", (LPCTSTR)Text(718), (LPCTSTR)m_pDaten->GetKundendaten().strFirma);
    strRechts.Format("%s (%s, %s)", (LPCTSTR)Text(718), (LPCTSTR)ProfilText("Contact_Name"),
                     (LPCTSTR)ProfilText("Contact_Company"));
    struct
    {
        int x;
        int y;
        int nBreite;
        CString str;
    } const aFelder[6] = {
        {PageX(0), yB + HmmToDevY(1600), HmmToDevX(3500), Text(719)},
        {PageX(4500), yB + HmmToDevY(1600), HmmToDevX(3500), Text(720)},
        {PageX(0), yB + HmmToDevY(3200), HmmToDevX(8000), strLinks},
        {PageXFromRight(8000), yB + HmmToDevY(1600), HmmToDevX(3500), Text(719)},
        {PageXFromRight(3500), yB + HmmToDevY(1600), HmmToDevX(3500), Text(720)},
        {PageXFromRight(8000), yB + HmmToDevY(3200), HmmToDevX(8000), strRechts},
    };
    for (const auto& f : aFelder) {
        DrawDruckText(f.str, F9FK, CRect(f.x, f.y, f.x + f.nBreite, f.y + HmmToDevY(400)),
                      DT_ZEILE | DT_VCENTER | DT_RIGHT);
        DrawLinie(f.x, f.y, f.x + f.nBreite, f.y);
    }
    m_fDruckPosY += HmmToDevY(3600);
}

/////////////////////////////////////////////////////////////////////////////
// Graphics appendix

void CPruefprotokoll::DrawGrafik(int nGrafik, const CRect& rect, int nTeilnehmer)
{
    if (m_bUnsichtbar || g_pfnDruckGrafik == NULL || rect.IsRectEmpty())
        return;
    const int nGespeichert = m_pDC->SaveDC();
    m_pDC->IntersectClipRect(&rect);
    g_pfnDruckGrafik(m_pDC, nGrafik, rect, m_pDoc, m_pDoc->GetAusgabeMessungID(), nTeilnehmer);
    m_pDC->RestoreDC(nGespeichert);
}

void CPruefprotokoll::DrawGrafikQualitaetswert(Gdiplus::Graphics*, CPrintInfo*)
{
    if (m_fDruckPosY != m_DruckLayout.rectInhalt.top) {
        Umbruch(PP_GRAFIK_QUALITAETSWERT, 0, FALSE);
        return;
    }
    DrawTitelBalken(Text(734));
    DrawMessungZeile();
    m_fDruckPosY += HmmToDevY(800);
    DrawGrafik(PP_GRAFIK_QUALITAETSWERT,
               CRect(PageX(400), m_fDruckPosY, PageXFromRight(0), m_DruckLayout.rectInhalt.bottom - HmmToDevY(400)), -1);
    // The graphic takes the rest of the page.
    m_fDruckPosY = m_DruckLayout.rectInhalt.bottom;
}

void CPruefprotokoll::DrawGrafikOszi(Gdiplus::Graphics*, CPrintInfo*)
{
    if (m_fDruckPosY != m_DruckLayout.rectInhalt.top) {
        Umbruch(PP_GRAFIK_OSZI, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    const CTeilnehmerListe* pListe = m_pDaten->GetTeilnehmerListe();
    const int nAusgabe = m_pDoc->GetAusgabeTeilnehmer();
    const BOOL bEiner = nAusgabe >= 0 && nAusgabe < pListe->GetSize();
    const int h = HmmToDevY(400);
    for (int i = bEiner ? nAusgabe : SucheAktiven(m_nDruckFortsetzung); i >= 0;) {
        const CTeilnehmer* p = pListe->GetTeilnehmer(i);
        if (m_fDruckPosY == m_DruckLayout.rectInhalt.top)
            DrawTitelBalken(Text(742) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()));
        DrawMessungZeile();
        m_fDruckPosY += h;
        CString strTeilnehmer;
        if (p != NULL)
            strTeilnehmer.Format("%s, %s, %s", (LPCTSTR)p->GetDisplayName(), (LPCTSTR)p->GetIDTypText(),
                                 (LPCTSTR)p->GetIDText());
        DrawZeile(400, 2800, Text(743), PageX(400) + HmmToDevX(2800), strTeilnehmer, F9F);
        m_fDruckPosY += 2 * h;
        for (int nSignal = 0; nSignal < 2; nSignal++) {
            DrawDruckText(Text(nSignal == 0 ? 744 : 745), F9FK,
                          CRect(PageX(400), m_fDruckPosY, PageX(400) + HmmToDevX(2800), m_fDruckPosY + h), DT_ZEILE);
            m_fDruckPosY += HmmToDevY(200) + h;
            DrawGrafik(PP_GRAFIK_OSZI + (nSignal == 0 ? 0 : 100),
                       CRect(PageX(400), m_fDruckPosY, PageXFromRight(0), m_fDruckPosY + HmmToDevY(3500)), i);
            m_fDruckPosY += HmmToDevY(3900);
        }
        m_fDruckPosY += HmmToDevY(800);
        if (bEiner)
            break;
        const int nNaechster = SucheAktiven(i + 1);
        if (nNaechster >= 0 && m_fDruckPosY + HmmToDevY(11400) >= m_DruckLayout.rectInhalt.bottom) {
            Umbruch(PP_GRAFIK_OSZI, nNaechster, TRUE);
            return;
        }
        i = nNaechster;
    }
    m_nDruckFortsetzung = 0;
}

void CPruefprotokoll::DrawGrafikOnlineTrigger(Gdiplus::Graphics*, CPrintInfo*)
{
    if (m_fDruckPosY != m_DruckLayout.rectInhalt.top) {
        Umbruch(PP_GRAFIK_ONLINETRIGGER, 0, FALSE);
        return;
    }
    DrawTitelBalken(Text(749));
    DrawMessungZeile();
    m_fDruckPosY += HmmToDevY(800);
    DrawGrafik(PP_GRAFIK_ONLINETRIGGER, CRect(PageX(400), m_fDruckPosY, PageXFromRight(0), m_fDruckPosY + HmmToDevY(8400)), -1);
    m_fDruckPosY += HmmToDevY(8800);
    DrawDruckText(Text(745), F9FK, CRect(PageX(400), m_fDruckPosY, PageX(400) + HmmToDevX(2800), m_fDruckPosY + HmmToDevY(400)),
                  DT_ZEILE);
    m_fDruckPosY = m_DruckLayout.rectInhalt.bottom;
}

void PruefprotokollVerfuegbarkeit(CVELKDoc* pDoc, _STRUCT_DRUCKEINSTELLUNGEN& e)
{
    const BOOL abVerfuegbar[10] = {
        pDoc->IsAutomatischeBewertung(),
        pDoc->IsVerdrahtungstestDurchgefuehrt(),
        pDoc->HasAktiveTeilnehmer(),
        pDoc->HasMessungen(),
        pDoc->HasQualitaetswertDaten(FALSE),
        pDoc->HasStoerabstandDaten(),
        pDoc->HasOnlineTriggerDaten(FALSE),
        pDoc->CanExportQualitaetswert(FALSE),
        pDoc->HasStoerabstandDatenEinTeilnehmer(FALSE),
        pDoc->CanExportOnlineTrigger(FALSE),
    };
    static const int anSchalter[10] = {DRUCK_BEWERTUNG,           DRUCK_VERDRAHTUNGSTEST,      DRUCK_TEILNEHMERLISTE,
                                       DRUCK_MESSUNGENLISTE,      DRUCK_QUALITAETSWERT,        DRUCK_STOERABSTAND,
                                       DRUCK_ONLINETRIGGER,       DRUCK_GRAFIK_QUALITAETSWERT, DRUCK_GRAFIK_OSZI,
                                       DRUCK_GRAFIK_ONLINETRIGGER};
    for (int i = 0; i < 10; i++) {
        e.adwUebernehmen[i] = abVerfuegbar[i] ? 1 : 0;
        if (!abVerfuegbar[i])
            e.adwSchalter[anSchalter[i]] = 0;
    }
}
