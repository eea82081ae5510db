// CExtBitmap scaling: filter kernels, contribution tables and two-pass
// resampling. Images with alpha are resampled premultiplied and divided back
// once at the end; 16-bit pixels are unpacked into their colour channels.
#include "toolkit/core/ExtBitmap.h"

#include <math.h>
#include <vector>

namespace {

const double g_pi = 3.141592653589793;

struct KindInfo
{
    const char* name;
    double radius;
    bool radiusUsed;
};

const KindInfo g_kinds[13] = {
    { "Box", 0.5, true },        { "Linear", 1, false },   { "Bilinear", 1, true },
    { "Hermite", 1, false },     { "Sinc", 1, false },     { "Catmull-Rom", 2, false },
    { "B-Spline", 2, false },    { "Blackman", 0.5, true }, { "Lanczos", 3, true },
    { "Quadratic", 1, false },   { "Gaussian", 3, true },  { "Hamming", 0.5, true },
    { "Bicubic", 2, false },
};

inline double Sinc(double v)
{
    if (v == 0.0)
        return 1.0;
    v *= g_pi;
    return sin(v) / v;
}

const double g_sqrt2pi = sqrt(2.0 * g_pi);

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Filter

CExtBitmap::Filter::Filter(int nKind, const double* pParams, int nCount)
    : m_nKind(nKind), m_fRadius(1.0)
{
    ResetRadius();
    for (double& d : m_arrParams)
        d = 0.0;
    if (pParams != NULL && nCount > 0)
        for (int i = 0; i < std::min(nCount, 10); ++i)
            m_arrParams[i] = pParams[i];
    if (nKind == bicubic) {
        if (pParams == NULL || nCount < 2)
            m_arrParams[0] = m_arrParams[1] = 1.0 / 3.0;
        double B = m_arrParams[0], C = m_arrParams[1];
        m_arrParams[2] = (6 - 2 * B) / 6;
        m_arrParams[3] = (-18 + 12 * B + 6 * C) / 6;
        m_arrParams[4] = (12 - 9 * B - 6 * C) / 6;
        m_arrParams[5] = (8 * B + 24 * C) / 6;
        m_arrParams[6] = (-12 * B - 48 * C) / 6;
        m_arrParams[7] = (6 * B + 30 * C) / 6;
        m_arrParams[8] = (-B - 6 * C) / 6;
    }
}

CExtBitmap::Filter::~Filter() {}

int CExtBitmap::Filter::GetKind() const { return m_nKind; }
void CExtBitmap::Filter::SetKind(int nKind) { m_nKind = nKind; }
double CExtBitmap::Filter::GetRadius() const { return m_fRadius; }
void CExtBitmap::Filter::SetRadius(double fRadius) { m_fRadius = fRadius; }

void CExtBitmap::Filter::ResetRadius()
{
    SetRadius((m_nKind >= 0 && m_nKind <= 12) ? g_kinds[m_nKind].radius : 1.0);
}

bool CExtBitmap::Filter::IsRadiusUsed() const
{
    return (m_nKind >= 0 && m_nKind <= 12) ? g_kinds[m_nKind].radiusUsed : true;
}

int CExtBitmap::Filter::GetParamCount() const { return 10; }

double CExtBitmap::Filter::GetParam(int nIndex) const
{
    return (nIndex >= 0 && nIndex < 10) ? m_arrParams[nIndex] : 0.0;
}

void CExtBitmap::Filter::SetParam(int nIndex, double fValue)
{
    if (nIndex >= 0 && nIndex < 10)
        m_arrParams[nIndex] = fValue;
}

const char* CExtBitmap::Filter::GetName() const
{
    return (m_nKind >= 0 && m_nKind <= 12) ? g_kinds[m_nKind].name : "";
}

double CExtBitmap::Filter::GetKernelValue(double x) const
{
    double t = fabs(x), r = m_fRadius;
    const double* p = m_arrParams;
    switch (m_nKind) {
    case box:
        return t <= r ? 1.0 : 0.0;
    case linear:
        if (x >= -1 && x < 0) return x + 1;
        if (x >= 0 && x < 1) return 1 - x;
        return 0.0;
    case bilinear:
        return t < r ? r - t : 0.0;
    case hermite:
        if (x >= -1 && x < 0) return (-2 * x - 3) * x * x + 1;
        if (x >= 0 && x < 1) return (2 * x - 3) * x * x + 1;
        return 0.0;
    case sinc:
        return Sinc(x);
    case catmull_rom:
        if (x >= -2 && x < -1) return 0.5 * (((x + 5) * x + 8) * x + 4);
        if (x >= -1 && x < 0) return 0.5 * ((-3 * x - 5) * x * x + 2);
        if (x >= 0 && x < 1) return 0.5 * ((3 * x - 5) * x * x + 2);
        if (x >= 1 && x < 2) return 0.5 * (((5 - x) * x - 8) * x + 4);
        return 0.0;
    case b_spline:
        if (t < 1) return ((3 * t - 6) * t * t + 4) / 6;
        if (t < 2) return (2 - t) * (2 - t) * (2 - t) / 6;
        return 0.0;
    case blackman:
        if (t <= r) {
            double n = x / ((2 * r + 1) - 1);
            return 0.42 + 0.5 * cos(2 * g_pi * n) + 0.08 * cos(4 * g_pi * n);
        }
        return 0.0;
    case lanczos:
        return t < r ? Sinc(t) * Sinc(t / r) : 0.0;
    case quadratic:
        if (x >= -1.5 && x < -0.5) return 0.5 * (x + 1.5) * (x + 1.5);
        if (x >= -0.5 && x < 0.5) return 0.75 - x * x;
        if (x >= 0.5 && x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
        return 0.0;
    case gaussian:
        return t <= r ? exp(-x * x / 2) / g_sqrt2pi : 0.0;
    case hamming:
        return t <= r ? (0.54 + 0.46 * cos(2 * g_pi * x)) * Sinc(x) : 0.0;
    case bicubic:
        if (t < 1) return (p[4] * t + p[3]) * t * t + p[2];
        if (t < 2) return ((p[8] * t + p[7]) * t + p[6]) * t + p[5];
        return 0.0;
    default:
        return 0.0;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Contribution tables

namespace {

struct Contribution
{
    int first = 0;
    int last = 0;
    std::vector<double> weights;
};

bool BuildContributions(std::vector<Contribution>& table, UINT d, UINT s, const CExtBitmap::Filter& f)
{
    try {
        double scale = (double)d / (double)s;
        double width, fscale;
        if (scale < 1.0) {
            width = f.GetRadius() / scale;
            fscale = scale;
        } else {
            width = f.GetRadius();
            fscale = 1.0;
        }
        double windowD = 2 * ceil(width) + 1;
        if (!(windowD >= 1) || windowD > 1e7)
            return false;
        int window = (int)windowD;
        table.assign(d, Contribution());
        for (UINT j = 0; j < d; ++j)
            table[j].weights.resize((size_t)window);
        for (UINT j = 0; j < d; ++j) {
            Contribution& c = table[j];
            double center = j / scale + (0.5 / scale - 0.5);
            int first = (int)std::max(0.0, floor(center - width));
            int last = (int)std::min((double)s - 1, ceil(center + width));
            if (last - first + 1 > window) {
                if (first < (int)s)
                    ++first;
                else
                    --last;
            }
            if (last < first)
                last = first;
            double sum = 0;
            for (int i = first; i <= last; ++i) {
                double w = fscale * f.GetKernelValue(fscale * (center - i));
                c.weights[(size_t)(i - first)] = w;
                sum += w;
            }
            if (sum > 0 && sum != 1.0) {
                for (int i = first; i <= last; ++i)
                    c.weights[(size_t)(i - first)] /= sum;
                while (last > first && c.weights[(size_t)(last - first)] == 0.0)
                    --last;
            }
            c.first = first;
            c.last = last;
        }
        return true;
    } catch (const std::bad_alloc&) {
        table.clear();
        return false;
    }
}

// Working image: 4 float channels per pixel (blue, green, red, alpha or 0).
struct Plane
{
    int cx = 0, cy = 0;
    std::vector<float> px;
    float* Row(int y) { return px.data() + (size_t)y * cx * 4; }
};

void ResampleRows(Plane& src, Plane& dst, const std::vector<Contribution>& tab)
{
    for (int y = 0; y < src.cy; ++y) {
        const float* s = src.Row(y);
        float* d = dst.Row(y);
        for (int x = 0; x < dst.cx; ++x) {
            const Contribution& c = tab[(size_t)x];
            float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
            const double* w = c.weights.data();
            for (int i = c.first; i <= c.last; ++i) {
                float wf = (float)w[i - c.first];
                const float* p = s + (size_t)i * 4;
                a0 += wf * p[0]; a1 += wf * p[1]; a2 += wf * p[2]; a3 += wf * p[3];
            }
            d[x * 4] = a0; d[x * 4 + 1] = a1; d[x * 4 + 2] = a2; d[x * 4 + 3] = a3;
        }
    }
}

void ResampleColumns(Plane& src, Plane& dst, const std::vector<Contribution>& tab)
{
    size_t rowFloats = (size_t)src.cx * 4;
    std::vector<float> acc(rowFloats);
    for (int y = 0; y < dst.cy; ++y) {
        const Contribution& c = tab[(size_t)y];
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int i = c.first; i <= c.last; ++i) {
            float wf = (float)c.weights[(size_t)(i - c.first)];
            const float* s = src.Row(i);
            for (size_t k = 0; k < rowFloats; ++k)
                acc[k] += wf * s[k];
        }
        memcpy(dst.Row(y), acc.data(), rowFloats * sizeof(float));
    }
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Scale

bool CExtBitmap::Scale(int cx, int cy)
{
    Filter f(Filter::box);
    return Scale(cx, cy, f);
}

bool CExtBitmap::Scale(int cx, int cy, Filter& filter)
{
    if (IsEmpty() || cx < 1 || cy < 1 || GetBPP() < 16)
        return false;
    SIZE sz = GetSize();
    if (sz.cx == cx && sz.cy == cy)
        return true;
    if ((ULONGLONG)cx * (ULONGLONG)cy > g_nMaxPixelCount)
        return false;
    MakeStraight();
    int bpp = GetBPP();
    DWORD masks[4];
    GetMasks(masks);
    DWORD dwFlags = GetFlags();
    bool bAlpha = bpp == 32 && masks[3] != 0;
    BITMAPINFOHEADER* pNew = stat_AllocImage(cx, cy, bpp, masks, dwFlags);
    if (pNew == NULL)
        return false;
    try {
        // Unpack into the working plane (premultiplied when the image has alpha).
        Plane a;
        a.cx = sz.cx;
        a.cy = sz.cy;
        a.px.resize((size_t)sz.cx * sz.cy * 4);
        const BYTE* bits = GetDibBits();
        UINT stride = stat_Stride(sz.cx, bpp);
        for (int y = 0; y < sz.cy; ++y) {
            // plane rows are in DIB order; the result is written the same way
            const BYTE* row = bits + (size_t)stride * y;
            float* d = a.Row(y);
            for (int x = 0; x < sz.cx; ++x, d += 4) {
                if (bpp == 16) {
                    BYTE rgba[4];
                    GetPixel(x, sz.cy - 1 - y, rgba);
                    d[0] = rgba[0]; d[1] = rgba[1]; d[2] = rgba[2]; d[3] = 0;
                } else if (bpp == 24) {
                    const BYTE* p = row + x * 3;
                    d[0] = p[0]; d[1] = p[1]; d[2] = p[2]; d[3] = 0;
                } else {
                    const BYTE* p = row + x * 4;
                    if (bAlpha) {
                        float al = p[3] / 255.0f;
                        d[0] = p[0] * al; d[1] = p[1] * al; d[2] = p[2] * al; d[3] = p[3];
                    } else {
                        d[0] = p[0]; d[1] = p[1]; d[2] = p[2]; d[3] = p[3];
                    }
                }
            }
        }
        // Two passes; the smaller intermediate first.
        Plane b, c;
        std::vector<Contribution> tab;
        auto rowPass = [&](Plane& src, Plane& dst, int ncx) -> bool {
            dst.cx = ncx;
            dst.cy = src.cy;
            if (ncx == src.cx) {
                dst.px.swap(src.px);
                return true;
            }
            if (!BuildContributions(tab, (UINT)ncx, (UINT)src.cx, filter))
                return false;
            dst.px.resize((size_t)dst.cx * dst.cy * 4);
            ResampleRows(src, dst, tab);
            return true;
        };
        auto colPass = [&](Plane& src, Plane& dst, int ncy) -> bool {
            dst.cx = src.cx;
            dst.cy = ncy;
            if (ncy == src.cy) {
                dst.px.swap(src.px);
                return true;
            }
            if (!BuildContributions(tab, (UINT)ncy, (UINT)src.cy, filter))
                return false;
            dst.px.resize((size_t)dst.cx * dst.cy * 4);
            // DIB rows run bottom-up; the symmetric table gives the same result
            ResampleColumns(src, dst, tab);
            return true;
        };
        bool bOk;
        if ((ULONGLONG)cy * sz.cx < (ULONGLONG)cx * sz.cy)
            bOk = colPass(a, b, cy) && rowPass(b, c, cx);
        else
            bOk = rowPass(a, b, cx) && colPass(b, c, cy);
        if (!bOk) {
            stat_FreeImage(pNew);
            return false;
        }
        // Pack.
        BYTE* out = stat_Bits(pNew);
        UINT ostride = stat_Stride(cx, bpp);
        bool b565 = masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
        auto clamp255 = [](float v) -> BYTE {
            v += 0.5f;
            if (!(v > 0.0f)) return 0;
            if (v >= 255.0f) return 255;
            return (BYTE)(int)v;
        };
        for (int y = 0; y < cy; ++y) {
            const float* s = c.Row(y);
            BYTE* row = out + (size_t)ostride * y;
            for (int x = 0; x < cx; ++x, s += 4) {
                if (bpp == 16) {
                    BYTE r = clamp255(s[2]), g = clamp255(s[1]), bl = clamp255(s[0]);
                    WORD w = b565 ? (WORD)(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (bl >> 3))
                                  : (WORD)(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (bl >> 3));
                    row[x * 2] = (BYTE)w;
                    row[x * 2 + 1] = (BYTE)(w >> 8);
                } else if (bpp == 24) {
                    BYTE* p = row + x * 3;
                    p[0] = clamp255(s[0]); p[1] = clamp255(s[1]); p[2] = clamp255(s[2]);
                } else {
                    BYTE* p = row + x * 4;
                    if (bAlpha) {
                        float al = s[3];
                        BYTE A = clamp255(al);
                        if (A == 0 || al <= 0.0f) {
                            p[0] = p[1] = p[2] = p[3] = 0;
                        } else {
                            float k = 255.0f / al;
                            p[0] = clamp255(s[0] * k);
                            p[1] = clamp255(s[1] * k);
                            p[2] = clamp255(s[2] * k);
                            p[3] = A;
                        }
                    } else {
                        p[0] = clamp255(s[0]); p[1] = clamp255(s[1]); p[2] = clamp255(s[2]); p[3] = clamp255(s[3]);
                    }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        stat_FreeImage(pNew);
        return false;
    }
    Empty();
    m_pImageBuffer = pNew;
    OnContentChanged();
    return true;
}
