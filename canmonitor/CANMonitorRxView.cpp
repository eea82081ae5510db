/*
 * Shows the receive store in a virtual list control: the list holds no rows itself but asks for
 * cell texts and search hits through notifications, which are passed on to the store. The document
 * reports changes through OnUpdate, whose hint selects a plain refresh, a column rebuild or the
 * reaction to a fired trigger. The view has two modes, chronological and per identifier, each with
 * its own column widths and order; the five columns are rebuilt when the mode or a number format
 * changes. In the per-identifier mode custom draw marks changed characters. Widths, orders and
 * font live in the application profile between sessions.
 */
#include <afx.h>
#include <afxwin.h>
#include <afxdlgs.h>
#include <afxgdiscope.h>
#include <gdiplus.h>
#include <vector>

#include "canmonitor/CANMonitorRxView.h"
#include "canmonitor/CANControllerConfig.h"
#include "canmonitor/CANMonitorFrames.h"
#include "canmonitor/CANMonitorResource.h"
#include "canmonitor/CANMonitorRxDocDaten.h"
#include "canmonitor/CANMonitorRxDocOptions.h"
#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorTxView.h"
#include "canmonitor/CANMonitorUtil.h"
#include "base/StringEx.h"
#include "device/VELKModell.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/paint/ExtPaintManager.h"

namespace {

// Indexed by the logical column number 0 to 4, like the width and order arrays. An entry that
// moves here makes a stored width turn up on another column.
const char* const kWidthScrollNames[5] = {"CANMonitorRxColumnWidthScrollNr", "CANMonitorRxColumnWidthScrollTime",
                                          "CANMonitorRxColumnWidthScrollID", "CANMonitorRxColumnWidthScrollData",
                                          "CANMonitorRxColumnWidthScrollAscii"};
const char* const kWidthOverwriteNames[5] = {
    "CANMonitorRxColumnWidthOverwriteNr", "CANMonitorRxColumnWidthOverwriteCount", "CANMonitorRxColumnWidthOverwriteID",
    "CANMonitorRxColumnWidthOverwriteData", "CANMonitorRxColumnWidthOverwriteAscii"};
const char kSection[] = "CANMonitor";

// Without an application object the default is returned, so the constructor can fill the widths in
// that case too.
int ProfileInt(LPCTSTR pszEntry, int nDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? (int)pApp->GetProfileInt(kSection, pszEntry, nDefault) : nDefault;
}

// A shorter stored value is left alone: copying nSize bytes would read past it.
void ProfileBinary(LPCTSTR pszEntry, void* pOut, UINT nSize)
{
    CWinApp* pApp = AfxGetApp();
    BYTE* pData = NULL;
    UINT n = 0;
    if (pApp != NULL && pApp->GetProfileBinary(kSection, pszEntry, &pData, &n) && n >= nSize)
        memcpy(pOut, pData, nSize);
    // The profile call hands over a buffer allocated with new[], which belongs to the caller. It
    // is released on the too-short path as well, and deleting the initial NULL is harmless when
    // nothing was read.
    delete[] pData;
}

void WriteBinary(LPCTSTR pszEntry, const void* p, UINT nSize)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileBinary(kSection, pszEntry, (LPBYTE)p, nSize);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorRxView

IMPLEMENT_DYNCREATE(CCANMonitorRxView, CListView)

BEGIN_MESSAGE_MAP(CCANMonitorRxView, CListView)
ON_WM_DESTROY()
ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_ODFINDITEMA, OnFindItem)
ON_NOTIFY_REFLECT(LVN_ODFINDITEMW, OnFindItem)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY(HDN_ITEMDBLCLICKA, 0, OnHeaderItemDblClick)
ON_NOTIFY(HDN_ITEMDBLCLICKW, 0, OnHeaderItemDblClick)
ON_COMMAND(ID_CANRX_SCROLL, OnScroll)
ON_COMMAND(ID_CANRX_OVERWRITE, OnOverwrite)
ON_UPDATE_COMMAND_UI(ID_CANRX_SCROLL, OnUpdateScroll)
ON_UPDATE_COMMAND_UI(ID_CANRX_OVERWRITE, OnUpdateOverwrite)
ON_COMMAND(ID_CANRX_RELATIVE, OnRelative)
ON_UPDATE_COMMAND_UI(ID_CANRX_RELATIVE, OnUpdateRelative)
ON_COMMAND(ID_CANRX_ID_HEX, OnIDHex)
ON_UPDATE_COMMAND_UI(ID_CANRX_ID_HEX, OnUpdateIDHex)
ON_COMMAND(ID_CANRX_DATA_HEX, OnDataHex)
ON_UPDATE_COMMAND_UI(ID_CANRX_DATA_HEX, OnUpdateDataHex)
ON_COMMAND_RANGE(ID_CANRX_COLUMN_NR, ID_CANRX_COLUMN_COUNT, OnColumn)
ON_UPDATE_COMMAND_UI_RANGE(ID_CANRX_COLUMN_NR, ID_CANRX_COLUMN_COUNT, OnUpdateColumn)
ON_COMMAND(ID_CANRX_RESET_COLUMNS, OnResetColumns)
ON_COMMAND(ID_CANRX_AUTO_WIDTH, OnAutoWidth)
ON_COMMAND(ID_CANRX_FONT, OnFont)
ON_COMMAND(ID_CANRX_START, OnStart)
ON_COMMAND(ID_CANRX_STOP, OnStop)
ON_UPDATE_COMMAND_UI(ID_CANRX_START, OnUpdateStart)
ON_UPDATE_COMMAND_UI(ID_CANRX_STOP, OnUpdateStop)
ON_COMMAND(ID_CANRX_PAUSE, OnPause)
ON_UPDATE_COMMAND_UI(ID_CANRX_PAUSE, OnUpdatePause)
ON_COMMAND(ID_CANRX_CLEAR, OnClear)
ON_COMMAND(ID_CANRX_FILTER, OnFilter)
ON_UPDATE_COMMAND_UI(ID_CANRX_FILTER, OnUpdateFilter)
ON_COMMAND(ID_CANRX_TRIGGER, OnTrigger)
ON_UPDATE_COMMAND_UI(ID_CANRX_TRIGGER, OnUpdateTrigger)
ON_COMMAND(ID_CANRX_SETTINGS, OnSettings)
ON_COMMAND(ID_CANRX_CSV, OnCSV)
ON_UPDATE_COMMAND_UI(ID_CANRX_CSV, OnUpdateCSV)
ON_COMMAND(ID_CANRX_FIND, OnFind)
ON_COMMAND(ID_CANRX_FIND_NEXT, OnFindNext)
ON_COMMAND(ID_CANRX_FIND_PREVIOUS, OnFindPrevious)
ON_UPDATE_COMMAND_UI(ID_CANRX_FIND, OnUpdateFind)
ON_UPDATE_COMMAND_UI(ID_CANRX_FIND_NEXT, OnUpdateFind)
ON_UPDATE_COMMAND_UI(ID_CANRX_FIND_PREVIOUS, OnUpdateFind)
END_MESSAGE_MAP()

