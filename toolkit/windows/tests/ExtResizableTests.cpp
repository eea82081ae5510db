// Resizable dialogs on real windows: anchors, gripper, placement, modal runs.
#include "toolkit/windows/ExtResizable.h"
#include "platform/afx/testing/afxtest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class CResizeTestApp : public CWinApp
{
public:
    std::string m_ini;
    CResizeTestApp() : CWinApp(_T("VelkResizableTest"))
    {
        char szCmd[] = "";
        AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_HIDE);
        char szTemp[MAX_PATH];
        ::GetTempPath(MAX_PATH, szTemp);
        m_ini = std::string(szTemp) + "velk_resizable_test.ini";
        ::DeleteFile(m_ini.c_str());
        free((void*)m_pszProfileName);
        m_pszProfileName = _strdup(m_ini.c_str());
    }
    ~CResizeTestApp() override { ::DeleteFile(m_ini.c_str()); }
};

CRect ChildRect(CWnd& dlg, UINT nID)
{
    CRect rc;
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, nID), &rc);
    dlg.ScreenToClient(&rc);
    return rc;
}

// A plain top-level window of this thread, given the activation and the focus.
HWND FocusNewWindow()
{
    HWND h = ::CreateWindowEx(0, "Edit", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 100, 60, NULL, NULL,
                              ::GetModuleHandle(NULL), NULL);
    ::SetActiveWindow(h);
    ::SetFocus(h);
    afxtest::PumpPending();
    return h;
}

} // namespace

TEST(ResizableDialog, AnchoredControlsFollowResize)
{
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    ASSERT_TRUE(dlg.AddAnchor(702, CSize(0, 0), CSize(100, 100)));
    ASSERT_TRUE(dlg.AddAnchor(IDOK, CSize(100, 100)));
    ASSERT_TRUE(dlg.AddAnchor(701, CSize(0, 0), CSize(100, 0)));
    ASSERT_TRUE(dlg.AddAnchor(IDCANCEL, CSize(50, 100)));
    // Refused anchors.
    EXPECT_FALSE(dlg.AddAnchor(702, CSize(-1, -1)));
    EXPECT_FALSE(dlg.AddAnchor(::GetDesktopWindow(), CSize(0, 0)));
    EXPECT_FALSE(dlg.AddAnchor((HWND)NULL, CSize(0, 0)));
    dlg.ShowWindow(SW_SHOW);
    afxtest::PumpPending();
    CRect rcList = ChildRect(dlg, 702), rcOk = ChildRect(dlg, IDOK), rcEdit = ChildRect(dlg, 701),
          rcCancel = ChildRect(dlg, IDCANCEL), rcWnd;
    dlg.GetWindowRect(&rcWnd);
    dlg.SetWindowPos(NULL, 0, 0, rcWnd.Width() + 100, rcWnd.Height() + 50, SWP_NOMOVE | SWP_NOZORDER);
    afxtest::PumpPending();
    CRect r = ChildRect(dlg, 702);
    EXPECT_EQ(r, CRect(rcList.left, rcList.top, rcList.right + 100, rcList.bottom + 50));
    r = ChildRect(dlg, IDOK);
    EXPECT_EQ(r, CRect(rcOk.left + 100, rcOk.top + 50, rcOk.right + 100, rcOk.bottom + 50));
    r = ChildRect(dlg, 701);
    EXPECT_EQ(r, CRect(rcEdit.left, rcEdit.top, rcEdit.right + 100, rcEdit.bottom));
    r = ChildRect(dlg, IDCANCEL); // half of the growth
    EXPECT_EQ(r, CRect(rcCancel.left + 50, rcCancel.top + 50, rcCancel.right + 50, rcCancel.bottom + 50));

    // The gripper sits in the bottom-right corner.
    HWND hGrip = dlg.GetGripperHwnd();
    ASSERT_TRUE(hGrip != NULL);
    EXPECT_TRUE(::IsWindowVisible(hGrip));
    CRect rcClient, rcGrip;
    dlg.GetClientRect(&rcClient);
    ::GetWindowRect(hGrip, &rcGrip);
    dlg.ScreenToClient(&rcGrip);
    EXPECT_EQ(rcGrip.BottomRight(), rcClient.BottomRight());
    EXPECT_EQ(rcGrip.Width(), 16);

    // The first size set the minimum tracking size.
    MINMAXINFO mmi = {};
    dlg.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, rcWnd.Width());
    EXPECT_EQ(mmi.ptMinTrackSize.y, rcWnd.Height());
    dlg.DestroyWindow();
}

