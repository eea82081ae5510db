// The tester's link: pipes, readers and pool.
#include "VELKDeviceLink.h"

namespace {

// Starts a reader's worker with fresh buffers, logging under the thread's name.
void StartReader(CVELKCommandSet& link, CUsbIoThread& reader, LPCSTR pszName, DWORD dwSize, int nCount)
{
    link.PrintDebug("Starten des %s ... ", pszName);
    // Buffers of an earlier run are dropped first, so a restart does not stack a second set on
    // them.
    reader.ReleaseBuffers();
    if (!reader.CreateBuffers(dwSize, nCount)) {
        link.PrintDebug("Kann Pufferspeicher für %s nicht allokieren\r\n", pszName);
        return;
    }
    if (reader.StartWorker(3))
        link.PrintDebug("%s gestartet.\r\n", pszName);
    else
        link.PrintDebug("Kann %s nicht starten.\r\n", pszName);
}

// Stops a running reader's worker and frees its buffers.
void StopReader(CVELKCommandSet& link, CUsbIoThread& reader, LPCSTR pszName)
{
    // A thread id of 0 counts as not running, so a second stop neither logs nor touches the
    // buffers.
    if (reader.GetThreadId() == 0)
        return;
    link.PrintDebug("Schließen des %s  ... ", pszName);
    if (reader.StopWorker()) {
        // The buffers go only after the worker has ended; when the stop fails they stay allocated,
        // because the thread may still be using them.
        reader.ReleaseBuffers();
        link.PrintDebug("%s geschlossen.\r\n", pszName);
    } else {
        link.PrintDebug("Kann %s nicht schließen.\r\n", pszName);
    }
}

} // namespace

CVELKDeviceLink::CVELKDeviceLink()
{
    m_Pool.SetLimit(VELK_POOL_BUDGET);
}

CVELKDeviceLink::~CVELKDeviceLink()
{
    // Both workers are stopped before ClosePipes unbinds the pipes they read from.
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
    // Copied before the check below, so the caller gets the status of each pipe on failure too.
    if (pdwStatus4 != NULL)
        memcpy(pdwStatus4, st, sizeof(st));
    for (DWORD s : st) {
        if (s != 0) {
            // One failure undoes the rest: if only 0x85 fails, the three pipes bound before it are
            // released and its code is returned.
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
        // Pipes that are not open are skipped, so this also serves a partly failed OpenPipes and a
        // repeated close.
        if (p->IsOpen()) {
            p->UnbindPipe();
            p->Close();
        }
    }
}

void CVELKDeviceLink::StartCANMessageThread()
{
    m_CANReader.SetBatchDelay(VELK_CAN_BATCH_DELAY);
    StartReader(*this, m_CANReader, "CANMessageThread", VELK_CAN_BUFFER_SIZE, VELK_CAN_BUFFER_COUNT);
}

void CVELKDeviceLink::StopCANMessageThread()
{
    StopReader(*this, m_CANReader, "CANMessageThread");
}

void CVELKDeviceLink::StartDebugThread()
{
    StartReader(*this, m_DebugReader, "DebugThread", VELK_DEBUG_BUFFER_SIZE, VELK_DEBUG_BUFFER_COUNT);
}

void CVELKDeviceLink::StopDebugThread()
{
    StopReader(*this, m_DebugReader, "DebugThread");
}
