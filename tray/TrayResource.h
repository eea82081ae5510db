// Resource numbers of the tray companion (its own script, German only).
#pragma once

#define IDS_TRAY_NAME 109           // window class, title and single-instance mutex
#define IDS_TRAY_NAME_PREFIX 110    // "Name: "
#define IDS_TRAY_SERIAL_PREFIX 111  // "Serien-Nr.: "
#define IDS_TRAY_MANUAL_FILE 112    // "VELK-Handbuch.pdf"
#define IDS_TRAY_DOC_EXTENSION 113  // ".velk"
#define IDS_TRAY_MANUAL_ERROR 114   // manual error box (file name, folder)
#define IDS_TRAY_MANUAL_CAPTION 115 // "VELK-Handbuch"

#define IDR_TRAY_MENU 131
#define IDI_TRAY_PROGRAM 133
#define IDI_TRAY_TESTER 134 // tray icon of a tester

#define ID_TRAY_NAME 32772
#define ID_TRAY_SERIAL 32771
#define ID_TRAY_OPERATING_SOFTWARE 32773
#define ID_TRAY_MANUAL 32774
#define ID_TRAY_CLOSE_MENU 32775
#define ID_TRAY_EXIT 1

// Used when the radio-dot bitmap cannot be made.
#define IDB_TRAY_RADIO_DOT 32739
