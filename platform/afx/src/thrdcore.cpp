// Per-thread state, threads and their message loop.
#include <afxwin.h>
#include <afxpriv.h>

#include <process.h>

// The application object of the program (nullptr in programs without one).
CWinApp* _afxCurrentWinApp = nullptr;

/////////////////////////////////////////////////////////////////////////////
// Per-thread state

static DWORD AfxThreadStateSlot()
{
    // Allocated by the first call from whichever thread comes first. All threads share this one
    // index, while the value stored under it differs per thread.
    static const DWORD slot = ::TlsAlloc();
    return slot;
}

// Returns the calling thread's state and creates it on first use, so a thread not started through
// AfxBeginThread gets one too. The last error is put back at the end because TlsGetValue clears it
// on success.
AFX_THREAD_STATE* AFXAPI AfxGetThreadState()
{
    DWORD slot = AfxThreadStateSlot();
    DWORD dwLastError = ::GetLastError(); // callers may be between a call and its GetLastError
    auto* pState = static_cast<AFX_THREAD_STATE*>(::TlsGetValue(slot));
    if (pState == nullptr) {
        pState = new AFX_THREAD_STATE;
        ::TlsSetValue(slot, pState);
    }
    ::SetLastError(dwLastError);
    return pState;
}

const MSG* AFXAPI AfxGetCurrentMessage()
{
    return &AfxGetThreadState()->m_msgCur;
}

void AFXAPI AfxToolTipTerm(AFX_THREAD_STATE* pState);

// Frees the calling thread's state. The slot is read directly, since AfxGetThreadState would
// create a state merely to destroy it. A second call finds null in the slot and returns.
void AFXAPI AfxTermThread(HINSTANCE)
{
    DWORD slot = AfxThreadStateSlot();
    auto* pState = static_cast<AFX_THREAD_STATE*>(::TlsGetValue(slot));
    if (pState == nullptr)
        return;
    AfxToolTipTerm(pState);
    if (pState->m_pmapHWND != nullptr) {
        pState->m_pmapHWND->DeleteTemp();
        delete pState->m_pmapHWND;
        pState->m_pmapHWND = nullptr;
    }
    if (pState->m_hHookOldCbtFilter != nullptr)
        ::UnhookWindowsHookEx(pState->m_hHookOldCbtFilter);
    ::TlsSetValue(slot, nullptr);
    delete pState;
}

/////////////////////////////////////////////////////////////////////////////
// Application and thread lookup

CWinApp* AFXAPI AfxGetApp()
{
    return _afxCurrentWinApp;
}

LPCTSTR AFXAPI AfxGetAppName()
{
    return _afxCurrentWinApp != nullptr ? _afxCurrentWinApp->m_pszAppName : nullptr;
}

CWinThread* AFXAPI AfxGetThread()
{
    return AfxGetThreadState()->m_pCurrentWinThread;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread != nullptr ? pThread->GetMainWnd() : nullptr;
}

/////////////////////////////////////////////////////////////////////////////
// Thread start

namespace {

// Handshake block on the stack of CreateThread. It stays valid until the new thread sets hEvent,
// because the creator waits for that before it can return.
struct AFX_THREAD_STARTUP
{
    CWinThread* pThread;
    HANDLE hEvent;  // set by the new thread when it is ready
    HANDLE hEvent2; // set by the creator to let the thread run
    BOOL bError;
};

// Registers the object as the thread's current one, reports ready, waits for release, then runs
// the thread procedure or InitInstance and Run. When InitInstance returns FALSE, Run is skipped
// and ExitInstance gives the exit code. All three paths end in AfxEndThread.
unsigned __stdcall AfxThreadEntry(void* pParam)
{
    auto* pStartup = static_cast<AFX_THREAD_STARTUP*>(pParam);
    CWinThread* pThread = pStartup->pThread;

    AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_pCurrentWinThread = pThread;
    // Make the message queue now, so that thread messages posted as soon as
    // AfxBeginThread returns are kept.
    MSG msg;
    ::PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);

    HANDLE hEvent2 = pStartup->hEvent2;
    ::SetEvent(pStartup->hEvent); // pStartup is gone after this
    ::WaitForSingleObject(hEvent2, INFINITE);
    ::CloseHandle(hEvent2);

    UINT nResult;
    if (pThread->m_pfnThreadProc != nullptr) {
        nResult = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
    } else if (!pThread->InitInstance()) {
        nResult = (UINT)pThread->ExitInstance();
    } else {
        nResult = (UINT)pThread->Run();
    }
    AfxEndThread(nResult);
}

} // namespace

