// The branding library as the tray companion uses it: the language of its
// own version resource and the side bitmap of the tray menu.
#pragma once

#include "base/LogoDLL.h"

class CTrayLogoDLL : public CLogoDLL
{
public:
    explicit CTrayLogoDLL(LPCSTR pszFileName = "VELKLogo.dll") : CLogoDLL(pszFileName) {}

    // Loads the library and tells it German (0) when the program's version
    // translation is 0x040704B0, else English (1).
    BOOL Load() override;
    // The library's bitmap (it stays the library's), or NULL.
    Gdiplus::Bitmap* GetTrayBitmap() const;
    // Rows at the bottom of that bitmap that form its fixed lower part; 0 without.
    int GetTrayBitmapCuttingHeight() const;
};
