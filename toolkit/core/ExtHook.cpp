/*
 * Intercepts messages at two levels: per window, by subclassing it, and per thread, through
 * Windows hooks. A hooked window has one chain of sinks: HookSubclassProc looks the chain up and
 * RouteMessage offers the message to the sinks, then to the previous window procedure, then to the
 * sinks again. A spy is listed per thread and hook kind; the hook procedures walk the list, and
 * the Spy methods turn raw hook data into a MSG that RouteSpyMsg passes through the spy's
 * handlers. Callbacks run without the mutexes held and may unhook, register or delete objects, so
 * membership is checked again after such calls. Each half has its own recursive mutex and global
 * map.
 */
#include "toolkit/core/ExtHook.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

/////////////////////////////////////////////////////////////////////////////
// Hook sink chains

namespace {

// No destructor that unhooks again: a chain freed late (after a dispatch) may belong to a window that has a
// new chain by then, whose procedure a second unhook would replace.
struct HookChains_t
{
    BYTE m_nOptions = 0; // bit 0: the chain consumes WM_NCDESTROY
    // Call order of the sinks. The pointers are not owned, except that Unhook deletes those whose
    // IsAutoDeleteSink returns true.
    std::vector<CExtHookSink*> m_arr;
    HWND m_hWnd = NULL;
    // What SetWindowLongPtr returned when the window was subclassed; Unhook puts it back.
    WNDPROC m_pOldWndProc = NULL;
    int m_nDispatch = 0;           // nesting depth of RouteMessage
    bool m_bDeletePending = false; // unhooked while dispatching: freed when the outermost call ends

    // The parameters are references so that a sink's changes reach the sinks after it and the
    // previous procedure.
    LRESULT RouteMessage(UINT message, WPARAM& wParam, LPARAM& lParam);
    void Unhook(bool bDelete);
};

// One map for the process; windows of several UI threads may be hooked, so
// every access to the map and to the arrays is guarded. Callbacks run unlocked.
std::recursive_mutex g_mutexHookedWindows EXT_GLOBAL_ORDER(EXT_GP_HOOKED_WINDOWS, 0);

std::recursive_mutex& HookMutex()
{
    return g_mutexHookedWindows;
}

// Taking an entry out of the map does not free its chain; the chain is deleted by Unhook or, when
// that happens during a dispatch, by HookSubclassProc.
struct HookedWindowsMap_t : CMap<HWND, HWND, HookChains_t*, HookChains_t*>
{
    // FALSE delays the allocation of the 17 buckets until the first insertion.
    HookedWindowsMap_t() { InitHashTable(17, FALSE); }
};

HookedWindowsMap_t g_mapHookedWindows EXT_GLOBAL_ORDER(EXT_GP_HOOKED_WINDOWS, 1);

HookedWindowsMap_t& HookedWindows()
{
    return g_mapHookedWindows;
}

// RouteMessage compares the result with its own chain to learn whether a callback unhooked it. The
// comparison is reliable because a chain in dispatch is not freed yet, so a new chain for the same
// window cannot have its address.
HookChains_t* LookupChain(HWND hWnd)
{
    std::lock_guard<std::recursive_mutex> lock(HookMutex());
    HookChains_t* pChain = NULL;
    return HookedWindows().Lookup(hWnd, pChain) ? pChain : NULL;
}

// Compares pointer values without touching the sink, so it can be asked about a sink that was
// deleted since the snapshot was taken.
bool ChainHolds(HookChains_t* pChain, CExtHookSink* pSink)
{
    std::lock_guard<std::recursive_mutex> lock(HookMutex());
    return std::find(pChain->m_arr.begin(), pChain->m_arr.end(), pSink) != pChain->m_arr.end();
}

// The procedure installed on hooked windows. It records the message in MFC's m_lastSentMsg, where
// the Default methods of the sink find it, and restores the former record at the end because
// dispatches can nest.
LRESULT CALLBACK HookSubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    MSG msgSaved = pState->m_lastSentMsg;
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = message;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    if (HookChains_t* pChain = LookupChain(hWnd)) {
        // While the count is above zero Unhook only marks the chain. If a sink sends the same
        // window another message, the count goes 1, 2, 1, 0, and a chain unhooked in the inner
        // call is freed only at 0, when the outer one no longer uses it.
        pChain->m_nDispatch++;
        lResult = pChain->RouteMessage(message, wParam, lParam);
        if (--pChain->m_nDispatch == 0 && pChain->m_bDeletePending)
            delete pChain;
        // On WM_NCDESTROY RouteMessage has normally removed the entry through Unhook already, and
        // removing an absent key does nothing.
        if (message == WM_NCDESTROY || !::IsWindow(hWnd)) {
            std::lock_guard<std::recursive_mutex> lock(HookMutex());
            HookedWindows().RemoveKey(hWnd);
        }
    }
    pState->m_lastSentMsg = msgSaved;
    return lResult;
}

