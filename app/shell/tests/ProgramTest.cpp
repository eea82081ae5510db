// The real program under Wine, driven from outside by menus, keys and window
// messages: start with emulated testers, project New/Save/Open, unplugging
// and replugging the tester while idle and while measuring, the tester
// selection with two testers, the about box, and a clean end from each state.
#include "ProgramHarness.h"

using namespace programtest;

namespace {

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

    // F1 opens the manual beside the program; without one a box names the
    // file and the folder. F1 again while the box is open adds no second box.
    const std::string strManual = Lang() == "en" ? "VELK Manual" : "VELK-Handbuch";
    ASSERT_TRUE(PressKeyInFront(velk, VK_F1));
    HWND hBox = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hBox = velk.FindWindowTitled(strManual)) != NULL; }));
    EXPECT_NE(StaticTexts(hBox).find(Lang() == "en" ? "\"VELK-Manual.pdf\"" : "\"VELK-Handbuch.pdf\""),
              std::string::npos)
        << StaticTexts(hBox);
    velk.Command(57670);
    afxtest::PumpFor(500);
    int nBoxes = 0;
    for (HWND h : velk.Visible())
        nBoxes += WindowText(h) == strManual;
    EXPECT_EQ(nBoxes, 1);
    ClickItem(hBox, IDOK);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hBox); }));
    // The frame's other help commands: context help and the help finder open
    // the manual as well; the default-help command is not one of them.
    const struct
    {
        UINT nID;
        bool bManual;
    } aHilfe[] = {{57669, true}, {57667, true}, {57671, false}};
    for (const auto& h : aHilfe) {
        velk.Command(h.nID);
        hBox = NULL;
        bool bBox = afxtest::PumpUntil([&] { return (hBox = velk.FindWindowTitled(strManual)) != NULL; }, 3000);
        EXPECT_EQ(h.bManual, bBox) << h.nID;
        if (bBox) {
            ClickItem(hBox, IDOK);
            EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hBox); }));
        }
    }

    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The manual opens with the viewer the shell names for the ".pdf" type: the
// viewer's path (which holds a blank) in quotes, then the quoted manual
// beside the program. A viewer that is no ".exe" program gets the box.
TEST_F(ProgramTest, ManualOpensWithTheViewerTheShellNamesForIt)
{
    const std::string strFile = Lang() == "en" ? "VELK-Manual.pdf" : "VELK-Handbuch.pdf";
    const std::string strManual = Lang() == "en" ? "VELK Manual" : "VELK-Handbuch";
    struct Folder
    {
        std::string strDir, strExe, strPdf, strViewerDir, strViewer, strCmd;
        bool bCopied;
        Folder(const std::string& strFile, const std::string& strViewerDirIn)
            : strDir(TempPath("velk manual")), strExe(strDir + "\\VELK.exe"), strPdf(strDir + "\\" + strFile),
              strViewerDir(strViewerDirIn), strViewer(strViewerDir + "\\notepad.exe"),
              strCmd(strViewerDir + "\\viewer.cmd")
        {
            ::CreateDirectoryA(strDir.c_str(), NULL);
            ::CreateDirectoryA(strViewerDir.c_str(), NULL);
            char szWin[MAX_PATH];
            ::GetWindowsDirectoryA(szWin, MAX_PATH);
            bCopied = ::CopyFileA((BuildDir() + "\\bin\\" + Lang() + "\\VELK.exe").c_str(), strExe.c_str(), FALSE)
                      && ::CopyFileA((std::string(szWin) + "\\notepad.exe").c_str(), strViewer.c_str(), FALSE);
            // The manual empty, the script one that ends at once.
            for (const std::string& str : {strPdf, strCmd}) {
                HANDLE h = ::CreateFileA(str.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
                bCopied = bCopied && h != INVALID_HANDLE_VALUE;
                DWORD dw = 0;
                if (str == strCmd)
                    ::WriteFile(h, "@exit\r\n", 7, &dw, NULL);
                ::CloseHandle(h);
            }
        }
        ~Folder()
        {
            for (const std::string& str : {strExe, strPdf, strViewer, strCmd})
                ::DeleteFileA(str.c_str());
            ::RemoveDirectoryA(strDir.c_str());
            ::RemoveDirectoryA(strViewerDir.c_str());
        }
    } folder(strFile, TempPath("velk manual viewer"));
    ASSERT_TRUE(folder.bCopied);
    // The ".pdf" type, opened by the given program (the prefix's own
    // association is put back afterwards).
    struct Association
    {
        char szOld[MAX_PATH] = "";
        LONG cbOld = sizeof(szOld);
        bool bHad;
        Association() { bHad = ::RegQueryValueA(HKEY_CLASSES_ROOT, ".pdf", szOld, &cbOld) == ERROR_SUCCESS; }
        void Set(const std::string& strProgram)
        {
            const std::string strCommand = "\"" + strProgram + "\" \"%1\"";
            ::RegSetValueA(HKEY_CLASSES_ROOT, ".pdf", REG_SZ, "VelkTestPdf", 11);
            ::RegSetValueA(HKEY_CLASSES_ROOT, "VelkTestPdf\\shell\\open\\command", REG_SZ, strCommand.c_str(),
                           (DWORD)strCommand.size());
        }
        ~Association()
        {
            ::RegDeleteTreeA(HKEY_CLASSES_ROOT, "VelkTestPdf");
            if (bHad)
                ::RegSetValueA(HKEY_CLASSES_ROOT, ".pdf", REG_SZ, szOld, (DWORD)strlen(szOld));
            else
                ::RegDeleteTreeA(HKEY_CLASSES_ROOT, ".pdf");
        }
    } association;

    association.Set(folder.strViewer);
    CVelkProcess velk;
    velk.m_strExe = folder.strExe;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(PressKeyInFront(velk, VK_F1));
    // The viewer shows the manual in its caption.
    HWND hViewer = NULL;
    std::pair<HWND*, const std::string*> find(&hViewer, &strFile);
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            ::EnumWindows(
                [](HWND h, LPARAM l) -> BOOL {
                    auto* p = reinterpret_cast<std::pair<HWND*, const std::string*>*>(l);
                    if (::IsWindowVisible(h) && WindowText(h).find(*p->second) != std::string::npos
                        && WindowText(h).find(".pdf") != std::string::npos) {
                        *p->first = h;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&find));
            return hViewer != NULL;
        },
        10000));
    EXPECT_EQ(velk.FindWindowTitled(strManual), nullptr);
    if (hViewer != NULL) {
        DWORD dwPid = 0;
        ::GetWindowThreadProcessId(hViewer, &dwPid);
        HANDLE hViewerProcess = ::OpenProcess(SYNCHRONIZE, FALSE, dwPid);
        ::PostMessageA(hViewer, WM_CLOSE, 0, 0);
        if (hViewerProcess != NULL) {
            EXPECT_EQ(::WaitForSingleObject(hViewerProcess, 10000), WAIT_OBJECT_0);
            ::CloseHandle(hViewerProcess);
        }
    }

    // A viewer that is not an ".exe" program is not run: the box names the
    // manual and its folder.
    association.Set(folder.strCmd);
    ASSERT_TRUE(PressKeyInFront(velk, VK_F1));
    HWND hBox = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hBox = velk.FindWindowTitled(strManual)) != NULL; }));
    EXPECT_NE(StaticTexts(hBox).find("\"" + strFile + "\""), std::string::npos) << StaticTexts(hBox);
    EXPECT_NE(StaticTexts(hBox).find("velk manual\""), std::string::npos) << StaticTexts(hBox);
    ClickItem(hBox, IDOK);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hBox); }));

    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The graphics export's list of image types is made at the start and stores
// the type chosen last at the end, the first type when none was chosen.
TEST_F(ProgramTest, ProgramEndStoresTheGraphicsExportType)
{
    for (const char* pszStored : {"", ".png"}) {
        if (*pszStored != 0) {
            HKEY hKey;
            ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, (RegKey() + "\\Options").c_str(), 0, NULL, 0, KEY_SET_VALUE,
                                        NULL, &hKey, NULL),
                      ERROR_SUCCESS);
            ::RegSetValueExA(hKey, "GrafikExportTyp", 0, REG_SZ, (const BYTE*)pszStored, 5);
            ::RegCloseKey(hKey);
        }
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start("71301-00/12345"));
        EXPECT_TRUE(velk.CloseAndWait());
        EXPECT_EQ(GetOption("GrafikExportTyp"), *pszStored != 0 ? pszStored : ".bmp");
    }
}

