// Window placement in the application profile: the stored values, read back
// as the registry holds them, and the window restored from them.
#include "base/RegistryHelper.h"

#include <afxwin.h>

#include <gtest/gtest.h>

#include "platform/afx/testing/afxtest.h"

#include <ostream>
#include <string>
#include <vector>

// gtest finds PrintTo by argument-dependent lookup, so it has to stay in the global namespace
// beside CRect. Inside the unnamed namespace below it would be missed, and a failed rectangle
// comparison would not show the four edges.
static void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

namespace {

// Serves both as the application name and as the registry key name, which is why it appears twice
// in kAppKey.
const char kCompany[] = "VelkRegistryHelperTest";
const char kAppKey[] = "Software\\VelkRegistryHelperTest\\VelkRegistryHelperTest";

struct RegistryHelperTest : ::testing::Test
{
    CWinApp app{kCompany};
    CWnd main;
    std::vector<CWnd*> windows;

    // Deletes the key before the test as well as after it, so values left by an aborted run cannot
    // satisfy a later one.
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\VelkRegistryHelperTest");
        // Sends the profile functions to the registry instead of an INI file, so it must come
        // before the first profile access.
        app.SetRegistryKey(kCompany);
        main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), NULL,
                      0);
        app.m_pMainWnd = &main;
        main.SetActiveWindow();
    }
    void TearDown() override
    {
        // Window() hands out heap objects that nobody else deletes. The HWND goes first, while its
        // CWnd still exists to receive the last messages.
        for (CWnd* p : windows) {
            p->DestroyWindow();
            delete p;
        }
        // Cleared before the window is destroyed: MFC posts a quit message when the thread's main
        // window goes away, and that could end the message pumping of a later test.
        app.m_pMainWnd = NULL;
        main.DestroyWindow();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\VelkRegistryHelperTest");
    }
    // Creates a top-level window with the given outer rectangle. The fixture owns the result; a
    // test must not delete it.
    CWnd* Window(const CRect& rc, BOOL bVisible, LPCTSTR lpszTitle = "Placed")
    {
        CWnd* p = new CWnd;
        p->CreateEx(0, AfxRegisterWndClass(0), lpszTitle, WS_OVERLAPPEDWINDOW | (bVisible ? WS_VISIBLE : 0), rc, NULL,
                    0);
        windows.push_back(p);
        return p;
    }
    // The bytes of a stored value; empty when it is missing or no REG_DWORD.
    static std::vector<BYTE> Stored(const std::string& strSection, const char* pszValue)
    {
        HKEY hKey;
        std::string strKey = std::string(kAppKey) + "\\" + strSection;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return {};
        // Larger than the four bytes of a REG_DWORD. A value over 16 bytes makes the query fail
        // and so counts as missing too.
        BYTE ab[16] = {};
        DWORD dwType = 0, cb = sizeof(ab);
        LONG r = ::RegQueryValueExA(hKey, pszValue, NULL, &dwType, ab, &cb);
        ::RegCloseKey(hKey);
        if (r != ERROR_SUCCESS || dwType != REG_DWORD)
            return {};
        // cb now holds the stored size, so a value of the wrong length also fails the comparison
        // with four expected bytes.
        return std::vector<BYTE>(ab, ab + cb);
    }
    // Writes one placement without going through SaveWindowPlacement, so the load tests do not
    // depend on saving. A field equal to kMissing is not written at all, which leaves that value
    // absent from the section.
    void Store(const char* pszSection, int x, int y, int cx, int cy, int nState)
    {
        const char* apszName[] = {"X", "Y", "Width", "Height", "State"};
        const int an[] = {x, y, cx, cy, nState};
        for (int i = 0; i < 5; ++i)
            if (an[i] != CRegistryHelper::kMissing)
                app.WriteProfileInt(pszSection, apszName[i], an[i]);
    }
    // The normal rectangle is the one Windows keeps for the restored state, so it can be checked
    // while the window is hidden or minimised. GetWindowPlacement needs the length field set
    // beforehand.
    static CRect Normal(CWnd* p)
    {
        WINDOWPLACEMENT wp = {};
        wp.length = sizeof(wp);
        p->GetWindowPlacement(&wp);
        return wp.rcNormalPosition;
    }
};

