// The project document.
#include "model/VELKDoc.h"

#include "base/LogoDLL.h"
#include "base/ObArrays.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/DocumentResource.h"
#include "model/DokumentenAuswahlDlg.h"
#include "model/LoadSaveDlg.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"

#include <cstring>
#include <vector>

// Holds the open project as one data object, m_pDocDaten, and links it to the measurement threads,
// the views, the panes and the file. Threads hand over results as pool blocks in messages to a
// hidden window; its procedure passes them to NimmBlock, which stores them and tells the windows.
// For each view and pane a list keeps update flags, which collect until the window clears them.
// Loading deletes the old project before it reads the new one, so m_pDocDaten may be NULL, and
// ReportSaveLoadException then puts an empty project in its place. That recovery sets
// m_bLadeFehler, which the next File New uses up.
IMPLEMENT_DYNCREATE(CVELKDoc, CDocumentEx)

BEGIN_MESSAGE_MAP(CVELKDoc, CDocumentEx)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(IDS_VELKDOC_SPEICHERN, OnFileSave)
END_MESSAGE_MAP()

// View indexes of the results.
static const int ANSICHT_ALLE = 1;
static const int ANSICHT_EINTEILNEHMER = 3;
// Objekt() takes a negative index to mean the output measurement, so a view index must stay at 0
// or above.
static const int ANSICHT_ONLINETRIGGER = 4;

// The values index adwGroesse in NimmBlock: the order here and the order of that table must stay
// the same.
enum
{
    BLOCK_M3,
    BLOCK_M2,
    BLOCK_M5A,
    BLOCK_M5B
};

/////////////////////////////////////////////////////////////////////////////
// Print pictures

HENHMETAFILE VELKLadeWMFResource(UINT nID)
{
    // The module set as MFC's resource source is searched first, then the program itself. hInst
    // must end up as the module where the resource was found, because the size and load calls
    // below need the same one.
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = ::FindResourceA(hInst, MAKEINTRESOURCEA(nID), "WMF");
    if (hRes == NULL) {
        hInst = ::GetModuleHandleA(NULL);
        hRes = ::FindResourceA(hInst, MAKEINTRESOURCEA(nID), "WMF");
    }
    if (hRes == NULL)
        return NULL;
    DWORD dwSize = ::SizeofResource(hInst, hRes);
    HGLOBAL hGlobal = ::LoadResource(hInst, hRes);
    const BYTE* pData = hGlobal != NULL ? static_cast<const BYTE*>(::LockResource(hGlobal)) : NULL;
    // 18 bytes is the size of the standard metafile header; anything shorter cannot be a metafile.
    // The test also covers the four bytes read next for the key.
    if (pData == NULL || dwSize < 18)
        return NULL;
    // A placeable metafile starts with a 22-byte header of its own.
    const DWORD dwPlaceable = 0x9AC6CDD7;
    DWORD dwKey;
    memcpy(&dwKey, pData, 4);
    if (dwKey == dwPlaceable) {
        // Both headers must fit, 22 + 18 = 40 bytes, or dwSize - 22 would leave less than a
        // standard header.
        if (dwSize < 22 + 18)
            return NULL;
        pData += 22;
        dwSize -= 22;
    }
    // The call makes a new enhanced metafile from the bytes. The caller owns the handle and must
    // free it with DeleteEnhMetaFile; the loaded resource itself needs no release.
    return ::SetWinMetaFileBits(dwSize, pData, NULL, NULL);
}

/////////////////////////////////////////////////////////////////////////////
// Construction

CVELKDoc::CVELKDoc()
    : m_hMessageWnd(NULL), m_pDocDaten(new CVELKDocDaten), m_bKonvertiert(FALSE), m_nAusgabeMessungID(-1),
      m_nAusgabeTeilnehmer(-1), m_bCanTypGewaehlt(FALSE), m_hBusInfoWnd(NULL), m_bLadeFehler(FALSE)
{
    WNDCLASSA wc;
    // A second document in the same process finds the class already registered and uses it as it
    // is.
    if (!::GetClassInfoA(NULL, VELKDOC_WNDCLASS, &wc)) {
        memset(&wc, 0, sizeof(wc));
        wc.style = CS_GLOBALCLASS | CS_NOCLOSE;
        wc.lpfnWndProc = MessageWndProc;
        wc.lpszClassName = VELKDOC_WNDCLASS;
        ::RegisterClassA(&wc);
    }
    // A picture that isn't found leaves NULL here, which the destructor skips.
    m_ahDruckBild[0] = VELKLadeWMFResource(253);
    m_ahDruckBild[1] = VELKLadeWMFResource(254);
}

