// Wiring test: the step table that the wizard walks through and the
// look-ups on it (the project data offers them under the same names), and
// the connector table.
#pragma once

#include <afx.h>
#include "base/StringEx.h"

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
    SCHRITTART_LEITUNGSLAENGE = 0, // pulse measurement, mode M4
    SCHRITTART_WIDERSTAND = 1,     // resistance measurement, mode M6
};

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

// One line of a connector: signal name, pin label and the line's vertical
// position in the cable graphic.
struct _STRUCT_PINBELEGUNG
{
    CStringEx strSignal;
    CStringEx strPin;
    float fY;
};

// One connector of the connector table: name (string id), picture (PNG
// resource id) and its five lines in line order.
struct _STRUCT_STECKER
{
    int nName;
    int nBild;
    _STRUCT_PINBELEGUNG aPins[LEITUNG_ANZAHL];
};

#define STECKER_ANZAHL 6
extern const _STRUCT_STECKER g_aStecker[STECKER_ANZAHL];

// Look-ups on the step table.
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
