// CExtBitmap with GDI: drawing, alpha blending, handles, icons, clipboard,
// nine-part skins and regions; CExtBitmapCache and CExtCmdIcon.
#include "toolkit/core/ExtBitmap.h"
#include "toolkit/core/ExtBitmapPlatform.h"
#include <afxgdiscope.h>
#include "toolkit/core/ExtCmdIcon.h"
#include "TestUtil.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// A 32-bit DIB section selected into a memory DC, filled with one colour.
struct Canvas
{
    HDC hDC = NULL;
    HBITMAP hBmp = NULL;
    HGDIOBJ hOld = NULL;
    DWORD* bits = NULL;
    int cx, cy;
    // Writes the fill straight into the memory. A DIB pixel is 0x00RRGGBB while a COLORREF is
    // 0x00BBGGRR, so red and blue change places. The height is negative, so the top row comes
    // first and bits[y * cx + x] finds a pixel. The high byte stays 0.
    Canvas(int w, int h, COLORREF fill) : cx(w), cy(h)
    {
        BITMAPINFOHEADER bih = {sizeof(bih), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        hDC = ::CreateCompatibleDC(NULL);
        hBmp = ::CreateDIBSection(hDC, (BITMAPINFO*)&bih, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
        hOld = ::SelectObject(hDC, hBmp);
        for (int i = 0; i < w * h; ++i)
            bits[i] = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
    }
    ~Canvas()
    {
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBmp);
        ::DeleteDC(hDC);
    }
    // Flushes first, because GDI may still hold drawing calls back, then turns the DIB's byte
    // order into a COLORREF. The position isn't checked against the size.
    COLORREF At(int x, int y)
    {
        ::GdiFlush();
        DWORD v = bits[y * cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
};

// Four different corners: a picture flipped either way, or with red and blue exchanged, puts a
// wrong colour at a known place.
CExtBitmap Quad()
{
    // top-left red, top-right green, bottom-left blue, bottom-right white
    CExtBitmap bmp;
    bmp.CreateSolidColor(0, SIZE{2, 2}, 255);
    bmp.SetPixelColor(0, 0, RGB(255, 0, 0));
    bmp.SetPixelColor(1, 0, RGB(0, 255, 0));
    bmp.SetPixelColor(0, 1, RGB(0, 0, 255));
    bmp.SetPixelColor(1, 1, RGB(255, 255, 255));
    return bmp;
}

} // namespace

TEST(ExtBitmapDraw, DrawKeepsOrientation)
{
    CExtBitmap bmp = Quad();
    Canvas c(6, 6, RGB(1, 1, 1));
    EXPECT_GT(bmp.Draw(c.hDC, 2, 2, 2, 2, SRCCOPY), 0);
    EXPECT_EQ(RGB(255, 0, 0), c.At(2, 2));
    EXPECT_EQ(RGB(0, 255, 0), c.At(3, 2));
    EXPECT_EQ(RGB(0, 0, 255), c.At(2, 3));
    EXPECT_EQ(RGB(255, 255, 255), c.At(3, 3));
    // The pixel just outside the target keeps the canvas colour.
    EXPECT_EQ(RGB(1, 1, 1), c.At(1, 1));
    // a source part: the bottom-right pixel stretched over 2 x 2
    bmp.Draw(c.hDC, 0, 0, 2, 2, 1, 1, 1, 1, SRCCOPY);
    EXPECT_EQ(RGB(255, 255, 255), c.At(0, 0));
    EXPECT_EQ(RGB(255, 255, 255), c.At(1, 1));
    CExtBitmap empty;
    // An empty bitmap answers -1, apart from the positive result of a successful draw.
    EXPECT_EQ(-1, empty.Draw(c.hDC, 0, 0, 1, 1, SRCCOPY));
}

// Runs the same checks with the system's blend and with the toolkit's own, which must agree to the
// exact colour.
TEST(ExtBitmapDraw, AlphaBlendPlatformAndManual)
{
    for (bool bPlatform : {true, false}) {
        SCOPED_TRACE(bPlatform ? "platform" : "manual");
        // The switch is static and so applies to every bitmap; it is turned on again after the
        // loop for the tests that follow.
        CExtBitmap::stat_EnablePlatformAlphaBlend(bPlatform);
        CExtBitmap bmp;
        bmp.CreateSolidColor(RGB(200, 100, 0), SIZE{2, 1}, 255);
        // COLORREF(-1) leaves the colour as it is and sets the alpha alone.
        bmp.SetPixelColor(1, 0, COLORREF(-1), 0);
        Canvas c(2, 1, RGB(0, 0, 200));
        EXPECT_EQ(0, bmp.AlphaBlend(c.hDC, 0, 0, 2, 1, 255));
        EXPECT_EQ(RGB(200, 100, 0), c.At(0, 0));
        EXPECT_EQ(RGB(0, 0, 200), c.At(1, 0));
        // the straight colour is still read back
        EXPECT_EQ(RGB(200, 100, 0), bmp.GetPixelColor(0, 0));
        Canvas c2(1, 1, RGB(0, 0, 200));
        // A source alpha of 0 for the whole call leaves the canvas untouched although the pixel
        // itself is opaque, and still counts as success.
        EXPECT_EQ(0, bmp.AlphaBlend(c2.hDC, 0, 0, 1, 1, 0, 0, 1, 1, 0));
        EXPECT_EQ(RGB(0, 0, 200), c2.At(0, 0));
    }
    CExtBitmap::stat_EnablePlatformAlphaBlend(true);
    CExtBitmap rgb;
    rgb.CreateEmpty(1, 1, 24);
    rgb.SetPixelColor(0, 0, RGB(9, 8, 7));
    Canvas c(1, 1, 0);
    // A 24-bit image has no alpha, so the 128 is not applied and the pixel arrives at full
    // strength. The result is 1 here, where a real blend gives 0.
    EXPECT_EQ(1, rgb.AlphaBlend(c.hDC, 0, 0, 1, 1, 128)); // drawn like Draw
    EXPECT_EQ(RGB(9, 8, 7), c.At(0, 0));
}

TEST(ExtBitmapDraw, HandlesRoundTrip)
{
    CExtBitmap bmp = Quad();
    bmp.SetPixelColor(1, 1, COLORREF(-1), 77);
    HBITMAP h = bmp.CreateHBITMAP(false);
    ASSERT_NE(nullptr, h);
    CExtBitmap a, b;
    ASSERT_TRUE(a.AssignFromHBITMAP(h));
    // The last argument asks for the alpha stored in the handle. Without it, as for a above, every
    // pixel read here is opaque: 255 instead of 77.
    ASSERT_TRUE(b.AssignFromHBITMAP(h, NULL, false, true));
    BYTE alpha = 0;
    EXPECT_EQ(RGB(255, 255, 255), a.GetPixelColor(1, 1, &alpha));
    EXPECT_EQ(255, alpha);
    b.GetPixelColor(1, 1, &alpha);
    EXPECT_EQ(77, alpha);
    EXPECT_EQ(RGB(0, 255, 0), a.GetPixelColor(1, 0));
    RECT part = {1, 0, 2, 2};
    ASSERT_TRUE(a.AssignFromHBITMAP(h, &part));
    EXPECT_EQ(1, a.GetSize().cx);
    // Positions count from the part's own corner: (0, 1) of the copy is (1, 1) of the source, the
    // white pixel.
    EXPECT_EQ(RGB(255, 255, 255), a.GetPixelColor(0, 1));
    // The right edge 3 lies beyond the width of 2. Such a part is refused, not cut to fit.
    RECT bad = {1, 0, 3, 2};
    EXPECT_FALSE(a.AssignFromHBITMAP(h, &bad));
    ::DeleteObject(h);
    EXPECT_FALSE(a.AssignFromHBITMAP(NULL));

    Canvas c(4, 4, RGB(10, 20, 30));
    RECT rc = {1, 1, 3, 4};
    // Right and bottom edges are exclusive, so 1 to 3 by 1 to 4 makes 2 x 3 pixels.
    ASSERT_TRUE(a.CaptureFromDC(c.hDC, rc));
    EXPECT_EQ(2, a.GetSize().cx);
    EXPECT_EQ(3, a.GetSize().cy);
    EXPECT_EQ(RGB(10, 20, 30), a.GetPixelColor(1, 2, &alpha));
    // The canvas has 0 in the high byte of its pixels, yet captured pixels count as opaque.
    EXPECT_EQ(255, alpha);
}

// Copies of a bitmap or of a part of it: a 32-bit DIB section with its
// pixels at hand, or a bitmap like the screen's.
TEST(ExtBitmapDraw, CloneCopiesThePartAsSectionOrScreenBitmap)
{
    HBITMAP h = Quad().CreateHBITMAP(false);
    ASSERT_NE(nullptr, h);
    const RECT partRight = {1, 0, 2, 2};
    struct Case
    {
        const RECT* pPart;
        bool bBits;
        int cx, cy;
        COLORREF clrTopLeft, clrBottomLeft;
    } cases[] = {
        {NULL, true, 2, 2, RGB(255, 0, 0), RGB(0, 0, 255)},
        {&partRight, true, 1, 2, RGB(0, 255, 0), RGB(255, 255, 255)},
        {NULL, false, 2, 2, RGB(255, 0, 0), RGB(0, 0, 255)},
        {&partRight, false, 1, 2, RGB(0, 255, 0), RGB(255, 255, 255)},
    };
    HDC hScreen = ::GetDC(NULL);
    const int nScreenBPP = ::GetDeviceCaps(hScreen, BITSPIXEL);
    ::ReleaseDC(NULL, hScreen);
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << (t.pPart != NULL) << t.bBits);
        // Starts as a value no call would return, so that a pointer left unset shows up in the
        // checks.
        void* pBits = (void*)1;
        HBITMAP hCopy = CExtBitmap::stat_CloneBitmap(h, t.pPart, t.bBits ? &pBits : NULL);
        ASSERT_NE(nullptr, hCopy);
        DIBSECTION ds = {};
        // GetObject fills a whole DIBSECTION for a section but only a BITMAP for a screen-like
        // bitmap, and its result tells the two apart. A DIBSECTION begins with a BITMAP, so
        // ds.dsBm is good in both cases.
        const int nSize = ::GetObject(hCopy, sizeof(ds), &ds);
        EXPECT_EQ(t.cx, ds.dsBm.bmWidth);
        EXPECT_EQ(t.cy, ds.dsBm.bmHeight);
        if (t.bBits) {
            EXPECT_EQ((int)sizeof(DIBSECTION), nSize);
            EXPECT_EQ(32, ds.dsBm.bmBitsPixel);
            EXPECT_EQ(ds.dsBm.bmBits, pBits);
            ASSERT_NE(nullptr, pBits);
            // Bottom-up rows: the last row in memory is the top of the picture.
            const DWORD* px = (const DWORD*)pBits;
            // The whole copy has blue at the bottom left, the right-hand part has white. The mask
            // drops the high byte, which is not a colour.
            EXPECT_EQ(t.clrBottomLeft == RGB(0, 0, 255) ? 0x0000FFu : 0xFFFFFFu, px[0] & 0xFFFFFF);
        } else {
            EXPECT_EQ((int)sizeof(BITMAP), nSize);
            EXPECT_EQ(nScreenBPP, ds.dsBm.bmBitsPixel);
        }
        CExtBitmap back;
        // Reading the copy back checks both kinds in the same way, whatever the row order in
        // memory.
        ASSERT_TRUE(back.AssignFromHBITMAP(hCopy));
        EXPECT_EQ(t.clrTopLeft, back.GetPixelColor(0, 0));
        EXPECT_EQ(t.clrBottomLeft, back.GetPixelColor(0, 1));
        ::DeleteObject(hCopy);
    }
    // Bad input: no copy, and no bits.
    const RECT partOutside = {1, 0, 3, 2}, partEmpty = {1, 1, 1, 2};
    // The first part reaches past the width of 2, the second has equal left and right edges. The
    // pointer must be set to NULL on failure too, so that a caller can't use an old one.
    for (const RECT* pPart : {&partOutside, &partEmpty}) {
        void* pBits = (void*)1;
        EXPECT_EQ(nullptr, CExtBitmap::stat_CloneBitmap(h, pPart, &pBits));
        EXPECT_EQ(nullptr, pBits);
    }
    EXPECT_EQ(nullptr, CExtBitmap::stat_CloneBitmap(NULL));
    ::DeleteObject(h);
}

