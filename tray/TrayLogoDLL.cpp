// Branding calls of the tray companion.
#include "tray/TrayLogoDLL.h"

#include "base/VersionInfo.h"

BOOL CTrayLogoDLL::Load()
{
    BOOL bResult = CDynamicDLL::Load();
    if (bResult) {
        char szProgramm[MAX_PATH];
        DWORD n = ::GetModuleFileNameA(NULL, szProgramm, MAX_PATH - 1);
        DWORD dwTranslation = 0;
        // A return of 259 (MAX_PATH - 1) means the path was cut to the buffer, so it is rejected
        // like 0; the translation then stays 0 and English is set.
        if (n > 0 && n < MAX_PATH - 1) {
            CVersionInfo info(szProgramm);
            dwTranslation = info.m_dwTranslation;
        }
        SetLanguage(dwTranslation == 0x040704B0 ? 0 : 1);
    }
    return bResult;
}

Gdiplus::Bitmap* CTrayLogoDLL::GetTrayBitmap() const
{
    typedef Gdiplus::Bitmap*(__cdecl * PFN)();
    PFN pfn = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(GetExport("GetTrayBitmap")));
    // A missing export gives NULL, so the caller must check before using the bitmap.
    return pfn != NULL ? pfn() : NULL;
}

int CTrayLogoDLL::GetTrayBitmapCuttingHeight() const
{
    typedef int(__cdecl * PFN)();
    PFN pfn = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(GetExport("GetTrayBitmapCuttingHeight")));
    // With 0 the menu's side strip repeats the bitmap's last row.
    return pfn != NULL ? pfn() : 0;
}
