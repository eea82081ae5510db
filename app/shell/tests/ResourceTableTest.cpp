// The built program's resources, read from both language builds of VELK.exe
// as data: pictures that windows load by number must be there and show what
// they stand for.
#include "ProgramHarness.h"

#include <objidl.h>
#include <gdiplus.h>
#include <algorithm>
#include <vector>

using namespace programtest;

namespace {

struct Resource
{
    const char* pszWhat;
    LPCSTR pszType;
    UINT nID;
};

// Icons and bitmaps loaded by number at run time (a missing one shows nothing,
// without an error).
const Resource kPictures[] = {
    {"export sheet tree: CSV page", RT_GROUP_ICON, 340},
    {"export sheet tree: graphics page", RT_GROUP_ICON, 339},
    {"transmit monitor tool bar", RT_BITMAP, 128},
    {"receive monitor tool bar", RT_BITMAP, 129},
};

TEST(ResourceTable, PicturesLoadedByNumberAreInBothBuilds)
{
    for (const char* pszLang : {"de", "en"}) {
        const std::string strExe = BuildDir() + "\\bin\\" + pszLang + "\\VELK.exe";
        HMODULE hExe = ::LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(hExe, nullptr) << strExe;
        for (const Resource& r : kPictures)
            EXPECT_NE(::FindResourceA(hExe, MAKEINTRESOURCEA(r.nID), r.pszType), nullptr)
                << pszLang << ": " << r.pszWhat << " (" << r.nID << ")";
        ::FreeLibrary(hExe);
    }
}

// The 32-bit pixels of a bitmap resource, rows from the top.
std::vector<DWORD> BitmapPixels(HMODULE hExe, UINT nID, int& cx, int& cy)
{
    std::vector<DWORD> pixels;
    HBITMAP hBmp = (HBITMAP)::LoadImageA(hExe, MAKEINTRESOURCEA(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (hBmp == NULL)
        return pixels;
    BITMAP bm = {};
    ::GetObject(hBmp, sizeof(bm), &bm);
    cx = bm.bmWidth;
    cy = bm.bmHeight;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    pixels.resize((size_t)cx * cy);
    HDC hdc = ::GetDC(NULL);
    if (::GetDIBits(hdc, hBmp, 0, cy, pixels.data(), &bi, DIB_RGB_COLORS) != cy)
        pixels.clear();
    ::ReleaseDC(NULL, hdc);
    ::DeleteObject(hBmp);
    return pixels;
}

// The 16 x 16 picture at an index of a tool-bar bitmap.
std::vector<DWORD> Picture(const std::vector<DWORD>& pixels, int cx, int nIndex)
{
    std::vector<DWORD> picture;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            picture.push_back(pixels[(size_t)y * cx + nIndex * 16 + x] & 0xFFFFFF);
    return picture;
}

// New, Open and Save of both CAN monitor tool bars are the main frame's
// pictures of the same commands (not drawn stand-ins).
TEST(ResourceTable, MonitorToolBarsShowTheMainFramesFilePictures)
{
    for (const char* pszLang : {"de", "en"}) {
        const std::string strExe = BuildDir() + "\\bin\\" + pszLang + "\\VELK.exe";
        HMODULE hExe = ::LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(hExe, nullptr) << strExe;
        int cxMain = 0, cyMain = 0;
        const std::vector<DWORD> main = BitmapPixels(hExe, 101, cxMain, cyMain);
        ASSERT_GE(cxMain, 48) << pszLang;
        for (UINT nBar : {128u, 129u}) {
            int cx = 0, cy = 0;
            const std::vector<DWORD> bar = BitmapPixels(hExe, nBar, cx, cy);
            ASSERT_GE(cx, 48) << pszLang << " " << nBar;
            ASSERT_EQ(cy, 16) << pszLang << " " << nBar;
            for (int i = 0; i < 3; i++)
                EXPECT_EQ(Picture(bar, cx, i), Picture(main, cxMain, i)) << pszLang << ": bar " << nBar << ", picture " << i;
        }
        ::FreeLibrary(hExe);
    }
}

// The small New picture (the main frame's, which both monitor bars show as well)
// is a sheet framed in dark on all sides: a light left or top edge vanishes on
// the light menus and bars of the Office themes.
TEST(ResourceTable, SmallNewPictureHasItsFrameOnTheLeftAndTop)
{
    for (const char* pszLang : {"de", "en"}) {
        const std::string strExe = BuildDir() + "\\bin\\" + pszLang + "\\VELK.exe";
        HMODULE hExe = ::LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(hExe, nullptr) << strExe;
        int cx = 0, cy = 0;
        const std::vector<DWORD> main = BitmapPixels(hExe, 101, cx, cy);
        ASSERT_GE(cx, 16) << pszLang;
        const std::vector<DWORD> picture = Picture(main, cx, 0);
        ::FreeLibrary(hExe);
        const DWORD kTransparent = 0xC0C0C0;
        int nLeft = 16, nTop = 16, nRight = -1, nBottom = -1;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                if (picture[y * 16 + x] != kTransparent) {
                    nLeft = std::min(nLeft, x);
                    nTop = std::min(nTop, y);
                    nRight = std::max(nRight, x);
                    nBottom = std::max(nBottom, y);
                }
        ASSERT_LT(nLeft + 6, nRight) << pszLang;
        ASSERT_LT(nTop + 6, nBottom) << pszLang;
        auto dark = [&](int x, int y) {
            const DWORD c = picture[y * 16 + x];
            return GetRValue(c) < 0x40 && GetGValue(c) < 0x40 && GetBValue(c) < 0x40;
        };
        // The bottom edge and the left edge over the full height; the top edge
        // over the left half (the folded corner takes the top right).
        for (int x = nLeft; x < nRight; x++)
            EXPECT_TRUE(dark(x, nBottom)) << pszLang << ": bottom, x " << x;
        for (int y = nTop; y <= nBottom; y++)
            EXPECT_TRUE(dark(nLeft, y)) << pszLang << ": left, y " << y;
        for (int x = nLeft; x <= (nLeft + nRight) / 2; x++)
            EXPECT_TRUE(dark(x, nTop)) << pszLang << ": top, x " << x;
    }
}

// The rows just below the voltmeter dial's middle mark (glyphs from x 186 down
// to row 25; the scale's tick starts at row 29) that hold a pixel darker than
// the dial: the tail of a decimal comma reaches there, a decimal point does not.
int DarkRowsBelowMiddleMark(HMODULE hExe)
{
    HRSRC hRes = ::FindResourceA(hExe, MAKEINTRESOURCEA(244), "PNG");
    if (hRes == NULL)
        return -1;
    const DWORD cb = ::SizeofResource(hExe, hRes);
    const void* pData = ::LockResource(::LoadResource(hExe, hRes));
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, cb);
    memcpy(::GlobalLock(hMem), pData, cb);
    ::GlobalUnlock(hMem);
    IStream* pStream = NULL;
    if (::CreateStreamOnHGlobal(hMem, TRUE, &pStream) != S_OK)
        return -1;
    int nRows = 0;
    {
        Gdiplus::Bitmap bitmap(pStream);
        if (bitmap.GetLastStatus() != Gdiplus::Ok)
            nRows = -1;
        for (int y = 26; nRows >= 0 && y <= 27; y++) {
            bool bDark = false;
            for (int x = 184; x <= 210; x++) {
                Gdiplus::Color c;
                bitmap.GetPixel(x, y, &c);
                bDark |= c.GetA() > 128 && c.GetR() < 200 && c.GetG() < 200 && c.GetB() < 200;
            }
            nRows += bDark ? 1 : 0;
        }
    }
    pStream->Release();
    return nRows;
}

// The dial's middle mark "1.5" uses the build's decimal separator: a comma in
// the German build (as its displayed values), a point in the English one.
TEST(ResourceTable, VoltmeterDialWritesTheBuildsDecimalSeparator)
{
    ULONG_PTR nToken = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&nToken, &input, NULL), Gdiplus::Ok);
    for (const char* pszLang : {"de", "en"}) {
        const std::string strExe = BuildDir() + "\\bin\\" + pszLang + "\\VELK.exe";
        HMODULE hExe = ::LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(hExe, nullptr) << strExe;
        const int nRows = DarkRowsBelowMiddleMark(hExe);
        ASSERT_GE(nRows, 0) << pszLang;
        if (std::string(pszLang) == "de")
            EXPECT_GT(nRows, 0) << "no comma below the baseline";
        else
            EXPECT_EQ(nRows, 0) << "something below the baseline";
        ::FreeLibrary(hExe);
    }
    Gdiplus::GdiplusShutdown(nToken);
}

} // namespace
