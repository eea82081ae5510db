// CExtBitmap scaling: filter kernels, contribution tables and two-pass
// resampling in double precision. Images with alpha are resampled weighted by
// alpha and divided back once at the end (left weighted, every half-transparent
// pixel came out darker than it is); 16-bit pixels are unpacked into their colour
// channels (interpolated as one number, the packed colour fields bleed into each
// other and give wrong colours).
#include "toolkit/core/ExtBitmap.h"

#include <emmintrin.h>
#include <math.h>
#include <string.h>
#include <algorithm>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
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
    {"Box", 0.5, true},    {"Linear", 1, false},      {"Bilinear", 1, true},  {"Hermite", 1, false},
    {"Sinc", 1, false},    {"Catmull-Rom", 2, false}, {"B-Spline", 2, false}, {"Blackman", 0.5, true},
    {"Lanczos", 3, true},  {"Quadratic", 1, false},   {"Gaussian", 3, true},  {"Hamming", 0.5, true},
    {"Bicubic", 2, false},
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

CExtBitmap::Filter::Filter(int nKind, const double* pParams, int nCount) : m_nKind(nKind), m_fRadius(1.0)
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

CExtBitmap::Filter::~Filter()
{}

int CExtBitmap::Filter::GetKind() const
{
    return m_nKind;
}
void CExtBitmap::Filter::SetKind(int nKind)
{
    m_nKind = nKind;
}
double CExtBitmap::Filter::GetRadius() const
{
    return m_fRadius;
}
void CExtBitmap::Filter::SetRadius(double fRadius)
{
    m_fRadius = fRadius;
}

void CExtBitmap::Filter::ResetRadius()
{
    SetRadius((m_nKind >= 0 && m_nKind <= 12) ? g_kinds[m_nKind].radius : 1.0);
}

bool CExtBitmap::Filter::IsRadiusUsed() const
{
    return (m_nKind >= 0 && m_nKind <= 12) ? g_kinds[m_nKind].radiusUsed : true;
}

int CExtBitmap::Filter::GetParamCount() const
{
    return 10;
}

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
        case box: return t <= r ? 1.0 : 0.0;
        case linear:
            if (x >= -1 && x < 0)
                return x + 1;
            if (x >= 0 && x < 1)
                return 1 - x;
            return 0.0;
        case bilinear: return t < r ? r - t : 0.0;
        case hermite:
            if (x >= -1 && x < 0)
                return (-2 * x - 3) * x * x + 1;
            if (x >= 0 && x < 1)
                return (2 * x - 3) * x * x + 1;
            return 0.0;
        case sinc: return Sinc(x);
        case catmull_rom:
            if (x >= -2 && x < -1)
                return 0.5 * (((x + 5) * x + 8) * x + 4);
            if (x >= -1 && x < 0)
                return 0.5 * ((-3 * x - 5) * x * x + 2);
            if (x >= 0 && x < 1)
                return 0.5 * ((3 * x - 5) * x * x + 2);
            if (x >= 1 && x < 2)
                return 0.5 * (((5 - x) * x - 8) * x + 4);
            return 0.0;
        case b_spline:
            if (t < 1)
                return ((3 * t - 6) * t * t + 4) / 6;
            if (t < 2)
                return (2 - t) * (2 - t) * (2 - t) / 6;
            return 0.0;
        case blackman:
            if (t <= r) {
                double n = x / ((2 * r + 1) - 1);
                return 0.42 + 0.5 * cos(2 * g_pi * n) + 0.08 * cos(4 * g_pi * n);
            }
            return 0.0;
        case lanczos: return t < r ? Sinc(t) * Sinc(t / r) : 0.0;
        case quadratic:
            if (x >= -1.5 && x < -0.5)
                return 0.5 * (x + 1.5) * (x + 1.5);
            if (x >= -0.5 && x < 0.5)
                return 0.75 - x * x;
            if (x >= 0.5 && x < 1.5)
                return 0.5 * (x - 1.5) * (x - 1.5);
            return 0.0;
        case gaussian: return t <= r ? exp(-x * x / 2) / g_sqrt2pi : 0.0;
        case hamming: return t <= r ? (0.54 + 0.46 * cos(2 * g_pi * x)) * Sinc(x) : 0.0;
        case bicubic:
            if (t < 1)
                return (p[4] * t + p[3]) * t * t + p[2];
            if (t < 2)
                return ((p[8] * t + p[7]) * t + p[6]) * t + p[5];
            return 0.0;
        default: return 0.0;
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

