// The device model against emulated testers: opening on plug, closing on
// unplug, the status poll and its events, bus information, block handlers,
// measurement control and the texts.
#include <gtest/gtest.h>

#include "TestWindow.h"

#include "device/VELKLogQueue.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "platform/usbio/UsbEmu.h"
#include "platform/afx/testing/afxtest.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Recorded
{
    UINT msg;
    WPARAM wParam;
    std::string text;
};

std::vector<Recorded> g_Main;

LRESULT CALLBACK MainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= 0xC000) {
        Recorded r{message, wParam, ""};
        if (message == WM_USER_SHOWSTATUS)
            r.text = (LPCSTR)wParam;
        g_Main.push_back(r);
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

HWND CreateMain()
{
    return CreateTestWindow("model-test-main", MainProc);
}

std::string LastStatusText()
{
    for (auto it = g_Main.rbegin(); it != g_Main.rend(); ++it)
        if (it->msg == WM_USER_SHOWSTATUS)
            return it->text;
    return "<none>";
}

int Count(UINT msg)
{
    int n = 0;
    for (auto& r : g_Main)
        n += r.msg == msg;
    return n;
}

void AppendLog(LPCSTR pszText, void* pContext)
{
    *(std::string*)pContext += pszText;
}

// A measurement thread that keeps the command lock busy until told to stop.
template <VELK_MESSTHREAD kind>
UINT BusyThread(LPVOID pParam)
{
    CVELKModell* pModel = (CVELKModell*)pParam;
    HANDLE hStop = pModel->GetStopEvent(kind);
    BYTE status[37];
    while (::WaitForSingleObject(hStop, 0) == WAIT_TIMEOUT)
        pModel->ReadStatus(status);
    return 0;
}

// The transmit monitor's frame window: keeps what the model posts back and
// returns reply blocks to the pool, as the frame does.
struct TxRecord
{
    UINT msg;
    WPARAM wParam;
    std::vector<BYTE> reply;
};

std::vector<TxRecord> g_Tx;
CThreadBufferPool* g_pTxPool = NULL;

LRESULT CALLBACK TxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER_CANCONTROLLER_SEND_CANMESSAGE_RETURN) {
        g_Tx.push_back({message, wParam, {}});
        return 0;
    }
    if (message == WM_USER_CANMONITOR_CYCLICCANMESSAGE_REPLY) {
        const BYTE* p = (const BYTE*)wParam;
        g_Tx.push_back({message, 0, std::vector<BYTE>(p, p + 5)});
        g_pTxPool->Free((void*)wParam);
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

HWND CreateTx()
{
    return CreateTestWindow("model-test-tx", TxProc);
}

// A pool block holding the given bytes.
BYTE* PoolBlock(CVELKModell& model, const std::vector<BYTE>& bytes)
{
    BYTE* p = (BYTE*)model.Pool().Get((DWORD)bytes.size());
    if (p != NULL)
        memcpy(p, bytes.data(), bytes.size());
    return p;
}

// A measurement thread as the real ones wait: it hands a result to the
// document and waits for it to be taken, always together with its stop event.
UINT WaitsForDocument(LPVOID pParam)
{
    CVELKModell* pModel = (CVELKModell*)pParam;
    HANDLE h[2] = {pModel->GetStopEvent(VELK_THREAD_ALLETEILNEHMER), pModel->GetResultTakenEvent()};
    for (;;) {
        void* p = pModel->Pool().Get(35);
        if (p != NULL && !pModel->PostToDocument(WM_USER_FROMMESSTHREAD_NEWM3READDATA, (WPARAM)p, 0))
            pModel->Pool().Free(p);
        if (::WaitForMultipleObjects(2, h, FALSE, INFINITE) == WAIT_OBJECT_0)
            return 0;
    }
}

// A measurement thread that shows status texts (sent to the main window) until stopped.
UINT SendsStatus(LPVOID pParam)
{
    CVELKModell* pModel = (CVELKModell*)pParam;
    while (::WaitForSingleObject(pModel->GetStopEvent(VELK_THREAD_EINTEILNEHMER), 0) == WAIT_TIMEOUT)
        pModel->ShowStatus("%s", "Messung");
    return 0;
}

// A measurement thread that, told to stop, sends its stop command; the tester
// is pulled out by that command (the platform then tells the main thread,
// which is waiting for this thread).
UINT StopsWithUnplug(LPVOID pParam)
{
    CVELKModell* pModel = (CVELKModell*)pParam;
    ::WaitForSingleObject(pModel->GetStopEvent(VELK_THREAD_ALLETEILNEHMER), INFINITE);
    pModel->VELKStopM3();
    return 0;
}

// Ends the process when an event is not set in time (a deadlock would hang the test run).
class CWatchdog
{
public:
    explicit CWatchdog(DWORD dwMs) : m_dwMs(dwMs)
    {
        m_hDone = ::CreateEventA(NULL, TRUE, FALSE, NULL);
        m_hThread = ::CreateThread(NULL, 0, Proc, this, 0, NULL);
    }
    ~CWatchdog()
    {
        ::SetEvent(m_hDone);
        ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        ::CloseHandle(m_hDone);
    }

private:
    static DWORD WINAPI Proc(LPVOID p)
    {
        CWatchdog* pThis = (CWatchdog*)p;
        if (::WaitForSingleObject(pThis->m_hDone, pThis->m_dwMs) == WAIT_TIMEOUT) {
            fprintf(stderr, "deadlock: not done after %lu ms\n", pThis->m_dwMs);
            fflush(stderr);
            ::ExitProcess(3);
        }
        return 0;
    }
    DWORD m_dwMs;
    HANDLE m_hDone;
    HANDLE m_hThread;
};

class CTestHost : public CVELKModellHost
{
public:
    HWND GetMainWnd() override { return hMain; }
    BOOL HasProjectData() override { return TRUE; }
    DWORD GetBaudrate() override { return 500000; }
    void ShowFatalError(LPCSTR, LPCSTR pszCaption) override { fatal.push_back(pszCaption); }
    void PrintOut2(LPCSTR psz) override { debug += psz; }
    VELKTHREADPROC GetThreadProc(VELK_MESSTHREAD kind) override
    {
        static const VELKTHREADPROC procs[] = {BusyThread<VELK_THREAD_EINTEILNEHMER>,
                                               BusyThread<VELK_THREAD_ALLETEILNEHMER>, BusyThread<VELK_THREAD_LOGGER>,
                                               BusyThread<VELK_THREAD_IMPORT>};
        if (procsOverride[kind] != NULL)
            return procsOverride[kind];
        return bThreads ? procs[kind] : NULL;
    }
    HWND GetDocumentWnd() override { return hDoc; }
    int GetSelectedNodeIndex() override { return nSelected; }
    BOOL PostToTxMonitorFrame(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        return hTx != NULL && ::PostMessageA(hTx, msg, wParam, lParam);
    }
    BOOL RunChangeSerialNumberDlg(CStringA& strSerial, BYTE* pCanTypes16) override
    {
        strDlgSerial = strSerial;
        if (!bDlgOk)
            return FALSE;
        strSerial = strNewSerial;
        memcpy(pCanTypes16, newTypes, 16);
        return TRUE;
    }

    HWND hMain = NULL;
    HWND hTx = NULL;
    HWND hDoc = NULL;
    VELKTHREADPROC procsOverride[VELK_THREAD_COUNT] = {};
    CStringA strDlgSerial, strNewSerial;
    BYTE newTypes[16] = {};
    BOOL bDlgOk = FALSE;
    std::vector<std::string> fatal;
    std::string debug;
    BOOL bThreads = TRUE;
    int nSelected = -1;
};

std::vector<BYTE> Bytes21(BYTE b0, BYTE b1, BYTE b2, BYTE b3)
{
    std::vector<BYTE> v = {b0, b1, b2, b3};
    for (int i = 4; i < 21; i++)
        v.push_back((BYTE)(0xA0 + i));
    return v;
}

EMU_TESTER_CONFIG WithTraffic()
{
    EMU_TESTER_CONFIG c;
    EMU_NODE n = {};
    n.dwRawId = 0x123;
    c.nodes.push_back(n);
    return c;
}

// The selection dialog's window is shown.
bool DialogShown(CVELKModell& model)
{
    CDeviceSelectDlg* pDlg = model.GetDeviceSelectDlg();
    return pDlg != NULL && pDlg->GetSafeHwnd() != NULL && pDlg->IsWindowVisible();
}

// The rows of the selection dialog's list as shown.
std::vector<std::string> DialogRows(CVELKModell& model)
{
    std::vector<std::string> rows;
    CListCtrlEx& list = model.GetDeviceSelectDlg()->m_List;
    for (int i = 0; i < list.GetItemCount(); i++)
        rows.push_back((LPCSTR)list.GetItemText(i, 0));
    return rows;
}

// The row selected in the selection dialog's list; -1 none.
int DialogSelectedRow(CVELKModell& model)
{
    return model.GetDeviceSelectDlg()->m_List.GetNextItem(-1, LVNI_SELECTED);
}

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UsbIoSetBackend(CUsbEmuBus::Get());
        g_Main.clear();
        host.hMain = CreateMain();
        model = std::make_unique<CVELKModell>();
        // The selection dialog reaches the program's one model.
        g_pVELKModell = model.get();
        model->SetHost(&host);
        model->SetLogProc(AppendLog, &log);
    }
    void TearDown() override
    {
        model.reset();
        ::DestroyWindow(host.hMain);
        UsbIoSetBackend(NULL);
    }

    CTestHost host;
    std::unique_ptr<CVELKModell> model;
    std::string log;
};

} // namespace

