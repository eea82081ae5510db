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
        // No monitor window reopens from the last run.
        SetOption("CANMonitor", "TxWindowActive", 0);
        SetOption("CANMonitor", "RxWindowActive", 0);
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

// Replugging after an unplug during a measurement opens the tester again,
// without the selection dialog: the removal, handled only once the
// measurement thread has ended, finds the tester back and reports it.
TEST_F(SharedTesterTest, TesterReplugAfterUnplugWhileMeasuringOpensItAgain)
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

// A real click at the centre of a window's client rectangle part.
void ClickAt(HWND hWnd, const RECT& rcClient)
{
    POINT pt = {(rcClient.left + rcClient.right) / 2, (rcClient.top + rcClient.bottom) / 2};
    ::ClientToScreen(hWnd, &pt);
    ::SetCursorPos(pt.x, pt.y);
    // The press goes only once the window under the pointer is the target
    // and has seen the pointer move onto the button.
    afxtest::PumpUntil([&] { return ::WindowFromPoint(pt) == hWnd; }, 5000);
    ::SetCursorPos(pt.x + 1, pt.y);
    afxtest::PumpFor(200);
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpFor(200);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in[0], sizeof(INPUT));
    afxtest::PumpFor(100);
    ::SendInput(1, &in[1], sizeof(INPUT));
}

bool BringToFront(CVelkProcess& velk)
{
    ::SetForegroundWindow(velk.m_hMain);
    return afxtest::PumpUntil([&] { return ::GetForegroundWindow() == velk.m_hMain; }, 5000);
}

TEST_F(ProgramTest, MenuBarOpensWithAltAndRunsACommandByKeyboard)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("1"));
    HWND hInfo = CVelkProcess::FindChild(velk.m_hMain, 32987);
    ASSERT_TRUE(hInfo != NULL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hInfo) != FALSE; }));
    ASSERT_TRUE(BringToFront(velk));
    // Alt alone enters the menu bar, the mnemonic opens the view menu and
    // the item's mnemonic runs "Show Info Bar", which hides the bar.
    PressKey(VK_MENU);
    afxtest::PumpFor(200);
    PressKey(Lang() == "en" ? 'V' : 'A');
    afxtest::PumpFor(300);
    PressKey('I');
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hInfo); }));
    velk.Command(32987);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hInfo) != FALSE; }));
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ProgramTest, ToolBarButtonStartsTheMeasurementAndTheStatusBarShowsTheTimeOutBar)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32979); }, 20000));
    // No time-out bar while idle.
    HWND hStatus = CVelkProcess::FindChild(velk.m_hMain, 59393);
    EXPECT_TRUE(CVelkProcess::FindChild(hStatus, 1017) == NULL);
    ASSERT_TRUE(BringToFront(velk));
    // The button's rectangle, read like any tool bar of another process:
    // through memory in that process.
    RECT rc = {};
    void* pRemote = ::VirtualAllocEx(velk.m_pi.hProcess, NULL, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    ASSERT_TRUE(pRemote != NULL);
    EXPECT_TRUE(::SendMessageA(velk.ToolBar(), TB_GETRECT, 32979, (LPARAM)pRemote) != 0);
    ASSERT_TRUE(::ReadProcessMemory(velk.m_pi.hProcess, pRemote, &rc, sizeof(rc), NULL));
    ::VirtualFreeEx(velk.m_pi.hProcess, pRemote, 0, MEM_RELEASE);
    ASSERT_GT(rc.right, rc.left);
    ClickAt(velk.ToolBar(), rc);   // continuous measurement
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    // The status bar's time-out pane holds the progress bar while a node is
    // measured: the measurement thread of the node views shows and hides it
    // by this message (the stand-in views run the logger, which has no
    // time-out, so the test sends what that thread sends).
    const UINT nProgressMsg =
        ::RegisterWindowMessageA("WM_USER_MAINFRAME_PROGRESSTIMEOUT_SETVISIBLE-{D8A468C0-C207-11d4-905E-0090279A3936}");
    for (int nRound = 0; nRound < 2; ++nRound) {
        ::PostMessageA(velk.m_hMain, nProgressMsg, 1, 0);
        HWND hProgress = NULL;
        EXPECT_TRUE(afxtest::PumpUntil([&] {
            hProgress = CVelkProcess::FindChild(hStatus, 1017);
            return hProgress != NULL && ::IsWindowVisible(hProgress);
        }, 20000));
        // It lies in the status bar, right of the message pane.
        RECT rcBar = {}, rcStatus = {};
        ::GetWindowRect(hProgress, &rcBar);
        ::GetWindowRect(hStatus, &rcStatus);
        EXPECT_GT(rcBar.right - rcBar.left, 100);
        EXPECT_GE(rcBar.top, rcStatus.top);
        EXPECT_LE(rcBar.bottom, rcStatus.bottom);
        // Hidden again: the pane and its bar go (the window is destroyed).
        ::PostMessageA(velk.m_hMain, nProgressMsg, 0, 0);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hProgress); }, 20000));
    }
    PressKey(VK_F8);   // abort
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    EXPECT_TRUE(CVelkProcess::FindChild(hStatus, 1017) == NULL);
    EXPECT_TRUE(velk.CloseAndWait());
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
    // Posted, not sent: the tree sheet posts the selection of its first page
    // while it starts; ours comes after it, so no later switch undoes it
    // while the test writes into the page.
    ::PostMessageA(hSheet, PSM_SETCURSEL, nPage, 0);
    HWND hPage = NULL;
    afxtest::PumpUntil([&] {
        hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        return hPage != NULL && ::SendMessageA(hSheet, PSM_HWNDTOINDEX, (WPARAM)hPage, 0) == nPage;
    });
    return hPage;
}

