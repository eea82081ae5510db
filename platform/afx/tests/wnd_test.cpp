/*
 * Checks how CWnd objects and window handles are tied together: dispatch through message maps,
 * creation, the permanent and temporary handle maps, subclassing, destruction and activation.
 * Small CWnd classes leave traces in fields or logs from their handlers; the tests drive them with
 * real window calls and compare those traces with the handle maps and the system's view. Logs
 * shared with a window are declared before it, because handlers still write to them while the
 * window is being destroyed. Windows that need no screen area are message-only; size, paint and
 * caption tests use popup or framed ones.
 */
#include <afxwin.h>
#include <gtest/gtest.h>

#include "platform/afx/testing/afxtest.h"

#include <string>
#include <vector>

namespace {

using afxtest::PumpUntil;

const UINT WM_TEST_FIRST = WM_APP + 1;
const UINT WM_TEST_SECOND = WM_APP + 2;
// No map here has an entry for this one, so it shows what happens to a message nobody handles.
const UINT WM_TEST_UNMAPPED = WM_APP + 9;
const UINT ID_TEST_COMMAND = 1234;

// Not registered until a test registers it: the map must read it at dispatch.
UINT g_nRegisteredTestMsg = 0;

// Has one entry each for a private message, a registered message, a timer and a command. The log
// keeps the order of the calls; the timer is kept out of it and stored in fields instead.
class CMapWnd : public CWnd
{
public:
    std::vector<std::string> log;
    UINT_PTR lastTimer = 0;
    CWnd* timerThis = nullptr;

    afx_msg LRESULT OnTestFirst(WPARAM wParam, LPARAM lParam)
    {
        log.push_back("first");
        // Weighs the arguments differently, so swapped or lost ones show: 3 and 4 give 304, not
        // 403.
        return (LRESULT)(wParam * 100 + lParam);
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM lParam)
    {
        log.push_back("registered");
        return (LRESULT)(0x5000 + wParam + lParam);
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        lastTimer = nIDEvent;
        // Keeps the object the handler ran on, which the test compares with the window it created.
        timerThis = this;
    }
    afx_msg void OnTestCommand() { log.push_back("command"); }

    DECLARE_MESSAGE_MAP()
};

// The registered entry holds the address of g_nRegisteredTestMsg, not its value, so the variable
// may still be 0 when the map is built.
BEGIN_MESSAGE_MAP(CMapWnd, CWnd)
ON_MESSAGE(WM_TEST_FIRST, OnTestFirst)
ON_REGISTERED_MESSAGE(g_nRegisteredTestMsg, OnRegistered)
ON_WM_TIMER()
ON_COMMAND(ID_TEST_COMMAND, OnTestCommand)
END_MESSAGE_MAP()

BOOL CreateMessageOnly(CWnd& wnd, LPCTSTR lpszClass = nullptr)
{
    // A null class name selects the framework's default class. HWND_MESSAGE as parent keeps the
    // window off the screen and out of broadcasts.
    return wnd.CreateEx(0, lpszClass, _T("test"), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

} // namespace

TEST(WndMap, MessageOnlyWindowDispatchesThroughItsMap)
{
    CMapWnd wnd;
    ASSERT_TRUE(CreateMessageOnly(wnd));
    HWND hWnd = wnd.GetSafeHwnd();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_TRUE(::IsWindow(hWnd));
    // FromHandlePermanent only looks up, while FromHandle would make a temporary object for an
    // unknown handle. Both must find the same attached object.
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);
    EXPECT_EQ(CWnd::FromHandle(hWnd), &wnd);

    EXPECT_EQ(::SendMessage(hWnd, WM_TEST_FIRST, 3, 4), 304);
    // Unmapped messages go to the default procedure.
    EXPECT_EQ(::SendMessage(hWnd, WM_TEST_UNMAPPED, 3, 4), 0);

    // The registered entry reads its variable when the message arrives.
    ASSERT_EQ(g_nRegisteredTestMsg, 0u);
    g_nRegisteredTestMsg = ::RegisterWindowMessage(_T("VelkTest.RegisteredMessage"));
    // Registered messages lie in 0xC000 to 0xFFFF; a failed registration returns 0 and stops the
    // test here.
    ASSERT_GE(g_nRegisteredTestMsg, 0xC000u);
    EXPECT_EQ(::SendMessage(hWnd, g_nRegisteredTestMsg, 0x10, 0x01), 0x5011);

    // Commands by id: the mapped one is handled, another is not.
    EXPECT_EQ(::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(ID_TEST_COMMAND, 0), 0), 1);
    // WM_COMMAND answers 1 for a handled id and 0 otherwise. The log below confirms that only the
    // mapped id reached the handler.
    EXPECT_EQ(::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(ID_TEST_COMMAND + 1, 0), 0), 0);

    EXPECT_EQ(wnd.log, (std::vector<std::string>{"first", "registered", "command"}));

    ASSERT_NE(wnd.SetTimer(7, 10), 0u);
    // WM_TIMER is produced only when the thread looks for messages, so the queue has to be pumped
    // until the handler has run.
    EXPECT_TRUE(PumpUntil([&] { return wnd.lastTimer != 0; }));
    wnd.KillTimer(7);
    EXPECT_EQ(wnd.lastTimer, 7u);
    EXPECT_EQ(wnd.timerThis, &wnd);

    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    // Back to 0, so the check before the registration also holds when the test is repeated in the
    // same process.
    g_nRegisteredTestMsg = 0;
}

