// String ids of the node scan and the baud-rate scan (texts in scan.rc2).
#pragma once

#define IDS_SCAN_SCANNE 442             // "Scanne..."
#define IDS_SCAN_KEINE_BITZEITEN 446    // all bit times 0: no rate can be derived
#define IDS_SCAN_BAUDRATE_GEFUNDEN 448  // "Es wurde die Baudrate ... Möchten Sie diese übernehmen?"
#define IDS_SCAN_BAUDRATE_UNBEKANNT 449 // "Es wurde die Baudrate %s kBit/s ..."
#define IDS_SCAN_TEILNEHMER_GESAMT 478  // "Anzahl Teilnehmer Gesamt : % 2u"
#define IDS_SCAN_TEILNEHMER_NEU 479     // "Anzahl Teilnehmer Neu       : % 2u"
