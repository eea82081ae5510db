// The XP family's popup menu items: the icon column and the rest of the row,
// the hooks a theme skins them through (item skin, selection, check frame,
// gutter lines), and Visual Studio 2008's selection box and gutter lines.
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"

#include <afxgdiscope.h>

#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintMenuMarks.h"

namespace {

// All bits set, so it cannot equal an RGB() value, whose high byte is zero. FillMenuSolid takes it
// as "paint nothing" and PaintMenuItemFull as "no custom text colour".
const COLORREF NONE = (COLORREF)-1;
const int ARROW_PART = 16; // the sub-menu arrow box at the item's trailing end

} // namespace

// Fills through the background colour instead of a brush, so there is no GDI object to create or
// free. NONE or an empty rectangle draws nothing, which lets callers pass a colour or a strip
// without testing it first.
void FillMenuSolid(CDC& dc, const RECT& rc, COLORREF clr)
{
    if (clr == NONE || ::IsRectEmpty(&rc))
        return;
    COLORREF clrOld = dc.SetBkColor(clr);
    // With ETO_OPAQUE and a string of length zero the call draws no characters and just floods the
    // rectangle with the background colour.
    dc.ExtTextOut(0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
    dc.SetBkColor(clrOld);
}

// For a row from x 0 to 200 and a column 24 wide, left to right gives 0..24 and 24..200; right to
// left gives 176..200 for the icons and 0..176 for the rest. The two parts share an edge without a
// gap or overlap. A width greater than the row's inverts the rest, which IsRectEmpty reports as
// empty, so FillMenuSolid skips it.
void CExtPaintManagerXP::SplitMenuRow(const RECT& rcRow, int nIconColumnWidth, bool bRTL, RECT& rcIcon, RECT& rcRest)
{
    // Both parts start as the whole row to keep its top and bottom; below just the shared edge
    // moves.
    rcIcon = rcRest = rcRow;
    if (bRTL)
        rcIcon.left = rcRest.right = rcRow.right - nIconColumnWidth;
    else
        rcIcon.right = rcRest.left = rcRow.left + nIconColumnWidth;
}

// The icon column gets its solid colour first and the gradient, if there is one, on top, so the
// solid fill remains as the fallback. Rarely used items take their own solid colour (2006) and
// their own gradient triple, 3018 to 3020 instead of 3015 to 3017.
void CExtPaintManagerXP::PaintMenuRowBackground(CDC& dc, const RECT& rcIcon, const RECT& rcRest, bool bRarely,
                                                CObject* pSource, LPARAM lParam)
{
    FillMenuSolid(dc, rcIcon, GetColor(bRarely ? 2006 : 1000, pSource, lParam));
    // The gradient only where the theme defines all three colours of the column.
    const int nFirst = bRarely ? 3018 : 3015;
    // Lookup needs a place for the value it finds. Here just the presence of the key counts, as
    // the colours themselves come from GetColor.
    int n = 0;
    // Displays with 8 bits per pixel or fewer keep the solid fill.
    bool bGradient = GetDisplayBitsPerPixel() > 8 && !::IsRectEmpty(&rcIcon);
    for (int i = 0; i < 3 && bGradient; ++i)
        bGradient = m_mapColorTranslate.Lookup(nFirst + i, n) != FALSE;
    if (bGradient)
        PaintGradientRectTwoStep(dc, rcIcon, GetColor(nFirst, pSource, lParam), GetColor(nFirst + 1, pSource, lParam),
                                 GetColor(nFirst + 2, pSource, lParam), false, 1, 2, 256);
    FillMenuSolid(dc, rcRest, GetColor(2001, pSource, lParam));
}

// A theme that draws the whole item itself returns true. PaintMenuItemFull then skips the
// selection hook, the plain highlight and the sub-menu arrow, but still draws the texts, the icon
// and the in-place area. False means nothing was drawn.
bool CExtPaintManagerXP::PaintMenuItemSkin(CDC&, MenuItemPaintData_t&, const RECT&)
{
    return false;
}

// PaintMenuItemFull calls this for a selected item that the skin hook left alone. False makes it
// fall back to the solid box with a frame, so an override must not return false after drawing.
bool CExtPaintManagerXP::PaintMenuItemSelection(CDC&, MenuItemPaintData_t&, const RECT&)
{
    return false;
}

// The last argument tells the two uses in PaintMenuItemIcon apart: 0 for the box of a check box
// item, 1 for the frame around the icon of a checked or radio item. True replaces the standard
// face.
bool CExtPaintManagerXP::PaintMenuItemCheckFrame(CDC&, MenuItemPaintData_t&, const RECT&, int)
{
    return false;
}

// Runs after the row background and before the highlight, so a selection drawn across the row
// covers the lines.
void CExtPaintManagerXP::PaintMenuItemGutterLine(CDC&, MenuItemPaintData_t&, const RECT&, const RECT&)
{}

// Draws two lines, each one pixel wide, on either side of the boundary between the icon column and
// the rest. With a column of 0..24 they stand at x 23 and 24; right to left, with a column of
// 176..200, at 176 and 175.
void CExtPaintManagerXP::PaintMenuGutterLines(CDC& dc, const MenuItemPaintData_t& data, const RECT& rcIconColumn,
                                              COLORREF clrInner, COLORREF clrOuter)
{
    // When the background is already painted the lines are left out, as they would be drawn over
    // it.
    if (IsHighContrast() || data.Has2(MenuItemPaintData_t::BKGND_PAINTED) || ::IsRectEmpty(&rcIconColumn))
        return;
    bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    // The first line inside the column's trailing edge, the second just past it.
    int x1 = bRTL ? rcIconColumn.left : rcIconColumn.right - 1, x2 = bRTL ? rcIconColumn.left - 1 : rcIconColumn.right;
    FillMenuSolid(dc, RECT{x1, rcIconColumn.top, x1 + 1, rcIconColumn.bottom}, clrInner);
    FillMenuSolid(dc, RECT{x2, rcIconColumn.top, x2 + 1, rcIconColumn.bottom}, clrOuter);
}

// Paints from back to front: row background, gutter line, skin or highlight, texts, sub-menu
// arrow, icon and last the in-place area. The order matters because each step draws over the
// earlier ones.
void CExtPaintManagerXP::PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data)
{
    if (::IsRectEmpty(&data.ItemRect))
        return;
    bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    bool bEnabled = data.Has(MenuItemPaintData_t::ENABLED), bSelected = data.Has(MenuItemPaintData_t::SELECTED);
    bool bSplit = data.Has2(MenuItemPaintData_t::SPLIT), bSubTracked = (data.SplitFlags & 1) != 0;
    RECT rcIcon, rcRest;
    SplitMenuRow(data.RowRect, data.IconColumnWidth, bRTL, rcIcon, rcRest);
    if (!data.Has2(MenuItemPaintData_t::BKGND_PAINTED))
        PaintMenuRowBackground(dc, rcIcon, rcRest, data.Has(MenuItemPaintData_t::RARELY_USED), data.Source,
                               data.LParam);
    PaintMenuItemGutterLine(dc, data, rcIcon, rcRest);
    bool bSkinned = PaintMenuItemSkin(dc, data, data.ItemRect);
    // The short circuits keep the selection hook from drawing over a skinned item, and from being
    // called for an item that is not selected.
    bool bHighlighted = bSkinned || (bSelected && PaintMenuItemSelection(dc, data, data.ItemRect));
    if (!bHighlighted && bSelected) {
        FillMenuSolid(dc, data.ItemRect, GetColor(1001, data.Source, data.LParam));
        COLORREF clrFrame = GetColor(2004, data.Source, data.LParam);
        dc.Draw3dRect(&data.ItemRect, clrFrame, clrFrame);
    }
    // Enabled items use 1018, or 1019 when selected; disabled ones use 1020 whether selected or
    // not. A custom colour replaces all three.
    COLORREF clrText = GetColor(bEnabled ? (bSelected ? 1019 : 1018) : 1020, data.Source, data.LParam);
    if (data.CustomTextColor != NONE)
        clrText = data.CustomTextColor;
    // Text: the row less the icon column, inset and moved away from the column.
    RECT rcText = rcRest;
    ::InflateRect(&rcText, -3, -1);
    // For a rest of 24..200 the inset gives 27..197, and the extra five pixels make the text start
    // at 32.
    if (bRTL)
        rcText.right -= 5;
    else
        rcText.left += 5;
    UINT nAlign = DT_SINGLELINE | (bRTL ? (DT_RIGHT | DT_RTLREADING) : DT_LEFT);
    HFONT hFont = data.Font != NULL ? data.Font : GetFont(FONT_NORMAL);
    {
        // The font stays selected to the end of this block, so the caller's font is back before
        // the icon and the in-place area are painted.
        CScopedSelect font(dc, hFont);
        int nOldMode = dc.SetBkMode(TRANSPARENT);
        COLORREF clrOldText = dc.SetTextColor(clrText);
        HDC hDC = dc.GetSafeHdc();
        // The first character is read without a null test, so the text must be a valid string; an
        // empty one selects the single-line layout, centred vertically.
        if (*data.DescriptionText != 0) {
            // DT_CALCRECT draws nothing and returns the size of the caption in the item's font.
            // Its height places the description directly below the caption.
            RECT rcMeasure = {0, 0, 0, 0};
            ::DrawText(hDC, data.Text, -1, &rcMeasure, DT_SINGLELINE | DT_CALCRECT);
            RECT rcLine = rcText;
            rcLine.bottom = rcLine.top + (rcMeasure.bottom - rcMeasure.top);
            DrawTextWithMnemonic(hDC, data.Text, -1, &rcLine, nAlign);
            RECT rcDesc = rcText;
            rcDesc.top = rcLine.bottom;
            // The description uses the normal font even where the item has its own. This inner
            // scope ends before the accelerator text, which is again drawn in the item's font.
            CScopedSelect fontDesc(dc, GetFont(FONT_NORMAL));
            ::DrawText(hDC, data.DescriptionText, -1, &rcDesc, (bRTL ? DT_RIGHT : DT_LEFT) | DT_WORDBREAK);
        } else {
            RECT rcLine = rcText;
            DrawTextWithMnemonic(hDC, data.Text, -1, &rcLine, nAlign | DT_VCENTER);
        }
        if (*data.AccelText != 0) {
            // The 21 pixels keep the accelerator clear of the arrow. With row and item both ending
            // at x 200 the text area ends at 197 and the accelerator at 176, while the arrow box
            // covers 181..197.
            RECT rcAccel = rcText;
            if (bRTL)
                rcAccel.left += 21;
            else
                rcAccel.right -= 21;
            ::DrawText(hDC, data.AccelText, -1, &rcAccel,
                       DT_SINGLELINE | DT_VCENTER | (bRTL ? DT_LEFT | DT_RTLREADING : DT_RIGHT));
        }
        // A skinned item brings its own arrow glyph.
        if (data.Has(MenuItemPaintData_t::POPUP) && !bSkinned) {
            RECT rcBox = data.ItemRect;
            ::InflateRect(&rcBox, -3, -3);
            if (bRTL)
                rcBox.right = rcBox.left + ARROW_PART;
            else
                rcBox.left = rcBox.right - ARROW_PART;
            // The large arrow shows the split by its own bar.
            const bool bSplitMarks = bSplit && !data.Has2(MenuItemPaintData_t::LARGE_ARROW);
            if (bSplitMarks && bSelected) {
                // The arrow part from just outside the box to just inside the item's end.
                RECT rcPart = {rcBox.left - 1, data.ItemRect.top + 1, data.ItemRect.right - 1,
                               data.ItemRect.bottom - 1};
                if (bRTL)
                    ::SetRect(&rcPart, data.ItemRect.left + 1, data.ItemRect.top + 1, rcBox.right + 1,
                              data.ItemRect.bottom - 1);
                // The part is refilled while its sub-menu is tracked, but not over a theme's own
                // selection, which the solid colour would hide.
                if (bSubTracked && !bHighlighted)
                    FillMenuSolid(dc, rcPart, GetColor(2003, data.Source, data.LParam));
                // The dividing bar stands on the box edge that faces the caption.
                int x = bRTL ? rcBox.right : rcBox.left;
                FillMenuSolid(dc, RECT{x, rcPart.top, x + 1, rcPart.bottom}, GetColor(2004, data.Source, data.LParam));
            } else if (bSplitMarks) {
                int x = bRTL ? rcBox.right : rcBox.left;
                PaintSeparator(dc, RECT{x - 1, rcBox.top, x + 1, rcBox.bottom}, true, true, data.Source, data.LParam);
            }
            if (data.Has2(MenuItemPaintData_t::LARGE_ARROW)) {
                PaintMenuLargeArrow(*this, dc, rcBox, bSplit, GetColor(1018, data.Source, data.LParam));
            } else {
                // Moving one edge by two pixels shifts the centred glyph one pixel away from the
                // dividing bar: 181..197 is centred on 189, 183..197 on 190.
                RECT r = rcBox;
                if (bRTL)
                    r.right -= 2;
                else
                    r.left += 2;
                CScopedSelect fontGlyph(dc, GetFont(FONT_GLYPH));
                // The arrow is a character of the glyph font, so the text colour is its colour.
                // The caller's colour is restored below from clrOldText, not from the caption's
                // colour.
                dc.SetTextColor(bSplit && bSelected ? GetColor(1019, data.Source, data.LParam) : clrText);
                ::DrawText(hDC, bRTL ? _T("3") : _T("4"), 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
        dc.SetTextColor(clrOldText);
        dc.SetBkMode(nOldMode);
    }
    PaintMenuItemIcon(dc, data);
    PaintMenuItemInPlaceArea(dc, data);
}

// The separator row on the icon column and the rest of the row: a line from
// just past the column to the trailing edge.
void CExtPaintManagerXP::PaintMenuItemSeparator(CDC& dc, const RECT& rc, int nIconAreaWidth, bool bRarelyUsed,
                                                bool bBkgndPainted, CObject* pHelper, LPARAM lParam)
{
    bool bRTL = ExtPaintIsRightToLeftMenu(pHelper);
    RECT rcIcon, rcRest;
    SplitMenuRow(rc, nIconAreaWidth, bRTL, rcIcon, rcRest);
    // Over a background that is already painted the icon column is left as it is, and just the
    // rest is filled again.
    if (!bBkgndPainted)
        PaintMenuRowBackground(dc, rcIcon, rcRest, bRarelyUsed, pHelper, lParam);
    else
        FillMenuSolid(dc, rcRest, GetColor(2001, pHelper, lParam));
    // The gutter hook expects item data, so a temporary one carries the source, the parameter and
    // the background flag. Without that flag PaintMenuGutterLines would draw its lines over a
    // background painted earlier.
    MenuItemPaintData_t data;
    data.Source = pHelper;
    data.LParam = lParam;
    if (bBkgndPainted)
        data.Flags2 |= MenuItemPaintData_t::BKGND_PAINTED;
    PaintMenuItemGutterLine(dc, data, rcIcon, rcRest);
    RECT rcLine = rcRest;
    if (bRTL)
        rcLine.right -= 3;
    else
        rcLine.left += 3;
    // A row from 0 to 6 puts the line at 6 / 2 - 1 = 2, one pixel high.
    rcLine.top = rc.top + (rc.bottom - rc.top) / 2 - 1;
    rcLine.bottom = rcLine.top + 1;
    FillMenuSolid(dc, rcLine, GetColor(2002, pHelper, lParam));
}

// The box of a check box across the item's height, at the leading edge.
static RECT MenuCheckBoxRect(const CExtPaintManager::MenuItemPaintData_t& data, bool bRTL)
{
    // The box is square, as its width comes from the item's height. An item 22 high at the origin
    // gives 1..21 both ways, one pixel inside the item.
    int h = data.ItemRect.bottom - data.ItemRect.top;
    if (bRTL)
        return RECT{data.ItemRect.right - h - 1, data.ItemRect.top + 1, data.ItemRect.right - 1,
                    data.ItemRect.bottom - 1};
    return RECT{data.ItemRect.left + 1, data.ItemRect.top + 1, data.ItemRect.left + h - 1, data.ItemRect.bottom - 1};
}

void CExtPaintManagerXP::FillMenuCheckFace(CDC& dc, const RECT& rc, bool bSelected, COLORREF clrSolid, CObject* pSource,
                                           LPARAM lParam)
{
    int nTop = bSelected ? m_nIdxClrBtnHovPresLeft : m_nIdxClrBtnPressedLeft;
    int nBottom = bSelected ? m_nIdxClrBtnHovPresRight : m_nIdxClrBtnPressedRight;
    // A gradient needs both ends. A negative index means that the theme has no such colour, and
    // then the caller's solid colour is used.
    if (nTop < 0 || nBottom < 0) {
        FillMenuSolid(dc, rc, clrSolid);
        return;
    }
    // A vertical gradient ends at the top with its second colour.
    PaintGradientRect(dc, rc, GetColor(nBottom, pSource, lParam), GetColor(nTop, pSource, lParam), true, 256);
}

// The parts go down in a fixed order: check box, frame face, icon or glyph, mark, and last the
// frame's border, so that neither the face nor the icon covers the mark or the border.
void CExtPaintManagerXP::PaintMenuItemIcon(CDC& dc, MenuItemPaintData_t& data)
{
    if (::IsRectEmpty(&data.ItemRect))
        return;
    bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    bool bChecked = data.Has(MenuItemPaintData_t::CHECKED), bRadio = data.Has(MenuItemPaintData_t::RADIO);
    bool bEnabled = data.Has(MenuItemPaintData_t::ENABLED), bSelected = data.Has(MenuItemPaintData_t::SELECTED);
    bool bIndeterminate = data.Has(MenuItemPaintData_t::INDETERMINATE);
    CExtCmdIcon* pIcon = data.GetIcon();
    RECT box = CalcMenuItemIconBox(data, bRTL);
    // Centred in the column this family stands one pixel nearer the leading edge.
    if (!data.Has2(MenuItemPaintData_t::ICON_LAYOUT_A))
        ::OffsetRect(&box, bRTL ? 1 : -1, 0);
    // Two pixels wider than the icon on each side, so the face and its border remain visible
    // around the icon.
    RECT frame = box;
    ::InflateRect(&frame, 2, 2);
    COLORREF F = GetColor(bSelected ? 2003 : 1001, data.Source, data.LParam);
    COLORREF clrFrame = GetColor(bSelected ? 2005 : 2004, data.Source, data.LParam);
    COLORREF clrMark = GetColor(1018, data.Source, data.LParam);
    IExtPaintPopupMenu* pMenu = ExtPaintGetPopupMenu(data.Source);
    // The check frame hook is asked just for menus that carry this track flag. Without a popup
    // menu behind the source the standard face is drawn.
    bool bSkinMenu = pMenu != NULL && (pMenu->PaintMenu_GetTrackFlags(false) & 0x00100000) != 0;
    if (data.Has2(MenuItemPaintData_t::ICON_LAYOUT_A) && data.Has2(MenuItemPaintData_t::ICON_LAYOUT_B)) {
        RECT rcBox = MenuCheckBoxRect(data, bRTL);
        if (!bSkinMenu || !PaintMenuItemCheckFrame(dc, data, rcBox, 0)) {
            FillMenuCheckFace(dc, rcBox, bSelected, F, data.Source, data.LParam);
            // Half the box less three pixels gives the mark's top left corner: a box of 1..21 puts
            // it at 1 + 10 - 3 = 8.
            PaintCheckMark(dc, rcBox.left + (rcBox.right - rcBox.left) / 2 - 3,
                           rcBox.top + (rcBox.bottom - rcBox.top) / 2 - 3, clrMark);
            dc.Draw3dRect(&rcBox, clrFrame, clrFrame);
        }
    }
    bool bSkinnedFrame = (bChecked || bRadio) && bSkinMenu && PaintMenuItemCheckFrame(dc, data, frame, 1);
    if ((bChecked || bRadio) && !bSkinnedFrame) {
        if (!bSelected && bIndeterminate)
            FillMenuSolid(dc, frame, dc.GetNearestColor(AdjustColorHLS(F, 0, 0.85, 0.5)));
        else
            FillMenuCheckFace(dc, frame, bSelected, F, data.Source, data.LParam);
    }
    if (pIcon == NULL)
        PaintSysCmdGlyph(dc, data.SysCmdId, box, bSelected, false, bEnabled);
    else
        PaintIcon(dc, true, pIcon, box, bChecked || bRadio, bEnabled, bSelected, 4, false, NULL, NULL, NULL,
                  data.CustomBkColor);
    if (bChecked || bRadio) {
        // An item with an icon shows its checked state by the frame alone; a mark would cover the
        // icon.
        if (pIcon == NULL)
            PaintMenuItemMark(dc, box, bChecked, bIndeterminate, clrMark);
        dc.Draw3dRect(&frame, clrFrame, clrFrame);
    }
}

// ---- Visual Studio 2008 ----

CExtBitmap* CExtPaintManagerStudio2008::GetMenuSelectionBitmap()
{
    // Index 5 stays for a visual style level not listed below. Vista and later use 4 whatever the
    // level is, and levels 3, 5 and 6 share bitmap 2.
    int nIndex = 5;
    if (g_PaintManager.IsWinVistaOrLater())
        nIndex = 4;
    else {
        switch (GetOsVisualStyleLevel()) {
            case 1: nIndex = 0; break;
            case 2: nIndex = 1; break;
            case 4: nIndex = 3; break;
            case 3:
            case 5:
            case 6: nIndex = 2; break;
        }
    }
    // The bitmap belongs to the manager's array, so the caller must not delete it.
    return &m_arrBitmaps[nIndex];
}

// False leads PaintMenuItemFull to the solid highlight, which is how high contrast and missing
// artwork still show the selected item.
bool CExtPaintManagerStudio2008::PaintMenuItemSelection(CDC& dc, MenuItemPaintData_t& data, const RECT& rcItem)
{
    if (IsHighContrast() || !data.Has(MenuItemPaintData_t::SELECTED) || ::IsRectEmpty(&rcItem))
        return false;
    CExtBitmap* pBmp = GetMenuSelectionBitmap();
    // Without its artwork the theme highlights the plain way.
    if (pBmp->IsEmpty())
        return false;
    const RECT rcPadding = {3, 3, 3, 3};
    pBmp->AlphaBlendSkinParts(dc.GetSafeHdc(), rcItem, rcPadding, 2, true, false);
    return true;
}

// Supplies just the two colours; where the lines stand and when they are left out is decided by
// PaintMenuGutterLines.
void CExtPaintManagerStudio2008::PaintMenuItemGutterLine(CDC& dc, MenuItemPaintData_t& data, const RECT& rcIconColumn,
                                                         const RECT&)
{
    PaintMenuGutterLines(dc, data, rcIconColumn, GetColor(5000, data.Source, data.LParam),
                         GetColor(5001, data.Source, data.LParam));
}
