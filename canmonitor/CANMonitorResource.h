// Resource numbers of the CAN monitor windows (both builds).
#pragma once

#include "canmonitor/CANMonitorStrings.h"

// Templates: document string, menu, accelerators and tool bar of each monitor.
#define IDR_CANMONITOR_TX               128
// Windows numbers each resource type separately, so one number can stand for a string, a menu, an
// accelerator table and a tool bar at once. A new template needs a number that is free in all four
// types.
#define IDR_CANMONITOR_RX               129
// By their prefix these are strings, and strings share one number space with the IDS_ block
// further down and with the document strings of the templates, so an equal number there means the
// same text.
#define IDS_CANMON_MENUBAR              132
#define IDS_CANMON_TOOLBAR              133

// Icons
#define IDI_CANMON_TRIGGER              335
// The five LED icons run from 343 to 347 without a gap, but the bus texts below do not follow
// them: LED_OK to BUS_OK is 343 to 471, 128 apart, while LED_INACTIVE to BUS_INACTIVE is 344 to
// 467, 123 apart. Pair icon and text by name, not by an offset.
#define IDI_CANMON_LED_OK               343
#define IDI_CANMON_LED_INACTIVE         344
#define IDI_CANMON_LED_WARNING          345
#define IDI_CANMON_LED_BUSOFF           346
#define IDI_CANMON_LED_NOTESTER         347
#define IDI_CANMON_TX_IDLE              356
#define IDI_CANMON_TX_RUNNING           357
// Lies outside the run of the two icons above, so the three cannot be reached by counting up from
// IDI_CANMON_TX_IDLE.
#define IDI_CANMON_TX_PENDING           292

// Dialogs
#define IDD_CANMON_FIND                 334
// The option pages pass these three numbers to their base class constructor as the dialog template
// to load.
#define IDD_CANMON_RXOPT_GENERAL        336
#define IDD_CANMON_RXOPT_FILTER         337
#define IDD_CANMON_RXOPT_TRIGGER        338

// Controls
#define IDC_CANMON_TXLIST               1129
// Control numbers need to be unique only within one dialog. The filter page creates buttons
// numbered 1000 to 1021 at run time, so a control added to that dialog must stay out of this
// range.
#define IDC_CANMON_FIND_ID              1256
#define IDC_CANMON_FIND_IN              1257
#define IDC_CANMON_FIND_DATA            1258
#define IDC_CANMON_FIND_UP              1260
#define IDC_CANMON_FIND_DOWN            1261
#define IDC_CANMON_FIND_STD             1262
#define IDC_CANMON_FIND_EXT             1263
// Adjacent numbers let this pair be given to CheckRadioButton as a range without touching another
// control.
#define IDC_CANMON_FIND_HEX             1271
#define IDC_CANMON_FIND_DEC             1272
// The general page both subclasses this edit and receives its EN_CHANGE by this number.
#define IDC_CANMON_OPT_MAXCOUNT         1280
#define IDC_CANMON_OPT_SCROLL           1281
#define IDC_CANMON_OPT_OVERWRITE        1282
#define IDC_CANMON_OPT_RELATIVE         1283
#define IDC_CANMON_OPT_FILTERACTIVE     1284
#define IDC_CANMON_OPT_FILTER1          1285
#define IDC_CANMON_OPT_MASK1            1286
#define IDC_CANMON_OPT_VALUE1           1287
#define IDC_CANMON_OPT_TRIGGERACTIVE    1288
#define IDC_CANMON_OPT_TRIGGERID        1289
#define IDC_CANMON_OPT_POSTCOUNT        1290
#define IDC_CANMON_OPT_STOPCONTROLLER   1291

