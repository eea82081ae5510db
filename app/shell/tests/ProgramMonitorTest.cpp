// The CAN monitors in the running program.
#include "ProgramMonitor.h"
#include <algorithm>
#include <cstdlib>

using namespace programtest;

namespace {

/////////////////////////////////////////////////////////////////////////////
// The CAN monitors of the running program

// The face name of a monitor list font in the profile ("" when none is stored).
std::string StoredFontFace(const char* pszName)
{
    HKEY hKey;
    std::string strKey = RegKey() + "\\CANMonitor";
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return "";
    LOGFONTA lf = {};
    DWORD cb = sizeof(lf);
    LONG r = ::RegQueryValueExA(hKey, pszName, NULL, NULL, (BYTE*)&lf, &cb);
    ::RegCloseKey(hKey);
    return r == ERROR_SUCCESS && cb == sizeof(lf) ? lf.lfFaceName : "";
}

// The transmit monitor's stored placement, section "CANMonitor\\CCANMonitorTxFrameWnd"
// (the name holds two backslashes); -1 for a missing value.
const char* const kPlacementValues[] = {"X", "Y", "Width", "Height", "State"};
std::string TxPlacementKey()
{
    return RegKey() + "\\CANMonitor\\\\CCANMonitorTxFrameWnd";
}
std::vector<long> StoredTxPlacement()
{
    std::vector<long> v;
    HKEY hKey;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, TxPlacementKey().c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return v;
    for (const char* pszName : kPlacementValues) {
        DWORD dw = 0, dwType = 0, cb = sizeof(dw);
        LONG r = ::RegQueryValueExA(hKey, pszName, NULL, &dwType, (BYTE*)&dw, &cb);
        v.push_back(r == ERROR_SUCCESS && dwType == REG_DWORD ? (long)(LONG)dw : -1);
    }
    ::RegCloseKey(hKey);
    return v;
}

// Back to the lists' default font.
void DeleteStoredFonts()
{
    HKEY hKey;
    std::string strKey = RegKey() + "\\CANMonitor";
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    ::RegDeleteValueA(hKey, "CANMonitorRxFont");
    ::RegDeleteValueA(hKey, "CANMonitorTxFont");
    ::RegCloseKey(hKey);
}

// The receive list's column widths that the program keeps in the profile
// (written as its receive view goes): deleted, the defaults apply again.
void DeleteStoredColumnWidths()
{
    HKEY hKey;
    std::string strKey = RegKey() + "\\CANMonitor";
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    for (const char* pszMode : {"Scroll", "Overwrite"})
        for (const char* pszColumn : {"Nr", "Time", "Count", "ID", "Data", "Ascii"})
            ::RegDeleteValueA(hKey, (std::string("CANMonitorRxColumnWidth") + pszMode + pszColumn).c_str());
    ::RegCloseKey(hKey);
}

struct MonitorTest : ProgramTest, MonitorWindows
{
    // Each test starts from the monitors' defaults: an earlier test's radix,
    // column widths and filters stay in the settings otherwise.
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (RegKey() + "\\CANMonitor").c_str());
        ProgramTest::SetUp();
    }
    static std::string IdleText() { return Lang() == "en" ? "Ready" : "Bereit"; }
    // The program started with the pointer off its windows, its main frame in
    // front and its status bar idle.
    ::testing::AssertionResult StartIdle()
    {
        ParkPointer();
        if (!velk.Start("71301-00/12345") || !BringToFront(velk))
            return ::testing::AssertionFailure() << "the program did not start";
        if (!afxtest::PumpUntil([&] { return StatusText(velk.m_hMain) == IdleText(); }, 20000))
            return ::testing::AssertionFailure() << "status: " << StatusText(velk.m_hMain);
        return ::testing::AssertionSuccess();
    }
    // The receive monitor once opened, moved over the resting pointer at pt:
    // the main frame's status bar is idle again.
    void ExpectIdleOnceTheReceiveMonitorCovers(POINT pt, const std::string& strShot)
    {
        ASSERT_TRUE(afxtest::PumpUntil([&] { return (hRx = FindFrame(RxTitle())) != NULL; }, 30000));
        ::SetWindowPos(hRx, HWND_TOP, pt.x - 200, pt.y - 100, 600, 400, 0);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetAncestor(::WindowFromPoint(pt), GA_ROOT) == hRx; }, 5000));
        EXPECT_TRUE(afxtest::PumpUntil([&] { return StatusText(velk.m_hMain) == IdleText(); }, 5000))
            << StatusText(velk.m_hMain);
        SaveShot(NULL, strShot);
        EXPECT_TRUE(CloseWithoutSaving());
        EXPECT_EQ(velk.ExitCode(), 0u);
    }
};

// A test that hides a column takes its change back however it ends: the
// program is ended first (else it would store the hidden column as it
// closes), then the widths are deleted.
class CStoredWidthsGuard
{
public:
    explicit CStoredWidthsGuard(CVelkProcess& velk) : m_velk(velk) {}
    ~CStoredWidthsGuard()
    {
        EndProcess(m_velk.m_pi, 99);
        DeleteStoredColumnWidths();
    }

private:
    CVelkProcess& m_velk;
    CStoredWidthsGuard(const CStoredWidthsGuard&) = delete;
    void operator=(const CStoredWidthsGuard&) = delete;
};

TEST_F(MonitorTest, BothMonitorsOpenFromTheMainFrameAndAFrameSentArrives)
{
    DeleteStoredFonts();
    DeleteStoredPlacements();
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));
    velk.Command(32855);
    velk.Command(32856);
    ASSERT_TRUE(WaitForFrames());
    // Nothing stored: the frame opens at its default place. The two frames'
    // default places differ, so that neither hides the other's caption.
    CRect rcDefault, rcRxDefault;
    ::GetWindowRect(hTx, &rcDefault);
    ::GetWindowRect(hRx, &rcRxDefault);
    EXPECT_GE(std::abs(rcRxDefault.top - rcDefault.top), ::GetSystemMetrics(SM_CYCAPTION)) << rcRxDefault.top;
    EXPECT_GE(std::abs(rcRxDefault.left - rcDefault.left), ::GetSystemMetrics(SM_CYCAPTION)) << rcRxDefault.left;
    // The font dialogs of both views; the chosen fonts are kept in the profile.
    std::string strRxFace = ChooseFont(hRx, 32992);
    std::string strTxFace = ChooseFont(hTx, 32991);
    EXPECT_FALSE(strRxFace.empty());
    EXPECT_FALSE(strTxFace.empty());
    // The monitor threads are slow under load: the waits are generous polls.
    Send(hTx, 32911);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return TxRows() == 1; }, 30000)) << TxRows();
    ASSERT_TRUE(StartController());
    ClickSend(0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 1; }, 10000));
    ClickSend(0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 2; }, 10000));
    SaveShot(hTx, "monitor-tx");
    SaveShot(hRx, "monitor-rx");
    // The menu command again closes the monitor; its changed list is not
    // saved, its place is.
    const CRect rcPlaced(123, 77, 733, 467);
    ASSERT_TRUE(PlaceProgramWindow(hTx, NULL, rcPlaced.left, rcPlaced.top, rcPlaced.Width(), rcPlaced.Height(),
                                   SWP_NOZORDER | SWP_NOACTIVATE));
    velk.Command(32855);
    EXPECT_TRUE(AnswerSaveQuestion(IDNO, 10000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return FindFrame(TxTitle()) == NULL; }, 20000));
    const std::vector<long> placed = {123, 77, 610, 390, SW_SHOWNORMAL};
    EXPECT_TRUE(afxtest::PumpUntil([&] { return StoredTxPlacement() == placed; }, 20000));
    EXPECT_EQ(StoredTxPlacement(), placed);
    // Opened again, it comes back at that place.
    velk.Command(32855);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hTx = FindFrame(TxTitle())) != NULL; }, 20000));
    CRect rcAgain;
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::GetWindowRect(hTx, &rcAgain) && rcAgain == rcPlaced; }));
    EXPECT_EQ(rcAgain, rcPlaced);
    // The system menu's "reset window position" takes it back to the default size.
    ::PostMessageA(hTx, WM_SYSCOMMAND, 32956, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::GetWindowRect(hTx, &rcAgain) && rcAgain != rcPlaced; }));
    EXPECT_EQ(rcAgain.Size(), rcDefault.Size());
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
    EXPECT_EQ(StoredFontFace("CANMonitorRxFont"), strRxFace);
    EXPECT_EQ(StoredFontFace("CANMonitorTxFont"), strTxFace);
    DeleteStoredFonts();
    DeleteStoredPlacements();
}

