// Registered messages, colour and glyph tables, the resource manager and the
// local resource scope.
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/core/ExtCmdIcon.h"

#include <gtest/gtest.h>

namespace {
void UseTestResources()
{
    if (AfxGetResourceHandle() == NULL)
        AfxSetResourceHandle(::GetModuleHandle(NULL));
}

std::string GlyphRows(const GlyphPattern_t& g)
{
    std::string s;
    const char chars[] = ".#o*";
    for (int y = 0; y < g.GetHeight(); ++y) {
        if (y)
            s += '/';
        for (int x = 0; x < g.GetWidth(); ++x)
            s += chars[g.GetAt(x, y) & 3];
    }
    return s;
}
} // namespace

TEST(ExtGlobals, RegisteredMessages)
{
    struct Case { int n; const char* name; };
    const Case cases[] = {
        { 1, "CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl" },
        { 9, "CExtControlBar::g_nMsgCustomNcAreaQuery" },
        { 24, "CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent" },
        { 34, "CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection" },
        { 39, "CExtHeaderCtrl::g_nMsgHeaderButtonClick" },
        { 42, "CExtColorCtrl::g_nMsgColorChanged" },
        { 43, "CExtPaintManager::CExtPaintManagerAutoPtr::m_nMsgPaintManagerChanged" },
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, ExtGetRegisteredMessageName(c.n));
        UINT n = ExtGetRegisteredMessage(c.n);
        EXPECT_GE(n, 0xC000u);
        EXPECT_EQ(::RegisterWindowMessage(c.name), n);   // the name is the outside contract
    }
    for (int i = 1; i <= 43; ++i)
        EXPECT_NE(0u, ExtGetRegisteredMessage(i)) << i;
    EXPECT_EQ(0u, ExtGetRegisteredMessage(44));
    EXPECT_NE(nullptr, g_hCursorSizeWE);
}

TEST(ExtGlobals, ColourTables)
{
    EXPECT_EQ(30302u, g_arrColorTable[0].m_nStringId);
    EXPECT_EQ(RGB(165, 42, 0), g_arrColorTable[1].m_clr);
    EXPECT_EQ(0x002AA5u, g_arrColorTable[1].m_clr);
    EXPECT_EQ(0x8B8368u, g_arrColorTable[37].m_clr);
    EXPECT_STREQ(_T("Pale green "), g_arrColorTable[35].m_lpszName);
    EXPECT_EQ(30325u, g_arrColorTable[15].m_nStringId);
    const char* shortNames[16] = { "Black", "Grey - 50", "Dark red", "Dark yellow", "Green", "Indigo", "Dark blue",
                                   "Dark Teal", "White", "Light grey", "Red", "Yellow", "Bright green", "Skyblue",
                                   "Blue", "Rose" };
    for (int i = 0; i < 16; ++i)
        EXPECT_STREQ(shortNames[i], g_arrColorTableShort[i].m_lpszName) << i;
    EXPECT_EQ(0xE1E4FFu, g_arrColorTableShort[15].m_clr);
}

TEST(ExtGlobals, Glyphs)
{
    EXPECT_EQ("#####/.###./..#..", GlyphRows(ExtGetMenuGlyph(0)));
    // M5 and M7: M1 turned clockwise by 90 and by 270 degrees
    EXPECT_EQ("..#/.##/###/.##/..#", GlyphRows(ExtGetMenuGlyph(4)));
    EXPECT_EQ("#../##./###/##./#..", GlyphRows(ExtGetMenuGlyph(6)));
    const GlyphPattern_t* g0 = ExtGetIndexedGlyph(0);
    ASSERT_NE(nullptr, g0);
    EXPECT_EQ(9, g0->GetWidth());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(0, g0->GetAt(x, y));
    const GlyphPattern_t* g36 = ExtGetIndexedGlyph(36);
    const GlyphPattern_t* g37 = ExtGetIndexedGlyph(37);
    EXPECT_NE(g36, g37);
    EXPECT_EQ("..#../.###./#####", GlyphRows(*g36));
    EXPECT_EQ("#####/.###./..#..", GlyphRows(*g37));
    EXPECT_EQ(4, ExtGetIndexedGlyph(41)->GetColorCount());
    EXPECT_EQ("#ooooooooo", GlyphRows(*ExtGetIndexedGlyph(41)).substr(99));
    EXPECT_EQ(7, ExtGetIndexedGlyph(46)->GetWidth());
    EXPECT_EQ(12, ExtGetIndexedGlyph(46)->GetHeight());
    for (int i = 0; i < EXT_INDEXED_GLYPH_COUNT; ++i)
        EXPECT_NE(nullptr, ExtGetIndexedGlyph(i)) << i;
    EXPECT_EQ(nullptr, ExtGetIndexedGlyph(60));
    // the 5 x 9 arrow turned by 90 degrees
    EXPECT_EQ(5, ExtGetIndexedGlyph(58)->GetWidth());
    EXPECT_EQ(9, ExtGetIndexedGlyph(58)->GetHeight());
}

