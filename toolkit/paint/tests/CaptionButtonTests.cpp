// The themes' caption buttons and window-command glyphs, read back pixel by pixel.
#include "PaintTestUtil.h"

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

TEST(PaintCaptionButtons, CloseButtonUsesTheSmallCrossAndARaisedFrame)
{
    ScopedTheme<CExtPaintManager> pm;
    CTestCanvas c(24, 24);
    RECT rc = {4, 4, 18, 18}; // even size: no odd-size adjustment
    CExtPaintManager::NcAreaButtonPaintData_t data(NULL, rc, 1, false, false, true, false, false, false);
    pm->PaintNcAreaButton(c.dc(), data);
    EXPECT_EQ(data.glyph, 21);
    // Docked: framed one pixel outside on the right and bottom, two on the left and top.
    const COLORREF L = ::GetSysColor(COLOR_BTNHIGHLIGHT), S = ::GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(c.At(2, 2), L);
    EXPECT_EQ(c.At(18, 18), S);
    EXPECT_EQ(c.At(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(c.At(19, 19), RGB(1, 2, 3));
    EXPECT_GT(c.Count(::GetSysColor(COLOR_BTNTEXT)), 10);
    // Floating: one pixel outside on the left and top only.
    CTestCanvas c2(24, 24);
    CExtPaintManager::NcAreaButtonPaintData_t data2(NULL, rc, 1, false, false, true, false, false, true);
    pm->PaintNcAreaButton(c2.dc(), data2);
    EXPECT_EQ(c2.At(3, 3), L);
    EXPECT_EQ(c2.At(17, 17), S);
    EXPECT_EQ(c2.At(18, 18), RGB(1, 2, 3));
    // An empty rectangle draws nothing.
    CTestCanvas c3(24, 24);
    RECT empty = {4, 4, 4, 4};
    CExtPaintManager::NcAreaButtonPaintData_t data3(NULL, empty, 1, false, false, true, false, false, false);
    pm->PaintNcAreaButton(c3.dc(), data3);
    EXPECT_EQ(c3.Count(RGB(1, 2, 3)), 24 * 24);
}

TEST(PaintCaptionButtons, SysCommandGlyphsByCommandAndState)
{
    ScopedTheme<CExtPaintManager> pm;
    RECT rc = {0, 0, 15, 15};
    // Enabled: colour 1018, hovered 1019.
    CTestCanvas c(15, 15);
    pm->PaintSysCmdGlyph(c.dc(), SC_CLOSE, rc, false, false, true);
    EXPECT_GT(c.Count(pm->GetColor(1018)), 10);
    // Disabled restore: embossed in 1006 and 1009.
    CTestCanvas d(15, 15);
    pm->PaintSysCmdGlyph(d.dc(), SC_RESTORE, rc, false, false, false);
    EXPECT_GT(d.Count(pm->GetColor(1009)), 10);
    EXPECT_GT(d.Count(pm->GetColor(1006)), 0);
    // A forced colour wins; an unknown command draws nothing.
    CTestCanvas e(15, 15);
    pm->PaintSysCmdGlyph(e.dc(), SC_MINIMIZE, rc, false, false, true, RGB(200, 0, 0));
    EXPECT_EQ(e.Count(RGB(200, 0, 0)), 14); // a bar 7 wide and 2 high
    CTestCanvas u(15, 15);
    pm->PaintSysCmdGlyph(u.dc(), SC_MOVE, rc, false, false, true);
    EXPECT_EQ(u.Count(RGB(1, 2, 3)), 15 * 15);
}

namespace {

// Pixels of rc on the canvas that differ from the glyph drawn centred in rc
// (ink by cell value where a cell is set, the canvas colour elsewhere).
int GlyphMismatches(const CTestCanvas& c, const RECT& rc, const GlyphPattern_t& glyph, const COLORREF* pInk,
                    COLORREF clrCanvas)
{
    const int x0 = rc.left + (rc.right - rc.left - glyph.GetWidth()) / 2;
    const int y0 = rc.top + (rc.bottom - rc.top - glyph.GetHeight()) / 2;
    int nBad = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const bool bIn = x >= x0 && y >= y0 && x < x0 + glyph.GetWidth() && y < y0 + glyph.GetHeight();
            const int nCell = bIn ? glyph.GetAt(x - x0, y - y0) : 0;
            nBad += c.At(x, y) != (nCell == 0 ? clrCanvas : pInk[nCell]);
        }
    return nBad;
}

} // namespace

// Window-command glyphs, caption buttons and sort arrows are the cells of the
// indexed glyph table, pixel for pixel.
TEST(PaintCaptionButtons, EveryDrawnGlyphIsTheIndexedTablesCell)
{
    const COLORREF CANVAS = RGB(1, 2, 3), INK = RGB(200, 0, 0);
    const COLORREF ink[2] = {CANVAS, INK};
    const RECT rc = {0, 0, 15, 15};
    const struct
    {
        UINT nCmd;
        int nGlyph;
    } cmds[] = {{SC_CLOSE, 1}, {SC_MINIMIZE, 6}, {SC_RESTORE, 7}, {SC_MAXIMIZE, 8}, {SC_CONTEXTHELP, 9}};
    {
        ScopedTheme<CExtPaintManagerXP> pm;
        for (const auto& k : cmds) {
            CTestCanvas c(15, 15, CANVAS);
            pm->PaintSysCmdGlyph(c.dc(), k.nCmd, rc, false, false, true, INK);
            EXPECT_EQ(GlyphMismatches(c, rc, *ExtGetIndexedGlyph(k.nGlyph), ink, CANVAS), 0) << k.nGlyph;
        }
        // Caption buttons: the full, the thin and (base look) the small cross.
        const RECT rcButton = {4, 4, 18, 18};
        const struct
        {
            bool bResizable, bFloating;
            int nGlyph;
        } crosses[] = {{false, false, 1}, {true, false, 16}};
        for (const auto& k : crosses) {
            CTestCanvas c(24, 24, CANVAS);
            CExtPaintManager::NcAreaButtonPaintData_t data(NULL, rcButton, 1, false, false, true, k.bResizable,
                                                           false, k.bFloating);
            pm->PaintNcAreaButton(c.dc(), data);
            const COLORREF inkXp[2] = {CANVAS, pm->GetColor(k.bResizable ? 21 : 14)};
            EXPECT_EQ(GlyphMismatches(c, rcButton, *ExtGetIndexedGlyph(k.nGlyph), inkXp, CANVAS), 0) << k.nGlyph;
        }
    }
    ScopedTheme<CExtPaintManager> pm;
    CTestCanvas c(24, 24, CANVAS);
    const RECT rcButton = {4, 4, 18, 18};
    CExtPaintManager::NcAreaButtonPaintData_t data(NULL, rcButton, 1, false, false, true, false, false, true);
    pm->PaintNcAreaButton(c.dc(), data);
    const COLORREF inkBase[2] = {::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNTEXT)};
    const RECT rcInside = {5, 5, 17, 17}; // inside the frame
    EXPECT_EQ(GlyphMismatches(c, rcInside, *ExtGetIndexedGlyph(21), inkBase, ::GetSysColor(COLOR_BTNFACE)), 0);
}