// A monitor closed by its close box is closed for the main frame too: the
// next command opens it again at once.
TEST_F(MonitorTest, MonitorClosedByItsCloseBoxOpensAgainWithOneCommand)
{
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    for (int nRound = 0; nRound < 2; ++nRound) {
        velk.Command(32856);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return (hRx = FindFrame(RxTitle())) != NULL; }, 30000)) << nRound;
        const DWORD dwThread = ::GetWindowThreadProcessId(hRx, NULL);
        ASSERT_TRUE(ClickCloseBox(hRx)) << nRound;
        EXPECT_TRUE(afxtest::PumpUntil([&] { return FindFrame(RxTitle()) == NULL; }, 20000)) << nRound;
        // The next command goes once the monitor's thread has ended: its end
        // comes after the close it posted to the application, which the
        // command then follows in the application's queue.
        EXPECT_TRUE(ThreadEnds(dwThread)) << nRound;
    }
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// How a monitor is closed: File > Exit with the keyboard or a click on its
// close box; with bChanged its document is changed first (a click on a tool-bar
// button of its own), and the save question is answered with a click on No.
struct MONITOR_CLOSE
{
    bool bTx;
    bool bCloseBox;
    bool bChanged;
};

struct CLOSE_CASE
{
    const char* pszName;
    std::vector<MONITOR_CLOSE> steps;
};

class MonitorCloseTest : public MonitorTest, public ::testing::WithParamInterface<CLOSE_CASE>
{};

// However a monitor goes, the main frame is the active window in front
// afterwards, and a real Alt+letter opens its menu without a click first.
TEST_P(MonitorCloseTest, MainFrameIsActiveAndTakesAltLetterAfterTheMonitorsClosed)
{
    const CLOSE_CASE& c = GetParam();
    ParkPointer();
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    bool bTx = false, bRx = false;
    for (const MONITOR_CLOSE& step : c.steps)
        (step.bTx ? bTx : bRx) = true;
    // Each monitor chosen in the main frame's CAN monitor menu with the keys.
    for (bool bTxItem : {true, false}) {
        if (!(bTxItem ? bTx : bRx))
            continue;
        ASSERT_TRUE(BringToFront(velk)) << InputStateText(velk);
        ASSERT_TRUE(PressAltOnMenuBar(velk.m_hMain, IdleMenuBar(velk.m_hMain)));
        PressKey('C');
        const RECT rcMenu = WaitForMenu();
        ASSERT_FALSE(::IsRectEmpty(&rcMenu)) << "Alt and C opened no menu";
        if (!bTxItem)
            ASSERT_TRUE(PressMenuKey(rcMenu, VK_DOWN));
        ASSERT_TRUE(PressMenuKey(rcMenu, VK_RETURN));
        ASSERT_TRUE(afxtest::PumpUntil(
            [&] { return (bTxItem ? (hTx = FindFrame(TxTitle())) : (hRx = FindFrame(RxTitle()))) != NULL; }, 30000));
    }
    for (const MONITOR_CLOSE& step : c.steps) {
        SCOPED_TRACE(step.bTx ? "transmit" : "receive");
        HWND hFrame = step.bTx ? hTx : hRx;
        const DWORD dwThread = ::GetWindowThreadProcessId(hFrame, NULL);
        // The user's own clicks bring the frame to the front: on its tool
        // bar, its close box, or, for the keys of its menu, its caption.
        if (!step.bCloseBox && !step.bChanged) {
            ClickCaption(hFrame);
            ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hFrame; }, 10000))
                << InputStateText(velk);
        }
        if (step.bChanged) {
            HWND hBar = Bar(hFrame, false);
            ClickAt(hBar, ItemRect(velk, hBar, TB_GETRECT, step.bTx ? 32911 : 32877));
            ASSERT_TRUE(afxtest::PumpUntil([&] { return WindowText(hFrame).rfind("*", 0) == 0; }, 10000))
                << WindowText(hFrame);
        }
        if (step.bCloseBox)
            ASSERT_TRUE(ClickCloseBox(hFrame));
        else
            ASSERT_TRUE(ExitByMenu(hFrame));
        if (step.bChanged) {
            HWND hBox = WaitForDialogWith(IDNO);
            ASSERT_NE(hBox, (HWND)NULL) << "no save question";
            HWND hNo = ::GetDlgItem(hBox, IDNO);
            RECT rcNo = {};
            ::GetClientRect(hNo, &rcNo);
            ClickAt(hNo, rcNo);
        }
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hFrame); }, 20000));
        EXPECT_TRUE(ThreadEnds(dwThread));
    }
    // No click and no request to come to the front: what the program gave
    // the main frame when the last monitor went is what counts.
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] { return ::GetForegroundWindow() == velk.m_hMain && MainHasKeyboardFocus(velk); }, 10000))
        << InputStateText(velk);
    EXPECT_TRUE(SettleThread(velk.m_hMain));
    const WORD vkFile = Lang() == "en" ? 'F' : 'D';
    EXPECT_TRUE(realinput::Chord(
        {VK_MENU}, vkFile, [&] { return ShownPopupMenu(velk) != NULL; }, 5000))
        << InputStateText(velk);
    SaveShot(NULL, std::string("monitor-closed-") + c.pszName);
    if (ShownPopupMenu(velk) != NULL)
        PressKey(VK_ESCAPE);
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, MonitorCloseTest,
    ::testing::Values(CLOSE_CASE{"TxCloseBox", {{true, true, false}}}, CLOSE_CASE{"RxCloseBox", {{false, true, false}}},
                      CLOSE_CASE{"TxMenu", {{true, false, false}}}, CLOSE_CASE{"RxMenu", {{false, false, false}}},
                      CLOSE_CASE{"TxCloseBoxSaveNo", {{true, true, true}}},
                      CLOSE_CASE{"TxMenuSaveNo", {{true, false, true}}},
                      CLOSE_CASE{"RxCloseBoxSaveNo", {{false, true, true}}},
                      CLOSE_CASE{"RxMenuSaveNoThenTxCloseBoxSaveNo", {{false, false, true}, {true, true, true}}},
                      CLOSE_CASE{"TxMenuThenRxCloseBox", {{true, false, false}, {false, true, false}}},
                      CLOSE_CASE{"TxCloseBoxThenRxCloseBox", {{true, true, false}, {false, true, false}}}),
    [](const ::testing::TestParamInfo<CLOSE_CASE>& info) { return std::string(info.param.pszName); });

