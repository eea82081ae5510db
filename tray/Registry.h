// The tray companion's small registry reader.
#pragma once

#include <afx.h>

class CRegistry : public CObject
{
public:
    explicit CRegistry(HKEY hRoot);
    ~CRegistry() override;

    BOOL Open(HKEY hRoot, REGSAM samDesired, LPCSTR pszSubKey);
    // The value as text (at most 200 bytes); an expandable string has its
    // environment variables expanded.
    BOOL ReadString(LPCSTR pszValueName, CString& strValue);
    void Close();

    LONG m_lResult;
    DWORD m_dwType;
    DWORD m_dwSize;
    HKEY m_hKey;
    CString m_strKey;
};
