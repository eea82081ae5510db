// The test record and the export sheet in the running program.
#include "ProgramHarness.h"

using namespace programtest;

namespace {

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
    std::string strCmd =
        "/bin/sh -c \"import -window root " + std::string(szShot) + "/" + pszName + "-" + Lang() + ".png\"";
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
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return (hContainer = CVelkProcess::FindChild(hView, 0xE900)) != NULL; }, 20000));
    EXPECT_TRUE(::IsWindowVisible(hContainer));
    ReportShot("preview");
    // A second preview command while one is open does nothing.
    velk.Command(32969);
    // Close button of the preview's tool bar: its command goes to the host.
    HWND hHost = NULL;
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return (hHost = CVelkProcess::FindChild(hContainer, 0xE900)) != NULL; }, 10000));
    ::PostMessageA(hHost, WM_COMMAND, 30571, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hContainer); }, 10000));

    // Printing without the dialog from the one-node view (which passes the
    // command on to the frame) lands as one job with one page.
    ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
    if (::GetEnvironmentVariableA("VELK_PRINT_DIR", NULL, 0) != 0) {
        const std::vector<std::string> vorher = PrintJobs();
        velk.Command(57608); // print direct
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

} // namespace
