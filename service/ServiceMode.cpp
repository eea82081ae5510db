// Service mode marker file.
#include "ServiceMode.h"
#include <afxwin.h>

BOOL PruefeServiceMarker(LPCTSTR pszDatei, LPCTSTR pszZugangscode)
{
    // The whole code must be there: comparing only as many characters as the
    // file holds, less its line end, would let any beginning of the code, even
    // a file of a line end alone, switch the service tools on.
    size_t nCode = strlen(pszZugangscode);
    if (nCode == 0 || nCode > 60)
        return FALSE;
    HANDLE h = ::CreateFileA(pszDatei, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    char buf[64];
    DWORD n = 0;
    BOOL bOk = ::ReadFile(h, buf, sizeof(buf), &n, NULL);
    ::CloseHandle(h);
    if (!bOk || n < nCode || memcmp(buf, pszZugangscode, nCode) != 0)
        return FALSE;
    size_t nRest = n - nCode;
    const char* pRest = buf + nCode;
    return nRest == 0 || (nRest == 2 && pRest[0] == '\r' && pRest[1] == '\n') || (nRest == 1 && pRest[0] == '\n');
}

BOOL IsServiceMode(LPCTSTR pszDatei)
{
    return PruefeServiceMarker(pszDatei, SERVICE_ZUGANGSCODE_STANDARD);
}

static CString MarkerDateiDesProgramms()
{
    CString str;
    if (!str.LoadString(IDS_SERVICE_MARKER_DATEI) || str.IsEmpty())
        str = SERVICE_MARKER_DATEI;
    return str;
}

BOOL IsServiceModeDesProgramms()
{
    return IsServiceMode(MarkerDateiDesProgramms());
}

BOOL IsVerdrahtungstestServiceMode()
{
    return MarkerDateiDesProgramms() == SERVICE_MARKER_DATEI && IsServiceMode(SERVICE_MARKER_DATEI);
}