// The contribution table in the form the passes read: per destination index
// its first source index, its tap count and window weights.
struct Taps
{
    int window = 0;
    std::vector<int> first, count;
    std::vector<double> weights;

    void Assign(const std::vector<Contribution>& table)
    {
        window = 1;
        for (const Contribution& c : table)
            window = std::max(window, c.last - c.first + 1);
        first.resize(table.size());
        count.resize(table.size());
        weights.assign(table.size() * (size_t)window, 0.0);
        for (size_t j = 0; j < table.size(); ++j) {
            first[j] = table[j].first;
            count[j] = table[j].last - table[j].first + 1;
            for (int i = 0; i < count[j]; ++i)
                weights[j * (size_t)window + (size_t)i] = table[j].weights[(size_t)i];
        }
    }
};

// Taps of one destination pixel added in source order into two registers
// (blue, green and red, alpha or 0), two channels to a register, each lane
// multiplying and adding as one channel alone.
inline void AddTaps(__m128d& a01, __m128d& a23, const double* p, const double* w, int i, int n)
{
    for (p += (size_t)i * 4; i < n; ++i, p += 4) {
        const __m128d wi = _mm_set1_pd(w[i]);
        a01 = _mm_add_pd(a01, _mm_mul_pd(wi, _mm_loadu_pd(p)));
        a23 = _mm_add_pd(a23, _mm_mul_pd(wi, _mm_loadu_pd(p + 2)));
    }
}

// One row of 4 channels per pixel resampled to the destination width. Two
// destination pixels are summed side by side (their sums are independent), the
// taps both have first, then the rest of each.
void ResampleRow(const double* s, double* d, int dcx, const Taps& t)
{
    const size_t window = (size_t)t.window;
    const double* w = t.weights.data();
    const int* first = t.first.data();
    const int* count = t.count.data();
    int x = 0;
    for (; x + 2 <= dcx; x += 2, w += 2 * window, d += 8) {
        const double* p = s + (size_t)first[x] * 4;
        const double* q = s + (size_t)first[x + 1] * 4;
        const double* v = w + window;
        const int n = count[x], m = count[x + 1], nBoth = std::min(n, m);
        __m128d a01 = _mm_setzero_pd(), a23 = _mm_setzero_pd(), b01 = _mm_setzero_pd(), b23 = _mm_setzero_pd();
        for (int i = 0; i < nBoth; ++i) {
            const __m128d wi = _mm_set1_pd(w[i]), vi = _mm_set1_pd(v[i]);
            const double* pi = p + (size_t)i * 4;
            const double* qi = q + (size_t)i * 4;
            a01 = _mm_add_pd(a01, _mm_mul_pd(wi, _mm_loadu_pd(pi)));
            a23 = _mm_add_pd(a23, _mm_mul_pd(wi, _mm_loadu_pd(pi + 2)));
            b01 = _mm_add_pd(b01, _mm_mul_pd(vi, _mm_loadu_pd(qi)));
            b23 = _mm_add_pd(b23, _mm_mul_pd(vi, _mm_loadu_pd(qi + 2)));
        }
        AddTaps(a01, a23, p, w, nBoth, n);
        AddTaps(b01, b23, q, v, nBoth, m);
        _mm_storeu_pd(d, a01);
        _mm_storeu_pd(d + 2, a23);
        _mm_storeu_pd(d + 4, b01);
        _mm_storeu_pd(d + 6, b23);
    }
    if (x < dcx) {
        __m128d a01 = _mm_setzero_pd(), a23 = _mm_setzero_pd();
        AddTaps(a01, a23, s + (size_t)first[x] * 4, w, 0, count[x]);
        _mm_storeu_pd(d, a01);
        _mm_storeu_pd(d + 2, a23);
    }
}

