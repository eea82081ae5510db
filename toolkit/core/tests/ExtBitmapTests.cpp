// CExtBitmap: BMP reading of hand-made files in every depth and compression,
// the stream writer byte for byte, pixel access and a fuzz loop over the reader.
#include "toolkit/core/ExtBitmap.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <functional>
#include <random>
#include <stdexcept>

namespace {

// The size and depth are those of the image as loaded, before any conversion. pixels must hold cx
// * cy entries, because the test indexes it with y * cx + x and no range check.
struct FixtureCase
{
    const char* file;
    int cx, cy, bpp;
    // expected colours after Make32, row by row from the top (0x00BBGGRR), alpha 255
    std::vector<COLORREF> pixels;
};

const COLORREF K = RGB(0, 0, 0), R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255);

std::vector<FixtureCase> Fixtures()
{
    COLORREF p0 = RGB(0x30, 0x20, 0x10), p1 = RGB(0xD0, 0xE0, 0xF0);
    COLORREF q0 = RGB(3, 2, 1), q1 = RGB(6, 5, 4), q2 = RGB(9, 8, 7);
    // Both 24-bit files list the same pixels, since a top-down image must look the same through
    // GetPixelColor as a bottom-up one. The middle levels show truncating division when 5 or 6
    // bits widen to 8: 16 * 255 / 31 is 131 and 32 * 255 / 63 is 129, where repeating the high
    // bits would give 132 and 130.
    return {
        {"bmp1_3x2.bmp", 3, 2, 1, {p0, p1, p1, p1, p0, p1}},
        {"bmp4_3x2.bmp", 3, 2, 4, {q0, q2, q1, q2, q1, q0}},
        {"bmp8_rle8_6x3.bmp", 6, 3, 8, {K, K, K, G, G, G, B, B, B, B, R, G, R, R, R, G, B, G}},
        {"bmp4_rle4_5x2.bmp", 5, 2, 4, {B, K, R, G, G, R, G, R, G, R}},
        {"bmp16_555_2x2.bmp", 2, 2, 16, {R, G, B, RGB(131, 131, 131)}},
        {"bmp16_565_3x1.bmp", 3, 1, 16, {R, G, RGB(131, 129, 131)}},
        {"bmp24_2x2.bmp", 2, 2, 24, {RGB(9, 8, 7), RGB(12, 11, 10), RGB(3, 2, 1), RGB(6, 5, 4)}},
        {"bmp24_2x2_topdown.bmp", 2, 2, 24, {RGB(9, 8, 7), RGB(12, 11, 10), RGB(3, 2, 1), RGB(6, 5, 4)}},
    };
}

bool LoadFixture(CExtBitmap& bmp, const char* name, bool bMake32 = false)
{
    std::vector<BYTE> v = ReadTestFile(name);
    // An empty vector stops here, so a missing file shows up as a failed load in the calling test
    // instead of a call with no data.
    if (v.empty())
        return false;
    return bmp.LoadFromMemory(v.data(), (UINT)v.size(), bMake32, false, false);
}

} // namespace

TEST(ExtBitmapRead, FixturesPixelByPixel)
{
    for (const FixtureCase& fc : Fixtures()) {
        SCOPED_TRACE(fc.file);
        CExtBitmap bmp;
        ASSERT_TRUE(LoadFixture(bmp, fc.file));
        EXPECT_EQ(fc.bpp, bmp.GetBPP());
        EXPECT_EQ(fc.cx, bmp.GetSize().cx);
        EXPECT_EQ(fc.cy, bmp.GetSize().cy);
        ASSERT_TRUE(bmp.Make32());
        EXPECT_EQ(32, bmp.GetBPP());
        EXPECT_EQ(0xFF000000u, bmp.GetAlphaMask());
        for (int y = 0; y < fc.cy; ++y)
            for (int x = 0; x < fc.cx; ++x) {
                // Starts at 0 so that the 255 expected below has to come from GetPixelColor. These
                // depths carry no alpha of their own, so Make32 must fill it in as opaque.
                BYTE a = 0;
                EXPECT_EQ(fc.pixels[(size_t)(y * fc.cx + x)], bmp.GetPixelColor(x, y, &a)) << x << "," << y;
                EXPECT_EQ(255, a);
            }
    }
}

TEST(ExtBitmapRead, ThirtyTwoBitKeepsAlphaAndResolution)
{
    CExtBitmap bmp;
    ASSERT_TRUE(LoadFixture(bmp, "bmp32_2x2.bmp"));
    EXPECT_EQ(0xFF000000u, bmp.GetAlphaMask());
    // Despite the name, the bytes come in the order blue, green, red, alpha. The pixel at (0, 1)
    // is therefore blue 10, green 20, red 30 and alpha 40.
    BYTE rgba[4];
    ASSERT_TRUE(bmp.GetPixel(0, 1, rgba));
    EXPECT_EQ(10, rgba[0]);
    EXPECT_EQ(20, rgba[1]);
    EXPECT_EQ(30, rgba[2]);
    EXPECT_EQ(40, rgba[3]);
    ASSERT_TRUE(bmp.GetPixel(1, 0, rgba));
    EXPECT_EQ(0, rgba[3]);
    EXPECT_EQ(2835, bmp.GetDibInfoHeader()->biXPelsPerMeter);
    EXPECT_FALSE(bmp.GetPixel(2, 0, rgba));
    EXPECT_FALSE(bmp.GetPixel(0, -1, rgba));
}

