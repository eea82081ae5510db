// Colour-space functions and CExtBitmap transformations and colour operations.
#include "toolkit/core/ExtBitmap.h"

#include <math.h>

/////////////////////////////////////////////////////////////////////////////
// Colour space

void RGB2HLS(COLORREF clr, double* pHue, double* pSaturation, double* pLightness)
{
    // The comparisons below use the integer channels, so finding the largest channel and testing
    // for grey stay exact. The doubles serve the arithmetic.
    int nR = GetRValue(clr), nG = GetGValue(clr), nB = GetBValue(clr);
    double R = nR / 255.0, G = nG / 255.0, B = nB / 255.0;
    int nMax = std::max(nR, std::max(nG, nB)), nMin = std::min(nR, std::min(nG, nB));
    double mx = nMax / 255.0, mn = nMin / 255.0;
    double L = (mx + mn) / 2, H = 0, S = 0;
    // A grey has equal channels and skips this block, which keeps H and S at 0. It also keeps the
    // divisors below from being 0, black and white included.
    if (nMax != nMin) {
        double delta = mx - mn;
        S = L < 0.5 ? delta / (mx + mn) : delta / (2 - mx - mn);
        // The largest channel picks the sector, counted in sixths of the circle. Red gives -1 to
        // 1, green 1 to 3, blue 3 to 5, and a tie goes to the earlier test. RGB(0, 0, 255) gives
        // 4, then 4 / 6 = 0.667.
        if (nR == nMax)
            H = (G - B) / delta;
        else if (nG == nMax)
            H = (B - R) / delta + 2;
        else
            H = (R - G) / delta + 4;
        H /= 6;
        // H is negative when red is largest and blue exceeds green. RGB(255, 0, 128) gives about
        // -0.084, which wraps to 0.916.
        if (H < 0)
            H += 1;
    }
    // Each result pointer may be NULL, which lets callers ask for the lightness alone. The order
    // here is hue, saturation, lightness, while HLS2RGB takes lightness before saturation.
    if (pHue)
        *pHue = H;
    if (pSaturation)
        *pSaturation = S;
    if (pLightness)
        *pLightness = L;
}

// Reads one channel off a curve over the hue circle: it rises from m1 to m2 in the first sixth,
// holds m2 up to one half, falls back by two thirds and stays at m1 for the rest.
static double HueToChannel(double m1, double m2, double h)
{
    // One wrap is enough, because HLS2RGB shifts a hue of 0 to 1 by no more than a third.
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    if (6 * h < 1)
        return m1 + (m2 - m1) * 6 * h;
    if (2 * h < 1)
        return m2;
    if (3 * h < 2)
        return m1 + (m2 - m1) * (0.6666666666666666 - h) * 6;
    return m1;
}

// Reads the three channels off the same curve, a third of a circle apart. Pure red (0, 0.5, 1)
// gives m2 = 1 and m1 = 0, so red reads 1 and the other two read 0. Channels are cut down, not
// rounded, so a trip through RGB2HLS and back can lose a step.
COLORREF HLS2RGB(double fHue, double fLightness, double fSaturation)
{
    // Without saturation the hue has no effect and the three channels equal the lightness. A
    // lightness of 0.5 gives 127.
    if (fSaturation == 0) {
        BYTE v = (BYTE)(int)(fLightness * 255);
        return RGB(v, v, v);
    }
    // m2 is the upper and m1 the lower channel level, with the lightness midway between them.
    // Lightness 0.25 and saturation 0.5 give m2 = 0.375 and m1 = 0.125.
    double m2 =
        fLightness <= 0.5 ? fLightness * (1 + fSaturation) : fLightness + fSaturation - fLightness * fSaturation;
    double m1 = 2 * fLightness - m2;
    BYTE r = (BYTE)(int)(HueToChannel(m1, m2, fHue + 0.3333333333333333) * 255);
    BYTE g = (BYTE)(int)(HueToChannel(m1, m2, fHue) * 255);
    BYTE b = (BYTE)(int)(HueToChannel(m1, m2, fHue - 0.3333333333333333) * 255);
    return RGB(r, g, b);
}

