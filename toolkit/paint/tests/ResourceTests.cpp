// Theme display names and the two bitmaps every theme loads.
#include "PaintTestUtil.h"

#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/paint/ExtPaintResource.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"

// Looks up each display name by its id in the string resources, then checks that three theme
// classes return ids leading to their own names.
TEST(PaintResources, ThemeDisplayNames)
{
    struct Case
    {
        UINT id;
        // Plain char text: comparing it with an LPCTSTR through EXPECT_STREQ requires a build
        // where TCHAR is char.
        const char* text;
    };
    const Case cases[] = {
        {29750, "Office 2000"},
        {29751, "Office XP / Visual Studio .NET"},
        {29752, "Office 2003"},
        {29753, "Office 2003 (without Windows XP theme colors)"},
        {29754, "Visual Studio 2005"},
        {29755, "Visual Studio 2008"},
        {29756, "Native Windows XP / Vista / 7"},
        {29757, "Office 2007 (Release 1)"},
        {29758, "Office 2007 (Release 2) Luna-Blue"},
        {29759, "Office 2007 (Release 2) Obsidian"},
        {29760, "Office 2007 (Release 2) Silver"},
        {29761, "Office 2007 (Release 3) Luna-Blue"},
        {29762, "Office 2007 (Release 3) Obsidian"},
        {29763, "Office 2007 (Release 3) Silver"},
        {29764, "Office 2010 (Release 1)"},
        {29765, "Office 2010 (Release 2) Blue"},
        {29766, "Office 2010 (Release 2) Silver"},
        {29767, "Office 2010 (Release 2) Black"},
        {29768, "Visual Studio 2010"},
        {29769, "Skin"},
        {29770, "Load Skin From .XML File"},
        {29771, "Load Skin From .SKIN File"},
    };
    for (const Case& c : cases) {
        CString s;
        // A missing string ends the whole test here, while a wrong text below is only recorded and
        // the loop goes on.
        ASSERT_TRUE(g_ResourceManager->LoadResourceString(s, c.id)) << c.id;
        EXPECT_STREQ((LPCTSTR)s, c.text) << c.id;
    }
    // the themes built here name their strings
    CExtPaintManager classic;
    CExtPaintManagerXP xp;
    CExtPaintManagerNativeXP native;
    CString s;
    // Goes through the id the theme returns, so a wrong id shows up as another theme's name.
    ASSERT_TRUE(g_ResourceManager->LoadResourceString(s, classic.GetThemeNameStringId()));
    EXPECT_STREQ((LPCTSTR)s, "Office 2000");
    ASSERT_TRUE(g_ResourceManager->LoadResourceString(s, xp.GetThemeNameStringId()));
    EXPECT_STREQ((LPCTSTR)s, "Office XP / Visual Studio .NET");
    ASSERT_TRUE(g_ResourceManager->LoadResourceString(s, native.GetThemeNameStringId()));
    EXPECT_STREQ((LPCTSTR)s, "Native Windows XP / Vista / 7");
}

TEST(PaintResources, BitmapsLoadedWithTheTheme)
{
    // Constructing the theme is enough to load both bitmaps; no further call is made before they
    // are read.
    CExtPaintManager pm;
    const CExtBitmap* bmps[2] = {&pm.m_bmpArrowDown, &pm.m_bmpArrowUp};
    for (const CExtBitmap* p : bmps) {
        ASSERT_FALSE(p->IsEmpty());
        EXPECT_EQ(p->GetSize().cx, 14);
        EXPECT_EQ(p->GetSize().cy, 9);
        // 24 bits per pixel means no alpha channel, so the background is still plain magenta in
        // the corners.
        EXPECT_EQ(p->GetBPP(), 24);
        EXPECT_EQ(p->GetPixelColor(0, 0), RGB(255, 0, 255));
        EXPECT_EQ(p->GetPixelColor(13, 8), RGB(255, 0, 255));
    }
    // a triangle of dark grey: 8 pixels wide at its base, 2 at its tip
    const COLORREF D = RGB(64, 64, 64), K = RGB(255, 0, 255);
    // Base of the down arrow: row 2 is dark from column 3 to 10, which is 8 pixels, and column 2
    // is already background.
    EXPECT_EQ(pm.m_bmpArrowDown.GetPixelColor(3, 2), D);
    EXPECT_EQ(pm.m_bmpArrowDown.GetPixelColor(10, 2), D);
    EXPECT_EQ(pm.m_bmpArrowDown.GetPixelColor(2, 2), K);
    // The tip is three rows lower. Losing one pixel on each side per row takes 3..10 to 6..7, so
    // column 5 is background.
    EXPECT_EQ(pm.m_bmpArrowDown.GetPixelColor(6, 5), D);
    EXPECT_EQ(pm.m_bmpArrowDown.GetPixelColor(5, 5), K);
    // The up arrow is the same shape mirrored in 9 rows (y becomes 8 - y): the base moves from row
    // 2 to 6 and the tip from row 5 to 3. Row 2 is therefore above the tip.
    EXPECT_EQ(pm.m_bmpArrowUp.GetPixelColor(3, 6), D);
    EXPECT_EQ(pm.m_bmpArrowUp.GetPixelColor(6, 3), D);
    EXPECT_EQ(pm.m_bmpArrowUp.GetPixelColor(3, 2), K);
}

// Studio 2008's six selection boxes, in the order the theme keeps them
// (30616, 30617, 30619, 30618, 30620, 30621): magenta corners see-through,
// the border and the face opaque.
TEST(PaintResources, Studio2008SelectionBitmaps)
{
    ScopedTheme<CExtPaintManagerStudio2008> pm;
    // Indexed like m_arrBitmaps, so the third colour belongs to 30619 and the fourth to 30618. The
    // order must change together with the theme's.
    const COLORREF borders[6] = {RGB(49, 106, 197), RGB(147, 160, 112), RGB(117, 116, 152),
                                 RGB(51, 94, 168),  RGB(112, 192, 231), RGB(96, 96, 96)};
    for (int i = 0; i < CExtPaintManagerStudio2008::STUDIO2008_BITMAP_COUNT; ++i) {
        const CExtBitmap& bmp = pm->m_arrBitmaps[i];
        ASSERT_FALSE(bmp.IsEmpty()) << i;
        EXPECT_EQ(bmp.GetSize().cx, 22);
        EXPECT_EQ(bmp.GetSize().cy, 22);
        // Starts opaque, so the zero expected for the corner can only come from the call writing
        // it.
        BYTE nAlpha = 255;
        bmp.GetPixelColor(0, 0, &nAlpha);
        EXPECT_EQ(nAlpha, 0) << i;
        // Column 11 and row 11 lie in the middle of the 22 x 22 box, on its face; column 11 of row
        // 0 is used below for the top border.
        bmp.GetPixelColor(11, 11, &nAlpha);
        EXPECT_EQ(nAlpha, 255) << i;
        // The last one may take the highlight's hue in the classic look.
        if (i < 5)
            EXPECT_EQ(bmp.GetPixelColor(11, 0, &nAlpha), borders[i]) << i;
    }
}
