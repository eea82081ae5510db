// Command targets, message maps, handle maps and the window core.
#include <afxwin.h>
#include <afxcmn.h>

#include <set>
#include <string>

/////////////////////////////////////////////////////////////////////////////
// CCmdTarget

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

// Ends the chain of maps: its base pointer is null and its one entry is the AfxSig_end marker.
// FindMessageEntry stops on both, so a map without the end marker would let the search run past
// the array.
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &_messageEntries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// Searches one map from top to bottom, then the map of its base class, and so on. The first match
// wins, so an entry in a derived class hides one for the same message in its base, and within a
// map the order of entries matters when ID ranges overlap. Window messages are looked up with code
// 0 and ID 0. Null means that no map in the chain has an entry.
const AFX_MSGMAP_ENTRY* PASCAL CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID)
{
    for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
            // For a registered message nSig is not a signature but the address of the variable
            // holding the message number. Code that uses the entry found must therefore test
            // nMessage before it reads nSig as a signature.
            if (e->nMessage == AFX_REGISTERED_MESSAGE) {
                // The number is read now; 0 means not registered yet.
                UINT nRegistered = *(const UINT*)e->nSig;
                if (nRegistered != 0 && nRegistered == nMsg && nCode == 0 && nID == 0)
                    return e;
            } else if (e->nMessage == nMsg && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) {
                // Both ends of the ID range count: an entry with nID 100 and nLastID 110 takes
                // 100, 105 and 110 but not 111. An entry for a single ID has the same number in
                // both fields.
                return e;
            }
        }
    }
    return nullptr;
}

// A command handler seen with its real signature.
union CommandMapFunctions
{
    // Written through this member and read through the one that fits nSig. The choice in
    // AfxDispatchCmdMsg is the only thing that ties a handler to its arguments, so a new signature
    // needs a member here and a case there.
    AFX_PMSG pfn;
    void (AFX_MSG_CALL CCmdTarget::*pfn_v)();
    BOOL (AFX_MSG_CALL CCmdTarget::*pfn_b)();
    BOOL (AFX_MSG_CALL CCmdTarget::*pfn_b_u)(UINT);
    void (AFX_MSG_CALL CCmdTarget::*pfn_v_u)(UINT);
    void (AFX_MSG_CALL CCmdTarget::*pfn_UI)(CCmdUI*);
    void (AFX_MSG_CALL CCmdTarget::*pfn_N)(NMHDR*, LRESULT*);
    BOOL (AFX_MSG_CALL CCmdTarget::*pfn_b_N)(NMHDR*, LRESULT*);
    void (AFX_MSG_CALL CCmdTarget::*pfn_u_N)(UINT, NMHDR*, LRESULT*);
    BOOL (AFX_MSG_CALL CCmdTarget::*pfn_b_u_N)(UINT, NMHDR*, LRESULT*);
};

// Calls the handler with the arguments its signature asks for. The result says whether the command
// is finished: handlers without a result count as having handled it, while those returning BOOL
// can give FALSE to have the caller treat it as unhandled.
static BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig,
                              AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UNUSED(nCode);
    if (pHandlerInfo != nullptr) {
        // Only asks whether there is a handler.
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pmf = pfn;
        return TRUE;
    }
    CommandMapFunctions mmf;
    mmf.pfn = pfn;
    // The cast is made for every signature, but the pointer is only followed in the AfxSigNotify
    // cases. For plain commands pExtra may be null, and for update handlers it is a CCmdUI.
    AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
    switch (nSig) {
        case AfxSigCmd_v: (pTarget->*mmf.pfn_v)(); return TRUE;
        case AfxSigCmd_b: return (pTarget->*mmf.pfn_b)();
        case AfxSigCmd_EX: return (pTarget->*mmf.pfn_b_u)(nID);
        case AfxSigCmd_RANGE: (pTarget->*mmf.pfn_v_u)(nID); return TRUE;
        case AfxSigCmdUI: {
            CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
            ASSERT(pCmdUI != nullptr);
            // Cleared before the call, so that simply having an update handler ends the routing. A
            // handler that sets the flag again makes this function return FALSE, as if no handler
            // had been found.
            pCmdUI->m_bContinueRouting = FALSE;
            (pTarget->*mmf.pfn_UI)(pCmdUI);
            return !pCmdUI->m_bContinueRouting;
        }
        case AfxSigNotify_v: (pTarget->*mmf.pfn_N)(pNotify->pNMHDR, pNotify->pResult); return TRUE;
        case AfxSigNotify_b: return (pTarget->*mmf.pfn_b_N)(pNotify->pNMHDR, pNotify->pResult);
        case AfxSigNotify_RANGE: (pTarget->*mmf.pfn_u_N)(nID, pNotify->pNMHDR, pNotify->pResult); return TRUE;
        case AfxSigNotify_EX: return (pTarget->*mmf.pfn_b_u_N)(nID, pNotify->pNMHDR, pNotify->pResult);
        default: ASSERT(FALSE); return FALSE;
    }
}

// Looks for a handler in this object's own maps only; routing on to other targets is left to
// overrides. nCode may carry two values: the message in its high word and the notification code in
// its low word. With a non-null pHandlerInfo nothing is run, and TRUE just means that a handler
// exists.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = 0;
    UINT nNotify = (UINT)nCode;
    // The update code is compared whole and not split, because its upper half would be taken for a
    // message number. It then falls under WM_COMMAND below, with the full value as its code.
    if (nNotify != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD((UINT)nCode);
        nNotify = LOWORD((UINT)nCode);
    }
    // A high word of 0 stands for WM_COMMAND, so menu commands and control notifications can pass
    // their bare code. An edit control's EN_CHANGE, 0x0300, gives message 0 and code 0x0300, and
    // is looked up as WM_COMMAND with code 0x0300.
    if (nMsg == 0)
        nMsg = WM_COMMAND;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), nMsg, nNotify, nID);
    // Only command and notification signatures may go to AfxDispatchCmdMsg. The test relies on
    // their values starting at AfxSigCmd_v, with those of window messages below it, so new
    // signatures must be added on the right side of that value.
    if (e == nullptr || e->nMessage == AFX_REGISTERED_MESSAGE || e->nSig < AfxSigCmd_v)
        return FALSE;
    return AfxDispatchCmdMsg(this, nID, (int)nNotify, e->pfn, pExtra, e->nSig, pHandlerInfo);
}

