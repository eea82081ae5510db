/*
 * Checks how CStringEx builds text from resources, formats and wide strings, how it hands out a
 * cached BSTR, and how it shortens text to a pixel width. Results pass through Str, so that gtest
 * compares and prints plain strings. The BSTR tests register a CMallocWatch with COM, which
 * numbers the allocations so that a test can follow each one to its free. The width tests use a
 * real window with a large font and measure the expected widths on a separate DC, so the code
 * under test is not checked against its own measurement.
 */
#include "base/StringEx.h"

#include <afxwin.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Copies by length, so an embedded null character would show up in a comparison instead of cutting
// the text short.
std::string Str(const CString& s)
{
    return std::string(s.GetString(), s.GetLength());
}

} // namespace

TEST(StringEx, ResourceNumberLoadsTheProgramsString)
{
    // The numbers refer to the string table linked into the test program. Literals are split after
    // \xFC and \xDF because a hex escape would swallow a following f or e. Entries 103 and 104
    // show that loading by number does no formatting: the percent signs come back as stored.
    struct Case
    {
        UINT nID;
        const char* pszExpected;
    } cases[] = {
        {101, "Ondrafix - Bediensoftware"},
        {102, "Pr\xFC"
              "fprotokoll f\xFC"
              "r Gr\xF6\xDF"
              "e \xBD"}, // code page 1252
        {103, "100 % gepr\xFC"
              "ft"},
        {104, "Wert: %d"},
        {105, ""}, // no such string
        {0, ""},
        {0xFFFF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        CStringEx s(c.nID);
        EXPECT_EQ(Str(s), c.pszExpected);
    }
}

TEST(StringEx, FormatConstructor)
{
    // TRUE runs the text through printf-style formatting: 0x1AB with %04X is padded to 01AB, 12.5
    // with %.2f becomes 12.50, and %% gives one percent sign.
    EXPECT_EQ(Str(CStringEx(TRUE, "%d Knoten", 42)), "42 Knoten");
    EXPECT_EQ(Str(CStringEx(TRUE, "%s: %04X, %.2f%%", "ID", 0x1AB, 12.5)), "ID: 01AB, 12.50%");
    EXPECT_EQ(Str(CStringEx(TRUE, "ohne Argumente")), "ohne Argumente");
    // Taken literally: the conversions stay and no argument is read.
    EXPECT_EQ(Str(CStringEx(FALSE, "100 % sicher, %d %s %n")), "100 % sicher, %d %s %n");
    EXPECT_EQ(Str(CStringEx(FALSE, "%s", "ignored")), "%s");
    // A format from the resources.
    EXPECT_EQ(Str(CStringEx(TRUE, CStringEx(104u), -7)), "Wert: -7");
}

TEST(StringEx, TextConstructorsAndAssignment)
{
    EXPECT_EQ(Str(CStringEx()), "");
    EXPECT_EQ(Str(CStringEx("Gr\xF6\xDF"
                            "e")),
              "Gr\xF6\xDF"
              "e");
    EXPECT_EQ(Str(CStringEx(CString("abc"))), "abc");
    // Wide text is converted to the ANSI code page. The expected bytes are those of code page
    // 1252, where the euro sign U+20AC is 0x80.
    EXPECT_EQ(Str(CStringEx(L"Gr\u00F6\u00DFe \u20AC")), "Gr\xF6\xDF"
                                                         "e \x80");
    EXPECT_EQ(Str(CStringEx(static_cast<LPCWSTR>(L""))), "");
    // The cast selects the wide constructor; a null pointer gives an empty string.
    EXPECT_EQ(Str(CStringEx(static_cast<LPCWSTR>(NULL))), "");

    // b is a copy that then takes four kinds of assignment; a must still read "eins" at the end,
    // so the two share no visible state.
    CStringEx a("eins");
    CStringEx b(a);
    EXPECT_EQ(Str(b), "eins");
    b = CStringEx("zwei");
    EXPECT_EQ(Str(b), "zwei");
    b = CString("drei");
    EXPECT_EQ(Str(b), "drei");
    b = "vier";
    EXPECT_EQ(Str(b), "vier");
    EXPECT_EQ(Str(a), "eins");

    // Usable wherever a CString or a character pointer is taken.
    const CString& ref = a;
    LPCSTR psz = a;
    EXPECT_EQ(Str(ref), "eins");
    EXPECT_STREQ(psz, "eins");
}

TEST(StringEx, DestructionThroughTheBasePointerIsVirtual)
{
    // A derived string object is destroyed through a CStringEx pointer.
    static bool s_bDestroyed;
    // A local class cannot use the function's automatic variables, so the flag is static. It is
    // reset below because it keeps its value if the test is repeated in one process.
    struct CDerived : CStringEx
    {
        using CStringEx::CStringEx;
        ~CDerived() override { s_bDestroyed = true; }
    };
    s_bDestroyed = false;
    CStringEx* p = new CDerived("x");
    // Gives the object a cached BSTR, so the destruction runs with something to free.
    p->GetBSTR();
    delete p;
    EXPECT_TRUE(s_bDestroyed);
}

TEST(StringEx, GetBSTRConvertsThroughTheAnsiCodePage)
{
    CStringEx s("Pr\xFC"
                "fung \x80 5");
    BSTR bstr = s.GetBSTR();
    ASSERT_NE(bstr, nullptr);
    // The length counts UTF-16 units: 7 for the first word, then space, euro sign, space and 5
    // make 11.
    EXPECT_EQ(SysStringLen(bstr), 11u);
    EXPECT_EQ(std::wstring(bstr), L"Pr\u00FCfung \u20AC 5");

    CStringEx empty;
    BSTR bstrEmpty = empty.GetBSTR();
    // An empty string gives a valid BSTR of length 0, not NULL, so a caller may read its
    // terminator.
    ASSERT_NE(bstrEmpty, nullptr);
    EXPECT_EQ(SysStringLen(bstrEmpty), 0u);
    EXPECT_EQ(bstrEmpty[0], L'\0');

    // The current text, not the one of the first call.
    s = "neu";
    // The BSTR belongs to the string object, so the caller must not free it; it stays valid until
    // the next GetBSTR call or the destructor.
    EXPECT_EQ(std::wstring(s.GetBSTR()), L"neu");
}

namespace {

// Watches the task allocator through which BSTRs are allocated and freed, to
// see which allocation is freed when, and that none is freed twice. Every
// allocation gets its own number, as freed addresses are soon reused.
class CMallocWatch : public IMallocSpy
{
public:
    std::map<void*, int> m_live; // block -> allocation number
    std::map<int, int> m_frees;  // allocation number -> times freed
    // Incremented before use, so numbering starts at 1 and 0 is free to mean "no allocation".
    int m_nAllocs = 0;
    int m_nUnknownFrees = 0; // frees of blocks not live under watch (double frees)

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IMallocSpy) {
            *ppv = static_cast<IMallocSpy*>(this);
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    // The counts are constants because the fixture owns the object; COM's references must not
    // delete it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(SIZE_T) PreAlloc(SIZE_T cbRequest) override { return cbRequest; }
    // Runs after each task allocation. A failed one returns NULL and gets no number.
    STDMETHODIMP_(void*) PostAlloc(void* pActual) override
    {
        if (pActual)
            m_live[pActual] = ++m_nAllocs;
        return pActual;
    }
    // Moves the block from m_live to m_frees before the real free happens. A second free of the
    // same address no longer finds it and is counted as unknown. Returning the pointer unchanged
    // lets the free go ahead.
    STDMETHODIMP_(void*) PreFree(void* pRequest, BOOL) override
    {
        if (pRequest) {
            auto it = m_live.find(pRequest);
            if (it != m_live.end()) {
                m_frees[it->second]++;
                m_live.erase(it);
            } else {
                m_nUnknownFrees++;
            }
        }
        return pRequest;
    }
    STDMETHODIMP_(void) PostFree(BOOL) override {}
    STDMETHODIMP_(SIZE_T) PreRealloc(void* pRequest, SIZE_T cbRequest, void** ppNewRequest, BOOL) override
    {
        *ppNewRequest = pRequest;
        return cbRequest;
    }
    STDMETHODIMP_(void*) PostRealloc(void* pActual, BOOL) override { return pActual; }
    STDMETHODIMP_(void*) PreGetSize(void* pRequest, BOOL) override { return pRequest; }
    STDMETHODIMP_(SIZE_T) PostGetSize(SIZE_T cbActual, BOOL) override { return cbActual; }
    STDMETHODIMP_(void*) PreDidAlloc(void* pRequest, BOOL) override { return pRequest; }
    STDMETHODIMP_(int) PostDidAlloc(void*, BOOL, int fActual) override { return fActual; }
    STDMETHODIMP_(void) PreHeapMinimize() override {}
    STDMETHODIMP_(void) PostHeapMinimize() override {}

    // Number of the live allocation that holds the BSTR (its block starts a
    // little before the text); 0 when there is none.
    int AllocationOf(BSTR bstr) const
    {
        const BYTE* pText = reinterpret_cast<const BYTE*>(bstr);
        for (const auto& live : m_live) {
            const BYTE* pBlock = static_cast<const BYTE*>(live.first);
            // The tolerance covers the length prefix in front of the characters: a block starting
            // 4 or 8 bytes before the text matches, one starting 17 bytes before does not.
            if (pBlock <= pText && pText - pBlock <= 16)
                return live.second;
        }
        return 0;
    }
    int FreesOf(int nAllocation) const
    {
        auto it = m_frees.find(nAllocation);
        return it == m_frees.end() ? 0 : it->second;
    }
};

class StringExBSTR : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Freed BSTRs must go back to the allocator at once, not into the
        // system's BSTR cache.
        typedef void(WINAPI * PFNSETOANOCACHE)();
        // GetModuleHandle does not load the DLL, so it must already be in the process.
        HMODULE hOle = GetModuleHandleA("oleaut32.dll");
        ASSERT_NE(hOle, nullptr);
        auto pfn =
            reinterpret_cast<PFNSETOANOCACHE>(reinterpret_cast<void (*)()>(GetProcAddress(hOle, "SetOaNoCache")));
        ASSERT_NE(pfn, nullptr);
        pfn();
        // COM accepts one spy at a time, so registration would fail if an earlier one were still
        // in place. It follows the cache switch so that the watch sees each BSTR's own allocation
        // and free.
        ASSERT_EQ(CoRegisterMallocSpy(&m_watch), S_OK);
    }
    // COM holds a plain pointer to m_watch, so it is withdrawn here, before the fixture's members
    // are destroyed.
    void TearDown() override { CoRevokeMallocSpy(); }

    CMallocWatch m_watch;
};

} // namespace

