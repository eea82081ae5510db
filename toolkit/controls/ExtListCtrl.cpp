/*
 * Extends a list view with its own header class, sorting by one or more columns, column
 * auto-sizing and a column layout kept in the registry. The header is subclassed late, by a posted
 * message or on first use, and holds the sort order and width limits. A header click arrives as
 * WM_NOTIFY; OnHeaderItemClick builds the new order, sorts the rows and gives the order to the
 * header. Saving and loading share SerializeColumnState, whose two halves must keep the same
 * sequence. The control takes Tab, Enter and Escape from the dialog and reproduces their effect
 * itself.
 */
#include "toolkit/controls/ExtListCtrl.h"

#include <vector>

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtRegistry.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtListCtrl, CListCtrl)

namespace {

// Posted by the list to itself to attach the header. It may arrive twice, which is fine because
// EnsureHeaderSubclassed returns early once that is done.
const UINT kMsgSubclassHeader = WM_USER + 123;

CString RowText(CListCtrl& list, int nRow, int nColumn)
{
    return list.GetItemText(nRow, nColumn);
}

} // namespace

CExtListCtrl::CExtListCtrl()
    : CExtHookSpy(0), m_bSortEnabled(true), m_bSortEnabledMultiple(true), m_bColumnAutoSizingByData(false),
      m_bColumnAutoSizingByHeader(true), m_bLabelEditingOff(false)
{
    InstallBridge(true);
}

CExtListCtrl::~CExtListCtrl()
{
    UninstallBridge();
}

// Tests for a window because the bridge is installed in the constructor, before one exists.
void CExtListCtrl::OnPaintManagerChanged(CExtPaintManager*)
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        Invalidate();
}

// Looks for the header as the child with ID 0, then through LVM_GETHEADER. False means that there
// is no list window or no header yet, or that subclassing failed; a later call tries again.
bool CExtListCtrl::EnsureHeaderSubclassed()
{
    if (m_wndHeader.m_hWnd != NULL)
        return true;
    if (m_hWnd == NULL)
        return false;
    HWND hWndHeader = ::GetDlgItem(m_hWnd, 0);
    if (hWndHeader == NULL)
        hWndHeader = (HWND)::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0);
    if (hWndHeader == NULL)
        return false;
    return m_wndHeader.SubclassWindow(hWndHeader) != FALSE;
}

// The reference is returned even if no header could be attached; its m_hWnd is then null.
CExtHeaderCtrl& CExtListCtrl::QueryHeaderCtrl()
{
    EnsureHeaderSubclassed();
    return m_wndHeader;
}

// Asks the header window itself rather than m_wndHeader, so the count is also right before the
// header is subclassed. Without a window or header it is 0.
int CExtListCtrl::GetColumnCount() const
{
    HWND hWndHeader = m_hWnd != NULL ? (HWND)::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0) : NULL;
    return hWndHeader != NULL ? (int)::SendMessage(hWndHeader, HDM_GETITEMCOUNT, 0, 0) : 0;
}

// A missing window or a column out of range gives 120 instead of an error.
int CExtListCtrl::GetColumnWidthChecked(int nColumn) const
{
    if (m_hWnd == NULL || nColumn < 0 || nColumn >= GetColumnCount())
        return 120;
    return GetColumnWidth(nColumn);
}

void CExtListCtrl::SetColumnWidthChecked(int nColumn, int nWidth)
{
    if (m_hWnd == NULL || nColumn < 0 || nColumn >= GetColumnCount())
        return;
    SetColumnWidth(nColumn, nWidth);
}

int CExtListCtrl::GetFocusedItem() const
{
    return m_hWnd != NULL ? GetNextItem(-1, LVNI_FOCUSED) : -1;
}

// An order read from storage can name columns this list doesn't have, and must be stopped before
// CompareItems uses it. An empty order passes.
bool CExtListCtrl::IsSortOrderValid(const CExtListCtrlDataSortOrder& order)
{
    const int nCount = GetColumnCount();
    for (int i = 0; i < order.GetCount(); i++)
        if (order.m_arrItems[i].m_nColNo < 0 || order.m_arrItems[i].m_nColNo >= nCount)
            return false;
    return true;
}

