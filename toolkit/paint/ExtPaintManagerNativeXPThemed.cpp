// The native look's visual-style painters of push buttons, edit frames and
// progress bars; each falls back to the classic painter without visual styles.
#include "toolkit/paint/ExtPaintManager.h"

#include "toolkit/paint/ExtPaintBarInfo.h"

#include <vssym32.h>

namespace {

HWND SourceHwnd(CObject* pSource)
{
    // Gives NULL for a missing source, one that is no window and a window not yet created. The
    // painters hand that on to OpenThemeData as it is.
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pSource);
    return pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
}

// Selects how PaintPushButton draws the face: push buttons use the "BUTTON" class, tool and pop-up
// buttons the "TOOLBAR" class, and menu bar buttons a plain highlight fill without a theme part.
enum e_button_kind_t
{
    KIND_PUSH = 0,
    KIND_TOOL = 1,
    KIND_MENU_BAR = 2,
    KIND_POPUP = 3
};

// The order of the tests matters. A source that belongs to a pop-up menu is settled before the bar
// tests, and only a real bar button can become a menu bar or tool button; the rest are push
// buttons.
int ButtonKind(const CExtPaintManager::PushButtonPaintData_t& data)
{
    if (data.source == NULL)
        return KIND_PUSH;
    if (ExtPaintGetPopupMenu(data.source) != NULL)
        return KIND_POPUP;
    if (ExtPaintGetBarButton(data.source) == NULL
        || (data.sourceParam == 7 && ExtPaintIsKindOf(data.source, "CExtBarSliderButton")))
        return KIND_PUSH;
    return ExtPaintIsMenuBarButton(data.source, data.sourceParam) ? KIND_MENU_BAR : KIND_TOOL;
}

// The first match wins: disabled, pressed, hovered, then checked or normal. A checked button is
// not shown as pressed while it is held down: checked, pushed and hovered together give
// TS_HOTCHECKED.
int ToolBarState(const CExtPaintManager::PushButtonPaintData_t& data)
{
    if (!data.enabled)
        return TS_DISABLED;
    if (data.pushed && !data.checked)
        return TS_PRESSED;
    if (data.hover)
        return data.checked ? TS_HOTCHECKED : TS_HOT;
    return data.checked ? TS_CHECKED : TS_NORMAL;
}

} // namespace