TEST_F(ModelTest, PlugOpensUnplugClosesReplugReopens)
{
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_FALSE(g_Main.empty());
    EXPECT_EQ("Kein Ondrafix vorhanden", g_Main[0].text);
    EXPECT_FALSE(model->IsConnected());

    CEmuTester tester(WithTraffic());
    tester.Plug();
    ASSERT_TRUE(model->IsConnected());
    // The test polls itself: the status timer's own poll, 200 ms on (soon on a
    // loaded machine), would take the status change before the test's first poll.
    ::KillTimer(model->GetSafeHwnd(), VELK_STATUS_TIMER);
    EXPECT_EQ(1, CUsbEmuBus::Get()->GetOpenHandleCount(&tester) >= 1);
    // The start-up commands in their order (no baud-rate entry in this project).
    std::vector<BYTE> codes;
    for (auto& f : tester.GetFrames())
        codes.push_back(f[6]);
    EXPECT_EQ((std::vector<BYTE>{0x0A, 0x04, 0x0D, 0x0C, 0x0E, 0x07}), codes);
    EXPECT_EQ("OnDeviceConnected : 71301-00/12345\r\n"
              "Setze neue Konfiguration ... OK\r\n"
              "Öffnen der Pipes ... OK\r\n"
              "Starten des CANMessageThread ... CANMessageThread gestartet.\r\n"
              "Starten des DebugThread ... DebugThread gestartet.\r\n"
              "VELKReadDebugLevel ... OK\r\n"
              "VELKWriteDeviceTime ... OK\r\n"
              "VELKSetBusauslastung() ... OK\r\n"
              "VELKSetErrorFrameCounter() ... OK\r\n"
              "VELKGetCanTypes ... OK\r\n"
              "VELKReadVersion ... OK\r\n",
              log);
    EXPECT_EQ("Ondrafix  Serien-Nr.: 71301-00/12345", LastStatusText());
    EXPECT_FALSE(model->HasErrorFlags(0x3000));

    // The poll turns the tester's status into the stored status and the bus information.
    afxtest::PumpPending();
    g_Main.clear();
    model->OnStatusTimer();
    afxtest::PumpPending();
    EXPECT_EQ(1, Count(WM_USER_VELKBUSINFOCHANGED));
    EXPECT_EQ(1, Count(WM_USER_VELKSTATUSCHANGED));
    EXPECT_EQ(1, model->GetBusState());
    EXPECT_EQ(20, model->GetBusauslastung());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(model->GetStateEvent(0), 0));
    EXPECT_EQ(0, model->Pool().GetBlocksOut());

    // Unchanged status: no further change, the indicator still blinks.
    g_Main.clear();
    model->OnStatusTimer();
    afxtest::PumpPending();
    EXPECT_EQ(0, Count(WM_USER_VELKSTATUSCHANGED));
    EXPECT_EQ(0, model->Pool().GetBlocksOut());

    // Unplugged mid-poll: a change is in flight when the tester goes.
    tester.SetErrorBits(0x0001);
    model->OnStatusTimer();
    EXPECT_EQ(1, model->Pool().GetBlocksOut());
    g_Main.clear();
    tester.Unplug();
    EXPECT_FALSE(model->IsConnected());
    EXPECT_EQ(1, Count(WM_USER_VELKBUSINFOCHANGED));
    afxtest::PumpPending();
    EXPECT_EQ(0, model->Pool().GetBlocksOut());
    EXPECT_EQ(254, model->GetBusauslastung());
    EXPECT_EQ("Kein Ondrafix vorhanden", LastStatusText());
    EXPECT_NE(std::string::npos, log.find("Schließen der Pipes\r\nRücksetzen der Konfiguration ... \r\n"));

    tester.Plug();
    EXPECT_TRUE(model->IsConnected());
    model.reset();
    tester.Unplug();
}

// Closing with no tester open runs every closing step all the same: the
// pipes are closed and the configuration reset, whose failure is logged.
TEST_F(ModelTest, CloseWithoutATesterLogsTheClosingSteps)
{
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_FALSE(model->IsConnected());
    log.clear();
    model->CloseDevice();
    const std::string strSteps = "Schließen der Pipes\r\nRücksetzen der Konfiguration ... \r\n";
    const size_t at = log.find(strSteps);
    ASSERT_NE(std::string::npos, at) << log;
    const std::string strRest = log.substr(at + strSteps.size());
    ASSERT_FALSE(strRest.empty()) << log;
    // The driver's error text, not "OK".
    EXPECT_GT(strRest.find("\r\n"), 0u) << log;
    EXPECT_NE("OK\r\n", strRest.substr(0, 4)) << log;
    EXPECT_EQ("Kein Ondrafix vorhanden", LastStatusText());
}

TEST_F(ModelTest, StatusChangeEventsFatalErrorAndForeignBlocks)
{
    CEmuTester tester(WithTraffic());
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_TRUE(model->IsConnected());
    // The tester's own status (state 0) must not overwrite the posted ones:
    // a status poll between posting and checking does so on a loaded machine.
    ::KillTimer(model->GetSafeHwnd(), VELK_STATUS_TIMER);
    afxtest::PumpPending();

    const BYTE values[] = {0, 5, 6, 7, 8, 11, 12, 2, 4};
    for (BYTE v : values) {
        BYTE* p = (BYTE*)model->Pool().Get(37);
        memset(p, 0, 37);
        p[2] = v;
        ::PostMessageA(model->GetSafeHwnd(), WM_USER_VELKSTATUSCHANGED, (WPARAM)p, 0);
        afxtest::PumpPending();
        for (int i = 0; i < VELK_STATE_EVENT_COUNT; i++) {
            const BYTE ev[] = {0, 5, 6, 7, 8, 11, 12};
            DWORD expect = ev[i] == v ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
            EXPECT_EQ(expect, ::WaitForSingleObject(model->GetStateEvent(i), 0)) << (int)v << " " << i;
        }
    }

    // Bit 0x0020 twice: one box; cleared and set again: a second box.
    for (WORD w : {0x0020, 0x0020, 0x0000, 0x0020}) {
        BYTE* p = (BYTE*)model->Pool().Get(37);
        memset(p, 0, 37);
        memcpy(p, &w, 2);
        ::SendMessageA(model->GetSafeHwnd(), WM_USER_VELKSTATUSCHANGED, (WPARAM)p, 0);
    }
    EXPECT_EQ(2u, host.fatal.size());
    EXPECT_EQ("Schwerwiegender Gerätefehler", host.fatal[0]);
    EXPECT_TRUE(model->HasErrorFlags(0x0020));

    // A pointer that is not a live block of the pool is neither read nor freed.
    BYTE foreign[37] = {};
    foreign[2] = 7;
    ::SendMessageA(model->GetSafeHwnd(), WM_USER_VELKSTATUSCHANGED, (WPARAM)foreign, 0);
    ::SendMessageA(model->GetSafeHwnd(), WM_USER_DEBUGFROMDEVICE, (WPARAM)0x12345678, 0);
    EXPECT_NE(7, model->GetStatus()[2]);

    // Debug text of the tester reaches pane 2.
    char* t = (char*)model->Pool().Get(6);
    memcpy(t, "hallo", 6);
    ::SendMessageA(model->GetSafeHwnd(), WM_USER_DEBUGFROMDEVICE, (WPARAM)t, 0);
    EXPECT_EQ("hallo", host.debug);
    EXPECT_EQ(0, model->Pool().GetBlocksOut());
    model.reset();
    tester.Unplug();
}

