// Every creatable theme: created by its stored name, its colour scheme, its
// painters drawing every control, no GDI objects left behind by a switch;
// the visual-style push button, edit and progress painters of the native look.
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintThemeList.h"

#include "toolkit/core/ExtBitmap.h"
#include "PaintTestUtil.h"
#include <sstream>

#include <gtest/gtest.h>
#include <vsstyle.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Display name of each creatable theme; a theme added to the list gets its line here.
struct ThemeName_t
{
    const char* m_lpszClass;
    UINT m_nNameId;
};
const ThemeName_t g_arrThemeNames[] = {
    {"CExtPaintManager", 29750},
    {"CExtPaintManagerXP", 29751},
    {"CExtPaintManagerOffice2003", 29752},
    {"CExtPaintManagerOffice2003NoThemes", 29753},
    {"CExtPaintManagerStudio2005", 29754},
    {"CExtPaintManagerStudio2008", 29755},
    {"CExtPaintManagerNativeXP", 29756},
    {"CExtPaintManagerOffice2007_R1", 29757},
    {"CExtPaintManagerOffice2007_R2_LunaBlue", 29758},
    {"CExtPaintManagerOffice2007_R2_Obsidian", 29759},
    {"CExtPaintManagerOffice2007_R2_Silver", 29760},
    {"CExtPaintManagerOffice2007_R3_LunaBlue", 29761},
    {"CExtPaintManagerOffice2007_R3_Obsidian", 29762},
    {"CExtPaintManagerOffice2007_R3_Silver", 29763},
    {"CExtPaintManagerOffice2007_Blue", 29761}, // the later 2007 variants keep the third release's names
    {"CExtPaintManagerOffice2007_Black", 29762},
    {"CExtPaintManagerOffice2007_Silver", 29763},
    {"CExtPaintManagerOffice2010_R1", 29764},
    {"CExtPaintManagerOffice2010_R2_Blue", 29765},
    {"CExtPaintManagerOffice2010_R2_Silver", 29766},
    {"CExtPaintManagerOffice2010_R2_Black", 29767},
};

std::vector<CRuntimeClass*> ThemeClasses()
{
    int n = 0;
    const CRuntimeClass* const* pp = ExtPaintGetThemeClasses(n);
    std::vector<CRuntimeClass*> v;
    for (int i = 0; i < n; ++i)
        v.push_back(const_cast<CRuntimeClass*>(pp[i]));
    return v;
}

CExtPaintManager* CreateInstalled(CRuntimeClass* pClass)
{
    CExtPaintManager* p = (CExtPaintManager*)pClass->CreateObject();
    EXPECT_TRUE(p != NULL) << pClass->m_lpszClassName;
    EXPECT_TRUE(g_PaintManager.InstallPaintManager(p)) << pClass->m_lpszClassName;
    return g_PaintManager.GetPaintManager();
}

int CountNot(const CTestCanvas& c, const RECT& rc, COLORREF clr)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += c.At(x, y) != clr;
    return n;
}

} // namespace

TEST(ThemeClasses, EveryThemeIsCreatedByItsStoredNameAndNamesItself)
{
    std::vector<CRuntimeClass*> classes = ThemeClasses();
    ASSERT_EQ(classes.size(), sizeof(g_arrThemeNames) / sizeof(g_arrThemeNames[0]));
    for (size_t i = 0; i < classes.size(); ++i) {
        CRuntimeClass* pClass = classes[i];
        SCOPED_TRACE(pClass->m_lpszClassName);
        EXPECT_STREQ(pClass->m_lpszClassName, g_arrThemeNames[i].m_lpszClass);
        EXPECT_EQ(CRuntimeClass::FromName(pClass->m_lpszClassName), pClass);
        EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CExtPaintManager)));
        EXPECT_EQ(pClass->m_wSchema, (UINT)(VERSIONABLE_SCHEMA | 1));
        CObject* pObj = pClass->CreateObject();
        ASSERT_TRUE(pObj != NULL);
        EXPECT_EQ(pObj->GetRuntimeClass(), pClass);
        EXPECT_EQ(((CExtPaintManager*)pObj)->GetThemeNameStringId(), g_arrThemeNames[i].m_nNameId);
        delete pObj;
    }
    EXPECT_TRUE(RUNTIME_CLASS(CExtPaintManagerOffice2003)->m_pBaseClass == RUNTIME_CLASS(CExtPaintManagerXP));
    EXPECT_TRUE(RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes)->m_pBaseClass
                == RUNTIME_CLASS(CExtPaintManagerOffice2003));
    EXPECT_TRUE(RUNTIME_CLASS(CExtPaintManagerStudio2005)->m_pBaseClass == RUNTIME_CLASS(CExtPaintManagerOffice2003));
    EXPECT_TRUE(RUNTIME_CLASS(CExtPaintManagerStudio2008)->m_pBaseClass == RUNTIME_CLASS(CExtPaintManagerStudio2005));
}

