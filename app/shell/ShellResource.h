// Resource numbers of the application shell (texts and templates in both
// resource builds, resources/{de,en}/shell.rc2).
#pragma once

// Menu, accelerators and document strings of the main frame (also the icon).
#define IDR_VELK_MAINFRAME              101
#define IDR_VELK_TOOLBAR_GROSS          132
#define IDD_VELK_ABOUTBOX               100
#define IDD_VELK_OUTPUTWIN              138
#define IDR_VELK_OUTPUTWIN_MENU         139
#define IDD_VELK_INFOBAR                147
#define IDD_VELK_DEVICESELECT           157
#define IDD_VELK_MINIDUMP               350

// Views (dialog templates of the five views; their window ids while hidden).
#define IDD_VELK_VIEW1                  130
#define IDD_VELK_VIEW2                  149
#define IDD_VELK_VIEW3                  151
#define IDD_VELK_VIEW4                  153
#define IDD_VELK_VIEW5                  155

// Strings.
#define IDS_VELK_VERSION                131
#define IDS_VELK_MENUBAR                132
#define IDS_VELK_TOOLBAR                133
#define IDS_VELK_INFOBAR                134
#define IDS_VELK_HANDBUCH_DATEI         142
#define IDS_VELK_HANDBUCH_TITEL         145
#define IDS_VELK_HANDBUCH_FEHLER        148
#define IDS_VELK_TITEL_VIEW1            213
#define IDS_VELK_TITEL_VIEW2            214
#define IDS_VELK_TITEL_VIEW3            216
#define IDS_VELK_TITEL_VIEW4            217
#define IDS_VELK_TITEL_VIEW5            218
#define IDS_VELK_SPLASH_TITEL           403
#define IDS_VELK_SPLASH_EINSTELLUNGEN   404
#define IDS_VELK_SPLASH_OBERFLAECHE     405
#define IDS_VELK_SPLASH_FERTIG          406
#define IDS_VELK_VERSIONSKONFLIKT_TITEL 409
#define IDS_VELK_VERSIONSKONFLIKT       410
#define IDS_VELK_BUS_PEGELWECHSEL       411
#define IDS_VELK_BUS_REZESSIV           412
#define IDS_VELK_BUS_DOMINANT           413
#define IDS_VELK_BUS_UNDEFINIERT        414
#define IDS_VELK_MAIL_BETREFF           506
#define IDS_VELK_CANTYP_NICHT_UNTERSTUETZT 534
#define IDS_VELK_HINWEIS                600
#define IDS_VELK_MINIDUMP_GESPEICHERT   827
#define IDS_VELK_MINIDUMP_NICHT_GESPEICHERT 828
#define IDS_VELK_MINIDUMP_NICHT_ERSTELLT 829
#define IDS_VELK_MINIDUMP_ZU_ALT        830
#define IDS_VELK_MINIDUMP_KEINE_DLL     831
#define IDS_VELK_INFOBAR_SPANNUNG       509
#define IDS_VELK_INFOBAR_ERRORFRAMES    748

// Commands of menu 101 and of the tool bars (32966 to 32984 are the large
// tool bar's twins of menu commands).
#define ID_VELK_IMPORT_LORVANTA         32932
#define ID_VELK_EXPORT                  32958
#define ID_VELK_EIGENSCHAFTEN           32846
#define ID_VELK_SEITENANSICHT           32969
#define ID_VELK_SEITENANSICHT_GROSS     32970
#define ID_VELK_DRUCKEN                 32971
#define ID_VELK_DRUCKEN_GROSS           32972
#define ID_VELK_DRUCKEREINRICHTUNG      32989
#define ID_VELK_START_EINZEL            32804
#define ID_VELK_START_DAUER             32805
#define ID_VELK_STOPP                   32806
#define ID_VELK_ABBRUCH                 32807
#define ID_VELK_ANSICHT1                32799
#define ID_VELK_ANSICHT2                32800
#define ID_VELK_ANSICHT3                32801
#define ID_VELK_ANSICHT4                32802
#define ID_VELK_ANSICHT5                32803
#define ID_VELK_MENUBAR                 32985
#define ID_VELK_TOOLBAR                 32986
#define ID_VELK_INFOBAR                 32987
#define ID_VELK_STATUSBAR               59393
#define ID_VELK_THEMELIST               29999
#define ID_VELK_CANMONITOR_SENDEN       32855
#define ID_VELK_CANMONITOR_EMPFANGEN    32856
#define ID_VELK_EINSTELLUNGEN           32834
#define ID_VELK_TESTER_AUSWAEHLEN       32808
#define ID_VELK_DEBUGLEVEL0             32790
#define ID_VELK_DEBUGLEVEL5             32795
#define ID_VELK_DEBUGFENSTER            32797
#define ID_VELK_SERIENNUMMER            32815
#define ID_VELK_PRUEFUNG0               32850
// Buttons of the project view that open the wiring test and its results.
#define ID_VELK_VERDRAHTUNGSTEST        1128
#define ID_VELK_VERDRAHTUNGSTEST_ERGEBNISSE 1130
#define ID_VELK_HANDBUCH_GROSS          32983
#define ID_VELK_INFO_GROSS              32984
#define ID_VELK_NEU_GROSS               32966
#define ID_VELK_OEFFNEN_GROSS           32967
#define ID_VELK_SPEICHERN_GROSS         32968
#define ID_VELK_ANSICHT1_GROSS          32973
#define ID_VELK_START_EINZEL_GROSS      32978
#define ID_VELK_START_DAUER_GROSS       32979
#define ID_VELK_STOPP_GROSS             32980
#define ID_VELK_ABBRUCH_GROSS           32981
#define ID_VELK_TESTER_AUSWAEHLEN_GROSS 32982

// Status-bar panes.
#define ID_VELK_PANE_PROGRESS           1323
#define ID_VELK_PANE_TRIGGER            1324
#define ID_VELK_PANE_TESTER             1325
#define ID_VELK_PANE_VERBINDUNG         1326

// Controls.
#define IDC_VELK_OUT_PC                 1021
#define IDC_VELK_OUT_GERAET             1022
#define IDC_VELK_OUT_LINKS              1023
#define IDC_VELK_OUT_RECHTS             1024
#define IDC_VELK_SEL_RAHMEN             1092
#define IDC_VELK_SEL_TEXT               1304
#define IDC_VELK_SEL_LISTE              1204
#define IDC_VELK_ABOUT_EIGENSCHAFTEN    1004
#define IDC_VELK_ABOUT_FEHLER           1005
#define IDC_VELK_ABOUT_PRODUKT          1009
#define IDC_VELK_ABOUT_VERSION          1014
#define IDC_VELK_ABOUT_COPYRIGHT        1013
#define IDC_VELK_ABOUT_FIRMA            1015
#define IDC_VELK_INFO_LED               1024
#define IDC_VELK_INFO_ZUSTAND           1030
#define IDC_VELK_INFO_ERRORFRAMES       1031
#define IDC_VELK_INFO_CANTYP            1032
#define IDC_VELK_INFO_EF_TEXT           1033
#define IDC_VELK_INFO_SPANNUNG          1034
#define IDC_VELK_INFO_SPANNUNG_TEXT     1035
#define IDC_VELK_INFO_BUSLAST           1059
