// The Office XP look's own painters (push buttons, icons, control and edit
// frames), which the Office 2003 and Visual Studio looks inherit, and the
// Office 2003 edit frame over the docker background.
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

#include <afxgdiscope.h>

#include "toolkit/core/ExtCmdIcon.h"

namespace {

// Draw3dRect takes one colour for the top and left and one for the bottom and right; passing the
// same one twice gives a plain frame one pixel wide inside the rectangle.
void FrameOne(CDC& dc, const RECT& rc, COLORREF clr)
{
    dc.Draw3dRect(&rc, clr, clr);
}

} // namespace

void CExtPaintManagerXP::PaintControlFrame(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    FrameOne(dc, rc, GetColor(1033, pHelper, lParam));
}

// Lays the icon out first, then chooses the drawing by state. In the shadow style an enabled icon
// rests one pixel off its place, and hovering lifts it two pixels up and left above its shadow.
// For a place at (10, 10), left to right, the shadow falls at (11, 11) and the icon at (9, 9).
void CExtPaintManagerXP::PaintIcon(CDC& dc, bool bHorz, CExtCmdIcon* pIcon, const RECT& rcIcon, bool bPushed,
                                   bool bEnabled, bool bHover, INT nIconAlignment, bool bRTL, RECT* prcIcon,
                                   RECT* prcText, RECT* prcIconMargins, COLORREF clrCustomAccent)
{
    // The code below reads the icon's size and flags, so a null or empty icon goes to the base
    // class, which also receives the output rectangles.
    if (pIcon == NULL || pIcon->IsEmpty()) {
        CExtPaintManager::PaintIcon(dc, bHorz, pIcon, rcIcon, bPushed, bEnabled, bHover, nIconAlignment, bRTL, prcIcon,
                                    prcText, prcIconMargins, clrCustomAccent);
        return;
    }
    RECT rcPlace, rcRest;
    LayoutIcon(bHorz, pIcon->GetSize(), rcIcon, bPushed, nIconAlignment, prcIconMargins, rcPlace, rcRest);
    // Bit 0 of the style flags turns on the shadow look. Without it, normal, hovered and pushed
    // icons are all drawn at the same place.
    const bool bShadow = (m_nXpStyleFlags & 1) != 0;
    POINT p = {rcPlace.left, rcPlace.top};
    if (bShadow) {
        p.x += bRTL ? -1 : 1;
        p.y += 1;
    }
    HDC hDC = dc.GetSafeHdc();
    if (bEnabled) {
        // Pushed wins over hover, so a button that is both does not get the raised icon.
        const int nState = bPushed ? 3 : (bHover ? 2 : 0);
        if (bShadow && bHover && !bPushed) {
            // An icon with one of its three lowest flag bits set is still raised, but without a
            // shadow.
            if ((pIcon->m_dwFlags & 7) == 0)
                pIcon->PaintShadow(this, hDC, clrCustomAccent, p.x, p.y, -1, -1, 255);
            pIcon->Paint(this, hDC, p.x - 2, p.y - 2, -1, -1, nState, 255);
        } else {
            pIcon->Paint(this, hDC, p.x, p.y, -1, -1, nState, 255);
        }
    } else if (clrCustomAccent == (COLORREF)-1) {
        // Disabled icons start from the laid out place, not from the shifted point, so the shadow
        // style does not move them.
        pIcon->Paint(this, hDC, rcPlace.left, rcPlace.top, -1, -1, 1, 255);
    } else {
        pIcon->PaintTinted(this, hDC, clrCustomAccent, rcPlace.left, rcPlace.top - 1, -1, -1, 255);
    }
    // The caller gets the laid out place without the shadow shift or the hover lift, so the
    // rectangles do not change with hovering.
    if (prcIcon != NULL)
        *prcIcon = rcPlace;
    if (prcText != NULL)
        *prcText = rcRest;
}

