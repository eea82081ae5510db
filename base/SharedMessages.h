// Registered window messages that the dialog widgets send and the device
// link's message table names as well: one declaration and one number each for
// the whole program, so that a source may include both the widgets' and the
// device link's message headers.
#pragma once

#include <windows.h>

#define VELKMSGNAME_WM_CLISTCTRLEX_MOVEITEM "WM_CLISTCTRLEX_MOVEITEM-{D6388CA0-E558-11d4-905E-0090279A3936}"
#define VELKMSGNAME_WM_CTREEPROPSHEET_SELECTITEM "WM_CTREEPROPSHEET_SELECTITEM-{E003B45A-95DA-41c3-914E-92FD267739E4}"
#define VELKMSGNAME_WM_USER_SCROLLUPDATE "WM_USER_SCROLLUPDATE-{3314C7A3-AEF9-468f-B907-CD8A59E0401C}"

// The list control's drag and drop moved an item (wParam source, lParam target).
extern const UINT WM_CLISTCTRLEX_MOVEITEM;
// The tree property sheet selects a tree item (wParam the item).
extern const UINT WM_CTREEPROPSHEET_SELECTITEM;
// An edit's scroll position changed (wParam the edit object, lParam the position).
extern const UINT WM_USER_SCROLLUPDATE;
