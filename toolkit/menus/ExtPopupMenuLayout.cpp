// Popup menu geometry: item measuring, content size, service areas, item
// rectangles, hit testing, scrolling, expanding, window creation and the
// placement of the window next to its owner rectangle on the monitor.
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include <afxgdiscope.h>

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/paint/ExtPaintManager.h"

namespace {

// Answers the given manager or, when that is NULL, whatever the bridge function supplies. The
// result can still be NULL, so callers keep their own test and a fixed fallback number such as 6,
// 8, 13 or 15.
CExtPaintManager* PmOr(CExtPaintManager* pPM)
{
    if (pPM != NULL)
        return pPM;
    return CExtPmBridge::g_pfnGetPaintManager != NULL ? CExtPmBridge::g_pfnGetPaintManager() : NULL;
}

// Without a paint manager the number goes back unscaled, so layout still works in plain pixels.
int Sc(CExtPaintManager* pPM, int n, int nAxis)
{
    return pPM != NULL ? pPM->ScaleByDpi(n, nAxis) : n;
}

// Measures on a screen DC, so no menu window has to exist yet. DT_CALCRECT makes DrawText extend
// the rectangle instead of drawing.
SIZE MeasureText(HFONT hFont, const CString& s, UINT nFlags)
{
    CScopedWindowDC hDC(NULL, ::GetDC(NULL));
    CScopedSelect font(hDC, hFont);
    RECT rc = {0, 0, 0, 0};
    if (!s.IsEmpty())
        ::DrawText(hDC, s, s.GetLength(), &rc, nFlags | DT_CALCRECT);
    else {
        // DrawText has nothing to measure in an empty string. The font's line height is used
        // instead, so an item without text is still one line high, with width 0.
        TEXTMETRIC tm;
        ::GetTextMetrics(hDC, &tm);
        rc.bottom = tm.tmHeight;
    }
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Rectangles that only touch do not count: IntersectRect answers FALSE for a shared edge. A menu
// placed flush against its owner is therefore not treated as overlapping it.
bool RectsIntersect(const RECT& a, const RECT& b)
{
    RECT r;
    return ::IntersectRect(&r, &a, &b) != FALSE;
}

// Index, command and kind (separator, popup) of a visible item.
void DescribeVisibleItem(CExtPopupMenuWnd::VisibleItemDefinition_t& vi, int nIndex,
                         const CExtPopupMenuWnd::MENUITEMDATA& mi)
{
    vi.m_nIndex = nIndex;
    vi.m_nCmdID = mi.m_nCmdID;
    if (mi.IsSeparator())
        vi.m_nFlags |= CExtPopupMenuWnd::VisibleItemDefinition_t::SEPARATOR;
    else if (mi.IsPopup())
        vi.m_nFlags |= CExtPopupMenuWnd::VisibleItemDefinition_t::POPUP;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Measuring one item

void CExtPopupMenuWnd::MENUITEMDATA::MeasureItem(CExtPaintManager* pPM)
{
    // Fills m_nWidth, m_nHeight and m_nLeftAreaWidth. The order matters: text sets the first size,
    // the icon and the minimum height enlarge it, and the left area is then derived from the final
    // row height. Edit fields, sub-menu room and tool bar extras come last.
    pPM = PmOr(pPM);
    bool bNoLeft = IsNoLeftArea();
    int nLeft = bNoLeft ? 0 : Sc(pPM, 16, 1);
    // A separator contributes height only. Its width stays 0, and the palette layout later
    // stretches it across the menu area.
    if (IsSeparator()) {
        m_nWidth = 0;
        m_nHeight = pPM != NULL ? pPM->GetMenuSeparatorHeight() : 6;
        m_nLeftAreaWidth = nLeft;
        return;
    }
    CExtCmdIcon* pIcon = GetIcon();
    // An icon object without an image counts as no icon, so no room is reserved for it and the
    // text is not skipped on its account.
    if (pIcon != NULL && pIcon->IsEmpty())
        pIcon = NULL;
    DWORD dwOwnerFlags = m_pOwner != NULL ? m_pOwner->m_dwTrackFlags : 0;
    int w = 0, h = 0;
    // Text is left out only when the item is marked as textless and really has an icon. A textless
    // item without an icon is still measured, which keeps it from collapsing.
    if (!((m_nKindFlags & KF_EMPTY_TEXT) != 0 && pIcon != NULL)) {
        UpdateAccessChar();
        CString s = m_sText;
        // Accelerator text is measured together with the label, so both share one width. Edit
        // items, items without a left area and owners with TPMX_NO_ACCEL_TEXT leave it out.
        if (!IsEditItem() && !bNoLeft && (dwOwnerFlags & TPMX_NO_ACCEL_TEXT) == 0)
            s += m_sAccelText;
        // The access key marks take no room of their own on screen, so they must not add to the
        // measured width.
        s.Remove(_T('&'));
        HFONT hFont = NULL;
        if (pPM != NULL)
            hFont = pPM->GetFont(IsDefault() ? CExtPaintManager::FONT_BOLD : CExtPaintManager::FONT_NORMAL);
        SIZE sz = MeasureText(hFont, s, DT_SINGLELINE | DT_LEFT);
        w = sz.cx;
        h = sz.cy;
        // The extra text stands below the label with a gap of 2, and the wider of the two decides
        // the width. A label of 60 by 16 with an extra text of 90 by 32 gives 90 by 50, then 94 by
        // 54 after the padding of 4.
        if (!m_sExtText.IsEmpty()) {
            SIZE szExt = MeasureText(hFont, m_sExtText, DT_LEFT); // its own lines, unbroken
            h += szExt.cy + 2;
            w = max(w, (int)szExt.cx);
        } else if ((m_nStateFlags & SF_APPEARANCE_8) != 0)
            h *= 2;
        w += 4;
        h += 4;
    }
    if (IsDefault())
        w += 5;
    int cxIcon = 0;
    if (pIcon != NULL && !(IsEditItem() && bNoLeft)) {
        SIZE sz = pIcon->GetSize();
        int cx = Sc(pPM, sz.cx, 0), cy = Sc(pPM, sz.cy, 1);
        if (g_bLargeIcons) {
            cx *= 2;
            cy *= 2;
        }
        // Small icons are treated as at least 16 by 16. Up to a width of 18 the height is also
        // raised to the width: unscaled, an 18 by 16 icon reserves 18 by 18.
        cx = max(cx, Sc(pPM, 16, 0));
        cy = max(cy, Sc(pPM, 16, 1));
        if (cx <= Sc(pPM, 18, 0) && cy < cx)
            cy = cx;
        cxIcon = cx;
        if (bNoLeft)
            w += cx + Sc(pPM, 4, 0);
        else
            nLeft = max(nLeft, Sc(pPM, cx, 0));
        h = max(h, cy + Sc(pPM, 4, 1));
    }
    h = max(h, Sc(pPM, 22, 1));
    if (!bNoLeft) {
        // The left area is at least as wide as the row is high, so the icon column is never
        // narrower than a square. A click callback on an item that is no sub-menu doubles it:
        // unscaled, a row height of 22 gives 22 * 2 + 4 + 2 = 50.
        nLeft = max(pIcon != NULL ? Sc(pPM, cxIcon, 0) : 0, h);
        if (!IsPopup() && m_pCbClick != NULL)
            nLeft = nLeft * 2 + Sc(pPM, 4, 0);
        nLeft += Sc(pPM, 2, 0);
        w += 26;
    } else if (pIcon == NULL)
        h -= 2;
    // The in-place editor's width comes on top of the label's width, so label and field fit side
    // by side in one row.
    if (IsEditItem()) {
        w += m_nInplaceEditWidth;
        if (!bNoLeft) {
            w += 12;
            if (!g_bLargeIcons)
                h -= 2;
            else
                w += nLeft;
        } else if (!g_bLargeIcons)
            h -= 2;
    } else if (bNoLeft) {
        if (IsPopup()) {
            w += 12;
            bool bIconOnly = (m_nKindFlags & KF_EMPTY_TEXT) != 0 && pIcon != NULL;
            if (!bIconOnly)
                w += 3;
        }
        w += 2;
    } else
        w += nLeft + 16;
    // Items without a left area take the theme's tool bar button extras. The height is a lower
    // bound in each theme. The width is added for the one theme tested here and is a lower bound
    // for the others.
    if (bNoLeft && pPM != NULL) {
        SIZE szExtra = {0, 0};
        pPM->GetToolBarButtonExtraSize(szExtra, m_pOwner);
        h = max(h, (int)szExtra.cy);
        if (pPM->GetThemeNameStringId() == 29769)
            w += szExtra.cx;
        else
            w = max(w, (int)szExtra.cx);
    }
    // Worked example, unscaled: a plain item with a left area, no icon and text of 80 by 16
    // becomes 84 by 20 after padding. The height rises to 22 and the left area is 22 + 2 = 24. The
    // width is 84 + 26 + 24 + 16 = 150, so for such an item it already contains the left area.
    m_nWidth = w;
    m_nHeight = h;
    m_nLeftAreaWidth = nLeft;
}

/////////////////////////////////////////////////////////////////////////////
// Sizes and areas

RECT CExtPopupMenuWnd::GetMenuBorders()
{
    // The borders start at 2 on each side and stay so without a paint manager. Caption height is
    // folded into the top border and the resize grip into the bottom one. Code that starts at
    // b.top is thus already below the caption and must not add it again.
    RECT rc = {2, 2, 2, 2};
    CExtPaintManager* pPM = PmOr(GetBridgePaintManager());
    if (pPM != NULL)
        pPM->GetPopupMenuBorders(rc, this);
    rc.top += GetCaptionSize().cy;
    if (pPM != NULL) {
        int nGripHeight = 0, nGripWidth = 0;
        pPM->GetMenuResizeGripSize(nGripHeight, nGripWidth, this);
        rc.bottom += nGripHeight;
    }
    return rc;
}

// Answers the height whether or not tearing off is enabled, so callers test IsTearOffEnabled()
// first.
int CExtPopupMenuWnd::GetTearOffBarHeight()
{
    CExtPaintManager* pPM = PmOr(GetBridgePaintManager());
    return pPM != NULL ? pPM->GetMenuSpareMetric() : 8;
}

// NULL is taken as an empty caption. Zeroing m_sizeCaption is what makes GetCaptionSize measure
// again; without it the old caption's size would stay in the top border.
void CExtPopupMenuWnd::SetCaption(LPCTSTR lpszCaption)
{
    m_sCaption = lpszCaption != NULL ? lpszCaption : _T("");
    m_sizeCaption.cx = m_sizeCaption.cy = 0;
}

// Measures on first use and keeps the result in m_sizeCaption, where 0 by 0 stands for not
// measured. With no paint manager nothing is stored, so a later call can still measure.
SIZE CExtPopupMenuWnd::GetCaptionSize()
{
    if (m_sCaption.IsEmpty())
        return SIZE{0, 0};
    if (m_sizeCaption.cx > 0 || m_sizeCaption.cy > 0)
        return m_sizeCaption;
    CExtPaintManager* pPM = PmOr(GetBridgePaintManager());
    if (pPM == NULL)
        return SIZE{0, 0};
    CScopedWindowDC hDC(NULL, ::GetDC(NULL));
    CExtPaintManager::CaptionTextSizeData_t data(hDC, m_sCaption, this);
    m_sizeCaption = pPM->CalcCaptionTextSize(data);
    return m_sizeCaption;
}

// Size of the menu including borders and shadow, but without the tear-off bar, which
// CalcWindowRect adds itself. With borders of 2, a shadow of 4, no extra left area, nothing hidden
// and a content of 150 by 88, the result is 158 by 97, the last pixel being the fixed one added to
// the height.
SIZE CExtPopupMenuWnd::CalcContentSize()
{
    RECT b = GetMenuBorders();
    int s = GetShadowSize();
    CExtPaintManager* pPM = PmOr(GetBridgePaintManager());
    int nButton = pPM != NULL ? pPM->GetMenuCheckSize() : 13;
    SIZE sz;
    sz.cx = b.left + b.right + s + m_nLeftAreaExtra + m_nContentWidth;
    sz.cy = b.top + b.bottom + s + m_nContentHeight + (HasHiddenItems() ? nButton : 0);
    // Keeps a menu with little or no content from shrinking to nothing. With a shadow of 4 the
    // lower bound is 18 in each direction.
    sz.cx = max((int)sz.cx, 2 * s + 10);
    sz.cy = max((int)sz.cy, 2 * s + 10);
    sz.cy += 1;
    bool bAny = false;
    for (INT_PTR i = 0; i < m_arrItems.GetSize() && !bAny; i++)
        bAny = m_arrItems[i].IsDisplayed();
    if (!bAny)
        sz.cy += 1;
    return sz;
}

// The menu's body in client coordinates, without the shadow and, in a combined window, without the
// owner's part. CalcWindowRect sets it, so it is out of date until that has run for the current
// size.
CRect CExtPopupMenuWnd::GetContentRect()
{
    return CRect(m_rcMenuArea);
}

// Each item keeps two rectangles: m_rcCache0 with margins and m_rcCache1 without. An empty one
// means not computed yet. They depend on scroll position, borders, menu area and the items before
// them, so call this after changing one of these, or drawing and hit testing use old positions.
void CExtPopupMenuWnd::ClearItemCaches()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        ::SetRectEmpty(&m_arrItems[i].m_rcCache0);
        ::SetRectEmpty(&m_arrItems[i].m_rcCache1);
    }
}

// Derives the bars and buttons from m_rcMenuArea, so CalcWindowRect has to run first for a new
// size.
void CExtPopupMenuWnd::RecalcServiceAreas()
{
    RECT content = m_rcMenuArea;
    RECT b = GetMenuBorders();
    CExtPaintManager* pPM = PmOr(GetBridgePaintManager());
    int h = pPM != NULL ? pPM->GetMenuCheckSize() : 13;
    int t = IsTearOffEnabled() ? GetTearOffBarHeight() : 0;
    // All six emptied: a stale expand or scroll area (after expanding) would be
    // cut out of the item painting.
    ::SetRectEmpty(&m_rcFooterButton1);
    ::SetRectEmpty(&m_rcFooterButton2);
    ::SetRectEmpty(&m_rcExpand);
    ::SetRectEmpty(&m_rcScrollUp);
    ::SetRectEmpty(&m_rcScrollDown);
    ::SetRectEmpty(&m_rcTearOff);
    // The expand bar lies just above the bottom border, raised by one pixel. With content.bottom
    // 200, a border of 2 and a bar of 13 it covers 184 to 197.
    if (HasHiddenItems()) {
        ::SetRect(&m_rcExpand, content.left + b.left + m_nLeftAreaExtra, content.bottom - b.bottom - h,
                  content.right - b.right, content.bottom - b.bottom);
        ::OffsetRect(&m_rcExpand, 0, -1);
    }
    DWORD dw = GetTrackFlags();
    if ((dw & TPMX_FOOTER) != 0) {
        // The footer strip lies inside the bottom border, inset by 3 above and below. A bottom
        // border of 30 leaves buttons 24 high, so the border must be well above 6 for them to have
        // any height.
        RECT strip = {content.left, content.bottom - b.bottom + 3, content.right - 7, content.bottom - 3};
        int x = strip.right;
        // Asks the window that handles the footer for the width of one button, and reads the
        // answer from the same structure after the call.
        auto width = [this](DWORD dwButton) {
            FooterButtonData fb = {this, dwButton, NULL, 50, {0, 0, 0, 0}, 0, NULL, CString()};
            SendFooterQuery(fb);
            return fb.m_nWidth;
        };
        // Buttons are laid from right to left, so button 2 comes first. With strip.right 293 and
        // widths of 50, button 2 covers 243 to 293 and button 1 covers 188 to 238. Without button
        // 2, button 1 moves to the right end.
        if ((dw & TPMX_FOOTER_BUTTON2) != 0) {
            int w = width(TPMX_FOOTER_BUTTON2);
            ::SetRect(&m_rcFooterButton2, x - w, strip.top, x, strip.bottom);
            x -= w + 5;
        }
        if ((dw & TPMX_FOOTER_BUTTON1) != 0) {
            int w = width(TPMX_FOOTER_BUTTON1);
            ::SetRect(&m_rcFooterButton1, x - w, strip.top, x, strip.bottom);
        }
    }
    int l = content.left + b.left + m_nLeftAreaExtra + 1, r = content.right - b.right - 1;
    if (IsScrolling()) {
        ::SetRect(&m_rcScrollUp, l, content.top + b.top, r, content.top + b.top + h);
        ::OffsetRect(&m_rcScrollUp, 0, 1);
        ::SetRect(&m_rcScrollDown, l, content.bottom - b.bottom - h, r, content.bottom - b.bottom);
        // Makes room for the expand bar below. With content.bottom 200, a border of 2, bars of 13
        // and no tear-off bar, scroll-down covers 171 to 184 and the expand bar 184 to 197.
        if (HasHiddenItems())
            ::OffsetRect(&m_rcScrollDown, 0, -h);
        ::OffsetRect(&m_rcScrollDown, 0, -1);
        if (t > 0) {
            ::OffsetRect(&m_rcScrollUp, 0, t);
            ::OffsetRect(&m_rcScrollDown, 0, t);
        }
    }
    if (t > 0) {
        ::SetRect(&m_rcTearOff, l, content.top + b.top, r, content.top + b.top + t);
        ::OffsetRect(&m_rcTearOff, 0, 1);
    }
}

// Scroll positions run from 0 at the top down to this negative value. With a shadow of 4, content
// of 500, borders of 2 and a menu area from 0 to 400, the overflow is 108. An expand bar of 13
// makes the result -121. HitTest asks for it only while scrolling, since the bars alone can make
// it differ from 0.
int CExtPopupMenuWnd::GetMinScrollPos()
{
    RECT content = m_rcMenuArea;
    RECT b = GetMenuBorders();
    int s = GetShadowSize();
    CExtPaintManager* pPM = PmOr(GetBridgePaintManager());
    int h = pPM != NULL ? pPM->GetMenuCheckSize() : 13;
    int nOver = max(0, s + m_nContentHeight + (int)content.top + (int)b.top + (int)b.bottom - (int)content.bottom);
    return -(nOver + (HasHiddenItems() ? h : 0) + (IsTearOffEnabled() ? GetTearOffBarHeight() : 0));
}

// Answers in client coordinates for items and, through the special IDX_ values, for the service
// areas. An empty rectangle is the answer for an item or area that does not exist or is not
// displayed, so callers can test that instead of the reason.
void CExtPopupMenuWnd::GetItemRect(int nIndex, RECT& rc, bool bWithoutMargins)
{
    ::SetRectEmpty(&rc);
    switch (nIndex) {
        case IDX_FOOTER1: rc = m_rcFooterButton1; return;
        case IDX_FOOTER2: rc = m_rcFooterButton2; return;
        case IDX_SCROLL_UP:
            if (IsScrolling())
                rc = m_rcScrollUp;
            return;
        case IDX_SCROLL_DOWN:
            if (IsScrolling())
                rc = m_rcScrollDown;
            return;
        case IDX_EXPAND:
        case IDX_TEAROFF:
            if ((nIndex == IDX_EXPAND && HasHiddenItems()) || (nIndex == IDX_TEAROFF && IsTearOffEnabled())) {
                rc = nIndex == IDX_EXPAND ? m_rcExpand : m_rcTearOff;
                if (bWithoutMargins)
                    ::InflateRect(&rc, -1, 0);
            }
            return;
        default: break;
    }
    if (nIndex < 0 || nIndex >= ItemGetCount())
        return;
    // Palettes flow their items in rows. Both layouts store into the same two cache fields.
    if (IsPaletteMode()) {
        GetItemRectPalette(nIndex, rc, bWithoutMargins);
        return;
    }
    MENUITEMDATA& mi = m_arrItems[nIndex];
    if (!mi.IsDisplayed())
        return;
    // Each margin variant has its own cache, so asking for one never answers with the other.
    RECT& rcCache = bWithoutMargins ? mi.m_rcCache1 : mi.m_rcCache0;
    if (!::IsRectEmpty(&rcCache)) {
        rc = rcCache;
        return;
    }
    RECT b = GetMenuBorders();
    const int nLast = ItemGetCount() - 1;
    // Items are stacked from the scroll position, which is 0 or negative. Hidden items take no
    // room. With position 0, a top border of 2 and two displayed items of 22 before it, the third
    // starts at 2 + 1 + 44 = 47.
    int y = m_nScrollPos + b.top + 1;
    for (int i = 0; i < nIndex; i++)
        if (m_arrItems[i].IsDisplayed())
            y += m_arrItems[i].GetFullHeight();
    // The last item of the array gives up one pixel of its outer height.
    int nHeight = mi.GetFullHeight() - (nIndex == nLast ? 1 : 0);
    RECT r;
    if (mi.IsNoLeftArea())
        ::SetRect(&r, b.left, y, mi.GetFullWidth(), y + nHeight);
    else
        ::SetRect(&r, b.left, y, b.left + m_nContentWidth, y + nHeight);
    // The inner bottom edge comes from the item's own height, not from the outer rectangle. The
    // pixel taken from the last item therefore does not shrink its inner rectangle.
    if (bWithoutMargins) {
        r.left += mi.GetMarginLeft();
        r.right -= mi.GetMarginRight();
        r.top += mi.GetMarginTop();
        r.bottom = r.top + mi.m_nHeight;
    }
    ::OffsetRect(&r, m_rcMenuArea.left + m_nLeftAreaExtra,
                 m_rcMenuArea.top + (IsTearOffEnabled() ? GetTearOffBarHeight() : 0));
    // Stored after the shift by menu area and tear-off bar, so the cached value can be returned as
    // it is.
    rcCache = r;
    rc = r;
}

// Walks all items before the wanted one to find its row and column, then looks ahead to the end of
// that row for the tallest item. A row ends at a separator or where ItemIsRowEnd says so.
void CExtPopupMenuWnd::GetItemRectPalette(int nIndex, RECT& rc, bool bWithoutMargins)
{
    ::SetRectEmpty(&rc);
    if (nIndex < 0 || nIndex >= ItemGetCount())
        return;
    MENUITEMDATA& mi = m_arrItems[nIndex];
    if (!mi.IsDisplayed())
        return;
    RECT& rcCache = bWithoutMargins ? mi.m_rcCache1 : mi.m_rcCache0;
    // Separators are computed anew on each call and are not stored below either.
    if (!mi.IsSeparator() && !::IsRectEmpty(&rcCache)) {
        rc = rcCache;
        return;
    }
    CExtPaintManager* pPM = PmOr(GetBridgePaintManager());
    int nSep = pPM != NULL ? pPM->GetMenuSeparatorHeight() : 6;
    RECT b = GetMenuBorders();
    // The starting column depends on the item asked for, not on the items passed on the way: a
    // separator or an item without a left area starts 2 further right.
    int xStart = (mi.IsSeparator() || mi.IsNoLeftArea()) ? b.left + 2 : b.left;
    int x = xStart, y = m_nScrollPos + b.top;
    int nRowFirst = 0, nRowTallest = 0;
    // Cells advance by their width + 2, rows by their tallest item's height.
    for (int i = 0; i < nIndex; i++) {
        MENUITEMDATA& m = m_arrItems[i];
        if (!m.IsDisplayed())
            continue;
        nRowTallest = max(nRowTallest, m.IsSeparator() ? 0 : m.m_nHeight);
        if (m.IsSeparator() || ItemIsRowEnd(i)) {
            y += nRowTallest;
            x = xStart;
            if (m.IsSeparator())
                y += nSep + 3;
            nRowTallest = 0;
            // Remembers where the row begins, because the row height needs items on both sides of
            // the wanted one.
            nRowFirst = i + 1;
        } else
            x += m.m_nWidth + 2 + (m.IsEditItem() ? (i == 0 ? 3 : 6) : 0);
    }
    RECT r;
    if (mi.IsSeparator())
        ::SetRect(&r, xStart, y + 3, m_rcMenuArea.right - b.left - 2, y + 3 + nSep + 3);
    else {
        // The walk above stopped at nIndex, but a taller item may follow in the same row. The
        // whole row is measured so that all its items centre on the same height.
        int nTall = 0;
        for (int i = nRowFirst; i < ItemGetCount(); i++) {
            if (m_arrItems[i].IsSeparator())
                break;
            if (m_arrItems[i].IsDisplayed())
                nTall = max(nTall, m_arrItems[i].m_nHeight);
            if (ItemIsRowEnd(i))
                break;
        }
        // An edit field that is not the first item starts 3 in, and the walk above adds 6 to its
        // cell, leaving 3 on either side. The first item has no gap before it and adds only 3.
        int xItem = x + ((mi.IsEditItem() && nIndex != 0) ? 3 : 0);
        // Centres the item in its row: with a tallest item of 30 and a height of 22 it moves down
        // by 4, besides the fixed 2.
        int yItem = y + 2 + (nTall - mi.m_nHeight) / 2;
        ::SetRect(&r, xItem, yItem, xItem + mi.GetFullWidth(), yItem + mi.m_nHeight);
    }
    ::OffsetRect(&r, m_rcMenuArea.left + m_nLeftAreaExtra,
                 m_rcMenuArea.top + (IsTearOffEnabled() ? GetTearOffBarHeight() : 0));
    if (!mi.IsSeparator())
        rcCache = r;
    rc = r;
}

// Collects the displayed items with both rectangles and flags. With a DC, items outside its
// clipping region are left out; with NULL all displayed items with non-empty rectangles are
// listed. Marks for rarely used items need a second and third pass, because they depend on
// neighbours.
void CExtPopupMenuWnd::GetVisibleItems(HDC hDC, visible_items_t& arr)
{
    arr.RemoveAll();
    if (IsPaletteMode()) {
        GetVisibleItemsPalette(hDC, arr);
        return;
    }
    bool bHosted = IsHostedMode();
    for (int i = 0; i < ItemGetCount(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        if (!mi.IsDisplayed())
            continue;
        VisibleItemDefinition_t vi;
        GetItemRect(i, vi.m_rcItem, true);
        GetItemRect(i, vi.m_rcItemWithMargins, false);
        if (::IsRectEmpty(&vi.m_rcItem) || ::IsRectEmpty(&vi.m_rcItemWithMargins))
            continue;
        if (hDC != NULL && (!::RectVisible(hDC, &vi.m_rcItem) || !::RectVisible(hDC, &vi.m_rcItemWithMargins)))
            continue;
        DescribeVisibleItem(vi, i, mi);
        if (mi.IsPopup()) {
            // A sub-menu counts as rarely used when all its own items are hidden, unless DF_ALWAYS
            // is set on the item. Hosted menus mark nothing as rarely used.
            if (!bHosted && mi.m_pPopup != NULL && mi.m_pPopup->IsAllItemsHidden()
                && (mi.m_nDisplayFlags & MENUITEMDATA::DF_ALWAYS) == 0)
                vi.m_nFlags |= VisibleItemDefinition_t::RARELY;
        } else if (!mi.IsSeparator() && !bHosted && mi.m_pCbClick == NULL) {
            CExtCmdItem* pCmd = mi.GetCmdItem();
            if (pCmd != NULL && pCmd->IsRarelyUsed())
                vi.m_nFlags |= VisibleItemDefinition_t::RARELY;
        }
        arr.Add(vi);
    }
    INT_PTR n = arr.GetSize();
    // Neighbours are entries of arr, not of m_arrItems: an item skipped above does not separate
    // the two around it.
    for (INT_PTR i = 0; i < n; i++) {
        if (i > 0 && (arr[i - 1].m_nFlags & VisibleItemDefinition_t::RARELY) != 0)
            arr[i].m_nFlags |= VisibleItemDefinition_t::RARELY_PREV;
        if (i + 1 < n && (arr[i + 1].m_nFlags & VisibleItemDefinition_t::RARELY) != 0)
            arr[i].m_nFlags |= VisibleItemDefinition_t::RARELY_NEXT;
    }
    // A separator between two rarely used items takes on their look, and its neighbours must learn
    // of it. For rare, separator, rare, the separator gets RARELY, the first item RARELY_NEXT and
    // the last RARELY_PREV. Two separators in a row stay plain, since each has a neighbour that is
    // not rare.
    if (!bHosted)
        for (INT_PTR i = 0; i < n; i++) {
            BYTE f = arr[i].m_nFlags;
            if ((f & VisibleItemDefinition_t::SEPARATOR) != 0 && (f & VisibleItemDefinition_t::RARELY_PREV) != 0
                && (f & VisibleItemDefinition_t::RARELY_NEXT) != 0) {
                arr[i].m_nFlags |= VisibleItemDefinition_t::RARELY;
                if (i > 0)
                    arr[i - 1].m_nFlags |= VisibleItemDefinition_t::RARELY_NEXT;
                if (i + 1 < n)
                    arr[i + 1].m_nFlags |= VisibleItemDefinition_t::RARELY_PREV;
            }
        }
}

// Palette items carry no marks for rare use, and both rectangles of an entry are the same.
void CExtPopupMenuWnd::GetVisibleItemsPalette(HDC hDC, visible_items_t& arr)
{
    arr.RemoveAll();
    for (int i = 0; i < ItemGetCount(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        // Listing changes the items: hidden ones are marked as displayed here, as
        // GetItemRectPalette would answer an empty rectangle for them.
        if (!mi.IsDisplayed())
            mi.m_nDisplayFlags |= MENUITEMDATA::DF_DISPLAYED;
        VisibleItemDefinition_t vi;
        GetItemRectPalette(i, vi.m_rcItem, true);
        if (::IsRectEmpty(&vi.m_rcItem))
            continue;
        if (hDC != NULL && !::RectVisible(hDC, &vi.m_rcItem))
            continue;
        vi.m_rcItemWithMargins = vi.m_rcItem;
        DescribeVisibleItem(vi, i, mi);
        arr.Add(vi);
    }
}

// Takes client coordinates and answers an item index or an IDX_ value. Footer buttons, scroll
// bars, expand bar and tear-off bar are tested before the items, because scrolled items can lie
// beneath them. Both optional outputs are cleared first, so they are valid on each way out.
int CExtPopupMenuWnd::HitTest(const POINT& ptClient, bool* pInEditArea, bool* pInEditButton)
{
    if (pInEditArea != NULL)
        *pInEditArea = false;
    if (pInEditButton != NULL)
        *pInEditButton = false;
    if (GetSafeHwnd() == NULL || !::PtInRect(&m_rcMenuArea, ptClient))
        return IDX_NOTHING;
    RECT rc;
    DWORD dw = GetTrackFlags();
    if ((dw & TPMX_FOOTER) != 0) {
        if ((dw & TPMX_FOOTER_BUTTON2) != 0 && ::PtInRect(&m_rcFooterButton2, ptClient))
            return IDX_FOOTER2;
        if ((dw & TPMX_FOOTER_BUTTON1) != 0 && ::PtInRect(&m_rcFooterButton1, ptClient))
            return IDX_FOOTER1;
    }
    if (IsScrolling()) {
        // A scroll bar that cannot move any further is not hit. The test then goes on, and an item
        // at that point can still be answered.
        if (m_nScrollPos != 0 && ::PtInRect(&m_rcScrollUp, ptClient))
            return IDX_SCROLL_UP;
        if (m_nScrollPos != GetMinScrollPos() && ::PtInRect(&m_rcScrollDown, ptClient))
            return IDX_SCROLL_DOWN;
    }
    // No flag needs testing here: GetItemRect leaves the rectangle empty when there is no such
    // bar, and PtInRect finds no point in an empty rectangle.
    GetItemRect(IDX_EXPAND, rc, true);
    if (::PtInRect(&rc, ptClient))
        return IDX_EXPAND;
    GetItemRect(IDX_TEAROFF, rc, true);
    // In a hosted menu, or with a fixed cursor, the bar still absorbs the point, so that no item
    // beneath it is answered.
    if (::PtInRect(&rc, ptClient))
        return IsHostedMode() || IsCursorFixed() ? IDX_NOTHING : IDX_TEAROFF;
    for (int i = 0; i < ItemGetCount(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        if (!mi.IsDisplayed())
            continue;
        // Tested without margins, so a point in the margin of an item belongs to no item.
        GetItemRect(i, rc, true);
        if (!::PtInRect(&rc, ptClient))
            continue;
        // The item's index is answered wherever the point lies in it. The two outputs only tell
        // whether it is over the field or over the button.
        if (mi.IsEditItem()) {
            RECT rcEdit = GetInplaceEditRect(mi, rc);
            if (pInEditArea != NULL)
                *pInEditArea = ::PtInRect(&rcEdit, ptClient) != FALSE;
            if (pInEditButton != NULL && mi.IsPopup()) {
                CExtPaintManager* pPM = PmOr(GetBridgePaintManager());
                const int nButton = pPM != NULL ? pPM->GetDropDownButtonWidth(this) : 15;
                // The themes draw the button right of the field in either layout.
                RECT rcButton = rcEdit;
                rcButton.left = rcEdit.right;
                rcButton.right = rcEdit.right + nButton;
                *pInEditButton = ::PtInRect(&rcButton, ptClient) != FALSE;
            }
        }
        return i;
    }
    return IDX_NOTHING;
}

/////////////////////////////////////////////////////////////////////////////
// Placement

void CExtPopupMenuWnd::RecalcPlacement()
{
    // Places an existing window again. PlaceFromOwnerRect resets flags and track point,
    // CalcWindowRect turns them into a rectangle and sets m_rcMenuArea, and the service areas and
    // item caches follow from that. Without a window only the placement state is renewed.
    m_nCombineSide = 0;
    PlaceFromOwnerRect();
    if (GetSafeHwnd() == NULL)
        return;
    RECT rc = CalcWindowRect();
    // Empty means that no placement was found; the window then stays where it is.
    if (::IsRectEmpty(&rc))
        return;
    if (IsCombined() && m_rgnWnd.GetSafeHandle() != NULL) {
        // SetWindowRgn takes ownership of the handle it is given. A copy is passed so that
        // m_rgnWnd keeps its own region and can delete it later.
        HRGN h = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(h, (HRGN)m_rgnWnd.GetSafeHandle(), NULL, RGN_COPY);
        ::SetWindowRgn(m_hWnd, h, FALSE);
    } else
        ::SetWindowRgn(m_hWnd, NULL, FALSE);
    RecalcServiceAreas();
    ClearItemCaches();
    ::SetWindowPos(m_hWnd, NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    Invalidate(FALSE);
}

// Computes the window rectangle in screen coordinates. It also sets m_rcMenuArea, m_rgnWnd,
// m_nCombineSide and MF_SCROLLING, and may change alignment and place flags. A pass that changes
// the conditions restarts the placement and tries again, four passes at most, which prevents
// endless switching between two positions.
RECT CExtPopupMenuWnd::CalcWindowRect()
{
    for (int nPass = 0; nPass < 4; nPass++) {
        m_nCombineSide = 0;
        bool bHasOwner = (m_nPlaceFlags & PLACE_HAS_OWNER_RECT) != 0;
        bool bCombined = IsCombined();
        const RECT owner = m_rcExclude;
        MonitorInfo_t mon;
        // The owner rectangle decides the monitor before the parent menu and the track point, so a
        // menu opens on its owner's screen even when the point lies on another.
        if (bHasOwner)
            CExtPaintManager::GetMonitorAreasFromRect(mon, owner);
        else if (m_pWndParentMenu != NULL && m_pWndParentMenu->GetSafeHwnd() != NULL)
            CExtPaintManager::GetMonitorAreasFromHwnd(mon, m_pWndParentMenu->GetSafeHwnd());
        else
            CExtPaintManager::GetMonitorAreasFromPoint(mon, m_ptTrack);
        RECT area = g_bPlaceInWorkArea ? mon.m_rcWorkArea : mon.m_rcMonitor;
        SIZE sz = CalcContentSize();
        if (IsTearOffEnabled())
            sz.cy += GetTearOffBarHeight();
        int s = GetShadowSize();
        RECT border = GetMenuBorders();
        // Extra distance used when the menu is moved up along its owner, so that its body and not
        // its shadow lines up. A combined menu handles the shadow separately.
        int g = bCombined ? 0 : s + border.top;
        bool bRTL = IsRightToLeft();
        DWORD nAlign = m_dwTrackFlags & TPMX_ALIGN_MASK;
        if (nAlign == 0 && !bCombined && m_pWndParentMenu != NULL && m_pWndParentMenu->GetSafeHwnd() != NULL) {
            DWORD dwParent = m_pWndParentMenu->m_dwTrackFlags;
            if ((dwParent & TPMX_ALIGN_MASK) != 0)
                m_dwTrackFlags = (m_dwTrackFlags & (TPMX_ALIGN_MASK | 0x30000 | 0xC000000))
                                 | (dwParent & ~(DWORD)(TPMX_ALIGN_MASK | 0x30000 | 0xC000000));
            else if (m_pWndParentMenu->m_pWndParentMenu != NULL
                     && m_pWndParentMenu->m_pWndParentMenu->GetSafeHwnd() != NULL) {
                CRect rcP, rcG;
                m_pWndParentMenu->GetWindowRect(&rcP);
                m_pWndParentMenu->m_pWndParentMenu->GetWindowRect(&rcG);
                // A deeper sub-menu goes on in the direction its parent took: with the parent's
                // centre at 150 and the grandparent's at 300 it counts as left aligned. Only the
                // local nAlign changes, not m_dwTrackFlags.
                nAlign = rcP.CenterPoint().x < rcG.CenterPoint().x ? TPMX_LEFTALIGN : TPMX_RIGHTALIGN;
            }
        }
        RECT r = {m_ptTrack.x, m_ptTrack.y, m_ptTrack.x + sz.cx, m_ptTrack.y + sz.cy};
        // Records how far a combined menu is pushed over its owner's edge, so that the side tests
        // below can find the shared edge again. For a bottom aligned menu the top becomes
        // owner.bottom - 1 and d is 1. For a top aligned one with a shadow of 4 the bottom becomes
        // owner.top + 5 and d is -5.
        int d = 0;
        if (bCombined) {
            switch (nAlign) {
                case TPMX_BOTTOMALIGN:
                    ::OffsetRect(&r, 0, -1);
                    d = 1;
                    break;
                case TPMX_RIGHTALIGN:
                    ::OffsetRect(&r, -1, 0);
                    d = 1;
                    break;
                case TPMX_TOPALIGN:
                    ::OffsetRect(&r, 0, s + 1);
                    d = -(s + 1);
                    break;
                case TPMX_LEFTALIGN:
                    if (!bRTL || IsTopMenu()) {
                        d = -(s + 1);
                        ::OffsetRect(&r, s + 1, 0);
                    }
                    break;
                default: break;
            }
        }
        int w = r.right - r.left, h = r.bottom - r.top;
        // Right to left, the right edge of the body lines up with the owner's right edge; the
        // shadow sticks out by s.
        if (bRTL && (nAlign == TPMX_BOTTOMALIGN || nAlign == TPMX_TOPALIGN))
            ::OffsetRect(&r, owner.right + s - r.right, 0);
        // Bottom and top.
        if (r.bottom > area.bottom) {
            // Moves the menu up so that it ends near the owner's bottom. For a separate menu that
            // starts at the owner's top, with the owner from 500 to 520, a shadow of 4 and a top
            // border of 2, the bottom lands at 526.
            if (bHasOwner)
                ::OffsetRect(&r, 0, (r.top + (owner.bottom - owner.top) + g + (bCombined ? s : 0)) - r.bottom);
            if (r.bottom > area.bottom) {
                // Still too low: without an owner the menu opens upwards from the track point,
                // otherwise it is pushed up to the edge of the area.
                if (!bHasOwner)
                    ::OffsetRect(&r, 0, m_ptTrack.y - r.bottom);
                else
                    ::OffsetRect(&r, 0, area.bottom - r.bottom);
            }
        }
        // Tested after the bottom edge, so a menu taller than the area keeps its top visible and
        // loses the lower part.
        if (r.top < area.top)
            ::OffsetRect(&r, 0, area.top - r.top);
        // Right and left.
        bool bSub = m_pWndParentMenu != NULL;
        if (r.right > area.right) {
            // A sub-menu jumps to the other side of its owner. With the owner from 600 to 800, a
            // menu 150 wide at 800 and the area ending at 900, it moves by -350 to 450 and ends at
            // the owner's left edge.
            if (bSub && bHasOwner)
                ::OffsetRect(&r, -((owner.right - owner.left) + w), 0);
            if (r.right > area.right) {
                if (!bHasOwner)
                    ::OffsetRect(&r, m_ptTrack.x - r.right, 0);
                else
                    ::OffsetRect(&r, area.right - r.right, 0);
            }
        }
        if (r.left < area.left) {
            if (bSub && bHasOwner)
                ::OffsetRect(&r, (owner.right - owner.left) + w, 0);
            if (r.left < area.left)
                ::OffsetRect(&r, area.left - r.left, 0);
        }
        // Against the owner.
        if (((m_nPlaceFlags & (PLACE_HAS_OWNER_RECT | PLACE_COMBINED)) != 0 && RectsIntersect(r, owner)) || bCombined) {
            // Reached when the shifts above pushed the menu over its owner, or when it is
            // combined. Free room is measured from the owner's edges to the edges of the area.
            int nFreeAbove = owner.top - area.top, nFreeBelow = area.bottom - owner.bottom;
            int nFreeLeft = owner.left - area.left;
            // The drop-down does not fit below: with 200 free and a height of 250 it needs another
            // side. The new alignment is written to m_dwTrackFlags, so it outlasts this call, and
            // the next pass starts from the matching track point.
            if (nAlign == TPMX_BOTTOMALIGN && h >= nFreeBelow) {
                m_dwTrackFlags = (m_dwTrackFlags & ~(DWORD)0x09) | 0x06;
                RestartPlacement();
                continue;
            }
            if (nAlign == TPMX_TOPALIGN && h < nFreeAbove)
                ::OffsetRect(&r, 0, (owner.top - (bCombined ? d : 0)) - r.bottom);
            else if (nAlign == TPMX_LEFTALIGN && w < nFreeLeft)
                ::OffsetRect(&r, (owner.left - (bCombined ? d : 0)) - r.right, 0);
            // A drop-down that fits below and a menu right of the owner keep their place.
        }
        // Final clamping.
        auto clearPlace = [&]() {
            // Once clamping has moved a top menu, its edge need no longer meet the owner, so it
            // gives up the owner relation and the combined shape. Sub-menus keep their flags and
            // are judged by the side tests below.
            if (IsTopMenu())
                m_nPlaceFlags &= ~(BYTE)(PLACE_HAS_OWNER_RECT | PLACE_COMBINED);
        };
        if (r.right > area.right) {
            ::OffsetRect(&r, area.right - r.right, 0);
            clearPlace();
        }
        if (r.left < area.left) {
            ::OffsetRect(&r, area.left - r.left, 0);
            clearPlace();
        }
        if (r.bottom > area.bottom) {
            ::OffsetRect(&r, 0, area.bottom - r.bottom);
            clearPlace();
        }
        // Last on purpose: for a menu that is too tall the top edge wins over the bottom edge.
        if (r.top < area.top) {
            ::OffsetRect(&r, 0, area.top - r.top);
            clearPlace();
        }
        // Decided anew in each pass, so a menu that fits again loses its scroll bars. With an area
        // from 0 to 1040 and a height of 1200 the menu starts at 0 and is cut at 1040.
        m_nMenuFlags &= ~MF_SCROLLING;
        if (r.bottom - r.top > area.bottom - area.top) {
            m_nMenuFlags |= MF_SCROLLING;
            r.bottom = area.bottom;
        }
        // Read again because the clamping may just have cleared the combined flag.
        bCombined = IsCombined();
        if (!bCombined) {
            ::SetRect(&m_rcMenuArea, 0, 0, r.right - r.left - s, r.bottom - r.top - s);
            m_rgnWnd.DeleteObject();
            return r;
        }
        // Finds the edge shared with the owner, with d undoing the earlier push: 1 is below the
        // owner, 2 above, 3 left and 4 right. The comparison is exact, so a menu shifted along
        // that axis gets no side.
        int nSide = 0;
        if (r.bottom == owner.top - d)
            nSide = 2;
        if (r.top == owner.bottom - d)
            nSide = 1;
        if (r.left == owner.right - d)
            nSide = 4;
        if (r.right == owner.left - d)
            nSide = 3;
        // Without a shared edge there is nothing to join, so the next pass places a separate menu.
        if (nSide == 0) {
            m_nPlaceFlags &= ~PLACE_COMBINED;
            RestartPlacement();
            continue;
        }
        m_nCombineSide = nSide;
        // A combined window covers the menu and its owner rectangle. The owner's part is widened
        // by the shadow to the right and below; a sub-menu drops the one along the edge where the
        // two meet or line up.
        RECT ownerExt = owner;
        ownerExt.right += s;
        ownerExt.bottom += s;
        if (bSub) {
            if (nSide == 1 || nSide == 2)
                ownerExt.right -= s;
            else
                ownerExt.bottom -= s;
        }
        RECT u;
        ::UnionRect(&u, &r, &ownerExt);
        // Both parts are expressed relative to the union's corner, as a window region requires.
        // Joining them leaves out the corners of the union that belong to neither. If a region
        // cannot be made, the menu is placed again as a separate one.
        CRgn rgnA, rgnB;
        m_rgnWnd.DeleteObject();
        if (!rgnA.CreateRectRgn(r.left - u.left, r.top - u.top, r.right - u.left, r.bottom - u.top)
            || !rgnB.CreateRectRgn(ownerExt.left - u.left, ownerExt.top - u.top, ownerExt.right - u.left,
                                   ownerExt.bottom - u.top)
            || !m_rgnWnd.CreateRectRgn(0, 0, 0, 0) || m_rgnWnd.CombineRgn(&rgnA, &rgnB, RGN_OR) == ERROR) {
            m_rgnWnd.DeleteObject();
            m_nPlaceFlags &= ~PLACE_COMBINED;
            m_nCombineSide = 0;
            RestartPlacement();
            continue;
        }
        ::SetRect(&m_rcMenuArea, r.left - u.left, r.top - u.top, r.right - u.left - s, r.bottom - u.top - s);
        // The whole window moves after region and menu area are done. Both are relative to the
        // window, so they stay valid.
        if (bSub) {
            if (nSide == 3)
                ::OffsetRect(&u, s + 1, 0);
            else if (nSide == 4)
                ::OffsetRect(&u, -2, 0);
        }
        return u;
    }
    // Four passes without a result. CreateMenuWindow fails on this, and RecalcPlacement leaves the
    // window alone.
    RECT rcEmpty = {0, 0, 0, 0};
    return rcEmpty;
}

// The placement starts again: a shown window is hidden first and what it
// covered is repainted at once, so that no stale image of it remains.
void CExtPopupMenuWnd::RestartPlacement()
{
    if (GetSafeHwnd() != NULL && IsWindowVisible()) {
        CRect rc;
        GetWindowRect(&rc);
        ShowWindow(SW_HIDE);
        CWnd* pTop = GetTopLevelParent();
        if (pTop != NULL && pTop != this && pTop->GetSafeHwnd() != NULL) {
            // GetWindowRect answers screen coordinates, while RedrawWindow expects those of the
            // window being redrawn.
            pTop->ScreenToClient(&rc);
            pTop->RedrawWindow(&rc, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
    }
    // Renews only the track point, not the place flags. A pass that cleared PLACE_COMBINED
    // therefore does not get it back and cannot run into the same case again.
    RecalcPlacementStart();
}

// Builds the place flags from the caller's settings, so it also undoes what an earlier
// CalcWindowRect cleared. Without an owner rectangle both flags stay off and the menu opens at the
// track point.
void CExtPopupMenuWnd::PlaceFromOwnerRect()
{
    m_nPlaceFlags &= ~(BYTE)(PLACE_HAS_OWNER_RECT | PLACE_COMBINED);
    if (m_bOwnerRectGiven) {
        m_nPlaceFlags |= PLACE_HAS_OWNER_RECT;
        CExtPaintManager* pPM = GetBridgePaintManager();
        // TPMX_COMBINE_ANY joins menu and owner regardless of the theme; the default leaves it to
        // the paint manager and stays separate without one. When bit 0x02 of m_bHasUserValue is
        // set, m_lParamUser must hold a CObject pointer, since it is passed on as one.
        const DWORD dwCombine = m_dwTrackFlags & TPMX_COMBINE_MASK;
        if (dwCombine == TPMX_COMBINE_ANY
            || (dwCombine == TPMX_COMBINE_DEFAULT && pPM != NULL
                && pPM->IsMenuCombinedWithExcludeArea((m_bHasUserValue & 0x02) != 0 ? (CObject*)m_lParamUser : NULL)))
            m_nPlaceFlags |= PLACE_COMBINED;
        // A right-to-left sub-menu of a drop-down opens to the left.
        if (IsRightToLeft() && m_pWndParentMenu != NULL) {
            DWORD dwTopAlign = GetTopMenu()->m_dwTrackFlags & TPMX_ALIGN_MASK;
            if (dwTopAlign == TPMX_BOTTOMALIGN || dwTopAlign == TPMX_TOPALIGN)
                m_dwTrackFlags = (m_dwTrackFlags & ~(DWORD)TPMX_ALIGN_MASK) | TPMX_LEFTALIGN;
        }
    }
    // Runs last because it reads the owner flag and the alignment settled above.
    RecalcPlacementStart();
}

// The track point again from the caller's point and the current alignment.
void CExtPopupMenuWnd::RecalcPlacementStart()
{
    // Starts from the caller's point each time. The centred alignments subtract from m_ptTrack, so
    // repeated calls would otherwise drift.
    m_ptTrack = m_ptTrackOrig;
    SIZE sz = CalcContentSize();
    if ((m_nPlaceFlags & PLACE_HAS_OWNER_RECT) == 0)
        return;
    const RECT& o = m_rcExclude;
    // The alignment names the side of the owner on which the menu stands. For an owner from (400,
    // 200) to (600, 220) and a menu of 158 by 97, right gives (600, 200), left (242, 200), bottom
    // (400, 220) and top (400, 103). Left, top and both centred cases depend on the size, so a
    // changed size needs a new call.
    switch (m_dwTrackFlags & TPMX_ALIGN_MASK) {
        case TPMX_RIGHTALIGN: m_ptTrack = POINT{o.right, o.top}; break;
        case TPMX_CENTERALIGN: m_ptTrack.x -= sz.cx / 2; break;
        case TPMX_LEFTALIGN: m_ptTrack = POINT{o.left - sz.cx, o.top}; break;
        case TPMX_BOTTOMALIGN: m_ptTrack = POINT{o.left, o.bottom}; break;
        case TPMX_VCENTERALIGN: m_ptTrack.y -= sz.cy / 2; break;
        case TPMX_TOPALIGN: m_ptTrack = POINT{o.left, o.top - sz.cy}; break;
        default: break;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Window creation, expanding

bool CExtPopupMenuWnd::CreateMenuWindow(HWND hWndOwner)
{
    // Editors from an earlier window go first; new ones are made at the end, when their item
    // rectangles are known.
    DestroyInplaceEdits();
    bool bEditItems = false;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++)
        bEditItems = bEditItems || m_arrItems[i].IsEditItem();
    // Palettes and edit items are brought up to date before the rectangle is computed, because
    // CalcWindowRect relies on the content size.
    if (IsPaletteMode() || bEditItems)
        SyncItems();
    RECT rc = CalcWindowRect();
    if (::IsRectEmpty(&rc))
        return false;
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_SAVEBITS | CS_GLOBALCLASS,
                                            ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1), NULL);
    // SendMessage returns only after the owner has handled it, so this happens while the menu is
    // not yet on screen.
    if (hWndOwner != NULL && ::IsWindow(hWndOwner))
        ::SendMessage(hWndOwner, g_nMsgPrepareDesktopBk, (WPARAM)this, 0);
    // Not made layered here: nothing would give a layered menu an alpha, it would
    // never show; the close fade makes the chain layered when it starts.
    DWORD dwExStyle = 0;
    // A hosted menu is not made topmost. WS_EX_NOINHERITLAYOUT keeps a mirrored layout from
    // passing on to the menu's child windows, such as the editors.
    if (!IsHostedMode()) {
        dwExStyle = WS_EX_TOPMOST;
        if (g_PaintManager.IsWin2000OrLater())
            dwExStyle |= WS_EX_NOINHERITLAYOUT;
    }
    if (!CreateEx(dwExStyle, lpszClass, NULL, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc.left, rc.top,
                  rc.right - rc.left, rc.bottom - rc.top, hWndOwner, NULL, NULL))
        return false;
    if (IsCombined() && m_rgnWnd.GetSafeHandle() != NULL) {
        HRGN h = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(h, (HRGN)m_rgnWnd.GetSafeHandle(), NULL, RGN_COPY);
        ::SetWindowRgn(m_hWnd, h, FALSE);
    }
    if (IsContentWidthFixed())
        SyncItems();
    // Follows the sync, which can change item sizes. The editors below take their positions from
    // these fresh rectangles.
    RecalcServiceAreas();
    ClearItemCaches();
    if ((m_dwTrackFlags & TPMX_HELP_MODE) == 0)
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    // Creating an editor can run code that closes the menu, and m_hWnd would then be reset. The
    // saved handle lets the loop and the result tell whether the window still exists.
    HWND hWnd = m_hWnd;
    for (int i = 0; i < ItemGetCount() && ::IsWindow(hWnd); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        if (!mi.IsEditItem())
            continue;
        RECT rcItem;
        GetItemRect(i, rcItem, true);
        mi.CreateInplaceEdit(this, rcItem);
    }
    return ::IsWindow(hWnd) != FALSE;
}

// Only editors marked with IF_OWN_EDIT belong to the item and are deleted; for others just the
// pointer is dropped. Flag and pointer are cleared in either case, so a second call does nothing.
void CExtPopupMenuWnd::DestroyInplaceEdits()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        MENUITEMDATA& mi = m_arrItems[i];
        if ((mi.m_nInplaceFlags & MENUITEMDATA::IF_OWN_EDIT) != 0)
            delete mi.m_pInplaceEdit;
        mi.m_nInplaceFlags &= ~MENUITEMDATA::IF_OWN_EDIT;
        mi.m_pInplaceEdit = NULL;
    }
}

// Takes the region off the window and drops the menu's own copy, then frees window resources and
// stops the animation timer. ExpandHiddenItems calls it before computing the new placement.
void CExtPopupMenuWnd::ResetLayout()
{
    if (GetSafeHwnd() != NULL)
        ::SetWindowRgn(m_hWnd, NULL, FALSE);
    m_rgnWnd.DeleteObject();
    FreeWindowResources();
    if (GetSafeHwnd() != NULL)
        KillTimer(ID_TIMER_ANIMATION);
}

void CExtPopupMenuWnd::ExpandHiddenItems()
{
    HWND hWnd = GetSafeHwnd();
    if (hWnd == NULL)
        return;
    // Clearing the focus and hiding the tip can run code that destroys the window, so the handle
    // is tested after each step.
    ItemFocusSet(-1, false, false);
    if (!::IsWindow(hWnd))
        return;
    HideItemTip();
    // Expanding is given up when menus are closing or the tip is still shown.
    if (!::IsWindow(hWnd) || g_PopupMenuSite.IsClosing() || IsItemTipShown())
        return;
    CRect rcOld;
    GetWindowRect(&rcOld);
    // A layered shadow of the old size is made anew once the expansion has been shown.
    const bool bLayeredShadow = m_wndShadow.GetSafeHwnd() != NULL;
    if (bLayeredShadow)
        m_nShadowFlags |= 1;
    // The size is taken before and after the items are synchronised. The window is placed again
    // only if the two differ.
    SIZE szOld = CalcContentSize();
    m_nMenuFlags |= MF_EXPANDED;
    SyncItems();
    RecalcServiceAreas();
    SIZE szNew = CalcContentSize();
    if (szOld.cx != szNew.cx || szOld.cy != szNew.cy) {
        ::SetWindowRgn(hWnd, NULL, FALSE);
        if (!bLayeredShadow)
            ShowWindow(SW_HIDE);
        CWnd* pTop = GetTopLevelParent();
        CRect rcTop;
        // Lets the top window paint at once if the old menu rectangle covered part of it, before
        // the menu comes back in its new size.
        if (pTop != NULL && pTop != this && pTop->IsWindowVisible()) {
            pTop->GetWindowRect(&rcTop);
            if (rcTop.IntersectRect(&rcTop, &rcOld))
                pTop->UpdateWindow();
        }
        ResetLayout();
        // Unfinished until the new content has been shown.
        m_nAnimFlags &= ~ANIM_FINISHED;
        m_nAnimKind = AT_CONTENT_DISPLAY;
        m_ptTrack = m_ptTrackOrig;
        // The track point of left, top and centred menus depends on the size, so it must be
        // renewed before the rectangle is computed.
        RecalcPlacementStart();
        RECT rc = CalcWindowRect();
        // When both the top and the bottom edge have moved, the old shadow is destroyed and the
        // mark set above is taken back.
        if (rc.top != rcOld.top && rc.bottom != rcOld.bottom && m_wndShadow.GetSafeHwnd() != NULL) {
            m_wndShadow.DestroyWindow();
            m_nShadowFlags &= ~1;
        }
        if (IsCombined() && m_rgnWnd.GetSafeHandle() != NULL) {
            HRGN h = ::CreateRectRgn(0, 0, 0, 0);
            ::CombineRgn(h, (HRGN)m_rgnWnd.GetSafeHandle(), NULL, RGN_COPY);
            ::SetWindowRgn(hWnd, h, FALSE);
        }
        // The newly shown items stretch in (or the content simply appears).
        m_nAnimKind = g_bAnimateExpanding ? AT_CONTENT_EXPAND : AT_CONTENT_DISPLAY;
        m_nAnimSound = 1;
        // Started while the new position is not yet applied, so the animation state is ready when
        // SetWindowPos shows the window. The window may be gone afterwards, hence the test.
        StartAnimation();
        if (!::IsWindow(hWnd))
            return;
        // Always, not only with scrolling or tear-off: the footer buttons move to the new bottom.
        RecalcServiceAreas();
        ClearItemCaches();
        ::SetWindowPos(hWnd, NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
        if (!::IsWindow(hWnd))
            return;
        Invalidate(FALSE);
    }
    // Paints before the receiver is told. The message is sent even when the size did not change.
    UpdateWindow();
    if (m_hWndCmdReceiver != NULL && ::IsWindow(m_hWndCmdReceiver))
        ::SendMessage(m_hWndCmdReceiver, g_nMsgNotifyMenuExpanded, 0, (LPARAM)this);
}

// The structure is passed by address and lives only as long as the call, so a receiver must fill
// it in at once and not keep the pointer. The command receiver is asked first; the bar window is
// asked only if ANSWERED is still not set.
void CExtPopupMenuWnd::SendFooterQuery(FooterButtonData& data)
{
    HWND hWndReceiver = GetCmdReceiverHWND();
    if (hWndReceiver != NULL && ::IsWindow(hWndReceiver))
        ::SendMessage(hWndReceiver, g_nMsgRibbonFileMenuButtonQuery, (WPARAM)&data, 0);
    if ((data.m_nFlags & FooterButtonData::ANSWERED) == 0 && m_hWndBarNotify != NULL && ::IsWindow(m_hWndBarNotify))
        ::SendMessage(m_hWndBarNotify, g_nMsgRibbonFileMenuButtonQuery, (WPARAM)&data, 0);
}
