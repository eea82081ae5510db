// Shared pieces of the mail tests: a fixed clock, numbered MIME boundaries
// and CString to std::string for readable comparisons.
#pragma once

#include "mail/SMTPMessage.h"

#include <string>

inline std::string Str(const CString& s)
{
    return std::string(s.GetString(), s.GetLength());
}

// Sat, 12 Dec 2026 14:05:09 in the zone g_nClockBias (minutes, as Windows counts them).
inline LONG g_nClockBias = -60;
inline void FixedClock(SYSTEMTIME& st, LONG& nBias)
{
    st = SYSTEMTIME{2026, 12, 6, 12, 14, 5, 9, 0};
    nBias = g_nClockBias;
}

// Ids "00000001-aaaa-bbbb-cccc-ddddeeeeffff", "00000002-...", ... while a UuidScope lives.
inline int g_nUuid = 0;
inline CString CountingUuid()
{
    CString s;
    s.Format("0000000%d-aaaa-bbbb-cccc-ddddeeeeffff", ++g_nUuid);
    return s;
}

struct UuidScope
{
    UuidScope()
    {
        g_nUuid = 0;
        ZANSetUuidSource(CountingUuid);
    }
    ~UuidScope() { ZANSetUuidSource(NULL); }
};
