// The theme switcher in the running program: a chosen theme becomes current
// and comes back after a restart.
#include "ProgramHarness.h"

#include <map>
#include <set>

using namespace programtest;

namespace {

const UINT NAME_OFFICE_2003 = 29752, NAME_NATIVE = 29756, NAME_LUNA_BLUE = 29758, NAME_2010_BLACK = 29767;

// A pixel of the main window's caption band, read from the screen.
COLORREF CaptionPixel(CVelkProcess& velk)
{
    RECT rc;
    ::GetWindowRect(velk.m_hMain, &rc);
    afxtest::PumpFor(300);
    HDC hDC = ::GetDC(NULL);
    COLORREF clr = ::GetPixel(hDC, rc.left + (rc.right - rc.left) / 3, rc.top + 12);
    ::ReleaseDC(NULL, hDC);
    return clr;
}

// Saves the screen area of the main window when VELK_SCREENSHOT_DIR names a folder.
void SaveShot(CVelkProcess& velk, const char* pszName)
{
    char szDir[MAX_PATH] = "";
    if (::GetEnvironmentVariableA("VELK_SCREENSHOT_DIR", szDir, MAX_PATH) == 0)
        return;
    RECT rc;
    ::GetWindowRect(velk.m_hMain, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = NULL;
    HBITMAP hBmp = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hMem, 0, 0, cx, cy, hScreen, rc.left, rc.top, SRCCOPY);
    ::SelectObject(hMem, hOld);
    DWORD nSize = ((cx * 3 + 3) & ~3) * cy;
    BITMAPFILEHEADER bfh = {0x4D42, (DWORD)(sizeof(bfh) + sizeof(BITMAPINFOHEADER) + nSize), 0, 0,
                            (DWORD)(sizeof(bfh) + sizeof(BITMAPINFOHEADER))};
    std::ofstream f(std::string(szDir) + "\\" + pszName + "-" + Lang() + ".bmp", std::ios::binary);
    f.write((const char*)&bfh, sizeof(bfh));
    f.write((const char*)&bmi.bmiHeader, sizeof(BITMAPINFOHEADER));
    f.write((const char*)pBits, nSize);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
}

// The tool bar's pixels on the screen.
std::vector<DWORD> ToolBarPixels(CVelkProcess& velk)
{
    RECT rc;
    ::GetWindowRect(velk.ToolBar(), &rc);
    return ScreenPixels(rc);
}

// Sets a system colour from inside the program, as the user's change of the
// Windows colours does (tests/windowlog/WindowLog.cpp, SysColorHook): the
// program's process sees the new colour and its top-level windows are told.
bool SetSysColorInProgram(HWND hWnd, int nIndex, COLORREF clr)
{
    HMODULE hLib = ::LoadLibraryA((BuildDir() + "\\app\\shell\\VELKWindowLog.dll").c_str());
    if (hLib == NULL)
        return false;
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, (HOOKPROC)(void (*)(void))::GetProcAddress(hLib, "SysColorHook"),
                                      hLib, ::GetWindowThreadProcessId(hWnd, NULL));
    DWORD_PTR r = 0;
    const bool bDone = hHook != NULL
                       && ::SendMessageTimeoutA(hWnd, WM_NULL, kWindowLogSysColorCode + nIndex, (LPARAM)clr,
                                                SMTO_NORMAL, 30000, &r) != 0;
    if (hHook != NULL)
        ::UnhookWindowsHookEx(hHook);
    ::FreeLibrary(hLib);
    return bDone;
}

// The share of pixels of the green that the test gives the button faces.
double GreenShare(const ScreenImage& img)
{
    if (img.Empty())
        return 0;
    size_t n = 0;
    for (DWORD c : img.pixels) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        n += g > r + 60 && g > b + 60;
    }
    return (double)n / img.pixels.size();
}

struct LookShares
{
    double status, tools, menu;
};

