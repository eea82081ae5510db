// The emulated tester's CAN records on 0x83: what waits for a read, and a
// stream that finds no read.
#include "device/tests/LinkFixture.h"

namespace {

// Records of a transfer, each as its bytes; a record cut off counts as none.
std::vector<std::vector<BYTE>> Records(const BYTE* p, DWORD n)
{
    std::vector<std::vector<BYTE>> out;
    for (DWORD pos = 0; pos < n;) {
        if (pos + 7 > n)
            break;
        const BYTE info = p[pos + 6];
        const DWORD len = 7 + ((info & 0x80) != 0 ? 4 : 2) + ((info & 0x40) != 0 ? 0 : std::min(info & 0x0F, 8));
        if (pos + len > n)
            break;
        out.emplace_back(p + pos, p + pos + len);
        pos += len;
    }
    return out;
}

std::vector<BYTE> Pattern(DWORD i)
{
    BYTE rec[19];
    return std::vector<BYTE>(rec, rec + CEmuTester::MakePatternRecord(i, rec));
}

class EmuStreamTest : public LinkTest
{
protected:
    int Transfers() { return CUsbEmuBus::Get()->GetQueuedIn(&tester, 0x83); }
    // One read of 0x83 with the program's buffer size; empty when none came.
    std::vector<BYTE> Read()
    {
        std::vector<BYTE> b(12351);
        DWORD n = (DWORD)b.size();
        if (link.CANReader().ReadBlocking(b.data(), n, 1000) != 0)
            return {};
        b.resize(n);
        return b;
    }
};

} // namespace

TEST_F(EmuStreamTest, RecordsWaitingForAReadAreCountedUntilAReadTakesThem)
{
    std::vector<BYTE> a, b;
    for (DWORD i : {0u, 1u, 2u}) { // 17-, 19- and 11-byte records
        const std::vector<BYTE> r = Pattern(i);
        a.insert(a.end(), r.begin(), r.end());
    }
    b = Pattern(3);
    tester.QueueCanTransfer(a.data(), (DWORD)a.size());
    tester.QueueCanTransfer(b.data(), (DWORD)b.size());
    EXPECT_EQ(2, Transfers()) << "transfers given one by one stay apart";
    EXPECT_EQ(4u, tester.GetQueuedCanRecords());
    EXPECT_EQ(a, Read());
    EXPECT_EQ(1u, tester.GetQueuedCanRecords());
    EXPECT_EQ(b, Read());
    EXPECT_EQ(0u, tester.GetQueuedCanRecords());
}

// As the tester's buffer: the records of a stream the program does not come
// for fill the next read as far as it takes them, in their order, so that a
// read carries what waits and not one stream tick's worth.
TEST_F(EmuStreamTest, AStreamThatFindsNoReadFillsWholeTransfers)
{
    const DWORD nCount = 20000;
    DWORD nBytes = 0;
    for (DWORD i = 0; i < nCount; i++)
        nBytes += (DWORD)Pattern(i).size();
    // Paced in steps of a millisecond: about 20 records a step.
    tester.StartCanStream(20000, nCount);
    for (DWORD t0 = ::GetTickCount(); tester.GetStreamedCount() < nCount && ::GetTickCount() - t0 < 60000;)
        ::Sleep(1);
    tester.StopCanStream();
    ASSERT_EQ(nCount, tester.GetStreamedCount());
    EXPECT_EQ(nCount, tester.GetQueuedCanRecords());
    // Each transfer but the last is full but for less than one step's records.
    const int nMost = (int)(2 * ((nBytes + 12350) / 12351));
    EXPECT_LE(Transfers(), nMost);
    DWORD nNext = 0;
    for (std::vector<BYTE> t = Read(); !t.empty() && nNext < nCount; t = Read()) {
        EXPECT_LE(t.size(), 12351u);
        std::vector<std::vector<BYTE>> records = Records(t.data(), (DWORD)t.size());
        DWORD nWhole = 0;
        for (const std::vector<BYTE>& r : records)
            nWhole += (DWORD)r.size();
        ASSERT_EQ(t.size(), nWhole) << "a transfer holds whole records only";
        for (const std::vector<BYTE>& r : records)
            ASSERT_EQ(Pattern(nNext++), r) << "record " << nNext - 1;
    }
    EXPECT_EQ(nCount, nNext);
    EXPECT_EQ(0, Transfers());
    EXPECT_EQ(0u, tester.GetQueuedCanRecords());
}
