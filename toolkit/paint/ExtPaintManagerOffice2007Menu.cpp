// The skinned themes' popup menus: items on the icon column and the gutter
// lines, the two-part item skin, the check frames, separators, the skinned
// border and the caption band.
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <afxgdiscope.h>

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintMenuMarks.h"

namespace {

const COLORREF NONE = (COLORREF)-1;
const DWORD TRACK_SKINNED = 0x00100000; // the menu chain asks for the skinned look
const DWORD TRACK_BAND = 0x00200000;    // this menu has the bottom band
const int ARROW_PART = 16;              // the sub-menu arrow part at the item's trailing end

DWORD OwnTrackFlags(CObject* pSource)
{
    IExtPaintPopupMenu* pMenu = ExtPaintGetPopupMenu(pSource);
    return pMenu != NULL ? pMenu->PaintMenu_GetTrackFlags(false) : 0;
}

void FillSolid(CDC& dc, const RECT& rc, COLORREF clr)
{
    if (clr == NONE || ::IsRectEmpty(&rc))
        return;
    COLORREF clrOld = dc.SetBkColor(clr);
    dc.ExtTextOut(0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
    dc.SetBkColor(clrOld);
}

// The icon column at the row's leading edge and the rest of the row.
void SplitRow(const RECT& rcRow, int nIconColumnWidth, bool bRTL, RECT& rcIcon, RECT& rcRest)
{
    rcIcon = rcRest = rcRow;
    if (bRTL)
        rcIcon.left = rcRest.right = rcRow.right - nIconColumnWidth;
    else
        rcIcon.right = rcRest.left = rcRow.left + nIconColumnWidth;
}

// The icon column (gradient of the colour triple at more than 8 bits per
// pixel) and the rest of the row in the window tint.
void PaintRowBackground(CExtPaintManager& pm, CDC& dc, const RECT& rcIcon, const RECT& rcRest, bool bRarely,
                        CObject* pSource, LPARAM lParam)
{
    FillSolid(dc, rcIcon, pm.GetColor(bRarely ? 2006 : 1000, pSource, lParam));
    int nFirst = bRarely ? 3018 : 3015;
    COLORREF a = pm.GetColor(nFirst, pSource, lParam), b = pm.GetColor(nFirst + 1, pSource, lParam),
             c = pm.GetColor(nFirst + 2, pSource, lParam);
    if (CExtPaintManager::GetDisplayBitsPerPixel() > 8 && a != NONE && b != NONE && c != NONE
        && !::IsRectEmpty(&rcIcon))
        CExtPaintManager::PaintGradientRectTwoStep(dc, rcIcon, a, b, c, false, 1, 2, 256);
    FillSolid(dc, rcRest, pm.GetColor(2001, pSource, lParam));
}

} // namespace

bool CExtPaintManagerOffice2007_Impl::IsSkinTrackedMenu(CObject* pSource)
{
    IExtPaintPopupMenu* pMenu = ExtPaintGetPopupMenu(pSource);
    return pMenu != NULL && (pMenu->PaintMenu_GetTrackFlags(true) & TRACK_SKINNED) != 0;
}

void CExtPaintManagerOffice2007_Impl::PaintMenuItemGutterLine(CDC& dc, MenuItemPaintData_t& data,
                                                              const RECT& rcIconColumn, const RECT&)
{
    if (IsHighContrast() || data.Has2(MenuItemPaintData_t::BKGND_PAINTED) || ::IsRectEmpty(&rcIconColumn))
        return;
    bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    // The first line inside the column's trailing edge, the second just past it.
    int x1 = bRTL ? rcIconColumn.left : rcIconColumn.right - 1, x2 = bRTL ? rcIconColumn.left - 1 : rcIconColumn.right;
    FillSolid(dc, RECT{x1, rcIconColumn.top, x1 + 1, rcIconColumn.bottom}, m_clrMenuGutter[0]);
    FillSolid(dc, RECT{x2, rcIconColumn.top, x2 + 1, rcIconColumn.bottom}, m_clrMenuGutter[1]);
}

bool CExtPaintManagerOffice2007_Impl::PaintMenuItemSkin(CDC& dc, MenuItemPaintData_t& data, const RECT& rcItem)
{
    if (IsHighContrast() || ::IsRectEmpty(&rcItem))
        return false;
    if ((m_nSkinMenuFlags & 1) == 0 && !IsSkinTrackedMenu(data.Source))
        return false;
    for (const CExtBitmap& bmp : m_bmpMenuItem)
        if (bmp.IsEmpty())
            return false;
    bool bLarge = data.Has2(MenuItemPaintData_t::LARGE_ITEM);
    CExtBitmap& bmpMain = m_bmpMenuItem[bLarge ? 0 : 2];
    CExtBitmap& bmpArrow = m_bmpMenuItem[bLarge ? 1 : 3];
    RECT padMain = m_rcMenuItemPadding[bLarge ? 0 : 2], padArrow = m_rcMenuItemPadding[bLarge ? 1 : 3];
    int h = m_nMenuItemPartHeight[bLarge ? 1 : 0];
    bool bSelected = data.Has(MenuItemPaintData_t::SELECTED), bSplit = data.Has2(MenuItemPaintData_t::SPLIT);
    bool bSubTracked = (data.SplitFlags & 1) != 0;
    int nHighlight = IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1)) ? 2 : 1;
    int nMainRow = 0, nArrowRow = 0;
    if (bSelected) {
        if (!bSplit)
            nMainRow = nArrowRow = nHighlight;
        else if (bSubTracked)
            nMainRow = 2, nArrowRow = 1;
        else
            nMainRow = nHighlight, nArrowRow = 2;
    }
    SIZE szMain = bmpMain.GetSize(), szArrow = bmpArrow.GetSize();
    RECT srcMain = {0, nMainRow * h, szMain.cx, (nMainRow + 1) * h};
    RECT srcArrow = {0, nArrowRow * h, szArrow.cx, (nArrowRow + 1) * h};
    if (srcMain.bottom > szMain.cy || srcArrow.bottom > szArrow.cy)
        return false;
    if (!bSplit) {
        // Joined seamlessly: neither part shows its edge on the joining side.
        srcMain.right -= padMain.right;
        padMain.right = 0;
        srcArrow.left += padArrow.left;
        padArrow.left = 0;
    }
    RECT rcMain = rcItem, rcArrow = rcItem;
    rcMain.right = rcArrow.left = rcItem.right - ARROW_PART;
    // Right to left the arrow side moves to the left end; the two skin parts
    // keep their places: the main part's skin over the narrow left end.
    if (ExtPaintIsRightToLeftMenu(data.Source))
        rcMain.right = rcArrow.left = rcItem.left + ARROW_PART;
    HDC hDC = dc.GetSafeHdc();
    bmpMain.AlphaBlendSkinParts(hDC, rcMain, srcMain, padMain, 2, true, false);
    bmpArrow.AlphaBlendSkinParts(hDC, rcArrow, srcArrow, padArrow, 2, true, false);
    if (data.Has(MenuItemPaintData_t::POPUP)) {
        CExtBitmap& bmpGlyph = m_bmpMenuItem[4];
        SIZE sz = bmpGlyph.GetSize();
        RECT rcGlyphArea = ExtPaintIsRightToLeftMenu(data.Source) ? rcMain : rcArrow;
        int x = rcGlyphArea.left + (rcGlyphArea.right - rcGlyphArea.left - sz.cx) / 2;
        int y = rcGlyphArea.top + (rcGlyphArea.bottom - rcGlyphArea.top - sz.cy) / 2;
        bmpGlyph.AlphaBlend(hDC, x, y, sz.cx, sz.cy);
    }
    return true;
}