TEST_F(ModelTest, MeasurementControlAndBoundedShutdown)
{
    CEmuTester tester(WithTraffic());
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_TRUE(model->IsConnected());

    model->StartDauermessungAlleTeilnehmer(1);
    EXPECT_EQ(2, model->GetRunMode());
    EXPECT_TRUE(model->IsMessThreadRunning(VELK_THREAD_ALLETEILNEHMER));
    EXPECT_EQ((std::vector<BOOL>{0, 0, 1, 1}), (std::vector<BOOL>{model->GetEnableFlag(0), model->GetEnableFlag(1),
                                                                  model->GetEnableFlag(2), model->GetEnableFlag(3)}));
    model->StopMessungAlleTeilnehmer();
    EXPECT_EQ(1, model->GetRunMode());
    // A second start of the kind replaces the first thread.
    model->StartEinzelmessungAlleTeilnehmer(1);
    EXPECT_NE(std::string::npos, log.find("ShutdownMessThread_AlleTeilnehmer (0x"));
    EXPECT_EQ(1, model->GetRunMode());

    model->SetMeasuredNodeIndex(4);
    model->AbortMessungEinTeilnehmer();
    EXPECT_EQ(4, model->GetMeasuredNodeIndex());
    EXPECT_TRUE(model->IsMessThreadRunning(VELK_THREAD_ALLETEILNEHMER));
    model->AbortMessungAlleTeilnehmer();
    EXPECT_EQ(-1, model->GetMeasuredNodeIndex());
    EXPECT_EQ(0, model->GetRunMode());
    EXPECT_FALSE(model->IsMessThreadRunning(VELK_THREAD_ALLETEILNEHMER));

    // One node, continuous: stop enabled only without a selected node.
    host.nSelected = 2;
    model->StartDauermessungEinTeilnehmer(3);
    EXPECT_FALSE(model->GetEnableFlag(2));
    host.nSelected = -1;
    model->StartDauermessungEinTeilnehmer(3);
    EXPECT_TRUE(model->GetEnableFlag(2));

    // No thread can be created: nothing stays marked as running.
    host.bThreads = FALSE;
    model->StartEinzelmessungLogger(4);
    EXPECT_EQ(0, model->GetRunMode());
    EXPECT_TRUE(model->GetEnableFlag(0));

    // Shut down with a measurement running and the tester attached.
    host.bThreads = TRUE;
    model->StartDauermessungAlleTeilnehmer(1);
    model.reset();
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetOpenHandleCount(&tester));
    tester.Unplug();
}

TEST(ModelCalc, BusLoad)
{
    struct
    {
        DWORD count, baud;
        BYTE load;
    } cases[] = {
        {0, 500000, 1},       {0xFFFFFFFE, 500000, 254}, {0xFFFFFFFF, 500000, 255},
        {100000, 500000, 20}, {2500, 1000000, 1},        {7500, 1000000, 1},
        {12500, 1000000, 1},  {15000, 1000000, 2},       {2000000, 500000, 100},
        {5000, 0, 255},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.load, CVELKModell::CalcBusLoad(c.count, c.baud)) << c.count << " " << c.baud;
}

TEST(ModelCalc, SerialNumberFromString)
{
    struct
    {
        LPCWSTR psz;
        WORD w;
    } cases[] = {
        {L"71301-00/12345", 12345}, {L"12345", 0}, {L"A-77", 77}, {L"X7", 0}, {L"", 0}, {L"AB/70000", 70000 & 0xFFFF},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.w, CVELKModell::SerialFromString(c.psz));
}

TEST(ModelCalc, Texts)
{
    BYTE all[16];
    memset(all, 255, 16);
    all[1] = all[2] = all[3] = all[4] = 0;
    EXPECT_STREQ("CAN, CANopen, DeviceNet, \r\n\t\tJ1939", (LPCSTR)CVELKModell::SupportedCanTypesText(all, TRUE));
    EXPECT_STREQ("CAN, CANopen, DeviceNet, J1939", (LPCSTR)CVELKModell::SupportedCanTypesText(all, FALSE));
    BYTE none[16];
    memset(none, 255, 16);
    EXPECT_STREQ("", (LPCSTR)CVELKModell::SupportedCanTypesText(none, TRUE));

    EXPECT_STREQ(
        "Fehlercode: 0x1001\r\nFLASH konnte nicht geschrieben werden.\r\nFirmware Version V02.14 benötigt.\r\n",
        (LPCSTR)CVELKModell::DeviceErrorText(0x1001));
    EXPECT_STREQ("Keine Fehler aufgetreten", (LPCSTR)CVELKModell::DeviceErrorText(0));
    EXPECT_STREQ("Fehlercode: 0x0040\r\nUnbekannter Fehler", (LPCSTR)CVELKModell::DeviceErrorText(0x0040));
}

// A thread that logs while it holds the command lock does not wait for the
// output window's thread, which itself waits for the command lock.
TEST(ModelLog, LoggingUnderTheCommandLockNeverWaitsForTheReader)
{
    CVELKLogQueue queue;
    CRITICAL_SECTION lock;
    ::InitializeCriticalSection(&lock);
    HWND hWnd = CreateMain();
    UINT nNotify = ::RegisterWindowMessageA("model-test-log");
    queue.SetNotify(hWnd, nNotify);

    // The "output window" (this thread) holds the command lock while the writer logs under it.
    struct Ctx
    {
        CVELKLogQueue* q;
        CRITICAL_SECTION* cs;
        HANDLE done;
    } ctx{&queue, &lock, ::CreateEventA(NULL, TRUE, FALSE, NULL)};
    HANDLE h = ::CreateThread(
        NULL, 0,
        [](LPVOID p) -> DWORD {
            Ctx* c = (Ctx*)p;
            for (int i = 0; i < 100; i++)
                CVELKLogQueue::LogProc("Zeile\r\n", c->q);
            ::SetEvent(c->done);
            return 0;
        },
        &ctx, 0, NULL);
    ::EnterCriticalSection(&lock);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ctx.done, INFINITE));
    ::LeaveCriticalSection(&lock);
    ::WaitForSingleObject(h, INFINITE);
    ::CloseHandle(h);

    g_Main.clear();
    afxtest::PumpPending();
    // One notification for the burst, and every line in order.
    EXPECT_EQ(1, Count(nNotify));
    std::string text = queue.Drain();
    EXPECT_EQ(700u, text.size());
    EXPECT_EQ("", queue.Drain());
    queue.Append("x");
    afxtest::PumpPending();
    EXPECT_EQ(2, Count(nNotify));
    ::CloseHandle(ctx.done);
    ::DestroyWindow(hWnd);
    ::DeleteCriticalSection(&lock);
}

