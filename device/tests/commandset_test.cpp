// The command set: every command of the table against the emulated tester.
#include "LinkFixture.h"

#include <functional>

namespace {

// One row of the command table. The name must match the logged text exactly, including any
// argument in brackets, and payload counts the bytes that follow the 8-byte frame header.
struct CommandCase
{
    const char* name; // log name
    BYTE code;
    WORD payload;
    bool reply; // a reply is read
    std::function<BOOL(CVELKModell&)> call;
};

// Shared by the rows: g_in supplies the parameters to send, g_out takes replies whose content this
// test does not look at.
BYTE g_in[4096];
BYTE g_out[10400];

// Runs each row through the model and checks what the tester received: one frame with the right
// header, one log line, and an empty reply pipe, so that no row can disturb the next.
TEST_F(LinkTest, EveryCommandOfTheTable)
{
    std::vector<CommandCase> cases = {
        {"VELKResetController", 0x01, 0, false, [](CVELKModell& l) { return l.VELKResetController(); }},
        {"VELKWriteDeviceTime", 0x04, 6, true, [](CVELKModell& l) { return l.VELKWriteDeviceTime(1700000000, 0); }},
        {"VELKWriteMemory", 0x05, 1030, true, [](CVELKModell& l) { return l.VELKWriteMemory(0x60000, g_in, 1024); }},
        {"VELKCopyMemory", 0x06, 13, false, [](CVELKModell& l) { return l.VELKCopyMemory(0x60000, 0x40000, 100, 1); }},
        {"VELKReadVersion", 0x07, 0, true,
         [](CVELKModell& l) {
             _STRUCT_VERSION v;
             return l.VELKReadVersion(&v);
         }},
        {"VELKSetBaudrate", 0x08, 22, true, [](CVELKModell& l) { return l.VELKSetBaudrate(g_in); }},
        {"VELKReadDebugLevel", 0x0A, 0, true, [](CVELKModell& l) { return l.VELKReadDebugLevel(); }},
        {"VELKWriteDebugLevel(3)", 0x0B, 1, true, [](CVELKModell& l) { return l.VELKWriteDebugLevel(3); }},
        {"VELKSetErrorFrameCounter()", 0x0C, 2, true, [](CVELKModell& l) { return l.VELKSetErrorFrameCounter(1, 1); }},
        {"VELKSetBusauslastung()", 0x0D, 2, true, [](CVELKModell& l) { return l.VELKSetBusauslastung(1, 1); }},
        {"VELKGetCanTypes", 0x0E, 0, true, [](CVELKModell& l) { return l.VELKGetCanTypes(g_out); }},
        {"VELKSetCanTypes", 0x0F, 16, true, [](CVELKModell& l) { return l.VELKSetCanTypes(g_in); }},
        {"VELKStopM0", 0x10, 0, true, [](CVELKModell& l) { return l.VELKStopM0(); }},
        {"VELKStartM0", 0x11, 24, true, [](CVELKModell& l) { return l.VELKStartM0(g_in); }},
        {"VELKReadM0", 0x12, 0, true, [](CVELKModell& l) { return l.VELKReadM0(g_out); }},
        {"VELKStartM1", 0x13, 4, true, [](CVELKModell& l) { return l.VELKStartM1(g_in); }},
        {"VELKStopM1", 0x14, 0, true, [](CVELKModell& l) { return l.VELKStopM1(); }},
        {"VELKReadM1", 0x15, 0, true, [](CVELKModell& l) { return l.VELKReadM1(g_out); }},
        {"VELKStartM2", 0x16, 10, true, [](CVELKModell& l) { return l.VELKStartM2(g_in); }},
        {"VELKStopM2", 0x17, 0, true, [](CVELKModell& l) { return l.VELKStopM2(); }},
        {"VELKReadM2", 0x18, 0, true, [](CVELKModell& l) { return l.VELKReadM2(g_out); }},
        {"VELKStartM3", 0x19, 8, true, [](CVELKModell& l) { return l.VELKStartM3(g_in); }},
        {"VELKStopM3", 0x1A, 0, true, [](CVELKModell& l) { return l.VELKStopM3(); }},
        {"VELKReadM3", 0x1B, 0, true, [](CVELKModell& l) { return l.VELKReadM3(g_out); }},
        {"VELKStartM4", 0x1C, 24, true, [](CVELKModell& l) { return l.VELKStartM4(g_in); }},
        {"VELKStopM4", 0x1D, 0, true, [](CVELKModell& l) { return l.VELKStopM4(); }},
        {"VELKReadM4", 0x1E, 0, true, [](CVELKModell& l) { return l.VELKReadM4(g_out); }},
        {"VELKStartM5", 0x1F, 17, true, [](CVELKModell& l) { return l.VELKStartM5(g_in); }},
        {"VELKStopM5 On Next Trigger", 0x21, 0, true, [](CVELKModell& l) { return l.VELKStopM5OnNextTrigger(); }},
        {"VELKStopM5", 0x22, 0, true, [](CVELKModell& l) { return l.VELKStopM5(); }},
        {"VELKReadM5A", 0x23, 0, true, [](CVELKModell& l) { return l.VELKReadM5A(g_out); }},
        {"VELKReadM5B", 0x24, 0, true, [](CVELKModell& l) { return l.VELKReadM5B(g_out); }},
        {"VELKStartM6", 0x25, 35, true, [](CVELKModell& l) { return l.VELKStartM6(g_in); }},
        {"VELKStopM6", 0x26, 0, true, [](CVELKModell& l) { return l.VELKStopM6(); }},
        {"VELKStartP0", 0x80, 2, true, [](CVELKModell& l) { return l.VELKStartP0(g_in); }},
        {"VELKStopP0", 0x81, 0, true, [](CVELKModell& l) { return l.VELKStopP0(); }},
        {"VELKReadP0", 0x82, 0, true, [](CVELKModell& l) { return l.VELKReadP0(g_out); }},
        {"VELKCANControllerSetConfiguration", 0xF0, 2061, true,
         [](CVELKModell& l) {
             static BYTE c[2061];
             return l.VELKCANControllerSetConfiguration(c);
         }},
        {"VELKCANControllerSendCANMessage", 0xF1, 21, true,
         [](CVELKModell& l) { return l.VELKCANControllerSendCANMessage(g_in); }},
        {"VELKCANControllerAddCyclicCANMessage", 0xF2, 21, true,
         [](CVELKModell& l) { return l.VELKCANControllerAddCyclicCANMessage(g_in, g_out); }},
        {"VELKCANControllerRemoveCyclicCANMessage", 0xF3, 21, true,
         [](CVELKModell& l) { return l.VELKCANControllerRemoveCyclicCANMessage(g_in); }},
    };
    for (int i = 0; i < (int)sizeof(g_in); i++)
        g_in[i] = (BYTE)i;
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both logs are emptied per row, because the checks below compare the whole log text and
        // expect exactly one frame.
        log.clear();
        tester.ClearLog();
        ASSERT_TRUE(c.call(link));
        EXPECT_EQ(std::string(c.name) + " ... OK\r\n", log);
        auto frames = tester.GetFrames();
        ASSERT_EQ(1u, frames.size());
        const std::vector<BYTE>& f = frames[0];
        ASSERT_EQ(8u + c.payload, f.size());
        // The length is little-endian and followed by its complement. For the 1030 bytes of
        // VELKWriteMemory (0x0406) the bytes are 06 04 and then F9 FB.
        EXPECT_EQ(c.payload, f[2] | f[3] << 8);
        EXPECT_EQ(c.payload ^ 0xFFFF, f[4] | f[5] << 8);
        EXPECT_EQ(c.code, f[6]);
        EXPECT_EQ(1, f[7]);
        // nothing left unread on the reply pipe
        EXPECT_EQ(0, CUsbEmuBus::Get()->GetQueuedIn(&tester, 0x81));
    }
}

