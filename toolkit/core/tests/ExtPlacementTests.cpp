// Window placement helpers and their profile text.
#include "toolkit/core/ExtPlacement.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// CWinApp's constructor makes this object the one AfxGetApp returns, so the profile calls inside
// the placement helpers reach it. Every test builds its own as a local, and the ini file is
// deleted at both ends of its life, so no stored text passes from one test to the next.
class CPlacementApp : public CWinApp
{
public:
    std::string m_ini;
    CPlacementApp() : CWinApp(_T("VelkPlacementTest"))
    {
        // AfxWinInit takes a non-const command line pointer, hence an array and not a literal.
        char szCmd[] = "";
        AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_HIDE);
        char szTemp[MAX_PATH];
        ::GetTempPath(MAX_PATH, szTemp);
        m_ini = std::string(szTemp) + "velk_placement_test.ini";
        ::DeleteFile(m_ini.c_str());
        // CWinApp frees m_pszProfileName with free(), so the replacement must come from the same
        // heap through _strdup. This has to follow AfxWinInit, which sets a profile name of its
        // own. The full path keeps the file in the temp directory; a bare name would be looked up
        // in the Windows directory.
        free((void*)m_pszProfileName);
        m_pszProfileName = _strdup(m_ini.c_str());
    }
    ~CPlacementApp() override { ::DeleteFile(m_ini.c_str()); }
};

// The window is created without WS_VISIBLE, so it stays hidden until a test or a loaded placement
// shows it. The caller must destroy it.
HWND MakeFrame()
{
    return ::CreateWindowEx(0, "Static", "", WS_OVERLAPPEDWINDOW, 50, 60, 300, 200, NULL, NULL, ::GetModuleHandle(NULL),
                            NULL);
}

} // namespace

TEST(WindowPlacement, ProfileTextRestoresShownWindow)
{
    CPlacementApp app;
    HWND h = MakeFrame();
    ::ShowWindow(h, SW_SHOWNORMAL);
    // The fields are left, top, right, bottom, show command and flags. Here that is the rectangle
    // 10,20 to 410,320 with command 1, SW_SHOWNORMAL.
    app.WriteProfileString("Fenster", "Lage", "10,20,410,320,1,0");
    ASSERT_TRUE(LoadWindowPlacementFromProfile(h, "Fenster", "Lage", false));
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(GetWindowPlacementSafe(h, &wp));
    // wp was never initialised, so a correct length shows that the helper fills it in itself;
    // GetWindowPlacement fails without it.
    EXPECT_EQ(wp.length, sizeof(WINDOWPLACEMENT));
    EXPECT_EQ(wp.rcNormalPosition.left, 10);
    EXPECT_EQ(wp.rcNormalPosition.top, 20);
    EXPECT_EQ(wp.rcNormalPosition.right, 410);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 320);
    EXPECT_TRUE(::IsWindowVisible(h));

    // Hidden restore: same rectangle, window stays hidden.
    HWND h2 = MakeFrame();
    // The text still carries show command 1, which would show the window, so the last argument has
    // to override the stored command and not the rectangle.
    ASSERT_TRUE(LoadWindowPlacementFromProfile(h2, "Fenster", "Lage", true));
    ASSERT_TRUE(GetWindowPlacementSafe(h2, &wp));
    EXPECT_EQ(wp.rcNormalPosition.left, 10);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 320);
    EXPECT_FALSE(::IsWindowVisible(h2));
    ::DestroyWindow(h);
    ::DestroyWindow(h2);
}

TEST(WindowPlacement, SaveWritesSixNumbersAndMaximizedRoundTrips)
{
    CPlacementApp app;
    HWND h = MakeFrame();
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(GetWindowPlacementSafe(h, &wp));
    wp.rcNormalPosition = {30, 40, 330, 240};
    // Windows keeps the normal rectangle apart from the maximized size, so both settings can be
    // stored and checked together.
    wp.showCmd = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(SetWindowPlacementSafe(h, &wp));
    ASSERT_TRUE(SaveWindowPlacementToProfile(h, "Fenster", "Max"));
    CString s = app.GetProfileString("Fenster", "Max", "");
    ASSERT_TRUE(GetWindowPlacementSafe(h, &wp));
    char expect[80];
    // The 3 is SW_SHOWMAXIMIZED. The flags are read back from the window because the system has a
    // say in which ones it reports; the rest of the text is fixed.
    snprintf(expect, sizeof(expect), "30,40,330,240,3,%u", wp.flags);
    EXPECT_STREQ((LPCTSTR)s, expect);
    ::DestroyWindow(h);

    HWND h2 = MakeFrame();
    ASSERT_TRUE(LoadWindowPlacementFromProfile(h2, "Fenster", "Max", false));
    EXPECT_TRUE(::IsZoomed(h2));
    ASSERT_TRUE(GetWindowPlacementSafe(h2, &wp));
    // The window now fills the screen, yet its restored rectangle must still be the stored 30,40
    // to 330,240.
    EXPECT_EQ(wp.rcNormalPosition.left, 30);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 240);
    ::DestroyWindow(h2);
}

