/*
 * Lets the user choose what the printed test record contains: its measurement, its node and its
 * sections. DoModalForDocument copies the project's print settings into m_Einstellungen,
 * DoDataExchange moves that copy to and from the check boxes, and OnOK writes it back to the
 * project. The handlers of the two combo boxes end in Verfuegbarkeit, which hands the selection to
 * the document, has the sections without data switched off in the copy and greys their boxes.
 */
#include "report/PruefProtokollEinstellungsDlg.h"

#include "base/StringEx.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "report/Pruefprotokoll.h"

namespace {
// The check boxes of the sixteen section switches, in their order.
const UINT DRUCK_BOXEN[DRUCK_SCHALTER] = {1055, 1056, 1057, 1066, 1064, 1065, 1060, 1073,
                                          1074, 1075, 1180, 1062, 1061, 1076, 1077, 1078};
} // namespace

void (*g_pfnOptionenZeigen)(CWnd* pParent, BOOL bProgramm, UINT nSeite) = NULL;

BEGIN_MESSAGE_MAP(CPruefProtokollEinstellungsDlg, CThemedDialog)
ON_CONTROL(BN_CLICKED, 1058, OnKundendaten)
ON_CONTROL(BN_CLICKED, 1059, OnPrueferdaten)
ON_CONTROL(BN_CLICKED, 1063, OnBemerkungen)
ON_CONTROL(BN_CLICKED, 1055, OnSchalter)
ON_CONTROL(BN_CLICKED, 1056, OnSchalter)
ON_CONTROL(CBN_SELCHANGE, 1069, OnMessungChanged)
ON_CONTROL(CBN_SELCHANGE, 1070, OnTeilnehmerChanged)
END_MESSAGE_MAP()

CPruefProtokollEinstellungsDlg::CPruefProtokollEinstellungsDlg(CWnd* pParent)
    : CThemedDialog(1095, 207, pParent), m_pDoc(NULL), m_nAnsicht(0), m_nMessungID(-1), m_nTeilnehmer(-1)
{
    // Clearing by memset is valid only while the structure holds plain data; a member with a
    // constructor, such as a CString, would be destroyed by it.
    memset(&m_Einstellungen, 0, sizeof(m_Einstellungen));
}

int CPruefProtokollEinstellungsDlg::DoModalForDocument(CVELKDoc* pDoc, int nView, BOOL bShow)
{
    // The value 3 cannot be mistaken for a dialog result, as IDOK is 1 and IDCANCEL is 2.
    if (pDoc == NULL || pDoc->GetDocDaten() == NULL)
        return 3;
    m_pDoc = pDoc;
    m_Einstellungen = pDoc->GetDocDaten()->GetDruckEinstellungen();
    m_nAnsicht = nView;
    return bShow ? static_cast<int>(DoModal()) : 1;
}

void CPruefProtokollEinstellungsDlg::DoDataExchange(CDataExchange* pDX)
{
    CThemedDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1069, m_comboMessung);
    DDX_Control(pDX, 1070, m_comboTeilnehmer);
    DDX_Control(pDX, 1295, m_wndTeilnehmer);
    DDX_Control(pDX, 1307, m_wndMessung);
    DDX_Control(pDX, 1308, m_wndFussnoten);
    DDX_Control(pDX, 1309, m_wndHinweis);
    DDX_Control(pDX, 1085, m_wndDruckoptionen);
    DDX_Control(pDX, 1083, m_wndAnhaenge);
    DDX_Control(pDX, IDOK, m_btnWeiter);
    DDX_Control(pDX, IDCANCEL, m_btnAbbrechen);
    // DDX_Check needs an int, so each switch passes through n. When the boxes are read, n brings
    // the tick back; when they are filled, the write back merely turns any nonzero value into 1.
    for (int i = 0; i < DRUCK_SCHALTER; i++) {
        int n = m_Einstellungen.adwSchalter[i] ? 1 : 0;
        DDX_Check(pDX, DRUCK_BOXEN[i], n);
        m_Einstellungen.adwSchalter[i] = n != 0;
    }
}

