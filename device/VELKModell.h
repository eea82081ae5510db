// The device model: one tester at a time, its status poll and state events,
// bus information, the hidden window's handlers and the measurement control.
#pragma once

#include "DeviceSelect.h"
#include "USBBasic.h"
#include "VELKDeviceLink.h"

#include <afxstr.h>

#include <utility>
#include <vector>

#define VELK_STATUS_TIMER 256
#define VELK_STATUS_INTERVAL 200
// Looks again at a tester the user picked while it was in use (DeviceSelect.cpp).
#define VELK_SELECT_LOOK_TIMER 257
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
    // Tester-selection dialog handlers; FALSE leaves the decision to the
    // model's selection logic (CVELKModell::GetDeviceSelect).
    virtual BOOL OnDeviceConnected(USB_DEVICE_INFO* /*pInfo*/) { return FALSE; }
    virtual BOOL OnDeviceRemoved(USB_DEVICE_INFO* /*pInfo*/) { return FALSE; }
    // Show or hide the tester-selection dialog (several testers to choose from).
    virtual void ShowDeviceSelectDlg() {}
    virtual void HideDeviceSelectDlg() {}
    // Creates the tester-selection dialog hidden (before the first scan).
    virtual void CreateDeviceSelectDlg() {}
    // Refills the dialog's rows from the selection logic's copy of the
    // tester list (after each plug and unplug report).
    virtual void FillDeviceSelectList() {}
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
    CVELKDeviceLink& Link() { return m_Link; }
    CThreadBufferPool& Pool() { return m_Link.Pool(); }

    DWORD Initialize(HWND hMainWnd);
    BOOL OpenDevice(const USB_DEVICE_INFO& info);
    void CloseDevice();

    // The tester-selection dialog: shown when there are several testers to
    // choose from, hidden before a theme switch.
    void ShowDeviceSelectDlg() { m_pHost->ShowDeviceSelectDlg(); }
    void HideDeviceSelectDlg() { m_pHost->HideDeviceSelectDlg(); }
    void FillDeviceSelectList() { m_pHost->FillDeviceSelectList(); }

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
    BYTE GetDebugLevel() const { return m_Link.GetDebugLevel(); }
    BOOL HasErrorFlags(WORD mask) const { return (m_wErrorFlags & mask) != 0; }
    WORD GetErrorFlags() const { return m_wErrorFlags; }
    BOOL IsCanTypSupported(int type) const;
    CVELKDoc* GetDocument() { return m_pHost->GetDocument(); }
    CDeviceSelect& GetDeviceSelect() { return m_Select; }
    // Reads the serial number, runs the serial-number dialog and writes what it
    // gives; bit 0 set when the CAN types or the serial number were written.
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
    BOOL StartMessThread(VELK_MESSTHREAD kind);
    void ShutdownMessThread(VELK_MESSTHREAD kind);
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

    // Handlers (also called directly by tests).
    void OnStatusTimer();
    void OnStatusChanged(BYTE* pBlock);

private:
    void UpdateBusInfo();
    void CheckVersions(WORD wFirmware, WORD wFpga);
    void StartMeasurement(VELK_MESSTHREAD kind, int nKind, int nView, int nRunMode, BOOL bStopFlag);
    void Stop();
    void Abort(VELK_MESSTHREAD kind, BOOL bResetNode);
    void ResetState();
    void HandleBlockMessage(UINT message, void* pBlock);
    void ShowSelectAction(DEVICESELECT_ACTION action);
    void WaitForThreadEnd(HANDLE hThread);
    void DeferDeviceChange(WPARAM wParam, LPARAM lParam);

    static BOOL PostCanRecord(UINT msg, WPARAM wParam, LPARAM lParam, void* pContext);

    CVELKModellHost m_DefaultHost;
    CVELKModellHost* m_pHost;
    CVELKDeviceLink m_Link;
    CDeviceSelect m_Select;
    BOOL m_bEnable[4];
    BOOL m_bConfigSheet;
    BYTE m_Status[VELK_STATUS_SIZE];
    volatile int m_nRunMode;
    HANDLE m_hResultTaken;
    BYTE m_CanTypes[16];
    BYTE m_BusInfo[30];
    BYTE m_CanMonitorInfo[3];
    int m_nBusState;
    BYTE m_bBusLoad;
    WORD m_wErrorFlags;
    BOOL m_bConnected;
    UINT_PTR m_nStatusTimer;
    HANDLE m_hThreads[VELK_THREAD_COUNT];
    DWORD m_dwThreadIds[VELK_THREAD_COUNT];
    HANDLE m_hStopEvents[VELK_THREAD_COUNT];
    HANDLE m_hStateEvents[VELK_STATE_EVENT_COUNT];
    volatile int m_nMeasuredNode;
    char m_szImportFile[260];
    BOOL m_bFatalShown;
    HWND m_hMainWnd;
    int m_nWaitDepth; // waiting for a measurement thread
    std::vector<std::pair<WPARAM, std::vector<BYTE>>> m_DeferredChanges;
};

// The one model of the program.
extern CVELKModell* g_pVELKModell;
