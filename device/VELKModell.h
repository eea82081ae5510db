// The device model: one tester at a time, its status poll and state events,
// bus information, the hidden window's handlers and the measurement control.
#pragma once

#include "DeviceSelectDlg.h"
#include "USBBasic.h"
#include "ThreadBufferPool.h"
#include "UsbIoThread.h"
#include "VELKCommand.h"

#include <afxstr.h>

#include <utility>
#include <vector>

#define VELK_POOL_BUDGET 102400
#define VELK_CAN_BUFFER_SIZE 12351
#define VELK_CAN_BUFFER_COUNT 100
#define VELK_CAN_BATCH_DELAY 5 // ms
#define VELK_DEBUG_BUFFER_SIZE 4096
#define VELK_DEBUG_BUFFER_COUNT 10

#define VELK_STATUS_TIMER 256
#define VELK_STATUS_INTERVAL 200
#define VELK_STATE_EVENT_COUNT 7

enum VELK_MESSTHREAD
{
    VELK_THREAD_EINTEILNEHMER = 0,
    VELK_THREAD_ALLETEILNEHMER,
    VELK_THREAD_LOGGER,
    VELK_THREAD_IMPORT,
    VELK_THREAD_COUNT
};

typedef UINT (*VELKTHREADPROC)(LPVOID pParam);

class CVELKDoc;

// What the model needs of the application, the document and the project data.
// The application installs its own; the default has no windows and no project.
class CVELKModellHost
{
public:
    virtual ~CVELKModellHost() {}
    virtual HWND GetMainWnd() { return NULL; }
    virtual HWND GetActiveViewWnd() { return NULL; }
    virtual HWND GetDocumentWnd() { return NULL; }
    virtual BOOL PostToTxMonitorFrame(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }
    // Any thread: the CAN-record reader's route to the receive monitor.
    virtual BOOL PostToRxMonitorFrame(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }
    // Tester debug text for the right pane of the output window.
    virtual void PrintOut2(LPCSTR /*pszText*/) {}
    // Project: selected baud-rate entry (22 register bytes), bit rate, CAN type.
    virtual BOOL GetBaudrateRegister(BYTE* /*pRegister22*/) { return FALSE; }
    virtual BOOL HasProjectData() { return FALSE; }
    virtual DWORD GetBaudrate() { return 0; }
    virtual BOOL IsCanTypeChosen() { return FALSE; }
    virtual int GetCanTyp() { return 0; }
    virtual void SetVersionen(WORD /*wSerial*/, WORD /*wFirmware*/, WORD /*wFpga*/) {}
    // Measurement start: measurement list, node list, views (kind 1 all, 2 one node, 3 logger/import).
    virtual void PrepareMeasurement(int /*nKind*/, int /*nView*/) {}
    virtual int GetSelectedNodeIndex() { return -1; }
    // The thread procedure of a measurement kind (NULL: none available).
    virtual VELKTHREADPROC GetThreadProc(VELK_MESSTHREAD /*kind*/) { return NULL; }
    // The fatal-error box; the default shows the message box.
    virtual void ShowFatalError(LPCSTR pszText, LPCSTR pszCaption)
    {
        ::MessageBoxA(NULL, pszText, pszCaption, MB_OK | MB_ICONERROR);
    }
    // The project document (the first document of the first template); NULL: none.
    virtual CVELKDoc* GetDocument() { return NULL; }
    // The modal serial-number dialog: strSerial holds the tester's serial number
    // before; TRUE (OK) with the new serial number and the CAN-type block to write.
    virtual BOOL RunChangeSerialNumberDlg(CStringA& /*strSerial*/, BYTE* /*pCanTypes16*/) { return FALSE; }
};

class CVELKModell : public CUSBBasic
{
public:
    CVELKModell();
    ~CVELKModell() override;

    void SetHost(CVELKModellHost* pHost) { m_pHost = pHost != NULL ? pHost : &m_DefaultHost; }
    CThreadBufferPool& Pool() { return m_Pool; }
    void SetLogProc(VELKLOGPROC pfn, void* pContext)
    {
        m_pfnLog = pfn;
        m_pLogContext = pContext;
    }

    DWORD Initialize(HWND hMainWnd);
    BOOL OpenDevice(const USB_DEVICE_INFO& info);
    void CloseDevice();

    // The tester-selection dialog (created hidden by Initialize): shown so
    // that the user picks a tester, hidden before a theme switch; both only
    // while its window exists.
    void ShowDeviceSelectDlg();
    void HideDeviceSelectDlg();
    // NULL before Initialize.
    CDeviceSelectDlg* GetDeviceSelectDlg() const { return m_pDeviceSelectDlg; }

