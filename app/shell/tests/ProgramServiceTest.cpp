// The wiring-test wizard, the updates, the serial number and the relay test in the running program.
#include "ProgramHarness.h"
#include "platform/afx/testing/DibCanvas.h"

using namespace programtest;

namespace {

// ---------------------------------------------------------------------------
// Wiring-test wizard and service dialogs against the emulator process's tester
// and its cable model.

#ifndef ID_WIZBACK

#define ID_WIZBACK 0x3023

#define ID_WIZNEXT 0x3024

#define ID_WIZFINISH 0x3025

#endif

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
    // The serial-number dialog of the Debug menu with the product type of the row chosen; NULL when it did not open.
    HWND OpenSerialNumberDialog(int nRow)
    {
        velk.Command(32815);
        HWND hDlg = WaitWindowWith(1253);
        if (hDlg == NULL)
            return NULL;
        return ChooseInCombo(::GetDlgItem(hDlg, 1253), nRow) ? hDlg : NULL;
    }
    HWND WaitTitled(const std::string& strTitle, DWORD dwMs = 20000)
    {
        HWND h = NULL;
        afxtest::PumpUntil([&] { return (h = velk.FindWindowTitled(strTitle)) != NULL; }, dwMs);
        return h;
    }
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
    // Opens the wizard (1128) or the stored results (1130) with the segment
    // configuration view's button.
    HWND OpenWizard(int nButton)
    {
        if (!SwitchTo(velk, 32799, nButton))
            return NULL;
        ClickInView(velk, nButton);
        return WaitWindowWith(ID_WIZNEXT);
    }
    // Next on the page; waits until the measurement has moved on to nPage.
    bool Next(HWND hSheet, int nPage, DWORD dwMs = 60000)
    {
        if (!afxtest::PumpUntil([&] { return Enabled(hSheet, ID_WIZNEXT); }, 10000))
            return false;
        ClickItem(hSheet, ID_WIZNEXT);
        return afxtest::PumpUntil([&] { return Page(hSheet) == nPage && (nPage == 4 || Enabled(hSheet, ID_WIZNEXT)); },
                                  dwMs);
    }
    std::string Info(const std::string& strSerial = "*") { return emu.Info(strSerial); }
    std::vector<unsigned char> Dump(DWORD dwAddress, DWORD dwLength)
    {
        std::string strFile = TempPath("velk_emu_dump.bin");
        ::DeleteFileA(strFile.c_str());
        char szCmd[64];
        snprintf(szCmd, sizeof(szCmd), " %lX %lu ", (unsigned long)dwAddress, (unsigned long)dwLength);
        emu.Send("dump " + serial + szCmd + strFile);
        afxtest::PumpUntil([&] { return ReadFile(strFile).size() == dwLength; }, 10000);
        return ReadFile(strFile);
    }
    std::string Heading(const char* de, const char* en) { return Lang() == "en" ? en : de; }
    static HWND CurrentPage(HWND hSheet)
    {
        DWORD_PTR hPage = 0;
        ::SendMessageTimeoutA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_ABORTIFHUNG, 5000, &hPage);
        return (HWND)hPage;
    }
    // The result page's connector picture as the screen shows it: 120 x 120
    // pixels at (2, 21) of the graphic's rectangle (control 1228).
    static std::vector<COLORREF> ConnectorPicture(HWND hPage)
    {
        RECT rc;
        ::GetWindowRect(::GetDlgItem(hPage, 1228), &rc);
        afxtest::DibCanvas canvas(120, 120);
        HDC hScreen = ::GetDC(NULL);
        ::BitBlt(canvas.hDC, 0, 0, 120, 120, hScreen, rc.left + 2, rc.top + 21, SRCCOPY);
        ::ReleaseDC(NULL, hScreen);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 120; y++)
            for (int x = 0; x < 120; x++)
                pixels.push_back(canvas.At(x, y));
        return pixels;
    }
    // Pixels near a colour (a pin in the colour of its line).
    static int CountNear(const std::vector<COLORREF>& pixels, COLORREF c)
    {
        int n = 0;
        for (COLORREF p : pixels)
            n += abs(GetRValue(p) - GetRValue(c)) <= 8 && abs(GetGValue(p) - GetGValue(c)) <= 8
                 && abs(GetBValue(p) - GetBValue(c)) <= 8;
        return n;
    }
    // Chooses a connector in the result page's combo box as a user does.
    static bool ChooseConnector(HWND hPage, int nItem) { return ChooseInCombo(::GetDlgItem(hPage, 1229), nItem); }
    // Ends the program without saving the changed project.
    bool CloseDiscarding()
    {
        ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
        return afxtest::PumpUntil(
            [&] {
                if (::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0)
                    return true;
                for (HWND h : velk.Visible())
                    if (h != velk.m_hMain && ::GetDlgItem(h, IDNO) != NULL) {
                        ClickItem(h, IDNO);
                        afxtest::PumpUntil([&] { return !::IsWindow(h); }, 5000);
                    }
                return false;
            },
            30000);
    }
};

