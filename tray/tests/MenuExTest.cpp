// The owner-drawn menu: conversion, item texts, item drawing and the side strip.
#include "tray/MenuEx.h"

#include <gtest/gtest.h>
#include "platform/afx/testing/DibCanvas.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

const UINT kTestMenu = 900;

using afxtest::MakeDib32;
// A drawing target filled with one colour.
using Canvas = afxtest::DibCanvas;

// A side bitmap whose row i has the colour RGB(i, 255 - i, 7).
HBITMAP RowBitmap(int w, int h)
{
    DWORD* pBits = nullptr;
    HBITMAP hBmp = MakeDib32(w, h, &pBits);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pBits[y * w + x] = ((DWORD)y << 16) | ((DWORD)(255 - y) << 8) | 7;
    return hBmp;
}

// Which bitmap row a strip row shows (-1: none of them).
int RowOf(COLORREF c)
{
    if (GetBValue(c) != 7 || GetRValue(c) + GetGValue(c) != 255)
        return -1;
    return GetRValue(c);
}

class CTestMenu : public CMenuEx
{
public:
    using CMenuEx::m_nCuttingHeight;
    using CMenuEx::m_nMargin;
};

DRAWITEMSTRUCT ItemAt(HDC hDC, const MENUEXITEM* pItem, RECT rc, UINT nState)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemState = nState;
    dis.hDC = hDC;
    dis.rcItem = rc;
    dis.itemData = (ULONG_PTR)pItem;
    return dis;
}

} // namespace

TEST(MenuEx, ConvertsEveryItemButSeparatorsAndKeepsTheMenuStrings)
{
    CMenuEx menu;
    ASSERT_TRUE(menu.LoadMenu(kTestMenu, NULL));
    HMENU hPopup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    const char* texts[] = {"&Erster", "&Zweiter", nullptr, "Dri&tter", "Vierter"};
    for (int i = 0; i < 5; i++) {
        MENUEXITEM* pItem = CMenuEx::GetItemRecord(hPopup, i);
        if (texts[i] == nullptr) {
            EXPECT_EQ(pItem, nullptr);
            EXPECT_TRUE(::GetMenuState(hPopup, i, MF_BYPOSITION) & MF_SEPARATOR);
            continue;
        }
        ASSERT_NE(pItem, nullptr) << i;
        EXPECT_STREQ(pItem->strText, texts[i]);
        EXPECT_EQ(pItem->nImage, -1); // no tool-bar resource
        EXPECT_FALSE(pItem->bRadio);
    }
    EXPECT_EQ(CMenuEx::CountSeparators(CMenu::FromHandle(hPopup)), 1);

    CMenuEx::SetItemText(CMenu::FromHandle(hPopup), 1, "Name: Ondrafix");
    EXPECT_STREQ(CMenuEx::GetItemRecord(hPopup, 1)->strText, "Name: Ondrafix");
    char sz[64] = "";
    ::GetMenuStringA(hPopup, 1, sz, sizeof(sz), MF_BYPOSITION);
    EXPECT_STREQ(sz, "&Zweiter");                                  // only the record changes
    CMenuEx::SetItemText(CMenu::FromHandle(hPopup), 2, "ignored"); // the separator has no record
}

TEST(MenuEx, HeightCountsItemsAtTheDrawnHeightAndSeparatorsAtTen)
{
    CMenuEx menu;
    ASSERT_TRUE(menu.LoadMenu(kTestMenu, NULL));
    MENUEXITEM* pItem = CMenuEx::GetItemRecord(::GetSubMenu(menu.GetSafeHmenu(), 0), 0);
    Canvas c(200, 100, RGB(255, 255, 255));
    DRAWITEMSTRUCT dis = ItemAt(c.hDC, pItem, {0, 0, 200, 18}, 0);
    menu.DrawItem(&dis);
    EXPECT_EQ(menu.GetMenuHeight(), 82);
}

TEST(MenuEx, SideStripRepeatsTheRowAboveTheFixedLowerPart)
{
    CTestMenu menu;
    ASSERT_TRUE(menu.SetSideBitmap(RowBitmap(30, 100), 40));
    EXPECT_EQ(menu.GetSideWidth(), 30);
    Canvas c(40, 160, RGB(1, 2, 3));
    menu.PaintSideStrip(CDC::FromHandle(c.hDC), 150);
    for (int y = 0; y < 150; y++) {
        int expected = y < 60 ? y : y < 110 ? 60 : y < 149 ? y - 49 : -1;
        EXPECT_EQ(RowOf(c.At(0, y)), expected) << "strip row " << y;
        EXPECT_EQ(RowOf(c.At(29, y)), expected) << "strip row " << y;
    }
    EXPECT_EQ(c.At(0, 149), ::GetSysColor(COLOR_MENU));
    EXPECT_EQ(c.At(31, 10), ::GetSysColor(COLOR_MENU)); // the strip is two margins wider
    EXPECT_EQ(c.At(32, 10), RGB(1, 2, 3));
    EXPECT_EQ(c.At(0, 150), RGB(1, 2, 3));
}

