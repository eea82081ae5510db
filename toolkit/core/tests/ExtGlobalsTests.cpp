// Registered messages, colour and glyph tables, the resource manager and the
// local resource scope.
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/core/ExtCmdIcon.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {
// Points MFC at the running executable when no resource handle is set yet. A handle that is
// already set stays, so repeated calls change nothing.
void UseTestResources()
{
    if (AfxGetResourceHandle() == NULL)
        AfxSetResourceHandle(::GetModuleHandle(NULL));
}

// Draws a pattern as text so a glyph can be compared with one string literal: rows are joined by
// '/', and cell values 0 to 3 become '.', '#', 'o' and '*'.
std::string GlyphRows(const GlyphPattern_t& g)
{
    std::string s;
    const char chars[] = ".#o*";
    for (int y = 0; y < g.GetHeight(); ++y) {
        if (y)
            s += '/';
        // The mask keeps the index inside the four characters. A cell of 4 would print as '.', so
        // this helper suits patterns of up to four colours.
        for (int x = 0; x < g.GetWidth(); ++x)
            s += chars[g.GetAt(x, y) & 3];
    }
    return s;
}
} // namespace

TEST(ExtGlobals, RegisteredMessages)
{
    struct Case
    {
        int n;
        const char* name;
    };
    const Case cases[] = {
        {1, "CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl"},
        {9, "CExtControlBar::g_nMsgCustomNcAreaQuery"},
        {24, "CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent"},
        {34, "CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection"},
        {39, "CExtHeaderCtrl::g_nMsgHeaderButtonClick"},
        {42, "CExtColorCtrl::g_nMsgColorChanged"},
        {43, "CExtPaintManager::CExtPaintManagerAutoPtr::m_nMsgPaintManagerChanged"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, ExtGetRegisteredMessageName(c.n));
        UINT n = ExtGetRegisteredMessage(c.n);
        // Windows hands out registered message ids from 0xC000 to 0xFFFF and returns 0 on failure,
        // so this bound also catches a failed registration.
        EXPECT_GE(n, 0xC000u);
        // Registering the same string again yields the same id, so equality proves the message was
        // registered under exactly this name. Another module that registers the name gets this id
        // too.
        EXPECT_EQ(::RegisterWindowMessage(c.name), n); // the name is the outside contract
    }
    // Numbers are 1-based and run without gaps up to 43; the next one, 44, must give 0 rather than
    // read past the table.
    for (int i = 1; i <= 43; ++i)
        EXPECT_NE(0u, ExtGetRegisteredMessage(i)) << i;
    EXPECT_EQ(0u, ExtGetRegisteredMessage(44));
    EXPECT_NE(nullptr, g_hCursorSizeWE);
}

