/*
 * Gives access to the Windows theme and desktop composition libraries without linking to them:
 * each wrapper loads its DLL at run time and looks up the functions by name into a table. The
 * methods cast a table entry to its real signature and call it, or return a harmless default when
 * it is absent. Theme drawing has a required order: OpenThemeData stores a handle for the calling
 * thread, the drawing and query methods use that handle, and CloseTheme releases it. The
 * composition wrapper holds no handle, so its calls can come in any order.
 */
#include "toolkit/paint/ExtUxTheme.h"

#include <shlwapi.h>
#include <afxtempl.h>

#include "toolkit/core/ExtThreadState.h"

// A name's position is its index in m_arrEntries, and the ENTRY_ constants must follow the same
// order. A name out of place would make a method call a different function through the wrong
// signature.
static const char* const g_arrUxEntries[CExtUxTheme::ENTRY_COUNT] = {"OpenThemeData",
                                                                     "OpenThemeDataEx",
                                                                     "CloseThemeData",
                                                                     "DrawThemeBackground",
                                                                     "DrawThemeText",
                                                                     "DrawThemeTextEx",
                                                                     "GetThemeBackgroundContentRect",
                                                                     "GetThemeBackgroundExtent",
                                                                     "GetThemePartSize",
                                                                     "GetThemeTextExtent",
                                                                     "GetThemeTextMetrics",
                                                                     "GetThemeBackgroundRegion",
                                                                     "HitTestThemeBackground",
                                                                     "DrawThemeEdge",
                                                                     "DrawThemeIcon",
                                                                     "IsThemePartDefined",
                                                                     "IsThemeBackgroundPartiallyTransparent",
                                                                     "GetThemeColor",
                                                                     "GetThemeMetric",
                                                                     "GetThemeString",
                                                                     "GetThemeBool",
                                                                     "GetThemeInt",
                                                                     "GetThemeEnumValue",
                                                                     "GetThemePosition",
                                                                     "GetThemeFont",
                                                                     "GetThemeRect",
                                                                     "GetThemeMargins",
                                                                     "GetThemeIntList",
                                                                     "GetThemePropertyOrigin",
                                                                     "SetWindowTheme",
                                                                     "GetThemeFilename",
                                                                     "GetThemeSysColor",
                                                                     "GetThemeSysColorBrush",
                                                                     "GetThemeSysBool",
                                                                     "GetThemeSysSize",
                                                                     "GetThemeSysFont",
                                                                     "GetThemeSysString",
                                                                     "GetThemeSysInt",
                                                                     "IsThemeActive",
                                                                     "IsAppThemed",
                                                                     "GetWindowTheme",
                                                                     "EnableThemeDialogTexture",
                                                                     "IsThemeDialogTextureEnabled",
                                                                     "GetThemeAppProperties",
                                                                     "SetThemeAppProperties",
                                                                     "GetCurrentThemeName",
                                                                     "GetThemeDocumentationProperty",
                                                                     "DrawThemeParentBackground",
                                                                     "EnableTheming",
                                                                     "DrawThemeBackgroundEx"};

// The methods of CExtDWM use plain numbers into this table: 0, 4, 8 and 14. Inserting or removing
// a name before one of those positions means changing the numbers too.
static const char* const g_arrDwmEntries[CExtDWM::ENTRY_COUNT] = {"DwmDefWindowProc",
                                                                  "DwmEnableBlurBehindWindow",
                                                                  "DwmEnableComposition",
                                                                  "DwmEnableMMCSS",
                                                                  "DwmExtendFrameIntoClientArea",
                                                                  "DwmGetColorizationColor",
                                                                  "DwmGetCompositionTimingInfo",
                                                                  "DwmGetWindowAttribute",
                                                                  "DwmIsCompositionEnabled",
                                                                  "DwmModifyPreviousDxFrameDuration",
                                                                  "DwmQueryThumbnailSourceSize",
                                                                  "DwmRegisterThumbnail",
                                                                  "DwmSetDxFrameDuration",
                                                                  "DwmSetPresentParameters",
                                                                  "DwmSetWindowAttribute",
                                                                  "DwmUnregisterThumbnail",
                                                                  "DwmUpdateThumbnailProperties"};