// Settles the states and the content and drop-down rectangles first, then draws a face by kind and
// the content on top. The DC's colours and background mode are put back at the end, so a new
// return in between would have to restore them as well.
void CExtPaintManagerNativeXP::PaintPushButton(CDC& dc, PushButtonPaintData_t& data)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintPushButton(dc, data);
        return;
    }
    // Leaves before the DC has been touched, so there is nothing to restore here.
    if (!data.PrepareStates())
        return;
    const bool bRTL = data.IsRightToLeft();
    // Has to come before any state is chosen, as both the face and the content read pushed. The
    // change goes into the caller's data, which is passed by reference.
    if (data.indeterminate)
        data.pushed = true;
    const COLORREF clrOldText = dc.GetTextColor(), clrOldBk = dc.GetBkColor();
    const int nOldBkMode = dc.SetBkMode(TRANSPARENT);
    // The drop-down part without the overlap of the classic painters.
    RECT rcContent, rcDrop;
    CalcPushButtonParts(data, bRTL, rcContent, rcDrop);
    if (data.dropDown) {
        // Makes the drop-down part begin exactly where the content ends: below it on a vertical
        // bar, else to its right, or to its left when mirrored. Content up to 60 thus gives a
        // drop-down part from 60.
        if (!data.horizontal)
            rcDrop.top = rcContent.bottom;
        else if (bRTL)
            rcDrop.right = rcContent.left;
        else
            rcDrop.left = rcContent.right;
    }
    const HWND hWnd = SourceHwnd(data.source);
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    const int nKind = ButtonKind(data);
    if (nKind == KIND_PUSH) {
        if (ux.OpenThemeData(hWnd, L"BUTTON") != NULL) {
            // The first match wins. An open drop-down counts as pressed, and hover hides the look
            // of a focused or default button.
            const int nState = !data.enabled                          ? PBS_DISABLED
                               : (data.pushed || data.dropDownPushed) ? PBS_PRESSED
                               : data.hover                           ? PBS_HOT
                               : (data.focused || data.defaultButton) ? PBS_DEFAULTED
                                                                      : PBS_NORMAL;
            if (ux.DrawThemeBackground(dc.GetSafeHdc(), BP_PUSHBUTTON, nState, data.rect, &data.rect) != S_OK) {
                // The classic button whole; its focus rectangle is left to the
                // end, as a second one would invert the first away.
                PushButtonPaintData_t copy = data;
                copy.focused = false;
                CExtPaintManager::PaintPushButton(dc, copy);
            }
            if (data.dropDown) {
                // Moved one pixel back towards the content, to stay clear of the button's own
                // edge.
                RECT rcArrow = rcDrop;
                if (data.horizontal)
                    ::OffsetRect(&rcArrow, -1, 0);
                else
                    ::OffsetRect(&rcArrow, 0, -1);
                if (!data.noDropDownArrow) {
                    COLORREF colors[2] = {(COLORREF)-1, ::GetSysColor(data.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT)};
                    RECT rc = rcArrow;
                    // An odd width is made even, 11 becoming 12, so that halving it for the
                    // centring leaves no remainder.
                    if (bRTL && ((rc.right - rc.left) & 1) != 0)
                        rc.right++;
                    PaintGlyphCentered(dc, rc, ExtGetMenuGlyph(data.horizontal ? 0 : 6), colors);
                }
                if (data.splitDropDown) {
                    // A box two pixels thick drawn with a shadow and a light edge looks like an
                    // engraved groove. It ends 4 pixels short of the button at both ends.
                    RECT rcSep = rcArrow;
                    if (data.horizontal) {
                        rcSep.right = rcSep.left + 2;
                        ::InflateRect(&rcSep, 0, -4);
                    } else {
                        rcSep.bottom = rcSep.top + 2;
                        ::InflateRect(&rcSep, -4, 0);
                    }
                    dc.Draw3dRect(&rcSep, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_WINDOW));
                }
            }
            ux.CloseTheme(true);
        }
    } else if (nKind == KIND_TOOL || nKind == KIND_POPUP) {
        if (ux.OpenThemeData(hWnd, L"TOOLBAR") != NULL) {
            HDC hDC = dc.GetSafeHdc();
            if (!data.dropDown) {
                ux.DrawThemeBackground(hDC, TP_BUTTON, ToolBarState(data), data.rect, &data.rect);
            } else if (!data.noDropDownArrow) {
                if (data.splitDropDown) {
                    // The main part counts a pressed drop-down as hover. With the arrow held down
                    // the main part is TS_HOT and the arrow part TS_PRESSED, so the two still look
                    // like one button.
                    int nMain = TS_NORMAL;
                    if (!data.enabled)
                        nMain = TS_DISABLED;
                    else if (data.pushed && !data.checked)
                        nMain = TS_PRESSED;
                    else if (data.hover || data.dropDownPushed)
                        nMain = data.checked ? TS_HOTCHECKED : TS_HOT;
                    else
                        nMain = data.checked ? TS_CHECKED : TS_NORMAL;
                    ux.DrawThemeBackground(hDC, TP_SPLITBUTTON, nMain, rcContent, &rcContent);
                    // Only its own press shows here. While the main part is held down under the
                    // mouse, the arrow part is merely hot.
                    int nDrop = !data.enabled         ? TS_DISABLED
                                : data.dropDownPushed ? TS_PRESSED
                                : data.hover          ? (data.checked ? TS_HOTCHECKED : TS_HOT)
                                                      : (data.checked ? TS_CHECKED : TS_NORMAL);
                    ux.DrawThemeBackground(hDC, TP_SPLITBUTTONDROPDOWN, nDrop, rcDrop, &rcDrop);
                } else {
                    // Without a split the whole rectangle carries the hover and pressed look. The
                    // arrow part is drawn over it afterwards in its normal or disabled state only,
                    // so it must stay second.
                    ux.DrawThemeBackground(hDC, TP_DROPDOWNBUTTON, ToolBarState(data), data.rect, &data.rect);
                    ux.DrawThemeBackground(hDC, TP_SPLITBUTTONDROPDOWN, data.enabled ? TS_NORMAL : TS_DISABLED, rcDrop,
                                           &rcDrop);
                }
            }
            ux.CloseTheme(true);
        }
    } else if (data.enabled && (data.hover || data.pushed)) {
        // Matches PaintPushButtonText, which turns the text of a hovered or pressed menu bar
        // button to the highlight text colour. An idle or disabled one gets no face.
        dc.FillSolidRect(&data.rect, ::GetSysColor(COLOR_HIGHLIGHT));
    }
    // Runs for all kinds, also when the theme could not be opened, so text and icon appear even
    // without a face.
    PaintPushButtonContent(dc, data, rcContent, ::GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(nOldBkMode);
    dc.SetBkColor(clrOldBk);
    dc.SetTextColor(clrOldText);
}

