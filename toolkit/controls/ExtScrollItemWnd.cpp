// Scrolling window with an item model.
#include "toolkit/controls/ExtScrollItemWnd.h"

#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/core/ExtPlacement.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <algorithm>
#include <climits>

namespace {

// A negative content size stands for an open one.
int ContentExtent(int n)
{
    // INT_MAX lets an open content go through the same comparisons as a counted one. A size of -1
    // becomes INT_MAX, while 0 stays 0 and still means empty.
    return n < 0 ? INT_MAX : n;
}

} // namespace

IMPLEMENT_DYNCREATE(CExtScrollItemWnd, CExtScrollWnd)

int CExtScrollItemWnd::g_nPixelLineStep = 3;
// Registration, PreCreateWindow and CreateItemWindow all use this one name, so a dialog template
// that names the class gets the same window class.
LPCTSTR const CExtScrollItemWnd::g_lpszClassName = _T("Lumbra-ScrollItemWindow");

// By default the item style is read from the window being attached. CreateItemWindow adds
// ESICF_CREATED, which takes precedence over that in PreSubclassWindow.
CExtScrollItemWnd::CExtScrollItemWnd() : m_nCreateFlags(ESICF_STYLE_FROM_WINDOW), m_dwItemStyle(0), m_dwItemStyleEx(0)
{}

CExtScrollItemWnd::~CExtScrollItemWnd()
{}

bool CExtScrollItemWnd::RegisterItemWndClass()
{
    // The redraw bits invalidate the whole window on a size change, and CS_DBLCLKS is required for
    // double-click messages to arrive at all.
    return RegisterToolkitWndClass(g_lpszClassName, CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

int CExtScrollItemWnd::GetScrollMode(bool bHorz) const
{
    DWORD dw = GetItemStyle();
    // Each mode is a two-bit number, not a set of flags. Style 0x0009 gives 1 (pixels)
    // horizontally and 0x0008 >> 2 = 2 (whole items) vertically.
    return bHorz ? (int)(dw & ESIS_H_MASK) : (int)((dw & ESIS_V_MASK) >> 2);
}

DWORD CExtScrollItemWnd::GetItemStyle() const
{
    return m_dwItemStyle;
}

// Shared by both style words. It returns the word as it was before the change, so a caller can
// restore it later.
DWORD CExtScrollItemWnd::ModifyStyleWord(DWORD& dwStyle, DWORD dwRemove, DWORD dwAdd, bool bUpdate)
{
    DWORD dwOld = dwStyle;
    // With nothing to remove or add, the bars are not recalculated and nothing is repainted.
    if (dwRemove == 0 && dwAdd == 0)
        return dwOld;
    // Added bits win over removed ones. To change a mode, remove its whole mask: 0x0005 with
    // 0x000C removed and 0x0008 added gives 0x0009. Adding 0x0008 without the removal gives
    // 0x000D, which turns vertical pixels into virtual.
    dwStyle = dwAdd | (dwOld & ~dwRemove);
    // Before the window exists only the word changes; InitialUpdate then builds the bars from it.
    if (bUpdate && m_hWnd != NULL && ::IsWindow(m_hWnd)) {
        UpdateBars();
        RepaintAfterScroll();
    }
    return dwOld;
}

DWORD CExtScrollItemWnd::ModifyItemStyle(DWORD dwRemove, DWORD dwAdd, bool bUpdate)
{
    return ModifyStyleWord(m_dwItemStyle, dwRemove, dwAdd, bUpdate);
}

DWORD CExtScrollItemWnd::GetItemStyleEx() const
{
    return m_dwItemStyleEx;
}

DWORD CExtScrollItemWnd::ModifyItemStyleEx(DWORD dwRemove, DWORD dwAdd, bool bUpdate)
{
    return ModifyStyleWord(m_dwItemStyleEx, dwRemove, dwAdd, bUpdate);
}

// Fails in two ways: a refused registration or creation returns false, while a failing
// InitialUpdate, which runs when the window already exists, throws a resource exception.
bool CExtScrollItemWnd::CreateItemWindow(CWnd* pParentWnd, const RECT& rc, UINT nID, DWORD dwItemStyle,
                                         DWORD dwWindowStyle)
{
    if (!RegisterItemWndClass())
        return false;
    // Must be set before CreateEx, because MFC calls PreSubclassWindow during creation. Without
    // the flag that method would overwrite the item style with the low word of the window style
    // and run the initial update too early.
    m_nCreateFlags |= ESICF_CREATED;
    // Stored before the window is created so that messages handled during creation already see the
    // right scroll modes.
    m_dwItemStyle = dwItemStyle;
    if (!CWnd::CreateEx(0, g_lpszClassName, _T(""), dwWindowStyle, rc, pParentWnd, nID))
        return false;
    if (!InitialUpdate())
        AfxThrowResourceException();
    return true;
}

bool CExtScrollItemWnd::InitialUpdate()
{
    UpdateBars();
    RepaintAfterScroll();
    return true;
}

BOOL CExtScrollItemWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Registering here as well covers windows that are created without going through
    // CreateItemWindow.
    if (!RegisterItemWndClass())
        return FALSE;
    if (!CExtScrollWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // Set after the base class call so that this class name is the one that stays in the
    // structure.
    cs.lpszClass = g_lpszClassName;
    return TRUE;
}

void CExtScrollItemWnd::PreSubclassWindow()
{
    CExtScrollWnd::PreSubclassWindow();
    // CreateItemWindow has already stored the style and runs InitialUpdate itself once CreateEx
    // has returned.
    if ((m_nCreateFlags & ESICF_CREATED) != 0)
        return;
    if ((m_nCreateFlags & ESICF_STYLE_FROM_WINDOW) != 0) {
        DWORD dwStyle = GetStyle();
        // The low 16 bits of a window style are free for the class to define, so a dialog template
        // can carry the item style there. Window style 0x50000009 gives item style 0x0009, and the
        // window keeps 0x50000000.
        m_dwItemStyle = dwStyle & 0xFFFF;
        ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)(dwStyle & ~0xFFFFu));
    }
    if (!InitialUpdate())
        AfxThrowResourceException();
}

