#include "PaintTestUtil.h"

#include "toolkit/core/ExtHook.h"
#include "toolkit/core/ExtRegistry.h"
#include "toolkit/paint/ExtPaintManagerRelay.h"

#include <thread>

namespace {
int g_nNotAThemeConstructed = 0;
int g_nNotAThemeDestroyed = 0;
int g_nCountingInits = 0;
int g_nCountedThemesMade = 0;
int g_nCountedThemesGone = 0;
} // namespace

// A creatable class that is not a theme.
class CNotATheme : public CObject
{
    DECLARE_SERIAL(CNotATheme)
public:
    CNotATheme() { ++g_nNotAThemeConstructed; }
    virtual ~CNotATheme() { ++g_nNotAThemeDestroyed; }
};
IMPLEMENT_SERIAL(CNotATheme, CObject, 1)

// A creatable theme that counts its objects.
class CCountedTheme : public CExtPaintManager
{
    DECLARE_SERIAL(CCountedTheme)
public:
    CCountedTheme() { ++g_nCountedThemesMade; }
    ~CCountedTheme() override { ++g_nCountedThemesGone; }
};
IMPLEMENT_SERIAL(CCountedTheme, CExtPaintManager, VERSIONABLE_SCHEMA | 1)

class CCountingTheme : public CExtPaintManager
{
public:
    virtual void InitFonts() override
    {
        ++g_nCountingInits;
        CExtPaintManager::InitFonts();
    }
};

struct OsCase
{
    DWORD platform, major, minor;
    BYTE a, b;
    const char* name;
};

TEST(PaintOwner, OsVersionFlags)
{
    // Windows 10 and 11 report 10.0: "Windows 7 or later" must be set there too.
    static const OsCase cases[] = {
        {VER_PLATFORM_WIN32s, 3, 1, 0x01, 0x00, "Win32s"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0x06, 0x00, "Windows 95"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0x1A, 0x00, "Windows 98"},
        {VER_PLATFORM_WIN32_NT, 4, 0, 0x60, 0x02, "Windows NT"},
        {VER_PLATFORM_WIN32_NT, 5, 0, 0xA0, 0x06, "Windows 2000"},
        {VER_PLATFORM_WIN32_NT, 5, 1, 0x20, 0x0F, "Windows XP"},
        {VER_PLATFORM_WIN32_NT, 5, 2, 0x20, 0x0E, ""},
        {VER_PLATFORM_WIN32_NT, 6, 0, 0x20, 0x3E, "Windows Vista"},
        {VER_PLATFORM_WIN32_NT, 6, 1, 0x20, 0xEE, "Windows 7"},
        {VER_PLATFORM_WIN32_NT, 6, 2, 0x20, 0xEE, "Windows 7"},
        {VER_PLATFORM_WIN32_NT, 10, 0, 0x20, 0xAE, "Windows NT"},
    };
    for (const OsCase& c : cases) {
        OSVERSIONINFOA ovi;
        memset(&ovi, 0, sizeof(ovi));
        ovi.dwPlatformId = c.platform;
        ovi.dwMajorVersion = c.major;
        ovi.dwMinorVersion = c.minor;
        BYTE a = 0xFF, b = 0xFF;
        CString name = CExtPaintManager::CExtPaintManagerAutoPtr::SetOsFlags(ovi, a, b);
        EXPECT_EQ(a, c.a) << c.major << "." << c.minor;
        EXPECT_EQ(b, c.b) << c.major << "." << c.minor;
        EXPECT_STREQ((LPCTSTR)name, c.name);
    }
}

TEST(PaintOwner, HookSpiesAskTheDetectedSystemForWheelEvents)
{
    ASSERT_TRUE(CExtHookSpy::g_pfnIsWin2000OrLater != NULL);
    EXPECT_EQ(CExtHookSpy::g_pfnIsWin2000OrLater(), g_PaintManager.IsWin2000OrLater());
}

TEST(PaintOwner, DescriptionAndDetectedSystem)
{
    EXPECT_NE(g_PaintManager.m_strOsVersion.Find(_T(" v.")), -1);
    EXPECT_NE(g_PaintManager.m_strOsVersion.Find(_T("(build ")), -1);
    EXPECT_TRUE(g_PaintManager.IsWinNT());
    EXPECT_TRUE(g_PaintManager.IsWin2000OrLater());
    EXPECT_NE(g_PaintManager.m_nMsgPaintManagerChanged, 0u);
    EXPECT_EQ(g_PaintManager.m_nMsgPaintManagerChanged,
              ::RegisterWindowMessage(_T("CExtPaintManager::CExtPaintManagerAutoPtr::m_nMsgPaintManagerChanged")));
    EXPECT_EQ(CExtPaintManager::g_nMsgPaintInheritedBackground,
              ::RegisterWindowMessage(_T("CExtPaintManager::g_nMsgPaintInheritedBackground")));
}

TEST(PaintOwner, InstallingTheCurrentObjectAgainDoesNotReinitialise)
{
    CCountingTheme* p = new CCountingTheme;
    g_nCountingInits = 0;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(p));
    EXPECT_EQ(g_nCountingInits, 1);
    EXPECT_TRUE(g_PaintManager.InstallPaintManager(p));
    EXPECT_EQ(g_nCountingInits, 1);
    EXPECT_EQ(g_PaintManager.GetPaintManager(), p);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

namespace {
struct RecordingBridge : CExtPmBridge
{
    std::vector<int>* log;
    int id;
    bool unregisterSelf = false;
    bool tryNestedInstall = false;
    bool nestedResult = true;
    RecordingBridge(std::vector<int>* l, int i) : log(l), id(i) {}
    void OnPaintManagerChanged(CExtPaintManager* pPM) override
    {
        log->push_back(id);
        if (unregisterSelf)
            UninstallBridge();
        if (tryNestedInstall) {
            CExtPaintManager* pOther = new CExtPaintManager;
            nestedResult = g_PaintManager.InstallPaintManager(pOther);
            if (!nestedResult)
                delete pOther;
        }
        CExtPmBridge::OnPaintManagerChanged(pPM);
    }
};
} // namespace

TEST(PaintOwner, BridgesAreNotifiedInListOrder)
{
    std::vector<int> log;
    RecordingBridge b1(&log, 1), b2(&log, 2), b3(&log, 3), b0(&log, 0);
    b1.InstallBridge();
    b2.InstallBridge();
    b3.InstallBridge();
    b0.InstallBridge(false);
    b2.unregisterSelf = true;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP));
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
    log.clear();
    b1.tryNestedInstall = true;
    CExtPaintManager* pCurrentBefore = NULL;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pCurrentBefore = new CExtPaintManager));
    EXPECT_FALSE(b1.nestedResult);
    EXPECT_EQ(g_PaintManager.GetPaintManager(), pCurrentBefore);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 3}));
    b1.UninstallBridge();
    b1.UninstallBridge();
}

