// Resource numbers of the print preview (dialog, strings, cursors).
#pragma once

// Numbers by which the preview's code refers to its dialog controls, strings, cursors and tool bar
// commands. CExtPPVW_ToolBar finds its buttons by the command numbers, so the tool bar resource
// and these values have to change together.
#define IDD_EXT_PPVW_PRINTING       30722
#define IDC_EXT_PPVW_DOCUMENT       201
#define IDC_EXT_PPVW_PRINTER        202
#define IDC_EXT_PPVW_PORT           203
#define IDC_EXT_PPVW_PAGE           204

#define IDS_EXT_PPVW_ON_PORT        61504
#define IDS_EXT_PPVW_PAGE_NUM       61507
#define IDS_EXT_PPVW_PRN_EXT        61509
#define IDS_EXT_PPVW_PRN_FILE       61510
#define IDS_EXT_PPVW_PRN_FILTER     61511
#define IDS_EXT_PPVW_PRINT_TO_FILE  61512
#define IDS_EXT_PPVW_TO_FILE        61513
#define IDS_EXT_PPVW_FAILED_START   61702
#define IDS_EXT_PPVW_FAILED_PAGE    61705

#define IDC_EXT_PPVW_ZOOM           30283
#define IDC_EXT_PPVW_ZOOM_WRAP      30284

// Commands of the preview (the tool bar resource 30548 and its labels).
#define ID_EXT_PPVW_TOOLBAR         30548
#define ID_EXT_PPVW_PREV_PAGE       30549
#define ID_EXT_PPVW_PAGE_LABEL      30550
#define ID_EXT_PPVW_NEXT_PAGE       30551
#define ID_EXT_PPVW_PAGE_MODE_LABEL 30552
// The layout commands are one range with both ends included: 30553 to 30559 gives seven numbers.
#define ID_EXT_PPVW_LAYOUT_FIRST    30553
#define ID_EXT_PPVW_LAYOUT_LAST     30559
#define ID_EXT_PPVW_VIEW_MODE_LABEL 30560
#define ID_EXT_PPVW_FIT_WIDTH       30561
#define ID_EXT_PPVW_FIT_HEIGHT      30562
#define ID_EXT_PPVW_FIT_PAGE        30563
#define ID_EXT_PPVW_MAGNIFY         30564
#define ID_EXT_PPVW_ZOOM_LABEL      30565
#define ID_EXT_PPVW_ZOOM_IN         30566
#define ID_EXT_PPVW_ZOOM_OUT        30567
#define ID_EXT_PPVW_MARGINS         30568
#define ID_EXT_PPVW_OPTIONS         30569
#define ID_EXT_PPVW_PRINT           30570
#define ID_EXT_PPVW_CLOSE           30571
// Serves both as the command of the button and as the child window id of the slider that
// InsertZoomSlider puts on it.
#define ID_EXT_PPVW_ZOOM_SLIDER     30572
// The numbers 30573 to 30575 are skipped because InsertZoomSlider loads them, as plain numbers,
// for the slider's tips.
#define ID_EXT_PPVW_QUICK_PRINT     30576
#define ID_EXT_PPVW_PRINT_PREVIEW   30577
