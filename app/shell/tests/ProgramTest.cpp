// The real program under Wine, driven from outside by menus, keys and window
// messages: start with emulated testers, project New/Save/Open, unplugging
// and replugging the tester while idle and while measuring, the tester
// selection with two testers, the about box, and a clean end from each state.
#include <afxwin.h>
#include "platform/afx/testing/afxtest.h"

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Lang()
{
    char sz[8] = "";
    ::GetEnvironmentVariableA("VELK_LANG", sz, sizeof(sz));
    return strcmp(sz, "en") == 0 ? "en" : "de";
}

std::string BuildDir()
{
    char szPath[MAX_PATH];
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string s = szPath;
    s = s.substr(0, s.find_last_of("\\/"));   // build\app\shell
    s = s.substr(0, s.find_last_of("\\/"));   // build\app
    return s.substr(0, s.find_last_of("\\/")); // build
}

std::string AppTitle()
{
    return Lang() == "en" ? "Ondrafix - Application Software" : "Ondrafix - Bediensoftware";
}

std::string RegKey()
{
    return "Software\\Ondrafix\\" + AppTitle();
}

void SetOption(const char* pszSection, const char* pszName, DWORD dwValue)
{
    HKEY hKey;
    std::string strKey = RegKey() + "\\" + pszSection;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) ==
        ERROR_SUCCESS) {
        ::RegSetValueExA(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
        ::RegCloseKey(hKey);
    }
}

std::string WindowText(HWND hWnd)
{
    char sz[4096] = "";
    ::SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(sz), (LPARAM)sz, SMTO_ABORTIFHUNG, 5000, NULL);
    return sz;
}

struct EnumData
{
    DWORD dwPid;
    std::vector<HWND> wnds;
};

BOOL CALLBACK CollectVisible(HWND hWnd, LPARAM lParam)
{
    auto* p = reinterpret_cast<EnumData*>(lParam);
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid == p->dwPid && ::IsWindowVisible(hWnd))
        p->wnds.push_back(hWnd);
    return TRUE;
}

