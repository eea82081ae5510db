// The wiring-test result as a small table: connector picture, the five
// lines with pins and signals, the fault column and a description, or a
// green check mark for a passed test. The connector and the resistance text
// come from the wiring test that owns the connector table.
#pragma once

#include <afxwin.h>
#include <objidl.h>
#include <gdiplus.h>
#include "base/StringEx.h"
#include "widgets/GdiPlusBitmap.h"
#include "views/graphics/GraphicsHooks.h"

class CVELKDoc;
struct _STRUCT_VERDRAHTUNGSTEST_DATEN;

// One connector as the cable graphic draws it: picture and the five lines.
struct STRUCT_KABEL_STECKER
{
    UINT nBild;              // PNG resource id, 0 = none
    CStringEx astrSignal[5]; // CAN_H, CAN_L, CAN_SHLD, CAN_V+, CAN_V-
    CStringEx astrPin[5];
    float afY[5]; // line positions in the body cell
};

class CKabelGrafik
{
public:
    CKabelGrafik();
    virtual ~CKabelGrafik();

    void InitFarben();
    // stecker: the chosen row of the connector table; pszWiderstand: the
    // record's measured value as text with its unit.
    void SetVerdrahtungstestDaten(CVELKDoc* pDoc, const _STRUCT_VERDRAHTUNGSTEST_DATEN* pDaten, RECT rc,
                                  const STRUCT_KABEL_STECKER& stecker, LPCSTR pszWiderstand);
    void Draw(Gdiplus::Graphics& g, BOOL bDrucken = FALSE);

    const CStringEx& GetBeschreibung() const { return m_strBeschreibung; }

private:
    void DrawUnterbrechung(Gdiplus::Graphics& g, float y);
    void DrawHaken(Gdiplus::Graphics& g, float x, float y, float s);

    Gdiplus::RectF m_rcBereich;
    Gdiplus::RectF m_aKopf[5];
    Gdiplus::RectF m_aRumpf[5];
    CStringEx m_astrKopf[5];
    BOOL m_bDurchgefuehrt;
    BOOL m_bFehler;
    BOOL m_bVersorgung;
    BOOL m_bSchirm;
    int m_nFehlerKlasse;
    float m_fPosA;
    float m_fPosB;
    BOOL m_abUnterbrochen[5];
    CStringEx m_strWiderstand;
    CStringEx m_strBeschreibung;
    Gdiplus::ARGB m_acrFarbe[4];
    CGdiPlusBitmapResource m_Bild;
    STRUCT_KABEL_STECKER m_Stecker;
};
