// String ids of the control bars.
#pragma once

#define IDS_EXT_BARS_SHOW_HIDE 30009  // the options menu's bars list
#define IDS_EXT_BAR_HIDE 30048        // tip of the close button
#define IDS_EXT_BAR_OPTIONS 30049     // tip of the options button
#define IDS_EXT_BAR_DRAG_STATUS 30057 // status text while a bar is dragged