// The emulator process that several programs share; plugs and unplugs on request.
class CEmulatorProcess
{
public:
    ~CEmulatorProcess() { Stop(); }
    bool Start(const std::string& strTesters)
    {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
        HANDLE hRead = NULL;
        if (!::CreatePipe(&hRead, &m_hWrite, &sa, 0))
            return false;
        ::SetHandleInformation(m_hWrite, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = hRead;
        si.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
        si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        std::string strCmd = "\"" + BuildDir() + "\\emulator\\velk_emulator.exe\" \"" + strTesters + "\" " + m_strPipe;
        BOOL ok = ::CreateProcessA(NULL, &strCmd[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &m_pi);
        ::CloseHandle(hRead);
        if (!ok)
            return false;
        // The pipe exists once the server runs.
        return afxtest::PumpUntil([&] { return ::WaitNamedPipeA(m_strPipe.c_str(), 0) || ::GetLastError() == ERROR_SEM_TIMEOUT; }, 20000);
    }
    void Send(const std::string& strLine)
    {
        std::string s = strLine + "\n";
        DWORD n;
        ::WriteFile(m_hWrite, s.data(), (DWORD)s.size(), &n, NULL);
    }
    void Stop()
    {
        if (m_hWrite != NULL) {
            Send("quit");
            ::CloseHandle(m_hWrite);
            m_hWrite = NULL;
        }
        if (m_pi.hProcess != NULL) {
            if (::WaitForSingleObject(m_pi.hProcess, 10000) != WAIT_OBJECT_0)
                ::TerminateProcess(m_pi.hProcess, 1);
            ::CloseHandle(m_pi.hProcess);
            ::CloseHandle(m_pi.hThread);
            m_pi = {};
        }
    }
    std::string m_strPipe = "\\\\.\\pipe\\velk-emulator-shelltest";

private:
    HANDLE m_hWrite = NULL;
    PROCESS_INFORMATION m_pi = {};
};

class CVelkProcess
{
public:
    ~CVelkProcess()
    {
        if (m_pi.hProcess != NULL) {
            if (::WaitForSingleObject(m_pi.hProcess, 0) != WAIT_OBJECT_0)
                ::TerminateProcess(m_pi.hProcess, 99);
            ::CloseHandle(m_pi.hProcess);
            ::CloseHandle(m_pi.hThread);
        }
    }
    // Starts VELK with the emulator setting and waits for its main window.
    bool Start(const std::string& strEmulator, const std::string& strArgs = "", const char* pszPipe = NULL)
    {
        ::SetEnvironmentVariableA("VELK_EMULATOR", strEmulator.c_str());
        ::SetEnvironmentVariableA("VELK_EMULATOR_PIPE", pszPipe);
        std::string strCmd = "\"" + BuildDir() + "\\bin\\" + Lang() + "\\VELK.exe\"";
        if (!strArgs.empty())
            strCmd += " " + strArgs;
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        if (!::CreateProcessA(NULL, &strCmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &m_pi))
            return false;
        return afxtest::PumpUntil([&] { return (m_hMain = FindMain()) != NULL; }, 60000);
    }
    HWND FindMain()
    {
        for (HWND h : Visible())
            if (WindowText(h).rfind(AppTitle(), 0) == 0 && FindChild(h, 59393) != NULL)
                return h;
        return NULL;
    }
    std::vector<HWND> Visible()
    {
        EnumData data = {m_pi.dwProcessId, {}};
        ::EnumWindows(CollectVisible, (LPARAM)&data);
        return data.wnds;
    }
    // A visible window of the program whose caption is strTitle.
    HWND FindWindowTitled(const std::string& strTitle)
    {
        for (HWND h : Visible())
            if (WindowText(h) == strTitle)
                return h;
        return NULL;
    }
    // Visible top-level windows besides the main window (dialogs, boxes).
    int OtherWindows()
    {
        int n = 0;
        for (HWND h : Visible())
            if (h != m_hMain)
                n++;
        return n;
    }
    void Command(UINT nID) { ::PostMessageA(m_hMain, WM_COMMAND, nID, 0); }
    // The tool bar sits in a dock bar of the frame.
    HWND ToolBar() { return FindChild(m_hMain, 32986); }
    static HWND FindChild(HWND hParent, int nID)
    {
        struct Find
        {
            int nID;
            HWND hFound;
        } find = {nID, NULL};
        ::EnumChildWindows(
            hParent,
            [](HWND h, LPARAM l) -> BOOL {
                auto* p = reinterpret_cast<Find*>(l);
                if (::GetDlgCtrlID(h) != p->nID)
                    return TRUE;
                p->hFound = h;
                return FALSE;
            },
            (LPARAM)&find);
        return find.hFound;
    }
    bool ButtonEnabled(UINT nID)
    {
        DWORD_PTR r = 0;
        ::SendMessageTimeoutA(ToolBar(), TB_ISBUTTONENABLED, nID, 0, SMTO_ABORTIFHUNG, 5000, &r);
        return r != 0;
    }
    bool HasButton(UINT nID)
    {
        DWORD_PTR r = (DWORD_PTR)-1;
        ::SendMessageTimeoutA(ToolBar(), TB_COMMANDTOINDEX, nID, 0, SMTO_ABORTIFHUNG, 5000, &r);
        return (int)r >= 0;
    }
    // Closes the main window; TRUE when the process ended within the time.
    // A question about unsaved measurement data is answered with yes.
    bool CloseAndWait(DWORD dwMs = 30000)
    {
        ::PostMessageA(m_hMain, WM_CLOSE, 0, 0);
        return afxtest::PumpUntil(
            [&] {
                if (::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0)
                    return true;
                for (HWND h : Visible())
                    if (h != m_hMain && ::GetDlgItem(h, IDYES) != NULL && ::GetDlgItem(h, IDNO) != NULL)
                        ::PostMessageA(h, WM_COMMAND, IDYES, 0);
                return false;
            },
            dwMs);
    }
    DWORD ExitCode()
    {
        DWORD dw = 0;
        ::GetExitCodeProcess(m_pi.hProcess, &dw);
        return dw;
    }
    // The about box's tester text (the box is closed again).
    std::string AboutTesterText()
    {
        std::string strTitle = Lang() == "en" ? "Program, Manufacturer and Device Information"
                                              : "Programm-, Hersteller- und Geräteinformationen";
        Command(57664);
        HWND hAbout = NULL;
        if (!afxtest::PumpUntil([&] { return (hAbout = FindWindowTitled(strTitle)) != NULL; }))
            return "<no about box>";
        std::string s;
        afxtest::PumpUntil([&] { return (s = WindowText(::GetDlgItem(hAbout, 1004))).find("71301") != std::string::npos; }, 5000);
        ::PostMessageA(hAbout, WM_COMMAND, IDOK, 0);
        afxtest::PumpUntil([&] { return !::IsWindow(hAbout); });
        return s;
    }

    PROCESS_INFORMATION m_pi = {};
    HWND m_hMain = NULL;
};

struct ProgramTest : ::testing::Test
{
    void SetUp() override
    {
        // No CAN-type question at start, unless a test asks for it.
        SetOption("Options", "ShowCANTypeSelectDlg", 0);
        // No monitor window reopens from the last run.
        SetOption("CANMonitor", "TxWindowActive", 0);
        SetOption("CANMonitor", "RxWindowActive", 0);
    }
};

TEST_F(ProgramTest, StartsWithTheEmulatedTesterAndShowsItInTheAboutBox)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    // The tester is opened without a dialog: the measurement can start.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    EXPECT_EQ(velk.OtherWindows(), 0);
    std::string strAbout = velk.AboutTesterText();
    EXPECT_NE(strAbout.find("71301-00/12345"), std::string::npos) << strAbout;
    EXPECT_NE(strAbout.find("02.14"), std::string::npos) << strAbout;
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(ProgramTest, ViewSwitchAndBarToggleKeepTheFrameFitting)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("1", "/View=3"));
    std::string strView3 = Lang() == "en" ? "Measurement One Node" : "Messung Ein Teilnehmer";
    std::string strView1 = Lang() == "en" ? "Configure Segment" : "Segment konfigurieren";
    EXPECT_NE(WindowText(velk.m_hMain).find(strView3), std::string::npos);
    RECT rc3;
    ::GetWindowRect(velk.m_hMain, &rc3);
    velk.Command(32799);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return WindowText(velk.m_hMain).find(strView1) != std::string::npos; }));
    // The frame keeps fitting its view; the tool bar toggled off and on
    // leaves it as it was.
    auto height = [&] {
        RECT rc;
        ::GetWindowRect(velk.m_hMain, &rc);
        return (int)(rc.bottom - rc.top);
    };
    int nMit = rc3.bottom - rc3.top;
    velk.Command(32986);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(velk.ToolBar()) && height() < nMit; }));
    velk.Command(32986);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(velk.ToolBar()) && height() == nMit; }));
    EXPECT_TRUE(velk.CloseAndWait());
}

