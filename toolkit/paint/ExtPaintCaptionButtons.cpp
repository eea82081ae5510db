// The themes' caption buttons of control bars and the glyphs of window
// commands, drawn from the toolkit's indexed glyph table.
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

#include "toolkit/core/ExtGlobals.h"

#include <vssym32.h>

// Two families of painters work here: PaintSysCmdGlyph maps a system command to a glyph index and
// draws only that glyph, while PaintNcAreaButton draws a whole button from the state flags in its
// data. Each look's override picks colours or tests a condition, then either finishes the drawing
// itself or passes on to the classic, XP or flat painter. Those calls name the class explicitly,
// so they don't dispatch back into the override. The data is passed by reference, and some
// painters replace its glyph index, which the caller then sees.
void CExtPaintManager::PaintSysCmdGlyph(CDC& dc, UINT nSysCmdID, const RECT& rcItem, bool bHover, bool bPushed,
                                        bool bEnabled, COLORREF clrForce)
{
    int nGlyph = 0;
    switch (nSysCmdID) {
        case SC_CLOSE: nGlyph = 1; break;
        case SC_MINIMIZE: nGlyph = 6; break;
        case SC_RESTORE: nGlyph = 7; break;
        case SC_MAXIMIZE: nGlyph = 8; break;
        case SC_CONTEXTHELP: nGlyph = 9; break;
        // Any other command draws nothing, and returning here keeps index 0 from reaching the
        // glyph lookup.
        default: return;
    }
    const GlyphPattern_t& glyph = *ExtGetIndexedGlyph(nGlyph);
    // Work on a copy, since the pushed offset must move the glyph and its embossed light copy
    // together without touching the caller's rectangle.
    RECT r = rcItem;
    if (bPushed) {
        SIZE off = GetPushedOffset();
        ::OffsetRect(&r, off.cx, off.cy);
    }
    COLORREF colors[2] = {(COLORREF)-1, clrForce};
    // The value -1 means no forced colour. A forced colour skips both the embossing and the hover
    // choice, so bEnabled and bHover then have no effect; only the pushed offset still applies.
    if (clrForce == (COLORREF)-1) {
        if (!bEnabled) {
            // Embossed: the light copy one pixel down and right, the shadow on top.
            RECT rLight = r;
            ::OffsetRect(&rLight, 1, 1);
            colors[1] = GetColor(1006);
            PaintGlyphCentered(dc, rLight, glyph, colors);
            colors[1] = GetColor(1009);
            PaintGlyphCentered(dc, r, glyph, colors);
            return;
        }
        colors[1] = GetColor(bHover ? 1019 : 1018);
    }
    PaintGlyphCentered(dc, r, glyph, colors);
}

void CExtPaintManager::PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data)
{
    if (::IsRectEmpty(&data.rect))
        return;
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE), clrShadow = ::GetSysColor(COLOR_BTNSHADOW),
                   clrDark = ::GetSysColor(COLOR_3DDKSHADOW), clrLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const bool bEnabled = data.Has(NcAreaButtonPaintData_t::ENABLED);
    const bool bPushed = data.Has(NcAreaButtonPaintData_t::PUSHED);
    const bool bHover = data.Has(NcAreaButtonPaintData_t::HOVER);
    CRect r(data.rect);
    r.NormalizeRect();
    // Trim to an even width and height, moving the left and top edges so that right and bottom
    // stay put. With the growth below, the face always ends up odd: a width of 15 becomes 14, then
    // 15 on a floating bar or 17 on a docked one.
    if ((r.Width() & 1) != 0)
        r.left += 1;
    if ((r.Height() & 1) != 0)
        r.top += 1;
    // The new index is written back to the caller's data, so a later call with the same data no
    // longer matches the tests for glyph 1.
    if (data.glyph == 1)
        data.glyph = 21;
    if (!data.Has(NcAreaButtonPaintData_t::BAR_FLOATING))
        r.InflateRect(1, 1);
    r.left -= 1;
    r.top -= 1;
    dc.FillSolidRect(&r, clrFace);
    if (const GlyphPattern_t* pGlyph = ExtGetIndexedGlyph(data.glyph)) {
        CRect rGlyph = r;
        if (bPushed)
            rGlyph.OffsetRect(1, 1);
        COLORREF colors[2] = {(COLORREF)-1, ::GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT)};
        PaintGlyphCentered(dc, rGlyph, *pGlyph, colors);
    }
    // Pressed is tested before hover, so a button with both flags gets the sunken frame, shadow at
    // top left and light at bottom right. A disabled button skips both branches and takes the
    // plain raised frame.
    if (bEnabled && bPushed) {
        dc.Draw3dRect(&r, clrShadow, clrLight);
        return;
    }
    if (bEnabled && bHover) {
        dc.Draw3dRect(&r, clrFace, clrDark);
        // Shrinking by one puts the final light and shadow frame inside the one just drawn, so a
        // hovered button has a two-pixel edge.
        r.DeflateRect(1, 1);
    }
    dc.Draw3dRect(&r, clrLight, clrShadow);
}