namespace {

class CBaseMapWnd : public CWnd
{
public:
    afx_msg LRESULT OnFirst(WPARAM, LPARAM) { return 1; }
    afx_msg LRESULT OnSecond(WPARAM, LPARAM) { return 2; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseMapWnd, CWnd)
ON_MESSAGE(WM_TEST_FIRST, OnFirst)
ON_MESSAGE(WM_TEST_SECOND, OnSecond)
END_MESSAGE_MAP()

class CDerivedMapWnd : public CBaseMapWnd
{
public:
    // Calls the base handler directly, so the result shows that both ran: 100 + 1 = 101.
    afx_msg LRESULT OnFirstDerived(WPARAM wParam, LPARAM lParam) { return 100 + CBaseMapWnd::OnFirst(wParam, lParam); }
    DECLARE_MESSAGE_MAP()
};

// Naming CBaseMapWnd here links the two maps. Lookup tries this map first and then the base one,
// which is how WM_TEST_SECOND still gives 2.
BEGIN_MESSAGE_MAP(CDerivedMapWnd, CBaseMapWnd)
ON_MESSAGE(WM_TEST_FIRST, OnFirstDerived)
END_MESSAGE_MAP()

// A class whose CWnd part does not start the object: handler pointers must
// be adjusted to reach the right members.
struct CMixin
{
    virtual ~CMixin() = default;
    virtual int Value() const { return m_value; }
    int m_value = 11;
};

// CMixin comes first and has a virtual table and a field, so the CWnd part lies at an offset
// inside the object. The handler uses members of both the class and the mixin: only a correctly
// adjusted this pointer gives 42 + 11 = 53.
class CMixinWnd : public CMixin, public CWnd
{
public:
    int m_answer = 42;
    afx_msg LRESULT OnFirst(WPARAM, LPARAM) { return m_answer + Value(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMixinWnd, CWnd)
ON_MESSAGE(WM_TEST_FIRST, OnFirst)
END_MESSAGE_MAP()

} // namespace

TEST(WndMap, DerivedMapOverridesAndFallsBackToBase)
{
    CBaseMapWnd base;
    CDerivedMapWnd derived;
    CMixinWnd mixin;
    ASSERT_TRUE(CreateMessageOnly(base));
    ASSERT_TRUE(CreateMessageOnly(derived));
    ASSERT_TRUE(CreateMessageOnly(mixin));

    struct Case
    {
        CWnd* pWnd;
        UINT message;
        LRESULT expected;
    };
    const Case cases[] = {
        {&base, WM_TEST_FIRST, 1},       {&base, WM_TEST_SECOND, 2},
        {&derived, WM_TEST_FIRST, 101}, // own entry, calling the base handler
        {&derived, WM_TEST_SECOND, 2},  // base entry
        {&derived, WM_TEST_UNMAPPED, 0}, {&mixin, WM_TEST_FIRST, 53},
        {&mixin, WM_TEST_SECOND, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pWnd->SendMessage(c.message, 0, 0), c.expected) << "message " << c.message;
}

namespace {

// Lives outside the window object, so the counts can be read after the object is gone.
struct CreateLog
{
    bool sawNcCreate = false;
    bool ncCreateAttached = false;
    HWND hWndInOnCreate = nullptr;
    std::string nameInOnCreate;
    LPVOID paramInOnCreate = nullptr;
    int destroyed = 0;
    int postNcDestroyed = 0;
};

// Logs the stages of a window's life. A createResult of -1 makes OnCreate refuse the creation.
class CCreateWnd : public CWnd
{
public:
    explicit CCreateWnd(CreateLog& log, int createResult = 0) : m_log(log), m_createResult(createResult) {}

    afx_msg LRESULT OnNcCreateMsg(WPARAM, LPARAM)
    {
        m_log.sawNcCreate = true;
        // True only if the object is already in the permanent map when WM_NCCREATE arrives, before
        // CreateEx has returned.
        m_log.ncCreateAttached = m_hWnd != nullptr && CWnd::FromHandlePermanent(m_hWnd) == this;
        // WM_NCCREATE needs a nonzero answer or the creation stops, so the message goes on to the
        // default procedure and its result is returned.
        return Default();
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        m_log.hWndInOnCreate = m_hWnd;
        m_log.nameInOnCreate = lpcs->lpszName ? lpcs->lpszName : "";
        m_log.paramInOnCreate = lpcs->lpCreateParams;
        if (CWnd::OnCreate(lpcs) == -1)
            return -1;
        return m_createResult;
    }
    afx_msg void OnDestroy()
    {
        ++m_log.destroyed;
        CWnd::OnDestroy();
    }
    // Called once per creation attempt that ends, including one that failed before any window
    // existed.
    void PostNcDestroy() override { ++m_log.postNcDestroyed; }

    CreateLog& m_log;
    int m_createResult;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreateWnd, CWnd)
ON_MESSAGE(WM_NCCREATE, OnNcCreateMsg)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

} // namespace

TEST(WndCreate, CreationMessagesReachTheMapForEveryKindOfClass)
{
    // Our default class, a registered class with the default procedure (the
    // hook subclasses it) and a system class (subclassed, with its own
    // procedure kept as the default).
    const LPCTSTR classes[] = {nullptr, AfxRegisterWndClass(CS_DBLCLKS), _T("STATIC")};
    // Only its address matters: it must arrive in OnCreate unchanged as the creation parameter.
    int param = 0;
    for (LPCTSTR lpszClass : classes) {
        SCOPED_TRACE(lpszClass ? lpszClass : "default class");
        CreateLog log;
        {
            CCreateWnd wnd(log);
            // WS_POPUP without border or caption, so the window rectangle is exactly the 50 by 40
            // asked for.
            ASSERT_TRUE(wnd.CreateEx(0, lpszClass, _T("Caption"), WS_POPUP, 0, 0, 50, 40, nullptr, nullptr, &param));
            EXPECT_TRUE(log.sawNcCreate);
            EXPECT_TRUE(log.ncCreateAttached);
            EXPECT_EQ(log.hWndInOnCreate, wnd.m_hWnd);
            EXPECT_EQ(log.nameInOnCreate, "Caption");
            EXPECT_EQ(log.paramInOnCreate, &param);

            // The class's own procedure still answers for what we do not handle.
            wnd.SetWindowText(_T("Neuer Text"));
            CString text;
            wnd.GetWindowText(text);
            EXPECT_STREQ((LPCTSTR)text, "Neuer Text");
            // Ten characters with the space: 5 + 1 + 4. The terminating null is not counted.
            EXPECT_EQ(wnd.GetWindowTextLength(), 10);

            RECT rc;
            wnd.GetWindowRect(&rc);
            EXPECT_EQ(rc.right - rc.left, 50);
            EXPECT_EQ(rc.bottom - rc.top, 40);
            EXPECT_TRUE(wnd.DestroyWindow());
        }
        // Read after the scope has closed, so a second destruction by the object's destructor
        // would be counted too.
        EXPECT_EQ(log.destroyed, 1);
        EXPECT_EQ(log.postNcDestroyed, 1);
    }
}

TEST(WndCreate, RefusedCreationFailsAndCleansUp)
{
    CreateLog log;
    CCreateWnd wnd(log, -1);
    EXPECT_FALSE(CreateMessageOnly(wnd));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    // OnCreate saw a real handle, so the window did exist and was destroyed again after the -1.
    // The saved copy is needed because m_hWnd has been cleared.
    EXPECT_NE(log.hWndInOnCreate, nullptr);
    EXPECT_FALSE(::IsWindow(log.hWndInOnCreate));
    EXPECT_EQ(CWnd::FromHandlePermanent(log.hWndInOnCreate), nullptr);
    EXPECT_EQ(log.postNcDestroyed, 1);
    // The object can be used again.
    wnd.m_createResult = 0;
    // Works only if the failed attempt left neither a handle nor a map entry behind.
    EXPECT_TRUE(CreateMessageOnly(wnd));
    EXPECT_TRUE(wnd.DestroyWindow());
}

TEST(WndCreate, UnknownClassFailsWithoutLeavingTheHookArmed)
{
    CreateLog log;
    CCreateWnd wnd(log);
    EXPECT_FALSE(CreateMessageOnly(wnd, _T("VelkTest.NoSuchClass")));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    // No window was made and so no message arrived; this call comes from the failing CreateEx
    // itself.
    EXPECT_EQ(log.postNcDestroyed, 1);
    // m_pWndInit names the object waiting for its handle. If it stayed set, the next window
    // created on this thread would be attached to the wrong object.
    EXPECT_EQ(AfxGetThreadState()->m_pWndInit, nullptr);

    // A window created directly afterwards is not taken for it.
    HWND hWnd = ::CreateWindowEx(0, _T("STATIC"), _T(""), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    ::DestroyWindow(hWnd);
}

namespace {

// Creates a child of its own while it is being created, and a window of the
// system's that no object waits for.
class CNestingWnd : public CCreateWnd
{
public:
    CNestingWnd(CreateLog& log, CreateLog& innerLog) : CCreateWnd(log), m_inner(innerLog) {}

    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        // The base class logs first and may refuse; then no inner window is made.
        if (CCreateWnd::OnCreate(lpcs) == -1)
            return -1;
        // Made while the outer creation is still running but after its object was attached, so
        // this window must be claimed by neither object.
        m_hPlain = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 5, 5, m_hWnd, nullptr, nullptr, nullptr);
        // A failed inner creation returns -1 and so fails the outer one as well.
        return m_inner.Create(nullptr, _T("Inner"), WS_CHILD, CRect(0, 0, 10, 10), this, 7) ? 0 : -1;
    }

    CCreateWnd m_inner;
    HWND m_hPlain = nullptr;
    DECLARE_MESSAGE_MAP()
};

// Only WM_CREATE is replaced. WM_NCCREATE and WM_DESTROY are found in the map of CCreateWnd.
BEGIN_MESSAGE_MAP(CNestingWnd, CCreateWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

} // namespace

TEST(WndCreate, NestedCreationsAttachEachWindowAndNoneWaitsAfterwards)
{
    CreateLog outerLog, innerLog;
    CNestingWnd wnd(outerLog, innerLog);
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, _T("Outer"), WS_POPUP, 0, 0, 50, 40, nullptr, nullptr));
    EXPECT_TRUE(outerLog.ncCreateAttached);
    EXPECT_TRUE(innerLog.ncCreateAttached);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_inner.m_hWnd), &wnd.m_inner);
    EXPECT_EQ(wnd.m_inner.GetParent(), &wnd);
    ASSERT_NE(wnd.m_hPlain, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hPlain), nullptr);
    EXPECT_EQ(AfxGetThreadState()->m_pWndInit, nullptr);

    // A later creation is attached too.
    CreateLog laterLog;
    CCreateWnd later(laterLog);
    ASSERT_TRUE(CreateMessageOnly(later));
    EXPECT_TRUE(laterLog.ncCreateAttached);
    EXPECT_TRUE(later.DestroyWindow());
    // Destroying the outer window also destroys its child, so the inner log reaches 1 without a
    // call on m_inner.
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(innerLog.destroyed, 1);
    EXPECT_EQ(outerLog.destroyed, 1);
}

