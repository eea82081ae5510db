// The cable graphic of a wiring-test record: the connector table's rows as
// the graphic draws them, and the hooks through which it takes the selected
// connector and the resistance texts of the wiring test.
#pragma once

#include "graphics/KabelGrafik.h"
#include "VerdrahtungstestDaten.h"

// Row nStecker of the connector table as the cable graphic draws it; an index
// outside the table gives the first row.
STRUCT_KABEL_STECKER VerdrahtungstestKabelStecker(int nStecker);

// Installs the cable graphic's hooks: the application's selected connector
// and FormatWiderstand with the unit. The application calls it at its start.
void InstallKabelGrafikHooks();