// The text of a page's control once the page has filled it (the page fills
// its controls after it has become the current one).
std::string PageText(HWND hPage, int nID, const std::string& strWant)
{
    std::string s;
    afxtest::PumpUntil([&] { return (s = WindowText(::GetDlgItem(hPage, nID))) == strWant; }, 5000);
    return s;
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
        EXPECT_EQ(PageText(hPage, 1199, "smtp.example.test"), "smtp.example.test");
        EXPECT_EQ(PageText(hPage, 1206, "pruefer"), "pruefer");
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
        EXPECT_EQ(PageText(hPage, 1070, "Zeile 1\r\nZeile 2"), "Zeile 1\r\nZeile 2");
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
        EXPECT_EQ(PageText(hPage, 1051, "Kunde GmbH"), "Kunde GmbH");
        hPage = SelectPage(hSheet, 1);
        EXPECT_EQ(PageText(hPage, 1070, "Zeile 1\r\nZeile 2"), "Zeile 1\r\nZeile 2");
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


// ---------------------------------------------------------------------------
// Wiring-test wizard and service dialogs against the emulator process's tester
// and its cable model.

#ifndef ID_WIZBACK
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025
#endif

std::string TempPfad(const char* pszName)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    return std::string(szTemp) + pszName;
}

// With VELK_SHOT_DIR set, the window as it shows on the screen goes to a BMP file there.
void SaveShot(HWND hWnd, const std::string& strName)
{
    char szDir[MAX_PATH] = "";
    if (::GetEnvironmentVariableA("VELK_SHOT_DIR", szDir, sizeof(szDir)) == 0 || hWnd == NULL)
        return;
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    afxtest::PumpFor(300);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* pBits = NULL;
    HBITMAP hBmp = ::CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hMem, 0, 0, cx, cy, hScreen, rc.left, rc.top, SRCCOPY);
    ::SelectObject(hMem, hOld);
    DWORD dwStride = ((DWORD)cx * 3 + 3) & ~3u;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + dwStride * cy;
    std::ofstream f(std::string(szDir) + "\\" + strName + "-" + Lang() + ".bmp", std::ios::binary);
    f.write((const char*)&fh, sizeof(fh));
    f.write((const char*)&bi.bmiHeader, sizeof(bi.bmiHeader));
    f.write((const char*)pBits, dwStride * cy);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
}

struct ServiceTest : SharedTesterTest
{
    const std::string serial = "71301-00/12345";

