// F1 help: the request up the window chain, a dialog's answer and the application's default help.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "dlg_test_res.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Records each WinHelp call as a (data, command) pair, so a test can compare requests and no
// viewer opens. Each test constructs it before any window, since the framework finds the running
// application through the CWinApp object.
class CHelpApp : public CWinApp
{
public:
    std::vector<std::pair<DWORD_PTR, UINT>> m_calls;
    CHelpApp() : CWinApp(_T("VelkHelpTest")) {}
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { m_calls.emplace_back(dwData, nCmd); }
};

// Writes its name to the log for each help request and answers as told.
class CHelpWnd : public CWnd
{
public:
    std::string m_name;
    std::vector<std::string>* m_pLog = nullptr;
    // Shared by all windows of a test, so it holds the lParam of whichever window was asked last.
    LPARAM* m_pContext = nullptr;
    BOOL m_bAnswer = FALSE;
    // The result steers the walk: nonzero ends it at this window, zero passes the request on to
    // the parent or owner.
    afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM lParam)
    {
        m_pLog->push_back(m_name);
        *m_pContext = lParam;
        return m_bAnswer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpWnd, CWnd)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

} // namespace

TEST(WndHelp, RequestGoesUpParentsAndOwnersUntilAnswered)
{
    // frame <- owned popup <- child of the popup <- its child; a stranger beside them.
    CHelpApp app;
    std::vector<std::string> log;
    // Starts at a value no request carries, so the first check for 0 proves that a handler stored
    // it.
    LPARAM lContext = -1;
    CHelpWnd frame, popup, child, leaf, stranger;
    CHelpWnd* all[] = {&frame, &popup, &child, &leaf, &stranger};
    const char* names[] = {"frame", "popup", "child", "leaf", "stranger"};
    for (int i = 0; i < 5; i++) {
        all[i]->m_name = names[i];
        all[i]->m_pLog = &log;
        all[i]->m_pContext = &lContext;
    }
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(stranger.CreateEx(0, nullptr, "stranger", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr));
    // A WS_POPUP window takes the given handle as its owner, not its parent. A walk along parents
    // alone would stop here and never ask the frame.
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, 0, 0, 100, 100, frame.m_hWnd, nullptr));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD, 0, 0, 50, 50, popup.m_hWnd, nullptr));
    ASSERT_TRUE(leaf.CreateEx(0, nullptr, "leaf", WS_CHILD, 0, 0, 10, 10, child.m_hWnd, nullptr));

    struct Case
    {
        CHelpWnd* pAnswering; // nullptr: nobody answers
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {&leaf, {"leaf"}},
        {&child, {"leaf", "child"}},
        {&popup, {"leaf", "child", "popup"}},
        {&frame, {"leaf", "child", "popup", "frame"}},
        {nullptr, {"leaf", "child", "popup", "frame"}},
    };
    for (const Case& c : cases) {
        // At most one window answers per round. With pAnswering null no pointer matches, so every
        // window declines.
        for (CHelpWnd* p : all)
            p->m_bAnswer = p == c.pAnswering;
        log.clear();
        app.m_calls.clear();
        // The request starts at the innermost window each time. The stranger is in no expected
        // list, so asking it would fail the comparison.
        leaf.OnHelp();
        const char* who = c.pAnswering != nullptr ? c.pAnswering->m_name.c_str() : "nobody";
        EXPECT_EQ(log, c.asked) << who;
        EXPECT_EQ(lContext, 0) << who;
        if (c.pAnswering != nullptr)
            EXPECT_TRUE(app.m_calls.empty()) << who;
        else
            EXPECT_EQ(app.m_calls, (std::vector<std::pair<DWORD_PTR, UINT>>{{0, HELP_FINDER}}));
    }
    // Children go first: destroying the frame would also destroy its owned popup and the windows
    // below it, and the later calls would find no window.
    leaf.DestroyWindow();
    child.DestroyWindow();
    popup.DestroyWindow();
    stranger.DestroyWindow();
    frame.DestroyWindow();
}

TEST(WndHelp, DialogAnswersWithItsResourceHelpContext)
{
    CHelpApp app;
    CDialog dlg(IDD_DLGTEST_EMPTY);
    ASSERT_TRUE(dlg.Create(IDD_DLGTEST_EMPTY));
    using Calls = std::vector<std::pair<DWORD_PTR, UINT>>;

    // F1 on a control: the dialog answers with its template's help context.
    CWnd::FromHandle(::GetDlgItem(dlg.m_hWnd, IDOK))->OnHelp();
    EXPECT_EQ(app.m_calls, (Calls{{HID_BASE_RESOURCE + IDD_DLGTEST_EMPTY, HELP_CONTEXT}}));

    struct Case
    {
        UINT nHelpId;
        LPARAM lContext;
        LRESULT lAnswer;
        Calls calls;
    };
    // A nonzero lParam wins over the dialog's own id. Otherwise the id is offset by the resource
    // base, 0x20000 + 0x77 = 0x20077. With both zero the dialog declines and WinHelp is not
    // called.
    const Case cases[] = {
        {0x77, 0, TRUE, {{0x20077, HELP_CONTEXT}}},
        {0x77, 0x1234, TRUE, {{0x1234, HELP_CONTEXT}}},
        {0, 0x1234, TRUE, {{0x1234, HELP_CONTEXT}}},
        {0, 0, FALSE, {}},
    };
    for (const Case& c : cases) {
        app.m_calls.clear();
        dlg.SetHelpID(c.nHelpId);
        EXPECT_EQ(dlg.SendMessage(WM_COMMANDHELP, 0, c.lContext), c.lAnswer) << c.nHelpId << " " << c.lContext;
        EXPECT_EQ(app.m_calls, c.calls) << c.nHelpId << " " << c.lContext;
    }
    // Without a help id nobody answers: the application's default help.
    app.m_calls.clear();
    // Relies on the last case having left the help id at 0.
    dlg.OnHelp();
    EXPECT_EQ(app.m_calls, (Calls{{0, HELP_FINDER}}));
    dlg.DestroyWindow();
}
