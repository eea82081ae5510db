/*
 * Connects the cable graphic to the wiring test by pointing its two hooks at functions from here.
 */
#include "VerdrahtungstestGrafik.h"

#include "VerdrahtungstestSheet.h"

namespace {

CString WiderstandMitEinheit(DWORD dwMilliohm)
{
    return FormatWiderstand(dwMilliohm, TRUE);
}

} // namespace

void InstallKabelGrafikHooks()
{
    g_pfnKabelGewaehlterStecker = VerdrahtungstestGewaehlterStecker;
    g_pfnKabelFormatWiderstand = WiderstandMitEinheit;
}
