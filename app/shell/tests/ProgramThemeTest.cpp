// The theme switcher in the running program: a chosen theme becomes current
// and comes back after a restart.
#include "ProgramHarness.h"

using namespace programtest;

namespace {

const int THEME_SWITCHER_ID = 59397;
const UINT NAME_NATIVE = 29756, NAME_LUNA_BLUE = 29758, NAME_2010_BLACK = 29767;

// The hidden switcher bar: a child of the frame or of a floating frame of the program.
HWND Switcher(CVelkProcess& velk)
{
    struct Find
    {
        DWORD dwPid;
        HWND hFound;
    } find = {velk.m_pi.dwProcessId, NULL};
    ::EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            auto* p = reinterpret_cast<Find*>(l);
            DWORD dwPid = 0;
            ::GetWindowThreadProcessId(h, &dwPid);
            if (dwPid == p->dwPid && (p->hFound = CVelkProcess::FindChild(h, THEME_SWITCHER_ID)) != NULL)
                return FALSE;
            return TRUE;
        },
        (LPARAM)&find);
    return find.hFound;
}

bool IsCurrentTheme(CVelkProcess& velk, UINT nNameId)
{
    DWORD_PTR r = 0;
    ::SendMessageTimeoutA(Switcher(velk), TB_ISBUTTONCHECKED, nNameId, 0, SMTO_ABORTIFHUNG, 5000, &r);
    return r != 0;
}

// Chooses a theme the way its menu item does: the command goes to the switcher bar.
bool ChooseTheme(CVelkProcess& velk, UINT nNameId)
{
    ::PostMessageA(Switcher(velk), WM_COMMAND, nNameId, 0);
    return afxtest::PumpUntil([&] { return IsCurrentTheme(velk, nNameId); }, 20000);
}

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

// Removes the stored theme when the test ends, also after a failure, so that
// the other program tests start with the default theme.
struct StoredThemeReset
{
    ~StoredThemeReset()
    {
        std::string strKey = RegKey() + "\\Lumbra\\Profiles\\" + AppTitle() + "\\PaintManager";
        ::RegDeleteTreeA(HKEY_CURRENT_USER, strKey.c_str());
    }
};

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

} // namespace