// The first column of the order decides, and later ones count only on a tie. With column 2
// ascending and column 0 descending, two rows equal in column 2 with "a" and "b" in column 0 give
// a negative strcmp, which is negated, so the "a" row goes after the "b" row.
int CExtListCtrl::CompareItems(const CExtListCtrlDataSortOrder& order, int nRow1, int nRow2)
{
    if (nRow1 == nRow2)
        return 0;
    for (int i = 0; i < order.GetCount(); i++) {
        const CExtListCtrlDataSortOrder::COLUMN_INFO& ci = order.m_arrItems[i];
        CString s1 = RowText(*this, nRow1, ci.m_nColNo), s2 = RowText(*this, nRow2, ci.m_nColNo);
        // Byte-wise, case-sensitive, no locale rules.
        int n = strcmp((LPCSTR)s1, (LPCSTR)s2);
        if (n != 0)
            return ci.m_bAscending ? n : -n;
    }
    return 0;
}

// The rows trade contents while their indexes stay: the texts column by column, then image, item
// data and state. Selection and focus therefore move with the content.
void CExtListCtrl::SwapItems(int nRow1, int nRow2)
{
    if (nRow1 == nRow2)
        return;
    const int nColumns = GetColumnCount();
    for (int c = 0; c < nColumns; c++) {
        CString s1 = GetItemText(nRow1, c), s2 = GetItemText(nRow2, c);
        SetItemText(nRow1, c, s2);
        SetItemText(nRow2, c, s1);
    }
    LVITEM it1 = {}, it2 = {};
    it1.mask = it2.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    it1.stateMask = it2.stateMask = 0xFF0F;
    it1.iItem = nRow1;
    it2.iItem = nRow2;
    GetItem(&it1);
    GetItem(&it2);
    // Each structure now names the other row, so writing both back completes the exchange.
    std::swap(it1.iItem, it2.iItem);
    it1.stateMask = it2.stateMask = 0xFF0F;
    SetItem(&it1);
    SetItem(&it2);
}

// Quicksort in place on rows nFirst to nLast, both included; a negative nLast stands for the last
// row. An empty order or list counts as done, while an order with an invalid column is refused
// before a row is moved.
bool CExtListCtrl::SortItems(const CExtListCtrlDataSortOrder& order, int nFirst, int nLast)
{
    if (m_hWnd == NULL)
        return false;
    const int nRows = GetItemCount();
    if (order.IsEmpty() || nRows == 0)
        return true;
    if (!IsSortOrderValid(order))
        return false;
    if (nLast < 0)
        nLast = nRows - 1;
    if (nLast <= nFirst)
        return false;
    int nPivot = (nFirst + nLast) / 2, i = nFirst, j = nLast;
    while (i <= j) {
        // The comparisons are strict, so both scans stop at rows equal to the pivot, and the
        // bounds keep them inside the range.
        while (i < nLast && CompareItems(order, i, nPivot) < 0)
            i++;
        while (j > nFirst && CompareItems(order, j, nPivot) > 0)
            j--;
        if (i <= j) {
            // Rows equal in the sort columns aren't exchanged, which saves the messages a swap
            // costs for each cell; i and j still move on.
            if (i != j && CompareItems(order, i, j) != 0) {
                // The pivot is known by its row index, so the index must follow when a swap moves
                // that row, or the scans would compare with the wrong one. For rows c, a, b the
                // pivot is row 1 (a); i stops at 0 and j at 1, the swap gives a, c, b, and nPivot
                // becomes 0.
                if (nPivot == i)
                    nPivot = j;
                else if (nPivot == j)
                    nPivot = i;
                SwapItems(i, j);
            }
            i++;
            j--;
        }
    }
    // Now j is below i, and only nFirst to j and i to nLast may still be unsorted; in the example
    // that is rows 1 to 2, holding c and b. These tests also end the recursion, as a range of one
    // row would return false.
    if (nFirst < j && !SortItems(order, nFirst, j))
        return false;
    if (i < nLast && !SortItems(order, i, nLast))
        return false;
    return true;
}

