// The recent-file list and path abbreviation.
#include <afxwin.h>
#include <afxpriv.h>

// Keeps recently used file names, newest first, in an array of fixed size whose empty slots follow
// the used ones. ReadList fills it from the application's profile and WriteList puts it back; Add
// and Remove shift entries so that no gap arises. UpdateMenu replaces the placeholder menu item
// with the names, which GetDisplayName shortens for display only. Because of the closed order, an
// empty first slot means an empty list.
HMENU AFXAPI AfxMenuHandle(const CMenu* pMenu);

// Shortens a path to cchMax characters by dropping folders after the root. With a limit of 20,
// "C:\Work\Plans\house.dat" (23) loses "Work\" first, which still gives 3 + 4 + 15 = 22, and then
// "Plans\", which gives "C:\...\house.dat" with 16.
void AFXAPI AfxAbbreviateName(CString& strPath, int cchMax, BOOL bAtLeastName)
{
    int nLen = strPath.GetLength();
    if (nLen <= cchMax)
        return;
    int nName = strPath.ReverseFind('\\') + 1;
    CString strName = strPath.Mid(nName);
    // The name alone is too long: bAtLeastName decides between the whole name, over the limit, and
    // an empty string.
    if (strName.GetLength() > cchMax) {
        strPath = bAtLeastName ? strName : CString();
        return;
    }
    // The root stays: "C:\" or "\\server\share\".
    int nRoot = 0;
    if (nLen >= 3 && strPath[1] == ':' && strPath[2] == '\\') {
        nRoot = 3;
    } else if (nLen >= 2 && strPath[0] == '\\' && strPath[1] == '\\') {
        int nSlashes = 0;
        for (int i = 2; i < nLen; ++i) {
            if (strPath[i] == '\\' && ++nSlashes == 2) {
                nRoot = i + 1;
                break;
            }
        }
    }
    CString strRoot = strPath.Left(nRoot);
    if (nRoot > nName)
        strRoot.Empty();
    CString strRest = strPath.Mid(strRoot.GetLength());
    // Leave out leading folders until it fits.
    for (;;) {
        int nSlash = strRest.Find('\\');
        if (nSlash < 0)
            break;
        strRest = strRest.Mid(nSlash + 1);
        // The 4 is the length of "...\".
        if (strRoot.GetLength() + 4 + strRest.GetLength() <= cchMax) {
            strPath = strRoot + "...\\" + strRest;
            return;
        }
    }
    // Not even the root, the dots and the name fit together, or there is no folder to drop. The
    // name alone was found to fit above.
    strPath = strName;
}

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat), m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen), m_nSize(nSize > 0 ? nSize : 1)
{
    m_arrNames = new CString[m_nSize];
}

CRecentFileList::~CRecentFileList()
{
    delete[] m_arrNames;
}

// In a full list A, B, C, adding B gives B, A, C and adding D gives D, A, B. The search stops at
// the last slot without comparing it, since that slot is overwritten whether it matches or drops
// out.
void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (lpszPathName == nullptr || *lpszPathName == 0)
        return;
    char szFull[MAX_PATH * 2];
    LPSTR pFilePart = nullptr;
    DWORD n = ::GetFullPathName(lpszPathName, sizeof(szFull), szFull, &pFilePart);
    // The full path lets different spellings of one file compare equal. If it cannot be formed or
    // does not fit, the name is kept as given.
    CString strName = (n > 0 && n < sizeof(szFull)) ? szFull : lpszPathName;

    // Already there: moves up; else the last one drops out.
    int iMRU;
    for (iMRU = 0; iMRU < m_nSize - 1; iMRU++) {
        if (m_arrNames[iMRU].CompareNoCase((LPCTSTR)strName) == 0)
            break;
    }
    // Runs from the back so that an entry is copied on before it is overwritten.
    for (; iMRU > 0; iMRU--)
        m_arrNames[iMRU] = m_arrNames[iMRU - 1];
    m_arrNames[0] = strName;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; i++)
        m_arrNames[i] = m_arrNames[i + 1];
    m_arrNames[m_nSize - 1].Empty();
}

