// The modal dialogs of the node scan and the baud-rate scan: an animation over
// the header bitmap, the scan's texts, and the buttons that end the scan.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include "model/ModelDialogsResource.h"
#include "model/Scan.h"
#include "toolkit/controls/ExtButton.h"
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"
#include "widgets/StaticPlus.h"

class CVELKDoc;

// What both dialogs share: the tester, the timer, the document and the end.
class CScanDlgBasis : public CExtNCW<CExtResizableDialog>
{
public:
    // pGeraet NULL: the program's tester; pDoc NULL: the device model's document.
    CScanDlgBasis(UINT nIDTemplate, CWnd* pParent, CScanGeraet* pGeraet, CVELKDoc* pDoc);
    ~CScanDlgBasis() override;

    CAnimateCtrl& GetAnimation() { return m_wndAnimation; }

protected:
    virtual CScanBasis& GetScan() = 0;
    // Shows the scan's texts.
    virtual void ZeigeTexte() = 0;
    // A tick asked for more than the texts.
    virtual void Verarbeite(UINT nErgebnis) = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    // Base initialisation and the animation; FALSE when the dialog ended at once.
    BOOL StarteScan(UINT nAviID);
    CVELKDocDaten* GetDaten() const;
    // Stop command, timer, animation.
    void Beende();

    afx_msg void OnTimer(UINT_PTR nIDEvent);

    CScanGeraetModell m_GeraetModell;
    CScanGeraet* m_pGeraet;
    CScanTimerFenster m_Timer;
    CVELKDoc* m_pDoc;
    CAnimateCtrl m_wndAnimation;

    DECLARE_MESSAGE_MAP()
};

class CTeilnehmerScanDlg : public CScanDlgBasis
{
public:
    enum
    {
        IDD = IDD_TEILNEHMERSCAN
    };

    explicit CTeilnehmerScanDlg(CWnd* pParent = NULL, CScanGeraet* pGeraet = NULL, CVELKDoc* pDoc = NULL);
    ~CTeilnehmerScanDlg() override;

    UINT GetMeldungen() const { return m_Scan.GetMeldungen(); }
    UINT GetHinzugefuegt() const { return m_Scan.GetHinzugefuegt(); }

protected:
    CScanBasis& GetScan() override { return m_Scan; }
    void ZeigeTexte() override;
    void Verarbeite(UINT nErgebnis) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

    CTeilnehmerScan m_Scan;
    CStaticPlus m_wndStatus;
    CStaticPlus m_wndAnzahl;
    CExtButton m_btnBeenden;
};

class CBaudratenScanDlg : public CScanDlgBasis
{
public:
    enum
    {
        IDD = IDD_BAUDRATENSCAN
    };

    explicit CBaudratenScanDlg(CWnd* pParent = NULL, CScanGeraet* pGeraet = NULL, CVELKDoc* pDoc = NULL);
    ~CBaudratenScanDlg() override;

    // Bit rate in bit/s of the entry found, 0 until one was found (read after OK).
    int GetBaudrate() const { return m_Scan.GetBaudrate(); }

protected:
    CScanBasis& GetScan() override { return m_Scan; }
    void ZeigeTexte() override;
    void Verarbeite(UINT nErgebnis) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CBaudratenScan m_Scan;
    CStaticPlus m_wndErgebnis;
    CExtButton m_btnOK;
    CExtButton m_btnAbbrechen;
};