// The shell's balloon setting is read whatever its size: a value longer than
// a flag whose first byte is 1 makes both tool tips balloons.
TEST_F(ProgramTest, LongBalloonSettingMakesTheToolTipsBalloons)
{
    const char szKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\";
    struct Setting
    {
        HKEY hKey = NULL;
        std::vector<BYTE> old;
        DWORD dwType = 0;
        bool bHad = false;
        explicit Setting(const char* pszKey)
        {
            ::RegCreateKeyExA(HKEY_CURRENT_USER, pszKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL);
            DWORD cb = 0;
            bHad = ::RegQueryValueExA(hKey, "EnableBalloonTips", NULL, &dwType, NULL, &cb) == ERROR_SUCCESS;
            old.resize(cb + 1);
            if (bHad)
                ::RegQueryValueExA(hKey, "EnableBalloonTips", NULL, &dwType, old.data(), &cb);
            old.resize(cb);
        }
        ~Setting()
        {
            if (bHad)
                ::RegSetValueExA(hKey, "EnableBalloonTips", 0, dwType, old.data(), (DWORD)old.size());
            else
                ::RegDeleteValueA(hKey, "EnableBalloonTips");
            ::RegCloseKey(hKey);
        }
    } setting(szKey);
    ASSERT_NE(setting.hKey, nullptr);
    BYTE abLang[20] = {1};
    ASSERT_EQ(::RegSetValueExA(setting.hKey, "EnableBalloonTips", 0, REG_BINARY, abLang, sizeof(abLang)),
              ERROR_SUCCESS);
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    struct Count
    {
        DWORD dwPid;
        int nBalloons;
    } count = {velk.m_pi.dwProcessId, 0};
    ::EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            auto* p = reinterpret_cast<Count*>(l);
            DWORD dwPid = 0;
            char szClass[64] = "";
            ::GetWindowThreadProcessId(h, &dwPid);
            ::GetClassNameA(h, szClass, sizeof(szClass));
            if (dwPid == p->dwPid && strcmp(szClass, "tooltips_class32") == 0
                && (::GetWindowLongA(h, GWL_STYLE) & TTS_BALLOON) != 0)
                ++p->nBalloons;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_GE(count.nBalloons, 2);
    EXPECT_TRUE(velk.CloseAndWait());
}

// The Debug menu shows only for the program's own access code in the marker
// file; a code of the profile's choosing does not count.
TEST_F(ProgramTest, ServiceModeTakesOnlyTheProgramsAccessCode)
{
    const std::string strMarker = Lang() == "en" ? "ShowDebugMenu.ini" : "TAVROmode.ini";
    HKEY hKey;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, (RegKey() + "\\Options").c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL,
                                &hKey, NULL),
              ERROR_SUCCESS);
    ::RegSetValueExA(hKey, "ServiceAccessCode", 0, REG_SZ, (const BYTE*)"anderer-code", 13);
    ::RegCloseKey(hKey);
    auto menuItems = [&](const std::string& strCode) {
        WriteText(strMarker, strCode + "\r\n");
        CVelkProcess velk;
        if (!velk.Start("71301-00/12345"))
            return -1;
        HWND hBar = ::GetDlgItem(::GetDlgItem(velk.m_hMain, AFX_IDW_DOCKBAR_TOP), 32985);
        const int n = hBar != NULL ? (int)SendToProgram(hBar, TB_BUTTONCOUNT, 0, 0) : -2;
        velk.CloseAndWait();
        return n;
    };
    const int nAnderer = menuItems("anderer-code");
    const int nEigener = menuItems("3C0D7B25-E46A-4f1e-92B7-D8A0F6C13E59");
    ::DeleteFileA(strMarker.c_str());
    ASSERT_GT(nAnderer, 0);
    EXPECT_EQ(nEigener, nAnderer + 1);
}

// The about box opens with the focus on OK and nothing of the tester's
// properties selected; the properties edit keeps its default tab stops.
TEST_F(ProgramTest, AboutBoxShowsTheTesterPropertiesWithDefaultTabStopsUnselected)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    // The tester is open: the segment view's node scan is enabled.
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));
    HWND hAbout = velk.OpenAboutBox();
    ASSERT_NE(hAbout, nullptr);
    HWND hEdit = ::GetDlgItem(hAbout, 1004);
    std::string strText;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] { return (strText = WindowText(hEdit)).find("71301") != std::string::npos; }, 5000));
    afxtest::PumpFor(1500);
    const LRESULT sel = SendToProgram(hEdit, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(sel), HIWORD(sel)) << "selected: " << LOWORD(sel) << ".." << HIWORD(sel);
    GUITHREADINFO gti = {sizeof(gti)};
    ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(hAbout, NULL), &gti));
    EXPECT_EQ(gti.hwndFocus, ::GetDlgItem(hAbout, IDOK));
    // The x of the first character after each line's tabs.
    auto valueColumns = [&](std::string& strZeilen) {
        std::vector<int> xWerte;
        strZeilen.clear();
        for (size_t nStart = 0; nStart < strText.size();) {
            size_t nEnde = strText.find("\r\n", nStart);
            if (nEnde == std::string::npos)
                nEnde = strText.size();
            size_t nTab = strText.find('\t', nStart);
            if (nTab < nEnde) {
                while (strText[nTab] == '\t')
                    nTab++;
                const LRESULT pos = SendToProgram(hEdit, EM_POSFROMCHAR, nTab, 0);
                xWerte.push_back((short)LOWORD(pos));
                strZeilen += strText.substr(nStart, nEnde - nStart) + " @" + std::to_string(xWerte.back()) + "\n";
            }
            nStart = nEnde + 2;
        }
        return xWerte;
    };
    std::string strZeilen, strStandard;
    const std::vector<int> xWerte = valueColumns(strZeilen);
    // Six labelled lines; a wrapped list of CAN types continues on lines
    // that start with tabs too.
    ASSERT_GE(xWerte.size(), 6u) << strText;
    // The edit's default stops (32 dialog units each) put the values where
    // they stood.
    SendToProgram(hEdit, EM_SETTABSTOPS, 0, 0);
    EXPECT_EQ(xWerte, valueColumns(strStandard)) << strZeilen << "default stops:\n" << strStandard;
    // The themed dialog: its texts lie on the tab frame 1090 (hidden without
    // visual styles), the update buttons are the toolkit's (owner drawn).
    char szKlasse[64] = "";
    ::GetClassNameA(::GetDlgItem(hAbout, 1090), szKlasse, sizeof(szKlasse));
    EXPECT_STREQ(szKlasse, "SysTabControl32");
    for (int nKnopf : {1002, 1003})
        EXPECT_EQ(::GetWindowLongA(::GetDlgItem(hAbout, nKnopf), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW) << nKnopf;
    EXPECT_EQ(WindowText(::GetDlgItem(hAbout, 1014)).rfind("Version ", 0), 0u) << WindowText(::GetDlgItem(hAbout, 1014));
    SaveShot(hAbout, "about-properties");
    ClickItem(hAbout, IDOK);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hAbout); }));
    EXPECT_TRUE(velk.CloseAndWait());
}

// The main frame has no sizing border: the system menu's Size starts no
// size loop (the size would grow and leave empty strips beside the view).
TEST_F(ProgramTest, SystemMenuSizeLeavesTheFixedFrameAlone)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    // The tester is open: the segment view's node scan is enabled.
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));
    ASSERT_EQ(::GetWindowLong(velk.m_hMain, GWL_STYLE) & WS_THICKFRAME, 0);
    RECT rcVorher, rcNachher;
    ::GetWindowRect(velk.m_hMain, &rcVorher);
    ::PostMessageA(velk.m_hMain, WM_SYSCOMMAND, SC_SIZE, 0);
    afxtest::PumpFor(1000);
    GUITHREADINFO gti = {sizeof(gti)};
    ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(velk.m_hMain, NULL), &gti));
    const bool bSizeLoop = (gti.flags & GUI_INMOVESIZE) != 0;
    if (bSizeLoop) {
        ASSERT_TRUE(PressKeyInFront(velk, VK_ESCAPE));
    }
    EXPECT_FALSE(bSizeLoop);
    ::GetWindowRect(velk.m_hMain, &rcNachher);
    EXPECT_TRUE(::EqualRect(&rcVorher, &rcNachher));
    EXPECT_TRUE(velk.CloseAndWait());
}

// The debug window's title in the tested language.
std::string DebugWindowTitle()
{
    return Lang() == "en" ? "Ondrafix - Debugging Window" : "Ondrafix - Debugfenster";
}

// The whole text of a pane of the program (an edit control).
std::string PaneText(HWND hEdit)
{
    DWORD_PTR n = 0;
    ::SendMessageTimeoutA(hEdit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &n);
    std::string s(n + 1, '\0');
    ::SendMessageTimeoutA(hEdit, WM_GETTEXT, n + 1, (LPARAM)&s[0], SMTO_ABORTIFHUNG, 5000, &n);
    s.resize(n);
    return s;
}

int PaneLines(HWND hEdit)
{
    return (int)SendToProgram(hEdit, EM_GETLINECOUNT, 0, 0);
}