TEST_F(StringExBSTR, SecondCallFreesTheFirstBSTR)
{
    {
        // The inner block ends the string's life before the checks on m_live, so the BSTR freed by
        // the destructor is counted as well.
        CStringEx s("Text");
        BSTR first = s.GetBSTR();
        const int nFirst = m_watch.AllocationOf(first);
        ASSERT_NE(nFirst, 0) << "BSTR allocation not seen";
        EXPECT_EQ(m_watch.FreesOf(nFirst), 0);

        BSTR second = s.GetBSTR();
        EXPECT_NE(second, first); // made before the first is freed
        const int nSecond = m_watch.AllocationOf(second);
        ASSERT_NE(nSecond, 0);
        EXPECT_NE(nSecond, nFirst);
        EXPECT_EQ(m_watch.FreesOf(nFirst), 1);
        EXPECT_EQ(m_watch.FreesOf(nSecond), 0);
        EXPECT_EQ(std::wstring(second), L"Text");
    }
    // The destructor freed the second one.
    EXPECT_TRUE(m_watch.m_live.empty());
    EXPECT_EQ(m_watch.m_nUnknownFrees, 0);
    EXPECT_EQ(m_watch.m_frees.size(), 2u);
    for (const auto& f : m_watch.m_frees)
        EXPECT_EQ(f.second, 1);
}