// Returns a consuming sink's result at once, skipping the previous procedure and the
// OnHookWndMsgDone pass. Otherwise the result is that of the previous procedure, or 0 for a
// consumed WM_NCDESTROY.
LRESULT HookChains_t::RouteMessage(UINT message, WPARAM& wParam, LPARAM& lParam)
{
    // The first pass walks a snapshot; a sink removed meanwhile is skipped.
    std::vector<CExtHookSink*> snapshot;
    {
        // The lock covers just the copy, since a sink's callback may change m_arr or wait for
        // another thread that needs the mutex.
        std::lock_guard<std::recursive_mutex> lock(HookMutex());
        snapshot = m_arr;
    }
    HWND hWnd = m_hWnd;
    bool bConsumed = (m_nOptions & 1) != 0;
    for (CExtHookSink* pSink : snapshot) {
        if (!ChainHolds(this, pSink))
            continue;
        if (message != WM_NCDESTROY) {
            LRESULT lResult = 0;
            if (pSink->OnHookWndMsg(lResult, hWnd, message, wParam, lParam))
                return lResult;
            if (LookupChain(hWnd) != this)
                break; // the chain was unhooked inside the call
        } else {
            // Once the message counts as consumed, the remaining sinks are not told. With sinks A,
            // B and C of which B consumes, A gets OnHookWndDestroyed, B sets the flag and the walk
            // stops before C.
            if (bConsumed)
                break;
            if (pSink->IsConsumingNcDestroy())
                bConsumed = true;
            else
                pSink->OnHookWndDestroyed();
        }
    }
    WNDPROC pOld = m_pOldWndProc;
    // A chain unhooked during the first pass still owes the window its message, so the previous
    // procedure gets it, but no second pass follows.
    if (message != WM_NCDESTROY && LookupChain(hWnd) != this)
        return ::CallWindowProc(pOld, hWnd, message, wParam, lParam);
    // The original procedure is restored before it sees this last message. The dispatch count is
    // above zero here, so Unhook defers the deletion of the chain.
    if (message == WM_NCDESTROY) {
        Unhook(true); // freed when the dispatch ends
        if (bConsumed)
            return 0;
        return ::CallWindowProc(pOld, hWnd, message, wParam, lParam);
    }
    LRESULT lResult = ::CallWindowProc(pOld, hWnd, message, wParam, lParam);
    // The previous procedure may have destroyed the window or unhooked the chain, and then nobody
    // is left to tell.
    if (!::IsWindow(hWnd) || LookupChain(hWnd) != this)
        return lResult;
    {
        // A fresh copy, so that sinks added while the message was handled are told of its
        // completion too.
        std::lock_guard<std::recursive_mutex> lock(HookMutex());
        snapshot = m_arr;
    }
    for (CExtHookSink* pSink : snapshot) {
        if (pSink == NULL || !ChainHolds(this, pSink))
            continue;
        pSink->OnHookWndMsgDone(lResult, hWnd, message, wParam, lParam);
        if (!::IsWindow(hWnd) || LookupChain(hWnd) != this)
            break;
    }
    return lResult;
}

// Detaches the sinks, restores the previous procedure if the window still exists, and with bDelete
// frees the chain now or at the end of the dispatch. After a call with bDelete outside a dispatch
// the object is gone.
void HookChains_t::Unhook(bool bDelete)
{
    // The sinks leave the chain and the map before any is deleted: a deleted sink's destructor takes itself
    // out of every chain it finds, which would shift the array under a walk that deletes as it goes.
    std::vector<CExtHookSink*> arr;
    {
        std::lock_guard<std::recursive_mutex> lock(HookMutex());
        arr.swap(m_arr);
        auto& map = HookedWindows();
        // Searches by chain rather than by window handle, so an entry that holds another chain is
        // left alone. The loop must stop after RemoveKey because pPair is no longer valid.
        for (auto* pPair = map.PGetFirstAssoc(); pPair != NULL; pPair = map.PGetNextAssoc(pPair))
            if (pPair->value == this) {
                map.RemoveKey(pPair->key);
                break;
            }
    }
    // Runs without the lock, as a sink's destructor is foreign code; the base destructor takes the
    // mutex itself.
    for (CExtHookSink* pSink : arr)
        if (pSink->IsAutoDeleteSink())
            delete pSink;
    if (m_hWnd != NULL && ::IsWindow(m_hWnd) && m_pOldWndProc != NULL)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pOldWndProc);
    if (bDelete) {
        if (m_nDispatch > 0)
            m_bDeletePending = true;
        else
            delete this;
    }
}

} // namespace

// bEnableDispatch controls only whether the base OnHookWndMsg splits messages among the specific
// handlers; a sink without it can still be hooked and can override OnHookWndMsg.
CExtHookSink::CExtHookSink(bool bEnableDispatch) : m_nHookSinkFlags(bEnableDispatch ? EHSEF_DISPATCH : 0)
{}

CExtHookSink::~CExtHookSink()
{
    // Leaves every chain silently; the windows stay subclassed.
    std::lock_guard<std::recursive_mutex> lock(HookMutex());
    auto& map = HookedWindows();
    for (auto* pPair = map.PGetFirstAssoc(); pPair != NULL; pPair = map.PGetNextAssoc(pPair)) {
        // The array can become empty here while its chain stays in the map. Such a chain simply
        // forwards messages to the previous procedure until Unhook runs.
        auto& arr = pPair->value->m_arr;
        arr.erase(std::remove(arr.begin(), arr.end(), this), arr.end());
    }
}

// Counts chains, including those whose sinks have all been destroyed while the window stayed
// subclassed.
int CExtHookSink::GetHookedWindowCount()
{
    std::lock_guard<std::recursive_mutex> lock(HookMutex());
    return (int)HookedWindows().GetCount();
}

bool CExtHookSink::IsConsumingNcDestroy() const
{
    return (m_nHookSinkFlags & EHSEF_CONSUME_NCDESTROY) != 0;
}

// Keeps the current message number but lets the sink substitute both parameters.
LRESULT CExtHookSink::DefaultWithParams(WPARAM wParam, LPARAM lParam)
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefaultWithMessage(msg.message, wParam, lParam);
}

