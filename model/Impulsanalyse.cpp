// Cable-length pulse analysis.
#include "model/Impulsanalyse.h"

#include <cfloat>

// Each output is the truncated mean of a sample and the two before it: 10, 20, 40 gives 23 at
// index 2. The first two samples are copied. pOut must not be pIn, or smoothed values would enter
// later sums.
void CImpulsanalyse::GlaetteImpuls(const BYTE* pIn, UINT n, BYTE* pOut)
{
    for (UINT k = 0; k < n; k++) {
        if (k < 2)
            pOut[k] = pIn[k];
        else
            pOut[k] = (BYTE)((pIn[k - 2] + pIn[k - 1] + pIn[k]) / 3);
    }
}

// Steps from low to a quarter of the level sum at wStartIndex, then to high at wPosition; levels 0
// and 200 give a middle step of 50.
void CImpulsanalyse::BildeModell(_STRUCT_IMPULSANALYSE& a, WORD wPosition)
{
    BYTE bMitte = (BYTE)((a.bHighPegel + a.bLowPegel) * 0.25);
    for (UINT k = 0; k < a.wSamples; k++) {
        if (k < a.wStartIndex)
            a.abModell[k] = a.bLowPegel;
        else if (k < wPosition)
            a.abModell[k] = bMitte;
        else
            a.abModell[k] = a.bHighPegel;
    }
}

_STRUCT_IMPULSANALYSE CImpulsanalyse::AnalysiereImpuls(const STRUCT_M4_ANTWORT& antwort)
{
    _STRUCT_IMPULSANALYSE a;
    memset(&a, 0, sizeof(a));
    a.bStartPegel = antwort.bStartPegel;
    a.bReflexionsGrenze = antwort.bReflexionsGrenze;
    // The cap keeps the copy and the later loops inside the fixed arrays.
    UINT n = antwort.wSamples > IMPULS_MAX_SAMPLES ? IMPULS_MAX_SAMPLES : antwort.wSamples;
    a.wSamples = (WORD)n;
    memcpy(a.abSamples, antwort.abSamples, n);

    UINT nSumme = 0;
    for (UINT i = 0; i < 50; i++)
        nSumme += a.abSamples[i];
    a.bLowPegel = (BYTE)(nSumme / 50);
    nSumme = 0;
    if (n >= 50) {
        for (UINT i = n - 50; i < n; i++)
            nSumme += a.abSamples[i];
    }
    a.bHighPegel = (BYTE)(nSumme / 50);

    // Moves the baseline to zero, clamping samples below it, so the levels that follow are heights
    // above it.
    for (UINT i = 0; i < IMPULS_MAX_SAMPLES; i++)
        a.abSamples[i] = a.abSamples[i] > a.bLowPegel ? (BYTE)(a.abSamples[i] - a.bLowPegel) : 0;
    a.bHighPegel = (BYTE)(a.bHighPegel - a.bLowPegel);
    a.bLowPegel = 0;

    GlaetteImpuls(a.abSamples, n, a.abGeglaettet);
    // The slope spans eight samples; the four at either end keep the 0 from memset. The signed
    // bound stops short replies from wrapping.
    for (int i = 4; i <= (int)n - 5; i++)
        a.anSteigung[i] = (short)(a.abGeglaettet[i + 4] - a.abGeglaettet[i - 4]);

    for (UINT i = 0; i < n; i++) {
        if (a.abGeglaettet[i] >= a.bStartPegel) {
            a.wStartIndex = (WORD)i;
            break;
        }
    }

    DWORD dwBeste = 0x7FFFFFFF;
    a.wReflexionsIndex = a.wStartIndex;
    // Moves the reflection right while the summed absolute error strictly falls; the first
    // position that is no better ends the search.
    for (UINT j = a.wStartIndex; j < n; j++) {
        BildeModell(a, (WORD)j);
        DWORD dwSumme = 0;
        for (UINT k = 0; k < n; k++) {
            int d = (int)a.abModell[k] - (int)a.abGeglaettet[k];
            dwSumme += (DWORD)(d < 0 ? -d : d);
        }
        if (dwSumme < dwBeste) {
            a.wReflexionsIndex = (WORD)j;
            dwBeste = dwSumme;
        } else {
            break;
        }
    }
    // The last trial left its own step in abModell, so the best one is rebuilt.
    BildeModell(a, a.wReflexionsIndex);

    a.bNaechsterStartPegel = (BYTE)((a.bHighPegel + a.bLowPegel) / 4);
    BYTE bRefl = a.abGeglaettet[a.wReflexionsIndex];
    a.bNaechsterReflexionsPegel = bRefl > a.bReflexionsGrenze ? a.bReflexionsGrenze : bRefl;

    if (a.wReflexionsIndex > a.wStartIndex)
        a.dGrob = 2.0 * (a.wReflexionsIndex - a.wStartIndex) - 1.5;
    else
        a.dGrob = 0.0;
    if (a.dGrob < 0.0)
        a.dGrob = 0.0;
    if (antwort.wHispeedCounter & 0x8000)
        a.dFein = DBL_MAX;
    else
        a.dFein = (antwort.wHispeedCounter & 0x3FFF) / 2.0 - 1.5;
    // Indexes 51 apart give 100.5 and choose the coarse length; 50 apart give 98.5 and choose the
    // fine one.
    a.dErgebnis = a.dGrob > 100.0 ? a.dGrob : a.dFein;
    return a;
}
