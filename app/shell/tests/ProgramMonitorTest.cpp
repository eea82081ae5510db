// The CAN monitors in the running program.
#include "ProgramHarness.h"
#include <cstdlib>

using namespace programtest;

namespace {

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
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF4, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x23, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x1B, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,
        // entry 2: repeated every 10 ms, 5 times, standard 0x456, DLC 2: 01 02
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x56, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        // reserved
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    b.insert(b.end(), entries, entries + sizeof(entries));
    return b;
}

// A check box of a page checked as a click would, with the page told.
void CheckAsClicked(HWND hPage, int nID)
{
    HWND h = ::GetDlgItem(hPage, nID);
    ::SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)h);
}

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
void DeleteStoredPlacements()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, TxPlacementKey().c_str());
    ::RegDeleteTreeA(HKEY_CURRENT_USER, (RegKey() + "\\CANMonitor\\\\CCANMonitorRxFrameWnd").c_str());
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
        return afxtest::PumpUntil(
            [&] { return (hTx = FindFrame(TxTitle())) != NULL && (hRx = FindFrame(RxTitle())) != NULL; }, 30000);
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
        afxtest::PumpUntil(
            [&] {
                for (HWND h : velk.Visible())
                    if (h != velk.m_hMain && h != hTx && h != hRx && ::GetDlgItem(h, nID) != NULL)
                        return (hDlg = h) != NULL;
                return false;
            },
            dwMs);
        return hDlg;
    }
    // The file dialog of the receive monitor: name filled in and confirmed.
    bool FileDialog(UINT nCommand, const std::string& strPath)
    {
        Send(hRx, nCommand);
        return ConfirmFileDialog(velk, strPath);
    }
    // The receive options sheet, opened by the command, on its page with the
    // control; the fill function sets the page's controls, then OK.
    template <class F>
    bool Settings(UINT nCommand, int nPage, int nControl, F fill)
    {
        Send(hRx, nCommand);
        HWND hSheet = WaitForDialogWith(IDOK);
        if (hSheet == NULL)
            return false;
        HWND hPage = NULL;
        if (nCommand == 32902)
            hPage = SelectPage(hSheet, nPage);
        else
            afxtest::PumpUntil([&] {
                hPage = (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
                return hPage != NULL && ::GetDlgItem(hPage, nControl) != NULL;
            });
        if (hPage == NULL || ::SendMessageA(hSheet, PSM_HWNDTOINDEX, (WPARAM)hPage, 0) != nPage)
            return false;
        fill(hSheet, hPage);
        afxtest::PumpFor(ShotHoldTime());
        ::PostMessageA(hSheet, WM_COMMAND, IDOK, 0);
        return afxtest::PumpUntil([&] { return !::IsWindow(hSheet); });
    }
    template <class F>
    bool Settings(int nPage, int nControl, F fill)
    {
        return Settings(32902, nPage, nControl, [&](HWND, HWND hPage) { fill(hPage); });
    }
    // The font dialog of a monitor view: cancelled once, then the first face
    // other than the list's Courier New chosen; the chosen face.
    std::string ChooseFont(HWND hFrame, UINT nCommand)
    {
        const int kFaceCombo = 1136;
        std::string strFace;
        for (int nRound = 0; nRound < 2; ++nRound) {
            Send(hFrame, nCommand);
            HWND hDlg = WaitForDialogWith(kFaceCombo);
            if (hDlg == NULL)
                return "<no font dialog>";
            if (nRound == 0) {
                ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
                afxtest::PumpUntil([&] { return !::IsWindow(hDlg); });
                continue;
            }
            HWND hCombo = ::GetDlgItem(hDlg, kFaceCombo);
            int nCount = (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0);
            for (int i = 0; i < nCount && strFace.empty(); ++i) {
                // The dialog's lists hold wide texts.
                wchar_t wsz[LF_FACESIZE * 2] = L"";
                ::SendMessageW(hCombo, CB_GETLBTEXT, i, (LPARAM)wsz);
                char sz[LF_FACESIZE * 2] = "";
                ::WideCharToMultiByte(CP_ACP, 0, wsz, -1, sz, sizeof(sz), NULL, NULL);
                if (std::string(sz) != "Courier New" && sz[0] != '@') {
                    strFace = sz;
                    ::SendMessageA(hCombo, CB_SETCURSEL, i, 0);
                    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(kFaceCombo, CBN_SELCHANGE), (LPARAM)hCombo);
                }
            }
            ::PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
            afxtest::PumpUntil([&] { return !::IsWindow(hDlg); });
        }
        return strFace;
    }
    // Answers the monitor's question whether to save its changes. The
    // condition is asked more than once a round: once answered, the box that
    // is gone counts as found.
    bool AnswerSaveQuestion(int nAnswer, DWORD dwMs = 5000)
    {
        bool bAnswered = false;
        return afxtest::PumpUntil(
            [&] {
                for (HWND h : velk.Visible())
                    if (!bAnswered && ::GetDlgItem(h, IDNO) != NULL && ::GetDlgItem(h, IDCANCEL) != NULL) {
                        ::PostMessageA(h, WM_COMMAND, nAnswer, 0);
                        bAnswered = true;
                    }
                return bAnswered;
            },
            dwMs);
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
    static int ShotHoldTime()
    {
        char sz[64] = "";
        return ::GetEnvironmentVariableA("VELK_MONITOR_SHOTS", sz, sizeof(sz)) != 0 ? atoi(sz) : 0;
    }
    void HoldForScreenshot()
    {
        if (ShotHoldTime() == 0)
            return;
        ::SetWindowPos(hTx, HWND_TOP, 0, 0, 1000, 330, SWP_NOACTIVATE);
        ::SetWindowPos(hRx, HWND_TOP, 0, 340, 1000, 420, SWP_NOACTIVATE);
        afxtest::PumpFor(ShotHoldTime());
    }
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
    // The column headers keep the dialog font, in which the captions fit the
    // columns' default widths, also after a font of the lists is chosen.
    auto headerFonts = [&] {
        std::vector<HFONT> fonts;
        HWND hTxList = CVelkProcess::FindChild(CVelkProcess::FindChild(hTx, kMonitorView), 1129);
        for (HWND hList : {RxList(), hTxList}) {
            HWND hHeader = (HWND)::SendMessageA(hList, LVM_GETHEADER, 0, 0);
            fonts.push_back((HFONT)::SendMessageA(hHeader, WM_GETFONT, 0, 0));
        }
        return fonts;
    };
    const HFONT hGui = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    EXPECT_EQ(headerFonts(), std::vector<HFONT>(2, hGui));
    // The font dialogs of both views; the chosen fonts are kept in the profile.
    std::string strRxFace = ChooseFont(hRx, 32992);
    std::string strTxFace = ChooseFont(hTx, 32991);
    EXPECT_EQ(headerFonts(), std::vector<HFONT>(2, hGui));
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
    // The menu command again closes the monitor; its changed list is not
    // saved, its place is.
    const CRect rcPlaced(123, 77, 733, 467);
    ::SetWindowPos(hTx, NULL, rcPlaced.left, rcPlaced.top, rcPlaced.Width(), rcPlaced.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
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
    ::SetWindowPos(hTx, NULL, 0, 0, 1000, 330, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(hRx, HWND_TOP, 0, 340, 1000, 420, 0);
    ::SetForegroundWindow(hRx);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hRx; }, 5000));
    HWND hHeader = (HWND)::SendMessageA(RxList(), LVM_GETHEADER, 0, 0);
    ASSERT_NE(hHeader, nullptr);
    auto columnWidth = [&] { return (int)::SendMessageA(RxList(), LVM_GETCOLUMNWIDTH, 1, 0); };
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
        afxtest::PumpFor(150); // (its opening animation)
        for (WORD vk : {VK_DOWN, VK_DOWN, VK_RETURN}) {
            PressKey(vk);
            afxtest::PumpFor(100);
        }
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
    EXPECT_EQ(velk.ExitCode(), 0u);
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
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000));

    // Trigger on 0x456 with two frames after it: the cyclic entry (five
    // frames) stops the reception after its third frame. The trigger
    // command opens the options on the trigger page, under the common node.
    int nTreeItems = 0;
    ASSERT_TRUE(Settings(32965, 2, 1268, [&](HWND hSheet, HWND hPage) {
        nTreeItems = TreeItems(hSheet);
        CheckAsClicked(hPage, 1268);
        ::SendMessageA(::GetDlgItem(hPage, 1271), WM_SETTEXT, 0, (LPARAM) "456");
        ::SendMessageA(::GetDlgItem(hPage, 1279), WM_SETTEXT, 0, (LPARAM) "2");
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
    DWORD_PTR nSel = (DWORD_PTR)-1;
    ::SendMessageTimeoutA(RxList(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED, SMTO_ABORTIFHUNG, 5000, &nSel);
    EXPECT_EQ((int)nSel, 1);

    // Search for identifier 0x123 upwards from the last row finds row 0.
    Send(hRx, 32946);
    HWND hFind = WaitForDialogWith(1256);
    ASSERT_NE(hFind, nullptr);
    ::SendMessageA(::GetDlgItem(hFind, 1256), WM_SETTEXT, 0, (LPARAM) "123");
    ::PostMessageA(hFind, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(afxtest::PumpUntil([&] {
        DWORD_PTR n = (DWORD_PTR)-1;
        ::SendMessageTimeoutA(RxList(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED, SMTO_ABORTIFHUNG, 5000, &n);
        return (int)n == 0;
    }));

    // Acceptance filter: only identifiers with bit 0x400 set pass; 0x123 is
    // held back.
    Send(hRx, 32965); // trigger off
    Send(hRx, 32877);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return RxRows() == 0; }));
    ASSERT_TRUE(Settings(1, 1300, [](HWND hPage) {
        CheckAsClicked(hPage, 1300);
        CheckAsClicked(hPage, 1187);
        ::SendMessageA(::GetDlgItem(hPage, 1189), WM_SETTEXT, 0, (LPARAM) "400");
        ::SendMessageA(::GetDlgItem(hPage, 1190), WM_SETTEXT, 0, (LPARAM) "400");
    }));
    // The page shows the filter again: bit 10 of mask filter 1 compared to 1,
    // the others free; 0x400 to 0x7FF accepted, the rest filtered.
    int nAccepted = -1, nFiltered = -1;
    std::string strBit10, strBit0;
    ASSERT_TRUE(Settings(1, 1300, [&](HWND hPage) {
        nAccepted = (int)::SendMessageA(::GetDlgItem(hPage, 1194), LVM_GETITEMCOUNT, 0, 0);
        nFiltered = (int)::SendMessageA(::GetDlgItem(hPage, 1196), LVM_GETITEMCOUNT, 0, 0);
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

} // namespace
