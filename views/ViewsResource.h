// Resource numbers of the measurement views (templates and texts in both
// resource builds, resources/{de,en}/views.rc2).
#pragma once

// Dialog templates of the five views (also their window ids while hidden).
#define IDD_VELK_VIEW1                  130
#define IDD_VELK_VIEW2                  149
#define IDD_VELK_VIEW3                  151
#define IDD_VELK_VIEW4                  153
#define IDD_VELK_VIEW5                  155

// Icons of the buttons and the progress window.
#define IDI_VIEWS_UEBERNEHMEN           258
#define IDI_VIEWS_VERDRAHTUNGSTEST      234
#define IDI_VIEWS_BAUDRATENSCAN         295
#define IDI_VIEWS_TEILNEHMERSCAN        294
#define IDI_VIEWS_VERDRAHTUNG_FEHLER    313

// Controls shared by the views.
#define IDC_VIEW_MESSUNG                1069
#define IDC_VIEW_MESSUNG2               1070
#define IDC_VIEW_UEBERNEHMEN            1117

// Segment configuration view.
#define IDC_VIEW1_SEGMENT               1083
// Control numbers are unique only within one view: 1148 is this label in view 1 and
// IDC_VIEW4_SYMBOL in view 4. A lookup by number has to start from the right view's window.
#define IDC_VIEW1_BEZEICHNUNG_LABEL     1148
#define IDC_VIEW1_BEZEICHNUNG           1046
#define IDC_VIEW1_BAUDRATE_LABEL        1149
#define IDC_VIEW1_BAUDRATE              1047
#define IDC_VIEW1_TIMEOUT_LABEL         1150
#define IDC_VIEW1_TIMEOUT               1048
#define IDC_VIEW1_VERDRAHTUNGSTEST      1128
#define IDC_VIEW1_BAUDRATENSCAN         1020
#define IDC_VIEW1_TEILNEHMERSCAN        1021
#define IDC_VIEW1_ONLINE                1085
#define IDC_VIEW1_BUSLAST               1152
#define IDC_VIEW1_BUSLAST_MIN           1154
#define IDC_VIEW1_BUSLAST_AKT           1155
#define IDC_VIEW1_BUSLAST_MAX           1156
#define IDC_VIEW1_ERRORFRAMES           1153
// The error-frame numbers are not evenly spaced: MIN, AKT, MAX, ABS are 1157, 1158, 1159, 1165 for
// EF_A but 1160, 1166, 1167, 1161 for EF_P. Counting up from MIN fails, as 1160 + 1 is already
// IDC_VIEW1_EF_P_ABS.
#define IDC_VIEW1_EF_A_MIN              1157
#define IDC_VIEW1_EF_A_AKT              1158
#define IDC_VIEW1_EF_A_MAX              1159
#define IDC_VIEW1_EF_A_ABS              1165
#define IDC_VIEW1_EF_P_MIN              1160
#define IDC_VIEW1_EF_P_AKT              1166
#define IDC_VIEW1_EF_P_MAX              1167
#define IDC_VIEW1_EF_P_ABS              1161
#define IDC_VIEW1_BEWERTUNG             1084
#define IDC_VIEW1_AUTOBEWERTUNG         1133
// Three blocks of four lie back to back: label 1134 + i, value 1138 + i, spin 1142 + i for i from
// 0 to 3. A fifth label would collide with the first value, 1134 + 4 = 1138.
#define IDC_VIEW1_KRIT_LABEL1           1134   // to 1137
#define IDC_VIEW1_KRIT_WERT1            1138   // to 1141
#define IDC_VIEW1_KRIT_SPIN1            1142   // to 1145
#define IDC_VIEW1_VERDRAHTUNG           1086
#define IDC_VIEW1_ERGEBNISSE            1130
#define IDC_VIEW1_VERDRAHTUNG_TEXT      1238
#define IDC_VIEW1_TAB                   1060
// 1165 to 1167 belong to IDC_VIEW1_EF_A_ABS, IDC_VIEW1_EF_P_AKT and IDC_VIEW1_EF_P_MAX, so a loop
// over the labels has to skip them.
#define IDC_VIEW1_LABEL_BUS_MIN         1162   // 1162..1164, 1168..1175: labels drawn by the view

// All-nodes view.
#define IDC_VIEW2_BALKEN                1074
#define IDC_VIEW2_SCROLL                1078
#define IDC_VIEW2_INFO                  1076
#define IDC_VIEW2_VERGLEICH             1149

// One-node view.
#define IDC_VIEW3_VOLTMETER             1072
#define IDC_VIEW3_FLANKEN               1073
#define IDC_VIEW3_INFO                  1077
#define IDC_VIEW3_OSZI                  1074

// Online-trigger view.
#define IDC_VIEW4_AUFLOESUNG            1121
#define IDC_VIEW4_SYMBOL                1148
#define IDC_VIEW4_GRAFIK                1147
#define IDC_VIEW4_OSZI                  1168
#define IDC_VIEW4_SCROLL                1169
#define IDC_VIEW4_KANAL0                1170   // to 1177
// Same numbers as view 1's IDC_VIEW1_KRIT_WERT1 block; a value's spin number is its own plus 4,
// such as 1140 and 1144.
#define IDC_VIEW4_WERT0                 1138   // to 1141
#define IDC_VIEW4_SPIN0                 1142   // to 1145
#define IDC_VIEW4_AUFLOESUNG_LABEL      1184
#define IDC_VIEW4_CANSTOPP              1186
#define IDC_VIEW4_EMAIL                 1187
// The menu commands run in the same order as the strings from IDS_VIEWS_KANAL0, 425 higher: 1281
// and 856, 1289 and 864, 1290 and 865. A new entry has to go into both blocks to keep that
// distance.
#define ID_VIEW4_KANALMENU0             1281   // to 1288
#define ID_VIEW4_KANAL_ALLE             1289
#define ID_VIEW4_KANAL_KEINE            1290

// Fifth view.
#define IDC_VIEW5_TEXT                  1000

// Strings.
#define IDS_VIEWS_TAB_TEILNEHMER        417
#define IDS_VIEWS_TAB_MESSUNGEN         418
#define IDS_VIEWS_UEBERNEHMEN_CAPTION   531
#define IDS_VIEWS_UEBERNEHMEN_TEXT      532
#define IDS_VIEWS_AUTOMATISCH_ALLE      566
#define IDS_VIEWS_TEILNEHMER_VON        567
#define IDS_VIEWS_EINMAL_ALLE           568
#define IDS_VIEWS_KONTINUIERLICH_ALLE   569
#define IDS_VIEWS_MIN                   585
#define IDS_VIEWS_AKT                   586
#define IDS_VIEWS_MAX                   587
#define IDS_VIEWS_ABS                   588
// The eighth string is 863, directly before IDS_VIEWS_KANAL_ALLE, so the block cannot grow in
// place.
#define IDS_VIEWS_KANAL0                856    // to 863
#define IDS_VIEWS_KANAL_ALLE            864
#define IDS_VIEWS_KANAL_KEINE           865