// Ctrl+Alt+O shows the debug output window (hidden from the start) along the
// bottom of the work area; its left pane holds the program's log: the tester
// it opened, the commands with their answers and the online-trigger thread's
// states; both panes keep the same number of lines; the close box hides it.
TEST_F(ProgramTest, DebugWindowOpensWithCtrlAltOAndShowsTheLog)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    const std::string strTitle = DebugWindowTitle();
    EXPECT_EQ(velk.FindWindowTitled(strTitle), nullptr);
    auto pressCtrlAltO = [&] {
        if (!BringToFront(velk))
            return false;
        INPUT in[6] = {};
        const WORD vk[3] = {VK_CONTROL, VK_MENU, 'O'};
        for (int i = 0; i < 3; i++) {
            in[i].type = in[5 - i].type = INPUT_KEYBOARD;
            in[i].ki.wVk = in[5 - i].ki.wVk = vk[i];
            in[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
        }
        return ::SendInput(6, in, sizeof(INPUT)) == 6;
    };
    ASSERT_TRUE(pressCtrlAltO());
    HWND hDebug = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hDebug = velk.FindWindowTitled(strTitle)) != NULL; }));
    EXPECT_EQ(WindowText(::GetDlgItem(hDebug, 1021)), Lang() == "en" ? "PC Program" : "PC-Programm");
    EXPECT_EQ(WindowText(::GetDlgItem(hDebug, 1022)), "Ondrafix");
    EXPECT_EQ(SendToProgram(::GetDlgItem(hDebug, 1021), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendToProgram(::GetDlgItem(hDebug, 1022), BM_GETCHECK, 0, 0), BST_CHECKED);
    RECT rcArbeit, rc;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArbeit, 0);
    ::GetWindowRect(hDebug, &rc);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.right, rcArbeit.right);
    EXPECT_EQ(rc.bottom, rcArbeit.bottom);
    HWND hLinks = ::GetDlgItem(hDebug, 1023), hRechts = ::GetDlgItem(hDebug, 1024);
    std::string strLog = PaneText(hLinks);
    EXPECT_NE(strLog.find("OnDeviceConnected : "), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("VELKReadVersion ... OK\r\n"), std::string::npos) << strLog;

    // A recording of the online trigger, stopped at the next trigger: its
    // thread's lines come as it runs.
    velk.Command(32979);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    velk.Command(32980);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); }, 60000));
    EXPECT_TRUE(afxtest::PumpUntil([&] {
        strLog = PaneText(hLinks);
        return strLog.find("ThreadProc_Logger ---> Ende\r\n") != std::string::npos;
    })) << strLog;
    for (const char* pszZeile : {"\r\n\r\nThreadProc_Logger ---> STATE_START\r\n", "VELKStartM5 ... OK\r\n",
                                 "ThreadProc_Logger---> STATE_STOP\r\n", "VELKStopM5 ... OK\r\n"})
        EXPECT_NE(strLog.find(pszZeile), std::string::npos) << pszZeile << "\n" << strLog;
    EXPECT_EQ(PaneLines(hLinks), PaneLines(hRechts));
    SaveShot(hDebug, "debug-window");

    ::PostMessageA(hDebug, WM_CLOSE, 0, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hDebug); }));
    EXPECT_TRUE(::IsWindow(hDebug));
    AnswerBox(velk, UebernehmenCaption(), IDNO, 3000);
    // Shown again, it does not keep the program from closing.
    ASSERT_TRUE(pressCtrlAltO());
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hDebug); }));
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The debug window shown by the main frame's command and brought to the
// front; NULL when it did not come.
HWND ShowDebugWindowInFront(CVelkProcess& velk)
{
    velk.Command(32797);
    HWND hDebug = NULL;
    if (!afxtest::PumpUntil([&] { return (hDebug = velk.FindWindowTitled(DebugWindowTitle())) != NULL; }))
        return NULL;
    return BringWindowToFront(hDebug, [] { return true; }, 5000) ? hDebug : NULL;
}