// Moves v by a share of the room left: towards 1 for a positive d, towards 0 for a negative one.
// From 0.4, a d of 0.5 gives 0.7 and -0.5 gives 0.2. A d beyond -1 or 1 ends at the limit through
// the clamp.
static double AdjustValue(double v, double d)
{
    if (d > 0)
        v = v + d * (1 - v);
    else if (d < 0)
        v = v * (1 + d);
    return std::min(1.0, std::max(0.0, v));
}

// Hue goes through AdjustValue like the other two, so dHue pushes it towards an end of the 0 to 1
// range and does not turn it round the circle. A hue of 0 stays 0 for a negative dHue.
COLORREF HLS_Adjust(COLORREF clr, double dHue, double dLightness, double dSaturation)
{
    double H, S, L;
    RGB2HLS(clr, &H, &S, &L);
    return HLS2RGB(AdjustValue(H, dHue), AdjustValue(L, dLightness), AdjustValue(S, dSaturation));
}

// n is the weight of clrA and clrB gets the rest. Below 100 it counts in hundredths, from 100 up
// in thousandths. Adding half the divisor rounds to nearest: 255 and 0 at n = 50 give 128, as they
// do at n = 500.
COLORREF BlendColorsPercent(COLORREF clrA, COLORREF clrB, int n)
{
    int D = n < 100 ? 100 : 1000, half = D / 2;
    auto ch = [&](int a, int b) { return (BYTE)((a * n + b * (D - n) + half) / D); };
    return RGB(ch(GetRValue(clrA), GetRValue(clrB)), ch(GetGValue(clrA), GetGValue(clrB)),
               ch(GetBValue(clrA), GetBValue(clrB)));
}

// nAlpha weighs clrA out of 255, and the division cuts the fraction off: 200 and 100 at 128 give
// 150. The clamp keeps a weight outside 0 to 255 from wrapping a channel round in the BYTE cast.
COLORREF BlendColorsAlpha(COLORREF clrA, COLORREF clrB, int nAlpha)
{
    auto ch = [&](int a, int b) {
        int v = (a * nAlpha + b * (255 - nAlpha)) / 255;
        return (BYTE)std::min(255, std::max(0, v));
    };
    return RGB(ch(GetRValue(clrA), GetRValue(clrB)), ch(GetGValue(clrA), GetGValue(clrB)),
               ch(GetBValue(clrA), GetBValue(clrB)));
}

/////////////////////////////////////////////////////////////////////////////
// Transformations

bool CExtBitmap::ClipRect(const RECT* pRect, RECT& rc) const
{
    // NULL stands for the whole image. Other rectangles are cut to it, so -5 to 20 on a 16 pixel
    // wide image becomes 0 to 16. False means nothing is left, which also covers a reversed
    // rectangle, and callers must then not use rc.
    SIZE sz = GetSize();
    if (pRect == NULL) {
        SetRect(&rc, 0, 0, sz.cx, sz.cy);
    } else {
        rc = *pRect;
        rc.left = std::max(rc.left, 0L);
        rc.top = std::max(rc.top, 0L);
        rc.right = std::min(rc.right, sz.cx);
        rc.bottom = std::min(rc.bottom, sz.cy);
    }
    return rc.left < rc.right && rc.top < rc.bottom;
}

