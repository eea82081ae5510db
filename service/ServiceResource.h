// String ids of the service functions (texts in both resource files).
#pragma once

#define IDS_FW_KONVERTIEREN             161   // "Konvertieren von IntelHex zu Binär"
#define IDS_FW_FEHLER_KONVERTIEREN      163
#define IDS_FW_DOWNLOAD                 165   // "Download % 6u von % 6u Byte "
#define IDS_FW_FEHLER_DOWNLOAD          167
#define IDS_FW_UMKOPIEREN               169   // "Umkopieren von % 6u Byte "
#define IDS_FW_FEHLER_UMKOPIEREN        171
#define IDS_FW_NEUSTART                 174
#define IDS_FPGA_FEHLER_OEFFNEN         206
#define IDS_FPGA_DOWNLOAD               208
#define IDS_FPGA_FEHLER_DOWNLOAD        210
#define IDS_FPGA_DATEI_FEHLERHAFT       211   // new: the FPGA file is corrupt or too large
#define IDS_FPGA_NEUSTART               212

// Wiring-test wizard: the five pages, their controls and texts.
#define IDD_VERDRAHTUNGSTEST1           104
#define IDD_VERDRAHTUNGSTEST2           105
#define IDD_VERDRAHTUNGSTEST_ERGEBNIS   106
#define IDD_VERDRAHTUNGSTEST3           302
#define IDD_VERDRAHTUNGSTEST4           303
#define IDD_VERDRAHTUNGSTEST_DEBUG      304
#define IDC_VT_UEBERSCHRIFT             1222
#define IDC_VT_BILD                     1233
#define IDC_VT_FORTSCHRITT              1220
#define IDC_VT_VERSORGUNG               1236
#define IDC_VT_SCHIRM                   1237
#define IDC_VT_STECKER                  1229
#define IDC_VT_GRAFIK                   1228
#define IDC_VT_LABEL_VERSORGUNG         1237
#define IDC_VT_SCHLEIFE_CAN             1230
#define IDC_VT_SCHLEIFE_VERSORGUNG      1231
#define IDC_VT_TERMINIERUNG_ENDE        1232
#define IDC_VT_TERMINIERUNG_ANFANG      1233
#define IDC_VT_LAENGE                   1234
#define IDC_VT_DEBUG_LOG                1223
#define IDC_VT_DEBUG_PLOT               1234
#define IDC_VT_DEBUG_SCHIEBER           1235
#define IDS_VT_UEBERNEHMEN              513
#define IDS_VT_ERFOLGREICH              522
#define IDS_VT_FEHLER                   523
#define IDS_VT_SCHLIESSEN               550
// Command of the project view that opens the wizard, and the one that shows the results.
#define IDC_VT_STARTEN                  1128
#define IDC_VT_ERGEBNISSE               1130

// Firmware and FPGA update dialogs (started from the about box).
#define IDD_UPDATE_FIRMWARE             168
#define IDD_UPDATE_FPGA                 172
#define IDC_UPDATE_PFAD                 1030
#define IDC_UPDATE_STATUS               1029
#define IDC_UPDATE_FORTSCHRITT          1028
#define IDS_UPDATE_FRAGE                400
#define IDS_UPDATE_FILTER_FIRMWARE      401
#define IDS_UPDATE_FILTER_FPGA          402
#define IDC_ABOUT_FIRMWARE_UPDATE       1002
#define IDC_ABOUT_FPGA_UPDATE           1003

// Serial number and product type.
#define IDD_SERIENNUMMER                166
#define IDC_SN_TAB                      1094
#define IDC_SN_KOPF_TYP                 1086
#define IDC_SN_KOPF_CANTYPEN            1087
#define IDC_SN_KOPF_NUMMER              1249
#define IDC_SN_TYP                      1253
#define IDC_SN_BESCHREIBUNG             1254
#define IDC_SN_NUMMER                   1026
#define IDC_SN_CAN                      1250
#define IDC_SN_CANOPEN                  1251
#define IDC_SN_DEVICENET                1252
#define IDC_SN_J1939                    1255

// Relay test.
#define IDD_PRUEFUNG0                   255
#define IDB_PRUEFUNG0                   256
#define IDC_P0_BILD                     1096
#define IDC_P0_RELAIS_ERSTES            1097
#define IDC_P0_SPANNUNG1                1113
#define IDC_P0_SPANNUNG2                1114
#define IDC_P0_WIDERSTAND               1116
#define IDC_P0_SPANNUNG3                1117
