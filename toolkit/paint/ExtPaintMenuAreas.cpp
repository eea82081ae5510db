// The parts of a popup menu around its items: the sizing strip of a
// resizable menu with its corner grip, the bottom band of a menu with
// footer buttons, the caption band, and the in-place edit and combo fields
// that menu items carry.
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"

#include <afxgdiscope.h>
#include <algorithm>
#include "toolkit/paint/ExtPaintBarInfo.h"

namespace {

// Measures and paints what surrounds the items of a popup menu, in variants per theme class. The
// tracking flags read by the helpers decide the border widths, the resize strip and its corner
// grip. A joined menu has the area of its opening button filled and framed so that the two
// outlines run together. In-place fields go through one shared painter in the base and native
// looks and through a separate one in the XP look; both fill first, then frame, then draw the
// text. Where a theme's own look cannot be used, its method hands over to a simpler one.
const DWORD TRACK_FOOTER_CHAIN = 0x00100000; // the chain carries a bottom band
const DWORD TRACK_FOOTER = 0x00200000;       // this menu has the bottom band
const DWORD TRACK_RESIZABLE = 0x04000000;
const DWORD TRACK_RESIZABLE_V = 0x08000000;

// A source that is not a popup menu gives 0, so every flag test on the result fails and callers
// need no check of their own. bChain is handed on to the menu to choose between the flags of its
// chain and its own.
DWORD MenuTrackFlags(CObject* pSource, bool bChain)
{
    IExtPaintPopupMenu* pMenu = ExtPaintGetPopupMenu(pSource);
    return pMenu != NULL ? pMenu->PaintMenu_GetTrackFlags(bChain) : 0;
}

// A menu with a bottom band: its chain tracked with the band flag and its own flags asking for it.
bool HasBottomBand(CObject* pSource)
{
    // Both tests are needed: a menu in a chain that carries a band has none itself unless its own
    // flags ask for it.
    return (MenuTrackFlags(pSource, true) & TRACK_FOOTER_CHAIN) != 0
           && (MenuTrackFlags(pSource, false) & TRACK_FOOTER) != 0;
}

// Parts of the "MENU" theme class.
const int MP_POPUPBACKGROUND = 9;
const int MP_POPUPBORDERS = 10;

// The frame O of a joined area (grown by 1 on the joined side, so that its
// line there runs on the menu's own border row) and the menu's inside Q.
void FormJoinedFrame(const RECT& rcArea, const RECT& rcMenu, int nSide, RECT& o, RECT& q)
{
    // nSide says where the area lies: 1 above the menu, 2 below, 3 to the right, else to the left.
    // With an area ending at y = 20 on a menu starting there, o.bottom becomes 21 and so covers
    // row 20, the menu's border row. q starts at row 21, so a caller that clips q out can still
    // paint row 20.
    o = rcArea;
    q = rcMenu;
    switch (nSide) {
        case 1: o.bottom += 1; break;
        case 2: o.top -= 1; break;
        case 3: o.left -= 1; break;
        default: o.right += 1; break;
    }
    ::InflateRect(&q, -1, -1);
}

// The 5 by 3 drop-down arrow centred in rc.
void PaintDownArrow(CDC& dc, const RECT& rc, COLORREF clr)
{
    // For a box of 10 by 10 at the origin this gives x = 3, y = 4: five pixels from x = 3, then
    // three from x = 4, then one at x = 5 on row 6.
    int x = (rc.left + rc.right) / 2 - 2, y = (rc.top + rc.bottom) / 2 - 1;
    for (int i = 0; i < 3; i++)
        dc.FillSolidRect(x + i, y + i, 5 - 2 * i, 1, clr);
}

// The field's text inside its area (top inset differs per theme).
void PaintInPlaceText(CExtPaintManager& pm, CDC& dc, const CExtPaintManager::MenuItemPaintData_t& data,
                      const RECT& area, int nTopInset, COLORREF clr, bool bRTL)
{
    if (data.InPlaceText.IsEmpty())
        return;
    // The left inset stays 5 and the right one 2 in right-to-left menus too; just the alignment
    // flags change there.
    RECT rcText = {area.left + 5, area.top + nTopInset, area.right - 2, area.bottom - 2};
    // A font set on the item itself wins over the theme's normal font.
    HFONT hFont = data.Font != NULL ? data.Font : pm.GetNormalFont(data.Source, data.LParam);
    CScopedSelect selFont(dc.GetSafeHdc(), hFont);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF clrOld = dc.SetTextColor(clr);
    ::DrawText(dc.GetSafeHdc(), data.InPlaceText, data.InPlaceText.GetLength(), &rcText,
               DT_SINGLELINE | DT_NOPREFIX | (bRTL ? DT_RIGHT | DT_RTLREADING : 0));
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
}

// Items without a field have an empty InPlaceRect, so the painters can be called for them and do
// nothing.
bool HasInPlaceArea(const CExtPaintManager::MenuItemPaintData_t& data)
{
    return !::IsRectEmpty(&data.ItemRect) && !::IsRectEmpty(&data.InPlaceRect);
}

// Shared by the base look and the native look. A combo field is widened by the drop-down button
// for its fill and frame and narrowed again for its text; an edit field keeps one area throughout.
// bNative takes system colours, a slightly smaller area and PaintEditFrame for enabled edit
// fields.
void PaintInPlaceAreaClassic(CExtPaintManager& pm, CDC& dc, CExtPaintManager::MenuItemPaintData_t& data, bool bNative)
{
    typedef CExtPaintManager::MenuItemPaintData_t MenuItemPaintData_t;
    typedef CExtPaintManager::ComboButtonPaintData_t ComboButtonPaintData_t;
    if (!HasInPlaceArea(data))
        return;
    bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    bool bEnabled = data.Has(MenuItemPaintData_t::ENABLED), bSelected = data.Has(MenuItemPaintData_t::SELECTED);
    bool bCombo = data.Has(MenuItemPaintData_t::POPUP);
    auto color = [&](int nIndex) {
        return bNative ? ::GetSysColor(nIndex) : pm.GetColor(nIndex, data.Source, data.LParam);
    };
    int w = pm.GetDropDownButtonWidth(data.Source, data.LParam);
    // InPlaceRect is the inner part, and the frame lies outside it. A rectangle of (10, 10, 60,
    // 25) becomes (8, 8, 62, 28) in the base look and (8, 8, 61, 27) in the native one.
    RECT area = {data.InPlaceRect.left - 2, data.InPlaceRect.top - 2, data.InPlaceRect.right + (bNative ? 1 : 2),
                 data.InPlaceRect.bottom + (bNative ? 2 : 3)};
    // The fill has to reach under the drop-down button as well, while area itself is widened only
    // in the combo branch below.
    RECT rcFill = area;
    if (bCombo)
        rcFill.right += w;
    dc.FillSolidRect(&rcFill, color(bEnabled ? COLOR_WINDOW : COLOR_3DFACE));
    if (bCombo) {
        area.right += w;
        if (bEnabled) {
            // Bit 0 of SplitFlags counts here only while the item is selected; the XP painter
            // passes it without that condition.
            ComboButtonPaintData_t cb(data.Source, area, bSelected, bSelected && (data.SplitFlags & 1) != 0, true,
                                      false);
            cb.Options |= ComboButtonPaintData_t::NO_OUTER_FRAME;
            pm.PaintComboBox(dc, cb);
        } else {
            // A disabled combo does not go through PaintComboBox: its frame is drawn 2 pixels
            // inside the area, and the arrow is centred in the last w pixels of that frame.
            RECT r = area;
            ::InflateRect(&r, -2, -2);
            dc.Draw3dRect(&r, color(COLOR_WINDOW), color(COLOR_WINDOW));
            RECT rcArrow = {r.right - w, r.top, r.right, r.bottom};
            PaintDownArrow(dc, rcArrow,
                           bNative ? ::GetSysColor(COLOR_BTNTEXT) : pm.GetColor(1018, data.Source, data.LParam));
        }
        ::InflateRect(&area, -1, -1);
        // Takes the button off again so that the text ends before the arrow. With a right edge of
        // 62 and w = 12, the area grew to 74, shrank to 73 and now ends at 61.
        area.right -= w;
    } else if (bEnabled && bNative) {
        RECT r = area;
        ::InflateRect(&r, -3, -3);
        CExtPaintManager::ControlFramePaintData_t cf(data.Source, r, true, bSelected, true, false, false);
        pm.PaintEditFrame(dc, cf);
    } else if (bEnabled) {
        // The enabled edit field has two nested one-pixel frames. The outer one keeps the face
        // colour; the inner one turns into a sunken edge when the item is selected and otherwise
        // repeats the face colour, so selection does not move the text.
        COLORREF clrFace = color(COLOR_3DFACE);
        dc.Draw3dRect(&area, clrFace, clrFace);
        RECT r = area;
        ::InflateRect(&r, -1, -1);
        if (bSelected)
            dc.Draw3dRect(&r, color(COLOR_3DSHADOW), color(COLOR_3DHILIGHT));
        else
            dc.Draw3dRect(&r, clrFace, clrFace);
    } else {
        RECT r = area;
        ::InflateRect(&r, -2, -2);
        dc.Draw3dRect(&r, color(COLOR_WINDOW), color(COLOR_WINDOW));
    }
    // Drawn last, since the fill and the combo painter would cover it. The colour comes from the
    // theme even when bNative takes the other colours from the system.
    PaintInPlaceText(pm, dc, data, area, 2,
                     pm.GetColor(bEnabled ? COLOR_WINDOWTEXT : COLOR_3DSHADOW, data.Source, data.LParam), bRTL);
}

} // namespace