// How green the status bar, the tool bar and the View menu look now.
LookShares GreenSharesOf(CVelkProcess& velk)
{
    LookShares shares = {};
    afxtest::PumpFor(500);
    shares.status = GreenShare(WindowImage(CVelkProcess::FindChild(velk.m_hMain, AFX_IDW_STATUS_BAR), true));
    shares.tools = GreenShare(WindowImage(velk.ToolBar(), true));
    if (!BringToFront(velk))
        return shares;
    afxtest::PumpFor(300);
    PressKey(VK_MENU);
    afxtest::PumpFor(200);
    PressKey(Lang() == "en" ? 'V' : 'A');
    const RECT rcMenu = WaitForPopupMenu(velk);
    shares.menu = GreenShare(ScreenImageOf(rcMenu));
    PressKey(VK_ESCAPE);
    afxtest::PumpFor(200);
    PressKey(VK_ESCAPE);
    afxtest::PumpUntil([&] { return ShownPopupMenu(velk) == NULL; });
    return shares;
}

// The user changes the Windows colours while the program runs: the status
// bar, the tool bar and a menu take the new colours, in the native look and
// in an Office look.
TEST_F(ProgramTest, ColoursChangedWhileRunningReachStatusBarToolBarAndMenus)
{
    StoredThemeReset reset;
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Switcher(velk) != NULL && velk.ButtonEnabled(29999); }, 20000));
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE), clrMenu = ::GetSysColor(COLOR_MENU);
    const COLORREF clrGreen = RGB(40, 200, 40);
    // The colours stay with the window system's session (and the tests after
    // this one) until they are set back, while the program still runs.
    struct Restore
    {
        HWND hWnd;
        COLORREF clrFace, clrMenu;
        void Now()
        {
            if (hWnd != NULL && ::IsWindow(hWnd)) {
                SetSysColorInProgram(hWnd, COLOR_BTNFACE, clrFace);
                SetSysColorInProgram(hWnd, COLOR_MENU, clrMenu);
            }
            hWnd = NULL;
        }
        ~Restore() { Now(); }
    } restore = {velk.m_hMain, clrFace, clrMenu};
    for (UINT nTheme : {NAME_NATIVE, NAME_OFFICE_2003}) {
        SCOPED_TRACE(nTheme);
        ASSERT_TRUE(SetSysColorInProgram(velk.m_hMain, COLOR_BTNFACE, clrFace));
        ASSERT_TRUE(SetSysColorInProgram(velk.m_hMain, COLOR_MENU, clrMenu));
        ASSERT_TRUE(ChooseTheme(velk, nTheme));
        const LookShares before = GreenSharesOf(velk);
        EXPECT_LT(before.status, 0.1);
        EXPECT_LT(before.tools, 0.1);
        EXPECT_LT(before.menu, 0.1);
        ASSERT_TRUE(SetSysColorInProgram(velk.m_hMain, COLOR_BTNFACE, clrGreen));
        ASSERT_TRUE(SetSysColorInProgram(velk.m_hMain, COLOR_MENU, clrGreen));
        const LookShares after = GreenSharesOf(velk);
        programtest::SaveShot(NULL, nTheme == NAME_NATIVE ? "syscolor-native" : "syscolor-office2003");
        EXPECT_GT(after.status, 0.3);
        EXPECT_GT(after.tools, 0.3);
        // Office menus keep their white ground: their icon column turns green.
        EXPECT_GT(after.menu, before.menu + 0.03);
    }
    restore.Now();
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ProgramTest, ChosenThemeIsKeptAndComesBackAfterARestart)
{
    StoredThemeReset reset;
    COLORREF clrSkinned;
    {
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("71301-00/12345"));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return Switcher(velk) != NULL; }, 10000)) << [&] {
            std::string s;
            ::EnumChildWindows(
                velk.m_hMain,
                [](HWND h, LPARAM l) -> BOOL {
                    char sz[64];
                    ::GetClassNameA(h, sz, 64);
                    *(std::string*)l += std::to_string(::GetDlgCtrlID(h)) + ":" + sz + " ";
                    return TRUE;
                },
                (LPARAM)&s);
            return s;
        }();
        // Start from the platform's frame (the test prefix has visual styles off).
        ASSERT_TRUE(ChooseTheme(velk, NAME_NATIVE));
        const COLORREF clrPlattform = CaptionPixel(velk);
        ASSERT_TRUE(ChooseTheme(velk, NAME_2010_BLACK));
        SaveShot(velk, "theme-2010-black");
        // The test prefix reports desktop composition (Windows 10), under which
        // a skinned frame keeps the platform's caption.
        EXPECT_EQ(CaptionPixel(velk), clrPlattform);
        ASSERT_TRUE(ChooseTheme(velk, NAME_LUNA_BLUE));
        EXPECT_FALSE(IsCurrentTheme(velk, NAME_2010_BLACK));
        clrSkinned = CaptionPixel(velk);
        EXPECT_EQ(clrSkinned, clrPlattform);
        SaveShot(velk, "theme-luna-blue");
        ASSERT_TRUE(velk.CloseAndWait());
    }
    {
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("71301-00/12345"));
        EXPECT_TRUE(afxtest::PumpUntil([&] { return IsCurrentTheme(velk, NAME_LUNA_BLUE); }, 20000));
        EXPECT_EQ(CaptionPixel(velk), clrSkinned);
        EXPECT_TRUE(velk.CloseAndWait());
    }
}

