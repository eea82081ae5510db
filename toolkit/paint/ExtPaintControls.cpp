// Combo box faces and header control items of the base, XP and native themes.
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include <afxgdiscope.h>

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtResourceManager.h"

// Paints combo box faces, framed edit and combo fields, and header items for several looks that
// offer the same set of paint methods. A look draws its own version or hands the call to a plainer
// one when high contrast, missing themes or an unsuitable source rule its version out. The framed
// field painters build a combo or push button description and pass it on, so button faces come
// from the look's own painters. Small local helpers choose the combo background and draw arrows,
// icons and text. This pointer is an optional hook that lets the program set a field's background
// per source object; null means there is no hook.
COLORREF (*CExtPaintManager::g_pfnGetComboBkColor)(CObject*) = NULL;

namespace {

// Sort arrows of the indexed glyph table: the base look's outlined pair
// (ink 1 plain, 2 light edge, 3 dark edge) and the filled triangles.
const GlyphPattern_t& SortArrowBase(bool bAscending)
{
    // The result of the lookup is dereferenced unchecked, so both indexes must exist in the glyph
    // table. The base header painter passes four colours for this pair, one entry more than the
    // number of inks, because entry 0 is not an ink.
    return *ExtGetIndexedGlyph(bAscending ? 41 : 42);
}
const GlyphPattern_t& SortArrowFilled(bool bAscending)
{
    // The filled pair has a single ink, which is why its callers pass a colour table of just two
    // entries.
    return *ExtGetIndexedGlyph(bAscending ? 2 : 3);
}

// An empty rectangle is how the header data says that a part is absent. The second test asks the
// DC's clip region, so parts outside the area being repainted cost nothing.
bool IsPartVisible(CDC& dc, const RECT& rc)
{
    return !::IsRectEmpty(&rc) && dc.RectVisible(&rc);
}

// Draws from the rectangle's top left corner and passes -1 for both sizes. The right and bottom
// edges serve only the visibility test, so the icon is not stretched or centred here.
void PaintIconIn(CExtPaintManager* pPM, CDC& dc, const CExtCmdIcon& icon, const RECT& rc)
{
    if (icon.IsEmpty() || !IsPartVisible(dc, rc))
        return;
    // The header painters hand icons over by const reference; the cast is what lets Paint be
    // called on one.
    const_cast<CExtCmdIcon&>(icon).Paint(pPM, dc.GetSafeHdc(), rc.left, rc.top, -1, -1, 0);
}

// Writes a header item's text with the font, colour and flags of the item. The header painters
// call it last, so the text lies over the face, the icons and the sort arrow.
void PaintHeaderText(CExtPaintManager* pPM, CExtPaintManager::HeaderItemPaintData_t& data)
{
    CDC& dc = *data.DC;
    // Null text, empty text and an absent or clipped text rectangle are sorted out before the DC
    // is touched, so this early return has nothing to restore.
    if (data.Text == NULL || *data.Text == 0 || !IsPartVisible(dc, data.TextRect))
        return;
    COLORREF clrOld = dc.SetTextColor(pPM->GetColor(1015, data.Source, data.LParam));
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    {
        // The inner block limits how long the font stays selected: the selection ends before the
        // background mode and text colour are put back.
        CScopedSelect font(dc.GetSafeHdc(), pPM->GetNormalFont(data.Source, data.LParam));
        // DrawText may write to its rectangle when the flags ask for measuring, so it gets a copy
        // and the item's own rectangle stays as it was.
        RECT rc = data.TextRect;
        ::DrawText(dc.GetSafeHdc(), data.Text, -1, &rc, data.DrawTextFlags);
    }
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(clrOld);
}

// The 5 x 3 down arrow centred in the rectangle.
void PaintComboArrow(CDC& dc, const RECT& rc, COLORREF clr)
{
    // In a 13 x 17 rectangle at the origin the arrow starts at x = 4, y = 7, and its rows are 5, 3
    // and 1 pixels wide at x = 4, 5 and 6. Integer division leaves an odd spare pixel on the right
    // or at the bottom.
    int x = rc.left + (rc.right - rc.left - 5) / 2, y = rc.top + (rc.bottom - rc.top - 3) / 2;
    for (int row = 0; row < 3; row++)
        dc.FillSolidRect(x + row, y + row, 5 - 2 * row, 1, clr);
}

// Picks the field colour in a fixed order: the caller's idle colour, then the program's hook, then
// a theme colour. The value -1 stands for no colour at the first two stages and lets the next one
// decide.
COLORREF ComboBackground(CExtPaintManager* pPM, CExtPaintManager::ComboButtonPaintData_t& data, bool bIdle)
{
    // The idle colour counts only when bIdle is set. BeginBlendedCombo passes false on purpose to
    // leave this override out.
    if (data.ColorIdle != (COLORREF)-1 && bIdle)
        return data.ColorIdle;
    if (CExtPaintManager::g_pfnGetComboBkColor != NULL) {
        // The hook is asked in hovered, pushed and disabled states too, and may decline a single
        // object by returning -1.
        COLORREF clr = CExtPaintManager::g_pfnGetComboBkColor(data.Source);
        if (clr != (COLORREF)-1)
            return clr;
    }
    return pPM->GetColor(data.Has(CExtPaintManager::ComboButtonPaintData_t::ENABLED) ? COLOR_WINDOW : COLOR_3DFACE,
                         data.Source, data.LParam);
}

// Cuts a strip of width w off one side of the frame at full height. For a frame from 0 to 100 and
// w = 13 the button spans 87 to 100, or 0 to 13 when it sits at the left. Nothing limits w to the
// frame's width.
RECT ComboButtonRect(const RECT& frm, int w, bool bAtLeft)
{
    RECT btn = frm;
    if (bAtLeft)
        btn.right = btn.left + w;
    else
        btn.left = btn.right - w;
    return btn;
}

} // namespace

