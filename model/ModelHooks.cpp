/*
 * Forwards calls to functions installed in one global table, doing nothing or returning NULL while
 * an entry is empty, and adds two archive helpers: a schema check and a reader for objects the
 * caller owns.
 */
#include "model/ModelHooks.h"

VELK_MODEL_HOOKS g_ModelHooks = {};

CVELKDocDaten* GetAktuelleDocDaten()
{
    return g_ModelHooks.pfnGetDocDaten != NULL ? g_ModelHooks.pfnGetDocDaten() : NULL;
}

void SetArchivKonvertiert(CArchive& ar)
{
    if (g_ModelHooks.pfnSetKonvertiert != NULL)
        g_ModelHooks.pfnSetKonvertiert(ar.m_pDocument);
}

void PruefeSchema(CArchive& ar, UINT nSchema, UINT nAktuell)
{
    // -1 is the archive's mark for no schema at hand and passes.
    if (nSchema != static_cast<UINT>(-1) && nSchema > nAktuell)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
}

CObject* LeseEigenesObjekt(CArchive& ar, CRuntimeClass* pClass)
{
    UINT nSchema = 0;
    DWORD dwTag = 0;
    CRuntimeClass* pClassRef = ar.ReadClass(pClass, &nSchema, &dwTag);
    if (pClassRef == NULL) {
        if (dwTag == 0)
            return NULL;
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == NULL)
        AfxThrowMemoryException();
    try {
        // Mapped before Serialize, so the object takes its index ahead of those nested in it, in
        // the order they were written.
        ar.MapObject(pOb);
        ar.SetObjectSchema(nSchema);
        pOb->Serialize(ar);
    } catch (...) {
        ar.SetObjectSchema(static_cast<UINT>(-1));
        delete pOb;
        throw;
    }
    ar.SetObjectSchema(static_cast<UINT>(-1));
    return pOb;
}
