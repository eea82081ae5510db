// The main frame's part of the project dialogs: the two scans and the view
// switch the measurement list pane asks for.
#include "app/shell/MainFrm.h"

#include "app/shell/VELKApp.h"
#include "base/StringEx.h"
#include "device/VELKModell.h"
#include "model/DialogHilfen.h"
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

// The panes' tool tips go into the application's general tool-tip control.
void PaneToolTip(CWnd* pWnd, UINT nTextID)
{
    CVELKApp* pApp = VELKGetApp();
    if (pApp != NULL && pApp->m_ToolTip.GetSafeHwnd() != NULL)
        pApp->m_ToolTip.AddTool(pWnd, CStringEx(nTextID));
}

// Installs the panes' hooks with the frame's code (this file is linked
// whenever the frame is).
struct CPaneHooks
{
    CPaneHooks()
    {
        CMessungenListeDlg::g_pfnSwitchView = SwitchViewDesHauptfensters;
        g_pfnPaneToolTip = PaneToolTip;
    }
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