/////////////////////////////////////////////////////////////////////////////
// CHandleMap

CHandleMap::CHandleMap(PFN_NEWTEMP pfnNewTemp, PFN_DELETETEMP pfnDeleteTemp)
    : m_pfnNewTemp(pfnNewTemp), m_pfnDeleteTemp(pfnDeleteTemp)
{}

// Only the temporary objects are deleted. Permanent ones belong to whoever made them, and the map
// merely drops its pointers.
CHandleMap::~CHandleMap()
{
    DeleteTemp();
}

// Prefers the permanent object, then a temporary one made earlier, and makes a new temporary only
// if neither exists. Repeated calls give the same temporary until DeleteTemp runs, after which the
// pointer is dead. Callers may use the result for the message at hand but must not store it. A
// null handle gives null.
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
    // FALSE matters here: if this unlock brings the count to 0, TRUE would delete the object that
    // is about to be returned.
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

// Replaces any entry for the handle without a check; CWnd::Attach makes sure beforehand that there
// is none. A temporary object for the same handle stays in its own map, but FromHandle no longer
// returns it because permanent entries are looked up first.
void CHandleMap::SetPermanent(HANDLE h, CObject* pObject)
{
    m_permanentMap[h] = pObject;
}

// Forgets the handle without deleting the object. A handle that is not in the map is ignored.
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

// Stores the handle directly instead of calling Attach, so the object never enters the permanent
// map. That is how ~CWnd and DestroyWindow tell a temporary object from the one that owns the
// window.
static CObject* AfxNewTempWnd(HANDLE h)
{
    CWnd* pWnd = new CWnd;
    pWnd->m_hWnd = (HWND)h;
    return pWnd;
}

static void AfxDeleteTempWnd(CObject* pObject)
{
    CWnd* pWnd = static_cast<CWnd*>(pObject);
    pWnd->m_hWnd = nullptr; // the window is not ours
    delete pWnd;
}

// The map hangs on the thread state, so each thread has its own and a window attached on one
// thread is not found as permanent on another. Without bCreate the result can be null before the
// thread's first window object, and the caller has to check it.
CHandleMap* PASCAL afxMapHWND(BOOL bCreate)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pmapHWND == nullptr && bCreate)
        pState->m_pmapHWND = new CHandleMap(&AfxNewTempWnd, &AfxDeleteTempWnd);
    return pState->m_pmapHWND;
}

// Locks nest. Each call needs its own AfxUnlockTempMaps, and temporary objects are deleted there
// only when the outermost lock is released.
void AFXAPI AfxLockTempMaps()
{
    ++AfxGetThreadState()->m_nTempMapLock;
}

// Returns whether the maps are still locked. After two locks, the first unlock with TRUE takes the
// count from 2 to 1, deletes nothing and returns TRUE; the second takes it to 0, deletes the
// temporary objects and returns FALSE.
BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The first half of the test keeps an unmatched unlock from taking the count below 0; such a
    // call deletes nothing.
    if (pState->m_nTempMapLock > 0 && --pState->m_nTempMapLock == 0) {
        if (bDeleteTemps) {
            if (pState->m_pmapHWND != nullptr)
                pState->m_pmapHWND->DeleteTemp();
            CGdiObject::DeleteTempMap();
            CDC::DeleteTempMap();
            CMenu::DeleteTempMap();
            CImageList::DeleteTempMap();
        }
    }
    return pState->m_nTempMapLock != 0;
}

/////////////////////////////////////////////////////////////////////////////
// Window classes

static LPCTSTR AfxRegisterDefaultClass()
{
    // The initialiser of a local static runs once, even when several threads get here together,
    // and its result is kept. A failure is kept too: later calls return null without trying again.
    static ATOM atom = [] {
        WNDCLASS wc = {};
        wc.style = CS_DBLCLKS;
        // With AfxWndProc as the class procedure, windows of this class need no subclassing.
        // AfxAttachWndInit then leaves m_pfnSuper null, and CWnd::DefWindowProc ends in the
        // system's default procedure.
        wc.lpfnWndProc = AfxWndProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = AFX_WND_CLASS;
        ATOM a = ::RegisterClass(&wc);
        // Registration also fails when the class already exists, which is good enough for use. The
        // 1 is just a value other than 0, since the atom itself is never used, only tested.
        if (a == 0) {
            WNDCLASS existing;
            if (::GetClassInfo(wc.hInstance, AFX_WND_CLASS, &existing))
                a = 1;
        }
        return a;
    }();
    return atom != 0 ? AFX_WND_CLASS : nullptr;
}

