// The skinned themes: every variant loads its artwork, the loaders refuse a
// missing or corrupt bitmap, the skinned pieces draw, and switching themes
// leaks nothing.
#include "PaintTestUtil.h"
#include "platform/afx/testing/DibCanvas.h"

#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintManagerScrollBar.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The themes under test; one line per theme (display-name id, class).
struct ThemeCase
{
    UINT nNameId;
    CRuntimeClass* pClass;
};
const ThemeCase g_themes[] = {
    {29757, RUNTIME_CLASS(CExtPaintManagerOffice2007_R1)},
    {29758, RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)},
    {29759, RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian)},
    {29760, RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver)},
    {29761, RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue)},
    {29762, RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian)},
    {29763, RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver)},
    {29761, RUNTIME_CLASS(CExtPaintManagerOffice2007_Blue)},
    {29762, RUNTIME_CLASS(CExtPaintManagerOffice2007_Black)},
    {29763, RUNTIME_CLASS(CExtPaintManagerOffice2007_Silver)},
    {29764, RUNTIME_CLASS(CExtPaintManagerOffice2010_R1)},
    {29765, RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue)},
    {29766, RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Silver)},
    {29767, RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black)},
};

CExtPaintManagerOffice2007_Impl* Install(CRuntimeClass* pClass)
{
    EXPECT_TRUE(g_PaintManager.InstallPaintManagerClass(pClass)) << pClass->m_lpszClassName;
    return dynamic_cast<CExtPaintManagerOffice2007_Impl*>(g_PaintManager.GetPaintManager());
}

struct Restore
{
    ~Restore() { g_PaintManager.InstallPaintManager(new CExtPaintManager); }
};

TEST(SkinnedThemes, EveryVariantIsCreatedByNameAndLoadsAllItsArtwork)
{
    Restore restore;
    int nCount = 0;
    CRuntimeClass* const* pClasses = ExtGetSkinnedThemeClasses(nCount);
    ASSERT_EQ(nCount, (int)(sizeof(g_themes) / sizeof(g_themes[0])));
    for (const ThemeCase& t : g_themes) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        EXPECT_EQ(CRuntimeClass::FromName(t.pClass->m_lpszClassName), t.pClass);
        EXPECT_TRUE(std::find(pClasses, pClasses + nCount, t.pClass) != pClasses + nCount);
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        ASSERT_NE(pPM, (CExtPaintManagerOffice2007_Impl*)NULL);
        EXPECT_EQ(pPM->GetThemeNameStringId(), t.nNameId);
        EXPECT_EQ(pPM->GetMissingSkinCount(), 0);
        for (int i = 0; i < 2; i++) {
            SIZE size = pPM->m_bmpFrame[i].GetSize();
            EXPECT_EQ(size.cx, t.nNameId == 29757 ? 461 : 135);
            EXPECT_EQ(size.cy, t.nNameId >= 29764 || t.nNameId == 29757 ? 40 : 50);
        }
        EXPECT_EQ(pPM->m_bmpCheckBox.GetSize().cy, 156);
        EXPECT_EQ(pPM->m_bmpRadio.GetSize().cy, 104);
        // Corners of the frame are cut out by the key colour: transparent.
        BYTE nAlpha = 255;
        pPM->m_bmpFrame[0].GetPixelColor(0, 0, &nAlpha);
        EXPECT_EQ(nAlpha, 0);
    }
}

// The two bases of the family are themes of their own: created and installed
// by their run-time class, and kept in the stored theme state.
TEST(SkinnedThemes, TheFamilyBasesAreCreatedByTheirRunTimeClass)
{
    Restore restore;
    for (CRuntimeClass* pClass :
         {RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl), RUNTIME_CLASS(CExtPaintManagerOffice2010_Impl)}) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        EXPECT_EQ(CRuntimeClass::FromName(pClass->m_lpszClassName), pClass);
        CObject* pObject = pClass->CreateObject();
        ASSERT_NE(pObject, (CObject*)NULL);
        EXPECT_EQ(pObject->GetRuntimeClass(), pClass);
        delete pObject;
        ASSERT_NE(Install(pClass), (CExtPaintManagerOffice2007_Impl*)NULL);
        CMemFile file(1024);
        {
            CArchive ar(&file, CArchive::store, 4096);
            ASSERT_TRUE(g_PaintManager.SerializeState(ar, false));
            ar.Close();
        }
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
        file.SeekToBegin();
        {
            CArchive ar(&file, CArchive::load, 4096);
            ASSERT_TRUE(g_PaintManager.SerializeState(ar, false));
        }
        EXPECT_EQ(g_PaintManager->GetRuntimeClass(), pClass);
    }
}

TEST(SkinnedThemes, LoadersRefuseMissingAndCorruptBitmaps)
{
    CExtBitmap bmp;
    EXPECT_FALSE(CExtPaintManagerOffice2007_Impl::LoadSkinBitmap(bmp, 31999));
    EXPECT_TRUE(bmp.IsEmpty());
    EXPECT_FALSE(CExtPaintManagerOffice2007_Impl::LoadSkinBitmap(bmp, 31998)); // a broken image (test resource)
    EXPECT_TRUE(bmp.IsEmpty());
    EXPECT_TRUE(CExtPaintManagerOffice2007_Impl::LoadSkinBitmap(bmp, 29238, "K"));
    EXPECT_EQ(bmp.GetSize().cx, 10);
    // A scroll bar skin without its strip keeps its parts empty and says so.
    CExtPaintManager::SCROLLBARSKINDATA skin;
    UINT nMissing = 31999;
    EXPECT_FALSE(skin.LoadStripSkin(nMissing, 15, nMissing, RECT{5, 3, 5, 3}, (COLORREF)-1, (COLORREF)-1, nMissing,
                                    nMissing, nMissing, nMissing, true, nMissing, nMissing, RECT{0, 2, 0, 2},
                                    RECT{1, 1, 1, 1}));
    RECT rc;
    EXPECT_TRUE(skin.GetPart(4, CExtPaintManager::SCROLLBARSKINDATA::PART_THUMB, rc).IsEmpty());
}

// A frame whose artwork is missing is left to the platform.
class CThemeWithoutFrame : public CExtPaintManagerOffice2007_R2_LunaBlue
{
public:
    CThemeWithoutFrame() { m_bmpFrame[0].Empty(); }
};

TEST(SkinnedThemes, AFrameWithoutArtworkStaysThePlatformsFrame)
{
    Restore restore;
    CWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), _T("Rahmen"), WS_OVERLAPPEDWINDOW, CRect(10, 10, 300, 200), NULL, 0));
    CExtPaintManagerOffice2007_Impl* pPM = Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    EXPECT_TRUE(pPM->NcFrame_IsSkinned(&wnd));
    RECT rcBorders, rcWithCaption;
    EXPECT_EQ(pPM->NcFrame_GetFrameBorders(rcBorders, rcWithCaption, &wnd), 26);
    EXPECT_TRUE(::EqualRect(&rcBorders, CRect(3, 4, 3, 2)));
    EXPECT_TRUE(::EqualRect(&rcWithCaption, CRect(3, 30, 3, 2)));
    EXPECT_EQ(pPM->NcFrame_GetCaptionHeight(true, &wnd), 26);
    HRGN hRgn = pPM->NcFrame_GenerateSkinFrameRegion(RECT{0, 0, 290, 190}, &wnd);
    ASSERT_NE(hRgn, (HRGN)NULL);
    EXPECT_FALSE(::PtInRegion(hRgn, 0, 0));   // rounded corner cut away
    EXPECT_TRUE(::PtInRegion(hRgn, 145, 10)); // caption
    ::DeleteObject(hRgn);
    CThemeWithoutFrame broken;
    EXPECT_FALSE(broken.NcFrame_IsSkinned(&wnd));
    // A maximized top-level window: no borders, the caption stays.
    wnd.ShowWindow(SW_MAXIMIZE);
    ASSERT_TRUE(wnd.IsZoomed());
    EXPECT_EQ(pPM->NcFrame_GetFrameBorders(rcBorders, rcWithCaption, &wnd), 26);
    EXPECT_TRUE(::EqualRect(&rcBorders, CRect(0, 0, 0, 0)));
    EXPECT_TRUE(::EqualRect(&rcWithCaption, CRect(0, 26, 0, 0)));
    wnd.DestroyWindow();
}

int CountDifferent(const CTestCanvas& c, const RECT& rc, COLORREF clrBk)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            n += c.At(x, y) != clrBk;
    return n;
}

TEST(SkinnedThemes, EverySkinnedPieceDraws)
{
    Restore restore;
    const COLORREF clrBk = RGB(1, 2, 3);
    for (const ThemeCase& t : g_themes) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        ASSERT_NE(pPM, (CExtPaintManagerOffice2007_Impl*)NULL);
        CTestCanvas c(400, 300, clrBk);
        // Frame with caption buttons.
        RECT rcFrame = {0, 0, 300, 120}, rcNone = {0, 0, 0, 0};
        RECT rcClose = {270, 4, 294, 27}, rcMax = {246, 4, 270, 27};
        pPM->NcFrame_Paint(c.dc(), NULL, _T("VELK"), DT_VCENTER, rcFrame, RECT{3, 30, 297, 118}, rcNone,
                           RECT{8, 4, 200, 30}, rcNone, rcNone, rcMax, rcClose, true, true, false, 1, 1, 2, 3, NULL);
        EXPECT_GT(CountDifferent(c, RECT{0, 0, 300, 30}, clrBk), 300 * 25);
        EXPECT_GT(CountDifferent(c, rcClose, clrBk), 24 * 23 / 2);
        // Check box and radio button boxes (checked, hot) of a control.
        CWnd control;
        CExtPaintManager::CheckRadioPaintData_t data(&control, 7, false, false, RECT{0, 0, 13, 13}, _T(""), true, false,
                                                     true, false, 0);
        data.boxRect = RECT{10, 150, 23, 163};
        pPM->PaintCheckButtonBox(c.dc(), data);
        EXPECT_GT(CountDifferent(c, data.boxRect, clrBk), 150);
        data.boxRect = RECT{30, 150, 43, 163};
        pPM->PaintRadioButtonBox(c.dc(), data);
        EXPECT_GT(CountDifferent(c, data.boxRect, clrBk), 100);
        // Progress bar, tip background, status bar, size grip.
        RECT rcProgress = {10, 170, 210, 184};
        EXPECT_TRUE(pPM->PaintProgressBar(c.dc(), Progress(rcProgress, 50)));
        // (the rounded track leaves its four corner pixels)
        EXPECT_GE(CountDifferent(c, rcProgress, clrBk), 200 * 14 - 4);
        RECT rcTip = {220, 170, 300, 200};
        EXPECT_TRUE(pPM->PaintTipBkgnd(c.dc(), rcTip, false));
        EXPECT_GE(CountDifferent(c, rcTip, clrBk), 80 * 30 - 4);
        RECT rcStatus = {0, 210, 400, 232};
        EXPECT_TRUE(pPM->StatusBar_PaintBkgnd(c.dc(), rcStatus, NULL));
        EXPECT_EQ(CountDifferent(c, rcStatus, clrBk), 400 * 22);
        // Each scroll bar skin has a thumb and both arrow glyphs.
        for (int i = 4; i < 8; i++) {
            RECT rc;
            const CExtPaintManager::SCROLLBARSKINDATA* pSkin = pPM->m_pScrollBarSkin[i];
            EXPECT_FALSE(pSkin->GetPart(3, CExtPaintManager::SCROLLBARSKINDATA::PART_THUMB, rc).IsEmpty()) << i;
            EXPECT_FALSE(pSkin->GetPart(1, CExtPaintManager::SCROLLBARSKINDATA::PART_GLYPH_FIRST, rc).IsEmpty()) << i;
            EXPECT_FALSE(pSkin->GetPart(0, CExtPaintManager::SCROLLBARSKINDATA::PART_GLYPH_SECOND, rc).IsEmpty()) << i;
        }
    }
}

