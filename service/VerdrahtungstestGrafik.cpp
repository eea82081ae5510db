#include "VerdrahtungstestGrafik.h"

#include "VerdrahtungstestSheet.h"

STRUCT_KABEL_STECKER VerdrahtungstestKabelStecker(int nStecker)
{
    const _STRUCT_STECKER& zeile = g_aStecker[nStecker < 0 || nStecker >= STECKER_ANZAHL ? 0 : nStecker];
    STRUCT_KABEL_STECKER stecker;
    stecker.nBild = static_cast<UINT>(zeile.nBild);
    for (int i = 0; i < LEITUNG_ANZAHL && i < 5; i++) {
        stecker.astrSignal[i] = zeile.aPins[i].strSignal;
        stecker.astrPin[i] = zeile.aPins[i].strPin;
        stecker.afY[i] = zeile.aPins[i].fY;
    }
    return stecker;
}

namespace {

STRUCT_KABEL_STECKER GewaehlterKabelStecker()
{
    return VerdrahtungstestKabelStecker(VerdrahtungstestGewaehlterStecker());
}

CString WiderstandMitEinheit(DWORD dwMilliohm)
{
    return FormatWiderstand(dwMilliohm, TRUE);
}

} // namespace

void InstallKabelGrafikHooks()
{
    g_pfnKabelGewaehlterStecker = GewaehlterKabelStecker;
    g_pfnKabelFormatWiderstand = WiderstandMitEinheit;
}