TEST(ExtBitmapDraw, SixteenBitHandleKeepsZeroMasks)
{
    // A 16-bit bitmap handle loads with all masks 0; its pixels read as 5-5-5.
    BITMAPINFOHEADER bih = {sizeof(bih), 2, -1, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
    WORD* bits = NULL;
    HBITMAP h = ::CreateDIBSection(NULL, (BITMAPINFO*)&bih, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    ASSERT_NE(nullptr, h);
    // Red takes bits 10 to 14 and blue bits 0 to 4. A full five bits, 31, must come back as 255
    // and not as 248.
    bits[0] = 0x7C00; // red
    bits[1] = 0x001F; // blue
    ::GdiFlush();
    CExtBitmap a;
    ASSERT_TRUE(a.AssignFromHBITMAP(h));
    ::DeleteObject(h);
    EXPECT_EQ(16, a.GetBPP());
    // Filled with ones so that a GetMasks that writes nothing fails the check.
    DWORD m[4] = {1, 1, 1, 1};
    a.GetMasks(m);
    // std::array compares by value where plain arrays would compare addresses. The extra
    // parentheses keep the macro from splitting its arguments at the inner commas.
    EXPECT_EQ((std::array<DWORD, 4>{0, 0, 0, 0}), (std::array<DWORD, 4>{m[0], m[1], m[2], m[3]}));
    EXPECT_EQ(RGB(255, 0, 0), a.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), a.GetPixelColor(1, 0));
}

// A half-transparent colour and one fully transparent pixel go through an icon and back. The small
// tolerances allow for rounding on the way.
TEST(ExtBitmapDraw, IconsKeepAlpha)
{
    CExtBitmap bmp;
    bmp.CreateSolidColor(RGB(0, 128, 255), SIZE{16, 16}, 200);
    bmp.SetPixelColor(0, 0, COLORREF(-1), 0);
    HICON hIcon = bmp.CreateHICON();
    ASSERT_NE(nullptr, hIcon);
    CExtBitmap back;
    ASSERT_TRUE(back.AssignFromHICON(hIcon));
    ::DestroyIcon(hIcon);
    EXPECT_EQ(16, back.GetSize().cx);
    BYTE a = 0;
    COLORREF c = back.GetPixelColor(5, 5, &a);
    EXPECT_NEAR(200, a, 1);
    EXPECT_NEAR(255, GetBValue(c), 2);
    back.GetPixelColor(0, 0, &a);
    EXPECT_EQ(0, a);
    CExtBitmap none;
    // No icon is a valid source that gives an empty bitmap, whereas AssignFromHBITMAP refuses a
    // NULL handle.
    EXPECT_TRUE(none.AssignFromHICON(NULL));
    EXPECT_TRUE(none.IsEmpty());
}

// The steps build on each other through the clipboard: a good copy is pasted and looked at,
// garbage takes its place, and that garbage must then survive a copy of an empty bitmap.
TEST(ExtBitmapDraw, ClipboardOwnFormatAndDib)
{
    CExtBitmap bmp;
    bmp.CreateSolidColor(RGB(255, 0, 255), SIZE{3, 2}, 255);
    bmp.SetPixelColor(2, 1, RGB(1, 2, 3), 40);
    bmp.SetFlags(2);
    EXPECT_STREQ(_T("Lumbra-ExtBitmap"), (LPCTSTR)bmp.GetClipboardFormatName());
    EXPECT_NE(0u, bmp.GetClipboardFormat());
    // With both flags false the call reports failure.
    EXPECT_FALSE(bmp.CopyToClipboard(NULL, false, false));
    ASSERT_TRUE(bmp.CopyToClipboard());
    EXPECT_TRUE(bmp.CanPasteFromClipboard());
    CExtBitmap back;
    ASSERT_TRUE(back.PasteFromClipboard(NULL, false, true));
    BYTE a = 0;
    EXPECT_EQ(RGB(1, 2, 3), back.GetPixelColor(2, 1, &a));
    // The alpha of 40 shows that the pixels came through the own format; the DIB is composed on a
    // background.
    EXPECT_EQ(40, a);
    EXPECT_EQ(RGB(255, 0, 255), back.GetPixelColor(0, 0));

    // the DIB for other programs is composed on an unused colour (green here)
    ASSERT_TRUE(::OpenClipboard(NULL));
    // The handle belongs to the clipboard: it is unlocked after use but not freed.
    HGLOBAL h = ::GetClipboardData(CF_DIB);
    ASSERT_NE(nullptr, h);
    const BITMAPINFOHEADER* p = (const BITMAPINFOHEADER*)::GlobalLock(h);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(3, p->biWidth);
    ::GlobalUnlock(h);
    ::CloseClipboard();

    // garbage in the private format is refused without reading past the block
    UINT nFmt = bmp.GetClipboardFormat();
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    // Once SetClipboardData has taken the block, the system owns it, so the test doesn't free it.
    HGLOBAL hBad = ::GlobalAlloc(GMEM_MOVEABLE, 10);
    BYTE* q = (BYTE*)::GlobalLock(hBad);
    // After four zero bytes comes the "BM" that opens a bitmap file, but only six bytes are left
    // where a file header alone needs fourteen. A reader that trusts the signature would run past
    // the end.
    const BYTE junk[10] = {0, 0, 0, 0, 'B', 'M', 1, 2, 3, 4};
    memcpy(q, junk, 10);
    ::GlobalUnlock(hBad);
    ::SetClipboardData(nFmt, hBad);
    ::CloseClipboard();
    EXPECT_FALSE(back.PasteFromClipboard(NULL, false, true));
    // The refused paste has also cleared the bitmap's earlier picture, which makes it the empty
    // source for the next check.
    EXPECT_TRUE(back.IsEmpty());

    // an empty bitmap copies nothing: the clipboard keeps what it holds
    EXPECT_FALSE(back.CopyToClipboard());
    ASSERT_TRUE(::OpenClipboard(NULL));
    HGLOBAL hKept = ::GetClipboardData(nFmt);
    // A missing handle is carried on as NULL, so that it fails the check below and the clipboard
    // is still closed.
    const BYTE* pKept = hKept != NULL ? (const BYTE*)::GlobalLock(hKept) : NULL;
    EXPECT_TRUE(pKept != NULL && memcmp(pKept, junk, 10) == 0);
    if (pKept != NULL)
        ::GlobalUnlock(hKept);
    ::CloseClipboard();
}

TEST(ExtBitmapDraw, SkinPartsTiling)
{
    // source 6 x 1: columns 0 and 5 are the padding, 1..4 the centre (distinct colours)
    CExtBitmap bmp;
    // Three equal rows: with a padding of 1 on each side, exactly one centre row remains.
    bmp.CreateEmpty(6, 3, 24);
    const COLORREF cols[6] = {RGB(9, 9, 9), RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0), RGB(8, 8, 8)};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            bmp.SetPixelColor(x, y, cols[x]);
    Canvas c(12, 3, RGB(0, 0, 0));
    RECT dst = {0, 0, 12, 3}, pad = {1, 1, 1, 1};
    ASSERT_TRUE(bmp.DrawSkinPartsTiled(c.hDC, dst, pad, 3, true, false));
    // target centre 10 wide from a 4-wide tile: 4 + 4 + 2
    const COLORREF expect[12] = {cols[0], cols[1], cols[2], cols[3], cols[4], cols[1],
                                 cols[2], cols[3], cols[4], cols[1], cols[2], cols[5]};
    // Row 1 is the centre row. Tiling starts again at column 1 of the source and cuts the last
    // tile short, while columns 0 and 5 stay unscaled at the ends.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(expect[x], c.At(x, 1)) << x;

    Canvas d(6, 3, RGB(0, 0, 0));
    // The target has the size of the source, and without padding the whole image is the centre
    // part.
    RECT dst2 = {0, 0, 6, 3}, none = {0, 0, 0, 0};
    // The first flag says whether the centre is drawn. With false there is nothing left to draw
    // here, which still counts as success; with true the image arrives one to one.
    EXPECT_TRUE(bmp.DrawSkinParts(d.hDC, dst2, none, 0, 0, false, false));
    EXPECT_EQ(RGB(0, 0, 0), d.At(0, 0));
    EXPECT_TRUE(bmp.DrawSkinParts(d.hDC, dst2, none, 0, 0, true, false));
    EXPECT_EQ(cols[0], d.At(0, 0));
    EXPECT_EQ(cols[5], d.At(5, 2));
}

