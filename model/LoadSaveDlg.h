// The modeless progress window shown while a project file is read or written.
#pragma once

#include <afxwin.h>
#include <afxdialog.h>
#include "toolkit/controls/ExtProgressWnd.h"
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"

class CLoadSaveDlg : public CExtNCW<CExtResizableDialog>
{
public:
    // Creates the window at once; its caption is the program name, " - " and pszText.
    CLoadSaveDlg(LPCTSTR pszText, CWnd* pParent);
    ~CLoadSaveDlg() override;

    CString GetCaptionText() const { return m_strCaption; }

    CExtProgressWnd& GetProgress() { return m_wndProgress; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The user cannot close the window: the document does.
    void OnOK() override {}
    void OnCancel() override {}

    CExtProgressWnd m_wndProgress;
    CString m_strCaption;
};
