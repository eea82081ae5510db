/*
 * Builds the program's text object on an ANSI CString and converts it to and from wide characters
 * through the system's ANSI code page. Each constructor starts m_bstrCache at NULL; GetBSTR
 * replaces it and the destructor frees what is left, so an object owns at most one BSTR.
 * FitToWidth works on the text alone, so a BSTR handed out earlier keeps the longer text until
 * GetBSTR is called again.
 */
#include "base/StringEx.h"

#include <afxwin.h>
#include <afxgdiscope.h>

CStringEx::CStringEx() : m_bstrCache(NULL)
{}

CStringEx::CStringEx(UINT nID) : m_bstrCache(NULL)
{
    if (!LoadString(nID))
        Empty();
}

CStringEx::CStringEx(BOOL bFormat, LPCSTR pszFormat, ...) : m_bstrCache(NULL)
{
    ASSERT(pszFormat != NULL);
    if (pszFormat == NULL)
        return;
    if (bFormat) {
        va_list args;
        va_start(args, pszFormat);
        FormatV(pszFormat, args);
        va_end(args);
    } else {
        // Taken literally, a text such as "50%d" keeps its percent sign and no argument is looked
        // for.
        CString::operator=(pszFormat);
    }
}

CStringEx::CStringEx(LPCSTR psz) : CString(psz), m_bstrCache(NULL)
{}

CStringEx::CStringEx(LPCWSTR psz) : m_bstrCache(NULL)
{
    if (psz == NULL || *psz == 0)
        return;
    // With length -1 the count includes the terminating zero: "Ab" gives 3. A result of 1 is an
    // empty text and 0 a failed conversion; both leave the string empty.
    int nLen = WideCharToMultiByte(CP_ACP, 0, psz, -1, NULL, 0, NULL, NULL);
    if (nLen <= 1)
        return;
    LPSTR pBuf = GetBuffer(nLen);
    WideCharToMultiByte(CP_ACP, 0, psz, -1, pBuf, nLen, NULL, NULL);
    ReleaseBuffer(nLen - 1);
}

CStringEx::CStringEx(const CString& str) : CString(str), m_bstrCache(NULL)
{}

CStringEx::CStringEx(const CStringEx& str) : CString(str), m_bstrCache(NULL)
{}

CStringEx::~CStringEx()
{
    if (m_bstrCache != NULL)
        SysFreeString(m_bstrCache);
}

CStringEx& CStringEx::operator=(const CStringEx& str)
{
    // The cache pointer stays out of the copy, otherwise two destructors would free the same BSTR.
    CString::operator=(static_cast<const CString&>(str));
    return *this;
}

BSTR CStringEx::GetBSTR()
{
    int nLen = GetLength();
    int nWide = nLen > 0 ? MultiByteToWideChar(CP_ACP, 0, GetString(), nLen, NULL, 0) : 0;
    // Reserves nWide characters plus one for the zero written below. An empty text gives an
    // allocated BSTR of length 0, not NULL.
    BSTR bstr = SysAllocStringLen(NULL, static_cast<UINT>(nWide));
    if (bstr == NULL)
        AfxThrowMemoryException();
    if (nWide > 0)
        MultiByteToWideChar(CP_ACP, 0, GetString(), nLen, bstr, nWide);
    bstr[nWide] = 0;
    // The old BSTR goes only after the new one exists, so an exception above leaves the cache
    // valid.
    if (m_bstrCache != NULL)
        SysFreeString(m_bstrCache);
    m_bstrCache = bstr;
    return bstr;
}

void CStringEx::FitToWidth(CWnd* pWnd, int nMaxWidth)
{
    HWND hWnd = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
    if (hWnd == NULL)
        return;
    if (nMaxWidth < 0)
        nMaxWidth = 0;
    CScopedWindowDC dc(hWnd, ::GetDC(hWnd));
    HDC hDC = dc.Get();
    if (hDC == NULL)
        return;
    CScopedSelect font(hDC, reinterpret_cast<HFONT>(::SendMessage(hWnd, WM_GETFONT, 0, 0)));

    const int nOldLength = GetLength();
    int nFit = 0;
    SIZE size = {0, 0};
    // nFit counts the characters that fit without dots, while size covers the whole text; a text
    // that already fits is left alone.
    if (::GetTextExtentExPointA(hDC, GetString(), nOldLength, nMaxWidth, &nFit, NULL, &size) && size.cx > nMaxWidth) {
        // Keep at least one character before the dots.
        int k = nFit > 0 ? std::min(nFit, nOldLength) : 1;
        CString strCandidate;
        bool bMeasured = true;
        for (;;) {
            strCandidate = Left(k) + "...";
            SIZE sizeCandidate = {0, 0};
            if (!::GetTextExtentPoint32A(hDC, strCandidate.GetString(), strCandidate.GetLength(), &sizeCandidate)) {
                bMeasured = false;
                break;
            }
            // With 8-pixel characters and 80 pixels, k starts at 10 (104 pixels with the dots) and
            // stops at 7. At k = 1 the loop ends even if the result is still too wide.
            if (sizeCandidate.cx <= nMaxWidth || k <= 1)
                break;
            --k;
        }
        if (bMeasured) {
            // "Hi" becomes "H..." and is cut back to "H.".
            if (strCandidate.GetLength() > nOldLength)
                strCandidate = strCandidate.Left(nOldLength);
            CString::operator=(strCandidate);
        }
    }
}
