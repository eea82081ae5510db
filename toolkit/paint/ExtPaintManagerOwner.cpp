#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintManagerRelay.h"

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/core/ExtRegistry.h"
#include "toolkit/core/ExtThreadState.h"
#include "toolkit/paint/ExtPaintThemeList.h"

#include <afxext.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

CExtPaintManager::CExtPaintManagerAutoPtr g_PaintManager EXT_GLOBAL_ORDER(EXT_GP_PAINT_MANAGER, 0);

// Painters of the small marks for the command icons (0 check, 1
// indeterminate, 2 radio dot) and the window that relays system changes.
static void PaintMarkHook(int nKind, HDC hDC, int x, int y, COLORREF clr)
{
    CDC* pDC = CDC::FromHandle(hDC);
    if (pDC == NULL)
        return;
    if (nKind == 0)
        PaintCheckMark(*pDC, x, y, clr);
    else if (nKind == 1)
        PaintIndeterminateMark(*pDC, x, y, clr);
    else if (nKind == 2)
        PaintRadioDot(*pDC, x, y, clr);
}

static COLORREF GetMarkColorHook(CExtPaintManager* pPM)
{
    return pPM != NULL ? pPM->GetColor(COLOR_BTNTEXT) : ::GetSysColor(COLOR_BTNTEXT);
}

static bool BuildDisabledImageHook(CExtPaintManager* pPM, CExtCmdIcon* pIcon)
{
    return pPM->BuildIconDisabledImage(pIcon);
}

static bool IsWin2000OrLaterHook()
{
    return g_PaintManager.IsWin2000OrLater();
}

static bool IsNotificationSourceHook(HWND hWnd)
{
    return g_PaintManager.IsNotificationSourceWnd(hWnd);
}

// ---- theme listener list ----

static void RegisterBridgeHook(CExtPmBridge* pBridge, bool bAddTail)
{
    g_PaintManager.RegisterBridge(pBridge, bAddTail);
}

static void UnregisterBridgeHook(CExtPmBridge* pBridge)
{
    g_PaintManager.UnregisterBridge(pBridge);
}

static CExtPaintManager* GetPaintManagerHook()
{
    return g_PaintManager.GetPaintManager();
}

static const CExtAnimationParameters* GetThemeAnimationParametersHook(int nType, const CExtAnimationClient* pClient)
{
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    return pPM != NULL ? pPM->GetAnimationParameters(nType, NULL, pClient, 0) : NULL;
}

static HFONT GetNormalFontHook()
{
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    return pPM != NULL ? pPM->GetFont(CExtPaintManager::FONT_NORMAL) : NULL;
}

static bool IsCompositionEnabledHook()
{
    return g_PaintManager.IsWinVistaOrLater() && g_PaintManager.m_DWM.IsCompositionEnabled();
}

// ---- the owner ----

CExtPaintManager::CExtPaintManagerAutoPtr::CExtPaintManagerAutoPtr()
    : m_pPaintManager(NULL), m_nWheelFlags(0), m_nWheelLines(3), m_strOsVersion(_T("Unknown")), m_nOsFlagsA(0),
      m_nOsFlagsB(0), m_nDpiX(96), m_nDpiY(96), m_nDpiXY(96), m_nDpiFlags(0x0F), m_nInstallLock(0),
      m_nMsgPaintManagerChanged(0), m_nTaskbandFlags(0), m_nVisualStyleLevel(0), m_nAutoNotifyFlags(1),
      m_hMsImg32(NULL), m_pfnGradientFill(NULL), m_pfnAlphaBlend(NULL), m_pfnAlphaDIBBlend(NULL),
      m_pfnTransparentBlt(NULL), m_pfnTransparentDIBits(NULL), m_hUser32(NULL), m_pfnAnimateWindow(NULL),
      m_pfnSetLayeredWindowAttributes(NULL), m_pfnUpdateLayeredWindow(NULL), m_pfnPrintWindow(NULL), m_nLayeredFlags(0)
{
    ::InitializeCriticalSection(&m_csLock);
    m_nMsgPaintManagerChanged =
        ::RegisterWindowMessage(_T("CExtPaintManager::CExtPaintManagerAutoPtr::m_nMsgPaintManagerChanged"));
    if (this == &g_PaintManager) {
        CExtCmdIcon::g_pfnPaintMark = PaintMarkHook;
        CExtCmdIcon::g_pfnGetMarkColor = GetMarkColorHook;
        CExtCmdIcon::g_pfnBuildDisabledImage = BuildDisabledImageHook;
        CExtHookSpy::g_pfnIsWin2000OrLater = IsWin2000OrLaterHook;
        CExtCmdManager::g_pfnIsNotificationSource = IsNotificationSourceHook;
        CExtPmBridge::g_pfnRegister = RegisterBridgeHook;
        CExtPmBridge::g_pfnUnregister = UnregisterBridgeHook;
        CExtPmBridge::g_pfnGetPaintManager = GetPaintManagerHook;
        CExtPmBridge::g_pfnIsCompositionEnabled = IsCompositionEnabledHook;
        CExtResourceManager::g_pfnGetNormalFont = GetNormalFontHook;
        CExtAnimationClient::g_pfnGetThemeAnimationParameters = GetThemeAnimationParametersHook;
    }
    memset(m_clrTaskband, 0, sizeof(m_clrTaskband));
    memset(&m_osVerData, 0, sizeof(m_osVerData));
    m_osVerData.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExA(&m_osVerData);
#pragma GCC diagnostic pop
    CString strName = SetOsFlags(m_osVerData, m_nOsFlagsA, m_nOsFlagsB);
    if (!IsWin2000OrLater())
        m_nDpiFlags &= ~0x08;
    m_strOsVersion.Format(_T("%s v.%lu.%lu (build %lu) %s"), (LPCTSTR)strName, m_osVerData.dwMajorVersion,
                          m_osVerData.dwMinorVersion, m_osVerData.dwBuildNumber, m_osVerData.szCSDVersion);
    InitUserExApi();
    if (IsWin2000OrLater()) {
        m_hMsImg32 = ::LoadLibrary(_T("msimg32.dll"));
        if (m_hMsImg32 != NULL) {
            m_pfnGradientFill = ::GetProcAddress(m_hMsImg32, "GradientFill");
            m_pfnAlphaBlend = ::GetProcAddress(m_hMsImg32, "AlphaBlend");
            m_pfnAlphaDIBBlend = ::GetProcAddress(m_hMsImg32, "AlphaDIBBlend");
            m_pfnTransparentBlt = ::GetProcAddress(m_hMsImg32, "TransparentBlt");
            m_pfnTransparentDIBits = ::GetProcAddress(m_hMsImg32, "TransparentDIBits");
        }
    }
    m_hUser32 = ::LoadLibrary(_T("user32.dll"));
    if (m_hUser32 != NULL) {
        m_pfnAnimateWindow = ::GetProcAddress(m_hUser32, "AnimateWindow");
        m_pfnSetLayeredWindowAttributes = ::GetProcAddress(m_hUser32, "SetLayeredWindowAttributes");
        m_pfnUpdateLayeredWindow = ::GetProcAddress(m_hUser32, "UpdateLayeredWindow");
        m_pfnPrintWindow = ::GetProcAddress(m_hUser32, "PrintWindow");
        typedef BOOL(WINAPI * PFN_SetProcessDPIAware)();
        PFN_SetProcessDPIAware pfn =
            (PFN_SetProcessDPIAware)(void (*)())::GetProcAddress(m_hUser32, "SetProcessDPIAware");
        if (pfn != NULL)
            pfn();
    }
    HDC hDC = ::GetDC(NULL);
    if (hDC != NULL) {
        ReadDpi(hDC);
        ::ReleaseDC(NULL, hDC);
    }
    if (IsWin2000OrLater() && CExtPaintManager::GetDisplayBitsPerPixel() >= 15 && m_pfnUpdateLayeredWindow != NULL)
        m_nLayeredFlags |= 1;
}

