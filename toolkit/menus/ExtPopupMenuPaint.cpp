// Popup menu painting: background, border, caption, service buttons and the
// items through the current theme, with the receiver's chances to draw.
#include "toolkit/menus/ExtPopupMenuWnd.h"

#include <afxgdiscope.h>
#include <optional>

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/paint/ExtPaintManager.h"

namespace {

// Takes the paint manager bound to this menu and falls back to the global getter when there is
// none. The result can still be NULL if neither source supplies one, so a caller that can be
// reached first has to test it before painting.
CExtPaintManager* PmOf(CExtPopupMenuWnd* pMenu)
{
    // The menu's own manager wins; the global one is asked for only when this gives NULL, and only
    // if the function pointer has been set.
    CExtPaintManager* pPM = pMenu->GetBridgePaintManager();
    if (pPM == NULL && CExtPmBridge::g_pfnGetPaintManager != NULL)
        pPM = CExtPmBridge::g_pfnGetPaintManager();
    return pPM;
}

// Cuts a band across the whole client width out of the clip region, not just the button's own
// rectangle, so no item shows through beside a narrower button. nGrow widens the band up and down:
// a button from 10 to 20 with nGrow 1 excludes 9 to 21.
void ExcludeStrip(CDC& dc, const RECT& rcButton, const RECT& rcClient, int nGrow)
{
    // An absent button has an empty rectangle. Without this test an all-zero one with nGrow 1
    // would still exclude the band from -1 to 1.
    if (::IsRectEmpty(&rcButton))
        return;
    RECT r = {rcClient.left, rcButton.top - nGrow, rcClient.right, rcButton.bottom + nGrow};
    dc.ExcludeClipRect(&r);
}

// A palette cell of an edit item shows neither icon nor text; an icon-only cell no text.
void PaletteSwitches(CExtPopupMenuWnd::MENUITEMDATA& mi, bool& bNoIcon, bool& bNoText)
{
    // The text is dropped only if an icon really exists. An item flagged for empty text but
    // without an icon keeps its text, so its cell is not left blank.
    bool bIconOnly = (mi.m_nKindFlags & CExtPopupMenuWnd::MENUITEMDATA::KF_EMPTY_TEXT) != 0 && mi.GetIcon() != NULL;
    bNoIcon = mi.IsEditItem();
    bNoText = mi.IsEditItem() || bIconOnly;
}

} // namespace

