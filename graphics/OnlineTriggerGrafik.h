// Time chart of an online-trigger recording: eight trigger channels as
// strips of error intervals, the summary of the visible channels, the
// telegram traffic, a clock-time axis, "T" marks and limit and value texts.
// No window of its own; the owner view forwards mouse and scroll messages and
// caches the picture until WM_USER_ONLINETRIGGERGRAFIK_INVALIDATE.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <objidl.h>
#include <gdiplus.h>
#include "base/StringEx.h"
#include "records/MessTypes.h"
#include "widgets/GdiPlusBitmap.h"

class CVELKDoc;
class CMessObjektOnlinetrigger;

#define OT_KANAELE 10
#define OT_BALKEN 500
#define OT_MARKEN 500

// Bar colours of the eight trigger channels (opaque), filled before any window exists.
extern const Gdiplus::Color g_aOnlineTriggerKanalFarben[8];

struct _STRUCT_KANALANZEIGE
{
    int bEingeschaltet;
    int bGetriggert;
    int bAlarm;
    int bSichtbar;
    WORD wBalken;
    Gdiplus::RectF aBalken[OT_BALKEN];
    Gdiplus::RectF rcStreifen;
    Gdiplus::RectF rcGrenzwert;
    Gdiplus::RectF rcTrigger;
    Gdiplus::RectF rcWert;
    CStringEx strGrenzwert;
    CStringEx strAktuell;
    CStringEx strBest;
    CStringEx strSchlechtest;
    Gdiplus::ARGB crBalken;
    Gdiplus::ARGB crHintergrund;
};

struct _STRUCT_ZEITMARKE
{
    float x;
    int bText;
    char szText[101];
};

struct STRUCT_ZEITMARKEN
{
    WORD wAnzahl;
    _STRUCT_ZEITMARKE aMarke[OT_MARKEN];
};

class COnlineTriggerGrafik
{
public:
    COnlineTriggerGrafik();
    virtual ~COnlineTriggerGrafik();

    static const int BREITE = 600;
    static const int HOEHE = 256;

    void SetParameter(CVELKDoc* pDoc, int nLeft, int nTop, int nRight, int nBottom, CWnd* pOwner, int nAnsicht,
                      CScrollBar* pScrollBar, BOOL bVonScroll = FALSE);
    void Draw(Gdiplus::Graphics& g, BOOL bExport = FALSE, BOOL bRahmen = FALSE);
    void OnMouseMessage(const MSG* pMsg);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void UpdateColors();
    static void BuildSummenkanal(CVELKDoc* pDoc, int nAnsicht = 4);
    // The summary list of the visible channels' lists (pairs start, end).
    static void MergeKanaele(const CDWordArray* apListen[], const BOOL abSichtbar[], int nKanaele,
                             CDWordArray& ergebnis);

    int GetAnzeigeModus() const { return m_nAnzeigeModus; }
    int GetScrollPos() const { return m_nScroll; }
    int GetCursorX() const { return m_nCursorX; }
    const _STRUCT_KANALANZEIGE& GetKanal(int i) const { return m_aKanal[i]; }
    const STRUCT_ZEITMARKEN& GetZeitmarken(int nListe) const { return m_aMarken[nListe]; }
    // The tool tip control that holds the owner's tool nTool over the value
    // column; the graphic sets its text for the display mode. NULL: none.
    void SetToolTip(CToolTipCtrl* pToolTip, UINT_PTR nTool)
    {
        m_pToolTip = pToolTip;
        m_nTool = nTool;
    }

private:
    void FillKanal(int nKanal, const void* pKanal, float y, float h, double dProPixel, int nOffset);
    void SetZeitachse();
    // The time of the slot before the first tick (m_llUrsprung, ms) from the
    // start and the major tick step (slots).
    void BerechneZeitursprung(int nHauptSchritt);
    void BerechneZeitmarken(int nListe, int nSchritt);
    // A band brush: a path gradient over the six points of the rectangle's
    // corners and its sides at fProzent of its height, the colour at the
    // corners, 40 lighter at the band and the centre. The caller deletes it.
    static Gdiplus::PathGradientBrush* CreateBandBrush(const Gdiplus::RectF& rc, const Gdiplus::Color& c,
                                                       Gdiplus::REAL fProzent);
    void UpdateScrollbar();
    void UpdateAnzeigeTooltip();
    void DrawHintergrund(Gdiplus::Graphics& g);
    void DrawKanal(Gdiplus::Graphics& g, const _STRUCT_KANALANZEIGE& k, BOOL bBand, BOOL bTexte);
    void DrawZeitachse(Gdiplus::Graphics& g);
    void DrawUebersichtFenster(Gdiplus::Graphics& g);
    void DrawTriggerZeichen(Gdiplus::Graphics& g);
    void Invalidate(BOOL bPost);
    CMessObjektOnlinetrigger* GetObjekt() const;

    _STRUCT_KANALANZEIGE* m_aKanal;
    STRUCT_ZEITMARKEN* m_aMarken; // minor, medium, major
    int m_nCursorX;
    int m_nAnzeigeModus;
    Gdiplus::RectF m_rcModus;
    CVELKDoc* m_pDoc;
    CWnd* m_pOwner;
    CRect m_rc;
    CScrollBar* m_pScrollBar;
    int m_nAnsicht;
    int m_nScroll;
    int m_nSlots;
    WORD m_wAufloesung;
    CString m_strAufloesung;
    _STRUCT_ZEITSTEMPEL m_Start;
    LONGLONG m_llUrsprung;
    double m_dProPixel;
    int m_bAnpassen;
    float m_fDatenEnde;
    Gdiplus::RectF m_rcLinks;
    Gdiplus::RectF m_rcFenster;
    Gdiplus::RectF m_rcRechts;
    CGdiPlusBitmapResource m_aIcon[3];
    CToolTipCtrl* m_pToolTip;
    UINT_PTR m_nTool;
};
