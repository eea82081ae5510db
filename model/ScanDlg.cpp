// The node scan and baud-rate scan dialogs.
#include "model/ScanDlg.h"

#include "device/VELKModell.h"
#include "model/DialogHilfen.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CScanDlgBasis, CExtNCW<CExtResizableDialog>)
ON_WM_TIMER()
END_MESSAGE_MAP()

CScanDlgBasis::CScanDlgBasis(UINT nIDTemplate, CWnd* pParent, CScanGeraet* pGeraet, CVELKDoc* pDoc)
    : CExtNCW<CExtResizableDialog>(nIDTemplate, pParent), m_pGeraet(pGeraet != NULL ? pGeraet : &m_GeraetModell),
      m_pDoc(pDoc)
{
    // Without a document from the caller the global model's document is used; it may still be
    // NULL, and GetDaten then returns NULL.
    if (m_pDoc == NULL && g_pVELKModell != NULL)
        m_pDoc = g_pVELKModell->GetDocument();
    // The animation control's window class has to be registered before the dialog template creates
    // the control.
    AfxInitCommonControls(ICC_ANIMATE_CLASS);
}

CScanDlgBasis::~CScanDlgBasis()
{}

void CScanDlgBasis::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SCAN_ANIMATION, m_wndAnimation);
}

CVELKDocDaten* CScanDlgBasis::GetDaten() const
{
    return m_pDoc != NULL ? m_pDoc->GetDocDaten() : NULL;
}

// Call from OnInitDialog after the base call, when the window and the animation control exist. If
// the scan cannot start, the virtual OnCancel runs the derived dialog's clean-up and ends the
// dialog.
BOOL CScanDlgBasis::StarteScan(UINT nAviID)
{
    m_wndAnimation.Open(nAviID);
    m_wndAnimation.Play(0, (UINT)-1, (UINT)-1);
    // The timer needs the window handle before Start sets it; with a NULL window SetTimer would
    // ignore the requested id.
    m_Timer.SetFenster(m_hWnd);
    if (!GetScan().Start(GetDaten())) {
        OnCancel();
        return FALSE;
    }
    ZeigeTexte();
    return TRUE;
}

// Has to run while the dialog window still exists, as the timer is stopped through its handle. The
// scan's results are left in place, so they can be read after the dialog has closed.
void CScanDlgBasis::Beende()
{
    GetScan().Stop();
    if (m_wndAnimation.m_hWnd != NULL) {
        m_wndAnimation.Stop();
        m_wndAnimation.Close();
    }
}

void CScanDlgBasis::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != SCAN_TIMER_ID) {
        CExtNCW<CExtResizableDialog>::OnTimer(nIDEvent);
        return;
    }
    UINT nErgebnis = GetScan().OnTimer(nIDEvent);
    // Nothing else may be handled after this: OnCancel has already closed the animation and ended
    // the dialog.
    if (nErgebnis & SCAN_BEENDEN) {
        OnCancel();
        return;
    }
    // The bit test binds tighter than &&, so this reads as (nErgebnis & SCAN_TEILNEHMER_NEU) &&
    // m_pDoc != NULL.
    if (nErgebnis & SCAN_TEILNEHMER_NEU && m_pDoc != NULL) {
        m_pDoc->SetModifiedFlag(TRUE);
        m_pDoc->UpdateAllViewsEx(NULL, 1, NULL, TRUE);
        m_pDoc->UpdateAllDialogs(NULL, 1, NULL, TRUE);
    }
    Verarbeite(nErgebnis);
    if (nErgebnis & SCAN_TEXT)
        ZeigeTexte();
}

/////////////////////////////////////////////////////////////////////////////
// CTeilnehmerScanDlg

CTeilnehmerScanDlg::CTeilnehmerScanDlg(CWnd* pParent, CScanGeraet* pGeraet, CVELKDoc* pDoc)
    : CScanDlgBasis(IDD, pParent, pGeraet, pDoc), m_Scan(m_pGeraet, &m_Timer)
{}