TEST_F(ServiceTest, WiringTestOfAnIntactCableIsWalkedToTheEndAndStored)
{
    HWND hSheet = OpenWizard(1128);
    ASSERT_NE(hSheet, nullptr);
    EXPECT_EQ(0, Page(hSheet));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hSheet, ID_WIZBACK))); // page 1 offers Next only
    SaveShot(hSheet, "wizard-page1");
    ASSERT_TRUE(Next(hSheet, 1));
    SaveShot(hSheet, "wizard-page2");
    // Back on page 2 returns to page 1; Next measures page 1 again.
    ASSERT_TRUE(Enabled(hSheet, ID_WIZBACK));
    ClickItem(hSheet, ID_WIZBACK);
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
    EXPECT_EQ("-", PageText(hSheet, 1231)); // supply lines not measured
    EXPECT_EQ(Heading("Übernehmen", "Apply"), WindowText(::GetDlgItem(hSheet, ID_WIZFINISH)));
    SaveShot(hSheet, "wizard-result");
    std::string strLaenge = PageText(hSheet, 1234);
    ClickItem(hSheet, ID_WIZFINISH);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_NE(WindowText(velk.m_hMain).find('*'), std::string::npos) << WindowText(velk.m_hMain);

    // The project holds the record: the results open on the result page with Close only.
    // The page shows the program's connector (read at its start), not a value
    // the profile got from elsewhere meanwhile.
    SetOption("Options", "SelectedConnector", 3);
    HWND hResults = OpenWizard(1130);
    ASSERT_NE(hResults, nullptr);
    EXPECT_EQ(4, Page(hResults));
    EXPECT_EQ(Heading("Erfolgreich", "Successful"), PageText(hResults, 1222));
    EXPECT_EQ(strLaenge, PageText(hResults, 1234));
    EXPECT_EQ(Heading("Schließen", "Close"), WindowText(::GetDlgItem(hResults, IDCANCEL)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hResults, ID_WIZFINISH)));

    // Each of the six connectors shows its own picture, its CAN_H and CAN_L pins in their colours.
    HWND hPage = CurrentPage(hResults);
    HWND hCombo = ::GetDlgItem(hPage, 1229);
    ASSERT_EQ(6, ComboCount(hCombo));
    DWORD_PTR nVorher = 0;
    ::SendMessageTimeoutA(hCombo, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &nVorher);
    EXPECT_EQ(0u, nVorher);
    std::vector<std::vector<COLORREF>> bilder;
    for (int i = 0; i < 6; i++) {
        EXPECT_TRUE(ChooseConnector(hPage, i)) << i;
        std::vector<COLORREF> bild;
        EXPECT_TRUE(afxtest::PumpUntil([&] {
            bild = ConnectorPicture(hPage);
            return CountNear(bild, RGB(235, 190, 40)) > 40 && CountNear(bild, RGB(60, 160, 70)) > 40
                   && (bilder.empty() || bild != bilder.back());
        })) << "connector "
            << i;
        bilder.push_back(bild);
        SaveShot(hResults, "wizard-connector" + std::to_string(i));
    }
    for (int i = 0; i < 6; i++)
        for (int k = i + 1; k < 6; k++)
            EXPECT_NE(bilder[i], bilder[k]) << i << " " << k;
    // The page paints the graphic over its hidden frame: between the columns
    // the page's own face shows, and a repaint of the rectangle's lower half
    // puts back the same picture.
    HWND hRahmen = ::GetDlgItem(hPage, 1228);
    EXPECT_FALSE(::IsWindowVisible(hRahmen));
    RECT rcGrafik;
    ::GetWindowRect(hRahmen, &rcGrafik);
    auto Pixel = [](int x, int y) {
        HDC hScreen = ::GetDC(NULL);
        COLORREF c = ::GetPixel(hScreen, x, y);
        ::ReleaseDC(NULL, hScreen);
        return c;
    };
    // The whole picture once the page has finished painting the last choice.
    std::vector<COLORREF> bildGanz;
    EXPECT_TRUE(afxtest::PumpUntil([&] {
        SendToProgram(hPage, WM_NULL);
        bildGanz = ConnectorPicture(hPage);
        afxtest::PumpFor(300);
        return bildGanz == ConnectorPicture(hPage);
    }));
    const COLORREF clrSeite = Pixel(rcGrafik.left - 3, rcGrafik.top + 60);
    EXPECT_NE(::GetSysColor(COLOR_WINDOW), clrSeite);
    for (int x : {127, 128})
        EXPECT_EQ(clrSeite, Pixel(rcGrafik.left + x, rcGrafik.top + 60)) << x;
    RECT rcUnten = rcGrafik;
    ::MapWindowPoints(NULL, hPage, (POINT*)&rcUnten, 2);
    rcUnten.top = (rcUnten.top + rcUnten.bottom) / 2;
    ::RedrawWindow(hPage, &rcUnten, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    SendToProgram(hPage, WM_NULL);
    EXPECT_TRUE(bildGanz == ConnectorPicture(hPage));
    EXPECT_TRUE(ChooseConnector(hPage, (int)nVorher));
    ClickItem(hResults, IDCANCEL);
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
    ClickItem(hSheet, ID_WIZBACK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Page(hSheet) == 0 && Enabled(hSheet, ID_WIZNEXT); }));
    ClickItem(hSheet, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    emu.Send("intact " + serial);
    // Nothing was stored: the results show a record never measured.
    HWND hResults = OpenWizard(1130);
    ASSERT_NE(hResults, nullptr);
    EXPECT_EQ(Heading("Ergebnisse", "Results"), PageText(hResults, 1222));
    EXPECT_EQ("", PageText(hResults, 1230));
    ClickItem(hResults, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hResults); }));
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ServiceTest, UnpluggingTheTesterDuringTheWiringTestCancelsIt)
{
    HWND hSheet = OpenWizard(1128);
    ASSERT_NE(hSheet, nullptr);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Enabled(hSheet, ID_WIZNEXT); }));
    ClickItem(hSheet, ID_WIZNEXT);
    // Measuring: Next is off until the page is done.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !Enabled(hSheet, ID_WIZNEXT); }));
    emu.Send("unplug " + serial);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }, 20000));
    emu.Send("plug " + serial);
    // Connected again: the online-trigger view offers its start.
    ASSERT_TRUE(SwitchTo(velk, 32802, 1147));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    // Nothing was stored.
    HWND hResults = OpenWizard(1130);
    ASSERT_NE(hResults, nullptr);
    EXPECT_EQ(Heading("Ergebnisse", "Results"), PageText(hResults, 1222));
    ClickItem(hResults, IDCANCEL);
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

