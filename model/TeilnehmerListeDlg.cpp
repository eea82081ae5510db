// The node list pane.
#include "model/TeilnehmerListeDlg.h"

#include "base/CanTyp.h"
#include "base/StringEx.h"
#include "device/VELKModell.h"
#include "model/DialogHilfen.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"

namespace {

// The text is checked byte by byte and is also shown to the user in the error message. The literal
// is split before the digits on purpose: a hex escape takes in every hex digit that follows, so
// "\xD6" and "1234" in one literal would become a single character.
const char c_szErlaubt[] = "abcdefghijklmnopqrstuvwxyz\xDF\xE4\xFC\xF6 ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC4\xDC\xD6"
                           "1234567890-_+#~@\xB0()!\xA7$%&'";

// Columns of the project data: name, ID type, identifier.
enum
{
    // These are logical columns. GetTeilnehmerListSpalte translates them into columns of the
    // control, which may differ by project; a negative result means the column is not there.
    SPALTE_NAME = 0,
    SPALTE_IDTYP = 1,
    SPALTE_ID = 2
};

} // namespace

// Buttons and context menu share these command ids. A button click arrives as WM_COMMAND with code
// 0, just like a menu command, so ON_COMMAND serves both.
BEGIN_MESSAGE_MAP(CTeilnehmerListeDlg, CDialogEx)
ON_REGISTERED_MESSAGE(WM_CLISTCTRLEX_MOVEITEM, OnMoveItem)
ON_COMMAND(IDC_TEILNEHMERLISTE_NEU, OnNeu)
ON_COMMAND(IDC_TEILNEHMERLISTE_LOESCHEN, OnLoeschen)
ON_COMMAND(ID_TEILNEHMER_ALLE_LOESCHEN, OnAlleLoeschen)
ON_COMMAND(IDC_TEILNEHMERLISTE_UMBENENNEN, OnUmbenennen)
ON_COMMAND(IDC_TEILNEHMERLISTE_IDTYP, OnIDTyp)
ON_COMMAND(IDC_TEILNEHMERLISTE_ID, OnID)
ON_COMMAND(IDC_TEILNEHMERLISTE_HOCH, OnHoch)
ON_COMMAND(IDC_TEILNEHMERLISTE_RUNTER, OnRunter)
ON_COMMAND(ID_TEILNEHMERSCAN, OnTeilnehmerScan)
END_MESSAGE_MAP()

CTeilnehmerListeDlg::CTeilnehmerListeDlg(CWnd* pParent)
    : CDialogEx(IDD, pParent), m_rcIDTyp(0, 0, 0, 0), m_rcID(0, 0, 0, 0), m_bIntern(FALSE)
{}

CTeilnehmerListeDlg::~CTeilnehmerListeDlg()
{}

const char* CTeilnehmerListeDlg::GetErlaubteZeichen()
{
    return c_szErlaubt;
}

// An empty name passes this test; EndeBearbeitung turns it away beforehand with a message of its
// own.
BOOL CTeilnehmerListeDlg::IsNameErlaubt(LPCTSTR pszName)
{
    for (const char* p = pszName; *p != 0; p++) {
        if (strchr(c_szErlaubt, *p) == NULL)
            return FALSE;
    }
    return TRUE;
}

// Attaches the control members to their windows. Before this has run, m_wndListe has no window
// handle, which is why many methods test m_hWnd first.
void CTeilnehmerListeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEILNEHMERLISTE_LISTE, m_wndListe);
    DDX_Control(pDX, IDC_TEILNEHMERLISTE_NEU, m_btnNeu);
    DDX_Control(pDX, IDC_TEILNEHMERLISTE_LOESCHEN, m_btnLoeschen);
    DDX_Control(pDX, IDC_TEILNEHMERLISTE_UMBENENNEN, m_btnUmbenennen);
    DDX_Control(pDX, IDC_TEILNEHMERLISTE_IDTYP, m_btnIDTyp);
    DDX_Control(pDX, IDC_TEILNEHMERLISTE_ID, m_btnID);
    DDX_Control(pDX, IDC_TEILNEHMERLISTE_HOCH, m_btnHoch);
    DDX_Control(pDX, IDC_TEILNEHMERLISTE_RUNTER, m_btnRunter);
}

