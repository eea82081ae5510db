// File menu: print preview and printing of the test record.
#include "app/shell/MainFrm.h"

#include "app/shell/OptionsSheets.h"
#include "app/shell/ShellResource.h"
#include "app/shell/VELKApp.h"
#include "device/VELKModell.h"
#include "model/VELKDoc.h"
#include "report/ExportSheet.h"
#include "report/PruefProtokollEinstellungsDlg.h"
#include "report/PruefprotokollDruck.h"

#include <memory>

namespace {

// The record being previewed or printed; it lives while its preview is open.
std::unique_ptr<CPruefprotokollDruck> s_pDruck;

void OptionenZeigen(CWnd* pParent, BOOL bProgramm, UINT nSeite)
{
    if (bProgramm)
        VELKShowProgOptions(pParent, nSeite);
    else
        VELKShowDocOptions(pParent, nSeite);
}

// The record's settings dialog and the export's CSV page open the option
// sheets through this hook, the export also before any record was printed.
struct CReportHooks
{
    CReportHooks() { g_pfnOptionenZeigen = OptionenZeigen; }
} s_ReportHooks;

BOOL IsDruckAktiv()
{
    return s_pDruck != NULL
           && (s_pDruck->IsPreviewOpen() || (s_pDruck->m_nPpvOptions & CExtPPVW_Printable::PPV_PRINTING) != 0);
}

} // namespace

// The measurement view index of the active view: 1, 3, 4 for views 2, 3, 4, else 0.
int CMainFrame::GetReportAnsicht()
{
    static const int anIndex[5] = {0, 1, 3, 4, 0};
    CView* pAktiv = GetActiveView();
    for (int i = 0; i < VELK_VIEW_COUNT && i < 5; i++)
        if (pAktiv != NULL && pAktiv == reinterpret_cast<CView*>(m_apViews[i]))
            return anIndex[i];
    return 0;
}

CVELKDoc* CMainFrame::GetReportDoc()
{
    CVELKDoc* pDoc = DYNAMIC_DOWNCAST(CVELKDoc, GetActiveDocument());
    return pDoc != NULL && pDoc->GetDocDaten() != NULL ? pDoc : NULL;
}

// The views' print and preview commands come here: the frame runs for the
// active view what each view's own commands would (Shift, the settings
// dialog with the view's index, then the record printed or previewed through
// the toolkit's printing loop; the record's printable carries the views'
// printing hooks: prepare, begin, print the page, end and drop the pages).
// Prepares a new record: the settings dialog first (not while Shift is held:
// then the stored settings print as they are).
CPruefprotokollDruck* CMainFrame::NewReportDruck()
{
    CVELKDoc* pDoc = GetReportDoc();
    // The fifth view prints nothing.
    if (pDoc == NULL || IsDruckAktiv() || GetActiveTemplateId() == IDD_VELK_VIEW5)
        return NULL;
    const int nAnsicht = GetReportAnsicht();
    CPruefProtokollEinstellungsDlg dlg(this);
    const BOOL bZeigen = (::GetKeyState(VK_SHIFT) & 0x8000) == 0;
    if (dlg.DoModalForDocument(pDoc, nAnsicht, bZeigen) != 1)
        return NULL;
    s_pDruck.reset(new CPruefprotokollDruck(pDoc, this));
    return s_pDruck.get();
}

// The preview takes the active view's place in the frame until it closes.
void CMainFrame::OnReportPreview()
{
    CPruefprotokollDruck* pDruck = NewReportDruck();
    if (pDruck == NULL)
        return;
    pDruck->SetVerdeckteAnsicht(GetActiveView());
    if (!pDruck->Vorschau()) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        s_pDruck.reset();
    }
}

void CMainFrame::OnReportPrint()
{
    CPruefprotokollDruck* pDruck = NewReportDruck();
    if (pDruck != NULL)
        pDruck->Drucken(TRUE);
}

// The direct print leaves out only the print dialog: the default printer.
void CMainFrame::OnReportPrintDirect()
{
    CPruefprotokollDruck* pDruck = NewReportDruck();
    if (pDruck != NULL)
        pDruck->Drucken(FALSE);
}

void CMainFrame::OnUpdateReport(CCmdUI* pCmdUI)
{
    const BOOL bMessung = g_pVELKModell != NULL && g_pVELKModell->IsMeasurementRunning();
    pCmdUI->Enable(!bMessung && GetReportDoc() != NULL && !IsDruckAktiv());
}

CPruefprotokollDruck* CMainFrame::GetReportDruck()
{
    return s_pDruck.get();
}

void CMainFrame::ReportVorschauSchliessen()
{
    if (s_pDruck != NULL && s_pDruck->IsPreviewOpen())
        s_pDruck->m_pWndHost->ClosePreview();
}

void CMainFrame::ReportBeenden()
{
    ReportVorschauSchliessen();
    s_pDruck.reset();
}

void CMainFrame::OnExport()
{
    if (GetReportDoc() == NULL || CExportGrafikTypes::g_pAppTypen == NULL)
        return;
    CTreePropSheetExport sheet(this, -1);
    sheet.SetTreeWidth(120);
    sheet.SetAusgabe(GetReportAnsicht());
}