// The program closes while the debug window's menu is open on the window's
// own thread: the window goes, its thread ends and the close waits for it.
TEST_F(ProgramTest, ProgramClosesWhileTheDebugWindowsMenuIsOpen)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    HWND hDebug = ShowDebugWindowInFront(velk);
    ASSERT_NE(hDebug, nullptr);
    HWND hBar = ::GetDlgItem(hDebug, 1320);
    RECT rcBar;
    ::GetWindowRect(hBar, &rcBar);
    ClickAt(hBar, RECT{0, 0, 30, rcBar.bottom - rcBar.top});
    const RECT rcMenu = WaitForPopupMenu(velk);
    ASSERT_FALSE(::IsRectEmpty(&rcMenu)) << velk.OtherWindowsText();
    EXPECT_TRUE(velk.CloseAndWait(60000)) << "still open: " << velk.OtherWindowsText();
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The debug window's menu is the toolkit's menu bar (control 1320), not a
// menu of the window; its two panes scroll together whichever of them the
// wheel, the scroll bar or the keyboard scrolls.
TEST_F(ProgramTest, DebugWindowPanesScrollTogetherUnderTheToolkitMenuBar)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    HWND hDebug = ShowDebugWindowInFront(velk);
    ASSERT_NE(hDebug, nullptr);
    HWND hBar = ::GetDlgItem(hDebug, 1320);
    ASSERT_NE(hBar, nullptr);
    char szKlasse[64] = "";
    ::GetClassNameA(hBar, szKlasse, sizeof(szKlasse));
    EXPECT_STREQ(szKlasse, "Lumbra-ControlBar");
    EXPECT_EQ(::GetMenu(hDebug), nullptr);
    // The bar along the top, the check boxes below it, the panes below them.
    HWND hLinks = ::GetDlgItem(hDebug, 1023), hRechts = ::GetDlgItem(hDebug, 1024);
    RECT rcBar, rcCheck, rcLinks, rcRechts;
    ::GetWindowRect(hBar, &rcBar);
    ::GetWindowRect(::GetDlgItem(hDebug, 1021), &rcCheck);
    ::GetWindowRect(hLinks, &rcLinks);
    ::GetWindowRect(hRechts, &rcRechts);
    EXPECT_GT(rcBar.bottom, rcBar.top);
    EXPECT_EQ(rcCheck.top, rcBar.bottom);
    EXPECT_EQ(rcLinks.top, rcCheck.bottom);
    EXPECT_EQ(rcRechts.top, rcLinks.top);
    // A click on the bar's "Debug Level" opens the toolkit's popup menu.
    ClickAt(hBar, RECT{0, 0, 30, rcBar.bottom - rcBar.top});
    const RECT rcMenu = WaitForPopupMenu(velk);
    EXPECT_FALSE(::IsRectEmpty(&rcMenu)) << velk.OtherWindowsText();
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ShownPopupMenu(velk) == NULL; }));

    // Both panes with as many lines as the window shows several times.
    std::string strText;
    for (int i = 0; i < 300; i++)
        strText += "Zeile " + std::to_string(i) + "\r\n";
    for (HWND h : {hLinks, hRechts}) {
        DWORD_PTR r = 0;
        ASSERT_TRUE(::SendMessageTimeoutA(h, WM_SETTEXT, 0, (LPARAM)strText.c_str(), SMTO_ABORTIFHUNG, 5000, &r));
    }
    auto ersteZeile = [](HWND h) {
        DWORD_PTR r = 0;
        ::SendMessageTimeoutA(h, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_ABORTIFHUNG, 5000, &r);
        return (int)r;
    };
    ASSERT_EQ(ersteZeile(hLinks), 0);
    ASSERT_EQ(ersteZeile(hRechts), 0);

    // The wheel over the left pane (the first scroll report of the window).
    RECT rcClient;
    ::GetClientRect(hLinks, &rcClient);
    ClickAt(hLinks, rcClient);
    {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = MOUSEEVENTF_WHEEL;
        in.mi.mouseData = (DWORD)-WHEEL_DELTA;
        ::SendInput(1, &in, sizeof(INPUT));
    }
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ersteZeile(hLinks) > 0 && ersteZeile(hRechts) == ersteZeile(hLinks); },
                                   5000))
        << ersteZeile(hLinks) << " / " << ersteZeile(hRechts);
    int nVorher = ersteZeile(hRechts);

    // The down arrow of the right pane's scroll bar.
    {
        const int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYVSCROLL);
        const POINT pt = {rcRechts.right - 2 - cx / 2, rcRechts.bottom - 2 - cy / 2};
        ::SetCursorPos(pt.x, pt.y);
        afxtest::PumpUntil([&] { return ::WindowFromPoint(pt) == hRechts; }, 5000);
        PressButtonHere();
    }
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return ersteZeile(hRechts) > nVorher && ersteZeile(hLinks) == ersteZeile(hRechts); }, 5000))
        << nVorher << ": " << ersteZeile(hLinks) << " / " << ersteZeile(hRechts);
    nVorher = ersteZeile(hLinks);

    // Page down in the left pane.
    ClickAt(hLinks, rcClient);
    afxtest::PumpFor(200);
    PressKey(VK_NEXT);
    PressKey(VK_NEXT);
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return ersteZeile(hLinks) > nVorher && ersteZeile(hRechts) == ersteZeile(hLinks); }, 5000))
        << nVorher << ": " << ersteZeile(hLinks) << " / " << ersteZeile(hRechts);
    SaveShot(hDebug, "debug-window-scrolled");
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

    // The info bar's tips, with the pointer resting on the field: the LED
    // tells the bus state, the error-frame field the four counts.
    ASSERT_TRUE(BringToFront(velk));
    HWND hInfo = CVelkProcess::FindChild(velk.m_hMain, 32987);
    ASSERT_NE(hInfo, nullptr);
    auto restOn = [&](int nID) {
        RECT rc;
        ::GetWindowRect(CVelkProcess::FindChild(hInfo, nID), &rc);
        const POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ::SetCursorPos(pt.x - 2, pt.y);
        afxtest::PumpFor(100);
        ::SetCursorPos(pt.x, pt.y);
    };
    const bool bEn = Lang() == "en";
    restOn(1024);
    std::string strTip;
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            strTip = WaitForTip(velk, "", 500);
            return strTip
                   == (bEn ? "Bus status LED:\r\n\r\n" : "Busstatus-LED:\r\n\r\n")
                          + WindowText(CVelkProcess::FindChild(hInfo, 1030));
        },
        10000))
        << strTip;
    SaveShot(NULL, "infobar_tip_led");
    ::SetCursorPos(0, 0);
    afxtest::PumpUntil([&] { return WaitForTip(velk, "", 0).empty(); }, 5000);
    restOn(1031);
    const std::string strHead = bEn ? "Error frames in total\r\n  -   Active error frames:   "
                                    : "Fehlertelegramme gesamt\r\n  -   Aktiv-Error Frames:   ";
    const std::string strTail = bEn ? "\r\n\r\nRight click: switch the display\r\nDouble click: reset all values"
                                    : "\r\n\r\nRechtsklick: Anzeige umschalten\r\nDoppelklick: Reset aller Werte";
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            strTip = WaitForTip(velk, "", 500);
            return strTip.rfind(strHead, 0) == 0 && strTip.size() > strTail.size()
                   && strTip.compare(strTip.size() - strTail.size(), strTail.size(), strTail) == 0
                   && strTip.find(bEn ? "Error frames per second" : "Fehlertelegramme pro Sekunde")
                          != std::string::npos;
        },
        10000))
        << strTip;
    SaveShot(NULL, "infobar_tip_errorframes");
    ::SetCursorPos(0, 0);

    // The bus-load switch and view 1's check box follow each other: a click
    // on the switch changes the project's flag, the check box changes the
    // switch's picture (green while on, grey while off).
    HWND hSchalter = CVelkProcess::FindChild(hInfo, 1168);
    HWND hCheck = ::GetDlgItem(ViewWnd(velk), 1152);
    ASSERT_NE(hSchalter, nullptr);
    ASSERT_NE(hCheck, nullptr);
    auto gruen = [&] {
        RECT rc;
        ::GetWindowRect(hSchalter, &rc);
        int n = 0;
        for (DWORD dw : ScreenPixels(rc))
            n += ((dw >> 8) & 0xFF) > ((dw >> 16) & 0xFF) + 60 ? 1 : 0; // green well above red
        return n > 20;
    };
    auto checked = [&] { return SendToProgram(hCheck, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    const bool bVorher = checked();
    EXPECT_TRUE(afxtest::PumpUntil([&] { return gruen() == bVorher; }, 5000));
    RECT rcSchalter;
    ::GetClientRect(hSchalter, &rcSchalter);
    ClickAt(hSchalter, rcSchalter);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return checked() != bVorher && gruen() != bVorher; }, 5000));
    SaveShot(hInfo, "infobar_switch");
    ::SetCursorPos(0, 0);
    // View 1's check box switched back (its command reads the box's state).
    EXPECT_TRUE(ClickCheckTo(hCheck, bVorher ? BST_CHECKED : BST_UNCHECKED));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return gruen() == bVorher; }, 5000));
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ProgramTest, NewSaveAndOpenAProjectWithTheTestersVersions)
{
    std::string strPath = TempPath("shelltest_projekt.velk");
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
        ASSERT_TRUE(
            afxtest::PumpUntil([&] { return ::GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }));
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
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] {
            return velk.NoTakeOverQuestion() && !velk.ButtonEnabled(32978) && !velk.ButtonEnabled(32979)
                   && !velk.ButtonEnabled(32980);
        },
        20000));
    // A recording that got values ends with the take-over question, which may
    // come after the buttons are off: "no". Nothing else may stay open.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.OtherWindows() == 0; }, 20000))
        << "still open: " << velk.OtherWindowsText();
    EXPECT_TRUE(velk.CloseAndWait()) << "the program did not end within 30 s of its close; still open: "
                                     << velk.OtherWindowsText();
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The emulator process dies, or stops answering, while a measurement runs:
// the program takes its tester as unplugged (the measurement ends, no tester
// is offered), stays responsive and closes normally, nothing of it left
// waiting for an answer that never comes.
TEST_F(SharedTesterTest, AnEmulatorThatDiesOrHangsIsAnUnpluggedTester)
{
    for (const bool bKill : {true, false}) {
        SCOPED_TRACE(bKill ? "killed" : "hung");
        if (!bKill) {
            // A new program on a new emulator (the first program has ended).
            EndProcess(velk.m_pi, 99);
            emu.Stop();
            ASSERT_TRUE(emu.Start("71301-00/12345"));
            ASSERT_TRUE(velk.Start("pipe", "/View=4", emu.m_strPipe.c_str()));
            ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
        }
        ASSERT_NO_FATAL_FAILURE(StartMeasuring());
        ASSERT_TRUE(bKill ? emu.Kill() : emu.Suspend(true));
        // The main window must answer: a program that hangs answers no button as enabled either.
        auto answers = [&] {
            DWORD_PTR r = 0;
            return ::SendMessageTimeoutA(velk.m_hMain, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &r) != 0;
        };
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] {
                return answers() && velk.NoTakeOverQuestion() && !velk.ButtonEnabled(32978)
                       && !velk.ButtonEnabled(32979) && !velk.ButtonEnabled(32980);
            },
            60000))
            << "the program " << (answers() ? "still offers a measurement" : "does not answer");
        EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.OtherWindows() == 0; }, 20000))
            << "still open: " << velk.OtherWindowsText();
        EXPECT_TRUE(velk.CloseAndWait(60000)) << "the program did not end within 60 s of its close";
        EXPECT_EQ(velk.ExitCode(), 0u);
        if (!bKill)
            emu.Suspend(false);
    }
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
    // A recording that got values before the unplug (how many it gets depends
    // on the machine's speed) ends with the take-over question: "no". The view
    // offers the take-over (button 1117) as it ends the measurement and asks
    // once that end is handled, so an offered take-over means the question is
    // still to come until it has been answered.
    bool bAsked = false;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] {
            if (!velk.NoTakeOverQuestion()) {
                bAsked = true;
                return false;
            }
            HWND hTakeOver = ::GetDlgItem(ViewWnd(velk), 1117);
            return velk.ButtonEnabled(32978) && (bAsked || hTakeOver == NULL || !::IsWindowEnabled(hTakeOver));
        },
        20000));
    EXPECT_EQ(velk.OtherWindows(), 0) << velk.OtherWindowsText();
    EXPECT_TRUE(velk.CloseAndWait());
}

