// Service mode: on when the marker file in the current directory holds the
// service access code.
#pragma once

#include <afx.h>

#define SERVICE_ZUGANGSCODE_STANDARD "3C0D7B25-E46A-4f1e-92B7-D8A0F6C13E59"
#define SERVICE_MARKER_DATEI "TAVROmode.ini"
#define SERVICE_MARKER_DATEI_ENGLISCH "ShowDebugMenu.ini"

// TRUE when the file holds exactly the code, optionally followed by one line
// end (CR LF or LF). A shorter, longer or other content gives FALSE; a file
// that is missing or locked gives FALSE without a message.
BOOL PruefeServiceMarker(LPCTSTR pszDatei, LPCTSTR pszZugangscode);
// The marker file by its relative name (current directory) with the access code.
BOOL IsServiceMode(LPCTSTR pszDatei = SERVICE_MARKER_DATEI);

// String with the marker file's name of the build ("TAVROmode.ini" in the
// German build, "ShowDebugMenu.ini" in the English one).
#define IDS_SERVICE_MARKER_DATEI 144
// The program's service mode: the marker file that the build names.
BOOL IsServiceModeDesProgramms();
// The wiring test's adapter and debug window: only the German build, in service mode.
BOOL IsVerdrahtungstestServiceMode();
