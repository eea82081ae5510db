// The printed test record of a project document: the frame around the pages
// (paper check, fonts, page geometry, marks), the page composer with its
// section state machine, and the section painters. Driven by the platform's
// print loop or the toolkit's preview through the three print callbacks.
#pragma once

#include <afxwin.h>
#include "model/VELKDocDaten.h"

#include <gdiplus.h>

class CVELKDoc;
class CExtPPVW_HostWnd;
class CExtPPVW_Printable;
struct _STRUCT_VERDRAHTUNGSTEST_DATEN;

// Sections of the record in the composer's order (the state in which a
// section is due); PP_ENDE ends the record.
enum
{
    PP_CANTYPLOGO = 0,
    PP_ADRESSFELD,
    PP_KONTAKTDATEN,
    PP_TITEL,
    PP_SEGMENTUEBERSICHT,
    PP_ONLINEUEBERWACHUNGEN,
    PP_BEWERTUNG,
    PP_VERDRAHTUNGSTEST,
    PP_TEILNEHMERLISTE,
    PP_MESSUNGENLISTE,
    PP_QUALITAETSWERT,
    PP_STOERABSTAND,
    PP_ONLINETRIGGER,
    PP_BEMERKUNGEN,
    PP_UNTERSCHRIFTEN,
    PP_GRAFIK_QUALITAETSWERT,
    PP_GRAFIK_OSZI,
    PP_GRAFIK_ONLINETRIGGER,
    PP_ENDE,
};

// Indices of the print settings: section switches 0..15, availability flags 16..25.
enum
{
    DRUCK_ADRESSFELD = 0,
    DRUCK_KONTAKTDATEN = 1,
    DRUCK_SEGMENT = 2,
    DRUCK_ONLINEUEBERWACHUNG = 3,
    DRUCK_BEWERTUNG = 4,
    DRUCK_VERDRAHTUNGSTEST = 5,
    DRUCK_TEILNEHMERLISTE = 6,
    DRUCK_MESSUNGENLISTE = 7,
    DRUCK_QUALITAETSWERT = 8,
    DRUCK_STOERABSTAND = 9,
    DRUCK_ONLINETRIGGER = 10,
    DRUCK_BEMERKUNGEN = 11,
    DRUCK_UNTERSCHRIFTEN = 12,
    DRUCK_GRAFIK_QUALITAETSWERT = 13,
    DRUCK_GRAFIK_OSZI = 14,
    DRUCK_GRAFIK_ONLINETRIGGER = 15,
    DRUCK_SCHALTER = 16,
};

// The view graphics of the record's appendix, drawn by g_pfnDruckGrafik.
enum
{
    DRUCKGRAFIK_BALKEN,               // bar chart of all nodes (view index 1)
    DRUCKGRAFIK_OSZI_LOGISCH,         // oscilloscope, logical signal (view index 3)
    DRUCKGRAFIK_OSZI_PHYSIKALISCH,    // oscilloscope, physical signal (view index 3)
    DRUCKGRAFIK_ONLINETRIGGER,        // online-trigger graphic (view index 4)
    DRUCKGRAFIK_ONLINETRIGGER_OSZI,   // online trigger's oscilloscope (view index 4)
};

// Draws a view's graphic with the page's graphics into a rectangle of the page
// (device units), for the measurement and node the document selects for that
// view. Installed by the program, which owns the views; NULL leaves the
// rectangle empty (the section still prints its title and rows).
extern void (*g_pfnDruckGrafik)(Gdiplus::Graphics* g, int nGrafik, const CRect& rect, CVELKDoc* pDoc);
// Called when the section has put the user's selection back: the view drawn
// for nGrafik shows the user's measurement again. NULL: nothing.
extern void (*g_pfnDruckGrafikZurueck)(int nGrafik, CVELKDoc* pDoc);

// Selects a measurement (and a node, when not negative) for a view index
// while a graphic of that view is drawn for the record or the export, and
// puts the user's choice back.
class CDruckAuswahl
{
public:
    CDruckAuswahl(CVELKDocDaten* pDaten, int nAnsicht, int nMessungID, int nTeilnehmer);
    ~CDruckAuswahl();
    CDruckAuswahl(const CDruckAuswahl&) = delete;
    CDruckAuswahl& operator=(const CDruckAuswahl&) = delete;

private:
    CVELKDocDaten* m_pDaten;
    int m_nAnsicht;
    DWORD m_dwMessung;
    int m_nSel;
};

// The tester's contact text of the running program's options by its option
// name ("Contact_Name" ...). Installed by the application; NULL: the profile
// section "Options".
extern CString (*g_pfnKontaktText)(LPCTSTR pszName);
// The contact text through that hook, else from the profile.
CString KontaktText(LPCTSTR pszName);


