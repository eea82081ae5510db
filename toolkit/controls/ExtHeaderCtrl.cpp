/*
 * Draws and tracks a custom header control: the window keeps its native items and order array,
 * while painting, hit testing, hovering, resizing and drag reordering are done here. WindowProc
 * routes mouse messages to the button and move handlers, which call HitTest, store the hovered or
 * pressed item in shared tracking fields, and report to the parent through WM_NOTIFY or a
 * registered message. CalcItemLayout gives painting, hit testing and tips the same rectangles, so
 * what is drawn and what is clickable agree. A parallel array of extended data, indexed like the
 * items, is brought to the item count before it is read. CancelTracking is the common end of a
 * press, hover or resize, and runs again whenever capture is lost.
 */
#include "toolkit/controls/ExtHeaderCtrl.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include <windowsx.h>

#include <vector>

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtHeaderCtrl, CHeaderCtrl)

EXT_REGISTERED_MESSAGE(CExtHeaderCtrl::g_nMsgHeaderButtonClick, 39)

namespace {

// Toolkit cursors: a vertical bar with arrows, a double bar, a diagonal cross.
const UINT kCursorDivider = 30262, kCursorDividerHidden = 30263, kCursorNoDrop = 30290;

// A cursor of the control's own: LoadCursor gives the module's shared one, which
// must not be destroyed while other headers use it.
HCURSOR LoadToolkitCursor(UINT nId)
{
    CExtLocalResourceHelper localResources;
    HINSTANCE hInst = AfxGetResourceHandle();
    // Zero sizes with LR_DEFAULTSIZE select the system cursor size. On failure the result is NULL,
    // which the code that sets these cursors answers with a stock system cursor.
    return hInst != NULL ? (HCURSOR)::LoadImage(hInst, MAKEINTRESOURCE(nId), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE) : NULL;
}

} // namespace

// Starts with nothing hovered or pressed. In the tracking fields -1 stands for no item or no
// position, and -32767 for no recorded point or width, since 0 is a valid value for each of them.
CExtHeaderCtrl::CExtHeaderCtrl()
    : m_bShowTipsOverHeader(true), m_nDividerHalfExtent(2), m_nAdvancedTipStyle(4), m_nHoverItem(-1), m_nHoverOrder(-1),
      m_nPressedItem(-1), m_nPressedOrder(-1), m_nWidthAtPress(-32767), m_nTrackFlags(0), m_hCursorNormal(NULL),
      m_hCursorDivider(NULL), m_hCursorDividerHidden(NULL), m_hCursorDrag(NULL), m_hCursorNoDrop(NULL),
      m_bDragging(false)
{
    m_ptPressed.x = m_ptPressed.y = -32767;
    m_hCursorNormal = ::LoadCursor(NULL, IDC_ARROW);
    m_hCursorDivider = LoadToolkitCursor(kCursorDivider);
    m_hCursorDividerHidden = LoadToolkitCursor(kCursorDividerHidden);
    m_hCursorDrag = ::LoadCursor(NULL, IDC_ARROW);
    m_hCursorNoDrop = LoadToolkitCursor(kCursorNoDrop);
    // Paired with UninstallBridge in the destructor. It runs last, once the fields hold defined
    // values.
    InstallBridge(true);
}

CExtHeaderCtrl::~CExtHeaderCtrl()
{
    UninstallBridge();
    RemoveAllExtendedData();
    // The normal and drag cursors are left out because LoadCursor with a NULL instance returns
    // shared system cursors, which must not be destroyed. The ones listed here were loaded for
    // this object alone.
    for (HCURSOR h : {m_hCursorDivider, m_hCursorDividerHidden, m_hCursorNoDrop})
        if (h != NULL)
            ::DestroyCursor(h);
}

void CExtHeaderCtrl::OnPaintManagerChanged(CExtPaintManager*)
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        Invalidate();
}

// The array owns its entries as raw pointers, so they are deleted before the slots are dropped.
// Any reference obtained from GetItemExtendedData dangles after this call.
void CExtHeaderCtrl::RemoveAllExtendedData()
{
    for (INT_PTR i = 0; i < m_arrExtendedData.GetSize(); i++)
        delete m_arrExtendedData[i];
    m_arrExtendedData.RemoveAll();
}

// Clears the state without notifying the parent, releasing capture or repainting. That suits
// moments when the window is just being attached or is already gone; CancelTracking is the variant
// for a live window.
void CExtHeaderCtrl::ResetTracking()
{
    m_ptPressed.x = m_ptPressed.y = -32767;
    m_nHoverItem = m_nHoverOrder = m_nPressedItem = m_nPressedOrder = -1;
    m_nWidthAtPress = -32767;
    m_nTrackFlags = 0;
}

// The object can be attached to a window after having served another, so entries and indexes left
// from before are discarded. New entries appear on demand through SyncExtendedData.
void CExtHeaderCtrl::PreSubclassWindow()
{
    CHeaderCtrl::PreSubclassWindow();
    RemoveAllExtendedData();
    ResetTracking();
}

void CExtHeaderCtrl::PostNcDestroy()
{
    RemoveAllExtendedData();
    ResetTracking();
    CHeaderCtrl::PostNcDestroy();
}

// Makes the array as long as the item list by appending default entries or deleting from the end.
// Without a window the count is taken as 0, which empties the array; a negative count from a
// failed query is treated the same way.
void CExtHeaderCtrl::SyncExtendedData()
{
    int nCount = m_hWnd != NULL ? GetItemCount() : 0;
    if (nCount < 0)
        nCount = 0;
    while (m_arrExtendedData.GetSize() < nCount)
        m_arrExtendedData.Add(new EXTENDED_ITEM_DATA);
    while (m_arrExtendedData.GetSize() > nCount) {
        delete m_arrExtendedData[m_arrExtendedData.GetSize() - 1];
        m_arrExtendedData.RemoveAt(m_arrExtendedData.GetSize() - 1);
    }
}

// Synchronises first, so an item that has no entry yet gets a default one. An index outside the
// item range throws an MFC invalid argument exception, so callers check the index beforehand.
// Entries are allocated one by one, hence a returned reference survives growth of the array but
// not the removal of its entry.
CExtHeaderCtrl::EXTENDED_ITEM_DATA& CExtHeaderCtrl::GetItemExtendedData(int nItem)
{
    SyncExtendedData();
    if (nItem < 0 || nItem >= m_arrExtendedData.GetSize())
        AfxThrowInvalidArgException();
    return *m_arrExtendedData[nItem];
}

// Fills the vector with item indexes from left to right. An empty header, a missing window, failed
// allocation and a failed query all give false, so callers need a single check before indexing the
// result.
bool CExtHeaderCtrl::ReadOrderArray(std::vector<int>& order) const
{
    order.clear();
    if (m_hWnd == NULL)
        return false;
    const int nCount = GetItemCount();
    if (nCount <= 0)
        return false;
    try {
        order.resize(nCount);
    } catch (...) {
        return false;
    }
    return GetOrderArray(order.data(), nCount) != FALSE;
}