/////////////////////////////////////////////////////////////////////////////
// CExtHeaderCtrlCANMonitorRxView

CExtHeaderCtrlCANMonitorRxView::CExtHeaderCtrlCANMonitorRxView() : m_nTipItem(-1), m_rcTip(0, 0, 0, 0)
{}

// Maps the pointer to a header item and shows that item's tip text, or withdraws the tip with a
// NULL text when the pointer is on no item. Item index and screen rectangle are remembered
// together, so repeated mouse moves over one item do not restart its tip.
void CExtHeaderCtrlCANMonitorRxView::ShowTipAt(CPoint ptClient)
{
    CRect rcClient;
    GetClientRect(rcClient);
    bool bOnButton = false, bOnDivider = false;
    int nItem = rcClient.PtInRect(ptClient) ? HitTest(ptClient, &bOnButton, &bOnDivider, true) : -1;
    CRect rcItem(0, 0, 0, 0);
    if (nItem >= GetItemCount() || (nItem >= 0 && !GetItemRect(nItem, rcItem)))
        nItem = -1;
    // The rectangle is compared and handed on in screen coordinates, so a header that has moved on
    // the screen also counts as a new place.
    ClientToScreen(rcItem);
    // The same item at the same place: its tip shows already. (The columns
    // are built anew when the mode changes; an item of the same index is then
    // another column.)
    if (nItem == m_nTipItem && rcItem == m_rcTip)
        return;
    m_nTipItem = nItem;
    m_rcTip = rcItem;
    ShowItemTip(GetTipWnd(), rcItem, nItem >= 0 ? (LPCTSTR)GetItemExtendedData(nItem).m_strTipTextItem : NULL);
}

LRESULT CExtHeaderCtrlCANMonitorRxView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_MOUSEMOVE: {
            // A leave request is used up by the one WM_MOUSELEAVE it produces, so it is renewed
            // with every move. Without it the tip would stay up after the pointer has left the
            // header.
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
            // The casts through short keep the sign: with the mouse captured, a position left of
            // or above the header is negative and would otherwise become a large positive one.
            ShowTipAt(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            break;
        }
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // The remembered item is reset together with the tip, so the next move over the same
            // item shows it again.
            if (m_nTipItem >= 0) {
                m_nTipItem = -1;
                m_rcTip.SetRectEmpty();
                ShowItemTip(GetTipWnd(), CRect(0, 0, 0, 0), NULL);
            }
            break;
    }
    // The platform's header: none of the toolkit header's painting and tracking.
    return CWnd::WindowProc(message, wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////
// CCANMonitorRxView

CCANMonitorRxView::CCANMonitorRxView()
    : m_pOptionsSheet(NULL),
      m_bFirstUpdate(TRUE), m_nColumnWidthScrollDefault{75, 210, 85, 220, 120}, m_nColumnWidthOverwriteDefault{50, 80,
                                                                                                               85, 220,
                                                                                                               120},
      m_nScrollTopRow(-1)
{
    // The first search starts with the identifier mode, hexadecimal input and the values of the
    // selected row. bFound stays 0, which makes the find-next and find-previous commands open the
    // dialog first.
    memset(&m_Search, 0, sizeof(m_Search));
    m_Search.bFromSelection = 1;
    m_Search.nSearchIn = 2;
    m_Search.bIDHex = 1;
    m_Search.bDataHex = 1;
    for (int i = 0; i < 5; i++) {
        // A stored width of 0 is a valid value: it stands for a column the user has hidden. Only a
        // missing entry gives the default.
        m_nColumnWidthScroll[i] = ProfileInt(kWidthScrollNames[i], m_nColumnWidthScrollDefault[i]);
        m_nColumnWidthOverwrite[i] = ProfileInt(kWidthOverwriteNames[i], m_nColumnWidthOverwriteDefault[i]);
        // Identity order to begin with. The stored orders are read in the first OnUpdate, and an
        // array without a usable profile entry keeps this one.
        m_nColumnOrderScroll[i] = m_nColumnOrderOverwrite[i] = i;
    }
}

// The widths are kept in the member arrays, so they can still be written here when the window is
// gone. The column orders have to be fetched from the live control and are therefore saved in
// OnDestroy.
CCANMonitorRxView::~CCANMonitorRxView()
{
    if (CWinApp* pApp = AfxGetApp())
        for (int i = 0; i < 5; i++) {
            pApp->WriteProfileInt(kSection, kWidthScrollNames[i], m_nColumnWidthScroll[i]);
            pApp->WriteProfileInt(kSection, kWidthOverwriteNames[i], m_nColumnWidthOverwrite[i]);
        }
}

CCANMonitorRxDoc* CCANMonitorRxView::GetDocument() const
{
    return static_cast<CCANMonitorRxDoc*>(m_pDocument);
}

// Yields NULL as long as the view has no document, or the document has no data or no list. The
// paths that the framework can enter early, such as painting and updating, check for this.
CCANMonitorRxMessageListe* CCANMonitorRxView::GetStore() const
{
    CCANMonitorRxDoc* pDoc = GetDocument();
    return pDoc != NULL && pDoc->m_pDaten != NULL ? pDoc->m_pDaten->m_pListe : NULL;
}

BOOL CCANMonitorRxView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The owner-data style has to be present when the control is created; it cannot be added to an
    // existing list. LVS_SHOWSELALWAYS keeps a found row or the trigger row marked while another
    // window has the focus.
    cs.style |= LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_NOSORTHEADER;
    return CListView::PreCreateWindow(cs);
}

// Copies the displayed column order into pOrder, which must have room for five values. With any
// other number of columns, for instance before the first BuildColumns, the array stays as it is,
// so a stored order is not overwritten by a partial one.
void CCANMonitorRxView::SaveOrder(int* pOrder)
{
    if (GetListCtrl().GetHeaderCtrl() == NULL || GetListCtrl().GetHeaderCtrl()->GetItemCount() != 5)
        return;
    GetListCtrl().GetColumnOrderArray(pOrder, 5);
}