// The class's object is made first; one that is not a theme is deleted again
// and nothing is installed.
TEST(PaintOwner, AnObjectThatIsNoThemeIsDeleted)
{
    CExtPaintManager* pBefore = g_PaintManager.GetPaintManager();
    g_nNotAThemeConstructed = g_nNotAThemeDestroyed = 0;
    EXPECT_FALSE(g_PaintManager.InstallPaintManagerClass(RUNTIME_CLASS(CNotATheme)));
    EXPECT_EQ(g_nNotAThemeConstructed, 1);
    EXPECT_EQ(g_nNotAThemeDestroyed, 1);
    EXPECT_EQ(g_PaintManager.GetPaintManager(), pBefore);
    ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(RUNTIME_CLASS(CExtPaintManagerNativeXP)));
    EXPECT_TRUE(g_PaintManager->IsKindOf(RUNTIME_CLASS(CExtPaintManagerNativeXP)));
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// An install by class asked for while an install runs is refused; the object
// it made goes again. Outside an install the class's object becomes current.
TEST(PaintOwner, ARefusedInstallByClassDeletesItsObject)
{
    struct ClassInstallingBridge : CExtPmBridge
    {
        int nCalls = 0;
        bool bNestedResult = true;
        void OnPaintManagerChanged(CExtPaintManager* pPM) override
        {
            if (nCalls++ == 0)
                bNestedResult = g_PaintManager.InstallPaintManagerClass(RUNTIME_CLASS(CCountedTheme));
            CExtPmBridge::OnPaintManagerChanged(pPM);
        }
    } bridge;
    bridge.InstallBridge();
    g_nCountedThemesMade = g_nCountedThemesGone = 0;
    CExtPaintManager* pOuter = new CExtPaintManagerXP;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pOuter));
    EXPECT_FALSE(bridge.bNestedResult);
    EXPECT_EQ(g_nCountedThemesMade, 1);
    EXPECT_EQ(g_nCountedThemesGone, 1);
    EXPECT_EQ(g_PaintManager.GetPaintManager(), pOuter);
    ASSERT_TRUE(g_PaintManager.InstallPaintManagerClass(RUNTIME_CLASS(CCountedTheme)));
    EXPECT_EQ(g_nCountedThemesMade, 2);
    EXPECT_TRUE(g_PaintManager->IsKindOf(RUNTIME_CLASS(CCountedTheme)));
    bridge.UninstallBridge();
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

static std::vector<BYTE> StateRecord(const char* className, WORD schema)
{
    std::vector<BYTE> v(20, 0);
    v.push_back(0xFF);
    v.push_back(0xFF);
    v.push_back((BYTE)schema);
    v.push_back((BYTE)(schema >> 8));
    WORD n = (WORD)strlen(className);
    v.push_back((BYTE)n);
    v.push_back((BYTE)(n >> 8));
    v.insert(v.end(), className, className + n);
    return v;
}

static bool LoadRecord(std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), (UINT)bytes.size(), 0);
    CArchive ar(&file, CArchive::load, 4096);
    return g_PaintManager.SerializeState(ar, false);
}

TEST(PaintOwner, StateRecordBytes)
{
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP));
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ASSERT_TRUE(g_PaintManager.SerializeState(ar, false));
        ar.Close();
    }
    std::vector<BYTE> got((size_t)file.GetLength());
    file.SeekToBegin();
    file.Read(got.data(), (UINT)got.size());
    EXPECT_EQ(got, StateRecord("CExtPaintManagerNativeXP", 1));
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST(PaintOwner, StateRecordLoading)
{
    ASSERT_TRUE(LoadRecord(StateRecord("CExtPaintManagerXP", 1)));
    EXPECT_TRUE(g_PaintManager->GetRuntimeClass() == RUNTIME_CLASS(CExtPaintManagerXP));
    // any schema number loads
    ASSERT_TRUE(LoadRecord(StateRecord("CExtPaintManagerNativeXP", 7)));
    EXPECT_TRUE(g_PaintManager->GetRuntimeClass() == RUNTIME_CLASS(CExtPaintManagerNativeXP));
    CExtPaintManager* pBefore = g_PaintManager.GetPaintManager();
    g_nNotAThemeConstructed = 0;
    EXPECT_FALSE(LoadRecord(StateRecord("CNotATheme", 1)));
    EXPECT_EQ(g_nNotAThemeConstructed, 0);
    EXPECT_FALSE(LoadRecord(StateRecord("CNoSuchTheme", 1)));
    std::vector<BYTE> cut = StateRecord("CExtPaintManagerXP", 1);
    cut.resize(30);
    EXPECT_FALSE(LoadRecord(cut));
    EXPECT_FALSE(LoadRecord(std::vector<BYTE>(7, 0)));
    EXPECT_EQ(g_PaintManager.GetPaintManager(), pBefore);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST(PaintOwner, ThemeSurvivesRestartThroughTheRegistry)
{
    char company[64];
    snprintf(company, sizeof(company), "VelkPaintTest%lu", ::GetCurrentProcessId());
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP));
    ASSERT_TRUE(g_PaintManager.SaveState(company, "Prof", "Prof"));
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerXP));
    ASSERT_TRUE(g_PaintManager.LoadState(company, "Prof", "Prof"));
    EXPECT_TRUE(g_PaintManager->GetRuntimeClass() == RUNTIME_CLASS(CExtPaintManagerNativeXP));
    EXPECT_FALSE(g_PaintManager.LoadState(company, "Other", "Other"));
    HKEY hKey = NULL;
    const std::string key = std::string("Software\\") + company;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, (key + "\\Prof\\Lumbra\\Profiles\\Prof").c_str(), 0, KEY_READ, &hKey),
              ERROR_SUCCESS);
    ::RegCloseKey(hKey);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST(PaintOwner, WheelLinesAreCachedAndAtLeastTwo)
{
    UINT saved = 3;
    ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    ::SystemParametersInfo(SPI_SETWHEELSCROLLLINES, 1, NULL, 0);
    g_PaintManager.m_nWheelFlags = 0;
    EXPECT_EQ(g_PaintManager.GetWheelScrollLines(), 2);
    ::SystemParametersInfo(SPI_SETWHEELSCROLLLINES, 5, NULL, 0);
    EXPECT_EQ(g_PaintManager.GetWheelScrollLines(), 2);
    g_PaintManager.OnSettingChange(NULL, 0, 0);
    EXPECT_EQ(g_PaintManager.GetWheelScrollLines(), 5);
    ::SystemParametersInfo(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, NULL, 0);
    g_PaintManager.m_nWheelFlags = 0;
    EXPECT_EQ((UINT)g_PaintManager.GetWheelScrollLines(), (UINT)WHEEL_PAGESCROLL);
    ::SystemParametersInfo(SPI_SETWHEELSCROLLLINES, saved, NULL, 0);
    g_PaintManager.m_nWheelFlags = 0;
}