// Destination row = the weighted sum of source rows, in source order, eight
// values at a time.
void ResampleColumn(const double* const* rows, const double* w, int n, double* d, size_t nValues)
{
    size_t k = 0;
    for (; k + 8 <= nValues; k += 8) {
        __m128d a0 = _mm_setzero_pd(), a1 = _mm_setzero_pd(), a2 = _mm_setzero_pd(), a3 = _mm_setzero_pd();
        for (int i = 0; i < n; ++i) {
            const __m128d wi = _mm_set1_pd(w[i]);
            const double* r = rows[i] + k;
            a0 = _mm_add_pd(a0, _mm_mul_pd(wi, _mm_loadu_pd(r)));
            a1 = _mm_add_pd(a1, _mm_mul_pd(wi, _mm_loadu_pd(r + 2)));
            a2 = _mm_add_pd(a2, _mm_mul_pd(wi, _mm_loadu_pd(r + 4)));
            a3 = _mm_add_pd(a3, _mm_mul_pd(wi, _mm_loadu_pd(r + 6)));
        }
        _mm_storeu_pd(d + k, a0);
        _mm_storeu_pd(d + k + 2, a1);
        _mm_storeu_pd(d + k + 4, a2);
        _mm_storeu_pd(d + k + 6, a3);
    }
    for (; k < nValues; ++k) {
        double a = 0;
        for (int i = 0; i < n; ++i)
            a += w[i] * rows[i][k];
        d[k] = a;
    }
}

