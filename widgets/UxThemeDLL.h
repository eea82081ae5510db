// The visual-styles library, bound at run time: each call looks its entry
// point up and hands its arguments on; without the library or the entry
// point it answers with the failure value (FALSE, a null theme, E_FAIL) and
// does nothing.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <uxtheme.h>
#include <vssym32.h>

class CUxThemeDLL
{
public:
    CUxThemeDLL();
    ~CUxThemeDLL();

    BOOL IsAppThemed() const;
    BOOL IsThemeActive() const;
    // Both of the above: the widgets draw with the theme.
    BOOL IsVisualStyles() const { return IsAppThemed() && IsThemeActive(); }
    HTHEME OpenThemeData(HWND hWnd, LPCWSTR pszClassList) const;
    HRESULT CloseThemeData(HTHEME hTheme) const;
    HRESULT DrawThemeBackground(HTHEME hTheme, HDC hDC, int nPart, int nState, const RECT* pRect,
                                const RECT* pClip = NULL) const;
    HRESULT DrawThemeText(HTHEME hTheme, HDC hDC, int nPart, int nState, LPCWSTR pszText, int cchText, DWORD dwFlags,
                          DWORD dwFlags2, const RECT* pRect) const;
    HRESULT DrawThemeEdge(HTHEME hTheme, HDC hDC, int nPart, int nState, const RECT* pDestRect, UINT uEdge,
                          UINT uFlags, RECT* pContentRect) const;
    HRESULT DrawThemeParentBackground(HWND hWnd, HDC hDC, const RECT* pRect) const;
    HRESULT EnableThemeDialogTexture(HWND hWnd, DWORD dwFlags) const;
    HRESULT GetThemeBackgroundContentRect(HTHEME hTheme, HDC hDC, int nPart, int nState, const RECT* pBounds,
                                          RECT* pContent) const;
    HRESULT GetThemeTextExtent(HTHEME hTheme, HDC hDC, int nPart, int nState, LPCWSTR pszText, int cchText,
                               DWORD dwFlags, const RECT* pBounds, RECT* pExtent) const;

private:
    FARPROC Entry(LPCSTR pszName) const;
    HMODULE m_hModule;
    CUxThemeDLL(const CUxThemeDLL&) = delete;
    void operator=(const CUxThemeDLL&) = delete;
};

// A zero-terminated text of the program's code page, widened for the theme's
// text functions (one wide character per character, so a count stays valid).
class CThemeText
{
public:
    explicit CThemeText(LPCSTR pszText);
    operator LPCWSTR() const { return m_aText.GetSize() > 0 ? m_aText.GetData() : NULL; }

private:
    CArray<WCHAR, WCHAR> m_aText;
};

// The one instance: loads the library when the program starts, frees it at exit.
extern CUxThemeDLL g_UxTheme;