BOOL CPruefProtokollEinstellungsDlg::OnInitDialog()
{
    CThemedDialog::OnInitDialog();
    m_Einstellungen = m_pDoc->GetDocDaten()->GetDruckEinstellungen();
    UpdateData(FALSE);
    CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
    pDaten->InitMessungenAuswahl(&m_comboMessung);
    pDaten->FillMessungenAuswahl(&m_comboMessung, FALSE);
    pDaten->EnableMessungenControls(&m_comboMessung, GetDlgItem(1307));
    const int nAktuell = static_cast<int>(pDaten->GetMessungenListe()->GetAktuelleMessungID(m_nAnsicht));
    // If no entry carries the current ID, the selection stays as the fill calls left it.
    for (int i = 0; i < m_comboMessung.GetCount(); i++)
        if (m_comboMessung.GetItemValue(i) == nAktuell)
            m_comboMessung.SetCurSel(i);
    pDaten->InitTeilnehmerAuswahl(&m_comboTeilnehmer);
    pDaten->FillTeilnehmerAuswahl(&m_comboTeilnehmer, TRUE, CStringEx(590));
    const int nSel = pDaten->GetTeilnehmerListe()->GetSelIndex();
    // Entry 0 is the fallback for a selected node that has no entry in the list.
    m_comboTeilnehmer.SetCurSel(0);
    for (int i = 0; i < m_comboTeilnehmer.GetCount(); i++)
        if (m_comboTeilnehmer.GetItemValue(i) == nSel)
            m_comboTeilnehmer.SetCurSel(i);
    if (g_pfnOptionenZeigen == NULL && GetDlgItem(1063) != NULL)
        GetDlgItem(1063)->EnableWindow(FALSE);
    // SetCurSel sends no CBN_SELCHANGE, so the handlers are called by hand to bring the buttons,
    // the two stored IDs and the section boxes in line with the selections just made.
    OnSchalter();
    OnMessungChanged();
    OnTeilnehmerChanged();
    return TRUE;
}

// The buttons that change customer and tester data go with their check boxes.
void CPruefProtokollEinstellungsDlg::OnSchalter()
{
    // Without an installed g_pfnOptionenZeigen the buttons would do nothing, so a tick alone does
    // not enable them.
    const BOOL bSheets = g_pfnOptionenZeigen != NULL;
    if (GetDlgItem(1058) != NULL)
        GetDlgItem(1058)->EnableWindow(bSheets && IsDlgButtonChecked(1055));
    if (GetDlgItem(1059) != NULL)
        GetDlgItem(1059)->EnableWindow(bSheets && IsDlgButtonChecked(1056));
}

void CPruefProtokollEinstellungsDlg::OnKundendaten()
{
    if (g_pfnOptionenZeigen != NULL)
        g_pfnOptionenZeigen(this, FALSE, 0);
}

void CPruefProtokollEinstellungsDlg::OnBemerkungen()
{
    if (g_pfnOptionenZeigen != NULL)
        g_pfnOptionenZeigen(this, FALSE, 1);
}

void CPruefProtokollEinstellungsDlg::OnPrueferdaten()
{
    if (g_pfnOptionenZeigen != NULL)
        g_pfnOptionenZeigen(this, TRUE, 1);
}

void CPruefProtokollEinstellungsDlg::OnMessungChanged()
{
    const int nSel = m_comboMessung.GetCurSel();
    // Without a selection GetCurSel gives -1, and the -1 stored here keeps Verfuegbarkeit from
    // changing the document's output selection.
    m_nMessungID = nSel >= 0 ? m_comboMessung.GetItemValue(nSel) : -1;
    m_pDoc->GetDocDaten()->UpdateMessungsartControls(&m_comboTeilnehmer, GetDlgItem(1295),
                                                     static_cast<DWORD>(m_nMessungID));
    // The call above works on the node combo box, so its selection is read again.
    OnTeilnehmerChanged();
    Verfuegbarkeit();
}

void CPruefProtokollEinstellungsDlg::OnTeilnehmerChanged()
{
    const int nSel = m_comboTeilnehmer.GetCurSel();
    m_nTeilnehmer = nSel >= 0 ? m_comboTeilnehmer.GetItemValue(nSel) : -1;
    Verfuegbarkeit();
}

void CPruefProtokollEinstellungsDlg::Verfuegbarkeit()
{
    // The output selection changes at once, also when the dialog is cancelled.
    if (m_nMessungID != -1)
        m_pDoc->SetAusgabeAuswahl(m_nMessungID, m_nTeilnehmer);
    // The user's ticks must be in m_Einstellungen before the availability is worked out, because
    // the copy is written back to the boxes at the end and older values would undo them.
    if (m_hWnd != NULL)
        UpdateData(TRUE);
    // This clears the switches of sections without data. A tick lost this way does not return when
    // a later selection has data again.
    PruefprotokollVerfuegbarkeit(m_pDoc, m_Einstellungen);
    if (m_hWnd == NULL)
        return;
    // Entry i must be the box of the section behind adwUebernehmen[i], in the order
    // PruefprotokollVerfuegbarkeit fills it.
    static const UINT anBoxen[10] = {1064, 1065, 1060, 1073, 1074, 1075, 1180, 1076, 1077, 1078};
    for (int i = 0; i < 10; i++)
        if (CWnd* p = GetDlgItem(anBoxen[i]))
            p->EnableWindow(m_Einstellungen.adwUebernehmen[i] != 0);
    UpdateData(FALSE);
}

void CPruefProtokollEinstellungsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // On a zero result the dialog closes without marking the project modified or updating
    // anything.
    if (m_pDoc->GetDocDaten()->SetDruckEinstellungen(m_Einstellungen)) {
        m_pDoc->SetModifiedFlag(TRUE);
        m_pDoc->UpdateAllViewsEx(NULL, 1, NULL, FALSE);
        m_pDoc->UpdateAllDialogs(NULL, 1, NULL, FALSE);
    }
    EndDialog(IDOK);
}
