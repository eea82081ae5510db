// Registry reader of the tray companion.
#include "tray/Registry.h"

#include <algorithm>

CRegistry::CRegistry(HKEY hRoot) : m_lResult(ERROR_SUCCESS), m_dwType(0), m_dwSize(0), m_hKey(hRoot)
{}

CRegistry::~CRegistry()
{
    Close();
}

BOOL CRegistry::Open(HKEY hRoot, REGSAM samDesired, LPCSTR pszSubKey)
{
    m_strKey = pszSubKey;
    HKEY hKey = NULL;
    m_lResult = ::RegOpenKeyExA(hRoot, pszSubKey, 0, samDesired, &hKey);
    m_hKey = m_lResult == ERROR_SUCCESS ? hKey : NULL;
    m_dwType = 0;
    m_dwSize = 0;
    return m_lResult == ERROR_SUCCESS;
}

BOOL CRegistry::ReadString(LPCSTR pszValueName, CString& strValue)
{
    BYTE buffer[201];
    DWORD dwType = 0, dwSize = 200;
    m_lResult = ::RegQueryValueExA(m_hKey, pszValueName, NULL, &dwType, buffer, &dwSize);
    m_dwType = dwType;
    m_dwSize = dwSize;
    if (m_lResult != ERROR_SUCCESS)
        return FALSE;
    buffer[std::min<DWORD>(dwSize, 200)] = 0; // a value without its terminator ends here
    strValue = (const char*)buffer;
    // An open command kept as an expandable string names its program with
    // variables ("%ProgramFiles%"): unexpanded, its first '%' would be cut as
    // the document argument and no program would start.
    if (dwType == REG_EXPAND_SZ) {
        char szExpanded[1024];
        DWORD n = ::ExpandEnvironmentStringsA((const char*)buffer, szExpanded, sizeof(szExpanded));
        if (n == 0 || n > sizeof(szExpanded))
            return FALSE;
        strValue = szExpanded;
    }
    return TRUE;
}

void CRegistry::Close()
{
    // A predefined root held since construction is closed as well; the registry ignores that.
    if (m_hKey != NULL)
        ::RegCloseKey(m_hKey);
    m_hKey = NULL;
}
