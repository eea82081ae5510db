// The toolkit's global objects, built at static initialisation in a fixed
// order (and destroyed in reverse): command manager, resource manager,
// registered messages, cursors, colour tables and glyphs.
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/core/ExtResourceManager.h"

#include <memory>
#include <new>
#include <vector>

/////////////////////////////////////////////////////////////////////////////
// GlyphPattern_t

GlyphPattern_t::GlyphPattern_t() : m_cx(0), m_cy(0), m_nColors(1), m_pBits(NULL), m_bOwnBits(false)
{}

// The cell pointer is kept as it is, so the array must hold cx * cy values and outlive the
// pattern. With the ownership flag false, neither Clear nor the destructor frees it.
GlyphPattern_t::GlyphPattern_t(int cx, int cy, int nColors, const UINT* pBits)
    : m_cx(cx), m_cy(cy), m_nColors(nColors), m_pBits(pBits), m_bOwnBits(false)
{}

// Delegating to the empty constructor first gives CopyFrom initialised members, which it needs
// because it begins with Clear. If the copy fails the pattern stays 0 x 0, and an angle that
// Rotate does not handle leaves a plain copy.
GlyphPattern_t::GlyphPattern_t(const GlyphPattern_t& src, int nAngle) : GlyphPattern_t()
{
    if (CopyFrom(src))
        Rotate(nAngle);
}

GlyphPattern_t::~GlyphPattern_t()
{
    Clear();
}

void GlyphPattern_t::Clear()
{
    // The ownership flag alone decides whether the cells are freed; borrowed cells belong to
    // someone else and are only forgotten.
    if (m_bOwnBits)
        delete[] m_pBits;
    m_pBits = NULL;
    m_bOwnBits = false;
    m_cx = m_cy = 0;
    m_nColors = 1;
}

bool GlyphPattern_t::CopyFrom(const GlyphPattern_t& src)
{
    // This must come before Clear, which would otherwise drop the very cells that are about to be
    // copied.
    if (&src == this)
        return true;
    Clear();
    // A source without cells passes on only its sizes and colour count; m_pBits then stays null
    // and GetAt answers 0 everywhere.
    if (src.m_pBits != NULL && src.m_cx > 0 && src.m_cy > 0) {
        // The cast makes the product a size_t, so it is not computed in int. On failure the
        // pattern is already cleared, hence empty and not half filled.
        UINT* p = new (std::nothrow) UINT[(size_t)src.m_cx * src.m_cy];
        if (p == NULL)
            return false;
        memcpy(p, src.m_pBits, sizeof(UINT) * (size_t)src.m_cx * src.m_cy);
        m_pBits = p;
        m_bOwnBits = true;
    }
    m_cx = src.m_cx;
    m_cy = src.m_cy;
    m_nColors = src.m_nColors;
    return true;
}

// The turned cells are written to a new array that replaces the old one only when complete. The
// old cells are never modified, which is what lets a pattern on borrowed cells be turned, and a
// failed allocation changes nothing.
void GlyphPattern_t::Rotate(int nAngle)
{
    // The angle is compared exactly and not normalised, so 0, 360 and -90 all leave the pattern as
    // it is.
    if ((nAngle != 90 && nAngle != 180 && nAngle != 270) || m_pBits == NULL || m_cx <= 0 || m_cy <= 0)
        return;
    const size_t n = (size_t)m_cx * m_cy;
    UINT* pNew = new (std::nothrow) UINT[n];
    if (pNew == NULL)
        return;
    // A quarter turn exchanges width and height (5 x 3 becomes 3 x 5); a half turn keeps them.
    const int cxNew = nAngle == 180 ? m_cx : m_cy, cyNew = nAngle == 180 ? m_cy : m_cx;
    for (int y = 0; y < m_cy; ++y)
        for (int x = 0; x < m_cx; ++x) {
            int tx, ty;
            switch (nAngle) {
                case 90:
                    // The bottom row becomes the left column. In a 5 x 3 glyph, cell (2, 2) goes
                    // to tx = 3 - 1 - 2 = 0, ty = 2, so a triangle pointing down then points left.
                    tx = m_cy - 1 - y;
                    ty = x;
                    break;
                case 180:
                    // Both axes are mirrored: in a 5 x 3 glyph, cell (2, 2) goes to (2, 0), which
                    // turns the bottom tip to the top.
                    tx = m_cx - 1 - x;
                    ty = m_cy - 1 - y;
                    break;
                default:
                    // This is the 270 case, since other angles returned above. In a 5 x 3 glyph,
                    // cell (2, 2) goes to tx = 2, ty = 5 - 1 - 2 = 2, the last of the three new
                    // columns, so a triangle pointing down then points right.
                    tx = y;
                    ty = m_cx - 1 - x;
                    break;
            }
            // The target index uses the new width as its row length and the source index the old
            // one; mixing them up would scramble every glyph that is not square.
            pNew[ty * cxNew + tx] = m_pBits[y * m_cx + x];
        }
    // The old cells may be freed only here, after the loops have read them all. From now on the
    // pattern owns its cells even if it borrowed them before.
    if (m_bOwnBits)
        delete[] m_pBits;
    m_pBits = pNew;
    m_bOwnBits = true;
    m_cx = cxNew;
    m_cy = cyNew;
}