// Builds the class name from the parameters, so equal parameters lead to the same class and it is
// registered once. Style 8 (CS_DBLCLKS) without cursor, brush or icon gives a name ending in ":8".
// The returned name lies in a buffer of the thread state that the next call on this thread
// overwrites, so copy it before asking for a second class.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    LPTSTR lpszName = pState->m_szTempClassName;
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (hCursor == nullptr && hbrBackground == nullptr && hIcon == nullptr)
        _snprintf(lpszName, sizeof(pState->m_szTempClassName) - 1, "Velk:%p:%x", (void*)hInst, nClassStyle);
    else
        _snprintf(lpszName, sizeof(pState->m_szTempClassName) - 1, "Velk:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle,
                  (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
    // _snprintf writes no terminator when the text fills the space it was given, so the last
    // character is set by hand.
    lpszName[sizeof(pState->m_szTempClassName) - 1] = 0;

    WNDCLASS wc;
    if (::GetClassInfo(hInst, lpszName, &wc))
        return lpszName; // registered before (by this or another thread)

    wc = {};
    wc.style = nClassStyle;
    // Windows of the class behave by default; CWnd::CreateEx subclasses its own.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInst;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = lpszName;
    // Another thread may register the same name between the GetClassInfo above and this call. As
    // the name spells out the parameters, the class found there is as good as ours, and only other
    // errors are thrown.
    if (!::RegisterClass(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        AfxThrowResourceException();
    return lpszName;
}

/////////////////////////////////////////////////////////////////////////////
// Window procedure and creation hook

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    MSG oldState = pState->m_lastSentMsg; // handlers may send messages themselves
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
        // The catch has to return what the system reads as a refusal: -1 for WM_CREATE and FALSE
        // for WM_NCCREATE. CreateWindowEx then fails instead of leaving a window that is half set
        // up. For any other message the result stays 0.
        if (nMsg == WM_CREATE)
            lResult = -1;
        else if (nMsg == WM_NCCREATE)
            lResult = FALSE;
        e->Delete();
    }
    // Reached after an exception as well, because the catch block falls through to here. Without
    // this step, a handler that had sent another message would find that inner message in the
    // thread state when it calls Default.
    pState->m_lastSentMsg = oldState;
    return lResult;
}

// Attaches the window being created to its CWnd and lets AfxWndProc handle
// its messages from the first one on.
void AfxAttachWndInit(AFX_THREAD_STATE* pState, HWND hWnd)
{
    CWnd* pWndInit = pState->m_pWndInit;
    // Cleared before anything else runs. A window created from within PreSubclassWindow would
    // otherwise be attached to this same object, and AfxUnhookWindowCreate takes a null pointer as
    // the sign that the attachment took place.
    pState->m_pWndInit = nullptr;
    pWndInit->Attach(hWnd);
    // Runs while the window still has its original procedure, but with m_hWnd already set, so an
    // override can work with the window.
    pWndInit->PreSubclassWindow();
    WNDPROC oldProc = (WNDPROC)::GetWindowLongPtr(hWnd, GWLP_WNDPROC);
    // When the class procedure is already AfxWndProc, m_pfnSuper must stay null. Storing it would
    // make CWnd::DefWindowProc call AfxWndProc again for the same message, without end.
    if (oldProc != AfxWndProc) {
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
        pWndInit->m_pfnSuper = oldProc;
    }
}

// Runs for window creation on the thread but acts only while an object is waiting in m_pWndInit.
// The system calls it before WM_NCCREATE, so the object is attached in time to receive that
// message and WM_CREATE. The first window to come along takes the object; later ones find the
// pointer null.
LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (code == HCBT_CREATEWND && pState->m_pWndInit != nullptr) {
        HWND hWnd = (HWND)wParam;
        // Windows the system makes on its own (input method) are left alone.
        char szClass[16];
        if (!(::GetClassName(hWnd, szClass, sizeof(szClass)) && lstrcmpi(szClass, "IME") == 0))
            AfxAttachWndInit(pState, hWnd);
    }
    return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);
}

// Names the object that the next window created on this thread will belong to. Must be followed by
// the creation and then by AfxUnhookWindowCreate. Just one object can wait at a time, but a window
// made inside WM_CREATE is no conflict, as the outer object has been attached by then.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The hook is set once per thread and stays in place, because AfxUnhookWindowCreate clears the
    // waiting object and not the hook.
    if (pState->m_hHookOldCbtFilter == nullptr) {
        pState->m_hHookOldCbtFilter = ::SetWindowsHookEx(WH_CBT, AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    }
    ASSERT(pState->m_pWndInit == nullptr);
    pState->m_pWndInit = pWnd;
}

// Call it right after the creation. An object still waiting means that no window took it, for
// example because the class name was unknown; it has to be withdrawn here, or the next window
// created on the thread would be attached to it.
BOOL AFXAPI AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pWndInit != nullptr) {
        pState->m_pWndInit = nullptr;
        return FALSE; // the window was never attached
    }
    return TRUE;
}

// The one procedure for all attached windows: it turns the handle into its object and passes the
// message on. Only permanent objects count, since a temporary one has no handlers of a derived
// class to offer.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr) {
        // A window of our class whose creation the hook did not see.
        AFX_THREAD_STATE* pState = AfxGetThreadState();
        if (pState->m_pWndInit != nullptr) {
            AfxAttachWndInit(pState, hWnd);
            pWnd = CWnd::FromHandlePermanent(hWnd);
        }
    }
    // Covers a window without an object on this thread, such as one detached while it still has
    // this procedure. Its messages get the system's default treatment.
    if (pWnd == nullptr || pWnd->m_hWnd != hWnd)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////
// CWnd

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
ON_WM_SYSCOLORCHANGE()
ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(nullptr), m_hWndOwner(nullptr), m_pfnSuper(nullptr)
{}

// Wraps a handle without entering it in the map, so the object does not own the window and its
// destructor will not destroy it.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_hWndOwner(nullptr), m_pfnSuper(nullptr)
{}