// In service mode (marker file with the access code in the program's current
// directory) the German build shows the wizard's debug window with the
// measurement log; the English build never does.
TEST_F(ServiceTest, ServiceModeShowsTheDebugWindowWithTheLog)
{
    StoredThemeReset reset;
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
        EXPECT_NE(strLog.find("******** N\xE4"
                              "chste Seite ********"),
                  std::string::npos)
            << strLog;
        // In front of the wizard for the picture, the plot and its texts whole.
        BringWindowToFront(hDebug, [] { return true; }, 5000);
        SaveShot(hDebug, "wizard-debug");
        // The theme button lies under the wizard: the command is posted and
        // the windows get a moment to repaint in the new look.
        ::PostMessageA(Switcher(velk), WM_COMMAND, ThemeMenuCommand(29758), 0);
        afxtest::PumpUntil([] { return false; }, 1500);
        SaveShot(hDebug, "wizard-debug-luna-blue");
    }
    ClickItem(hSheet, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_EQ(nullptr, velk.FindWindowTitled(strTitle));
    ::DeleteFileA(pszMarker);
    EXPECT_TRUE(velk.CloseAndWait());
}

// Outside service mode the wizard's debug window stays hidden and does not
// outlive the wizard.
TEST_F(ServiceTest, OutsideServiceModeTheHiddenDebugWindowEndsWithTheWizard)
{
    ::DeleteFileA("TAVROmode.ini");
    ::DeleteFileA("ShowDebugMenu.ini");
    HWND hSheet = OpenWizard(1128);
    ASSERT_NE(hSheet, nullptr);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Enabled(hSheet, ID_WIZNEXT); }));
    const std::string strTitle = Heading("Verdrahtungstest - Debug", "Wiring Test - Debug");
    auto debugWindows = [&] {
        EnumData all = {velk.m_pi.dwProcessId, {}};
        ::EnumWindows(CollectAll, (LPARAM)&all);
        std::vector<HWND> found;
        for (HWND h : all.wnds)
            if (WindowText(h) == strTitle)
                found.push_back(h);
        return found;
    };
    const std::vector<HWND> during = debugWindows();
    ASSERT_EQ(1u, during.size());
    EXPECT_FALSE(::IsWindowVisible(during[0]));
    ClickItem(hSheet, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hSheet); }));
    EXPECT_TRUE(debugWindows().empty());
    EXPECT_TRUE(velk.CloseAndWait());
}