BOOL CTeilnehmerListeDlg::OnInitDialog()
{
    // Must come first: the base class runs the data exchange that attaches the controls used
    // below.
    CDialogEx::OnInitDialog();
    m_btnNeu.SetIconResource(IDI_TEILNEHMER_NEU, CButtonTheme::ICON_LEFT);
    m_btnLoeschen.SetIconResource(IDI_LOESCHEN, CButtonTheme::ICON_LEFT);
    m_btnUmbenennen.SetIconResource(IDI_UMBENENNEN, CButtonTheme::ICON_LEFT);
    m_btnIDTyp.SetIconResource(IDI_TEILNEHMER_IDTYP, CButtonTheme::ICON_LEFT);
    m_btnID.SetIconResource(IDI_TEILNEHMER_ID, CButtonTheme::ICON_LEFT);
    m_btnHoch.SetIconResource(IDI_TEILNEHMER_HOCH, CButtonTheme::ICON_LEFT);
    m_btnRunter.SetIconResource(IDI_TEILNEHMER_RUNTER, CButtonTheme::ICON_LEFT);
    m_wndListe.SetExtendedStyle(m_wndListe.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_wndListe.EnableCheckBoxes();
    static const UINT tips[][2] = {
        {IDC_TEILNEHMERLISTE_NEU, IDS_TIP_TEILNEHMER_NEU},
        {IDC_TEILNEHMERLISTE_LOESCHEN, IDS_TIP_TEILNEHMER_LOESCHEN},
        {IDC_TEILNEHMERLISTE_UMBENENNEN, IDS_TIP_TEILNEHMER_UMBENENNEN},
        {IDC_TEILNEHMERLISTE_IDTYP, IDS_TIP_TEILNEHMER_IDTYP},
        {IDC_TEILNEHMERLISTE_ID, IDS_TIP_TEILNEHMER_ID},
        {IDC_TEILNEHMERLISTE_HOCH, IDS_TIP_TEILNEHMER_HOCH},
        {IDC_TEILNEHMERLISTE_RUNTER, IDS_TIP_TEILNEHMER_RUNTER},
        {IDC_TEILNEHMERLISTE_LISTE, IDS_TIP_TEILNEHMER_LISTE},
    };
    SetzeToolTips(this, tips, (int)(sizeof(tips) / sizeof(tips[0])));
    // Remembers both button positions from the template, in client coordinates, before anything
    // moves them. OnInitialUpdate chooses between them for the identifier button.
    m_btnIDTyp.GetWindowRect(&m_rcIDTyp);
    ScreenToClient(&m_rcIDTyp);
    m_btnID.GetWindowRect(&m_rcID);
    ScreenToClient(&m_rcID);
    return TRUE;
}

CVELKDoc* CTeilnehmerListeDlg::GetVELKDoc() const
{
    return dynamic_cast<CVELKDoc*>(GetDocument());
}

CVELKDocDaten* CTeilnehmerListeDlg::GetDaten() const
{
    CVELKDoc* pDoc = GetVELKDoc();
    return pDoc != NULL ? pDoc->GetDocDaten() : NULL;
}

CTeilnehmer* CTeilnehmerListeDlg::GetTeilnehmer(int nIndex) const
{
    CVELKDocDaten* pDaten = GetDaten();
    return pDaten != NULL ? pDaten->GetTeilnehmerListe()->GetTeilnehmer(nIndex) : NULL;
}

// Returns the selected row, which is also the node's index in the list, or -1 without a selection
// or before the control exists.
int CTeilnehmerListeDlg::GetAuswahl() const
{
    return m_wndListe.m_hWnd != NULL ? m_wndListe.GetSelectedItem() : -1;
}

// Common end of every edit: marks the document as modified and updates views and dialogs.
void CTeilnehmerListeDlg::Geaendert(DWORD dwFlags)
{
    CVELKDoc* pDoc = GetVELKDoc();
    if (pDoc == NULL)
        return;
    // While the flag is set, OnSelChange ignores selection changes that come from refreshing the
    // list. The old value is restored instead of FALSE, so that a nested call does not lift the
    // protection of the outer one.
    BOOL bIntern = m_bIntern;
    m_bIntern = TRUE;
    pDoc->SetModifiedFlag(TRUE);
    pDoc->UpdateAllViewsEx(NULL, dwFlags, NULL, TRUE);
    pDoc->UpdateAllDialogs(NULL, dwFlags, NULL, TRUE);
    m_bIntern = bIntern;
}

void CTeilnehmerListeDlg::OnInitialUpdate()
{
    CVELKDocDaten* pDaten = GetDaten();
    if (pDaten != NULL && m_wndListe.m_hWnd != NULL) {
        // The columns are made with redraw off (each laid out the list and
        // moved its header six times); the filling turns it on again at its
        // end and repaints the list.
        m_wndListe.SetRedraw(FALSE);
        pDaten->InitTeilnehmerListCtrl(&m_wndListe);
        pDaten->FillTeilnehmerListCtrl(&m_wndListe);
        BOOL bCAN = pDaten->GetCanTyp() == CANTYP_CAN;
        // The identifier type can be chosen in CAN projects alone; elsewhere its button is hidden
        // and the identifier button takes its place.
        m_btnIDTyp.ShowWindow(bCAN ? SW_SHOW : SW_HIDE);
        // Moved and named only when that changes something (a CAN project keeps the template's).
        const CRect& rc = bCAN ? m_rcID : m_rcIDTyp;
        CRect rcJetzt;
        m_btnID.GetWindowRect(&rcJetzt);
        ScreenToClient(&rcJetzt);
        if (rcJetzt != rc)
            m_btnID.SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        // The ampersand makes the next letter the button's access key.
        const CString strText = pDaten->GetCanTyp() == CANTYP_J1939 ? "&SA" : "&ID";
        CString strAlt;
        m_btnID.GetWindowText(strAlt);
        if (strAlt != strText)
            m_btnID.SetWindowText(strText);
    }
    UpdateButtons();
    CDialogEx::OnInitialUpdate();
}

void CTeilnehmerListeDlg::OnUpdate(CWnd* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/)
{
    CVELKDoc* pDoc = GetVELKDoc();
    CVELKDocDaten* pDaten = GetDaten();
    if (pDoc == NULL || pDaten == NULL || m_wndListe.m_hWnd == NULL)
        return;
    BOOL bIntern = m_bIntern;
    m_bIntern = TRUE;
    // The list is refilled only if the flag for it was pending for this pane. Updates for other
    // reasons just bring selection and buttons into line.
    if (pDoc->ClearUpdateFlags(this, VELKDOC_UPDATE_TEILNEHMERLISTE))
        pDaten->FillTeilnehmerListCtrl(&m_wndListe);
    // -1 (no node selected, e.g. the one-node view's prompt item) leaves no row selected.
    int nSel = pDaten->GetTeilnehmerListe()->GetSelIndex();
    // The comparison avoids selecting a row that is selected already. An index behind the last row
    // is ignored.
    if (nSel < m_wndListe.GetItemCount() && m_wndListe.GetSelectedItem() != nSel)
        m_wndListe.SelectItem(nSel, FALSE);
    if (nSel >= 0 && nSel < m_wndListe.GetItemCount())
        m_wndListe.EnsureVisible(nSel, FALSE);
    m_bIntern = bIntern;
    UpdateButtons();
}

// Editing and deleting need a selected row. Moving also needs a neighbour in that direction, so
// the first row cannot go up nor the last one down.
void CTeilnehmerListeDlg::UpdateButtons()
{
    if (m_wndListe.m_hWnd == NULL)
        return;
    int r = GetAuswahl();
    int n = m_wndListe.GetItemCount();
    BOOL bZeile = r >= 0 && r < n;
    m_btnNeu.EnableWindow(TRUE);
    m_btnLoeschen.EnableWindow(bZeile);
    m_btnUmbenennen.EnableWindow(bZeile);
    m_btnIDTyp.EnableWindow(bZeile);
    m_btnID.EnableWindow(bZeile);
    m_btnHoch.EnableWindow(bZeile && r > 0);
    m_btnRunter.EnableWindow(bZeile && r + 1 < n);
}

BOOL CTeilnehmerListeDlg::PreTranslateMessage(MSG* pMsg)
{
    // The main window gets the first chance at a key; a message it has taken must not reach the
    // dialog as well.
    if (TastenAnHauptfenster(this, pMsg))
        return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

/////////////////////////////////////////////////////////////////////////////
// Notifications of the list

BOOL CTeilnehmerListeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Handles header clicks first, then the notifications of the list itself; whatever matches
    // neither goes to the base class. Header clicks are tested before the sender check, because
    // their sender is the header and not the list window.
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr == NULL)
        return CDialogEx::OnNotify(wParam, lParam, pResult);
    BOOL bListe = m_wndListe.m_hWnd != NULL && pHdr->hwndFrom == m_wndListe.m_hWnd;

    // Both variants are tested, as a header control can report in ANSI or in Unicode.
    if (pHdr->code == HDN_ITEMCLICKA || pHdr->code == HDN_ITEMCLICKW) {
        if (!IstKopfKlick(m_wndListe, wParam, pHdr))
            return CDialogEx::OnNotify(wParam, lParam, pResult);
        CVELKDocDaten* pDaten = GetDaten();
        if (pDaten != NULL) {
            int nSpalte = reinterpret_cast<NMHEADER*>(lParam)->iItem;
            CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
            int nKey = pListe->GetSortierung();
            // A first click on a column sorts upwards and the next one downwards. With key 1 a
            // click on the name gives 2 and another gives 1 again; coming from key 5 it starts
            // with 1.
            if (nSpalte == pDaten->GetTeilnehmerListSpalte(SPALTE_NAME))
                nKey = nKey == 1 ? 2 : 1;
            else if (nSpalte == pDaten->GetTeilnehmerListSpalte(SPALTE_IDTYP))
                nKey = nKey == 3 ? 4 : 3;
            else if (nSpalte == pDaten->GetTeilnehmerListSpalte(SPALTE_ID))
                nKey = nKey == 5 ? 6 : 5;
            pListe->SetSortierung(nKey);
            // Called whatever SetSortierung returned: the sort key is saved with the list, so the
            // document changes even if no node moved.
            Geaendert();
        }
        *pResult = 0;
        return TRUE;
    }
    if (!bListe)
        return CDialogEx::OnNotify(wParam, lParam, pResult);

    if (pHdr->code == WM_LVN_CLISTCTRLEX_SELCHANGE) {
        *pResult = OnSelChange(0, 0);
        return TRUE;
    }
    if (pHdr->code == WM_LVN_CLISTCTRLEX_CHECKCHANGE) {
        *pResult = OnCheckChange(0, 0);
        return TRUE;
    }
    switch (pHdr->code) {
        // The limits of the input field depend on the node, so they are set each time editing of
        // an identifier begins. The result 0 lets the editing go ahead.
        case LVN_BEGINLABELEDIT: {
            NMLVDISPINFO* pInfo = reinterpret_cast<NMLVDISPINFO*>(lParam);
            CVELKDocDaten* pDaten = GetDaten();
            if (pDaten != NULL && pInfo->item.iSubItem == pDaten->GetTeilnehmerListSpalte(SPALTE_ID))
                SetzeIDGrenzen(pInfo->item.iItem);
            *pResult = 0;
            return TRUE;
        }
        case LVN_ENDLABELEDIT: {
            NMLVDISPINFO* pInfo = reinterpret_cast<NMLVDISPINFO*>(lParam);
            *pResult = EndeBearbeitung(pInfo->item.iItem, pInfo->item.iSubItem,
                                       pInfo->item.pszText != NULL ? pInfo->item.pszText : "");
            return TRUE;
        }
        case NM_RCLICK: {
            NMITEMACTIVATE* pInfo = reinterpret_cast<NMITEMACTIVATE*>(lParam);
            CPoint pt(pInfo->ptAction);
            // The hit test needs client coordinates, the menu needs screen coordinates. The point
            // is therefore copied into the test structure before it is converted.
            LVHITTESTINFO hti = {};
            hti.pt = pt;
            int nItem = m_wndListe.HitTest(&hti);
            m_wndListe.ClientToScreen(&pt);
            ZeigeKontextmenue(pt, nItem >= 0);
            *pResult = 0;
            return TRUE;
        }
        case LVN_KEYDOWN: {
            // The keys lead to the same methods as the buttons. They work even when a button is
            // disabled, so those methods check the selection themselves.
            switch (reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey) {
                case VK_INSERT: Neu(); break;
                case VK_DELETE: Loeschen(); break;
                case VK_F2: Umbenennen(); break;
                case VK_F3: IDTypAendern(); break;
                case VK_F4: IDAendern(); break;
                default: break;
            }
            *pResult = 0;
            return TRUE;
        }
        default: break;
    }
    return CDialogEx::OnNotify(wParam, lParam, pResult);
}

