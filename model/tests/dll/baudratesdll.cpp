// An additional-baud-rates library for the tests: the data export with two
// entries, or empty when built with VELK_LEER.
#include <afx.h>
#include "base/DynamicArray.h"
#include "model/VELKDocDaten.h"

struct CZusatzBaudraten : public CDynamicArray<_STRUCT_BAUDRATE_ENTRY>
{
    CZusatzBaudraten()
    {
#ifndef VELK_LEER
        Add({"  33,3 kBit/s", 33333, "0102030405060708091011121314151617181920", 0x0011, 100, 200});
        Add({"  83,3 kBit/s", 83333, "2122232425262728293031323334353637383940", 0x0022, 300, 400});
#endif
    }
};

extern "C" __declspec(dllexport) CZusatzBaudraten m_daAdditionalBaudrates;
CZusatzBaudraten m_daAdditionalBaudrates;
