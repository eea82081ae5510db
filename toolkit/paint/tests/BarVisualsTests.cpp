// Control bar visuals of the base and XP themes: borders, status pane
// frames, the drag outline, the insertion mark, grippers and metrics.
#include "PaintTestUtil.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <afxext.h>
#include <algorithm>
#include <map>

TEST(BarVisuals, StatusPaneFrameIsSunkenInTheBaseThemeAndFlatInXP)
{
    ScopedTheme<CExtPaintManager> base;
    CExtPaintManager* pBase = base.operator->();
    CExtPaintManagerXP xp;
    xp.InitTranslatedColors();
    const RECT rc = {2, 2, 12, 10};
    {
        CTestCanvas c(14, 12);
        CExtPaintManager::ControlBarBordersPaintData_t data(NULL, 2, 0, rc);
        pBase->PaintControlBarBorders(c.dc(), data);
        EXPECT_EQ(c.At(2, 2), pBase->GetColor(1009));
        EXPECT_EQ(c.At(11, 9), pBase->GetColor(1006));
        EXPECT_EQ(c.At(5, 5), RGB(1, 2, 3));
    }
    {
        CTestCanvas c(14, 12);
        CExtPaintManager::ControlBarBordersPaintData_t data(NULL, 2, 0, rc);
        xp.PaintControlBarBorders(c.dc(), data);
        EXPECT_EQ(c.At(2, 2), xp.GetColor(COLOR_3DSHADOW));
        EXPECT_EQ(c.At(11, 9), xp.GetColor(COLOR_3DSHADOW));
    }
}

TEST(BarVisuals, FlatBorderLinesFollowTheStyleBits)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF F = pm->GetColor(1000);
    struct Case
    {
        DWORD dwStyle;
        POINT ptLine; // a pixel on a line
        POINT ptFree; // a pixel left alone
    } cases[] = {
        {CBRS_BORDER_TOP, {5, 0}, {5, 9}},
        {CBRS_BORDER_BOTTOM, {5, 9}, {5, 0}},
        {CBRS_BORDER_LEFT, {0, 5}, {9, 5}},
        {CBRS_BORDER_RIGHT, {9, 5}, {0, 5}},
        // With the top border the left line starts 2 pixels lower.
        {CBRS_BORDER_TOP | CBRS_BORDER_LEFT, {0, 2}, {0, 1}},
        // 3D: the right line moves in by one, a second one on the outer edge.
        {CBRS_BORDER_RIGHT | CBRS_BORDER_3D, {8, 5}, {7, 5}},
    };
    for (const Case& k : cases) {
        CTestCanvas c(10, 10);
        CExtPaintManager::ControlBarBordersPaintData_t data(NULL, 1, k.dwStyle, CRect(0, 0, 10, 10));
        pm->PaintControlBarBorders(c.dc(), data);
        EXPECT_EQ(c.At(k.ptLine.x, k.ptLine.y), F) << k.dwStyle;
        EXPECT_EQ(c.At(k.ptFree.x, k.ptFree.y), RGB(1, 2, 3)) << k.dwStyle;
    }
    // No border bits: nothing.
    CTestCanvas c(10, 10);
    CExtPaintManager::ControlBarBordersPaintData_t data(NULL, 0, CBRS_BORDER_3D, CRect(0, 0, 10, 10));
    pm->PaintControlBarBorders(c.dc(), data);
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 100);
}

TEST(BarVisuals, DragOutlineIsTwoNestedFrames)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF T = pm->GetColor(COLOR_BTNTEXT);
    CTestCanvas c(12, 12);
    pm->PaintDragRect(c.dc(), CRect(1, 1, 11, 11));
    EXPECT_EQ(c.At(1, 1), T);
    EXPECT_EQ(c.At(2, 2), T);
    EXPECT_EQ(c.At(10, 10), T);
    EXPECT_EQ(c.At(9, 5), T);
    EXPECT_EQ(c.At(3, 3), RGB(1, 2, 3));
    EXPECT_EQ(c.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(c.Count(T), 36 + 28);
}

TEST(BarVisuals, InsertionMarkIsABarWithCaps)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF T = pm->GetColor(COLOR_BTNTEXT);
    CTestCanvas c(20, 20);
    // Between buttons of a horizontal bar, at the left edge of the rectangle.
    pm->PaintInsertionMark(c.dc(), CRect(10, 4, 16, 14), true, true);
    EXPECT_EQ(c.At(9, 8), T);
    EXPECT_EQ(c.At(10, 8), T);
    EXPECT_EQ(c.At(8, 8), RGB(1, 2, 3));
    EXPECT_EQ(c.At(11, 8), RGB(1, 2, 3));
    // Caps: 6 wide at the very top (grown by 1), 4 wide next to it.
    EXPECT_EQ(c.At(7, 3), T);
    EXPECT_EQ(c.At(12, 3), T);
    EXPECT_EQ(c.At(8, 4), T);
    EXPECT_EQ(c.At(7, 4), RGB(1, 2, 3));
    EXPECT_EQ(c.At(7, 14), T);
}

TEST(BarVisuals, ToolBarGripperIsTwoRaisedBars)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF L = pm->GetColor(1006), S = pm->GetColor(1009);
    CTestCanvas c(40, 20);
    CExtPaintManager::BarCaptionPaintData_t data(NULL, CRect(0, 0, 40, 12), CRect(0, 0, 40, 12), false, false, false,
                                                 false, NULL, false);
    pm->PaintGripper(c.dc(), data);
    EXPECT_EQ(c.At(1, 4), L);  // first bar, light top-left
    EXPECT_EQ(c.At(39, 6), S); // its shadow bottom-right
    EXPECT_EQ(c.At(1, 7), L);  // second bar
    EXPECT_EQ(c.At(20, 9), S);
    EXPECT_EQ(c.At(20, 3), RGB(1, 2, 3));
    EXPECT_EQ(c.At(20, 11), RGB(1, 2, 3));
}

