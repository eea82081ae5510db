// The device model.
#include "VELKModell.h"
#include "DeviceResource.h"
#include "VELKMessages.h"

#include "base/StringEx.h"
#include "resources/resource.h"

#include <dbt.h>
#include <math.h>
#include <time.h>

// The destructor clears this only when it points at the model being destroyed, so deleting another
// instance leaves it intact.
CVELKModell* g_pVELKModell = NULL;

namespace {

// Entry i belongs to m_hStateEvents[i]: a status whose byte 2 is 6 signals event 2. Values and
// events must keep the same order and count.
const BYTE s_StateValues[VELK_STATE_EVENT_COUNT] = {0, 5, 6, 7, 8, 11, 12};
// Indexed by the thread kind, so the order must follow VELK_MESSTHREAD, as must that of
// s_StartFormats.
const char* const s_ThreadNames[VELK_THREAD_COUNT] = {"EinTeilnehmer", "AlleTeilnehmer", "Logger", "Import"};
// The start line of the one-node thread is padded to four blanks before its id.
const char* const s_StartFormats[VELK_THREAD_COUNT] = {
    "StartMessThread_EinTeilnehmer    (0x%X)\r\n", "StartMessThread_AlleTeilnehmer (0x%X)\r\n",
    "StartMessThread_Logger (0x%X)\r\n", "StartMessThread_Import (0x%X)\r\n"};
int s_nIndicator = 0; // one blink counter per program
// A plug or unplug that arrived while the model waited for a measurement thread.
const UINT WM_VELK_DEFERRED_DEVICECHANGE = WM_APP + 0x256;

} // namespace

// m_pHost starts at the model's own default host, so the calls through it, which do not test for
// null, have an object from the start.
CVELKModell::CVELKModell()
    : m_pHost(&m_DefaultHost), m_bConfigSheet(FALSE), m_nRunMode(0), m_nBusState(0), m_bBusLoad(254), m_wErrorFlags(0),
      m_bConnected(FALSE), m_pDeviceSelectDlg(NULL), m_nStatusTimer(0), m_nMeasuredNode(-1), m_bFatalShown(FALSE),
      m_bDebugLevel(255), m_hMainWnd(NULL), m_nWaitDepth(0), m_wMaxPacketSize(0), m_pfnLog(NULL), m_pLogContext(NULL)
{
    ::InitializeCriticalSection(&m_csKommando);
    m_Pool.SetLimit(VELK_POOL_BUDGET);
    memset(m_bEnable, 0, sizeof(m_bEnable));
    memset(m_Status, 0, sizeof(m_Status));
    m_hResultTaken = ::CreateEventA(NULL, FALSE, FALSE, NULL);
    memset(m_CanTypes, 255, sizeof(m_CanTypes));
    memset(m_pThreads, 0, sizeof(m_pThreads));
    // Auto-reset and initially unsignaled: a stop request releases one wait and then clears
    // itself.
    for (HANDLE& h : m_hStopEvents)
        h = ::CreateEventA(NULL, FALSE, FALSE, NULL);
    // Auto-reset as well, so a wait that succeeds consumes the signal; OnStatusChanged sets it
    // again when it next stores a status with the matching value.
    for (HANDLE& h : m_hStateEvents)
        h = ::CreateEventA(NULL, FALSE, FALSE, NULL);
    m_szImportFile[0] = 0;
    ResetState();
}

CVELKModell::~CVELKModell()
{
    // Runs first, while the lock, the events and the pipes still exist, since it waits for the
    // measurement threads and stops the readers. It also calls the host, which must therefore
    // outlive the model.
    CloseDevice();
    if (m_pDeviceSelectDlg != NULL) {
        if (m_pDeviceSelectDlg->GetSafeHwnd() != NULL)
            m_pDeviceSelectDlg->DestroyWindow();
        delete m_pDeviceSelectDlg;
        m_pDeviceSelectDlg = NULL;
    }
    // A second attempt for a worker that CloseDevice could not end; without a running one it has
    // nothing left to do before the lock is deleted.
    m_DebugReader.StopWorker();
    m_CANReader.StopWorker();
    ClosePipes();
    ::DeleteCriticalSection(&m_csKommando);
    for (HANDLE h : m_hStateEvents)
        ::CloseHandle(h);
    for (HANDLE h : m_hStopEvents)
        ::CloseHandle(h);
    ::CloseHandle(m_hResultTaken);
    if (g_pVELKModell == this)
        g_pVELKModell = NULL;
}

DWORD CVELKModell::OpenPipes(int nNumber, void* list, const GUID* pGuid, DWORD* pdwStatus4)
{
    // All four pipes are tried even after a failure, so the array can tell which of them did not
    // bind.
    DWORD st[4];
    st[0] = m_CommandPipe.BindPipe(nNumber, 0x02, list, pGuid, TRUE);
    st[1] = m_ReplyPipe.BindPipe(nNumber, 0x81, list, pGuid, TRUE);
    st[2] = m_CANReader.BindPipe(nNumber, 0x83, list, pGuid, TRUE);
    st[3] = m_DebugReader.BindPipe(nNumber, 0x85, list, pGuid, TRUE);
    if (pdwStatus4 != NULL)
        memcpy(pdwStatus4, st, sizeof(st));
    for (DWORD s : st) {
        if (s != 0) {
            // The pipes that did bind are released again, so a failed call leaves none of the four
            // bound and OpenDevice only has to undo the configuration.
            ClosePipes();
            return s;
        }
    }
    return 0;
}

void CVELKModell::ClosePipes()
{
    CloseCommandPipes();
    for (CUsbIoPipe* p : {(CUsbIoPipe*)&m_CANReader, (CUsbIoPipe*)&m_DebugReader}) {
        // Pipes that are not open are skipped, which allows the call after a partial OpenPipes and
        // the second one from the destructor.
        if (p->IsOpen()) {
            p->UnbindPipe();
            p->Close();
        }
    }
}