// Calls the previous procedure directly, bypassing the sinks further down the chain. It finds the
// window through the thread's last sent message, so it is meant to be called from inside a hook
// callback on that thread; without a chain for that window it returns 0.
LRESULT CExtHookSink::DefaultWithMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = AfxGetThreadState()->m_lastSentMsg.hwnd;
    HookChains_t* pChain = LookupChain(hWnd);
    if (pChain == NULL || pChain->m_pOldWndProc == NULL)
        return 0;
    return ::CallWindowProc(pChain->m_pOldWndProc, hWnd, message, wParam, lParam);
}

// Passes on the parameters as they arrived. Changes that sinks made through the references of
// OnHookWndMsg are not in m_lastSentMsg; use DefaultWithParams to forward changed values.
LRESULT CExtHookSink::Default()
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefaultWithMessage(msg.message, msg.wParam, msg.lParam);
}

// Splits the common messages among the handlers below, whose result decides whether the message is
// consumed. An override that does not call this version gets none of those handlers called.
bool CExtHookSink::OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam)
{
    if ((m_nHookSinkFlags & EHSEF_DISPATCH) == 0)
        return false;
    switch (message) {
        case WM_PAINT: return OnHookWndPaint(lResult, hWnd, wParam);
        case WM_ERASEBKGND: return OnHookWndEraseBkgnd(lResult, hWnd, (HDC)wParam);
        case WM_NOTIFY: return OnHookWndNotify(lResult, hWnd, wParam, lParam);
        case WM_NCPAINT: return OnHookWndNcPaint(lResult, hWnd, (HRGN)wParam);
        // The high word of wParam is the notification code and the low word the ID: 0x00010064
        // gives code 1 and ID 100.
        case WM_COMMAND: return OnHookWndCommand(lResult, hWnd, HIWORD(wParam), LOWORD(wParam), (HWND)lParam);
        case WM_PRINT:
        // Both print messages share one handler, which is not told which of them arrived.
        case WM_PRINTCLIENT: return OnHookWndPrint(lResult, hWnd, (HDC)wParam);
        default: return false;
    }
}

void CExtHookSink::OnHookWndMsgDone(LRESULT, HWND, UINT, WPARAM, LPARAM)
{}
// The base handlers return false, so a message that a derived class does not handle goes on to the
// next sink.
bool CExtHookSink::OnHookWndCommand(LRESULT&, HWND, UINT, UINT, HWND)
{
    return false;
}
bool CExtHookSink::OnHookWndNotify(LRESULT&, HWND, WPARAM, LPARAM)
{
    return false;
}
bool CExtHookSink::OnHookWndPaint(LRESULT&, HWND, WPARAM)
{
    return false;
}
bool CExtHookSink::OnHookWndEraseBkgnd(LRESULT&, HWND, HDC)
{
    return false;
}
bool CExtHookSink::OnHookWndPrint(LRESULT&, HWND, HDC)
{
    return false;
}
bool CExtHookSink::OnHookWndNcPaint(LRESULT&, HWND, HRGN)
{
    return false;
}
void CExtHookSink::OnHookWndAttached(HWND)
{}
void CExtHookSink::OnHookWndDetached(HWND)
{}

// Adds the sink to a window's chain or removes it. Both directions can be repeated: adding a sink
// already present and removing one that is absent return true without a callback. False means a
// null handle or, when adding, a handle that is not a window.
bool CExtHookSink::SetupHookWndSink(HWND hWnd, bool bRemove, bool bAddToHead)
{
    if (hWnd == NULL)
        return false;
    if (!bRemove) {
        if (!::IsWindow(hWnd))
            return false;
        {
            std::lock_guard<std::recursive_mutex> lock(HookMutex());
            HookChains_t*& pChain = HookedWindows()[hWnd];
            // Only the first sink subclasses the window; later ones join the same chain. The lock
            // is held until the previous procedure is stored, so a message arriving on another
            // thread waits in LookupChain and cannot meet a half-built chain.
            if (pChain == NULL) {
                pChain = new HookChains_t;
                pChain->m_hWnd = hWnd;
                pChain->m_pOldWndProc = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)HookSubclassProc);
            }
            auto& arr = pChain->m_arr;
            // A sink already in the chain keeps its place, even if bAddToHead asks for the front.
            if (std::find(arr.begin(), arr.end(), this) != arr.end())
                return true;
            if (bAddToHead)
                arr.insert(arr.begin(), this);
            else
                arr.push_back(this);
        }
        // Called after the lock is released, so the callback may hook or unhook windows itself.
        OnHookWndAttached(hWnd);
        return true;
    }
    HookChains_t* pChain = LookupChain(hWnd);
    if (pChain == NULL || !ChainHolds(pChain, this))
        return true;
    // The sink is told while it is still in the chain, so IsHookedWindow still returns true inside
    // the callback.
    OnHookWndDetached(hWnd);
    bool bEmpty;
    {
        std::lock_guard<std::recursive_mutex> lock(HookMutex());
        auto& arr = pChain->m_arr;
        arr.erase(std::remove(arr.begin(), arr.end(), this), arr.end());
        // Kept in a local because the sink may be deleted next; from there on only locals may be
        // used.
        bEmpty = arr.empty();
    }
    if (IsAutoDeleteSink())
        delete this;
    // The last sink to leave ends the subclassing. If that happens inside a dispatch of this
    // window, the chain lives on until the dispatch returns.
    if (bEmpty)
        pChain->Unhook(true);
    return true;
}