struct UpdateTest : ServiceTest
{
    HWND m_hAbout = NULL;
    // About box, update button, Yes, the file: the update dialog runs.
    void StartUpdate(int nButton, const std::string& strPath)
    {
        m_hAbout = velk.OpenAboutBox();
        ASSERT_NE(m_hAbout, nullptr);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return Enabled(m_hAbout, nButton); }, 10000));
        SaveShot(m_hAbout, "about");
        ASSERT_TRUE(ClickItem(m_hAbout, nButton));
        HWND hFrage = WaitWindowWith(IDYES);
        ASSERT_NE(hFrage, nullptr);
        ASSERT_TRUE(ClickItem(hFrage, IDYES));
        HWND hDatei = NULL;
        ASSERT_TRUE(afxtest::PumpUntil(
            [&] { return (hDatei = WindowWith(0x47C)) != NULL || (hDatei = WindowWith(0x480)) != NULL; }));
        HWND hName = ::GetDlgItem(hDatei, 0x47C) != NULL ? ::GetDlgItem(hDatei, 0x47C) : ::GetDlgItem(hDatei, 0x480);
        ASSERT_TRUE(TypeInto(hName, strPath));
        ASSERT_TRUE(ClickItem(hDatei, IDOK));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDatei); }));
    }
    // The error box of the update (OK only) with its text; closed again.
    std::string ErrorBox(DWORD dwMs = 30000)
    {
        HWND hBox = NULL;
        afxtest::PumpUntil(
            [&] {
                for (HWND h : velk.Visible())
                    if (h != velk.m_hMain && h != m_hAbout && ::GetDlgItem(h, IDOK) != NULL
                        && ::GetDlgItem(h, 1028) == NULL && ::GetDlgItem(h, IDCANCEL) == NULL)
                        return (hBox = h) != NULL;
                return false;
            },
            dwMs);
        if (hBox == NULL)
            return "<no box>";
        std::string s = StaticTexts(hBox);
        SaveShot(hBox, "update-error");
        ClickItem(hBox, IDOK);
        return s;
    }
    bool UpdateEnds(DWORD dwMs = 60000)
    {
        return afxtest::PumpUntil([&] { return WindowWith(1028) == NULL; }, dwMs);
    }
    void CloseAbout()
    {
        ASSERT_TRUE(ClickItem(m_hAbout, IDOK));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(m_hAbout); }));
    }
    // The update refuses the file with the conversion error before it writes
    // anything; then the about box is closed.
    void ExpectRefused()
    {
        std::string strBox = ErrorBox();
        EXPECT_NE(strBox.find(Lang() == "en" ? "converting" : "Konvertieren"), std::string::npos) << strBox;
        ASSERT_TRUE(UpdateEnds());
        EXPECT_EQ(std::vector<unsigned char>(100, 0xFF), Dump(0x60000, 100));
        ASSERT_NO_FATAL_FAILURE(CloseAbout());
    }
};

// "No" to the update question, or Cancel in the file dialog after "Yes",
// leaves both update buttons off until the about box's next one-second
// refresh. That refresh also writes the tester's properties into their field
// again, which the test overwrote while the question was open (the refresh
// leaves the field alone while an update is asked for): so once a button is
// on again, the field shows the properties.
TEST_F(UpdateTest, UpdateButtonsComeBackOnlyWithTheNextRefreshAfterNoOrCancel)
{
    m_hAbout = velk.OpenAboutBoxShowingTester();
    ASSERT_NE(m_hAbout, nullptr);
    HWND hEigenschaften = ::GetDlgItem(m_hAbout, 1004);
    // A CAN-type read that failed shows "-" until a later refresh: the
    // properties are taken once they list the tester's CAN types.
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] { return WindowText(hEigenschaften).find("CANopen") != std::string::npos; }, 10000));
    const std::string strEigenschaften = WindowText(hEigenschaften);
    for (int nAntwort : {IDNO, IDYES}) {
        SCOPED_TRACE(nAntwort == IDNO ? "no" : "yes, then cancel");
        for (int nButton : {1002, 1003}) {
            SCOPED_TRACE(nButton);
            ASSERT_TRUE(afxtest::PumpUntil([&] { return Enabled(m_hAbout, 1002) && Enabled(m_hAbout, 1003); }, 10000));
            HWND hButton = ::GetDlgItem(m_hAbout, nButton);
            RECT rc;
            ::GetClientRect(hButton, &rc);
            ClickAt(hButton, rc);
            HWND hFrage = WaitWindowWith(IDYES);
            ASSERT_NE(hFrage, nullptr) << velk.OtherWindowsText();
            EXPECT_FALSE(Enabled(m_hAbout, 1002));
            EXPECT_FALSE(Enabled(m_hAbout, 1003));
            ASSERT_TRUE(AskProgram(hEigenschaften, WM_SETTEXT, 0, (LPARAM) "-", 0));
            HWND hKnopf = ::GetDlgItem(hFrage, nAntwort);
            ::GetClientRect(hKnopf, &rc);
            ClickAt(hKnopf, rc);
            ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hFrage); }));
            if (nAntwort == IDYES) {
                HWND hDatei = NULL;
                ASSERT_TRUE(afxtest::PumpUntil(
                    [&] { return (hDatei = WindowWith(0x47C)) != NULL || (hDatei = WindowWith(0x480)) != NULL; }));
                ASSERT_TRUE(ClickItem(hDatei, IDCANCEL));
                ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDatei); }));
            }
            ASSERT_TRUE(afxtest::PumpUntil([&] { return Enabled(m_hAbout, 1002) || Enabled(m_hAbout, 1003); }, 10000));
            EXPECT_NE(WindowText(hEigenschaften), "-");
            // A read of the tester that misses its time on a starved machine shows its
            // value as "-" (the CAN types, say) until a later refresh reads it.
            EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(hEigenschaften) == strEigenschaften; }, 5000))
                << WindowText(hEigenschaften);
        }
    }
    ::SetCursorPos(0, 0);
    ASSERT_NO_FATAL_FAILURE(CloseAbout());
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(UpdateTest, FirmwareUpdateLeavesTheImageInTheProgramArea)
{
    std::vector<unsigned char> image(3000);
    for (size_t i = 0; i < image.size(); i++)
        image[i] = (unsigned char)(i * 7 + 3);
    std::string strPath = TempPath("velk_update.h86");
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
    text[text.find(':', 10) + 12] ^= 1; // a data digit of the second record: its checksum fails
    std::string strPath = TempPath("velk_update_bad.h86");
    WriteText(strPath, text);
    ASSERT_NO_FATAL_FAILURE(StartUpdate(1002, strPath));
    ASSERT_NO_FATAL_FAILURE(ExpectRefused());
    EXPECT_TRUE(velk.CloseAndWait());
}

