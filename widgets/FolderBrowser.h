// The text of a pop-up menu item ("item text", tab, "shortcut") and the
// folder browser of the graphics export with its file-type combo.
#pragma once

#include <afx.h>
#include <afxwin.h>

#include "base/StringEx.h"

class CStringExPopMenu : public CStringEx
{
public:
    CStringExPopMenu() {}
    explicit CStringExPopMenu(LPCTSTR lpszText) : CStringEx(lpszText) {}
    static CStringExPopMenu CStringExPopMenuFromId(UINT nID);

    // Before the first tab (all when there is none).
    CString GetItemText() const;
    // After the last tab (empty when there is none).
    CString GetAccelText() const;
};

// The graphics export types the folder browser offers. The export subsystem
// installs its list in CFolderBrowser::g_pExportTypes; NULL: the dialog's
// type combo stays empty.
class IFolderBrowserTypes
{
public:
    virtual ~IFolderBrowserTypes() {}
    virtual int GetCount() const = 0;
    virtual CString GetName(int nIndex) const = 0;
    virtual int GetCurrentIndex() const = 0;
    virtual void SetCurrent(int nIndex) = 0;
};

class CFolderBrowser
{
public:
    explicit CFolderBrowser(CWnd* pOwner);
    // TRUE when a folder was chosen; its path with a backslash is then in m_strPath.
    BOOL Browse();

    CWnd* m_pOwner;
    CString m_strPath;

    static IFolderBrowserTypes* g_pExportTypes;
    enum
    {
        IDC_TYPE_COMBO = 1327
    };

protected:
    static int CALLBACK BrowseCallbackProc(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
    static LRESULT CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static void InitDialog(HWND hWnd);
};
