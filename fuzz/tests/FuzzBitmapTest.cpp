// BMP streams through the toolkit's bitmap reader: every depth and compression its writer makes,
// read as they stand and converted to 32 bits per pixel; what was read is written and read again.
#include "FuzzHarness.h"

#include "toolkit/core/ExtBitmap.h"

#include <gtest/gtest.h>

namespace {

std::string Bmp(const CExtBitmap& bmp, bool bRLE)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        bmp.SaveBMP(ar, true, bRLE);
        ar.Close();
    }
    std::string out((size_t)file.GetLength(), '\0');
    file.SeekToBegin();
    file.Read(out.data(), (UINT)out.size());
    return out;
}

std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    static const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        CExtBitmap bmp;
        EXPECT_TRUE(bmp.CreateEmpty(5 + bpp % 3, 3, bpp, bpp == 16 ? masks565 : nullptr));
        // a few pixels set, so runs and palettes differ from plain zeros
        BYTE* p = const_cast<BYTE*>(bmp.GetDibBits());
        for (int i = 0; i < 4; i++)
            p[i * 2] = (BYTE)(i * 37 + 1);
        seeds.push_back(Bmp(bmp, false));
        if (bpp == 8)
            seeds.push_back(Bmp(bmp, true));
    }
    return seeds;
}

TEST(Fuzz, Bitmap)
{
    fuzz::Driver d{"bitmap", Seeds(), {}, 1500};
    // A few bytes may describe a large image (fuzz/findings/bitmap-rle8-7x6881283.bin: 1100 bytes,
    // 48 million pixels): the bound is the pixel limit of the reader, in the file and converted to 32 bits.
    d.nMemoryFixed = (size_t)(8 * CExtBitmap::g_nMaxPixelCount) + (8u << 20);
    d.load = [](const std::string& bytes) {
        CExtBitmap bmp;
        const bool bMake32 = (bytes.size() & 1) != 0;
        if (!bmp.LoadFromMemory((const BYTE*)bytes.data(), (UINT)bytes.size(), bMake32)) {
            EXPECT_TRUE(bmp.IsEmpty());
            return fuzz::REFUSED;
        }
        // large images (a few bytes may describe them) are not written back: that would only time the writer
        const SIZE size = bmp.GetSize();
        if ((ULONGLONG)size.cx * (ULONGLONG)size.cy > 1000000)
            return fuzz::ACCEPTED;
        const std::string again = Bmp(bmp, true);
        CExtBitmap back;
        EXPECT_TRUE(back.LoadFromMemory((const BYTE*)again.data(), (UINT)again.size()));
        return fuzz::ACCEPTED;
    };
    fuzz::Run(d);
}

} // namespace