namespace {

// Every colour index answers its own colour, so that text colours that are
// alike on the test display tell apart; the display name is chosen.
template <class Base>
class CIndexColors : public Base
{
public:
    UINT m_nName = 0;
    COLORREF GetColor(int n, CObject*, LPARAM) override { return RGB(n & 0xFF, (n >> 8) & 0xFF, 0x77); }
    UINT GetThemeNameStringId() const override { return m_nName != 0 ? m_nName : Base::GetThemeNameStringId(); }
};

// The colour index of the caption text: the index whose colour most text
// pixels show (none when no pixel has any colour index).
template <class PM>
int CaptionTextIndex(PM& pm, bool bActive, bool bFloating, bool bResizable)
{
    CTestCanvas c(120, 20, RGB(250, 250, 250));
    CExtPaintManager::BarCaptionPaintData_t data(NULL, CRect(0, 0, 120, 20), CRect(0, 0, 120, 20), bActive, bFloating,
                                                 false, bResizable, _T("HHHHHHHH"), false);
    data.Flags2 |= CExtPaintManager::BarCaptionPaintData_t::BKGND_PAINTED; // text only
    pm.PaintGripper(c.dc(), data);
    std::map<int, int> count;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) {
            COLORREF clr = c.At(x, y);
            if (GetBValue(clr) == 0x77)
                ++count[GetRValue(clr) | (GetGValue(clr) << 8)];
        }
    int nBest = -1, nMost = 0;
    for (const auto& kv : count)
        if (kv.second > nMost)
            nBest = kv.first, nMost = kv.second;
    return nBest;
}

} // namespace

// The Office 2003 and 2007 looks frame a status pane in colour 3014.
template <class PM>
void ExpectPaneFramedIn3014()
{
    ScopedTheme<CIndexColors<PM>> pm;
    ASSERT_FALSE(pm->IsHighContrast());
    const COLORREF clr = pm->GetColor(3014, NULL, 0);
    CTestCanvas c(14, 12);
    CExtPaintManager::ControlBarBordersPaintData_t data(NULL, 2, 0, RECT{2, 2, 12, 10});
    pm->PaintControlBarBorders(c.dc(), data);
    EXPECT_EQ(c.At(2, 2), clr);
    EXPECT_EQ(c.At(11, 9), clr);
    EXPECT_EQ(c.At(5, 5), RGB(1, 2, 3));
}

TEST(BarVisuals, StatusPaneFrameOfTheOfficeLooks)
{
    ExpectPaneFramedIn3014<CExtPaintManagerOffice2003>();
    ExpectPaneFramedIn3014<CExtPaintManagerStudio2008>();
    ExpectPaneFramedIn3014<CExtPaintManagerOffice2007_R2_LunaBlue>();
}

// Base captions: highlight text on a floating tool bar's caption, the
// caption text colours on resizable bars.
TEST(BarVisuals, BaseCaptionTextColours)
{
    ScopedTheme<CIndexColors<CExtPaintManager>> pm;
    EXPECT_EQ(CaptionTextIndex(*pm.p, true, true, false), COLOR_HIGHLIGHTTEXT);
    EXPECT_EQ(CaptionTextIndex(*pm.p, false, true, false), COLOR_HIGHLIGHTTEXT);
    EXPECT_EQ(CaptionTextIndex(*pm.p, true, false, true), COLOR_CAPTIONTEXT);
    EXPECT_EQ(CaptionTextIndex(*pm.p, false, false, true), COLOR_INACTIVECAPTIONTEXT);
}

// XP captions: highlight text for active captions and fixed-mode bars, the
// window colour instead in the "Office 2003" and "Visual Studio 2005" looks at
// visual style level 3; button text on inactive resizable captions.
TEST(BarVisuals, XPCaptionTextColours)
{
    ScopedTheme<CIndexColors<CExtPaintManagerXP>> pm;
    const int nSavedLevel = g_PaintManager.m_nVisualStyleLevel;
    struct Case
    {
        UINT nName;
        int nLevel;
        int nActive; // active resizable and floating fixed-mode captions
    } cases[] = {
        {29752, 3, COLOR_WINDOW}, {29754, 3, COLOR_WINDOW},       {29752, 4, COLOR_HIGHLIGHTTEXT},
        {29754, 2, COLOR_HIGHLIGHTTEXT}, {0, 3, COLOR_HIGHLIGHTTEXT},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.nName << " level " << k.nLevel);
        pm->m_nName = k.nName;
        g_PaintManager.m_nVisualStyleLevel = k.nLevel;
        EXPECT_EQ(CaptionTextIndex(*pm.p, true, false, true), k.nActive);
        EXPECT_EQ(CaptionTextIndex(*pm.p, false, true, false), k.nActive);
        EXPECT_EQ(CaptionTextIndex(*pm.p, false, false, true), COLOR_BTNTEXT);
    }
    g_PaintManager.m_nVisualStyleLevel = nSavedLevel;
}

// XP in high contrast: a docked tool bar other than the menu bar gets a
// dotted frame in colour 16 over its window edge.
TEST(BarVisuals, XPHighContrastDockedToolBarHasADottedFrame)
{
    class CHighContrastXP : public CExtPaintManagerXP
    {
    public:
        bool IsHighContrast() const override { return true; }
    };
    ScopedTheme<CHighContrastXP> pm;
    const COLORREF clrDot = pm->GetColor(COLOR_3DSHADOW);
    ASSERT_NE(clrDot, pm->GetColor(COLOR_3DFACE));
    struct Case
    {
        int kind;
        bool floating, dotted;
    } cases[] = {
        {IExtPaintBar::PB_TOOL_BAR, false, true},
        {IExtPaintBar::PB_MENU_BAR, false, false},
    };
    for (const Case& k : cases) {
        CFakeBar bar;
        bar.kind = k.kind;
        bar.floating = k.floating;
        CTestCanvas c(30, 20);
        CExtPaintManager::GripperPaintData_t data(&bar, CRect(0, 0, 30, 20), CRect(3, 3, 27, 17), false, false, false,
                                                  false);
        pm->PaintDockBarClientArea(c.dc(), data);
        EXPECT_EQ(c.At(0, 0) == clrDot, k.dotted) << k.kind;
        EXPECT_EQ(c.At(11, 19) == clrDot, k.dotted) << k.kind;
        EXPECT_EQ(c.At(29, 5) == clrDot, k.dotted) << k.kind;
        EXPECT_NE(c.At(1, 0), clrDot) << k.kind; // between two dots
    }
}