// The pressed page picture of an ordinary scroll bar skin is stretched whole:
// the loader gives it no margins.
TEST(SkinnedThemes, PressedPagePictureOfAScrollBarSkinHasNoMargins)
{
    Restore restore;
    typedef CExtPaintManager::SCROLLBARSKINDATA SKIN;
    for (const ThemeCase& tc : g_themes) {
        CExtPaintManagerOffice2007_Impl* pPM = Install(tc.pClass);
        ASSERT_TRUE(pPM != NULL);
        int nWithPicture = 0;
        for (int i = 4; i < 8; i++) {
            const SKIN* pSkin = pPM->m_pScrollBarSkin[i];
            for (int nPart : {(int)SKIN::PART_PAGE_BEFORE, (int)SKIN::PART_PAGE_AFTER}) {
                RECT rc = {9, 9, 9, 9};
                if (pSkin->GetPart(SKIN::STATE_PRESSED, nPart, rc).IsEmpty())
                    continue;
                ++nWithPicture;
                EXPECT_TRUE(::IsRectEmpty(&rc) && rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0)
                    << tc.pClass->m_lpszClassName << " " << i << " " << nPart;
            }
        }
        EXPECT_GT(nWithPicture, 0) << tc.pClass->m_lpszClassName;
    }
}

// A popup menu as the themes see it: its own track flags and those of its chain.
class CSkinMenu : public CObject, public IExtPaintPopupMenu
{
public:
    DWORD own = 0, chain = 0;
    bool rtl = false;
    bool PaintMenu_IsRightToLeft() const override { return rtl; }
    DWORD PaintMenu_GetTrackFlags(bool bChain) const override { return bChain ? own | chain : own; }
};

const DWORD SKINNED_CHAIN = 0x00100000;

// A pixel of a skin bitmap as it shows when blended opaquely.
COLORREF SkinPixel(const CExtBitmap& bmp, int x, int y)
{
    BYTE nAlpha = 0;
    COLORREF clr = bmp.GetPixelColor(x, y, &nAlpha);
    EXPECT_EQ(nAlpha, 255) << "probe on a transparent skin pixel " << x << "," << y;
    return clr;
}

bool Near(COLORREF a, COLORREF b, int nTolerance = 3)
{
    return abs(GetRValue(a) - GetRValue(b)) <= nTolerance && abs(GetGValue(a) - GetGValue(b)) <= nTolerance
           && abs(GetBValue(a) - GetBValue(b)) <= nTolerance;
}

// What one piece looks like in a theme, painted on a fresh canvas.
template <class F>
COLORREF ProbeIn(CRuntimeClass* pClass, int x, int y, F paint)
{
    EXPECT_TRUE(g_PaintManager.InstallPaintManagerClass(pClass));
    CTestCanvas c(240, 120, RGB(1, 2, 3));
    paint(*g_PaintManager.GetPaintManager(), c.dc());
    return c.At(x, y);
}

// The 2007 variant that shows the skin for this piece, the 2010 one, and what
// each must be compared with.
struct SkinCase
{
    CRuntimeClass* pClass;
    bool b2010;
};
const SkinCase g_skinCases[] = {
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), false},
    {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue), true},
};
CRuntimeClass* const g_pBaseClass = RUNTIME_CLASS(CExtPaintManagerOffice2003);

CExtPaintManager::MenuItemPaintData_t MenuItem(CObject* pMenu, bool bSelected, bool bChecked, bool bPopup)
{
    // Item 200 x 22 at (10, 10) with a 24 pixel icon column.
    RECT rc = {10, 10, 210, 32};
    return CExtPaintManager::MenuItemPaintData_t(pMenu, rc, rc, 24, _T("Datei"), _T("Strg+N"), NULL, bPopup, bSelected,
                                                 bChecked, false, false, true, false, false, false, 0, NULL);
}

TEST(SkinnedThemes, MenuItemsShowTheSkinGutterAndCheckFrame)
{
    Restore restore;
    for (const SkinCase& t : g_skinCases) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CSkinMenu menu;
        // Office 2007 skins only menus tracked for it; Office 2010 every menu.
        menu.chain = t.b2010 ? 0 : SKINNED_CHAIN;
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        ASSERT_NE(pPM, (CExtPaintManagerOffice2007_Impl*)NULL);
        // Selected item: the middle of the small main part's highlight row.
        const CExtBitmap& bmpMain = pPM->m_bmpMenuItem[2];
        COLORREF clrSkin = SkinPixel(bmpMain, bmpMain.GetSize().cx / 2, 22 + 11);
        auto selected = [&](CExtPaintManager& pm, CDC& dc) {
            CExtPaintManager::MenuItemPaintData_t d = MenuItem(&menu, true, false, false);
            pm.PaintMenuItemFull(dc, d);
        };
        // (between the text and the accelerator text)
        COLORREF clrItem = ProbeIn(t.pClass, 110, 21, selected);
        EXPECT_TRUE(Near(clrItem, clrSkin)) << std::hex << clrItem << " " << clrSkin;
        EXPECT_NE(clrItem, ProbeIn(g_pBaseClass, 110, 21, selected));
        // Gutter lines at the icon column's trailing edge of an unselected item.
        pPM = Install(t.pClass);
        COLORREF clrGutter[2] = {pPM->m_clrMenuGutter[0], pPM->m_clrMenuGutter[1]};
        auto plain = [&](CExtPaintManager& pm, CDC& dc) {
            CExtPaintManager::MenuItemPaintData_t d = MenuItem(&menu, false, false, false);
            pm.PaintMenuItemFull(dc, d);
        };
        EXPECT_EQ(ProbeIn(t.pClass, 10 + 23, 12, plain), clrGutter[0]);
        EXPECT_EQ(ProbeIn(t.pClass, 10 + 24, 12, plain), clrGutter[1]);
        EXPECT_NE(ProbeIn(g_pBaseClass, 10 + 23, 12, plain), clrGutter[0]);
        // A checked item of a menu tracked for the skin (its own flags) stands
        // on the large check frame, inside the XP frame line on its edge.
        CSkinMenu tracked;
        tracked.own = SKINNED_CHAIN;
        pPM = Install(t.pClass);
        RECT rcBox = CExtPaintManager::CalcMenuItemIconBox(MenuItem(&tracked, false, true, false), false);
        ::OffsetRect(&rcBox, -1, 0); // the XP family's box, a pixel nearer the leading edge
        const CExtBitmap& bmpFrame = pPM->m_bmpMenuCheckFrame[1];
        SIZE szFrame = pPM->m_sizeMenuCheckFrame[1];
        int xFrame = (rcBox.left + rcBox.right - szFrame.cx) / 2, yFrame = (rcBox.top + rcBox.bottom - szFrame.cy) / 2;
        // The skin frame's second column half way down.
        ++xFrame;
        COLORREF clrFrame = SkinPixel(bmpFrame, 1, 8);
        auto checked = [&](CExtPaintManager& pm, CDC& dc) {
            CExtPaintManager::MenuItemPaintData_t d = MenuItem(&tracked, false, true, false);
            pm.PaintMenuItemFull(dc, d);
        };
        EXPECT_TRUE(Near(ProbeIn(t.pClass, xFrame, yFrame + 8, checked), clrFrame));
        EXPECT_FALSE(Near(ProbeIn(g_pBaseClass, xFrame, yFrame + 8, checked), clrFrame));
    }
}

// The sub-menu arrow of a skinned item points along the reading direction:
// its widest column (the triangle's base) leads, its tip trails.
TEST(SkinnedThemes, SubMenuArrowIsMirroredRightToLeft)
{
    Restore restore;
    for (const SkinCase& t : g_skinCases) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        ASSERT_NE(pPM, (CExtPaintManagerOffice2007_Impl*)NULL);
        for (bool bRTL : {false, true}) {
            CSkinMenu menu;
            menu.own = SKINNED_CHAIN;
            menu.rtl = bRTL;
            const RECT rc = {10, 10, 210, 32};
            CTestCanvas plain(220, 40), popup(220, 40);
            CExtPaintManager::MenuItemPaintData_t d = MenuItem(&menu, false, false, false);
            ASSERT_TRUE(pPM->PaintMenuItemSkin(plain.dc(), d, rc));
            CExtPaintManager::MenuItemPaintData_t p = MenuItem(&menu, false, false, true);
            ASSERT_TRUE(pPM->PaintMenuItemSkin(popup.dc(), p, rc));
            // Pixels the arrow changed, per column.
            std::vector<int> ink(220, 0);
            for (int x = 0; x < 220; ++x)
                for (int y = 0; y < 40; ++y)
                    ink[x] += plain.At(x, y) != popup.At(x, y);
            int first = 0, last = 219;
            while (first < 220 && ink[first] == 0)
                ++first;
            while (last >= 0 && ink[last] == 0)
                --last;
            ASSERT_LT(first, last) << bRTL;
            // Right to left the arrow stands in the left 16 pixels.
            EXPECT_EQ(bRTL, last < 10 + 16) << first << " " << last;
            if (bRTL)
                EXPECT_LT(ink[first], ink[last]) << first << " " << last;
            else
                EXPECT_GT(ink[first], ink[last]) << first << " " << last;
        }
    }
}

