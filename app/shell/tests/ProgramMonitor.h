// The CAN monitor frames of the running program, found and driven from
// outside: shared by the program tests and the soak.
#pragma once

#include "ProgramHarness.h"

namespace programtest {

// Window id of the monitor frames' views (the receive view is its list).
const int kMonitorView = 0xE900;
// The transmit list's column button (the send buttons of its rows).
const int kSendButton = 32839;

// The transmit list file: two entries as the file format stores them
// (entry id, ID name, description, mode, cycle time, count, ID type, ID, RTR,
// DLC, eight data bytes). The second entry repeats nRepeat times (0: until
// stopped).
inline std::vector<unsigned char> TransmitListFile(unsigned char nRepeat = 5)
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
        // entry 2: repeated every 10 ms, nRepeat times, standard 0x456, DLC 2: 01 02
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, nRepeat, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x56, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        // reserved
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    b.insert(b.end(), entries, entries + sizeof(entries));
    return b;
}

// Both monitors back to the platform's default places at their next
// opening: their stored placements (sections "CANMonitor\\<frame class>",
// the names hold two backslashes) are deleted.
inline void DeleteStoredPlacements()
{
    for (const char* pszClass : {"CCANMonitorTxFrameWnd", "CCANMonitorRxFrameWnd"})
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (RegKey() + "\\CANMonitor\\\\" + pszClass).c_str());
}

// The screen's pixels in rc once two readings a little apart agree; empty
// when they did not within dwMs.
inline std::vector<DWORD> StillPixels(const RECT& rc, DWORD dwMs)
{
    std::vector<DWORD> now = ScreenPixels(rc), before;
    const bool bStill = afxtest::PumpUntil(
        [&] {
            before = now;
            afxtest::PumpFor(100);
            now = ScreenPixels(rc);
            return now == before;
        },
        dwMs);
    return bStill ? now : std::vector<DWORD>();
}