// These wrap the special values that SetWindowPos takes in place of a window, not real windows. As
// they are never in the permanent map, their destructors just clear the member.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// Destroys the window only if this object is its permanent owner; temporary objects and the
// constants above just let go of the handle. A derived class that needs its own OnDestroy to run
// must destroy the window earlier, while the derived part of the object still exists.
CWnd::~CWnd()
{
    if (m_hWnd != nullptr) {
        CHandleMap* pMap = afxMapHWND();
        if (pMap != nullptr && pMap->LookupPermanent(m_hWnd) == this) {
            TRACE("Warning: the destructor of a CWnd destroys its window; OnDestroy and PostNcDestroy "
                  "of the derived class are not called.\n");
            DestroyWindow();
        }
        // After a successful DestroyWindow the handle has already been cleared through
        // OnNcDestroy. It is still set here if the object did not own the window or if the
        // destruction failed.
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

// Gives an object for any window, making a temporary one if nobody owns it. Such a result lasts
// only until the temporary objects are next deleted, and is a plain CWnd whatever kind of control
// the window is.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    CHandleMap* pMap = afxMapHWND(TRUE);
    return static_cast<CWnd*>(pMap->FromHandle(hWnd));
}

// Returns null for a window that no object on this thread owns, and never makes a temporary one.
// Message dispatch and reflection use it because only an owner can have handlers worth asking.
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

// Makes this object the permanent owner of the window. The rule is one object per window and one
// window per object, and a breach of either returns FALSE with nothing changed. The window
// procedure is not touched, so no messages arrive until AfxWndProc is installed as well.
BOOL CWnd::Attach(HWND hWndNew)
{
    ASSERT(m_hWnd == nullptr);
    if (hWndNew == nullptr || m_hWnd != nullptr)
        return FALSE;
    CHandleMap* pMap = afxMapHWND(TRUE);
    if (pMap->LookupPermanent(hWndNew) != nullptr)
        return FALSE; // owned by another object
    pMap->SetPermanent(m_hWnd = hWndNew, this);
    return TRUE;
}

// Gives up the handle and returns it; the window lives on. The window procedure stays as it is, so
// use UnsubclassWindow for a window taken over with SubclassWindow.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        CHandleMap* pMap = afxMapHWND();
        // The entry goes only if it is this object's own. A temporary object for the same window
        // must not remove the owner from the map.
        if (pMap != nullptr && pMap->LookupPermanent(hWnd) == this)
            pMap->RemoveHandle(hWnd);
        m_hWnd = nullptr;
    }
    return hWnd;
}

// Takes over an existing window, such as a control of a dialog. Attaching comes before the change
// of procedure, so that AfxWndProc finds the object from the first message it gets; the other way
// round, early messages would bypass the control's own procedure and go to the system default.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC oldProc = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    if (oldProc == nullptr) {
        Detach(); // not a window of this process
        return FALSE;
    }
    // As at creation, AfxWndProc is never stored as the procedure to fall back on, since default
    // handling would then call itself.
    if (oldProc != AfxWndProc)
        m_pfnSuper = oldProc;
    return TRUE;
}

// Undoes SubclassWindow and returns the handle. The procedure is put back before Detach, which
// clears the m_hWnd needed for it.
HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper != nullptr) {
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        m_pfnSuper = nullptr;
    }
    return Detach();
}

void CWnd::PreSubclassWindow()
{}

// Wine makes the thread's active window the foreground window without telling it: a window that
// became active while another program held the foreground (the focus set into it while it was
// built, hidden) keeps the inactive caption it was given then. Windows tells it; so do we.
BOOL CWnd::SetForegroundWindow()
{
    // Read before the call, because the call changes what GetForegroundWindow reports. Both this
    // state and the success of the call are needed to tell that the caption is out of date.
    const bool bActiveInBackground = ::GetActiveWindow() == m_hWnd && ::GetForegroundWindow() != m_hWnd;
    BOOL bResult = ::SetForegroundWindow(m_hWnd);
    if (bResult && bActiveInBackground && ::GetForegroundWindow() == m_hWnd)
        ::SendMessage(m_hWnd, WM_NCACTIVATE, TRUE, 0);
    return bResult;
}

// The last chance to change the class, style, position or parent, since CreateEx hands the fields
// of cs to the system after this call. An override should call its base class, which supplies a
// window class if none is named. FALSE abandons the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr) {
        cs.lpszClass = AfxRegisterDefaultClass();
        if (cs.lpszClass == nullptr)
            return FALSE;
    }
    return TRUE;
}

// Always makes a child window. The context travels as the creation parameter and reaches WM_CREATE
// in lpCreateParams.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, (LPVOID)pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Turns corners into position and size: a rectangle of 10, 20, 110, 70 becomes position 10, 20
    // with width 100 and height 50. For a child window the system takes the menu argument as the
    // control ID, hence the cast of nID.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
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

    // PostNcDestroy is called on this path too, so that an object which deletes itself there is
    // not leaked when creation fails. After FALSE the caller must not touch an object of such a
    // class.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }

    // Comes after PreCreateWindow, so that a window made by an override of it cannot take this
    // object by mistake.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate()) {
        // Never attached: clean up as if the window had been destroyed.
        PostNcDestroy();
        return FALSE;
    }
    // A window refused in WM_CREATE has been through OnNcDestroy already;
    // 'this' may be deleted.
    return hWnd != nullptr;
}

// For the permanent owner, the system call leads through WM_NCDESTROY to OnNcDestroy, which
// detaches the object and calls PostNcDestroy. An object without ownership gets none of that and
// just loses its handle.
BOOL CWnd::DestroyWindow()
{
    HWND hWndOrig = m_hWnd;
    if (hWndOrig == nullptr)
        return FALSE;
    CHandleMap* pMap = afxMapHWND();
    // Worked out before the window goes, since the map entry is gone afterwards and the object may
    // be too. For an owner no member may be read after the call below.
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
    // The length may come out larger than the text really is. The extra 1 in the call below is the
    // room for the terminator, and ReleaseBuffer then cuts the string at the terminator that was
    // actually written.
    int nLen = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
    rString.ReleaseBuffer();
}

// Completes the stored message on demand, as AfxCallWndProc fills in only the window, the number
// and the two parameters. The pointer refers to the thread state, whose contents change with the
// next message, so copy what must last.
const MSG* PASCAL CWnd::GetCurrentMessage()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_lastSentMsg.time = (DWORD)::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    // The halves are signed, since a monitor to the left of or above the main one has negative
    // coordinates. 0xFFF6 has to be read as -10, not as 65526.
    pState->m_lastSentMsg.pt.x = (short)LOWORD(pos);
    pState->m_lastSentMsg.pt.y = (short)HIWORD(pos);
    return &pState->m_lastSentMsg;
}

