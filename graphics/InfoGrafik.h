// The two information tables of the selected node: minimum, measured and
// maximum value with their time stamps, at the bottom-right corner of the
// owner's rectangle.
#pragma once

#include <afxwin.h>
#include <objidl.h>
#include <gdiplus.h>
#include "base/StringEx.h"
#include "graphics/GrafikTools.h"

#include <memory>

class CVELKDoc;

// Layout, palette and drawing shared by the twins.
class CInfoGrafikBasis
{
public:
    CInfoGrafikBasis();
    virtual ~CInfoGrafikBasis() {}
    void InitFarben();
    void Draw(Gdiplus::Graphics& g);
    const CStringEx& GetWertText(int i) const { return m_astrWert[i]; }
    const CStringEx& GetZeitText(int i) const { return m_astrZeit[i]; }
    const CStringEx& GetVergleichText(int i) const { return m_astrVergleich[i]; }
    Gdiplus::RectF GetWertZelle(int i) const { return m_aWert[i]; }

protected:
    void Layout(RECT rc, BOOL bVergleich);

    BOOL m_bVergleich;
    Gdiplus::RectF m_rcBereich;
    Gdiplus::RectF m_aKopf[3];
    Gdiplus::RectF m_rcZeile1;
    Gdiplus::RectF m_aWert[3];
    Gdiplus::RectF m_aLinks[3];
    Gdiplus::RectF m_rcZeile2;
    Gdiplus::RectF m_aZeit[3];
    CStringEx m_astrKopf[3];
    // Each: maximum, current, minimum (drawn from the right to the left column).
    CStringEx m_astrVergleich[3];
    CStringEx m_astrWert[3];
    CStringEx m_astrZeit[3];
    Gdiplus::ARGB m_acrFarbe[11];
    // The table's fonts, made on first use and kept.
    std::unique_ptr<CGrafikFont> m_pNormal;
    std::unique_ptr<CGrafikFont> m_pFett;
};

class CInfoQualitaetsfaktorGrafik : public CInfoGrafikBasis
{
public:
    void SetDaten(CVELKDoc* pDoc, RECT rc, int nAnsicht, int nVergleichAnsicht);
};

class CInfoStoerabstandGrafik : public CInfoGrafikBasis
{
public:
    void SetDaten(CVELKDoc* pDoc, RECT rc, int nAnsicht);
};
