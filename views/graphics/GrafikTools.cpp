/*
 * Supplies colours, rounded outlines, flattened pictures and text output for drawing with GDI+.
 * Pictures go from a PNG resource through LadeBildAufButtonFace and FlattenImageOnButtonFace and
 * are blended once with the button-face colour, so a later change of that colour does not reach
 * them. Text arrives as a CString and passes through Breit before GDI+ draws or measures it. GDI+
 * has to be started before fonts, pictures or text are used.
 */
#include "views/graphics/GrafikTools.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <shlwapi.h>
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/UxThemeDLL.h"

COLORREF GetThemeColor(int nIndex)
{
    if (!g_PaintManager.IsInstalled())
        return ::GetSysColor(COLOR_BTNFACE);
    return g_PaintManager->GetColor(nIndex);
}

COLORREF ChangeColorLuminance(COLORREF clr, short nDelta)
{
    nDelta = std::clamp<short>(nDelta, -240, 240);
    WORD wHue = 0, wLum = 0, wSat = 0;
    ::ColorRGBToHLS(clr & 0xFFFFFF, &wHue, &wLum, &wSat);
    // HLS parts run from 0 to 240. Limiting the sum as an int keeps it from wrapping in the WORD:
    // 200 + 100 gives 240 (white), 30 - 100 gives 0 (black).
    int nLum = std::clamp((int)wLum + nDelta, 0, 240);
    return ::ColorHLSToRGB(wHue, (WORD)nLum, wSat);
}

