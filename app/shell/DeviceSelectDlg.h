// The tester-selection dialog: a modeless list of the connected testers by
// serial number with their in-use marks, refreshed every 500 ms while shown.
// The decisions (open the only tester, close a removed one) are the model's
// selection logic (CDeviceSelect); the dialog shows its rows and passes the
// user's pick on.
#pragma once

#include <afxwin.h>
#include <afxdialog.h>
#include <afxcmn.h>

class CDeviceSelectDlg : public CDialog
{
public:
    explicit CDeviceSelectDlg(CWnd* pParent);
    ~CDeviceSelectDlg() override;

    // Closes an open about box, selects the open tester's row, refills,
    // centres and shows the dialog.
    void ShowSelect();
    void FillList();

    CListCtrl m_List;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void SelectRow(int nRow);

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);

    UINT_PTR m_nTimer;
    BOOL m_bFilling;

    DECLARE_MESSAGE_MAP()
};