// The user reaches the themes with the pointer on the tool bar's theme button,
// whose list drops down below it, and in the View menu, where the themes stand
// in place of Appearance; a theme chosen in either becomes current and paints
// the tool bar anew.
TEST_F(ProgramTest, ThemeListDropsDownFromTheThemeButtonAndShowsInTheViewMenu)
{
    StoredThemeReset reset;
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Switcher(velk) != NULL && velk.ButtonEnabled(29999); }, 20000));
    ASSERT_TRUE(BringToFront(velk));
    // The test prefix has visual styles off: the start-up installs the native theme.
    ASSERT_EQ(CurrentTheme(velk), NAME_NATIVE);
    const RECT rcButton = ThemeButtonRect(velk);
    ASSERT_FALSE(::IsRectEmpty(&rcButton));
    RECT rcButtonScreen = rcButton;
    ::MapWindowPoints(velk.ToolBar(), NULL, (POINT*)&rcButtonScreen, 2);
    const std::vector<DWORD> toolBarBefore = ToolBarPixels(velk);

    // A click on the button: the list of the 15 themes right below it.
    ClickAt(velk.ToolBar(), rcButton);
    const RECT rcList = WaitForPopupMenu(velk);
    ASSERT_FALSE(::IsRectEmpty(&rcList)) << "no list below the theme button";
    programtest::SaveShot(NULL, "theme-list-button");
    EXPECT_LE(abs(rcList.left - rcButtonScreen.left), 8);
    EXPECT_LE(abs(rcList.top - rcButtonScreen.bottom), 8);
    EXPECT_GE(rcList.bottom - rcList.top, 15 * 16);
    // Each theme shows its icon in the list's icon column: rows of several
    // colours there, where the plain column has one (and the current theme's
    // radio mark a few rows).
    {
        const ScreenImage img = ScreenImageOf(rcList);
        ASSERT_FALSE(img.Empty());
        int nColourRows = 0;
        for (int y = 0; y < img.cy; y++) {
            std::set<DWORD> colours;
            for (int x = 2; x < 28 && x < img.cx; x++)
                colours.insert(img.At(x, y));
            nColourRows += colours.size() >= 3;
        }
        EXPECT_GE(nColourRows, 15 * 8) << "theme list without icons";
    }
    // The third theme of the list, by the keyboard: Office 2003.
    ASSERT_TRUE(ChooseMenuItem(velk, 3));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return CurrentTheme(velk) == NAME_OFFICE_2003; }, 20000))
        << CurrentTheme(velk);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ToolBarPixels(velk) != toolBarBefore; }, 5000));

    // The View menu by its keys: the themes stand in place of Appearance and
    // end the menu (twelve items become some thirty); the last, Office 2010
    // Black, chosen with the pointer.
    ASSERT_TRUE(BringToFront(velk));
    afxtest::PumpFor(300);
    PressKey(VK_MENU);
    afxtest::PumpFor(200);
    PressKey(Lang() == "en" ? 'V' : 'A');
    const RECT rcView = WaitForPopupMenu(velk);
    ASSERT_FALSE(::IsRectEmpty(&rcView));
    programtest::SaveShot(NULL, "theme-list-menu");
    EXPECT_GE(rcView.bottom - rcView.top, 25 * 16);
    HWND hView = ShownPopupMenu(velk);
    RECT rcClient;
    ::GetClientRect(hView, &rcClient);
    rcClient.top = rcClient.bottom - 16;
    rcClient.right = rcClient.left + 60;
    ClickAt(hView, rcClient);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ShownPopupMenu(velk) == NULL; }));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return CurrentTheme(velk) == NAME_2010_BLACK; }, 20000))
        << CurrentTheme(velk);
    EXPECT_TRUE(velk.CloseAndWait());
}