namespace {
class CLock
{
public:
    explicit CLock(CRITICAL_SECTION& cs) : m_cs(cs) { ::EnterCriticalSection(&m_cs); }
    ~CLock() { ::LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION& m_cs;
    CLock(const CLock&) = delete;
    void operator=(const CLock&) = delete;
};
} // namespace

CExtPaintManager::CExtPaintManagerAutoPtr::~CExtPaintManagerAutoPtr()
{
    m_listBridges.RemoveAll();
    if (m_hMsImg32 != NULL)
        ::FreeLibrary(m_hMsImg32);
    if (m_hUser32 != NULL)
        ::FreeLibrary(m_hUser32);
    m_hMsImg32 = m_hUser32 = NULL;
    m_pfnGradientFill = NULL;
    delete m_pPaintManager;
    m_pPaintManager = NULL;
    while (!m_listRetired.IsEmpty())
        delete m_listRetired.RemoveHead();
    ::DeleteCriticalSection(&m_csLock);
}

void CExtPaintManager::CExtPaintManagerAutoPtr::ReadDpi(HDC hDC)
{
    SetDpi(::GetDeviceCaps(hDC, LOGPIXELSX), ::GetDeviceCaps(hDC, LOGPIXELSY));
}

void CExtPaintManager::CExtPaintManagerAutoPtr::SetDpi(int nDpiX, int nDpiY)
{
    m_nDpiX = nDpiX;
    m_nDpiY = nDpiY;
    m_nDpiXY = (nDpiX + nDpiY) / 2;
}

// Flags A: 0 Win32s, 1 Windows 9x, 2 Windows 95, 3 Windows 98, 4 Windows 98
// or later, 5 NT family, 6 NT 4, 7 Windows 2000. Flags B: 0 Windows XP, 1 NT 4
// or later, 2 Windows 2000 or later, 3 Windows XP or later, 4 Vista, 5 Vista
// or later, 6 Windows 7, 7 Windows 7 or later.
CString CExtPaintManager::CExtPaintManagerAutoPtr::SetOsFlags(const OSVERSIONINFOA& ovi, BYTE& a, BYTE& b)
{
    a = b = 0;
    CString strName;
    DWORD nMajor = ovi.dwMajorVersion, nMinor = ovi.dwMinorVersion;
    switch (ovi.dwPlatformId) {
        case VER_PLATFORM_WIN32s:
            a |= 0x01;
            strName = _T("Win32s");
            break;
        case VER_PLATFORM_WIN32_WINDOWS:
            a |= 0x02;
            strName = _T("Windows ");
            if (nMajor == 4 && nMinor == 0) {
                a |= 0x04;
                strName += _T("95");
            } else if (nMajor == 4 && nMinor > 0) {
                a |= 0x10 | 0x08;
                strName += _T("98");
            } else if (nMajor > 4) {
                a |= 0x10;
                strName += _T("98 or later");
            }
            break;
        case VER_PLATFORM_WIN32_NT:
            a |= 0x20;
            if (nMajor == 6 && nMinor == 0) {
                b |= 0x10;
                strName = _T("Windows Vista");
            } else if (nMajor == 6) {
                b |= 0x40;
                strName = _T("Windows 7");
            } else if (nMajor == 5 && nMinor == 0) {
                a |= 0x80;
                strName = _T("Windows 2000");
            } else if (nMajor == 5 && nMinor == 1) {
                b |= 0x01;
                strName = _T("Windows XP");
            } else if (nMajor == 5) {
                // 5.2: no name of its own
            } else {
                if (nMajor == 4)
                    a |= 0x40;
                strName = _T("Windows NT");
            }
            if (nMajor >= 4)
                b |= 0x02;
            if (nMajor >= 5)
                b |= 0x04;
            if (nMajor > 5 || (nMajor == 5 && nMinor >= 1))
                b |= 0x08;
            if (nMajor >= 6)
                b |= 0x20;
            // Every version after 6.0 is "Windows 7 or later", 10.0 included.
            if (nMajor > 6 || (nMajor == 6 && nMinor >= 1))
                b |= 0x80;
            break;
        default: break;
    }
    return strName;
}

void CExtPaintManager::CExtPaintManagerAutoPtr::InitUserExApi()
{
    m_nTaskbandFlags &= ~1;
    m_nVisualStyleLevel = 0;
    if (!m_UxTheme.IsAppThemed())
        return;
    WCHAR szFile[260], szColor[260];
    memset(szFile, 0, sizeof(szFile));
    memset(szColor, 0, sizeof(szColor));
    if (m_UxTheme.GetCurrentThemeName(szFile, 260, szColor, 260, NULL, 0) == S_OK) {
        CharLowerW(szFile);
        CharLowerW(szColor);
        if (wcsstr(szFile, L"luna.msstyles") != NULL) {
            if (wcscmp(szColor, L"normalcolor") == 0)
                m_nVisualStyleLevel = 1;
            else if (wcscmp(szColor, L"homestead") == 0)
                m_nVisualStyleLevel = 2;
            else if (wcscmp(szColor, L"metallic") == 0)
                m_nVisualStyleLevel = 3;
        } else if (wcsstr(szFile, L"royale.msstyles") != NULL && wcscmp(szColor, L"normalcolor") == 0) {
            m_nVisualStyleLevel = 4;
        }
    }
    // A handle of its own: the wrapper's cached handle stays with the painters.
    typedef HTHEME(WINAPI * PFN_Open)(HWND, LPCWSTR);
    typedef HRESULT(WINAPI * PFN_Close)(HTHEME);
    typedef HRESULT(WINAPI * PFN_Color)(HTHEME, int, int, int, COLORREF*);
    PFN_Open pfnOpen = (PFN_Open)(void (*)())m_UxTheme.GetEntry(CExtUxTheme::ENTRY_OpenThemeData);
    PFN_Close pfnClose = (PFN_Close)(void (*)())m_UxTheme.GetEntry(CExtUxTheme::ENTRY_CloseThemeData);
    PFN_Color pfnColor = (PFN_Color)(void (*)())m_UxTheme.GetEntry(CExtUxTheme::ENTRY_GetThemeColor);
    if (pfnOpen == NULL || pfnClose == NULL || pfnColor == NULL)
        return;
    HTHEME hTheme = pfnOpen(::GetDesktopWindow(), L"TASKBAND");
    if (hTheme == NULL)
        return;
    static const int arrProps[7] = {3804, 3805, 3806, 3807, 3808, 3821, 3823};
    int nRead = 0;
    for (; nRead < 7; ++nRead) {
        if (pfnColor(hTheme, 2, 0, arrProps[nRead], &m_clrTaskband[nRead]) != S_OK)
            break;
    }
    if (nRead == 7)
        m_nTaskbandFlags |= 1;
    pfnClose(hTheme);
}

// ---- listeners of another UI thread's windows ----
//
// A listener whose window belongs to another UI thread (a CAN monitor's) is
// called on that thread: each thread that registers listeners gets a relay
// (a message-only window and a queue of calls), and the notifying thread
// queues it one call that names that thread's listeners in list order, posts
// the window a wake-up and waits for the call. While it waits it answers sent
// messages and runs the calls queued for its own thread, so two threads that
// notify each other at once both go on. The wait ends after kRelayWaitMs at
// the latest: a thread that waits for the notifier in some other way gets the
// call once it runs its messages again. A thread that let such a wait run
// out is not waited for again until it has run its queue: one without a
// message loop costs one time-out, not one per notification. A late call is
// made only while its theme still exists and its listener is listed.
//
// A framework thread's relay goes when the thread ends (its window, its map
// entry and its queued calls, which end their notifiers' waits); another
// thread's is dropped once its window is found gone.

namespace {

const DWORD kRelayWaitMs = 2000;

struct CRelayCall
{
    CExtPaintManager::CExtPaintManagerAutoPtr* pOwner = NULL;
    CExtPaintManager* pPM = NULL;
    CList<CExtPmBridge*, CExtPmBridge*> listBridges;
    std::function<void(CExtPmBridge*)> notify;
    HANDLE hDone = NULL;
    bool bTaken = false; // its thread has begun it (under g_srwRelays)
    LONG nRefs = 2;      // the notifying thread's and the queue's

