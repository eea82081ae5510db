// Hook sinks and hook spies on real windows.
#include "toolkit/core/ExtHook.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Allocations made by this thread while counting is on. The program's
// operator new is replaced for that; it only counts.
static thread_local bool t_bCountAllocations = false;
// Thread-local like the flag, so what other threads allocate meanwhile neither disturbs the count
// nor needs a lock.
static thread_local int t_nAllocations = 0;

// The standard operator new[] forwards to this function, so array allocations are counted as well.
// Counting comes before the allocation, so a failed attempt counts too.
void* operator new(size_t n)
{
    if (t_bCountAllocations)
        ++t_nAllocations;
    // malloc(0) may return a null pointer, which would look like a failure here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Has to match operator new above: memory from malloc goes back through free.
void operator delete(void* p) noexcept
{
    std::free(p);
}
// The sized form, which a compiler may choose when it knows the object's size. free needs no size,
// so both forms do the same.
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

// Shared by the window procedure and the sinks, so one list shows the order of calls between them.
// It outlives each test, so a test that compares it clears it first.
std::vector<std::string> g_log;

// The tests' own window procedure, and the value they expect in GWLP_WNDPROC whenever a window is
// not hooked. It answers WM_USER + 1 with 77, a result the tests can recognise in the sinks' done
// calls.
LRESULT CALLBACK LoggingWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1) {
        g_log.push_back("proc:" + std::to_string(wParam));
        return 77;
    }
    if (message == WM_ERASEBKGND) {
        g_log.push_back("proc:erase");
        return 1;
    }
    // Reads the procedure installed at this very moment, so the log tells whether the hook had
    // already been taken off when the window's last message arrived.
    if (message == WM_NCDESTROY)
        g_log.push_back(::GetWindowLongPtr(hWnd, GWLP_WNDPROC) == (LONG_PTR)LoggingWndProc ? "proc:ncdestroy:restored"
                                                                                           : "proc:ncdestroy:hooked");
    // WM_NCDESTROY is logged and still gets default handling. Creation relies on this line too: a
    // zero answer to WM_NCCREATE would make CreateWindowEx fail.
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

// Returns a window owned by the calling thread, or NULL on failure; the caller destroys it.
// Without WS_VISIBLE it stays hidden, so no painting adds entries to the logs.
HWND MakeWindow()
{
    static bool bRegistered = false;
    // The window class belongs to the process, and registering the same name twice fails, so this
    // happens once. Windows of a second thread use the same class.
    if (!bRegistered) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = LoggingWndProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.lpszClassName = "VelkHookTestWnd";
        ::RegisterClass(&wc);
        bRegistered = true;
    }
    return ::CreateWindowEx(0, "VelkHookTestWnd", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL,
                            ::GetModuleHandle(NULL), NULL);
}

// A sink that logs what it hears under its own name. A test sets the public fields to make it
// change a parameter, consume an erase or be deleted by the chain.
class LogSink : public CExtHookSink
{
public:
    std::string m_name;
    int m_nAttached = 0, m_nDetached = 0;
    bool m_bConsumeErase = false, m_bAutoDelete = false;
    // 0 means that wParam is passed on unchanged.
    WPARAM m_wChangeTo = 0;
    // Points at a flag outside the object, since a sink deleted by the chain can no longer be
    // asked.
    bool* m_pDeleted = nullptr;

