// CWinApp: the profile, in the registry (SetRegistryKey) or an INI file.
//
// Registry: HKEY_CURRENT_USER\Software\<registry key>\<application>\<section>,
// numbers as REG_DWORD, strings as REG_SZ, binary data as REG_BINARY.
// INI file: binary data is written as text, two letters per byte
// ('A' + low nibble, then 'A' + high nibble).
#include <afxwin.h>
#include <afxpriv.h>

// Reads and writes the program's settings, with m_pszRegistryKey deciding in each call between the
// registry and the INI file. Setting the key also changes m_pszProfileName from an INI file name
// to the application's key name, so it belongs after AfxWinInit has found the application name and
// before settings are loaded. Registry access goes through GetSectionKey, whose handle is closed
// again before the call returns. LoadStdProfileSettings and SaveStdProfileSettings use these
// methods for the recent files and the preview page count.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    free((void*)m_pszRegistryKey);
    m_pszRegistryKey = _strdup(lpszRegistryKey);
    free((void*)m_pszProfileName);
    m_pszProfileName = _strdup(m_pszAppName != nullptr ? m_pszAppName : "");
}

// VERIFY still loads the string in a release build, where ASSERT would drop the call.
void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    VERIFY(strKey.LoadString(nIDRegistryKey));
    SetRegistryKey((LPCTSTR)strKey);
}

// Creates the levels below "Software" when they do not exist yet. The caller must close the
// returned key; null means that some level could not be opened.
HKEY CWinApp::GetAppRegistryKey()
{
    ASSERT(m_pszRegistryKey != nullptr && m_pszProfileName != nullptr);
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr)
        return nullptr;
    HKEY hSoftKey = nullptr, hCompanyKey = nullptr, hAppKey = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE | KEY_READ, &hSoftKey) == ERROR_SUCCESS) {
        DWORD dw;
        if (::RegCreateKeyEx(hSoftKey, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                             nullptr, &hCompanyKey, &dw)
            == ERROR_SUCCESS) {
            ::RegCreateKeyEx(hCompanyKey, m_pszProfileName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                             nullptr, &hAppKey, &dw);
        }
    }
    // The upper keys may be closed now, as an open subkey does not depend on its parent's handle.
    if (hSoftKey != nullptr)
        ::RegCloseKey(hSoftKey);
    if (hCompanyKey != nullptr)
        ::RegCloseKey(hCompanyKey);
    return hAppKey;
}

// The section is created if it does not exist, even when the caller only wants to read. A key that
// is not null must be closed by the caller.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == nullptr)
        return nullptr;
    HKEY hSectionKey = nullptr;
    DWORD dw;
    ::RegCreateKeyEx(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr,
                     &hSectionKey, &dw);
    ::RegCloseKey(hAppKey);
    return hSectionKey;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return (UINT)nDefault;
        DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
        LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, nullptr, &dwType, (LPBYTE)&dwValue, &dwCount);
        ::RegCloseKey(hSecKey);
        // A value of another type or size counts as missing: the text "5" stored as REG_SZ gives
        // nDefault, not 5.
        if (lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof(DWORD))
            return (UINT)dwValue;
        return (UINT)nDefault;
    }
    return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return FALSE;
        // Negative numbers keep their bits: -1 is stored as 0xFFFFFFFF, and GetProfileInt returns
        // the same bits as UINT.
        DWORD dwValue = (DWORD)nValue;
        LONG lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    // Enough for the longest number, "-2147483648", with its closing zero (12 characters).
    char szT[16];
    wsprintf(szT, "%d", nValue);
    return ::WritePrivateProfileString(lpszSection, lpszEntry, szT, m_pszProfileName);
}

// Asks for the size first and then for the data. The key stays open for the caller, which lets
// ReadList fetch all its entries through one key. The text of a REG_EXPAND_SZ value is returned
// without expanding its variables.
BOOL AFXAPI AfxQueryProfileString(HKEY hSecKey, LPCTSTR lpszEntry, CString& strValue)
{
    DWORD dwType = 0, dwCount = 0;
    LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
    if (lResult != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ))
        return FALSE; // none, or a value of another type
    // The stored bytes need not end with a zero. A value grown since its size
    // was asked is not read (the second query then reports the larger size).
    const DWORD nBuffer = dwCount;
    LPTSTR p = strValue.GetBufferSetLength((int)nBuffer);
    lResult = ::RegQueryValueEx(hSecKey, lpszEntry, nullptr, &dwType, (LPBYTE)p, &dwCount);
    strValue.ReleaseBuffer(lResult == ERROR_SUCCESS ? (int)strnlen(p, dwCount < nBuffer ? dwCount : nBuffer) : 0);
    return lResult == ERROR_SUCCESS;
}

// lpszDefault may be null and then stands for an empty string. It is returned when the section
// cannot be opened or the entry cannot be read as text.
CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    CString strDefault = lpszDefault != nullptr ? lpszDefault : "";
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return strDefault;
        CString strValue;
        BOOL bRead = AfxQueryProfileString(hSecKey, lpszEntry, strValue);
        ::RegCloseKey(hSecKey);
        return bRead ? strValue : strDefault;
    }
    // Grow until the value fits.
    for (DWORD nSize = 256;; nSize *= 2) {
        CString strValue;
        DWORD n = ::GetPrivateProfileString(lpszSection, lpszEntry, (LPCTSTR)strDefault, strValue.GetBuffer((int)nSize),
                                            nSize, m_pszProfileName);
        strValue.ReleaseBuffer((int)n);
        // A cut value comes back with nSize - 1 characters, so a result this close to the size may
        // be incomplete. A value of 300 characters gives 255 at size 256, then 300 at size 512,
        // which is below 510 and is returned. Growth stops at 1 MB, and what was read by then is
        // the result.
        if (n < nSize - 2 || nSize >= 1u << 20)
            return strValue;
    }
}

