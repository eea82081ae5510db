// The measurement list pane.
#include "model/MessungenListeDlg.h"

#include "base/StringEx.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/DialogHilfen.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "widgets/DNAAMessageBox.h"

void (*CMessungenListeDlg::g_pfnSwitchView)(UINT nViewID) = NULL;

namespace {

// These numbers are also the results of (nKey - 1) / 2 in FillListe, so another column order needs
// other sort keys as well.
enum
{
    SPALTE_TYP = 0,
    SPALTE_MESSORT = 1,
    SPALTE_DATUM = 2
};
// The "Typ" column: a double click left of this shows the measurement.
const int c_nTypBreite = 40;

} // namespace

// A button click reaches the parent as a command with notification code 0, just like a menu
// command, so one ON_COMMAND entry serves both the button and the context menu item with the same
// ID.
BEGIN_MESSAGE_MAP(CMessungenListeDlg, CDialogEx)
ON_COMMAND(ID_MESSUNG_ANZEIGEN, OnMessungAnzeigen)
ON_COMMAND(IDC_MESSUNGENLISTE_LOESCHEN, OnMessungLoeschen)
ON_COMMAND(IDC_MESSUNGENLISTE_UMBENENNEN, OnMessortUmbenennen)
ON_CONTROL(EN_CHANGE, IDC_MESSUNGENLISTE_KOMMENTAR, OnChangeKommentar)
END_MESSAGE_MAP()

CMessungenListeDlg::CMessungenListeDlg(CWnd* pParent) : CDialogEx(IDD, pParent), m_bFuelle(FALSE)
{}

CMessungenListeDlg::~CMessungenListeDlg()
{}

// The first exchange subclasses the controls; until then their m_hWnd is NULL, which is what the
// handle tests in FillListe, OnUpdate and the others catch.
void CMessungenListeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MESSUNGENLISTE_LISTE, m_wndListe);
    DDX_Control(pDX, IDC_MESSUNGENLISTE_LOESCHEN, m_btnLoeschen);
    DDX_Control(pDX, IDC_MESSUNGENLISTE_UMBENENNEN, m_btnUmbenennen);
    DDX_Control(pDX, IDC_MESSUNGENLISTE_KOMMENTAR, m_wndKommentar);
}

BOOL CMessungenListeDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_btnLoeschen.SetIconResource(IDI_LOESCHEN, CButtonTheme::ICON_LEFT);
    m_btnUmbenennen.SetIconResource(IDI_UMBENENNEN, CButtonTheme::ICON_LEFT);
    m_wndListe.SetExtendedStyle(m_wndListe.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The list is laid out once for its columns and images: with redraw on,
    // each of them laid out the list and moved its header six times.
    m_wndListe.SetRedraw(FALSE);
    m_wndListe.InsertColumn(SPALTE_TYP, CStringEx(IDS_MESSUNGEN_SPALTE_TYP), LVCFMT_LEFT, c_nTypBreite, -1,
                            CListCtrlEx::EDITOR_KEINER);
    m_wndListe.InsertColumn(SPALTE_MESSORT, CStringEx(IDS_MESSUNGEN_SPALTE_MESSORT), LVCFMT_LEFT, 185, -1,
                            CListCtrlEx::EDITOR_EDIT);
    m_wndListe.InsertColumn(SPALTE_DATUM, CStringEx(IDS_MESSUNGEN_SPALTE_DATUM), LVCFMT_LEFT, 125, -1,
                            CListCtrlEx::EDITOR_KEINER);
    m_wndListe.SetDragEnabled(FALSE);
    if (CImageList* pBilder = CVELKDocDaten::GetMessartImageList())
        m_wndListe.SetImageList(pBilder, LVSIL_SMALL);
    m_wndListe.SetRedraw(TRUE);
    static const UINT tips[][2] = {
        {IDC_MESSUNGENLISTE_LOESCHEN, IDS_TIP_MESSUNG_LOESCHEN},
        {IDC_MESSUNGENLISTE_UMBENENNEN, IDS_TIP_MESSUNG_UMBENENNEN},
        {IDC_MESSUNGENLISTE_LISTE, IDS_TIP_MESSUNGEN_LISTE},
    };
    SetzeToolTips(this, tips, (int)(sizeof(tips) / sizeof(tips[0])));
    return TRUE;
}

