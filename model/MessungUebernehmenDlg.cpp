// The take-over dialog of the standard measurement.
#include "model/MessungUebernehmenDlg.h"

#include "device/VELKModell.h"
#include "model/DialogHilfen.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/VELKDoc.h"

BEGIN_MESSAGE_MAP(CMessungUebernehmenDlg, CThemedDialog)
ON_CONTROL(BN_CLICKED, IDC_UEBERNEHMEN_NEU, UpdateModus)
ON_CONTROL(BN_CLICKED, IDC_UEBERNEHMEN_VORHANDEN, UpdateModus)
ON_CONTROL(CBN_SELCHANGE, IDC_UEBERNEHMEN_MESSUNG, OnSelChangeMessung)
ON_CONTROL(EN_CHANGE, IDC_UEBERNEHMEN_KOMMENTAR, OnChangeKommentar)
ON_WM_DESTROY()
ON_WM_TIMER()
END_MESSAGE_MAP()

CMessungUebernehmenDlg::CMessungUebernehmenDlg(_STRUCT_MESSUNG_UEBERNEHMEN wahl, int nArt, CWnd* pParent)
    : CThemedDialog(IDC_UEBERNEHMEN_RAHMEN, IDD, pParent), m_Wahl(wahl), m_nTimer(0), m_hIcon(NULL),
      m_pDoc(g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL), m_nArt(nArt), m_bFuelle(FALSE)
{}

CMessungUebernehmenDlg::~CMessungUebernehmenDlg()
{}

// Gives NULL when there was no model or no document as the dialog was constructed, because m_pDoc
// is fetched only there. Callers test for it and skip their part.
CVELKDocDaten* CMessungUebernehmenDlg::GetDaten() const
{
    return m_pDoc != NULL ? m_pDoc->GetDocDaten() : NULL;
}

void CMessungUebernehmenDlg::DoDataExchange(CDataExchange* pDX)
{
    CThemedDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UEBERNEHMEN_MESSORT, m_wndMessort);
    DDX_Control(pDX, IDC_UEBERNEHMEN_MESSUNG, m_wndMessung);
    DDX_Control(pDX, IDC_UEBERNEHMEN_TEXT_NEU, m_wndTextNeu);
    DDX_Control(pDX, IDC_UEBERNEHMEN_TEXT_VORHANDEN, m_wndTextVorhanden);
    DDX_Control(pDX, IDC_UEBERNEHMEN_UHR_TEXT, m_wndUhrText);
    DDX_Control(pDX, IDC_UEBERNEHMEN_UHR, m_wndUhr);
    DDX_Control(pDX, IDC_UEBERNEHMEN_KOMMENTAR_TEXT, m_wndKommentarText);
    DDX_Control(pDX, IDC_UEBERNEHMEN_KOMMENTAR, m_wndKommentar);
}

// The item whose text equals the text exactly (the platform's search ignores case), CB_ERR for none.
static int FindeText(CComboBox& combo, const CString& strText)
{
    CString strItem;
    for (int i = 0; i < combo.GetCount(); i++) {
        combo.GetLBText(i, strItem);
        if (strItem == strText)
            return i;
    }
    return CB_ERR;
}

BOOL CMessungUebernehmenDlg::OnInitDialog()
{
    // Goes first: MFC's dialog initialisation runs DoDataExchange, and the control members have no
    // window until then.
    CThemedDialog::OnInitDialog();
    if (CImageList* pBilder = CVELKDocDaten::GetMessartImageList()) {
        // ExtractIcon creates a new icon, which OnDestroy has to release.
        m_hIcon = pBilder->ExtractIcon(m_nArt);
        if (m_hIcon != NULL)
            SetIcon(m_hIcon, FALSE);
    }
    m_wndMessort.SetItemHeight(-1, 15);
    FillMessorte();
    // Needs the filled list. An empty or unknown name gives CB_ERR (-1), and SetCurSel(-1) leaves
    // the box without a selection.
    int nMessort = m_Wahl.strName.IsEmpty() ? CB_ERR : FindeText(m_wndMessort, m_Wahl.strName);
    m_wndMessort.SetCurSel(nMessort);

    CVELKDocDaten* pDaten = GetDaten();
    if (pDaten != NULL) {
        pDaten->InitMessungenAuswahl(&m_wndMessung);
        pDaten->FillMessungenAuswahlNachArt(&m_wndMessung, m_nArt, FALSE);
    }
    for (int i = 0; i < m_wndMessung.GetCount(); i++) {
        if ((DWORD)m_wndMessung.GetItemValue(i) == m_Wahl.dwMessungID) {
            m_wndMessung.SetCurSel(i);
            break;
        }
    }
    // The remembered measurement may no longer be in the list, then the first entry stands in.
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand to bring the entry's id
    // into m_Wahl.
    if (m_wndMessung.GetCurSel() < 0 && m_wndMessung.GetCount() > 0) {
        m_wndMessung.SetCurSel(0);
        OnSelChangeMessung();
    }

    CheckDlgButton(IDC_UEBERNEHMEN_NEU, m_Wahl.dwModus == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_UEBERNEHMEN_VORHANDEN, m_Wahl.dwModus != 0 ? BST_CHECKED : BST_UNCHECKED);
    // Without a stored measurement only a new one is possible. The buttons must be corrected
    // before UpdateModus, which derives the mode from them: a remembered mode 1 becomes 0 here.
    if (m_wndMessung.GetCount() == 0) {
        CheckDlgButton(IDC_UEBERNEHMEN_NEU, BST_CHECKED);
        CheckDlgButton(IDC_UEBERNEHMEN_VORHANDEN, BST_UNCHECKED);
        if (CWnd* pVorhanden = GetDlgItem(IDC_UEBERNEHMEN_VORHANDEN))
            pVorhanden->EnableWindow(FALSE);
    }
    UpdateModus();

    m_nTimer = SetTimer(UHR_TIMER, 100, NULL);
    // Shows the time at once instead of after the first 100 ms.
    OnTimer(UHR_TIMER);
    // A new measurement's location has the focus; else the activation gives
    // it to the first control.
    return FALSE;
}

