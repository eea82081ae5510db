// The main window in the running program: the graphics' hint tip, the info
// bar's LED and bus-load staircase, the close question, the print commands
// while measuring and the snapping of the frame.
#include "ProgramHarness.h"

using namespace programtest;

namespace {

// The visible tip windows of the program.
std::vector<HWND> ShownTips(CVelkProcess& velk)
{
    std::vector<HWND> tips;
    for (HWND h : velk.Visible()) {
        char szKlasse[64] = "";
        ::GetClassNameA(h, szKlasse, sizeof(szKlasse));
        if (strcmp(szKlasse, "tooltips_class32") == 0)
            tips.push_back(h);
    }
    return tips;
}

// Whether a tip shows a title with the information icon: the icon's blue in
// the tip's top left corner. (The title's text cannot be read back: Wine's
// tip control does not answer TTM_GETTITLE.)
bool TipHasInfoTitle(HWND hTip)
{
    RECT rc = {};
    ::GetWindowRect(hTip, &rc);
    rc.right = std::min(rc.right, rc.left + 40);
    rc.bottom = std::min(rc.bottom, rc.top + 30);
    int nBlau = 0;
    for (DWORD c : ScreenPixels(rc)) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        nBlau += b > 150 && r < 120 && b - g > 40 ? 1 : 0;
    }
    return nBlau >= 10;
}

// The observation's recording in the online-trigger view (its twelve slots
// start 40 pixels right of the graphic's left edge); the screen point of slot
// nSlot in the middle of the channels.
POINT SlotPoint(CVelkProcess& velk, int nSlot)
{
    RECT rc = WindowRect(::GetDlgItem(ViewWnd(velk), 1147));
    return POINT{rc.left + 40 + nSlot, rc.top + 120};
}

TEST_F(ProgramTest, HintTipFollowsThePointerWithItsTitleAndGoesWithTheLastHint)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    const std::string strXml = TempPath("velk-hint.xml");
    ASSERT_TRUE(ImportObservation(velk, strXml, IDNO));
    ::DeleteFileA(strXml.c_str());
    ASSERT_TRUE(BringToFront(velk));

    // The left button held on the recording: the tip with the slot's time
    // stamp, 15 pixels right of and below the pointer.
    const POINT pt = SlotPoint(velk, 3);
    ::SetCursorPos(pt.x - 2, pt.y);
    afxtest::PumpFor(100);
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpFor(200);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    HWND hTip = NULL;
    ASSERT_TRUE(afxtest::PumpUntil(
        [&] {
            for (HWND h : ShownTips(velk))
                if (!WindowText(h).empty())
                    return (hTip = h) != NULL;
            return false;
        },
        5000))
        << "no tip at " << pt.x << "," << pt.y;
    // The title (the kind's string, "Zeitstempel" or "Time stamp") with the
    // information icon; the screen shot shows the text.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return TipHasInfoTitle(hTip); }, 5000));
    SaveShot(NULL, "hint-tip");
    RECT rcTip = WindowRect(hTip);
    EXPECT_NEAR(rcTip.left, pt.x + 15, 2);
    EXPECT_NEAR(rcTip.top, pt.y + 15, 2);
    const std::string strText = WindowText(hTip);
    EXPECT_FALSE(strText.empty());

    // Dragged to a later slot: the tip follows with that slot's text.
    const POINT pt2 = SlotPoint(velk, 9);
    MoveTo(pt, pt2);
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            rcTip = WindowRect(hTip);
            return abs(rcTip.left - (pt2.x + 15)) <= 2 && ::IsWindowVisible(hTip);
        },
        5000))
        << rcTip.left << " for the pointer at " << pt2.x;
    EXPECT_TRUE(afxtest::PumpUntil([&] { return WindowText(hTip) != strText; }, 5000)) << strText;

    // Released: no hint is left, the tip goes.
    MouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hTip); }, 5000));

    // Held again, then another view: no tip of the previous view stays.
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpFor(200);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return ::IsWindowVisible(hTip) != FALSE; }, 5000));
    velk.Command(32799);
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindowVisible(hTip); }, 5000));
    MouseButton(MOUSEEVENTF_LEFTUP);
    ::SetCursorPos(0, 0);

    EXPECT_TRUE(CloseWithoutSaving(velk));
    EXPECT_EQ(velk.ExitCode(), 0u);
}