namespace {

class CEventWnd : public CWnd
{
public:
    int paints = 0;
    int closes = 0;
    // 99 is no valid size type and -1 no valid extent, so matching values later prove that OnSize
    // ran.
    UINT sizeType = 99;
    int cx = -1;
    int cy = -1;

    afx_msg void OnPaint()
    {
        ++paints;
        // BeginPaint clears the update region. Without it WM_PAINT would come again and again.
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWnd, &ps);
        ::EndPaint(m_hWnd, &ps);
    }
    afx_msg void OnSize(UINT nType, int x, int y)
    {
        sizeType = nType;
        cx = x;
        cy = y;
        CWnd::OnSize(nType, x, y);
    }
    afx_msg void OnClose()
    {
        ++closes;
        CWnd::OnClose();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEventWnd, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

} // namespace

TEST(WndMessages, SizePaintAndCloseCrackTheirArguments)
{
    CEventWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, _T("events"), WS_POPUP, 10, 10, 80, 60, nullptr, nullptr));
    // The popup has no border, so the client size in WM_SIZE equals the window size, 123 by 77.
    wnd.MoveWindow(20, 30, 123, 77);
    EXPECT_EQ(wnd.sizeType, (UINT)SIZE_RESTORED);
    EXPECT_EQ(wnd.cx, 123);
    EXPECT_EQ(wnd.cy, 77);
    RECT rc;
    wnd.GetClientRect(&rc);
    EXPECT_EQ(rc.right, 123);
    EXPECT_EQ(rc.bottom, 77);

    wnd.ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(wnd.IsWindowVisible());
    // The condition is never true, so this pumps until the time is up. Paints caused by showing
    // the window are then done before the count is taken.
    PumpUntil([] { return false; }, 50);
    int before = wnd.paints;
    wnd.Invalidate();
    // Sends WM_PAINT directly without waiting for the queue, so exactly one more paint is
    // expected.
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.paints, before + 1);

    // Copied first, because closing clears m_hWnd.
    HWND hWnd = wnd.m_hWnd;
    wnd.SendMessage(WM_CLOSE);
    EXPECT_EQ(wnd.closes, 1);
    EXPECT_FALSE(::IsWindow(hWnd)); // the default closing destroys the window
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