// lpszCurDir must end with a backslash that nCurDir counts. With "C:\Work\" (8), "C:\Work\a.txt"
// shows as "a.txt", but "C:\Work\Sub\a.txt" has another backslash after the prefix and is
// abbreviated instead. FALSE marks an unused slot and ends UpdateMenu's loop.
BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    strName.Empty();
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    const CString& strPath = m_arrNames[nIndex];
    // In the current folder: the file name is enough.
    if (lpszCurDir != nullptr && nCurDir > 0 && strPath.GetLength() > nCurDir
        && _strnicmp((LPCTSTR)strPath, lpszCurDir, (size_t)nCurDir) == 0
        && strchr((LPCTSTR)strPath + nCurDir, '\\') == nullptr) {
        strName = strPath.Mid(nCurDir);
        return TRUE;
    }
    strName = strPath;
    AfxAbbreviateName(strName, m_nMaxDisplayLength, bAtLeastName);
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    HMENU hMenu = AfxMenuHandle(pCmdUI->m_pMenu);
    if (hMenu == nullptr)
        return;
    // The placeholder's text is saved before the item is first deleted, so that it can return when
    // the list becomes empty.
    if (m_strOriginal.IsEmpty()) {
        char szText[256] = {};
        ::GetMenuString(hMenu, pCmdUI->m_nID, szText, sizeof(szText), MF_BYCOMMAND);
        m_strOriginal = szText;
    }
    if (m_arrNames[0].IsEmpty()) {
        // Empty list: the placeholder item, disabled.
        if (!m_strOriginal.IsEmpty())
            ::ModifyMenu(hMenu, pCmdUI->m_nID, MF_BYCOMMAND | MF_STRING, pCmdUI->m_nID, (LPCTSTR)m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }

    for (int iMRU = 0; iMRU < m_nSize; iMRU++)
        ::DeleteMenu(hMenu, pCmdUI->m_nID + (UINT)iMRU, MF_BYCOMMAND);

    char szCurDir[MAX_PATH + 2];
    DWORD nCurDir = ::GetCurrentDirectory(MAX_PATH, szCurDir);
    // Length 0 turns off the shortening by current folder. Otherwise a backslash is added unless
    // it is there already, as in "C:\".
    if (nCurDir == 0 || nCurDir >= MAX_PATH)
        nCurDir = 0;
    else if (szCurDir[nCurDir - 1] != '\\') {
        szCurDir[nCurDir++] = '\\';
        szCurDir[nCurDir] = 0;
    }

    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString strName;
        if (!GetDisplayName(strName, iMRU, szCurDir, (int)nCurDir))
            break;
        strName.Replace("&", "&&"); // no accelerators from the name
        // With m_nStart 0, the first nine items get their digit as access key, the tenth gets 0
        // and later ones get none.
        int nNumber = iMRU + 1 + (int)m_nStart;
        CString strTemp;
        if (nNumber < 10)
            strTemp.Format("&%d %s", nNumber, (LPCTSTR)strName);
        else if (nNumber == 10)
            strTemp.Format("1&0 %s", (LPCTSTR)strName);
        else
            strTemp.Format("%d %s", nNumber, (LPCTSTR)strName);
        ::InsertMenu(hMenu, pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, (LPCTSTR)strTemp);
    }
    // The caller's loop continues after the inserted items.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = (UINT)::GetMenuItemCount(hMenu);
    // Marks the item as dealt with, since Enable is not called on this path.
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    // In the registry the entries are read through one open section key, as
    // GetProfileString reads each (which opened the whole key path anew).
    const BOOL bRegistry = pApp->m_pszRegistryKey != nullptr;
    HKEY hSecKey = bRegistry ? pApp->GetSectionKey((LPCTSTR)m_strSectionName) : nullptr;
    // Gaps in the stored list are closed.
    int iOut = 0;
    // iOut advances only for names found: if File1 and File3 are stored, they land in slots 0 and
    // 1. The loop at the end empties the slots left over.
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString strEntry;
        strEntry.Format((LPCTSTR)m_strEntryFormat, iMRU + 1);
        CString strName;
        if (!bRegistry)
            strName = pApp->GetProfileString((LPCTSTR)m_strSectionName, (LPCTSTR)strEntry, nullptr);
        else if (hSecKey == nullptr || !AfxQueryProfileString(hSecKey, (LPCTSTR)strEntry, strName))
            strName.Empty();
        if (!strName.IsEmpty())
            m_arrNames[iOut++] = strName;
    }
    if (hSecKey != nullptr)
        ::RegCloseKey(hSecKey);
    for (; iOut < m_nSize; iOut++)
        m_arrNames[iOut].Empty();
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    // The section is written anew: no stale entries stay.
    pApp->WriteProfileString((LPCTSTR)m_strSectionName, nullptr, nullptr);
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        if (m_arrNames[iMRU].IsEmpty())
            continue;
        CString strEntry;
        // Entries count from 1, as in ReadList, so slot 0 becomes the entry with number 1.
        strEntry.Format((LPCTSTR)m_strEntryFormat, iMRU + 1);
        pApp->WriteProfileString((LPCTSTR)m_strSectionName, (LPCTSTR)strEntry, (LPCTSTR)m_arrNames[iMRU]);
    }
}