// A typed name of a file that is not there is taken by the file dialog; the
// update reports that it cannot read it and writes nothing.
TEST_F(UpdateTest, MissingFileIsReportedByTheUpdate)
{
    std::string strPath = TempPath("velk_update_fehlt.h86");
    ::DeleteFileA(strPath.c_str());
    ASSERT_NO_FATAL_FAILURE(StartUpdate(1002, strPath));
    ASSERT_NO_FATAL_FAILURE(ExpectRefused());
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(UpdateTest, FpgaUpdateWritesTheImageAndRestartsTheController)
{
    std::string strPath = TempPath("velk_update_fpga.hex");
    WriteText(strPath, "0A0B0C");
    ASSERT_NO_FATAL_FAILURE(StartUpdate(1003, strPath));
    HWND hUpdate = WaitWindowWith(1028);
    ASSERT_NE(hUpdate, nullptr);
    SaveShot(hUpdate, "update-fpga");
    ASSERT_TRUE(UpdateEnds());
    EXPECT_EQ((std::vector<unsigned char>{0x46, 0x50, 0x47, 0x41, 3, 0, 0, 0, 0x0A, 0x0B, 0x0C}),
              Dump(0xFFF88000u, 11));
    EXPECT_NE(Info().find("resets=1"), std::string::npos) << Info();
    ASSERT_NO_FATAL_FAILURE(CloseAbout());
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(UpdateTest, UnpluggingDuringAnUpdateEndsItWithAMessageAndTheTesterStaysUsable)
{
    std::string strPath = TempPath("velk_update_fpga_gross.hex");
    WriteText(strPath, std::string(2 * 200000, 'A'));
    ASSERT_NO_FATAL_FAILURE(StartUpdate(1003, strPath));
    HWND hUpdate = WaitWindowWith(1028);
    ASSERT_NE(hUpdate, nullptr);
    // Some blocks are written, then the tester goes.
    ASSERT_TRUE(
        afxtest::PumpUntil([&] { return SendToProgram(::GetDlgItem(hUpdate, 1028), PBM_GETPOS, 0, 0) >= 3; }, 30000));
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

// The orange frame of the update mark within a control's rectangle on the
// screen: its pixel count (0 where the mark is not drawn).
int MarkPixels(HWND hMark)
{
    int n = 0;
    for (DWORD c : ScreenPixels(WindowRect(hMark))) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        n += r > 200 && g > 110 && b < 120 && r - b > 110 ? 1 : 0;
    }
    return n;
}

// A tester of an older firmware or FPGA configuration than the program needs
// (the emulated tester reports the versions it is named with): the program
// says so with the version-conflict message, then opens the about box by
// itself; its error list names the update needed and the mark behind that
// update's button shows, the other not. A tester of the current versions
// gets neither message nor marks.
TEST_F(ProgramTest, AboutBoxMarksTheUpdatesAnOlderTesterNeeds)
{
    const bool bEn = Lang() == "en";
    const std::string strFirmware = bEn ? "Firmware version V02.14 required." : "Firmware Version V02.14 ben\xF6tigt.";
    const std::string strFpga = bEn ? "FPGA version V01.41 required." : "FPGA Version V01.41 ben\xF6tigt.";
    const std::string strKonfliktTitel = bEn ? "Ondrafix - Version Conflict" : "Ondrafix - Versionskonflikt";
    const std::string strAboutTitel =
        bEn ? "Program, Manufacturer and Device Information" : "Programm-, Hersteller- und Ger\xE4teinformationen";
    const struct
    {
        const char* pszVersionen;
        bool bFirmware, bFpga;
    } faelle[] = {{"#firmware=0213", true, false},
                  {"#fpga=0140", false, true},
                  {"#firmware=0100#fpga=0100", true, true},
                  {"#firmware=0214#fpga=0141", false, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszVersionen);
        CVelkProcess velk;
        ASSERT_TRUE(velk.Start(std::string("71301-00/12345") + f.pszVersionen));
        HWND hAbout = NULL;
        if (f.bFirmware || f.bFpga) {
            HWND hKonflikt = NULL;
            ASSERT_TRUE(afxtest::PumpUntil(
                [&] { return (hKonflikt = velk.FindWindowTitled(strKonfliktTitel)) != NULL; }, 20000))
                << velk.OtherWindowsText();
            const std::string strText = StaticTexts(hKonflikt);
            EXPECT_NE(strText.find(bEn ? "Firmware V02.14 (or higher)" : "Firmware V02.14 (oder h\xF6her)"),
                      std::string::npos)
                << strText;
            EXPECT_NE(strText.find(bEn ? "FPGA V01.41 (or higher)" : "FPGA V01.41 (oder h\xF6her)"), std::string::npos)
                << strText;
            SaveShot(hKonflikt, "version-conflict");
            ASSERT_TRUE(ClickItem(hKonflikt, IDOK));
            ASSERT_TRUE(afxtest::PumpUntil([&] { return (hAbout = velk.FindWindowTitled(strAboutTitel)) != NULL; }, 20000))
                << velk.OtherWindowsText();
        } else {
            hAbout = velk.OpenAboutBoxShowingTester();
            ASSERT_NE(hAbout, nullptr);
            EXPECT_EQ(NULL, velk.FindWindowTitled(strKonfliktTitel));
        }
        HWND hFehler = ::GetDlgItem(hAbout, 1005);
        ASSERT_TRUE(afxtest::PumpUntil(
            [&] { return WindowText(::GetDlgItem(hAbout, 1004)).find("71301") != std::string::npos; }, 10000));
        const std::string strFehler = WindowText(hFehler);
        EXPECT_EQ(f.bFirmware, strFehler.find(strFirmware) != std::string::npos) << strFehler;
        EXPECT_EQ(f.bFpga, strFehler.find(strFpga) != std::string::npos) << strFehler;
        HWND hFirmwareMarke = ::GetDlgItem(hAbout, 1000), hFpgaMarke = ::GetDlgItem(hAbout, 1001);
        EXPECT_EQ(f.bFirmware, ::IsWindowEnabled(hFirmwareMarke) != FALSE);
        EXPECT_EQ(f.bFpga, ::IsWindowEnabled(hFpgaMarke) != FALSE);
        // On the screen: the orange frame of a mark around its button, or nothing.
        ::SetCursorPos(0, 0);
        ::SetForegroundWindow(hAbout);
        EXPECT_TRUE(afxtest::PumpUntil(
            [&] { return (MarkPixels(hFirmwareMarke) > 20) == f.bFirmware && (MarkPixels(hFpgaMarke) > 20) == f.bFpga; },
            5000))
            << MarkPixels(hFirmwareMarke) << " / " << MarkPixels(hFpgaMarke);
        if (f.bFirmware && f.bFpga)
            SaveShot(hAbout, "about-update-marks");
        ASSERT_TRUE(ClickItem(hAbout, IDOK));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hAbout); }));
        EXPECT_TRUE(velk.CloseAndWait());
    }
}