// Carries the user's selection into the document.
LRESULT CTeilnehmerListeDlg::OnSelChange(WPARAM, LPARAM)
{
    if (m_bIntern)
        return 0;
    CVELKDoc* pDoc = GetVELKDoc();
    CVELKDocDaten* pDaten = GetDaten();
    // SetSelIndex is FALSE when the index is unchanged, so selecting the same row again does not
    // mark the document as modified. No update flag is passed, since the rows themselves stay the
    // same.
    if (pDoc != NULL && pDaten != NULL && pDaten->GetTeilnehmerListe()->SetSelIndex(GetAuswahl())) {
        pDoc->SetModifiedFlag(TRUE);
        pDoc->UpdateAllViewsEx(NULL, 0, NULL, TRUE);
        pDoc->UpdateAllDialogs(NULL, 0, NULL, TRUE);
    }
    UpdateButtons();
    return 0;
}

// Compares the boxes of all rows with their nodes instead of relying on the one reported. Several
// changes thus end in a single update, and none at all leaves the document alone.
LRESULT CTeilnehmerListeDlg::OnCheckChange(WPARAM, LPARAM)
{
    BOOL bGeaendert = FALSE;
    for (int i = 0; i < m_wndListe.GetItemCount(); i++) {
        CTeilnehmer* pTeilnehmer = GetTeilnehmer(i);
        BOOL bAktiv = m_wndListe.GetCheck(i) ? TRUE : FALSE;
        // Both sides are reduced to TRUE or FALSE first, because IsAktiv returns the stored
        // integer, which need not be 1.
        if (pTeilnehmer != NULL && (pTeilnehmer->IsAktiv() ? TRUE : FALSE) != bAktiv) {
            pTeilnehmer->SetAktiv(bAktiv);
            bGeaendert = TRUE;
        }
    }
    if (bGeaendert)
        Geaendert();
    return 0;
}

