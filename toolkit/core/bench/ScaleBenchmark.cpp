// Scaling benchmark: a 4096 x 4096 32-bit image to 1024 x 1024 and back with
// every filter, beside GDI+'s high-quality bicubic DrawImage of the same image.
#include "platform/afx/testing/BenchClock.h"
#include "toolkit/core/ExtBitmap.h"

#include <objidl.h>
#include <gdiplus.h>
#include <stdio.h>

namespace {

// Gives every pixel its own mix of colour and alpha, so that a filter works on changing values in
// all four channels. One pointer runs through the whole image without a skip at the row ends,
// because 32-bit rows carry no padding.
void FillPattern(CExtBitmap& bmp, int n)
{
    bmp.CreateSolidColor(0, SIZE{n, n}, 255);
    BYTE* p = const_cast<BYTE*>(bmp.GetDibBits());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x, p += 4) {
            p[0] = (BYTE)(x ^ y);
            p[1] = (BYTE)(x * 3);
            p[2] = (BYTE)(y * 5);
            // 128 plus 0 to 127: alpha varies but stays between 128 and 255.
            p[3] = (BYTE)(128 + ((x + y) & 127));
        }
}

// Returns the seconds taken by the drawing alone; both bitmaps are made before the clock starts.
// The input bitmap uses the pixels of src in place, so src must outlive it and stay unchanged
// meanwhile.
double GdiplusScale(CExtBitmap& src, int cx, int cy)
{
    SIZE sz = src.GetSize();
    Gdiplus::Bitmap in(sz.cx, sz.cy, sz.cx * 4, PixelFormat32bppARGB, const_cast<BYTE*>(src.GetDibBits()));
    Gdiplus::Bitmap out(cx, cy, PixelFormat32bppARGB);
    double t0 = BenchNow();
    {
        Gdiplus::Graphics g(&out);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
        g.DrawImage(&in, Gdiplus::Rect(0, 0, cx, cy));
    }
    return BenchNow() - t0;
}

// FNV-1a of the pixels: the same figure for the same result.
unsigned Pruefsumme(const CExtBitmap& bmp)
{
    SIZE sz = bmp.GetSize();
    const BYTE* p = bmp.GetDibBits();
    unsigned h = 2166136261u;
    for (size_t i = 0, n = (size_t)sz.cx * sz.cy * 4; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

} // namespace

int main()
{
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    bool bGdiplus = Gdiplus::GdiplusStartup(&token, &input, NULL) == Gdiplus::Ok;
    const int nBig = 4096, nSmall = 1024;
    // Both directions are rated by the big image's 16.78 megapixels, so a pass of 0.1 s prints as
    // 167.8 either way.
    const double mpBig = nBig * (double)nBig / 1e6;
    CExtBitmap source;
    FillPattern(source, nBig);
    printf("%-12s %12s %12s  %s\n", "filter", "down MP/s", "up MP/s", "checksum down/up");
    for (int k = 0; k <= 12; ++k) {
        CExtBitmap::Filter f(k);
        CExtBitmap work(source);
        double t0 = BenchNow();
        bool b1 = work.Scale(nSmall, nSmall, f);
        double t1 = BenchNow();
        // Taken now because the next Scale replaces the image in place, and between the timed
        // spans so that hashing isn't counted.
        const unsigned uDown = b1 ? Pruefsumme(work) : 0;
        double t1b = BenchNow();
        bool b2 = work.Scale(nBig, nBig, f);
        double t2 = BenchNow();
        if (!b1 || !b2) {
            printf("%-12s failed\n", f.GetName());
            continue;
        }
        printf("%-12s %12.1f %12.1f  %08x/%08x\n", f.GetName(), mpBig / (t1 - t0), mpBig / (t2 - t1b), uDown,
               Pruefsumme(work));
        fflush(stdout);
    }
    // A failed GDI+ start costs only this last row. The GDI+ objects live inside GdiplusScale, so
    // they are gone before the shutdown, as GDI+ requires.
    if (bGdiplus) {
        double tDown = GdiplusScale(source, nSmall, nSmall);
        CExtBitmap small(source);
        small.Scale(nSmall, nSmall);
        double tUp = GdiplusScale(small, nBig, nBig);
        printf("%-12s %12.1f %12.1f\n", "GDI+ bicubic", mpBig / tDown, mpBig / tUp);
        Gdiplus::GdiplusShutdown(token);
    } else {
        printf("GDI+ not available\n");
    }
    return 0;
}
