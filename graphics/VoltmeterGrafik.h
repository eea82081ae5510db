// Analogue voltmeter of the selected node's noise margin: needle over a
// 0 V..3 V dial, band of the min..max range, draggable critical-margin
// marker and two seven-segment readings; the one-node view owns one.
#pragma once

#include <afxwin.h>
#include <objidl.h>
#include <gdiplus.h>
#include "widgets/GdiPlusBitmap.h"
#include "graphics/LCDPlus.h"

class CVELKDoc;

struct STRUCT_VOLTMETER_SEGMENT
{
    BOOL bAn;
    Gdiplus::PointF aPunkt[4];
};

struct STRUCT_VOLTMETER_MARKE
{
    BOOL bAnzeigen;
    Gdiplus::PointF aDreieck[3];
    RECT rcHit;
    RECT rcStreifen;
};

struct _STRUCT_VOLTMETER_GEOMETRIE
{
    Gdiplus::PointF aNadel[5];
    Gdiplus::PointF aNadelSchatten[5];
    int anAbsolut[3];
    int anSchwankung[3];
    BOOL bAbsolut;
    BOOL bSchwankung;
    BOOL bUeberlauf;
    Gdiplus::ARGB crAn;
    Gdiplus::ARGB crAus;
    BYTE bMarke;
    BOOL bUeberMarke;
    BOOL bMarkeDrag;
    STRUCT_VOLTMETER_SEGMENT aSegment[31];
    STRUCT_VOLTMETER_MARKE aMarke[31];
};

class CVoltmeterGrafik
{
public:
    CVoltmeterGrafik();
    virtual ~CVoltmeterGrafik();

    static const int BREITE = 381;
    static const int HOEHE = 238;

    void LoadBild();
    void SetDaten(CVELKDoc* pDoc, RECT rc, CWnd* pView, int nAnsicht);
    void Draw(Gdiplus::Graphics& g);
    void InitFarben() { LoadBild(); }
    void OnMouseMessage(const MSG* pMsg);
    void OnMessage(const MSG* pMsg) { OnMouseMessage(pMsg); }

    const _STRUCT_VOLTMETER_GEOMETRIE& GetGeometrie() const { return m_Geo; }
    // Needle tip for a value in mV (the dial's angle), for probes.
    static Gdiplus::PointF Punkt(double dWinkel, double r);
    static double Winkel(double dMillivolt);

private:
    _STRUCT_VOLTMETER_GEOMETRIE m_Geo;
    BOOL m_bGrenzwert;
    CGdiPlusBitmapResource m_Bild;
    CLCDPlus m_Gross;
    CLCDPlus m_Klein;
    Gdiplus::Rect m_rcBild;
    CWnd* m_pView;
    CVELKDoc* m_pDoc;
    RECT m_rc;
};
