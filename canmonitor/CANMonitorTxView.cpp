/*
 * Shows a transmit document's entries as an editable list and turns button clicks and start or
 * stop commands into requests posted to the device model. An edit, insert, move or delete goes
 * into the document's entry list first; Changed then marks the document and updates its views, and
 * OnUpdate refills the cells from that list. Row n of the control stands for entry n, and the rest
 * of the code relies on this. Requests travel in pool blocks that belong to the receiver once
 * posted. Whether a slot or the controller runs is read from the model's mask and the document's
 * flags, not set here when a request is posted.
 */
#include <afx.h>
#include <afxwin.h>

#include "canmonitor/CANMonitorTxView.h"
#include "canmonitor/CANControllerConfig.h"
#include "canmonitor/CANMonitorFrames.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorTxMessageListe.h"
#include "canmonitor/CANMonitorUtil.h"
#include "base/StringEx.h"
#include "device/VELKModell.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/WidgetMessages.h"

// This module's copies of the registered messages it posts.
static const UINT WM_USER_CANCONTROLLER_SEND_CANMESSAGE =
    ::RegisterWindowMessageA("WM_USER_CANCONTROLLER_SEND_CANMESSAGE-{70B13156-12AB-4bc7-B5B8-E82B23412DF0}");
// The number behind a registered message comes from its string at run time, so the string must
// match the receiver's copy character for character. Otherwise the post still succeeds but no
// handler takes it.
static const UINT WM_USER_CANCONTROLLER_ADD_CYCLICCANMESSAGE =
    ::RegisterWindowMessageA("WM_USER_CANCONTROLLER_ADD_CYCLICCANMESSAGE-{DC21CEEC-1D37-46c4-896B-314E8C5FED48}");
static const UINT WM_USER_CANCONTROLLER_REMOVE_CYCLICCANMESSAGE =
    ::RegisterWindowMessageA("WM_USER_CANCONTROLLER_REMOVE_CYCLICCANMESSAGE-{21053766-CCC6-4807-9903-36E082A851BC}");
static const UINT WM_USER_CANCONTROLLER_SETCONFIGURATION =
    ::RegisterWindowMessageA("WM_USER_CANCONTROLLER_SETCONFIGURATION-{3D28DA13-3B92-4391-A8DB-CC49AEFCE7DC}");
static const UINT WM_USER_VELKCANMONITORINFOCHANGED =
    ::RegisterWindowMessageA("WM_USER_VELKCANMONITORINFOCHANGED-{EC4589D5-0C77-4a2e-BA86-26313B2069C5}");

// Optional hook that writes the receive configuration into a start order. While it is NULL the
// order carries a zeroed configuration; when it returns FALSE, OnStartController clears whatever
// it had written.
BOOL (*g_pfnCANMonitorGetRxConfiguration)(BYTE* pConfig2059) = NULL;

// Returns NULL when there is no model or the pool gives no block. The content is not initialised
// here, so the caller fills it and then hands it to CANMonitorPostControllerBlock, which settles
// its ownership.
_STRUCT_CANCONTROLLER_SETCONFIG* CANMonitorControllerBlock()
{
    if (g_pVELKModell == NULL)
        return NULL;
    return static_cast<_STRUCT_CANCONTROLLER_SETCONFIG*>(
        g_pVELKModell->Pool().Get(sizeof(_STRUCT_CANCONTROLLER_SETCONFIG)));
}

// Takes ownership of the block. After a successful post the receiver owns it and the caller must
// not touch it again; after a failed post it goes back to the pool here. The model pointer is not
// tested, so it must still be valid, as it was when the block was drawn from its pool.
void CANMonitorPostControllerBlock(_STRUCT_CANCONTROLLER_SETCONFIG* pBlock)
{
    if (!::PostMessageA(g_pVELKModell->GetSafeHwnd(), WM_USER_CANCONTROLLER_SETCONFIGURATION, (WPARAM)pBlock, 0))
        g_pVELKModell->Pool().Free(pBlock);
}

// Copies the caller's order into a pool block, because the message is handled after this call has
// returned and a local variable would be gone by then. TRUE means that a block was obtained, not
// that the post or the order succeeded.
BOOL CANMonitorPostControllerOrder(const _STRUCT_CANCONTROLLER_SETCONFIG& block)
{
    _STRUCT_CANCONTROLLER_SETCONFIG* p = CANMonitorControllerBlock();
    if (p == NULL)
        return FALSE;
    memcpy(p, &block, sizeof(block));
    CANMonitorPostControllerBlock(p);
    return TRUE;
}

