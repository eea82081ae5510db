// Colours, fonts and small drawing helpers shared by the graphic controls.
#pragma once

#include <afx.h>
#include <objidl.h>
#include <gdiplus.h>
#include "base/NumberText.h"

class CGdiPlusBitmapResource;
class CVELKDoc;
class CTeilnehmer;

// Colour nIndex of the toolkit's current paint manager (1000 = the theme's
// background); the button face without one.
COLORREF GetThemeColor(int nIndex = 1000);
// HLS luminance (0..240) raised or lowered by nDelta (clamped to -240..240);
// the GDI+ colour comes back opaque.
COLORREF ChangeColorLuminance(COLORREF clr, short nDelta);
Gdiplus::Color ChangeColorLuminance(const Gdiplus::Color& clr, short nDelta);
// Each channel clr * 176 / 255 + background * 79 / 255.
COLORREF BlendColor(COLORREF clr, COLORREF crBackground);
// BlendColor onto white with visual styles, else onto the button face.
COLORREF BlendOnWindowBackground(COLORREF clr);
// Grey of the mean of red, green and blue; the alpha stays.
Gdiplus::Color ColorToGray(const Gdiplus::Color& clr);
// Empties the path, then adds a rounded rectangle: four quarter arcs of
// fCornerW x fCornerH clockwise from the top right, and the top edge between
// the upper arcs (the figure is left open).
void AddRoundRectToPath(Gdiplus::GraphicsPath& path, Gdiplus::RectF rc, Gdiplus::REAL fCornerW,
                        Gdiplus::REAL fCornerH);
// Lays the image's transparent pixels on the current button face colour.
void FlattenImageOnButtonFace(CGdiPlusBitmapResource& bild);
// An image without transparent pixels becomes a 32-bit RGB bitmap of the same
// colours: GDI+ then copies it where it converted and blended it at every
// drawing. Other images stay as they are.
void OpakesBildAlsRGB(CGdiPlusBitmapResource& bild);
// Loads PNG nID, lays it on the button face and answers its bounds (cx x cy
// when it cannot be loaded).
Gdiplus::Rect LadeBildAufButtonFace(CGdiPlusBitmapResource& bild, UINT nID, int cx, int cy);
// The node selected in the project's node list when it is active, else NULL.
CTeilnehmer* GetAusgewaehlterTeilnehmer(CVELKDoc* pDoc);
Gdiplus::Color GdipColor(COLORREF clr, BYTE bAlpha = 255);
// A loaded string of the program module.
CString GrafikString(UINT nID);

// "Tahoma" in pixels, regular or bold.
class CGrafikFont
{
public:
    CGrafikFont(float fPixel, int nStyle = Gdiplus::FontStyleRegular, LPCWSTR pszFamily = L"Tahoma");
    ~CGrafikFont();
    operator const Gdiplus::Font*() const { return m_pFont; }
    const Gdiplus::Font* Get() const { return m_pFont; }

private:
    Gdiplus::Font* m_pFont;
    CGrafikFont(const CGrafikFont&) = delete;
    void operator=(const CGrafikFont&) = delete;
};

// Text in code page 1252 drawn with GDI+.
void DrawGrafikText(Gdiplus::Graphics& g, const CString& str, const Gdiplus::Font* pFont, const Gdiplus::RectF& rc,
                    const Gdiplus::Brush* pBrush, Gdiplus::StringAlignment h = Gdiplus::StringAlignmentNear,
                    Gdiplus::StringAlignment v = Gdiplus::StringAlignmentNear, int nFlags = 0);
void DrawGrafikText(Gdiplus::Graphics& g, const CString& str, const Gdiplus::Font* pFont, const Gdiplus::PointF& pt,
                    const Gdiplus::Brush* pBrush, Gdiplus::StringAlignment h = Gdiplus::StringAlignmentNear,
                    Gdiplus::StringAlignment v = Gdiplus::StringAlignmentNear);
Gdiplus::RectF MeasureGrafikText(Gdiplus::Graphics& g, const CString& str, const Gdiplus::Font* pFont);

// rcFlaeche filled with a linear gradient brush over rcVerlauf from c1 to c2.
void FillGrafikVerlauf(Gdiplus::Graphics& g, const Gdiplus::Rect& rcVerlauf, const Gdiplus::Color& c1,
                       const Gdiplus::Color& c2, Gdiplus::LinearGradientMode mode, const Gdiplus::Rect& rcFlaeche);
void FillGrafikVerlauf(Gdiplus::Graphics& g, const Gdiplus::RectF& rcVerlauf, const Gdiplus::Color& c1,
                       const Gdiplus::Color& c2, Gdiplus::LinearGradientMode mode, const Gdiplus::RectF& rcFlaeche);

// While it lives, g draws onto the cx x cy ARGB pixels pPixel (the bitmap g
// was made for, written by GDI+ at once): DrawGrafikText and FillGrafikVerlauf
// on g then keep what each drawing did to the pixels it reaches and, for the
// same drawing, state and pixels under it, write that again instead of
// drawing it anew.
class CGrafikZiel
{
public:
    CGrafikZiel(Gdiplus::Graphics& g, DWORD* pPixel, int cx, int cy);
    ~CGrafikZiel();
    CGrafikZiel(const CGrafikZiel&) = delete;
    CGrafikZiel& operator=(const CGrafikZiel&) = delete;

    Gdiplus::Graphics* m_pGraphics;
    DWORD* m_pPixel;
    int m_cx, m_cy;
    // Drawings kept anew while it lives (each costs a second drawing).
    int m_nNeu = 0;

private:
    CGrafikZiel* m_pVorher;
};