// Runs work(first, last) over [0, n) in consecutive ranges, on several threads
// when the pass is large (nCost: multiply-adds of the whole pass); the first
// failure is passed on once all have ended.
template <class Work>
void Parallel(int n, double nCost, Work work)
{
    const unsigned nCores = std::max(1u, std::thread::hardware_concurrency());
    const int nThreads = (int)std::min<double>({(double)nCores, 8.0, (double)n, std::max(1.0, nCost / 4e6)});
    if (nThreads <= 1) {
        work(0, n);
        return;
    }
    std::vector<std::exception_ptr> errors((size_t)nThreads);
    std::vector<std::thread> threads;
    auto run = [&](int t) {
        try {
            work((int)((long long)n * t / nThreads), (int)((long long)n * (t + 1) / nThreads));
        } catch (...) {
            errors[(size_t)t] = std::current_exception();
        }
    };
    try {
        for (int t = 1; t < nThreads; ++t)
            threads.emplace_back(run, t);
    } catch (const std::system_error&) {
        // no more threads to be had: the ranges not started run here
        for (int t = (int)threads.size() + 1; t < nThreads; ++t)
            run(t);
    }
    run(0);
    for (std::thread& th : threads)
        th.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

// Rows of a pass kept while the other pass still needs them: row i lives in
// slot i % window. The rows asked for never go back and never span more than
// the window, so a row is made once.
class RowCache
{
public:
    template <class Make>
    RowCache(int window, size_t nValues, Make make)
        : m_nValues(nValues), m_rows((size_t)window * nValues), m_index((size_t)window, -1), m_make(make)
    {}
    const double* Get(int i)
    {
        const size_t slot = (size_t)i % m_index.size();
        double* p = m_rows.data() + slot * m_nValues;
        if (m_index[slot] != i) {
            m_make(i, p);
            m_index[slot] = i;
        }
        return p;
    }

private:
    size_t m_nValues;
    std::vector<double> m_rows;
    std::vector<int> m_index;
    std::function<void(int, double*)> m_make;
};

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Scale

bool CExtBitmap::Scale(int cx, int cy)
{
    Filter f(Filter::box);
    return Scale(cx, cy, f);
}

namespace {

// One image block of the resampling: its pixels as 4 channels per pixel (blue,
// green, red, alpha or 0) and back, in the block's own format.
struct PixelBlock
{
    BYTE* bits;
    UINT stride;
    int cx, cy, bpp;
    bool bAlpha, b565;

    // Four bytes as four doubles.
    static void Widen(const BYTE* p, __m128d& v01, __m128d& v23)
    {
        int v;
        memcpy(&v, p, 4);
        const __m128i z = _mm_setzero_si128();
        const __m128i i32 = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v), z), z);
        v01 = _mm_cvtepi32_pd(i32);
        v23 = _mm_cvtepi32_pd(_mm_shuffle_epi32(i32, 0x0E));
    }

    void Unpack(int y, double* d) const
    {
        const BYTE* row = bits + (size_t)stride * y;
        if (bpp == 16) {
            for (int x = 0; x < cx; ++x, d += 4) {
                const WORD w = (WORD)(row[x * 2] | (row[x * 2 + 1] << 8));
                d[0] = (w & 0x1F) * 255 / 31;
                d[1] = b565 ? ((w >> 5) & 0x3F) * 255 / 63 : ((w >> 5) & 0x1F) * 255 / 31;
                d[2] = b565 ? (w >> 11) * 255 / 31 : ((w >> 10) & 0x1F) * 255 / 31;
                d[3] = 0;
            }
        } else if (bpp == 24) {
            for (int x = 0; x < cx; ++x, d += 4) {
                const BYTE* p = row + x * 3;
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
                d[3] = 0;
            }
        } else if (bAlpha) {
            // Weighted by alpha: A x colour / 255, and A itself. The reds of two pixels share a division.
            const __m128d one = _mm_set1_pd(1.0), k255 = _mm_set1_pd(255.0), k255one = _mm_set_pd(1.0, 255.0);
            int x = 0;
            for (; x + 2 <= cx; x += 2, d += 8) {
                __m128d bg0, ra0, bg1, ra1;
                Widen(row + x * 4, bg0, ra0);
                Widen(row + x * 4 + 4, bg1, ra1);
                const __m128d a0 = _mm_unpackhi_pd(ra0, ra0), a1 = _mm_unpackhi_pd(ra1, ra1);
                const __m128d r = _mm_div_pd(_mm_mul_pd(_mm_unpacklo_pd(ra0, ra1), _mm_unpackhi_pd(ra0, ra1)), k255);
                _mm_storeu_pd(d, _mm_div_pd(_mm_mul_pd(bg0, a0), k255));
                _mm_storeu_pd(d + 2, _mm_unpacklo_pd(r, a0));
                _mm_storeu_pd(d + 4, _mm_div_pd(_mm_mul_pd(bg1, a1), k255));
                _mm_storeu_pd(d + 6, _mm_unpackhi_pd(r, a1));
            }
            if (x < cx) {
                __m128d v01, v23;
                Widen(row + x * 4, v01, v23);
                const __m128d a = _mm_unpackhi_pd(v23, v23);
                _mm_storeu_pd(d, _mm_div_pd(_mm_mul_pd(v01, a), k255));
                _mm_storeu_pd(d + 2, _mm_div_pd(_mm_mul_pd(v23, _mm_unpackhi_pd(v23, one)), k255one));
            }
        } else {
            for (int x = 0; x < cx; ++x, d += 4) {
                __m128d v01, v23;
                Widen(row + x * 4, v01, v23);
                _mm_storeu_pd(d, v01);
                _mm_storeu_pd(d + 2, v23);
            }
        }
    }

    // Four values as four bytes in order (little-endian): each plus 0.5, 0 when not above 0 (also for
    // not a number), 255 from 255 up, else truncated.
    static UINT Clamp255x4(__m128d v01, __m128d v23)
    {
        const __m128d half = _mm_set1_pd(0.5), zero = _mm_setzero_pd(), top = _mm_set1_pd(255.0);
        // max(v, 0) gives the second operand, 0, for not a number.
        v01 = _mm_min_pd(_mm_max_pd(_mm_add_pd(v01, half), zero), top);
        v23 = _mm_min_pd(_mm_max_pd(_mm_add_pd(v23, half), zero), top);
        const __m128i i32 = _mm_unpacklo_epi64(_mm_cvttpd_epi32(v01), _mm_cvttpd_epi32(v23));
        const __m128i i16 = _mm_packs_epi32(i32, i32);
        return (UINT)_mm_cvtsi128_si32(_mm_packus_epi16(i16, i16));
    }
    static UINT Clamp255x4(const double* s)
    {
        return Clamp255x4(_mm_loadu_pd(s), _mm_loadu_pd(s + 2));
    }

    void Pack(int y, const double* s) const
    {
        BYTE* row = bits + (size_t)stride * y;
        if (bpp == 16) {
            for (int x = 0; x < cx; ++x, s += 4) {
                const UINT c = Clamp255x4(s);
                const BYTE bl = (BYTE)c, g = (BYTE)(c >> 8), r = (BYTE)(c >> 16);
                WORD w = b565 ? (WORD)(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (bl >> 3))
                              : (WORD)(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (bl >> 3));
                row[x * 2] = (BYTE)w;
                row[x * 2 + 1] = (BYTE)(w >> 8);
            }
        } else if (bpp == 24) {
            for (int x = 0; x < cx; ++x, s += 4) {
                const UINT c = Clamp255x4(s);
                BYTE* p = row + x * 3;
                p[0] = (BYTE)c;
                p[1] = (BYTE)(c >> 8);
                p[2] = (BYTE)(c >> 16);
            }
        } else if (bAlpha) {
            // Colours divided back by alpha (255 / alpha, two pixels to one division); alpha x 1 in the
            // alpha lane. A pixel whose rounded alpha is 0 (alpha below 0.5, not a number) is all 0.
            const __m128d k255 = _mm_set1_pd(255.0), one = _mm_set1_pd(1.0);
            int x = 0;
            for (; x + 2 <= cx; x += 2, s += 8) {
                const __m128d k = _mm_div_pd(k255, _mm_set_pd(s[7], s[3]));
                const __m128d k0 = _mm_unpacklo_pd(k, k), k1 = _mm_unpackhi_pd(k, k);
                UINT c[2] = {Clamp255x4(_mm_mul_pd(_mm_loadu_pd(s), k0),
                                        _mm_mul_pd(_mm_loadu_pd(s + 2), _mm_unpacklo_pd(k, one))),
                             Clamp255x4(_mm_mul_pd(_mm_loadu_pd(s + 4), k1),
                                        _mm_mul_pd(_mm_loadu_pd(s + 6), _mm_unpackhi_pd(k, one)))};
                c[0] = (c[0] >> 24) != 0 ? c[0] : 0;
                c[1] = (c[1] >> 24) != 0 ? c[1] : 0;
                memcpy(row + x * 4, c, 8);
            }
            if (x < cx) {
                const __m128d k = _mm_set1_pd(255.0 / s[3]);
                UINT c = Clamp255x4(_mm_mul_pd(_mm_loadu_pd(s), k), _mm_mul_pd(_mm_loadu_pd(s + 2), _mm_unpacklo_pd(k, one)));
                c = (c >> 24) != 0 ? c : 0;
                memcpy(row + x * 4, &c, 4);
            }
        } else {
            for (int x = 0; x < cx; ++x, s += 4) {
                const UINT c = Clamp255x4(s);
                memcpy(row + x * 4, &c, 4);
            }
        }
    }
};