TEST(ExtResourceManager, LookupOffAndOn)
{
    UseTestResources();
    CExtResourceManager rm;
    EXPECT_FALSE(rm.IsLanguageLookupEnabled());
    CString s;
    EXPECT_TRUE(rm.LoadResourceString(s, 17));
    EXPECT_STREQ(_T("Second string of block two"), (LPCTSTR)s);
    EXPECT_FALSE(rm.LoadResourceString(s, 4711));

    rm.EnableLanguageLookup(true);
    rm.SetLanguage(0x0407);
    WORD lang = 0;
    HINSTANCE hInst = NULL;
    EXPECT_TRUE(rm.LoadResourceString(s, 17, &lang, &hInst));
    EXPECT_STREQ(_T("Second string of block two"), (LPCTSTR)s);
    EXPECT_EQ(0x0409, lang);
    EXPECT_EQ(AfxGetResourceHandle(), hInst);
    EXPECT_TRUE(rm.LoadResourceString(s, 16));     // defined block, empty slot
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(rm.LoadResourceString(s, 33, &lang));
    EXPECT_STREQ(_T("Deutscher Text"), (LPCTSTR)s);
    EXPECT_EQ(0x0409, lang); // buffer loads report the default language
    HRSRC hRsrc = NULL;
    EXPECT_EQ(AfxGetResourceHandle(), rm.FindResourceInstance(RT_STRING, MAKEINTRESOURCE(3), &lang, &hRsrc));
    EXPECT_EQ(0x0407, lang);
    EXPECT_NE(nullptr, hRsrc);
    EXPECT_EQ(AfxGetResourceHandle(), rm.FindResourceInstance(RT_STRING, MAKEINTRESOURCE(2), &lang));
    EXPECT_EQ(0x0409, lang);
    EXPECT_FALSE(rm.LoadResourceString(s, 4711));

    HACCEL hAccel = rm.LoadResourceAccelerators(MAKEINTRESOURCE(300));
    ASSERT_NE(nullptr, hAccel);
    EXPECT_EQ(3, ::CopyAcceleratorTable(hAccel, NULL, 0));
    ::DestroyAcceleratorTable(hAccel);
    HMENU hMenu = NULL;
    EXPECT_NE(nullptr, rm.LoadResourceMenu(&hMenu, 200));
    EXPECT_EQ(2, ::GetMenuItemCount(hMenu));
    ::DestroyMenu(hMenu);

    CExtBitmap bmp;
    EXPECT_TRUE(rm.LoadResourceBitmap(bmp, MAKEINTRESOURCE(400)));
    EXPECT_EQ(8, bmp.GetSize().cx);
    EXPECT_FALSE(rm.LoadResourceBitmap(bmp, MAKEINTRESOURCE(401)));
}

TEST(ExtResourceManager, RightToLeftAndFont)
{
    CExtResourceManager rm;
    rm.EnableLanguageLookup(true);
    rm.SetLanguage(0x0401);
    EXPECT_TRUE(rm.IsRightToLeft());
    rm.SetLanguage(0x0407);
    EXPECT_FALSE(rm.IsRightToLeft());
    rm.SetLanguage(0x0401);
    EXPECT_EQ(-1, rm.SetRightToLeftMode(0));
    EXPECT_FALSE(rm.IsRightToLeft());

    EXPECT_EQ(nullptr, rm.GetFont());
    rm.SetFontFaceName(_T("Tahoma"));
    HFONT h = rm.GetFont();
    ASSERT_NE(nullptr, h);
    rm.SetFontFaceName(_T("Tahoma"));
    EXPECT_EQ(h, rm.GetFont());
    LOGFONT lf;
    ::GetObject(h, sizeof(lf), &lf);
    EXPECT_STREQ(_T("Tahoma"), lf.lfFaceName);
    rm.SetFontFaceName(_T(""));
    EXPECT_EQ(nullptr, rm.GetFont());
    EXPECT_EQ(nullptr, rm.GetFontFaceName());

    TCHAR buf[64];
    EXPECT_GT(rm.QueryLocaleInfo(LOCALE_SDECIMAL, buf, 64), 0);
}

TEST(ExtResourceManager, SynchronisationRecord)
{
    CExtResourceManager a, b;
    a.EnableLanguageLookup(true);
    a.SetLanguage(0x0407);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        a.SerializeSynchronizationData(ar);
    }
    EXPECT_EQ(12u, (UINT)f.GetLength());
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    b.SerializeSynchronizationData(ar);
    EXPECT_TRUE(b.IsLanguageLookupEnabled());
    EXPECT_EQ(0x0407, b.GetLanguage());
}

TEST(ExtResourceManager, AutoPointerAndLocalScope)
{
    EXPECT_NE(nullptr, g_ResourceManager.operator->());
    g_ResourceManager.InstallResourceManager(NULL);
    EXPECT_EQ(0x0409, g_ResourceManager->GetLanguage());

    HINSTANCE hCaller = (HINSTANCE)(UINT_PTR)0x10000;
    HINSTANCE hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(hCaller);
    {
        CExtLocalResourceHelper outer;
        EXPECT_EQ(AfxGetInstanceHandle(), AfxGetResourceHandle());
        {
            CExtLocalResourceHelper inner;
            inner.Restore();
            inner.Restore();
        }
        EXPECT_EQ(AfxGetInstanceHandle(), AfxGetResourceHandle());
    }
    EXPECT_EQ(hCaller, AfxGetResourceHandle());
    AfxSetResourceHandle(hOld);
}

TEST(ExtImageListTest, LoadsStrip)
{
    CExtImageList list(500, RGB(255, 0, 255), 13, ::GetModuleHandle(NULL), ILC_COLOR24, ILC_MASK);
    ASSERT_NE(nullptr, list.GetSafeHandle());
    EXPECT_EQ(4, list.GetImageCount());
    CExtImageList missing(501, RGB(255, 0, 255), 13, ::GetModuleHandle(NULL));
    EXPECT_EQ(nullptr, missing.GetSafeHandle());
}
