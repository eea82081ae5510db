// The tray program with emulated testers shared over a pipe: icons through
// plugging and unplugging, the tester menu, the operating software and the
// manual started through their associations, testers held by other programs,
// a second start.
#include "tray/TrayProgram.h"
#include "tray/TrayResource.h"

#include "device/UsbIo.h"
#include "emulator/EmuServer.h"
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/DibCanvas.h"
#include "platform/afx/testing/RealInput.h"
#include "platform/afx/testing/WindowDriver.h"
#include "platform/usbio/UsbEmuRemote.h"

#include <dbt.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

std::string ExeFolder()
{
    char sz[MAX_PATH];
    ::GetModuleFileNameA(NULL, sz, MAX_PATH);
    std::string s = sz;
    return s.substr(0, s.find_last_of("\\/"));
}

std::string Unique(const char* tag)
{
    char sz[160];
    snprintf(sz, sizeof(sz), "%s-%lu-%lu", tag, ::GetCurrentProcessId(), ::GetTickCount());
    return sz;
}

std::string TempFile(const char* tag)
{
    char szDir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szDir);
    return std::string(szDir) + Unique(tag) + ".txt";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// What reached the notification area, one call each.
struct ICONCALL
{
    DWORD dwMessage;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    std::string strTip;
    DWORD cbSize;
};

class CRecordingTray : public CTrayProgram
{
public:
    std::vector<ICONCALL> m_Calls;
    // With the shell: every call also goes to the notification area, and its answers are kept.
    bool m_bPassToShell = false;
    std::vector<BOOL> m_ShellResults;
    // Runs inside each call, as the messages sent to the program while the shell is told.
    std::function<void()> m_WhileNotifying;

    // The icons shown now: id -> tip.
    std::map<UINT, std::string> Shown() const
    {
        std::map<UINT, std::string> icons;
        for (const ICONCALL& c : m_Calls) {
            if (c.dwMessage == NIM_DELETE)
                icons.erase(c.uID);
            else
                icons[c.uID] = c.strTip;
        }
        return icons;
    }
    HICON IconOf(UINT uID) const
    {
        HICON h = NULL;
        for (const ICONCALL& c : m_Calls)
            if (c.uID == uID)
                h = c.dwMessage == NIM_DELETE ? NULL : c.hIcon;
        return h;
    }

protected:
    BOOL NotifyIcon(DWORD dwMessage, NOTIFYICONDATAA* p) override
    {
        m_Calls.push_back({dwMessage, p->hWnd, p->uID, p->uFlags, p->uCallbackMessage, p->hIcon, p->szTip, p->cbSize});
        if (m_WhileNotifying)
            m_WhileNotifying();
        if (!m_bPassToShell)
            return TRUE;
        BOOL bResult = CTrayProgram::NotifyIcon(dwMessage, p);
        m_ShellResults.push_back(bResult);
        return bResult;
    }
};

// The emulated testers of this process, reached over a pipe as by another program.
class TrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strPipe = "\\\\.\\pipe\\velk-tray-" + Unique("t");
        ASSERT_TRUE(m_Server.Start(m_strPipe.c_str()));
        ASSERT_TRUE(m_Remote.Connect(m_strPipe.c_str(), 2000));
        UsbIoSetBackend(&m_Remote);
        // Programs started from here reach the same testers.
        ::SetEnvironmentVariableA("VELK_EMULATOR", "pipe");
        ::SetEnvironmentVariableA("VELK_EMULATOR_PIPE", m_strPipe.c_str());
    }
    void TearDown() override
    {
        m_pTray.reset();
        UsbIoSetBackend(NULL);
        m_Remote.Disconnect();
        m_Server.Stop();
        ::SetEnvironmentVariableA("VELK_EMULATOR", NULL);
        ::SetEnvironmentVariableA("VELK_EMULATOR_PIPE", NULL);
        MSG msg;
        while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    CRecordingTray& StartTray(bool bPassToShell = false)
    {
        m_pTray.reset(new CRecordingTray);
        m_pTray->m_bPassToShell = bPassToShell;
        EXPECT_TRUE(m_pTray->Start(::GetModuleHandleA(NULL), SW_SHOWNORMAL));
        return *m_pTray;
    }

    static std::string Serial(const char* psz) { return std::string("Serien-Nr.: ") + psz; }

    // Plugs testers and waits until the emulator's arrival notices have come
    // through the connection (an answer to a later call comes after them): a
    // tray started next finds the testers in its first scan and does not get
    // the notices later as new arrivals that rebuild its icons.
    int PlugTesters(const char* pszList)
    {
        int n = m_Server.PlugTesters(pszList);
        EXPECT_GE(m_Remote.GetHandleCount(""), 0);
        return n;
    }

    std::string m_strPipe;
    CEmuServer m_Server;
    CUsbEmuRemote m_Remote;
    std::unique_ptr<CRecordingTray> m_pTray;
};

// A USBIO device that is no tester (another vendor's descriptor).
class COtherDevice : public CUsbEmuDevice
{
public:
    DWORD GetDescriptor(BYTE type, BYTE, WORD, BYTE* pOut, DWORD* pdwLen) override
    {
        if (type != 1)
            return 0xE0000004;
        static const BYTE dev[18] = {18, 1, 0, 2, 0, 0, 0, 64, 0x34, 0x12, 0x78, 0x56, 0, 1, 1, 2, 3, 1};
        DWORD n = std::min<DWORD>(18, *pdwLen);
        memcpy(pOut, dev, n);
        *pdwLen = n;
        return 0;
    }
    DWORD ControlOut(DWORD, DWORD, BYTE, WORD, WORD, const BYTE*, DWORD*) override { return 0xE0000004; }
    WORD GetMaxPacketSize(BYTE) override { return 0; }
    WORD GetApiVersion() override { return 0x0231; }
    DWORD BulkOut(BYTE, const BYTE*, DWORD) override { return 0xE0000004; }
};

// A tester whose product name cannot be read; its serial number can.
class CNamelessTester : public COtherDevice
{
public:
    DWORD GetDescriptor(BYTE type, BYTE index, WORD lang, BYTE* pOut, DWORD* pdwLen) override
    {
        if (type == 1) {
            static const BYTE dev[18] = {18, 1, 0, 2, 0, 0, 0, 64, 0x09, 0x12, 0x07, 0x00, 0, 1, 1, 2, 3, 1};
            DWORD n = std::min<DWORD>(18, *pdwLen);
            memcpy(pOut, dev, n);
            *pdwLen = n;
            return 0;
        }
        if (type != 3 || index != 3)
            return 0xE0000004;
        static const char szSerial[] = "71301-00/2009";
        BYTE desc[2 + 2 * (sizeof(szSerial) - 1)] = {(BYTE)sizeof(desc), 3};
        for (size_t i = 0; i + 1 < sizeof(szSerial); i++)
            desc[2 + 2 * i] = (BYTE)szSerial[i];
        DWORD n = std::min<DWORD>(sizeof(desc), *pdwLen);
        memcpy(pOut, desc, n);
        *pdwLen = n;
        (void)lang;
        return 0;
    }
};