// Turns an item index into its position from the left, the inverse of ItemAtOrder. With the order
// array {2, 0, 1}, item 0 is at position 1. Returns -1 if the item is not found or the order can't
// be read.
int CExtHeaderCtrl::OrderOfItem(int nItem) const
{
    std::vector<int> order;
    if (!ReadOrderArray(order))
        return -1;
    for (size_t i = 0; i < order.size(); i++)
        if (order[i] == nItem)
            return (int)i;
    return -1;
}

// Gives the item shown at a position: with {2, 0, 1}, position 0 holds item 2. Positions out of
// range return -1, which lets callers ask for the neighbour before the first or after the last
// item without checking.
int CExtHeaderCtrl::ItemAtOrder(int nOrder) const
{
    std::vector<int> order;
    if (!ReadOrderArray(order) || nOrder < 0 || nOrder >= (int)order.size())
        return -1;
    return order[nOrder];
}

// A result of 0 means either a hidden column or a failed query. Hit testing and cursor choice read
// 0 as hidden.
int CExtHeaderCtrl::GetItemWidth(int nItem) const
{
    if (m_hWnd == NULL)
        return 0;
    HDITEM hdi = {};
    hdi.mask = HDI_WIDTH;
    if (!GetItem(nItem, &hdi))
        return 0;
    return hdi.cxy;
}

// Limits the width to the item's own extents before applying it. With limits of 20 and 300, a
// request for 500 becomes 300 and one for 5 becomes 20.
void CExtHeaderCtrl::SetItemWidth(int nItem, int nWidth, bool bRedraw)
{
    if (m_hWnd == NULL || nItem < 0 || nItem >= GetItemCount())
        return;
    EXTENDED_ITEM_DATA& eii = GetItemExtendedData(nItem);
    // The order of the limits matters: the maximum is applied after the minimum and so wins if the
    // two conflict, and the final step keeps a negative value from reaching the control.
    nWidth = max(nWidth, eii.m_nExtentMin);
    nWidth = min(nWidth, eii.m_nExtentMax);
    nWidth = max(nWidth, 0);
    // An unchanged width is not set again, which spares the parent the change notifications that
    // the control sends for each SetItem.
    if (nWidth != GetItemWidth(nItem)) {
        HDITEM hdi = {};
        hdi.mask = HDI_WIDTH;
        hdi.cxy = nWidth;
        SetItem(nItem, &hdi);
    }
    if (bRedraw) {
        Invalidate();
        UpdateWindow();
    }
}

// The order refers to columns by item index, not by position, so the sort arrows stay with their
// columns when these are dragged elsewhere.
void CExtHeaderCtrl::SetSortOrder(const CExtListCtrlDataSortOrder& order)
{
    m_sortOrder = order;
    if (m_hWnd != NULL) {
        Invalidate();
        UpdateWindow();
    }
}

// The tip window belongs to the global popup menu site and is not owned here. A tip style of 0
// switches tips off by returning NULL, so callers test the pointer.
CExtPopupMenuTipWnd* CExtHeaderCtrl::GetTipWnd()
{
    return m_nAdvancedTipStyle != 0 ? g_PopupMenuSite.GetTipWnd() : NULL;
}

void CExtHeaderCtrl::HideItemTip()
{
    if (CExtPopupMenuTipWnd* pTip = GetTipWnd())
        pTip->Hide();
}

// Takes the rectangle in screen coordinates. Empty text hides the tip instead of leaving it,
// otherwise moving from an item with a tip to one without would keep the old text on screen.
void CExtHeaderCtrl::ShowItemTip(CExtPopupMenuTipWnd* pTip, const RECT& rcScreen, LPCTSTR lpszText)
{
    if (pTip == NULL)
        return;
    if (m_bShowTipsOverHeader && lpszText != NULL && *lpszText != 0) {
        pTip->SetText(lpszText);
        pTip->SetShape(m_nAdvancedTipStyle);
        pTip->Show(this, rcScreen);
    } else
        pTip->Hide();
}

// Divides an item rectangle from the outside in: button at the right edge, then padding, icon at
// the left, sort arrow at the right, and the text takes what is left. Parts that are absent come
// back as empty rectangles. The sort outputs are optional and may be NULL, as HitTest passes them.
void CExtHeaderCtrl::CalcItemLayout(int nItem, const RECT& rcItem, RECT& rcContent, RECT& rcIcon, RECT& rcText,
                                    RECT& rcSortArrow, RECT& rcButton, RECT& rcButtonIcon, bool* pbSorted,
                                    int* pnAscending)
{
    rcContent = rcItem;
    ::SetRectEmpty(&rcIcon);
    ::SetRectEmpty(&rcSortArrow);
    ::SetRectEmpty(&rcButton);
    ::SetRectEmpty(&rcButtonIcon);
    if (pbSorted != NULL)
        *pbSorted = false;
    if (pnAscending != NULL)
        *pnAscending = 1;
    CExtPaintManager* pPM = GetBridgePaintManager();
    // Without a paint manager or window there are no metrics, so the whole item becomes text. The
    // button stays empty, and HitTest then reports no button.
    if (pPM == NULL || m_hWnd == NULL) {
        rcText = rcContent;
        return;
    }
    const int nCount = GetItemCount();
    EXTENDED_ITEM_DATA& eii = GetItemExtendedData(nItem);
    if (!eii.m_iconButton.IsEmpty()) {
        int m1 = 0, m2 = 0;
        pPM->GetHeaderItemIconMargins(m1, m2, nItem, nCount, this);
        SIZE sz = eii.m_iconButton.GetSize();
        rcButton = rcContent;
        // The button spans the full item height and is cut from the content before padding is
        // applied. For an item from 0 to 200, a 16 wide icon and margins of 3 and 3, it starts at
        // 200 - 16 - 3 - 3 = 178, and its icon covers 181 to 197.
        rcButton.left = rcContent.right - sz.cx - m2 - m1;
        rcContent.right = rcButton.left;
        rcButtonIcon.left = rcButton.left + m1;
        rcButtonIcon.right = rcButton.right - m2;
        // Centres the icon vertically. An icon taller than the item gets a negative offset and so
        // extends beyond both edges.
        rcButtonIcon.top = rcButton.top + (rcButton.bottom - rcButton.top - sz.cy) / 2;
        rcButtonIcon.bottom = rcButtonIcon.top + sz.cy;
    }
    RECT rcPad = {};
    pPM->GetHeaderItemMargins(rcPad, nItem, nCount, this);
    rcContent.left += rcPad.left;
    rcContent.top += rcPad.top;
    rcContent.right -= rcPad.right;
    rcContent.bottom -= rcPad.bottom;
    // Continuing with content that ends at 178 and side padding of 4, content and text both start
    // out as 4 to 174. The icon and arrow below then narrow the text alone, while the content
    // rectangle stays as it is.
    rcText = rcContent;
    if (!eii.m_iconItem.IsEmpty()) {
        SIZE sz = eii.m_iconItem.GetSize();
        rcIcon.left = rcContent.left;
        rcIcon.right = rcIcon.left + sz.cx;
        rcIcon.top = rcContent.top + (rcContent.bottom - rcContent.top - sz.cy) / 2;
        rcIcon.bottom = rcIcon.top + sz.cy;
        // A 16 wide icon at 4 ends at 20; with a spacing of 4 the text begins at 24.
        rcText.left = rcIcon.right + pPM->GetHeaderButtonIconSpacing(nItem, nCount, this);
    }
    int nSortIndex = m_sortOrder.FindColumn(nItem);
    if (nSortIndex >= 0) {
        int nArrow = pPM->GetHeaderSortArrowWidth(nItem, nCount, this);
        RECT rcArrow = rcText;
        rcArrow.left = rcText.right - nArrow;
        // The arrow is placed only if it fits in the remaining text width. In a column too narrow
        // for it, the sorted flag stays false and the text keeps its width. With text from 24 to
        // 174, an arrow of 8 covers 166 to 174, and a spacing of 4 ends the text at 162.
        if (rcArrow.left >= rcText.left) {
            rcSortArrow = rcArrow;
            rcText.right = rcArrow.left - pPM->GetHeaderSortArrowSpacing(nItem, nCount, this);
            if (pbSorted != NULL)
                *pbSorted = true;
            if (pnAscending != NULL)
                *pnAscending = m_sortOrder.m_arrItems[nSortIndex].m_bAscending ? 1 : 0;
        }
    }
}