namespace {

// A window class of someone else's, with the plain default procedure.
LPCTSTR ForeignClass()
{
    // The initializer of the static runs once, so the class is registered a single time however
    // often windows are created.
    static const LPCTSTR name = [] {
        WNDCLASS wc = {};
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = ::GetModuleHandle(nullptr);
        wc.lpszClassName = _T("VelkTest.Foreign");
        ::RegisterClass(&wc);
        // Points to the string literal, which outlives the local WNDCLASS.
        return wc.lpszClassName;
    }();
    return name;
}

// Uses the system call directly, so no CWnd is attached to the result.
HWND CreateForeign()
{
    return ::CreateWindowEx(0, ForeignClass(), _T("foreign"), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            ::GetModuleHandle(nullptr), nullptr);
}

} // namespace

TEST(WndHandleMap, ForeignWindowGetsATemporaryObjectFreedAtIdle)
{
    HWND hWnd = CreateForeign();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // An unknown handle gets a wrapper in the temporary map only; the permanent lookup below still
    // finds nothing.
    CWnd* pTemp = CWnd::FromHandle(hWnd);
    ASSERT_NE(pTemp, nullptr);
    EXPECT_EQ(pTemp->m_hWnd, hWnd);
    EXPECT_EQ(CWnd::FromHandle(hWnd), pTemp); // the same object until idle
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_EQ(afxMapHWND()->LookupTemporary(hWnd), pTemp);

    CWinThread idle; // its idle processing, run on this thread
    // While the lock is held, the idle round that normally frees temporary objects must leave them
    // alone.
    AfxLockTempMaps();
    EXPECT_FALSE(idle.OnIdle(1));
    EXPECT_EQ(afxMapHWND()->LookupTemporary(hWnd), pTemp); // held by the lock
    // FALSE releases the lock without freeing the temporary objects, so the next idle rounds can
    // be watched separately.
    AfxUnlockTempMaps(FALSE);
    EXPECT_TRUE(idle.OnIdle(0));
    EXPECT_EQ(afxMapHWND()->LookupTemporary(hWnd), pTemp); // first idle round only updates
    // The second round frees the wrapper. pTemp is dangling from here on and must not be used.
    EXPECT_FALSE(idle.OnIdle(1));
    EXPECT_EQ(afxMapHWND()->LookupTemporary(hWnd), nullptr);

    // Freeing the wrapper leaves the window alone.
    EXPECT_TRUE(::IsWindow(hWnd));
    ::DestroyWindow(hWnd);
}

