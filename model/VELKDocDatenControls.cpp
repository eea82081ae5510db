// The controls that show the project's nodes and measurements: the node
// choice combo box, the node list control, the measurement choice combo box,
// the time-out and resolution choices, and the CAN-type logo.
#include "model/VELKDocDaten.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/SepComboBox.h"

namespace {

// Lays out the node and measurement controls and fills them from the project data's lists. For
// node controls, the class of the CAN type first sets up the columns and records their positions
// in m_anAuswahlSpalten or m_anListSpalten, whose slots stand for name, ID type and identifier.
// The fill functions then leave out an ID type or identifier whose slot is -1, so the Init call
// has to come before the fill. Combo box entries carry a node index or measurement ID as item
// value, which leads from a selection back to the data.
CImageList* s_pMessartImageList = NULL;

const UINT c_nSpaltenFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

// Redrawing is off while a control is filled and the control is repainted after.
class CFuellen
{
public:
    explicit CFuellen(CWnd* pWnd) : m_pWnd(pWnd) { m_pWnd->SetRedraw(FALSE); }
    // Redraw goes back on before Invalidate, since a window with redraw off takes up no repaint
    // request. As a destructor this also runs on an early return.
    ~CFuellen()
    {
        m_pWnd->SetRedraw(TRUE);
        m_pWnd->Invalidate();
    }

private:
    CWnd* m_pWnd;
};

// Each change of a drop-down's heights makes the system lay out its drop
// list, a top-level window, again: a height already set is left alone.
void SetItemHeightOnce(CComboBox* pCombo, int nIndex, int nHoehe)
{
    if (pCombo->GetItemHeight(nIndex) != nHoehe)
        pCombo->SetItemHeight(nIndex, nHoehe);
}

// Emptying an empty box (no items, no text in its field) changes nothing but
// costs the same layout of the drop list.
void ResetUnlessEmpty(CComboBox* pCombo)
{
    // The text test matters for a box with an edit field, which can hold typed text while the list
    // has no items.
    if (pCombo->GetCount() != 0 || pCombo->GetWindowTextLength() != 0)
        pCombo->ResetContent();
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CAN-type logo

CCanTypLogo::~CCanTypLogo()
{
    delete m_pBild;
}

// Keeps one picture at a time and loads it at the first request for its ID. The bitmap still
// belongs to the logo object, so callers must not delete it. ID 0 gives NULL and leaves the kept
// picture alone.
Gdiplus::Bitmap* CCanTypLogo::Get(UINT nID)
{
    if (nID == 0)
        return NULL;
    if (m_pBild == NULL || m_nID != nID) {
        if (m_pBild == NULL)
            m_pBild = new CGdiPlusBitmapResource;
        // The ID is noted even if the load fails: the same ID then gives NULL without another try
        // until a different one has been loaded in between.
        m_nID = nID;
        m_pBild->Load(nID, "WMF", AfxGetResourceHandle());
    }
    return m_pBild->IsEmpty() ? NULL : m_pBild->GetBitmap();
}

/////////////////////////////////////////////////////////////////////////////
// Node choice and node list

void CVELKDocDaten::SetMessartImageList(CImageList* pImageList)
{
    // Only the pointer is kept, shared by all project data objects, so the caller's list must
    // outlive its use. A combo box gets it in InitMessungenAuswahl; a later change does not reach
    // boxes already set up.
    s_pMessartImageList = pImageList;
}

CImageList* CVELKDocDaten::GetMessartImageList()
{
    return s_pMessartImageList;
}

// The slots go back to -1, meaning no such column. Derived versions must call this before entering
// their own columns, or their entries would be wiped.
void CVELKDocDaten::InitTeilnehmerAuswahl(CSepComboBox* pCombo)
{
    SetItemHeightOnce(pCombo, -1, 15);
    ResetUnlessEmpty(pCombo);
    pCombo->SetPromptText(CStringEx(453u));
    for (int i = 0; i < 3; i++)
        m_anAuswahlSpalten[i] = -1;
}

void CVELKDocDaten::InitTeilnehmerListCtrl(CListCtrlEx* pList)
{
    pList->DeleteAllItemsAndChecks();
    CHeaderCtrl* pHeader = pList->GetHeaderCtrl();
    int nSpalten = pHeader != NULL ? pHeader->GetItemCount() : 0;
    // Columns go from the last to the first because each deletion moves the later ones down.
    // Counting upwards with three columns would delete the first and the third and then miss the
    // one left at index 0.
    for (int i = nSpalten - 1; i >= 0; i--)
        pList->DeleteColumn(i);
    for (int i = 0; i < 3; i++)
        m_anListSpalten[i] = -1;
}

// Lists active nodes only, so the item value, not the position in the box, gives the index in the
// node list. With a prompt and nodes 0 and 2 active but 1 not, the values are -1, 0, 2. The prompt
// is added just before the first active node; without one the box stays empty.
void CVELKDocDaten::FillTeilnehmerAuswahl(CSepComboBox* pCombo, BOOL bPrompt, LPCTSTR pszPrompt)
{
    CFuellen fuellen(pCombo);
    ResetUnlessEmpty(pCombo);
    BOOL bPromptDa = FALSE;
    for (INT_PTR i = 0; i < m_pTeilnehmer->GetSize(); i++) {
        CTeilnehmer* pTeilnehmer = m_pTeilnehmer->GetTeilnehmer(i);
        if (pTeilnehmer == NULL || !pTeilnehmer->IsAktiv())
            continue;
        if (bPrompt && !bPromptDa) {
            int n = pCombo->AddString(pszPrompt != NULL ? pszPrompt : "");
            pCombo->SetItemValue(n, -1);
            pCombo->SetItemSeparator(n, TRUE);
            bPromptDa = TRUE;
        }
        int n = pCombo->AddString(pTeilnehmer->GetDisplayName());
        pCombo->SetItemValue(n, (int)i);
        if (m_anAuswahlSpalten[1] != -1)
            pCombo->AddItemColumn(n, m_anAuswahlSpalten[1], pTeilnehmer->GetIDTypText(), c_nSpaltenFormat);
        if (m_anAuswahlSpalten[2] != -1)
            pCombo->AddItemColumn(n, m_anAuswahlSpalten[2], pTeilnehmer->GetIDText(), c_nSpaltenFormat);
    }
}

// Row i always shows node i, inactive nodes included with their check cleared. Existing rows are
// overwritten instead of rebuilt; only missing ones are inserted.
void CVELKDocDaten::FillTeilnehmerListCtrl(CListCtrlEx* pList)
{
    CFuellen fuellen(pList);
    int nSortierung = m_pTeilnehmer->GetSortierung();
    // Sort codes come in pairs per slot: 1 and 2 name, 3 and 4 ID type, 5 and 6 identifier. Code 4
    // gives (4 - 1) / 2 = 1, the ID type, and being even passes FALSE as the second marker
    // argument. Other codes give -1, as does a slot without a column.
    int nSortSpalte = nSortierung >= 1 && nSortierung <= 6 ? m_anListSpalten[(nSortierung - 1) / 2] : -1;
    pList->SetSortMarker(nSortSpalte, nSortierung % 2 == 1);

    int nName = m_anListSpalten[0], nTyp = m_anListSpalten[1], nID = m_anListSpalten[2];
    int nAnzahl = (int)m_pTeilnehmer->GetSize();
    int nNeu = -1;
    CComboBox* pTypen = nTyp != -1 ? pList->GetColumnComboBox(nTyp) : NULL;
    for (int i = 0; i < nAnzahl; i++) {
        CTeilnehmer* pTeilnehmer = m_pTeilnehmer->GetTeilnehmer(i);
        if (i >= pList->GetItemCount())
            pList->InsertItem(i, "");
        pList->SetCheck(i, pTeilnehmer->IsAktiv() ? 1 : 0);
        if (nName != -1)
            pList->SetItemText(i, nName, pTeilnehmer->GetDisplayName());
        if (nID != -1)
            pList->SetColumnReplaceRange(i, nID, pTeilnehmer->GetID(), pTeilnehmer->GetMinID(), pTeilnehmer->GetMaxID());
        // The node's ID type is used as the selection index, so the order of the two entries must
        // match the type values 0 and 1.
        if (pTypen != NULL) {
            pTypen->ResetContent();
            pTypen->AddString(CStringEx(421u));
            pTypen->AddString(CStringEx(422u));
            pTypen->SetCurSel(pTeilnehmer->GetIDTyp());
        }
        if (nTyp != -1)
            pList->SetItemText(i, nTyp, pTeilnehmer->GetIDTypText());
        if (pTeilnehmer->IsNeu() && nNeu < 0)
            nNeu = i;
    }
    // Surplus rows are left when the list held more nodes before; taking them from the end keeps
    // the other rows on their nodes.
    while (pList->GetItemCount() > nAnzahl)
        pList->DeleteItem(pList->GetItemCount() - 1);
    // A node just added gets its name typed in at once.
    if (nNeu >= 0 && nName != -1)
        pList->EditCellEdit(nNeu, nName);
}

/////////////////////////////////////////////////////////////////////////////
// Measurements

void CVELKDocDaten::UpdateMessungsartControls(CWnd* pWnd, CWnd* pBild, DWORD dwMessungID)
{
    _STRUCT_MESSUNG_INTERN messung;
    // An ID that is not found hides both windows; the kind is looked at only after a successful
    // look-up.
    BOOL bZeigen = m_pMessungen->GetMessungByID(dwMessungID, messung) && (messung.nArt == 0 || messung.nArt == 2);
    if (pWnd != NULL && pWnd->m_hWnd != NULL)
        pWnd->ShowWindow(bZeigen ? SW_SHOW : SW_HIDE);
    // The label goes and comes with its window: a label left without its
    // control would name nothing.
    if (pBild != NULL && pBild->m_hWnd != NULL) {
        pBild->ShowWindow(bZeigen ? SW_SHOW : SW_HIDE);
        pBild->EnableWindow(bZeigen);
    }
}

void CVELKDocDaten::InitMessungenAuswahl(CSepComboBox* pCombo)
{
    SetItemHeightOnce(pCombo, -1, 15);
    ResetUnlessEmpty(pCombo);
    pCombo->SetColumnCount(2);
    pCombo->SetColumnWidth(0, 145);
    pCombo->SetColumnWidth(1, 110);
    pCombo->SetImageList(s_pMessartImageList);
    pCombo->SetPromptText(CStringEx(573u));
}

namespace {

// The ID 0 entry depends on bStandard alone, whatever its kind. With nArt 2, bAlleArten FALSE and
// bStandard FALSE, an entry of ID 5 and kind 2 is listed, while ID 6 of kind 0 and the ID 0 entry
// are left out.
void FuegeMessungenHinzu(CSepComboBox* pCombo, const CMessungenListe* pListe, int nArt, BOOL bAlleArten, BOOL bStandard)
{
    CFuellen fuellen(pCombo);
    ResetUnlessEmpty(pCombo);
    for (int i = 0; i < pListe->GetCount(); i++) {
        _STRUCT_MESSUNG_INTERN messung;
        if (!pListe->GetMessungAt(i, messung))
            continue;
        BOOL bStandardEintrag = messung.dwID == 0;
        if (bStandardEintrag ? !bStandard : (!bAlleArten && messung.nArt != nArt))
            continue;
        int n = pCombo->AddString(pListe->GetMessort(messung.dwID));
        pCombo->AddItemColumn(n, 1, FormatDatumUhrzeit(messung.Zeit, FALSE), c_nSpaltenFormat);
        SetItemHeightOnce(pCombo, n, 17);
        // The kind doubles as the index into the image list, so the pictures must stand in the
        // order of the kinds.
        pCombo->SetItemIcon(n, messung.nArt);
        pCombo->SetItemValue(n, (int)messung.dwID);
        pCombo->SetItemTextColor(n, bStandardEintrag ? RGB(128, 128, 128) : ::GetSysColor(COLOR_WINDOWTEXT));
    }
}

} // namespace

void CVELKDocDaten::FillMessungenAuswahlNachArt(CSepComboBox* pCombo, int nArt, BOOL bStandard)
{
    FuegeMessungenHinzu(pCombo, m_pMessungen, nArt, FALSE, bStandard);
}

void CVELKDocDaten::FillMessungenAuswahl(CSepComboBox* pCombo, BOOL bStandard)
{
    // The kind 0 passed here has no effect, because TRUE switches the kind test off.
    FuegeMessungenHinzu(pCombo, m_pMessungen, 0, TRUE, bStandard);
}

void CVELKDocDaten::EnableMessungenControls(CWnd* pWnd1, CWnd* pWnd2)
{
    // A single entry leaves nothing to choose between, so the windows are enabled from two entries
    // on.
    BOOL bAn = m_pMessungen->GetCount() > 1;
    if (pWnd1 != NULL && pWnd1->m_hWnd != NULL)
        pWnd1->EnableWindow(bAn);
    if (pWnd2 != NULL && pWnd2->m_hWnd != NULL)
        pWnd2->EnableWindow(bAn);
}

// Selects the entry equal to the current time-out. If none matches, the box is left without a
// selection; if several do, the last one wins.
void CVELKDocDaten::FillTimeoutAuswahl(CSepComboBox* pCombo)
{
    CFuellen fuellen(pCombo);
    pCombo->ResetContent();
    for (int i = 0; i < m_daTimeouts.GetSize(); i++) {
        const _STRUCT_TIMEOUT_ENTRY& e = m_daTimeouts.GetAt(i);
        int n = pCombo->AddString(e.strText);
        pCombo->SetItemValue(n, e.nTimeout);
        if ((DWORD)e.nTimeout == m_dwTimeout)
            pCombo->SetCurSel(n);
    }
}

void CVELKDocDaten::FillAufloesungAuswahl(CSepComboBox* pCombo)
{
    CFuellen fuellen(pCombo);
    pCombo->ResetContent();
    for (int i = 0; i < m_daAufloesungen.GetSize(); i++) {
        const _STRUCT_RESOLUTION_ENTRY& e = m_daAufloesungen.GetAt(i);
        int n = pCombo->AddString(e.strText);
        pCombo->SetItemValue(n, e.wAufloesung);
        if (e.wAufloesung == m_wAufloesung)
            pCombo->SetCurSel(n);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Column layouts of the CAN types

void CVELKDocDatenCAN::InitTeilnehmerAuswahl(CSepComboBox* pCombo)
{
    // The base call comes first since it sets all slots to -1.
    CVELKDocDaten::InitTeilnehmerAuswahl(pCombo);
    pCombo->SetColumnCount(4);
    pCombo->SetColumnWidth(0, 160);
    pCombo->SetColumnWidth(1, 53);
    pCombo->SetColumnWidth(2, 63);
    m_anAuswahlSpalten[0] = 0;
    m_anAuswahlSpalten[1] = 1;
    m_anAuswahlSpalten[2] = 2;
}

void CVELKDocDatenCAN::InitTeilnehmerListCtrl(CListCtrlEx* pList)
{
    CVELKDocDaten::InitTeilnehmerListCtrl(pList);
    m_anListSpalten[0] = pList->InsertColumn(0, CStringEx(419u), LVCFMT_LEFT, 195, -1, CListCtrlEx::EDITOR_EDIT);
    m_anListSpalten[1] = pList->InsertColumn(1, CStringEx(420u), LVCFMT_CENTER, 75, -1, CListCtrlEx::EDITOR_COMBO);
    m_anListSpalten[2] = pList->InsertColumn(2, CStringEx(423u), LVCFMT_RIGHT, 80, -1, CListCtrlEx::EDITOR_REPLACE);
    // Identifiers are typed in hexadecimal here, whereas the lists set up by SpaltenDezimal take
    // decimal input.
    if (CEditReplace* pEdit = pList->GetColumnReplaceEdit(m_anListSpalten[2]))
        pEdit->SetMode(CEditReplace::MODE_HEX, FALSE);
    pList->SetDragEnabled(TRUE);
    pList->SetDragTextColumn(m_anListSpalten[0]);
}

namespace {

// Name column and a decimal identifier column.
void SpaltenDezimal(CListCtrlEx* pList, int* anSpalten, int nNameBreite, UINT nIDText, int nIDBreite)
{
    anSpalten[0] = pList->InsertColumn(0, CStringEx(419u), LVCFMT_LEFT, nNameBreite, -1, CListCtrlEx::EDITOR_EDIT);
    // The identifier is the second column on screen but goes into slot 2. Slot 1 stays -1, so the
    // fill skips the ID type, and sort codes 5 and 6 still mark the right column.
    anSpalten[2] = pList->InsertColumn(1, CStringEx(nIDText), LVCFMT_RIGHT, nIDBreite, -1, CListCtrlEx::EDITOR_REPLACE);
    if (CEditReplace* pEdit = pList->GetColumnReplaceEdit(anSpalten[2]))
        pEdit->SetMode(CEditReplace::MODE_DEZ, FALSE);
}

// Name and identifier columns of the node choice without an ID-type column.
void AuswahlOhneTyp(CSepComboBox* pCombo, int* anSpalten)
{
    pCombo->SetColumnCount(3);
    pCombo->SetColumnWidth(0, 213);
    pCombo->SetColumnWidth(1, 63);
    anSpalten[0] = 0;
    // Widths 213 + 63 make 276, the same as 160 + 53 + 63 in the CAN layout: the name takes over
    // the room of the missing column.
    anSpalten[2] = 1;
}

} // namespace

void CVELKDocDatenCANopen::InitTeilnehmerAuswahl(CSepComboBox* pCombo)
{
    CVELKDocDaten::InitTeilnehmerAuswahl(pCombo);
    AuswahlOhneTyp(pCombo, m_anAuswahlSpalten);
}

void CVELKDocDatenCANopen::InitTeilnehmerListCtrl(CListCtrlEx* pList)
{
    CVELKDocDaten::InitTeilnehmerListCtrl(pList);
    // 267 + 83 make 350, the total of the CAN list's 195 + 75 + 80. Keep that sum when changing a
    // width so that the lists stay equally wide.
    SpaltenDezimal(pList, m_anListSpalten, 267, 424, 83);
}

void CVELKDocDatenDeviceNet::InitTeilnehmerAuswahl(CSepComboBox* pCombo)
{
    CVELKDocDaten::InitTeilnehmerAuswahl(pCombo);
    AuswahlOhneTyp(pCombo, m_anAuswahlSpalten);
}

void CVELKDocDatenDeviceNet::InitTeilnehmerListCtrl(CListCtrlEx* pList)
{
    CVELKDocDaten::InitTeilnehmerListCtrl(pList);
    SpaltenDezimal(pList, m_anListSpalten, 270, 425, 80);
}

void CVELKDocDatenJ1939::InitTeilnehmerAuswahl(CSepComboBox* pCombo)
{
    CVELKDocDaten::InitTeilnehmerAuswahl(pCombo);
    AuswahlOhneTyp(pCombo, m_anAuswahlSpalten);
}

void CVELKDocDatenJ1939::InitTeilnehmerListCtrl(CListCtrlEx* pList)
{
    CVELKDocDaten::InitTeilnehmerListCtrl(pList);
    // The wider identifier column is taken from the name: 235 + 115 is again 350.
    SpaltenDezimal(pList, m_anListSpalten, 235, 551, 115);
}