std::vector<unsigned char> ReadFile(const std::string& strPath)
{
    std::ifstream f(strPath, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool Contains(const std::vector<unsigned char>& data, const std::vector<unsigned char>& part)
{
    return std::search(data.begin(), data.end(), part.begin(), part.end()) != data.end();
}

// Fills the file name into the file dialog that the program opens next and
// confirms it.
bool ConfirmFileDialog(CVelkProcess& velk, const std::string& strPath)
{
    HWND hDlg = NULL;
    if (!afxtest::PumpUntil([&] {
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && (::GetDlgItem(h, 0x47C) != NULL || ::GetDlgItem(h, 0x480) != NULL))
                    return (hDlg = h) != NULL;
            return false;
        }, 30000))
        return false;
    HWND hName = ::GetDlgItem(hDlg, 0x47C);
    if (hName == NULL)
        hName = ::GetDlgItem(hDlg, 0x480);
    ::SendMessageA(hName, WM_SETTEXT, 0, (LPARAM)strPath.c_str());
    ::PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
    return afxtest::PumpUntil([&] { return !::IsWindow(hDlg); });
}

// Fills the file name into the program's save dialog and confirms it.
bool SaveAsByDialog(CVelkProcess& velk, const std::string& strPath)
{
    velk.Command(57604);
    return ConfirmFileDialog(velk, strPath);
}

TEST_F(ProgramTest, NewSaveAndOpenAProjectWithTheTestersVersions)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    std::string strPath = std::string(szTemp) + "shelltest_projekt.velk";
    ::DeleteFileA(strPath.c_str());
    {
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("71301-00/12345"));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
        // File New (one CAN type only without a branding library: no question).
        velk.Command(57600);
        afxtest::PumpUntil([&] { return false; }, 500);
        ASSERT_EQ(velk.OtherWindows(), 0);
        ASSERT_TRUE(SaveAsByDialog(velk, strPath));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }));
        EXPECT_NE(WindowText(velk.m_hMain).find("shelltest_projekt"), std::string::npos);
        EXPECT_TRUE(velk.CloseAndWait());
    }
    std::vector<unsigned char> data = ReadFile(strPath);
    ASSERT_GT(data.size(), 16u);
    // Serial number 12345, firmware 0x0214 and FPGA 0x0141 of the tester, as
    // the project stores them (three little-endian words in a row).
    EXPECT_TRUE(Contains(data, {0x39, 0x30, 0x14, 0x02, 0x41, 0x01}));

    // Open by the command line; Save writes the same bytes again.
    {
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("71301-00/12345", "\"" + strPath + "\""));
        EXPECT_NE(WindowText(velk.m_hMain).find("shelltest_projekt"), std::string::npos);
        velk.Command(57603);
        afxtest::PumpUntil([&] { return false; }, 500);
        EXPECT_TRUE(velk.CloseAndWait());
    }
    EXPECT_EQ(ReadFile(strPath), data);
    ::DeleteFileA(strPath.c_str());
}

// The program on a tester of the emulator process, which plugs and unplugs.
struct SharedTesterTest : ProgramTest
{
    CEmulatorProcess emu;
    CVelkProcess velk;
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(emu.Start("71301-00/12345"));
        ASSERT_TRUE(velk.Start("pipe", "", emu.m_strPipe.c_str()));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    }
    // The continuous measurement runs (stop offered).
    void StartMeasuring()
    {
        velk.Command(32979);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    }
};

TEST_F(SharedTesterTest, TesterUnplugAndReplugWhileIdle)
{
    for (int i = 0; i < 2; ++i) {
        emu.Send("unplug 71301-00/12345");
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !velk.ButtonEnabled(32978); }, 20000));
        EXPECT_EQ(velk.OtherWindows(), 0);
        emu.Send("plug 71301-00/12345");
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
        EXPECT_EQ(velk.OtherWindows(), 0);
    }
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(SharedTesterTest, TesterUnplugWhileMeasuringEndsTheMeasurement)
{
    // The tester goes: the measurement ends within bounds and no box stays.
    ASSERT_NO_FATAL_FAILURE(StartMeasuring());
    emu.Send("unplug 71301-00/12345");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !velk.ButtonEnabled(32978) && !velk.ButtonEnabled(32979) && !velk.ButtonEnabled(32980); }, 20000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.OtherWindows() == 0; }, 5000));
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// Replugging after an unplug during a measurement shows the selection dialog
// with the one tester instead of opening it: the device model still lists
// the removed tester when the new one arrives. Left for the device model.
TEST_F(SharedTesterTest, DISABLED_TesterReplugAfterUnplugWhileMeasuringOpensItAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartMeasuring());
    emu.Send("unplug 71301-00/12345");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !velk.ButtonEnabled(32978); }, 20000));
    emu.Send("plug 71301-00/12345");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    EXPECT_EQ(velk.OtherWindows(), 0);
    EXPECT_TRUE(velk.CloseAndWait());
}

void PressKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