TEST(ExtBitmapDraw, SkinFrameRegion)
{
    CExtBitmap bmp;
    bmp.CreateSolidColor(RGB(1, 1, 1), SIZE{8, 8}, 255);
    RECT dst = {0, 0, 20, 20}, corners = {2, 2, 2, 2};
    // Without a transparent pixel in the corners the frame is a plain rectangle, and NULL stands
    // for that.
    EXPECT_EQ(nullptr, bmp.CreateWholeSkinFrameRgn(false, dst, corners, 0, 0));
    bmp.SetPixelColor(0, 0, COLORREF(-1), 0); // top-left corner pixel transparent
    bmp.SetPixelColor(7, 7, COLORREF(-1), 0); // bottom-right
    HRGN h = bmp.CreateWholeSkinFrameRgn(false, dst, corners, 0, 0);
    ASSERT_NE(nullptr, h);
    // Corners are not stretched but keep their distance from their own edges. Source pixel (7, 7)
    // of 8 is the last one, so it cuts out (19, 19) of the 20 x 20 target.
    EXPECT_FALSE(::PtInRegion(h, 0, 0));
    // Right beside the transparent pixel and in the same corner, but opaque: only single pixels
    // are cut out, not the whole corner.
    EXPECT_TRUE(::PtInRegion(h, 1, 0));
    EXPECT_FALSE(::PtInRegion(h, 19, 19));
    EXPECT_TRUE(::PtInRegion(h, 10, 10));
    ::DeleteObject(h);
}

