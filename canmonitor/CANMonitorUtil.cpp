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
