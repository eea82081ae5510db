// Framed command exchanges against the emulated tester.
#include "LinkFixture.h"

namespace {

// The text for this code closes each timed-out attempt, and it is also the last line once a
// command has used up its attempts, whatever the attempts failed on.
const char kTimedOut[] = "Error code 0xE000100C: The request has been timed out.\r\n";

// The sum adds a 16-bit word, low byte first, starting at each byte, so neighbouring words share a
// byte. The last byte has no partner and counts alone. Only the low 16 bits are kept: 0xFFFF +
// 0xFFFF + 0x00FF is 0x200FD and gives 0x00FD.
TEST(Checksum, OverlappingWordsAtEveryPosition)
{
    struct Case
    {
        std::vector<BYTE> bytes;
        WORD sum;
    };
    const Case cases[] = {
        {Bytes({0x02, 0x01}), 0x0103},       // status request: 0x0102 + 0x0001
        {Bytes({0x0B, 0x01, 0x05}), 0x0611}, // 0x010B + 0x0501 + 0x0005
        {Bytes({0xFF, 0xFF, 0xFF}), 0x00FD}, // carries beyond 16 bits dropped
        {Bytes({0x07}), 0x0007},
        {Bytes({}), 0x0000},
    };
    // For the empty case data() may be null, so a length of zero must give 0 without a read.
    for (const Case& c : cases)
        EXPECT_EQ(c.sum, CVELKModell::CalcChecksum(c.bytes.data(), (DWORD)c.bytes.size()));
}

TEST_F(LinkTest, StatusRequestIsEightBytesOnTheWire)
{
    BYTE status[37];
    ASSERT_TRUE(link.ReadStatus(status));
    // Checksum, payload length and the complement of the length come first, each low byte first,
    // then code and flag. The checksum 0x0103 covers only the bytes from the code onward, not the
    // length fields.
    EXPECT_EQ(Bytes({0x03, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x02, 0x01}), LastFrame());
    EXPECT_EQ("", log); // the status poll writes no line
}

TEST_F(LinkTest, RequestWithPayloadIsFramedByteExact)
{
    ASSERT_TRUE(link.VELKWriteDebugLevel(5));
    // One payload byte gives length 0x0001 and complement 0xFFFE; the checksum 0x0611 is taken
    // over 0B 01 05.
    EXPECT_EQ(Bytes({0x11, 0x06, 0x01, 0x00, 0xFE, 0xFF, 0x0B, 0x01, 0x05}), LastFrame());
    EXPECT_EQ("VELKWriteDebugLevel(5) ... OK\r\n", log);
    // Both ends must agree: the link keeps the level it wrote, and the tester has taken it from
    // the frame.
    EXPECT_EQ(5, link.GetDebugLevel());
    EXPECT_EQ(5, tester.GetDebugLevel());
}

// One packet size, one payload length, and the lengths of the writes expected for that frame; a 0
// in the list is the zero-length packet.
struct ZlpCase
{
    WORD mps;
    WORD n;
    std::vector<DWORD> writes;
};

class ZeroLengthPacket : public LinkTest, public ::testing::WithParamInterface<ZlpCase>
{
protected:
    ZeroLengthPacket() : LinkTest(Config()) {}
    // This runs before the LinkTest base is constructed, so it has to be static. GetParam() can be
    // used here because gtest sets the parameter before it creates the fixture.
    static EMU_TESTER_CONFIG Config()
    {
        EMU_TESTER_CONFIG c;
        c.wMaxPacketSize = GetParam().mps;
        return c;
    }
};

// A USB bulk transfer ends at a packet shorter than the maximum. A frame that fills its last
// packet exactly therefore needs an empty packet after it, or the receiver would go on waiting for
// more.
TEST_P(ZeroLengthPacket, FollowsAFrameOfWholePackets)
{
    const ZlpCase& c = GetParam();
    _STRUCT_KOMMANDO req;
    req.bCode = 0x30;
    req.bFlag = 1;
    req.wLength = c.n;
    memset(req.Data, 0x5A, c.n);
    EXPECT_EQ(0u, link.VELKKommando(&req, NULL, 500, 5));
    EXPECT_EQ(c.writes, tester.GetWriteLengths());
    EXPECT_EQ(c.mps, link.GetMaxPacketSize());
}

// The frame is the payload plus 8 header bytes. With 64-byte packets, 56 gives 64 and 120 gives
// 128, both whole packets; 55 gives 63, which is already short. With 512-byte packets, 64 is short
// and only 504 + 8 fills the packet.
INSTANTIATE_TEST_SUITE_P(PacketSizes, ZeroLengthPacket,
                         ::testing::Values(ZlpCase{64, 56, {64, 0}}, ZlpCase{64, 55, {63}}, ZlpCase{64, 120, {128, 0}},
                                           ZlpCase{512, 56, {64}}, ZlpCase{512, 504, {512, 0}}));

// A reply left over from before is dropped and the next one read within the same attempt, so no
// retry line appears in the log.
TEST_F(LinkTest, StaleReplyIsSkippedOnce)
{
    tester.InjectFault(EMU_FAULT_STALE_REPLY);
    _STRUCT_VERSION v;
    ASSERT_TRUE(link.VELKReadVersion(&v));
    EXPECT_EQ("VELKReadVersion ... OK\r\n", log);
}

TEST_F(LinkTest, SecondReplyIsJudgedByLengthAndChecksumAlone)
{
    // Two well-formed replies of other codes wait in the pipe; the tester
    // does not answer the request itself.
    const BYTE a[] = {0x4A, 0x01, 0x01, 0x00, 0xFE, 0xFF, 0x49, 0x01, 0x00}; // code 0x49, payload 00
    const BYTE b[] = {0x4B, 0x01, 0x01, 0x00, 0xFE, 0xFF, 0x4A, 0x01, 0x00}; // code 0x4A, payload 00
    // Both replies are queued before the request is sent, so the link meets them first, in this
    // order.
    CUsbEmuBus::Get()->QueueIn(&tester, 0x81, a, sizeof(a));
    CUsbEmuBus::Get()->QueueIn(&tester, 0x81, b, sizeof(b));
    tester.InjectFault(EMU_FAULT_NO_REPLY);
    _STRUCT_KOMMANDO req, reply;
    req.bCode = VELK_CMD_READ_DEBUG_LEVEL;
    req.bFlag = 1;
    req.wLength = 0;
    // The code is compared only for the first reply: 0x49 is skipped, and 0x4A is returned with
    // status 0 although it does not answer the request. A caller of VELKKommando must therefore
    // compare the reply code itself.
    EXPECT_EQ(0u, link.VELKKommando(&req, &reply, 500, 5));
    EXPECT_EQ(0x4A, reply.bCode);
    EXPECT_EQ("", log);
    // An empty queue shows that both replies were read, not just the second.
    EXPECT_EQ(0, CUsbEmuBus::Get()->GetQueuedIn(&tester, 0x81));

    // The command function rejects it.
    CUsbEmuBus::Get()->QueueIn(&tester, 0x81, a, sizeof(a));
    CUsbEmuBus::Get()->QueueIn(&tester, 0x81, b, sizeof(b));
    tester.InjectFault(EMU_FAULT_NO_REPLY);
    EXPECT_FALSE(link.VELKReadDebugLevel());
    EXPECT_EQ("VELKReadDebugLevel ... Antwort fehlerhaft\r\n", log);
}

TEST_F(LinkTest, LengthFaultIsRetried)
{
    // length 5, complement 0xFFF9 (of 6), checksum right
    tester.OverrideReply(VELK_CMD_READ_DEBUG_LEVEL, Bytes({1, 2, 3, 4, 5}));
    // The complement of 5 would be 0xFFFA. Since the checksum is right, only the comparison of
    // length and complement can reject this reply.
    tester.InjectFault(EMU_FAULT_BAD_LENGTH);
    ASSERT_TRUE(link.VELKReadDebugLevel());
    // The retry line is written while the command's own line is still open, so OK ends up on a
    // line of its own.
    EXPECT_EQ("VELKReadDebugLevel ... VELKKommando: Length-Fehler -> Nochmal\r\nOK\r\n", log);
}

TEST_F(LinkTest, ChecksumFaultIsRetried)
{
    tester.InjectFault(EMU_FAULT_BAD_CHECKSUM, 2);
    ASSERT_TRUE(link.VELKReadDebugLevel());
    EXPECT_EQ("VELKReadDebugLevel ... VELKKommando: CRC-Fehler -> Nochmal\r\n"
              "VELKKommando: CRC-Fehler -> Nochmal\r\nOK\r\n",
              log);
    // Two bad replies and one good one: every retry sends the whole request again.
    EXPECT_EQ(3u, tester.GetFrames().size());
}

TEST_F(LinkTest, DeclaredLengthBeyondTheReceivedBytesIsALengthFault)
{
    // Declares 20000 payload bytes with a matching complement but brings 1.
    const BYTE bad[] = {0x00, 0x00, 0x20, 0x4E, 0xDF, 0xB1, 0x0A, 0x01, 0x02};
    // The length field is 0x4E20 and its complement 0xB1DF, so the pair agrees. The checksum field
    // is wrong as well, yet a length fault is logged: the length is held against the 9 received
    // bytes first, because a checksum over 20000 bytes would read far past them.
    CUsbEmuBus::Get()->QueueIn(&tester, 0x81, bad, sizeof(bad));
    // Keeps the tester's own answer to the first attempt out of the pipe; the retry then gets a
    // real reply.
    tester.InjectFault(EMU_FAULT_NO_REPLY);
    ASSERT_TRUE(link.VELKReadDebugLevel());
    EXPECT_EQ("VELKReadDebugLevel ... VELKKommando: Length-Fehler -> Nochmal\r\nOK\r\n", log);
}

TEST_F(LinkTest, TwoTimeoutsThenSuccess)
{
    tester.InjectFault(EMU_FAULT_NO_REPLY, 2);
    ASSERT_TRUE(link.VELKReadDebugLevel());
    // The first literal is wrapped in a std::string because two character arrays cannot be joined
    // with +.
    std::string line = std::string("VELKKommando: 10 Keine Anwort -> Nochmal\r\n") + kTimedOut;
    EXPECT_EQ("VELKReadDebugLevel ... " + line + line + "OK\r\n", log);
    EXPECT_EQ(3u, tester.GetFrames().size());
}

TEST_F(LinkTest, ZeroLengthReadIsReadAgain)
{
    tester.InjectFault(EMU_FAULT_ZERO_LENGTH_READ);
    ASSERT_TRUE(link.VELKReadDebugLevel());
    EXPECT_EQ("VELKReadDebugLevel ... OK\r\n", log);
    // Only the read is repeated. The request went out once, so an empty read does not use up an
    // attempt.
    EXPECT_EQ(1u, tester.GetFrames().size());
}

// A stalled pipe stays halted until it is reset. The link resets the out pipe 0x02 and the in pipe
// 0x81 together before the next attempt, which then succeeds.
TEST_F(LinkTest, StallResetsBothPipesAndRetries)
{
    tester.InjectFault(EMU_FAULT_STALL);
    ASSERT_TRUE(link.VELKReadDebugLevel());
    EXPECT_EQ("VELKReadDebugLevel ... VELKKommando: 10 Keine Anwort -> Nochmal\r\n"
              "Error code 0xE0000004: HC Error: stall PID.\r\nResetPipe\r\nOK\r\n",
              log);
    EXPECT_EQ(1, tester.GetResetCount(0x02));
    EXPECT_EQ(1, tester.GetResetCount(0x81));
}

// The poll neither retries nor writes error lines, so one missing reply makes it fail at once. The
// ResetPipe line is the exception, since the reset is done for it too.
TEST_F(LinkTest, StatusPollMakesOneSilentAttempt)
{
    tester.InjectFault(EMU_FAULT_NO_REPLY);
    BYTE status[37];
    EXPECT_FALSE(link.ReadStatus(status));
    EXPECT_EQ("", log);
    EXPECT_EQ(1u, tester.GetFrames().size());

    // A stall still resets both pipes.
    tester.InjectFault(EMU_FAULT_STALL);
    EXPECT_FALSE(link.ReadStatus(status));
    EXPECT_EQ("ResetPipe\r\n", log);
    EXPECT_EQ(1, tester.GetResetCount(0x02));
    EXPECT_EQ(1, tester.GetResetCount(0x81));
    // The next poll works because the failed one left both pipes reset.
    EXPECT_TRUE(link.ReadStatus(status));
}

TEST_F(LinkTest, CommandWithoutReplyWritesOnceAndReturnsTheWriteStatus)
{
    // Five failures are prepared but only one is used: without a reply buffer there is no retry,
    // and the status of the single write comes back unchanged.
    tester.InjectFault(EMU_FAULT_WRITE_FAILS, 5);
    _STRUCT_KOMMANDO req;
    req.bCode = VELK_CMD_RESET_CONTROLLER;
    req.bFlag = 1;
    req.wLength = 0;
    EXPECT_EQ(0xE0000005u, link.VELKKommando(&req, NULL, 500, 5));
    EXPECT_EQ(1u, tester.GetWriteLengths().size());
}

TEST_F(LinkTest, FailedWritesAreRetriedSilently)
{
    tester.InjectFault(EMU_FAULT_WRITE_FAILS, 2);
    ASSERT_TRUE(link.VELKReadDebugLevel());
    EXPECT_EQ("VELKReadDebugLevel ... OK\r\n", log);
    // The write lengths include the failed writes: two failures and the one that got through.
    EXPECT_EQ(3u, tester.GetWriteLengths().size());
}

TEST_F(LinkTest, AllAttemptsUsedUpGiveTimeout)
{
    // Five faults use up all attempts of this command. The retry line appears after the last one
    // too, and the result is then reported as a timeout although each reply did arrive.
    tester.InjectFault(EMU_FAULT_BAD_CHECKSUM, 5);
    EXPECT_FALSE(link.VELKReadDebugLevel());
    std::string expected = "VELKReadDebugLevel ... ";
    for (int i = 0; i < 5; i++)
        expected += "VELKKommando: CRC-Fehler -> Nochmal\r\n";
    expected += kTimedOut;
    EXPECT_EQ(expected, log);
}

TEST_F(LinkTest, UsbErrorTextsIncludeTheEnumerationCodes)
{
    link.PrintUsbError(0);
    EXPECT_EQ("", log);
    link.PrintUsbError(0xF0000004);
    EXPECT_EQ("One USB device already open. Close first before opening a new one.\r\n", log);
    // The log accumulates, so it is emptied before the next text is compared. After code 0 this
    // was not needed, as nothing was written.
    log.clear();
    link.PrintUsbError(0xE000100C);
    EXPECT_EQ(kTimedOut, log);
}

TEST_F(LinkTest, UnplugDuringAnExchangeFailsCleanly)
{
    tester.InjectFault(EMU_FAULT_UNPLUG);
    EXPECT_FALSE(link.VELKReadDebugLevel());
    EXPECT_FALSE(tester.IsPlugged());
    // Only the start of the line and the timeout text are pinned down; what is logged between them
    // is left open.
    EXPECT_EQ(0u, log.find("VELKReadDebugLevel ... "));
    EXPECT_NE(std::string::npos, log.find(kTimedOut));
}

} // namespace