// A modal window of a monitor that shows while the monitor is ended: the
// transmit monitor's font dialog or its save question (after a click on its
// close box with the list changed), the receive monitor's options sheet;
// ended by the main menu's switch or by the program's end.
struct MODAL_CASE
{
    const char* pszName;
    bool bSaveQuestion;
    bool bProgramEnd;
    bool bRx = false;
};

class MonitorModalTest : public MonitorTest, public ::testing::WithParamInterface<MODAL_CASE>
{};

// The monitor ends its modal window and goes; the main frame never waits for
// a window the user has to close first.
TEST_P(MonitorModalTest, TheMonitorGoesWhileItsModalWindowShows)
{
    const MODAL_CASE& c = GetParam();
    const UINT nSwitch = c.bRx ? 32856 : 32855;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    velk.Command(nSwitch);
    HWND& hFrame = c.bRx ? hRx : hTx;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hFrame = FindFrame(c.bRx ? RxTitle() : TxTitle())) != NULL; }, 30000));
    ASSERT_TRUE(BringWindowToFront(
        hFrame, [] { return true; }, 10000))
        << InputStateText(velk);
    const DWORD dwThread = ::GetWindowThreadProcessId(hFrame, NULL);
    HWND hModal = NULL;
    if (c.bRx) {
        Send(hRx, 32902);
        hModal = WaitForDialogWith(IDOK);
    } else if (c.bSaveQuestion) {
        HWND hBar = Bar(hTx, false);
        ClickAt(hBar, ItemRect(velk, hBar, TB_GETRECT, 32911));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return WindowText(hTx).rfind("*", 0) == 0; }, 10000)) << WindowText(hTx);
        ASSERT_TRUE(ClickCloseBox(hTx));
        hModal = WaitForDialogWith(IDNO);
    } else {
        Send(hTx, 32991);
        hModal = WaitForDialogWith(1136);
    }
    ASSERT_NE(hModal, (HWND)NULL);
    if (c.bProgramEnd) {
        EXPECT_TRUE(CloseWithoutSaving()) << velk.OtherWindowsText();
        EXPECT_EQ(velk.ExitCode(), 0u);
        return;
    }
    velk.Command(nSwitch);
    // Ended: hidden at once (its loop unwinds once the switch's own question
    // below has been answered).
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hModal); }, 10000));
    // The switch asks its own question about the changed list: No.
    if (c.bSaveQuestion)
        EXPECT_TRUE(AnswerSaveQuestion(IDNO, 10000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hFrame); }, 20000));
    EXPECT_TRUE(ThreadEnds(dwThread));
    DWORD_PTR r = 0;
    EXPECT_NE(::SendMessageTimeoutA(velk.m_hMain, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &r), 0);
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachWay, MonitorModalTest,
                         ::testing::Values(MODAL_CASE{"FontDialogSwitchedOff", false, false},
                                           MODAL_CASE{"FontDialogProgramEnd", false, true},
                                           MODAL_CASE{"SaveQuestionSwitchedOff", true, false},
                                           MODAL_CASE{"OptionsSheetSwitchedOff", false, false, true},
                                           MODAL_CASE{"OptionsSheetProgramEnd", false, true, true}),
                         [](const ::testing::TestParamInfo<MODAL_CASE>& info) {
                             return std::string(info.param.pszName);
                         });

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
    CStoredWidthsGuard widths(velk);
    // A transmit list on the command line opens both monitors with the list.
    ASSERT_TRUE(velk.Start("71301-00/12345", "\"" + strCmt + "\""));
    ASSERT_TRUE(WaitForFrames());
    ASSERT_TRUE(afxtest::PumpUntil([&] { return TxRows() == 2; }, 20000));
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));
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

    // The list header's menu, opened by a real right click: its second item
    // (column 1), chosen with the keys, hides the column and shows it again.
    ASSERT_TRUE(PlaceProgramWindow(hTx, NULL, 0, 0, 1000, 330, SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(PlaceProgramWindow(hRx, HWND_TOP, 0, 340, 1000, 420, 0));
    ::SetForegroundWindow(hRx);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hRx; }, 5000));
    HWND hHeader = (HWND)SendToProgram(RxList(), LVM_GETHEADER, 0, 0);
    ASSERT_NE(hHeader, nullptr);
    auto columnWidth = [&] { return (int)SendToProgram(RxList(), LVM_GETCOLUMNWIDTH, 1, 0); };
    ASSERT_GT(columnWidth(), 0);
    for (bool bHidden : {true, false}) {
        RECT rc = {};
        ::GetClientRect(hHeader, &rc);
        rc.right = 40; // on the header's first item
        ClickAt(hHeader, rc, true);
        // The menu opens with its corner at the pointer.
        POINT ptCursor = {};
        ::GetCursorPos(&ptCursor);
        EXPECT_TRUE(afxtest::PumpUntil([&] {
            for (HWND h : velk.Visible()) {
                RECT rcMenu = {};
                ::GetWindowRect(h, &rcMenu);
                POINT pt = {ptCursor.x + 5, ptCursor.y + 5};
                if (h != hRx && h != hTx && h != velk.m_hMain && ::PtInRect(&rcMenu, pt))
                    return true;
            }
            return false;
        }));
        // Each key once the menu has shown the one before: it drops a key
        // that comes within 20 ms of the last one it took, which a busy
        // monitor thread takes from its queue together.
        const RECT rcMenu = WaitForMenu();
        ASSERT_FALSE(::IsRectEmpty(&rcMenu));
        ASSERT_TRUE(PressMenuKey(rcMenu, VK_DOWN));
        ASSERT_TRUE(PressMenuKey(rcMenu, VK_DOWN));
        ASSERT_TRUE(PressMenuKey(rcMenu, VK_RETURN));
        EXPECT_TRUE(afxtest::PumpUntil([&] { return bHidden ? columnWidth() == 0 : columnWidth() > 0; }, 5000))
            << columnWidth();
    }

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
    // stopped (its status is polled every 200 ms); the search, on the tool bar,
    // is offered under the same condition.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return RxOffers(32937); }, 20000));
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
    EXPECT_EQ(velk.ExitCode(), 0u);
    ::DeleteFileA(strCmt.c_str());
    ::DeleteFileA(strCmr.c_str());
    ::DeleteFileA(strCsv.c_str());
}