bool CExtPaintManagerOffice2007_Impl::PaintMenuItemCheckFrame(CDC& dc, MenuItemPaintData_t& data, const RECT& rc,
                                                              int nKind)
{
    if (IsHighContrast() || m_bmpMenuCheckFrame[0].IsEmpty() || m_bmpMenuCheckFrame[1].IsEmpty())
        return false;
    int k = nKind == 0 ? 0 : 1;
    CExtBitmap& bmp = m_bmpMenuCheckFrame[k];
    SIZE sz = m_sizeMenuCheckFrame[k], szBmp = bmp.GetSize();
    RECT src = {0, 0, sz.cx, sz.cy};
    if (!data.Has(MenuItemPaintData_t::ENABLED))
        ::OffsetRect(&src, 0, sz.cy);
    // A strip smaller than its stated rows (the 2010 large frame) gives only what it holds.
    if (src.right > szBmp.cx)
        src.right = szBmp.cx;
    if (src.bottom > szBmp.cy)
        src.bottom = szBmp.cy;
    if (src.right <= src.left || src.bottom <= src.top)
        return true;
    int cx = src.right - src.left, cy = src.bottom - src.top;
    int x = rc.left + (rc.right - rc.left - sz.cx) / 2, y = rc.top + (rc.bottom - rc.top - sz.cy) / 2;
    BYTE nAlpha = data.Has(MenuItemPaintData_t::INDETERMINATE) ? 64 : 255;
    bmp.AlphaBlend(dc.GetSafeHdc(), x, y, cx, cy, src.left, src.top, cx, cy, nAlpha);
    return true;
}

