// The theme switcher in the running program: a chosen theme becomes current
// and comes back after a restart.
#include "ProgramMonitor.h"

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
    // The window as the new theme paints it, not what the screen still shows.
    ::RedrawWindow(velk.m_hMain, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    afxtest::PumpFor(300);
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

bool NearColour(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 8 && abs(GetGValue(a) - GetGValue(b)) <= 8
           && abs(GetBValue(a) - GetBValue(b)) <= 8;
}

// How much of a window's caption band and left border on the screen shows
// the frame bitmap nID: its caption rows (the middle column of the bitmap's
// top part, stretched along the caption, away from the title and the
// buttons) and its left border columns (the bitmap's middle rows), as a
// share of the pixels compared.
double SkinShare(HWND hWnd, UINT nID)
{
    HBITMAP hBmp = ProgramBitmap(nID);
    if (hBmp == NULL)
        return 0;
    BITMAP bm = {};
    ::GetObject(hBmp, sizeof(bm), &bm);
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    const RECT rc = WindowRect(hWnd);
    const ScreenImage img = ScreenImageOf(rc);
    int nSame = 0, nAll = 0;
    // The caption: rows 2 to 27 of the top part (border 4 and caption 26 high).
    const int x0 = std::max(img.cx / 2, 140), x1 = img.cx - 90;
    for (int y = 2; y < 28 && y < img.cy; y++) {
        const COLORREF clrSkin = ::GetPixel(hMem, bm.bmWidth / 2, y);
        for (int x = x0; x < x1; x++, nAll++) {
            const DWORD c = img.At(x, y);
            nSame += NearColour(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF), clrSkin);
        }
    }
    // The left border, three pixels wide, in the window's middle height.
    for (int y = img.cy / 3; y < img.cy * 2 / 3; y++)
        for (int x = 0; x < 3; x++, nAll++) {
            const DWORD c = img.At(x, y);
            nSame +=
                NearColour(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF), ::GetPixel(hMem, x, bm.bmHeight - 6));
        }
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::DeleteObject(hBmp);
    return nAll > 0 ? (double)nSame / nAll : 0;
}

// The share of the skin in the window's frame, once the frame has painted
// (the active and the inactive frame both count: the skin either way).
double SkinShareOfFrame(HWND hWnd, UINT nActive, UINT nInactive)
{
    double dShare = 0;
    afxtest::PumpUntil(
        [&] {
            dShare = std::max(SkinShare(hWnd, nActive), SkinShare(hWnd, nInactive));
            return dShare >= 0.9;
        },
        10000);
    return dShare;
}