// ---- combo box faces ----

void CExtPaintManager::PaintComboBox(CDC& dc, ComboButtonPaintData_t& data)
{
    // Only the rings, the button and the arrow are drawn here; the text area keeps what is already
    // on the DC. Idle means neither hovered nor pushed, and it is the only state in which the
    // caller's idle colour replaces the theme's.
    const bool bHover = data.Has(ComboButtonPaintData_t::HOVER), bPushed = data.Has(ComboButtonPaintData_t::PUSHED);
    const bool bEnabled = data.Has(ComboButtonPaintData_t::ENABLED), bIdle = !bHover && !bPushed;
    const bool bCustomIdle = data.ColorIdle != (COLORREF)-1 && bIdle;
    COLORREF A = bCustomIdle ? data.ColorIdle : GetColor(1006, data.Source, data.LParam);
    COLORREF N = bCustomIdle ? data.ColorIdle : GetColor(1000, data.Source, data.LParam);
    COLORREF D, E;
    // Without a caller's outer colour, the inner ring D is a darker shade of colour 1000 and the
    // outer ring takes N. With one, the outer ring takes that colour and N moves to the inner
    // ring.
    if (data.ColorOuter == (COLORREF)-1) {
        // The shade is computed, so it is mapped to a colour the device can really show; this
        // matters on palette displays.
        D = dc.GetNearestColor(AdjustColorHLS(GetColor(1000, data.Source, data.LParam), 0, -0.1, 0));
        E = N;
    } else {
        D = N;
        E = data.ColorOuter;
    }
    COLORREF T = E, U = E;
    // Hover and push turn the flat outer ring into a two-colour edge, T at the top and left and U
    // at the bottom and right, and override a caller's outer colour.
    if (!bIdle) {
        T = GetColor(1010, data.Source, data.LParam);
        U = GetColor(1007, data.Source, data.LParam);
    }
    const COLORREF G = ComboBackground(this, data, bIdle);
    RECT frm = data.Rect;
    dc.Draw3dRect(&frm, T, U);
    ::InflateRect(&frm, -1, -1);
    dc.Draw3dRect(&frm, bEnabled ? D : A, bEnabled ? D : A);
    // The button is cut from the frame after the one-pixel inset, so it never touches the outer
    // ring but shares its edge with the inner one.
    RECT btn = ComboButtonRect(frm, GetDropDownButtonWidth(data.Source, data.LParam),
                               data.HasOption(ComboButtonPaintData_t::BUTTON_AT_LEFT));
    if (!bIdle)
        dc.Draw3dRect(&btn, D, D);
    ::InflateRect(&btn, -1, -1);
    // Hover is withheld while the button is pushed, so the push button painter is told of one
    // state at a time.
    PushButtonPaintData_t pbd(data.Source, true, btn, _T(""), NULL, true, bHover && !bPushed, bPushed, false, bEnabled,
                              true, false, false, 0);
    PaintPushButton(dc, pbd);
    // This must come after the push button: it covers the button's outermost pixels with the field
    // colour, so that an idle button blends into the field.
    if (bIdle)
        dc.Draw3dRect(&btn, G, G);
    RECT rcArrow = btn;
    // The arrow moves one pixel right and down to follow the pressed face; the button rectangle
    // itself stays put.
    if (bPushed)
        ::OffsetRect(&rcArrow, 1, 1);
    PaintComboArrow(dc, rcArrow, ::GetSysColor(COLOR_BTNTEXT));
}

