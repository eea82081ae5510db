// Device handles, pipes and transfer buffers over the emulated bus.
#include "LinkFixture.h"

namespace {

// Returns what GetErrorText leaves in a 256-byte buffer, up to the first terminator. dwLength is
// the size the callee is told, so it may be smaller than the buffer but must not exceed 256.
std::string ErrorText(DWORD dwCode, DWORD dwLength = 256)
{
    char sz[256];
    // With every byte nonzero beforehand, the string can only end at a terminator that
    // GetErrorText wrote itself.
    memset(sz, 'x', sizeof(sz));
    CUsbIo::GetErrorText(sz, dwLength, dwCode);
    return sz;
}

TEST(UsbIoErrorText, TableAndFallback)
{
    EXPECT_EQ("Error code 0xE000100C: The request has been timed out.", ErrorText(0xE000100C));
    EXPECT_EQ("Error code 0x00000005: Windows system error code.", ErrorText(5));
    EXPECT_EQ("Error code 0x00000000: No error.", ErrorText(0));
    EXPECT_EQ("Error code 0xE8001000: USBD Error: Insufficient resources.", ErrorText(0xE8001000));
    EXPECT_EQ("Error code 0xE0001107: The handle is already opened.", ErrorText(0xE0001107));
    // This code lies next to a listed one but gets the same fallback text as Windows error 5.
    EXPECT_EQ("Error code 0xE0001106: Windows system error code.", ErrorText(0xE0001106));
    // The length includes the terminator: 10 leaves nine characters of text, "Error cod".
    EXPECT_EQ("Error cod", ErrorText(0xE000100C, 10));
    char c = 'x';
    // A length of 0 leaves no room even for the terminator, so the byte must stay as it was.
    CUsbIo::GetErrorText(&c, 0, 5);
    EXPECT_EQ('x', c);
    // There is no result to compare here; the call only has to return when given no buffer.
    CUsbIo::GetErrorText(NULL, 10, 5);
}

// The backend is one setting for the whole process, so each test selects the in-process bus before
// it builds a list or opens a handle.
class EmuBusTest : public ::testing::Test
{
protected:
    void SetUp() override { UsbIoSetBackend(CUsbEmuBus::Get()); }
};

TEST_F(EmuBusTest, OpenTwiceLeavesTheHandleOpen)
{
    CEmuTester t;
    t.Plug();
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    CUsbIo io;
    ASSERT_EQ(0u, io.Open(0, list, &USBIO_IID_VELK));
    // The second open is refused with its own code and must not disturb the first: the handle and
    // its device path are checked right after.
    EXPECT_EQ(0xE0001107u, io.Open(0, list, &USBIO_IID_VELK));
    EXPECT_TRUE(io.IsOpen());
    EXPECT_NE(nullptr, strstr(io.GetDevicePath(), "velkemu"));
    // Only one tester is plugged, so index 1 is past the end of the list. That is a different
    // error from having no list at all, which the next line checks.
    EXPECT_EQ(0xE0001104u, CUsbIo().Open(1, list, &USBIO_IID_VELK));
    EXPECT_EQ(0xE0001105u, CUsbIo().QueryInterfaceDetail(0, NULL, &USBIO_IID_VELK));
    CUsbIo::FreeInterfaceList(list);
    EXPECT_EQ(0xE0001100u, CUsbIo().OpenPath("\\\\?\\velkemu#nothing"));
}

TEST_F(EmuBusTest, DriverApiVersionCheck)
{
    struct Case
    {
        WORD api;
        BOOL check;
        DWORD result;
    };
    // With the check on, 0x0231 passes and 0x0230 is one minor version too low. 0x0331 is refused
    // although it is the larger number, so the check is not a plain minimum. With the check off,
    // 0x0230 opens.
    const Case cases[] = {
        {0x0230, TRUE, 0xE000101C},
        {0x0231, TRUE, 0},
        {0x0230, FALSE, 0},
        {0x0331, TRUE, 0xE000101C},
    };
    for (const Case& c : cases) {
        EMU_TESTER_CONFIG cfg;
        cfg.wApiVersion = c.api;
        CEmuTester t(cfg);
        t.Plug();
        void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
        CUsbIo io;
        EXPECT_EQ(c.result, io.Open(0, list, &USBIO_IID_VELK, c.check)) << std::hex << c.api;
        EXPECT_EQ(c.result == 0, io.IsOpen() != FALSE);
        // The version can only be asked of an opened device, so a refused open has to give its
        // handle back: the bus must count 0 then, and 1 after success.
        EXPECT_EQ(c.result == 0 ? 1 : 0, CUsbEmuBus::Get()->GetOpenHandleCount(&t));
        CUsbIo::FreeInterfaceList(list);
    }
}

// The tray companion's names: its open always checks the driver interface
// and takes minor version 0x30 as well; the descriptors as the driver gives them.
TEST_F(EmuBusTest, TrayOpenAndDescriptorReads)
{
    struct Case
    {
        WORD api;
        DWORD result;
    };
    // The lower limit is exact: 0x0230 opens and 0x022F does not. A minor version of 0x30 does not
    // help when the major version is 1 or 3.
    const Case cases[] = {{0x0230, 0}, {0x0231, 0}, {0x022F, 0xE000101C}, {0x0330, 0xE000101C}, {0x0130, 0xE000101C}};
    for (const Case& c : cases) {
        EMU_TESTER_CONFIG cfg;
        cfg.wApiVersion = c.api;
        CEmuTester t(cfg);
        t.Plug();
        void* list = CUsbIo::BuildDeviceList(&USBIO_IID_VELK);
        ASSERT_NE(nullptr, list);
        CUsbIo io;
        EXPECT_EQ(c.result, io.OpenDevice(0, list, &USBIO_IID_VELK)) << std::hex << c.api;
        EXPECT_EQ(c.result == 0 ? 1 : 0, CUsbEmuBus::Get()->GetOpenHandleCount(&t)) << std::hex << c.api;
        // Also runs for the cases whose open was refused, so closing a device that is not open has
        // to be harmless.
        io.CloseDevice();
        EXPECT_FALSE(io.IsOpen());
        EXPECT_EQ(0, CUsbEmuBus::Get()->GetOpenHandleCount(&t));
        CUsbIo::FreeDeviceList(list);
    }

    EMU_TESTER_CONFIG cfg;
    cfg.strSerial = "71301-00/77";
    CEmuTester t(cfg);
    t.Plug();
    void* list = CUsbIo::BuildDeviceList(&USBIO_IID_VELK);
    CUsbIo io;
    // A missing list and a missing interface id give the same error; an index past the only tester
    // gives another.
    EXPECT_EQ(0xE0001105u, io.QueryDeviceDetails(0, NULL, &USBIO_IID_VELK));
    EXPECT_EQ(0xE0001105u, io.QueryDeviceDetails(0, list, NULL));
    EXPECT_EQ(0xE0001104u, io.QueryDeviceDetails(1, list, &USBIO_IID_VELK));
    // Fills in the device path without opening the device, which is why the descriptor read below
    // still fails.
    ASSERT_EQ(0u, io.QueryDeviceDetails(0, list, &USBIO_IID_VELK));
    EXPECT_NE(nullptr, strstr(io.GetDevicePath(), "velkemu"));
    BYTE desc[18];
    EXPECT_EQ(0xE0001102u, io.ReadDeviceDescriptor(desc)); // not open
    ASSERT_EQ(0u, io.OpenDevice(0, list, &USBIO_IID_VELK));
    EXPECT_EQ(0xE0001107u, io.OpenDevice(0, list, &USBIO_IID_VELK));
    ASSERT_EQ(0u, io.ReadDeviceDescriptor(desc));
    // bLength 18, type 1, vendor 0x1209, product 0x0007, string indexes 1, 2, 3
    const BYTE head[] = {18, 1}, ids[] = {0x09, 0x12, 0x07, 0x00}, strings[] = {1, 2, 3};
    EXPECT_EQ(0, memcmp(desc, head, 2));
    EXPECT_EQ(0, memcmp(desc + 8, ids, 4));
    EXPECT_EQ(0, memcmp(desc + 14, strings, 3));
    // The serial number: 2 header bytes and 11 UTF-16 characters.
    BYTE str[514] = {};
    // In: the room offered. Out: the bytes received, here 2 + 11 * 2 = 24.
    DWORD dwCount = 256;
    // desc[16] is the last of the three string indexes compared above, so the serial number is
    // asked for under index 3.
    ASSERT_EQ(0u, io.ReadStringDescriptor(str, dwCount, desc[16], 0));
    EXPECT_EQ(24u, dwCount);
    const BYTE serial[] = {24,  3, '7', 0, '1', 0, '3', 0, '0', 0, '1', 0,
                           '-', 0, '0', 0, '0', 0, '/', 0, '7', 0, '7', 0};
    EXPECT_EQ(0, memcmp(str, serial, sizeof(serial)));
    // The read before has lowered the count to 24, so the full size is set again.
    dwCount = 256;
    EXPECT_NE(0u, io.ReadStringDescriptor(str, dwCount, 9, 0)); // no such string
    io.CloseDevice();
    CUsbIo::FreeDeviceList(list);
    CUsbIo::FreeDeviceList(NULL);
}

// Bits 4, 5 and 8 of the driver's flag word are kept with the open handle.
TEST_F(EmuBusTest, OpenKeepsThreeDriverFlags)
{
    // Lets each case choose the flag word that the emulated driver reports.
    struct CFlagTester : CEmuTester
    {
        DWORD dwFlags = 0;
        DWORD GetDriverFlags() override { return dwFlags; }
    };
    // Each row is the word reported and the word kept. 0x130 is 0x10 + 0x20 + 0x100; 0xECF sets
    // every one of the low twelve bits except those three, so nothing of it may remain.
    const DWORD cases[][2] = {{0, 0}, {0xFFFFFFFF, 0x130}, {0x10, 0x10}, {0x20, 0x20}, {0x100, 0x100}, {0xECF, 0}};
    for (const auto& c : cases) {
        CFlagTester t;
        t.dwFlags = c[0];
        t.Plug();
        void* list = CUsbIo::BuildDeviceList(&USBIO_IID_VELK);
        CUsbIo io;
        EXPECT_EQ(0u, io.GetDriverFlags());
        ASSERT_EQ(0u, io.OpenDevice(0, list, &USBIO_IID_VELK));
        EXPECT_EQ(c[1], io.GetDriverFlags()) << std::hex << c[0];
        CUsbIo::FreeDeviceList(list);
    }
}

TEST_F(EmuBusTest, HandleCountCountsEveryOpenHandle)
{
    CEmuTester t;
    t.Plug();
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    CUsbIo a, b;
    ASSERT_EQ(0u, a.Open(0, list, &USBIO_IID_VELK));
    ASSERT_EQ(0u, b.Open(0, list, &USBIO_IID_VELK));
    BYTE info[16];
    ASSERT_EQ(0u, a.GetDeviceInfo(info));
    // The DWORD at offset 4 counts the open handles of the device, not those of the asking object:
    // a sees b's handle here, and sees it gone after b.Close().
    EXPECT_EQ(2u, *(DWORD*)(info + 4));
    b.Close();
    ASSERT_EQ(0u, a.GetDeviceInfo(info));
    EXPECT_EQ(1u, *(DWORD*)(info + 4));
    CUsbIo::FreeInterfaceList(list);
}

TEST_F(EmuBusTest, ConfigurationInformationListsThePipes)
{
    EMU_TESTER_CONFIG cfg;
    cfg.wMaxPacketSize = 512;
    CEmuTester t(cfg);
    t.Plug();
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    CUsbIo io;
    ASSERT_EQ(0u, io.Open(0, list, &USBIO_IID_VELK));
    BYTE info[776];
    EXPECT_EQ(0xE0001006u, io.GetConfigurationInfo(info)); // not configured yet
    ASSERT_EQ(0u, io.SetConfiguration(12351));
    ASSERT_EQ(0u, io.GetConfigurationInfo(info));
    EXPECT_EQ(4u, *(DWORD*)(info + 4));
    // The pipe entries start at offset 264 and are 16 bytes apart. In the first one 3F 30 00 00 is
    // 0x303F, the 12351 given to SetConfiguration, 00 02 is the packet size 512, and the byte at
    // offset 10 is the endpoint address. The second entry has 0x81 there.
    const BYTE* e = info + 264;
    EXPECT_EQ(Bytes({0x02, 0x00, 0x00, 0x00, 0x3F, 0x30, 0x00, 0x00, 0x00, 0x02, 0x02}), std::vector<BYTE>(e, e + 11));
    EXPECT_EQ(0x81, e[16 + 10]);
    CUsbIo::FreeInterfaceList(list);
}

TEST_F(EmuBusTest, BindNeedsConfigurationAndIsExclusive)
{
    CEmuTester t;
    t.Plug();
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    CUsbIoPipe pipe;
    // The bind fails for want of a configuration, but the device handle it opened stays open. The
    // same object can therefore set the configuration and bind again.
    EXPECT_EQ(0xE0001006u, pipe.BindPipe(0, 0x81, list, &USBIO_IID_VELK));
    EXPECT_TRUE(pipe.IsOpen());
    ASSERT_EQ(0u, pipe.SetConfiguration(12351));
    EXPECT_EQ(0u, pipe.BindPipe(0, 0x81, list, &USBIO_IID_VELK));
    // A bound object takes no second endpoint, even a different one, until it is unbound.
    EXPECT_EQ(0xE0001008u, pipe.BindPipe(0, 0x83, list, &USBIO_IID_VELK));
    EXPECT_EQ(0u, pipe.UnbindPipe());
    EXPECT_EQ(0xE0001009u, pipe.UnbindPipe());
    CUsbIo::FreeInterfaceList(list);
    EXPECT_EQ(0xE0001102u, CUsbIoPipe().ResetPipe());
}

TEST_F(LinkTest, BlockingReadTimesOutOnlyAfterTheReadIsCancelled)
{
    BYTE buf[64];
    DWORD size = sizeof(buf);
    EXPECT_EQ(0xE000100Cu, link.ReplyPipe().ReadBlocking(buf, size, 30));
    EXPECT_EQ(0u, size);
    // The cancelled read took nothing: data sent afterwards waits for the next read.
    const BYTE data[3] = {1, 2, 3};
    CUsbEmuBus::Get()->QueueIn(&tester, 0x81, data, 3);
    // Had the timed-out read still been pending, it would have taken this transfer and the queue
    // would be empty.
    EXPECT_EQ(1, CUsbEmuBus::Get()->GetQueuedIn(&tester, 0x81));
    // The timed-out call set size to 0, so the room has to be stated again.
    size = sizeof(buf);
    EXPECT_EQ(0u, link.ReplyPipe().ReadBlocking(buf, size, 30));
    EXPECT_EQ(3u, size);
}

TEST_F(LinkTest, OverlappedReadCompletesWithItsEvent)
{
    CUsbIoBuffer buf(100);
    buf.NumberOfBytesToTransfer = 100;
    ASSERT_TRUE(link.ReplyPipe().StartRead(&buf));
    EXPECT_EQ((DWORD)ERROR_IO_PENDING, buf.Status);
    // Unlike ReadBlocking, a wait that times out here leaves the read pending: the same buffer
    // receives the data queued next.
    EXPECT_EQ(0xE000100Cu, link.ReplyPipe().WaitTransfer(&buf, 10));
    const BYTE data[5] = {9, 8, 7, 6, 5};
    CUsbEmuBus::Get()->QueueIn(&tester, 0x81, data, 5);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(buf.Overlapped.hEvent, 1000));
    EXPECT_EQ(0u, link.ReplyPipe().WaitTransfer(&buf, 0));
    EXPECT_EQ(5u, buf.BytesTransferred);
    EXPECT_EQ(0, memcmp(buf.Buffer(), data, 5));
}