void CExtPaintManagerXP::PaintPushButtonText(CDC& dc, RECT& rcText, PushButtonPaintData_t& data)
{
    // Disabled text in colour 1017, drawn once (no embossing).
    PushButtonPaintData_t copy = data;
    // The colour is filled in on a copy, and just where the caller set none, so the caller's data
    // still says "not set" at the next paint.
    if (!copy.enabled && copy.textColorDisabled == (COLORREF)-1)
        copy.textColorDisabled = GetColor(1017, data.source, data.sourceParam);
    // A local copy takes the pushed offset. Shifting rcText itself would hand the moved rectangle
    // back to the caller.
    RECT rc = rcText;
    if (copy.pushed || copy.dropDownPushed) {
        const SIZE off = GetPushedOffset();
        ::OffsetRect(&rc, off.cx, off.cy);
    }
    CExtPaintManager::PaintPushButtonText(dc, rc, copy);
}

// Face colour, drop-down colour and gradient of the XP push button; Studio
// 2008 (bStudio2008) differs in the pushed colours and the gradient pairs.
void CExtPaintManagerXP::GetXpButtonColors(const PushButtonPaintData_t& data, bool bStudio2008, CDC& dc, COLORREF& F,
                                           COLORREF& D, int& nGradA, int& nGradB)
{
    auto C = [&](int n) { return GetColor(n, data.source, data.sourceParam); };
    // -1 stands for no gradient and makes PaintXpPushButton fill the face with F.
    nGradA = nGradB = -1;
    const bool bDefault = data.defaultButton;
    if (data.backgroundColor != (COLORREF)-1) {
        // The caller's own face colour, flat in every state.
        F = D = data.backgroundColor;
        return;
    }
    // With no active state a flat button takes the background colour 1000, and any other the
    // system's button face.
    if (!data.hover && !data.pushed && !data.indeterminate && !bDefault && !data.dropDownPushed) {
        F = D = data.flat ? C(1000) : ::GetSysColor(COLOR_BTNFACE);
    } else {
        F = D = C(1001);
        if (data.pushed || bDefault || data.dropDownPushed) {
            if (bDefault)
                F = D = dc.GetNearestColor(AdjustColorHLS(C(2003), 0, 0.2, 0));
            // The XP look keeps the adjusted colour for a default button that is not pushed.
            // Studio 2008 enters here too and replaces it with 2003 when hovered or 1001
            // otherwise.
            if (data.pushed || data.dropDownPushed || bStudio2008) {
                // X refers to the part that is pressed. With the drop-down pushed just D changes
                // and F keeps the colour chosen above.
                COLORREF& X = data.dropDownPushed ? D : F;
                X = C(data.hover ? 2003 : 1001);
            }
        }
        // With the main part of a split button pushed and no hover, the drop-down part goes back
        // to the background colour, so that just the pressed part stands out.
        if (!data.hover && data.pushed && !data.dropDownPushed && data.splitDropDown)
            D = C(1000);
        if (data.indeterminate && !data.hover && !data.pushed)
            F = dc.GetNearestColor(AdjustColorHLS(F, 0, 0.5, 0.5));
    }
    // The combined state must be tested first, or hover alone would take it. A hovered, pushed
    // button uses the HovPres pair, while a default button at rest borrows the hover pair, in the
    // XP look only.
    if (data.hover && data.pushed) {
        nGradA = m_nIdxClrBtnHovPresLeft;
        nGradB = m_nIdxClrBtnHovPresRight;
    } else if (data.hover) {
        nGradA = m_nIdxClrBtnHoverLeft;
        nGradB = m_nIdxClrBtnHoverRight;
    } else if (data.pushed) {
        nGradA = m_nIdxClrBtnPressedLeft;
        nGradB = m_nIdxClrBtnPressedRight;
    } else if (bDefault && !bStudio2008) {
        nGradA = m_nIdxClrBtnHoverLeft;
        nGradB = m_nIdxClrBtnHoverRight;
    }
}

void CExtPaintManagerXP::PaintPushButton(CDC& dc, PushButtonPaintData_t& data)
{
    PaintXpPushButton(dc, data, false);
}