TEST_F(StringExBSTR, CopiesNeverShareTheCachedBSTR)
{
    {
        // Source and copy live on the heap so that the test decides when each is destroyed.
        CStringEx* pSource = new CStringEx("Quelle");
        const int nSource = m_watch.AllocationOf(pSource->GetBSTR());

        CStringEx* pCopy = new CStringEx(*pSource);
        CStringEx assigned("alt");
        // Cached while the text is still "alt". The assignment below replaces the text but must
        // neither take over the source's BSTR nor lose this one.
        const int nAssigned = m_watch.AllocationOf(assigned.GetBSTR());
        assigned = *pSource;
        EXPECT_EQ(Str(assigned), "Quelle");
        ASSERT_NE(nSource, 0);
        ASSERT_NE(nAssigned, 0);

        delete pSource; // frees only its own BSTR
        EXPECT_EQ(m_watch.FreesOf(nSource), 1);
        EXPECT_EQ(m_watch.FreesOf(nAssigned), 0);

        BSTR bstrCopy = pCopy->GetBSTR(); // the copy makes its own
        const int nCopy = m_watch.AllocationOf(bstrCopy);
        EXPECT_NE(nCopy, 0);
        EXPECT_EQ(std::wstring(bstrCopy), L"Quelle");
        delete pCopy;
        EXPECT_EQ(m_watch.FreesOf(nCopy), 1);

        // The assigned string still holds its own cache, freed on the next call.
        EXPECT_EQ(std::wstring(assigned.GetBSTR()), L"Quelle");
        EXPECT_EQ(m_watch.FreesOf(nAssigned), 1);
    }
    EXPECT_TRUE(m_watch.m_live.empty());
    EXPECT_EQ(m_watch.m_nUnknownFrees, 0);
    // The four are the source's BSTR, the one for "alt", the copy's, and the one made for the
    // assigned string's new text.
    EXPECT_EQ(m_watch.m_frees.size(), 4u);
    for (const auto& f : m_watch.m_frees)
        EXPECT_EQ(f.second, 1);
}

