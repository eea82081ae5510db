// Popup menu items of the native look, drawn with the "MENU" theme class
// when visual styles are on.
#include "toolkit/paint/ExtPaintManager.h"

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintMenuMarks.h"

namespace {
// Parts of the "MENU" class.
enum
{
    MP_POPUPCHECK = 11,
    MP_POPUPCHECKBACKGROUND = 12,
    MP_POPUPGUTTER = 13,
    MP_POPUPITEM = 14,
    MP_POPUPSEPARATOR = 15,
    MP_POPUPSUBMENU = 16,
    MP_SYSTEMCLOSE = 17,
    MP_SYSTEMMAXIMIZE = 18,
    MP_SYSTEMMINIMIZE = 19,
    MP_SYSTEMRESTORE = 20
};
// Width kept free for the sub-menu arrow at the trailing edge. PaintMenuItemThemed takes it off
// the background of pop-up items and off the accelerator area of all items.
const int ARROW_AREA = 16;
// The button part of the "TOOLBAR" class and its states.
enum
{
    // The numbers have to match the part and states of the system's "TOOLBAR" class, as they go
    // straight to DrawThemeBackground.
    TP_BUTTON = 1,
    TS_HOT = 2,
    TS_PRESSED = 3,
    TS_CHECKED = 5,
    TS_HOTCHECKED = 6
};

// The leading part of a rectangle (the left, or the right when mirrored).
RECT LeadingPart(const RECT& rc, int cx, bool bRTL)
{
    // The width is not limited to that of rc. For a rectangle from 0 to 200 and cx 24 the result
    // runs from 0 to 24, or from 176 to 200 when mirrored.
    RECT r = rc;
    if (bRTL)
        r.left = r.right - cx;
    else
        r.right = r.left + cx;
    return r;
}

// The rectangle less its leading part.
RECT TrailingRest(const RECT& rc, int cx, bool bRTL)
{
    // With cx wider than rc the result is inverted, left beyond right. PaintMenuItemThemed tests
    // its text area for that with IsEmptyRect before it draws.
    RECT r = rc;
    if (bRTL)
        r.right -= cx;
    else
        r.left += cx;
    return r;
}

// An inverted rectangle counts as empty too, not only one of zero width or height.
bool IsEmptyRect(const RECT& rc)
{
    return rc.left >= rc.right || rc.top >= rc.bottom;
}

HWND SourceWindow(CObject* pSource)
{
    // A null source, an object that is no window and a window not yet created all end as NULL, so
    // callers need only one test.
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pSource);
    return pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
}

// Puts the DC back to its state at construction when the scope ends, on whichever return.
// PaintMenuItemThemed relies on it for the font and the background mode, which it changes without
// restoring them itself.
class CDcKeeper
{
public:
    explicit CDcKeeper(HDC hDC) : m_hDC(hDC), m_nSaved(::SaveDC(hDC)) {}
    ~CDcKeeper()
    {
        if (m_nSaved != 0)
            ::RestoreDC(m_hDC, m_nSaved);
    }

private:
    HDC m_hDC;
    // The level SaveDC gave, or 0 when it failed, and then nothing is restored. Going back to this
    // level also undoes deeper saves that were left open in between.
    int m_nSaved;
};
} // namespace

// True means that nothing is left to draw, false that the caller has to draw the classic glyph.
// The theme stays open on return, because the item painter further up still uses it and closes it
// at its end.
bool CExtPaintManagerNativeXP::PaintThemedSysCmdGlyph(CDC& dc, UINT nSysCmd, const RECT& rc, bool, bool, bool bEnabled,
                                                      int)
{
    // Tested before the command, so an empty rectangle counts as done even for a command without a
    // themed part.
    if (IsEmptyRect(rc))
        return true;
    int nPart;
    // Windows uses the low four bits of a system command for itself, so they are masked off:
    // 0xF063 becomes 0xF060, which is SC_CLOSE.
    switch (nSysCmd & 0xFFF0) {
        case SC_MINIMIZE: nPart = MP_SYSTEMMINIMIZE; break;
        case SC_MAXIMIZE: nPart = MP_SYSTEMMAXIMIZE; break;
        case SC_CLOSE: nPart = MP_SYSTEMCLOSE; break;
        case SC_RESTORE: nPart = MP_SYSTEMRESTORE; break;
        default: return false;
    }
    if (!IsThemed())
        return false;
    // The handle a menu painter opened for its window is reused.
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (ux.OpenThemeData(ux.GetOpenWindow(), L"MENU") == NULL)
        return false;
    // A failed draw answers false, so that the caller draws the classic glyph
    // instead of leaving the item without one.
    return ux.DrawThemeBackground(dc.GetSafeHdc(), nPart, bEnabled ? 1 : 2, rc, &rc) == S_OK;
}