// The first blend builds the cache, the second one must reuse it, and a changed pixel must drop
// it; otherwise later blends would show the old picture.
TEST(ExtBitmapCacheTest, CachedOnceAndDroppedOnChange)
{
    CExtBitmapCache bmp;
    bmp.CreateSolidColor(RGB(100, 50, 25), SIZE{2, 2}, 128);
    Canvas c(2, 2, 0);
    EXPECT_EQ(nullptr, bmp.GetCachedBitmap());
    EXPECT_EQ(0, bmp.AlphaBlend(c.hDC, 0, 0, 2, 2, 255));
    // The handle stays the bitmap's own, so the test doesn't delete it, and it is not to be used
    // once a change has dropped the cache.
    HBITMAP h1 = bmp.GetCachedBitmap();
    ASSERT_NE(nullptr, h1);
    EXPECT_TRUE(bmp.IsPreMultiplied());
    EXPECT_EQ(0, bmp.AlphaBlend(c.hDC, 0, 0, 2, 2, 255));
    EXPECT_EQ(h1, bmp.GetCachedBitmap());
    bmp.SetPixelColor(0, 0, RGB(1, 1, 1));
    EXPECT_EQ(nullptr, bmp.GetCachedBitmap());
}

/////////////////////////////////////////////////////////////////////////////
// CExtCmdIcon

