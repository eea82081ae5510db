// File menu: the test record's commands and the export.
#include "app/shell/MainFrm.h"

#include "app/shell/OptionsSheets.h"
#include "app/shell/ShellResource.h"
#include "app/shell/VELKApp.h"
#include "device/VELKModell.h"
#include "model/VELKDoc.h"
#include "report/ExportSheet.h"
#include "report/PruefProtokollEinstellungsDlg.h"
#include "views/VELKFormViewEx.h"

namespace {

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

// The views print and preview the test record themselves; the frame
// enables their commands while no measurement runs.
void CMainFrame::OnUpdateReport(CCmdUI* pCmdUI)
{
    const BOOL bMessung = g_pVELKModell != NULL && g_pVELKModell->IsMeasurementRunning();
    pCmdUI->Enable(!bMessung && GetReportDoc() != NULL);
}

void CMainFrame::ReportVorschauSchliessen()
{
    for (int i = 0; i < VELK_VIEW_COUNT; i++) {
        CVELKFormViewEx* pView = m_apViews[i];
        if (pView != NULL && pView->m_pWndHost != NULL && pView->m_pWndHost->GetSafeHwnd() != NULL)
            pView->m_pWndHost->ClosePreview();
    }
}

void CMainFrame::OnExport()
{
    if (GetReportDoc() == NULL || CExportGrafikTypes::g_pAppTypen == NULL)
        return;
    CTreePropSheetExport sheet(this, -1);
    sheet.SetTreeWidth(120);
    sheet.SetAusgabe(GetReportAnsicht());
}
