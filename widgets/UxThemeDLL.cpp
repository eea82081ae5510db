#include "widgets/UxThemeDLL.h"
#include <afxtempl.h>

CUxThemeDLL::CUxThemeDLL() : m_hModule(::LoadLibraryA("UxTheme.dll"))
{}

CUxThemeDLL::~CUxThemeDLL()
{
    if (m_hModule != NULL)
        ::FreeLibrary(m_hModule);
}

FARPROC CUxThemeDLL::Entry(LPCSTR pszName) const
{
    return m_hModule != NULL ? ::GetProcAddress(m_hModule, pszName) : NULL;
}

BOOL CUxThemeDLL::IsAppThemed() const
{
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
    return pfn != NULL && hTheme != NULL ? pfn(hTheme) : E_FAIL;
}

HRESULT CUxThemeDLL::DrawThemeBackground(HTHEME hTheme, HDC hDC, int nPart, int nState, const RECT* pRect,
                                         const RECT* pClip) const
{
    typedef HRESULT(WINAPI * PFN)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    PFN pfn = (PFN)(void (*)())Entry("DrawThemeBackground");
    return pfn != NULL && hTheme != NULL ? pfn(hTheme, hDC, nPart, nState, pRect, pClip) : E_FAIL;
}

namespace {

// The text as UTF-16 from the ANSI code page.
void Wide(LPCSTR pszText, CArray<WCHAR, WCHAR>& buf)
{
    int n = ::MultiByteToWideChar(CP_ACP, 0, pszText, -1, NULL, 0);
    buf.SetSize(max(n, 1));
    buf[0] = 0;
    ::MultiByteToWideChar(CP_ACP, 0, pszText, -1, buf.GetData(), n);
}

} // namespace

HRESULT CUxThemeDLL::DrawThemeText(HTHEME hTheme, HDC hDC, int nPart, int nState, LPCSTR pszText, DWORD dwFlags,
                                   const RECT* pRect) const
{
    typedef HRESULT(WINAPI * PFN)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
    PFN pfn = (PFN)(void (*)())Entry("DrawThemeText");
    if (pfn == NULL || hTheme == NULL || pszText == NULL)
        return E_FAIL;
    CArray<WCHAR, WCHAR> buf;
    Wide(pszText, buf);
    return pfn(hTheme, hDC, nPart, nState, buf.GetData(), -1, dwFlags, 0, pRect);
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
    return pfn != NULL && hTheme != NULL ? pfn(hTheme, hDC, nPart, nState, pBounds, pContent) : E_FAIL;
}

HRESULT CUxThemeDLL::GetThemeTextExtent(HTHEME hTheme, HDC hDC, int nPart, int nState, LPCSTR pszText, DWORD dwFlags,
                                        const RECT* pBounds, RECT* pExtent) const
{
    typedef HRESULT(WINAPI * PFN)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*);
    PFN pfn = (PFN)(void (*)())Entry("GetThemeTextExtent");
    if (pfn == NULL || hTheme == NULL || pszText == NULL)
        return E_FAIL;
    CArray<WCHAR, WCHAR> buf;
    Wide(pszText, buf);
    return pfn(hTheme, hDC, nPart, nState, buf.GetData(), -1, dwFlags, pBounds, pExtent);
}

CUxThemeDLL g_UxTheme;
