// A branding library for the tests: some exports of the table, the others
// missing on purpose; it remembers the language it was told.
#include <afx.h>
#include "base/LogoDLL.h"

static int s_nSprache = -1;

static CDynamicArray<CLogoDLL::_ENUM_CANTYP>& Typen()
{
    static CDynamicArray<CLogoDLL::_ENUM_CANTYP> s_daTypen;
    if (s_daTypen.GetSize() == 0) {
        s_daTypen.Add(CANTYP_CANOPEN);
        s_daTypen.Add(CANTYP_J1939);
    }
    return s_daTypen;
}

extern "C" {
__declspec(dllexport) int SetLanguage(int nSprache)
{
    s_nSprache = nSprache;
    return 1;
}
__declspec(dllexport) int TestGetSprache()
{
    return s_nSprache;
}
__declspec(dllexport) int GetDefaultCanTyp()
{
    return CANTYP_J1939;
}
__declspec(dllexport) const CDynamicArray<CLogoDLL::_ENUM_CANTYP>* GetAvailableCanTyps()
{
    return &Typen();
}
__declspec(dllexport) Gdiplus::Color GetSplashScreenColor()
{
    return Gdiplus::Color(0x80, 0x11, 0x22, 0x33);
}
__declspec(dllexport) Gdiplus::RectF GetSplashScreenStatusRect()
{
    return Gdiplus::RectF(1.5f, 2.5f, 300.0f, 20.0f);
}
}

// Returned by value through the caller's storage.
extern "C" __declspec(dllexport) CString GetHerstellerText()
{
    return CString("Testhersteller GmbH");
}

// The library's empty text: its own static empty block.
extern "C" __declspec(dllexport) CString GetEMailAdresse()
{
    return CString();
}

// The reference count of the library's static empty block (-1 while no one
// has written to it).
extern "C" __declspec(dllexport) int TestLeerRefs()
{
    return afxStringNilData.header.nRefs;
}