// The check box laid across the item's height stands on the small check
// frame in a skin-tracked menu; other menus keep the plain box.
TEST(SkinnedThemes, CheckBoxAcrossTheItemTakesTheSmallCheckFrame)
{
    Restore restore;
    for (const SkinCase& t : g_skinCases) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CSkinMenu tracked, plainMenu;
        tracked.own = SKINNED_CHAIN;
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        // The square (11, 11, 31, 31) of the 22 pixel item; the 16 x 16 frame centred in it.
        const int xFrame = 11 + (20 - 16) / 2, yFrame = 11 + (20 - 16) / 2;
        ASSERT_EQ(pPM->m_sizeMenuCheckFrame[0].cx, 16);
        COLORREF clrFrame = SkinPixel(pPM->m_bmpMenuCheckFrame[0], 0, 8);
        auto item = [](CObject* pMenu) {
            return [pMenu](CExtPaintManager& pm, CDC& dc) {
                CExtPaintManager::MenuItemPaintData_t d = MenuItem(pMenu, false, true, false);
                d.Flags2 |= CExtPaintManager::MenuItemPaintData_t::ICON_LAYOUT_A
                            | CExtPaintManager::MenuItemPaintData_t::ICON_LAYOUT_B;
                pm.PaintMenuItemFull(dc, d);
            };
        };
        EXPECT_TRUE(Near(ProbeIn(t.pClass, xFrame, yFrame + 8, item(&tracked)), clrFrame));
        EXPECT_FALSE(Near(ProbeIn(t.pClass, xFrame, yFrame + 8, item(&plainMenu)), clrFrame));
        EXPECT_FALSE(Near(ProbeIn(g_pBaseClass, xFrame, yFrame + 8, item(&tracked)), clrFrame));
    }
}

// A menu that is not tracked for the skin has the XP family's border: one
// pixel on every side, one frame in colour 2008.
TEST(SkinnedThemes, MenusNotTrackedForTheSkinHaveTheOnePixelBorder)
{
    Restore restore;
    CRuntimeClass* const classes[] = {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue),
                                      RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue),
                                      RUNTIME_CLASS(CExtPaintManagerXP), g_pBaseClass};
    for (CRuntimeClass* pClass : classes) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        CSkinMenu menu;
        ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(pClass));
        CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
        RECT rcBorders = {0, 0, 0, 0};
        pPM->GetPopupMenuBorders(rcBorders, &menu);
        const RECT rcOne = {1, 1, 1, 1};
        EXPECT_TRUE(::EqualRect(&rcBorders, &rcOne));
        // With the bottom band (chain and own flags) the bottom border makes room for it.
        CSkinMenu band;
        band.own = 0x00200000;
        band.chain = SKINNED_CHAIN;
        if (!pClass->IsDerivedFrom(RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl))) {
            pPM->GetPopupMenuBorders(rcBorders, &band);
            const RECT rcBand = {1, 1, 1, 29};
            EXPECT_TRUE(::EqualRect(&rcBorders, &rcBand));
        }
        COLORREF clrFrame = pPM->GetColor(2008, &menu);
        CTestCanvas c(200, 100, RGB(1, 2, 3));
        pPM->PaintPopupMenuBorder(c.dc(), RECT{0, 0, 200, 100}, &menu);
        EXPECT_EQ(c.At(0, 50), clrFrame);
        EXPECT_EQ(c.At(199, 50), clrFrame);
        EXPECT_EQ(c.At(100, 99), clrFrame);
        EXPECT_EQ(c.At(1, 50), RGB(1, 2, 3));
    }
}

// A resizable menu's strip and corner grip come from the skin: the grip at
// the strip's bottom-right corner, the downwards-only strip with its dots
// centred; 2007 R1 has no such artwork and takes the size grip's size.
TEST(SkinnedThemes, ResizableMenusShowTheSkinsStripAndGrip)
{
    Restore restore;
    const DWORD RESIZABLE = 0x04000000, RESIZABLE_V = 0x08000000;
    for (const SkinCase& t : g_skinCases) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        CSkinMenu both, downwards, none;
        both.own = RESIZABLE;
        downwards.own = RESIZABLE | RESIZABLE_V;
        int cy = 0, cx = 0;
        pPM->GetMenuResizeGripSize(cy, cx, &none);
        EXPECT_EQ(cx, 0);
        EXPECT_EQ(cy, 0);
        pPM->GetMenuResizeGripSize(cy, cx, &both);
        EXPECT_EQ(cx, pPM->m_bmpMenuResize[2].GetSize().cx);
        EXPECT_EQ(cy, pPM->m_bmpMenuResize[0].GetSize().cy);
        EXPECT_GT(cx, 0);
        cx = cy = 0;
        pPM->GetMenuResizeGripSize(cy, cx, &downwards);
        EXPECT_EQ(cx, 0);
        EXPECT_EQ(cy, pPM->m_bmpMenuResize[1].GetSize().cy);
        // The grip's bottom-right opaque pixel lands on the strip's corner.
        const CExtBitmap& bmpGrip = pPM->m_bmpMenuResize[2];
        SIZE szGrip = bmpGrip.GetSize();
        int cyStrip = pPM->m_bmpMenuResize[0].GetSize().cy;
        int gx = -1, gy = -1;
        for (int y = szGrip.cy - 1; y >= 0 && gx < 0; --y)
            for (int x = szGrip.cx - 1; x >= 0 && gx < 0; --x) {
                BYTE a = 0;
                bmpGrip.GetPixelColor(x, y, &a);
                if (a == 255)
                    gx = x, gy = y;
            }
        ASSERT_GE(gx, 0);
        COLORREF clrGrip = SkinPixel(bmpGrip, gx, gy);
        COLORREF clrStrip = SkinPixel(pPM->m_bmpMenuResize[0], 4, cyStrip / 2);
        auto strip = [&](CExtPaintManager& pm, CDC& dc) {
            pm.PaintMenuResizeGripArea(CExtPaintManager::MenuResizeGripPaintData_t(&dc, RECT{0, 0, 200, cyStrip}, &both));
        };
        EXPECT_TRUE(Near(ProbeIn(t.pClass, 200 - szGrip.cx + gx, cyStrip - szGrip.cy + gy, strip), clrGrip));
        EXPECT_TRUE(Near(ProbeIn(t.pClass, 50, cyStrip / 2, strip), clrStrip));
        EXPECT_FALSE(Near(ProbeIn(g_pBaseClass, 50, cyStrip / 2, strip), clrStrip));
    }
    // No resize artwork: the size grip's size and the plain corner grip.
    CExtPaintManagerOffice2007_Impl* pPM = Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1));
    ASSERT_TRUE(pPM->m_bmpMenuResize[0].IsEmpty());
    CSkinMenu both;
    both.own = RESIZABLE;
    int cy = 0, cx = 0;
    pPM->GetMenuResizeGripSize(cy, cx, &both);
    const SIZE size = {cx, cy};
    EXPECT_EQ(size.cx, pPM->m_bmpSizeGrip.GetSize().cx);
    EXPECT_EQ(size.cy, pPM->m_bmpSizeGrip.GetSize().cy);
    // Without strip artwork only the corner grip is drawn: none at all for a
    // downwards-only menu (no tear-off strip), for the other one only at the
    // strip's right end.
    ASSERT_TRUE(pPM->m_bmpMenuResize[1].IsEmpty());
    CSkinMenu downwards;
    downwards.own = RESIZABLE | RESIZABLE_V;
    const RECT rcStrip = {0, 0, 200, size.cy};
    for (CSkinMenu* pMenu : {&downwards, &both}) {
        CTestCanvas c(240, 120, RGB(1, 2, 3));
        pPM->PaintMenuResizeGripArea(CExtPaintManager::MenuResizeGripPaintData_t(&c.dc(), rcStrip, pMenu));
        const int xEnd = pMenu == &both ? 200 - size.cx : 200;
        int nPainted = 0;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < 200; ++x)
                if (c.At(x, y) != RGB(1, 2, 3)) {
                    EXPECT_GE(x, xEnd) << x << "," << y;
                    ++nPainted;
                }
        EXPECT_EQ(nPainted > 0, pMenu == &both);
    }
}

TEST(SkinnedThemes, SkinTrackedMenusHaveTheSkinnedBorderAndCaptionBand)
{
    Restore restore;
    for (const SkinCase& t : g_skinCases) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CSkinMenu menu, plainMenu;
        menu.chain = SKINNED_CHAIN;
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        RECT rcBorders = {0, 0, 0, 0};
        pPM->GetPopupMenuBorders(rcBorders, &menu);
        EXPECT_TRUE(::EqualRect(&rcBorders, &pPM->m_rcMenuBorders));
        // The border's left edge half way down: the skin's left edge column.
        COLORREF clrEdge = SkinPixel(pPM->m_bmpMenuBorder, 0, pPM->m_bmpMenuBorder.GetSize().cy / 2);
        auto border = [](CObject* pMenu) {
            return [pMenu](CExtPaintManager& pm, CDC& dc) { pm.PaintPopupMenuBorder(dc, RECT{0, 0, 200, 100}, pMenu); };
        };
        EXPECT_TRUE(Near(ProbeIn(t.pClass, 0, 50, border(&menu)), clrEdge));
        EXPECT_FALSE(Near(ProbeIn(t.pClass, 0, 50, border(&plainMenu)), clrEdge)); // not tracked for the skin
        EXPECT_FALSE(Near(ProbeIn(g_pBaseClass, 0, 50, border(&menu)), clrEdge));
        // Caption band: the band bitmap's middle column, text in the skin's colour.
        pPM = Install(t.pClass);
        const CExtBitmap& bmpBand = pPM->m_bmpMenuCaption;
        COLORREF clrBand = SkinPixel(bmpBand, bmpBand.GetSize().cx / 2, bmpBand.GetSize().cy / 2);
        COLORREF clrCaptionText = pPM->m_clrMenuCaptionText;
        int cyBand = bmpBand.GetSize().cy, yBand = cyBand / 2;
        auto band = [&](CExtPaintManager& pm, CDC& dc) {
            pm.PaintDockingCaptionText(dc, RECT{0, 0, 200, cyBand}, _T("WWWWWWWW"), &menu);
        };
        COLORREF clrProbe = ProbeIn(t.pClass, 190, yBand, band);
        EXPECT_TRUE(Near(clrProbe, clrBand)) << std::hex << clrProbe << " " << clrBand;
        EXPECT_FALSE(Near(ProbeIn(g_pBaseClass, 190, yBand, band), clrBand));
        pPM = Install(t.pClass);
        CTestCanvas c(240, 40, RGB(1, 2, 3));
        band(*pPM, c.dc());
        EXPECT_GT(c.Count(clrCaptionText), 10); // the text in the band's own colour
    }
}

