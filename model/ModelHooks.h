// What the measurement data needs from the layers above it (document, device
// model, program options). The document and the application install these;
// while they are not installed the data works on its own with the defaults.
#pragma once

#include <afx.h>
#include "base/DynamicArray.h"

class CVELKDocDaten;
class CDocument;
struct _STRUCT_BAUDRATE_ENTRY;

struct VELK_MODEL_HOOKS
{
    // Project data of the device model's document; NULL when there is none.
    CVELKDocDaten* (*pfnGetDocDaten)();
    // Marks the loading document as converted from an older version.
    void (*pfnSetKonvertiert)(CDocument* pDocument);
    // Program options "MeasureValidTelegramsOnly" and "TriggeroutInRunningMeasurement".
    BOOL (*pfnIsNurGueltigeTelegramme)();
    BOOL (*pfnIsTriggeroutInLaufenderMessung)();
    // Table of the additional-baud-rates library, NULL without it.
    const CDynamicArray<_STRUCT_BAUDRATE_ENTRY>* (*pfnGetAdditionalBaudrates)();
    // Shows a message; NULL shows a message box.
    int (*pfnMessageBox)(LPCTSTR pszText, UINT nType);
    // Program option "ShowCANTypeSelectDlg" of the running program, read and set
    // by the CAN-type dialog; NULL: the dialog reads and writes the profile alone.
    BOOL (*pfnIsCanTypAuswahlBeimStart)();
    void (*pfnSetCanTypAuswahlBeimStart)(BOOL bAnzeigen);
    // Shows (TRUE) or hides (FALSE) the main frame's logo picture, hidden while
    // a test record prints; NULL: there is no logo.
    void (*pfnRahmenLogoZeigen)(BOOL bZeigen);
};

extern VELK_MODEL_HOOKS g_ModelHooks;

CVELKDocDaten* GetAktuelleDocDaten();
// Sets the loading document's flag for a document of an older version.
void SetArchivKonvertiert(CArchive& ar);
// Reads an object the caller will own: a new object of pClass (or derived),
// NULL for a null reference. A reference back to an object read before is
// refused (bad index), as an owned object is stored once only; a failing
// object is deleted before the exception passes on.
CObject* LeseEigenesObjekt(CArchive& ar, CRuntimeClass* pClass);
// Throws the bad-schema archive exception naming the file when the stored
// schema is newer than the program's.
void PruefeSchema(CArchive& ar, UINT nSchema, UINT nAktuell = 4);