CVELKDoc::~CVELKDoc()
{
    // Must come before the data is deleted: if print resources are still held, this runs the
    // release callback and an update of the views. Otherwise it does nothing.
    EndPrinting(NULL, NULL);
    delete m_pDocDaten;
    m_pDocDaten = NULL;
    // The window's link to the document is cut before the window is destroyed, so the messages
    // sent during destruction find no document and go to the default procedure.
    if (m_hMessageWnd != NULL) {
        ::SetWindowLongPtrA(m_hMessageWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hMessageWnd);
        m_hMessageWnd = NULL;
    }
    ::UnregisterClassA(VELKDOC_WNDCLASS, NULL);
    for (HENHMETAFILE& h : m_ahDruckBild) {
        if (h != NULL)
            ::DeleteEnhMetaFile(h);
        h = NULL;
    }
    m_daViewUpdate.RemoveAll();
    m_daDialogUpdate.RemoveAll();
}

BOOL CVELKDoc::CreateMessageWindow(CWnd* pParent)
{
    // A repeated call keeps the existing window and ignores pParent.
    if (m_hMessageWnd != NULL)
        return TRUE;
    // The document travels as the creation parameter and is picked up in WM_NCCREATE. With style 0
    // the parent becomes the owner, so Windows destroys this window together with it.
    HWND hWnd = ::CreateWindowExA(0, VELKDOC_WNDCLASS, "", 0, 0, 0, 1, 1,
                                  pParent != NULL ? pParent->GetSafeHwnd() : NULL, NULL, NULL, this);
    // Set after creation has finished; until then MessageWndProc sees a different handle and
    // answers the creation messages with 0.
    m_hMessageWnd = hWnd;
    return hWnd != NULL;
}

LRESULT CALLBACK CVELKDoc::MessageWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first point at which the document pointer is available. TRUE lets the creation go on.
    if (message == WM_NCCREATE) {
        const CREATESTRUCTA* pcs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pcs->lpCreateParams));
        return TRUE;
    }
    CVELKDoc* pDoc = reinterpret_cast<CVELKDoc*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    // Until the document knows its window, nothing is handled.
    if (pDoc == NULL || pDoc->m_hMessageWnd != hWnd) {
        if (message == WM_DESTROY || message == WM_NCDESTROY)
            return ::DefWindowProcA(hWnd, message, wParam, lParam);
        // For WM_CREATE, 0 means that creation may continue; -1 would destroy the window.
        return 0;
    }
    if (message == WM_USER_FROMMESSTHREAD_NEWM3READDATA)
        return pDoc->OnMessageNewM3ReadData(wParam, lParam);
    if (message == WM_USER_FROMMESSTHREAD_NEWM2READDATA)
        return pDoc->OnMessageNewM2ReadData(wParam, lParam);
    if (message == WM_USER_FROMMESSTHREAD_NEWM5AREADDATA)
        return pDoc->OnMessageNewM5AReadData(wParam, lParam);
    if (message == WM_USER_FROMMESSTHREAD_NEWM5BREADDATA)
        return pDoc->OnMessageNewM5BReadData(wParam, lParam);
    if (message == WM_USER_VELKBUSINFOCHANGED)
        return pDoc->OnMessageBusInfoChanged(wParam, lParam);
    // The window may go with its owner, before the document does. Forgetting the handle keeps the
    // destructor from using a dead one and lets CreateMessageWindow make a new window.
    if (message == WM_NCDESTROY)
        pDoc->m_hMessageWnd = NULL;
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////
// Project data

void CVELKDoc::CreateDocDaten(int nCanTyp)
{
    // The new data's node list asks for the current project's measurements
    // as it is made: the document holds none meanwhile, never the deleted data.
    CVELKDocDaten* pAlt = m_pDocDaten;
    m_pDocDaten = NULL;
    delete pAlt;
    // The result can be NULL for a type that isn't known; the callers test for it and try again
    // with CANTYP_CAN.
    m_pDocDaten = ::CreateDocDaten(nCanTyp);
}

void CVELKDoc::CreateDefaultDocDaten()
{
    CreateDocDaten(VELKLogoDLL().GetDefaultCanTyp());
    if (m_pDocDaten == NULL)
        CreateDocDaten(CANTYP_CAN); // a library's unknown default type: plain CAN
    if (m_pDocDaten != NULL)
        m_pDocDaten->ResetDefaults();
}

/////////////////////////////////////////////////////////////////////////////
// Results from the measurement threads