namespace {

const char c_szOwnDCClass[] = "StringExTestOwnDC";

class StringExFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc = {};
        // With CS_OWNDC the window keeps one DC whose selected font survives ReleaseDC. A font
        // left selected by FitToWidth would therefore still be visible to
        // RestoresTheFontOfTheWindowsDC.
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandle(NULL);
        wc.lpszClassName = c_szOwnDCClass;
        // The class is never unregistered, so from the second test on this call fails and the
        // window uses the first registration; the result is therefore not checked.
        RegisterClassA(&wc);
        m_hWnd =
            CreateWindowExA(0, c_szOwnDCClass, "", WS_POPUP, 0, 0, 400, 100, NULL, NULL, GetModuleHandle(NULL), NULL);
        ASSERT_NE(m_hWnd, nullptr);
        // A large font, so that measuring in any other font gives other results.
        m_hFont = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        ASSERT_NE(m_hFont, nullptr);
        SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
        m_wnd.Attach(m_hWnd);
    }
    void TearDown() override
    {
        // Detached first, so that the CWnd no longer refers to the handle when it is destroyed.
        // The font goes last, once no window uses it.
        m_wnd.Detach();
        DestroyWindow(m_hWnd);
        DeleteObject(m_hFont);
    }

    // Width of a text in the window's font, measured here on a memory DC.
    int Width(const char* psz) const
    {
        HDC hDC = CreateCompatibleDC(NULL);
        HGDIOBJ hOld = SelectObject(hDC, m_hFont);
        SIZE size = {};
        GetTextExtentPoint32A(hDC, psz, static_cast<int>(strlen(psz)), &size);
        SelectObject(hDC, hOld);
        DeleteDC(hDC);
        return size.cx;
    }

    // DefWindowProc does not remember a font for a plain window, so this procedure keeps it as a
    // window property and returns it for WM_GETFONT. The property is removed at WM_NCDESTROY, as a
    // window must give up its properties before it is gone.
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        HWND hKey = hWnd;
        if (uMsg == WM_SETFONT) {
            SetPropA(hKey, "font", reinterpret_cast<HANDLE>(wParam));
            return 0;
        }
        if (uMsg == WM_GETFONT)
            return reinterpret_cast<LRESULT>(GetPropA(hKey, "font"));
        if (uMsg == WM_NCDESTROY)
            RemovePropA(hKey, "font");
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }

    HWND m_hWnd = NULL;
    HFONT m_hFont = NULL;
    CWnd m_wnd;
};

} // namespace