void CCANMonitorRxView::OnDestroy()
{
    // The control holds only the order of the mode on display; that of the other mode was saved
    // when the mode was switched.
    if (CCANMonitorRxMessageListe* pStore = GetStore())
        SaveOrder(pStore->GetViewMode() == 1 ? m_nColumnOrderOverwrite : m_nColumnOrderScroll);
    WriteBinary("CANMonitorRxColumnOrderScroll", m_nColumnOrderScroll, sizeof(m_nColumnOrderScroll));
    WriteBinary("CANMonitorRxColumnOrderOverwrite", m_nColumnOrderOverwrite, sizeof(m_nColumnOrderOverwrite));
    LOGFONTA lf;
    if (m_font.GetSafeHandle() != NULL && m_font.GetLogFont(&lf))
        WriteBinary("CANMonitorRxFont", &lf, sizeof(lf));
    // A list control destroys the image list it holds unless it was created to share it. Taking it
    // away first leaves m_imageList as the only owner, which then deletes it.
    GetListCtrl().SetImageList(NULL, LVSIL_SMALL);
    m_imageList.DeleteImageList();
    m_font.DeleteObject();
    CListView::OnDestroy();
}

// Deletes and inserts all five columns, because captions depend on the view mode, the time format
// and both number formats. Widths and order come from the arrays of the current mode, so a caller
// switching modes must save the displayed order before calling this.
void CCANMonitorRxView::BuildColumns()
{
    CCANMonitorRxMessageListe* pStore = GetStore();
    if (pStore == NULL)
        return;
    while (GetListCtrl().GetHeaderCtrl()->GetItemCount() > 0)
        GetListCtrl().DeleteColumn(0);
    BOOL bOverwrite = pStore->GetViewMode() == 1;
    UINT nCaption[5] = {
        IDS_CANMON_NR,
        bOverwrite ? (UINT)IDS_CANMON_ANZAHL
                   : (pStore->IsTimeStampRelativ() ? IDS_CANMON_ZEITSTEMPEL_RELATIV : IDS_CANMON_ZEITSTEMPEL_ABSOLUT),
        pStore->IsCANIDHex() ? (UINT)IDS_CANMON_CANID_HEX : (UINT)IDS_CANMON_CANID_DEZ,
        pStore->IsDataHex() ? (UINT)IDS_CANMON_DATA_HEX : (UINT)IDS_CANMON_DATA_DEZ, IDS_CANMON_ASCII};
    // Column 2, the identifier, is the one aligned to the right. A width of 0 from the array
    // inserts the column hidden, so the column numbers stay the same whatever the user has
    // switched off.
    const int* pWidth = bOverwrite ? m_nColumnWidthOverwrite : m_nColumnWidthScroll;
    for (int i = 0; i < 5; i++)
        GetListCtrl().InsertColumn(i, CStringEx(nCaption[i]), i == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT, pWidth[i], i);
    // The order can be set only once all five columns exist, since the array names each of them by
    // its index.
    GetListCtrl().SetColumnOrderArray(5, bOverwrite ? m_nColumnOrderOverwrite : m_nColumnOrderScroll);
    SetHeaderTips();
}

// Tip texts belong to the header items, so they have to be set again after each column rebuild.
// Column 1 gets an empty text in the per-identifier mode, where it shows the count instead of the
// time.
void CCANMonitorRxView::SetHeaderTips()
{
    if (m_wndHeader.GetSafeHwnd() == NULL || GetStore() == NULL)
        return;
    const BOOL bOverwrite = GetStore()->GetViewMode() == 1;
    const UINT nTip[5] = {IDS_CANMON_TIP_NR, bOverwrite ? 0u : (UINT)IDS_CANMON_TIP_TIME, IDS_CANMON_TIP_ID,
                          IDS_CANMON_TIP_DATA, IDS_CANMON_TIP_ASCII};
    const int nCount = m_wndHeader.GetItemCount();
    for (int i = 0; i < 5 && i < nCount; i++)
        m_wndHeader.GetItemExtendedData(i).m_strTipTextItem = nTip[i] != 0 ? CString(CStringEx(nTip[i])) : CString();
}

// Makes the column as wide as the wider of caption and content, since LVSCW_AUTOSIZE looks at the
// cell texts alone. With a caption of 60 pixels and contents of 45 the column gets 60. Without a
// subclassed header the caption counts as 0 and the content decides.
void CCANMonitorRxView::FitColumn(int nColumn)
{
    const int nCaption = m_wndHeader.GetSafeHwnd() != NULL ? m_wndHeader.CalcItemBestSize(nColumn).cx : 0;
    GetListCtrl().SetColumnWidth(nColumn, LVSCW_AUTOSIZE);
    const int nContent = GetListCtrl().GetColumnWidth(nColumn);
    GetListCtrl().SetColumnWidth(nColumn, nContent > nCaption ? nContent : nCaption);
}

void CCANMonitorRxView::OnAutoWidth()
{
    const int* pWidth = GetStore()->GetViewMode() == 1 ? m_nColumnWidthOverwrite : m_nColumnWidthScroll;
    // Starts at 1, so the number column keeps its width. Columns with a stored width of 0 are
    // passed over, because fitting them would bring back what the user has hidden.
    for (int i = 1; i < 5; i++)
        if (pWidth[i] > 0)
            FitColumn(i);
    GetListCtrl().Invalidate();
}

// Offers one entry per column, ticked while the column has a width above 0. Column 1 has two
// commands, time and count, and the menu receives the one that suits the current mode.
void CCANMonitorRxView::ShowColumnsMenu()
{
    const BOOL bOverwrite = GetStore()->GetViewMode() == 1;
    const UINT nItems[5] = {ID_CANRX_COLUMN_NR, bOverwrite ? (UINT)ID_CANRX_COLUMN_COUNT : (UINT)ID_CANRX_COLUMN_TIME,
                            ID_CANRX_COLUMN_ID, ID_CANRX_COLUMN_DATA, ID_CANRX_COLUMN_ASCII};
    CANMONITOR_MENU_ITEM items[5];
    for (int i = 0; i < 5; i++)
        items[i] = {nItems[i], GetListCtrl().GetColumnWidth(i) > 0, TRUE};
    CANMonitorTrackMenu(this, IDR_CANMONITOR_RX, items, 5);
}

// Takes the width from the control into the array of the current mode, from where BuildColumns
// restores it and the destructor writes it to the profile. An index outside 0 to 4, such as the -1
// of a missed hit test, is ignored.
void CCANMonitorRxView::StoreColumnWidth(int nColumn)
{
    if (nColumn >= 0 && nColumn < 5)
        (GetStore()->GetViewMode() == 1 ? m_nColumnWidthOverwrite : m_nColumnWidthScroll)[nColumn] =
            GetListCtrl().GetColumnWidth(nColumn);
}