// Each theme stored through the owner's registry record comes back as itself.
TEST(ThemeClasses, EveryThemeComesBackFromTheRegistry)
{
    char company[64];
    snprintf(company, sizeof(company), "VelkThemeClasses%lu", ::GetCurrentProcessId());
    for (CRuntimeClass* pClass : ThemeClasses()) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        CreateInstalled(pClass);
        ASSERT_TRUE(g_PaintManager.SaveState(company, "Prof", "Prof"));
        g_PaintManager.InstallPaintManager(pClass == RUNTIME_CLASS(CExtPaintManager) ? new CExtPaintManagerXP
                                                                                     : new CExtPaintManager);
        ASSERT_TRUE(g_PaintManager.LoadState(company, "Prof", "Prof"));
        EXPECT_EQ(g_PaintManager->GetRuntimeClass(), pClass);
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + company).c_str());
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST(ThemeClasses, FixedAnswersOfTheOfficeAndStudioThemes)
{
    CExtPaintManagerOffice2003 o2003;
    CExtPaintManagerOffice2003NoThemes o2003n;
    CExtPaintManagerStudio2005 s2005;
    CExtPaintManagerStudio2008 s2008;
    for (CExtPaintManager* p : std::initializer_list<CExtPaintManager*>{&o2003, &o2003n, &s2005, &s2008}) {
        EXPECT_EQ(p->GetMenuSeparatorHeight(), 1);
        SIZE sz = {5, 5};
        p->GetToolBarButtonOffset(sz, true);
        EXPECT_EQ(sz.cx, 0);
        EXPECT_EQ(sz.cy, p->IsHighContrast() ? 0 : -1);
        p->GetToolBarButtonOffset(sz, false);
        EXPECT_EQ(sz.cy, 0);
    }
    EXPECT_EQ(s2008.GetOptionalMetric(), 28);
    EXPECT_EQ(s2005.GetOptionalMetric(), -1);
    EXPECT_FALSE(o2003n.IsUsingOsThemeColors());
    EXPECT_FALSE(o2003n.GetOsThemeBaseColor(NULL, NULL));
    EXPECT_DOUBLE_EQ(o2003n.GetScrollBarSkinLightness(), -0.7);
    EXPECT_EQ(o2003.m_nIdxClrMlaNormLeft, 3015);
    EXPECT_EQ(o2003.m_nIdxClrMlaNormRight, 3017);
    EXPECT_EQ(o2003.m_nIdxClrMlaNormMiddle, 3016);
    EXPECT_EQ(o2003.m_nIdxClrMlaRarelyLeft, 3018);
    EXPECT_EQ(o2003.m_nIdxClrMlaRarelyRight, 3020);
    EXPECT_EQ(o2003.m_nIdxClrMlaRarelyMiddle, 3019);
    EXPECT_EQ(o2003.m_nXpStyleFlags & 7, 4);
}

// The check-mark box of menu items (and the height of a menu's expand and
// scroll buttons): the system's metric in the base, XP and native looks; at
// least 18 in the Office and Studio looks unless high contrast makes them
// fall back to XP.
TEST(ThemeClasses, MenuCheckSizePerTheme)
{
    const int nSystem = ::GetSystemMetrics(SM_CYMENUCHECK);
    ASSERT_LT(nSystem, 18) << "the display's own metric would hide the rule";
    for (CRuntimeClass* pClass : ThemeClasses()) {
        SCOPED_TRACE(pClass->m_lpszClassName);
        CExtPaintManager* p = (CExtPaintManager*)pClass->CreateObject();
        ASSERT_TRUE(p != NULL);
        const bool bPlain = pClass == RUNTIME_CLASS(CExtPaintManager) || pClass == RUNTIME_CLASS(CExtPaintManagerXP)
                            || pClass == RUNTIME_CLASS(CExtPaintManagerNativeXP);
        EXPECT_EQ(p->GetMenuCheckSize(), bPlain || p->IsHighContrast() ? nSystem : 18);
        delete p;
    }
}

namespace {
template <class T>
class CHighContrastLook : public T
{
public:
    bool IsHighContrast() const override { return true; }
};
} // namespace

TEST(ThemeClasses, MenuCheckSizeInHighContrastIsTheSystemMetric)
{
    const int nSystem = ::GetSystemMetrics(SM_CYMENUCHECK);
    CHighContrastLook<CExtPaintManagerOffice2003> o2003;
    CHighContrastLook<CExtPaintManagerOffice2007_R2_Obsidian> o2007;
    CHighContrastLook<CExtPaintManagerOffice2010_R2_Blue> o2010;
    EXPECT_EQ(o2003.GetMenuCheckSize(), nSystem);
    EXPECT_EQ(o2007.GetMenuCheckSize(), nSystem);
    EXPECT_EQ(o2010.GetMenuCheckSize(), nSystem);
}

namespace {
// A control with its own text colours, as a button or a group box has them.
class CColouredControl : public CObject, public IExtPaintControlText
{
public:
    COLORREF normal = (COLORREF)-1, hover = (COLORREF)-1, pressed = (COLORREF)-1, disabled = (COLORREF)-1;
    void PaintControl_GetTextColors(COLORREF& n, COLORREF& h, COLORREF& p, COLORREF& d) const override
    {
        n = normal;
        h = hover;
        p = pressed;
        d = disabled;
    }
};
class CPlainObject : public CObject
{};
} // namespace

// The control text of the dark looks: the control's own colour for its
// state (pressed, else hovered, else normal; a missing pressed or hover
// colour gives the normal one), else the look's light grey or white; a
// plain object gets the look's colour, no control at all the caller's own.
TEST(ThemeClasses, DarkLooksControlTextHonoursTheControlsOwnColours)
{
    const COLORREF N = RGB(1, 2, 3), H = RGB(4, 5, 6), P = RGB(7, 8, 9), D = RGB(10, 11, 12), NONE = (COLORREF)-1,
                   GREY = RGB(0x8D, 0x8D, 0x8D);
    struct Case
    {
        COLORREF normal, hover, pressed, disabled;
        bool enabled, hover_, pushed;
        COLORREF expected; // LIGHT: the look's own enabled colour
    };
    const COLORREF LIGHT = RGB(0xFE, 0xFE, 0xFE);
    const Case cases[] = {
        {N, H, P, D, true, false, false, N},
        {N, H, P, D, true, true, false, H},
        {N, H, P, D, true, true, true, P},
        {N, H, NONE, D, true, false, true, N}, // pressed without its colour: the normal one, not the hover one
        {N, NONE, P, D, true, true, false, N},
        {NONE, H, NONE, D, true, false, true, LIGHT},
        {NONE, NONE, NONE, NONE, true, false, false, LIGHT},
        {N, H, P, D, false, true, true, D},
        {N, H, P, NONE, false, false, false, GREY},
    };
    CExtPaintManagerOffice2007_R2_Obsidian obsidian;
    CExtPaintManagerOffice2007_Black black2007;
    CExtPaintManagerOffice2010_R2_Black black2010;
    ASSERT_FALSE(obsidian.IsHighContrast());
    struct Look
    {
        CExtPaintManager* pm;
        COLORREF light;
    };
    for (const Look& look : {Look{&obsidian, RGB(255, 255, 255)}, Look{&black2007, RGB(255, 255, 255)},
                             Look{&black2010, RGB(0xDC, 0xDC, 0xDC)}}) {
        SCOPED_TRACE(look.pm->GetRuntimeClass()->m_lpszClassName);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            CColouredControl ctl;
            ctl.normal = c.normal;
            ctl.hover = c.hover;
            ctl.pressed = c.pressed;
            ctl.disabled = c.disabled;
            COLORREF clr = look.pm->GetControlTextColor(NULL, c.enabled, false, c.hover_, c.pushed, &ctl, 0);
            EXPECT_EQ(clr, c.expected == LIGHT ? look.light : c.expected) << "case " << i;
        }
        CPlainObject plain;
        EXPECT_EQ(look.pm->GetControlTextColor(NULL, true, false, false, false, &plain, 0), look.light);
        EXPECT_EQ(look.pm->GetControlTextColor(NULL, false, false, false, false, &plain, 0), GREY);
        EXPECT_EQ(look.pm->GetControlTextColor(NULL, true, false, false, false, NULL, 0), NONE);
    }
    // The other Office 2007 looks leave the text to the caller.
    CExtPaintManagerOffice2007_R2_LunaBlue luna;
    CColouredControl ctl;
    ctl.normal = N;
    EXPECT_EQ(luna.GetControlTextColor(NULL, true, false, false, false, &ctl, 0), NONE);
}

