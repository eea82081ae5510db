// Wiring test: the group rules that turn the measurements of a group into
// the result record, and the formatters of lengths and resistances (the
// connector and step tables are the project data's, see
// model/VerdrahtungstestTabelle.h).
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include "base/StringEx.h"
#include "model/VELKDocDaten.h"
#include "model/VerdrahtungstestTabelle.h"

// Fields of the result record by index.
enum
{
    // adw3
    VT_VERSORGUNG_GEMESSEN = 0,
    VT_SCHIRM_GEMESSEN = 1,
    VT_FEHLERKLASSE = 2,
    // adw7
    VT_FEHLERLEITUNG_A = 0,
    VT_FEHLERLEITUNG_B = 1,
    VT_LEITUNGSBRUCH = 2, // + line index
    // adw5
    VT_MESSWERT = 0,
    VT_SCHLEIFE_CAN = 1,
    VT_SCHLEIFE_VERSORGUNG = 2,
    VT_TERMINIERUNG_ENDE = 3,
    VT_TERMINIERUNG_ANFANG = 4,
};

#define VT_KEIN_WERT 0xFFFFFFFFu

// A record as it is before any measurement: nothing measured, no values.
_STRUCT_VERDRAHTUNGSTEST_DATEN VerdrahtungstestLeer();

// Applies the rule of the evaluation class of rLetzte (the group's last row)
// to the group results. wAktuellerSchritt is the first step after the group.
// The cable-length rule appends its log lines to pLog when given.
void BewerteGruppe(_STRUCT_VERDRAHTUNGSTEST_DATEN& daten, const CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN>& ergebnisse,
                   const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& rLetzte, WORD wAktuellerSchritt, CString* pLog);

CString FormatLeitungslaenge(double dMeter, BOOL bEinheit);
CString FormatWiderstand(DWORD dwMilliohm, BOOL bEinheit);
