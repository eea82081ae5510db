// The real program under Wine, driven from outside by menus, keys and window
// messages: start with emulated testers, project New/Save/Open, unplugging
// and replugging the tester while idle and while measuring, the tester
// selection with two testers, the about box, and a clean end from each state.
#include <afxwin.h>
#include "platform/afx/testing/afxtest.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <functional>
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

// The caption without a message to the window: its thread may be busy (while
// the program loads or saves a project).
std::string Titel(HWND hWnd)
{
    WCHAR wsz[512] = L"";
    ::InternalGetWindowText(hWnd, wsz, 512);
    char sz[512] = "";
    ::WideCharToMultiByte(1252, 0, wsz, -1, sz, sizeof(sz), NULL, NULL);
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
        return afxtest::PumpUntil(
            [&] {
                if (m_WaehrendStart)
                    m_WaehrendStart();
                return (m_hMain = FindMain()) != NULL;
            },
            60000);
    }
    // Called while the start waits for the main window.
    std::function<void()> m_WaehrendStart;
    HWND FindMain()
    {
        for (HWND h : Visible())
            // With a watcher the caption is read without a message, so that the
            // watcher goes on polling while the program is busy.
            if ((m_WaehrendStart ? Titel(h) : WindowText(h)).rfind(AppTitle(), 0) == 0 && FindChild(h, 59393) != NULL)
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
    // A question about unsaved measurement data is answered with yes, a late
    // take-over question with no.
    bool CloseAndWait(DWORD dwMs = 30000)
    {
        ::PostMessageA(m_hMain, WM_CLOSE, 0, 0);
        return afxtest::PumpUntil(
            [&] {
                if (::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0)
                    return true;
                if (!NoTakeOverQuestion())
                    return false;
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

    // A measurement with values ends with the question whether to take the
    // standard measurement over: "no", when it is there. FALSE while it shows.
    bool NoTakeOverQuestion()
    {
        HWND hBox = FindWindowTitled(Lang() == "en" ? "Note: take over standard measurement"
                                                    : "Hinweis: Standardmessung übernehmen");
        if (hBox != NULL)
            ::PostMessageA(hBox, WM_COMMAND, IDNO, 0);
        return hBox == NULL;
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
    }
};

TEST_F(ProgramTest, StartsWithTheEmulatedTesterAndShowsItInTheAboutBox)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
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

// Fills the file name into the program's save dialog and confirms it.
bool SaveAsByDialog(CVelkProcess& velk, const std::string& strPath)
{
    velk.Command(57604);
    HWND hDlg = NULL;
    if (!afxtest::PumpUntil([&] {
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && (::GetDlgItem(h, 0x47C) != NULL || ::GetDlgItem(h, 0x480) != NULL))
                    return (hDlg = h) != NULL;
            return false;
        }))
        return false;
    HWND hName = ::GetDlgItem(hDlg, 0x47C);
    if (hName == NULL)
        hName = ::GetDlgItem(hDlg, 0x480);
    ::SendMessageA(hName, WM_SETTEXT, 0, (LPARAM)strPath.c_str());
    ::PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
    return afxtest::PumpUntil([&] { return !::IsWindow(hDlg); });
}

TEST_F(ProgramTest, NewSaveAndOpenAProjectWithTheTestersVersions)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    std::string strPath = std::string(szTemp) + "shelltest_projekt.velk";
    ::DeleteFileA(strPath.c_str());
    {
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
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
        ASSERT_TRUE(velk.Start("pipe", "/View=4", emu.m_strPipe.c_str()));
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
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && !velk.ButtonEnabled(32978) && !velk.ButtonEnabled(32979) && !velk.ButtonEnabled(32980); }, 20000));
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

// The measurement views of the running program: the active view's window and
// its controls.
HWND ViewWnd(CVelkProcess& velk)
{
    return CVelkProcess::FindChild(velk.m_hMain, 0xE900);
}

void ClickInView(CVelkProcess& velk, int nId)
{
    HWND hView = ViewWnd(velk);
    ::PostMessageA(hView, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hView, nId));
}

// Switches to the view of menu command nCommand (32799..32802) and waits for it.
bool SwitchTo(CVelkProcess& velk, UINT nCommand, int nControl)
{
    velk.Command(nCommand);
    return afxtest::PumpUntil([&] { return ::GetDlgItem(ViewWnd(velk), nControl) != NULL; });
}

