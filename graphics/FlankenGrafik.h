// Rising and falling edge of the selected node on two small screens: the
// idealised signal, the min..max envelope, the forbidden zones outside the
// critical edge times (draggable) and the current edge as a glowing bar.
#pragma once

#include <afxwin.h>
#include <objidl.h>
#include <gdiplus.h>
#include "widgets/GdiPlusBitmap.h"

class CVELKDoc;

struct STRUCT_FLANKE
{
    int nMin, nAktuell, nMax;
    BYTE bMin, bAktuell, bMax;
    BYTE bKritisch;
    Gdiplus::PointF aSpur[65][4]; // scale 1.25
    Gdiplus::PointF aZone[65][4]; // scale 1.0
    Gdiplus::RectF rcLinks, rcRechts;
    Gdiplus::GraphicsPath* pHuelle;
    Gdiplus::GraphicsPath* pAnzeige;
    Gdiplus::Brush* pAnzeigeBrush;
    Gdiplus::ARGB crSpur;
};

class CFlankenGrafik
{
public:
    CFlankenGrafik();
    virtual ~CFlankenGrafik();

    static const int BREITE = 381;
    static const int HOEHE = 132;

    void LoadBild();
    void SetDaten(CVELKDoc* pDoc, RECT rc, CWnd* pView, int nAnsicht);
    void Draw(Gdiplus::Graphics& g);
    void InitFarben() { LoadBild(); }
    void OnMouseMessage(const MSG* pMsg);
    void OnMessage(const MSG* pMsg) { OnMouseMessage(pMsg); }

    const STRUCT_FLANKE& GetFlanke(int i) const { return m_aFlanke[i]; }

private:
    void BewegeGrenze(int a, const MSG* pMsg, CPoint pt, BOOL& bGeaendert);

    STRUCT_FLANKE m_aFlanke[2];
    BOOL m_bGrenzwert;
    RECT m_arcGriff[4];
    int m_nGriff;
    int m_nDrag;
    CGdiPlusBitmapResource m_Bild;
    Gdiplus::Rect m_rcBild;
    CGdiPlusBitmapResource m_Ungueltig;
    CWnd* m_pView;
    CVELKDoc* m_pDoc;
    RECT m_rc;
};