// Stores the block into its target; the block always goes back to the pool
// and the waiting thread is always released. Only a live block of the
// model's own pool is accepted: a foreign number posted to the window is
// neither read nor freed.
void CVELKDoc::NimmBlock(int nArt, int nTeilnehmer, void* pBlock, BOOL bUpdate)
{
    CVELKModell* pModell = g_pVELKModell;
    if (pModell == NULL)
        return;
    // Smallest size a block of each kind must have, indexed by nArt.
    static const DWORD adwGroesse[] = {sizeof(_STRUCT_M3_READDATA), sizeof(_STRUCT_M2_READDATA),
                                       sizeof(_STRUCT_M5A_READDATA), sizeof(_STRUCT_M5B_READDATA)};
    DWORD dwSize = pModell->Pool().GetBlockSize(pBlock);
    if (dwSize == 0)
        return;

    // M3 and M2 results belong to one node, found by its index. M5A and M5B results belong to the
    // node list as a whole, so nTeilnehmer isn't used for them.
    CMessObjekt* pObjekt = NULL;
    CTeilnehmerListe* pListe = m_pDocDaten != NULL ? m_pDocDaten->GetTeilnehmerListe() : NULL;
    int nAnsicht = nArt == BLOCK_M3 ? ANSICHT_ALLE : nArt == BLOCK_M2 ? ANSICHT_EINTEILNEHMER : ANSICHT_ONLINETRIGGER;
    // The size is tested before the casts below: a block smaller than its structure is not read,
    // but it still goes back to the pool at the end.
    if (pListe != NULL && dwSize >= adwGroesse[nArt]) {
        if (nArt == BLOCK_M3 || nArt == BLOCK_M2) {
            CTeilnehmer* pTeilnehmer = pListe->GetTeilnehmer(nTeilnehmer);
            pObjekt = pTeilnehmer != NULL ? pTeilnehmer->GetMessObjekt(nAnsicht) : NULL;
        } else {
            pObjekt = pListe->GetOnlineTriggerMessObjekt(nAnsicht);
        }
    }
    // No target is an expected case, for instance when the index no longer matches a node. The
    // result is dropped and the block still freed.
    if (pObjekt == NULL) {
        if (nArt == BLOCK_M3)
            pModell->PrintDebug("%s", "CVELKDoc::OnMessageNewM3ReadData Teilnehmer nicht vorhanden\r\n");
    } else {
        switch (nArt) {
            case BLOCK_M3: pObjekt->SetQualitaetsfaktorDaten(*static_cast<const _STRUCT_M3_READDATA*>(pBlock)); break;
            case BLOCK_M2: pObjekt->SetStoerabstandDaten(*static_cast<const _STRUCT_M2_READDATA*>(pBlock)); break;
            case BLOCK_M5A: pObjekt->AddLoggerDaten(*static_cast<const _STRUCT_M5A_READDATA*>(pBlock)); break;
            default: pObjekt->SetTriggerDaten(*static_cast<const _STRUCT_M5B_READDATA*>(pBlock)); break;
        }
        // m_pDocDaten needs no test here: a found object implies a node list, and that implies the
        // data.
        if (CMessungenListe* pMessungen = m_pDocDaten->GetMessungenListe())
            pMessungen->SetStandardmessungDaten(nAnsicht, TRUE);
        // The flags are 0, so nothing is added to what the windows have already collected; they
        // are just called to update.
        if (bUpdate) {
            UpdateAllViewsEx(NULL, 0, NULL, TRUE);
            UpdateAllDialogs(NULL, 0, NULL, TRUE);
        }
    }
    // The block is returned before the event is set, so a thread woken by the event finds it free
    // again.
    pModell->Pool().Free(pBlock);
    ::SetEvent(pModell->GetResultTakenEvent());
}

// wParam is the node's index and lParam the block; the M2 message has the same form.
LRESULT CVELKDoc::OnMessageNewM3ReadData(WPARAM wParam, LPARAM lParam)
{
    NimmBlock(BLOCK_M3, (int)wParam, reinterpret_cast<void*>(lParam), TRUE);
    return 0;
}

LRESULT CVELKDoc::OnMessageNewM2ReadData(WPARAM wParam, LPARAM lParam)
{
    NimmBlock(BLOCK_M2, (int)wParam, reinterpret_cast<void*>(lParam), TRUE);
    return 0;
}

// Here the block is in wParam, unlike M3 and M2. lParam says whether the windows are updated, so a
// sender can store several blocks and redraw once.
LRESULT CVELKDoc::OnMessageNewM5AReadData(WPARAM wParam, LPARAM lParam)
{
    NimmBlock(BLOCK_M5A, -1, reinterpret_cast<void*>(wParam), lParam != 0);
    return 0;
}