namespace {

// One column's heading, alignment, editor kind and tip.
struct COLUMN
{
    UINT nHeading;
    int nFormat;
    int nEditor;
    UINT nTip; // the header item's tip
};
// The index is the column number that the rest of the code writes as a literal. The editor kind
// must agree with the accessor used for that column: 3, 9 and 10 are fetched as replace editors, 7
// as the masked editor, and 2, 5, 6 and 8 as combo boxes.
const COLUMN kColumns[11] = {
    {460, LVCFMT_CENTER, CListCtrlEx::EDITOR_BUTTON, IDS_CANMON_TIP_SEND},
    {466, LVCFMT_LEFT, CListCtrlEx::EDITOR_EDIT, IDS_CANMON_TIP_DESCRIPTION},
    {461, LVCFMT_CENTER, CListCtrlEx::EDITOR_COMBO, IDS_CANMON_TIP_IDTYPE},
    {462, LVCFMT_RIGHT, CListCtrlEx::EDITOR_REPLACE, IDS_CANMON_TIP_ID},
    {463, LVCFMT_LEFT, CListCtrlEx::EDITOR_EDIT, IDS_CANMON_TIP_IDNAME},
    {465, LVCFMT_CENTER, CListCtrlEx::EDITOR_COMBO, IDS_CANMON_TIP_RTR},
    {595, LVCFMT_CENTER, CListCtrlEx::EDITOR_COMBO, IDS_CANMON_TIP_DLC},
    {464, LVCFMT_LEFT, CListCtrlEx::EDITOR_MASKED, IDS_CANMON_TIP_DATA},
    {498, LVCFMT_CENTER, CListCtrlEx::EDITOR_COMBO, IDS_CANMON_TIP_CYCLE},
    {503, LVCFMT_CENTER, CListCtrlEx::EDITOR_REPLACE, IDS_CANMON_TIP_CYCLETIME},
    {599, LVCFMT_CENTER, CListCtrlEx::EDITOR_REPLACE, IDS_CANMON_TIP_COUNT},
};

// Column shown or hidden by the commands 33001 to 33011 (0: no column).
int ColumnOfCommand(UINT nID)
{
    // Indexed by command minus 33001, since the menu's order differs from the column order. For
    // example 33007 gives index 6 and so column 1, the description. 33004 gives 0, which callers
    // treat as no column, so the send button column cannot be hidden by a command.
    static const int kColumn[11] = {8, 9, 10, 0, 2, 3, 1, 4, 5, 6, 7};
    return nID >= ID_CANTX_COLUMN_CYCLE && nID <= ID_CANTX_COLUMN_DATA ? kColumn[nID - ID_CANTX_COLUMN_CYCLE] : 0;
}

// Runs on every refill of the list, so the old items are cleared first; otherwise they would pile
// up. The order of the items matters, because EndEdit stores the selected index itself as the
// value.
void FillCombo(CComboBox* pCombo, const CStringArray& items, int nSel)
{
    if (pCombo == NULL)
        return;
    pCombo->ResetContent();
    for (int i = 0; i < items.GetSize(); i++)
        pCombo->AddString(items[i]);
    pCombo->SetCurSel(nSel);
}

} // namespace

IMPLEMENT_DYNCREATE(CCANMonitorTxView, CListView)

BEGIN_MESSAGE_MAP(CCANMonitorTxView, CListView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_DESTROY()
ON_COMMAND(ID_CANTX_NEW_MESSAGE, OnNewMessage)
ON_COMMAND(ID_CANTX_DELETE_MESSAGE, OnDeleteMessage)
ON_UPDATE_COMMAND_UI(ID_CANTX_DELETE_MESSAGE, OnUpdateDeleteMessage)
ON_COMMAND(ID_CANTX_START, OnStartController)
ON_COMMAND(ID_CANTX_STOP, OnStopController)
ON_UPDATE_COMMAND_UI(ID_CANTX_START, OnUpdateStartController)
ON_UPDATE_COMMAND_UI(ID_CANTX_STOP, OnUpdateStopController)
ON_COMMAND(ID_CANTX_ID_HEX, OnCANIDHex)
ON_COMMAND(ID_CANTX_DATA_HEX, OnDataHex)
ON_UPDATE_COMMAND_UI(ID_CANTX_ID_HEX, OnUpdateCANIDHex)
ON_UPDATE_COMMAND_UI(ID_CANTX_DATA_HEX, OnUpdateDataHex)
ON_COMMAND(ID_CANTX_RESET_COLUMNS, OnResetColumns)
ON_COMMAND(ID_CANTX_AUTO_WIDTH, OnAutoColumnWidth)
ON_COMMAND(ID_CANTX_FONT, OnFont)
ON_COMMAND_RANGE(ID_CANTX_COLUMN_CYCLE, ID_CANTX_COLUMN_DATA, OnColumn)
ON_UPDATE_COMMAND_UI_RANGE(ID_CANTX_COLUMN_CYCLE, ID_CANTX_COLUMN_DATA, OnUpdateColumn)
ON_REGISTERED_MESSAGE(WM_LVN_CLISTCTRLEX_BUTTONCLICKED, OnButtonClicked)
ON_REGISTERED_MESSAGE(WM_CLISTCTRLEX_MOVEITEM, OnMoveItem)
ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_CANMON_TXLIST, OnBeginEdit)
ON_NOTIFY(LVN_ENDLABELEDIT, IDC_CANMON_TXLIST, OnEndEdit)
ON_NOTIFY(NM_RCLICK, IDC_CANMON_TXLIST, OnRClick)
ON_NOTIFY(LVN_KEYDOWN, IDC_CANMON_TXLIST, OnKeyDown)
END_MESSAGE_MAP()

CCANMonitorTxView::CCANMonitorTxView() : m_bColumnsPending(TRUE), m_nDefaultWidth{90, 180, 80, 85, 100, 35, 35, 220, 90, 90, 40}
{}

CCANMonitorTxView::~CCANMonitorTxView()
{}

// The cast is unchecked and passes on a NULL document. OnStopController tests for that, while the
// other callers need an attached document.
CCANMonitorTxDoc* CCANMonitorTxView::GetDocument() const
{
    return static_cast<CCANMonitorTxDoc*>(m_pDocument);
}