namespace {
int g_nNcCalc = 0;
LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_NCCALCSIZE)
        ++g_nNcCalc;
    return ::DefWindowProc(h, m, w, l);
}
struct WindowBridge : CExtPmBridge
{
    HWND hWnd = NULL;
    int sysColor = 0;
    HWND GetBridgeWindow() const override { return hWnd; }
    void OnSysColorChange(CExtPaintManager*, HWND) override { ++sysColor; }
};
} // namespace

TEST(PaintOwner, SwitchingThemesRefreshesBridgedWindows)
{
    WNDCLASS wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = _T("VelkPaintBridgeTest");
    ::RegisterClass(&wc);
    WindowBridge bridge;
    bridge.hWnd = ::CreateWindow(_T("VelkPaintBridgeTest"), _T(""), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80,
                                 NULL, NULL, wc.hInstance, NULL);
    ASSERT_TRUE(bridge.hWnd != NULL);
    ::ValidateRect(bridge.hWnd, NULL);
    bridge.InstallBridge();
    g_nNcCalc = 0;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP));
    EXPECT_GE(g_nNcCalc, 1);
    RECT rcUpdate;
    EXPECT_TRUE(::GetUpdateRect(bridge.hWnd, &rcUpdate, FALSE));
    // system notifications are relayed to the theme and every bridge
    g_PaintManager.OnSysColorChange(bridge.hWnd);
    EXPECT_EQ(bridge.sysColor, 1);
    bridge.UninstallBridge();
    ::DestroyWindow(bridge.hWnd);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// A setting change reaches the bridges with its flags and its section as text.
TEST(PaintOwner, BridgesGetTheSettingFlagsAndSection)
{
    struct SettingBridge : CExtPmBridge
    {
        HWND hSource = NULL;
        UINT uFlags = 0;
        CString strSection = _T("none");
        void OnSettingChange(CExtPaintManager*, HWND hWndSource, UINT uNewFlags, LPCTSTR lpszSection) override
        {
            hSource = hWndSource;
            uFlags = uNewFlags;
            strSection = lpszSection != NULL ? lpszSection : _T("null");
        }
    };
    HWND hWnd = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hWnd != NULL);
    SettingBridge bridge;
    bridge.InstallBridge();
    g_PaintManager.OnSettingChange(hWnd, SPI_SETWORKAREA, (LPARAM)_T("Environment"));
    EXPECT_EQ(bridge.hSource, hWnd);
    EXPECT_EQ(bridge.uFlags, (UINT)SPI_SETWORKAREA);
    EXPECT_STREQ((LPCTSTR)bridge.strSection, "Environment");
    g_PaintManager.OnSettingChange(hWnd, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_EQ(bridge.uFlags, (UINT)SPI_SETNONCLIENTMETRICS);
    EXPECT_STREQ((LPCTSTR)bridge.strSection, "null");
    bridge.UninstallBridge();
    ::DestroyWindow(hWnd);
}

TEST(PaintOwner, VisualStyleLevelWithInjectedComposition)
{
    CExtPaintManager pm;
    int saved = g_PaintManager.m_nVisualStyleLevel;
    ASSERT_TRUE(g_PaintManager.IsWinVistaOrLater());
    g_PaintManager.m_nVisualStyleLevel = 0;
    g_PaintManager.m_DWM.ForceCompositionAnswer(1);
    EXPECT_EQ(pm.GetOsVisualStyleLevel(), 6);
    g_PaintManager.m_DWM.ForceCompositionAnswer(0);
    // the test prefix runs without visual styles
    EXPECT_EQ(pm.GetOsVisualStyleLevel(), g_PaintManager.m_UxTheme.IsAppThemed() ? 5 : 0);
    g_PaintManager.m_nVisualStyleLevel = 3;
    EXPECT_EQ(pm.GetOsVisualStyleLevel(), 3);
    g_PaintManager.m_DWM.ForceCompositionAnswer(-1);
    BOOL bSystem = FALSE;
    bool bAnswered = g_PaintManager.m_DWM.DwmIsCompositionEnabled(&bSystem) >= 0;
    EXPECT_EQ(g_PaintManager.m_DWM.IsCompositionEnabled(), bAnswered && bSystem != FALSE);
    g_PaintManager.m_nVisualStyleLevel = saved;
}

TEST(PaintOwner, DefaultInstallIsTheXpTheme)
{
    CExtPaintManager::CExtPaintManagerAutoPtr owner;
    EXPECT_FALSE(owner.IsInstalled());
    CExtPaintManager* p = owner.GetPaintManager();
    ASSERT_TRUE(p != NULL);
    EXPECT_TRUE(p->GetRuntimeClass() == RUNTIME_CLASS(CExtPaintManagerXP));
    EXPECT_TRUE(owner.InstallPaintManagerClass(NULL));
    EXPECT_EQ(owner.GetPaintManager(), p);
}

// The first use installs the default theme and calls the listeners without
// holding the owner's lock: a listener that waits for another thread, which
// meanwhile needs the owner itself (it registers a listener), sees that
// thread go on instead of both waiting for each other.
TEST(PaintOwner, FirstUseCallsItsListenersWithoutTheOwnersLock)
{
    struct WaitingBridge : CExtPmBridge
    {
        HANDLE hCalled = NULL;
        volatile LONG* pnRegistered = NULL;
        bool bSawRegistration = false;
        CExtPaintManager* pSeen = NULL;
        void OnPaintManagerChanged(CExtPaintManager* pPM) override
        {
            pSeen = pPM;
            ::SetEvent(hCalled);
            // Bounded only so that a fault fails instead of hanging.
            for (int i = 0; i < 10000 && ::InterlockedCompareExchange(pnRegistered, 0, 0) == 0; ++i)
                ::Sleep(1);
            bSawRegistration = ::InterlockedCompareExchange(pnRegistered, 0, 0) != 0;
        }
    };
    CExtPaintManager::CExtPaintManagerAutoPtr owner;
    volatile LONG nRegistered = 0;
    WaitingBridge waiting;
    waiting.hCalled = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    waiting.pnRegistered = &nRegistered;
    owner.RegisterBridge(&waiting);
    CExtPmBridge late;
    std::thread other([&] {
        ::WaitForSingleObject(waiting.hCalled, INFINITE);
        owner.RegisterBridge(&late);
        ::InterlockedExchange(&nRegistered, 1);
    });
    CExtPaintManager* pPM = owner.GetPaintManager();
    other.join();
    EXPECT_TRUE(waiting.bSawRegistration);
    ASSERT_TRUE(pPM != NULL);
    EXPECT_EQ(waiting.pSeen, pPM);
    EXPECT_EQ(owner.GetBridgeCount(), 2);
    owner.UnregisterBridge(&late);
    owner.UnregisterBridge(&waiting);
    ::CloseHandle(waiting.hCalled);
}