void CExtListCtrl::AutoSizeColumn(int nColumn, bool bToContent, bool bToHeader)
{
    if ((!bToContent && !bToHeader) || m_hWnd == NULL || nColumn < 0 || nColumn >= GetColumnCount())
        return;
    // The width may change twice, for the content fit and for the final value, so drawing waits
    // until it is settled.
    SetRedraw(FALSE);
    const int nBefore = GetColumnWidth(nColumn);
    int w = 0;
    if (bToHeader)
        w = max(0, (int)QueryHeaderCtrl().CalcItemBestSize(nColumn).cx);
    if (bToContent) {
        // The list view measures the content and applies the result at once, so it is read back.
        // With 80 for the header and 50 for the content, the column is 50 now, w stays 80, and the
        // width is set again below.
        SetColumnWidth(nColumn, LVSCW_AUTOSIZE);
        w = max(w, GetColumnWidth(nColumn));
    }
    // Compared with the width after the content fit, not the one before: else a second fit whose
    // header width equals the old width would leave the column at its narrower content width.
    if (w != GetColumnWidth(nColumn))
        SetColumnWidth(nColumn, w);
    SetRedraw(TRUE);
    if (GetColumnWidth(nColumn) != nBefore) {
        Invalidate();
        UpdateWindow();
    }
}

// The stream holds a zero, the mask of parts, the column count, then the requested parts: width,
// minimum and maximum per column, column order, view mode, sort order. Widths, order and sort
// order give the mask 1 + 2 + 4 = 7. Problems, including a request for no part, are thrown as MFC
// exceptions, which SaveColumnState and LoadColumnState turn into false.
void CExtListCtrl::SerializeColumnState(CArchive& ar, bool bWidths, bool bOrder, bool bSortOrder, bool bViewMode)
{
    const DWORD dwParts = (bWidths ? 1 : 0) | (bOrder ? 2 : 0) | (bSortOrder ? 4 : 0) | (bViewMode ? 8 : 0);
    if (dwParts == 0)
        AfxThrowUserException();
    CExtHeaderCtrl& header = QueryHeaderCtrl();
    const int nCount = GetColumnCount();
    if (ar.IsStoring()) {
        ar << (DWORD)0;
        ar << dwParts;
        ar << (DWORD)nCount;
        if (bWidths)
            for (int i = 0; i < nCount; i++) {
                CExtHeaderCtrl::EXTENDED_ITEM_DATA& eii = header.GetItemExtendedData(i);
                ar << (LONG)GetColumnWidthChecked(i);
                ar << (LONG)eii.m_nExtentMin;
                ar << (LONG)eii.m_nExtentMax;
            }
        if (bOrder) {
            // Holds at least one element, so the vector isn't empty for a list without columns.
            std::vector<int> order(nCount > 0 ? nCount : 1);
            // An order that could not be read is not stored as if it were one.
            if (nCount > 0 && !header.GetOrderArray(order.data(), nCount))
                AfxThrowUserException();
            for (int i = 0; i < nCount; i++)
                ar << (LONG)order[i];
        }
        if (bViewMode)
            ar << (DWORD)(GetStyle() & LVS_TYPEMASK);
        if (bSortOrder) {
            CExtListCtrlDataSortOrder so;
            header.GetSortOrder(so);
            so.Serialize(ar);
        }
        return;
    }
    DWORD dwVersion = 0, dwStoredParts = 0, dwCount = 0;
    ar >> dwVersion;
    ar >> dwStoredParts;
    // Parts can't be skipped, because the position of later fields depends on the mask: data
    // stored with 7 isn't readable with a request for 3.
    if (dwStoredParts == 0 || dwStoredParts != dwParts)
        AfxThrowUserException();
    ar >> dwCount;
    // Widths and order are stored by column index, so they fit only a list with the same number of
    // columns.
    if ((int)dwCount != nCount)
        AfxThrowArchiveException(CArchiveException::badSchema);
    if (bWidths)
        for (int i = 0; i < nCount; i++) {
            LONG w = 0, wMin = 0, wMax = 0;
            ar >> w;
            ar >> wMin;
            ar >> wMax;
            SetColumnWidthChecked(i, (int)w);
            CExtHeaderCtrl::EXTENDED_ITEM_DATA& eii = header.GetItemExtendedData(i);
            eii.m_nExtentMin = (int)wMin;
            eii.m_nExtentMax = (int)wMax;
        }
    if (bOrder) {
        std::vector<int> order(nCount > 0 ? nCount : 1);
        for (int i = 0; i < nCount; i++) {
            LONG n = 0;
            ar >> n;
            order[i] = (int)n;
        }
        // A refused order isn't fatal. Its values have already been read, so the stream stands at
        // the next part, and loading goes on with the columns as they are.
        try {
            if (nCount > 0 && !header.SetOrderArray(nCount, order.data()))
                AfxThrowUserException();
        } catch (CUserException* e) {
            e->Delete();
        }
    }
    if (bViewMode) {
        DWORD dwMode = 0;
        ar >> dwMode;
        // Only view mode bits are accepted, so the stored value can't change other window styles.
        if ((dwMode & ~(DWORD)LVS_TYPEMASK) != 0)
            AfxThrowUserException();
        ModifyStyle(LVS_TYPEMASK, dwMode);
    }
    if (bSortOrder) {
        CExtListCtrlDataSortOrder so;
        so.Serialize(ar);
        header.SetSortOrder(so);
        // The rows are sorted at once to match the arrows the header now shows.
        if (!so.IsEmpty() && IsSortOrderValid(so))
            SortItems(so, 0, -1);
    }
}

