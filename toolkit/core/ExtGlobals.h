// The toolkit's process-wide objects: registered window messages, cached
// cursors, named colour tables and the menu, button and indexed glyphs.
#pragma once

#include <afx.h>

// A small glyph: one colour index per pixel, row by row from the top
// (0 transparent, 1 glyph colour, 2 and 3 further theme colours).
class GlyphPattern_t
{
public:
    // Borrows the bits.
    GlyphPattern_t(int cx, int cy, int nColors, const int* pBits);
    // Copy rotated by 90, 180 or 270 degrees (clockwise on screen); owns its bits.
    GlyphPattern_t(const GlyphPattern_t& source, int nAngle);
    virtual ~GlyphPattern_t();
    int GetWidth() const { return m_cx; }
    int GetHeight() const { return m_cy; }
    int GetColorCount() const { return m_nColors; }
    int GetAt(int x, int y) const;
    const int* GetBits() const { return m_pBits; }
private:
    int m_cx, m_cy, m_nColors;
    const int* m_pBits;
    int* m_pOwnBits;
    GlyphPattern_t(const GlyphPattern_t&) = delete;
    void operator=(const GlyphPattern_t&) = delete;
};

// One named colour of the colour menus.
struct CExtColorTableEntry
{
    UINT m_nStringId;
    COLORREF m_clr;
    LPCTSTR m_lpszName;
};

// Registered window messages of the toolkit, numbered 1 to 43 as in their
// table; 1 to 42 are registered at start, 43 with the theme owner.
enum { EXT_REGISTERED_MESSAGE_COUNT = 43 };
LPCTSTR ExtGetRegisteredMessageName(int nNumber);
UINT ExtGetRegisteredMessage(int nNumber);

// Cursors loaded once at start.
extern HCURSOR g_hCursorArrow, g_hCursorSizeAll, g_hCursorSizeNS, g_hCursorSizeWE;

// Colour tables: 40 named colours and 16 short-list colours.
extern const CExtColorTableEntry g_arrColorTable[40];
extern const CExtColorTableEntry g_arrColorTableShort[16];

// Menu and button glyphs M1 to M14 (index 0 is M1) and the indexed glyphs.
const GlyphPattern_t& ExtGetMenuGlyph(int nIndex);
const GlyphPattern_t* ExtGetIndexedGlyph(int nIndex);
enum { EXT_MENU_GLYPH_COUNT = 14, EXT_INDEXED_GLYPH_COUNT = 60 };