    void OnDeviceConnected(USB_DEVICE_INFO* pInfo) override;
    void OnDeviceRemoved(USB_DEVICE_INFO* pInfo) override;
    LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL IsConnected() const { return m_bConnected; }
    BOOL IsMeasurementRunning() const { return m_nRunMode != 0; }
    int GetRunMode() const { return m_nRunMode; }
    void SetRunMode(int n) { m_nRunMode = n; }
    int GetMeasuredNodeIndex() const { return m_nMeasuredNode; }
    void SetMeasuredNodeIndex(int n) { m_nMeasuredNode = n; }
    void GetBusInfo(int* pState, short* pDiff, WORD* pSupply, BOOL* pLoadValid, BYTE* pLoad, BYTE* pErrorFrames20);
    BYTE GetBusauslastung() const { return m_bBusLoad; }
    int GetBusState() const { return m_nBusState; }
    BOOL IsIdleWithBusTraffic() const;
    BOOL IsIdleWithStaticBus() const;
    // 255 while no level has been read from the open tester.
    BYTE GetDebugLevel() const { return m_bDebugLevel; }
    BOOL HasErrorFlags(WORD mask) const { return (m_wErrorFlags & mask) != 0; }
    WORD GetErrorFlags() const { return m_wErrorFlags; }
    BOOL IsCanTypSupported(int type) const;
    CVELKDoc* GetDocument() { return m_pHost->GetDocument(); }
    // Results of ChangeSerialNumber.
    enum
    {
        SERIAL_CHANGE_WRITTEN = 0x01, // the CAN types and the serial number were written
        SERIAL_CHANGE_FAILED = 0x02   // a write failed (the other one was still tried)
    };
    // Reads the serial number, runs the serial-number dialog and writes what it
    // gives; 0 when nothing was written (no tester, no serial number, Cancel).
    DWORD ChangeSerialNumber();
    void CheckCanTypeSupported(int type);
    const BYTE* GetStatus() const { return m_Status; }
    const BYTE* GetCanMonitorInfo() const { return m_CanMonitorInfo; }
    HANDLE GetStateEvent(int i) const { return m_hStateEvents[i]; }
    HANDLE GetStopEvent(VELK_MESSTHREAD k) const { return m_hStopEvents[k]; }
    HANDLE GetResultTakenEvent() const { return m_hResultTaken; }
    BOOL GetEnableFlag(int i) const { return m_bEnable[i]; }
    // Enable flags of start single, start continuous, stop and abort.
    void SetEnable(BOOL a, BOOL b, BOOL c, BOOL d);
    LPCSTR GetImportFileName() const { return m_szImportFile; }
    // Set while the segment view's configuration sheet (the wiring test) is
    // open: the info bar then skips its refreshes.
    void SetConfigSheet(BOOL bOpen) { m_bConfigSheet = bOpen; }
    BOOL IsConfigSheet() const { return m_bConfigSheet; }