// Draws in layers: drop-down part, face, borders, arrow, then text and icon. The colours come from
// GetXpButtonColors, and bStudio2008 switches the differences between the two looks.
void CExtPaintManagerXP::PaintXpPushButton(CDC& dc, PushButtonPaintData_t& data, bool bStudio2008)
{
    // Returns before the device context is touched, so there is nothing to restore.
    if (!data.PrepareStates())
        return;
    const bool bRTL = data.IsRightToLeft();
    // Saved because the steps below may change them; all three settings are put back at the end.
    const COLORREF clrOldText = dc.GetTextColor(), clrOldBk = dc.GetBkColor();
    const int nOldBkMode = dc.SetBkMode(TRANSPARENT);
    COLORREF F, D;
    int nGradA, nGradB;
    GetXpButtonColors(data, bStudio2008, dc, F, D, nGradA, nGradB);
    auto C = [&](int n) { return GetColor(n, data.source, data.sourceParam); };
    const COLORREF B = (data.hover || data.pushed || data.dropDownPushed || data.flat) ? C(2004) : C(16);
    // A button without a split is pressed as a whole, arrow included. In a split button the arrow
    // is pressed just when the drop-down part is.
    const bool bArrowPressed = (data.pushed && !data.splitDropDown) || data.dropDownPushed;

    RECT rcFace = data.rect, rcContent, rcDrop;
    CalcPushButtonParts(data, bRTL, rcContent, rcDrop);
    if (data.dropDown) {
        // The face shrinks to the content part; otherwise its fill would cover the drop-down part
        // painted next.
        if (data.splitDropDown)
            rcFace = rcContent;
        if ((!data.transparentBackground && (data.hover || data.dropDownPushed))
            || data.backgroundColor != (COLORREF)-1)
            dc.FillSolidRect(&rcDrop, D);
        // A part that is not flat is always framed. A flat one is framed when pressed or hovered,
        // and in both cases just if the button draws a border.
        if (data.splitDropDown
            && ((bArrowPressed && (!data.flat || data.drawBorder))
                || (!bArrowPressed && (!data.flat || (data.hover && data.drawBorder)))))
            FrameOne(dc, rcDrop, B);
    }

    // Studio 2008 draws menu bar buttons as a rounded white-edged face, the
    // pressed one with a light gradient inside, and no further border.
    const bool bStudioMenuBar = bStudio2008 && ExtPaintIsMenuBarButton(data.source, data.sourceParam);
    if (bStudioMenuBar) {
        // A menu bar button that is neither hovered nor pushed draws no face, so the bar's own
        // background stays visible.
        if (!data.transparentBackground && (data.hover || data.pushed))
            PaintStudioMenuBarFace(dc, data, rcFace, F, B);
    } else if (!(data.transparentBackground && !data.indeterminate && data.backgroundColor == (COLORREF)-1)) {
        // Both colour indexes must exist. Studio 2008 also wants more than 8 bits per pixel and
        // otherwise fills with F.
        const bool bGradient = nGradA >= 0 && nGradB >= 0 && (!bStudio2008 || GetDisplayBitsPerPixel() > 8);
        if (bGradient) {
            // A vertical gradient ends at the top with its second colour. The pair is therefore
            // swapped for horizontal buttons, which puts nGradA at the top.
            COLORREF c1 = C(data.horizontal ? nGradB : nGradA), c2 = C(data.horizontal ? nGradA : nGradB);
            if (!bStudio2008 && data.defaultButton && !data.hover && !data.pushed && !data.dropDownPushed) {
                c1 = dc.GetNearestColor(AdjustColorHLS(c1, 0, 0.2, 0));
                c2 = dc.GetNearestColor(AdjustColorHLS(c2, 0, 0.2, 0));
            }
            PaintGradientRect(dc, rcFace, c1, c2, data.horizontal, 256);
        } else {
            dc.FillSolidRect(&rcFace, F);
        }
    }
    if (bStudioMenuBar) {
        // The rounded face is its own border.
    } else if (data.pushed || data.indeterminate || data.dropDownPushed) {
        if (!data.flat || data.drawBorder)
            FrameOne(dc, rcFace, B);
    } else if (data.flat) {
        if (data.hover && data.drawBorder)
            FrameOne(dc, rcFace, B);
    } else {
        FrameOne(dc, rcFace, B);
        // In a split button rcFace is just the content part, so hovering adds a frame around both
        // parts together.
        if (data.hover)
            FrameOne(dc, data.rect, B);
    }

    if (data.dropDown && !data.noDropDownArrow) {
        RECT rcArrow = rcDrop;
        if (bArrowPressed) {
            const SIZE off = GetPushedOffset();
            ::OffsetRect(&rcArrow, off.cx, off.cy);
        }
        COLORREF clrArrow = data.enabled ? m_clrDropDownArrowEnabled : m_clrDropDownArrowDisabled;
        // A theme without its own arrow colour falls back to the button text colour, or to the
        // shadow colour when disabled.
        if (clrArrow == (COLORREF)-1)
            clrArrow = C(data.enabled ? COLOR_BTNTEXT : COLOR_3DSHADOW);
        COLORREF colors[2] = {(COLORREF)-1, clrArrow};
        // An odd width has a middle pixel column to centre on: 10 becomes 11.
        if (bRTL && ((rcArrow.right - rcArrow.left) & 1) == 0)
            rcArrow.right++;
        PaintGlyphCentered(dc, rcArrow, ExtGetMenuGlyph(data.horizontal ? 0 : 6), colors);
    }
    // Comes after the face and the borders so that they do not cover the text and the icon.
    PaintPushButtonContent(dc, data, rcContent, F);
    dc.SetBkMode(nOldBkMode);
    dc.SetBkColor(clrOldBk);
    dc.SetTextColor(clrOldText);
}