// The Office 2007 and 2010 looks draw the frames themselves: the caption
// band and the borders of the main frame, of a CAN monitor frame and of a
// dialog show the look's frame bitmap on the screen, not the platform's
// caption (which the test prefix reports as composed).
TEST_F(ProgramTest, OfficeLooksDrawTheFramesOfMainFrameMonitorAndDialog)
{
    struct Look
    {
        UINT nNameId;
        UINT nFrameActive, nFrameInactive;
        const char* pszShot;
    } looks[] = {{NAME_LUNA_BLUE, 29331, 29335, "office2007"}, {NAME_2010_BLACK, 28012, 28015, "office2010black"}};
    StoredThemeReset reset;
    ::RegDeleteTreeA(HKEY_CURRENT_USER, (RegKey() + "\\CANMonitor").c_str());
    MonitorWindows m;
    ASSERT_TRUE(m.velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Switcher(m.velk) != NULL; }, 20000));
    // The platform's caption first: the skin's colours are not there.
    ASSERT_TRUE(ChooseTheme(m.velk, NAME_NATIVE));
    ASSERT_TRUE(BringToFront(m.velk));
    EXPECT_LT(std::max(SkinShare(m.velk.m_hMain, 29331), SkinShare(m.velk.m_hMain, 29335)), 0.5);
    m.velk.Command(32855);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (m.hTx = m.FindFrame(m.TxTitle())) != NULL; }, 30000));
    ASSERT_TRUE(PlaceProgramWindow(m.hTx, HWND_TOP, 0, 0, 900, 330, SWP_NOACTIVATE));
    for (const Look& look : looks) {
        SCOPED_TRACE(look.pszShot);
        ASSERT_TRUE(ChooseTheme(m.velk, look.nNameId));
        ASSERT_TRUE(BringToFront(m.velk));
        EXPECT_GE(SkinShareOfFrame(m.velk.m_hMain, look.nFrameActive, look.nFrameInactive), 0.9) << "main frame";
        programtest::SaveShot(m.velk.m_hMain, std::string("frame-main-") + look.pszShot);
        ASSERT_TRUE(m.Foreground(m.hTx));
        EXPECT_GE(SkinShareOfFrame(m.hTx, look.nFrameActive, look.nFrameInactive), 0.9) << "CAN monitor";
        programtest::SaveShot(m.hTx, std::string("frame-monitor-") + look.pszShot);
        HWND hAbout = m.velk.OpenAboutBox();
        ASSERT_NE(hAbout, nullptr);
        ::SetForegroundWindow(hAbout);
        EXPECT_GE(SkinShareOfFrame(hAbout, look.nFrameActive, look.nFrameInactive), 0.9) << "dialog";
        programtest::SaveShot(hAbout, std::string("frame-dialog-") + look.pszShot);
        ClickItem(hAbout, IDOK);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hAbout); }));
    }
    // Back in a look that draws no frame, the platform's frame returns: its
    // borders and caption around the client area, none of the skin's colours.
    ASSERT_TRUE(ChooseTheme(m.velk, NAME_NATIVE));
    ASSERT_TRUE(BringToFront(m.velk));
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            RECT rcClient = {}, rcWnd = WindowRect(m.velk.m_hMain);
            ::GetClientRect(m.velk.m_hMain, &rcClient);
            ::AdjustWindowRectEx(&rcClient, (DWORD)::GetWindowLong(m.velk.m_hMain, GWL_STYLE),
                                 ::GetMenu(m.velk.m_hMain) != NULL,
                                 (DWORD)::GetWindowLong(m.velk.m_hMain, GWL_EXSTYLE));
            return rcClient.right - rcClient.left == rcWnd.right - rcWnd.left
                   && rcClient.bottom - rcClient.top == rcWnd.bottom - rcWnd.top;
        },
        10000));
    EXPECT_LT(std::max(SkinShare(m.velk.m_hMain, 28012), SkinShare(m.velk.m_hMain, 28015)), 0.5);
    EXPECT_TRUE(m.CloseWithoutSaving());
    ::RegDeleteTreeA(HKEY_CURRENT_USER, (RegKey() + "\\CANMonitor").c_str());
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
        // The skinned frame draws its own caption (the test prefix reports a
        // composed desktop, whose caption Wine cannot draw).
        const COLORREF clrBlack = CaptionPixel(velk);
        EXPECT_NE(clrBlack, clrPlattform);
        ASSERT_TRUE(ChooseTheme(velk, NAME_LUNA_BLUE));
        EXPECT_FALSE(IsCurrentTheme(velk, NAME_2010_BLACK));
        clrSkinned = CaptionPixel(velk);
        EXPECT_NE(clrSkinned, clrPlattform);
        EXPECT_NE(clrSkinned, clrBlack);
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

