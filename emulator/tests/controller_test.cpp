// The emulated tester's CAN controller: transmissions that come back as
// received records, and their count.
#include "device/tests/LinkFixture.h"

#include <string.h>

namespace {

// Transmit record: entry id, cycle time, count, frame information, standard
// identifier shifted left by 5, data.
std::vector<BYTE> Transmit(WORD wId, WORD wCycle = 0, WORD wCount = 0)
{
    std::vector<BYTE> t(21, 0);
    t[0] = 0x07;
    memcpy(&t[4], &wCycle, 2);
    memcpy(&t[6], &wCount, 2);
    t[8] = 0x02; // DLC 2
    t[9] = (BYTE)((wId << 5) >> 8);
    t[10] = (BYTE)(wId << 5);
    t[11] = 0xA1;
    t[12] = 0xB2;
    return t;
}

// Controller order (2 start, 1 stop) with the acceptance filter on or off;
// with the filter on only identifier 0x100 passes.
std::vector<BYTE> Order(BYTE bOrder, bool bFilter)
{
    std::vector<BYTE> p(2061, 0);
    p[0] = bOrder;
    p[2] = bFilter ? 1 : 0;
    p[2 + 11 + 0x100] = 1;
    return p;
}

class ControllerTest : public LinkTest
{
protected:
    DWORD Echoed() { return tester.GetEchoedCount(); }
    int Queued() { return CUsbEmuBus::Get()->GetQueuedIn(&tester, 0x83); }
};

} // namespace

TEST_F(ControllerTest, AFrameSentOnceComesBackAndIsCountedOnlyWhenItReachesTheMonitor)
{
    struct CASE
    {
        const char* pszName;
        BYTE bOrder; // 0: no order given
        bool bFilter;
        WORD wId;
        DWORD nBack;
    } cases[] = {
        {"controller never started", 0, false, 0x123, 0},
        {"controller running", 2, false, 0x123, 1},
        {"filter lets the identifier pass", 2, true, 0x100, 1},
        {"filter holds the identifier back", 2, true, 0x123, 0},
        {"controller stopped", 1, false, 0x123, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        if (c.bOrder != 0)
            ASSERT_TRUE(link.VELKCANControllerSetConfiguration(Order(c.bOrder, c.bFilter).data()));
        const DWORD n0 = Echoed();
        const int nQueued0 = Queued();
        ASSERT_TRUE(link.VELKCANControllerSendCANMessage(Transmit(c.wId).data()));
        EXPECT_EQ(c.nBack, Echoed() - n0);
        EXPECT_EQ((int)c.nBack, Queued() - nQueued0);
    }
}

TEST_F(ControllerTest, EveryRepetitionOfACyclicEntryIsCounted)
{
    ASSERT_TRUE(link.VELKCANControllerSetConfiguration(Order(2, false).data()));
    const DWORD n0 = Echoed();
    BYTE reply[5];
    ASSERT_TRUE(link.VELKCANControllerAddCyclicCANMessage(Transmit(0x456, 10, 3).data(), reply));
    // The entry ends by itself after its three repetitions.
    for (DWORD t0 = ::GetTickCount(); tester.GetCyclicCount() != 0 && ::GetTickCount() - t0 < 10000;)
        ::Sleep(1);
    ASSERT_EQ(0, tester.GetCyclicCount());
    EXPECT_EQ(3u, Echoed() - n0);
    // Added twice, it runs twice: each start is one more entry on the bus.
    ASSERT_TRUE(link.VELKCANControllerAddCyclicCANMessage(Transmit(0x456, 10, 3).data(), reply));
    ASSERT_TRUE(link.VELKCANControllerAddCyclicCANMessage(Transmit(0x456, 10, 3).data(), reply));
    for (DWORD t0 = ::GetTickCount(); tester.GetCyclicCount() != 0 && ::GetTickCount() - t0 < 10000;)
        ::Sleep(1);
    ASSERT_EQ(0, tester.GetCyclicCount());
    EXPECT_EQ(9u, Echoed() - n0);
    EXPECT_EQ(9, Queued());
}