    explicit LogSink(const char* name) : m_name(name) {}
    ~LogSink() override
    {
        if (m_pDeleted)
            *m_pDeleted = true;
    }
    void ConsumeNcDestroy() { m_nHookSinkFlags |= EHSEF_CONSUME_NCDESTROY; }
    bool IsAutoDeleteSink() override { return m_bAutoDelete; }
    // Logs the value as it came in, then changes it. wParam is a reference, so the sinks behind
    // this one and the window procedure see the new value.
    bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam) override
    {
        if (message == WM_USER + 1) {
            g_log.push_back(m_name + ":" + std::to_string(wParam));
            if (m_wChangeTo != 0)
                wParam = m_wChangeTo;
        }
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    }
    // Limited to the two messages the tests send, so that others passing through the window don't
    // add entries.
    void OnHookWndMsgDone(LRESULT lResult, HWND, UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_USER + 1 || message == WM_ERASEBKGND)
            g_log.push_back(m_name + ":done:" + std::to_string(lResult));
    }
    bool OnHookWndEraseBkgnd(LRESULT& lResult, HWND, HDC) override
    {
        g_log.push_back(m_name + ":erase");
        if (!m_bConsumeErase)
            return false;
        // Differs from the 1 that LoggingWndProc returns, so the sender can tell who answered.
        lResult = 5;
        return true;
    }
    void OnHookWndDestroyed() override { g_log.push_back(m_name + ":destroyed"); }
    void OnHookWndAttached(HWND) override { m_nAttached++; }
    void OnHookWndDetached(HWND) override { m_nDetached++; }
};

} // namespace

// Checks the order of calls through a chain of two sinks, and that a parameter changed by the
// first reaches the second and the window procedure.
TEST(HookSink, OrderParametersAndDone)
{
    g_log.clear();
    HWND h = MakeWindow();
    ASSERT_TRUE(h);
    LogSink a("A"), b("B");
    ASSERT_TRUE(a.SetupHookWndSink(h, false, false));
    ASSERT_TRUE(a.SetupHookWndSink(h, false, false)); // second add changes nothing
    EXPECT_EQ(a.m_nAttached, 1);
    ASSERT_TRUE(b.SetupHookWndSink(h, false, true)); // head: sees messages first
    b.m_wChangeTo = 9;
    EXPECT_EQ(::SendMessage(h, WM_USER + 1, 3, 0), 77);
    // B is at the head and logs the original 3, then changes it to 9, which A and the procedure
    // log. The done pass follows in the same order, B before A, with the procedure's result 77.
    std::vector<std::string> expect = {"B:3", "A:9", "proc:9", "B:done:77", "A:done:77"};
    EXPECT_EQ(g_log, expect);

    // A consumed erase skips the window procedure and the done pass.
    g_log.clear();
    a.m_bConsumeErase = true;
    HDC hdc = ::GetDC(h);
    EXPECT_EQ(::SendMessage(h, WM_ERASEBKGND, (WPARAM)hdc, 0), 5);
    ::ReleaseDC(h, hdc);
    // B returns false, so A is asked next. A consumes the message with the result 5, so there is
    // no "proc:erase" and no done entry.
    expect = {"B:erase", "A:erase"};
    EXPECT_EQ(g_log, expect);
    ::DestroyWindow(h);
}

// Follows the window's procedure and the hooked window count through hooking, unhooking, hooking
// again and the removal of all hooks.
TEST(HookSink, RemovingLastSinkRestoresProcedure)
{
    HWND h = MakeWindow();
    // The count is compared with its earlier value rather than with zero, so windows hooked
    // elsewhere make no difference.
    int nBefore = CExtHookSink::GetHookedWindowCount();
    LogSink a("A");
    ASSERT_TRUE(a.SetupHookWndSink(h));
    EXPECT_NE(::GetWindowLongPtr(h, GWLP_WNDPROC), (LONG_PTR)LoggingWndProc);
    EXPECT_TRUE(a.IsHookedWindow(h));
    EXPECT_EQ(CExtHookSink::GetHookedWindowCount(), nBefore + 1);
    // With true as second argument the call removes the sink instead of adding it.
    EXPECT_TRUE(a.SetupHookWndSink(h, true));
    EXPECT_EQ(a.m_nDetached, 1);
    EXPECT_EQ(::GetWindowLongPtr(h, GWLP_WNDPROC), (LONG_PTR)LoggingWndProc);
    EXPECT_EQ(CExtHookSink::GetHookedWindowCount(), nBefore);
    EXPECT_FALSE(a.IsHookedWindow(h));
    // Hooking again subclasses again.
    ASSERT_TRUE(a.SetupHookWndSink(h));
    EXPECT_NE(::GetWindowLongPtr(h, GWLP_WNDPROC), (LONG_PTR)LoggingWndProc);
    a.RemoveAllWndHooks();
    EXPECT_EQ(::GetWindowLongPtr(h, GWLP_WNDPROC), (LONG_PTR)LoggingWndProc);
    // Bad handles.
    EXPECT_FALSE(a.SetupHookWndSink(NULL));
    ::DestroyWindow(h);
    // The window is gone by now: adding a sink to it fails, while removing one from it still
    // reports success.
    EXPECT_FALSE(a.SetupHookWndSink(h));
    EXPECT_TRUE(a.SetupHookWndSink(h, true));
}