// Measures the size at which nothing is cut off, adding the same parts CalcItemLayout places:
// widths add up, the height is the tallest part plus padding. A button of 3 + 16 + 3, text of 50
// and padding of 4 + 4 give a width of 80. It changes nothing in the control, and a new metric in
// one of the two methods belongs in the other too.
CSize CExtHeaderCtrl::CalcItemBestSize(int nItem)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (m_hWnd == NULL || pPM == NULL || nItem < 0 || nItem >= GetItemCount())
        return CSize(0, 0);
    const int nCount = GetItemCount();
    EXTENDED_ITEM_DATA& eii = GetItemExtendedData(nItem);
    int cx = 0, cy = 0;
    if (!eii.m_iconButton.IsEmpty()) {
        int m1 = 0, m2 = 0;
        pPM->GetHeaderItemIconMargins(m1, m2, nItem, nCount, this);
        cx += m1 + eii.m_iconButton.GetSize().cx + m2;
        cy = max(cy, (int)eii.m_iconButton.GetSize().cy);
    }
    if (!eii.m_iconItem.IsEmpty()) {
        cx += eii.m_iconItem.GetSize().cx + pPM->GetHeaderButtonIconSpacing(nItem, nCount, this);
        cy = max(cy, (int)eii.m_iconItem.GetSize().cy);
    }
    // The arrow counts only while the column is sorted, so the best width of a column changes with
    // the sort order.
    if (m_sortOrder.FindColumn(nItem) >= 0)
        cx += pPM->GetHeaderSortArrowSpacing(nItem, nCount, this) + pPM->GetHeaderSortArrowWidth(nItem, nCount, this);
    TCHAR szText[1024] = _T("");
    HDITEM hdi = {};
    hdi.mask = HDI_TEXT;
    hdi.pszText = szText;
    // One character less than the buffer, which leaves room for the terminator. Longer text is
    // measured by its truncated part.
    hdi.cchTextMax = 1023;
    GetItem(nItem, &hdi);
    CClientDC dc(this);
    RECT rcText = CExtPaintManager::CalcTextRect(dc, szText, pPM->GetNormalFont(this), DT_SINGLELINE | DT_CALCRECT);
    cx += rcText.right - rcText.left;
    cy = max(cy, (int)(rcText.bottom - rcText.top));
    RECT rcPad = {};
    pPM->GetHeaderItemMargins(rcPad, nItem, nCount, this);
    cx += rcPad.left + rcPad.right;
    cy += rcPad.top + rcPad.bottom;
    return CSize(cx, cy);
}

void CExtHeaderCtrl::PaintBackground(CDC& dc, const RECT& rc)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM != NULL)
        pPM->PaintHeaderItemBkgnd(dc, rc, this);
}

