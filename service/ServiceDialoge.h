// The service dialogs: firmware and FPGA update (progress windows driven by
// a timer), serial number and product type, relay test.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include <memory>

#include "widgets/EditMasked.h"
#include "widgets/GroupLine.h"
#include "widgets/StaticPlus.h"
#include "widgets/ThemedDialog.h"
#include "toolkit/controls/ExtProgressWnd.h"

#include "FirmwareUpdate.h"
#include "Relaistest.h"
#include "Seriennummer.h"
#include "VerdrahtungstestSheet.h"

// Common window of both updates: path, status line and progress bar.
class CUpdateDlg : public CExtNCW<CExtResizableDialog>, public CUpdateAnzeige
{
public:
    CUpdateDlg(UINT nIDTemplate, CWnd* pParent, LPCTSTR pszPfad);

    // CUpdateAnzeige
    void ZeigePfad() override;
    void Status(UINT nID, DWORD a = 0, DWORD b = 0, LPCTSTR pszLogEnde = NULL) override;
    void Log(LPCTSTR pszText) override;
    void Fehler(UINT nID) override;
    void FortschrittBereich(int nMax) override;
    void FortschrittSchritt() override;
    void TimerNeu(UINT nMillisekunden) override;
    void TimerStopp() override;
    void Ende() override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override {}
    void OnOK() override {}
    virtual void Tick() = 0;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    CStaticPlus m_wndPfad;
    CStaticPlus m_wndStatus;
    CExtProgressWnd m_wndFortschritt;
    CString m_strPfad;
    UINT_PTR m_nTimer;
    CServiceGeraetModell m_Geraet;
};

class CUpdateFirmwareDlg : public CUpdateDlg
{
public:
    CUpdateFirmwareDlg(CWnd* pParent, CString strPfad);

protected:
    BOOL OnInitDialog() override;
    void Tick() override { m_Update.OnTimer(); }
    CFirmwareUpdate m_Update;
};

class CUpdateFPGADlg : public CUpdateDlg
{
public:
    CUpdateFPGADlg(CWnd* pParent, CString strPfad);

protected:
    void Tick() override { m_Update.OnTimer(); }
    CFpgaUpdate m_Update;
};

class CChangeSerialNumberDlg : public CThemedDialog
{
public:
    explicit CChangeSerialNumberDlg(CWnd* pParent);

    CString m_strSeriennummer; // in: the current one; out: the new one
    BYTE m_abCanTypen[16];     // out
    DWORD m_dwProduktTyp;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnProduktTypWechsel();
    void UpdateOK();
    BOOL IsOkErlaubt();

    CGroupLine m_aKopf[3];
    CComboBox m_wndTyp;
    CStaticPlus m_wndBeschreibung;
    CStaticPlus m_aLogo[4];
    CEditMasked m_wndNummer;
    std::unique_ptr<CSeriennummerAuswahl> m_pAuswahl;
    BOOL m_bFokusBeimSchliessen; // the edit takes the focus once the type list closes
};

class CPruefung0Dlg : public CExtNCW<CExtResizableDialog>
{
public:
    explicit CPruefung0Dlg(CWnd* pParent);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    UINT_PTR m_nTimer;
    CBrush m_brWeiss;
    CServiceGeraetModell m_Geraet;
};

// The about box's update buttons: question, file choice, update dialog.
// bFpga: the FPGA update, else the firmware update.
void StarteUpdate(CWnd* pParent, BOOL bFpga);