// The skinned push button of a window: the docker background of the window
// first (the dialog face where no bar lies behind it), then the skin; a
// focused button shows four dotted black lines two pixels inside; a button
// without a source is the XP button.
TEST(SkinnedThemes, PushButtonOfAWindowOverItsDockerBackgroundWithADottedFocus)
{
    Restore restore;
    class CNotingTheme : public CExtPaintManagerOffice2007_R2_LunaBlue
    {
    public:
        int nDialogCalls = 0;
        bool PaintDialogBkgnd(bool bClient, CDC& dc, const RECT& rc, const RECT& rcExtra, LPARAM lParam) override
        {
            ++nDialogCalls;
            return CExtPaintManagerOffice2007_R2_LunaBlue::PaintDialogBkgnd(bClient, dc, rc, rcExtra, lParam);
        }
    };
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("Knopf"), WS_POPUP, CRect(0, 0, 80, 24), NULL, 0));
    CNotingTheme* pPM = new CNotingTheme;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
    ASSERT_FALSE(pPM->m_bmpPushButton[0].IsEmpty());
    const RECT rc = {0, 0, 80, 24};
    CTestCanvas c(80, 24, RGB(1, 2, 3));
    CExtPaintManager::PushButtonPaintData_t d(&wnd, true, rc, _T(""), NULL, false, false, false, false, true, true,
                                              true, false, 9);
    d.focusMode = 1;
    pPM->PaintPushButton(c.dc(), d);
    EXPECT_EQ(pPM->nDialogCalls, 1);
    // The focus: content (0, 0, 80, 24) less 2 on every side.
    std::string strMissing;
    for (int x = 2; x < 78; x += 2)
        for (int y : {2, 22})
            if (c.At(x, y) != RGB(0, 0, 0))
                strMissing += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    for (int y = 2; y < 22; y += 2)
        for (int x : {2, 78})
            if (c.At(x, y) != RGB(0, 0, 0))
                strMissing += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    EXPECT_EQ(strMissing, "");
    EXPECT_NE(c.At(3, 2), RGB(0, 0, 0));
    EXPECT_NE(c.At(2, 3), RGB(0, 0, 0));
    // Without a source: the XP button (a frame of one colour around the face).
    pPM->nDialogCalls = 0;
    CTestCanvas x(80, 24, RGB(1, 2, 3)), xp(80, 24, RGB(1, 2, 3));
    CExtPaintManager::PushButtonPaintData_t n(NULL, true, rc, _T(""), NULL, false, false, false, false, true, true,
                                              false, false, 9);
    pPM->PaintPushButton(x.dc(), n);
    CExtPaintManager::PushButtonPaintData_t n2 = n;
    pPM->CExtPaintManagerOffice2007Base::PaintPushButton(xp.dc(), n2);
    EXPECT_EQ(x.Pixels(), xp.Pixels());
    EXPECT_EQ(pPM->nDialogCalls, 0);
    wnd.DestroyWindow();
}

// Disabled text: grey (141, 141, 141) in the Office 2007 variants unless the
// caller chose a colour; the Office 2010 variants keep the theme's.
TEST(SkinnedThemes, DisabledPushButtonTextIsGreyInTheOffice2007Variants)
{
    Restore restore;
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("Knopf"), WS_POPUP, CRect(0, 0, 80, 24), NULL, 0));
    const COLORREF GREY = RGB(141, 141, 141);
    struct Case
    {
        CRuntimeClass* pClass;
        bool bGrey;
    };
    const Case cases[] = {{RUNTIME_CLASS(CExtPaintManagerOffice2007_R1), true},
                          {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), true},
                          {RUNTIME_CLASS(CExtPaintManagerOffice2007_Silver), true},
                          {RUNTIME_CLASS(CExtPaintManagerOffice2010_R1), false},
                          {RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue), false}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(cs.pClass);
        ASSERT_TRUE(pPM != NULL);
        const RECT rc = {0, 0, 80, 24};
        CExtPaintManager::PushButtonPaintData_t d(&wnd, true, rc, _T("MMMM"), NULL, false, false, false, false, false,
                                                  true, false, false, 9);
        CTestCanvas c(80, 24, RGB(1, 2, 3));
        pPM->PaintPushButton(c.dc(), d);
        EXPECT_EQ(d.textColorDisabled == GREY, cs.bGrey);
        if (cs.bGrey) {
            EXPECT_GT(c.Count(GREY), 0);
        }
    }
    wnd.DestroyWindow();
}

TEST(SkinnedThemes, DialogAndClientBackgroundsComeFromTheSkin)
{
    Restore restore;
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("Hintergrund"), WS_POPUP, CRect(0, 0, 240, 400), NULL, 0));
    // Dialog faces: the frame's middle in the variants that take it (2007 R1, every 2010).
    const CRuntimeClass* dialogThemes[] = {RUNTIME_CLASS(CExtPaintManagerOffice2007_R1),
                                           RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue)};
    for (const CRuntimeClass* pClass : dialogThemes) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(const_cast<CRuntimeClass*>(pClass));
        ASSERT_TRUE((pPM->m_nDialogBkFlags & 1) != 0);
        const CExtBitmap& bmpFrame = pPM->m_bmpFrame[0];
        int yMiddle = pPM->m_rcFramePadding[0].top + pPM->m_nCaptionHeight[0] + 2;
        COLORREF clrFace = SkinPixel(bmpFrame, bmpFrame.GetSize().cx / 2, yMiddle);
        CTestCanvas c(240, 120, RGB(1, 2, 3));
        EXPECT_TRUE(pPM->PaintDialogBkgnd(true, c.dc(), RECT{0, 0, 240, 120}, RECT{0, 0, 240, 120}));
        // A stretched face: the probe row's colour is the frame's at the matching source row.
        bool bFound = false;
        for (int y = 0; y < 120 && !bFound; y++)
            bFound = Near(c.At(120, y), clrFace, 6);
        EXPECT_TRUE(bFound) << std::hex << clrFace;
        Install(g_pBaseClass);
        CTestCanvas base(240, 120, RGB(1, 2, 3));
        g_PaintManager->PaintDialogBkgnd(true, base.dc(), RECT{0, 0, 240, 120}, RECT{0, 0, 240, 120});
        EXPECT_NE(base.Pixels(), c.Pixels());
    }
    // Client areas: 2007 the header at the top above the three-colour gradient, 2010 the stretched picture.
    for (const SkinCase& t : g_skinCases) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        const CExtBitmap& bmpHeader = pPM->m_bmpClientHeader;
        ASSERT_FALSE(bmpHeader.IsEmpty());
        CTestCanvas c(240, 400, RGB(1, 2, 3));
        EXPECT_TRUE(pPM->PaintDialogClientBkgnd(c.dc(), &wnd));
        if (!t.b2010) {
            EXPECT_TRUE(Near(c.At(5, 5), SkinPixel(bmpHeader, 5, 5)));
            EXPECT_TRUE(Near(c.At(120, 399), pPM->m_clrClientBk[2], 8)) << std::hex << c.At(120, 399);
            EXPECT_TRUE(Near(c.At(120, bmpHeader.GetSize().cy), pPM->m_clrClientBk[0], 8));
        } else {
            EXPECT_EQ(c.Count(RGB(1, 2, 3)), 0);
            SIZE sz = bmpHeader.GetSize();
            EXPECT_TRUE(Near(c.At(120, 200), SkinPixel(bmpHeader, sz.cx / 2, sz.cy / 2), 12));
        }
        Install(g_pBaseClass);
        CTestCanvas base(240, 400, RGB(1, 2, 3));
        g_PaintManager->PaintDialogClientBkgnd(base.dc(), &wnd);
        EXPECT_NE(base.At(120, 200), c.At(120, 200));
    }
    wnd.DestroyWindow();
}

TEST(SkinnedThemes, EditFramesTakeTheSkinsFrameColour)
{
    Restore restore;
    for (const SkinCase& t : g_skinCases) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        COLORREF clrFrame = pPM->m_clrComboFrame[1];
        struct State
        {
            bool bHover, bEnabled, bFocused;
        };
        const State states[] = {{false, true, false}, {true, true, true}};
        for (const State& s : states) {
            auto edit = [&](CExtPaintManager& pm, CDC& dc) {
                CExtPaintManager::ControlFramePaintData_t d(NULL, RECT{10, 10, 110, 32}, true, s.bHover, s.bEnabled,
                                                            s.bFocused, false);
                pm.PaintEditFrame(dc, d);
            };
            EXPECT_EQ(ProbeIn(t.pClass, 60, 11, edit), clrFrame);
            EXPECT_NE(ProbeIn(g_pBaseClass, 60, 11, edit), clrFrame);
            // Hovered and focused the outer ring takes the frame colour too.
            EXPECT_EQ(ProbeIn(t.pClass, 60, 10, edit) == clrFrame, s.bHover);
        }
        // Disabled: no skin colour, the window colour.
        auto disabled = [&](CExtPaintManager& pm, CDC& dc) {
            CExtPaintManager::ControlFramePaintData_t d(NULL, RECT{10, 10, 110, 32}, true, false, false, false, false);
            pm.PaintEditFrame(dc, d);
        };
        EXPECT_EQ(ProbeIn(t.pClass, 60, 11, disabled), ::GetSysColor(COLOR_WINDOW));
    }
}

TEST(SkinnedThemes, CheckBoxesShowTheirStateRowOfTheSkinStrip)
{
    Restore restore;
    for (const SkinCase& t : g_skinCases) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        // Checked and hot: state 7, the strip's row 5.
        CExtBitmap strip = pPM->m_bmpCheckBox;
        CWnd source; // a control without a window: no visual style, no BS_FLAT
        auto box = [&source](CExtPaintManager& pm, CDC& dc, bool bSource) {
            CExtPaintManager::CheckRadioPaintData_t d(bSource ? &source : NULL, 7, false, false, RECT{0, 0, 13, 13},
                                                      _T(""), true, false, true, false, 0);
            d.boxRect = RECT{20, 20, 33, 33};
            pm.PaintCheckButtonBox(dc, d);
        };
        // Without a source no box is drawn.
        CTestCanvas none(40, 40);
        box(*Install(t.pClass), none.dc(), false);
        EXPECT_EQ(none.Count(RGB(1, 2, 3)), 40 * 40);
        CTestCanvas skin(40, 40), base(40, 40);
        box(*Install(t.pClass), skin.dc(), true);
        Install(g_pBaseClass);
        box(*g_PaintManager.GetPaintManager(), base.dc(), true);
        int nOpaque = 0, nSkin = 0, nBase = 0;
        for (int y = 0; y < 13; y++)
            for (int x = 0; x < 13; x++) {
                BYTE nAlpha = 0;
                COLORREF clr = strip.GetPixelColor(x, 5 * 13 + y, &nAlpha);
                if (nAlpha != 255)
                    continue;
                nOpaque++;
                nSkin += Near(skin.At(20 + x, 20 + y), clr);
                nBase += Near(base.At(20 + x, 20 + y), clr);
            }
        EXPECT_GT(nOpaque, 13 * 13 / 2);
        EXPECT_EQ(nSkin, nOpaque);
        EXPECT_LT(nBase, nOpaque / 2);
    }
}