// Acts on a window of a class on the test's thread (the menu and the message
// box run modal loops of their own).
class CWindowDriver : public afxtest::WindowDriver
{
public:
    CWindowDriver(const char* pszClass, std::function<void(HWND)> act)
        : afxtest::WindowDriver(::GetCurrentThreadId(), pszClass, std::move(act))
    {}
};

// The open menu with a margin, as <name><language>.bmp beside the test program (for review by eye).
void SaveMenuPicture(const RECT& rcMenu, const char* pszName)
{
    RECT rcShot = {rcMenu.left - 10, rcMenu.top - 10, rcMenu.right + 10, rcMenu.bottom + 10};
    const char* pszLang = getenv("VELK_LANG");
    afxtest::SaveScreenBmp(rcShot, rcShot.right - rcShot.left, rcShot.bottom - rcShot.top,
                           ExeFolder() + "\\" + pszName + (pszLang != nullptr ? pszLang : "xx") + ".bmp");
}

void PostKey(HWND hWnd, UINT vk)
{
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, 0);
    ::PostMessageA(hWnd, WM_KEYUP, vk, 0xC0000000);
}

// Sets a registry default value below HKEY_CLASSES_ROOT and puts the old state back at the end.
class CClassesValue
{
public:
    CClassesValue(const std::string& key, const std::string& value) : m_strKey(key)
    {
        HKEY h;
        char sz[512];
        LONG cb = sizeof(sz);
        m_bHadValue = ::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), sz, &cb) == ERROR_SUCCESS;
        if (m_bHadValue)
            m_strOld = sz;
        if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL) == ERROR_SUCCESS) {
            ::RegSetValueExA(h, NULL, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
            ::RegCloseKey(h);
        }
    }
    ~CClassesValue()
    {
        if (m_bHadValue) {
            ::RegSetValueA(HKEY_CLASSES_ROOT, m_strKey.c_str(), REG_SZ, m_strOld.c_str(), (DWORD)m_strOld.size());
        } else {
            ::RegDeleteTreeA(HKEY_CLASSES_ROOT, m_strKey.c_str());
            ::RegDeleteKeyA(HKEY_CLASSES_ROOT, m_strKey.c_str());
        }
    }

private:
    std::string m_strKey;
    std::string m_strOld;
    bool m_bHadValue = false;
};

std::string StandIn()
{
    return ExeFolder() + "\\tray_standin.exe";
}

// The stand-in registered as the open command of a file type for the
// test's time, logging its command lines into a file.
struct CStandInAssociation
{
    std::string strType;
    CClassesValue ext;
    CClassesValue command;
    std::string strLog;
    CStandInAssociation(const char* pszExtension, const char* pszTypeTag)
        : strType(Unique(pszTypeTag)), ext(pszExtension, strType),
          command(strType + "\\shell\\open\\command", "\"" + StandIn() + "\" \"%1\""), strLog(TempFile(pszTypeTag))
    {
        ::SetEnvironmentVariableA("VELK_TRAY_STANDIN_LOG", strLog.c_str());
    }
    ~CStandInAssociation()
    {
        ::DeleteFileA(strLog.c_str());
        ::SetEnvironmentVariableA("VELK_TRAY_STANDIN_LOG", NULL);
    }
};

// The lights of a tester icon drawn as the notification area draws it:
// pixels of a bright green and of a bright red.
struct ICONLIGHTS
{
    int nGreen = 0;
    int nRed = 0;
    bool bShaped = false; // the corners show what lies behind the icon
};

ICONLIGHTS LightsOf(HICON hIcon, int nSize)
{
    const COLORREF clrBack = RGB(1, 2, 3);
    afxtest::DibCanvas canvas(nSize, nSize, clrBack);
    ICONLIGHTS lights;
    if (!::DrawIconEx(canvas.hDC, 0, 0, hIcon, nSize, nSize, 0, NULL, DI_NORMAL))
        return lights;
    for (int y = 0; y < nSize; y++) {
        for (int x = 0; x < nSize; x++) {
            COLORREF c = canvas.At(x, y);
            if (GetGValue(c) > 160 && GetRValue(c) < 100 && GetBValue(c) < 120)
                lights.nGreen++;
            if (GetRValue(c) > 200 && GetGValue(c) < 90 && GetBValue(c) < 90)
                lights.nRed++;
        }
    }
    lights.bShaped = canvas.At(0, 0) == clrBack && canvas.At(nSize - 1, 0) == clrBack;
    return lights;
}

} // namespace