TEST(ExtGlobals, ColourTables)
{
    EXPECT_EQ(30302u, g_arrColorTable[0].m_nNameId);
    EXPECT_EQ(RGB(165, 42, 0), g_arrColorTable[1].m_clr);
    // A COLORREF is laid out as 0x00BBGGRR: red 165 is 0xA5, green 42 is 0x2A and blue is 0, which
    // gives 0x002AA5. The raw hex checks in this test read the same way, so 0x8B8368 means red
    // 0x68, green 0x83 and blue 0x8B.
    EXPECT_EQ(0x002AA5u, g_arrColorTable[1].m_clr);
    EXPECT_EQ(0x8B8368u, g_arrColorTable[37].m_clr);
    // The trailing space belongs to the stored name, so trimming the table entry would fail here.
    EXPECT_STREQ(_T("Pale green "), g_arrColorTable[35].m_sName);
    EXPECT_EQ(30325u, g_arrColorTable[15].m_nNameId);
    const char* shortNames[16] = {"Black",        "Grey - 50", "Dark red", "Dark yellow", "Green", "Indigo",
                                  "Dark blue",    "Dark Teal", "White",    "Light grey",  "Red",   "Yellow",
                                  "Bright green", "Skyblue",   "Blue",     "Rose"};
    // The position is part of what is checked: reordering the short table fails even if the same
    // sixteen names remain.
    for (int i = 0; i < 16; ++i)
        EXPECT_STREQ(shortNames[i], g_arrColorTableShort[i].m_sName) << i;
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
    // Both pointers are held at once and read afterwards, so the lookup must not hand out one
    // shared object that it refills on the next call.
    EXPECT_NE(g36, g37);
    EXPECT_EQ("..#../.###./#####", GlyphRows(*g36));
    EXPECT_EQ("#####/.###./..#..", GlyphRows(*g37));
    EXPECT_EQ(4, ExtGetIndexedGlyph(41)->GetColorCount());
    // A row takes 10 characters plus a separator, so offset 99 = 9 * 11 is the start of the tenth
    // row. Since the rest must equal that one row, this also fixes the height at 10.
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

// A string id lives in block id / 16 + 1 at slot id % 16. Id 17 is therefore block 2, slot 1; id
// 33 is block 3, slot 1; id 4711 falls in block 295, which yields nothing.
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
    // German (0x0407) is requested, but this block is reported as US English (0x0409): a language
    // without its own copy falls back instead of failing.
    EXPECT_EQ(0x0409, lang);
    EXPECT_EQ(AfxGetResourceHandle(), hInst);
    // Id 16 is slot 0 of block 2. An empty slot counts as found with an empty text, so callers
    // must use the return value, not the length, to detect a missing string.
    EXPECT_TRUE(rm.LoadResourceString(s, 16)); // defined block, empty slot
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(rm.LoadResourceString(s, 33, &lang));
    EXPECT_STREQ(_T("Deutscher Text"), (LPCTSTR)s);
    EXPECT_EQ(0x0409, lang); // buffer loads report the default language
    HRSRC hRsrc = NULL;
    // Unlike the buffer load above, the search reports the language it really matched: 0x0407 for
    // block 3, and 0x0409 for block 2, where it had to fall back.
    EXPECT_EQ(AfxGetResourceHandle(), rm.FindResourceInstance(RT_STRING, MAKEINTRESOURCE(3), &lang, &hRsrc));
    EXPECT_EQ(0x0407, lang);
    EXPECT_NE(nullptr, hRsrc);
    EXPECT_EQ(AfxGetResourceHandle(), rm.FindResourceInstance(RT_STRING, MAKEINTRESOURCE(2), &lang));
    EXPECT_EQ(0x0409, lang);
    EXPECT_FALSE(rm.LoadResourceString(s, 4711));

    HACCEL hAccel = rm.LoadResourceAccelerators(MAKEINTRESOURCE(300));
    ASSERT_NE(nullptr, hAccel);
    // With a NULL destination CopyAcceleratorTable copies nothing and returns the number of
    // entries.
    EXPECT_EQ(3, ::CopyAcceleratorTable(hAccel, NULL, 0));
    ::DestroyAcceleratorTable(hAccel);
    // A menu comes back through its argument; the result says whether one was loaded.
    static_assert(std::is_same_v<decltype(rm.LoadResourceMenu(nullptr, 200u)), bool>);
    static_assert(std::is_same_v<decltype(rm.LoadMenuForLanguages(nullptr, nullptr, 0, 0)), bool>);
    HMENU hMenu = NULL;
    EXPECT_TRUE(rm.LoadResourceMenu(&hMenu, 200));
    EXPECT_EQ(2, ::GetMenuItemCount(hMenu));
    // The old handle is kept because the next call overwrites hMenu, and its fate could not be
    // checked otherwise.
    HMENU hOld = hMenu;
    EXPECT_FALSE(rm.LoadResourceMenu(&hMenu, 201));
    // A failed load still destroys the menu passed in and clears the variable, so the caller must
    // not go on using a copy of the old handle.
    EXPECT_EQ(nullptr, hMenu);
    EXPECT_FALSE(::IsMenu(hOld)) << "the menu held before is destroyed";
    EXPECT_TRUE(rm.LoadMenuForLanguages(&hMenu, MAKEINTRESOURCE(200), 0x0407, 0x0409));
    EXPECT_EQ(2, ::GetMenuItemCount(hMenu));
    ::DestroyMenu(hMenu);

    CExtBitmap bmp;
    EXPECT_TRUE(rm.LoadResourceBitmap(bmp, MAKEINTRESOURCE(400)));
    EXPECT_EQ(8, bmp.GetSize().cx);
    EXPECT_FALSE(rm.LoadResourceBitmap(bmp, MAKEINTRESOURCE(401)));

    // The same resources by number where they were named, and by name where they were numbered.
    hAccel = rm.LoadResourceAccelerators(300u);
    ASSERT_NE(nullptr, hAccel);
    EXPECT_EQ(3, ::CopyAcceleratorTable(hAccel, NULL, 0));
    ::DestroyAcceleratorTable(hAccel);
    // A load destroys the menu it finds in the argument. This one has already been destroyed
    // above, so the variable is reset first.
    hMenu = NULL;
    EXPECT_TRUE(rm.LoadResourceMenu(&hMenu, MAKEINTRESOURCE(200)));
    EXPECT_EQ(2, ::GetMenuItemCount(hMenu));
    ::DestroyMenu(hMenu);
    EXPECT_TRUE(rm.LoadResourceBitmap(bmp, 400u));
    EXPECT_EQ(8, bmp.GetSize().cx);
}