TEST(SkinnedThemes, TenSwitchesBetweenThemesLeakNoGdiObjects)
{
    Restore restore;
    auto count = [] { return ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS); };
    for (const ThemeCase& t : g_themes)
        Install(t.pClass); // first construction of everything (caches, fonts)
    DWORD nBefore = count();
    for (int n = 0; n < 10; n++)
        Install(g_themes[n % (sizeof(g_themes) / sizeof(g_themes[0]))].pClass);
    Install(g_themes[sizeof(g_themes) / sizeof(g_themes[0]) - 1].pClass);
    DWORD nAfter = count();
    EXPECT_LE(nAfter, nBefore + 2);
}

TEST(SkinnedThemes, PaintingTheSkinnedMenusAndBackgroundsLeaksNoGdiObjects)
{
    Restore restore;
    auto count = [] { return ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS); };
    CSkinMenu menu;
    menu.chain = SKINNED_CHAIN;
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("Leck"), WS_POPUP, CRect(0, 0, 240, 120), NULL, 0));
    auto paintAll = [&] {
        CTestCanvas c(240, 120);
        CExtPaintManager& pm = *g_PaintManager.GetPaintManager();
        CExtPaintManager::MenuItemPaintData_t item = MenuItem(&menu, true, true, true);
        pm.PaintMenuItemFull(c.dc(), item);
        pm.PaintMenuItemSeparator(c.dc(), RECT{10, 40, 210, 48}, 24, false, false, &menu);
        pm.PaintPopupMenuBorder(c.dc(), RECT{0, 0, 240, 120}, &menu);
        pm.PaintDockingCaptionText(c.dc(), RECT{0, 50, 200, 74}, _T("Titel"), &menu);
        pm.PaintDialogBkgnd(true, c.dc(), RECT{0, 0, 240, 120}, RECT{0, 0, 240, 120});
        pm.PaintDialogClientBkgnd(c.dc(), &wnd);
        CExtPaintManager::ControlFramePaintData_t edit(&wnd, RECT{10, 80, 110, 102}, true, true, true, true, false);
        pm.PaintEditFrame(c.dc(), edit);
    };
    for (const ThemeCase& t : g_themes) {
        Install(t.pClass);
        paintAll(); // first use of every cache
    }
    DWORD nBefore = count();
    for (int n = 0; n < 2; n++)
        for (const ThemeCase& t : g_themes) {
            Install(t.pClass);
            paintAll();
        }
    EXPECT_LE(count(), nBefore + 2);
    wnd.DestroyWindow();
}

} // namespace

// The skinned caption of two variants (no title, no icon; the close button
// hovered, maximize pressed), made once under the pinned Wine prefix.
TEST(SkinnedThemes, CaptionGoldenImages)
{
    struct Variant
    {
        const char* pszFile;
        CExtPaintManager* (*pfnMake)();
    } variants[] = {
        {"caption_2007_luna_blue.bin", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2007_R2_LunaBlue; }},
        {"caption_2010_black.bin", [] { return (CExtPaintManager*)new CExtPaintManagerOffice2010_R2_Black; }},
    };
    for (const Variant& v : variants) {
        CExtPaintManager* pPM = v.pfnMake();
        ASSERT_TRUE(g_PaintManager.InstallPaintManager(pPM));
        CTestCanvas c(160, 40, RGB(255, 255, 255));
        const RECT rcFrame = {0, 0, 160, 40}, rcClient = {3, 30, 157, 38}, rcNone = {0, 0, 0, 0};
        const RECT rcMin = {84, 4, 108, 27}, rcMax = {108, 4, 132, 27}, rcClose = {132, 4, 156, 27};
        pPM->NcFrame_Paint(c.dc(), NULL, _T(""), DT_SINGLELINE | DT_VCENTER, rcFrame, rcClient, rcNone, rcNone, rcNone,
                           rcMin, rcMax, rcClose, true, true, false, 0, 1, 3, 2, NULL);
        ExpectGolden(c, v.pszFile);
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

namespace {
// The columns (or rows, for a vertical bar) of a painted progress bar whose
// middle pixel differs from the same bar painted with nothing filled.
std::pair<int, int> FilledSpan(CExtPaintManager* pPM, CExtPaintManager::ProgressPaintData_t data)
{
    const bool bHorz = data.IsHorizontal();
    const RECT& rc = data.BarRect;
    const COLORREF clrBk = RGB(1, 2, 3);
    CTestCanvas a(rc.right + 4, rc.bottom + 4, clrBk), b(rc.right + 4, rc.bottom + 4, clrBk);
    EXPECT_TRUE(pPM->PaintProgressBar(a.dc(), data));
    CExtPaintManager::ProgressPaintData_t empty = data;
    empty.Endless = 1;
    empty.EndlessNum = 0;
    EXPECT_TRUE(pPM->PaintProgressBar(b.dc(), empty));
    int nFirst = -1, nLast = -1;
    const int nMid = bHorz ? (rc.top + rc.bottom) / 2 : (rc.left + rc.right) / 2;
    const int nFrom = bHorz ? rc.left : rc.top, nTo = bHorz ? rc.right : rc.bottom;
    for (int i = nFrom; i < nTo; i++) {
        const int x = bHorz ? i : nMid, y = bHorz ? nMid : i;
        if (a.At(x, y) != b.At(x, y)) {
            if (nFirst < 0)
                nFirst = i;
            nLast = i;
        }
    }
    return {nFirst, nLast};
}
} // namespace

// The skinned progress bar: the filled part from the position (its end cap
// 10 pixels long even at position 0), the block of the endless mode placed
// by the position, the track only with the border flag, and a bar smaller
// than the track's padding that gets only the track.
TEST(SkinnedThemes, ProgressBarFillsBlocksAndTrack)
{
    Restore restore;
    CExtPaintManagerOffice2007_Impl* pPM = Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    ASSERT_NE(pPM, nullptr);
    typedef CExtPaintManager::ProgressPaintData_t Data;
    const RECT rcH = {4, 4, 204, 20}, rcV = {4, 4, 20, 204};
    // Inside the track: 196 pixels long, from 6 to 202.
    struct Case
    {
        const char* name;
        Data data;
        int first, last; // the filled span, -1: nothing
    };
    const Case cases[] = {
        {"normal at 0", Data(NULL, rcH, 0, 100, true, false, true), 6, 15},
        {"normal at half", Data(NULL, rcH, 50, 100, true, false, true), 6, 6 + 98 + 10 - 1},
        {"endless at 0", Data(NULL, rcH, 0, 100, true, false, true, true, 1, 4), 6, 6 + 49 - 1},
        {"endless at half", Data(NULL, rcH, 50, 100, true, false, true, true, 1, 4), 6 + 74, 6 + 74 + 49 - 1},
        {"endless at end", Data(NULL, rcH, 100, 100, true, false, true, true, 1, 4), 202 - 49, 201},
        {"endless without range", Data(NULL, rcH, 5, 0, true, false, true, true, 1, 4), -1, -1},
        {"vertical endless at 0", Data(NULL, rcV, 0, 100, false, false, true, true, 1, 4), 202 - 49, 201},
        {"no border at half", Data(NULL, rcH, 50, 100, true, false, false), 4, 4 + 100 + 10 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::pair<int, int> span = FilledSpan(pPM, c.data);
        if (c.first < 0) {
            EXPECT_EQ(span.first, -1);
            continue;
        }
        // The skin's end caps may match the empty fill in a few columns.
        EXPECT_GE(span.first, c.first);
        EXPECT_LE(span.first, c.first + 4);
        EXPECT_LE(span.second, c.last);
        EXPECT_GE(span.second, c.last - 4);
    }
    // The track only with the border flag: its outer pixels.
    const COLORREF clrBk = RGB(1, 2, 3);
    CTestCanvas withTrack(220, 30, clrBk), without(220, 30, clrBk);
    Data a(NULL, rcH, 50, 100, true, false, true), b(NULL, rcH, 50, 100, true, false, false);
    ASSERT_TRUE(pPM->PaintProgressBar(withTrack.dc(), a));
    ASSERT_TRUE(pPM->PaintProgressBar(without.dc(), b));
    EXPECT_NE(withTrack.At(150, 5), without.At(150, 5));
    // Smaller than the track's padding: the track, nothing inside.
    CTestCanvas small(20, 20, clrBk);
    Data tiny(NULL, RECT{2, 2, 6, 6}, 50, 100, true, false, true);
    EXPECT_TRUE(pPM->PaintProgressBar(small.dc(), tiny));
    // An empty rectangle leaves the bar to the control.
    Data none(NULL, RECT{5, 5, 5, 20}, 50, 100, true, false, true);
    EXPECT_FALSE(pPM->PaintProgressBar(small.dc(), none));
}

namespace {
class CFakeScrollBar : public CObject, public IExtPaintScrollBar
{
public:
    bool zoom = true;
    HWND PaintScrollBar_GetWnd() const override { return NULL; }
    int PaintScrollBar_GetKind() const override { return 0; }
    void PaintScrollBar_GetExtents(bool, int& a, int& b) const override { a = b = 15; }
    bool PaintScrollBar_IsZoom() const override { return zoom; }
};
} // namespace

// A zoom scroll bar on a real scroll bar window, of a given kind.
class CWindowZoomBar : public CObject, public IExtPaintScrollBar
{
public:
    HWND hWnd = NULL;
    int nKind = 0;
    HWND PaintScrollBar_GetWnd() const override { return hWnd; }
    int PaintScrollBar_GetKind() const override { return nKind; }
    void PaintScrollBar_GetExtents(bool, int& nButton, int& nThumb) const override
    {
        nButton = 40;
        nThumb = 30;
    }
    bool PaintScrollBar_IsZoom() const override { return true; }
};

// Under a skinned theme a zoom bar's buttons and thumb are as long as the skin's
// pictures of them (the hovered ones), whatever the bar's own metrics say; the
// pictures of each side's record, horizontal and vertical.
TEST(SkinnedThemes, ZoomBarTakesItsButtonAndThumbLengthsFromTheSkin)
{
    Restore restore;
    for (const ThemeCase& t : g_themes) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        ASSERT_NE(pPM, nullptr);
        for (int nKind = 0; nKind < 4; nKind++) {
            SCOPED_TRACE(nKind);
            const bool bHorz = nKind <= 1;
            CWindowZoomBar bar;
            bar.nKind = nKind;
            bar.hWnd = ::CreateWindow(_T("SCROLLBAR"), _T(""), WS_POPUP | (bHorz ? SBS_HORZ : SBS_VERT), 0, 0,
                                      bHorz ? 200 : 20, bHorz ? 20 : 200, NULL, NULL, NULL, NULL);
            ASSERT_TRUE(bar.hWnd != NULL);
            SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 100, 0, 50, 0};
            ::SetScrollInfo(bar.hWnd, SB_CTL, &si, FALSE);
            const CExtPaintManager::SCROLLBARSKINDATA* pSkin = pPM->GetScrollBarSkin(bHorz, &bar, 0, true);
            ASSERT_TRUE(pSkin != NULL);
            RECT rc;
            const SIZE a = pSkin->GetPart(2, CExtPaintManager::SCROLLBARSKINDATA::PART_BUTTON_FIRST, rc).GetSize();
            const SIZE b = pSkin->GetPart(2, CExtPaintManager::SCROLLBARSKINDATA::PART_THUMB, rc).GetSize();
            const int g = bHorz ? a.cx : a.cy, f = bHorz ? b.cx : b.cy;
            ASSERT_GT(g, 0);
            ASSERT_GT(f, 0);
            ASSERT_NE(g, 40);
            ASSERT_NE(f, 30);
            CExtPaintManager::PAINTSCROLLBARDATA d(&bar);
            EXPECT_EQ(bHorz ? d.m_rcButtonFirst.Width() : d.m_rcButtonFirst.Height(), g);
            EXPECT_EQ(bHorz ? d.m_rcButtonSecond.Width() : d.m_rcButtonSecond.Height(), g);
            EXPECT_EQ(bHorz ? d.m_rcThumb.Width() : d.m_rcThumb.Height(), f);
            ::DestroyWindow(bar.hWnd);
        }
    }
}

