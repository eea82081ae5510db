// Base-theme painters of popup menu pieces: items with their icon column,
// separators, the menu border, the joined owner border, the expand item,
// the scroll arrow buttons and the tear-off strip.
#include "toolkit/paint/ExtPaintManager.h"
#include <afxgdiscope.h>
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintMenuMarks.h"

#include "toolkit/core/ExtCmdIcon.h"

namespace {

// Fills through ExtTextOut with an opaque rectangle and no text, so no brush has to be created or
// freed. The value -1 stands for "no colour" and draws nothing, which lets callers pass such a
// colour on without testing it.
void FillSolid(CDC& dc, const RECT& rc, COLORREF clr)
{
    if (clr == (COLORREF)-1 || ::IsRectEmpty(&rc))
        return;
    // The opaque fill takes the DC's background colour, so the colour is swapped in for this one
    // call and the old one put back.
    COLORREF clrOld = dc.SetBkColor(clr);
    dc.ExtTextOut(0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
    dc.SetBkColor(clrOld);
}

// x2 is exclusive, as in a RECT: from 2 to 10 on row 5 colours pixels 2 to 9. If x2 is not above
// x1 the rectangle is empty and FillSolid draws nothing.
void HLine(CDC& dc, int x1, int x2, int y, COLORREF clr)
{
    RECT rc = {x1, y, x2, y + 1};
    FillSolid(dc, rc, clr);
}

// y2 is exclusive too. PaintJoinedMenuBorder relies on this to decide which of two meeting edges
// owns the corner pixel.
void VLine(CDC& dc, int x, int y1, int y2, COLORREF clr)
{
    RECT rc = {x, y1, x + 1, y2};
    FillSolid(dc, rc, clr);
}

// Text drawn by the state-drawing call; disabled with the theme's disabled style.
// The text goes through the call as a drawing of its own rather than as its
// prefix text: the platform's prefix text puts the underline off its letter.
void DrawMenuText(CDC& dc, LPCTSTR lpszText, const RECT& rc, bool bEnabled, DWORD dwDisabledStyle, COLORREF clr)
{
    int n = lstrlen(lpszText);
    // Empty text is a normal case: PaintMenuExpandItem paints an item without any text just to get
    // its background.
    if (n == 0)
        return;
    // The text colour set on this handle stays in the DC afterwards; PaintMenuItemClassic puts the
    // first colour back once the item's texts and arrow are done.
    HDC hDC = dc.GetSafeHdc();
    ::SetTextColor(hDC, clr);
    CExtPaintManager::DrawStateTextWithMnemonic(hDC, lpszText, n, rc, bEnabled ? DSS_NORMAL : dwDisabledStyle);
}

} // namespace

// Passing false selects this manager's own colours and makes the painter fill the row itself.
void CExtPaintManager::PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data)
{
    PaintMenuItemClassic(*this, dc, data, false);
}