TEST_F(ModelTest, VersionCheckAndIndicator)
{
    struct
    {
        WORD fw, fpga, flags;
    } cases[] = {
        {0x0214, 0x0141, 0},
        {0x0214, 0x0140, 0x2000},
        {0x0213, 0x0141, 0x1000},
        {0x0100, 0x0100, 0x3000},
    };
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    for (auto& c : cases) {
        EMU_TESTER_CONFIG cfg;
        cfg.wFirmware = c.fw;
        cfg.wFpga = c.fpga;
        CEmuTester tester(cfg);
        afxtest::PumpPending();
        g_Main.clear();
        tester.Plug();
        ASSERT_TRUE(model->IsConnected());
        afxtest::PumpPending();
        EXPECT_EQ(c.flags, model->GetErrorFlags() & 0x3000) << std::hex << c.fw << " " << c.fpga;
        EXPECT_EQ(c.flags != 0 ? 1 : 0, Count(WM_USER_OPENABOUTDLG));
        if (c.flags == 0) {
            // The indicator blinks 1, 2, 3, 2 every eight ticks (ticks driven by hand).
            ::KillTimer(model->GetSafeHwnd(), VELK_STATUS_TIMER);
            g_Main.clear();
            for (int i = 0; i < 16; i++)
                model->OnStatusTimer();
            afxtest::PumpPending();
            std::vector<WPARAM> phases;
            for (auto& r : g_Main)
                if (r.msg == WM_USER_SHOWINDICATOR)
                    phases.push_back(r.wParam);
            ASSERT_EQ(8u, phases.size());
            for (size_t i = 0; i + 4 < phases.size(); i++)
                EXPECT_EQ(phases[i], phases[i + 4]);
            std::vector<WPARAM> sorted(phases.begin(), phases.begin() + 4);
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ((std::vector<WPARAM>{1, 2, 2, 3}), sorted);
            for (size_t i = 0; i < 4; i++) {
                if (phases[i] == 1) {
                    EXPECT_EQ(2u, phases[i + 1]);
                }
            }
        }
        tester.Unplug();
        EXPECT_FALSE(model->IsConnected());
    }
}

// A start-up command that fails only logs: the tester stays open and the
// later commands are still sent; a failed CAN-type read leaves every type
// unsupported, a failed version read asks for both updates.
TEST_F(ModelTest, FailedStartUpCommandsLeaveTheTesterOpen)
{
    struct
    {
        BYTE code;
        int attempts;
        bool typesKnown;
        WORD versionFlags;
    } cases[] = {
        {0x04, 5, true, 0}, {0x0A, 5, true, 0}, {0x0D, 5, true, 0},
        {0x0E, 1, false, 0}, {0x0C, 5, true, 0}, {0x07, 5, true, 0x3000},
    };
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    for (auto& c : cases) {
        SCOPED_TRACE((int)c.code);
        CEmuTester tester(WithTraffic());
        tester.InjectFault(EMU_FAULT_BAD_CHECKSUM, c.attempts, c.code);
        afxtest::PumpPending();
        g_Main.clear();
        log.clear();
        tester.Plug();
        ASSERT_TRUE(model->IsConnected());
        afxtest::PumpPending();
        // The start-up commands without the status poll's.
        std::vector<BYTE> codes, distinct;
        for (auto& f : tester.GetFrames())
            if (f[6] != 0x02)
                codes.push_back(f[6]);
        for (BYTE b : codes)
            if (distinct.empty() || distinct.back() != b)
                distinct.push_back(b);
        EXPECT_EQ((std::vector<BYTE>{0x0A, 0x04, 0x0D, 0x0C, 0x0E, 0x07}), distinct);
        EXPECT_EQ((size_t)(5 + c.attempts), codes.size());
        EXPECT_NE(std::string::npos, log.find("Error code 0xE000100C: The request has been timed out.\r\n"));
        for (int type = 1; type <= 4; type++)
            EXPECT_EQ(c.typesKnown, model->IsCanTypSupported(type) != FALSE) << type;
        EXPECT_EQ(c.versionFlags, model->GetErrorFlags() & 0x3000);
        EXPECT_EQ(c.versionFlags != 0 ? 1 : 0, Count(WM_USER_OPENABOUTDLG));
        EXPECT_EQ("Ondrafix  Serien-Nr.: 71301-00/12345", LastStatusText());
        // A failed level read does not show the level of the tester before.
        EXPECT_EQ(c.code == 0x0A ? 255 : tester.GetDebugLevel(), model->GetDebugLevel());
        tester.Unplug();
        EXPECT_FALSE(model->IsConnected());
        EXPECT_EQ(255, model->GetDebugLevel());
    }
}

// No pool block for a changed status: that tick posts nothing and the stored
// status stays; a later tick with room posts the change.
TEST_F(ModelTest, StatusChangeWaitsForAPoolBlock)
{
    CEmuTester tester(WithTraffic());
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_TRUE(model->IsConnected());
    ::KillTimer(model->GetSafeHwnd(), VELK_STATUS_TIMER);
    model->OnStatusTimer();
    afxtest::PumpPending();
    const DWORD dwLimit = model->Pool().GetLimit();
    tester.SetErrorBits(0x0001);
    model->Pool().SetLimit(0);
    g_Main.clear();
    for (int i = 0; i < 3; i++)
        model->OnStatusTimer();
    afxtest::PumpPending();
    EXPECT_EQ(0, Count(WM_USER_VELKSTATUSCHANGED));
    EXPECT_FALSE(model->HasErrorFlags(0x0001));
    EXPECT_EQ(0, model->Pool().GetBlocksOut());
    model->Pool().SetLimit(dwLimit);
    model->OnStatusTimer();
    afxtest::PumpPending();
    EXPECT_EQ(1, Count(WM_USER_VELKSTATUSCHANGED));
    EXPECT_TRUE(model->HasErrorFlags(0x0001));
    EXPECT_EQ(0, model->Pool().GetBlocksOut());
    model.reset();
    tester.Unplug();
}