namespace {
// Records the window's procedure when the chain deletes it.
class ProcAtDeleteSink : public CExtHookSink
{
public:
    HWND m_hWnd;
    // Lies outside the sink, because it is written in the destructor and read after the sink is
    // gone.
    LONG_PTR* m_pProc;
    ProcAtDeleteSink(HWND hWnd, LONG_PTR* pProc) : m_hWnd(hWnd), m_pProc(pProc) {}
    // Asks the window for its procedure, so the window must still exist when the sink is deleted.
    ~ProcAtDeleteSink() override { *m_pProc = ::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC); }
    bool IsAutoDeleteSink() override { return true; }
};
} // namespace

// The last sink removed is deleted first; the window's own procedure comes back after.
TEST(HookSink, AutoDeleteSinkIsDeletedBeforeTheWindowIsUnhooked)
{
    HWND h = MakeWindow();
    LONG_PTR lProcAtDelete = 0;
    // Created with new and never deleted here: the chain deletes it on removal. After the removing
    // call below, pSink must not be used again.
    auto* pSink = new ProcAtDeleteSink(h, &lProcAtDelete);
    ASSERT_TRUE(pSink->SetupHookWndSink(h));
    // The procedure while hooked. The destructor must record this same value, which shows that the
    // deletion ran before LoggingWndProc was put back.
    const LONG_PTR lHooked = ::GetWindowLongPtr(h, GWLP_WNDPROC);
    ASSERT_NE(lHooked, (LONG_PTR)LoggingWndProc);
    EXPECT_TRUE(pSink->SetupHookWndSink(h, true));
    EXPECT_EQ(lProcAtDelete, lHooked);
    EXPECT_EQ(::GetWindowLongPtr(h, GWLP_WNDPROC), (LONG_PTR)LoggingWndProc);
    ::DestroyWindow(h);
}

// Destroying a hooked window tells the sinks, deletes those that ask for it and takes the hook
// off, without any removing call.
TEST(HookSink, DestroyNotifiesDeletesAndUnhooks)
{
    g_log.clear();
    int nBefore = CExtHookSink::GetHookedWindowCount();
    HWND h = MakeWindow();
    bool bDeleted = false;
    // On the heap because the chain deletes it; b below lives on the stack and leaves
    // m_bAutoDelete false. The chain therefore has to treat the two differently.
    LogSink* pAuto = new LogSink("X");
    pAuto->m_bAutoDelete = true;
    pAuto->m_pDeleted = &bDeleted;
    LogSink b("B");
    ASSERT_TRUE(pAuto->SetupHookWndSink(h));
    ASSERT_TRUE(b.SetupHookWndSink(h));
    ::DestroyWindow(h);
    // Both sinks are told in the order they were added. Only then does the window procedure get
    // WM_NCDESTROY, and it already finds itself installed again.
    std::vector<std::string> expect = {"X:destroyed", "B:destroyed", "proc:ncdestroy:restored"};
    EXPECT_EQ(g_log, expect);
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(CExtHookSink::GetHookedWindowCount(), nBefore);
}