void CExtPaintManagerXP::PaintComboBox(CDC& dc, ComboButtonPaintData_t& data)
{
    // A combo shown inside a popup menu gets no outer ring and no inset, so its frame lies
    // directly on the given rectangle.
    const bool bPopup = ExtPaintGetPopupMenu(data.Source) != NULL;
    const bool bHover = data.Has(ComboButtonPaintData_t::HOVER), bPushed = data.Has(ComboButtonPaintData_t::PUSHED);
    const bool bEnabled = data.Has(ComboButtonPaintData_t::ENABLED), bIdle = !bHover && !bPushed;
    const bool bCustomIdle = data.ColorIdle != (COLORREF)-1 && bIdle;
    const COLORREF G = ComboBackground(this, data, bIdle);
    COLORREF O;
    // The caller's outer colour holds only while idle. Otherwise colour 1000 is used, darkened by
    // 0.1 for an enabled idle box and left at its own lightness for a hovered, pushed or disabled
    // one.
    if (data.ColorOuter != (COLORREF)-1 && bIdle)
        O = data.ColorOuter;
    else
        O = dc.GetNearestColor(
            AdjustColorHLS(GetColor(1000, data.Source, data.LParam), 0, (bEnabled && bIdle) ? -0.1 : 0.0, 0));
    // A separate hot colour overrides the outer ring outside the idle state, which is why it is
    // tested after the general choice.
    if (!bIdle && data.ColorOuterHot != (COLORREF)-1)
        O = data.ColorOuterHot;
    const COLORREF R = bCustomIdle ? data.ColorIdle : GetColor(2001, data.Source, data.LParam);
    const COLORREF H = bCustomIdle ? data.ColorIdle : GetColor(2004, data.Source, data.LParam);
    RECT frm = data.Rect;
    if (!bPopup) {
        // The option drops only the drawing of the outer ring. The inset is still applied, so the
        // button and inner frame land on the same pixels with or without it.
        if (!data.HasOption(ComboButtonPaintData_t::NO_OUTER_FRAME))
            dc.Draw3dRect(&frm, O, O);
        ::InflateRect(&frm, -1, -1);
    }
    dc.Draw3dRect(&frm, R, R);
    if (!bIdle)
        dc.Draw3dRect(&frm, H, H);
    RECT btn = ComboButtonRect(frm, GetDropDownButtonWidth(data.Source, data.LParam),
                               data.HasOption(ComboButtonPaintData_t::BUTTON_AT_LEFT));
    if (!bEnabled)
        ::InflateRect(&btn, -1, -1);
    RECT rcFace = btn;
    // In a menu the idle face gives up one pixel at the top, right and bottom but not at the left.
    // The full button rectangle is kept apart for the ring and the arrow below.
    if (bPopup && bIdle) {
        rcFace.top += 1;
        rcFace.right -= 1;
        rcFace.bottom -= 1;
    }
    // The last argument asks for a transparent background: for a disabled box, a missing source or
    // a list box. The null test has to stand before IsKindOf, which is called through the pointer.
    PushButtonPaintData_t pbd(data.Source, true, rcFace, _T(""), NULL, true, bHover, bPushed, false, bEnabled, true,
                              false, false, 0, NULL, false, 0,
                              !bEnabled || data.Source == NULL || data.Source->IsKindOf(RUNTIME_CLASS(CListBox)));
    PaintPushButton(dc, pbd);
    if (bIdle)
        dc.Draw3dRect(&btn, G, G);
    COLORREF clrArrow =
        !bEnabled ? ::GetSysColor(COLOR_GRAYTEXT) : GetColor(bPushed ? 21 : 18, data.Source, data.LParam);
    PaintComboArrow(dc, btn, clrArrow);
}

// Tells whether the blended face may be used. Callers fall back to the XP face on false; with
// bNeedEnabled off, disabled boxes qualify too.
bool CExtPaintManagerOffice2003::IsComboBlendable(CDC& dc, const ComboButtonPaintData_t& data, bool bNeedEnabled)
{
    if (data.Source == NULL || (bNeedEnabled && !data.Has(ComboButtonPaintData_t::ENABLED)))
        return false;
    // The blended path does not read these three override colours, so a caller that sets one of
    // them is served by the XP painter, which does.
    if (data.ColorIdle != (COLORREF)-1 || data.ColorOuter != (COLORREF)-1 || data.ColorOuterHot != (COLORREF)-1)
        return false;
    if (!data.Source->IsKindOf(RUNTIME_CLASS(CComboBox)) && !ExtPaintIsKindOf(data.Source, "CExtBarButton")
        && ExtPaintGetPopupMenu(data.Source) == NULL)
        return false;
    // The blend needs a themed dialog background to merge with and more than 8 bits per pixel to
    // show it.
    return IsDialogBkgndThemed(data.Source, 0) && dc.GetDeviceCaps(BITSPIXEL) > 8;
}