// The theme commands have their prompts in the status bar like every other
// command: a theme item of the View menu shows the theme's name there, the
// pointer on the theme button the theme list's prompt; the idle text comes
// back after either.
TEST_F(ProgramTest, ThemeItemsAndTheThemeButtonShowTheirPromptsInTheStatusBar)
{
    StoredThemeReset reset;
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Switcher(velk) != NULL && velk.ButtonEnabled(29999); }, 20000));
    ASSERT_TRUE(BringToFront(velk));
    auto status = [&] { return WindowText(CVelkProcess::FindChild(velk.m_hMain, AFX_IDW_STATUS_BAR)); };
    const std::string strIdle = Lang() == "en" ? "Ready" : "Bereit";
    ASSERT_TRUE(afxtest::PumpUntil([&] { return status() == strIdle; }, 10000)) << status();

    // The View menu by its keys; Up goes through its items from the last,
    // Office 2010 Black, each theme item naming its theme.
    PressKey(VK_MENU);
    afxtest::PumpFor(200);
    PressKey(Lang() == "en" ? 'V' : 'A');
    const RECT rcView = WaitForPopupMenu(velk);
    ASSERT_FALSE(::IsRectEmpty(&rcView));
    bool bBlack = false;
    for (int i = 0; i < 40 && !bBlack; i++) {
        PressKey(VK_UP);
        bBlack = afxtest::PumpUntil([&] { return status() == "Office 2010 (Release 2) Black"; }, 500);
    }
    EXPECT_TRUE(bBlack) << status();
    programtest::SaveShot(NULL, "theme-item-prompt");
    // The menu drops a key that comes within 20 ms of the one it handled last.
    afxtest::PumpFor(100);
    PressKey(VK_RETURN);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ShownPopupMenu(velk) == NULL; }));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return CurrentTheme(velk) == NAME_2010_BLACK; }, 20000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return status() == strIdle; }, 5000)) << status();

    // The pointer on the theme button, in the chosen theme.
    ASSERT_TRUE(BringToFront(velk));
    RECT rcButton = ThemeButtonRect(velk);
    ASSERT_FALSE(::IsRectEmpty(&rcButton));
    ::MapWindowPoints(velk.ToolBar(), NULL, (POINT*)&rcButton, 2);
    const POINT pt = {(rcButton.left + rcButton.right) / 2, (rcButton.top + rcButton.bottom) / 2};
    ::SetCursorPos(pt.x - 3, pt.y);
    afxtest::PumpFor(150);
    ::SetCursorPos(pt.x, pt.y);
    const std::string strPrompt =
        Lang() == "en" ? "<<< Lumbra Themes List >>>" : "Verändert die Darstellung der grafischen Oberfläche.";
    EXPECT_TRUE(afxtest::PumpUntil([&] { return status() == strPrompt; }, 5000)) << status();
    programtest::SaveShot(NULL, "theme-button-prompt");
    ::SetCursorPos(0, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return status() == strIdle; }, 5000)) << status();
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
    programtest::SaveShot(hOptions, "options-luna-blue");
    ClickItem(hOptions, IDCANCEL);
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
    // The labels with the page's edge beside them, once drawn to the end (the
    // whole sheet never holds still while an edit's caret blinks, and a
    // loaded machine stretches the 300 ms past a blink).
    auto labelPixels = [&] {
        std::vector<DWORD> pixels;
        for (HWND hLabel : labels) {
            RECT rc;
            ::GetWindowRect(hLabel, &rc);
            rc.left -= 3;
            const ScreenImage img = ScreenImageOf(rc);
            pixels.insert(pixels.end(), img.pixels.begin(), img.pixels.end());
        }
        return pixels;
    };
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            const std::vector<DWORD> before = labelPixels();
            afxtest::PumpFor(300);
            return labelPixels() == before;
        },
        10000));
    programtest::SaveShot(hSheet, "sheet-luna-blue");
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
    ClickItem(hSheet, IDCANCEL);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_TRUE(velk.CloseAndWait());
}

} // namespace

// The measure buttons of the tool bar, disabled while the segment view is
// shown, read as disabled in the look the program starts with: their
// pictures are no more colourful than the bar around them.
TEST_F(ProgramTest, DisabledMeasureButtonsReadAsDisabledInTheStartingLook)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(SwitchTo(velk, 32799, 1021));
    ASSERT_TRUE(BringToFront(velk));
    auto chroma = [](DWORD c) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return std::max({r, g, b}) - std::min({r, g, b});
    };
    for (UINT nID : {32978u, 32979u, 32981u}) {
        SCOPED_TRACE(nID);
        ASSERT_TRUE(velk.HasButton(nID));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !velk.ButtonEnabled(nID); }, 20000));
        RECT rc = ItemRect(velk, velk.ToolBar(), TB_GETRECT, nID);
        ASSERT_FALSE(::IsRectEmpty(&rc));
        ::MapWindowPoints(velk.ToolBar(), NULL, (POINT*)&rc, 2);
        ::RedrawWindow(velk.ToolBar(), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        afxtest::PumpFor(300);
        const ScreenImage img = ScreenImageOf(rc);
        ASSERT_FALSE(img.Empty());
        // The bar's own colours: the button's edge columns (an idle flat button has no face).
        int nBar = 0;
        for (int y = 0; y < img.cy; y++)
            nBar = std::max({nBar, chroma(img.At(0, y)), chroma(img.At(img.cx - 1, y))});
        int nPicture = 0;
        for (int y = 0; y < img.cy; y++)
            for (int x = 0; x < img.cx; x++)
                nPicture = std::max(nPicture, chroma(img.At(x, y)));
        EXPECT_LE(nPicture, nBar + 8) << "bar " << nBar;
    }
    SaveShot(velk.m_hMain, "disabled-measure-buttons");
}