TEST(HookSink, ConsumingSinkStopsDestroyNotification)
{
    g_log.clear();
    HWND h = MakeWindow();
    // A is added first and so stands before B. With its flag set it ends the message there, and
    // the empty log shows that A's own OnHookWndDestroyed isn't called either.
    LogSink a("A"), b("B");
    a.ConsumeNcDestroy();
    a.SetupHookWndSink(h);
    b.SetupHookWndSink(h);
    ::DestroyWindow(h);
    // Neither later sink nor the window procedure hears of WM_NCDESTROY.
    EXPECT_TRUE(g_log.empty());
}

// A sink may be destroyed while it is still attached. It has to take itself out of the chain, or
// the next message would reach a dead object.
TEST(HookSink, DeletedSinkLeavesChainWorking)
{
    g_log.clear();
    HWND h = MakeWindow();
    LogSink b("B");
    {
        // Lives only inside this block, while the window and b live on. No removing call is made
        // before it goes.
        LogSink a("A");
        a.SetupHookWndSink(h);
        b.SetupHookWndSink(h);
    }
    EXPECT_EQ(::SendMessage(h, WM_USER + 1, 1, 0), 77);
    std::vector<std::string> expect = {"B:1", "proc:1", "B:done:77"};
    EXPECT_EQ(g_log, expect);
    ::DestroyWindow(h);
}

namespace {

// Changes the chain while the chain is passing a message through it, which a dispatch loop has to
// survive.
class SelfRemovingSink : public CExtHookSink
{
public:
    CExtHookSink* m_pOther = nullptr;
    bool OnHookWndMsg(LRESULT& r, HWND hWnd, UINT message, WPARAM& w, LPARAM& l) override
    {
        if (message == WM_USER + 1) {
            // The other sink goes first, so removing itself next empties the chain and unhooks the
            // window in the middle of the dispatch.
            m_pOther->SetupHookWndSink(hWnd, true);
            SetupHookWndSink(hWnd, true);
        }
        // Runs after the sink has left the chain. The object itself is still alive, since the test
        // holds it on its stack.
        return CExtHookSink::OnHookWndMsg(r, hWnd, message, w, l);
    }
};

} // namespace

TEST(HookSink, SinksRemovedDuringDispatchAreSkipped)
{
    g_log.clear();
    HWND h = MakeWindow();
    SelfRemovingSink s;
    LogSink b("B");
    s.m_pOther = &b;
    s.SetupHookWndSink(h);
    b.SetupHookWndSink(h);
    EXPECT_EQ(::SendMessage(h, WM_USER + 1, 4, 0), 77);
    // B was removed before its turn, so it logs neither the message nor a done call. The window
    // procedure still gets the message with its 4, although the hook came off on the way.
    std::vector<std::string> expect = {"proc:4"};
    EXPECT_EQ(g_log, expect);
    EXPECT_EQ(::GetWindowLongPtr(h, GWLP_WNDPROC), (LONG_PTR)LoggingWndProc);
    ::DestroyWindow(h);
}

/////////////////////////////////////////////////////////////////////////////