// The XP scheme's text colours are the window text colour.
TEST(ThemeClasses, XpTextColoursAreTheWindowTextColour)
{
    ScopedTheme<CExtPaintManagerXP> pm;
    if (pm->IsHighContrast())
        GTEST_SKIP() << "high-contrast colours";
    for (int k : {1015, 1018, 1023, 1024, 1025, 1026}) {
        int n = -1;
        EXPECT_TRUE(pm->LookupTranslatedColor(k, n)) << k;
        EXPECT_EQ(n, COLOR_WINDOWTEXT) << k;
    }
}

// Without the system's theme colours (the test prefixes have none) the
// Office 2003 scheme mixes the classic colours.
TEST(ThemeClasses, Office2003SchemeWithoutSystemThemeColours)
{
    ScopedTheme<CExtPaintManagerOffice2003NoThemes> pm;
    if (pm->IsHighContrast() || CExtPaintManager::GetDisplayBitsPerPixel() <= 8)
        GTEST_SKIP() << "true-colour, not high-contrast display needed";
    auto C = [&](int n) { return pm->GetColor(n); };
    const COLORREF F = ::GetSysColor(COLOR_BTNFACE), W = ::GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(C(3000), BlendColorsPercent(F, W, 222));
    EXPECT_EQ(C(3001), F);
    EXPECT_EQ(C(3010), RGB(255, 255, 255));
    EXPECT_EQ(C(3002), W);
    EXPECT_EQ(C(3015), C(2001));
    EXPECT_EQ(C(3016), HLS_Adjust(C(2000), 0, 0.4, 0));
    EXPECT_EQ(C(3017), HLS_Adjust(C(2000), 0, -0.04, 0));
    EXPECT_EQ(C(3043), C(3015));
    EXPECT_EQ(C(3044), C(3017));
    // The expand badge: from a window and face mix to the menu's fill.
    EXPECT_EQ(C(3037), C(2001));
    EXPECT_EQ(C(3038), BlendColorsPercent(W, F, 550));
    EXPECT_EQ(C(1021), BlendColorsPercent(F, W, 50));
    EXPECT_EQ(C(1028), C(1029));
    EXPECT_EQ(C(1030), C(1027));
    EXPECT_EQ(C(1023), ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(pm->m_nIdxClrBtnHoverLeft, -1);
    EXPECT_EQ(pm->m_nIdxClrBarLine, -1);
    EXPECT_EQ(pm->GetScrollBarSkinColor(), F);
    EXPECT_EQ(pm->GetShadowTintColor(), (COLORREF)-1);
}

TEST(ThemeClasses, StudioSchemesWithoutSystemThemeColours)
{
    ScopedTheme<CExtPaintManagerStudio2008> pm;
    if (pm->IsHighContrast() || CExtPaintManager::GetDisplayBitsPerPixel() <= 8 || pm->IsUsingOsThemeColors())
        GTEST_SKIP() << "true-colour display without visual styles needed";
    auto C = [&](int n) { return pm->GetColor(n); };
    EXPECT_EQ(C(4000), ::GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(C(4001), ::GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(C(4002), ::GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(C(1022), BlendColorsPercent(C(16), C(5), 60));
    EXPECT_EQ(C(1029), BlendColorsPercent(C(16), C(5), 60));
    EXPECT_EQ(C(1025), C(1023));
    if (pm->GetOsVisualStyleLevel() == 0) {
        EXPECT_EQ(C(5000), ::GetSysColor(COLOR_3DSHADOW));
        EXPECT_EQ(C(5001), ::GetSysColor(COLOR_WINDOW));
    }
    int n = -1;
    ASSERT_TRUE(pm->LookupTranslatedColor(1019, n));
    EXPECT_EQ(n, g_PaintManager.IsWinVistaOrLater() ? COLOR_WINDOWTEXT : COLOR_HIGHLIGHTTEXT);
}

// Repeated system changes rebuild every scheme without growing its table.
TEST(ThemeClasses, RepeatedSystemChangesKeepEveryColourTable)
{
    for (CRuntimeClass* pClass : ThemeClasses()) {
        CExtPaintManager* pm = CreateInstalled(pClass);
        pm->OnSysColorChange();
        const int n = pm->GetColorTableSize();
        pm->OnSysColorChange();
        pm->OnThemeChanged(0, 0);
        EXPECT_EQ(pm->GetColorTableSize(), n) << pClass->m_lpszClassName;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The Office 2003 dialog background: a gradient over the first 686 pixels,
// colour 3000 beyond; the docker background is the bar gradient.
TEST(ThemeClasses, Office2003DialogAndDockerBackgrounds)
{
    ScopedTheme<CExtPaintManagerOffice2003NoThemes> pm;
    if (pm->IsHighContrast() || CExtPaintManager::GetDisplayBitsPerPixel() <= 8)
        GTEST_SKIP() << "true-colour, not high-contrast display needed";
    CTestCanvas c(800, 20);
    RECT rc = {0, 0, 800, 20};
    EXPECT_TRUE(pm->PaintDialogBkgnd(true, c.dc(), rc, rc));
    EXPECT_EQ(c.At(0, 5), pm->GetColor(3001));
    EXPECT_EQ(c.At(700, 5), pm->GetColor(3000));
    EXPECT_EQ(c.At(799, 19), pm->GetColor(3000));
    EXPECT_NE(c.At(340, 5), c.At(0, 5));
    CTestCanvas d(20, 100);
    RECT rcBar = {0, 0, 20, 100};
    pm->PaintDockerBkgnd(d.dc(), NULL, 0, rcBar);
    // vertical: 3017 at the bottom, 3015 at the top
    EXPECT_EQ(d.At(10, 0), pm->GetColor(3015));
    EXPECT_NE(d.At(10, 99), d.At(10, 0));
    EXPECT_TRUE(pm->IsDialogBkgndThemed());
}

// Every theme draws every control: the probed area differs from the
// background it was painted on.
TEST(ThemeClasses, EveryThemeDrawsEveryControl)
{
    const COLORREF BK = RGB(1, 2, 3);
    struct Control_t
    {
        const char* m_lpszName;
        std::function<void(CExtPaintManager*, CDC&, const RECT&)> m_fnPaint;
    };
    const Control_t arrControls[] = {
        {"push button",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) {
             CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T("OK"), NULL, false, false, false, false, true,
                                                       true, false, false, 9);
             p->PaintPushButton(dc, d);
         }},
        {"hovered flat button",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) {
             CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T("Bar"), NULL, true, true, false, false, true,
                                                       true, false, false, 9);
             p->PaintPushButton(dc, d);
         }},
        {"pushed drop-down button",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) {
             CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T("Menu"), NULL, false, false, true, false,
                                                       true, true, false, false, 9, NULL, true);
             p->PaintPushButton(dc, d);
         }},
        {"default button",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) {
             CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T("Start"), NULL, false, false, false, false,
                                                       true, true, true, true, 9);
             p->PaintPushButton(dc, d);
         }},
        {"edit frame",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) {
             CExtPaintManager::ControlFramePaintData_t d(NULL, rc, true, false, true, false, false);
             p->PaintEditFrame(dc, d);
         }},
        {"focused edit frame",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) {
             CExtPaintManager::ControlFramePaintData_t d(NULL, rc, true, true, true, true, false);
             p->PaintEditFrame(dc, d);
         }},
        {"combo box",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) {
             CExtPaintManager::ComboButtonPaintData_t d(NULL, rc, false, false, true, false);
             p->PaintComboBox(dc, d);
         }},
        {"control frame", [](CExtPaintManager* p, CDC& dc, const RECT& rc) { p->PaintControlFrame(dc, rc, NULL); }},
        {"check box",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) {
             CExtPaintManager::CheckRadioPaintData_t d(NULL, 1, false, false, rc, _T("Check"), false, false, true,
                                                       false, 8);
             p->PaintCheckButton(dc, d);
         }},
        {"radio button",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) {
             CExtPaintManager::CheckRadioPaintData_t d(NULL, 1, false, false, rc, _T("Radio"), false, false, true,
                                                       false, 8);
             p->PaintRadioButton(dc, d);
         }},
        {"dialog background",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) { p->PaintDialogBkgnd(true, dc, rc, rc); }},
        {"size grip", [](CExtPaintManager* p, CDC& dc, const RECT& rc) { p->PaintResizingGripper(dc, rc, NULL); }},
        {"slider channel",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) { p->PaintSliderChannel(dc, rc, true, true, NULL); }},
        {"group box", [](CExtPaintManager* p, CDC& dc, const RECT& rc) { p->PaintGroupBoxFrame(dc, rc); }},
        {"separator",
         [](CExtPaintManager* p, CDC& dc, const RECT& rc) { p->PaintSeparator(dc, rc, true, false, NULL); }},
        {"header item", [](CExtPaintManager* p, CDC& dc, const RECT& rc) { p->PaintHeaderItemBkgnd(dc, rc, NULL); }},
    };
    for (CRuntimeClass* pClass : ThemeClasses()) {
        CExtPaintManager* pm = CreateInstalled(pClass);
        for (const Control_t& ctl : arrControls) {
            CTestCanvas c(120, 40, BK);
            RECT rc = {10, 8, 110, 32};
            ctl.m_fnPaint(pm, c.dc(), rc);
            EXPECT_GT(CountNot(c, rc, BK), 0) << pClass->m_lpszClassName << ": " << ctl.m_lpszName;
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// A replaced theme frees its fonts, brushes and palette; ten rounds through
// every theme leave the process's GDI object count where the first left it.
TEST(ThemeClasses, SwitchingThemesLeavesNoGdiObjects)
{
    for (CRuntimeClass* pClass : ThemeClasses()) {
        CExtPaintManager* pm = CreateInstalled(pClass);
        std::vector<HGDIOBJ> handles;
        for (int i = 0; i < CExtPaintManager::FONT_COUNT; ++i)
            if (pm->GetFont(i) != NULL)
                handles.push_back(pm->GetFont(i));
        for (int i = 0; i < CExtPaintManager::HELPER_BRUSH_COUNT; ++i)
            if (pm->GetHelperBrush(i) != NULL)
                handles.push_back(pm->GetHelperBrush(i));
        handles.push_back(pm->GetPalette());
        ASSERT_GT(handles.size(), 20u) << pClass->m_lpszClassName;
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
        for (HGDIOBJ h : handles)
            EXPECT_EQ(::GetObjectType(h), 0u) << pClass->m_lpszClassName;
    }
    auto Round = [] {
        for (CRuntimeClass* pClass : ThemeClasses()) {
            CExtPaintManager* pm = CreateInstalled(pClass);
            CTestCanvas c(60, 30);
            RECT rc = {2, 2, 58, 28};
            CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T("OK"), NULL, false, true, false, false, true,
                                                      true, true, true, 9);
            pm->PaintPushButton(c.dc(), d);
            pm->PaintDialogBkgnd(true, c.dc(), rc, rc);
        }
        g_PaintManager.InstallPaintManager(new CExtPaintManager);
    };
    Round();
    const DWORD nFirst = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 10; ++i)
        Round();
    EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), nFirst);
}