// m_Scan is destroyed before the base class's m_Timer, so the scan's destructor can still stop a
// running timer.
CTeilnehmerScanDlg::~CTeilnehmerScanDlg()
{}

void CTeilnehmerScanDlg::DoDataExchange(CDataExchange* pDX)
{
    CScanDlgBasis::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SCAN_STATUS, m_wndStatus);
    DDX_Control(pDX, IDC_SCAN_ANZAHL, m_wndAnzahl);
    DDX_Control(pDX, IDCANCEL, m_btnBeenden);
}

BOOL CTeilnehmerScanDlg::OnInitDialog()
{
    CScanDlgBasis::OnInitDialog();
    m_wndStatus.EnableThemedBackground();
    m_wndAnzahl.EnableThemedBackground();
    // The result can be ignored: on failure StarteScan has already ended the dialog.
    StarteScan(IDR_AVI_TEILNEHMERSCAN);
    return TRUE;
}

void CTeilnehmerScanDlg::ZeigeTexte()
{
    SetzeText(m_wndStatus, m_Scan.GetStatusText());
    SetzeText(m_wndAnzahl, m_Scan.GetAnzahlText());
}

// Nothing to add here: the base class updates the document before this call and refreshes the
// texts after it.
void CTeilnehmerScanDlg::Verarbeite(UINT /*nErgebnis*/)
{}

void CTeilnehmerScanDlg::OnCancel()
{
    // Stops the scan before the base call ends the dialog; a failed start and a lost connection
    // come through here too.
    Beende();
    CScanDlgBasis::OnCancel();
}

/////////////////////////////////////////////////////////////////////////////
// CBaudratenScanDlg

CBaudratenScanDlg::CBaudratenScanDlg(CWnd* pParent, CScanGeraet* pGeraet, CVELKDoc* pDoc)
    : CScanDlgBasis(IDD, pParent, pGeraet, pDoc), m_Scan(m_pGeraet, &m_Timer)
{}

CBaudratenScanDlg::~CBaudratenScanDlg()
{}

void CBaudratenScanDlg::DoDataExchange(CDataExchange* pDX)
{
    CScanDlgBasis::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SCAN_ERGEBNIS, m_wndErgebnis);
    DDX_Control(pDX, IDCANCEL, m_btnAbbrechen);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CBaudratenScanDlg::OnInitDialog()
{
    CScanDlgBasis::OnInitDialog();
    m_wndErgebnis.EnableThemedBackground();
    // Stays disabled until an evaluation finds an entry.
    m_btnOK.EnableWindow(FALSE);
    StarteScan(IDR_AVI_BAUDRATENSCAN);
    return TRUE;
}

void CBaudratenScanDlg::ZeigeTexte()
{
    SetzeText(m_wndErgebnis, m_Scan.GetText());
}

void CBaudratenScanDlg::Verarbeite(UINT nErgebnis)
{
    if (nErgebnis & SCAN_AUSGEWERTET) {
        m_wndAnimation.Stop();
        m_wndAnimation.Seek(5);
        // Follows the latest evaluation, so OK is disabled again if a later tick finds no entry.
        m_btnOK.EnableWindow(m_Scan.IsUebernehmbar());
    }
    if (nErgebnis & SCAN_UEBERNEHMEN) {
        // Cancel becomes a plain button, OK the default one with the focus.
        m_btnAbbrechen.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        // DM_SETDEFID changes what Enter triggers, while the two style messages change how the
        // buttons are drawn. OK was enabled above, which it must be to take the focus.
        SendMessage(DM_SETDEFID, IDOK);
        m_btnOK.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        GotoDlgCtrl(&m_btnOK);
    }
}

void CBaudratenScanDlg::OnOK()
{
    // Enter before a rate was found must not end the scan as accepted.
    if (!m_Scan.IsUebernehmbar())
        return;
    Beende();
    CScanDlgBasis::OnOK();
}

void CBaudratenScanDlg::OnCancel()
{
    Beende();
    CScanDlgBasis::OnCancel();
}