CSize CExtScrollItemWnd::GetItemSize()
{
    // A size of 0 means that no item size is known: GetItemsPerPage then reports 0 and PaintItems
    // draws nothing. A subclass that uses an item mode has to override this.
    return CSize(0, 0);
}

CSize CExtScrollItemWnd::GetItemsPerPage()
{
    CRect rc(0, 0, 0, 0);
    GetContentRect(&rc);
    CSize sizeItem = GetItemSize();
    CSize size(0, 0);
    // Only whole items count, but at least one, so paging still moves in a window smaller than an
    // item. A content height of 250 with items of 40 gives 6, and a height of 30 gives 1. The zero
    // test also guards the division.
    if (sizeItem.cx != 0)
        size.cx = std::max(1L, (LONG)(rc.Width() / sizeItem.cx));
    if (sizeItem.cy != 0)
        size.cy = std::max(1L, (LONG)(rc.Height() / sizeItem.cy));
    return size;
}

bool CExtScrollItemWnd::IsAtBeginning(bool bHorz)
{
    // A direction that is not virtual reports both ends. In virtual mode a subclass has to tell
    // where it stands, as UpdateBars places the thumb from IsAtBeginning and IsAtEnd and disables
    // the bar when both are true.
    return GetScrollMode(bHorz) != ESIM_VIRTUAL;
}

bool CExtScrollItemWnd::IsAtEnd(bool bHorz)
{
    return GetScrollMode(bHorz) != ESIM_VIRTUAL;
}

CPoint CExtScrollItemWnd::GetPaintOffset()
{
    // Added to the finished range in GetVisibleItemRange, so it shifts item indexes there, not
    // pixels.
    return CPoint(0, 0);
}

// Works out first and last index for each direction on its own. Both ends are inclusive, so the
// range usually covers one item more than a full page, which is the partly visible last one.
CRect CExtScrollItemWnd::GetVisibleItemRange()
{
    CSize sizeTotal = GetContentSize();
    CSize sizePerPage = GetItemsPerPage();
    CPoint ptPos = GetScrollOffset();
    int arrStart[2], arrEnd[2];
    for (int nDir = 0; nDir < 2; ++nDir) {
        const bool bHorz = nDir == 0;
        const int nMode = GetScrollMode(bHorz);
        const int nTotal = ContentExtent(bHorz ? sizeTotal.cx : sizeTotal.cy);
        const int nPerPage = bHorz ? sizePerPage.cx : sizePerPage.cy;
        // Virtual content has no absolute position, so its indexes count from the first item
        // shown.
        int nStart = nMode == ESIM_VIRTUAL ? 0 : (bHorz ? ptPos.x : ptPos.y);
        // With 100 items, 6 per page and position 10 the range is 10 to 16. At position 94 the sum
        // is 100 and the cap below makes it 99. The sum is 64-bit because start plus page may
        // exceed an int.
        long long nEnd = (long long)nStart + std::min(nTotal, nPerPage);
        if (nMode == ESIM_PIXELS || nMode == ESIM_ITEMS)
            nEnd = std::min<long long>(nEnd, (long long)nTotal - 1);
        // Empty content would end at -1. Raising the end to the start means the range never looks
        // empty, so callers must test the content size themselves, as PaintItems does. It also
        // gives a direction without scrolling and with size 0 a single index, which is how a plain
        // list gets its one column.
        if (nEnd < nStart)
            nEnd = nStart;
        arrStart[nDir] = nStart;
        arrEnd[nDir] = ClampInt(nEnd, INT_MIN, INT_MAX);
    }
    CRect rc(arrStart[0], arrStart[1], arrEnd[0], arrEnd[1]);
    rc.OffsetRect(GetPaintOffset());
    return rc;
}

// An extent of 0 makes the paint loops pass over the item together with its spaces, so with this
// default no column is drawn. The space pointers are optional, and an override has to accept NULL
// for them.
int CExtScrollItemWnd::GetHorzItemExtent(int, int* pSpaceBefore, int* pSpaceAfter)
{
    if (pSpaceBefore != NULL)
        *pSpaceBefore = 0;
    if (pSpaceAfter != NULL)
        *pSpaceAfter = 0;
    return 0;
}

// Same contract as GetHorzItemExtent, for the height of a row.
int CExtScrollItemWnd::GetVertItemExtent(int, int* pSpaceBefore, int* pSpaceAfter)
{
    if (pSpaceBefore != NULL)
        *pSpaceBefore = 0;
    if (pSpaceAfter != NULL)
        *pSpaceAfter = 0;
    return 0;
}

bool CExtScrollItemWnd::SkipColumn(int, const RECT&)
{
    return false;
}

// A skipped row still leaves its gap, since PaintItems advances past it before calling PaintRow.
// To close the gap, GetVertItemExtent has to return 0 for the row.
bool CExtScrollItemWnd::SkipRow(int, const RECT&)
{
    return false;
}

