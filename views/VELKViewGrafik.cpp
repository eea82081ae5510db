// The views' graphics for the test record and the export sheet: the bar
// chart, the oscilloscope and the online-trigger graphic scaled into a
// target, for a measurement and a node chosen only for the drawing.
#include "views/VELKViews.h"

#include <functional>
#include <memory>

#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "report/ExportSheet.h"
#include "report/Pruefprotokoll.h"
#include "base/StringEx.h"
#include "graphics/GrafikExport.h"

using namespace Gdiplus;

namespace {

// Native size of one oscilloscope panel; the drawings scale by width / 640.
const float OSZI_BREITE = 640.0f;

int Seiten(int nBalken)
{
    return (nBalken - 1) / BALKEN_PRO_SEITE + 1;
}

CView* FindeAnsicht(CVELKDoc* pDoc, CRuntimeClass* pKlasse)
{
    if (pDoc == NULL)
        return NULL;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = pDoc->GetNextView(pos);
        if (pView != NULL && pView->IsKindOf(pKlasse))
            return pView;
    }
    return NULL;
}

// The record's selection for the drawing; afterwards the view shows the
// user's choice again.
class CAuswahlFuerGrafik
{
public:
    CAuswahlFuerGrafik(CVELKFormViewEx* pView, CVELKDoc* pDoc, int nAnsicht, int nMessungID, int nTeilnehmer)
        : m_pView(pView), m_pAuswahl(new CDruckAuswahl(pDoc->GetDocDaten(), nAnsicht, nMessungID, nTeilnehmer))
    {
    }
    ~CAuswahlFuerGrafik()
    {
        m_pAuswahl.reset();
        m_pView->GrafikenAuffrischen();
    }
    CAuswahlFuerGrafik(const CAuswahlFuerGrafik&) = delete;
    CAuswahlFuerGrafik& operator=(const CAuswahlFuerGrafik&) = delete;

private:
    CVELKFormViewEx* m_pView;
    std::unique_ptr<CDruckAuswahl> m_pAuswahl;
};

// Draws fnDraw (in the target's own units: w x h of rect) straight onto pDC
// at rect's corner, over what pDC holds there.
void ZeichneInRechteck(CDC* pDC, const CRect& rect, const std::function<void(Graphics&, float, float)>& fnDraw)
{
    if (pDC == NULL || rect.IsRectEmpty())
        return;
    Graphics g(pDC->GetSafeHdc());
    g.TranslateTransform((REAL)rect.left, (REAL)rect.top);
    fnDraw(g, (float)rect.Width(), (float)rect.Height());
}

// Export kind 3 and 4 (oscilloscope, online trigger) in a field w x h, as the
// export preview places them; the switches are the project's graphics-export
// settings (view 3 logical, physical; view 4 online trigger, logical, physical).
void ZeichneOszi(Graphics& g, CVELKView3* pView3, CVELKView4* pView4, float w, float h, BOOL bLog, BOOL bPhys)
{
    auto oszi = [&](float x, float y, float fBreite, BOOL bLogisch, BOOL bRahmen) {
        if (pView3 != NULL)
            pView3->DrawOsziGrafik(g, x, y, fBreite, h, bLogisch, bRahmen);
        else
            pView4->DrawOsziGrafik(g, x, y, fBreite, h, bLogisch, bRahmen);
    };
    if (bLog && bPhys) {
        oszi(5, 30, w - 10, TRUE, TRUE);
        oszi(5, 115, w - 10, FALSE, TRUE);
    } else if (bLog)
        oszi(5, 70, w - 10, TRUE, FALSE);
    else if (bPhys)
        oszi(5, 70, w - 10, FALSE, TRUE);
}