LRESULT CVELKDoc::OnMessageNewM5BReadData(WPARAM wParam, LPARAM)
{
    NimmBlock(BLOCK_M5B, -1, reinterpret_cast<void*>(wParam), TRUE);
    return 0;
}

LRESULT CVELKDoc::OnMessageBusInfoChanged(WPARAM wParam, LPARAM lParam)
{
    CVELKModell* pModell = g_pVELKModell;
    if (pModell == NULL)
        return 0;
    BOOL bGeaendert = FALSE;
    if (m_pDocDaten != NULL) {
        // Layout of the 20 bytes: a double at 0, a double at 8, a WORD at 16 and a WORD at 18.
        // They are copied out with memcpy because a byte array has no guaranteed alignment for a
        // double.
        BYTE abFehler[20];
        pModell->GetBusInfo(NULL, NULL, NULL, NULL, NULL, abFehler);
        double dA, dB;
        WORD wA, wB;
        memcpy(&dA, abFehler, 8);
        memcpy(&dB, abFehler + 8, 8);
        memcpy(&wA, abFehler + 16, 2);
        memcpy(&wB, abFehler + 18, 2);
        // MAKELONG puts wA in the low half and wB in the high half: wA = 5 and wB = 1 give
        // 0x00010005, that is 65541.
        bGeaendert = m_pDocDaten->UpdateErrorFrameWerte(dA, dB, MAKELONG(wA, wB));
        // A statement of its own rather than an || with the call above, which would skip this
        // update whenever the first one reported a change.
        if (m_pDocDaten->UpdateBusauslastungWerte(pModell->GetBusauslastung()))
            bGeaendert = TRUE;
    }
    // Forwarded even if no value changed. SendMessage waits for the receiver, and IsWindow guards
    // against a handle whose window has since been destroyed.
    if (m_hBusInfoWnd != NULL && ::IsWindow(m_hBusInfoWnd))
        ::SendMessageA(m_hBusInfoWnd, WM_USER_VELKBUSINFOCHANGED, wParam, lParam);
    if (bGeaendert)
        SetModifiedFlag(TRUE);
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// Update flags

void CVELKDoc::UpdateAllViewsEx(CView* pSender, DWORD dwFlags, CObject* pHint, BOOL bNurSichtbare)
{
    // New flags are added to those still pending: 1 waiting and 4 arriving give 5. They are
    // entered before UpdateViews, so a view can already read them with GetUpdateFlags during the
    // call. The sender's entry gets them too.
    for (int i = 0; i < m_daViewUpdate.GetSize(); i++) {
        _STRUCT_UPDATE_HINT hint = m_daViewUpdate.GetAt(i);
        hint.dwFlags |= dwFlags;
        m_daViewUpdate.SetAt(i, hint);
    }
    UpdateViews(pSender, 0, pHint, bNurSichtbare);
}

void CVELKDoc::UpdateAllDialogs(CWnd* pSender, DWORD dwFlags, CObject* pHint, BOOL bNurSichtbare)
{
    // Same scheme as for the views, on the separate list for the panes.
    for (int i = 0; i < m_daDialogUpdate.GetSize(); i++) {
        _STRUCT_UPDATE_HINT hint = m_daDialogUpdate.GetAt(i);
        hint.dwFlags |= dwFlags;
        m_daDialogUpdate.SetAt(i, hint);
    }
    UpdateDialogs(pSender, 0, pHint, bNurSichtbare);
}

static int FindeFenster(const CDynamicArray<_STRUCT_UPDATE_HINT>& liste, HWND hWnd)
{
    for (int i = 0; i < liste.GetSize(); i++) {
        if (liste.GetAt(i).hWnd == hWnd)
            return i;
    }
    return -1;
}

// Tests and clears in one call: TRUE if at least one of the given flags was set. With 5 pending,
// clearing 4 leaves 1 and returns TRUE; the same call again returns FALSE. A window that isn't in
// the list also gives FALSE.
BOOL CVELKDoc::ClearUpdateFlags(CWnd* pWnd, DWORD dwFlags)
{
    if (pWnd == NULL)
        return FALSE;
    // The window's class picks the list: anything derived from CDialog is looked up among the
    // panes, everything else among the views. GetUpdateFlags must choose in the same way.
    CDynamicArray<_STRUCT_UPDATE_HINT>& liste =
        pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) ? m_daDialogUpdate : m_daViewUpdate;
    int i = FindeFenster(liste, pWnd->GetSafeHwnd());
    if (i < 0)
        return FALSE;
    _STRUCT_UPDATE_HINT hint = liste.GetAt(i);
    if ((hint.dwFlags & dwFlags) == 0)
        return FALSE;
    hint.dwFlags &= ~dwFlags;
    liste.SetAt(i, hint);
    return TRUE;
}