// wParam is the row moved and lParam the place to insert it, counted before the row is taken out,
// as Verschiebe expects.
LRESULT CTeilnehmerListeDlg::OnMoveItem(WPARAM wParam, LPARAM lParam)
{
    Verschiebe((int)wParam, (int)lParam);
    return 0;
}

void CTeilnehmerListeDlg::SetzeIDGrenzen(int nItem)
{
    CVELKDocDaten* pDaten = GetDaten();
    CTeilnehmer* pTeilnehmer = GetTeilnehmer(nItem);
    if (pDaten == NULL || pTeilnehmer == NULL)
        return;
    CEditReplace* pEdit = m_wndListe.GetColumnReplaceEdit(pDaten->GetTeilnehmerListSpalte(SPALTE_ID));
    if (pEdit == NULL)
        return;
    int nRadix = pEdit->GetRadix();
    // Limits the input to as many digits as the largest identifier has: 3 for 127 in decimal and
    // also 3 for 0x7FF in hex. A radix below 2 is of no use for counting and is replaced by 10.
    pEdit->SetLimitText(GetDigitCount(pTeilnehmer->GetMaxID(), nRadix < 2 ? 10 : nRadix));
    pEdit->SetMin(pTeilnehmer->GetMinID());
    pEdit->SetMax(pTeilnehmer->GetMaxID());
}