// Places a box for the icon first, then draws from the back to the front: state background, then
// mark and system glyph, or the icon. False comes back only when no theme could be opened, before
// anything is drawn.
bool CExtPaintManagerNativeXP::PaintMenuItemCheckArea(CDC& dc, MenuItemPaintData_t& data)
{
    if (IsEmptyRect(data.ItemRect))
        return true;
    // The "MENU" class of the item's window (normally still open from the
    // item painter that calls this).
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    HWND hWndSource = SourceWindow(data.Source);
    if (!IsThemed() || ux.OpenThemeData(hWndSource != NULL ? hWndSource : ux.GetOpenWindow(), L"MENU") == NULL)
        return false;
    HDC hDC = dc.GetSafeHdc();
    const bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    const bool bEnabled = data.Has(MenuItemPaintData_t::ENABLED);
    const bool bSelected = data.Has(MenuItemPaintData_t::SELECTED);
    // The check background counts its states the other way round from the check mark below: 1 is
    // disabled and 2 is normal.
    const int nBackState = bEnabled ? 2 : 1;
    CExtCmdIcon* pIcon = data.GetIcon();
    const int nIconColumn = data.IconColumnWidth;
    const int nItemHeight = data.ItemRect.bottom - data.ItemRect.top;

    // The icon box at the leading edge of the item.
    SIZE sizeBox = {16, 16};
    // Without an icon the box stays 16 by 16 and holds the mark or the system glyph.
    if (pIcon != NULL) {
        sizeBox = pIcon->GetSize();
        // A small flat icon gets a square box, 16 by 12 becoming 16 by 16, so the frame around it
        // is square as well. Wider icons keep their own height.
        if (sizeBox.cx <= 18 && sizeBox.cy < sizeBox.cx)
            sizeBox.cy = sizeBox.cx;
    }
    // The box starts in the leading top corner of the item and is shifted into place below. When
    // mirrored the horizontal shift is negated, since the box then starts at the right edge.
    RECT rcBox = LeadingPart(data.ItemRect, sizeBox.cx, bRTL);
    rcBox.bottom = rcBox.top + sizeBox.cy;
    int nShift;
    // With layout A the icon is centred in the second half of the column, less 2 pixels. A column
    // of 48 and an icon of 16 give (24 - 16) / 2 + 24 - 2 = 26. Otherwise it is centred in the
    // whole column, so a column of 24 gives 4.
    if (data.Has2(MenuItemPaintData_t::ICON_LAYOUT_A))
        nShift = (nIconColumn / 2 - sizeBox.cx) / 2 + nIconColumn / 2 - 2;
    else
        nShift = (nIconColumn - sizeBox.cx) / 2;
    ::OffsetRect(&rcBox, bRTL ? -nShift : nShift, (nItemHeight - sizeBox.cy) / 2);
    // Both layout flags together ask for this extra square, whatever the item's checked state. An
    // item 22 high gets a square of 20 by 20 with the 7 pixel mark 6 pixels in.
    if (data.Has2(MenuItemPaintData_t::ICON_LAYOUT_A) && data.Has2(MenuItemPaintData_t::ICON_LAYOUT_B)) {
        // A check box square at the leading edge of the item.
        RECT rcSquare = LeadingPart(data.ItemRect, nItemHeight, bRTL);
        ::InflateRect(&rcSquare, -1, -1);
        ux.DrawThemeBackground(hDC, MP_POPUPCHECKBACKGROUND, nBackState, rcSquare, &rcSquare);
        const int w = rcSquare.right - rcSquare.left, h = rcSquare.bottom - rcSquare.top;
        PaintCheckMark(dc, rcSquare.left + (w - 7) / 2, rcSquare.top + (h - 7) / 2, ::GetSysColor(COLOR_BTNTEXT));
    }
    const bool bChecked = data.Has(MenuItemPaintData_t::CHECKED);
    const bool bRadio = data.Has(MenuItemPaintData_t::RADIO);
    const bool bIndeterminate = data.Has(MenuItemPaintData_t::INDETERMINATE);
    // Two pixels larger on each side, so the background still shows as a frame once an icon covers
    // the box: 16 becomes 20.
    RECT rcBoxOut = rcBox;
    ::InflateRect(&rcBoxOut, 2, 2);
    // The background goes first, as the mark or the icon lies on it. An item with an icon gets no
    // mark, so this frame alone shows its checked state.
    if (bChecked || bRadio || bIndeterminate) {
        ux.DrawThemeBackground(hDC, MP_POPUPCHECKBACKGROUND, nBackState, rcBoxOut, &rcBoxOut);
        if (pIcon == NULL) {
            // Indeterminate wins over radio and checked when several flags are set.
            if (bIndeterminate) {
                const int w = rcBox.right - rcBox.left, h = rcBox.bottom - rcBox.top;
                PaintIndeterminateMark(dc, rcBox.left + (w - 7) / 2, rcBox.top + (h - 7) / 2,
                                       GetColor(1018, data.Source, data.LParam));
            } else {
                // States of the check part: 1 and 2 are the check mark, enabled and disabled, 3
                // and 4 the radio bullet. A disabled radio item therefore gets 4.
                int nState = bRadio ? (bEnabled ? 3 : 4) : (bEnabled ? 1 : 2);
                ux.DrawThemeBackground(hDC, MP_POPUPCHECK, nState, rcBox, &rcBox);
            }
        }
    }
    if (pIcon == NULL) {
        // Reached for items without a system command too: the themed painter answers false for
        // those, and PaintSysCmdGlyph then gets the command as it is.
        if (!PaintThemedSysCmdGlyph(dc, data.SysCmdId, rcBox, bSelected, false, bEnabled, -1))
            PaintSysCmdGlyph(dc, data.SysCmdId, rcBox, bSelected, false, bEnabled);
        return true;
    }
    // Checked and radio items had this background drawn above, so here a selected item gets it
    // only when it is neither.
    if (bSelected && bEnabled && !bChecked && !bRadio)
        ux.DrawThemeBackground(hDC, MP_POPUPCHECKBACKGROUND, 2, rcBoxOut, &rcBoxOut);
    pIcon->Paint(this, hDC, rcBox.left, rcBox.top, -1, -1, bEnabled ? 0 : 1, 255);
    return true;
}