void CExtPaintManagerOffice2007_Impl::PaintMenuItemIcon(CDC& dc, MenuItemPaintData_t& data)
{
    bool bChecked = data.Has(MenuItemPaintData_t::CHECKED), bRadio = data.Has(MenuItemPaintData_t::RADIO);
    // The check box layout across the item's height keeps the plain look.
    if (IsHighContrast() || ::IsRectEmpty(&data.ItemRect) || !(bChecked || bRadio)
        || data.Has2(MenuItemPaintData_t::ICON_LAYOUT_B) || !IsSkinTrackedMenu(data.Source)) {
        CExtPaintManagerOffice2007Base::PaintMenuItemIcon(dc, data);
        return;
    }
    RECT box = CalcMenuItemIconBox(data, ExtPaintIsRightToLeftMenu(data.Source)), frame = box;
    ::InflateRect(&frame, 2, 2);
    if (!PaintMenuItemCheckFrame(dc, data, frame, 1)) {
        CExtPaintManagerOffice2007Base::PaintMenuItemIcon(dc, data);
        return;
    }
    bool bEnabled = data.Has(MenuItemPaintData_t::ENABLED);
    CExtCmdIcon* pIcon = data.GetIcon();
    if (pIcon != NULL) {
        pIcon->Paint(this, dc.GetSafeHdc(), box.left, box.top, -1, -1, bEnabled ? 0 : 1, 255);
        return;
    }
    PaintMenuItemMark(dc, box, bRadio, data.Has(MenuItemPaintData_t::INDETERMINATE),
                      GetColor(bEnabled ? 1018 : 1020, data.Source, data.LParam));
}