// Starts a reader's worker with fresh buffers, logging under the thread's name.
void CVELKModell::StartReader(CUsbIoThread& reader, LPCSTR pszName, DWORD dwSize, int nCount)
{
    PrintDebug("Starten des %s ... ", pszName);
    // Clears what a worker that ended without StopReader, or one whose stop failed, has left
    // allocated.
    reader.ReleaseBuffers();
    if (!reader.CreateBuffers(dwSize, nCount)) {
        PrintDebug("Kann Pufferspeicher für %s nicht allokieren\r\n", pszName);
        return;
    }
    if (reader.StartWorker(3))
        PrintDebug("%s gestartet.\r\n", pszName);
    else
        PrintDebug("Kann %s nicht starten.\r\n", pszName);
}

// Stops a running reader's worker and frees its buffers.
void CVELKModell::StopReader(CUsbIoThread& reader, LPCSTR pszName)
{
    // Nothing runs, so CloseDevice can call this for a tester whose readers were not started.
    if (reader.GetThreadId() == 0)
        return;
    PrintDebug("Schließen des %s  ... ", pszName);
    // The buffers are released only once the worker has ended, because a thread that could not be
    // stopped may still write to them.
    if (reader.StopWorker()) {
        reader.ReleaseBuffers();
        PrintDebug("%s geschlossen.\r\n", pszName);
    } else {
        PrintDebug("Kann %s nicht schließen.\r\n", pszName);
    }
}

void CVELKModell::StartCANMessageThread()
{
    // The delay is set before the worker starts, so it holds from the first batch.
    m_CANReader.SetBatchDelay(VELK_CAN_BATCH_DELAY);
    StartReader(m_CANReader, "CANMessageThread", VELK_CAN_BUFFER_SIZE, VELK_CAN_BUFFER_COUNT);
}

void CVELKModell::StopCANMessageThread()
{
    StopReader(m_CANReader, "CANMessageThread");
}

void CVELKModell::StartDebugThread()
{
    StartReader(m_DebugReader, "DebugThread", VELK_DEBUG_BUFFER_SIZE, VELK_DEBUG_BUFFER_COUNT);
}

void CVELKModell::StopDebugThread()
{
    StopReader(m_DebugReader, "DebugThread");
}

void CVELKModell::ResetState()
{
    memset(m_Status, 0, sizeof(m_Status));
    memset(m_BusInfo, 0, sizeof(m_BusInfo));
    // GetBusInfo hands out the bytes from offset 10 on; after a reset they begin with two doubles
    // of -1.0. They are copied bytewise because offsets 10 and 18 are not aligned for a double.
    double d = -1.0;
    memcpy(m_BusInfo + 10, &d, 8);
    memcpy(m_BusInfo + 18, &d, 8);
    // IsCanTypSupported accepts only entries equal to 0, so 255 marks each type as unsupported
    // until the tester's table has been read.
    memset(m_CanTypes, 255, sizeof(m_CanTypes));
    m_wErrorFlags = 0;
    m_nRunMode = 0;
    m_nBusState = 0;
    m_CanMonitorInfo[0] = 255;
    m_CanMonitorInfo[1] = 255;
    m_CanMonitorInfo[2] = 0;
    // A value above 253 is reported by GetBusInfo as no valid load.
    m_bBusLoad = 254;
    m_nMeasuredNode = -1;
    m_bConfigSheet = FALSE;
    m_bDebugLevel = 255;
}

BOOL CVELKModell::PostCanRecord(UINT msg, WPARAM wParam, LPARAM lParam, void* pContext)
{
    // OpenDevice installs this as the CAN reader's post function with the model as context; that
    // target therefore has no window of its own.
    return ((CVELKModell*)pContext)->m_pHost->PostToRxMonitorFrame(msg, wParam, lParam);
}

DWORD CVELKModell::Initialize(HWND hMainWnd)
{
    m_hMainWnd = hMainWnd;
    // The selection dialog exists before the first scan reports its testers.
    if (m_pDeviceSelectDlg == NULL)
        m_pDeviceSelectDlg = new CDeviceSelectDlg(CWnd::FromHandle(hMainWnd));
    ShowStatus("%s", (LPCSTR)CStringEx(IDS_KEIN_GERAET));
    return Create(USBIO_IID_VELK, hMainWnd, TRUE);
}

static BOOL DialogWindowExists(CDeviceSelectDlg* pDlg)
{
    // Checks the object and its window, since the callers may run before Initialize or after the
    // dialog window has been destroyed.
    return pDlg != NULL && ::IsWindow(pDlg->GetSafeHwnd());
}

void CVELKModell::ShowDeviceSelectDlg()
{
    if (DialogWindowExists(m_pDeviceSelectDlg))
        m_pDeviceSelectDlg->ShowSelect();
}

void CVELKModell::HideDeviceSelectDlg()
{
    if (DialogWindowExists(m_pDeviceSelectDlg))
        m_pDeviceSelectDlg->ShowWindow(SW_HIDE);
}

void CVELKModell::OnDeviceConnected(USB_DEVICE_INFO* pInfo)
{
    if (DialogWindowExists(m_pDeviceSelectDlg))
        m_pDeviceSelectDlg->OnDeviceConnected(pInfo);
}

void CVELKModell::OnDeviceRemoved(USB_DEVICE_INFO* pInfo)
{
    if (DialogWindowExists(m_pDeviceSelectDlg))
        m_pDeviceSelectDlg->OnDeviceRemoved(pInfo);
}