// Takes over the text or choice of a finished cell edit. Returns 0 when the column was dealt with,
// even if nothing changed, 2 when a name was refused after a message, and 1 when there is no such
// node or column.
LRESULT CTeilnehmerListeDlg::EndeBearbeitung(int nItem, int nSpalte, LPCTSTR pszText)
{
    CVELKDocDaten* pDaten = GetDaten();
    CTeilnehmer* pTeilnehmer = GetTeilnehmer(nItem);
    if (pDaten == NULL || pTeilnehmer == NULL)
        return 1;
    CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
    // The key is read before the change. If the list is sorted by the very property being edited,
    // its order may no longer hold; the sorting is then dropped, and the node stays where the user
    // sees it.
    int nKey = pListe->GetSortierung();

    if (nSpalte == pDaten->GetTeilnehmerListSpalte(SPALTE_NAME)) {
        if (*pszText == 0) {
            AfxMessageBox(CStringEx(IDS_TEILNEHMER_NAME_LEER), MB_ICONEXCLAMATION);
            return 2;
        }
        if (!IsNameErlaubt(pszText)) {
            CString strText;
            strText.Format(CStringEx(IDS_TEILNEHMER_NAME_UNGUELTIG), c_szErlaubt);
            AfxMessageBox(strText, MB_ICONEXCLAMATION);
            return 2;
        }
        if (pTeilnehmer->SetName(pszText)) {
            if (nKey == 1 || nKey == 2)
                pListe->SetSortierung(0);
            Geaendert();
        }
        return 0;
    }
    if (nSpalte == pDaten->GetTeilnehmerListSpalte(SPALTE_IDTYP)) {
        CComboBox* pCombo = m_wndListe.GetColumnComboBox(nSpalte);
        // The position in the combo box is the identifier type itself, 0 or 1; -1 means nothing
        // was chosen and changes nothing.
        int nTyp = pCombo != NULL ? pCombo->GetCurSel() : -1;
        if (nTyp >= 0 && pTeilnehmer->SetIDTyp(nTyp)) {
            if (nKey == 3 || nKey == 4)
                pListe->SetSortierung(0);
            Geaendert();
        }
        return 0;
    }
    if (nSpalte == pDaten->GetTeilnehmerListSpalte(SPALTE_ID)) {
        CEditReplace* pEdit = m_wndListe.GetColumnReplaceEdit(nSpalte);
        if (pEdit != NULL) {
            // The edit field does the conversion, as it knows its radix. SetID then clamps the
            // number to what the node allows.
            pEdit->SetText(pszText, FALSE);
            if (pTeilnehmer->SetID(pEdit->GetValue())) {
                if (nKey == 5 || nKey == 6)
                    pListe->SetSortierung(0);
                Geaendert();
            }
        }
        return 0;
    }
    return 1;
}