// The state is written to memory first, so the registry is touched only after serializing has
// succeeded.
bool CExtListCtrl::SaveColumnState(LPCTSTR lpszCompany, LPCTSTR lpszProduct, LPCTSTR lpszProfile, HKEY hKeyRoot,
                                   bool bWidths, bool bOrder, bool bSortOrder, bool bViewMode)
{
    CString strPath = BuildStateRegistryPath(_T("CExtListCtrl"), lpszProfile, lpszCompany, lpszProduct);
    try {
        CMemFile file(1024);
        {
            // The inner block ends the archive before the file is rewound: CArchive buffers its
            // output, and the file has to be complete before it is passed on.
            CArchive ar(&file, CArchive::store, 4096);
            SerializeColumnState(ar, bWidths, bOrder, bSortOrder, bViewMode);
            ar.Flush();
        }
        file.SeekToBegin();
        return RegistryArchiverStore(file, strPath, hKeyRoot, false);
    } catch (CException* e) {
        e->Delete();
    }
    return false;
}

// The four flags must be the ones used for saving. False means that the registry gave no data or
// that SerializeColumnState threw.
bool CExtListCtrl::LoadColumnState(LPCTSTR lpszCompany, LPCTSTR lpszProduct, LPCTSTR lpszProfile, HKEY hKeyRoot,
                                   bool bWidths, bool bOrder, bool bSortOrder, bool bViewMode)
{
    CString strPath = BuildStateRegistryPath(_T("CExtListCtrl"), lpszProfile, lpszCompany, lpszProduct);
    try {
        CMemFile file(1024);
        if (!RegistryArchiverLoad(file, strPath, hKeyRoot, false))
            return false;
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load, 4096);
        SerializeColumnState(ar, bWidths, bOrder, bSortOrder, bViewMode);
        return true;
    } catch (CException* e) {
        e->Delete();
    }
    return false;
}

