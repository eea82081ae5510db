/*
 * Keeps recorded pages as Windows metafiles, either as handles in memory or as one file per page
 * on disk. Pages are stored between BeginRecording, which fixes their number, and EndRecording;
 * GetPageMetafile refuses to hand any out until recording ends. In disk mode a page is loaded on
 * first use and its users are counted, so each successful GetPageMetafile needs a matching
 * ReleasePageMetafile. The cache owns its handles and files and removes both when cleared or
 * destroyed.
 */
#include "toolkit/preview/ExtPPVW.h"

CExtPPVW_MetafileCache::CExtPPVW_MetafileCache()
    : m_nCacheFlags(1), m_mapUseCount(10), m_mapLoaded(10), m_nMetafileKind(1)
{}

CExtPPVW_MetafileCache::~CExtPPVW_MetafileCache()
{
    ClearCache();
}

void CExtPPVW_MetafileCache::DeleteMetafile(HANDLE h) const
{
    if (h == NULL)
        return;
    if ((m_nMetafileKind & 1) != 0)
        ::DeleteEnhMetaFile((HENHMETAFILE)h);
    else
        ::DeleteMetaFile((HMETAFILE)h);
}

void CExtPPVW_MetafileCache::SetCacheOnDisk(bool bOnDisk)
{
    // The storage mode decides which array holds the pages, so it is fixed once recording has
    // begun or pages exist.
    if (IsRecording() || GetPageCount() > 0)
        return;
    m_nCacheFlags = (BYTE)(bOnDisk ? (m_nCacheFlags | 1) : (m_nCacheFlags & ~1));
}

int CExtPPVW_MetafileCache::GetPageCount() const
{
    return IsCacheOnDisk() ? (int)m_arrPageFiles.GetSize() : (int)m_arrPageMetafiles.GetSize();
}

void CExtPPVW_MetafileCache::ClearCache()
{
    if (IsCacheOnDisk()) {
        for (INT_PTR i = 0; i < m_arrPageFiles.GetSize(); i++)
            if (!m_arrPageFiles[i].IsEmpty())
                ::DeleteFile(m_arrPageFiles[i]);
        m_arrPageFiles.RemoveAll();
        // Pages still loaded for their users are freed with the cache.
        POSITION pos = m_mapLoaded.GetStartPosition();
        while (pos != NULL) {
            int nPage = 0;
            HANDLE h = NULL;
            m_mapLoaded.GetNextAssoc(pos, nPage, h);
            DeleteMetafile(h);
        }
        m_mapLoaded.RemoveAll();
        m_mapUseCount.RemoveAll();
    } else {
        for (INT_PTR i = 0; i < m_arrPageMetafiles.GetSize(); i++)
            DeleteMetafile(m_arrPageMetafiles[i]);
        m_arrPageMetafiles.RemoveAll();
    }
}

bool CExtPPVW_MetafileCache::BeginRecording(int nPageCount)
{
    if (IsRecording() || nPageCount < 0)
        return false;
    if (IsCacheOnDisk()) {
        if (m_arrPageFiles.GetSize() > 0)
            return false;
        m_arrPageFiles.SetSize(nPageCount);
        if (m_arrPageFiles.GetSize() != nPageCount) {
            m_arrPageFiles.RemoveAll();
            return false;
        }
    } else {
        if (m_arrPageMetafiles.GetSize() > 0)
            return false;
        m_arrPageMetafiles.SetSize(nPageCount);
        if (m_arrPageMetafiles.GetSize() != nPageCount) {
            m_arrPageMetafiles.RemoveAll();
            return false;
        }
        // NULL marks a page not yet recorded; SetPageMetafile refuses a page whose entry is no
        // longer NULL.
        for (int i = 0; i < nPageCount; i++)
            m_arrPageMetafiles[i] = NULL;
    }
    m_nCacheFlags |= 2;
    return true;
}

// On true the cache has taken over the handle. In disk mode the handle is freed even if the file
// name is then rejected, while in memory mode a refused handle stays the caller's.
bool CExtPPVW_MetafileCache::SetPageMetafile(int nPage, HANDLE hMetafile, LPCTSTR lpszFileName)
{
    if (!IsRecording() || nPage < 0 || hMetafile == NULL)
        return false;
    if (IsCacheOnDisk()) {
        DeleteMetafile(hMetafile); // the file keeps the page
        if (lpszFileName == NULL || *lpszFileName == 0 || nPage >= m_arrPageFiles.GetSize())
            return false;
        m_arrPageFiles[nPage] = lpszFileName;
        return true;
    }
    if (nPage >= m_arrPageMetafiles.GetSize() || m_arrPageMetafiles[nPage] != NULL)
        return false;
    m_arrPageMetafiles[nPage] = hMetafile;
    return true;
}

void CExtPPVW_MetafileCache::EndRecording(bool bKeep)
{
    m_nCacheFlags &= ~2;
    if (!bKeep)
        ClearCache();
}

HANDLE CExtPPVW_MetafileCache::GetPageMetafile(int nPage)
{
    if (IsRecording() || nPage < 0 || nPage >= GetPageCount())
        return NULL;
    // In memory mode the handle stays the cache's and no uses are counted.
    if (!IsCacheOnDisk())
        return m_arrPageMetafiles[nPage];
    HANDLE h = NULL;
    // A page already loaded gets one more use: two calls for page 3 return the same handle and
    // leave a count of 2.
    if (m_mapLoaded.Lookup(nPage, h)) {
        int n = 0;
        m_mapUseCount.Lookup(nPage, n);
        m_mapUseCount.SetAt(nPage, n + 1);
        return h;
    }
    const CString& strFile = m_arrPageFiles[nPage];
    if (strFile.IsEmpty())
        return NULL;
    h = (m_nMetafileKind & 1) != 0 ? (HANDLE)::GetEnhMetaFile(strFile) : (HANDLE)::GetMetaFile(strFile);
    if (h == NULL)
        return NULL;
    m_mapLoaded.SetAt(nPage, h);
    m_mapUseCount.SetAt(nPage, 1);
    return h;
}

bool CExtPPVW_MetafileCache::ReleasePageMetafile(int nPage)
{
    if (IsRecording() || nPage < 0 || nPage >= GetPageCount())
        return false;
    if (!IsCacheOnDisk())
        return true;
    HANDLE h = NULL;
    if (!m_mapLoaded.Lookup(nPage, h))
        return false;
    // Starting from 1 makes this the last release if no count is stored. With a count of 2 the
    // first release stores 1 and the second frees the handle.
    int n = 1;
    m_mapUseCount.Lookup(nPage, n);
    if (--n > 0) {
        m_mapUseCount.SetAt(nPage, n);
        return true;
    }
    DeleteMetafile(h);
    m_mapLoaded.RemoveKey(nPage);
    m_mapUseCount.RemoveKey(nPage);
    return true;
}
