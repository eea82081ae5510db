// The application's CAN monitor services: starting, showing and ending the
// two monitor threads, and posting to their frames.
#include "app/shell/VELKApp.h"

#include "canmonitor/CANControllerConfig.h"
#include "canmonitor/CANMonitorThreads.h"
#include "canmonitor/CANMonitorTxView.h"
#include "device/VELKMessages.h"

namespace {

CString* MonitorLastPath(BOOL bReceive)
{
    _STRUCT_OPTIONS& o = VELKGetApp()->m_Options;
    return bReceive ? &o.strCANMonitorRxLastPathName : &o.strCANMonitorTxLastPathName;
}

BOOL RxConfiguration(BYTE* pConfig2059)
{
    return VELKGetApp()->GetRxControllerConfiguration(pConfig2059);
}

CCANMonitorThread* AsMonitor(CWinThread* pThread)
{
    return static_cast<CCANMonitorThread*>(pThread);
}

// wParam nonzero: show the monitor (start its thread first); 0: end it.
void ActivateMonitor(CWinThread*& pThread, CRuntimeClass* pClass, WPARAM wParam)
{
    g_pfnCANMonitorLastPath = MonitorLastPath;
    g_pfnCANMonitorGetRxConfiguration = RxConfiguration;
    if (wParam != 0) {
        if (pThread != NULL)
            AsMonitor(pThread)->SendToFrame(WM_USER_CANMONITOR_SHOW_WND, SW_SHOW, 0);
        else
            pThread = AfxBeginThread(pClass, THREAD_PRIORITY_NORMAL, 0, 0, NULL);
        return;
    }
    if (pThread == NULL)
        return;
    // The reader thread posts through the pointer: it goes before the object.
    CCANMonitorThread* pMonitor = AsMonitor(pThread);
    pThread = NULL;
    if (!pMonitor->Close())
        pThread = pMonitor;
}

} // namespace

LRESULT CVELKApp::OnActivateTxWindow(WPARAM wParam, LPARAM)
{
    ActivateMonitor(m_pTxMonitor, RUNTIME_CLASS(CCANMonitorTx), wParam);
    m_Options.nTxWindowActive = m_pTxMonitor != NULL ? 1 : 0;
    return 0;
}

LRESULT CVELKApp::OnActivateRxWindow(WPARAM wParam, LPARAM)
{
    ActivateMonitor(m_pRxMonitor, RUNTIME_CLASS(CCANMonitorRx), wParam);
    m_Options.nRxWindowActive = m_pRxMonitor != NULL ? 1 : 0;
    return 0;
}

void CVELKApp::OnThreadActivateTx(WPARAM wParam, LPARAM lParam)
{
    OnActivateTxWindow(wParam, lParam);
}

void CVELKApp::OnThreadActivateRx(WPARAM wParam, LPARAM lParam)
{
    OnActivateRxWindow(wParam, lParam);
}

// Also called by the tester's reader thread: the thread objects are not
// touched, as the application thread may be deleting one at that moment.
LRESULT CVELKApp::PostToTxMonitorFrame(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return m_pTxMonitor != NULL ? CCANMonitorThread::PostToMonitorFrame(FALSE, msg, wParam, lParam) : 0;
}

LRESULT CVELKApp::PostToRxMonitorFrame(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return m_pRxMonitor != NULL ? CCANMonitorThread::PostToMonitorFrame(TRUE, msg, wParam, lParam) : 0;
}

BOOL CVELKApp::CanCloseTxMonitor()
{
    return m_pTxMonitor == NULL || AsMonitor(m_pTxMonitor)->CanCloseFrame();
}

BOOL CVELKApp::CanCloseRxMonitor()
{
    return m_pRxMonitor == NULL || AsMonitor(m_pRxMonitor)->CanCloseFrame();
}

BOOL CVELKApp::GetRxControllerConfiguration(BYTE* pConfig2059)
{
    if (pConfig2059 == NULL)
        return FALSE;
    // Read on the receive monitor's thread, not the caller's: the caller is
    // the transmit monitor's thread, and the receive monitor may be closing
    // or loading a file meanwhile.
    _STRUCT_CANCONTROLLER_CONFIG config;
    if (!CCANMonitorRx::QueryControllerConfiguration(config))
        return FALSE;
    memcpy(pConfig2059, &config, sizeof(config));
    return TRUE;
}

void CVELKApp::CloseMonitors()
{
    // The windows-active options keep the state of the moment the program closed.
    int nTx = m_Options.nTxWindowActive, nRx = m_Options.nRxWindowActive;
    OnActivateTxWindow(0, 0);
    OnActivateRxWindow(0, 0);
    // A monitor the user kept (save question cancelled) ends all the same:
    // no thread may outlive the application and the toolkit's managers.
    for (CWinThread** ppThread : {&m_pTxMonitor, &m_pRxMonitor}) {
        if (*ppThread != NULL)
            AsMonitor(*ppThread)->Close(FALSE);
        *ppThread = NULL;
    }
    m_Options.nTxWindowActive = nTx;
    m_Options.nRxWindowActive = nRx;
}