// F7 and F8 pressed on the main window while an online-trigger recording
// runs: the key table binds F7 to abort and F8 to stop, whatever the menu
// texts ("Stopp Messung\tF7", "Abbruch Messung\tF8") name. The emulated
// tester records a continuous recording without trigger until it is made
// single. F8 stops: the tester is told to end at the next trigger, the
// recording goes on to it and ends with the trigger's frame read and the data
// kept (the take-over question follows). F7 aborts: the thread is shut down at
// once, nothing waits for a trigger and no frame is read. The debug window's
// log tells the two ends apart.
TEST_F(ProgramTest, F7AbortsAndF8StopsWhateverTheMenuShows)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    HWND hDebug = ShowDebugWindowInFront(velk);
    ASSERT_NE(hDebug, nullptr);
    CInputLog input(velk, {velk.m_hMain, hDebug});
    HWND hLog = ::GetDlgItem(hDebug, 1023);
    // The log of the latest recording: from its thread's start on.
    auto lastRun = [&] {
        const std::string strLog = PaneText(hLog);
        const size_t n = strLog.rfind("ThreadProc_Logger ---> STATE_START");
        return n == std::string::npos ? std::string() : strLog.substr(n);
    };
    auto startContinuous = [&]() -> ::testing::AssertionResult {
        if (!velk.ButtonEnabled(32978))
            return ::testing::AssertionFailure() << "start is not offered (tester not ready)";
        input.Note("to the front");
        const bool bOffered = velk.ButtonEnabled(32979);
        ::testing::AssertionResult pressed = PressKeyInFront(velk, VK_F6); // "Dauermessung starten\tF6"
        const std::string strAtPress = InputStateText(velk) + ", debug window's thread: " + ThreadStateText(hDebug);
        if (!pressed)
            return pressed;
        input.Note("F6 pressed");
        if (!afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000))
            return ::testing::AssertionFailure()
                   << "F6 did not offer the stop (button 32980); after the press: " << strAtPress
                   << ", continuous start (32979) " << (bOffered ? "enabled" : "disabled") << "; now: "
                   << InputStateText(velk) << ", 32979 " << (velk.ButtonEnabled(32979) ? "enabled" : "disabled")
                   << ", other windows: " << velk.OtherWindowsText() << "\nthe program's threads took:\n"
                   << input.Text() << "the latest recording:\n"
                   << lastRun();
        if (!afxtest::PumpUntil([&] { return lastRun().find("STATE_WAIT_MEASUREMENT") != std::string::npos; },
                                20000))
            return ::testing::AssertionFailure() << "the recording did not come to wait for the measurement:\n"
                                                 << lastRun();
        return ::testing::AssertionSuccess();
    };

    ASSERT_TRUE(startContinuous());
    ASSERT_TRUE(PressKeyInFront(velk, VK_F8));
    input.Note("F8 pressed");
    // The recording ends by itself at the trigger, with its data: the
    // take-over question comes ("no").
    ASSERT_TRUE(AnswerBox(velk, UebernehmenCaption(), IDNO, 30000)) << lastRun() << input.Text();
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    std::string strRun;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] { return (strRun = lastRun()).find("ThreadProc_Logger ---> Ende") != std::string::npos; }, 10000))
        << strRun;
    for (const char* pszZeile : {"VELKStopM5 On Next Trigger ... ", "ThreadProc_Logger ---> STATE_READM5BREADDATA",
                                 "ThreadProc_Logger---> STATE_STOP"})
        EXPECT_NE(strRun.find(pszZeile), std::string::npos) << pszZeile << "\n" << strRun;
    EXPECT_EQ(strRun.find("ShutdownMessThread_Logger"), std::string::npos) << strRun;

    // F7 once the recording has data (a logger read), which the abort keeps.
    ASSERT_TRUE(startContinuous());
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] { return lastRun().find("ThreadProc_Logger ---> STATE_READM5AREADDATA") != std::string::npos; }, 20000))
        << lastRun();
    ASSERT_TRUE(PressKeyInFront(velk, VK_F7));
    input.Note("F7 pressed");
    // Ended at once, with its data: the take-over question comes once the
    // view has taken the end, after the tool bar offers start again ("no");
    // then nothing is left to stop or abort.
    ASSERT_TRUE(AnswerBox(velk, UebernehmenCaption(), IDNO, 30000))
        << InputStateText(velk) << "\n" << input.Text() << lastRun();
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978) && !velk.ButtonEnabled(32981); }, 20000));
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] { return (strRun = lastRun()).find("ThreadProc_Logger ---> Ende") != std::string::npos; }, 10000))
        << strRun;
    EXPECT_NE(strRun.find("ShutdownMessThread_Logger (0x"), std::string::npos) << strRun;
    for (const char* pszZeile : {"On Next Trigger", "STATE_READM5BREADDATA"})
        EXPECT_EQ(strRun.find(pszZeile), std::string::npos) << pszZeile << "\n" << strRun;
    // The measurement left unsaved data: closing asks first; "no" keeps the
    // program, "yes" ends it.
    auto answerClose = [&](int nAnswer) -> ::testing::AssertionResult {
        ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
        HWND hBox = NULL;
        if (!afxtest::PumpUntil([&] {
                for (HWND h : velk.Visible())
                    if (h != velk.m_hMain && ::GetDlgItem(h, nAnswer) != NULL)
                        return (hBox = h) != NULL;
                return false;
            }))
            return ::testing::AssertionFailure() << "no question after the close; open: " << velk.OtherWindowsText();
        const std::string strBox = Titel(hBox) + " saying \"" + Titel(::GetDlgItem(hBox, 0xFFFF)) + "\"";
        ClickItem(hBox, nAnswer);
        if (!afxtest::PumpUntil([&] { return !::IsWindow(hBox); }))
            return ::testing::AssertionFailure() << "the question " << strBox << " stayed after the answer; open: "
                                                 << velk.OtherWindowsText();
        return ::testing::AssertionSuccess() << strBox;
    };
    ASSERT_TRUE(answerClose(IDNO)) << input.Text();
    EXPECT_TRUE(::IsWindowVisible(velk.m_hMain));
    ASSERT_TRUE(answerClose(IDYES));
    EXPECT_TRUE(
        afxtest::PumpUntil([&] { return ::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0; }, 30000));
    EXPECT_EQ(velk.ExitCode(), 0u);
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
    // The menu takes no key while it still opens.
    RECT rcMenu = WaitForPopupMenu(velk);
    ASSERT_FALSE(::IsRectEmpty(&rcMenu)) << "Alt and the mnemonic opened no menu";
    afxtest::PumpFor(100);
    PressKey('I');
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hInfo); }));
    velk.Command(32987);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hInfo) != FALSE; }));
    EXPECT_TRUE(velk.CloseAndWait());
}

// File, Exit by the keyboard ends the program (the frame closes as by its
// close box).
TEST_F(ProgramTest, FileExitInTheMenuEndsTheProgram)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("1"));
    ASSERT_TRUE(PressKeyInFront(velk, VK_MENU));
    afxtest::PumpFor(200);
    PressKey(Lang() == "en" ? 'F' : 'D');
    const RECT rcMenu = WaitForPopupMenu(velk);
    ASSERT_FALSE(::IsRectEmpty(&rcMenu));
    PressKey(Lang() == "en" ? 'X' : 'B');
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0; },
                                   20000))
        << velk.OtherWindowsText();
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The pointer on a tool bar button shows its tip and its prompt in the status
// bar; a menu item shows its prompt while it is highlighted.
TEST_F(ProgramTest, ToolBarButtonsAndMenuItemsShowTipAndStatusPrompt)
{
    CVelkProcess velk;
    // The trigger view: the measurement buttons are enabled there at once.
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    ASSERT_TRUE(BringToFront(velk));
    HWND hStatus = CVelkProcess::FindChild(velk.m_hMain, 59393);
    const bool bEn = Lang() == "en";
    const struct
    {
        UINT nButton;
        const char *pszTip, *pszPrompt;
    } buttons[] = {
        {32966, bEn ? "New" : "Neu", bEn ? "Create a new document." : "Erstellt ein neues Dokument."},
        {32978, bEn ? "Start Single Measurement" : "Start Einzelmessung",
         bEn ? "Start a single measurement." : "Startet eine Einzelmessung."},
        {32974, bEn ? "Measurement All Nodes" : "Messung Alle Teilnehmer",
         bEn ? "Switch to the view Measurement All Nodes." : "Wechselt zur Ansicht Messung Alle Teilnehmer."},
    };
    for (const auto& b : buttons) {
        RECT rc = ItemRect(velk, velk.ToolBar(), TB_GETRECT, b.nButton);
        ASSERT_GT(rc.right, rc.left) << b.nButton;
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ::ClientToScreen(velk.ToolBar(), &pt);
        ::SetCursorPos(pt.x + 1, pt.y);
        afxtest::PumpFor(100);
        ::SetCursorPos(pt.x, pt.y);
        EXPECT_EQ(WaitForTip(velk, b.pszTip), b.pszTip) << b.nButton;
        std::string strStatus;
        EXPECT_TRUE(afxtest::PumpUntil([&] { return (strStatus = WindowText(hStatus)) == b.pszPrompt; }, 5000))
            << b.nButton << ": " << strStatus;
        SaveShot(velk.m_hMain, "tip-" + std::to_string(b.nButton));
    }
    ::SetCursorPos(0, 0);
    afxtest::PumpFor(300);
    // The measure menu by its keys opens with its first item highlighted.
    PressKey(VK_MENU);
    afxtest::PumpFor(200);
    PressKey('M');
    const RECT rcMenu = WaitForPopupMenu(velk);
    ASSERT_FALSE(::IsRectEmpty(&rcMenu));
    std::string strStatus;
    const std::string strWant = bEn ? "Start a single measurement." : "Startet eine Einzelmessung.";
    EXPECT_TRUE(afxtest::PumpUntil([&] { return (strStatus = WindowText(hStatus)) == strWant; }, 5000)) << strStatus;
    // The pointer moved down the menu reaches the continuous measurement,
    // whose prompt follows it.
    const std::string strWantHover = bEn ? "Start a continuous measurement." : "Startet eine Dauermessung.";
    bool bHover = false;
    for (int y = rcMenu.top + 2; y < rcMenu.bottom && !bHover; y += 4) {
        ::SetCursorPos(rcMenu.left + 40, y);
        bHover = afxtest::PumpUntil([&] { return (strStatus = WindowText(hStatus)) == strWantHover; }, 150);
    }
    EXPECT_TRUE(bHover) << strStatus;
    SaveShot(NULL, "menu-prompt");
    PressKey(VK_ESCAPE);
    afxtest::PumpFor(100);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ShownPopupMenu(velk) == NULL; }));
    EXPECT_TRUE(velk.CloseAndWait());
}