// The CAN monitor's requests through the hidden window: send, cyclic add and
// remove, configuration; the answers posted to the transmit frame and the pool.
TEST_F(ModelTest, CanControllerRequestsReachTheTesterAndAnswerTheTransmitFrame)
{
    CEmuTester tester(WithTraffic());
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_TRUE(model->IsConnected());
    ::KillTimer(model->GetSafeHwnd(), VELK_STATUS_TIMER);
    host.hTx = CreateTx();
    g_pTxPool = &model->Pool();
    g_Tx.clear();
    afxtest::PumpPending();
    tester.ClearLog();
    HWND hModel = model->GetSafeHwnd();

    // Transmit records of two entries (ids 0x11223344 and 0x55667788), 21 bytes each.
    std::vector<BYTE> rec1 = Bytes21(0x44, 0x33, 0x22, 0x11), rec2 = Bytes21(0x88, 0x77, 0x66, 0x55);
    auto lastFrame = [&]() {
        auto frames = tester.GetFrames();
        return frames.empty() ? std::vector<BYTE>() : frames.back();
    };
    // Request frame: length 21 (complement 0xFFEA), the code, flag 1, the record unchanged.
    auto expectFrame = [&](BYTE code, const std::vector<BYTE>& payload) {
        std::vector<BYTE> f = lastFrame();
        ASSERT_EQ(8 + payload.size(), f.size());
        std::vector<BYTE> head(f.begin() + 2, f.begin() + 8);
        WORD n = (WORD)payload.size(), c = (WORD)~n;
        EXPECT_EQ((std::vector<BYTE>{LOBYTE(n), HIBYTE(n), LOBYTE(c), HIBYTE(c), code, 0x01}), head);
        EXPECT_EQ(payload, std::vector<BYTE>(f.begin() + 8, f.end()));
    };

    // Send: sent and answered with 1; a send the tester does not take: 0.
    ::PostMessageA(hModel, WM_USER_CANCONTROLLER_SEND_CANMESSAGE, (WPARAM)PoolBlock(*model, rec1), 0);
    afxtest::PumpPending();
    expectFrame(0xF1, rec1);
    tester.InjectFault(EMU_FAULT_WRITE_FAILS, 5, 0xF1);
    ::PostMessageA(hModel, WM_USER_CANCONTROLLER_SEND_CANMESSAGE, (WPARAM)PoolBlock(*model, rec2), 0);
    afxtest::PumpPending();
    tester.ClearFaults();

    // Cyclic add: the tester's slots 0 and 1 with the entry ids; remove: slot 255.
    ::PostMessageA(hModel, WM_USER_CANCONTROLLER_ADD_CYCLICCANMESSAGE, (WPARAM)PoolBlock(*model, rec1), 0);
    afxtest::PumpPending();
    expectFrame(0xF2, rec1);
    ::PostMessageA(hModel, WM_USER_CANCONTROLLER_ADD_CYCLICCANMESSAGE, (WPARAM)PoolBlock(*model, rec2), 0);
    ::PostMessageA(hModel, WM_USER_CANCONTROLLER_REMOVE_CYCLICCANMESSAGE, (WPARAM)PoolBlock(*model, rec1), 0);
    afxtest::PumpPending();
    expectFrame(0xF3, rec1);
    // A failed removal posts no reply.
    tester.InjectFault(EMU_FAULT_WRITE_FAILS, 5, 0xF3);
    ::PostMessageA(hModel, WM_USER_CANCONTROLLER_REMOVE_CYCLICCANMESSAGE, (WPARAM)PoolBlock(*model, rec2), 0);
    afxtest::PumpPending();
    tester.ClearFaults();

    // Configuration: 2061 bytes to the tester, no answer.
    std::vector<BYTE> config(2061);
    for (size_t i = 0; i < config.size(); i++)
        config[i] = (BYTE)(i * 7);
    ::PostMessageA(hModel, WM_USER_CANCONTROLLER_SETCONFIGURATION, (WPARAM)PoolBlock(*model, config), 0);
    afxtest::PumpPending();
    expectFrame(0xF0, config);

    std::vector<TxRecord> expected = {
        {WM_USER_CANCONTROLLER_SEND_CANMESSAGE_RETURN, 1, {}},
        {WM_USER_CANCONTROLLER_SEND_CANMESSAGE_RETURN, 0, {}},
        {WM_USER_CANMONITOR_CYCLICCANMESSAGE_REPLY, 0, {0x44, 0x33, 0x22, 0x11, 0x00}},
        {WM_USER_CANMONITOR_CYCLICCANMESSAGE_REPLY, 0, {0x88, 0x77, 0x66, 0x55, 0x01}},
        {WM_USER_CANMONITOR_CYCLICCANMESSAGE_REPLY, 0, {0x44, 0x33, 0x22, 0x11, 0xFF}},
    };
    ASSERT_EQ(expected.size(), g_Tx.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(expected[i].msg, g_Tx[i].msg) << i;
        EXPECT_EQ(expected[i].wParam, g_Tx[i].wParam) << i;
        EXPECT_EQ(expected[i].reply, g_Tx[i].reply) << i;
    }
    EXPECT_EQ(0, model->Pool().GetBlocksOut());
    EXPECT_EQ(0, tester.GetBadFrameCount());

    // No block left for the reply: the add is not sent at all, the request is returned.
    size_t nFrames = tester.GetFrames().size();
    BYTE* pRequest = PoolBlock(*model, rec1);
    void* pHog = model->Pool().Get(VELK_POOL_BUDGET - 21 - 20);
    ASSERT_NE(nullptr, pHog);
    ::SendMessageA(hModel, WM_USER_CANCONTROLLER_ADD_CYCLICCANMESSAGE, (WPARAM)pRequest, 0);
    EXPECT_EQ(nFrames, tester.GetFrames().size());
    EXPECT_EQ(1, model->Pool().GetBlocksOut());
    model->Pool().Free(pHog);

    // A block too short for a record, and a pointer that is no pool block: nothing sent.
    BYTE foreign[21] = {};
    ::SendMessageA(hModel, WM_USER_CANCONTROLLER_SEND_CANMESSAGE, (WPARAM)PoolBlock(*model, {1, 2, 3}), 0);
    ::SendMessageA(hModel, WM_USER_CANCONTROLLER_SEND_CANMESSAGE, (WPARAM)foreign, 0);
    ::SendMessageA(hModel, WM_USER_CANCONTROLLER_SETCONFIGURATION, (WPARAM)PoolBlock(*model, rec1), 0);
    EXPECT_EQ(nFrames, tester.GetFrames().size());

    // The transmit monitor is closed: the reply cannot be posted and goes back to the pool.
    ::DestroyWindow(host.hTx);
    host.hTx = NULL;
    ::SendMessageA(hModel, WM_USER_CANCONTROLLER_ADD_CYCLICCANMESSAGE, (WPARAM)PoolBlock(*model, rec2), 0);
    EXPECT_EQ(nFrames + 1, tester.GetFrames().size());
    afxtest::PumpPending();
    EXPECT_EQ(expected.size(), g_Tx.size());
    EXPECT_EQ(0, model->Pool().GetBlocksOut());
    EXPECT_EQ(0u, model->Pool().GetBytesOut());
    model.reset();
    tester.Unplug();
}

// Another program looks at the only tester just as the program starts (the
// tray program reads its state so): the tester is opened all the same.
TEST_F(ModelTest, TesterLookedAtForAMomentIsStillOpened)
{
    CEmuTester tester;
    tester.Plug();
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    ASSERT_TRUE(list != NULL);
    CUsbIo look;
    ASSERT_EQ(0u, look.Open(0, list, &USBIO_IID_VELK, TRUE));
    CUsbIo::FreeInterfaceList(list);
    std::thread lookEnds([&] {
        ::Sleep(300);
        look.Close();
    });
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    lookEnds.join();
    EXPECT_TRUE(afxtest::PumpUntil([&] { return model->IsConnected(); }));
    EXPECT_FALSE(model->GetDeviceSelectDlg()->IsLookPending());
    EXPECT_FALSE(DialogShown(*model));
    model.reset();
    tester.Unplug();
}

// Two emulated testers, 71301-00/11111 and 71301-00/22222, plugged in.
struct TwoPluggedTesters
{
    static EMU_TESTER_CONFIG Config(const char* pszSerial)
    {
        EMU_TESTER_CONFIG c;
        c.strSerial = pszSerial;
        return c;
    }
    CEmuTester a{Config("71301-00/11111")};
    CEmuTester b{Config("71301-00/22222")};
    TwoPluggedTesters()
    {
        a.Plug();
        b.Plug();
    }
};

// Three testers, the last one open: the rows are refilled within each plug
// and unplug report, so a row shown is the tester a click on it picks, and the
// open tester keeps its mark when the rows above it move up.
TEST_F(ModelTest, RowsAreRefilledWithEachReportAndTheSelectionStaysWithItsTester)
{
    TwoPluggedTesters testers;
    CEmuTester c{TwoPluggedTesters::Config("71301-00/33333")};
    c.Plug();
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    CDeviceSelectDlg& sel = *model->GetDeviceSelectDlg();
    EXPECT_EQ((std::vector<std::string>{"Serien-Nr.: 71301-00/11111", "Serien-Nr.: 71301-00/22222",
                                        "Serien-Nr.: 71301-00/33333"}),
              DialogRows(*model));
    ASSERT_EQ(2, sel.Select(2));
    EXPECT_STREQ(L"71301-00/33333", model->GetCurrentInfo().szSerialNumber);
    ASSERT_TRUE(DialogShown(*model));

    testers.b.Unplug();
    EXPECT_EQ((std::vector<std::string>{"Serien-Nr.: 71301-00/11111", "Serien-Nr.: 71301-00/33333  (In Verwendung)"}),
              DialogRows(*model));
    EXPECT_EQ(1, DialogSelectedRow(*model));
    EXPECT_EQ(1, sel.GetSelection());
    EXPECT_TRUE(DialogShown(*model));
    EXPECT_TRUE(model->IsConnected());
    // The row the open tester moved to is the open one: picking it changes nothing.
    EXPECT_EQ(1, sel.Select(1));
    EXPECT_STREQ(L"71301-00/33333", model->GetCurrentInfo().szSerialNumber);
    // The row left above it is the first tester.
    EXPECT_EQ(0, sel.Select(0));
    EXPECT_STREQ(L"71301-00/11111", model->GetCurrentInfo().szSerialNumber);

    testers.b.Plug();
    EXPECT_EQ(3u, DialogRows(*model).size());
    model.reset();
    testers.a.Unplug();
    testers.b.Unplug();
    c.Unplug();
}