// The base look never takes the native variant. The XP look replaces this painter, and the native
// look chooses the variant by its theme state.
void CExtPaintManager::PaintMenuItemInPlaceArea(CDC& dc, MenuItemPaintData_t& data)
{
    PaintInPlaceAreaClassic(*this, dc, data, false);
}

// rc receives four border widths, not a rectangle in the menu. The bottom value of 30 is the
// 2-pixel border plus 28 pixels for the band with the footer buttons.
RECT CExtPaintManager::GetPopupMenuBorders(RECT& rc, CObject* pHelper, LPARAM)
{
    ::SetRect(&rc, 2, 2, 2, HasBottomBand(pHelper) ? 30 : 2);
    return rc;
}

// The same 28-pixel band as in the base look, on a border of 1 pixel: 1 + 28 = 29.
RECT CExtPaintManagerXP::GetPopupMenuBorders(RECT& rc, CObject* pHelper, LPARAM)
{
    ::SetRect(&rc, 1, 1, 1, HasBottomBand(pHelper) ? 29 : 1);
    return rc;
}

void CExtPaintManagerXP::PaintPopupMenuBorder(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (::IsRectEmpty(&rc))
        return;
    COLORREF clr = GetColor(2008, pHelper, lParam);
    dc.Draw3dRect(&rc, clr, clr);
}