// With language lookup off a resource of the module is loaded into a buffer
// whatever its language: the German string block as the English one.
TEST(ExtResourceManager, LookupOffLoadsBuffersOfAnyLanguage)
{
    UseTestResources();
    CExtResourceManager rm;
    ASSERT_FALSE(rm.IsLanguageLookupEnabled());
    // Block 2 holds the English strings and block 3 the German one; both must load although no
    // language is chosen.
    for (UINT nBlock : {2u, 3u}) {
        CExtResourceManager::CExtResourceMemoryBuffer buffer;
        WORD lang = 0;
        HINSTANCE hInst = NULL;
        EXPECT_TRUE(rm.LoadResourceBuffer(buffer, RT_STRING, MAKEINTRESOURCE(nBlock), &lang, &hInst)) << nBlock;
        EXPECT_GT(buffer.GetSize(), 0u) << nBlock;
        // The default language is reported even for the German block, so this value does not tell
        // which language the bytes are in.
        EXPECT_EQ(lang, 0x0409) << nBlock;
        EXPECT_EQ(hInst, AfxGetResourceHandle()) << nBlock;
    }
    CExtResourceManager::CExtResourceMemoryBuffer none;
    // Block 300 would hold ids 4784 to 4799, and no such block exists. The load must return false.
    EXPECT_FALSE(rm.LoadResourceBuffer(none, RT_STRING, MAKEINTRESOURCE(300)));
}

// With language lookup off a string is searched like any resource of the class library: in the resource
// module first, then in the program's own module.
TEST(ExtResourceManager, LookupOffFindsStringsOutsideTheResourceModule)
{
    CExtResourceManager rm;
    HINSTANCE hOld = AfxGetResourceHandle();
    // GetModuleHandle finds a module that is already loaded and adds no reference, so there is
    // nothing to free afterwards.
    HINSTANCE hNoStrings = ::GetModuleHandle(_T("msimg32.dll"));
    ASSERT_NE(nullptr, hNoStrings);
    // Guards the premise: if this module had a string block 2, the fallback to the program's
    // module would not be exercised.
    ASSERT_EQ(nullptr, ::FindResource(hNoStrings, MAKEINTRESOURCE(2), RT_STRING));
    AfxSetResourceHandle(hNoStrings);
    CString s;
    HINSTANCE hInst = NULL;
    // Results are stored and checked after the resource handle is put back, because that handle is
    // shared state which later code relies on.
    bool bFound = rm.LoadResourceString(s, 17, NULL, &hInst);
    bool bMissing = rm.LoadResourceString(s, 4711);
    AfxSetResourceHandle(hOld);
    EXPECT_TRUE(bFound);
    EXPECT_EQ(AfxGetInstanceHandle(), hInst);
    EXPECT_FALSE(bMissing);
    // The string held the text of id 17 before the failed lookup, so a miss must clear the output
    // rather than leave the old text in it.
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(rm.LoadResourceString(s, 17));
    EXPECT_STREQ(_T("Second string of block two"), (LPCTSTR)s);
}

