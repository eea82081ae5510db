/*
 * Lays out the test record of a document and draws it page by page through GDI+, on a printer or
 * in the preview. BeginPrinting checks the paper and makes the fonts and pens, PrintPruefprotokoll
 * draws one page, and EndPrinting frees them. ComposePruefprotokollSeite walks the sections in a
 * fixed order; a painter that runs out of room calls Umbruch to be resumed on the next page. The
 * section, its continuation values and the vertical position result from running the pages in
 * order, so painters must move them alike in hidden and visible passes.
 */
#include "report/Pruefprotokoll.h"

#include "base/LogoDLL.h"
#include "base/StringEx.h"
#include "base/VersionInfo.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "report/CSVDatei.h"
#include "report/ReportResource.h"
#include "service/VerdrahtungstestDaten.h"
#include "service/VerdrahtungstestGrafik.h"
#include "toolkit/preview/ExtPPVW.h"

#include <afxcmn.h>
#include <gdiplus.h>

#include <string>

// Receives its rectangle in device pixels from GrafikRechteck. While it is NULL the graphic pages
// still print their titles and labels, with the picture's space left blank.
void (*g_pfnDruckGrafik)(Gdiplus::Graphics* g, int nGrafik, const CRect& rect, CVELKDoc* pDoc) = NULL;
void (*g_pfnDruckGrafikZurueck)(int nGrafik, CVELKDoc* pDoc) = NULL;
CString (*g_pfnKontaktText)(LPCTSTR pszName) = NULL;

// An installed hook answers alone. Without one the text comes from the section "Options" of the
// application's profile; a missing key or a missing application object gives an empty text.
CString KontaktText(LPCTSTR pszName)
{
    if (g_pfnKontaktText != NULL)
        return g_pfnKontaktText(pszName);
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? pApp->GetProfileString("Options", pszName, "") : CString();
}

// Design width of the cable graphic.
static const int KABEL_BREITE = 497;

namespace {

// Takes doubles so that integer positions and the float m_fDruckPosY can be mixed in a call
// without a cast at each place.
Gdiplus::RectF RF(double x, double y, double w, double h)
{
    return Gdiplus::RectF(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y), static_cast<Gdiplus::REAL>(w),
                          static_cast<Gdiplus::REAL>(h));
}

CString Text(UINT nID)
{
    return CStringEx(nID);
}

CString Oder(const CString& str, LPCTSTR pszLeer)
{
    return str.IsEmpty() ? CString(pszLeer) : str;
}

// Converts from the ANSI code page. With the length -1 the count includes the terminator, so "abc"
// gives n = 4 and the resize cuts the string back to 3. DrawBemerkungen relies on this, as it uses
// the size as the number of characters to print. A failed conversion gives an empty string.
std::wstring Breit(const CString& str)
{
    const int n = ::MultiByteToWideChar(CP_ACP, 0, str, -1, NULL, 0);
    std::wstring w(n > 0 ? n : 1, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, str, -1, w.data(), n);
    w.resize(wcslen(w.c_str()));
    return w;
}

// Converts exactly n characters, which need no terminator behind them. The byte count m then has
// none either, so ReleaseBuffer must be told the length. With n = 0, as for a blank line in the
// remarks, the result is empty.
CString Schmal(const WCHAR* psz, int n)
{
    CString str;
    const int m = n > 0 ? ::WideCharToMultiByte(CP_ACP, 0, psz, n, NULL, 0, NULL, NULL) : 0;
    if (m > 0) {
        ::WideCharToMultiByte(CP_ACP, 0, psz, n, str.GetBuffer(m), m, NULL, NULL);
        str.ReleaseBuffer(m);
    }
    return str;
}

// A NULL module means the executable of the running process, so this is the version of the program
// even if the code sits in a DLL.
CString Produktversion()
{
    char sz[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, sz, MAX_PATH);
    CVersionInfo info(sz);
    return info.m_strProductVersion;
}

} // namespace

// The value 0xFFFF in m_wDruckSeiten marks a total that has not been counted yet. The scales stay
// 0 until InitDruckLayout has run, so no length may be converted before that.
CPruefprotokoll::CPruefprotokoll(CVELKDoc* pDoc)
    : m_pDoc(pDoc), m_pDaten(NULL), m_pDC(NULL), m_pGraphics(NULL), m_hDrucker(NULL), m_dSkalierungX(0.0),
      m_dSkalierungY(0.0), m_fUnterlaenge(0.0f), m_nDruckAbschnitt(0), m_fDruckPosY(0), m_nDruckFortsetzung(0),
      m_nDruckFortsetzung2(0), m_wDruckSeiten(0xFFFF), m_bDruckWeitereSeiten(TRUE), m_bDruckFortsetzungsHinweis(TRUE)
{
    memset(&m_Einstellungen, 0, sizeof(m_Einstellungen));
}

CPruefprotokoll::~CPruefprotokoll()
{
    // A job that began and never ended is ended with the record: its
    // resources freed, the frame's logo shown and the views redrawn.
    if (m_DruckLayout.bDruckObjekte)
        EndPrinting(NULL, NULL);
}

// The flag is tested before the pointer is used; NULL means that the document has no job at
// present.
CPruefprotokoll* CPruefprotokoll::GetDruckauftrag(CVELKDoc* pDoc)
{
    if (pDoc == NULL || !pDoc->GetDruckLayout().bRessourcenAngelegt)
        return NULL;
    return static_cast<CPruefprotokoll*>(pDoc->GetDruckLayout().pRessourcen);
}

// Hands back the running job if there is one, so repeated calls share one record with its fonts
// and its page total. A new record is held by the document's print layout and deleted through
// pfnFreigeben. That layout has the global type; the nested structure of the same name holds the
// page rectangles of this class.
CPruefprotokoll* CPruefprotokoll::BeginneDruckauftrag(CVELKDoc* pDoc)
{
    if (pDoc == NULL)
        return NULL;
    if (CPruefprotokoll* p = GetDruckauftrag(pDoc))
        return p;
    ::_STRUCT_DRUCKLAYOUT& layout = pDoc->GetDruckLayout();
    layout.pRessourcen = new CPruefprotokoll(pDoc);
    // The document shows the logo and updates its views itself.
    layout.pfnFreigeben = [](::_STRUCT_DRUCKLAYOUT* pLayout) {
        auto* p = static_cast<CPruefprotokoll*>(pLayout->pRessourcen);
        // The pointer is cleared before the record goes, so that GetDruckauftrag cannot hand out
        // an object that is being deleted.
        pLayout->pRessourcen = NULL;
        // Clears bDruckObjekte before the delete; otherwise the destructor would run EndPrinting
        // and touch the logo and the views as well.
        p->FreeRessourcen();
        delete p;
    };
    layout.bRessourcenAngelegt = TRUE;
    return static_cast<CPruefprotokoll*>(layout.pRessourcen);
}

// Sizes are in 1/100 mm: at least 200 mm wide, at least 270 mm high and not wider than high. A4
// upright (21000 by 29700) and Letter upright (21590 by 27940) pass, A4 across fails on its height
// of 21000, and A5 is too small.
BOOL CPruefprotokoll::IsPapierformatOK(int nBreiteHmm, int nHoeheHmm)
{
    return nBreiteHmm >= 20000 && nHoeheHmm >= 27000 && nHoeheHmm >= nBreiteHmm;
}

CString CPruefprotokoll::FormatVersionszeile(const CString& strProduktversion, WORD wSerie, WORD wFirmware, WORD wFPGA)
{
    CString strVersion(strProduktversion);
    strVersion.Replace(".", ",");
    UINT an[4] = {0, 0, 0, 0};
    // A blank in the pattern matches any amount of white space, also none, so "4,2,0,17" and "4,
    // 2, 0, 17" both parse. Parts that are missing or unreadable keep their 0.
    sscanf((LPCTSTR)strVersion, "%u, %u, %u, %u", &an[0], &an[1], &an[2], &an[3]);
    CString str;
    str.Format("AV%02X%02X%02X%02X CV%04X FV%04X DS%04X/DO00", an[0], an[1], an[2], an[3], wFirmware, wFPGA, wSerie);
    return str;
}

void CPruefprotokoll::MeldePapierformat()
{
    ::MessageBoxA(NULL, Text(223), Text(600), MB_OK | MB_ICONWARNING);
}

// Rounds to the nearest pixel for lengths that are not negative: at 600 dpi, 2500 (25 mm) gives
// 590.55 and so 591. The scale must have been set by InitDruckLayout for the page in hand.
int CPruefprotokoll::HmmToDevX(int hmm) const
{
    return static_cast<int>(hmm * m_dSkalierungX + 0.5);
}

int CPruefprotokoll::HmmToDevY(int hmm) const
{
    return static_cast<int>(hmm * m_dSkalierungY + 0.5);
}

// A point is 1/72 inch, so 9 points at 600 dpi are 75 pixels.
float CPruefprotokoll::_STRUCT_DRUCKLAYOUT::PointsToPixelsY(CDC* pDC, double points)
{
    return static_cast<float>(pDC->GetDeviceCaps(LOGPIXELSY) * points / 72.0);
}