namespace {

// The packet size is learned again for each opened tester: a high-speed
// tester after a full-speed one must get its zero-length packets right.
TEST(PacketSize, LearnedForEachOpenedTester)
{
    UsbIoSetBackend(CUsbEmuBus::Get());
    EMU_TESTER_CONFIG full, high;
    full.strSerial = "F-1";
    high.strSerial = "H-1";
    high.wMaxPacketSize = 512;
    CEmuTester a(full), b(high);
    a.Plug();
    b.Plug();
    // The bus may already hold other devices, so the two testers just plugged in are found as the
    // last two entries.
    int first = CUsbEmuBus::Get()->GetDeviceCount() - 2;
    // The same link serves both testers in turn, so a packet size kept from the first would show
    // up at the second.
    CVELKModell link;
    CUsbIo devices[2];
    CEmuTester* testers[2] = {&a, &b};
    const WORD sizes[2] = {64, 512};
    for (int i = 0; i < 2; i++) {
        void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
        ASSERT_EQ(0u, devices[i].Open(first + i, list, &USBIO_IID_VELK));
        ASSERT_EQ(0u, devices[i].SetConfiguration(12351));
        ASSERT_EQ(0u, link.OpenCommandPipes(first + i, list, &USBIO_IID_VELK));
        // The list is needed by both the device and the command pipes, so it is freed only after
        // both are open.
        CUsbIo::FreeInterfaceList(list);
        _STRUCT_KOMMANDO req;
        req.bCode = 0x30;
        req.bFlag = 1;
        // 504 + 8 = 512 bytes is eight packets of 64 or one of 512, so the empty packet follows in
        // both rounds.
        req.wLength = 504;
        memset(req.Data, 0, 504);
        EXPECT_EQ(0u, link.VELKKommando(&req, NULL, 500, 1));
        EXPECT_EQ(sizes[i], link.GetMaxPacketSize());
        std::vector<DWORD> expected = {512, 0}; // whole packets for both sizes
        EXPECT_EQ(expected, testers[i]->GetWriteLengths());
        // 56 + 8 = 64 bytes tells the sizes apart: a whole packet at 64, a short one at 512. With
        // a stale size of 64 the second tester would get an empty packet too many.
        req.wLength = 56;
        testers[i]->ClearLog();
        EXPECT_EQ(0u, link.VELKKommando(&req, NULL, 500, 1));
        expected = i == 0 ? std::vector<DWORD>{64, 0} : std::vector<DWORD>{64};
        EXPECT_EQ(expected, testers[i]->GetWriteLengths());
        link.CloseCommandPipes();
        // Closing sets the size back to 0, meaning not known, and the next open starts from there.
        EXPECT_EQ(0, link.GetMaxPacketSize());
        devices[i].Close();
    }
}

// A failed query of the packet size is asked again at the next write: the
// first frame of a whole packet goes without a zero-length packet, the next
// one (the driver answers again) with it.
TEST(PacketSize, FailedQueryIsAskedAgainAtTheNextWrite)
{
    UsbIoSetBackend(CUsbEmuBus::Get());
    EMU_TESTER_CONFIG config;
    config.strSerial = "Q-1";
    CEmuTester tester(config);
    tester.Plug();
    const int nNumber = CUsbEmuBus::Get()->GetDeviceCount() - 1;
    CVELKModell link;
    CUsbIo device;
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    ASSERT_EQ(0u, device.Open(nNumber, list, &USBIO_IID_VELK));
    ASSERT_EQ(0u, device.SetConfiguration(12351));
    ASSERT_EQ(0u, link.OpenCommandPipes(nNumber, list, &USBIO_IID_VELK));
    CUsbIo::FreeInterfaceList(list);
    // Unconfigured, the driver refuses the configuration information; the
    // bound command pipe still writes.
    ASSERT_EQ(0u, device.UnconfigureDevice());
    _STRUCT_KOMMANDO req;
    req.bCode = 0x30;
    req.bFlag = 1;
    req.wLength = 56;
    memset(req.Data, 0, 56);
    tester.ClearLog();
    EXPECT_EQ(0u, link.VELKKommando(&req, NULL, 500, 1));
    // The failed query leaves the size at 0 instead of storing a guess. The command itself still
    // succeeds, and its 64 bytes go out without the empty packet.
    EXPECT_EQ(0, link.GetMaxPacketSize());
    EXPECT_EQ(std::vector<DWORD>{64}, tester.GetWriteLengths());
    ASSERT_EQ(0u, device.SetConfiguration(12351));
    tester.ClearLog();
    EXPECT_EQ(0u, link.VELKKommando(&req, NULL, 500, 1));
    EXPECT_EQ(64, link.GetMaxPacketSize());
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ((std::vector<DWORD>{64, 0}), tester.GetWriteLengths());
    link.CloseCommandPipes();
    device.Close();
    tester.Unplug();
}

} // namespace
