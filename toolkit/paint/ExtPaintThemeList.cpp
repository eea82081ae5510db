// The creatable theme classes of the toolkit.
#include "toolkit/paint/ExtPaintThemeList.h"

#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"

const CRuntimeClass* const* ExtPaintGetThemeClasses(int& nCount)
{
    static const CRuntimeClass* const arrClasses[] = {
        RUNTIME_CLASS(CExtPaintManager),           RUNTIME_CLASS(CExtPaintManagerXP),
        RUNTIME_CLASS(CExtPaintManagerOffice2003), RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes),
        RUNTIME_CLASS(CExtPaintManagerStudio2005), RUNTIME_CLASS(CExtPaintManagerStudio2008),
        RUNTIME_CLASS(CExtPaintManagerNativeXP),
    };
    nCount = (int)(sizeof(arrClasses) / sizeof(arrClasses[0]));
    return arrClasses;
}