// Strings
#define IDS_CANMON_TX_TITLE_DE          128
#define IDS_CANMON_BUS_NO_TESTER        154
#define IDS_CANMON_NOTE                 203
#define IDS_CANMON_OLDER_VERSION        207
#define IDS_CANMON_ERR_WRITE            192
#define IDS_CANMON_ERR_CSV              196
#define IDS_CANMON_ID_NOT_FOUND         199
#define IDS_CANMON_DATA_NOT_FOUND       201
#define IDS_CANMON_TX_NEW               421
#define IDS_CANMON_TX_EXT               422
#define IDS_CANMON_BUS_INACTIVE         467
#define IDS_CANMON_SEND_ERROR           468
#define IDS_CANMON_BUS_OK               471
#define IDS_CANMON_BUS_WARNING          472
#define IDS_CANMON_BUS_OFF              473
#define IDS_CANMON_TX_PENDING           475
#define IDS_CANMON_TX_SEND              499
#define IDS_CANMON_TX_CYCLIC            500
#define IDS_CANMON_TX_ONCE              501
#define IDS_CANMON_POSTTRIGGER          562
#define IDS_CANMON_STOPPED              563
#define IDS_CANMON_CONTROLLER_STOPPED   564
#define IDS_CANMON_RESET_POSITION       565
#define IDS_CANMON_ASCII                589
#define IDS_CANMON_STOP_RECEIVING       651
#define IDS_CANMON_CONTINUE_RECEIVING   652
#define IDS_CANMON_CSV_FILTER           757

// Commands of the transmit monitor
#define ID_CANTX_FILE_NEW               32860
// The receive monitor has the same file commands ten higher (32861 here, 32871 there), but start
// breaks the pattern: 32879 here, 32875 there.
#define ID_CANTX_FILE_OPEN              32861
#define ID_CANTX_FILE_SAVE              32862
#define ID_CANTX_FILE_SAVEAS            32863
#define ID_CANTX_EXIT                   32864
#define ID_CANTX_START                  32879
#define ID_CANTX_STOP                   32880
#define ID_CANTX_LED                    32881
#define ID_CANTX_NEW_MESSAGE            32911
#define ID_CANTX_DELETE_MESSAGE         32912
#define ID_CANTX_FONT                   32991
#define ID_CANTX_RESET_COLUMNS          32995
#define ID_CANTX_AUTO_WIDTH             32996
#define ID_CANTX_ID_HEX                 32961
#define ID_CANTX_DATA_HEX               32962
// The column commands have gaps (33001, 33003, 33011), so a command range over them would also
// cover numbers that are not columns.
#define ID_CANTX_COLUMN_CYCLE           33001
#define ID_CANTX_COLUMN_COUNT           33003
#define ID_CANTX_COLUMN_DATA            33011
#define ID_CANTX_SYS_RESET_POSITION     32956

// Commands of the receive monitor
#define ID_CANRX_FILE_NEW               32870
#define ID_CANRX_FILE_OPEN              32871
#define ID_CANRX_FILE_SAVE              32872
#define ID_CANRX_FILE_SAVEAS            32873
#define ID_CANRX_EXIT                   32874
#define ID_CANRX_START                  32875
#define ID_CANRX_STOP                   32876
#define ID_CANRX_CLEAR                  32877
#define ID_CANRX_LED                    32878
#define ID_CANRX_SCROLL                 32884
#define ID_CANRX_OVERWRITE              32885
#define ID_CANRX_RELATIVE               32886
#define ID_CANRX_SETTINGS               32902
#define ID_CANRX_CSV                    32935
#define ID_CANRX_FIND                   32937
#define ID_CANRX_FIND_NEXT              32938
#define ID_CANRX_ID_HEX                 32944
#define ID_CANRX_DATA_HEX               32945
#define ID_CANRX_FIND_PREVIOUS          32946
#define ID_CANRX_PAUSE                  32954
#define ID_CANRX_SYS_RESET_POSITION     32955
#define ID_CANRX_FILTER                 32963
#define ID_CANRX_TRIGGER                32965
#define ID_CANRX_FONT                   32992
#define ID_CANRX_RESET_COLUMNS          33012
#define ID_CANRX_AUTO_WIDTH             33017
// The receive columns are consecutive, 33022 to 33027, so number minus 33022 gives a column index:
// ID_CANRX_COLUMN_DATA gives 3.
#define ID_CANRX_COLUMN_NR              33022
#define ID_CANRX_COLUMN_TIME            33023
#define ID_CANRX_COLUMN_ID              33024
#define ID_CANRX_COLUMN_DATA            33025
#define ID_CANRX_COLUMN_ASCII           33026
#define ID_CANRX_COLUMN_COUNT           33027
