// Backgrounds behind controls on tool bars, through the bar interfaces that
// the bar classes implement (a fake bar and a fake bar button here).
#include "PaintTestUtil.h"

#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"

#include <string>

namespace {
// A top-level window that paints the background of children that ask.
bool g_bReceiverPaints = false;
LRESULT CALLBACK BarReceiverProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == CExtPaintManager::g_nMsgPaintInheritedBackground && g_bReceiverPaints) {
        auto* req = (CExtPaintManager::InheritedBackgroundRequest*)w;
        RECT rc = {0, 0, 100, 100};
        req->m_pDC->FillSolidRect(&rc, RGB(0, 0, 200));
        req->m_nFlags |= CExtPaintManager::InheritedBackgroundRequest::PAINTED;
        return 0;
    }
    return ::DefWindowProc(h, m, w, l);
}

// Top-level window > dock bar > tool bar > control (with a border).
struct BarLayout
{
    HWND hTop, hDock, hBar, hCtl;
    CWnd dock, ctl;
    CFakeBar bar;
    BarLayout()
    {
        WNDCLASS wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = BarReceiverProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.lpszClassName = _T("VelkBarBkReceiver");
        ::RegisterClass(&wc);
        hTop = ::CreateWindow(_T("VelkBarBkReceiver"), _T(""), WS_POPUP, 0, 0, 200, 200, NULL, NULL, NULL, NULL);
        hDock = ::CreateWindow(_T("STATIC"), _T(""), WS_CHILD, 0, 10, 200, 40, hTop, NULL, NULL, NULL);
        hBar = ::CreateWindow(_T("STATIC"), _T(""), WS_CHILD, 5, 5, 150, 30, hDock, NULL, NULL, NULL);
        hCtl = ::CreateWindow(_T("STATIC"), _T(""), WS_CHILD | WS_BORDER, 20, 4, 40, 20, hBar, NULL, NULL, NULL);
        dock.Attach(hDock);
        bar.Attach(hBar);
        ctl.Attach(hCtl);
        bar.dockSite = hTop;
        bar.dockBar = hDock;
        g_bReceiverPaints = false;
    }
    ~BarLayout()
    {
        ctl.Detach();
        bar.Detach();
        dock.Detach();
        ::DestroyWindow(hTop);
        g_bReceiverPaints = false;
    }
};

bool RectIs(const RECT& rc, int l, int t, int r, int b)
{
    return rc.left == l && rc.top == t && rc.right == r && rc.bottom == b;
}
} // namespace

TEST(PaintBarBackgrounds, SourceOfTheBackgroundWalk)
{
    BarLayout w;
    struct Case
    {
        const char* name;
        int kind;
        bool dockSite, dockBar, floating, horz;
        BYTE options;
        DWORD style;
        bool found, expFloating, expVertical;
    };
    const DWORD L = CBRS_ALIGN_LEFT, T = CBRS_ALIGN_TOP;
    const Case cases[] = {
        {"docked at the top", IExtPaintBar::PB_TOOL_BAR, true, true, false, true, 0, T, true, false, true},
        {"docked at the left", IExtPaintBar::PB_TOOL_BAR, true, true, false, false, 0, L, true, false, false},
        {"floating", IExtPaintBar::PB_TOOL_BAR, true, true, true, true, 0, T, true, true, false},
        {"menu bar", IExtPaintBar::PB_MENU_BAR, true, true, false, true, 0, T, false, false, false},
        {"panel bar", IExtPaintBar::PB_PANEL_BAR, true, true, false, true, 0, T, false, false, false},
        {"frame not by the theme", IExtPaintBar::PB_TOOL_BAR, true, true, false, true, 0x08, T, false, false, false},
        {"plain control bar", IExtPaintBar::PB_CONTROL_BAR, true, true, false, true, 0, T, false, false, false},
        {"dock site, no dock bar", IExtPaintBar::PB_TOOL_BAR, true, false, false, true, 0, T, false, false, false},
        {"dock site, no dock bar, forced", IExtPaintBar::PB_TOOL_BAR, true, false, false, true, 0x04, T, true, false,
         true},
        {"no dock site", IExtPaintBar::PB_TOOL_BAR, false, false, false, true, 0, T, false, false, false},
        {"no dock site, forced", IExtPaintBar::PB_TOOL_BAR, false, false, false, true, 0x04, T, true, false, true},
        {"no dock site, forced, left", IExtPaintBar::PB_TOOL_BAR, false, false, false, true, 0x04, L, true, false,
         false},
    };
    for (const Case& c : cases) {
        w.bar.kind = c.kind;
        w.bar.dockSite = c.dockSite ? w.hTop : NULL;
        w.bar.dockBar = c.dockBar ? w.hDock : NULL;
        w.bar.floating = c.floating;
        w.bar.horz = c.horz;
        w.bar.options = c.options;
        w.bar.style = c.style;
        CExtPaintManager::DockerBkgndSource_t src;
        EXPECT_EQ(CExtPaintManager::FindDockerBkgndSource(w.hCtl, src), c.found) << c.name;
        if (!c.found) {
            EXPECT_TRUE(src.m_hWndBar == NULL) << c.name;
            continue;
        }
        EXPECT_EQ(src.m_hWndBar, w.hBar) << c.name;
        EXPECT_EQ(src.m_hWndDockBar, c.dockBar ? w.hDock : NULL) << c.name;
        EXPECT_EQ(src.m_bFloating, c.expFloating) << c.name;
        EXPECT_EQ(src.m_bVertical, c.expVertical) << c.name;
    }
    // the window itself is passed over, even when it is a tool bar
    w.bar.kind = IExtPaintBar::PB_TOOL_BAR;
    w.bar.dockSite = w.hTop;
    w.bar.dockBar = w.hDock;
    w.bar.options = 0;
    CExtPaintManager::DockerBkgndSource_t src;
    EXPECT_FALSE(CExtPaintManager::FindDockerBkgndSource(w.hBar, src));
    // a frame window between the control and the bar ends the walk
    HWND hMid = ::CreateWindow(_T("STATIC"), _T(""), WS_CHILD, 0, 0, 50, 20, w.hBar, NULL, NULL, NULL);
    HWND hInner = ::CreateWindow(_T("STATIC"), _T(""), WS_CHILD, 0, 0, 10, 10, hMid, NULL, NULL, NULL);
    EXPECT_TRUE(CExtPaintManager::FindDockerBkgndSource(hInner, src));
    {
        CFrameWnd frame;
        frame.Attach(hMid);
        EXPECT_FALSE(CExtPaintManager::FindDockerBkgndSource(hInner, src));
        frame.Detach();
    }
}