// Sees the header's mouse messages before the header does. A result of TRUE means the message is
// finished; where the header still has to act on it, it is dispatched here first, so that the
// width can be read after the header has changed it.
BOOL CCANMonitorRxView::PreTranslateHeaderMessage(MSG* pMsg)
{
    const CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
    bool bOnDivider = false;
    const int nItem = m_wndHeader.HitTest(pt, NULL, &bOnDivider, true);
    switch (pMsg->message) {
        case WM_LBUTTONUP:
            // A divider dragged: the column keeps the width it was given.
            if (bOnDivider) {
                ::DispatchMessage(pMsg);
                // Read only after the dispatch: the header completes the drag while handling the
                // button release.
                StoreColumnWidth(nItem);
                return TRUE;
            }
            break;
        case WM_LBUTTONDBLCLK:
            // On a divider the list fits the column left of it, which keeps
            // that width; the divider has moved afterwards, so the column is
            // the one hit before.
            ::DispatchMessage(pMsg);
            if (bOnDivider)
                StoreColumnWidth(nItem);
            // TRUE off the dividers too, since the message has been dispatched in either case and
            // would otherwise reach the header twice.
            return TRUE;
        case WM_RBUTTONUP:
            if (nItem >= 0 && nItem < 5) {
                ShowColumnsMenu();
                return TRUE;
            }
            break;
    }
    return FALSE;
}

// Passes the store's row count to the list and, in the chronological mode, keeps the newest row in
// view if the user was near the end. The per-identifier list is never scrolled here.
void CCANMonitorRxView::UpdateItemCount()
{
    CCANMonitorRxMessageListe* pStore = GetStore();
    if (pStore == NULL)
        return;
    int n = pStore->GetItemCount();
    // Within the last tenth of the list: also judged on the place the user
    // had before the new rows came. Judged only after them, a stream of more
    // than a tenth of the list per update leaves the end behind at once and
    // the list stays at its first rows while frames come.
    auto nearEnd = [this] {
        // In a list with 1000 rows, nMax is 999 and the limit 899; with 20 rows on a page, a top
        // row of 879 or more counts as near the end. The structure starts with zeros, so a query
        // that fills in nothing gives 0 >= 0 and the list follows.
        SCROLLINFO si = {sizeof(si), SIF_ALL};
        GetListCtrl().GetScrollInfo(SB_VERT, &si);
        return si.nPos + (int)si.nPage >= (int)(0.9 * si.nMax);
    };
    const BOOL bFollowing = pStore->GetViewMode() == 0 && nearEnd();
    // LVSICF_NOSCROLL leaves the scroll position alone when the count changes. A user reading
    // further up keeps the place, and the decision to scroll is left to the next line.
    GetListCtrl().SetItemCountEx(n, LVSICF_NOSCROLL);
    if (pStore->GetViewMode() == 0 && n > 0 && (bFollowing || nearEnd()))
        GetListCtrl().EnsureVisible(n - 1, FALSE);
}

// Hint 1 rebuilds the columns, hint 2 reacts to a fired trigger, and other values refresh the row
// count. The first call also sets up header, font, images and stored orders, because the list
// control exists by then.
void CCANMonitorRxView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    CCANMonitorRxMessageListe* pStore = GetStore();
    if (pStore == NULL || m_hWnd == NULL)
        return;
    if (m_bFirstUpdate) {
        m_bFirstUpdate = FALSE;
        // The header must be subclassed before BuildColumns, since SetHeaderTips does nothing
        // without m_wndHeader and the captions would have no tips.
        if (CHeaderCtrl* pHeader = GetListCtrl().GetHeaderCtrl())
            m_wndHeader.SubclassWindow(pHeader->GetSafeHwnd());
        m_wndHeader.SetSortOrder(CExtListCtrlDataSortOrder());
        GetListCtrl().SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
        LOGFONTA lf;
        canmon::ReadListFont("CANMonitorRxFont", lf);
        m_font.CreateFontIndirect(&lf);
        // The font has to be set before the row height is asked for below, because the height
        // follows from the font.
        GetListCtrl().SetFont(&m_font);
        // Square images as high as a row of the list in its font.
        const int nSide = HIWORD(GetListCtrl().SendMessage(LVM_GETITEMSPACING, TRUE));
        m_imageList.Create(nSide, nSide, ILC_COLOR32 | ILC_MASK, 1, 1);
        canmon::AddIcon(m_imageList, IDI_CANMON_TRIGGER);
        GetListCtrl().SetImageList(&m_imageList, LVSIL_SMALL);
        // Must come before BuildColumns, which applies the order arrays to the new columns.
        ProfileBinary("CANMonitorRxColumnOrderScroll", m_nColumnOrderScroll, sizeof(m_nColumnOrderScroll));
        ProfileBinary("CANMonitorRxColumnOrderOverwrite", m_nColumnOrderOverwrite, sizeof(m_nColumnOrderOverwrite));
        BuildColumns();
    }
    if (lHint == 1)
        BuildColumns();
    if (lHint == 2) {
        CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER t;
        pStore->GetTrigger(&t);
        if (t.nAction == CANRX_TRIGGERACTION_STOPCONTROLLER)
            StopController();
        // The trigger index is a row of the chronological list, so the view goes to that mode
        // before the row is selected.
        if (pStore->GetViewMode() == 1)
            OnScroll();
        // The new count comes first: the trigger row may be among the rows the list has not been
        // told of yet. This call may also scroll to the end, which the EnsureVisible below
        // corrects for the trigger row.
        UpdateItemCount();
        int nRow = pStore->GetTriggerIndex();
        if (nRow >= 0) {
            // The index -1 addresses all rows, so an earlier selection goes and the trigger row
            // remains the only one selected.
            GetListCtrl().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
            GetListCtrl().SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            GetListCtrl().EnsureVisible(nRow, FALSE);
        }
        // The user is to see that the trigger has fired.
        if (CWnd* pFrame = GetParentFrame()) {
            pFrame->ShowWindow(SW_RESTORE);
            pFrame->SetForegroundWindow();
        }
        return;
    }
    UpdateItemCount();
}

// The base class calls OnUpdate, which sets up the control on the first pass; the row count is
// therefore valid afterwards and the list can open at its last row. A controller that is still
// active is told to stop.
void CCANMonitorRxView::OnInitialUpdate()
{
    CListView::OnInitialUpdate();
    StopController();
    int n = GetListCtrl().GetItemCount();
    if (n > 0)
        GetListCtrl().EnsureVisible(n - 1, FALSE);
}

BOOL CCANMonitorRxView::PreTranslateMessage(MSG* pMsg)
{
    // While frames arrive the rows move under the pointer: a click selects
    // nothing then; a right click never selects.
    if (pMsg->hwnd == m_wndHeader.GetSafeHwnd() && GetStore() != NULL && PreTranslateHeaderMessage(pMsg))
        return TRUE;
    // Returning TRUE swallows the message before the list sees it. Left clicks get through when
    // the controller is inactive or reception is paused, and they make the next find command take
    // its values from the selected row again.
    if (pMsg->hwnd == m_hWnd) {
        if (pMsg->message == WM_RBUTTONDOWN)
            return TRUE;
        if (pMsg->message == WM_LBUTTONDOWN) {
            CCANMonitorRxDoc* pDoc = GetDocument();
            if (pDoc != NULL && pDoc->m_bControllerActive && !pDoc->m_bReceivePaused)
                return TRUE;
            m_Search.bFromSelection = 1;
        }
    }
    return CListView::PreTranslateMessage(pMsg);
}