bool CExtHookSink::IsHookedWindow(HWND hWnd) const
{
    HookChains_t* pChain = LookupChain(hWnd);
    return pChain != NULL && ChainHolds(pChain, const_cast<CExtHookSink*>(this));
}

// Replaces the contents of the list. It goes through every hooked window of the process, since a
// sink keeps no record of its own windows.
void CExtHookSink::GetHookedWindows(HookedWndList_t& list) const
{
    list.RemoveAll();
    std::lock_guard<std::recursive_mutex> lock(HookMutex());
    const auto& map = HookedWindows();
    for (const auto* pPair = map.PGetFirstAssoc(); pPair != NULL; pPair = map.PGetNextAssoc(pPair)) {
        auto& arr = pPair->value->m_arr;
        if (std::find(arr.begin(), arr.end(), this) != arr.end())
            list.AddTail(pPair->key);
    }
}

void CExtHookSink::RemoveAllWndHooks()
{
    // Works on a copy of the handles, because each removal can take an entry out of the map that
    // would otherwise be walked.
    HookedWndList_t list;
    GetHookedWindows(list);
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        SetupHookWndSink(list.GetNext(pos), true, false);
}

/////////////////////////////////////////////////////////////////////////////
// Thread hook spies: one registry of the hook kinds per thread (the six of the input and message
// traffic, and the focus watch of EHSEF_CBT)

namespace {
enum
{
    // Must match the rows of the table in GetSpyRegistry and the list indexes 0 to 6 used by the
    // hook procedures.
    SPY_KIND_COUNT = 7
};
} // namespace

// The spies of one hook kind on one thread, with the Windows hook that feeds them. The hook is
// installed when the first spy joins and removed when the last one leaves.
struct HookSpyList_t
{
    // Holds the call order, while m_set holds the same spies for quick membership tests; Register
    // and Unregister change both together.
    std::list<CExtHookSpy*> m_list;
    std::set<CExtHookSpy*> m_set;
    HHOOK m_hHook = NULL;
    // Set when a spy joins or leaves, and read by WalkSpies after each spy's call to decide
    // whether to start again.
    bool m_bChanged = false;
    // Event bits served by this list. The mouse list has five, 0x1F, so a spy can be in it for
    // some mouse events and not for others.
    DWORD m_dwKindMask = 0;
    int m_nHookType = 0;
    HOOKPROC m_pfnHook = NULL;
    // The lists the walks of this kind copy the spies into, one pair per
    // nesting level (a spy's call may pump messages and so walk again). They
    // keep their room, so a hooked event allocates nothing once the thread has
    // walked that deep.
    struct WalkBuffers
    {
        std::vector<CExtHookSpy*> snapshot, told;
    };
    // Held by pointer so that growth of the vector in a nested walk does not move the buffers that
    // the outer walk still refers to.
    std::vector<std::unique_ptr<WalkBuffers>> m_walkBuffers;
    size_t m_nWalkDepth = 0;

    void Register(CExtHookSpy* pSpy, DWORD dwMask, bool bAddToHead);
    void Unregister(CExtHookSpy* pSpy, DWORD dwMask);
    void InstallHook(bool bInstall);
};

