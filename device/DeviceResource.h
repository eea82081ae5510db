// Resource numbers of the device link and the device model (texts and the
// tester-selection dialog in both resource files).
#pragma once

// Tester-selection dialog.
#define IDD_VELK_DEVICESELECT 157
#define IDC_VELK_SEL_RAHMEN 1092 // tab control behind the controls
#define IDC_VELK_SEL_TEXT 1304
#define IDC_VELK_SEL_LISTE 1204


#define IDS_GERAETEFEHLER_TEXT 150  // fatal device error, message text
#define IDS_GERAETEFEHLER_TITEL 152 // fatal device error, caption
#define IDS_KEIN_GERAET 154         // "Kein Ondrafix vorhanden"
#define IDS_SERIENNUMMER_LEER 158   // "713xx-00/XXXXX"
#define IDS_SERIENNUMMER 159        // "Serien-Nr.: "
#define IDS_API_VERSION 175         // "API Version"
#define IDS_INFO_NAME 177           // line formats of the tester information
#define IDS_INFO_SERIENNUMMER 178
#define IDS_INFO_FIRMWARE 181
#define IDS_INFO_CANTYPEN 182
#define IDS_INFO_FPGA 183
#define IDS_INFO_TREIBER 185
#define IDS_FEHLER_FLASH_SCHREIBEN 187 // one line per error bit of the tester
#define IDS_FEHLER_FLASH_CRC 189
#define IDS_FEHLER_FPGA_ANSPRECHBAR 191
#define IDS_FEHLER_FPGA_TEST 193
#define IDS_FEHLER_FPGA_BOOTDATEN 195
#define IDS_FEHLER_READY_PIN 197
#define IDS_FEHLER_FIRMWARE_VERSION 198 // format with major, minor
#define IDS_FEHLER_FPGA_VERSION 200     // format with major, minor
#define IDS_KEINE_FEHLER 202
#define IDS_FEHLERCODE 204 // format with the flags
#define IDS_UNBEKANNTER_FEHLER 205
#define IDS_IN_VERWENDUNG 508 // "(In Verwendung)"
#define IDS_CANTYP_CAN 535    // names of the CAN types 1 to 4
#define IDS_CANTYP_CANOPEN 536
#define IDS_CANTYP_DEVICENET 537
#define IDS_CANTYP_J1939 538
