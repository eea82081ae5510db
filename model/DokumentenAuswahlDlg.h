// Asks at File New for the CAN type of the new project.
#pragma once

#include <afxwin.h>
#include <afxdialog.h>
#include <afxctl.h>
#include <vector>
#include "base/DynamicArray.h"
#include "base/LogoDLL.h"
#include "toolkit/controls/ExtButton.h"
#include "widgets/ButtonTheme.h"
#include "widgets/StaticPlus.h"
#include "widgets/ThemedDialog.h"

class CDokumentenAuswahlDlg : public CThemedDialog
{
public:
    enum
    {
        MAX_TYPEN = 5,
        ZEILENHOEHE = 36
    };

    explicit CDokumentenAuswahlDlg(CWnd* pParent = NULL);
    ~CDokumentenAuswahlDlg() override;

    // IDCANCEL without showing anything when no offered type can be used,
    // IDOK at once when exactly one can; else the dialog.
    INT_PTR DoModal() override;

    // In: the type to preselect; out: the chosen type.
    int m_nCanTyp;
    // Filled by the caller; only the first five count.
    CDynamicArray<CLogoDLL::_ENUM_CANTYP> m_daCanTypen;

    // Offered indexes of the types that are shown (supported by the tester, or all without one).
    std::vector<int> GetAngezeigteTypen() const;
    // The logo ("WMF" resource) of a CAN type, 0 for none.
    static UINT GetLogoID(int nCanTyp);

    CStaticPlus& GetLogo(int nIndex) { return m_aLogo[nIndex]; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAuswahl(UINT nID);
    afx_msg void OnStartDialog();
    void Waehle(int nIndex);

    CButton m_aRadio[MAX_TYPEN];
    CStaticPlus m_aLogo[MAX_TYPEN];
    CSkinCheckBox m_wndStartDialog;
    CExtButton m_btnOK;
    CExtButton m_btnAbbrechen;

    DECLARE_MESSAGE_MAP()
};