    // A visible window of the program that has a child with the id.
    HWND WindowWith(int nID)
    {
        for (HWND h : velk.Visible())
            if (h != velk.m_hMain && ::GetDlgItem(h, nID) != NULL)
                return h;
        return NULL;
    }
    HWND WaitWindowWith(int nID, DWORD dwMs = 20000)
    {
        HWND h = NULL;
        afxtest::PumpUntil([&] { return (h = WindowWith(nID)) != NULL; }, dwMs);
        return h;
    }
    HWND WaitTitled(const std::string& strTitle, DWORD dwMs = 20000)
    {
        HWND h = NULL;
        afxtest::PumpUntil([&] { return (h = velk.FindWindowTitled(strTitle)) != NULL; }, dwMs);
        return h;
    }
    static void Click(HWND hDlg, int nID) { ::PostMessageA(::GetDlgItem(hDlg, nID), BM_CLICK, 0, 0); }
    static bool Enabled(HWND hDlg, int nID)
    {
        HWND h = ::GetDlgItem(hDlg, nID);
        return h != NULL && ::IsWindowEnabled(h) && ::IsWindowVisible(h);
    }
    // The wizard's current page (0 to 4) and a text of it.
    static int Page(HWND hSheet)
    {
        DWORD_PTR hPage = 0, nIndex = (DWORD_PTR)-1;
        ::SendMessageTimeoutA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_ABORTIFHUNG, 5000, &hPage);
        ::SendMessageTimeoutA(hSheet, PSM_HWNDTOINDEX, (WPARAM)hPage, 0, SMTO_ABORTIFHUNG, 5000, &nIndex);
        return (int)nIndex;
    }
    static std::string PageText(HWND hSheet, int nID)
    {
        DWORD_PTR hPage = 0;
        ::SendMessageTimeoutA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_ABORTIFHUNG, 5000, &hPage);
        return WindowText(::GetDlgItem((HWND)hPage, nID));
    }
    // Opens the wizard (1128) or the stored results (1130).
    HWND OpenWizard(UINT nCommand)
    {
        velk.Command(nCommand);
        return WaitWindowWith(ID_WIZNEXT);
    }
    // Next on the page; waits until the measurement has moved on to nPage.
    bool Next(HWND hSheet, int nPage, DWORD dwMs = 60000)
    {
        if (!afxtest::PumpUntil([&] { return Enabled(hSheet, ID_WIZNEXT); }, 10000))
            return false;
        Click(hSheet, ID_WIZNEXT);
        return afxtest::PumpUntil([&] {
            return Page(hSheet) == nPage && (nPage == 4 || Enabled(hSheet, ID_WIZNEXT));
        }, dwMs);
    }
    std::string Info(const std::string& strSerial = "*")
    {
        std::string strFile = TempPfad("velk_emu_info.txt");
        ::DeleteFileA(strFile.c_str());
        emu.Send("info " + strSerial + " " + strFile);
        afxtest::PumpUntil([&] { return ReadFile(strFile).size() > 10; }, 10000);
        std::vector<unsigned char> v = ReadFile(strFile);
        return std::string(v.begin(), v.end());
    }
    std::vector<unsigned char> Dump(DWORD dwAddress, DWORD dwLength)
    {
        std::string strFile = TempPfad("velk_emu_dump.bin");
        ::DeleteFileA(strFile.c_str());
        char szCmd[64];
        snprintf(szCmd, sizeof(szCmd), " %lX %lu ", (unsigned long)dwAddress, (unsigned long)dwLength);
        emu.Send("dump " + serial + szCmd + strFile);
        afxtest::PumpUntil([&] { return ReadFile(strFile).size() == dwLength; }, 10000);
        return ReadFile(strFile);
    }
    std::string Heading(const char* de, const char* en) { return Lang() == "en" ? en : de; }
    // Ends the program without saving the changed project.
    bool CloseDiscarding()
    {
        ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
        return afxtest::PumpUntil([&] {
            if (::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0)
                return true;
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && ::GetDlgItem(h, IDNO) != NULL)
                    ::PostMessageA(h, WM_COMMAND, IDNO, 0);
            return false;
        }, 30000);
    }
};

