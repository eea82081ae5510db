// Screen tour of the optimised program, driven from outside as a user would,
// on a tester of the emulator process (VELK.exe of the language in
// VELK_LANG): the views of the menu at rest, the measuring views during and after a
// measurement, the take-over dialog, the dialogs of the menus, the test
// record with the measurement taken over, the tool bar's chevron menu, both
// CAN monitors where they open and with traffic (the transmit list with all
// its columns after sending), the CAN monitor menu and the find dialog, each
// saved as <language>-<theme>-<window>.png in the folder given.
//
//   app_shell_tour <folder> [long [theme]]
// The short form visits a handful of windows in the platform's theme and
// the frames the Office 2007 and Office 2010 Black looks draw (the main
// frame, the about box and the transmit monitor); the long form visits all of them in one theme of each family and in Office
// 2010 Black, or in the one theme named (as in the file names). A step that
// fails is reported and the tour goes on; the exit code is the number of
// failed steps.
#include "../tests/ProgramMonitor.h"

#include <cstdio>

using namespace programtest;

namespace {

const char* const kSerial = "71301-00/12345";

// The command of a tool bar's chevron, the last button of a docked bar.
const WPARAM CHEVRON_ID = 0xFFFFFFBE;

struct Theme
{
    const char* pszName; // in the file names
    UINT nNameId;        // the switcher's name of the theme
    int nListItem;       // its place in the theme button's list (from 1)
};

// One theme of each family and a dark look, whose light control text must
// stay off the light pages; the list holds the themes in the order of their
// names, those of the third Office 2007 release left out.
const Theme kThemes[] = {
    {"native", 29756, 7},      {"classic", 29750, 1},           {"office2003", 29752, 3},
    {"office2007", 29758, 9},  {"office2010", 29765, 13},       {"studio", 29755, 6},
    {"office2010black", 29767, 15},
};

struct CTour : MonitorWindows
{
    CEmulatorProcess emu;
    std::string strDir;
    std::string strTheme;
    bool bLong = false;
    int nShots = 0, nFailed = 0;

    // A pipe of its own, so that a tour may run beside a soak or the tests.
    CTour() { emu.m_strPipe = "\\\\.\\pipe\\velk-emulator-tour-" + std::to_string(::GetCurrentProcessId()); }

    bool Step(bool bDone, const std::string& strStep)
    {
        if (!bDone) {
            nFailed++;
            printf("  FAILED (%s, %s): %s; open: %s\n", Lang().c_str(), strTheme.c_str(), strStep.c_str(),
                   velk.OtherWindowsText().c_str());
            // The whole screen as it was, to see what stood in the way.
            const RECT rcScreen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
            const std::string strFile = "failed-" + Lang() + "-" + strTheme + "-" + std::to_string(nFailed) + ".png";
            if (SavePng(ScreenImageOf(rcScreen), strDir + "\\" + strFile))
                printf("  (the screen then: %s)\n", strFile.c_str());
        }
        return bDone;
    }

    // The main window in front with the keyboard focus, before what needs it.
    bool InFront(const std::string& strFor)
    {
        return Step(BringToFront(velk), "the main window did not come to the front for " + strFor);
    }

    // The window, once it has painted, to <language>-<theme>-<name>.png.
    bool Shot(HWND hWnd, const std::string& strName)
    {
        if (!Step(hWnd != NULL && ::IsWindowVisible(hWnd), "no window for the picture " + strName))
            return false;
        ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return ShotOf(WindowRect(hWnd), strName);
    }