// PaintRow and PaintColumn ignore the return value. An override ends the whole paint pass only by
// setting bStop.
bool CExtScrollItemWnd::PaintItem(CDC&, int, int, const RECT&, const RECT&, const RECT&, bool&, bool)
{
    return false;
}

void CExtScrollItemWnd::PaintRow(CDC& dc, int nRow, const RECT& rcRow, const RECT& rcVisibleRange, bool& bStop,
                                 bool bFocus)
{
    // The RectVisible test spares the column loop for rows outside the area being repainted.
    if (SkipRow(nRow, rcVisibleRange) || ::IsRectEmpty(&rcRow) || !dc.RectVisible(&rcRow))
        return;
    CRect rcContent;
    GetContentRect(&rcContent);
    int x = rcRow.left;
    // The range of virtual content may run very far, so the right edge of the content ends the
    // loop as well.
    for (int nCol = rcVisibleRange.left; nCol <= rcVisibleRange.right && x < rcContent.right; ++nCol) {
        int nBefore = 0, nAfter = 0;
        int nExtent = GetHorzItemExtent(nCol, &nBefore, &nAfter);
        if (nExtent != 0) {
            // The cell includes the spaces around the item. From x = 100 with spaces 2 and 3 and
            // an extent of 50, the cell is 100 to 155, the item 102 to 152, and the next cell
            // starts at 155. The row's own spaces were already taken off by PaintItems, so cell
            // and item have the same height.
            CRect rcCell(x, rcRow.top, x + nBefore + nExtent + nAfter, rcRow.bottom);
            CRect rcItem(x + nBefore, rcRow.top, x + nBefore + nExtent, rcRow.bottom);
            x = rcCell.right;
            CRect rcTest;
            if (rcTest.IntersectRect(&rcItem, &rcContent)) {
                PaintItem(dc, nCol, nRow, rcItem, rcCell, rcVisibleRange, bStop, bFocus);
                // bStop is the caller's variable, so setting it ends the row loop in PaintItems
                // too.
                if (bStop)
                    return;
            }
        }
        // Leaves before the increment, which would overflow. With a range that ends at INT_MAX the
        // loop condition alone could not end the loop.
        if (nCol == INT_MAX)
            break;
    }
}

// Mirror of PaintRow: the column's width is fixed by the caller and the rows are stacked
// downwards, so here the cell is taller than the item but not wider.
void CExtScrollItemWnd::PaintColumn(CDC& dc, int nColumn, const RECT& rcColumn, const RECT& rcVisibleRange, bool& bStop,
                                    bool bFocus)
{
    if (SkipColumn(nColumn, rcVisibleRange) || ::IsRectEmpty(&rcColumn) || !dc.RectVisible(&rcColumn))
        return;
    CRect rcContent;
    GetContentRect(&rcContent);
    int y = rcColumn.top;
    for (int nRow = rcVisibleRange.top; nRow <= rcVisibleRange.bottom && y < rcContent.bottom; ++nRow) {
        int nBefore = 0, nAfter = 0;
        int nExtent = GetVertItemExtent(nRow, &nBefore, &nAfter);
        if (nExtent != 0) {
            CRect rcCell(rcColumn.left, y, rcColumn.right, y + nBefore + nExtent + nAfter);
            CRect rcItem(rcColumn.left, y + nBefore, rcColumn.right, y + nBefore + nExtent);
            y = rcCell.bottom;
            CRect rcTest;
            if (rcTest.IntersectRect(&rcItem, &rcContent)) {
                PaintItem(dc, nColumn, nRow, rcItem, rcCell, rcVisibleRange, bStop, bFocus);
                if (bStop)
                    return;
            }
        }
        if (nRow == INT_MAX)
            break;
    }
}

