// The device model's host in the program.
#include "app/shell/VELKAppHost.h"

#include "app/shell/VELKApp.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"

// Answers the device model by looking up the main window, view and document afresh on each call,
// and passes monitor messages and log text to the application object. Tester versions are kept
// here as well as copied into the project data, so ApplyVersionen can repeat the copy for a later
// document. After SetClosed, GetDocument returns NULL whatever the templates still hold.
CVELKAppHost::CVELKAppHost() : m_bClosed(FALSE), m_bVersionen(FALSE), m_awVersionen{0, 0, 0}
{}

CVELKAppHost::~CVELKAppHost()
{}

HWND CVELKAppHost::GetMainWnd()
{
    CWnd* pWnd = AfxGetApp() != NULL ? AfxGetApp()->m_pMainWnd : NULL;
    return pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
}

HWND CVELKAppHost::GetActiveViewWnd()
{
    CWnd* pWnd = AfxGetApp() != NULL ? AfxGetApp()->m_pMainWnd : NULL;
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return NULL;
    CView* pView = static_cast<CFrameWnd*>(pWnd)->GetActiveView();
    return pView != NULL ? pView->GetSafeHwnd() : NULL;
}

BOOL CVELKAppHost::PostToTxMonitorFrame(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The application returns 0 when that monitor has no thread, which becomes FALSE here, as does
    // a negative result.
    return VELKGetApp()->PostToTxMonitorFrame(msg, wParam, lParam) > 0;
}

BOOL CVELKAppHost::PostToRxMonitorFrame(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return VELKGetApp()->PostToRxMonitorFrame(msg, wParam, lParam) > 0;
}

void CVELKAppHost::PrintOut2(LPCSTR pszText)
{
    VELKGetApp()->PrintOut2(pszText);
}

void CVELKAppHost::SetVersionen(WORD wSerial, WORD wFirmware, WORD wFpga)
{
    // Stored before the copy, so versions that arrive while no document is open are not lost.
    m_bVersionen = TRUE;
    m_awVersionen[0] = wSerial;
    m_awVersionen[1] = wFirmware;
    m_awVersionen[2] = wFpga;
    ApplyVersionen();
}

void CVELKAppHost::ApplyVersionen()
{
    // Until a tester has reported, the array holds only its initial zeros, which must not
    // overwrite the project's versions.
    if (!m_bVersionen)
        return;
    WORD wSerial = m_awVersionen[0], wFirmware = m_awVersionen[1], wFpga = m_awVersionen[2];
    CVELKDoc* pDoc = GetDocument();
    if (pDoc == NULL || pDoc->GetDocDaten() == NULL)
        return;
    _STRUCT_VERSIONEN versionen;
    versionen.wSeriennummer = wSerial;
    versionen.wFirmware = wFirmware;
    versionen.wFPGA = wFpga;
    pDoc->GetDocDaten()->SetVersionen(versionen);
}

void CVELKAppHost::SetClosed()
{
    m_bClosed = TRUE;
    SetDocument(NULL);
}

CVELKDoc* CVELKAppHost::GetDocument()
{
    if (m_bClosed)
        return NULL;
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return m_pDoc;
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    CDocTemplate* pTemplate = pos != NULL ? pApp->GetNextDocTemplate(pos) : NULL;
    if (pTemplate == NULL)
        return m_pDoc;
    POSITION posDoc = pTemplate->GetFirstDocPosition();
    CDocument* pDoc = posDoc != NULL ? pTemplate->GetNextDoc(posDoc) : NULL;
    CVELKDoc* pVELKDoc = pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CVELKDoc)) ? static_cast<CVELKDoc*>(pDoc) : NULL;
    // A missing first document, or one of another class, gives NULL here and so clears a stale
    // m_pDoc.
    if (pVELKDoc != m_pDoc)
        SetDocument(pVELKDoc);
    return m_pDoc;
}