TEST(WndHandleMap, AttachDetachAndSubclass)
{
    HWND hWnd = CreateForeign();
    ASSERT_NE(hWnd, nullptr);
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.Attach(hWnd));
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);
        EXPECT_EQ(CWnd::FromHandle(hWnd), &wnd);
        CWnd other;
        EXPECT_FALSE(other.Attach(hWnd)); // one owner per handle
        // Has to happen before the scope ends, because the destructor destroys a window that is
        // still attached.
        EXPECT_EQ(wnd.Detach(), hWnd);
        EXPECT_EQ(wnd.m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    }
    ASSERT_TRUE(::IsWindow(hWnd)); // neither Detach nor the destructor destroyed it

    // Saved to show later that unsubclassing puts back this very procedure.
    WNDPROC original = (WNDPROC)::GetWindowLongPtr(hWnd, GWLP_WNDPROC);
    {
        CMapWnd wnd;
        EXPECT_EQ(::SendMessage(hWnd, WM_TEST_FIRST, 1, 2), 0);
        ASSERT_TRUE(wnd.SubclassWindow(hWnd));
        // The map now answers first: 1 * 100 + 2 = 102, where the plain procedure gave 0 just
        // before.
        EXPECT_EQ(::SendMessage(hWnd, WM_TEST_FIRST, 1, 2), 102);
        // Messages the map does not handle reach the original procedure.
        ::SetWindowText(hWnd, _T("subclassed"));
        char text[32] = {};
        ::GetWindowText(hWnd, text, sizeof(text));
        EXPECT_STREQ(text, "subclassed");
        // Restores the procedure and detaches the handle, so the destructor leaves the foreign
        // window alive.
        EXPECT_EQ(wnd.UnsubclassWindow(), hWnd);
    }
    EXPECT_EQ((WNDPROC)::GetWindowLongPtr(hWnd, GWLP_WNDPROC), original);
    EXPECT_EQ(::SendMessage(hWnd, WM_TEST_FIRST, 1, 2), 0);
    EXPECT_TRUE(::IsWindow(hWnd));
    ::DestroyWindow(hWnd);
}