void ZeichneOnlineTrigger(Graphics& g, CVELKView4* pView, float w, float h, BOOL bLog, BOOL bPhys)
{
    if (bLog && bPhys) {
        pView->DrawOnlineTriggerGrafik(g, 60, 5, w - 120, h, TRUE);
        pView->DrawOsziGrafik(g, 60, 117, w - 120, h, TRUE, TRUE);
        pView->DrawOsziGrafik(g, 60, 164, w - 120, h, FALSE, TRUE);
    } else if (bLog || bPhys) {
        pView->DrawOnlineTriggerGrafik(g, 35, 10, w - 70, h, TRUE);
        pView->DrawOsziGrafik(g, 35, 148, w - 70, h, bLog, TRUE);
    } else
        pView->DrawOnlineTriggerGrafik(g, 5, 25, w - 10, h, FALSE);
}

// Bar chart centred in the field w x h with a margin of 5.
void ZeichneBalken(Graphics& g, CVELKView2* pView, float w, float h)
{
    const float gw = pView->GetBalkenGrafikBreite(5, 5, w - 10, h - 10);
    const float gh = pView->GetBalkenGrafikHoehe(5, 5, w - 10, h - 10);
    const float x = (float)(int)((w - gw) / 2 + 0.5f), y = (float)(int)((h - gh) / 2 + 0.5f);
    pView->DrawBalkenGrafik(g, RectF(x, y, w - 2 * x, h));
}

void ExportVorschauHook(CDC* pDC, int nArt, const CRect& rect, CVELKDoc* pDoc, int nMessungID, int nTeilnehmer,
                        const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN& e)
{
    if (pDoc == NULL || pDoc->GetDocDaten() == NULL)
        return;
    if (nArt == 2) {
        CVELKView2* pView = static_cast<CVELKView2*>(FindeAnsicht(pDoc, RUNTIME_CLASS(CVELKView2)));
        if (pView == NULL)
            return;
        CAuswahlFuerGrafik auswahl(pView, pDoc, 1, nMessungID, -1);
        ZeichneInRechteck(pDC, rect, [&](Graphics& g, float w, float h) { ZeichneBalken(g, pView, w, h); });
    } else if (nArt == 3 && nTeilnehmer >= 0) {
        CVELKView3* pView = static_cast<CVELKView3*>(FindeAnsicht(pDoc, RUNTIME_CLASS(CVELKView3)));
        if (pView == NULL)
            return;
        CAuswahlFuerGrafik auswahl(pView, pDoc, 3, nMessungID, nTeilnehmer);
        ZeichneInRechteck(pDC, rect, [&](Graphics& g, float w, float h) {
            ZeichneOszi(g, pView, NULL, w, h, e.adw[0] != 0, e.adw[1] != 0);
        });
    } else if (nArt == 4) {
        CVELKView4* pView = static_cast<CVELKView4*>(FindeAnsicht(pDoc, RUNTIME_CLASS(CVELKView4)));
        if (pView == NULL)
            return;
        CAuswahlFuerGrafik auswahl(pView, pDoc, 4, nMessungID, -1);
        ZeichneInRechteck(pDC, rect, [&](Graphics& g, float w, float h) {
            if (e.adw[2] != 0)
                ZeichneOnlineTrigger(g, pView, w, h, e.adw[3] != 0, e.adw[4] != 0);
            else
                ZeichneOszi(g, NULL, pView, w, h, e.adw[3] != 0, e.adw[4] != 0);
        });
    }
}

BOOL ExportGrafikHook(CVELKDoc* pDoc, int nArt, int nMessungID, int nTeilnehmer, const CString& strDatei, CDC* pDC,
                      CRect* pRect)
{
    // By kind 2, 3, 4: the view and its index in the measurement list.
    CRuntimeClass* const apKlassen[3] = {RUNTIME_CLASS(CVELKView2), RUNTIME_CLASS(CVELKView3),
                                         RUNTIME_CLASS(CVELKView4)};
    static const int anAnsicht[3] = {1, 3, 4};
    if (pDoc == NULL || pDoc->GetDocDaten() == NULL || nArt < 2 || nArt > 4)
        return FALSE;
    auto* pView = static_cast<CVELKFormViewEx*>(FindeAnsicht(pDoc, apKlassen[nArt - 2]));
    if (pView == NULL)
        return FALSE;
    CAuswahlFuerGrafik auswahl(pView, pDoc, anAnsicht[nArt - 2], nMessungID, nArt == 3 ? nTeilnehmer : -1);
    if (nArt == 2)
        return static_cast<CVELKView2*>(pView)->ExportGrafik(strDatei, pDC, pRect);
    if (nArt == 3)
        return static_cast<CVELKView3*>(pView)->ExportGrafik(strDatei, pDC, pRect);
    return static_cast<CVELKView4*>(pView)->ExportGrafik(strDatei, pDC, pRect);
}

