// Visual styles for the widgets, bound at run time: without the library or
// an entry point the calls answer with failure values (FALSE, a null theme,
// E_FAIL).
#pragma once

#include <afx.h>
#include <uxtheme.h>
#include <vssym32.h>

class CWidgetTheme
{
public:
    CWidgetTheme();
    ~CWidgetTheme();

    BOOL IsAppThemed() const;
    BOOL IsThemeActive() const;
    // Both of the above: the widgets draw with the theme.
    BOOL IsVisualStyles() const { return IsAppThemed() && IsThemeActive(); }
    HTHEME OpenThemeData(HWND hWnd, LPCWSTR pszClassList) const;
    HRESULT CloseThemeData(HTHEME hTheme) const;
    HRESULT DrawThemeBackground(HTHEME hTheme, HDC hDC, int nPart, int nState, const RECT* pRect,
                                const RECT* pClip = NULL) const;
    HRESULT DrawThemeText(HTHEME hTheme, HDC hDC, int nPart, int nState, LPCSTR pszText, DWORD dwFlags,
                          const RECT* pRect) const;
    HRESULT DrawThemeParentBackground(HWND hWnd, HDC hDC, const RECT* pRect) const;
    HRESULT GetThemeBackgroundContentRect(HTHEME hTheme, HDC hDC, int nPart, int nState, const RECT* pBounds,
                                          RECT* pContent) const;
    HRESULT GetThemeTextExtent(HTHEME hTheme, HDC hDC, int nPart, int nState, LPCSTR pszText, DWORD dwFlags,
                               const RECT* pBounds, RECT* pExtent) const;

private:
    FARPROC Entry(LPCSTR pszName) const;
    HMODULE m_hModule;
    CWidgetTheme(const CWidgetTheme&) = delete;
    void operator=(const CWidgetTheme&) = delete;
};

// The one instance of the widgets.
CWidgetTheme& WidgetsTheme();
