// Command targets, message maps, handle maps and the window core.
#include <afxwin.h>

#include <set>
#include <string>

/////////////////////////////////////////////////////////////////////////////
// CCmdTarget

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
        { 0, 0, 0, 0, AfxSig_end, nullptr }
    };
    static const AFX_MSGMAP messageMap = { nullptr, &_messageEntries[0] };
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* PASCAL CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg,
                                                            UINT nCode, UINT nID)
{
    for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage == AFX_REGISTERED_MESSAGE) {
                // The number is read now; 0 means not registered yet.
                UINT nRegistered = *(const UINT*)e->nSig;
                if (nRegistered != 0 && nRegistered == nMsg && nCode == 0 && nID == 0)
                    return e;
            } else if (e->nMessage == nMsg && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) {
                return e;
            }
        }
    }
    return nullptr;
}

static BOOL _AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn,
                               void* pExtra, UINT_PTR nSig, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UNUSED(nID);
    UNUSED(nCode);
    UNUSED(pExtra);
    if (pHandlerInfo != nullptr) {
        // Only asks whether there is a handler.
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pmf = pfn;
        return TRUE;
    }
    switch (nSig) {
    case AfxSigCmd_v:
        (pTarget->*pfn)();
        return TRUE;
    default:
        ASSERT(FALSE);
        return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = HIWORD((UINT)nCode);
    UINT nNotify = LOWORD((UINT)nCode);
    if (nMsg == 0)
        nMsg = WM_COMMAND;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), nMsg, nNotify, nID);
    if (e == nullptr || e->nMessage == AFX_REGISTERED_MESSAGE)
        return FALSE;
    return _AfxDispatchCmdMsg(this, nID, (int)nNotify, e->pfn, pExtra, e->nSig, pHandlerInfo);
}

/////////////////////////////////////////////////////////////////////////////
// CHandleMap

CHandleMap::CHandleMap(PFN_NEWTEMP pfnNewTemp, PFN_DELETETEMP pfnDeleteTemp)
    : m_pfnNewTemp(pfnNewTemp), m_pfnDeleteTemp(pfnDeleteTemp)
{
}

CHandleMap::~CHandleMap()
{
    DeleteTemp();
}

CObject* CHandleMap::FromHandle(HANDLE h)
{
    if (h == nullptr)
        return nullptr;
    if (CObject* p = LookupPermanent(h))
        return p;
    if (CObject* p = LookupTemporary(h))
        return p;
    // Temporary objects must not be deleted while being made.
    AfxLockTempMaps();
    CObject* pTemp = m_pfnNewTemp(h);
    m_temporaryMap[h] = pTemp;
    AfxUnlockTempMaps(FALSE);
    return pTemp;
}

CObject* CHandleMap::LookupPermanent(HANDLE h) const
{
    auto it = m_permanentMap.find(h);
    return it == m_permanentMap.end() ? nullptr : it->second;
}

CObject* CHandleMap::LookupTemporary(HANDLE h) const
{
    auto it = m_temporaryMap.find(h);
    return it == m_temporaryMap.end() ? nullptr : it->second;
}

void CHandleMap::SetPermanent(HANDLE h, CObject* pObject)
{
    m_permanentMap[h] = pObject;
}

void CHandleMap::RemoveHandle(HANDLE h)
{
    m_permanentMap.erase(h);
}

void CHandleMap::DeleteTemp()
{
    // A deleter may create or look up handles; take the entries out first.
    std::unordered_map<HANDLE, CObject*> temps;
    temps.swap(m_temporaryMap);
    for (auto& entry : temps)
        m_pfnDeleteTemp(entry.second);
}

static CObject* _AfxNewTempWnd(HANDLE h)
{
    CWnd* pWnd = new CWnd;
    pWnd->m_hWnd = (HWND)h;
    return pWnd;
}

static void _AfxDeleteTempWnd(CObject* pObject)
{
    CWnd* pWnd = static_cast<CWnd*>(pObject);
    pWnd->m_hWnd = nullptr;     // the window is not ours
    delete pWnd;
}

CHandleMap* PASCAL afxMapHWND(BOOL bCreate)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pmapHWND == nullptr && bCreate)
        pState->m_pmapHWND = new CHandleMap(&_AfxNewTempWnd, &_AfxDeleteTempWnd);
    return pState->m_pmapHWND;
}

void AFXAPI AfxLockTempMaps()
{
    ++AfxGetThreadState()->m_nTempMapLock;
}

BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_nTempMapLock > 0 && --pState->m_nTempMapLock == 0) {
        if (bDeleteTemps && pState->m_pmapHWND != nullptr)
            pState->m_pmapHWND->DeleteTemp();
    }
    return pState->m_nTempMapLock != 0;
}

/////////////////////////////////////////////////////////////////////////////
// Window classes