TEST(ExtBitmapRead, SixteenBitMaskChoice)
{
    CExtBitmap a, b;
    ASSERT_TRUE(LoadFixture(a, "bmp16_565_3x1.bmp"));
    // m[0] is red and m[1] green. Red alone tells the two layouts apart: with six green bits it
    // sits in bits 11 to 15 (0xF800), with five in bits 10 to 14 (0x7C00).
    DWORD m[4];
    a.GetMasks(m);
    EXPECT_EQ(0xF800u, m[0]);
    ASSERT_TRUE(LoadFixture(b, "bmp16_555_2x2.bmp"));
    b.GetMasks(m);
    EXPECT_EQ(0x7C00u, m[0]);
    EXPECT_EQ(0x03E0u, m[1]);
}

TEST(ExtBitmapRead, UnknownCompressionOfPaletteImageLeavesItsPixelsZero)
{
    // 3 x 2, two colours (0 green, 1 red), rows of 1-bytes as uncompressed data would hold them
    struct
    {
        WORD bpp;
        DWORD stride;
        // One byte filled with index 1 at the given depth: 0x01 holds one pixel, 0x11 two and 0xFF
        // eight. Three pixels need 3, 2 or 1 bytes, and the row is padded to the 4 bytes of
        // stride.
        BYTE data;
    } depths[] = {{8, 4, 0x01}, {4, 4, 0x11}, {1, 4, 0xFF}};
    for (const auto& d : depths)
        for (DWORD comp : {0u, 3u, 4u, 5u, 6u, 11u, 0xFFu}) {
            SCOPED_TRACE(testing::Message() << d.bpp << " bits, compression " << comp);
            std::vector<BYTE> v = {'B', 'M'};
            PutLE(v, 0, 4);
            PutLE(v, 0, 4);
            PutLE(v, 14 + 40 + 8, 4);
            PutLE(v, 40, 4);
            PutLE(v, 3, 4);
            PutLE(v, 2, 4);
            PutLE(v, 1, 2);
            PutLE(v, d.bpp, 2);
            PutLE(v, comp, 4);
            for (int i = 0; i < 3; ++i)
                PutLE(v, 0, 4);
            PutLE(v, 2, 4); // colours used
            PutLE(v, 0, 4);
            // A palette entry read as a little-endian word is 0x00RRGGBB, the reverse of COLORREF,
            // so this is green and the next one red. With index 0 green and not black, pixels left
            // at zero still prove that the palette was read.
            PutLE(v, 0x0000FF00, 4);
            PutLE(v, 0x00FF0000, 4);
            v.insert(v.end(), 2 * d.stride, d.data);
            CExtBitmap bmp;
            ASSERT_TRUE(bmp.LoadFromMemory(v.data(), (UINT)v.size(), false));
            EXPECT_EQ(d.bpp, bmp.GetBPP());
            ASSERT_TRUE(bmp.Make32());
            // With an unknown code the load succeeds but the stored bytes do not reach the image:
            // the indices stay 0 and show the green entry, though the data says 1.
            const COLORREF clr = comp == 0 ? RGB(255, 0, 0) : RGB(0, 255, 0);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    EXPECT_EQ(clr, bmp.GetPixelColor(x, y)) << x << "," << y;
        }
}

namespace {

// An 8-bit RLE8 file of cx x cy with a two-colour palette (0 black, 1 red) and the given stream.
std::vector<BYTE> Rle8File(LONG cx, LONG cy, const std::vector<BYTE>& rle, DWORD nColours = 2)
{
    // nColours has to be at least 2, since two entries are written in any case; with fewer, the
    // palette would be longer than the offset field says. With 256 colours and 22 stream bytes the
    // file has 14 + 40 + 1024 + 22 = 1100 bytes.
    std::vector<BYTE> v = {'B', 'M'};
    PutLE(v, 14 + 40 + nColours * 4 + (DWORD)rle.size(), 4);
    PutLE(v, 0, 4);
    PutLE(v, 14 + 40 + nColours * 4, 4);
    PutLE(v, 40, 4);
    PutLE(v, (DWORD)cx, 4);
    PutLE(v, (DWORD)cy, 4);
    PutLE(v, 1, 2);
    PutLE(v, 8, 2);
    PutLE(v, BI_RLE8, 4);
    PutLE(v, (DWORD)rle.size(), 4);
    PutLE(v, 0, 4);
    PutLE(v, 0, 4);
    PutLE(v, nColours, 4);
    PutLE(v, nColours, 4);
    PutLE(v, 0, 4);
    PutLE(v, 0x00FF0000, 4);
    for (DWORD i = 2; i < nColours; ++i)
        PutLE(v, 0, 4);
    v.insert(v.end(), rle.begin(), rle.end());
    return v;
}

} // namespace

