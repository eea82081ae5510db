// The toolkit's process-wide objects are made across its libraries in their
// fixed order, all before the program's own objects. A probe placed right after
// each place of the order notes which of the objects it finds made; every
// probe must find the objects of the places up to its own and none of the
// later ones. The run-time classes join the class list in the same order.
// At exit the probes, destroyed in reverse, note which objects are still in
// place: those of the places up to their own, none of the later ones.
#include <gtest/gtest.h>

#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/controls/ExtContentExpandWnd.h"
#include "toolkit/controls/ExtHeaderCtrl.h"
#include "toolkit/controls/ExtListCtrlDataSortOrder.h"
#include "toolkit/controls/ExtProgressWnd.h"
#include "toolkit/core/ExtAnimation.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupColorMenuWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/menus/ExtSoundPlayer.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerOffice2003.h"
#include "toolkit/paint/ExtPaintManagerOffice2007.h"
#include "toolkit/paint/ExtPaintThemeList.h"
#include "toolkit/toolbars/ExtMenuControlBar.h"
#include "toolkit/toolbars/ExtToolControlBar.h"
#include "toolkit/windows/ExtNcFrame.h"

class CExtIPAddressCtrl;
extern CTypedPtrList<CPtrList, CExtIPAddressCtrl*> g_listIPAddressCtrls;