// These signatures must match the DLL's functions exactly, calling convention included. The casts
// go through void (*)(), so the compiler cannot report a mismatch.
typedef HTHEME(WINAPI* PFN_OpenThemeData)(HWND, LPCWSTR);
typedef HRESULT(WINAPI* PFN_CloseThemeData)(HTHEME);
typedef HRESULT(WINAPI* PFN_DrawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*);
typedef HRESULT(WINAPI* PFN_DrawThemeText)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
typedef HRESULT(WINAPI* PFN_GetThemePartSize)(HTHEME, HDC, int, int, const RECT*, int, SIZE*);
typedef HRESULT(WINAPI* PFN_GetThemeColor)(HTHEME, int, int, int, COLORREF*);
typedef HRESULT(WINAPI* PFN_GetThemeMetric)(HTHEME, HDC, int, int, int, int*);
typedef BOOL(WINAPI* PFN_BoolVoid)();
typedef DWORD(WINAPI* PFN_DwordVoid)();
typedef HRESULT(WINAPI* PFN_GetCurrentThemeName)(LPWSTR, int, LPWSTR, int, LPWSTR, int);

// GetModuleHandle does not add a reference to a module that is already loaded, while LoadLibrary
// does. Bit 1 of nFlags records the second case, so that the destructors free just the reference
// taken here.
static HMODULE LoadOrTake(LPCTSTR lpszName, BYTE& nFlags)
{
    HMODULE h = ::GetModuleHandle(lpszName);
    if (h == NULL) {
        h = ::LoadLibrary(lpszName);
        if (h != NULL)
            nFlags |= 1;
    }
    return h;
}

// An index out of range gives NULL. The returned text is static and must not be freed.
LPCSTR CExtUxTheme::GetEntryName(int nIndex)
{
    return (nIndex >= 0 && nIndex < ENTRY_COUNT) ? g_arrUxEntries[nIndex] : NULL;
}

namespace {
typedef CMap<const CExtUxTheme*, const CExtUxTheme*, CExtUxTheme::OpenTheme_t*, CExtUxTheme::OpenTheme_t*> OpenThemeMap;
// Owns its records; freed with the thread's other toolkit objects, when a
// handle the thread kept open is closed too (a wrapper outlives the UI threads
// that paint with it: the program's one is the theme owner's).
struct OpenThemes : OpenThemeMap
{
    ~OpenThemes()
    {
        for (POSITION pos = GetStartPosition(); pos != NULL;) {
            const CExtUxTheme* pOwner = NULL;
            CExtUxTheme::OpenTheme_t* pOpen = NULL;
            GetNextAssoc(pos, pOwner, pOpen);
            // The close function comes from the record itself and pOwner is not touched, because
            // the wrapper may no longer exist when a thread's objects are freed.
            if (pOpen->hTheme != NULL && pOpen->pfnClose != NULL)
                pOpen->pfnClose(pOpen->hTheme);
            delete pOpen;
        }
    }
};
// Each thread runs this initialiser for itself, so it gets a map of its own and no lock is needed.
thread_local OpenThemes& t_openThemes = ExtThreadObject(new OpenThemes);
} // namespace

// The open handle, its class list and window are kept per thread, not as
// members: the program's one wrapper serves the main thread, the output
// window's and both CAN monitors' UI threads, which paint at the same time;
// one shared handle would be closed or replaced by one thread while another
// draws with it.
CExtUxTheme::OpenTheme_t& CExtUxTheme::Open() const
{
    // CMap's operator[] adds a missing key, and the reference to its pointer lets the new record
    // be stored in place. Records live on the heap, so a reference returned from here stays valid
    // when the map grows.
    OpenTheme_t*& pOpen = t_openThemes[this];
    if (pOpen == NULL)
        pOpen = new OpenTheme_t;
    return *pOpen;
}