// Fills the button's area, then draws its frame with the menu's inside clipped out, so the frame
// meets the menu's border row without crossing its items. Leaves the DC with no clip region
// selected.
void CExtPaintManagerXP::PaintJoinedMenuBorder(CDC& dc, const RECT& rcArea, const RECT& rcMenu, int nSide,
                                               CObject* pHelper, LPARAM lParam)
{
    if (::IsRectEmpty(&rcArea))
        return;
    dc.FillSolidRect(&rcArea, GetColor(2000, pHelper, lParam));
    RECT o, q;
    FormJoinedFrame(rcArea, rcMenu, nSide, o, q);
    // Comes after the fill, which is confined to rcArea, and before the frame, which is the step
    // that reaches into the menu by one pixel.
    dc.ExcludeClipRect(&q);
    COLORREF clr = GetColor(2008, pHelper, lParam);
    dc.Draw3dRect(&o, clr, clr);
    dc.SelectClipRgn(NULL);
}

// Whether a menu is joined to the button that opened it (a chevron's too).
bool CExtPaintManagerXP::IsMenuCombinedWithExcludeArea(CObject*)
{
    return true;
}

bool CExtPaintManagerXP::IsExpandMenuCombinable()
{
    return true;
}

bool CExtPaintManagerOffice2003::IsExpandMenuCombinable()
{
    return IsHighContrast();
}

// The XP size raised to at least 18 outside high contrast: 13 becomes 18, while 20 stays 20.
int CExtPaintManagerOffice2003::GetMenuCheckSize()
{
    int n = CExtPaintManagerXP::GetMenuCheckSize();
    return IsHighContrast() ? n : std::max(n, 18);
}

bool CExtPaintManagerStudio2008::IsMenuCombinedWithExcludeArea(CObject*)
{
    return false;
}