// Returns once the new thread has its state and message queue. Two events order this: hEvent says
// the thread is ready, hEvent2 lets it go on. Neither the thread procedure nor InitInstance starts
// before hEvent2 is set. The object must not have a thread yet; on failure both events are closed
// and m_hThread stays null.
BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    ASSERT(m_hThread == nullptr);
    AFX_THREAD_STARTUP startup = {};
    startup.pThread = this;
    startup.hEvent = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    startup.hEvent2 = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (startup.hEvent == nullptr || startup.hEvent2 == nullptr) {
        if (startup.hEvent)
            ::CloseHandle(startup.hEvent);
        if (startup.hEvent2)
            ::CloseHandle(startup.hEvent2);
        return FALSE;
    }

    // Suspended until m_hThread and m_nThreadID are set.
    unsigned nThreadID = 0;
    // Of the caller's flags, just the stack reservation one is passed on here; a wish for
    // CREATE_SUSPENDED is met further down.
    m_hThread =
        (HANDLE)_beginthreadex(lpSecurityAttrs, nStackSize, &AfxThreadEntry, &startup,
                               CREATE_SUSPENDED | (dwCreateFlags & STACK_SIZE_PARAM_IS_A_RESERVATION), &nThreadID);
    if (m_hThread == nullptr) {
        ::CloseHandle(startup.hEvent);
        ::CloseHandle(startup.hEvent2);
        return FALSE;
    }
    m_nThreadID = nThreadID;
    ::ResumeThread(m_hThread);
    ::WaitForSingleObject(startup.hEvent, INFINITE);
    ::CloseHandle(startup.hEvent);

    // The thread is initialised and waits; hold it if asked to, then release it.
    if (dwCreateFlags & CREATE_SUSPENDED)
        ::SuspendThread(m_hThread);
    ::SetEvent(startup.hEvent2); // the thread closes it
    return TRUE;
}

// Starts a new thread object suspended, sets its priority and lets it run
// unless the caller asked for it suspended; deletes it when it cannot start.
static CWinThread* StartThread(CWinThread* pThread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                               LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // Suspended even when the caller did not ask for it: with m_bAutoDelete set, a running thread
    // may end and delete pThread at any moment, so the priority has to be set before it runs.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        pThread->Delete();
        return nullptr;
    }
    VERIFY(pThread->SetThreadPriority(nPriority));
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        VERIFY(pThread->ResumeThread() != (DWORD)-1);
    // A caller that needs the object or its handle after the thread ends starts it suspended,
    // clears m_bAutoDelete and then resumes it.
    return pThread;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (pfnThreadProc == nullptr)
        return nullptr;
    CWinThread* pThread = new CWinThread(pfnThreadProc, pParam);
    return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

// The object's own InitInstance decides whether the message loop runs. A class not derived from
// CWinThread is refused here because the static_cast below relies on that base.
CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (pThreadClass == nullptr || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)))
        return nullptr;
    CWinThread* pThread = static_cast<CWinThread*>(pThreadClass->CreateObject());
    if (pThread == nullptr)
        return nullptr;
    pThread->m_pThreadParams = nullptr;
    return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

namespace {
// Added while the program starts (static initialisation), before a second
// thread exists; read as threads end.
AFX_THREAD_END_HOOK s_apfnThreadEnd[8];
int s_nThreadEndHooks = 0;
} // namespace

// Holds 8 hooks; a ninth is refused with FALSE, as is a null one. Duplicates are not looked for,
// so a hook added twice runs twice.
BOOL AFXAPI AfxAddThreadEndHook(AFX_THREAD_END_HOOK pfnHook)
{
    if (pfnHook == nullptr || s_nThreadEndHooks == (int)(sizeof(s_apfnThreadEnd) / sizeof(s_apfnThreadEnd[0])))
        return FALSE;
    s_apfnThreadEnd[s_nThreadEndHooks++] = pfnHook;
    return TRUE;
}

// Ends the calling thread without running the destructors of objects on its stack. The order
// matters: the thread object is detached before it may delete itself, the hooks run while the
// thread state still exists, and then AfxTermThread frees that state. Hooks therefore find no
// current thread object.
void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    CWinThread* pThread = pState->m_pCurrentWinThread;
    if (pThread != nullptr) {
        pState->m_pCurrentWinThread = nullptr;
        if (bDelete)
            pThread->Delete();
    }
    for (int i = 0; i < s_nThreadEndHooks; i++)
        s_apfnThreadEnd[i]();
    AfxTermThread();
    _endthreadex(nExitCode);
    for (;;)
        ; // not reached
}

/////////////////////////////////////////////////////////////////////////////
// CWinThread

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

void CWinThread::CommonConstruct()
{
    m_pMainWnd = nullptr;
    m_pActiveWnd = nullptr;
    m_bAutoDelete = TRUE;
    m_hThread = nullptr;
    m_nThreadID = 0;
}