// ---- XP look (also Office 2003 and the Studio looks) ----

void CExtPaintManagerXP::PaintSysCmdGlyph(CDC& dc, UINT nSysCmdID, const RECT& rcItem, bool bHover, bool bPushed,
                                          bool bEnabled, COLORREF clrForce)
{
    if (clrForce != (COLORREF)-1) {
        CExtPaintManager::PaintSysCmdGlyph(dc, nSysCmdID, rcItem, bHover, bPushed, bEnabled, clrForce);
        return;
    }
    if (!bEnabled) {
        // Passing colour 1020 as the forced colour bypasses the embossed drawing of the base
        // class, leaving one flat glyph.
        CExtPaintManager::PaintSysCmdGlyph(dc, nSysCmdID, rcItem, bHover, bPushed, bEnabled, GetColor(1020));
        return;
    }
    RECT r = rcItem;
    // The shadow stays at the item's own position and the glyph moves: with left at 10, the shadow
    // is drawn for 10 and the glyph for 8. A pressed button has no shadow.
    if ((m_nXpStyleFlags & 1) != 0 && bHover && !bPushed) {
        // The hover shadow: the glyph in the shadow colour, then the glyph
        // itself up and left of it.
        CExtPaintManager::PaintSysCmdGlyph(dc, nSysCmdID, r, false, false, true, GetColor(16));
        ::OffsetRect(&r, -2, -2);
    }
    CExtPaintManager::PaintSysCmdGlyph(dc, nSysCmdID, r, bHover, bPushed, true, GetColor(bHover ? 1019 : 1018));
}

namespace {

// The flat caption button of the XP and Office looks: the hover or pressed
// face with its frame, then the glyph in the given colour.
void PaintFlatNcAreaButton(CExtPaintManager& pm, CDC& dc, CExtPaintManager::NcAreaButtonPaintData_t& data,
                           COLORREF clrGlyph)
{
    using Data = CExtPaintManager::NcAreaButtonPaintData_t;
    const bool bPushed = data.Has(Data::PUSHED);
    CRect r(data.rect);
    r.NormalizeRect();
    // A pressed button gets its face even when disabled, whereas hover counts only when enabled.
    if ((data.Has(Data::ENABLED) && data.Has(Data::HOVER)) || bPushed) {
        dc.FillSolidRect(&r, pm.GetColor(bPushed ? 2003 : 1001));
        CRect rFrame = r;
        // The frame lies one pixel outside the button's rectangle, so painting reaches beyond
        // data.rect.
        rFrame.InflateRect(1, 1);
        const COLORREF clrFrame = pm.GetColor(data.Has(Data::BAR_ACTIVE) ? 2003 : 2004);
        dc.Draw3dRect(&rFrame, clrFrame, clrFrame);
    }
    // Trimming comes after the fill, so it affects only the box in which the glyph is centred. For
    // a 15 pixel wide button the face is 15, the frame 17 and the glyph box 14.
    if ((r.Width() & 1) != 0)
        r.left += 1;
    if ((r.Height() & 1) != 0)
        r.top += 1;
    if (data.glyph == 1 && data.Has(Data::BAR_RESIZABLE) && !data.Has(Data::BAR_FLOATING))
        data.glyph = 16;
    if (const GlyphPattern_t* pGlyph = ExtGetIndexedGlyph(data.glyph)) {
        COLORREF colors[2] = {(COLORREF)-1, clrGlyph};
        pm.PaintGlyphCentered(dc, r, *pGlyph, colors);
    }
}

} // namespace

void CExtPaintManagerXP::PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data)
{
    if (::IsRectEmpty(&data.rect))
        return;
    const bool bResizable = data.Has(NcAreaButtonPaintData_t::BAR_RESIZABLE);
    const bool bActive = data.Has(NcAreaButtonPaintData_t::BAR_ACTIVE);
    // Zero is black and remains the colour for an enabled button that is hovered or pressed; the
    // branches below cover only disabled and idle.
    COLORREF clrGlyph = 0;
    if (!data.Has(NcAreaButtonPaintData_t::ENABLED))
        clrGlyph = GetColor(16);
    else if (!data.Has(NcAreaButtonPaintData_t::HOVER) && !data.Has(NcAreaButtonPaintData_t::PUSHED))
        clrGlyph = GetColor(bResizable && !bActive ? 21 : 14);
    PaintFlatNcAreaButton(*this, dc, data, clrGlyph);
}

// ---- Studio looks ----