RECT CExtPaintManagerNativeXP::GetPopupMenuBorders(RECT& rc, CObject* pHelper, LPARAM lParam)
{
    // The widths must follow the frame PaintPopupMenuBorder draws: without a theme both methods
    // use the base version, with one the frame is a single pixel.
    if (!IsThemed())
        return CExtPaintManager::GetPopupMenuBorders(rc, pHelper, lParam);
    ::SetRect(&rc, 1, 1, 1, HasBottomBand(pHelper) ? 29 : 1);
    return rc;
}

// The popup background and border parts of the "MENU" class; a plain
// frame in the shadow colour when the class or a part fails.
void CExtPaintManagerNativeXP::PaintPopupMenuBorder(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintPopupMenuBorder(dc, rc, pHelper, lParam);
        return;
    }
    if (::IsRectEmpty(&rc))
        return;
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    // The helper may be an object that is not a window, or NULL; the cast then gives NULL and the
    // theme is opened without a window.
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pHelper);
    bool bPainted = ux.OpenThemeData(pWnd != NULL ? pWnd->GetSafeHwnd() : NULL, L"MENU") != NULL;
    // Each step runs only if the one before succeeded, so a single flag tells below whether the
    // plain frame has to be drawn instead.
    bPainted = bPainted && ux.DrawThemeBackground(dc.GetSafeHdc(), MP_POPUPBACKGROUND, 0, rc, &rc) == S_OK;
    bPainted = bPainted && ux.DrawThemeBackground(dc.GetSafeHdc(), MP_POPUPBORDERS, 0, rc, &rc) == S_OK;
    ux.CloseTheme(false);
    if (!bPainted) {
        COLORREF clr = ::GetSysColor(COLOR_BTNSHADOW);
        dc.Draw3dRect(&rc, clr, clr);
    }
}

// Zero in high contrast, which gives square corners. PaintJoinedMenuBorder sizes the pieces of the
// chevron's tail by it.
void CExtPaintManagerOffice2003::GetCornerRoundingSize(SIZE& size) const
{
    size.cx = size.cy = IsHighContrast() ? 0 : 4;
}

// Chooses between three looks: the XP one when the display or the bar does not suit, small corner
// pieces when the menu hangs on a bar's chevron, and otherwise a filled and framed area. The order
// of the tests matters, since the later ones rely on a menu being present.
void CExtPaintManagerOffice2003::PaintJoinedMenuBorder(CDC& dc, const RECT& rcArea, const RECT& rcMenu, int nSide,
                                                       CObject* pHelper, LPARAM lParam)
{
    IExtPaintPopupMenu* pMenu = ExtPaintGetPopupMenu(pHelper);
    if (IsHighContrast() || pMenu == NULL || GetDisplayBitsPerPixel() <= 8) {
        CExtPaintManagerXP::PaintJoinedMenuBorder(dc, rcArea, rcMenu, nSide, pHelper, lParam);
        return;
    }
    // Only a tool bar affects the look. Another kind of bar is dropped to NULL and then treated
    // like a menu opened without a bar.
    IExtPaintBar* pBar = ExtPaintGetBar(pMenu->PaintMenu_GetCombinedAreaOwner());
    if (pBar != NULL && !pBar->PaintBar_IsToolBar())
        pBar = NULL;
    // A tool bar without the themed bar background keeps the XP look.
    if (pBar != NULL && !pBar->PaintBar_HasThemedBarBackground()) {
        CExtPaintManagerXP::PaintJoinedMenuBorder(dc, rcArea, rcMenu, nSide, pHelper, lParam);
        return;
    }
    if (::IsRectEmpty(&rcArea))
        return;
    const bool bMenuBar = pBar != NULL && pBar->PaintBar_GetKind() == IExtPaintBar::PB_MENU_BAR;
    const int nTracked = pBar != NULL ? pBar->PaintBar_GetTrackedButton() : IExtPaintBar::PB_TRACKED_NONE;
    if (!bMenuBar && nTracked == IExtPaintBar::PB_TRACKED_EXPAND) {
        // The chevron's rounded tail continued beside the menu.
        if (IsUsingOsThemeColors())
            return;
        SIZE c = {0, 0};
        GetCornerRoundingSize(c);
        const COLORREF clr = GetColor(3008, pHelper, lParam);
        const RECT& a = rcArea;
        switch (nSide) {
            // With an area of (100, 50, 120, 70) and a rounding of 4 this fills x 114 to 119 and y
            // 65 to 68, leaving the last row free.
            case 1: dc.FillSolidRect(a.right - c.cx - 2, a.bottom - c.cy - 1, c.cx + 2, c.cy, clr); break;
            case 2:
                dc.FillSolidRect(a.right - c.cx - 2, a.top + 1, c.cx + 2, c.cy, clr);
                dc.FillSolidRect(a.right - c.cx, a.bottom - c.cy - 1, c.cx, c.cy, clr);
                break;
            case 3: dc.FillSolidRect(a.right - c.cx, a.bottom - c.cy - 1, c.cx, c.cy, clr); break;
            default: dc.FillSolidRect(a.right - c.cx - 2, a.bottom - c.cy, c.cx + 1, c.cy, clr); break;
        }
        return;
    }
    RECT o, q;
    FormJoinedFrame(rcArea, rcMenu, nSide, o, q);
    // The plain look is lost when the menu has its own painter for the area, when a button of a
    // menu bar is tracked, or when the tracked button is the icon. With no bar nothing is tracked,
    // so the menu's painter alone decides.
    const bool bPlain =
        !(nTracked != IExtPaintBar::PB_TRACKED_NONE && (bMenuBar || nTracked == IExtPaintBar::PB_TRACKED_ICON))
        && pMenu->PaintMenu_IsDefaultCombinedAreaPainter();
    // Both rectangles move together so that frame and cut-out stay aligned. With an area ending at
    // x = 50, FormJoinedFrame gives o.right = 51 and this makes it 49.
    if (bPlain && nSide == 4) {
        o.right -= 2;
        q.right -= 2;
    } else if (bPlain && nSide == 3) {
        o.left += 1;
        q.left += 1;
    }
    dc.ExcludeClipRect(&q);
    dc.FillSolidRect(&o, GetColor(bPlain ? 2000 : 2001, pHelper, lParam));
    // The plain look frames the area over the menu's inside too.
    if (bPlain)
        dc.SelectClipRgn(NULL);
    const COLORREF clrFrame = GetColor(2008, pHelper, lParam);
    dc.Draw3dRect(&o, clrFrame, clrFrame);
    dc.SelectClipRgn(NULL);
}

