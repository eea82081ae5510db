// The main frame's part of the project dialogs: the two scans and the view
// switch the measurement list pane asks for.
#include "app/shell/MainFrm.h"

#include "device/VELKModell.h"
#include "model/MessungenListeDlg.h"
#include "model/ScanDlg.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"

namespace {

void SwitchViewDesHauptfensters(UINT nViewID)
{
    if (CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        pFrame->SwitchView(nViewID);
}

// Installs the pane's view switch with the frame's code (this file is linked
// whenever the frame is).
struct CPaneHooks
{
    CPaneHooks() { CMessungenListeDlg::g_pfnSwitchView = SwitchViewDesHauptfensters; }
} s_PaneHooks;

} // namespace

void CMainFrame::OnTeilnehmerScan()
{
    CTeilnehmerScanDlg dlg(this);
    dlg.DoModal();
}

void CMainFrame::OnBaudratenScan()
{
    CBaudratenScanDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    CVELKDoc* pDoc = g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL;
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    if (pDaten == NULL)
        return;
    // The first entry of the found rate (headings have rate 0).
    for (int i = 0; i < pDaten->GetBaudrateCount(); i++) {
        if (pDaten->GetBaudrate(i) != dlg.GetBaudrate())
            continue;
        if (pDaten->SetBaudrateIndex(i)) {
            pDoc->SetModifiedFlag(TRUE);
            pDoc->UpdateAllViewsEx(NULL, 0, NULL, TRUE);
            pDoc->UpdateAllDialogs(NULL, 0, NULL, TRUE);
        }
        break;
    }
}