TEST(ExtBitmapRead, RleImageLargerThanItsStreamReachesIsBlankBeyondIt)
{
    // 7 x 6,881,283 pixels, a 256-colour palette and 22 bytes of stream (a run
    // of 7, then end of line nine times and end of bitmap).
    std::vector<BYTE> tall = {0x07, 0x01};
    for (int i = 0; i < 9; ++i)
        tall.insert(tall.end(), {0x00, 0x00});
    tall.insert(tall.end(), {0x00, 0x01});
    ASSERT_EQ(22u, tall.size());
    // A row of 7 pixels is padded to 8 bytes, so the image takes 6881283 * 8 = 55050264 bytes,
    // from a file of 1100. The stream gets no further than the tenth row; the rows above it have
    // to read as zero.
    std::vector<BYTE> v = Rle8File(7, 6881283, tall, 256);
    ASSERT_EQ(1100u, v.size());
    {
        CExtBitmap bmp;
        ASSERT_TRUE(bmp.LoadFromMemory(v.data(), (UINT)v.size(), false));
        EXPECT_EQ(7, bmp.GetSize().cx);
        EXPECT_EQ(6881283, bmp.GetSize().cy);
        // the first stored row (the bottom one) holds the run, the next one nothing
        const BYTE* p = bmp.GetDibBits();
        const std::vector<BYTE> row0(p, p + 8), row1(p + 8, p + 16);
        EXPECT_EQ((std::vector<BYTE>{1, 1, 1, 1, 1, 1, 1, 0}), row0);
        EXPECT_EQ(std::vector<BYTE>(8, 0), row1);
    }

    // 8 bytes: a delta of 0 columns and 255 rows, a run of one red pixel, end of bitmap.
    const std::vector<BYTE> rle = {0x00, 0x02, 0x00, 0xFF, 0x01, 0x01, 0x00, 0x01};
    // Heights are at least 256, because the delta climbs 255 rows from the bottom row. At 256 the
    // red pixel lands in the top row (256 - 1 - 255 = 0), at 513 in y = 257.
    const SIZE sizes[] = {{1, 513}, {1, 514}, {1024, 256}, {1025, 256}, {3000, 3000}};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        std::vector<BYTE> f = Rle8File(size.cx, size.cy, rle);
        CExtBitmap b;
        ASSERT_TRUE(b.LoadFromMemory(f.data(), (UINT)f.size(), true));
        // row 255 from the bottom holds the red pixel, the rest stays black
        const int y = size.cy - 1 - 255;
        EXPECT_EQ(RGB(255, 0, 0), b.GetPixelColor(0, y));
        EXPECT_EQ(RGB(0, 0, 0), b.GetPixelColor(0, y + 1));
        EXPECT_EQ(RGB(0, 0, 0), b.GetPixelColor(0, size.cy - 1));
        // This corner must not be the red pixel itself. In the 256-row images red is also at y =
        // 0, but at x = 0; the one-column images are tall enough to put it lower.
        EXPECT_EQ(RGB(0, 0, 0), b.GetPixelColor(size.cx - 1, 0));
        if (size.cx > 1)
            EXPECT_EQ(RGB(0, 0, 0), b.GetPixelColor(1, y));
    }
}