// A switch while another thread's switch is calling its listeners waits for
// that one to end, answering what its listeners send to this thread's
// windows meanwhile, and then installs its own theme.
TEST(PaintOwner, ASwitchDuringAnotherThreadsSwitchWaitsForItsEnd)
{
    struct SendingBridge : CExtPmBridge
    {
        HWND hTo = NULL;
        HANDLE hCalled = NULL;
        int nCalls = 0;
        bool bAnswered = false;
        CExtPaintManager* pLast = NULL;
        void OnPaintManagerChanged(CExtPaintManager* pPM) override
        {
            pLast = pPM;
            if (++nCalls != 1)
                return;
            ::SetEvent(hCalled);
            // Bounded only so that a fault fails instead of hanging.
            DWORD_PTR r = 0;
            bAnswered = ::SendMessageTimeout(hTo, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r) != 0;
        }
    };
    CExtPaintManager::CExtPaintManagerAutoPtr owner;
    ASSERT_TRUE(owner.InstallPaintManager(new CExtPaintManager));
    SendingBridge sending;
    sending.hTo = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    sending.hCalled = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    owner.RegisterBridge(&sending);
    bool bOtherInstalled = false;
    std::thread other([&] { bOtherInstalled = owner.InstallPaintManager(new CExtPaintManagerNativeXP); });
    ::WaitForSingleObject(sending.hCalled, INFINITE);
    CExtPaintManager* pMine = new CExtPaintManagerXP;
    EXPECT_TRUE(owner.InstallPaintManager(pMine));
    other.join();
    EXPECT_TRUE(bOtherInstalled);
    EXPECT_TRUE(sending.bAnswered);
    EXPECT_EQ(sending.nCalls, 2);
    EXPECT_EQ(sending.pLast, pMine);
    EXPECT_EQ(owner.GetPaintManager(), pMine);
    owner.UnregisterBridge(&sending);
    ::DestroyWindow(sending.hTo);
    ::CloseHandle(sending.hCalled);
}

// Every bridged window gets the frame change and a full redraw, whatever its
// kind; a bridge without a window and one that follows another theme are
// left alone.
TEST(PaintOwner, SwitchingThemesRefreshesEveryBridgedWindow)
{
    WNDCLASS wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = _T("VelkPaintBridgeTest");
    ::RegisterClass(&wc);
    struct FollowingOther : WindowBridge
    {
        CExtPaintManager other;
        CExtPaintManager* GetBridgePaintManager() override { return &other; }
    };
    WindowBridge top, child, hidden, noWindow;
    FollowingOther other;
    top.hWnd = ::CreateWindow(_T("VelkPaintBridgeTest"), _T(""), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, NULL,
                              NULL, wc.hInstance, NULL);
    child.hWnd = ::CreateWindow(_T("VelkPaintBridgeTest"), _T(""), WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 40,
                                top.hWnd, NULL, wc.hInstance, NULL);
    hidden.hWnd =
        ::CreateWindow(_T("VelkPaintBridgeTest"), _T(""), WS_POPUP, 0, 0, 30, 30, NULL, NULL, wc.hInstance, NULL);
    other.hWnd = ::CreateWindow(_T("VelkPaintBridgeTest"), _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 30, 30, NULL, NULL,
                                wc.hInstance, NULL);
    WindowBridge* bridges[] = {&top, &child, &hidden, &noWindow, &other};
    for (WindowBridge* b : bridges)
        b->InstallBridge();
    ::UpdateWindow(top.hWnd);
    ::UpdateWindow(other.hWnd);
    ::ValidateRect(top.hWnd, NULL);
    ::ValidateRect(child.hWnd, NULL);
    ::ValidateRect(other.hWnd, NULL);
    g_nNcCalc = 0;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP));
    // three windows follow the current theme: each recalculated its frame
    EXPECT_EQ(g_nNcCalc, 3);
    RECT rc;
    EXPECT_TRUE(::GetUpdateRect(top.hWnd, &rc, FALSE));
    EXPECT_TRUE(::GetUpdateRect(child.hWnd, &rc, FALSE));
    EXPECT_FALSE(::GetUpdateRect(other.hWnd, &rc, FALSE));
    // and again for the next switch
    ::ValidateRect(top.hWnd, NULL);
    ::ValidateRect(child.hWnd, NULL);
    g_nNcCalc = 0;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerXP));
    EXPECT_EQ(g_nNcCalc, 3);
    EXPECT_TRUE(::GetUpdateRect(top.hWnd, &rc, FALSE));
    EXPECT_TRUE(::GetUpdateRect(child.hWnd, &rc, FALSE));
    for (WindowBridge* b : bridges)
        b->UninstallBridge();
    ::DestroyWindow(other.hWnd);
    ::DestroyWindow(hidden.hWnd);
    ::DestroyWindow(top.hWnd);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// The chosen theme is read back by a new process: the test program starts
// itself with the child half of this test.
TEST(PaintOwner, ThemeSurvivesAProgramRestart)
{
    char company[64];
    snprintf(company, sizeof(company), "VelkPaintRestart%lu", ::GetCurrentProcessId());
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP));
    ASSERT_TRUE(g_PaintManager.SaveState(company, "Prof", "Prof"));
    g_PaintManager.InstallPaintManager(new CExtPaintManager);

    char exe[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameA(NULL, exe, MAX_PATH), 0u);
    std::string cmd = std::string("\"") + exe + "\" --gtest_filter=PaintOwner.RestartChild";
    ::SetEnvironmentVariableA("VELK_PAINT_RESTART_COMPANY", company);
    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    std::vector<char> buf(cmd.begin(), cmd.end());
    buf.push_back(0);
    BOOL bStarted = ::CreateProcessA(NULL, buf.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    const DWORD dwStartError = bStarted ? 0 : ::GetLastError();
    ::SetEnvironmentVariableA("VELK_PAINT_RESTART_COMPANY", NULL);
    ASSERT_TRUE(bStarted) << "error " << dwStartError;
    DWORD dwWait = ::WaitForSingleObject(pi.hProcess, 120000);
    DWORD dwExit = 1;
    ::GetExitCodeProcess(pi.hProcess, &dwExit);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    EXPECT_EQ(dwWait, WAIT_OBJECT_0);
    EXPECT_EQ(dwExit, 0u);
    // the child noted the class it installed from the registry
    std::string key = std::string("Software\\") + company;
    char value[128] = "";
    DWORD cb = sizeof(value);
    EXPECT_EQ(::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), "Restored", RRF_RT_REG_SZ, NULL, value, &cb),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, "CExtPaintManagerNativeXP");
    ::RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
}