// A yes/no box with the caption strCaption: answered with nAnswer.
bool AnswerBox(CVelkProcess& velk, const std::string& strCaption, int nAnswer, DWORD dwMs)
{
    HWND hBox = NULL;
    if (!afxtest::PumpUntil([&] { return (hBox = velk.FindWindowTitled(strCaption)) != NULL; }, dwMs))
        return false;
    ::PostMessageA(hBox, WM_COMMAND, nAnswer, 0);
    return afxtest::PumpUntil([&] { return !::IsWindow(hBox); });
}

std::string UebernehmenCaption()
{
    return Lang() == "en" ? "Note: take over standard measurement" : "Hinweis: Standardmessung übernehmen";
}

// Node scan from the segment configuration view: the emulated segment's
// three nodes come into the project.
bool ScanNodes(CVelkProcess& velk)
{
    if (!SwitchTo(velk, 32799, 1021) ||
        !afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000))
        return false;
    ClickInView(velk, 1021);
    std::string strTitle = Lang() == "en" ? "Station scan" : "Teilnehmerscan";
    HWND hScan = NULL;
    if (!afxtest::PumpUntil([&] { return (hScan = velk.FindWindowTitled(strTitle)) != NULL; }))
        return false;
    // The node list pane in the view's tab shows the nodes as they come.
    HWND hListe = NULL;
    ::EnumChildWindows(
        ViewWnd(velk),
        [](HWND h, LPARAM l) -> BOOL {
            char szKlasse[64] = "";
            ::GetClassNameA(h, szKlasse, sizeof(szKlasse));
            if (strcmp(szKlasse, "SysListView32") != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(l) = h;
            return FALSE;
        },
        (LPARAM)&hListe);
    bool bAlle = afxtest::PumpUntil([&] { return ::SendMessageA(hListe, LVM_GETITEMCOUNT, 0, 0) == 3; }, 30000);
    ::PostMessageA(hScan, WM_COMMAND, IDCANCEL, 0);
    return afxtest::PumpUntil([&] { return !::IsWindow(hScan); }) && bAlle;
}

// Closes the program without saving the changed project: "no" to the save
// question (yes, no, cancel), "yes" to the question about unsaved values.
bool CloseWithoutSaving(CVelkProcess& velk)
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

int ComboCount(HWND hCombo)
{
    DWORD_PTR r = 0;
    ::SendMessageTimeoutA(hCombo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &r);
    return (int)r;
}

