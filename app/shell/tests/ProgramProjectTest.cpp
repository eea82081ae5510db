// The project's scans and its load and save windows in the running program.
#include "ProgramHarness.h"

using namespace programtest;

namespace {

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

// Saves the open project (File Save) and waits until the file is there again
// and the save has ended. No save may run before: the file must go, so that
// only this save's rename brings it back (read while a save replaced it, the
// save failed).
std::vector<unsigned char> Speichere(CVelkProcess& velk, const std::string& strPfad)
{
    const DWORD dwFehler = ::DeleteFileA(strPfad.c_str()) ? ERROR_SUCCESS : ::GetLastError();
    EXPECT_TRUE(dwFehler == ERROR_SUCCESS || dwFehler == ERROR_FILE_NOT_FOUND) << "not deleted: error " << dwFehler;
    velk.Command(57603);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ReadFile(strPfad).size() > 16 && velk.OtherWindows() == 0; }, 20000))
        << velk.OtherWindowsText();
    return ReadFile(strPfad);
}

TEST_F(ProgramTest, NodeAndBaudrateScansRunToTheEndOrAreCancelled)
{
    std::string strPfad = TempPath("shelltest_scan.velk");
    ::DeleteFileA(strPfad.c_str());
    // Nodes a scan finds before it is cancelled stay in the project: the
    // tester holds its reports back while the scans are cancelled.
    CEmulatorProcess emu;
    ASSERT_TRUE(emu.Start("71301-00/12345"));
    ASSERT_TRUE(emu.SendAndWait("hold 71301-00/12345 1"));
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("pipe", "/View=4", emu.m_strPipe.c_str()));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    ASSERT_TRUE(SaveAsByDialog(velk, strPfad));
    std::vector<unsigned char> vorher = Speichere(velk, strPfad);
    ASSERT_GT(vorher.size(), 16u);

    // Both scans cancelled: the project stays as it was.
    for (UINT nScan : {1021u, 1020u}) {
        velk.Command(nScan);
        HWND hDlg = NULL;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return (hDlg = DialogMit(velk, 1071)) != NULL; }));
        ClickItem(hDlg, IDCANCEL);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    }
    EXPECT_EQ(Speichere(velk, strPfad), vorher);
    ASSERT_TRUE(emu.SendAndWait("hold 71301-00/12345 0"));

    // The node scan to the end: the segment's three nodes.
    velk.Command(1021);
    HWND hDlg = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hDlg = DialogMit(velk, 1316)) != NULL; }));
    EXPECT_EQ(WindowText(hDlg), Lang() == "en" ? "Station scan" : "Teilnehmerscan");
    std::string strNeu = Lang() == "en" ? "Number of stations added :  3" : "Anzahl Teilnehmer Neu       :  3";
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(::GetDlgItem(hDlg, 1316)) == strNeu; }, 20000))
        << WindowText(::GetDlgItem(hDlg, 1316));
    ClickItem(hDlg, IDCANCEL);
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
    ClickItem(hDlg, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    EXPECT_TRUE(velk.CloseAndWait()) << velk.OtherWindowsText();
    ::DeleteFileA(strPfad.c_str());
}

// A CAN project of nNodes new nodes (made active when bActive), written as
// the document writes it.
bool WriteLargeProject(const std::string& strPath, int nNodes, BOOL bActive)
{
    CVELKDocDatenCAN daten;
    for (int i = 0; i < nNodes; i++) {
        daten.AddTeilnehmer(-1);
        if (bActive)
            daten.GetTeilnehmerListe()->GetTeilnehmer(i)->SetAktiv(TRUE);
    }
    CFile datei;
    if (!datei.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite))
        return false;
    CArchive ar(&datei, CArchive::store);
    ar << static_cast<CObject*>(&daten);
    ar.Close();
    datei.Close();
    return true;
}