TEST(ExtBitmapRead, BadHeadersFailWithoutImage)
{
    std::vector<BYTE> good = ReadTestFile("bmp24_2x2.bmp");
    ASSERT_EQ(70u, good.size());
    struct Mutation
    {
        const char* what;
        size_t off;
        std::vector<BYTE> bytes;
        size_t truncate;
    };
    // Offsets count from the start of the file. The info header begins at 14, so width is at 18,
    // height at 22 and bit count at 28. The huge width of 65535 needs 196608 bytes a row, where
    // the file has 16 bytes for both rows. A cut to 60 leaves 6 of those 16, and a cut to 30 ends
    // inside the info header. A truncate of 0 means no cut.
    const Mutation cases[] = {
        {"width 0", 18, {0, 0, 0, 0}, 0},
        {"width negative", 18, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {"height 0", 22, {0, 0, 0, 0}, 0},
        {"bit count 7", 28, {7, 0}, 0},
        {"huge image", 18, {0xFF, 0xFF, 0, 0}, 0},
        {"truncated pixels", 0, {}, 60},
        {"truncated header", 0, {}, 30},
    };
    for (const Mutation& m : cases) {
        SCOPED_TRACE(m.what);
        std::vector<BYTE> v = good;
        std::copy(m.bytes.begin(), m.bytes.end(), v.begin() + (ptrdiff_t)m.off);
        if (m.truncate)
            v.resize(m.truncate);
        CExtBitmap bmp;
        EXPECT_FALSE(bmp.LoadFromMemory(v.data(), (UINT)v.size()));
        EXPECT_TRUE(bmp.IsEmpty());
        // Second pass over the same data with bThrow on. The reader must now raise an exception,
        // which the catcher of an MFC exception frees with Delete, and still leave the bitmap
        // empty.
        bool bThrown = false;
        try {
            bmp.LoadFromMemory(v.data(), (UINT)v.size(), false, true);
        } catch (CException* e) {
            bThrown = true;
            e->Delete();
        }
        EXPECT_TRUE(bThrown);
        EXPECT_TRUE(bmp.IsEmpty());
    }
    // RLE8 data on a 4-bit image would write past its rows
    std::vector<BYTE> rle = ReadTestFile("bmp4_rle4_5x2.bmp");
    ASSERT_FALSE(rle.empty());
    // Byte 30 is the low byte of the compression field (14 + 16).
    rle[30] = BI_RLE8;
    CExtBitmap bmp;
    EXPECT_FALSE(bmp.LoadFromMemory(rle.data(), (UINT)rle.size()));
    EXPECT_TRUE(bmp.IsEmpty());
}

namespace {

// A bitmap whose load-end hook fails with an exception foreign to the class library.
struct CFailingOnLoad : CExtBitmap
{
    bool bFail = true;
    void OnLoad() override
    {
        // A std::runtime_error is not a CException, so a handler for CException* alone would let
        // it through.
        if (bFail)
            throw std::runtime_error("load hook failed");
        CExtBitmap::OnLoad();
    }
};

} // namespace

// The memory and resource loaders catch every exception of the load: false
// and an empty bitmap without bThrow, the user exception with it.
TEST(ExtBitmapRead, MemoryAndResourceLoadersCatchForeignExceptions)
{
    std::vector<BYTE> v = ReadTestFile("bmp24_2x2.bmp");
    ASSERT_FALSE(v.empty());
    HINSTANCE hInst = ::GetModuleHandle(NULL);
    HRSRC hRsrc = ::FindResource(hInst, MAKEINTRESOURCE(400), RT_BITMAP);
    ASSERT_TRUE(hRsrc != NULL);
    // Brings both loaders to one signature with bThrow as the second argument. The lambdas hold v,
    // hInst and hRsrc by reference, so those have to outlive the loop.
    struct
    {
        const char* what;
        std::function<bool(CExtBitmap&, bool)> load;
    } loaders[] = {
        {"memory", [&](CExtBitmap& b, bool bThrow) { return b.LoadFromMemory(v.data(), (UINT)v.size(), false, bThrow); }},
        {"resource", [&](CExtBitmap& b, bool bThrow) { return b.LoadFromResourceHandle(hInst, hRsrc, false, bThrow); }},
    };
    for (const auto& l : loaders) {
        SCOPED_TRACE(l.what);
        CFailingOnLoad bmp;
        // bResult starts as true so that a load that never returns cannot pass for a refusal.
        // bForeign notes an exception that gets out although throwing is off.
        bool bResult = true, bForeign = false;
        try {
            bResult = l.load(bmp, false);
        } catch (...) {
            bForeign = true;
        }
        EXPECT_FALSE(bForeign);
        EXPECT_FALSE(bResult);
        EXPECT_TRUE(bmp.IsEmpty());
        bool bUser = false;
        try {
            // Now the hook's exception has to arrive as a CUserException. The last handler
            // swallows other kinds, so a wrong type ends as a failed check on bUser and not as an
            // aborted test.
            l.load(bmp, true);
        } catch (CUserException* e) {
            bUser = true;
            e->Delete();
        } catch (...) {
        }
        EXPECT_TRUE(bUser);
        EXPECT_TRUE(bmp.IsEmpty());
        // The failed loads must leave the object usable: once the hook works, the same bitmap
        // loads.
        bmp.bFail = false;
        EXPECT_TRUE(l.load(bmp, false));
        EXPECT_FALSE(bmp.IsEmpty());
    }
}

// The reader skips the file header unread, does not look at the header's size
// field, and reads deep images that are not bit fields as uncompressed.
TEST(ExtBitmapRead, FileHeaderHeaderSizeAndDeepCompressionAreNotExamined)
{
    std::vector<BYTE> good = ReadTestFile("bmp24_2x2.bmp");
    ASSERT_EQ(70u, good.size());
    // Each change keeps the length of 70 and touches one field: offsets below 14 lie in the file
    // header, 14 is the info header's size field and 30 its compression. The pixel offset becomes
    // 0xC8 = 200, beyond the end, and the pixels are still found because the reader does not go by
    // it.
    struct Mutation
    {
        const char* what;
        size_t off;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"signature", 0, {'X', 'Y'}},
        {"pixel offset past the end", 10, {0xC8, 0, 0, 0}},
        {"file size", 2, {0, 0, 0, 0}},
        {"header size 12", 14, {12, 0, 0, 0}},
        {"header size 124", 14, {124, 0, 0, 0}},
        {"RLE8 on 24-bit", 30, {BI_RLE8, 0, 0, 0}},
        {"compression 4 on 24-bit", 30, {4, 0, 0, 0}},
    };
    // The untouched file supplies the colours that each changed copy must reproduce; the return
    // value alone would not show pixels read from a wrong place.
    CExtBitmap expect;
    ASSERT_TRUE(expect.LoadFromMemory(good.data(), (UINT)good.size()));
    for (const Mutation& m : cases) {
        SCOPED_TRACE(m.what);
        std::vector<BYTE> v = good;
        std::copy(m.bytes.begin(), m.bytes.end(), v.begin() + (ptrdiff_t)m.off);
        CExtBitmap bmp;
        ASSERT_TRUE(bmp.LoadFromMemory(v.data(), (UINT)v.size()));
        EXPECT_EQ(24, bmp.GetBPP());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(expect.GetPixelColor(x, y), bmp.GetPixelColor(x, y)) << x << "," << y;
    }
}

