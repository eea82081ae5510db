/*
 * Starts worker threads, user-interface threads and a whole application object, and checks how
 * each runs, ends and reports its exit code. Threads are created suspended, so that a test can
 * inspect or set up the thread object before any of its code runs. Results come back through
 * shared atomics and events, and the tests wait on these or on the thread handle before they read.
 * Who deletes a thread object depends on m_bAutoDelete: where a test clears it, the test deletes
 * the object itself; otherwise the pointer must not be used after the thread is resumed.
 */
#include <afxwin.h>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// Upper limit for waits that should succeed; it is used up only when something hangs.
const DWORD kTimeoutMs = 15000;

// Lives on the test's stack and is written by the worker, so it must outlast the thread. endEarly
// needs no atomic: it is set before the thread is created and only read afterwards.
struct WorkerData
{
    std::atomic<int> ran{0};
    std::atomic<DWORD> threadId{0};
    std::atomic<bool> sawThreadObject{false};
    bool endEarly = false;
};

UINT AFX_CDECL WorkerProc(LPVOID pParam)
{
    auto* pData = static_cast<WorkerData*>(pParam);
    pData->threadId = ::GetCurrentThreadId();
    CWinThread* pThread = AfxGetThread();
    // Comparing the ids shows that the object found is the one for this very thread, not just some
    // thread object.
    pData->sawThreadObject = pThread != nullptr && pThread->m_nThreadID == ::GetCurrentThreadId();
    pData->ran = 1;
    if (pData->endEarly) {
        // AfxEndThread does not return, so the exit code is 77 and the return below is not
        // reached.
        AfxEndThread(77);
    }
    return 1234;
}

} // namespace