TEST_F(MonitorTest, TriggerFindAndAcceptanceFilter)
{
    std::string strCmt = TempPath("monitor_test2.cmt");
    ASSERT_TRUE(StartWithTransmitList(strCmt));
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));

    // Trigger on 0x456 with two frames after it: the cyclic entry (five
    // frames) stops the reception after its third frame. The trigger
    // command opens the options on the trigger page, under the common node.
    int nTreeItems = 0;
    ASSERT_TRUE(Settings(32965, 2, 1268, [&](HWND hSheet, HWND hPage) {
        nTreeItems = TreeItems(hSheet);
        EXPECT_TRUE(ClickCheckTo(::GetDlgItem(hPage, 1268), BST_CHECKED));
        EXPECT_TRUE(TypeOver(hPage, 1271, "456"));
        EXPECT_TRUE(TypeOver(hPage, 1279, "2"));
    }));
    EXPECT_EQ(nTreeItems, 4);
    ASSERT_TRUE(StartController());
    ClickSend(0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 1; }, 10000));
    ClickSend(1);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 4; }, 10000)) << RxRows();
    afxtest::PumpFor(500);
    EXPECT_EQ(RxRows(), 4);
    // The trigger row (row 1) is selected.
    EXPECT_EQ(RxSelected(), 1);

    // Search for identifier 0x123 upwards from the last row finds row 0.
    Send(hRx, 32946);
    HWND hFind = WaitForDialogWith(1256);
    ASSERT_NE(hFind, nullptr);
    EXPECT_TRUE(TypeOver(hFind, 1256, "123"));
    EXPECT_TRUE(ClickToClose(hFind, IDOK));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxSelected() == 0; }));

    // Acceptance filter: only identifiers with bit 0x400 set pass; 0x123 is
    // held back.
    Send(hRx, 32965); // trigger off
    Send(hRx, 32877);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 0; }));
    ASSERT_TRUE(Settings(1, 1300, [](HWND hPage) {
        EXPECT_TRUE(ClickCheckTo(::GetDlgItem(hPage, 1300), BST_CHECKED));
        EXPECT_TRUE(ClickCheckTo(::GetDlgItem(hPage, 1187), BST_CHECKED));
        EXPECT_TRUE(TypeOver(hPage, 1189, "400"));
        EXPECT_TRUE(TypeOver(hPage, 1190, "400"));
    }));
    // The page shows the filter again: bit 10 of mask filter 1 compared to 1,
    // the others free; 0x400 to 0x7FF accepted, the rest filtered.
    int nAccepted = -1, nFiltered = -1;
    std::string strBit10, strBit0;
    ASSERT_TRUE(Settings(1, 1300, [&](HWND hPage) {
        nAccepted = (int)SendToProgram(::GetDlgItem(hPage, 1194), LVM_GETITEMCOUNT, 0, 0);
        nFiltered = (int)SendToProgram(::GetDlgItem(hPage, 1196), LVM_GETITEMCOUNT, 0, 0);
        strBit10 = WindowText(::GetDlgItem(hPage, 1020));
        strBit0 = WindowText(::GetDlgItem(hPage, 1000));
    }));
    EXPECT_EQ(nAccepted, 1024);
    EXPECT_EQ(nFiltered, 1024);
    EXPECT_EQ(strBit10, "1");
    EXPECT_EQ(strBit0, "X");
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

// Each monitor frame carries the toolkit's menu bar in place of the
// window's own menu: Alt and a click on its first item open the first menu
// under the bar. The transmit frame's status pane shows the LED's text while
// the pointer rests on the LED and the idle text again when it leaves.
TEST_F(MonitorTest, BothFramesCarryTheToolkitMenuBarAndTheTransmitLEDShowsItsText)
{
    ASSERT_TRUE(StartWithBothMonitors());
    ASSERT_TRUE(PlaceProgramWindow(hTx, HWND_TOP, 0, 0, 900, 330, SWP_NOACTIVATE));
    ASSERT_TRUE(PlaceProgramWindow(hRx, HWND_TOP, 0, 340, 900, 420, SWP_NOACTIVATE));
    for (HWND hFrame : {hTx, hRx}) {
        SCOPED_TRACE(hFrame == hTx ? "transmit" : "receive");
        EXPECT_EQ(::GetMenu(hFrame), (HMENU)NULL);
        HWND hBar = Bar(hFrame, true);
        ASSERT_NE(hBar, nullptr);
        EXPECT_TRUE(::IsWindowVisible(hBar));
        RECT rcBar = {};
        ::GetWindowRect(hBar, &rcBar);
        ASSERT_TRUE(Foreground(hFrame));
        const std::vector<DWORD> idle = IdleMenuBar(hFrame);
        ASSERT_FALSE(idle.empty());
        ASSERT_TRUE(PressAltOnMenuBar(hFrame, idle));
        PressKey(VK_DOWN);
        RECT rcMenu = WaitForMenu();
        ASSERT_FALSE(::IsRectEmpty(&rcMenu));
        EXPECT_GE(rcMenu.top, rcBar.top);
        EXPECT_LE(rcMenu.top, rcBar.bottom + 4);
        EXPECT_LE(rcMenu.left, rcBar.left + 30);
        if (hFrame == hRx)
            SaveShot(NULL, "monitor-menubar");
        ASSERT_TRUE(CloseMenu());
        ASSERT_TRUE(MenuBarIdleAgain(hFrame, idle));
        ClickFirstMenu(hFrame);
        rcMenu = WaitForMenu();
        ASSERT_FALSE(::IsRectEmpty(&rcMenu));
        EXPECT_LE(rcMenu.top, rcBar.bottom + 4);
        ASSERT_TRUE(CloseMenu());
        ASSERT_TRUE(MenuBarIdleAgain(hFrame, idle));
    }

    // The LED of the transmit tool bar, found with the pointer as a user
    // finds it: the status pane shows its text ("inactive": the tester is
    // there, its controller stopped).
    const std::string strReady = Lang() == "en" ? "Ready" : "Bereit";
    const std::string strInactive = Lang() == "en" ? "CAN Monitor inactive" : "CAN-Monitor inaktiv";
    ASSERT_TRUE(afxtest::PumpUntil([&] { return StatusText(hTx) == strReady; }, 20000)) << StatusText(hTx);
    ASSERT_TRUE(Foreground(hTx));
    HWND hToolBar = Bar(hTx, false);
    ASSERT_NE(hToolBar, nullptr);
    RECT rcTools = {};
    ::GetWindowRect(hToolBar, &rcTools);
    bool bOnLED = false;
    for (int x = rcTools.left + 4; x < rcTools.left + 300 && !bOnLED; x += 5) {
        ::SetCursorPos(x, (rcTools.top + rcTools.bottom) / 2);
        bOnLED = afxtest::PumpUntil([&] { return StatusText(hTx) == strInactive; }, 80);
    }
    EXPECT_TRUE(bOnLED) << StatusText(hTx);
    ::SetCursorPos(rcTools.left + 450, rcTools.bottom + 120);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return StatusText(hTx) == strReady; }, 5000)) << StatusText(hTx);
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// Dark pixels (text) in the left part of a status bar as the screen shows it.
int TextPixelsOnScreen(HWND hBar)
{
    const ScreenImage img = WindowImage(hBar, true);
    int n = 0;
    for (int y = 2; y + 2 < img.cy; y++)
        for (int x = 2; x < std::min(img.cx, 150); x++) {
            const DWORD c = img.At(x, y);
            n += std::max({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF}) < 100;
        }
    return n;
}