BOOL CVELKModell::OpenDevice(const USB_DEVICE_INFO& info)
{
    // One tester at a time: the previous one is closed completely, even if opening the new one
    // then fails.
    if (m_bConnected)
        CloseDevice();
    char szErr[256];
    // Opening, configuring and binding the pipes follow one another; a stage that fails undoes the
    // ones before it and clears ok, which skips the rest.
    BOOL ok = OpenByName(info) == 0;
    if (ok) {
        PrintDebug("Setze neue Konfiguration ... ");
        DWORD st = SetConfiguration(12351);
        if (st != 0) {
            PrintDebug("%s\r\n", GetErrorText(szErr, sizeof(szErr), st));
            Close();
            ok = FALSE;
        } else {
            PrintDebug("OK\r\n");
        }
    }
    if (ok) {
        PrintDebug("Öffnen der Pipes ... ");
        DWORD st4[4];
        if (OpenPipes((int)info.dwDeviceNumber, GetDeviceList(), &GetGuid(), st4) != 0) {
            // Reports each pipe that failed, not just the one whose code OpenPipes returned.
            for (DWORD s : st4)
                if (s != 0)
                    PrintDebug("%s\r\n", GetErrorText(szErr, sizeof(szErr), s));
            UnconfigureDevice();
            Close();
            ok = FALSE;
        } else {
            PrintDebug("OK\r\n");
        }
    }
    if (ok) {
        // OnStatusTimer ignores ticks until m_bConnected is set below, so no status is polled
        // between the start-up commands.
        m_nStatusTimer = ::SetTimer(GetSafeHwnd(), VELK_STATUS_TIMER, VELK_STATUS_INTERVAL, NULL);
        VELK_READER_TARGET t;
        t.pPool = &Pool();
        t.nMessage = WM_USER_DEBUGFROMDEVICE;
        t.hWnd = GetSafeHwnd();
        // Debug blocks are posted to this object's own window, where HandleBlockMessage prints and
        // frees them.
        DebugReader().SetTarget(t);
        t.nMessage = WM_USER_CANMESSAGE_RECEIVED;
        t.hWnd = NULL;
        t.pfnPost = PostCanRecord;
        t.pContext = this;
        // The receive frame takes the waiting blocks (CANReader().TakeWaiting).
        t.bOneInFlight = TRUE;
        // A receive frame that falls behind for a moment (a repaint, a busy
        // machine) loses nothing: the tester's data waits in the reads.
        t.dwWaitForRoomMs = 1000;
        CANReader().SetTarget(t);
        // The workers start only after both targets are set, so the first block already has a
        // destination.
        StartCANMessageThread();
        StartDebugThread();

        VELKReadDebugLevel();
        VELKWriteDeviceTime((DWORD)time(NULL), 0);
        BYTE reg[22];
        // Without a project there is no baud-rate entry: the tester would be
        // set to whatever bytes the buffer holds.
        if (m_pHost->GetBaudrateRegister(reg))
            VELKSetBaudrate(reg);
        VELKSetBusauslastung(1, 1);
        VELKSetErrorFrameCounter(1, 1);
        // Whatever a failed call left in the table is overwritten, so no type counts as supported.
        // A type already chosen then leads to the notice from CheckCanTypeSupported.
        if (!VELKGetCanTypes(m_CanTypes))
            memset(m_CanTypes, 255, sizeof(m_CanTypes));
        if (m_pHost->IsCanTypeChosen())
            CheckCanTypeSupported(m_pHost->GetCanTyp());
        _STRUCT_VERSION ver;
        // A failed read counts as version 0 for both parts, which CheckVersions flags as too old
        // with 0x3000.
        if (!VELKReadVersion(&ver)) {
            ver.wFirmware = 0;
            ver.wFpga = 0;
        }
        CheckVersions(ver.wFirmware, ver.wFpga);
        m_pHost->SetVersionen(SerialFromString(info.szSerialNumber), ver.wFirmware, ver.wFpga);
        // From here on the timer polls, posted statuses are stored and CloseDevice will be run
        // before another open.
        m_bConnected = TRUE;
        ShowStatus("%s", (LPCSTR)GetDeviceNameText());
    }
    // Posted after a failed attempt too, so the main window can refresh in either case.
    PostToMainWnd(WM_USER_VELKSTATUSCHANGED, 0, 0);
    return ok;
}

void CVELKModell::CloseDevice()
{
    // The teardown goes from the users of the link down to the device: measurement threads, timer,
    // readers, pipes, configuration, handle. Closing the pipes earlier would pull them away from
    // threads that still run.
    ShutdownAllMessThreads();
    if (m_nStatusTimer != 0) {
        ::KillTimer(GetSafeHwnd(), VELK_STATUS_TIMER);
        m_nStatusTimer = 0;
    }
    StopDebugThread();
    StopCANMessageThread();
    PrintDebug("Schließen der Pipes\r\n");
    ClosePipes();
    PrintDebug("Rücksetzen der Konfiguration ... \r\n");
    char szErr[256];
    DWORD st = UnconfigureDevice();
    if (st != 0)
        PrintDebug("%s\r\n", GetErrorText(szErr, sizeof(szErr), st));
    else
        PrintDebug("OK\r\n");
    Close();
    m_bConnected = FALSE;
    // Comes before the notifications, because the bus info message below is sent and its receiver
    // may ask GetBusInfo at once; it must find the reset values.
    ResetState();
    PostToMainWnd(WM_USER_SHOWINDICATOR, 0, 0);
    PostToMainWnd(WM_USER_VELKSTATUSCHANGED, 0, 0);
    // The host's main window is preferred; the window given to Initialize serves while the host
    // has none.
    if (HWND h = m_pHost->GetMainWnd() ? m_pHost->GetMainWnd() : m_hMainWnd)
        ::SendMessageA(h, WM_USER_VELKBUSINFOCHANGED, 0, 0);
    ShowStatus("%s", (LPCSTR)CStringEx(IDS_KEIN_GERAET));
}

LRESULT CVELKModell::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE && m_nWaitDepth > 0) {
        // It may come from the very thread being waited for: handled after the wait.
        DeferDeviceChange(wParam, lParam);
        // TRUE accepts the event for now; the queued copy is worked through later.
        return TRUE;
    }
    if (message == WM_VELK_DEFERRED_DEVICECHANGE) {
        // A nested message loop may bring this while a wait is still on: the
        // changes then stay queued, and the end of the wait posts again.
        while (m_nWaitDepth == 0 && !m_DeferredChanges.empty()) {
            // The entry leaves the queue before it is handled, because handling may re-enter this
            // function and append to or empty the vector. The local copy keeps the bytes behind
            // lParam alive for the call.
            std::pair<WPARAM, std::vector<BYTE>> change = std::move(m_DeferredChanges.front());
            m_DeferredChanges.erase(m_DeferredChanges.begin());
            CUSBBasic::WindowProc(hWnd, WM_DEVICECHANGE, change.first, (LPARAM)change.second.data());
        }
        return 0;
    }
    if (message == WM_TIMER) {
        // Timers with other ids end here as well and do not reach the base class.
        if (wParam == VELK_STATUS_TIMER)
            OnStatusTimer();
        return 0;
    }
    if (message == WM_USER_VELKSTATUSCHANGED || message == WM_USER_CANCONTROLLER_SEND_CANMESSAGE
        || message == WM_USER_CANCONTROLLER_ADD_CYCLICCANMESSAGE
        || message == WM_USER_CANCONTROLLER_REMOVE_CYCLICCANMESSAGE || message == WM_USER_CANCONTROLLER_SETCONFIGURATION
        || message == WM_USER_DEBUGFROMDEVICE) {
        // wParam carries a pool block, and its ownership passes to the call. A sender must not
        // free it once the message has been posted.
        HandleBlockMessage(message, (void*)wParam);
        return 0;
    }
    return CUSBBasic::WindowProc(hWnd, message, wParam, lParam);
}