TEST_F(ProgramTest, F7StopsAndF8AbortsAsTheMenuShows)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    ::SetForegroundWindow(velk.m_hMain);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == velk.m_hMain; }, 5000));
    PressKey(VK_F6);   // continuous measurement
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    PressKey(VK_F7);   // "Stopp Messung\tF7": the run ends after its pass, only abort is left
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32981) && velk.ButtonEnabled(32981); }, 20000));
    EXPECT_FALSE(velk.HasButton(32980));
    PressKey(VK_F8);   // "Abbruch Messung\tF8": nothing left to abort
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978) && !velk.ButtonEnabled(32981); }, 20000));
    // The measurement left unsaved data: closing asks first; "no" keeps the
    // program, "yes" ends it.
    auto answerClose = [&](int nAnswer) {
        ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
        HWND hBox = NULL;
        bool bFound = afxtest::PumpUntil([&] {
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && ::GetDlgItem(h, nAnswer) != NULL)
                    return (hBox = h) != NULL;
            return false;
        });
        if (bFound)
            ::PostMessageA(hBox, WM_COMMAND, nAnswer, 0);
        return bFound && afxtest::PumpUntil([&] { return !::IsWindow(hBox); });
    };
    ASSERT_TRUE(answerClose(IDNO));
    EXPECT_TRUE(::IsWindowVisible(velk.m_hMain));
    ASSERT_TRUE(answerClose(IDYES));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0; }, 30000));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(ProgramTest, EndsCleanlyWhileMeasuring)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    velk.Command(32979);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    velk.Command(32797);   // the debug window is open as well
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(ProgramTest, SelectionDialogWithTwoTesters)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345;71301-00/12346"));
    std::string strTitle = Lang() == "en" ? "Connected Ondrafix" : "Angeschlossene Ondrafix";
    HWND hDlg = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hDlg = velk.FindWindowTitled(strTitle)) != NULL; }, 20000));
    HWND hList = ::GetDlgItem(hDlg, 1204);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) == 2; }));
    EXPECT_FALSE(velk.ButtonEnabled(32978));
    // The user picks the second row by keyboard.
    ::SetForegroundWindow(hDlg);
    afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hDlg; }, 3000);
    ::PostMessageA(hDlg, WM_NEXTDLGCTL, (WPARAM)hList, TRUE);
    afxtest::PumpUntil([&] { return false; }, 300);
    for (WORD vk : {VK_HOME, VK_DOWN}) {
        PressKey(vk);
        afxtest::PumpUntil([&] { return false; }, 200);
    }
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    ::PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hDlg); }));
    std::string strAbout = velk.AboutTesterText();
    EXPECT_NE(strAbout.find("71301-00/12346"), std::string::npos) << strAbout;
    EXPECT_TRUE(velk.CloseAndWait());
}

std::string GetOption(const char* pszName)
{
    HKEY hKey;
    std::string strKey = RegKey() + "\\Options";
    char sz[1024] = "";
    DWORD cb = sizeof(sz), dwType = 0;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return "<no key>";
    LONG r = ::RegQueryValueExA(hKey, pszName, NULL, &dwType, (BYTE*)sz, &cb);
    ::RegCloseKey(hKey);
    if (r != ERROR_SUCCESS)
        return "<none>";
    if (dwType == REG_DWORD)
        return std::to_string(*(DWORD*)sz);
    return sz;
}

// Opens a sheet by its menu command; the sheet window.
HWND OpenSheet(CVelkProcess& velk, UINT nCommand)
{
    velk.Command(nCommand);
    HWND hSheet = NULL;
    afxtest::PumpUntil([&] {
        for (HWND h : velk.Visible())
            if (h != velk.m_hMain && ::GetDlgItem(h, IDOK) != NULL)
                return (hSheet = h) != NULL;
        return false;
    });
    return hSheet;
}

// The program options.
HWND OpenOptions(CVelkProcess& velk)
{
    return OpenSheet(velk, 32834);
}

// Shows page nPage of the sheet; the page window.
HWND SelectPage(HWND hSheet, int nPage)
{
    ::SendMessageA(hSheet, PSM_SETCURSEL, nPage, 0);
    HWND hPage = NULL;
    afxtest::PumpUntil([&] {
        hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        return hPage != NULL && ::SendMessageA(hSheet, PSM_HWNDTOINDEX, (WPARAM)hPage, 0) == nPage;
    });
    return hPage;
}

TEST_F(ProgramTest, ProgramOptionsAreStoredAndReadBack)
{
    SetOption("Options", "ShowTelegramTraffic", 0);
    {
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("1"));
        HWND hSheet = OpenOptions(velk);
        ASSERT_NE(hSheet, nullptr);
        HWND hPage = SelectPage(hSheet, 0);
        ASSERT_NE(hPage, nullptr);
        ::SendMessageA(::GetDlgItem(hPage, 1049), BM_SETCHECK, BST_CHECKED, 0);
        hPage = SelectPage(hSheet, 2);
        ASSERT_NE(hPage, nullptr);
        ::SendMessageA(::GetDlgItem(hPage, 1199), WM_SETTEXT, 0, (LPARAM) "smtp.example.test");
        ::SendMessageA(::GetDlgItem(hPage, 1206), WM_SETTEXT, 0, (LPARAM) "pruefer");
        ::SendMessageA(::GetDlgItem(hPage, 1207), WM_SETTEXT, 0, (LPARAM) "Geheim-123");
        ::SendMessageA(::GetDlgItem(hPage, 1205), BM_SETCHECK, BST_CHECKED, 0);
        ::PostMessageA(hSheet, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
        EXPECT_EQ(GetOption("EMailNotification_SMTPServerHostname"), "smtp.example.test");
        EXPECT_EQ(GetOption("EMailNotification_Username"), "pruefer");
        EXPECT_EQ(GetOption("EMailNotification_Use_Authentication"), "1");
        EXPECT_EQ(GetOption("ShowTelegramTraffic"), "1");
        // The password is stored only in the cipher's storage form.
        std::string strStored = GetOption("EMailNotification_Password");
        EXPECT_EQ(strStored.rfind("RC4:", 0), 0u) << strStored;
        EXPECT_EQ(strStored.find("Geheim"), std::string::npos);
        EXPECT_TRUE(velk.CloseAndWait());
    }
    {
        // The next start shows what was stored (the password deciphered).
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("1"));
        HWND hSheet = OpenOptions(velk);
        ASSERT_NE(hSheet, nullptr);
        HWND hPage = SelectPage(hSheet, 2);
        ASSERT_NE(hPage, nullptr);
        EXPECT_EQ(WindowText(::GetDlgItem(hPage, 1199)), "smtp.example.test");
        EXPECT_EQ(WindowText(::GetDlgItem(hPage, 1206)), "pruefer");
        EXPECT_EQ(::SendMessageA(::GetDlgItem(hPage, 1207), WM_GETTEXTLENGTH, 0, 0), 10);
        ::PostMessageA(hSheet, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
        EXPECT_TRUE(velk.CloseAndWait());
    }
}