// Paints back to front: background, border, caption, grip, items, service buttons, left area,
// owner area and footer go to dc, which is the buffer when bBuffered is set and the target
// otherwise. After the flush the shadows and a second pass over the owner area go straight to
// dcTarget. The receiver and callbacks run in between and may destroy the menu, so the window is
// tested again after them.
void CExtPopupMenuWnd::PaintContent(CDC& dcTarget, bool bBuffered)
{
    if (GetSafeHwnd() == NULL)
        return;
    CExtPaintManager* pPM = PmOf(this);
    if (pPM == NULL)
        return;
    // This exclusion is set on the target, ahead of any drawing. In buffered mode the clip resets
    // made through dc act on the buffer and leave it in place until the shadow step.
    CExtPaintManager::ExcludeChildAreas(dcTarget.GetSafeHdc(), m_hWnd);
    RECT b = GetMenuBorders();
    int s = GetShadowSize();
    CRect rcClient;
    GetClientRect(&rcClient);
    RECT a = m_rcMenuArea;
    HPALETTE hPal = pPM->GetPalette(), hOldPal = NULL;
    // hOldPal stays NULL unless the device uses palettes. It later serves both as the palette to
    // restore and as the sign that the buffer needs the palette too.
    if (hPal != NULL && (dcTarget.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0) {
        hOldPal = ::SelectPalette(dcTarget.GetSafeHdc(), hPal, FALSE);
        ::RealizePalette(dcTarget.GetSafeHdc());
    }
    pPM->OnPopupMenuPaint(this, dcTarget, 0);
    SIZE szCaption = GetCaptionSize();
    CExtMemoryDC dcMem;
    CDC* pDC = &dcTarget;
    HPALETTE hOldMemPal = NULL;
    if (bBuffered) {
        // The buffer covers the menu area plus the caption above it: with a.top 22 and a caption
        // 18 high it starts at 4. The shadow lies outside this rectangle, which is why it is drawn
        // separately at the end.
        RECT rcBuf = a;
        if (szCaption.cy > 0)
            rcBuf.top -= szCaption.cy;
        dcMem.InitBuffer(&dcTarget, &rcBuf, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
        pDC = &dcMem;
        if (hPal != NULL && hOldPal != NULL)
            hOldMemPal = ::SelectPalette(pDC->GetSafeHdc(), hPal, FALSE);
        pPM->OnPopupMenuPaint(this, *pDC, 1);
    }
    CDC& dc = *pDC;
    HFONT hFont = pPM->GetFont(CExtPaintManager::FONT_NORMAL);
    // Held in an optional so the old font can go back before the flush instead of at the end of
    // the scope. It is declared after dcMem, so on an early return the font is also released
    // before the buffer is destroyed.
    std::optional<CScopedSelect> selFont;
    selFont.emplace(dc.GetSafeHdc(), hFont);
    // The flags start at 0 and the receiver gets the structure by address. It can set one bit for
    // the background and another for the border, and each default step below is skipped
    // separately.
    DrawBackgroundData bk = {&dc, a, 0, this};
    HWND hWndReceiver = GetCmdReceiverHWND();
    // A copy of the handle, because the messages below may destroy the menu. Later tests use this
    // local so that they need not read a member of an object that may be gone.
    HWND hWnd = m_hWnd;
    if (hWndReceiver != NULL && ::IsWindow(hWndReceiver))
        ::SendMessage(hWndReceiver, g_nMsgPopupDrawBackground, 0, (LPARAM)&bk);
    if (!::IsWindow(hWnd))
        return;
    if ((bk.m_nFlags & DrawBackgroundData::BKGND_PAINTED) == 0) {
        // The value -1 means that no solid fill is needed. It survives only when the theme has
        // painted the palette background itself.
        COLORREF clr = (COLORREF)-1;
        if (IsPaletteMode() && (m_dwTrackFlags & TPMX_PALETTE_BKGND) != 0) {
            // The docker background is confined to the menu area, and the clip is dropped again
            // before the border is drawn.
            dc.IntersectClipRect(&a);
            if (!pPM->PaintDockerBkgndOrFill(true, dc, this))
                clr = pPM->GetColor(1000, this);
            dc.SelectClipRgn(NULL);
        } else
            clr = pPM->GetMenuFrameFillColor(this);
        if (clr != (COLORREF)-1)
            dc.FillSolidRect(&a, clr);
    }
    if ((bk.m_nFlags & DrawBackgroundData::BORDER_PAINTED) == 0)
        pPM->PaintPopupMenuBorder(dc, a, this);
    if (szCaption.cx > 0 || szCaption.cy > 0) {
        // The caption ends where the area inside the border begins. With a.top 22, b.top 2 and a
        // caption height of 18 it runs from 6 to 24.
        RECT rcCap = {a.left + b.left, a.top + b.top - szCaption.cy, a.right - b.right, a.top + b.top};
        PaintCaption(dc, rcCap);
    }
    if ((m_dwTrackFlags & TPMX_RESIZABLE) != 0) {
        // Starting values for the borders; the theme gets the rectangle to adjust before the grip
        // is placed.
        RECT g = {2, 2, 2, 2};
        pPM->GetPopupMenuBorders(g, this);
        int nGripHeight = 0, nGripWidth = 0;
        pPM->GetMenuResizeGripSize(nGripHeight, nGripWidth, this);
        // The grip strip fills the width between the borders and sits directly above the bottom
        // one. With a.bottom 200, a border of 2 and a grip height of 10 it runs from 188 to 198.
        RECT rcGrip = {a.left + g.left, a.bottom - g.bottom - nGripHeight, a.right - g.right, a.bottom - g.bottom};
        pPM->PaintMenuResizeGripArea(CExtPaintManager::MenuResizeGripPaintData_t(&dc, rcGrip, this));
    }
    // Service areas and the border strips are kept out while the items paint.
    ExcludeStrip(dc, m_rcExpand, rcClient, 0);
    ExcludeStrip(dc, m_rcTearOff, rcClient, 0);
    // A scroll strip is reserved only where scrolling can go further: none at the top at position
    // 0, none at the bottom at GetMinScrollPos(). The same conditions decide below whether the
    // arrow is painted, and the two must stay in step or a gap or an overpainted arrow results.
    if (IsScrolling()) {
        if (m_nScrollPos != 0)
            ExcludeStrip(dc, m_rcScrollUp, rcClient, 1);
        if (m_nScrollPos != GetMinScrollPos())
            ExcludeStrip(dc, m_rcScrollDown, rcClient, 1);
    }
    // Everything from the client top down to the inner edge of the border is closed to the items,
    // which protects the border and caption already painted. The bottom is treated the same way.
    if (a.top >= rcClient.top)
        dc.ExcludeClipRect(rcClient.left, rcClient.top, rcClient.right, a.top + b.top);
    if (a.bottom <= rcClient.bottom)
        dc.ExcludeClipRect(rcClient.left, a.bottom - b.bottom, rcClient.right, rcClient.bottom);
    if (IsPaletteMode())
        PaintItemsPalette(dc);
    else
        PaintItems(dc);
    // The item painters stop early when a receiver destroys the menu but return nothing, so the
    // window has to be tested here before members are used again.
    if (!::IsWindow(hWnd))
        return;
    // Reopens the strips excluded above; the service buttons could not be drawn into them
    // otherwise.
    dc.SelectClipRgn(NULL);
    // A point far outside the menu, so that nothing looks hovered if the cursor position can't be
    // read.
    POINT ptCursor = {-32767, -32767};
    if (::GetCursorPos(&ptCursor))
        ::ScreenToClient(hWnd, &ptCursor);
    // A tear-off drag shows the expand and scroll buttons without hover.
    POINT ptHover = ptCursor;
    if (g_pRunningTearOff != NULL)
        ptHover.x = ptHover.y = -32767;
    if (HasHiddenItems() && !::IsRectEmpty(&m_rcExpand)) {
        bool bHover = ::PtInRect(&m_rcExpand, ptHover) != FALSE;
        pPM->PaintMenuExpandItem(dc, m_rcExpand, bHover, bHover, this);
    }
    if (IsTearOffEnabled() && !::IsRectEmpty(&m_rcTearOff)) {
        // The tear-off button is tested against the real cursor rather than ptHover, so it keeps
        // its hover look during a tear-off drag. In hosted mode it has none.
        bool bHover = !IsHostedMode() && ::PtInRect(&m_rcTearOff, ptCursor) != FALSE;
        pPM->PaintMenuTearOffButton(dc, m_rcTearOff, bHover, bHover, this);
    }
    if (IsScrolling()) {
        // The sign of the scroll speed picks the pressed arrow: positive presses the up arrow,
        // negative the down arrow, and zero neither.
        if (m_nScrollPos != 0)
            pPM->PaintMenuScrollArrowButton(dc, ::PtInRect(&m_rcScrollUp, ptHover) != FALSE, m_nScrollSpeed > 0, true,
                                            m_rcScrollUp, this);
        if (m_nScrollPos != GetMinScrollPos())
            pPM->PaintMenuScrollArrowButton(dc, ::PtInRect(&m_rcScrollDown, ptHover) != FALSE, m_nScrollSpeed < 0,
                                            false, m_rcScrollDown, this);
    }
    // The receiver is tested again because the messages sent since the first test may have
    // destroyed it. The strip it is offered starts inside the left border: with a.left 0, b.left 2
    // and an extra width of 24 it spans 2 to 26.
    if (m_nLeftAreaExtra != 0 && hWndReceiver != NULL && ::IsWindow(hWndReceiver)) {
        DrawLeftAreaData la = {
            &dc, {a.left + b.left, a.top + b.top, a.left + b.left + m_nLeftAreaExtra, a.bottom - b.bottom}, this};
        ::SendMessage(hWndReceiver, g_nMsgPopupDrawLeftArea, 0, (LPARAM)&la);
        if (!::IsWindow(hWnd))
            return;
    }
    // Declared ahead of the lambda, which captures it by reference and sees the value filled in
    // later for a combined menu. The shadow and the final owner pass use the same rectangle.
    CRect rcOwnerClient(0, 0, 0, 0);
    // m_rcExclude is in screen coordinates. The callback gets it in that form, while drawing needs
    // the converted client copy.
    const RECT rcOwnerScreen = m_rcExclude;
    // The owner area of a combined menu: the joined border, then the track
    // call's painter into a buffer over the area with the area in screen
    // coordinates.
    auto paintOwnerArea = [&](CDC& dcOwner) {
        pPM->PaintJoinedMenuBorder(dcOwner, rcOwnerClient, a, m_nCombineSide, this);
        if (m_pCbPaintOwnerArea != NULL) {
            CExtMemoryDC dcBuf(&dcOwner, &rcOwnerClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
            m_pCbPaintOwnerArea(GetUserValue(), dcBuf, *this, rcOwnerScreen, m_nCombineSide);
        }
    };
    if (IsCombined()) {
        rcOwnerClient = m_rcExclude;
        ScreenToClient(&rcOwnerClient);
        paintOwnerArea(dc);
        if (!::IsWindow(hWnd))
            return;
    }
    DWORD dwTrack = GetTrackFlags();
    // GetAsyncKeyState reports physical buttons, so with swapped mouse buttons the primary one is
    // VK_RBUTTON. The high bit means that the button is down now.
    if ((dwTrack & TPMX_FOOTER) != 0) {
        // The footer buttons are painted by their owner.
        bool bLeftDown =
            (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
        const struct
        {
            DWORD dwFlag;
            int nCode;
            const RECT& rc;
        } buttons[] = {{TPMX_FOOTER_BUTTON2, IDX_FOOTER2, m_rcFooterButton2},
                       {TPMX_FOOTER_BUTTON1, IDX_FOOTER1, m_rcFooterButton1}};
        // Inside this loop b is a table row and hides the border widths of the same name.
        for (const auto& b : buttons) {
            if ((dwTrack & b.dwFlag) == 0 || ::IsRectEmpty(&b.rc) || !::IsWindow(hWnd))
                continue;
            // Hover follows the menu's current index, not the cursor, so a footer button selected
            // in another way is highlighted too. Pressed additionally needs the primary mouse
            // button down.
            bool bHover = m_nCurIndex == b.nCode;
            FooterButtonData fb = {
                this,
                b.dwFlag,
                &dc,
                b.rc.right - b.rc.left,
                b.rc,
                (BYTE)((bHover ? FooterButtonData::HOVER : 0) | (bHover && bLeftDown ? FooterButtonData::PRESSED : 0)),
                NULL,
                CString()};
            SendFooterQuery(fb);
        }
        if (!::IsWindow(hWnd))
            return;
    }
    // The old font back, the buffer's palette back, then the buffer to the screen.
    selFont.reset();
    // The old palette goes back while the buffer's DC still exists, and the flush follows once all
    // buffered drawing is complete.
    if (bBuffered) {
        if (hOldMemPal != NULL)
            ::SelectPalette(dcMem.GetSafeHdc(), hOldMemPal, FALSE);
        dcMem.FlushBuffer(true);
    }
    // The shadow waits until the opening animation has finished and is painted directly on the
    // target, after the menu itself is there.
    if (s > 0 && IsPaintedShadow() && IsAnimationFinished()) {
        dcTarget.SelectClipRgn(NULL);
        // A running tear-off's floating bar: the shadow lies over its live image.
        CWnd* pWndLive = NULL;
        RECT rcLive = {0, 0, 0, 0};
        // The stored window handle is tested before the bar is called through its pointer, so the
        // order of these conditions matters.
        if (g_pRunningTearOff != NULL && g_pRunningTearOff->m_pBar != NULL
            && ::IsWindow(g_pRunningTearOff->m_hWndBar) && g_pRunningTearOff->m_pBar->IsFloating()) {
            CWnd* pFloat = g_pRunningTearOff->m_pBar->GetParentFrame();
            if (pFloat != NULL && pFloat->GetSafeHwnd() != NULL && pFloat->IsWindowVisible()) {
                pWndLive = pFloat;
                pFloat->GetWindowRect(&rcLive);
            }
        }
        const RECT* pRcLive = pWndLive != NULL ? &rcLive : NULL;
        RECT rcEmpty = {0, 0, 0, 0};
        // The area as screen coordinates; a count of 2 converts both corners of the rectangle in
        // one call.
        RECT aScreen = a;
        ::MapWindowPoints(hWnd, NULL, (LPPOINT)&aScreen, 2);
        // Only a combined top-level menu paints a shadow for its owner area. A combined sub-menu
        // paints its own shadow and passes empty rectangles for the pair.
        bool bCombinedTop = IsCombined() && IsTopMenu();
        if (bCombinedTop) {
            // The owner's shadow must not darken the menu. Below, the owner area is excluded in
            // turn while the menu's shadow is painted.
            dcTarget.ExcludeClipRect(&a);
            m_shadowOwner.Paint(pPM, dcTarget, rcOwnerClient, rcOwnerScreen, aScreen, (UINT)s, 75, 100, true, true,
                                false, this, pWndLive, pRcLive);
            dcTarget.SelectClipRgn(NULL);
        }
        if (IsCombined())
            dcTarget.ExcludeClipRect(&rcOwnerClient);
        // Compared with the owner's shadow the two screen rectangles are swapped: here the menu
        // casts the shadow and the owner area is its neighbour.
        m_shadowMenu.Paint(pPM, dcTarget, a, bCombinedTop ? aScreen : rcEmpty, bCombinedTop ? rcOwnerScreen : rcEmpty,
                           (UINT)s, 75, 100, true, true, false, this, pWndLive, pRcLive);
        dcTarget.SelectClipRgn(NULL);
    }
    // The owner area again over whatever shadow fell on it.
    if (IsCombined() && ::IsWindow(hWnd)) {
        // The first buffer has already been flushed, so this pass needs one of its own over the
        // owner area.
        CExtMemoryDC dcOwner(&dcTarget, &rcOwnerClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
        paintOwnerArea(dcOwner);
    }
    // Restored last, since the shadows and the second owner pass still draw on the target with the
    // theme's palette.
    if (hOldPal != NULL)
        ::SelectPalette(dcTarget.GetSafeHdc(), hOldPal, FALSE);
}

void CExtPopupMenuWnd::PaintCaption(CDC& dc, const RECT& rcCaption)
{
    SIZE sz = GetCaptionSize();
    CExtPaintManager* pPM = PmOf(this);
    // RectVisible skips the text when the caption lies wholly outside the current clip region.
    if (sz.cy <= 0 || pPM == NULL || ::IsRectEmpty(&rcCaption) || !dc.RectVisible(&rcCaption))
        return;
    pPM->PaintDockingCaptionText(dc, rcCaption, m_sCaption, this);
}

// Offers the item to the command receiver to draw (when bOffer); bDrawn
// tells whether it did. False when the menu window is gone afterwards.
bool CExtPopupMenuWnd::OfferItemDraw(DrawItemData& di, bool bOffer, bool& bDrawn)
{
    // Set before any return, so the caller can read it on every path.
    bDrawn = false;
    HWND hWndReceiver = GetCmdReceiverHWND();
    // Making no offer counts as success: the menu is still there and the caller paints the item
    // itself.
    if (!bOffer || hWndReceiver == NULL || !::IsWindow(hWndReceiver))
        return true;
    HWND hWnd = m_hWnd;
    // A nonzero answer means that the receiver has drawn the item and the default painting is
    // skipped.
    bDrawn = ::SendMessage(hWndReceiver, g_nMsgPopupDrawItem, 0, (LPARAM)&di) != 0;
    return ::IsWindow(hWnd) != FALSE;
}

// Walks the visible items in order, offers each one that is not a separator to the receiver and
// paints those it declines. The visible list holds indexes into m_arrItems, so positions in the
// two arrays must not be mixed up.
void CExtPopupMenuWnd::PaintItems(CDC& dc)
{
    // PaintContent already chooses between the two painters; this covers a direct call on a
    // palette menu.
    if (IsPaletteMode()) {
        PaintItemsPalette(dc);
        return;
    }
    CExtPaintManager* pPM = PmOf(this);
    if (pPM == NULL)
        return;
    visible_items_t arr;
    GetVisibleItems(dc.GetSafeHdc(), arr);
    // The menu's own flags decide here, and a hosted menu makes no offers. The palette painter
    // asks the top menu's flags instead.
    bool bOffer = !IsHostedMode() && (m_dwTrackFlags & TPMX_OWNERDRAW_FIXED) != 0;
    int nPrev = -1;
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        VisibleItemDefinition_t& vi = arr[i];
        MENUITEMDATA& mi = m_arrItems[vi.m_nIndex];
        // The look of a separator depends on the item before it: after one without a left area it
        // is a plain line, otherwise it takes the left area's width into account. A separator that
        // comes first has nPrev -1 and gets the second form.
        if ((vi.m_nFlags & VisibleItemDefinition_t::SEPARATOR) != 0) {
            if (nPrev >= 0 && m_arrItems[nPrev].IsNoLeftArea())
                pPM->PaintSeparator(dc, vi.m_rcItemWithMargins, false, true, this);
            else
                pPM->PaintMenuItemSeparator(dc, vi.m_rcItemWithMargins, mi.m_nLeftAreaWidth,
                                            g_bShadeRarelyUsed && (vi.m_nFlags & VisibleItemDefinition_t::RARELY) != 0,
                                            (mi.m_nStateFlags & MENUITEMDATA::SF_APPEARANCE_2) != 0 || IsFooterStyle(),
                                            this);
            nPrev = vi.m_nIndex;
            continue;
        }
        DrawItemData di;
        di.m_pDC = &dc;
        di.m_rcItem = vi.m_rcItem;
        di.m_rcItemWithMargins = vi.m_rcItemWithMargins;
        di.m_pItem = &mi;
        di.m_pPopup = this;
        di.m_nFlags = 0;
        if (bOffer)
            di.m_nFlags |= DrawItemData::OFFER;
        if (mi.IsPopup())
            di.m_nFlags |= DrawItemData::POPUP;
        // The marks for rarely used items and their neighbours reach the theme only while the
        // global shading switch is on.
        if (g_bShadeRarelyUsed) {
            if ((vi.m_nFlags & VisibleItemDefinition_t::RARELY) != 0)
                di.m_nFlags |= DrawItemData::RARELY;
            if ((vi.m_nFlags & VisibleItemDefinition_t::RARELY_PREV) != 0)
                di.m_nFlags |= DrawItemData::RARELY_PREV;
            if ((vi.m_nFlags & VisibleItemDefinition_t::RARELY_NEXT) != 0)
                di.m_nFlags |= DrawItemData::RARELY_NEXT;
        }
        bool bDrawn = false;
        // False means the menu window is gone, so the loop must end at once without touching the
        // item arrays again.
        if (!OfferItemDraw(di, bOffer, bDrawn))
            return;
        if (!bDrawn)
            PaintItem(di);
        nPrev = vi.m_nIndex;
    }
}

// The palette counterpart of PaintItems, with the layout taken from GetVisibleItemsPalette. Cells
// carry no marks for rare use, and each cell that the receiver declines has its icon or text
// switched off according to its kind.
void CExtPopupMenuWnd::PaintItemsPalette(CDC& dc)
{
    CExtPaintManager* pPM = PmOf(this);
    if (pPM == NULL)
        return;
    visible_items_t arr;
    GetVisibleItemsPalette(dc.GetSafeHdc(), arr);
    CExtPopupMenuWnd* pTop = GetTopMenu();
    // Read from the top menu, so a palette opened as a sub-menu follows the owner-draw choice of
    // the whole chain.
    bool bOffer = (pTop->m_dwTrackFlags & TPMX_OWNERDRAW_FIXED) != 0;
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        VisibleItemDefinition_t& vi = arr[i];
        MENUITEMDATA& mi = m_arrItems[vi.m_nIndex];
        if (mi.IsSeparator()) {
            pPM->PaintSeparator(dc, vi.m_rcItemWithMargins, false, true, this);
            continue;
        }
        DrawItemData di = {
            &dc, vi.m_rcItem, vi.m_rcItemWithMargins,
            &mi, this,        (BYTE)((bOffer ? DrawItemData::OFFER : 0) | (mi.IsPopup() ? DrawItemData::POPUP : 0))};
        bool bDrawn = false;
        if (!OfferItemDraw(di, bOffer, bDrawn))
            return;
        if (!bDrawn) {
            bool bNoIcon = false, bNoText = false;
            PaletteSwitches(mi, bNoIcon, bNoText);
            PaintItem(di, bNoIcon, bNoText);
        }
    }
}

// Turns one item's state into a paint record and hands it to the theme. The bNo switches suppress
// single parts, and bForceEnabled overrides a disabled state. Missing data or a missing paint
// manager makes it return without drawing.
void CExtPopupMenuWnd::PaintItem(DrawItemData& data, bool bNoIcon, bool bNoText, bool bNoCheck, bool bForceEnabled,
                                 bool bNoSelection)
{
    CExtPaintManager* pPM = PmOf(this);
    if (pPM == NULL || data.m_pItem == NULL || data.m_pDC == NULL)
        return;
    MENUITEMDATA& mi = *data.m_pItem;
    CDC& dc = *data.m_pDC;
    // Both conditions are needed: the item carries the focus mark, and it is the current item of
    // the popup named in the data. That popup can differ from the one being painted when a
    // sub-menu draws its parent's item.
    bool bFocused = (mi.m_nDisplayFlags & MENUITEMDATA::DF_FOCUSED) != 0 && data.m_pPopup != NULL
                    && data.m_pPopup->m_nCurIndex == mi.m_nIndex;
    bool bSeparator = mi.IsSeparator(), bPopup = mi.IsPopup();
    CExtCmdIcon* pIcon = bNoIcon ? NULL : mi.GetIcon();
    CExtCmdIcon iconLarge;
    // A doubled copy is made, 16 by 16 becoming 32 by 32. It lives at function scope because pIcon
    // points to it until painting is done; if scaling fails, the original icon stays in use.
    if (pIcon != NULL && g_bLargeIcons) {
        SIZE sz = pIcon->GetSize();
        SIZE sz2 = {sz.cx * 2, sz.cy * 2};
        if (iconLarge.AssignScaled(*pIcon, sz2))
            pIcon = &iconLarge;
    }
    // Edit items and separators stay on the menu-item path even without a left area, as the button
    // painter has no in-place field for them.
    if (mi.IsNoLeftArea() && !mi.IsEditItem() && !bSeparator) {
        PaintButtonLikeItem(data, pIcon, bNoText, bNoCheck, bForceEnabled, bNoSelection, bFocused);
        return;
    }
    bool bEnabled = bForceEnabled || mi.IsEnabled()
                    || (mi.m_nStateFlags & (MENUITEMDATA::SF_ALWAYS_ENABLED | MENUITEMDATA::SF_APPEARANCE_4)) != 0;
    bool bChecked = !bSeparator && !bNoCheck && mi.IsChecked();
    bool bRadio = !bSeparator && !bNoCheck && mi.IsRadio();
    // Unlike checked and radio, this state is not suppressed by bNoCheck; only popups and
    // separators lack it.
    bool bIndeterminate = !bPopup && !bSeparator && (mi.m_nStateFlags & MENUITEMDATA::SF_INDETERMINATE) != 0;
    bool bSelected = !bNoSelection && !bSeparator && bFocused;
    CString sText = bNoText ? CString() : mi.m_sText;
    CString sAccel = (bNoText || (m_dwTrackFlags & TPMX_NO_ACCEL_TEXT) != 0) ? CString() : mi.m_sAccelText;
    HFONT hFont = mi.IsDefault() ? pPM->GetFont(CExtPaintManager::FONT_BOLD) : NULL;
    CExtPaintManager::MenuItemPaintData_t pd(this, data.m_rcItem, data.m_rcItemWithMargins, mi.m_nLeftAreaWidth, sText,
                                             sAccel, pIcon, bPopup, bSelected, bChecked, bRadio, bIndeterminate,
                                             bEnabled, (data.m_nFlags & DrawItemData::RARELY) != 0,
                                             (data.m_nFlags & DrawItemData::RARELY_PREV) != 0,
                                             (data.m_nFlags & DrawItemData::RARELY_NEXT) != 0, mi.m_nCmdID, hFont);
    if ((mi.m_nStateFlags & MENUITEMDATA::SF_APPEARANCE_8) != 0)
        pd.Flags2 |= CExtPaintManager::MenuItemPaintData_t::LARGE_ITEM; // measured two lines high
    // The item's emphasis, the check areas of a command with a click callback
    // and an open sub-menu have no place in the record: no theme draws them.
    if (!mi.m_sExtText.IsEmpty())
        pd.DescriptionText = mi.m_sExtText;
    if (mi.IsEditItem()) {
        pd.InPlaceRect = GetInplaceEditRect(mi, data.m_rcItem);
        pd.InPlaceText = mi.GetInplaceText();
    }
    // The system command id is passed on only below 0xFF00; for any other command the field is 0.
    if (CExtCmdManager::IsSystemCommandId(mi.m_nCmdID) && mi.m_nCmdID < 0xFF00)
        pd.SysCmdId = mi.m_nCmdID;
    else
        pd.SysCmdId = 0;
    pPM->PaintMenuItemFull(dc, pd);
}

// A flat button-like item (no left area): drawn by the theme's push-button painter.
void CExtPopupMenuWnd::PaintButtonLikeItem(DrawItemData& data, CExtCmdIcon* pIcon, bool bNoText, bool bNoCheck,
                                           bool bForceEnabled, bool bNoSelection, bool bFocused)
{
    // Used without a NULL test because PaintItem has already made it before calling here.
    CExtPaintManager* pPM = PmOf(this);
    MENUITEMDATA& mi = *data.m_pItem;
    bool bPopup = mi.IsPopup();
    bool bSubOpen =
        bPopup && mi.m_pPopup != NULL && mi.m_pPopup->GetSafeHwnd() != NULL && mi.m_pPopup->IsWindowVisible();
    bool bHover = !bNoSelection && bFocused;
    // Painted into the menu: no face of its own unless it is the focused item.
    bool bIntoMenu = !bFocused;
    bool bPressed = false;
    // A focused plain item is hovered but not pressed, and a focused popup item is both. Once its
    // sub-menu is open the hover look is dropped, and the tests below decide whether it appears
    // pressed.
    if (bHover) {
        if (bSubOpen) {
            bHover = false;
            bIntoMenu = true;
        } else
            bPressed = bPopup;
    }
    // A checked or radio item looks pressed whether or not it is focused, and so needs its own
    // face.
    if (!bNoCheck && (mi.IsChecked() || mi.IsRadio())) {
        bPressed = true;
        bIntoMenu = false;
    }
    // An open sub-menu keeps its item pressed unless the theme joins menus to their owner area. In
    // that case an unchecked item stays flat here.
    if (bSubOpen && !pPM->IsMenuCombinedWithExcludeArea(NULL)) {
        bPressed = true;
        bIntoMenu = false;
    }
    bool bEnabled = bForceEnabled || mi.IsEnabled()
                    || (mi.m_nStateFlags & (MENUITEMDATA::SF_ALWAYS_ENABLED | MENUITEMDATA::SF_APPEARANCE_4)) != 0;
    bool bBorder = bFocused || bPressed || bHover;
    HFONT hFont = mi.IsDefault() ? pPM->GetFont(CExtPaintManager::FONT_BOLD) : NULL;
    CString sText = bNoText ? CString() : mi.m_sText;
    CExtPaintManager::PushButtonPaintData_t pb(this, true, data.m_rcItem, sText, pIcon, true, bHover, bPressed, false,
                                               bEnabled, bBorder, false, false, 0, hFont, bPopup, 0, bIntoMenu);
    pb.textAlign = 9;
    pb.iconAlign = 8;
    ::SetRect(&pb.textMargins, 1, 1, 1, 1);
    ::SetRect(&pb.iconMargins, 2, 1, 1, 1);
    ::SetRect(&pb.faceMargins, 1, 1, 1, 1);
    // The popup state is passed in the record, but the item is one button without a separate
    // drop-down part.
    pb.splitDropDown = false;
    pb.dropDownPushed = false;
    pPM->PaintPushButton(*data.m_pDC, pb);
}

// Repaints this menu and then its parents up the chain. Each parent is placed directly below its
// child: for A opening B opening C, a call on C with NULL puts C on top, B under C and A under B.
// Activation and size stay unchanged.
void CExtPopupMenuWnd::RepaintChain(HWND hWndInsertAfter)
{
    if (GetSafeHwnd() == NULL)
        return;
    ::SetWindowPos(m_hWnd, hWndInsertAfter != NULL ? hWndInsertAfter : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE);
    {
        // The inner block releases this window's DC before the call goes on to the parent.
        CClientDC dc(this);
        PaintContent(dc, true);
    }
    if (m_pWndParentMenu != NULL)
        m_pWndParentMenu->RepaintChain(m_hWnd);
}

// Draws the parent's item into the owner area of a combined sub-menu, so that item and sub-menu
// look joined. lParam is the item's index in the parent menu. Returns false without drawing if the
// area is empty, the popup is not a sub-menu of this kind or the index is out of range.
bool CExtPopupMenuWnd::DefaultPaintOwnerArea(LPARAM lParam, CDC& dc, const CExtPopupBaseWnd& popup, const RECT& rcOwner,
                                             int)
{
    if (::IsRectEmpty(&rcOwner))
        return false;
    const CExtPopupMenuWnd* pSub = dynamic_cast<const CExtPopupMenuWnd*>(&popup);
    if (pSub == NULL || pSub->m_pWndParentMenu == NULL)
        return false;
    CExtPopupMenuWnd* pParent = pSub->m_pWndParentMenu;
    int nIndex = (int)lParam;
    if (nIndex < 0 || nIndex >= pParent->ItemGetCount())
        return false;
    RECT rcItem;
    // The item's rectangle keeps its size but moves to the owner area in the sub-menu's client
    // coordinates. An item at (2, 40, 122, 62) with the owner corner at (-120, 0) is shifted by
    // -122 and -40 to (-120, 0, 0, 22).
    pParent->GetItemRect(nIndex, rcItem, true);
    POINT ptOwner = {rcOwner.left, rcOwner.top}; // screen coordinates
    ::ScreenToClient(pSub->GetSafeHwnd(), &ptOwner);
    ::OffsetRect(&rcItem, ptOwner.x - rcItem.left, ptOwner.y - rcItem.top);
    // The item must not paint over the sub-menu where the two areas overlap.
    dc.ExcludeClipRect(&pSub->m_rcMenuArea);
    // The popup given is the parent, so focus is judged by the parent's current index and the item
    // shows as selected while its sub-menu is open on it.
    DrawItemData di = {&dc,     rcItem,
                       rcItem,  &pParent->m_arrItems[nIndex],
                       pParent, (BYTE)(pParent->m_arrItems[nIndex].IsPopup() ? DrawItemData::POPUP : 0)};
    if ((pParent->GetTopMenu()->m_dwTrackFlags & TPMX_OWNERDRAW_FIXED) != 0)
        di.m_nFlags |= DrawItemData::OFFER;
    bool bDrawn = false;
    HWND hReceiver = pParent->GetCmdReceiverHWND();
    // The same offer as in the normal item pass, sent to the parent's receiver; PaintItem runs
    // only if it is declined.
    if ((di.m_nFlags & DrawItemData::OFFER) != 0 && hReceiver != NULL && ::IsWindow(hReceiver))
        bDrawn = ::SendMessage(hReceiver, g_nMsgPopupDrawItem, 0, (LPARAM)&di) != 0;
    if (!bDrawn) {
        bool bNoIcon = false, bNoText = false;
        if (pParent->IsPaletteMode())
            PaletteSwitches(pParent->m_arrItems[nIndex], bNoIcon, bNoText);
        pParent->PaintItem(di, bNoIcon, bNoText);
    }
    // Removes the whole clip region, not just the exclusion made above, so a caller can't rely on
    // a clip of its own surviving this call.
    dc.SelectClipRgn(NULL);
    return true;
}