TEST(ExtCmdIconTest, SerializeAndStates)
{
    CExtCmdIcon icon;
    icon.m_bmpNormal.CreateSolidColor(RGB(255, 0, 0), SIZE{4, 4}, 255);
    std::vector<BYTE> v = StoreToBytes([&](CArchive& ar) { icon.Serialize(ar); });
    std::vector<BYTE> bmpOnly = StoreToBytes([&](CArchive& ar) { icon.m_bmpNormal.Serialize(ar); });
    // Four bytes of flags come before the bitmap, lowest byte first, so v[0] holds the flags' low
    // bits. With the flags 0 nothing is stored for the disabled image, which has to be made again
    // after loading.
    EXPECT_EQ(4 + bmpOnly.size(), v.size());
    EXPECT_EQ(0, v[0]);
    CExtCmdIcon back;
    {
        // The file reads from the memory of v without a copy, so v must outlive it. The block
        // destroys the archive before the file it reads from.
        CMemFile f(v.data(), (UINT)v.size());
        CArchive ar(&f, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_TRUE(back.m_bmpDisabled.IsEmpty());
    // State 1 is the disabled look. It was empty after loading and is made from the normal image
    // by this first request.
    CExtBitmap& dis = back.GetStateBitmap(1, NULL);
    EXPECT_EQ(&back.m_bmpDisabled, &dis);
    BYTE a = 0;
    COLORREF c = dis.GetPixelColor(0, 0, &a);
    // Half of the normal image's 255, rounded down.
    EXPECT_EQ(127, a);
    // Red in grey (76) tinted with the button face: its hue and saturation, the grey's lightness.
    double fHue = 0, fSat = 0, fLight = 0, fUnused = 0;
    RGB2HLS(::GetSysColor(COLOR_BTNFACE), &fHue, &fSat, &fUnused);
    // Red weighs about 0.299 in the grey: 255 * 0.299 is 76. Only the lightness of that grey is
    // wanted here, so hue and saturation go to the unused variable.
    RGB2HLS(RGB(76, 76, 76), &fUnused, &fUnused, &fLight);
    EXPECT_EQ(HLS2RGB(fHue, fLight, fSat), c);
    EXPECT_NE(RGB(255, 0, 0), c);
    // State 2 has no image of its own here and falls back on the normal one.
    EXPECT_EQ(&back.m_bmpNormal, &back.GetStateBitmap(2, NULL));

    // an explicit disabled image survives regeneration
    CExtCmdIcon own;
    own.m_bmpNormal.CreateSolidColor(RGB(0, 0, 255), SIZE{2, 2});
    own.m_bmpDisabled.CreateSolidColor(RGB(1, 2, 3), SIZE{2, 2});
    // Flag 1 marks the disabled image as supplied and not derived, so regenerating leaves it
    // alone. It is copied and stored along with the icon; v2[0] shows it in the archive.
    own.m_dwFlags = 1;
    own.RegenerateStates(NULL);
    EXPECT_EQ(RGB(1, 2, 3), own.m_bmpDisabled.GetPixelColor(0, 0));
    CExtCmdIcon copy(own);
    EXPECT_EQ(RGB(1, 2, 3), copy.m_bmpDisabled.GetPixelColor(0, 0));
    std::vector<BYTE> v2 = StoreToBytes([&](CArchive& ar) { own.Serialize(ar); });
    EXPECT_EQ(1, v2[0]);
}

TEST(ExtCmdIconTest, PaintAndScale)
{
    CExtCmdIcon icon;
    icon.m_bmpNormal.CreateSolidColor(RGB(0, 200, 0), SIZE{4, 4}, 255);
    Canvas c(4, 4, RGB(7, 7, 7));
    // The icon paints nothing for state 4, while state 2 below paints the normal image. The size
    // -1, -1 stands for the icon's own.
    icon.Paint(NULL, c.hDC, 0, 0, -1, -1, 4);
    EXPECT_EQ(RGB(7, 7, 7), c.At(1, 1));
    icon.Paint(NULL, c.hDC, 0, 0, -1, -1, 2);
    EXPECT_EQ(RGB(0, 200, 0), c.At(1, 1));

    CExtCmdIcon target, empty;
    target.m_bmpNormal.CreateSolidColor(RGB(1, 1, 1), SIZE{2, 2});
    // An empty source is refused before the target is touched: it keeps its width of 2.
    EXPECT_FALSE(target.AssignScaled(empty, SIZE{8, 8}));
    EXPECT_EQ(2, target.GetSize().cx);
    EXPECT_TRUE(target.AssignScaled(icon, SIZE{8, 8}));
    EXPECT_EQ(8, target.GetSize().cx);
    EXPECT_EQ(RGB(0, 200, 0), target.m_bmpNormal.GetPixelColor(7, 7));
    // A size with a zero side is refused.
    EXPECT_FALSE(target.Scale(SIZE{0, 3}));
}

TEST(ExtCmdIconTest, EmptyIconAndShadow)
{
    CExtCmdIcon icon;
    EXPECT_FALSE(icon.CreateEmpty(NULL, COLORREF(-1), 0, 5));
    // An icon made without a picture has a size but only transparent pixels, so it takes up room
    // and painting it leaves the canvas as it was.
    ASSERT_TRUE(icon.CreateEmpty(NULL, COLORREF(-1), 5, 3));
    EXPECT_EQ(5, icon.GetSize().cx);
    // Starts at 1 so that the 0 expected below must really have been written.
    BYTE a = 1;
    icon.m_bmpNormal.GetPixelColor(4, 2, &a);
    EXPECT_EQ(0, a);
    Canvas c(5, 3, RGB(3, 3, 3));
    icon.Paint(NULL, c.hDC, 0, 0);
    EXPECT_EQ(RGB(3, 3, 3), c.At(2, 1));

    CExtCmdIcon solid;
    solid.m_bmpNormal.CreateSolidColor(RGB(200, 30, 30), SIZE{2, 2}, 255);
    Canvas s(2, 2, RGB(0, 0, 0));
    solid.PaintShadow(NULL, s.hDC, RGB(0, 0, 255), 0, 0);
    COLORREF g = s.At(0, 0);
    // Equal channels mean that no trace of the image's red is left in the shadow.
    EXPECT_EQ(GetRValue(g), GetGValue(g)); // a flat grey silhouette
    EXPECT_EQ(GetGValue(g), GetBValue(g));
    EXPECT_NEAR(127, GetRValue(g), 2);
}

TEST(ExtBitmapDraw, OldIconTakesAlphaFromMask)
{
    // 4 x 4 icon without alpha: colour bitmap all red, mask black (opaque) except the top row
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, 4, 4);
    ::ReleaseDC(NULL, hScreen);
    HDC hMem = ::CreateCompatibleDC(NULL);
    {
        // The block ends the selection before the bitmap is used for the icon, as a bitmap still
        // selected into a DC is not free for other use.
        CScopedSelect sel(hMem, hColor);
        RECT rc = {0, 0, 4, 4};
        HBRUSH hRed = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(hMem, &rc, hRed);
        ::DeleteObject(hRed);
    }
    // CreateBitmap expects each row to fill whole words, so four pixels still take a WORD per row.
    const WORD maskRows[4] = {0xFFFF, 0x0000, 0x0000, 0x0000}; // 1 = transparent
    HBITMAP hMask = ::CreateBitmap(4, 4, 1, 1, maskRows);
    // CreateIconIndirect copies both bitmaps, which is why they can be deleted right after it.
    ICONINFO ii = {TRUE, 2, 2, hMask, hColor};
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteDC(hMem);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    ASSERT_NE(nullptr, hIcon);
    CExtBitmap bmp;
    ASSERT_TRUE(bmp.AssignFromHICON(hIcon, true));
    ::DestroyIcon(hIcon);
    BYTE a = 0;
    EXPECT_EQ(RGB(255, 0, 0), bmp.GetPixelColor(1, 2, &a));
    EXPECT_EQ(255, a);
    // Row 0 is the masked one: the same red in the colour bitmap, but alpha 0 from the mask.
    bmp.GetPixelColor(1, 0, &a);
    EXPECT_EQ(0, a);
}

// The image is blended onto the background as itself: a plain bitmap is
// premultiplied by the blend, a cached one blends through its cache.
TEST(ExtBitmapDraw, OnColorBlendsTheImageItself)
{
    CExtBitmap plain;
    CExtBitmapCache cached;
    // The cast gives both pointers one type, which the braced list needs. The calls still reach
    // the cached bitmap's own overrides where they are virtual.
    for (CExtBitmap* p : {&plain, static_cast<CExtBitmap*>(&cached)}) {
        p->CreateSolidColor(RGB(200, 100, 0), SIZE{2, 1}, 255);
        p->SetPixelColor(1, 0, RGB(200, 100, 0), 0);
        void* pBits = (void*)1;
        HBITMAP h = p->CreateHBITMAPOnColor(&pBits, RGB(0, 0, 200));
        ASSERT_NE(nullptr, h);
        ASSERT_NE(nullptr, pBits);
        const DWORD* px = (const DWORD*)pBits;
        // 200 is 0xC8 and 100 is 0x64, so the opaque pixel arrives unchanged. The transparent one
        // beside it shows only the background's blue of 200, 0xC8. A single row makes the row
        // order irrelevant.
        EXPECT_EQ(0xC86400u, px[0] & 0xFFFFFF);
        EXPECT_EQ(0x0000C8u, px[1] & 0xFFFFFF);
        ::DeleteObject(h);
        EXPECT_EQ(RGB(200, 100, 0), p->GetPixelColor(0, 0));
    }
    // The plain bitmap was converted in place, yet the check in the loop still read the straight
    // colour from it. The cached one has kept a handle for the next blend instead.
    EXPECT_TRUE(plain.IsPreMultiplied());
    EXPECT_NE(nullptr, cached.GetCachedBitmap());
    void* pBits = (void*)1;
    EXPECT_EQ(nullptr, CExtBitmap().CreateHBITMAPOnColor(&pBits, 0));
    EXPECT_EQ(nullptr, pBits);
}

// On Windows 9x and the NT family before 5.0 the icon is built by hand: the
// transparent colour turns black in the colour bitmap and white in the mask,
// every other pixel black in the mask.
TEST(ExtBitmapDraw, HandMadeIconsOnOlderPlatforms)
{
    // Goes back to the normal choice in its destructor, so that an ASSERT that leaves the test
    // early can't pass the setting on to other tests.
    struct Reset
    {
        ~Reset() { ExtBitmapOverrideHandMadeIcons(-1); }
    } reset;
    ExtBitmapOverrideHandMadeIcons(1);
    const COLORREF clrGreen = RGB(0, 255, 0), clrRed = RGB(255, 0, 0);
    // With COLORREF(-1) the key is magenta; any other value is the key itself.
    struct Case
    {
        COLORREF clrTransparent; // as passed
        COLORREF clrKey;         // the colour that is transparent
    } cases[] = {{COLORREF(-1), RGB(255, 0, 255)}, {clrGreen, clrGreen}};
    for (const Case& c : cases) {
        CExtBitmap bmp;
        bmp.CreateSolidColor(clrRed, SIZE{3, 2}, 255);
        // The two key pixels lie in opposite corners, so a mask or colour bitmap turned upside
        // down or mirrored can't pass.
        bmp.SetPixelColor(0, 0, c.clrKey);
        bmp.SetPixelColor(2, 1, c.clrKey);
        HICON hIcon = bmp.CreateHICON(false, c.clrTransparent);
        ASSERT_NE(nullptr, hIcon);
        ICONINFO ii = {};
        // GetIconInfo hands out new copies of both bitmaps, which the caller has to delete apart
        // from the icon.
        ASSERT_TRUE(::GetIconInfo(hIcon, &ii));
        // (The platform puts an icon's hot spot in its centre whatever is asked.)
        EXPECT_TRUE(ii.fIcon);
        HDC hScreen = ::GetDC(NULL);
        // A BITMAPINFO has room for one palette entry, but GetDIBits writes two for a 1-bit image;
        // the second would land behind the structure.
        struct
        {
            BITMAPINFOHEADER h;
            RGBQUAD pal[2];
        } bi = {};
        bi.h = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
        // Each row of three bits is padded to four bytes, one DWORD. The leftmost pixel is the top
        // bit of the first byte, so the top row 100 reads as 0x80 and the bottom row 001 as 0x20.
        DWORD maskRows[2] = {};
        ASSERT_EQ(2, ::GetDIBits(hScreen, ii.hbmMask, 0, 2, maskRows, (BITMAPINFO*)&bi, DIB_RGB_COLORS));
        BITMAPINFOHEADER bih32 = {sizeof(bih32), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        DWORD colour[6] = {};
        ASSERT_EQ(2, ::GetDIBits(hScreen, ii.hbmColor, 0, 2, colour, (BITMAPINFO*)&bih32, DIB_RGB_COLORS));
        ::ReleaseDC(NULL, hScreen);
        // The top three bits of each mask row: 1 = transparent.
        EXPECT_EQ(0x80u, maskRows[0] & 0xE0);
        EXPECT_EQ(0x20u, maskRows[1] & 0xE0);
        const DWORD dwRed = 0xFF0000;
        // The key pixels must be black: where the mask is white, the colour is combined with the
        // screen by XOR, and anything but black would show as a tint.
        EXPECT_EQ((std::array<DWORD, 6>{0, dwRed, dwRed, dwRed, dwRed, 0}),
                  (std::array<DWORD, 6>{colour[0] & 0xFFFFFF, colour[1] & 0xFFFFFF, colour[2] & 0xFFFFFF,
                                        colour[3] & 0xFFFFFF, colour[4] & 0xFFFFFF, colour[5] & 0xFFFFFF}));
        ::DeleteObject(ii.hbmMask);
        ::DeleteObject(ii.hbmColor);
        ::DestroyIcon(hIcon);
    }
}

// Icons made with system-colour mapping: each standard grey of a 24-bit image
// becomes its system colour, once, and a row whose system colour is the
// standard colour itself is left out.
TEST(ExtBitmapDraw, IconsMapStandardGreysToSystemColoursOnce)
{
    // Static because the local struct below uses it in its destructor, and a local class can't
    // reach the function's automatic variables.
    static const int s_nIndexes[3] = {COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_3DLIGHT};
    // System colours apply to the whole desktop, not just to this process. The old ones are read
    // when this object is made, before the first change, and put back however the test ends.
    struct Restore
    {
        COLORREF old[3] = {::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_3DLIGHT)};
        ~Restore() { ::SetSysColors(3, s_nIndexes, old); }
    } restore;
    const COLORREF clrShadow = RGB(128, 128, 128), clrFace = RGB(192, 192, 192), clrLight = RGB(223, 223, 223);
    const COLORREF clrRed = RGB(255, 0, 0), clrGreen = RGB(0, 255, 0);
    struct Case
    {
        const char* what;
        COLORREF sys[3];      // shadow, face, light
        COLORREF expected[4]; // the image's shadow, face, light and red pixels
    } cases[] = {
        {"plain", {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90)},
         {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90), clrRed}},
        {"shadow is the standard face", {clrFace, clrGreen, clrLight}, {clrFace, clrGreen, clrLight, clrRed}},
    };
    // In the second case the shadow becomes the standard face grey while the face becomes green.
    // Mapping row after row over the same pixels would turn the shadow green as well; it has to
    // stay at 192. The light colour is its own system colour there, so its row drops out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(::SetSysColors(3, s_nIndexes, c.sys));
        CExtBitmap bmp;
        // 24 bits, as the mapping is for images without alpha; the red pixel is no standard grey
        // and must pass unchanged.
        ASSERT_TRUE(bmp.CreateEmpty(4, 1, 24));
        const COLORREF pixels[4] = {clrShadow, clrFace, clrLight, clrRed};
        for (int x = 0; x < 4; ++x)
            bmp.SetPixelColor(x, 0, pixels[x]);
        HICON hIcon = bmp.CreateHICON(true);
        ASSERT_NE(nullptr, hIcon);
        ICONINFO ii = {};
        ASSERT_TRUE(::GetIconInfo(hIcon, &ii));
        BITMAPINFOHEADER bih32 = {sizeof(bih32), 4, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        DWORD colour[4] = {};
        HDC hScreen = ::GetDC(NULL);
        EXPECT_EQ(1, ::GetDIBits(hScreen, ii.hbmColor, 0, 1, colour, (BITMAPINFO*)&bih32, DIB_RGB_COLORS));
        ::ReleaseDC(NULL, hScreen);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.expected[x], RGB((colour[x] >> 16) & 0xFF, (colour[x] >> 8) & 0xFF, colour[x] & 0xFF)) << x;
        ::DeleteObject(ii.hbmMask);
        ::DeleteObject(ii.hbmColor);
        ::DestroyIcon(hIcon);
    }
}

