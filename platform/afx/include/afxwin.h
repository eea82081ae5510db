// Window and thread core of the application framework: command targets and
// message maps, windows, per-thread state, threads and the application.
#pragma once

#include <afx.h>
#include <afxtypes.h>
#include <afxgdi.h>
#include <commctrl.h>

#include <unordered_map>

class CCmdTarget;
class CWnd;
class CWinThread;
class CWinApp;
struct CCreateContext;

/////////////////////////////////////////////////////////////////////////////
// Message maps
//
// A message map is a static table of AFX_MSGMAP_ENTRY records per class,
// chained to the base class's table. Each entry holds the message (or the
// command/notification code and id range) and a member function pointer
// stored in a common type; nSig says how to crack the message for that
// function. A new ON_WM_XXX macro needs one AfxSig value and one case in the
// dispatch switch of CWnd::OnWndMsg.

#define AFX_MSG_CALL
typedef void (AFX_MSG_CALL CCmdTarget::*AFX_PMSG)(void);
typedef void (AFX_MSG_CALL CWnd::*AFX_PMSGW)(void);
typedef void (AFX_MSG_CALL CWinThread::*AFX_PMSGT)(void);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;      // window message, or 0xC000 for a registered message
    UINT nCode;         // control or command notification code
    UINT nID;           // control id (0 for window messages)
    UINT nLastID;       // last id of a range
    UINT_PTR nSig;      // AfxSig value, or the address of the UINT that holds a registered message
    AFX_PMSG pfn;       // handler
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Marks an entry whose message number is registered at run time.
#define AFX_REGISTERED_MESSAGE 0xC000

// Handler signatures. Names read result_arguments.
enum AfxSig : UINT_PTR
{
    AfxSig_end = 0,         // end of the table

    // window messages
    AfxSig_l_w_l,           // LRESULT (WPARAM, LPARAM)          ON_MESSAGE, ON_REGISTERED_MESSAGE
    AfxSig_i_CREATE,        // int (LPCREATESTRUCT)              ON_WM_CREATE
    AfxSig_v_v,             // void ()                           ON_WM_DESTROY, ON_WM_CLOSE, ON_WM_PAINT, ON_WM_NCDESTROY
    AfxSig_v_u_ii,          // void (UINT, int, int)             ON_WM_SIZE
    AfxSig_v_up,            // void (UINT_PTR)                   ON_WM_TIMER

    // thread messages
    AfxSig_v_w_l,           // void (WPARAM, LPARAM)             ON_THREAD_MESSAGE, ON_REGISTERED_THREAD_MESSAGE

    // commands (searched by OnCmdMsg)
    AfxSigCmd_v,            // void ()                           ON_COMMAND
};

// Command notification codes handed to OnCmdMsg.
#define CN_COMMAND 0

struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass*); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)nullptr } \
        }; \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap; \
    }

#define ON_MESSAGE(message, memberFxn) \
    { (UINT)(message), 0, 0, 0, AfxSig_l_w_l, \
      AfxMsgFnW(static_cast<LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)) },

// nMessageVariable is a UINT holding the number from RegisterWindowMessage;
// it is read when a message is dispatched, so it may be set after the map is built.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    { AFX_REGISTERED_MESSAGE, 0, 0, 0, (UINT_PTR)(const UINT*)(&(nMessageVariable)), \
      AfxMsgFnW(static_cast<LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)) },

#define ON_WM_CREATE() \
    { WM_CREATE, 0, 0, 0, AfxSig_i_CREATE, \
      AfxMsgFnW(static_cast<int (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT)>(&ThisClass::OnCreate)) },
#define ON_WM_DESTROY() \
    { WM_DESTROY, 0, 0, 0, AfxSig_v_v, \
      AfxMsgFnW(static_cast<void (AFX_MSG_CALL CWnd::*)(void)>(&ThisClass::OnDestroy)) },
#define ON_WM_NCDESTROY() \
    { WM_NCDESTROY, 0, 0, 0, AfxSig_v_v, \
      AfxMsgFnW(static_cast<void (AFX_MSG_CALL CWnd::*)(void)>(&ThisClass::OnNcDestroy)) },
#define ON_WM_CLOSE() \
    { WM_CLOSE, 0, 0, 0, AfxSig_v_v, \
      AfxMsgFnW(static_cast<void (AFX_MSG_CALL CWnd::*)(void)>(&ThisClass::OnClose)) },
#define ON_WM_PAINT() \
    { WM_PAINT, 0, 0, 0, AfxSig_v_v, \
      AfxMsgFnW(static_cast<void (AFX_MSG_CALL CWnd::*)(void)>(&ThisClass::OnPaint)) },
#define ON_WM_SIZE() \
    { WM_SIZE, 0, 0, 0, AfxSig_v_u_ii, \
      AfxMsgFnW(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, int, int)>(&ThisClass::OnSize)) },