// The XP face: flat and idle buttons show the face colour 1000 without a
// border; hovered ones the hot colour 1001 framed in 2004.
TEST(ThemeClasses, XpPushButtonFaceAndBorder)
{
    ScopedTheme<CExtPaintManagerXP> pm;
    CTestCanvas c(60, 30);
    RECT rc = {0, 0, 60, 30};
    CExtPaintManager::PushButtonPaintData_t idle(NULL, true, rc, _T(""), NULL, true, false, false, false, true, true,
                                                 false, false, 9);
    pm->PaintPushButton(c.dc(), idle);
    EXPECT_EQ(c.At(0, 0), pm->GetColor(1000));
    EXPECT_EQ(c.At(30, 15), pm->GetColor(1000));
    CExtPaintManager::PushButtonPaintData_t hot(NULL, true, rc, _T(""), NULL, true, true, false, false, true, true,
                                                false, false, 9);
    pm->PaintPushButton(c.dc(), hot);
    EXPECT_EQ(c.At(0, 0), pm->GetColor(2004));
    EXPECT_EQ(c.At(59, 29), pm->GetColor(2004));
    EXPECT_EQ(c.At(30, 15), pm->GetColor(1001));
    // a plain dialog button: system face inside a frame of colour 16
    CExtPaintManager::PushButtonPaintData_t dlg(NULL, true, rc, _T(""), NULL, false, false, false, false, true, true,
                                                false, false, 9);
    pm->PaintPushButton(c.dc(), dlg);
    EXPECT_EQ(c.At(0, 0), pm->GetColor(COLOR_3DSHADOW));
    EXPECT_EQ(c.At(30, 15), ::GetSysColor(COLOR_BTNFACE));
    // a disabled button's text is colour 1017, drawn once
    CExtPaintManager::PushButtonPaintData_t off(NULL, true, rc, _T("MMMM"), NULL, false, false, false, false, false,
                                                true, false, false, 9);
    pm->PaintPushButton(c.dc(), off);
    EXPECT_GT(c.Count(pm->GetColor(1017)), 0);
    if (pm->GetColor(COLOR_3DHILIGHT) != pm->GetColor(1017))
        EXPECT_EQ(c.Count(pm->GetColor(COLOR_3DHILIGHT)), 0); // not embossed
    // the control frame is one colour
    CTestCanvas f(20, 20);
    RECT rcF = {0, 0, 20, 20};
    pm->PaintControlFrame(f.dc(), rcF, NULL);
    EXPECT_EQ(f.At(0, 0), pm->GetColor(1033));
    EXPECT_EQ(f.At(19, 19), pm->GetColor(1033));
}