TEST_F(ServiceTest, SerialNumberOfAMaskedAndOfAUserDefinedTypeIsWritten)
{
    // A product type with a mask: its prefix stands, the five digits wait as
    // prompts (the tester's number is of another line), OK waits for all five.
    HWND hDlg = OpenSerialNumberDialog(3);
    ASSERT_NE(hDlg, nullptr);
    HWND hNummer = ::GetDlgItem(hDlg, 1026);
    EXPECT_EQ("71304-00/XXXXX", WindowText(hNummer));
    EXPECT_FALSE(Enabled(hDlg, IDOK));
    // A click into the field and Home put the caret after the prefix, where
    // the digits begin.
    ASSERT_TRUE(ClickControl(hNummer));
    TypeKeys({VK_HOME}, "0004");
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(hNummer) == "71304-00/0004X"; }, 10000))
        << WindowText(hNummer);
    EXPECT_FALSE(Enabled(hDlg, IDOK));
    TypeKeys({}, "2");
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(hNummer) == "71304-00/00042"; }, 10000))
        << WindowText(hNummer);
    EXPECT_TRUE(Enabled(hDlg, IDOK));
    SaveShot(hDlg, "serialnumber-masked");
    ClickItem(hDlg, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));

    hDlg = OpenSerialNumberDialog(0);
    ASSERT_NE(hDlg, nullptr);
    ASSERT_TRUE(ClickCheckTo(::GetDlgItem(hDlg, 1251), BST_CHECKED));
    ASSERT_TRUE(TypeInto(::GetDlgItem(hDlg, 1026), "PRUEF-4711"));
    SaveShot(hDlg, "serialnumber");
    ASSERT_TRUE(Enabled(hDlg, IDOK));
    ClickItem(hDlg, IDOK);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    std::string s;
    EXPECT_TRUE(
        afxtest::PumpUntil([&] { return (s = Info()).find("serial=PRUEF-4711\n") != std::string::npos; }, 10000))
        << s;
    EXPECT_NE(s.find("cantypes=FFFF00FFFF"), std::string::npos) << s; // CANopen only
    EXPECT_TRUE(velk.CloseAndWait());
}

