/*
 * Holds the module handles and the assertion hook for the whole process, and provides trace output
 * and simple pointer checks. Resource lookups start at the resource handle and fall back to the
 * instance handle, which is fetched on first use unless it was set earlier. A failed assertion
 * goes to the installed handler, or to the debugger and stderr when there is none.
 */
#include <afxbase.h>

namespace {
HINSTANCE g_instance = nullptr;
HINSTANCE g_resources = nullptr;
AFX_ASSERT_HANDLER g_assertHandler = nullptr;
} // namespace

AFX_ASSERT_HANDLER AfxSetAssertHandler(AFX_ASSERT_HANDLER handler)
{
    AFX_ASSERT_HANDLER old = g_assertHandler;
    g_assertHandler = handler;
    return old;
}

BOOL AFXAPI AfxAssertFailedLine(const char* file, int line, const char* expr)
{
    if (g_assertHandler) {
        g_assertHandler(file, line, expr);
        return FALSE;
    }
    char text[512];
    // _snprintf writes no terminator when the text is cut off, so the last byte is kept back and
    // set to zero below.
    _snprintf(text, sizeof(text) - 1, "Assertion failed: %s (%s:%d)\n", expr, file, line);
    text[sizeof(text) - 1] = 0;
    OutputDebugStringA(text);
    fputs(text, stderr);
    return FALSE;
}

void AFX_CDECL AfxTrace(LPCTSTR format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    _vsnprintf(text, sizeof(text) - 1, format, args);
    va_end(args);
    text[sizeof(text) - 1] = 0;
    OutputDebugStringA(text);
}

BOOL AFXAPI AfxIsValidAddress(const void* p, UINT_PTR nBytes, BOOL)
{
    // A null pointer passes only for a range of zero bytes.
    return p != nullptr || nBytes == 0;
}

BOOL AFXAPI AfxIsValidString(LPCSTR psz, int)
{
    return psz != nullptr;
}
BOOL AFXAPI AfxIsValidString(LPCWSTR psz, int)
{
    return psz != nullptr;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    if (!g_instance)
        g_instance = GetModuleHandle(nullptr);
    return g_instance;
}

void AFXAPI AfxSetInstanceHandle(HINSTANCE hInst)
{
    g_instance = hInst;
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    return g_resources ? g_resources : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInst)
{
    g_resources = hInst;
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    HINSTANCE res = AfxGetResourceHandle();
    if (FindResource(res, lpszName, lpszType))
        return res;
    HINSTANCE inst = AfxGetInstanceHandle();
    if (inst != res && FindResource(inst, lpszName, lpszType))
        return inst;
    // When neither module has the resource, the caller still gets a usable handle and its own load
    // call then fails.
    return res;
}