// The child half: runs only when started by the test above.
TEST(PaintOwner, RestartChild)
{
    char company[64];
    if (::GetEnvironmentVariableA("VELK_PAINT_RESTART_COMPANY", company, sizeof(company)) == 0)
        GTEST_SKIP() << "started by PaintOwner.ThemeSurvivesAProgramRestart only";
    EXPECT_FALSE(g_PaintManager.IsInstalled());
    ASSERT_TRUE(g_PaintManager.LoadState(company, "Prof", "Prof"));
    const char* name = g_PaintManager->GetRuntimeClass()->m_lpszClassName;
    std::string key = std::string("Software\\") + company;
    ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "Restored", REG_SZ, name, (DWORD)strlen(name) + 1),
              ERROR_SUCCESS);
}

namespace {
// A theme listener of a window of another UI thread, as a CAN monitor's
// windows have; it counts its calls, and the calls still running once its
// thread has taken it off the list.
struct ThreadBridge : CExtPmBridge
{
    HWND hWnd = NULL;
    LONG* pnChanged = NULL;
    LONG* pnLate = NULL;
    volatile LONG nOff = 0;
    HWND GetBridgeWindow() const override { return hWnd; }
    void OnPaintManagerChanged(CExtPaintManager*) override
    {
        ::InterlockedIncrement(pnChanged);
        ::Sleep(1);
        if (::InterlockedCompareExchange(&nOff, 0, 0) != 0)
            ::InterlockedIncrement(pnLate);
    }
};
} // namespace

// The main thread switches themes while another UI thread makes and drops
// theme listeners and paints with the current theme: the listener list stays
// whole, no listener is called after it went, and the theme the other thread
// holds is not deleted under it; a listener taken off the list is no longer
// inside a call of the switching thread.
TEST(PaintOwner, ThemeSwitchesWhileAnotherThreadListensAndPaints)
{
    const int nBridgesBefore = g_PaintManager.GetBridgeCount();
    volatile LONG nDone = 0, nListening = 0;
    LONG nChanged = 0, nLate = 0;
    int nRounds = 0;
    COLORREF clrBad = 0;
    std::thread other([&] {
        HWND hWnd = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        ThreadBridge keep;
        keep.hWnd = hWnd;
        keep.pnChanged = &nChanged;
        keep.pnLate = &nLate;
        keep.InstallBridge();
        ::InterlockedExchange(&nListening, 1);
        while (::InterlockedCompareExchange(&nDone, 0, 0) == 0 || nRounds < 200) {
            ThreadBridge bridge;
            bridge.hWnd = hWnd;
            bridge.pnChanged = &nChanged;
            bridge.pnLate = &nLate;
            bridge.InstallBridge(nRounds % 2 == 0);
            CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
            HDC hDC = ::CreateCompatibleDC(NULL);
            HGDIOBJ hOld = ::SelectObject(hDC, pPM->GetNormalFont());
            SIZE size = {};
            ::GetTextExtentPoint32A(hDC, "Botschaft", 9, &size);
            ::SelectObject(hDC, hOld);
            ::DeleteDC(hDC);
            if (pPM->GetColor(COLOR_BTNTEXT) == CLR_INVALID || size.cx == 0)
                clrBad = 1;
            bridge.UninstallBridge();
            ::InterlockedExchange(&bridge.nOff, 1);
            MSG msg;
            while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
                ::DispatchMessage(&msg);
            ++nRounds;
        }
        keep.UninstallBridge();
        ::DestroyWindow(hWnd);
    });
    // Every switch is one the other thread's listener hears.
    while (::InterlockedCompareExchange(&nListening, 0, 0) == 0)
        ::Sleep(1);
    for (int i = 0; i < 300; ++i) {
        if (i % 2 == 0)
            ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP));
        else
            ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManager));
    }
    ::InterlockedExchange(&nDone, 1);
    other.join();
    EXPECT_GE(nRounds, 200);
    EXPECT_GE(nChanged, 300);
    EXPECT_EQ(clrBad, 0u);
    EXPECT_EQ(nLate, 0);
    EXPECT_EQ(g_PaintManager.GetBridgeCount(), nBridgesBefore);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

namespace {
// A theme listener of a window of another UI thread that notes on which
// thread, and with which theme, it was last called.
struct OwnThreadBridge : CExtPmBridge
{
    HWND volatile hWnd = NULL;
    volatile LONG nCalls = 0;
    volatile DWORD dwLastThread = 0;
    CExtPaintManager* volatile pLastPM = NULL;
    HWND GetBridgeWindow() const override { return hWnd; }
    void Note(CExtPaintManager* pPM)
    {
        pLastPM = pPM;
        dwLastThread = ::GetCurrentThreadId();
        ::InterlockedIncrement(&nCalls);
    }
    void OnPaintManagerChanged(CExtPaintManager* pPM) override { Note(pPM); }
    void OnSysColorChange(CExtPaintManager* pPM, HWND) override { Note(pPM); }
    void OnSettingChange(CExtPaintManager* pPM, HWND, UINT, LPCTSTR) override { Note(pPM); }
    void OnDisplayChange(CExtPaintManager* pPM, HWND, int, int, int) override { Note(pPM); }
    void OnThemeChanged(CExtPaintManager* pPM, HWND, WPARAM, LPARAM) override { Note(pPM); }
};

// Another UI thread with one window and its listener; it runs its messages
// until it is told to end, or waits for hGo when told to block first.
class OtherUiThread
{
public:
    OtherUiThread()
    {
        m_hReady = ::CreateEvent(NULL, TRUE, FALSE, NULL);
        m_hGo = ::CreateEvent(NULL, TRUE, TRUE, NULL);
        m_hParked = ::CreateEvent(NULL, TRUE, FALSE, NULL);
        m_thread = std::thread([this] {
            m_dwThread = ::GetCurrentThreadId();
            HWND hWnd = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
            bridge.hWnd = hWnd;
            bridge.InstallBridge();
            ::SetEvent(m_hReady);
            while (::InterlockedCompareExchange(&m_nEnd, 0, 0) == 0) {
                if (::WaitForSingleObject(m_hGo, 0) == WAIT_TIMEOUT) {
                    ::SetEvent(m_hParked);
                    ::WaitForSingleObject(m_hGo, INFINITE); // runs no messages meanwhile
                }
                ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
                MSG msg;
                while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
                    ::DispatchMessage(&msg);
                ::InterlockedIncrement(&m_nRounds);
            }
            bridge.UninstallBridge();
            ::DestroyWindow(hWnd);
        });
        ::WaitForSingleObject(m_hReady, INFINITE);
    }
    ~OtherUiThread()
    {
        ::InterlockedExchange(&m_nEnd, 1);
        ::SetEvent(m_hGo);
        m_thread.join();
        ::CloseHandle(m_hReady);
        ::CloseHandle(m_hGo);
        ::CloseHandle(m_hParked);
    }
    // Returns once the thread waits.
    void Block()
    {
        ::ResetEvent(m_hParked);
        ::ResetEvent(m_hGo);
        ::WaitForSingleObject(m_hParked, INFINITE);
    }
    // Returns once the thread has run all messages posted before.
    void GoAndRunQueue()
    {
        const LONG nRounds = ::InterlockedCompareExchange(&m_nRounds, 0, 0);
        ::SetEvent(m_hGo);
        while (::InterlockedCompareExchange(&m_nRounds, 0, 0) < nRounds + 2)
            ::Sleep(1);
    }
    DWORD ThreadId() const { return m_dwThread; }
    // Waits (without a time limit of its own) until the listener has had n calls.
    bool WaitForCalls(LONG n)
    {
        for (int i = 0; i < 60000 && ::InterlockedCompareExchange(&bridge.nCalls, 0, 0) < n; ++i)
            ::Sleep(1);
        return bridge.nCalls >= n;
    }