CVELKDoc* CMessungenListeDlg::GetVELKDoc() const
{
    return dynamic_cast<CVELKDoc*>(GetDocument());
}

// A missing document and missing project data both end as NULL here, so callers need just one
// test.
CMessungenListe* CMessungenListeDlg::GetMessungen() const
{
    CVELKDoc* pDoc = GetVELKDoc();
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    return pDaten != NULL ? pDaten->GetMessungenListe() : NULL;
}

void CMessungenListeDlg::Aktualisiere(BOOL bModified, CWnd* pSender, DWORD dwFlags)
{
    CVELKDoc* pDoc = GetVELKDoc();
    if (pDoc == NULL)
        return;
    if (bModified)
        pDoc->SetModifiedFlag(TRUE);
    // The views are called without a sender; only the dialogs get pSender. dwFlags says what has
    // to be rebuilt, and 0 names nothing.
    pDoc->UpdateAllViewsEx(NULL, dwFlags, NULL, TRUE);
    pDoc->UpdateAllDialogs(pSender, dwFlags, NULL, TRUE);
}

void CMessungenListeDlg::OnInitialUpdate()
{
    FillListe();
    UpdateKommentar();
    UpdateButtons();
    CDialogEx::OnInitialUpdate();
}

void CMessungenListeDlg::OnUpdate(CWnd* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/)
{
    CVELKDoc* pDoc = GetVELKDoc();
    CMessungenListe* pListe = GetMessungen();
    if (pDoc == NULL || pListe == NULL || m_wndListe.m_hWnd == NULL)
        return;
    // Rows are refilled only while the list flag is pending for this pane; selection, comment and
    // buttons follow on each update.
    if (pDoc->ClearUpdateFlags(this, VELKDOC_UPDATE_MESSUNGENLISTE))
        FillListe();
    SelectMessung(pListe->GetAktuelleMessungID(0));
    UpdateKommentar();
    UpdateButtons();
}

void CMessungenListeDlg::FillListe()
{
    CMessungenListe* pListe = GetMessungen();
    if (pListe == NULL || m_wndListe.m_hWnd == NULL)
        return;
    m_wndListe.SetRedraw(FALSE);
    int nKey = pListe->GetSortierung();
    // Keys 1 to 6 map in pairs to columns: 3 and 4 give (3 - 1) / 2 = 1 and (4 - 1) / 2 = 1, the
    // location. Any other key gives -1, no sorted column.
    int nSpalte = nKey >= 1 && nKey <= 6 ? (nKey - 1) / 2 : -1;
    m_wndListe.SetSortMarker(nSpalte, nKey % 2 == 1);
    m_wndListe.SendMessage(LVM_SETSELECTEDCOLUMN, (WPARAM)nSpalte, 0);

    // Existing rows are overwritten in place and rows are added only where the list is short: with
    // 3 rows and 5 measurements, i = 3 and i = 4 insert one each. Clearing the list first would
    // lose the scroll position.
    for (int i = 0; i < pListe->GetCount(); i++) {
        _STRUCT_MESSUNG_INTERN messung;
        if (!pListe->GetMessungAt(i, messung))
            continue;
        if (m_wndListe.GetItemCount() < i + 1)
            m_wndListe.InsertItem(i, "");
        // The row carries the ID and not the list index, as sorting moves measurements; selection,
        // rename and delete read it back from here.
        m_wndListe.SetItemData(i, messung.dwID);
        m_wndListe.SetItemState(i, messung.dwID == 0 ? CListCtrlEx::LVIS_DISABLED : 0, CListCtrlEx::LVIS_DISABLED);
        m_wndListe.SetItemImage(i, messung.nArt);
        m_wndListe.SetItemText(i, SPALTE_MESSORT, pListe->GetMessort(messung.dwID));
        m_wndListe.SetItemText(i, SPALTE_DATUM, FormatDatumUhrzeit(messung.Zeit, FALSE));
    }
    while (m_wndListe.GetItemCount() > pListe->GetCount())
        m_wndListe.DeleteItem(m_wndListe.GetItemCount() - 1);
    // Rows may now show other measurements, so the selection is set again by ID before drawing
    // resumes.
    SelectMessung(pListe->GetAktuelleMessungID(0));
    m_wndListe.SetRedraw(TRUE);
    m_wndListe.Invalidate();
}