TEST_F(ProgramTest, LargeProjectIsLoadedAndSavedWithTheProgressWindow)
{
    std::string strPfad = TempPath("shelltest_gross.velk");
    ASSERT_TRUE(WriteLargeProject(strPfad, 20000, FALSE));
    std::string strName = Lang() == "en" ? "Ondrafix - Application Software" : "Ondrafix - Bediensoftware";
    std::string strLade =
        strName + (Lang() == "en" ? " - Loading file, please wait..." : " - Lade Datei, bitte warten...");
    std::string strSichere =
        strName + (Lang() == "en" ? " - Saving file, please wait..." : " - Sichere Datei, bitte warten...");
    CVelkProcess velk;
    BOOL bLadeFenster = FALSE;
    velk.m_WaehrendStart = [&] {
        if (ZeigtFenster(velk, strLade))
            bLadeFenster = TRUE;
    };
    ASSERT_TRUE(velk.Start("71301-00/12345", "\"" + strPfad + "\""));
    EXPECT_TRUE(bLadeFenster);
    // The main window shows before the views have taken the loaded project.
    EXPECT_TRUE(
        afxtest::PumpUntil([&] { return Titel(velk.m_hMain).find("shelltest_gross") != std::string::npos; }, 60000))
        << Titel(velk.m_hMain);
    EXPECT_EQ(velk.FindWindowTitled(strLade), nullptr);

    // The save's window may show for a moment only: the program's main thread
    // writes down every window it shows, and the test reads the record after
    // the save (a test starved meanwhile misses nothing).
    ULONGLONG nVorher = ReadFile(strPfad).size();
    const std::string strShown = TempPath(("velk-shown-" + std::to_string(velk.m_pi.dwProcessId) + ".txt").c_str());
    ::DeleteFileA(strShown.c_str());
    HMODULE hLog = ::LoadLibraryA((BuildDir() + "\\app\\shell\\VELKWindowLog.dll").c_str());
    ASSERT_NE(hLog, nullptr);
    auto pfnHook = (HOOKPROC)(void (*)(void))::GetProcAddress(hLog, "WindowLogHook");
    ASSERT_NE(pfnHook, nullptr);
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, pfnHook, hLog, velk.m_pi.dwThreadId);
    ASSERT_NE(hHook, nullptr);
    auto gezeigt = [&] {
        const std::vector<unsigned char> log = ReadFile(strShown);
        return std::string(log.begin(), log.end());
    };
    velk.Command(57603);
    // Shown, and then gone again: the save has ended.
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return gezeigt().find(strSichere + "\n") != std::string::npos && !ZeigtFenster(velk, strSichere); },
        60000))
        << gezeigt();
    ::UnhookWindowsHookEx(hHook);
    ::FreeLibrary(hLog);
    ::DeleteFileA(strShown.c_str());
    EXPECT_EQ(ReadFile(strPfad).size(), nVorher);

    // Save As by the dialog returns once the save has ended: the file is
    // whole and the progress window gone.
    const std::string strKopie = TempPath("shelltest_gross_kopie.velk");
    ::DeleteFileA(strKopie.c_str());
    ASSERT_TRUE(SaveAsByDialog(velk, strKopie));
    EXPECT_EQ(ReadFile(strKopie).size(), nVorher);
    EXPECT_EQ(velk.OtherWindows(), 0) << velk.OtherWindowsText();
    EXPECT_TRUE(velk.CloseAndWait());
    ::DeleteFileA(strPfad.c_str());
    ::DeleteFileA(strKopie.c_str());
}

// View 3 shown at the start takes a large project of active nodes into its
// node choice: the prompt and every node (a message or more per node on the
// main thread, each of which a thread hook on sent messages made dear).
TEST_F(ProgramTest, LargeProjectOfActiveNodesFillsViewThreesNodeChoice)
{
    const int nKnoten = 20000;
    std::string strPfad = TempPath("shelltest_gross_aktiv.velk");
    ASSERT_TRUE(WriteLargeProject(strPfad, nKnoten, TRUE));
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=3 \"" + strPfad + "\""));
    auto anzahl = [&] { return (int)SendToProgram(::GetDlgItem(ViewWnd(velk), 1070), CB_GETCOUNT, 0, 0); };
    EXPECT_TRUE(afxtest::PumpUntil([&] { return anzahl() == nKnoten + 1; }, 120000)) << anzahl();
    EXPECT_TRUE(velk.CloseAndWait());
    ::DeleteFileA(strPfad.c_str());
}

} // namespace