static LPCTSTR _AfxRegisterDefaultClass()
{
    static ATOM atom = [] {
        WNDCLASS wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = AfxWndProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = AFX_WND_CLASS;
        ATOM a = ::RegisterClass(&wc);
        if (a == 0) {
            WNDCLASS existing;
            if (::GetClassInfo(wc.hInstance, AFX_WND_CLASS, &existing))
                a = 1;
        }
        return a;
    }();
    return atom != 0 ? AFX_WND_CLASS : nullptr;
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    LPTSTR lpszName = pState->m_szTempClassName;
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (hCursor == nullptr && hbrBackground == nullptr && hIcon == nullptr)
        _snprintf(lpszName, sizeof(pState->m_szTempClassName) - 1, "Velk:%p:%x", (void*)hInst, nClassStyle);
    else
        _snprintf(lpszName, sizeof(pState->m_szTempClassName) - 1, "Velk:%p:%x:%p:%p:%p", (void*)hInst,
                  nClassStyle, (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
    lpszName[sizeof(pState->m_szTempClassName) - 1] = 0;

    WNDCLASS wc;
    if (::GetClassInfo(hInst, lpszName, &wc))
        return lpszName;    // registered before (by this or another thread)

    wc = {};
    wc.style = nClassStyle;
    // Windows of the class behave by default; CWnd::CreateEx subclasses its own.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = lpszName;
    if (!::RegisterClass(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        AfxThrowResourceException();
    return lpszName;
}

/////////////////////////////////////////////////////////////////////////////
// Window procedure and creation hook

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    MSG oldState = pState->m_lastSentMsg;   // handlers may send messages themselves
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = nMsg;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;

    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        // Exceptions must not unwind through the system's window code.
        TRACE("Exception in the handler of message 0x%04X.\n", nMsg);
        if (nMsg == WM_CREATE)
            lResult = -1;
        else if (nMsg == WM_NCCREATE)
            lResult = FALSE;
        e->Delete();
    }
    pState->m_lastSentMsg = oldState;
    return lResult;
}

// Attaches the window being created to its CWnd and lets AfxWndProc handle
// its messages from the first one on.
void _AfxAttachWndInit(AFX_THREAD_STATE* pState, HWND hWnd)
{
    CWnd* pWndInit = pState->m_pWndInit;
    pState->m_pWndInit = nullptr;
    pWndInit->Attach(hWnd);
    pWndInit->PreSubclassWindow();
    WNDPROC oldProc = (WNDPROC)::GetWindowLongPtr(hWnd, GWLP_WNDPROC);
    if (oldProc != AfxWndProc) {
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
        pWndInit->m_pfnSuper = oldProc;
    }
}

LRESULT CALLBACK _AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (code == HCBT_CREATEWND && pState->m_pWndInit != nullptr) {
        HWND hWnd = (HWND)wParam;
        // Windows the system makes on its own (input method) are left alone.
        char szClass[16];
        if (!(::GetClassName(hWnd, szClass, sizeof(szClass)) && lstrcmpi(szClass, "IME") == 0))
            _AfxAttachWndInit(pState, hWnd);
    }
    return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);
}

void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_hHookOldCbtFilter == nullptr) {
        pState->m_hHookOldCbtFilter =
            ::SetWindowsHookEx(WH_CBT, _AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    }
    ASSERT(pState->m_pWndInit == nullptr);
    pState->m_pWndInit = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pWndInit != nullptr) {
        pState->m_pWndInit = nullptr;
        return FALSE;   // the window was never attached
    }
    return TRUE;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr) {
        // A window of our class whose creation the hook did not see.
        AFX_THREAD_STATE* pState = AfxGetThreadState();
        if (pState->m_pWndInit != nullptr) {
            _AfxAttachWndInit(pState, hWnd);
            pWnd = CWnd::FromHandlePermanent(hWnd);
        }
    }
    if (pWnd == nullptr || pWnd->m_hWnd != hWnd)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////
// CWnd

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr)
{
}

CWnd::~CWnd()
{
    if (m_hWnd != nullptr) {
        CHandleMap* pMap = afxMapHWND();
        if (pMap != nullptr && pMap->LookupPermanent(m_hWnd) == this) {
            TRACE("Warning: the destructor of a CWnd destroys its window; OnDestroy and PostNcDestroy "
                  "of the derived class are not called.\n");
            DestroyWindow();
        }
        if (m_hWnd != nullptr)
            Detach();
    }
}

HWND CWnd::GetSafeHwnd() const
{
    // Called through null pointers by design; hide 'this' from the optimiser.
    const CWnd* p = this;
    __asm__("" : "+r"(p));
    return p == nullptr ? nullptr : p->m_hWnd;
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    CHandleMap* pMap = afxMapHWND(TRUE);
    return static_cast<CWnd*>(pMap->FromHandle(hWnd));
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    CHandleMap* pMap = afxMapHWND();
    if (pMap == nullptr || hWnd == nullptr)
        return nullptr;
    return static_cast<CWnd*>(pMap->LookupPermanent(hWnd));
}