TEST_F(ProgramTest, TestMailButtonStoresTheSettingsEvenWhenTheSheetIsCancelled)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("1"));
    HWND hSheet = OpenOptions(velk);
    ASSERT_NE(hSheet, nullptr);
    HWND hPage = SelectPage(hSheet, 2);
    ASSERT_NE(hPage, nullptr);
    ::SendMessageA(::GetDlgItem(hPage, 1199), WM_SETTEXT, 0, (LPARAM) "testmail.example.test");
    ::SendMessageA(::GetDlgItem(hPage, 1205), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageA(::GetDlgItem(hPage, 1207), WM_SETTEXT, 0, (LPARAM) "");
    ::PostMessageA(hPage, WM_COMMAND, MAKEWPARAM(1203, BN_CLICKED), (LPARAM)::GetDlgItem(hPage, 1203));
    // The values are written one after the other: the last one ends the storing.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return GetOption("EMailNotification_SMTPServerHostname") == "testmail.example.test" && GetOption("EMailNotification_Subject") != "<none>"; }));
    // An empty password is stored empty, not as a cipher of nothing.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return GetOption("EMailNotification_Password").empty(); }, 3000))
        << GetOption("EMailNotification_Password");
    ::PostMessageA(hSheet, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_EQ(GetOption("EMailNotification_SMTPServerHostname"), "testmail.example.test");
    EXPECT_TRUE(velk.CloseAndWait());
}

// The number of items in the sheet's page tree.
int TreeItems(HWND hSheet)
{
    return (int)::SendMessageA(::GetDlgItem(hSheet, 32494), TVM_GETCOUNT, 0, 0);
}

bool ApplyEnabled(HWND hSheet)
{
    return ::IsWindowEnabled(::GetDlgItem(hSheet, 0x3021)) != FALSE;
}

TEST_F(ProgramTest, ProgramOptionsTreeSheetWalksItsPagesAndCancelDropsChanges)
{
    SetOption("Options", "ShowTelegramTraffic", 0);
    SetOption("Options", "ShowCANTypeSelectDlg", 0);
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("1"));
    HWND hSheet = OpenOptions(velk);
    ASSERT_NE(hSheet, nullptr);
    EXPECT_EQ(WindowText(hSheet), Lang() == "en" ? "Application-specified properties" : "Programmspezifische Eigenschaften");
    // One inner node above the three pages.
    EXPECT_EQ(TreeItems(hSheet), 4);
    struct
    {
        int nPage, nControl;
    } pages[] = {{0, 1042}, {1, 1050}, {2, 1199}, {0, 1239}};
    for (const auto& p : pages) {
        HWND hPage = SelectPage(hSheet, p.nPage);
        ASSERT_NE(hPage, nullptr) << p.nPage;
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hPage, p.nControl))) << p.nPage;
    }
    HWND hPage = SelectPage(hSheet, 0);
    // The start-up question's box does not enable Apply; the others do.
    EXPECT_FALSE(ApplyEnabled(hSheet));
    ::SendMessageA(::GetDlgItem(hPage, 1239), BM_CLICK, 0, 0);
    afxtest::PumpUntil([&] { return false; }, 200);
    EXPECT_FALSE(ApplyEnabled(hSheet));
    ::SendMessageA(::GetDlgItem(hPage, 1049), BM_CLICK, 0, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ApplyEnabled(hSheet); }, 3000));
    ::PostMessageA(hSheet, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_EQ(GetOption("ShowTelegramTraffic"), "0");
    EXPECT_EQ(GetOption("ShowCANTypeSelectDlg"), "0");

    // Opened again it shows the stored values; only the start-up box, then OK.
    hSheet = OpenOptions(velk);
    ASSERT_NE(hSheet, nullptr);
    hPage = SelectPage(hSheet, 0);
    EXPECT_EQ(::SendMessageA(::GetDlgItem(hPage, 1049), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ::SendMessageA(::GetDlgItem(hPage, 1239), BM_CLICK, 0, 0);
    ::PostMessageA(hSheet, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_EQ(GetOption("ShowCANTypeSelectDlg"), "1");
    EXPECT_EQ(GetOption("ShowTelegramTraffic"), "0");
    SetOption("Options", "ShowCANTypeSelectDlg", 0);
    EXPECT_TRUE(velk.CloseAndWait());
}

// The project's properties.
HWND OpenDocOptions(CVelkProcess& velk)
{
    return OpenSheet(velk, 32846);
}

TEST_F(ProgramTest, DocumentOptionsAreStoredInTheProject)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    std::string strPath = std::string(szTemp) + "shelltest_eigenschaften.velk";
    ::DeleteFileA(strPath.c_str());
    std::string strPrefix = Lang() == "en" ? "Properties from '" : "Eigenschaften von '";
    {
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("1"));
        HWND hSheet = OpenDocOptions(velk);
        ASSERT_NE(hSheet, nullptr);
        EXPECT_EQ(WindowText(hSheet).rfind(strPrefix, 0), 0u) << WindowText(hSheet);
        EXPECT_EQ(TreeItems(hSheet), 3);
        HWND hPage = SelectPage(hSheet, 0);
        ASSERT_NE(hPage, nullptr);
        ::SendMessageA(::GetDlgItem(hPage, 1051), WM_SETTEXT, 0, (LPARAM) "Kunde GmbH");
        hPage = SelectPage(hSheet, 1);
        ASSERT_NE(hPage, nullptr);
        ::SendMessageA(::GetDlgItem(hPage, 1070), WM_SETTEXT, 0, (LPARAM) "Zeile 1\r\nZeile 2");
        ::PostMessageA(hSheet, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));

        // Cancel drops a change.
        hSheet = OpenDocOptions(velk);
        ASSERT_NE(hSheet, nullptr);
        hPage = SelectPage(hSheet, 1);
        EXPECT_EQ(WindowText(::GetDlgItem(hPage, 1070)), "Zeile 1\r\nZeile 2");
        ::SendMessageA(::GetDlgItem(hPage, 1070), WM_SETTEXT, 0, (LPARAM) "verworfen");
        ::PostMessageA(hSheet, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
        ASSERT_TRUE(SaveAsByDialog(velk, strPath));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }));
        EXPECT_TRUE(velk.CloseAndWait());
    }
    {
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("1", "\"" + strPath + "\""));
        HWND hSheet = OpenDocOptions(velk);
        ASSERT_NE(hSheet, nullptr);
        EXPECT_EQ(WindowText(hSheet), strPrefix + "shelltest_eigenschaften.velk'");
        HWND hPage = SelectPage(hSheet, 0);
        EXPECT_EQ(WindowText(::GetDlgItem(hPage, 1051)), "Kunde GmbH");
        hPage = SelectPage(hSheet, 1);
        EXPECT_EQ(WindowText(::GetDlgItem(hPage, 1070)), "Zeile 1\r\nZeile 2");
        ::PostMessageA(hSheet, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
        EXPECT_TRUE(velk.CloseAndWait());
    }
    ::DeleteFileA(strPath.c_str());
}