// Draws one item in the order gutter, background, text, arrow, check area and in-place area. False
// comes back only while no text has been drawn, and PaintMenuItemFull then uses the classic
// painter.
bool CExtPaintManagerNativeXP::PaintMenuItemThemed(HWND hWnd, CDC& dc, MenuItemPaintData_t& data)
{
    // An empty item answers false here, unlike in the check area, so it goes on to the classic
    // painter.
    if (IsEmptyRect(data.ItemRect) || hWnd == NULL || !::IsWindow(hWnd) || !IsThemed())
        return false;
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (ux.OpenThemeData(hWnd, L"MENU") == NULL)
        return false;
    HDC hDC = dc.GetSafeHdc();
    CDcKeeper keep(hDC);
    const bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    const bool bEnabled = data.Has(MenuItemPaintData_t::ENABLED);
    const bool bPopup = data.Has(MenuItemPaintData_t::POPUP);
    // Item states: 1 normal, 2 hot, 3 disabled. A disabled item gets 3 even while it is selected.
    const int nState = bEnabled ? (data.Has(MenuItemPaintData_t::SELECTED) ? 2 : 1) : 3;

    // Taken from the row, not from the item, and one pixel taller at both ends, so the gutters of
    // adjoining rows overlap instead of showing a seam.
    if (data.IconColumnWidth > 0) {
        RECT rcGutter = LeadingPart(data.RowRect, data.IconColumnWidth, bRTL);
        ::InflateRect(&rcGutter, 0, 1);
        ux.DrawThemeBackground(hDC, MP_POPUPGUTTER, 1, rcGutter, &rcGutter);
    }
    RECT rcItem = data.ItemRect;
    ::InflateRect(&rcItem, -1, 0);
    // The background stops short of the arrow. For an item from 0 to 200 it runs from 1 to 183,
    // and the arrow later takes 184 to 200.
    if (bPopup) {
        if (bRTL)
            rcItem.left += ARROW_AREA;
        else
            rcItem.right -= ARROW_AREA;
    }
    // Only the item's background decides: once its text is drawn, handing the
    // item to the classic painter would draw the text a second time.
    if (ux.DrawThemeBackground(hDC, MP_POPUPITEM, nState, rcItem, &rcItem) != S_OK) {
        // The theme opened above has to be closed on this way out too.
        ux.CloseTheme(false);
        return false;
    }

    // Text and accelerator text.
    RECT rcText = TrailingRest(data.ItemRect, data.IconColumnWidth, bRTL);
    ::InflateRect(&rcText, -6, -3);
    HFONT hFont = data.Font != NULL ? data.Font : GetNormalFont(data.Source, data.LParam);
    if (hFont != NULL) // the DC keeper gives the DC's own font back with the rest
        ::SelectObject(hDC, hFont);
    ::SetBkMode(hDC, TRANSPARENT);
    const DWORD dwAlign = bRTL ? (DT_RIGHT | DT_RTLREADING) : DT_LEFT;
    if (!IsEmptyRect(rcText)) {
        if (data.Text != NULL && *data.Text != 0) {
            // Drawn where it was measured: one line at the top of the text
            // area, at its leading edge (kept inside the area, or a long text
            // would run over the sub-menu arrow).
            RECT rcCalc = rcText;
            ::DrawText(hDC, data.Text, -1, &rcCalc, DT_SINGLELINE | DT_CALCRECT | dwAlign);
            // Limits the measured size to the text area. With a column of 24 an item from 0 to 200
            // has its text area from 30 to 194, so a text 180 wide is drawn 164 wide.
            const int cx = min(rcCalc.right - rcCalc.left, rcText.right - rcText.left);
            const int cy = min(rcCalc.bottom - rcCalc.top, rcText.bottom - rcText.top);
            RECT rcDraw = {bRTL ? rcText.right - cx : rcText.left, rcText.top, 0, rcText.top + cy};
            rcDraw.right = rcDraw.left + cx;
            ux.DrawThemeText(hDC, MP_POPUPITEM, nState, data.Text, -1, DT_SINGLELINE | dwAlign, 0, rcDraw);
        }
        // The arrow's width is left out even for items without a sub-menu, so the accelerators of
        // all rows end in one line. In the example above that is at 178.
        if (data.AccelText != NULL && *data.AccelText != 0) {
            RECT rcAccel = rcText;
            if (bRTL)
                rcAccel.left += ARROW_AREA;
            else
                rcAccel.right -= ARROW_AREA;
            ux.DrawThemeText(hDC, MP_POPUPITEM, nState, data.AccelText, -1,
                             DT_SINGLELINE | (bRTL ? (DT_LEFT | DT_RTLREADING) : DT_RIGHT), 0, rcAccel);
        }
    }

    // Sub-menu arrow.
    if (bPopup) {
        // Lies in the strip that was cut from the item's background, so the selection colour does
        // not run under the arrow.
        RECT rcArrow = data.ItemRect;
        if (bRTL)
            rcArrow.right = rcArrow.left + ARROW_AREA;
        else
            rcArrow.left = rcArrow.right - ARROW_AREA;
        if (data.Has2(MenuItemPaintData_t::LARGE_ARROW)) {
            PaintMenuLargeArrow(*this, dc, rcArrow, data.Has2(MenuItemPaintData_t::SPLIT),
                                ::GetSysColor(COLOR_MENUTEXT));
        } else {
            ux.DrawThemeBackground(hDC, MP_POPUPSUBMENU, bEnabled ? 1 : 2, rcArrow, &rcArrow);
        }
    }

    // These two open or use the theme again and draw over the background, so they come after it
    // and before the theme is closed. Their results are not used, as the text is already on
    // screen.
    PaintMenuItemCheckArea(dc, data);
    PaintMenuItemInPlaceArea(dc, data);
    ux.CloseTheme(false);
    return true;
}