// Closes an open find dialog and drops the selection, matching CanSearch, which does not allow a
// search while the controller runs without a pause.
void CCANMonitorRxView::OnControllerStarted()
{
    if (m_dlgFind.GetSafeHwnd() != NULL)
        m_dlgFind.EndDialog(IDCANCEL);
    GetListCtrl().SetItemState(-1, 0, LVIS_SELECTED);
}

void CCANMonitorRxView::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CCANMonitorRxMessageListe* pStore = GetStore();
    if (pStore == NULL)
        return;
    // The list's request is not cleared before it asks: an image left in it
    // would show on rows other than the trigger row.
    NMLVDISPINFOA* pInfo = (NMLVDISPINFOA*)pNMHDR;
    // I_IMAGENONE is only the starting value; the store's GetDispInfo runs afterwards and can put
    // an image in its place.
    if (pInfo->item.mask & LVIF_IMAGE)
        pInfo->item.iImage = I_IMAGENONE;
    pStore->GetDispInfo(pInfo);
}

// The list asks in its own character set whatever ours is; the search goes by
// the item parameter only, the same in both.
void CCANMonitorRxView::OnFindItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    CCANMonitorRxMessageListe* pStore = GetStore();
    *pResult = pStore != NULL ? pStore->FindItem((const NMLVFINDITEMA*)pNMHDR) : -1;
}

void CCANMonitorRxView::OnHeaderItemDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const int nItem = ((NMHEADERA*)pNMHDR)->iItem;
    if (GetStore() == NULL || nItem < 0 || nItem >= 5)
        return;
    FitColumn(nItem);
    GetListCtrl().Invalidate();
}

namespace {

Gdiplus::Color OpaqueColor(COLORREF clr)
{
    return Gdiplus::Color(255, GetRValue(clr), GetGValue(clr), GetBValue(clr));
}

// Highlights one cell of a row the list has drawn: the text measured in the
// cell (narrowed by 4 pixels at each side), behind each changed character
// (bit k of the mask for the k-th non-blank character, at the position the
// table gives) the highlight colour, the text in black on top. The stored
// text and mask of the cell follow the new text only when the text fits the
// cell and its characters could be measured; otherwise the list's own
// drawing stays.
void HighlightCell(HDC hDC, CRect rcCell, const CString& str, const int* pTable, int nTable, CString& strStored,
                   DWORD& nMask)
{
    Gdiplus::Graphics g(hDC);
    // Takes over the font selected into the device context, so the caller must select the list's
    // font before calling.
    Gdiplus::Font font(hDC);
    const Gdiplus::Color clrHighlight = OpaqueColor(g_PaintManager->GetColor(1000, NULL, 0));
    const Gdiplus::Color clrBack = OpaqueColor(::GetSysColor(COLOR_WINDOW));
    rcCell.DeflateRect(4, 0);
    const Gdiplus::RectF rcLayout((Gdiplus::REAL)rcCell.left, (Gdiplus::REAL)rcCell.top, (Gdiplus::REAL)rcCell.Width(),
                                  (Gdiplus::REAL)rcCell.Height());
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    const int nLen = str.GetLength();
    // One element more than the text, so the buffer is never empty and ends with a zero even for
    // an empty string.
    std::vector<WCHAR> text((size_t)nLen + 1, 0);
    if (nLen > 0)
        ::MultiByteToWideChar(CP_ACP, 0, str, nLen, text.data(), nLen);
    Gdiplus::RectF rcText;
    // Text that fills the layout width may have been wrapped or cut, and the measured positions
    // would no longer suit the single line the list has drawn.
    if (g.MeasureString(text.data(), nLen, &font, rcLayout, &format, &rcText) != Gdiplus::Ok
        || rcText.Width >= rcLayout.Width)
        return;
    int nZeichen = 0;
    for (int i = 0; i < nLen; ++i)
        nZeichen += str[i] != ' ' ? 1 : 0;
    // No character to measure counts as a failed measuring, as it does on
    // the platforms whose measuring refuses an empty range list.
    if (nZeichen == 0 || nZeichen > nTable)
        return;
    Gdiplus::CharacterRange ranges[32];
    for (int k = 0; k < nZeichen; ++k)
        ranges[k] = Gdiplus::CharacterRange(pTable[k], 1);
    Gdiplus::Region regions[32];
    if (format.SetMeasurableCharacterRanges(nZeichen, ranges) != Gdiplus::Ok
        || g.MeasureCharacterRanges(text.data(), nLen, &font, rcLayout, &format, nZeichen, regions) != Gdiplus::Ok)
        return;
    // The stored text must still be the old one here, because the mask is updated from the
    // difference between old and new. Assigning first would leave nothing to compare.
    UpdateChangeMask(strStored, str, nMask);
    strStored = str;
    Gdiplus::SolidBrush back(clrBack), highlight(clrHighlight), black(Gdiplus::Color(255, 0, 0, 0));
    // The list has already drawn its text, so the box is first cleared with the window colour,
    // then the marks are filled and the text goes on top. In another order the marks would cover
    // the text. One pixel at the top and bottom is left out.
    g.FillRectangle(&back, rcText.X, rcText.Y + 1, rcText.Width, rcText.Height - 2);
    for (int k = 0; k < nZeichen; ++k)
        if ((nMask & (1u << k)) != 0)
            g.FillRegion(&highlight, &regions[k]);
    // The text goes where it was measured: in the cell, not in the measured box,
    // whose rounded width broke the last character onto a second line (the
    // text then stood half a line too high, its last character below the row).
    g.DrawString(text.data(), nLen, &font, rcLayout, &format, &black);
}

} // namespace

