// The skinned themes' popup menus: items on the icon column and the gutter
// lines, the two-part item skin, the check frames, separators, the skinned
// border and the caption band.
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <afxgdiscope.h>

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

namespace {

const COLORREF NONE = (COLORREF)-1;
const DWORD TRACK_SKINNED = 0x00100000; // the menu chain asks for the skinned look
const DWORD TRACK_BAND = 0x00200000;    // this menu has the bottom band
const DWORD TRACK_RESIZABLE = 0x04000000;
const DWORD TRACK_RESIZABLE_V = 0x08000000; // resizable downwards only
const int ARROW_PART = 16;                  // the sub-menu arrow part at the item's trailing end

DWORD OwnTrackFlags(CObject* pSource)
{
    IExtPaintPopupMenu* pMenu = ExtPaintGetPopupMenu(pSource);
    return pMenu != NULL ? pMenu->PaintMenu_GetTrackFlags(false) : 0;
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
    PaintMenuGutterLines(dc, data, rcIconColumn, m_clrMenuGutter[0], m_clrMenuGutter[1]);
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
        const bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
        // Right to left the arrow points the other way.
        CExtBitmap bmpMirrored;
        if (bRTL) {
            bmpMirrored = m_bmpMenuItem[4];
            bmpMirrored.FlipHorizontal();
        }
        CExtBitmap& bmpGlyph = bRTL ? bmpMirrored : m_bmpMenuItem[4];
        SIZE sz = bmpGlyph.GetSize();
        RECT rcGlyphArea = bRTL ? rcMain : rcArrow;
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

void CExtPaintManagerOffice2007_Impl::PaintMenuItemFull(CDC& dc, MenuItemPaintData_t& data)
{
    // The skin's menu text colour in menus tracked with the skinned look.
    if (!IsHighContrast() && data.Has(MenuItemPaintData_t::ENABLED) && data.CustomTextColor == NONE
        && m_clrMenuText != NONE && IsSkinTrackedMenu(data.Source))
        data.CustomTextColor = m_clrMenuText;
    CExtPaintManagerOffice2007Base::PaintMenuItemFull(dc, data);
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

// The strip bitmap of a resizable menu (downwards only: the tear-off form)
// and its corner grip; the size grip stands in for an empty one.
const CExtBitmap& CExtPaintManagerOffice2007_Impl::GetMenuResizeBitmap(bool bVerticalOnly, bool bGrip) const
{
    const CExtBitmap& bmp = m_bmpMenuResize[bGrip ? 2 : (bVerticalOnly ? 1 : 0)];
    return bmp.IsEmpty() ? m_bmpSizeGrip : bmp;
}

void CExtPaintManagerOffice2007_Impl::GetMenuResizeGripSize(int& nHeight, int& nWidth, CObject* pHelper,
                                                            LPARAM lParam)
{
    if (IsHighContrast()) {
        CExtPaintManagerOffice2007Base::GetMenuResizeGripSize(nHeight, nWidth, pHelper, lParam);
        return;
    }
    DWORD dw = OwnTrackFlags(pHelper);
    if ((dw & TRACK_RESIZABLE) == 0) {
        nHeight = nWidth = 0;
        return;
    }
    bool bVerticalOnly = (dw & TRACK_RESIZABLE_V) != 0;
    nHeight = GetMenuResizeBitmap(bVerticalOnly, false).GetSize().cy;
    if (!bVerticalOnly)
        nWidth = GetMenuResizeBitmap(false, true).GetSize().cx;
}

void CExtPaintManagerOffice2007_Impl::PaintMenuResizeGripArea(MenuResizeGripPaintData_t data)
{
    DWORD dw = OwnTrackFlags(data.Source);
    bool bVerticalOnly = (dw & TRACK_RESIZABLE_V) != 0;
    CExtBitmap& bmpStrip = m_bmpMenuResize[bVerticalOnly ? 1 : 0];
    if (IsHighContrast()) {
        CExtPaintManagerOffice2007Base::PaintMenuResizeGripArea(data);
        return;
    }
    const RECT& rcGrip = data.Rect;
    if (data.DC == NULL || ::IsRectEmpty(&rcGrip) || !data.DC->RectVisible(&rcGrip) || (dw & TRACK_RESIZABLE) == 0)
        return;
    CDC& dc = *data.DC;
    // Without the strip artwork only the corner grip, sized by this look
    // (none for a downwards-only menu).
    if (bmpStrip.IsEmpty()) {
        PaintMenuResizeCorner(dc, rcGrip, data.Source, data.LParam);
        return;
    }
    HDC hDC = dc.GetSafeHdc();
    bmpStrip.AlphaBlendSkinParts(hDC, rcGrip, m_rcMenuResizePadding[bVerticalOnly ? 1 : 0], 2, true, true);
    CExtBitmap& bmpMark = m_bmpMenuResize[bVerticalOnly ? 3 : 2];
    if (bmpMark.IsEmpty())
        return;
    SIZE sz = bmpMark.GetSize();
    RECT rc;
    if (bVerticalOnly) {
        int x = rcGrip.left + (rcGrip.right - rcGrip.left - sz.cx) / 2;
        int y = rcGrip.top + (rcGrip.bottom - rcGrip.top - sz.cy) / 2;
        ::SetRect(&rc, x, y, x + sz.cx, y + sz.cy);
    } else {
        ::SetRect(&rc, rcGrip.right - sz.cx, rcGrip.bottom - sz.cy, rcGrip.right, rcGrip.bottom);
        if (!dc.RectVisible(&rc))
            return;
    }
    bmpMark.AlphaBlend(hDC, rc.left, rc.top, sz.cx, sz.cy);
}

void CExtPaintManagerOffice2007_Impl::PaintDockingCaptionText(CDC& dc, const RECT& rcCaption, LPCTSTR lpszText,
                                                              CObject* pHelper, LPARAM lParam)
{
    if (IsHighContrast() || m_bmpMenuCaption.IsEmpty()) {
        CExtPaintManagerOffice2007Base::PaintDockingCaptionText(dc, rcCaption, lpszText, pHelper, lParam);
        return;
    }
    RECT rc = rcCaption;
    if (::IsRectEmpty(&rc) || !dc.RectVisible(&rc))
        return;
    m_bmpMenuCaption.AlphaBlendSkinParts(dc.GetSafeHdc(), rc, m_rcMenuCaptionPadding, 2, true, true);
    ::InflateRect(&rc, -10, 0);
    PaintMenuCaptionBandText(dc, rc, lpszText, m_clrMenuCaptionText, pHelper, lParam);
}

// Menus join the button that opened them only when they come from the bars:
// a tool bar, a bar's caption button, a bar button, a floating frame or a
// popup menu (always in high contrast).
bool CExtPaintManagerOffice2007_Impl::IsMenuCombinedWithExcludeArea(CObject* pHelper)
{
    if (IsHighContrast())
        return true;
    if (pHelper == NULL)
        return false;
    IExtPaintBar* pBar = ExtPaintGetBar(pHelper);
    if (pBar != NULL && pBar->PaintBar_IsToolBar())
        return true;
    if (dynamic_cast<IExtPaintNcButton*>(pHelper) != NULL || ExtPaintGetBarButton(pHelper) != NULL
        || ExtPaintGetPopupMenu(pHelper) != NULL)
        return true;
    CRuntimeClass* pMiniFrame = CRuntimeClass::FromName("CExtMiniDockFrameWnd");
    return pMiniFrame != NULL && pHelper->IsKindOf(pMiniFrame);
}
