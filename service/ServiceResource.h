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