// Height and width come back as two separate sizes, height first. A menu that is not resizable
// gets 0 for both; one resizable in height alone keeps the strip of 10 pixels but has no corner,
// so its width is 0.
void CExtPaintManager::GetMenuResizeGripSize(int& nHeight, int& nWidth, CObject* pHelper, LPARAM)
{
    DWORD dw = MenuTrackFlags(pHelper, false);
    if ((dw & TRACK_RESIZABLE) == 0) {
        nHeight = nWidth = 0;
        return;
    }
    nHeight = 10;
    nWidth = (dw & TRACK_RESIZABLE_V) != 0 ? 0 : 10;
}

void CExtPaintManager::PaintMenuResizeGripArea(MenuResizeGripPaintData_t data)
{
    DWORD dw = MenuTrackFlags(data.Source, false);
    if (data.DC == NULL || ::IsRectEmpty(&data.Rect) || !data.DC->RectVisible(&data.Rect)
        || (dw & TRACK_RESIZABLE) == 0)
        return;
    // A menu resizable in height alone uses the whole strip as its handle and takes the look of
    // the tear-off button; otherwise just the corner is marked.
    if ((dw & TRACK_RESIZABLE_V) != 0) {
        PaintMenuTearOffButton(*data.DC, data.Rect, false, false, data.Source, data.LParam);
        return;
    }
    PaintMenuResizeCorner(*data.DC, data.Rect, data.Source, data.LParam);
}

void CExtPaintManager::PaintMenuResizeCorner(CDC& dc, const RECT& rcGrip, CObject* pHelper, LPARAM lParam)
{
    int nHeight = 0, nWidth = 0;
    GetMenuResizeGripSize(nHeight, nWidth, pHelper, lParam);
    // The corner is the right end of the strip: a strip from 0 to 200 with a width of 10 gives 190
    // to 200. A width of 0 makes it empty, and the method returns.
    RECT rcCorner = {rcGrip.right - nWidth, rcGrip.top, rcGrip.right, rcGrip.bottom};
    if (::IsRectEmpty(&rcCorner) || !dc.RectVisible(&rcCorner))
        return;
    // The gripper's lines reach 13 pixels up and left, past so small a corner
    // over the menu's items: kept inside it.
    int nSaved = dc.SaveDC();
    // Intersecting keeps the caller's clip in force, and restoring the saved DC state afterwards
    // brings it back unchanged.
    dc.IntersectClipRect(&rcCorner);
    PaintResizingGripper(dc, rcCorner, pHelper, lParam);
    dc.RestoreDC(nSaved);
}

