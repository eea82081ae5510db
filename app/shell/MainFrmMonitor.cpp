// The main frame's commands of the two CAN monitor windows.
#include "app/shell/MainFrm.h"

#include "app/shell/VELKApp.h"
#include "device/VELKMessages.h"

// Each command posts the application's thread a request for the opposite of its monitor's present
// state: 1 when it is not running, 0 when it is.
void CMainFrame::OnCanMonitorSend()
{
    ::PostThreadMessageA(AfxGetApp()->m_nThreadID, WM_USER_CANMONITOR_ACTIVATE_TX_WINDOW,
                         VELKGetApp()->IsTxMonitorRunning() ? 0 : 1, 0);
}

void CMainFrame::OnCanMonitorReceive()
{
    ::PostThreadMessageA(AfxGetApp()->m_nThreadID, WM_USER_CANMONITOR_ACTIVATE_RX_WINDOW,
                         VELKGetApp()->IsRxMonitorRunning() ? 0 : 1, 0);
}

void CMainFrame::OnUpdateCanMonitorSend(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(VELKGetApp()->IsTxMonitorRunning());
}

void CMainFrame::OnUpdateCanMonitorReceive(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    // The tick shows the running state, not the posted request, so it may lag behind a click.
    pCmdUI->SetCheck(VELKGetApp()->IsRxMonitorRunning());
}