TEST(ExtBitmapRead, FuzzLoopNeverReadsOutside)
{
    // The fixed seed makes mt19937 give the same numbers in each run, so a failure can be
    // repeated.
    std::mt19937 rng(12345);
    std::vector<std::vector<BYTE>> seeds;
    for (const FixtureCase& fc : Fixtures())
        seeds.push_back(ReadTestFile(fc.file));
    seeds.push_back(ReadTestFile("bmp32_2x2.bmp"));
    for (const std::vector<BYTE>& seed : seeds)
        ASSERT_FALSE(seed.empty()) << "test data missing (VELK_TEST_DATA)";
    int nLoaded = 0;
    for (int iter = 0; iter < 6000; ++iter) {
        // Nine seeds are taken in turn. As nine is odd and iter & 1 selects the conversion to 32
        // bits, each seed is tried with and without it.
        std::vector<BYTE> v = seeds[(size_t)iter % seeds.size()];
        int nMut = 1 + (int)(rng() % 6);
        for (int k = 0; k < nMut; ++k) {
            size_t pos = rng() % v.size();
            switch (rng() % 4) {
                case 0: v[pos] = (BYTE)rng(); break;
                case 1: v[pos] ^= (BYTE)(1u << (rng() % 8)); break;
                // Keeps at least one byte, so that rng() % v.size() in the next round does not
                // divide by zero.
                case 2: v.resize(std::max<size_t>(1, pos)); break;
                default: v.insert(v.begin() + (ptrdiff_t)pos, (BYTE)rng()); break;
            }
        }
        // copy into an exactly sized heap block so that a read past the end is caught
        BYTE* p = (BYTE*)malloc(v.size());
        memcpy(p, v.data(), v.size());
        CExtBitmap bmp;
        if (bmp.LoadFromMemory(p, (UINT)v.size(), (iter & 1) != 0)) {
            ++nLoaded;
            SIZE sz = bmp.GetSize();
            EXPECT_GE(sz.cx, 1);
            EXPECT_GE(sz.cy, 1);
            BYTE rgba[4];
            // Reads the corner farthest from (0, 0), to check that the size reported for a damaged
            // file is backed by pixels.
            bmp.GetPixel(sz.cx - 1, sz.cy - 1, rgba);
        } else {
            EXPECT_TRUE(bmp.IsEmpty());
        }
        free(p);
    }
    EXPECT_GT(nLoaded, 0);
}

/////////////////////////////////////////////////////////////////////////////
// Writer: expected bytes written by hand from the stream layout.

namespace {

// Builds the expected bytes up to the masks, palette or pixels that the tests append. clr goes
// into both the used and the important colour count; image size and resolution are expected as 0.
std::vector<BYTE> Header(DWORD sizeField, DWORD offBits, int cx, int cy, int bpp, DWORD comp, DWORD clr)
{
    std::vector<BYTE> v = {0, 0, 0, 0, 'B', 'M'}; // empty flag 0, then the file header
    PutLE(v, sizeField, 4);
    PutLE(v, 0, 4);
    PutLE(v, offBits, 4);
    PutLE(v, 40, 4);
    PutLE(v, (DWORD)cx, 4);
    PutLE(v, (DWORD)cy, 4);
    PutLE(v, 1, 2);
    PutLE(v, (DWORD)bpp, 2);
    PutLE(v, comp, 4);
    PutLE(v, 0, 4); // image size
    PutLE(v, 0, 4); // resolution
    PutLE(v, 0, 4);
    PutLE(v, clr, 4);
    PutLE(v, clr, 4);
    return v;
}

} // namespace

TEST(ExtBitmapWrite, EmptyBitmapIsOneWord)
{
    CExtBitmap bmp;
    std::vector<BYTE> v = StoreToBytes([&](CArchive& ar) { bmp.Serialize(ar); });
    EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0}), v);
    CMemFile f(v.data(), (UINT)v.size());
    CArchive ar(&f, CArchive::load);
    CExtBitmap back;
    // The bitmap gets pixels first, so that IsEmpty afterwards shows that loading the flag word 1
    // cleared the old image.
    back.CreateSolidColor(R, SIZE{2, 2});
    back.Serialize(ar);
    EXPECT_TRUE(back.IsEmpty());
}

TEST(ExtBitmapWrite, TwentyFourBitGolden)
{
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateEmpty(1, 2, 24));
    BYTE a[4] = {1, 2, 3, 0}, b[4] = {4, 5, 6, 0};
    bmp.SetPixel(0, 0, a);
    bmp.SetPixel(0, 1, b);
    std::vector<BYTE> expect = Header(1 * 2 + 54, 54, 1, 2, 24, 0, 0);
    for (BYTE x : {4, 5, 6, 0, 1, 2, 3, 0}) // bottom row first, rows padded to 4
        expect.push_back(x);
    EXPECT_EQ(expect, StoreToBytes([&](CArchive& ar) { bmp.Serialize(ar); }));
}

TEST(ExtBitmapWrite, SixteenBitWritesBitFields)
{
    const DWORD masks[4] = {0xF800, 0x07E0, 0x001F, 0};
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateEmpty(2, 1, 16, masks));
    BYTE red[4] = {0, 0, 255, 0};
    bmp.SetPixel(1, 0, red);
    std::vector<BYTE> expect = Header(2 + 54 + 12, 66, 2, 1, 16, 3, 0);
    for (DWORD m : {0xF800u, 0x07E0u, 0x001Fu})
        PutLE(expect, m, 4);
    // Red 255 becomes 31 in bits 11 to 15, 0xF800, stored low byte first as 00 F8. The untouched
    // pixel at x = 0 comes before it, and two pixels of 2 bytes fill the 4-byte row without
    // padding.
    for (BYTE x : {0x00, 0x00, 0x00, 0xF8})
        expect.push_back(x);
    EXPECT_EQ(expect, StoreToBytes([&](CArchive& ar) { bmp.Serialize(ar); }));
}