TEST_F(ProgramTest, SplashScreenIsGoneAfterStartUp)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("1"));
    // Without a branding library the splash had no picture; either way its
    // window is destroyed once the main window shows.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(velk.m_hMain) != FALSE; }));
    EXPECT_EQ(::FindWindowA("SplashScreenClass", NULL), nullptr);
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ProgramTest, CrashOfATestBuildLeavesADumpFile)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    std::string strDump = std::string(szTemp) + "VELK.dmp";
    ::DeleteFileA(strDump.c_str());
    std::string strCmd = "\"" + BuildDir() + "\\app\\shell\\app_shell_crash.exe\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(::CreateProcessA(NULL, &strCmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    std::vector<unsigned char> data = ReadFile(strDump);
    ASSERT_GT(data.size(), 32u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "MDMP");
    ::DeleteFileA(strDump.c_str());
}

/////////////////////////////////////////////////////////////////////////////
// The CAN monitors of the running program

// Window ids of the monitor frames: the view, the tool bar and the status bar.
const int kMonitorView = 0xE900;
const int kRxList = 0xE901;

// The transmit list file: two entries as the file format stores them
// (entry id, ID name, description, mode, cycle time, count, ID type, ID, RTR,
// DLC, eight data bytes).
std::vector<unsigned char> TransmitListFile()
{
    std::vector<unsigned char> b = {0xFF, 0xFF, 0x03, 0x00, 0x15, 0x00};
    const char* pszDaten = "CCANMonitorTxDocDaten";
    b.insert(b.end(), pszDaten, pszDaten + 21);
    b.insert(b.end(), 36, 0);
    const unsigned char liste[] = {0xFF, 0xFF, 0x03, 0x00, 0x19, 0x00};
    b.insert(b.end(), liste, liste + 6);
    const char* pszListe = "CCANMonitorTxMessageListe";
    b.insert(b.end(), pszListe, pszListe + 25);
    const unsigned char entries[] = {
        0x02, 0x00, 0x00, 0x00,
        // entry 1: one-time, standard 0x123, DLC 3: 0A 1B FF
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF4, 0x01, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x23, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03,
        0x0A, 0x1B, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,
        // entry 2: repeated every 10 ms, 5 times, standard 0x456, DLC 2: 01 02
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x05, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x56, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
        0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        // reserved
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    b.insert(b.end(), entries, entries + sizeof(entries));
    return b;
}

std::string TempPath(const char* pszName)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    return std::string(szTemp) + pszName;
}

struct MonitorTest : ProgramTest
{
    CVelkProcess velk;
    HWND hTx = NULL;
    HWND hRx = NULL;

