// The creatable theme classes of the toolkit.
#include "toolkit/paint/ExtPaintThemeList.h"

#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

// Hands out a fixed table of MFC runtime classes and writes its length to nCount, whose incoming
// value is ignored. The table has no null terminator, so callers must bound their loop by nCount.
const CRuntimeClass* const* ExtPaintGetThemeClasses(int& nCount)
{
    // Static storage keeps the returned pointer valid after the call, and callers must not free
    // it. An index is no offset into the IDS numbers: index 14 is CExtPaintManagerOffice2007_Blue,
    // but 29750 + 14 names OFFICE2010_R1.
    static const CRuntimeClass* const arrClasses[] = {
        RUNTIME_CLASS(CExtPaintManager),
        RUNTIME_CLASS(CExtPaintManagerXP),
        RUNTIME_CLASS(CExtPaintManagerOffice2003),
        RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes),
        RUNTIME_CLASS(CExtPaintManagerStudio2005),
        RUNTIME_CLASS(CExtPaintManagerStudio2008),
        RUNTIME_CLASS(CExtPaintManagerNativeXP),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R1),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_Blue),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_Black),
        RUNTIME_CLASS(CExtPaintManagerOffice2007_Silver),
        RUNTIME_CLASS(CExtPaintManagerOffice2010_R1),
        RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Blue),
        RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Silver),
        RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black),
    };
    // Derived from the array, so a new entry is counted automatically; now 21.
    nCount = (int)(sizeof(arrClasses) / sizeof(arrClasses[0]));
    return arrClasses;
}