// Creates a separate list control as a child that covers the view; all cells, editors and columns
// live in that child and not in the view's own list. Columns are not made here, because their
// headings depend on the document's hex settings, which OnUpdate reads later.
int CCANMonitorTxView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CListView::OnCreate(lpcs) == -1)
        return -1;
    if (!m_ListCtrl.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_NOSORTHEADER | LVS_REPORT | LVS_SINGLESEL,
                             CRect(0, 0, 0, 0), this, IDC_CANMON_TXLIST))
        return -1;
    LOGFONTA lf;
    canmon::ReadListFont("CANMonitorTxFont", lf);
    m_Font.CreateFontIndirect(&lf);
    // The font must be set before the item spacing is read, since the row height, and with it the
    // image size, follows from the font.
    m_ListCtrl.SetFont(&m_Font);
    // Square images as high as a row of the list in its font.
    const int nSide = HIWORD(m_ListCtrl.SendMessage(LVM_GETITEMSPACING, TRUE));
    m_ImageList.Create(nSide, nSide, ILC_COLOR32 | ILC_MASK, 3, 1);
    // The order fixes the image numbers that RefreshRowImages uses: 0 idle, 1 running, 2 pending.
    for (UINT nIcon : {IDI_CANMON_TX_IDLE, IDI_CANMON_TX_RUNNING, IDI_CANMON_TX_PENDING})
        canmon::AddIcon(m_ImageList, nIcon);
    m_ListCtrl.SetImageList(&m_ImageList, LVSIL_SMALL);
    m_ListCtrl.SetExtendedStyle(0x10030);
    m_ListCtrl.SetDragEnabled(TRUE);
    m_ListCtrl.SetDragTextColumn(1);
    // Header clicks do not sort; a divider double-click fits the column to
    // its cells and its heading; the header shows its items' tips.
    m_ListCtrl.m_bSortEnabled = false;
    m_ListCtrl.m_bSortEnabledMultiple = false;
    m_ListCtrl.m_bColumnAutoSizingByData = true;
    m_ListCtrl.m_bColumnAutoSizingByHeader = true;
    m_ListCtrl.QueryHeaderCtrl().m_bShowTipsOverHeader = true;
    return 0;
}

void CCANMonitorTxView::OnSetFocus(CWnd*)
{
    // The keys go to the list the user sees.
    if (m_ListCtrl.GetSafeHwnd() != NULL)
        m_ListCtrl.SetFocus();
}

// A size message can arrive before OnCreate has made the child list, hence the handle test.
void CCANMonitorTxView::OnSize(UINT nType, int cx, int cy)
{
    CListView::OnSize(nType, cx, cy);
    if (m_ListCtrl.GetSafeHwnd() != NULL)
        m_ListCtrl.MoveWindow(0, 0, cx, cy, TRUE);
}

// The stop order and the column state come first, while the document, the list and its header
// still exist. The image list is detached from the control before it is deleted, and the font's
// description is read before the font object goes.
void CCANMonitorTxView::OnDestroy()
{
    OnStopController();
    SaveColumns();
    m_ListCtrl.SetImageList(NULL, LVSIL_SMALL);
    m_ImageList.DeleteImageList();
    LOGFONTA lf;
    if (m_Font.GetSafeHandle() != NULL && m_Font.GetLogFont(&lf))
        if (CWinApp* pApp = AfxGetApp())
            pApp->WriteProfileBinary("CANMonitor", "CANMonitorTxFont", (LPBYTE)&lf, sizeof(lf));
    m_Font.DeleteObject();
    CListView::OnDestroy();
}

// Rebuilds all eleven columns from nothing, so the per-column editors have to be configured again
// each time. The stored state is loaded after the default widths are set and therefore overrides
// them. Call SaveColumns first if the user's current widths should survive, as Redisplay does.
void CCANMonitorTxView::SetupColumns()
{
    CCANMonitorTxMessageListe* pListe = GetDocument()->m_pDaten->m_pListe;
    while (m_ListCtrl.GetHeaderCtrl() != NULL && m_ListCtrl.GetHeaderCtrl()->GetItemCount() > 0)
        m_ListCtrl.DeleteColumn(0);
    for (int i = 0; i < 11; i++) {
        UINT nHeading = kColumns[i].nHeading;
        if (i == 3 && !pListe->IsIDHex())
            nHeading = IDS_CANMON_CANID_DEZ;
        if (i == 7 && !pListe->IsDataHex())
            nHeading = IDS_CANMON_DATA_DEZ;
        // The identifier name column starts with width 0, which means hidden throughout this view.
        // Its default width is used once the user shows it.
        m_ListCtrl.InsertColumn(i, CStringEx(nHeading), kColumns[i].nFormat, i == 4 ? 0 : m_nDefaultWidth[i], i,
                                  kColumns[i].nEditor);
    }
    m_ListCtrl.SetEditorFont(&m_Font);
    m_ListCtrl.SetFont(&m_Font);
    LoadColumns();
    CCANMonitorTxDoc* pDoc = GetDocument();
    // The frame's rule: a rebuild while the bus is off must not free the buttons.
    EnableSendButtons(pDoc->m_bConnected && pDoc->m_bControllerActive && !pDoc->m_bBusOff);
    // Sets only the number base of the identifier editor. The permitted range depends on the row's
    // identifier type and is set in IsEditRefused just before editing.
    if (CEditReplace* p = m_ListCtrl.GetColumnReplaceEdit(3)) {
        if (pListe->IsIDHex())
            p->SetMode(CEditReplace::MODE_HEX, FALSE);
        else
            p->SetFormat("0123456789", CEditReplace::MODE_DEZ, 3, TRUE, ' ', '0', FALSE);
    }
    if (CEditMasked* p = m_ListCtrl.GetColumnMaskedEdit(7)) {
        p->ModifyStyle(0, ES_UPPERCASE);
        p->SetPromptChar('_', FALSE);
        p->SetInsertMode(FALSE);
        // Two places per byte in hex, three in decimal. Three decimal places allow input up to
        // 999, which EndEdit limits to 255.
        p->SetMask(pListe->IsDataHex() ? "HH HH HH HH HH HH HH HH" : "### ### ### ### ### ### ### ###");
    }
    for (int i : {9, 10})
        if (CEditReplace* p = m_ListCtrl.GetColumnReplaceEdit(i))
            p->SetMode(CEditReplace::MODE_DEZ, TRUE);
    CExtHeaderCtrl& header = m_ListCtrl.QueryHeaderCtrl();
    for (int i = 0; i < 11 && i < header.GetItemCount(); i++)
        header.GetItemExtendedData(i).m_strTipTextItem = CStringEx(kColumns[i].nTip);
}