// Computes the inner frame and button rectangles, narrows the clip to the parts around the text,
// and lays the background. A non-zero result is a saved DC state that the caller must restore once
// the face is done; on 0 the clip has already been put back and the caller has to paint another
// way.
int CExtPaintManagerOffice2003::BeginBlendedCombo(CDC& dc, ComboButtonPaintData_t& data, bool bSkinned, RECT& rcInner,
                                                  RECT& rcButton)
{
    const bool bPopup = ExtPaintGetPopupMenu(data.Source) != NULL;
    const bool bLeft = data.HasOption(ComboButtonPaintData_t::BUTTON_AT_LEFT);
    const int w = GetDropDownButtonWidth(data.Source, data.LParam);
    rcInner = data.Rect;
    if (!bPopup)
        ::InflateRect(&rcInner, -1, -1);
    rcButton = ComboButtonRect(rcInner, w, bLeft);
    // The skinned face in a menu stands free of the frame: one pixel smaller all round and two
    // more on the side that faces the text.
    if (bSkinned && bPopup) {
        ::InflateRect(&rcButton, -1, -1);
        if (bLeft)
            rcButton.right -= 2;
        else
            rcButton.left += 2;
    }
    const int nGap = bSkinned ? 3 : 2;
    // For a 100 x 21 face with a 13 pixel button at the right and no skin, the inner frame is
    // 1..99, the button 86..99 and the text area 2..84, that is, two pixels short of the button.
    RECT rcEdit = {rcInner.left + 1, rcInner.top + 1, rcInner.right - nGap, rcInner.bottom - 1};
    if (bLeft)
        rcEdit.left = rcButton.right + 1;
    else
        rcEdit.right = rcButton.left - nGap;
    if (bPopup)
        ::InflateRect(&rcEdit, 1, 1);
    // Restoring the saved state (not dropping every clip) keeps the clip a
    // caller may have set around the face.
    const int nSaved = dc.SaveDC();
    // Outside menus, drawing is confined to the face minus its text area, so neither background
    // nor rings can wipe the text.
    if (!bPopup) {
        dc.IntersectClipRect(&data.Rect);
        dc.ExcludeClipRect(&rcEdit);
    }
    // The class test comes first and makes the cast to a window valid. Other sources skip the
    // background step and go on; only a failed background paint abandons the blended face.
    if (ExtPaintIsKindOf(data.Source, "CExtComboBoxBase")
        && !PaintDockerBkgndOrFill(true, dc, static_cast<CWnd*>(data.Source), 0)) {
        dc.RestoreDC(nSaved);
        return 0;
    }
    // These rings fill the margin around the text with the field colour. With the numbers above,
    // the right edges of the later rings fall on columns 86, 85, 84 and 83, closing the gap
    // between text and button; column 83 is already protected by the clip.
    if (!bPopup) {
        const COLORREF G = ComboBackground(this, data, false);
        RECT r = rcInner;
        dc.Draw3dRect(&r, G, G);
        if (bLeft)
            r.left += w - 1;
        else
            r.right -= w - 1;
        r.top += 1;
        r.bottom -= 1;
        dc.Draw3dRect(&r, G, G);
        r.left += 1;
        r.right -= 1;
        dc.Draw3dRect(&r, G, G);
        for (int i = 0; i < 2; i++) {
            if (bLeft)
                r.left += 1;
            else
                r.right -= 1;
            dc.Draw3dRect(&r, G, G);
        }
    }
    return nSaved;
}

void CExtPaintManagerOffice2003::PaintDisabledComboRing(CDC& dc, ComboButtonPaintData_t& data)
{
    // Enabled boxes and sources of another class are left alone; the class test also backs the
    // window cast further down.
    if (data.Has(ComboButtonPaintData_t::ENABLED) || !ExtPaintIsKindOf(data.Source, "CExtComboBoxBase"))
        return;
    RECT rcIn = data.Rect;
    ::InflateRect(&rcIn, -1, -1);
    // With the inside excluded, the dialog background lands only on the outermost pixel ring and
    // replaces the ring the XP face has just drawn there. It therefore has to run after that face.
    const int nSaved = dc.SaveDC();
    dc.ExcludeClipRect(&rcIn);
    PaintDockerBkgndOrFill(true, dc, static_cast<CWnd*>(data.Source), 0);
    dc.RestoreDC(nSaved);
}

void CExtPaintManagerOffice2003::PaintComboBox(CDC& dc, ComboButtonPaintData_t& data)
{
    if (IsHighContrast()) {
        CExtPaintManagerXP::PaintComboBox(dc, data);
        return;
    }
    RECT rcInner, rcButton;
    // The rectangles are filled in only when the blended face begins. A result of 0 covers both an
    // unsuitable box and a background that could not be painted.
    const int nSaved = IsComboBlendable(dc, data, true) ? BeginBlendedCombo(dc, data, false, rcInner, rcButton) : 0;
    if (nSaved == 0) {
        CExtPaintManagerXP::PaintComboBox(dc, data);
        PaintDisabledComboRing(dc, data);
        return;
    }
    const bool bHover = data.Has(ComboButtonPaintData_t::HOVER), bPushed = data.Has(ComboButtonPaintData_t::PUSHED);
    const bool bEnabled = data.Has(ComboButtonPaintData_t::ENABLED), bIdle = !bHover && !bPushed;
    if (!bIdle) {
        const COLORREF clr = GetColor(2004, data.Source, data.LParam);
        dc.Draw3dRect(&rcInner, clr, clr);
    } else if (ExtPaintGetPopupMenu(data.Source) != NULL) {
        // In a menu an idle box gets no frame, only a strip of colour 2011 inside the button,
        // inset by one pixel at the left and two on the other sides.
        RECT r = {rcButton.left + 1, rcButton.top + 2, rcButton.right - 2, rcButton.bottom - 2};
        dc.FillSolidRect(&r, GetColor(2011, data.Source, data.LParam));
    } else {
        const COLORREF clr = dc.GetNearestColor(AdjustColorHLS(GetColor(1000, data.Source, data.LParam), 0, -0.1, 0));
        dc.Draw3dRect(&data.Rect, clr, clr);
    }
    // Here a pushed button is reported as hovered too, unlike in the base face. The last argument
    // keeps the background of an idle button transparent, so the blended surface shows through.
    PushButtonPaintData_t pbd(data.Source, true, rcButton, _T(""), NULL, true, bHover || bPushed, bPushed, false,
                              bEnabled, true, false, false, 0, NULL, false, 0, bIdle);
    PaintPushButton(dc, pbd);
    PaintComboArrow(dc, rcButton,
                    !bEnabled ? ::GetSysColor(COLOR_GRAYTEXT)
                              : GetColor(bPushed ? 2007 : 18, data.Source, data.LParam));
    // Ends the clip set by BeginBlendedCombo; without it later drawing on this DC would stay cut
    // to the face.
    dc.RestoreDC(nSaved);
}