// A tester picked while another program holds it: the pick returns at once
// (nothing selected) and the tester is looked at again in the background; it
// is opened as soon as the other program lets it go, and left alone when it
// stays held through every look.
TEST_F(ModelTest, TesterPickedWhileHeldIsOpenedOnceFreeWithoutTheUserWaiting)
{
    TwoPluggedTesters testers;
    CEmuTester &a = testers.a, &b = testers.b;
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    CDeviceSelectDlg& sel = *model->GetDeviceSelectDlg();
    ASSERT_EQ(2, sel.GetCount());
    ASSERT_EQ(1, sel.Select(1));
    for (bool bLetGo : {true, false}) {
        SCOPED_TRACE(bLetGo ? "let go" : "held");
        CUsbIo other;
        ASSERT_EQ(0u, other.OpenPath(sel.GetTester(0).szDevicePath));
        EXPECT_EQ(-1, sel.Select(0));
        EXPECT_TRUE(sel.IsLookPending());
        EXPECT_STREQ(L"71301-00/22222", model->GetCurrentInfo().szSerialNumber);
        if (bLetGo) {
            other.Close();
            EXPECT_TRUE(afxtest::PumpUntil([&] { return sel.GetSelection() == 0; }));
            EXPECT_STREQ(L"71301-00/11111", model->GetCurrentInfo().szSerialNumber);
            EXPECT_TRUE(model->IsConnected());
            EXPECT_FALSE(sel.IsLookPending());
            // Back to the second for the held case.
            ASSERT_EQ(1, sel.Select(1));
        } else {
            EXPECT_TRUE(afxtest::PumpUntil([&] { return !sel.IsLookPending(); }));
            EXPECT_EQ(-1, sel.GetSelection());
            EXPECT_STREQ(L"71301-00/22222", model->GetCurrentInfo().szSerialNumber);
            other.Close();
        }
    }
    model.reset();
    a.Unplug();
    b.Unplug();
}

// Two testers: the rows with their in-use marks, choosing one, one held by
// another program, unplugging the open one and another one.
// Plug and unplug reports reach the selection dialog only while its window
// exists: before the model's start there is no dialog, and the dialog's window
// goes with the main window; reports then neither log, open nor close.
TEST_F(ModelTest, ReportsReachTheSelectionDialogOnlyWhileItsWindowExists)
{
    CEmuTester tester;
    tester.Plug();
    CUSBBasic scan;
    ASSERT_EQ(0u, scan.Create(USBIO_IID_VELK, NULL, FALSE));
    CDynamicArray<USB_DEVICE_INFO> present;
    scan.CopyDeviceList(present);
    ASSERT_EQ(1, present.GetSize());
    USB_DEVICE_INFO info = present.GetAt(0);

    model->OnDeviceConnected(&info);
    model->OnDeviceRemoved(&info);
    EXPECT_EQ("", log);
    EXPECT_FALSE(model->IsConnected());

    ASSERT_EQ(0u, model->Initialize(host.hMain));
    EXPECT_NE(std::string::npos, log.find("OnDeviceConnected : 71301-00/12345\r\n"));
    ASSERT_TRUE(model->IsConnected());

    ::DestroyWindow(host.hMain);
    ASSERT_FALSE(::IsWindow(model->GetDeviceSelectDlg()->GetSafeHwnd()));
    log.clear();
    model->OnDeviceRemoved(&info);
    EXPECT_EQ(std::string::npos, log.find("OnDeviceRemoved"));
    EXPECT_TRUE(model->IsConnected());
    model.reset();
    tester.Unplug();
}

// The main frame shows and hides the selection dialog through the model; before
// the model's start there is no dialog to show.
TEST_F(ModelTest, SelectionDialogShownAndHiddenThroughTheModel)
{
    model->ShowDeviceSelectDlg();
    EXPECT_EQ(nullptr, model->GetDeviceSelectDlg());
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_NE(nullptr, model->GetDeviceSelectDlg());
    EXPECT_FALSE(DialogShown(*model));
    model->ShowDeviceSelectDlg();
    EXPECT_TRUE(DialogShown(*model));
    model->HideDeviceSelectDlg();
    EXPECT_FALSE(DialogShown(*model));
}

TEST_F(ModelTest, TwoTestersSelectionAndInUse)
{
    TwoPluggedTesters testers;
    CEmuTester &a = testers.a, &b = testers.b;
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    // Two testers: the user chooses; nothing is opened.
    EXPECT_FALSE(model->IsConnected());
    EXPECT_TRUE(DialogShown(*model));
    CDeviceSelectDlg& sel = *model->GetDeviceSelectDlg();
    ASSERT_EQ(2, sel.GetCount());
    EXPECT_STREQ("Serien-Nr.: 71301-00/11111", (LPCSTR)sel.GetRowText(0));
    EXPECT_STREQ("Serien-Nr.: 71301-00/22222", (LPCSTR)sel.GetRowText(1));
    EXPECT_EQ(-1, sel.GetSelection());

    // The second is chosen and opened: its pipes hold handles, so it is in use.
    EXPECT_EQ(1, sel.Select(1));
    ASSERT_TRUE(model->IsConnected());
    EXPECT_STREQ(L"71301-00/22222", model->GetCurrentInfo().szSerialNumber);
    EXPECT_EQ(5, CUsbEmuBus::Get()->GetOpenHandleCount(&b)); // device and four pipes
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetOpenHandleCount(&a));
    EXPECT_FALSE(CDeviceSelectDlg::IsDeviceInUse(sel.GetTester(0)));
    EXPECT_TRUE(CDeviceSelectDlg::IsDeviceInUse(sel.GetTester(1)));
    EXPECT_STREQ("Serien-Nr.: 71301-00/22222  (In Verwendung)", (LPCSTR)sel.GetRowText(1));

    // The first is held by another program: marked and not to be chosen.
    CUsbIo other;
    ASSERT_EQ(0u, other.OpenPath(sel.GetTester(0).szDevicePath));
    EXPECT_STREQ("Serien-Nr.: 71301-00/11111  (In Verwendung)", (LPCSTR)sel.GetRowText(0));
    EXPECT_EQ(-1, sel.Select(0));
    EXPECT_STREQ(L"71301-00/22222", model->GetCurrentInfo().szSerialNumber);
    other.Close();
    // Free again: choosing it closes the second and opens the first.
    EXPECT_EQ(0, sel.Select(0));
    EXPECT_STREQ(L"71301-00/11111", model->GetCurrentInfo().szSerialNumber);
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetOpenHandleCount(&b));
    EXPECT_EQ(0, sel.Select(0)); // the open one again: nothing changes
    EXPECT_TRUE(model->IsConnected());

    // A path that is gone counts as in use.
    USB_DEVICE_INFO gone;
    strcpy(gone.szDevicePath, "\\\\?\\velkemu#tester#999");
    EXPECT_TRUE(CDeviceSelectDlg::IsDeviceInUse(gone));

    // The open tester is unplugged while the other stays: closed, the user chooses again.
    model->HideDeviceSelectDlg();
    a.Unplug();
    EXPECT_FALSE(model->IsConnected());
    EXPECT_TRUE(DialogShown(*model));
    ASSERT_EQ(1, sel.GetCount());
    EXPECT_EQ(-1, sel.GetSelection());
    // A tester that is not open is unplugged: only the list changes.
    b.Unplug();
    EXPECT_EQ(0, sel.GetCount());
    EXPECT_TRUE(DialogRows(*model).empty());
    EXPECT_TRUE(DialogShown(*model));
    EXPECT_NE(std::string::npos, log.find("OnDeviceConnected : 71301-00/22222\r\n"));
    EXPECT_NE(std::string::npos, log.find("OnDeviceRemoved   : 71301-00/11111\r\n"));

    // One tester plugged in: opened without asking, the dialog is hidden.
    CEmuTester c;
    c.Plug();
    EXPECT_TRUE(model->IsConnected());
    EXPECT_FALSE(DialogShown(*model));
    model.reset();
    c.Unplug();
}