TEST_F(StringExFit, TextThatFitsStaysUnchanged)
{
    const char* psz = "Hello World";
    // The exact width is included: text just as wide as the limit counts as fitting.
    for (int nWidth : {Width(psz), Width(psz) + 1, 10000}) {
        CStringEx s(psz);
        s.FitToWidth(&m_wnd, nWidth);
        EXPECT_EQ(Str(s), psz) << nWidth;
    }
    CStringEx empty;
    empty.FitToWidth(&m_wnd, 0);
    EXPECT_EQ(Str(empty), "");
}

TEST_F(StringExFit, LongestPrefixWithDotsThatFitsInTheWindowsFont)
{
    const char* psz = "Hello World, how are you";
    struct Case
    {
        const char* pszFits;
        // Pixels added to the exact width. They are too few for another character at this font
        // size, so the result must stay the same.
        int nExtra;
    } cases[] = {
        {"Hello W...", 0},
        {"Hello W...", 1},
        {"Hello World, how...", 0},
        {"He...", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszFits);
        // Exactly the width of the wanted result (plus less than one
        // character): the next longer candidate is too wide.
        int nWidth = Width(c.pszFits) + c.nExtra;
        CStringEx s(psz);
        s.FitToWidth(&m_wnd, nWidth);
        EXPECT_EQ(Str(s), c.pszFits);
        EXPECT_LE(Width(s), nWidth);
    }
}

TEST_F(StringExFit, NarrowWidthKeepsOneCharacterCutToThePreviousLength)
{
    // When not even one character with three dots fits, the first character stays, followed by
    // dots up to the old length, three at most: "Abc" becomes "A..", and "W" gets no dots. Zero
    // and negative widths give the same result.
    struct Case
    {
        const char* pszText;
        const char* pszExpected;
    } cases[] = {
        {"Abcdefgh", "A..."}, {"Abcd", "A..."}, {"Abc", "A.."}, {"Ab", "A."}, {"W", "W"},
    };
    for (const Case& c : cases) {
        for (int nWidth : {0, 1, -5}) {
            SCOPED_TRACE(std::string(c.pszText) + " " + std::to_string(nWidth));
            CStringEx s(c.pszText);
            s.FitToWidth(&m_wnd, nWidth);
            EXPECT_EQ(Str(s), c.pszExpected);
        }
    }
}

TEST_F(StringExFit, RestoresTheFontOfTheWindowsDC)
{
    HDC hDC = GetDC(m_hWnd);
    HGDIOBJ hBefore = GetCurrentObject(hDC, OBJ_FONT);
    ReleaseDC(m_hWnd, hDC);
    // If the window's font were already selected in the DC, the comparison after the call would
    // prove nothing.
    ASSERT_NE(hBefore, m_hFont);

    CStringEx s("Hello World, how are you");
    s.FitToWidth(&m_wnd, Width("Hello W..."));
    EXPECT_EQ(Str(s), "Hello W...");

    hDC = GetDC(m_hWnd);
    EXPECT_EQ(GetCurrentObject(hDC, OBJ_FONT), hBefore);
    ReleaseDC(m_hWnd, hDC);
}

TEST(StringExFitNoWindow, LeavesTheTextUnchanged)
{
    CStringEx s("Hello World");
    s.FitToWidth(NULL, 1);
    EXPECT_EQ(Str(s), "Hello World");
    // A CWnd object without a window handle has to be tolerated just like a null pointer.
    CWnd none;
    s.FitToWidth(&none, 1);
    EXPECT_EQ(Str(s), "Hello World");
}