    // The popup menus shown (a menu and its open sub-menus), each with its
    // frame and the shadows it owns.
    RECT MenusRect()
    {
        struct UNION
        {
            std::vector<HWND> menus;
            RECT rc;
        } u = {Menus(), {}};
        for (HWND h : u.menus) {
            const RECT rc = WindowRect(h);
            ::UnionRect(&u.rc, &u.rc, &rc);
        }
        ::EnumWindows(
            [](HWND h, LPARAM l) -> BOOL {
                UNION* p = reinterpret_cast<UNION*>(l);
                if (::IsWindowVisible(h)
                    && std::find(p->menus.begin(), p->menus.end(), ::GetWindow(h, GW_OWNER)) != p->menus.end()) {
                    const RECT rc = WindowRect(h);
                    ::UnionRect(&p->rc, &p->rc, &rc);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&u));
        return u.rc;
    }

    // The program's popup menus that show now (its frames aside).
    std::vector<HWND> Menus()
    {
        std::vector<HWND> menus;
        for (HWND h : velk.Visible()) {
            char szClass[64] = "";
            ::GetClassNameA(h, szClass, sizeof(szClass));
            if (h != velk.m_hMain && h != hTx && h != hRx && strncmp(szClass, "Lumbra-", 7) != 0
                && strcmp(szClass, "tooltips_class32") != 0 && strcmp(szClass, "#32770") != 0)
                menus.push_back(h);
        }
        return menus;
    }

    bool MenuShot(const std::string& strName)
    {
        const RECT rc = MenusRect();
        return Step(!::IsRectEmpty(&rc), "no menu for the picture " + strName) && ShotOf(rc, strName);
    }

    // Closes the open menus with Esc, one after the other.
    bool CloseMenus()
    {
        return afxtest::PumpUntil(
            [&] {
                if (Menus().empty())
                    return true;
                PressKey(VK_ESCAPE);
                afxtest::PumpFor(200);
                return Menus().empty();
            },
            10000);
    }

    // The screen in rc, once it has painted.
    bool ShotOf(const RECT& rc, const std::string& strName)
    {
        // Painted once two readings a little apart agree (a blinking mark
        // or a running chart may never agree: then the last reading counts).
        ScreenImage img;
        afxtest::PumpUntil(
            [&] {
                const ScreenImage before = ScreenImageOf(rc);
                afxtest::PumpFor(250);
                img = ScreenImageOf(rc);
                return img.pixels == before.pixels;
            },
            3000);
        const std::string strFile = Lang() + "-" + strTheme + "-" + strName + ".png";
        if (!Step(SavePng(img, strDir + "\\" + strFile), "the picture " + strFile + " was not written"))
            return false;
        nShots++;
        printf("  %s\n", strFile.c_str());
        return true;
    }

    bool Start()
    {
        // No monitor reopened from the last run, and none at a place it kept.
        SetOption("CANMonitor", "TxWindowActive", 0);
        SetOption("CANMonitor", "RxWindowActive", 0);
        DeleteStoredPlacements();
        hTx = hRx = NULL;
        ::testing::AssertionResult r = velk.Start("pipe", "", emu.m_strPipe.c_str());
        if (!Step((bool)r, std::string("the program did not start: ") + r.message()))
            return false;
        return Step(
            afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 30000),
            "the tester was not ready in 30 s");
    }

    // The theme, chosen as the user does: a click on the tool bar's theme
    // button, then its item in the list that drops down.
    bool ChooseTheme(const Theme& theme)
    {
        if (!Step(afxtest::PumpUntil([&] { return Switcher(velk) != NULL && velk.ButtonEnabled(29999); }, 20000),
                  "no theme button"))
            return false;
        if (CurrentTheme(velk) == theme.nNameId)
            return true;
        if (!InFront("the theme button"))
            return false;
        ClickAt(velk.ToolBar(), ThemeButtonRect(velk));
        const RECT rcList = WaitForPopupMenu(velk);
        if (!Step(!::IsRectEmpty(&rcList), "the theme button's list did not drop down"))
            return false;
        if (bLong)
            MenuShot("theme-list");
        return Step(ChooseMenuItem(velk, theme.nListItem)
                        && afxtest::PumpUntil([&] { return CurrentTheme(velk) == theme.nNameId; }, 20000),
                    "the theme did not become current");
    }