TEST(ThreadWorker, SuspendedStartResumeAndExitCode)
{
    struct Case
    {
        bool endEarly;
        DWORD exitCode;
    };
    for (const Case& c : {Case{false, 1234}, Case{true, 77}}) {
        SCOPED_TRACE(c.endEarly ? "AfxEndThread" : "return");
        WorkerData data;
        data.endEarly = c.endEarly;
        CWinThread* pThread = AfxBeginThread(WorkerProc, &data, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(pThread, nullptr);
        // Must happen while the thread is still suspended. With auto-delete left on, the object
        // and its handle would go when the thread ends, and the waits and checks below would use
        // freed memory.
        pThread->m_bAutoDelete = FALSE;
        ASSERT_NE(pThread->m_hThread, nullptr);
        EXPECT_NE(pThread->m_nThreadID, 0u);
        EXPECT_EQ(pThread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);

        // Suspended: it has not run and does not end.
        EXPECT_EQ(::WaitForSingleObject(pThread->m_hThread, 200), (DWORD)WAIT_TIMEOUT);
        EXPECT_EQ(data.ran.load(), 0);

        // ResumeThread returns the previous suspend count: 1 means that this call lets the thread
        // run.
        EXPECT_EQ(pThread->ResumeThread(), 1u);
        ASSERT_EQ(::WaitForSingleObject(pThread->m_hThread, kTimeoutMs), (DWORD)WAIT_OBJECT_0);
        DWORD exitCode = 0;
        ASSERT_TRUE(::GetExitCodeThread(pThread->m_hThread, &exitCode));
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(data.ran.load(), 1);
        EXPECT_EQ(data.threadId.load(), pThread->m_nThreadID);
        EXPECT_TRUE(data.sawThreadObject.load());
        // Auto-delete is off, so the object belongs to the test; deleting it also closes the
        // thread handle.
        delete pThread;
    }
}

// With no application object alive, the test thread has no thread object either. An application
// left over from another test would make these checks fail.
TEST(ThreadWorker, NoApplicationObjectInTests)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetAppName(), nullptr);
    EXPECT_EQ(AfxGetThread(), nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

namespace {

const UINT WM_TEST_PING = WM_APP + 20;
// The message map refers to this variable, not to a constant, because the number is known only at
// run time. It has to be filled before the thread handles messages.
UINT g_nRegisteredPing = 0;

// Shared with the thread under test.
struct UiThreadLog
{
    HANDLE hReady = nullptr;   // InitInstance has made the window
    HANDLE hPinged = nullptr;  // both thread messages arrived
    HANDLE hDeleted = nullptr; // the thread object is gone
    std::atomic<HWND> hWnd{nullptr};
    std::atomic<DWORD> handledOn{0};
    std::atomic<WPARAM> pingW{0};
    std::atomic<LPARAM> pingL{0};
    std::atomic<int> registeredPings{0};
    std::atomic<int> windowDestroyed{0};
    std::atomic<int> windowDeleted{0};
    std::atomic<bool> mainWndClearedAtExit{false};
};
// The framework creates the thread object from its runtime class without arguments, so the log is
// reached through this global. It is set before the thread is created and cleared only after the
// thread has ended.
UiThreadLog* g_pLog = nullptr;

class CUiMainWnd : public CWnd
{
public:
    afx_msg void OnDestroy()
    {
        ++g_pLog->windowDestroyed;
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override
    {
        // Counted before the delete, after which no member may be touched. The window is created
        // with new, so this is where its object is freed.
        ++g_pLog->windowDeleted;
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUiMainWnd, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

} // namespace

class CTestUiThread : public CWinThread
{
    DECLARE_DYNCREATE(CTestUiThread)
protected:
    CTestUiThread() = default;

public:
    // Runs when the framework auto-deletes the object, and is the last use of the log by the
    // thread.
    ~CTestUiThread() override { ::SetEvent(g_pLog->hDeleted); }

    BOOL InitInstance() override
    {
        // Made here, on the new thread, so that the window belongs to that thread and its loop
        // serves it.
        auto* pWnd = new CUiMainWnd;
        if (!pWnd->CreateEx(0, AfxRegisterWndClass(0), _T("UI thread"), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                            nullptr))
            return FALSE;
        // Being the main window is what makes its destruction end the message loop.
        m_pMainWnd = pWnd;
        // Stored before hReady is signalled, so a test that has waited for the event reads a valid
        // handle.
        g_pLog->hWnd = pWnd->m_hWnd;
        ::SetEvent(g_pLog->hReady);
        return TRUE;
    }
    int ExitInstance() override
    {
        g_pLog->mainWndClearedAtExit = m_pMainWnd == nullptr;
        int nQuitCode = CWinThread::ExitInstance();
        // The three parts can be told apart in the sum: 500 shows that this override ran, the base
        // adds the quit code, and the pings add 2.
        return 500 + nQuitCode + g_pLog->registeredPings;
    }

    afx_msg void OnPing(WPARAM wParam, LPARAM lParam)
    {
        g_pLog->handledOn = ::GetCurrentThreadId();
        g_pLog->pingW = wParam;
        g_pLog->pingL = lParam;
        // The test posts the registered message first, so its sum is already above 0 here. If the
        // order were reversed, hPinged would stay unset and the test would time out.
        if (g_pLog->registeredPings > 0)
            ::SetEvent(g_pLog->hPinged);
    }
    // Adds wParam instead of counting calls: one message with 2 gives 2, which also proves that
    // the parameter arrived.
    afx_msg void OnRegisteredPing(WPARAM wParam, LPARAM) { g_pLog->registeredPings += (int)wParam; }

    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestUiThread, CWinThread)

BEGIN_MESSAGE_MAP(CTestUiThread, CWinThread)
ON_THREAD_MESSAGE(WM_TEST_PING, OnPing)
ON_REGISTERED_THREAD_MESSAGE(g_nRegisteredPing, OnRegisteredPing)
END_MESSAGE_MAP()

TEST(ThreadUi, RunsItsLoopHandlesThreadMessagesAndEndsWithItsWindow)
{
    // Left behind if the test fails early, so that the running thread may still use it.
    UiThreadLog& log = *new UiThreadLog;
    // Manual-reset and initially unset: an event stays signalled once set, however late the test
    // waits for it.
    log.hReady = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    log.hPinged = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    log.hDeleted = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    g_pLog = &log;
    g_nRegisteredPing = ::RegisterWindowMessage(_T("VelkTest.RegisteredThreadPing"));

    auto* pThread = static_cast<CTestUiThread*>(
        AfxBeginThread(RUNTIME_CLASS(CTestUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(pThread, nullptr);
    EXPECT_TRUE(pThread->IsKindOf(RUNTIME_CLASS(CTestUiThread)));
    EXPECT_TRUE(pThread->m_bAutoDelete);
    // The object deletes itself at the end; keep a handle of our own.
    HANDLE hThread = nullptr;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), pThread->m_hThread, ::GetCurrentProcess(), &hThread, 0, FALSE,
                                  DUPLICATE_SAME_ACCESS));
    // Copied now, because the object may be gone once the thread runs.
    DWORD threadId = pThread->m_nThreadID;

    // Thread messages posted before it runs are kept for it.
    ASSERT_TRUE(pThread->PostThreadMessage(g_nRegisteredPing, 2, 0));
    ASSERT_TRUE(pThread->PostThreadMessage(WM_TEST_PING, 11, 22));
    pThread->ResumeThread();
    pThread = nullptr; // may be deleted from now on

    ASSERT_EQ(::WaitForSingleObject(log.hReady, kTimeoutMs), (DWORD)WAIT_OBJECT_0);
    HWND hWnd = log.hWnd;
    ASSERT_TRUE(::IsWindow(hWnd));
    EXPECT_EQ(::GetWindowThreadProcessId(hWnd, nullptr), threadId);
    // Handle maps are per thread: the window's object is not ours.
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);

    ASSERT_EQ(::WaitForSingleObject(log.hPinged, kTimeoutMs), (DWORD)WAIT_OBJECT_0);
    EXPECT_EQ(log.handledOn.load(), threadId);
    EXPECT_EQ(log.pingW.load(), 11u);
    EXPECT_EQ(log.pingL.load(), 22);
    EXPECT_EQ(log.registeredPings.load(), 2);

    // Closing the main window ends the loop; ExitInstance makes the exit code.
    ASSERT_TRUE(::PostMessage(hWnd, WM_CLOSE, 0, 0));
    ASSERT_EQ(::WaitForSingleObject(hThread, kTimeoutMs), (DWORD)WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ASSERT_TRUE(::GetExitCodeThread(hThread, &exitCode));
    EXPECT_EQ(exitCode, 502u); // 500 + WM_QUIT code 0 + 2 registered pings
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(log.windowDestroyed.load(), 1);
    EXPECT_EQ(log.windowDeleted.load(), 1);
    EXPECT_TRUE(log.mainWndClearedAtExit.load());
    // A timeout of 0 is enough: the object is deleted on its own thread, which has already ended.
    EXPECT_EQ(::WaitForSingleObject(log.hDeleted, 0), (DWORD)WAIT_OBJECT_0);

    ::CloseHandle(hThread);
    ::CloseHandle(log.hReady);
    ::CloseHandle(log.hPinged);
    ::CloseHandle(log.hDeleted);
    g_pLog = nullptr;
    delete &log;
}

// Refuses to start. Its ExitInstance skips the base class, so an exit code of 9 can only come from
// there.
class CFailingUiThread : public CWinThread
{
    DECLARE_DYNCREATE(CFailingUiThread)
public:
    BOOL InitInstance() override { return FALSE; }
    int ExitInstance() override { return 9; }
};

IMPLEMENT_DYNCREATE(CFailingUiThread, CWinThread)

TEST(ThreadUi, FailedInitInstanceEndsWithExitInstanceCode)
{
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CFailingUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    // Keeps the object and its handle valid for the wait and the exit code after the thread has
    // ended.
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    ASSERT_EQ(::WaitForSingleObject(pThread->m_hThread, kTimeoutMs), (DWORD)WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ASSERT_TRUE(::GetExitCodeThread(pThread->m_hThread, &exitCode));
    EXPECT_EQ(exitCode, 9u);
    delete pThread;

    // Not a thread class: refused.
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWnd)), nullptr);
}

namespace {

class CAppMainWnd : public CWnd
{
public:
    void PostNcDestroy() override { delete this; }
};

// Notes what it sees while AfxWinMain drives it, for the test to check afterwards. The base
// constructor already registers the object as the application, so AfxWinMain can find it without
// being passed it.
class CTestApp : public CWinApp
{
public:
    explicit CTestApp(bool bInitOk) : CWinApp(_T("VelkTestApp")), m_bInitOk(bInitOk) {}

    BOOL InitInstance() override
    {
        m_bSawItself = AfxGetApp() == this && AfxGetThread() == this && AfxGetInstanceHandle() == m_hInstance;
        auto* pWnd = new CAppMainWnd;
        if (!pWnd->CreateEx(0, nullptr, _T("main"), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr))
            return FALSE;
        // Set even when initialisation is about to fail, so the test also shows that AfxWinMain
        // destroys a main window left by a failed InitInstance.
        m_pMainWnd = pWnd;
        m_hWndMain = pWnd->m_hWnd;
        // Posted, not sent: the close waits for the message loop. Sent, it would destroy the
        // window before InitInstance returns.
        if (m_bInitOk)
            pWnd->PostMessage(WM_CLOSE);
        return m_bInitOk;
    }
    int ExitInstance() override
    {
        // The window object has deleted itself by now, so the check uses the handle saved in
        // InitInstance.
        m_bMainWndGone = m_pMainWnd == nullptr && !::IsWindow(m_hWndMain);
        // The base adds 0 in both runs, giving 40 after a normal run and 41 after a failed start.
        return CWinApp::ExitInstance() + (m_bInitOk ? 40 : 41);
    }

    bool m_bInitOk;
    bool m_bSawItself = false;
    bool m_bMainWndGone = false;
    HWND m_hWndMain = nullptr;
};

} // namespace

TEST(ThreadApp, WinMainRunsTheApplicationUntilItsMainWindowCloses)
{
    for (bool bInitOk : {true, false}) {
        SCOPED_TRACE(bInitOk ? "runs" : "InitInstance fails");
        {
            // The inner scope ends the application's life before the checks below, which expect
            // its destructor to have unregistered it.
            CTestApp app(bInitOk);
            char szCmdLine[] = "alpha beta";
            EXPECT_EQ(AfxWinMain(::GetModuleHandle(nullptr), nullptr, szCmdLine, SW_HIDE), bInitOk ? 40 : 41);
            EXPECT_TRUE(app.m_bSawItself);
            EXPECT_TRUE(app.m_bMainWndGone);
            EXPECT_STREQ(app.m_lpCmdLine, "alpha beta");
            EXPECT_EQ(app.m_nCmdShow, SW_HIDE);
            // Taken from the program file's name, so this check depends on the test program being
            // called afx_tests.
            EXPECT_STREQ(app.m_pszExeName, "afx_tests");
            EXPECT_STREQ(app.m_pszAppName, "VelkTestApp");
            EXPECT_STREQ(AfxGetAppName(), "VelkTestApp");
            EXPECT_EQ(AfxGetApp(), &app);
        }
        EXPECT_EQ(AfxGetApp(), nullptr);
        EXPECT_EQ(AfxGetThread(), nullptr);
        // The destroyed main window asked this thread to quit; do not leave
        // that to later tests.
        MSG msg;
        // Removes WM_QUIT alone and leaves other messages queued; a remaining one would end the
        // next message loop on this thread at once.
        while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
    }
}