// Each monitor frame's status bar shows its text on the screen: "Ready"
// painted in the pane, not only kept by the bar.
TEST_F(MonitorTest, BothStatusBarsPaintTheirText)
{
    ASSERT_TRUE(StartWithBothMonitors());
    ASSERT_TRUE(PlaceProgramWindow(hTx, HWND_TOP, 0, 0, 900, 330, SWP_NOACTIVATE));
    ASSERT_TRUE(PlaceProgramWindow(hRx, HWND_TOP, 0, 340, 900, 420, SWP_NOACTIVATE));
    const std::string strReady = Lang() == "en" ? "Ready" : "Bereit";
    for (HWND hFrame : {hTx, hRx}) {
        ASSERT_TRUE(afxtest::PumpUntil([&] { return StatusText(hFrame) == strReady; }, 20000)) << StatusText(hFrame);
        ASSERT_TRUE(Foreground(hFrame));
        HWND hBar = CVelkProcess::FindChild(hFrame, AFX_IDW_STATUS_BAR);
        ASSERT_TRUE(::IsWindowVisible(hBar));
        // The bar is not covered by the view or a bar beside it.
        RECT rcBar = {};
        ::GetWindowRect(hBar, &rcBar);
        const POINT pt = {rcBar.left + 20, (rcBar.top + rcBar.bottom) / 2};
        EXPECT_EQ(::WindowFromPoint(pt), hBar);
        int n = 0;
        EXPECT_TRUE(afxtest::PumpUntil([&] { return (n = TextPixelsOnScreen(hBar)) >= 20; }, 5000))
            << n << " text pixels in " << WindowText(hFrame) << "'s status bar";
        SaveShot(hFrame, hFrame == hTx ? "monitor-tx-status" : "monitor-rx-status");
    }
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The rows of a picture of rc that differ from another one of it: the first
// and the last, {-1, -1} when none does.
std::pair<int, int> RowsChanged(const RECT& rc, const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    const size_t cx = (size_t)(rc.right - rc.left);
    std::pair<int, int> rows = {-1, -1};
    for (size_t y = 0; a.size() == b.size() && y * cx < a.size(); y++)
        if (!std::equal(a.begin() + y * cx, a.begin() + (y + 1) * cx, b.begin() + y * cx)) {
            rows.first = rows.first < 0 ? (int)y : rows.first;
            rows.second = (int)y;
        }
    return rows;
}

// Without a tester the transmit frame's status pane says so, also after the
// pointer has gone over a menu item, whose prompt shows meanwhile. (Where the
// menu was, the pointer rests on a tool-bar button once the menu has closed:
// that button's prompt shows until the pointer goes on to the list.)
TEST_F(MonitorTest, TransmitStatusShowsNoTesterAfterAMenuWasBrowsed)
{
    ASSERT_TRUE(velk.Start("0"));
    velk.Command(32855);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hTx = FindFrame(TxTitle())) != NULL; }, 30000));
    ASSERT_TRUE(PlaceProgramWindow(hTx, HWND_TOP, 0, 0, 900, 330, SWP_NOACTIVATE));
    const bool en = Lang() == "en";
    const std::string strNoTester = en ? "No Ondrafix found" : "Kein Ondrafix vorhanden";
    const std::string strNewPrompt = en ? "Create a new transmit list" : "Neue Sendeliste anlegen";
    ASSERT_TRUE(afxtest::PumpUntil([&] { return StatusText(hTx) == strNoTester; }, 20000)) << StatusText(hTx);
    ASSERT_TRUE(Foreground(hTx));
    ClickFirstMenu(hTx);
    const RECT rcMenu = WaitForMenu();
    ASSERT_FALSE(::IsRectEmpty(&rcMenu));
    // Opened by the click, the menu has no item lit.
    const std::vector<DWORD> unlit = StillPixels(rcMenu, 10000);
    ASSERT_FALSE(unlit.empty());
    // On the first item ("New"): it lights. The pointer moves on within the
    // item while it does not: a move that came before the menu tracked the
    // pointer selects nothing.
    const POINT ptNew = {rcMenu.left + 40, rcMenu.top + 12};
    std::pair<int, int> rowsNew = {-1, -1};
    int nStep = 0;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] {
            ::SetCursorPos(ptNew.x + (nStep++ / 10) % 2, ptNew.y);
            rowsNew = RowsChanged(rcMenu, ScreenPixels(rcMenu), unlit);
            return rowsNew.first >= 0;
        },
        5000));
    ASSERT_LE(rowsNew.first, 12);
    ASSERT_GE(rowsNew.second, 12);
    auto NewLit = [&] {
        const std::vector<DWORD> now = ScreenPixels(rcMenu);
        const size_t cx = (size_t)(rcMenu.right - rcMenu.left);
        return now.size() == unlit.size()
               && !std::equal(now.begin() + rowsNew.first * cx, now.begin() + (rowsNew.second + 1) * cx,
                              unlit.begin() + rowsNew.first * cx);
    };
    // The item's prompt is set as it gets the focus, before it is painted lit.
    // The menu bar's button, which the pointer left for the menu, lets go of
    // its hover once, when the bar next looks where the pointer is; the idle
    // text it shows then may come after the prompt. So the pointer goes to
    // another item and back: of the two times the item lit, at most one was
    // followed by the bar's idle text before the pane was read.
    std::string strStatus;
    for (int i = 0; i < 2 && strStatus != strNewPrompt; i++) {
        if (i > 0) {
            // Each way the pointer moves on within its item until the menu
            // took a move, as on the way in.
            ASSERT_TRUE(afxtest::PumpUntil(
                [&] {
                    ::SetCursorPos(ptNew.x + (nStep++ / 10) % 2, (rcMenu.top + rcMenu.bottom) / 2);
                    return !NewLit();
                },
                5000));
            ASSERT_TRUE(afxtest::PumpUntil(
                [&] {
                    ::SetCursorPos(ptNew.x + (nStep++ / 10) % 2, ptNew.y);
                    return NewLit();
                },
                5000));
        }
        strStatus = StatusText(hTx);
        EXPECT_TRUE(strStatus == strNewPrompt || strStatus == strNoTester) << strStatus;
    }
    EXPECT_EQ(strStatus, strNewPrompt);
    ASSERT_TRUE(CloseMenu());
    RECT rcView = {};
    ::GetWindowRect(CVelkProcess::FindChild(hTx, kMonitorView), &rcView);
    ::SetCursorPos((rcView.left + rcView.right) / 2, (rcView.top + rcView.bottom) / 2);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return StatusText(hTx) == strNoTester; }, 5000))
        << StatusText(hTx) << " after " << strStatus;
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// The pointer rests on a tool-bar button of the main frame, whose prompt
// shows; a monitor frame then opens over it, and the pointer, without a move,
// is off the tool bar: the main frame's status bar is idle again.
TEST_F(MonitorTest, MainFramePromptGoesWhenAMonitorOpensOverTheButtonUnderThePointer)
{
    ASSERT_TRUE(StartIdle());
    const std::string strPrompt = Lang() == "en" ? "Create a new document." : "Erstellt ein neues Dokument.";
    const RECT rc = ItemRect(velk, velk.ToolBar(), TB_GETRECT, 32966);
    ASSERT_GT(rc.right, rc.left);
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(velk.ToolBar(), &pt);
    ::SetCursorPos(pt.x + 1, pt.y);
    afxtest::PumpFor(100);
    ::SetCursorPos(pt.x, pt.y);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return StatusText(velk.m_hMain) == strPrompt; }, 5000))
        << StatusText(velk.m_hMain);
    velk.Command(32856);
    ExpectIdleOnceTheReceiveMonitorCovers(pt, "monitor-over-prompt");
}

// The receive monitor chosen with a click on its item of the CAN monitor
// menu, which lies over the tool bar: once the menu has closed the pointer
// rests on a tool-bar button, and the monitor opens over it.
TEST_F(MonitorTest, MainFramePromptGoesWhenAMonitorChosenInTheMenuOpensOverTheToolBar)
{
    ASSERT_TRUE(StartIdle());
    const std::vector<DWORD> idle = IdleMenuBar(velk.m_hMain);
    ASSERT_TRUE(PressAltOnMenuBar(velk.m_hMain, idle));
    PressKey('C');
    const RECT rcMenu = WaitForMenu();
    ASSERT_FALSE(::IsRectEmpty(&rcMenu));
    // The second item, the receive monitor.
    POINT pt = {rcMenu.left + 60, rcMenu.top + (rcMenu.bottom - rcMenu.top) * 3 / 4 - 2};
    ::SetCursorPos(pt.x, pt.y - 3);
    afxtest::PumpFor(200);
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpFor(300);
    PressButtonHere(false);
    ExpectIdleOnceTheReceiveMonitorCovers(pt, "monitor-from-menu-over-prompt");
}

