// Resources of the document, frame and application tests.
#pragma once

// Gives the tests' resources, commands and strings their numbers. The first group is the tests'
// own, while the second repeats framework ids with the framework's values. A source that also
// includes afxwin.h sees those macros twice, which the preprocessor accepts only while both
// definitions match.
#define IDR_TESTDOC             200
#define IDR_TESTFRAME           201

#define ID_TEST_VIEWCMD         32101
#define ID_TEST_DOCCMD          32102
#define ID_TEST_FRAMECMD        32103
#define ID_TEST_APPCMD          32104
// Must stay without a handler: the menu test expects its item to be greyed.
#define ID_TEST_NOHANDLER       32105
#define IDS_TEST_REGKEY         32106

// Framework ids (as in afxwin.h)
#define AFX_IDS_IDLEMESSAGE             0xE001
// Follows the system command codes: (SC_RESTORE 0xF120 - SC_SIZE 0xF000) / 16 = 0x12, hence 0xEF12
// for restore.
#define AFX_IDS_SCSIZE                  0xEF00
#define AFX_IDS_SCMOVE                  0xEF01
#define AFX_IDS_SCMINIMIZE              0xEF02
#define AFX_IDS_SCMAXIMIZE              0xEF03
#define AFX_IDS_SCNEXTWINDOW            0xEF04
#define AFX_IDS_SCPREVWINDOW            0xEF05
#define AFX_IDS_SCCLOSE                 0xEF06
#define AFX_IDS_SCRESTORE               0xEF12
#define AFX_IDS_SCTASKLIST              0xEF13
#define AFX_IDS_UNTITLED                0xF003
#define AFX_IDP_ASK_TO_SAVE             0xF103
#define AFX_IDP_FAILED_TO_OPEN_DOC      0xF101
#define AFX_IDP_FAILED_TO_SAVE_DOC      0xF102
#define AFX_IDP_FAILED_TO_START_PRINT   0xF106
#define AFX_IDP_FAILED_INVALID_FORMAT   0xF120
#define AFX_IDP_FAILED_INVALID_PATH     0xF121
#define ID_FILE_NEW                     0xE100
#define ID_FILE_OPEN                    0xE101
#define ID_FILE_SAVE                    0xE103
// First of a consecutive range: four recent files occupy 0xE110 to 0xE113.
#define ID_FILE_MRU_FILE1               0xE110
#define ID_APP_EXIT                     0xE141
#define ID_VIEW_STATUS_BAR              0xE801
#define ID_INDICATOR_CAPS               0xE701
#define ID_INDICATOR_NUM                0xE702
#define ID_INDICATOR_SCRL               0xE703
// Belongs to the tests again, like the dialog and control ids after it.
#define IDR_FORMDOC                     210
#define IDD_TESTFORM                    211
#define IDC_NAME                        1001
#define IDC_ACTIVE                      1002
#define IDC_NAME_LABEL                  1003
#define ID_VIEW_TOOLBAR                 0xE800