TEST_F(RegistryHelperTest, SavedValuesAreIntegersOfTheNormalRectangleAndTheState)
{
    using Bytes = std::vector<BYTE>;
    // The expected bytes are little-endian 32-bit integers: -20 is 0xFFFFFFEC, stored as EC FF FF
    // FF, and 310 is 0x136, stored as 36 01 00 00.
    struct Case
    {
        const char* pszName;
        const char* pszTitle;
        BOOL bVisible;
        const char* pszSection;
        Bytes x, y, cx, cy, state;
    } cases[] = {
        // (-20, 45), 310 x 205, shown normally.
        {"Placed", "Placed", TRUE, "Windows\\Placed", Bytes{0xEC, 0xFF, 0xFF, 0xFF}, Bytes{0x2D, 0, 0, 0},
         Bytes{0x36, 0x01, 0, 0}, Bytes{0xCD, 0, 0, 0}, Bytes{0x01, 0, 0, 0}},
        // A name with a backslash is the section itself; hidden: state 0.
        {"Tools\\Placed", "Placed", FALSE, "Tools\\Placed", Bytes{0xEC, 0xFF, 0xFF, 0xFF}, Bytes{0x2D, 0, 0, 0},
         Bytes{0x36, 0x01, 0, 0}, Bytes{0xCD, 0, 0, 0}, Bytes{0, 0, 0, 0}},
        // No name: the window's title.
        {"", "Titled", TRUE, "Windows\\Titled", Bytes{0xEC, 0xFF, 0xFF, 0xFF}, Bytes{0x2D, 0, 0, 0},
         Bytes{0x36, 0x01, 0, 0}, Bytes{0xCD, 0, 0, 0}, Bytes{0x01, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The width comes from 290 - (-20) = 310 and the height from 250 - 45 = 205. The negative
        // left edge shows that the sign survives storing.
        CWnd* p = Window(CRect(-20, 45, 290, 250), c.bVisible, c.pszTitle);
        CRegistryHelper::SaveWindowPlacement(p, c.pszName);
        EXPECT_EQ(Stored(c.pszSection, "X"), c.x) << c.pszSection;
        EXPECT_EQ(Stored(c.pszSection, "Y"), c.y) << c.pszSection;
        EXPECT_EQ(Stored(c.pszSection, "Width"), c.cx) << c.pszSection;
        EXPECT_EQ(Stored(c.pszSection, "Height"), c.cy) << c.pszSection;
        EXPECT_EQ(Stored(c.pszSection, "State"), c.state) << c.pszSection;
    }
}

TEST_F(RegistryHelperTest, LoadAppliesWhatIsAskedAndStoredAndAnswersTrueOnlyForAll)
{
    const int M = CRegistryHelper::kMissing;
    // In these cases bit 0x20 asks for the size and bit 0x40 for the state. The result is TRUE
    // when everything asked for was stored and all of 0x7F was asked for; a partial request
    // answers FALSE even if it was carried out.
    struct Case
    {
        int x, y, cx, cy, nState;
        UINT nFlags;
        BOOL bResult;
        BOOL bVisible;
        CRect rc; // normal rectangle afterwards; the window starts at (10, 20, 210, 170)
    } cases[] = {
        {30, 40, 250, 150, SW_SHOWNORMAL, 0x7F, TRUE, TRUE, CRect(30, 40, 280, 190)},
        // Nothing stored: FALSE, the window stays hidden where it was.
        {M, M, M, M, M, 0x7F, FALSE, FALSE, CRect(10, 20, 210, 170)},
        // No state: placed, but left hidden for the caller.
        {30, 40, 250, 150, M, 0x7F, FALSE, FALSE, CRect(30, 40, 280, 190)},
        // Not asked for the size: moved and shown, the size kept.
        {30, 40, 250, 150, SW_SHOWNORMAL, 0x0F | 0x40, FALSE, TRUE, CRect(30, 40, 230, 190)},
        // Only the size asked for: sized, not moved, hidden.
        {30, 40, 250, 150, SW_SHOWNORMAL, 0x20, FALSE, FALSE, CRect(10, 20, 260, 170)},
        // A window saved hidden comes back hidden.
        {30, 40, 250, 150, SW_HIDE, 0x7F, TRUE, FALSE, CRect(30, 40, 280, 190)},
        // Half a position is none: not moved (never to the missing-value mark).
        {30, M, 250, 150, SW_SHOWNORMAL, 0x7F, FALSE, TRUE, CRect(10, 20, 260, 170)},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets its own section, so a value stored for one cannot stand in for a value
        // missing in the next.
        CString strName;
        strName.Format("Case%d", i++);
        Store("Windows\\" + strName, c.x, c.y, c.cx, c.cy, c.nState);
        // The window starts visible, so a case that expects it hidden shows that loading itself
        // hides it when no state is applied.
        CWnd* p = Window(CRect(10, 20, 210, 170), TRUE);
        EXPECT_EQ(CRegistryHelper::LoadWindowPlacement(p, strName, c.nFlags, FALSE), c.bResult) << strName;
        // IsWindowVisible may return any nonzero value for true, so both sides are reduced to bool
        // first.
        EXPECT_EQ(p->IsWindowVisible() != FALSE, c.bVisible != FALSE) << strName;
        EXPECT_EQ(Normal(p), c.rc) << strName;
    }
}

TEST_F(RegistryHelperTest, MinimisedWindowIsSavedWithItsNormalRectangleAndRestoredMinimised)
{
    CWnd* p = Window(CRect(50, 60, 350, 260), TRUE);
    p->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(p->IsIconic());
    CRegistryHelper::SaveWindowPlacement(p, "Minimised");
    // State records the minimised state, while X and Width must come from the normal rectangle:
    // 50, and 350 - 50 = 300 = 0x012C.
    EXPECT_EQ(Stored("Windows\\Minimised", "State"), (std::vector<BYTE>{SW_SHOWMINIMIZED, 0, 0, 0}));
    EXPECT_EQ(Stored("Windows\\Minimised", "X"), (std::vector<BYTE>{50, 0, 0, 0}));
    EXPECT_EQ(Stored("Windows\\Minimised", "Width"), (std::vector<BYTE>{0x2C, 0x01, 0, 0}));

    CWnd* q = Window(CRect(10, 20, 110, 120), FALSE);
    // 0x3F lacks the state bit 0x40, so the window must not be minimised yet. The second call adds
    // the bit on the same window.
    EXPECT_FALSE(CRegistryHelper::LoadWindowPlacement(q, "Minimised", 0x3F, FALSE));
    EXPECT_FALSE(q->IsIconic());
    EXPECT_TRUE(CRegistryHelper::LoadWindowPlacement(q, "Minimised", 0x7F, FALSE));
    EXPECT_TRUE(q->IsIconic());
    EXPECT_EQ(Normal(q), CRect(50, 60, 350, 260));
}

TEST_F(RegistryHelperTest, StoredNormalStateRestoresWithoutActivating)
{
    Store("Windows\\Quiet", 40, 50, 200, 100, SW_SHOWNORMAL);
    CWnd* p = Window(CRect(10, 20, 110, 120), FALSE);
    // Waits until the main window is active; otherwise the later check could not tell whether
    // loading had moved the activation.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetActiveWindow() == main.m_hWnd; }));
    EXPECT_TRUE(CRegistryHelper::LoadWindowPlacement(p, "Quiet", 0x7F, FALSE));
    // Gives a delayed activation time to arrive before the active window is checked.
    afxtest::PumpFor(50);
    EXPECT_TRUE(p->IsWindowVisible());
    EXPECT_EQ(::GetActiveWindow(), main.m_hWnd);
    // With the set-foreground flag it takes the foreground.
    CWnd* q = Window(CRect(10, 20, 110, 120), FALSE);
    Store("Windows\\Loud", 40, 50, 200, 100, SW_SHOWNORMAL);
    EXPECT_TRUE(CRegistryHelper::LoadWindowPlacement(q, "Loud", 0x7F, TRUE));
    // Polls, because the foreground change need not be complete when the call returns.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == q->m_hWnd; }));
}

} // namespace