namespace {

struct ThreadSpyRegistry
{
    HookSpyList_t m_lists[SPY_KIND_COUNT];
};

std::recursive_mutex g_mutexSpyRegistries EXT_GLOBAL_ORDER(EXT_GP_HOOK_SPIES, 0);
// Keyed by thread ID. GetSpyRegistry adds the entries, and unregistering the last spy of a thread
// leaves its registry in place for later use.
std::map<DWORD, ThreadSpyRegistry*> g_mapSpyRegistries EXT_GLOBAL_ORDER(EXT_GP_HOOK_SPIES, 1);

std::recursive_mutex& SpyMutex()
{
    return g_mutexSpyRegistries;
}

std::map<DWORD, ThreadSpyRegistry*>& SpyRegistries()
{
    return g_mapSpyRegistries;
}

// Declared ahead because the table in GetSpyRegistry needs their addresses, while their bodies
// need CurrentList and WalkSpies.
LRESULT CALLBACK HookSpyMouseProc(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HookSpyKeyboardProc(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HookSpyGetMessageProc(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HookSpySysMsgFilterProc(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HookSpyCallWndProc(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HookSpyCallWndProcRetProc(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HookSpyCbtProc(int nCode, WPARAM wParam, LPARAM lParam);

// Without bCreate a thread that never registered a spy gives NULL, which the hook procedures and
// queries treat as having no spies.
ThreadSpyRegistry* GetSpyRegistry(DWORD dwThreadId, bool bCreate)
{
    std::lock_guard<std::recursive_mutex> lock(SpyMutex());
    auto& map = SpyRegistries();
    auto it = map.find(dwThreadId);
    if (it != map.end())
        return it->second;
    if (!bCreate)
        return NULL;
    ThreadSpyRegistry* p = new ThreadSpyRegistry;
    // The row number is the list index that the hook procedures pass to CurrentList, so rows
    // cannot be reordered alone.
    static const struct
    {
        DWORD mask;
        int type;
        HOOKPROC proc;
    } kinds[SPY_KIND_COUNT] = {
        {0x1F, WH_MOUSE, HookSpyMouseProc},
        {0x20, WH_KEYBOARD, HookSpyKeyboardProc},
        {0x40, WH_GETMESSAGE, HookSpyGetMessageProc},
        {0x80, WH_SYSMSGFILTER, HookSpySysMsgFilterProc},
        {0x100, WH_CALLWNDPROC, HookSpyCallWndProc},
        {0x200, WH_CALLWNDPROCRET, HookSpyCallWndProcRetProc},
        {0x400, WH_CBT, HookSpyCbtProc},
    };
    for (int i = 0; i < SPY_KIND_COUNT; i++) {
        p->m_lists[i].m_dwKindMask = kinds[i].mask;
        p->m_lists[i].m_nHookType = kinds[i].type;
        p->m_lists[i].m_pfnHook = kinds[i].proc;
    }
    map[dwThreadId] = p;
    return p;
}

// A thread hook's procedure runs on the hooked thread, so the current thread ID leads to the right
// registry.
HookSpyList_t* CurrentList(int nIndex)
{
    ThreadSpyRegistry* p = GetSpyRegistry(::GetCurrentThreadId(), false);
    return p == NULL ? NULL : &p->m_lists[nIndex];
}

// The walk's buffers of its nesting level, given back when the walk ends.
class WalkBuffersScope
{
public:
    // The outermost walk takes buffer pair 0, a walk started inside a spy's call takes pair 1, and
    // so on. Clearing the vectors keeps their capacity.
    explicit WalkBuffersScope(HookSpyList_t& list) : m_list(list)
    {
        if (m_list.m_walkBuffers.size() <= m_list.m_nWalkDepth)
            m_list.m_walkBuffers.push_back(std::make_unique<HookSpyList_t::WalkBuffers>());
        m_pBuffers = m_list.m_walkBuffers[m_list.m_nWalkDepth++].get();
        m_pBuffers->snapshot.clear();
        m_pBuffers->told.clear();
    }
    ~WalkBuffersScope() { --m_list.m_nWalkDepth; }
    HookSpyList_t::WalkBuffers& operator*() const { return *m_pBuffers; }

private:
    HookSpyList_t& m_list;
    HookSpyList_t::WalkBuffers* m_pBuffers;
    WalkBuffersScope(const WalkBuffersScope&) = delete;
    void operator=(const WalkBuffersScope&) = delete;
};

// Walks the spies of one kind; fn(spy) returns true when the spy consumed.
// A change of the list starts the walk again at its head, so that a spy added
// meanwhile is told too; a spy already told is not told the same event again
// (a spy that leaves or joins inside its call would otherwise hand the event
// to every spy before it a second time).
template <class F>
CExtHookSpy* WalkSpies(HookSpyList_t* pList, DWORD dwBits, F fn)
{
    WalkBuffersScope scope(*pList);
    std::vector<CExtHookSpy*>& snapshot = (*scope).snapshot;
    // The spies called so far; looked at only once the walk has started again
    // (before that each spy of the copy comes once).
    std::vector<CExtHookSpy*>& told = (*scope).told;
    bool bRestarted = false;
    // The flag is cleared and the list copied under one lock, so a registration from another
    // thread falls either into the copy or after it.
    auto take = [&]() {
        std::lock_guard<std::recursive_mutex> lock(SpyMutex());
        pList->m_bChanged = false;
        snapshot.assign(pList->m_list.begin(), pList->m_list.end());
    };
    take();
    for (size_t i = 0; i < snapshot.size(); i++) {
        CExtHookSpy* pSpy = snapshot[i];
        {
            std::lock_guard<std::recursive_mutex> lock(SpyMutex());
            // Membership is tested first because an earlier spy's call may have deleted this one,
            // and the mask may be read only from a spy still listed. The mask test then skips, for
            // example, a spy registered for clicks when the mouse moves.
            if (pList->m_set.count(pSpy) == 0 || (pSpy->GetEventMask() & dwBits) == 0)
                continue;
        }
        if (bRestarted && std::find(told.begin(), told.end(), pSpy) != told.end())
            continue;
        // Recorded before the call, so that a spy which leaves and rejoins inside it is still
        // recognised.
        told.push_back(pSpy);
        if (fn(pSpy)) {
            pList->m_bChanged = false;
            // The spy may have deleted itself in the call; callers only compare the pointer with
            // NULL.
            return pSpy;
        }
        // With spies A, B and C, if B adds D at the head, the new copy is D, A, B, C: D is told, A
        // and B are skipped as already told, and C follows.
        if (pList->m_bChanged) {
            take();
            bRestarted = true;
            // The loop's increment wraps this value round to 0.
            i = (size_t)-1;
        }
    }
    pList->m_bChanged = false;
    return NULL;
}

LRESULT CALLBACK HookSpyMouseProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    HookSpyList_t* pList = CurrentList(0);
    HHOOK hHook = pList ? pList->m_hHook : NULL;
    if (nCode != HC_ACTION || pList == NULL)
        return ::CallNextHookEx(hHook, nCode, wParam, lParam);
    UINT message = (UINT)wParam;
    const MOUSEHOOKSTRUCT* pMHS = (const MOUSEHOOKSTRUCT*)lParam;
    // The values are the EHSEF_MOUSE bits of the header. Message 0x201, for instance, gives 0x4; a
    // mouse message matching no branch leaves 0 and passes to the next hook unseen by the spies.
    DWORD dwBit = 0;
    if (message == WM_NCMOUSEMOVE)
        dwBit = 0x2;
    else if (message == WM_MOUSEMOVE)
        dwBit = 0x1;
    else if (message >= 0xA1 && message <= 0xA9)
        dwBit = 0x8;
    else if (message >= 0x201 && message <= 0x209)
        dwBit = 0x4;
    else if (message == WM_MOUSEWHEEL)
        dwBit = 0x10;
    if (dwBit != 0) {
        CExtHookSpy* pConsumer = WalkSpies(pList, dwBit, [&](CExtHookSpy* pSpy) {
            // Relies on the order of the bits: 0x1 and 0x2 are moves, 0x4 and 0x8 clicks, and what
            // remains is the wheel.
            if (dwBit <= 0x2)
                return pSpy->SpyMouseMove(pMHS->hwnd, 0, pMHS->pt.x, pMHS->pt.y);
            if (dwBit <= 0x8)
                return pSpy->SpyMouseClick(pMHS->hwnd, message, 0, pMHS->pt.x, pMHS->pt.y);
            return pSpy->SpyMouseWheel(message, pMHS);
        });
        // A nonzero result from a mouse hook keeps the message from reaching its window.
        if (pConsumer != NULL)
            return 1;
    }
    // Reads the handle again, since a spy's call may have removed or reinstalled the hook.
    return ::CallNextHookEx(pList->m_hHook, nCode, wParam, lParam);
}

LRESULT CALLBACK HookSpyKeyboardProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    HookSpyList_t* pList = CurrentList(1);
    HHOOK hHook = pList ? pList->m_hHook : NULL;
    if (nCode != HC_ACTION || pList == NULL)
        return ::CallNextHookEx(hHook, nCode, wParam, lParam);
    // Splits lParam into the repeat count and the flag word, which SpyKey joins again.
    CExtHookSpy* pConsumer = WalkSpies(
        pList, 0x20, [&](CExtHookSpy* pSpy) { return pSpy->SpyKey((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); });
    if (pConsumer != NULL)
        return 1;
    return ::CallNextHookEx(pList->m_hHook, nCode, wParam, lParam);
}

// Shared body of the four message hooks. slot is a pointer to a virtual member, so a spy's
// override is called. The code is passed on unfiltered, which leaves the nCode test to the spy's
// method.
template <class F>
LRESULT MessageHook(int nIndex, DWORD dwBit, int nCode, WPARAM wParam, LPARAM lParam, F slot)
{
    HookSpyList_t* pList = CurrentList(nIndex);
    if (pList == NULL)
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    bool bCallNextHook = true;
    LRESULT lResult = 0;
    CExtHookSpy* pConsumer = WalkSpies(pList, dwBit, [&](CExtHookSpy* pSpy) {
        // Reset for each spy, so that values left by one that declined do not affect the outcome.
        bCallNextHook = true;
        lResult = 0;
        return (pSpy->*slot)(bCallNextHook, lResult, nCode, wParam, lParam);
    });
    // Consuming stops the walk, but the next hook is skipped only if the spy also cleared
    // bCallNextHook.
    if (pConsumer != NULL && !bCallNextHook)
        return lResult;
    return ::CallNextHookEx(pList->m_hHook, nCode, wParam, lParam);
}

LRESULT CALLBACK HookSpyGetMessageProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    return MessageHook(2, 0x40, nCode, wParam, lParam, &CExtHookSpy::SpyGetMessage);
}

LRESULT CALLBACK HookSpySysMsgFilterProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    return MessageHook(3, 0x80, nCode, wParam, lParam, &CExtHookSpy::SpySysMsgFilter);
}

LRESULT CALLBACK HookSpyCallWndProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Reduces the sent-by-this-thread flag to 0 or 1, for the spies and the next hook alike.
    return MessageHook(4, 0x100, nCode, wParam ? 1 : 0, lParam, &CExtHookSpy::SpyCallWndProc);
}

LRESULT CALLBACK HookSpyCallWndProcRetProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    return MessageHook(5, 0x200, nCode, wParam ? 1 : 0, lParam, &CExtHookSpy::SpyCallWndProcRet);
}

LRESULT CALLBACK HookSpyCbtProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    HookSpyList_t* pList = CurrentList(6);
    if (pList != NULL && nCode >= 0)
        WalkSpies(pList, 0x400, [&](CExtHookSpy* pSpy) {
            pSpy->SpyCbt(nCode, wParam, lParam);
            // Never reports consumption, so the walk reaches all interested spies and the next
            // hook decides the result.
            return false;
        });
    return ::CallNextHookEx(pList != NULL ? pList->m_hHook : NULL, nCode, wParam, lParam);
}

} // namespace

