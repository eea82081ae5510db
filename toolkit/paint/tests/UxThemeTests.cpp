/*
 * Exercises the wrappers around the system theme and composition libraries, then the native theme
 * painter that draws through them. Where exact calls matter, a FakeThemes object stands in for the
 * system entries and the g_ globals hold what was opened, closed and drawn. Other cases use the
 * real library or a file name that cannot be loaded.
 */
#include "PaintTestUtil.h"

#include <thread>

TEST(UxThemeWrapper, BindsTheNamedEntries)
{
    CExtUxTheme ux;
    ASSERT_TRUE(ux.IsLibraryLoaded());
    EXPECT_STREQ(CExtUxTheme::GetEntryName(0), "OpenThemeData");
    EXPECT_STREQ(CExtUxTheme::GetEntryName(49), "DrawThemeBackgroundEx");
    EXPECT_STREQ(CExtUxTheme::GetEntryName(45), "GetCurrentThemeName");
    EXPECT_TRUE(ux.GetEntry(CExtUxTheme::ENTRY_OpenThemeData) != NULL);
    EXPECT_TRUE(ux.GetEntry(CExtUxTheme::ENTRY_IsAppThemed) != NULL);
    EXPECT_STREQ(CExtDWM::GetEntryName(8), "DwmIsCompositionEnabled");
    EXPECT_STREQ(CExtDWM::GetEntryName(16), "DwmUpdateThumbnailProperties");
}

TEST(UxThemeWrapper, MissingLibraryGivesFailureValues)
{
    CExtUxTheme ux(_T("no-such-uxtheme.dll"));
    EXPECT_FALSE(ux.IsLibraryLoaded());
    EXPECT_TRUE(ux.OpenThemeData(NULL, L"BUTTON") == NULL);
    // With the library missing, calls that return an HRESULT give 1, which is S_FALSE. The FAILED
    // macro does not catch that value, so a caller has to compare with S_OK.
    EXPECT_EQ(ux.CloseThemeData((HTHEME)1), 1);
    EXPECT_FALSE(ux.IsAppThemed());
    EXPECT_FALSE(ux.IsThemeActive());
    EXPECT_EQ(ux.GetThemeAppProperties(), 0u);
    EXPECT_FALSE(ux.IsControlsThemingActive(false));
    RECT rc = {0, 0, 1, 1};
    EXPECT_EQ(ux.DrawThemeBackground(NULL, 1, 1, rc, &rc), 1);
    CExtDWM dwm(_T("no-such-dwmapi.dll"));
    EXPECT_FALSE(dwm.IsCompositionEnabled());
    LRESULT lr = 0;
    EXPECT_FALSE(dwm.DwmDefWindowProc(NULL, 0, 0, 0, &lr));
    BOOL b = TRUE;
    EXPECT_EQ(dwm.DwmIsCompositionEnabled(&b), 1);
    // A forced answer wins over the missing library.
    dwm.ForceCompositionAnswer(1);
    EXPECT_TRUE(dwm.IsCompositionEnabled());
}

TEST(UxThemeWrapper, OneHandleCache)
{
    CExtUxTheme ux;
    FakeThemes fake(ux, false);
    HWND h1 = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HWND h2 = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HTHEME a = ux.OpenThemeData(h1, L"BUTTON");
    // Class names compare without regard to case, so this is a cache hit and the open count stays
    // at 1.
    EXPECT_EQ(ux.OpenThemeData(h1, L"button"), a);
    EXPECT_EQ(g_nOpen, 1);
    HTHEME b = ux.OpenThemeData(h2, L"BUTTON");
    EXPECT_NE(a, b);
    EXPECT_EQ(g_nOpen, 2);
    // Opening for h2 replaced the cached handle, which closed the one of h1.
    EXPECT_EQ(g_nClose, 1);
    // the cached window goes away: a new handle, and the old one is closed too
    ::DestroyWindow(h2);
    HTHEME c = ux.OpenThemeData(h2, L"BUTTON");
    EXPECT_NE(c, b);
    EXPECT_EQ(g_nOpen, 3);
    EXPECT_EQ(g_nClose, 2);
    // Passing true leaves the handle open. S_OK is 0 as well, so only the handle and the close
    // count tell the two calls apart.
    EXPECT_EQ(ux.CloseTheme(true), 0);
    EXPECT_EQ(ux.GetOpenHandle(), c);
    EXPECT_EQ(ux.CloseTheme(false), S_OK);
    EXPECT_EQ(g_nClose, 3);
    EXPECT_TRUE(ux.GetOpenHandle() == NULL);
    ::DestroyWindow(h1);
}

