// The printed test record of a project document: the frame around the pages
// (paper check, fonts, page geometry, marks), the page composer with its
// section state machine, and the section painters. Driven by the platform's
// print loop or the toolkit's preview through the three print callbacks.
#pragma once

#include <afxwin.h>
#include "model/VELKDocDaten.h"

class CVELKDoc;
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

// Draws a graphic of a measurement view into a rectangle of the page (device
// units of the print DC): nGrafik is the section (PP_GRAFIK_QUALITAETSWERT,
// PP_GRAFIK_OSZI with nTeilnehmer, PP_GRAFIK_ONLINETRIGGER), for measurement
// nMessungID. Installed by the program, which owns the views; NULL leaves the
// rectangle empty (the section still prints its title and rows).
extern void (*g_pfnDruckGrafik)(CDC* pDC, int nGrafik, const CRect& rect, CVELKDoc* pDoc, int nMessungID,
                                int nTeilnehmer);

// Shows (TRUE) or hides (FALSE) the logo picture of the main frame, which is
// hidden while a record is printed. Installed by the main frame when it has
// a logo; NULL: there is no logo to hide.
extern void (*g_pfnRahmenLogoZeigen)(BOOL bZeigen);

class CPruefprotokoll
{
public:
    explicit CPruefprotokoll(CVELKDoc* pDoc);
    virtual ~CPruefprotokoll();

    // Print callbacks. BeginPrinting checks the paper (message 223 and FALSE
    // when it is smaller than A4 portrait), creates the fonts and counts the
    // pages, so the page range of pInfo is known before the first page.
    BOOL BeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // hDrucker: the printer whose units pDC uses (the preview draws on the
    // screen in printer units); NULL takes pDC's own attribute context.
    void PrintPruefprotokoll(CDC* pDC, CPrintInfo* pInfo, HDC hDrucker = NULL);
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo);

    // Shows the paper message; a test replaces it.
    virtual void MeldePapierformat();

    WORD GetSeitenzahl() const { return m_wDruckSeiten; }
    BOOL HasRessourcen() const { return m_bDruckObjekte; }

    // Geometry in device units of the printer (valid inside a callback).
    int HmmToDevX(int hmm) const;
    int HmmToDevY(int hmm) const;
    int PageX(int hmm) const { return m_rectInhalt.left + HmmToDevX(hmm); }
    int PageXFromRight(int hmm) const { return m_rectInhalt.right - HmmToDevX(hmm); }
    int PageY(int hmm) const { return m_rectInhalt.top + HmmToDevY(hmm); }
    const CRect& GetInhalt() const { return m_rectInhalt; }
    const CRect& GetKopfzeile() const { return m_rectKopfzeile; }
    const CRect& GetFusszeile() const { return m_rectFusszeile; }

    // The paper test of the record: at least 200 mm x 270 mm and not landscape.
    static BOOL IsPapierformatOK(int nBreiteHmm, int nHoeheHmm);
    // The version line of the page margin from the product version text and
    // the tester's serial, firmware and FPGA words.
    static CString FormatVersionszeile(const CString& strProduktversion, WORD wSerie, WORD wFirmware, WORD wFPGA);
    // Where a logo of w x h goes in the header rectangle: scaled to touch its
    // height or width, aspect kept, at the top right.
    static CRect LogoRechteck(const CRect& rectKopf, int w, int h);

protected:
    enum
    {
        F6,
        F6FK,
        F8,
        F9,
        F9F,
        F9K,
        F9FK,
        F11F,
        F11K,
        F12F,
        F16F,
        FONTS
    };

    void InitDruckLayout(CDC* pDC, CPrintInfo* pInfo);
    void CreateRessourcen(CDC* pDC);
    void FreeRessourcen();
    // Lays out one page; drawing happens only when m_bSichtbar.
    void ComposePruefprotokollSeite(CDC* pDC, CPrintInfo* pInfo);
    BOOL IsSchalter(int nSchalter) const;

    // Output; every text of the record goes through DrawDruckText.
    void DrawDruckText(const CString& str, int nFont, const CRect& rect, UINT nFormat);
    void DrawLinie(int x1, int y1, int x2, int y2);
    void DrawTitelBalken(const CString& strTitel);
    void DrawZeile(int nLabelX, int nLabelBreite, const CString& strLabel, int nWertX, const CString& strWert,
                   int nLabelFont = F9FK);
    void DrawMessungZeile();
    BOOL Passt(int nHoehe) const { return m_rectInhalt.bottom - HmmToDevY(1200) > m_nPosY + nHoehe; }
    void Umbruch(int nAbschnitt, int nFortsetzung, BOOL bHinweis);
    int SucheAktiven(int nAb) const;
    // Moves the row cells one row down; when another row follows and would
    // not fit, breaks the page (resuming at nFortsetzung) and returns TRUE.
    BOOL NaechsteZeile(CRect* aZellen, int nZellen, BOOL bWeitere, int nAbschnitt, int nFortsetzung);
    // After the last row of a table: the position 4 mm below the row after it.
    void TabellenEnde(const CRect& rectErste);

    void DrawFalzmarken();
    void DrawKopfFusszeile(CPrintInfo* pInfo);
    void DrawVersionszeile();
    void DrawCanTypLogo();
    // Stretches the picture into rect of the page (smoothed).
    void DrawBild(HBITMAP hBitmap, const CRect& rect);
    // The icon of a measurement kind from the program's image list.
    void DrawMessartIcon(int nArt, const CRect& rect);
    void DrawAdressfeld();
    void DrawKontaktdaten();
    void DrawPruefungsergebnisseTitel();
    void DrawSegmentuebersicht();
    void DrawOnlineueberwachungen();
    void DrawAutomatischeBewertung();
    void DrawVerdrahtungstest();
    void DrawKabelGrafik(const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten, const CRect& rect);
    void DrawTeilnehmerliste();
    void DrawMessungenliste();
    void DrawQualitaetswertTabelle();
    void DrawStoerabstandTabelle();
    void DrawOnlineTrigger();
    void DrawBemerkungen();
    void DrawUnterschriften();
    void DrawGrafikQualitaetswert();
    void DrawGrafikOszi();
    void DrawGrafikOnlineTrigger();
    void DrawGrafik(int nGrafik, const CRect& rect, int nTeilnehmer);

    CVELKDoc* m_pDoc;
    CVELKDocDaten* m_pDaten;
    CDC* m_pDC;
    HDC m_hDrucker; // resolution, paper and text measurement
    BOOL m_bSichtbar;
    _STRUCT_DRUCKEINSTELLUNGEN m_Einstellungen;

    double m_dSkalierungX;
    double m_dSkalierungY;
    CRect m_rectKopfzeile;
    CRect m_rectFusszeile;
    CRect m_rectInhalt;
    CPoint m_ptFalzmarke[3];
    CPoint m_ptLochmarke[2];

    BOOL m_bDruckObjekte;
    CFont m_aFont[FONTS];
    CPen m_PenSchwarz;
    CBrush m_BrushGrau;

    int m_nDruckAbschnitt;
    int m_nPosY;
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