// A resizable floating bar gets the classic raised buttons, except the
// options button of a bar in fixed mode; everything else the XP look.
void CExtPaintManagerStudio2005::PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data)
{
    if (!IsHighContrast() && data.Has(NcAreaButtonPaintData_t::BAR_RESIZABLE)
        && data.Has(NcAreaButtonPaintData_t::BAR_FLOATING)) {
        // The cast yields null when the source doesn't implement the interface, and the button
        // then counts as not fixed.
        IExtPaintNcButton* pButton = data.source != NULL ? dynamic_cast<IExtPaintNcButton*>(data.source) : NULL;
        CRuntimeClass* pMenuClass = CRuntimeClass::FromName("CExtBarNcAreaButtonMenu");
        // The order of tests matters: pButton is non-null only if data.source is, so checking it
        // first guards the IsKindOf call. If the class name isn't registered, pMenuClass is null
        // and the classic button is drawn.
        bool bFixedMenu = pButton != NULL && pMenuClass != NULL && data.source->IsKindOf(pMenuClass)
                          && pButton->PaintNcButton_IsBarFixedMode();
        if (!bFixedMenu) {
            CExtPaintManager::PaintNcAreaButton(dc, data);
            return;
        }
    }
    CExtPaintManagerXP::PaintNcAreaButton(dc, data);
}

// ---- Office 2007 and 2010 looks ----

// The XP shape with the theme's glyph colours: pairs of disabled, pressed,
// hover and idle, the first of each pair for a bar in fixed mode.
void CExtPaintManagerOffice2007_Impl::PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data)
{
    IExtPaintNcButton* pButton = data.source != NULL ? dynamic_cast<IExtPaintNcButton*>(data.source) : NULL;
    // Without the interface the fixed mode can't be asked for, so the XP colours are used instead.
    if (IsHighContrast() || pButton == NULL) {
        CExtPaintManagerXP::PaintNcAreaButton(dc, data);
        return;
    }
    if (::IsRectEmpty(&data.rect))
        return;
    const int nPair = !data.Has(NcAreaButtonPaintData_t::ENABLED) ? 0
                      : data.Has(NcAreaButtonPaintData_t::PUSHED) ? 1
                      : !data.Has(NcAreaButtonPaintData_t::HOVER) ? 3
                                                                  : 2;
    // The index runs from 0 to 7, so the array needs eight entries. A hovered button on a bar not
    // in fixed mode gives 2 * 2 + 1 = 5; a disabled one in fixed mode gives 0.
    const COLORREF clrGlyph = m_clrBarButtonGlyph[nPair * 2 + (pButton->PaintNcButton_IsBarFixedMode() ? 0 : 1)];
    PaintFlatNcAreaButton(*this, dc, data, clrGlyph);
}

// ---- Native look ----

void CExtPaintManagerNativeXP::PaintNcAreaButton(CDC& dc, NcAreaButtonPaintData_t& data)
{
    if (::IsRectEmpty(&data.rect))
        return;
    if (!IsThemed()) {
        CExtPaintManager::PaintNcAreaButton(dc, data);
        return;
    }
    const bool bEnabled = data.Has(NcAreaButtonPaintData_t::ENABLED);
    const bool bIsPushed = data.Has(NcAreaButtonPaintData_t::PUSHED);
    const bool bIsHover = data.Has(NcAreaButtonPaintData_t::HOVER);
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, data.source);
    // A source that is null or not a window leaves a null handle, and the theme is then opened
    // without a window.
    const HWND hWnd = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    if (data.glyph == 1) {
        // The close button is the visual style's small close button in every state.
        if (ux.OpenThemeData(hWnd, L"WINDOW") != NULL) {
            const int nState = !bEnabled ? 4 : bIsPushed ? 3 : bIsHover ? 2 : 1;
            ux.DrawThemeBackground(dc.GetSafeHdc(), WP_SMALLCLOSEBUTTON, nState, data.rect, &data.rect);
            ux.CloseTheme(true);
        }
        // Return even if the theme could not be opened; in that case no close button is drawn.
        return;
    }
    CRect r(data.rect);
    r.NormalizeRect();
    // Opening the theme is the last condition, so it happens only when a face will be drawn and is
    // matched by the CloseTheme below. If opening fails, the glyph is still drawn, without a face.
    if (bEnabled && (bIsHover || bIsPushed) && ux.OpenThemeData(hWnd, L"TOOLBAR") != NULL) {
        ux.DrawThemeBackground(dc.GetSafeHdc(), TP_BUTTON, bIsPushed ? TS_PRESSED : TS_HOT, r, &r);
        ux.CloseTheme(true);
    }
    // An idle button has no face behind its glyph, hence a different text colour from the hovered
    // and pressed states.
    const COLORREF clrGlyph = ::GetSysColor(!bEnabled                 ? COLOR_GRAYTEXT
                                            : (bIsHover || bIsPushed) ? COLOR_BTNTEXT
                                                                      : COLOR_HIGHLIGHTTEXT);
    // Shift only after the face is drawn, so that the glyph moves and the face stays in place.
    if (bIsPushed)
        r.OffsetRect(1, 1);
    if (const GlyphPattern_t* pGlyph = ExtGetIndexedGlyph(data.glyph)) {
        COLORREF colors[2] = {(COLORREF)-1, clrGlyph};
        PaintGlyphCentered(dc, r, *pGlyph, colors);
    }
}