// Header sort arrows: the base look's outlined pair (41 up, 42 down), the XP
// family's filled triangles (2 up, 3 down).
TEST(PaintCaptionButtons, SortArrowsAreTheIndexedTablesCells)
{
    const COLORREF CANVAS = RGB(1, 2, 3);
    const RECT rcItem = {0, 0, 100, 24}, rcArrow = {60, 4, 75, 20}, rcText = {6, 2, 55, 22}, rcNone = {0, 0, 0, 0};
    CExtCmdIcon none;
    auto paint = [&](CExtPaintManager& pm, CTestCanvas& c, bool bAscending) {
        CExtPaintManager::HeaderItemPaintData_t d(&c.dc(), rcItem, rcItem, rcNone, rcText, rcArrow, rcNone, rcNone,
                                                  true, bAscending, 0, 1, none, none, false, false, false, NULL, NULL,
                                                  DT_SINGLELINE);
        pm.PaintHeaderItem(d);
    };
    for (bool bAscending : {true, false}) {
        {
            ScopedTheme<CExtPaintManager> pm;
            CTestCanvas c(120, 24, CANVAS);
            paint(*pm.p, c, bAscending);
            const COLORREF ink[4] = {CANVAS, pm->GetColor(16), pm->GetColor(20), pm->GetColor(21)};
            EXPECT_EQ(GlyphMismatches(c, rcArrow, *ExtGetIndexedGlyph(bAscending ? 41 : 42), ink, CANVAS), 0)
                << bAscending;
        }
        ScopedTheme<CExtPaintManagerXP> pm;
        CTestCanvas c(120, 24, CANVAS);
        paint(*pm.p, c, bAscending);
        const COLORREF ink[2] = {CANVAS, pm->GetColor(16)};
        EXPECT_EQ(GlyphMismatches(c, rcArrow, *ExtGetIndexedGlyph(bAscending ? 2 : 3), ink, CANVAS), 0) << bAscending;
    }
}