    // The tool bar's chevron menu, opened by a click on the chevron, then
    // its sub-menu of the bars by the keys.
    void Chevron()
    {
        if (!InFront("the chevron"))
            return;
        const RECT rcChevron = ItemRect(velk, velk.ToolBar(), TB_GETRECT, CHEVRON_ID);
        if (!Step(!::IsRectEmpty(&rcChevron), "no chevron in the tool bar"))
            return;
        ClickAt(velk.ToolBar(), rcChevron);
        const RECT rcMenu = WaitForPopupMenu(velk);
        if (!Step(!::IsRectEmpty(&rcMenu), "the chevron's menu did not open"))
            return;
        MenuShot("chevron-menu");
        afxtest::PumpFor(100);
        if (Step(PressMenuKey(rcMenu, VK_DOWN), "the chevron's menu took no key")) {
            afxtest::PumpFor(100);
            PressKey(VK_RIGHT);
            if (Step(afxtest::PumpUntil(
                         [&] {
                             const std::vector<HWND> menus = Menus();
                             return menus.size() >= 2 && std::all_of(menus.begin(), menus.end(), PopupMenuOpened);
                         },
                         10000),
                     "the chevron's sub-menu did not open"))
                MenuShot("chevron-menu-bars");
        }
        Step(CloseMenus(), "the chevron's menu did not close");
        // No button lit by the pointer in the next pictures.
        ParkPointer();
    }

    // The main frame's CAN monitor menu, opened by its keys, its items
    // checked for the monitors open.
    void MonitorMenu()
    {
        if (!InFront("the CAN monitor menu"))
            return;
        const std::vector<DWORD> idle = IdleMenuBar(velk.m_hMain);
        if (!Step(PressAltOnMenuBar(velk.m_hMain, idle), "the menu bar took no Alt"))
            return;
        PressKey('C');
        const RECT rcMenu = WaitForMenu();
        if (Step(!::IsRectEmpty(&rcMenu), "the CAN monitor menu did not open"))
            MenuShot("monitor-menu");
        Step(CloseMenus(), "the CAN monitor menu did not close");
        // The menu bar leaves its menu mode with a second Esc.
        PressKey(VK_ESCAPE);
        Step(MenuBarIdleAgain(velk.m_hMain, idle), "the menu bar stayed in its menu mode");
    }

    // A view by its menu command, shown once its control nControl is there.
    bool View(UINT nCommand, int nControl, const std::string& strName)
    {
        return Step(SwitchTo(velk, nCommand, nControl), "no view " + strName) && InFront("the picture " + strName)
               && Shot(velk.m_hMain, strName);
    }

    // A window opened by a command to hTarget (a frame of the program): the
    // first visible window apart from the frames that has the control
    // nControl; pictured (each page of a tree sheet in the long form with
    // bPages), then closed as a user cancels it.
    void Opened(HWND hTarget, UINT nCommand, int nControl, const std::string& strName, bool bPages)
    {
        ::PostMessageA(hTarget, WM_COMMAND, nCommand, 0);
        HWND hWnd = NULL;
        if (!Step(afxtest::PumpUntil(
                      [&] {
                          for (HWND h : velk.Visible())
                              if (h != velk.m_hMain && h != hTx && h != hRx && ::GetDlgItem(h, nControl) != NULL)
                                  return (hWnd = h) != NULL;
                          return false;
                      },
                      20000),
                  "no window " + strName))
            return;
        // Each page by its index (the sheet may open on another one than the
        // first, and its tree holds folders besides the pages).
        const int nPages = bPages && bLong && ::GetDlgItem(hWnd, 32494) != NULL ? PageCount(hWnd) : 0;
        if (nPages == 0)
            Shot(hWnd, strName);
        for (int i = 0; i < nPages; i++) {
            if (!Step(SelectPage(hWnd, i) != NULL, strName + ": no page " + std::to_string(i + 1)))
                break;
            Shot(hWnd, nPages > 1 ? strName + "-page" + std::to_string(i + 1) : strName);
        }
        // A dialog is cancelled, a window without buttons closed.
        if (::GetDlgItem(hWnd, IDCANCEL) != NULL || ::GetDlgItem(hWnd, IDOK) != NULL)
            ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
        else
            ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
        // (The tester selection is hidden, not destroyed.)
        Step(afxtest::PumpUntil([&] { return !::IsWindowVisible(hWnd); }), strName + " did not close");
    }