// A NULL library name selects the system's theme DLL. If it cannot be loaded, or lacks a function,
// the entries concerned stay NULL and the methods return their defaults; construction itself does
// not report a failure.
CExtUxTheme::CExtUxTheme(LPCTSTR lpszLibrary) : m_hModule(NULL), m_nFlags(0), m_dwComCtlVersion(0)
{
    memset(m_arrEntries, 0, sizeof(m_arrEntries));
    m_hModule = LoadOrTake(lpszLibrary != NULL ? lpszLibrary : _T("UxTheme.dll"), m_nFlags);
    if (m_hModule != NULL) {
        for (int i = 0; i < ENTRY_COUNT; ++i)
            m_arrEntries[i] = ::GetProcAddress(m_hModule, g_arrUxEntries[i]);
    }
    // The library is loaded just long enough to ask for its version. If any step fails the version
    // stays 0, which IsControlsThemingActive treats as older than 6.
    HMODULE hComCtl = ::LoadLibrary(_T("COMCTL32.DLL"));
    if (hComCtl != NULL) {
        typedef HRESULT(CALLBACK * PFN_DllGetVersion)(DLLVERSIONINFO*);
        PFN_DllGetVersion pfn = (PFN_DllGetVersion)(void (*)())::GetProcAddress(hComCtl, "DllGetVersion");
        if (pfn != NULL) {
            DLLVERSIONINFO dvi;
            memset(&dvi, 0, sizeof(dvi));
            dvi.cbSize = sizeof(dvi);
            // The major version goes into the high word and the minor into the low one: 5.82
            // becomes 0x00050052, and shifting right by 16 gives back 5.
            if (SUCCEEDED(pfn(&dvi)))
                m_dwComCtlVersion = (dvi.dwMajorVersion << 16) | (dvi.dwMinorVersion & 0xFFFF);
        }
        ::FreeLibrary(hComCtl);
    }
}

// The handle is closed while the DLL is still loaded, since the close function lives inside it.
// CloseTheme creates a record if this thread had none, so the lookup comes after it. Records that
// other threads hold for this wrapper are in their own maps and are not reached from here.
CExtUxTheme::~CExtUxTheme()
{
    CloseTheme(false);
    OpenTheme_t* pOpen = NULL;
    if (t_openThemes.Lookup(this, pOpen)) {
        t_openThemes.RemoveKey(this);
        delete pOpen;
    }
    if (m_hModule != NULL && (m_nFlags & 1) != 0)
        ::FreeLibrary(m_hModule);
}

// Returns the thread's cached handle when window and class list are the same as last time,
// otherwise closes it and opens a new one. The handle stays owned by the cache: release it with
// CloseTheme, since CloseThemeData would leave the closed handle in the record. Opening another
// class on the same thread makes an earlier returned handle invalid.
HTHEME CExtUxTheme::OpenThemeData(HWND hWnd, LPCWSTR lpszClassList)
{
    PFN_OpenThemeData pfn = (PFN_OpenThemeData)(void (*)())m_arrEntries[ENTRY_OpenThemeData];
    if (pfn == NULL)
        return NULL;
    // Room for 260 characters and the terminator; a longer list is cut off.
    WCHAR szList[261];
    memset(szList, 0, sizeof(szList));
    if (lpszClassList != NULL)
        lstrcpynW(szList, lpszClassList, 261);
    // Without a class list, the window's own class name is used, so a standard button opens the
    // theme class "Button".
    if (szList[0] == 0 && hWnd != NULL) {
        char szClass[261] = "";
        ::GetClassNameA(hWnd, szClass, 260);
        ::MultiByteToWideChar(CP_THREAD_ACP, 0, szClass, -1, szList, 261);
    }
    int nLen = lstrlenW(szList);
    // The comparison ignores case. IsWindow fails for NULL, so a handle opened without a window is
    // not reused but opened again on each call.
    OpenTheme_t& open = Open();
    // The whole cached list must match: one that merely begins with the
    // requested list ("MENU" of "MENUBAND") is another class.
    if (open.hTheme != NULL && hWnd == open.hWnd && ::IsWindow(open.hWnd)
        && _wcsnicmp(szList, open.szClassList, (size_t)nLen) == 0 && open.szClassList[nLen] == 0)
        return open.hTheme;
    // The old handle is released before the new one is requested. If the request fails, the record
    // stays empty rather than pointing to the former class.
    CloseTheme(false);
    HTHEME hTheme = pfn(hWnd, szList);
    open.hTheme = NULL;
    open.szClassList[0] = 0;
    open.hWnd = NULL;
    if (hTheme != NULL) {
        open.hTheme = hTheme;
        lstrcpynW(open.szClassList, szList, 261);
        open.hWnd = hWnd;
        // Stored so that the cleanup at the end of the thread can close the handle without the
        // wrapper.
        open.pfnClose = (HRESULT(WINAPI*)(HTHEME))(void (*)())m_arrEntries[ENTRY_CloseThemeData];
    }
    return hTheme;
}

