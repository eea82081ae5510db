/*
 * Holds the CAN monitor's shared helpers: identifier limits, digit counts, settings in the
 * application profile, list icons and the list font. The profile functions ask AfxGetApp on each
 * call and keep nothing themselves, so they also work without an application object. ReadListFont
 * yields a description a caller can build a font from, and ChooseListFont later replaces such a
 * font in place.
 */
#include <afx.h>
#include "canmonitor/CANMonitorUtil.h"
#include "model/MessObjekt.h"
#include <afxwin.h>
#include <afxcmn.h>
#include <commdlg.h>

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
    // Base 0 would divide by zero and base 1 would never shrink the value, so both are answered
    // before the loop.
    if (nBase < 2)
        return 1;
    UINT n = 1;
    // 0x7FF in base 16 goes 2047, 127, 7 and gives 3 digits; 0 skips the loop and gives 1.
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

void canmon::ReadListFont(LPCTSTR lpszEntry, LOGFONTA& lf)
{
    // The defaults are complete before the profile is read, so a missing or too short stored value
    // leaves them untouched.
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = -13;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    strcpy(lf.lfFaceName, "Courier New");
    CWinApp* pApp = AfxGetApp();
    BYTE* pData = NULL;
    UINT nBytes = 0;
    if (pApp != NULL && pApp->GetProfileBinary("CANMonitor", lpszEntry, &pData, &nBytes) && nBytes >= sizeof(lf))
        memcpy(&lf, pData, sizeof(lf));
    // GetProfileBinary allocates the buffer and leaves freeing it to the caller; after a failed
    // read the pointer may still be NULL, which delete[] accepts.
    delete[] pData;
}

void canmon::AddIcon(CImageList& images, UINT nIcon)
{
    HICON hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIcon), IMAGE_ICON, 16, 16, 0);
    // A missing icon adds no placeholder, so icons added after it get an index one lower.
    if (hIcon == NULL)
        return;
    images.Add(hIcon);
    ::DestroyIcon(hIcon);
}

BOOL canmon::ChooseListFont(CWnd* pOwner, CFont& font)
{
    LOGFONTA lf = {};
    if (font.GetSafeHandle() != NULL)
        font.GetLogFont(&lf);
    CHOOSEFONTA cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = pOwner != NULL ? pOwner->GetSafeHwnd() : NULL;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_TTONLY | CF_INITTOLOGFONTSTRUCT;
    if (!::ChooseFontA(&cf))
        return FALSE;
    // The new font is created before the old one is deleted, so a failure still leaves the
    // caller's font usable.
    CFont fontNew;
    if (!fontNew.CreateFontIndirect(&lf))
        return FALSE;
    font.DeleteObject();
    // Detach hands over the handle; otherwise the destructor of fontNew would delete the font just
    // given to the caller.
    font.Attach(fontNew.Detach());
    return TRUE;
}