void CVELKModell::HandleBlockMessage(UINT message, void* pBlock)
{
    // Only a live block of our own pool is read; anything else (another
    // process's number, a stale or foreign pointer) is ignored.
    DWORD size = Pool().GetBlockSize(pBlock);
    if (size == 0)
        return;
    // From here on each path ends with the block freed, either directly or in OnStatusChanged.
    if (message == WM_USER_VELKSTATUSCHANGED) {
        // A status read before the tester was closed is not stored afterwards.
        if (size >= VELK_STATUS_SIZE && m_bConnected)
            OnStatusChanged((BYTE*)pBlock);
        else
            Pool().Free(pBlock);
        return;
    }
    // A zero is written over the last byte of the block before printing, so text without a
    // terminator cannot run past its end.
    if (message == WM_USER_DEBUGFROMDEVICE) {
        ((char*)pBlock)[size - 1] = 0;
        m_pHost->PrintOut2((LPCSTR)pBlock);
        Pool().Free(pBlock);
        return;
    }
    if (message == WM_USER_CANCONTROLLER_SETCONFIGURATION) {
        // A smaller block is freed without sending, so the command never reads beyond the block.
        if (size >= 2061)
            VELKCANControllerSetConfiguration((const BYTE*)pBlock);
        Pool().Free(pBlock);
        return;
    }
    // The three messages left carry a transmit record of at least 21 bytes. A shorter one is
    // dropped, and the sender gets no answer.
    if (size < VELK_TRANSMIT_SIZE) {
        Pool().Free(pBlock);
        return;
    }
    const BYTE* pRec = (const BYTE*)pBlock;
    if (message == WM_USER_CANCONTROLLER_SEND_CANMESSAGE) {
        BOOL ok = VELKCANControllerSendCANMessage(pRec);
        Pool().Free(pBlock);
        // The result is posted for a failed send too, with 0 in wParam.
        m_pHost->PostToTxMonitorFrame(WM_USER_CANCONTROLLER_SEND_CANMESSAGE_RETURN, ok ? 1 : 0, 0);
        return;
    }
    // The answer needs a block of its own because the request's block is freed below. If the pool
    // has none to give, the command is not carried out and no answer is posted.
    BYTE* pReply = (BYTE*)Pool().Get(VELK_TRANSMIT_SIZE);
    if (pReply != NULL) {
        memset(pReply, 0, VELK_TRANSMIT_SIZE);
        BOOL ok;
        if (message == WM_USER_CANCONTROLLER_ADD_CYCLICCANMESSAGE) {
            ok = VELKCANControllerAddCyclicCANMessage(pRec, pReply);
        } else {
            // The answer to a removal is put together here, not by the tester: the first four
            // bytes of the request, then 255 in byte 4 and zeros.
            memcpy(pReply, pRec, 4);
            pReply[4] = 255;
            ok = VELKCANControllerRemoveCyclicCANMessage(pRec);
        }
        // A posted answer belongs to its receiver. After a failed command the post is skipped, and
        // the block is freed here, as it is when the post fails.
        if (!ok || !m_pHost->PostToTxMonitorFrame(WM_USER_CANMONITOR_CYCLICCANMESSAGE_REPLY, (WPARAM)pReply, 0))
            Pool().Free(pReply);
    }
    Pool().Free(pBlock);
}

void CVELKModell::OnStatusTimer()
{
    if (!m_bConnected)
        return;
    BYTE status[VELK_STATUS_SIZE];
    // A failed read also skips the blink step, so the indicator stands still while the tester does
    // not answer.
    if (!ReadStatus(status))
        return;
    // Only a status that differs from the stored one is posted. m_Status changes when the message
    // is handled, so a difference still waiting in the queue can be posted again by the next tick.
    if (memcmp(status, m_Status, sizeof(status)) != 0) {
        BYTE* p = (BYTE*)Pool().Get(VELK_STATUS_SIZE);
        if (p != NULL) {
            memcpy(p, status, VELK_STATUS_SIZE);
            // A block that could not be posted has no receiver, so it goes back to the pool here.
            if (!::PostMessageA(GetSafeHwnd(), WM_USER_VELKSTATUSCHANGED, (WPARAM)p, 0))
                Pool().Free(p);
        }
    }
    // A 0 means no message on that tick: eight ticks show 1, 2, 3, 2 with a pause after each, and
    // the counter wraps from 7 to 0.
    static const int phase[8] = {1, 0, 2, 0, 3, 0, 2, 0};
    if (phase[s_nIndicator] != 0)
        PostToMainWnd(WM_USER_SHOWINDICATOR, phase[s_nIndicator], 0);
    s_nIndicator = (s_nIndicator + 1) & 7;
}

