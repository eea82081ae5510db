// The receive monitor's find dialog: edits a copy of the view's search
// request (identifier or data pattern with wildcards, radix, identifier type,
// direction).
#pragma once

#include <afxwin.h>
#include "canmonitor/CANMonitorRxMessageListe.h"
#include "toolkit/controls/ExtButton.h"
#include "toolkit/controls/ExtCheckBox.h"
#include "toolkit/controls/ExtGroupBox.h"
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"
#include "widgets/EditMasked.h"
#include "widgets/EditReplace.h"
#include "widgets/StaticPlus.h"

class CCANMonitorRxDoc;

class CCANMonitorRxFindDlg : public CExtNCW<CExtResizableDialog>
{
    DECLARE_DYNAMIC(CCANMonitorRxFindDlg)

public:
    CCANMonitorRxFindDlg();
    ~CCANMonitorRxFindDlg() override;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

public:
    // Runs the dialog on a copy of the request; IDABORT without one.
    virtual INT_PTR DoModal(const _STRUCT_CANRX_SEARCH* pSearch);
    void GetSearch(_STRUCT_CANRX_SEARCH* pSearch) const;

protected:
    CCANMonitorRxMessageListe* GetStore() const;
    void SetupIDEdit();
    void FillDataEdit();
    void ParseDataEdit();
    void FillCombo();
    void ShowSearchKind();
    afx_msg void OnSelChangeSearchIn();
    afx_msg void OnChangeID();
    afx_msg void OnChangeData();
    afx_msg void OnFormat();
    afx_msg void OnIDType();
    afx_msg void OnDirection();

    BOOL m_bInitialising;
    _STRUCT_CANRX_SEARCH m_Search;
    CExtGroupBox m_wndGroupFormat;
    CExtGroupBox m_wndGroupIDType;
    CExtGroupBox m_wndGroupDirection;
    CStaticPlus m_wndLabelFind;
    CStaticPlus m_wndLabelSearchIn;
    CExtButton m_btnOK;
    CExtButton m_btnCancel;
    CComboBox m_wndSearchIn;
    CEditReplace m_editID;
    CEditMasked m_editData;
    CExtRadioButton m_btnHex;
    CExtRadioButton m_btnDec;
    CExtRadioButton m_btnStandard;
    CExtRadioButton m_btnExtended;
    CExtRadioButton m_btnUp;
    CExtRadioButton m_btnDown;

public:
    // The document whose list display radix the format radios switch; null:
    // the radios only change the dialog's own record.
    CCANMonitorRxDoc* m_pDoc;
};