// Takes the event bits that belong to this kind and ignores the rest. A spy already listed only
// gains bits and keeps its position. CExtHookSpy::Register holds SpyMutex around the call.
void HookSpyList_t::Register(CExtHookSpy* pSpy, DWORD dwMask, bool bAddToHead)
{
    DWORD dwShared = dwMask & m_dwKindMask;
    if (dwShared == 0)
        return;
    pSpy->m_dwEventMask |= dwShared;
    if (m_set.count(pSpy) != 0)
        return;
    bool bWasEmpty = m_list.empty();
    if (bAddToHead)
        m_list.push_front(pSpy);
    else
        m_list.push_back(pSpy);
    m_set.insert(pSpy);
    m_bChanged = true;
    if (bWasEmpty)
        InstallHook(true);
}

// The spy leaves the list only when its last bit of this kind is gone. With mouse bits 0x5,
// removing 0x4 leaves 0x1 and the spy stays; removing 0x1 as well takes it out.
void HookSpyList_t::Unregister(CExtHookSpy* pSpy, DWORD dwMask)
{
    if ((dwMask & m_dwKindMask) == 0 || (pSpy->m_dwEventMask & m_dwKindMask) == 0)
        return;
    pSpy->m_dwEventMask &= ~(dwMask & m_dwKindMask);
    if ((pSpy->m_dwEventMask & m_dwKindMask) != 0)
        return;
    m_list.remove(pSpy);
    m_set.erase(pSpy);
    m_bChanged = true;
    if (m_list.empty())
        InstallHook(false);
}