// A right click on the status bar opens the bars menu with the focus on the
// status bar; its tool bar item hides the tool bar and shows it again.
TEST_F(ProgramTest, StatusBarMenuFocusesTheStatusBarAndTogglesTheToolBar)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(BringToFront(velk));
    HWND hStatus = CVelkProcess::FindChild(velk.m_hMain, 59393);
    ASSERT_NE(hStatus, nullptr);
    ASSERT_TRUE(::IsWindowVisible(velk.ToolBar()));
    RECT rcPane = {};
    ::GetClientRect(hStatus, &rcPane);
    rcPane.right = rcPane.left + 60;
    for (bool bShown : {false, true}) {
        ClickAt(hStatus, rcPane, true);
        const RECT rcMenu = WaitForPopupMenu(velk);
        ASSERT_FALSE(::IsRectEmpty(&rcMenu)) << bShown;
        GUITHREADINFO gti = {};
        gti.cbSize = sizeof(gti);
        ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(hStatus, NULL), &gti));
        EXPECT_EQ(gti.hwndFocus, hStatus) << bShown;
        if (!bShown)
            SaveShot(NULL, "statusbar-bars-menu");
        ASSERT_TRUE(ChooseMenuItem(velk, 2)) << bShown; // the menu bar, the tool bar
        EXPECT_TRUE(afxtest::PumpUntil([&] { return (::IsWindowVisible(velk.ToolBar()) != FALSE) == bShown; }))
            << bShown;
        // The frame fits itself to the view again: the status bar moves.
        RECT rcBefore = {}, rcNow = {};
        afxtest::PumpUntil(
            [&] {
                rcBefore = rcNow;
                afxtest::PumpFor(300);
                ::GetWindowRect(hStatus, &rcNow);
                return ::EqualRect(&rcBefore, &rcNow) != FALSE;
            },
            10000);
    }
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ProgramTest, ToolBarButtonStartsTheMeasurementAndTheStatusBarShowsTheTimeOutBar)
{
    // The recording leaves measured data: the question about it at the end is answered "yes" ahead.
    SetOption("DoNotAskAgainMessageBox", "MessdatenVorhanden", IDYES);
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32979); }, 20000));
    // No time-out bar while idle.
    HWND hStatus = CVelkProcess::FindChild(velk.m_hMain, 59393);
    EXPECT_TRUE(CVelkProcess::FindChild(hStatus, 1017) == NULL);
    ASSERT_TRUE(BringToFront(velk));
    // The button's rectangle, read like any tool bar of another process:
    // through memory in that process.
    RECT rc = ItemRect(velk, velk.ToolBar(), TB_GETRECT, 32979);
    ASSERT_GT(rc.right, rc.left);
    ClickAt(velk.ToolBar(), rc); // continuous measurement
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
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] {
                hProgress = CVelkProcess::FindChild(hStatus, 1017);
                return hProgress != NULL && ::IsWindowVisible(hProgress);
            },
            20000));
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
    PressKey(VK_F7); // abort
    EXPECT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    EXPECT_TRUE(CVelkProcess::FindChild(hStatus, 1017) == NULL);
    // The recording changed the project: the program ends without saving it.
    ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            if (::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0)
                return true;
            velk.RepostClose();
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && ::GetDlgItem(h, IDNO) != NULL) {
                    ClickItem(h, IDNO);
                    afxtest::PumpUntil([&] { return !::IsWindow(h); }, 5000);
                }
            return false;
        },
        30000));
    ForgetAnswer("MessdatenVorhanden");
}

TEST_F(ProgramTest, EndsCleanlyWhileMeasuring)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345", "/View=4"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    velk.Command(32979);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    velk.Command(32797); // the debug window is open as well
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
    ASSERT_TRUE(afxtest::PumpUntil([&] { return SendToProgram(hList, LVM_GETITEMCOUNT, 0, 0) == 2; }));
    EXPECT_FALSE(velk.ButtonEnabled(32978));
    // One row per tester by serial number; the close button is the toolkit's
    // (owner-drawn), the list's one column as wide as the list less 4 pixels.
    const std::string strSerie = Lang() == "en" ? "Serial No.: " : "Serien-Nr.: ";
    EXPECT_EQ(ListText(velk, hList, 0, 0), strSerie + "71301-00/12345");
    EXPECT_EQ(ListText(velk, hList, 1, 0), strSerie + "71301-00/12346");
    EXPECT_EQ(::GetWindowLongA(::GetDlgItem(hDlg, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(WindowText(::GetDlgItem(hDlg, IDOK)), Lang() == "en" ? "Close" : "Schließen");
    {
        RECT rcList;
        ::GetClientRect(hList, &rcList);
        EXPECT_EQ(SendToProgram(hList, LVM_GETCOLUMNWIDTH, 0, 0), rcList.right - 4);
    }
    // The user picks the second row by keyboard.
    ::SetForegroundWindow(hDlg);
    afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hDlg; }, 3000);
    SaveShot(hDlg, "tester-selection");
    // A click on the first row gives the list the focus. The keys go where
    // the focus is: the list has it in the active dialog before they are
    // pressed (a loaded run pressed them into another window).
    ClickAt(hList, ItemRect(velk, hList, LVM_GETITEMRECT, 0));
    ASSERT_TRUE(afxtest::PumpUntil([&] {
        GUITHREADINFO gti = {};
        gti.cbSize = sizeof(gti);
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(hDlg, NULL), &gti) && gti.hwndActive == hDlg
               && gti.hwndFocus == hList;
    }));
    const struct
    {
        WORD vk;
        int nRow;
    } keys[] = {{VK_HOME, 0}, {VK_DOWN, 1}};
    for (const auto& k : keys) {
        PressKey(k.vk);
        ASSERT_TRUE(afxtest::PumpUntil(
            [&] { return SendToProgram(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) == k.nRow; }))
            << k.vk;
    }
    // The segment configuration view's scans come with the opened tester.
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));
    ClickItem(hDlg, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hDlg); }));
    std::string strAbout = velk.AboutTesterText();
    EXPECT_NE(strAbout.find("71301-00/12346"), std::string::npos) << strAbout;

    // Tools, Select Ondrafix shows the dialog again with the open tester's
    // row selected; the first tester picked by mouse takes its place.
    velk.Command(32808);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hDlg) != FALSE; }, 10000));
    EXPECT_EQ(SendToProgram(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
    EXPECT_NE(ListText(velk, hList, 0, 0).find("71301-00/12345"), std::string::npos);
    ::SetForegroundWindow(hDlg);
    afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hDlg; }, 3000);
    ClickAt(hList, ItemRect(velk, hList, LVM_GETITEMRECT, 0));
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return SendToProgram(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) == 0; }));
    ClickItem(hDlg, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hDlg); }));
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return velk.AboutTesterText().find("71301-00/12345") != std::string::npos; }, 20000));
    // The dialog shown does not keep the program from closing.
    velk.Command(32808);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hDlg) != FALSE; }, 10000));
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// A tester that is not the open one is unplugged: the rows are refilled at
// once, also while the dialog is hidden (its refresh acts only while shown),
// and a click on a row opens the tester it names.
TEST_F(ProgramTest, UnpluggingATesterThatIsNotOpenRefillsTheSelectionRows)
{
    CEmulatorProcess emu;
    ASSERT_TRUE(emu.Start("71301-00/11111;71301-00/22222;71301-00/33333"));
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("pipe", "", emu.m_strPipe.c_str()));
    const std::string strTitle = Lang() == "en" ? "Connected Ondrafix" : "Angeschlossene Ondrafix";
    HWND hDlg = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hDlg = velk.FindWindowTitled(strTitle)) != NULL; }, 20000));
    HWND hList = ::GetDlgItem(hDlg, 1204);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return SendToProgram(hList, LVM_GETITEMCOUNT, 0, 0) == 3; }));
    auto Rows = [&] {
        std::string s;
        const int n = (int)SendToProgram(hList, LVM_GETITEMCOUNT, 0, 0);
        for (int i = 0; i < n; i++)
            s += ListText(velk, hList, i, 0) + "|";
        return s;
    };
    auto Selected = [&] { return (int)SendToProgram(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); };
    const std::string strSerie = Lang() == "en" ? "Serial No.: " : "Serien-Nr.: ";
    // A row clicked is selected; the dialog is closed.
    auto pick = [&](int nRow) {
        ::SetForegroundWindow(hDlg);
        afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hDlg; }, 3000);
        ClickAt(hList, ItemRect(velk, hList, LVM_GETITEMRECT, nRow));
        const bool bSelected = afxtest::PumpUntil([&] { return Selected() == nRow; });
        ClickItem(hDlg, IDOK);
        return bSelected && afxtest::PumpUntil([&] { return !::IsWindowVisible(hDlg); });
    };
    ASSERT_TRUE(pick(2));
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return velk.AboutTesterText().find("71301-00/33333") != std::string::npos; }, 20000));

    // The second goes: two rows, the open tester's still marked.
    emu.Send("unplug 71301-00/22222");
    const std::string strRest = strSerie + "71301-00/11111|" + strSerie + "71301-00/33333  "
                                + (Lang() == "en" ? "(In use)" : "(In Verwendung)") + "|";
    EXPECT_TRUE(afxtest::PumpUntil([&] { return Rows() == strRest; }, 20000)) << Rows();
    EXPECT_FALSE(::IsWindowVisible(hDlg));
    EXPECT_EQ(1, Selected());

    // Shown again, the first row opens the first tester.
    velk.Command(32808);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hDlg) != FALSE; }, 10000));
    EXPECT_EQ(strRest, Rows());
    ASSERT_TRUE(pick(0));
    EXPECT_TRUE(
        afxtest::PumpUntil([&] { return velk.AboutTesterText().find("71301-00/11111") != std::string::npos; }, 20000));
    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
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
        ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hPage, 1049), BST_CHECKED));
        hPage = SelectPage(hSheet, 2);
        ASSERT_NE(hPage, nullptr);
        ASSERT_TRUE(TypeInto(::GetDlgItem(hPage, 1199), "smtp.example.test"));
        ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hPage, 1205), BST_CHECKED));
        ASSERT_TRUE(TypeInto(::GetDlgItem(hPage, 1206), "pruefer"));
        ASSERT_TRUE(TypeInto(::GetDlgItem(hPage, 1207), "Geheim-123"));
        ClickItem(hSheet, IDOK);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
        EXPECT_EQ(GetOption("EMailNotification_SMTPServerHostname"), "smtp.example.test");
        EXPECT_EQ(GetOption("EMailNotification_Username"), "pruefer");
        EXPECT_EQ(GetOption("EMailNotification_Use_Authentication"), "1");
        EXPECT_EQ(GetOption("ShowTelegramTraffic"), "1");
        // The password is stored only protected for the user.
        std::string strStored = GetOption("EMailNotification_Password");
        EXPECT_EQ(strStored.rfind("DPAPI:", 0), 0u) << strStored;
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
        EXPECT_EQ(SendToProgram(::GetDlgItem(hPage, 1207), WM_GETTEXTLENGTH, 0, 0), 10);
        ClickItem(hSheet, IDCANCEL);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
        EXPECT_TRUE(velk.CloseAndWait());
    }
}