// The XP look: the glyph and its colour by the bar's state.
TEST(PaintCaptionButtons, XpCloseButtonFollowsTheBarState)
{
    ScopedTheme<CExtPaintManagerXP> pm;
    struct Case
    {
        bool bResizable, bActive, bFloating;
        int nGlyph, nColor;
    } cases[] = {
        {true, false, false, 16, 21}, // docked resizable, inactive: thin cross
        {true, true, false, 16, 14},  // docked resizable, active
        {true, false, true, 1, 21},   // floating keeps the full cross
        {false, false, false, 1, 14}, // fixed bar
    };
    RECT rc = {4, 4, 18, 18};
    for (const Case& k : cases) {
        CTestCanvas c(24, 24);
        CExtPaintManager::NcAreaButtonPaintData_t data(NULL, rc, 1, false, false, true, k.bResizable, k.bActive,
                                                       k.bFloating);
        pm->PaintNcAreaButton(c.dc(), data);
        EXPECT_EQ(data.glyph, k.nGlyph) << k.bResizable << k.bActive << k.bFloating;
        const int nCells = k.nGlyph == 16 ? 13 : 26; // cells of the thin and the full cross
        EXPECT_EQ(c.Count(pm->GetColor(k.nColor)), nCells) << k.bResizable << k.bActive << k.bFloating;
    }
    // Hovered: the face in colour 1001 inside a frame one pixel outside, a black glyph.
    CTestCanvas h(24, 24);
    CExtPaintManager::NcAreaButtonPaintData_t hover(NULL, rc, 1, true, false, true, false, true, false);
    pm->PaintNcAreaButton(h.dc(), hover);
    EXPECT_EQ(h.At(5, 5), pm->GetColor(1001));
    EXPECT_EQ(h.At(3, 3), pm->GetColor(2003));
    EXPECT_EQ(h.Count(RGB(0, 0, 0)), 26);
}

TEST(PaintCaptionButtons, XpSysCommandGlyphHasAHoverShadowAndItsOwnDisabledColour)
{
    ScopedTheme<CExtPaintManagerXP> pm;
    RECT rc = {0, 0, 15, 15};
    CTestCanvas n(15, 15);
    pm->PaintSysCmdGlyph(n.dc(), SC_MINIMIZE, rc, false, false, true);
    EXPECT_EQ(n.Count(pm->GetColor(1018)), 14);
    // Hovered: the shadow where the glyph would be, the glyph two pixels up and left.
    CTestCanvas h(15, 15);
    pm->PaintSysCmdGlyph(h.dc(), SC_MINIMIZE, rc, true, false, true);
    EXPECT_EQ(h.Count(pm->GetColor(1019)), 14);
    EXPECT_EQ(h.Count(pm->GetColor(16)), 14);
    // Disabled: one copy in colour 1020.
    CTestCanvas d(15, 15);
    pm->PaintSysCmdGlyph(d.dc(), SC_MINIMIZE, rc, false, false, false);
    EXPECT_EQ(d.Count(pm->GetColor(1020)), 14);
}

// A caption button as the themes see it: its bar's fixed mode.
class CFakeNcButton : public CObject, public IExtPaintNcButton
{
public:
    explicit CFakeNcButton(bool bFixed = false) : m_bFixed(bFixed) {}
    bool PaintNcButton_IsBarFixedMode() const override { return m_bFixed; }
    bool m_bFixed;
};