TEST(BarVisuals, Metrics)
{
    ScopedTheme<CExtPaintManager> pm;
    CExtPaintManagerXP xp;
    EXPECT_EQ(pm->GetToolBarGripperWidth(NULL), 6);
    EXPECT_EQ(xp.GetToolBarGripperWidth(NULL), 6);
    CRect rc(0, 0, 100, 30);
    pm->AdjustControlBarClientRect(NULL, rc);
    EXPECT_EQ(rc, CRect(2, 1, 98, 29));
    CRect rcXp(0, 0, 100, 30);
    xp.AdjustControlBarClientRect(NULL, rcXp);
    EXPECT_EQ(rcXp, CRect(1, 1, 99, 29));
    RECT rcMargins;
    pm->GetControlBarMargins(rcMargins);
    EXPECT_EQ(CRect(rcMargins), CRect(0, 3, 3, 3));
}

// ---- the Office 2003 family, the Studio looks and the skinned looks ----

namespace {

// A fake bar with a window of its own (a popup at the given size).
struct WindowedBar
{
    CFakeBar bar;
    WindowedBar(int cx, int cy)
    {
        HWND h = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, cx, cy, NULL, NULL, NULL, NULL);
        bar.Attach(h);
    }
    ~WindowedBar() { ::DestroyWindow(bar.Detach()); }
};

COLORREF Idx(int n)
{
    return RGB(n & 0xFF, (n >> 8) & 0xFF, 0x77);
}

// Index colours with a few far apart, for the ends of gradients.
template <class Base>
class CGradientEnds : public CIndexColors<Base>
{
public:
    COLORREF GetColor(int n, CObject* p, LPARAM l) override
    {
        switch (n) {
        case 3000:
        case 4002: return RGB(250, 0, 0);
        case 3001:
        case 4001: return RGB(0, 0, 250);
        default: return CIndexColors<Base>::GetColor(n, p, l);
        }
    }
};

} // namespace

// Client deflation, gripper width and row backgrounds of the Office 2003
// family: themed at more than 8 bits per pixel, XP's answers otherwise.
TEST(BarVisuals, Office2003BarMetrics)
{
    ScopedTheme<CExtPaintManagerOffice2003> pm;
    // Floating bars in a dock bar (the mini frame's) with a dock site, unless said otherwise.
    CFakeBar floating, docked, menu, noRows, noSite, forced, siteUnthemed, siteUnthemedForced;
    for (CFakeBar* p : {&floating, &docked, &menu, &noRows, &noSite, &forced, &siteUnthemed, &siteUnthemedForced}) {
        p->floating = p != &docked;
        p->dockBar = (HWND)1;
        p->dockSite = (HWND)2;
    }
    menu.kind = IExtPaintBar::PB_MENU_BAR;
    noRows.options = IExtPaintBar::PB_OPT_NO_ROW_BKGND;
    noSite.dockSite = NULL;
    forced.dockSite = NULL;
    forced.options = IExtPaintBar::PB_OPT_FORCE_ROW_BKGND;
    // State bit 2: the dock site gives no themed background; option bit 2 still forces it.
    siteUnthemed.state = siteUnthemedForced.state = IExtPaintBar::PB_STATE_NO_SITE_BKGND;
    siteUnthemedForced.options = IExtPaintBar::PB_OPT_FORCE_ROW_BKGND;
    for (int nBits : {32, 8}) {
        SCOPED_TRACE(nBits);
        ScopedBitsPerPixel bits(nBits);
        const bool bThemed = nBits > 8;
        CRect rc(0, 0, 100, 30);
        pm->AdjustControlBarClientRect(&docked, rc);
        EXPECT_EQ(rc, bThemed ? CRect(0, 0, 100, 30) : CRect(1, 1, 99, 29));
        EXPECT_EQ(pm->GetToolBarGripperWidth(&floating), bThemed ? 0 : 6);
        EXPECT_EQ(pm->GetToolBarGripperWidth(&noRows), 6);
        EXPECT_EQ(pm->GetToolBarGripperWidth(&docked), 6);
        EXPECT_EQ(pm->GetToolBarGripperWidth(&menu), 0);
        EXPECT_EQ(pm->IsToolBarRowBkgndNeeded(&floating), bThemed);
        EXPECT_EQ(pm->IsToolBarRowBkgndNeeded(&forced), bThemed);
        EXPECT_FALSE(pm->IsToolBarRowBkgndNeeded(&noSite));
        EXPECT_FALSE(pm->IsToolBarRowBkgndNeeded(&siteUnthemed));
        EXPECT_EQ(pm->IsToolBarRowBkgndNeeded(&siteUnthemedForced), bThemed);
        EXPECT_FALSE(pm->IsToolBarRowBkgndNeeded(&docked));
        EXPECT_FALSE(pm->IsToolBarRowBkgndNeeded(&menu));
        EXPECT_FALSE(pm->IsToolBarRowBkgndNeeded(&noRows));
    }
    CHighContrast<CExtPaintManagerOffice2003> hc;
    EXPECT_FALSE(hc.IsToolBarRowBkgndNeeded(&floating));
    EXPECT_EQ(hc.GetToolBarGripperWidth(&floating), 6);
}