TEST_F(ServiceTest, WiringTestOfAnIntactCableIsWalkedToTheEndAndStored)
{
    HWND hSheet = OpenWizard(1128);
    ASSERT_NE(hSheet, nullptr);
    EXPECT_EQ(0, Page(hSheet));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hSheet, ID_WIZBACK)));   // page 1 offers Next only
    SaveShot(hSheet, "wizard-page1");
    ASSERT_TRUE(Next(hSheet, 1));
    SaveShot(hSheet, "wizard-page2");
    // Back on page 2 returns to page 1; Next measures page 1 again.
    ASSERT_TRUE(Enabled(hSheet, ID_WIZBACK));
    Click(hSheet, ID_WIZBACK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Page(hSheet) == 0; }));
    ASSERT_TRUE(Next(hSheet, 1));
    ASSERT_TRUE(Next(hSheet, 2));
    SaveShot(hSheet, "wizard-page3");
    ASSERT_TRUE(Next(hSheet, 3));
    SaveShot(hSheet, "wizard-page4");
    ASSERT_TRUE(Next(hSheet, 4));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !PageText(hSheet, 1234).empty(); }));
    EXPECT_EQ(Heading("Erfolgreich", "Successful"), PageText(hSheet, 1222));
    EXPECT_NE(PageText(hSheet, 1230).find("Ohm"), std::string::npos) << PageText(hSheet, 1230);
    EXPECT_NE(PageText(hSheet, 1234).find(" m"), std::string::npos) << PageText(hSheet, 1234);
    EXPECT_EQ("-", PageText(hSheet, 1231));                              // supply lines not measured
    EXPECT_EQ(Heading("Übernehmen", "Apply"), WindowText(::GetDlgItem(hSheet, ID_WIZFINISH)));
    SaveShot(hSheet, "wizard-result");
    std::string strLaenge = PageText(hSheet, 1234);
    Click(hSheet, ID_WIZFINISH);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_NE(WindowText(velk.m_hMain).find('*'), std::string::npos) << WindowText(velk.m_hMain);

    // The project holds the record: the results open on the result page with Close only.
    HWND hResults = OpenWizard(1130);
    ASSERT_NE(hResults, nullptr);
    EXPECT_EQ(4, Page(hResults));
    EXPECT_EQ(Heading("Erfolgreich", "Successful"), PageText(hResults, 1222));
    EXPECT_EQ(strLaenge, PageText(hResults, 1234));
    EXPECT_EQ(Heading("Schließen", "Close"), WindowText(::GetDlgItem(hResults, IDCANCEL)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hResults, ID_WIZFINISH)));
    Click(hResults, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hResults); }));
    EXPECT_TRUE(CloseDiscarding());
}

TEST_F(ServiceTest, WiringTestOfAShortedCableShowsTheErrorAndCancelStoresNothing)
{
    emu.Send("short " + serial + " 0 1 0.5");
    HWND hSheet = OpenWizard(1128);
    ASSERT_NE(hSheet, nullptr);
    // The short ends the test after the first group: the result page shows the error.
    ASSERT_TRUE(Next(hSheet, 4));
    EXPECT_EQ(Heading("Fehler", "Error"), PageText(hSheet, 1222));
    EXPECT_EQ("", PageText(hSheet, 1234));
    SaveShot(hSheet, "wizard-error");
    // Back returns to page 1, where the error occurred.
    Click(hSheet, ID_WIZBACK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Page(hSheet) == 0 && Enabled(hSheet, ID_WIZNEXT); }));
    Click(hSheet, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    emu.Send("intact " + serial);
    // Nothing was stored: the results show a record never measured.
    HWND hResults = OpenWizard(1130);
    ASSERT_NE(hResults, nullptr);
    EXPECT_EQ(Heading("Ergebnisse", "Results"), PageText(hResults, 1222));
    EXPECT_EQ("", PageText(hResults, 1230));
    Click(hResults, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hResults); }));
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ServiceTest, UnpluggingTheTesterDuringTheWiringTestCancelsIt)
{
    HWND hSheet = OpenWizard(1128);
    ASSERT_NE(hSheet, nullptr);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Enabled(hSheet, ID_WIZNEXT); }));
    Click(hSheet, ID_WIZNEXT);
    // Measuring: Next is off until the page is done.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !Enabled(hSheet, ID_WIZNEXT); }));
    emu.Send("unplug " + serial);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }, 20000));
    emu.Send("plug " + serial);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    // Nothing was stored.
    HWND hResults = OpenWizard(1130);
    ASSERT_NE(hResults, nullptr);
    EXPECT_EQ(Heading("Ergebnisse", "Results"), PageText(hResults, 1222));
    Click(hResults, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hResults); }));
    EXPECT_TRUE(velk.CloseAndWait());
}