// A tester that refuses the new serial number: the user is told, and the
// tester keeps its number.
TEST_F(ServiceTest, RefusedSerialNumberIsReportedToTheUser)
{
    emu.Send("refuseserial " + serial + " 1");
    // (The emulator answers in order: its info shows it has taken the line.)
    ASSERT_EQ(Info().rfind("serial=" + serial + "\n", 0), 0u);
    HWND hDlg = OpenSerialNumberDialog(0);
    ASSERT_NE(hDlg, nullptr);
    ASSERT_TRUE(TypeInto(::GetDlgItem(hDlg, 1026), "PRUEF-0815"));
    ASSERT_TRUE(Enabled(hDlg, IDOK));
    ClickItem(hDlg, IDOK);
    HWND hBox = NULL;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] {
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && h != hDlg && WindowText(h) == AppTitle())
                    return (hBox = h) != NULL;
            return false;
        },
        20000));
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(StaticTexts(hBox),
              Lang() == "en" ? "The new serial number or the CAN types could not be written to the Ondrafix.\n\n"
                               "Please check the connection and try again."
                             : "Die neue Seriennummer oder die CAN-Typen konnten nicht zum Ondrafix geschrieben "
                               "werden.\n\nBitte pr\xfc"
                               "fen Sie die Verbindung und versuchen Sie es erneut.");
    SaveShot(hBox, "serialnumber-refused");
    ASSERT_TRUE(ClickItem(hBox, IDOK));
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hBox); }));
    EXPECT_EQ(Info().rfind("serial=" + serial + "\n", 0), 0u);
    EXPECT_TRUE(velk.CloseAndWait());
}

// OK writes a CAN-type block and a serial number to the tester: it is
// offered only for a known product type and a serial number the tester keeps.
TEST_F(ServiceTest, SerialNumberDialogWritesNothingWithoutAProductTypeOrANumber)
{
    // The serial number and CAN types as the tester holds them.
    auto Nummer = [&] {
        const std::string s = Info();
        return s.substr(0, s.find("\nrelay="));
    };
    const std::string strVorher = Nummer();
    ASSERT_EQ(strVorher.rfind("serial=" + serial + "\ncantypes=", 0), 0u) << strVorher;
    // A product type the table does not know (left by another version).
    SetOption("Options", "ProductType", 99);
    velk.Command(32815);
    HWND hDlg = WaitWindowWith(1253);
    ASSERT_NE(hDlg, nullptr);
    HWND hTyp = ::GetDlgItem(hDlg, 1253);
    EXPECT_EQ(CB_ERR, SendToProgram(hTyp, CB_GETCURSEL, 0, 0));
    EXPECT_FALSE(Enabled(hDlg, IDOK));
    SaveShot(hDlg, "serialnumber-unknown-type");
    // Enter does not end it either (the input is taken in its order: once
    // the next choice below has been made, Enter has been handled).
    ASSERT_TRUE(BringWindowToFront(hDlg, [] { return true; }, 10000));
    PressKey(VK_RETURN);

    // The user-defined type shows the tester's number; emptied, OK goes.
    ASSERT_TRUE(ChooseInCombo(hTyp, 0));
    EXPECT_TRUE(::IsWindow(hDlg));
    HWND hNummer = ::GetDlgItem(hDlg, 1026);
    EXPECT_EQ(serial, WindowText(hNummer));
    EXPECT_TRUE(Enabled(hDlg, IDOK));
    ASSERT_TRUE(TypeInto(hNummer, ""));
    EXPECT_FALSE(Enabled(hDlg, IDOK));
    PressKey(VK_RETURN);
    ASSERT_TRUE(TypeInto(hNummer, "A"));
    EXPECT_TRUE(::IsWindow(hDlg));
    EXPECT_TRUE(Enabled(hDlg, IDOK));

    ClickItem(hDlg, IDCANCEL);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    EXPECT_EQ(strVorher, Nummer());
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
    ClickItem(hDlg, 1097);
    ClickItem(hDlg, 1109);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return Info().find("relay=1001") != std::string::npos; }, 10000)) << Info();
    ASSERT_TRUE(afxtest::PumpUntil([&] { return WindowText(::GetDlgItem(hDlg, 1116)) == "120 Ohm"; }, 10000))
        << WindowText(::GetDlgItem(hDlg, 1116));
    SaveShot(hDlg, "relaytest");
    // Each relay's label stands on the white picture beside its check box: the
    // strip beside the box holds only white and the label's red.
    ::SetForegroundWindow(hDlg);
    afxtest::PumpUntil([&] { return ::GetForegroundWindow() == hDlg; }, 5000);
    std::string strBad;
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            const ScreenImage img = WindowImage(hDlg, true);
            strBad.clear();
            for (int nID = 1097; nID <= 1112 && !img.Empty(); nID++) {
                RECT rc;
                ::GetWindowRect(::GetDlgItem(hDlg, nID), &rc);
                ::MapWindowPoints(NULL, hDlg, (POINT*)&rc, 2);
                int nRed = 0, nOther = 0;
                for (int y = rc.top + 1; y < rc.bottom - 1; y++)
                    for (int x = rc.right + 1; x < rc.right + 20 && x < img.cx; x++) {
                        const DWORD c = img.At(x, y);
                        nRed += c == 0xFF0000;
                        nOther += c != 0xFF0000 && c != 0xFFFFFF;
                    }
                if (nRed < 5 || nOther > 0)
                    strBad += " " + std::to_string(nID) + ": red " + std::to_string(nRed) + ", other "
                              + std::to_string(nOther) + ";";
            }
            return strBad.empty();
        },
        5000))
        << strBad;
    ASSERT_TRUE(PressEscapeIn(hDlg)); // the relay test has no Cancel button
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    EXPECT_TRUE(velk.CloseAndWait());
}