/////////////////////////////////////////////////////////////////////////////
// Commands

void CTeilnehmerListeDlg::Neu()
{
    CVELKDocDaten* pDaten = GetDaten();
    // The selected row is passed along as the position, or -1 without one. Views are updated only
    // if a node was really added.
    if (pDaten != NULL && pDaten->AddTeilnehmer(GetAuswahl()))
        Geaendert();
}

void CTeilnehmerListeDlg::Loeschen()
{
    CVELKDocDaten* pDaten = GetDaten();
    int r = GetAuswahl();
    if (pDaten == NULL || r < 0)
        return;
    CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
    // The selection is read before deleting, to compare it with the deleted row afterwards.
    int nNeu = pListe->GetSelIndex();
    if (!pDaten->DeleteTeilnehmer(r))
        return;
    // The node that moves up into the gap becomes the selected one; if the last row was deleted,
    // its predecessor is. Of four nodes, deleting row 1 leaves row 1 selected, deleting row 3
    // selects row 2, and an emptied list gives -1.
    if (nNeu == r || nNeu >= (int)pListe->GetSize()) {
        nNeu = r < (int)pListe->GetSize() ? r : (int)pListe->GetSize() - 1;
        pListe->SetSelIndex(nNeu);
    }
    Geaendert();
    if (nNeu >= 0 && nNeu < m_wndListe.GetItemCount())
        m_wndListe.SelectItem(nNeu, FALSE);
    UpdateButtons();
}