namespace {

// The repeated transmissions the emulator's tester runs now (-1: no answer).
int RunningRepetitions(CEmulatorProcess& emu)
{
    return emu.InfoNumber("71301-00/12345", "cyclic");
}

} // namespace

// An entry repeated until stopped (count 0): its send button stays pressed
// while the tester repeats it, and the second click stops the repetition
// instead of starting a second one.
TEST_F(MonitorTest, ContinuousRepetitionKeepsItsButtonPressedAndTheSecondClickStopsIt)
{
    CEmulatorProcess emu;
    ASSERT_TRUE(emu.Start("71301-00/12345"));
    std::string strCmt = TempPath("monitor_test4.cmt");
    ASSERT_TRUE(StartWithTransmitList(strCmt, 0, emu.m_strPipe.c_str()));
    ASSERT_TRUE(StartController());
    ASSERT_EQ(RunningRepetitions(emu), 0);
    EXPECT_EQ(TxRowImage(1), 0);
    ClickSend(1);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RunningRepetitions(emu) == 1; }, 10000));
    EXPECT_TRUE(afxtest::PumpUntil([&] { return TxRowImage(1) == 1; }, 10000)) << TxRowImage(1);
    // It stays pressed over many status polls of the tester.
    const int nRows = RxRows();
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() >= nRows + 100; }, 20000)) << RxRows();
    EXPECT_EQ(TxRowImage(1), 1);
    EXPECT_EQ(RunningRepetitions(emu), 1);
    ClickSend(1);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RunningRepetitions(emu) == 0; }, 10000)) << RunningRepetitions(emu);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return TxRowImage(1) == 0; }, 10000)) << TxRowImage(1);
    EXPECT_EQ(RunningRepetitions(emu), 0);
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
    ::DeleteFileA(strCmt.c_str());
}

// Each monitor frame, dragged with the real pointer, snaps its left edge onto
// the main frame's left edge within 10 pixels; with Shift held it goes
// exactly where it is dragged.
TEST_F(MonitorTest, FramesDraggedNearTheMainFramesEdgeSnapOntoIt)
{
    ASSERT_TRUE(StartWithBothMonitors());
    RECT rcWork = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    const RECT rcMain = WindowRect(velk.m_hMain);
    ASSERT_GT(rcMain.left, rcWork.left + 40);
    ASSERT_GT(rcMain.bottom - rcMain.top, 500);
    for (HWND hFrame : {hTx, hRx}) {
        SCOPED_TRACE(hFrame == hTx ? "transmit" : "receive");
        // The other monitor lies away from every edge the drag comes near.
        HWND hOther = hFrame == hTx ? hRx : hTx;
        ASSERT_TRUE(PlaceProgramWindow(hOther, NULL, rcMain.left + 500, rcMain.top + 500, 300, 200,
                                       SWP_NOZORDER | SWP_NOACTIVATE));
        ASSERT_TRUE(PlaceProgramWindow(hFrame, HWND_TOP, rcMain.left + 25, rcMain.top + 150, 400, 300, 0));
        ASSERT_TRUE(Foreground(hFrame));
        EXPECT_TRUE(DragFrame(hFrame, -19, 0, true));
        EXPECT_EQ(WindowRect(hFrame).left, rcMain.left + 6);
        EXPECT_EQ(WindowRect(hFrame).top, rcMain.top + 150);
        EXPECT_TRUE(DragFrame(hFrame, 2, 3, false));
        EXPECT_EQ(WindowRect(hFrame).left, rcMain.left);
        EXPECT_EQ(WindowRect(hFrame).top, rcMain.top + 153);
        if (hFrame == hRx)
            SaveShot(NULL, "monitor-snapped");
    }
    ::SetCursorPos(0, 0);
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

namespace {

// Whether hUpper lies above hLower in the z-order, from one reading of all
// top-level windows (a walk window by window can lose its place when a window
// moves meanwhile).
int ZOrderIndex(HWND hWnd)
{
    std::vector<HWND> order;
    ::EnumWindows(
        [](HWND h, LPARAM l) {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&order));
    auto it = std::find(order.begin(), order.end(), hWnd);
    return it != order.end() ? (int)(it - order.begin()) : -1;
}
bool Above(HWND hUpper, HWND hLower)
{
    const int nUpper = ZOrderIndex(hUpper), nLower = ZOrderIndex(hLower);
    return nUpper >= 0 && nLower >= 0 && nUpper < nLower;
}

// The active window of hWnd's thread.
HWND ThreadActive(HWND hWnd)
{
    GUITHREADINFO gti = {};
    gti.cbSize = sizeof(gti);
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(hWnd, NULL), &gti) ? gti.hwndActive : NULL;
}

// Whether the thread of each window has handled what was sent to it before
// (messages sent to another thread are handled in the order sent).
bool Handled(std::initializer_list<HWND> windows)
{
    for (HWND h : windows) {
        DWORD_PTR r = 0;
        if (!::SendMessageTimeoutA(h, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &r))
            return false;
    }
    return true;
}

// Where the windows stand, for a failure's message.
std::string ZOrderText(HWND hMain, HWND hRx, HWND hTx)
{
    auto name = [&](HWND h) {
        return h == hMain ? std::string("main")
               : h == hRx ? std::string("rx")
               : h == hTx ? std::string("tx")
                          : WindowText(h);
    };
    return "z-order main " + std::to_string(ZOrderIndex(hMain)) + ", rx " + std::to_string(ZOrderIndex(hRx)) + ", tx "
           + std::to_string(ZOrderIndex(hTx)) + "; foreground '" + name(::GetForegroundWindow())
           + "'; active of the main thread '" + name(ThreadActive(hMain)) + "', of rx's '" + name(ThreadActive(hRx))
           + "', of tx's '" + name(ThreadActive(hTx)) + "'; owner of rx '" + name(::GetWindow(hRx, GW_OWNER))
           + "', of tx '" + name(::GetWindow(hTx, GW_OWNER)) + "'";
}

} // namespace