    BOOL PostToMainWnd(UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL PostToActiveView(UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL PostToDocument(UINT msg, WPARAM wParam, LPARAM lParam);
    void ShowStatus(LPCSTR pszFormat, ...) __attribute__((format(ms_printf, 2, 3)));

    // Measurement control.
    void StartEinzelmessungEinTeilnehmer(int nView);
    void StartDauermessungEinTeilnehmer(int nView);
    void StartEinzelmessungAlleTeilnehmer(int nView);
    void StartDauermessungAlleTeilnehmer(int nView);
    void StartEinzelmessungLogger(int nView);
    void StartDauermessungLogger(int nView);
    void StartImport(int nView, LPCSTR pszFile);
    void StopMessungEinTeilnehmer() { Stop(); }
    void StopMessungAlleTeilnehmer() { Stop(); }
    void StopMessungLogger() { Stop(); }
    void AbortMessungEinTeilnehmer() { Abort(VELK_THREAD_EINTEILNEHMER, FALSE); }
    void AbortMessungAlleTeilnehmer() { Abort(VELK_THREAD_ALLETEILNEHMER, TRUE); }
    void AbortMessungLogger() { Abort(VELK_THREAD_LOGGER, TRUE); }
    // Each start first shuts down the thread of its kind; FALSE: no thread.
    BOOL StartMessThread_EinTeilnehmer() { return StartMessThread(VELK_THREAD_EINTEILNEHMER); }
    BOOL StartMessThread_AlleTeilnehmer() { return StartMessThread(VELK_THREAD_ALLETEILNEHMER); }
    BOOL StartMessThread_Logger() { return StartMessThread(VELK_THREAD_LOGGER); }
    BOOL StartMessThread_Import() { return StartMessThread(VELK_THREAD_IMPORT); }
    void ShutdownMessThread_EinTeilnehmer() { ShutdownMessThread(VELK_THREAD_EINTEILNEHMER); }
    void ShutdownMessThread_AlleTeilnehmer() { ShutdownMessThread(VELK_THREAD_ALLETEILNEHMER); }
    void ShutdownMessThread_Logger() { ShutdownMessThread(VELK_THREAD_LOGGER); }
    void ShutdownMessThread_Import() { ShutdownMessThread(VELK_THREAD_IMPORT); }
    void ShutdownAllMessThreads();
    BOOL IsMessThreadRunning(VELK_MESSTHREAD kind);

    // Texts.
    CStringA GetDeviceNameText();
    // The about box's tester text, read afresh from the tester.
    CStringA GetDeviceInfoText();
    CStringA GetSupportedCanTypesText(BOOL bWrap) { return SupportedCanTypesText(m_CanTypes, bWrap); }
    CStringA GetDeviceErrorText() { return DeviceErrorText(m_wErrorFlags); }
    static CStringA SupportedCanTypesText(const BYTE* pTable16, BOOL bWrap);
    static CStringA DeviceErrorText(WORD wFlags);
    static WORD SerialFromString(LPCWSTR pszSerial);
    static BYTE CalcBusLoad(DWORD dwCount, DWORD dwBaudrate);

    // The four pipes (0x02, 0x81, 0x83, 0x85) of a configured tester; all four
    // are tried, the first failure's code is returned and then none stays bound.
    DWORD OpenPipes(int nNumber, void* list, const GUID* pGuid, DWORD* pdwStatus4 = NULL);
    void ClosePipes();
    // Binds the command pipe to 0x02 and the reply pipe to 0x81 of a tester
    // whose configuration is set; 0 or the first failure's code.
    DWORD OpenCommandPipes(int nNumber, void* list, const GUID* pGuid);
    // Unbinds and closes both; the packet size is learned again for the next tester.
    void CloseCommandPipes();
    CUsbIoPipe& CommandPipe() { return m_CommandPipe; }
    CUsbIoPipe& ReplyPipe() { return m_ReplyPipe; }
    CRITICAL_SECTION* GetCommandLock() { return &m_csKommando; }
    void StartCANMessageThread();
    void StopCANMessageThread();
    void StartDebugThread();
    void StopDebugThread();
    CVELKReaderCANMessage& CANReader() { return m_CANReader; }
    CVELKReaderDebug& DebugReader() { return m_DebugReader; }

    // Command protocol.
    DWORD VELKKommando(_STRUCT_KOMMANDO* pRequest, _STRUCT_KOMMANDO* pReply, DWORD dwTimeout, BYTE attempts);
    static WORD CalcChecksum(const BYTE* pData, DWORD dwCount);
    DWORD WriteRequest(_STRUCT_KOMMANDO* pFrame, DWORD dwTimeout);
    DWORD ReadReply(_STRUCT_KOMMANDO* pFrame, DWORD dwTimeout, DWORD* pdwBytes = NULL);
    void PrintDebug(LPCSTR pszFormat, ...) __attribute__((format(ms_printf, 2, 3)));
    void PrintUsbError(DWORD dwCode);
    WORD GetMaxPacketSize() const { return m_wMaxPacketSize; }

    // Command set.
    BOOL VELKResetController();
    BOOL ReadStatus(BYTE* pStatus37);
    BOOL VELKWriteDeviceTime(DWORD dwSeconds, WORD wMilliseconds);
    BOOL VELKWriteMemory(DWORD dwAddress, const BYTE* pData, WORD wCount);
    BOOL VELKCopyMemory(DWORD dwSource, DWORD dwDestination, DWORD dwCount, BYTE flag);
    BOOL VELKReadVersion(_STRUCT_VERSION* pVersion);
    BOOL VELKSetBaudrate(const BYTE* pRegister22);
    BOOL VELKReadDebugLevel();
    BOOL VELKWriteDebugLevel(BYTE level);
    BOOL VELKSetErrorFrameCounter(BYTE b0, BYTE b1);
    BOOL VELKSetBusauslastung(BYTE b0, BYTE b1);
    BOOL VELKGetCanTypes(BYTE* pTable16);
    BOOL VELKSetCanTypes(const BYTE* pTable16);
    BOOL VELKStopM0();
    BOOL VELKStartM0(const BYTE* pParam24);
    BOOL VELKReadM0(BYTE* pResult12);
    BOOL VELKStartM1(const BYTE* pParam4);
    BOOL VELKStopM1();
    BOOL VELKReadM1(BYTE* pResult5);
    BOOL VELKStartM2(const BYTE* pParam10);
    BOOL VELKStopM2();
    BOOL VELKReadM2(BYTE* pResult10324);
    BOOL VELKStartM3(const BYTE* pParam8);
    BOOL VELKStopM3();
    BOOL VELKReadM3(BYTE* pResult35);
    BOOL VELKStartM4(const BYTE* pParam24);
    BOOL VELKStopM4();
    BOOL VELKReadM4(BYTE* pResult4102);
    BOOL VELKStartM5(const BYTE* pParam17);
    BOOL VELKStopM5OnNextTrigger();
    BOOL VELKStopM5();
    BOOL VELKReadM5A(BYTE* pResult1018);
    BOOL VELKReadM5B(BYTE* pResult10314);
    BOOL VELKStartM6(const BYTE* pParam35);
    BOOL VELKStopM6();
    BOOL VELKReadM6(BYTE* pResult4);
    BOOL VELKStartP0(const BYTE* pParam2);
    BOOL VELKStopP0();
    BOOL VELKReadP0(BYTE* pResult10);
    BOOL VELKCANControllerSetConfiguration(const BYTE* pConfig2061);
    BOOL VELKCANControllerSendCANMessage(const BYTE* pRecord21);
    BOOL VELKCANControllerAddCyclicCANMessage(const BYTE* pRecord21, BYTE* pReply5);
    BOOL VELKCANControllerRemoveCyclicCANMessage(const BYTE* pRecord21);

    // Serial number through vendor requests.
    BOOL ReadSerialNumber(std::string& strSerial);
    BOOL WriteSerialNumber(LPCSTR pszSerial);

    // Handlers (also called directly by tests).
    void OnStatusTimer();
    void OnStatusChanged(BYTE* pBlock);

private:
    enum
    {
        CMD_NO_REPLY = 0x01,   // write only, no read
        CMD_ANY_LENGTH = 0x02, // reply length not checked
        CMD_SILENT = 0x04,     // no log line at all
        CMD_EMPTY_NOT_READY = 0x08,
    };
    BOOL Command(LPCSTR pszLogName, BYTE code, const void* pPayload, WORD wPayload, void* pReply, WORD wReply,
                 DWORD dwTimeout = 500, BYTE attempts = 5, UINT nFlags = 0, WORD* pwReplyLength = NULL);
    BOOL LearnMaxPacketSize();
    void StartReader(CUsbIoThread& reader, LPCSTR pszName, DWORD dwSize, int nCount);
    void StopReader(CUsbIoThread& reader, LPCSTR pszName);
    void UpdateBusInfo();
    void CheckVersions(WORD wFirmware, WORD wFpga);
    // The one body of the four StartMessThread_ and ShutdownMessThread_ functions.
    BOOL StartMessThread(VELK_MESSTHREAD kind);
    void ShutdownMessThread(VELK_MESSTHREAD kind);
    void StartMeasurement(VELK_MESSTHREAD kind, int nKind, int nView, int nRunMode, BOOL bStopFlag);
    void Stop();
    void Abort(VELK_MESSTHREAD kind, BOOL bResetNode);
    void ResetState();
    void HandleBlockMessage(UINT message, void* pBlock);
    void WaitForThreadEnd(HANDLE hThread);
    void DeferDeviceChange(WPARAM wParam, LPARAM lParam);

    static BOOL PostCanRecord(UINT msg, WPARAM wParam, LPARAM lParam, void* pContext);

    CVELKModellHost m_DefaultHost;
    CVELKModellHost* m_pHost;
    BOOL m_bEnable[4];
    BOOL m_bConfigSheet;
    BYTE m_Status[VELK_STATUS_SIZE];
    volatile int m_nRunMode;
    HANDLE m_hResultTaken;
    CThreadBufferPool m_Pool;
    BYTE m_CanTypes[16];
    BYTE m_BusInfo[30];
    BYTE m_CanMonitorInfo[3];
    int m_nBusState;
    BYTE m_bBusLoad;
    WORD m_wErrorFlags;
    BOOL m_bConnected;
    CDeviceSelectDlg* m_pDeviceSelectDlg;
    CUsbIoPipe m_CommandPipe;
    CUsbIoPipe m_ReplyPipe;
    CVELKReaderCANMessage m_CANReader;
    CVELKReaderDebug m_DebugReader;
    BYTE m_bDebugLevel;
    UINT_PTR m_nStatusTimer;
    // Worker-thread objects kept by the model (no auto-delete), deleted when shut down.
    CWinThread* m_pThreads[VELK_THREAD_COUNT];
    HANDLE m_hStopEvents[VELK_THREAD_COUNT];
    HANDLE m_hStateEvents[VELK_STATE_EVENT_COUNT];
    CRITICAL_SECTION m_csKommando;
    volatile int m_nMeasuredNode;
    char m_szImportFile[260];
    BOOL m_bFatalShown;
    HWND m_hMainWnd;
    int m_nWaitDepth; // waiting for a measurement thread
    std::vector<std::pair<WPARAM, std::vector<BYTE>>> m_DeferredChanges;
    WORD m_wMaxPacketSize; // of the command endpoint, learned at the first write
    VELKLOGPROC m_pfnLog;
    void* m_pLogContext;
};

// The one model of the program.
extern CVELKModell* g_pVELKModell;
