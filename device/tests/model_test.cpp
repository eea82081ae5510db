// The device model against emulated testers: opening on plug, closing on
// unplug, the status poll and its events, bus information, block handlers,
// measurement control and the texts.
#include <gtest/gtest.h>

#include "device/VELKLogQueue.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "platform/usbio/UsbEmu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Recorded
{
    // Registered message numbers differ between Windows sessions, so tests compare this with the
    // WM_USER_... variables and not with fixed values.
    UINT msg;
    WPARAM wParam;
    // Filled only for WM_USER_SHOWSTATUS, whose wParam points to a string. The copy is made on
    // receipt, so later checks do not depend on how long the sender keeps its buffer.
    std::string text;
};

// Shared by all windows that use MainProc and only ever appended to there. A test clears it before
// the step whose messages it wants to count.
std::vector<Recorded> g_Main;

LRESULT CALLBACK MainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // RegisterWindowMessage hands out numbers from 0xC000 to 0xFFFF, so this catches the
    // registered messages without listing them. Everything below, such as the messages of window
    // creation, needs the default handling.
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
    // Called once per test. From the second call on RegisterClassA fails because the class exists,
    // which does no harm: the window is then created from the class registered first.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "model-test-main";
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(0, "model-test-main", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
}

void Pump()
{
    // Posted messages reach their window only here, while messages sent within this thread arrive
    // at once. Tests use that difference to hold a message in flight. The loop ends when the queue
    // is empty and never waits for more.
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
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
    // The thread procedure gets a single pointer, so the kind comes in as a template parameter.
    // Each kind then waits on its own stop event.
    HANDLE hStop = pModel->GetStopEvent(kind);
    BYTE status[37];
    // A timeout of 0 only tests the event, so a stop request is noticed after at most one more
    // ReadStatus.
    while (::WaitForSingleObject(hStop, 0) == WAIT_TIMEOUT)
        pModel->Link().ReadStatus(status);
    return 0;
}

class CTestHost : public CVELKModellHost
{
public:
    HWND GetMainWnd() override { return hMain; }
    BOOL HasProjectData() override { return TRUE; }
    DWORD GetBaudrate() override { return 500000; }
    // Keeps the caption instead of showing a box, so a test can count the boxes and does not block
    // on one.
    void ShowFatalError(LPCSTR, LPCSTR pszCaption) override { fatal.push_back(pszCaption); }
    void PrintOut2(LPCSTR psz) override { debug += psz; }
    VELKTHREADPROC GetThreadProc(VELK_MESSTHREAD kind) override
    {
        // Indexed directly with the enum value, so the order here must follow VELK_MESSTHREAD.
        static const VELKTHREADPROC procs[] = {BusyThread<VELK_THREAD_EINTEILNEHMER>, BusyThread<VELK_THREAD_ALLETEILNEHMER>,
                                               BusyThread<VELK_THREAD_LOGGER>, BusyThread<VELK_THREAD_IMPORT>};
        // NULL stands for a kind without a thread procedure. The measurement test uses it to make
        // a start fail.
        return bThreads ? procs[kind] : NULL;
    }
    int GetSelectedNodeIndex() override { return nSelected; }

    HWND hMain = NULL;
    std::vector<std::string> fatal;
    std::string debug;
    BOOL bThreads = TRUE;
    // -1 means that no node is selected.
    int nSelected = -1;
};

