#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtRegistry.h"
#include "toolkit/paint/ExtPaintThemeList.h"

#include <afxext.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

CExtPaintManager::CExtPaintManagerAutoPtr g_PaintManager;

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
    if (CExtPaintManager::g_nMsgPaintInheritedBackground == 0)
        CExtPaintManager::g_nMsgPaintInheritedBackground =
            ::RegisterWindowMessage(_T("CExtPaintManager::g_nMsgPaintInheritedBackground"));
    if (this == &g_PaintManager) {
        CExtCmdIcon::g_pfnPaintMark = PaintMarkHook;
        CExtCmdIcon::g_pfnGetMarkColor = GetMarkColorHook;
        CExtCmdManager::g_pfnIsNotificationSource = IsNotificationSourceHook;
        CExtPmBridge::g_pfnRegister = RegisterBridgeHook;
        CExtPmBridge::g_pfnUnregister = UnregisterBridgeHook;
        CExtPmBridge::g_pfnGetPaintManager = GetPaintManagerHook;
        CExtPmBridge::g_pfnIsCompositionEnabled = IsCompositionEnabledHook;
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
// called on that thread: each thread that registers listeners gets a
// message-only relay window, and the notifying thread posts it one call that
// names that thread's listeners in list order. The notifying thread waits for
// the call, answering sent messages, but at most kRelayWaitMs: a thread that
// waits for it itself gets the call once it runs its messages again. A late
// call is made only while its theme still exists and its listener is listed.

namespace {

const DWORD kRelayWaitMs = 2000;

struct CRelayCall
{
    CExtPaintManager::CExtPaintManagerAutoPtr* pOwner = NULL;
    CExtPaintManager* pPM = NULL;
    HWND hRelay = NULL;
    CList<CExtPmBridge*, CExtPmBridge*> listBridges;
    std::function<void(CExtPmBridge*)> notify;
    HANDLE hDone = NULL;
    LONG nRefs = 2; // the notifying thread's and the posted message's

    void Release()
    {
        if (::InterlockedDecrement(&nRefs) == 0) {
            ::CloseHandle(hDone);
            delete this;
        }
    }
};

SRWLOCK g_srwRelays = SRWLOCK_INIT;
thread_local HWND t_hRelay = NULL;
// The listener whose removal this thread waits for: a relayed call does not
// reach it.
thread_local CExtPmBridge* t_pUnregistering = NULL;

std::map<DWORD, HWND>& RelayWindows()
{
    static std::map<DWORD, HWND> map;
    return map;
}

void RunRelayCall(CRelayCall* pCall)
{
    CExtPaintManager::CExtPaintManagerAutoPtr& owner = *pCall->pOwner;
    for (POSITION pos = pCall->listBridges.GetHeadPosition(); pos != NULL;) {
        CExtPmBridge* pBridge = pCall->listBridges.GetNext(pos);
        if (pBridge == t_pUnregistering)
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

LRESULT CALLBACK RelayWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_APP && lParam != 0) {
        RunRelayCall(reinterpret_cast<CRelayCall*>(lParam));
        return 0;
    }
    return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// The calling thread's relay window, made on first use.
void EnsureRelayWindow()
{
    if (t_hRelay != NULL && ::IsWindow(t_hRelay))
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
    t_hRelay = ::CreateWindowEx(0, MAKEINTATOM(atom), _T(""), 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                ::GetModuleHandle(NULL), NULL);
    if (t_hRelay == NULL)
        return;
    ::AcquireSRWLockExclusive(&g_srwRelays);
    RelayWindows()[::GetCurrentThreadId()] = t_hRelay;
    ::ReleaseSRWLockExclusive(&g_srwRelays);
}

// The relay window of hWnd's thread when that is another thread that has one.
HWND RelayWindowOf(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    const DWORD dwThread = ::GetWindowThreadProcessId(hWnd, NULL);
    if (dwThread == 0 || dwThread == ::GetCurrentThreadId())
        return NULL;
    HWND hRelay = NULL;
    ::AcquireSRWLockShared(&g_srwRelays);
    auto it = RelayWindows().find(dwThread);
    if (it != RelayWindows().end())
        hRelay = it->second;
    ::ReleaseSRWLockShared(&g_srwRelays);
    // An ended thread's window is gone with it (and its id may be reused).
    if (hRelay != NULL && (!::IsWindow(hRelay) || ::GetWindowThreadProcessId(hRelay, NULL) != dwThread))
        hRelay = NULL;
    return hRelay;
}

void WaitForRelayCalls(const std::vector<CRelayCall*>& vecCalls)
{
    const DWORD dwStart = ::GetTickCount();
    for (CRelayCall* pCall : vecCalls) {
        for (;;) {
            const DWORD dwSpent = ::GetTickCount() - dwStart;
            const DWORD dwLeft = dwSpent < kRelayWaitMs ? kRelayWaitMs - dwSpent : 0;
            const DWORD dwWait = ::MsgWaitForMultipleObjects(1, &pCall->hDone, FALSE, dwLeft, QS_SENDMESSAGE);
            if (dwWait != WAIT_OBJECT_0 + 1)
                break;
            MSG msg;
            ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        pCall->Release();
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
    std::vector<CRelayCall*> vecCalls;
    for (POSITION pos = listBridges.GetHeadPosition(); pos != NULL;) {
        CExtPmBridge* pBridge = listBridges.GetNext(pos);
        if (!owner.BeginBridgeCall(pBridge))
            continue;
        if (HWND hRelay = RelayWindowOf(pBridge->GetBridgeWindow())) {
            auto it = std::find_if(vecCalls.begin(), vecCalls.end(),
                                   [hRelay](const CRelayCall* pCall) { return pCall->hRelay == hRelay; });
            CRelayCall* pCall = NULL;
            if (it != vecCalls.end()) {
                pCall = *it;
            } else {
                pCall = new CRelayCall;
                pCall->pOwner = &owner;
                pCall->pPM = pPM;
                pCall->hRelay = hRelay;
                pCall->notify = notify;
                pCall->hDone = ::CreateEvent(NULL, TRUE, FALSE, NULL);
                vecCalls.push_back(pCall);
            }
            pCall->listBridges.AddTail(pBridge);
        } else {
            notify(pBridge);
        }
        owner.EndBridgeCall(pBridge);
    }
    for (auto it = vecCalls.begin(); it != vecCalls.end();) {
        CRelayCall* pCall = *it;
        if (pCall->hDone != NULL && ::PostMessage(pCall->hRelay, WM_APP, 0, reinterpret_cast<LPARAM>(pCall))) {
            ++it;
            continue;
        }
        // Not posted: its thread has gone meanwhile.
        pCall->Release();
        pCall->Release();
        it = vecCalls.erase(it);
    }
    WaitForRelayCalls(vecCalls);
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
            // may send to this thread's windows: its end is awaited without
            // the lock, answering sent messages.
            ::LeaveCriticalSection(&m_csLock);
            if (::MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
                MSG msg;
                ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            }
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
    // Only a paint-manager class with a creation function is instantiated.
    if (!pClass->IsDerivedFrom(RUNTIME_CLASS(CExtPaintManager)) || pClass->m_pfnCreateObject == NULL)
        return false;
    CObject* pObj = NULL;
    try {
        pObj = pClass->CreateObject();
    } catch (CException* e) {
        e->Delete();
        pObj = NULL;
    }
    if (pObj == NULL)
        return false;
    CExtPaintManager* pPM = DYNAMIC_DOWNCAST(CExtPaintManager, pObj);
    if (pPM == NULL) {
        delete pObj;
        return false;
    }
    return InstallPaintManager(pPM);
}

void CExtPaintManager::CExtPaintManagerAutoPtr::RegisterBridge(CExtPmBridge* pBridge, bool bAddTail)
{
    if (pBridge == NULL)
        return;
    EnsureRelayWindow();
    CLock lock(m_csLock);
    if (bAddTail)
        m_listBridges.AddTail(pBridge);
    else
        m_listBridges.AddHead(pBridge);
}

void CExtPaintManager::CExtPaintManagerAutoPtr::UnregisterBridge(CExtPmBridge* pBridge)
{
    const DWORD dwThread = ::GetCurrentThreadId();
    for (;;) {
        {
            CLock lock(m_csLock);
            bool bInOtherCall = false;
            for (INT_PTR i = 0; i < m_arrBridgeCalls.GetSize() && !bInOtherCall; i++)
                bInOtherCall = m_arrBridgeCalls[i].pBridge == pBridge && m_arrBridgeCalls[i].dwThread != dwThread;
            if (!bInOtherCall) {
                t_pUnregistering = NULL;
                POSITION pos = m_listBridges.Find(pBridge);
                if (pos != NULL)
                    m_listBridges.RemoveAt(pos);
                return;
            }
        }
        // Another thread is inside this listener's call, which may send to
        // this thread's windows: those are answered while waiting.
        t_pUnregistering = pBridge;
        if (::MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
            MSG msg;
            ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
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
    NotifyEach(*this, pPM, [=](CExtPmBridge* pBridge) { pBridge->OnSettingChange(pPM, hWnd, wParam, lParam); });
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
    NotifyEach(*this, pPM, [=](CExtPmBridge* pBridge) { pBridge->OnDisplayChange(pPM, hWnd, nBPP, cx, cy); });
}

void CExtPaintManager::CExtPaintManagerAutoPtr::OnThemeChanged(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    if (!IsNotificationSourceWnd(hWnd))
        return;
    m_nWheelFlags &= ~1;
    CExtPaintManager* pPM = GetPaintManager();
    pPM->OnThemeChanged(wParam, lParam);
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
            // Checked before anything is created: only paint managers.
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

LPSTREAM CExtPaintManager::CExtPaintManagerAutoPtr::CreateSynchronizeStream(HGLOBAL hGlobal)
{
    return WriteSynchronizeStream(hGlobal, GetPaintManager(), WritePaintManagerSyncData);
}

void CExtPaintManager::CExtPaintManagerAutoPtr::ApplySynchronizeStream(LPSTREAM pStream)
{
    if (pStream == NULL || IsSynchronizing())
        return;
    m_nSyncFlags |= 1;
    CExtPaintManager* pPM = static_cast<CExtPaintManager*>(
        ReadSynchronizeStream(pStream, RUNTIME_CLASS(CExtPaintManager), WritePaintManagerSyncData));
    if (pPM != NULL) {
        if (InstallPaintManager(pPM))
            SynchronizeSinks(NULL);
        else
            delete pPM;
    }
    m_nSyncFlags &= ~1;
}