void CMessungenListeDlg::SelectMessung(DWORD dwID)
{
    for (int i = 0; i < m_wndListe.GetItemCount(); i++) {
        if ((DWORD)m_wndListe.GetItemData(i) != dwID)
            continue;
        if (m_wndListe.GetSelectedItem() != i) {
            m_wndListe.SelectItem(i, FALSE);
            m_wndListe.EnsureVisible(i, FALSE);
        }
        return;
    }
}

// Shows the comment of the current measurement. It can be edited for an ordinary one; for ID 0, or
// an ID the list does not hold, the field is read-only and disabled, in the second case also
// empty.
void CMessungenListeDlg::UpdateKommentar()
{
    CMessungenListe* pListe = GetMessungen();
    if (pListe == NULL || m_wndKommentar.m_hWnd == NULL)
        return;
    CString strText;
    BOOL bAn = FALSE;
    _STRUCT_MESSUNG_INTERN messung;
    DWORD dwID = pListe->GetAktuelleMessungID(0);
    if (pListe->GetMessungByID(dwID, messung)) {
        if (dwID == 0) {
            // The standard comment comes from the string table and replaces a differing stored
            // text. This goes straight to the list, without Aktualisiere.
            CStringEx strStandard(436u);
            if (messung.strKommentar != strStandard)
                pListe->SetKommentar(0, strStandard);
            strText = strStandard;
        } else {
            strText = messung.strKommentar;
            bAn = TRUE;
        }
    }
    CString strAlt;
    m_wndKommentar.GetWindowText(strAlt);
    // Setting the same text again would throw the caret back to the start, and an update can
    // follow each keystroke.
    if (strAlt != strText) {
        // An EN_CHANGE sent while the text is set must not be taken for typing; OnChangeKommentar
        // returns while this is TRUE.
        m_bFuelle = TRUE;
        m_wndKommentar.SetWindowText(strText);
        m_bFuelle = FALSE;
    }
    m_wndKommentar.SetReadOnly(!bAn);
    m_wndKommentar.EnableWindow(bAn);
}

void CMessungenListeDlg::UpdateButtons()
{
    if (m_wndListe.m_hWnd == NULL)
        return;
    int r = m_wndListe.GetSelectedItem();
    // The disabled state set by FillListe marks the standard measurement. Without a selection the
    // buttons are enabled, and the handlers test the row themselves.
    BOOL bStandard = r >= 0 && (m_wndListe.GetItemState(r, CListCtrlEx::LVIS_DISABLED) & CListCtrlEx::LVIS_DISABLED);
    m_btnLoeschen.EnableWindow(!bStandard);
    m_btnUmbenennen.EnableWindow(!bStandard);
}

