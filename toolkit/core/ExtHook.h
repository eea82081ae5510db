// Window hook sinks (per-window subclass chains) and thread hook spies
// (per-thread Windows hooks fanned out to registered spies).
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

// Watches and intercepts the messages of windows it does not own.
class CExtHookSink
{
public:
    typedef CList<HWND, HWND> HookedWndList_t;

    explicit CExtHookSink(bool bEnableDispatch = true);
    virtual ~CExtHookSink();

    // True: the chain deletes the sink when it leaves a window.
    virtual bool IsAutoDeleteSink() { return false; }
    // Previous procedure of the window whose message is being dispatched.
    virtual LRESULT DefaultWithParams(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefaultWithMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT Default();
    // Before the previous procedure; true consumes the message (lResult returned).
    virtual bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam);
    // After the previous procedure.
    virtual void OnHookWndMsgDone(LRESULT lResult, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool OnHookWndCommand(LRESULT& lResult, HWND hWnd, UINT nNotifyCode, UINT nID, HWND hWndCtrl);
    virtual bool OnHookWndNotify(LRESULT& lResult, HWND hWnd, WPARAM wParam, LPARAM lParam);
    virtual bool OnHookWndPaint(LRESULT& lResult, HWND hWnd, WPARAM wParam);
    virtual bool OnHookWndEraseBkgnd(LRESULT& lResult, HWND hWnd, HDC hDC);
    virtual bool OnHookWndPrint(LRESULT& lResult, HWND hWnd, HDC hDC);
    virtual bool OnHookWndNcPaint(LRESULT& lResult, HWND hWnd, HRGN hRgn);
    virtual void OnHookWndDestroyed() {}
    virtual void OnHookWndAttached(HWND hWnd);
    virtual void OnHookWndDetached(HWND hWnd);
    virtual bool SetupHookWndSink(HWND hWnd, bool bRemove = false, bool bAddToHead = false);
    virtual void RemoveAllWndHooks();

    bool IsHookedWindow(HWND hWnd) const;
    bool IsConsumingNcDestroy() const;
    void GetHookedWindows(HookedWndList_t& list) const;
    // Number of windows the toolkit currently keeps subclassed (for tests).
    static int GetHookedWindowCount();

protected:
    enum : BYTE
    {
        EHSEF_DISPATCH = 0x01,
        EHSEF_CONSUME_NCDESTROY = 0x02
    };
    BYTE m_nHookSinkFlags;

private:
    CExtHookSink(const CExtHookSink&) = delete;
    void operator=(const CExtHookSink&) = delete;
};

// Sees the input and message traffic of its thread before it reaches a window.
class CExtHookSpy
{
public:
    enum : DWORD
    {
        EHSEF_MOUSE_MOVE_CLIENT = 0x00000001,
        EHSEF_MOUSE_MOVE_NC = 0x00000002,
        EHSEF_MOUSE_CLICK_CLIENT = 0x00000004,
        EHSEF_MOUSE_CLICK_NC = 0x00000008,
        EHSEF_MOUSE_WHEEL = 0x00000010,
        EHSEF_MOUSE_ALL = 0x0000001F,
        EHSEF_KEYBOARD = 0x00000020,
        EHSEF_GET_MSG = 0x00000040,
        EHSEF_SYS_MSG_FILTER = 0x00000080,
        EHSEF_WND_PROC_IN = 0x00000100,
        EHSEF_WND_PROC_OUT = 0x00000200,
        // A seventh kind: focus changes (and the other computer-based-training events) before they
        // happen. The resizable dialog needs it to take the sent messages only while the focus is inside:
        // under Wine each sent message of a thread with a WH_CALLWNDPROC hook is a round trip to the
        // server (100-150 us against 2-3 us), and the info bar's dialog, open all the time, made a
        // 20000-node project take more than a minute to open.
        EHSEF_CBT = 0x00000400,
        EHSEF_KINDS = 0x000007FF,
        EHSEF_PRE_FIRST = 0x20000000,
        EHSEF_PRE_SECOND = 0x40000000,
        EHSEF_POST_LAST = 0x80000000,
        EHSEF_ROUTING = 0xE0000000,
    };

    explicit CExtHookSpy(DWORD dwEventMask = 0);
    virtual ~CExtHookSpy();

    // Raw hook data: each builds a MSG record and routes it; true consumes.
    virtual bool SpyMouseWheel(UINT message, const MOUSEHOOKSTRUCT* pMHS);
    virtual bool SpyMouseMove(HWND hWnd, UINT nFlags, int x, int y);
    virtual bool SpyMouseClick(HWND hWnd, UINT message, UINT nFlags, int x, int y);
    virtual bool SpyKey(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags);
    virtual bool SpyGetMessage(bool& bCallNextHook, LRESULT& lResult, int nCode, WPARAM wParam, LPARAM lParam);
    virtual bool SpySysMsgFilter(bool& bCallNextHook, LRESULT& lResult, int nCode, WPARAM wParam, LPARAM lParam);
    virtual bool SpyCallWndProc(bool& bCallNextHook, LRESULT& lResult, int nCode, WPARAM wParam, LPARAM lParam);
    virtual bool SpyCallWndProcRet(bool& bCallNextHook, LRESULT& lResult, int nCode, WPARAM wParam, LPARAM lParam);

    virtual bool OnSpyFirstChance(MSG*) { return false; }
    virtual bool OnSpySecondChance(MSG*) { return false; }
    virtual bool OnSpyLastChance(MSG*) { return false; }
    virtual bool OnSpyMouseWheel(MSG*) { return false; }
    virtual bool OnSpyMouseMove(MSG*) { return false; }
    virtual bool OnSpyMouseClick(MSG*) { return false; }
    virtual bool OnSpyKey(MSG*) { return false; }
    virtual bool OnSpyGetMessage(MSG*) { return false; }
    virtual bool OnSpyCallWndProc(MSG*) { return false; }
    virtual bool OnSpyCallWndProcRet(MSG*) { return false; }
    // Focus changes and the other computer-based-training events (EHSEF_CBT). Watches only: every spy sees
    // the event, and it always goes on.
    virtual void SpyCbt(int /*nCode*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {}

    // Registration with the calling thread's hooks.
    void Register(DWORD dwEventMask, bool bAddToHead = true);
    void Unregister(DWORD dwEventMask = 0xFFFFFFFF);
    DWORD GetEventMask() const { return m_dwEventMask; }
    static bool IsRegistered(const CExtHookSpy* pSpy);
    // Whether the system is Windows 2000 or later, which the wheel events need; installed by the
    // paint-manager owner, which keeps the system's version flags. NULL: taken as yes.
    static bool (*g_pfnIsWin2000OrLater)();
    // Hook of the calling thread for one event kind bit (null: not installed).
    static HHOOK GetThreadHook(DWORD dwKindBit);

private:
    friend struct HookSpyList_t;
    bool RouteSpyMsg(MSG* pMsg, bool (CExtHookSpy::*pfnKind)(MSG*), bool bLastChanceAlways = false);
    DWORD m_dwEventMask;
    DWORD m_dwThreadId; // thread whose hooks hold the spy (0: none)

    CExtHookSpy(const CExtHookSpy&) = delete;
    void operator=(const CExtHookSpy&) = delete;
};