// Tool bar separators: a two-pixel line framed in 3011 and 3010, shortened
// by 2 and 3 (Office 2003) or 1 and 2 (Office 2007); Studio draws one pixel
// in 144/255 of colour 15 over colour 16; other sources get the XP line.
TEST(BarVisuals, OfficeToolBarSeparators)
{
    CIndexColors<CExtPaintManagerOffice2003> o2003;
    CIndexColors<CExtPaintManagerOffice2007_R2_LunaBlue> o2007;
    CIndexColors<CExtPaintManagerStudio2005> studio;
    CFakeBar bar;
    struct Case
    {
        CExtPaintManager* pm;
        int nShortV, nShortH;
    } cases[] = {{&o2003, 2, 3}, {&o2007, 1, 2}};
    for (const Case& k : cases) {
        CTestCanvas c(20, 20);
        // A horizontal bar: a vertical line at the centre.
        k.pm->PaintSeparator(c.dc(), CRect(4, 0, 12, 20), true, true, &bar);
        EXPECT_EQ(c.At(7, k.nShortV), Idx(3011)) << k.nShortV;
        EXPECT_EQ(c.At(8, 19 - k.nShortV), Idx(3010)) << k.nShortV;
        EXPECT_EQ(c.At(7, k.nShortV - 1), RGB(1, 2, 3)) << k.nShortV;
        CTestCanvas h(20, 20);
        k.pm->PaintSeparator(h.dc(), CRect(0, 4, 20, 12), false, false, &bar);
        EXPECT_EQ(h.At(k.nShortH, 7), Idx(3011)) << k.nShortH;
        EXPECT_EQ(h.At(k.nShortH - 1, 7), Idx(1000)) << k.nShortH; // the fill
        EXPECT_EQ(h.At(19 - k.nShortH, 8), Idx(3010)) << k.nShortH;
        // Not a bar: the XP line.
        CTestCanvas x(20, 20);
        k.pm->PaintSeparator(x.dc(), CRect(4, 0, 12, 20), true, true, NULL);
        EXPECT_EQ(x.At(8, 5), Idx(2002));
    }
    const COLORREF clrStudio = BlendColorsAlpha(Idx(COLOR_3DFACE), Idx(COLOR_3DSHADOW), 144);
    CTestCanvas v(20, 20);
    studio.PaintSeparator(v.dc(), CRect(4, 0, 12, 20), true, true, &bar);
    EXPECT_EQ(v.At(8, 1), clrStudio);
    EXPECT_EQ(v.At(8, 18), clrStudio);
    EXPECT_EQ(v.At(8, 0), RGB(1, 2, 3));
    EXPECT_EQ(v.At(8, 19), RGB(1, 2, 3));
    EXPECT_EQ(v.At(7, 10), RGB(1, 2, 3));
    CTestCanvas w(20, 20);
    studio.PaintSeparator(w.dc(), CRect(0, 4, 20, 12), false, true, &bar);
    EXPECT_EQ(w.At(1, 8), clrStudio);
    EXPECT_EQ(w.At(16, 8), clrStudio);
    EXPECT_EQ(w.At(17, 8), RGB(1, 2, 3));
}

// A docked tool bar's gripper in the Office 2003 family: dots of 3003 over
// companions of 3002, 4 pixels apart, across the middle; at 8 bits per
// pixel the XP strokes in colour 2013.
TEST(BarVisuals, Office2003GripperIsARowOfDots)
{
    ScopedTheme<CIndexColors<CExtPaintManagerOffice2003>> pm;
    CFakeBar bar;
    bar.dockBar = (HWND)1;
    CTestCanvas c(12, 40);
    // A tool bar docked at the left: its gripper at the top, dots in a row.
    CExtPaintManager::BarCaptionPaintData_t data(&bar, CRect(0, 0, 12, 40), CRect(0, 0, 12, 40), false, false, true,
                                                 false, NULL, false);
    pm->PaintGripper(c.dc(), data);
    // The column: x from (12 - 3) / 2 = 4; from y 3 to 37 (34 pixels): 8
    // dots, the remainder 3 at the start, so the first at y 6.
    EXPECT_EQ(c.Count(Idx(3003)), 8 * 4);
    EXPECT_EQ(c.At(4, 6), Idx(3003));
    EXPECT_EQ(c.At(5, 7), Idx(3003));
    EXPECT_EQ(c.At(6, 8), Idx(3002));
    EXPECT_EQ(c.At(4, 34), Idx(3003));
    EXPECT_EQ(c.At(4, 5), RGB(1, 2, 3));
    EXPECT_EQ(c.Count(Idx(2013)), 0);
    ScopedBitsPerPixel bits(8);
    CTestCanvas low(12, 40);
    CExtPaintManager::BarCaptionPaintData_t data8(&bar, CRect(0, 0, 12, 40), CRect(0, 0, 12, 40), false, false, true,
                                                  false, NULL, false);
    pm->PaintGripper(low.dc(), data8);
    EXPECT_EQ(low.Count(Idx(3003)), 0);
    EXPECT_GT(low.Count(Idx(2013)), 0);
}

// The window frame of a bar: nothing for a docked bar in the Office 2003
// family (its gripper paints the background); at 8 bits per pixel XP's fill
// and a dotted outline in the DC's colours, a plain rectangle in XP and one
// with corners cut by 2 in the Office 2003 family.
TEST(BarVisuals, DockedBarFrameOfOffice2003AndTheLowColourOutline)
{
    CFakeBar bar;
    bar.dockBar = (HWND)1;
    bar.kind = IExtPaintBar::PB_CONTROL_BAR;
    CIndexColors<CExtPaintManagerOffice2003> o2003;
    CIndexColors<CExtPaintManagerXP> xp;
    const COLORREF T = RGB(200, 0, 0), B = RGB(0, 200, 0);
    auto paint = [&](CExtPaintManager& pm, CTestCanvas& c) {
        c.dc().SetTextColor(T);
        c.dc().SetBkColor(B);
        CExtPaintManager::GripperPaintData_t data(&bar, CRect(0, 0, 30, 20), CRect(3, 3, 27, 17), false, false, false,
                                                  false);
        pm.PaintDockBarClientArea(c.dc(), data);
    };
    {
        CTestCanvas c(30, 20);
        paint(o2003, c);
        EXPECT_EQ(c.Count(RGB(1, 2, 3)), 600);
    }
    ScopedBitsPerPixel bits(8);
    auto isPen = [&](COLORREF clr) { return clr == T || clr == B; };
    {
        CTestCanvas c(30, 20);
        paint(xp, c);
        EXPECT_TRUE(isPen(c.At(0, 0)));
        EXPECT_TRUE(isPen(c.At(29, 19)));
        EXPECT_NE(c.At(10, 0), c.At(11, 0)); // the checkerboard
        EXPECT_EQ(c.At(1, 1), Idx(1000));
    }
    {
        CTestCanvas c(30, 20);
        paint(o2003, c);
        EXPECT_FALSE(isPen(c.At(0, 0)));
        EXPECT_FALSE(isPen(c.At(1, 0)));
        EXPECT_TRUE(isPen(c.At(2, 0)) && isPen(c.At(1, 1)) && isPen(c.At(0, 2)));
        EXPECT_FALSE(isPen(c.At(29, 19)));
        EXPECT_TRUE(isPen(c.At(27, 19)) && isPen(c.At(29, 17)));
        EXPECT_EQ(c.At(5, 2), Idx(1000));
    }
    {
        // A resizable docked bar gets no outline.
        CTestCanvas c(30, 20);
        CExtPaintManager::GripperPaintData_t data(&bar, CRect(0, 0, 30, 20), CRect(3, 3, 27, 17), false, false, true,
                                                  true);
        c.dc().SetTextColor(T);
        c.dc().SetBkColor(B);
        xp.PaintDockBarClientArea(c.dc(), data);
        EXPECT_EQ(c.Count(T) + c.Count(B), 0);
    }
}