// A default push button keeps the default's face when it is disabled too in
// the XP painters (XP, the Office 2003 and Studio looks, and the skinned
// looks, which hand a button without a source to the XP painter); the base
// and native looks draw a disabled default button like any disabled one.
TEST(ThemeClasses, DisabledDefaultPushButtonKeepsTheDefaultFaceInTheXpPainters)
{
    RECT rc = {0, 0, 60, 24};
    auto Paint = [&](CExtPaintManager* pm, bool bEnabled, bool bDefault) {
        CTestCanvas c(60, 24);
        CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T(""), NULL, false, false, false, false, bEnabled,
                                                  true, false, bDefault, 9);
        pm->PaintPushButton(c.dc(), d);
        return c.Pixels();
    };
    int nXp = 0, nOther = 0;
    for (CRuntimeClass* pClass : ThemeClasses()) {
        CExtPaintManager* pm = CreateInstalled(pClass);
        const std::string strName = pClass->m_lpszClassName;
        if (pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerXP))) {
            ++nXp;
            EXPECT_NE(Paint(pm, false, false), Paint(pm, false, true)) << strName;
            EXPECT_EQ(Paint(pm, true, true), Paint(pm, false, true)) << strName;
            EXPECT_NE(Paint(pm, true, false), Paint(pm, true, true)) << strName;
        } else {
            ++nOther;
            EXPECT_EQ(Paint(pm, false, false), Paint(pm, false, true)) << strName;
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    EXPECT_GE(nXp, 5);
    EXPECT_EQ(nOther, 2);
}

// Turned disabled text in the classic look is embossed (a light copy one
// pixel right and down, the shadow colour in place) even when the caller
// asks for flat disabled text; lying flat it stays one copy. A caller's
// disabled colour is drawn once either way.
TEST(ThemeClasses, TurnedDisabledTextIsEmbossedUnlessTheCallerGaveItsColour)
{
    ScopedTheme<CExtPaintManager> pm;
    const COLORREF light = pm->GetColor(COLOR_3DHILIGHT), shadow = pm->GetColor(COLOR_3DSHADOW);
    ASSERT_NE(light, shadow);
    ASSERT_NE(light, pm->GetColor(1000));
    struct Case
    {
        bool horizontal, flat;
        COLORREF disabled;
        bool embossed;
    };
    const Case cases[] = {
        {false, true, (COLORREF)-1, true},  {false, false, (COLORREF)-1, true},
        {false, true, RGB(255, 0, 0), false}, {true, true, (COLORREF)-1, false},
        {true, false, (COLORREF)-1, true},
    };
    for (const Case& k : cases) {
        const RECT rc = k.horizontal ? RECT{0, 0, 80, 24} : RECT{0, 0, 24, 80};
        CTestCanvas c(rc.right, rc.bottom);
        CExtPaintManager::PushButtonPaintData_t d(NULL, k.horizontal, rc, _T("MMMM"), NULL, false, false, false, false,
                                                  false, true, false, false, 9);
        d.flatDisabledText = k.flat;
        d.textColorDisabled = k.disabled;
        pm->PaintPushButton(c.dc(), d);
        const int nLight = c.Count(light), nShadow = c.Count(shadow);
        std::ostringstream name;
        name << "horizontal " << k.horizontal << " flat " << k.flat << " colour " << k.disabled;
        // the raised frame holds some of both colours: the text adds many
        CTestCanvas frame(rc.right, rc.bottom);
        CExtPaintManager::PushButtonPaintData_t empty(NULL, k.horizontal, rc, _T(""), NULL, false, false, false, false,
                                                      false, true, false, false, 9);
        pm->PaintPushButton(frame.dc(), empty);
        EXPECT_EQ(nLight > frame.Count(light) + 10, k.embossed) << name.str();
        EXPECT_EQ(nShadow > frame.Count(shadow) + 10, k.embossed) << name.str();
        if (k.disabled != (COLORREF)-1) {
            EXPECT_GT(c.Count(k.disabled), 10) << name.str();
        }
    }
}

