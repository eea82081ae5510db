// The service dialogs.
#include "ServiceDialoge.h"

#include <afxdlgs.h>

#include "base/StringEx.h"
#include "device/VELKModell.h"
#include "model/DocumentResource.h"

namespace {

// Runs the windows for the updates, the serial number and the relay test. StarteUpdate asks for a
// file and opens an update window, whose timer ticks go to an update object that holds the window
// as its display. The serial-number dialog passes a change of type to CSeriennummerAuswahl, copies
// the result into its controls and members, and does so again at OK. The relay test exchanges
// check boxes and measured texts with the tester on each tick until Cancel.
void LogZeile(LPCTSTR pszText)
{
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    if (g_pVELKModell != NULL)
        g_pVELKModell->PrintDebug("%s", pszText);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CUpdateDlg

BEGIN_MESSAGE_MAP(CUpdateDlg, CExtResizableDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CUpdateDlg::CUpdateDlg(UINT nIDTemplate, CWnd* pParent, LPCTSTR pszPfad) : m_strPfad(pszPfad), m_nTimer(0)
{
    // The base is default-constructed, so the members that CDialog's constructor with a template
    // id would set are filled here, before DoModal needs them.
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParent;
}

BOOL CUpdateDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    m_wndPfad.SubclassDlgItem(IDC_UPDATE_PFAD, this);
    m_wndStatus.SubclassDlgItem(IDC_UPDATE_STATUS, this);
    m_wndFortschritt.SubclassDlgItem(IDC_UPDATE_FORTSCHRITT, this);
    ShowSizeGripper(false);
    m_nTimer = SetTimer(UPDATE_TIMER_ID, UPDATE_TIMER_MS, NULL);
    return TRUE;
}

void CUpdateDlg::OnTimer(UINT_PTR nIDEvent)
{
    // KillTimer does not remove a WM_TIMER already in the queue. Such a late tick, or one during
    // the box in Fehler, finds m_nTimer at 0 and does not reach Tick.
    if (nIDEvent != UPDATE_TIMER_ID || m_nTimer == 0) {
        CExtNCW<CExtResizableDialog>::OnTimer(nIDEvent);
        return;
    }
    Tick();
}

void CUpdateDlg::ZeigePfad()
{
    m_wndPfad.SetText(m_strPfad);
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CenterWindow();
    RedrawWindow();
}

void CUpdateDlg::Status(UINT nID, DWORD a, DWORD b, LPCTSTR pszLogEnde)
{
    CString s;
    // The string resource is the format; it may use a, b or neither, but its specifiers must fit
    // DWORD values.
    s.Format(CStringEx(nID), a, b);
    m_wndStatus.SetText(s);
    // The static draws its text on the dialog's background: erase the old one first.
    CRect rc;
    m_wndStatus.GetWindowRect(&rc);
    ScreenToClient(&rc);
    // RDW_UPDATENOW paints before the call returns, so the new status shows even if the current
    // tick goes on working for a while.
    RedrawWindow(&rc, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (pszLogEnde != NULL)
        LogZeile(s + pszLogEnde);
}

void CUpdateDlg::Log(LPCTSTR pszText)
{
    LogZeile(pszText);
}

void CUpdateDlg::Fehler(UINT nID)
{
    CString s = CStringEx(nID);
    LogZeile(s + "\r\n");
    // The timer waits while the box is open.
    UINT_PTR nTimer = m_nTimer;
    // The Windows timer itself runs on, and the message loop of the box dispatches its ticks. The
    // 0 keeps them from entering Tick again while the step that reported the error has not
    // returned.
    m_nTimer = 0;
    AfxMessageBox(s, MB_OK | MB_ICONERROR);
    // Putting the saved value back, instead of setting a timer, leaves a timer stopped that was
    // stopped before the error.
    m_nTimer = nTimer;
}

void CUpdateDlg::FortschrittBereich(int nMax)
{
    // With a step of 1, nMax calls of FortschrittSchritt fill the bar.
    m_wndFortschritt.SetRange32(0, nMax);
    m_wndFortschritt.SetStep(1);
    m_wndFortschritt.SetPos(0);
}

void CUpdateDlg::FortschrittSchritt()
{
    m_wndFortschritt.StepIt();
}

void CUpdateDlg::TimerNeu(UINT nMillisekunden)
{
    // The same id on the same window replaces a running timer, so there is never a second one;
    // after TimerStopp it starts the ticks again.
    m_nTimer = SetTimer(UPDATE_TIMER_ID, nMillisekunden, NULL);
}

void CUpdateDlg::TimerStopp()
{
    if (m_nTimer != 0)
        KillTimer(UPDATE_TIMER_ID);
    m_nTimer = 0;
}

void CUpdateDlg::Ende()
{
    // This is the way out of the window: OnOK and OnCancel are empty, so Enter, Esc and the close
    // button do not break off an update.
    EndDialog(IDOK);
}

// m_Geraet belongs to the base class, so it exists before m_Update receives its address and
// outlives it.
CUpdateFirmwareDlg::CUpdateFirmwareDlg(CWnd* pParent, CString strPfad)
    : CUpdateDlg(IDD_UPDATE_FIRMWARE, pParent, strPfad), m_Update(&m_Geraet, this, strPfad)
{}

BOOL CUpdateFirmwareDlg::OnInitDialog()
{
    CUpdateDlg::OnInitDialog();
    // Init comes after the base class has bound the controls, so that status and progress calls
    // find them ready.
    m_Update.Init();
    return TRUE;
}

CUpdateFPGADlg::CUpdateFPGADlg(CWnd* pParent, CString strPfad)
    : CUpdateDlg(IDD_UPDATE_FPGA, pParent, strPfad), m_Update(&m_Geraet, this, strPfad)
{}

void StarteUpdate(CWnd* pParent, BOOL bFpga)
{
    // No is the default button, so a hasty Enter does not start an update.
    if (AfxMessageBox(CStringEx(IDS_UPDATE_FRAGE), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    char szProgramm[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szProgramm, MAX_PATH);
    // The dialog starts in the program's folder, not at the program file.
    if (char* pTrenner = strrchr(szProgramm, '\\'))
        *pTrenner = '\0';
    CFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY,
                    CStringEx(bFpga ? IDS_UPDATE_FILTER_FPGA : IDS_UPDATE_FILTER_FIRMWARE), pParent);
    // The dialog keeps only the pointer, so szProgramm must live until DoModal returns.
    dlg.m_ofn.lpstrInitialDir = szProgramm;
    if (dlg.DoModal() != IDOK)
        return;
    if (bFpga) {
        CUpdateFPGADlg update(pParent, dlg.GetPathName());
        update.DoModal();
    } else {
        CUpdateFirmwareDlg update(pParent, dlg.GetPathName());
        update.DoModal();
    }
}

/////////////////////////////////////////////////////////////////////////////
// CChangeSerialNumberDlg

namespace {

const char* const PROFIL_OPTIONEN = "Options";
const char* const PROFIL_PRODUKTTYP = "ProductType";
// The order is fixed by the CAN-type block: box k stands for byte k + 1.
const UINT s_aHaken[4] = {IDC_SN_CAN, IDC_SN_CANOPEN, IDC_SN_DEVICENET, IDC_SN_J1939};

} // namespace

CChangeSerialNumberDlg::CChangeSerialNumberDlg(CWnd* pParent)
    : CThemedDialog(IDC_SN_TAB, IDD_SERIENNUMMER, pParent), m_dwProduktTyp(0), m_bFokusBeimSchliessen(FALSE)
{
    memcpy(m_abCanTypen, g_aProduktTypen[0].abCanTypen, 16);
}

BOOL CChangeSerialNumberDlg::OnInitDialog()
{
    CThemedDialog::OnInitDialog();
    m_aKopf[0].SubclassDlgItem(IDC_SN_KOPF_TYP, this);
    m_aKopf[1].SubclassDlgItem(IDC_SN_KOPF_CANTYPEN, this);
    m_aKopf[2].SubclassDlgItem(IDC_SN_KOPF_NUMMER, this);
    m_wndTyp.SubclassDlgItem(IDC_SN_TYP, this);
    m_wndBeschreibung.SubclassDlgItem(IDC_SN_BESCHREIBUNG, this);
    m_wndNummer.SubclassDlgItem(IDC_SN_NUMMER, this);
    // The CAN-type logos beside their check boxes (metafiles of the program).
    static const UINT s_anLogo[4][2] = {{1246, IDR_WMF_LOGO_CAN},
                                        {1247, IDR_WMF_LOGO_CANOPEN},
                                        {1248, IDR_WMF_LOGO_DEVICENET},
                                        {1256, IDR_WMF_LOGO_J1939}};
    for (int i = 0; i < 4; i++)
        if (m_aLogo[i].SubclassDlgItem(s_anLogo[i][0], this))
            m_aLogo[i].LoadImage(s_anLogo[i][1], "WMF", AfxGetResourceHandle());
    // The selection keeps its own copy of the number, so each change of type fills the edit from
    // the original number again and not from what was typed.
    m_pAuswahl = std::make_unique<CSeriennummerAuswahl>(m_strSeriennummer);
    m_dwProduktTyp = AfxGetApp()->GetProfileInt(PROFIL_OPTIONEN, PROFIL_PRODUKTTYP, 0);
    m_wndTyp.SetItemHeight(-1, 17);
    for (int i = 0; i < PRODUKTTYP_ANZAHL; i++) {
        int n = m_wndTyp.AddString(g_aProduktTypen[i].strName);
        // The item data carries the table row, because a sorting list may place the string at
        // another index.
        m_wndTyp.SetItemData(n, (DWORD_PTR)i);
        if (g_aProduktTypen[i].dwTyp == m_dwProduktTyp)
            m_wndTyp.SetCurSel(n);
    }
    // SetCurSel sends no CBN_SELCHANGE, so the first fill has to be called here.
    OnProduktTypWechsel();
    UpdateOK();
    return TRUE;
}

void CChangeSerialNumberDlg::OnProduktTypWechsel()
{
    int nSel = m_wndTyp.GetCurSel();
    if (nSel == CB_ERR)
        return;
    BOOL abHaken[4];
    // The boxes are read before WaehleTyp, since the loop further down overwrites them with the
    // state of the row.
    for (int k = 0; k < 4; k++)
        abHaken[k] = IsDlgButtonChecked(s_aHaken[k]) == BST_CHECKED;
    if (!m_pAuswahl->WaehleTyp((int)m_wndTyp.GetItemData(nSel), abHaken))
        return;
    m_dwProduktTyp = m_pAuswahl->m_dwProduktTyp;
    AfxGetApp()->WriteProfileInt(PROFIL_OPTIONEN, PROFIL_PRODUKTTYP, (int)m_dwProduktTyp);
    memcpy(m_abCanTypen, m_pAuswahl->m_abCanTypen, 16);
    for (int k = 0; k < 4; k++) {
        if (CWnd* p = GetDlgItem(s_aHaken[k]))
            p->EnableWindow(m_pAuswahl->m_bHakenAktiv);
        CheckDlgButton(s_aHaken[k], m_pAuswahl->m_abHaken[k] ? BST_CHECKED : BST_UNCHECKED);
    }
    m_wndBeschreibung.SetText(m_pAuswahl->m_strBeschreibung);
    // A masked number fits the limit: nine characters of prefix and five digits make 14.
    m_wndNummer.SetLimitText(SERIENNUMMER_MAX_LAENGE);
    if (m_pAuswahl->m_bMaskiert) {
        m_wndNummer.SetPromptChar(m_pAuswahl->m_cPrompt);
        m_wndNummer.SetMask(m_pAuswahl->m_strMaske);
        if (!m_pAuswahl->m_strEingabe.IsEmpty())
            m_wndNummer.SetInputText(m_pAuswahl->m_strEingabe, 0, FALSE);
    } else {
        m_wndNummer.SetPromptChar(' ');
        m_wndNummer.SetMask(NULL);
        m_wndNummer.SetWindowText(m_pAuswahl->m_strEingabe);
        // While the type list is open (its keys walk the rows), the focus
        // waits until it closes: taken now, it closed the list under the
        // keys, and the Enter that picks a row confirmed the dialog, which
        // wrote the number and CAN types to the tester.
        if (m_wndTyp.GetDroppedState())
            m_bFokusBeimSchliessen = TRUE;
        else
            m_wndNummer.SetFocus();
    }
}

BOOL CChangeSerialNumberDlg::IsOkErlaubt()
{
    // Without a product type (a type id in the profile that the table does
    // not know) there is no CAN-type block to write: OK would give the tester
    // every CAN type disabled.
    if (m_pAuswahl == NULL || m_wndTyp.GetCurSel() == CB_ERR)
        return FALSE;
    CString strText;
    m_wndNummer.GetWindowText(strText);
    return CProduktTyp::IsOkErlaubt(m_pAuswahl->m_bMaskiert, strText);
}

void CChangeSerialNumberDlg::UpdateOK()
{
    if (CWnd* p = GetDlgItem(IDOK))
        p->EnableWindow(IsOkErlaubt());
}

BOOL CChangeSerialNumberDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_SN_TYP && HIWORD(wParam) == CBN_SELCHANGE) {
        OnProduktTypWechsel();
        UpdateOK();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_SN_TYP && HIWORD(wParam) == CBN_CLOSEUP) {
        // The keys may have moved on from a free row to a masked one since the flag was set; then
        // the edit does not take the focus.
        if (m_bFokusBeimSchliessen && m_pAuswahl != NULL && !m_pAuswahl->m_bMaskiert)
            m_wndNummer.SetFocus();
        m_bFokusBeimSchliessen = FALSE;
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_SN_NUMMER && HIWORD(wParam) == EN_CHANGE) {
        UpdateOK();
        return TRUE;
    }
    return CThemedDialog::OnCommand(wParam, lParam);
}

void CChangeSerialNumberDlg::OnOK()
{
    // Enter reaches here with the button disabled as well.
    if (!IsOkErlaubt())
        return;
    // The text must be fetched first: OnProduktTypWechsel fills the edit from the original number
    // again.
    m_wndNummer.GetWindowText(m_strSeriennummer);
    // A click on a check box changes no block by itself, so for type 0 this second run is what
    // brings the boxes as they now stand into m_abCanTypen.
    OnProduktTypWechsel();
    EndDialog(IDOK);
}

/////////////////////////////////////////////////////////////////////////////
// CPruefung0Dlg

BEGIN_MESSAGE_MAP(CPruefung0Dlg, CExtResizableDialog)
ON_WM_TIMER()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPruefung0Dlg::CPruefung0Dlg(CWnd* pParent) : m_nTimer(0)
{
    m_lpszTemplateName = MAKEINTRESOURCE(IDD_PRUEFUNG0);
    m_nIDHelp = IDD_PRUEFUNG0;
    m_pParentWnd = pParent;
    m_brWeiss.CreateSolidBrush(RGB(255, 255, 255));
}

BOOL CPruefung0Dlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    m_nTimer = SetTimer(RELAISTEST_TIMER_ID, RELAISTEST_TIMER_MS, NULL);
    // The direct call makes the first exchange at once instead of after 500 ms.
    OnTimer(RELAISTEST_TIMER_ID);
    return TRUE;
}

void CPruefung0Dlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != RELAISTEST_TIMER_ID) {
        CExtNCW<CExtResizableDialog>::OnTimer(nIDEvent);
        return;
    }
    BOOL abRelais[RELAIS_ANZAHL];
    // The ids of the check boxes must follow one another without a gap, since box k is found as
    // the first id plus k.
    for (int k = 0; k < RELAIS_ANZAHL; k++)
        abRelais[k] = IsDlgButtonChecked(IDC_P0_RELAIS_ERSTES + k) == BST_CHECKED;
    STRUCT_P0_TEXTE texte;
    // When the read fails, the texts of the last good tick stay on the screen.
    if (CRelaistest::Tick(&m_Geraet, abRelais, texte)) {
        SetDlgItemText(IDC_P0_SPANNUNG1, texte.strSpannung1113);
        SetDlgItemText(IDC_P0_SPANNUNG2, texte.strSpannung1114);
        SetDlgItemText(IDC_P0_WIDERSTAND, texte.strWiderstand1116);
        SetDlgItemText(IDC_P0_SPANNUNG3, texte.strSpannung1117);
    }
}

void CPruefung0Dlg::OnCancel()
{
    // The timer goes before Ende, because a later tick would send the relay word again after P0
    // was stopped.
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CRelaistest::Ende(&m_Geraet);
    EndDialog(IDCANCEL);
}

HBRUSH CPruefung0Dlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    int nID = pWnd != NULL ? pWnd->GetDlgCtrlID() : 0;
    // The relay boxes are matched by id, so they get the colours whatever nCtlColor they arrive
    // with.
    BOOL bRelais = nID >= IDC_P0_RELAIS_ERSTES && nID < IDC_P0_RELAIS_ERSTES + RELAIS_ANZAHL;
    if (bRelais || nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 0, 0));
        // Windows uses the brush after the return and does not delete it, so it is a member that
        // lives as long as the window.
        return (HBRUSH)m_brWeiss.GetSafeHandle();
    }
    return CExtNCW<CExtResizableDialog>::OnCtlColor(pDC, pWnd, nCtlColor);
}