bool CExtBitmap::Flip(bool bHorizontal, bool bVertical, const RECT* pRect)
{
    RECT rc;
    if (IsEmpty() || (!bHorizontal && !bVertical) || !ClipRect(pRect, rc))
        return false;
    // Both pixels are read before either is written, since writing the first would destroy the
    // value the second needs. If either read fails, both stay as they are.
    auto swapPixels = [this](int x1, int y1, int x2, int y2) {
        BYTE a[4], b[4];
        if (GetPixel(x1, y1, a) && GetPixel(x2, y2, b)) {
            SetPixel(x1, y1, b);
            SetPixel(x2, y2, a);
        }
    };
    if (bHorizontal) {
        // Stopping at w / 2 matters: going on would swap the pairs back. With a width of 5,
        // columns 0 and 4 and columns 1 and 3 change places and the middle one stays.
        int w = rc.right - rc.left;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int i = 0; i < w / 2; ++i)
                swapPixels(rc.left + i, y, rc.right - 1 - i, y);
    }
    // This works on the result of the horizontal pass, so asking for both directions turns the
    // area by 180 degrees.
    if (bVertical) {
        int h = rc.bottom - rc.top;
        for (int x = rc.left; x < rc.right; ++x)
            for (int i = 0; i < h / 2; ++i)
                swapPixels(x, rc.top + i, x, rc.bottom - 1 - i);
    }
    // In CExtBitmapCache this call deletes the cached GDI bitmap, which would otherwise go on
    // showing the old pixels. A method that writes pixels has to end with it.
    OnContentChanged();
    return true;
}

// Treats the source as a strip of nCount tiles and turns each tile on its own, so tile k stays
// tile k. The source strip and the new one may run in different directions.
bool CExtBitmap::CreateRotated(const CExtBitmap& source, int nAngle, int nCount, int cxTile, int cyTile,
                               bool bSourceHorizontal, bool bTargetHorizontal)
{
    if (source.IsEmpty() || source.GetBPP() < 15 || nCount < 1 || cxTile < 1 || cyTile < 1)
        return false;
    if (nAngle != 0 && nAngle != 90 && nAngle != 180 && nAngle != 270 && nAngle != 360)
        return false;
    // The image is emptied before the tiles are read: it cannot be its own source.
    if (&source == this)
        return false;
    // The argument checks above leave the old image untouched on failure. From here on a failure
    // leaves the object empty.
    Empty();
    // A quarter turn swaps the tile's sides: a 16 by 10 tile becomes 10 by 16.
    int w = (nAngle == 90 || nAngle == 270) ? cyTile : cxTile;
    int h = (nAngle == 90 || nAngle == 270) ? cxTile : cyTile;
    DWORD masks[4];
    source.GetMasks(masks);
    // The products are formed in 64 bits, so a strip too long for an int is caught below before
    // the casts could cut it.
    ULONGLONG W = bTargetHorizontal ? (ULONGLONG)w * nCount : (ULONGLONG)w;
    ULONGLONG H = bTargetHorizontal ? (ULONGLONG)h : (ULONGLONG)h * nCount;
    if (W > 0x7FFFFFFF || H > 0x7FFFFFFF)
        return false;
    // Depth, masks and flags are taken from the source, so the raw pixel bytes copied below keep
    // their meaning.
    BITMAPINFOHEADER* p = stat_AllocImage((int)W, (int)H, source.GetBPP(), masks, source.GetFlags());
    if (p == NULL)
        return false;
    m_pImageBuffer = p;
    BYTE rgba[4];
    for (int k = 0; k < nCount; ++k) {
        int sx0 = bSourceHorizontal ? k * cxTile : 0, sy0 = bSourceHorizontal ? 0 : k * cyTile;
        int tx0 = bTargetHorizontal ? k * w : 0, ty0 = bTargetHorizontal ? 0 : k * h;
        for (int y = 0; y < cyTile; ++y)
            for (int x = 0; x < cxTile; ++x) {
                // read the raw bytes: a premultiplied image keeps its stored form
                if (!source.GetPixel(sx0 + x, sy0 + y, rgba))
                    continue;
                // For a 16 by 10 tile, w is 10 and h is 16 at 90 degrees, and source pixel (0, 0)
                // lands on (9, 0). At 270 degrees it lands on (0, 15).
                int tx, ty;
                switch (nAngle) {
                    case 90:
                        tx = w - 1 - y;
                        ty = x;
                        break;
                    case 180:
                        tx = w - 1 - x;
                        ty = h - 1 - y;
                        break;
                    case 270:
                        tx = y;
                        ty = h - 1 - x;
                        break;
                    // Angles 0 and 360 come here; other values were refused at the start.
                    default:
                        tx = x;
                        ty = y;
                        break;
                }
                SetPixel(tx0 + tx, ty0 + ty, rgba);
            }
    }
    OnContentChanged();
    return true;
}