void PASCAL CWnd::DeleteTempMap()
{
    if (CHandleMap* pMap = afxMapHWND())
        pMap->DeleteTemp();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    ASSERT(m_hWnd == nullptr);
    if (hWndNew == nullptr || m_hWnd != nullptr)
        return FALSE;
    CHandleMap* pMap = afxMapHWND(TRUE);
    if (pMap->LookupPermanent(hWndNew) != nullptr)
        return FALSE;   // owned by another object
    pMap->SetPermanent(m_hWnd = hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        CHandleMap* pMap = afxMapHWND();
        if (pMap != nullptr && pMap->LookupPermanent(hWnd) == this)
            pMap->RemoveHandle(hWnd);
        m_hWnd = nullptr;
    }
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC oldProc = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    if (oldProc == nullptr) {
        Detach();   // not a window of this process
        return FALSE;
    }
    if (oldProc != AfxWndProc)
        m_pfnSuper = oldProc;
    return TRUE;
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper != nullptr) {
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        m_pfnSuper = nullptr;
    }
    return Detach();
}

void CWnd::PreSubclassWindow()
{
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr) {
        cs.lpszClass = _AfxRegisterDefaultClass();
        if (cs.lpszClass == nullptr)
            return FALSE;
    }
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    (LPVOID)pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    ASSERT(m_hWnd == nullptr);
    if (m_hWnd != nullptr)
        return FALSE;

    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;

    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }

    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y,
                                 cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate()) {
        // Never attached: clean up as if the window had been destroyed.
        PostNcDestroy();
        return FALSE;
    }
    // A window refused in WM_CREATE has been through OnNcDestroy already;
    // 'this' may be deleted.
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    HWND hWndOrig = m_hWnd;
    if (hWndOrig == nullptr)
        return FALSE;
    CHandleMap* pMap = afxMapHWND();
    bool bPermanent = pMap != nullptr && pMap->LookupPermanent(hWndOrig) == this;

    BOOL bResult = ::DestroyWindow(hWndOrig);
    // A permanent object has been detached by OnNcDestroy and may be deleted
    // by now; any other object is detached here.
    if (!bPermanent)
        Detach();
    return bResult;
}

CWnd* CWnd::GetParent() const
{
    return CWnd::FromHandle(::GetParent(m_hWnd));
}

void CWnd::GetWindowText(CString& rString) const
{
    int nLen = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
    rString.ReleaseBuffer();
}

const MSG* PASCAL CWnd::GetCurrentMessage()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_lastSentMsg.time = (DWORD)::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    pState->m_lastSentMsg.pt.x = (short)LOWORD(pos);
    pState->m_lastSentMsg.pt.y = (short)HIWORD(pos);
    return &pState->m_lastSentMsg;
}

LRESULT CWnd::Default()
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != nullptr)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// The handler pointer of an entry seen with its real signature.
union MessageMapFunctions
{
    AFX_PMSGW pfn;
    LRESULT (AFX_MSG_CALL CWnd::*pfn_l_w_l)(WPARAM, LPARAM);
    int (AFX_MSG_CALL CWnd::*pfn_i_CREATE)(LPCREATESTRUCT);
    void (AFX_MSG_CALL CWnd::*pfn_v_v)();
    void (AFX_MSG_CALL CWnd::*pfn_v_u_ii)(UINT, int, int);
    void (AFX_MSG_CALL CWnd::*pfn_v_up)(UINT_PTR);
};

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            if (pResult != nullptr)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }

    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message, 0, 0);
    if (e == nullptr)
        return FALSE;

    UINT_PTR nSig = e->nMessage == AFX_REGISTERED_MESSAGE ? (UINT_PTR)AfxSig_l_w_l : e->nSig;
    MessageMapFunctions mmf;
    mmf.pfn = e->pfn;   // back to a CWnd member: the inverse of the map's conversion
    switch (nSig) {
    case AfxSig_l_w_l:
        lResult = (this->*mmf.pfn_l_w_l)(wParam, lParam);
        break;
    case AfxSig_i_CREATE:
        lResult = (this->*mmf.pfn_i_CREATE)(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_v_v:
        (this->*mmf.pfn_v_v)();
        break;
    case AfxSig_v_u_ii:
        (this->*mmf.pfn_v_u_ii)((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_v_up:
        (this->*mmf.pfn_v_up)((UINT_PTR)wParam);
        break;
    default:
        ASSERT(FALSE);  // not a window message signature
        return FALSE;
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr) {
        // Menus (0) and accelerators (1) send commands.
        if (nCode != 0 && nCode != 1)
            return FALSE;
        nCode = CN_COMMAND;
    }
    if (nID == 0)
        return FALSE;
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

void CWnd::PostNcDestroy()
{
}

int CWnd::OnCreate(LPCREATESTRUCT)
{
    return (int)Default();
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnClose()
{
    Default();
}

void CWnd::OnPaint()
{
    Default();
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnNcDestroy()
{
    // The end of the main window ends the thread's message loop.
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    if (pThread != nullptr && pThread->m_pActiveWnd == this)
        pThread->m_pActiveWnd = nullptr;

    Default();

    // Give the window its own procedure back for any message after this one.
    if (m_pfnSuper != nullptr) {
        if ((WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == AfxWndProc)
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        m_pfnSuper = nullptr;
    }
    Detach();
    PostNcDestroy();    // may delete this
}