EMU_TESTER_CONFIG WithTraffic()
{
    EMU_TESTER_CONFIG c;
    EMU_NODE n = {};
    n.dwRawId = 0x123;
    c.nodes.push_back(n);
    return c;
}

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The emulated bus must be in place before the model exists, so that no device access goes
        // to the real one.
        UsbIoSetBackend(CUsbEmuBus::Get());
        g_Main.clear();
        host.hMain = CreateMain();
        model = std::make_unique<CVELKModell>();
        model->SetHost(&host);
        model->Link().SetLogProc(AppendLog, &log);
    }
    void TearDown() override
    {
        // The model goes first because it works with the window, the host and the log. Without the
        // reset, log would be destroyed before the model, as it is declared after it, and the log
        // procedure still holds its address.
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
    // Starting without a tester is not an error: Initialize returns 0 and the missing device shows
    // only in the status text.
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_FALSE(g_Main.empty());
    EXPECT_EQ("Kein Ondrafix vorhanden", g_Main[0].text);
    EXPECT_FALSE(model->IsConnected());

    CEmuTester tester(WithTraffic());
    tester.Plug();
    ASSERT_TRUE(model->IsConnected());
    // The comparison yields 1 for one handle or more, so the test does not fix how many handles
    // the model opens.
    EXPECT_EQ(1, CUsbEmuBus::Get()->GetOpenHandleCount(&tester) >= 1);
    // The start-up commands in their order (no baud-rate entry in this project).
    std::vector<BYTE> codes;
    // Byte 6 of a frame carries the command code.
    for (auto& f : tester.GetFrames())
        codes.push_back(f[6]);
    EXPECT_EQ((std::vector<BYTE>{0x0A, 0x04, 0x0D, 0x0C, 0x0E, 0x07}), codes);
    // Position 0 means that the log starts with these two lines, not merely that they occur
    // somewhere.
    EXPECT_EQ(0u, log.find("Setze neue Konfiguration ... OK\r\nÖffnen der Pipes ... OK\r\n")) << log;
    EXPECT_EQ("Ondrafix  Serien-Nr.: 71301-00/12345", LastStatusText());
    EXPECT_FALSE(model->HasErrorFlags(0x3000));

    // The poll turns the tester's status into the stored status and the bus information.
    Pump();
    // The Pump before this delivers what the start-up left in the queue. Otherwise those messages
    // would be counted with the ones of the poll.
    g_Main.clear();
    model->OnStatusTimer();
    Pump();
    EXPECT_EQ(1, Count(WM_USER_VELKBUSINFOCHANGED));
    EXPECT_EQ(1, Count(WM_USER_VELKSTATUSCHANGED));
    EXPECT_EQ(1, model->GetBusState());
    EXPECT_EQ(20, model->GetBusauslastung());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(model->GetStateEvent(0), 0));
    // A status travels as a pool block whose pointer is in the message, and the handler gives it
    // back. A count other than 0 after pumping means a lost block.
    EXPECT_EQ(0, model->Pool().GetBlocksOut());

    // Unchanged status: no further change, the indicator still blinks.
    g_Main.clear();
    model->OnStatusTimer();
    Pump();
    EXPECT_EQ(0, Count(WM_USER_VELKSTATUSCHANGED));
    EXPECT_EQ(0, model->Pool().GetBlocksOut());

    // Unplugged mid-poll: a change is in flight when the tester goes.
    tester.SetErrorBits(0x0001);
    model->OnStatusTimer();
    // Not pumped yet, so the changed status still sits in the queue and its block is out.
    EXPECT_EQ(1, model->Pool().GetBlocksOut());
    g_Main.clear();
    tester.Unplug();
    EXPECT_FALSE(model->IsConnected());
    // Counted before any Pump, so the message must have reached the main window during Unplug
    // itself.
    EXPECT_EQ(1, Count(WM_USER_VELKBUSINFOCHANGED));
    Pump();
    EXPECT_EQ(0, model->Pool().GetBlocksOut());
    // Not a percentage: 254 is also what CalcBusLoad returns for the count 0xFFFFFFFE.
    EXPECT_EQ(254, model->GetBusauslastung());
    EXPECT_EQ("Kein Ondrafix vorhanden", LastStatusText());
    EXPECT_NE(std::string::npos, log.find("Schließen der Pipes\r\nRücksetzen der Konfiguration ... \r\n"));

    tester.Plug();
    EXPECT_TRUE(model->IsConnected());
    // The tester is a local object and is destroyed before TearDown runs, so the model has to let
    // go of it here.
    model.reset();
    tester.Unplug();
}