Gdiplus::Color ChangeColorLuminance(const Gdiplus::Color& clr, short nDelta)
{
    COLORREF c = ChangeColorLuminance(RGB(clr.GetR(), clr.GetG(), clr.GetB()), nDelta);
    // The alpha of clr is dropped; the result is opaque.
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF BlendColor(COLORREF clr, COLORREF crBackground)
{
    // The weights 176 and 79 add up to 255, about 69 to 31 percent. Each quotient is cut to an
    // integer on its own, so a channel can end one lower: 128 on 128 gives 88 + 39 = 127.
    return RGB(GetRValue(clr) * 176 / 255 + GetRValue(crBackground) * 79 / 255,
               GetGValue(clr) * 176 / 255 + GetGValue(crBackground) * 79 / 255,
               GetBValue(clr) * 176 / 255 + GetBValue(crBackground) * 79 / 255);
}

COLORREF BlendOnWindowBackground(COLORREF clr)
{
    return BlendColor(clr, g_UxTheme.IsVisualStyles() ? RGB(255, 255, 255) : ::GetSysColor(COLOR_BTNFACE));
}

Gdiplus::Color ColorToGray(const Gdiplus::Color& clr)
{
    const BYTE g = (BYTE)(((int)clr.GetR() + clr.GetG() + clr.GetB()) / 3);
    return Gdiplus::Color(clr.GetA(), g, g, g);
}

void AddRoundRectToPath(Gdiplus::GraphicsPath& path, Gdiplus::RectF rc, Gdiplus::REAL fCornerW,
                        Gdiplus::REAL fCornerH)
{
    path.Reset();
    // A negative width or height is turned round: X 50 with width -30 gives l = 20 and r = 50.
    const Gdiplus::REAL l = std::min(rc.X, rc.X + rc.Width), r = std::max(rc.X, rc.X + rc.Width);
    const Gdiplus::REAL t = std::min(rc.Y, rc.Y + rc.Height), b = std::max(rc.Y, rc.Y + rc.Height);
    // fCornerW and fCornerH are the full axes of the corner ellipse, twice the radii. The arcs run
    // clockwise from the top right; AddArc joins each to the one before by a straight line, and
    // the last line completes the top edge.
    path.AddArc(r - fCornerW, t, fCornerW, fCornerH, 270, 90);
    path.AddArc(r - fCornerW, b - fCornerH, fCornerW, fCornerH, 0, 90);
    path.AddArc(l, b - fCornerH, fCornerW, fCornerH, 90, 90);
    path.AddArc(l, t, fCornerW, fCornerH, 180, 90);
    path.AddLine(l + fCornerW / 2, t, r - fCornerW / 2, t);
}

void FlattenImageOnButtonFace(CGdiPlusBitmapResource& bild)
{
    Gdiplus::Bitmap* p = bild.GetBitmap();
    if (p == NULL)
        return;
    COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    int cx = (int)p->GetWidth(), cy = (int)p->GetHeight();
    Gdiplus::Bitmap* pNeu = new Gdiplus::Bitmap(cx, cy, PixelFormat32bppARGB);
    Gdiplus::Rect rc(0, 0, cx, cy);
    Gdiplus::BitmapData quelle, ziel;
    if (p->LockBits(&rc, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &quelle) == Gdiplus::Ok) {
        if (pNeu->LockBits(&rc, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &ziel) == Gdiplus::Ok) {
            for (int y = 0; y < cy; y++) {
                // Stride counts bytes, so the row is found on a BYTE pointer before the cast to
                // pixels.
                const DWORD* s = (const DWORD*)((const BYTE*)quelle.Scan0 + y * quelle.Stride);
                DWORD* d = (DWORD*)((BYTE*)ziel.Scan0 + y * ziel.Stride);
                for (int x = 0; x < cx; x++) {
                    DWORD a = s[x] >> 24;
                    // This format is not premultiplied, so both colours are weighted here: with a
                    // = 128, 200 on a face value of 240 gives 100 + 119 = 219.
                    DWORD r = ((s[x] >> 16) & 0xFF) * a / 255 + (255 - a) * GetRValue(crFace) / 255;
                    DWORD g = ((s[x] >> 8) & 0xFF) * a / 255 + (255 - a) * GetGValue(crFace) / 255;
                    DWORD b = (s[x] & 0xFF) * a / 255 + (255 - a) * GetBValue(crFace) / 255;
                    d[x] = 0xFF000000 | (r << 16) | (g << 8) | b;
                }
            }
            pNeu->UnlockBits(&ziel);
        }
        p->UnlockBits(&quelle);
    }
    bild.Adopt(pNeu);
}

Gdiplus::Rect LadeBildAufButtonFace(CGdiPlusBitmapResource& bild, UINT nID, int cx, int cy)
{
    bild.Load(nID, "PNG");
    FlattenImageOnButtonFace(bild);
    // Fetched only now, as flattening has put a new bitmap into bild; cx and cy count only when
    // there is no picture.
    Gdiplus::Bitmap* p = bild.GetBitmap();
    return p != NULL ? Gdiplus::Rect(0, 0, (INT)p->GetWidth(), (INT)p->GetHeight()) : Gdiplus::Rect(0, 0, cx, cy);
}

// NULL covers a missing document, data or list, no selection, and a selected node that is not
// active, so callers need a single test.
CTeilnehmer* GetAusgewaehlterTeilnehmer(CVELKDoc* pDoc)
{
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    CTeilnehmerListe* pListe = pDaten != NULL ? pDaten->GetTeilnehmerListe() : NULL;
    int nSel = pListe != NULL ? pListe->GetSelIndex() : -1;
    CTeilnehmer* pT = nSel >= 0 ? pListe->GetTeilnehmer(nSel) : NULL;
    return pT != NULL && pT->IsAktiv() ? pT : NULL;
}

Gdiplus::Color GdipColor(COLORREF clr, BYTE bAlpha)
{
    return Gdiplus::Color(bAlpha, GetRValue(clr), GetGValue(clr), GetBValue(clr));
}

CString GrafikString(UINT nID)
{
    CString s;
    s.LoadString(nID);
    return s;
}

CGrafikFont::CGrafikFont(float fPixel, int nStyle, LPCWSTR pszFamily)
{
    m_pFont = new Gdiplus::Font(pszFamily, fPixel, nStyle, Gdiplus::UnitPixel);
}

CGrafikFont::~CGrafikFont()
{
    delete m_pFont;
}

static std::wstring Breit(const CString& str)
{
    // The first call only counts. With the length passed explicitly no terminator is included, and
    // an empty string gives 0 and so an empty result.
    int n = ::MultiByteToWideChar(1252, 0, str, str.GetLength(), NULL, 0);
    std::wstring w(n > 0 ? n : 0, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(1252, 0, str, str.GetLength(), &w[0], n);
    return w;
}

void DrawGrafikText(Gdiplus::Graphics& g, const CString& str, const Gdiplus::Font* pFont, const Gdiplus::RectF& rc,
                    const Gdiplus::Brush* pBrush, Gdiplus::StringAlignment h, Gdiplus::StringAlignment v, int nFlags)
{
    if (str.IsEmpty())
        return;
    Gdiplus::StringFormat fmt(nFlags);
    fmt.SetAlignment(h);
    fmt.SetLineAlignment(v);
    std::wstring w = Breit(str);
    g.DrawString(w.c_str(), (INT)w.size(), pFont, rc, &fmt, pBrush);
}

void DrawGrafikText(Gdiplus::Graphics& g, const CString& str, const Gdiplus::Font* pFont, const Gdiplus::PointF& pt,
                    const Gdiplus::Brush* pBrush, Gdiplus::StringAlignment h, Gdiplus::StringAlignment v)
{
    if (str.IsEmpty())
        return;
    // Without a rectangle the alignment refers to pt itself: centred both ways puts the middle of
    // the text on pt.
    Gdiplus::StringFormat fmt;
    fmt.SetAlignment(h);
    fmt.SetLineAlignment(v);
    std::wstring w = Breit(str);
    g.DrawString(w.c_str(), (INT)w.size(), pFont, pt, &fmt, pBrush);
}

Gdiplus::RectF MeasureGrafikText(Gdiplus::Graphics& g, const CString& str, const Gdiplus::Font* pFont)
{
    Gdiplus::RectF rc;
    std::wstring w = Breit(str);
    // Text wider than the 1000 units of the layout rectangle wraps and is measured as several
    // lines.
    g.MeasureString(w.c_str(), (INT)w.size(), pFont, Gdiplus::RectF(0, 0, 1000, 1000), NULL, &rc);
    return rc;
}