void CExtPaintManagerStudio2008::PaintPushButton(CDC& dc, PushButtonPaintData_t& data)
{
    PaintXpPushButton(dc, data, true);
}

// Nests up to three shapes, each one pixel inside the last: a white rounded box, a box filled with
// F and edged with B, and for a pushed button an inner fill.
void CExtPaintManagerXP::PaintStudioMenuBarFace(CDC& dc, const PushButtonPaintData_t& data, const RECT& rcFace,
                                                COLORREF F, COLORREF B)
{
    auto C = [&](int n) { return GetColor(n, data.source, data.sourceParam); };
    const HDC hDC = dc.GetSafeHdc();
    HPEN hPenWhite = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255)), hPenB = ::CreatePen(PS_SOLID, 1, B);
    HBRUSH hBrushWhite = ::CreateSolidBrush(RGB(255, 255, 255)), hBrushF = ::CreateSolidBrush(F);
    RECT r = rcFace;
    {
        // The scope puts the old pen and brush back. GDI does not delete an object that is still
        // selected, so the DeleteObject calls must stay after both scopes.
        CScopedSelect pen(hDC, hPenWhite), brush(hDC, hBrushWhite);
        ::RoundRect(hDC, r.left, r.top, r.right, r.bottom, 2, 2);
    }
    ::InflateRect(&r, -1, -1);
    {
        CScopedSelect pen(hDC, hPenB), brush(hDC, hBrushF);
        ::RoundRect(hDC, r.left, r.top, r.right, r.bottom, 2, 2);
    }
    ::DeleteObject(hPenWhite);
    ::DeleteObject(hPenB);
    ::DeleteObject(hBrushWhite);
    ::DeleteObject(hBrushF);
    if (!data.pushed)
        return;
    ::InflateRect(&r, -1, -1);
    if (GetDisplayBitsPerPixel() <= 8)
        dc.FillSolidRect(&r, ::GetSysColor(COLOR_WINDOW));
    else
        PaintGradientRect(dc, r, C(3044), C(3043), true, 256); // 3043 at the top
}