// The inactive caption of a docked resizable bar in Office 2003: the
// gradient from 3000 to 3001 down to 4 pixels into the client area and XP's
// text on it; an active caption is XP's.
TEST(BarVisuals, Office2003InactiveCaptionIsADialogGradient)
{
    ScopedTheme<CGradientEnds<CExtPaintManagerOffice2003>> pm;
    WindowedBar w(100, 60);
    w.bar.kind = IExtPaintBar::PB_CONTROL_BAR;
    w.bar.dockBar = (HWND)1;
    // The popup's client area is its whole window: the gradient ends at y 4.
    CTestCanvas c(100, 60);
    CExtPaintManager::BarCaptionPaintData_t data(&w.bar, CRect(0, 0, 100, 16), CRect(0, 0, 100, 16), false, false,
                                                 false, true, NULL, false);
    pm->PaintGripper(c.dc(), data);
    EXPECT_EQ(data.Flags2 & 3, 3);
    EXPECT_EQ(c.At(0, 0), RGB(250, 0, 0));
    EXPECT_GT(GetBValue(c.At(99, 3)), 240);
    EXPECT_EQ(c.At(50, 4), RGB(1, 2, 3));
    EXPECT_EQ(c.Count(Idx(2000)), 0);
    CTestCanvas a(100, 60);
    CExtPaintManager::BarCaptionPaintData_t active(&w.bar, CRect(0, 0, 100, 16), CRect(0, 0, 100, 16), true, false,
                                                   false, true, NULL, false);
    active.Flags2 |= 3;
    pm->PaintGripper(a.dc(), active);
    EXPECT_EQ(active.Flags2 & 3, 0);
    EXPECT_EQ(a.At(50, 8), Idx(COLOR_HIGHLIGHT));
}

// Studio captions by the gripper parameter: 1 the base painter, 2 and 3 the
// 4002/4001 gradient when active and colour 4000 when inactive; any other
// value is not supported.
TEST(BarVisuals, StudioCaptionsFollowTheGripperParameter)
{
    ScopedTheme<CGradientEnds<CExtPaintManagerStudio2005>> pm;
    CFakeBar bar;
    bar.kind = IExtPaintBar::PB_CONTROL_BAR;
    auto paint = [&](CTestCanvas& c, bool bActive) {
        CExtPaintManager::BarCaptionPaintData_t data(&bar, CRect(0, 0, 60, 16), CRect(0, 0, 60, 16), bActive, false,
                                                     false, true, NULL, false);
        pm->PaintGripper(c.dc(), data);
    };
    for (int nParam : {2, 3}) {
        pm->m_nGripperParam = nParam;
        CTestCanvas a(60, 16), i(60, 16);
        paint(a, true);
        paint(i, false);
        EXPECT_GT(GetRValue(a.At(30, 15)), 230) << nParam; // vertical: the first colour at the bottom
        EXPECT_EQ(a.At(30, 0), RGB(0, 0, 250)) << nParam;
        EXPECT_EQ(i.At(0, 0), Idx(4000)) << nParam;
        EXPECT_EQ(i.At(59, 15), Idx(4000)) << nParam;
    }
    pm->m_nGripperParam = 1;
    CTestCanvas b(60, 16);
    paint(b, false);
    EXPECT_EQ(b.At(1, 8), Idx(COLOR_INACTIVECAPTION));
    for (int nParam : {0, 4}) {
        pm->m_nGripperParam = nParam;
        CTestCanvas x(60, 16);
        bool bThrown = false;
        try {
            paint(x, true);
        } catch (CNotSupportedException* e) {
            e->Delete();
            bThrown = true;
        }
        EXPECT_TRUE(bThrown) << nParam;
    }
    pm->m_nGripperParam = 3;
}

// A floating resizable window in the Studio looks: two frames, 1000 and 21
// outside, 5 and 16 inside.
TEST(BarVisuals, StudioFloatingFrame)
{
    CIndexColors<CExtPaintManagerStudio2008> pm;
    CTestCanvas c(30, 20);
    CExtPaintManager::GripperPaintData_t data(NULL, CRect(0, 0, 30, 20), CRect(4, 4, 26, 16), true, true, true,
                                              false);
    pm.PaintDockBarClientArea(c.dc(), data);
    EXPECT_EQ(c.At(0, 0), Idx(1000));
    EXPECT_EQ(c.At(29, 19), Idx(COLOR_3DDKSHADOW));
    EXPECT_EQ(c.At(1, 1), Idx(COLOR_WINDOW));
    EXPECT_EQ(c.At(28, 18), Idx(COLOR_3DSHADOW));
    EXPECT_EQ(c.At(2, 2), Idx(1000));
    EXPECT_EQ(c.At(10, 10), RGB(1, 2, 3));
}