// Draws the gutter, an item background beside it and the line on top. False comes back when any
// one of these fails, and PaintMenuItemSeparator then draws its own line.
bool CExtPaintManagerNativeXP::PaintMenuSeparator(HWND hWnd, CDC& dc, const RECT& rc, int nGutterWidth, bool,
                                                  CObject* pSource, LPARAM)
{
    if (hWnd == NULL || !::IsWindow(hWnd) || !IsThemed())
        return false;
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (ux.OpenThemeData(hWnd, L"MENU") == NULL)
        return false;
    HDC hDC = dc.GetSafeHdc();
    const bool bRTL = ExtPaintIsRightToLeftMenu(pSource);
    RECT r = rc;
    ::InflateRect(&r, -1, 0);
    bool bOk = true;
    if (nGutterWidth >= 1) {
        // With rc from 0 to 200 and a gutter of 24, r runs from 1 to 199, the gutter from 1 to 27
        // and the rest from 27 to 199.
        RECT rcGutter = LeadingPart(r, nGutterWidth + 2, bRTL);
        ::InflateRect(&rcGutter, 0, 1);
        RECT rcRest = TrailingRest(r, nGutterWidth + 2, bRTL);
        // The draw stands before bOk, so the later parts are still drawn after one has failed.
        bOk = ux.DrawThemeBackground(hDC, MP_POPUPGUTTER, 1, rcGutter, &rcGutter) == S_OK && bOk;
        bOk = ux.DrawThemeBackground(hDC, MP_POPUPITEM, 1, rcRest, &rcRest) == S_OK && bOk;
    } else {
        bOk = ux.DrawThemeBackground(hDC, MP_POPUPITEM, 1, r, &r) == S_OK && bOk;
    }
    // Inset by 3 and then cut by the gutter width, which in the example gives 27 to 197: the line
    // starts exactly where the part beside the gutter begins.
    RECT rcLine = rc;
    ::InflateRect(&rcLine, -3, -1);
    rcLine = TrailingRest(rcLine, nGutterWidth, bRTL);
    bOk = ux.DrawThemeBackground(hDC, MP_POPUPSEPARATOR, 0, rcLine, &rcLine) == S_OK && bOk;
    ux.CloseTheme(true);
    return bOk;
}