BOOL ExportOsziGrafikenAlleTeilnehmerHook(CVELKDoc* pDoc, int nMessungID, const CString& strOrdner,
                                          const CString& strErweiterung)
{
    if (pDoc == NULL || pDoc->GetDocDaten() == NULL)
        return FALSE;
    CVELKView3* pView = static_cast<CVELKView3*>(FindeAnsicht(pDoc, RUNTIME_CLASS(CVELKView3)));
    if (pView == NULL)
        return FALSE;
    // The measurement is the sheet's for the export only; the node selection
    // stays where the export leaves it (node 0) until the sheet puts the
    // user's back.
    CMessungenListe* pMessungen = pDoc->GetDocDaten()->GetMessungenListe();
    const DWORD dwMessung = pMessungen->GetAktuelleMessungID(3);
    if (nMessungID >= 0)
        pMessungen->SetAktuelleMessungID(3, static_cast<DWORD>(nMessungID));
    const BOOL bOK = pView->ExportOsziGrafikenAlleTeilnehmer(strOrdner, strErweiterung);
    pMessungen->SetAktuelleMessungID(3, dwMessung);
    pView->GrafikenAuffrischen();
    return bOK;
}

// The three uses of a view's ExportGrafik: the size into pRect, the drawing
// on white into pDC, or an image file of that size.
BOOL ExportiereBild(const CString& strDatei, CDC* pDC, CRect* pRect, int cx, int cy,
                    const std::function<void(Graphics&)>& fnDraw)
{
    if (pRect != NULL) {
        pRect->SetRect(0, 0, cx, cy);
        return FALSE;
    }
    if (pDC != NULL) {
        // The clipboard's bitmap comes new and black, and the graphics leave
        // their background clear: without white first the copy shows the
        // black texts and lines on black.
        Graphics g(pDC->m_hDC);
        SolidBrush weiss(Color(255, 255, 255, 255));
        g.FillRectangle(&weiss, 0, 0, cx, cy);
        fnDraw(g);
        return FALSE;
    }
    return SaveGrafikBild(strDatei, cx, cy, fnDraw, TRUE);
}

// The record's graphics, drawn with the page's graphics by the views
// themselves for the selection the record has made.
CVELKFormViewEx* DruckAnsicht(int nGrafik, CVELKDoc* pDoc)
{
    if (pDoc == NULL || pDoc->GetDocDaten() == NULL)
        return NULL;
    CRuntimeClass* pKlasse = nGrafik == DRUCKGRAFIK_BALKEN ? RUNTIME_CLASS(CVELKView2)
                             : (nGrafik == DRUCKGRAFIK_OSZI_LOGISCH || nGrafik == DRUCKGRAFIK_OSZI_PHYSIKALISCH)
                                 ? RUNTIME_CLASS(CVELKView3)
                                 : RUNTIME_CLASS(CVELKView4);
    return static_cast<CVELKFormViewEx*>(FindeAnsicht(pDoc, pKlasse));
}

