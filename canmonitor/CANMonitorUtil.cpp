#include <afx.h>
#include "canmonitor/CANMonitorUtil.h"
#include "model/MessObjekt.h"
#include <afxwin.h>

namespace canmon {

DWORD GetMaxID(int nIDType)
{
    switch (nIDType) {
    case 0: return 0x7FF;
    case 1: return 0x1FFFFFFF;
    default: return 0;
    }
}

UINT GetDigitCount(DWORD nValue, UINT nBase)
{
    if (nBase < 2)
        return 1;
    UINT n = 1;
    while (nValue >= nBase) {
        nValue /= nBase;
        ++n;
    }
    return n;
}

// Without a local date (e.g. seconds before 1970) the model's date would be
// empty and its time of day a made-up 00:00:00.
CString FormatDatum(const _STRUCT_ZEITSTEMPEL& zeit)
{
    SYSTEMTIME st;
    return ZeitstempelToSystemTime(zeit, st) ? ::FormatDatum(zeit) : CString("-");
}

CString FormatUhrzeit(const _STRUCT_ZEITSTEMPEL& zeit, BOOL bMillisekunden)
{
    SYSTEMTIME st;
    return ZeitstempelToSystemTime(zeit, st) ? ::FormatUhrzeit(zeit, bMillisekunden) : CString("-");
}

// The application's profile; defaults when there is no application object.
int ReadProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? (int)pApp->GetProfileInt(lpszSection, lpszEntry, nDefault) : nDefault;
}

void StoreProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr)
        pApp->WriteProfileInt(lpszSection, lpszEntry, nValue);
}

} // namespace canmon