TEST(PaintBarBackgrounds, NativeThemeDrawsTheRebarOfTheDockBar)
{
    BarLayout w;
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    // the control's client is 38 x 18 at (26, 20) on the screen; its window
    // is 40 x 20 at (25, 19); the dock bar covers (0, 10)-(200, 50)
    CTestCanvas c(40, 20);
    g_calls.clear();
    g_openedClasses.clear();
    EXPECT_TRUE(pm->PaintDockerBkgndOrFill(true, c.dc(), &w.ctl));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].part, 0);
    EXPECT_EQ(g_calls[0].state, 0);
    EXPECT_TRUE(RectIs(g_calls[0].rc, -26, -10, 174, 30));
    EXPECT_TRUE(RectIs(g_calls[0].clip, 0, 0, 38, 18));
    ASSERT_FALSE(g_openedClasses.empty());
    EXPECT_TRUE(g_openedClasses.back() == L"rebar");
    // the whole window
    g_calls.clear();
    EXPECT_TRUE(pm->PaintDockerBkgndOrFill(false, c.dc(), &w.ctl));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(RectIs(g_calls[0].rc, -25, -9, 175, 31));
    EXPECT_TRUE(RectIs(g_calls[0].clip, 0, 0, 40, 20));
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 40 * 20); // the fake drew nothing

    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    struct Fill
    {
        const char* name;
        bool floating;
        int kind;
        HRESULT hr;
    };
    const Fill fills[] = {
        {"floating bar", true, IExtPaintBar::PB_TOOL_BAR, S_OK},
        {"no bar source", false, IExtPaintBar::PB_MENU_BAR, S_OK},
        {"rebar part fails", false, IExtPaintBar::PB_TOOL_BAR, E_FAIL},
    };
    for (const Fill& f : fills) {
        w.bar.floating = f.floating;
        w.bar.kind = f.kind;
        g_hrDraw = f.hr;
        c.Fill(RGB(1, 2, 3));
        EXPECT_TRUE(pm->PaintDockerBkgndOrFill(true, c.dc(), &w.ctl)) << f.name;
        EXPECT_EQ(c.Count(face), 38 * 18) << f.name;
    }
    g_hrDraw = S_OK;
    w.bar.floating = false;
    w.bar.kind = IExtPaintBar::PB_TOOL_BAR;

    // a parent that paints comes first
    pm->SetDockerBkgndEnabled(true);
    g_bReceiverPaints = true;
    g_calls.clear();
    c.Fill(RGB(1, 2, 3));
    EXPECT_TRUE(pm->PaintDockerBkgndOrFill(true, c.dc(), &w.ctl));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(c.At(5, 5), RGB(0, 0, 200));
}