// On a screen of more than 96 DPI a skinned zoom bar draws its button pictures
// at 7/8 of their DPI-scaled size, centred in the (scaled) button.
TEST(SkinnedThemes, ZoomBarPicturesAreSevenEighthsOfTheirScaledSizeAboveNinetySixDpi)
{
    Restore restore;
    const int nDpiX = g_PaintManager.m_nDpiX, nDpiY = g_PaintManager.m_nDpiY;
    // The extent across the bar of what the second button's picture covers.
    auto drawnHeight = [](CExtPaintManagerOffice2007_Impl* pPM, int nDpi) {
        g_PaintManager.SetDpi(nDpi, nDpi);
        CWindowZoomBar bar;
        bar.hWnd = ::CreateWindow(_T("SCROLLBAR"), _T(""), WS_POPUP | SBS_HORZ, 0, 0, 300, 60, NULL, NULL, NULL, NULL);
        SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 100, 0, 0, 0};
        ::SetScrollInfo(bar.hWnd, SB_CTL, &si, FALSE);
        CExtPaintManager::PAINTSCROLLBARDATA d(&bar);
        afxtest::DibCanvas canvas(300, 60);
        const COLORREF clrBack = pPM->GetColor(1000);
        d.Paint(*CDC::FromHandle(canvas.hDC), *pPM);
        int nTop = INT_MAX, nBottom = -1;
        for (int y = d.m_rcButtonSecond.top; y < d.m_rcButtonSecond.bottom; y++)
            for (int x = d.m_rcButtonSecond.left; x < d.m_rcButtonSecond.right; x++)
                if (canvas.At(x, y) != clrBack) {
                    nTop = std::min(nTop, y);
                    nBottom = std::max(nBottom, y);
                }
        ::DestroyWindow(bar.hWnd);
        return nBottom - nTop + 1;
    };
    for (CRuntimeClass* pClass :
         {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black)}) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(pClass);
        ASSERT_NE(pPM, nullptr);
        const int nAt96 = drawnHeight(pPM, 96), nAt144 = drawnHeight(pPM, 144);
        ASSERT_GT(nAt96, 4);
        // 7/8 of 1.5 times its size.
        EXPECT_NEAR(nAt144, nAt96 * 21 / 16, 2) << nAt96;
    }
    g_PaintManager.SetDpi(nDpiX, nDpiY);
}

// The zoom scroll bar's metrics from the top-side zoom skin: the second
// button (hovered) with and without its 2-pixel margin and the thumb; each
// output only when asked for; nothing for other bars or when nothing is asked.
TEST(SkinnedThemes, RibbonBitmapMetricsOfTheZoomScrollBar)
{
    Restore restore;
    for (const ThemeCase& t : g_themes) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        ASSERT_NE(pPM, nullptr);
        RECT rc;
        const SIZE a =
            pPM->m_pScrollBarSkin[1]->GetPart(2, CExtPaintManager::SCROLLBARSKINDATA::PART_BUTTON_SECOND, rc).GetSize();
        const SIZE b =
            pPM->m_pScrollBarSkin[1]->GetPart(2, CExtPaintManager::SCROLLBARSKINDATA::PART_THUMB, rc).GetSize();
        ASSERT_GT(a.cx, 0);
        ASSERT_GT(b.cx, 0);
        CFakeScrollBar bar;
        int v[6] = {-7, -7, -7, -7, -7, -7};
        ASSERT_TRUE(pPM->GetRibbonBitmapMetrics(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &bar));
        const int expected[6] = {(int)a.cy + 2, (int)a.cx + 2, (int)a.cx, (int)a.cy, (int)b.cx, (int)b.cy};
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(v[i], expected[i]) << i;
        int nThumbHeight = -7;
        EXPECT_TRUE(pPM->GetRibbonBitmapMetrics(NULL, NULL, NULL, NULL, NULL, &nThumbHeight, &bar));
        EXPECT_EQ(nThumbHeight, (int)b.cy);
        EXPECT_FALSE(pPM->GetRibbonBitmapMetrics(NULL, NULL, NULL, NULL, NULL, NULL, &bar));
        bar.zoom = false;
        int n = -7;
        EXPECT_FALSE(pPM->GetRibbonBitmapMetrics(&n, NULL, NULL, NULL, NULL, NULL, &bar));
        EXPECT_EQ(n, -7);
    }
}

// Corner cuts of a region: the four corner pixels of the rectangle (its right
// and bottom edges moved in by the inset) leave the region; with the flag or an
// inset the bottom-right one stays. The base theme and high contrast cut none;
// a theme without the corner-cut flag neither.
TEST(SkinnedThemes, ExcludeRegionCornersCutsTheCornerPixels)
{
    Restore restore;
    const RECT rc = {10, 20, 50, 40};
    struct Case
    {
        const char* name;
        bool bFlag;
        int nInset;
        // Pixels out of the region after the cut; every other pixel of the
        // rectangle stays.
        std::vector<POINT> cut;
    } cases[] = {
        {"four corners", false, 0, {{10, 20}, {49, 20}, {10, 39}, {49, 39}}},
        {"flag keeps the bottom-right", true, 0, {{10, 20}, {49, 20}, {10, 39}}},
        {"inset 2 moves and keeps it", false, 2, {{10, 20}, {47, 20}, {10, 37}}},
    };
    auto check = [&rc](CExtPaintManager* pPM, const Case& c, bool bCuts) {
        SCOPED_TRACE(c.name);
        HRGN hRgn = ::CreateRectRgnIndirect(&rc);
        pPM->ExcludeRegionCorners(hRgn, rc, c.bFlag, c.nInset);
        int nOut = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++) {
                const bool bIn = ::PtInRegion(hRgn, x, y) != FALSE;
                const bool bListed =
                    std::any_of(c.cut.begin(), c.cut.end(), [x, y](const POINT& pt) { return pt.x == x && pt.y == y; });
                EXPECT_EQ(bIn, !(bCuts && bListed)) << x << "," << y;
                nOut += bIn ? 0 : 1;
            }
        EXPECT_EQ(nOut, bCuts ? (int)c.cut.size() : 0);
        ::DeleteObject(hRgn);
    };
    for (const ThemeCase& t : g_themes) {
        SCOPED_TRACE(t.pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        ASSERT_NE(pPM, nullptr);
        for (const Case& c : cases)
            check(pPM, c, true);
        pPM->m_nCornerCutFlags = 0;
        for (const Case& c : cases)
            check(pPM, c, false);
    }
    struct HighContrast : CExtPaintManagerOffice2007_R1
    {
        bool IsHighContrast() const override { return true; }
    } contrast;
    CExtPaintManager base;
    for (CExtPaintManager* pPM : {(CExtPaintManager*)&contrast, &base})
        for (const Case& c : cases)
            check(pPM, c, false);
}