void CMessungUebernehmenDlg::FillMessorte()
{
    CVELKDocDaten* pDaten = GetDaten();
    if (pDaten == NULL)
        return;
    CMessungenListe* pListe = pDaten->GetMessungenListe();
    for (int i = 0; i < pListe->GetCount(); i++) {
        _STRUCT_MESSUNG_INTERN messung;
        // Id 0 is the standard measurement itself, so its location is not offered as a choice.
        if (!pListe->GetMessungAt(i, messung) || messung.dwID == 0 || messung.strMessort.IsEmpty())
            continue;
        // Keeps each spelling once: a second "Halle" is dropped, but "halle" gets an entry of its
        // own.
        if (FindeText(m_wndMessort, messung.strMessort) == CB_ERR)
            m_wndMessort.AddString(messung.strMessort);
    }
    m_wndMessort.SetItemHeight(0, 16);
}

// The buttons decide, and m_Wahl.dwModus is the copy the other methods read. It has to be set
// before UpdateKommentar, which picks its text by it.
void CMessungUebernehmenDlg::UpdateModus()
{
    BOOL bNeu = IsDlgButtonChecked(IDC_UEBERNEHMEN_NEU) == BST_CHECKED;
    m_Wahl.dwModus = bNeu ? 0 : 1;
    m_wndTextNeu.EnableWindow(bNeu);
    m_wndMessort.EnableWindow(bNeu);
    m_wndTextVorhanden.EnableWindow(!bNeu);
    m_wndMessung.EnableWindow(!bNeu);
    if (bNeu)
        GotoDlgCtrl(&m_wndMessort);
    UpdateKommentar();
}

// Each mode has its own text. What was typed for a new measurement survives a change of mode,
// while the stored measurement's comment is read from the list again on each call; if the id is
// not found, the previous text stays.
void CMessungUebernehmenDlg::UpdateKommentar()
{
    const CString* pText = &m_strKommentarNeu;
    if (m_Wahl.dwModus == 1) {
        CVELKDocDaten* pDaten = GetDaten();
        _STRUCT_MESSUNG_INTERN messung;
        if (pDaten != NULL && pDaten->GetMessungenListe()->GetMessungByID(m_Wahl.dwMessungID, messung))
            m_strKommentarVorhanden = messung.strKommentar;
        pText = &m_strKommentarVorhanden;
    }
    // SetWindowText can raise EN_CHANGE before it returns. Without the flag OnChangeKommentar
    // would write into the very string whose buffer is being handed over.
    m_bFuelle = TRUE;
    m_wndKommentar.SetWindowText(*pText);
    m_bFuelle = FALSE;
}

void CMessungUebernehmenDlg::OnSelChangeMessung()
{
    int n = m_wndMessung.GetCurSel();
    if (n >= 0)
        m_Wahl.dwMessungID = (DWORD)m_wndMessung.GetItemValue(n);
    UpdateKommentar();
}

void CMessungUebernehmenDlg::OnChangeKommentar()
{
    if (m_bFuelle)
        return;
    // Each edit goes straight into the text of the current mode, so OnOK need not read the field.
    m_wndKommentar.GetWindowText(m_Wahl.dwModus == 1 ? m_strKommentarVorhanden : m_strKommentarNeu);
}

void CMessungUebernehmenDlg::OnDestroy()
{
    // During WM_DESTROY the window handle is still valid, so the timer can be stopped and the icon
    // detached here.
    CThemedDialog::OnDestroy();
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    if (m_hIcon != NULL) {
        // Detached first, so that the window never refers to a destroyed icon.
        SetIcon(NULL, FALSE);
        ::DestroyIcon(m_hIcon);
        m_hIcon = NULL;
    }
}

void CMessungUebernehmenDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != UHR_TIMER) {
        CThemedDialog::OnTimer(nIDEvent);
        return;
    }
    CString strUhr = FormatDatumUhrzeit(GetAktuellerZeitstempel(), FALSE);
    // The timer runs about ten times a second; the text is set only when it differs, which spares
    // needless repainting.
    CString strAlt;
    m_wndUhr.GetWindowText(strAlt);
    if (strAlt != strUhr)
        SetzeText(m_wndUhr, strUhr);
}

// Fills the results before the base call ends the dialog; the list itself is not changed here.
// Mode 1 takes the location of the selected entry, which stays empty without a selection or
// document data. Mode 0 takes whatever stands in the location box, typed or chosen.
void CMessungUebernehmenDlg::OnOK()
{
    m_strMessort.Empty();
    if (m_Wahl.dwModus == 1) {
        m_strKommentar = m_strKommentarVorhanden;
        int n = m_wndMessung.GetCurSel();
        CVELKDocDaten* pDaten = GetDaten();
        if (n >= 0 && pDaten != NULL)
            m_strMessort = pDaten->GetMessungenListe()->GetMessort((DWORD)m_wndMessung.GetItemValue(n));
    } else {
        m_strKommentar = m_strKommentarNeu;
        m_wndMessort.GetWindowText(m_strMessort);
    }
    CThemedDialog::OnOK();
}