    void Release()
    {
        if (::InterlockedDecrement(&nRefs) == 0) {
            ::CloseHandle(hDone);
            delete this;
        }
    }
};

// One UI thread's relay. Its members other than hRelay and hPending are
// guarded by g_srwRelays.
struct CRelayThread
{
    DWORD dwThread = 0;
    HWND hRelay = NULL;
    HANDLE hPending = NULL; // set while calls are queued
    std::deque<CRelayCall*> queue;
    bool bEnded = false;   // no more calls are queued
    bool bStalled = false; // a wait for it ran out; set until it runs its queue

    ~CRelayThread()
    {
        if (hPending != NULL)
            ::CloseHandle(hPending);
    }
};

SRWLOCK g_srwRelays = SRWLOCK_INIT;

std::map<DWORD, std::shared_ptr<CRelayThread>>& RelayThreads()
{
    static std::map<DWORD, std::shared_ptr<CRelayThread>> map;
    return map;
}

// The calling thread's relay; a plain pointer, as nothing may run at a
// thread's end by itself (toolkit/core/ExtThreadState.h).
thread_local std::shared_ptr<CRelayThread>* t_pRelay = NULL;

// The listeners whose removal this thread waits for, innermost first (a call
// run meanwhile may remove another listener, and wait for it too): a call it
// runs meanwhile reaches none of them.
struct CUnregistering
{
    CExtPmBridge* pBridge;
    CUnregistering* pOuter;
};
thread_local CUnregistering* t_pUnregistering = NULL;

bool IsBeingUnregistered(CExtPmBridge* pBridge)
{
    for (const CUnregistering* p = t_pUnregistering; p != NULL; p = p->pOuter)
        if (p->pBridge == pBridge)
            return true;
    return false;
}

void RunRelayCall(CRelayCall* pCall)
{
    CExtPaintManager::CExtPaintManagerAutoPtr& owner = *pCall->pOwner;
    for (POSITION pos = pCall->listBridges.GetHeadPosition(); pos != NULL;) {
        CExtPmBridge* pBridge = pCall->listBridges.GetNext(pos);
        if (IsBeingUnregistered(pBridge))
            continue;
        {
            CLock lock(owner.m_csLock);
            const bool bThemeLives =
                pCall->pPM == owner.m_pPaintManager || owner.m_listRetired.Find(pCall->pPM) != NULL;
            if (!bThemeLives || owner.m_listBridges.Find(pBridge) == NULL)
                continue;
            owner.m_arrBridgeCalls.Add({pBridge, ::GetCurrentThreadId()});
        }
        pCall->notify(pBridge);
        owner.EndBridgeCall(pBridge);
    }
    ::SetEvent(pCall->hDone);
    pCall->Release();
}

// Takes a call off the relay's queue; NULL when it is empty.
CRelayCall* TakeRelayCall(CRelayThread& relay)
{
    ::AcquireSRWLockExclusive(&g_srwRelays);
    CRelayCall* pCall = NULL;
    if (!relay.queue.empty()) {
        pCall = relay.queue.front();
        relay.queue.pop_front();
        pCall->bTaken = true;
    } else {
        ::ResetEvent(relay.hPending);
        relay.bStalled = false;
    }
    ::ReleaseSRWLockExclusive(&g_srwRelays);
    return pCall;
}

// Runs the calls queued for the calling thread, one at a time: a listener may
// notify in turn and so come here again.
void RunQueuedRelayCalls()
{
    if (t_pRelay == NULL)
        return;
    std::shared_ptr<CRelayThread> pRelay = *t_pRelay;
    while (CRelayCall* pCall = TakeRelayCall(*pRelay))
        RunRelayCall(pCall);
}

// Ends a relay whose thread has ended or is ending: no call is queued any
// more, and the queued ones are released, their notifiers' waits ended.
void EndRelay(const std::shared_ptr<CRelayThread>& pRelay)
{
    std::deque<CRelayCall*> queue;
    ::AcquireSRWLockExclusive(&g_srwRelays);
    pRelay->bEnded = true;
    auto it = RelayThreads().find(pRelay->dwThread);
    if (it != RelayThreads().end() && it->second == pRelay)
        RelayThreads().erase(it);
    queue.swap(pRelay->queue);
    ::ReleaseSRWLockExclusive(&g_srwRelays);
    for (CRelayCall* pCall : queue) {
        ::SetEvent(pCall->hDone);
        pCall->Release();
    }
}

LRESULT CALLBACK RelayWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_APP) {
        RunQueuedRelayCalls();
        return 0;
    }
    return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// A framework thread's end (ExtThreadObject): its relay goes with it.
struct CRelayOfThread
{
    ~CRelayOfThread()
    {
        if (t_pRelay == NULL)
            return;
        std::shared_ptr<CRelayThread> pRelay = *t_pRelay;
        delete t_pRelay;
        t_pRelay = NULL;
        EndRelay(pRelay);
        if (pRelay->hRelay != NULL)
            ::DestroyWindow(pRelay->hRelay);
    }
};

// The calling thread's relay, made on first use.
void EnsureRelay()
{
    if (t_pRelay != NULL && ::IsWindow((*t_pRelay)->hRelay))
        return;
    static const ATOM atom = [] {
        WNDCLASS wc = {};
        wc.lpfnWndProc = RelayWndProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.lpszClassName = _T("ExtPaintManagerRelay");
        return ::RegisterClass(&wc);
    }();
    if (atom == 0)
        return;
    auto pRelay = std::make_shared<CRelayThread>();
    pRelay->dwThread = ::GetCurrentThreadId();
    pRelay->hPending = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    pRelay->hRelay = ::CreateWindowEx(0, MAKEINTATOM(atom), _T(""), 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                      ::GetModuleHandle(NULL), NULL);
    if (pRelay->hPending == NULL || pRelay->hRelay == NULL) {
        if (pRelay->hRelay != NULL)
            ::DestroyWindow(pRelay->hRelay);
        return;
    }
    if (t_pRelay != NULL) {
        // Its window was destroyed under it.
        EndRelay(*t_pRelay);
        *t_pRelay = pRelay;
    } else {
        t_pRelay = new std::shared_ptr<CRelayThread>(pRelay);
        ExtThreadObject(new CRelayOfThread);
    }
    // An ended thread of the same id may have left its relay behind.
    std::shared_ptr<CRelayThread> pLeft;
    ::AcquireSRWLockExclusive(&g_srwRelays);
    std::shared_ptr<CRelayThread>& pEntry = RelayThreads()[pRelay->dwThread];
    pLeft = pEntry;
    pEntry = pRelay;
    ::ReleaseSRWLockExclusive(&g_srwRelays);
    if (pLeft != NULL)
        EndRelay(pLeft);
}

// The relay of hWnd's thread when that is another thread that has one.
std::shared_ptr<CRelayThread> RelayOf(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    const DWORD dwThread = ::GetWindowThreadProcessId(hWnd, NULL);
    if (dwThread == 0 || dwThread == ::GetCurrentThreadId())
        return NULL;
    std::shared_ptr<CRelayThread> pRelay;
    ::AcquireSRWLockShared(&g_srwRelays);
    auto it = RelayThreads().find(dwThread);
    if (it != RelayThreads().end())
        pRelay = it->second;
    ::ReleaseSRWLockShared(&g_srwRelays);
    // A thread that ended without the framework: its window is gone with it
    // (and its id may be reused).
    if (pRelay != NULL
        && (!::IsWindow(pRelay->hRelay) || ::GetWindowThreadProcessId(pRelay->hRelay, NULL) != dwThread)) {
        EndRelay(pRelay);
        pRelay = NULL;
    }
    return pRelay;
}

// Waits for one of the handles, at most dwMs, answering sent messages and
// running the relay calls queued for this thread meanwhile. Returns the
// handle's WAIT_OBJECT_0 + i or WAIT_TIMEOUT.
DWORD WaitRunningRelayCalls(DWORD nCount, const HANDLE* pHandles, DWORD dwMs)
{
    HANDLE arrHandles[MAXIMUM_WAIT_OBJECTS] = {};
    ASSERT(nCount < MAXIMUM_WAIT_OBJECTS);
    std::copy(pHandles, pHandles + nCount, arrHandles);
    DWORD nWait = nCount;
    std::shared_ptr<CRelayThread> pRelay = t_pRelay != NULL ? *t_pRelay : NULL;
    if (pRelay != NULL)
        arrHandles[nWait++] = pRelay->hPending;
    const DWORD dwStart = ::GetTickCount();
    for (;;) {
        const DWORD dwSpent = ::GetTickCount() - dwStart;
        const DWORD dwLeft = dwSpent < dwMs ? dwMs - dwSpent : 0;
        const DWORD dwWait = ::MsgWaitForMultipleObjects(nWait, arrHandles, FALSE, dwLeft, QS_SENDMESSAGE);
        if (dwWait < WAIT_OBJECT_0 + nCount || dwWait == WAIT_TIMEOUT)
            return dwWait;
        if (dwWait == WAIT_OBJECT_0 + nWait) {
            MSG msg;
            ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        } else if (pRelay != NULL && dwWait == WAIT_OBJECT_0 + nCount) {
            RunQueuedRelayCalls();
        } else {
            return WAIT_FAILED;
        }
        if (dwLeft == 0)
            return WAIT_TIMEOUT;
    }
}

struct CQueuedCall
{
    CRelayCall* pCall;
    std::shared_ptr<CRelayThread> pRelay;
};

void WaitForRelayCalls(const std::vector<CQueuedCall>& vecCalls)
{
    const DWORD dwStart = ::GetTickCount();
    for (const CQueuedCall& queued : vecCalls) {
        const DWORD dwSpent = ::GetTickCount() - dwStart;
        const DWORD dwLeft = dwSpent < kRelayWaitMs ? kRelayWaitMs - dwSpent : 0;
        if (WaitRunningRelayCalls(1, &queued.pCall->hDone, dwLeft) != WAIT_OBJECT_0) {
            ::AcquireSRWLockExclusive(&g_srwRelays);
            if (!queued.pCall->bTaken && !queued.pRelay->bEnded)
                queued.pRelay->bStalled = true;
            ::ReleaseSRWLockExclusive(&g_srwRelays);
        }
        queued.pCall->Release();
    }
}

} // namespace