TEST_F(LinkTest, AbortCompletesPendingReads)
{
    CUsbIoBuffer a(16), b(16);
    a.NumberOfBytesToTransfer = b.NumberOfBytesToTransfer = 16;
    link.ReplyPipe().StartRead(&a);
    link.ReplyPipe().StartRead(&b);
    // One abort ends both outstanding reads, and each buffer gets the abort status of its own.
    EXPECT_EQ(0u, link.ReplyPipe().AbortTransfers());
    EXPECT_EQ(0xE0010000u, link.ReplyPipe().WaitTransfer(&a, 1000));
    EXPECT_EQ(0xE0010000u, link.ReplyPipe().WaitTransfer(&b, 1000));
}

TEST_F(LinkTest, UnplugCompletesPendingReadsWithDeviceRemoved)
{
    CUsbIoBuffer a(16);
    a.NumberOfBytesToTransfer = 16;
    link.ReplyPipe().StartRead(&a);
    tester.Unplug();
    EXPECT_EQ(0xE000100Au, link.ReplyPipe().WaitTransfer(&a, 1000));
    // After the unplug a new read is refused at once instead of staying pending, and the buffer's
    // Status holds the reason.
    EXPECT_FALSE(link.ReplyPipe().StartRead(&a));
    EXPECT_EQ(0xE000100Au, a.Status);
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetDeviceCount());
}