struct MonitorWindows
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
    HWND RxList() { return CVelkProcess::FindChild(hRx, kMonitorView); }
    // The program started on its own tester, both monitors opened from the
    // main frame.
    bool StartWithBothMonitors()
    {
        if (!velk.Start("71301-00/12345"))
            return false;
        velk.Command(32855);
        velk.Command(32856);
        return WaitForFrames();
    }
    // The program started with the transmit list of TransmitListFile in the
    // file strCmt: both monitors open, the list's two rows shown. With pszPipe
    // the tester is the emulator process's on that pipe.
    bool StartWithTransmitList(const std::string& strCmt, unsigned char nRepeat = 5, const char* pszPipe = NULL)
    {
        {
            std::vector<unsigned char> b = TransmitListFile(nRepeat);
            std::ofstream f(strCmt, std::ios::binary);
            f.write((const char*)b.data(), (std::streamsize)b.size());
        }
        return velk.Start(pszPipe != NULL ? "pipe" : "71301-00/12345", "\"" + strCmt + "\"", pszPipe) && WaitForFrames()
               && afxtest::PumpUntil([&] { return TxRows() == 2; }, 20000);
    }
    // A bar of a monitor frame by its caption (menu bar and tool bar share
    // their bar id).
    static HWND Bar(HWND hFrame, bool bMenuBar)
    {
        const bool en = Lang() == "en";
        const std::string strCaption = bMenuBar ? (en ? "Menubar" : "Menüleiste") : (en ? "Toolbar" : "Symbolleiste");
        struct FIND
        {
            const std::string* pCaption;
            HWND hFound;
        } find = {&strCaption, NULL};
        ::EnumChildWindows(
            hFrame,
            [](HWND h, LPARAM l) -> BOOL {
                FIND* p = reinterpret_cast<FIND*>(l);
                if (WindowText(h) != *p->pCaption)
                    return TRUE;
                p->hFound = h;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&find));
        return find.hFound;
    }
    static std::string StatusText(HWND hFrame)
    {
        return WindowText(CVelkProcess::FindChild(hFrame, AFX_IDW_STATUS_BAR));
    }
    // The toolkit popup menu that shows now, and its rectangle once it
    // stands still (the monitor frames are no menus).
    HWND ShownMenu() { return ShownPopupMenu(velk, {hTx, hRx}); }
    RECT WaitForMenu() { return WaitForPopupMenu(velk, {hTx, hRx}); }
    bool CloseMenu()
    {
        for (int i = 0; i < 3 && ShownMenu() != NULL; i++) {
            PressKey(VK_ESCAPE);
            afxtest::PumpFor(200);
        }
        return afxtest::PumpUntil([&] { return ShownMenu() == NULL; });
    }
    // A real click on the menu bar's first item ("Datei" / "File", behind the gripper).
    void ClickFirstMenu(HWND hFrame)
    {
        HWND hBar = Bar(hFrame, true);
        RECT rc = {};
        ::GetClientRect(hBar, &rc);
        rc.left = 20;
        rc.right = 28;
        ClickAt(hBar, rc);
    }
    // The pointer goes to the screen's corner, away from both frames and
    // their bars, so that no item shows lit by the pointer.
    static void ParkPointer()
    {
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 2, ::GetSystemMetrics(SM_CYSCREEN) - 2);
    }
    // The menu bar's picture with no item lit (the pointer parked); empty when
    // it did not come to rest.
    static std::vector<DWORD> IdleMenuBar(HWND hFrame)
    {
        ParkPointer();
        return StillPixels(WindowRect(Bar(hFrame, true)), 10000);
    }
    // Alt alone, pressed as a user presses it in the frame in front; true once
    // the menu bar shows that it took it (an item lit for the keys), which is
    // what the next key needs.
    static bool PressAltOnMenuBar(HWND hFrame, const std::vector<DWORD>& idle)
    {
        const RECT rcBar = WindowRect(Bar(hFrame, true));
        PressKey(VK_MENU);
        return !idle.empty() && afxtest::PumpUntil([&] { return ScreenPixels(rcBar) != idle; }, 10000);
    }
    // Once a menu was closed, the pointer parked: true when the menu bar shows
    // its idle picture again (no item lit, the bar out of its menu mode).
    static bool MenuBarIdleAgain(HWND hFrame, const std::vector<DWORD>& idle)
    {
        ParkPointer();
        const RECT rcBar = WindowRect(Bar(hFrame, true));
        return !idle.empty() && afxtest::PumpUntil([&] { return ScreenPixels(rcBar) == idle; }, 10000);
    }
    // A real click on a frame's close box at the caption's right end.
    static ::testing::AssertionResult ClickCloseBox(HWND hFrame)
    {
        RECT rc;
        ::GetWindowRect(hFrame, &rc);
        const int nBorder = ::GetSystemMetrics(SM_CXSIZEFRAME) + ::GetSystemMetrics(SM_CXPADDEDBORDER);
        POINT pt = {rc.right - nBorder - ::GetSystemMetrics(SM_CXSIZE) / 2,
                    rc.top + ::GetSystemMetrics(SM_CYSIZEFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2};
        const DWORD dwThread = ::GetWindowThreadProcessId(hFrame, NULL);
        ::SetCursorPos(pt.x, pt.y);
        // The press goes once the frame finds its close box under the pointer.
        if (!afxtest::PumpUntil([&] {
                POINT now = {};
                DWORD_PTR nHit = HTNOWHERE;
                return ::GetCursorPos(&now) && now.x == pt.x && now.y == pt.y && ::WindowFromPoint(pt) == hFrame
                       && ::SendMessageTimeoutA(hFrame, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y), SMTO_NORMAL, 5000,
                                                &nHit)
                       && nHit == HTCLOSE;
            }))
            return ::testing::AssertionFailure() << "the close box is not under the pointer";
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(1, &in[0], sizeof(INPUT));
        // The release goes once the frame holds the mouse for its pressed
        // close box: one that came earlier would reach its caption instead.
        const bool bHeld = afxtest::PumpUntil([&] {
            GUITHREADINFO gti = {};
            gti.cbSize = sizeof(gti);
            return ::GetGUIThreadInfo(dwThread, &gti) && gti.hwndCapture == hFrame;
        });
        ::SendInput(1, &in[1], sizeof(INPUT));
        if (!bHeld)
            return ::testing::AssertionFailure() << "the frame did not take the press on its close box";
        return ::testing::AssertionSuccess();
    }
    // A real click on a frame's caption, near its left end.
    static void ClickCaption(HWND hFrame)
    {
        RECT rc;
        ::GetWindowRect(hFrame, &rc);
        const POINT pt = {rc.left + ::GetSystemMetrics(SM_CXSIZEFRAME) + 4 * ::GetSystemMetrics(SM_CXSIZE),
                          rc.top + ::GetSystemMetrics(SM_CYSIZEFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2};
        realinput::Click(pt);
    }
    // File > Exit of a frame in front, chosen with the keyboard: Alt enters
    // the menu bar, the mnemonic opens "File", the arrow up goes round to its
    // last item, "Exit".
    ::testing::AssertionResult ExitByMenu(HWND hFrame)
    {
        if (!PressAltOnMenuBar(hFrame, IdleMenuBar(hFrame)))
            return ::testing::AssertionFailure() << "the menu bar did not take Alt";
        PressKey(Lang() == "en" ? 'F' : 'D');
        const RECT rcMenu = WaitForMenu();
        if (::IsRectEmpty(&rcMenu))
            return ::testing::AssertionFailure() << "Alt and the mnemonic opened no menu";
        if (!PressMenuKey(rcMenu, VK_UP) || !PressMenuKey(rcMenu, VK_RETURN))
            return ::testing::AssertionFailure() << "the menu did not take the keys";
        return ::testing::AssertionSuccess();
    }
    // Waits until the thread of a destroyed frame has ended.
    static bool ThreadEnds(DWORD dwThread)
    {
        HANDLE hThread = ::OpenThread(SYNCHRONIZE, FALSE, dwThread);
        if (hThread == NULL)
            return true;
        const bool bEnded =
            afxtest::PumpUntil([&] { return ::WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0; }, 20000);
        ::CloseHandle(hThread);
        return bEnded;
    }
    // Asked again while another window keeps the foreground, as BringToFront.
    bool Foreground(HWND hFrame)
    {
        ULONGLONG tAsked = 0;
        return afxtest::PumpUntil(
            [&] {
                if (::GetForegroundWindow() == hFrame)
                    return true;
                if (::GetTickCount64() - tAsked >= 1000) {
                    ::SetForegroundWindow(hFrame);
                    tAsked = ::GetTickCount64();
                }
                return false;
            },
            10000);
    }
    // -1 when the list did not answer.
    int RxRows() { return (int)AskProgram(RxList(), LVM_GETITEMCOUNT, 0, 0, -1); }
    // Whether the receive frame's tool bar offers a command now (after its idle update).
    bool RxOffers(UINT nID) { return AskProgram(Bar(hRx, false), TB_ISBUTTONENABLED, nID, 0, 0) != 0; }
    // The first selected row of the receive list, -1 for none, -2 when the list did not answer.
    int RxSelected() { return (int)AskProgram(RxList(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED, -2); }
    // The image of a transmit row: 1 while its repetition runs (its send
    // button pressed), 0 when it does not; -1 when it cannot be read.
    int TxRowImage(int nRow)
    {
        HWND hList = CVelkProcess::FindChild(CVelkProcess::FindChild(hTx, kMonitorView), 1129);
        auto* pRemote = static_cast<LVITEMA*>(
            ::VirtualAllocEx(velk.m_pi.hProcess, NULL, sizeof(LVITEMA), MEM_COMMIT, PAGE_READWRITE));
        if (pRemote == NULL)
            return -1;
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = nRow;
        item.iImage = -1;
        DWORD_PTR r = 0;
        if (!::WriteProcessMemory(velk.m_pi.hProcess, pRemote, &item, sizeof(item), NULL)
            || !::SendMessageTimeoutA(hList, LVM_GETITEMA, 0, (LPARAM)pRemote, SMTO_ABORTIFHUNG, 5000, &r) || r == 0
            || !::ReadProcessMemory(velk.m_pi.hProcess, pRemote, &item, sizeof(item), NULL))
            item.iImage = -1;
        ::VirtualFreeEx(velk.m_pi.hProcess, pRemote, 0, MEM_RELEASE);
        return item.iImage;
    }
    int TxRows()
    {
        HWND hList = CVelkProcess::FindChild(CVelkProcess::FindChild(hTx, kMonitorView), 1129);
        return (int)AskProgram(hList, LVM_GETITEMCOUNT, 0, 0, -1);
    }
    void Send(HWND hFrame, UINT nID) { ::PostMessageA(hFrame, WM_COMMAND, nID, 0); }
    // The send button of a transmit row, as the list reports its click.
    void ClickSend(int nRow)
    {
        static const UINT nClicked =
            ::RegisterWindowMessageA("LVN_CLISTCTRLEX_BUTTONCLICKED-{E003B45A-95DA-41c3-914E-92FD267739E4}");
        ::PostMessageA(CVelkProcess::FindChild(hTx, kMonitorView), nClicked, nRow, 0);
    }
    // Whether the transmit list offers its send buttons: the transmit monitor
    // enables them once the tester has reported its controller running.
    bool SendButtonsOffered()
    {
        HWND hList = CVelkProcess::FindChild(CVelkProcess::FindChild(hTx, kMonitorView), 1129);
        HWND hButton = CVelkProcess::FindChild(hList, kSendButton);
        return hButton != NULL && ::IsWindowEnabled(hButton);
    }
    // Starts the controller from the receive monitor and waits until the
    // tester has reported it running; from then on every frame sent comes
    // back. One frame of the first row (sent once) proves it and is cleared
    // away again: it is the only one sent, so none can come after the clear.
    bool StartController()
    {
        Send(hRx, 32875);
        if (!afxtest::PumpUntil([&] { return SendButtonsOffered(); }, 20000))
            return false;
        ClickSend(0);
        if (!afxtest::PumpUntil([&] { return RxRows() == 1; }, 20000))
            return false;
        Send(hRx, 32877);
        return afxtest::PumpUntil([&] { return RxRows() == 0; });
    }
    // A real click on a control of a dialog, at its middle or at x from its
    // left edge; the dialog's thread has taken it once it answers again.
    static void ClickControl(HWND hDlg, int nID, int x = -1)
    {
        HWND h = ::GetDlgItem(hDlg, nID);
        RECT rc = {};
        ::GetClientRect(h, &rc);
        if (x >= 0) {
            rc.left = x;
            rc.right = x + 1;
        }
        ClickAt(h, rc);
        SettleThread(h);
    }
    // The window of the dialog's thread that has the keyboard focus.
    static HWND Focused(HWND hDlg)
    {
        GUITHREADINFO gti = {};
        gti.cbSize = sizeof(gti);
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(hDlg, NULL), &gti) ? gti.hwndFocus : NULL;
    }
    // Keys typed one by one into the window with the focus (digits and capitals
    // as their own keys).
    static void TypeKeys(const char* psz)
    {
        for (; *psz; ++psz) {
            PressKey((WORD)*psz);
            afxtest::PumpFor(40);
        }
    }
    // A number typed into a dialog's numeric edit as the user does: a click
    // into it, Home to its first digit, the digits typed over the ones shown
    // (the edit keeps its width). True once the edit shows them in front.
    static bool TypeOver(HWND hDlg, int nID, const char* pszDigits)
    {
        HWND hEdit = ::GetDlgItem(hDlg, nID);
        ClickControl(hDlg, nID, 2);
        if (!afxtest::PumpUntil([&] { return Focused(hDlg) == hEdit; }))
            return false;
        PressKey(VK_HOME);
        TypeKeys(pszDigits);
        return afxtest::PumpUntil([&] {
            std::string str = WindowText(hEdit);
            str.erase(std::remove(str.begin(), str.end(), ' '), str.end());
            return str.rfind(pszDigits, 0) == 0;
        });
    }
    // A dialog's button clicked; true once the dialog has gone.
    static bool ClickToClose(HWND hDlg, int nID)
    {
        ClickControl(hDlg, nID);
        return afxtest::PumpUntil([&] { return !::IsWindow(hDlg); });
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
                hPage = (HWND)SendToProgram(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
                return hPage != NULL && ::GetDlgItem(hPage, nControl) != NULL;
            });
        if (hPage == NULL || SendToProgram(hSheet, PSM_HWNDTOINDEX, (WPARAM)hPage, 0) != nPage)
            return false;
        fill(hSheet, hPage);
        afxtest::PumpFor(ShotHoldTime());
        return ClickToClose(hSheet, IDOK);
    }
    template <class F>
    bool Settings(int nPage, int nControl, F fill)
    {
        return Settings(32902, nPage, nControl, [&](HWND, HWND hPage) { fill(hPage); });
    }
    // The font dialog of a monitor view: cancelled once, then the first face
    // after the list's Courier New (no vertical one) chosen with the arrow
    // key in the face list, and OK clicked; the chosen face.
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
                if (!ClickToClose(hDlg, IDCANCEL))
                    return "<font dialog not cancelled>";
                continue;
            }
            HWND hCombo = ::GetDlgItem(hDlg, kFaceCombo);
            ClickControl(hDlg, kFaceCombo, 4);
            const int nCount = ComboCount(hCombo);
            for (int i = 0; i < nCount && strFace.empty(); ++i) {
                const int nBefore = (int)SendToProgram(hCombo, CB_GETCURSEL, 0, 0);
                PressKey(VK_DOWN);
                if (!afxtest::PumpUntil([&] { return SendToProgram(hCombo, CB_GETCURSEL, 0, 0) != nBefore; }))
                    break;
                const std::string str = ComboSelText(hCombo);
                if (str != "Courier New" && str[0] != '@')
                    strFace = str;
            }
            if (!ClickToClose(hDlg, IDOK))
                return "<font dialog not closed>";
        }
        return strFace;
    }
    // Answers the monitor's question whether to save its changes with a click
    // on the button; true once the box has gone.
    bool AnswerSaveQuestion(int nAnswer, DWORD dwMs = 5000)
    {
        HWND hBox = NULL;
        if (!afxtest::PumpUntil(
                [&] {
                    for (HWND h : velk.Visible())
                        if (::GetDlgItem(h, IDNO) != NULL && ::GetDlgItem(h, IDCANCEL) != NULL)
                            return (hBox = h) != NULL;
                    return false;
                },
                dwMs))
            return false;
        return ClickToClose(hBox, nAnswer);
    }
    // Closes the program; save questions of the monitors are answered with No.
    bool CloseWithoutSaving() { return programtest::CloseWithoutSaving(velk); }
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
        EXPECT_TRUE(PlaceProgramWindow(hTx, HWND_TOP, 0, 0, 1000, 330, SWP_NOACTIVATE));
        EXPECT_TRUE(PlaceProgramWindow(hRx, HWND_TOP, 0, 340, 1000, 420, SWP_NOACTIVATE));
        afxtest::PumpFor(ShotHoldTime());
    }
};

} // namespace programtest