// Works through the stages of custom draw: the answer to the first asks for a notification per
// row, the answer to the row's first asks for one after painting, and there the marks are drawn
// over the finished row. The chronological mode keeps the default drawing.
void CCANMonitorRxView::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = CDRF_DODEFAULT;
    NMLVCUSTOMDRAW* pDraw = (NMLVCUSTOMDRAW*)pNMHDR;
    CCANMonitorRxMessageListe* pStore = GetStore();
    if (pStore == NULL || pStore->GetViewMode() != 1)
        return;
    if (pDraw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (pDraw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        *pResult = CDRF_NOTIFYPOSTPAINT;
        return;
    }
    if (pDraw->nmcd.dwDrawStage != CDDS_ITEMPOSTPAINT)
        return;
    // Rows of the overwrite list: the characters of the data and ASCII
    // columns that changed since the row was first drawn are highlighted.
    const int nItem = (int)pDraw->nmcd.dwItemSpec;
    CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_OVERWRITE row;
    if (!pStore->GetOverwriteEntry(nItem, &row) || !IsHighlightRow(row))
        return;
    // A row both selected and focused stays as the list drew it; HighlightCell would put
    // window-coloured boxes with black text on the selection.
    if (GetListCtrl().GetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED) == (LVIS_SELECTED | LVIS_FOCUSED))
        return;
    const CString strData = pStore->GetCellText(nItem, 3);
    const CString strAscii = pStore->GetCellText(nItem, 4);
    _STRUCT_CUSTOM_DRAW* pRecord = m_arrCustomDraw.Find(nItem);
    // The first drawing of a row only records its texts as the basis of comparison. Marks can
    // appear from the next drawing on.
    if (pRecord == NULL) {
        m_arrCustomDraw.Track(nItem, strData, strAscii);
        return;
    }
    const HDC hDC = pDraw->nmcd.hdc;
    CFont* pFont = GetListCtrl().GetFont();
    // HighlightCell creates its font from this context. After painting a row the context need not
    // hold the list's font, and a different one would shift the measured characters against the
    // drawn ones.
    CScopedSelect font(hDC, pFont != NULL ? pFont->GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT));
    for (int nColumn = 3; nColumn <= 4; ++nColumn) {
        CRect rcCell;
        if (!GetListCtrl().GetSubItemRect(nItem, nColumn, LVIR_LABEL, rcCell))
            continue;
        if (nColumn == 3) {
            const BOOL bHex = pStore->IsDataHex();
            // The tables hold the text position of each non-blank character: up to 16 for eight
            // bytes with two hexadecimal digits, up to 24 with three decimal digits. Format and
            // table must change together.
            HighlightCell(hDC, rcCell, strData, bHex ? g_aHighlightPosHexData : g_aHighlightPosDecData, bHex ? 16 : 24,
                          pRecord->strData, pRecord->nMaskData);
        } else
            HighlightCell(hDC, rcCell, strAscii, g_aHighlightPosAscii, 8, pRecord->strAscii, pRecord->nMaskAscii);
    }
}

// Posts a stop order if the document reports an active controller and otherwise does nothing, so
// callers need not check the state. The block is zeroed so that the fields not set here have a
// defined value.
void CCANMonitorRxView::StopController()
{
    CCANMonitorRxDoc* pDoc = GetDocument();
    if (pDoc == NULL || !pDoc->m_bControllerActive)
        return;
    _STRUCT_CANCONTROLLER_SETCONFIG block;
    memset(&block, 0, sizeof(block));
    block.bOrder = CANCONTROLLER_ORDER_STOP;
    block.bStop = 1;
    CANMonitorPostControllerOrder(block);
}

// Switches to the chronological list and returns to the place remembered by OnOverwrite. Nothing
// happens when the store reports no change of mode.
void CCANMonitorRxView::OnScroll()
{
    if (!GetStore()->SetViewMode(0))
        return;
    if (CCANMonitorRxFrameWnd* pFrame = DYNAMIC_DOWNCAST(CCANMonitorRxFrameWnd, GetParentFrame()))
        pFrame->ChangeColumnItem(ID_CANRX_COLUMN_COUNT, ID_CANRX_COLUMN_TIME, IDS_CANMON_COLUMN_TIME);
    // The store is already in the new mode but the control still shows the old columns, so their
    // order goes to the array of the mode being left. After BuildColumns it would be lost.
    SaveOrder(m_nColumnOrderOverwrite);
    BuildColumns();
    UpdateItemCount();
    CListCtrl& list = GetListCtrl();
    const int n = list.GetItemCount();
    if (n == 0)
        return;
    // The row that stood at the top goes to the top again: seen from the end,
    // making it visible scrolls it to the top (from above it would come in at
    // the bottom, a page away from where the user left the list).
    list.EnsureVisible(n - 1, FALSE);
    // A remembered row of -1 means the user was at the end, where the call above has already put
    // the list. A row beyond the current count, as after clearing, is ignored as well.
    if (m_nScrollTopRow >= 0 && m_nScrollTopRow < n)
        list.EnsureVisible(m_nScrollTopRow, FALSE);
}

void CCANMonitorRxView::OnOverwrite()
{
    if (!GetStore()->SetViewMode(1))
        return;
    if (CCANMonitorRxFrameWnd* pFrame = DYNAMIC_DOWNCAST(CCANMonitorRxFrameWnd, GetParentFrame()))
        pFrame->ChangeColumnItem(ID_CANRX_COLUMN_TIME, ID_CANRX_COLUMN_COUNT, IDS_CANMON_COLUMN_COUNT);
    SaveOrder(m_nColumnOrderScroll);
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    GetListCtrl().GetScrollInfo(SB_VERT, &si);
    // Remembers the top row for OnScroll, or -1 within the last tenth, so that a list that was
    // following new frames returns to its end. It must be read before the columns and the row
    // count change, because these calls alter the scroll range.
    m_nScrollTopRow = si.nPos + (int)si.nPage >= (int)(0.9 * si.nMax) ? -1 : si.nPos;
    BuildColumns();
    UpdateItemCount();
}

void CCANMonitorRxView::OnUpdateScroll(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetStore()->GetViewMode() == 0);
}

void CCANMonitorRxView::OnUpdateOverwrite(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetStore()->GetViewMode() == 1);
}

// Takes the result of a format setter: the captions name the format, so a change needs new
// columns, and without a change the list is spared the rebuild.
void CCANMonitorRxView::Redisplay(BOOL bChanged)
{
    if (!bChanged)
        return;
    BuildColumns();
    UpdateItemCount();
}

void CCANMonitorRxView::OnRelative()
{
    Redisplay(GetStore()->SetTimeStampRelativ(!GetStore()->IsTimeStampRelativ()));
}

void CCANMonitorRxView::OnUpdateRelative(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetStore()->GetViewMode() == 0);
    pCmdUI->SetCheck(GetStore()->GetViewMode() == 0 && GetStore()->IsTimeStampRelativ());
}

void CCANMonitorRxView::OnIDHex()
{
    Redisplay(GetStore()->SetCANIDHex(!GetStore()->IsCANIDHex()));
}

void CCANMonitorRxView::OnUpdateIDHex(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetStore()->IsCANIDHex());
}

void CCANMonitorRxView::OnDataHex()
{
    // The recorded texts and mask bits refer to characters of the old number format. Kept, they
    // would mark nearly every character as changed after the switch although the data is the same.
    ForgetChangeMarks();
    Redisplay(GetStore()->SetDataHex(!GetStore()->IsDataHex()));
}

void CCANMonitorRxView::OnUpdateDataHex(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetStore()->IsDataHex());
}