TEST(ExtResourceManager, RightToLeftAndFont)
{
    CExtResourceManager rm;
    rm.EnableLanguageLookup(true);
    rm.SetLanguage(0x0401);
    // Until a mode is set, the reading direction follows the language: Arabic (0x0401) gives right
    // to left, German (0x0407) left to right.
    EXPECT_TRUE(rm.IsRightToLeft());
    rm.SetLanguage(0x0407);
    EXPECT_FALSE(rm.IsRightToLeft());
    rm.SetLanguage(0x0401);
    EXPECT_EQ(-1, rm.SetRightToLeftMode(0));
    // Arabic is still the current language, so mode 0 overrides what the language would give.
    EXPECT_FALSE(rm.IsRightToLeft());

    EXPECT_EQ(nullptr, rm.GetFont());
    rm.SetFontFaceName(_T("Tahoma"));
    HFONT h = rm.GetFont();
    ASSERT_NE(nullptr, h);
    rm.SetFontFaceName(_T("Tahoma"));
    // Setting the same face name again must keep the existing font, so a handle fetched earlier
    // still matches the current one.
    EXPECT_EQ(h, rm.GetFont());
    LOGFONT lf;
    ::GetObject(h, sizeof(lf), &lf);
    EXPECT_STREQ(_T("Tahoma"), lf.lfFaceName);
    rm.SetFontFaceName(_T(""));
    EXPECT_EQ(nullptr, rm.GetFont());
    EXPECT_EQ(nullptr, rm.GetFontFaceName());

    TCHAR buf[64];
    EXPECT_GT(rm.QueryLocaleInfo(LOCALE_SDECIMAL, buf, 64), 0);

    // The imposed font is the theme's normal font with the face name replaced.
    static HFONT s_hNormal =
        ::CreateFont(-23, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, _T("Courier New"));
    // The hook is a static member shared by all managers, so the old value is saved here and put
    // back at the end.
    HFONT (*pfnSaved)() = CExtResourceManager::g_pfnGetNormalFont;
    // A lambda converts to a plain function pointer only when it captures nothing, which is why
    // the font handle is a static variable.
    CExtResourceManager::g_pfnGetNormalFont = [] { return s_hNormal; };
    rm.SetFontFaceName(_T("Arial"));
    LOGFONT lfImposed;
    ASSERT_EQ((int)sizeof(lfImposed), ::GetObject(rm.GetFont(), sizeof(lfImposed), &lfImposed));
    // Height and weight come from the hook's font, which shows that just the face name is
    // replaced.
    EXPECT_EQ(-23, lfImposed.lfHeight);
    EXPECT_EQ(FW_BOLD, lfImposed.lfWeight);
    EXPECT_STREQ(_T("Arial"), lfImposed.lfFaceName);
    rm.SetFontFaceName(NULL);
    CExtResourceManager::g_pfnGetNormalFont = pfnSaved;
}