DWORD CVELKDoc::GetUpdateFlags(CWnd* pWnd) const
{
    if (pWnd == NULL)
        return 0;
    const CDynamicArray<_STRUCT_UPDATE_HINT>& liste =
        pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) ? m_daDialogUpdate : m_daViewUpdate;
    int i = FindeFenster(liste, pWnd->GetSafeHwnd());
    // An unknown window gives 0, which the caller cannot tell from a known one with nothing
    // pending.
    return i < 0 ? 0 : liste.GetAt(i).dwFlags;
}

// Rebuilds the list for the windows now attached, keeping the flags of
// those that were there before.
void CVELKDoc::AbgleichListe(CDynamicArray<_STRUCT_UPDATE_HINT>& liste, const std::vector<HWND>& fenster)
{
    // The copy must be made before the list is emptied, since the old flags are looked up in it.
    CDynamicArray<_STRUCT_UPDATE_HINT> alt(liste);
    liste.RemoveAll();
    for (HWND hWnd : fenster) {
        int i = FindeFenster(alt, hWnd);
        // The window handle is the key. A new window starts with no flags, and one that has gone
        // drops out because it isn't in fenster.
        _STRUCT_UPDATE_HINT hint = {hWnd, i >= 0 ? alt.GetAt(i).dwFlags : 0};
        liste.Add(hint);
    }
}

void CVELKDoc::OnChangedViewList()
{
    std::vector<HWND> fenster;
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;) {
        CView* pView = GetNextView(pos);
        if (pView != NULL)
            fenster.push_back(pView->GetSafeHwnd());
    }
    // The list is matched before the base call. MFC's version of that call deletes an auto-delete
    // document once its last view has gone, so no member may be used after it.
    AbgleichListe(m_daViewUpdate, fenster);
    CDocumentEx::OnChangedViewList();
}

void CVELKDoc::OnChangedDialogList()
{
    std::vector<HWND> fenster;
    for (POSITION pos = GetFirstDialogPosition(); pos != NULL;) {
        CDialogEx* pDialog = GetNextDialog(pos);
        if (pDialog != NULL)
            fenster.push_back(pDialog->GetSafeHwnd());
    }
    AbgleichListe(m_daDialogUpdate, fenster);
}

/////////////////////////////////////////////////////////////////////////////
// Content questions

BOOL CVELKDoc::HasMessungen() const
{
    // A single entry counts as no measurements: a count of 1 gives FALSE, 2 gives TRUE. A TRUE
    // result also assures callers that m_pDocDaten is not NULL, and the functions below rely on
    // that.
    return m_pDocDaten != NULL && m_pDocDaten->GetMessungenListe() != NULL
           && m_pDocDaten->GetMessungenListe()->GetCount() > 1;
}

BOOL CVELKDoc::HasAktiveTeilnehmer() const
{
    CTeilnehmerListe* pListe = m_pDocDaten != NULL ? m_pDocDaten->GetTeilnehmerListe() : NULL;
    if (pListe == NULL)
        return FALSE;
    for (INT_PTR i = 0; i < pListe->GetSize(); i++) {
        CTeilnehmer* p = pListe->GetTeilnehmer(i);
        if (p != NULL && p->IsAktiv())
            return TRUE;
    }
    return FALSE;
}

BOOL CVELKDoc::IsAutomatischeBewertung() const
{
    return m_pDocDaten != NULL && m_pDocDaten->IsAutomatischeBewertung();
}

BOOL CVELKDoc::IsVerdrahtungstestDurchgefuehrt() const
{
    return m_pDocDaten != NULL && m_pDocDaten->GetVerdrahtungstestDaten().bDurchgefuehrt != 0;
}

// Stores what the content questions refer to when they are asked about the output instead of the
// current view: the measurement's ID and the node's index. Both start at -1.
void CVELKDoc::SetAusgabeAuswahl(int nMessungID, int nTeilnehmer)
{
    m_nAusgabeMessungID = nMessungID;
    m_nAusgabeTeilnehmer = nTeilnehmer;
}

static BOOL HatWert(int n)
{
    return n != MESSWERT_KEINWERT;
}

static BOOL HatQualitaetswert(CMessObjekt* pObjekt)
{
    CMessObjektQualitaetsfaktor* p = AsQualitaetsfaktor(pObjekt);
    // One value out of the three is enough; an object for which the conversion gives NULL counts
    // as having none.
    return p != NULL
           && (HatWert(p->GetQualitaetswert()) || HatWert(p->GetQualitaetswertMin())
               || HatWert(p->GetQualitaetswertMax()));
}