// The row pass: every row of src resampled to the width of dst.
void RowPass(const PixelBlock& src, const PixelBlock& dst, const Taps& t)
{
    const double nCost = (double)src.cy * dst.cx * t.window * 4;
    Parallel(src.cy, nCost, [&](int y0, int y1) {
        std::vector<double> in((size_t)src.cx * 4), out((size_t)dst.cx * 4);
        for (int y = y0; y < y1; ++y) {
            src.Unpack(y, in.data());
            ResampleRow(in.data(), out.data(), dst.cx, t);
            dst.Pack(y, out.data());
        }
    });
}

// The column pass over rows made by w.Make(i, values) (nValues each, rows of
// the pass's source): output row y is the weighted sum of its rows, handed to
// w.Emit(y, values). Every thread has its own worker from makeWorker().
template <class MakeWorker>
void Columns(int cy, const Taps& t, size_t nValues, double nCost, MakeWorker makeWorker)
{
    Parallel(cy, nCost, [&](int y0, int y1) {
        auto w = makeWorker();
        RowCache cache(t.window, nValues, [&w](int i, double* d) { w.Make(i, d); });
        std::vector<const double*> rows((size_t)std::max(t.window, 1));
        std::vector<double> out(nValues);
        for (int y = y0; y < y1; ++y) {
            const int n = t.count[(size_t)y], first = t.first[(size_t)y];
            for (int i = 0; i < n; ++i)
                rows[(size_t)i] = cache.Get(first + i);
            ResampleColumn(rows.data(), t.weights.data() + (size_t)y * t.window, n, out.data(), nValues);
            w.Emit(y, out.data());
        }
    });
}

// The column pass alone: every row of dst the weighted sum of rows of src.
void ColumnPass(const PixelBlock& src, const PixelBlock& dst, const Taps& t)
{
    struct Worker
    {
        const PixelBlock &src, &dst;
        void Make(int i, double* d) { src.Unpack(i, d); }
        void Emit(int y, const double* s) { dst.Pack(y, s); }
    };
    const size_t nValues = (size_t)src.cx * 4;
    Columns(dst.cy, t, nValues, (double)dst.cy * nValues * t.window, [&] { return Worker{src, dst}; });
}