namespace {

// An object of static storage is all zero until its constructor has run (each
// of these has a virtual table or a non-zero member once made).
template <class T>
bool Made(const T& obj)
{
    const volatile BYTE* p = reinterpret_cast<const volatile BYTE*>(&obj);
    for (size_t i = 0; i < sizeof(T); ++i)
        if (p[i] != 0)
            return true;
    return false;
}

bool Registered(CRuntimeClass* pClass)
{
    return CRuntimeClass::FromName(pClass->m_lpszClassName) == pClass;
}

bool MessagesRegistered(int nFirst, int nLast)
{
    for (int n = nFirst; n <= nLast; ++n)
        if (ExtGetRegisteredMessage(n) == 0)
            return false;
    return true;
}

// The theme classes in the order of the theme list, which is their order of
// registration too.
std::vector<CRuntimeClass*> PaintManagerClasses()
{
    int nCount = 0;
    const CRuntimeClass* const* p = ExtPaintGetThemeClasses(nCount);
    std::vector<CRuntimeClass*> arr;
    for (int i = 0; i < nCount; ++i)
        arr.push_back(const_cast<CRuntimeClass*>(p[i]));
    return arr;
}

struct Item
{
    int nPlace;
    const char* name;
    bool (*pfnSeen)();
};

// The objects a probe can see from outside, with their places.
const Item g_items[] = {
    {EXT_GP_CMD_MANAGER, "command manager", [] { return Made(g_CmdManager); }},
    {EXT_GP_RESOURCE_MANAGER_CLASS, "resource manager class",
     [] { return Registered(RUNTIME_CLASS(CExtResourceManager)); }},
    {EXT_GP_RESOURCE_MANAGER, "resource manager", [] { return Made(g_ResourceManager); }},
    {EXT_GP_MESSAGES_1_2, "messages 1-2", [] { return MessagesRegistered(1, 2); }},
    {EXT_GP_MESSAGES_1_2, "frame's message 1", [] { return CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl != 0; }},
    {EXT_GP_CURSORS, "cursors", [] { return g_hCursorArrow != NULL && g_hCursorSizeWE != NULL; }},
    {EXT_GP_DOCK_BAR_STYLES, "dock bar styles", [] { return g_DockBarStyleMap.GetCount() == 4; }},
    {EXT_GP_MESSAGES_3_9, "messages 3-9", [] { return MessagesRegistered(3, 9); }},
    {EXT_GP_MESSAGES_3_9, "bar messages",
     [] {
         return CExtControlBar::g_nMsgQueryFocusChangingEnabled != 0 && CExtControlBar::g_nMsgCustomNcAreaQuery != 0;
     }},
    {EXT_GP_MESSAGES_10_24, "messages 10-24", [] { return MessagesRegistered(10, 24); }},
    {EXT_GP_MESSAGES_10_24, "menu messages 10-24",
     [] {
         return CExtPopupMenuWnd::g_nMsgPrepareMenu != 0 && CExtPopupMenuWnd::g_nMsgCreateInplaceEdit != 0
                && CExtPopupMenuWnd::g_nMsgTranslateMouseWheelEvent != 0;
     }},
    {EXT_GP_SOUND_PLAYER, "sound player", [] { return Made(g_SoundPlayer); }},
    {EXT_GP_SOUND_EVENT, "sound player's ready event", [] { return g_evPlayerReady.m_hObject != NULL; }},
    {EXT_GP_SOUND_LOCK, "sound player's lock", [] { return Made(g_csRequests); }},
    {EXT_GP_MESSAGES_25_29, "messages 25-29", [] { return MessagesRegistered(25, 29); }},
    {EXT_GP_MESSAGES_25_29, "menu messages 25-29",
     [] {
         return CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation != 0 && CExtPopupMenuWnd::g_nMsgTearOff != 0
                && CExtPopupMenuWnd::g_nMsgCustomFloatPos != 0;
     }},
    {EXT_GP_MESSAGES_30_33, "messages 30-33", [] { return MessagesRegistered(30, 33); }},
    {EXT_GP_MESSAGES_30_33, "menu messages 30-33",
     [] {
         return CExtPopupMenuWnd::g_nMsgInstantiatePopupMenu != 0 && CExtPopupColorMenuWnd::g_nMsgNotifyCustColor != 0;
     }},
    {EXT_GP_MESSAGES_34_35, "messages 34-35", [] { return MessagesRegistered(34, 35); }},
    {EXT_GP_MESSAGES_34_35, "in-place edit messages",
     [] {
         return CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection != 0
                && CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll != 0;
     }},
    {EXT_GP_PAINT_MANAGER_CLASSES, "paint manager classes",
     [] {
         const std::vector<CRuntimeClass*> arr = PaintManagerClasses();
         return std::all_of(arr.begin(), arr.end(), Registered);
     }},
    {EXT_GP_PAINT_MANAGER, "paint manager", [] { return Made(g_PaintManager); }},
    {EXT_GP_MENU_GLYPHS, "menu glyphs", [] { return ExtGetMenuGlyphTableCount() == EXT_MENU_GLYPH_COUNT; }},
    {EXT_GP_MESSAGES_36_38, "messages 36-38", [] { return MessagesRegistered(36, 38); }},
    {EXT_GP_MESSAGES_36_38, "bar messages 36-38",
     [] {
         return CExtMenuControlBar::g_nMsgPrepareSystemMenu != 0 && CExtToolControlBar::g_nMsgTrackButtonMenu != 0
                && CExtToolControlBar::g_nMsgContinueTrackMenu != 0;
     }},
    {EXT_GP_SORT_ORDER_CLASS, "sort order class", [] { return Registered(RUNTIME_CLASS(CExtListCtrlDataSortOrder)); }},
    {EXT_GP_MESSAGE_39, "message 39",
     [] { return MessagesRegistered(39, 39) && CExtHeaderCtrl::g_nMsgHeaderButtonClick != 0; }},
    {EXT_GP_PROGRESS_CLASS, "progress class", [] { return Registered(RUNTIME_CLASS(CExtProgressWnd)); }},
    {EXT_GP_INDEXED_GLYPHS, "indexed glyphs", [] { return ExtGetIndexedGlyph(59) != NULL; }},
    {EXT_GP_MESSAGE_40, "message 40",
     [] { return MessagesRegistered(40, 40) && CExtPaintManager::g_nMsgPaintInheritedBackground != 0; }},
    {EXT_GP_ANIMATION_PARAMETERS, "animation parameters",
     [] { return Made(g_DefAnimationParameters) && Made(g_DefAnimationParametersSlow); }},
    {EXT_GP_IP_ADDRESS_CTRLS, "IP address controls", [] { return Made(g_listIPAddressCtrls); }},
    {EXT_GP_MESSAGES_41_42, "messages 41-42",
     [] { return MessagesRegistered(41, 42) && CExtContentExpandWnd::g_nMsgPaintItemContent != 0; }},
};

// The state of the sound player's ready event right after its place: whether
// it was signalled, whether one wait reset it, and whether it has no name.
bool g_bReadyEventSignalled = false;
bool g_bReadyEventResetByWait = false;
bool g_bReadyEventUnnamed = false;

// The name length (in bytes) of a kernel object; -1 when it cannot be read.
int ObjectNameLength(HANDLE h)
{
    typedef NTSTATUS(NTAPI * PFN_NtQueryObject)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    static const PFN_NtQueryObject pfn =
        (PFN_NtQueryObject)(void (*)())::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryObject");
    alignas(8) BYTE buf[1024] = {};
    ULONG cb = 0;
    if (pfn == NULL || h == NULL || pfn(h, ObjectNameInformation, buf, sizeof(buf), &cb) < 0)
        return -1;
    return ((const OBJECT_NAME_INFORMATION*)buf)->Name.Length;
}

void NoteReadyEventState()
{
    const HANDLE h = g_evPlayerReady.m_hObject;
    g_bReadyEventSignalled = ::WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    g_bReadyEventResetByWait = g_bReadyEventSignalled && ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    if (g_bReadyEventSignalled)
        ::SetEvent(h);
    g_bReadyEventUnnamed = ObjectNameLength(h) == 0;
}

// At exit. A child run of this program leaves each object with a destructor in
// a state that its destructor changes; a destroyed object's storage stays, so a
// probe destroyed later sees the change.
const char EXIT_LOG_VARIABLE[] = "VELK_GLOBAL_ORDER_EXIT_LOG";

// The bytes of an object as the child left it.
struct Snapshot
{
    const void* p = NULL;
    size_t cb = 0;
    BYTE bytes[256] = {};
    template <class T>
    void Take(const T& obj)
    {
        static_assert(sizeof(T) <= sizeof(bytes), "room for the object");
        p = &obj;
        cb = sizeof(T);
        memcpy(bytes, p, cb);
    }
    bool Unchanged() const { return p != NULL && memcmp(bytes, p, cb) == 0; }
};
Snapshot g_keptResourceManager, g_keptReadyEvent, g_keptRequestLock;

// The objects with a destructor whose work can be seen afterwards. Not among
// them: the cursors and the constant colour tables (never released), the
// class registrations and messages (nothing to release), the hook-spy map
// (an emptied standard map keeps its bytes) and the animation parameter sets
// (their destructor does nothing).
const Item g_exitItems[] = {
    {EXT_GP_CMD_MANAGER, "command manager", [] { return g_CmdManager.GetCmdManager() != NULL; }},
    {EXT_GP_RESOURCE_MANAGER, "resource manager", [] { return g_keptResourceManager.Unchanged(); }},
    {EXT_GP_DOCK_BAR_STYLES, "dock bar styles", [] { return g_DockBarStyleMap.GetCount() == 4; }},
    {EXT_GP_SOUND_PLAYER, "sound player", [] { return g_SoundPlayer.operator->() != NULL; }},
    {EXT_GP_SOUND_EVENT, "sound player's ready event", [] { return g_keptReadyEvent.Unchanged(); }},
    {EXT_GP_SOUND_LOCK, "sound player's lock", [] { return g_keptRequestLock.Unchanged(); }},
    {EXT_GP_PAINT_MANAGER, "paint manager", [] { return g_PaintManager.IsInstalled(); }},
    {EXT_GP_MENU_GLYPHS, "menu glyphs", [] { return ExtGetMenuGlyphTableCount() > 0; }},
    {EXT_GP_HOOKED_WINDOWS, "hooked windows", [] { return CExtHookSink::GetHookedWindowCount() > 0; }},
    {EXT_GP_INDEXED_GLYPHS, "indexed glyphs", [] { return ExtGetIndexedGlyphTableCount() > 0; }},
    {EXT_GP_IP_ADDRESS_CTRLS, "IP address controls", [] { return g_listIPAddressCtrls.GetCount() > 0; }},
};

// Slot 0 before every place, slot p right after place p, and the last slot
// among the program's own objects.
constexpr int SLOT_PROGRAM = EXT_GP_COUNT + 1;
unsigned long long g_arrSeen[SLOT_PROGRAM + 1];
bool g_arrProbed[SLOT_PROGRAM + 1];
unsigned long long g_arrInPlaceAtExit[SLOT_PROGRAM + 1];
bool g_arrProbedAtExit[SLOT_PROGRAM + 1];
bool g_bExitChild = false;

// Writes what the probes saw at exit, one line per slot.
void WriteExitLog()
{
    char szPath[MAX_PATH];
    if (::GetEnvironmentVariableA(EXIT_LOG_VARIABLE, szPath, MAX_PATH) == 0)
        return;
    HANDLE hFile = ::CreateFileA(szPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    for (int nSlot = 0; nSlot <= SLOT_PROGRAM; ++nSlot) {
        char szLine[64];
        const int n = snprintf(szLine, sizeof(szLine), "%d %d %llx\n", nSlot, g_arrProbedAtExit[nSlot] ? 1 : 0,
                               g_arrInPlaceAtExit[nSlot]);
        DWORD cb = 0;
        ::WriteFile(hFile, szLine, (DWORD)n, &cb, NULL);
    }
    ::CloseHandle(hFile);
}

// One bit per item that its test finds.
template <size_t N>
unsigned long long SeenBits(const Item (&items)[N])
{
    static_assert(N <= 64, "one bit per item");
    unsigned long long bits = 0;
    for (size_t i = 0; i < N; ++i)
        if (items[i].pfnSeen())
            bits |= 1ull << i;
    return bits;
}

struct Probe
{
    const int m_nSlot;
    explicit Probe(int nSlot) : m_nSlot(nSlot)
    {
        g_arrSeen[nSlot] = SeenBits(g_items);
        g_arrProbed[nSlot] = true;
        if (nSlot == EXT_GP_SOUND_EVENT)
            NoteReadyEventState();
    }
    ~Probe()
    {
        if (!g_bExitChild)
            return;
        g_arrInPlaceAtExit[m_nSlot] = SeenBits(g_exitItems);
        g_arrProbedAtExit[m_nSlot] = true;
        if (m_nSlot == 0) // destroyed last
            WriteExitLog();
    }
};

#define EXT_PROBE_AFTER(nPlace) Probe g_probe##nPlace EXT_GLOBAL_ORDER(nPlace, 99)(nPlace);
EXT_PROBE_AFTER(0)
EXT_PROBE_AFTER(1)
EXT_PROBE_AFTER(2)
EXT_PROBE_AFTER(3)
EXT_PROBE_AFTER(4)
EXT_PROBE_AFTER(5)
EXT_PROBE_AFTER(6)
EXT_PROBE_AFTER(7)
EXT_PROBE_AFTER(8)
EXT_PROBE_AFTER(9)
EXT_PROBE_AFTER(10)
EXT_PROBE_AFTER(11)
EXT_PROBE_AFTER(12)
EXT_PROBE_AFTER(13)
EXT_PROBE_AFTER(14)
EXT_PROBE_AFTER(15)
EXT_PROBE_AFTER(16)
EXT_PROBE_AFTER(17)
EXT_PROBE_AFTER(18)
EXT_PROBE_AFTER(19)
EXT_PROBE_AFTER(20)
EXT_PROBE_AFTER(21)
EXT_PROBE_AFTER(22)
EXT_PROBE_AFTER(23)
EXT_PROBE_AFTER(24)
EXT_PROBE_AFTER(25)
EXT_PROBE_AFTER(26)
EXT_PROBE_AFTER(27)
EXT_PROBE_AFTER(28)
EXT_PROBE_AFTER(29)
EXT_PROBE_AFTER(30)
EXT_PROBE_AFTER(31)
EXT_PROBE_AFTER(32)
EXT_PROBE_AFTER(33)
EXT_PROBE_AFTER(34)
EXT_PROBE_AFTER(35)
EXT_PROBE_AFTER(36)
#undef EXT_PROBE_AFTER
static_assert(EXT_GP_COUNT == 36, "one probe after each place");
Probe g_probeProgram(SLOT_PROGRAM);

// Every slot's probe ran and found the items of the places up to its own and
// none of the later ones.
template <size_t N>
void ExpectEachSlotFindsItsPlacesOnly(const Item (&items)[N], const bool* arrProbed, const unsigned long long* arrSeen,
                                      const char* pszWhen)
{
    for (int nSlot = 0; nSlot <= SLOT_PROGRAM; ++nSlot) {
        ASSERT_TRUE(arrProbed[nSlot]) << "no probe " << pszWhen << " " << nSlot;
        for (size_t i = 0; i < N; ++i) {
            const bool bExpected = items[i].nPlace <= nSlot;
            const bool bSeen = (arrSeen[nSlot] >> i & 1) != 0;
            EXPECT_EQ(bExpected, bSeen) << items[i].name << " (place " << items[i].nPlace << ") found " << pszWhen
                                        << " " << nSlot;
        }
    }
}

} // namespace

TEST(ToolkitGlobalOrder, EachPlaceFindsTheEarlierObjectsMadeAndNoLaterOne)
{
    ExpectEachSlotFindsItsPlacesOnly(g_items, g_arrProbed, g_arrSeen, "after place");
}

TEST(ToolkitGlobalOrder, RunTimeClassesJoinTheClassListInTheirOrder)
{
    // The list is newest first: each class links to the one registered before it.
    const std::vector<CRuntimeClass*> arrThemes = PaintManagerClasses();
    ASSERT_EQ(21u, arrThemes.size());
    EXPECT_EQ(RUNTIME_CLASS(CExtPaintManager), arrThemes.front());
    EXPECT_EQ(RUNTIME_CLASS(CExtPaintManagerOffice2010_R2_Black), arrThemes.back());
    std::vector<CRuntimeClass*> arrOrder = {RUNTIME_CLASS(CExtResourceManager)};
    arrOrder.insert(arrOrder.end(), arrThemes.begin(), arrThemes.end());
    arrOrder.push_back(RUNTIME_CLASS(CExtListCtrlDataSortOrder));
    arrOrder.push_back(RUNTIME_CLASS(CExtProgressWnd));
    for (size_t i = 1; i < arrOrder.size(); ++i) {
        bool bFound = false;
        for (CRuntimeClass* p = arrOrder[i]->m_pNextClass; p != NULL && !bFound; p = p->m_pNextClass)
            bFound = p == arrOrder[i - 1];
        EXPECT_TRUE(bFound) << arrOrder[i - 1]->m_lpszClassName << " registered before "
                            << arrOrder[i]->m_lpszClassName;
    }
    // Between the paint managers nothing else joins.
    for (size_t i = 1; i < arrThemes.size(); ++i)
        EXPECT_EQ(arrThemes[i - 1], arrThemes[i]->m_pNextClass) << arrThemes[i]->m_lpszClassName;
}

TEST(ToolkitGlobalOrder, SoundPlayersReadyEventStartsSignalledWithAutomaticResetAndNoName)
{
    EXPECT_TRUE(g_bReadyEventSignalled);
    EXPECT_TRUE(g_bReadyEventResetByWait);
    EXPECT_TRUE(g_bReadyEventUnnamed);
    // the name check sees a name where there is one
    CEvent evNamed(FALSE, FALSE, _T("VelkGlobalOrderNamedEvent"));
    EXPECT_GT(ObjectNameLength(evNamed.m_hObject), 0);
}

// The child half of the test below: leaves each object it watches at exit in
// a state that the object's destructor changes.
TEST(ToolkitGlobalOrder, ExitChild)
{
    char szPath[MAX_PATH];
    if (::GetEnvironmentVariableA(EXIT_LOG_VARIABLE, szPath, MAX_PATH) == 0)
        GTEST_SKIP() << "started by ToolkitGlobalOrder.ExitDestroysTheObjectsInReverseOrder only";
    ASSERT_NE(g_ResourceManager.GetResourceManager(), nullptr);
    g_keptResourceManager.Take(g_ResourceManager);
    g_keptRequestLock.Take(g_csRequests);
    g_keptReadyEvent.Take(g_evPlayerReady);
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(new CExtPaintManager));
    const HWND hWnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(hWnd, nullptr);
    ASSERT_TRUE((new CExtHookSink)->SetupHookWndSink(hWnd)); // left hooked until exit
    g_listIPAddressCtrls.AddTail((CExtIPAddressCtrl*)NULL);
    for (const Item& item : g_exitItems)
        EXPECT_TRUE(item.pfnSeen()) << item.name;
    g_bExitChild = true;
}