// A null lpszEntry removes the section and a null lpszValue removes the entry, in the registry as
// in the INI file. WriteList relies on the first form.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (m_pszRegistryKey != nullptr) {
        LONG lResult;
        if (lpszEntry == nullptr) {
            // Removes the whole section.
            HKEY hAppKey = GetAppRegistryKey();
            if (hAppKey == nullptr)
                return FALSE;
            lResult = ::RegDeleteTree(hAppKey, lpszSection);
            if (lResult == ERROR_SUCCESS)
                lResult = ::RegDeleteKey(hAppKey, lpszSection);
            ::RegCloseKey(hAppKey);
            // A section that did not exist counts as removed.
            return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
        }
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return FALSE;
        if (lpszValue == nullptr) {
            lResult = ::RegDeleteValue(hSecKey, lpszEntry);
            if (lResult == ERROR_FILE_NOT_FOUND)
                lResult = ERROR_SUCCESS;
        } else {
            // The size includes the closing zero, which belongs to a REG_SZ value.
            lResult =
                ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, (DWORD)(strlen(lpszValue) + 1));
        }
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

// On success the caller owns *ppData and must release it with delete[]. On failure it is null and
// *pBytes is 0. An empty registry value succeeds with 0 bytes, while in an INI file empty text
// cannot be told from a missing entry and gives FALSE.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    *ppData = nullptr;
    *pBytes = 0;
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return FALSE;
        DWORD dwType = 0, dwCount = 0;
        LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
        if (lResult == ERROR_SUCCESS && dwType == REG_BINARY) {
            *ppData = new BYTE[dwCount > 0 ? dwCount : 1];
            lResult = ::RegQueryValueEx(hSecKey, lpszEntry, nullptr, &dwType, *ppData, &dwCount);
        } else if (lResult == ERROR_SUCCESS) {
            // Sends a value of another type through the same cleanup as a failed read.
            lResult = ERROR_INVALID_DATA;
        }
        ::RegCloseKey(hSecKey);
        if (lResult != ERROR_SUCCESS) {
            delete[] * ppData;
            *ppData = nullptr;
            return FALSE;
        }
        *pBytes = dwCount;
        return TRUE;
    }
    CString str = GetProfileString(lpszSection, lpszEntry, nullptr);
    int nLen = str.GetLength();
    if (nLen == 0 || (nLen % 2) != 0)
        return FALSE; // missing, or not written by WriteProfileBinary
    UINT nBytes = (UINT)nLen / 2;
    LPBYTE pData = new BYTE[nBytes];
    for (UINT i = 0; i < nBytes; ++i) {
        // Reverses WriteProfileBinary: "PD" gives lo = 15 and hi = 3, hence 0x3F. Letters outside
        // 'A' to 'P' make the whole value invalid.
        int lo = str[(int)(2 * i)] - 'A', hi = str[(int)(2 * i + 1)] - 'A';
        if (lo < 0 || lo > 15 || hi < 0 || hi > 15) {
            delete[] pData;
            return FALSE;
        }
        pData[i] = (BYTE)((hi << 4) | lo);
    }
    *ppData = pData;
    *pBytes = nBytes;
    return TRUE;
}

// The registry takes the bytes as they are. The INI text needs two characters per byte, since raw
// bytes could contain zeros or line ends.
BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return FALSE;
        LONG lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    CString str;
    LPTSTR p = str.GetBufferSetLength((int)(nBytes * 2));
    for (UINT i = 0; i < nBytes; ++i) {
        // 0x3F becomes 'P' (15) followed by 'D' (3).
        p[2 * i] = (char)((pData[i] & 0x0F) + 'A');
        p[2 * i + 1] = (char)(((pData[i] >> 4) & 0x0F) + 'A');
    }
    str.ReleaseBuffer((int)(nBytes * 2));
    return WriteProfileString(lpszSection, lpszEntry, (LPCTSTR)str);
}

/////////////////////////////////////////////////////////////////////////////
// Standard settings

static const char _afxFileSection[] = "Recent File List";
// ReadList and WriteList put in the number, counted from 1, so "File1" is the newest file.
static const char _afxFileEntry[] = "File%d";
static const char _afxPreviewSection[] = "Settings";
static const char _afxPreviewEntry[] = "PreviewPages";

// May be called again, as the former list is deleted first. With nMaxMRU 0 the list is left alone
// and only the page count is read.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU > 16)
        nMaxMRU = 16; // ID_FILE_MRU_FILE1 .. ID_FILE_MRU_FILE16
    if (nMaxMRU != 0) {
        delete m_pRecentFileList;
        m_pRecentFileList = new CRecentFileList(0, _afxFileSection, _afxFileEntry, (int)nMaxMRU);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt(_afxPreviewSection, _afxPreviewEntry, 0);
}

// Called from ExitInstance, also when the settings were not loaded: a null list is skipped, and a
// page count of 0 is not written.
void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0)
        WriteProfileInt(_afxPreviewSection, _afxPreviewEntry, (int)m_nNumPreviewPages);
}
