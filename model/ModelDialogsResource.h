// Resource numbers of the node list pane, the measurement list pane, the
// take-over dialog and the two scan dialogs (texts in model_dialogs.rc2).
#pragma once

// Node list pane
#define IDD_TEILNEHMERLISTE             209
// Control numbers need to be unique only within one dialog: 1064, 1065 and 1068 occur here and
// again for the measurement list pane's own controls.
#define IDC_TEILNEHMERLISTE_LISTE       1061
#define IDC_TEILNEHMERLISTE_NEU         1063
#define IDC_TEILNEHMERLISTE_LOESCHEN    1064
#define IDC_TEILNEHMERLISTE_UMBENENNEN  1065
#define IDC_TEILNEHMERLISTE_HOCH        1066
#define IDC_TEILNEHMERLISTE_RUNTER      1067
#define IDC_TEILNEHMERLISTE_ID          1068
#define IDC_TEILNEHMERLISTE_IDTYP       1069
#define ID_TEILNEHMER_ALLE_LOESCHEN     1150
#define ID_TEILNEHMERSCAN               1021
#define ID_BAUDRATENSCAN                1020

// Measurement list pane
#define IDD_MESSUNGENLISTE              211
#define IDC_MESSUNGENLISTE_LISTE        1062
// Number of the button and of the context menu entry alike, so both run OnMessungLoeschen; the
// next one does the same for OnMessortUmbenennen.
#define IDC_MESSUNGENLISTE_LOESCHEN     1064
#define IDC_MESSUNGENLISTE_UMBENENNEN   1065
#define IDC_MESSUNGENLISTE_KOMMENTAR    1068
// Sent by the context menu; Return and a double click on the Typ column call its handler directly.
#define ID_MESSUNG_ANZEIGEN             1328

// Take-over dialog
#define IDD_MESSUNG_UEBERNEHMEN         259
#define IDC_UEBERNEHMEN_NEU             1119
#define IDC_UEBERNEHMEN_VORHANDEN       1120
#define IDC_UEBERNEHMEN_MESSORT         1122
#define IDC_UEBERNEHMEN_RAHMEN          1123
#define IDC_UEBERNEHMEN_TEXT_NEU        1124
#define IDC_UEBERNEHMEN_TEXT_VORHANDEN  1125
#define IDC_UEBERNEHMEN_UHR             1146
#define IDC_UEBERNEHMEN_UHR_TEXT        1312
#define IDC_UEBERNEHMEN_KOMMENTAR_TEXT  1313
// The node list pane uses 1068 and 1069 too, which works because the two dialogs are separate
// windows.
#define IDC_UEBERNEHMEN_MESSUNG         1069
#define IDC_UEBERNEHMEN_KOMMENTAR       1068

// Scan dialogs
#define IDD_BAUDRATENSCAN               239
#define IDD_TEILNEHMERSCAN              260
#define IDB_SCAN_KOPF                   240
#define IDR_AVI_BAUDRATENSCAN           242
#define IDR_AVI_TEILNEHMERSCAN          250
#define IDC_SCAN_ANIMATION              1071
#define IDC_SCAN_ERGEBNIS               1314
#define IDC_SCAN_STATUS                 1315
#define IDC_SCAN_ANZAHL                 1316

// Icons of the buttons and menus
#define IDI_TEILNEHMER_RUNTER           215
#define IDI_TEILNEHMER_HOCH             219
#define IDI_TEILNEHMER_ID               225
#define IDI_TEILNEHMER_IDTYP            227
#define IDI_LOESCHEN                    231
#define IDI_TEILNEHMER_NEU              233
#define IDI_UMBENENNEN                  235
#define IDI_TEILNEHMERSCAN              294

// Strings
#define IDS_MESSUNGEN_SPALTE_DATUM      427
// The numbers run against the column order: 429 is column 0, 428 column 1 and 427 column 2, so
// adding the column index to a base would pick the wrong title.
#define IDS_MESSUNGEN_SPALTE_MESSORT    428
#define IDS_MESSUNGEN_SPALTE_TYP        429
#define IDS_MENU_TEILNEHMER_EINFUEGEN   431
#define IDS_MENU_TEILNEHMER_LOESCHEN    432
#define IDS_MENU_UMBENENNEN             433
#define IDS_MENU_IDTYP                  434
#define IDS_MENU_ID                     435
// 436 is taken: the list pane loads the standard measurement's comment with that bare number, so
// giving it to another text would change the comment.
#define IDS_MENU_MESSUNG_LOESCHEN       438
#define IDS_MENU_MESSORT_UMBENENNEN     439
#define IDS_MESSUNG_LOESCHEN_TITEL      440
#define IDS_MESSUNG_LOESCHEN_FRAGE      441
#define IDS_MENU_TEILNEHMERSCAN         477
#define IDS_MENU_ALLE_LOESCHEN          482
// String numbers are a space of their own, apart from those of dialogs and icons, so only other
// strings can clash with them.
#define IDS_TEILNEHMER_NAME_LEER        248
#define IDS_TEILNEHMER_NAME_UNGUELTIG   249
#define IDS_MENU_MESSUNG_ANZEIGEN       596
// The tips are paired with their controls by the table in OnInitDialog, not by number.
#define IDS_TIP_MESSUNG_UMBENENNEN      612
#define IDS_TIP_MESSUNG_LOESCHEN        613
#define IDS_TIP_MESSUNGEN_LISTE         624
#define IDS_TIP_TEILNEHMER_UMBENENNEN   625
#define IDS_TIP_TEILNEHMER_ID           626
#define IDS_TIP_TEILNEHMER_HOCH         627
#define IDS_TIP_TEILNEHMER_RUNTER       628
#define IDS_TIP_TEILNEHMER_IDTYP        633
#define IDS_TIP_TEILNEHMER_NEU          634
#define IDS_TIP_TEILNEHMER_LOESCHEN     635
#define IDS_TIP_TEILNEHMER_LISTE        609