static BOOL HatStoerabstand(CMessObjekt* pObjekt)
{
    CMessObjektStoerabstand* p = AsStoerabstand(pObjekt);
    return p != NULL
           && (HatWert(p->GetStoerspannungsabstand()) || HatWert(p->GetFlankeSteigend())
               || HatWert(p->GetFlankeFallend()));
}

// The node's object of the view (nAnsicht >= 0) or of the output measurement (-1).
CMessObjekt* CVELKDoc::Objekt(CTeilnehmer* pTeilnehmer, int nAnsicht) const
{
    if (pTeilnehmer == NULL)
        return NULL;
    // While no measurement has been chosen, the ID is -1 and the cast makes it 0xFFFFFFFF for the
    // lookup.
    return nAnsicht >= 0 ? pTeilnehmer->GetMessObjekt(nAnsicht)
                         : pTeilnehmer->GetMessObjektByID((DWORD)m_nAusgabeMessungID);
}

BOOL CVELKDoc::AktiverTeilnehmerMit(BOOL (*pfnTest)(CMessObjekt*), int nAnsicht) const
{
    CTeilnehmerListe* pListe = m_pDocDaten != NULL ? m_pDocDaten->GetTeilnehmerListe() : NULL;
    // Stops at the first active node that passes. The test is also called when Objekt() found
    // nothing, so pfnTest must accept what the conversion makes of a NULL object.
    for (INT_PTR i = 0; pListe != NULL && i < pListe->GetSize(); i++) {
        CTeilnehmer* p = pListe->GetTeilnehmer(i);
        if (p != NULL && p->IsAktiv() && pfnTest(Objekt(p, nAnsicht)))
            return TRUE;
    }
    return FALSE;
}

BOOL CVELKDoc::HasQualitaetswertDaten(BOOL bAktuelleAnsicht) const
{
    return HasMessungen() && AktiverTeilnehmerMit(HatQualitaetswert, bAktuelleAnsicht ? ANSICHT_ALLE : -1);
}

BOOL CVELKDoc::HasStoerabstandDaten() const
{
    return HasMessungen() && AktiverTeilnehmerMit(HatStoerabstand, -1);
}

BOOL CVELKDoc::HasStoerabstandDatenEinTeilnehmer(BOOL bAktuelleAnsicht) const
{
    if (!HasMessungen())
        return FALSE;
    CTeilnehmerListe* pListe = m_pDocDaten->GetTeilnehmerListe();
    if (pListe == NULL)
        return FALSE;
    int nAnsicht = bAktuelleAnsicht ? ANSICHT_EINTEILNEHMER : -1;
    // For the current view this is the node selected in the list, for the output the one given to
    // SetAusgabeAuswahl.
    CTeilnehmer* pTeilnehmer = pListe->GetTeilnehmer(bAktuelleAnsicht ? pListe->GetSelIndex() : m_nAusgabeTeilnehmer);
    // A node that was found decides alone, and it is tested even if it isn't active; the search
    // below looks at active nodes only.
    if (pTeilnehmer != NULL)
        return HatStoerabstand(Objekt(pTeilnehmer, nAnsicht));
    // No such node: every active node counts.
    return AktiverTeilnehmerMit(HatStoerabstand, nAnsicht);
}

BOOL CVELKDoc::HasOnlineTriggerDaten(BOOL bAktuelleAnsicht) const
{
    if (!HasMessungen())
        return FALSE;
    CTeilnehmerListe* pListe = m_pDocDaten->GetTeilnehmerListe();
    if (pListe == NULL)
        return FALSE;
    // Online trigger results hang on the node list, so no node is chosen here, just the view or
    // the output measurement.
    CMessObjekt* pObjekt = bAktuelleAnsicht ? pListe->GetOnlineTriggerMessObjekt(ANSICHT_ONLINETRIGGER)
                                            : pListe->GetOnlineTriggerMessObjektByID((DWORD)m_nAusgabeMessungID);
    CMessObjektOnlinetrigger* p = AsOnlinetrigger(pObjekt);
    return p != NULL && p->HasMessdaten();
}

/////////////////////////////////////////////////////////////////////////////
// Printing

