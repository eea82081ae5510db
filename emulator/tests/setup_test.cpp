// Testers named by the environment.
#include <gtest/gtest.h>

#include "emulator/EmuSetup.h"
#include "platform/usbio/UsbIoDefs.h"

#include <stdlib.h>
#include <tlhelp32.h>

#include <set>

namespace {

// The threads of this process that run now.
std::set<DWORD> RunningThreads()
{
    std::set<DWORD> ids;
    HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return ids;
    THREADENTRY32 te = {};
    te.dwSize = sizeof(te);
    for (BOOL b = ::Thread32First(hSnap, &te); b; b = ::Thread32Next(hSnap, &te))
        if (te.th32OwnerProcessID == ::GetCurrentProcessId())
            ids.insert(te.th32ThreadID);
    ::CloseHandle(hSnap);
    return ids;
}

std::set<DWORD> g_ThreadsBeforeInstall;

TEST(EmuTesterList, CountOrSerialNumbers)
{
    struct Case
    {
        const char* value;
        std::vector<std::string> serials;
        std::vector<WORD> mps;
    };
    const Case cases[] = {
        {"2", {"71301-00/12345", "71301-00/12346"}, {64, 64}},
        {"71301-00/11111", {"71301-00/11111"}, {64}},
        {"71301-00/1;A-77@512", {"71301-00/1", "A-77"}, {64, 512}},
        {" X7 , Y8 ", {"X7", "Y8"}, {64, 64}},
        {"", {}, {}},
        {"0", {}, {}},
        {"A@100", {}, {}}, // packet size not 64 or 512
        {"@512", {}, {}},
    };
    for (const Case& c : cases) {
        auto list = EmuParseTesterList(c.value);
        ASSERT_EQ(c.serials.size(), list.size()) << c.value;
        for (size_t i = 0; i < list.size(); i++) {
            EXPECT_EQ(c.serials[i], list[i].strSerial);
            EXPECT_EQ(c.mps[i], list[i].wMaxPacketSize);
            // Every named tester sees the same segment of three nodes.
            ASSERT_EQ(3u, list[i].nodes.size());
            EXPECT_EQ(0x181u, list[i].nodes[0].dwRawId);
            EXPECT_EQ(0x182u, list[i].nodes[1].dwRawId);
            EXPECT_EQ(0x98FEF100u, list[i].nodes[2].dwRawId);
        }
    }
    EXPECT_TRUE(EmuParseTesterList(NULL).empty());
}

TEST(EmuTesterList, VersionOptionsGiveTheReportedVersions)
{
    struct Case
    {
        const char* value;
        std::vector<std::string> serials;
        std::vector<WORD> firmware, fpga, mps;
    };
    const Case cases[] = {
        {"A-1", {"A-1"}, {0x0214}, {0x0141}, {64}},
        {"A-1#firmware=0213", {"A-1"}, {0x0213}, {0x0141}, {64}},
        {"A-1@512#fpga=0140;B-2 # firmware=01aF # fpga=0102",
         {"A-1", "B-2"},
         {0x0214, 0x01AF},
         {0x0140, 0x0102},
         {512, 64}},
        {"A-1#firmware=213", {}, {}, {}, {}},   // not four digits
        {"A-1#firmware=021G", {}, {}, {}, {}},  // not hex
        {"A-1#bootloader=0100", {}, {}, {}, {}}, // unknown option
        {"A-1#firmware", {}, {}, {}, {}},
        {"#firmware=0213", {}, {}, {}, {}}, // no serial number
    };
    for (const Case& c : cases) {
        auto list = EmuParseTesterList(c.value);
        ASSERT_EQ(c.serials.size(), list.size()) << c.value;
        for (size_t i = 0; i < list.size(); i++) {
            EXPECT_EQ(c.serials[i], list[i].strSerial) << c.value;
            EXPECT_EQ(c.firmware[i], list[i].wFirmware) << c.value;
            EXPECT_EQ(c.fpga[i], list[i].wFpga) << c.value;
            EXPECT_EQ(c.mps[i], list[i].wMaxPacketSize) << c.value;
        }
    }
}

TEST(EmuTesterList, InstallPlugsTheNamedTesters)
{
    _putenv("VELK_EMULATOR=T-1;T-2@512");
    ASSERT_EQ(2, EmuInstallFromEnvironment());
    EXPECT_EQ(2, EmuInstallFromEnvironment()); // once only
    EXPECT_EQ(2, CUsbEmuBus::Get()->GetDeviceCount());
    // the environment variable selects the emulated bus
    UsbIoSetBackend(NULL);
    EXPECT_EQ((CUsbIoBackend*)CUsbEmuBus::Get(), UsbIoGetBackend());
    void* list = UsbIoGetBackend()->CreateInterfaceList(USBIO_IID_VELK);
    char path[256];
    DWORD needed = 0;
    EXPECT_EQ(0u, UsbIoGetBackend()->GetInterfacePath(list, USBIO_IID_VELK, 1, path, sizeof(path), &needed));
    EXPECT_EQ(0xE0001104u, UsbIoGetBackend()->GetInterfacePath(list, USBIO_IID_VELK, 2, path, sizeof(path), &needed));
    UsbIoGetBackend()->DestroyInterfaceList(list);
    EmuRemoveInstalled();
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetDeviceCount());
    _putenv("VELK_EMULATOR=");
    UsbIoSetBackend(NULL);
    EXPECT_EQ(UsbIoGetDriverBackend(), UsbIoGetBackend());
}

// A program that ends with its testers plugged (as the program with the CAN
// monitors' cyclic transmissions running): by the time the exit handlers made
// before the install run, the bus is gone, and no thread of a tester may run
// on it any more (it faulted there now and then, after the program's own crash
// handler was gone). The process ends in a child of the test.
TEST(EmuTesterList, NoTesterThreadOutlivesTheBusAtTheProcessEnd)
{
    EXPECT_EXIT(
        {
            atexit([] {
                for (DWORD dwId : RunningThreads())
                    if (g_ThreadsBeforeInstall.count(dwId) == 0)
                        _exit(3);
            });
            g_ThreadsBeforeInstall = RunningThreads();
            _putenv("VELK_EMULATOR=T-1");
            if (EmuInstallFromEnvironment() != 1)
                _exit(4);
            // A stream until stopped: its thread asks the bus every millisecond.
            EmuGetInstalled()[0]->StartCanStream(1000, 0);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(EmuTesterList, OtherInterfaceClassesListNothing)
{
    EMU_TESTER_CONFIG c;
    CEmuTester t(c);
    t.Plug();
    const GUID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    void* list = CUsbEmuBus::Get()->CreateInterfaceList(other);
    char path[256];
    EXPECT_EQ(0xE0001104u, CUsbEmuBus::Get()->GetInterfacePath(list, other, 0, path, sizeof(path), NULL));
    CUsbEmuBus::Get()->DestroyInterfaceList(list);
}

} // namespace