TEST(ResizableDialog, DeadControlsLeaveTheAnchorMap)
{
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    ASSERT_TRUE(dlg.AddAnchor(702, CSize(0, 0), CSize(100, 100)));
    ASSERT_TRUE(dlg.AddAnchor(IDOK, CSize(100, 100)));
    ::DestroyWindow(::GetDlgItem(dlg.m_hWnd, 702));
    dlg.ArrangeLayout(500, 400);
    EXPECT_EQ(dlg.GetAnchorCount(), 1);
    dlg.DestroyWindow();
}

TEST(ResizableDialog, PlacementIsSavedAndRestored)
{
    CResizeTestApp app;
    {
        CExtResizableDialog dlg;
        ASSERT_TRUE(dlg.Create(700, NULL));
        EXPECT_FALSE(dlg.EnablePlacementPersistence("Dialoge", "Test")); // nothing stored yet
        dlg.SetWindowPos(NULL, 40, 50, 420, 330, SWP_NOZORDER);
        dlg.DestroyWindow(); // saves
    }
    CString s = app.GetProfileString("Dialoge", "Test", "");
    EXPECT_EQ(s.Left(14), CString("40,50,460,380,"));
    CExtResizableDialog dlg2;
    ASSERT_TRUE(dlg2.Create(700, NULL));
    EXPECT_TRUE(dlg2.EnablePlacementPersistence("Dialoge", "Test", true));
    CRect rc;
    dlg2.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(40, 50, 460, 380));
    EXPECT_FALSE(dlg2.IsWindowVisible());
    dlg2.DisablePlacementPersistence();
    dlg2.DestroyWindow();
}

namespace {

class CAutoEndDialog : public CExtResizableDialog
{
public:
    int m_nComboCount = -1;
    UINT m_nEndCommand;
    explicit CAutoEndDialog(UINT nEnd) : CExtResizableDialog(700, NULL), m_nEndCommand(nEnd) {}
    BOOL OnInitDialog() override
    {
        BOOL b = CExtResizableDialog::OnInitDialog();
        m_nComboCount = (int)::SendDlgItemMessage(m_hWnd, 703, CB_GETCOUNT, 0, 0);
        PostMessage(WM_COMMAND, m_nEndCommand, 0);
        return b;
    }
};

} // namespace

TEST(ResizableDialog, ModalRunAppliesDialogInitOnce)
{
    for (UINT nCmd : {(UINT)IDOK, (UINT)IDCANCEL}) {
        CAutoEndDialog dlg(nCmd);
        EXPECT_EQ(dlg.DoModal(), (INT_PTR)nCmd);
        EXPECT_EQ(dlg.m_nComboCount, 2);
    }
    CExtResizableDialog missing(799, NULL);
    EXPECT_EQ(missing.DoModal(), -1);
    CExtResizableDialog missing2;
    EXPECT_FALSE(missing2.Create(799, NULL));
}

TEST(ResizableDialog, EmbeddedDialogIgnoresOkAndCancel)
{
    CExtResizableDialog host;
    ASSERT_TRUE(host.Create(700, NULL));
    CExtResizableDialog child;
    ASSERT_TRUE(child.Create(710, &host));
    child.SendMessage(WM_COMMAND, IDOK, 0);
    child.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(::IsWindow(child.m_hWnd));
    EXPECT_EQ(child.GetGripperHwnd() != NULL && ::IsWindowVisible(child.GetGripperHwnd()), false);
    host.DestroyWindow();
}

