// Windows of the running program against pictures of how they look
// (tests/data/golden-<window>-<language>.png), with a small tolerance: a
// ghost, an unpainted area or a lost label changes far more pixels than the
// tolerance lets pass. With VELK_GOLDEN_WRITE=1 the pictures are written
// anew instead (look at each before it goes in).

#include "ProgramMonitor.h"

using namespace programtest;

namespace {

// A pixel counts as differing when a colour channel is further off than
// this (smoothed edges of text and lines move a little between runs).
const int kDistance = 48;
// Differing pixels a window may have: far fewer than a label of a few
// letters or a control left unpainted.
const int kTolerated = 40;

std::string GoldenPath(const std::string& strWindow)
{
    char szDir[MAX_PATH] = "";
    std::string strDir = ::GetEnvironmentVariableA("VELK_TEST_DATA", szDir, sizeof(szDir)) != 0
                             ? szDir
                             : "app/shell/tests/data";
    // Wine passes the Unix path; drive Z: reaches it.
    if (!strDir.empty() && strDir[0] == '/')
        strDir = "Z:" + strDir;
    return strDir + "/golden-" + strWindow + "-" + Lang() + ".png";
}

// The window's client area, once two readings a little apart agree.
ScreenImage SteadyImage(HWND hWnd)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ScreenImage img;
    afxtest::PumpUntil(
        [&] {
            const ScreenImage before = WindowImage(hWnd, true);
            afxtest::PumpFor(300);
            img = WindowImage(hWnd, true);
            return img.pixels == before.pixels;
        },
        10000);
    return img;
}

// A control's rectangle in the picture of hWnd's client area.
RECT ControlInImage(HWND hWnd, int nID)
{
    RECT rc = {};
    ::GetWindowRect(::GetDlgItem(hWnd, nID), &rc);
    ::MapWindowPoints(NULL, hWnd, (POINT*)&rc, 2);
    return rc;
}

::testing::AssertionResult LooksAsGolden(const ScreenImage& img, const std::string& strWindow,
                                         const std::vector<RECT>& masks)
{
    const std::string strGolden = GoldenPath(strWindow);
    if (::GetEnvironmentVariableA("VELK_GOLDEN_WRITE", NULL, 0) != 0) {
        if (!SavePng(img, strGolden))
            return ::testing::AssertionFailure() << strGolden << " was not written";
        return ::testing::AssertionSuccess();
    }
    const ScreenImage golden = LoadPng(strGolden);
    if (golden.Empty())
        return ::testing::AssertionFailure() << "no picture " << strGolden;
    const int n = DifferingPixels(img, golden, masks, kDistance);
    if (n <= kTolerated)
        return ::testing::AssertionSuccess();
    const std::string strSeen = TempPath(("seen-" + strWindow + "-" + Lang() + ".png").c_str());
    SavePng(img, strSeen);
    return ::testing::AssertionFailure() << n << " pixels differ from " << strGolden << " (" << golden.cx << "x"
                                         << golden.cy << ", seen " << img.cx << "x" << img.cy << ": " << strSeen
                                         << ")";
}

// The about box on the emulated tester: logo, texts, the tester's
// properties and the buttons as they should look. The version line is
// masked (it changes with every build). Hiding a label must fail the
// comparison, or the tolerance would let a lost label pass.
TEST_F(ProgramTest, AboutBoxLooksAsItsPicture)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));
    HWND hAbout = velk.OpenAboutBoxShowingTester();
    ASSERT_NE(hAbout, nullptr);
    ::SetForegroundWindow(hAbout);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hAbout; }, 5000));
    const std::vector<RECT> masks = {ControlInImage(hAbout, 1014)};
    EXPECT_TRUE(LooksAsGolden(SteadyImage(hAbout), "about", masks));

    if (::GetEnvironmentVariableA("VELK_GOLDEN_WRITE", NULL, 0) == 0) {
        HWND hLabel = ::GetDlgItem(hAbout, 1311);
        ::ShowWindowAsync(hLabel, SW_HIDE);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hLabel); }, 10000));
        EXPECT_FALSE(LooksAsGolden(SteadyImage(hAbout), "about", masks)) << "a hidden label passed";
    }
    ClickItem(hAbout, IDOK);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hAbout); }));
    EXPECT_TRUE(velk.CloseAndWait());
}

// The segment view with the emulated segment's three nodes scanned into a
// new project: the view as it should look.
TEST_F(ProgramTest, SegmentViewWithScannedNodesLooksAsItsPicture)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(ScanNodes(velk));
    ASSERT_TRUE(BringToFront(velk));
    EXPECT_TRUE(LooksAsGolden(SteadyImage(ViewWnd(velk)), "view1-nodes", {}));
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

// The tester selection that two connected testers bring up at start: both
// rows and the buttons as they should look.
TEST_F(ProgramTest, TesterSelectionLooksAsItsPicture)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345;71301-00/12346"));
    const std::string strTitle = Lang() == "en" ? "Connected Ondrafix" : "Angeschlossene Ondrafix";
    HWND hDlg = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hDlg = velk.FindWindowTitled(strTitle)) != NULL; }, 20000));
    HWND hList = ::GetDlgItem(hDlg, 1204);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return SendToProgram(hList, LVM_GETITEMCOUNT, 0, 0) == 2; }));
    ::SetCursorPos(0, 0);
    ::SetForegroundWindow(hDlg);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hDlg; }, 5000));
    EXPECT_TRUE(LooksAsGolden(SteadyImage(hDlg), "select-tester", {}));
    EXPECT_TRUE(velk.CloseAndWait());
}

// The transmit monitor at rest on a tester: menu bar, tool bar with its LED,
// the empty list's headers and the status bar's "Ready", as they should look.
TEST_F(ProgramTest, TransmitMonitorAtRestLooksAsItsPicture)
{
    // The monitor's defaults: no widths, fonts or place of an earlier run.
    ::RegDeleteTreeA(HKEY_CURRENT_USER, (RegKey() + "\\CANMonitor").c_str());
    MonitorWindows m;
    ASSERT_TRUE(m.velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(m.velk), 1021)) != FALSE; },
                                   20000));
    m.velk.Command(32855);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (m.hTx = m.FindFrame(m.TxTitle())) != NULL; }, 30000));
    ASSERT_TRUE(PlaceProgramWindow(m.hTx, HWND_TOP, 0, 0, 900, 330, SWP_NOACTIVATE));
    const std::string strReady = Lang() == "en" ? "Ready" : "Bereit";
    ASSERT_TRUE(afxtest::PumpUntil([&] { return m.StatusText(m.hTx) == strReady; }, 20000));
    // The controller's start and stop are offered once the tester has
    // reported the controller's state; the picture shows both offered.
    auto txOffers = [&](UINT nID) {
        return AskProgram(MonitorWindows::Bar(m.hTx, false), TB_ISBUTTONENABLED, nID, 0, 0) != 0;
    };
    ASSERT_TRUE(afxtest::PumpUntil([&] { return txOffers(32879) && txOffers(32880); }, 20000));
    ::SetCursorPos(1000, 700);
    ASSERT_TRUE(m.Foreground(m.hTx));
    EXPECT_TRUE(LooksAsGolden(SteadyImage(m.hTx), "monitor-transmit", {}));
    EXPECT_TRUE(m.CloseWithoutSaving());
    ::RegDeleteTreeA(HKEY_CURRENT_USER, (RegKey() + "\\CANMonitor").c_str());
}

} // namespace
