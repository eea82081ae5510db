/*
 * Supplies the colour arithmetic, image preparation, fonts and cached drawing of text and
 * gradients that graphic controls use. Text and gradient calls hand ZeichneGemerkt two closures:
 * one builds a key from the figures of the drawing, the other draws. If a CGrafikZiel is
 * registered on this thread for the same Graphics, ZeichneGemerkt looks for a stored trace whose
 * earlier pixels match the target and copies its result; otherwise it draws and may store a new
 * trace. Bold text first goes through DrawFettGdi, and DrawString is used when that answers FALSE.
 * The registration and the trace store are thread-local, so threads share neither and no lock is
 * needed.
 */
#include "graphics/GrafikTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <shlwapi.h>
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/UxThemeDLL.h"

COLORREF GetThemeColor(int nIndex)
{
    // The manager is dereferenced only after this check; without one installed nIndex has no
    // effect.
    if (!g_PaintManager.IsInstalled())
        return ::GetSysColor(COLOR_BTNFACE);
    return g_PaintManager->GetColor(nIndex);
}

COLORREF ChangeColorLuminance(COLORREF clr, short nDelta)
{
    // With both the change and the sum clamped, an overshoot ends at black or white instead of
    // wrapping in the WORD: luminance 200 with nDelta 60 gives 260, which becomes 240.
    nDelta = std::clamp<short>(nDelta, -240, 240);
    WORD wHue = 0, wLum = 0, wSat = 0;
    ::ColorRGBToHLS(clr & 0xFFFFFF, &wHue, &wLum, &wSat);
    // Added as int, since wLum is unsigned and a negative delta must be able to go below 0 before
    // the clamp.
    int nLum = std::clamp((int)wLum + nDelta, 0, 240);
    return ::ColorHLSToRGB(wHue, (WORD)nLum, wSat);
}