TEST_F(ModelTest, StatusChangeEventsFatalErrorAndForeignBlocks)
{
    CEmuTester tester(WithTraffic());
    tester.Plug();
    // Here the tester is present before Initialize, so the model has to find it by itself and gets
    // no arrival message.
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    ASSERT_TRUE(model->IsConnected());

    // The last two values belong to none of the events, so after them all events must be
    // unsignalled. With 6, only the event at index 2 may be set.
    const BYTE values[] = {0, 5, 6, 7, 8, 11, 12, 2, 4};
    for (BYTE v : values) {
        // The block belongs to the receiver once it is posted, so the test does not release it. It
        // must come from the model's own pool.
        BYTE* p = (BYTE*)model->Pool().Get(37);
        memset(p, 0, 37);
        p[2] = v;
        ::PostMessageA(model->GetSafeHwnd(), WM_USER_VELKSTATUSCHANGED, (WPARAM)p, 0);
        Pump();
        for (int i = 0; i < VELK_STATE_EVENT_COUNT; i++) {
            const BYTE ev[] = {0, 5, 6, 7, 8, 11, 12};
            // Checks every event for every value, so an event left set by the previous status is
            // found too.
            DWORD expect = ev[i] == v ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
            EXPECT_EQ(expect, ::WaitForSingleObject(model->GetStateEvent(i), 0)) << (int)v << " " << i;
        }
    }

    // Bit 0x0020 twice: one box; cleared and set again: a second box.
    for (WORD w : {0x0020, 0x0020, 0x0000, 0x0020}) {
        BYTE* p = (BYTE*)model->Pool().Get(37);
        memset(p, 0, 37);
        // The error bits are the first two bytes of the status, low byte first: 0x0020 is stored
        // as 20 00.
        memcpy(p, &w, 2);
        ::SendMessageA(model->GetSafeHwnd(), WM_USER_VELKSTATUSCHANGED, (WPARAM)p, 0);
    }
    // Four statuses, but the bit rises only in the first and the last. The second repeats it and
    // the third clears it.
    EXPECT_EQ(2u, host.fatal.size());
    EXPECT_EQ("Schwerwiegender Gerätefehler", host.fatal[0]);
    EXPECT_TRUE(model->HasErrorFlags(0x0020));

    // A pointer that is not a live block of the pool is neither read nor freed.
    BYTE foreign[37] = {};
    // The last genuine status had 0 in this byte, so a 7 in the stored status would show that the
    // foreign block was taken over.
    foreign[2] = 7;
    ::SendMessageA(model->GetSafeHwnd(), WM_USER_VELKSTATUSCHANGED, (WPARAM)foreign, 0);
    ::SendMessageA(model->GetSafeHwnd(), WM_USER_DEBUGFROMDEVICE, (WPARAM)0x12345678, 0);
    EXPECT_NE(7, model->GetStatus()[2]);

    // Debug text of the tester reaches pane 2.
    char* t = (char*)model->Pool().Get(6);
    // Six bytes: the five letters and the terminating zero, which the receiver needs as it gets no
    // length.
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
    // The run mode is 2 while measuring continuously, 1 for a single measurement or after a stop,
    // and 0 after an abort.
    EXPECT_EQ(2, model->GetRunMode());
    EXPECT_TRUE(model->IsMessThreadRunning(VELK_THREAD_ALLETEILNEHMER));
    EXPECT_EQ((std::vector<BOOL>{0, 0, 1, 1}),
              (std::vector<BOOL>{model->GetEnableFlag(0), model->GetEnableFlag(1), model->GetEnableFlag(2),
                                 model->GetEnableFlag(3)}));
    model->StopMessungAlleTeilnehmer();
    EXPECT_EQ(1, model->GetRunMode());
    // A second start of the kind replaces the first thread.
    model->StartEinzelmessungAlleTeilnehmer(1);
    // The text is matched only up to "(0x", since the number after it is not fixed. The line also
    // shows that the stop had left the first thread in the model's hands.
    EXPECT_NE(std::string::npos, log.find("ShutdownMessThread_AlleTeilnehmer (0x"));
    EXPECT_EQ(1, model->GetRunMode());

    model->SetMeasuredNodeIndex(4);
    // Aborting the other kind must leave the running one alone: neither its thread nor the
    // measured node index may change.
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
    // The mode and the enable flags must fall back to idle when no thread comes about, or the user
    // could not start again.
    EXPECT_EQ(0, model->GetRunMode());
    EXPECT_TRUE(model->GetEnableFlag(0));

    // Shut down with a measurement running and the tester attached.
    host.bThreads = TRUE;
    model->StartDauermessungAlleTeilnehmer(1);
    // The thread is still reading the status, so the destructor has to stop it before the device
    // is closed. A thread that was not told to stop would go on using the model.
    model.reset();
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetOpenHandleCount(&tester));
    tester.Unplug();
}