// The system menu's "reset window position" takes the receive monitor back
// to its default place on top of the main window, the transmit monitor
// behind it; neither is activated.
TEST_F(MonitorTest, ResetPositionPutsTheReceiveMonitorOnTopAndTheTransmitMonitorBehind)
{
    DeleteStoredPlacements();
    // The pointer off every window of the program. Left on a button of the
    // main frame's tool bar by an earlier test, the button's tip showed; the
    // reset frame then covered the pointer, the tool bar's hover ended and hid
    // the tip, and Wine restacked the main window above the frame just raised,
    // without a message to either window. (A user cannot get there: the reset
    // is chosen in the frame's own system menu, and the main frame's hover and
    // tip end as soon as another window is active.)
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    ASSERT_TRUE(StartWithBothMonitors());
    // An activation has effects that come a moment later, through the display
    // and not through the program's messages: the activated window is raised,
    // a window that lost the activation may rise too, the foreground can even
    // go once more. No thread of the program can be asked whether they are
    // over; the z-order is read only when the windows have kept their order
    // and the foreground window for a second. The frames activate themselves
    // as they open; the main window, made the foreground window once, stays
    // so from then on. (Made the foreground window before each case, it came
    // up over the receive frame after its reset now and then.)
    std::string strLast;
    ULONGLONG tSince = 0;
    auto settled = [&](bool bMainInFront) {
        if (bMainInFront && ::GetForegroundWindow() != velk.m_hMain)
            ::SetForegroundWindow(velk.m_hMain);
        const std::string strNow = ZOrderText(velk.m_hMain, hRx, hTx);
        const ULONGLONG tNow = ::GetTickCount64();
        if (strNow != strLast) {
            strLast = strNow;
            tSince = tNow;
        }
        return Handled({velk.m_hMain, hRx, hTx}) && tNow - tSince >= 1000
               && (!bMainInFront || ::GetForegroundWindow() == velk.m_hMain);
    };
    ASSERT_TRUE(afxtest::PumpUntil([&] { return settled(false); }, 30000)) << strLast;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return settled(true); }, 30000)) << strLast;
    struct CASE
    {
        HWND hFrame;
        UINT nItem;
        bool bOnTop;
    };
    const CASE cases[] = {{hRx, 32955, true}, {hTx, 32956, false}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.nItem);
        const RECT rcDefault = WindowRect(c.hFrame);
        // Moved away and to the bottom without activation.
        // Each restack is read once the order has stood for a second, as the
        // opening above: read at once under load, it was not yet the final one.
        ASSERT_TRUE(PlaceProgramWindow(c.hFrame, HWND_BOTTOM, 20, 30, 500, 300, SWP_NOACTIVATE));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return settled(false); }, 30000)) << strLast;
        ASSERT_TRUE(Above(velk.m_hMain, c.hFrame)) << ZOrderText(velk.m_hMain, hRx, hTx);
        DWORD_PTR r = 0;
        ASSERT_TRUE(::SendMessageTimeoutA(c.hFrame, WM_SYSCOMMAND, c.nItem, 0, SMTO_NORMAL, 20000, &r));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return settled(false); }, 30000)) << strLast;
        const RECT rc = WindowRect(c.hFrame);
        EXPECT_TRUE(::EqualRect(&rc, &rcDefault));
        EXPECT_EQ(Above(c.hFrame, velk.m_hMain), c.bOnTop) << ZOrderText(velk.m_hMain, hRx, hTx);
        EXPECT_EQ(::GetForegroundWindow(), velk.m_hMain) << ZOrderText(velk.m_hMain, hRx, hTx);
    }
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
    DeleteStoredPlacements();
}

// The find dialog, driven as a user drives it: the data pattern typed into
// its masked field, the identifier typed in decimal after the format radio
// was clicked; each search selects the row it finds.
TEST_F(MonitorTest, FindDialogFindsByDataAndByIdentifierWithItsRadioButtons)
{
    StoredThemeReset reset;
    std::string strCmt = TempPath("monitor_test3.cmt");
    ASSERT_TRUE(StartWithTransmitList(strCmt));
    ASSERT_TRUE(StartController());
    // Rows: 0x456 five times (01 02), then 0x123 once (0A 1B FF).
    ClickSend(1);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 5; }, 20000)) << RxRows();
    ClickSend(0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 6; }, 20000)) << RxRows();
    Send(hRx, 32876); // controller stopped: the search is offered
    ASSERT_TRUE(afxtest::PumpUntil([&] { return RxOffers(32937); }, 20000));
    ASSERT_TRUE(PlaceProgramWindow(hTx, HWND_TOP, 0, 0, 900, 330, SWP_NOACTIVATE));
    ASSERT_TRUE(PlaceProgramWindow(hRx, HWND_TOP, 0, 340, 900, 420, SWP_NOACTIVATE));
    SaveShot(NULL, "monitor-traffic");
    ASSERT_TRUE(Foreground(hRx));
    auto selected = [&] { return RxSelected(); };
    auto openFind = [&] {
        Send(hRx, 32937);
        HWND hFind = WaitForDialogWith(1256);
        // The dialog shows before it has filled its fields; the direction
        // radios are set last.
        auto ready = [&] {
            return SendToProgram(::GetDlgItem(hFind, 1260), BM_GETCHECK, 0, 0) == BST_CHECKED
                   || SendToProgram(::GetDlgItem(hFind, 1261), BM_GETCHECK, 0, 0) == BST_CHECKED;
        };
        if (hFind != NULL && !afxtest::PumpUntil(ready))
            hFind = NULL;
        if (hFind != NULL) {
            ::SetForegroundWindow(hFind);
            afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hFind; }, 5000);
        }
        return hFind;
    };

    // By data: "Daten (hex)" in the combo, then 0A 1B typed from the first
    // position; the other six fields stay wildcards.
    HWND hFind = openFind();
    ASSERT_NE(hFind, nullptr) << velk.OtherWindowsText();
    ASSERT_TRUE(ChooseInCombo(::GetDlgItem(hFind, 1257), 1));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(hFind, 1258)) != FALSE; }));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hFind, 1256)));
    ClickControl(hFind, 1258, 2);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Focused(hFind) == ::GetDlgItem(hFind, 1258); }));
    TypeKeys("0A1B");
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(::GetDlgItem(hFind, 1258)).rfind("0A 1B ", 0) == 0; }))
        << WindowText(::GetDlgItem(hFind, 1258));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hFind, IDOK)));
    SaveShot(hFind, "monitor-find");
    // Every radio button shows on screen (its circle and text), not the
    // inside of its group box painted over it.
    for (int nRadio : {1271, 1272, 1262, 1263, 1260, 1261}) {
        RECT rc = {};
        ::GetWindowRect(::GetDlgItem(hFind, nRadio), &rc);
        std::vector<DWORD> pixels = ScreenPixels(rc);
        std::sort(pixels.begin(), pixels.end());
        const size_t nColours = std::unique(pixels.begin(), pixels.end()) - pixels.begin();
        EXPECT_GE(nColours, 3u) << "radio button " << nRadio << " is not drawn";
    }
    ClickControl(hFind, IDOK);
    // (A late probe frame may stand before the others: the rows are told by their texts.)
    EXPECT_TRUE(afxtest::PumpUntil([&] {
        return !::IsWindow(hFind) && selected() >= 0 && ListText(velk, RxList(), selected(), 3).rfind("0A 1B", 0) == 0;
    })) << selected();

    // By identifier, decimal: the format radio clicked, then 1110 (0x456)
    // typed; the search goes on from row 5 round to row 0.
    hFind = openFind();
    ASSERT_NE(hFind, nullptr) << velk.OtherWindowsText();
    ASSERT_TRUE(ChooseInCombo(::GetDlgItem(hFind, 1257), 0));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(hFind, 1256)) != FALSE; }));
    ClickControl(hFind, 1272);
    // The click is taken when the dialog's thread comes to it.
    auto checked = [&](int nID) { return SendToProgram(::GetDlgItem(hFind, nID), BM_GETCHECK, 0, 0); };
    EXPECT_TRUE(afxtest::PumpUntil([&] { return checked(1272) == BST_CHECKED && checked(1271) == BST_UNCHECKED; }))
        << checked(1272) << " " << checked(1271);
    // The list shows identifiers in decimal too.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ListText(velk, RxList(), 5, 2).find("291") != std::string::npos; }))
        << ListText(velk, RxList(), 5, 2);
    ClickControl(hFind, 1256, 2);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Focused(hFind) == ::GetDlgItem(hFind, 1256); }));
    TypeKeys("1110");
    ClickControl(hFind, 1261); // down
    ClickControl(hFind, IDOK);
    auto selectedID = [&] { return selected() >= 0 ? ListText(velk, RxList(), selected(), 2) : std::string(); };
    EXPECT_TRUE(afxtest::PumpUntil([&] {
        return !::IsWindow(hFind) && selectedID().find("1110") != std::string::npos;
    })) << selected()
        << " " << selectedID();
    // Find Next (F3's command) goes on downwards to the next 0x456 row.
    const int nFirst = selected();
    Send(hRx, 32938);
    EXPECT_TRUE(afxtest::PumpUntil([&] {
        return selected() > nFirst && selectedID().find("1110") != std::string::npos;
    })) << selected()
        << " " << selectedID();
    // For a look by hand: the dialog and its group boxes in an Office 2007 look.
    if (::GetEnvironmentVariableA("VELK_SHOT_DIR", NULL, 0) != 0 && ChooseTheme(velk, 29758)
        && (hFind = openFind()) != NULL) {
        SaveShot(hFind, "monitor-find-luna-blue");
        EXPECT_TRUE(ClickToClose(hFind, IDCANCEL));
    }
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
    ::DeleteFileA(strCmt.c_str());
}