// Works out one text colour for the current state and passes it to the base painter in a copy, so
// the caller's data keeps its own colours. Disabled buttons are left to the base painter
// altogether.
void CExtPaintManagerNativeXP::PaintPushButtonText(CDC& dc, RECT& rcText, PushButtonPaintData_t& data)
{
    if (!IsThemed() || !data.enabled) {
        CExtPaintManager::PaintPushButtonText(dc, rcText, data);
        return;
    }
    // System colours; a hovered or pressed menu bar button shows its text in
    // the highlight text colour.
    auto pick = [](COLORREF a, COLORREF b) { return a != (COLORREF)-1 ? a : b; };
    const COLORREF clrText = ::GetSysColor(COLOR_BTNTEXT);
    COLORREF clr = pick(data.textColorNormal, clrText);
    if (data.pushed || data.hover) {
        const bool bMenuBar = ExtPaintIsMenuBarButton(data.source, data.sourceParam);
        // A hover colour wins over the normal one, and that over the system colour. With only
        // textColorNormal set, hovered and pressed text keep it, even on a menu bar.
        clr = pick(data.textColorHover,
                   pick(data.textColorNormal, bMenuBar ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : clrText));
        if (data.pushed)
            clr = pick(data.textColorPressed, clr);
    }
    PushButtonPaintData_t copy = data;
    // All three get the same value, so whichever the base painter picks for the state, it draws
    // with clr.
    copy.textColorNormal = copy.textColorHover = copy.textColorPressed = clr;
    CExtPaintManager::PaintPushButtonText(dc, rcText, copy);
}

// The caption glyph of a button without icon keeps its own colours.
void CExtPaintManagerNativeXP::PaintPushButtonIcon(CDC& dc, RECT& rcContent, RECT& rcText, RECT& rcFocus,
                                                   PushButtonPaintData_t& data)
{
    if (!IsThemed() || !ExtPaintIsKindOf(data.source, "CExtBarMdiRightButton")) {
        CExtPaintManager::PaintPushButtonIcon(dc, rcContent, rcText, rcFocus, data);
        return;
    }
    PushButtonPaintData_t copy = data;
    // Clears all four text colours, the disabled one too, so that none of them recolours the
    // glyph. It is done on a copy because the caller's data is still needed with its colours.
    copy.textColorNormal = copy.textColorHover = copy.textColorPressed = copy.textColorDisabled = (COLORREF)-1;
    CExtPaintManager::PaintPushButtonIcon(dc, rcContent, rcText, rcFocus, copy);
}