BOOL CPruefprotokoll::IsSchalter(int nSchalter) const
{
    return m_Einstellungen.adwSchalter[nSchalter] != 0;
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
    // From here the size is in 1/100 mm, as IsPapierformatOK expects: an A4 width of 4960 pixels
    // at 600 dpi becomes 20997. A context that reports no resolution is left unconverted, since
    // the conversion divides by it.
    CSize sizePapier(ptSeite.x, ptSeite.y);
    if (pDC->GetDeviceCaps(LOGPIXELSX) > 0 && pDC->GetDeviceCaps(LOGPIXELSY) > 0)
        pDC->DPtoHIMETRIC(&sizePapier);
    if (!IsPapierformatOK(sizePapier.cx, sizePapier.cy)) {
        MeldePapierformat();
        // The refusal is passed on to the framework as a job without pages, besides the FALSE
        // returned to the caller.
        pInfo->m_bContinuePrinting = FALSE;
        pInfo->m_nNumPreviewPages = 0;
        pInfo->SetMaxPage(0);
        return FALSE;
    }
    pInfo->SetMinPage(1);
    // The real number of pages is known only after the layout has run, so the maximum stays open
    // here and PrintPruefprotokoll sets it with the first page.
    pInfo->SetMaxPage(0xFFFF);
    pInfo->m_bContinuePrinting = TRUE;
    // Forces a new count on the next page, also when the drawing objects below are kept from an
    // earlier call.
    m_wDruckSeiten = 0xFFFF;
    m_bDruckWeitereSeiten = TRUE;
    // The objects are made once per job. A second call before EndPrinting keeps them, and also
    // leaves the section state alone.
    if (!m_DruckLayout.bDruckObjekte) {
        Gdiplus::FontFamily* pFamilie = new Gdiplus::FontFamily(L"Arial");
        // Each entry names the member that takes the font. The point sizes are turned into pixels
        // here and the fonts made in UnitPixel, to match the page unit that PrintPruefprotokoll
        // sets on its graphics.
        struct
        {
            Gdiplus::Font** ppFont;
            double dPunkte;
            INT nStil;
        } const aFonts[] = {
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
        // A line of 0.2 mm: at 600 dpi 20 * 600 / 2540 is 4.72, which MulDiv rounds to 5 pixels.
        m_pPenSchwarz = new Gdiplus::Pen(Gdiplus::Color(255, 0, 0, 0),
                                         static_cast<Gdiplus::REAL>(::MulDiv(20, pDC->GetDeviceCaps(LOGPIXELSY), 2540)));
        // The depth of the descenders of the 11 point bold font in pixels. The family gives
        // descent and em height in design units, so their ratio is scaled by the font size; an em
        // height of 0 leaves the value at 0 and avoids the division.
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
        // The family is needed up to here, for the fonts and for the descent; the fonts remain
        // valid without it.
        delete pFamilie;
    }
    // The refusals above return before this point, so a logo hidden here belongs to a job that
    // began and is shown again by EndPrinting.
    if (g_ModelHooks.pfnRahmenLogoZeigen != NULL)
        g_ModelHooks.pfnRahmenLogoZeigen(FALSE);
    return TRUE;
}

void CPruefprotokoll::FreeRessourcen()
{
    // EndPrinting and the document's release callback both end here, possibly one after the other;
    // the flag turns the second call into nothing.
    if (!m_DruckLayout.bDruckObjekte)
        return;
    m_DruckLayout.bDruckObjekte = FALSE;
    // A font added to the table in BeginPrinting must be listed here too, or it would outlive the
    // job.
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

// Neither parameter is used, which is why the destructor may pass NULL for both. The logo and the
// views are served even if there was nothing left to free.
void CPruefprotokoll::EndPrinting(CDC*, CPrintInfo*)
{
    FreeRessourcen();
    if (g_ModelHooks.pfnRahmenLogoZeigen != NULL)
        g_ModelHooks.pfnRahmenLogoZeigen(TRUE);
    if (m_pDoc != NULL)
        m_pDoc->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
}

// In the preview pDC draws on the screen, so the host's printer context is passed along as the
// source of all measures. When the preview itself prints (PPV_PRINTING), pDC is used like any
// printer context. The host is set just for this call, so that no pointer to it remains after the
// page.
void CPruefprotokoll::DruckeSeite(CDC* pDC, CPrintInfo* pInfo, CExtPPVW_Printable* pPrintable)
{
    CExtPPVW_HostWnd* pHost = pPrintable != NULL ? pPrintable->m_pWndHost : NULL;
    const BOOL bVorschau = pHost != NULL && (pPrintable->m_nPpvOptions & CExtPPVW_Printable::PPV_PRINTING) == 0;
    SetVorschauHost(bVorschau ? pHost : NULL);
    PrintPruefprotokoll(pDC, pInfo, bVorschau ? pHost->m_dcPrinter.GetSafeHdc() : NULL);
    SetVorschauHost(NULL);
}

void CPruefprotokoll::InitDruckLayout(CDC*, CPrintInfo* pInfo)
{
    // The scales are pixels per 1/100 mm, as an inch has 2540 of these: 600 dpi gives about 0.236.
    // They must be set first, since the margins below are converted with them.
    HDC hAttrib = m_hDrucker;
    m_dSkalierungX = ::GetDeviceCaps(hAttrib, LOGPIXELSX) / 2540.0;
    m_dSkalierungY = ::GetDeviceCaps(hAttrib, LOGPIXELSY) / 2540.0;
    int nPapierB = ::GetDeviceCaps(hAttrib, PHYSICALWIDTH);
    int nPapierH = ::GetDeviceCaps(hAttrib, PHYSICALHEIGHT);
    int nOffsetX = ::GetDeviceCaps(hAttrib, PHYSICALOFFSETX);
    int nOffsetY = ::GetDeviceCaps(hAttrib, PHYSICALOFFSETY);
    // The escapes; where one fails the values above stay. They ask the
    // printer, not the page's context: in the preview that context draws on
    // the screen with no printer behind it, and a screen's sheet has size 0.
    POINT pt = {0, 0};
    if (::Escape(hAttrib, GETPHYSPAGESIZE, 0, NULL, &pt) > 0) {
        nPapierB = pt.x;
        nPapierH = pt.y;
    }
    if (::Escape(hAttrib, GETPRINTINGOFFSET, 0, NULL, &pt) > 0) {
        nOffsetX = pt.x;
        nOffsetY = pt.y;
    }
    const CRect& rectDraw = pInfo->m_rectDraw;
    // What is left of the sheet to the right of and below the drawing area, the part the printer
    // cannot reach there.
    const int nRandRechts = nPapierB - rectDraw.Width() - nOffsetX;
    const int nRandUnten = nPapierH - rectDraw.Height() - nOffsetY;
    // The wished margins count from the edge of the sheet, while drawing starts at the printable
    // area. With 600 dpi and an offset of 100 pixels, 25 mm are 591 pixels, so the content starts
    // at 491. If the printer's own margin is wider than the wish, the result is 0 and the
    // printer's margin holds.
    const int nLinks = max(nOffsetX, HmmToDevX(2500)) - nOffsetX;
    const int nOben = max(nOffsetY, HmmToDevY(1000)) - nOffsetY;
    // The same from the other side: only what the printer's margin lacks is taken off. With 100
    // unreachable pixels on the right and a wish of 10 mm (236 pixels), the edge moves in by 136.
    const int nRechts = rectDraw.right - (max(nRandRechts, HmmToDevX(1000)) - nRandRechts);
    const int nUnten = rectDraw.bottom - (max(nRandUnten, HmmToDevY(850)) - nRandUnten);
    _STRUCT_DRUCKLAYOUT& l = m_DruckLayout;
    l.rectKopfzeile.SetRect(nLinks, nOben, nRechts, nOben + HmmToDevY(650));
    l.rectFusszeile.SetRect(nLinks, nUnten - HmmToDevY(650), nRechts, nUnten);
    l.rectInhalt.SetRect(nLinks, l.rectKopfzeile.bottom + HmmToDevY(500), nRechts,
                         l.rectFusszeile.top - HmmToDevY(500));
    // The corner of the sheet in drawing coordinates, which is negative when the printer has an
    // offset. The marks are measured from it, because folding and punching go by the paper and not
    // by the printable area.
    const int x0 = rectDraw.left - nOffsetX, y0 = rectDraw.top - nOffsetY;
    l.ptFalzmarke[0] = CPoint(x0, y0 + HmmToDevY(10500));
    // The middle mark follows the sheet's height, 148.5 mm on A4, while the other two stay at 105
    // and 210 mm. The two circles lie 40 mm above and below the middle, so on A4 at 108.5 and
    // 188.5 mm.
    l.ptFalzmarke[1] = CPoint(x0, y0 + nPapierH / 2);
    l.ptFalzmarke[2] = CPoint(x0, y0 + HmmToDevY(21000));
    l.ptLochmarke[0] = CPoint(x0 + HmmToDevX(1100), y0 + nPapierH / 2 - HmmToDevY(4000));
    l.ptLochmarke[1] = CPoint(x0 + HmmToDevX(1100), y0 + nPapierH / 2 + HmmToDevY(4000));
}

// Draws the page in pInfo->m_nCurPage. Where a page begins is known only from laying out those
// before it: for page 3 the pages 1 and 2 are composed unseen, then page 3 is drawn. The first
// call of a job composes the whole record unseen before that, to get the total for the footer.
// Without the objects from BeginPrinting nothing is drawn.
void CPruefprotokoll::PrintPruefprotokoll(CDC* pDC, CPrintInfo* pInfo, HDC hDrucker)
{
    if (pDC == NULL || pInfo == NULL || !m_DruckLayout.bDruckObjekte || m_pDoc == NULL
        || m_pDoc->GetDocDaten() == NULL)
        return;
    m_pDC = pDC;
    // Measures come from the printer passed in, else from the attribute context of pDC, else from
    // pDC itself.
    m_hDrucker = hDrucker != NULL ? hDrucker : (pDC->m_hAttribDC != NULL ? pDC->m_hAttribDC : pDC->GetSafeHdc());
    m_pDaten = m_pDoc->GetDocDaten();
    // The layout computes its margins from the size of this rectangle, so an empty one is replaced
    // by the whole printable area.
    if (pInfo->m_rectDraw.IsRectEmpty())
        pInfo->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(m_hDrucker, HORZRES), ::GetDeviceCaps(m_hDrucker, VERTRES));
    Gdiplus::Graphics* g = new Gdiplus::Graphics(pDC->GetSafeHdc());
    g->SetPageUnit(Gdiplus::UnitPixel);
    m_pGraphics = g;
    InitDruckLayout(pDC, pInfo);
    // The wanted page is remembered because the loops below use m_nCurPage as their counter, and
    // the composer reads the page number from there.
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
    // Decided before the loop, since the composer overwrites the mark with the total when it gets
    // past the last section. The answer is needed again at the end for the preview.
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
    // The replay can start at once, whatever state the count left behind, since the composer
    // resets the sections on page 1. For page 1 the loop does not run at all.
    for (pInfo->m_nCurPage = 1; pInfo->m_nCurPage < R; pInfo->m_nCurPage++)
        ComposePruefprotokollSeite(g, pInfo, pDC);
    // Both clips have to go before the visible pass, the one on the context and the one on the
    // graphics object, or the wanted page would stay empty.
    pDC->RestoreDC(nGespeichert);
    g->ResetClip();
    m_bUnsichtbar = FALSE;
    pInfo->m_nCurPage = R;
    ComposePruefprotokollSeite(g, pInfo, pDC);
    // Replaces the open maximum from BeginPrinting. Printing then ends with the last page of the
    // record or with the last page the user asked for, whichever comes first.
    pInfo->SetMaxPage(m_wDruckSeiten);
    if (m_wDruckSeiten <= pInfo->m_nCurPage)
        pInfo->m_bContinuePrinting = FALSE;
    else if (pInfo->GetToPage() == R)
        pInfo->m_bContinuePrinting = FALSE;
    // The preview can be arranged only when the total is known, and this is done once per count,
    // so that turning pages does not reset the user's layout. A record of one page passes a
    // different layout value from a longer one.
    if (bGezaehlt)
        if (CExtPPVW_HostWnd* pHost = GetVorschauHost())
            pHost->SetLayoutAndZoom(m_wDruckSeiten == 1 ? 0 : 1, 2, 7);
    // The graphics object and the context are valid for this page alone. It is deleted while the
    // context is still there, since it draws on it.
    m_pGraphics = NULL;
    delete g;
    m_pDC = NULL;
}

/////////////////////////////////////////////////////////////////////////////
// Composer

void CPruefprotokoll::ComposePruefprotokollSeite(Gdiplus::Graphics* g, CPrintInfo* pInfo, CDC*)
{
    // Read again for each page and each pass, so the sections follow the settings the project
    // holds now.
    m_Einstellungen = m_pDaten->GetDruckEinstellungen();
    // Page 1 is the common starting point of counting, replaying and drawing; all three must begin
    // with the same state to break the pages in the same places.
    if (pInfo->m_nCurPage == 1) {
        m_nDruckAbschnitt = 0;
        m_nDruckFortsetzung = m_nDruckFortsetzung2 = 0;
    }
    // The state at the start of the page, kept for the check below that a section makes progress.
    const int nAbschnittVorher = m_nDruckAbschnitt;
    const int nFortsetzungVorher = m_nDruckFortsetzung, nFortsetzung2Vorher = m_nDruckFortsetzung2;
    // The frame comes before the sections because the header's title depends on the section the
    // page opens with, and m_nDruckAbschnitt moves on as soon as the loop runs.
    DrawFalzmarken(g, pInfo);
    DrawKopfFusszeile(g, pInfo);
    DrawVersionszeile(g, pInfo);

    // The position in this table is the number of the section, so the order must match the PP_
    // constants the painters pass to Umbruch. The availability numbers start behind the sixteen
    // switches: 19 less 16 is 3, the entry of adwUebernehmen for the list of measurements.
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
        // The next section is entered in advance. A painter that finishes leaves it, and the loop
        // goes on with n + 1. A painter that breaks off sets its own number back, so no later n
        // matches and the rest of the page stays free. A section that is switched off is passed
        // over in the same way.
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
    // Every section has had its turn, so this page is the last and its number is the total. If the
    // loop ended otherwise, a painter broke off and another page follows.
    if (m_nDruckAbschnitt == PP_ENDE) {
        m_nDruckAbschnitt = 1;
        m_nDruckFortsetzung = m_nDruckFortsetzung2 = 0;
        m_wDruckSeiten = static_cast<WORD>(pInfo->m_nCurPage);
        m_bDruckWeitereSeiten = FALSE;
    } else if (m_bDruckFortsetzungsHinweis) {
        // The note with the number of the next page goes into the lowest 4 mm of the content area.
        // The row painters stop one row early to keep that strip free.
        CString str;
        str.Format(Text(701), pInfo->m_nCurPage + 1);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentFar);
        format.SetLineAlignment(Gdiplus::StringAlignmentFar);
        DrawDruckText(g, str, m_pFont9Kursiv,
                      RF(PageX(0), m_DruckLayout.rectInhalt.bottom - HmmToDevY(400), PageXFromRight(0) - PageX(0),
                         HmmToDevY(400)),
                      &format);
    }
}

