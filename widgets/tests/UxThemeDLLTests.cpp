// The visual-styles wrapper hands each call on to the library as it stands.
#include "WidgetTestUtil.h"
#include "widgets/UxThemeDLL.h"

namespace {

template <typename PFN> PFN LibraryEntry(const char* pszName)
{
    HMODULE hModule = ::GetModuleHandleA("uxtheme.dll");
    if (hModule == NULL)
        hModule = ::LoadLibraryA("uxtheme.dll");
    return hModule != NULL ? (PFN)(void (*)())::GetProcAddress(hModule, pszName) : NULL;
}

} // namespace

// A call without a theme gets the library's own answer, not one the wrapper
// makes up; the edge and the two text calls reach the library with every
// argument (a wrapper that dropped a flag or the count, or added its own
// check, answers otherwise).
TEST(UxThemeWrapper, CallsWithoutAThemeGetTheLibrarysAnswer)
{
    typedef HRESULT(WINAPI * PFN_CLOSE)(HTHEME);
    typedef HRESULT(WINAPI * PFN_BACKGROUND)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    typedef HRESULT(WINAPI * PFN_EDGE)(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*);
    typedef HRESULT(WINAPI * PFN_TEXT)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
    typedef HRESULT(WINAPI * PFN_EXTENT)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*);
    typedef HRESULT(WINAPI * PFN_CONTENT)(HTHEME, HDC, int, int, const RECT*, RECT*);
    auto pfnClose = LibraryEntry<PFN_CLOSE>("CloseThemeData");
    auto pfnBackground = LibraryEntry<PFN_BACKGROUND>("DrawThemeBackground");
    auto pfnEdge = LibraryEntry<PFN_EDGE>("DrawThemeEdge");
    auto pfnText = LibraryEntry<PFN_TEXT>("DrawThemeText");
    auto pfnExtent = LibraryEntry<PFN_EXTENT>("GetThemeTextExtent");
    auto pfnContent = LibraryEntry<PFN_CONTENT>("GetThemeBackgroundContentRect");
    ASSERT_TRUE(pfnClose && pfnBackground && pfnEdge && pfnText && pfnExtent && pfnContent);

    HDC hDC = ::CreateCompatibleDC(NULL);
    const RECT rc = {0, 0, 40, 20};
    RECT rcAus = {}, rcAusWrapper = {};
    EXPECT_EQ(pfnClose(NULL), g_UxTheme.CloseThemeData(NULL));
    EXPECT_EQ(pfnBackground(NULL, hDC, 1, 1, &rc, NULL), g_UxTheme.DrawThemeBackground(NULL, hDC, 1, 1, &rc));
    EXPECT_EQ(pfnEdge(NULL, hDC, 1, 1, &rc, EDGE_RAISED, BF_RECT, &rcAus),
              g_UxTheme.DrawThemeEdge(NULL, hDC, 1, 1, &rc, EDGE_RAISED, BF_RECT, &rcAusWrapper));
    EXPECT_EQ(pfnText(NULL, hDC, 1, 1, L"ab", 2, DT_SINGLELINE, 1, &rc),
              g_UxTheme.DrawThemeText(NULL, hDC, 1, 1, L"ab", 2, DT_SINGLELINE, 1, &rc));
    EXPECT_EQ(pfnText(NULL, hDC, 1, 1, NULL, -1, 0, 0, &rc), g_UxTheme.DrawThemeText(NULL, hDC, 1, 1, NULL, -1, 0, 0, &rc));
    EXPECT_EQ(pfnExtent(NULL, hDC, 1, 1, L"ab", 2, 0, &rc, &rcAus),
              g_UxTheme.GetThemeTextExtent(NULL, hDC, 1, 1, L"ab", 2, 0, &rc, &rcAusWrapper));
    EXPECT_EQ(pfnContent(NULL, hDC, 1, 1, &rc, &rcAus),
              g_UxTheme.GetThemeBackgroundContentRect(NULL, hDC, 1, 1, &rc, &rcAusWrapper));
    // The library answers a missing theme itself: the wrapper's own E_FAIL
    // stands only for a missing library or export.
    EXPECT_NE(E_FAIL, g_UxTheme.CloseThemeData(NULL));
    ::DeleteDC(hDC);
}
