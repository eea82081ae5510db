// The tester's link: pipes, readers and pool.
#include "VELKDeviceLink.h"

CVELKDeviceLink::CVELKDeviceLink()
{
    m_Pool.SetLimit(VELK_POOL_BUDGET);
}

CVELKDeviceLink::~CVELKDeviceLink()
{
    m_DebugReader.StopWorker();
    m_CANReader.StopWorker();
    ClosePipes();
}

DWORD CVELKDeviceLink::OpenPipes(int nNumber, void* list, const GUID* pGuid, DWORD* pdwStatus4)
{
    DWORD st[4];
    st[0] = CommandPipe().BindPipe(nNumber, 0x02, list, pGuid, TRUE);
    st[1] = ReplyPipe().BindPipe(nNumber, 0x81, list, pGuid, TRUE);
    st[2] = m_CANReader.BindPipe(nNumber, 0x83, list, pGuid, TRUE);
    st[3] = m_DebugReader.BindPipe(nNumber, 0x85, list, pGuid, TRUE);
    if (pdwStatus4 != NULL)
        memcpy(pdwStatus4, st, sizeof(st));
    for (DWORD s : st) {
        if (s != 0) {
            ClosePipes();
            return s;
        }
    }
    return 0;
}

void CVELKDeviceLink::ClosePipes()
{
    CloseCommandPipes();
    for (CUsbIoPipe* p : {(CUsbIoPipe*)&m_CANReader, (CUsbIoPipe*)&m_DebugReader}) {
        if (p->IsOpen()) {
            p->UnbindPipe();
            p->Close();
        }
    }
}

void CVELKDeviceLink::StartCANMessageThread()
{
    PrintDebug("Starten des CANMessageThread ... ");
    m_CANReader.ReleaseBuffers();
    if (!m_CANReader.CreateBuffers(VELK_CAN_BUFFER_SIZE, VELK_CAN_BUFFER_COUNT)) {
        PrintDebug("Kann Pufferspeicher für CANMessageThread nicht allokieren\r\n");
        return;
    }
    if (m_CANReader.StartWorker(3))
        PrintDebug("CANMessageThread gestartet.\r\n");
    else
        PrintDebug("Kann CANMessageThread nicht starten.\r\n");
}

void CVELKDeviceLink::StopCANMessageThread()
{
    if (m_CANReader.GetThreadId() == 0)
        return;
    PrintDebug("Schließen des CANMessageThread  ... ");
    if (m_CANReader.StopWorker()) {
        m_CANReader.ReleaseBuffers();
        PrintDebug("CANMessageThread geschlossen.\r\n");
    } else {
        PrintDebug("Kann CANMessageThread nicht schließen.\r\n");
    }
}

void CVELKDeviceLink::StartDebugThread()
{
    PrintDebug("Starten des DebugThread ... ");
    m_DebugReader.ReleaseBuffers();
    if (!m_DebugReader.CreateBuffers(VELK_DEBUG_BUFFER_SIZE, VELK_DEBUG_BUFFER_COUNT)) {
        PrintDebug("Kann Pufferspeicher für DebugThread nicht allokieren\r\n");
        return;
    }
    if (m_DebugReader.StartWorker(3))
        PrintDebug("DebugThread gestartet.\r\n");
    else
        PrintDebug("Kann DebugThread nicht starten.\r\n");
}

void CVELKDeviceLink::StopDebugThread()
{
    if (m_DebugReader.GetThreadId() == 0)
        return;
    PrintDebug("Schließen des DebugThread  ... ");
    if (m_DebugReader.StopWorker()) {
        m_DebugReader.ReleaseBuffers();
        PrintDebug("DebugThread geschlossen.\r\n");
    } else {
        PrintDebug("Kann DebugThread nicht schließen.\r\n");
    }
}
