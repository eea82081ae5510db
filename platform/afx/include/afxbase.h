// Base definitions of the application framework: Windows headers, calling
// conventions, diagnostics and the resource module.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
#include <tchar.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <stdio.h>
#include <new>
#include <algorithm>

using std::max;
using std::min;

#define AFXAPI
#define AFX_CDECL __cdecl
#define AFX_INLINE inline
#define AFX_DATA
#define AFX_CORE_DATA
#define AFX_NOVTABLE
#define afx_msg
#define AFX_STATIC static
#define AFX_STATIC_DATA static

#ifndef UNUSED
#define UNUSED(x) (void)(x)
#endif
#define UNUSED_ALWAYS(x) (void)(x)

// Diagnostics. A failed assertion is reported to the installed handler (tests
// turn it into a failure); by default it goes to the debugger output and stderr.
typedef void (*AFX_ASSERT_HANDLER)(const char* file, int line, const char* expr);
AFX_ASSERT_HANDLER AfxSetAssertHandler(AFX_ASSERT_HANDLER handler);
BOOL AFXAPI AfxAssertFailedLine(const char* file, int line, const char* expr);
void AFX_CDECL AfxTrace(LPCTSTR format, ...);

#ifdef _DEBUG
#define ASSERT(f) ((void)((f) || (AfxAssertFailedLine(__FILE__, __LINE__, #f), 0)))
#define VERIFY(f) ASSERT(f)
#define DEBUG_ONLY(f) (f)
#define TRACE ::AfxTrace
#define TRACE0(s) ::AfxTrace(_T("%s"), _T(s))
#define TRACE1(s, a) ::AfxTrace(_T(s), a)
#define TRACE2(s, a, b) ::AfxTrace(_T(s), a, b)
#define TRACE3(s, a, b, c) ::AfxTrace(_T(s), a, b, c)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define DEBUG_ONLY(f) ((void)0)
#define TRACE(...) ((void)0)
#define TRACE0(s) ((void)0)
#define TRACE1(s, a) ((void)0)
#define TRACE2(s, a, b) ((void)0)
#define TRACE3(s, a, b, c) ((void)0)
#endif
#define ENSURE(f)                                                                                                      \
    do {                                                                                                               \
        if (!(f))                                                                                                      \
            AfxThrowInvalidArgException();                                                                             \
    } while (0)
#define ENSURE_ARG(f) ENSURE(f)

BOOL AFXAPI AfxIsValidAddress(const void* p, UINT_PTR nBytes, BOOL bReadWrite = TRUE);
BOOL AFXAPI AfxIsValidString(LPCSTR psz, int nLength = -1);
BOOL AFXAPI AfxIsValidString(LPCWSTR psz, int nLength = -1);

// Module of the program and of its resources.
HINSTANCE AFXAPI AfxGetInstanceHandle();
void AFXAPI AfxSetInstanceHandle(HINSTANCE hInst);
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInst);
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

// Thrown by ENSURE; defined with the exception classes.
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
