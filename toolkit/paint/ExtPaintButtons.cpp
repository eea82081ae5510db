// Push buttons, check boxes and radio buttons of the base theme, and their
// paint records.
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintButtonContent.h"
#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtGlobals.h"
#include <afxgdiscope.h>

#include <vssym32.h>

// Paints push buttons, check boxes and radio buttons into a DC from records holding their
// rectangle, text, font, colours and state flags. PaintPushButton settles the states, splits off
// the drop-down strip, paints face, frames and arrow, and hands the remaining area to the content
// step, where placing the icon narrows the area left for the text. For check boxes and radio
// buttons the box size comes first, then the text step places the box, and the box itself is
// painted last, themed if possible and with DrawFrameControl otherwise. Painting changes the
// records: disabled ones lose hover and focus, and boxRect is filled in.
CObject* g_pExtObjectPaintedIntoMenu = NULL;

/////////////////////////////////////////////////////////////////////////////
// Records

CExtPaintManager::PushButtonPaintData_t::PushButtonPaintData_t(
    CObject* pSource, bool bHorizontal, const RECT& rc, LPCTSTR lpszText, CExtCmdIcon* pIcon, bool bFlat, bool bHover,
    bool bPushed, bool bIndeterminate, bool bEnabled, bool bDrawBorder, bool bFocused, bool bDefaultButton,
    int nTextAlign, HFONT hFont, bool bDropDown, UINT nSysCmdGlyph, bool bTransparentBackground)
    : source(pSource), sourceParam(0), rect(rc), text(lpszText != NULL ? lpszText : _T("")), icon(pIcon), font(hFont),
      sysCmdGlyph(nSysCmdGlyph), textAlign(nTextAlign),
      iconAlign(8), faceMargins{0, 0, 0, 0}, iconMargins{0, 0, 0, 0}, textMargins{0, 0, 0, 0}, focusMode(0),
      horizontal(bHorizontal), flat(bFlat), hover(bHover), pushed(bPushed), checked(false),
      indeterminate(bIndeterminate), enabled(bEnabled), drawBorder(bDrawBorder), focused(bFocused),
      defaultButton(bDefaultButton), dropDown(bDropDown), transparentBackground(bTransparentBackground),
      splitDropDown(false), noDropDownArrow(false), dropDownPushed(false), multiLine(false),
      textColorDisabled((COLORREF)-1), textColorNormal((COLORREF)-1), textColorHover((COLORREF)-1),
      textColorPressed((COLORREF)-1), iconEffectColor((COLORREF)-1), backgroundColor((COLORREF)-1), drawTextFlags(0),
      flatDisabledText(false), rightToLeft(false), rtlReading(false)
{
    // Bit 1 wins over bit 2 when both are set. An alignment of 9 (1 + 8) gives DT_CENTER |
    // DT_VCENTER. PaintPushButtonText does not use these flags; it works from textAlign itself.
    if ((nTextAlign & 1) != 0)
        drawTextFlags = DT_CENTER;
    else if ((nTextAlign & 2) != 0)
        drawTextFlags = DT_RIGHT;
    if ((nTextAlign & 8) != 0)
        drawTextFlags |= DT_VCENTER;
}

// Must run before the states are read: it changes the record so that later steps need not test
// enabled together with hover or focus. A false answer means the rectangle is empty and nothing is
// to be painted.
bool CExtPaintManager::PushButtonPaintData_t::PrepareStates()
{
    if (::IsRectEmpty(&rect))
        return false;
    // The pushed flag is kept, so a disabled button that is held down still gets its sunken frame
    // and shifted content.
    if (!enabled) {
        focused = false;
        hover = false;
        indeterminate = false;
    }
    return true;
}