void CExtPaintManagerNativeXP::PaintComboBox(CDC& dc, ComboButtonPaintData_t& data)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintComboBox(dc, data);
        return;
    }
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, data.Source);
    if (ux.OpenThemeData(pWnd != NULL ? pWnd->GetSafeHwnd() : NULL, L"COMBOBOX") == NULL)
        return;
    const bool bButtonAtLeft = data.HasOption(ComboButtonPaintData_t::BUTTON_AT_LEFT);
    // Disabled wins over pushed and pushed over hovered, so a disabled box never looks hot. The
    // same state number serves the frame and the button.
    int nState = !data.Has(ComboButtonPaintData_t::ENABLED) ? 4
                 : data.Has(ComboButtonPaintData_t::PUSHED) ? 3
                 : data.Has(ComboButtonPaintData_t::HOVER)  ? 2
                                                            : 1;
    SIZE sz = {};
    // The call serves as a test that the theme can answer for this class; the size it returns is
    // not used, and the button width comes from the look's own metric.
    if (SUCCEEDED(ux.GetThemePartSize(dc.GetSafeHdc(), 0, nState, NULL, 1 /* TS_TRUE */, &sz))) {
        const int w = GetDropDownButtonWidth(data.Source, data.LParam);
        RECT rcButton = data.Rect;
        // Before Windows Vista the button sits one pixel inside the border; from Vista on it takes
        // the full height and edge of the face.
        if (!g_PaintManager.IsWinVistaOrLater())
            ::InflateRect(&rcButton, -1, -1);
        rcButton = ComboButtonRect(rcButton, w, bButtonAtLeft);
        RECT rcEdit = data.Rect;
        ::InflateRect(&rcEdit, -3, -3);
        // The text area stays out of the background drawing. For a face from 0 to 100 and a 17
        // pixel button at the right it runs from 3 to 80.
        if (bButtonAtLeft)
            rcEdit.left = data.Rect.left + w + 3;
        else
            rcEdit.right = data.Rect.right - w - 3;
        dc.ExcludeClipRect(&rcEdit);
        ux.DrawThemeBackground(dc.GetSafeHdc(), 0, nState, data.Rect, &data.Rect);
        dc.SelectClipRgn(NULL);
        ux.DrawThemeBackground(dc.GetSafeHdc(), 1 /* CP_DROPDOWNBUTTON */, nState, rcButton, &rcButton);
    }
    ux.CloseTheme(true);
}

// ---- in-place edit and combo pictures ----

namespace {

void PaintControlFrameExText(CExtPaintManager* pPM, CDC& dc, CExtPaintManager::ControlFrameExPaintData_t& data)
{
    // The text is held as a string object here, so an empty string is the only case of nothing to
    // draw.
    if (data.Text.IsEmpty())
        return;
    const bool bEnabled = data.Has(CExtPaintManager::ControlFrameExPaintData_t::ENABLED);
    COLORREF clrOld =
        dc.SetTextColor(pPM->GetColor(bEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT, data.Source, data.LParam));
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    {
        CScopedSelect font(dc.GetSafeHdc(), pPM->GetNormalFont(data.Source, data.LParam));
        // Text starts 5 pixels in and 2 down from the item's corner, so an item at (10, 10) has
        // its text at (15, 12). The right and bottom edges are not inset.
        RECT rc = {data.ItemRect.left + 5, data.ItemRect.top + 2, data.ItemRect.right, data.ItemRect.bottom};
        UINT nFlags = data.DrawTextFlags;
        if (g_ResourceManager->IsRightToLeft())
            nFlags |= DT_RTLREADING | DT_RIGHT;
        ::DrawText(dc.GetSafeHdc(), data.Text, -1, &rc, nFlags);
    }
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(clrOld);
}

} // namespace