TEST_F(TrayTest, IconsFollowPluggingAndUnplugging)
{
    ASSERT_EQ(PlugTesters("71301-00/1001;71301-00/1002"), 2);
    CRecordingTray& tray = StartTray();
    ASSERT_NE(tray.GetWindow(), (HWND)NULL);
    using Icons = std::map<UINT, std::string>;
    EXPECT_EQ(tray.Shown(), (Icons{{1, Serial("71301-00/1001")}, {2, Serial("71301-00/1002")}}));
    for (const ICONCALL& c : tray.m_Calls) {
        if (c.dwMessage == NIM_DELETE)
            continue; // the records are passed for removal first
        EXPECT_EQ(c.dwMessage, (DWORD)NIM_ADD);
        EXPECT_EQ(c.hWnd, tray.GetWindow());
        EXPECT_EQ(c.uFlags, (UINT)(NIF_MESSAGE | NIF_ICON | NIF_TIP));
        EXPECT_EQ(c.uCallbackMessage,
                  ::RegisterWindowMessageA("WM_USER_SYSTRAY_ICON-{4A6C405C-9E94-4bcf-905D-E17AF94CF1FA}"));
        EXPECT_EQ(c.cbSize, (DWORD)NOTIFYICONDATAA_V2_SIZE);
        ICONINFO ii;
        ASSERT_TRUE(::GetIconInfo(c.hIcon, &ii));
        ::DeleteObject(ii.hbmColor);
        ::DeleteObject(ii.hbmMask);
    }
    EXPECT_STREQ(tray.GetDevice(0).szName, "Name: Ondrafix");
    EXPECT_EQ(tray.GetDevice(2).nIndex, -1);
    HICON hFirst = tray.IconOf(1);

    // Plugging a third rebuilds all icons; the old icons are freed.
    ASSERT_EQ(PlugTesters("71301-00/1003"), 1);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return tray.Shown().size() == 3; }));
    EXPECT_EQ(tray.Shown(),
              (Icons{{1, Serial("71301-00/1001")}, {2, Serial("71301-00/1002")}, {3, Serial("71301-00/1003")}}));
    ICONINFO ii;
    EXPECT_FALSE(::GetIconInfo(hFirst, &ii)) << "the icon of the first scan is still alive";

    // Unplugging the second: ids stay tied to the enumeration positions.
    tray.m_Calls.clear();
    ASSERT_TRUE(m_Server.UnplugTester("71301-00/1002"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !tray.m_Calls.empty() && tray.Shown().size() == 2; }));
    EXPECT_EQ(tray.Shown(), (Icons{{1, Serial("71301-00/1001")}, {2, Serial("71301-00/1003")}}));
    // The second icon's menu names the tester now at that place.
    HMENU hPopup = ::GetSubMenu(tray.GetMenu().GetSafeHmenu(), 0);
    std::string strSerial;
    CWindowDriver driver("#32768", [&](HWND hMenuWnd) {
        MENUEXITEM* pItem = CMenuEx::GetItemRecord(hPopup, 1);
        strSerial = pItem != nullptr ? (LPCSTR)pItem->strText : "";
        PostKey(hMenuWnd, VK_ESCAPE);
    });
    ::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), 2, WM_LBUTTONDOWN);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(strSerial, Serial("71301-00/1003"));

    // Ending removes every icon and ends the message loop.
    ::SendMessageA(tray.GetWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(tray.Shown().empty());
    MSG msg;
    EXPECT_TRUE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Another device leaves its slot empty and the scan goes on; a device that
// cannot be opened ends the scan, so the tester after it gets no icon.
TEST_F(TrayTest, OtherDevicesLeaveTheirSlotsEmptyAndOneThatCannotBeOpenedEndsTheScan)
{
    ASSERT_EQ(PlugTesters("71301-00/2001"), 1);
    COtherDevice other;
    CUsbEmuBus::Get()->Plug(&other);
    ASSERT_EQ(PlugTesters("71301-00/2003"), 1);
    EMU_TESTER_CONFIG old;
    old.strSerial = "71301-00/2004";
    old.wApiVersion = 0x0220; // a driver interface the tray does not take
    CEmuTester rejected(old);
    rejected.Plug();
    ASSERT_EQ(PlugTesters("71301-00/2005"), 1);

    CRecordingTray& tray = StartTray();
    using Icons = std::map<UINT, std::string>;
    EXPECT_EQ(tray.Shown(), (Icons{{1, Serial("71301-00/2001")}, {3, Serial("71301-00/2003")}}));
    EXPECT_EQ(tray.GetDevice(1).nIndex, -1);
    EXPECT_EQ(tray.GetDevice(3).nIndex, -1);
    EXPECT_EQ(tray.GetDevice(4).nIndex, -1);
    m_pTray.reset();
    rejected.Unplug();
    CUsbEmuBus::Get()->Unplug(&other);
}

// A tester whose name cannot be read gets no icon; its serial number is still
// read into the emptied slot, and the testers after it are scanned.
TEST_F(TrayTest, ATesterWhoseNameCannotBeReadGetsNoIconAndTheScanGoesOn)
{
    CNamelessTester nameless;
    CUsbEmuBus::Get()->Plug(&nameless);
    ASSERT_EQ(PlugTesters("71301-00/2010"), 1);
    CRecordingTray& tray = StartTray();
    using Icons = std::map<UINT, std::string>;
    EXPECT_EQ(tray.Shown(), (Icons{{2, Serial("71301-00/2010")}}));
    EXPECT_EQ(tray.GetDevice(0).nIndex, -1);
    EXPECT_STREQ(tray.GetDevice(0).szName, "");
    EXPECT_EQ(std::string(tray.GetDevice(0).szSerial), Serial("71301-00/2009"));
    m_pTray.reset();
    CUsbEmuBus::Get()->Unplug(&nameless);
}

TEST_F(TrayTest, LongDeviceStringsAreCutToTheirFields)
{
    EMU_TESTER_CONFIG config;
    config.strProduct = std::string(126, 'P');
    config.strSerial = std::string(120, '7');
    CEmuTester tester(config);
    tester.Plug();
    CRecordingTray& tray = StartTray();
    EXPECT_EQ(std::string(tray.GetDevice(0).szName), "Name: " + std::string(93, 'P'));
    EXPECT_EQ(std::string(tray.GetDevice(0).szSerial), "Serien-Nr.: " + std::string(87, '7'));
    ASSERT_EQ(tray.Shown().size(), 1u);
    EXPECT_EQ(tray.Shown().at(1), "Serien-Nr.: " + std::string(87, '7'));
    m_pTray.reset();
    tester.Unplug();
}

// Every tester's icon is the tester icon with its serial line as tip, also
// while another program holds it open; the tray does not poll the testers.
TEST_F(TrayTest, TesterHeldByAnotherProgramShowsTheTesterIconAndItsSerial)
{
    ASSERT_EQ(PlugTesters("71301-00/3001;71301-00/3002"), 2);
    CUsbIoBackend* pMine = UsbIoGetBackend();
    // The other program: a second client of the testers holding the second one open.
    CUsbEmuRemote other;
    ASSERT_TRUE(other.Connect(m_strPipe.c_str(), 2000));
    UsbIoSetBackend(&other);
    CUsbIo held;
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    ASSERT_EQ(held.Open(1, list, &USBIO_IID_VELK, FALSE), 0u);
    CUsbIo::FreeInterfaceList(list);
    UsbIoSetBackend(pMine);

    CRecordingTray& tray = StartTray();
    using Icons = std::map<UINT, std::string>;
    EXPECT_EQ(tray.Shown(), (Icons{{1, Serial("71301-00/3001")}, {2, Serial("71301-00/3002")}}));
    // Both icons show the tester's green light, none the red of a held tester.
    for (UINT uID : {1u, 2u}) {
        ICONLIGHTS lights = LightsOf(tray.IconOf(uID), 16);
        EXPECT_GT(lights.nGreen, 0) << uID;
        EXPECT_EQ(lights.nRed, 0) << uID;
    }
    // No timer of the window looks at the testers again.
    EXPECT_FALSE(::KillTimer(tray.GetWindow(), 1));

    UsbIoSetBackend(&other);
    held.Close();
    UsbIoSetBackend(pMine);
    other.Disconnect();
}

namespace {

// A device notification with an interface record of that type and name, sent
// as the system sends it.
void SendDeviceChange(HWND hWnd, WPARAM event, DWORD dwType, const char* pszName)
{
    BYTE buf[sizeof(DEV_BROADCAST_DEVICEINTERFACE_A) + 64] = {};
    auto* p = (DEV_BROADCAST_DEVICEINTERFACE_A*)buf;
    p->dbcc_size = (DWORD)(offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name) + strlen(pszName) + 1);
    p->dbcc_devicetype = dwType;
    p->dbcc_classguid = USBIO_IID_VELK;
    strcpy(p->dbcc_name, pszName);
    ::SendMessageA(hWnd, WM_DEVICECHANGE, event, (LPARAM)buf);
}

} // namespace