// Notes where the next page resumes; the caller must return right after it. The position is set to
// the top here because the composer does not do so when a page begins. With bHinweis FALSE the
// flag for the note keeps the value it had: a section that moves as a whole does not ask for the
// note itself.
void CPruefprotokoll::Umbruch(int nAbschnitt, int nFortsetzung, BOOL bHinweis)
{
    if (bHinweis)
        m_bDruckFortsetzungsHinweis = TRUE;
    m_nDruckAbschnitt = nAbschnitt;
    m_nDruckFortsetzung = nFortsetzung;
    m_fDruckPosY = m_DruckLayout.rectInhalt.top;
}

// Moves the cells and the position down by one row and breaks the page if the following row would
// not fit. On TRUE the caller must return at once. nFortsetzung is the row to resume with. Without
// a further row (bWeitere FALSE) there is no break, so a table that just fits does not ask for an
// empty page.
BOOL CPruefprotokoll::NaechsteZeile(Gdiplus::RectF* aZellen, int nZellen, BOOL bWeitere, int nAbschnitt,
                                    int nFortsetzung)
{
    // The limit is one row of 4 mm above the bottom of the content area, which leaves the strip
    // for the note about the next page.
    const int h = HmmToDevY(400);
    m_fDruckPosY += h;
    for (int k = 0; k < nZellen; k++)
        aZellen[k].Y += h;
    // The first cell's bottom is the next row's bottom.
    if (bWeitere && aZellen[0].GetBottom() > m_DruckLayout.rectInhalt.bottom - h) {
        Umbruch(nAbschnitt, nFortsetzung, TRUE);
        return TRUE;
    }
    return FALSE;
}

// After the last row the cells already stand one row further down. Their bottom plus 4 mm is thus
// 8 mm below the last printed row, the same gap other sections leave. The continuation is shared
// by the sections and must go back to 0, or the next table would start in the middle.
void CPruefprotokoll::TabellenEnde(const Gdiplus::RectF& rectErste)
{
    m_fDruckPosY = rectErste.GetBottom() + HmmToDevY(400);
    m_nDruckFortsetzung = 0;
}

// Gives the index of the first active node from nAb on, or -1. Empty places in the list are
// skipped, so callers may use the node at the index found without testing it. A negative start
// counts as 0.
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
    // Hidden passes stop here and report success, so painters need not tell the two kinds of pass
    // apart for their texts.
    if (m_bUnsichtbar || str.IsEmpty())
        return Gdiplus::Ok;
    // Wine's GDI+ draws the CR of a CR LF as a glyph: the LF alone breaks.
    // It also drops an empty line: a blank keeps it.
    CString strText(str);
    strText.Replace("\r\n", "\n");
    // One pass is not enough, because Replace does not look again at what it has put in: three
    // line feeds become LF, blank, LF, LF, and only the second pass parts the last two.
    while (strText.Replace("\n\n", "\n \n") > 0) {
    }
    return g->DrawString(Breit(strText).c_str(), -1, font, rect, format, m_pBrushSchwarz);
}

// The graphics object exists only while PrintPruefprotokoll works on a page; outside of it nothing
// is drawn.
void CPruefprotokoll::DrawLinie(Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2, Gdiplus::REAL y2)
{
    if (!m_bUnsichtbar && m_pGraphics != NULL && m_pPenSchwarz != NULL)
        m_pGraphics->DrawLine(m_pPenSchwarz, x1, y1, x2, y2);
}

// Draws the grey bar at the current position and moves on by its height of 5.5 mm and a gap of 4
// mm. The caller's format is changed for good: it leaves here aligned left and centred vertically,
// and painters that need their rows at the top of the cell must set that again.
void CPruefprotokoll::DrawTitelBalken(Gdiplus::Graphics* g, const CString& strTitel, Gdiplus::StringFormat& format)
{
    const Gdiplus::RectF rect = RF(PageX(0), m_fDruckPosY, PageXFromRight(0) - PageX(0), HmmToDevY(550));
    if (!m_bUnsichtbar)
        g->FillRectangle(m_pBrushGrau, rect);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    Gdiplus::RectF rectText = rect;
    // Half the depth of the descenders moves the text down, so that the capitals and not the whole
    // line of type stand in the middle of the bar.
    rectText.Y += m_fUnterlaenge / 2;
    DrawDruckText(g, " " + strTitel, m_pFont11Fett, rectText, &format);
    m_fDruckPosY += HmmToDevY(400) + rect.Height;
}

// Prints a label and its value in one row without moving the position; the caller steps down
// itself. The label's place and width are in 1/100 mm, but fWertX is already a device position.
// The value cell reaches to the right margin.
void CPruefprotokoll::DrawZeile(Gdiplus::Graphics* g, const Gdiplus::StringFormat& format, int nLabelX,
                                int nLabelBreite, const CString& strLabel, const Gdiplus::Font* pLabelFont,
                                Gdiplus::REAL fWertX, const CString& strWert)
{
    const int h = HmmToDevY(400);
    DrawDruckText(g, strLabel, pLabelFont, RF(PageX(nLabelX), m_fDruckPosY, HmmToDevX(nLabelBreite), h), &format);
    DrawDruckText(g, strWert, m_pFont9, RF(fWertX, m_fDruckPosY, PageXFromRight(0) - fWertX, h), &format);
}

// Prints where and when the measurement chosen for output was taken. A time of 0 seconds counts as
// missing and leaves the place alone. If the ID is not in the list, the label stands without a
// value. The position is not moved.
void CPruefprotokoll::DrawMessungZeile(Gdiplus::Graphics* g, const Gdiplus::StringFormat& format)
{
    _STRUCT_MESSUNG_INTERN messung;
    CString strWert;
    if (m_pDaten->GetMessungenListe()->GetMessungByID(static_cast<DWORD>(m_pDoc->GetAusgabeMessungID()), messung)) {
        if (messung.Zeit.nSekunden != 0)
            strWert.Format("%s, %s", (LPCTSTR)messung.strMessort, (LPCTSTR)FormatDatumUhrzeit(messung.Zeit, FALSE));
        else
            strWert = messung.strMessort;
    }
    DrawZeile(g, format, 400, 2800, Text(731), m_pFont9Fett, static_cast<Gdiplus::REAL>(PageX(400) + HmmToDevX(2800)),
              strWert);
}

/////////////////////////////////////////////////////////////////////////////
// Page frame