// Ends the running recording: abort where the tester offers it, else stop
// and then abort (a stop may also end it after its pass); the take-over
// question after it is answered "no". TRUE when the program is idle again.
bool EndMeasuring(CVelkProcess& velk)
{
    auto idle = [&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); };
    velk.Command(32807);
    if (!afxtest::PumpUntil(idle, 5000)) {
        velk.Command(32980);
        afxtest::PumpUntil([&] { return idle() || (velk.HasButton(32981) && velk.ButtonEnabled(32981)); }, 30000);
        if (!idle())
            velk.Command(32981);
    }
    const bool bIdle = afxtest::PumpUntil(idle, 30000);
    AnswerBox(velk, UebernehmenCaption(), IDNO, 3000);
    return bIdle;
}

// The colour of the LED: 'r', 'y', 'g', or '-' for grey (no coloured pixel).
char LedColour(HWND hLed)
{
    int anZahl[3] = {};
    for (DWORD c : ScreenPixels(WindowRect(hLed))) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        if (r > 150 && g < 110 && b < 110)
            anZahl[0]++;
        else if (r > 150 && g > 150 && b < 110)
            anZahl[1]++;
        else if (g > 130 && r < 110 && b < 110)
            anZahl[2]++;
    }
    const int nMax = std::max({anZahl[0], anZahl[1], anZahl[2]});
    if (nMax < 10)
        return '-';
    return nMax == anZahl[0] ? 'r' : nMax == anZahl[1] ? 'y' : 'g';
}

// The lit blocks of the staircase that the bar has room for: block k stands
// 4 + 9k pixels from the left, 8 wide, two pixels above the bottom; lit is
// coloured, unlit grey.
int LitBlocks(HWND hBar)
{
    RECT rcClient = {};
    ::GetClientRect(hBar, &rcClient);
    POINT ptOrigin = {0, 0};
    ::ClientToScreen(hBar, &ptOrigin);
    int n = 0;
    for (int k = 0; k < 10; k++) {
        const RECT rcBlock = {ptOrigin.x + 6 + 9 * k, ptOrigin.y + rcClient.bottom - 3, ptOrigin.x + 10 + 9 * k,
                              ptOrigin.y + rcClient.bottom - 2};
        if (12 + 9 * k > rcClient.right)
            break;
        bool bFarbig = false;
        for (DWORD c : ScreenPixels(rcBlock)) {
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            bFarbig = bFarbig || std::max({r, g, b}) - std::min({r, g, b}) > 40;
        }
        n += bFarbig ? 1 : 0;
    }
    return n;
}