void CExtPaintManager::PaintDockingCaptionText(CDC& dc, const RECT& rcCaption, LPCTSTR lpszText, CObject* pHelper,
                                               LPARAM lParam)
{
    RECT rc = rcCaption;
    if (::IsRectEmpty(&rc) || !dc.RectVisible(&rc))
        return;
    // The bottom is not inset. A caption of (0, 0, 100, 20) is filled over (2, 2, 98, 20), and its
    // text then runs from x = 10 to 90.
    rc.left += 2;
    rc.top += 2;
    rc.right -= 2;
    dc.FillSolidRect(&rc, GetColor(COLOR_3DSHADOW, pHelper, lParam));
    ::InflateRect(&rc, -8, 0);
    PaintMenuCaptionBandText(dc, rc, lpszText, GetColor(COLOR_3DHILIGHT, pHelper, lParam), pHelper, lParam);
}

// The text of a menu's caption band, in the source's normal font.
void CExtPaintManager::PaintMenuCaptionBandText(CDC& dc, const RECT& rcText, LPCTSTR lpszText, COLORREF clrText,
                                                CObject* pHelper, LPARAM lParam)
{
    if (lpszText == NULL || lpszText[0] == _T('\0'))
        return;
    CScopedSelect selFont(dc.GetSafeHdc(), GetNormalFont(pHelper, lParam));
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF clrOld = dc.SetTextColor(clrText);
    // DrawText takes a writable rectangle, so the caller's constant one is copied.
    RECT rc = rcText;
    ::DrawText(dc.GetSafeHdc(), lpszText, -1, &rc,
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP
                   | (ExtPaintIsRightToLeftMenu(pHelper) ? DT_RIGHT : DT_LEFT));
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
}

// The classic in-place field; the native look with visual styles takes the
// system colours, a slightly smaller area and its own edit frame.

void CExtPaintManagerXP::PaintMenuItemInPlaceArea(CDC& dc, MenuItemPaintData_t& data)
{
    if (!HasInPlaceArea(data))
        return;
    bool bRTL = ExtPaintIsRightToLeftMenu(data.Source);
    bool bEnabled = data.Has(MenuItemPaintData_t::ENABLED), bSelected = data.Has(MenuItemPaintData_t::SELECTED);
    int w = GetDropDownButtonWidth(data.Source, data.LParam);
    RECT area = data.InPlaceRect;
    ::InflateRect(&area, 1, 2);
    // Taken straight from the system, while the frame and text colours below come from the theme.
    COLORREF clrFill = ::GetSysColor(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE);
    if (data.Has(MenuItemPaintData_t::POPUP)) {
        area.right += w;
        dc.FillSolidRect(&area, clrFill);
        ComboButtonPaintData_t cb(data.Source, area, bSelected, (data.SplitFlags & 1) != 0, bEnabled, false);
        PaintComboBox(dc, cb);
        // Drawn over the combo's own edge, so it has to follow PaintComboBox. When selected, the
        // edge PaintComboBox has drawn stays.
        if (!bSelected) {
            COLORREF clr = GetColor(bEnabled ? 2011 : 2012, data.Source, data.LParam);
            dc.Draw3dRect(&area, clr, clr);
        }
        // Leaves out the drop-down button, so the text is confined to the edit part.
        area.right -= w;
    } else {
        dc.FillSolidRect(&area, clrFill);
        // Selection is tested first, so a selected item takes the same frame colour whether it is
        // enabled or not.
        COLORREF clr = GetColor(bSelected ? 2004 : bEnabled ? 2011 : 2012, data.Source, data.LParam);
        dc.Draw3dRect(&area, clr, clr);
    }
    PaintInPlaceText(*this, dc, data, area, 3,
                     GetColor(bEnabled ? COLOR_WINDOWTEXT : COLOR_3DSHADOW, data.Source, data.LParam), bRTL);
}

void CExtPaintManagerNativeXP::PaintMenuItemInPlaceArea(CDC& dc, MenuItemPaintData_t& data)
{
    PaintInPlaceAreaClassic(*this, dc, data, IsThemed());
}