TEST(ExtBitmapWrite, EightBitIsRle8)
{
    // rows (top first): 9 9 9 9 9 | 1 2 3 4 5 ; palette all zero
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateEmpty(5, 2, 8));
    // The pointer starts at the bottom row, and 5 pixels take 8 bytes a row, so bits + 8 is the
    // top row. Writing here sets raw palette indices without any colour lookup.
    BYTE* bits = const_cast<BYTE*>(bmp.GetDibBits());
    const BYTE bottom[5] = {1, 2, 3, 4, 5}, top[5] = {9, 9, 9, 9, 9};
    memcpy(bits, bottom, 5);
    memcpy(bits + 8, top, 5);
    std::vector<BYTE> expect = Header(5 * 2 + 54, 54 + 1024, 5, 2, 8, 1, 256);
    expect.resize(expect.size() + 1024, 0);
    for (BYTE x : {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, // absolute run of 5 with its padding, end of row
                   5, 9, 0, 0,                   // run of five 9s, end of row
                   0, 1})                        // end of image
        expect.push_back(x);
    EXPECT_EQ(expect, StoreToBytes([&](CArchive& ar) { bmp.Serialize(ar); }));
}

TEST(ExtBitmapWrite, RleLiteralRules)
{
    struct Case
    {
        std::vector<BYTE> row;
        std::vector<BYTE> code;
    };
    // After a 0 byte the values 0, 1 and 2 mean end of row, end of bitmap and delta, so an
    // absolute run needs at least 3 pixels. One or two literals are therefore written as runs of
    // length 1, as in {1, 7, 1, 8}.
    const Case cases[] = {
        {{7}, {1, 7, 0, 0}},
        {{7, 8}, {1, 7, 1, 8, 0, 0}},
        {{7, 7, 7}, {0, 3, 7, 7, 7, 0, 0, 0}},          // run of 3 stays literal
        {{1, 2, 2, 2, 2, 3}, {1, 1, 4, 2, 1, 3, 0, 0}}, // run of 4 breaks the literals
    };
    for (const Case& c : cases) {
        CExtBitmap bmp;
        ASSERT_TRUE(bmp.CreateEmpty((int)c.row.size(), 1, 8));
        memcpy(const_cast<BYTE*>(bmp.GetDibBits()), c.row.data(), c.row.size());
        std::vector<BYTE> v = StoreToBytes([&](CArchive& ar) { bmp.Serialize(ar); });
        std::vector<BYTE> tail(v.begin() + 4 + 54 + 1024, v.end());
        std::vector<BYTE> expect = c.code;
        expect.push_back(0);
        expect.push_back(1);
        EXPECT_EQ(expect, tail);
    }
    // 300 equal bytes: runs of at most 255
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateEmpty(300, 1, 8));
    memset(const_cast<BYTE*>(bmp.GetDibBits()), 6, 300);
    std::vector<BYTE> v = StoreToBytes([&](CArchive& ar) { bmp.Serialize(ar); });
    std::vector<BYTE> tail(v.begin() + 4 + 54 + 1024, v.end());
    // 300 = 255 + 45, as a count has to fit in one byte. The second run continues the same row, so
    // no end-of-row code stands between them.
    EXPECT_EQ((std::vector<BYTE>{255, 6, 45, 6, 0, 0, 0, 1}), tail);
}

TEST(ExtBitmapWrite, RoundTripKeepsPixels)
{
    const char* files[] = {"bmp4_3x2.bmp",      "bmp8_rle8_6x3.bmp", "bmp16_555_2x2.bmp",
                           "bmp16_565_3x1.bmp", "bmp1_3x2.bmp",      "bmp32_2x2.bmp"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        CExtBitmap a;
        ASSERT_TRUE(LoadFixture(a, name));
        std::vector<BYTE> v = StoreToBytes([&](CArchive& ar) { a.Serialize(ar); });
        CMemFile f(v.data(), (UINT)v.size());
        CArchive ar(&f, CArchive::load);
        CExtBitmap b;
        b.Serialize(ar);
        ASSERT_FALSE(b.IsEmpty());
        EXPECT_EQ(a.GetBPP(), b.GetBPP());
        const BITMAPINFOHEADER* h = a.GetDibInfoHeader();
        // Bytes per row, rounded up to a multiple of 4: 3 pixels of 4 bits are 12 bits, which need
        // 2 bytes and so take 4. The comparison below covers the padding as well.
        UINT stride = ((h->biWidth * h->biBitCount + 7) / 8 + 3) & ~3u;
        EXPECT_EQ(0, memcmp(a.GetDibBits(), b.GetDibBits(), stride * (UINT)h->biHeight));
        if (a.GetBPP() == 8) {
            EXPECT_EQ(BI_RLE8, v[4 + 14 + 16]);
        }
        // Copies are converted because h points into the header of a and still supplies the loop
        // bounds.
        CExtBitmap a32(a), b32(b);
        a32.Make32();
        b32.Make32();
        for (int y = 0; y < h->biHeight; ++y)
            for (int x = 0; x < h->biWidth; ++x)
                EXPECT_EQ(a32.GetPixelColor(x, y), b32.GetPixelColor(x, y));
    }
}