// The tester's icon holds a drawn image of each size the shell asks for (not
// one scaled from the other) and shows the tester's outline with a green
// light. The program has no other tester icon and no text for a tester in use.
TEST(TrayIcons, TesterIconShowsTheTesterInBothSizes)
{
    HMODULE hModule = ::GetModuleHandleA(NULL);
    for (int nSize : {16, 32}) {
        SCOPED_TRACE("size " + std::to_string(nSize));
        HRSRC hGroup = ::FindResourceA(hModule, MAKEINTRESOURCEA(IDI_TRAY_TESTER), (LPCSTR)RT_GROUP_ICON);
        ASSERT_NE(hGroup, (HRSRC)NULL);
        int nImage = ::LookupIconIdFromDirectoryEx((PBYTE)::LockResource(::LoadResource(hModule, hGroup)), TRUE,
                                                   nSize, nSize, LR_DEFAULTCOLOR);
        HRSRC hImage = ::FindResourceA(hModule, MAKEINTRESOURCEA(nImage), (LPCSTR)RT_ICON);
        ASSERT_NE(hImage, (HRSRC)NULL);
        auto* pHeader = (const BITMAPINFOHEADER*)::LockResource(::LoadResource(hModule, hImage));
        EXPECT_EQ(pHeader->biWidth, nSize);
        EXPECT_EQ(pHeader->biHeight, 2 * nSize);

        HICON hIcon =
            (HICON)::LoadImageA(hModule, MAKEINTRESOURCEA(IDI_TRAY_TESTER), IMAGE_ICON, nSize, nSize, LR_DEFAULTCOLOR);
        ASSERT_NE(hIcon, (HICON)NULL);
        ICONLIGHTS lights = LightsOf(hIcon, nSize);
        ::DestroyIcon(hIcon);
        EXPECT_TRUE(lights.bShaped) << "a filled square";
        EXPECT_GT(lights.nGreen, 0);
        EXPECT_EQ(lights.nRed, 0);
    }
    EXPECT_EQ(::FindResourceA(hModule, MAKEINTRESOURCEA(IDI_TRAY_TESTER + 1), (LPCSTR)RT_GROUP_ICON), (HRSRC)NULL);
    char sz[64];
    EXPECT_EQ(::LoadStringA(hModule, IDS_TRAY_MANUAL_CAPTION + 1, sz, sizeof(sz)), 0);
}

TEST_F(TrayTest, DeviceChangesOfOtherKindsCauseNoScan)
{
    ASSERT_EQ(PlugTesters("71301-00/4001"), 1);
    CRecordingTray& tray = StartTray();
    tray.m_Calls.clear();
    struct
    {
        WPARAM event;
        DWORD dwType;
        const char* pszName;
        bool bScan;
    } cases[] = {
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, "\\\\?\\usb#x", true},
        {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE, "\\\\?\\usb#x", true},
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, "abcd", false}, // 4 characters
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, "\\\\?\\usb#x", false},
        {DBT_DEVICEQUERYREMOVE, DBT_DEVTYP_DEVICEINTERFACE, "\\\\?\\usb#x", false},
    };
    for (const auto& c : cases) {
        tray.m_Calls.clear();
        SendDeviceChange(tray.GetWindow(), c.event, c.dwType, c.pszName);
        EXPECT_EQ(!tray.m_Calls.empty(), c.bScan) << c.pszName << " " << c.event;
    }
}

// A plug notification that comes while the icons are being added (the shell
// is told by a sent message, and messages sent to the program come in
// meanwhile): no icon is added twice; the scan runs again after the one in
// progress and finds every tester.
TEST_F(TrayTest, NotificationDuringAScanScansAgainAfterIt)
{
    ASSERT_EQ(PlugTesters("71301-00/4101;71301-00/4102"), 2);
    m_pTray.reset(new CRecordingTray);
    CRecordingTray& tray = *m_pTray;
    int nNested = 0;
    tray.m_WhileNotifying = [&] {
        // At the first icon added, once.
        if (tray.m_Calls.back().dwMessage == NIM_ADD && nNested == 0 && ++nNested == 1)
            SendDeviceChange(tray.GetWindow(), DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, "\\\\?\\usb#x");
    };
    ASSERT_TRUE(tray.Start(::GetModuleHandleA(NULL), SW_SHOWNORMAL));
    EXPECT_EQ(nNested, 1);
    std::set<UINT> shown;
    std::string calls;
    for (const ICONCALL& c : tray.m_Calls) {
        calls += std::to_string(c.dwMessage) + ":" + std::to_string(c.uID) + " ";
        if (c.dwMessage == NIM_ADD)
            EXPECT_TRUE(shown.insert(c.uID).second) << "icon " << c.uID << " added twice: " << calls;
        else if (c.dwMessage == NIM_DELETE)
            shown.erase(c.uID);
    }
    std::map<UINT, std::string> want = {{1, Serial("71301-00/4101")}, {2, Serial("71301-00/4102")}};
    EXPECT_EQ(tray.Shown(), want);
}

TEST_F(TrayTest, MenuNamesTheClickedTester)
{
    ASSERT_EQ(PlugTesters("71301-00/5001;71301-00/5002"), 2);
    CRecordingTray& tray = StartTray();
    for (UINT nMouse : {(UINT)WM_LBUTTONDOWN, (UINT)WM_RBUTTONDOWN}) {
        HMENU hPopup = ::GetSubMenu(tray.GetMenu().GetSafeHmenu(), 0);
        std::vector<std::string> texts;
        UINT nState0 = 0, nDefault = (UINT)-1;
        CWindowDriver driver("#32768", [&](HWND hMenuWnd) {
            for (int i = 0; i < ::GetMenuItemCount(hPopup); i++) {
                MENUEXITEM* pItem = CMenuEx::GetItemRecord(hPopup, i);
                texts.push_back(pItem != nullptr ? (LPCSTR)pItem->strText : "-");
            }
            nState0 = ::GetMenuState(hPopup, 0, MF_BYPOSITION) | ::GetMenuState(hPopup, 1, MF_BYPOSITION);
            nDefault = ::GetMenuDefaultItem(hPopup, TRUE, GMDI_USEDISABLED);
            PostKey(hMenuWnd, VK_ESCAPE);
        });
        ::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), 2, nMouse);
        EXPECT_TRUE(driver.Acted());
        EXPECT_EQ(texts, (std::vector<std::string>{"Name: Ondrafix", Serial("71301-00/5002"), "-", "&Bediensoftware",
                                                   "&Handbuch", "Dieses Programm been&den", "Dieses Menü &schließen"}));
        EXPECT_EQ(nState0 & (MF_DISABLED | MF_GRAYED), (UINT)MF_DISABLED);
        EXPECT_EQ(nDefault, 0u);
    }
    // Other mouse messages and ids outside the table open nothing.
    for (auto c :
         {std::make_pair(2, WM_MOUSEMOVE), std::make_pair(0, WM_LBUTTONDOWN), std::make_pair(128, WM_RBUTTONDOWN)})
        EXPECT_EQ(::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), c.first, c.second), 0);
    // An id of the table opens the menu of its slot, also of an empty one.
    HMENU hPopup = ::GetSubMenu(tray.GetMenu().GetSafeHmenu(), 0);
    std::vector<std::string> texts;
    CWindowDriver driver("#32768", [&](HWND hMenuWnd) {
        for (int i = 0; i < 2; i++) {
            MENUEXITEM* pItem = CMenuEx::GetItemRecord(hPopup, i);
            texts.push_back(pItem != nullptr ? (LPCSTR)pItem->strText : "-");
        }
        PostKey(hMenuWnd, VK_ESCAPE);
    });
    EXPECT_EQ(::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), 5, WM_LBUTTONDOWN), 0);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(texts, (std::vector<std::string>{"", ""}));
}

