// Registry archiver, registry helpers, integrity checksum and toolkit version.
#include "toolkit/core/ExtRegistry.h"

namespace {

// A line is one binary value of up to 16 bytes, and 128 lines share a block subkey, so a full
// block holds 2048 bytes. RegistryArchiverLoad uses these constants and not the stored
// data_line_size and data_block_size, so a change here would make it miss archives already
// written.
const DWORD g_nLineSize = 16;
const DWORD g_nBlockSize = 128;

[[noreturn]] void Fail()
{
    AfxThrowUserException();
}

CString BlockKeyPath(LPCTSTR lpszKeyPath, DWORD nLine)
{
    CString s;
    s.Format(_T("%s\\block_0x%08lX"), lpszKeyPath, (unsigned long)(nLine / g_nBlockSize));
    return s;
}

CString LineValueName(DWORD nLine)
{
    CString s;
    s.Format(_T("data_0x%08lX"), (unsigned long)nLine);
    return s;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CExtRegistry

bool CExtRegistry::ReadText(LPCTSTR lpszValue, LPTSTR lpBuffer, DWORD nBufferSize) const
{
    // nBufferSize counts bytes, not characters.
    return m_hKey != NULL && RegistryReadText(m_hKey, NULL, lpszValue, lpBuffer, nBufferSize);
}

bool CExtRegistry::WriteText(LPCTSTR lpszValue, LPCTSTR lpszText)
{
    if (m_hKey == NULL || lpszText == NULL)
        return false;
    return ::RegSetValueEx(m_hKey, lpszValue, 0, REG_SZ, (const BYTE*)lpszText,
                           (DWORD)((lstrlen(lpszText) + 1) * sizeof(TCHAR)))
           == ERROR_SUCCESS;
}

bool CExtRegistry::WriteDword(LPCTSTR lpszValue, DWORD dwValue)
{
    if (m_hKey == NULL)
        return false;
    return ::RegSetValueEx(m_hKey, lpszValue, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue)) == ERROR_SUCCESS;
}

/////////////////////////////////////////////////////////////////////////////
// CExtIntegrityCheckSum

CExtIntegrityCheckSum::CExtIntegrityCheckSum() : m_nPos(0)
{
    memset(m_arrLanes, 0, sizeof(m_arrLanes));
}

CExtIntegrityCheckSum::~CExtIntegrityCheckSum()
{}

// Deals the bytes in turn to four lanes. m_nPos survives between calls, so the digest depends on
// the byte sequence and not on how it is split into updates.
void CExtIntegrityCheckSum::Update(const BYTE* pBytes, UINT nCount)
{
    for (UINT i = 0; i < nCount; ++i) {
        DWORD lane = (m_arrLanes[m_nPos] << 4) + pBytes[i];
        DWORD top = lane & 0xF0000000u;
        // Folds the top four bits into bits 4 to 7 and clears them, which keeps a lane below 2^28
        // after each byte. A lane of 0x01234567 and the byte 0x41 give 0x123456B1, then
        // 0x023456A1.
        if (top != 0)
            lane = lane ^ (top >> 24) ^ top;
        m_arrLanes[m_nPos] = lane;
        m_nPos = (m_nPos + 1) & 3;
    }
}

CString CExtIntegrityCheckSum::GetDigestText() const
{
    CString s;
    for (int i = 0; i < 4; ++i) {
        DWORD v = m_arrLanes[i];
        CString part;
        // Each lane prints its high byte first, so 0x023456A1 becomes "02 34 56 A1". The whole
        // digest has 47 characters: 32 hex digits and 15 spaces.
        part.Format(_T("%s%02X %02X %02X %02X"), i == 0 ? _T("") : _T(" "), (UINT)(v >> 24) & 0xFF,
                    (UINT)(v >> 16) & 0xFF, (UINT)(v >> 8) & 0xFF, (UINT)v & 0xFF);
        s += part;
    }
    return s;
}

/////////////////////////////////////////////////////////////////////////////
// Registry helpers

CString BuildStateRegistryPath(LPCTSTR lpszSection, LPCTSTR lpszProfile, LPCTSTR lpszCompany, LPCTSTR lpszProduct)
{
    CString s;
    s.Format(_T("Software\\%s\\%s\\%s\\%s\\%s\\%s"), lpszCompany ? lpszCompany : _T(""),
             lpszProduct ? lpszProduct : _T(""), _T("Lumbra"), _T("Profiles"), lpszProfile ? lpszProfile : _T(""),
             lpszSection ? lpszSection : _T(""));
    // Backslashes are left alone, so a section or profile may span several key levels; "a?b"
    // becomes "a_b".
    for (int i = 0; i < s.GetLength(); ++i) {
        TCHAR c = s[i];
        if (c == _T('\r') || c == _T('\t') || c == _T('\n') || c == _T('?') || c == _T('*'))
            s.SetAt(i, _T('_'));
    }
    return s;
}

// The first query asks only for type and size, so a wrong type or an oversized value is refused
// before the buffer is touched; the second fetches the data. A NULL lpszSubKey reads from hKey
// itself. Sizes are in bytes.
static bool ReadTyped(HKEY hKey, LPCTSTR lpszSubKey, LPCTSTR lpszValue, LPBYTE lpBuffer, DWORD nBufferSize, bool bText)
{
    if (hKey == NULL || lpBuffer == NULL)
        return false;
    HKEY hOpen = hKey;
    if (lpszSubKey != NULL && ::RegOpenKeyEx(hKey, lpszSubKey, 0, KEY_READ, &hOpen) != ERROR_SUCCESS)
        return false;
    DWORD dwType = 0, dwSize = 0;
    bool bOk = ::RegQueryValueEx(hOpen, lpszValue, NULL, &dwType, NULL, &dwSize) == ERROR_SUCCESS;
    if (bOk) {
        bool bTypeOk =
            bText ? (dwType == REG_SZ || dwType == REG_EXPAND_SZ || dwType == REG_LINK || dwType == REG_MULTI_SZ)
                  : dwType == REG_BINARY;
        bOk = bTypeOk && dwSize <= nBufferSize;
    }
    if (bOk) {
        DWORD dwRead = nBufferSize;
        bOk = ::RegQueryValueEx(hOpen, lpszValue, NULL, &dwType, lpBuffer, &dwRead) == ERROR_SUCCESS;
        // a value that changed size between the two queries is refused
        if (bOk && dwRead != dwSize)
            bOk = false;
        // Text that fills the buffer must bring its own zero: with four bytes of room, the bytes
        // a, b, c, 0 pass and a, b, c, d are refused. The refusal of a buffer size of 0 also keeps
        // nBufferSize - 1 from wrapping.
        if (bOk && bText) {
            // the stored text need not be terminated: terminate within the buffer
            if (dwRead == nBufferSize && (dwRead == 0 || lpBuffer[dwRead - 1] != 0))
                bOk = false;
            else
                lpBuffer[std::min(dwRead, nBufferSize - 1)] = 0;
        }
    }
    // hKey belongs to the caller; only a subkey opened here is closed.
    if (hOpen != hKey)
        ::RegCloseKey(hOpen);
    return bOk;
}

bool RegistryReadText(HKEY hKey, LPCTSTR lpszSubKey, LPCTSTR lpszValue, LPTSTR lpBuffer, DWORD nBufferSize)
{
    return ReadTyped(hKey, lpszSubKey, lpszValue, (LPBYTE)lpBuffer, nBufferSize, true);
}

bool RegistryReadBinary(HKEY hKey, LPCTSTR lpszSubKey, LPCTSTR lpszValue, LPBYTE lpBuffer, DWORD nBufferSize)
{
    return ReadTyped(hKey, lpszSubKey, lpszValue, lpBuffer, nBufferSize, false);
}

// Deletes the subkeys of hKey, deepest first because RegDeleteKey refuses a key that still has
// subkeys. The key itself and its values stay. The first failure ends the work with false, and
// what was deleted by then is gone.
bool RegistryDeleteTree(HKEY hKey)
{
    DWORD nSubKeys = 0, nMaxLen = 0;
    if (::RegQueryInfoKey(hKey, NULL, NULL, NULL, &nSubKeys, &nMaxLen, NULL, NULL, NULL, NULL, NULL, NULL)
        != ERROR_SUCCESS)
        return false;
    if (nSubKeys == 0)
        return true;
    TCHAR* pName = new TCHAR[nMaxLen + 1];
    bool bOk = true;
    // Goes from the last index to the first, since deleting a key shifts the indexes after it;
    // three subkeys are visited as 2, 1, 0.
    for (DWORD i = nSubKeys; i-- > 0;) {
        // RegEnumKeyEx overwrites nLen with the length of the name, so it is reset for each
        // subkey.
        DWORD nLen = nMaxLen + 1;
        if (::RegEnumKeyEx(hKey, i, pName, &nLen, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) {
            bOk = false;
            break;
        }
        HKEY hSub = NULL;
        if (::RegOpenKeyEx(hKey, pName, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &hSub) != ERROR_SUCCESS) {
            bOk = false;
            break;
        }
        bool bSub = RegistryDeleteTree(hSub);
        ::RegCloseKey(hSub);
        if (!bSub || ::RegDeleteKey(hKey, pName) != ERROR_SUCCESS) {
            bOk = false;
            break;
        }
    }
    delete[] pName;
    return bOk;
}

// With a value name only that value goes; with NULL the key itself goes, after its subkeys.
bool RegistryDeleteEntry(HKEY hRootKey, LPCTSTR lpszSubKey, LPCTSTR lpszValue)
{
    if (hRootKey == NULL || lpszSubKey == NULL)
        return false;
    HKEY hKey = NULL;
    if (::RegOpenKeyEx(hRootKey, lpszSubKey, 0, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &hKey) != ERROR_SUCCESS)
        return false;
    bool bOk;
    if (lpszValue != NULL) {
        bOk = ::RegDeleteValue(hKey, lpszValue) == ERROR_SUCCESS;
        ::RegCloseKey(hKey);
    } else {
        bOk = RegistryDeleteTree(hKey);
        ::RegCloseKey(hKey);
        if (bOk)
            bOk = ::RegDeleteKey(hRootKey, lpszSubKey) == ERROR_SUCCESS;
    }
    return bOk;
}

/////////////////////////////////////////////////////////////////////////////
// Archiver

bool RegistryArchiverStore(CFile& file, LPCTSTR lpszKeyPath, HKEY hRootKey, bool bThrow)
{
    if (lpszKeyPath == NULL || *lpszKeyPath == 0 || hRootKey == NULL) {
        if (bThrow)
            Fail();
        return false;
    }
    // An earlier archive is removed first, so that blocks of a longer one do not remain. The
    // result is not checked, as it is also false when there was no key.
    RegistryDeleteEntry(hRootKey, lpszKeyPath, NULL);
    file.SeekToBegin();
    ULONGLONG nLength = file.GetLength();
    HKEY hKey = NULL;
    if (::RegCreateKeyEx(hRootKey, lpszKeyPath, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL, &hKey, NULL)
        != ERROR_SUCCESS)
        return false;
    CExtRegistry key(hKey);
    if (!key.WriteDword(_T("data_size"), (DWORD)nLength)) {
        if (bThrow)
            Fail();
        return false;
    }
    CExtIntegrityCheckSum sum;
    BYTE line[g_nLineSize];
    for (DWORD n = 0;; ++n) {
        UINT nRead = file.Read(line, g_nLineSize);
        if (nRead == 0)
            break;
        HKEY hBlock = NULL;
        // Opens the block key if an earlier line has already created it.
        if (::RegCreateKeyEx(hRootKey, BlockKeyPath(lpszKeyPath, n), 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             NULL, &hBlock, NULL)
            != ERROR_SUCCESS) {
            if (bThrow)
                Fail();
            return false;
        }
        CExtRegistry block(hBlock);
        if (::RegSetValueEx(hBlock, LineValueName(n), 0, REG_BINARY, line, nRead) != ERROR_SUCCESS) {
            if (bThrow)
                Fail();
            return false;
        }
        sum.Update(line, nRead);
    }
    CString strGenerator, strVersion;
    strGenerator.Format(_T("Lumbra registry archiver rev. %d"), 0);
    strVersion.Format(_T("Lumbra v. %s"), (LPCTSTR)GetToolkitVersionString());
    // The digest goes in after all the lines; RegistryArchiverLoad requires it for any archive
    // whose data_size is not zero. The chain stops at the first value that cannot be written.
    bool bOk = key.WriteText(_T("data_integrity"), sum.GetDigestText())
               && key.WriteText(_T("data_generator"), strGenerator) && key.WriteText(_T("library_version"), strVersion)
               && key.WriteDword(_T("data_line_size"), g_nLineSize)
               && key.WriteDword(_T("data_block_size"), g_nBlockSize) && key.WriteDword(_T("data_fmt_rev"), 0);
    if (!bOk && bThrow)
        Fail();
    return bOk;
}

// Rebuilds the bytes line by line into file, from its current position, and compares the digest
// only at the end. A false result or an exception can therefore leave partial or unverified data
// in file, which the caller must discard. On success file is rewound, except that a stored size of
// 0 succeeds without touching it.
bool RegistryArchiverLoad(CFile& file, LPCTSTR lpszKeyPath, HKEY hRootKey, bool bThrow)
{
    HKEY hKey = NULL;
    if (lpszKeyPath == NULL || *lpszKeyPath == 0 || hRootKey == NULL
        || ::RegOpenKeyEx(hRootKey, lpszKeyPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
        if (bThrow)
            Fail();
        return false;
    }
    CExtRegistry key(hKey);
    DWORD dwType = 0, dwSize = 0, nDataSize = 0;
    dwSize = sizeof(nDataSize);
    if (::RegQueryValueEx(hKey, _T("data_size"), NULL, &dwType, (LPBYTE)&nDataSize, &dwSize) != ERROR_SUCCESS
        || dwType != REG_DWORD || dwSize != sizeof(DWORD)) {
        if (bThrow)
            Fail();
        return false;
    }
    if (nDataSize == 0)
        return true;
    CExtIntegrityCheckSum sum;
    DWORD nCount = 0;
    BYTE line[g_nLineSize];
    for (DWORD n = 0; nCount < nDataSize; ++n) {
        // With a data_size of 40 the lines are 16, 16 and 8 bytes. A stored line longer than
        // expected is refused by RegistryReadBinary.
        DWORD nExpected = std::min<DWORD>(g_nLineSize, nDataSize - nCount);
        HKEY hBlock = NULL;
        if (::RegOpenKeyEx(hRootKey, BlockKeyPath(lpszKeyPath, n), 0, KEY_READ, &hBlock) != ERROR_SUCCESS) {
            if (bThrow)
                Fail();
            return false;
        }
        CExtRegistry block(hBlock);
        // A shorter stored line is taken; the bytes it does not supply are zero (the digest decides).
        memset(line, 0, sizeof(line));
        if (!RegistryReadBinary(hBlock, NULL, LineValueName(n), line, nExpected)) {
            if (bThrow)
                Fail();
            return false;
        }
        nCount += nExpected;
        sum.Update(line, nExpected);
        file.Write(line, nExpected);
    }
    CString strDigest = sum.GetDigestText();
    TCHAR szStored[64];
    // The 47 digest characters and the zero need 48 places, which fit the 64 of szStored; a longer
    // stored text is refused.
    DWORD nBuf = (DWORD)((strDigest.GetLength() + 1) * sizeof(TCHAR));
    memset(szStored, 0, sizeof(szStored));
    if (key.ReadText(_T("data_integrity"), szStored, nBuf) && strDigest == szStored) {
        file.SeekToBegin();
        return true;
    }
    if (bThrow)
        Fail();
    return false;
}

/////////////////////////////////////////////////////////////////////////////
// Toolkit version

namespace {
// The lock of the first version query, destroyed at process exit.
struct VersionLock
{
    CRITICAL_SECTION cs;
    VersionLock() { ::InitializeCriticalSection(&cs); }
    ~VersionLock() { ::DeleteCriticalSection(&cs); }
};
} // namespace

// The version packs one part into each byte, the highest first. With bShort only the upper two
// parts are returned, so 0x01040200 gives 0x0104.
DWORD GetToolkitVersion(bool bShort)
{
    static DWORD s_dwVersion = 0;
    if (s_dwVersion == 0) {
        static VersionLock s_lock;
        ::EnterCriticalSection(&s_lock.cs);
        s_dwVersion = 0x01040200;
        ::LeaveCriticalSection(&s_lock.cs);
    }
    const DWORD v = s_dwVersion;
    return bShort ? (v >> 16) : v;
}

CString FormatToolkitVersion(TCHAR chSeparator)
{
    DWORD v = GetToolkitVersion(false);
    CString s;
    s.Format(_T("%d%c%d%c%d%c%d"), (int)(v >> 24), chSeparator, (int)((v >> 16) & 0xFF), chSeparator,
             (int)((v >> 8) & 0xFF), chSeparator, (int)(v & 0xFF));
    return s;
}

CString GetToolkitVersionString()
{
    return FormatToolkitVersion(_T('.'));
}