namespace {

// A collector of row parts as the tool bars would give it: it notes the
// calls and paints one part of its own.
std::vector<std::string> g_partCalls;
HWND g_hPartsWnd = NULL;
HDC g_hPartsDC = NULL;
bool g_bPartsFound = false;
class CFakeBarBackgroundParts : public IExtPaintBarBackgroundParts
{
public:
    ~CFakeBarBackgroundParts() override { g_partCalls.push_back("deleted"); }
    bool Collect(HWND hWnd) override
    {
        g_partCalls.push_back("Collect");
        g_hPartsWnd = hWnd;
        return g_bPartsFound;
    }
    void ToClientCoords() override { g_partCalls.push_back("ToClientCoords"); }
    void ToWindowCoords() override { g_partCalls.push_back("ToWindowCoords"); }
    void Paint(CDC* pDC) override
    {
        g_partCalls.push_back("Paint");
        g_hPartsDC = pDC != NULL ? pDC->GetSafeHdc() : NULL;
    }
    void Reset() override { g_partCalls.push_back("Reset"); }
};
IExtPaintBarBackgroundParts* NewFakeParts()
{
    return new CFakeBarBackgroundParts;
}

} // namespace

// The theme paints the row parts of the tool bar behind a window through the
// bars' collector: collected for the window, moved into its client or window
// coordinates and painted into the DC; without parts the rebar follows.
TEST(PaintBarBackgrounds, RowPartsOfTheToolBarArePaintedByTheTheme)
{
    BarLayout w;
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    auto* pfnSaved = g_pfnExtPaintNewBarBackgroundParts;
    const std::vector<std::string> none = {};
    const struct
    {
        const char* name;
        bool hook, found, client;
        std::vector<std::string> calls;
        size_t rebarCalls;
    } cases[] = {
        {"client", true, true, true, {"Collect", "ToClientCoords", "Paint", "deleted"}, 0},
        {"window", true, true, false, {"Collect", "ToWindowCoords", "Paint", "deleted"}, 0},
        {"no parts", true, false, true, {"Collect", "deleted"}, 1},
        {"no collector", false, false, true, none, 1},
    };
    CTestCanvas c(40, 20);
    for (const auto& k : cases) {
        g_pfnExtPaintNewBarBackgroundParts = k.hook ? NewFakeParts : NULL;
        g_bPartsFound = k.found;
        g_partCalls.clear();
        g_hPartsWnd = NULL;
        g_hPartsDC = NULL;
        g_calls.clear();
        EXPECT_TRUE(pm->PaintDockerBkgndOrFill(k.client, c.dc(), &w.ctl)) << k.name;
        EXPECT_EQ(g_partCalls, k.calls) << k.name;
        EXPECT_EQ(g_calls.size(), k.rebarCalls) << k.name;
        if (k.hook)
            EXPECT_EQ(g_hPartsWnd, w.hCtl) << k.name;
        if (k.found)
            EXPECT_EQ(g_hPartsDC, c.dc().GetSafeHdc()) << k.name;
    }
    g_pfnExtPaintNewBarBackgroundParts = pfnSaved;
}

TEST(PaintBarBackgrounds, BarButtonsAskThroughTheirBar)
{
    BarLayout w;
    ScopedTheme<CExtPaintManager> pm;
    pm->SetDockerBkgndEnabled(true);
    g_bReceiverPaints = true;
    CTestCanvas c(20, 20);
    CFakeButton button;
    EXPECT_FALSE(pm->PaintDockerParentBkgnd(true, c.dc(), &button)); // a button without a bar
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 400);
    button.bar = &w.bar;
    EXPECT_TRUE(pm->PaintDockerParentBkgnd(true, c.dc(), &button));
    EXPECT_EQ(c.At(3, 3), RGB(0, 0, 200));
    // an object that is no window and no button
    CExtPaintManager other;
    EXPECT_FALSE(pm->PaintDockerParentBkgnd(true, c.dc(), &other));
}