void CExtPaintManager::PaintControlFrameEx(CDC& dc, ControlFrameExPaintData_t& data)
{
    const bool bEnabled = data.Has(ControlFrameExPaintData_t::ENABLED);
    const bool bHover = data.Has(ControlFrameExPaintData_t::HOVER);
    const COLORREF K = GetColor(bEnabled ? COLOR_WINDOW : COLOR_3DFACE, data.Source, data.LParam);
    const COLORREF clrWindow = GetColor(COLOR_WINDOW, data.Source, data.LParam);
    // The frame of a disabled field is pulled in by a pixel on each side, and in place of the
    // state-dependent face it gets a plain ring in window colour.
    RECT ctl = data.Rect;
    if (!bEnabled)
        ::InflateRect(&ctl, -1, -1);
    if (data.Has(ControlFrameExPaintData_t::IS_COMBO_BOX)) {
        if (bEnabled) {
            dc.FillSolidRect(&ctl, K);
            ComboButtonPaintData_t cb(data.Source, ctl, bHover, data.Has(ControlFrameExPaintData_t::PUSHED), true,
                                      false);
            // The constructor used here does not take the LParam, so it is copied by hand; colour
            // lookups in the nested painter would otherwise miss it.
            cb.LParam = data.LParam;
            // The field has a frame of its own. The XP face honours this option, while the base
            // face does not test it.
            cb.Options |= ComboButtonPaintData_t::NO_OUTER_FRAME;
            PaintComboBox(dc, cb);
            dc.SelectClipRgn(NULL);
        } else {
            dc.Draw3dRect(&ctl, clrWindow, clrWindow);
            PaintComboArrow(dc, ComboButtonRect(ctl, GetDropDownButtonWidth(data.Source, data.LParam), false),
                            GetColor(COLOR_WINDOWTEXT, data.Source, data.LParam));
        }
    } else if (bEnabled) {
        ControlFramePaintData_t ef(data.Source, ctl, true, bHover, true, false, false);
        ef.LParam = data.LParam;
        PaintEditFrame(dc, ef);
    } else {
        dc.Draw3dRect(&ctl, clrWindow, clrWindow);
    }
    // The item area is filled after the frame or combo face and before the text, so it covers
    // whatever those painters left under the text.
    RECT item = data.ItemRect;
    if (!bEnabled)
        ::InflateRect(&item, 0, -1);
    dc.FillSolidRect(&item, K);
    PaintControlFrameExText(this, dc, data);
}

void CExtPaintManagerXP::PaintControlFrameEx(CDC& dc, ControlFrameExPaintData_t& data)
{
    // Passing false keeps the hot button on this object's own PaintPushButton. A caller passing
    // true gets the XP button whatever the look.
    PaintControlFrameExXP(dc, data, GetDropDownButtonWidth(data.Source, data.LParam), false);
}

void CExtPaintManagerXP::PaintControlFrameExXP(CDC& dc, ControlFrameExPaintData_t& data, int nButtonWidth,
                                               bool bXPButton)
{
    const bool bEnabled = data.Has(ControlFrameExPaintData_t::ENABLED);
    const bool bHover = data.Has(ControlFrameExPaintData_t::HOVER);
    const bool bPushed = data.Has(ControlFrameExPaintData_t::PUSHED);
    auto C = [&](int n) { return GetColor(n, data.Source, data.LParam); };
    // Hovered, pushed and disabled items grow by one pixel to make room for a border around the
    // text; an enabled idle item has no border and keeps its size.
    RECT item = data.ItemRect;
    if (bHover || bPushed || !bEnabled)
        ::InflateRect(&item, 1, 1);
    const COLORREF clrFill = ::GetSysColor(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE);
    if (data.Has(ControlFrameExPaintData_t::IS_COMBO_BOX)) {
        // The button lies beside the item, not inside it. With the item's right edge at 80 and a
        // width of 13 the button spans 80 to 93, and the item is then widened to 93 so that one
        // fill and one border enclose both.
        RECT btn = {item.right, item.top, item.right + nButtonWidth, item.bottom};
        item.right += nButtonWidth;
        const int nSaved = dc.SaveDC();
        // While idle, the fill spares the inside of the button: columns 83 to 92 in the example
        // above. Saving and restoring the DC removes the hole again before anything else is drawn.
        if (!bHover && !bPushed && bEnabled) {
            RECT rcKeep = {btn.left + 3, btn.top + 1, btn.right - 1, btn.bottom - 1};
            dc.ExcludeClipRect(&rcKeep);
        }
        dc.FillSolidRect(&item, clrFill);
        dc.RestoreDC(nSaved);
        if (bHover || !bEnabled) {
            if (bEnabled) {
                PushButtonPaintData_t pbd(data.Source, true, btn, _T(""), NULL, true, bHover, bPushed, false, true,
                                          true, false, false, 0);
                if (bXPButton)
                    CExtPaintManagerXP::PaintPushButton(dc, pbd);
                else
                    PaintPushButton(dc, pbd);
                // Drawn after the button, so the common border is not broken where the button
                // meets the edge.
                dc.Draw3dRect(&item, C(2004), C(2004));
            } else {
                dc.Draw3dRect(&item, C(2012), C(2012));
            }
        }
        // The arrow is centred in a rectangle nudged down by a pixel, and nudged right as well
        // when the field is disabled.
        btn.top += 1;
        if (!bEnabled)
            btn.left += 1;
        PaintComboArrow(dc, btn,
                        !bEnabled ? ::GetSysColor(COLOR_GRAYTEXT) : C(bPushed ? COLOR_3DDKSHADOW : COLOR_WINDOWTEXT));
    } else {
        dc.FillSolidRect(&item, clrFill);
        if (!bEnabled)
            dc.Draw3dRect(&item, C(2012), C(2012));
        else if (bHover || bPushed)
            dc.Draw3dRect(&item, C(2004), C(2004));
    }
    PaintControlFrameExText(this, dc, data);
}

