// Resource numbers of the project document and its two dialogs.
#pragma once

// Strings
#define IDS_VELKDOC_HINWEIS 203
#define IDS_VELKDOC_AELTEREVERSION 207
#define IDS_VELKDOC_PROGRAMMNAME 224
#define IDS_VELKDOC_LADE 226
#define IDS_VELKDOC_SICHERE 228
#define IDS_VELKDOC_SPEICHERN 32968

// Load/save progress dialog
#define IDD_LOADSAVE 188
#define IDC_LOADSAVE_PROGRESS 1031

// CAN-type selection dialog
#define IDD_DOKUMENTENAUSWAHL 196
#define IDC_DOKUMENTENAUSWAHL_RAHMEN 1093
#define IDC_DOKUMENTENAUSWAHL_STARTDLG 1239
#define IDC_DOKUMENTENAUSWAHL_RADIO1 1243 // to 1247
#define IDC_DOKUMENTENAUSWAHL_LOGO1 1248  // to 1252

// Logo metafiles ("WMF") of the CAN types
#define IDR_WMF_LOGO_CANOPEN 190
#define IDR_WMF_LOGO_DEVICENET 192
#define IDR_WMF_LOGO_CAN 194
#define IDR_WMF_LOGO_J1939 333
// Print pictures of the test record
#define IDR_WMF_DRUCK1 253
#define IDR_WMF_DRUCK2 254