// The names and the registry key must stay the same as in SaveColumns, or the saved state is not
// found again.
void CCANMonitorTxView::LoadColumns()
{
    m_ListCtrl.LoadColumnState(CStringEx(102), CStringEx(57344), "CANMonitor", HKEY_CURRENT_USER, true, true, false,
                                 false);
}

// Saves only while all eleven columns exist. A list whose columns were never built would otherwise
// overwrite the user's stored layout with an empty one.
void CCANMonitorTxView::SaveColumns()
{
    if (m_ListCtrl.GetSafeHwnd() != NULL && m_ListCtrl.GetHeaderCtrl() != NULL
        && m_ListCtrl.GetHeaderCtrl()->GetItemCount() == 11)
        m_ListCtrl.SaveColumnState(CStringEx(102), CStringEx(57344), "CANMonitor", HKEY_CURRENT_USER, true, true,
                                     false, false);
}

// Existing rows are overwritten in place, missing ones inserted and surplus ones deleted at the
// end, rather than emptying the control, so rows that remain are not recreated. Redrawing is off
// meanwhile to avoid flicker and must be switched on again before leaving.
void CCANMonitorTxView::FillList()
{
    CCANMonitorTxMessageListe* pListe = GetDocument()->m_pDaten->m_pListe;
    m_ListCtrl.SetRedraw(FALSE);
    CStringArray type, rtr, dlc, mode;
    type.Add(CStringEx(IDS_CANMON_TX_NEW));
    type.Add(CStringEx(IDS_CANMON_TX_EXT));
    rtr.Add("0");
    rtr.Add("1");
    for (int i = 0; i <= 8; i++) {
        CString s;
        s.Format("%d", i);
        dlc.Add(s);
    }
    mode.Add(CStringEx(IDS_CANMON_TX_ONCE));
    mode.Add(CStringEx(IDS_CANMON_TX_CYCLIC));
    for (int i = 0; i < pListe->GetCount(); i++) {
        _STRUCT_CANTX_ENTRY e;
        pListe->GetEntry(i, e);
        if (m_ListCtrl.GetItemCount() <= i)
            m_ListCtrl.InsertItem(i, "");
        m_ListCtrl.SetItemText(i, 0, CStringEx(IDS_CANMON_TX_SEND));
        m_ListCtrl.SetItemText(i, 1, e.strDescription);
        m_ListCtrl.SetItemText(i, 2, type[e.nIDType == 1 ? 1 : 0]);
        m_ListCtrl.SetColumnReplaceRange(i, 3, e.nID, 0, canmon::GetMaxID(e.nIDType));
        m_ListCtrl.SetItemText(i, 4, e.strIDName);
        m_ListCtrl.SetItemText(i, 5, rtr[e.bRTR ? 1 : 0]);
        // A DLC above 8 would index past the nine strings, so it is shown as 8.
        m_ListCtrl.SetItemText(i, 6, dlc[e.nDLC <= 8 ? e.nDLC : 8]);
        // A remote frame carries no data, so the cell stays empty even though the entry may still
        // hold bytes.
        if (e.bRTR)
            m_ListCtrl.SetItemText(i, 7, "");
        else
            m_ListCtrl.SetMaskedEditText(i, 7, pListe->FormatData(e));
        m_ListCtrl.SetItemText(i, 8, mode[e.nMode == 1 ? 1 : 0]);
        // Only a repeated entry has a cycle time and a count. They get the same limits here as in
        // IsEditRefused, 10 to 60000 and 0 to 65535; keep both places in step.
        if (e.nMode == 1) {
            m_ListCtrl.SetColumnReplaceRange(i, 9, e.nCycleTime, 10, 60000);
            m_ListCtrl.SetColumnReplaceRange(i, 10, e.nCount, 0, 65535);
        } else {
            m_ListCtrl.SetItemText(i, 9, "-");
            m_ListCtrl.SetItemText(i, 10, "-");
        }
    }
    while (m_ListCtrl.GetItemCount() > pListe->GetCount())
        m_ListCtrl.DeleteItem(m_ListCtrl.GetItemCount() - 1);
    FillCombo(m_ListCtrl.GetColumnComboBox(2), type, 0);
    FillCombo(m_ListCtrl.GetColumnComboBox(5), rtr, 0);
    FillCombo(m_ListCtrl.GetColumnComboBox(6), dlc, 0);
    FillCombo(m_ListCtrl.GetColumnComboBox(8), mode, 0);
    m_ListCtrl.SetRedraw(TRUE);
    m_ListCtrl.Invalidate();
    m_ListCtrl.UpdateWindow();
}

// Builds the columns at the first update and not again later, because a rebuild on each change
// would discard widths not yet saved. The columns must exist before FillList writes cells.
void CCANMonitorTxView::OnUpdate(CView*, LPARAM, CObject*)
{
    if (m_bColumnsPending) {
        m_bColumnsPending = FALSE;
        SetupColumns();
    }
    FillList();
    RefreshButtons();
    RefreshRowImages();
}