namespace {

// A frame whose width the user cannot change (its track widths are equal).
class CFixedWidthWnd : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETMINMAXINFO) {
            MINMAXINFO* p = (MINMAXINFO*)lParam;
            p->ptMinTrackSize.x = p->ptMaxTrackSize.x = 300;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

// The skinned frame's hit-test areas and caption parts with the Office skin's
// own values (borders 3, 4, 3, 2, caption 26 at 96 DPI): a 300 x 200 frame
// with the system buttons, the same frame with a fixed width (no side or
// corner areas, a caption from edge to edge) and a frame without a system
// menu (no buttons, no icon).
TEST(SkinnedThemes, FrameHitAreasAndCaptionPartsFromTheSkinsValues)
{
    Restore restore;
    CExtPaintManagerOffice2007_Impl* pPM = Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    ASSERT_TRUE(pPM != NULL);
    if (pPM->IsHighContrast() || pPM->ScaleByDpi(26, 1) != 26)
        GTEST_SKIP() << "96 DPI outside high contrast needed";
    CWnd frame, noMenu;
    CFixedWidthWnd fixed;
    ASSERT_TRUE(
        frame.CreateEx(0, AfxRegisterWndClass(0), _T("Rahmen"), WS_OVERLAPPEDWINDOW, CRect(10, 10, 310, 210), NULL, 0));
    ASSERT_TRUE(
        fixed.CreateEx(0, AfxRegisterWndClass(0), _T("Fest"), WS_OVERLAPPEDWINDOW, CRect(10, 10, 310, 210), NULL, 0));
    ASSERT_TRUE(noMenu.CreateEx(0, AfxRegisterWndClass(0), _T("Ohne"), WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME,
                                CRect(10, 10, 310, 210), NULL, 0));
    const CRect none(0, 0, 0, 0);
    struct HitCase
    {
        CWnd* pWnd;
        UINT nHT;
        CRect rc;
    } hits[] = {
        {&frame, HTCAPTION, CRect(3, 4, 297, 30)},
        {&frame, HTSYSMENU, CRect(3, 4, 3, 34)},
        {&frame, HTLEFT, CRect(0, 4, 3, 198)},
        {&frame, HTRIGHT, CRect(297, 4, 300, 198)},
        {&frame, HTTOP, CRect(3, 0, 297, 4)},
        {&frame, HTBOTTOM, CRect(3, 198, 297, 200)},
        {&frame, HTTOPLEFT, CRect(0, 0, 3, 4)},
        {&frame, HTBOTTOMRIGHT, CRect(297, 198, 300, 200)},
        {&frame, HTCLIENT, none},
        {&fixed, HTCAPTION, CRect(0, 4, 300, 30)},
        {&fixed, HTLEFT, none},
        {&fixed, HTRIGHT, none},
        {&fixed, HTTOP, CRect(0, 0, 300, 4)},
        {&fixed, HTTOPLEFT, none},
        {&fixed, HTBOTTOMRIGHT, none},
        {&noMenu, HTSYSMENU, none},
    };
    for (const HitCase& c : hits) {
        RECT rc;
        pPM->NcFrame_GetHtRect(rc, c.nHT, false, false, false, NULL, c.pWnd);
        EXPECT_EQ(CRect(rc), c.rc) << c.nHT << " of "
                                   << (c.pWnd == &frame   ? "frame"
                                       : c.pWnd == &fixed ? "fixed"
                                                          : "no menu");
    }
    // In screen coordinates the caption area moves with the window.
    RECT rcScreen;
    pPM->NcFrame_GetHtRect(rcScreen, HTCAPTION, true, false, false, NULL, &frame);
    EXPECT_EQ(CRect(rcScreen), CRect(13, 14, 307, 40));

    // Buttons 24 x 23 from the right (close, maximize, minimize), the text
    // 4 pixels off the last button and the caption's left.
    struct LayoutCase
    {
        CWnd* pWnd;
        CRect text, min, max, close;
    } layouts[] = {
        {&frame, CRect(7, 4, 220, 30), CRect(224, 4, 248, 27), CRect(248, 4, 272, 27), CRect(272, 4, 296, 27)},
        {&noMenu, CRect(7, 4, 293, 30), none, none, none},
    };
    for (const LayoutCase& c : layouts) {
        RECT rcIcon, rcText, rcHelp, rcMin, rcMax, rcClose;
        pPM->NcFrame_CalcLayout(NULL, _T("Rahmen"), 0, rcIcon, rcText, rcHelp, rcMin, rcMax, rcClose, c.pWnd, NULL);
        const char* pWhich = c.pWnd == &frame ? "frame" : "no menu";
        EXPECT_EQ(CRect(rcText), c.text) << pWhich;
        EXPECT_EQ(CRect(rcMin), c.min) << pWhich;
        EXPECT_EQ(CRect(rcMax), c.max) << pWhich;
        EXPECT_EQ(CRect(rcClose), c.close) << pWhich;
        EXPECT_TRUE(::IsRectEmpty(&rcIcon)) << pWhich;
        EXPECT_TRUE(::IsRectEmpty(&rcHelp)) << pWhich;
    }
    frame.DestroyWindow();
    fixed.DestroyWindow();
    noMenu.DestroyWindow();
}

namespace {

// A status bar as the themes see it: its panes' kinds and rectangles.
class CFakeStatusBar : public CObject, public IExtPaintStatusBar
{
public:
    std::vector<std::pair<int, RECT>> panes;
    bool PaintStatus_HidesDisabledText() const override { return false; }
    int PaintStatus_GetPaneCount() const override { return (int)panes.size(); }
    int PaintStatus_GetPaneKind(int i) const override { return panes[i].first; }
    RECT PaintStatus_GetPaneRect(int i) const override { return panes[i].second; }
    bool PaintStatus_PaintsOwnBackground() const override { return true; }
    int PaintStatus_GetControlPane(HWND) const override { return -1; }
};

// The skin's image stretched with the status padding, as the bar shows it.
void DrawStatusImage(CTestCanvas& c, const CExtBitmap& bmp, const RECT& rc, const RECT& rcPadding)
{
    bmp.DrawSkinParts(c.hdc(), rc, rcPadding, 0, 0, true, (g_PaintManager.m_nOsFlagsA & 0x20) != 0);
}

bool SkinnedLookShows(CExtPaintManagerOffice2007_Impl* pPM)
{
    return !pPM->IsHighContrast() && CExtPaintManager::GetDisplayBitsPerPixel() > 8;
}

} // namespace

// The bar gets the image of its last pane's kind; the panes of the other kind
// get their own image. Without either image the theme leaves the bar alone.
TEST(SkinnedThemes, StatusBarBackgroundFollowsTheLastPanesKind)
{
    Restore restore;
    for (CRuntimeClass* pClass :
         {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black)}) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        CExtPaintManagerOffice2007_Impl* pPM = Install(pClass);
        ASSERT_TRUE(pPM != NULL);
        if (!SkinnedLookShows(pPM))
            GTEST_SKIP() << "true-colour, not high-contrast display needed";
        const RECT rcBar = {0, 0, 300, 24};
        const RECT rcMessage = {2, 2, 180, 22}, rcPane1 = {184, 2, 230, 22}, rcPane2 = {234, 2, 280, 22};
        const CExtBitmap &bmpMain = pPM->m_bmpStatusMain, &bmpPane = pPM->m_bmpStatusPane;
        const RECT rcPad = pPM->m_rcStatusPadding;
        // The message pane last: the main image over all, the pane image over
        // the normal panes.
        CFakeStatusBar bar;
        bar.panes = {{2, rcPane1}, {2, rcPane2}, {1, rcMessage}};
        CTestCanvas c(300, 24), expect(300, 24);
        EXPECT_TRUE(pPM->StatusBar_PaintBkgnd(c.dc(), rcBar, &bar));
        DrawStatusImage(expect, bmpMain, rcBar, rcPad);
        DrawStatusImage(expect, bmpPane, rcPane1, rcPad);
        DrawStatusImage(expect, bmpPane, rcPane2, rcPad);
        EXPECT_EQ(c.Pixels(), expect.Pixels());
        // A normal pane last: the pane image over all, the main image over the
        // message pane.
        bar.panes = {{1, rcMessage}, {2, rcPane1}, {2, rcPane2}};
        CTestCanvas c2(300, 24), expect2(300, 24);
        EXPECT_TRUE(pPM->StatusBar_PaintBkgnd(c2.dc(), rcBar, &bar));
        DrawStatusImage(expect2, bmpPane, rcBar, rcPad);
        DrawStatusImage(expect2, bmpMain, rcMessage, rcPad);
        EXPECT_EQ(c2.Pixels(), expect2.Pixels());
        EXPECT_NE(c.Pixels(), c2.Pixels());
        // An empty pane is skipped.
        bar.panes = {{1, RECT{50, 2, 50, 22}}, {2, rcPane1}};
        CTestCanvas c3(300, 24), expect3(300, 24);
        EXPECT_TRUE(pPM->StatusBar_PaintBkgnd(c3.dc(), rcBar, &bar));
        DrawStatusImage(expect3, bmpPane, rcBar, rcPad);
        EXPECT_EQ(c3.Pixels(), expect3.Pixels());
        // Without the pane image: not painted.
        CExtBitmap saved;
        saved = pPM->m_bmpStatusPane;
        pPM->m_bmpStatusPane.Empty();
        CTestCanvas c4(300, 24);
        EXPECT_FALSE(pPM->StatusBar_PaintBkgnd(c4.dc(), rcBar, &bar));
        EXPECT_EQ(c4.Count(RGB(1, 2, 3)), 300 * 24);
        pPM->m_bmpStatusPane = saved;
        EXPECT_TRUE(pPM->StatusBar_HidePaneBorders(&bar));
    }
}

// A gap 8 pixels wider than the separator image: the image 4 pixels from each
// pane, over the bar's whole client height.
TEST(SkinnedThemes, StatusSeparatorIsCentredOverTheClientHeight)
{
    Restore restore;
    CExtPaintManagerOffice2007_Impl* pPM = Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    ASSERT_TRUE(pPM != NULL);
    if (!SkinnedLookShows(pPM))
        GTEST_SKIP() << "true-colour, not high-contrast display needed";
    const int w = pPM->m_bmpStatusSeparator.GetSize().cx;
    ASSERT_GT(w, 0);
    CWnd bar;
    ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), _T(""), WS_POPUP, CRect(0, 0, 120, 30), NULL, 0));
    CRect rcClient;
    bar.GetClientRect(&rcClient);
    const RECT rcBefore = {2, 4, 50, 22}, rcAfter = {50 + w + 8, 4, 110, 22};
    CTestCanvas c(120, 30), expect(120, 30);
    EXPECT_TRUE(pPM->StatusBar_PaintSeparator(c.dc(), 1, rcBefore, rcAfter, &bar));
    DrawStatusImage(expect, pPM->m_bmpStatusSeparator, RECT{54, rcClient.top, 54 + w, rcClient.bottom},
                    pPM->m_rcStatusPadding);
    EXPECT_EQ(c.Pixels(), expect.Pixels());
    for (int y = 0; y < rcClient.bottom; ++y) {
        EXPECT_EQ(c.At(53, y), RGB(1, 2, 3)) << y;
        EXPECT_EQ(c.At(54 + w, y), RGB(1, 2, 3)) << y;
    }
    // Above and below the panes too.
    EXPECT_NE(c.At(54, 1), RGB(1, 2, 3));
    EXPECT_NE(c.At(54, rcClient.bottom - 2), RGB(1, 2, 3));
    bar.DestroyWindow();
}

// The grip image at its own size in the rectangle's bottom-right corner.
TEST(SkinnedThemes, SizeGripImageEndsAtTheCorner)
{
    Restore restore;
    CExtPaintManagerOffice2007_Impl* pPM = Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver));
    ASSERT_TRUE(pPM != NULL);
    if (!SkinnedLookShows(pPM))
        GTEST_SKIP() << "true-colour, not high-contrast display needed";
    ASSERT_FALSE(pPM->m_bmpSizeGrip.IsEmpty());
    const SIZE size = pPM->m_bmpSizeGrip.GetSize();
    CTestCanvas c(40, 40), expect(40, 40);
    pPM->PaintResizingGripper(c.dc(), RECT{5, 5, 35, 33}, NULL);
    pPM->m_bmpSizeGrip.AlphaBlend(expect.hdc(), 35 - size.cx, 33 - size.cy, size.cx, size.cy);
    EXPECT_EQ(c.Pixels(), expect.Pixels());
    // Nothing right of or below the rectangle.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(c.At(35, i), RGB(1, 2, 3)) << i;
        EXPECT_EQ(c.At(i, 33), RGB(1, 2, 3)) << i;
    }
}