namespace {
// -1 is not one of the kinds checked below, so a painter that was never called can't be mistaken
// for a check mark, whose kind is 0.
int g_nMarkKind = -1;
COLORREF g_clrMarkBk = 0;
// Stands in for the real mark painter: a 2 x 2 block is enough to find the mark again. The corner
// pixel is read before anything is drawn, so it gives the background the icon prepared.
void TestPainter(int nKind, HDC hDC, int x, int y, COLORREF clr)
{
    g_nMarkKind = nKind;
    g_clrMarkBk = ::GetPixel(hDC, 0, 0);
    RECT rc = {x, y, x + 2, y + 2};
    HBRUSH h = ::CreateSolidBrush(clr);
    ::FillRect(hDC, &rc, h);
    ::DeleteObject(h);
}
} // namespace

TEST(ExtCmdIconTest, MarkIcons)
{
    CExtCmdIcon icon;
    // The painter is a global pointer shared by all icons, so the old one is kept and put back at
    // the end.
    CExtCmdIcon::PFN_PaintMark saved = CExtCmdIcon::g_pfnPaintMark;
    CExtCmdIcon::g_pfnPaintMark = NULL;
    // Without a painter no mark can be drawn, and the call fails instead of making an empty icon.
    EXPECT_FALSE(icon.CreateCheckMark(NULL, RGB(0, 0, 0), COLORREF(-1), 16, 16));
    CExtCmdIcon::g_pfnPaintMark = TestPainter;
    ASSERT_TRUE(icon.CreateCheckMark(NULL, RGB(255, 0, 255), COLORREF(-1), 16, 16));
    EXPECT_EQ(0, g_nMarkKind);
    EXPECT_EQ(RGB(128, 255, 128), g_clrMarkBk); // magenta marks go on green
    BYTE a = 1;
    icon.m_bmpNormal.GetPixelColor(0, 0, &a);
    // The background was only a key colour: it is turned transparent after painting, and the mark
    // stays opaque. A mark in the key colour would vanish with it, hence the other background for
    // magenta.
    EXPECT_EQ(0, a);
    EXPECT_EQ(RGB(255, 0, 255), icon.m_bmpNormal.GetPixelColor(5, 5, &a));
    EXPECT_EQ(255, a);
    ASSERT_TRUE(icon.CreateRadioDot(NULL, RGB(0, 0, 0), COLORREF(-1), 8, 8));
    EXPECT_EQ(2, g_nMarkKind);
    // A black mark doesn't clash with magenta, so the usual key colour is used.
    EXPECT_EQ(RGB(255, 0, 255), g_clrMarkBk);
    // A zero width is refused although a painter is set.
    EXPECT_FALSE(icon.CreateIndeterminateMark(NULL, 0, 0, 0, 8));
    CExtCmdIcon::g_pfnPaintMark = saved;
}