// An Intel HEX text of the bytes at 0 (16 bytes a record).
std::string HexText(const std::vector<unsigned char>& data)
{
    std::string s;
    char buf[16];
    for (size_t i = 0; i < data.size(); i += 16) {
        size_t n = std::min<size_t>(16, data.size() - i);
        unsigned sum = (unsigned)n + ((i >> 8) & 0xFF) + (i & 0xFF);
        snprintf(buf, sizeof(buf), ":%02X%04X00", (unsigned)n, (unsigned)i);
        s += buf;
        for (size_t k = 0; k < n; k++) {
            snprintf(buf, sizeof(buf), "%02X", data[i + k]);
            s += buf;
            sum += data[i + k];
        }
        snprintf(buf, sizeof(buf), "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        s += buf;
    }
    return s + ":00000001FF\r\n";
}

void WriteText(const std::string& strPath, const std::string& strText)
{
    std::ofstream f(strPath, std::ios::binary);
    f << strText;
}

// In service mode (marker file with the access code in the program's current
// directory) the German build shows the wizard's debug window with the
// measurement log; the English build never does.
TEST_F(ServiceTest, ServiceModeShowsTheDebugWindowWithTheLog)
{
    const char* pszMarker = Lang() == "en" ? "ShowDebugMenu.ini" : "TAVROmode.ini";
    WriteText(pszMarker, "3C0D7B25-E46A-4f1e-92B7-D8A0F6C13E59\r\n");
    HWND hSheet = OpenWizard(1128);
    ASSERT_NE(hSheet, nullptr);
    std::string strTitle = Heading("Verdrahtungstest - Debug", "Wiring Test - Debug");
    if (Lang() == "en") {
        afxtest::PumpFor(500);
        EXPECT_EQ(nullptr, velk.FindWindowTitled(strTitle));
    } else {
        HWND hDebug = WaitTitled(strTitle, 10000);
        ASSERT_NE(hDebug, nullptr);
        ASSERT_TRUE(Next(hSheet, 1));
        std::string strLog = WindowText(::GetDlgItem(hDebug, 1223));
        EXPECT_NE(strLog.find("Messung  0 "), std::string::npos) << strLog;
        EXPECT_NE(strLog.find("HispeedCounter = "), std::string::npos) << strLog;
        EXPECT_NE(strLog.find("******** N\xE4" "chste Seite ********"), std::string::npos) << strLog;
        SaveShot(hDebug, "wizard-debug");
    }
    Click(hSheet, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_EQ(nullptr, velk.FindWindowTitled(strTitle));
    ::DeleteFileA(pszMarker);
    EXPECT_TRUE(velk.CloseAndWait());
}

struct UpdateTest : ServiceTest
{
    HWND m_hAbout = NULL;
    // About box, update button, Yes, the file: the update dialog runs.
    void StartUpdate(int nButton, const std::string& strPath)
    {
        velk.Command(57664);
        m_hAbout = WaitWindowWith(1002);
        ASSERT_NE(m_hAbout, nullptr);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return Enabled(m_hAbout, nButton); }, 10000));
        SaveShot(m_hAbout, "about");
        ::PostMessageA(m_hAbout, WM_COMMAND, nButton, 0);
        HWND hFrage = WaitWindowWith(IDYES);
        ASSERT_NE(hFrage, nullptr);
        ::PostMessageA(hFrage, WM_COMMAND, IDYES, 0);
        HWND hDatei = NULL;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return (hDatei = WindowWith(0x47C)) != NULL || (hDatei = WindowWith(0x480)) != NULL; }));
        HWND hName = ::GetDlgItem(hDatei, 0x47C) != NULL ? ::GetDlgItem(hDatei, 0x47C) : ::GetDlgItem(hDatei, 0x480);
        ::SendMessageA(hName, WM_SETTEXT, 0, (LPARAM)strPath.c_str());
        ::PostMessageA(hDatei, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDatei); }));
    }
    // The error box of the update (OK only) with its text; closed again.
    std::string ErrorBox(DWORD dwMs = 30000)
    {
        HWND hBox = NULL;
        afxtest::PumpUntil([&] {
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && h != m_hAbout && ::GetDlgItem(h, IDOK) != NULL && ::GetDlgItem(h, 1028) == NULL &&
                    ::GetDlgItem(h, IDCANCEL) == NULL)
                    return (hBox = h) != NULL;
            return false;
        }, dwMs);
        if (hBox == NULL)
            return "<no box>";
        std::string s;
        ::EnumChildWindows(hBox, [](HWND h, LPARAM l) -> BOOL {
            char cls[32] = "";
            ::GetClassNameA(h, cls, sizeof(cls));
            if (_stricmp(cls, "Static") == 0)
                *reinterpret_cast<std::string*>(l) += WindowText(h);
            return TRUE;
        }, (LPARAM)&s);
        SaveShot(hBox, "update-error");
        ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        return s;
    }
    bool UpdateEnds(DWORD dwMs = 60000)
    {
        return afxtest::PumpUntil([&] { return WindowWith(1028) == NULL; }, dwMs);
    }
    void CloseAbout()
    {
        ::PostMessageA(m_hAbout, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(m_hAbout); }));
    }
};