void CPruefprotokoll::DrawFalzmarken(Gdiplus::Graphics* g, CPrintInfo*)
{
    if (m_bUnsichtbar)
        return;
    // The page unit is the pixel, so both pens draw lines one device pixel wide. The circles have
    // a radius of 2.5 mm.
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
    // The title and the logo keep 1.5 mm clear of the rule, which has just been drawn at the full
    // height of the header.
    H.Height -= HmmToDevY(150);
    CString strTitel = Text(702);
    // A graphic section starts at the top of a page, so the section a page opens with tells
    // whether it gets the longer title.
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
    // The logo is skipped in hidden passes and when the library has none; the header then carries
    // the title alone.
    if (Gdiplus::Image* pLogo = m_bUnsichtbar ? NULL : VELKLogoDLL().GetLogoBitmapPrintDoc()) {
        const UINT w = pLogo->GetWidth(), h = pLogo->GetHeight();
        if (w != 0 && h != 0) {
            const CRect rectLogo = LogoRechteck(CRect(H.X, H.Y, H.X + H.Width, H.Y + H.Height), static_cast<int>(w),
                                                static_cast<int>(h));
            // The drawing mode is put back afterwards, as the graphics object goes on to serve the
            // rest of the page.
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
        // A path too long for its half of the footer is shortened in the middle, so the file name
        // at its end stays readable. A document that was never saved has no path, and nothing is
        // printed.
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
        // While pages are counted the total still holds its mark, but no text is drawn then. The
        // visible pass comes after the count and prints the real number.
        strSeite.Format(Text(704), pInfo->m_nCurPage, static_cast<UINT>(m_wDruckSeiten));
        DrawDruckText(g, strSeite, m_pFont9,
                      Gdiplus::RectF(static_cast<Gdiplus::REAL>(F.X + F.Width / 2), fY, fHalb, fH), &format);
    }
}

void CPruefprotokoll::DrawVersionszeile(Gdiplus::Graphics* g, CPrintInfo*)
{
    if (m_bUnsichtbar)
        return;
    // The strip before it is turned: 50 mm long, 3 mm high, starting 10 mm left of the content.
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
    // The steps act in the order they are appended: the bottom left corner goes to the origin, the
    // turn is made there, and the corner goes back. The strip then rises 50 mm from that corner
    // and extends 3 mm to its left. Turning without the shift would swing the text about the
    // page's origin.
    matrix.Translate(-R.X, -(R.Y + R.Height), Gdiplus::MatrixOrderAppend);
    matrix.Rotate(270.0f, Gdiplus::MatrixOrderAppend);
    matrix.Translate(R.X, R.Y + R.Height, Gdiplus::MatrixOrderAppend);
    g->SetTransform(&matrix);
    DrawDruckText(g, str, m_pFont6, R, &format);
    // All other painters place their output in untransformed page coordinates.
    g->ResetTransform();
}

// The picture is stretched to 53.09 by 20 mm, whatever its own proportions. It is not deleted
// here, and the position is not moved, since the sections up to the title stand at fixed places.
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

// Draws the picture for a kind of measurement. A number outside the image list, or a missing list,
// leaves the cell empty instead of failing.
void CPruefprotokoll::DrawMessartIcon(Gdiplus::Graphics* g, int nArt, const Gdiplus::RectF& rect)
{
    CImageList* pBilder = CVELKDocDaten::GetMessartImageList();
    if (m_bUnsichtbar || pBilder == NULL || pBilder->GetSafeHandle() == NULL || nArt < 0
        || nArt >= pBilder->GetImageCount())
        return;
    // ExtractIcon makes a new icon that belongs to the caller, so it has to be destroyed here. The
    // bitmap made from it is deleted first.
    HICON hIcon = pBilder->ExtractIcon(nArt);
    if (hIcon == NULL)
        return;
    if (Gdiplus::Bitmap* pBild = Gdiplus::Bitmap::FromHICON(hIcon)) {
        const Gdiplus::InterpolationMode nModus = g->GetInterpolationMode();
        g->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        g->DrawImage(pBild, rect);
        g->SetInterpolationMode(nModus);
        delete pBild;
    }
    ::DestroyIcon(hIcon);
}

// Fits the logo into the header in the top right corner, keeping its proportions. The smaller of
// the two factors decides: a logo of 400 by 200 in a header of 1000 by 100 gets min(2.5, 0.5) and
// becomes 200 by 100. A small logo is enlarged by the same rule. A size of 0 would divide by zero
// and gives an empty rectangle instead.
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

void CPruefprotokoll::DrawAdressfeld(Gdiplus::Graphics* g, CPrintInfo*)
{
    // The address block stands at fixed places on the first page and neither reads nor moves the
    // running position.
    const Gdiplus::RectF S = RF(PageX(0), PageY(2850), HmmToDevX(8500), HmmToDevY(500));
    DrawLinie(S.X, S.Y + S.Height, S.X + S.Width, S.Y + S.Height);
    const CString strLand = KontaktText("Contact_Country");
    CString strAbsender;
    // Company, street and town are parted by middle dots. The comma after the town appears only
    // when a country follows it.
    strAbsender.Format("%s \xB7 %s \xB7 %s%s %s", (LPCTSTR)KontaktText("Contact_Company"),
                       (LPCTSTR)KontaktText("Contact_Street"), (LPCTSTR)KontaktText("Contact_Town"),
                       strLand.IsEmpty() ? "" : ",", (LPCTSTR)strLand);
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    DrawDruckText(g, strAbsender, m_pFont8, S, &format);
    const _STRUCT_KUNDENDATEN kunde = m_pDaten->GetKundendaten();
    CString strAdresse;
    // Street and town are parted by an empty line, which DrawDruckText keeps by putting a blank
    // into it. Missing parts leave their line empty, so the others do not move up.
    strAdresse.Format("%s\r\n%s\r\n\r\n%s\r\n%s", (LPCTSTR)kunde.strFirma, (LPCTSTR)kunde.strStrasse,
                      (LPCTSTR)kunde.strOrt, (LPCTSTR)kunde.strLand);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    format.SetTrimming(Gdiplus::StringTrimmingCharacter);
    DrawDruckText(g, strAdresse, m_pFont12Fett, RF(PageX(0), PageY(3550), HmmToDevX(8500), HmmToDevY(4000)), &format);
}

void CPruefprotokoll::DrawKontaktdaten(Gdiplus::Graphics* g, CPrintInfo*)
{
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    format.SetTrimming(Gdiplus::StringTrimmingCharacter);
    DrawDruckText(g, " " + Text(705), m_pFont11Fett,
                  RF(PageXFromRight(7500), PageY(3550) + m_fUnterlaenge / 2, HmmToDevX(7500), HmmToDevY(550)), &format);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    const int h = HmmToDevY(400);
    // L is the label cell and V the value cell of the current row. Both are moved together by
    // naechste; the running position is not involved.
    Gdiplus::RectF L = RF(PageXFromRight(7100), PageY(4500), HmmToDevX(7100), h);
    Gdiplus::RectF V = RF(PageXFromRight(5000), PageY(4500), HmmToDevX(5000), h);
    auto naechste = [&](int nZeilen) {
        L.Y += HmmToDevY(nZeilen * 400);
        V.Y += HmmToDevY(nZeilen * 400);
    };
    // A label number of 0 means that the value continues the entry above and gets no label. The
    // lambdas hold the format by reference, so changes to it act on the rows that follow.
    auto zeile = [&](UINT nLabel, const CString& strWert) {
        if (nLabel != 0)
            DrawDruckText(g, Text(nLabel), m_pFont9FettKursiv, L, &format);
        DrawDruckText(g, strWert, m_pFont9, V, &format);
        naechste(1);
    };
    zeile(706, KontaktText("Contact_Name"));
    zeile(707, KontaktText("Contact_Company"));
    zeile(0, KontaktText("Contact_Street"));
    zeile(0, KontaktText("Contact_Town"));
    // A missing country takes no row, while other missing values leave theirs blank beside the
    // label.
    if (!KontaktText("Contact_Country").IsEmpty())
        zeile(0, KontaktText("Contact_Country"));
    zeile(708, KontaktText("Contact_Phone"));
    // The e-mail address may wrap; the date follows below its last line.
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoClip);
    format.SetTrimming(Gdiplus::StringTrimmingNone);
    DrawDruckText(g, Text(709), m_pFont9FettKursiv, L, &format);
    const CString strMail = KontaktText("Contact_EMail");
    // An empty address still takes its line: the date would stand beside
    // the label "E-Mail:" otherwise.
    int n = 1;
    if (!strMail.IsEmpty()) {
        const Gdiplus::CharacterRange bereich(0, strMail.GetLength());
        format.SetMeasurableCharacterRanges(1, &bereich);
        const std::wstring w = Breit(strMail);
        Gdiplus::Region region;
        Gdiplus::RectF rectGrenzen;
        // The measured height is divided by the height of a row and rounded: 150 pixels at 94 per
        // row give 1.6 and so 2 rows. If measuring fails, n stays 1, so the date still moves below
        // the address.
        if (g->MeasureCharacterRanges(w.c_str(), -1, m_pFont9, V, &format, 1, &region) == Gdiplus::Ok
            && region.GetBounds(&rectGrenzen, g) == Gdiplus::Ok && V.Height > 0)
            n = max(1, static_cast<int>(rectGrenzen.Height / V.Height + 0.5f));
        DrawDruckText(g, strMail, m_pFont9, V, &format);
    }
    naechste(n);
    DrawDruckText(g, Text(710), m_pFont9FettKursiv, L, &format);
    DrawDruckText(g, m_pDaten->GetMessungenListe()->GetDatumText().Left(10), m_pFont9, V, &format);
}

void CPruefprotokoll::DrawPruefungsergebnisseTitel(Gdiplus::Graphics* g, CPrintInfo*)
{
    // Without the address and the contact block the title moves up into their space. This is also
    // where the running position is first set on page 1; the sections before it use fixed places.
    const float y0 = static_cast<float>(
        (IsSchalter(DRUCK_ADRESSFELD) || IsSchalter(DRUCK_KONTAKTDATEN)) ? PageY(8100) : PageY(2880));
    m_fDruckPosY = y0;
    const Gdiplus::RectF rect = RF(PageX(0), y0, PageXFromRight(0) - PageX(0), HmmToDevY(800));
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    format.SetTrimming(Gdiplus::StringTrimmingCharacter);
    DrawDruckText(g, Text(711), m_pFont16Fett, rect, &format);
    // One title height below the title, which leaves a gap of 8 mm before the first section.
    m_fDruckPosY = y0 + HmmToDevY(800) + rect.Height;
}

void CPruefprotokoll::DrawSegmentuebersicht(Gdiplus::Graphics* g, CPrintInfo*)
{
    Gdiplus::StringFormat format;
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    DrawTitelBalken(g, Text(712), format);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    CString strBaudrate = m_pDaten->GetBaudrateText(-1);
    // Repeated because one pass only halves a run of blanks: four become two and then one.
    while (strBaudrate.Replace("  ", " ") > 0) {
    }
    strBaudrate.Trim();
    const UINT anLabel[3] = {713, 714, 715};
    const CString astrWert[3] = {m_pDaten->GetCanTypName(), m_pDaten->GetBezeichnung(), strBaudrate};
    for (int i = 0; i < 3; i++) {
        DrawZeile(g, format, 400, 5000, Text(anLabel[i]), m_pFont9FettKursiv, static_cast<Gdiplus::REAL>(PageX(5500)),
                  astrWert[i]);
        m_fDruckPosY += HmmToDevY(400);
    }
    m_fDruckPosY += HmmToDevY(800);
}