BOOL CMessungenListeDlg::PreTranslateMessage(MSG* pMsg)
{
    if (TastenAnHauptfenster(this, pMsg))
        return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

/////////////////////////////////////////////////////////////////////////////
// Notifications

BOOL CMessungenListeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr == NULL || m_wndListe.m_hWnd == NULL)
        return CDialogEx::OnNotify(wParam, lParam, pResult);
    BOOL bListe = pHdr->hwndFrom == m_wndListe.m_hWnd;
    // Header clicks come from the header control inside the list, so they are handled before the
    // test for the list's own handle. A header may send the ANSI or the Unicode code; iItem is the
    // same in both.
    if (pHdr->code == HDN_ITEMCLICKA || pHdr->code == HDN_ITEMCLICKW) {
        if (!IstKopfKlick(m_wndListe, wParam, pHdr))
            return CDialogEx::OnNotify(wParam, lParam, pResult);
        OnHeaderItemClick(reinterpret_cast<NMHEADER*>(lParam)->iItem);
        *pResult = 0;
        return TRUE;
    }
    if (!bListe)
        return CDialogEx::OnNotify(wParam, lParam, pResult);
    if (pHdr->code == WM_LVN_CLISTCTRLEX_SELCHANGE) {
        *pResult = OnSelChange(0, 0);
        return TRUE;
    }
    switch (pHdr->code) {
        case LVN_ENDLABELEDIT: *pResult = OnEndLabelEdit(reinterpret_cast<NMLVDISPINFO*>(lParam)); return TRUE;
        case NM_RCLICK:
            OnRClick(reinterpret_cast<NMITEMACTIVATE*>(lParam));
            *pResult = 0;
            return TRUE;
        case NM_DBLCLK:
            OnDblClick(reinterpret_cast<NMITEMACTIVATE*>(lParam));
            *pResult = 0;
            return TRUE;
        case LVN_KEYDOWN:
            OnKeyDown(reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey);
            *pResult = 0;
            return TRUE;
        default: break;
    }
    return CDialogEx::OnNotify(wParam, lParam, pResult);
}

// Makes the selected measurement current in slot 0. The document counts as modified only if
// SetAktuelleMessungID reports a change; the refresh goes out either way.
LRESULT CMessungenListeDlg::OnSelChange(WPARAM, LPARAM)
{
    CMessungenListe* pListe = GetMessungen();
    int r = m_wndListe.GetSelectedItem();
    if (pListe == NULL || r < 0)
        return 0;
    BOOL bGeaendert = pListe->SetAktuelleMessungID(0, (DWORD)m_wndListe.GetItemData(r));
    Aktualisiere(bGeaendert, NULL, 0);
    UpdateButtons();
    return 0;
}

// A click on the sorted column flips between its two keys; another column starts at its odd key.
// From key 3, a click on the location gives 4, the next one 3, and a click on the date 5.
void CMessungenListeDlg::OnHeaderItemClick(int nSpalte)
{
    CMessungenListe* pListe = GetMessungen();
    if (pListe == NULL)
        return;
    int nKey = pListe->GetSortierung();
    if (nSpalte == SPALTE_TYP)
        nKey = nKey == 1 ? 2 : 1;
    else if (nSpalte == SPALTE_MESSORT)
        nKey = nKey == 3 ? 4 : 3;
    else if (nSpalte == SPALTE_DATUM)
        nKey = nKey == 5 ? 6 : 5;
    Aktualisiere(pListe->SetSortierung(nKey), NULL, VELKDOC_UPDATE_MESSUNGENLISTE);
}

void CMessungenListeDlg::OnRClick(NMITEMACTIVATE* pInfo)
{
    // Excludes -1, a click beside the rows, and row 0, which the rename and delete commands refuse
    // as well.
    if (pInfo->iItem < 1)
        return;
    CPoint pt(pInfo->ptAction);
    m_wndListe.ClientToScreen(&pt);
    const PANE_MENU_ITEM items[] = {
        {IDS_MENU_MESSUNG_ANZEIGEN, ID_MESSUNG_ANZEIGEN, 0, TRUE},
        {0, 0, 0, TRUE},
        {IDS_MENU_MESSUNG_LOESCHEN, IDC_MESSUNGENLISTE_LOESCHEN, IDI_LOESCHEN, TRUE},
        {IDS_MENU_MESSORT_UMBENENNEN, IDC_MESSUNGENLISTE_UMBENENNEN, IDI_UMBENENNEN, TRUE},
    };
    ZeigePaneMenu(this, pt, items, (int)(sizeof(items) / sizeof(items[0])));
}

void CMessungenListeDlg::OnDblClick(NMITEMACTIVATE* pInfo)
{
    if (pInfo->ptAction.x < c_nTypBreite)
        OnMessungAnzeigen();
}

void CMessungenListeDlg::OnKeyDown(WORD wVKey)
{
    switch (wVKey) {
        case VK_RETURN: OnMessungAnzeigen(); break;
        case VK_DELETE: OnMessungLoeschen(); break;
        case VK_F2: OnMessortUmbenennen(); break;
        default: break;
    }
}