TEST(MenuEx, StripNeverShowsRowsOutsideTheBitmapAndItsUpperPartComesLast)
{
    struct
    {
        int nHeight, nCut, nMenuHeight;
        int (*expected)(int y);
    } cases[] = {
        // Without lower part the bitmap's last row is repeated.
        {50, 0, 80, [](int y) { return y < 50 ? y : 49; }},
        // A popup lower than the bitmap: the upper part, drawn last, covers the lower one.
        {100, 30, 60, [](int y) { return y; }},
        // A short upper part: below it the lower part, its top rows cut off.
        {100, 80, 60, [](int y) { return y < 20 ? y : y + 41; }},
    };
    for (const auto& t : cases) {
        CTestMenu menu;
        ASSERT_TRUE(menu.SetSideBitmap(RowBitmap(10, t.nHeight), t.nCut));
        Canvas c(20, 100, RGB(1, 2, 3));
        menu.PaintSideStrip(CDC::FromHandle(c.hDC), t.nMenuHeight);
        for (int y = 0; y < t.nMenuHeight - 1; y++)
            EXPECT_EQ(RowOf(c.At(5, y)), t.expected(y)) << "cut " << t.nCut << ", strip row " << y;
    }
}

TEST(MenuEx, ItemStatesAreDrawnAsTheMenuShowsThem)
{
    CMenuEx menu;
    ASSERT_TRUE(menu.LoadMenu(kTestMenu, NULL));
    MENUEXITEM* pItem = CMenuEx::GetItemRecord(::GetSubMenu(menu.GetSafeHmenu(), 0), 0);
    const COLORREF back = RGB(230, 230, 200);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF grayText = ::GetSysColor(COLOR_GRAYTEXT);
    const COLORREF lightGray = (COLORREF)(grayText + 0x404040);
    const COLORREF emboss = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    struct
    {
        UINT nState;
        bool bHighlight, bLightGray, bEmbossed, bNormalText;
    } cases[] = {
        {0, false, false, false, true},
        {ODS_SELECTED, true, false, false, false},
        {ODS_SELECTED | ODS_DISABLED, false, false, false, true}, // disabled, not grayed: never highlighted
        {ODS_SELECTED | ODS_GRAYED, true, true, false, false},
        {ODS_GRAYED, false, false, true, false},
    };
    RECT rcItem = {0, 0, 160, 20};
    for (const auto& t : cases) {
        Canvas c(160, 20, back);
        ::SetBkColor(c.hDC, back);
        ::SetTextColor(c.hDC, RGB(0, 0, 0));
        DRAWITEMSTRUCT dis = ItemAt(c.hDC, pItem, rcItem, t.nState);
        menu.DrawItem(&dis);
        EXPECT_EQ(c.Count(highlight, rcItem) > 100, t.bHighlight) << t.nState;
        EXPECT_EQ(c.Count(lightGray, rcItem) > 0, t.bLightGray) << t.nState;
        EXPECT_EQ(c.Count(grayText, rcItem) > 0 && c.Count(emboss, rcItem) > 0, t.bEmbossed) << t.nState;
        EXPECT_EQ(c.Count(RGB(0, 0, 0), rcItem) > 10, t.bNormalText) << t.nState;
        EXPECT_EQ(c.Count(back, rcItem) > 0, true) << t.nState;
    }
}

TEST(MenuEx, CheckedItemShowsTheCheckMarkInASunkenBox)
{
    CMenuEx menu;
    ASSERT_TRUE(menu.LoadMenu(kTestMenu, NULL));
    MENUEXITEM* pItem = CMenuEx::GetItemRecord(::GetSubMenu(menu.GetSafeHmenu(), 0), 0);
    DWORD dwCheck = ::GetMenuCheckMarkDimensions();
    RECT rcBox = {0, 0, (LONG)LOWORD(dwCheck) + 4, (LONG)HIWORD(dwCheck) + 2};
    for (UINT nState : {(UINT)ODS_CHECKED, (UINT)(ODS_CHECKED | ODS_SELECTED)}) {
        Canvas c(160, 20, RGB(255, 255, 255));
        ::SetBkColor(c.hDC, RGB(255, 255, 255));
        DRAWITEMSTRUCT dis = ItemAt(c.hDC, pItem, {0, 0, 160, 20}, nState);
        menu.DrawItem(&dis);
        COLORREF box = (nState & ODS_SELECTED) ? CMenuEx::GetCheckedBkColor() : ::GetSysColor(COLOR_BTNFACE);
        EXPECT_GT(c.Count(box, rcBox), 0) << nState;
        EXPECT_GT(c.Count(RGB(0, 0, 0), rcBox), 3) << "the check mark, state " << nState;
        // The sunken inner edge: dark above and left, light below and right.
        // (the box is as wide as the item is high, its height the mark's and
        // the margins, the edge one margin inside)
        RECT rcBottom = {2, (LONG)HIWORD(dwCheck), 18, (LONG)HIWORD(dwCheck) + 1};
        EXPECT_GT(c.Count(::GetSysColor(COLOR_3DLIGHT), rcBottom), 3) << "the sunken edge, state " << nState;
    }
}

