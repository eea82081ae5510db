// String resources of the toolkit's popup menus.
#pragma once

#define IDS_EXT_MENU_MRU_TOOLBAR_TEXT 30004 // recent-file command: tool-bar text (%d)
#define IDS_EXT_MENU_MRU_TIP_TEXT 30005     // recent-file command: tip and status text (%d, %s)
#define IDS_EXT_MENU_MDI_DOCUMENT 30006     // MDI window command: tip and status text (%s)
#define IDS_EXT_MENU_MORE_WINDOWS 30007     // "More Windows" command text
#define IDS_EXT_MENU_MORE_WINDOWS_TIP 30008 // "More Windows" tip and status text
#define IDS_EXT_MENU_TEAROFF_TIP 30402      // tip of a menu's tear-off bar
#define IDS_EXT_COLOR_BTN_CUSTOM 30010      // the colour menu's custom colour button
#define IDS_EXT_COLOR_BTN_DEFAULT 30011     // the colour menu's default colour button
#define IDS_EXT_COLOR_NAME_FIRST 30302      // names of the colour menu's colours, 30302 to 30341
#define IDS_EXT_COLOR_NAME_LAST 30341