// The waiter may close its event and free the OVERLAPPED once it sees the
// status: the completion signals the event the read started with, never a
// handle read from the OVERLAPPED afterwards (here one that stands for a new
// event made under the old handle's value).
TEST_F(LinkTest, PendingReadSignalsTheEventItStartedWith)
{
    const BYTE data[2] = {4, 2};
    // The unplug case has to be last: the tester is not plugged in again, so no read could start
    // after it.
    const struct
    {
        const char* pszName;
        DWORD dwStatus;
    } cases[] = {{"data", 0}, {"abort", 0xE0010000u}, {"unplug", 0xE000100Au}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CUsbIoBuffer buf(16);
        buf.NumberOfBytesToTransfer = 16;
        ASSERT_TRUE(link.ReplyPipe().StartRead(&buf));
        ASSERT_EQ((DWORD)ERROR_IO_PENDING, buf.Status);
        HANDLE hStart = buf.Overlapped.hEvent;
        HANDLE hOther = ::CreateEvent(NULL, TRUE, FALSE, NULL);
        // Puts a different event into the OVERLAPPED while the read is pending; a completion that
        // looked there would signal hOther.
        buf.Overlapped.hEvent = hOther;
        if (c.dwStatus == 0)
            CUsbEmuBus::Get()->QueueIn(&tester, 0x81, data, 2);
        else if (c.dwStatus == 0xE0010000u)
            EXPECT_EQ(0u, link.ReplyPipe().AbortTransfers());
        else
            tester.Unplug();
        // A wait of 0 ms is enough because the completion runs inside the call that causes it,
        // before that call returns.
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hStart, 0));
        EXPECT_EQ((DWORD)WAIT_TIMEOUT, ::WaitForSingleObject(hOther, 0));
        EXPECT_EQ(c.dwStatus, (DWORD)buf.Overlapped.Internal);
        // Puts the buffer's own event back before hOther is closed, so that the buffer does not
        // end its life holding a closed handle.
        buf.Overlapped.hEvent = hStart;
        ::CloseHandle(hOther);
    }
}