// The icon column of an item the classic way, its boxes from the "TOOLBAR"
// class's button part; without visual styles the base look.
void CExtPaintManagerNativeXP::PaintMenuItemIcon(CDC& dc, MenuItemPaintData_t& data)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintMenuItemIcon(dc, data);
        return;
    }
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    HWND hWnd = SourceWindow(data.Source);
    if (IsEmptyRect(data.ItemRect) || ux.OpenThemeData(hWnd, L"TOOLBAR") == NULL)
        return;
    HDC hDC = dc.GetSafeHdc();
    const bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    const bool bEnabled = data.Has(MenuItemPaintData_t::ENABLED), bSelected = data.Has(MenuItemPaintData_t::SELECTED);
    const bool bChecked = data.Has(MenuItemPaintData_t::CHECKED), bRadio = data.Has(MenuItemPaintData_t::RADIO);
    const bool bIndeterminate = data.Has(MenuItemPaintData_t::INDETERMINATE);
    const COLORREF clrMark = ::GetSysColor(COLOR_BTNTEXT);
    CExtCmdIcon* pIcon = data.GetIcon();
    RECT box = CalcMenuItemIconBox(data, bRTL), frame = box;
    ::InflateRect(&frame, 2, 2);
    // The same extra square as in PaintMenuItemCheckArea, here with a tool bar button as its face.
    // It is drawn in a checked state whatever the item's own flags say.
    if (data.Has2(MenuItemPaintData_t::ICON_LAYOUT_A) && data.Has2(MenuItemPaintData_t::ICON_LAYOUT_B)) {
        const RECT& ri = data.ItemRect;
        const int h = ri.bottom - ri.top;
        RECT rcSquare = {ri.left + 1, ri.top + 1, ri.left + h - 1, ri.bottom - 1};
        if (bRTL)
            ::SetRect(&rcSquare, ri.right - h - 1, ri.top + 1, ri.right - 1, ri.bottom - 1);
        ux.DrawThemeBackground(hDC, TP_BUTTON, bSelected ? TS_HOTCHECKED : TS_CHECKED, rcSquare, &rcSquare);
        PaintCheckMark(dc, rcSquare.left + (rcSquare.right - rcSquare.left) / 2 - 3,
                       rcSquare.top + (rcSquare.bottom - rcSquare.top) / 2 - 3, clrMark);
    }
    if (bChecked || bRadio || bIndeterminate) {
        // Selection comes first, then indeterminate, shown as a pressed button, and then plain
        // checked. A selected indeterminate item is thus drawn hot and checked.
        int nState = bSelected ? TS_HOTCHECKED : (bIndeterminate ? TS_PRESSED : TS_CHECKED);
        ux.DrawThemeBackground(hDC, TP_BUTTON, nState, frame, &frame);
        if (pIcon == NULL)
            PaintMenuItemMark(dc, box, bChecked, bIndeterminate, clrMark);
    }
    if (pIcon == NULL)
        PaintSysCmdGlyph(dc, data.SysCmdId, box, bSelected, false, bEnabled);
    else {
        // The hot face goes under the icon, and only where no checked or radio face was drawn
        // above.
        if (bSelected && bEnabled && !bChecked && !bRadio)
            ux.DrawThemeBackground(hDC, TP_BUTTON, TS_HOT, frame, &frame);
        pIcon->Paint(this, hDC, box.left, box.top, -1, -1, bEnabled ? 0 : 1, 255);
    }
    ux.CloseTheme(false);
}