// The record is drawn here and not by the project document: its sections
// draw with the views' graphics and the wiring test's cable graphic, which
// lie above the document's library. The names of the document's print
// members are kept.
class CPruefprotokoll
{
public:
    explicit CPruefprotokoll(CVELKDoc* pDoc);
    virtual ~CPruefprotokoll();

    // The record of the document's print job under way, NULL without one.
    static CPruefprotokoll* GetDruckauftrag(CVELKDoc* pDoc);
    // The same, made for a new job when there is none: the document owns it
    // and its EndPrinting frees it (CVELKDoc::EndPrinting, also when the
    // document goes while the job is still under way).
    static CPruefprotokoll* BeginneDruckauftrag(CVELKDoc* pDoc);

    // Print callbacks. BeginPrinting checks the paper (message 223 and FALSE
    // when it is smaller than A4 portrait) and creates the fonts, brushes and
    // pen; the first PrintPruefprotokoll of a job counts the pages.
    BOOL BeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // hDrucker: the printer whose units pDC uses (the preview draws on the
    // screen in printer units); NULL takes pDC's own attribute context.
    void PrintPruefprotokoll(CDC* pDC, CPrintInfo* pInfo, HDC hDrucker = NULL);
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The page for a printable of the toolkit: in its preview the page is
    // drawn on the screen in the units of the preview's printer, which gives
    // the resolution and measures the texts, so both paginate alike.
    void DruckeSeite(CDC* pDC, CPrintInfo* pInfo, CExtPPVW_Printable* pPrintable);

    // Shows the paper message; a test replaces it.
    virtual void MeldePapierformat();
    // The preview's layout of one or two pages and its zoom, set when the
    // pages have been counted; NULL: printing, no preview.
    virtual CExtPPVW_HostWnd* GetVorschauHost() { return m_pVorschauHost; }
    void SetVorschauHost(CExtPPVW_HostWnd* pHost) { m_pVorschauHost = pHost; }

    WORD GetSeitenzahl() const { return m_wDruckSeiten; }
    BOOL HasRessourcen() const { return m_DruckLayout.bDruckObjekte; }

    // Geometry in device units of the printer (valid inside a callback).
    int HmmToDevX(int hmm) const;
    int HmmToDevY(int hmm) const;
    int PageX(int hmm) const { return m_DruckLayout.rectInhalt.left + HmmToDevX(hmm); }
    int PageXFromRight(int hmm) const { return m_DruckLayout.rectInhalt.right - HmmToDevX(hmm); }
    int PageY(int hmm) const { return m_DruckLayout.rectInhalt.top + HmmToDevY(hmm); }
    const CRect& GetInhalt() const { return m_DruckLayout.rectInhalt; }
    const CRect& GetKopfzeile() const { return m_DruckLayout.rectKopfzeile; }
    const CRect& GetFusszeile() const { return m_DruckLayout.rectFusszeile; }

    // The paper test of the record: at least 200 mm x 270 mm and not landscape.
    static BOOL IsPapierformatOK(int nBreiteHmm, int nHoeheHmm);
    // The version line of the page margin from the product version text and
    // the tester's serial, firmware and FPGA words.
    static CString FormatVersionszeile(const CString& strProduktversion, WORD wSerie, WORD wFirmware, WORD wFPGA);
    // Where a logo of w x h goes in the header rectangle: scaled to touch its
    // height or width, aspect kept, at the top right.
    static CRect LogoRechteck(const CRect& rectKopf, int w, int h);

    // Page geometry in device units, relative to the printable area.
    struct _STRUCT_DRUCKLAYOUT
    {
        BOOL bDruckObjekte = FALSE; // fonts, brushes and pen exist
        CPoint ptFalzmarke[3];
        CPoint ptLochmarke[2];
        CRect rectKopfzeile;
        CRect rectFusszeile;
        CRect rectInhalt;
        // Font size in device units: LOGPIXELSY x points / 72, not rounded.
        static float PointsToPixelsY(CDC* pDC, double points);
    };

protected:
    void InitDruckLayout(CDC* pDC, CPrintInfo* pInfo);
    void FreeRessourcen();
    // Lays out one page; outside the clip of the invisible passes it draws.
    void ComposePruefprotokollSeite(Gdiplus::Graphics* g, CPrintInfo* pInfo, CDC* pDC);
    BOOL IsSchalter(int nSchalter) const;

