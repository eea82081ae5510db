// The base theme's caption buttons of control bars and the glyphs of window
// commands, drawn from the 9 x 9 two-colour caption glyph table.
#include "toolkit/paint/ExtPaintManager.h"

#include "toolkit/core/ExtGlobals.h"

namespace {

// Cells: 1 drawn, 0 transparent; nine rows of nine.
const int g_bitsClose[81] = {
    0,0,0,0,0,0,0,0,0,
    1,1,0,0,0,0,0,1,1,
    0,1,1,0,0,0,1,1,0,
    0,0,1,1,0,1,1,0,0,
    0,0,0,1,1,1,0,0,0,
    0,0,1,1,0,1,1,0,0,
    0,1,1,0,0,0,1,1,0,
    1,1,0,0,0,0,0,1,1,
    0,0,0,0,0,0,0,0,0,
};
const int g_bitsArrowDown[81] = {
    0,0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,0,
    0,1,1,1,1,1,1,1,0,
    0,0,1,1,1,1,1,0,0,
    0,0,0,1,1,1,0,0,0,
    0,0,0,0,1,0,0,0,0,
    0,0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,0,
};
const int g_bitsMinimize[81] = {
    0,0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,0,
    0,1,1,1,1,1,1,1,0,
    0,1,1,1,1,1,1,1,0,
    0,0,0,0,0,0,0,0,0,
};
const int g_bitsRestore[81] = {
    0,0,0,1,1,1,1,1,1,
    0,0,0,1,1,1,1,1,1,
    0,0,0,1,0,0,0,0,1,
    1,1,1,1,1,1,0,0,1,
    1,1,1,1,1,1,0,0,1,
    1,0,0,0,0,1,1,1,1,
    1,0,0,0,0,1,0,0,0,
    1,0,0,0,0,1,0,0,0,
    1,1,1,1,1,1,0,0,0,
};
const int g_bitsMaximize[81] = {
    1,1,1,1,1,1,1,1,1,
    1,1,1,1,1,1,1,1,1,
    1,0,0,0,0,0,0,0,1,
    1,0,0,0,0,0,0,0,1,
    1,0,0,0,0,0,0,0,1,
    1,0,0,0,0,0,0,0,1,
    1,0,0,0,0,0,0,0,1,
    1,0,0,0,0,0,0,0,1,
    1,1,1,1,1,1,1,1,1,
};
const int g_bitsHelp[81] = {
    0,0,1,1,1,1,1,0,0,
    0,1,1,0,0,0,1,1,0,
    0,1,1,0,0,0,1,1,0,
    0,0,0,0,0,1,1,0,0,
    0,0,0,0,1,1,0,0,0,
    0,0,0,0,1,1,0,0,0,
    0,0,0,0,0,0,0,0,0,
    0,0,0,0,1,1,0,0,0,
    0,0,0,0,1,1,0,0,0,
};
const int g_bitsCloseThin[81] = {
    0,0,0,0,0,0,0,0,0,
    0,1,0,0,0,0,0,1,0,
    0,0,1,0,0,0,1,0,0,
    0,0,0,1,0,1,0,0,0,
    0,0,0,0,1,0,0,0,0,
    0,0,0,1,0,1,0,0,0,
    0,0,1,0,0,0,1,0,0,
    0,1,0,0,0,0,0,1,0,
    0,0,0,0,0,0,0,0,0,
};
const int g_bitsCloseSmall[81] = {
    0,0,0,0,0,0,0,0,0,
    0,1,1,0,0,0,1,1,0,
    0,0,1,1,0,1,1,0,0,
    0,0,0,1,1,1,0,0,0,
    0,0,0,1,1,1,0,0,0,
    0,0,1,1,0,1,1,0,0,
    0,1,1,0,0,0,1,1,0,
    0,0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,0,
};

} // namespace

const GlyphPattern_t* ExtGetCaptionGlyph(int nIndex)
{
    static const GlyphPattern_t s_close(9, 9, 2, g_bitsClose), s_arrow(9, 9, 2, g_bitsArrowDown),
        s_min(9, 9, 2, g_bitsMinimize), s_restore(9, 9, 2, g_bitsRestore), s_max(9, 9, 2, g_bitsMaximize),
        s_help(9, 9, 2, g_bitsHelp), s_thin(9, 9, 2, g_bitsCloseThin), s_small(9, 9, 2, g_bitsCloseSmall);
    switch (nIndex)
    {
    case 1: return &s_close;
    case 3: return &s_arrow;
    case 6: return &s_min;
    case 7: return &s_restore;
    case 8: return &s_max;
    case 9: return &s_help;
    case 16: return &s_thin;
    case 21: return &s_small;
    default: return NULL;
    }
}

void CExtPaintManager::PaintSysCmdGlyph(CDC& dc, UINT nSysCmdID, const RECT& rcItem, bool bHover, bool bPushed,
                                        bool bEnabled, COLORREF clrForce)
{
    int nGlyph = 0;
    switch (nSysCmdID)
    {
    case SC_CLOSE: nGlyph = 1; break;
    case SC_MINIMIZE: nGlyph = 6; break;
    case SC_RESTORE: nGlyph = 7; break;
    case SC_MAXIMIZE: nGlyph = 8; break;
    case SC_CONTEXTHELP: nGlyph = 9; break;
    default: return;
    }
    const GlyphPattern_t& glyph = *ExtGetCaptionGlyph(nGlyph);
    RECT r = rcItem;
    if (bPushed)
    {
        SIZE off = GetPushedOffset();
        ::OffsetRect(&r, off.cx, off.cy);
    }
    COLORREF colors[2] = {(COLORREF)-1, clrForce};
    if (clrForce == (COLORREF)-1)
    {
        if (!bEnabled)
        {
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

void CExtPaintManager::PaintNcAreaButton(CDC& dc, const RECT& rc, bool, bool, CObject*,
                                         NcAreaButtonPaintData_t& data)
{
    if (::IsRectEmpty(&data.rect))
        return;
    (void)rc;
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE), clrShadow = ::GetSysColor(COLOR_BTNSHADOW),
                   clrDark = ::GetSysColor(COLOR_3DDKSHADOW), clrLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const bool bEnabled = data.Has(NcAreaButtonPaintData_t::__ENABLED);
    const bool bPushed = data.Has(NcAreaButtonPaintData_t::__PUSHED);
    const bool bHover = data.Has(NcAreaButtonPaintData_t::__HOVER);
    CRect r(data.rect);
    r.NormalizeRect();
    if ((r.Width() & 1) != 0)
        r.left += 1;
    if ((r.Height() & 1) != 0)
        r.top += 1;
    if (data.glyph == 1)
        data.glyph = 21;
    if (!data.Has(NcAreaButtonPaintData_t::__BAR_FLOATING))
        r.InflateRect(1, 1);
    r.left -= 1;
    r.top -= 1;
    dc.FillSolidRect(&r, clrFace);
    if (const GlyphPattern_t* pGlyph = ExtGetCaptionGlyph(data.glyph))
    {
        CRect rGlyph = r;
        if (bPushed)
            rGlyph.OffsetRect(1, 1);
        COLORREF colors[2] = {(COLORREF)-1, ::GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT)};
        PaintGlyphCentered(dc, rGlyph, *pGlyph, colors);
    }
    if (bEnabled && bPushed)
    {
        dc.Draw3dRect(&r, clrShadow, clrLight);
        return;
    }
    if (bEnabled && bHover)
    {
        dc.Draw3dRect(&r, clrFace, clrDark);
        r.DeflateRect(1, 1);
    }
    dc.Draw3dRect(&r, clrLight, clrShadow);
}