// File > Exit of a monitor frame, chosen with the keyboard as a user does,
// ends that monitor only: the program goes on, opens the monitor again and
// later ends normally.
TEST_F(MonitorTest, FileExitClosesTheMonitorAndTheProgramLivesOn)
{
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    for (UINT nOpen : {32855u, 32856u}) {
        const bool bTx = nOpen == 32855u;
        SCOPED_TRACE(bTx ? "transmit" : "receive");
        velk.Command(nOpen);
        HWND hFrame = NULL;
        const std::string strTitle = bTx ? TxTitle() : RxTitle();
        ASSERT_TRUE(afxtest::PumpUntil([&] { return (hFrame = FindFrame(strTitle)) != NULL; }, 30000));
        ::SetForegroundWindow(hFrame);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hFrame; }, 5000));
        ASSERT_TRUE(ExitByMenu(hFrame));
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hFrame); }, 20000));
        // The program lives on: its main frame answers, and the monitor
        // opens again from it.
        afxtest::PumpFor(1000);
        ASSERT_EQ(::WaitForSingleObject(velk.m_pi.hProcess, 0), (DWORD)WAIT_TIMEOUT)
            << "exit code " << ExitCodeText(velk.m_pi.hProcess);
        DWORD_PTR r = 0;
        EXPECT_NE(::SendMessageTimeoutA(velk.m_hMain, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &r), 0);
        velk.Command(nOpen);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return FindFrame(strTitle) != NULL; }, 30000));
    }
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// A theme chosen while both monitors are open reaches their frames (their
// own threads are told): the bars at the top of each frame, brought to the
// top, paint in the new theme. The monitors keep working, and the program
// ends cleanly with them open.
TEST_F(MonitorTest, ThemeChosenWithBothMonitorsOpenReachesTheirFrames)
{
    const UINT NAME_OFFICE_2003 = 29752, NAME_NATIVE = 29756, NAME_2010_BLACK = 29767;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Switcher(velk) != NULL; }, 20000));
    velk.Command(32855);
    velk.Command(32856);
    ASSERT_TRUE(WaitForFrames());
    auto barPixels = [](HWND hFrame) {
        EXPECT_TRUE(PlaceProgramWindow(hFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        ::SetForegroundWindow(hFrame);
        afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hFrame; }, 5000);
        afxtest::PumpFor(300);
        RECT rc;
        ::GetWindowRect(::GetDlgItem(hFrame, AFX_IDW_DOCKBAR_TOP), &rc);
        return ScreenPixels(rc);
    };
    for (UINT nTheme : {NAME_OFFICE_2003, NAME_2010_BLACK, NAME_NATIVE}) {
        SCOPED_TRACE(nTheme);
        const std::vector<DWORD> txBefore = barPixels(hTx), rxBefore = barPixels(hRx);
        ASSERT_FALSE(txBefore.empty());
        // The themes are offered once the main frame has updated its theme button.
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(29999); }, 20000));
        ASSERT_TRUE(ChooseTheme(velk, nTheme));
        EXPECT_TRUE(afxtest::PumpUntil([&] { return barPixels(hTx) != txBefore; }, 10000));
        EXPECT_TRUE(afxtest::PumpUntil([&] { return barPixels(hRx) != rxBefore; }, 10000));
        if (nTheme == NAME_2010_BLACK)
            for (HWND hFrame : {hTx, hRx}) {
                barPixels(hFrame);
                SaveShot(hFrame, hFrame == hTx ? "monitor-tx-2010-black" : "monitor-rx-2010-black");
            }
    }
    Send(hTx, 32911);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return TxRows() == 1; }, 30000)) << TxRows();
    ASSERT_TRUE(StartController());
    ClickSend(0);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 1; }, 10000));
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// Beside its bars a monitor frame shows the look's dock area as the main
// frame does: in frames of one size, a point right of the menu bar has the
// same colour in both, in a look of each family (the Office looks paint the
// frame's background behind the bars, the others the look's face).
TEST_F(MonitorTest, DockAreaBesideTheBarsPaintsAsTheMainFramesInEveryLook)
{
    const struct
    {
        UINT nName;
        const char* pszName;
    } kLooks[] = {{29750, "classic"},    {29756, "native"},     {29752, "office2003"},     {29755, "studio"},
                  {29758, "office2007"}, {29765, "office2010"}, {29767, "office2010black"}};
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Switcher(velk) != NULL; }, 20000));
    velk.Command(32855);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hTx = FindFrame(TxTitle())) != NULL; }, 30000));
    const RECT rcMain = WindowRect(velk.m_hMain);
    ASSERT_TRUE(PlaceProgramWindow(hTx, HWND_TOP, rcMain.left + 40, rcMain.top + 40, rcMain.right - rcMain.left,
                                   rcMain.bottom - rcMain.top, SWP_NOACTIVATE));
    ParkPointer();
    // A few pixels near the right end of the frame's client area, at the
    // height of the middle of its menu bar, once the frame is in front.
    auto besideMenuBar = [&](HWND hFrame) {
        EXPECT_TRUE(PlaceProgramWindow(hFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        Foreground(hFrame);
        RECT rcClient = {};
        ::GetClientRect(hFrame, &rcClient);
        POINT pt = {rcClient.right - 24, 0};
        ::ClientToScreen(hFrame, &pt);
        const RECT rcBar = WindowRect(Bar(hFrame, true));
        pt.y = (rcBar.top + rcBar.bottom) / 2;
        return StillPixels({pt.x, pt.y - 2, pt.x + 4, pt.y + 2}, 5000);
    };
    for (const auto& look : kLooks) {
        SCOPED_TRACE(look.pszName);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(29999); }, 20000));
        ASSERT_TRUE(ChooseTheme(velk, look.nName));
        // Both frames repaint in the look: their pixels stand still and agree.
        std::vector<DWORD> main, monitor;
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] {
                main = besideMenuBar(velk.m_hMain);
                monitor = besideMenuBar(hTx);
                return !main.empty() && main == monitor;
            },
            10000))
            << std::hex << "main frame 0x" << (main.empty() ? 0 : main[0]) << ", monitor 0x"
            << (monitor.empty() ? 0 : monitor[0]);
        SaveShot(hTx, std::string("monitor-dock-area-") + look.pszName);
    }
    EXPECT_TRUE(CloseWithoutSaving());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

} // namespace