// Asks the sources in order of authority: the record's own flag, then the popup menu, then the bar
// that holds the button. A source that is neither a menu nor a bar button, such as an ordinary
// button window, is right to left only through the record's flag.
bool CExtPaintManager::PushButtonPaintData_t::IsRightToLeft() const
{
    if (rightToLeft)
        return true;
    if (source == NULL)
        return false;
    if (ExtPaintGetPopupMenu(source) != NULL)
        return ExtPaintIsRightToLeftMenu(source);
    IExtPaintBarButton* pButton = ExtPaintGetBarButton(source);
    if (pButton == NULL)
        return false;
    CWnd* pBar = pButton->PaintButton_GetBar();
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
        return false;
    // The resource manager's direction is asked only once the button is known to sit on a bar with
    // a live window; it then overrules the window styles below.
    if (g_ResourceManager->IsRightToLeft())
        return true;
    HWND hWnd = NULL;
    IExtPaintBar* pPaintBar = ExtPaintGetBar(pBar);
    if (pPaintBar != NULL)
        hWnd = pPaintBar->PaintBar_GetDockSite();
    // A bar without a dock site takes its direction from its parent window. The WS_EX_LAYOUTRTL
    // style of whichever window was found decides.
    if (hWnd == NULL)
        hWnd = ::GetParent(pBar->GetSafeHwnd());
    return hWnd != NULL && (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// A null text becomes an empty string, so the painters can read text[0] without a null test.
// Colours start at -1, meaning not set, and boxRect stays empty until PaintCheckButton or
// PaintRadioButton fills it in.
CExtPaintManager::CheckRadioPaintData_t::CheckRadioPaintData_t(CObject* pSource, int nBoxState, bool bBoxAtRight,
                                                               bool bMultiLine, const RECT& rc, LPCTSTR lpszText,
                                                               bool bHover, bool bPushed, bool bEnabled, bool bFocused,
                                                               int nTextAlign, HFONT hFont, bool bTransparentBackground)
    : boxState(nBoxState), source(pSource), sourceParam(0), rect(rc), text(lpszText != NULL ? lpszText : _T("")),
      font(hFont), textAlign(nTextAlign), textMargins{1, 1, 1, 1}, boxAtRight(bBoxAtRight), multiLine(bMultiLine),
      hover(bHover), pushed(bPushed), enabled(bEnabled), focused(bFocused),
      transparentBackground(bTransparentBackground), textColorDisabled((COLORREF)-1), textColorNormal((COLORREF)-1),
      textColorHover((COLORREF)-1), textColorPressed((COLORREF)-1), backgroundColor((COLORREF)-1), boxRect{0, 0, 0, 0}
{}

namespace {

bool IsEmptyRect(const RECT& rc)
{
    // Inverted rectangles count as empty too, which matters because taking margins off a small
    // area can push its left edge past its right one.
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

void FrameRaisedOrSunken(CDC& dc, const RECT& rc, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    dc.Draw3dRect(&rc, clrTopLeft, clrBottomRight);
}

// The window behind a check box or radio button record.
HWND CheckRadioWindow(CObject* pSource, bool bBarButtons)
{
    if (pSource == NULL)
        return NULL;
    // A bar button is drawn inside its bar, so the bar's window stands in for it. The check box
    // functions ask for this; the radio button functions pass false and accept only a source that
    // is itself a window.
    if (bBarButtons) {
        IExtPaintBarButton* pButton = ExtPaintGetBarButton(pSource);
        if (pButton != NULL) {
            CWnd* pBar = pButton->PaintButton_GetBar();
            return pBar != NULL ? pBar->GetSafeHwnd() : NULL;
        }
    }
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pSource);
    return pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
}

// Themed state of the box per state code (0: not drawable in that state).
int CheckThemeState(int nCode)
{
    // State codes run in groups of three, unchecked, checked and mixed, for normal, pressed, hot
    // and disabled in that order. Code 4 is therefore pressed and checked and gives 7, the
    // platform's CBS_CHECKEDPRESSED. The other three tables share this order, so a change to the
    // codes has to be made in all of them.
    static const int s_arr[12] = {1, 5, 9, 3, 7, 11, 2, 6, 10, 4, 8, 12};
    return (nCode >= 0 && nCode < 12) ? s_arr[nCode] : 0;
}

int RadioThemeState(int nCode)
{
    // A radio button has no mixed state, so every third entry is 0.
    static const int s_arr[12] = {1, 5, 0, 3, 7, 0, 2, 6, 0, 4, 8, 0};
    return (nCode >= 0 && nCode < 12) ? s_arr[nCode] : 0;
}

UINT CheckFrameFlags(int nCode)
{
    // The DFCS_ flags for the same codes, used when no theme draws the box. The hot group repeats
    // the normal one, so hovering does not show in this drawing. Code 5, pressed and mixed, gives
    // 0x608: checked, pushed and three-state. A code out of range gives 0, a plain unchecked box.
    static const UINT s_arr[12] = {0, 0x400, 0x408, 0x200, 0x600, 0x608, 0, 0x400, 0x408, 0x100, 0x500, 0x508};
    return (nCode >= 0 && nCode < 12) ? s_arr[nCode] : 0;
}

UINT RadioFrameFlags(int nCode)
{
    static const UINT s_arr[12] = {0, 0x400, 0, 0x200, 0x600, 0, 0, 0x400, 0, 0x100, 0x500, 0};
    return (nCode >= 0 && nCode < 12) ? s_arr[nCode] : 0;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Push buttons

// Where an icon of the size goes in the area by the alignment code, and what
// is left of the area for the text.
void CExtPaintManager::LayoutIcon(bool bHorz, SIZE sz, const RECT& area, bool bPushed, int nAlign, const RECT* pMargins,
                                  RECT& ic, RECT& rest)
{
    const int cx = sz.cx, cy = sz.cy;
    RECT m = {0, 0, 0, 0};
    if (pMargins != NULL)
        m = *pMargins;
    rest = area;
    // The low two bits place the icon along the text (0 start, 1 centre, 2 end), the next three
    // across it (4 top, 8 centre, 16 bottom). The record's default of 8 gives nH 0 and nV 8: at
    // the start, centred in height.
    int nH = nAlign & 3;
    int nV = nAlign & 0x1C;
    if (bHorz) {
        ic = RECT{area.left, area.top, area.left + cx, area.top + cy};
        // An icon that does not fit with its margins is centred instead, so that it overhangs both
        // sides equally. A 24 pixel icon in a 20 pixel area without margins moves by (20 - 24) / 2
        // = -2.
        if (area.right - area.left < m.left + m.right + cx)
            nH = 1;
        if (area.bottom - area.top < m.top + m.bottom + cy)
            nV = 8;
        // With an area from 0 to 100, a 16 pixel icon and margins of 2, the icon moves by 82 to
        // 82..98 and the text area ends at 80. At the start side the same icon lies at 2..18 and
        // the text begins at 20.
        if (nH == 2) {
            ::OffsetRect(&ic, area.right - ic.right - m.right, 0);
            rest.right = ic.left - m.left;
        } else if (nH == 1)
            ::OffsetRect(&ic, (area.right - ic.right) / 2 + m.left - m.right, 0);
        else {
            ::OffsetRect(&ic, m.left, 0);
            rest.left = ic.right + m.right;
        }
        if (nV == 4) {
            ::OffsetRect(&ic, 0, m.top);
            // Only an icon centred along the text gives up room above or below; at the start or
            // end the text stands beside it and keeps the full height.
            if (nH == 1)
                rest.top = ic.bottom + m.bottom;
        } else if (nV == 16) {
            ::OffsetRect(&ic, 0, area.bottom - ic.bottom - m.bottom);
            if (nH == 1)
                rest.bottom = ic.top - m.top;
        } else {
            // Codes other than 4 and 16 are treated as centred. Writing 8 back is needed because
            // the test for a fully centred icon below compares nV with 8.
            nV = 8;
            ::OffsetRect(&ic, 0, (area.bottom - ic.bottom) / 2 + m.top - m.bottom);
        }
    } else {
        // For a vertical button the layout is turned a quarter clockwise: the icon starts at the
        // top right, nH runs from top to bottom and nV from right to left. Code 4 thus means the
        // right side and code 16 the left.
        ic = RECT{area.right - cx, area.top, area.right, area.top + cy};
        if (area.bottom - area.top < m.top + m.bottom + cy)
            nH = 1;
        if (area.right - area.left < m.left + m.right + cx)
            nV = 8;
        if (nH == 2) {
            ::OffsetRect(&ic, 0, area.bottom - ic.bottom - m.bottom);
            rest.bottom = ic.top - m.top;
        } else if (nH == 1)
            ::OffsetRect(&ic, 0, (area.bottom - ic.bottom) / 2 + m.top - m.bottom);
        else {
            ::OffsetRect(&ic, 0, m.top);
            rest.top = ic.bottom;
        }
        if (nV == 4) {
            ::OffsetRect(&ic, m.right, 0);
            if (nH == 1)
                rest.right = ic.left;
        } else if (nV == 16) {
            ::OffsetRect(&ic, area.left - ic.left - m.left, 0);
            if (nH == 1)
                rest.left = ic.right;
        } else {
            nV = 8;
            ::OffsetRect(&ic, (area.left - ic.left) / 2 + m.right - m.left, 0);
        }
    }
    // An icon centred both ways leaves no place for text. The empty rectangle makes
    // PaintPushButtonIconAndText skip the text.
    if (nH == 1 && nV == 8)
        ::SetRectEmpty(&rest);
    if (rest.top >= rest.bottom || rest.left >= rest.right)
        ::SetRectEmpty(&rest);
    // Only the icon moves here. The text area stays where it is because PaintPushButtonText adds
    // the pushed offset to horizontal text itself; moving it here as well would shift that text
    // twice.
    if (bPushed) {
        SIZE off = GetPushedOffset();
        ::OffsetRect(&ic, off.cx, off.cy);
    }
}

// Draws the icon where LayoutIcon puts it and reports the icon's place and the remaining text area
// through the optional pointers. Without an icon the whole area goes back as text area and the
// icon rectangle is empty. The unnamed flag has no effect here.
void CExtPaintManager::PaintIcon(CDC& dc, bool bHorz, CExtCmdIcon* pIcon, const RECT& rcIcon, bool bPushed,
                                 bool bEnabled, bool bHover, INT nIconAlignment, bool, RECT* prcIcon, RECT* prcText,
                                 RECT* prcIconMargins, COLORREF clrCustomAccent)
{
    const RECT& area = rcIcon;
    if (pIcon == NULL || pIcon->IsEmpty()) {
        if (prcIcon != NULL)
            ::SetRectEmpty(prcIcon);
        if (prcText != NULL)
            *prcText = area;
        return;
    }
    RECT ic, rest;
    LayoutIcon(bHorz, pIcon->GetSize(), area, bPushed, nIconAlignment, prcIconMargins, ic, rest);
    // Pushed is tested before hover, so a pressed icon under the mouse uses state 3 and not 2. A
    // disabled icon is embossed when an accent colour is given and otherwise painted in state 1.
    if (bEnabled)
        pIcon->Paint(this, dc.GetSafeHdc(), ic.left, ic.top, -1, -1, bPushed ? 3 : (bHover ? 2 : 0), 255);
    else if (clrCustomAccent != (COLORREF)-1)
        pIcon->PaintEmbossed(this, dc.GetSafeHdc(), clrCustomAccent, ic.left, ic.top, -1, -1, 255);
    else
        pIcon->Paint(this, dc.GetSafeHdc(), ic.left, ic.top, -1, -1, 1, 255);
    if (prcIcon != NULL)
        *prcIcon = ic;
    if (prcText != NULL)
        *prcText = rest;
}

// Paints from back to front: drop-down strip, face, frames, arrow, then icon and text. The early
// return for an empty rectangle comes before the DC is touched; after it, the text colour,
// background colour and background mode are saved here and put back at the end.
void CExtPaintManager::PaintPushButton(CDC& dc, PushButtonPaintData_t& data)
{
    if (!data.PrepareStates())
        return;
    const bool bRTL = data.IsRightToLeft();
    // While either half of a split button is down, neither half shows hover. The fills below that
    // need both pressed and hover therefore never apply to a split button.
    if (data.splitDropDown && (data.pushed || data.dropDownPushed))
        data.hover = false;
    COLORREF clrOldText = dc.GetTextColor(), clrOldBk = dc.GetBkColor();
    int nOldBkMode = dc.SetBkMode(TRANSPARENT);

    // Face colour and brush.
    COLORREF clrFace;
    HBRUSH hFaceBrush = NULL;
    // A background colour in the record beats every state colour and leaves hFaceBrush null, so
    // such a button keeps its colour when hovered, pressed or indeterminate.
    if (data.backgroundColor != (COLORREF)-1)
        clrFace = data.backgroundColor;
    else if (data.hover || data.pushed)
        clrFace = GetColor(1001, data.source, data.sourceParam);
    else if (data.indeterminate) {
        // The colour is still needed beside the brush: the drop-down strip is filled with it and
        // the content step sets it as the DC's background colour.
        clrFace = GetColor(1001, data.source, data.sourceParam);
        hFaceBrush = GetHelperBrush(9);
    } else
        clrFace = GetColor(1000, data.source, data.sourceParam);
    // In a plain drop-down button the arrow goes down with the whole button. In a split button it
    // follows dropDownPushed alone, so pressing the main half leaves it up.
    const bool bArrowPressed = (data.pushed && !data.splitDropDown) || data.dropDownPushed;
    // A set background colour is painted even when the record asks for transparency.
    const bool bNoFill = data.transparentBackground && data.backgroundColor == (COLORREF)-1;
    const COLORREF clrLight = GetColor(1006, data.source, data.sourceParam);
    const COLORREF clrShadow = GetColor(1009, data.source, data.sourceParam);
    const COLORREF clrDkShadow = GetColor(1007, data.source, data.sourceParam);
    const COLORREF clrSunkenTL = GetColor(1010, data.source, data.sourceParam);

    // Face and drop-down geometry.
    RECT rcFace = data.rect, rcContent, rcDrop;
    CalcPushButtonParts(data, bRTL, rcContent, rcDrop);
    if (data.dropDown) {
        // Only a split button keeps the face off the strip. Otherwise rcFace stays the whole
        // rectangle, and the face fill and frame that follow run across the strip as well.
        if (data.splitDropDown)
            rcFace = rcContent;
        if (!bNoFill) {
            if (data.enabled && bArrowPressed && data.hover && data.backgroundColor == (COLORREF)-1)
                ::FillRect(dc.GetSafeHdc(), &rcDrop, GetHelperBrush(0));
            else
                dc.FillSolidRect(&rcDrop, clrFace);
        }
        // The strip gets its own frame only in a split button. A flat one shows a frame when its
        // border flag is set and it is pressed or hovered.
        if (data.splitDropDown) {
            if (bArrowPressed && (!data.flat || data.drawBorder))
                FrameRaisedOrSunken(dc, rcDrop, clrSunkenTL, clrDkShadow);
            else if (!bArrowPressed && (!data.flat || (data.hover && data.drawBorder)))
                FrameRaisedOrSunken(dc, rcDrop, clrLight, clrShadow);
        }
    }

    // Face.
    if (!bNoFill) {
        if (data.enabled && data.pushed && data.hover && data.backgroundColor == (COLORREF)-1)
            ::FillRect(dc.GetSafeHdc(), &rcFace, GetHelperBrush(0));
        else if (hFaceBrush != NULL)
            ::FillRect(dc.GetSafeHdc(), &rcFace, hFaceBrush);
        else
            dc.FillSolidRect(&rcFace, clrFace);
    }
    if (data.pushed || data.indeterminate) {
        // This stands outside the bNoFill test, so an indeterminate button shows its brush even on
        // a transparent background. A pushed button never reaches this fill, because pushed is
        // chosen before indeterminate where the brush is set.
        if (hFaceBrush != NULL)
            ::FillRect(dc.GetSafeHdc(), &rcFace, hFaceBrush);
        if (!data.flat || data.drawBorder)
            FrameRaisedOrSunken(dc, rcFace, clrSunkenTL, clrDkShadow);
    } else {
        if (!data.flat || (data.hover && data.drawBorder))
            FrameRaisedOrSunken(dc, rcFace, clrLight, clrShadow);
        // The hovered frame is two pixels deep: an outer one at the edge and the raised one moved
        // in by a pixel. It uses data.rect and not rcFace, so on a split button it goes round both
        // halves.
        if (!data.flat && data.hover) {
            RECT rc = data.rect;
            dc.Draw3dRect(&rc, clrShadow, GetColor(1012, data.source, data.sourceParam));
            ::InflateRect(&rc, -1, -1);
            FrameRaisedOrSunken(dc, rc, clrLight, clrShadow);
        }
    }

    // The drop-down arrow.
    if (data.dropDown && !data.noDropDownArrow) {
        RECT rcArrow = rcDrop;
        if (bArrowPressed) {
            SIZE off = GetPushedOffset();
            ::OffsetRect(&rcArrow, off.cx, off.cy);
        }
        COLORREF colors[2] = {(COLORREF)-1, GetColor(data.enabled ? 1015 : 1009, data.source, data.sourceParam)};
        // Makes an odd width even before the glyph is centred, for example 11 becomes 12.
        if (bRTL && ((rcArrow.right - rcArrow.left) & 1) != 0)
            rcArrow.right++;
        // The glyph must be the one CalcPushButtonParts measures, since the strip's size is
        // derived from it.
        PaintGlyphCentered(dc, rcArrow, ExtGetMenuGlyph(data.horizontal ? 0 : 6), colors);
    }

    PaintPushButtonContent(dc, data, rcContent, clrFace);
    dc.SetBkMode(nOldBkMode);
    dc.SetBkColor(clrOldBk);
    dc.SetTextColor(clrOldText);
}

// Divides the button into the area for icon and text and the strip for the arrow. Without a
// drop-down the strip is empty and the content is the whole button.
void CExtPaintManager::CalcPushButtonParts(const PushButtonPaintData_t& data, bool bRTL, RECT& rcContent, RECT& rcDrop)
{
    rcContent = data.rect;
    ::SetRectEmpty(&rcDrop);
    if (!data.dropDown)
        return;
    const GlyphPattern_t& arrow = ExtGetMenuGlyph(data.horizontal ? 0 : 6);
    if (data.horizontal) {
        // The strip is the glyph's width plus 6. With a glyph 5 wide and a button from 0 to 100, w
        // is 11, the content ends at 89 and the strip runs from 88 to 100. The shared pixel column
        // lets the two frames of a split button meet in one line. Right to left, the content
        // starts at 11 and the strip is 0..12.
        int w = arrow.GetWidth() + 6;
        if (bRTL) {
            rcContent.left = data.rect.left + w;
            rcDrop = RECT{data.rect.left, data.rect.top, rcContent.left + 1, data.rect.bottom};
        } else {
            rcContent.right = data.rect.right - w;
            rcDrop = RECT{rcContent.right - 1, data.rect.top, data.rect.right, data.rect.bottom};
        }
    } else {
        // In a vertical button the strip lies at the bottom whatever the reading direction, with
        // the same one pixel overlap.
        int w = arrow.GetHeight() + 6;
        rcContent.bottom = data.rect.bottom - w;
        rcDrop = RECT{data.rect.left, rcContent.bottom - 1, data.rect.right, data.rect.bottom};
    }
}

// Passes the rectangles along in a fixed order: the icon step must run before the text step
// because it cuts rcText down and may reset rcFocus. An empty content area skips the icon step,
// and the text is then skipped as well.
bool PaintPushButtonIconAndText(CExtPaintManager& pm, CDC& dc, CExtPaintManager::PushButtonPaintData_t& data,
                                const RECT& rcContent, RECT& rcFocus)
{
    RECT rcContentIn = rcContent;
    rcContentIn.left += data.faceMargins.left;
    rcContentIn.top += data.faceMargins.top;
    rcContentIn.right -= data.faceMargins.right;
    rcContentIn.bottom -= data.faceMargins.bottom;
    RECT rcText = rcContentIn;
    rcFocus = rcContentIn;
    if (!IsEmptyRect(rcContentIn))
        pm.PaintPushButtonIcon(dc, rcContentIn, rcText, rcFocus, data);
    if (!IsEmptyRect(rcText) && data.text[0] != _T('\0'))
        pm.PaintPushButtonText(dc, rcText, data);
    // A button without text gets a focus rectangle only in focus mode 1. A focus area of 4 pixels
    // or less in either direction vanishes in the deflation, and the answer is then false too.
    if (!data.focused || (data.text[0] == _T('\0') && data.focusMode != 1) || IsEmptyRect(rcFocus))
        return false;
    ::InflateRect(&rcFocus, -2, -2);
    return !IsEmptyRect(rcFocus);
}

void CExtPaintManager::PaintPushButtonContent(CDC& dc, PushButtonPaintData_t& data, const RECT& rcContent,
                                              COLORREF clrFace)
{
    // The DC keeps this background colour on return; PaintPushButton restores the old one.
    dc.SetBkColor(clrFace);
    RECT rcFocus;
    if (PaintPushButtonIconAndText(*this, dc, data, rcContent, rcFocus))
        dc.DrawFocusRect(&rcFocus);
}

void CExtPaintManager::PaintPushButtonMdiRight(CDC& dc, PushButtonPaintData_t& data)
{
    PaintPushButton(dc, data);
}

// Besides drawing the icon or system glyph, settles where the text and the focus go. The caller
// passes rcText and rcFocus set to the whole content area, and both are adjusted in place.
void CExtPaintManager::PaintPushButtonIcon(CDC& dc, RECT& rcContent, RECT& rcText, RECT& rcFocus,
                                           PushButtonPaintData_t& data)
{
    if (IsEmptyRect(data.rect) || IsEmptyRect(rcContent))
        return;
    const bool bMenu = ExtPaintGetPopupMenu(data.source) != NULL;
    if (data.icon == NULL || data.icon->IsEmpty()) {
        if (bMenu) {
            if (data.horizontal)
                ::InflateRect(&rcText, -3, 0);
            else
                ::InflateRect(&rcText, 0, -3);
        }
        // The MDI-right buttons draw their glyph in the caller's text colour
        // of the state.
        COLORREF clrGlyph = (COLORREF)-1;
        if (ExtPaintIsKindOf(data.source, "CExtBarMdiRightButton")) {
            // A pressed button without a pressed colour falls through to the hover colour if it is
            // hovered, and otherwise to the normal one. The disabled colour is taken even when it
            // is not set.
            if (!data.enabled)
                clrGlyph = data.textColorDisabled;
            else if (data.pushed && data.textColorPressed != (COLORREF)-1)
                clrGlyph = data.textColorPressed;
            else if (data.hover && data.textColorHover != (COLORREF)-1)
                clrGlyph = data.textColorHover;
            else
                clrGlyph = data.textColorNormal;
        }
        if (data.sysCmdGlyph != 0)
            PaintSysCmdGlyph(dc, data.sysCmdGlyph, rcContent, false, data.pushed, data.enabled, clrGlyph);
    } else {
        // A copy is passed because PaintIcon takes a pointer it could write through; the record's
        // margins stay as they were.
        RECT rcIconMargins = data.iconMargins;
        PaintIcon(dc, data.horizontal, data.icon, rcContent, data.pushed, data.enabled, data.hover, data.iconAlign,
                  data.rightToLeft && data.horizontal, NULL, &rcText, &rcIconMargins, data.iconEffectColor);
    }
    // Taken before the text margins come off, so the focus rectangle is laid out from the area
    // outside them. With an icon centred both ways rcText is empty, and the caller draws no focus.
    if (data.focusMode == 0)
        rcFocus = rcText;
    // Text in a menu starts 3 pixels further in on its reading side. Without an icon this adds to
    // the 3 already taken from both sides: 6 at the start and 3 at the end.
    if (data.horizontal && bMenu) {
        if (data.IsRightToLeft())
            rcText.right -= 3;
        else
            rcText.left += 3;
    }
    if (!IsEmptyRect(rcText)) {
        if (data.horizontal) {
            rcText.left += data.textMargins.left;
            rcText.top += data.textMargins.top;
            rcText.right -= data.textMargins.right;
            rcText.bottom -= data.textMargins.bottom;
        } else {
            rcText.left += data.textMargins.top;
            rcText.top += data.textMargins.right;
            rcText.right -= data.textMargins.bottom;
            rcText.bottom -= data.textMargins.left;
        }
    }
}

// Horizontal text is measured, moved into place and drawn with its mnemonic. Turned text has its
// ampersands removed first, is drawn with a font turned by 270 degrees and gets its mnemonic mark
// as a separate line. The DC's text colour and background mode are put back at the end.
void CExtPaintManager::PaintPushButtonText(CDC& dc, RECT& rcText, PushButtonPaintData_t& data)
{
    if (IsEmptyRect(data.rect) || IsEmptyRect(rcText) || data.text[0] == _T('\0'))
        return;
    const bool bRTL = data.IsRightToLeft();
    int nOldBkMode = dc.SetBkMode(TRANSPARENT);
    COLORREF clr;
    // Returns the first colour unless it is -1, so nested calls form a chain of fallbacks. A
    // pushed and hovered button with only textColorNormal set passes over the pressed and hover
    // colours and takes the normal one; with none set it gets COLOR_BTNTEXT.
    auto pick = [](COLORREF a, COLORREF b) { return a != (COLORREF)-1 ? a : b; };
    if (!data.enabled)
        clr = pick(data.textColorDisabled, GetColor(COLOR_3DFACE, data.source, data.sourceParam));
    else if (data.pushed)
        clr = pick(data.textColorPressed,
                   pick(data.hover ? data.textColorHover : (COLORREF)-1,
                        pick(data.textColorNormal, GetColor(COLOR_BTNTEXT, data.source, data.sourceParam))));
    else if (data.hover)
        clr = pick(data.textColorHover,
                   pick(data.textColorNormal, GetColor(COLOR_BTNTEXT, data.source, data.sourceParam)));
    else
        clr = pick(data.textColorNormal, GetColor(COLOR_BTNTEXT, data.source, data.sourceParam));
    COLORREF clrOld = dc.SetTextColor(clr);

    HFONT hFont = data.font;
    HFONT hTemp = NULL;
    if (hFont == NULL)
        hFont = GetFont(data.horizontal ? (data.defaultButton ? FONT_BOLD : FONT_NORMAL)
                                        : (data.defaultButton ? FONT_BOLD_270 : FONT_NORMAL_270));
    else if (!data.horizontal) {
        LOGFONT lf;
        // Escapement is in tenths of a degree, so 2700 makes the text read from top to bottom. A
        // caller's font that is already turned is used as it is, and if the turned copy cannot be
        // created the caller's font is drawn unturned.
        if (::GetObject(hFont, sizeof(lf), &lf) == sizeof(lf) && lf.lfEscapement == 0) {
            lf.lfEscapement = lf.lfOrientation = 2700;
            hTemp = ::CreateFontIndirect(&lf);
            if (hTemp != NULL)
                hFont = hTemp;
        }
    }
    // Locals are destroyed in reverse order, so the selection object goes before the turned font
    // does. Keep this order: a GDI font must not be deleted while it is selected into a DC.
    CScopedGdiObject<HFONT> tempFont(hTemp);
    CScopedSelect font(dc.GetSafeHdc(), hFont);
    const int nH = data.textAlign & 3, nV = data.textAlign & 0x1C;
    // Turned disabled text is embossed even when the caller asked for flat text.
    const bool bEmbossTurned = !(data.enabled || data.textColorDisabled != (COLORREF)-1);
    const bool bEmboss = bEmbossTurned && !data.flatDisabledText;
    if (data.horizontal) {
        RECT rcMeasure = {0, 0, 0, 0};
        UINT nMeasure = DT_CALCRECT | ((bRTL || data.rtlReading) ? DT_RTLREADING : 0);
        // Wrapped text needs the available width before it is measured, as DT_CALCRECT then
        // extends only the height. Single-line text is measured at its natural width.
        if (data.multiLine) {
            rcMeasure.right = rcText.right - rcText.left;
            nMeasure |= DT_WORDBREAK;
        } else
            nMeasure |= DT_SINGLELINE;
        dc.DrawText(data.text, -1, &rcMeasure, nMeasure);
        // The measured rectangle is set at the top left and then moved. With rcText from 10 to 110
        // and text 40 wide, centring shifts 10..50 by (100 - 40) / 2 = 30 to 40..80. The vertical
        // place has to come from such shifts because DrawText applies DT_VCENTER and DT_BOTTOM
        // only to single-line text.
        RECT rc = rcMeasure;
        ::OffsetRect(&rc, rcText.left - rc.left, rcText.top - rc.top);
        UINT nFormat = 0;
        if (nH == 2) {
            ::OffsetRect(&rc, rcText.right - rc.right, 0);
            nFormat |= DT_RIGHT;
        } else if (nH == 1) {
            ::OffsetRect(&rc, ((rcText.right - rcText.left) - (rc.right - rc.left)) / 2, 0);
            nFormat |= DT_CENTER;
        }
        if (nV == 16) {
            ::OffsetRect(&rc, 0, rcText.bottom - rc.bottom);
            nFormat |= DT_BOTTOM;
        } else if (nV != 4) {
            ::OffsetRect(&rc, 0, ((rcText.bottom - rcText.top) - (rc.bottom - rc.top)) / 2);
            nFormat |= DT_VCENTER;
        }
        // The same offset as LayoutIcon gives the icon, so icon and text move together when the
        // button goes down.
        if (data.pushed) {
            SIZE off = GetPushedOffset();
            ::OffsetRect(&rc, off.cx, off.cy);
        }
        nFormat |= data.multiLine ? DT_WORDBREAK : DT_SINGLELINE;
        HDC hDC = dc.GetSafeHdc();
        if (!bEmboss)
            DrawTextWithMnemonic(hDC, data.text, -1, &rc, nFormat);
        else {
            // The highlight copy is drawn first, one pixel right and down, so that the shadow copy
            // covers it and leaves only a light edge.
            RECT rcShift = rc;
            ::OffsetRect(&rcShift, 1, 1);
            dc.SetTextColor(GetColor(COLOR_3DHILIGHT, data.source, data.sourceParam));
            DrawTextWithMnemonic(hDC, data.text, -1, &rcShift, nFormat);
            dc.SetTextColor(GetColor(COLOR_3DSHADOW, data.source, data.sourceParam));
            DrawTextWithMnemonic(hDC, data.text, -1, &rc, nFormat);
        }
    } else {
        // Turned text: the mnemonic becomes a short line beside its letter.
        // "&&" is a literal ampersand wherever it stands, also before the
        // mnemonic's "&" (taking the first "&" as the mark would lose it).
        CString strSrc(data.text), strText;
        // An index into strText, the text without its marks, and not into the source. "A&&B &Cut"
        // becomes "A&B Cut" with the index 4, the letter C.
        int nMnemonic = -1;
        for (int i = 0; i < strSrc.GetLength(); ++i) {
            TCHAR ch = strSrc[i];
            if (ch == _T('&')) {
                if (i + 1 < strSrc.GetLength() && strSrc[i + 1] == _T('&')) {
                    strText += _T('&');
                    ++i;
                    continue;
                }
                // Only the first single ampersand marks a letter. Later ones, and one at the very
                // end with no letter after it, are dropped without effect.
                if (nMnemonic < 0 && i + 1 < strSrc.GetLength())
                    nMnemonic = strText.GetLength();
                continue;
            }
            strText += ch;
        }
        // Measured in the caller's font when it draws with one: the manager's
        // font would misplace the text and its mnemonic line.
        HFONT hMeasure = data.font != NULL ? data.font : GetFont(data.defaultButton ? FONT_BOLD : FONT_NORMAL);
        RECT rcCalc = CalcTextRect(dc, strText, hMeasure, DT_SINGLELINE);
        int cxText = rcCalc.right - rcCalc.left, cyText = rcCalc.bottom - rcCalc.top;
        // Width and height change places: text measured 60 by 14 takes a rectangle 14 wide and 60
        // high. From here nH moves it down the button and nV moves it from right to left.
        RECT rc = {rcText.left, rcText.top, rcText.left + cyText, rcText.top + cxText};
        if (nH == 2)
            ::OffsetRect(&rc, 0, rcText.bottom - rc.bottom);
        else if (nH == 1)
            ::OffsetRect(&rc, 0, ((rcText.bottom - rcText.top) - cxText) / 2);
        if (nV == 4)
            ::OffsetRect(&rc, rcText.right - rc.right, 0);
        else if (nV != 16)
            ::OffsetRect(&rc, ((rcText.right - rcText.left) - cyText) / 2, 0);
        ::OffsetRect(&rc, 1, 0);
        auto drawPass = [&](COLORREF clrPass, int dx, int dy) {
            dc.SetTextColor(clrPass);
            if (nMnemonic >= 0) {
                // The line runs beside the marked letter, from the width of the text before it to
                // the width including it. If these are 30 and 38, it goes from rc.top + 30 to
                // rc.top + 38 along the left edge, which is the underside of the turned text.
                int y1 = rc.top + GetTextWidth(dc, strText.Left(nMnemonic), hMeasure);
                int y2 = rc.top + GetTextWidth(dc, strText.Left(nMnemonic + 1), hMeasure);
                CScopedGdiObject<HPEN> hPen(::CreatePen(PS_SOLID, 0, clrPass));
                CScopedSelect pen(dc.GetSafeHdc(), hPen);
                ::MoveToEx(dc.GetSafeHdc(), rc.left + dx, y1 + dy, NULL);
                ::LineTo(dc.GetSafeHdc(), rc.left + dx, y2 + dy);
            }
            // Text turned by 270 degrees extends to the left of its starting point, so the
            // rectangle is moved right by its own width. The text then falls outside the rectangle
            // passed in, which is why DT_NOCLIP is needed. DT_NOPREFIX keeps the literal
            // ampersands left in strText.
            RECT r = rc;
            ::OffsetRect(&r, (rc.right - rc.left) + 1 + dx, dy);
            dc.DrawText(strText, &r, DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX);
        };
        if (!bEmbossTurned)
            drawPass(clr, 0, 0);
        else {
            drawPass(GetColor(COLOR_3DHILIGHT, data.source, data.sourceParam), 1, 1);
            drawPass(GetColor(COLOR_3DSHADOW, data.source, data.sourceParam), 0, 0);
        }
    }
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldBkMode);
}

/////////////////////////////////////////////////////////////////////////////
// Check boxes and radio buttons

SIZE CExtPaintManager::GetCheckButtonBoxSize(CDC& dc, CheckRadioPaintData_t& data) const
{
    // The 13 pixel default, scaled for each axis, stays in force whenever the theme cannot give a
    // size: no source, theming off, no theme data, or a part size that fails or is not positive.
    SIZE size = {ScaleByDpi(13, 0), ScaleByDpi(13, 1)};
    if (data.source == NULL || !g_PaintManager.m_UxTheme.IsControlsThemingActive())
        return size;
    HWND hWnd = CheckRadioWindow(data.source, true);
    if (g_PaintManager.m_UxTheme.OpenThemeData(hWnd, L"BUTTON") == NULL)
        return size;
    SIZE szPart = {0, 0};
    if (SUCCEEDED(g_PaintManager.m_UxTheme.GetThemePartSize(dc.GetSafeHdc(), BP_CHECKBOX,
                                                            CheckThemeState(data.boxState), NULL, TS_TRUE, &szPart))
        && szPart.cx > 0 && szPart.cy > 0)
        size = szPart;
    // Reached only after the theme was opened, and run whether or not a size was obtained, so the
    // returns above have nothing to close.
    g_PaintManager.m_UxTheme.CloseTheme(true);
    return size;
}

SIZE CExtPaintManager::GetRadioButtonBoxSize(CDC& dc, CheckRadioPaintData_t& data) const
{
    SIZE size = {ScaleByDpi(13, 0), ScaleByDpi(13, 1)};
    if (data.source == NULL || !g_PaintManager.m_UxTheme.IsControlsThemingActive())
        return size;
    HWND hWnd = CheckRadioWindow(data.source, false);
    if (g_PaintManager.m_UxTheme.OpenThemeData(hWnd, L"BUTTON") == NULL)
        return size;
    SIZE szPart = {0, 0};
    if (SUCCEEDED(g_PaintManager.m_UxTheme.GetThemePartSize(dc.GetSafeHdc(), BP_RADIOBUTTON,
                                                            RadioThemeState(data.boxState), NULL, TS_TRUE, &szPart))
        && szPart.cx > 0 && szPart.cy > 0)
        size = szPart;
    g_PaintManager.m_UxTheme.CloseTheme(true);
    return size;
}

// Places the box first, because the text area begins beside it, and returns its place in rcBox for
// the caller to store and paint. The box itself is not drawn here. An empty record rectangle
// leaves rcBox empty.
void CExtPaintManager::PaintCheckOrRadioButtonText(CDC& dc, CheckRadioPaintData_t& data, int cxBox, int cyBox,
                                                   RECT& rcBox)
{
    ::SetRectEmpty(&rcBox);
    if (IsEmptyRect(data.rect))
        return;
    if (!data.enabled) {
        data.hover = false;
        data.focused = false;
    }
    const RECT& rc = data.rect;
    rcBox = RECT{rc.left, rc.top, rc.left + cxBox, rc.top + cyBox};
    const int nV = data.textAlign & 0x1C, nH = data.textAlign & 3;
    // In a rectangle 20 high a box of 13 moves down by 5 at the bottom, which keeps 2 pixels clear
    // below it, by 3 when centred, and by 1 otherwise.
    if (nV == 16)
        ::OffsetRect(&rcBox, 0, (rc.bottom - 2) - rcBox.bottom);
    else if (nV == 8)
        ::OffsetRect(&rcBox, 0, ((rc.bottom - rc.top) - cyBox) / 2);
    else
        ::OffsetRect(&rcBox, 0, 1);
    RECT rcArea = rc;
    // With a rectangle from 0 to 100 and a box of 13, a box at the left takes 0..13 and leaves
    // 17..100 for the text; at the right it takes 87..100 and leaves 1..85. The default text
    // margins then take one more pixel off each side.
    if (data.boxAtRight) {
        ::OffsetRect(&rcBox, rc.right - rcBox.right, 0);
        rcArea.left = rc.left + 1;
        rcArea.right = rcBox.left - 2;
    } else {
        rcArea.left = rcBox.right + 4;
        rcArea.right = rc.right;
    }
    rcArea.left += data.textMargins.left;
    rcArea.top += data.textMargins.top;
    rcArea.right -= data.textMargins.right;
    rcArea.bottom -= data.textMargins.bottom;

    int nOldBkMode = dc.SetBkMode(TRANSPARENT);
    if (data.text[0] != _T('\0') && rcArea.bottom > rcArea.top && rcArea.left < rcArea.right) {
        // GetControlTextColor has the first say. Only its answer of -1 brings in the record's
        // colours, and the theme's own colour comes last.
        COLORREF clr = GetControlTextColor(&dc, data.enabled, data.focused, data.hover, data.pushed, data.source, 0);
        if (clr == (COLORREF)-1) {
            if (data.enabled) {
                if (data.pushed && data.textColorPressed != (COLORREF)-1)
                    clr = data.textColorPressed;
                else if (data.hover && data.textColorHover != (COLORREF)-1)
                    clr = data.textColorHover;
                else if (data.textColorNormal != (COLORREF)-1)
                    clr = data.textColorNormal;
                else
                    clr = GetColor(COLOR_BTNTEXT, data.source, data.sourceParam);
            } else
                clr = data.textColorDisabled != (COLORREF)-1 ? data.textColorDisabled
                                                             : GetColor(1017, data.source, data.sourceParam);
        }
        COLORREF clrOld = dc.SetTextColor(clr);
        HFONT hFont = data.font != NULL ? data.font : GetNormalFont(data.source, data.sourceParam);
        CScopedSelect font(dc.GetSafeHdc(), hFont);
        RECT rcText = {0, 0, 0, 0};
        // Wrapped text is measured within the width of the text area; its height then decides how
        // far it moves for the vertical alignment.
        if (data.multiLine) {
            rcText.right = rcArea.right - rcArea.left;
            dc.DrawText(data.text, -1, &rcText, DT_CALCRECT | DT_WORDBREAK);
        } else
            dc.DrawText(data.text, -1, &rcText, DT_CALCRECT | DT_SINGLELINE);
        ::OffsetRect(&rcText, rcArea.left - rcText.left, rcArea.top - rcText.top);
        UINT nFormat = 0;
        if (nH == 2) {
            ::OffsetRect(&rcText, rcArea.right - rcText.right, 0);
            nFormat |= DT_RIGHT;
        } else if (nH == 1) {
            ::OffsetRect(&rcText, ((rcArea.right - rcArea.left) - (rcText.right - rcText.left)) / 2, 0);
            nFormat |= DT_CENTER;
        }
        if (nV == 16) {
            ::OffsetRect(&rcText, 0, rcArea.bottom - rcText.bottom);
            nFormat |= DT_BOTTOM;
        } else if (nV != 4) {
            ::OffsetRect(&rcText, 0, ((rcArea.bottom - rcArea.top) - (rcText.bottom - rcText.top)) / 2);
            nFormat |= DT_VCENTER;
        }
        nFormat |= data.multiLine ? DT_WORDBREAK : DT_SINGLELINE;
        DrawTextWithMnemonic(dc.GetSafeHdc(), data.text, -1, &rcText, nFormat);
        dc.SetTextColor(clrOld);
        // Lies inside the text branch, so a focused box without text gets no focus rectangle here.
        if (data.focused) {
            RECT rcFocus = rcText;
            ::InflateRect(&rcFocus, 2, 2);
            // The frame 2 pixels round the text is held to the text area, then given one pixel
            // towards the box. With a box at the left and area and text both starting at 18, the
            // left edge goes from 16 to 18 and ends at 17.
            rcFocus.top = max(rcFocus.top, rcArea.top);
            rcFocus.bottom = min(rcFocus.bottom, rcArea.bottom);
            rcFocus.left = max(rcArea.left, rcFocus.left) - (data.boxAtRight ? 0 : 1);
            rcFocus.right = min(rcArea.right, rcFocus.right) + (data.boxAtRight ? 1 : 0);
            dc.DrawFocusRect(&rcFocus);
        }
    }
    dc.SetBkMode(nOldBkMode);
}

// Relies on boxRect, which PaintCheckButton stores just before the call. A record without a source
// gets no box, although its text is drawn.
void CExtPaintManager::PaintCheckButtonBox(CDC& dc, CheckRadioPaintData_t& data)
{
    if (IsEmptyRect(data.rect) || data.source == NULL)
        return;
    HWND hWnd = CheckRadioWindow(data.source, true);
    if (g_PaintManager.m_UxTheme.IsControlsThemingActive()
        && g_PaintManager.m_UxTheme.OpenThemeData(hWnd, L"BUTTON") != NULL) {
        HRESULT hr = g_PaintManager.m_UxTheme.DrawThemeBackground(
            dc.GetSafeHdc(), BP_CHECKBOX, CheckThemeState(data.boxState), data.boxRect, &data.boxRect);
        // Closed before the result is tested, so that both outcomes leave the theme closed. A
        // failed themed drawing goes on to DrawFrameControl below.
        g_PaintManager.m_UxTheme.CloseTheme();
        if (SUCCEEDED(hr))
            return;
    }
    UINT nFlags = DFCS_BUTTONCHECK | CheckFrameFlags(data.boxState);
    if (hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & BS_FLAT) != 0)
        nFlags |= DFCS_FLAT;
    RECT rc = data.boxRect;
    dc.DrawFrameControl(&rc, DFC_BUTTON, nFlags);
}

// Follows the same course as the check box: themed drawing first, then DrawFrameControl with the
// flags for the same state code. Here too boxRect has to be set beforehand.
void CExtPaintManager::PaintRadioButtonBox(CDC& dc, CheckRadioPaintData_t& data)
{
    if (IsEmptyRect(data.rect) || data.source == NULL)
        return;
    HWND hWnd = CheckRadioWindow(data.source, false);
    if (g_PaintManager.m_UxTheme.IsControlsThemingActive()
        && g_PaintManager.m_UxTheme.OpenThemeData(hWnd, L"BUTTON") != NULL) {
        HRESULT hr = g_PaintManager.m_UxTheme.DrawThemeBackground(
            dc.GetSafeHdc(), BP_RADIOBUTTON, RadioThemeState(data.boxState), data.boxRect, &data.boxRect);
        g_PaintManager.m_UxTheme.CloseTheme();
        if (SUCCEEDED(hr))
            return;
    }
    UINT nFlags = DFCS_BUTTONRADIO | RadioFrameFlags(data.boxState);
    if (hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & BS_FLAT) != 0)
        nFlags |= DFCS_FLAT;
    RECT rc = data.boxRect;
    dc.DrawFrameControl(&rc, DFC_BUTTON, nFlags);
}

// The order is fixed: the text step needs the box size to lay out the text, and the box can be
// painted only once that step has returned its place.
void CExtPaintManager::PaintCheckButton(CDC& dc, CheckRadioPaintData_t& data)
{
    if (IsEmptyRect(data.rect))
        return;
    // Cleared before the text step so that a disabled box shows neither hover colour nor focus.
    // The box itself follows boxState alone, so the caller has to pass a disabled state code as
    // well.
    if (!data.enabled) {
        data.hover = false;
        data.focused = false;
    }
    SIZE size = GetCheckButtonBoxSize(dc, data);
    RECT rcBox;
    PaintCheckOrRadioButtonText(dc, data, size.cx, size.cy, rcBox);
    data.boxRect = rcBox;
    PaintCheckButtonBox(dc, data);
}

void CExtPaintManager::PaintRadioButton(CDC& dc, CheckRadioPaintData_t& data)
{
    if (IsEmptyRect(data.rect))
        return;
    if (!data.enabled) {
        data.hover = false;
        data.focused = false;
    }
    SIZE size = GetRadioButtonBoxSize(dc, data);
    RECT rcBox;
    PaintCheckOrRadioButtonText(dc, data, size.cx, size.cy, rcBox);
    // Must be stored before the next call, which reads the box's place from the record and not
    // from a parameter.
    data.boxRect = rcBox;
    PaintRadioButtonBox(dc, data);
}
