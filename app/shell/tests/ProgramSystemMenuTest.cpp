// A dialog's system menu in the running program: a right click on the about
// box's caption and Alt+Space show it as the toolkit's popup menu (not the
// platform's plain menu), at the pointer and below the caption, in the
// platform's look and in a theme's.
#include "ProgramHarness.h"

using namespace programtest;

namespace {

const UINT NAME_OFFICE_2003 = 29752, NAME_NATIVE = 29756;

std::string ClassOf(HWND h)
{
    char sz[64] = "";
    ::GetClassNameA(h, sz, sizeof(sz));
    return sz;
}

// The toolkit popup menu that has finished opening, with its rectangle; NULL
// when none came (a platform menu has no shadow window of the toolkit).
HWND WaitForToolkitMenu(CVelkProcess& velk, HWND hDialog, RECT& rcMenu)
{
    rcMenu = WaitForPopupMenu(velk, {hDialog});
    if (::IsRectEmpty(&rcMenu))
        return NULL;
    return ShownPopupMenu(velk, {hDialog});
}

// Where a window stands and whose it is, for failure messages: a menu that
// opened for another window (the main frame's own system menu) names it.
std::string PlaceText(HWND h)
{
    const RECT rc = WindowRect(h);
    return WindowName(h) + " at " + std::to_string(rc.left) + "," + std::to_string(rc.top) + "-"
           + std::to_string(rc.right) + "," + std::to_string(rc.bottom)
           + (::IsWindowEnabled(h) ? "" : " (disabled)");
}

// Escape closes the menu; true once none shows.
bool CloseMenu(CVelkProcess& velk, HWND hDialog)
{
    PressKey(VK_ESCAPE);
    return afxtest::PumpUntil([&] { return ShownPopupMenu(velk, {hDialog}) == NULL; }, 10000);
}

} // namespace

TEST_F(ProgramTest, DialogShowsTheToolkitSystemMenuOnItsCaptionAndWithAltSpace)
{
    StoredThemeReset reset;
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Switcher(velk) != NULL && velk.ButtonEnabled(29999); }, 20000));
    const struct
    {
        UINT nTheme;
        const char* pszShot;
    } looks[] = {{NAME_NATIVE, "native"}, {NAME_OFFICE_2003, "office2003"}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.pszShot);
        ASSERT_TRUE(ChooseTheme(velk, look.nTheme));
        HWND hAbout = velk.OpenAboutBox();
        ASSERT_NE(hAbout, nullptr);
        ASSERT_TRUE(BringWindowToFront(hAbout, [] { return true; }, 10000));
        const RECT rcWnd = WindowRect(hAbout);
        POINT ptClient = {0, 0};
        ::ClientToScreen(hAbout, &ptClient);

        // A right click on the caption: the menu at the pointer.
        const POINT ptCaption = {(rcWnd.left + rcWnd.right) / 2, (rcWnd.top + ptClient.y) / 2};
        ASSERT_EQ(HTCAPTION, ::SendMessageA(hAbout, WM_NCHITTEST, 0, MAKELPARAM(ptCaption.x, ptCaption.y)));
        ::SetCursorPos(ptCaption.x, ptCaption.y);
        afxtest::PumpFor(200);
        PressButtonHere(true);
        RECT rcMenu = {};
        HWND hMenu = WaitForToolkitMenu(velk, hAbout, rcMenu);
        ASSERT_NE(hMenu, nullptr) << "no toolkit menu after a right click on the caption";
        EXPECT_NE(ClassOf(hMenu), "#32768");
        EXPECT_EQ(::GetWindow(hMenu, GW_OWNER), hAbout)
            << "menu of " << PlaceText(::GetWindow(hMenu, GW_OWNER)) << "; " << InputStateText(velk);
        EXPECT_LE(std::abs(rcMenu.left - ptCaption.x), 2) << rcMenu.left << " " << ptCaption.x;
        EXPECT_LE(std::abs(rcMenu.top - ptCaption.y), 2) << rcMenu.top << " " << ptCaption.y;
        SaveShot(NULL, std::string("sysmenu-caption-") + look.pszShot);
        ASSERT_TRUE(CloseMenu(velk, hAbout));

        // Alt+Space: the menu below the caption, inside the frame.
        ::SetCursorPos(rcWnd.right + 40, rcWnd.bottom + 40);
        ASSERT_TRUE(BringWindowToFront(hAbout, [] { return true; }, 10000));
        EXPECT_TRUE(realinput::Chord({VK_MENU}, VK_SPACE, [&] { return ShownPopupMenu(velk, {hAbout}) != NULL; },
                                     5000));
        hMenu = WaitForToolkitMenu(velk, hAbout, rcMenu);
        ASSERT_NE(hMenu, nullptr) << "no toolkit menu after Alt+Space";
        EXPECT_NE(ClassOf(hMenu), "#32768");
        EXPECT_EQ(::GetWindow(hMenu, GW_OWNER), hAbout)
            << "menu of " << PlaceText(::GetWindow(hMenu, GW_OWNER)) << "; " << InputStateText(velk);
        EXPECT_EQ(rcMenu.top, ptClient.y) << "box " << PlaceText(hAbout) << ", main " << PlaceText(velk.m_hMain);
        EXPECT_EQ(rcMenu.left, rcWnd.left + ::GetSystemMetrics(SM_CXFRAME))
            << "box " << PlaceText(hAbout) << ", main " << PlaceText(velk.m_hMain);
        SaveShot(NULL, std::string("sysmenu-altspace-") + look.pszShot);
        ASSERT_TRUE(CloseMenu(velk, hAbout));

        ClickItem(hAbout, IDOK);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hAbout); }));
    }
    EXPECT_TRUE(velk.CloseAndWait());
}