TEST_F(TrayTest, MenuStartsTheOperatingSoftwareAndTheTesterIconStays)
{
    ASSERT_EQ(PlugTesters("71301-00/6001"), 1);
    CStandInAssociation association(".velk", "VELK.TrayTest");
    const std::string& log = association.strLog;
    std::string quit = Unique("velk-tray-quit");
    HANDLE hQuit = ::CreateEventA(NULL, TRUE, FALSE, quit.c_str());
    ::SetEnvironmentVariableA("VELK_TRAY_STANDIN_HOLD", quit.c_str());

    CRecordingTray& tray = StartTray();
    EXPECT_EQ(tray.Shown().at(1), Serial("71301-00/6001"));
    tray.m_Calls.clear();
    CWindowDriver driver("#32768", [](HWND hMenuWnd) { ::PostMessageA(hMenuWnd, WM_CHAR, 'b', 0); });
    ::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(driver.Acted());
    // The command arrives after the menu has closed; the stand-in writes its
    // line once it holds the tester.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !ReadFile(log).empty(); }));
    EXPECT_EQ(ReadFile(log), "\"" + StandIn() + "\" \n");
    EXPECT_EQ(m_Remote.GetHandleCount("71301-00/6001"), 1);
    // The icon stays as it is: nothing tells the notification area of the holder.
    EXPECT_TRUE(tray.m_Calls.empty());
    EXPECT_FALSE(::KillTimer(tray.GetWindow(), 1));

    ::SetEvent(hQuit);
    ::CloseHandle(hQuit);
    ::SetEnvironmentVariableA("VELK_TRAY_STANDIN_HOLD", NULL);
}

namespace {

// A visible top-level window whose caption begins with the text.
HWND FindWindowBeginning(const std::string& strText)
{
    struct FIND
    {
        const std::string& strText;
        HWND hFound;
    } find = {strText, NULL};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* p = (FIND*)lParam;
            char sz[256] = "";
            if (::IsWindowVisible(hWnd) && ::GetWindowTextA(hWnd, sz, sizeof(sz)) > 0
                && std::string(sz).rfind(p->strText, 0) == 0) {
                p->hFound = hWnd;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&find);
    return find.hFound;
}

} // namespace

// The operating software itself, registered for ".velk" as its setup does:
// started from the menu it opens the tester; the tray's icon stays as it is.
TEST_F(TrayTest, MenuStartsTheOperatingSoftwareItselfWithTheTester)
{
    ASSERT_EQ(PlugTesters("71301-00/6101"), 1);
    const char* pszLang = getenv("VELK_LANG");
    const std::string lang = pszLang != nullptr && strcmp(pszLang, "en") == 0 ? "en" : "de";
    const std::string title = lang == "en" ? "Ondrafix - Application Software" : "Ondrafix - Bediensoftware";
    // No CAN-type question at its start.
    HKEY hKey;
    std::string options = "Software\\Ondrafix\\" + title + "\\Options";
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, options.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL),
              ERROR_SUCCESS);
    DWORD dwNein = 0;
    ::RegSetValueExA(hKey, "ShowCANTypeSelectDlg", 0, REG_DWORD, (const BYTE*)&dwNein, sizeof(dwNein));
    ::RegCloseKey(hKey);
    std::string type = Unique("VELK.TrayProgram");
    CClassesValue ext(".velk", type);
    CClassesValue command(type + "\\shell\\open\\command",
                          "\"" + ExeFolder() + "\\..\\bin\\" + lang + "\\VELK.exe\" \"%1\"");

    CRecordingTray& tray = StartTray();
    EXPECT_EQ(tray.Shown().at(1), Serial("71301-00/6101"));
    tray.m_Calls.clear();
    CWindowDriver driver("#32768", [](HWND hMenuWnd) { ::PostMessageA(hMenuWnd, WM_CHAR, 'b', 0); });
    ::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(driver.Acted());
    HWND hMain = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hMain = FindWindowBeginning(title)) != NULL; }, 60000));
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hMain, &dwProcess);
    HANDLE hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, dwProcess);
    ASSERT_NE(hProcess, (HANDLE)NULL);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return m_Remote.GetHandleCount("71301-00/6101") >= 1; }, 30000))
        << "the operating software does not hold the tester";
    // The icon stays as it is.
    EXPECT_TRUE(tray.m_Calls.empty());

    // Ended, it gives the tester free again.
    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    bool bEnded = afxtest::PumpUntil([&] { return ::WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0; }, 30000);
    EXPECT_TRUE(bEnded);
    if (!bEnded)
        ::TerminateProcess(hProcess, 1);
    ::CloseHandle(hProcess);
    EXPECT_EQ(m_Remote.GetHandleCount("71301-00/6101"), 0);
    EXPECT_TRUE(tray.m_Calls.empty());
}