bool CExtPaintManagerOffice2007_Impl::PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2007Base::PaintMenuItemFull(dc, data);
    if (::IsRectEmpty(&data.ItemRect))
        return false;
    bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    bool bEnabled = data.Has(MenuItemPaintData_t::ENABLED), bSelected = data.Has(MenuItemPaintData_t::SELECTED);
    if (bEnabled && data.CustomTextColor == NONE && m_clrMenuText != NONE && IsSkinTrackedMenu(data.Source))
        data.CustomTextColor = m_clrMenuText;
    RECT rcIcon, rcRest;
    SplitRow(data.RowRect, data.IconColumnWidth, bRTL, rcIcon, rcRest);
    if (!data.Has2(MenuItemPaintData_t::BKGND_PAINTED))
        PaintRowBackground(*this, dc, rcIcon, rcRest, data.Has(MenuItemPaintData_t::RARELY_USED), data.Source,
                           data.LParam);
    PaintMenuItemGutterLine(dc, data, rcIcon, rcRest);
    bool bSkinned = PaintMenuItemSkin(dc, data, data.ItemRect);
    if (!bSkinned && bSelected) {
        FillSolid(dc, data.ItemRect, GetColor(1001, data.Source, data.LParam));
        COLORREF clrFrame = GetColor(2004, data.Source, data.LParam);
        dc.Draw3dRect(&data.ItemRect, clrFrame, clrFrame);
    }
    COLORREF clrText = GetColor(bEnabled ? (bSelected ? 1019 : 1018) : 1020, data.Source, data.LParam);
    if (data.CustomTextColor != NONE)
        clrText = data.CustomTextColor;
    // Text: the row less the icon column, inset and moved away from the column.
    RECT rcText = rcRest;
    ::InflateRect(&rcText, -3, -1);
    if (bRTL)
        rcText.right -= 5;
    else
        rcText.left += 5;
    UINT nAlign = DT_SINGLELINE | (bRTL ? (DT_RIGHT | DT_RTLREADING) : DT_LEFT);
    HFONT hFont = data.Font != NULL ? data.Font : GetFont(FONT_NORMAL);
    {
        CScopedSelect font(dc, hFont);
        int nOldMode = dc.SetBkMode(TRANSPARENT);
        COLORREF clrOldText = dc.SetTextColor(clrText);
        HDC hDC = dc.GetSafeHdc();
        if (*data.DescriptionText != 0) {
            RECT rcMeasure = {0, 0, 0, 0};
            ::DrawText(hDC, data.Text, -1, &rcMeasure, DT_SINGLELINE | DT_CALCRECT);
            RECT rcLine = rcText;
            rcLine.bottom = rcLine.top + (rcMeasure.bottom - rcMeasure.top);
            ::DrawText(hDC, data.Text, -1, &rcLine, nAlign);
            RECT rcDesc = rcText;
            rcDesc.top = rcLine.bottom;
            CScopedSelect fontDesc(dc, GetFont(FONT_NORMAL));
            ::DrawText(hDC, data.DescriptionText, -1, &rcDesc, (bRTL ? DT_RIGHT : DT_LEFT) | DT_WORDBREAK);
        } else {
            RECT rcLine = rcText;
            ::DrawText(hDC, data.Text, -1, &rcLine, nAlign | DT_VCENTER);
        }
        if (*data.AccelText != 0) {
            RECT rcAccel = rcText;
            if (bRTL)
                rcAccel.left += 21;
            else
                rcAccel.right -= 21;
            ::DrawText(hDC, data.AccelText, -1, &rcAccel,
                       DT_SINGLELINE | DT_VCENTER | (bRTL ? DT_LEFT | DT_RTLREADING : DT_RIGHT));
        }
        // The skin brings its own arrow glyph.
        if (data.Has(MenuItemPaintData_t::POPUP) && !bSkinned) {
            RECT rcBox = data.ItemRect;
            ::InflateRect(&rcBox, -3, -3);
            if (bRTL) {
                rcBox.right = rcBox.left + ARROW_PART - 2;
            } else {
                rcBox.left = rcBox.right - ARROW_PART + 2;
            }
            CScopedSelect fontGlyph(dc, GetFont(FONT_GLYPH));
            if (data.Has2(MenuItemPaintData_t::SPLIT) && bSelected)
                dc.SetTextColor(GetColor(1019, data.Source, data.LParam));
            ::DrawText(hDC, bRTL ? _T("3") : _T("4"), 1, &rcBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        dc.SetTextColor(clrOldText);
        dc.SetBkMode(nOldMode);
    }
    PaintMenuItemIcon(dc, data);
    PaintMenuItemInPlaceArea(dc, data);
    return true;
}

void CExtPaintManagerOffice2007_Impl::PaintMenuItemSeparator(CDC& dc, const RECT& rc, int nIconAreaWidth,
                                                             bool bRarelyUsed, bool bBkgndPainted, CObject* pHelper,
                                                             LPARAM lParam)
{
    if (IsHighContrast()) {
        CExtPaintManagerOffice2007Base::PaintMenuItemSeparator(dc, rc, nIconAreaWidth, bRarelyUsed, bBkgndPainted,
                                                               pHelper, lParam);
        return;
    }
    bool bRTL = ExtPaintIsRightToLeftMenu(pHelper);
    RECT rcIcon, rcRest;
    SplitRow(rc, nIconAreaWidth, bRTL, rcIcon, rcRest);
    if (!bBkgndPainted)
        PaintRowBackground(*this, dc, rcIcon, rcRest, bRarelyUsed, pHelper, lParam);
    else
        FillSolid(dc, rcRest, GetColor(2001, pHelper, lParam));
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
    rcLine.top = rc.top + (rc.bottom - rc.top) / 2 - 1;
    rcLine.bottom = rcLine.top + 1;
    FillSolid(dc, rcLine, GetColor(2002, pHelper, lParam));
}

RECT CExtPaintManagerOffice2007_Impl::GetPopupMenuBorders(RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (IsHighContrast() || !IsSkinTrackedMenu(pHelper))
        return CExtPaintManagerOffice2007Base::GetPopupMenuBorders(rc, pHelper, lParam);
    rc = (OwnTrackFlags(pHelper) & TRACK_BAND) != 0 ? m_rcMenuBorderBandPadding : m_rcMenuBorders;
    return rc;
}

void CExtPaintManagerOffice2007_Impl::PaintPopupMenuBorder(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    bool bBand = (OwnTrackFlags(pHelper) & TRACK_BAND) != 0;
    CExtBitmap& bmp = bBand ? m_bmpMenuBorderBand : m_bmpMenuBorder;
    if (IsHighContrast() || !IsSkinTrackedMenu(pHelper) || bmp.IsEmpty() || ::IsRectEmpty(&rc)
        || !bmp.AlphaBlendSkinParts(dc.GetSafeHdc(), rc, bBand ? m_rcMenuBorderBandPadding : m_rcMenuBorderPadding, 2,
                                    false, true))
        CExtPaintManagerOffice2007Base::PaintPopupMenuBorder(dc, rc, pHelper, lParam);
}

void CExtPaintManagerOffice2007_Impl::PaintDockingCaptionText(CDC& dc, BarCaptionPaintData_t& data)
{
    if (IsHighContrast() || m_bmpMenuCaption.IsEmpty()) {
        CExtPaintManagerOffice2007Base::PaintDockingCaptionText(dc, data);
        return;
    }
    RECT rc = data.CaptionRect;
    if (::IsRectEmpty(&rc) || !dc.RectVisible(&rc))
        return;
    m_bmpMenuCaption.AlphaBlendSkinParts(dc.GetSafeHdc(), rc, m_rcMenuCaptionPadding, 2, true, true);
    ::InflateRect(&rc, -10, 0);
    if (data.Text == NULL || data.Text[0] == _T('\0'))
        return;
    CScopedSelect selFont(dc.GetSafeHdc(), GetNormalFont(data.Source, data.LParam));
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF clrOld = dc.SetTextColor(m_clrMenuCaptionText);
    bool bRTL = data.Has2(BarCaptionPaintData_t::RTL) || ExtPaintIsRightToLeftMenu(data.Source);
    ::DrawText(dc.GetSafeHdc(), data.Text, -1, &rc,
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP | (bRTL ? DT_RIGHT : DT_LEFT));
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
}