namespace {

// A spy that logs what it is told. It writes to a list given by the test rather than to g_log, so
// a spy on a second thread can have its own.
class LogSpy : public CExtHookSpy
{
public:
    std::string m_name;
    std::vector<std::string>* m_pLog;
    bool m_bUnregisterFirst = false;
    LogSpy(const char* name, std::vector<std::string>* pLog) : m_name(name), m_pLog(pLog) {}
    bool OnSpyFirstChance(MSG* p) override
    {
        if (p->message == WM_USER + 2 && m_bUnregisterFirst) {
            m_pLog->push_back(m_name + ":first");
            // Leaves while the spies are being walked, between the first chance and the call for
            // the message's kind.
            Unregister();
        }
        return false;
    }
    bool OnSpyCallWndProc(MSG* p) override
    {
        if (p->message == WM_USER + 2)
            m_pLog->push_back(m_name + ":sent");
        return false;
    }
    bool OnSpyKey(MSG* p) override
    {
        // Everything except WM_KEYUP is logged as a press, so the release of a system key must
        // also arrive as WM_KEYUP to be logged as "up".
        m_pLog->push_back(m_name + (p->message == WM_KEYUP ? ":up:" : ":down:") + std::to_string(p->wParam));
        return false;
    }
    void SpyCbt(int nCode, WPARAM wParam, LPARAM lParam) override
    {
        // For HCBT_SETFOCUS, wParam is the window gaining the focus and lParam the one losing it.
        // Each is logged as 1 if it is m_hWndA, else 0, so "1<-0" means that this window gains the
        // focus from another.
        if (nCode == HCBT_SETFOCUS)
            m_pLog->push_back(m_name + ":focus:" + std::to_string(wParam == (WPARAM)m_hWndA) + "<-"
                              + std::to_string(lParam == (LPARAM)m_hWndA));
    }
    HWND m_hWndA = NULL;
    bool OnSpyGetMessage(MSG* p) override
    {
        if (p->message == WM_USER + 3)
            m_pLog->push_back(m_name + ":got");
        return false;
    }
};

} // namespace

// Hooks are set for the registered bits only, and a hook stays as long as the remaining bits need
// it.
TEST(HookSpy, RegistrationMasksAndHooks)
{
    std::vector<std::string> log;
    LogSpy s("S", &log);
    s.Register(0x4000010F, true);
    EXPECT_EQ(s.GetEventMask(), 0x4000010Fu);
    EXPECT_TRUE(CExtHookSpy::GetThreadHook(0x1) != NULL);
    EXPECT_TRUE(CExtHookSpy::GetThreadHook(0x100) != NULL);
    // 0x20 is not part of 0x4000010F, so no hook was set for it.
    EXPECT_TRUE(CExtHookSpy::GetThreadHook(0x20) == NULL);
    s.Unregister(0x1);
    EXPECT_EQ(s.GetEventMask(), 0x4000010Eu);
    // Without bit 0x1 the mask is 0x4000010E. The hook found through 0x1 stays, and goes only once
    // all bits are cleared below.
    EXPECT_TRUE(CExtHookSpy::GetThreadHook(0x1) != NULL);
    s.Unregister(0xFFFFFFFF);
    EXPECT_EQ(s.GetEventMask(), 0u);
    EXPECT_FALSE(CExtHookSpy::IsRegistered(&s));
    EXPECT_TRUE(CExtHookSpy::GetThreadHook(0x1) == NULL);
    EXPECT_TRUE(CExtHookSpy::GetThreadHook(0x100) == NULL);
    // A spy that has left completely can register again, and its hook is set anew.
    s.Register(0x100);
    EXPECT_TRUE(CExtHookSpy::GetThreadHook(0x100) != NULL);
}

TEST(HookSpy, SentMessagesReachSpiesInOrder)
{
    std::vector<std::string> log;
    HWND h = MakeWindow();
    LogSpy a("A", &log), b("B", &log);
    a.Register(0x100, true);
    b.Register(0x100, true); // later head registration is told first
    ::SendMessage(h, WM_USER + 2, 0, 0);
    std::vector<std::string> expect = {"B:sent", "A:sent"};
    EXPECT_EQ(log, expect);

    // A spy leaving inside its first chance gets no kind call.
    log.clear();
    // Adds the first chance to the 0x100 that b already has.
    b.Register(CExtHookSpy::EHSEF_PRE_FIRST | 0x100);
    b.m_bUnregisterFirst = true;
    ::SendMessage(h, WM_USER + 2, 0, 0);
    // B leaves in its first chance, so its "sent" entry is missing, while A is still told.
    expect = {"B:first", "A:sent"};
    EXPECT_EQ(log, expect);
    ::DestroyWindow(h);
}

