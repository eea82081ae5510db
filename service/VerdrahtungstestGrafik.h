// The cable graphic of a wiring-test record: the hooks through which it takes
// the selected connector and the resistance texts of the wiring test.
#pragma once

#include "graphics/KabelGrafik.h"
#include "VerdrahtungstestDaten.h"

// Installs the cable graphic's hooks: the application's selected connector
// and FormatWiderstand with the unit. The application calls it at its start.
void InstallKabelGrafikHooks();