// One colour per ring: background, middle (hover and focus), outer (parent).
void CExtPaintManagerXP::PaintEditFrame(CDC& dc, ControlFramePaintData_t& data)
{
    // Draws three frames from the inside out. For a rectangle of 0..100 at rest, B goes on 1..99,
    // M on 0..100 and O on -1..101, one pixel outside it. With hover or focus M moves in to 1..99,
    // in place of B, and O falls on 0..100.
    const RECT& rc = data.Rect;
    if (rc.right - rc.left < 2 || rc.bottom - rc.top < 2)
        return;
    COLORREF B, P;
    GetEditFrameColors(data, B, P);
    auto C = [&](int n) { return GetColor(n, data.Source, data.LParam); };
    // Without a parent colour the outer ring takes the background colour and so does not stand
    // out.
    if (P == (COLORREF)-1)
        P = C(1000);
    const bool bEnabled = data.Has(ControlFramePaintData_t::ENABLED);
    const bool bHover = data.Has(ControlFramePaintData_t::HOVER);
    const bool bFocused = data.Has(ControlFramePaintData_t::FOCUSED);
    COLORREF M = C(1000), O = P;
    // Hover alone colours the middle ring; together with focus the outer ring takes the same
    // colour, which makes the frame two pixels thick. A disabled control keeps 1000 in the middle
    // whatever its other states.
    if (bEnabled && bHover) {
        M = C(2004);
        if (bFocused)
            O = C(2004);
    } else if (bEnabled) {
        M = bFocused ? C(2004) : dc.GetNearestColor(AdjustColorHLS(C(1000), 0, -0.1, 0));
    }
    RECT r = rc;
    ::InflateRect(&r, -1, -1);
    FrameOne(dc, r, B);
    if (!bHover && !bFocused)
        r = rc;
    FrameOne(dc, r, M);
    ::InflateRect(&r, 1, 1);
    FrameOne(dc, r, O);
}

// As XP, but the ring outside the frame shows the docker background.
void CExtPaintManagerOffice2003::PaintEditFrame(CDC& dc, ControlFramePaintData_t& data)
{
    // High contrast uses the XP frame, whose rings all take colours, so no docker background is
    // painted around the control.
    if (IsHighContrast()) {
        CExtPaintManagerXP::PaintEditFrame(dc, data);
        return;
    }
    const RECT& rc = data.Rect;
    if (rc.right - rc.left < 2 || rc.bottom - rc.top < 2)
        return;
    COLORREF B, P;
    GetEditFrameColors(data, B, P);
    auto C = [&](int n) { return GetColor(n, data.Source, data.LParam); };
    const bool bEnabled = data.Has(ControlFramePaintData_t::ENABLED);
    const bool bHover = data.Has(ControlFramePaintData_t::HOVER);
    const bool bFocused = data.Has(ControlFramePaintData_t::FOCUSED);
    COLORREF M = C(1000);
    // K is the area that the docker background must not touch. It grows along with the rings: for
    // an enabled control of 0..100 without a parent colour it is 0..100 at rest and 1..99 under
    // hover, in both cases the outer edge of the M ring.
    RECT K = rc;
    ::InflateRect(&K, -1, -1);
    if (bHover || bFocused)
        ::InflateRect(&K, -1, -1);
    if (bEnabled) {
        ::InflateRect(&K, 1, 1);
        if (bHover) {
            M = C(2004);
            if (bFocused) {
                ::InflateRect(&K, 1, 1);
                P = C(2004);
            }
        } else {
            M = bFocused ? C(2004) : dc.GetNearestColor(AdjustColorHLS(C(1000), 0, -0.1, 0));
        }
    }
    RECT r = rc;
    ::InflateRect(&r, -1, -1);
    FrameOne(dc, r, B);
    if (!bHover && !bFocused)
        r = rc;
    FrameOne(dc, r, M);
    ::InflateRect(&r, 1, 1);
    // With no parent colour this ring is not drawn and K stays as it is, so the docker background
    // shows there. With one, K grows by a pixel to keep the new ring.
    if (P != (COLORREF)-1) {
        FrameOne(dc, r, P);
        ::InflateRect(&K, 1, 1);
    }
    // Gives NULL when the source is null or not a window. The docker background needs a window
    // with a handle, so without one the frame ends with the rings above.
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, data.Source);
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL) {
        const int nSaved = dc.SaveDC();
        // Cutting K out of the clip region lets the background painter reach just the pixels
        // around it. RestoreDC then brings the caller's clip region back; without it later drawing
        // inside the control would be lost.
        dc.ExcludeClipRect(&K);
        PaintDockerBkgndOrFill(true, dc, pWnd, 0);
        dc.RestoreDC(nSaved);
    }
}
