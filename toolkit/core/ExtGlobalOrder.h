// Creation order of the toolkit's process-wide objects across its libraries.
// C++ fixes no order between object files (a static library's order follows
// the link), so each object is built at the static-initialisation priority of
// its place below: all of them before the program's own objects (default
// priority), in this order, and destroyed at exit in reverse.
#pragma once

#include <afx.h>

#include "toolkit/core/ExtGlobals.h"

enum ExtGlobalPlace
{
    EXT_GP_CMD_MANAGER = 1,
    EXT_GP_RESOURCE_MANAGER_CLASS,
    EXT_GP_RESOURCE_MANAGER,
    EXT_GP_MESSAGES_1_2,
    EXT_GP_CURSORS,
    EXT_GP_CONTROL_BARS, // per UI thread (made on first use)
    EXT_GP_DOCK_BAR_STYLES,
    EXT_GP_MESSAGES_3_9,
    EXT_GP_SERIALIZING_FRAMES, // per UI thread
    EXT_GP_DRAGGING_STATE,     // per UI thread
    EXT_GP_POPUP_MENU_SITE,    // per UI thread
    EXT_GP_MESSAGES_10_24,
    EXT_GP_SOUND_PLAYER,
    EXT_GP_SOUND_EVENT,
    EXT_GP_SOUND_LOCK,
    EXT_GP_TIP_WINDOWS, // per UI thread
    EXT_GP_POPUP_MENUS, // per UI thread
    EXT_GP_MESSAGES_25_29,
    EXT_GP_MENU_USE_COUNTS, // per UI thread
    EXT_GP_MESSAGES_30_33,
    EXT_GP_COLOR_TABLES,
    EXT_GP_MESSAGES_34_35,
    EXT_GP_PAINT_MANAGER_CLASSES,
    EXT_GP_PAINT_MANAGER,
    EXT_GP_MENU_GLYPHS,
    EXT_GP_HOOKED_WINDOWS,
    EXT_GP_HOOK_SPIES,
    EXT_GP_MESSAGES_36_38,
    EXT_GP_SORT_ORDER_CLASS,
    EXT_GP_MESSAGE_39,
    EXT_GP_PROGRESS_CLASS,
    EXT_GP_INDEXED_GLYPHS,
    EXT_GP_MESSAGE_40,
    EXT_GP_ANIMATION_PARAMETERS,
    EXT_GP_IP_ADDRESS_CTRLS,
    EXT_GP_MESSAGES_41_42,
    EXT_GP_COUNT = EXT_GP_MESSAGES_41_42
};

// Priority of the nOrder-th object (0..99) of a place; objects of one place in
// different files must not depend on each other's order.
#define EXT_GLOBAL_PRIORITY(nPlace, nOrder) (1000 + (nPlace) * 100 + (nOrder))
#define EXT_GLOBAL_ORDER(nPlace, nOrder) AFX_INIT_PRIORITY(EXT_GLOBAL_PRIORITY(nPlace, nOrder))

// Only objects of class type take a priority: a plain variable is set by such
// an object at its place (until then it is 0).
struct ExtInitAtPlace
{
    template <class F>
    explicit ExtInitAtPlace(F fn)
    {
        fn();
    }
};
#define EXT_GLOBAL_CONCAT2_(a, b) a##b
#define EXT_GLOBAL_CONCAT_(a, b) EXT_GLOBAL_CONCAT2_(a, b)
// The place of the registered message number n (1 to 42).
constexpr int ExtMessagePlace(int n)
{
    return n <= 2    ? EXT_GP_MESSAGES_1_2
           : n <= 9  ? EXT_GP_MESSAGES_3_9
           : n <= 24 ? EXT_GP_MESSAGES_10_24
           : n <= 29 ? EXT_GP_MESSAGES_25_29
           : n <= 33 ? EXT_GP_MESSAGES_30_33
           : n <= 35 ? EXT_GP_MESSAGES_34_35
           : n <= 38 ? EXT_GP_MESSAGES_36_38
           : n <= 39 ? EXT_GP_MESSAGE_39
           : n <= 40 ? EXT_GP_MESSAGE_40
                     : EXT_GP_MESSAGES_41_42;
}
// Defines a class's variable of registered message n; set at the message's
// place right after the registration (each name is registered once).
#define EXT_REGISTERED_MESSAGE(variable, nNumber)                                                                      \
    UINT variable = 0;                                                                                                 \
    static ExtInitAtPlace EXT_GLOBAL_CONCAT_(g_regMessageAt, __LINE__)                                                 \
        EXT_GLOBAL_ORDER(ExtMessagePlace(nNumber), 1)([] { variable = ExtGetRegisteredMessage(nNumber); });