    OwnThreadBridge bridge;

private:
    std::thread m_thread;
    HANDLE m_hReady = NULL, m_hGo = NULL, m_hParked = NULL;
    volatile LONG m_nEnd = 0, m_nRounds = 0;
    volatile DWORD m_dwThread = 0;
};
} // namespace

// A theme switch and each relayed system notification reach the listener of
// another UI thread's window on that thread, with the current theme.
TEST(PaintOwner, AnotherThreadsListenerIsCalledOnItsOwnThread)
{
    struct Case
    {
        const char* name;
        void (*notify)();
    };
    static const Case cases[] = {
        {"theme switch", [] { ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManagerNativeXP)); }},
        {"system colours", [] { g_PaintManager.OnSysColorChange(NULL); }},
        {"setting", [] { g_PaintManager.OnSettingChange(NULL, 0, 0); }},
        {"display", [] { g_PaintManager.OnDisplayChange(NULL, 32, 800, 600); }},
        {"visual style", [] { g_PaintManager.OnThemeChanged(NULL, 0, 0); }},
    };
    OtherUiThread other;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LONG nBefore = other.bridge.nCalls;
        c.notify();
        ASSERT_TRUE(other.WaitForCalls(nBefore + 1));
        EXPECT_EQ(other.bridge.dwLastThread, other.ThreadId());
        EXPECT_NE(other.bridge.dwLastThread, ::GetCurrentThreadId());
        EXPECT_EQ(other.bridge.pLastPM, g_PaintManager.GetPaintManager());
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

// A switch does not hang while the other UI thread waits for this one: the
// listener is called once that thread runs its messages again, on its own
// thread. A call for a theme deleted meanwhile is dropped, not made.
TEST(PaintOwner, ASwitchWhileTheOtherThreadWaitsForThisOneReachesItLater)
{
    OtherUiThread other;
    other.Block();
    const LONG nBefore = other.bridge.nCalls;
    CExtPaintManager* pKept = new CExtPaintManagerNativeXP;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pKept));
    EXPECT_EQ(other.bridge.nCalls, nBefore);
    other.GoAndRunQueue();
    ASSERT_TRUE(other.WaitForCalls(nBefore + 1));
    EXPECT_EQ(other.bridge.dwLastThread, other.ThreadId());
    EXPECT_EQ(other.bridge.pLastPM, pKept);

    // The call for pGone waits; then the window stops listening, so the next
    // switch deletes pGone (the listener, windowless now, is called in place).
    other.Block();
    CExtPaintManager* pGone = new CExtPaintManager;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pGone));
    const HWND hWnd = other.bridge.hWnd;
    other.bridge.hWnd = NULL;
    CExtPaintManager* pNext = new CExtPaintManagerNativeXP;
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(pNext));
    EXPECT_EQ(other.bridge.dwLastThread, ::GetCurrentThreadId());
    EXPECT_EQ(other.bridge.pLastPM, pNext);
    const LONG nAfter = other.bridge.nCalls;
    other.bridge.hWnd = hWnd;
    other.GoAndRunQueue();
    EXPECT_EQ(other.bridge.nCalls, nAfter);
    EXPECT_EQ(other.bridge.pLastPM, pNext);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