void CExtScrollItemWnd::PaintBackground(CDC& dc, bool)
{
    CRect rcClient, rcContent;
    GetClientRect(&rcClient);
    GetContentRect(&rcContent);
    int nSaved = dc.SaveDC();
    // The surround is filled with the content cut out, so no pixel is painted twice and the
    // content does not flicker.
    dc.ExcludeClipRect(&rcContent);
    dc.FillSolidRect(&rcClient, GetItemColor(COLOR_BTNFACE));
    // The clip has to be restored first, or the content fill below would be clipped away.
    dc.RestoreDC(nSaved);
    dc.FillSolidRect(&rcContent, GetItemColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
}

void CExtScrollItemWnd::PaintItems(CDC& dc, bool bFocus)
{
    const int nModeH = GetScrollMode(true), nModeV = GetScrollMode(false);
    const bool bItemsH = nModeH == ESIM_ITEMS || nModeH == ESIM_VIRTUAL;
    const bool bItemsV = nModeV == ESIM_ITEMS || nModeV == ESIM_VIRTUAL;
    // Without an item direction there is nothing to draw here; a subclass that scrolls by pixels
    // draws its own content.
    if (!bItemsH && !bItemsV)
        return;
    CSize sizeTotal = GetContentSize();
    // Needed because GetVisibleItemRange reports at least one index even for empty content.
    if ((bItemsH && ContentExtent(sizeTotal.cx) <= 0) || (bItemsV && ContentExtent(sizeTotal.cy) <= 0))
        return;
    CRect rcRange = GetVisibleItemRange();
    // The default range is not inverted, so this test matters for overrides of
    // GetVisibleItemRange.
    if (rcRange.right < rcRange.left || rcRange.bottom < rcRange.top)
        return;
    CSize sizeItem = GetItemSize();
    if ((bItemsH && sizeItem.cx <= 0) || (bItemsV && sizeItem.cy <= 0))
        return;
    bool bByColumns = (GetItemStyle() & ESIS_PAINT_BY_COLUMNS) != 0;
    // The style bit decides only when both directions count items. With items in one direction,
    // the outer loop has to run along that one: rows for vertical items, columns for horizontal
    // ones.
    if (!bItemsV)
        bByColumns = true;
    if (!bItemsH)
        bByColumns = false;

    CRect rcContent;
    GetContentRect(&rcContent);
    int nSaved = dc.SaveDC();
    // Partly visible items at the edge are cut here, so an item may draw its full rectangle.
    dc.IntersectClipRect(&rcContent);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetItemColor(COLOR_BTNTEXT));
    HFONT hFont = GetDefaultFont();
    if (hFont != NULL)
        ::SelectObject(dc.GetSafeHdc(), hFont);
    // Shared by all rows or columns of this pass, so one item can end it.
    bool bStop = false;
    if (!bByColumns) {
        int y = rcContent.top;
        // The first visible index is placed at the top of the content, so the scroll position
        // enters through the range and not through y.
        for (int nRow = rcRange.top; nRow <= rcRange.bottom && y < rcContent.bottom && !bStop; ++nRow) {
            int nBefore = 0, nAfter = 0;
            int nExtent = GetVertItemExtent(nRow, &nBefore, &nAfter);
            if (nExtent != 0) {
                CRect rcRow(rcContent.left, y + nBefore, rcContent.right, y + nBefore + nExtent);
                // Advances before the row is painted, so a skipped or invisible row still takes up
                // its height.
                y += nBefore + nExtent + nAfter;
                PaintRow(dc, nRow, rcRow, rcRange, bStop, bFocus);
            }
            if (nRow == INT_MAX)
                break;
        }
    } else {
        int x = rcContent.left;
        for (int nCol = rcRange.left; nCol <= rcRange.right && x < rcContent.right && !bStop; ++nCol) {
            int nBefore = 0, nAfter = 0;
            int nExtent = GetHorzItemExtent(nCol, &nBefore, &nAfter);
            if (nExtent != 0) {
                CRect rcColumn(x + nBefore, rcContent.top, x + nBefore + nExtent, rcContent.bottom);
                x += nBefore + nExtent + nAfter;
                PaintColumn(dc, nCol, rcColumn, rcRange, bStop, bFocus);
            }
            if (nCol == INT_MAX)
                break;
        }
    }
    // Undoes the clip, background mode, text colour and font in one step.
    dc.RestoreDC(nSaved);
}

bool CExtScrollItemWnd::HasFocus()
{
    if (m_hWnd == NULL)
        return false;
    HWND hWndFocus = ::GetFocus();
    // Focus in a child window counts as well, so items keep their focused look while, for example,
    // an embedded editor is active.
    return hWndFocus != NULL && (hWndFocus == m_hWnd || ::IsChild(m_hWnd, hWndFocus));
}

void CExtScrollItemWnd::DrawItemFocusRect(CDC& dc, const RECT& rc)
{
    // DrawFocusRect combines its pattern with the pixels by XOR, and the pattern depends on the
    // colours of the DC. Fixed black on white makes it the same each time, so a second call with
    // the same rectangle removes it.
    COLORREF clrBk = dc.SetBkColor(RGB(255, 255, 255));
    COLORREF clrText = dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawFocusRect(&rc);
    dc.SetBkColor(clrBk);
    dc.SetTextColor(clrText);
}

COLORREF CExtScrollItemWnd::GetColorShadow()
{
    return GetItemColor(COLOR_BTNSHADOW);
}

COLORREF CExtScrollItemWnd::GetColorWindow()
{
    return GetItemColor(COLOR_WINDOW);
}

COLORREF CExtScrollItemWnd::GetItemColor(int nIndex)
{
    // System colours serve both when the style bit is off and when there is no paint manager.
    if ((GetItemStyleEx() & ESISEX_THEME_COLORS) != 0) {
        CExtPaintManager* pPM = GetBridgePaintManager();
        if (pPM != NULL)
            return pPM->GetColor(nIndex, this);
    }
    return ::GetSysColor(nIndex);
}

// Maps the kind to a font of the paint manager. Kinds not listed, 0 included, give the normal
// font, and without a paint manager the result is NULL.
HFONT CExtScrollItemWnd::GetItemFont(int nKind)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL)
        return NULL;
    int nFont;
    switch (nKind) {
        case 1: nFont = CExtPaintManager::FONT_BOLD; break;
        case 2: nFont = CExtPaintManager::FONT_CAPTION; break;
        case -1: nFont = CExtPaintManager::FONT_NORMAL_90; break;
        case -2: nFont = CExtPaintManager::FONT_NORMAL_270; break;
        case -3: nFont = CExtPaintManager::FONT_CAPTION_BOLD; break;
        default: nFont = CExtPaintManager::FONT_NORMAL; break;
    }
    // The theme's variant sits beside the plain one.
    if ((GetItemStyleEx() & ESISEX_THEME_COLORS) != 0 && pPM->GetFont(nFont + 1) != NULL)
        ++nFont;
    HFONT hFont = pPM->GetFont(nFont);
    // A missing font falls back to the normal one.
    return hFont != NULL ? hFont : pPM->GetNormalFont(this);
}

