// Dialog templates of the widget tests.
#pragma once

#define IDD_SEITE_NAME 910
#define IDC_SEITE_NAME 911
#define IDD_SEITE_ZAHL 920
#define IDC_SEITE_ZAHL 921
#define IDD_THEMED 930
#define IDC_THEMED_TAB 1123
#define IDC_THEMED_TEXT 931
#define IDC_THEMED_GROUP 932
#define IDC_THEMED_LINK 933
#define IDC_THEMED_BUTTON 934
#define IDC_THEMED_CHECK 935
#define IDC_THEMED_PROGRESS 936
#define IDC_THEMED_PLUS 937
#define IDD_THEMED_PAGE 940
#define IDC_PAGE_CAPTION 941
#define IDC_PAGE_TEXT 942
// Twelve 13 x 13 check box images, image n filled with SkinCheckColor(n), its top-left pixel magenta.
#define IDB_SKIN_CHECK 950
#define IDD_LABELS 960
#define IDC_LABELS_PLAIN 961
#define IDC_LABELS_PLUS 962