void CVELKDoc::EndPrinting(CDC*, CPrintInfo*)
{
    // The flag is cleared before the callbacks run, so a second or nested call does nothing.
    // Neither parameter is used, which lets the destructor pass NULL for both.
    if (m_DruckLayout.bRessourcenAngelegt) {
        m_DruckLayout.bRessourcenAngelegt = FALSE;
        if (m_DruckLayout.pfnFreigeben != NULL)
            m_DruckLayout.pfnFreigeben(&m_DruckLayout);
        if (g_ModelHooks.pfnRahmenLogoZeigen != NULL)
            g_ModelHooks.pfnRahmenLogoZeigen(TRUE);
        UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    }
}

/////////////////////////////////////////////////////////////////////////////
// File New, Open, Save

void CVELKDoc::SetModifiedFlag(BOOL bModified)
{
    CDocumentEx::SetModifiedFlag(bModified);
    UpdateFrameCounts();
}

// The type of the new project comes from one of three places: the default after a failed load that
// left no data, the user's choice when a project with a type is open, or else the default. The old
// data is replaced after the choice has been confirmed and the base call has succeeded.
BOOL CVELKDoc::OnNewDocument()
{
    int nCanTyp;
    if (m_bLadeFehler) {
        // After a failed load the program goes on with the empty project the
        // recovery made (the views know it already), unasked.
        m_bLadeFehler = FALSE;
        if (m_pDocDaten != NULL)
            return CDocumentEx::OnNewDocument();
        nCanTyp = VELKLogoDLL().GetDefaultCanTyp();
    } else if (m_pDocDaten != NULL && m_pDocDaten->GetCanTyp() != CANTYP_KEIN) {
        // Set before the dialog opens, so it stays TRUE even if the user cancels.
        m_bCanTypGewaehlt = TRUE;
        CDokumentenAuswahlDlg dlg(AfxGetMainWnd());
        dlg.m_nCanTyp = m_pDocDaten->GetCanTyp();
        if (const CDynamicArray<CLogoDLL::_ENUM_CANTYP>* pTypen = VELKLogoDLL().GetAvailableCanTyps())
            dlg.m_daCanTypen = *pTypen;
        // On cancel the data is untouched, but the title has already been changed. With a file
        // path, SetPathName derives the title again, and FALSE keeps the path out of the recent
        // files list; without one, the title saved by SetTitle is put back.
        if (dlg.DoModal() != IDOK) {
            // The open project stays, with its title.
            if (!GetPathName().IsEmpty())
                SetPathName((LPCTSTR)GetPathName(), FALSE);
            else
                SetTitle((LPCTSTR)m_strTitelVorher);
            return FALSE;
        }
        nCanTyp = dlg.m_nCanTyp;
    } else {
        nCanTyp = VELKLogoDLL().GetDefaultCanTyp();
    }
    if (!CDocumentEx::OnNewDocument())
        return FALSE;
    // From here the old project is gone. A type that gives no data falls back to plain CAN, as in
    // CreateDefaultDocDaten.
    CreateDocDaten(nCanTyp);
    if (m_pDocDaten == NULL)
        CreateDocDaten(CANTYP_CAN);
    if (m_pDocDaten != NULL)
        m_pDocDaten->ResetDefaults();
    return TRUE;
}

void CVELKDoc::SetTitle(LPCTSTR lpszTitle)
{
    // The title before a File New: the template renames the document first.
    m_strTitelVorher = m_strTitle;
    // One earlier title is remembered: a further call before the cancel would overwrite it with
    // the title being replaced now.
    CDocumentEx::SetTitle(lpszTitle);
}

CString CVELKDoc::FormatStringRes(UINT nID) const
{
    CString s;
    s.LoadString(nID);
    return s;
}