// Repeats the current message with the parameters it arrived with, taken from the thread state.
// Changes a handler makes to its own arguments have no effect here; to pass on other values, call
// DefWindowProc. It makes sense only while a message is being handled on this thread.
LRESULT CWnd::Default()
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// The end of the line for messages nobody handled. For a subclassed control m_pfnSuper is the
// control's own procedure, so this is where its normal behaviour comes from. The WS_CHILD test
// keeps children that receive the display change from sending it round again.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A top-level window passes a display change on to its permanent
    // descendants, as it does a change of colours or settings.
    if (message == WM_DISPLAYCHANGE && m_hWnd != nullptr && (GetStyle() & WS_CHILD) == 0)
        SendMessageToDescendants(WM_DISPLAYCHANGE, wParam, lParam, TRUE, TRUE);
    if (m_pfnSuper != nullptr)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Handlers get the message first, and the default procedure follows only if OnWndMsg returns
// FALSE. A handler that wants the default behaviour as well must call Default itself.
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
    // Set from the map entry, then read through the member that OnWndMsg picks by signature. A new
    // signature needs a member here and a case in that switch, and the two must agree on the
    // arguments.
    AFX_PMSGW pfn;
    LRESULT (AFX_MSG_CALL CWnd::*pfn_l_w_l)(WPARAM, LPARAM);
    int (AFX_MSG_CALL CWnd::*pfn_i_CREATE)(LPCREATESTRUCT);
    BOOL (AFX_MSG_CALL CWnd::*pfn_b_CREATE)(LPCREATESTRUCT);
    void (AFX_MSG_CALL CWnd::*pfn_v_v)();
    void (AFX_MSG_CALL CWnd::*pfn_v_u_ii)(UINT, int, int);
    void (AFX_MSG_CALL CWnd::*pfn_v_up)(UINT_PTR);
    void (AFX_MSG_CALL CWnd::*pfn_v_W)(CWnd*);
    void (AFX_MSG_CALL CWnd::*pfn_v_b_u)(BOOL, UINT);
    void (AFX_MSG_CALL CWnd::*pfn_v_b)(BOOL);
    void (AFX_MSG_CALL CWnd::*pfn_v_u_W_b)(UINT, CWnd*, BOOL);
    void (AFX_MSG_CALL CWnd::*pfn_v_b_h)(BOOL, DWORD);
    void (AFX_MSG_CALL CWnd::*pfn_v_u_u_u)(UINT, UINT, UINT);
    void (AFX_MSG_CALL CWnd::*pfn_v_u_u_W)(UINT, UINT, CScrollBar*);
    void (AFX_MSG_CALL CWnd::*pfn_v_u_u)(UINT, UINT);
    void (AFX_MSG_CALL CWnd::*pfn_v_MINMAX)(MINMAXINFO*);
    BOOL (AFX_MSG_CALL CWnd::*pfn_b_W_u_u)(CWnd*, UINT, UINT);
    int (AFX_MSG_CALL CWnd::*pfn_i_W_u_u)(CWnd*, UINT, UINT);
    void (AFX_MSG_CALL CWnd::*pfn_v_POS)(WINDOWPOS*);
    void (AFX_MSG_CALL CWnd::*pfn_v_u_l)(UINT, LPARAM);
    void (AFX_MSG_CALL CWnd::*pfn_v_u_cs)(UINT, LPCTSTR);
    void (AFX_MSG_CALL CWnd::*pfn_v_b_NCCALC)(BOOL, NCCALCSIZE_PARAMS*);
    UINT (AFX_MSG_CALL CWnd::*pfn_u_v)();
    void (AFX_MSG_CALL CWnd::*pfn_v_i_DRAW)(int, LPDRAWITEMSTRUCT);
    void (AFX_MSG_CALL CWnd::*pfn_v_i_MEASURE)(int, LPMEASUREITEMSTRUCT);
    void (AFX_MSG_CALL CWnd::*pfn_v_DRAW)(LPDRAWITEMSTRUCT);
    void (AFX_MSG_CALL CWnd::*pfn_v_MEASURE)(LPMEASUREITEMSTRUCT);
    BOOL (AFX_MSG_CALL CWnd::*pfn_b_b)(BOOL);
    void (AFX_MSG_CALL CWnd::*pfn_v_i_i)(int, int);
    void (AFX_MSG_CALL CWnd::*pfn_v_DROP)(HDROP);
    void (AFX_MSG_CALL CWnd::*pfn_v_u_RECT)(UINT, LPRECT);
    void (AFX_MSG_CALL CWnd::*pfn_v_i_STYLE)(int, LPSTYLESTRUCT);
    BOOL (AFX_MSG_CALL CWnd::*pfn_b_u_dp)(UINT, DWORD_PTR);
    UINT (AFX_MSG_CALL CWnd::*pfn_u_u_l)(UINT, LPARAM);
    LRESULT (AFX_MSG_CALL CWnd::*pfn_l_v)();
    void (AFX_MSG_CALL CWnd::*pfn_v_M_u_b)(CMenu*, UINT, BOOL);
    void (AFX_MSG_CALL CWnd::*pfn_v_M)(CMenu*);
    void (AFX_MSG_CALL CWnd::*pfn_v_u_u_hm)(UINT, UINT, HMENU);
    void (AFX_MSG_CALL CWnd::*pfn_v_u_W)(UINT, CWnd*);
    void (AFX_MSG_CALL CWnd::*pfn_v_u_pt)(UINT, CPoint);
    BOOL (AFX_MSG_CALL CWnd::*pfn_b_u_s_pt)(UINT, short, CPoint);
    LRESULT (AFX_MSG_CALL CWnd::*pfn_l_pt)(CPoint);
    void (AFX_MSG_CALL CWnd::*pfn_v_W_pt)(CWnd*, CPoint);
    BOOL (AFX_MSG_CALL CWnd::*pfn_b_D)(CDC*);
    HBRUSH (AFX_MSG_CALL CWnd::*pfn_h_D_W_u)(CDC*, CWnd*, UINT);
    HBRUSH (AFX_MSG_CALL CWnd::*pfn_h_D_u)(CDC*, UINT);
};