TEST_F(ServiceTest, RelayTestPictureRepaintedAloneLeavesTheBoxesAndFieldsWhole)
{
    velk.Command(32850);
    HWND hDlg = WaitWindowWith(1113);
    ASSERT_NE(hDlg, nullptr);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !WindowText(::GetDlgItem(hDlg, 1113)).empty(); }, 10000));
    HWND hBild = ::GetDlgItem(hDlg, 1096);
    ASSERT_NE(hBild, nullptr);
    std::vector<int> aIDs;
    for (int nID = 1097; nID <= 1112; nID++)
        aIDs.push_back(nID);
    for (int nID : {1113, 1114, 1116, 1117})
        aIDs.push_back(nID);

    // The picture lies under every control and leaves them out when it paints.
    EXPECT_NE(0, ::GetWindowLongA(hBild, GWL_STYLE) & WS_CLIPSIBLINGS);
    for (int nID : aIDs) {
        bool bAbove = false;
        for (HWND h = ::GetWindow(hBild, GW_HWNDPREV); h != NULL && !bAbove; h = ::GetWindow(h, GW_HWNDPREV))
            bAbove = ::GetDlgCtrlID(h) == nID;
        EXPECT_TRUE(bAbove) << nID << " lies under the picture";
    }

    // The controls whose frame does not show: a box's frame or a field's border
    // ring has no pixel other than the picture's white there.
    auto Missing = [&] {
        RECT rcDlg;
        ::GetWindowRect(hDlg, &rcDlg);
        const ScreenImage img = WindowImage(hDlg);
        if (img.Empty())
            return std::string(" no picture");
        std::string strMissing;
        for (int nID : aIDs) {
            RECT rc;
            ::GetWindowRect(::GetDlgItem(hDlg, nID), &rc);
            ::OffsetRect(&rc, -rcDlg.left, -rcDlg.top);
            const bool bFeld = nID >= 1113;
            int nFrame = 0;
            for (int y = rc.top; y < rc.bottom && y < img.cy; y++)
                for (int x = rc.left; x < rc.right && x < img.cx; x++) {
                    const bool bRing = x == rc.left || x == rc.right - 1 || y == rc.top || y == rc.bottom - 1;
                    nFrame += (!bFeld || bRing) && img.At(x, y) != 0xFFFFFF;
                }
            if (nFrame < 8)
                strMissing += " " + std::to_string(nID);
        }
        return strMissing;
    };
    ::SetForegroundWindow(hDlg);
    std::string strMissing;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (strMissing = Missing()).empty(); }, 10000)) << strMissing;

    // The picture alone repainted, as a full redraw may reach it after the
    // controls; the dialog's own thread has it painted before this returns.
    ::RedrawWindow(hBild, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    DWORD_PTR dwResult = 0;
    ::SendMessageTimeoutA(hDlg, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &dwResult);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return (strMissing = Missing()).empty(); }, 3000))
        << "covered by the picture:" << strMissing;
    SaveShot(hDlg, "relaytest-picture-repainted");

    ASSERT_TRUE(PressEscapeIn(hDlg)); // the relay test has no Cancel button
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hDlg); }));
    EXPECT_TRUE(velk.CloseAndWait());
}

} // namespace