void CExtPaintManagerNativeXP::PaintEditFrame(CDC& dc, ControlFramePaintData_t& data)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintEditFrame(dc, data);
        return;
    }
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (ux.OpenThemeData(SourceHwnd(data.Source), L"EDIT") == NULL)
        return;
    // The first match wins: a read-only field looks read-only even while it has the focus, and
    // focus hides hover.
    const int nState = !data.Has(ControlFramePaintData_t::ENABLED)    ? ETS_DISABLED
                       : data.Has(ControlFramePaintData_t::READ_ONLY) ? ETS_READONLY
                       : data.Has(ControlFramePaintData_t::FOCUSED)   ? ETS_FOCUSED
                       : data.Has(ControlFramePaintData_t::HOVER)     ? ETS_HOT
                                                                      : ETS_NORMAL;
    ux.DrawThemeBackground(dc.GetSafeHdc(), EP_EDITTEXT, nState, data.Rect, &data.Rect);
    ux.CloseTheme(true);
}

// Draws the trough and then as many chunks as CalcFill asks for. False means that nothing was
// drawn because no theme was there; once the theme is open the answer is true, even if a draw
// fails.
bool CExtPaintManagerNativeXP::PaintProgressBar(CDC& dc, ProgressPaintData_t& data)
{
    if (!IsThemed())
        return false;
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (ux.OpenThemeData(::GetDesktopWindow(), L"PROGRESS") == NULL)
        return false;
    HDC hDC = dc.GetSafeHdc();
    const RECT& rc = data.BarRect;
    const bool bHorz = data.IsHorizontal();
    // Without a trough no chunks are drawn either.
    if (ux.DrawThemeBackground(hDC, bHorz ? PP_BAR : PP_BARVERT, 1, rc, &rc) == S_OK) {
        int nLength = bHorz ? rc.right - rc.left : rc.bottom - rc.top;
        if (data.IsEndless()) {
            // An endless bar uses a length that is a whole multiple of its thickness: 200 by 16
            // gives 192. The lower limit of 1 keeps the remainder from dividing by zero.
            const int nThick = std::max(1, (int)(bHorz ? rc.bottom - rc.top : rc.right - rc.left));
            nLength -= nLength % nThick;
        }
        int nStart = 0, nFilled = 0;
        data.CalcFill(nLength, nStart, nFilled);
        const int nChunkPart = bHorz ? PP_CHUNK : PP_CHUNKVERT;
        typedef HRESULT(WINAPI * PFN_GetInt)(HTHEME, int, int, int, int*);
        PFN_GetInt pfnInt = (PFN_GetInt)(void (*)())ux.GetEntry(CExtUxTheme::ENTRY_GetThemeInt);
        // Both stay 0 when the function is not there or the theme has no chunk size. The space is
        // asked for only once a chunk size is known.
        int nChunk = 0, nSpace = 0;
        if (pfnInt != NULL && pfnInt(ux.GetOpenHandle(), nChunkPart, 0, TMT_PROGRESSCHUNKSIZE, &nChunk) == S_OK)
            pfnInt(ux.GetOpenHandle(), nChunkPart, 0, TMT_PROGRESSSPACESIZE, &nSpace);
        // Keeps the chunks 2 pixels inside the trough, so that the last one cannot cover its
        // border.
        RECT rcClip = rc;
        ::InflateRect(&rcClip, -2, -2);
        // Without a chunk size the filled part is one chunk.
        const int nStep = nChunk > 0 ? nChunk : std::max(nFilled, 1);
        // With nothing filled the loop does not run. For 45 filled pixels, chunks of 8 and spaces
        // of 2 it starts at 0, 10, 20, 30 and 40; the last chunk is drawn whole up to 48 and cut
        // only by rcClip.
        for (int nAt = nStart; nAt < nStart + nFilled; nAt += nStep + nSpace) {
            RECT rcChunk = rc;
            if (bHorz) {
                rcChunk.left = rc.left + nAt;
                rcChunk.right = rcChunk.left + nStep;
            } else {
                // A vertical bar grows upwards, so the distance is taken from its bottom edge.
                rcChunk.bottom = rc.bottom - nAt;
                rcChunk.top = rcChunk.bottom - nStep;
            }
            if (ux.DrawThemeBackground(hDC, nChunkPart, 1, rcChunk, &rcClip) != S_OK)
                break;
        }
    }
    ux.CloseTheme(true);
    return true;
}