// A stored text is applied when six numbers can be read from its start; any
// other stored text leaves the window as it was. Either way it was found.
TEST(WindowPlacement, StoredTextIsAppliedWhenSixNumbersAreRead)
{
    CPlacementApp app;
    // Extra text after the sixth number is ignored, and the odd show command 99 does not stop the
    // rectangle from being applied. Five numbers, letters or semicolons as separators leave fewer
    // than six readable numbers.
    struct Case
    {
        const char* text;
        bool bApplied;
    } cases[] = {
        {"30,40,330,240,1,0", true},   {"30,40,330,240,1,0,7", true}, {"30,40,330,240,1,0 Rest", true},
        {"30,40,330,240,99,0", true},  {"30,40,330,240,1", false},    {"a,b,c,d,e,f", false},
        {"30;40;330;240;1;0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HWND h = MakeFrame();
        ::ShowWindow(h, SW_SHOWNORMAL);
        WINDOWPLACEMENT before, after;
        // Taken after ShowWindow and before the load, so it is the exact state an unusable text
        // has to leave behind.
        ASSERT_TRUE(GetWindowPlacementSafe(h, &before));
        app.WriteProfileString("Fenster", "Text", c.text);
        EXPECT_TRUE(LoadWindowPlacementFromProfile(h, "Fenster", "Text", false));
        ASSERT_TRUE(GetWindowPlacementSafe(h, &after));
        // MakeFrame opens at 50,60, away from the 30,40 in the texts, so an applied text can be
        // told from an ignored one.
        const RECT rcExpected = c.bApplied ? RECT{30, 40, 330, 240} : before.rcNormalPosition;
        EXPECT_EQ(after.rcNormalPosition.left, rcExpected.left);
        EXPECT_EQ(after.rcNormalPosition.top, rcExpected.top);
        EXPECT_EQ(after.rcNormalPosition.right, rcExpected.right);
        EXPECT_EQ(after.rcNormalPosition.bottom, rcExpected.bottom);
        EXPECT_TRUE(::IsWindowVisible(h));
        ::DestroyWindow(h);
    }
}

TEST(WindowPlacement, NothingStoredOrBadArgumentsAreFailures)
{
    CPlacementApp app;
    HWND h = MakeFrame();
    WINDOWPLACEMENT before;
    ASSERT_TRUE(GetWindowPlacementSafe(h, &before));
    // An entry that exists but holds no text counts as nothing stored, just like the entry in the
    // next check that was never written.
    app.WriteProfileString("Fenster", "Leer", "");
    EXPECT_FALSE(LoadWindowPlacementFromProfile(h, "Fenster", "Leer", false));
    EXPECT_FALSE(LoadWindowPlacementFromProfile(h, "Fenster", "Fehlt", false));
    EXPECT_FALSE(LoadWindowPlacementFromProfile(h, "", "Lage", false));
    EXPECT_FALSE(SaveWindowPlacementToProfile(h, "Fenster", NULL));
    EXPECT_FALSE(GetWindowPlacementSafe(NULL, &before));
    ::DestroyWindow(h);
    // The handle is stale from here on. The names are good and before still holds a valid
    // placement, so only the destroyed window can cause these two failures.
    EXPECT_FALSE(SaveWindowPlacementToProfile(h, "Fenster", "Lage"));
    EXPECT_FALSE(SetWindowPlacementSafe(h, &before));
}

TEST(WindowPlacement, AncestorAndMdiClient)
{
    HWND hFrame = MakeFrame();
    // The MDICLIENT class reads a CLIENTCREATESTRUCT from the creation parameter, so one must be
    // passed even if it is all zero.
    CLIENTCREATESTRUCT ccs = {};
    ::CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, hFrame, NULL, ::GetModuleHandle(NULL), NULL);
    HWND hMdi =
        ::CreateWindowEx(0, "MDICLIENT", "", WS_CHILD, 0, 0, 100, 100, hFrame, NULL, ::GetModuleHandle(NULL), &ccs);
    ASSERT_TRUE(hMdi);
    // The frame also has a plain Static child, made first, so the search has to go by window class
    // and not take just any child.
    EXPECT_EQ(FindMdiClientWindow(hFrame), hMdi);
    HWND hInner = ::CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, hMdi, NULL, ::GetModuleHandle(NULL), NULL);
    // FromHandle returns a temporary CWnd that MFC owns; it must not be deleted or kept.
    CWnd* pInner = CWnd::FromHandle(hInner);
    // The walk passes hInner and hMdi, which both have WS_CHILD, and stops at hFrame, the first
    // window without it.
    EXPECT_EQ(GetNonChildAncestor(pInner)->GetSafeHwnd(), hFrame);
    // The search goes down only: hInner has no children, and the MDI client above it is not
    // reported.
    EXPECT_EQ(FindMdiClientWindow(hInner), (HWND)NULL);
    ::DestroyWindow(hFrame);
}
