// The project data's wiring-test look-ups and pulse analysis: forwarders to
// the step table and the analysis.
#include "model/VELKDocDaten.h"
#include "model/Impulsanalyse.h"
#include "model/VerdrahtungstestTabelle.h"

// Passes each call with its arguments unchanged to a static function of the step table or the
// pulse analysis, without using any member of the project data, so limits and edge cases are
// settled there.
int CVELKDocDaten::GetVerdrahtungstestSchritte()
{
    return CVerdrahtungstestTabelle::GetVerdrahtungstestSchritte();
}

BOOL CVELKDocDaten::GetAdapterWechsel(WORD wSchritt, int* pnSeite)
{
    return CVerdrahtungstestTabelle::GetAdapterWechsel(wSchritt, pnSeite);
}

BOOL CVELKDocDaten::IsSteckerWechsel(WORD wSchritt)
{
    return CVerdrahtungstestTabelle::IsSteckerWechsel(wSchritt);
}

int CVELKDocDaten::GetSchritteBisAdapterwechsel(WORD wSchritt)
{
    return CVerdrahtungstestTabelle::GetSchritteBisAdapterwechsel(wSchritt);
}

_STRUCT_IMPULSANALYSE CVELKDocDaten::AnalysiereImpuls(const STRUCT_M4_ANTWORT& antwort)
{
    return CImpulsanalyse::AnalysiereImpuls(antwort);
}

void CVELKDocDaten::GlaetteImpuls(const BYTE* pIn, UINT n, BYTE* pOut)
{
    CImpulsanalyse::GlaetteImpuls(pIn, n, pOut);
}

// The structure goes on by non-const reference, so whatever is changed in it is changed in the
// caller's own object.
void CVELKDocDaten::BildeModell(_STRUCT_IMPULSANALYSE& a, WORD wPosition)
{
    CImpulsanalyse::BildeModell(a, wPosition);
}