void DruckGrafikHook(Graphics* g, int nGrafik, const CRect& rect, CVELKDoc* pDoc)
{
    CVELKFormViewEx* pView = DruckAnsicht(nGrafik, pDoc);
    if (g == NULL || pView == NULL || rect.IsRectEmpty())
        return;
    const float x = (float)rect.left, y = (float)rect.top, w = (float)rect.Width(), h = (float)rect.Height();
    switch (nGrafik) {
    case DRUCKGRAFIK_BALKEN:
        static_cast<CVELKView2*>(pView)->DrawBalkenGrafik(*g, RectF(x, y, w, h));
        break;
    case DRUCKGRAFIK_OSZI_LOGISCH:
    case DRUCKGRAFIK_OSZI_PHYSIKALISCH:
        static_cast<CVELKView3*>(pView)->DrawOsziGrafik(*g, x, y, w, h, nGrafik == DRUCKGRAFIK_OSZI_LOGISCH, TRUE);
        break;
    case DRUCKGRAFIK_ONLINETRIGGER:
        static_cast<CVELKView4*>(pView)->DrawOnlineTriggerGrafik(*g, x, y, w, h, TRUE);
        break;
    case DRUCKGRAFIK_ONLINETRIGGER_OSZI:
        static_cast<CVELKView4*>(pView)->DrawOsziGrafik(*g, x, y, w, h, TRUE, TRUE);
        break;
    }
}

// Drawing for another measurement re-binds the view's graphics: bind them
// to the user's choice again.
void DruckGrafikZurueckHook(int nGrafik, CVELKDoc* pDoc)
{
    if (CVELKFormViewEx* pView = DruckAnsicht(nGrafik, pDoc))
        pView->GrafikenAuffrischen();
}

} // namespace

// The test record and the export sheet draw the views' graphics through these.
void InstallViewGrafikHooks()
{
    if (g_pfnDruckGrafik == NULL)
        g_pfnDruckGrafik = DruckGrafikHook;
    if (g_pfnDruckGrafikZurueck == NULL)
        g_pfnDruckGrafikZurueck = DruckGrafikZurueckHook;
    if (g_pfnExportVorschau == NULL)
        g_pfnExportVorschau = ExportVorschauHook;
    if (g_pfnExportGrafik == NULL)
        g_pfnExportGrafik = ExportGrafikHook;
    if (g_pfnExportOsziGrafikenAlleTeilnehmer == NULL)
        g_pfnExportOsziGrafikenAlleTeilnehmer = ExportOsziGrafikenAlleTeilnehmerHook;
}

/////////////////////////////////////////////////////////////////////////////
// All nodes

// Scale of the whole chart in a target: the width fits, or the height of all
// pages does, whichever is smaller.
static float BalkenFaktor(const CRect& rc, int nSeiten, float fBreite, float fHoehe)
{
    const float W = (float)rc.Width(), H = (float)rc.Height();
    return fHoehe / H / nSeiten > fBreite / W ? fBreite / W : fHoehe / H / nSeiten;
}

static CRect BalkenRechteck(const CRect& rc)
{
    return rc.IsRectEmpty() ? CRect(0, 0, CBalkenGrafik::BREITE, CBalkenGrafik::HOEHE) : rc;
}

float CVELKView2::GetBalkenGrafikBreite(float, float, float fBreite, float fHoehe)
{
    const CRect rc = BalkenRechteck(m_Balken.rc);
    return rc.Width() * BalkenFaktor(rc, Seiten(m_BalkenGrafik.GetAnzahl()), fBreite, fHoehe);
}

float CVELKView2::GetBalkenGrafikHoehe(float, float, float fBreite, float fHoehe)
{
    const CRect rc = BalkenRechteck(m_Balken.rc);
    const int nSeiten = Seiten(m_BalkenGrafik.GetAnzahl());
    return rc.Height() * BalkenFaktor(rc, nSeiten, fBreite, fHoehe) * nSeiten;
}

void CVELKView2::DrawBalkenGrafik(Graphics& g, const RectF& rcZiel)
{
    CVELKDoc* pDoc = GetVELKDoc();
    if (pDoc == NULL)
        return;
    const CRect rc = BalkenRechteck(m_Balken.rc);
    const int nErster = m_BalkenGrafik.GetErsterBalken();
    // Bound without the scroll bar while drawing other pages; the view's own
    // binding (scroll bar included) comes back at the end.
    m_BalkenGrafik.SetDaten(pDoc, rc, this, 1, 2, NULL, nErster);
    const int nSeiten = Seiten(m_BalkenGrafik.GetAnzahl());
    const float f = BalkenFaktor(rc, nSeiten, rcZiel.Width, rcZiel.Height);
    const GraphicsState st = g.Save();
    g.TranslateTransform(rcZiel.X, rcZiel.Y);
    g.ScaleTransform(f, f);
    for (int p = 0; p < nSeiten; p++) {
        if (nSeiten > 1)
            m_BalkenGrafik.SetDaten(pDoc, rc, this, 1, 2, NULL, p * BALKEN_PRO_SEITE);
        m_BalkenGrafik.Draw(g);
        g.TranslateTransform(0, (REAL)rc.Height());
    }
    g.Restore(st);
    m_BalkenGrafik.SetDaten(pDoc, m_Balken.rc, this, 1, 2, &m_sbBalken, nErster);
}