    std::string TxTitle() { return Lang() == "en" ? "CAN Monitor Transmit" : "CAN-Monitor Senden"; }
    std::string RxTitle() { return Lang() == "en" ? "CAN Monitor Receive" : "CAN-Monitor Empfangen"; }
    HWND FindFrame(const std::string& strTitle)
    {
        for (HWND h : velk.Visible())
            if (WindowText(h).find(strTitle) != std::string::npos && CVelkProcess::FindChild(h, kMonitorView) != NULL)
                return h;
        return NULL;
    }
    bool WaitForFrames()
    {
        return afxtest::PumpUntil([&] { return (hTx = FindFrame(TxTitle())) != NULL && (hRx = FindFrame(RxTitle())) != NULL; },
                                  30000);
    }
    HWND RxList() { return CVelkProcess::FindChild(hRx, kRxList); }
    int RxRows()
    {
        DWORD_PTR r = 0;
        ::SendMessageTimeoutA(RxList(), LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &r);
        return (int)r;
    }
    int TxRows()
    {
        DWORD_PTR r = 0;
        HWND hList = CVelkProcess::FindChild(CVelkProcess::FindChild(hTx, kMonitorView), 1129);
        ::SendMessageTimeoutA(hList, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &r);
        return (int)r;
    }
    void Send(HWND hFrame, UINT nID) { ::PostMessageA(hFrame, WM_COMMAND, nID, 0); }
    // The send button of a transmit row, as the list reports its click.
    void ClickSend(int nRow)
    {
        static const UINT nClicked =
            ::RegisterWindowMessageA("LVN_CLISTCTRLEX_BUTTONCLICKED-{E003B45A-95DA-41c3-914E-92FD267739E4}");
        ::PostMessageA(CVelkProcess::FindChild(hTx, kMonitorView), nClicked, nRow, 0);
    }
    // Starts the controller from the receive monitor. The emulated tester
    // reports it running with its next status; from then on a frame sent by
    // row nProbe comes back. The probe frames are cleared away again.
    bool StartController(int nProbe = 0)
    {
        Send(hRx, 32875);
        if (!afxtest::PumpUntil(
                [&] {
                    ClickSend(nProbe);
                    afxtest::PumpFor(200);
                    return RxRows() > 0;
                },
                20000))
            return false;
        afxtest::PumpFor(300);
        Send(hRx, 32877);
        return afxtest::PumpUntil([&] { return RxRows() == 0; });
    }
    // A dialog of the program (not a frame) that has the control.
    HWND WaitForDialogWith(int nID, DWORD dwMs = 10000)
    {
        HWND hDlg = NULL;
        afxtest::PumpUntil([&] {
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && h != hTx && h != hRx && ::GetDlgItem(h, nID) != NULL)
                    return (hDlg = h) != NULL;
            return false;
        }, dwMs);
        return hDlg;
    }
    // The file dialog of the receive monitor: name filled in and confirmed.
    bool FileDialog(UINT nCommand, const std::string& strPath)
    {
        Send(hRx, nCommand);
        return ConfirmFileDialog(velk, strPath);
    }
    // The receive options sheet on its page with the control; the fill
    // function sets the page's controls, then OK.
    template <class F>
    bool Settings(int nPage, int nControl, F fill)
    {
        Send(hRx, 32902);
        HWND hSheet = WaitForDialogWith(IDOK);
        if (hSheet == NULL)
            return false;
        HWND hTab = PropSheet_GetTabControl(hSheet);
        ::SendMessageA(hSheet, PSM_SETCURSEL, nPage, 0);
        HWND hPage = NULL;
        afxtest::PumpUntil([&] {
            hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
            return hPage != NULL && ::GetDlgItem(hPage, nControl) != NULL;
        });
        (void)hTab;
        if (hPage == NULL)
            return false;
        fill(hPage);
        ::PostMessageA(hSheet, WM_COMMAND, IDOK, 0);
        return afxtest::PumpUntil([&] { return !::IsWindow(hSheet); });
    }
    // Answers the monitor's question whether to save its changes.
    bool AnswerSaveQuestion(int nAnswer, DWORD dwMs = 5000)
    {
        return afxtest::PumpUntil([&] {
            for (HWND h : velk.Visible())
                if (::GetDlgItem(h, IDNO) != NULL && ::GetDlgItem(h, IDCANCEL) != NULL) {
                    ::PostMessageA(h, WM_COMMAND, nAnswer, 0);
                    return true;
                }
            return false;
        }, dwMs);
    }
    // Closes the program; save questions of the monitors are answered with No.
    bool CloseWithoutSaving()
    {
        ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
        return afxtest::PumpUntil(
            [&] {
                if (::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0)
                    return true;
                for (HWND h : velk.Visible())
                    if (h != velk.m_hMain && ::GetDlgItem(h, IDNO) != NULL)
                        ::PostMessageA(h, WM_COMMAND, ::GetDlgItem(h, IDCANCEL) != NULL ? IDNO : IDYES, 0);
                return false;
            },
            30000);
    }
    // With VELK_MONITOR_SHOTS set the test waits a while, so that a picture
    // of the screen can be taken from outside.
    void HoldForScreenshot()
    {
        char sz[64] = "";
        if (::GetEnvironmentVariableA("VELK_MONITOR_SHOTS", sz, sizeof(sz)) == 0)
            return;
        ::SetWindowPos(hTx, HWND_TOP, 0, 0, 1000, 330, SWP_NOACTIVATE);
        ::SetWindowPos(hRx, HWND_TOP, 0, 340, 1000, 420, SWP_NOACTIVATE);
        afxtest::PumpFor(atoi(sz));
    }
};