#define ON_WM_TIMER() \
    { WM_TIMER, 0, 0, 0, AfxSig_v_up, \
      AfxMsgFnW(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT_PTR)>(&ThisClass::OnTimer)) },

#define ON_COMMAND(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, \
      static_cast<AFX_PMSG>(static_cast<void (AFX_MSG_CALL ThisClass::*)(void)>(&ThisClass::memberFxn)) },

#define ON_THREAD_MESSAGE(message, memberFxn) \
    { (UINT)(message), 0, 0, 0, AfxSig_v_w_l, \
      AfxMsgFnT(static_cast<void (AFX_MSG_CALL CWinThread::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)) },
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
    { AFX_REGISTERED_MESSAGE, 0, 0, 0, (UINT_PTR)(const UINT*)(&(nMessageVariable)), \
      AfxMsgFnT(static_cast<void (AFX_MSG_CALL CWinThread::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn)) },

/////////////////////////////////////////////////////////////////////////////
// CCmdTarget: base of every class that receives messages or commands.

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    virtual ~CCmdTarget();

    // Searches this object's message map (and its bases) for a command or
    // notification handler and calls it. nCode: LOWORD the notification code,
    // HIWORD the message (0 = WM_COMMAND).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Finds the entry of a map chain for the message, code and id (nullptr: none).
    static const AFX_MSGMAP_ENTRY* PASCAL FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg,
                                                           UINT nCode, UINT nID);

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

/////////////////////////////////////////////////////////////////////////////
// Handle maps: per thread, from a Windows handle to its wrapper object.
// Permanent entries belong to objects that own the handle (Attach/Detach);
// temporary entries are wrappers made by FromHandle for foreign handles and
// are deleted when the thread is idle.

class CHandleMap
{
public:
    typedef CObject* (*PFN_NEWTEMP)(HANDLE h);      // creates a wrapper attached to h
    typedef void (*PFN_DELETETEMP)(CObject* pTemp); // detaches and deletes a wrapper

    CHandleMap(PFN_NEWTEMP pfnNewTemp, PFN_DELETETEMP pfnDeleteTemp);
    ~CHandleMap();

    CObject* FromHandle(HANDLE h);              // permanent, else a temporary (made if needed)
    CObject* LookupPermanent(HANDLE h) const;
    CObject* LookupTemporary(HANDLE h) const;
    void SetPermanent(HANDLE h, CObject* pObject);
    void RemoveHandle(HANDLE h);                // permanent entry only
    void DeleteTemp();

private:
    CHandleMap(const CHandleMap&) = delete;
    void operator=(const CHandleMap&) = delete;

    PFN_NEWTEMP m_pfnNewTemp;
    PFN_DELETETEMP m_pfnDeleteTemp;
    std::unordered_map<HANDLE, CObject*> m_permanentMap;
    std::unordered_map<HANDLE, CObject*> m_temporaryMap;
};

CHandleMap* PASCAL afxMapHWND(BOOL bCreate = FALSE);

// While locked (count > 0) temporary objects survive idle time.
void AFXAPI AfxLockTempMaps();
BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);

/////////////////////////////////////////////////////////////////////////////
// Per-thread state

struct AFX_THREAD_STATE
{
    CWinThread* m_pCurrentWinThread = nullptr;  // thread object of this thread (nullptr: none)
    MSG m_msgCur = {};                          // message being pumped
    MSG m_lastSentMsg = {};                     // message being handled by a window (for Default)
    CWnd* m_pWndInit = nullptr;                 // window being created by CreateEx
    HHOOK m_hHookOldCbtFilter = nullptr;        // creation hook of this thread
    CHandleMap* m_pmapHWND = nullptr;           // HWND -> CWnd*
    int m_nTempMapLock = 0;
    POINT m_ptCursorLast = {};                  // for IsIdleMessage
    UINT m_nMsgLast = 0;
    char m_szTempClassName[96] = {};            // for AfxRegisterWndClass
};

AFX_THREAD_STATE* AFXAPI AfxGetThreadState();
const MSG* AFXAPI AfxGetCurrentMessage();
// Releases the calling thread's state (temporary objects, hook, maps).
void AFXAPI AfxTermThread(HINSTANCE hInstTerm = NULL);

/////////////////////////////////////////////////////////////////////////////
// CWnd

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
BOOL AFXAPI AfxUnhookWindowCreate();

// Registers (once) a window class with these attributes and returns its name
// (valid until the next call on this thread).
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = NULL,
                                   HBRUSH hbrBackground = NULL, HICON hIcon = NULL);
// Name of the framework's default window class.
#define AFX_WND_CLASS _T("VelkWnd")