TEST(ResizableDialog, TabCrossesNestedChildDialog)
{
    CExtResizableDialog host;
    ASSERT_TRUE(host.Create(700, NULL));
    CExtResizableDialog child;
    ASSERT_TRUE(child.Create(710, &host));
    // Put the child dialog after the edit in the z-order, visible.
    HWND hEdit = ::GetDlgItem(host.m_hWnd, 701);
    ::SetWindowPos(child.m_hWnd, hEdit, 0, 150, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    HWND hInner = ::GetDlgItem(child.m_hWnd, 711);
    host.ShowWindow(SW_SHOW);
    EXPECT_EQ(CExtResizableDialog::NextTabStop(host.m_hWnd, host.m_hWnd, hEdit, false), hInner);
    HWND hAfter = CExtResizableDialog::NextTabStop(host.m_hWnd, host.m_hWnd, hInner, false);
    EXPECT_EQ(hAfter, ::GetDlgItem(host.m_hWnd, 702));
    EXPECT_EQ(CExtResizableDialog::NextTabStop(host.m_hWnd, host.m_hWnd, hInner, true), hEdit);
    // Wrap from the last tab stop to the first.
    HWND hCancel = ::GetDlgItem(host.m_hWnd, IDCANCEL);
    EXPECT_EQ(CExtResizableDialog::NextTabStop(host.m_hWnd, host.m_hWnd, hCancel, false), hEdit);
    host.DestroyWindow();
}

// A control container that is itself a tab stop but holds none: the walk stops on the container; one without
// the tab-stop style, or with a tab stop inside, is passed through.
TEST(ResizableDialog, TabStopContainerWithoutInnerTabStops)
{
    struct Case
    {
        DWORD dwStyle, dwExStyle;
        bool bInnerTabStop, bStopsOnContainer;
    };
    const Case cases[] = {
        {WS_TABSTOP, WS_EX_CONTROLPARENT, false, true},
        {WS_TABSTOP | DS_CONTROL, 0, false, true},
        {0, WS_EX_CONTROLPARENT, false, false},
        {WS_TABSTOP, WS_EX_CONTROLPARENT, true, false},
    };
    HINSTANCE hInst = ::GetModuleHandle(NULL);
    for (const Case& c : cases) {
        HWND hTop = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL, hInst, NULL);
        ASSERT_NE(hTop, nullptr);
        auto child = [&](HWND hParent, DWORD dwStyle, DWORD dwExStyle, int y) {
            return ::CreateWindowEx(dwExStyle, "Static", "", WS_CHILD | WS_VISIBLE | dwStyle, 10, y, 100, 20, hParent,
                                    NULL, hInst, NULL);
        };
        HWND hFirst = child(hTop, WS_TABSTOP, 0, 10);
        HWND hContainer = child(hTop, c.dwStyle, c.dwExStyle, 40);
        child(hContainer, 0, 0, 0); // no tab stop
        HWND hInner = c.bInnerTabStop ? child(hContainer, WS_TABSTOP, 0, 0) : NULL;
        HWND hLast = child(hTop, WS_TABSTOP, 0, 70);
        HWND hExpected = c.bInnerTabStop ? hInner : (c.bStopsOnContainer ? hContainer : hLast);
        EXPECT_EQ(CExtResizableDialog::NextTabStop(hTop, hTop, hFirst, false), hExpected) << c.dwStyle;
        if (c.bStopsOnContainer) {
            EXPECT_EQ(CExtResizableDialog::NextTabStop(hTop, hTop, hContainer, false), hLast);
            EXPECT_EQ(CExtResizableDialog::NextTabStop(hTop, hTop, hLast, true), hContainer);
        }
        ::DestroyWindow(hTop);
    }
}

namespace {
WNDPROC g_pfnListProc = NULL;
std::vector<std::pair<WPARAM, LPARAM>> g_listSelections;
LRESULT CALLBACK SelectionRecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == EM_SETSEL)
        g_listSelections.push_back({wParam, lParam});
    return ::CallWindowProc(g_pfnListProc, hWnd, message, wParam, lParam);
}

// The Tab key pressed and let go through the display's input, pumped as the thread's message loop does.
void PressTab()
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = VK_TAB;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}
} // namespace

// A Tab step selects the whole content of the control it reaches when that control answers the
// dialog-code query at all, not only edits.
TEST(ResizableDialog, TabSelectsTheContentOfTheNextControl)
{
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetActiveWindow();
    dlg.SetForegroundWindow();
    HWND hEdit = ::GetDlgItem(dlg.m_hWnd, 701), hList = ::GetDlgItem(dlg.m_hWnd, 702);
    ASSERT_NE(::SendMessage(hList, WM_GETDLGCODE, VK_TAB, 0), 0);
    ASSERT_EQ(::SendMessage(hList, WM_GETDLGCODE, VK_TAB, 0) & DLGC_HASSETSEL, 0);
    g_listSelections.clear();
    g_pfnListProc = (WNDPROC)::SetWindowLongPtr(hList, GWLP_WNDPROC, (LONG_PTR)SelectionRecordingProc);
    ::SetFocus(hEdit);
    ASSERT_TRUE(afxtest::PumpUntil([&] { return ::GetFocus() == hEdit; }, 5000));
    PressTab();
    EXPECT_TRUE(afxtest::PumpUntilTranslated([&] { return ::GetFocus() == hList; }, 5000));
    afxtest::PumpUntilTranslated([] { return false; }, 50);
    ::SetWindowLongPtr(hList, GWLP_WNDPROC, (LONG_PTR)g_pfnListProc);
    ASSERT_EQ(g_listSelections.size(), 1u);
    EXPECT_EQ(g_listSelections[0].first, 0u);
    EXPECT_EQ(g_listSelections[0].second, -1);
    dlg.DestroyWindow();
}

