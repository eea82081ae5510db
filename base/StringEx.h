// CStringEx: the program's string type. A CString with constructors for the
// program's two ways of making a text (resource string number, printf-style
// format), a cached wide copy for wide-character interfaces and shortening of
// a text to a pixel width.
#pragma once

#include <afx.h>
#include <oleauto.h>

class CWnd;

class CStringEx : public CString
{
public:
    CStringEx();
    // The string resource nID of the program's resource module; empty when
    // there is no such string.
    explicit CStringEx(UINT nID);
    // bFormat TRUE: pszFormat formatted with the following arguments (printf
    // rules); FALSE: pszFormat taken literally and no argument read.
    CStringEx(BOOL bFormat, LPCSTR pszFormat, ...);
    CStringEx(LPCSTR psz);
    CStringEx(LPCWSTR psz);
    CStringEx(const CString& str);
    // The copy starts without a cached wide copy.
    CStringEx(const CStringEx& str);
    virtual ~CStringEx();

    // Copies the text only; the target keeps (and later frees) its own cache.
    CStringEx& operator=(const CStringEx& str);
    using CString::operator=;

    // The current text as a new BSTR (ANSI code page). The previously cached
    // BSTR is freed; the result belongs to this object and stays valid until
    // the next call or the destruction.
    BSTR GetBSTR();

    // Shortens the text in place to fit nMaxWidth pixels in the window's font,
    // ending it with "..." (never longer than before).
    void FitToWidth(CWnd* pWnd, int nMaxWidth);

private:
    BSTR m_bstrCache;
};
