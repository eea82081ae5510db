/*
 * Forwards the toolkit's begin, page and end callbacks to one owned record, so printing and
 * preview share the same drawing code. Drucken and Vorschau both start through OpenPrintPreview
 * and differ in its arguments.
 */
#include "report/tests/PruefprotokollDruck.h"

#include "model/VELKDoc.h"

CPruefprotokollDruck::CPruefprotokollDruck(CVELKDoc* pDoc, CWnd* pParent)
    : CPruefprotokollDruck(pParent, new CPruefprotokoll(pDoc), pDoc)
{}

// Takes ownership of pProtokoll, which the destructor deletes; pDoc and pParent are only borrowed.
CPruefprotokollDruck::CPruefprotokollDruck(CWnd* pParent, CPruefprotokoll* pProtokoll, CVELKDoc* pDoc)
    : m_pDoc(pDoc), m_pParent(pParent), m_pProtokoll(pProtokoll)
{}

CPruefprotokollDruck::~CPruefprotokollDruck()
{
    // The preview has to close before the record is deleted, because the print callbacks
    // dereference m_pProtokoll.
    if (m_pWndHost != NULL && m_pWndHost->m_hWnd != NULL)
        m_pWndHost->ClosePreview();
    delete m_pProtokoll;
}

bool CPruefprotokollDruck::PreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo != NULL) {
        // Leaves the range open, 1 to 65535.
        pInfo->SetMinPage(1);
        pInfo->SetMaxPage(0xFFFF);
    }
    return CExtPPVW_Printable::PreparePrinting(pInfo);
}

void CPruefprotokollDruck::OnPpvBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_pProtokoll->BeginPrinting(pDC, pInfo);
}

void CPruefprotokollDruck::OnPpvPrint(CDC* pDC, CPrintInfo* pInfo)
{
    m_pProtokoll->DruckeSeite(pDC, pInfo, this);
}

void CPruefprotokollDruck::OnPpvEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_pProtokoll->EndPrinting(pDC, pInfo);
    ClearCache();
}

void CPruefprotokollDruck::GetDocumentTitle(CString& strTitle)
{
    strTitle = m_pDoc != NULL ? m_pDoc->GetTitle() : CString();
}

BOOL CPruefprotokollDruck::Drucken(BOOL bDialog)
{
    if (m_pWndHost != NULL)
        return FALSE;
    // Both branches write the flag, so an earlier call's choice does not carry over.
    if (bDialog)
        m_nPpvOptions |= PPV_DIALOG_FROM_VIEW;
    else
        m_nPpvOptions &= ~PPV_DIALOG_FROM_VIEW;
    // LastJobCompleted is asked only if opening succeeded.
    return OpenPrintPreview(false, !bDialog) && LastJobCompleted();
}

BOOL CPruefprotokollDruck::Vorschau()
{
    return OpenPrintPreview(true, false) && m_pWndHost != NULL;
}