// Only button 0, the left one, sorts. A first click on a column sorts ascending, a second
// descending, a third ascending again, and another column replaces the order. With Shift, if
// multiple sorting is on, the column is passed to Update on the existing order instead.
void CExtListCtrl::OnHeaderItemClick(int nColumn, int nButton)
{
    if (!m_bSortEnabled || nButton != 0)
        return;
    CExtHeaderCtrl& header = QueryHeaderCtrl();
    CExtListCtrlDataSortOrder order;
    header.GetSortOrder(order);
    if (m_bSortEnabledMultiple && (::GetKeyState(VK_SHIFT) & 0x8000) != 0) {
        CExtListCtrlDataSortOrder one;
        one.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(nColumn, true));
        order.Update(one, true);
    } else if (order.GetCount() == 1 && order.m_arrItems[0] == CExtListCtrlDataSortOrder::COLUMN_INFO(nColumn, true))
        order.m_arrItems[0].m_bAscending = false;
    else {
        order.Empty();
        order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(nColumn, true));
    }
    SortItems(order, 0, -1);
    Invalidate();
    header.SetSortOrder(order);
}

// Stands in for the dialog manager on Enter and Escape. The list and its parents, up to the first
// window without WS_CHILD, must all be enabled and visible, or nothing is sent.
void CExtListCtrl::HandleDialogKey(UINT nKey)
{
    HWND hWndList = m_hWnd;
    HWND hWnd = hWndList;
    for (;;) {
        if (!::IsWindowEnabled(hWnd) || !::IsWindowVisible(hWnd))
            return;
        if ((::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) == 0)
            break;
        hWnd = ::GetParent(hWnd);
        if (hWnd == NULL)
            return;
    }
    const UINT nId = nKey == VK_RETURN ? IDOK : IDCANCEL;
    HWND hWndButton = ::GetDlgItem(hWnd, nId);
    // A disabled or hidden button stops the command; a missing one doesn't.
    if (hWndButton != NULL && (!::IsWindowEnabled(hWndButton) || !::IsWindowVisible(hWndButton)))
        return;
    // A greyed Close entry blocks Enter as well as Escape. GetMenuState gives -1 when the menu has
    // no such entry, and that doesn't block.
    HMENU hSysMenu = ::GetSystemMenu(hWnd, FALSE);
    if (hSysMenu != NULL) {
        UINT nState = ::GetMenuState(hSysMenu, SC_CLOSE, MF_BYCOMMAND);
        if (nState != (UINT)-1 && (nState & (MF_DISABLED | MF_GRAYED)) != 0)
            return;
    }
    ::SendMessage(::GetParent(hWndList), WM_COMMAND, MAKEWPARAM(nId, 0), 0);
}

void CExtListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    // Posted rather than called directly, because during creation the header child doesn't exist
    // yet.
    PostMessage(kMsgSubclassHeader);
}