// Closes exactly the handle it is given and does not update the thread's record; CloseTheme does
// both. A NULL handle, a missing function and an exception during the call all give 1.
HRESULT CExtUxTheme::CloseThemeData(HTHEME hTheme)
{
    PFN_CloseThemeData pfn = (PFN_CloseThemeData)(void (*)())m_arrEntries[ENTRY_CloseThemeData];
    // Also closed when its window is gone: the handle belongs to the theme
    // service, and skipping it would leak one for every themed window
    // destroyed (each popup menu).
    if (hTheme == NULL || pfn == NULL)
        return 1;
    try {
        return pfn(hTheme);
    } catch (...) {
        return 1;
    }
}

// With bKeep set the handle stays open for the next OpenThemeData. Having nothing to close counts
// as success.
HRESULT CExtUxTheme::CloseTheme(bool bKeep)
{
    OpenTheme_t& open = Open();
    if (open.hTheme == NULL || bKeep)
        return 0;
    HRESULT hr = CloseThemeData(open.hTheme);
    // The record is cleared whatever the close call returned, so the same handle is not closed
    // twice.
    open.hTheme = NULL;
    open.szClassList[0] = 0;
    open.hWnd = NULL;
    return hr;
}

// OpenThemeData must have succeeded on this same thread first, because the handle is not a
// parameter. A missing function gives 1, which is S_FALSE and passes the SUCCEEDED test; a caller
// that must know whether anything was drawn has to compare with S_OK.
HRESULT CExtUxTheme::DrawThemeBackground(HDC hDC, int nPart, int nState, const RECT& rc, const RECT* pClip)
{
    PFN_DrawThemeBackground pfn = (PFN_DrawThemeBackground)(void (*)())m_arrEntries[ENTRY_DrawThemeBackground];
    HTHEME hTheme = GetOpenHandle();
    if (pfn == NULL)
        return 1;
    return pfn(hTheme, hDC, nPart, nState, &rc, pClip);
}

HRESULT CExtUxTheme::DrawThemeBackground(HDC hDC, int nPart, int nState, const RECT* pRect, const RECT* pClip)
{
    RECT rc = {0, 0, 0, 0}, rcClip = {0, 0, 0, 0};
    // The overload called below takes a reference, so a NULL pRect is replaced by an empty
    // rectangle.
    if (pRect != NULL)
        rc = *pRect;
    if (pClip != NULL)
        rcClip = *pClip;
    return DrawThemeBackground(hDC, nPart, nState, rc, &rcClip);
}

// nLength counts characters, and -1 stands for text that ends with a zero.
HRESULT CExtUxTheme::DrawThemeText(HDC hDC, int nPart, int nState, LPCWSTR lpszText, int nLength, DWORD dwFlags,
                                   DWORD dwFlags2, const RECT& rc)
{
    PFN_DrawThemeText pfn = (PFN_DrawThemeText)(void (*)())m_arrEntries[ENTRY_DrawThemeText];
    HTHEME hTheme = GetOpenHandle();
    if (pfn == NULL)
        return 1;
    return pfn(hTheme, hDC, nPart, nState, lpszText, nLength, dwFlags, dwFlags2, &rc);
}