TEST(ExtBitmapWrite, PremultipliedImageIsStoredStraight)
{
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateSolidColor(RGB(200, 100, 50), SIZE{1, 1}, 128));
    // PreMultiplyColors changes the bytes and leaves the flag alone, so the flag is set by hand;
    // it marks the colours as ones that have to be divided back for storing.
    bmp.SetPreMultipliedFlag(true);
    bmp.PreMultiplyColors(true);
    std::vector<BYTE> v = StoreToBytes([&](CArchive& ar) { bmp.Serialize(ar); });
    // Storing also changes the bitmap in memory: its flag is off afterwards, so GetPixel below
    // returns the bytes as they stand, which can be compared with the stored ones.
    EXPECT_FALSE(bmp.IsPreMultiplied());
    // pixel bytes: 50*128/255=25 -> back 25*255/128=49 ...
    BYTE rgba[4];
    bmp.GetPixel(0, 0, rgba);
    std::vector<BYTE> pix(v.end() - 4, v.end());
    EXPECT_EQ((std::vector<BYTE>{rgba[0], rgba[1], rgba[2], 128}), pix);
    EXPECT_NEAR(50, rgba[0], 2);
    EXPECT_NEAR(200, rgba[2], 2);
}

/////////////////////////////////////////////////////////////////////////////
// Pixel access and conversions

TEST(ExtBitmapPixels, SixteenBitSetPixelRebuildsWord)
{
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateEmpty(1, 1, 16));
    BYTE full[4] = {255, 255, 255, 255};
    bmp.SetPixel(0, 0, full);
    // The switches run red, green, blue, alpha, unlike the bytes, which begin with blue. Blue
    // alone is chosen here, and the pixel that was white after the first call ends as pure blue:
    // at 16 bits the channels left out become 0 instead of keeping their value.
    bmp.SetPixel(0, 0, full, false, false, true, false);
    EXPECT_EQ(RGB(0, 0, 255), bmp.GetPixelColor(0, 0));
}

TEST(ExtBitmapPixels, PremultipliedRead)
{
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateEmpty(2, 1, 32));
    BYTE* p = const_cast<BYTE*>(bmp.GetDibBits());
    // With the flag on, GetPixel divides by alpha: 64 * 255 / 128 = 127 and 10 * 255 / 128 = 19.
    // The second pixel has alpha 0 and comes back as stored, since dividing by it is impossible.
    const BYTE raw[8] = {64, 10, 20, 128, 7, 8, 9, 0};
    memcpy(p, raw, 8);
    bmp.SetPreMultipliedFlag(true);
    BYTE rgba[4];
    bmp.GetPixel(0, 0, rgba);
    EXPECT_EQ(127, rgba[0]);
    EXPECT_EQ(19, rgba[1]);
    bmp.GetPixel(1, 0, rgba);
    EXPECT_EQ(7, rgba[0]);
    EXPECT_EQ(0, rgba[3]);
}

TEST(ExtBitmapPixels, SetPixelColorRules)
{
    CExtBitmap bmp;
    EXPECT_EQ(COLORREF(-1), bmp.GetPixelColor(0, 0));
    ASSERT_TRUE(bmp.CreateSolidColor(RGB(1, 2, 3), SIZE{2, 2}, 10));
    // COLORREF(-1) leaves the colour as it is and -1 the alpha; asking for neither change gives
    // false. The next call changes just the alpha, and 400 is limited to 255.
    EXPECT_FALSE(bmp.SetPixelColor(0, 0, COLORREF(-1), -1));
    EXPECT_TRUE(bmp.SetPixelColor(0, 0, COLORREF(-1), 400));
    BYTE a;
    EXPECT_EQ(RGB(1, 2, 3), bmp.GetPixelColor(0, 0, &a));
    EXPECT_EQ(255, a);
    EXPECT_TRUE(bmp.SetPixelColor(1, 1, RGB(9, 9, 9)));
    EXPECT_EQ(RGB(9, 9, 9), bmp.GetPixelColor(1, 1, &a));
    EXPECT_EQ(10, a);
    EXPECT_FALSE(bmp.SetPixelColor(2, 0, RGB(9, 9, 9)));
}

TEST(ExtBitmapPixels, Make32WithoutAlphaMaskKeepsAlphaBytes)
{
    // 32 bits with an alpha mask of 0. Make32 sets the mask but keeps the fourth byte, here 0, so
    // the pixel ends fully transparent, not opaque as with the shallower depths.
    const DWORD masks[4] = {0xFF0000, 0xFF00, 0xFF, 0};
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateEmpty(1, 1, 32, masks));
    EXPECT_TRUE(bmp.Make32());
    EXPECT_EQ(0xFF000000u, bmp.GetAlphaMask());
    BYTE a = 1;
    bmp.GetPixelColor(0, 0, &a);
    EXPECT_EQ(0, a);
}

TEST(ExtBitmapPixels, PreMultiplyAndBack)
{
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateSolidColor(RGB(255, 128, 0), SIZE{1, 1}, 128));
    bmp.PreMultiplyColors(true);
    const BYTE* p = bmp.GetDibBits();
    EXPECT_EQ(0, p[0]);
    EXPECT_EQ(64, p[1]);
    EXPECT_EQ(128, p[2]);
    EXPECT_FALSE(bmp.IsPreMultiplied()); // the flag is the caller's business
    bmp.PreMultiplyColors(false);
    // 128 became 64 and now 64 * 255 / 128 = 127, one less than at the start. p is still read
    // here, so both conversions have to work in place without replacing the pixel block.
    EXPECT_EQ(127, p[1]);
    EXPECT_EQ(255, p[2]);
}