void CVELKModell::OnStatusChanged(BYTE* pBlock)
{
    // HandleBlockMessage has checked the size, so the copy stays within the block. The block is
    // freed before the windows are told, since they read the stored status.
    memcpy(m_Status, pBlock, VELK_STATUS_SIZE);
    Pool().Free(pBlock);
    // At most one event is signaled at a time; a value outside the table resets them all. Threads
    // waiting for a state depend on the reset, or they would see a state already left.
    for (int i = 0; i < VELK_STATE_EVENT_COUNT; i++) {
        if (m_Status[2] == s_StateValues[i])
            ::SetEvent(m_hStateEvents[i]);
        else
            ::ResetEvent(m_hStateEvents[i]);
    }
    // Bytes 0 and 1 form a word, low byte first: 0x20 and 0x01 give 0x0120. The bits are collected
    // with OR, so an error stays recorded after the tester stops reporting it, and the version
    // bits from CheckVersions survive.
    m_wErrorFlags |= (WORD)(m_Status[0] | (m_Status[1] << 8));
    UpdateBusInfo();
    // The last three bytes of the 37-byte status. They are announced only when they differ from
    // the previous ones.
    if (memcmp(m_CanMonitorInfo, m_Status + 34, 3) != 0) {
        memcpy(m_CanMonitorInfo, m_Status + 34, 3);
        if (HWND h = m_pHost->GetMainWnd())
            ::SendMessageA(h, WM_USER_VELKCANMONITORINFOCHANGED, 0, 0);
    }
    // Sent, not posted, so the document and the main window have handled this status before the
    // error box below can open.
    if (HWND h = m_pHost->GetDocumentWnd())
        ::SendMessageA(h, WM_USER_VELKSTATUSCHANGED, 0, 0);
    if (HWND h = m_pHost->GetMainWnd())
        ::SendMessageA(h, WM_USER_VELKSTATUSCHANGED, 0, 0);
    // Tests the current status, not the collected m_wErrorFlags, in which the bit would stay set
    // and the box could never be armed again.
    if (m_Status[0] & 0x20) {
        if (!m_bFatalShown) {
            m_bFatalShown = TRUE; // before the box, so no second box while it is open
            m_pHost->ShowFatalError(CStringEx(IDS_GERAETEFEHLER_TEXT), CStringEx(IDS_GERAETEFEHLER_TITEL));
        }
    } else {
        m_bFatalShown = FALSE;
    }
}

BYTE CVELKModell::CalcBusLoad(DWORD dwCount, DWORD dwBaudrate)
{
    // The two highest counts are marks, not quantities, and have to be caught before the
    // calculation. 254 and 255 lie outside the 1 to 100 of a real result.
    if (dwCount == 0xFFFFFFFE)
        return 254;
    if (dwCount == 0xFFFFFFFF || dwBaudrate == 0)
        return 255; // no bit rate: no valid load instead of a division by zero
    // The factor 100.0 makes this a double calculation, so a large count does not overflow 32
    // bits. 125000 at a rate of 500000 gives 25; a count of 0 is raised to 1, and anything above
    // the rate is held at 100.
    double d = dwCount * 100.0 / dwBaudrate;
    d = std::min(100.0, std::max(1.0, d));
    return (BYTE)floor(d + 0.5);
}

void CVELKModell::UpdateBusInfo()
{
    // Takes status bytes 4 to 33, which end just before the three monitor bytes. Offsets into
    // m_BusInfo are thus 4 lower than in the status: the count at 6 is status byte 10.
    memcpy(m_BusInfo, m_Status + 4, 30);
    DWORD count;
    memcpy(&count, m_BusInfo + 6, 4);
    if (!m_bConnected) {
        m_bBusLoad = 255;
        m_nBusState = 0;
    } else {
        // The tester's codes are mapped, not copied: 3 becomes state 1, 2 stays 2, 1 becomes 3 and
        // 4 stays 4. Another code leaves the last state standing and changes only the load.
        switch (m_BusInfo[0]) {
            case 3:
                // The load needs the host's baud rate. Without project data both the state and the
                // load keep their previous values.
                if (m_pHost->HasProjectData()) {
                    m_nBusState = 1;
                    m_bBusLoad = CalcBusLoad(count, m_pHost->GetBaudrate());
                }
                break;
            case 2:
                m_nBusState = 2;
                m_bBusLoad = count == 0xFFFFFFFE ? 254 : 255;
                break;
            case 1:
                m_nBusState = 3;
                m_bBusLoad = count == 0xFFFFFFFE ? 254 : 255;
                break;
            case 4:
                m_nBusState = 4;
                m_bBusLoad = count == 0xFFFFFFFE ? 254 : 255;
                break;
            default: m_bBusLoad = count == 0xFFFFFFFE ? 254 : 255; break;
        }
    }
    if (HWND h = m_pHost->GetMainWnd())
        ::SendMessageA(h, WM_USER_VELKBUSINFOCHANGED, 0, 0);
    if (HWND h = m_pHost->GetDocumentWnd())
        ::SendMessageA(h, WM_USER_VELKBUSINFOCHANGED, 0, 0);
}

void CVELKModell::GetBusInfo(int* pState, short* pDiff, WORD* pSupply, BOOL* pLoadValid, BYTE* pLoad,
                             BYTE* pErrorFrames20)
{
    // Each pointer may be NULL when the caller does not need that value.
    if (pState)
        *pState = m_nBusState;
    // The fields are copied bytewise from fixed offsets; the block has no structure type of its
    // own.
    if (pDiff)
        memcpy(pDiff, m_BusInfo + 2, 2);
    if (pSupply)
        memcpy(pSupply, m_BusInfo + 4, 2);
    // Both marks, 254 and 255, count as invalid; the load is then handed out as 0, so pLoad alone
    // cannot tell a missing value.
    if (pLoadValid)
        *pLoadValid = m_bBusLoad <= 253;
    if (pLoad)
        *pLoad = m_bBusLoad <= 253 ? m_bBusLoad : 0;
    // These 20 bytes reach exactly to the end of the 30-byte block.
    if (pErrorFrames20)
        memcpy(pErrorFrames20, m_BusInfo + 10, 20);
}

BOOL CVELKModell::IsIdleWithBusTraffic() const
{
    // State 1 comes from status code 3 with project data present (see UpdateBusInfo).
    return m_bConnected && m_nRunMode == 0 && m_nBusState == 1;
}

BOOL CVELKModell::IsIdleWithStaticBus() const
{
    WORD supply;
    memcpy(&supply, m_BusInfo + 4, 2);
    // Accepts states 2, 3 and 4. State 0 is excluded because it stands for a closed tester or one
    // whose state has not been determined yet.
    return m_bConnected && m_nRunMode == 0 && m_nBusState != 0 && m_nBusState != 1 && supply < 1000;
}

BOOL CVELKModell::IsCanTypSupported(int type) const
{
    // The range is tested before the table is read, so -1 or 16 gives FALSE instead of reading
    // outside the 16 entries.
    return type >= 0 && type < 16 && m_CanTypes[type] == 0;
}

void CVELKModell::CheckCanTypeSupported(int type)
{
    if (!IsCanTypSupported(type))
        PostToMainWnd(WM_USER_SHOWCANTYPNOTSUPPORTEDDLG, 0, 0);
}