/////////////////////////////////////////////////////////////////////////////
// One node and online trigger

static void DrawOsziPanel(COsziGrafik& oszi, Graphics& g, float x, float y, float fBreite, BOOL bLogisch, BOOL bRahmen)
{
    const GraphicsState st = g.Save();
    g.TranslateTransform(x, y);
    g.ScaleTransform(fBreite / OSZI_BREITE, fBreite / OSZI_BREITE);
    oszi.Draw(g, TRUE, bLogisch, bRahmen);
    g.Restore(st);
}

void CVELKView3::DrawOsziGrafik(Graphics& g, float x, float y, float fBreite, float, BOOL bLogisch, BOOL bRahmen)
{
    SetOsziParameter();
    DrawOsziPanel(m_OsziGrafik, g, x, y, fBreite, bLogisch, bRahmen);
}

void CVELKView4::DrawOsziGrafik(Graphics& g, float x, float y, float fBreite, float, BOOL bLogisch, BOOL bRahmen)
{
    SetOsziParameter();
    DrawOsziPanel(m_OsziGrafik, g, x, y, fBreite, bLogisch, bRahmen);
}

void CVELKView4::DrawOnlineTriggerGrafik(Graphics& g, float x, float y, float fBreite, float, BOOL bRahmen)
{
    BindeGrafiken();
    const float W = m_Grafik.rc.IsRectEmpty() ? 640.0f : (float)m_Grafik.rc.Width();
    const GraphicsState st = g.Save();
    g.TranslateTransform(x, y);
    g.ScaleTransform(fBreite / W, fBreite / W);
    m_GrafikOT.Draw(g, TRUE, bRahmen);
    g.Restore(st);
}

/////////////////////////////////////////////////////////////////////////////
// Graphics export

BOOL CVELKView2::ExportGrafik(const CString& strDatei, CDC* pDC, CRect* pRect)
{
    BindeGrafiken(-1);
    const CRect rc = BalkenRechteck(m_Balken.rc);
    const int nSeiten = Seiten(m_BalkenGrafik.GetAnzahl());
    // At full size: the pages of the chart one below the other.
    return ExportiereBild(strDatei, pDC, pRect, rc.Width(), rc.Height() * nSeiten, [&](Graphics& g) {
        DrawBalkenGrafik(g, RectF(0, 0, (REAL)rc.Width(), (REAL)(rc.Height() * nSeiten)));
    });
}

BOOL CVELKView3::ExportGrafik(const CString& strDatei, CDC* pDC, CRect* pRect)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return FALSE;
    const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN e = pDaten->GetGrafikExportEinstellungen();
    const BOOL bLog = e.adw[0] != 0, bPhys = e.adw[1] != 0;
    SetOsziParameter();
    if (bLog && bPhys)
        return ExportiereBild(strDatei, pDC, pRect, 641, 235, [&](Graphics& g) {
            DrawOsziPanel(m_OsziGrafik, g, 0, 0, OSZI_BREITE, TRUE, TRUE);
            DrawOsziPanel(m_OsziGrafik, g, 0, 122, OSZI_BREITE, FALSE, TRUE);
        });
    return ExportiereBild(strDatei, pDC, pRect, 641, 113,
                          [&](Graphics& g) { DrawOsziPanel(m_OsziGrafik, g, 0, 0, OSZI_BREITE, bLog, bPhys); });
}