// With visual styles the themed item first, else the classic item in the native look;
// without them the base item.
void CExtPaintManagerNativeXP::PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data)
{
    if (!IsThemed())
        CExtPaintManager::PaintMenuItemFull(dc, data);
    else if (!PaintMenuItemThemed(SourceWindow(data.Source), dc, data))
        PaintMenuItemClassic(*this, dc, data, true);
}

// With visual styles the themed separator first, else a line in the button
// shadow colour across the middle.
void CExtPaintManagerNativeXP::PaintMenuItemSeparator(CDC& dc, const RECT& rc, int nIconAreaWidth, bool bRarelyUsed,
                                                      bool bBkgndPainted, CObject* pHelper, LPARAM lParam)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintMenuItemSeparator(dc, rc, nIconAreaWidth, bRarelyUsed, bBkgndPainted, pHelper, lParam);
        return;
    }
    // A helper that is no window gives NULL here, for which PaintMenuSeparator answers false, so
    // the plain line below is used.
    if (PaintMenuSeparator(SourceWindow(pHelper), dc, rc, nIconAreaWidth, bRarelyUsed, pHelper, lParam))
        return;
    RECT r = rc;
    ::InflateRect(&r, -3, 0);
    if (IsEmptyRect(r))
        return;
    // The middle is rounded up the screen: from 10 to 17 the line takes the row from 13 to 14.
    const int y = r.top + (r.bottom - r.top) / 2;
    RECT rcLine = {r.left, y, r.right, y + 1};
    dc.FillSolidRect(&rcLine, ::GetSysColor(COLOR_BTNSHADOW));
}