void CVELKModell::CheckVersions(WORD wFirmware, WORD wFpga)
{
    // Only the two version bits are worked out anew; the errors collected from the status stay.
    m_wErrorFlags &= (WORD)~0x3000;
    // FPGA 0x0140 is still flagged and 0x0141 passes; firmware 0x0213 is flagged and 0x0214
    // passes. DeviceErrorText names the same limits as separate numbers, so both places must
    // change together.
    if (wFpga <= 0x0140)
        m_wErrorFlags |= 0x2000;
    if (wFirmware < 0x0214)
        m_wErrorFlags |= 0x1000;
    if (m_wErrorFlags & 0x3000)
        PostToMainWnd(WM_USER_OPENABOUTDLG, 0, 0);
}

WORD CVELKModell::SerialFromString(LPCWSTR psz)
{
    int n = lstrlenW(psz);
    int last = -1;
    for (int i = 0; i < n; i++)
        if (psz[i] < L'0' || psz[i] > L'9')
            last = i;
    // The number is what follows the last character that is no digit, and that character must
    // stand at index 1 or later: "AB00123" gives 123, while "12345" and "A123" give 0. A null
    // string has length 0 and gives 0 too.
    if (last < 1)
        return 0;
    unsigned long v = 0;
    for (int i = last + 1; i < n; i++)
        v = v * 10 + (psz[i] - L'0');
    // Keeps the low 16 bits: 70000 becomes 4464.
    return (WORD)v;
}

BOOL CVELKModell::PostToMainWnd(UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND h = m_pHost->GetMainWnd();
    // FALSE means nothing was queued, so a caller that passes a block in wParam still owns it.
    return h != NULL && ::PostMessageA(h, msg, wParam, lParam);
}

BOOL CVELKModell::PostToActiveView(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The host is asked for a view only while it has a main window.
    HWND h = m_pHost->GetMainWnd() != NULL ? m_pHost->GetActiveViewWnd() : NULL;
    return h != NULL && ::PostMessageA(h, msg, wParam, lParam);
}

BOOL CVELKModell::PostToDocument(UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND h = m_pHost->GetMainWnd() != NULL ? m_pHost->GetDocumentWnd() : NULL;
    return h != NULL && ::PostMessageA(h, msg, wParam, lParam);
}

void CVELKModell::ShowStatus(LPCSTR pszFormat, ...)
{
    HWND h = m_pHost->GetMainWnd();
    if (h == NULL)
        return;
    // The text lives on this stack, so it must be sent, not posted. A call from another thread
    // therefore waits for the window's thread, the case WaitForThreadEnd provides for. Longer
    // texts are cut to 1023 characters.
    char sz[1024];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(sz, sizeof(sz), pszFormat, args);
    va_end(args);
    ::SendMessageA(h, WM_USER_SHOWSTATUS, (WPARAM)sz, 1);
}

// Measurement control.

void CVELKModell::SetEnable(BOOL a, BOOL b, BOOL c, BOOL d)
{
    // Idle is TRUE, TRUE, FALSE, FALSE. A running measurement other than an import has the first
    // two off and the fourth on; the third follows bStopFlag and is cleared by Stop.
    m_bEnable[0] = a;
    m_bEnable[1] = b;
    m_bEnable[2] = c;
    m_bEnable[3] = d;
}

void CVELKModell::StartMeasurement(VELK_MESSTHREAD kind, int nKind, int nView, int nRunMode, BOOL bStopFlag)
{
    m_pHost->PrepareMeasurement(nKind, nView);
    // Run mode and flags are set before the thread starts, so a thread that reads them at once
    // finds the new values.
    m_nRunMode = nRunMode;
    if (kind == VELK_THREAD_IMPORT)
        SetEnable(FALSE, FALSE, FALSE, FALSE);
    else
        SetEnable(FALSE, FALSE, bStopFlag, TRUE);
    if (!StartMessThread(kind)) {
        // No thread: leave nothing marked as running.
        m_nRunMode = 0;
        SetEnable(TRUE, TRUE, FALSE, FALSE);
    }
}

void CVELKModell::StartEinzelmessungEinTeilnehmer(int v)
{
    // The second argument goes to the host's PrepareMeasurement: 2 for one node, 1 for all nodes,
    // 3 for logger and import. The fourth is the run mode, 1 for a single and 2 for a continuous
    // measurement.
    StartMeasurement(VELK_THREAD_EINTEILNEHMER, 2, v, 1, FALSE);
}
void CVELKModell::StartDauermessungEinTeilnehmer(int v)
{
    // The third flag is raised only when the selected node index is -1.
    StartMeasurement(VELK_THREAD_EINTEILNEHMER, 2, v, 2, m_pHost->GetSelectedNodeIndex() == -1);
}
void CVELKModell::StartEinzelmessungAlleTeilnehmer(int v)
{
    StartMeasurement(VELK_THREAD_ALLETEILNEHMER, 1, v, 1, FALSE);
}
void CVELKModell::StartDauermessungAlleTeilnehmer(int v)
{
    StartMeasurement(VELK_THREAD_ALLETEILNEHMER, 1, v, 2, TRUE);
}
void CVELKModell::StartEinzelmessungLogger(int v)
{
    StartMeasurement(VELK_THREAD_LOGGER, 3, v, 1, FALSE);
}
void CVELKModell::StartDauermessungLogger(int v)
{
    StartMeasurement(VELK_THREAD_LOGGER, 3, v, 2, TRUE);
}

void CVELKModell::StartImport(int v, LPCSTR pszFile)
{
    // The import thread receives the address of this member, so the path is copied and outlives
    // the caller's string. A path too long for the buffer is cut, and NULL becomes an empty name.
    lstrcpynA(m_szImportFile, pszFile != NULL ? pszFile : "", sizeof(m_szImportFile));
    StartMeasurement(VELK_THREAD_IMPORT, 3, v, 2, FALSE);
}

void CVELKModell::Stop()
{
    // Turns a continuous run into a single one. The thread is neither signaled nor waited for
    // here; Abort does that.
    m_nRunMode = 1;
    SetEnable(FALSE, FALSE, FALSE, TRUE);
}

void CVELKModell::Abort(VELK_MESSTHREAD kind, BOOL bResetNode)
{
    // Returns only after the thread has ended, so the thread can no longer alter the state that is
    // set below.
    ShutdownMessThread(kind);
    m_nRunMode = 0;
    if (bResetNode)
        m_nMeasuredNode = -1;
    SetEnable(TRUE, TRUE, FALSE, FALSE);
    PostToActiveView(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, 0, 0);
}