TEST_F(SharedTesterTest, InfoBarLedFollowsTheBusStateAndTheStaircaseTheBusLoad)
{
    HWND hLed = CVelkProcess::FindChild(velk.m_hMain, 1024);
    HWND hBar = CVelkProcess::FindChild(velk.m_hMain, 1059);
    ASSERT_NE(hLed, nullptr);
    ASSERT_NE(hBar, nullptr);
    ASSERT_TRUE(BringToFront(velk));
    // The tester's bus state byte: 3 traffic (green, the load counts),
    // 2 static recessive (yellow), 1 static dominant (red), 4 undefined (grey).
    struct Fall
    {
        int nZustand;
        int nLast;
        char cLed;
        int nBloecke; // lit blocks (none without a valid load)
    };
    const Fall aFaelle[] = {{3, 20, 'g', 2}, {3, 73, 'g', 8}, {2, 50, 'y', 0},
                            {1, 50, 'r', 0}, {4, 50, '-', 0}, {3, 100, 'g', 10}};
    // The info bar gives the bar less room when its texts need more: the
    // blocks that fit.
    RECT rcClient = {};
    ::GetClientRect(hBar, &rcClient);
    const int nPlatz = std::min(10, (int)(rcClient.right - 12) / 9 + 1);
    EXPECT_GE(nPlatz, 5);
    for (Fall f : aFaelle) {
        f.nBloecke = std::min(f.nBloecke, nPlatz);
        emu.Send("bus 71301-00/12345 " + std::to_string(f.nZustand) + " " + std::to_string(f.nLast));
        EXPECT_TRUE(
            afxtest::PumpUntil([&] { return LedColour(hLed) == f.cLed && LitBlocks(hBar) == f.nBloecke; }, 10000))
            << "state " << f.nZustand << ", load " << f.nLast << ": LED " << LedColour(hLed) << ", blocks "
            << LitBlocks(hBar) << [&] {
                   POINT pt = {0, 0};
                   ::ClientToScreen(hBar, &pt);
                   RECT rcClient;
                   ::GetClientRect(hBar, &rcClient);
                   std::string str = "; bottom rows of the bar:";
                   for (int y = 4; y >= 1; y--) {
                       str += "\n";
                       const RECT rcZeile = {pt.x, pt.y + rcClient.bottom - y, pt.x + rcClient.right,
                                             pt.y + rcClient.bottom - y + 1};
                       for (DWORD c : ScreenPixels(rcZeile)) {
                           char sz[12];
                           snprintf(sz, sizeof(sz), " %06lX", (unsigned long)c);
                           str += sz;
                       }
                   }
                   return str;
               }();
        EXPECT_EQ(::IsWindowEnabled(hBar) != FALSE, f.nZustand == 3) << f.nZustand;
    }
    // During a measurement, for a look by hand.
    emu.Send("bus 71301-00/12345 3 47");
    StartMeasuring();
    afxtest::PumpUntil([&] { return LitBlocks(hBar) == std::min(5, nPlatz); }, 10000);
    SaveShot(velk.m_hMain, "infobar-measuring");
    emu.Send("bus 71301-00/12345 -1 20");
    EXPECT_TRUE(EndMeasuring(velk));
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

// The print, preview, page-setup and export commands while a measurement runs:
// nothing opens; the about box asked for after them comes alone. Ctrl+P prints
// nothing then, and opens the record's settings once the measurement is over.
TEST_F(SharedTesterTest, PrintCommandsAndCtrlPDoNothingWhileMeasuring)
{
    const std::string strAbout = Lang() == "en" ? "Program, Manufacturer and Device Information"
                                                : "Programm-, Hersteller- und Geräteinformationen";
    const std::string strEinstellungen =
        Lang() == "en" ? "Print test record - Settings" : "Prüfprotokoll drucken - Einstellungen";
    StartMeasuring();
    EXPECT_FALSE(velk.ButtonEnabled(32970));
    EXPECT_FALSE(velk.ButtonEnabled(32972));
    ASSERT_TRUE(BringToFront(velk));
    const std::vector<std::string> vorher = afxtest::PrintJobs();
    for (UINT nCommand : {32969u, 32970u, 32971u, 32972u, 32989u, 32958u, 57607u})
        velk.Command(nCommand);
    // Ctrl+P by the keyboard.
    Key(VK_CONTROL, false);
    Key('P', false);
    Key('P', true);
    Key(VK_CONTROL, true);
    afxtest::PumpFor(500);
    velk.Command(57664);
    HWND hAbout = NULL;
    ASSERT_TRUE(afxtest::PumpUntil([&] { return (hAbout = velk.FindWindowTitled(strAbout)) != NULL; }, 20000))
        << velk.OtherWindowsText();
    EXPECT_EQ(velk.OtherWindows(), 1) << velk.OtherWindowsText();
    ::PostMessageA(hAbout, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hAbout); }));
    EXPECT_EQ(afxtest::PrintJobs(), vorher);

    ASSERT_TRUE(EndMeasuring(velk));
    EXPECT_TRUE(velk.ButtonEnabled(32972));
    // Idle: Ctrl+P asks for the record's settings.
    ASSERT_TRUE(BringToFront(velk));
    Key(VK_CONTROL, false);
    Key('P', false);
    Key('P', true);
    Key(VK_CONTROL, true);
    HWND hEinstellungen = NULL;
    EXPECT_TRUE(
        afxtest::PumpUntil([&] { return (hEinstellungen = velk.FindWindowTitled(strEinstellungen)) != NULL; }, 10000))
        << velk.OtherWindowsText();
    if (hEinstellungen != NULL) {
        ::PostMessageA(hEinstellungen, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hEinstellungen); }));
    }
    EXPECT_TRUE(CloseWithoutSaving(velk));
}

// The remembered answer of a do-not-ask-again box; 0 when there is none.
DWORD StoredAnswer(const char* pszName)
{
    HKEY hKey;
    DWORD dw = 0, cb = sizeof(dw);
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, (RegKey() + "\\DoNotAskAgainMessageBox").c_str(), 0, KEY_READ, &hKey)
        == ERROR_SUCCESS) {
        if (::RegQueryValueExA(hKey, pszName, NULL, NULL, (BYTE*)&dw, &cb) != ERROR_SUCCESS)
            dw = 0;
        ::RegCloseKey(hKey);
    }
    return dw;
}