// Calls each listener that is still listed when its turn comes: in place when
// it has no window or its window is this thread's, else on its window's thread.
template <class F>
static void NotifyEach(CExtPaintManager::CExtPaintManagerAutoPtr& owner, CExtPaintManager* pPM, F notify)
{
    CList<CExtPmBridge*, CExtPmBridge*> listBridges;
    owner.SnapshotBridges(listBridges);
    std::vector<CQueuedCall> vecCalls;
    for (POSITION pos = listBridges.GetHeadPosition(); pos != NULL;) {
        CExtPmBridge* pBridge = listBridges.GetNext(pos);
        if (!owner.BeginBridgeCall(pBridge))
            continue;
        if (std::shared_ptr<CRelayThread> pRelay = RelayOf(pBridge->GetBridgeWindow())) {
            auto it = std::find_if(vecCalls.begin(), vecCalls.end(),
                                   [&pRelay](const CQueuedCall& queued) { return queued.pRelay == pRelay; });
            if (it == vecCalls.end()) {
                CRelayCall* pCall = new CRelayCall;
                pCall->pOwner = &owner;
                pCall->pPM = pPM;
                pCall->notify = notify;
                pCall->hDone = ::CreateEvent(NULL, TRUE, FALSE, NULL);
                it = vecCalls.insert(vecCalls.end(), {pCall, pRelay});
            }
            it->pCall->listBridges.AddTail(pBridge);
        } else {
            notify(pBridge);
        }
        owner.EndBridgeCall(pBridge);
    }
    std::vector<CQueuedCall> vecWaited;
    for (const CQueuedCall& queued : vecCalls) {
        CRelayCall* pCall = queued.pCall;
        bool bQueued = false, bStalled = false;
        if (pCall->hDone != NULL) {
            ::AcquireSRWLockExclusive(&g_srwRelays);
            if (!queued.pRelay->bEnded) {
                queued.pRelay->queue.push_back(pCall);
                ::SetEvent(queued.pRelay->hPending);
                bQueued = true;
                bStalled = queued.pRelay->bStalled;
            }
            ::ReleaseSRWLockExclusive(&g_srwRelays);
        }
        if (!bQueued) {
            // Its thread has gone meanwhile.
            pCall->Release();
            pCall->Release();
            continue;
        }
        // Woken by its message loop; one that has stopped still gets it when
        // the thread ends or runs the queue in another wait.
        ::PostMessage(queued.pRelay->hRelay, WM_APP, 0, 0);
        if (bStalled)
            pCall->Release();
        else
            vecWaited.push_back(queued);
    }
    WaitForRelayCalls(vecWaited);
}

