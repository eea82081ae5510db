// The emulated testers of another process, reached over a local pipe.
#include "LinkFixture.h"
#include "Receiver.h"

#include "device/VELKModell.h"
#include "emulator/EmuServer.h"
#include "platform/usbio/UsbEmuOps.h"
#include "platform/usbio/UsbEmuRemote.h"
#include "platform/afx/testing/afxtest.h"

#include <dbt.h>

namespace {

std::string UniquePipe(const char* tag)
{
    char sz[128];
    snprintf(sz, sizeof(sz), "\\\\.\\pipe\\velk-test-%s-%lu", tag, GetCurrentProcessId());
    return sz;
}

// Opens the first tester through a backend; returns the device number used.
DWORD OpenFirst(CUsbIoBackend* pBackend, CUsbIo& io)
{
    UsbIoSetBackend(pBackend);
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    DWORD st = io.Open(0, list, &USBIO_IID_VELK);
    CUsbIo::FreeInterfaceList(list);
    return st;
}

// The emulator as a process of its own with a tester list; ended by Quit.
class CEmulatorProcess
{
public:
    // FALSE when velk_emulator.exe is not built.
    BOOL Start(const char* pszList, const std::string& pipe)
    {
        char exe[MAX_PATH];
        GetModuleFileNameA(NULL, exe, MAX_PATH);
        std::string path = exe;
        path = path.substr(0, path.find_last_of("\\/"));
        path = path.substr(0, path.find_last_of("\\/")) + "\\emulator\\velk_emulator.exe";
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return FALSE;
        SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
        HANDLE hRead;
        if (!CreatePipe(&hRead, &m_hWrite, &sa, 0))
            return FALSE;
        SetHandleInformation(m_hWrite, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = hRead;
        si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::string cmd = "\"" + path + "\" \"" + pszList + "\" " + pipe;
        BOOL ok = CreateProcessA(NULL, &cmd[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &m_pi);
        CloseHandle(hRead);
        return ok;
    }
    // One line of its input ("plug <list>", "unplug <serial>").
    void Command(const std::string& line)
    {
        DWORD written;
        std::string s = line + "\n";
        WriteFile(m_hWrite, s.data(), (DWORD)s.size(), &written, NULL);
    }
    // Tells it to end; TRUE when it ended in time.
    BOOL Quit()
    {
        DWORD written;
        WriteFile(m_hWrite, "quit\n", 5, &written, NULL);
        CloseHandle(m_hWrite);
        m_hWrite = NULL;
        BOOL ok = WaitForSingleObject(m_pi.hProcess, 10000) == WAIT_OBJECT_0;
        CloseHandle(m_pi.hProcess);
        CloseHandle(m_pi.hThread);
        return ok;
    }
    // Ends it at once, as a crash would; TRUE when it is gone.
    BOOL Kill()
    {
        TerminateProcess(m_pi.hProcess, 3);
        BOOL ok = WaitForSingleObject(m_pi.hProcess, 10000) == WAIT_OBJECT_0;
        CloseHandle(m_hWrite);
        m_hWrite = NULL;
        CloseHandle(m_pi.hProcess);
        CloseHandle(m_pi.hThread);
        return ok;
    }
    // Stops or resumes every thread of it: a server that hangs.
    BOOL Suspend(BOOL bSuspend)
    {
        typedef LONG(WINAPI * PROCESS_FN)(HANDLE);
        HMODULE hNtdll = GetModuleHandleA("ntdll.dll");
        auto pfn = (PROCESS_FN)(void (*)(void))GetProcAddress(hNtdll, bSuspend ? "NtSuspendProcess" : "NtResumeProcess");
        return pfn != NULL && pfn(m_pi.hProcess) == 0;
    }

private:
    HANDLE m_hWrite = NULL;
    PROCESS_INFORMATION m_pi = {};
};

// The model on the first tester of the backend in use, its log lines into log.
::testing::AssertionResult OpenModel(CVELKModell& model, std::string& log)
{
    model.SetLogProc(AppendLog, &log);
    g_pVELKModell = &model; // the selection dialog reaches the program's one model
    if (DWORD dw = model.Initialize(NULL))
        return ::testing::AssertionFailure() << "the model's start failed with " << dw;
    if (!model.IsConnected())
        return ::testing::AssertionFailure() << "no tester connected: " << log;
    return ::testing::AssertionSuccess();
}

class RemoteTest : public ::testing::Test
{
protected:
    void TearDown() override { UsbIoSetBackend(CUsbEmuBus::Get()); }
};

TEST_F(RemoteTest, TwoClientsShareTheTestersAndTheHandleCount)
{
    CEmuServer server;
    std::string pipe = UniquePipe("share");
    ASSERT_EQ(1, server.PlugTesters("R-1@512"));
    ASSERT_TRUE(server.Start(pipe.c_str()));
    CUsbEmuRemote a, b;
    ASSERT_TRUE(a.Connect(pipe.c_str(), 2000));
    ASSERT_TRUE(b.Connect(pipe.c_str(), 2000));

    CVELKModell modelA; // client A's device is the model's
    CUsbIo& ioA = modelA;
    CUsbIo ioB;
    ASSERT_EQ(0u, OpenFirst(&a, ioA));
    ASSERT_EQ(0u, OpenFirst(&b, ioB));
    BYTE info[16];
    ASSERT_EQ(0u, ioB.GetDeviceInfo(info));
    EXPECT_EQ(2u, *(DWORD*)(info + 4));
    EXPECT_EQ(2, a.GetHandleCount("R-1"));

    // A command exchange and the serial number through client A.
    UsbIoSetBackend(&a);
    ASSERT_EQ(0u, ioA.SetConfiguration(12351));
    {
        CVELKModell& link = modelA;
        void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
        ASSERT_EQ(0u, link.OpenPipes(0, list, &USBIO_IID_VELK));
        CUsbIo::FreeInterfaceList(list);
        BYTE status[37];
        // The status read gives the tester 50 ms, as the status poll does,
        // and the poll tries again at its next tick: so does this exchange
        // through another process's pipe on a busy machine.
        bool bRead = false;
        for (int i = 0; i < 10 && !bRead; i++)
            bRead = link.ReadStatus(status) != FALSE;
        ASSERT_TRUE(bRead);
        CEmuTester* t = server.FindTester("R-1");
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(Bytes({0x03, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x02, 0x01}), t->GetFrames().back());
        EXPECT_EQ(512, link.GetMaxPacketSize());
        std::string serial;
        ASSERT_TRUE(link.ReadSerialNumber(serial));
        EXPECT_EQ("R-1", serial);
        ASSERT_TRUE(link.WriteSerialNumber("R-2"));
        EXPECT_EQ("R-2", t->GetSerial());

        // A timed-out read is cancelled in the other process too.
        BYTE buf[16];
        DWORD size = sizeof(buf);
        EXPECT_EQ(0xE000100Cu, link.ReplyPipe().ReadBlocking(buf, size, 20));

        // CAN records through the reader thread.
        CReceiver receiver(&link.Pool());
        VELK_READER_TARGET target;
        target.pPool = &link.Pool();
        target.hWnd = receiver.GetHwnd();
        target.nMessage = WM_TEST_CANMESSAGE;
        link.CANReader().SetTarget(target);
        link.StartCANMessageThread();
        std::vector<BYTE> transfer;
        for (DWORD i = 0; i < 300; i++) {
            BYTE rec[19];
            int n = CEmuTester::MakePatternRecord(i, rec);
            transfer.insert(transfer.end(), rec, rec + n);
        }
        t->QueueCanTransfer(transfer.data(), (DWORD)transfer.size());
        ASSERT_TRUE(receiver.WaitFor(300));
        auto records = receiver.Records();
        BYTE expected[19] = {};
        CEmuTester::MakePatternRecord(299, expected);
        EXPECT_EQ(std::vector<BYTE>(expected, expected + 19), records[299]);
        link.StopCANMessageThread();
        EXPECT_EQ(0u, link.Pool().GetBytesOut());
        link.ClosePipes();
    }
    ioA.Close();
    EXPECT_EQ(1, a.GetHandleCount("R-2"));

    // A client that goes away takes its handles with it.
    b.Disconnect();
    for (int i = 0; i < 200 && a.GetHandleCount("R-2") != 0; i++)
        Sleep(5);
    EXPECT_EQ(0, a.GetHandleCount("R-2"));

    // Unplugging in the server is seen by the clients.
    EXPECT_EQ(0u, a.UnplugTester("R-2"));
    void* list = a.CreateInterfaceList(USBIO_IID_VELK);
    EXPECT_EQ(0xE0001104u, a.GetInterfacePath(list, USBIO_IID_VELK, 0, NULL, 0, NULL));
    a.DestroyInterfaceList(list);
    a.Disconnect();
    server.Stop();
}

// As in the bus of this process: a read the server completes, or the lost
// connection fails, signals the event it started with, not the handle the
// OVERLAPPED holds by then.
TEST_F(RemoteTest, PendingReadSignalsTheEventItStartedWith)
{
    for (bool bLost : {false, true}) {
        SCOPED_TRACE(bLost ? "connection lost" : "data");
        CEmuServer server;
        std::string pipe = UniquePipe(bLost ? "held-lost" : "held-data");
        ASSERT_EQ(1, server.PlugTesters("H-1@512"));
        ASSERT_TRUE(server.Start(pipe.c_str()));
        CUsbEmuRemote a;
        ASSERT_TRUE(a.Connect(pipe.c_str(), 2000));
        CUsbIo io;
        ASSERT_EQ(0u, OpenFirst(&a, io));
        ASSERT_EQ(0u, io.SetConfiguration(12351));
        {
            CVELKModell link;
            void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
            ASSERT_EQ(0u, link.OpenPipes(0, list, &USBIO_IID_VELK));
            CUsbIo::FreeInterfaceList(list);
            CUsbIoBuffer buf(16);
            buf.NumberOfBytesToTransfer = 16;
            ASSERT_TRUE(link.ReplyPipe().StartRead(&buf));
            HANDLE hStart = buf.Overlapped.hEvent;
            HANDLE hOther = ::CreateEvent(NULL, TRUE, FALSE, NULL);
            buf.Overlapped.hEvent = hOther;
            if (bLost) {
                a.Disconnect();
            } else {
                const BYTE data[2] = {4, 2};
                CEmuTester* t = server.FindTester("H-1");
                ASSERT_NE(nullptr, t);
                CUsbEmuBus::Get()->QueueIn(t, 0x81, data, 2);
            }
            EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hStart, 10000));
            EXPECT_NE(USBEMU_PENDING, buf.Overlapped.Internal);
            EXPECT_EQ((DWORD)WAIT_TIMEOUT, ::WaitForSingleObject(hOther, 0));
            buf.Overlapped.hEvent = hStart;
            ::CloseHandle(hOther);
            if (!bLost)
                link.ClosePipes();
        }
        io.Close();
        a.Disconnect();
        server.Stop();
    }
}

TEST_F(RemoteTest, EmulatorProcessServesAnotherProcess)
{
    std::string pipe = UniquePipe("proc");
    CEmulatorProcess emulator;
    if (!emulator.Start("P-1;P-2", pipe))
        GTEST_SKIP() << "velk_emulator.exe not built";

    {
        CUsbEmuRemote a, b;
        ASSERT_TRUE(a.Connect(pipe.c_str(), 10000));
        ASSERT_TRUE(b.Connect(pipe.c_str(), 10000));
        void* list = a.CreateInterfaceList(USBIO_IID_VELK);
        char p[512];
        EXPECT_EQ(0u, a.GetInterfacePath(list, USBIO_IID_VELK, 1, p, sizeof(p), NULL));
        a.DestroyInterfaceList(list);
        CUsbIo ioA, ioB;
        ASSERT_EQ(0u, OpenFirst(&a, ioA));
        ASSERT_EQ(0u, OpenFirst(&b, ioB));
        EXPECT_EQ(2, a.GetHandleCount("P-1"));
        UsbIoSetBackend(&a);
        ASSERT_EQ(0u, ioA.SetConfiguration(12351));
        CVELKModell cmd;
        list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
        ASSERT_EQ(0u, cmd.OpenCommandPipes(0, list, &USBIO_IID_VELK));
        CUsbIo::FreeInterfaceList(list);
        _STRUCT_VERSION v;
        EXPECT_TRUE(cmd.VELKReadVersion(&v));
        EXPECT_EQ("V02.14", v.strFirmware);
        cmd.CloseCommandPipes();
        ioA.Close();
        UsbIoSetBackend(&b);
        ioB.Close();
    }
    EXPECT_TRUE(emulator.Quit());
}

// Plugging and unplugging in the emulator process reach the windows of this
// program: the device model opens, closes and reopens testers on them.
TEST_F(RemoteTest, PlugAndUnplugInTheEmulatorProcessReachTheModel)
{
    std::string pipe = UniquePipe("pnp");
    CEmulatorProcess emulator;
    if (!emulator.Start("Q-1", pipe))
        GTEST_SKIP() << "velk_emulator.exe not built";
    {
        CUsbEmuRemote remote, control;
        ASSERT_TRUE(remote.Connect(pipe.c_str(), 10000));
        ASSERT_TRUE(control.Connect(pipe.c_str(), 10000));
        UsbIoSetBackend(&remote);
        std::string log;
        {
            CVELKModell model;
            ASSERT_TRUE(OpenModel(model, log));
            EXPECT_STREQ(L"Q-1", model.GetCurrentInfo().szSerialNumber);

            // A second tester: both listed, the open one stays open.
            ASSERT_EQ(0u, control.PlugTesters("Q-2"));
            ASSERT_TRUE(afxtest::PumpUntil([&] { return model.GetDeviceSelectDlg()->GetCount() == 2; }));
            EXPECT_STREQ(L"Q-1", model.GetCurrentInfo().szSerialNumber);

            // The open tester goes: closed, no handle left, no pool block out.
            ASSERT_EQ(0u, control.UnplugTester("Q-1"));
            ASSERT_TRUE(afxtest::PumpUntil([&] { return !model.IsConnected(); }));
            EXPECT_EQ(0, model.Pool().GetBlocksOut());
            EXPECT_EQ(1, model.GetDeviceSelectDlg()->GetCount());
            EXPECT_NE(std::string::npos, log.find("OnDeviceRemoved   : Q-1\r\n"));

            // The other one is unplugged and a new one plugged at the emulator's own
            // input: the new one is opened.
            emulator.Command("unplug Q-2");
            ASSERT_TRUE(afxtest::PumpUntil([&] { return model.GetDeviceSelectDlg()->GetCount() == 0; }));
            emulator.Command("plug Q-3");
            ASSERT_TRUE(afxtest::PumpUntil([&] { return model.IsConnected(); }));
            EXPECT_STREQ(L"Q-3", model.GetCurrentInfo().szSerialNumber);
            EXPECT_EQ(5, control.GetHandleCount("Q-3"));
        }
        EXPECT_EQ(0, control.GetHandleCount("Q-3"));
        UsbIoSetBackend(CUsbEmuBus::Get());
    }
    EXPECT_TRUE(emulator.Quit());
}

// Resumes a suspended emulator when the test has not ended in time, so that
// a program that waits for its answer without limit is reported, not waited for.
class CWatchdog
{
public:
    CWatchdog(CEmulatorProcess& emulator, DWORD dwMs) : m_pEmulator(&emulator), m_dwMs(dwMs)
    {
        m_hDone = CreateEvent(NULL, TRUE, FALSE, NULL);
        m_hThread = CreateThread(NULL, 0, Run, this, 0, NULL);
    }
    // TRUE when it had to resume the emulator.
    BOOL End()
    {
        SetEvent(m_hDone);
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        CloseHandle(m_hDone);
        return m_bFired;
    }

private:
    static DWORD WINAPI Run(void* p)
    {
        auto* pThis = (CWatchdog*)p;
        if (WaitForSingleObject(pThis->m_hDone, pThis->m_dwMs) == WAIT_TIMEOUT) {
            pThis->m_bFired = TRUE;
            pThis->m_pEmulator->Suspend(FALSE);
        }
        return 0;
    }
    CEmulatorProcess* m_pEmulator;
    DWORD m_dwMs;
    HANDLE m_hDone;
    HANDLE m_hThread;
    BOOL m_bFired = FALSE;
};

// The emulator process that dies, or stops answering, with a tester open:
// the model sees the tester unplugged (its own removal handling, which
// closes it), and a command on the way fails within a bounded time instead
// of waiting for an answer that never comes.
TEST_F(RemoteTest, AnEmulatorProcessThatDiesOrHangsIsAnUnpluggedTester)
{
    for (bool bKill : {true, false}) {
        SCOPED_TRACE(bKill ? "killed" : "hung");
        std::string pipe = UniquePipe(bKill ? "killed" : "hung");
        CEmulatorProcess emulator;
        if (!emulator.Start("D-1", pipe))
            GTEST_SKIP() << "velk_emulator.exe not built";
        {
            CUsbEmuRemote remote;
            ASSERT_TRUE(remote.Connect(pipe.c_str(), 10000));
            UsbIoSetBackend(&remote);
            std::string log;
            {
                CVELKModell model;
                ASSERT_TRUE(OpenModel(model, log));
                if (bKill)
                    ASSERT_TRUE(emulator.Kill());
                else
                    ASSERT_TRUE(emulator.Suspend(TRUE));
                // Any wait for the hung emulator, on this thread too, ends when it is resumed.
                CWatchdog watchdog(emulator, 60000);
                // A status request meanwhile, as the program's threads make them.
                HANDLE hCall = CreateThread(
                    NULL, 0,
                    [](void* p) -> DWORD {
                        BYTE status[37];
                        return ((CVELKModell*)p)->ReadStatus(status) ? 1 : 0;
                    },
                    &model, 0, NULL);
                ASSERT_NE(nullptr, hCall);
                afxtest::PumpUntil([&] { return WaitForSingleObject(hCall, 0) == WAIT_OBJECT_0; }, 90000);
                DWORD dwResult = 1;
                GetExitCodeThread(hCall, &dwResult);
                CloseHandle(hCall);
                EXPECT_EQ(0u, dwResult) << "the status request succeeded";
                EXPECT_TRUE(afxtest::PumpUntil([&] { return !model.IsConnected(); }, 20000));
                EXPECT_FALSE(watchdog.End()) << "the model still waited for the emulator after 60 s";
                EXPECT_NE(std::string::npos, log.find("OnDeviceRemoved   : D-1\r\n")) << log;
                EXPECT_EQ(0, model.GetDeviceSelectDlg()->GetCount());
                EXPECT_EQ(0, model.Pool().GetBlocksOut());
            }
            UsbIoSetBackend(CUsbEmuBus::Get());
        }
        if (bKill)
            continue;
        emulator.Suspend(FALSE);
        EXPECT_TRUE(emulator.Quit());
    }
}

} // namespace