void CPruefprotokoll::DrawOnlineueberwachungen(Gdiplus::Graphics* g, CPrintInfo*)
{
    Gdiplus::StringFormat format;
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    DrawTitelBalken(g, Text(729), format);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    const BYTE* pbLast = m_pDaten->GetBusauslastungWerte();
    const _STRUCT_ERRORFRAME_WERTE ef = m_pDaten->GetErrorFrameWerte();
    const int h = HmmToDevY(400);
    // Prints str in the current row, from x (in 1/100 mm) to the right margin. The cells of a row
    // overlap to the right, so a text that is too long runs into its neighbour instead of being
    // cut.
    auto zelle = [&](int x, const CString& str) {
        DrawDruckText(g, str, m_pFont9, RF(PageX(x), m_fDruckPosY, PageXFromRight(0) - PageX(x), h), &format);
    };
    // Prints a label and then either a single dash, when there is no value, or pairs of a name and
    // a value. pstrSumme adds a fourth pair and is NULL for the bus load, which has three.
    auto zeile = [&](UINT nLabel, BOOL bKeinWert, const CString astr[3], const CString* pstrSumme) {
        DrawDruckText(g, Text(nLabel), m_pFont9FettKursiv, RF(PageX(400), m_fDruckPosY, HmmToDevX(5000), h), &format);
        if (bKeinWert) {
            zelle(5500, "-");
        } else {
            // The columns come in pairs: entry 2 * i places the name and entry 2 * i + 1 its
            // value, so i = 1 uses 8000 and 8700.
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
    // A byte of 255 in the first or second place marks a bus load without a value; the texts
    // formatted above are then not used.
    zeile(763, pbLast[0] == 255 || pbLast[1] == 255, astrLast, NULL);
    const double adSumme[2] = {ef.dSummeA, ef.dSummeB};
    for (int k = 0; k < 2; k++) {
        // The six counters are interleaved in pairs: row k = 0 reads the entries 0, 2 and 4, row k
        // = 1 the entries 1, 3 and 5.
        const WORD wMin = ef.awZaehler[0 + k], wAktuell = ef.awZaehler[2 + k], wMax = ef.awZaehler[4 + k];
        CString astr[3], strSumme;
        astr[0].Format("%u / s", static_cast<UINT>(wMin));
        astr[1].Format("%u / s", static_cast<UINT>(wAktuell));
        astr[2].Format("%u / s", static_cast<UINT>(wMax));
        strSumme.Format("%.0f", adSumme[k]);
        // The marks for a missing value are -1 in the sum and 0xFFFF in the counters; one of them
        // is enough for the dash.
        zeile(k == 0 ? 781 : 794, adSumme[k] == -1.0 || wMin == 0xFFFF || wAktuell == 0xFFFF, astr, &strSumme);
    }
    m_fDruckPosY += HmmToDevY(800);
}

/////////////////////////////////////////////////////////////////////////////
// Evaluation and wiring test

void CPruefprotokoll::DrawAutomatischeBewertung(Gdiplus::Graphics* g, CPrintInfo*)
{
    Gdiplus::StringFormat format;
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    DrawTitelBalken(g, Text(783), format);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    // The labels and the texts below are matched by position, so a new row needs an entry in both
    // arrays.
    const UINT anLabel[4] = {784, 785, 786, 787};
    const CString astr[4] = {m_pDaten->GetKritQualitaetswertText(), m_pDaten->GetKritStoerspannungsabstandText(),
                             m_pDaten->GetKritFlankeSteigendText(), m_pDaten->GetKritFlankeFallendText()};
    for (int i = 0; i < 4; i++) {
        DrawZeile(g, format, 400, 5000, Text(anLabel[i]), m_pFont9FettKursiv, static_cast<Gdiplus::REAL>(PageX(5500)),
                  astr[i]);
        m_fDruckPosY += HmmToDevY(400);
    }
    m_fDruckPosY += HmmToDevY(800);
}

void CPruefprotokoll::DrawVerdrahtungstest(Gdiplus::Graphics* g, CPrintInfo*)
{
    // The wiring test is not split over two pages: if there is no room it moves as a whole and
    // begins again from its title. The test asks for 53 mm and keeps a further 12 mm free at the
    // bottom; an exact fit counts as no room.
    if (!(m_DruckLayout.rectInhalt.bottom - HmmToDevY(1200) > m_fDruckPosY + HmmToDevY(5300))) {
        Umbruch(PP_VERDRAHTUNGSTEST, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    const _STRUCT_VERDRAHTUNGSTEST_DATEN daten = m_pDaten->GetVerdrahtungstestDaten();
    Gdiplus::StringFormat format;
    DrawTitelBalken(g, Text(788), format);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    // The top of the column header. The position itself stays here until the graphic is done, and
    // the texts, the rule and the graphic are all placed from y1.
    const float y1 = m_fDruckPosY;
    const int h = HmmToDevY(400);
    const int nBreiteA = HmmToDevX(4000);
    // The second column takes what the others leave: the 120 mm taken off are the 20, 27.5 and
    // 72.5 mm of the last three columns.
    const int anBreite[5] = {nBreiteA, PageXFromRight(0) - PageX(400) - nBreiteA - HmmToDevX(12000), HmmToDevX(2000),
                             HmmToDevX(2750), HmmToDevX(7250)};
    const UINT anText[5] = {517, 518, 519, 521, 520};
    float x = static_cast<float>(PageX(400));
    for (int i = 0; i < 5; i++) {
        DrawDruckText(g, Text(anText[i]), m_pFont9FettKursiv, RF(x, y1, anBreite[i], h), &format);
        x += anBreite[i];
    }
    DrawLinie(static_cast<Gdiplus::REAL>(PageX(400)), y1 + HmmToDevY(600), static_cast<Gdiplus::REAL>(PageXFromRight(0)),
              y1 + HmmToDevY(600));
    {
        // The graphic reads the third and fourth values as its right and
        // bottom edges: its width is the content width less PageX(400).
        const RECT rectKabel = {PageX(400), static_cast<LONG>(y1) - HmmToDevY(200), PageXFromRight(0) - PageX(0),
                                m_DruckLayout.rectInhalt.bottom - static_cast<LONG>(y1) - HmmToDevY(400)};
        CKabelGrafik kabel;
        kabel.SetVerdrahtungstestDaten(m_pDoc, &daten, rectKabel);
        // Turns design units into pixels: a width of 3976 pixels gives a factor of 8. One factor
        // serves both directions, so the proportions are kept.
        const Gdiplus::REAL f = static_cast<Gdiplus::REAL>(rectKabel.right - rectKabel.left) / KABEL_BREITE;
        Gdiplus::Matrix matrix;
        // Scaling comes first and the shift second, so the shift is in device pixels and is not
        // multiplied by the factor.
        matrix.Scale(f, f, Gdiplus::MatrixOrderAppend);
        matrix.Translate(static_cast<Gdiplus::REAL>(PageX(400)), y1 - HmmToDevY(200), Gdiplus::MatrixOrderAppend);
        if (!m_bUnsichtbar) {
            g->SetTransform(&matrix);
            kabel.Draw(*g, TRUE);
            g->ResetTransform();
        }
    }
    m_fDruckPosY += HmmToDevY(4500);
    // After a failed test the labels are printed without their values.
    const BOOL bWerte = daten.bFehler == 0;
    // nEnde1 is the distance from the right margin, in 1/100 mm, at which the first value ends and
    // the second label begins. A second label of 0 means that the row holds a single value. The
    // supply loop shows its resistance only if it was measured, else the mark for no value is
    // formatted.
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
        const Gdiplus::RectF L1 = RF(PageX(400), m_fDruckPosY, HmmToDevX(4000), h);
        const Gdiplus::RectF W1 = RF(L1.GetRight(), m_fDruckPosY, PageXFromRight(z.nEnde1) - L1.GetRight(), h);
        DrawDruckText(g, Text(z.nLabel1), m_pFont9FettKursiv, L1, &format);
        if (bWerte)
            DrawDruckText(g, z.strWert1, m_pFont9, W1, &format);
        if (z.nLabel2 != 0) {
            const Gdiplus::RectF L2 = RF(W1.GetRight(), m_fDruckPosY, HmmToDevX(7000), h);
            DrawDruckText(g, Text(z.nLabel2), m_pFont9FettKursiv, L2, &format);
            if (bWerte)
                DrawDruckText(g, z.strWert2, m_pFont9,
                              RF(L2.GetRight(), m_fDruckPosY, PageXFromRight(0) - L2.GetRight(), h), &format);
        }
        m_fDruckPosY += h;
    }
    m_fDruckPosY += HmmToDevY(800);
}

/////////////////////////////////////////////////////////////////////////////
// Tables

void CPruefprotokoll::DrawTeilnehmerliste(Gdiplus::Graphics* g, CPrintInfo*)
{
    // The 29.5 mm are the sum of the title bar with its gap (9.5), the column header (12), one row
    // (4) and the strip at the foot (4). A title therefore does not stand at the end of a page
    // without a row below it.
    if (!Passt(HmmToDevY(2950))) {
        Umbruch(PP_TEILNEHMERLISTE, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    Gdiplus::StringFormat format;
    // A continuation other than 0 means that rows of this table are already on an earlier page,
    // and the title says so.
    DrawTitelBalken(g, Text(716) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()), format);
    const float y = m_fDruckPosY;
    const int h = HmmToDevY(400);
    Gdiplus::RectF aZellen[3];
    Gdiplus::RectF& rName = aZellen[0];
    Gdiplus::RectF& rTyp = aZellen[1];
    Gdiplus::RectF& rID = aZellen[2];
    // In the header the name and the type are two rows high, while the ID has two single lines,
    // its title and a second text that depends on the CAN type. The name must be the first cell,
    // since NaechsteZeile and TabellenEnde go by it.
    rName = RF(PageX(400), y, PageXFromRight(10000) - PageX(400), HmmToDevY(800));
    rTyp = RF(rName.GetRight(), y, HmmToDevX(3000), HmmToDevY(800));
    rID = RF(rTyp.GetRight(), y, PageXFromRight(0) - rTyp.GetRight(), h);
    DrawDruckText(g, Text(717), m_pFont9FettKursiv, rName, &format);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    DrawDruckText(g, Text(722), m_pFont9FettKursiv, rTyp, &format);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    DrawDruckText(g, Text(723), m_pFont9FettKursiv, rID, &format);
    const int nCanTyp = m_pDaten->GetCanTyp();
    const CString strBasis = nCanTyp == 1 ? Text(724) : (nCanTyp >= 2 && nCanTyp <= 4 ? Text(795) : CString());
    DrawDruckText(g, strBasis, m_pFont9FettKursiv, RF(rID.X, y + h, rID.Width, h), &format);
    DrawLinie(static_cast<Gdiplus::REAL>(PageX(400)), y + HmmToDevY(1000), static_cast<Gdiplus::REAL>(PageXFromRight(0)),
              y + HmmToDevY(1000));
    // The header's cells become those of the first row, so that the columns stay aligned. All
    // three start at the same height and move down by 12 mm, past the rule at 10 mm.
    for (Gdiplus::RectF& r : aZellen) {
        r.Y += HmmToDevY(1200);
        r.Height = static_cast<Gdiplus::REAL>(h);
    }
    rID.Width -= HmmToDevY(2500);
    // From here the position runs behind the cells: both move by the same steps, but only the
    // cells decide about the page break. TabellenEnde sets the position right again.
    m_fDruckPosY += h;
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    const CTeilnehmerListe* pListe = m_pDaten->GetTeilnehmerListe();
    // The continuation is an index into the node list, so a resumed table looks for its next
    // active node from there on.
    for (int i = SucheAktiven(m_nDruckFortsetzung); i >= 0;) {
        const CTeilnehmer* p = pListe->GetTeilnehmer(i);
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        DrawDruckText(g, p->GetDisplayName(), m_pFont9, rName, &format);
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        DrawDruckText(g, p->GetIDTypText(), m_pFont9, rTyp, &format);
        format.SetAlignment(Gdiplus::StringAlignmentFar);
        DrawDruckText(g, p->GetIDText(), m_pFont9, rID, &format);
        const int nNaechster = SucheAktiven(i + 1);
        // Passing i + 1 instead of the node found leads to the same node on the next page, since
        // the search skips the ones between. It is also never 0, which would mean a table not yet
        // begun.
        if (NaechsteZeile(aZellen, 3, nNaechster >= 0, PP_TEILNEHMERLISTE, i + 1))
            return;
        i = nNaechster;
    }
    TabellenEnde(rName);
}

void CPruefprotokoll::DrawMessungenliste(Gdiplus::Graphics* g, CPrintInfo*)
{
    if (!Passt(HmmToDevY(2950))) {
        Umbruch(PP_MESSUNGENLISTE, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    Gdiplus::StringFormat format;
    DrawTitelBalken(g, Text(725) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()), format);
    const float y = m_fDruckPosY;
    const int h = HmmToDevY(400);
    const int nTyp = HmmToDevX(2000), nDatum = HmmToDevX(4500);
    // The text cell first: the break test reads the first cell.
    Gdiplus::RectF aZellen[4];
    Gdiplus::RectF& rText = aZellen[0];
    Gdiplus::RectF& rTyp = aZellen[1];
    Gdiplus::RectF& rDatum = aZellen[2];
    Gdiplus::RectF& rZeit = aZellen[3];
    rTyp = RF(PageX(400), y, nTyp, h);
    // The text column takes the width that the type, the date and the time leave over.
    rText = RF(rTyp.GetRight(), y, PageXFromRight(0) - PageX(400) - nTyp - 2 * nDatum, h);
    rDatum = RF(rText.GetRight(), y, nDatum, h);
    rZeit = RF(rDatum.GetRight(), y, nDatum, h);
    DrawDruckText(g, Text(726), m_pFont9FettKursiv, rTyp, &format);
    DrawDruckText(g, Text(727), m_pFont9FettKursiv, rText, &format);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    DrawDruckText(g, Text(728), m_pFont9FettKursiv, rDatum, &format);
    DrawDruckText(g, Text(251), m_pFont9FettKursiv, rZeit, &format);
    DrawLinie(static_cast<Gdiplus::REAL>(PageX(400)), y + HmmToDevY(600), static_cast<Gdiplus::REAL>(PageXFromRight(0)),
              y + HmmToDevY(600));
    for (Gdiplus::RectF& r : aZellen)
        r.Y += HmmToDevY(800);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    const CMessungenListe* pListe = m_pDaten->GetMessungenListe();
    const int nAnzahl = pListe->GetCount();
    for (int i = m_nDruckFortsetzung; i < nAnzahl; i++) {
        _STRUCT_MESSUNG_INTERN messung;
        // An entry that cannot be read leaves an empty row; the step to the next row below is made
        // in either case.
        if (pListe->GetMessungAt(i, messung)) {
            // The picture is 3 mm square in a row of 4 mm, so pictures in neighbouring rows do not
            // touch.
            DrawMessartIcon(g, messung.nArt, RF(rTyp.X, rTyp.Y, HmmToDevX(300), HmmToDevY(300)));
            // The header's second text, the measuring point the caption names.
            format.SetAlignment(Gdiplus::StringAlignmentNear);
            DrawDruckText(g, messung.strMessort, m_pFont9, rText, &format);
            format.SetAlignment(Gdiplus::StringAlignmentCenter);
            DrawDruckText(g, FormatDatum(messung.Zeit), m_pFont9, rDatum, &format);
            DrawDruckText(g, FormatUhrzeit(messung.Zeit, FALSE), m_pFont9, rZeit, &format);
        }
        if (NaechsteZeile(aZellen, 4, i < nAnzahl - 1, PP_MESSUNGENLISTE, i + 1))
            return;
    }
    TabellenEnde(rText);
}

void CPruefprotokoll::DrawQualitaetswertTabelle(Gdiplus::Graphics* g, CPrintInfo*)
{
    DrawWerteTabelle(g, FALSE);
}

void CPruefprotokoll::DrawStoerabstandTabelle(Gdiplus::Graphics* g, CPrintInfo*)
{
    DrawWerteTabelle(g, TRUE);
}

// One painter serves both tables, which differ in columns, widths and texts. The quality table has
// four values per node: three of the quality and the evaluation. The other has seven: narrower
// quality columns, the signal-to-noise distance, two edges and the evaluation. The header fills
// aWert from left to right, and the rows must supply their texts in that same order.
void CPruefprotokoll::DrawWerteTabelle(Gdiplus::Graphics* g, BOOL bStoerabstand)
{
    const int nAbschnitt = bStoerabstand ? PP_STOERABSTAND : PP_QUALITAETSWERT;
    if (!Passt(HmmToDevY(2950))) {
        Umbruch(nAbschnitt, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    // Taken before DrawTitelBalken moves the position, so that the legend can be set into the same
    // bar, at its right end.
    const Gdiplus::RectF rectBalken = RF(PageX(0), m_fDruckPosY, PageXFromRight(0) - PageX(0), HmmToDevY(550));
    Gdiplus::StringFormat format;
    DrawTitelBalken(g, Text(bStoerabstand ? 733 : 730) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()),
                    format);
    if (m_pDaten->IsAutomatischeBewertung()) {
        Gdiplus::StringFormat formatLegende;
        formatLegende.SetAlignment(Gdiplus::StringAlignmentFar);
        formatLegende.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        DrawDruckText(g, Text(bStoerabstand ? 732 : 735), m_pFont6, rectBalken, &formatLegende);
    }
    // The title's format (line alignment centre) stays for the measurement
    // row and the column header.
    DrawMessungZeile(g, format);
    const int h = HmmToDevY(400);
    // One row for the measurement just printed and one blank row before the column header.
    m_fDruckPosY += h + h;
    const float y = m_fDruckPosY;
    // Row cells: the name, then up to seven values.
    Gdiplus::RectF aZellen[8];
    Gdiplus::RectF& rName = aZellen[0];
    Gdiplus::RectF* aWert = aZellen + 1;
    rName = RF(PageX(400), y, PageXFromRight(bStoerabstand ? 12500 : 10000) - PageX(400), 2 * h);
    // The heading over the quality columns is three cells wide: 3 * 12 mm are 36 mm, 3 * 20 mm are
    // 60 mm.
    const int nQBreite = HmmToDevX(bStoerabstand ? 3600 : 6000), nZelle = HmmToDevX(bStoerabstand ? 1200 : 2000);
    const Gdiplus::REAL xQ = rName.GetRight() + HmmToDevX(200);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    DrawDruckText(g, Text(717), m_pFont9FettKursiv, rName, &format);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    DrawDruckText(g, Text(730), m_pFont9FettKursiv, RF(xQ, y, nQBreite, h), &format);
    int nWerte = 0;
    // Three columns stand below the common heading. The middle one gets no title of its own, but
    // its cell is set up like the others, as the rows print into it.
    for (int i = 0; i < 3; i++) {
        aWert[nWerte] = RF(xQ + i * nZelle, y + h, nZelle, h);
        DrawDruckText(g, i == 0 ? Text(736) : (i == 2 ? Text(737) : CString()), m_pFont9FettKursiv, aWert[nWerte],
                      &format);
        nWerte++;
    }
    Gdiplus::REAL xBewertung;
    if (bStoerabstand) {
        const Gdiplus::REAL xSnr = xQ + nQBreite + HmmToDevX(200);
        aWert[nWerte] = RF(xSnr, y, HmmToDevX(2000), 2 * h);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        DrawDruckText(g, Text(740), m_pFont9FettKursiv, aWert[nWerte], &format);
        nWerte++;
        const Gdiplus::RectF rFlanken = RF(aWert[nWerte - 1].GetRight() + HmmToDevX(200), y, HmmToDevX(2600), h);
        DrawDruckText(g, Text(739), m_pFont9FettKursiv, rFlanken, &format);
        DrawDruckText(g, Text(741), m_pFont6FettKursiv,
                      RF(rFlanken.X + HmmToDevX(1950), rFlanken.Y + HmmToDevY(150), HmmToDevX(400), HmmToDevY(400)),
                      &format);
        for (int i = 0; i < 2; i++) {
            aWert[nWerte] = RF(rFlanken.X + i * nZelle, y + h, nZelle, h);
            const HENHMETAFILE hBild = m_pDoc->GetDruckBild(i);
            // FALSE leaves the metafile handle with the document; the object made here must not
            // delete it. Both sides of the picture use the horizontal scale, so it is square in
            // pixels.
            if (hBild != NULL && !m_bUnsichtbar) {
                Gdiplus::Metafile bild(hBild, FALSE);
                g->DrawImage(&bild, RF(aWert[nWerte].X + HmmToDevX(i == 0 ? 400 : 500), aWert[nWerte].Y + HmmToDevY(100),
                                       HmmToDevX(300), HmmToDevX(300)));
            }
            nWerte++;
        }
        // The gap, one value cell wide, before the evaluation.
        xBewertung = aWert[nWerte - 1].GetRight() + nZelle + HmmToDevX(200);
    } else {
        // The quality table has no further columns before the evaluation, just a gap of 10 mm.
        xBewertung = xQ + nQBreite + HmmToDevX(800) + HmmToDevX(200);
    }
    aWert[nWerte] = RF(xBewertung, y, HmmToDevX(2100), 2 * h);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    DrawDruckText(g, Text(738), m_pFont9FettKursiv, aWert[nWerte], &format);
    nWerte++;
    DrawLinie(static_cast<Gdiplus::REAL>(PageX(400)), y + HmmToDevY(1000), static_cast<Gdiplus::REAL>(PageXFromRight(0)),
              y + HmmToDevY(1000));
    // Two-line cells move by 12 mm and become one row high, second-line cells by 8 mm.
    for (int k = 0; k < 1 + nWerte; k++) {
        aZellen[k].Y += aZellen[k].Height > h ? HmmToDevY(1200) : HmmToDevY(800);
        aZellen[k].Height = static_cast<Gdiplus::REAL>(h);
    }
    // As in the list of nodes, the position follows the rows by steps alone until TabellenEnde
    // sets it from the cells.
    m_fDruckPosY += h;
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    const CTeilnehmerListe* pListe = m_pDaten->GetTeilnehmerListe();
    const DWORD dwID = static_cast<DWORD>(m_pDoc->GetAusgabeMessungID());
    for (int i = SucheAktiven(m_nDruckFortsetzung); i >= 0;) {
        const CTeilnehmer* p = pListe->GetTeilnehmer(i);
        CMessObjekt* pObjekt = p->GetMessObjektByID(dwID);
        // Sized for the wider table. Texts that are not filled stay empty, and DrawDruckText
        // passes over them.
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
            astr[3] = s->GetStoerspannungsabstandText(FALSE);
            astr[4] = s->GetFlankeSteigendText(TRUE);
            astr[5] = s->GetFlankeFallendText(TRUE);
            astr[6] = s->GetBewertungText();
        }
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        DrawDruckText(g, p->GetDisplayName(), m_pFont9, rName, &format);
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        for (int k = 0; k < nWerte; k++)
            DrawDruckText(g, astr[k], m_pFont9, aWert[k], &format);
        const int nNaechster = SucheAktiven(i + 1);
        // The name cell counts too, so the cells to move number one more than the values.
        if (NaechsteZeile(aZellen, 1 + nWerte, nNaechster >= 0, nAbschnitt, i + 1))
            return;
        i = nNaechster;
    }
    TabellenEnde(rName);
}

void CPruefprotokoll::DrawOnlineTrigger(Gdiplus::Graphics* g, CPrintInfo*)
{
    if (!Passt(HmmToDevY(2950))) {
        Umbruch(PP_ONLINETRIGGER, 0, FALSE);
        return;
    }
    const CMessObjektOnlinetrigger* pObjekt =
        AsOnlinetrigger(m_pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjektByID(
            static_cast<DWORD>(m_pDoc->GetAusgabeMessungID())));
    m_bDruckFortsetzungsHinweis = FALSE;
    Gdiplus::StringFormat format;
    // The title's format (line alignment centre) stays for the rows up to the
    // column header's actual-value cell.
    DrawTitelBalken(g, Text(760) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()), format);
    DrawMessungZeile(g, format);
    const int h = HmmToDevY(400);
    m_fDruckPosY += h + h;
    if (pObjekt == NULL) {
        // Nothing recorded for this measurement: title and measurement only.
        m_fDruckPosY += h;
        // The section is finished here too, so the continuation must not be left to the next
        // table.
        m_nDruckFortsetzung = 0;
        return;
    }
    const _STRUCT_AUFZEICHNUNG* pAufzeichnung = pObjekt->GetKanaele();
    const _STRUCT_ZEITSTEMPEL start = pObjekt->GetStartzeit(), ende = pObjekt->GetEndzeit();
    const float y0 = m_fDruckPosY;
    // Prints a label with its value at the height y. If nLabel2 is not 0, a second pair follows to
    // the right, and nEnde says how far from the right margin the first value ends to make room
    // for it.
    auto block = [&](float y, UINT nLabel, const CString& strWert, int nEnde, UINT nLabel2, const CString& strWert2) {
        const Gdiplus::RectF L = RF(PageX(400), y, HmmToDevX(2800), h);
        const Gdiplus::RectF W = RF(L.GetRight(), y, PageXFromRight(nEnde) - L.GetRight(), h);
        DrawDruckText(g, Text(nLabel), m_pFont9FettKursiv, L, &format);
        DrawDruckText(g, strWert, m_pFont9, W, &format);
        if (nLabel2 != 0) {
            const Gdiplus::RectF L2 = RF(W.GetRight(), y, HmmToDevX(4000), h);
            DrawDruckText(g, Text(nLabel2), m_pFont9FettKursiv, L2, &format);
            DrawDruckText(g, strWert2, m_pFont9, RF(L2.GetRight(), y, PageXFromRight(0) - L2.GetRight(), h), &format);
        }
    };
    block(y0, 772, m_pDaten->GetAufloesungText(pAufzeichnung->wAufloesung), 0, 0, CString());
    block(y0 + h, 780, FormatDauer(pObjekt->GetGesamtlaufzeit(), FALSE), 0, 0, CString());
    // Row 2 is left blank to set the start and the end apart from the two lines above.
    block(y0 + 3 * h, 777, FormatDatum(start), 8000, 779, FormatDatum(ende));
    block(y0 + 4 * h, 776, FormatUhrzeit(start, FALSE), 8000, 778, FormatUhrzeit(ende, FALSE));
    // Five rows of 4 mm are in use, the blank one included, and 8 mm of space follow: 28 mm in
    // all.
    m_fDruckPosY = y0 + HmmToDevY(2800);
    const float y = m_fDruckPosY;
    Gdiplus::RectF aZellen[8];
    Gdiplus::RectF& rSpur = aZellen[0];
    Gdiplus::RectF& rTyp = aZellen[1];
    Gdiplus::RectF& rSchwelle = aZellen[2];
    Gdiplus::RectF& rMin = aZellen[3];
    Gdiplus::RectF& rAkt = aZellen[4];
    Gdiplus::RectF& rMax = aZellen[5];
    Gdiplus::RectF& rAnzahl = aZellen[6];
    Gdiplus::RectF& rProzent = aZellen[7];
    rSpur = RF(PageX(400), y, HmmToDevX(1000), h);
    rTyp = RF(rSpur.GetRight(), y, PageXFromRight(0) - PageX(400) - rSpur.Width - HmmToDevX(12500), h);
    rSchwelle = RF(rTyp.GetRight(), y, HmmToDevX(2000), h);
    // The common heading over the three value columns, which are set up one line below it.
    const Gdiplus::RectF rIst = RF(rSchwelle.GetRight(), y, HmmToDevX(5400), h);
    rMin = RF(rSchwelle.GetRight() + HmmToDevX(200), y + h, HmmToDevX(1800), h);
    rAkt = RF(rMin.GetRight(), y + h, HmmToDevX(1800), h);
    rMax = RF(rAkt.GetRight(), y + h, HmmToDevX(1800), h);
    rAnzahl = RF(rIst.GetRight(), y, HmmToDevX(2800), h);
    rProzent = RF(rAnzahl.GetRight(), y, HmmToDevX(1800), h);
    DrawDruckText(g, Text(775), m_pFont9FettKursiv, rSpur, &format);
    DrawDruckText(g, Text(761), m_pFont9FettKursiv, rTyp, &format);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    DrawDruckText(g, Text(774), m_pFont9FettKursiv, rSchwelle, &format);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    DrawDruckText(g, Text(796), m_pFont9FettKursiv, rIst, &format);
    DrawDruckText(g, Text(736), m_pFont9FettKursiv, rMin, &format);
    DrawDruckText(g, Text(737), m_pFont9FettKursiv, rMax, &format);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    // One heading for two columns: its 46 mm are the 28 mm of the count and the 18 mm of the
    // percentage.
    DrawDruckText(g, Text(773), m_pFont9FettKursiv, RF(rIst.GetRight(), y, HmmToDevX(4600), h), &format);
    DrawLinie(static_cast<Gdiplus::REAL>(PageX(400)), y + HmmToDevY(1000), static_cast<Gdiplus::REAL>(PageXFromRight(0)),
              y + HmmToDevY(1000));
    // Brings all the cells to one height for the rows: the first line of the header moves by 12
    // mm, the second, which starts 4 mm lower, by 8 mm.
    for (Gdiplus::RectF* p : {&rSpur, &rTyp, &rSchwelle, &rAnzahl, &rProzent})
        p->Y += HmmToDevY(1200);
    for (Gdiplus::RectF* p : {&rMin, &rAkt, &rMax})
        p->Y += HmmToDevY(800);
    m_fDruckPosY += 2 * h;
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    // Finds the next channel that is switched on, from k on, or -1. It does for the channels what
    // SucheAktiven does for the nodes.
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
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        DrawDruckText(g, str, m_pFont9, rSpur, &format);
        // The name of channel k is the string 764 + k, so these strings must keep consecutive
        // numbers in the order of the channels.
        DrawDruckText(g, Text(764 + k), m_pFont9, rTyp, &format);
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        // An empty text prints a dash, which tells a value that is missing from a cell that was
        // forgotten.
        DrawDruckText(g, Oder(kanal.strGrenzwert, "-"), m_pFont9, rSchwelle, &format);
        DrawDruckText(g, Oder(kanal.strSchlechtest, "-"), m_pFont9, rMin, &format);
        DrawDruckText(g, Oder(kanal.strAktuell, "-"), m_pFont9, rAkt, &format);
        DrawDruckText(g, Oder(kanal.strBest, "-"), m_pFont9, rMax, &format);
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        // With 25 faulty slots of 1000 the row shows "25/1000" and "(2.50 %)". The factor 100.0
        // makes the division a floating point one; whole numbers would lose the fraction.
        const DWORD dwFehler = pObjekt->GetFehlerdauer(k);
        str.Format("%lu/%lu", static_cast<unsigned long>(dwFehler), static_cast<unsigned long>(pAufzeichnung->dwSlots));
        DrawDruckText(g, str, m_pFont9, rAnzahl, &format);
        // A recording without slots has no share to print.
        if (pAufzeichnung->dwSlots != 0) {
            str.Format("(%.2f %%)", 100.0 * dwFehler / pAufzeichnung->dwSlots);
            DrawDruckText(g, str, m_pFont9, rProzent, &format);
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

void CPruefprotokoll::DrawBemerkungen(Gdiplus::Graphics* g, CPrintInfo*)
{
    // The title bar with its gap needs 9.5 mm. If signatures are printed, their 36 mm are asked
    // for as well before the remarks begin.
    const int nBedarf = HmmToDevY(950) + (IsSchalter(DRUCK_UNTERSCHRIFTEN) ? HmmToDevY(3600) : 0);
    if (!(m_DruckLayout.rectInhalt.bottom - HmmToDevY(1200) > m_fDruckPosY + nBedarf)) {
        // The offset into the text is not touched by Umbruch, so it is reset by hand for remarks
        // that start on the next page.
        m_nDruckFortsetzung2 = 0;
        Umbruch(PP_BEMERKUNGEN, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    Gdiplus::StringFormat format;
    DrawTitelBalken(g, Text(721) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()), format);
    const CString strText = m_pDaten->GetBemerkungen();
    // The offset kept between pages counts characters of this wide string, so the text must be
    // converted in the same way on each page.
    const std::wstring wText = Breit(strText);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetTrimming(Gdiplus::StringTrimmingWord);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
    const int h = HmmToDevY(400);
    // The cell is one row high and the format does not wrap, so measuring yields what fits on a
    // single line.
    Gdiplus::RectF E = RF(PageX(400), m_fDruckPosY, PageXFromRight(0) - PageX(400), h);
    const int L = static_cast<int>(wText.size());
    // Takes up the text where the last page ended, or at its beginning. Without any remarks the
    // loop does not run, and the title stands alone.
    int p = m_nDruckFortsetzung2;
    int c = 0;
    while (p < L) {
        const WCHAR* pszRest = wText.c_str() + p;
        INT nPasst = 0, nZeilen = 0;
        Gdiplus::RectF rectGrenzen;
        g->MeasureString(pszRest, L - p, m_pFont9, E, &format, &rectGrenzen, &nPasst, &nZeilen);
        // Only the measured line is drawn, up to a line break in it, and the
        // break is passed over: Wine's GDI+ draws the CR as a glyph, may
        // measure past a break (when a long word follows it) and, without a
        // clip, draws the lines after the break over the next lines. A
        // measurement that fits nothing would hold the loop on one place.
        nPasst = max(1, nPasst);
        for (int k = 0; k < nPasst; k++)
            if (pszRest[k] == L'\r' || pszRest[k] == L'\n') {
                nPasst = k;
                break;
            }
        // The measured piece is drawn through DrawDruckText, which also keeps it out of hidden
        // passes. The measuring above must run in those passes as well, since it decides where the
        // pages break.
        DrawDruckText(g, Schmal(pszRest, nPasst), m_pFont9, E, &format);
        // With "ab", CR, LF, "cd" the first round prints "ab" and moves p to 2; the two tests
        // below pass over CR and LF to 4, where "cd" begins. On an empty line nPasst is 0 and only
        // the line break moves p, so the loop still gets on.
        p += nPasst;
        if (p < L && wText[p] == L'\r')
            p++;
        if (p < L && wText[p] == L'\n')
            p++;
        m_fDruckPosY += h;
        E.Y += h;
        // The same rule as in NaechsteZeile: the last row of the page stays free for the note, and
        // without further text there is no break.
        if (p < L && E.GetBottom() > m_DruckLayout.rectInhalt.bottom - h) {
            m_bDruckFortsetzungsHinweis = TRUE;
            m_nDruckAbschnitt = PP_BEMERKUNGEN;
            m_nDruckFortsetzung = c;
            // The offset of the next character to print. The other continuation value merely tells
            // the title whether the text is continued, which is why this break is written out
            // instead of calling Umbruch alone.
            m_nDruckFortsetzung2 = p;
            m_fDruckPosY = m_DruckLayout.rectInhalt.top;
            return;
        }
        c++;
    }
    m_nDruckFortsetzung = m_nDruckFortsetzung2 = 0;
}

void CPruefprotokoll::DrawUnterschriften(Gdiplus::Graphics* g, CPrintInfo*)
{
    if (!(m_DruckLayout.rectInhalt.bottom > m_fDruckPosY + HmmToDevY(3600))) {
        Umbruch(PP_UNTERSCHRIFTEN, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    // The block stands at the foot of the content area and not at the running position, so the
    // signatures are in the same place however much is above them.
    const int yB = m_DruckLayout.rectInhalt.bottom - HmmToDevY(3600);
    CString strLinks, strRechts;
    strLinks.Format("%s (%s)", (LPCTSTR)Text(718), (LPCTSTR)m_pDaten->GetKundendaten().strFirma);
    strRechts.Format("%s (%s, %s)", (LPCTSTR)Text(718), (LPCTSTR)KontaktText("Contact_Name"),
                     (LPCTSTR)KontaktText("Contact_Company"));
    // Each entry is a line with its caption below: a place, a width in pixels and a text. Two
    // short lines side by side stand above one long line, on the left with the customer's company
    // and on the right with the tester's name and company.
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
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetAlignment(Gdiplus::StringAlignmentFar);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    for (const auto& f : aFelder) {
        DrawDruckText(g, f.str, m_pFont9FettKursiv, RF(f.x, f.y, f.nBreite, HmmToDevY(400)), &format);
        DrawLinie(static_cast<Gdiplus::REAL>(f.x), static_cast<Gdiplus::REAL>(f.y),
                  static_cast<Gdiplus::REAL>(f.x + f.nBreite), static_cast<Gdiplus::REAL>(f.y));
    }
    // Moves the position away from the top of the page, so that a graphic section after this one
    // goes to a page of its own.
    m_fDruckPosY += HmmToDevY(3600);
}

/////////////////////////////////////////////////////////////////////////////
// Graphics appendix

CDruckAuswahl::CDruckAuswahl(CVELKDocDaten* pDaten, int nAnsicht, int nMessungID, int nTeilnehmer)
    : m_pDaten(pDaten), m_nAnsicht(nAnsicht)
{
    // The old selection is read before anything is changed, since the destructor puts it back. The
    // graphics are drawn from the document's current selection, which is why it is switched for
    // the time of the drawing. A negative ID leaves that part of the selection as it is.
    CMessungenListe* pMessungen = m_pDaten->GetMessungenListe();
    m_dwMessung = pMessungen->GetAktuelleMessungID(nAnsicht);
    m_nSel = m_pDaten->GetTeilnehmerListe()->GetSelIndex();
    if (nMessungID >= 0)
        pMessungen->SetAktuelleMessungID(nAnsicht, static_cast<DWORD>(nMessungID));
    if (nTeilnehmer >= 0)
        m_pDaten->GetTeilnehmerListe()->SetSelIndex(nTeilnehmer);
}

// Restores both parts, also those the constructor did not change. The object must therefore live
// in a block of its own that ends right after the drawing.
CDruckAuswahl::~CDruckAuswahl()
{
    m_pDaten->GetMessungenListe()->SetAktuelleMessungID(m_nAnsicht, m_dwMessung);
    m_pDaten->GetTeilnehmerListe()->SetSelIndex(m_nSel);
}

// Everything from the running position down to 4 mm above the bottom of the content area. The
// position has to be moved below titles and labels before this is called.
CRect CPruefprotokoll::GrafikRechteck() const
{
    const int y = static_cast<int>(m_fDruckPosY);
    return CRect(CPoint(PageX(400), y),
                 CSize(PageXFromRight(0) - PageX(400), m_DruckLayout.rectInhalt.bottom - y - HmmToDevY(400)));
}

// Leaves the running position alone. The callers move it by fixed amounts, which are the same
// whether a picture was drawn or not, so the pages break alike in hidden passes.
void CPruefprotokoll::DrawGrafik(Gdiplus::Graphics* g, int nGrafik)
{
    // Counting and replaying passes draw no pictures (see m_bUnsichtbar).
    if (m_bUnsichtbar || g_pfnDruckGrafik == NULL)
        return;
    g_pfnDruckGrafik(g, nGrafik, GrafikRechteck(), m_pDoc);
}

void CPruefprotokoll::DrawGrafikQualitaetswert(Gdiplus::Graphics* g, CPrintInfo*)
{
    // The graphic needs a fresh page. Umbruch sets the position to exactly this top, so the
    // comparison holds when the section is resumed.
    if (m_fDruckPosY != m_DruckLayout.rectInhalt.top) {
        Umbruch(PP_GRAFIK_QUALITAETSWERT, 0, FALSE);
        return;
    }
    Gdiplus::StringFormat format;
    // The measurement row keeps the title's format (line alignment centre).
    DrawTitelBalken(g, Text(734), format);
    DrawMessungZeile(g, format);
    // Past the measurement row and a blank one. The position stays here and is not moved behind
    // the picture; that it is off the top is enough to send the next graphic section to a new
    // page.
    m_fDruckPosY += HmmToDevY(400) + HmmToDevY(400);
    {
        CDruckAuswahl auswahl(m_pDaten, 1, m_pDoc->GetAusgabeMessungID(), -1);
        DrawGrafik(g, DRUCKGRAFIK_BALKEN);
    }
    // Called after the block has ended, so the hook finds the document's own selection in place
    // again.
    GrafikZurueck(DRUCKGRAFIK_BALKEN);
}

void CPruefprotokoll::GrafikZurueck(int nGrafik)
{
    if (!m_bUnsichtbar && g_pfnDruckGrafikZurueck != NULL)
        g_pfnDruckGrafikZurueck(nGrafik, m_pDoc);
}

void CPruefprotokoll::DrawGrafikOszi(Gdiplus::Graphics* g, CPrintInfo*)
{
    if (m_fDruckPosY != m_DruckLayout.rectInhalt.top) {
        Umbruch(PP_GRAFIK_OSZI, 0, FALSE);
        return;
    }
    m_bDruckFortsetzungsHinweis = FALSE;
    const CTeilnehmerListe* pListe = m_pDaten->GetTeilnehmerListe();
    const int nAusgabe = m_pDoc->GetAusgabeTeilnehmer();
    // TRUE when the output is limited to one node that exists; otherwise the pages go through all
    // active nodes.
    const BOOL bEiner = nAusgabe >= 0 && nAusgabe < pListe->GetSize() && pListe->GetTeilnehmer(nAusgabe) != NULL;
    const int h = HmmToDevY(400);
    Gdiplus::StringFormat format;
    // The search gives the chosen node back only if it is active. If node 2 is chosen but
    // inactive, it may find node 4; that one was not asked for, so nothing is drawn, and the page
    // stays free for the next section.
    int nErster = SucheAktiven(bEiner ? nAusgabe : m_nDruckFortsetzung);
    if (bEiner && nErster != nAusgabe)
        nErster = -1;
    for (int i = nErster; i >= 0;) {
        const CTeilnehmer* p = pListe->GetTeilnehmer(i);
        // The title belongs to the page and not to the node, so a second node on the same page
        // goes without it.
        if (m_fDruckPosY == m_DruckLayout.rectInhalt.top)
            DrawTitelBalken(g, Text(742) + " " + (m_nDruckFortsetzung != 0 ? Text(700) : CString()), format);
        // The rows and labels keep the title's format (line alignment centre).
        DrawMessungZeile(g, format);
        m_fDruckPosY += h;
        CString strTeilnehmer;
        if (p != NULL)
            strTeilnehmer.Format("%s, %s, %s", (LPCTSTR)p->GetDisplayName(), (LPCTSTR)p->GetIDTypText(),
                                 (LPCTSTR)p->GetIDText());
        DrawZeile(g, format, 400, 2800, Text(743), m_pFont9Fett,
                  static_cast<Gdiplus::REAL>(PageX(400) + HmmToDevX(2800)), strTeilnehmer);
        m_fDruckPosY += 2 * h;
        {
            // Here the node is switched as well, so both pictures show node i and not the one
            // selected on the screen.
            CDruckAuswahl auswahl(m_pDaten, 3, m_pDoc->GetAusgabeMessungID(), i);
            for (int nSignal = 0; nSignal < 2; nSignal++) {
                DrawDruckText(g, Text(nSignal == 0 ? 744 : 745), m_pFont9FettKursiv,
                              RF(PageX(400), m_fDruckPosY, HmmToDevX(2800), h), &format);
                m_fDruckPosY += HmmToDevY(200) + h;
                // Each picture is handed the rest of the page as its rectangle; the position then
                // moves on by 39 mm for it.
                DrawGrafik(g, nSignal == 0 ? DRUCKGRAFIK_OSZI_LOGISCH : DRUCKGRAFIK_OSZI_PHYSIKALISCH);
                m_fDruckPosY += HmmToDevY(3900);
            }
            m_fDruckPosY += HmmToDevY(800);
        }
        GrafikZurueck(DRUCKGRAFIK_OSZI_LOGISCH);
        // The chosen node is done, and the search for further active ones must not run.
        if (bEiner)
            break;
        const int nNaechster = SucheAktiven(i + 1);
        // A node takes 110 mm: 12 for its two rows and the space below, twice 45 for a label and
        // its picture, and 8 at the end. With the 4 mm strip at the foot that makes 114. On A4,
        // with a content area of about 255 mm, two nodes fit on a page.
        if (nNaechster >= 0 && m_fDruckPosY + HmmToDevY(11400) >= m_DruckLayout.rectInhalt.bottom) {
            Umbruch(PP_GRAFIK_OSZI, nNaechster, TRUE);
            return;
        }
        i = nNaechster;
    }
    m_nDruckFortsetzung = 0;
}

void CPruefprotokoll::DrawGrafikOnlineTrigger(Gdiplus::Graphics* g, CPrintInfo*)
{
    if (m_fDruckPosY != m_DruckLayout.rectInhalt.top) {
        Umbruch(PP_GRAFIK_ONLINETRIGGER, 0, FALSE);
        return;
    }
    const int h = HmmToDevY(400);
    Gdiplus::StringFormat format;
    // The rows and the label keep the title's format (line alignment centre).
    DrawTitelBalken(g, Text(749), format);
    DrawMessungZeile(g, format);
    m_fDruckPosY += HmmToDevY(400) + h;
    {
        // The node is given as -1, so only the measurement is switched while the pictures are
        // drawn.
        CDruckAuswahl auswahl(m_pDaten, 4, m_pDoc->GetAusgabeMessungID(), -1);
        m_fDruckPosY += h;
        DrawGrafik(g, DRUCKGRAFIK_ONLINETRIGGER);
        const CMessObjektOnlinetrigger* pObjekt =
            AsOnlinetrigger(m_pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjektByID(
                static_cast<DWORD>(m_pDoc->GetAusgabeMessungID())));
        // The oscilloscope of the first channel with data, no further one.
        for (int k = 0; pObjekt != NULL && k < 8; k++) {
            if (!pObjekt->GetKanaele()->Kanal[k].bEingeschaltet)
                continue;
            // The first picture was handed the rest of the page; the label of the second follows
            // 88 mm below its top. Without a channel that is switched on, neither the label nor
            // the second picture appears.
            m_fDruckPosY += HmmToDevY(8800);
            DrawDruckText(g, Text(745), m_pFont9FettKursiv, RF(PageX(400), m_fDruckPosY, HmmToDevX(2800), h),
                          &format);
            m_fDruckPosY += HmmToDevY(200) + h;
            DrawGrafik(g, DRUCKGRAFIK_ONLINETRIGGER_OSZI);
            break;
        }
    }
    GrafikZurueck(DRUCKGRAFIK_ONLINETRIGGER);
}

// Works out which of the ten data-dependent sections the document can fill, for the measurement
// and node chosen for output. The document must not be NULL. The six sections that depend on no
// data, such as the address and the signatures, are left as they are.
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
    // The order is shared by four places: the answers above, this table, the numbers 16 to 25 in
    // the composer and the boxes in the settings dialog. Entry 3, for example, is the list of
    // measurements: HasMessungen, DRUCK_MESSUNGENLISTE, number 19 and box 1073. A new section has
    // to be added to all of them at the same place.
    static const int anSchalter[10] = {DRUCK_BEWERTUNG,           DRUCK_VERDRAHTUNGSTEST,      DRUCK_TEILNEHMERLISTE,
                                       DRUCK_MESSUNGENLISTE,      DRUCK_QUALITAETSWERT,        DRUCK_STOERABSTAND,
                                       DRUCK_ONLINETRIGGER,       DRUCK_GRAFIK_QUALITAETSWERT, DRUCK_GRAFIK_OSZI,
                                       DRUCK_GRAFIK_ONLINETRIGGER};
    for (int i = 0; i < 10; i++) {
        // The flag is written in both cases, but a switch is only ever cleared and never set. A
        // section the user left out therefore stays out when its data are there.
        e.adwUebernehmen[i] = abVerfuegbar[i] ? 1 : 0;
        if (!abVerfuegbar[i])
            e.adwSchalter[anSchalter[i]] = 0;
    }
}