// The options button of a bar; the Studio looks tell it by its class name.
class CExtBarNcAreaButtonMenu : public CFakeNcButton
{
    DECLARE_DYNAMIC(CExtBarNcAreaButtonMenu)
public:
    using CFakeNcButton::CFakeNcButton;
};
IMPLEMENT_DYNAMIC(CExtBarNcAreaButtonMenu, CObject)

// The Office looks: the XP shape with the theme's glyph colour pairs.
TEST(PaintCaptionButtons, OfficeButtonGlyphColoursByStateAndFixedMode)
{
    ScopedTheme<CExtPaintManagerOffice2007_R2_LunaBlue> pm;
    struct Case
    {
        bool bFixed, bEnabled, bHover, bPushed;
        COLORREF clr;
    } cases[] = {
        {true, true, false, false, RGB(255, 255, 255)}, // idle, fixed bar
        {false, true, false, false, RGB(0, 0, 0)},      // idle, resizable bar
        {true, false, false, false, 0xA0A0A0},          // disabled
        {false, true, true, false, RGB(0, 0, 0)},       // hovered
        {true, true, false, true, RGB(0, 0, 0)},        // pressed
    };
    RECT rc = {4, 4, 18, 18};
    for (const Case& k : cases) {
        CFakeNcButton button(k.bFixed);
        CTestCanvas c(24, 24);
        CExtPaintManager::NcAreaButtonPaintData_t data(&button, rc, 3, k.bHover, k.bPushed, k.bEnabled, !k.bFixed,
                                                       false, false);
        pm->PaintNcAreaButton(c.dc(), data);
        EXPECT_EQ(c.Count(k.clr), 16) << k.bFixed << k.bEnabled << k.bHover << k.bPushed; // the options arrow
        EXPECT_EQ(c.At(5, 5), k.bHover || k.bPushed ? pm->GetColor(k.bPushed ? 2003 : 1001) : RGB(1, 2, 3));
    }
    // The close button of a docked resizable bar takes the thin cross.
    CFakeNcButton button(false);
    CTestCanvas c(24, 24);
    CExtPaintManager::NcAreaButtonPaintData_t data(&button, rc, 1, false, false, true, true, false, false);
    pm->PaintNcAreaButton(c.dc(), data);
    EXPECT_EQ(data.glyph, 16);
    // Without a caption button as its source the XP painter answers.
    CTestCanvas x(24, 24);
    CExtPaintManager::NcAreaButtonPaintData_t other(NULL, rc, 3, false, false, true, false, false, false);
    pm->PaintNcAreaButton(x.dc(), other);
    EXPECT_EQ(x.Count(pm->GetColor(14)), 16);
}

// The Studio looks: classic raised buttons on a resizable floating bar (not
// the options button of a fixed bar), the XP look everywhere else.
TEST(PaintCaptionButtons, StudioButtonsAreRaisedOnlyOnResizableFloatingBars)
{
    ScopedTheme<CExtPaintManagerStudio2008> pm;
    const COLORREF L = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    CFakeNcButton close(false);
    CExtBarNcAreaButtonMenu menuFixed(true), menuResizable(false);
    struct Case
    {
        CObject* pSource;
        bool bResizable, bFloating, bRaised;
    } cases[] = {
        {&close, true, true, true},      {&close, true, false, false},       {&close, false, true, false},
        {&menuFixed, true, true, false}, {&menuResizable, true, true, true},
    };
    RECT rc = {4, 4, 18, 18};
    for (const Case& k : cases) {
        CTestCanvas c(24, 24);
        CExtPaintManager::NcAreaButtonPaintData_t data(k.pSource, rc, 3, false, false, true, k.bResizable, false,
                                                       k.bFloating);
        pm->PaintNcAreaButton(c.dc(), data);
        // The raised frame's highlight one pixel outside the left top corner.
        EXPECT_EQ(c.At(3, 3) == L, k.bRaised)
            << k.pSource->GetRuntimeClass()->m_lpszClassName << k.bResizable << k.bFloating;
    }
}
