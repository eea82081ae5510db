// Bar chart of the quality values of all active nodes, 24 per page, with the
// draggable critical-value line; the all-nodes view owns one.
#pragma once

#include <afxwin.h>
#include <objidl.h>
#include <gdiplus.h>
#include <map>
#include <memory>
#include "base/StringEx.h"

class CVELKDoc;
class CGrafikFont;

#define BALKEN_PRO_SEITE 24

struct _STRUCT_BALKEN
{
    BOOL bSelektiert;
    BOOL bKritisch;
    int nZustand; // 0 no value, 1 time-out, 2 bar
    CStringEx strText;
    Gdiplus::RectF rcText;
    Gdiplus::Rect rcBalken;
    Gdiplus::Rect rcSchatten;
    Gdiplus::ARGB crLinks;
    Gdiplus::ARGB crRechts;
    BOOL bBereich;
    Gdiplus::Rect rcBereich;
    RECT rcHit;
};

class CBalkenGrafik
{
public:
    CBalkenGrafik();
    virtual ~CBalkenGrafik();

    static const int BREITE = 770;
    static const int HOEHE = 300;

    void SetDaten(CVELKDoc* pDoc, RECT rc, CWnd* pView, int nAnsicht, int nVergleichAnsicht, CScrollBar* pScrollBar,
                  int nErster = -1);
    void Draw(Gdiplus::Graphics& g);
    // Draw in two parts: the frame with its scale, arrows and texts, the same
    // for the same GetRahmenSchluessel, then the rest, on the state the frame
    // leaves.
    void DrawRahmenTeil(Gdiplus::Graphics& g);
    void DrawInhalt(Gdiplus::Graphics& g);
    CString GetRahmenSchluessel() const;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnMouse(UINT nFlags, int x, int y);
    void InitFarben();

    int GetAnzahl() const { return m_nAktivAnzahl; }
    int GetStartIndex() const { return m_nErster; }
    int GetErsterBalken() const { return m_nErster; }
    int GetBalkenAnzahl() const { return m_nBalken; }
    const _STRUCT_BALKEN& GetBalken(int k, BOOL bVergleich = FALSE) const
    {
        return bVergleich ? m_aVergleich[k] : m_aHaupt[k];
    }
    float GetGrenzwertY() const { return m_fGrenzwertY; }
    BOOL IsGrenzwertDrag() const { return m_bGrenzwertDrag; }

    BOOL m_bBlinken;

private:
    void FillBalken(_STRUCT_BALKEN* pBalken, int nAnsicht, int nModus);
    void UpdateScrollBar();
    void DrawRahmen(Gdiplus::Graphics& g);
    void DrawAlleBalken(Gdiplus::Graphics& g);
    void DrawBalken(Gdiplus::Graphics& g, _STRUCT_BALKEN& b, int k, const CGrafikFont& font, const CGrafikFont& fett);
    void DrawMessMarker(Gdiplus::Graphics& g);
    void DrawGrenzwertLinie(Gdiplus::Graphics& g);
    BOOL IsCAN() const;
    // The chart's fonts, made on first use and kept.
    const CGrafikFont& Schrift();
    const CGrafikFont& FetteSchrift();
    // MeasureGrafikText in the regular font, kept per text and state of the graphics.
    Gdiplus::RectF MissText(Gdiplus::Graphics& g, const CString& str);

    _STRUCT_BALKEN m_aHaupt[BALKEN_PRO_SEITE];
    _STRUCT_BALKEN m_aVergleich[BALKEN_PRO_SEITE];
    RECT m_rcGrenzwertHit;
    RECT m_rcGriffHit;
    BOOL m_bUeberGrenzwert;
    BOOL m_bGrenzwertDrag;
    BOOL m_bVergleich;
    int m_nBalken;
    Gdiplus::ARGB m_crSchatten;
    Gdiplus::ARGB m_crHell;
    Gdiplus::ARGB m_crDunkel;
    BOOL m_bGrenzwert;
    float m_fGrenzwertY;
    RECT m_rc;
    int m_nAktivAnzahl;
    int m_nErster;
    CWnd* m_pView;
    CVELKDoc* m_pDoc;
    CScrollBar* m_pScrollBar;
    int m_nAnsicht;
    int m_nVergleichAnsicht;
    std::unique_ptr<CGrafikFont> m_pSchrift;
    std::unique_ptr<CGrafikFont> m_pFett;
    std::map<CString, Gdiplus::RectF> m_mapMass;
    Gdiplus::REAL m_afMassZustand[11];
};