namespace {
// The most a wait for another UI thread's listeners may take; a notification
// that takes this long has waited for a call that never came.
const DWORD kRelayTimeOutMs = 2000;

// Runs messages until the event is set.
void RunMessagesUntil(HANDLE hEvent)
{
    while (::MsgWaitForMultipleObjects(1, &hEvent, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
}

// A windowless listener, called in place by each notifying thread: it holds
// that thread until both threads have begun their step, so that each one's
// calls to the other thread are queued while the other waits too.
struct MeetingBridge : CExtPmBridge
{
    volatile LONG nArrived = 0;
    volatile LONG nMet = 0;
    void Meet()
    {
        // Bounded only so that a fault fails instead of hanging.
        for (int i = 0; i < 10000 && ::InterlockedCompareExchange(&nArrived, 0, 0) < 2; ++i)
            ::Sleep(1);
        if (::InterlockedCompareExchange(&nArrived, 0, 0) >= 2)
            ::InterlockedIncrement(&nMet);
    }
    void OnPaintManagerChanged(CExtPaintManager*) override { Meet(); }
    void OnSettingChange(CExtPaintManager*, HWND, UINT, LPCTSTR) override { Meet(); }
};
} // namespace

// Two UI threads, each with a window that listens, step at the same time; a
// step that tells the other thread's listener waits for that thread while
// the other waits for it. Each runs the other's call while it waits, so
// neither waits out the time-out, and each listener is called on its own
// thread.
TEST(PaintOwner, TwoUiThreadsNotifyingEachOtherAtOnceDoNotWaitOutTheTimeOut)
{
    typedef CExtPaintManager::CExtPaintManagerAutoPtr Owner;
    struct Case
    {
        const char* name;
        void (*step)(Owner&, int);
    };
    static const Case cases[] = {
        {"two setting changes", [](Owner& owner, int) { owner.OnSettingChange(NULL, 0, 0); }},
        // The later installation waits for the earlier one, which waits for
        // the later one's thread to call its listener.
        {"an installation while the other's waits for it",
         [](Owner& owner, int i) {
             EXPECT_TRUE(owner.InstallPaintManager(i == 0 ? (CExtPaintManager*)new CExtPaintManagerNativeXP
                                                          : new CExtPaintManagerXP));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExtPaintManager::CExtPaintManagerAutoPtr owner;
        ASSERT_TRUE(owner.InstallPaintManager(new CExtPaintManager));
        MeetingBridge meeting;
        owner.RegisterBridge(&meeting);
        struct Side
        {
            OwnThreadBridge bridge;
            HANDLE hReady = ::CreateEvent(NULL, TRUE, FALSE, NULL);
            HANDLE hDone = ::CreateEvent(NULL, TRUE, FALSE, NULL);
            DWORD dwThread = 0, dwTook = 0;
            ~Side()
            {
                ::CloseHandle(hReady);
                ::CloseHandle(hDone);
            }
        } sides[2];
        HANDLE hGo = ::CreateEvent(NULL, TRUE, FALSE, NULL);
        auto run = [&](int i) {
            Side& me = sides[i];
            Side& other = sides[1 - i];
            me.dwThread = ::GetCurrentThreadId();
            HWND hWnd = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
            me.bridge.hWnd = hWnd;
            owner.RegisterBridge(&me.bridge);
            ::SetEvent(me.hReady);
            ::WaitForSingleObject(hGo, INFINITE);
            ::InterlockedIncrement(&meeting.nArrived);
            const DWORD dwStart = ::GetTickCount();
            c.step(owner, i);
            me.dwTook = ::GetTickCount() - dwStart;
            ::SetEvent(me.hDone);
            // Late calls of the other thread's step still reach this one.
            RunMessagesUntil(other.hDone);
            owner.UnregisterBridge(&me.bridge);
            ::DestroyWindow(hWnd);
        };
        std::thread first(run, 0), second(run, 1);
        ::WaitForSingleObject(sides[0].hReady, INFINITE);
        ::WaitForSingleObject(sides[1].hReady, INFINITE);
        ::SetEvent(hGo);
        first.join();
        second.join();
        ::CloseHandle(hGo);
        EXPECT_EQ(meeting.nMet, 2);
        for (const Side& side : sides) {
            EXPECT_LT(side.dwTook, kRelayTimeOutMs);
            EXPECT_GE(side.bridge.nCalls, 1);
            EXPECT_EQ(side.bridge.dwLastThread, side.dwThread);
        }
        owner.UnregisterBridge(&meeting);
        EXPECT_EQ(owner.GetBridgeCount(), 0);
    }
}

namespace {
// A framework UI thread (as a CAN monitor's) with one window that listens; it
// runs no messages, and when told to end it stops listening and ends.
class StoppedUiThread
{
public:
    // bEndOnCall: it also ends once a message is posted to it.
    explicit StoppedUiThread(CExtPaintManager::CExtPaintManagerAutoPtr& owner, bool bEndOnCall = false)
        : m_owner(owner), m_bEndOnCall(bEndOnCall)
    {
        m_hReady = ::CreateEvent(NULL, TRUE, FALSE, NULL);
        m_hEnd = ::CreateEvent(NULL, TRUE, FALSE, NULL);
        m_pThread = AfxBeginThread(&StoppedUiThread::Proc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (m_pThread != NULL) {
            m_pThread->m_bAutoDelete = FALSE;
            m_pThread->ResumeThread();
            ::WaitForSingleObject(m_hReady, INFINITE);
        }
    }
    ~StoppedUiThread()
    {
        End();
        ::CloseHandle(m_hReady);
        ::CloseHandle(m_hEnd);
    }
    bool Started() const { return m_pThread != NULL; }
    // Returns once the thread has ended.
    bool End()
    {
        if (m_pThread == NULL)
            return true;
        ::SetEvent(m_hEnd);
        const bool bEnded = ::WaitForSingleObject(m_pThread->m_hThread, 10000) == WAIT_OBJECT_0;
        delete m_pThread;
        m_pThread = NULL;
        return bEnded;
    }

    OwnThreadBridge bridge;

private:
    static UINT Proc(LPVOID p)
    {
        StoppedUiThread& me = *static_cast<StoppedUiThread*>(p);
        HWND hWnd = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        me.bridge.hWnd = hWnd;
        me.m_owner.RegisterBridge(&me.bridge);
        ::SetEvent(me.m_hReady);
        ::MsgWaitForMultipleObjects(1, &me.m_hEnd, FALSE, INFINITE, me.m_bEndOnCall ? QS_POSTMESSAGE : 0);
        me.m_owner.UnregisterBridge(&me.bridge);
        ::DestroyWindow(hWnd);
        return 0;
    }

    CExtPaintManager::CExtPaintManagerAutoPtr& m_owner;
    const bool m_bEndOnCall;
    CWinThread* m_pThread = NULL;
    HANDLE m_hReady = NULL, m_hEnd = NULL;
};
} // namespace

// A UI thread that has stopped running messages costs a notification the
// time-out once; later ones do not wait for it until it runs its messages
// again. When it ends, its relay goes with it.
TEST(PaintOwner, AThreadThatRunsNoMessagesIsWaitedForOnceAndItsRelayGoesWithIt)
{
    const int nRelaysBefore = ExtPaintRelayThreadCount();
    CExtPaintManager::CExtPaintManagerAutoPtr owner;
    ASSERT_TRUE(owner.InstallPaintManager(new CExtPaintManager));
    StoppedUiThread stopped(owner);
    ASSERT_TRUE(stopped.Started());
    EXPECT_EQ(ExtPaintRelayThreadCount(), nRelaysBefore + 1);
    owner.OnSettingChange(NULL, 0, 0); // waits out the time-out
    for (int i = 0; i < 3; ++i) {
        const DWORD dwStart = ::GetTickCount();
        owner.OnSettingChange(NULL, 0, 0);
        EXPECT_LT(::GetTickCount() - dwStart, kRelayTimeOutMs) << "notification " << i;
    }
    EXPECT_EQ(stopped.bridge.nCalls, 0);
    ASSERT_TRUE(stopped.End());
    EXPECT_EQ(stopped.bridge.nCalls, 0);
    EXPECT_EQ(ExtPaintRelayThreadCount(), nRelaysBefore);
}

// A call queued for a UI thread that ends before running it is dropped with
// the thread's relay, and the notifier's wait ends then.
TEST(PaintOwner, ACallForAThreadThatEndsBeforeRunningItEndsTheWait)
{
    const int nRelaysBefore = ExtPaintRelayThreadCount();
    CExtPaintManager::CExtPaintManagerAutoPtr owner;
    ASSERT_TRUE(owner.InstallPaintManager(new CExtPaintManager));
    StoppedUiThread ending(owner, true);
    ASSERT_TRUE(ending.Started());
    const DWORD dwStart = ::GetTickCount();
    owner.OnSettingChange(NULL, 0, 0);
    EXPECT_LT(::GetTickCount() - dwStart, kRelayTimeOutMs);
    ASSERT_TRUE(ending.End());
    EXPECT_EQ(ending.bridge.nCalls, 0);
    EXPECT_EQ(ExtPaintRelayThreadCount(), nRelaysBefore);
}

// A UI thread that waits to take its window's listener off the list (another
// thread is inside the listener's call) runs the calls queued for it
// meanwhile, but not for that listener: it is going. So also when a listener
// called before it in that call takes a third listener off the list.
TEST(PaintOwner, ACallRunWhileItsListenerIsBeingRemovedSkipsIt)
{
    // Called in place on the main thread once its window is no longer given:
    // it lets its own thread remove it and waits until that thread has run
    // the call queued for it.
    struct GoingBridge : CExtPmBridge
    {
        HWND volatile hWnd = NULL;
        DWORD dwMain = 0;
        HANDLE hRemove = ::CreateEvent(NULL, TRUE, FALSE, NULL), hQueuedDone = ::CreateEvent(NULL, TRUE, FALSE, NULL);
        volatile LONG nOnOther = 0;
        bool bQueuedDone = false;
        ~GoingBridge()
        {
            ::CloseHandle(hRemove);
            ::CloseHandle(hQueuedDone);
        }
        HWND GetBridgeWindow() const override { return hWnd; }
        void OnSettingChange(CExtPaintManager*, HWND, UINT, LPCTSTR) override
        {
            if (::GetCurrentThreadId() != dwMain) {
                ::InterlockedIncrement(&nOnOther);
                return;
            }
            ::SetEvent(hRemove);
            // Bounded only so that a fault fails instead of hanging.
            bQueuedDone = ::WaitForSingleObject(hQueuedDone, 10000) == WAIT_OBJECT_0;
        }
    };
    // A listener of the same thread's window that takes another listener off
    // the list when it is called.
    struct RemovingBridge : CExtPmBridge
    {
        CExtPaintManager::CExtPaintManagerAutoPtr* pOwner = NULL;
        CExtPmBridge* pRemove = NULL;
        HWND hWnd = NULL;
        HWND GetBridgeWindow() const override { return hWnd; }
        void OnSettingChange(CExtPaintManager*, HWND, UINT, LPCTSTR) override { pOwner->UnregisterBridge(pRemove); }
    };
    for (bool bAnotherLeaves : {false, true}) {
        SCOPED_TRACE(bAnotherLeaves ? "a listener before it removes a third" : "alone");
        CExtPaintManager::CExtPaintManagerAutoPtr owner;
        ASSERT_TRUE(owner.InstallPaintManager(new CExtPaintManager));
        GoingBridge going;
        going.dwMain = ::GetCurrentThreadId();
        CExtPmBridge third;
        RemovingBridge removing;
        removing.pOwner = &owner;
        removing.pRemove = &third;
        HANDLE hReady = ::CreateEvent(NULL, TRUE, FALSE, NULL), hQueued = ::CreateEvent(NULL, TRUE, FALSE, NULL);
        std::thread own([&] {
            HWND hWnd = ::CreateWindow(_T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
            if (bAnotherLeaves) {
                owner.RegisterBridge(&third);
                removing.hWnd = hWnd;
                owner.RegisterBridge(&removing);
            }
            going.hWnd = hWnd;
            owner.RegisterBridge(&going);
            ::SetEvent(hReady);
            // The wake-up of a queued call arrives; it runs no messages.
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, INFINITE, QS_POSTMESSAGE);
            ::SetEvent(hQueued);
            ::WaitForSingleObject(going.hRemove, INFINITE);
            owner.UnregisterBridge(&going);
            owner.UnregisterBridge(&removing);
            owner.UnregisterBridge(&third);
            ::DestroyWindow(hWnd);
        });
        ::WaitForSingleObject(hReady, INFINITE);
        DWORD dwQueuedTook = 0;
        std::thread notifying([&] {
            const DWORD dwStart = ::GetTickCount();
            owner.OnSettingChange(NULL, 0, 0);
            dwQueuedTook = ::GetTickCount() - dwStart;
            ::SetEvent(going.hQueuedDone);
        });
        ::WaitForSingleObject(hQueued, INFINITE);
        const HWND hWnd = going.hWnd;
        going.hWnd = NULL;
        owner.OnSettingChange(NULL, 0, 0);
        notifying.join();
        own.join();
        EXPECT_TRUE(going.bQueuedDone);
        EXPECT_LT(dwQueuedTook, kRelayTimeOutMs);
        EXPECT_EQ(going.nOnOther, 0);
        EXPECT_FALSE(::IsWindow(hWnd));
        EXPECT_EQ(owner.GetBridgeCount(), 0);
        ::CloseHandle(hReady);
        ::CloseHandle(hQueued);
    }
}

namespace {

// A sink of the same thread that counts the states it is handed.
class CCountingSink : public CExtPmSynchronizeSink
{
public:
    int nApplied = 0;
    LPSTREAM CreateSynchronizationStream(HGLOBAL) override { return NULL; }
    void ApplySynchronizationStream(LPSTREAM pStream) override
    {
        if (pStream != NULL)
            ++nApplied;
    }
};
} // namespace

// A state received while the owner installs a theme is refused (the install
// is running): the theme read from the stream is deleted, and the owner's
// sinks are handed its state all the same.
TEST(PaintOwner, AStateAppliedDuringAnInstallIsRefusedAndStillHandedOn)
{
    struct ApplyingBridge : CExtPmBridge
    {
        CExtPaintManager::CExtPaintManagerAutoPtr* pOwner = NULL;
        CCountingSink* pSink = NULL;
        LPSTREAM pStream = NULL;
        int nDeletedByApply = -1, nHandedOnByApply = -1;
        void OnPaintManagerChanged(CExtPaintManager*) override
        {
            if (pStream == NULL)
                return;
            const int nDeleted = g_nCountedThemesGone, nApplied = pSink->nApplied;
            pOwner->ApplySynchronizationStream(pStream);
            nDeletedByApply = g_nCountedThemesGone - nDeleted;
            nHandedOnByApply = pSink->nApplied - nApplied;
            pStream = NULL;
        }
    };
    CExtPaintManager::CExtPaintManagerAutoPtr owner;
    ASSERT_TRUE(owner.InstallPaintManager(new CCountedTheme));
    LPSTREAM pStream = owner.CreateSynchronizationStream();
    ASSERT_TRUE(pStream != NULL);
    CCountingSink sink;
    ASSERT_TRUE(owner.RegisterSink(&sink, true, false));
    ApplyingBridge bridge;
    bridge.pOwner = &owner;
    bridge.pSink = &sink;
    bridge.pStream = pStream;
    owner.RegisterBridge(&bridge);
    CExtPaintManager* pNew = new CExtPaintManagerXP;
    ASSERT_TRUE(owner.InstallPaintManager(pNew));
    EXPECT_EQ(bridge.nDeletedByApply, 1);
    EXPECT_EQ(bridge.nHandedOnByApply, 1);
    EXPECT_EQ(owner.GetPaintManager(), pNew);
    EXPECT_FALSE(owner.IsSynchronizing());
    owner.UnregisterBridge(&bridge);
    owner.RegisterSink(NULL, false);
    pStream->Release();
}