BOOL CVELKDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    // An empty file holds no project. The framework would skip reading it and
    // leave the open project under the new name; it is refused like any other
    // unreadable file instead, before the open project is touched.
    WIN32_FILE_ATTRIBUTE_DATA fa;
    // A missing file fails the first call and goes on to the normal open, which reports it. Both
    // size halves are tested, because a file of exactly 4 GB has a low half of 0.
    if (::GetFileAttributesExA(lpszPathName, GetFileExInfoStandard, &fa)
        && (fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && fa.nFileSizeLow == 0 && fa.nFileSizeHigh == 0) {
        // The exception is not thrown; it just carries the cause to the report. As long as a
        // project is open, the report shows the message and changes nothing.
        CArchiveException e(CArchiveException::endOfFile, lpszPathName);
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // Remembered because a load can fail before Serialize deletes the open project, which then
    // keeps its mark.
    const BOOL bKonvertiertVorher = m_bKonvertiert;
    m_bKonvertiert = FALSE;
    m_bLadeFehler = FALSE;
    // The open project is not reset to its defaults before the reading: an
    // open that fails before it (a missing or locked file) would lose it. The
    // reading replaces it whole.
    CLoadSaveDlg dlg((LPCTSTR)FormatStringRes(IDS_VELKDOC_LADE), AfxGetMainWnd());
    // The global points to a local object, so it must be NULL again before this function returns.
    // ReportSaveLoadException reads it during the call below.
    g_pLoadSaveDlg = &dlg;
    BOOL bResult = CDocumentEx::OnOpenDocument(lpszPathName);
    g_pLoadSaveDlg = NULL;
    // After a failure the report may already have destroyed the window; this call then finds no
    // handle and does nothing.
    dlg.DestroyWindow();
    // The mark belongs to a loaded file only: a failed load leaves the open
    // project with its own mark, or the fallback project without one.
    if (!bResult)
        m_bKonvertiert = m_bLadeFehler ? FALSE : bKonvertiertVorher;
    return bResult;
}

BOOL CVELKDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    // A project marked as converted is written after the user agrees. Any answer but Yes ends the
    // save before the file is touched. A message box hook, if set, replaces the Windows box.
    if (m_bKonvertiert) {
        CString strText = FormatStringRes(IDS_VELKDOC_AELTEREVERSION);
        int nAntwort = g_ModelHooks.pfnMessageBox != NULL
                           ? g_ModelHooks.pfnMessageBox((LPCTSTR)strText, MB_ICONWARNING | MB_YESNO)
                           : ::MessageBoxA(NULL, (LPCTSTR)strText, (LPCTSTR)FormatStringRes(IDS_VELKDOC_HINWEIS),
                                           MB_ICONWARNING | MB_YESNO);
        if (nAntwort != IDYES)
            return FALSE;
    }
    // Cleared for the duration of the save and put back if it fails.
    BOOL bKonvertiert = m_bKonvertiert;
    m_bKonvertiert = FALSE;
    CLoadSaveDlg dlg((LPCTSTR)FormatStringRes(IDS_VELKDOC_SICHERE), AfxGetMainWnd());
    g_pLoadSaveDlg = &dlg;
    BOOL bResult = CDocumentEx::OnSaveDocument(lpszPathName);
    g_pLoadSaveDlg = NULL;
    dlg.DestroyWindow();
    // A save that failed wrote nothing: the next one asks again.
    if (!bResult)
        m_bKonvertiert = bKonvertiert;
    return bResult;
}

void CVELKDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The cast selects CArchive's operator for objects, which writes the class information
        // along with the data.
        ar << static_cast<CObject*>(m_pDocDaten);
        return;
    }
    // The measurement threads are stopped before the data that their results go into is deleted.
    if (g_pVELKModell != NULL)
        g_pVELKModell->ShutdownAllMessThreads();
    // Deleted and set to NULL before the reading: if the reading throws, the NULL is how
    // ReportSaveLoadException recognises that the old project is lost.
    delete m_pDocDaten;
    m_pDocDaten = NULL;
    CObject* pObjekt = LeseEigenesObjekt(ar, RUNTIME_CLASS(CVELKDocDaten));
    // The exception ends the load; MFC's OnOpenDocument catches it and calls
    // ReportSaveLoadException.
    if (pObjekt == NULL)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    m_pDocDaten = static_cast<CVELKDocDaten*>(pObjekt);
}

void CVELKDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    // The load or save has ended: its progress window goes first. A message
    // box takes the main window's last popup as its owner; under the modeless
    // progress window it would leave the main window open to input (another
    // save, a close) while the box waits.
    if (g_pLoadSaveDlg != NULL && g_pLoadSaveDlg->GetSafeHwnd() != NULL)
        g_pLoadSaveDlg->DestroyWindow();
    CDocumentEx::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
    // After a failed save, or a load that failed before Serialize deleted the data, the project is
    // still there and nothing needs rebuilding.
    if (bSaving || m_pDocDaten != NULL)
        return;
    // The old project is gone: go on with an empty one of the default type.
    m_bLadeFehler = TRUE;
    // The data must exist before the windows are initialised below, since they fill themselves
    // from the document. The flag set above tells OnNewDocument to keep this project instead of
    // asking for a type.
    CreateDefaultDocDaten();
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;) {
        CView* pView = GetNextView(pos);
        if (pView != NULL)
            pView->OnInitialUpdate();
    }
    InitialUpdateDialogs();
    CWnd* pMainWnd = AfxGetMainWnd();
    // Reaches the child windows at all depths, limited to those with a permanent MFC object.
    if (pMainWnd != NULL && pMainWnd->GetSafeHwnd() != NULL)
        pMainWnd->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
}