HFONT CExtScrollItemWnd::GetDefaultFont()
{
    // A font set on the window itself comes first, then the paint manager's normal font, then the
    // stock GUI font.
    HFONT hFont = m_hWnd != NULL ? (HFONT)SendMessage(WM_GETFONT) : NULL;
    if (hFont != NULL)
        return hFont;
    CExtPaintManager* pPM = GetBridgePaintManager();
    return pPM != NULL ? pPM->GetNormalFont(this) : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

bool CExtScrollItemWnd::OnVisibleRangeChanging(const VisibleRange_t&, const VisibleRange_t&)
{
    // Returning false leaves m_range unchanged and makes ScrollByOffset stop before it moves
    // anything.
    return true;
}

// Builds the new range, asks OnVisibleRangeChanging and stores the range only if that agrees. A
// false result means the change was refused.
bool CExtScrollItemWnd::UpdateVisibleRange(CPoint ptPos, CSize sizeLimit, CSize sizePage, DWORD dwEdgeFlags)
{
    VisibleRange_t rangeNew;
    rangeNew.m_nPosH = ptPos.x;
    rangeNew.m_nLimitH = sizeLimit.cx;
    rangeNew.m_nPageH = sizePage.cx;
    rangeNew.m_nPosV = ptPos.y;
    rangeNew.m_nLimitV = sizeLimit.cy;
    rangeNew.m_nPageV = sizePage.cy;
    rangeNew.m_dwFlags = dwEdgeFlags;
    // With a page of 6 and a limit of 94, position 10 reports a page of 7 and position 94 reports
    // 6. The INT_MAX test keeps the increment from overflowing.
    const int nModeV = GetScrollMode(false);
    // The partly visible last row counts while more rows follow.
    if ((nModeV == ESIM_ITEMS || nModeV == ESIM_VIRTUAL) && IsBarEnabled(false) && ptPos.y < sizeLimit.cy
        && rangeNew.m_nPageV < INT_MAX)
        ++rangeNew.m_nPageV;
    // A change of the edge flags alone is stored without asking the hook.
    if (rangeNew.SameNumbers(m_range)) {
        m_range.m_dwFlags = rangeNew.m_dwFlags;
        return true;
    }
    // During this call m_range still holds the old range.
    if (!OnVisibleRangeChanging(rangeNew, m_range))
        return false;
    m_range = rangeNew;
    return true;
}

void CExtScrollItemWnd::GetRangeParts(CPoint ptPos, CSize& sizeLimit, CSize& sizePage, DWORD& dwEdgeFlags)
{
    sizeLimit.cx = GetScrollLimit(SB_HORZ);
    sizeLimit.cy = GetScrollLimit(SB_VERT);
    sizePage = GetPageStep(1);
    dwEdgeFlags = 0;
    if (ptPos.x == 0)
        dwEdgeFlags |= ESVR_H_BEGIN;
    // The limit must be above 0, so a direction that cannot scroll is marked as being at its
    // beginning but not at its end.
    if (sizeLimit.cx > 0 && ptPos.x == sizeLimit.cx)
        dwEdgeFlags |= ESVR_H_END;
    if (ptPos.y == 0)
        dwEdgeFlags |= ESVR_V_BEGIN;
    if (sizeLimit.cy > 0 && ptPos.y == sizeLimit.cy)
        dwEdgeFlags |= ESVR_V_END;
}

// A negative coordinate leaves that direction where it is. Without bApply the bars stay put and
// only the recorded range follows; the result tells whether the range was accepted.
bool CExtScrollItemWnd::SetItemScrollPos(int x, int y, bool bApply)
{
    if (m_hWnd == NULL)
        return false;
    CPoint ptCur = GetScrollOffset();
    CPoint ptNew = ptCur;
    int arrReq[2] = {x, y};
    for (int nDir = 0; nDir < 2; ++nDir) {
        const bool bHorz = nDir == 0;
        const int nBar = bHorz ? SB_HORZ : SB_VERT;
        // A direction with a disabled bar keeps its current position when nothing is applied.
        if (!IsBarEnabled(bHorz) && !bApply)
            continue;
        int nCur = bHorz ? ptCur.x : ptCur.y;
        int v = arrReq[nDir] < 0 ? nCur : arrReq[nDir];
        // With a limit of 94, a request for 200 becomes 94.
        v = ClampInt(v, 0, GetScrollLimit(nBar));
        if (bApply && v != nCur)
            SetBarPos(nBar, v, false);
        (bHorz ? ptNew.x : ptNew.y) = v;
    }
    CSize sizeLimit, sizePage;
    DWORD dwFlags = 0;
    GetRangeParts(ptNew, sizeLimit, sizePage, dwFlags);
    bool bResult = UpdateVisibleRange(ptNew, sizeLimit, sizePage, dwFlags);
    if (bApply) {
        UpdateBars();
        RepaintAfterScroll();
    }
    return bResult;
}

CSize CExtScrollItemWnd::GetContentSize()
{
    // The size is counted in the unit of the mode, pixels or items. Outside virtual mode the
    // default is empty, so a subclass has to supply the real size.
    return CSize(GetScrollMode(true) == ESIM_VIRTUAL ? INT_MAX : 0, GetScrollMode(false) == ESIM_VIRTUAL ? INT_MAX : 0);
}

CSize CExtScrollItemWnd::GetPageStep(int)
{
    CSize size(0, 0);
    CRect rcContent(0, 0, 0, 0);
    GetContentRect(&rcContent);
    CSize sizePerPage = GetItemsPerPage();
    for (int nDir = 0; nDir < 2; ++nDir) {
        const bool bHorz = nDir == 0;
        LONG& v = bHorz ? size.cx : size.cy;
        switch (GetScrollMode(bHorz)) {
            // A page in pixel mode is the whole content area; in the item modes it is the number
            // of whole items.
            case ESIM_PIXELS: v = bHorz ? rcContent.Width() : rcContent.Height(); break;
            case ESIM_ITEMS:
            case ESIM_VIRTUAL: v = bHorz ? sizePerPage.cx : sizePerPage.cy; break;
            default: v = 0; break;
        }
    }
    return size;
}

CSize CExtScrollItemWnd::GetLineStep(int)
{
    CSize size(0, 0);
    for (int nDir = 0; nDir < 2; ++nDir) {
        const bool bHorz = nDir == 0;
        LONG& v = bHorz ? size.cx : size.cy;
        switch (GetScrollMode(bHorz)) {
            case ESIM_PIXELS: v = g_nPixelLineStep; break;
            case ESIM_ITEMS:
            case ESIM_VIRTUAL: v = 1; break;
            default: v = 0; break;
        }
    }
    return size;
}

bool CExtScrollItemWnd::HideWhenNotNeeded(bool bHorz)
{
    return (GetItemStyle() & (bHorz ? ESIS_H_KEEP_BAR : ESIS_V_KEEP_BAR)) == 0;
}

bool CExtScrollItemWnd::CanTrackThumb(bool bHorz)
{
    if ((GetItemStyle() & (bHorz ? ESIS_H_NO_THUMB_TRACK : ESIS_V_NO_THUMB_TRACK)) != 0)
        return false;
    // A virtual direction follows the dragged thumb only with a themed toolkit bar. The cast
    // yields NULL for a missing bar or one of another type.
    if (GetScrollMode(bHorz) != ESIM_VIRTUAL)
        return true;
    CExtScrollBar* pBar = dynamic_cast<CExtScrollBar*>(GetScrollBarCtrl(bHorz ? SB_HORZ : SB_VERT));
    return pBar != NULL && pBar->GetSafeHwnd() != NULL && pBar->IsThemed();
}

bool CExtScrollItemWnd::IsThemedBarTracking(int nBar)
{
    CExtScrollBar* pBar = dynamic_cast<CExtScrollBar*>(GetScrollBarCtrl(nBar));
    return pBar != NULL && pBar->GetSafeHwnd() != NULL && pBar->IsThemed()
           && pBar->GetCaptureWindow() == pBar->GetSafeHwnd();
}

CPoint CExtScrollItemWnd::GetScrollOffsetForPaint()
{
    // Items are laid out from the corner of the content area, starting with the first visible
    // index. A further offset would shift them twice.
    return CPoint(0, 0);
}

// Decides which bars are needed, how far each direction can scroll and where the position has to
// move. The two directions depend on each other, because a bar takes room from the other one, so
// the order of the steps below matters.
void CExtScrollItemWnd::GetBarState(CSize sizeClient, bool& bNeedH, bool& bNeedV, CSize& sizeRange, CPoint& ptMove,
                                    bool bInsideClient)
{
    const int nModeH = GetScrollMode(true), nModeV = GetScrollMode(false);
    CSize sizeBars = GetBarSizes();
    CSize sizeContent = GetContentSize();
    sizeContent.cx = ContentExtent(sizeContent.cx);
    sizeContent.cy = ContentExtent(sizeContent.cy);
    // Subtracted in 64 bits and clamped, since an open content counts as INT_MAX.
    sizeRange.cx = ClampInt((long long)sizeContent.cx - sizeClient.cx, INT_MIN, INT_MAX);
    sizeRange.cy = ClampInt((long long)sizeContent.cy - sizeClient.cy, INT_MIN, INT_MAX);
    ptMove = GetScrollOffset();
    CRect rcContent(0, 0, 0, 0);
    GetContentRect(&rcContent);
    CSize sizePage = GetPageStep(1);
    const bool bEnabledH = IsBarEnabled(true), bEnabledV = IsBarEnabled(false);

    // In pixel mode the thickness of the other bar, if enabled, is added back to the content
    // extent. With a width of 290 and a vertical bar of 17 the page is 307, so a content of 300
    // asks for no horizontal bar.
    auto pageOf = [&](bool bHorz) -> long long {
        long long nPage = bHorz ? sizePage.cx : sizePage.cy;
        if ((bHorz ? nModeH : nModeV) == ESIM_PIXELS) {
            long long nExtent = bHorz ? rcContent.Width() : rcContent.Height();
            if (bHorz ? bEnabledV : bEnabledH)
                nExtent += bHorz ? sizeBars.cx : sizeBars.cy;
            nPage = std::max(nPage, nExtent);
        }
        return nPage;
    };
    auto decide = [&](bool bHorz) -> bool {
        const int nMode = bHorz ? nModeH : nModeV;
        if (nMode == ESIM_NONE)
            return false;
        if ((bHorz ? sizeRange.cx : sizeRange.cy) <= 0)
            return false;
        // A content that fits into one page needs no bar.
        return (long long)(bHorz ? sizeContent.cx : sizeContent.cy) > pageOf(bHorz);
    };

    bNeedH = decide(true);
    // The horizontal bar takes height from the client area, so the vertical direction has that
    // much more to scroll. This must happen before the vertical decision.
    if (bNeedH && bInsideClient && nModeV == ESIM_PIXELS && bEnabledV)
        sizeRange.cy += sizeBars.cy;
    bNeedV = decide(false);
    if (bNeedV && bInsideClient && nModeH == ESIM_PIXELS && bEnabledH)
        sizeRange.cx += sizeBars.cx;
    // The horizontal direction was judged before the vertical bar took its width, so it gets a
    // second look with the enlarged range.
    if (bNeedV && !bNeedH && nModeH == ESIM_PIXELS && sizeRange.cx > 0 && decide(true)) {
        bNeedH = true;
        if (bInsideClient && nModeV == ESIM_PIXELS && bEnabledV)
            sizeRange.cy += sizeBars.cy;
    }
    for (int nDir = 0; nDir < 2; ++nDir) {
        const bool bHorz = nDir == 0;
        const int nMode = bHorz ? nModeH : nModeV;
        LONG& v = bHorz ? ptMove.x : ptMove.y;
        const bool bNeed = bHorz ? bNeedH : bNeedV;
        if (!bNeed) {
            // Without a bar there is no way to scroll back, so the position returns to the start.
            v = 0;
            continue;
        }
        // Items and virtual content keep their position.
        if (nMode != ESIM_PIXELS)
            continue;
        // Pulls the position back when the window has grown: a content of 800 in a client of 300
        // has a range of 500, so position 620 becomes 500.
        LONG nRange = bHorz ? sizeRange.cx : sizeRange.cy;
        if (nRange > 0 && v >= nRange)
            v = nRange;
    }
}

bool CExtScrollItemWnd::HandleScroll(UINT nCodes, UINT nPos, bool bDoScroll)
{
    if (m_hWnd == NULL)
        return false;
    CPoint ptCur = GetScrollOffset();
    long long arrTarget[2];
    for (int nDir = 0; nDir < 2; ++nDir) {
        const bool bHorz = nDir == 0;
        const int nBar = bHorz ? SB_HORZ : SB_VERT;
        // Both scroll codes travel in one value, horizontal in the low byte and vertical in the
        // next. 0x0301 means line right and page down.
        const UINT nCode = bHorz ? (nCodes & 0xFF) : ((nCodes >> 8) & 0xFF);
        const int nMode = GetScrollMode(bHorz);
        const int nCur = bHorz ? ptCur.x : ptCur.y;
        long long& v = arrTarget[nDir];
        if (nCode == SB_PAGEDOWN && (nMode == ESIM_PIXELS || nMode == ESIM_ITEMS) && IsThemedBarTracking(nBar)) {
            CSize s = GetPageStep(1);
            // Counts from the position the bar reports while it is tracked, not from the current
            // offset. The target is 64-bit, so adding a page cannot overflow.
            v = (long long)GetBarPos(nBar, true) + (bHorz ? s.cx : s.cy);
        } else if (nMode == ESIM_VIRTUAL && (nCode == SB_THUMBTRACK || nCode == SB_THUMBPOSITION)) {
            if (nCode == SB_THUMBTRACK && !CanTrackThumb(bHorz)) {
                v = nCur;
            } else {
                long long nTarget = CalcScrollTarget(bHorz, SB_THUMBPOSITION, nPos, nCur);
                // A thumb position says nothing exact about content of open length, so it selects
                // just one of two targets: 0 for the beginning, anything else for the far end.
                v = nTarget == 0 ? 0 : INT_MAX;
            }
        } else {
            v = CalcScrollTarget(bHorz, nCode, nPos, nCur);
            if (nMode == ESIM_VIRTUAL && v > INT_MAX)
                v = INT_MAX;
        }
    }
    return ScrollToTarget(arrTarget[0], arrTarget[1], bDoScroll);
}

// Returns true only if the position changes, or would change when bDoScroll is false. A refused
// range and an offset that leads nowhere both give false.
bool CExtScrollItemWnd::ScrollByOffset(int dx, int dy, bool bDoScroll)
{
    if (m_hWnd == NULL)
        return false;
    CPoint ptCur = GetScrollOffset();
    CPoint ptNew = OffsetWithinLimits(ptCur, dx, dy);
    CSize sizeLimit, sizePage;
    DWORD dwFlags = 0;
    GetRangeParts(ptNew, sizeLimit, sizePage, dwFlags);
    // Comes before the test for an unchanged position, so that a call with offset 0, as UpdateBars
    // makes, still refreshes the recorded range.
    if (!UpdateVisibleRange(ptNew, sizeLimit, sizePage, dwFlags))
        return false;
    if (ptNew == ptCur)
        return false;
    if (!bDoScroll)
        return true;
    CSize sizeItem = GetItemSize();
    // Pixel mode scrolls by pixels, the item modes by whole items.
    const long long nUnitX = GetScrollMode(true) == ESIM_PIXELS ? 1 : sizeItem.cx;
    const long long nUnitY = GetScrollMode(false) == ESIM_PIXELS ? 1 : sizeItem.cy;
    // The content moves against the position: going from item 10 to 13 with items of 20 pixels
    // gives (10 - 13) * 20 = -60. The 64-bit product is clamped because positions in virtual mode
    // can be huge.
    ScrollContent(ClampInt(((long long)ptCur.x - ptNew.x) * nUnitX, INT_MIN, INT_MAX),
                  ClampInt(((long long)ptCur.y - ptNew.y) * nUnitY, INT_MIN, INT_MAX));
    MoveBarsTo(ptCur, ptNew);
    return true;
}

void CExtScrollItemWnd::UpdateBars()
{
    // Changing bars can change the layout and lead back here. The depth limit allows one nested
    // pass, so bars that switch each other on and off cannot recurse without end.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd) || m_nLayoutDepth >= 2)
        return;
    ++m_nLayoutDepth;
    // Remembered to find out at the end whether this pass switched a bar. Every exit after the
    // depth was raised has to lower it again.
    const bool bWasH = IsBarEnabled(true), bWasV = IsBarEnabled(false);
    CSize sizeClient(0, 0), sizeBars(0, 0);
    bool bInsideClient = true;
    if (!QueryLayoutClient(sizeClient, sizeBars, bInsideClient)) {
        --m_nLayoutDepth;
        return;
    }
    const int arrMode[2] = {GetScrollMode(true), GetScrollMode(false)};
    // In item mode the client extent is counted in visible items.
    CRect rcRange = GetVisibleItemRange();
    // The range is inclusive, so its width leaves out the partly visible item: 10 to 16 gives 6.
    if (arrMode[0] == ESIM_ITEMS)
        sizeClient.cx = rcRange.Width();
    if (arrMode[1] == ESIM_ITEMS)
        sizeClient.cy = rcRange.Height();
    bool bNeedH = false, bNeedV = false;
    CSize sizeRange(0, 0);
    CPoint ptMove(0, 0);
    GetBarState(sizeClient, bNeedH, bNeedV, sizeRange, ptMove, bInsideClient);
    if (bNeedH && arrMode[1] == ESIM_PIXELS)
        sizeClient.cy -= sizeBars.cy;
    if (bNeedV && arrMode[0] == ESIM_PIXELS)
        sizeClient.cx -= sizeBars.cx;
    // The corrected position is stored before the bars get their new ranges.
    SetScrollOffset(ptMove.x, ptMove.y);
    CSize sizeContent = GetContentSize();
    CSize sizePerPage = GetItemsPerPage();
    // The window handle is tested again for each direction, since the bar calls can run message
    // handlers that destroy the window.
    for (int nDir = 0; nDir < 2 && m_hWnd != NULL; ++nDir) {
        const bool bHorz = nDir == 0;
        const int nBar = bHorz ? SB_HORZ : SB_VERT;
        const bool bNeed = bHorz ? bNeedH : bNeedV;
        const int nContent = ContentExtent(bHorz ? sizeContent.cx : sizeContent.cy);
        const int nPerPage = bHorz ? sizePerPage.cx : sizePerPage.cy;
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        switch (arrMode[nDir]) {
            case ESIM_PIXELS:
                EnableBarCtrl(nDir, bNeed);
                // With both bars enabled before, the range also covers the vertical bar's width.
                if (bNeed)
                    SetBarContent(nBar, nContent + (bWasH && bWasV ? (int)sizeBars.cx : 0),
                                  bHorz ? sizeClient.cx : sizeClient.cy, bHorz ? sizeRange.cx : sizeRange.cy);
                break;
            case ESIM_ITEMS:
                // With 100 items and 6 per page the bar can scroll by 94. Content that fits into
                // the page disables the bar.
                if (nPerPage < nContent) {
                    EnableBarCtrl(nDir, true);
                    SetBarContent(nBar, nContent, nPerPage, nContent - nPerPage);
                } else {
                    EnableBarCtrl(nDir, false);
                }
                break;
            case ESIM_VIRTUAL: {
                const bool bBegin = IsAtBeginning(bHorz), bEnd = IsAtEnd(bHorz);
                if (bBegin && bEnd) {
                    EnableBarCtrl(nDir, false);
                    break;
                }
                EnableBarCtrl(nDir, true);
                si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
                si.nMin = 0;
                // One below the largest int: a range of 2^31 positions overflows
                // the bar's own page check, which then takes the page as the
                // whole range and leaves nothing to scroll.
                si.nMax = INT_MAX - 1;
                si.nPage = (UINT)std::max(0, nPerPage);
                // The thumb of a virtual direction rests at one of three places: the start, the
                // end, which equals nMax, or the middle when there is more content on both sides.
                si.nPos = bBegin ? 0 : (bEnd ? 0x7FFFFFFE : 0x3FFFFFFF);
                SetBarInfo(nBar, &si, true);
                break;
            }
            default: EnableBarCtrl(nDir, false); break;
        }
    }
    if (m_hWnd == NULL) {
        --m_nLayoutDepth;
        return;
    }
    // Moves nothing on screen; it brings the recorded visible range in line with the new limits
    // and pages.
    ScrollByOffset(0, 0, false);
    RecalcLayout(NULL, true);
    if (bWasH == IsBarEnabled(true) && bWasV == IsBarEnabled(false)) {
        // Own bars whose state stayed are only repainted.
        if ((bWasH && GetScrollBarCtrl(SB_HORZ) == NULL) || (bWasV && GetScrollBarCtrl(SB_VERT) == NULL))
            SendMessage(WM_NCPAINT, 1, 0);
    } else {
        // A bar that appeared or vanished changes the content area, so the figures used in this
        // pass are out of date and a second pass redoes them.
        UpdateBars();
    }
    --m_nLayoutDepth;
}

void CExtScrollItemWnd::PaintContent(CDC& dc)
{
    // Read once so that background and items are painted with the same focus state.
    bool bFocus = HasFocus();
    PaintBackground(dc, bFocus);
    PaintItems(dc, bFocus);
}