void CMessungenListeDlg::OnMessungAnzeigen()
{
    CMessungenListe* pListe = GetMessungen();
    if (pListe == NULL)
        return;
    DWORD dwID = pListe->GetAktuelleMessungID(0);
    _STRUCT_MESSUNG_INTERN messung;
    if (!pListe->GetMessungByID(dwID, messung))
        return;
    // Indexed by nArt: kind 2 becomes current in slot 3 and opens view 151. Entry 0 is a filler so
    // that the kind can be used as it is; the range test below keeps the index inside.
    static const struct
    {
        int nAnsicht;
        UINT nView;
    } ziele[] = {{-1, 0}, {1, 149}, {3, 151}, {4, 153}};
    if (messung.nArt < 1 || messung.nArt > 3)
        return;
    // The ID is stored before the switch, so the view shown finds its measurement already set.
    pListe->SetAktuelleMessungID(ziele[messung.nArt].nAnsicht, dwID);
    if (g_pfnSwitchView != NULL)
        g_pfnSwitchView(ziele[messung.nArt].nView);
}

void CMessungenListeDlg::OnMessortUmbenennen()
{
    int r = m_wndListe.GetSelectedItem();
    if (r >= 1)
        m_wndListe.EditCellEdit(r, SPALTE_MESSORT);
}

LRESULT CMessungenListeDlg::OnEndLabelEdit(NMLVDISPINFO* pInfo)
{
    CMessungenListe* pListe = GetMessungen();
    if (pListe == NULL || pInfo->item.iSubItem != SPALTE_MESSORT)
        return 1;
    DWORD dwID = (DWORD)m_wndListe.GetItemData(pInfo->item.iItem);
    if (pListe->SetMessort(dwID, pInfo->item.pszText != NULL ? pInfo->item.pszText : "")) {
        // A new location can break a sort by location, so keys 3 and 4 fall back to 0 and the
        // header marker goes; the other keys do not depend on the text.
        int nKey = pListe->GetSortierung();
        if (nKey == 3 || nKey == 4)
            pListe->SetSortierung(0);
        Aktualisiere(TRUE, NULL, VELKDOC_UPDATE_MESSUNGENLISTE);
    }
    return 0;
}

void CMessungenListeDlg::OnChangeKommentar()
{
    CMessungenListe* pListe = GetMessungen();
    if (m_bFuelle || pListe == NULL)
        return;
    CString strText;
    m_wndKommentar.GetWindowText(strText);
    // Typing is stored at once, and the pane passes itself as sender, as its edit field already
    // shows the text.
    if (pListe->SetKommentar(pListe->GetAktuelleMessungID(0), strText))
        Aktualisiere(TRUE, this, 0);
}

void CMessungenListeDlg::OnMessungLoeschen()
{
    CMessungenListe* pListe = GetMessungen();
    CVELKDoc* pDoc = GetVELKDoc();
    int r = m_wndListe.GetSelectedItem();
    // Row 0 cannot be deleted, so at least one measurement remains.
    if (pListe == NULL || pDoc == NULL || r < 1 || m_wndListe.GetItemCount() < 2)
        return;
    DWORD dwID = (DWORD)m_wndListe.GetItemData(r);
    CDNAAMessageBox box(this);
    int nAntwort = box.DoMessageBox(CStringEx(IDS_MESSUNG_LOESCHEN_FRAGE), CStringEx(IDS_MESSUNG_LOESCHEN_TITEL),
                                    MB_YESNO | MB_ICONQUESTION, "DeleteMeasurement", IDYES);
    if (nAntwort != IDYES || !pListe->RemoveMessung(dwID))
        return;
    // Objects recorded under the ID must go along with the list entry and before the refresh, or
    // the views would still find data of a measurement that no longer exists.
    pDoc->GetDocDaten()->GetTeilnehmerListe()->DeleteMessObjekte(dwID);
    Aktualisiere(TRUE, NULL, VELKDOC_UPDATE_MESSUNGENLISTE);
}