// Converts the text with the thread's code page and passes it to the wide version. NULL text gives
// 1 without drawing.
HRESULT CExtUxTheme::DrawThemeText(HDC hDC, int nPart, int nState, LPCSTR lpszText, int nLength, DWORD dwFlags,
                                   DWORD dwFlags2, const RECT& rc)
{
    if (lpszText == NULL)
        return 1;
    int nIn = nLength < 0 ? (int)strlen(lpszText) : nLength;
    CArray<WCHAR, WCHAR> buf;
    // A byte yields at most one wide character, so nIn + 1 elements are enough for the text and
    // its terminator.
    buf.SetSize(nIn + 1);
    int nOut = ::MultiByteToWideChar(CP_THREAD_ACP, 0, lpszText, nIn, buf.GetData(), nIn + 1);
    // With an explicit length, MultiByteToWideChar adds no terminator. For "OK" nIn is 2, the
    // buffer holds 3, nOut is 2 and the zero goes to index 2. A failed conversion returns 0 and
    // leads to empty text.
    buf[nOut] = 0;
    return DrawThemeText(hDC, nPart, nState, buf.GetData(), nOut, dwFlags, dwFlags2, rc);
}

// eSize carries a THEMESIZE value as a plain int. *pSize is not written when the function is
// missing, so callers should set it beforehand.
HRESULT CExtUxTheme::GetThemePartSize(HDC hDC, int nPart, int nState, const RECT* pRect, int eSize, SIZE* pSize)
{
    PFN_GetThemePartSize pfn = (PFN_GetThemePartSize)(void (*)())m_arrEntries[ENTRY_GetThemePartSize];
    HTHEME hTheme = GetOpenHandle();
    if (pfn == NULL)
        return 1;
    return pfn(hTheme, hDC, nPart, nState, pRect, eSize, pSize);
}

// When the function is missing, *pColor keeps the caller's value, which can therefore serve as the
// default colour.
HRESULT CExtUxTheme::GetThemeColor(int nPart, int nState, int nProp, COLORREF* pColor)
{
    PFN_GetThemeColor pfn = (PFN_GetThemeColor)(void (*)())m_arrEntries[ENTRY_GetThemeColor];
    HTHEME hTheme = GetOpenHandle();
    if (pfn == NULL)
        return 1;
    return pfn(hTheme, nPart, nState, nProp, pColor);
}

HRESULT CExtUxTheme::GetThemeMetric(HDC hDC, int nPart, int nState, int nProp, int* pValue)
{
    PFN_GetThemeMetric pfn = (PFN_GetThemeMetric)(void (*)())m_arrEntries[ENTRY_GetThemeMetric];
    HTHEME hTheme = GetOpenHandle();
    if (pfn == NULL)
        return 1;
    return pfn(hTheme, hDC, nPart, nState, nProp, pValue);
}

BOOL CExtUxTheme::IsThemeActive()
{
    PFN_BoolVoid pfn = (PFN_BoolVoid)(void (*)())m_arrEntries[ENTRY_IsThemeActive];
    return pfn != NULL ? pfn() : FALSE;
}

// The default of 0 has no STAP_ flag set, so a missing function reads as theming not allowed.
DWORD CExtUxTheme::GetThemeAppProperties()
{
    PFN_DwordVoid pfn = (PFN_DwordVoid)(void (*)())m_arrEntries[ENTRY_GetThemeAppProperties];
    return pfn != NULL ? pfn() : 0;
}

// An exception from the call is reported as not themed.
BOOL CExtUxTheme::IsAppThemed()
{
    PFN_BoolVoid pfn = (PFN_BoolVoid)(void (*)())m_arrEntries[ENTRY_IsAppThemed];
    if (m_hModule == NULL || pfn == NULL)
        return FALSE;
    try {
        return pfn();
    } catch (...) {
        return FALSE;
    }
}

// The sizes count characters, not bytes. The buffers are left untouched when the function is
// missing, so check the result before reading them.
HRESULT CExtUxTheme::GetCurrentThemeName(LPWSTR pFile, int cchFile, LPWSTR pColor, int cchColor, LPWSTR pSize,
                                         int cchSize)
{
    PFN_GetCurrentThemeName pfn = (PFN_GetCurrentThemeName)(void (*)())m_arrEntries[ENTRY_GetCurrentThemeName];
    if (pfn == NULL)
        return 1;
    return pfn(pFile, cchFile, pColor, cchColor, pSize, cchSize);
}