// The menu wrapper of a handle (with the menus).
CMenu* AFXAPI AfxMenuFromHandle(HMENU hMenu);

// The scroll bars that are part of a window's own frame send 0 in lParam, and the handler then
// gets a null pointer. Only a scroll bar control has a window to pass.
static CScrollBar* AfxScrollBar(LPARAM lParam)
{
    return reinterpret_cast<CScrollBar*>(CWnd::FromHandle((HWND)lParam));
}

// The child a notification message is about (nullptr: none).
static HWND AfxNotifyingChild(HWND hWndParent, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Menu items are drawn and measured through the same messages as controls, but they have no
    // window, so they yield null and are not reflected.
    switch (message) {
        case WM_DRAWITEM: {
            auto* p = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
            return p->CtlType == ODT_MENU ? nullptr : p->hwndItem;
        }
        case WM_MEASUREITEM: {
            auto* p = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
            // Unlike the structure of WM_DRAWITEM, this one holds no window handle, so the child
            // is found through its control ID.
            return p->CtlType == ODT_MENU ? nullptr : ::GetDlgItem(hWndParent, (int)p->CtlID);
        }
        case WM_DELETEITEM: return reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem;
        case WM_COMPAREITEM: return reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem;
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return (HWND)lParam;
        default: UNUSED(wParam); return nullptr;
    }
}

// Offers a message of the parent to the child it is about. Only a child with a permanent object
// can answer; FALSE means that the parent should carry on.
static BOOL AfxReflectTo(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* pChild = CWnd::FromHandlePermanent(hWndChild);
    if (pChild == nullptr)
        return FALSE;
    return pChild->OnChildNotify(message, wParam, lParam, pResult);
}