TEST(WndHandleMap, DestructorDestroysAnOwnedWindow)
{
    HWND hWnd;
    {
        CWnd wnd;
        ASSERT_TRUE(CreateMessageOnly(wnd));
        // Kept outside the scope, since the object is gone when the handle is checked.
        hWnd = wnd.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

namespace {

// Deletes itself at the end of its window's life, so it must be created with new and never deleted
// by the caller.
class CSelfDeletingWnd : public CWnd
{
public:
    explicit CSelfDeletingWnd(std::vector<std::string>& log) : m_log(log) {}
    ~CSelfDeletingWnd() override { m_log.push_back("deleted"); }
    afx_msg void OnDestroy()
    {
        m_log.push_back("destroy");
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override
    {
        m_log.push_back("postncdestroy");
        // Must stay the last statement: no member may be touched after it.
        delete this;
    }
    std::vector<std::string>& m_log;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfDeletingWnd, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

} // namespace

TEST(WndDestroy, PostNcDestroyMayDeleteTheObject)
{
    // Destroyed through the object, and by handle behind its back.
    for (bool byObject : {true, false}) {
        SCOPED_TRACE(byObject ? "DestroyWindow" : "::DestroyWindow");
        std::vector<std::string> log;
        auto* pWnd = new CSelfDeletingWnd(log);
        ASSERT_TRUE(CreateMessageOnly(*pWnd));
        // Taken now, because pWnd no longer points to an object after either way of destroying the
        // window.
        HWND hWnd = pWnd->m_hWnd;
        if (byObject)
            EXPECT_TRUE(pWnd->DestroyWindow());
        else
            EXPECT_TRUE(::DestroyWindow(hWnd));
        // Both ways end in the same messages, so order and counts match: the handler, then
        // PostNcDestroy, then the destructor.
        EXPECT_EQ(log, (std::vector<std::string>{"destroy", "postncdestroy", "deleted"}));
        EXPECT_FALSE(::IsWindow(hWnd));
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    }
}

TEST(WndDestroy, GetSafeHwndThroughNullPointer)
{
    CWnd* pWnd = nullptr;
    EXPECT_EQ(pWnd->GetSafeHwnd(), nullptr);
    CWnd wnd;
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    // With no window attached there is nothing to destroy, and the call reports FALSE.
    EXPECT_FALSE(wnd.DestroyWindow());
}

// A window that became active while another program held the foreground (the
// focus set into it while it was built, hidden) shows an active caption once
// it is brought to the foreground.
TEST(WndActivate, ForegroundWindowBuiltInTheBackgroundShowsAnActiveCaption)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), _T("Caption"),
                             WS_OVERLAPPEDWINDOW, 300, 200, 360, 200, NULL, NULL));
    CWnd edit;
    ASSERT_TRUE(edit.CreateEx(0, _T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, wnd.m_hWnd, NULL));
    ::SetForegroundWindow(::GetDesktopWindow());
    afxtest::PumpFor(20);
    // Focus on a child activates its top-level window, even though that one is still hidden. This
    // gives an active window that is not yet in the foreground.
    edit.SetFocus();
    ASSERT_EQ(::GetActiveWindow(), wnd.m_hWnd);
    EXPECT_TRUE(wnd.SetForegroundWindow());
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    ASSERT_EQ(::GetForegroundWindow(), wnd.m_hWnd);
    // The caption band right of the title, as the screen shows it.
    auto CaptionRow = [&] {
        // Gives the screen time to show the last change before pixels are read.
        afxtest::PumpFor(50);
        CRect rc;
        wnd.GetWindowRect(&rc);
        // Half way down the caption: below the top frame by half the caption's height.
        const int y = rc.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
        std::vector<COLORREF> row;
        HDC hScreen = ::GetDC(NULL);
        // Samples every fourth pixel from the middle to three quarters of the width, clear of the
        // title on the left and the buttons on the right. At a width of 360 that is offsets 180 to
        // 268, 23 pixels.
        for (int x = rc.left + rc.Width() / 2; x < rc.left + rc.Width() * 3 / 4; x += 4)
            row.push_back(::GetPixel(hScreen, x, y));
        ::ReleaseDC(NULL, hScreen);
        return row;
    };
    // Read before the two forced states below, which overwrite what the activation itself had
    // drawn.
    const std::vector<COLORREF> shown = CaptionRow();
    ::DefWindowProc(wnd.m_hWnd, WM_NCACTIVATE, FALSE, 0);
    const std::vector<COLORREF> inactive = CaptionRow();
    ::DefWindowProc(wnd.m_hWnd, WM_NCACTIVATE, TRUE, 0);
    const std::vector<COLORREF> active = CaptionRow();
    // If both states looked alike, the comparison below would prove nothing, so the test stops
    // here.
    ASSERT_NE(active, inactive);
    EXPECT_EQ(shown, active);
    wnd.DestroyWindow();
}
