// Registry archiver: archive streams stored as 16-byte REG_BINARY lines in
// blocks of 128 with an integrity digest; the toolkit's registry helpers and
// version number.
#pragma once

#include <afx.h>

// Holder of one open registry key.
class CExtRegistry
{
public:
    // Starts without a key; Close then has nothing to release, so destroying an unused holder
    // makes no registry call.
    CExtRegistry() : m_hKey(NULL) {}
    // The holder owns the key it is given: it passes the handle to RegCloseKey itself, so the
    // caller must not close it as well.
    explicit CExtRegistry(HKEY hKey) : m_hKey(hKey) {}
    virtual ~CExtRegistry() { Close(); }
    void Attach(HKEY hKey)
    {
        // The key held so far is released first, so attaching a new one does not leak it.
        Close();
        m_hKey = hKey;
    }
    // Lends the handle without giving up ownership; it is no longer valid after Close or Attach.
    HKEY GetKey() const { return m_hKey; }
    void Close()
    {
        if (m_hKey != NULL) {
            ::RegCloseKey(m_hKey);
            // Cleared so that a second Close, such as the destructor's after an explicit one, does
            // nothing.
            m_hKey = NULL;
        }
    }
    bool ReadText(LPCTSTR lpszValue, LPTSTR lpBuffer, DWORD nBufferSize) const;
    bool WriteText(LPCTSTR lpszValue, LPCTSTR lpszText);
    bool WriteDword(LPCTSTR lpszValue, DWORD dwValue);

private:
    HKEY m_hKey;
    // Copying is disabled because two holders of one handle would both close it.
    CExtRegistry(const CExtRegistry&) = delete;
    void operator=(const CExtRegistry&) = delete;
};

// Four-lane checksum of the archived bytes.
class CExtIntegrityCheckSum
{
public:
    CExtIntegrityCheckSum();
    virtual ~CExtIntegrityCheckSum();
    void Update(const BYTE* pBytes, UINT nCount);
    CString GetDigestText() const;

private:
    UINT m_nPos;
    DWORD m_arrLanes[4];
};

bool RegistryArchiverStore(CFile& file, LPCTSTR lpszKeyPath, HKEY hRootKey, bool bThrow = false);
bool RegistryArchiverLoad(CFile& file, LPCTSTR lpszKeyPath, HKEY hRootKey, bool bThrow = false);
CString BuildStateRegistryPath(LPCTSTR lpszSection, LPCTSTR lpszProfile, LPCTSTR lpszCompany, LPCTSTR lpszProduct);
bool RegistryReadText(HKEY hKey, LPCTSTR lpszSubKey, LPCTSTR lpszValue, LPTSTR lpBuffer, DWORD nBufferSize);
bool RegistryReadBinary(HKEY hKey, LPCTSTR lpszSubKey, LPCTSTR lpszValue, LPBYTE lpBuffer, DWORD nBufferSize);
bool RegistryDeleteTree(HKEY hKey);
bool RegistryDeleteEntry(HKEY hRootKey, LPCTSTR lpszSubKey, LPCTSTR lpszValue = NULL);

DWORD GetToolkitVersion(bool bShort = false);
CString FormatToolkitVersion(TCHAR chSeparator = _T('.'));
CString GetToolkitVersionString();