void CCANMonitorRxView::OnColumn(UINT nID)
{
    // Maps the command's offset to its column; the sixth command, the count, shares column 1 with
    // the time. The table relies on the command identifiers being consecutive, with the message
    // map's range exactly six long.
    static const int kColumn[6] = {0, 1, 2, 3, 4, 1};
    int nCol = kColumn[nID - ID_CANRX_COLUMN_NR];
    BOOL bOverwrite = GetStore()->GetViewMode() == 1;
    int* pWidth = bOverwrite ? m_nColumnWidthOverwrite : m_nColumnWidthScroll;
    const int* pDefault = bOverwrite ? m_nColumnWidthOverwriteDefault : m_nColumnWidthScrollDefault;
    // Switches between hidden (0) and the default width. A time column of 210 goes to 0 and back
    // to 210; one the user had widened to 300 also comes back with 210, because the earlier width
    // is not kept.
    pWidth[nCol] = GetListCtrl().GetColumnWidth(nCol) <= 0 ? pDefault[nCol] : 0;
    GetListCtrl().SetColumnWidth(nCol, pWidth[nCol]);
}

void CCANMonitorRxView::OnUpdateColumn(CCmdUI* pCmdUI)
{
    static const int kColumn[6] = {0, 1, 2, 3, 4, 1};
    pCmdUI->SetCheck(GetListCtrl().GetColumnWidth(kColumn[pCmdUI->m_nID - ID_CANRX_COLUMN_NR]) > 0);
}

// Restores widths and order of the mode on display, which also brings back hidden columns. The
// settings of the other mode are not touched.
void CCANMonitorRxView::OnResetColumns()
{
    BOOL bOverwrite = GetStore()->GetViewMode() == 1;
    int* pOrder = bOverwrite ? m_nColumnOrderOverwrite : m_nColumnOrderScroll;
    int* pWidth = bOverwrite ? m_nColumnWidthOverwrite : m_nColumnWidthScroll;
    const int* pDefault = bOverwrite ? m_nColumnWidthOverwriteDefault : m_nColumnWidthScrollDefault;
    for (int i = 0; i < 5; i++) {
        pOrder[i] = i;
        pWidth[i] = pDefault[i];
        GetListCtrl().SetColumnWidth(i, pDefault[i]);
    }
    GetListCtrl().SetColumnOrderArray(5, pOrder);
    GetListCtrl().Invalidate();
}

void CCANMonitorRxView::OnStart()
{
    CCANMonitorRxDoc* pDoc = GetDocument();
    if (pDoc->m_bControllerActive)
        return;
    // The block is obtained before anything is reset: if there is none, the command ends with the
    // change marks still in place.
    _STRUCT_CANCONTROLLER_SETCONFIG* pBlock = CANMonitorControllerBlock();
    if (pBlock == NULL)
        return;
    // The marks are kept by row number. Dropping them makes the first drawing after the start the
    // new basis of comparison.
    m_arrCustomDraw.RemoveAll();
    GetListCtrl().Invalidate();
    pDoc->m_pDaten->MakeSetConfig(CANCONTROLLER_ORDER_START, *pBlock);
    CANMonitorPostControllerBlock(pBlock);
}

void CCANMonitorRxView::OnStop()
{
    StopController();
}

void CCANMonitorRxView::OnUpdateStart(CCmdUI* pCmdUI)
{
    // Start and stop work as a pair of which one is ticked while the device is connected. Without
    // a connection both are disabled and unticked.
    pCmdUI->Enable(GetDocument()->m_bConnected);
    pCmdUI->SetCheck(GetDocument()->m_bConnected && GetDocument()->m_bControllerActive);
}

void CCANMonitorRxView::OnUpdateStop(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDocument()->m_bConnected);
    pCmdUI->SetCheck(GetDocument()->m_bConnected && !GetDocument()->m_bControllerActive);
}

void CCANMonitorRxView::OnPause()
{
    CCANMonitorRxDoc* pDoc = GetDocument();
    if (!pDoc->m_bControllerActive)
        return;
    CCANMonitorRxFrameWnd::SetReceivePaused(pDoc, !pDoc->m_bReceivePaused);
    CCANMonitorRxFrameWnd* pFrame = DYNAMIC_DOWNCAST(CCANMonitorRxFrameWnd, GetParentFrame());
    // The flag is read again after the call, so this branch runs when reception has just been
    // resumed. It removes the selection, the trigger display and the old trigger state before new
    // frames are shown.
    if (!pDoc->m_bReceivePaused) {
        GetListCtrl().SetItemState(-1, 0, LVIS_SELECTED);
        if (pFrame != NULL)
            pFrame->ClearTriggerStatus();
        GetStore()->RearmTrigger(FALSE);
        UpdateItemCount();
    }
}

void CCANMonitorRxView::OnUpdatePause(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDocument()->m_bControllerActive);
    pCmdUI->SetCheck(GetDocument()->m_bReceivePaused);
}

void CCANMonitorRxView::OnClear()
{
    // The marks go along with the rows they belong to. Otherwise a new identifier in row 0 would
    // be compared with the texts of the one that stood there before.
    m_arrCustomDraw.RemoveAll();
    GetStore()->Clear();
    GetListCtrl().DeleteAllItems();
    GetListCtrl().SetItemCountEx(0, 0);
    GetDocument()->SetModifiedFlag(TRUE);
}

void CCANMonitorRxView::OnFilter()
{
    CCANMonitorRxDocDaten* pDaten = GetDocument()->m_pDaten;
    // An active filter can always be switched off. Switching on needs one of the two settings that
    // give it something to filter; without them the command opens the options instead.
    if (pDaten->m_bFilterActive || pDaten->m_Config.bFilter1 == 1 || pDaten->m_Config.bListMode == 1) {
        pDaten->m_bFilterActive = !pDaten->m_bFilterActive;
        GetDocument()->SetModifiedFlag(TRUE);
        _STRUCT_CANCONTROLLER_SETCONFIG block;
        pDaten->MakeSetConfig(CANCONTROLLER_ORDER_FILTER, block);
        CANMonitorPostControllerOrder(block);
        return;
    }
    // Makes the bars run their update handlers at once, so that the button shows the unchanged
    // state before the modal sheet opens.
    GetParentFrame()->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    OpenOptions(1);
}

void CCANMonitorRxView::OnUpdateFilter(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetDocument()->m_pDaten->m_bFilterActive);
}

void CCANMonitorRxView::OnTrigger()
{
    CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER t;
    GetStore()->GetTrigger(&t);
    // An enabled trigger is switched off directly: settings first, then the status display and the
    // trigger state, and finally the list, whose trigger row may have changed. A disabled one
    // leads to the options, where it can be set up.
    if (t.bEnable) {
        t.bEnable = FALSE;
        GetStore()->SetTrigger(&t);
        if (CCANMonitorRxFrameWnd* pFrame = DYNAMIC_DOWNCAST(CCANMonitorRxFrameWnd, GetParentFrame()))
            pFrame->ClearTriggerStatus();
        GetStore()->RearmTrigger(TRUE);
        GetDocument()->SetModifiedFlag(TRUE);
        BuildColumns();
        UpdateItemCount();
        return;
    }
    GetParentFrame()->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    OpenOptions(2);
}