CExtPaintManager* CExtPaintManager::CExtPaintManagerAutoPtr::GetPaintManager()
{
    if (CExtPaintManager* pPM = m_pPaintManager)
        return pPM;
    // Not under the lock: the listeners are called and waited for, and a
    // listener may wait for a thread that waits for the lock.
    Install(NULL, true);
    CLock lock(m_csLock);
    return m_pPaintManager;
}

// Whether a window of another UI thread follows the theme (and so may be
// painted with it at any time), or another thread is inside a listener's call.
// Called under the lock.
static bool OtherThreadListens(const CList<CExtPmBridge*, CExtPmBridge*>& listBridges,
                               const CArray<CExtPaintManager::CExtPaintManagerAutoPtr::BridgeCall_t,
                                            const CExtPaintManager::CExtPaintManagerAutoPtr::BridgeCall_t&>& arrCalls)
{
    const DWORD dwThread = ::GetCurrentThreadId();
    for (INT_PTR i = 0; i < arrCalls.GetSize(); i++)
        if (arrCalls[i].dwThread != dwThread)
            return true;
    for (POSITION pos = listBridges.GetHeadPosition(); pos != NULL;) {
        HWND hWnd = listBridges.GetNext(pos)->GetBridgeWindow();
        if (hWnd != NULL && ::IsWindow(hWnd) && ::GetWindowThreadProcessId(hWnd, NULL) != dwThread)
            return true;
    }
    return false;
}