// The base class calls OnUpdate, which builds the columns, so the list can be filled afterwards. A
// controller found active is then ordered to stop.
void CCANMonitorTxView::OnInitialUpdate()
{
    CListView::OnInitialUpdate();
    FillList();
    OnStopController();
}

void CCANMonitorTxView::EnableSendButtons(BOOL bEnable)
{
    if (CButton* pButton = m_ListCtrl.GetColumnButton(0))
        if (pButton->GetSafeHwnd() != NULL)
            pButton->EnableWindow(bEnable);
    m_ListCtrl.Invalidate();
}

// The row test allows for a control that holds fewer rows than the entry list, as before a refill.
void CCANMonitorTxView::SetRowImage(int nRow, int nImage)
{
    if (nRow >= 0 && nRow < m_ListCtrl.GetItemCount())
        m_ListCtrl.SetItemImage(nRow, nImage);
}

void CCANMonitorTxView::SetButtonPressed(int nRow, BOOL bPressed)
{
    if (nRow >= 0 && nRow < m_ListCtrl.GetItemCount())
        m_ListCtrl.SetItemMarked(nRow, bPressed);
}

// The pending flag belongs to the document, not to a single entry, so all running rows change
// between images 1 and 2 together. Idle rows show 0 whatever the flag says.
void CCANMonitorTxView::RefreshRowImages()
{
    CCANMonitorTxDoc* pDoc = GetDocument();
    CCANMonitorTxMessageListe* pListe = pDoc->m_pDaten->m_pListe;
    for (int i = 0; i < pListe->GetCount(); i++)
        SetRowImage(i, pListe->IsCyclicActive(i) ? (pDoc->m_bTransmitPending ? 2 : 1) : 0);
}

void CCANMonitorTxView::RefreshButtons()
{
    CCANMonitorTxMessageListe* pListe = GetDocument()->m_pDaten->m_pListe;
    for (int i = 0; i < pListe->GetCount(); i++)
        SetButtonPressed(i, pListe->IsCyclicActive(i));
}

// The update reaches this view too and runs before the call returns. Callers rely on that: when
// Changed is back, the rows and cell texts already match the entry list.
void CCANMonitorTxView::Changed()
{
    GetDocument()->SetModifiedFlag(TRUE);
    GetDocument()->UpdateAllViews(NULL);
}

// Sends a one-time entry, or toggles a repeated one: if its slot runs on the tester the click asks
// for removal, else for adding. The entry is copied into the document's data object and packed
// into a 21-byte record from there. OnDeleteMessage also enters here to stop a running entry.
LRESULT CCANMonitorTxView::OnButtonClicked(WPARAM wParam, LPARAM)
{
    CCANMonitorTxDoc* pDoc = GetDocument();
    int nRow = (int)wParam;
    if (g_pVELKModell == NULL || !pDoc->m_bConnected || nRow < 0 || nRow >= m_ListCtrl.GetItemCount())
        return 0;
    CCANMonitorTxDocDaten* pDaten = pDoc->m_pDaten;
    if (!pDaten->m_pListe->GetEntry(nRow, pDaten->m_Entry))
        return 0;
    // The record is copied to the pool because the model handles the message later. From here each
    // exit must either post the block or free it.
    void* pBlock = g_pVELKModell->Pool().Get(sizeof(STRUCT_CANTX_RECORD));
    if (pBlock == NULL)
        return 0;
    STRUCT_CANTX_RECORD rec = CCANMonitorTxMessageListe::MakeTransmitRecord(pDaten->m_Entry);
    memcpy(pBlock, &rec, sizeof(rec));
    HWND hModel = g_pVELKModell->GetSafeHwnd();
    UINT nMessage = 0;
    if (pDaten->m_Entry.nMode == 0)
        nMessage = WM_USER_CANCONTROLLER_SEND_CANMESSAGE;
    else if (pDaten->m_Entry.nMode == 1)
        nMessage = pDaten->m_pListe->IsCyclicActive(nRow)
                       ? WM_USER_CANCONTROLLER_REMOVE_CYCLICCANMESSAGE
                       : WM_USER_CANCONTROLLER_ADD_CYCLICCANMESSAGE;
    // A mode other than 0 or 1 leaves the message number at 0, and the block is returned to the
    // pool just as after a failed post.
    if (nMessage == 0 || !::PostMessageA(hModel, nMessage, (WPARAM)pBlock, 0)) {
        g_pVELKModell->Pool().Free(pBlock);
        return 0;
    }
    if (pDaten->m_Entry.nMode == 0)
        GetParentFrame()->PostMessage(WM_USER_VELKCANMONITORINFOCHANGED, 0, 0);
    return 0;
}

// The target is a position before the move, and n means behind the last entry. Moving down inserts
// first, so that removing the old place shifts the copy to its final position: in A B C D, moving
// 1 to 3 gives A B C B D and then A C B D. Moving up removes first, since places above the source
// do not shift: 3 to 1 gives A B C and then A D B C.
LRESULT CCANMonitorTxView::OnMoveItem(WPARAM wParam, LPARAM lParam)
{
    CCANMonitorTxMessageListe* pListe = GetDocument()->m_pDaten->m_pListe;
    int nFrom = (int)wParam, nTo = (int)lParam, n = pListe->GetCount();
    if (nFrom < 0 || nFrom >= n || nTo < 0 || nTo > n)
        return 0;
    _STRUCT_CANTX_ENTRY e;
    pListe->GetEntry(nFrom, e);
    if (nFrom < nTo) {
        pListe->InsertEntry(nTo, e);
        pListe->RemoveEntry(nFrom);
    } else if (nTo < nFrom) {
        pListe->RemoveEntry(nFrom);
        pListe->InsertEntry(nTo, e);
    }
    Changed();
    return 0;
}