void CTeilnehmerListeDlg::AlleLoeschen()
{
    CVELKDocDaten* pDaten = GetDaten();
    if (pDaten == NULL)
        return;
    BOOL bGeloescht = FALSE;
    // Always takes the first node, as the rest move up, until DeleteTeilnehmer finds none. The
    // views are updated once at the end and not for every node.
    while (pDaten->DeleteTeilnehmer(0))
        bGeloescht = TRUE;
    if (!bGeloescht)
        return;
    pDaten->GetTeilnehmerListe()->SetSelIndex(-1);
    Geaendert();
    UpdateButtons();
}

void CTeilnehmerListeDlg::Umbenennen()
{
    CVELKDocDaten* pDaten = GetDaten();
    int r = GetAuswahl();
    // Only opens the cell; the new name comes back through LVN_ENDLABELEDIT and is checked in
    // EndeBearbeitung.
    if (pDaten != NULL && r >= 0)
        m_wndListe.BeginCellEdit(r, pDaten->GetTeilnehmerListSpalte(SPALTE_NAME));
}

void CTeilnehmerListeDlg::IDTypAendern()
{
    CVELKDocDaten* pDaten = GetDaten();
    int r = GetAuswahl();
    // The column is missing in projects without a choice of identifier type, and F3 reaches this
    // method there too.
    if (pDaten != NULL && r >= 0 && pDaten->GetTeilnehmerListSpalte(SPALTE_IDTYP) >= 0)
        m_wndListe.BeginCellEdit(r, pDaten->GetTeilnehmerListSpalte(SPALTE_IDTYP));
}

void CTeilnehmerListeDlg::IDAendern()
{
    CVELKDocDaten* pDaten = GetDaten();
    int r = GetAuswahl();
    if (pDaten == NULL || r < 0)
        return;
    // The limits must be in place before the cell opens, since they differ from node to node.
    SetzeIDGrenzen(r);
    m_wndListe.EditCellReplace(r, pDaten->GetTeilnehmerListSpalte(SPALTE_ID));
}

void CTeilnehmerListeDlg::Hoch()
{
    int r = GetAuswahl();
    if (r > 0)
        Verschiebe(r, r - 1);
}

void CTeilnehmerListeDlg::Runter()
{
    int r = GetAuswahl();
    // The target is an insertion place counted with the row still in the list, so one row down
    // means r + 2. r + 1 is the gap directly behind the row and would leave it where it is.
    if (r >= 0 && r + 1 < m_wndListe.GetItemCount())
        Verschiebe(r, r + 2);
}

// Moves a node to an insertion place from 0 to the number of nodes, the latter meaning behind the
// last one. The same node object changes its position; it is neither copied nor deleted.
void CTeilnehmerListeDlg::Verschiebe(int nVon, int nNach)
{
    CVELKDocDaten* pDaten = GetDaten();
    if (pDaten == NULL)
        return;
    CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
    int nAnzahl = (int)pListe->GetSize();
    if (nVon < 0 || nVon >= nAnzahl || nNach < 0 || nNach > nAnzahl)
        return;
    CObject* pTeilnehmer = pListe->GetAt(nVon);
    int nSel = nNach;
    if (nVon < nNach) {
        // Downwards it is inserted first, so that nNach still counts as the caller meant it.
        // Moving row 1 of A B C D to 3 gives A B C B D, then A C B D; removing the old entry
        // shifts the node to nNach - 1 = 2.
        pListe->InsertAt(nNach, pTeilnehmer);
        pListe->RemoveAt(nVon);
        nSel = nNach - 1;
    } else if (nNach < nVon) {
        // Upwards, removing first does not disturb the target, which lies before the gap. Row 2
        // moved to 1 turns A B C D into A B D and then A C B D.
        pListe->RemoveAt(nVon);
        pListe->InsertAt(nNach, pTeilnehmer);
    }
    // Set before Geaendert, so that the refresh selects the node at its new place.
    pListe->SetSelIndex(nSel);
    // An order made by hand follows no sort key; without this reset, the next header click would
    // count as the second one on that column.
    pListe->SetSortierung(0);
    Geaendert();
}