// ---- header items ----

void CExtPaintManager::PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    dc.FillSolidRect(&rc, GetColor(1000, pHelper, lParam));
}

void CExtPaintManagerXP::PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (IsHighContrast()) {
        CExtPaintManager::PaintHeaderItemBkgnd(dc, rc, pHelper, lParam);
        return;
    }
    dc.FillSolidRect(&rc, GetColor(2000, pHelper, lParam));
}

void CExtPaintManagerOffice2003::PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (IsHighContrast()) {
        CExtPaintManager::PaintHeaderItemBkgnd(dc, rc, pHelper, lParam);
        return;
    }
    // The gradient runs vertically from a darker shade at the bottom to a slightly lighter one at
    // the top; the first colour passed belongs to the bottom edge.
    COLORREF clr = GetColor(2001, pHelper, lParam);
    PaintGradientRect(dc, rc, AdjustColorHLS(clr, 0, -0.25, 0), AdjustColorHLS(clr, 0, 0.05, 0), true);
}

void CExtPaintManagerNativeXP::PaintHeaderItemBkgnd(CDC& dc, const RECT& rc, CObject* pHelper, LPARAM lParam)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintHeaderItemBkgnd(dc, rc, pHelper, lParam);
        return;
    }
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, pHelper);
    // A source that is not a window is looked up with a null window handle. If the header class
    // cannot be opened, the base fill is used, so the background never stays unpainted.
    if (ux.OpenThemeData(pWnd != NULL ? pWnd->GetSafeHwnd() : NULL, L"HEADER") == NULL) {
        CExtPaintManager::PaintHeaderItemBkgnd(dc, rc, pHelper, lParam);
        return;
    }
    // The drawing can still fail after the class has opened; the base fill then steps in, and the
    // theme is closed either way.
    if (FAILED(ux.DrawThemeBackground(dc.GetSafeHdc(), 3, 1, rc, &rc)))
        CExtPaintManager::PaintHeaderItemBkgnd(dc, rc, pHelper, lParam);
    ux.CloseTheme(true);
}

void CExtPaintManager::PaintHeaderItem(HeaderItemPaintData_t data)
{
    CDC& dc = *data.DC;
    const COLORREF clrHighlight = GetColor(20, data.Source, data.LParam),
                   clrDark = GetColor(21, data.Source, data.LParam);
    const COLORREF clrFace = GetColor(15, data.Source, data.LParam),
                   clrShadow = GetColor(1009, data.Source, data.LParam);
    // When the item has a button, the face ends where the button begins, so each part gets its own
    // complete border.
    RECT rcFace = data.ItemRect;
    if (!::IsRectEmpty(&data.ButtonRect))
        rcFace.right = data.ButtonRect.left;
    // Hover and press belong to one part at a time. ButtonPart tells which, and the other part is
    // drawn as idle.
    auto paintPart = [&](const RECT& rc, bool bHot) {
        const bool bHover = bHot && data.Hover, bPressed = bHot && data.Pressed;
        // An idle part is not filled, so the background already on the DC shows through. A press
        // fills with one of two brushes, depending on whether the pointer is still over the item.
        if (bHover && !bPressed)
            ::FillRect(dc.GetSafeHdc(), &rc, GetHelperBrush(0));
        else if (bPressed)
            ::FillRect(dc.GetSafeHdc(), &rc, GetHelperBrush(bHover ? 6 : 2));
        RECT r = rc;
        // A pressed part swaps its edges: dark outside at the top left and light at the bottom
        // right, which makes it look sunken.
        if (bPressed) {
            dc.Draw3dRect(&r, clrDark, clrHighlight);
            ::InflateRect(&r, -1, -1);
            dc.Draw3dRect(&r, clrShadow, clrFace);
        } else {
            dc.Draw3dRect(&r, clrHighlight, clrDark);
            ::InflateRect(&r, -1, -1);
            dc.Draw3dRect(&r, clrFace, clrShadow);
        }
    };
    paintPart(rcFace, !data.ButtonPart);
    if (IsPartVisible(dc, data.ButtonRect)) {
        paintPart(data.ButtonRect, data.ButtonPart);
        PaintIconIn(this, dc, data.ButtonIcon, data.ButtonIconRect);
    }
    PaintIconIn(this, dc, data.Icon, data.IconRect);
    if (data.Sorted && IsPartVisible(dc, data.SortArrowRect)) {
        // Entries 1 to 3 match the inks of the outlined arrow: plain, light edge and dark edge.
        // Entry 0 is only a placeholder.
        COLORREF clrs[4] = {0, GetColor(16, data.Source, data.LParam), clrHighlight, clrDark};
        PaintGlyphCentered(dc, data.SortArrowRect, SortArrowBase(data.Ascending), clrs);
    }
    PaintHeaderText(this, data);
}

