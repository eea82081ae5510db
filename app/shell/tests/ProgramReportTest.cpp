// The test record and the export sheet in the running program.
#include "ProgramHarness.h"
#include "platform/afx/testing/PrintQueue.h"

using namespace programtest;

TEST_F(ProgramTest, FileMenuPreviewsAndPrintsTheTestRecord)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    // The segment view's value fields have their tips: the pointer resting on
    // the current bus load shows its text.
    {
        RECT rcFeld;
        ASSERT_TRUE(::GetWindowRect(::GetDlgItem(ViewWnd(velk), 1155), &rcFeld));
        ASSERT_TRUE(BringToFront(velk));
        const POINT pt = {(rcFeld.left + rcFeld.right) / 2, (rcFeld.top + rcFeld.bottom) / 2};
        ::SetCursorPos(pt.x - 2, pt.y);
        afxtest::PumpFor(100);
        ::SetCursorPos(pt.x, pt.y);
        EXPECT_EQ(WaitForTip(velk),
                  Lang() == "en" ? "Shows the current bus load." : "Zeigt die aktuelle Busauslastung an.");
        ::SetCursorPos(0, 0);
    }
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
    SaveShot(NULL, "settings");
    ::PostMessageA(hEinstellungen, WM_COMMAND, IDOK, 0);
    // The active view is the frame's pane 0xE900; the preview's container is
    // a child of it with the same id.
    HWND hView = CVelkProcess::FindChild(velk.m_hMain, 0xE900);
    ASSERT_NE(hView, nullptr);
    HWND hContainer = NULL;
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return (hContainer = CVelkProcess::FindChild(hView, 0xE900)) != NULL; }, 20000));
    // (It is found as soon as it exists, before it is shown.)
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hContainer) != FALSE; }, 10000));
    SaveShot(NULL, "preview");
    // The view's controls stay under the preview: where the segment name's
    // edit is, the screen shows what the preview shows beside it.
    HWND hName = ::GetDlgItem(hView, 1046);
    ASSERT_NE(hName, nullptr);
    RECT rcName;
    ::GetWindowRect(hName, &rcName);
    const POINT ptName = {(rcName.left + rcName.right) / 2, (rcName.top + rcName.bottom) / 2};
    auto bildpunkt = [](int x, int y) {
        HDC hScreen = ::GetDC(NULL);
        const COLORREF c = ::GetPixel(hScreen, x, y);
        ::ReleaseDC(NULL, hScreen);
        return c;
    };
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return bildpunkt(ptName.x, ptName.y) == bildpunkt(rcName.left - 6, ptName.y); }, 5000));
    EXPECT_NE(::WindowFromPoint(ptName), hName);
    // A second preview command while one is open does nothing.
    velk.Command(32969);
    // Close button of the preview's tool bar: its command goes to the host.
    HWND hHost = NULL;
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return (hHost = CVelkProcess::FindChild(hContainer, 0xE900)) != NULL; }, 10000));
    // The tool bar along the top, the host below it with the toolkit's scroll bars.
    HWND hBar = NULL;
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return (hBar = CVelkProcess::FindChild(hContainer, 0xE805)) != NULL; }, 10000));
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            RECT rcBar, rcHost;
            ::GetWindowRect(hBar, &rcBar);
            ::GetWindowRect(hHost, &rcHost);
            return rcHost.top == rcBar.bottom && rcBar.bottom > rcBar.top;
        },
        10000));
    EXPECT_NE(::FindWindowExA(hContainer, NULL, "Lumbra-NCSB_ScrollContainer", NULL), nullptr);
    ::PostMessageA(hHost, WM_COMMAND, 30571, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hContainer); }, 10000));

    // Printing without the dialog from the one-node view (which passes the
    // command on to the frame) lands as one job with one page.
    ASSERT_TRUE(SwitchTo(velk, 32801, 1072));
    if (::GetEnvironmentVariableA("VELK_PRINT_DIR", NULL, 0) != 0) {
        const std::string strJob = PrintAndWaitForJob(velk, 57608); // print direct
        EXPECT_FALSE(strJob.empty()) << "no print job";
        if (!strJob.empty()) {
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
    SaveShot(NULL, "export");

    // The CSV page with the segment overview ticked; OK asks for the file and
    // writes it: the measurement's lines, then the segment's.
    HWND hPage = SelectPage(hSheet, 0);
    ASSERT_NE(hPage, nullptr);
    ::SendMessageA(::GetDlgItem(hPage, 1057), BM_SETCHECK, BST_CHECKED, 0);
    const std::string strCsv = TempPath("velk-export.csv");
    ::DeleteFileA(strCsv.c_str());
    ::PostMessageA(hSheet, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ConfirmFileDialog(velk, strCsv));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    const std::vector<unsigned char> csv = ReadFile(strCsv);
    const std::string strText(csv.begin(), csv.end());
    EXPECT_NE(strText.find(Lang() == "en" ? "Measuring point:;" : "Messort:;"), std::string::npos) << strText;
    EXPECT_NE(strText.find(Lang() == "en" ? "\r\nCAN type:;CAN\r\n" : "\r\nCAN-Typ:;CAN\r\n"), std::string::npos)
        << strText;
    ::DeleteFileA(strCsv.c_str());

    // The choice is kept in the project: opened again, the box is ticked.
    hSheet = OpenSheet(velk, 32958);
    ASSERT_NE(hSheet, nullptr);
    hPage = SelectPage(hSheet, 0);
    ASSERT_NE(hPage, nullptr);
    EXPECT_EQ(::SendMessageA(::GetDlgItem(hPage, 1057), BM_GETCHECK, 0, 0), BST_CHECKED);
    ::PostMessageA(hSheet, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}