TEST_F(ProgramTest, SegmentScanThenAllNodesAndOneNodeMeasureTheEmulatedSegment)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    // The segment configuration view comes first and offers no measurement,
    // only the scans once the tester is there.
    ASSERT_TRUE(SwitchTo(velk, 32799, 1021));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));
    EXPECT_FALSE(velk.ButtonEnabled(32978));
    // Its name goes to the project (the title marks it modified).
    HWND hName = ::GetDlgItem(ViewWnd(velk), 1046);
    ::SendMessageA(hName, WM_SETTEXT, 0, (LPARAM)"Halle 3");
    ::SendMessageA(ViewWnd(velk), WM_COMMAND, MAKEWPARAM(1046, EN_CHANGE), (LPARAM)hName);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(velk.m_hMain).find("*") != std::string::npos; }));
    ASSERT_TRUE(ScanNodes(velk));

    // All nodes: one measurement, then the question whether to take the
    // standard measurement over, which only comes with values.
    ASSERT_TRUE(SwitchTo(velk, 32800, 1149));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    velk.Command(32978);
    EXPECT_TRUE(AnswerBox(velk, UebernehmenCaption(), IDNO, 60000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));

    // One node: the prompt and the three nodes; the second node measured once.
    ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
    HWND hNode = ::GetDlgItem(ViewWnd(velk), 1070);
    ASSERT_EQ(ComboCount(hNode), 4);
    ::SendMessageA(hNode, CB_SETCURSEL, 2, 0);
    ::SendMessageA(ViewWnd(velk), WM_COMMAND, MAKEWPARAM(1070, CBN_SELCHANGE), (LPARAM)hNode);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    velk.Command(32978);
    EXPECT_TRUE(AnswerBox(velk, UebernehmenCaption(), IDNO, 60000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(ProgramTest, OnlineTriggerRecordingStartsAndStops)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    // While recording, the trigger settings are locked.
    HWND hKanal = ::GetDlgItem(ViewWnd(velk), 1170);
    ASSERT_NE(hKanal, nullptr);
    velk.Command(32979);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowEnabled(hKanal); }));
    // Stop ends the recording after its pass; abort ends it at once.
    velk.Command(32980);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32981) && velk.ButtonEnabled(32981); }, 20000));
    velk.Command(32981);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); }, 30000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(hKanal) != FALSE; }));
    AnswerBox(velk, UebernehmenCaption(), IDNO, 3000);
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// In each measuring view the tester goes while measuring: the measurement
// ends, the view takes its settings back, no box stays and the program ends
// cleanly. One program and emulator per view (replugging after an unplug
// while measuring is left to the device model).
TEST_F(ProgramTest, TesterUnplugInEachMeasuringViewEndsItsMeasurement)
{
    struct Fall
    {
        UINT nView;
        int nControl;   // a control of the view, disabled while measuring
    };
    static const Fall aFaelle[] = {{32800, 1069}, {32801, 1070}, {32802, 1170}};
    for (const Fall& f : aFaelle) {
        CEmulatorProcess emu;
        CVelkProcess velk;
        ASSERT_TRUE(emu.Start("71301-00/12345"));
        ASSERT_TRUE(velk.Start("pipe", "/View=4", emu.m_strPipe.c_str()));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
        ASSERT_TRUE(ScanNodes(velk)) << f.nView;
        ASSERT_TRUE(SwitchTo(velk, f.nView, f.nControl)) << f.nView;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32979); }, 20000)) << f.nView;
        velk.Command(32979);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000))
            << f.nView;
        HWND hControl = ::GetDlgItem(ViewWnd(velk), f.nControl);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowEnabled(hControl); })) << f.nView;
        emu.Send("unplug 71301-00/12345");
        // A take-over question may come for the values measured before the
        // end: "no"; the bars show the state once it is gone.
        ASSERT_TRUE(afxtest::PumpUntil(
            [&] {
                return velk.NoTakeOverQuestion() && velk.OtherWindows() == 0 && !velk.ButtonEnabled(32978) &&
                       !velk.ButtonEnabled(32980);
            },
            20000))
            << f.nView;
        EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(hControl) != FALSE; }, 10000)) << f.nView;
        EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.OtherWindows() == 0; }, 5000)) << f.nView;
        EXPECT_TRUE(CloseWithoutSaving(velk)) << f.nView;
        EXPECT_EQ(velk.ExitCode(), 0u) << f.nView;
    }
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
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    ::SetForegroundWindow(velk.m_hMain);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == velk.m_hMain; }, 5000));
    PressKey(VK_F6);   // continuous measurement
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    PressKey(VK_F7);   // "Stopp Messung\tF7": the run ends after its pass, only abort is left
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32981) && velk.ButtonEnabled(32981); }, 20000));
    EXPECT_FALSE(velk.HasButton(32980));
    // The recording has values: its end brings the take-over question; "no",
    // and the main window takes the keys again.
    AnswerBox(velk, UebernehmenCaption(), IDNO, 5000);
    ::SetForegroundWindow(velk.m_hMain);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == velk.m_hMain; }, 5000));
    PressKey(VK_F8);   // "Abbruch Messung\tF8": nothing left to abort
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978) && !velk.ButtonEnabled(32981); }, 20000));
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
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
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
    // The segment configuration view's scans come with the opened tester.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));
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
// The project's dialogs in the running program

// A visible dialog of the program that has the control.
HWND DialogMit(CVelkProcess& velk, int nID)
{
    for (HWND h : velk.Visible())
        if (h != velk.m_hMain && ::GetDlgItem(h, nID) != NULL)
            return h;
    return NULL;
}

// A visible window of the program with the caption, read without a message
// to the window (its thread is busy while it loads or saves).
bool ZeigtFenster(CVelkProcess& velk, const std::string& strTitel)
{
    for (HWND h : velk.Visible())
        if (Titel(h) == strTitel)
            return true;
    return false;
}

// Saves the open project (File Save) and waits until the file changed.
std::vector<unsigned char> Speichere(CVelkProcess& velk, const std::string& strPfad)
{
    ::DeleteFileA(strPfad.c_str());
    velk.Command(57603);
    afxtest::PumpUntil([&] { return ReadFile(strPfad).size() > 16 && velk.OtherWindows() == 0; }, 20000);
    return ReadFile(strPfad);
}

