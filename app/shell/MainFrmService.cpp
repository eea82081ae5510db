// The service dialogs in the program: the main frame's relay test, the about
// box's update buttons and the serial-number dialog that the device model
// runs. (The wiring test runs from the segment configuration view only, which
// marks its sheet open for the info bar.)
#include "app/shell/MainFrm.h"

#include "app/shell/AboutDlg.h"
#include "app/shell/ShellResource.h"
#include "app/shell/VELKApp.h"
#include "app/shell/VELKAppHost.h"
#include "device/VELKModell.h"
#include "service/ServiceDialoge.h"
#include "service/ServiceMode.h"
#include "service/VerdrahtungstestGrafik.h"
#include "service/VerdrahtungstestSheet.h"

namespace {

BOOL IsTesterFrei()
{
    return g_pVELKModell != NULL && g_pVELKModell->IsConnected() && !g_pVELKModell->IsMeasurementRunning();
}

int* GewaehlterStecker()
{
    return &VELKGetApp()->m_Options.nSelectedConnector;
}

// The wiring test's result page keeps its connector in the options record;
// the cable graphic takes it from there.
struct CServiceHooks
{
    CServiceHooks()
    {
        g_pfnGewaehlterStecker = GewaehlterStecker;
        InstallKabelGrafikHooks();
    }
} s_ServiceHooks;

} // namespace

BOOL CVELKApp::IsServiceMode()
{
    return IsServiceModeDesProgramms();
}

void CMainFrame::OnRelayTest()
{
    if (g_pVELKModell == NULL)
        return;
    CPruefung0Dlg dlg(NULL);
    dlg.DoModal();
}

BOOL CVELKAppHost::RunChangeSerialNumberDlg(CStringA& strSerial, BYTE* pCanTypes16)
{
    CChangeSerialNumberDlg dlg(AfxGetMainWnd());
    dlg.m_strSeriennummer = strSerial;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strSerial = dlg.m_strSeriennummer;
    memcpy(pCanTypes16, dlg.m_abCanTypen, 16);
    return TRUE;
}

void CAboutDlg::EnableUpdateButtons()
{
    BOOL bFrei = IsTesterFrei() && !m_bUpdateLaeuft;
    for (UINT nID : {IDC_VELK_ABOUT_FIRMWARE_UPDATE, IDC_VELK_ABOUT_FPGA_UPDATE})
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(bFrei);
    // The marks show what the tester needs, whatever the buttons' state.
    if (m_FirmwareMarke.GetSafeHwnd() != NULL)
        m_FirmwareMarke.EnableWindow(g_pVELKModell != NULL && g_pVELKModell->HasErrorFlags(0x1000));
    if (m_FpgaMarke.GetSafeHwnd() != NULL)
        m_FpgaMarke.EnableWindow(g_pVELKModell != NULL && g_pVELKModell->HasErrorFlags(0x2000));
}

void CAboutDlg::RunUpdate(BOOL bFpga)
{
    // The buttons stay off from the question to the end of the update, and
    // after it until the next second's refresh enables them again.
    m_bUpdateLaeuft = TRUE;
    EnableUpdateButtons();
    StarteUpdate(this, bFpga);
    m_bUpdateLaeuft = FALSE;
}

void CAboutDlg::OnFirmwareUpdate()
{
    RunUpdate(FALSE);
}

void CAboutDlg::OnFpgaUpdate()
{
    RunUpdate(TRUE);
}