TEST(TrayOpenCommand, OnlyAnUnambiguousProgramPathIsStarted)
{
    struct
    {
        const char* pszCommand;
        const char* pszProgram; // nullptr: nothing is started
        const char* pszLine;
    } cases[] = {
        {"\"C:\\VELK\\VELK.exe\" \"%1\"", "C:\\VELK\\VELK.exe", "\"C:\\VELK\\VELK.exe\" "},
        {"C:\\VELK\\VELK.exe %1", "C:\\VELK\\VELK.exe", "C:\\VELK\\VELK.exe"},
        {"\"C:\\Program Files\\VELK\\VELK.exe\"", "C:\\Program Files\\VELK\\VELK.exe",
         "\"C:\\Program Files\\VELK\\VELK.exe\""},
        // Unquoted with blanks: never "C:\Program.exe"; the path is quoted for the program.
        {"C:\\Program Files\\VELK\\VELK.EXE %1", "C:\\Program Files\\VELK\\VELK.EXE",
         "\"C:\\Program Files\\VELK\\VELK.EXE\""},
        {"\"C:\\VELK\\VELK.exe\" /dde \"%1\"", "C:\\VELK\\VELK.exe", "\"C:\\VELK\\VELK.exe\" /dde "},
        {"VELK.exe \"%1\"", nullptr, nullptr},                // found through the search path
        {"\"C:\\VELK\\start.bat\" \"%1\"", nullptr, nullptr}, // not a program
        {"\"C:\\VELK\\VELK.exe \"%1\"", nullptr, nullptr},    // the quote before %1 was the closing one
        {"%1", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        CString strProgram, strLine;
        BOOL bOk = TrayParseOpenCommand(c.pszCommand, strProgram, strLine);
        EXPECT_EQ(bOk != FALSE, c.pszProgram != nullptr) << c.pszCommand;
        if (c.pszProgram != nullptr) {
            EXPECT_STREQ(strProgram, c.pszProgram) << c.pszCommand;
            EXPECT_STREQ(strLine, c.pszLine) << c.pszCommand;
        }
    }
}

TEST_F(TrayTest, ManualIsOpenedWithTheViewerOfItsType)
{
    ASSERT_EQ(PlugTesters("71301-00/7001"), 1);
    CStandInAssociation association(".pdf", "VELK.TrayPdf");
    const std::string& log = association.strLog;
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    std::string folder = std::string(szTemp) + Unique("velk-tray-manual");
    ::CreateDirectoryA(folder.c_str(), NULL);
    std::string manual = folder + "\\VELK-Handbuch.pdf";
    std::ofstream(manual) << "%PDF-1.4\n";

    CRecordingTray& tray = StartTray();
    tray.OpenManualIn(folder.c_str(), "VELK-Handbuch.pdf");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !ReadFile(log).empty(); }));
    EXPECT_EQ(ReadFile(log), "\"" + StandIn() + "\" \"" + manual + "\"\n");

    ::DeleteFileA(manual.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

TEST_F(TrayTest, MissingManualShowsWhereItIsLookedFor)
{
    CRecordingTray& tray = StartTray();
    std::string text, caption;
    int nBoxes = 0;
    CWindowDriver driver("#32770", [&](HWND hBox) {
        char sz[1024] = "";
        ::GetWindowTextA(hBox, sz, sizeof(sz));
        caption = sz;
        HWND hChild = NULL;
        while ((hChild = ::FindWindowExA(hBox, hChild, "Static", NULL)) != NULL) {
            ::GetWindowTextA(hChild, sz, sizeof(sz));
            if (strlen(sz) > text.size())
                text = sz;
        }
        // A second request while the box is open does nothing; it is handled
        // in the box's own message loop, before the box closes.
        ::PostMessageA(tray.GetWindow(), WM_COMMAND, ID_TRAY_MANUAL, 0);
        ::Sleep(300);
        DWORD dwThread = ::GetWindowThreadProcessId(hBox, NULL);
        auto countBoxes = [](HWND hWnd, LPARAM lParam) -> BOOL {
            char szClass[16];
            if (::GetClassNameA(hWnd, szClass, sizeof(szClass)) && strcmp(szClass, "#32770") == 0
                && ::IsWindowVisible(hWnd)) {
                (*(int*)lParam)++;
                ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
            }
            return TRUE;
        };
        ::EnumThreadWindows(dwThread, countBoxes, (LPARAM)&nBoxes);
    });
    tray.OpenManualIn("C:\\velk-tray-nowhere", "VELK-Handbuch.pdf");
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(caption, "VELK-Handbuch");
    EXPECT_EQ(text, "Das VELK-Handbuch konnte leider nicht geöffnet werden.\n\nBitte prüfen Sie, ob sich die Datei "
                    "\"VELK-Handbuch.pdf\" unter\n\"C:\\velk-tray-nowhere\"\nbefindet und/oder ein Anzeigeprogramm "
                    "für\nPDF-Dokumente installiert ist (z.B. Adobe Acrobat Reader).");
    EXPECT_EQ(nBoxes, 1);
}

namespace {

// Runs the tray program; its process handle, or NULL.
HANDLE StartTrayProcess()
{
    std::string exe = ExeFolder() + "\\..\\bin\\VELKTray.exe";
    std::string line = "\"" + exe + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(exe.c_str(), &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return NULL;
    ::CloseHandle(pi.hThread);
    return pi.hProcess;
}

const char kTrayName[] = "VELKTray-v1.2-{4EA397EF-8F53-4e6d-B0E0-6E489BCCF080}";

int CountTrayWindows()
{
    int n = 0;
    HWND h = NULL;
    while ((h = ::FindWindowExA(NULL, h, kTrayName, kTrayName)) != NULL)
        n++;
    return n;
}

} // namespace

TEST_F(TrayTest, SecondStartEndsAtOnce)
{
    ASSERT_EQ(PlugTesters("71301-00/8001"), 1);
    // The program itself, started twice.
    HANDLE hFirst = StartTrayProcess();
    ASSERT_NE(hFirst, (HANDLE)NULL);
    ASSERT_TRUE(afxtest::PumpUntil([] { return CountTrayWindows() == 1; }, 20000));
    HANDLE hSecond = StartTrayProcess();
    ASSERT_NE(hSecond, (HANDLE)NULL);
    EXPECT_EQ(::WaitForSingleObject(hSecond, 20000), WAIT_OBJECT_0);
    DWORD dwExit = 1;
    ::GetExitCodeProcess(hSecond, &dwExit);
    EXPECT_EQ(dwExit, 0u);
    EXPECT_EQ(CountTrayWindows(), 1);
    ::CloseHandle(hSecond);

    // Ended through its window: the first ends with 0 as well.
    ::PostMessageA(::FindWindowA(kTrayName, kTrayName), WM_CLOSE, 0, 0);
    EXPECT_EQ(::WaitForSingleObject(hFirst, 20000), WAIT_OBJECT_0);
    dwExit = 1;
    ::GetExitCodeProcess(hFirst, &dwExit);
    EXPECT_EQ(dwExit, 0u);
    ::CloseHandle(hFirst);

    // While a tray runs here, the program ends at once too.
    StartTray();
    HANDLE hThird = StartTrayProcess();
    ASSERT_NE(hThird, (HANDLE)NULL);
    EXPECT_EQ(::WaitForSingleObject(hThird, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(CountTrayWindows(), 1);
    ::CloseHandle(hThird);
}

TEST_F(TrayTest, MenuShowsTheBrandingSideStrip)
{
    ASSERT_EQ(PlugTesters("71301-00/9001"), 1);
    CRecordingTray& tray = StartTray();
    // The branding library beside the program was told German (the version's translation).
    ASSERT_EQ(tray.GetLogoDLL().GetState(), CDynamicDLL::STATE_LOADED);
    typedef int(__cdecl * PFN)();
    PFN pfnLanguage = (PFN)(void (*)())tray.GetLogoDLL().GetExport("TestGetLanguage");
    ASSERT_NE(pfnLanguage, nullptr);
    EXPECT_EQ(pfnLanguage(), 0);
    EXPECT_EQ(tray.GetMenu().GetSideWidth(), 22);

    const COLORREF body = RGB(24, 62, 120);
    int nStripPixels = 0;
    RECT rcMenu = {};
    CWindowDriver driver("#32768", [&](HWND hMenuWnd) {
        ::GetWindowRect(hMenuWnd, &rcMenu);
        // The strip's colour in its first column, where no writing is, until
        // two looks agree (the menu may still be painting).
        int nLast = -1;
        for (int i = 0; i < 100; i++) {
            HDC hScreen = ::GetDC(NULL);
            int x0 = -1, y0 = rcMenu.top + 40;
            for (int x = rcMenu.left; x < rcMenu.left + 10 && x0 < 0; x++)
                if (::GetPixel(hScreen, x, y0) == body)
                    x0 = x;
            int n = 0;
            for (int y = rcMenu.top; x0 >= 0 && y < rcMenu.bottom; y++)
                n += ::GetPixel(hScreen, x0, y) == body;
            ::ReleaseDC(NULL, hScreen);
            if (n > 0 && n == nLast)
                break;
            nLast = n;
            ::Sleep(20);
        }
        nStripPixels = nLast;
        SaveMenuPicture(rcMenu, "tray-menu-");
        PostKey(hMenuWnd, VK_ESCAPE);
    });
    ::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), 1, WM_RBUTTONDOWN);
    EXPECT_TRUE(driver.Acted());
    // The strip runs down the whole menu: all but the fade at its top.
    EXPECT_GT(nStripPixels, (rcMenu.bottom - rcMenu.top) - 30);
}

TEST_F(TrayTest, MenuEndsTheProgramOrOnlyCloses)
{
    ASSERT_EQ(PlugTesters("71301-00/9101;71301-00/9102"), 2);
    CRecordingTray& tray = StartTray();
    MSG msg;
    // "Dieses Menü &schließen" only closes the menu.
    {
        CWindowDriver driver("#32768", [](HWND hMenuWnd) { ::PostMessageA(hMenuWnd, WM_CHAR, 's', 0); });
        ::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), 2, WM_LBUTTONDOWN);
        EXPECT_TRUE(driver.Acted());
    }
    // The chosen command was posted before the menu returned: handle what is queued.
    bool bQuit = false;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        bQuit = bQuit || msg.message == WM_QUIT;
        ::DispatchMessageA(&msg);
    }
    EXPECT_EQ(tray.Shown().size(), 2u);
    EXPECT_FALSE(bQuit);
    // "Dieses Programm been&den" takes every icon away and ends the message loop.
    {
        CWindowDriver driver("#32768", [](HWND hMenuWnd) { ::PostMessageA(hMenuWnd, WM_CHAR, 'D', 0); });
        ::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), 1, WM_RBUTTONDOWN);
        EXPECT_TRUE(driver.Acted());
    }
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        bQuit = bQuit || msg.message == WM_QUIT;
        ::DispatchMessageA(&msg);
    }
    EXPECT_TRUE(bQuit);
    EXPECT_TRUE(tray.Shown().empty());
}