// Closing with an unsaved standard measurement asks through the box with the
// "do not ask again" check; "no" keeps the program; once the box is ticked,
// the next close asks nothing.
TEST_F(ProgramTest, CloseQuestionAboutUnsavedMeasurementIsRememberedOnceTicked)
{
    ForgetAnswer("MessdatenVorhanden");
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    const std::string strXml = TempPath("velk-close.xml");
    ASSERT_TRUE(ImportObservation(velk, strXml, IDNO));
    ::DeleteFileA(strXml.c_str());
    const std::string strFrage =
        Lang() == "en" ? "Note: Unsaved Measurement Data" : "Hinweis: Ungespeicherte Messdaten";
    for (bool bAnkreuzen : {false, true}) {
        ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
        HWND hBox = NULL;
        ASSERT_TRUE(afxtest::PumpUntil([&] { return (hBox = velk.FindWindowTitled(strFrage)) != NULL; }, 10000))
            << velk.OtherWindowsText();
        HWND hCheck = ::GetDlgItem(hBox, 666);
        ASSERT_NE(hCheck, nullptr);
        EXPECT_NE(::GetDlgItem(hBox, IDYES), nullptr);
        if (bAnkreuzen) {
            ::SendMessageA(hCheck, BM_CLICK, 0, 0);
            SaveShot(hBox, "close-question");
        }
        ::PostMessageA(hBox, WM_COMMAND, IDNO, 0);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !::IsWindow(hBox); }));
        afxtest::PumpFor(300);
        EXPECT_EQ(::WaitForSingleObject(velk.m_pi.hProcess, 0), (DWORD)WAIT_TIMEOUT);
    }
    EXPECT_EQ(StoredAnswer("MessdatenVorhanden"), 1u);

    // The close now goes on without the question (the project's save
    // question is answered "no").
    bool bGefragt = false;
    ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
    EXPECT_TRUE(afxtest::PumpUntil(
        [&] {
            if (::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0)
                return true;
            for (HWND h : velk.Visible()) {
                if (WindowText(h) == strFrage) {
                    bGefragt = true;
                    ::PostMessageA(h, WM_COMMAND, IDYES, 0);
                } else if (h != velk.m_hMain && ::GetDlgItem(h, IDCANCEL) != NULL && ::GetDlgItem(h, IDNO) != NULL)
                    ::PostMessageA(h, WM_COMMAND, IDNO, 0);
            }
            return false;
        },
        30000));
    EXPECT_FALSE(bGefragt);
    EXPECT_EQ(velk.ExitCode(), 0u);
    ForgetAnswer("MessdatenVorhanden");
}

TEST_F(ProgramTest, FrameDraggedNearTheWorkAreasEdgeSnapsUnlessShiftIsHeld)
{
    CVelkProcess velk;
    ASSERT_TRUE(velk.Start("71301-00/12345"));
    ASSERT_TRUE(BringToFront(velk));
    RECT rcWork = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // The caption must be reachable: the frame starts centred.
    RECT rc = WindowRect(velk.m_hMain);
    ASSERT_GT(rc.left, rcWork.left + 40);
    ASSERT_GT(rc.top, rcWork.top + 40);

    // With Shift held the frame goes exactly where it is dragged: 6 pixels
    // from the left and 7 from the top edge.
    DragFrame(velk.m_hMain, rcWork.left + 6 - rc.left, rcWork.top + 7 - rc.top, true);
    rc = WindowRect(velk.m_hMain);
    EXPECT_EQ(rc.left, rcWork.left + 6);
    EXPECT_EQ(rc.top, rcWork.top + 7);
    // Without, an edge within 10 pixels jumps onto the work area's edge.
    DragFrame(velk.m_hMain, 3, 1, false);
    rc = WindowRect(velk.m_hMain);
    EXPECT_EQ(rc.left, rcWork.left);
    EXPECT_EQ(rc.top, rcWork.top);
    // Farther than 10 pixels it stays where it was dragged.
    DragFrame(velk.m_hMain, 30, 40, false);
    rc = WindowRect(velk.m_hMain);
    EXPECT_EQ(rc.left, rcWork.left + 30);
    EXPECT_EQ(rc.top, rcWork.top + 40);
    // The right edge snaps as well.
    DragFrame(velk.m_hMain, rcWork.right - 8 - rc.right, 0, false);
    rc = WindowRect(velk.m_hMain);
    EXPECT_EQ(rc.right, rcWork.right);
    SaveShot(NULL, "snapped");
    ::SetCursorPos(0, 0);

    EXPECT_TRUE(velk.CloseAndWait());
    EXPECT_EQ(velk.ExitCode(), 0u);
}

} // namespace