TEST(ResizableDialog, FocusComesBackToTheControlThatHadIt)
{
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetActiveWindow();
    HWND hList = ::GetDlgItem(dlg.m_hWnd, 702);
    ::SetFocus(hList);
    ASSERT_EQ(::GetFocus(), hList);
    HWND hOther = FocusNewWindow();
    ASSERT_NE(::GetFocus(), hList);
    ::SetActiveWindow(dlg.m_hWnd);
    ::SetFocus(dlg.m_hWnd);
    afxtest::PumpPending();
    EXPECT_EQ(::GetFocus(), hList);
    ::DestroyWindow(hOther);
    dlg.DestroyWindow();
}

namespace {
// Records the keys its PreTranslateMessage is offered.
class CKeyRecordingDialog : public CExtResizableDialog
{
public:
    std::vector<UINT> m_keys;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        m_keys.push_back((UINT)pMsg->wParam);
        return TRUE;
    }
};
} // namespace

// Key events of the listener offer the dialog keys to a visible top-level dialog; other keys, a child
// dialog and a hidden one are left alone.
TEST(ResizableDialog, SpiedDialogKeysGoToThePreTranslation)
{
    CKeyRecordingDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    dlg.ShowWindow(SW_SHOW);
    CExtHookSpy& spy = dlg;
    const struct
    {
        UINT nKey;
        bool bOffered;
    } cases[] = {{VK_RETURN, true}, {VK_ESCAPE, true}, {VK_MENU, true}, {VK_LEFT, true},
                 {VK_DOWN, true},   {'A', false},      {VK_TAB, false}, {VK_NUMPAD5, false}};
    for (const auto& k : cases) {
        dlg.m_keys.clear();
        MSG msg = {dlg.m_hWnd, WM_KEYDOWN, k.nKey, 0, 0, {0, 0}};
        EXPECT_EQ(spy.OnSpyKey(&msg), k.bOffered) << k.nKey;
        EXPECT_EQ(dlg.m_keys.size(), k.bOffered ? 1u : 0u) << k.nKey;
    }
    dlg.ShowWindow(SW_HIDE);
    MSG msg = {dlg.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_FALSE(spy.OnSpyKey(&msg));
    dlg.DestroyWindow();
}

// The dialog's hook listener takes the thread's sent messages only while the
// focus is in one of its controls: a dialog left open beside the program's
// work (a bar's dialog) puts no hook in front of every message the thread
// sends. Focus memory still works across the switch.
TEST(ResizableDialog, SentMessagesAreWatchedOnlyWhileTheFocusIsInside)
{
    CExtResizableDialog dlg;
    ASSERT_TRUE(dlg.Create(700, NULL));
    dlg.ShowWindow(SW_SHOW);
    HWND hOther = ::CreateWindowEx(0, "Edit", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 100, 60, NULL, NULL,
                                   ::GetModuleHandle(NULL), NULL);
    auto watched = [&] { return (dlg.GetEventMask() & CExtHookSpy::EHSEF_WND_PROC_IN) != 0; };
    ::SetActiveWindow(hOther);
    ::SetFocus(hOther);
    afxtest::PumpPending();
    ASSERT_EQ(::GetFocus(), hOther);
    EXPECT_FALSE(watched());
    // Mouse moves and buttons (not the wheel) and the second-chance routing stay on all the time.
    EXPECT_EQ(dlg.GetEventMask() & (CExtHookSpy::EHSEF_MOUSE_ALL | CExtHookSpy::EHSEF_PRE_SECOND),
              (DWORD)(0x0F | CExtHookSpy::EHSEF_PRE_SECOND));

    HWND hEdit = ::GetDlgItem(dlg.m_hWnd, 701);
    ::SetActiveWindow(dlg.m_hWnd);
    ::SetFocus(hEdit);
    afxtest::PumpPending();
    ASSERT_EQ(::GetFocus(), hEdit);
    EXPECT_TRUE(watched());

    ::SetActiveWindow(hOther);
    ::SetFocus(hOther);
    afxtest::PumpPending();
    ASSERT_EQ(::GetFocus(), hOther);
    EXPECT_FALSE(watched());
    // The edit had the focus when it went: it gets it back.
    ::SetActiveWindow(dlg.m_hWnd);
    ::SetFocus(dlg.m_hWnd);
    afxtest::PumpPending();
    EXPECT_EQ(::GetFocus(), hEdit);
    ::DestroyWindow(hOther);
    dlg.DestroyWindow();
}

// The watch comes on when the focus goes to the dialog itself (it has no
// control to take it) as when it goes to a control, and it ends when the
// focus leaves to another thread's window, which sends this thread no set
// message of its own.
TEST(ResizableDialog, TheWatchFollowsTheFocusOnTheDialogItselfAndToAnotherThread)
{
    struct Case
    {
        const char* name;
        UINT nTemplate, nFocusID; // 0: the dialog itself
    };
    static const Case cases[] = {
        {"the dialog itself", 798, 0},
        {"a control", 700, 701},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExtResizableDialog dlg;
        ASSERT_TRUE(dlg.Create(c.nTemplate, NULL));
        dlg.ShowWindow(SW_SHOW);
        // The size gripper would take the focus the dialog passes on.
        if (c.nFocusID == 0)
            ::EnableWindow(::FindWindowEx(dlg.m_hWnd, NULL, "Lumbra-SizeGripper", NULL), FALSE);
        auto watched = [&] { return (dlg.GetEventMask() & CExtHookSpy::EHSEF_WND_PROC_IN) != 0; };
        HWND hMine = FocusNewWindow();
        ASSERT_EQ(::GetFocus(), hMine);
        EXPECT_FALSE(watched());

        HWND hFocus = c.nFocusID != 0 ? ::GetDlgItem(dlg.m_hWnd, c.nFocusID) : dlg.m_hWnd;
        ::SetActiveWindow(dlg.m_hWnd);
        ::SetFocus(hFocus);
        afxtest::PumpPending();
        ASSERT_EQ(::GetFocus(), hFocus) << [] {
            char sz[64] = "";
            ::GetClassName(::GetFocus(), sz, 64);
            return std::string(sz);
        }();
        EXPECT_TRUE(watched());

        // Another thread's window takes the activation and the focus.
        HANDLE hTaken = ::CreateEvent(NULL, TRUE, FALSE, NULL), hEnd = ::CreateEvent(NULL, TRUE, FALSE, NULL);
        std::thread other([&] {
            HWND hOther = ::CreateWindowEx(0, "Edit", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 300, 100, 60, NULL,
                                           NULL, ::GetModuleHandle(NULL), NULL);
            ::SetForegroundWindow(hOther);
            ::SetFocus(hOther);
            ::SetEvent(hTaken);
            while (::MsgWaitForMultipleObjects(1, &hEnd, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
                MSG msg;
                while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
                    ::DispatchMessage(&msg);
            }
            ::DestroyWindow(hOther);
        });
        ::WaitForSingleObject(hTaken, INFINITE);
        EXPECT_TRUE(afxtest::PumpUntil([] { return ::GetFocus() == NULL; }));
        EXPECT_FALSE(watched());
        ::SetEvent(hEnd);
        other.join();
        ::CloseHandle(hTaken);
        ::CloseHandle(hEnd);
        ::DestroyWindow(hMine);
        dlg.DestroyWindow();
    }
}

namespace {
// A dialog that shows itself centred, through the dialog base's virtuals.
class CPlacingDialog : public CExtResizableDialog
{
public:
    int m_nCentred = 0;
    void ZentriereAufMonitor() override
    {
        ++m_nCentred;
        SetWindowPos(NULL, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void Anzeigen(int nCmdShow) override
    {
        ZentriereAufMonitor();
        CExtResizableDialog::Anzeigen(nCmdShow);
    }
};
} // namespace

// Showing and centring go through the dialog base's virtuals; the base shows
// with the command and centres over the owner.
TEST(ResizableDialog, ShowAndCentreAreVirtualsOfTheBase)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), _T("owner"), WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 500),
                               NULL, 0));
    CExtResizableDialog plain;
    ASSERT_TRUE(plain.Create(700, &owner));
    CExtResizableDialog* pBase = &plain;
    pBase->ZentriereAufMonitor();
    CRect rc;
    plain.GetWindowRect(&rc);
    EXPECT_EQ(rc.CenterPoint(), CPoint(400, 300));
    EXPECT_FALSE(plain.IsWindowVisible());
    pBase->Anzeigen(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(plain.IsWindowVisible());
    plain.DestroyWindow();

    CPlacingDialog placing;
    ASSERT_TRUE(placing.Create(700, &owner));
    pBase = &placing;
    pBase->Anzeigen(SW_SHOWNOACTIVATE);
    EXPECT_EQ(placing.m_nCentred, 1);
    EXPECT_TRUE(placing.IsWindowVisible());
    placing.GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(40, 30));
    placing.DestroyWindow();
    owner.DestroyWindow();
}