// A hovered default split button: its drop-down part takes the default's
// light face in the XP painter and in Studio 2008 (whose own pushed colour
// goes to the main part only).
TEST(ThemeClasses, DefaultSplitButtonsDropDownPartIsTheDefaultsLightFace)
{
    const RECT rc = {0, 0, 60, 24};
    for (CRuntimeClass* pClass : {RUNTIME_CLASS(CExtPaintManagerXP), RUNTIME_CLASS(CExtPaintManagerStudio2008)}) {
        CExtPaintManager* pm = CreateInstalled(pClass);
        CTestCanvas c(60, 24);
        CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T(""), NULL, false, true, false, false, true, true,
                                                  false, true, 9, NULL, true);
        d.splitDropDown = true;
        pm->PaintPushButton(c.dc(), d);
        const COLORREF clrLight =
            c.dc().GetNearestColor(CExtPaintManager::AdjustColorHLS(pm->GetColor(2003), 0, 0.2, 0));
        // the drop-down part is 49 .. 60 wide, framed; its top row inside the frame
        EXPECT_EQ(c.At(52, 2), clrLight) << pClass->m_lpszClassName;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// Edit frames ring by ring: base and XP.
TEST(ThemeClasses, EditFrameRings)
{
    {
        ScopedTheme<CExtPaintManager> pm;
        CTestCanvas c(40, 20);
        RECT rc = {2, 2, 38, 18};
        // hovered and focused: the middle ring over the inner one, the outer ring on the rectangle
        CExtPaintManager::ControlFramePaintData_t d(NULL, rc, true, true, true, true, false);
        pm->PaintEditFrame(c.dc(), d);
        EXPECT_EQ(c.At(3, 3), pm->GetColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(c.At(36, 16), pm->GetColor(COLOR_3DFACE));
        EXPECT_EQ(c.At(2, 2), pm->GetColor(COLOR_3DSHADOW));
        EXPECT_EQ(c.At(37, 17), pm->GetColor(COLOR_3DHILIGHT));
        // idle: background inside, the middle ring on the rectangle
        CExtPaintManager::ControlFramePaintData_t idle(NULL, rc, true, false, true, false, false);
        pm->PaintEditFrame(c.dc(), idle);
        EXPECT_EQ(c.At(3, 3), pm->GetColor(COLOR_WINDOW));
        EXPECT_EQ(c.At(2, 2), c.dc().GetNearestColor(CExtPaintManager::AdjustColorHLS(pm->GetColor(15), 0, -0.1, 0)));
        EXPECT_EQ(c.At(1, 1), pm->GetColor(1000));
        CTestCanvas f(20, 20);
        RECT rcF = {0, 0, 20, 20};
        pm->PaintControlFrame(f.dc(), rcF, NULL);
        EXPECT_EQ(f.At(0, 0), pm->GetColor(1033));
        EXPECT_EQ(f.At(19, 19), pm->GetColor(COLOR_3DHILIGHT));
    }
    {
        ScopedTheme<CExtPaintManagerXP> pm;
        CTestCanvas c(40, 20);
        RECT rc = {2, 2, 38, 18};
        CExtPaintManager::ControlFramePaintData_t idle(NULL, rc, true, false, true, false, false);
        pm->PaintEditFrame(c.dc(), idle);
        EXPECT_EQ(c.At(2, 2), c.dc().GetNearestColor(CExtPaintManager::AdjustColorHLS(pm->GetColor(1000), 0, -0.1, 0)));
        EXPECT_EQ(c.At(3, 3), pm->GetColor(COLOR_WINDOW));
        EXPECT_EQ(c.At(1, 1), pm->GetColor(1000));
        CExtPaintManager::ControlFramePaintData_t hot(NULL, rc, true, true, true, true, false);
        pm->PaintEditFrame(c.dc(), hot);
        EXPECT_EQ(c.At(3, 3), pm->GetColor(2004));
        EXPECT_EQ(c.At(2, 2), pm->GetColor(2004));
    }
}

// With visual styles the native look draws push buttons, edits and progress
// bars from their theme classes, in the state of the control.
HRESULT WINAPI FakeGetIntFails(HTHEME, int, int, int, int*)
{
    return E_FAIL;
}

TEST(ThemeClasses, NativeLookDrawsVisualStyleParts)
{
    FakeThemes fake(g_PaintManager.m_UxTheme);
    g_PaintManager.m_UxTheme.SetEntry(CExtUxTheme::ENTRY_GetThemeInt, Proc(FakeGetIntFails));
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    CTestCanvas c(80, 30);
    RECT rc = {0, 0, 80, 30};
    struct
    {
        bool hover, pushed, enabled, defaultButton;
        int state;
    } buttons[] = {{false, false, true, false, PBS_NORMAL},
                   {true, false, true, false, PBS_HOT},
                   {true, true, true, false, PBS_PRESSED},
                   {false, false, true, true, PBS_DEFAULTED},
                   {true, true, false, false, PBS_DISABLED}};
    for (const auto& b : buttons) {
        g_calls.clear();
        g_openedClasses.clear();
        CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T(""), NULL, false, b.hover, b.pushed, false,
                                                  b.enabled, true, false, b.defaultButton, 9);
        pm->PaintPushButton(c.dc(), d);
        ASSERT_FALSE(g_calls.empty());
        EXPECT_EQ(g_openedClasses.back(), L"BUTTON");
        EXPECT_EQ(g_calls[0].part, BP_PUSHBUTTON);
        EXPECT_EQ(g_calls[0].state, b.state);
        EXPECT_TRUE(::EqualRect(&g_calls[0].rc, &rc));
    }
    struct
    {
        bool hover, enabled, focused, readOnly;
        int state;
    } edits[] = {{false, true, false, false, ETS_NORMAL},
                 {true, true, false, false, ETS_HOT},
                 {true, true, true, false, ETS_FOCUSED},
                 {false, true, true, true, ETS_READONLY},
                 {true, false, true, false, ETS_DISABLED}};
    for (const auto& e : edits) {
        g_calls.clear();
        g_openedClasses.clear();
        CExtPaintManager::ControlFramePaintData_t d(NULL, rc, true, e.hover, e.enabled, e.focused, e.readOnly);
        pm->PaintEditFrame(c.dc(), d);
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_openedClasses.back(), L"EDIT");
        EXPECT_EQ(g_calls[0].part, EP_EDITTEXT);
        EXPECT_EQ(g_calls[0].state, e.state);
    }
    // a half-filled bar: the track, then one chunk (no chunk size) of half the length
    g_calls.clear();
    g_openedClasses.clear();
    EXPECT_TRUE(pm->PaintProgressBar(c.dc(), Progress(rc, 50)));
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_openedClasses.back(), L"PROGRESS");
    EXPECT_EQ(g_calls[0].part, PP_BAR);
    EXPECT_EQ(g_calls[1].part, PP_CHUNK);
    EXPECT_EQ(g_calls[1].rc.right - g_calls[1].rc.left, 40);
}

