// The device model's host on the document side.
#include "model/VELKDocHost.h"

#include "model/MessThreads.h"
#include "model/MessungenListe.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"

#include <cstring>

// Answers the device model's questions from the current document and readies the project for a
// measurement. SetDocument also connects the global model hooks, which are plain functions without
// an object and so find the document through this static pointer. Without a document or project
// data the queries return NULL, FALSE, 0 or -1, and PrepareMeasurement does nothing.
static CVELKDoc* s_pHookDoc = NULL;

static CVELKDocDaten* HookGetDocDaten()
{
    return s_pHookDoc != NULL ? s_pHookDoc->GetDocDaten() : NULL;
}

static void HookSetKonvertiert(CDocument* pDocument)
{
    // The hook receives a plain CDocument, so the class is checked before the cast; other
    // documents are ignored.
    if (pDocument != NULL && pDocument->IsKindOf(RUNTIME_CLASS(CVELKDoc)))
        static_cast<CVELKDoc*>(pDocument)->SetKonvertiert(TRUE);
}

CVELKDocHost::CVELKDocHost() : m_pDoc(NULL)
{}

CVELKDocHost::~CVELKDocHost()
{
    // A host without a document leaves the hooks alone, as they are global and may have been set
    // through another host.
    if (m_pDoc != NULL)
        SetDocument(NULL);
}

void CVELKDocHost::SetDocument(CVELKDoc* pDoc)
{
    m_pDoc = pDoc;
    s_pHookDoc = pDoc;
    g_ModelHooks.pfnGetDocDaten = pDoc != NULL ? HookGetDocDaten : NULL;
    g_ModelHooks.pfnSetKonvertiert = pDoc != NULL ? HookSetKonvertiert : NULL;
}

HWND CVELKDocHost::GetDocumentWnd()
{
    return m_pDoc != NULL ? m_pDoc->GetMessageWindow() : NULL;
}

BOOL CVELKDocHost::HasProjectData()
{
    return m_pDoc != NULL && m_pDoc->GetDocDaten() != NULL;
}

BOOL CVELKDocHost::GetBaudrateRegister(BYTE* pRegister22)
{
    if (!HasProjectData() || pRegister22 == NULL)
        return FALSE;
    _STRUCT_BAUDRATE_REGISTER reg = m_pDoc->GetDocDaten()->GetBaudrateRegister();
    // The caller's buffer has to hold sizeof(reg) bytes.
    memcpy(pRegister22, &reg, sizeof(reg));
    return TRUE;
}

DWORD CVELKDocHost::GetBaudrate()
{
    return HasProjectData() ? (DWORD)m_pDoc->GetDocDaten()->GetBaudrate() : 0;
}

int CVELKDocHost::GetCanTyp()
{
    return HasProjectData() ? m_pDoc->GetDocDaten()->GetCanTyp() : 0;
}

BOOL CVELKDocHost::IsCanTypeChosen()
{
    return m_pDoc != NULL && m_pDoc->IsCanTypGewaehlt();
}

int CVELKDocHost::GetSelectedNodeIndex()
{
    CTeilnehmerListe* pListe = HasProjectData() ? m_pDoc->GetDocDaten()->GetTeilnehmerListe() : NULL;
    return pListe != NULL ? pListe->GetSelIndex() : -1;
}

void CVELKDocHost::PrepareMeasurement(int nKind, int nView)
{
    if (!HasProjectData())
        return;
    CVELKDocDaten* pDaten = m_pDoc->GetDocDaten();
    // kind 1 all nodes (view 1), 2 one node (view 3), 3 logger and import (the caller's view).
    int nAnsicht = nKind == 1 ? 1 : nKind == 2 ? 3 : nView;
    if (CMessungenListe* pMessungen = pDaten->GetMessungenListe()) {
        pMessungen->SetAktuelleMessungID(nAnsicht, 0);
        pMessungen->SetDatum();
    }
    if (CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe()) {
        // Only kind 2 is limited to the selected node; -1 is passed for the other kinds.
        int nTeilnehmer = nKind == 2 ? pListe->GetSelIndex() : -1;
        pListe->ClearMesswerte(nKind, nView, nTeilnehmer);
        pListe->ClearExtremwerte(nKind, nView, nTeilnehmer);
    }
    // Views and dialogs are told last, so they redraw with the values already cleared.
    m_pDoc->UpdateAllViewsEx(NULL, VELKDOC_UPDATE_MESSUNGENLISTE, NULL, TRUE);
    m_pDoc->UpdateAllDialogs(NULL, VELKDOC_UPDATE_MESSUNGENLISTE, NULL, TRUE);
}

VELKTHREADPROC CVELKDocHost::GetThreadProc(VELK_MESSTHREAD kind)
{
    return VELKGetMessThreadProc(kind);
}