CWinThread::CWinThread() : m_pThreadParams(nullptr), m_pfnThreadProc(nullptr)
{
    CommonConstruct();
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pThreadParams(pParam), m_pfnThreadProc(pfnThreadProc)
{
    CommonConstruct();
}

// Closing the handle does not stop a running thread. The object may be destroyed on a thread other
// than its own, so the current-thread pointer is cleared just when it refers to this object.
CWinThread::~CWinThread()
{
    if (m_hThread != nullptr)
        ::CloseHandle(m_hThread);
    // Without making a state for a thread that has none (any more).
    DWORD dwLastError = ::GetLastError();
    auto* pState = static_cast<AFX_THREAD_STATE*>(::TlsGetValue(AfxThreadStateSlot()));
    ::SetLastError(dwLastError);
    if (pState != nullptr && pState->m_pCurrentWinThread == this)
        pState->m_pCurrentWinThread = nullptr;
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

CWnd* CWinThread::GetMainWnd()
{
    if (m_pActiveWnd != nullptr)
        return m_pActiveWnd;
    return m_pMainWnd;
}

BOOL CWinThread::InitInstance()
{
    return FALSE; // a user-interface thread overrides it
}

int CWinThread::ExitInstance()
{
    // The code of WM_QUIT.
    return (int)AfxGetThreadState()->m_msgCur.wParam;
}

// Alternates idle work and pumping. With the count at 0, OnIdle(0) updates the user interface and
// returns TRUE, then OnIdle(1) frees temporary objects and returns FALSE. After that PumpMessage
// blocks in GetMessage until something arrives. A message accepted by IsIdleMessage sets the count
// back to 0, and the round starts again once the queue is empty.
int CWinThread::Run()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        while (bIdle && !::PeekMessage(&pState->m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&pState->m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&pState->m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL AFXAPI AfxPumpMessage()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    BOOL bRet = ::GetMessage(&pState->m_msgCur, nullptr, 0, 0);
    if (bRet == 0 || bRet == -1)
        return FALSE; // WM_QUIT, or the queue is gone
    CWinThread* pThread = pState->m_pCurrentWinThread;
    if (pThread == nullptr || !pThread->PreTranslateMessage(&pState->m_msgCur)) {
        ::TranslateMessage(&pState->m_msgCur);
        ::DispatchMessage(&pState->m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PumpMessage()
{
    return AfxPumpMessage();
}

// Messages without a window, such as those of PostThreadMessage, have no window procedure to go
// to, so the thread's message map is tried first. What it does not handle goes on to the walk up
// the window tree.
BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == nullptr && DispatchThreadMessageEx(pMsg))
        return TRUE;
    CWnd* pMainWnd = GetMainWnd();
    return CWnd::WalkPreTranslateTree(pMainWnd->GetSafeHwnd(), pMsg);
}

union ThreadMessageFunctions
{
    AFX_PMSGT pfn;
    void (AFX_MSG_CALL CWinThread::*pfn_v_w_l)(WPARAM, LPARAM);
};

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg)
{
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), pMsg->message, 0, 0);
    if (e == nullptr)
        return FALSE;
    // An entry found by a fixed message number must have the void (WPARAM, LPARAM) signature, or
    // the call below would go through the wrong type. Entries for registered messages are exempt
    // from this test.
    if (e->nMessage != AFX_REGISTERED_MESSAGE && e->nSig != AfxSig_v_w_l)
        return FALSE;
    ThreadMessageFunctions tmf;
    tmf.pfn = e->pfn;
    (this->*tmf.pfn_v_w_l)(pMsg->wParam, pMsg->lParam);
    return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // Mouse moves without moving, paints and the caret's timer do not start
    // another round of idle processing.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Position and kind must both match the last move. Of two WM_MOUSEMOVE in a row at (10,
        // 10), the second returns FALSE; a WM_NCMOUSEMOVE at the same point then returns TRUE, as
        // the kind differs.
        if (pState->m_ptCursorLast.x == pMsg->pt.x && pState->m_ptCursorLast.y == pMsg->pt.y
            && pMsg->message == pState->m_nMsgLast)
            return FALSE;
        pState->m_ptCursorLast = pMsg->pt;
        pState->m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* caret blink timer */;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        // Bring the user interface (bars, frame titles) up to date.
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr && ::IsWindowVisible(pMainWnd->m_hWnd)
            && !::IsIconic(pMainWnd->m_hWnd)) {
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    // Free the temporary objects unless someone holds them.
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // A nonzero count means temporary objects are still in use; freeing them then waits for a
    // later idle round.
    if (pState->m_nTempMapLock == 0) {
        AfxLockTempMaps();
        AfxUnlockTempMaps(TRUE);
    }
    return FALSE;
}
