// The GDI objects of this process, for checks that opening and closing a
// window leaves none behind.
#pragma once

#include <windows.h>

namespace afxtest {

// The system's count, or where the system gives none (Wine answers 0) the
// entries in use of the process's GDI handle table: the process environment
// block (x64: at gs:0x60) names it at 0xF8; 65536 entries of 24 bytes, an
// entry in use has a type in byte 14.
inline DWORD GdiObjectCount()
{
    const DWORD n = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    if (n != 0)
        return n;
    const BYTE* pPeb = reinterpret_cast<const BYTE*>(__readgsqword(0x60));
    const BYTE* pTable = *reinterpret_cast<const BYTE* const*>(pPeb + 0xF8);
    if (pTable == nullptr)
        return 0;
    DWORD nUsed = 0;
    for (size_t i = 0; i < 0x10000; i++)
        nUsed += pTable[i * 24 + 14] != 0;
    return nUsed;
}

} // namespace afxtest