// A spy that leaves, or brings another spy in, while it is told a sent
// message: the spies told before it are not told that message again, and one
// that joined is told it once.
TEST(HookSpy, ASpyLeavingOrJoiningInsideItsCallTellsNoSpyTwice)
{
    // Logs the message before changing the registrations, so its own entry appears in either case.
    struct ChangingSpy : LogSpy
    {
        using LogSpy::LogSpy;
        bool bLeave = false;
        CExtHookSpy* pJoin = NULL;
        bool OnSpyCallWndProc(MSG* p) override
        {
            LogSpy::OnSpyCallWndProc(p);
            if (p->message == WM_USER + 2) {
                if (bLeave)
                    Unregister(0x100);
                if (pJoin != NULL)
                    pJoin->Register(0x100, false);
            }
            return false;
        }
    };
    struct Case
    {
        const char* name;
        bool bLeave, bJoin;
        std::vector<std::string> expect;
    };
    // When C leaves, the list shrinks during the walk, yet A isn't told again. When C brings J in,
    // J joins at the end and is told last, in the same walk.
    const Case cases[] = {
        {"leaves", true, false, {"A:sent", "C:sent"}},
        {"brings another in", false, true, {"A:sent", "C:sent", "J:sent"}},
    };
    HWND h = MakeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the spies are new for each case, so no registration carries over to the
        // next.
        std::vector<std::string> log;
        LogSpy a("A", &log), joining("J", &log);
        ChangingSpy changing("C", &log);
        a.Register(0x100, true);
        changing.Register(0x100, false);
        changing.bLeave = c.bLeave;
        changing.pJoin = c.bJoin ? &joining : NULL;
        ::SendMessage(h, WM_USER + 2, 0, 0);
        EXPECT_EQ(log, c.expect);
    }
    ::DestroyWindow(h);
}

// Once the thread has walked its spies, a hooked message costs the walk no
// allocation, also with a spy that leaves and comes back inside its call
// (the walk then starts again and looks at the spies it told).
TEST(HookSpy, AHookedMessageAllocatesNothingOnceTheThreadHasWalked)
{
    // Only counts. Logging into a vector of strings would allocate and spoil the measurement.
    struct CountingSpy : CExtHookSpy
    {
        int nSent = 0, nDone = 0;
        bool bRejoin = false;
        bool OnSpyCallWndProc(MSG* p) override
        {
            if (p->message != WM_USER + 4)
                return false;
            ++nSent;
            if (bRejoin) {
                // The list's own entries are not the walk's.
                const bool bCounting = t_bCountAllocations;
                t_bCountAllocations = false;
                // Only 0x100 is given up and taken again; the registration for 0x200 stays, so the
                // later call for the returned message still comes.
                Unregister(0x100);
                Register(0x100, false);
                t_bCountAllocations = bCounting;
            }
            return false;
        }
        bool OnSpyCallWndProcRet(MSG* p) override
        {
            nDone += p->message == WM_USER + 4 ? 1 : 0;
            return false;
        }
    };
    HWND h = MakeWindow();
    CountingSpy a, b;
    a.Register(0x100 | 0x200);
    b.Register(0x100 | 0x200);
    for (bool bRejoin : {false, true}) {
        SCOPED_TRACE(bRejoin ? "a spy leaves and comes back" : "plain");
        b.bRejoin = bRejoin;
        a.nSent = b.nSent = a.nDone = b.nDone = 0;
        ::SendMessage(h, WM_USER + 4, 0, 0); // the walks make their lists
        // Reset after the warm-up message, whose allocations are allowed.
        t_nAllocations = 0;
        t_bCountAllocations = true;
        for (int i = 0; i < 10; i++)
            ::SendMessage(h, WM_USER + 4, 0, 0);
        // Switched off before the checks, which may allocate themselves.
        t_bCountAllocations = false;
        EXPECT_EQ(t_nAllocations, 0);
        // One warm-up message and ten counted ones make 11.
        EXPECT_EQ(a.nSent, 11);
        EXPECT_EQ(b.nSent, 11); // told once per message, also when it came back
        EXPECT_EQ(a.nDone, 11);
        EXPECT_EQ(b.nDone, 11);
    }
    ::DestroyWindow(h);
}

