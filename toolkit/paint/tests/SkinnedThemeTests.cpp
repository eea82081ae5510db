// The skinned themes: every variant loads its artwork, the loaders refuse a
// missing or corrupt bitmap, the skinned pieces draw, and switching themes
// leaks nothing.
#include "PaintTestUtil.h"

#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintManagerScrollBar.h"

#include <algorithm>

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
    RECT rcBorders;
    pPM->NcFrame_GetFrameBorders(rcBorders, true, &wnd);
    EXPECT_EQ(rcBorders.left, 3);
    EXPECT_EQ(rcBorders.top, 4);
    EXPECT_EQ(pPM->NcFrame_GetCaptionHeight(true, &wnd), 26);
    HRGN hRgn = pPM->NcFrame_GenerateSkinFrameRegion(RECT{0, 0, 290, 190}, &wnd);
    ASSERT_NE(hRgn, (HRGN)NULL);
    EXPECT_FALSE(::PtInRegion(hRgn, 0, 0));   // rounded corner cut away
    EXPECT_TRUE(::PtInRegion(hRgn, 145, 10)); // caption
    ::DeleteObject(hRgn);
    CThemeWithoutFrame broken;
    EXPECT_FALSE(broken.NcFrame_IsSkinned(&wnd));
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
        // Check box and radio button boxes (checked, hot).
        CExtPaintManager::CheckRadioPaintData_t data(NULL, 7, false, false, RECT{0, 0, 13, 13}, _T(""), true, false,
                                                     true, false, 0);
        data.boxRect = RECT{10, 150, 23, 163};
        pPM->PaintCheckButtonBox(c.dc(), data);
        EXPECT_GT(CountDifferent(c, data.boxRect, clrBk), 150);
        data.boxRect = RECT{30, 150, 43, 163};
        pPM->PaintRadioButtonBox(c.dc(), data);
        EXPECT_GT(CountDifferent(c, data.boxRect, clrBk), 100);
        // Progress bar, tip background, status bar, size grip.
        RECT rcProgress = {10, 170, 210, 184};
        EXPECT_TRUE(pPM->PaintProgressBar(c.dc(), rcProgress, 50, 0, 100, true));
        // (the rounded track leaves its four corner pixels)
        EXPECT_GE(CountDifferent(c, rcProgress, clrBk), 200 * 14 - 4);
        RECT rcTip = {220, 170, 300, 200};
        EXPECT_TRUE(pPM->PaintTipBkgnd(c.dc(), rcTip));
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
