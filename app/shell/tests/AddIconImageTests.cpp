// An icon's image added straight from its resource bitmap draws as the icon
// loaded and added does: normal and as its mask, in each list size.
#include "app/shell/VELKApp.h"
#include "platform/afx/testing/DibCanvas.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

const UINT kProgramIcon = 9901; // 32 and 16 pixels

// The pixels of image n drawn in the given style over a magenta ground.
std::vector<DWORD> Drawn(CImageList& list, int n, UINT nStyle, int cx, int cy)
{
    afxtest::DibCanvas canvas(cx, cy, RGB(255, 0, 255));
    ImageList_Draw(list.m_hImageList, n, canvas.hDC, 0, 0, nStyle);
    ::GdiFlush();
    return std::vector<DWORD>(canvas.pBits, canvas.pBits + cx * cy);
}

// The list's own colour and mask pixels of image n.
std::vector<DWORD> Stored(CImageList& list, int n)
{
    IMAGEINFO info = {};
    std::vector<DWORD> v;
    if (!ImageList_GetImageInfo(list.m_hImageList, n, &info))
        return v;
    for (HBITMAP hbm : {info.hbmImage, info.hbmMask}) {
        BITMAP bm = {};
        ::GetObject(hbm, sizeof(bm), &bm);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = bm.bmWidth;
        bi.bmiHeader.biHeight = -bm.bmHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        std::vector<DWORD> all((size_t)bm.bmWidth * bm.bmHeight);
        HDC hdc = ::CreateCompatibleDC(NULL);
        ::GetDIBits(hdc, hbm, 0, bm.bmHeight, all.data(), &bi, DIB_RGB_COLORS);
        ::DeleteDC(hdc);
        for (int y = info.rcImage.top; y < info.rcImage.bottom; y++)
            for (int x = info.rcImage.left; x < info.rcImage.right; x++)
                v.push_back(all[(size_t)y * bm.bmWidth + x]);
    }
    return v;
}

} // namespace

TEST(AddIconImage, DrawsAsTheLoadedIcon)
{
    struct Case
    {
        int nSize; // 24: no image of that size, the icon is loaded and scaled
        std::vector<UINT> icons;
    };
    const Case cases[] = {
        {16, {236, 237, 238, 255, kProgramIcon}},
        {32, {kProgramIcon}},
        {24, {236, kProgramIcon}},
    };
    HINSTANCE hInst = AfxGetResourceHandle();
    for (const Case& c : cases) {
        CImageList loaded, added;
        ASSERT_TRUE(loaded.Create(c.nSize, c.nSize, ILC_COLOR32 | ILC_MASK, 4, 1));
        ASSERT_TRUE(added.Create(c.nSize, c.nSize, ILC_COLOR32 | ILC_MASK, 4, 1));
        for (size_t i = 0; i < c.icons.size(); i++) {
            SCOPED_TRACE(testing::Message() << c.nSize << " pixels, icon " << c.icons[i]);
            HICON hIcon = (HICON)::LoadImageA(hInst, MAKEINTRESOURCEA(c.icons[i]), IMAGE_ICON, c.nSize, c.nSize, 0);
            ASSERT_TRUE(hIcon != NULL);
            ASSERT_EQ(loaded.Add(hIcon), (int)i);
            ::DestroyIcon(hIcon);
            ASSERT_EQ(AddIconImage(added, hInst, c.icons[i]), (int)i);
            EXPECT_EQ(Stored(added, (int)i), Stored(loaded, (int)i));
            for (UINT nStyle : {ILD_NORMAL, ILD_MASK}) {
                std::vector<DWORD> want = Drawn(loaded, (int)i, nStyle, c.nSize, c.nSize);
                EXPECT_EQ(Drawn(added, (int)i, nStyle, c.nSize, c.nSize), want) << nStyle;
                EXPECT_NE(std::count(want.begin(), want.end(), 0x00FF00FFu), c.nSize * c.nSize) << nStyle;
            }
        }
        EXPECT_EQ(added.GetImageCount(), (int)c.icons.size());
    }
    // No such icon: nothing is added.
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 1));
    EXPECT_EQ(AddIconImage(list, hInst, 9999), -1);
    EXPECT_EQ(list.GetImageCount(), 0);
}
