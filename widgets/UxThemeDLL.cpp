/*
 * Forwards drawing and query calls to the Windows visual-styles library without linking to it, so
 * the program also starts where that library can't be loaded. The constructor loads the module,
 * Entry finds a function in it by name, and each wrapper casts the result to that function's
 * signature and calls it or returns its fallback. CThemeText stands beside this and prepares wide
 * strings for the text calls. The module handle is the only state, and no function pointer is kept
 * between calls.
 */
#include "widgets/UxThemeDLL.h"

CUxThemeDLL::CUxThemeDLL() : m_hModule(::LoadLibraryA("UxTheme.dll"))
{}

CUxThemeDLL::~CUxThemeDLL()
{
    if (m_hModule != NULL)
        ::FreeLibrary(m_hModule);
}

// A missing module and a missing export both come back as NULL, so the wrappers need just one
// test.
FARPROC CUxThemeDLL::Entry(LPCSTR pszName) const
{
    return m_hModule != NULL ? ::GetProcAddress(m_hModule, pszName) : NULL;
}

BOOL CUxThemeDLL::IsAppThemed() const
{
    // The local typedef must match the export's signature and calling convention exactly, because
    // the cast switches off the compiler's check. The step through void (*)() avoids warnings
    // about incompatible function types.
    typedef BOOL(WINAPI * PFN)();
    PFN pfn = (PFN)(void (*)())Entry("IsAppThemed");
    return pfn != NULL ? pfn() : FALSE;
}

BOOL CUxThemeDLL::IsThemeActive() const
{
    typedef BOOL(WINAPI * PFN)();
    PFN pfn = (PFN)(void (*)())Entry("IsThemeActive");
    return pfn != NULL ? pfn() : FALSE;
}

HTHEME CUxThemeDLL::OpenThemeData(HWND hWnd, LPCWSTR pszClassList) const
{
    typedef HTHEME(WINAPI * PFN)(HWND, LPCWSTR);
    PFN pfn = (PFN)(void (*)())Entry("OpenThemeData");
    return pfn != NULL ? pfn(hWnd, pszClassList) : NULL;
}

HRESULT CUxThemeDLL::CloseThemeData(HTHEME hTheme) const
{
    typedef HRESULT(WINAPI * PFN)(HTHEME);
    PFN pfn = (PFN)(void (*)())Entry("CloseThemeData");
    return pfn != NULL ? pfn(hTheme) : E_FAIL;
}

HRESULT CUxThemeDLL::DrawThemeBackground(HTHEME hTheme, HDC hDC, int nPart, int nState, const RECT* pRect,
                                         const RECT* pClip) const
{
    typedef HRESULT(WINAPI * PFN)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    PFN pfn = (PFN)(void (*)())Entry("DrawThemeBackground");
    return pfn != NULL ? pfn(hTheme, hDC, nPart, nState, pRect, pClip) : E_FAIL;
}

CThemeText::CThemeText(LPCSTR pszText)
{
    // The array stays empty here, so a null text converts to a null pointer, whereas "" becomes a
    // terminated empty string.
    if (pszText == NULL)
        return;
    const int nLen = (int)strlen(pszText);
    // This call only measures. Length 0 is kept away from it because MultiByteToWideChar treats
    // that as an error.
    const int n = nLen > 0 ? ::MultiByteToWideChar(CP_ACP, 0, pszText, nLen, NULL, 0) : 0;
    // "Motor" gives n = 5, so six elements with the terminator at index 5.
    m_aText.SetSize(n + 1);
    if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, pszText, nLen, m_aText.GetData(), n);
    // With an explicit length the conversion writes no terminator, so it is added here; a failed
    // measurement (n = 0) leaves an empty string.
    m_aText[n] = 0;
}

HRESULT CUxThemeDLL::DrawThemeText(HTHEME hTheme, HDC hDC, int nPart, int nState, LPCWSTR pszText, int cchText,
                                   DWORD dwFlags, DWORD dwFlags2, const RECT* pRect) const
{
    typedef HRESULT(WINAPI * PFN)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
    PFN pfn = (PFN)(void (*)())Entry("DrawThemeText");
    return pfn != NULL ? pfn(hTheme, hDC, nPart, nState, pszText, cchText, dwFlags, dwFlags2, pRect) : E_FAIL;
}

HRESULT CUxThemeDLL::DrawThemeEdge(HTHEME hTheme, HDC hDC, int nPart, int nState, const RECT* pDestRect, UINT uEdge,
                                   UINT uFlags, RECT* pContentRect) const
{
    typedef HRESULT(WINAPI * PFN)(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*);
    PFN pfn = (PFN)(void (*)())Entry("DrawThemeEdge");
    return pfn != NULL ? pfn(hTheme, hDC, nPart, nState, pDestRect, uEdge, uFlags, pContentRect) : E_FAIL;
}

HRESULT CUxThemeDLL::DrawThemeParentBackground(HWND hWnd, HDC hDC, const RECT* pRect) const
{
    typedef HRESULT(WINAPI * PFN)(HWND, HDC, const RECT*);
    PFN pfn = (PFN)(void (*)())Entry("DrawThemeParentBackground");
    return pfn != NULL ? pfn(hWnd, hDC, pRect) : E_FAIL;
}

HRESULT CUxThemeDLL::EnableThemeDialogTexture(HWND hWnd, DWORD dwFlags) const
{
    typedef HRESULT(WINAPI * PFN)(HWND, DWORD);
    PFN pfn = (PFN)(void (*)())Entry("EnableThemeDialogTexture");
    return pfn != NULL ? pfn(hWnd, dwFlags) : E_FAIL;
}

HRESULT CUxThemeDLL::GetThemeBackgroundContentRect(HTHEME hTheme, HDC hDC, int nPart, int nState, const RECT* pBounds,
                                                   RECT* pContent) const
{
    typedef HRESULT(WINAPI * PFN)(HTHEME, HDC, int, int, const RECT*, RECT*);
    PFN pfn = (PFN)(void (*)())Entry("GetThemeBackgroundContentRect");
    // On E_FAIL from a missing entry point pContent is left unwritten, so callers must check the
    // result before using it.
    return pfn != NULL ? pfn(hTheme, hDC, nPart, nState, pBounds, pContent) : E_FAIL;
}

HRESULT CUxThemeDLL::GetThemeTextExtent(HTHEME hTheme, HDC hDC, int nPart, int nState, LPCWSTR pszText, int cchText,
                                        DWORD dwFlags, const RECT* pBounds, RECT* pExtent) const
{
    typedef HRESULT(WINAPI * PFN)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*);
    PFN pfn = (PFN)(void (*)())Entry("GetThemeTextExtent");
    // As with the content rectangle, pExtent keeps its old contents when the entry point is
    // missing.
    return pfn != NULL ? pfn(hTheme, hDC, nPart, nState, pszText, cchText, dwFlags, pBounds, pExtent) : E_FAIL;
}

// Before its constructor has run, the zero-initialised handle makes calls from other static
// initialisers take the fallbacks.
CUxThemeDLL g_UxTheme;
