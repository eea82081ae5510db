// The marks of checked menu items and a plain fill, shared by the menu item painters of the themes.
#pragma once

#include "toolkit/paint/ExtPaintManager.h"

// The mark of a menu item centred in its icon box: the radio dot when not
// checked, else the indeterminate mark or the check mark.
void PaintMenuItemMark(CDC& dc, const RECT& rcBox, bool bChecked, bool bIndeterminate, COLORREF clr);

// The base theme's item painter; bNative gives the native look's variant under visual
// styles (no row fills, the platform's menu colours, text always drawn by state).
void PaintMenuItemClassic(CExtPaintManager& pm, CDC& dc, CExtPaintManager::MenuItemPaintData_t& data, bool bNative);

// The large sub-menu arrow (with a leading bar for a split item) centred in its box.
void PaintMenuLargeArrow(CExtPaintManager& pm, CDC& dc, const RECT& rcBox, bool bSplit, COLORREF clr);
// The double chevron (8 x 5, pointing right; turned by 90 degrees: 5 x 8,
// pointing down) with its top-left cell at (x, y).
void PaintDoubleChevron(CDC& dc, int x, int y, bool bTurned, COLORREF clr);
// The content-expand button's glyph sets (small arrow, double chevron, both
// turned for vertical bars) of the base and native looks, of the XP look and
// of the Office 2003 look; the same shapes in each.
extern const GlyphPattern_t* const g_arrExpandGlyphsBase[4];
extern const GlyphPattern_t* const g_arrExpandGlyphsXP[4];
extern const GlyphPattern_t* const g_arrExpandGlyphsOffice2003[4];
// The expand item's double chevron turned to point down, centred in rcBox.
void PaintMenuExpandGlyph(CDC& dc, const RECT& rcBox, COLORREF clr);

// Fills rc with one colour; nothing for an empty rectangle or colour -1.
void FillMenuSolid(CDC& dc, const RECT& rc, COLORREF clr);
