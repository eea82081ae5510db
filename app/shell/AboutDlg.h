// The about box: program version, maker texts and the connected tester's
// properties and error messages, refreshed every second.
#pragma once

#include <afxwin.h>
#include <afxdialog.h>

#include "toolkit/controls/ExtButton.h"
#include "widgets/StaticPlus.h"
#include "widgets/ThemedDialog.h"

class CAboutDlg : public CThemedDialog
{
public:
    explicit CAboutDlg(CWnd* pParent = NULL);

    // Enables the update buttons and refreshes the tester texts (every second while open).
    void Refresh();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // Firmware and FPGA update (MainFrmService.cpp).
    afx_msg void OnFirmwareUpdate();
    afx_msg void OnFpgaUpdate();
    void EnableUpdateButtons();
    // The tester's error and properties texts, unless an update runs.
    void RefreshTexts();
    void RunUpdate(BOOL bFpga);
    BOOL m_bUpdateLaeuft = FALSE;
    void SetIfChanged(UINT nID, const CString& strText);
    void InitHersteller();

    afx_msg void OnDestroy();

    UINT_PTR m_nTimer;
    // The branding library's logo, maker address and links.
    CStaticPlus m_Logo, m_Anschrift;
    // The marks behind the update buttons: shown while the tester needs that update.
    CStaticPlus m_FirmwareMarke, m_FpgaMarke;
    CHyperLink m_Internet, m_EMail;
    // The program's version texts and the two labels over the edits.
    CStaticPlus m_Produkt, m_Copyright, m_Firma, m_SpecialBuild, m_Version;
    CStaticPlus m_EigenschaftenText, m_FehlerText;
    CExtButton m_btnFirmware, m_btnFpga;

    DECLARE_MESSAGE_MAP()
};