TEST_F(UpdateTest, FirmwareUpdateLeavesTheImageInTheProgramArea)
{
    std::vector<unsigned char> image(3000);
    for (size_t i = 0; i < image.size(); i++)
        image[i] = (unsigned char)(i * 7 + 3);
    std::string strPath = TempPfad("velk_update.h86");
    WriteText(strPath, HexText(image));
    ASSERT_NO_FATAL_FAILURE(StartUpdate(1002, strPath));
    HWND hUpdate = WaitWindowWith(1028);
    ASSERT_NE(hUpdate, nullptr);
    SaveShot(hUpdate, "update-firmware");
    ASSERT_TRUE(UpdateEnds());
    EXPECT_EQ(image, Dump(0x40000, (DWORD)image.size()));
    EXPECT_EQ(image, Dump(0x60000, (DWORD)image.size()));
    ASSERT_NO_FATAL_FAILURE(CloseAbout());
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(UpdateTest, CorruptHexFileIsRefusedBeforeAnythingIsWritten)
{
    std::string text = HexText(std::vector<unsigned char>(100, 0x55));
    text[text.find(':', 10) + 12] ^= 1;   // a data digit of the second record: its checksum fails
    std::string strPath = TempPfad("velk_update_bad.h86");
    WriteText(strPath, text);
    ASSERT_NO_FATAL_FAILURE(StartUpdate(1002, strPath));
    std::string strBox = ErrorBox();
    EXPECT_NE(strBox.find(Lang() == "en" ? "converting" : "Konvertieren"), std::string::npos) << strBox;
    ASSERT_TRUE(UpdateEnds());
    EXPECT_EQ(std::vector<unsigned char>(100, 0xFF), Dump(0x60000, 100));
    ASSERT_NO_FATAL_FAILURE(CloseAbout());
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(UpdateTest, FpgaUpdateWritesTheImageAndRestartsTheController)
{
    std::string strPath = TempPfad("velk_update_fpga.hex");
    WriteText(strPath, "0A0B0C");
    ASSERT_NO_FATAL_FAILURE(StartUpdate(1003, strPath));
    HWND hUpdate = WaitWindowWith(1028);
    ASSERT_NE(hUpdate, nullptr);
    SaveShot(hUpdate, "update-fpga");
    ASSERT_TRUE(UpdateEnds());
    EXPECT_EQ((std::vector<unsigned char>{0x46, 0x50, 0x47, 0x41, 3, 0, 0, 0, 0x0A, 0x0B, 0x0C}), Dump(0xFFF88000u, 11));
    EXPECT_NE(Info().find("resets=1"), std::string::npos) << Info();
    ASSERT_NO_FATAL_FAILURE(CloseAbout());
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(UpdateTest, UnpluggingDuringAnUpdateEndsItWithAMessageAndTheTesterStaysUsable)
{
    std::string strPath = TempPfad("velk_update_fpga_gross.hex");
    WriteText(strPath, std::string(2 * 200000, 'A'));
    ASSERT_NO_FATAL_FAILURE(StartUpdate(1003, strPath));
    HWND hUpdate = WaitWindowWith(1028);
    ASSERT_NE(hUpdate, nullptr);
    // Some blocks are written, then the tester goes.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::SendMessageA(::GetDlgItem(hUpdate, 1028), PBM_GETPOS, 0, 0) >= 3; }, 30000));
    emu.Send("unplug " + serial);
    std::string strBox = ErrorBox();
    EXPECT_NE(strBox.find(Lang() == "en" ? "downloading" : "Download"), std::string::npos) << strBox;
    ASSERT_TRUE(UpdateEnds());
    ASSERT_NO_FATAL_FAILURE(CloseAbout());
    emu.Send("plug " + serial);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    EXPECT_NE(velk.AboutTesterText().find(serial), std::string::npos);
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ServiceTest, SerialNumberOfAUserDefinedTypeIsWritten)
{
    velk.Command(32815);
    HWND hDlg = WaitWindowWith(1253);
    ASSERT_NE(hDlg, nullptr);
    HWND hTyp = ::GetDlgItem(hDlg, 1253);
    ::SendMessageA(hTyp, CB_SETCURSEL, 0, 0);
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(1253, CBN_SELCHANGE), (LPARAM)hTyp);
    ::SendMessageA(::GetDlgItem(hDlg, 1251), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageA(::GetDlgItem(hDlg, 1026), WM_SETTEXT, 0, (LPARAM)"PRUEF-4711");
    SaveShot(hDlg, "serialnumber");
    ASSERT_TRUE(Enabled(hDlg, IDOK));
    Click(hDlg, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    std::string s;
    EXPECT_TRUE(afxtest::PumpUntil([&] { return (s = Info()).find("serial=PRUEF-4711\n") != std::string::npos; }, 10000)) << s;
    EXPECT_NE(s.find("cantypes=FFFF00FFFF"), std::string::npos) << s;   // CANopen only
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ServiceTest, RelayTestSendsTheRelayWordAndShowsTheValues)
{
    velk.Command(32850);
    HWND hDlg = WaitWindowWith(1113);
    ASSERT_NE(hDlg, nullptr);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !WindowText(::GetDlgItem(hDlg, 1113)).empty(); }, 10000));
    EXPECT_EQ(Lang() == "en" ? "2.500 V" : "2,500 V", WindowText(::GetDlgItem(hDlg, 1113)));
    EXPECT_EQ("", WindowText(::GetDlgItem(hDlg, 1116)));
    Click(hDlg, 1097);
    Click(hDlg, 1109);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Info().find("relay=1001") != std::string::npos; }, 10000)) << Info();
    ASSERT_TRUE(afxtest::PumpUntil([&] { return WindowText(::GetDlgItem(hDlg, 1116)) == "120 Ohm"; }, 10000))
        << WindowText(::GetDlgItem(hDlg, 1116));
    SaveShot(hDlg, "relaytest");
    ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    EXPECT_TRUE(velk.CloseAndWait());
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

