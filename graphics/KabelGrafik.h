// The wiring-test result as a small table: connector picture, the five
// lines with pins and signals, the fault column and a description, or a
// green check mark for a passed test. The selected connector and the
// resistance text come from the wiring test, through the hooks below.
#pragma once

#include <afxwin.h>
#include <objidl.h>
#include <gdiplus.h>
#include "base/StringEx.h"
#include "widgets/GdiPlusBitmap.h"
#include "graphics/GraphicsHooks.h"
#include "model/VerdrahtungstestTabelle.h"

class CVELKDoc;
struct _STRUCT_VERDRAHTUNGSTEST_DATEN;

// The application's selected connector index (0..5). Installed by the
// wiring test (InstallKabelGrafikHooks); NULL: no connector (no picture,
// pins or signal names).
extern int (*g_pfnKabelGewaehlterStecker)();
// A measured resistance in milliohms as text with its unit. Installed by the
// wiring test; NULL: no text.
extern CString (*g_pfnKabelFormatWiderstand)(DWORD dwMilliohm);

class CKabelGrafik
{
public:
    CKabelGrafik();
    virtual ~CKabelGrafik();

    void InitFarben();
    // The application's selected connector, the record's texts.
    void SetVerdrahtungstestDaten(CVELKDoc* pDoc, const _STRUCT_VERDRAHTUNGSTEST_DATEN* pDaten, RECT rc);
    void Draw(Gdiplus::Graphics& g, BOOL bDrucken = FALSE);

    const CStringEx& GetBeschreibung() const { return m_strBeschreibung; }
    const CStringEx& GetWiderstand() const { return m_strWiderstand; }
    const _STRUCT_STECKER& GetStecker() const { return m_Stecker; }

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
    _STRUCT_STECKER m_Stecker;
};