// Three conditions must hold: a theme is active, this application allows themed controls and, if
// asked for, the common controls are at least version 6. A version of 5.82, or one that could not
// be read, fails the last test.
bool CExtUxTheme::IsControlsThemingActive(bool bRequireComCtl6)
{
    if (m_hModule == NULL || !IsThemeActive())
        return false;
    if ((GetThemeAppProperties() & STAP_ALLOW_CONTROLS) == 0)
        return false;
    if (bRequireComCtl6 && (m_dwComCtlVersion >> 16) < 6)
        return false;
    return true;
}

LPCSTR CExtDWM::GetEntryName(int nIndex)
{
    return (nIndex >= 0 && nIndex < ENTRY_COUNT) ? g_arrDwmEntries[nIndex] : NULL;
}

// m_nForced starts at -1, meaning that IsCompositionEnabled asks the system; 0 or more replaces
// the system's answer.
CExtDWM::CExtDWM(LPCTSTR lpszLibrary) : m_hModule(NULL), m_nFlags(0), m_nForced(-1)
{
    memset(m_arrEntries, 0, sizeof(m_arrEntries));
    m_hModule = LoadOrTake(lpszLibrary != NULL ? lpszLibrary : _T("dwmapi.dll"), m_nFlags);
    if (m_hModule != NULL) {
        for (int i = 0; i < ENTRY_COUNT; ++i)
            m_arrEntries[i] = ::GetProcAddress(m_hModule, g_arrDwmEntries[i]);
    }
}

CExtDWM::~CExtDWM()
{
    if (m_hModule != NULL && (m_nFlags & 1) != 0)
        ::FreeLibrary(m_hModule);
}

// FALSE means the message was not handled, also when the function is missing, so the caller must
// go on with its own processing. In the missing case *plResult is not set.
BOOL CExtDWM::DwmDefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult)
{
    typedef BOOL(WINAPI * PFN)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
    PFN pfn = (PFN)(void (*)())m_arrEntries[0];
    return pfn != NULL ? pfn(hWnd, msg, wParam, lParam, plResult) : FALSE;
}

// pMargins must point to a MARGINS structure; the void pointer means the compiler does not check
// this.
HRESULT CExtDWM::DwmExtendFrameIntoClientArea(HWND hWnd, const void* pMargins)
{
    typedef HRESULT(WINAPI * PFN)(HWND, const void*);
    PFN pfn = (PFN)(void (*)())m_arrEntries[4];
    return pfn != NULL ? pfn(hWnd, pMargins) : 1;
}

HRESULT CExtDWM::DwmIsCompositionEnabled(BOOL* pfEnabled)
{
    typedef HRESULT(WINAPI * PFN)(BOOL*);
    PFN pfn = (PFN)(void (*)())m_arrEntries[8];
    return pfn != NULL ? pfn(pfEnabled) : 1;
}

// cbAttribute must be the size of the type that belongs to dwAttribute.
HRESULT CExtDWM::DwmSetWindowAttribute(HWND hWnd, DWORD dwAttribute, LPCVOID pvAttribute, DWORD cbAttribute)
{
    typedef HRESULT(WINAPI * PFN)(HWND, DWORD, LPCVOID, DWORD);
    PFN pfn = (PFN)(void (*)())m_arrEntries[14];
    return pfn != NULL ? pfn(hWnd, dwAttribute, pvAttribute, cbAttribute) : 1;
}

bool CExtDWM::IsCompositionEnabled()
{
    // The forced value is tested before the library, so it also works where the DLL could not be
    // loaded.
    if (m_nForced >= 0)
        return m_nForced != 0;
    if (m_hModule == NULL)
        return false;
    BOOL bEnabled = FALSE;
    // A missing function returns 1, which is not negative and passes this test. bEnabled must
    // therefore start as FALSE so that the final answer is still false.
    if (DwmIsCompositionEnabled(&bEnabled) < 0)
        return false;
    return bEnabled != FALSE;
}