bool CExtPaintManager::CExtPaintManagerAutoPtr::InstallPaintManager(CExtPaintManager* pPaintManager)
{
    return Install(pPaintManager, false);
}

bool CExtPaintManager::CExtPaintManagerAutoPtr::Install(CExtPaintManager* pPaintManager, bool bOnlyIfNone)
{
    CExtPaintManager* pPM = pPaintManager;
    {
        CLock lock(m_csLock);
        while (m_nInstallLock != 0) {
            // A listener of this thread's own installation installs nothing.
            if (m_dwInstallThread == ::GetCurrentThreadId())
                return false;
            // Another thread's installation is calling its listeners, which
            // may send to this thread's windows or wait for their calls on
            // this thread: its end is awaited without the lock, doing both.
            ::LeaveCriticalSection(&m_csLock);
            WaitRunningRelayCalls(0, NULL, 5);
            ::EnterCriticalSection(&m_csLock);
        }
        if (m_pPaintManager != NULL && (bOnlyIfNone || pPaintManager == m_pPaintManager))
            return true;
        // The replaced theme goes at once unless a window of another thread
        // may be inside one of its painters; then it stays until the owner
        // goes (or until a later change finds no such window).
        if (m_pPaintManager != NULL)
            m_listRetired.AddTail(m_pPaintManager);
        m_pPaintManager = NULL;
        if (!OtherThreadListens(m_listBridges, m_arrBridgeCalls))
            while (!m_listRetired.IsEmpty())
                delete m_listRetired.RemoveHead();
        if (pPM == NULL) {
            try {
                pPM = new CExtPaintManagerXP;
            } catch (CException* e) {
                e->Delete();
            } catch (...) {
            }
            if (pPM == NULL)
                return false;
        }
        ++m_nInstallLock;
        m_dwInstallThread = ::GetCurrentThreadId();
        // Other threads see the new theme only once it is ready.
        pPM->InitFonts();
        pPM->InitTranslatedColors();
        pPM->InitHelperBrushes();
        m_pPaintManager = pPM;
        NoteChange();
    }
    // The listeners are called without the lock: a listener of another
    // thread's window may wait for that thread, which may wait for the lock.
    g_CmdManager.OnGlobalPaintManagerChanged();
    NotifyEach(*this, pPM, [pPM](CExtPmBridge* pBridge) { pBridge->OnPaintManagerChanged(pPM); });
    SynchronizeSinks(NULL);
    CLock lock(m_csLock);
    --m_nInstallLock;
    return true;
}

bool CExtPaintManager::CExtPaintManagerAutoPtr::InstallPaintManagerClass(CRuntimeClass* pClass)
{
    if (pClass == NULL)
        return GetPaintManager() != NULL;
    CObject* pObj = pClass->CreateObject();
    if (pObj == NULL)
        return false;
    CExtPaintManager* pPM = DYNAMIC_DOWNCAST(CExtPaintManager, pObj);
    if (pPM == NULL) {
        delete pObj;
        return false;
    }
    // A refused install (one already running) leaves the object to us.
    if (!InstallPaintManager(pPM)) {
        delete pPM;
        return false;
    }
    return true;
}

void CExtPaintManager::CExtPaintManagerAutoPtr::RegisterBridge(CExtPmBridge* pBridge, bool bAddTail)
{
    if (pBridge == NULL)
        return;
    EnsureRelay();
    CLock lock(m_csLock);
    if (bAddTail)
        m_listBridges.AddTail(pBridge);
    else
        m_listBridges.AddHead(pBridge);
}