// Finds and calls the handler of a message. TRUE means it is handled, with the result in *pResult
// if a pointer was given; FALSE sends the caller to the default procedure. Commands and
// notifications leave early, because they are matched by code and ID through OnCmdMsg and not by
// message number alone.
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
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // OnNotify reads the header without checking it, so the null tests have to be made here.
        if (pNMHDR != nullptr && pNMHDR->hwndFrom != nullptr && OnNotify(wParam, lParam, &lResult)) {
            if (pResult != nullptr)
                *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }

    // Every WM_CTLCOLORxxx is handled by the WM_CTLCOLOR entry.
    UINT nLookup = message;
    // Keeps which kind of control asked, since the lookup folds seven messages into one.
    // WM_CTLCOLORSTATIC is 0x0138 and WM_CTLCOLORMSGBOX 0x0132, which gives 6, the value of
    // CTLCOLOR_STATIC. Reflected messages are shifted by WM_REFLECT_BASE and give the same index.
    UINT nCtlColor = 0;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        nLookup = WM_CTLCOLOR;
        nCtlColor = message - WM_CTLCOLORMSGBOX;
    } else if (message >= WM_REFLECT_BASE + WM_CTLCOLORMSGBOX && message <= WM_REFLECT_BASE + WM_CTLCOLORSTATIC) {
        nLookup = WM_REFLECT_BASE + WM_CTLCOLOR;
        nCtlColor = message - (WM_REFLECT_BASE + WM_CTLCOLORMSGBOX);
    }

    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), nLookup, 0, 0);
    // For these messages the parent's map comes first and the child is asked only if it has no
    // entry. OnCommand and OnNotify do it the other way round and ask the child first. A reflected
    // message is not sent back again, because AfxNotifyingChild does not know the shifted numbers.
    if (e == nullptr) {
        // Unhandled notifications of a child go back to the child.
        HWND hWndChild = AfxNotifyingChild(m_hWnd, message, wParam, lParam);
        if (hWndChild != nullptr && hWndChild != m_hWnd && AfxReflectTo(hWndChild, message, wParam, lParam, pResult))
            return TRUE;
        return FALSE;
    }

    // The nSig of a registered message is an address, so the signature is fixed: such handlers
    // take both parameters and return an LRESULT.
    UINT_PTR nSig = e->nMessage == AFX_REGISTERED_MESSAGE ? (UINT_PTR)AfxSig_l_w_l : e->nSig;
    MessageMapFunctions mmf;
    mmf.pfn = e->pfn; // back to a CWnd member: the inverse of the map's conversion
    switch (nSig) {
        case AfxSig_l_w_l: lResult = (this->*mmf.pfn_l_w_l)(wParam, lParam); break;
        case AfxSig_i_CREATE: lResult = (this->*mmf.pfn_i_CREATE)(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
        case AfxSig_b_CREATE: lResult = (this->*mmf.pfn_b_CREATE)(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
        // Handlers without a result leave lResult at 0 and still count as having handled the
        // message, so the default procedure is not called after them.
        case AfxSig_v_v: (this->*mmf.pfn_v_v)(); break;
        // The halves are read as signed numbers, so a position left of or above the origin stays
        // negative: 0xFFFF arrives as -1.
        case AfxSig_v_u_ii: (this->*mmf.pfn_v_u_ii)((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam)); break;
        case AfxSig_v_up: (this->*mmf.pfn_v_up)((UINT_PTR)wParam); break;
        case AfxSig_v_W: (this->*mmf.pfn_v_W)(CWnd::FromHandle((HWND)wParam)); break;
        case AfxSig_v_b_u: (this->*mmf.pfn_v_b_u)((BOOL)wParam, (UINT)lParam); break;
        case AfxSig_v_b: (this->*mmf.pfn_v_b)((BOOL)wParam); break;
        case AfxSig_v_u_W_b:
            (this->*mmf.pfn_v_u_W_b)((UINT)LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam));
            break;
        case AfxSig_v_b_h: (this->*mmf.pfn_v_b_h)((BOOL)wParam, (DWORD)lParam); break;
        case AfxSig_v_u_u_u: (this->*mmf.pfn_v_u_u_u)((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); break;
        case AfxSig_v_u_u_W: (this->*mmf.pfn_v_u_u_W)(LOWORD(wParam), HIWORD(wParam), AfxScrollBar(lParam)); break;
        case AfxSig_v_u_u: (this->*mmf.pfn_v_u_u)(LOWORD(wParam), HIWORD(wParam)); break;
        case AfxSig_v_MINMAX: (this->*mmf.pfn_v_MINMAX)(reinterpret_cast<MINMAXINFO*>(lParam)); break;
        case AfxSig_b_W_u_u:
            lResult = (this->*mmf.pfn_b_W_u_u)(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case AfxSig_i_W_u_u:
            lResult = (this->*mmf.pfn_i_W_u_u)(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case AfxSig_v_POS: (this->*mmf.pfn_v_POS)(reinterpret_cast<WINDOWPOS*>(lParam)); break;
        case AfxSig_v_u_l: (this->*mmf.pfn_v_u_l)((UINT)wParam, lParam); break;
        case AfxSig_v_u_cs: (this->*mmf.pfn_v_u_cs)((UINT)wParam, reinterpret_cast<LPCTSTR>(lParam)); break;
        case AfxSig_v_b_NCCALC:
            (this->*mmf.pfn_v_b_NCCALC)((BOOL)wParam, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            break;
        case AfxSig_u_v: lResult = (this->*mmf.pfn_u_v)(); break;
        case AfxSig_v_i_DRAW:
            (this->*mmf.pfn_v_i_DRAW)((int)wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            // The handler returns nothing, but the system expects TRUE for a message of this kind
            // that was processed. The same holds for the other cases that set TRUE.
            lResult = TRUE;
            break;
        case AfxSig_v_i_MEASURE:
            (this->*mmf.pfn_v_i_MEASURE)((int)wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            lResult = TRUE;
            break;
        case AfxSig_v_DRAW:
            (this->*mmf.pfn_v_DRAW)(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            lResult = TRUE;
            break;
        case AfxSig_v_MEASURE:
            (this->*mmf.pfn_v_MEASURE)(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            lResult = TRUE;
            break;
        case AfxSig_b_b: lResult = (this->*mmf.pfn_b_b)((BOOL)wParam); break;
        case AfxSig_v_i_i: (this->*mmf.pfn_v_i_i)((short)LOWORD(lParam), (short)HIWORD(lParam)); break;
        case AfxSig_v_DROP: (this->*mmf.pfn_v_DROP)((HDROP)wParam); break;
        case AfxSig_v_u_RECT:
            (this->*mmf.pfn_v_u_RECT)((UINT)wParam, reinterpret_cast<LPRECT>(lParam));
            lResult = TRUE;
            break;
        case AfxSig_v_i_STYLE: (this->*mmf.pfn_v_i_STYLE)((int)wParam, reinterpret_cast<LPSTYLESTRUCT>(lParam)); break;
        case AfxSig_b_u_dp: lResult = (this->*mmf.pfn_b_u_dp)((UINT)wParam, (DWORD_PTR)lParam); break;
        case AfxSig_u_u_l: lResult = (this->*mmf.pfn_u_u_l)((UINT)wParam, lParam); break;
        case AfxSig_l_v: lResult = (this->*mmf.pfn_l_v)(); break;
        case AfxSig_v_M_u_b:
            (this->*mmf.pfn_v_M_u_b)(AfxMenuFromHandle((HMENU)wParam), LOWORD(lParam), (BOOL)HIWORD(lParam));
            break;
        case AfxSig_v_M: (this->*mmf.pfn_v_M)(AfxMenuFromHandle((HMENU)wParam)); break;
        case AfxSig_v_u_u_hm: (this->*mmf.pfn_v_u_u_hm)(LOWORD(wParam), HIWORD(wParam), (HMENU)lParam); break;
        case AfxSig_v_u_W: (this->*mmf.pfn_v_u_W)((UINT)wParam, CWnd::FromHandle((HWND)lParam)); break;
        case AfxSig_v_u_pt:
            (this->*mmf.pfn_v_u_pt)((UINT)wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            break;
        case AfxSig_b_u_s_pt:
            // The high word of wParam is signed too: a wheel turned back by one notch sends
            // 0xFF88, which must arrive as -120 and not as 65416.
            lResult = (this->*mmf.pfn_b_u_s_pt)(LOWORD(wParam), (short)HIWORD(wParam),
                                                CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            break;
        case AfxSig_l_pt: lResult = (this->*mmf.pfn_l_pt)(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam))); break;
        case AfxSig_v_W_pt:
            (this->*mmf.pfn_v_W_pt)(CWnd::FromHandle((HWND)wParam),
                                    CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            break;
        case AfxSig_b_D: lResult = (this->*mmf.pfn_b_D)(CDC::FromHandle((HDC)wParam)); break;
        case AfxSig_h_D_W_u:
            lResult = (LRESULT)(this->*mmf.pfn_h_D_W_u)(CDC::FromHandle((HDC)wParam), CWnd::FromHandle((HWND)lParam),
                                                        nCtlColor);
            break;
        case AfxSig_h_D_u: {
            HBRUSH hbr = (this->*mmf.pfn_h_D_u)(CDC::FromHandle((HDC)wParam), nCtlColor);
            // A control's handler for its own colours may decline by returning null. *pResult is
            // then left alone and the message counts as unhandled, so the parent goes on to its
            // default procedure. In the case above, the parent's own handler has no such way out,
            // and its result is taken as it is.
            if (hbr == nullptr)
                return FALSE; // the parent decides
            lResult = (LRESULT)hbr;
            break;
        }
        default:
            ASSERT(FALSE); // not a window message signature
            return FALSE;
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

// Collects the state an update handler sets, without any item to change.
namespace {
class CTestCmdUI : public CCmdUI
{
public:
    // Starts as TRUE, so a command runs if it has no update handler or if that handler never calls
    // Enable.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};
} // namespace

// Sorts the sources of WM_COMMAND: lParam is null for menus and accelerators and holds the window
// for controls. TRUE means that nothing more should happen, which includes a disabled command and
// a notification that was locked out.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr) {
        // Menus (0) and accelerators (1) send commands.
        if (nCode != 0 && nCode != 1)
            return FALSE;
        if (nID == 0)
            return FALSE;
        // A command its update handler disables is not run (accelerators,
        // posted commands).
        CTestCmdUI state;
        state.m_nID = nID;
        // Sent along the same route as the command itself, so the answer comes from the targets
        // that would run it. The return value is not needed, as the outcome is read from state.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // From here on an accelerator looks like a menu command: its 1 in the high word would not
        // match any command entry.
        nCode = CN_COMMAND;
    } else {
        // Locked out while UpdateData fills or reads the controls.
        if (m_hWnd != nullptr && AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;
        // The control gets its own notification first.
        if (AfxReflectTo(hWndCtrl, WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
        // Tested only after the reflection, so a control without an ID can still handle its own
        // notifications. The parent has no ID to look up.
        if (nID == 0)
            return FALSE;
        // The control's notification code goes on as it is (HIWORD 0): a click
        // (BN_CLICKED) reaches OnCmdMsg as CN_COMMAND, like a menu command.
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// The order matters: first the lockout, then the control itself, then the command route of this
// window. A control that handles its own notification therefore hides it from the parent.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = pNMHDR->hwndFrom;
    UINT_PTR idFrom = pNMHDR->idFrom;
    // Tools of a tool tip are windows: their id is a handle, not a control id.
    UINT nID = idFrom > 0xFFFF ? 0 : (UINT)idFrom;
    int nCode = (int)pNMHDR->code;

    if (m_hWnd != nullptr && AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
        return TRUE; // locked out while UpdateData works on the controls
    if (AfxReflectTo(hWndCtrl, WM_NOTIFY, (WPARAM)idFrom, lParam, pResult))
        return TRUE;

    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // Packs code and message for OnCmdMsg to split again. NM_CLICK is -2, or 0xFFFE as a word, and
    // with WM_NOTIFY (0x004E) it gives 0x004EFFFE. A map entry must therefore hold the code as a
    // 16-bit value.
    return OnCmdMsg(nID, (int)MAKELONG((WORD)nCode, WM_NOTIFY), &notify, nullptr);
}

// The place for a control class to see what it sent to its parent, before or instead of its
// message map. Returning FALSE leaves the message to the parent.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the child. Raises the message number by WM_REFLECT_BASE and looks it up in the child's
// own maps, so a reflected entry cannot be confused with a message sent by the child's own
// children. The ID is 0, because the control is the only one concerned.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
        case WM_COMMAND: {
            int nCode = HIWORD(wParam);
            if (OnCmdMsg(0, (int)MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
                if (pResult != nullptr)
                    *pResult = 1;
                return TRUE;
            }
            return FALSE;
        }
        case WM_NOTIFY: {
            NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
            LRESULT lDummy = 0;
            AFX_NOTIFY notify;
            // Notification handlers get this pointer as it is and may write through it, so there
            // has to be a variable behind it even if the caller wants no result.
            notify.pResult = pResult != nullptr ? pResult : &lDummy;
            notify.pNMHDR = pNMHDR;
            return OnCmdMsg(0, (int)MAKELONG((WORD)pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
        default: return FALSE;
    }
}

// Meant for use on a child while its parent handles the message: it takes the parent's current
// message from the thread state, as Default does, and offers it to the child.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
    return pWnd != nullptr && pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::IsFrameWnd() const
{
    return FALSE;
}

// Gives the tool tips a look at the message and never consumes it. An override returns TRUE to say
// that the message is used up.
BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    if (m_nFlags & WF_TOOLTIPS)
        FilterToolTipMessage(pMsg);
    return FALSE;
}

// Asks the window the message is for, then its parents one after the other, so the innermost
// window has the first say. Windows without a permanent object are passed over. TRUE means that
// one of them used the message.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // Tested after the call, so hWndStop itself still gets its turn. If it is not among the
        // parents, the walk goes on to the top.
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

// Called last, when the window is gone or was never made. An object created with new may delete
// itself in its override, and this is the only point at which that works, because nothing touches
// the object afterwards.
void CWnd::PostNcDestroy()
{}

// The result of the default procedure must be passed on, since -1 refuses the window.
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

// The default procedure validates the area to be painted. An override that does not call it has to
// use BeginPaint and EndPaint, or the system keeps sending WM_PAINT.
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

void AFXAPI AfxToolTipWindowGone(CWnd* pWnd);

// WM_NCDESTROY is the last message a window gets, so every tie between object and window is cut
// here. The order is fixed: the thread's pointers, the default procedure, the window procedure,
// the map entry, and finally PostNcDestroy. An override must call this one, and must not use the
// object after it.
void CWnd::OnNcDestroy()
{
    if (m_nFlags & WF_TOOLTIPS)
        AfxToolTipWindowGone(this);

    // The end of the main window ends the thread's message loop.
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    if (pThread != nullptr && pThread->m_pActiveWnd == this)
        pThread->m_pActiveWnd = nullptr;

    // Runs while m_pfnSuper and m_hWnd are still set, so that a subclassed control's own procedure
    // sees the message and can free its data.
    Default();

    // Give the window its own procedure back for any message after this one.
    if (m_pfnSuper != nullptr) {
        // Puts the procedure back only if ours is still the current one. If something else has
        // subclassed the window since, replacing its procedure would cut it out.
        if ((WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == AfxWndProc)
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        m_pfnSuper = nullptr;
    }
    Detach();
    // No member may be used after this call. The functions up the stack work with local variables
    // and the thread state from here on.
    PostNcDestroy(); // may delete this
}
