// Cable-length pulse analysis: turns one M4 reply of the tester into a coarse
// length (reflection found by fitting a step model), a fine length (from the
// tester's counter), the chosen result and the two levels of the next M4 start.
#pragma once

#include <afx.h>

#define M4_ANTWORT_GROESSE 4102
#define IMPULS_MAX_SAMPLES 4096

#pragma pack(push, 1)
struct STRUCT_M4_ANTWORT
{
    BYTE bStartPegel;
    BYTE bReflexionsGrenze;
    WORD wHispeedCounter; // bits 0-13 count, bit 15 no count
    WORD wSamples;
    BYTE abSamples[IMPULS_MAX_SAMPLES];
};

struct _STRUCT_IMPULSANALYSE
{
    BYTE bStartPegel;
    BYTE bReflexionsGrenze;
    BYTE bNaechsterStartPegel;
    BYTE bNaechsterReflexionsPegel;
    WORD wStartIndex;
    WORD wReflexionsIndex;
    BYTE bLowPegel;
    BYTE bHighPegel;
    WORD wSamples;
    BYTE abSamples[IMPULS_MAX_SAMPLES];
    BYTE abGeglaettet[IMPULS_MAX_SAMPLES];
    BYTE abModell[IMPULS_MAX_SAMPLES];
    short anSteigung[IMPULS_MAX_SAMPLES];
    double dGrob;
    double dFein;
    double dErgebnis;
};
#pragma pack(pop)
static_assert(sizeof(STRUCT_M4_ANTWORT) == M4_ANTWORT_GROESSE, "M4 reply layout");

// Start values of the two adaptive levels for the first pulse of a group.
#define IMPULS_START_PEGEL 0x20
#define IMPULS_REFLEXIONS_PEGEL 0x80

class CImpulsanalyse
{
public:
    // The sample count of the reply is limited to 4096.
    static _STRUCT_IMPULSANALYSE AnalysiereImpuls(const STRUCT_M4_ANTWORT& antwort);
    static void GlaetteImpuls(const BYTE* pIn, UINT n, BYTE* pOut);
    static void BildeModell(_STRUCT_IMPULSANALYSE& a, WORD wPosition);
};