void CExtPaintManager::CExtPaintManagerAutoPtr::UnregisterBridge(CExtPmBridge* pBridge)
{
    const DWORD dwThread = ::GetCurrentThreadId();
    CUnregistering entry = {pBridge, t_pUnregistering};
    for (;;) {
        {
            CLock lock(m_csLock);
            bool bInOtherCall = false;
            for (INT_PTR i = 0; i < m_arrBridgeCalls.GetSize() && !bInOtherCall; i++)
                bInOtherCall = m_arrBridgeCalls[i].pBridge == pBridge && m_arrBridgeCalls[i].dwThread != dwThread;
            if (!bInOtherCall) {
                t_pUnregistering = entry.pOuter;
                POSITION pos = m_listBridges.Find(pBridge);
                if (pos != NULL)
                    m_listBridges.RemoveAt(pos);
                return;
            }
        }
        // Another thread is inside this listener's call, which may send to
        // this thread's windows or wait for its calls on this thread: both
        // are served while waiting, the calls without this listener.
        t_pUnregistering = &entry;
        WaitRunningRelayCalls(0, NULL, 5);
    }
}

int ExtPaintRelayThreadCount()
{
    ::AcquireSRWLockShared(&g_srwRelays);
    const int nCount = (int)RelayThreads().size();
    ::ReleaseSRWLockShared(&g_srwRelays);
    return nCount;
}

int CExtPaintManager::CExtPaintManagerAutoPtr::GetBridgeCount()
{
    CLock lock(m_csLock);
    return (int)m_listBridges.GetCount();
}

void CExtPaintManager::CExtPaintManagerAutoPtr::SnapshotBridges(CList<CExtPmBridge*, CExtPmBridge*>& list)
{
    CLock lock(m_csLock);
    list.AddTail(&m_listBridges);
}

// A listener that an earlier one's notification (or another thread) has
// removed meanwhile is not called.
bool CExtPaintManager::CExtPaintManagerAutoPtr::BeginBridgeCall(CExtPmBridge* pBridge)
{
    CLock lock(m_csLock);
    if (m_listBridges.Find(pBridge) == NULL)
        return false;
    m_arrBridgeCalls.Add({pBridge, ::GetCurrentThreadId()});
    return true;
}

void CExtPaintManager::CExtPaintManagerAutoPtr::EndBridgeCall(CExtPmBridge* pBridge)
{
    CLock lock(m_csLock);
    const DWORD dwThread = ::GetCurrentThreadId();
    for (INT_PTR i = m_arrBridgeCalls.GetSize() - 1; i >= 0; i--)
        if (m_arrBridgeCalls[i].pBridge == pBridge && m_arrBridgeCalls[i].dwThread == dwThread) {
            m_arrBridgeCalls.RemoveAt(i);
            return;
        }
}

int CExtPaintManager::CExtPaintManagerAutoPtr::GetWheelScrollLines()
{
    if ((m_nWheelFlags & 1) != 0)
        return m_nWheelLines;
    UINT nValue = 3;
    if (!IsWin95()) {
        UINT n = 0;
        if (::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &n, 0))
            nValue = n;
    }
    if (nValue < 2)
        nValue = 2;
    m_nWheelLines = (int)nValue;
    m_nWheelFlags |= 1;
    return m_nWheelLines;
}

// Status bar id and the outer dock bars, in the order they are asked.
static const UINT g_arrDockBarIds[4] = {0xE81B, 0xE81E, 0xE81C, 0xE81D};

static bool IsKindOfName(CWnd* pWnd, const char* lpszClass)
{
    if (pWnd == NULL)
        return false;
    CRuntimeClass* pClass = CRuntimeClass::FromName(lpszClass);
    return pClass != NULL && pWnd->IsKindOf(pClass);
}

bool CExtPaintManager::CExtPaintManagerAutoPtr::IsNotificationSourceWnd(HWND hWnd)
{
    if ((m_nAutoNotifyFlags & 1) == 0)
        return false;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (IsKindOfName(pWnd, "CExtStatusControlBar"))
        return true;
    CFrameWnd* pFrame = NULL;
    if (pWnd != NULL) {
        pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pWnd);
        if (pFrame == NULL)
            pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pWnd->GetParentFrame());
    }
    if (pFrame == NULL)
        return true;
    if (IsKindOfName(pFrame, "CExtMiniDockFrameWnd"))
        pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pFrame->GetParentFrame());
    if (pFrame == NULL || pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        return true;
    CWnd* pStatus = CWnd::FromHandlePermanent(::GetDlgItem(pFrame->GetSafeHwnd(), 0xE801));
    if (IsKindOfName(pStatus, "CExtStatusControlBar"))
        return pStatus == pWnd;
    for (UINT nId : g_arrDockBarIds) {
        CWnd* pDockBar = CWnd::FromHandlePermanent(::GetDlgItem(pFrame->GetSafeHwnd(), (int)nId));
        if (IsKindOfName(pDockBar, "CExtDockOuterBar"))
            return pDockBar == pWnd;
    }
    return true;
}

void CExtPaintManager::CExtPaintManagerAutoPtr::OnSysColorChange(HWND hWnd)
{
    if (!IsNotificationSourceWnd(hWnd))
        return;
    CExtPaintManager* pPM = GetPaintManager();
    pPM->OnSysColorChange();
    NoteChange();
    NotifyEach(*this, pPM, [=](CExtPmBridge* pBridge) { pBridge->OnSysColorChange(pPM, hWnd); });
}

void CExtPaintManager::CExtPaintManagerAutoPtr::OnSettingChange(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    if (!IsNotificationSourceWnd(hWnd))
        return;
    if (IsWin2000OrLater() && CExtPaintManager::GetDisplayBitsPerPixel() > 14 && m_pfnUpdateLayeredWindow != NULL)
        m_nLayeredFlags |= 1;
    m_nWheelFlags &= ~1;
    CExtPaintManager* pPM = GetPaintManager();
    pPM->OnSettingChange(wParam, lParam);
    NoteChange();
    NotifyEach(*this, pPM,
               [=](CExtPmBridge* pBridge) { pBridge->OnSettingChange(pPM, hWnd, (UINT)wParam, (LPCTSTR)lParam); });
}