int GlyphPattern_t::GetAt(int x, int y) const
{
    // The size test alone is not enough: a pattern copied from one without cells can have a width
    // and height while m_pBits is null.
    if (m_pBits == NULL || x < 0 || y < 0 || x >= m_cx || y >= m_cy)
        return 0;
    return m_pBits[y * m_cx + x];
}

bool GlyphPattern_t::IsTransparentCell(const GlyphPattern_t&, int, int, int nValue, LPARAM)
{
    return nValue == 0;
}

bool GlyphPattern_t::GenerateRegion(HRGN& hRgn, PFN_CellFilter pfnFilter, LPARAM lParam) const
{
    // The handle passed in must be null or a valid region, because any other value is handed to
    // DeleteObject. The new region belongs to the caller.
    if (hRgn != NULL)
        ::DeleteObject(hRgn);
    // CombineRgn needs an existing destination region, so the loop starts from an empty one.
    // Coordinates are in cells, with the glyph's top left corner at (0, 0).
    hRgn = ::CreateRectRgn(0, 0, 0, 0);
    if (hRgn == NULL)
        return false;
    // An explicit null filter behaves like the default argument and drops the cells of value 0.
    if (pfnFilter == NULL)
        pfnFilter = IsTransparentCell;
    for (int x = 0; x < m_cx; ++x)
        for (int y = 0; y < m_cy; ++y) {
            if (pfnFilter(*this, x, y, GetAt(x, y), lParam))
                continue;
            HRGN hCell = ::CreateRectRgn(x, y, x + 1, y + 1);
            // When GDI cannot supply another cell region, the cells gathered so far are kept and
            // the result is still true; true therefore means that hRgn exists, not that it covers
            // every kept cell.
            if (hCell == NULL)
                return true;
            ::CombineRgn(hRgn, hRgn, hCell, RGN_OR);
            ::DeleteObject(hCell);
        }
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Global objects, in creation order

// Command manager, resource manager class, resource manager.
CExtCmdManager::CExtCmdManagerAutoPtr g_CmdManager EXT_GLOBAL_ORDER(EXT_GP_CMD_MANAGER, 0);
// The class has its own place ahead of the object that uses it: priority 1000 + 2 * 100 = 1200,
// against 1300 for the manager on the next line.
IMPLEMENT_SERIAL_PRIORITY(CExtResourceManager, CObject, VERSIONABLE_SCHEMA | 1,
                          EXT_GLOBAL_PRIORITY(EXT_GP_RESOURCE_MANAGER_CLASS, 0))
CExtResourceManager::CExtResourceManagerAutoPtr g_ResourceManager EXT_GLOBAL_ORDER(EXT_GP_RESOURCE_MANAGER, 0);

namespace {

// Message n stands at index n - 1, so the order must match the numbers used by ExtMessagePlace and
// the registrations below. Windows derives the message value from the text, so changing a string
// gives a different message. The table holds only literals and is ready before any constructor
// runs.
const LPCTSTR g_arrMessageNames[EXT_REGISTERED_MESSAGE_COUNT] = {
    _T("CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl"),
    _T("CExtNcFrameWatchMDIMF::g_nMsgSurface"),
    _T("CExtControlBar::g_nMsgQueryFocusChangingEnabled"),
    _T("CExtControlBar::g_nMsgQueryRepositionCalcEffect"),
    _T("CExtControlBar::g_nMsgQueryIcon"),
    _T("CExtControlBar::g_nMsgPutToPopupMenu"),
    _T("CExtControlBar::g_nMsgConstructPopupMenu"),
    _T("CExtControlBar::g_nMsgDrawTrackedArea"),
    _T("CExtControlBar::g_nMsgCustomNcAreaQuery"),
    _T("CExtPopupMenuWnd::g_nMsgPrepareMenu"),
    _T("CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel"),
    _T("CExtPopupMenuWnd::g_nMsgPrepareDesktopBk"),
    _T("CExtPopupMenuWnd::g_nMsgPopupNext"),
    _T("CExtPopupMenuWnd::g_nMsgPopupPrev"),
    _T("CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded"),
    _T("CExtPopupMenuWnd::g_nMsgNotifyMenuClosed"),
    _T("CExtPopupMenuWnd::g_nMsgPopupDrawItem"),
    _T("CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea"),
    _T("CExtPopupMenuWnd::g_nMsgPopupDrawBackground"),
    _T("CExtPopupMenuWnd::g_nMsgCreateInplaceEdit"),
    _T("CExtPopupBaseWnd::g_nMsgTranslateKeyboardEvent"),
    _T("CExtPopupBaseWnd::g_nMsgTranslateMouseClickEvent"),
    _T("CExtPopupBaseWnd::g_nMsgTranslateMouseMoveEvent"),
    _T("CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent"),
    _T("CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation"),
    _T("CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonQuery"),
    _T("CExtPopupMenuWnd::g_nMsgItemCoveringNotification"),
    _T("CExtPopupMenuWnd::g_nMsgTearOff"),
    _T("CExtPopupMenuWnd::g_nMsgCustomFloatPos"),
    _T("CExtPopupMenuWnd::g_nMsgInstantiatePopupMenu"),
    _T("CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged"),
    _T("CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally"),
    _T("CExtPopupColorMenuWnd::g_nMsgNotifyCustColor"),
    _T("CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection"),
    _T("CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll"),
    _T("CExtMenuControlBar::g_nMsgPrepareSystemMenu"),
    _T("CExtToolControlBar::g_nMsgTrackButtonMenu"),
    _T("CExtToolControlBar::g_nMsgContinueTrackMenu"),
    _T("CExtHeaderCtrl::g_nMsgHeaderButtonClick"),
    _T("CExtPaintManager::g_nMsgPaintInheritedBackground"),
    _T("CExtContentExpandWnd::g_nMsgPaintItemContent"),
    _T("CExtColorCtrl::g_nMsgColorChanged"),
    _T("CExtPaintManager::CExtPaintManagerAutoPtr::m_nMsgPaintManagerChanged"),
};

// The array is zeroed before any constructor runs; 0 means not registered yet, or that
// registration failed.
UINT g_arrMessages[EXT_REGISTERED_MESSAGE_COUNT] = {};

// Registers the messages first..last (1-based) when constructed.
struct MessageRegistration
{
    // Both ends are included. The ranges used below must cover 1 to 42 without gaps and agree with
    // ExtMessagePlace, or a class's message variable could be read from a slot that is still 0.
    MessageRegistration(int nFirst, int nLast)
    {
        for (int i = nFirst; i <= nLast; ++i)
            g_arrMessages[i - 1] = ::RegisterWindowMessage(g_arrMessageNames[i - 1]);
    }
};

} // namespace

// The registrations come first at their places; the classes' own message
// variables follow them at the same places.
static MessageRegistration g_regMessages1 EXT_GLOBAL_ORDER(EXT_GP_MESSAGES_1_2, 0)(1, 2);

// Cursors (never released).
HCURSOR g_hCursorArrow = NULL;
HCURSOR g_hCursorSizeAll = NULL;
HCURSOR g_hCursorSizeNS = NULL;
HCURSOR g_hCursorSizeWE = NULL;
// Plain handles cannot take a priority, so this object fills them at place 5 (priority 1500);
// until then all four are null. Cursors loaded with a null instance are shared system cursors,
// which need no DestroyCursor.
static ExtInitAtPlace g_loadCursors EXT_GLOBAL_ORDER(EXT_GP_CURSORS, 0)([] {
    g_hCursorArrow = ::LoadCursor(NULL, IDC_ARROW);
    g_hCursorSizeAll = ::LoadCursor(NULL, IDC_SIZEALL);
    g_hCursorSizeNS = ::LoadCursor(NULL, IDC_SIZENS);
    g_hCursorSizeWE = ::LoadCursor(NULL, IDC_SIZEWE);
});

// Further messages; the objects in between belong to the bar and menu layers.
static MessageRegistration g_regMessages2 EXT_GLOBAL_ORDER(EXT_GP_MESSAGES_3_9, 0)(3, 9);
// Order number 0 puts the registration ahead of the class variables, which use 1: here 1000 + 12 *
// 100 = 2200, and a variable for message 10 is set at 2201.
static MessageRegistration g_regMessages3 EXT_GLOBAL_ORDER(EXT_GP_MESSAGES_10_24, 0)(10, 24);
static MessageRegistration g_regMessages4 EXT_GLOBAL_ORDER(EXT_GP_MESSAGES_25_29, 0)(25, 29);
static MessageRegistration g_regMessages5 EXT_GLOBAL_ORDER(EXT_GP_MESSAGES_30_33, 0)(30, 33);

// The resource is looked up on each call and not cached, so the name follows whatever the resource
// manager delivers at that moment.
CString CExtColorTableEntry::GetName() const
{
    CString s;
    // An id of 0 skips the lookup, so such an entry never touches the resource manager. Other
    // entries need g_ResourceManager to exist already.
    if (m_nNameId != 0 && g_ResourceManager->LoadResourceString(s, m_nNameId) && !s.IsEmpty())
        return s;
    return m_sName;
}

// Colour tables: the entries of each one after another, in table order.
const CExtColorTableEntry g_arrColorTable[40] EXT_GLOBAL_ORDER(EXT_GP_COLOR_TABLES, 0) = {
    {30302, RGB(0, 0, 0), _T("Black")},
    {30303, RGB(165, 42, 0), _T("Brown")},
    {30304, RGB(0, 64, 64), _T("Dark Olive Green")},
    {30305, RGB(0, 85, 0), _T("Dark Green")},
    {30306, RGB(0, 0, 94), _T("Dark Teal")},
    {30307, RGB(0, 0, 139), _T("Dark blue")},
    {30308, RGB(75, 0, 130), _T("Indigo")},
    {30309, RGB(40, 40, 40), _T("Dark grey")},
    {30310, RGB(139, 0, 0), _T("Dark red")},
    {30311, RGB(255, 104, 32), _T("Orange")},
    {30312, RGB(139, 139, 0), _T("Dark yellow")},
    {30313, RGB(0, 147, 0), _T("Green")},
    {30314, RGB(56, 142, 142), _T("Teal")},
    {30315, RGB(0, 0, 255), _T("Blue")},
    {30316, RGB(123, 123, 192), _T("Blue-grey")},
    {30325, RGB(102, 102, 102), _T("Grey - 50")},
    {30318, RGB(255, 0, 0), _T("Red")},
    {30319, RGB(255, 173, 91), _T("Light orange")},
    {30320, RGB(50, 205, 50), _T("Lime")},
    {30321, RGB(60, 179, 113), _T("Sea green")},
    {30322, RGB(127, 255, 212), _T("Aqua")},
    {30323, RGB(125, 158, 192), _T("Light blue")},
    {30324, RGB(128, 0, 128), _T("Violet")},
    {30317, RGB(127, 127, 127), _T("Grey - 40")},
    {30326, RGB(255, 192, 203), _T("Pink")},
    {30327, RGB(255, 215, 0), _T("Gold")},
    {30328, RGB(255, 255, 0), _T("Yellow")},
    {30329, RGB(0, 255, 0), _T("Bright green")},
    {30330, RGB(64, 224, 208), _T("Turquoise")},
    {30331, RGB(192, 255, 255), _T("Skyblue")},
    {30332, RGB(72, 0, 72), _T("Plum")},
    {30333, RGB(192, 192, 192), _T("Light grey")},
    {30334, RGB(255, 228, 225), _T("Rose")},
    {30335, RGB(210, 180, 140), _T("Tan")},
    {30336, RGB(255, 255, 224), _T("Light yellow")},
    {30337, RGB(152, 251, 152), _T("Pale green ")},
    {30338, RGB(175, 238, 238), _T("Pale turquoise")},
    {30339, RGB(104, 131, 139), _T("Pale blue")},
    {30340, RGB(230, 230, 250), _T("Lavender")},
    {30341, RGB(255, 255, 255), _T("White")},
};

// The entries are copies of elements of the long table, so that table must be built first: order 1
// gives priority 3101 after 3100. They are picked by position, for example index 15 is the entry
// "Grey - 50"; inserting or moving a line in the long table silently changes this list.
const CExtColorTableEntry g_arrColorTableShort[16] EXT_GLOBAL_ORDER(EXT_GP_COLOR_TABLES, 1) = {
    g_arrColorTable[0],  g_arrColorTable[15], g_arrColorTable[8],  g_arrColorTable[10],
    g_arrColorTable[11], g_arrColorTable[6],  g_arrColorTable[5],  g_arrColorTable[4],
    g_arrColorTable[39], g_arrColorTable[31], g_arrColorTable[16], g_arrColorTable[26],
    g_arrColorTable[27], g_arrColorTable[29], g_arrColorTable[13], g_arrColorTable[32],
};

static MessageRegistration g_regMessages6 EXT_GLOBAL_ORDER(EXT_GP_MESSAGES_34_35, 0)(34, 35);

/////////////////////////////////////////////////////////////////////////////
// Glyphs

namespace {

// Glyph source: width, height, colours and the rows ('.' 0, '#' 1, 'o' 2, '*' 3).
struct GlyphSource
{
    // The row text must be zero-terminated. The colour count plays no part in parsing;
    // GlyphTable::Add hands it to the pattern directly.
    int cx, cy, nColors;
    const char* rows;
};

// Pixel storage of the glyphs built from text; kept for the process's life.
class GlyphStore
{
public:
    // The returned pointer stays valid as long as the store: when the outer vector grows, the
    // inner vectors are moved and keep their buffers.
    const UINT* Parse(const GlyphSource& src)
    {
        std::vector<UINT> v;
        v.reserve((size_t)src.cx * src.cy);
        // Cells are simply counted in sequence and the slashes carry no position, so a row that is
        // one character short shifts all rows after it.
        for (const char* p = src.rows; *p; ++p) {
            switch (*p) {
                case '.': v.push_back(0); break;
                case '#': v.push_back(1); break;
                case 'o': v.push_back(2); break;
                case '*': v.push_back(3); break;
                default: break; // row separators
            }
        }
        // The result has exactly cx * cy cells: missing ones are filled with 0 and surplus ones
        // cut off. GlyphPattern_t relies on this size, as it indexes by width and height alone.
        v.resize((size_t)src.cx * src.cy, 0);
        m_store.push_back(std::move(v));
        return m_store.back().data();
    }

private:
    std::vector<std::vector<UINT>> m_store;
};

// Owns its glyphs and, through the store, the cells they borrow. Each glyph is a separate heap
// object, so pointers handed out stay valid while further glyphs are added.
class GlyphTable
{
public:
    const GlyphPattern_t* Add(int cx, int cy, int n, const char* rows)
    {
        GlyphSource s = {cx, cy, n, rows};
        m_glyphs.emplace_back(new GlyphPattern_t(cx, cy, n, m_store.Parse(s)));
        return m_glyphs.back().get();
    }
    // The source must not be null. It is left unchanged, as the new glyph turns its own private
    // copy of the cells.
    const GlyphPattern_t* Rotate(const GlyphPattern_t* src, int nAngle)
    {
        m_glyphs.emplace_back(new GlyphPattern_t(*src, nAngle));
        return m_glyphs.back().get();
    }
    int GetCount() const { return (int)m_glyphs.size(); }
    ~GlyphTable()
    {
        // The glyphs are removed one by one from the back because a vector does not promise an
        // order when it destroys its elements.
        while (!m_glyphs.empty())
            m_glyphs.pop_back(); // reverse order of creation
    }

private:
    // Declared before the glyphs so that it is destroyed after them; the parsed glyphs point into
    // its buffers.
    GlyphStore m_store;
    std::vector<std::unique_ptr<GlyphPattern_t>> m_glyphs;
};

// Menu and button glyphs.
struct MenuGlyphs
{
    GlyphTable table;
    // Plain pointers into the table, which owns the glyphs; nothing is deleted through this array.
    const GlyphPattern_t* m[EXT_MENU_GLYPH_COUNT];
    MenuGlyphs()
    {
        // A 5 x 3 triangle pointing down. The turns by 90 and 270 below make 3 x 5 triangles from
        // it, pointing left and right.
        m[0] = table.Add(5, 3, 2, "#####/.###./..#..");
        m[1] = table.Add(5, 6, 2, "#####/...../...../#####/.###./..#..");
        m[2] = table.Add(8, 5, 2, "##..##../.##..##./..##..##/.##..##./##..##..");
        m[3] = table.Add(6, 5, 2, "....../#...#./##..##/#...#./......");
        // A glyph can be turned only after its source has been stored in m; the array has no
        // initial values, so moving this line above the source would read an unset pointer.
        m[4] = table.Rotate(m[0], 90);
        m[5] = table.Rotate(m[1], 90);
        m[6] = table.Rotate(m[0], 270);
        m[7] = table.Rotate(m[1], 270);
        m[8] = table.Rotate(m[2], 90);
        m[9] = table.Rotate(m[3], 90);
        m[10] = table.Add(12, 16, 2,
                          "............/............/............/......#...../......##..../......###.../"
                          "......####../......#####./......######/......#####./......####../......###.../"
                          "......##..../......#...../............/............");
        m[11] = table.Add(12, 16, 2,
                          "#.........../#.........../#.........../#.....#...../#.....##..../#.....###.../"
                          "#.....####../#.....#####./#.....######/#.....#####./#.....####../#.....###.../"
                          "#.....##..../#.....#...../#.........../#...........");
        m[12] = table.Add(7, 8, 2, "...#.../..###../.##.##./##...##/...#.../..###../.##.##./##...##");
        m[13] = table.Add(7, 8, 2, "##...##/.##.##./..###../...#.../##...##/.##.##./..###../...#...");
    }
};

// Built at place 25 (priority 3500). ExtGetMenuGlyph dereferences its pointers, so objects at
// earlier places must not call it.
MenuGlyphs g_menuGlyphs EXT_GLOBAL_ORDER(EXT_GP_MENU_GLYPHS, 0);

} // namespace

const GlyphPattern_t& ExtGetMenuGlyph(int nIndex)
{
    // The function returns a reference and has no null to give back, so ENSURE throws for an index
    // outside 0 to 13. ExtGetIndexedGlyph returns NULL instead.
    ENSURE(nIndex >= 0 && nIndex < EXT_MENU_GLYPH_COUNT);
    return *g_menuGlyphs.m[nIndex];
}

int ExtGetMenuGlyphTableCount()
{
    return g_menuGlyphs.table.GetCount();
}

static MessageRegistration g_regMessages7 EXT_GLOBAL_ORDER(EXT_GP_MESSAGES_36_38, 0)(36, 38);
static MessageRegistration g_regMessages8 EXT_GLOBAL_ORDER(EXT_GP_MESSAGE_39, 0)(39, 39);

namespace {

// The indexed glyph table, created in its fixed index order.
struct IndexedGlyphs
{
    GlyphTable table;
    const GlyphPattern_t* g[EXT_INDEXED_GLYPH_COUNT] = {};
    // The constructor fills each index from 0 to 59 once, so the table ends with 60 glyphs. The
    // statements follow creation order, not index order (21 comes right after 1), and the glyphs
    // are destroyed in the reverse of it.
    IndexedGlyphs()
    {
        auto add9 = [&](int i, const char* rows) { g[i] = table.Add(9, 9, 2, rows); };
        // The source index must already be filled, since Rotate dereferences it; each rot call
        // therefore stands below the line that makes its source.
        auto rot = [&](int i, int src, int angle) { g[i] = table.Rotate(g[src], angle); };
        add9(0, "........./........./........./........./........./........./........./........./.........");
        add9(1, "........./.##....##/..##..##./...####../....##.../...####../..##..##./.##....##/.........");
        add9(21, "........./.##...##./..##.##../...###.../...###.../..##.##../.##...##./........./.........");
        add9(16, "........./.#.....#./..#...#../...#.#.../....#..../...#.#.../..#...#../.#.....#./.........");
        add9(2, "........./........./....#..../...###.../..#####../.#######./........./........./.........");
        // Glyph 2 points up, so its half turn points down and its 270 turn left. Glyph 5 is a half
        // turn of 4, in total 270 + 180 = 450, the same as 90, and points right.
        rot(3, 2, 180);
        rot(4, 2, 270);
        rot(5, 4, 180);
        add9(6, "........./........./........./........./........./........./.#######./.#######./.........");
        add9(7, "..######./..#....#./######.#./######.#./#....###./#....#.../#....#.../######.../.........");
        add9(8, "#########/#########/#.......#/#.......#/#.......#/#.......#/#.......#/#.......#/#########");
        add9(10, "..#####../..#..##../..#..##../..#..##../..#..##../.#######./....#..../....#..../.........");
        rot(11, 10, 90);
        add9(9, "...####../..##..##./..##..##./.....##../....##.../....##.../........./....##.../....##...");
        add9(12, "....#..../...###.../..#####../.#######./#########/..#####../..#####../..#####../.........");
        rot(13, 12, 180);
        rot(14, 12, 270);
        rot(15, 14, 180);
        add9(17, "........./........./....#..../...#.#.../..#...#../.#.....#./#########/........./.........");
        rot(18, 17, 180);
        rot(19, 17, 270);
        rot(20, 19, 180);
        add9(22, "........./........./....#..../....#..../..#####../....#..../....#..../........./.........");
        add9(23, "........./........./........./........./..#####../........./........./........./.........");
        add9(24, "#########/#.......#/#...#...#/#...#...#/#.#####.#/#...#...#/#...#...#/#.......#/#########");
        add9(25, "#########/#.......#/#.......#/#.......#/#.#####.#/#.......#/#.......#/#.......#/#########");
        // The same shape as glyph 24 with the inside filled by colour 2. Those cells are not 0, so
        // the default filter of GenerateRegion keeps them, while it leaves the inside of glyph 24
        // out.
        g[50] = table.Add(9, 9, 3,
                          "#########/#ooooooo#/#ooo#ooo#/#ooo#ooo#/#o#####o#/#ooo#ooo#/#ooo#ooo#/#ooooooo#/#########");
        g[51] = table.Add(9, 9, 3,
                          "#########/#ooooooo#/#ooooooo#/#ooooooo#/#o#####o#/#ooooooo#/#ooooooo#/#ooooooo#/#########");
        add9(26, "..#####../.#.....#./#...#...#/#...#...#/#.#####.#/#...#...#/#...#...#/.#.....#./..#####..");
        add9(27, "..#####../.#.....#./#.......#/#.......#/#.#####.#/#.......#/#.......#/.#.....#./..#####..");
        g[28] = table.Add(11, 11, 2,
                          ".....#...../....###..../...#####.../..#######../.#########./###########/"
                          "...#####.../...#####.../...#####.../...#####.../...........");
        rot(29, 28, 180);
        rot(30, 28, 270);
        rot(31, 30, 180);
        g[36] = table.Add(5, 3, 2, "..#../.###./#####");
        rot(37, 36, 180);
        rot(38, 36, 270);
        rot(39, 38, 180);
        g[40] = table.Add(9, 3, 2, "........./.#..#..#./.........");
        g[32] = table.Add(11, 11, 2,
                          "########.../#######..../######...../######...../#######..../########.../"
                          "##..#####../#....###.../......#..../.........../...........");
        // Each glyph turns the one before it, so 33, 34 and 35 stand at 90, 180 and 270 degrees
        // from 32; a changed angle here would carry on into the later ones.
        rot(33, 32, 90);
        rot(34, 33, 90);
        rot(35, 34, 90);
        // The rows use '*', value 3, so the colour count is 4: the values 0 to 3.
        g[41] = table.Add(10, 10, 4,
                          "....##..../....##..../...#*##.../...*..#.../..##..##../..*....#../.##....##./"
                          ".*......#./##......##/#ooooooooo");
        g[42] = table.Add(10, 10, 4,
                          "*********o/##......oo/.*......o./.##....oo./..*....o../..##..oo../...*..o.../"
                          "...#*oo.../....#o..../....#o....");
        rot(43, 42, 90);
        rot(44, 41, 90);
        // Glyph 57 comes before 56 because 56 is made from it. 57 points down and 56 up; their
        // quarter turns 58 and 59 are 5 x 9 and point left and right.
        g[57] = table.Add(9, 5, 2, "#########/.#######./..#####../...###.../....#....");
        rot(56, 57, 180);
        rot(58, 57, 90);
        rot(59, 56, 90);
        g[45] = table.Add(7, 7, 2, "#######/#######/......./#######/.#####./..###../...#...");
        g[46] = table.Add(
            7, 12, 2,
            "##.##../.##.##./..##.##/.##.##./##.##../......./......./......./......./.#####./..###../...#...");
        // Glyphs 47, 48 and 49 repeat the rows of menu glyphs 0, 12 and 13, but are separate
        // objects with their own cells; a change to one table does not reach the other.
        g[47] = table.Add(5, 3, 2, "#####/.###./..#..");
        g[48] = table.Add(7, 8, 2, "...#.../..###../.##.##./##...##/...#.../..###../.##.##./##...##");
        g[49] = table.Add(7, 8, 2, "##...##/.##.##./..###../...#.../##...##/.##.##./..###../...#...");
        g[52] = table.Add(7, 7, 2, "#######/......./...#.../..###../.#####./#######/.......");
        g[53] = table.Add(7, 7, 2, "#....#./#...##./#..###./#.####./#..###./#...##./#....#.");
        g[54] = table.Add(7, 7, 2, "......./#######/.#####./..###../...#.../......./#######");
        g[55] = table.Add(7, 7, 2, ".#....#/.##...#/.###..#/.####.#/.###..#/.##...#/.#....#");
    }
};

// Built at place 32 (priority 4200); earlier objects cannot get these glyphs yet.
IndexedGlyphs g_indexedGlyphs EXT_GLOBAL_ORDER(EXT_GP_INDEXED_GLYPHS, 0);

} // namespace

const GlyphPattern_t* ExtGetIndexedGlyph(int nIndex)
{
    // A bad index is answered with NULL, so callers must test it. The glyph belongs to the table
    // and must not be deleted.
    if (nIndex < 0 || nIndex >= EXT_INDEXED_GLYPH_COUNT)
        return NULL;
    return g_indexedGlyphs.g[nIndex];
}

int ExtGetIndexedGlyphTableCount()
{
    return g_indexedGlyphs.table.GetCount();
}

static MessageRegistration g_regMessages9 EXT_GLOBAL_ORDER(EXT_GP_MESSAGE_40, 0)(40, 40);
static MessageRegistration g_regMessages10 EXT_GLOBAL_ORDER(EXT_GP_MESSAGES_41_42, 0)(41, 42);

LPCTSTR ExtGetRegisteredMessageName(int nNumber)
{
    // A name is returned whether or not its message is registered yet, including number 43.
    if (nNumber < 1 || nNumber > EXT_REGISTERED_MESSAGE_COUNT)
        return NULL;
    return g_arrMessageNames[nNumber - 1];
}

UINT ExtGetRegisteredMessage(int nNumber)
{
    if (nNumber < 1 || nNumber > EXT_REGISTERED_MESSAGE_COUNT)
        return 0;
    UINT& n = g_arrMessages[nNumber - 1];
    // Only the last message, 43, is registered on demand, at its first request. Numbers 1 to 42
    // yield 0 until their place is reached, so an object that asks too early gets 0 and not a late
    // registration.
    if (n == 0 && nNumber == EXT_REGISTERED_MESSAGE_COUNT)
        n = ::RegisterWindowMessage(g_arrMessageNames[nNumber - 1]);
    return n;
}

bool ExtIsSentWithinThread(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A posted copy pumped by the thread's message loop may come from anywhere.
    const MSG* pCur = AfxGetCurrentMessage();
    // All four values must equal those of the message last taken from the queue. A sent message
    // that happens to match them is also treated as posted, so the answer is then false.
    bool bPosted = pCur != NULL && pCur->hwnd == hWnd && pCur->message == message && pCur->wParam == wParam
                   && pCur->lParam == lParam;
    // ISMEX_NOSEND only rules out a send from another thread; a posted message gives the same
    // result, which is why the comparison above is needed as well.
    return !bPosted && ::InSendMessageEx(NULL) == ISMEX_NOSEND;
}