// The XP look of one header part: a frame when idle, fills when hot.
static void PaintHeaderPartXP(CExtPaintManager* pPM, CDC& dc, const RECT& rc, bool bHover, bool bPressed,
                              CObject* pSource, LPARAM lParam)
{
    // Both colours are used by the idle and hovered states. A pressed part is filled without any
    // frame, and an idle one is framed without any fill.
    const COLORREF clrLight = pPM->GetColor(20, pSource, lParam), clrShadow = pPM->GetColor(16, pSource, lParam);
    if (!bHover && !bPressed) {
        dc.Draw3dRect(&rc, clrLight, clrShadow);
        return;
    }
    if (bPressed) {
        ::FillRect(dc.GetSafeHdc(), &rc, pPM->GetHelperBrush(bHover ? 6 : 2));
        return;
    }
    ::FillRect(dc.GetSafeHdc(), &rc, pPM->GetHelperBrush(4));
    dc.Draw3dRect(&rc, clrLight, clrShadow);
}

void CExtPaintManagerXP::PaintHeaderItem(HeaderItemPaintData_t data)
{
    if (IsHighContrast()) {
        CExtPaintManager::PaintHeaderItem(data);
        return;
    }
    CDC& dc = *data.DC;
    RECT rcFace = data.ItemRect;
    if (!::IsRectEmpty(&data.ButtonRect))
        rcFace.right = data.ButtonRect.left;
    // Kept for the sort arrow further down, which sits on the face and changes from colour 16 to
    // colour 20 while the face is pressed. A pressed button part does not affect it.
    const bool bFacePressed = !data.ButtonPart && data.Pressed;
    PaintHeaderPartXP(this, dc, rcFace, !data.ButtonPart && data.Hover, bFacePressed, data.Source, data.LParam);
    if (IsPartVisible(dc, data.ButtonRect)) {
        PaintHeaderPartXP(this, dc, data.ButtonRect, data.ButtonPart && data.Hover, data.ButtonPart && data.Pressed,
                          data.Source, data.LParam);
        PaintIconIn(this, dc, data.ButtonIcon, data.ButtonIconRect);
    }
    PaintIconIn(this, dc, data.Icon, data.IconRect);
    if (data.Sorted && IsPartVisible(dc, data.SortArrowRect)) {
        COLORREF clrs[2] = {0, GetColor(bFacePressed ? 20 : 16, data.Source, data.LParam)};
        PaintGlyphCentered(dc, data.SortArrowRect, SortArrowFilled(data.Ascending),
                           clrs);
    }
    PaintHeaderText(this, data);
}

void CExtPaintManagerNativeXP::PaintHeaderItem(HeaderItemPaintData_t data)
{
    if (!IsThemed()) {
        CExtPaintManager::PaintHeaderItem(data);
        return;
    }
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    CWnd* pWnd = DYNAMIC_DOWNCAST(CWnd, data.Source);
    // Without a header theme the whole item goes to the base painter, which draws text and icons
    // as well, so nothing more may be drawn here.
    if (ux.OpenThemeData(pWnd != NULL ? pWnd->GetSafeHwnd() : NULL, L"HEADER") == NULL) {
        CExtPaintManager::PaintHeaderItem(data);
        return;
    }
    CDC& dc = *data.DC;
    RECT rcFace = data.ItemRect;
    if (!::IsRectEmpty(&data.ButtonRect))
        rcFace.right = data.ButtonRect.left;
    // Draws the header background under the item part first, so a part with see-through areas
    // still has a surface. If the item part itself fails, only that part falls back to the XP
    // look. A press takes precedence over hover.
    auto part = [&](const RECT& rc, bool bHover, bool bPressed) {
        int nState = bPressed ? 3 : (bHover ? 2 : 1);
        ux.DrawThemeBackground(dc.GetSafeHdc(), 3, 1, rc, &rc);
        if (FAILED(ux.DrawThemeBackground(dc.GetSafeHdc(), 1, nState, rc, &rc)))
            PaintHeaderPartXP(this, dc, rc, bHover, bPressed, data.Source, data.LParam);
    };
    part(rcFace, !data.ButtonPart && data.Hover, !data.ButtonPart && data.Pressed);
    if (IsPartVisible(dc, data.ButtonRect)) {
        part(data.ButtonRect, data.ButtonPart && data.Hover, data.ButtonPart && data.Pressed);
        PaintIconIn(this, dc, data.ButtonIcon, data.ButtonIconRect);
    }
    // The theme is no longer needed once the parts are drawn; icons, arrow and text below do not
    // use it.
    ux.CloseTheme(true);
    PaintIconIn(this, dc, data.Icon, data.IconRect);
    if (data.Sorted && IsPartVisible(dc, data.SortArrowRect)) {
        COLORREF clrs[2] = {0, GetColor(16, data.Source, data.LParam)};
        PaintGlyphCentered(dc, data.SortArrowRect, SortArrowFilled(data.Ascending),
                           clrs);
    }
    PaintHeaderText(this, data);
}