// Paints one item from back to front: row background, highlight, text, description, accelerator,
// submenu arrow, then icon and in-place area. Later steps draw over earlier ones, so the order
// matters. With bNative the row is not filled and system colours are used. The DC's font,
// background mode and text colour are restored before the icon is painted.
void PaintMenuItemClassic(CExtPaintManager& pm, CDC& dc, CExtPaintManager::MenuItemPaintData_t& data, bool bNative)
{
    typedef CExtPaintManager::MenuItemPaintData_t Data;
    if (::IsRectEmpty(&data.ItemRect))
        return;
    bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    bool bEnabled = data.Has(Data::ENABLED);
    bool bSelected = data.Has(Data::SELECTED);
    bool bRarely = data.Has(Data::RARELY_USED);
    // Bit 0 of SplitFlags tells which half of a split item is tracked: set for the arrow part,
    // clear for the command part. It matters only while the item is selected.
    bool bSplit = data.Has2(Data::SPLIT), bSubTracked = (data.SplitFlags & 1) != 0;
    COLORREF clrBk = pm.GetColor(1000, data.Source, data.LParam);
    COLORREF clrText = pm.GetColor(bEnabled ? 1018 : 1020, data.Source, data.LParam);
    if (bNative) {
        // The menu window's own background shows; the platform's menu colours.
        clrBk = ::GetSysColor(COLOR_HIGHLIGHT);
        clrText = ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    } else {
        // The row is filled before clrBk changes to the highlight colour, so the highlight covers
        // only the narrower item rectangle computed below.
        FillSolid(dc, data.RowRect, clrBk);
        if (bSelected) {
            clrBk = pm.GetColor(COLOR_HIGHLIGHT, data.Source, data.LParam);
            clrText = pm.GetColor(1019, data.Source, data.LParam);
        }
        // Neighbouring rarely used items look like one sunken block. In a run of three, the first
        // draws the dark line at its top, the last the light line at its bottom, and the middle
        // one neither. An unselected item of this kind gets no solid fill later, which would hide
        // the brush.
        if (bRarely) {
            HBRUSH hBrush = pm.GetHelperBrush(0);
            if (hBrush != NULL)
                ::FillRect(dc.GetSafeHdc(), &data.RowRect, hBrush);
            if (!data.Has(Data::RARELY_USED_PREV))
                HLine(dc, data.RowRect.left, data.RowRect.right, data.RowRect.top, pm.GetColor(COLOR_3DSHADOW));
            if (!data.Has2(Data::RARELY_USED_NEXT))
                HLine(dc, data.RowRect.left, data.RowRect.right, data.RowRect.bottom - 1, pm.GetColor(COLOR_3DHILIGHT));
        }
    }
    RECT rcItem = data.ItemRect;
    // An item with an icon, check or radio mark keeps its highlight off the icon column. Without
    // these the highlight runs across the column as well.
    bool bIconCol = data.GetIcon() != NULL || data.Has(Data::CHECKED) || data.Has(Data::RADIO);
    if (bIconCol) {
        if (bRTL)
            rcItem.right -= data.IconColumnWidth;
        else
            rcItem.left += data.IconColumnWidth;
    }
    rcItem.left += 1;
    if (bNative) {
        rcItem.right -= 1;
        if (bSelected) {
            // A split item whose command part is tracked leaves its arrow part unmarked.
            RECT rcMark = rcItem;
            // The arrow part is 16 pixels wide. Left to right, with rcItem from 1 to 199, the mark
            // ends at 183, the same x at which the split line is drawn further down.
            if (bSplit && !bSubTracked) {
                if (bRTL)
                    rcMark.left += 16;
                else
                    rcMark.right -= 16;
            }
            FillSolid(dc, rcMark, clrBk);
        }
        // The highlight is already painted here, so this one-pixel shrink moves only the text area
        // derived from rcItem, not the mark.
        if (::IsRectEmpty(&data.InPlaceRect))
            ::InflateRect(&rcItem, 0, -1);
    } else if (bSelected || !bRarely)
        FillSolid(dc, rcItem, clrBk);
    RECT rcText = rcItem;
    // Items without an icon column still indent their text by its width, so texts line up down the
    // menu. With an item starting at 0 and a column of 24, the text starts at 31 in both cases:
    // 24, plus 1 from the item's edge, plus 6 from the two deflations.
    if (!bIconCol) {
        if (bRTL)
            rcText.right -= data.IconColumnWidth;
        else
            rcText.left += data.IconColumnWidth;
    }
    ::InflateRect(&rcText, -3, -3);
    ::InflateRect(&rcText, -3, 0);
    HFONT hFont = data.Font != NULL ? data.Font : pm.GetFont(CExtPaintManager::FONT_NORMAL);
    {
        // The font is put back when this block ends, but the background mode and text colour are
        // restored by hand at its end. An early return added in between would leave them changed
        // in the DC.
        CScopedSelect font(dc, hFont);
        int nOldMode = dc.SetBkMode(TRANSPARENT);
        COLORREF clrOldText = dc.SetTextColor(clrText);
        // A custom colour replaces clrText even for a selected or disabled item, and through
        // clrText it also reaches the description and the arrow of an enabled item.
        if (data.CustomTextColor != (COLORREF)-1)
            clrText = data.CustomTextColor;
        // The native look draws left-to-right text by state whatever the colour.
        bool bUseState = !bRTL && (bNative || data.CustomTextColor == (COLORREF)-1);
        // Right to left, disabled text is embossed: a light copy one pixel off, then the text.
        COLORREF clrEmbossLight =
            bNative ? ::GetSysColor(COLOR_BTNHIGHLIGHT)
                    : (data.CustomTextColor != (COLORREF)-1 ? data.CustomTextColor : pm.GetColor(COLOR_3DHILIGHT));
        COLORREF clrEmbossText = bNative ? ::GetSysColor(COLOR_BTNSHADOW) : pm.GetColor(1020);
        // Sets the text colour itself on each call, so it does not depend on what was drawn
        // before. It takes the rectangle by value, which leaves the caller's copy unchanged
        // whatever the drawing call does with it.
        auto drawPlain = [&](LPCTSTR lpsz, RECT r, UINT nFormat) {
            if (bRTL && !bEnabled) {
                RECT r1 = r;
                ::OffsetRect(&r1, 1, 1);
                dc.SetTextColor(clrEmbossLight);
                CExtPaintManager::DrawTextWithMnemonic(dc.GetSafeHdc(), lpsz, -1, &r1, nFormat);
                dc.SetTextColor(clrEmbossText);
            } else
                dc.SetTextColor(clrText);
            CExtPaintManager::DrawTextWithMnemonic(dc.GetSafeHdc(), lpsz, -1, &r, nFormat);
        };
        CString sText = data.Text;
        // Only the height of this measurement is used; the line keeps the full width of the text
        // area so that either alignment works.
        RECT rcMeasure = {0, 0, 0, 0};
        ::DrawText(dc.GetSafeHdc(), sText, sText.GetLength(), &rcMeasure, DT_SINGLELINE | DT_CALCRECT);
        int hText = rcMeasure.bottom - rcMeasure.top;
        RECT rcLine = rcText;
        // With a description the text sits at the top and the description gets the rest. Otherwise
        // it is centred: in an area 20 high, a text 13 high starts 3 pixels down.
        if (*data.DescriptionText != 0)
            rcLine.bottom = rcLine.top + hText;
        else {
            rcLine.top += ((rcText.bottom - rcText.top) - hText) / 2;
            rcLine.bottom = rcLine.top + hText;
        }
        if (bUseState)
            DrawMenuText(dc, sText, rcLine, bEnabled, pm.m_DSS_DISABLED_style, clrText);
        else
            drawPlain(sText, rcLine, DT_SINGLELINE | (bRTL ? (DT_RIGHT | DT_RTLREADING) : DT_LEFT));
        if (*data.DescriptionText != 0) {
            RECT rcDesc = rcText;
            rcDesc.top = rcLine.bottom;
            // The description uses the normal font even when the item's own text has a special
            // one. The scoped selection gives the item's font back before the accelerator is
            // measured.
            HFONT hNormal = pm.GetFont(CExtPaintManager::FONT_NORMAL);
            CScopedSelect fontDesc(dc, hNormal);
            dc.SetTextColor(bEnabled ? clrText : pm.GetColor(COLOR_3DSHADOW));
            ::DrawText(dc.GetSafeHdc(), data.DescriptionText, -1, &rcDesc, DT_LEFT | DT_WORDBREAK);
        }
        // The accelerator ends 16 pixels inside the text area to stay clear of the arrow. Left to
        // right in the non-native look, with an item ending at 200, the text area ends at 194 and
        // the accelerator at 178, while the arrow box starts at 181.
        if (*data.AccelText != 0) {
            RECT rcA = {0, 0, 0, 0};
            ::DrawText(dc.GetSafeHdc(), data.AccelText, -1, &rcA, DT_SINGLELINE | DT_CALCRECT);
            int w = rcA.right - rcA.left, h = rcA.bottom - rcA.top;
            RECT r;
            r.top = rcText.top + ((rcText.bottom - rcText.top) - h) / 2;
            r.bottom = r.top + h;
            if (bRTL) {
                r.left = rcText.left + 16;
                r.right = r.left + w;
            } else {
                r.right = rcText.right - 16;
                r.left = r.right - w;
            }
            if (bUseState)
                DrawMenuText(dc, data.AccelText, r, bEnabled, pm.m_DSS_DISABLED_style, clrText);
            else
                drawPlain(data.AccelText, r, DT_SINGLELINE | (bRTL ? DT_RTLREADING : 0));
        }
        if (data.Has(Data::POPUP)) {
            RECT rcBox = data.ItemRect;
            ::InflateRect(&rcBox, -3, -3);
            if (bRTL)
                rcBox.right = rcBox.left + 16;
            else
                rcBox.left = rcBox.right - 16;
            // An enabled item's arrow follows its text colour, including highlight and custom
            // colours. The split cases below may replace this, because the arrow part can have a
            // different background from the command part.
            COLORREF clrArrow = bEnabled ? clrText : pm.GetColor(1020);
            if (bSplit && !data.Has2(Data::LARGE_ARROW)) {
                if (bNative) {
                    // The split line sits where the highlight of a tracked command part stops.
                    int x = bRTL ? rcItem.left + 16 : rcItem.right - 16;
                    // The dividing line is drawn only while the item is unselected; during
                    // tracking the edge of the highlight divides the two parts.
                    if (!bSelected)
                        pm.PaintSeparator(dc, RECT{x - 1, rcText.top, x + 1, rcText.bottom}, true, true, data.Source,
                                          data.LParam);
                    else
                        clrArrow = ::GetSysColor(bSubTracked ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
                } else {
                    int x = bRTL ? rcBox.right : rcBox.left;
                    if (!bSelected)
                        pm.PaintSeparator(dc, RECT{x - 1, rcText.top, x + 1, rcText.bottom}, true, true, data.Source,
                                          data.LParam);
                    else if (bSubTracked)
                        clrArrow = pm.GetColor(1006, data.Source, data.LParam);
                    else {
                        // The command part is tracked: the arrow part is shown unmarked.
                        clrArrow = pm.GetColor(1018, data.Source, data.LParam);
                        // The highlight was painted across the whole item, so the arrow part is
                        // covered again with the row's own background: the brush for a rarely used
                        // item, else the plain colour. This has to come before the arrow is drawn.
                        RECT rcPart = data.ItemRect;
                        if (bRTL)
                            rcPart.right = x;
                        else
                            rcPart.left = x;
                        HBRUSH hBrush = bRarely ? pm.GetHelperBrush(0) : NULL;
                        if (hBrush != NULL)
                            ::FillRect(dc.GetSafeHdc(), &rcPart, hBrush);
                        else
                            FillSolid(dc, rcPart, pm.GetColor(1000, data.Source, data.LParam));
                    }
                }
            }
            if (data.Has2(Data::LARGE_ARROW)) {
                COLORREF clrLarge = bNative ? clrText : pm.GetColor(bSelected ? 1019 : 1018, data.Source, data.LParam);
                PaintMenuLargeArrow(pm, dc, rcBox, bSplit, clrLarge);
            } else {
                // The characters "3" and "4" are arrows only in the glyph font; in a text font
                // they would show as digits.
                HFONT hGlyph = pm.GetFont(CExtPaintManager::FONT_GLYPH);
                CScopedSelect fontGlyph(dc, hGlyph);
                RECT r = rcBox;
                // Narrowing the box by 2 pixels on the split line's side moves the centred arrow
                // one pixel away from that line.
                if (bRTL)
                    r.right -= 2;
                else
                    r.left += 2;
                dc.SetTextColor(clrArrow);
                ::DrawText(dc.GetSafeHdc(), bRTL ? _T("3") : _T("4"), 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
        dc.SetTextColor(clrOldText);
        dc.SetBkMode(nOldMode);
    }
    // Painted last so that the icon lies over the highlight, which crosses the icon column when
    // the item has no icon or mark.
    pm.PaintMenuItemIcon(dc, data);
    pm.PaintMenuItemInPlaceArea(dc, data);
}

void PaintMenuLargeArrow(CExtPaintManager& pm, CDC& dc, const RECT& rcBox, bool bSplit, COLORREF clr)
{
    // The first entry is a fixed 0; the caller's colour goes into the second.
    const COLORREF colors[2] = {0, clr};
    pm.PaintGlyphCentered(dc, rcBox, ExtGetMenuGlyph(bSplit ? 11 : 10), colors);
}

// The mark's origin is 3 pixels up and left of the box centre: a box from 4 to 20 gives 9. The
// radio dot is the fallback for an item that is not checked, so an item with both flags shows the
// check mark.
void PaintMenuItemMark(CDC& dc, const RECT& rcBox, bool bChecked, bool bIndeterminate, COLORREF clr)
{
    int x = (rcBox.left + rcBox.right) / 2 - 3, y = (rcBox.top + rcBox.bottom) / 2 - 3;
    if (!bChecked)
        PaintRadioDot(dc, x, y, clr);
    else if (bIndeterminate)
        PaintIndeterminateMark(dc, x, y, clr);
    else
        PaintCheckMark(dc, x, y, clr);
}

// Returns where the icon goes, in the same coordinates as ItemRect. The box starts in the item's
// top corner at the leading edge and is then moved by dx and dy; right to left it starts at the
// right edge and dx is negated.
RECT CExtPaintManager::CalcMenuItemIconBox(const MenuItemPaintData_t& data, bool bRTL)
{
    CExtCmdIcon* pIcon = data.GetIcon();
    SIZE sz = {16, 16};
    if (pIcon != NULL) {
        sz = pIcon->GetSize();
        // A small icon that is wider than high gets a square box, so 16 by 12 becomes 16 by 16.
        // Larger icons keep their own shape.
        if (sz.cx <= 18 && sz.cy < sz.cx)
            sz.cy = sz.cx;
    }
    RECT box = {data.ItemRect.left, data.ItemRect.top, data.ItemRect.left + sz.cx, data.ItemRect.top + sz.cy};
    if (bRTL)
        ::OffsetRect(&box, data.ItemRect.right - box.right, 0);
    int dy = (data.ItemRect.bottom - data.ItemRect.top - (box.bottom - box.top)) / 2;
    // In this layout the box goes to the half of the column away from the item's edge. With a
    // column of 48 and an icon 16 wide, dx is (24 - 16) / 2 + 24 - 2 = 26, which leaves the first
    // half free for the check box.
    if (data.Has2(MenuItemPaintData_t::ICON_LAYOUT_A)) {
        // The check mark centred in a wide icon column.
        int dx = (data.IconColumnWidth / 2 + box.left - box.right) / 2 + data.IconColumnWidth / 2 - 2;
        ::OffsetRect(&box, bRTL ? -dx : dx, dy);
    } else {
        int dx = (data.IconColumnWidth + box.left - box.right) / 2;
        ::OffsetRect(&box, bRTL ? -dx : dx, dy);
    }
    return box;
}

// Works in layers: optional check box, background of the icon frame, icon or system command glyph,
// then mark and sunken frame. It paints no column background of its own.
void CExtPaintManager::PaintMenuItemIcon(CDC& dc, MenuItemPaintData_t& data)
{
    if (::IsRectEmpty(&data.ItemRect))
        return;
    bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    CExtCmdIcon* pIcon = data.GetIcon();
    RECT box = CalcMenuItemIconBox(data, bRTL);
    int nItemHeight = data.ItemRect.bottom - data.ItemRect.top;
    // Maybe with a check box across the item's height.
    bool bCheckBox = data.Has2(MenuItemPaintData_t::ICON_LAYOUT_A) && data.Has2(MenuItemPaintData_t::ICON_LAYOUT_B);
    RECT frame = box;
    ::InflateRect(&frame, 2, 2);
    bool bChecked = data.Has(MenuItemPaintData_t::CHECKED), bRadio = data.Has(MenuItemPaintData_t::RADIO);
    bool bEnabled = data.Has(MenuItemPaintData_t::ENABLED), bSelected = data.Has(MenuItemPaintData_t::SELECTED);
    // The check box is a cell at the item's leading edge, sized by the item's height. Left to
    // right, an item 22 high at 0,0 gives a box from 1 to 21. Its check mark depends on the two
    // layout flags, not on CHECKED.
    if (bCheckBox) {
        RECT rcBox = {data.ItemRect.left + 1, data.ItemRect.top + 1, data.ItemRect.left + nItemHeight - 1,
                      data.ItemRect.bottom - 1};
        if (bRTL)
            ::SetRect(&rcBox, data.ItemRect.right - nItemHeight - 1, data.ItemRect.top + 1, data.ItemRect.right - 1,
                      data.ItemRect.bottom - 1);
        if (GetHelperBrush(0) != NULL)
            ::FillRect(dc.GetSafeHdc(), &rcBox, GetHelperBrush(0));
        PaintCheckMark(dc, rcBox.left + (rcBox.right - rcBox.left) / 2 - 3,
                       rcBox.top + (rcBox.bottom - rcBox.top) / 2 - 3, GetColor(1018));
        dc.Draw3dRect(&rcBox, GetColor(1009), GetColor(1006));
    }
    // The indeterminate state has its own brush and comes first, because such an item may be
    // checked too. A brush that is NULL just leaves the background as it is.
    if (data.Has(MenuItemPaintData_t::INDETERMINATE)) {
        if (GetHelperBrush(9) != NULL)
            ::FillRect(dc.GetSafeHdc(), &frame, GetHelperBrush(9));
    } else if ((bChecked || bRadio) && GetHelperBrush(0) != NULL)
        ::FillRect(dc.GetSafeHdc(), &frame, GetHelperBrush(0));
    if (pIcon == NULL)
        PaintSysCmdGlyph(dc, data.SysCmdId, box, bSelected, false, bEnabled);
    else {
        pIcon->Paint(this, dc.GetSafeHdc(), box.left, box.top, -1, -1, bEnabled ? 0 : 1, 255);
        // Raised frame for a selected, enabled icon. Checked and radio items are left out because
        // they get the sunken frame below, which uses the same two colours swapped.
        if (bSelected && bEnabled && !bChecked && !bRadio)
            dc.Draw3dRect(&frame, GetColor(1006), GetColor(1009));
    }
    if (bChecked || bRadio) {
        // With an icon there is no room for a mark, so the sunken frame alone shows the checked
        // state.
        if (pIcon == NULL)
            PaintMenuItemMark(dc, box, bChecked, data.Has(MenuItemPaintData_t::INDETERMINATE), GetColor(1018));
        dc.Draw3dRect(&frame, GetColor(1009), GetColor(1006));
    }
}

void CExtPaintManager::PaintMenuItemSeparator(CDC& dc, const RECT& rc, int, bool bRarelyUsed, bool, CObject* pHelper,
                                              LPARAM lParam)
{
    if (bRarelyUsed && GetHelperBrush(0) != NULL)
        ::FillRect(dc.GetSafeHdc(), &rc, GetHelperBrush(0));
    else
        FillSolid(dc, rc, GetColor(1000, pHelper, lParam));
    RECT r = rc;
    // The line is inset by half a small icon's width at both ends: 8 pixels when that metric is
    // 16.
    int d = ::GetSystemMetrics(SM_CXSMICON) / 2;
    r.left += d;
    r.right -= d;
    // Centres a line two pixels high: in a separator 6 high it covers rows 2 and 3. Draw3dRect
    // then colours the upper row with its first colour and the lower one with its second, giving
    // an etched line.
    r.top += (rc.bottom - rc.top) / 2 - 1;
    r.bottom = r.top + 2;
    if (r.right > r.left)
        dc.Draw3dRect(&r, GetColor(bRarelyUsed ? 1000 : 1009, pHelper, lParam), GetColor(1006, pHelper, lParam));
}

// Draws four nested frames, each one pixel wide, and leaves the inside alone. The outer two give
// the raised edge; the inner two are in the menu's background colour.
void CExtPaintManager::PaintPopupMenuBorder(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    RECT r = rc;
    dc.Draw3dRect(&r, GetColor(1000, pHelper, lParam), GetColor(1012, pHelper, lParam));
    ::InflateRect(&r, -1, -1);
    dc.Draw3dRect(&r, GetColor(1006, pHelper, lParam), GetColor(1009, pHelper, lParam));
    ::InflateRect(&r, -1, -1);
    dc.Draw3dRect(&r, GetColor(1000, pHelper, lParam), GetColor(1000, pHelper, lParam));
    ::InflateRect(&r, -1, -1);
    dc.Draw3dRect(&r, GetColor(1000, pHelper, lParam), GetColor(1000, pHelper, lParam));
}

// Draws the outline of the owner so that it runs into the menu without a line between them. nSide
// names the open side of rcArea: 1 bottom, 2 top, 3 left, any other value right.
void CExtPaintManager::PaintJoinedMenuBorder(CDC& dc, const RECT& rcArea, const RECT& rcMenu, int nSide,
                                             CObject* pHelper, LPARAM lParam)
{
    if (::IsRectEmpty(&rcArea))
        return;
    // Drawing has to reach beyond the owner into the menu's border, so any clip region is dropped.
    // It is not put back at the end; a caller that needs its own clip must select it again.
    dc.SelectClipRgn(NULL);
    RECT b = {2, 2, 2, 2};
    GetPopupMenuBorders(b, pHelper, lParam);
    RECT o = rcArea, m = rcMenu;
    int nGrow = nSide == 1 ? b.bottom : nSide == 2 ? b.top : nSide == 3 ? b.left : b.right;
    switch (nSide) {
        case 1: o.bottom += nGrow; break;
        case 2: o.top -= nGrow; break;
        case 3: o.left -= nGrow; break;
        default: o.right += nGrow; break;
    }
    FillSolid(dc, o, GetColor(1000, pHelper, lParam));
    // The second growth takes the outline further into the menu, beyond what was filled. For side
    // 1 with a border of 4, an area ending at 20 is filled to 24 and outlined to 28. The menu
    // rectangle loses its borders across the join, so the side lines can cross them.
    switch (nSide) {
        case 1:
            o.bottom += nGrow;
            m.left += b.left;
            m.right -= b.right;
            break;
        case 2:
            o.top -= nGrow;
            m.left += b.left;
            m.right -= b.right;
            break;
        case 3:
            o.left -= nGrow;
            m.top += b.top;
            m.bottom -= b.bottom;
            break;
        default:
            o.right += nGrow;
            m.top += b.top;
            m.bottom -= b.bottom;
            break;
    }
    // Keeps the outline off the menu's inside; only the border strips left out of m can still be
    // drawn on.
    dc.ExcludeClipRect(&m);
    // The outer ring and the one inset by a pixel make a raised edge. The side that touches the
    // menu is skipped in both. The top and left lines stop one pixel short, so the corner belongs
    // to the right or bottom line.
    for (int k = 0; k < 2; k++) {
        RECT r = o;
        ::InflateRect(&r, -k, -k);
        COLORREF clrTL = GetColor(k == 0 ? 1000 : 1006, pHelper, lParam);
        COLORREF clrBR = GetColor(k == 0 ? 1009 : 1012, pHelper, lParam);
        if (nSide != 2)
            HLine(dc, r.left, r.right - 1, r.top, clrTL);
        if (nSide != 3)
            VLine(dc, r.left, r.top, r.bottom - 1, clrTL);
        if (nSide != 4)
            VLine(dc, r.right - 1, r.top, r.bottom, clrBR);
        if (nSide != 1)
            HLine(dc, r.left, r.right, r.bottom - 1, clrBR);
    }
    dc.SelectClipRgn(NULL);
}

void CExtPaintManager::PaintMenuExpandItem(CDC& dc, const RECT& rc, bool bPressed, bool, CObject* pHelper,
                                           LPARAM lParam)
{
    RECT r = rc;
    ::InflateRect(&r, -1, 0);
    if (bPressed) {
        if (GetHelperBrush(0) != NULL)
            ::FillRect(dc.GetSafeHdc(), &r, GetHelperBrush(0));
        dc.Draw3dRect(&r, GetColor(1006, pHelper, lParam), GetColor(1009, pHelper, lParam));
    } else {
        // When not pressed, the item painter draws the background, so it matches ordinary items.
        // Both texts are empty, so no words appear.
        MenuItemPaintData_t data(pHelper, r, r, 0, _T(""), _T(""), NULL, false, false, false, false, false, true, false,
                                 false, false, 0, NULL);
        PaintMenuItemFull(dc, data);
    }
    // Drawn last, since both branches above fill the area it lies on.
    PaintMenuExpandGlyph(dc, r, GetColor(1018, pHelper, lParam));
}

// The strip is one highlight-coloured bar, whatever the two state flags say. One pixel stays free
// at the left and the bottom.
void CExtPaintManager::PaintMenuTearOffButton(CDC& dc, const RECT& rc, bool, bool, CObject* pHelper, LPARAM lParam)
{
    RECT r = rc;
    r.left += 1;
    r.bottom -= 1;
    FillSolid(dc, r, GetColor(COLOR_HIGHLIGHT, pHelper, lParam));
}
