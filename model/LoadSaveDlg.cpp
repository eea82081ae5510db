// The load/save progress window.
#include "model/LoadSaveDlg.h"

#include "model/DocumentResource.h"

#include <afxcmn.h>
#include <commctrl.h>

// The caption must be complete before Create, which runs OnInitDialog, where it is read. A NULL
// pszText leaves the part after the dash empty.
CLoadSaveDlg::CLoadSaveDlg(LPCTSTR pszText, CWnd* pParent) : CExtNCW<CExtResizableDialog>(IDD_LOADSAVE, pParent)
{
    CString strName;
    strName.LoadString(IDS_VELKDOC_PROGRAMMNAME);
    m_strCaption = strName + " - " + (pszText != NULL ? pszText : "");
    AfxInitCommonControls(ICC_PROGRESS_CLASS);
    Create(IDD_LOADSAVE, pParent);
}

CLoadSaveDlg::~CLoadSaveDlg()
{
    // The window goes while m_wndProgress, which is attached to one of its controls, still exists.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

void CLoadSaveDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOADSAVE_PROGRESS, m_wndProgress);
}

BOOL CLoadSaveDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    // Each StepIt then moves the bar by one unit.
    m_wndProgress.SetStep(1);
    SetWindowText((LPCTSTR)m_strCaption);
    CenterWindow();
    return TRUE;
}
