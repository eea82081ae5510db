// Oscilloscope picture of one captured CAN frame: 10240 samples, scrollable
// and zoomable, "log." (bit stream with decoded fields) or "phys." (grid,
// scales, right-drag measuring), and the draggable pre-trigger marker. No
// window of its own: the owner view forwards mouse messages, draws it into a
// Graphics and caches the picture until WM_USER_OSZIGRAFIK_INVALIDATE.
#pragma once

#include <afxwin.h>
#include <vector>
#include <objidl.h>
#include <gdiplus.h>
#include "base/StringEx.h"
#include "widgets/GdiPlusBitmap.h"

class CVELKDoc;
class CCANDaten;

#define OSZI_SAMPLES 10240
#define OSZI_STUFFBITS 30
#define OSZI_FELDER 19

struct _STRUCT_FELDANZEIGE
{
    int bValid;
    Gdiplus::ARGB crFarbe;
    Gdiplus::RectF rcFeld;
    Gdiplus::RectF rcHintergrund;
    CStringEx strName;
    CStringEx strText;
};

class COsziGrafik
{
public:
    enum
    {
        ZUSTAND_LEER = 0,
        ZUSTAND_TIMEOUT = 1,
        ZUSTAND_FRAME = 2,
        ZUSTAND_MARKE = 3
    };
    enum
    {
        MODUS_LOGISCH = 0,
        MODUS_PHYSIKALISCH = 1
    };

    COsziGrafik();
    virtual ~COsziGrafik();

    // Size of the whole picture on screen.
    static const int BREITE = 769;
    static const int HOEHE = 143;

    // pDaten: the captured frame, pabPegel: the first 10 bytes of the
    // measurement status record (levels); either may be NULL.
    void SetParameter(CVELKDoc* pDoc, int nLeft, int nTop, int nRight, int nBottom, CWnd* pOwner, int nZustand,
                      short nVorlauf, const CCANDaten* pDaten, const BYTE* pabPegel);
    void SetDaten(const CCANDaten* pDaten, const BYTE* pabPegel);
    // bExport 0: the whole picture; 1: one panel (bLogisch) for export,
    // with a grey frame when bRahmen.
    void Draw(Gdiplus::Graphics& g, BOOL bExport = FALSE, BOOL bLogisch = TRUE, BOOL bRahmen = FALSE);
    void OnMouseMessage(const MSG* pMsg);
    void ZoomIn();
    void ZoomOut();
    // Loads the pictures anew (the constructor loads them; after a system
    // colour change the owner calls it).
    void LoadBitmaps();
    // Whether all twelve pictures are loaded.
    BOOL HasBitmaps() const;

    int GetZoom() const { return m_nZoom; }
    int GetScrollPos() const { return m_nScroll; }
    int GetModus() const { return m_nModus; }
    void SetModus(int nModus);
    int GetZustand() const { return m_nZustand; }
    short GetVorlauf() const { return m_nVorlauf; }
    int GetMarkeX() const { return m_nMarkeX; }
    int GetPunktAnzahl() const { return m_wPunkte; }
    CString GetSkalaText() const;
    CString GetMessText(int dx, int dy) const;

private:
    void ClampScrollPos();
    void Punkte();
    void DrawLogisch(Gdiplus::Graphics& g);
    void DrawPhysikalisch(Gdiplus::Graphics& g);
    void DrawMarke(Gdiplus::Graphics& g, int nPos, BOOL bMarker);
    void DrawScrollbar(Gdiplus::Graphics& g);
    void DrawMessrahmen(Gdiplus::Graphics& g);
    void DrawTimeout(Gdiplus::Graphics& g);
    void Invalidate();
    float SampleX(int p) const;
    float PegelY(int nPegel) const;

    int m_nZoom;
    int m_nScroll;
    int m_bThumbHover;
    int m_bThumbDrag;
    int m_nThumbOffset;
    CRect m_rcThumb;
    CRect m_rcTrack;
    short m_nTrigger;
    short m_nVorlauf;
    int m_nMarkeX;
    CRect m_rcMarke;
    int m_bMarkeHover;
    int m_bMarkeDrag;
    int m_nMarkeOffset;
    int m_bMessen;
    CPoint m_ptMessStart;
    int m_anMessRahmen[4];
    int m_nModus;
    int m_nZustand;
    int m_bOhneAnzeige;
    int m_bFeldHover;
    WORD m_wPunkte;
    Gdiplus::PointF* m_pA;
    Gdiplus::PointF* m_pB;
    BYTE m_bStuffbits;
    Gdiplus::RectF m_aStuff[OSZI_STUFFBITS];
    float m_afPegelY[4]; // level bytes 4..7
    Gdiplus::RectF m_rcFenster;
    _STRUCT_FELDANZEIGE m_aFeld[OSZI_FELDER];
    BOOL m_abFeldSichtbar[OSZI_FELDER];
    CRect m_rcZoomOut;
    int m_nZoomOut;
    CRect m_rcZoomIn;
    int m_nZoomIn;
    CRect m_rcLog;
    int m_nLog;
    CRect m_rcPhys;
    int m_nPhys;
    int m_bLogSel;
    int m_bPhysSel;
    CStringEx m_strTimeout;
    CWnd* m_pOwner;
    CRect m_rc;
    int m_nCanTyp;
    CGdiPlusBitmapResource m_aBild[12];
    UINT m_nBaudrate;
    int m_bExport;
    double m_dLaufzeit;
    const CCANDaten* m_pDaten;
    const BYTE* m_pabPegel;
    BYTE m_abPegel[10];
    BOOL m_bTooltip;
};
