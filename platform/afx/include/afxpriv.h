// Framework internals that extensions of the framework use: the recent-file
// list, name abbreviation and helpers of the window core.
#pragma once

#include <afxwin.h>

#define AFX_ABBREV_FILENAME_LEN 30

// Called on a thread the framework started as it ends (after its thread
// object is done, before the framework's own state of the thread goes), so
// that a library above frees what it keeps for that thread. Hooks are added
// at program start and run in the order they were added.
typedef void(AFXAPI* AFX_THREAD_END_HOOK)();
BOOL AFXAPI AfxAddThreadEndHook(AFX_THREAD_END_HOOK pfnHook);

// Shortens a full path to at most cchMax characters: "C:\...\dir\file.ext";
// when not even the file name fits, the file name (bAtLeastName) or nothing.
void AFXAPI AfxAbbreviateName(CString& strPath, int cchMax, BOOL bAtLeastName);

// A string value (REG_SZ or REG_EXPAND_SZ, not expanded) of an open profile
// section key, as CWinApp::GetProfileString reads it; FALSE for no value or
// one of another type.
BOOL AFXAPI AfxQueryProfileString(HKEY hSecKey, LPCTSTR lpszEntry, CString& strValue);

// Recent files of the application: m_nSize names, most recent first,
// stored in the profile section lpszSection as entries lpszEntryFormat
// ("File%d", counted from 1).
class CRecentFileList
{
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
    virtual ~CRecentFileList();

    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex)
    {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_arrNames[nIndex];
    }

    virtual void Remove(int nIndex);
    virtual void Add(LPCTSTR lpszPathName); // moves it to the front
    // The name for the menu: the file name alone when it is in lpszCurDir
    // (nCurDir characters, ending with '\'), else the abbreviated path.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;
    // Replaces the menu items from pCmdUI->m_nID on with "&1 name" ...
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    CString* m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
    CString m_strOriginal; // menu text shown while the list is empty

protected:
    int m_nSize;
};