TEST(UsbIoBufferPool, AllocateTakeReturnRelease)
{
    CUsbIoBufferPool pool;
    ASSERT_TRUE(pool.Allocate(100, 3));
    // A pool that already holds buffers refuses a second allocation; it is possible again only
    // after Release, as the last line shows.
    EXPECT_FALSE(pool.Allocate(100, 3));
    EXPECT_EQ(3, pool.GetFreeCount());
    CUsbIoBuffer* a = pool.Take();
    CUsbIoBuffer* b = pool.Take();
    CUsbIoBuffer* c = pool.Take();
    ASSERT_TRUE(a && b && c);
    // An exhausted pool returns NULL; it neither grows nor waits.
    EXPECT_EQ(nullptr, pool.Take());
    EXPECT_EQ(100u, a->Size());
    EXPECT_EQ((BYTE*)a->Buffer() + 100, (BYTE*)b->Buffer()); // slices of one block
    pool.Return(b);
    EXPECT_EQ(b, pool.Take()); // last in, first out
    // b was taken again above, so all three are out and all three go back before Release.
    pool.Return(a);
    pool.Return(b);
    pool.Return(c);
    pool.Release();
    EXPECT_EQ(0, pool.GetFreeCount());
    EXPECT_TRUE(pool.Allocate(10, 1));
}

TEST(UsbDeviceInfo, CopyKeepsPathNumberAndStrings)
{
    USB_DEVICE_INFO a;
    memset(a.szDevicePath, 'p', sizeof(a.szDevicePath)); // no terminator at all
    wcscpy(a.szSerialNumber, L"71301-00/12345");
    a.dwDeviceNumber = 3;
    USB_DEVICE_INFO b(a);
    // The copy must cut the unterminated path and end it itself: 511 characters and the
    // terminator.
    EXPECT_EQ(511u, strlen(b.szDevicePath));
    EXPECT_STREQ(L"71301-00/12345", b.szSerialNumber);
    EXPECT_EQ(3u, b.dwDeviceNumber);
}

} // namespace
