// The cable graphic of a wiring-test record, with a connector of the
// connector table. Used by the result page and by whoever prints the record.
#pragma once

#include "views/graphics/KabelGrafik.h"
#include "VerdrahtungstestDaten.h"

// Row nStecker of the connector table as the cable graphic draws it; an index
// outside the table gives the first row.
STRUCT_KABEL_STECKER VerdrahtungstestKabelStecker(int nStecker);

// Fills grafik from the record for the rectangle rc and connector nStecker.
void SetzeKabelGrafik(CKabelGrafik& grafik, CVELKDoc* pDoc, const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten, RECT rc,
                      int nStecker);