TEST_F(ModelTest, DeviceInfoTextAndSerialNumberChange)
{
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    EXPECT_STREQ("Kein Ondrafix vorhanden", (LPCSTR)model->GetDeviceInfoText());
    EXPECT_EQ(0u, model->ChangeSerialNumber());
    EXPECT_EQ(nullptr, model->GetDocument());

    CEmuTester tester;
    tester.Plug();
    ASSERT_TRUE(model->IsConnected());
    EXPECT_STREQ("Ondrafix  Serien-Nr.: 71301-00/12345", (LPCSTR)model->GetDeviceNameText());
    EXPECT_STREQ("Name:\t\tOndrafix\r\n"
                 "Seriennummer:\t71301-00/12345\r\n"
                 "CAN-Typen:\tCAN, CANopen, DeviceNet, \r\n\t\tJ1939\r\n"
                 "Version Firmware:\tV02.14  (VELK tester emu)\r\n"
                 "Version FPGA:\tV01.41\r\n"
                 "Version USB-Treib.:\t1.00.1,  API Version 2.31\r\n",
                 (LPCSTR)model->GetDeviceInfoText());
    // The CAN types cannot be read: "-".
    tester.InjectFault(EMU_FAULT_NO_REPLY, 1, 0x0E);
    CStringA text = model->GetDeviceInfoText();
    EXPECT_NE(-1, text.Find("CAN-Typen:\t-\r\n")) << (LPCSTR)text;
    // The versions cannot be read (every attempt unanswered): their texts stay empty.
    tester.InjectFault(EMU_FAULT_NO_REPLY, 5, 0x07);
    text = model->GetDeviceInfoText();
    EXPECT_NE(-1, text.Find("Version Firmware:\t  ()\r\nVersion FPGA:\t\r\n")) << (LPCSTR)text;

    // The dialog is cancelled: nothing is written.
    tester.ClearLog();
    EXPECT_EQ(0u, model->ChangeSerialNumber());
    EXPECT_STREQ("71301-00/12345", (LPCSTR)host.strDlgSerial);
    EXPECT_TRUE(tester.GetFrames().empty());
    // OK: the CAN types and at most 15 characters of the serial number are written.
    host.bDlgOk = TRUE;
    host.strNewSerial = "71302-00/5432109876";
    memset(host.newTypes, 0xFF, 16);
    host.newTypes[1] = 0;
    host.newTypes[4] = 0;
    EXPECT_EQ((DWORD)CVELKModell::SERIAL_CHANGE_WRITTEN, model->ChangeSerialNumber());
    EXPECT_EQ("71302-00/543210", tester.GetSerial());
    std::vector<BYTE> types = tester.GetCanTypes();
    EXPECT_EQ(0, types[1]);
    EXPECT_EQ(0xFF, types[2]);
    EXPECT_EQ(0, types[4]);
    // One write refused by the tester: a failure, though the other write was
    // still made.
    tester.InjectFault(EMU_FAULT_WRITE_FAILS, 5, 0x0F);
    host.strNewSerial = "A-1";
    EXPECT_EQ((DWORD)CVELKModell::SERIAL_CHANGE_FAILED, model->ChangeSerialNumber());
    EXPECT_EQ("A-1", tester.GetSerial());
    tester.RefuseSerialNumber(true);
    host.strNewSerial = "B-2";
    host.newTypes[2] = 0;
    EXPECT_EQ((DWORD)CVELKModell::SERIAL_CHANGE_FAILED, model->ChangeSerialNumber());
    EXPECT_EQ("A-1", tester.GetSerial());
    EXPECT_EQ(0, tester.GetCanTypes()[2]);
    tester.RefuseSerialNumber(false);
    EXPECT_EQ((DWORD)CVELKModell::SERIAL_CHANGE_WRITTEN, model->ChangeSerialNumber());
    EXPECT_EQ("B-2", tester.GetSerial());
    model.reset();
    tester.Unplug();
}

// Shut down with a tester attached and three measurement threads running:
// one waiting for the document (which never takes its result), one sending
// status texts to the main window, one keeping the command lock busy.
TEST_F(ModelTest, ShutdownWithWaitingThreadsEndsInBoundedTime)
{
    host.hDoc = CreateMain(); // a document window that never gets to run
    host.procsOverride[VELK_THREAD_EINTEILNEHMER] = SendsStatus;
    host.procsOverride[VELK_THREAD_ALLETEILNEHMER] = WaitsForDocument;
    CEmuTester tester(WithTraffic());
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_TRUE(model->IsConnected());
    model->StartDauermessungEinTeilnehmer(3);
    model->StartDauermessungAlleTeilnehmer(1);
    model->StartDauermessungLogger(4);
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(model->IsMessThreadRunning((VELK_MESSTHREAD)k)) << k;
    Sleep(100);
    {
        CWatchdog watchdog(60000);
        model.reset();
    }
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetOpenHandleCount(&tester));
    EXPECT_NE(std::string::npos, log.find("ShutdownMessThread_EinTeilnehmer (0x"));
    EXPECT_NE(std::string::npos, log.find("ShutdownMessThread_AlleTeilnehmer (0x"));
    // The start lines as they stand, the one-node line with four blanks before its id.
    for (const char* line : {"\nStartMessThread_EinTeilnehmer    (0x", "\nStartMessThread_AlleTeilnehmer (0x",
                             "\nStartMessThread_Logger (0x"})
        EXPECT_NE(std::string::npos, ("\n" + log).find(line)) << line;
    g_Main.clear();
    ::DestroyWindow(host.hDoc);
    tester.Unplug();
}

namespace {

// The output window's thread: takes the queued log lines when told; the first
// time it sees a line logged under the command lock it sends a command itself
// (the debug-level menu), so it waits for the lock while the holder logs on.
struct OutputThread
{
    CVELKLogQueue* pQueue;
    CVELKModell* pModel;
    UINT nNotify;
    HANDLE hReady;
    HANDLE hCommandDone;
    std::string text;
    std::string textBeforeCommand;
    bool bCommandOk = false;

    static DWORD WINAPI Proc(LPVOID p)
    {
        OutputThread* t = (OutputThread*)p;
        HWND hWnd = CreateMain();
        t->pQueue->SetNotify(hWnd, t->nNotify);
        ::SetEvent(t->hReady);
        bool bSent = false;
        MSG msg;
        while (::GetMessageA(&msg, NULL, 0, 0) > 0) {
            if (msg.message != t->nNotify)
                continue;
            t->text += t->pQueue->Drain();
            if (!bSent && t->text.find("Keine Anwort") != std::string::npos) {
                bSent = true;
                t->textBeforeCommand = t->text;
                t->bCommandOk = t->pModel->VELKWriteDebugLevel(3) != FALSE;
                ::SetEvent(t->hCommandDone);
            }
        }
        t->text += t->pQueue->Drain();
        ::DestroyWindow(hWnd);
        return 0;
    }
};

// Passes every line on to the queue. The holder's second unanswered attempt
// (logged while it holds the command lock) waits until the output thread has
// begun its own command, so that thread surely asks for the lock meanwhile.
struct OrderedLog
{
    CVELKLogQueue* pQueue;
    DWORD dwHolderThread;
    HANDLE hOutputAsking;
    int nHolderNoReply = 0;
    bool bOutputWasAsking = false;

