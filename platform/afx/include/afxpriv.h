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

// The device context of a print preview: attribute queries (device caps,
// metrics, mapping) answer for the printer (the attribute DC), while output
// goes to the screen (the output DC), scaled by the printer-to-screen
// resolution and a scale ratio and moved by a top-left offset in screen
// pixels. The mapping the caller sets on the printer is mirrored onto the
// screen.
class CPreviewDC : public CDC
{
    DECLARE_DYNAMIC(CPreviewDC)
public:
    CPreviewDC();
    ~CPreviewDC() override;

    void SetAttribDC(HDC hDC) override;
    void SetOutputDC(HDC hDC) override;
    void ReleaseOutputDC() override;

    void SetScaleRatio(int nNumerator, int nDenominator);
    void SetTopLeftOffset(CSize sizeTopLeft);
    // Clips the output to the printable area of the printer page.
    void ClipToPage();
    void PrinterDPtoScreenDP(LPPOINT lpPoint) const;

    int SaveDC() override;
    BOOL RestoreDC(int nSavedDC) override;
    int SetMapMode(int nMapMode) override;
    CPoint SetViewportOrg(int x, int y) override;
    CPoint OffsetViewportOrg(int nWidth, int nHeight) override;
    CSize SetViewportExt(int cx, int cy) override;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) override;
    CSize SetWindowExt(int cx, int cy) override;
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) override;

protected:
    int m_nScaleNum, m_nScaleDen;
    CSize m_sizeTopLeft;
    int m_nSaveDCDelta; // output level minus attribute level of the last save
    CSize m_sizeWinExt, m_sizeVpExt;

    void MirrorMappingMode(BOOL bCompute);
    void MirrorViewportOrg();
};