bool CExtBitmap::CopyFromRect(const CExtBitmap& source, const RECT* pRect, bool bThrow)
{
    // Its own source: emptying first would lose the image; the part is taken from a copy.
    if (&source == this) {
        // The copy has another address, so the inner call does not come back into this branch.
        CExtBitmap copy(source);
        return CopyFromRect(copy, pRect, bThrow);
    }
    Empty();
    if (source.IsEmpty()) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    SIZE sz = source.GetSize();
    // The whole image goes through AssignFromOther, whereas a true part is built below as a new
    // 32-bit image.
    if (pRect == NULL || (pRect->left == 0 && pRect->top == 0 && pRect->right == sz.cx && pRect->bottom == sz.cy))
        return AssignFromOther(source, bThrow);
    // A rectangle reaching outside the source is an error here and is not cut to size as ClipRect
    // would do. The image has been emptied by then.
    if (pRect->left < 0 || pRect->top < 0 || pRect->right > sz.cx || pRect->bottom > sz.cy
        || pRect->left >= pRect->right || pRect->top >= pRect->bottom) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    // The conversion is done on a copy because the source is const. It gives the pixels read below
    // the same 32-bit layout as the new image.
    CExtBitmap tmp(source);
    tmp.Make32(false);
    const DWORD masks[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
    BITMAPINFOHEADER* p = stat_AllocImage(pRect->right - pRect->left, pRect->bottom - pRect->top, 32, masks, 0);
    if (p == NULL) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    m_pImageBuffer = p;
    BYTE rgba[4];
    for (int y = pRect->top; y < pRect->bottom; ++y)
        for (int x = pRect->left; x < pRect->right; ++x)
            if (tmp.GetPixel(x, y, rgba))
                SetPixel(x - pRect->left, y - pRect->top, rgba);
    OnLoad();
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Colour operations

void CExtBitmap::MakeGrayscale(COLORREF clrTint, const RECT* pRect)
{
    RECT rc;
    if (IsEmpty() || GetBPP() < 15 || !ClipRect(pRect, rc))
        return;
    // With a tint, hue and saturation come from clrTint once and the lightness comes from each
    // pixel. COLORREF(-1) asks for plain grey.
    double tH = 0, tS = 0;
    if (clrTint != COLORREF(-1))
        RGB2HLS(clrTint, &tH, &tS, NULL);
    BYTE rgba[4];
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            if (!GetPixel(x, y, rgba))
                continue;
            // Pixel bytes come in the order blue, green, red, alpha, so the weight 0.59 falls on
            // green. Pure red gives 76.5, stored as 76. The weights add up to 1, and the limit
            // catches a rounding error above 255.
            double g = std::min(255.0, rgba[0] * 0.11 + rgba[1] * 0.59 + rgba[2] * 0.3);
            BYTE gb = (BYTE)(int)g;
            if (clrTint == COLORREF(-1)) {
                rgba[0] = rgba[1] = rgba[2] = gb;
            } else {
                double L;
                RGB2HLS(RGB(gb, gb, gb), NULL, NULL, &L);
                COLORREF c = HLS2RGB(tH, L, tS);
                rgba[0] = GetBValue(c);
                rgba[1] = GetGValue(c);
                rgba[2] = GetRValue(c);
            }
            SetPixel(x, y, rgba);
        }
    OnContentChanged();
}

bool CExtBitmap::Colorize(COLORREF clrKey, COLORREF clrTarget, const RECT* pRect)
{
    RECT rc;
    if (IsEmpty() || GetBPP() < 15 || !ClipRect(pRect, rc))
        return false;
    MakeStraight();
    double tH, tS;
    RGB2HLS(clrTarget, &tH, &tS, NULL);
    BYTE rgba[4];
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            if (!GetPixel(x, y, rgba))
                continue;
            COLORREF c = RGB(rgba[2], rgba[1], rgba[0]);
            // Pixels that match the key exactly keep their colour. AdjustHLS accepts a range
            // instead.
            if (clrKey != COLORREF(-1) && c == clrKey)
                continue;
            double L;
            // The pixel's lightness is all that survives of its colour. Black therefore stays
            // black whatever the target, since both channel levels come out as 0.
            RGB2HLS(c, NULL, NULL, &L);
            COLORREF n = HLS2RGB(tH, L, tS);
            rgba[0] = GetBValue(n);
            rgba[1] = GetGValue(n);
            rgba[2] = GetRValue(n);
            SetPixel(x, y, rgba);
        }
    OnContentChanged();
    return true;
}

