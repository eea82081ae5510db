// Resource numbers of the tool-bar tests.
#pragma once

#define IDR_TEST_TOOLBAR 22100
#define IDR_TEST_TOOLBAR2 22110
#define IDR_TEST_MENU 22200
#define IDR_TEST_DROPMENU 22300

// Each command number is its group's resource number plus a small offset, such as 22101 from
// 22100, so 22110 limits how far this group can grow.
#define ID_TB_NEW 22101
#define ID_TB_OPEN 22102
#define ID_TB_BOLD 22103
#define ID_TB_DROP 22104
#define ID_TB_HELP 22105
#define ID_TB_SAVE 22106
#define ID_DROP_ONE 22301
#define ID_DROP_TWO 22302
#define ID_FILE_EXIT 22201
#define ID_EDIT_UNDO 22202
#define ID_EDIT_CUT 22203
#define ID_VIEW_GRID 22204
#define ID_HELP_ABOUT 22205