class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    HWND m_hWnd;

    CWnd();
    virtual ~CWnd();

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const;       // nullptr also when called through a null pointer
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }

    static CWnd* PASCAL FromHandle(HWND hWnd);
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    HWND Detach();

    BOOL SubclassWindow(HWND hWnd);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = NULL);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();

    // Thin wrappers
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
        { return ::SendMessage(m_hWnd, message, wParam, lParam); }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
        { return ::PostMessage(m_hWnd, message, wParam, lParam); }
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                      void (CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = NULL)
        { return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer); }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    DWORD GetStyle() const { return (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd* GetParent() const;
    void SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
        { return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount); }
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
        { ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE)
        { MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }

    // Message handling
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();
    LRESULT Default();      // passes the message being handled to DefWindowProc

    // Calls PreTranslateMessage of the windows from pMsg->hwnd up to hWndStop.
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    static const MSG* PASCAL GetCurrentMessage();

    // Handlers of the default behaviour (all pass the message on).
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnNcDestroy();     // detaches, quits the thread for its main window, calls PostNcDestroy

protected:
    WNDPROC m_pfnSuper;     // window procedure replaced by AfxWndProc (nullptr: ::DefWindowProc)

    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend void _AfxAttachWndInit(AFX_THREAD_STATE* pState, HWND hWnd);

    DECLARE_MESSAGE_MAP()

    // --- dialog support (defined with the dialogs) ---
public:
    int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    CWnd* GetDlgItem(int nID) const;
    int m_nModalResult = 0;
    DWORD m_nFlags = 0;     // WF_* flags
    // --- end of dialog support ---
};

/////////////////////////////////////////////////////////////////////////////
// CWinThread

typedef UINT (AFX_CDECL* AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    virtual ~CWinThread();

    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

    CWnd* m_pMainWnd;       // its destruction ends the thread's message loop
    CWnd* m_pActiveWnd;
    BOOL m_bAutoDelete;     // delete the object when the thread ends
    HANDLE m_hThread;
    DWORD m_nThreadID;
    operator HANDLE() const { return m_hThread; }

    int GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
    BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
        { return ::PostThreadMessage(m_nThreadID, message, wParam, lParam); }

    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual int ExitInstance();
    virtual CWnd* GetMainWnd();
    virtual void Delete();  // deletes the object if m_bAutoDelete

    // Calls the thread message map's handler of a message without a window.
    BOOL DispatchThreadMessageEx(MSG* pMsg);

    LPVOID m_pThreadParams;         // worker threads
    AFX_THREADPROC m_pfnThreadProc; // nullptr for user-interface threads

protected:
    void CommonConstruct();

    DECLARE_MESSAGE_MAP()
};

// Stores a typed handler of a CWnd or CWinThread in the common pointer type.
// The dispatcher reads the pointer back with the type its AfxSig names.
template <class To, class From>
inline To _AfxPmfCast(From pfn)
{
    static_assert(sizeof(To) == sizeof(From), "member function pointers of one class hierarchy");
    union { From from; To to; } u;
    u.from = pfn;
    return u.to;
}
template <class F>
inline AFX_PMSG AfxMsgFnW(F pfn)
{
    return static_cast<AFX_PMSG>(_AfxPmfCast<AFX_PMSGW>(pfn));
}
template <class F>
inline AFX_PMSG AfxMsgFnT(F pfn)
{
    return static_cast<AFX_PMSG>(_AfxPmfCast<AFX_PMSGT>(pfn));
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                  int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                  DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass,
                                  int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                  DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
[[noreturn]] void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
BOOL AFXAPI AfxPumpMessage();

/////////////////////////////////////////////////////////////////////////////
// CWinApp: the application, the thread object of the main thread. A program
// defines exactly one (theApp); WinMain comes from the library.

#ifndef AFX_IDS_APP_TITLE
#define AFX_IDS_APP_TITLE 0xE000
#endif

class CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = NULL);
    virtual ~CWinApp();

    LPCTSTR m_pszAppName;   // from the constructor, else string AFX_IDS_APP_TITLE, else m_pszExeName
    LPCTSTR m_pszExeName;   // file name of the program without extension
    HINSTANCE m_hInstance;
    LPTSTR m_lpCmdLine;
    int m_nCmdShow;
    // The registry profile (SetRegistryKey, Get/WriteProfileXxx) is added here.

    virtual BOOL InitApplication();
    virtual BOOL InitInstance() override;
    virtual int Run() override;
    virtual int ExitInstance() override;

    // Sets the handles and names from the module (called by AfxWinInit).
    void SetCurrentHandles();

    DECLARE_MESSAGE_MAP()
};

CWinApp* AFXAPI AfxGetApp();
LPCTSTR AFXAPI AfxGetAppName();

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
void AFXAPI AfxWinTerm();
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// Dialogs and control wrappers.
#include <afxdialog.h>
#include <afxctl.h>
