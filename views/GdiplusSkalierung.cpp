#include "views/GdiplusSkalierung.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

// gdi32's world-to-device transform of a context (GDI+ reads it at creation).
extern "C" BOOL WINAPI GetTransform(HDC hdc, DWORD dwWas, XFORM* pXform);

namespace {

const DWORD WELT_ZU_GERAET = 0x204;

// GDI+'s rounding of a device coordinate.
inline int Runde(float f)
{
    return (int)floorf(f + 0.5f);
}

// GDI+'s mix of two ARGB colours at pos (0..255 of the way to e), weighted by
// their alpha; fully transparent where the weights add up to less than 255.
inline DWORD Mische(DWORD s, DWORD e, int pos)
{
    if (s == e)
        return (s >> 24) != 0 ? s : 0;
    const DWORD as = s >> 24, ae = e >> 24;
    if (as == 0xFF && ae == 0xFF) {
        // Both weights 255: the channel sums divide by 255 * 255 as by 255. Two
        // channels at a time in 16-bit lanes (each sum stays below 65536), and
        // x / 255 for x up to 255 * 255 as (x + 1 + x / 256) / 256.
        const DWORD q = 0xFF - pos;
        const DWORD rb = (s & 0x00FF00FF) * q + (e & 0x00FF00FF) * pos;
        const DWORD ag = ((s >> 8) & 0x00FF00FF) * q + ((e >> 8) & 0x00FF00FF) * pos;
        return (((rb + 0x00010001 + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF)
               | ((ag + 0x00010001 + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00);
    }
    const DWORD sa = as * (pos ^ 0xFF), ea = ae * pos, fa = sa + ea;
    if (fa < 0xFF)
        return 0;
    return (fa / 0xFF) << 24 | ((((s >> 16) & 0xFF) * sa + ((e >> 16) & 0xFF) * ea) / fa) << 16
           | ((((s >> 8) & 0xFF) * sa + ((e >> 8) & 0xFF) * ea) / fa) << 8
           | (((s & 0xFF) * sa + (e & 0xFF) * ea) / fa);
}

// ARGB to premultiplied, rounded as GDI+ converts.
inline DWORD Vormultipliziert(DWORD c)
{
    const DWORD a = c >> 24;
    if (a == 0xFF)
        return c;
    return a << 24 | ((((c >> 16) & 0xFF) * a + 127) / 255) << 16 | ((((c >> 8) & 0xFF) * a + 127) / 255) << 8
           | (((c & 0xFF) * a + 127) / 255);
}

// Where one device column (or row) samples the picture.
struct PROBE
{
    bool bInnen;  // the sample point lies inside the picture
    int nVor;     // floor of the sample point
    int nNach;    // ceiling of the sample point
    int nAnteil;  // 0..255 of the way from nVor to nNach
};

PROBE Probe(float f, float fGrenze)
{
    PROBE p;
    p.bInnen = f >= 0 && f < fGrenze;
    const float fVor = floorf(f);
    p.nVor = (int)fVor;
    p.nNach = (int)ceilf(f);
    p.nAnteil = (int)((f - fVor) * 255.0f + 0.5f);
    return p;
}

} // namespace

bool SkaliereWieGdiplus(HDC hdc, const DWORD* pQuelle, int w, int h, DWORD* pZiel, int cxZiel, int cyZiel)
{
    XFORM xf;
    if (hdc == NULL || pQuelle == NULL || pZiel == NULL || w <= 0 || h <= 0 || !::GetTransform(hdc, WELT_ZU_GERAET, &xf)
        || xf.eM12 != 0 || xf.eM21 != 0)
        return false;
    const float W = (float)w, H = (float)h;
    // The picture's corners on the device, as GDI+ transforms them.
    const float afWelt[4][2] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
    float afGeraet[4][2];
    RECT rc = {};
    for (int i = 0; i < 4; i++) {
        const float x = afWelt[i][0], y = afWelt[i][1];
        afGeraet[i][0] = x * xf.eM11 + y * xf.eM21 + xf.eDx;
        afGeraet[i][1] = x * xf.eM12 + y * xf.eM22 + xf.eDy;
        const int nX = Runde(afGeraet[i][0]), nY = Runde(afGeraet[i][1]);
        if (i == 0)
            rc = {nX, nY, nX, nY};
        rc.left = std::min(rc.left, (LONG)nX);
        rc.right = std::max(rc.right, (LONG)nX);
        rc.top = std::min(rc.top, (LONG)nY);
        rc.bottom = std::max(rc.bottom, (LONG)nY);
    }
    // Cut to the device's bounds.
    const int nRes[2] = {::GetDeviceCaps(hdc, HORZRES), ::GetDeviceCaps(hdc, VERTRES)};
    rc.left = std::max(rc.left, 0L);
    rc.top = std::max(rc.top, 0L);
    if ((float)nRes[0] < rc.right)
        rc.right = (LONG)ceilf((float)nRes[0]);
    if ((float)nRes[1] < rc.bottom)
        rc.bottom = (LONG)ceilf((float)nRes[1]);
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return true;
    if (rc.right > cxZiel || rc.bottom > cyZiel)
        return false;
    // Device to picture: the inverse of the picture's scale and offset.
    const float m11 = (afGeraet[1][0] - afGeraet[0][0]) / W, m21 = (afGeraet[2][0] - afGeraet[0][0]) / H;
    const float m12 = (afGeraet[1][1] - afGeraet[0][1]) / W, m22 = (afGeraet[2][1] - afGeraet[0][1]) / H;
    const float mdx = afGeraet[0][0], mdy = afGeraet[0][1];
    if (m12 != 0 || m21 != 0 || fabsf(m11 * m22) < 1e-5f)
        return false;
    const float i11 = 1 / m11, i22 = 1 / m22, idx = -mdx / m11, idy = -mdy / m22;
    const float x0 = 0 * i11 + 0 * m21 + idx, y0 = 0 * m12 + 0 * i22 + idy;
    const float xdx = (1 * i11 + 0 * m21 + idx) - x0, xdy = (1 * m12 + 0 * i22 + idy) - y0;
    const float ydx = (0 * i11 + 1 * m21 + idx) - x0, ydy = (0 * m12 + 1 * i22 + idy) - y0;
    if (xdy != 0 || ydx != 0)
        return false;
    std::vector<PROBE> aSpalte((size_t)(rc.right - rc.left)), aZeile((size_t)(rc.bottom - rc.top));
    for (int x = rc.left; x < rc.right; x++)
        aSpalte[(size_t)(x - rc.left)] = Probe(x0 + (float)x * xdx, W);
    for (int y = rc.top; y < rc.bottom; y++)
        aZeile[(size_t)(y - rc.top)] = Probe(y0 + (float)y * ydy, H);
    // A sample point's neighbours outside the picture are clear.
    const std::vector<DWORD> aLeer((size_t)w, 0);
    auto zeile = [&](int y) { return y >= 0 && y < h ? pQuelle + (size_t)y * w : aLeer.data(); };
    auto punkt = [w](const DWORD* pZeile, int x) -> DWORD { return (unsigned)x < (unsigned)w ? pZeile[x] : 0; };
    for (int y = rc.top; y < rc.bottom; y++) {
        const PROBE& py = aZeile[(size_t)(y - rc.top)];
        DWORD* pZeile = pZiel + (size_t)y * cxZiel;
        if (!py.bInnen) {
            memset(pZeile + rc.left, 0, (size_t)(rc.right - rc.left) * sizeof(DWORD));
            continue;
        }
        const DWORD *pOben = zeile(py.nVor), *pUnten = zeile(py.nNach);
        const bool bEineZeile = py.nVor == py.nNach;
        for (int x = rc.left; x < rc.right; x++) {
            const PROBE& px = aSpalte[(size_t)(x - rc.left)];
            DWORD c = 0;
            if (px.bInnen) {
                if (px.nVor == px.nNach && bEineZeile)
                    c = punkt(pOben, px.nVor);
                else {
                    // On one source row the lower mix is the upper one, and a colour mixed with itself stays.
                    c = Mische(punkt(pOben, px.nVor), punkt(pOben, px.nNach), px.nAnteil);
                    if (!bEineZeile)
                        c = Mische(c, Mische(punkt(pUnten, px.nVor), punkt(pUnten, px.nNach), px.nAnteil), py.nAnteil);
                }
            }
            // Blended onto cleared pixels: the premultiplied colour itself.
            pZeile[x] = Vormultipliziert(c);
        }
    }
    return true;
}
