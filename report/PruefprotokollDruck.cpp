#include "report/PruefprotokollDruck.h"

#include "model/VELKDoc.h"
#include "toolkit/preview/ExtPPVWResource.h"
#include "toolkit/preview/ExtPPVWToolBar.h"

// Tool-bar commands the record's preview does not offer: page margins and the
// layouts of six (3x2) and eight (4x2) pages.
static const UINT s_anOhneKnopf[] = {ID_EXT_PPVW_MARGINS, ID_EXT_PPVW_LAYOUT_LAST - 1, ID_EXT_PPVW_LAYOUT_LAST};

CPruefprotokollDruck::CPruefprotokollDruck(CVELKDoc* pDoc, CWnd* pParent)
    : CPruefprotokollDruck(pParent, new CPruefprotokoll(pDoc), pDoc)
{}

CPruefprotokollDruck::CPruefprotokollDruck(CWnd* pParent, CPruefprotokoll* pProtokoll, CVELKDoc* pDoc)
    : m_pDoc(pDoc), m_pParent(pParent), m_pProtokoll(pProtokoll)
{}

CPruefprotokollDruck::~CPruefprotokollDruck()
{
    if (m_pWndHost != NULL && m_pWndHost->m_hWnd != NULL)
        m_pWndHost->ClosePreview();
    delete m_pProtokoll;
}

bool CPruefprotokollDruck::PreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo != NULL) {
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
    // The preview draws on the screen in the printer's units; the printer
    // gives the resolution and measures the texts, so both paginate alike.
    const BOOL bVorschau = m_pWndHost != NULL && (m_nPpvOptions & PPV_PRINTING) == 0;
    HDC hDrucker = bVorschau ? m_pWndHost->m_dcPrinter.GetSafeHdc() : NULL;
    m_pProtokoll->SetVorschauHost(bVorschau ? m_pWndHost : NULL);
    m_pProtokoll->PrintPruefprotokoll(pDC, pInfo, hDrucker);
    m_pProtokoll->SetVorschauHost(NULL);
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
    if (bDialog)
        m_nPpvOptions |= PPV_DIALOG_FROM_VIEW;
    else
        m_nPpvOptions &= ~PPV_DIALOG_FROM_VIEW;
    return OpenPrintPreview(false, !bDialog) && LastJobCompleted();
}

BOOL CPruefprotokollDruck::Vorschau()
{
    if (!OpenPrintPreview(true, false) || m_pWndHost == NULL)
        return FALSE;
    if (CExtToolControlBar* pBar = DYNAMIC_DOWNCAST(CExtToolControlBar, m_pWndHost->m_pToolBar)) {
        for (UINT nID : s_anOhneKnopf) {
            const int n = pBar->CommandToIndex(nID);
            if (n >= 0)
                pBar->RemoveButton(n, false);
        }
        if (m_pWndContainer != NULL)
            m_pWndContainer->RecalcLayout();
    }
    // The preview is the frame's pane in place of the view: the frame's
    // layout gives the pane's room to the last child with the pane id in the
    // z-order, so the container goes right behind the hidden view.
    if (m_pAnsicht != NULL && m_pAnsicht->GetSafeHwnd() != NULL && m_pWndContainer != NULL) {
        m_pAnsicht->ShowWindow(SW_HIDE);
        m_pWndContainer->SetWindowPos(m_pAnsicht, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, m_pParent))
            pFrame->RecalcLayout();
    }
    return TRUE;
}

void CPruefprotokollDruck::ClosePrintPreview(CDC* pPreviewDC, CPrintInfo* pInfo, LPARAM l1, LPARAM l2,
                                             CExtPPVW_HostWnd* pHost)
{
    CExtPPVW_Printable::ClosePrintPreview(pPreviewDC, pInfo, l1, l2, pHost);
    CView* pAnsicht = m_pAnsicht;
    if (pAnsicht == NULL || !::IsWindow(pAnsicht->GetSafeHwnd()))
        return;
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, m_pParent);
    if (pFrame != NULL && ::IsWindow(pFrame->GetSafeHwnd())) {
        pFrame->SetActiveView(pAnsicht);
        pFrame->RecalcLayout();
    }
    pAnsicht->ShowWindow(SW_SHOW);
}