void CCANMonitorTxView::OnNewMessage()
{
    CCANMonitorTxMessageListe* pListe = GetDocument()->m_pDaten->m_pListe;
    _STRUCT_CANTX_ENTRY e;
    CANTxInitEntry(e, pListe->GetNextEntryID());
    pListe->InsertEntry(pListe->GetCount(), e);
    Changed();
    // The new row exists only because Changed has already refilled the control.
    m_ListCtrl.EnsureVisible(m_ListCtrl.GetItemCount() - 1, FALSE);
}

void CCANMonitorTxView::OnDeleteMessage()
{
    int nRow = m_ListCtrl.GetSelectedItem();
    CCANMonitorTxMessageListe* pListe = GetDocument()->m_pDaten->m_pListe;
    if (nRow < 0 || nRow >= pListe->GetCount())
        return;
    // The removal request is built from the entry, so it must be posted before the entry leaves
    // the list. SendMessage runs OnButtonClicked to its end first; posting the click would find
    // another entry, or none, at this row.
    if (pListe->IsCyclicActive(nRow))
        SendMessage(WM_LVN_CLISTCTRLEX_BUTTONCLICKED, nRow, 0);
    pListe->RemoveEntry(nRow);
    Changed();
}

void CCANMonitorTxView::OnUpdateDeleteMessage(CCmdUI* pCmdUI)
{
    // A selection left behind in an inactive monitor is not deleted by a command.
    if (::GetActiveWindow() == NULL) {
        int nRow = m_ListCtrl.GetSelectedItem();
        if (nRow >= 0)
            m_ListCtrl.SetItemState(nRow, 0, LVIS_SELECTED);
    }
    pCmdUI->Enable(m_ListCtrl.GetSelectedItem() >= 0);
}

// Only posts the order and leaves the document's active flag alone, so until that flag changes the
// menu check stays as it was and a second command posts again.
void CCANMonitorTxView::OnStartController()
{
    if (g_pVELKModell == NULL || GetDocument()->m_bControllerActive)
        return;
    _STRUCT_CANCONTROLLER_SETCONFIG block;
    memset(&block, 0, sizeof(block));
    block.bOrder = CANCONTROLLER_ORDER_START;
    // A failed hook may have written part of the configuration, so it is cleared again and the
    // order goes out with zeros instead of a mixture.
    if (g_pfnCANMonitorGetRxConfiguration != NULL && !g_pfnCANMonitorGetRxConfiguration((BYTE*)&block.Config))
        memset(&block.Config, 0, sizeof(block.Config));
    CANMonitorPostControllerOrder(block);
}

void CCANMonitorTxView::OnStopController()
{
    if (g_pVELKModell == NULL || GetDocument() == NULL || !GetDocument()->m_bControllerActive)
        return;
    _STRUCT_CANCONTROLLER_SETCONFIG block;
    memset(&block, 0, sizeof(block));
    block.bOrder = CANCONTROLLER_ORDER_STOP;
    block.bStop = 1;
    CANMonitorPostControllerOrder(block);
}

void CCANMonitorTxView::OnUpdateStartController(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDocument()->m_bConnected);
    pCmdUI->SetCheck(GetDocument()->m_bControllerActive);
}

void CCANMonitorTxView::OnUpdateStopController(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDocument()->m_bConnected);
    pCmdUI->SetCheck(GetDocument()->m_bConnected && !GetDocument()->m_bControllerActive);
}

// Changes the number base of headings, editors and cells after a hex switch. The widths are saved
// first because SetupColumns deletes the columns and loads them back from the stored state.
// Without a change nothing is rebuilt.
void CCANMonitorTxView::Redisplay(BOOL bChanged)
{
    if (!bChanged)
        return;
    SaveColumns();
    SetupColumns();
    FillList();
    RefreshRowImages();
}

void CCANMonitorTxView::OnCANIDHex()
{
    CCANMonitorTxMessageListe* pListe = GetDocument()->m_pDaten->m_pListe;
    Redisplay(pListe->SetIDHex(!pListe->IsIDHex()));
}

void CCANMonitorTxView::OnDataHex()
{
    CCANMonitorTxMessageListe* pListe = GetDocument()->m_pDaten->m_pListe;
    Redisplay(pListe->SetDataHex(!pListe->IsDataHex()));
}

void CCANMonitorTxView::OnUpdateCANIDHex(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetDocument()->m_pDaten->m_pListe->IsIDHex());
}

void CCANMonitorTxView::OnUpdateDataHex(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetDocument()->m_pDaten->m_pListe->IsDataHex());
}

// Restores order and widths in the control only; the stored state is replaced at the next
// SaveColumns. Column 4 becomes hidden again, as in a new list.
void CCANMonitorTxView::OnResetColumns()
{
    int anOrder[11];
    for (int i = 0; i < 11; i++) {
        anOrder[i] = i;
        m_ListCtrl.SetColumnWidth(i, i == 4 ? 0 : m_nDefaultWidth[i]);
    }
    m_ListCtrl.SetColumnOrderArray(11, anOrder);
    m_ListCtrl.Invalidate();
}

void CCANMonitorTxView::OnFont()
{
    if (!canmon::ChooseListFont(this, m_Font))
        return;
    // The editors' font goes to the list too: the list's own comes last, for its header.
    m_ListCtrl.SetEditorFont(&m_Font);
    m_ListCtrl.SetFont(&m_Font);
}