TEST(UxThemeWrapper, ControlsThemingNeedsCommonControls6)
{
    CExtUxTheme ux;
    FakeThemes fake(ux);
    EXPECT_TRUE(ux.IsControlsThemingActive(true));
    // The major number sits in the high word and the minor in the low one, here 5.82. The version
    // counts only when the argument below is true.
    ux.SetCommonControlsVersion((5 << 16) | 82);
    EXPECT_FALSE(ux.IsControlsThemingActive(true));
    EXPECT_TRUE(ux.IsControlsThemingActive(false));
}

TEST(UxThemeWrapper, NativeThemePartsWithVisualStyles)
{
    // The painter draws through the wrapper in g_PaintManager, so the fake goes there and not into
    // a local one.
    FakeThemes fake(g_PaintManager.m_UxTheme);
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    CTestCanvas c(40, 40);
    RECT rc = {0, 0, 30, 20};
    struct
    {
        bool horz, before, after;
        // For a horizontal thumb, before and after together give part 3 and before alone gives 5;
        // without before the part is 4 whatever after says.
        int part;
    } parts[] = {{true, true, true, 3},  {true, true, false, 5},  {true, false, true, 4}, {true, false, false, 4},
                 {false, true, true, 6}, {false, true, false, 7}, {false, false, true, 8}};
    for (const auto& p : parts) {
        g_drawn.clear();
        EXPECT_TRUE(pm->PaintSliderThumb(c.dc(), rc, p.horz, p.before, p.after, true, false, false, false, NULL));
        ASSERT_EQ(g_drawn.size(), 1u);
        EXPECT_EQ(g_drawn[0].first, p.part);
        EXPECT_EQ(g_drawn[0].second, 1);
    }
    // Rows run from the strongest flag to the weakest. Disabled gives 5 even with the other flags
    // set, then pressed wins over hover and hover over focus; with none of them the state is 1.
    struct
    {
        bool enabled, pressed, hover, focused;
        int state;
    } states[] = {{false, true, true, true, 5},
                  {true, true, true, true, 3},
                  {true, false, true, true, 2},
                  {true, false, false, true, 4},
                  {true, false, false, false, 1}};
    for (const auto& s : states) {
        g_drawn.clear();
        // The call takes focused before hover, the reverse of their order in the table.
        pm->PaintSliderThumb(c.dc(), rc, true, false, false, s.enabled, s.pressed, s.focused, s.hover, NULL);
        ASSERT_EQ(g_drawn.size(), 1u);
        EXPECT_EQ(g_drawn[0].second, s.state);
    }
    g_drawn.clear();
    EXPECT_TRUE(pm->PaintSliderChannel(c.dc(), rc, false, true, NULL));
    pm->PaintResizingGripper(c.dc(), rc, NULL);
    EXPECT_TRUE(pm->StatusBar_PaintBkgnd(c.dc(), rc, NULL));
    EXPECT_TRUE(pm->StatusBar_PaintSeparator(c.dc(), 0, rc, rc, NULL));
    EXPECT_TRUE(pm->PaintGroupBoxFrame(c.dc(), rc, (COLORREF)-1, NULL));
    // Five calls leave four records, because the separator reports success without drawing a theme
    // part. Records keep the order of the calls.
    ASSERT_EQ(g_drawn.size(), 4u);
    EXPECT_EQ(g_drawn[0], std::make_pair(2, 1)); // vertical channel
    EXPECT_EQ(g_drawn[1], std::make_pair(3, 0)); // status gripper
    EXPECT_EQ(g_drawn[2], std::make_pair(0, 0)); // status background
    EXPECT_EQ(g_drawn[3], std::make_pair(4, 1)); // group box, enabled
    SIZE sz = {0, 0};
    EXPECT_TRUE(pm->ToolBar_GetContentExpandButtonSize(sz, SIZE{30, 22}, rc, true, NULL));
    EXPECT_EQ(sz.cx, 15);
    EXPECT_EQ(sz.cy, 22);
    EXPECT_EQ(pm->GetPushedOffset().cx, 0);
    EXPECT_EQ(pm->GetMenuFrameFillColor(), ::GetSysColor(COLOR_MENU));
    // a given frame colour: a rounded rectangle instead of the themed part
    g_drawn.clear();
    CTestCanvas c2(40, 40, RGB(255, 255, 255));
    EXPECT_TRUE(pm->PaintGroupBoxFrame(c2.dc(), rc, RGB(255, 0, 0), NULL));
    EXPECT_TRUE(g_drawn.empty());
    // The frame runs along the top edge, the rounded corner leaves pixel 0,0 untouched, and the
    // inside is not filled.
    EXPECT_EQ(c2.At(15, 0), RGB(255, 0, 0));
    EXPECT_EQ(c2.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(c2.At(15, 10), RGB(255, 255, 255));
}

TEST(UxThemeWrapper, NativeThemeFallsBackWithoutVisualStyles)
{
    ScopedTheme<CExtPaintManagerNativeXP> pm;
    // No fake is installed here, so the result depends on the real system; with theming active the
    // fallback cannot be reached.
    if (g_PaintManager.m_UxTheme.IsControlsThemingActive(true))
        GTEST_SKIP() << "the prefix has visual styles on";
    CTestCanvas c(20, 20);
    RECT rc = {0, 0, 20, 20};
    EXPECT_FALSE(pm->StatusBar_PaintBkgnd(c.dc(), rc, NULL));
    EXPECT_FALSE(pm->StatusBar_PaintSeparator(c.dc(), 0, rc, rc, NULL));
    SIZE sz = {0, 0};
    EXPECT_FALSE(pm->ToolBar_GetContentExpandButtonSize(sz, SIZE{30, 22}, rc, true, NULL));
    EXPECT_EQ(pm->GetPushedOffset().cx, 1);
    EXPECT_EQ(pm->GetMenuFrameFillColor(), pm->GetColor(1000));
}

// A CAN monitor thread paints between its own open and close while the main
// thread does the same: a handle one thread opens is never closed or replaced
// by the other's.
TEST(UxThemeWrapper, EachThreadHasItsOwnOpenHandle)
{
    CExtUxTheme ux;
    FakeThemes fake(ux, false);
    HWND hMine = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HTHEME hOpen = ux.OpenThemeData(hMine, L"BUTTON");
    ASSERT_TRUE(hOpen != NULL);
    HTHEME hOther = NULL, hOtherAfter = NULL;
    std::thread other([&] {
        // A window can only be destroyed by the thread that created it, so the worker makes its
        // own.
        HWND hWnd = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        hOther = ux.OpenThemeData(hWnd, L"EDIT");
        hOtherAfter = ux.GetOpenHandle();
        ux.CloseTheme(false);
        ::DestroyWindow(hWnd);
    });
    // The join completes the worker's writes to the captured handles and the counters before they
    // are read.
    other.join();
    EXPECT_NE(hOther, hOpen);
    EXPECT_EQ(hOtherAfter, hOther);
    // This thread's handle is still open and still the cached one.
    EXPECT_EQ(g_nClose, 1);
    EXPECT_EQ(ux.GetOpenHandle(), hOpen);
    EXPECT_EQ(ux.OpenThemeData(hMine, L"BUTTON"), hOpen);
    // One open for each thread; the repeated open above was answered from the cache.
    EXPECT_EQ(g_nOpen, 2);
    EXPECT_EQ(ux.CloseTheme(false), S_OK);
    EXPECT_EQ(g_nClose, 2);
    ::DestroyWindow(hMine);
}

// Without an open handle the calls still reach the system, which refuses the
// null handle: a caller never takes a part that was not drawn for drawn.
TEST(UxThemeWrapper, CallsWithoutAnOpenHandleReachTheSystem)
{
    {
        CExtUxTheme real;
        ASSERT_TRUE(real.GetOpenHandle() == NULL);
        CTestCanvas c(4, 4);
        RECT rc = {0, 0, 4, 4};
        EXPECT_TRUE(FAILED(real.DrawThemeBackground(c.hdc(), 1, 1, rc, &rc)));
        COLORREF clr = 0;
        EXPECT_TRUE(FAILED(real.GetThemeColor(0, 0, 3806, &clr)));
    }
    CExtUxTheme ux;
    FakeThemes fake(ux, false);
    ASSERT_TRUE(ux.GetOpenHandle() == NULL);
    g_hrDraw = E_HANDLE;
    RECT rc = {0, 0, 4, 4};
    EXPECT_EQ(ux.DrawThemeBackground(NULL, 1, 1, rc, &rc), E_HANDLE);
    EXPECT_EQ(ux.DrawThemeText(NULL, 1, 1, L"x", 1, 0, 0, rc), E_HANDLE);
    // Both calls were recorded, so a null handle does not make the wrapper return early.
    EXPECT_EQ(g_calls.size(), 2u);
}