// In an Office look the texts of a property page stand on the page's own
// background: no band of another colour behind a label (the most frequent
// colour of each label is the page's colour beside it).
TEST_F(ProgramTest, PropertyPageLabelsStandOnThePagesBackgroundInAnOfficeLook)
{
    StoredThemeReset reset;
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Switcher(velk) != NULL; }, 20000));
    ASSERT_TRUE(ChooseTheme(velk, NAME_LUNA_BLUE));
    // The program's options first, as a user may open them before (the tour
    // saw the bands after them).
    HWND hOptions = OpenOptions(velk);
    ASSERT_NE(hOptions, nullptr);
    ::PostMessageA(hOptions, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hOptions); }));
    HWND hSheet = OpenSheet(velk, 32846);
    ASSERT_NE(hSheet, nullptr);
    // The first page as the sheet shows it, untouched.
    HWND hPage = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] {
        hPage = (HWND)SendToProgram(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        return hPage != NULL && ::IsWindowVisible(hPage);
    }));
    // Its five texts, once the page has them all.
    std::vector<HWND> labels;
    ASSERT_TRUE(afxtest::PumpUntil([&] {
        labels.clear();
        for (HWND h = ::GetWindow(hPage, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
            char szClass[32] = "";
            ::GetClassNameA(h, szClass, sizeof(szClass));
            if (lstrcmpiA(szClass, "Static") == 0 && ::IsWindowVisible(h))
                labels.push_back(h);
        }
        return labels.size() == 5;
    })) << labels.size();
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            const ScreenImage before = WindowImage(hSheet);
            afxtest::PumpFor(300);
            return WindowImage(hSheet).pixels == before.pixels;
        },
        10000));
    std::string strBands;
    for (HWND hLabel : labels) {
        RECT rc;
        ::GetWindowRect(hLabel, &rc);
        const ScreenImage img = ScreenImageOf(rc);
        const RECT rcBeside = {rc.left - 3, rc.top + 1, rc.left - 2, rc.top + 2};
        const ScreenImage beside = ScreenImageOf(rcBeside);
        ASSERT_FALSE(img.Empty() || beside.Empty());
        std::map<DWORD, int> counts;
        for (DWORD c : img.pixels)
            counts[c]++;
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        if (most->first != beside.At(0, 0)) {
            char sz[64];
            sprintf_s(sz, " %06lX on %06lX", most->first, beside.At(0, 0));
            strBands += "\"" + WindowText(hLabel) + "\"" + sz;
        }
    }
    EXPECT_EQ(strBands, "");
    ::PostMessageA(hSheet, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_TRUE(velk.CloseAndWait());
}

} // namespace