// Opens the options on the e-mail page and starts a test mail to the server,
// without login and with an empty password; the page, NULL when it did not show.
HWND SendTestMailTo(CVelkProcess& velk, const char* pszServer, HWND& hSheet)
{
    // The options are disabled while a measurement runs, like New, and a
    // posted command its update handler disables is dropped.
    afxtest::PumpUntil([&] { return velk.ButtonEnabled(32966); }, 20000);
    hSheet = OpenOptions(velk);
    HWND hPage = hSheet != NULL ? SelectPage(hSheet, 2) : NULL;
    if (hPage == NULL) {
        ADD_FAILURE() << (hSheet == NULL ? "no options sheet" : "its mail page did not show")
                      << "; open: " << velk.OtherWindowsText() << "; New "
                      << (velk.ButtonEnabled(32966) ? "enabled" : "disabled");
        return NULL;
    }
    // The password field takes input only while the login is on.
    HWND hLogin = ::GetDlgItem(hPage, 1205);
    if (!TypeInto(::GetDlgItem(hPage, 1199), pszServer) || !ClickCheckTo(hLogin, BST_CHECKED)
        || !TypeInto(::GetDlgItem(hPage, 1207), "") || !ClickCheckTo(hLogin, BST_UNCHECKED)
        || !ClickItem(hPage, 1203)) {
        ADD_FAILURE() << "the mail page did not take the input";
        return NULL;
    }
    return hPage;
}

TEST_F(ProgramTest, TestMailButtonStoresTheSettingsEvenWhenTheSheetIsCancelled)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("1"));
    HWND hSheet = NULL;
    ASSERT_NE(SendTestMailTo(velk, "testmail.example.test", hSheet), nullptr);
    // The values are written one after the other: the last one ends the storing.
    ASSERT_TRUE(afxtest::PumpUntil([&] {
        return GetOption("EMailNotification_SMTPServerHostname") == "testmail.example.test"
               && GetOption("EMailNotification_Subject") != "<none>";
    }));
    // An empty password is stored empty, not as a cipher of nothing.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return GetOption("EMailNotification_Password").empty(); }, 3000))
        << GetOption("EMailNotification_Password");
    ClickItem(hSheet, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_EQ(GetOption("EMailNotification_SMTPServerHostname"), "testmail.example.test");
    EXPECT_TRUE(velk.CloseAndWait());
}

// A test mail (the branding library's splash picture) that no server takes
// (nothing answers on the mail port): the page's log shows the error text
// and the debug window's log the same text on a line of its own.
TEST_F(ProgramTest, FailedTestMailShowsItsErrorOnThePageAndInTheDebugWindow)
{
    CProgramWithLogo programm("velk_mail_programm");
    CVelkProcess velk;
    ASSERT_TRUE(programm.Start(velk, "1"));
    HWND hDebug = ShowDebugWindowInFront(velk);
    ASSERT_NE(hDebug, nullptr);
    HWND hSheet = NULL;
    HWND hPage = SendTestMailTo(velk, "127.0.0.1", hSheet);
    ASSERT_NE(hPage, nullptr);
    std::string strLog;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !(strLog = PaneText(::GetDlgItem(hPage, 1214))).empty(); }, 30000));
    std::string strDebug;
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return (strDebug = PaneText(::GetDlgItem(hDebug, 1023))).find(strLog + "\r\n") != std::string::npos; }))
        << strLog << "\n" << strDebug;
    // No message box: besides the main window only the sheet and the debug window show.
    EXPECT_EQ(velk.OtherWindows(), 2);
    SaveShot(hSheet, "test-mail-failed");
    ClickItem(hSheet, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_TRUE(velk.CloseAndWait());
}

// A dark screen pixel: text or a mark, not a face or a greyed text.
bool IsDark(DWORD c)
{
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 90;
}

// The six items of the debug window's open "Debug Level" menu at rcMenu: the
// pixel rows of their dark (enabled) texts "0" to "5", right of the mark
// column (a digit and its mnemonic's underline a few rows below are one).
std::vector<std::pair<int, int>> DebugLevelRows(const RECT& rcMenu, const std::vector<DWORD>& px)
{
    const int cx = rcMenu.right - rcMenu.left, cy = rcMenu.bottom - rcMenu.top;
    std::vector<std::pair<int, int>> zeilen;
    // The window's rectangle takes in the menu's painted shadow along its
    // right and bottom edges: the rows and columns of text stay clear of it.
    for (int y = 0; y < cy - 6; y++) {
        bool bText = false;
        for (int x = 28; x < std::min(cx - 6, 60) && !bText; x++)
            bText = IsDark(px[(size_t)y * cx + x]);
        if (!bText)
            continue;
        if (!zeilen.empty() && zeilen.back().second >= y - 4)
            zeilen.back().second = y;
        else
            zeilen.push_back({y, y});
    }
    return zeilen;
}

// The marked item of that menu: "0".."5", "-" for none, "off" when no item
// shows enabled text.
std::string DebugLevelMark(const RECT& rcMenu)
{
    const std::vector<DWORD> px = ScreenPixels(rcMenu);
    const int cx = rcMenu.right - rcMenu.left;
    const std::vector<std::pair<int, int>> zeilen = DebugLevelRows(rcMenu, px);
    if (zeilen.empty())
        return "off";
    if (zeilen.size() != 6)
        return "rows " + std::to_string(zeilen.size());
    std::string strMarke = "-";
    for (int i = 0; i < 6; i++) {
        int nPunkte = 0;
        for (int y = zeilen[i].first; y <= zeilen[i].second; y++)
            for (int x = 2; x < 24; x++)
                nPunkte += IsDark(px[(size_t)y * cx + x]) ? 1 : 0;
        if (nPunkte >= 4)
            strMarke = strMarke == "-" ? std::to_string(i) : strMarke + "+" + std::to_string(i);
    }
    return strMarke;
}

// Opens the debug window and, with a click on its menu bar, its "Debug Level"
// menu; gives the menu's rectangle once it is drawn, empty (with the reason
// in strWhy) when no menu came.
RECT OpenDebugLevelMenu(CVelkProcess& velk, std::string& strWhy)
{
    velk.Command(32797);
    HWND hDebug = NULL;
    if (!afxtest::PumpUntil([&] { return (hDebug = velk.FindWindowTitled(DebugWindowTitle())) != NULL; })) {
        strWhy = "no debug window";
        return RECT{};
    }
    HWND hBar = ::GetDlgItem(hDebug, 1320);
    const RECT rcBar = WindowRect(hBar);
    ::SetForegroundWindow(hDebug);
    afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hDebug; }, 5000);
    ClickAt(hBar, RECT{0, 0, 30, rcBar.bottom - rcBar.top});
    const RECT rcMenu = WaitForPopupMenu(velk);
    if (::IsRectEmpty(&rcMenu))
        strWhy = "no menu: " + velk.OtherWindowsText();
    else
        afxtest::PumpFor(300); // drawn once it stands still
    return rcMenu;
}

// Opens the debug window's "Debug Level" menu (OpenDebugLevelMenu), gives its
// mark (DebugLevelMark) and closes the menu again with Escape.
std::string DebugLevelMenuMark(CVelkProcess& velk)
{
    std::string strWhy;
    const RECT rcMenu = OpenDebugLevelMenu(velk, strWhy);
    if (::IsRectEmpty(&rcMenu))
        return strWhy;
    const std::string strMarke = DebugLevelMark(rcMenu);
    SaveShot(NULL, "debug-level-menu");
    PressKey(VK_ESCAPE);
    afxtest::PumpUntil([&] { return ShownPopupMenu(velk) == NULL; });
    ::SetCursorPos(0, 0);
    return strMarke;
}