TEST(PaintBarBackgrounds, TransparentBarsTakeTheParentsBackground)
{
    BarLayout w;
    ScopedTheme<CExtPaintManager> pm;
    pm->SetDockerBkgndEnabled(true);
    g_bReceiverPaints = true;
    CTestCanvas c(20, 20);
    RECT rc = {0, 0, 20, 20};
    struct Case
    {
        const char* name;
        CObject* helper;
        bool transparent;
        COLORREF expect;
    };
    const COLORREF face = pm->GetColor(1000);
    const Case cases[] = {
        {"transparent bar", &w.bar, true, RGB(0, 0, 200)},
        {"opaque bar", &w.bar, false, face},
        {"other window", &w.ctl, true, face},
        {"no helper", NULL, true, face},
    };
    for (const Case& cs : cases) {
        w.bar.transparent = cs.transparent;
        c.Fill(RGB(1, 2, 3));
        pm->PaintControlBkgndIfTransparent(c.dc(), rc, cs.helper);
        EXPECT_EQ(c.At(10, 10), cs.expect) << cs.name;
    }
    // the parent does not paint: the face colour
    g_bReceiverPaints = false;
    w.bar.transparent = true;
    c.Fill(RGB(1, 2, 3));
    pm->PaintControlBkgndIfTransparent(c.dc(), rc, &w.bar);
    EXPECT_EQ(c.At(10, 10), face);
}

// Studio 2008: a hovered menu bar button is a white-edged rounded face with
// the border colour inside, a pressed one has the light gradient within; an
// idle one and the same button on a tool bar keep the XP look.
TEST(PaintBarBackgrounds, Studio2008MenuBarButtonsHaveARoundedFace)
{
    BarLayout w;
    ScopedTheme<CExtPaintManagerStudio2008> pm;
    CFakeButton button;
    button.bar = &w.bar;
    const RECT rc = {0, 0, 40, 20};
    auto Paint = [&](CTestCanvas& c, bool bHover, bool bPushed) {
        CExtPaintManager::PushButtonPaintData_t d(&button, true, rc, _T(""), NULL, true, bHover, bPushed, false, true,
                                                  true, false, false, 9);
        pm->PaintPushButton(c.dc(), d);
    };
    const COLORREF white = RGB(255, 255, 255), border = pm->GetColor(2004);
    w.bar.kind = IExtPaintBar::PB_MENU_BAR;
    CTestCanvas hover(40, 20);
    Paint(hover, true, false);
    EXPECT_EQ(hover.At(0, 10), white); // outer rounded edge
    EXPECT_EQ(hover.At(1, 10), border);
    EXPECT_EQ(hover.At(20, 10), pm->GetColor(1001)); // the hover face
    CTestCanvas pushed(40, 20);
    Paint(pushed, true, true);
    EXPECT_EQ(pushed.At(1, 10), border);
    // The gradient: 3043 at the top, 3044 at the bottom.
    EXPECT_EQ(pushed.At(20, 2), pm->GetColor(3043));
    CTestCanvas idle(40, 20);
    Paint(idle, false, false);
    EXPECT_EQ(idle.Count(white), 0);
    // On a tool bar the XP hover look: a square border in colour 2004.
    w.bar.kind = IExtPaintBar::PB_TOOL_BAR;
    CTestCanvas tool(40, 20);
    Paint(tool, true, false);
    EXPECT_EQ(tool.At(0, 0), border);
}

// Office 2003: the tool bar gradient behind a button, by how its bar docks.
TEST(PaintBarBackgrounds, Office2003ToolBarGradientBehindAButton)
{
    BarLayout w;
    ScopedTheme<CExtPaintManagerOffice2003> pm;
    CFakeButton button;
    button.bar = &w.bar;
    const COLORREF top = pm->GetColor(3043), bottom = pm->GetColor(3044), frame = pm->GetColor(2008);
    // Docked at the top: the gradient inside the button less one pixel.
    button.rect = {2, 2, 26, 24};
    CTestCanvas horz(30, 30);
    pm->PaintToolBarBkgndGradient(horz.dc(), &button);
    EXPECT_EQ(horz.At(2, 2), RGB(1, 2, 3));
    EXPECT_EQ(horz.At(10, 3), top);
    EXPECT_EQ(horz.At(25, 10), RGB(1, 2, 3));
    EXPECT_EQ(horz.At(10, 24), RGB(1, 2, 3));
    // Docked at the left: the gradient 21 pixels high, the rest in 3044, a frame in 2008.
    w.bar.horz = false;
    button.rect = {2, 2, 24, 32};
    CTestCanvas vert(30, 40);
    pm->PaintToolBarBkgndGradient(vert.dc(), &button);
    EXPECT_EQ(vert.At(2, 2), frame);
    EXPECT_EQ(vert.At(23, 31), frame);
    EXPECT_EQ(vert.At(10, 3), top);
    EXPECT_EQ(vert.At(10, 28), bottom);
    // A colour button has no frame.
    button.noFrame = true;
    CTestCanvas color(30, 40);
    pm->PaintToolBarBkgndGradient(color.dc(), &button);
    EXPECT_EQ(color.At(2, 2), RGB(1, 2, 3));
    // A menu bar: the button's face in 2001 at its sides, the gradient inside.
    w.bar.horz = true;
    w.bar.kind = IExtPaintBar::PB_MENU_BAR;
    button.rect = {2, 2, 26, 24};
    CTestCanvas menu(30, 30);
    pm->PaintToolBarBkgndGradient(menu.dc(), &button);
    EXPECT_EQ(menu.At(3, 23), pm->GetColor(2001));
    EXPECT_EQ(menu.At(10, 3), top);
    // Classic themes draw nothing.
    ScopedTheme<CExtPaintManagerXP> xp;
    CTestCanvas none(30, 30);
    xp->PaintToolBarBkgndGradient(none.dc(), &button);
    EXPECT_EQ(none.Count(RGB(1, 2, 3)), 900);
}

