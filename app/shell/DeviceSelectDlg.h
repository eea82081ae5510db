// The tester-selection dialog: a modeless list of the connected testers by
// serial number with their in-use marks, refreshed every 500 ms while shown.
// The decisions (open the only tester, close a removed one) are the model's
// selection logic (CDeviceSelect); the dialog shows its rows and passes the
// user's pick on.
#pragma once

#include <afxwin.h>
#include <afxdialog.h>
#include <afxcmn.h>

#include "toolkit/controls/ExtButton.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/StaticPlus.h"
#include "widgets/ThemedDialog.h"

class CDeviceSelectDlg : public CThemedDialog
{
public:
    explicit CDeviceSelectDlg(CWnd* pParent);
    ~CDeviceSelectDlg() override;

    // Closes an open about box, selects the open tester's row, refills,
    // centres and shows the dialog.
    void ShowSelect();
    void FillList();

    CListCtrlEx m_List;
    CStaticPlus m_Caption;
    CExtButton m_btnClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    // The user picked a row (the list's selection-change notification).
    LRESULT OnSelChange();
    afx_msg LRESULT OnNachziehen(WPARAM wParam, LPARAM lParam);

    UINT_PTR m_nTimer;
    BOOL m_bFilling;

    DECLARE_MESSAGE_MAP()
};