void CCANMonitorTxView::OnAutoColumnWidth()
{
    // Starts at 1 to leave the send button column alone. Columns of width 0 are skipped, as sizing
    // them would make hidden columns appear.
    for (int i = 1; i < 11; i++) {
        if (m_ListCtrl.GetColumnWidth(i) <= 0)
            continue;
        m_ListCtrl.SetColumnWidth(i, m_nDefaultWidth[i]);
        m_ListCtrl.AutoSizeColumn(i, true, true);
    }
    m_ListCtrl.Invalidate();
}

BOOL CCANMonitorTxView::PreTranslateMessage(MSG* pMsg)
{
    CExtHeaderCtrl& header = m_ListCtrl.QueryHeaderCtrl();
    // The messages are caught here because they go to the header's own window and not to the view.
    // They are still passed on afterwards, so the header keeps its normal behaviour.
    if (header.GetSafeHwnd() != NULL && pMsg->hwnd == header.GetSafeHwnd()
        && (pMsg->message == WM_RBUTTONUP || pMsg->message == WM_LBUTTONDOWN)) {
        HDHITTESTINFO hit = {};
        // The casts keep the sign, since coordinates can be negative, for instance while the mouse
        // is captured.
        hit.pt.x = (short)LOWORD(pMsg->lParam);
        hit.pt.y = (short)HIWORD(pMsg->lParam);
        header.SendMessage(HDM_HITTEST, 0, (LPARAM)&hit);
        if (pMsg->message == WM_RBUTTONUP && hit.iItem >= 0 && hit.iItem < 11) {
            // The "Spalten" submenu in its order, checked while the column is shown.
            static const UINT kItems[10] = {33007, 33005, 33006, 33008, 33009, 33010, 33011, 33001, 33002, 33003};
            CANMONITOR_MENU_ITEM items[10];
            for (int i = 0; i < 10; i++)
                items[i] = {kItems[i], m_ListCtrl.GetColumnWidth(ColumnOfCommand(kItems[i])) > 0, TRUE};
            CANMonitorTrackMenu(this, IDR_CANMONITOR_TX, items, 10);
        } else if (pMsg->message == WM_LBUTTONDOWN && (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) != 0)
            m_ListCtrl.HideEditors(FALSE);
    }
    return CListView::PreTranslateMessage(pMsg);
}

void CCANMonitorTxView::OnRClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The message menu; Delete only when the click hit a row.
    const NMITEMACTIVATE* pItem = (const NMITEMACTIVATE*)pNMHDR;
    const CANMONITOR_MENU_ITEM items[2] = {{ID_CANTX_NEW_MESSAGE, FALSE, TRUE},
                                           {ID_CANTX_DELETE_MESSAGE, FALSE, pItem->iItem >= 0}};
    CANMonitorTrackMenu(this, IDR_CANMONITOR_TX, items, 2);
    *pResult = 0;
}

void CCANMonitorTxView::OnKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The key calls the handler directly, without the command's enabling step, so OnDeleteMessage
    // itself has to cope with no selection.
    switch (((const NMLVKEYDOWN*)pNMHDR)->wVKey) {
        case VK_INSERT: OnNewMessage(); break;
        case VK_DELETE: OnDeleteMessage(); break;
        default: break;
    }
    *pResult = 0;
}

// Hiding sets the width to 0, which loses the user's width; showing the column again therefore
// uses the default one.
void CCANMonitorTxView::OnColumn(UINT nID)
{
    int nCol = ColumnOfCommand(nID);
    if (nCol > 0)
        m_ListCtrl.SetColumnWidth(nCol, m_ListCtrl.GetColumnWidth(nCol) <= 0 ? m_nDefaultWidth[nCol] : 0);
}

void CCANMonitorTxView::OnUpdateColumn(CCmdUI* pCmdUI)
{
    int nCol = ColumnOfCommand(pCmdUI->m_nID);
    pCmdUI->Enable(nCol > 0);
    pCmdUI->SetCheck(nCol > 0 && m_ListCtrl.GetColumnWidth(nCol) > 0);
}

// Decides whether a cell may be edited and, for number columns, prepares the editor. One editor
// serves all rows of a column, so its limits must be set for this row each time. TRUE refuses the
// edit; a row without an entry is refused too.
BOOL CCANMonitorTxView::IsEditRefused(int nRow, int nCol)
{
    CCANMonitorTxMessageListe* pListe = GetDocument()->m_pDaten->m_pListe;
    _STRUCT_CANTX_ENTRY e;
    if (!pListe->GetEntry(nRow, e))
        return TRUE;
    BOOL bRunning = pListe->IsCyclicActive(nRow);
    switch (nCol) {
        case 3:
            if (CEditReplace* p = m_ListCtrl.GetColumnReplaceEdit(3)) {
                DWORD nMax = canmon::GetMaxID(e.nIDType);
                p->SetMin(0);
                p->SetMax(nMax);
                // The same maximum needs more digits in decimal than in hex: 7FF has three, 2047
                // has four.
                p->SetLimitText(canmon::GetDigitCount(nMax, pListe->IsIDHex() ? 16 : 10));
            }
            return FALSE;
        case 7: return e.bRTR != 0;
        // The mode of a running entry is locked, because OnButtonClicked chooses its message by
        // mode. Switched to one-time, the entry would be sent once by the button and its slot
        // could no longer be removed that way.
        case 8: return bRunning;
        case 9:
        case 10:
            if (CEditReplace* p = m_ListCtrl.GetColumnReplaceEdit(nCol)) {
                p->SetMin(nCol == 9 ? 10 : 0);
                p->SetMax(nCol == 9 ? 60000 : 65535);
                p->SetLimitText(5);
            }
            return e.nMode == 0 || bRunning;
        default: return FALSE;
    }
}