// When the visual style cannot draw the button face, the classic painter
// draws the whole button (split frame included) and the native arrow and
// content follow; the focus rectangle is drawn once.
TEST(ThemeClasses, NativeLookButtonTheStyleCannotDrawIsTheClassicButtonWhole)
{
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    g_hrDraw = E_FAIL;
    CTestCanvas c(80, 30);
    const RECT rc = {0, 0, 80, 30};
    CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T(""), NULL, false, false, false, false, true, true,
                                              true, false, 9, NULL, true);
    d.splitDropDown = true;
    d.focusMode = 1;
    pm->PaintPushButton(c.dc(), d);
    // the classic main part ends at 69 with its shadow edge, the drop-down part overlapping it by one
    EXPECT_EQ(c.At(68, 2), pm->GetColor(1009));
    EXPECT_EQ(c.At(67, 1), pm->GetColor(1000));
    // the focus rectangle around the main part deflated by 2
    int nFocus = 0;
    for (int x = 2; x < 67; ++x)
        nFocus += c.At(x, 2) != pm->GetColor(1000);
    EXPECT_GT(nFocus, 20);
}

// Native push button text: system colours; a hovered or pressed menu bar
// button has the highlight text colour unless the caller set one.
TEST(ThemeClasses, NativeLookMenuBarButtonTextByState)
{
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    CFakeBar menuBar, toolBar;
    menuBar.kind = IExtPaintBar::PB_MENU_BAR;
    CFakeButton onMenuBar, onToolBar;
    onMenuBar.bar = &menuBar;
    onToolBar.bar = &toolBar;
    const COLORREF RED = RGB(255, 0, 0), HT = ::GetSysColor(COLOR_HIGHLIGHTTEXT), BT = ::GetSysColor(COLOR_BTNTEXT);
    struct
    {
        CObject* source;
        bool hover, pushed;
        COLORREF hoverColor, expected;
    } cases[] = {
        {&onMenuBar, true, false, (COLORREF)-1, HT}, {&onMenuBar, false, true, (COLORREF)-1, HT},
        {&onMenuBar, false, true, RED, RED},         {&onMenuBar, false, false, (COLORREF)-1, BT},
        {&onToolBar, true, true, (COLORREF)-1, BT},  {NULL, false, true, RED, RED},
    };
    ASSERT_NE(HT, BT);
    const RECT rc = {0, 0, 80, 30};
    for (const auto& k : cases) {
        CTestCanvas c(80, 30, RGB(1, 2, 3));
        CExtPaintManager::PushButtonPaintData_t d(k.source, true, rc, _T("WWW"), NULL, true, k.hover, k.pushed, false,
                                                  true, true, false, false, 9);
        d.textColorHover = k.hoverColor;
        RECT rcText = rc;
        pm->PaintPushButtonText(c.dc(), rcText, d);
        EXPECT_GT(c.Count(k.expected), 10) << k.hover << k.pushed;
    }
}

TEST(ThemeClasses, NativeLookWithoutVisualStylesPaintsClassic)
{
    FakeThemes fake(g_PaintManager.m_UxTheme, false);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    if (g_PaintManager.m_UxTheme.IsControlsThemingActive(true))
        GTEST_SKIP() << "visual styles are on";
    CTestCanvas c(80, 30);
    RECT rc = {0, 0, 80, 30};
    EXPECT_FALSE(pm->PaintProgressBar(c.dc(), Progress(rc, 50)));
    CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T(""), NULL, false, false, false, false, true, true,
                                              false, false, 9);
    pm->PaintPushButton(c.dc(), d);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(c.At(40, 15), pm->GetColor(1000));
}

namespace {

const char* const STYLES_CHILD_ENV = "VELK_VISUAL_STYLES_CHILD";
const char* const THEME_MANAGER_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";

bool SetThemeActive(const char* lpszValue)
{
    return ::RegSetKeyValueA(HKEY_CURRENT_USER, THEME_MANAGER_KEY, "ThemeActive", REG_SZ, lpszValue,
                             (DWORD)strlen(lpszValue) + 1)
           == ERROR_SUCCESS;
}

} // namespace