// The debug window's "Debug Level" menu marks the level that the model holds:
// the emulated tester's 2 at first; a level set with the command that its
// items send (to the main frame) is marked at once, although the tester's
// status does not change with it. The bar opens the menu at every click: after
// it was closed with Escape and after one of its items was chosen.
TEST_F(SharedTesterTest, DebugWindowMarksTheLevelJustSet)
{
    velk.Command(32794);
    EXPECT_EQ(DebugLevelMenuMark(velk), "4");
    EXPECT_EQ(DebugLevelMenuMark(velk), "4");

    // Level 1 chosen with a click on its item.
    std::string strWhy;
    const RECT rcMenu = OpenDebugLevelMenu(velk, strWhy);
    ASSERT_FALSE(::IsRectEmpty(&rcMenu)) << strWhy;
    const std::vector<std::pair<int, int>> zeilen = DebugLevelRows(rcMenu, ScreenPixels(rcMenu));
    ASSERT_EQ(zeilen.size(), 6u);
    HWND hMenu = ShownPopupMenu(velk);
    POINT pt = {rcMenu.left + 42, rcMenu.top + (zeilen[1].first + zeilen[1].second) / 2};
    ::ScreenToClient(hMenu, &pt);
    ClickAt(hMenu, RECT{pt.x - 1, pt.y - 1, pt.x + 2, pt.y + 2});
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ShownPopupMenu(velk) == NULL; }));
    HWND hLinks = ::GetDlgItem(velk.FindWindowTitled(DebugWindowTitle()), 1023);
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] { return PaneText(hLinks).find("VELKWriteDebugLevel(1) ... OK\r\n") != std::string::npos; }, 10000))
        << PaneText(hLinks);
    // The main thread marks the level after the write that logged the line:
    // its answer to a message sent now comes after that.
    DWORD_PTR r = 0;
    ASSERT_TRUE(::SendMessageTimeoutA(velk.m_hMain, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &r));
    EXPECT_EQ(DebugLevelMenuMark(velk), "1");
    EXPECT_TRUE(velk.CloseAndWait());
}

// Without a tester the items are disabled and none is marked.
TEST_F(SharedTesterTest, DebugWindowLevelsAreOffWithoutATester)
{
    emu.Send("unplug 71301-00/12345");
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !velk.ButtonEnabled(32978); }, 20000));
    EXPECT_EQ(DebugLevelMenuMark(velk), "off");
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ProgramTest, ProgramOptionsTreeSheetWalksItsPagesAndCancelDropsChanges)
{
    SetOption("Options", "ShowTelegramTraffic", 0);
    SetOption("Options", "ShowCANTypeSelectDlg", 0);
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("1"));
    HWND hSheet = OpenOptions(velk);
    ASSERT_NE(hSheet, nullptr);
    EXPECT_EQ(WindowText(hSheet),
              Lang() == "en" ? "Application-specified properties" : "Programmspezifische Eigenschaften");
    // One inner node above the three pages.
    EXPECT_EQ(TreeItems(hSheet), 4);
    struct
    {
        int nPage, nControl;
    } pages[] = {{0, 1042}, {1, 1050}, {2, 1199}, {0, 1239}};
    for (const auto& p : pages) {
        HWND hPage = SelectPage(hSheet, p.nPage);
        ASSERT_NE(hPage, nullptr) << p.nPage;
        // The first page is current at once; the sheet shows it a little later.
        EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(hPage, p.nControl)) != FALSE; }))
            << p.nPage;
    }
    HWND hPage = SelectPage(hSheet, 0);
    // The start-up question's box does not enable Apply; the others do.
    EXPECT_FALSE(ApplyEnabled(hSheet));
    ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hPage, 1239), BST_CHECKED));
    afxtest::PumpUntil([&] { return false; }, 200);
    EXPECT_FALSE(ApplyEnabled(hSheet));
    ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hPage, 1049), BST_CHECKED));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ApplyEnabled(hSheet); }, 3000));
    ClickItem(hSheet, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_EQ(GetOption("ShowTelegramTraffic"), "0");
    EXPECT_EQ(GetOption("ShowCANTypeSelectDlg"), "0");

    // Opened again it shows the stored values; only the start-up box, then OK.
    hSheet = OpenOptions(velk);
    ASSERT_NE(hSheet, nullptr);
    hPage = SelectPage(hSheet, 0);
    EXPECT_EQ(SendToProgram(::GetDlgItem(hPage, 1049), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hPage, 1239), BST_CHECKED));
    ClickItem(hSheet, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_EQ(GetOption("ShowCANTypeSelectDlg"), "1");
    EXPECT_EQ(GetOption("ShowTelegramTraffic"), "0");
    SetOption("Options", "ShowCANTypeSelectDlg", 0);
    EXPECT_TRUE(velk.CloseAndWait());
}

// The start-up question's box of the CAN-type dialog is the program option at
// once: the program options show it, and their OK keeps it.
TEST_F(ProgramTest, CanTypeDialogStartBoxIsTheProgramOption)
{
    // The test branding library offers CAN and CANopen; the tester supports both.
    CProgramWithLogo programm("velk_cantyp_option");
    CVelkProcess velk;
    ASSERT_TRUE(programm.Start(velk, "71301-00/12345"));
    velk.Command(57600);
    HWND hNeu = WaitForWindowWithChild(velk, 1243);
    ASSERT_NE(hNeu, nullptr);
    HWND hBox = ::GetDlgItem(hNeu, 1239);
    EXPECT_EQ(SendToProgram(hBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendToProgram(hBox, BM_CLICK, 0, 0);
    EXPECT_EQ(SendToProgram(hBox, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(GetOption("ShowCANTypeSelectDlg"), "1");
    ClickItem(hNeu, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hNeu); }));

    HWND hSheet = OpenOptions(velk);
    ASSERT_NE(hSheet, nullptr);
    HWND hPage = SelectPage(hSheet, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(hPage, 1239)) != FALSE; }));
    EXPECT_EQ(SendToProgram(::GetDlgItem(hPage, 1239), BM_GETCHECK, 0, 0), BST_CHECKED);
    ClickItem(hSheet, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_EQ(GetOption("ShowCANTypeSelectDlg"), "1");
    EXPECT_TRUE(velk.CloseAndWait());
}

// Tool tips switched off in the program options are off in the tool bar at
// once; switched on again they come back.
TEST_F(ProgramTest, ToolTipOptionSwitchesTheToolBarTips)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    const RECT rcButton = ItemRect(velk, velk.ToolBar(), TB_GETRECT, 32966);
    auto tipOfButton = [&](DWORD dwMs) {
        POINT pt = {(rcButton.left + rcButton.right) / 2, (rcButton.top + rcButton.bottom) / 2};
        ::ClientToScreen(velk.ToolBar(), &pt);
        ::SetCursorPos(0, 0);
        afxtest::PumpUntil([&] { return WaitForTip(velk, "", 0).empty(); }, 5000);
        BringToFront(velk);
        MoveTo(POINT{pt.x - 20, pt.y + 40}, pt);
        std::string strTip = WaitForTip(velk, "", dwMs);
        ::SetCursorPos(0, 0);
        return strTip;
    };
    ASSERT_FALSE(tipOfButton(5000).empty());
    for (bool bOn : {false, true}) {
        HWND hSheet = OpenOptions(velk);
        ASSERT_NE(hSheet, nullptr);
        HWND hPage = SelectPage(hSheet, 0);
        ASSERT_NE(hPage, nullptr);
        ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hPage, 1042), bOn ? BST_CHECKED : BST_UNCHECKED));
        ClickItem(hSheet, IDOK);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
        EXPECT_EQ(GetOption("EnableToolTips"), bOn ? "1" : "0");
        EXPECT_EQ(tipOfButton(bOn ? 5000 : 2000).empty(), !bOn) << bOn;
    }
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ProgramTest, DocumentOptionsAreStoredInTheProject)
{
    std::string strPath = TempPath("shelltest_eigenschaften.velk");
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
        ASSERT_TRUE(TypeInto(::GetDlgItem(hPage, 1051), "Kunde GmbH"));
        hPage = SelectPage(hSheet, 1);
        ASSERT_NE(hPage, nullptr);
        ASSERT_TRUE(TypeInto(::GetDlgItem(hPage, 1070), "Zeile 1\r\nZeile 2"));
        ClickItem(hSheet, IDOK);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));

        // Cancel drops a change.
        hSheet = OpenDocOptions(velk);
        ASSERT_NE(hSheet, nullptr);
        hPage = SelectPage(hSheet, 1);
        EXPECT_EQ(PageText(hPage, 1070, "Zeile 1\r\nZeile 2"), "Zeile 1\r\nZeile 2");
        ASSERT_TRUE(TypeInto(::GetDlgItem(hPage, 1070), "verworfen"));
        ClickItem(hSheet, IDCANCEL);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
        ASSERT_TRUE(SaveAsByDialog(velk, strPath));
        ASSERT_TRUE(
            afxtest::PumpUntil([&] { return ::GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }));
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
        ClickItem(hSheet, IDCANCEL);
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
    std::string strDump = TempPath("VELK.dmp");
    ::DeleteFileA(strDump.c_str());
    std::string strCmd = "\"" + BuildDir() + "\\app\\shell\\app_shell_crash.exe\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessOrRetry(strCmd, FALSE, si, pi));
    EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    std::vector<unsigned char> data = ReadFile(strDump);
    ASSERT_GT(data.size(), 32u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "MDMP");
    ::DeleteFileA(strDump.c_str());
}

} // namespace