BOOL CExtListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        NMHDR* pNM = (NMHDR*)lParam;
        // TRUE tells MFC that the reflected notification is handled, so the parent's handlers
        // don't see it. The result 0 for LVN_DELETEALLITEMS lets the list view go on sending
        // LVN_DELETEITEM for the items.
        if (pNM != NULL && (pNM->code == LVN_DELETEITEM || pNM->code == LVN_DELETEALLITEMS)) {
            if (pResult != NULL)
                *pResult = 0;
            return TRUE;
        }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CExtListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Tested outside the switch because the message number is a variable, which a case label can't
    // use. The list's parent gets the message, and its answer is returned.
    if (message == CExtHeaderCtrl::g_nMsgHeaderButtonClick) {
        CWnd* pParent = GetParent();
        return pParent != NULL ? pParent->SendMessage(message, wParam, lParam) : 0;
    }
    switch (message) {
        case WM_CREATE: {
            LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
            PostMessage(kMsgSubclassHeader);
            return lResult;
        }
        case kMsgSubclassHeader: EnsureHeaderSubclassed(); break;
        case WM_PAINT: {
            CPaintDC dcPaint(this);
            // The header is cut out of the clip region, so copying the buffer to the screen
            // doesn't paint over it.
            CExtPaintManager::ExcludeChildAreas(dcPaint.GetSafeHdc(), m_hWnd);
            RECT rc;
            GetClientRect(&rc);
            CExtMemoryDC dc(&dcPaint, &rc);
            // DefWindowProc goes straight to the list view's own procedure and so bypasses the
            // WM_ERASEBKGND case below, which draws nothing. Both messages carry the memory DC in
            // wParam, and the list view draws into it.
            DefWindowProc(WM_ERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
            DefWindowProc(WM_PAINT, (WPARAM)dc.GetSafeHdc(), 0);
            return 0;
        }
        case WM_ERASEBKGND: return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_TAB:
                    // Moving the focus has to be requested from the parent, as the dialog manager
                    // leaves Tab to this control. With WM_NEXTDLGCTL, 1 means the previous control
                    // and 0 the next.
                    if ((GetStyle() & WS_TABSTOP) != 0) {
                        CWnd* pParent = GetParent();
                        if (pParent != NULL)
                            pParent->SendMessage(WM_NEXTDLGCTL, (::GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0, 0);
                        return 0;
                    }
                    break;
                case VK_APPS: {
                    int nFocused = GetFocusedItem();
                    if (nFocused < 0)
                        return 0;
                    // Scrolled into view first, so that the menu position, the middle of the
                    // item's icon, lies on a visible row.
                    EnsureVisible(nFocused, FALSE);
                    RECT rc;
                    if (GetItemRect(nFocused, &rc, LVIR_ICON)) {
                        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
                        ClientToScreen(&pt);
                        SendMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd, MAKELPARAM(pt.x, pt.y));
                    }
                    break;
                }
                case VK_F2:
                    if ((GetStyle() & LVS_EDITLABELS) != 0 && !m_bLabelEditingOff) {
                        int nFocused = GetFocusedItem();
                        if (nFocused >= 0)
                            EditLabel(nFocused);
                        return 0;
                    }
                    break;
                case VK_RETURN:
                case VK_ESCAPE: {
                    // Handling the key can end with the list being destroyed, so the handle is
                    // copied and checked before members are used again.
                    HWND hWnd = m_hWnd;
                    LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
                    if (::IsWindow(hWnd) && (::GetKeyState(VK_MENU) & 0x8000) == 0
                        && (::GetKeyState(VK_CONTROL) & 0x8000) == 0 && (::GetKeyState(VK_SHIFT) & 0x8000) == 0)
                        HandleDialogKey((UINT)wParam);
                    return lResult;
                }
                default: break;
            }
            break;
        // Keeps the dialog manager from taking Tab, Enter and Escape, which makes the WM_KEYDOWN
        // code above responsible for them.
        case WM_GETDLGCODE: return CListCtrl::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
        case WM_HSCROLL: {
            LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
            if (m_wndHeader.m_hWnd != NULL && m_wndHeader.IsWindowVisible()) {
                m_wndHeader.Invalidate();
                m_wndHeader.UpdateWindow();
            }
            return lResult;
        }
        case WM_NOTIFY: {
            NMHDR* pNM = (NMHDR*)lParam;
            if (pNM != NULL && m_wndHeader.m_hWnd != NULL && pNM->hwndFrom == m_wndHeader.m_hWnd) {
                NMHEADER* pHdr = (NMHEADER*)lParam;
                switch (pNM->code) {
                    // Returning here keeps the click from the list view, which would otherwise
                    // report LVN_COLUMNCLICK to its parent.
                    case HDN_ITEMCLICKA: OnHeaderItemClick(pHdr->iItem, pHdr->iButton); return 0;
                    case HDN_ITEMDBLCLICKA:
                        if (pHdr->iButton == 0)
                            AutoSizeColumn(pHdr->iItem, m_bColumnAutoSizingByData, m_bColumnAutoSizingByHeader);
                        return 0;
                    // Zero allows the drag to begin.
                    case HDN_BEGINDRAG: return 0;
                    case HDN_ENDDRAG:
                        Invalidate();
                        UpdateWindow();
                        return 0;
                    default: break;
                }
            }
            break;
        }
        case WM_WINDOWPOSCHANGING: {
            LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
            Invalidate(FALSE);
            return lResult;
        }
        default: break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