// A tester that holds each measuring state for two seconds, long enough for a poll to see it, with
// one node on its segment.
class SlowStateTest : public LinkTest
{
protected:
    SlowStateTest() : LinkTest(Config()) {}
    static EMU_TESTER_CONFIG Config()
    {
        EMU_TESTER_CONFIG c;
        c.dwHoldMs = 2000;
        EMU_NODE node = {0x181, {}};
        // A recognisable value that the M3 result must carry back in its byte 14.
        node.MessStatus[0] = 0x5A;
        c.nodes.push_back(node);
        return c;
    }
};

// Follows one M3 measurement by polling: idle 0, running 7, result 8, and 7 again once the result
// has been read. Reading the status must not use up the state, hence the repeated poll.
TEST_F(SlowStateTest, MeasurementStatesAreHeldForThePoll)
{
    EXPECT_EQ(0, PollState());
    BYTE param[8] = {};
    ASSERT_TRUE(link.VELKStartM3(param));
    DWORD t0 = GetTickCount();
    EXPECT_EQ(7, PollState());
    Sleep(200);
    EXPECT_EQ(7, PollState()); // still there at the next poll
    BYTE state = 7;
    // Bounded to ten seconds from the start, so a state that never changes fails the check below
    // instead of hanging the run.
    while (state == 7 && GetTickCount() - t0 < 10000) {
        Sleep(50);
        state = PollState();
    }
    EXPECT_EQ(8, state);
    // The clock was read after the start command had returned, so slightly less than the 2000 ms
    // hold may be measured; 1900 leaves room for that and for coarse ticks.
    EXPECT_GE(GetTickCount() - t0, 1900u);
    BYTE r[35];
    ASSERT_TRUE(link.VELKReadM3(r));
    EXPECT_EQ(0, r[0] | r[1] << 8); // a result, not a time-out block
    EXPECT_EQ(0x5A, r[14]);         // the node's measurement values
    EXPECT_EQ(7, PollState());      // measuring the next node
    ASSERT_TRUE(link.VELKStopM3());
    EXPECT_EQ(0, PollState());
}