    static void Proc(LPCSTR pszText, void* p)
    {
        OrderedLog* l = (OrderedLog*)p;
        bool bHolder = ::GetCurrentThreadId() == l->dwHolderThread;
        // Queued before the holder is woken: its later lines then follow this one.
        CVELKLogQueue::LogProc(pszText, l->pQueue);
        if (!bHolder && strstr(pszText, "VELKWriteDebugLevel") != NULL)
            ::SetEvent(l->hOutputAsking);
        if (bHolder && strstr(pszText, "Keine Anwort") != NULL && ++l->nHolderNoReply == 2)
            l->bOutputWasAsking = ::WaitForSingleObject(l->hOutputAsking, 30000) == WAIT_OBJECT_0;
    }
};

} // namespace

// The log sink: a thread that logs while it holds the command lock never waits
// for the output window's thread, even while that thread waits for the lock.
TEST_F(ModelTest, LoggingUnderTheCommandLockWhileTheOutputThreadWaitsForIt)
{
    CEmuTester tester(WithTraffic());
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_TRUE(model->IsConnected());
    ::KillTimer(model->GetSafeHwnd(), VELK_STATUS_TIMER);

    CVELKLogQueue queue;
    OutputThread out;
    out.pQueue = &queue;
    out.pModel = model.get();
    out.nNotify = ::RegisterWindowMessageA("model-test-output");
    out.hReady = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    out.hCommandDone = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    DWORD dwId = 0;
    HANDLE hThread = ::CreateThread(NULL, 0, OutputThread::Proc, &out, 0, &dwId);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(out.hReady, 10000));
    OrderedLog ordered;
    ordered.pQueue = &queue;
    ordered.dwHolderThread = ::GetCurrentThreadId();
    ordered.hOutputAsking = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    model->SetLogProc(OrderedLog::Proc, &ordered);

    {
        CWatchdog watchdog(60000);
        // Three unanswered attempts: the lock is held across them, a line logged after each.
        tester.InjectFault(EMU_FAULT_NO_REPLY, 3, VELK_CMD_READ_VERSION);
        tester.ClearLog();
        _STRUCT_VERSION ver;
        EXPECT_TRUE(model->VELKReadVersion(&ver));
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(out.hCommandDone, INFINITE));
        ::PostThreadMessageA(dwId, WM_QUIT, 0, 0);
        ::WaitForSingleObject(hThread, INFINITE);
    }
    model->SetLogProc(AppendLog, &log);
    ::CloseHandle(hThread);
    ::CloseHandle(out.hReady);
    ::CloseHandle(out.hCommandDone);
    ::CloseHandle(ordered.hOutputAsking);

    // The output thread began its command while the holder held the lock, yet the
    // tester saw it only after the holder's last attempt: it waited for the lock.
    EXPECT_TRUE(ordered.bOutputWasAsking);
    EXPECT_TRUE(out.bCommandOk);
    std::vector<BYTE> codes;
    for (auto& f : tester.GetFrames())
        codes.push_back(f.size() > 6 ? f[6] : 0);
    EXPECT_EQ((std::vector<BYTE>{VELK_CMD_READ_VERSION, VELK_CMD_READ_VERSION, VELK_CMD_READ_VERSION,
                                 VELK_CMD_READ_VERSION, VELK_CMD_WRITE_DEBUG_LEVEL}),
              codes);
    EXPECT_EQ(3, tester.GetDebugLevel());
    size_t nHolderBegan = out.textBeforeCommand.find("VELKReadVersion");
    ASSERT_NE(std::string::npos, nHolderBegan) << out.textBeforeCommand;
    EXPECT_EQ(std::string::npos, out.textBeforeCommand.find("OK\r\n", nHolderBegan));
    size_t nAsked = out.text.find("VELKWriteDebugLevel(3) ... ");
    ASSERT_NE(std::string::npos, nAsked);
    EXPECT_NE(std::string::npos, out.text.find("VELKKommando: 7 Keine Anwort -> Nochmal\r\n", nAsked));
    size_t nFirst = out.text.find("VELKReadVersion ... ");
    int nLines = 0;
    for (size_t at = nFirst; (at = out.text.find("Keine Anwort", at)) != std::string::npos; at++)
        nLines++;
    EXPECT_EQ(3, nLines) << out.text;
    EXPECT_NE(std::string::npos, out.text.find("OK\r\n", out.text.rfind("Keine Anwort")));
    model.reset();
    tester.Unplug();
}

// The tester's own state changes, read by the poll, set the state events.
TEST_F(ModelTest, PollTurnsTheTestersStatesIntoEvents)
{
    CEmuTester tester(WithTraffic());
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_TRUE(model->IsConnected());
    ::KillTimer(model->GetSafeHwnd(), VELK_STATUS_TIMER);
    auto poll = [&]() {
        model->OnStatusTimer();
        afxtest::PumpPending();
        std::vector<int> set;
        for (int i = 0; i < VELK_STATE_EVENT_COUNT; i++)
            if (::WaitForSingleObject(model->GetStateEvent(i), 0) == WAIT_OBJECT_0)
                set.push_back(i);
        return set;
    };
    EXPECT_EQ(std::vector<int>{0}, poll()); // idle: the event of state 0
    // All nodes in turn: running (7), then the result (8), then idle again after the stop.
    const BYTE param[8] = {};
    ASSERT_TRUE(model->VELKStartM3(param));
    EXPECT_EQ(std::vector<int>{3}, poll());
    std::vector<int> set;
    for (int i = 0; i < 100 && set.empty(); i++) {
        Sleep(20);
        set = poll(); // an unchanged status sets nothing again
    }
    EXPECT_EQ(std::vector<int>{4}, set);
    EXPECT_EQ(8, model->GetStatus()[2]);
    ASSERT_TRUE(model->VELKStopM3());
    EXPECT_EQ(std::vector<int>{0}, poll());
    EXPECT_EQ(0, model->Pool().GetBlocksOut());
    model.reset();
    tester.Unplug();
}

// The tester goes while the main thread waits for a stopping measurement
// thread: the removal is handled during the wait and the tester closed once.
TEST_F(ModelTest, UnplugWhileWaitingForAStoppingThread)
{
    host.procsOverride[VELK_THREAD_ALLETEILNEHMER] = StopsWithUnplug;
    CEmuTester tester(WithTraffic());
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_TRUE(model->IsConnected());
    model->StartDauermessungAlleTeilnehmer(1);
    tester.InjectFault(EMU_FAULT_UNPLUG, 1, VELK_CMD_STOP_M3);
    {
        CWatchdog watchdog(60000);
        model->AbortMessungAlleTeilnehmer();
    }
    // The removal is taken after the wait.
    EXPECT_FALSE(model->IsMessThreadRunning(VELK_THREAD_ALLETEILNEHMER));
    afxtest::PumpPending();
    EXPECT_FALSE(model->IsConnected());
    EXPECT_FALSE(model->IsMessThreadRunning(VELK_THREAD_ALLETEILNEHMER));
    EXPECT_EQ(0, model->GetRunMode());
    EXPECT_EQ(0, model->Pool().GetBlocksOut());
    // Closed once: one line of each closing step.
    size_t at = log.find("Schließen der Pipes");
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(std::string::npos, log.find("Schließen der Pipes", at + 1));
    EXPECT_EQ("Kein Ondrafix vorhanden", LastStatusText());
    model.reset();
}
