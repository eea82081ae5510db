// Wiring test: the step table, the connector table, the look-ups on the step
// table, the group rules that turn the measurements of a group into the
// result record, and the formatters of lengths and resistances.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include "app/StringEx.h"
#include "model/VELKDocDaten.h"

// Lines of the bus cable.
enum
{
    LEITUNG_CAN_H = 0,
    LEITUNG_CAN_L = 1,
    LEITUNG_CAN_SHLD = 2,
    LEITUNG_CAN_VPLUS = 3,
    LEITUNG_CAN_VMINUS = 4,
    LEITUNG_ANZAHL = 5,
};

// Evaluation classes of a step.
enum
{
    BEWERTUNG_KURZSCHLUSS = 1,
    BEWERTUNG_LEITUNGSLAENGE = 2,
    BEWERTUNG_LEITUNGSBRUCH = 3,
    BEWERTUNG_SCHLEIFE_CAN = 4,
    BEWERTUNG_SCHLEIFE_VERSORGUNG = 5,
    BEWERTUNG_TERMINIERUNG_ENDE = 6,
    BEWERTUNG_TERMINIERUNG_ANFANG = 7,
};

// Measurement kind of a step.
enum
{
    SCHRITTART_LEITUNGSLAENGE = 0,   // pulse measurement, mode M4
    SCHRITTART_WIDERSTAND = 1,       // resistance measurement, mode M6
};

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
    VT_LEITUNGSBRUCH = 2,            // + line index
    // adw5
    VT_MESSWERT = 0,
    VT_SCHLEIFE_CAN = 1,
    VT_SCHLEIFE_VERSORGUNG = 2,
    VT_TERMINIERUNG_ENDE = 3,
    VT_TERMINIERUNG_ANFANG = 4,
};

#define VT_KEIN_WERT 0xFFFFFFFFu

#pragma pack(push, 1)
struct _STRUCT_VERDRAHTUNGSTEST_SCHRITT
{
    BYTE bSchritt;
    char szText[31];
    BYTE bSchaltgruppe;
    WORD wSchaltcode;
    DWORD dwAdapterModus;
    DWORD dwSeite;
    DWORD dwArt;
    DWORD dwBewertung;
    DWORD dwSchwelle;
    DWORD dwLeitungA;
    DWORD dwLeitungB;
};
#pragma pack(pop)
static_assert(sizeof(_STRUCT_VERDRAHTUNGSTEST_SCHRITT) == 63, "step row layout");

#define VERDRAHTUNGSTEST_SCHRITTE 32
#define VERDRAHTUNGSTEST_M6_PARAMETER 35

// 32 steps and the end row.
extern const _STRUCT_VERDRAHTUNGSTEST_SCHRITT g_aVerdrahtungsSchritte[VERDRAHTUNGSTEST_SCHRITTE + 1];

struct _STRUCT_PINBELEGUNG
{
    CStringEx strSignal;
    CStringEx strPin;
    float fY;
};

struct _STRUCT_STECKER
{
    int nName;      // string id
    int nBild;      // PNG resource id
    _STRUCT_PINBELEGUNG aPins[LEITUNG_ANZAHL];
};

#define STECKER_ANZAHL 6
extern const _STRUCT_STECKER g_aStecker[STECKER_ANZAHL];

// Look-ups on the step table (the data object offers them under the same names).
class CVerdrahtungstestTabelle
{
public:
    static int GetVerdrahtungstestSchritte() { return VERDRAHTUNGSTEST_SCHRITTE; }
    // TRUE when the page of the step differs from the page of the step before;
    // the new page through pnSeite. FALSE for step 0 and above 32.
    static BOOL GetAdapterWechsel(WORD wSchritt, int* pnSeite);
    // TRUE when a group ends before the step (kind or class differ).
    static BOOL IsSteckerWechsel(WORD wSchritt);
    // Number of steps from the step up to the next page change; 0 above 32.
    static int GetSchritteBisAdapterwechsel(WORD wSchritt);
    // The row of a step (the end row for 32 and above).
    static const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& GetSchritt(WORD wSchritt);
};

// A record as it is before any measurement: nothing measured, no values.
_STRUCT_VERDRAHTUNGSTEST_DATEN VerdrahtungstestLeer();

// Applies the rule of the evaluation class of rLetzte (the group's last row)
// to the group results. wAktuellerSchritt is the first step after the group.
// The cable-length rule appends its log lines to pLog when given.
void BewerteGruppe(_STRUCT_VERDRAHTUNGSTEST_DATEN& daten, const CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN>& ergebnisse,
                   const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& rLetzte, WORD wAktuellerSchritt, CString* pLog);

CString FormatLeitungslaenge(double dMeter, BOOL bEinheit);
CString FormatWiderstand(DWORD dwMilliohm, BOOL bEinheit);

// x * 10^digits rounded half away from zero to a multiple of 10^digits / steps.
int ServiceRoundToStep(double x, UINT nDigits, UINT nSteps);