TEST_F(ProgramTest, NodeAndBaudrateScansRunToTheEndOrAreCancelled)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    std::string strPfad = std::string(szTemp) + "shelltest_scan.velk";
    ::DeleteFileA(strPfad.c_str());
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    ASSERT_TRUE(SaveAsByDialog(velk, strPfad));
    std::vector<unsigned char> vorher = Speichere(velk, strPfad);
    ASSERT_GT(vorher.size(), 16u);

    // Both scans cancelled at once: the project stays as it was.
    for (UINT nScan : {1021u, 1020u}) {
        velk.Command(nScan);
        HWND hDlg = NULL;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return (hDlg = DialogMit(velk, 1071)) != NULL; }));
        ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    }
    EXPECT_EQ(Speichere(velk, strPfad), vorher);

    // The node scan to the end: the segment's three nodes.
    velk.Command(1021);
    HWND hDlg = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hDlg = DialogMit(velk, 1316)) != NULL; }));
    EXPECT_EQ(WindowText(hDlg), Lang() == "en" ? "Station scan" : "Teilnehmerscan");
    std::string strNeu = Lang() == "en" ? "Number of stations added :  3" : "Anzahl Teilnehmer Neu       :  3";
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(::GetDlgItem(hDlg, 1316)) == strNeu; }, 20000))
        << WindowText(::GetDlgItem(hDlg, 1316));
    ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    std::vector<unsigned char> mitTeilnehmern = Speichere(velk, strPfad);
    EXPECT_NE(mitTeilnehmern, vorher);
    // The extended node 0x18FEF100 is in the project.
    EXPECT_TRUE(Contains(mitTeilnehmern, {0x00, 0xF1, 0xFE, 0x18}));

    // The baud-rate scan to the end: 500 kbit/s found, OK takes it.
    velk.Command(1020);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hDlg = DialogMit(velk, 1314)) != NULL; }));
    EXPECT_EQ(WindowText(hDlg), Lang() == "en" ? "Baud rate scan" : "Baudratenscan");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(hDlg, IDOK)) != FALSE; }, 20000));
    EXPECT_NE(WindowText(::GetDlgItem(hDlg, 1314)).find("500"), std::string::npos);
    ::PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    EXPECT_TRUE(velk.CloseAndWait());
    ::DeleteFileA(strPfad.c_str());
}

TEST_F(ProgramTest, LargeProjectIsLoadedAndSavedWithTheProgressWindow)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    std::string strPfad = std::string(szTemp) + "shelltest_gross.velk";
    {
        // A project of 20000 nodes, written as the document writes it.
        CVELKDocDatenCAN daten;
        for (int i = 0; i < 20000; i++)
            daten.AddTeilnehmer(-1);
        CFile datei;
        ASSERT_TRUE(datei.Open(strPfad.c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&datei, CArchive::store);
        ar << static_cast<CObject*>(&daten);
        ar.Close();
        datei.Close();
    }
    std::string strName = Lang() == "en" ? "Ondrafix - Application Software" : "Ondrafix - Bediensoftware";
    std::string strLade = strName + (Lang() == "en" ? " - Loading file, please wait..." : " - Lade Datei, bitte warten...");
    std::string strSichere = strName + (Lang() == "en" ? " - Saving file, please wait..." : " - Sichere Datei, bitte warten...");
    CVelkProcess velk;
    BOOL bLadeFenster = FALSE;
    velk.m_WaehrendStart = [&] {
        if (ZeigtFenster(velk, strLade))
            bLadeFenster = TRUE;
    };
    ASSERT_TRUE(velk.Start("71301-00/12345", "\"" + strPfad + "\""));
    EXPECT_TRUE(bLadeFenster);
    EXPECT_NE(WindowText(velk.m_hMain).find("shelltest_gross"), std::string::npos);
    EXPECT_EQ(velk.FindWindowTitled(strLade), nullptr);

    ULONGLONG nVorher = ReadFile(strPfad).size();
    BOOL bSichereFenster = FALSE;
    velk.Command(57603);
    afxtest::PumpUntil([&] {
        if (ZeigtFenster(velk, strSichere))
            bSichereFenster = TRUE;
        return bSichereFenster && !ZeigtFenster(velk, strSichere);
    }, 60000);
    EXPECT_TRUE(bSichereFenster);
    EXPECT_EQ(ReadFile(strPfad).size(), nVorher);
    EXPECT_TRUE(velk.CloseAndWait());
    ::DeleteFileA(strPfad.c_str());
}

} // namespace