TEST(MenuEx, CheckedBackgroundMixesFaceAndHighlight)
{
    COLORREF f = ::GetSysColor(COLOR_BTNFACE), h = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF c = CMenuEx::GetCheckedBkColor();
    EXPECT_EQ(GetRValue(c), GetRValue(f) + (GetRValue(h) - GetRValue(f)) / 2);
    EXPECT_EQ(GetGValue(c), GetGValue(f) + (GetGValue(h) - GetGValue(f)) / 2);
    EXPECT_EQ(GetBValue(c), GetBValue(f) + (GetBValue(h) - GetBValue(f)) / 2);
}

TEST(MenuEx, RadioDotIsAFiveRowDotAtItsPlace)
{
    CMenuEx menu;
    ASSERT_TRUE(menu.LoadMenu(kTestMenu, NULL));
    DWORD dwCheck = ::GetMenuCheckMarkDimensions();
    int w = LOWORD(dwCheck), h = HIWORD(dwCheck);
    ASSERT_LE(w, 16); // one word per row
    Canvas c(w, h, RGB(255, 255, 255));
    menu.DrawRadioDot(CDC::FromHandle(c.hDC), 0, 0);
    // The 4-pixel run covers bits t to t + 3 of the row's word, bit 15 the
    // leftmost pixel: columns 12 - t to 15 - t.
    int t = std::min((w - 4) / 2 + 16 - w, 12);
    std::vector<std::string> rows, expected(h, std::string(w, '.'));
    for (int r = 0; r < 5; r++) {
        int nFirst = r == 0 || r == 4 ? 13 - t : 12 - t, nCount = r == 0 || r == 4 ? 2 : 4;
        for (int x = nFirst; x < nFirst + nCount; x++)
            expected[(h - 6) / 2 + r][x] = '#';
    }
    for (int y = 0; y < h; y++) {
        std::string row;
        for (int x = 0; x < w; x++)
            row += c.At(x, y) == RGB(0, 0, 0) ? '#' : '.';
        rows.push_back(row);
    }
    EXPECT_EQ(rows, expected) << w << " x " << h;
}

// The box before the texts is as wide as the images of the menu, also for an
// item without an image: the texts of both items begin at one place.
TEST(MenuEx, ItemsWithAndWithoutImageBeginTheirTextsAtOnePlace)
{
    CMenuEx menu;
    ASSERT_TRUE(menu.LoadMenu(910, NULL));
    HMENU hPopup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    const MENUEXITEM* pImage = CMenuEx::GetItemRecord(hPopup, 0);
    const MENUEXITEM* pPlain = CMenuEx::GetItemRecord(hPopup, 1);
    ASSERT_NE(pImage, nullptr);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pImage->nImage, 0);
    EXPECT_EQ(pPlain->nImage, -1);
    ASSERT_GT(24, LOWORD(::GetMenuCheckMarkDimensions())); // the images decide the box
    const RECT rcItem = {0, 0, 160, 24};
    auto firstTextColumn = [&](const MENUEXITEM* pItem, int* pImagePixels) {
        Canvas c(160, 24, RGB(255, 255, 255));
        ::SetBkColor(c.hDC, RGB(255, 255, 255));
        ::SetTextColor(c.hDC, RGB(0, 0, 0));
        DRAWITEMSTRUCT dis = ItemAt(c.hDC, pItem, rcItem, 0);
        menu.DrawItem(&dis);
        *pImagePixels = c.Count(RGB(0, 128, 0), rcItem);
        for (int x = 0; x < 160; x++)
            for (int y = 0; y < 24; y++)
                if (c.At(x, y) == RGB(0, 0, 0))
                    return x;
        return -1;
    };
    int nImagePixels = 0, nPlainImagePixels = 0;
    const int xImage = firstTextColumn(pImage, &nImagePixels);
    const int xPlain = firstTextColumn(pPlain, &nPlainImagePixels);
    EXPECT_EQ(nImagePixels, 24 * 16);
    EXPECT_EQ(nPlainImagePixels, 0);
    EXPECT_GE(xImage, 24);
    EXPECT_EQ(xPlain, xImage);
}