// Office 2007 bar captions: the skin's caption colour behind a floating tool
// bar, the 3025/3026 gradient behind an active caption; text in the skin's
// colours for active and inactive captions (the third and fourth) and for a
// floating tool bar's caption (the fifth); a floating frame in the skin's
// frame colour.
TEST(BarVisuals, Office2007CaptionsAndFrameTakeTheSkinColours)
{
    ScopedTheme<CIndexColors<CExtPaintManagerOffice2007_R2_LunaBlue>> pm;
    pm->m_clrBarColors[0] = RGB(10, 20, 30);
    pm->m_clrBarColors[1] = RGB(40, 50, 60);
    pm->m_clrBarColors[2] = RGB(200, 0, 1);
    pm->m_clrBarColors[3] = RGB(200, 0, 2);
    pm->m_clrBarColors[4] = RGB(200, 0, 3);
    CFakeBar bar;
    bar.kind = IExtPaintBar::PB_CONTROL_BAR;
    struct Case
    {
        bool bActive, bFloating, bResizable;
        COLORREF clrText;
    } cases[] = {
        {true, true, false, RGB(200, 0, 3)},  // a floating tool bar
        {true, false, true, RGB(200, 0, 1)},  // active
        {false, false, true, RGB(200, 0, 2)}, // inactive
    };
    for (const Case& k : cases) {
        CTestCanvas c(120, 20);
        CExtPaintManager::BarCaptionPaintData_t data(&bar, CRect(0, 0, 120, 20), CRect(0, 0, 120, 20), k.bActive,
                                                     k.bFloating, false, k.bResizable, _T("HHHHHHHH"), false);
        pm->PaintGripper(c.dc(), data);
        EXPECT_GT(c.Count(k.clrText), 10) << k.bActive << k.bFloating;
        if (k.bFloating)
            EXPECT_EQ(c.At(119, 0), RGB(40, 50, 60));
        else if (k.bActive)
            EXPECT_EQ(c.At(119, 19), Idx(3025));
    }
    CTestCanvas f(30, 20);
    CExtPaintManager::GripperPaintData_t data(&bar, CRect(0, 0, 30, 20), CRect(4, 4, 26, 16), true, true, true, false);
    pm->PaintDockBarClientArea(f.dc(), data);
    EXPECT_EQ(f.At(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(f.At(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(f.At(5, 2), Idx(2009));
    EXPECT_EQ(f.At(2, 2), RGB(10, 20, 30)); // a corner of the innermost frame
    EXPECT_EQ(f.At(3, 3), Idx(1000));
}

// The container of several bars floating together, known to the looks by its class name.
class CExtDynControlBar : public CFakeBar
{
    DECLARE_DYNAMIC(CExtDynControlBar)
};
IMPLEMENT_DYNAMIC(CExtDynControlBar, CWnd)

// The caption of a floating container is neither active nor resizable:
// the inactive gradient and the fixed-mode caption's text colour.
TEST(BarVisuals, Office2007FloatingContainerCaptionIsNeitherActiveNorResizable)
{
    ScopedTheme<CIndexColors<CExtPaintManagerOffice2007_R2_LunaBlue>> pm;
    pm->m_clrBarColors[1] = (COLORREF)-1;
    pm->m_clrBarColors[2] = RGB(200, 0, 1);
    pm->m_clrBarColors[3] = RGB(200, 0, 2);
    pm->m_clrBarColors[4] = RGB(200, 0, 3);
    CFakeBar bar;
    bar.kind = IExtPaintBar::PB_CONTROL_BAR;
    CExtDynControlBar container;
    container.kind = IExtPaintBar::PB_CONTROL_BAR;
    const struct
    {
        CObject* pSource;
        COLORREF clrText;
    } cases[] = {{&bar, RGB(200, 0, 1)}, {&container, RGB(200, 0, 3)}};
    for (const auto& k : cases) {
        CTestCanvas c(120, 20);
        CExtPaintManager::BarCaptionPaintData_t data(k.pSource, CRect(0, 0, 120, 20), CRect(0, 0, 120, 20), true, true,
                                                     false, true, _T("HHHHHHHH"), false);
        pm->PaintGripper(c.dc(), data);
        EXPECT_GT(c.Count(k.clrText), 10) << (k.pSource == &container);
        EXPECT_EQ(c.At(119, 19) == Idx(3025), k.pSource == &bar) << (k.pSource == &container);
    }
}

// The content-expand glyphs on a vertical bar: arrow at the left and chevron
// at the right in XP, the other way round where bit 2 of the style flags is
// set (the Office 2003 family falling back to XP).
TEST(BarVisuals, ExpandGlyphsSwapOnVerticalBarsWithStyleBit2)
{
    for (BYTE nFlags : {(BYTE)0x03, (BYTE)0x07}) {
        ScopedTheme<CIndexColors<CExtPaintManagerXP>> pm;
        pm->m_nXpStyleFlags = nFlags;
        CTestCanvas c(24, 24);
        pm->PaintToolBarExpandButton(c.dc(), CRect(0, 0, 24, 24), false, false, true, false, false, NULL, 0, true);
        int nLeft = 0, nRight = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (c.At(x, y) == Idx(1015))
                    (x < 12 ? nLeft : nRight)++;
        // The arrow has 9 cells, the chevron 20.
        if ((nFlags & 0x04) == 0) {
            EXPECT_EQ(nLeft, 9);
            EXPECT_EQ(nRight, 20);
        } else {
            EXPECT_EQ(nLeft, 20);
            EXPECT_EQ(nRight, 9);
        }
    }
}

// The content-expand button of the XP and Office 2003 looks draws the glyphs
// its theme's four glyph pointers name: each look has its own tables of the
// same shapes, and other glyphs put there are drawn in their place.
TEST(BarVisuals, ExpandGlyphsComeFromTheThemesGlyphTables)
{
    ScopedTheme<CIndexColors<CExtPaintManagerXP>> xp;
    CExtPaintManagerOffice2003 o2003;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(xp->m_arrExpandGlyphs[i] != NULL && o2003.m_arrExpandGlyphs[i] != NULL) << i;
        EXPECT_NE(xp->m_arrExpandGlyphs[i], o2003.m_arrExpandGlyphs[i]) << i;
        EXPECT_EQ(xp->m_arrExpandGlyphs[i]->GetSize().cx, o2003.m_arrExpandGlyphs[i]->GetSize().cx) << i;
        EXPECT_EQ(xp->m_arrExpandGlyphs[i]->GetSize().cy, o2003.m_arrExpandGlyphs[i]->GetSize().cy) << i;
    }
    static const UINT dot[] = {1};
    static const UINT bar[] = {1, 1};
    const GlyphPattern_t glyphDot(1, 1, 2, dot), glyphBar(2, 1, 2, bar);
    for (bool bHorz : {true, false}) {
        xp->m_arrExpandGlyphs[bHorz ? 0 : 2] = &glyphDot;
        xp->m_arrExpandGlyphs[bHorz ? 1 : 3] = &glyphBar;
        CTestCanvas c(24, 24);
        xp->PaintToolBarExpandButton(c.dc(), CRect(0, 0, 24, 24), bHorz, false, true, false, false, NULL, 0, true);
        EXPECT_EQ(c.Count(Idx(1015)), 3) << bHorz;
    }
}

// A side gripper's text runs bottom to top from the point (text left + 1 +
// (text width - font height) / 2, text bottom) moved by (-2, -3) after a
// deflation by 2, that is from (x, bottom - 1); nothing spills above the text
// rectangle.
TEST(BarVisuals, SideGripperTextStartsAboveTheTextRectanglesBottom)
{
    ScopedTheme<CIndexColors<CExtPaintManager>> pm;
    HFONT hFont = pm->GetFont(CExtPaintManager::FONT_COPY_CAPTION_90);
    ASSERT_TRUE(hFont != NULL);
    LOGFONT lf;
    ASSERT_NE(::GetObject(hFont, sizeof(lf), &lf), 0);
    const CRect rcCaption(0, 0, 30, 120), rcText(3, 10, 23, 110);
    const COLORREF clrText = Idx(COLOR_CAPTIONTEXT);
    CTestCanvas c(30, 120, RGB(250, 250, 250));
    CExtPaintManager::BarCaptionPaintData_t data(NULL, rcCaption, rcText, true, false, true, true, _T("Hg&W"), false);
    data.Flags2 |= CExtPaintManager::BarCaptionPaintData_t::BKGND_PAINTED;
    pm->PaintGripper(c.dc(), data);
    // The same text from the Part's point, drawn by hand.
    CTestCanvas ref(30, 120, RGB(250, 250, 250));
    HGDIOBJ hOld = ::SelectObject(ref.hdc(), hFont);
    ::SetTextColor(ref.hdc(), clrText);
    ::SetBkMode(ref.hdc(), TRANSPARENT);
    const int x = rcText.left + 1 + (rcText.Width() - abs(lf.lfHeight)) / 2;
    ::TextOut(ref.hdc(), x, rcText.bottom - 1, _T("Hg&W"), 4);
    ::SelectObject(ref.hdc(), hOld);
    ASSERT_GT(ref.Count(clrText), 20);
    EXPECT_EQ(c.Pixels(), ref.Pixels());

    // A long text is cut at the text rectangle's top.
    CTestCanvas l(30, 120, RGB(250, 250, 250));
    CExtPaintManager::BarCaptionPaintData_t longText(NULL, rcCaption, CRect(3, 60, 23, 110), true, false, true, true,
                                                     _T("HHHHHHHHHHHHHHHHHHHHHHHH"), false);
    longText.Flags2 |= CExtPaintManager::BarCaptionPaintData_t::BKGND_PAINTED;
    pm->PaintGripper(l.dc(), longText);
    int nTop = 120;
    for (int y = 0; y < 120; ++y)
        for (int xx = 0; xx < 30; ++xx)
            if (l.At(xx, y) == clrText)
                nTop = std::min(nTop, y);
    // Cut at the top (the glyphs leave a gap of a pixel or two between them).
    EXPECT_GE(nTop, 60);
    EXPECT_LE(nTop, 63);
}

// NativeXP with visual styles: a docked resizable bar's caption is the base
// caption in the platform's caption colours, not the theme's.
TEST(BarVisuals, NativeResizableCaptionTakesThePlatformCaptionColours)
{
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CIndexColors<CExtPaintManagerNativeXP>> pm;
    ASSERT_TRUE(g_PaintManager.m_UxTheme.IsControlsThemingActive(true));
    struct Case
    {
        bool bActive;
        int nBk, nText;
    } cases[] = {{true, COLOR_ACTIVECAPTION, COLOR_CAPTIONTEXT}, {false, COLOR_INACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bActive);
        CTestCanvas c(120, 20);
        CExtPaintManager::BarCaptionPaintData_t data(NULL, CRect(0, 0, 120, 20), CRect(0, 0, 120, 20), k.bActive,
                                                     false, false, true, NULL, false);
        pm->PaintGripper(c.dc(), data);
        EXPECT_EQ(c.At(1, 10), ::GetSysColor(k.nBk)); // the gradient's start inside the 1-pixel margin
        EXPECT_EQ(c.At(0, 10), RGB(1, 2, 3));
        // Text on a painted background.
        CTestCanvas t(120, 20, RGB(250, 250, 250));
        ASSERT_NE(::GetSysColor(k.nText), RGB(250, 250, 250));
        CExtPaintManager::BarCaptionPaintData_t text(NULL, CRect(0, 0, 120, 20), CRect(0, 0, 120, 20), k.bActive,
                                                     false, false, true, _T("HHHHHHHH"), false);
        text.Flags2 |= CExtPaintManager::BarCaptionPaintData_t::BKGND_PAINTED;
        pm->PaintGripper(t.dc(), text);
        EXPECT_GT(t.Count(::GetSysColor(k.nText)), 20);
        EXPECT_EQ(t.Count(Idx(k.nText)), 0);
    }
}

// NativeXP with visual styles: a floating caption lies on the frame's themed
// caption; of the backgrounds only the flashing one is drawn, the text is the
// base caption's (theme colours, the flash colour while flashing).
TEST(BarVisuals, NativeFloatingCaptionDrawsOnlyAFlashingBackground)
{
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CIndexColors<CExtPaintManagerNativeXP>> pm;
    ASSERT_TRUE(g_PaintManager.m_UxTheme.IsControlsThemingActive(true));
    const COLORREF BG = RGB(250, 250, 250), FLASH_BK = RGB(200, 10, 10), FLASH_TEXT = RGB(10, 200, 10);
    struct Case
    {
        bool bActive, bResizable, bFlash;
        COLORREF clrBk, clrText;
    } cases[] = {
        {true, false, false, BG, Idx(COLOR_HIGHLIGHTTEXT)},
        {false, false, false, BG, Idx(COLOR_HIGHLIGHTTEXT)},
        {true, true, false, BG, Idx(COLOR_CAPTIONTEXT)},
        {false, true, false, BG, Idx(COLOR_INACTIVECAPTIONTEXT)},
        {false, false, true, FLASH_BK, FLASH_TEXT},
        {true, true, true, FLASH_BK, FLASH_TEXT},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.bActive << k.bResizable << k.bFlash);
        CTestCanvas c(120, 20, BG);
        CExtPaintManager::BarCaptionPaintData_t data(NULL, CRect(0, 0, 120, 20), CRect(0, 0, 120, 20), k.bActive, true,
                                                     false, k.bResizable, _T("HHHHHHHH"), false);
        if (k.bFlash) {
            data.Flags2 |= CExtPaintManager::BarCaptionPaintData_t::FLASH_HIGHLIGHT;
            data.FlashBkColor = FLASH_BK;
            data.FlashTextColor = FLASH_TEXT;
        }
        pm->PaintGripper(c.dc(), data);
        EXPECT_EQ(c.At(0, 0), k.clrBk);
        EXPECT_EQ(c.At(119, 19), k.clrBk);
        EXPECT_GT(c.Count(k.clrText), 20);
    }
}

namespace {
COLORREF g_clrEdge = RGB(0, 90, 180);
HRESULT g_hrEdge = S_OK;
HRESULT WINAPI FakeThemeColor(HTHEME, int, int, int nProp, COLORREF* pColor)
{
    if (nProp != 3806 || FAILED(g_hrEdge))
        return E_FAIL;
    *pColor = g_clrEdge;
    return S_OK;
}
} // namespace

// NativeXP with visual styles: a docked fixed-mode bar in a dock bar is
// framed in the button highlight and the rebar's colour 3806 where the style
// has that colour; without it, or outside a dock bar, only the button face.
TEST(BarVisuals, NativeDockedBarFrameTakesTheRebarEdgeColour)
{
    FakeThemes fake(g_PaintManager.m_UxTheme);
    g_PaintManager.m_UxTheme.SetEntry(CExtUxTheme::ENTRY_GetThemeColor, Proc(FakeThemeColor));
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    ASSERT_TRUE(g_PaintManager.m_UxTheme.IsControlsThemingActive(true));
    WindowedBar w(40, 24);
    HWND hDock = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 200, 40, NULL, NULL, NULL, NULL);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    ASSERT_NE(face, light);
    struct Case
    {
        const char* name;
        HWND hDockBar;
        HRESULT hr;
        bool bFramed;
    } cases[] = {
        {"in a dock bar", hDock, S_OK, true},
        {"no colour 3806", hDock, E_FAIL, false},
        {"no dock bar", NULL, S_OK, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        w.bar.dockBar = k.hDockBar;
        g_hrEdge = k.hr;
        CTestCanvas c(40, 24);
        CExtPaintManager::GripperPaintData_t data(&w.bar, CRect(0, 0, 40, 24), CRect(3, 3, 37, 21), false, false,
                                                  false, false);
        pm->PaintDockBarClientArea(c.dc(), data);
        EXPECT_EQ(c.At(0, 0), k.bFramed ? light : face);
        EXPECT_EQ(c.At(20, 0), k.bFramed ? light : face);
        EXPECT_EQ(c.At(39, 23), k.bFramed ? g_clrEdge : face);
        EXPECT_EQ(c.At(39, 10), k.bFramed ? g_clrEdge : face);
        EXPECT_EQ(c.At(1, 1), face);
        EXPECT_EQ(c.At(20, 10), RGB(1, 2, 3)); // the client area
    }
    g_hrEdge = S_OK;
    ::DestroyWindow(hDock);
}

namespace {
HTHEME WINAPI FakeOpenNothing(HWND, LPCWSTR)
{
    return NULL;
}
} // namespace

// NativeXP with visual styles whose classes do not open: a docked fixed-mode
// bar and a floating frame get the base frames (raised, and the two rings),
// not a bare face.
TEST(BarVisuals, NativeDockAreaFallsBackToTheBaseWhenItsClassDoesNotOpen)
{
    FakeThemes fake(g_PaintManager.m_UxTheme);
    g_PaintManager.m_UxTheme.SetEntry(CExtUxTheme::ENTRY_OpenThemeData, Proc(FakeOpenNothing));
    ScopedTheme<CIndexColors<CExtPaintManagerNativeXP>> pm;
    ASSERT_TRUE(g_PaintManager.m_UxTheme.IsControlsThemingActive(true));
    WindowedBar w(40, 24);
    HWND hDock = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 200, 40, NULL, NULL, NULL, NULL);
    w.bar.dockBar = hDock;
    {
        CTestCanvas c(40, 24);
        CExtPaintManager::GripperPaintData_t data(&w.bar, CRect(0, 0, 40, 24), CRect(3, 3, 37, 21), false, false,
                                                  false, false);
        pm->PaintDockBarClientArea(c.dc(), data);
        EXPECT_EQ(c.At(0, 0), Idx(1006));
        EXPECT_EQ(c.At(39, 23), Idx(1009));
        EXPECT_EQ(c.At(1, 1), Idx(1000));
        EXPECT_EQ(c.At(20, 10), RGB(1, 2, 3));
    }
    {
        CTestCanvas c(40, 24);
        CExtPaintManager::GripperPaintData_t data(&w.bar, CRect(0, 0, 40, 24), CRect(3, 3, 37, 21), true, true, true,
                                                  false);
        pm->PaintDockBarClientArea(c.dc(), data);
        EXPECT_EQ(c.At(0, 0), Idx(1000));
        EXPECT_EQ(c.At(39, 23), Idx(1012));
        EXPECT_EQ(c.At(1, 1), Idx(1006));
        EXPECT_EQ(c.At(38, 22), Idx(1009));
        EXPECT_EQ(c.At(20, 10), RGB(1, 2, 3));
    }
    ::DestroyWindow(hDock);
}