// The group box frame of the Office 2007/2010 looks is always the rounded
// one: colour 1032 by default, else the given colour; the corners stay free.
TEST(SkinnedThemes, GroupBoxFrameIsRounded)
{
    Restore restore;
    CExtPaintManagerOffice2007_Impl* pPM = Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian));
    ASSERT_TRUE(pPM != NULL);
    if (pPM->IsHighContrast())
        GTEST_SKIP() << "the display is in high contrast";
    const RECT rc = {2, 2, 62, 42};
    for (COLORREF clr : {(COLORREF)-1, RGB(200, 10, 20)}) {
        const COLORREF F = clr == (COLORREF)-1 ? pPM->GetColor(1032) : clr;
        CTestCanvas c(64, 44);
        EXPECT_TRUE(pPM->PaintGroupBoxFrame(c.dc(), rc, clr));
        EXPECT_EQ(c.At(30, 2), F);
        EXPECT_EQ(c.At(30, 41), F);
        EXPECT_EQ(c.At(2, 20), F);
        EXPECT_EQ(c.At(61, 20), F);
        EXPECT_EQ(c.At(2, 2), RGB(1, 2, 3));
        EXPECT_EQ(c.At(61, 41), RGB(1, 2, 3));
        EXPECT_EQ(c.At(30, 20), RGB(1, 2, 3));
        // One pixel wide: no etched second line.
        EXPECT_EQ(c.At(30, 3), RGB(1, 2, 3));
    }
}

// The skinned zoom bar's centre tick stands half the thumb picture minus 2
// pixels past the track's middle; the line runs through the whole track.
TEST(SkinnedThemes, ZoomBarTickIsMovedByHalfTheThumbPicture)
{
    Restore restore;
    CExtPaintManagerOffice2007_Impl* pPM = Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    ASSERT_NE(pPM, nullptr);
    CWindowZoomBar bar;
    bar.hWnd = ::CreateWindow(_T("SCROLLBAR"), _T(""), WS_POPUP | SBS_HORZ, 0, 0, 200, 20, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(bar.hWnd != NULL);
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 100, 0, 0, 0};
    ::SetScrollInfo(bar.hWnd, SB_CTL, &si, FALSE);
    const CExtPaintManager::SCROLLBARSKINDATA* pSkin = pPM->GetScrollBarSkin(true, &bar, 0, true);
    ASSERT_TRUE(pSkin != NULL);
    RECT rcPad;
    const int nThumb = pSkin->GetPart(2, CExtPaintManager::SCROLLBARSKINDATA::PART_THUMB, rcPad).GetSize().cx;
    const int nShift = nThumb / 2 - 2;
    ASSERT_NE(nShift, 0);
    const COLORREF clrLine = pSkin->m_arrTrackColors[1];
    ASSERT_NE(clrLine, (COLORREF)-1);
    CExtPaintManager::PAINTSCROLLBARDATA d(&bar);
    CTestCanvas c(200, 20);
    d.PaintSkinned(c.dc(), *pPM, *pSkin, 255);
    const CRect& rcTrack = d.m_rcTrack;
    const int xMiddle = rcTrack.left + rcTrack.Width() / 2, yTop = rcTrack.top + (rcTrack.Height() - 7) / 2;
    ASSERT_LT(d.m_rcThumb.right, xMiddle - 2);
    EXPECT_EQ(c.At(xMiddle + nShift, yTop), clrLine);
    EXPECT_EQ(c.At(xMiddle + nShift, yTop + 6), clrLine);
    EXPECT_NE(c.At(xMiddle, yTop), clrLine);
    EXPECT_EQ(c.At(xMiddle, rcTrack.top + rcTrack.Height() / 2), clrLine);
    ::DestroyWindow(bar.hWnd);
}

// A right-to-left window gets all six caption parts mirrored within its
// width, the empty ones (no icon, no help button) as well.
TEST(SkinnedThemes, RightToLeftCaptionPartsAreAllMirrored)
{
    Restore restore;
    CExtPaintManagerOffice2007_Impl* pPM = Install(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    ASSERT_TRUE(pPM != NULL);
    if (pPM->IsHighContrast() || pPM->ScaleByDpi(26, 1) != 26)
        GTEST_SKIP() << "96 DPI outside high contrast needed";
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(WS_EX_LAYOUTRTL, AfxRegisterWndClass(0), _T("Rahmen"), WS_OVERLAPPEDWINDOW,
                               CRect(10, 10, 310, 210), NULL, 0));
    RECT rcIcon, rcText, rcHelp, rcMin, rcMax, rcClose;
    pPM->NcFrame_CalcLayout(NULL, _T("Rahmen"), 0, rcIcon, rcText, rcHelp, rcMin, rcMax, rcClose, &frame, NULL);
    EXPECT_EQ(CRect(rcText), CRect(79, 4, 292, 30));
    EXPECT_EQ(CRect(rcMin), CRect(51, 4, 75, 27));
    EXPECT_EQ(CRect(rcMax), CRect(27, 4, 51, 27));
    EXPECT_EQ(CRect(rcClose), CRect(3, 4, 27, 27));
    EXPECT_EQ(CRect(rcIcon), CRect(299, 0, 299, 0));
    EXPECT_EQ(CRect(rcHelp), CRect(299, 0, 299, 0));
    frame.DestroyWindow();
}

// The small caption strip of a floating frame: the base theme's 3-pixel
// frame and 17-pixel caption, the native theme's system metrics.
TEST(SkinnedThemes, SmallCaptionStripFromTheThemesFrameMetrics)
{
    Restore restore;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), _T("Leiste"), WS_POPUP | WS_CAPTION, CRect(10, 10, 210, 110),
                               NULL, 0));
    CExtPaintManager base;
    CExtPaintManagerNativeXP native;
    struct Case
    {
        CExtPaintManager* pPM;
        int cx, cy, nCaption;
    } cases[] = {
        {&base, 3, 3, 17},
        {&native, ::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME), ::GetSystemMetrics(SM_CYSMCAPTION)}};
    for (const Case& c : cases) {
        int cx = -1, cy = -1, nCaption = -1;
        EXPECT_TRUE(c.pPM->NcFrame_GetMetrics(cx, cy, nCaption, &frame));
        EXPECT_EQ(cx, c.cx);
        EXPECT_EQ(cy, c.cy);
        EXPECT_EQ(nCaption, c.nCaption);
        RECT rc;
        EXPECT_TRUE(c.pPM->NcFrame_RecalcWindowRect(rc, &frame));
        EXPECT_EQ(CRect(rc), CRect(c.cx, c.cy, 200 - c.cx, c.cy + c.nCaption));
    }
    RECT rc;
    EXPECT_FALSE(base.NcFrame_RecalcWindowRect(rc, NULL));
    frame.DestroyWindow();
}

// The dialog face is blended over what lies below it, but on Windows 95 it
// is copied: a see-through skin then shows nothing of the background.
TEST(SkinnedThemes, DialogFaceIsCopiedOnWindows95)
{
    Restore restore;
    CExtPaintManagerOffice2007_Impl* pPM = Install(RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue));
    ASSERT_TRUE((pPM->m_nDialogBkFlags & 1) != 0);
    CExtBitmap& bmp = pPM->m_bmpFrame[0];
    const SIZE size = bmp.GetSize();
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++) {
            BYTE rgba[4];
            ASSERT_TRUE(bmp.GetPixel(x, y, rgba));
            rgba[3] = 96;
            bmp.SetPixel(x, y, rgba, false, false, false, true);
        }
    const BYTE nSavedFlags = g_PaintManager.m_nOsFlagsA;
    for (bool bWindows95 : {false, true}) {
        SCOPED_TRACE(bWindows95);
        g_PaintManager.m_nOsFlagsA = bWindows95 ? (BYTE)(nSavedFlags | 0x04) : (BYTE)(nSavedFlags & ~0x04);
        CTestCanvas dark(240, 120, RGB(0, 0, 0)), light(240, 120, RGB(255, 255, 255));
        EXPECT_TRUE(pPM->PaintDialogBkgnd(true, dark.dc(), RECT{0, 0, 240, 120}, RECT{0, 0, 240, 120}));
        EXPECT_TRUE(pPM->PaintDialogBkgnd(true, light.dc(), RECT{0, 0, 240, 120}, RECT{0, 0, 240, 120}));
        EXPECT_EQ(dark.Pixels() == light.Pixels(), bWindows95);
    }
    g_PaintManager.m_nOsFlagsA = nSavedFlags;
}

namespace {
HRESULT WINAPI FakePartSize20(HTHEME, HDC, int, int, LPCRECT, THEMESIZE, SIZE* pSize)
{
    pSize->cx = pSize->cy = 20;
    return S_OK;
}
} // namespace

// With visual styles whose boxes are 20 pixels, the classic look takes their
// size; the skinned looks keep their own 13 by 13 box for check boxes and
// radio buttons alike.
TEST(SkinnedThemes, CheckAndRadioBoxesAreThirteenPixelsWhateverTheVisualStyle)
{
    Restore restore;
    FakeThemes fake(g_PaintManager.m_UxTheme);
    g_PaintManager.m_UxTheme.SetEntry(CExtUxTheme::ENTRY_GetThemePartSize, Proc(FakePartSize20));
    FakeMenuWindow w; // a control with a window
    CTestCanvas c(20, 20);
    CExtPaintManager::CheckRadioPaintData_t d(&w.menu, 1, false, false, RECT{0, 0, 80, 20}, _T(""), false, false,
                                              true, false, 0);
    ScopedTheme<CExtPaintManager> base;
    const SIZE sizeBase = base->GetCheckButtonBoxSize(c.dc(), d), radioBase = base->GetRadioButtonBoxSize(c.dc(), d);
    EXPECT_EQ(sizeBase.cx, 20);
    EXPECT_EQ(radioBase.cy, 20);
    const SIZE size13 = {base->ScaleByDpi(13, 0), base->ScaleByDpi(13, 1)};
    for (const ThemeCase& t : g_themes) {
        CExtPaintManagerOffice2007_Impl* pPM = Install(t.pClass);
        ASSERT_TRUE(pPM != NULL);
        const SIZE check = pPM->GetCheckButtonBoxSize(c.dc(), d), radio = pPM->GetRadioButtonBoxSize(c.dc(), d);
        EXPECT_TRUE(check.cx == size13.cx && check.cy == size13.cy) << t.pClass->m_lpszClassName;
        EXPECT_TRUE(radio.cx == size13.cx && radio.cy == size13.cy) << t.pClass->m_lpszClassName;
    }
}