    // A dialog of the main frame's menus.
    void Dialog(UINT nCommand, const std::string& strName, bool bPages)
    {
        Opened(velk.m_hMain, nCommand, IDOK, strName, bPages);
    }

    // The about box, once it shows the tester.
    void About()
    {
        HWND hAbout = velk.OpenAboutBoxShowingTester();
        if (!Step(hAbout != NULL, "no about box showing the tester"))
            return;
        Shot(hAbout, "about");
        ::PostMessageA(hAbout, WM_COMMAND, IDOK, 0);
        Step(afxtest::PumpUntil([&] { return !::IsWindow(hAbout); }), "the about box did not close");
    }

    // The print preview: its settings, then the preview in the view's place,
    // closed by its tool bar's close button.
    void PrintPreview()
    {
        HWND hSettings = OpenSheet(velk, 32969);
        if (!Step(hSettings != NULL, "no print preview settings"))
            return;
        // The measurement taken over, with the list of measurements.
        HWND hMeasurement = ::GetDlgItem(hSettings, 1069);
        const int nItem = ComboFind(hMeasurement, MeasuringPoint());
        if (Step(nItem >= 0, "the print settings offer no stored measurement")) {
            ::SendMessageA(hMeasurement, CB_SETCURSEL, nItem, 0);
            DWORD_PTR r = 0;
            ::SendMessageTimeoutA(hSettings, WM_COMMAND, MAKEWPARAM(1069, CBN_SELCHANGE), (LPARAM)hMeasurement,
                                  SMTO_NORMAL, 20000, &r);
        }
        HWND hList = ::GetDlgItem(hSettings, 1073);
        if (::SendMessageA(hList, BM_GETCHECK, 0, 0) != BST_CHECKED)
            ::SendMessageA(hList, BM_CLICK, 0, 0);
        Shot(hSettings, "print-preview-settings");
        ::PostMessageA(hSettings, WM_COMMAND, IDOK, 0);
        HWND hPreview = NULL;
        const HWND hView = ViewWnd(velk);
        if (!Step(afxtest::PumpUntil(
                      [&] {
                          for (HWND h = ::GetWindow(velk.m_hMain, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
                              if (h != hView && ::GetDlgCtrlID(h) == 0xE900 && ::GetDlgItem(h, 0xE805) != NULL
                                  && ::IsWindowVisible(h))
                                  return (hPreview = h) != NULL;
                          return false;
                      },
                      30000),
                  "no print preview"))
            return;
        Shot(velk.m_hMain, "print-preview");
        // The second page alone, as wide as the preview, by the commands of
        // the preview's tool bar (one page, next page, fit width) to its host.
        HWND hHost = CVelkProcess::FindChild(hPreview, 0xE900);
        // (Layout and zoom may be kept from an earlier preview: only the page
        // is sure to change.)
        if (Step(hHost != NULL, "no print preview host")) {
            const ScreenImage before = WindowImage(hHost);
            for (UINT nCommand : {30553u, 30551u, 30561u})
                ::PostMessageA(hHost, WM_COMMAND, nCommand, 0);
            if (Step(afxtest::PumpUntil([&] { return WindowImage(hHost).pixels != before.pixels; }, 10000),
                     "the print preview showed no second page"))
                Shot(velk.m_hMain, "print-preview-page2");
        }
        // A switch to another view closes the preview.
        velk.Command(32800);
        Step(afxtest::PumpUntil([&] { return !::IsWindow(hPreview); }, 10000), "the print preview did not close");
    }

    // The take-over dialog, its measuring point filled in, confirmed.
    void TakeOver()
    {
        HWND hTake = NULL;
        const std::string strTitle = Lang() == "en" ? "Take over standard measurement" : "Standardmessung übernehmen";
        if (!Step(afxtest::PumpUntil([&] { return (hTake = velk.FindWindowTitled(strTitle)) != NULL; }, 20000),
                  "no take-over dialog"))
            return;
        ::SendMessageA(::GetDlgItem(hTake, 1122), WM_SETTEXT, 0, (LPARAM)MeasuringPoint());
        Shot(hTake, "take-over");
        ::PostMessageA(hTake, WM_COMMAND, IDOK, 0);
        Step(afxtest::PumpUntil([&] { return !::IsWindow(hTake); }), "the take-over dialog did not close");
    }

    static const char* MeasuringPoint() { return Lang() == "en" ? "Point A" : "Messpunkt A"; }

    // The measuring views during and after a measurement.
    void Measurements()
    {
        if (View(32800, 1149, "view2")) {
            Step(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32979); }, 20000), "view 2 cannot measure");
            velk.Command(32979);
            if (Step(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000),
                     "view 2 did not start measuring")) {
                Shot(velk.m_hMain, "view2-measuring");
                velk.Command(32981);
                Step(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); },
                                        30000),
                     "view 2's measurement did not end");
                // The take-over question may come a little after the end.
                AnswerBox(velk, UebernehmenCaption(), IDNO, 5000);
                Shot(velk.m_hMain, "view2-after");
            }
        }
        if (Step(SwitchTo(velk, 32801, 1072), "no view 3") && Step(SelectNode(velk, 2), "view 3: no node")) {
            InFront("view 3");
            Shot(velk.m_hMain, "view3");
            ForgetAnswer("StoreStandardMeasurement");
            velk.Command(32978);
            if (Step(afxtest::PumpUntil([&] { return !velk.ButtonEnabled(32978); }, 20000),
                     "view 3 did not start measuring"))
                Shot(velk.m_hMain, "view3-measuring");
            // Taken over under a measuring point, for the test record.
            if (Step(AnswerBox(velk, UebernehmenCaption(), IDYES, 60000), "view 3 asked for no take-over"))
                TakeOver();
            Step(afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); }, 60000),
                 "view 3's measurement did not end");
            Shot(velk.m_hMain, "view3-after");
        }
        if (View(32802, 1170, "view4")) {
            velk.Command(32979);
            if (Step(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000),
                     "view 4 did not start recording")) {
                Shot(velk.m_hMain, "view4-measuring");
                Step(StopRecording(velk), "view 4's recording did not end");
                AnswerBox(velk, UebernehmenCaption(), IDNO, 3000);
                Shot(velk.m_hMain, "view4-after");
            }
        }
    }

    // The two monitors where they opened, each brought to the front in the
    // order they were opened (the receive frame last, as the user sees it).
    void Placed()
    {
        // A frame's own first activation may still raise it: the order is
        // asked again until it has stood for half a second.
        auto rxOverTx = [&] {
            for (HWND h = ::GetWindow(hRx, GW_HWNDNEXT); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
                if (h == hTx)
                    return true;
            return false;
        };
        Step(afxtest::PumpUntil(
                 [&] {
                     for (HWND hFrame : {hTx, hRx})
                         PlaceProgramWindow(hFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                     afxtest::PumpFor(500);
                     return rxOverTx();
                 },
                 20000),
             "the CAN monitors did not come to the front");
        RECT rc = WindowRect(hTx);
        const RECT rcRx = WindowRect(hRx);
        ::UnionRect(&rc, &rc, &rcRx);
        ShotOf(rc, "monitors-opened");
    }

    // The transmit list after its entries were sent, the frame as wide as all
    // its columns, so that the count column shows beside the others.
    void Columns()
    {
        HWND hList = CVelkProcess::FindChild(CVelkProcess::FindChild(hTx, kMonitorView), 1129);
        HWND hHeader = (HWND)AskProgram(hList, LVM_GETHEADER, 0, 0, 0);
        // The column that ends last in the header's order ends the row.
        int nRight = 0;
        for (int i = 0, n = (int)AskProgram(hHeader, HDM_GETITEMCOUNT, 0, 0, 0); i < n; i++)
            nRight = std::max(nRight, (int)ItemRect(velk, hHeader, HDM_GETITEMRECT, i).right);
        if (!Step(nRight > 0, "the transmit list's columns were not read"))
            return;
        const RECT rcFrame = WindowRect(hTx);
        RECT rcClient = {};
        ::GetClientRect(hList, &rcClient);
        const int cx = (rcFrame.right - rcFrame.left) + nRight - (rcClient.right - rcClient.left) + 8;
        ::SetWindowPos(hTx, HWND_TOP, 0, 0, cx, rcFrame.bottom - rcFrame.top, SWP_NOACTIVATE);
        Foreground(hTx);
        Shot(hTx, "monitor-transmit-sent");
        ::SetWindowPos(hTx, HWND_TOP, 0, 0, 900, rcFrame.bottom - rcFrame.top, SWP_NOACTIVATE);
    }

    // Both CAN monitors by their menu commands, the transmit list opened in
    // the transmit monitor, its entries sent with the controller started;
    // then the receive monitor's find dialog.
    void Monitors(const std::string& strCmt)
    {
        velk.Command(32855);
        velk.Command(32856);
        if (!Step(WaitForFrames(), "the CAN monitors did not open"))
            return;
        Placed();
        ::SetWindowPos(hTx, HWND_TOP, 0, 0, 900, 330, SWP_NOACTIVATE);
        ::SetWindowPos(hRx, HWND_TOP, 0, 340, 900, 420, SWP_NOACTIVATE);
        if (bLong) {
            Foreground(hTx);
            Shot(hTx, "monitor-transmit-empty");
            Foreground(hRx);
            Shot(hRx, "monitor-receive-empty");
            Opened(hRx, 32902, IDOK, "receive-options", true);
        }
        Send(hTx, 32861);
        if (!Step(ConfirmFileDialog(velk, strCmt) && afxtest::PumpUntil([&] { return TxRows() == 2; }, 20000),
                  "the transmit list did not open"))
            return;
        if (!Step(StartController(), "the controller did not start"))
            return;
        ClickSend(0);
        ClickSend(1);
        Step(afxtest::PumpUntil([&] { return RxRows() >= 6; }, 20000), "the sent frames were not received");
        Foreground(hTx);
        Shot(hTx, "monitor-transmit");
        Foreground(hRx);
        Shot(hRx, "monitor-receive");
        Columns();
        if (bLong) {
            // The search is offered once the controller has stopped.
            Send(hRx, 32876);
            HWND hFind = NULL;
            afxtest::PumpUntil(
                [&] {
                    Send(hRx, 32937);
                    return (hFind = WaitForDialogWith(1256, 5000)) != NULL;
                },
                20000);
            if (Step(hFind != NULL, "no find dialog")) {
                Shot(hFind, "find");
                ::PostMessageA(hFind, WM_COMMAND, IDCANCEL, 0);
                Step(afxtest::PumpUntil([&] { return !::IsWindow(hFind); }), "the find dialog did not close");
            }
            MonitorMenu();
        }
    }

    // One run of the program in a theme.
    void Run(const Theme& theme, const std::string& strCmt)
    {
        if (!Begin(theme))
            return;
        if (ChooseTheme(theme)) {
            View(32799, 1021, "view1");
            Step(ScanNodes(velk), "the node scan did not find the three nodes");
            View(32799, 1021, "view1-nodes");
            if (bLong) {
                Chevron();
                Measurements();
                View(32799, 1021, "view1-after");
                Dialog(32834, "options", true);
                Dialog(32846, "properties", true);
                Dialog(32958, "export", true);
                Dialog(32808, "select-tester", false);
                Dialog(32815, "serial-number", false);
                Opened(velk.m_hMain, 32850, 1113, "relay-test", false);
                Opened(velk.m_hMain, 32797, 1320, "debug-window", false);
                if (SwitchTo(velk, 32799, 1021))
                    Opened(velk.m_hMain, 1128, 0x3024, "wiring-test", false);
                PrintPreview();
            } else
                View(32800, 1149, "view2");
            About();
            Monitors(strCmt);
        }
        End();
    }

    // One run in a look that draws the frames itself: the main frame, a
    // dialog and a CAN monitor frame.
    void RunFrames(const Theme& theme)
    {
        if (!Begin(theme))
            return;
        if (ChooseTheme(theme)) {
            View(32799, 1021, "view1");
            About();
            velk.Command(32855);
            if (Step(afxtest::PumpUntil([&] { return (hTx = FindFrame(TxTitle())) != NULL; }, 30000),
                     "the transmit monitor did not open")) {
                ::SetWindowPos(hTx, HWND_TOP, 0, 0, 900, 330, SWP_NOACTIVATE);
                Foreground(hTx);
                Shot(hTx, "monitor-transmit-frame");
            }
        }
        End();
    }

    // The program started for a run in a theme.
    bool Begin(const Theme& theme)
    {
        strTheme = theme.pszName;
        printf("%s, %s:\n", Lang().c_str(), strTheme.c_str());
        return Start();
    }

    void End()
    {
        if (velk.m_pi.hProcess != NULL) {
            Step(CloseWithoutSaving(), "the program did not end");
            EndProcess(velk.m_pi, 99);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, NULL, _IONBF, 0);
    if (argc < 2) {
        printf("usage: app_shell_tour <folder> [long [theme]]\n");
        return 100;
    }
    CTour tour;
    tour.strDir = argv[1];
    tour.bLong = argc > 2 && strcmp(argv[2], "long") == 0;
    ::CreateDirectoryA(tour.strDir.c_str(), NULL);
    // From the program's defaults: no CAN-type question at start, no monitor
    // reopened from the last run, no answer kept from an earlier run.
    ::RegDeleteTreeA(HKEY_CURRENT_USER, RegKey().c_str());
    SetOption("Options", "ShowCANTypeSelectDlg", 0);
    SetOption("CANMonitor", "TxWindowActive", 0);
    SetOption("CANMonitor", "RxWindowActive", 0);
    const std::string strCmt = TempPath("velk-tour.cmt");
    {
        std::vector<unsigned char> b = TransmitListFile();
        std::ofstream f(strCmt, std::ios::binary);
        f.write((const char*)b.data(), (std::streamsize)b.size());
    }
    // The emulator's own lines stay out of the report.
    HANDLE hOut = ::GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE hNul = ::CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ::SetStdHandle(STD_OUTPUT_HANDLE, hNul);
    ::testing::AssertionResult r = tour.emu.Start(kSerial);
    ::SetStdHandle(STD_OUTPUT_HANDLE, hOut);
    if (!r) {
        printf("%s\n", r.message());
        return 100;
    }
    const ULONGLONG t0 = ::GetTickCount64();
    const char* pszOnly = tour.bLong && argc > 3 ? argv[3] : NULL;
    for (const Theme& theme : kThemes) {
        if (pszOnly != NULL && strcmp(pszOnly, theme.pszName) != 0)
            continue;
        if (tour.bLong)
            tour.Run(theme, strCmt);
        else if (&theme == &kThemes[0])
            tour.Run(theme, strCmt);
        else if (strcmp(theme.pszName, "office2007") == 0 || strcmp(theme.pszName, "office2010black") == 0)
            tour.RunFrames(theme);
    }
    tour.emu.Stop();
    ::CloseHandle(hNul);
    ::DeleteFileA(strCmt.c_str());
    printf("tour (%s): %d pictures in %s, %d failed steps, %.0f s\n", Lang().c_str(), tour.nShots,
           tour.strDir.c_str(), tour.nFailed, (::GetTickCount64() - t0) / 1000.0);
    return std::min(tour.nFailed, 99);
}