void CCANMonitorRxView::OnUpdateTrigger(CCmdUI* pCmdUI)
{
    CCANMonitorRxMessageListe::_STRUCT_CANRX_TRIGGER t;
    GetStore()->GetTrigger(&t);
    pCmdUI->SetCheck(t.bEnable);
}

void CCANMonitorRxView::OnSettings()
{
    OpenOptions(-1);
}

void CCANMonitorRxView::OnFont()
{
    if (canmon::ChooseListFont(this, m_font))
        GetListCtrl().SetFont(&m_font);
}

// The member points to the sheet only while DoModal runs and is NULL again afterwards, so a
// non-NULL value means that the options are open. The filter command passes page 1, the trigger
// command page 2 and the settings command -1.
void CCANMonitorRxView::OpenOptions(int nPage)
{
    CCANMonitorRxDocOptions* pSheet = new CCANMonitorRxDocOptions(this, GetDocument(), nPage);
    m_pOptionsSheet = pSheet;
    pSheet->SetTreeWidth(150);
    pSheet->DoModal();
    delete pSheet;
    m_pOptionsSheet = NULL;
}

void CCANMonitorRxView::OnCSV()
{
    CString strName = GetDocument()->GetTitle();
    // Cuts at the last dot only: a title "run.1.cmr" suggests "run.1.csv", and a title without a
    // dot is used whole.
    int nDot = strName.ReverseFind('.');
    if (nDot >= 0)
        strName = strName.Left(nDot);
    strName += ".csv";
    CFileDialog dlg(FALSE, ".csv", strName, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN,
                    CStringEx(IDS_CANMON_CSV_FILTER), this);
    if (dlg.DoModal() != IDOK)
        return;
    BOOL bOk;
    try {
        bOk = GetStore()->ExportCSV(dlg.GetPathName());
    } catch (CException* e) {
        // The window procedure drops a handler's exception unreported: a
        // write that fails on the way (a full disk, a lost share) is told
        // here like a file that could not be created.
        e->Delete();
        bOk = FALSE;
    }
    if (!bOk)
        ::MessageBoxA(GetSafeHwnd(), CStringEx(IDS_CANMON_ERR_CSV), CStringEx(IDS_CANMON_ERR_WRITE),
                      MB_ICONEXCLAMATION | MB_OK);
}

void CCANMonitorRxView::OnUpdateCSV(CCmdUI* pCmdUI)
{
    CCANMonitorRxDoc* pDoc = GetDocument();
    // Rows must not change during the export, so it is offered when the controller is stopped or
    // reception is paused. CanSearch applies the same condition.
    pCmdUI->Enable(GetStore()->GetItemCount() > 0 && (!pDoc->m_bControllerActive || pDoc->m_bReceivePaused));
}

BOOL CCANMonitorRxView::CanSearch()
{
    CCANMonitorRxDoc* pDoc = GetDocument();
    return GetStore()->GetItemCount() > 0 && (!pDoc->m_bControllerActive || pDoc->m_bReceivePaused);
}

void CCANMonitorRxView::OnUpdateFind(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanSearch());
}

// Opens the find dialog, filled from the selected row if the last left click asked for that, and
// searches after OK. On cancel no search runs and the dialog's input is not fetched.
void CCANMonitorRxView::OnFind()
{
    CCANMonitorRxMessageListe* pStore = GetStore();
    if (pStore->GetItemCount() == 0)
        return;
    int nRow = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    m_Search.bIDHex = pStore->IsCANIDHex();
    m_Search.bDataHex = pStore->IsDataHex();
    if (m_Search.bFromSelection && nRow >= 0) {
        if (pStore->GetViewMode() == 0) {
            CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_SCROLL e;
            if (pStore->GetScrollEntry(nRow, &e)) {
                m_Search.bExtended = e.bExtended;
                m_Search.nID = e.nID;
                // All eight bytes are copied, but the row's data length says how many belong to
                // the pattern: with a length of 3 the first three count.
                m_Search.nFixedBytes = e.nDLC;
                memcpy(m_Search.abPattern, e.abData, 8);
            }
        } else {
            CCANMonitorRxMessageListe::_STRUCT_CANRX_ENTRY_OVERWRITE e;
            if (pStore->GetOverwriteEntry(nRow, &e)) {
                m_Search.bExtended = e.bExtended;
                m_Search.nID = e.nID;
                m_Search.nFixedBytes = e.nDLC;
                memcpy(m_Search.abPattern, e.abData, 8);
            }
        }
    }
    m_dlgFind.m_pDoc = GetDocument();
    if (m_dlgFind.DoModal(&m_Search) != IDOK)
        return;
    m_dlgFind.GetSearch(&m_Search);
    Search();
}

void CCANMonitorRxView::OnFindNext()
{
    m_Search.bUpwards = 0;
    // Until a search has succeeded there is nothing to repeat, so the dialog opens. After a hit
    // the same criteria are used again in the direction just set.
    if (!m_Search.bFound)
        OnFind();
    else
        Search();
}

void CCANMonitorRxView::OnFindPrevious()
{
    m_Search.bUpwards = 1;
    if (!m_Search.bFound)
        OnFind();
    else
        Search();
}

void CCANMonitorRxView::Search()
{
    // The store starts after the selected row (before it upwards), as the
    // list's owner-data search hands on its start; asked directly, it gets
    // that start on every platform.
    NMLVFINDITEMA info = {};
    // With row 7 selected the start is 8; with no selection GetNextItem gives -1 and the start
    // becomes 0, the first row.
    info.iStart = GetListCtrl().GetNextItem(-1, LVNI_SELECTED) + 1;
    info.lvfi.flags = LVFI_PARAM;
    info.lvfi.lParam = (LPARAM)&m_Search;
    int nFound = GetStore()->FindItem(&info);
    // A failed search leaves the selection and bFound unchanged, so a later attempt starts from
    // the same row.
    if (nFound < 0) {
        ::MessageBoxA(GetSafeHwnd(),
                      CStringEx(m_Search.nSearchIn == 2 ? IDS_CANMON_ID_NOT_FOUND : IDS_CANMON_DATA_NOT_FOUND),
                      CStringEx(IDS_CANMON_NOTE), MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    GetListCtrl().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    GetListCtrl().SetItemState(nFound, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    GetListCtrl().EnsureVisible(nFound, FALSE);
    m_Search.bFound = 1;
    // Keeps the entered criteria for the next opening of the dialog, since the selected row is now
    // merely the hit. A left click in the list sets the flag again.
    m_Search.bFromSelection = 0;
}
