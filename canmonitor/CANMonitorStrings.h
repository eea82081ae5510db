// Numbers of the resource strings the CAN monitor's data classes use (the same
// in the German and the English build).
#pragma once

#ifndef IDS_CANMON_CANID_HEX
#define IDS_CANMON_CANID_HEX 462           // "CAN-ID (hex)"
#define IDS_CANMON_DATA_HEX 464            // "Daten (hex)"
#define IDS_CANMON_ANZAHL 469              // "Anzahl"
#define IDS_CANMON_NR 470                  // "       Nr"
#define IDS_CANMON_OVERRUN 476             // "Overrun"
#define IDS_CANMON_REMOTEFRAME 502         // "Remote Frame (Länge = %u)"
#define IDS_CANMON_ZEITSTEMPEL_ABSOLUT 504 // "Zeitstempel (absolut)"
#define IDS_CANMON_ZEITSTEMPEL_RELATIV 505 // "Zeitstempel (relativ)"
#define IDS_CANMON_CANID_DEZ 556           // "CAN-ID (dez)"
#define IDS_CANMON_DATA_DEZ 557            // "Daten (dez)"
#define IDS_CANMON_ZEIT 558                // "Zeit"
#define IDS_CANMON_DATUM 559               // "Datum"
#define IDS_TAG 854                        // "Tag" (duration texts of the model)
#define IDS_TAGE 855                       // "Tage" (duration texts of the model)
#endif
