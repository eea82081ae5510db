// The toolkit's process-wide objects are made across its libraries in their
// fixed order, all before the program's own objects. A probe placed right after
// each place of the order notes which of the objects it finds made; every
// probe must find the objects of the places up to its own and none of the
// later ones. The run-time classes join the class list in the same order.
#include <gtest/gtest.h>

#include <algorithm>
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
    bool (*pfnMade)();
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
constexpr int ITEM_COUNT = (int)(sizeof(g_items) / sizeof(g_items[0]));
static_assert(ITEM_COUNT <= 64, "one bit per item");

// Slot 0 before every place, slot p right after place p, and the last slot
// among the program's own objects.
constexpr int SLOT_PROGRAM = EXT_GP_COUNT + 1;
unsigned long long g_arrSeen[SLOT_PROGRAM + 1];
bool g_arrProbed[SLOT_PROGRAM + 1];

struct Probe
{
    explicit Probe(int nSlot)
    {
        unsigned long long bits = 0;
        for (int i = 0; i < ITEM_COUNT; ++i)
            if (g_items[i].pfnMade())
                bits |= 1ull << i;
        g_arrSeen[nSlot] = bits;
        g_arrProbed[nSlot] = true;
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

} // namespace

TEST(ToolkitGlobalOrder, EachPlaceFindsTheEarlierObjectsMadeAndNoLaterOne)
{
    for (int nSlot = 0; nSlot <= SLOT_PROGRAM; ++nSlot) {
        ASSERT_TRUE(g_arrProbed[nSlot]) << nSlot;
        for (int i = 0; i < ITEM_COUNT; ++i) {
            const bool bExpected = g_items[i].nPlace <= nSlot;
            const bool bSeen = (g_arrSeen[nSlot] >> i & 1) != 0;
            EXPECT_EQ(bExpected, bSeen) << g_items[i].name << " (place " << g_items[i].nPlace << ") seen after place "
                                        << nSlot;
        }
    }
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