// Each start must show its own running state at the next poll, and the stop must lead back to 0.
// The polls fall well within the two-second hold.
TEST_F(SlowStateTest, OnlineTriggerAndOneNodeStates)
{
    struct Case
    {
        std::function<BOOL()> start;
        BYTE running;
        std::function<BOOL()> stop;
    };
    BYTE p17[17] = {}, p10[10] = {};
    const Case cases[] = {
        {[&] { return link.VELKStartM5(p17); }, 11, [&] { return link.VELKStopM5(); }},
        {[&] { return link.VELKStartM2(p10); }, 5, [&] { return link.VELKStopM2(); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.start());
        EXPECT_EQ(c.running, PollState());
        ASSERT_TRUE(c.stop());
        EXPECT_EQ(0, PollState());
    }
}

// The last four bytes of the reply are two little-endian words, firmware and then FPGA, printed as
// hexadecimal digits: 0x14, 0x02 gives 0x0214 and "V02.14". The word 0xFFFF stands for no version
// and becomes "V----" with the value 0.
TEST_F(LinkTest, VersionTexts)
{
    struct Case
    {
        std::vector<BYTE> reply;
        const char* fw;
        WORD wFw;
        const char* fpga;
        WORD wFpga;
    };
    const Case cases[] = {
        {Bytes({'V', 'E', 'L', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x14, 0x02, 0xFF, 0xFF}), "V02.14",
         0x0214, "V----", 0},
        {Bytes({'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x01, 0x41, 0x01}), "V01.0A",
         0x010A, "V01.41", 0x0141},
    };
    for (const Case& c : cases) {
        tester.OverrideReply(VELK_CMD_READ_VERSION, c.reply);
        _STRUCT_VERSION v;
        ASSERT_TRUE(link.VELKReadVersion(&v));
        EXPECT_EQ(c.fw, v.strFirmware);
        EXPECT_EQ(c.wFw, v.wFirmware);
        EXPECT_EQ(c.fpga, v.strFpga);
        EXPECT_EQ(c.wFpga, v.wFpga);
        EXPECT_EQ(std::string((const char*)c.reply.data()), v.strVersion);
    }
}

// The words are preset to non-zero values, so the zeros can only come from the failed call. A
// caller comparing versions thus never works with stale numbers.
TEST_F(LinkTest, FailedVersionReadZeroesTheWords)
{
    // Five unanswered requests use up all of the command's attempts; with fewer, a later attempt
    // would succeed.
    tester.InjectFault(EMU_FAULT_NO_REPLY, 5);
    _STRUCT_VERSION v;
    v.wFirmware = 0x1234;
    v.wFpga = 0x5678;
    EXPECT_FALSE(link.VELKReadVersion(&v));
    EXPECT_EQ(0, v.wFirmware);
    EXPECT_EQ(0, v.wFpga);
}

// Asking for the M6 result straight after the start is a failure with a log text of its own,
// distinct from a faulty reply.
TEST_F(LinkTest, ReadM6NotFinishedYet)
{
    BYTE param[35] = {}, r[4];
    ASSERT_TRUE(link.VELKStartM6(param));
    // Drops the line of the start command, since the whole log is compared below.
    log.clear();
    EXPECT_FALSE(link.VELKReadM6(r));
    EXPECT_EQ("VELKReadM6 ... Noch nicht fertig mit messen\r\n", log);
}

TEST_F(LinkTest, WrongReplyLengthIsRejectedAndNotCopied)
{
    // Three bytes where the command expects twelve; the 0xEE filling shows whether any of them
    // reached the caller's buffer.
    tester.OverrideReply(VELK_CMD_READ_M0, Bytes({1, 2, 3}));
    BYTE r[12];
    memset(r, 0xEE, sizeof(r));
    EXPECT_FALSE(link.VELKReadM0(r));
    EXPECT_EQ("VELKReadM0 ... Antwort fehlerhaft\r\n", log);
    EXPECT_EQ(0xEE, r[0]);
}

// Each case puts a hand-made frame on the reply pipe and silences the tester's own answer, so the
// model reads the prepared one. The checksum adds little-endian words from byte 6 on, an odd last
// byte counting as a low byte: 0x010A+0x0301+0x0003 = 0x040E, sent as 0E 04.
TEST_F(LinkTest, ReplyWithWrongFlagOrLengthIsRejectedAndNotTaken)
{
    // Well-framed replies to the debug-level read (code 0x0A, one byte
    // expected); checksums summed by hand over code, flag and payload.
    struct Case
    {
        const char* what;
        std::vector<BYTE> reply;
        bool ok;
    };
    const Case cases[] = {
        {"flag 0", Bytes({0x0D, 0x03, 0x01, 0x00, 0xFE, 0xFF, 0x0A, 0x00, 0x03}), false},       // 0x000A+0x0300+0x0003
        {"flag 2", Bytes({0x0F, 0x05, 0x01, 0x00, 0xFE, 0xFF, 0x0A, 0x02, 0x03}), false},       // 0x020A+0x0302+0x0003
        {"empty", Bytes({0x0B, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x0A, 0x01}), false},              // 0x010A+0x0001
        {"two bytes", Bytes({0x14, 0x0A, 0x02, 0x00, 0xFD, 0xFF, 0x0A, 0x01, 0x03, 0x06}), false}, // +0x0603+0x0006
        {"right", Bytes({0x0E, 0x04, 0x01, 0x00, 0xFE, 0xFF, 0x0A, 0x01, 0x03}), true},         // 0x010A+0x0301+0x0003
    };
    // Starts from a level other than the 3 in the replies: a rejected reply must leave 5 in the
    // model, and only the accepted one may change it. That case therefore has to stay last.
    ASSERT_TRUE(link.VELKWriteDebugLevel(5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        tester.ClearLog();
        CUsbEmuBus::Get()->QueueIn(&tester, 0x81, c.reply.data(), (DWORD)c.reply.size());
        tester.InjectFault(EMU_FAULT_NO_REPLY, 1, VELK_CMD_READ_DEBUG_LEVEL);
        EXPECT_EQ(c.ok, link.VELKReadDebugLevel() != FALSE);
        // One exchange: the frame itself was sound, only its content is judged.
        EXPECT_EQ(1u, tester.GetFrames().size());
        EXPECT_EQ(c.ok ? "VELKReadDebugLevel ... OK\r\n" : "VELKReadDebugLevel ... Antwort fehlerhaft\r\n", log);
        EXPECT_EQ(c.ok ? 3 : 5, link.GetDebugLevel());
        EXPECT_EQ(0, CUsbEmuBus::Get()->GetQueuedIn(&tester, 0x81));
    }
}

// The payload has a fixed size whatever the count: 4 bytes of address, 2 of count and 1024 of data
// make 1030. With ten data bytes the frame is still 1038 long, and the count tells the tester how
// many are meant.
TEST_F(LinkTest, WriteMemoryCarriesAddressCountAndData)
{
    const BYTE data[10] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9};
    ASSERT_TRUE(link.VELKWriteMemory(0x00060010, data, 10));
    std::vector<BYTE> f = LastFrame();
    ASSERT_EQ(8u + 1030u, f.size());
    // Length 0x0406, its complement 0xFBF9, code 0x05 and flag 1; the checksum in bytes 0 and 1 is
    // left out here.
    EXPECT_EQ(Bytes({0x06, 0x04, 0xF9, 0xFB, 0x05, 0x01}), std::vector<BYTE>(f.begin() + 2, f.begin() + 8));
    EXPECT_EQ(Bytes({0x10, 0x00, 0x06, 0x00, 0x0A, 0x00, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9}),
              std::vector<BYTE>(f.begin() + 8, f.begin() + 24));
}

// The flash copy is one write and no read: the tester copies and restarts without answering, so
// the write's status is the result; a reply already waiting on the reply pipe stays unread.
TEST_F(LinkTest, CopyMemoryIsOneWriteWithoutReply)
{
    // source 0x60000, destination 0x40000, 100 bytes, flag 1; checksum over code, flag and payload:
    // 0x0106+0x0001+0x0600+0x0006+0x0400+0x0004+0x6400+0x0064+0x0100+0x0001 = 0x7076
    const std::vector<BYTE> golden = Bytes({0x76, 0x70, 0x0D, 0x00, 0xF2, 0xFF, 0x06, 0x01, 0x00, 0x00, 0x06,
                                            0x00, 0x00, 0x00, 0x04, 0x00, 0x64, 0x00, 0x00, 0x00, 0x01});
    // a debug-level reply of 3 (0x010A+0x0301+0x0003 = 0x040E)
    const std::vector<BYTE> waiting = Bytes({0x0E, 0x04, 0x01, 0x00, 0xFE, 0xFF, 0x0A, 0x01, 0x03});
    struct Case
    {
        const char* what;
        bool bWriteFails;
        BOOL bResult;
        std::string log;
    };
    const Case cases[] = {
        {"written", false, TRUE, "VELKCopyMemory ... OK\r\n"},
        {"write fails", true, FALSE, "VELKCopyMemory ... Error code 0xE0000005: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        tester.ClearLog();
        tester.ClearFaults();
        // Writes are counted from here, so the check holds whatever earlier commands left in the
        // list.
        const size_t nWrites = tester.GetWriteLengths().size();
        // More failures are armed than the single write needs, so a retry would fail as well and
        // show up as an extra write.
        if (c.bWriteFails)
            tester.InjectFault(EMU_FAULT_WRITE_FAILS, 5, VELK_CMD_COPY_MEMORY);
        CUsbEmuBus::Get()->QueueIn(&tester, 0x81, waiting.data(), (DWORD)waiting.size());
        EXPECT_EQ(c.bResult, link.VELKCopyMemory(0x60000, 0x40000, 100, 1));
        // Only the beginning is compared, because the failure line goes on with the driver's error
        // text.
        EXPECT_EQ(c.log, log.substr(0, c.log.size()));
        EXPECT_EQ(nWrites + 1, tester.GetWriteLengths().size()) << "one write, no retry";
        EXPECT_EQ(1, CUsbEmuBus::Get()->GetQueuedIn(&tester, 0x81)) << "nothing read";
        // A failed write delivers no frame, so frame and copy are checked only in the first case.
        // The copy list is not emptied between cases, and one entry is right because only that
        // case copies.
        if (!c.bWriteFails) {
            ASSERT_EQ(1u, tester.GetFrames().size());
            EXPECT_EQ(golden, tester.GetFrames()[0]);
            ASSERT_EQ(1u, tester.GetCopies().size());
        }
        // the waiting reply is the next command's
        tester.InjectFault(EMU_FAULT_NO_REPLY, 1, VELK_CMD_READ_DEBUG_LEVEL);
        // Reading the level takes the queued reply of 3, which proves it was left intact and
        // empties the pipe for the next case.
        ASSERT_TRUE(link.VELKReadDebugLevel());
        EXPECT_EQ(3, link.GetDebugLevel());
    }
}

// This read gives up after a single request, unlike commands that send theirs again, and leaves
// the caller's table untouched. A tester that cannot report its types therefore costs little time.
TEST_F(LinkTest, GetCanTypesFailsAfterOneShortAttempt)
{
    BYTE table[16];
    memset(table, 0x77, sizeof(table));
    tester.InjectFault(EMU_FAULT_NO_REPLY);
    DWORD t0 = GetTickCount();
    EXPECT_FALSE(link.VELKGetCanTypes(table));
    // Two reads of 50 ms take about 100 ms and two of 500 ms would take 1000, so a limit of 900
    // tells them apart and still tolerates a slow machine.
    EXPECT_LT(GetTickCount() - t0, 900u); // two reads of 50 ms, not of 500 ms
    EXPECT_EQ(1u, tester.GetFrames().size());
    for (BYTE b : table)
        EXPECT_EQ(0x77, b);
    // One request but two timed-out reads, hence the error line twice. The 14 is the command code
    // 0x0E in decimal.
    EXPECT_EQ(std::string("VELKGetCanTypes ... VELKKommando: 14 Keine Anwort -> Nochmal\r\n")
                  + "Error code 0xE000100C: The request has been timed out.\r\n"
                  + "Error code 0xE000100C: The request has been timed out.\r\n",
              log);
}

// M5A replies may vary in length, but the caller always gets a block of 1018 bytes: longer replies
// are cut, shorter ones filled up with zeros.
TEST_F(LinkTest, ReadM5ACopiesAtMostTheBlock)
{
    std::vector<BYTE> big(1100, 0x33);
    tester.OverrideReply(VELK_CMD_READ_M5A, big);
    // Four bytes beyond the block act as a guard: of the 1100 bytes sent, index 1017 is the last
    // one copied and 1018 must keep its 0xEE.
    BYTE r[1018 + 4];
    memset(r, 0xEE, sizeof(r));
    ASSERT_TRUE(link.VELKReadM5A(r));
    EXPECT_EQ(0x33, r[1017]);
    EXPECT_EQ(0xEE, r[1018]);

    // With two bytes received, indexes 2 to 1017 must be cleared, not left at the 0xEE written
    // before the call.
    tester.OverrideReply(VELK_CMD_READ_M5A, Bytes({1, 2}));
    memset(r, 0xEE, sizeof(r));
    ASSERT_TRUE(link.VELKReadM5A(r));
    EXPECT_EQ(2, r[1]);
    EXPECT_EQ(0, r[2]);
    EXPECT_EQ(0, r[1017]);
}

// The five reply bytes are the first four of the record, unchanged, followed by the slot the
// tester assigned; the first entry added gets slot 0.
TEST_F(LinkTest, CyclicReplyCarriesEntryAndSlot)
{
    BYTE rec[21] = {0x78, 0x56, 0x34, 0x12};
    BYTE reply[5];
    ASSERT_TRUE(link.VELKCANControllerAddCyclicCANMessage(rec, reply));
    EXPECT_EQ(Bytes({0x78, 0x56, 0x34, 0x12, 0x00}), std::vector<BYTE>(reply, reply + 5));
}

TEST_F(LinkTest, SerialNumberIsReadFromTheStringDescriptor)
{
    std::string s;
    ASSERT_TRUE(link.ReadSerialNumber(s));
    EXPECT_EQ("71301-00/12345", s);
}

// Twenty characters go in and fifteen are kept. Reading the number back shows that the shortened
// text is also what the string descriptor delivers.
TEST_F(LinkTest, WriteSerialNumberSendsFifteenCharactersAndANul)
{
    ASSERT_TRUE(link.WriteSerialNumber("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ("ABCDEFGHIJKLMNO", tester.GetSerial());
    std::string s;
    ASSERT_TRUE(link.ReadSerialNumber(s));
    EXPECT_EQ("ABCDEFGHIJKLMNO", s);
}

TEST_F(LinkTest, NodeScanReportsTheSegmentsNodes)
{
    // the default segment has no nodes: a scan reports none
    BYTE p[4] = {}, r[5];
    ASSERT_TRUE(link.VELKStartM1(p));
    ASSERT_TRUE(link.VELKReadM1(r));
    EXPECT_EQ(0, r[0]);
}

// A segment at 250 kbit/s with two nodes. The second raw id has bit 31 set, which the scan must
// hand on unchanged.
class SegmentTest : public LinkTest
{
protected:
    SegmentTest() : LinkTest(Config()) {}
    static EMU_TESTER_CONFIG Config()
    {
        EMU_TESTER_CONFIG c;
        c.dwBitrate = 250000;
        c.nodes.push_back(EMU_NODE{0x123, {}});
        c.nodes.push_back(EMU_NODE{0x80012345, {}});
        return c;
    }
};

// Runs M0 for the bit time, then M1 for the nodes. Each M1 read delivers one node in the
// configured order, and a first byte of 0 marks the end of the list.
TEST_F(SegmentTest, ScansFindTheNodesAndTheBitTime)
{
    BYTE p[24] = {}, r[12];
    ASSERT_TRUE(link.VELKStartM0(p));
    ASSERT_TRUE(link.VELKReadM0(r));
    // 64,000,000 / 250,000 = 256 = 0x0100, so the reply begins with 00 01.
    EXPECT_EQ(256, r[0] | r[1] << 8); // 64 MHz / 250 kbit/s
    ASSERT_TRUE(link.VELKStopM0());

    BYTE r1[5];
    ASSERT_TRUE(link.VELKStartM1(p));
    ASSERT_TRUE(link.VELKReadM1(r1));
    // A 1 for a node found, then its raw id in little-endian order: 0x123 arrives as 23 01 00 00.
    EXPECT_EQ(Bytes({1, 0x23, 0x01, 0x00, 0x00}), std::vector<BYTE>(r1, r1 + 5));
    ASSERT_TRUE(link.VELKReadM1(r1));
    EXPECT_EQ(Bytes({1, 0x45, 0x23, 0x01, 0x80}), std::vector<BYTE>(r1, r1 + 5));
    ASSERT_TRUE(link.VELKReadM1(r1));
    EXPECT_EQ(0, r1[0]);

    BYTE status[37];
    ASSERT_TRUE(link.ReadStatus(status));
    // M1 has not been stopped at this point, so the poll still shows its state 4 and not the idle
    // 0, although the node list is exhausted.
    EXPECT_EQ(4, status[2]);
    EXPECT_EQ(3, status[4]); // bus traffic
}

} // namespace
