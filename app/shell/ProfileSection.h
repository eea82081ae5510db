// One section of the program's settings read through one open key: each of
// the application's profile functions opens the whole key path anew for
// every value. Types and defaults as the profile functions take them.
#pragma once

#include <afxwin.h>

#include <cstring>

class CProfileSection
{
public:
    // Takes the section key (NULL gives every default) and closes it.
    explicit CProfileSection(HKEY hKey) : m_hKey(hKey) {}
    ~CProfileSection()
    {
        if (m_hKey != NULL)
            ::RegCloseKey(m_hKey);
    }
    CProfileSection(const CProfileSection&) = delete;
    CProfileSection& operator=(const CProfileSection&) = delete;

    // A DWORD value; any other type or none gives the default.
    int Int(LPCSTR pszEntry, int nDefault) const
    {
        DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
        if (m_hKey != NULL
            && ::RegQueryValueExA(m_hKey, pszEntry, NULL, &dwType, (LPBYTE)&dwValue, &dwCount) == ERROR_SUCCESS
            && dwType == REG_DWORD && dwCount == sizeof(DWORD))
            return (int)dwValue;
        return nDefault;
    }

    // A string value (REG_SZ or REG_EXPAND_SZ, not expanded); any other type
    // or none gives the default.
    CString String(LPCSTR pszEntry, LPCSTR pszDefault) const
    {
        DWORD dwType = 0, dwCount = 0;
        if (m_hKey == NULL || ::RegQueryValueExA(m_hKey, pszEntry, NULL, &dwType, NULL, &dwCount) != ERROR_SUCCESS
            || (dwType != REG_SZ && dwType != REG_EXPAND_SZ))
            return CString(pszDefault);
        CString strValue;
        // The stored bytes need not end with a zero.
        LPSTR p = strValue.GetBufferSetLength((int)dwCount);
        LONG lResult = ::RegQueryValueExA(m_hKey, pszEntry, NULL, &dwType, (LPBYTE)p, &dwCount);
        strValue.ReleaseBuffer((int)strnlen(p, dwCount));
        return lResult == ERROR_SUCCESS ? strValue : CString(pszDefault);
    }

private:
    HKEY m_hKey;
};