TEST(HookSpy, KeysAndRetrievedMessages)
{
    std::vector<std::string> log;
    LogSpy s("S", &log);
    s.Register(0x20 | 0x40);
    // Keys: drive the keyboard hook's slot directly with press and release flags.
    s.SpyKey('A', 1, 0x001E);
    s.SpyKey('A', 1, 0xC01E);
    s.SpyKey(VK_MENU, 1, 0xE038); // system key release
    // 'A' is 65 and VK_MENU is 18. Bit 0x8000 of the flags marks a release: it is missing in
    // 0x001E and set in 0xC01E and 0xE038.
    std::vector<std::string> expect = {"S:down:65", "S:up:65", "S:up:18"};
    EXPECT_EQ(log, expect);

    log.clear();
    HWND h = MakeWindow();
    ::PostMessage(h, WM_USER + 3, 0, 0);
    MSG msg;
    // The hook for retrieved messages also runs for a peek that leaves the message in the queue. A
    // spy told at that point would hear of the same message twice.
    ASSERT_TRUE(::PeekMessage(&msg, h, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
    EXPECT_TRUE(log.empty()); // only peeked
    ASSERT_TRUE(::PeekMessage(&msg, h, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    expect = {"S:got"};
    EXPECT_EQ(log, expect);
    ::DestroyWindow(h);
}

TEST(HookSpy, HooksArePerThread)
{
    // A spy of a second UI thread gets that thread's hook and sees its messages,
    // while the first thread's hooks stay as they were.
    std::vector<std::string> log;
    LogSpy mine("M", &log);
    mine.Register(0x100);
    HHOOK hMine = CExtHookSpy::GetThreadHook(0x100);
    // Carries the second thread's results back. It lives on this stack and is read only after the
    // wait for the thread.
    struct Ctx
    {
        std::vector<std::string> log;
        bool bOwnHook = false;
    } ctx;
    HANDLE hThread = ::CreateThread(
        NULL, 0,
        [](LPVOID p) -> DWORD {
            // The thread function can't capture anything if it is to convert to a plain function
            // pointer, so its results travel through this parameter.
            Ctx* c = (Ctx*)p;
            LogSpy other("T", &c->log);
            other.Register(0x100);
            c->bOwnHook = CExtHookSpy::GetThreadHook(0x100) != NULL;
            HWND h = MakeWindow();
            ::SendMessage(h, WM_USER + 2, 0, 0);
            ::DestroyWindow(h);
            return 0;
        },
        &ctx, 0, NULL);
    ::WaitForSingleObject(hThread, 10000);
    ::CloseHandle(hThread);
    EXPECT_TRUE(ctx.bOwnHook);
    std::vector<std::string> expect = {"T:sent"};
    EXPECT_EQ(ctx.log, expect);
    // Both spies registered for 0x100, but the message was sent on the other thread, so this one
    // heard nothing.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(CExtHookSpy::GetThreadHook(0x100), hMine);
    EXPECT_TRUE(hMine != NULL);
}

TEST(HookSpy, FocusChangesReachEveryCbtSpyBeforeTheyHappen)
{
    std::vector<std::string> log;
    // Two edits of one active window: a focus change between them activates nothing.
    HWND hParent = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 20, NULL, NULL, NULL, NULL);
    HWND hA = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, hParent, NULL, NULL, NULL);
    HWND hB = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 60, 0, 50, 20, hParent, NULL, NULL, NULL);
    ::SetActiveWindow(hParent);
    ::SetFocus(hB);
    // The starting point for the expected list: the first change must be from hB to hA.
    ASSERT_EQ(::GetFocus(), hB);
    LogSpy a("A", &log), b("B", &log);
    a.m_hWndA = b.m_hWndA = hA;
    a.Register(CExtHookSpy::EHSEF_CBT);
    b.Register(CExtHookSpy::EHSEF_CBT);
    EXPECT_TRUE(CExtHookSpy::GetThreadHook(CExtHookSpy::EHSEF_CBT) != NULL);
    // Neither spy can stop the change: both see it, and it happens.
    ::SetFocus(hA);
    EXPECT_EQ(::GetFocus(), hA);
    ::SetFocus(hB);
    // (The later head registration first.)
    std::vector<std::string> expect = {"B:focus:1<-0", "A:focus:1<-0", "B:focus:0<-1", "A:focus:0<-1"};
    EXPECT_EQ(log, expect);
    // The hook is shared by both spies, so it may go only after the second one has left.
    a.Unregister();
    b.Unregister();
    EXPECT_TRUE(CExtHookSpy::GetThreadHook(CExtHookSpy::EHSEF_CBT) == NULL);
    ::DestroyWindow(hParent);
}

namespace {
// Keeps copies of the messages, since the pointer is only good during the call. Its true comes
// back as the result of SpyMouseWheel.
class WheelSpy : public CExtHookSpy
{
public:
    std::vector<MSG> m_wheels;
    bool OnSpyMouseWheel(MSG* p) override
    {
        m_wheels.push_back(*p);
        return true;
    }
};
// Read by the function below. The hook code takes a plain function pointer, so the test steers the
// answer through a global.
bool g_bWin2000OrLater = true;
bool FakeWin2000OrLater()
{
    return g_bWin2000OrLater;
}
} // namespace

TEST(HookSpy, WheelEventsOnlyFromWindows2000On)
{
    // The pointer is static and shared by all spies, so it is put back before the first ASSERT,
    // which would leave the test early.
    bool (*pfnSaved)() = CExtHookSpy::g_pfnIsWin2000OrLater;
    CExtHookSpy::g_pfnIsWin2000OrLater = FakeWin2000OrLater;
    WheelSpy spy;
    spy.Register(CExtHookSpy::EHSEF_MOUSE_WHEEL);
    MOUSEHOOKSTRUCTEX mhs = {};
    mhs.hwnd = (HWND)0x1234;
    mhs.pt = POINT{300, -20};
    // The wheel delta is in the high word; the low word holds a value that must not reach the spy.
    mhs.mouseData = MAKELONG(0x5678, (WORD)-WHEEL_DELTA);
    for (bool bLater : {false, true}) {
        g_bWin2000OrLater = bLater;
        // With false the call returns false and the spy hears nothing. Only the second round
        // records a message, hence the size of 1 below.
        EXPECT_EQ(spy.SpyMouseWheel(WM_MOUSEWHEEL, &mhs), bLater);
    }
    CExtHookSpy::g_pfnIsWin2000OrLater = pfnSaved;
    ASSERT_EQ(spy.m_wheels.size(), 1u);
    const MSG& m = spy.m_wheels[0];
    EXPECT_EQ(m.hwnd, (HWND)0x1234);
    EXPECT_EQ(m.message, (UINT)WM_MOUSEWHEEL);
    // The low word 0x5678 is gone and the delta -120 is kept, giving 0xFF880000. The cast to DWORD
    // avoids sign extension into a 64-bit WPARAM.
    EXPECT_EQ(m.wParam, (WPARAM)(DWORD)MAKELONG(0, (WORD)-WHEEL_DELTA));
    // The position is packed as two words, so the negative y must survive as the 16-bit form of
    // -20.
    EXPECT_EQ(m.lParam, MAKELPARAM(300, (WORD)-20));
}