TEST(ModelCalc, BusLoad)
{
    // The load is count * 100 / baud, rounded, and kept within 1 to 100: 100000 at 500000 gives
    // 20, 12500 at 1000000 is 1.25 and gives 1, 15000 is 1.5 and gives 2, and 2000000 at 500000
    // would be 400 and gives 100. The two highest counts map to 254 and 255, and a baud rate of 0
    // also gives 255.
    struct { DWORD count, baud; BYTE load; } cases[] = {
        {0, 500000, 1}, {0xFFFFFFFE, 500000, 254}, {0xFFFFFFFF, 500000, 255}, {100000, 500000, 20},
        {2500, 1000000, 1}, {7500, 1000000, 1}, {12500, 1000000, 1}, {15000, 1000000, 2},
        {2000000, 500000, 100}, {5000, 0, 255},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.load, CVELKModell::CalcBusLoad(c.count, c.baud)) << c.count << " " << c.baud;
}

TEST(ModelCalc, SerialNumberFromString)
{
    // The number is read after the last '-' or '/'. Without a separator the result is 0, even for
    // plain digits. It is cut to 16 bits: 70000 becomes 4464.
    struct { LPCWSTR psz; WORD w; } cases[] = {
        {L"71301-00/12345", 12345}, {L"12345", 0}, {L"A-77", 77}, {L"X7", 0}, {L"", 0}, {L"AB/70000", 70000 & 0xFFFF},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.w, CVELKModell::SerialFromString(c.psz));
}