bool CExtBitmap::AdjustHLS(COLORREF clrKey, COLORREF clrKeyTolerance, double dHue, double dLightness,
                           double dSaturation, const RECT* pRect)
{
    if (IsEmpty() || GetBPP() < 15)
        return false;
    // No change asked for counts as success, and it is reported before the pixels or the rectangle
    // are looked at.
    if (dHue == 0 && dLightness == 0 && dSaturation == 0)
        return true;
    MakeStraight();
    RECT rc;
    if (!ClipRect(pRect, rc))
        return false;
    // The tolerance reaches upwards from the key: a key channel of 100 with tolerance 10 covers
    // 100 to 110, and 99 lies outside. The limit of 255 keeps the upper bound within a channel's
    // range.
    int lo[3] = {GetRValue(clrKey), GetGValue(clrKey), GetBValue(clrKey)};
    int hi[3] = {std::min(255, lo[0] + GetRValue(clrKeyTolerance)), std::min(255, lo[1] + GetGValue(clrKeyTolerance)),
                 std::min(255, lo[2] + GetBValue(clrKeyTolerance))};
    BYTE rgba[4];
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            if (!GetPixel(x, y, rgba))
                continue;
            // The key protects: a pixel with all three channels in range is skipped and the others
            // are adjusted.
            if (clrKey != COLORREF(-1)) {
                int v[3] = {rgba[2], rgba[1], rgba[0]};
                bool bInside = true;
                for (int i = 0; i < 3; ++i)
                    if (v[i] < lo[i] || v[i] > hi[i])
                        bInside = false;
                if (bInside)
                    continue;
            }
            COLORREF n = HLS_Adjust(RGB(rgba[2], rgba[1], rgba[0]), dHue, dLightness, dSaturation);
            rgba[0] = GetBValue(n);
            rgba[1] = GetGValue(n);
            rgba[2] = GetRValue(n);
            SetPixel(x, y, rgba);
        }
    OnContentChanged();
    return true;
}

bool CExtBitmap::AdjustAlpha(double dDelta, const RECT* pRect)
{
    if (IsEmpty() || GetBPP() < 15)
        return false;
    if (dDelta == 0)
        return true;
    MakeStraight();
    RECT rc;
    if (!ClipRect(pRect, rc))
        return false;
    BYTE rgba[4];
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            // Fully transparent pixels are left out, so a positive dDelta does not bring hidden
            // colours into view.
            if (!GetPixel(x, y, rgba) || rgba[3] == 0)
                continue;
            double a = rgba[3] / 255.0;
            // The same rule as AdjustValue: alpha 128 with dDelta 0.5 moves halfway to opaque and
            // is stored as 191.
            a = dDelta > 0 ? a + dDelta * (1 - a) : a * (1 + dDelta);
            a = std::min(1.0, std::max(0.0, a));
            BYTE n = (BYTE)(int)(a * 255);
            if (n != rgba[3]) {
                rgba[3] = n;
                // The trailing arguments are given by the methods here that set a new alpha.
                // Methods that change colour alone rely on the defaults.
                SetPixel(x, y, rgba, false, false, false, true);
            }
        }
    OnContentChanged();
    return true;
}

