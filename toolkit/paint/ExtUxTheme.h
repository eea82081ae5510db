// Visual-style and desktop-composition libraries bound at run time. Missing
// libraries or entry points make the calls answer with failure values.
#pragma once

#include <afx.h>
#include <uxtheme.h>

class CExtUxTheme
{
public:
    // Loads the library unless it is loaded already; a test may pass a
    // library name to bind (null: "UxTheme.dll").
    explicit CExtUxTheme(LPCTSTR lpszLibrary = NULL);
    virtual ~CExtUxTheme();

    bool IsLibraryLoaded() const { return m_hModule != NULL; }
    DWORD GetCommonControlsVersion() const { return m_dwComCtlVersion; }
    // Tests replace the version read at construction.
    void SetCommonControlsVersion(DWORD dwVersion) { m_dwComCtlVersion = dwVersion; }
    // The calling thread's open handle and its window.
    HTHEME GetOpenHandle() const { return Open().hTheme; }
    HWND GetOpenWindow() const { return Open().hWnd; }

    // One-entry cache per UI thread (the CAN monitor frames paint on threads
    // of their own, each between its own open and close): the same class list
    // and a still living window give the cached handle back.
    HTHEME OpenThemeData(HWND hWnd, LPCWSTR lpszClassList);
    HRESULT CloseThemeData(HTHEME hTheme);
    HRESULT CloseTheme(bool bKeep = false);

    HRESULT DrawThemeBackground(HDC hDC, int nPart, int nState, const RECT& rc, const RECT* pClip = NULL);
    HRESULT DrawThemeBackground(HDC hDC, int nPart, int nState, const RECT* pRect, const RECT* pClip);
    HRESULT DrawThemeText(HDC hDC, int nPart, int nState, LPCWSTR lpszText, int nLength, DWORD dwFlags, DWORD dwFlags2,
                          const RECT& rc);
    HRESULT DrawThemeText(HDC hDC, int nPart, int nState, LPCSTR lpszText, int nLength, DWORD dwFlags, DWORD dwFlags2,
                          const RECT& rc);
    HRESULT GetThemePartSize(HDC hDC, int nPart, int nState, const RECT* pRect, int eSize, SIZE* pSize);
    HRESULT GetThemeColor(int nPart, int nState, int nProp, COLORREF* pColor);
    HRESULT GetThemeMetric(HDC hDC, int nPart, int nState, int nProp, int* pValue);
    BOOL IsThemeActive();
    DWORD GetThemeAppProperties();
    BOOL IsAppThemed();
    HRESULT GetCurrentThemeName(LPWSTR pFile, int cchFile, LPWSTR pColor, int cchColor, LPWSTR pSize, int cchSize);
    bool IsControlsThemingActive(bool bRequireComCtl6 = true);

    // Entry points by name, in their fixed order; null when missing.
    enum
    {
        ENTRY_COUNT = 50
    };
    static LPCSTR GetEntryName(int nIndex);
    FARPROC GetEntry(int nIndex) const { return (nIndex >= 0 && nIndex < ENTRY_COUNT) ? m_arrEntries[nIndex] : NULL; }

    // Replaces an entry point (tests use it to count the system calls).
    void SetEntry(int nIndex, FARPROC pfn)
    {
        if (nIndex >= 0 && nIndex < ENTRY_COUNT)
            m_arrEntries[nIndex] = pfn;
    }
    enum e_entry_t
    {
        ENTRY_OpenThemeData = 0,
        ENTRY_CloseThemeData = 2,
        ENTRY_DrawThemeBackground = 3,
        ENTRY_DrawThemeText = 4,
        ENTRY_GetThemePartSize = 8,
        ENTRY_GetThemeColor = 17,
        ENTRY_GetThemeMetric = 18,
        ENTRY_GetThemeInt = 21,
        ENTRY_IsThemeActive = 38,
        ENTRY_IsAppThemed = 39,
        ENTRY_GetThemeAppProperties = 43,
        ENTRY_GetCurrentThemeName = 45
    };

    // The handle a thread has open, with the window and class list it was
    // opened for.
    struct OpenTheme_t
    {
        HTHEME hTheme = NULL;
        HWND hWnd = NULL;
        // Closes the handle when the thread ends with it open.
        HRESULT(WINAPI* pfnClose)(HTHEME) = NULL;
        WCHAR szClassList[261] = {};
    };

private:
    OpenTheme_t& Open() const;
    HMODULE m_hModule;
    BYTE m_nFlags;
    DWORD m_dwComCtlVersion;
    FARPROC m_arrEntries[ENTRY_COUNT];
    CExtUxTheme(const CExtUxTheme&) = delete;
    void operator=(const CExtUxTheme&) = delete;
};

class CExtDWM
{
public:
    explicit CExtDWM(LPCTSTR lpszLibrary = NULL);
    virtual ~CExtDWM();
    bool IsLibraryLoaded() const { return m_hModule != NULL; }

    BOOL DwmDefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult);
    HRESULT DwmExtendFrameIntoClientArea(HWND hWnd, const void* pMargins);
    HRESULT DwmIsCompositionEnabled(BOOL* pfEnabled);
    HRESULT DwmSetWindowAttribute(HWND hWnd, DWORD dwAttribute, LPCVOID pvAttribute, DWORD cbAttribute);

    // Composition on? Under Wine always no; tests may force the answer
    // (-1: ask the system, 0: no, 1: yes).
    bool IsCompositionEnabled();
    void ForceCompositionAnswer(int nAnswer) { m_nForced = nAnswer; }

    enum
    {
        ENTRY_COUNT = 17
    };
    static LPCSTR GetEntryName(int nIndex);
    FARPROC GetEntry(int nIndex) const { return (nIndex >= 0 && nIndex < ENTRY_COUNT) ? m_arrEntries[nIndex] : NULL; }

private:
    HMODULE m_hModule;
    BYTE m_nFlags;
    FARPROC m_arrEntries[ENTRY_COUNT];
    int m_nForced;
    CExtDWM(const CExtDWM&) = delete;
    void operator=(const CExtDWM&) = delete;
};
