// Control bar visuals of the base and XP themes: borders, status pane
// frames, the drag outline, the insertion mark, grippers and metrics.
#include "PaintTestUtil.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include <afxext.h>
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
