// CTime and CTimeSpan.
#include <afx.h>

// Keeps times as 64-bit counts of seconds since 1970 UTC and spans as plain seconds, so 1 day,
// 2:03:04 is 93784. Constructors convert calendar fields or file times to that count; getters and
// formatters convert back on each call, in local time unless the name says Gmt.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + __time64_t(24) * lDays)))
{}

CTime WINAPI CTime::GetCurrentTime()
{
    return CTime(_time64(nullptr));
}

// Fields are local time; a negative nDST lets the runtime decide on daylight saving. A day missing
// from the month rolls over, so 31 April becomes 1 May.
CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    ENSURE(nYear >= 1900 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= 31 && nHour >= 0 && nHour <= 23
           && nMin >= 0 && nMin <= 59 && nSec >= 0 && nSec <= 59);
    struct tm atm = {};
    atm.tm_sec = nSec;
    atm.tm_min = nMin;
    atm.tm_hour = nHour;
    atm.tm_mday = nDay;
    atm.tm_mon = nMonth - 1;
    atm.tm_year = nYear - 1900;
    atm.tm_isdst = nDST;
    m_time = _mktime64(&atm);
    // _mktime64 returns -1 for times it cannot represent, such as dates before 1970.
    ENSURE(m_time != -1);
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)
{}

// Exact conversion from UTC file time (100 ns steps since 1601).
CTime::CTime(const FILETIME& ft, int)
{
    ULONGLONG t = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    // Drops fractions of a second, then moves the origin from 1601 to 1970: 116444736000000000
    // steps give 0. The signed cast lets earlier dates come out negative.
    m_time = (__time64_t)(t / 10000000ULL) - 11644473600LL;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    if (ptm == nullptr || _localtime64_s(ptm, &m_time) != 0)
        return nullptr;
    return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    if (ptm == nullptr || _gmtime64_s(ptm, &m_time) != 0)
        return nullptr;
    return ptm;
}

// Gives local time; st is untouched on failure.
bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm ttm;
    if (GetLocalTm(&ttm) == nullptr)
        return false;
    st.wYear = (WORD)(1900 + ttm.tm_year);
    st.wMonth = (WORD)(1 + ttm.tm_mon);
    st.wDayOfWeek = (WORD)ttm.tm_wday;
    st.wDay = (WORD)ttm.tm_mday;
    st.wHour = (WORD)ttm.tm_hour;
    st.wMinute = (WORD)ttm.tm_min;
    st.wSecond = (WORD)ttm.tm_sec;
    st.wMilliseconds = 0;
    return true;
}

namespace {
struct tm LocalTm(__time64_t t)
{
    struct tm ttm = {};
    // After a failed conversion all fields are zero, so GetYear returns 1900 and GetDay 0.
    if (_localtime64_s(&ttm, &t) != 0)
        ttm = {};
    return ttm;
}

// Empty when there is no format or the time could not be converted.
CString FormatTm(LPCTSTR pszFormat, const struct tm* ptm)
{
    if (pszFormat == nullptr || ptm == nullptr)
        return CString();
    char buffer[512];
    // strftime returns 0 if the text does not fit, which gives an empty string.
    size_t n = strftime(buffer, sizeof(buffer), pszFormat, ptm);
    return CString(buffer, (int)n);
}
} // namespace

int CTime::GetYear() const
{
    return LocalTm(m_time).tm_year + 1900;
}
int CTime::GetMonth() const
{
    return LocalTm(m_time).tm_mon + 1;
}
int CTime::GetDay() const
{
    return LocalTm(m_time).tm_mday;
}
int CTime::GetHour() const
{
    return LocalTm(m_time).tm_hour;
}
int CTime::GetMinute() const
{
    return LocalTm(m_time).tm_min;
}
int CTime::GetSecond() const
{
    return LocalTm(m_time).tm_sec;
}
// Sunday is 1 and Saturday 7.
int CTime::GetDayOfWeek() const
{
    return LocalTm(m_time).tm_wday + 1;
}

CString CTime::Format(LPCTSTR pszFormat) const
{
    struct tm ttm;
    return FormatTm(pszFormat, GetLocalTm(&ttm));
}

CString CTime::FormatGmt(LPCTSTR pszFormat) const
{
    struct tm ttm;
    return FormatTm(pszFormat, GetGmtTm(&ttm));
}