TEST(ExtBitmapPixels, AssignFromOtherCopiesEverything)
{
    CExtBitmap a;
    ASSERT_TRUE(LoadFixture(a, "bmp4_3x2.bmp"));
    a.SetFlags(2);
    CExtBitmap b(a);
    EXPECT_EQ(4, b.GetBPP());
    EXPECT_EQ(2u, b.GetFlags());
    EXPECT_EQ(0, b.GetDibInfoHeader()->biXPelsPerMeter);
    EXPECT_EQ(0, memcmp((const BYTE*)a.GetDibInfoHeader() + 40, (const BYTE*)b.GetDibInfoHeader() + 40, 64 + 8));
    CExtBitmap empty;
    b = empty;
    EXPECT_TRUE(b.IsEmpty());
}

TEST(ExtBitmapWrite, LongLiteralRowIsCutAt254)
{
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.CreateEmpty(300, 1, 8));
    BYTE* p = const_cast<BYTE*>(bmp.GetDibBits());
    for (int i = 0; i < 300; ++i)
        p[i] = (BYTE)(i & 1);
    std::vector<BYTE> v = StoreToBytes([&](CArchive& ar) { bmp.Serialize(ar); });
    std::vector<BYTE> tail(v.begin() + 4 + 54 + 1024, v.end());
    // 0 and 1 alternate, so no run forms and the row is cut into literals of 254 + 46 = 300. Both
    // counts are even, so neither needs a padding byte.
    std::vector<BYTE> expect = {0, 254};
    for (int i = 0; i < 254; ++i)
        expect.push_back((BYTE)(i & 1));
    expect.push_back(0);
    expect.push_back(46);
    for (int i = 254; i < 300; ++i)
        expect.push_back((BYTE)(i & 1));
    for (BYTE b : {0, 0, 0, 1})
        expect.push_back(b);
    EXPECT_EQ(expect, tail);
}

TEST(ExtBitmapRead, Rle4AbsoluteRunFromLowNibble)
{
    // 4 x 1, 16 colours (entry i is red i); one pixel A, then an absolute run
    // of 3 that starts at a low-nibble position: C (low of BC), D, 0
    std::vector<BYTE> v = {'B', 'M'};
    PutLE(v, 0, 4);
    PutLE(v, 0, 4);
    PutLE(v, 14 + 40 + 64, 4);
    PutLE(v, 40, 4);
    PutLE(v, 4, 4);
    PutLE(v, 1, 4);
    PutLE(v, 1, 2);
    PutLE(v, 4, 2);
    PutLE(v, BI_RLE4, 4);
    for (int i = 0; i < 5; ++i)
        PutLE(v, 0, 4);
    // Shifting the index into the red byte makes a loaded colour show its palette index: RGB(0xA,
    // 0, 0) is entry 10.
    for (int i = 0; i < 16; ++i)
        PutLE(v, (DWORD)i << 16, 4);
    for (BYTE b : {0x01, 0xA0, 0x00, 0x03, 0xBC, 0xD0, 0x00, 0x01})
        v.push_back(b);
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.LoadFromMemory(v.data(), (UINT)v.size(), true));
    EXPECT_EQ(RGB(0xA, 0, 0), bmp.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(0xC, 0, 0), bmp.GetPixelColor(1, 0));
    EXPECT_EQ(RGB(0xD, 0, 0), bmp.GetPixelColor(2, 0));
    EXPECT_EQ(RGB(0, 0, 0), bmp.GetPixelColor(3, 0));
}

// Streams the reader refuses by itself raise the user exception when asked to
// throw; a stream that ends early raises the archive's own exception.
TEST(ExtBitmapRead, RefusedStreamsRaiseTheUserException)
{
    struct Case
    {
        const char* what;
        LONG cx, cy;
        WORD bpp;
        DWORD comp;
        bool bUser;
    };
    const Case cases[] = {
        {"no width", 0, 2, 24, BI_RGB, true},
        {"no height", 2, 0, 24, BI_RGB, true},
        {"bit count 7", 2, 2, 7, BI_RGB, true},
        {"RLE8 on 4 bits", 2, 2, 4, BI_RLE8, true},
        {"top-down RLE8", 2, -2, 8, BI_RLE8, true},
        {"rows missing", 2, 2, 24, BI_RGB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> v(14 + 40, 0);
        v[0] = 'B';
        v[1] = 'M';
        BITMAPINFOHEADER bih = {};
        bih.biSize = 40;
        bih.biWidth = c.cx;
        bih.biHeight = c.cy;
        bih.biPlanes = 1;
        bih.biBitCount = c.bpp;
        bih.biCompression = c.comp;
        memcpy(&v[14], &bih, 40);
        // Supplies a full palette of 4 << bpp bytes (64 for 4 bits, 1024 for 8), so that a refusal
        // cannot be mistaken for data that ends early.
        if (c.bpp <= 8)
            v.resize(v.size() + ((size_t)4 << c.bpp), 0); // the palette
        CExtBitmap bmp;
        bool bUser = false, bArchive = false;
        try {
            bmp.LoadFromMemory(v.data(), (UINT)v.size(), false, true);
        } catch (CException* e) {
            bUser = e->IsKindOf(RUNTIME_CLASS(CUserException)) != FALSE;
            bArchive = e->IsKindOf(RUNTIME_CLASS(CArchiveException)) != FALSE;
            e->Delete();
        }
        EXPECT_EQ(c.bUser, bUser);
        EXPECT_EQ(!c.bUser, bArchive);
        EXPECT_TRUE(bmp.IsEmpty());
        EXPECT_FALSE(bmp.LoadFromMemory(v.data(), (UINT)v.size(), false, false));
    }
}