TEST_F(TrayTest, HighlightLeavesTheTesterLinesOut)
{
    ASSERT_EQ(PlugTesters("71301-00/9201"), 1);
    CRecordingTray& tray = StartTray();
    HMENU hPopup = ::GetSubMenu(tray.GetMenu().GetSafeHmenu(), 0);
    bool bReached = false;
    std::vector<int> path;
    COLORREF lineColour = 0;
    CWindowDriver driver("#32768", [&](HWND hMenuWnd) {
        RECT rcMenu;
        ::GetWindowRect(hMenuWnd, &rcMenu);
        auto hilited = [&] {
            for (int i = 0; i < ::GetMenuItemCount(hPopup); i++)
                if (::GetMenuState(hPopup, i, MF_BYPOSITION) & MF_HILITE)
                    return i;
            return -1;
        };
        // Down, one key at a time, until "Bediensoftware" is highlighted.
        for (int i = 0; i < 8 && !bReached; i++) {
            int nBefore = hilited();
            PostKey(hMenuWnd, VK_DOWN);
            // (between the two, the menu shows no item highlighted for a moment)
            for (int k = 0; k < 100 && (hilited() == nBefore || hilited() == -1); k++)
                ::Sleep(10);
            bReached = hilited() == 3;
            path.push_back(hilited());
        }
        RECT rcItem;
        ::GetMenuItemRect(NULL, hPopup, 3, &rcItem);
        COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
        for (int k = 0; k < 100; k++) {
            HDC hScreen = ::GetDC(NULL);
            lineColour = ::GetPixel(hScreen, rcItem.right - 4, (rcItem.top + rcItem.bottom) / 2);
            ::ReleaseDC(NULL, hScreen);
            if (lineColour == highlight)
                break;
            ::Sleep(20);
        }
        SaveMenuPicture(rcMenu, "tray-menu-selected-");
        PostKey(hMenuWnd, VK_ESCAPE);
    });
    ::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), 1, WM_RBUTTONDOWN);
    EXPECT_TRUE(driver.Acted());
    EXPECT_TRUE(bReached) << ::testing::PrintToString(path);
    EXPECT_EQ(lineColour, ::GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(TrayTest, NotificationAreaTakesTheIconRecords)
{
    ASSERT_EQ(PlugTesters("71301-00/9301;71301-00/9302"), 2);
    CRecordingTray& tray = StartTray(true);
    ASSERT_TRUE(m_Server.UnplugTester("71301-00/9301"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return tray.Shown().size() == 1; }));
    ::SendMessageA(tray.GetWindow(), WM_CLOSE, 0, 0);
    // At least: two added, both taken away, one added again, taken away at the end.
    ASSERT_GE(tray.m_ShellResults.size(), 6u);
    EXPECT_TRUE(tray.Shown().empty());
    std::string calls;
    for (size_t i = 0; i < tray.m_Calls.size(); i++)
        calls += std::to_string(tray.m_Calls[i].dwMessage) + ":" + std::to_string(tray.m_Calls[i].uID) + " ";
    // Every icon added and every shown icon taken away is taken by the shell
    // (the removal passes the other records too; the shell ignores them).
    std::set<UINT> shown;
    for (size_t i = 0; i < tray.m_ShellResults.size(); i++) {
        const ICONCALL& c = tray.m_Calls[i];
        if (c.dwMessage == NIM_ADD) {
            EXPECT_TRUE(tray.m_ShellResults[i]) << "call " << i << " of " << calls;
            shown.insert(c.uID);
        } else if (c.hWnd == tray.GetWindow() && shown.erase(c.uID) > 0) {
            EXPECT_TRUE(tray.m_ShellResults[i]) << "call " << i << " of " << calls;
        }
    }
}