void CExtPaintManager::CExtPaintManagerAutoPtr::OnDisplayChange(HWND hWnd, int nBPP, int cx, int cy)
{
    if (!IsNotificationSourceWnd(hWnd))
        return;
    if (IsWin2000OrLater() && CExtPaintManager::GetDisplayBitsPerPixel() > 14 && m_pfnUpdateLayeredWindow != NULL)
        m_nLayeredFlags |= 1;
    m_nWheelFlags &= ~1;
    CExtPaintManager* pPM = GetPaintManager();
    pPM->OnDisplayChange(nBPP, cx, cy);
    NoteChange();
    NotifyEach(*this, pPM, [=](CExtPmBridge* pBridge) { pBridge->OnDisplayChange(pPM, hWnd, nBPP, cx, cy); });
}

void CExtPaintManager::CExtPaintManagerAutoPtr::OnThemeChanged(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    if (!IsNotificationSourceWnd(hWnd))
        return;
    m_nWheelFlags &= ~1;
    CExtPaintManager* pPM = GetPaintManager();
    pPM->OnThemeChanged(wParam, lParam);
    NoteChange();
    NotifyEach(*this, pPM, [=](CExtPmBridge* pBridge) { pBridge->OnThemeChanged(pPM, hWnd, wParam, lParam); });
}

// Record: five zero words, the theme's class reference, the theme's own data.
bool CExtPaintManager::CExtPaintManagerAutoPtr::SerializeState(CArchive& ar, bool bThrow)
{
    CExtPaintManager* pNew = NULL;
    try {
        if (ar.IsStoring()) {
            for (int i = 0; i < 5; ++i)
                ar << (DWORD)0;
            CExtPaintManager* pPM = GetPaintManager();
            ar.WriteClass(pPM->GetRuntimeClass());
            if (!pPM->SerializeTheme(ar, bThrow))
                return false;
        } else {
            DWORD dw = 0;
            for (int i = 0; i < 5; ++i)
                ar >> dw;
            int nThemes = 0;
            ExtPaintGetThemeClasses(nThemes); // every theme linked in, so that its stored name is found
            CRuntimeClass* pClass = ar.ReadClass(NULL);
            // The class comes from stored bytes: only a paint manager is
            // created from them, nothing else a stored name could make.
            if (pClass == NULL || !pClass->IsDerivedFrom(RUNTIME_CLASS(CExtPaintManager))
                || pClass->m_pfnCreateObject == NULL)
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            CObject* pObj = pClass->CreateObject();
            pNew = DYNAMIC_DOWNCAST(CExtPaintManager, pObj);
            if (pNew == NULL) {
                delete pObj;
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            }
            if (!pNew->SerializeTheme(ar, bThrow)) {
                delete pNew;
                return false;
            }
            CExtPaintManager* p = pNew;
            pNew = NULL;
            if (!InstallPaintManager(p)) {
                if (m_pPaintManager != p)
                    delete p;
                return false;
            }
        }
        return true;
    } catch (CException* e) {
        delete pNew;
        if (bThrow)
            throw;
        e->Delete();
    } catch (...) {
        delete pNew;
        if (bThrow)
            throw;
    }
    return false;
}

bool CExtPaintManager::CExtPaintManagerAutoPtr::SaveState(LPCTSTR lpszCompany, LPCTSTR lpszProduct, LPCTSTR lpszProfile,
                                                          HKEY hKeyRoot, bool bThrow)
{
    CString strPath = BuildStateRegistryPath(_T("PaintManager"), lpszProfile, lpszCompany, lpszProduct);
    try {
        CMemFile file(1024);
        {
            CArchive ar(&file, CArchive::store, 4096);
            if (!SerializeState(ar, bThrow))
                return false;
            ar.Flush();
        }
        file.SeekToBegin();
        return RegistryArchiverStore(file, strPath, hKeyRoot, bThrow);
    } catch (CException* e) {
        if (bThrow)
            throw;
        e->Delete();
    }
    return false;
}

bool CExtPaintManager::CExtPaintManagerAutoPtr::LoadState(LPCTSTR lpszCompany, LPCTSTR lpszProduct, LPCTSTR lpszProfile,
                                                          HKEY hKeyRoot, bool bThrow)
{
    CString strPath = BuildStateRegistryPath(_T("PaintManager"), lpszProfile, lpszCompany, lpszProduct);
    try {
        CMemFile file(1024);
        if (!RegistryArchiverLoad(file, strPath, hKeyRoot, bThrow))
            return false;
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load, 4096);
        return SerializeState(ar, bThrow);
    } catch (CException* e) {
        if (bThrow)
            throw;
        e->Delete();
    }
    return false;
}

static void WritePaintManagerSyncData(CObject* pObject, CArchive& ar)
{
    static_cast<CExtPaintManager*>(pObject)->SerializeSynchronizationData(ar);
}

// The framework has a single module state, so the sink operations switch to
// none. The operation names are those the resource manager's owner shares.
LPSTREAM CExtPaintManager::CExtPaintManagerAutoPtr::CreateSynchronizationStream(HGLOBAL hGlobal)
{
    return WriteSynchronizeStream(hGlobal, GetPaintManager(), WritePaintManagerSyncData);
}

void CExtPaintManager::CExtPaintManagerAutoPtr::ApplySynchronizationStream(LPSTREAM pStream)
{
    if (pStream == NULL || IsSynchronizing())
        return;
    m_nSyncFlags |= 1;
    CExtPaintManager* pPM = static_cast<CExtPaintManager*>(
        ReadSynchronizeStream(pStream, RUNTIME_CLASS(CExtPaintManager), WritePaintManagerSyncData));
    if (pPM != NULL) {
        // A refused install (one already running) leaves the object to us.
        if (!InstallPaintManager(pPM))
            delete pPM;
        SynchronizeSinks(NULL);
    }
    m_nSyncFlags &= ~1;
}