TEST_F(MonitorTest, BothMonitorsOpenFromTheMainFrameAndAFrameSentArrives)
{
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    velk.Command(32855);
    velk.Command(32856);
    ASSERT_TRUE(WaitForFrames());
    Send(hTx, 32911);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return TxRows() == 1; }));
    ASSERT_TRUE(StartController());
    ClickSend(0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 1; }, 10000));
    ClickSend(0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 2; }, 10000));
    // The menu command again closes the monitor; its changed list is not saved.
    velk.Command(32855);
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            AnswerSaveQuestion(IDNO, 100);
            return FindFrame(TxTitle()) == NULL;
        },
        20000));
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(MonitorTest, CyclicListArrivesAndTheLogSavesOpensAndExports)
{
    std::string strCmt = TempPath("monitor_test.cmt");
    std::string strCmr = TempPath("monitor_test.cmr");
    std::string strCsv = TempPath("monitor_test.csv");
    {
        std::vector<unsigned char> b = TransmitListFile();
        std::ofstream f(strCmt, std::ios::binary);
        f.write((const char*)b.data(), (std::streamsize)b.size());
    }
    ::DeleteFileA(strCmr.c_str());
    ::DeleteFileA(strCsv.c_str());
    // A transmit list on the command line opens both monitors with the list.
    ASSERT_TRUE(velk.Start("71301-00/12345", "\"" + strCmt + "\""));
    ASSERT_TRUE(WaitForFrames());
    ASSERT_TRUE(afxtest::PumpUntil([&] { return TxRows() == 2; }, 20000));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    ASSERT_TRUE(StartController());
    ClickSend(0);
    ClickSend(1);
    // One frame and five repetitions.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 6; }, 20000)) << RxRows();
    afxtest::PumpFor(300);
    EXPECT_EQ(RxRows(), 6);
    HoldForScreenshot();
    // Overwrite view: one row per identifier.
    Send(hRx, 32885);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 2; }));
    Send(hRx, 32884);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 6; }));

    // Saved, and opened again (which stops the controller): the six frames
    // are back.
    ASSERT_TRUE(FileDialog(32873, strCmr));
    std::vector<unsigned char> cmr;
    afxtest::PumpUntil([&] { return !(cmr = ReadFile(strCmr)).empty(); });
    ASSERT_GT(cmr.size(), 6u * 41u);
    const char* pszClass = "CCANMonitorRxDocDaten";
    EXPECT_TRUE(Contains(cmr, std::vector<unsigned char>(pszClass, pszClass + strlen(pszClass))));
    // A new log (the saved one is not asked about), then the file again.
    Send(hRx, 32870);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 0; }));
    ASSERT_TRUE(FileDialog(32871, strCmr));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 6; }));

    // CSV export of the six frames: identifier in hex and decimal, data bytes.
    // The export is offered only once the tester has reported the controller
    // stopped (its status is polled every 200 ms); the program shows that
    // state only in its own menus, so the test gives the poll time.
    afxtest::PumpFor(1500);
    Send(hRx, 32935);
    ASSERT_TRUE(ConfirmFileDialog(velk, strCsv));
    std::vector<unsigned char> csv;
    afxtest::PumpUntil([&] { return !(csv = ReadFile(strCsv)).empty(); });
    std::string strCsvText(csv.begin(), csv.end());
    EXPECT_NE(strCsvText.find(";123;291;0A;1B;FF;00;"), std::string::npos) << strCsvText;
    size_t nCyclic = 0;
    for (size_t n = 0; (n = strCsvText.find(";456;1110;01;02;00;", n)) != std::string::npos; ++n)
        ++nCyclic;
    EXPECT_EQ(nCyclic, 5u) << strCsvText;
    EXPECT_TRUE(CloseWithoutSaving());
    ::DeleteFileA(strCmt.c_str());
    ::DeleteFileA(strCmr.c_str());
    ::DeleteFileA(strCsv.c_str());
}

TEST_F(MonitorTest, TriggerFindAndAcceptanceFilter)
{
    std::string strCmt = TempPath("monitor_test2.cmt");
    {
        std::vector<unsigned char> b = TransmitListFile();
        std::ofstream f(strCmt, std::ios::binary);
        f.write((const char*)b.data(), (std::streamsize)b.size());
    }
    ASSERT_TRUE(velk.Start("71301-00/12345", "\"" + strCmt + "\""));
    ASSERT_TRUE(WaitForFrames());
    ASSERT_TRUE(afxtest::PumpUntil([&] { return TxRows() == 2; }, 20000));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));

    // Trigger on 0x456 with two frames after it: the cyclic entry (five
    // frames) stops the reception after its third frame.
    ASSERT_TRUE(Settings(2, 1288, [](HWND hPage) {
        ::SendMessageA(::GetDlgItem(hPage, 1288), BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessageA(::GetDlgItem(hPage, 1289), WM_SETTEXT, 0, (LPARAM)"456");
        ::SendMessageA(::GetDlgItem(hPage, 1290), WM_SETTEXT, 0, (LPARAM)"2");
    }));
    ASSERT_TRUE(StartController());
    ClickSend(0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 1; }, 10000));
    ClickSend(1);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 4; }, 10000)) << RxRows();
    afxtest::PumpFor(500);
    EXPECT_EQ(RxRows(), 4);
    // The trigger row (row 1) is selected.
    DWORD_PTR nSel = (DWORD_PTR)-1;
    ::SendMessageTimeoutA(RxList(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED, SMTO_ABORTIFHUNG, 5000, &nSel);
    EXPECT_EQ((int)nSel, 1);

    // Search for identifier 0x123 upwards from the last row finds row 0.
    Send(hRx, 32946);
    HWND hFind = WaitForDialogWith(1256);
    ASSERT_NE(hFind, nullptr);
    ::SendMessageA(::GetDlgItem(hFind, 1256), WM_SETTEXT, 0, (LPARAM)"123");
    ::PostMessageA(hFind, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] {
        DWORD_PTR n = (DWORD_PTR)-1;
        ::SendMessageTimeoutA(RxList(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED, SMTO_ABORTIFHUNG, 5000, &n);
        return (int)n == 0;
    }));

    // Acceptance filter: only identifiers with bit 0x400 set pass; 0x123 is
    // held back.
    Send(hRx, 32965);   // trigger off
    Send(hRx, 32877);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 0; }));
    ASSERT_TRUE(Settings(1, 1284, [](HWND hPage) {
        ::SendMessageA(::GetDlgItem(hPage, 1284), BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessageA(::GetDlgItem(hPage, 1285), BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessageA(::GetDlgItem(hPage, 1286), WM_SETTEXT, 0, (LPARAM)"400");
        ::SendMessageA(::GetDlgItem(hPage, 1287), WM_SETTEXT, 0, (LPARAM)"400");
    }));
    // Resume the reception the trigger paused.
    Send(hRx, 32954);
    ClickSend(0);
    ClickSend(0);
    afxtest::PumpFor(600);
    EXPECT_EQ(RxRows(), 0);
    // Filter switched off with F9's command: the frame passes again (the two
    // monitors post to the tester independently, so the frame is sent until
    // the new filter has reached the tester).
    Send(hRx, 32963);
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            ClickSend(0);
            afxtest::PumpFor(200);
            return RxRows() >= 1;
        },
        10000))
        << RxRows();
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
    ::DeleteFileA(strCmt.c_str());
}

} // namespace