// The native look with the system's visual styles really on: the test
// program starts itself with the styles switched on in the prefix (the
// switch is put back as soon as the child has loaded them).
TEST(ThemeClasses, NativeLookWithTheSystemVisualStyles)
{
    char szOld[16] = "0";
    DWORD cb = sizeof(szOld);
    ::RegGetValueA(HKEY_CURRENT_USER, THEME_MANAGER_KEY, "ThemeActive", RRF_RT_REG_SZ, NULL, szOld, &cb);
    char szEvent[64];
    snprintf(szEvent, sizeof(szEvent), "VelkVisualStylesChild%lu", ::GetCurrentProcessId());
    HANDLE hStarted = ::CreateEventA(NULL, TRUE, FALSE, szEvent);
    ASSERT_TRUE(hStarted != NULL);
    char exe[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameA(NULL, exe, MAX_PATH), 0u);
    std::string cmd = std::string("\"") + exe + "\" --gtest_filter=ThemeClasses.VisualStylesChild";
    std::vector<char> buf(cmd.begin(), cmd.end());
    buf.push_back(0);
    ASSERT_TRUE(SetThemeActive("1"));
    ::SetEnvironmentVariableA(STYLES_CHILD_ENV, szEvent);
    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    BOOL bStarted = ::CreateProcessA(NULL, buf.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    const DWORD dwStartError = bStarted ? 0 : ::GetLastError();
    ::SetEnvironmentVariableA(STYLES_CHILD_ENV, NULL);
    if (bStarted) {
        HANDLE arr[2] = {hStarted, pi.hProcess};
        ::WaitForMultipleObjects(2, arr, FALSE, 60000);
    }
    SetThemeActive(szOld);
    ::CloseHandle(hStarted);
    ASSERT_TRUE(bStarted) << "error " << dwStartError;
    DWORD dwWait = ::WaitForSingleObject(pi.hProcess, 120000);
    DWORD dwExit = 1;
    ::GetExitCodeProcess(pi.hProcess, &dwExit);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    EXPECT_EQ(dwWait, WAIT_OBJECT_0);
    EXPECT_EQ(dwExit, 0u) << "the child's failures are in its own output";
}

// The child half: runs only when started by the test above.
TEST(ThemeClasses, VisualStylesChild)
{
    const char* pEvent = getenv(STYLES_CHILD_ENV);
    if (pEvent == NULL || *pEvent == 0)
        GTEST_SKIP() << "started only by NativeLookWithTheSystemVisualStyles";
    HANDLE hStarted = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, pEvent);
    if (hStarted != NULL) {
        ::SetEvent(hStarted);
        ::CloseHandle(hStarted);
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP);
    CExtUxTheme& ux = g_PaintManager.m_UxTheme;
    // Wine's common controls answer version 5.81 also under the version 6
    // manifest; the drawing below is the real visual style's.
    const DWORD dwSavedVersion = ux.GetCommonControlsVersion();
    if ((dwSavedVersion >> 16) < 6)
        ux.SetCommonControlsVersion(0x60000);
    ASSERT_TRUE(ux.IsControlsThemingActive(true))
        << "the styles did not come on: active " << ux.IsThemeActive() << ", properties " << ux.GetThemeAppProperties()
        << ", common controls " << std::hex << ux.GetCommonControlsVersion();
    CExtPaintManager* pm = g_PaintManager.GetPaintManager();
    EXPECT_TRUE(pm->IsUsingOsThemeColors());
    EXPECT_GE(pm->GetOsVisualStyleLevel(), 5);
    EXPECT_EQ(pm->GetPushedOffset().cx, 0);
    CExtPaintManager classic;
    classic.InitFonts();
    classic.InitTranslatedColors();
    classic.InitHelperBrushes();
    const COLORREF BK = RGB(1, 2, 3);
    RECT rc = {4, 4, 96, 30};
    // The themed push button, edit frame and progress bar draw, and not the classic way.
    auto Button = [&](CExtPaintManager* p, CTestCanvas& c) {
        CExtPaintManager::PushButtonPaintData_t d(NULL, true, rc, _T(""), NULL, false, false, false, false, true, true,
                                                  false, false, 9);
        p->PaintPushButton(c.dc(), d);
    };
    auto Edit = [&](CExtPaintManager* p, CTestCanvas& c) {
        CExtPaintManager::ControlFramePaintData_t d(NULL, rc, true, false, true, false, false);
        p->PaintEditFrame(c.dc(), d);
    };
    for (auto fn : std::initializer_list<std::function<void(CExtPaintManager*, CTestCanvas&)>>{Button, Edit}) {
        CTestCanvas a(100, 34, BK), b(100, 34, BK);
        fn(pm, a);
        fn(&classic, b);
        EXPECT_GT(CountNot(a, rc, BK), 0);
        EXPECT_NE(a.Pixels(), b.Pixels());
    }
    CTestCanvas c(100, 34, BK);
    EXPECT_TRUE(pm->PaintProgressBar(c.dc(), Progress(rc, 30)));
    // filled near the start, the track near the end
    EXPECT_NE(c.At(rc.left + 10, 17), c.At(rc.right - 10, 17));
    // The popup menu frame: one pixel wide, drawn by the "MENU" class's parts
    // or, where the system's class lacks them, as the button shadow frame.
    RECT b = {0, 0, 0, 0};
    pm->GetPopupMenuBorders(b, NULL);
    EXPECT_EQ(b.left + b.top + b.right + b.bottom, 4);
    CTestCanvas f(60, 40, BK);
    const RECT rcMenu = {0, 0, 60, 40};
    pm->PaintPopupMenuBorder(f.dc(), rcMenu, NULL);
    EXPECT_NE(f.At(0, 0), BK);
    EXPECT_NE(f.At(59, 39), BK);
    EXPECT_TRUE(f.At(2, 2) != BK || f.At(0, 0) == ::GetSysColor(COLOR_BTNSHADOW));
    ux.SetCommonControlsVersion(dwSavedVersion);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}