BOOL CVELKModell::StartMessThread(VELK_MESSTHREAD kind)
{
    // Each kind has one slot. This frees the previous thread object and resets the stop event, so
    // the new thread does not start with an old stop request pending.
    ShutdownMessThread(kind);
    VELKTHREADPROC pfn = m_pHost->GetThreadProc(kind);
    if (pfn == NULL)
        return FALSE;
    // The import thread gets the file name as its argument, the others the model. Starting
    // suspended leaves time to clear the auto-delete flag and fill the slot before any of its code
    // runs.
    CWinThread* pThread = AfxBeginThread(
        pfn, kind == VELK_THREAD_IMPORT ? (LPVOID)m_szImportFile : (LPVOID)this,
        kind == VELK_THREAD_LOGGER ? THREAD_PRIORITY_BELOW_NORMAL : THREAD_PRIORITY_LOWEST, 0, CREATE_SUSPENDED);
    if (pThread == NULL)
        return FALSE;
    // Without this the object would delete itself when the thread ends, and IsMessThreadRunning
    // would use a dangling pointer. ShutdownMessThread deletes it instead.
    pThread->m_bAutoDelete = FALSE;
    m_pThreads[kind] = pThread;
    pThread->ResumeThread();
    PrintDebug(s_StartFormats[kind], (unsigned)pThread->m_nThreadID);
    return TRUE;
}

BOOL CVELKModell::IsMessThreadRunning(VELK_MESSTHREAD kind)
{
    // A wait of 0 ms only polls. A thread that has finished gives FALSE although its object still
    // fills the slot.
    return m_pThreads[kind] != NULL && ::WaitForSingleObject(m_pThreads[kind]->m_hThread, 0) == WAIT_TIMEOUT;
}

void CVELKModell::ShutdownMessThread(VELK_MESSTHREAD kind)
{
    if (CWinThread* pThread = m_pThreads[kind]) {
        // Must not be reached from the measurement thread itself, which would then wait for its
        // own end.
        if (IsMessThreadRunning(kind)) {
            PrintDebug("ShutdownMessThread_%s (0x%X)\r\n", s_ThreadNames[kind], (unsigned)pThread->m_nThreadID);
            ::SetEvent(m_hStopEvents[kind]);
            WaitForThreadEnd(pThread->m_hThread);
        }
        // Also done for a thread that ended on its own. The event is reset afterwards because such
        // a thread may have left the stop signal unconsumed.
        delete pThread;
        m_pThreads[kind] = NULL;
    }
    ::ResetEvent(m_hStopEvents[kind]);
}