void CTeilnehmerListeDlg::ZeigeKontextmenue(CPoint ptBildschirm, BOOL bAufZeile)
{
    // A scan is offered only with a device model that is idle while there is traffic on the bus.
    BOOL bScan = g_pVELKModell != NULL && g_pVELKModell->IsIdleWithBusTraffic();
    // Beside the rows, only the entries that need no selected node are offered.
    if (!bAufZeile) {
        const PANE_MENU_ITEM items[] = {
            {IDS_MENU_TEILNEHMERSCAN, ID_TEILNEHMERSCAN, IDI_TEILNEHMERSCAN, bScan},
            {IDS_MENU_TEILNEHMER_EINFUEGEN, IDC_TEILNEHMERLISTE_NEU, IDI_TEILNEHMER_NEU, TRUE},
            {IDS_MENU_ALLE_LOESCHEN, ID_TEILNEHMER_ALLE_LOESCHEN, IDI_LOESCHEN, TRUE},
        };
        ZeigePaneMenu(this, ptBildschirm, items, (int)(sizeof(items) / sizeof(items[0])));
        return;
    }
    // The entries send the same commands as the buttons and so act on the selected row; the row
    // under the mouse is not passed on.
    const PANE_MENU_ITEM items[] = {
        {IDS_MENU_TEILNEHMERSCAN, ID_TEILNEHMERSCAN, IDI_TEILNEHMERSCAN, bScan},
        {IDS_MENU_TEILNEHMER_EINFUEGEN, IDC_TEILNEHMERLISTE_NEU, IDI_TEILNEHMER_NEU, TRUE},
        {IDS_MENU_TEILNEHMER_LOESCHEN, IDC_TEILNEHMERLISTE_LOESCHEN, IDI_LOESCHEN, TRUE},
        {IDS_MENU_ALLE_LOESCHEN, ID_TEILNEHMER_ALLE_LOESCHEN, IDI_LOESCHEN, TRUE},
        {IDS_MENU_UMBENENNEN, IDC_TEILNEHMERLISTE_UMBENENNEN, IDI_UMBENENNEN, TRUE},
        {IDS_MENU_IDTYP, IDC_TEILNEHMERLISTE_IDTYP, IDI_TEILNEHMER_IDTYP, TRUE},
        {IDS_MENU_ID, IDC_TEILNEHMERLISTE_ID, IDI_TEILNEHMER_ID, TRUE},
    };
    ZeigePaneMenu(this, ptBildschirm, items, (int)(sizeof(items) / sizeof(items[0])));
}

// The command handlers only lead on to the methods that OnNotify calls for the keys, so button,
// menu and key behave alike.
void CTeilnehmerListeDlg::OnNeu()
{
    Neu();
}
void CTeilnehmerListeDlg::OnLoeschen()
{
    Loeschen();
}
void CTeilnehmerListeDlg::OnAlleLoeschen()
{
    AlleLoeschen();
}
void CTeilnehmerListeDlg::OnUmbenennen()
{
    Umbenennen();
}
void CTeilnehmerListeDlg::OnIDTyp()
{
    IDTypAendern();
}
void CTeilnehmerListeDlg::OnID()
{
    IDAendern();
}
void CTeilnehmerListeDlg::OnHoch()
{
    Hoch();
}
void CTeilnehmerListeDlg::OnRunter()
{
    Runter();
}

void CTeilnehmerListeDlg::OnTeilnehmerScan()
{
    // The scan is not run by this pane: the command goes on to the main window in the form of a
    // menu command. SendMessage returns once it has been handled there.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEILNEHMERSCAN, 0), 0);
}