namespace {
const COLORREF FACE_FILL = RGB(255, 0, 255), DIALOG_FILL = RGB(0, 255, 0);
// Office 2003 with its bar face and dialog background in one colour each.
class CPlainOffice2003 : public CExtPaintManagerOffice2003
{
public:
    std::vector<RECT> dialogRects;
    void PaintGradientBkgnd(CDC& dc, int l, int t, int r, int b, bool, CObject*, LPARAM, COLORREF, COLORREF) override
    {
        dc.FillSolidRect(l, t, r - l, b - t, FACE_FILL);
    }
    bool PaintDialogBkgnd(bool, CDC& dc, const RECT& rc, const RECT&, LPARAM) override
    {
        dialogRects.push_back(rc);
        dc.FillSolidRect(&rc, DIALOG_FILL);
        return true;
    }
};
} // namespace

// Office 2003: a docked tool bar first gets the frame's background behind it
// (its docker background: a parent that paints, else, with no bar source
// above it, the dialog background over the bar), then its face with corners
// rounded by the theme's corner size (4 x 4); a floating tool bar without the
// forced row background is any other window: its docker background too.
TEST(PaintBarBackgrounds, Office2003ToolBarFaceHasTheThemesRoundedCorners)
{
    BarLayout w;
    ScopedTheme<CPlainOffice2003> pm;
    ASSERT_GT(CExtPaintManager::GetDisplayBitsPerPixel(), 8);
    if (pm->IsHighContrast())
        GTEST_SKIP() << "high contrast";
    SIZE sizeCorner;
    pm->GetCornerRoundingSize(sizeCorner);
    ASSERT_EQ(sizeCorner.cx, 4);
    w.bar.style = CBRS_ALIGN_TOP; // no gripper: all four corners round
    CTestCanvas c(150, 30);
    const RECT rc = {0, 0, 150, 30};
    pm->PaintControlBkgndIfTransparent(c.dc(), rc, &w.bar);
    ASSERT_EQ(pm->dialogRects.size(), 1u);
    EXPECT_TRUE(RectIs(pm->dialogRects[0], 0, 0, 150, 30));
    HRGN hRgn = ::CreateRoundRectRgn(0, 0, 151, 31, 8, 8);
    std::string mismatches;
    for (int y = 0; y < 6; ++y)
        for (int x = 144; x < 150; ++x) {
            bool bFace = ::PtInRegion(hRgn, x, y) != FALSE;
            if ((c.At(x, y) == FACE_FILL) != bFace || (!bFace && c.At(x, y) != DIALOG_FILL))
                mismatches += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    ::DeleteObject(hRgn);
    EXPECT_EQ(mismatches, "");
    EXPECT_EQ(c.At(149, 0), DIALOG_FILL);
    EXPECT_EQ(c.At(75, 10), FACE_FILL);

    pm->dialogRects.clear();
    w.bar.floating = true;
    c.Fill(RGB(1, 2, 3));
    pm->PaintControlBkgndIfTransparent(c.dc(), rc, &w.bar);
    EXPECT_EQ(c.At(75, 10), DIALOG_FILL);
    EXPECT_EQ(c.At(149, 0), DIALOG_FILL);
    ASSERT_EQ(pm->dialogRects.size(), 1u);
    EXPECT_TRUE(RectIs(pm->dialogRects[0], 0, 0, 150, 30));

    // A floating bar with the forced row background asks its parents first
    // as well, then gets its face.
    pm->dialogRects.clear();
    pm->SetDockerBkgndEnabled(true);
    g_bReceiverPaints = true;
    w.bar.options = 0x04;
    c.Fill(RGB(1, 2, 3));
    pm->PaintControlBkgndIfTransparent(c.dc(), rc, &w.bar);
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(c.At(75, 10), FACE_FILL);
    EXPECT_TRUE(pm->dialogRects.empty());
}