void CVELKModell::WaitForThreadEnd(HANDLE hThread)
{
    // Without time limit, but messages that the thread sends to this thread's
    // windows (a status text, say) are handled meanwhile, so a thread that
    // waits for this one while it is told to stop still ends. Plugging and
    // unplugging are handled after the wait (see WindowProc).
    m_nWaitDepth++;
    // Only sent messages wake this wait. PeekMessage delivers them as a side effect, and
    // PM_NOREMOVE leaves posted messages in the queue for the normal loop.
    while (::MsgWaitForMultipleObjects(1, &hThread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        MSG msg;
        ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    m_nWaitDepth--;
    // A message handled during the wait may start another wait, hence a depth and not a flag: only
    // the outermost wait releases the queued changes.
    if (m_nWaitDepth == 0 && !m_DeferredChanges.empty())
        ::PostMessageA(GetSafeHwnd(), WM_VELK_DEFERRED_DEVICECHANGE, 0, 0);
}

void CVELKModell::DeferDeviceChange(WPARAM wParam, LPARAM lParam)
{
    const DEV_BROADCAST_HDR* pHdr = (const DEV_BROADCAST_HDR*)lParam;
    // Events without a data block, or with a size below the header or above 4096, are not queued.
    // The size is checked because it decides how many bytes are copied.
    if (pHdr == NULL || pHdr->dbch_size < sizeof(DEV_BROADCAST_HDR) || pHdr->dbch_size > 4096)
        return;
    // The data behind lParam is valid only while the message is being handled, so the queue needs
    // its own copy.
    std::vector<BYTE> copy((const BYTE*)pHdr, (const BYTE*)pHdr + pHdr->dbch_size);
    copy.push_back(0); // the name stays terminated whatever the size said
    m_DeferredChanges.emplace_back(wParam, std::move(copy));
    ::PostMessageA(GetSafeHwnd(), WM_VELK_DEFERRED_DEVICECHANGE, 0, 0);
}

void CVELKModell::ShutdownAllMessThreads()
{
    // One after the other; each call waits without a time limit, so the thread is gone when it
    // returns.
    ShutdownMessThread_EinTeilnehmer();
    ShutdownMessThread_AlleTeilnehmer();
    ShutdownMessThread_Logger();
    ShutdownMessThread_Import();
}

// Texts.

CStringA CVELKModell::GetDeviceNameText()
{
    const USB_DEVICE_INFO& info = GetCurrentInfo();
    CStringA strProduct = DeviceTextA(info.szProduct), strSerial = DeviceTextA(info.szSerialNumber);
    // An empty product or serial number is replaced by a text from the resources, so neither part
    // of the result is missing.
    if (strProduct.IsEmpty())
        strProduct = CStringEx(IDS_COMPANY_KEY);
    if (strSerial.IsEmpty())
        strSerial = CStringEx(IDS_SERIENNUMMER_LEER);
    return strProduct + "  " + CStringEx(IDS_SERIENNUMMER) + strSerial;
}

CStringA CVELKModell::GetDeviceInfoText()
{
    CStringA strNone = CStringEx(IDS_KEIN_GERAET);
    if (!m_bConnected)
        return strNone;
    BYTE dev[18];
    DWORD dwSize = sizeof(dev);
    // Bytes 15 and 16 of the standard 18-byte device descriptor are read below as the string
    // indexes of product and serial number, so a shorter answer counts as no device.
    if (GetDescriptor(dev, dwSize, 0, 1, 0, 0) != 0 || dwSize < sizeof(dev))
        return strNone;
    WCHAR wszProduct[256], wszSerial[256];
    GetStringText(dev[15], wszProduct, 256);
    GetStringText(dev[16], wszSerial, 256);

    BYTE types[VELK_CANTYPES_SIZE];
    // A dash stands for what could not be read, here as for the driver below.
    CStringA strTypes = VELKGetCanTypes(types) ? SupportedCanTypesText(types, TRUE) : CStringA("-");
    _STRUCT_VERSION ver;
    VELKReadVersion(&ver);
    CStringA strDriver = "-";
    BYTE drv[USBIO_DRIVER_INFO_SIZE];
    if (GetDriverInfo(drv) == 0) {
        WORD wApi, wDriver;
        DWORD dwBuild;
        memcpy(&wApi, drv, 2);
        memcpy(&wDriver, drv + 2, 2);
        memcpy(&dwBuild, drv + 4, 4);
        // The driver version is printed in decimal and the API version in hexadecimal: a driver
        // word 0x0205 with build 12 gives 2.05.12, an API word 0x0241 gives 2.41.
        strDriver.Format("%d.%02d.%d,  %s %X.%02X", HIBYTE(wDriver), LOBYTE(wDriver), (int)dwBuild,
                         (LPCSTR)CStringEx(IDS_API_VERSION), HIBYTE(wApi), LOBYTE(wApi));
    }
    CStringA text, line;
    line.Format(CStringEx(IDS_INFO_NAME), (LPCSTR)DeviceTextA(wszProduct));
    text += line;
    line.Format(CStringEx(IDS_INFO_SERIENNUMMER), (LPCSTR)DeviceTextA(wszSerial));
    text += line;
    line.Format(CStringEx(IDS_INFO_CANTYPEN), (LPCSTR)strTypes);
    text += line;
    // The resource text is the format string and must match the arguments: two strings here, one
    // in each of the other lines.
    line.Format(CStringEx(IDS_INFO_FIRMWARE), ver.strFirmware.c_str(), ver.strVersion.c_str());
    text += line;
    line.Format(CStringEx(IDS_INFO_FPGA), ver.strFpga.c_str());
    text += line;
    line.Format(CStringEx(IDS_INFO_TREIBER), (LPCSTR)strDriver);
    text += line;
    return text;
}

DWORD CVELKModell::ChangeSerialNumber()
{
    std::string strRead;
    // 0 stands for nothing written: not connected, the old number unreadable, or the dialog not
    // confirmed.
    if (!m_bConnected || !ReadSerialNumber(strRead))
        return 0;
    CStringA strSerial = strRead.c_str();
    BYTE types[VELK_CANTYPES_SIZE];
    // Entries the dialog leaves alone stay unsupported.
    memset(types, 255, sizeof(types));
    if (!m_pHost->RunChangeSerialNumberDlg(strSerial, types))
        return 0;
    // Both writes are tried even if the first fails, so a failed result can still mean that one of
    // them was stored.
    BOOL bTypes = VELKSetCanTypes(types);
    BOOL bSerial = WriteSerialNumber(strSerial);
    // Success only when the tester took both: a refused write must reach the user.
    return (bTypes && bSerial) ? SERIAL_CHANGE_WRITTEN : SERIAL_CHANGE_FAILED;
}

CStringA CVELKModell::SupportedCanTypesText(const BYTE* pTable16, BOOL bWrap)
{
    static const UINT names[5] = {0, IDS_CANTYP_CAN, IDS_CANTYP_CANOPEN, IDS_CANTYP_DEVICENET, IDS_CANTYP_J1939};
    CStringA text, line;
    for (int t = 1; t <= 15; t++) {
        // Only types 1 to 4 have a name; 5 to 15 are passed over whatever the table says. An entry
        // of 0 means supported.
        if (t > 4 || pTable16[t] != 0)
            continue;
        line += CStringEx(names[t]);
        line += ", ";
        // The separator counts towards the length: "CAN, CANopen, " would have 14 characters and
        // stay open, so the next name would still join that line before it breaks.
        if (bWrap && line.GetLength() > 14) {
            text += line;
            text += "\r\n\t\t";
            line.Empty();
        }
    }
    text += line;
    // The break must go first, because only then does the text end in the comma and blank that the
    // next step removes. An empty list passes both steps unchanged.
    if (text.GetLength() >= 4 && text.Right(4) == "\r\n\t\t")
        text = text.Left(text.GetLength() - 4);
    if (text.GetLength() >= 2)
        text = text.Left(text.GetLength() - 2);
    return text;
}

CStringA CVELKModell::DeviceErrorText(WORD wFlags)
{
    static const struct
    {
        WORD bit;
        UINT id;
    } lines[] = {
        {0x0001, IDS_FEHLER_FLASH_SCHREIBEN},  {0x0002, IDS_FEHLER_FLASH_CRC},
        {0x0004, IDS_FEHLER_FPGA_ANSPRECHBAR}, {0x0008, IDS_FEHLER_FPGA_TEST},
        {0x0010, IDS_FEHLER_FPGA_BOOTDATEN},   {0x0020, IDS_FEHLER_READY_PIN},
    };
    CStringA text, s;
    // Several bits give several lines in table order: 0x0021 lists the first and the last entry.
    for (const auto& l : lines)
        if (wFlags & l.bit)
            text += CStringEx(l.id) + "\r\n";
    if (wFlags & 0x1000) {
        // Major and minor part of the lowest firmware version that CheckVersions accepts, 0x0214.
        s.Format(CStringEx(IDS_FEHLER_FIRMWARE_VERSION), 2, 0x14);
        text += s + "\r\n";
    }
    if (wFlags & 0x2000) {
        // CheckVersions flags 0x0140 and below, so the lowest accepted FPGA version is 0x0141.
        s.Format(CStringEx(IDS_FEHLER_FPGA_VERSION), 1, 0x41);
        text += s + "\r\n";
    }
    if (text.IsEmpty() && wFlags == 0)
        return CStringEx(IDS_KEINE_FEHLER);
    // The code line comes first and shows the whole word, including bits without a text. If only
    // such bits are set, as with 0x0040, the text for an unknown error follows it.
    s.Format(CStringEx(IDS_FEHLERCODE), wFlags);
    if (text.IsEmpty())
        return s + CStringEx(IDS_UNBEKANNTER_FEHLER);
    return s + text;
}