    // Every text of the record goes through DrawDruckText; a test records
    // the texts with their formats.
    virtual Gdiplus::Status DrawDruckText(Gdiplus::Graphics* g, const CString& str, const Gdiplus::Font* font,
                                          const Gdiplus::RectF& rect, const Gdiplus::StringFormat* format);
    void DrawLinie(Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2, Gdiplus::REAL y2);
    // The grey bar with its title; sets the line alignment centre and the
    // alignment near on the section's format, which the section goes on with.
    void DrawTitelBalken(Gdiplus::Graphics* g, const CString& strTitel, Gdiplus::StringFormat& format);
    // A label of nLabelBreite (1/100 mm) at PageX(nLabelX) and its value from
    // fWertX to the content's right edge, one row high at the position.
    void DrawZeile(Gdiplus::Graphics* g, const Gdiplus::StringFormat& format, int nLabelX, int nLabelBreite,
                   const CString& strLabel, const Gdiplus::Font* pLabelFont, Gdiplus::REAL fWertX,
                   const CString& strWert);
    void DrawMessungZeile(Gdiplus::Graphics* g, const Gdiplus::StringFormat& format);
    BOOL Passt(int nHoehe) const { return m_DruckLayout.rectInhalt.bottom - HmmToDevY(1200) > m_fDruckPosY + nHoehe; }
    void Umbruch(int nAbschnitt, int nFortsetzung, BOOL bHinweis);
    int SucheAktiven(int nAb) const;
    // Moves the row cells one row down; when another row follows and would
    // not fit, breaks the page (resuming at nFortsetzung) and returns TRUE.
    BOOL NaechsteZeile(Gdiplus::RectF* aZellen, int nZellen, BOOL bWeitere, int nAbschnitt, int nFortsetzung);
    // After the last row of a table: the position 4 mm below the row after it.
    void TabellenEnde(const Gdiplus::RectF& rectErste);

    void DrawFalzmarken(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawKopfFusszeile(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawVersionszeile(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawCanTypLogo(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    // The icon of a measurement kind from the program's image list.
    void DrawMessartIcon(Gdiplus::Graphics* g, int nArt, const Gdiplus::RectF& rect);
    void DrawAdressfeld(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawKontaktdaten(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawPruefungsergebnisseTitel(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawSegmentuebersicht(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawOnlineueberwachungen(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawAutomatischeBewertung(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawVerdrahtungstest(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawTeilnehmerliste(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawMessungenliste(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawQualitaetswertTabelle(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawStoerabstandTabelle(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    // Both tables of values per node: quality value, or signal/noise margin and edges.
    void DrawWerteTabelle(Gdiplus::Graphics* g, BOOL bStoerabstand);
    void DrawOnlineTrigger(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawBemerkungen(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawUnterschriften(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawGrafikQualitaetswert(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawGrafikOszi(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    void DrawGrafikOnlineTrigger(Gdiplus::Graphics* g, CPrintInfo* pInfo);
    // The rectangle from PageX(400) at the position to the page's right and
    // down to 4 mm above the content bottom.
    CRect GrafikRechteck() const;
    void DrawGrafik(Gdiplus::Graphics* g, int nGrafik);
    void GrafikZurueck(int nGrafik);

    CVELKDoc* m_pDoc;
    CVELKDocDaten* m_pDaten;
    CDC* m_pDC;
    Gdiplus::Graphics* m_pGraphics; // of the current print callback
    HDC m_hDrucker;                 // resolution and paper
    BOOL m_bUnsichtbar = FALSE;     // counting and replaying pages
    CExtPPVW_HostWnd* m_pVorschauHost = NULL;
    _STRUCT_DRUCKEINSTELLUNGEN m_Einstellungen;

    _STRUCT_DRUCKLAYOUT m_DruckLayout;
    double m_dSkalierungX;
    double m_dSkalierungY;
    float m_fUnterlaenge;

    Gdiplus::Font* m_pFont6 = NULL;
    Gdiplus::Font* m_pFont6FettKursiv = NULL;
    Gdiplus::Font* m_pFont8 = NULL;
    Gdiplus::Font* m_pFont9 = NULL;
    Gdiplus::Font* m_pFont9Fett = NULL;
    Gdiplus::Font* m_pFont9Kursiv = NULL;
    Gdiplus::Font* m_pFont9FettKursiv = NULL;
    Gdiplus::Font* m_pFont11Fett = NULL;
    Gdiplus::Font* m_pFont11Kursiv = NULL;
    Gdiplus::Font* m_pFont12Fett = NULL;
    Gdiplus::Font* m_pFont16Fett = NULL;
    Gdiplus::SolidBrush* m_pBrushSchwarz = NULL;
    Gdiplus::SolidBrush* m_pBrushGrau = NULL;
    Gdiplus::Pen* m_pPenSchwarz = NULL;

    int m_nDruckAbschnitt;
    float m_fDruckPosY;
    int m_nDruckFortsetzung;
    int m_nDruckFortsetzung2;
    WORD m_wDruckSeiten;
    BOOL m_bDruckWeitereSeiten;
    BOOL m_bDruckFortsetzungsHinweis;
};

// Fills the availability flags 16..25 of the settings from the document's
// data and clears each section switch whose data is missing (what the
// settings dialog does for its working copy).
void PruefprotokollVerfuegbarkeit(CVELKDoc* pDoc, _STRUCT_DRUCKEINSTELLUNGEN& einstellungen);