// The job files of the test printer (tools/cups-env), Windows paths.
std::vector<std::string> PrintJobs()
{
    std::vector<std::string> jobs;
    char sz[MAX_PATH];
    DWORD n = ::GetEnvironmentVariableA("VELK_PRINT_DIR", sz, sizeof(sz));
    if (n == 0 || n >= sizeof(sz))
        return jobs;
    std::string strDir(sz);
    if (strDir[0] == '/') {
        std::replace(strDir.begin(), strDir.end(), '/', '\\');
        strDir = "Z:" + strDir;
    }
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((strDir + "\\*.ps").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return jobs;
    do
        jobs.push_back(strDir + "\\" + fd.cFileName);
    while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return jobs;
}

// For a look by hand: VELK_REPORT_SHOT names a Unix folder for screenshots
// (imagemagick's import on the test display).
void ReportShot(const char* pszName)
{
    char szShot[MAX_PATH];
    if (::GetEnvironmentVariableA("VELK_REPORT_SHOT", szShot, MAX_PATH) == 0)
        return;
    afxtest::PumpUntil([] { return false; }, 1500);
    std::string strCmd = "/bin/sh -c \"import -window root " + std::string(szShot) + "/" + pszName + "-" + Lang() + ".png\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (::CreateProcessA(NULL, &strCmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    afxtest::PumpUntil([] { return false; }, 3000);
}

TEST_F(ProgramTest, FileMenuPreviewsAndPrintsTheTestRecord)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    // Print preview (File menu): the settings dialog first, then the preview
    // container covers the view.
    HWND hEinstellungen = OpenSheet(velk, 32969);
    ASSERT_NE(hEinstellungen, nullptr);
    EXPECT_EQ(WindowText(hEinstellungen),
              Lang() == "en" ? "Print test record - Settings" : "Prüfprotokoll drucken - Einstellungen");
    EXPECT_NE(::GetDlgItem(hEinstellungen, 1069), nullptr);
    // No wiring test was run: its check box is off and disabled.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hEinstellungen, 1065)));
    EXPECT_EQ(::SendMessageA(::GetDlgItem(hEinstellungen, 1065), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Customer data can be changed while the address field is on.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hEinstellungen, 1058)));
    ReportShot("settings");
    ::PostMessageA(hEinstellungen, WM_COMMAND, IDOK, 0);
    // The active view is the frame's pane 0xE900; the preview's container is
    // a child of it with the same id.
    HWND hView = CVelkProcess::FindChild(velk.m_hMain, 0xE900);
    ASSERT_NE(hView, nullptr);
    HWND hContainer = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hContainer = CVelkProcess::FindChild(hView, 0xE900)) != NULL; },
                                   20000));
    EXPECT_TRUE(::IsWindowVisible(hContainer));
    ReportShot("preview");
    // A second preview command while one is open does nothing.
    velk.Command(32969);
    // Close button of the preview's tool bar: its command goes to the host.
    HWND hHost = CVelkProcess::FindChild(hContainer, 0xE900);
    ASSERT_NE(hHost, nullptr);
    ::PostMessageA(hHost, WM_COMMAND, 30571, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hContainer); }, 10000));

    // Printing without the dialog lands as one job with one page.
    if (::GetEnvironmentVariableA("VELK_PRINT_DIR", NULL, 0) != 0) {
        const std::vector<std::string> vorher = PrintJobs();
        velk.Command(57608);   // print direct
        std::string strJob;
        afxtest::PumpUntil(
            [&] {
                for (const std::string& s : PrintJobs())
                    if (std::find(vorher.begin(), vorher.end(), s) == vorher.end())
                        return !(strJob = s).empty();
                return false;
            },
            30000);
        EXPECT_FALSE(strJob.empty()) << "no print job";
        if (!strJob.empty()) {
            afxtest::PumpUntil([] { return false; }, 300);
            std::vector<unsigned char> ps = ReadFile(strJob);
            std::string str(ps.begin(), ps.end());
            EXPECT_NE(str.find("%%Page: 1"), std::string::npos);
            ::DeleteFileA(strJob.c_str());
        }
    }
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

TEST_F(ProgramTest, FileMenuOpensTheExportSheet)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    HWND hSheet = OpenSheet(velk, 32958);
    ASSERT_NE(hSheet, nullptr);
    EXPECT_EQ(WindowText(hSheet), Lang() == "en" ? "Export measurement as..." : "Messung exportieren als...");
    EXPECT_EQ(WindowText(::GetDlgItem(hSheet, IDOK)), Lang() == "en" ? "Export CSV file" : "CSV-Datei exportieren");
    EXPECT_NE(::GetDlgItem(hSheet, 1296), nullptr);
    ReportShot("export");
    ::PostMessageA(hSheet, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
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