void HookSpyList_t::InstallHook(bool bInstall)
{
    if (bInstall) {
        // No module handle is needed for a hook on a thread of this process. If the installation
        // fails, m_hHook stays NULL and the spies remain listed without receiving events.
        if (m_hHook == NULL)
            m_hHook = ::SetWindowsHookEx(m_nHookType, m_pfnHook, NULL, ::GetCurrentThreadId());
    } else if (m_hHook != NULL) {
        ::UnhookWindowsHookEx(m_hHook);
        m_hHook = NULL;
    }
}

// A nonzero mask registers the spy at once, at the head of the lists of the constructing thread.
CExtHookSpy::CExtHookSpy(DWORD dwEventMask) : m_dwEventMask(0), m_dwThreadId(0)
{
    if (dwEventMask != 0)
        Register(dwEventMask, true);
}

CExtHookSpy::~CExtHookSpy()
{
    // Leaves all lists so that no later walk finds a pointer to the destroyed spy.
    Unregister(0xFFFFFFFF);
}

// Adds bits to those already registered; it does not replace them, except that a mask of 0
// unregisters everything.
void CExtHookSpy::Register(DWORD dwEventMask, bool bAddToHead)
{
    if (dwEventMask == 0) {
        Unregister(0xFFFFFFFF);
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(SpyMutex());
    // The hooks are per thread: a spy lives in the registry of the thread
    // that registered it first.
    if ((m_dwEventMask & EHSEF_KINDS) == 0)
        m_dwThreadId = ::GetCurrentThreadId();
    ThreadSpyRegistry* pReg = GetSpyRegistry(m_dwThreadId, true);
    for (auto& list : pReg->m_lists)
        list.Register(this, dwEventMask, bAddToHead);
    // Routing bits are accepted only alongside an event kind. EHSEF_PRE_FIRST alone on an
    // unregistered spy leaves its mask unchanged.
    if ((m_dwEventMask & EHSEF_KINDS) != 0)
        m_dwEventMask |= dwEventMask & EHSEF_ROUTING;
}

void CExtHookSpy::Unregister(DWORD dwEventMask)
{
    std::lock_guard<std::recursive_mutex> lock(SpyMutex());
    if (m_dwThreadId != 0)
        if (ThreadSpyRegistry* pReg = GetSpyRegistry(m_dwThreadId, false))
            for (auto& list : pReg->m_lists)
                list.Unregister(this, dwEventMask);
    // Routing bits named in the mask are dropped only once no event kind is left. Resetting the
    // thread lets the spy register anew from a different one.
    if ((m_dwEventMask & EHSEF_KINDS) == 0) {
        m_dwEventMask &= ~(dwEventMask & EHSEF_ROUTING);
        m_dwThreadId = 0;
    }
}

// Searches the registries of all threads by pointer value, without reading the spy, so RouteSpyMsg
// can ask whether a spy survived its own callback.
bool CExtHookSpy::IsRegistered(const CExtHookSpy* pSpy)
{
    if (pSpy == NULL)
        return false;
    std::lock_guard<std::recursive_mutex> lock(SpyMutex());
    for (auto& kv : SpyRegistries())
        for (auto& list : kv.second->m_lists)
            if (list.m_set.count(const_cast<CExtHookSpy*>(pSpy)) != 0)
                return true;
    return false;
}

// Any of the five mouse bits gives the same handle, as one hook serves them all.
HHOOK CExtHookSpy::GetThreadHook(DWORD dwKindBit)
{
    std::lock_guard<std::recursive_mutex> lock(SpyMutex());
    ThreadSpyRegistry* pReg = GetSpyRegistry(::GetCurrentThreadId(), false);
    if (pReg == NULL)
        return NULL;
    for (auto& list : pReg->m_lists)
        if ((list.m_dwKindMask & dwKindBit) != 0)
            return list.m_hHook;
    return NULL;
}

// Offers the message in turn to the first chance, the second chance, the handler of its kind and
// the last chance, stopping at the first that returns true. The three chances are called only if
// their routing bits are set.
bool CExtHookSpy::RouteSpyMsg(MSG* pMsg, bool (CExtHookSpy::*pfnKind)(MSG*), bool bLastChanceAlways)
{
    // Copied because a callback may delete the spy, after which its members cannot be read.
    DWORD dwMask = m_dwEventMask;
    if ((dwMask & EHSEF_PRE_FIRST) != 0) {
        if (OnSpyFirstChance(pMsg))
            return true;
        // Unregistering or deleting the spy in the callback ends the routing before another member
        // is used.
        if (!IsRegistered(this))
            return false;
    }
    if ((dwMask & EHSEF_PRE_SECOND) != 0) {
        if (OnSpySecondChance(pMsg))
            return true;
        if (!IsRegistered(this))
            return false;
    }
    if ((this->*pfnKind)(pMsg))
        return true;
    if ((dwMask & EHSEF_POST_LAST) != 0 && (bLastChanceAlways || IsRegistered(this)))
        return OnSpyLastChance(pMsg);
    return false;
}

bool (*CExtHookSpy::g_pfnIsWin2000OrLater)() = NULL;

// Builds the message from the hook record and ignores the message argument. Mouse data 0x00780000
// becomes a wParam with 120 in its high word; the low word, which holds key states in a real wheel
// message, is 0.
bool CExtHookSpy::SpyMouseWheel(UINT, const MOUSEHOOKSTRUCT* pMHS)
{
    if (g_pfnIsWin2000OrLater != NULL && !g_pfnIsWin2000OrLater())
        return false;
    MSG msg = {};
    msg.hwnd = pMHS->hwnd;
    msg.message = WM_MOUSEWHEEL;
    // Wheel data travels in the high word of the extended record.
    msg.wParam = (WPARAM)(((const MOUSEHOOKSTRUCTEX*)pMHS)->mouseData & 0xFFFF0000u);
    // Screen coordinates, as in a real wheel message. The casts keep the sign in 16 bits, so an x
    // of -5 on a monitor left of the primary becomes 0xFFFB.
    msg.lParam = MAKELPARAM((WORD)(SHORT)pMHS->pt.x, (WORD)(SHORT)pMHS->pt.y);
    return RouteSpyMsg(&msg, &CExtHookSpy::OnSpyMouseWheel, true);
}

// Uses the current cursor position instead of the coordinates passed in, and gives client
// coordinates in both lParam and pt. Moves over the nonclient area are reported as WM_MOUSEMOVE
// too.
bool CExtHookSpy::SpyMouseMove(HWND hWnd, UINT nFlags, int, int)
{
    POINT pt;
    if (hWnd == NULL || !::IsWindow(hWnd) || !::GetCursorPos(&pt))
        return false;
    ::ScreenToClient(hWnd, &pt);
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.wParam = nFlags;
    msg.lParam = MAKELPARAM((WORD)(SHORT)pt.x, (WORD)(SHORT)pt.y);
    msg.pt = pt;
    return RouteSpyMsg(&msg, &CExtHookSpy::OnSpyMouseMove);
}

// lParam keeps the coordinates passed in, which are screen coordinates when the mouse hook calls,
// while pt is converted to client coordinates if there is a window.
bool CExtHookSpy::SpyMouseClick(HWND hWnd, UINT message, UINT nFlags, int x, int y)
{
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = nFlags;
    msg.lParam = MAKELPARAM((WORD)(SHORT)x, (WORD)(SHORT)y);
    msg.pt.x = x;
    msg.pt.y = y;
    if (hWnd != NULL)
        ::ScreenToClient(hWnd, &msg.pt);
    return RouteSpyMsg(&msg, &CExtHookSpy::OnSpyMouseClick);
}

// Rebuilds a key message for the focus window, which may be NULL. The top flag bit marks a
// release: count 1 with flags 0xC01E gives WM_KEYUP and lParam 0xC01E0001.
bool CExtHookSpy::SpyKey(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags)
{
    MSG msg = {};
    msg.hwnd = ::GetFocus();
    msg.message = (nKeyFlags & 0x8000) != 0 ? WM_KEYUP : WM_KEYDOWN;
    msg.wParam = nVirtualKey;
    msg.lParam = (LPARAM)(((DWORD)nKeyFlags << 16) | (nRepeatCount & 0xFFFF));
    return RouteSpyMsg(&msg, &CExtHookSpy::OnSpyKey);
}

bool CExtHookSpy::SpyGetMessage(bool& bCallNextHook, LRESULT&, int nCode, WPARAM wParam, LPARAM lParam)
{
    // Messages merely peeked at are skipped, because the same message would come again when it is
    // removed from the queue.
    if (nCode != HC_ACTION || wParam != PM_REMOVE || lParam == 0)
        return false;
    // Passes the hook's own MSG, not a copy, so a spy's changes reach the code that retrieves the
    // message. Consuming stops later spies and hooks but does not itself discard the message.
    if (RouteSpyMsg((MSG*)lParam, &CExtHookSpy::OnSpyGetMessage)) {
        bCallNextHook = false;
        return true;
    }
    return false;
}

bool CExtHookSpy::SpySysMsgFilter(bool&, LRESULT&, int, WPARAM, LPARAM)
{
    return false;
}

// The spies get a copy, so changing it does not alter the sent message. Consuming ends the walk
// only: bCallNextHook stays true and the window still receives the message.
bool CExtHookSpy::SpyCallWndProc(bool&, LRESULT&, int nCode, WPARAM, LPARAM lParam)
{
    if (nCode != HC_ACTION || lParam == 0)
        return false;
    const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
    MSG msg = {};
    msg.hwnd = p->hwnd;
    msg.message = p->message;
    msg.wParam = p->wParam;
    msg.lParam = p->lParam;
    return RouteSpyMsg(&msg, &CExtHookSpy::OnSpyCallWndProc);
}

// Runs after the window procedure has returned. The MSG has no place for the result of that
// procedure, so OnSpyCallWndProcRet does not see it; an override of this method can read it from
// the CWPRETSTRUCT.
bool CExtHookSpy::SpyCallWndProcRet(bool&, LRESULT&, int nCode, WPARAM, LPARAM lParam)
{
    if (nCode != HC_ACTION || lParam == 0)
        return false;
    const CWPRETSTRUCT* p = (const CWPRETSTRUCT*)lParam;
    MSG msg = {};
    msg.hwnd = p->hwnd;
    msg.message = p->message;
    msg.wParam = p->wParam;
    msg.lParam = p->lParam;
    return RouteSpyMsg(&msg, &CExtHookSpy::OnSpyCallWndProcRet);
}