TEST(ModelCalc, Texts)
{
    BYTE all[16];
    // 255 marks a type as not supported, so only the four entries set to 0 appear in the text.
    memset(all, 255, 16);
    all[1] = all[2] = all[3] = all[4] = 0;
    EXPECT_STREQ("CAN, CANopen, DeviceNet, \r\n\t\tJ1939", (LPCSTR)CVELKModell::SupportedCanTypesText(all, TRUE));
    EXPECT_STREQ("CAN, CANopen, DeviceNet, J1939", (LPCSTR)CVELKModell::SupportedCanTypesText(all, FALSE));
    BYTE none[16];
    memset(none, 255, 16);
    EXPECT_STREQ("", (LPCSTR)CVELKModell::SupportedCanTypesText(none, TRUE));

    // 0x1001 has two bits set and each adds its own line: 0x0001 the flash text, 0x1000 the
    // firmware text. A code without a known bit, like 0x0040 below, gets the general text.
    EXPECT_STREQ("Fehlercode: 0x1001\r\nFLASH konnte nicht geschrieben werden.\r\nFirmware Version V02.14 benötigt.\r\n",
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
    struct Ctx { CVELKLogQueue* q; CRITICAL_SECTION* cs; HANDLE done; } ctx{&queue, &lock, ::CreateEventA(NULL, TRUE, FALSE, NULL)};
    // The thread works on ctx, which lives on this function's stack, so the test must wait for the
    // thread before it returns.
    HANDLE h = ::CreateThread(NULL, 0, [](LPVOID p) -> DWORD {
        Ctx* c = (Ctx*)p;
        for (int i = 0; i < 100; i++)
            CVELKLogQueue::LogProc("Zeile\r\n", c->q);
        ::SetEvent(c->done);
        return 0;
    }, &ctx, 0, NULL);
    ::EnterCriticalSection(&lock);
    // This thread handles no messages while it waits. A LogProc that sent its notification instead
    // of posting it would block here, and the test would hang rather than fail.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ctx.done, INFINITE));
    ::LeaveCriticalSection(&lock);
    ::WaitForSingleObject(h, INFINITE);
    ::CloseHandle(h);

    g_Main.clear();
    Pump();
    // One notification for the burst, and every line in order.
    EXPECT_EQ(1, Count(nNotify));
    std::string text = queue.Drain();
    // 100 lines of 7 characters, counting the carriage return and line feed.
    EXPECT_EQ(700u, text.size());
    EXPECT_EQ("", queue.Drain());
    queue.Append("x");
    Pump();
    // Draining arms the notification again, so the next Append posts a second one. Without that,
    // later lines would stay unread.
    EXPECT_EQ(2, Count(nNotify));
    ::CloseHandle(ctx.done);
    ::DestroyWindow(hWnd);
    ::DeleteCriticalSection(&lock);
}

TEST_F(ModelTest, VersionCheckAndIndicator)
{
    // A firmware below 0x0214 sets 0x1000 and an FPGA below 0x0141 sets 0x2000. Both together give
    // 0x3000.
    struct { WORD fw, fpga, flags; } cases[] = {
        {0x0214, 0x0141, 0}, {0x0214, 0x0140, 0x2000}, {0x0213, 0x0141, 0x1000}, {0x0100, 0x0100, 0x3000},
    };
    ASSERT_EQ(0u, model->Initialize(host.hMain));
    for (auto& c : cases) {
        EMU_TESTER_CONFIG cfg;
        cfg.wFirmware = c.fw;
        cfg.wFpga = c.fpga;
        // Each round plugs a new tester into the same model, so flags from the round before must
        // not survive the new connection.
        CEmuTester tester(cfg);
        Pump();
        g_Main.clear();
        tester.Plug();
        ASSERT_TRUE(model->IsConnected());
        Pump();
        EXPECT_EQ(c.flags, model->GetErrorFlags() & 0x3000) << std::hex << c.fw << " " << c.fpga;
        EXPECT_EQ(c.flags != 0 ? 1 : 0, Count(WM_USER_OPENABOUTDLG));
        if (c.flags == 0) {
            // The indicator blinks 1, 2, 3, 2 every eight ticks (ticks driven by hand).
            ::KillTimer(model->GetSafeHwnd(), VELK_STATUS_TIMER);
            g_Main.clear();
            // Sixteen ticks cover the cycle twice, with one message every second tick, which makes
            // eight.
            for (int i = 0; i < 16; i++)
                model->OnStatusTimer();
            Pump();
            std::vector<WPARAM> phases;
            for (auto& r : g_Main)
                if (r.msg == WM_USER_SHOWINDICATOR)
                    phases.push_back(r.wParam);
            ASSERT_EQ(8u, phases.size());
            for (size_t i = 0; i + 4 < phases.size(); i++)
                EXPECT_EQ(phases[i], phases[i + 4]);
            // Where in the cycle the recording starts is not fixed. So the checks are that it
            // repeats after four phases, which phases it holds, and that 2 follows 1.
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