BOOL CVELKView3::ExportOsziGrafikenAlleTeilnehmer(const CString& strOrdner, const CString& strErweiterung)
{
    CVELKDoc* pDoc = GetVELKDoc();
    if (pDoc == NULL || pDoc->GetDocDaten() == NULL)
        return FALSE;
    CVELKDocDaten* pDaten = pDoc->GetDocDaten();
    CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
    // The names start with the document's file name, not its whole path (which
    // would name a folder inside the chosen one), and every failed file counts,
    // not only the last one.
    const CString strBasis =
        ExportDokumentName(pDoc) + ExportMessungsTeil(pDoc, (int)pDaten->GetMessungenListe()->GetAktuelleMessungID(3));
    BOOL bOK = TRUE;
    for (INT_PTR i = 0; i < pListe->GetSize(); i++) {
        pListe->SetSelIndex((int)i);
        CTeilnehmer* pTeilnehmer = pListe->GetTeilnehmer(i);
        if (pTeilnehmer == NULL || !pTeilnehmer->IsAktiv() || !pDoc->HasStoerabstandDatenEinTeilnehmer(TRUE))
            continue;
        CString strKnoten;
        strKnoten.Format(CStringEx(759), " - ", (LPCTSTR)pTeilnehmer->GetDisplayName(),
                         (LPCTSTR)pTeilnehmer->GetIDText());
        const CString strDatei =
            MakeGrafikPfad(strOrdner, strBasis + strKnoten + " - " + CString(CStringEx(742)), strErweiterung);
        if (!ExportGrafik(strDatei, NULL, NULL))
            bOK = FALSE;
    }
    pListe->SetSelIndex(0);
    return bOK;
}

BOOL CVELKView4::ExportGrafik(const CString& strDatei, CDC* pDC, CRect* pRect)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return FALSE;
    const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN e = pDaten->GetGrafikExportEinstellungen();
    const BOOL bOT = e.adw[2] != 0, bLog = e.adw[3] != 0, bPhys = e.adw[4] != 0;
    BindeGrafiken();
    const int W = m_Grafik.rc.IsRectEmpty() ? (int)OSZI_BREITE : m_Grafik.rc.Width();
    const int H = m_Grafik.rc.IsRectEmpty() ? COnlineTriggerGrafik::HOEHE : m_Grafik.rc.Height();
    const float f = W / OSZI_BREITE;
    if (bOT) {
        const int nPanels = (bLog ? 1 : 0) + (bPhys ? 1 : 0);
        if (nPanels == 0)
            return ExportiereBild(strDatei, pDC, pRect, W, H,
                                  [&](Graphics& g) { DrawOnlineTriggerGrafik(g, 0, 0, (float)W, (float)H, FALSE); });
        // The panels below the online-trigger graphic, scaled to its width.
        return ExportiereBild(strDatei, pDC, pRect, W + 1, H + (nPanels == 2 ? 231 : 116), [&](Graphics& g) {
            DrawOnlineTriggerGrafik(g, 0, 0, (float)W, (float)H, TRUE);
            float y = (float)(H + 10);
            if (bLog) {
                DrawOsziPanel(m_OsziGrafik, g, 0, y, (float)W, TRUE, TRUE);
                y += f * 122;
            }
            if (bPhys)
                DrawOsziPanel(m_OsziGrafik, g, 0, y, (float)W, FALSE, TRUE);
        });
    }
    if (bLog && bPhys)
        return ExportiereBild(strDatei, pDC, pRect, 641, 235, [&](Graphics& g) {
            DrawOsziPanel(m_OsziGrafik, g, 0, 0, OSZI_BREITE, TRUE, TRUE);
            DrawOsziPanel(m_OsziGrafik, g, 0, 122, OSZI_BREITE, FALSE, TRUE);
        });
    if (bLog || bPhys)
        return ExportiereBild(strDatei, pDC, pRect, 641, 113,
                              [&](Graphics& g) { DrawOsziPanel(m_OsziGrafik, g, 0, 0, OSZI_BREITE, bLog, !bLog); });
    // Nothing chosen: nothing to write.
    if (pRect != NULL)
        pRect->SetRectEmpty();
    return FALSE;
}