// Combines the layout with the tracking state and hands the result to the paint manager, which
// does the drawing. A drag image is drawn without hover or pressed looks, although its item is the
// pressed one at that moment.
void CExtHeaderCtrl::PaintItem(CDC& dc, const HDITEM& hdi, int nItem, const RECT& rcItem, bool bDragImage)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL)
        return;
    RECT rcContent, rcIcon, rcText, rcArrow, rcButton, rcButtonIcon;
    bool bSorted = false;
    int nAscending = 1;
    CalcItemLayout(nItem, rcItem, rcContent, rcIcon, rcText, rcArrow, rcButton, rcButtonIcon, &bSorted, &nAscending);
    const bool bResizing = IsItemResizing();
    // While one item is pressed, no other item lights up, even if the pointer is above it. During
    // a resize neither state is shown.
    const bool bHover =
        !bDragImage && !bResizing && nItem == m_nHoverItem && (m_nPressedItem < 0 || nItem == m_nPressedItem);
    const bool bPressed = !bDragImage && !bResizing && nItem == m_nPressedItem;
    const bool bButtonHot = (bHover || bPressed) && (m_nTrackFlags & TRACK_ON_BUTTON) != 0 && !bResizing;
    UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    // Left alignment needs no flag, as DT_LEFT is zero.
    if ((hdi.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
        nFormat |= DT_CENTER;
    else if ((hdi.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
        nFormat |= DT_RIGHT;
    EXTENDED_ITEM_DATA& eii = GetItemExtendedData(nItem);
    CExtPaintManager::HeaderItemPaintData_t data(
        &dc, rcItem, rcContent, rcIcon, rcText, rcArrow, rcButton, rcButtonIcon, bSorted, nAscending != 0, nItem,
        GetItemCount(), eii.m_iconItem, eii.m_iconButton, bHover, bPressed, bButtonHot, hdi.pszText, this, nFormat);
    pPM->PaintHeaderItem(data);
}

// Draws the background over the whole client area first, then each item at its own rectangle.
// Looping by item index rather than by position is fine, because GetItemRect already reflects the
// displayed order.
void CExtHeaderCtrl::PaintAll(CDC& dc, const RECT& rcClient)
{
    PaintBackground(dc, rcClient);
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; i++) {
        RECT rc;
        // Items outside the clipping region are skipped, which saves fetching their text and
        // computing their layout.
        if (!GetItemRect(i, &rc) || !dc.RectVisible(&rc))
            continue;
        TCHAR szText[1025] = _T("");
        HDITEM hdi = {};
        // Every field but the filter: the header would write that through a pointer this item has not got.
        hdi.mask = 0xFFFFFFFF & ~HDI_FILTER;
        hdi.pszText = szText;
        hdi.cchTextMax = 1024;
        GetItem(i, &hdi);
        PaintItem(dc, hdi, i, rc, false);
    }
}

// Supplies the content of the floating drag picture when its window asks for it by message. What
// it draws is the pressed item, so DoDragItem closes the picture before it calls CancelTracking,
// which clears that index.
bool CExtHeaderCtrl::PaintDraggedItem(CDC& dc, const RECT& rc)
{
    if (m_nPressedItem < 0 || m_hWnd == NULL)
        return false;
    PaintBackground(dc, rc);
    TCHAR szText[1025] = _T("");
    HDITEM hdi = {};
    hdi.mask = HDI_FORMAT | HDI_TEXT | HDI_WIDTH;
    hdi.pszText = szText;
    hdi.cchTextMax = 1024;
    GetItem(m_nPressedItem, &hdi);
    PaintItem(dc, hdi, m_nPressedItem, rc, true);
    return true;
}

// Answers HDM_HITTEST in place of the native control, so that the divider zones follow
// m_nDividerHalfExtent. It takes client coordinates, fills the structure and returns the item
// index, or -1. Points beside the items at header height keep HHT_NOWHERE.
LRESULT CExtHeaderCtrl::OnHitTestMessage(HDHITTESTINFO* pInfo)
{
    if (pInfo == NULL)
        return -1;
    pInfo->iItem = -1;
    pInfo->flags = HHT_NOWHERE;
    RECT rcClient;
    GetClientRect(&rcClient);
    if (pInfo->pt.y < rcClient.top) {
        pInfo->flags = HHT_ABOVE;
        return -1;
    }
    if (pInfo->pt.y >= rcClient.bottom) {
        pInfo->flags = HHT_BELOW;
        return -1;
    }
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; i++) {
        RECT rc;
        // PtInRect excludes the right and bottom edges, so adjoining items never both match, and a
        // column of zero width is never hit itself. Such columns are reached through their
        // neighbours' dividers.
        if (!GetItemRect(i, &rc) || !::PtInRect(&rc, pInfo->pt))
            continue;
        pInfo->iItem = i;
        pInfo->flags = HHT_ONHEADER;
        int nOrder = OrderOfItem(i);
        // With a half extent of 2 and an item from 100 to 180, x values 100 and 101 are on the
        // left divider and 178 and 179 on the right one. The left zone is tested first and wins in
        // an item too narrow for both.
        if (pInfo->pt.x < rc.left + m_nDividerHalfExtent) {
            pInfo->flags |= HHT_ONDIVIDER;
            int nPrev = ItemAtOrder(nOrder - 1);
            // A hidden neighbour on this side marks the divider as one that can open a column.
            if (nPrev >= 0 && GetItemWidth(nPrev) == 0)
                pInfo->flags |= HHT_ONDIVOPEN;
        } else if (pInfo->pt.x >= rc.right - m_nDividerHalfExtent) {
            pInfo->flags |= HHT_ONDIVIDER;
            int nNext = ItemAtOrder(nOrder + 1);
            if (nNext >= 0 && GetItemWidth(nNext) == 0)
                pInfo->flags |= HHT_ONDIVOPEN;
        }
        return i;
    }
    return -1;
}

// Refines the message-based hit test: tells whether the point is on the item's button or on a
// divider, and for a divider returns the item that it resizes, which may not be the item under the
// point. Both output pointers are optional and are reset before any early return.
int CExtHeaderCtrl::HitTest(POINT pt, bool* pbOnButton, bool* pbOnDivider, bool bSkipHidden)
{
    if (pbOnButton != NULL)
        *pbOnButton = false;
    if (pbOnDivider != NULL)
        *pbOnDivider = false;
    if (m_hWnd == NULL || GetItemCount() <= 0)
        return -1;
    HDHITTESTINFO hti = {};
    hti.pt = pt;
    // Goes through the window's own message, which WindowProc routes to OnHitTestMessage, so that
    // callers from outside and inside get the same item.
    int nItem = (int)SendMessage(HDM_HITTEST, 0, (LPARAM)&hti);
    if (nItem < 0)
        return -1;
    RECT rcItem;
    GetItemRect(nItem, &rcItem);
    RECT rcContent, rcIcon, rcText, rcArrow, rcButton, rcButtonIcon;
    CalcItemLayout(nItem, rcItem, rcContent, rcIcon, rcText, rcArrow, rcButton, rcButtonIcon, NULL, NULL);
    bool bOnButton = !::IsRectEmpty(&rcButton) && ::PtInRect(&rcButton, pt);
    int nResult = nItem;
    bool bOnDivider = false;
    const int nOrder = OrderOfItem(nItem);
    if (pt.x >= rcItem.right - m_nDividerHalfExtent)
        bOnDivider = true;
    else if (pt.x < rcItem.left + m_nDividerHalfExtent && nOrder > 0) {
        bOnDivider = true;
        // The left edge of an item resizes the item before it. The first item in the order has
        // none, so its left edge counts as plain item area.
        nResult = ItemAtOrder(nOrder - 1);
    }
    if (bOnDivider && nResult >= 0) {
        // A divider outranks the button it overlaps. If the column it belongs to can't be resized,
        // the hit falls back to the item under the point and no divider is reported.
        if (GetItemExtendedData(nResult).CanBeResized()) {
            bOnButton = false;
            if (bSkipHidden) {
                // The divider of a hidden column lies under the visible one before it.
                for (int nNextOrder = OrderOfItem(nResult) + 1; nResult != 0;) {
                    // Steps over adjoining zero-width columns to the last of them. If item 1 is
                    // visible, item 2 has width 0 and item 3 is visible, in that order, the right
                    // edge of item 1 yields item 2, so pulling there opens the hidden column.
                    int nNext = ItemAtOrder(nNextOrder);
                    if (nNext < 0 || GetItemWidth(nNext) != 0)
                        break;
                    nResult = nNext;
                    nNextOrder++;
                }
            }
            if (pbOnDivider != NULL)
                *pbOnDivider = true;
        } else
            nResult = nItem;
    }
    if (pbOnButton != NULL)
        *pbOnButton = bOnButton;
    return nResult;
}

// Sends a header notification synchronously and ignores the reply. The attached HDITEM is zeroed
// with an empty mask, so a handler may follow the pointer but has to ask the control for the width
// or text. DoDragItem builds its start notification itself because it needs the answer.
void CExtHeaderCtrl::SendHeaderNotify(UINT nCode, int nItem, int nButton)
{
    CWnd* pParent = GetParent();
    if (pParent == NULL)
        return;
    HDITEM hdi = {};
    NMHEADER nm = {};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    nm.hdr.code = nCode;
    nm.iItem = nItem;
    nm.iButton = nButton;
    nm.pitem = &hdi;
    pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
}

// The button number follows NMHEADER: 0 for left, 1 for right, 2 for middle.
void CExtHeaderCtrl::NotifyItemClick(int nItem, int nMouseButton)
{
    SendHeaderNotify(HDN_ITEMCLICKA, nItem, nMouseButton);
}

// A click on the extra button goes out as the registered message, with the item index in wParam
// and this control in lParam, so that the parent can tell it from an ordinary item click.
void CExtHeaderCtrl::NotifyButtonClick(int nItem)
{
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->SendMessage(g_nMsgHeaderButtonClick, (WPARAM)nItem, (LPARAM)this);
}

void CExtHeaderCtrl::NotifyDividerDblClick(int nItem)
{
    SendHeaderNotify(HDN_ITEMDBLCLICKA, nItem, 0);
}

// Ends a hover, press or resize and may be called when nothing is active. Releasing the button
// after a resize ends here as well, so the width last set stays in force and is not put back.
void CExtHeaderCtrl::CancelTracking()
{
    // ReleaseCapture below sends WM_CAPTURECHANGED at once, and WindowProc answers that by calling
    // this method again. The flag stops this nested call, and any made by a parent while it
    // handles the notifications.
    if ((m_nTrackFlags & TRACK_CANCELLING) != 0)
        return;
    m_nTrackFlags |= TRACK_CANCELLING;
    // The parent is told first, while the pressed index still names the resized item; the fields
    // are cleared afterwards.
    if (IsItemResizing()) {
        SendHeaderNotify(HDN_ENDTRACKA, m_nPressedItem);
        SendHeaderNotify(HDN_ITEMCHANGEDA, m_nPressedItem);
        CWnd* pParent = GetParent();
        if (pParent != NULL && pParent->IsWindowVisible())
            pParent->Invalidate();
    }
    // Recorded before the indexes are cleared, since it decides whether something highlighted has
    // to be redrawn.
    const bool bRepaint = m_nHoverItem >= 0 || m_nPressedItem >= 0;
    m_nTrackFlags &= ~(TRACK_ON_BUTTON | TRACK_ON_DIVIDER);
    m_ptPressed.x = m_ptPressed.y = -32767;
    m_nWidthAtPress = -32767;
    m_nHoverItem = m_nHoverOrder = m_nPressedItem = m_nPressedOrder = -1;
    if (m_hWnd != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (bRepaint && m_hWnd != NULL)
        Invalidate();
    m_nTrackFlags &= ~TRACK_CANCELLING;
}

// Sets the cursor for a screen position and returns false if another window lies there, in which
// case WM_SETCURSOR goes on to the base class. A coordinate of -32767 means the current pointer
// position.
bool CExtHeaderCtrl::UpdateCursor(int xScreen, int yScreen)
{
    if (m_hWnd == NULL)
        return false;
    POINT pt = {xScreen, yScreen};
    if (xScreen == -32767 || yScreen == -32767)
        ::GetCursorPos(&pt);
    if (::WindowFromPoint(pt) != m_hWnd)
        return false;
    HCURSOR hDivider = m_hCursorDivider != NULL ? m_hCursorDivider : ::LoadCursor(NULL, IDC_SIZEWE);
    // Checked before any hit test: in a resize the pointer can move off the divider, for example
    // once the width limit is reached, and the resize cursor must stay.
    if (IsItemResizing()) {
        ::SetCursor(hDivider);
        return true;
    }
    HWND hWndActive = ::GetActiveWindow();
    if (CExtPopupMenuWnd::IsWindowsShareVisibleAncestor(m_hWnd, hWndActive, true, true, true)) {
        POINT ptClient = pt;
        ScreenToClient(&ptClient);
        bool bOnDivider = false;
        int nItem = HitTest(ptClient, NULL, &bOnDivider, true);
        if (bOnDivider && nItem >= 0 && OrderOfItem(nItem) >= 0) {
            // A hidden column gets its own cursor, which tells the user that pulling here opens
            // it. HitTest is called with hidden columns included for this purpose.
            if (GetItemWidth(nItem) == 0)
                ::SetCursor(m_hCursorDividerHidden != NULL ? m_hCursorDividerHidden : ::LoadCursor(NULL, IDC_SIZEWE));
            else
                ::SetCursor(hDivider);
            return true;
        }
    }
    ::SetCursor(m_hCursorNormal != NULL ? m_hCursorNormal : ::LoadCursor(NULL, IDC_ARROW));
    return true;
}

// Inside a list view the parent's LVS_EX_HEADERDRAGDROP style decides; elsewhere the header's own
// HDS_DRAGDROP does. A negative index asks about dragging in general, a valid one also respects
// the item's own setting.
bool CExtHeaderCtrl::IsDragEnabled(int nItem) const
{
    if (m_hWnd == NULL)
        return false;
    bool bAllowed = false;
    HWND hWndParent = ::GetParent(m_hWnd);
    TCHAR szClass[64] = _T("");
    if (hWndParent != NULL && ::GetClassName(hWndParent, szClass, 64) > 0 && lstrcmpi(szClass, WC_LISTVIEW) == 0)
        bAllowed = (ListView_GetExtendedListViewStyle(hWndParent) & LVS_EX_HEADERDRAGDROP) != 0;
    else
        bAllowed = (GetStyle() & HDS_DRAGDROP) != 0;
    if (!bAllowed)
        return false;
    if (nItem < 0)
        return true;
    if (nItem >= GetItemCount())
        return false;
    // The cast is needed because GetItemExtendedData may add or remove entries while
    // synchronising.
    return !const_cast<CExtHeaderCtrl*>(this)->GetItemExtendedData(nItem).m_bDisableDnd;
}

// Finds the item before which a dropped item would be inserted, from client coordinates. The item
// count as result means behind the last item, and -1 means no valid target.
int CExtHeaderCtrl::DropTargetFromPoint(int x, int y)
{
    const int nCount = GetItemCount();
    if (nCount <= 0)
        return -1;
    POINT pt = {x, y};
    HDHITTESTINFO hti = {};
    hti.pt = pt;
    int nItem = (int)SendMessage(HDM_HITTEST, 0, (LPARAM)&hti);
    if (nItem >= 0) {
        RECT rc;
        GetItemRect(nItem, &rc);
        // Past the middle of an item the target is the next one. For an item from 100 to 180, x =
        // 150 leaves 30 on the right against 50 on the left and picks the next item; x = 140 is a
        // tie and picks the item itself.
        if (rc.right - x < x - rc.left) {
            int nNext = ItemAtOrder(OrderOfItem(nItem) + 1);
            return nNext >= 0 ? nNext : nCount;
        }
        return nItem;
    }
    RECT rcClient;
    GetClientRect(&rcClient);
    int nLast = ItemAtOrder(nCount - 1);
    RECT rcLast;
    // The empty area to the right of the last item counts as dropping at the end, as long as the
    // pointer is within the header's height.
    if (nLast >= 0 && GetItemRect(nLast, &rcLast) && y >= rcClient.top && y < rcClient.bottom && x >= rcLast.right)
        return nCount;
    return -1;
}

// Takes item indexes, with the item count standing for the end, and rewrites the order array. The
// items keep their indexes, so extended data and sort columns remain valid.
void CExtHeaderCtrl::MoveItemBefore(int nItem, int nBeforeItem)
{
    const int nCount = GetItemCount();
    if (nCount <= 0)
        return;
    std::vector<int> order;
    if (!ReadOrderArray(order))
        return;
    int nFrom = OrderOfItem(nItem);
    int nTo = nBeforeItem == nCount ? nCount : OrderOfItem(nBeforeItem);
    // Dropping an item before itself or before its right neighbour leaves the order as it is, so
    // nothing is written.
    if (nFrom < 0 || nTo < 0 || nFrom == nTo || nTo == nFrom + 1)
        return;
    int nEntry = order[nFrom];
    order.erase(order.begin() + nFrom);
    // Removing the entry shifts later positions down by one. Moving item 0 before item 3 in {0, 1,
    // 2, 3}: the target position is 3, removal leaves {1, 2, 3}, the position becomes 2, and the
    // result is {1, 2, 0, 3}.
    if (nTo > nFrom)
        nTo--;
    order.insert(order.begin() + nTo, nEntry);
    SetOrderArray(nCount, order.data());
}

// Runs the drag as its own message loop and returns when the drag is over. The start point is in
// screen coordinates. Each message is first looked at in the queue, then taken here, used to end
// the loop, or dispatched as usual.
void CExtHeaderCtrl::DoDragItem(int nItem, int xStart, int yStart, bool bNotify)
{
    const int nCount = GetItemCount();
    if (nCount <= 0 || nItem < 0 || nItem >= nCount)
        return;
    CWnd* pParent = GetParent();
    if (bNotify && pParent != NULL) {
        HDITEM hdi = {};
        NMHEADER nm = {};
        nm.hdr.hwndFrom = m_hWnd;
        nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
        nm.hdr.code = HDN_BEGINDRAG;
        nm.iItem = nItem;
        nm.pitem = &hdi;
        // A nonzero reply from the parent refuses the drag before any window is shown.
        if (pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm) != 0)
            return;
    }
    HideItemTip();
    m_bDragging = true;
    RECT rcItem;
    GetItemRect(nItem, &rcItem);
    m_wndDragPicture.Activate(rcItem, this, 0x3EFE05F);
    ::SetCursor(m_hCursorDrag);
    // A local copy, because the loop dispatches messages that can destroy the window and the
    // object with it; the handle can still be tested then.
    HWND hWnd = m_hWnd;
    POINT ptStart = {xStart, yStart};
    // The position starts at -2, which no real result equals, so the first move sets marker and
    // cursor even if it finds no target, which is -1.
    int nTarget = -1, nTargetPos = -2;
    POINT ptLast = ptStart;
    for (;;) {
        if (!::IsWindow(hWnd))
            break;
        MSG msg;
        // The message is left in the queue, so one that ends the drag without being removed is
        // still handled normally by the caller's message loop.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            ::WaitMessage();
            continue;
        }
        bool bStop = false, bRemove = false;
        switch (msg.message) {
            case WM_SYSCOLORCHANGE:
            case WM_SETTINGCHANGE:
            case WM_ACTIVATEAPP:
            case WM_CANCELMODE:
            case WM_CONTEXTMENU:
            case WM_NCLBUTTONDOWN:
            case WM_NCLBUTTONUP:
            case WM_NCLBUTTONDBLCLK:
            case WM_NCRBUTTONDOWN:
            case WM_NCRBUTTONUP:
            case WM_NCRBUTTONDBLCLK:
            case WM_NCMBUTTONDOWN:
            case WM_NCMBUTTONUP:
            case WM_NCMBUTTONDBLCLK:
            case WM_NCXBUTTONDOWN:
            case WM_NCXBUTTONUP:
            case WM_NCXBUTTONDBLCLK:
            case WM_SYSCOMMAND:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
            case WM_MBUTTONDBLCLK: bStop = true; break;
            case WM_KILLFOCUS: bStop = msg.hwnd == hWnd; break;
            // From a menu (code 0) or an accelerator (code 1); a control's notification names its window.
            case WM_COMMAND: bStop = msg.lParam == 0 && (HIWORD(msg.wParam) == 0 || HIWORD(msg.wParam) == 1); break;
            case WM_CAPTURECHANGED: bStop = (HWND)msg.lParam != hWnd; break;
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_MBUTTONUP: bStop = bRemove = true; break;
            case WM_MOUSEWHEEL:
                if (msg.hwnd == hWnd) {
                    ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
                    continue;
                }
                bStop = true;
                break;
            case WM_MOUSEMOVE:
                if (msg.hwnd != hWnd) {
                    bStop = true;
                    break;
                }
                {
                    ::PeekMessage(&msg, msg.hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
                    POINT pt = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                    POINT ptScreen = pt;
                    ClientToScreen(&ptScreen);
                    // Mouse messages without actual movement are dropped. The comparison is in
                    // screen coordinates and begins with the press point.
                    if (ptScreen.x == ptLast.x && ptScreen.y == ptLast.y)
                        continue;
                    ptLast = ptScreen;
                    nTarget = DropTargetFromPoint(pt.x, pt.y);
                    int nPos = nTarget < 0 ? -1 : (nTarget == nCount ? nCount : OrderOfItem(nTarget));
                    // Marker and cursor change only when the target position does, while the
                    // picture below follows each movement.
                    if (nPos != nTargetPos) {
                        nTargetPos = nPos;
                        RECT rcMarker = {};
                        bool bMarker = false;
                        if (nTarget >= 0 && nTarget < nCount)
                            bMarker = GetItemRect(nTarget, &rcMarker) != FALSE, rcMarker.right = rcMarker.left;
                        else if (nTarget == nCount) {
                            int nLast = ItemAtOrder(nCount - 1);
                            bMarker = nLast >= 0 && GetItemRect(nLast, &rcMarker);
                            rcMarker.left = rcMarker.right;
                        }
                        if (!bMarker) {
                            m_wndDropMarker.Deactivate();
                            nTarget = -1;
                            ::SetCursor(m_hCursorNoDrop != NULL ? m_hCursorNoDrop : ::LoadCursor(NULL, IDC_NO));
                        } else {
                            m_wndDropMarker.Activate(rcMarker, this, 0x3EFF11F);
                            if (m_wndDropMarker.m_hWnd != NULL && m_wndDragPicture.m_hWnd != NULL)
                                m_wndDropMarker.SetWindowPos(&m_wndDragPicture, 0, 0, 0, 0,
                                                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                            ::SetCursor(m_hCursorDrag);
                        }
                    }
                    if (m_wndDragPicture.m_hWnd != NULL) {
                        POINT ptItem = {rcItem.left, rcItem.top};
                        ClientToScreen(&ptItem);
                        int dx = ptScreen.x - ptStart.x, dy = ptScreen.y - ptStart.y;
                        // Moves the picture by the distance the mouse has gone, less the offset of
                        // the content inside its window. With the item at screen x 300, the press
                        // at 320, the mouse at 350 and a content offset of 5, the window goes to
                        // 300 + 30 - 5 = 325.
                        m_wndDragPicture.SetWindowPos(NULL, ptItem.x + dx - (m_wndDragPicture.GetContentRect().left),
                                                      ptItem.y + dy - (m_wndDragPicture.GetContentRect().top), 0, 0,
                                                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                        m_wndDragPicture.UpdateWindow();
                    }
                    continue;
                }
            default:
                // A keyboard message ends the loop and is taken from the queue, so that the
                // focused control does not act on it too.
                if (msg.message >= WM_KEYFIRST && msg.message <= WM_SYSDEADCHAR)
                    bStop = bRemove = true;
                break;
        }
        if (bStop) {
            if (bRemove)
                ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
            break;
        }
        // WM_QUIT was taken by this inner loop, so it is posted again; otherwise the application's
        // own loop would never see it and would keep running.
        if (!::GetMessage(&msg, NULL, 0, 0)) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    // A header destroyed during the drag, and perhaps deleted with its window, has
    // closed the drag windows itself (WM_DESTROY): nothing of it is touched here.
    if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
        return;
    m_wndDropMarker.Deactivate();
    m_wndDragPicture.Deactivate();
    m_bDragging = false;
    // Comes after the picture is closed, since this clears the pressed item that the picture
    // draws, and releases the capture held since the button went down.
    CancelTracking();
    UpdateCursor();
    if (nTarget >= 0)
        MoveItemBefore(nItem, nTarget);
    // The order has already been changed at this point, so a parent handling HDN_ENDDRAG reads the
    // new one. It is sent even if nothing was moved.
    if (bNotify && pParent != NULL)
        SendHeaderNotify(HDN_ENDDRAG, nItem);
    Invalidate();
    UpdateWindow();
}

// Records what was pressed, where, and how wide it was. OnMouseMoveImpl later turns this into a
// resize or a drag, and OnLButtonUpImpl into a click.
void CExtHeaderCtrl::OnLButtonDownImpl(CPoint point)
{
    m_ptPressed.x = m_ptPressed.y = -32767;
    m_nWidthAtPress = -32767;
    CWnd* pTop = GetTopLevelParent();
    // The window is activated before the hit test and cursor work, as UpdateCursor looks at the
    // active window to decide on divider cursors.
    if (pTop != NULL && ::GetActiveWindow() != pTop->m_hWnd)
        pTop->SetActiveWindow();
    UpdateCursor();
    bool bOnButton = false, bOnDivider = false;
    int nItem = HitTest(point, &bOnButton, &bOnDivider, true);
    if (nItem < 0)
        return;
    m_nPressedItem = nItem;
    m_nPressedOrder = OrderOfItem(nItem);
    m_nTrackFlags = (BYTE)((m_nTrackFlags & ~(TRACK_ON_BUTTON | TRACK_ON_DIVIDER)) | (bOnButton ? TRACK_ON_BUTTON : 0)
                           | (bOnDivider ? TRACK_ON_DIVIDER : 0));
    POINT ptScreen = point;
    ClientToScreen(&ptScreen);
    // Kept in screen coordinates, which is what the resize and drag distances are computed in.
    m_ptPressed = ptScreen;
    m_nWidthAtPress = GetItemWidth(nItem);
    Invalidate();
    // Capture brings moves and the release here even if the pointer leaves the header, which its
    // small height makes likely.
    if (::GetCapture() != m_hWnd)
        SetCapture();
    HideItemTip();
    if (bOnDivider)
        SendHeaderNotify(HDN_BEGINTRACKA, nItem);
}

// Handles three cases in turn: resizing the pressed column, starting a drag, and otherwise
// updating the hover state with its tip.
void CExtHeaderCtrl::OnMouseMoveImpl(UINT nFlags, CPoint point)
{
    POINT ptScreen = point;
    ClientToScreen(&ptScreen);
    if (m_nPressedItem >= 0) {
        HideItemTip();
        if (IsItemResizing()) {
            // Computed from the values at the press rather than step by step, so rounding or
            // limits don't accumulate. A width of 80, pressed at x 500 and now at 530, gives 110;
            // moving back to 500 gives 80 again.
            SetItemWidth(m_nPressedItem, m_nWidthAtPress + ptScreen.x - m_ptPressed.x, true);
            UpdateCursor(ptScreen.x, ptScreen.y);
            // Tested again because setting the width notifies the parent and repaints, during
            // which tracking may have been cancelled and the pressed item cleared.
            if (IsItemResizing()) {
                SendHeaderNotify(HDN_TRACKA, m_nPressedItem);
                SendHeaderNotify(HDN_ITEMCHANGEDA, m_nPressedItem);
                CWnd* pParent = GetParent();
                if (pParent != NULL && pParent->IsWindowVisible())
                    pParent->Invalidate();
            }
            return;
        }
        // A press on the button never becomes a drag, and the pointer must travel the drag
        // threshold in one direction first, so that a slightly shaky click remains a click.
        if ((m_nTrackFlags & TRACK_ON_BUTTON) == 0 && IsDragEnabled(m_nPressedItem)) {
            CSize szThreshold = GetDragThreshold();
            if (abs(ptScreen.x - m_ptPressed.x) >= szThreshold.cx
                || abs(ptScreen.y - m_ptPressed.y) >= szThreshold.cy) {
                DoDragItem(m_nPressedItem, m_ptPressed.x, m_ptPressed.y, true);
                return;
            }
        }
    }
    int nItem = -1;
    bool bOnButton = false, bOnDivider = false;
    if (CExtPopupMenuWnd::IsWindowsShareVisibleAncestor(m_hWnd, ::GetActiveWindow(), true, true, true)
        && ::WindowFromPoint(ptScreen) == m_hWnd)
        nItem = HitTest(point, &bOnButton, &bOnDivider, true);
    const bool bWasOnButton = (m_nTrackFlags & TRACK_ON_BUTTON) != 0;
    const bool bWasOnDivider = (m_nTrackFlags & TRACK_ON_DIVIDER) != 0;
    // Leaves early when nothing visible has changed, which avoids repainting and resetting the tip
    // on every move. With the left button down, a change of the divider state alone does not
    // count.
    if (nItem == m_nHoverItem && bOnButton == bWasOnButton
        && (bOnDivider == bWasOnDivider || (nFlags & MK_LBUTTON) != 0))
        return;
    m_nHoverItem = nItem;
    m_nHoverOrder = nItem >= 0 ? OrderOfItem(nItem) : -1;
    m_nTrackFlags = (BYTE)((m_nTrackFlags & ~(TRACK_ON_BUTTON | TRACK_ON_DIVIDER)) | (bOnButton ? TRACK_ON_BUTTON : 0)
                           | (bOnDivider ? TRACK_ON_DIVIDER : 0));
    if (nItem >= 0 && bOnDivider)
        SendHeaderNotify(HDN_BEGINTRACKA, nItem);
    if (m_nPressedItem < 0) {
        if (nItem >= 0) {
            // Capture is taken for hovering too. The header thus receives the first move outside
            // its area, at which the highlight is removed and capture is released below.
            if (::GetCapture() != m_hWnd)
                SetCapture();
            CExtPopupMenuTipWnd* pTip = GetTipWnd();
            if (m_bShowTipsOverHeader && pTip != NULL && !CExtPopupMenuWnd::IsMenuTracking()) {
                RECT rcItem;
                GetItemRect(nItem, &rcItem);
                RECT rcContent, rcIcon, rcText, rcArrow, rcButton, rcButtonIcon;
                CalcItemLayout(nItem, rcItem, rcContent, rcIcon, rcText, rcArrow, rcButton, rcButtonIcon, NULL, NULL);
                EXTENDED_ITEM_DATA& eii = GetItemExtendedData(nItem);
                RECT rcTip = rcItem;
                // The tip is aligned with the part under the pointer, button or content, and takes
                // the text of that part.
                rcTip.left = bOnButton ? rcButton.left : rcContent.left;
                rcTip.right = bOnButton ? rcButton.right : rcContent.right;
                ClientToScreen(&rcTip);
                ShowItemTip(pTip, rcTip, bOnButton ? (LPCTSTR)eii.m_strTipTextButton : (LPCTSTR)eii.m_strTipTextItem);
            }
        } else if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    Invalidate();
    UpdateCursor(ptScreen.x, ptScreen.y);
}

// Counts as a click if the button is released over the pressed item and no resize is running; any
// other release just ends tracking. Without a recorded press the message is ignored.
void CExtHeaderCtrl::OnLButtonUpImpl(CPoint point)
{
    if (m_nPressedItem < 0)
        return;
    POINT ptScreen = point;
    ClientToScreen(&ptScreen);
    int nItem = -1;
    bool bOnButton = false, bOnDivider = false;
    // With capture the release arrives even if the pointer is over another window, so the window
    // under it is checked before hit testing.
    if (::WindowFromPoint(ptScreen) == m_hWnd)
        nItem = HitTest(point, &bOnButton, &bOnDivider, true);
    const int nPressed = m_nPressedItem;
    if (nItem == nPressed && !IsItemResizing()) {
        // Read before CancelTracking, which clears the flag. Mouse moves keep the flag current, so
        // a press on the button that slides onto the item's text before release is reported as an
        // item click.
        const bool bButton = (m_nTrackFlags & TRACK_ON_BUTTON) != 0;
        // Tracking ends and capture is released before the parent hears of the click, because its
        // handler may open a menu or change the items.
        CancelTracking();
        if (bButton)
            NotifyButtonClick(nItem);
        else
            NotifyItemClick(nItem, 0);
        return;
    }
    CancelTracking();
}

// Mouse button and move messages are answered here without reaching the base class, so the native
// control's own tracking and dragging never start alongside this one.
LRESULT CExtHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Registered messages get their number at run time and can't be case labels, so this one is
    // compared ahead of the switch. The reply of 1 tells the drag picture's window that its
    // content was drawn.
    if (message == CExtContentExpandWnd::g_nMsgPaintItemContent) {
        CExtContentExpandWnd::PAINT_ITEM_CONTENT_DATA* p = (CExtContentExpandWnd::PAINT_ITEM_CONTENT_DATA*)wParam;
        return (p != NULL && p->m_pDC != NULL && PaintDraggedItem(*p->m_pDC, p->m_rcItem)) ? 1 : 0;
    }
    switch (message) {
        case HDM_INSERTITEMA: {
            // Brought to the item count first: an index past the entries would leave empty slots.
            SyncExtendedData();
            // Limits the requested index to the end of the array: an insert at 5 with 3 entries
            // goes to 3.
            int nAt = max(0, min((int)wParam, (int)m_arrExtendedData.GetSize()));
            m_arrExtendedData.InsertAt(nAt, new EXTENDED_ITEM_DATA);
            // Hover and pressed indexes recorded before the insert could name a different item
            // afterwards.
            CancelTracking();
            LRESULT lResult = CHeaderCtrl::WindowProc(message, wParam, lParam);
            // The control refused the item, so the entry added for it is taken out again and array
            // and items stay in step.
            if (lResult < 0) {
                delete m_arrExtendedData[nAt];
                m_arrExtendedData.RemoveAt(nAt);
            }
            return lResult;
        }
        case HDM_HITTEST: return OnHitTestMessage((HDHITTESTINFO*)lParam);
        case WM_PAINT: {
            // CPaintDC validates the update region, without which WM_PAINT would keep coming back.
            CPaintDC dcPaint(this);
            RECT rc;
            GetClientRect(&rc);
            CExtMemoryDC dc(&dcPaint, &rc);
            PaintAll(dc, rc);
            return 0;
        }
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            CDC* pDC = CDC::FromHandle((HDC)wParam);
            RECT rc;
            GetClientRect(&rc);
            CExtMemoryDC dc(pDC, &rc);
            PaintAll(dc, rc);
            return 1;
        }
        // PaintAll fills the whole client area itself, so erasing beforehand would just cause
        // flicker.
        case WM_ERASEBKGND: return TRUE;
        case WM_WINDOWPOSCHANGING: {
            LRESULT lResult = CHeaderCtrl::WindowProc(message, wParam, lParam);
            Invalidate();
            return lResult;
        }
        case WM_SETCURSOR: return UpdateCursor() ? TRUE : CHeaderCtrl::WindowProc(message, wParam, lParam);
        case WM_MOUSEMOVE: OnMouseMoveImpl((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
        case WM_LBUTTONDOWN: OnLButtonDownImpl(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
        case WM_LBUTTONUP: OnLButtonUpImpl(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
        case WM_LBUTTONDBLCLK: {
            bool bOnDivider = false;
            // Hidden columns are included, so a double click on the divider of a zero-width column
            // names that column. Double clicks elsewhere on the header are swallowed.
            int nItem = HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), NULL, &bOnDivider, true);
            if (nItem >= 0 && bOnDivider)
                NotifyDividerDblClick(nItem);
            return 0;
        }
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            int nItem = HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), NULL, NULL, false);
            if (nItem >= 0) {
                // A right or middle press ends a left press or resize in progress before the
                // parent is notified, as its handler may show a menu.
                CancelTracking();
                NotifyItemClick(nItem, message == WM_RBUTTONDOWN ? 1 : 2);
            }
            return 0;
        }
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK: return 0;
        case WM_CANCELMODE:
        // Losing capture to another window ends the tracking; when CancelTracking released it
        // itself, the nested call returns at once.
        case WM_CAPTURECHANGED: CancelTracking(); return CHeaderCtrl::WindowProc(message, wParam, lParam);
        case WM_DESTROY:
            // The drag windows close with the header, whose drag loop then ends.
            m_wndDropMarker.Deactivate();
            m_wndDragPicture.Deactivate();
            m_bDragging = false;
            break;
        default: break;
    }
    return CHeaderCtrl::WindowProc(message, wParam, lParam);
}
