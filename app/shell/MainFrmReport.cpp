// File menu: print preview and printing of the test record.
#include "app/shell/MainFrm.h"

#include "app/shell/ShellResource.h"
#include "model/VELKDoc.h"
#include "report/PruefprotokollDruck.h"

#include <memory>

namespace {

// The record being previewed or printed; it lives while its preview is open.
std::unique_ptr<CPruefprotokollDruck> s_pDruck;

BOOL IsDruckAktiv()
{
    return s_pDruck != NULL && (s_pDruck->IsPreviewOpen() || (s_pDruck->m_nPpvOptions & CExtPPVW_Printable::__PPV_PRINTING) != 0);
}

} // namespace

CVELKDoc* CMainFrame::GetReportDoc()
{
    CVELKDoc* pDoc = DYNAMIC_DOWNCAST(CVELKDoc, GetActiveDocument());
    return pDoc != NULL && pDoc->GetDocDaten() != NULL ? pDoc : NULL;
}

// Prepares a new record: the stored settings with the availability of the
// document's data.
CPruefprotokollDruck* CMainFrame::NewReportDruck()
{
    CVELKDoc* pDoc = GetReportDoc();
    if (pDoc == NULL || IsDruckAktiv())
        return NULL;
    _STRUCT_DRUCKEINSTELLUNGEN e = pDoc->GetDocDaten()->GetDruckEinstellungen();
    PruefprotokollVerfuegbarkeit(pDoc, e);
    pDoc->GetDocDaten()->SetDruckEinstellungen(e);
    if (pDoc->GetAusgabeMessungID() < 0)
        pDoc->SetAusgabeAuswahl(0, -1);
    CWnd* pParent = GetActiveView();
    s_pDruck.reset(new CPruefprotokollDruck(pDoc, pParent != NULL ? pParent : this));
    return s_pDruck.get();
}

void CMainFrame::OnReportPreview()
{
    CPruefprotokollDruck* pDruck = NewReportDruck();
    if (pDruck != NULL)
        pDruck->Vorschau();
}

void CMainFrame::OnReportPrint()
{
    CPruefprotokollDruck* pDruck = NewReportDruck();
    if (pDruck != NULL)
        pDruck->Drucken(TRUE);
}

// The direct print (no print dialog): the default printer.
void CMainFrame::OnReportPrintDirect()
{
    CPruefprotokollDruck* pDruck = NewReportDruck();
    if (pDruck != NULL)
        pDruck->Drucken(FALSE);
}

void CMainFrame::OnUpdateReport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetReportDoc() != NULL && !IsDruckAktiv());
}

CPruefprotokollDruck* CMainFrame::GetReportDruck()
{
    return s_pDruck.get();
}

void CMainFrame::ReportBeenden()
{
    if (s_pDruck != NULL && s_pDruck->IsPreviewOpen())
        s_pDruck->m_pWndHost->ClosePreview();
    s_pDruck.reset();
}

void CMainFrame::OnReportExport()
{
}