void CExtBitmap::MakeColorTransparent(COLORREF clr, COLORREF clrTolerance, BYTE nAlpha, const RECT* pRect)
{
    if (IsEmpty() || GetBPP() != 32)
        return;
    MakeStraight();
    RECT rc;
    if (!ClipRect(pRect, rc))
        return;
    // As in AdjustHLS, the range runs upwards from clr. A channel of 250 with tolerance 20 matches
    // 250 to 255.
    int lo[3] = {GetRValue(clr), GetGValue(clr), GetBValue(clr)};
    int hi[3] = {std::min(255, lo[0] + GetRValue(clrTolerance)), std::min(255, lo[1] + GetGValue(clrTolerance)),
                 std::min(255, lo[2] + GetBValue(clrTolerance))};
    BYTE rgba[4];
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            if (!GetPixel(x, y, rgba))
                continue;
            int v[3] = {rgba[2], rgba[1], rgba[0]};
            bool bInside = true;
            for (int i = 0; i < 3; ++i)
                if (v[i] < lo[i] || v[i] > hi[i])
                    bInside = false;
            if (bInside) {
                // The matching pixels get nAlpha itself, so 0 hides them and a value in between
                // makes them translucent. Their colour bytes stay.
                rgba[3] = nAlpha;
                SetPixel(x, y, rgba, false, false, false, true);
            }
        }
    OnContentChanged();
}

void CExtBitmap::RecolorRectMask(const RECT* pRect, BYTE nAlpha, COLORREF clrA, COLORREF clrB)
{
    // NULL does nothing here, although the other methods take it as the whole image.
    if (pRect == NULL || IsEmpty() || GetBPP() != 32)
        return;
    MakeStraight();
    RECT rc;
    if (!ClipRect(pRect, rc))
        return;
    BYTE rgba[4];
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            if (!GetPixel(x, y, rgba))
                continue;
            COLORREF c = RGB(rgba[2], rgba[1], rgba[0]);
            BYTE a = nAlpha;
            // clrA marks pixels as transparent and clrB as opaque, with clrA winning if both are
            // equal; the rest get nAlpha. With one of them at COLORREF(-1) that test cannot match,
            // because RGB leaves the top byte 0.
            if (clrA != COLORREF(-1) || clrB != COLORREF(-1)) {
                if (c == clrA)
                    a = 0;
                else if (c == clrB)
                    a = 255;
            }
            rgba[3] = a;
            SetPixel(x, y, rgba, false, false, false, true);
        }
    OnContentChanged();
}

int CExtBitmap::GetColorCounts(CMap<COLORREF, COLORREF, DWORD, DWORD>& map) const
{
    map.RemoveAll();
    if (IsEmpty())
        return 0;
    SIZE sz = GetSize();
    for (int y = 0; y < sz.cy; ++y)
        for (int x = 0; x < sz.cx; ++x) {
            COLORREF c = GetPixelColor(x, y);
            // Lookup leaves n alone when the colour is new, so it must start at 0 for the first
            // count to be 1.
            DWORD n = 0;
            map.Lookup(c, n);
            map.SetAt(c, n + 1);
        }
    // The result is the bit depth, not the number of colours; that number is the map's size. An
    // empty image gives 0.
    return GetBPP();
}

int CExtBitmap::GetColorList(CArray<COLORREF, COLORREF>& arr) const
{
    arr.RemoveAll();
    if (IsEmpty())
        return 0;
    CMap<COLORREF, COLORREF, DWORD, DWORD> map;
    int nBPP = GetColorCounts(map);
    // The colours come out in the map's own order, which follows neither the pixels nor the
    // counts. Each appears once.
    POSITION pos = map.GetStartPosition();
    while (pos != NULL) {
        COLORREF c;
        DWORD n;
        map.GetNextAssoc(pos, c, n);
        arr.Add(c);
    }
    return nBPP;
}