// Stores an edited cell through the entry list's setter for that column and refreshes the views
// only if the setter reports a change. Combo columns take the selected index and number columns
// the editor's value; only text and data columns read pszText. Returns 0 for a handled column and
// 1 for one that cannot be edited.
LRESULT CCANMonitorTxView::EndEdit(int nRow, int nCol, LPSTR pszText, int cchText)
{
    CCANMonitorTxMessageListe* pListe = GetDocument()->m_pDaten->m_pListe;
    CComboBox* pCombo = m_ListCtrl.GetColumnComboBox(nCol);
    int nSel = pCombo != NULL ? pCombo->GetCurSel() : -1;
    CEditReplace* pEdit = m_ListCtrl.GetColumnReplaceEdit(nCol);
    BOOL bChanged = FALSE;
    switch (nCol) {
        case 1: bChanged = pListe->SetDescription(nRow, pszText); break;
        case 2: bChanged = nSel >= 0 && pListe->SetIDType(nRow, nSel); break;
        case 3: bChanged = pEdit != NULL && pListe->SetID(nRow, pEdit->GetValue()); break;
        case 4: bChanged = pListe->SetIDName(nRow, pszText); break;
        case 5:
        case 6: {
            // Both fields affect how the data cell looks, so it is rewritten below even when
            // nothing changed: empty for a remote frame, else the formatted bytes.
            bChanged = nSel >= 0 && (nCol == 5 ? pListe->SetRTR(nRow, nSel) : pListe->SetDLC(nRow, (BYTE)nSel));
            if (bChanged)
                Changed();
            _STRUCT_CANTX_ENTRY e;
            if (nSel >= 0 && pListe->GetEntry(nRow, e)) {
                if (e.bRTR)
                    m_ListCtrl.SetItemText(nRow, 7, "");
                else
                    m_ListCtrl.SetMaskedEditText(nRow, 7, pListe->FormatData(e));
            }
            return 0;
        }
        case 8: bChanged = nSel >= 0 && pListe->SetMode(nRow, nSel); break;
        case 9: bChanged = pEdit != NULL && pListe->SetCycleTime(nRow, (WORD)pEdit->GetValue()); break;
        case 10: bChanged = pEdit != NULL && pListe->SetCount(nRow, (WORD)pEdit->GetValue()); break;
        // The number of values read becomes the new DLC: the hex text "12 34" gives n = 2 and the
        // bytes 0x12 and 0x34. Decimal "300 5" gives n = 2 with 255 and 5. Reading stops at the
        // first group that is not a number.
        case 7: {
            int v[8] = {};
            int n = 0;
            if (pszText != NULL && *pszText != 0) {
                if (pListe->IsDataHex()) {
                    // Hex values are limited while still unsigned; converted first, a very large
                    // one could turn negative and end up as 0 instead of 255.
                    unsigned h[8] = {};
                    n = sscanf(pszText, "%X%X%X%X%X%X%X%X", &h[0], &h[1], &h[2], &h[3], &h[4], &h[5], &h[6], &h[7]);
                    for (int i = 0; i < 8; i++)
                        v[i] = h[i] > 255 ? 255 : (int)h[i];
                } else
                    n = sscanf(pszText, "%d%d%d%d%d%d%d%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
            }
            // For text holding nothing but blanks sscanf returns EOF, which is negative. It counts
            // as no bytes, the same as empty text.
            if (n < 0)
                n = 0;
            _STRUCT_CANTX_ENTRY e;
            pListe->GetEntry(nRow, e);
            BYTE ab[8];
            // Starts from the stored bytes, so places beyond n are handed to SetData with their
            // old values and not as undefined stack content.
            memcpy(ab, e.abData, 8);
            // The editor's mask takes digits only; a negative value from
            // elsewhere becomes 0 rather than wrapping to a large byte.
            for (int i = 0; i < n; i++)
                ab[i] = (BYTE)(v[i] > 255 ? 255 : v[i] < 0 ? 0 : v[i]);
            bChanged = pListe->SetData(nRow, (BYTE)n, ab);
            // The cell shows the bytes as stored.
            if (bChanged && pszText != NULL && cchText > 0 && pListe->GetEntry(nRow, e))
                lstrcpynA(pszText, pListe->FormatData(e), cchText);
            break;
        }
        default: return 1;
    }
    if (bChanged)
        Changed();
    return 0;
}

// A nonzero result cancels the edit before the editor opens.
void CCANMonitorTxView::OnBeginEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLVDISPINFOA* pInfo = (const NMLVDISPINFOA*)pNMHDR;
    *pResult = IsEditRefused(pInfo->item.iItem, pInfo->item.iSubItem);
}

void CCANMonitorTxView::OnEndEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVDISPINFOA* pInfo = (NMLVDISPINFOA*)pNMHDR;
    *pResult = EndEdit(pInfo->item.iItem, pInfo->item.iSubItem, pInfo->item.pszText, pInfo->item.cchTextMax);
    // The list writes the edited text into the cell: it must be the text of
    // the refilled list, else the cell shows a value that was not stored
    // (an identifier or a time out of range).
    if (*pResult == 0 && pInfo->item.pszText != NULL && pInfo->item.cchTextMax > 0) {
        // By now EndEdit has refilled the row if something was stored; otherwise the cell still
        // has its former text. Reading the cell back therefore gives the right text in both cases,
        // cut to the size of the list's buffer.
        CString strCell = m_ListCtrl.GetItemText(pInfo->item.iItem, pInfo->item.iSubItem);
        lstrcpynA(pInfo->item.pszText, strCell, pInfo->item.cchTextMax);
    }
}