// One row of the intermediate image in the image's own format: a pass's result
// row is packed into it and unpacked again, as a whole intermediate image would
// hold it.
struct MidRow
{
    std::vector<BYTE> bytes;
    PixelBlock block;
    MidRow(const PixelBlock& shape, int cx, UINT stride)
        : bytes(stride), block{nullptr, stride, cx, 1, shape.bpp, shape.bAlpha, shape.b565}
    {
        block.bits = bytes.data();
    }
    void Round(const double* s, double* d)
    {
        block.Pack(0, s);
        block.Unpack(0, d);
    }
};

// Both passes, the column pass over the rows it needs. Rows first: each row of
// the intermediate (src.cy rows of dst.cx) is made when the column pass first
// needs it. Columns first: each row of the intermediate (dst.cy rows of src.cx)
// goes through the row pass as soon as it is made.
void BothPasses(const PixelBlock& src, const PixelBlock& dst, const Taps& h, const Taps& v, bool bColumnsFirst,
                UINT midStride)
{
    struct Worker
    {
        const PixelBlock &src, &dst;
        const Taps& h;
        bool bColumnsFirst;
        MidRow mid;
        std::vector<double> in, out;
        void Make(int i, double* d)
        {
            if (bColumnsFirst) {
                src.Unpack(i, d);
                return;
            }
            src.Unpack(i, in.data());
            ResampleRow(in.data(), out.data(), dst.cx, h);
            mid.Round(out.data(), d);
        }
        void Emit(int y, const double* s)
        {
            if (bColumnsFirst) {
                mid.Round(s, in.data());
                ResampleRow(in.data(), out.data(), dst.cx, h);
                s = out.data();
            }
            dst.Pack(y, s);
        }
    };
    const int cxMid = bColumnsFirst ? src.cx : dst.cx, cyMid = bColumnsFirst ? dst.cy : src.cy;
    const size_t nValues = (size_t)cxMid * 4;
    const double nCost = (double)cyMid * dst.cx * h.window * 4 + (double)dst.cy * nValues * v.window;
    Columns(dst.cy, v, nValues, nCost, [&] {
        return Worker{src, dst, h, bColumnsFirst, MidRow(src, cxMid, midStride),
                      std::vector<double>((size_t)src.cx * 4), std::vector<double>((size_t)dst.cx * 4)};
    });
}

} // namespace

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
    const int bpp = GetBPP();
    DWORD masks[4];
    GetMasks(masks);
    const DWORD dwFlags = GetFlags();
    const bool bAlpha = bpp == 32 && masks[3] != 0;
    const bool b565 = masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
    BITMAPINFOHEADER* pNew = stat_AllocImage(cx, cy, bpp, masks, dwFlags);
    if (pNew == NULL)
        return false;
    // The column pass first when its intermediate (w x cy) is the smaller one; each pass rounds its rows
    // to the image's own format. Rows are taken in DIB order; the tables are symmetric.
    const bool bColumnsFirst = (ULONGLONG)cy * sz.cx < (ULONGLONG)cx * sz.cy;
    const int cxMid = bColumnsFirst ? sz.cx : cx;
    try {
        const bool bScaleX = cx != sz.cx, bScaleY = cy != sz.cy;
        std::vector<Contribution> tab;
        Taps h, v;
        if (bScaleX) {
            if (!BuildContributions(tab, (UINT)cx, (UINT)sz.cx, filter))
                throw std::bad_alloc();
            h.Assign(tab);
        }
        if (bScaleY) {
            if (!BuildContributions(tab, (UINT)cy, (UINT)sz.cy, filter))
                throw std::bad_alloc();
            v.Assign(tab);
        }
        PixelBlock src = {const_cast<BYTE*>(GetDibBits()), stat_Stride(sz.cx, bpp), sz.cx, sz.cy, bpp, bAlpha, b565};
        PixelBlock dst = {stat_Bits(pNew), stat_Stride(cx, bpp), cx, cy, bpp, bAlpha, b565};
        if (!bScaleX) {
            ColumnPass(src, dst, v);
        } else if (!bScaleY) {
            RowPass(src, dst, h);
        } else {
            // The intermediate image is held only as the rows the second pass still needs.
            BothPasses(src, dst, h, v, bColumnsFirst, stat_Stride(cxMid, bpp));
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