// One method both writes and reads the record, depending on the archive's direction, so a change
// in its fields must keep the two sides in step.
TEST(ExtResourceManager, SynchronisationRecord)
{
    CExtResourceManager a, b;
    a.EnableLanguageLookup(true);
    a.SetLanguage(0x0407);
    CMemFile f;
    {
        // The archive buffers its output and flushes when it is destroyed. Without this inner
        // scope the length check below could run before the bytes reach the file.
        CArchive ar(&f, CArchive::store);
        a.SerializeSynchronizationData(ar);
    }
    EXPECT_EQ(12u, (UINT)f.GetLength());
    // Writing left the position at the end of the file, so loading has to start from the beginning
    // again.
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
    // Installing NULL does not leave the pointer empty: it still leads to a usable manager, set to
    // language 0x0409.
    EXPECT_EQ(0x0409, g_ResourceManager->GetLanguage());

    // An arbitrary value that serves as a recognisable handle. It is compared but no resource is
    // loaded through it.
    HINSTANCE hCaller = (HINSTANCE)(UINT_PTR)0x10000;
    HINSTANCE hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(hCaller);
    {
        CExtLocalResourceHelper outer;
        EXPECT_EQ(AfxGetInstanceHandle(), AfxGetResourceHandle());
        {
            CExtLocalResourceHelper inner;
            // The inner helper saved the handle that the outer one had set, so restoring goes back
            // to the program's module, not to the caller's. The second call and the destructor
            // after it must change nothing further.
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
    // The bitmap is cut into images 13 pixels wide, so four images need a strip of at least 52
    // pixels.
    EXPECT_EQ(4, list.GetImageCount());
    CExtImageList missing(501, RGB(255, 0, 255), 13, ::GetModuleHandle(NULL));
    EXPECT_EQ(nullptr, missing.GetSafeHandle());
}

// 5 x 3 pattern with distinct cells 1..15, row by row.
static const UINT g_arrCells5x3[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Prints cell values as numbers with commas, since values up to 15 would be ambiguous without a
// separator.
static std::string CellRows(const GlyphPattern_t& g)
{
    std::string s;
    for (int y = 0; y < g.GetHeight(); ++y) {
        if (y)
            s += '/';
        for (int x = 0; x < g.GetWidth(); ++x) {
            if (x)
                s += ',';
            s += std::to_string(g.GetValue(x, y));
        }
    }
    return s;
}

TEST(GlyphPattern, RotationTable)
{
    struct Case
    {
        int angle;
        int cx, cy;
        const char* rows;
    };
    // A quarter turn swaps width and height. At 90 degrees the first row is the source's left
    // column read upwards, 11,6,1; at 270 it is the right column read downwards, 5,10,15. An angle
    // of 45 leaves the pattern as it is, like 0 and 360.
    const Case cases[] = {
        {0, 5, 3, "1,2,3,4,5/6,7,8,9,10/11,12,13,14,15"},   {45, 5, 3, "1,2,3,4,5/6,7,8,9,10/11,12,13,14,15"},
        {90, 3, 5, "11,6,1/12,7,2/13,8,3/14,9,4/15,10,5"},  {180, 5, 3, "15,14,13,12,11/10,9,8,7,6/5,4,3,2,1"},
        {270, 3, 5, "5,10,15/4,9,14/3,8,13/2,7,12/1,6,11"}, {360, 5, 3, "1,2,3,4,5/6,7,8,9,10/11,12,13,14,15"},
    };
    const GlyphPattern_t src(5, 3, 16, g_arrCells5x3);
    for (const Case& c : cases) {
        // the rotating copy constructor and Rotate on a borrowing pattern agree
        GlyphPattern_t copy(src, c.angle);
        EXPECT_EQ(copy.GetSize().cx, c.cx) << c.angle;
        EXPECT_EQ(copy.GetSize().cy, c.cy) << c.angle;
        EXPECT_EQ(CellRows(copy), c.rows) << c.angle;
        EXPECT_EQ(copy.GetColorCount(), 16);
        EXPECT_TRUE(copy.OwnsBits());
        // This pattern points straight at the constant table, so Rotate has to build cells of its
        // own instead of turning them in place.
        GlyphPattern_t borrowed(5, 3, 16, g_arrCells5x3);
        borrowed.Rotate(c.angle);
        EXPECT_EQ(CellRows(borrowed), c.rows) << c.angle;
    }
    // the borrowed table itself was never written
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(g_arrCells5x3[i], (UINT)i + 1);
    // a quarter turn: the top-right cell is the source's top-left one
    GlyphPattern_t q(src, 90);
    // For 90 degrees target (x, y) takes source (y, height - 1 - x). With height 3, target (2, 0)
    // takes source (0, 0).
    EXPECT_EQ(q.GetValue(2, 0), src.GetValue(0, 0));
    // four quarter turns give the source back
    q.Rotate(90);
    q.Rotate(90);
    q.Rotate(90);
    EXPECT_EQ(CellRows(q), CellRows(src));
}

TEST(GlyphPattern, CopyClearAndEmptyState)
{
    GlyphPattern_t empty;
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
    // An empty pattern reports one colour, not zero, and Clear must return to this same state.
    EXPECT_EQ(empty.GetColorCount(), 1);
    EXPECT_TRUE(empty.GetBits() == NULL);
    EXPECT_FALSE(empty.OwnsBits());
    empty.Rotate(90); // nothing to turn
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetValue(0, 0), 0);

    const GlyphPattern_t src(5, 3, 16, g_arrCells5x3);
    EXPECT_FALSE(src.OwnsBits());
    GlyphPattern_t g;
    ASSERT_TRUE(g.CopyFrom(src));
    EXPECT_TRUE(g.OwnsBits());
    // Building from an array borrows the caller's cells, while CopyFrom allocates its own, so the
    // copy does not depend on the source's storage.
    EXPECT_NE(g.GetBits(), src.GetBits());
    EXPECT_EQ(CellRows(g), CellRows(src));
    EXPECT_EQ(g.GetValue(4, 2), 15);
    // The column itself must be checked: as a flat index, (5, 0) is 0 * 5 + 5 = 5, still inside
    // the array, and would wrongly give 6 from the next row.
    EXPECT_EQ(g.GetValue(5, 0), 0); // outside
    EXPECT_EQ(g.GetValue(-1, 0), 0);
    // copying again replaces the owned cells; copying an empty pattern empties
    ASSERT_TRUE(g.CopyFrom(GlyphPattern_t(2, 1, 3, g_arrCells5x3)));
    // A 2 x 1 pattern over the same table uses just its first two cells, and nothing of the former
    // 15 may remain.
    EXPECT_EQ(CellRows(g), "1,2");
    EXPECT_EQ(g.GetColorCount(), 3);
    ASSERT_TRUE(g.CopyFrom(empty));
    EXPECT_EQ(g.GetWidth(), 0);
    EXPECT_TRUE(g.GetBits() == NULL);
    ASSERT_TRUE(g.CopyFrom(src));
    g.Clear();
    EXPECT_EQ(g.GetWidth(), 0);
    EXPECT_EQ(g.GetHeight(), 0);
    EXPECT_EQ(g.GetColorCount(), 1);
    EXPECT_TRUE(g.GetBits() == NULL);
    EXPECT_FALSE(g.OwnsBits());
}

namespace {
// The filter is a plain function with no object of its own, so it logs visited cells here. Clear
// the list before a run whose order is to be checked.
std::vector<std::pair<int, int>> g_visited;
// Returning true leaves the cell out of the region, the reverse of what a predicate for keeping
// cells would return.
bool RecordingFilter(const GlyphPattern_t&, int x, int y, int nValue, LPARAM lParam)
{
    g_visited.push_back({x, y});
    return nValue != (int)lParam; // keep only cells of the given value
}
} // namespace

TEST(GlyphPattern, GenerateRegion)
{
    // .#.
    // ##.
    static const UINT cells[6] = {0, 1, 0, 2, 1, 0};
    const GlyphPattern_t g(3, 2, 3, cells);
    HRGN hRgn = ::CreateRectRgn(0, 0, 50, 50); // replaced, not added to
    // Without a filter, cells of value 0 are left out and the others are kept, so both 1 and 2 end
    // up in the region.
    ASSERT_TRUE(g.GenerateRegion(hRgn));
    ASSERT_TRUE(hRgn != NULL);
    const char* expect[2] = {".#.", "##."};
    // The loops reach one cell beyond the pattern on each side, which catches a shifted region and
    // leftovers of the 50 x 50 rectangle.
    for (int y = -1; y <= 2; ++y)
        for (int x = -1; x <= 3; ++x) {
            bool in = y >= 0 && y < 2 && x >= 0 && x < 3 && expect[y][x] == '#';
            EXPECT_EQ(::PtInRegion(hRgn, x, y) != FALSE, in) << x << "," << y;
        }
    RECT box;
    // The three cells form a step that one rectangle cannot cover, hence COMPLEXREGION. Right and
    // bottom are exclusive, so columns 0 and 1 give a right edge of 2.
    EXPECT_EQ(::GetRgnBox(hRgn, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 2);
    EXPECT_EQ(box.bottom, 2);

    // a filter with a user value; cells visited column by column
    g_visited.clear();
    // With the value 2 the filter keeps the single cell (0, 1), and one rectangle makes a
    // SIMPLEREGION.
    ASSERT_TRUE(g.GenerateRegion(hRgn, RecordingFilter, 2));
    const std::vector<std::pair<int, int>> order = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    EXPECT_EQ(g_visited, order);
    EXPECT_EQ(::GetRgnBox(hRgn, &box), SIMPLEREGION);
    EXPECT_TRUE(::PtInRegion(hRgn, 0, 1));
    EXPECT_FALSE(::PtInRegion(hRgn, 1, 0));

    // an empty pattern gives an empty region
    GlyphPattern_t empty;
    ASSERT_TRUE(empty.GenerateRegion(hRgn));
    // The call succeeds and leaves a valid region with no area, so the handle still has to be
    // deleted.
    EXPECT_EQ(::GetRgnBox(hRgn, &box), NULLREGION);
    ::DeleteObject(hRgn);

    // a null handle is fine too
    HRGN h2 = NULL;
    // With a null handle the call creates the region itself, and the caller then owns it.
    ASSERT_TRUE(g.GenerateRegion(h2));
    EXPECT_TRUE(::PtInRegion(h2, 1, 0));
    ::DeleteObject(h2);
}

TEST(ExtImageListTest, IsThePlatformImageList)
{
    CExtImageList list(500, RGB(255, 0, 255), 13, ::GetModuleHandle(NULL), ILC_COLOR24, ILC_MASK);
    CImageList* pBase = &list;
    ASSERT_TRUE(pBase->GetSafeHandle() != NULL);
    // MFC's permanent handle map must lead from the raw handle back to this very object, which
    // holds only if the handle was attached to it in the usual way.
    EXPECT_EQ(CImageList::FromHandlePermanent(list.GetSafeHandle()), pBase);
    int cx = 0, cy = 0;
    ASSERT_TRUE(pBase->GetIconSize(&cx, &cy));
    EXPECT_EQ(cx, 13);
    EXPECT_EQ(cy, 13);
    EXPECT_EQ(pBase->GetImageCount(), 4);
    // the list can be handed on like any other image list
    HIMAGELIST h = pBase->Detach();
    ASSERT_TRUE(h != NULL);
    EXPECT_TRUE(list.GetSafeHandle() == NULL);
    EXPECT_EQ(list.GetImageCount(), 0);
    // Detach hands ownership to the caller. The list no longer destroys the handle, so it has to
    // be destroyed here.
    ImageList_Destroy(h);
    // a zero image width loads nothing
    CExtImageList none(500, RGB(255, 0, 255), 0, ::GetModuleHandle(NULL));
    // The bitmap exists here, so the zero width alone causes the empty list. The constructor must
    // cope with it without dividing by the width.
    EXPECT_TRUE(none.GetSafeHandle() == NULL);
    EXPECT_EQ(none.GetImageCount(), 0);
}