// The program starts itself with the child half above and reads back what the
// probes saw as they were destroyed.
TEST(ToolkitGlobalOrder, ExitDestroysTheObjectsInReverseOrder)
{
    char szTemp[MAX_PATH];
    ASSERT_GT(::GetTempPathA(MAX_PATH, szTemp), 0u);
    char szLog[MAX_PATH];
    snprintf(szLog, sizeof(szLog), "%svelk-global-exit-%lu.txt", szTemp, ::GetCurrentProcessId());
    ::DeleteFileA(szLog);
    char szExe[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameA(NULL, szExe, MAX_PATH), 0u);
    std::string cmd = std::string("\"") + szExe + "\" --gtest_filter=ToolkitGlobalOrder.ExitChild";
    std::vector<char> buf(cmd.begin(), cmd.end());
    buf.push_back(0);
    ::SetEnvironmentVariableA(EXIT_LOG_VARIABLE, szLog);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    const BOOL bStarted = ::CreateProcessA(NULL, buf.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    const DWORD dwStartError = bStarted ? 0 : ::GetLastError();
    ::SetEnvironmentVariableA(EXIT_LOG_VARIABLE, NULL);
    ASSERT_TRUE(bStarted) << "error " << dwStartError;
    const DWORD dwWait = ::WaitForSingleObject(pi.hProcess, 120000);
    DWORD dwExit = 1;
    ::GetExitCodeProcess(pi.hProcess, &dwExit);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ASSERT_EQ(WAIT_OBJECT_0, dwWait);
    EXPECT_EQ(0u, dwExit);

    bool arrProbed[SLOT_PROGRAM + 1] = {};
    unsigned long long arrInPlace[SLOT_PROGRAM + 1] = {};
    FILE* f = fopen(szLog, "r");
    ASSERT_NE(f, nullptr) << "the child wrote no log";
    int nSlot = 0, nProbed = 0;
    unsigned long long bits = 0;
    while (fscanf(f, "%d %d %llx", &nSlot, &nProbed, &bits) == 3)
        if (nSlot >= 0 && nSlot <= SLOT_PROGRAM) {
            arrProbed[nSlot] = nProbed != 0;
            arrInPlace[nSlot] = bits;
        }
    fclose(f);
    ::DeleteFileA(szLog);

    ExpectEachSlotFindsItsPlacesOnly(g_exitItems, arrProbed, arrInPlace,
                                     "in place on destroying the probe after place");
}