Gdiplus::Color ChangeColorLuminance(const Gdiplus::Color& clr, short nDelta)
{
    // Goes through the COLORREF overload, which has no alpha; the alpha of clr is therefore
    // dropped and 255 is set.
    COLORREF c = ChangeColorLuminance(RGB(clr.GetR(), clr.GetG(), clr.GetB()), nDelta);
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF BlendColor(COLORREF clr, COLORREF crBackground)
{
    // The weights add up to 255, so no channel can overflow its byte. Each product is cut to a
    // whole number: 200 over 255 gives 138 + 79 = 217.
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
    // The cast makes the sum an int, so three bytes cannot overflow; 200, 100 and 30 give 330 / 3
    // = 110.
    const BYTE g = (BYTE)(((int)clr.GetR() + clr.GetG() + clr.GetB()) / 3);
    return Gdiplus::Color(clr.GetA(), g, g, g);
}

void AddRoundRectToPath(Gdiplus::GraphicsPath& path, Gdiplus::RectF rc, Gdiplus::REAL fCornerW,
                        Gdiplus::REAL fCornerH)
{
    path.Reset();
    // A rectangle with negative width or height is turned round here, so l <= r and t <= b hold
    // for the arcs below.
    const Gdiplus::REAL l = std::min(rc.X, rc.X + rc.Width), r = std::max(rc.X, rc.X + rc.Width);
    const Gdiplus::REAL t = std::min(rc.Y, rc.Y + rc.Height), b = std::max(rc.Y, rc.Y + rc.Height);
    // fCornerW and fCornerH are the full axes of the corner ellipse, so the visible radius is half
    // of them. GDI+ joins consecutive arcs with straight lines, which yields the right, bottom and
    // left edges; the order of the four calls therefore matters.
    path.AddArc(r - fCornerW, t, fCornerW, fCornerH, 270, 90);
    path.AddArc(r - fCornerW, b - fCornerH, fCornerW, fCornerH, 0, 90);
    path.AddArc(l, b - fCornerH, fCornerW, fCornerH, 90, 90);
    path.AddArc(l, t, fCornerW, fCornerH, 180, 90);
    // Runs from the end of the last arc to the start of the first and so supplies the top edge,
    // which no automatic join draws in an open figure.
    path.AddLine(l + fCornerW / 2, t, r - fCornerW / 2, t);
}

void FlattenImageOnButtonFace(CGdiPlusBitmapResource& bild)
{
    Gdiplus::Bitmap* p = bild.GetBitmap();
    if (p == NULL)
        return;
    COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    int cx = (int)p->GetWidth(), cy = (int)p->GetHeight();
    // Drawn into a second bitmap so that the original stays whole until both locks have succeeded.
    Gdiplus::Bitmap* pNeu = new Gdiplus::Bitmap(cx, cy, PixelFormat32bppARGB);
    Gdiplus::Rect rc(0, 0, cx, cy);
    Gdiplus::BitmapData quelle, ziel;
    BOOL bGeglaettet = FALSE;
    // Locking as 32-bit ARGB makes GDI+ convert other pixel formats, so the loop has to deal with
    // just one layout.
    if (p->LockBits(&rc, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &quelle) == Gdiplus::Ok) {
        if (pNeu->LockBits(&rc, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &ziel) == Gdiplus::Ok) {
            for (int y = 0; y < cy; y++) {
                // Rows are found through Stride, which need not equal cx * 4 and may differ
                // between the two bitmaps.
                const DWORD* s = (const DWORD*)((const BYTE*)quelle.Scan0 + y * quelle.Stride);
                DWORD* d = (DWORD*)((BYTE*)ziel.Scan0 + y * ziel.Stride);
                for (int x = 0; x < cx; x++) {
                    DWORD a = s[x] >> 24;
                    // Weighted mean of image and button face by alpha. With a = 128, red 200 and
                    // face 240 it is 100 + 119 = 219. The two parts never exceed a and 255 - a, so
                    // the sum stays within 255 and cannot spill into the neighbouring channel.
                    DWORD r = ((s[x] >> 16) & 0xFF) * a / 255 + (255 - a) * GetRValue(crFace) / 255;
                    DWORD g = ((s[x] >> 8) & 0xFF) * a / 255 + (255 - a) * GetGValue(crFace) / 255;
                    DWORD b = (s[x] & 0xFF) * a / 255 + (255 - a) * GetBValue(crFace) / 255;
                    d[x] = 0xFF000000 | (r << 16) | (g << 8) | b;
                }
            }
            pNeu->UnlockBits(&ziel);
            bGeglaettet = TRUE;
        }
        // Must come before Adopt below, since p is the bitmap that the resource then replaces.
        p->UnlockBits(&quelle);
    }
    // An image that could not be read stays as it is, not an empty one.
    if (bGeglaettet)
        bild.Adopt(pNeu);
    else
        delete pNeu;
}

void OpakesBildAlsRGB(CGdiPlusBitmapResource& bild)
{
    // An image already in 32-bit RGB needs no work, so a repeated call ends here.
    Gdiplus::Bitmap* p = bild.GetBitmap();
    if (p == NULL || p->GetPixelFormat() == PixelFormat32bppRGB)
        return;
    int cx = (int)p->GetWidth(), cy = (int)p->GetHeight();
    Gdiplus::Rect rc(0, 0, cx, cy);
    Gdiplus::BitmapData quelle;
    if (p->LockBits(&rc, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &quelle) != Gdiplus::Ok)
        return;
    // One pixel with an alpha below 255 ends both loops and leaves the image unchanged.
    BOOL bOpak = TRUE;
    for (int y = 0; y < cy && bOpak; y++) {
        const DWORD* s = (const DWORD*)((const BYTE*)quelle.Scan0 + y * quelle.Stride);
        for (int x = 0; x < cx && bOpak; x++)
            bOpak = (s[x] >> 24) == 0xFF;
    }
    Gdiplus::Bitmap* pNeu = bOpak ? new Gdiplus::Bitmap(cx, cy, PixelFormat32bppRGB) : NULL;
    Gdiplus::BitmapData ziel;
    // Both formats keep blue, green and red in the same bytes, so rows can be copied without
    // conversion. The copy goes row by row because the strides may differ.
    if (pNeu != NULL && pNeu->LockBits(&rc, Gdiplus::ImageLockModeWrite, PixelFormat32bppRGB, &ziel) == Gdiplus::Ok) {
        for (int y = 0; y < cy; y++)
            memcpy((BYTE*)ziel.Scan0 + y * ziel.Stride, (const BYTE*)quelle.Scan0 + y * quelle.Stride, (size_t)cx * 4);
        pNeu->UnlockBits(&ziel);
    } else {
        // Reached with NULL for an image with transparency, where delete does nothing, and with a
        // bitmap whose lock failed. Clearing the pointer keeps the deleted bitmap from being
        // adopted below.
        delete pNeu;
        pNeu = NULL;
    }
    // The source is unlocked on both paths, and before Adopt exchanges the bitmap that p points
    // to.
    p->UnlockBits(&quelle);
    if (pNeu != NULL)
        bild.Adopt(pNeu);
}

Gdiplus::Rect LadeBildAufButtonFace(CGdiPlusBitmapResource& bild, UINT nID, int cx, int cy)
{
    bild.Load(nID, "PNG");
    FlattenImageOnButtonFace(bild);
    // Fetched only after flattening, because that step may have put a new bitmap in place of the
    // loaded one.
    Gdiplus::Bitmap* p = bild.GetBitmap();
    return p != NULL ? Gdiplus::Rect(0, 0, (INT)p->GetWidth(), (INT)p->GetHeight()) : Gdiplus::Rect(0, 0, cx, cy);
}

CTeilnehmer* GetAusgewaehlterTeilnehmer(CVELKDoc* pDoc)
{
    // Each step passes NULL on, and a missing list counts as index -1; a missing document, data,
    // list or selection thus all end in NULL without a check by the caller.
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
    // Stays empty when the string cannot be loaded.
    CString s;
    s.LoadString(nID);
    return s;
}

CGrafikFont::CGrafikFont(float fPixel, int nStyle, LPCWSTR pszFamily)
{
    // The size is in pixels whatever the resolution of the target; DrawFettGdi also relies on this
    // unit and refuses fonts in another one. The object owns the font, which is why copying is
    // deleted.
    m_pFont = new Gdiplus::Font(pszFamily, fPixel, nStyle, Gdiplus::UnitPixel);
}

CGrafikFont::~CGrafikFont()
{
    delete m_pFont;
}

static std::wstring Breit(const CString& str)
{
    // The first call only counts, the second fills. As the length is passed explicitly, no
    // terminating zero is counted or written. The code page is fixed, not the system's: byte 0x80
    // becomes the euro sign U+20AC everywhere.
    int n = ::MultiByteToWideChar(1252, 0, str, str.GetLength(), NULL, 0);
    std::wstring w(n > 0 ? n : 0, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(1252, 0, str, str.GetLength(), &w[0], n);
    return w;
}

namespace {

UINT GdiAusrichtung(Gdiplus::StringAlignment h)
{
    return h == Gdiplus::StringAlignmentCenter ? DT_CENTER : h == Gdiplus::StringAlignmentFar ? DT_RIGHT : DT_LEFT;
}

float Versatz(Gdiplus::StringAlignment a, float fPlatz)
{
    // The share of the free space that goes in front of the text: of 40 pixels, 0 for near, 20 for
    // centre and 40 for far. A negative space gives a negative offset.
    return a == Gdiplus::StringAlignmentCenter ? fPlatz / 2 : a == Gdiplus::StringAlignmentFar ? fPlatz : 0;
}

// Bold text through GDI: GDI+ under Wine draws a bold face with the regular
// glyphs on the bold advances (thin, widely spaced letters). The text is drawn
// black on white into a DIB, whose darkness becomes the alpha of the brush's
// colour. Only for solid brushes on an unscaled pixel page; FALSE otherwise.
// pRect: the layout rectangle (wrapping at words), else the text at pt.
BOOL DrawFettGdi(Gdiplus::Graphics& g, const std::wstring& w, const Gdiplus::Font* pFont, const Gdiplus::RectF* pRect,
                 const Gdiplus::PointF& pt, const Gdiplus::Brush* pBrush, Gdiplus::StringAlignment h,
                 Gdiplus::StringAlignment v, int nFlags)
{
    // FALSE here means that nothing has been drawn, so the caller can go on to DrawString.
    if (pFont == NULL || (pFont->GetStyle() & Gdiplus::FontStyleBold) == 0 || pFont->GetUnit() != Gdiplus::UnitPixel
        || pBrush == NULL || pBrush->GetType() != Gdiplus::BrushTypeSolidColor || g.GetPageUnit() != Gdiplus::UnitPixel
        || (nFlags & Gdiplus::StringFormatFlagsDirectionVertical) != 0)
        return FALSE;
    Gdiplus::Matrix m;
    g.GetTransform(&m);
    Gdiplus::REAL a[6];
    m.GetElements(a);
    // Scaling, rotation and shear are refused because the glyphs are rendered at fixed pixel size.
    // A translation in a[4] and a[5] is allowed, since DrawImage below applies it.
    if (a[0] != 1 || a[1] != 0 || a[2] != 0 || a[3] != 1)
        return FALSE;
    Gdiplus::Color cr;
    static_cast<const Gdiplus::SolidBrush*>(pBrush)->GetColor(&cr);
    Gdiplus::FontFamily family;
    WCHAR szFamilie[LF_FACESIZE] = L"";
    if (pFont->GetFamily(&family) != Gdiplus::Ok || family.GetFamilyName(szFamilie) != Gdiplus::Ok)
        return FALSE;
    LOGFONTW lf = {};
    // A negative height asks GDI for the character height without internal leading, which
    // corresponds to the em size of GDI+. It is rounded to whole pixels: 11.6 becomes -12.
    lf.lfHeight = -(LONG)(pFont->GetSize() + 0.5f);
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = (pFont->GetStyle() & Gdiplus::FontStyleItalic) != 0;
    lf.lfQuality = ANTIALIASED_QUALITY;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator.
    wcsncpy(lf.lfFaceName, szFamilie, LF_FACESIZE - 1);
    HFONT hFont = ::CreateFontIndirectW(&lf);
    HDC hDC = ::CreateCompatibleDC(NULL);
    if (hFont == NULL || hDC == NULL) {
        if (hFont != NULL)
            ::DeleteObject(hFont);
        if (hDC != NULL)
            ::DeleteDC(hDC);
        return FALSE;
    }
    // The former font is kept to be selected back at the end, as a GDI object must not be deleted
    // while it is selected.
    HGDIOBJ hAltFont = ::SelectObject(hDC, hFont);
    // DT_NOPREFIX keeps an '&' as a visible character instead of an underline for the next one.
    UINT nFormat = DT_NOPREFIX | GdiAusrichtung(h);
    if (pRect != NULL && (nFlags & Gdiplus::StringFormatFlagsNoWrap) == 0)
        nFormat |= DT_WORDBREAK;
    else
        nFormat |= DT_SINGLELINE;
    // DT_CALCRECT only measures. With word wrapping the rectangle's width is the line width and
    // the height follows from the number of lines.
    RECT rcText = {0, 0, pRect != NULL ? (LONG)(pRect->Width + 0.5f) : 0, 0};
    ::DrawTextW(hDC, w.c_str(), (int)w.size(), &rcText, nFormat | DT_CALCRECT);
    const int cxText = rcText.right, cyText = rcText.bottom;
    int cx = cxText, cy = cyText;
    // Without a rectangle pt is the anchor: with a text 40 wide and pt.X = 100 the bitmap starts
    // at 100 for near, 80 for centre and 60 for far. With a rectangle the bitmap covers all of it
    // and the alignment happens inside.
    float x = pt.X - Versatz(h, (float)cxText), y = pt.Y - Versatz(v, (float)cyText);
    if (pRect != NULL) {
        cx = (int)(pRect->Width + 0.5f);
        cy = (int)(pRect->Height + 0.5f);
        x = pRect->X;
        y = pRect->Y;
    }
    BOOL bOk = FALSE;
    if (cx > 0 && cy > 0) {
        BITMAPINFO bi = {};
        // The negative height makes the DIB top-down, so row 0 is the upper one as in the GDI+
        // bitmap. Rows of 32-bit pixels have no padding, which allows the index j * cx below.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* pBits = NULL;
        HBITMAP hBmp = ::CreateDIBSection(hDC, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
        if (hBmp != NULL && pBits != NULL) {
            HGDIOBJ hAltBmp = ::SelectObject(hDC, hBmp);
            RECT rcAlle = {0, 0, cx, cy};
            ::FillRect(hDC, &rcAlle, (HBRUSH)::GetStockObject(WHITE_BRUSH));
            ::SetTextColor(hDC, RGB(0, 0, 0));
            ::SetBkMode(hDC, TRANSPARENT);
            RECT rcZiel = {0, 0, cx, cy};
            // Moves the text block down by its share of the free height, as DrawTextW aligns
            // vertically only for single lines. A text 30 high centred in 20 starts at -5 and
            // loses the same amount above and below.
            if (pRect != NULL)
                rcZiel.top = (LONG)Versatz(v, (float)(cy - cyText));
            ::DrawTextW(hDC, w.c_str(), (int)w.size(), &rcZiel, nFormat);
            ::GdiFlush();
            // The GdiFlush before this makes GDI finish its batched drawing; without it pBits
            // could be read too early.
            Gdiplus::Bitmap bild(cx, cy, PixelFormat32bppARGB);
            Gdiplus::Rect rcBild(0, 0, cx, cy);
            Gdiplus::BitmapData daten;
            if (bild.LockBits(&rcBild, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &daten) == Gdiplus::Ok) {
                for (int j = 0; j < cy; j++) {
                    const DWORD* q = (const DWORD*)pBits + (size_t)j * cx;
                    DWORD* d = (DWORD*)((BYTE*)daten.Scan0 + j * daten.Stride);
                    for (int i = 0; i < cx; i++) {
                        // The brightest channel counts as the lightness, so white paper gives
                        // alpha 0 and black ink the full alpha of the brush. Lightness 64 with
                        // brush alpha 128 gives 191 * 128 / 255 = 95.
                        const DWORD dwHell = std::max({q[i] & 0xFF, (q[i] >> 8) & 0xFF, (q[i] >> 16) & 0xFF});
                        const DWORD dwAlpha = (255 - dwHell) * cr.GetA() / 255;
                        d[i] = (dwAlpha << 24) | (cr.GetValue() & 0xFFFFFF);
                    }
                }
                bild.UnlockBits(&daten);
                // Width and height are passed so that GDI+ does not scale the bitmap by its
                // resolution against that of g.
                bOk = g.DrawImage(&bild, x, y, (Gdiplus::REAL)cx, (Gdiplus::REAL)cy) == Gdiplus::Ok;
            }
            ::SelectObject(hDC, hAltBmp);
        }
        if (hBmp != NULL)
            ::DeleteObject(hBmp);
    } else
        bOk = TRUE;
    ::SelectObject(hDC, hAltFont);
    ::DeleteObject(hFont);
    ::DeleteDC(hDC);
    // An empty area counts as success, since there is nothing to draw and DrawString need not be
    // tried.
    return bOk;
}

// The innermost living target of this thread, or NULL. Outer ones hang on it through m_pVorher.
thread_local CGrafikZiel* t_pZiel = NULL;

// What one drawing did to the pixels it reaches (rc, maybe empty): the pixels
// before and after, row by row.
struct SPUR
{
    // Right and bottom are exclusive. aVor and aNach each hold exactly width * height pixels of it
    // without gaps between rows.
    RECT rc;
    std::vector<DWORD> aVor, aNach;
    UINT nBenutzt;
};

// The traces of one drawing; bNie: it changed a pixel it does not cover.
struct SPUREN
{
    // Once set, this key is drawn directly until the whole store is emptied.
    bool bNie = false;
    std::vector<SPUR> a;
};

// The traces of one thread by key. nUhr is a counter, not a time: each use of a trace takes the
// next value, so the smallest nBenutzt marks the one unused longest. aVorher is a scratch copy of
// the target, kept here so its memory is reused between drawings.
struct TEXTSPEICHER
{
    std::map<std::string, SPUREN> mapSpuren;
    size_t nPixel = 0;  // the pixels all traces hold
    UINT nUhr = 0;
    std::vector<DWORD> aVorher;
};

thread_local TEXTSPEICHER t_speicher;

// Pixels the traces hold at most in all (8 MB), and traces kept for one
// drawing over different pixels.
const size_t MAX_PIXEL = 1 << 21, MAX_SPUREN_JE_SCHLUESSEL = 8;
// Drawings one picture keeps anew at most.
const int MAX_NEU_JE_BILD = 4;

template <typename T> void Haenge(std::string& s, const T& t)
{
    // Takes the raw bytes, so T must be plain data without pointers or padding; for an array
    // sizeof covers all its elements.
    s.append(reinterpret_cast<const char*>(&t), sizeof t);
}

// Everything a drawing on g depends on besides its own figures and the pixels
// under it; empty where that is not known (a clip).
std::string ZustandSchluessel(Gdiplus::Graphics& g, int cx, int cy)
{
    Gdiplus::Region clip;
    if (g.GetClip(&clip) != Gdiplus::Ok || !clip.IsInfinite(&g))
        return std::string();
    Gdiplus::Matrix m;
    g.GetTransform(&m);
    Gdiplus::REAL afMatrix[6];
    m.GetElements(afMatrix);
    INT nOrgX = 0, nOrgY = 0;
    g.GetRenderingOrigin(&nOrgX, &nOrgY);
    // The size belongs to the key because a trace's rectangle is written back without a check
    // against the target's bounds. All values have a fixed length, so this part of the key is
    // equally long for every drawing and cannot run into the part that follows.
    const int anZahl[] = {cx,
                          cy,
                          (int)g.GetPageUnit(),
                          (int)g.GetSmoothingMode(),
                          (int)g.GetTextRenderingHint(),
                          (int)g.GetCompositingMode(),
                          (int)g.GetCompositingQuality(),
                          (int)g.GetPixelOffsetMode(),
                          (int)g.GetInterpolationMode(),
                          (int)g.GetTextContrast(),
                          nOrgX,
                          nOrgY};
    const Gdiplus::REAL afZahl[] = {g.GetPageScale(), g.GetDpiX(),  g.GetDpiY(),  afMatrix[0], afMatrix[1],
                                    afMatrix[2],      afMatrix[3], afMatrix[4], afMatrix[5]};
    std::string s;
    s.reserve(256);
    Haenge(s, anZahl);
    Haenge(s, afZahl);
    return s;
}

// A text's own figures; empty for a brush other than a solid one.
std::string TextSchluessel(const std::wstring& w, const Gdiplus::Font* pFont, const Gdiplus::RectF* pRect,
                           const Gdiplus::PointF& pt, const Gdiplus::Brush* pBrush, Gdiplus::StringAlignment h,
                           Gdiplus::StringAlignment v, int nFlags)
{
    if (pFont == NULL || pBrush == NULL || pBrush->GetType() != Gdiplus::BrushTypeSolidColor)
        return std::string();
    Gdiplus::FontFamily family;
    WCHAR szFamilie[LF_FACESIZE] = L"";
    if (pFont->GetFamily(&family) != Gdiplus::Ok || family.GetFamilyName(szFamilie) != Gdiplus::Ok)
        return std::string();
    Gdiplus::Color cr;
    static_cast<const Gdiplus::SolidBrush*>(pBrush)->GetColor(&cr);
    // The leading 1 keeps texts apart from gradients, which start with 2. The text length marks
    // where the text ends and the family name begins, and the pRect flag separates a point from a
    // rectangle of zero size.
    const int anZahl[] = {1, (int)w.size(), pRect != NULL, (int)h, (int)v, nFlags, (int)pFont->GetStyle(),
                          (int)pFont->GetUnit(), (int)cr.GetValue()};
    const Gdiplus::REAL afZahl[] = {pRect != NULL ? pRect->X : pt.X, pRect != NULL ? pRect->Y : pt.Y,
                                    pRect != NULL ? pRect->Width : 0, pRect != NULL ? pRect->Height : 0,
                                    pFont->GetSize()};
    std::string s;
    Haenge(s, anZahl);
    Haenge(s, afZahl);
    s.append(reinterpret_cast<const char*>(w.data()), w.size() * sizeof(wchar_t));
    s.append(reinterpret_cast<const char*>(szFamilie), wcslen(szFamilie) * sizeof(WCHAR));
    return s;
}

// fnZeichne draws on g what fnSchluessel names (empty: not kept). Onto a
// registered target the pixels it changes are kept with the pixels before:
// drawn once onto clear pixels, the drawing shows every pixel it can touch
// (GDI+ leaves a pixel it does not cover as it is, and blends each other one
// with the pixel alone), so the same drawing over the same pixels there ends
// the same anywhere.
void ZeichneGemerkt(Gdiplus::Graphics& g, const std::function<std::string()>& fnSchluessel,
                    const std::function<void()>& fnZeichne)
{
    CGrafikZiel* pZiel = t_pZiel;
    // Only the innermost target counts: drawing on an outer target's Graphics while another one
    // lives is done directly.
    if (pZiel == NULL || pZiel->m_pGraphics != &g || pZiel->m_pPixel == NULL) {
        fnZeichne();
        return;
    }
    const int cx = pZiel->m_cx, cy = pZiel->m_cy;
    DWORD* const p = pZiel->m_pPixel;
    const std::string strEigen = fnSchluessel();
    const std::string strSchluessel = strEigen.empty() ? strEigen : ZustandSchluessel(g, cx, cy) + strEigen;
    // An unchanged length means that ZustandSchluessel came back empty, so the state of g cannot
    // be described and nothing may be reused.
    if (strEigen.empty() || strSchluessel.size() == strEigen.size()) {
        fnZeichne();
        return;
    }
    TEXTSPEICHER& sp = t_speicher;
    SPUREN& spuren = sp.mapSpuren[strSchluessel];
    if (spuren.bNie) {
        fnZeichne();
        return;
    }
    std::vector<SPUR>& aSpuren = spuren.a;
    for (SPUR& spur : aSpuren) {
        // A trace with an empty rectangle has nothing to compare, matches at once and writes
        // nothing, as for a drawing wholly outside the target.
        const int nBreite = spur.rc.right - spur.rc.left;
        bool bGleich = true;
        for (int y = spur.rc.top; y < spur.rc.bottom && bGleich; y++)
            bGleich = memcmp(p + (size_t)y * cx + spur.rc.left, spur.aVor.data() + (size_t)(y - spur.rc.top) * nBreite,
                             (size_t)nBreite * sizeof(DWORD))
                      == 0;
        if (!bGleich)
            continue;
        for (int y = spur.rc.top; y < spur.rc.bottom; y++)
            memcpy(p + (size_t)y * cx + spur.rc.left, spur.aNach.data() + (size_t)(y - spur.rc.top) * nBreite,
                   (size_t)nBreite * sizeof(DWORD));
        spur.nBenutzt = ++sp.nUhr;
        return;
    }
    // A picture of many new drawings keeps only its first few.
    if (pZiel->m_nNeu >= MAX_NEU_JE_BILD) {
        fnZeichne();
        return;
    }
    // Counted before the outcome is known, so a drawing that ends in bNie uses up one of the tries
    // as well.
    pZiel->m_nNeu++;
    const size_t nPixel = (size_t)cx * cy;
    // The real pixels are set aside and the target is cleared, so that the trial drawing shows its
    // reach by the pixels that are no longer 0.
    sp.aVorher.assign(p, p + nPixel);
    memset(p, 0, nPixel * sizeof(DWORD));
    fnZeichne();
    // Starts inside out so that the first pixel found sets all four sides. Pixels in columns 5 to
    // 9 and rows 3 to 4 give left 5, top 3, right 10, bottom 5.
    RECT rc = {cx, cy, 0, 0};
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
            if (p[(size_t)y * cx + x] != 0) {
                rc.left = std::min(rc.left, (LONG)x);
                rc.right = std::max(rc.right, (LONG)x + 1);
                rc.top = std::min(rc.top, (LONG)y);
                rc.bottom = std::max(rc.bottom, (LONG)y + 1);
            }
    if (rc.left >= rc.right)
        rc = RECT{0, 0, 0, 0};
    const int nBreite = rc.right - rc.left;
    std::vector<DWORD> aAllein((size_t)nBreite * (rc.bottom - rc.top));
    for (int y = rc.top; y < rc.bottom; y++)
        memcpy(aAllein.data() + (size_t)(y - rc.top) * nBreite, p + (size_t)y * cx + rc.left,
               (size_t)nBreite * sizeof(DWORD));
    // The background must be back before the second drawing, which produces the picture that
    // stays; the trial result lives on only in aAllein.
    memcpy(p, sp.aVorher.data(), nPixel * sizeof(DWORD));
    fnZeichne();
    // Kept only when the drawing left every pixel it does not cover as it was.
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++) {
            const size_t i = (size_t)y * cx + x;
            const bool bInnen = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
            // bInnen is tested first because the index into aAllein is valid only inside rc. A
            // pixel untouched in the trial but changed now shows that the trial did not reveal the
            // whole reach, so a trace would be incomplete. The picture itself is already finished
            // at that point.
            if ((!bInnen || aAllein[(size_t)(y - rc.top) * nBreite + (x - rc.left)] == 0) && p[i] != sp.aVorher[i]) {
                spuren.bNie = true;
                return;
            }
        }
    SPUR spur;
    spur.rc = rc;
    spur.nBenutzt = ++sp.nUhr;
    spur.aVor.resize(aAllein.size());
    spur.aNach.resize(aAllein.size());
    for (int y = rc.top; y < rc.bottom; y++) {
        memcpy(spur.aVor.data() + (size_t)(y - rc.top) * nBreite, sp.aVorher.data() + (size_t)y * cx + rc.left,
               (size_t)nBreite * sizeof(DWORD));
        memcpy(spur.aNach.data() + (size_t)(y - rc.top) * nBreite, p + (size_t)y * cx + rc.left,
               (size_t)nBreite * sizeof(DWORD));
    }
    // The one used longest ago makes room.
    auto aeltester = [](std::vector<SPUR>& a) {
        return std::min_element(a.begin(), a.end(),
                                [](const SPUR& x, const SPUR& y) { return x.nBenutzt < y.nBenutzt; });
    };
    // Both copies count: a trace of 100 x 20 takes 4000 pixels, so about 524 of them fit below
    // MAX_PIXEL.
    const size_t nNeu = spur.aVor.size() + spur.aNach.size();
    if (aSpuren.size() >= MAX_SPUREN_JE_SCHLUESSEL) {
        // The list holds at least eight entries here, so min_element cannot return end(). The old
        // trace leaves the count before it is overwritten.
        SPUR& alt = *aeltester(aSpuren);
        sp.nPixel -= alt.aVor.size() + alt.aNach.size();
        alt = std::move(spur);
    } else if (sp.nPixel + nNeu > MAX_PIXEL) {
        // Full: all traces go, the new one is the first again.
        sp.mapSpuren.clear();
        sp.nPixel = 0;
        // clear() has destroyed what spuren and aSpuren refer to, so the entry is created anew
        // through the key and neither reference may be used from here on.
        sp.mapSpuren[strSchluessel].a.push_back(std::move(spur));
    } else
        aSpuren.push_back(std::move(spur));
    sp.nPixel += nNeu;
}

} // namespace

void DrawGrafikText(Gdiplus::Graphics& g, const CString& str, const Gdiplus::Font* pFont, const Gdiplus::RectF& rc,
                    const Gdiplus::Brush* pBrush, Gdiplus::StringAlignment h, Gdiplus::StringAlignment v, int nFlags)
{
    if (str.IsEmpty())
        return;
    const std::wstring w = Breit(str);
    // The drawing closure may run not at all, once or twice, so it must depend on nothing but what
    // the key contains. Any new parameter that changes the look has to go into TextSchluessel too.
    ZeichneGemerkt(g, [&] { return TextSchluessel(w, pFont, &rc, Gdiplus::PointF(), pBrush, h, v, nFlags); }, [&] {
        if (DrawFettGdi(g, w, pFont, &rc, Gdiplus::PointF(), pBrush, h, v, nFlags))
            return;
        Gdiplus::StringFormat fmt(nFlags);
        fmt.SetAlignment(h);
        fmt.SetLineAlignment(v);
        g.DrawString(w.c_str(), (INT)w.size(), pFont, rc, &fmt, pBrush);
    });
}

void DrawGrafikText(Gdiplus::Graphics& g, const CString& str, const Gdiplus::Font* pFont, const Gdiplus::PointF& pt,
                    const Gdiplus::Brush* pBrush, Gdiplus::StringAlignment h, Gdiplus::StringAlignment v)
{
    if (str.IsEmpty())
        return;
    const std::wstring w = Breit(str);
    // The point takes the place of the rectangle: no wrapping, and the alignments are relative to
    // pt.
    ZeichneGemerkt(g, [&] { return TextSchluessel(w, pFont, NULL, pt, pBrush, h, v, 0); }, [&] {
        if (DrawFettGdi(g, w, pFont, NULL, pt, pBrush, h, v, 0))
            return;
        Gdiplus::StringFormat fmt;
        fmt.SetAlignment(h);
        fmt.SetLineAlignment(v);
        g.DrawString(w.c_str(), (INT)w.size(), pFont, pt, &fmt, pBrush);
    });
}

namespace {

template <typename R>
std::string VerlaufSchluessel(const R& rcVerlauf, const Gdiplus::Color& c1, const Gdiplus::Color& c2,
                              Gdiplus::LinearGradientMode mode, const R& rcFlaeche)
{
    std::string s;
    // Both rectangles follow in the key, since the same gradient over another area, or another
    // gradient over the same area, gives different pixels.
    const int anZahl[] = {2, (int)sizeof rcVerlauf.X, (int)c1.GetValue(), (int)c2.GetValue(), (int)mode};
    Haenge(s, anZahl);
    Haenge(s, rcVerlauf);
    Haenge(s, rcFlaeche);
    return s;
}

} // namespace

void FillGrafikVerlauf(Gdiplus::Graphics& g, const Gdiplus::Rect& rcVerlauf, const Gdiplus::Color& c1,
                       const Gdiplus::Color& c2, Gdiplus::LinearGradientMode mode, const Gdiplus::Rect& rcFlaeche)
{
    ZeichneGemerkt(g, [&] { return VerlaufSchluessel(rcVerlauf, c1, c2, mode, rcFlaeche); }, [&] {
        // Created inside the closure, so a reused trace costs no brush. Where rcFlaeche extends
        // past rcVerlauf, the brush's default tiling starts the gradient again.
        Gdiplus::LinearGradientBrush verlauf(rcVerlauf, c1, c2, mode);
        g.FillRectangle(&verlauf, rcFlaeche);
    });
}

void FillGrafikVerlauf(Gdiplus::Graphics& g, const Gdiplus::RectF& rcVerlauf, const Gdiplus::Color& c1,
                       const Gdiplus::Color& c2, Gdiplus::LinearGradientMode mode, const Gdiplus::RectF& rcFlaeche)
{
    ZeichneGemerkt(g, [&] { return VerlaufSchluessel(rcVerlauf, c1, c2, mode, rcFlaeche); }, [&] {
        Gdiplus::LinearGradientBrush verlauf(rcVerlauf, c1, c2, mode);
        g.FillRectangle(&verlauf, rcFlaeche);
    });
}

CGrafikZiel::CGrafikZiel(Gdiplus::Graphics& g, DWORD* pPixel, int cx, int cy)
    : m_pGraphics(&g), m_pPixel(pPixel), m_cx(cx), m_cy(cy), m_pVorher(t_pZiel)
{
    // m_pVorher took the former target in the initialiser list, before it is replaced here. The
    // object stores only pointers, so g and the pixels must outlive it.
    t_pZiel = this;
}

CGrafikZiel::~CGrafikZiel()
{
    // Puts back the target that was current at construction; nested targets must therefore end in
    // reverse order and on the thread that created them.
    t_pZiel = m_pVorher;
}

Gdiplus::RectF MeasureGrafikText(Gdiplus::Graphics& g, const CString& str, const Gdiplus::Font* pFont)
{
    Gdiplus::RectF rc;
    std::wstring w = Breit(str);
    // The layout area is 1000 x 1000, so a text wider than that is measured as wrapped lines.
    g.MeasureString(w.c_str(), (INT)w.size(), pFont, Gdiplus::RectF(0, 0, 1000, 1000), NULL, &rc);
    return rc;
}
