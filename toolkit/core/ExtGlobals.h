// The toolkit's process-wide objects: registered window messages, cached
// cursors, named colour tables and the menu, button and indexed glyphs.
#pragma once

#include <afx.h>

// A small glyph: one colour index per pixel, row by row from the top
// (0 transparent, 1 glyph colour, 2 and 3 further theme colours).
class GlyphPattern_t
{
public:
    // Empty: 0 x 0, one colour, no cells.
    GlyphPattern_t();
    // Borrows the cells (unsigned 32-bit colour indexes, row by row).
    GlyphPattern_t(int cx, int cy, int nColors, const UINT* pBits);
    // Copy rotated by 90, 180 or 270 degrees (clockwise on screen); owns its bits.
    GlyphPattern_t(const GlyphPattern_t& source, int nAngle);
    virtual ~GlyphPattern_t();
    int GetWidth() const { return m_cx; }
    int GetHeight() const { return m_cy; }
    SIZE GetSize() const { return SIZE{m_cx, m_cy}; }
    int GetColorCount() const { return m_nColors; }
    // The cell at (x, y); 0 outside the pattern or without cells.
    int GetAt(int x, int y) const;
    int GetValue(int x, int y) const { return GetAt(x, y); }
    const UINT* GetBits() const { return m_pBits; }
    bool OwnsBits() const { return m_bOwnBits; }

    // Takes a private copy of the source's cells and sizes; false (and empty)
    // when the cells cannot be allocated.
    bool CopyFrom(const GlyphPattern_t& source);
    // Back to the empty state.
    void Clear();
    // Quarter turns clockwise (90), half turn (180), quarter turn back (270);
    // other angles and patterns without cells stay as they are. A pattern
    // that borrows its cells takes a copy first, so a shared table is never
    // written; when that copy cannot be made the pattern stays unchanged.
    void Rotate(int nAngle);

    // Filter of GenerateRegion: true leaves the cell out of the region.
    typedef bool (*PFN_CellFilter)(const GlyphPattern_t& glyph, int x, int y, int nValue, LPARAM lParam);
    static bool IsTransparentCell(const GlyphPattern_t& glyph, int x, int y, int nValue, LPARAM lParam);
    // Replaces hRgn (deleted when not null) by a new region made of one
    // 1 x 1 rectangle per cell that the filter keeps; cells are visited
    // column by column, top to bottom. An empty pattern leaves the empty
    // region; false when no region could be made at all.
    bool GenerateRegion(HRGN& hRgn, PFN_CellFilter pfnFilter = IsTransparentCell, LPARAM lParam = 0) const;

private:
    int m_cx, m_cy, m_nColors;
    const UINT* m_pBits;
    bool m_bOwnBits;
    GlyphPattern_t(const GlyphPattern_t&) = delete;
    void operator=(const GlyphPattern_t&) = delete;
};

// One named colour of the colour menus: the colour popup menu's entry type
// (CExtPopupColorMenuWnd::COLORREF_TABLE_ENTRY). It is declared here, below the
// menus, because the toolkit's colour tables below are made of its objects.
class CExtColorTableEntry
{
public:
    CExtColorTableEntry(UINT nNameId = 0, COLORREF clr = 0, LPCTSTR lpszName = NULL)
        : m_nNameId(nNameId), m_clr(clr), m_sName(lpszName != NULL ? lpszName : _T(""))
    {}
    virtual ~CExtColorTableEntry() {}
    // The string resource when it loads and is not empty, else the English name.
    virtual CString GetName() const;
    UINT m_nNameId;
    COLORREF m_clr;
    CString m_sName;
};

// Registered window messages of the toolkit, numbered 1 to 43 as in their
// table; 1 to 42 are registered at start, 43 with the theme owner.
enum
{
    EXT_REGISTERED_MESSAGE_COUNT = 43
};
LPCTSTR ExtGetRegisteredMessageName(int nNumber);
UINT ExtGetRegisteredMessage(int nNumber);
// Whether the message being handled by hWnd was sent by a caller of the same
// thread (not posted, not sent from another thread or process): only then may
// a handler use the pointers such a message carries.
bool ExtIsSentWithinThread(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Cursors loaded once at start.
extern HCURSOR g_hCursorArrow, g_hCursorSizeAll, g_hCursorSizeNS, g_hCursorSizeWE;

// Colour tables: 40 named colours and 16 short-list colours.
extern const CExtColorTableEntry g_arrColorTable[40];
extern const CExtColorTableEntry g_arrColorTableShort[16];

// Menu and button glyphs M1 to M14 (index 0 is M1) and the indexed glyphs.
const GlyphPattern_t& ExtGetMenuGlyph(int nIndex);
const GlyphPattern_t* ExtGetIndexedGlyph(int nIndex);
enum
{
    EXT_MENU_GLYPH_COUNT = 14,
    EXT_INDEXED_GLYPH_COUNT = 60
};
// Toolkit-internal: the glyphs each table holds; 0 before the table is made
// and again once it is destroyed.
int ExtGetMenuGlyphTableCount();
int ExtGetIndexedGlyphTableCount();