// Removing the icons passes all 127 records as they were last filled: the
// ones never filled, and the ones of testers gone since, once more.
TEST_F(TrayTest, RemovingTheIconsPassesEveryRecord)
{
    ASSERT_EQ(PlugTesters("71301-00/9401;71301-00/9402"), 2);
    CRecordingTray& tray = StartTray();
    ASSERT_TRUE(m_Server.UnplugTester("71301-00/9401"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return tray.Shown().size() == 1; }));
    tray.m_Calls.clear();
    ::SendMessageA(tray.GetWindow(), WM_CLOSE, 0, 0);
    ASSERT_EQ(tray.m_Calls.size(), 127u);
    for (size_t k = 0; k < tray.m_Calls.size(); k++) {
        const ICONCALL& c = tray.m_Calls[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(c.dwMessage, (DWORD)NIM_DELETE);
        // Slot 0 holds the remaining tester; slot 1 is as the first scan filled it.
        EXPECT_EQ(c.hWnd, k < 2 ? tray.GetWindow() : (HWND)NULL);
        EXPECT_EQ(c.uID, k < 2 ? (UINT)(k + 1) : 0u);
    }
    EXPECT_EQ(tray.m_Calls[1].strTip, Serial("71301-00/9402"));
}

namespace {

// The icon windows of the notification area on this display (Wine's
// stand-alone tray: one child window per icon), from left to right.
std::vector<HWND> TrayIconWindows()
{
    std::vector<HWND> icons;
    HWND hTray = NULL;
    while ((hTray = ::FindWindowExA(NULL, hTray, "__winex11_standalone_tray", NULL)) != NULL) {
        if (!::IsWindowVisible(hTray))
            continue;
        HWND hIcon = NULL;
        while ((hIcon = ::FindWindowExA(hTray, hIcon, "__winex11_tray_icon", NULL)) != NULL)
            if (::IsWindowVisible(hIcon))
                icons.push_back(hIcon);
    }
    std::sort(icons.begin(), icons.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        ::GetWindowRect(a, &ra);
        ::GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return icons;
}

} // namespace

// Real clicks with either button on the icons in the notification area: the
// menu opens at the pointer with the clicked tester's name and serial number
// first, and a click on those lines chooses nothing.
TEST_F(TrayTest, RealClicksOnTheTrayIconsOpenTheTestersMenuAtThePointer)
{
    ASSERT_EQ(PlugTesters("71301-00/9401;71301-00/9402"), 2);
    CRecordingTray& tray = StartTray(true);
    std::vector<HWND> icons;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (icons = TrayIconWindows()).size() == 2; }))
        << "the notification area shows " << icons.size() << " icons";
    HMENU hPopup = ::GetSubMenu(tray.GetMenu().GetSafeHmenu(), 0);

    struct
    {
        int nIcon;
        DWORD dwDown, dwUp;
        const char* pszSerial;
    } cases[] = {
        {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, "71301-00/9401"},
        {1, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, "71301-00/9402"},
        {1, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, "71301-00/9402"},
    };
    for (const auto& c : cases) {
        RECT rcIcon;
        ::GetWindowRect(icons[c.nIcon], &rcIcon);
        POINT pt = {(rcIcon.left + rcIcon.right) / 2, (rcIcon.top + rcIcon.bottom) / 2};
        std::string strName, strSerial;
        RECT rcMenu = {};
        bool bOpenAfterClick = false;
        CWindowDriver driver("#32768", [&](HWND hMenuWnd) {
            ::GetWindowRect(hMenuWnd, &rcMenu);
            MENUEXITEM* pName = CMenuEx::GetItemRecord(hPopup, 0);
            MENUEXITEM* pSerial = CMenuEx::GetItemRecord(hPopup, 1);
            strName = pName != nullptr ? (LPCSTR)pName->strText : "";
            strSerial = pSerial != nullptr ? (LPCSTR)pSerial->strText : "";
            // A click on the name line: nothing is chosen, the menu stays.
            RECT rcItem;
            ::GetMenuItemRect(NULL, hPopup, 0, &rcItem);
            realinput::MoveAbsolute({(rcItem.left + rcItem.right) / 2, (rcItem.top + rcItem.bottom) / 2});
            realinput::SendButton(MOUSEEVENTF_LEFTDOWN);
            realinput::SendButton(MOUSEEVENTF_LEFTUP);
            ::Sleep(300);
            bOpenAfterClick = ::IsWindowVisible(hMenuWnd) != FALSE;
            PostKey(hMenuWnd, VK_ESCAPE);
        });
        realinput::MoveAbsolute(pt);
        size_t nCalls = tray.m_Calls.size();
        realinput::SendButton(c.dwDown);
        realinput::SendButton(c.dwUp);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return driver.Done(); }, 20000));
        EXPECT_TRUE(driver.Acted()) << "no menu after a click on icon " << c.nIcon;
        EXPECT_EQ(strName, "Name: Ondrafix");
        EXPECT_EQ(strSerial, Serial(c.pszSerial));
        // At the pointer: a corner of the menu lies there (the menu opens
        // above and to the left where the screen ends).
        EXPECT_TRUE(rcMenu.left == pt.x || rcMenu.right == pt.x) << rcMenu.left << "-" << rcMenu.right << " " << pt.x;
        EXPECT_TRUE(rcMenu.top == pt.y || rcMenu.bottom == pt.y) << rcMenu.top << "-" << rcMenu.bottom << " " << pt.y;
        // Nothing was chosen: the menu stayed until Escape; the icons stay as they were.
        EXPECT_TRUE(bOpenAfterClick);
        afxtest::PumpFor(100);
        EXPECT_EQ(tray.m_Calls.size(), nCalls);
        EXPECT_EQ(tray.Shown().size(), 2u);
    }
    ::SendMessageA(tray.GetWindow(), WM_CLOSE, 0, 0);
}

// "Handbuch" from the menu looks for the manual in the program's own folder.
TEST_F(TrayTest, ManualFromTheMenuIsLookedForInTheProgramFolder)
{
    ASSERT_EQ(PlugTesters("71301-00/9501"), 1);
    CRecordingTray& tray = StartTray();
    std::string text;
    CWindowDriver box("#32770", [&](HWND hBox) {
        char sz[1024] = "";
        HWND hChild = NULL;
        while ((hChild = ::FindWindowExA(hBox, hChild, "Static", NULL)) != NULL) {
            ::GetWindowTextA(hChild, sz, sizeof(sz));
            if (strlen(sz) > text.size())
                text = sz;
        }
        ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    });
    {
        CWindowDriver menu("#32768", [](HWND hMenuWnd) { ::PostMessageA(hMenuWnd, WM_CHAR, 'h', 0); });
        ::SendMessageA(tray.GetWindow(), CTrayProgram::GetTrayMessage(), 1, WM_RBUTTONDOWN);
        EXPECT_TRUE(menu.Acted());
    }
    ASSERT_TRUE(afxtest::PumpUntil([&] { return box.Done(); }, 20000));
    EXPECT_TRUE(box.Acted());
    EXPECT_NE(text.find("die Datei \"VELK-Handbuch.pdf\" unter\n\"" + ExeFolder() + "\"\nbefindet"), std::string::npos)
        << text;
}
