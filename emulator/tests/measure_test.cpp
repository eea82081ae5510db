// Measurement answers of the emulated tester, read through the command set
// and taken by the model's decoder and measurement objects.
#include "device/tests/LinkFixture.h"
#include "emulator/EmuSignals.h"
#include "model/CANDaten.h"
#include "model/MessObjekt.h"

#include <memory>
#include <string.h>

namespace {

const DWORD kDeviceSeconds = 1700000000;

// Node 1: standard identifier 0x123, three data bytes; node 2: extended
// 0x12345, eight data bytes, poor signal.
EMU_SIGNAL Signal1()
{
    EMU_SIGNAL s; // levels 20/50/200/230, 95 %, 2000 mV, edges 6 and 4
    return s;
}

EMU_SIGNAL Signal2()
{
    EMU_SIGNAL s;
    s.bDominantUnten = 10;
    s.bDominantOben = 80;
    s.bRezessivUnten = 150;
    s.bRezessivOben = 250;
    s.nQualitaet = 40;
    s.nStoerabstand = 1000;
    s.nFlankeSteigend = 20;
    s.nFlankeFallend = 12;
    return s;
}

// The status records, written out in the tester's encoding.
const std::vector<BYTE> kStatus1 = Bytes({0, 0, 0, 0, 20, 50, 200, 230, 0, 0, 0xCD, 0x03, // 95 % = 973
                                          0, 0, 0, 0, 0,  0,  128, 6,   4});              // 2000 mV = 128
const std::vector<BYTE> kStatus2 = Bytes({0, 0, 0, 0, 10, 80, 150, 250, 0, 0, 0x9A, 0x01, // 40 % = 410
                                          0, 0, 0, 0, 0,  0,  64,  20,  12});             // 1000 mV = 64

class MeasureTest : public LinkTest
{
protected:
    MeasureTest() : LinkTest(Config()) {}
    static EMU_TESTER_CONFIG Config()
    {
        EMU_TESTER_CONFIG c;
        c.dwHoldMs = 100;
        const BYTE d1[3] = {0x12, 0x34, 0x56};
        const BYTE d2[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
        c.nodes.push_back(EmuMakeNode(0x123, Signal1(), 3, d1));
        c.nodes.push_back(EmuMakeNode(0x80012345, Signal2(), 8, d2));
        return c;
    }

    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(link.VELKWriteDeviceTime(kDeviceSeconds, 0));
    }

    // Polls until the tester reports the state; FALSE after 5 s.
    bool WaitFor(BYTE state)
    {
        for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < 5000; Sleep(20)) {
            if (PollState() == state)
                return true;
        }
        return false;
    }

    static std::vector<BYTE> StartBlock(WORD wCanTyp, WORD wKonfig, DWORD dwID, WORD wVorlauf)
    {
        std::vector<BYTE> p(10);
        memcpy(&p[0], &wCanTyp, 2);
        memcpy(&p[2], &wKonfig, 2);
        memcpy(&p[4], &dwID, 4);
        memcpy(&p[8], &wVorlauf, 2);
        return p;
    }
};

std::string Label(const CCANDaten& d, int i)
{
    return d.m_Segmente[i].bValid ? d.m_Segmente[i].szLabel : "<none>";
}

// The frame of a capture, de-stuffed from its raw bits: identifier (bit 31
// set for an extended one), DLC and data bytes.
struct FRAME
{
    DWORD dwRawId = 0;
    int nDLC = -1;
    std::vector<BYTE> data;
};

FRAME Destuff(const BYTE* pBits, const BYTE* pStuff)
{
    std::vector<int> u;
    bool bSof = false;
    for (int i = 0; i < 160; i++) {
        const int a = (pBits[i / 8] >> (7 - i % 8)) & 1;
        const int s = (pStuff[i / 8] >> (7 - i % 8)) & 1;
        bSof = bSof || a == 0;
        if (bSof && !s)
            u.push_back(a);
    }
    auto field = [&](int from, int n) {
        DWORD v = 0;
        for (int i = 0; i < n; i++)
            v = v << 1 | (DWORD)u.at(from + i);
        return v;
    };
    FRAME f;
    int p;
    if (field(13, 1) == 0) { // IDE
        f.dwRawId = field(1, 11);
        p = 15;
    } else {
        f.dwRawId = 0x80000000 | field(1, 11) << 18 | field(14, 18);
        p = 35;
    }
    f.nDLC = (int)field(p, 4);
    for (int j = 0; j < std::min(f.nDLC, 8); j++)
        f.data.push_back((BYTE)field(p + 4 + 8 * j, 8));
    return f;
}

TEST_F(MeasureTest, OneNodeCaptureDecodesToTheNodesFrame)
{
    struct Case
    {
        WORD wKonfig;
        DWORD dwID;
        WORD wVorlauf;
        DWORD dwRawId;
        std::vector<BYTE> data;
        std::vector<BYTE> status;
        const char* pszIdText; // identifier text of a standard frame
    };
    const Case cases[] = {
        {0x80, 0x123, 500, 0x123, Bytes({0x12, 0x34, 0x56}), kStatus1, "1 23"},
        {0x84, 0x12345, 1200, 0x80012345, Bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}), kStatus2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwRawId);
        ASSERT_TRUE(link.VELKStartM2(StartBlock(1, c.wKonfig, c.dwID, c.wVorlauf).data()));
        ASSERT_TRUE(WaitFor(6));
        std::unique_ptr<_STRUCT_M2_READDATA> m2(new _STRUCT_M2_READDATA);
        ASSERT_TRUE(link.VELKReadM2((BYTE*)m2.get()));
        ASSERT_TRUE(link.VELKStopM2());
        const BYTE* b = (const BYTE*)m2.get();
        EXPECT_EQ(0, b[0] | b[1] << 8);          // a result
        EXPECT_EQ(c.wKonfig, b[2] | b[3] << 8);  // configuration word echoed
        EXPECT_EQ(c.wVorlauf, b[8] | b[9] << 8); // the frame starts at the pre-trigger
        DWORD sec;
        memcpy(&sec, b + 10, 4);
        EXPECT_GE(sec, kDeviceSeconds);
        EXPECT_LT(sec, kDeviceSeconds + 60);
        EXPECT_EQ(c.status, std::vector<BYTE>(b + 16, b + 37));
        EXPECT_EQ(0, b[37]); // frame kind of plain CAN

        FRAME f = Destuff(b + 40, b + 60);
        EXPECT_EQ(c.dwRawId, f.dwRawId);
        EXPECT_EQ((int)c.data.size(), f.nDLC);
        EXPECT_EQ(c.data, f.data);

        CCANDaten d;
        d.SetFromM2(*m2);
        ASSERT_TRUE(d.m_bValid);
        EXPECT_EQ("ID", Label(d, SEGMENT_ID));
        EXPECT_EQ(c.pszIdText, std::string(d.m_Segmente[SEGMENT_ID].szText));
        EXPECT_EQ(c.dwRawId & 0x80000000 ? "IDx" : "<none>", Label(d, SEGMENT_IDX));
        for (size_t j = 0; j < 8; j++) {
            if (j < c.data.size()) {
                char sz[4];
                snprintf(sz, sizeof(sz), "%02X", c.data[j]);
                EXPECT_EQ(sz, std::string(d.m_Segmente[SEGMENT_DATEN0 + j].szText));
            } else {
                EXPECT_EQ("<none>", Label(d, SEGMENT_DATEN0 + (int)j));
            }
        }
        EXPECT_EQ("ACK", Label(d, SEGMENT_ACK));
        EXPECT_FALSE(d.m_bAlignFehler);
        // The sampled bit stream lies within the node's levels: idle before
        // the SOF recessive, the SOF's middle dominant.
        const BYTE* s = c.status.data();
        const int e = c.wVorlauf - 2;
        EXPECT_GE(d.m_abAnzeige[e - 100], s[6]);
        EXPECT_LE(d.m_abAnzeige[e - 100], s[7]);
        EXPECT_GE(d.m_abAnzeige[e + 32], s[4]);
        EXPECT_LE(d.m_abAnzeige[e + 32], s[5]);
        for (int i = 0; i < 10240; i++) {
            ASSERT_GE(d.m_abAnzeige[i], s[4]) << i;
            ASSERT_LE(d.m_abAnzeige[i], s[7]) << i;
        }
    }
}

TEST_F(MeasureTest, AllNodesValuesAreTheConfiguredOnes)
{
    struct Case
    {
        WORD wKonfig;
        DWORD dwID;
        std::vector<BYTE> status;
        int nQualitaet, nStoerabstand, nSteigend, nFallend;
    };
    const Case cases[] = {
        {0x00, 0x123, kStatus1, 95, 2000, 6, 4},
        {0x04, 0x12345, kStatus2, 40, 1000, 20, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwID);
        std::vector<BYTE> p = StartBlock(1, c.wKonfig, c.dwID, 0);
        ASSERT_TRUE(link.VELKStartM3(p.data()));
        ASSERT_TRUE(WaitFor(8));
        _STRUCT_M3_READDATA m3;
        ASSERT_TRUE(link.VELKReadM3((BYTE*)&m3));
        ASSERT_TRUE(link.VELKStopM3());
        const BYTE* b = (const BYTE*)&m3;
        EXPECT_EQ(0, b[0] | b[1] << 8);
        DWORD sec;
        memcpy(&sec, b + 8, 4);
        EXPECT_GE(sec, kDeviceSeconds);
        EXPECT_EQ(c.status, std::vector<BYTE>(b + 14, b + 35));
        // taken by the measurement objects as the configured values
        EXPECT_EQ(c.nQualitaet, QualitaetswertAusStatus(m3.Status));
        EXPECT_EQ(c.nStoerabstand, StoerspannungsabstandAusStatus(m3.Status));
        EXPECT_EQ(c.nSteigend, FlankeSteigendAusStatus(m3.Status));
        EXPECT_EQ(c.nFallend, FlankeFallendAusStatus(m3.Status));
        CMessObjektQualitaetsfaktor q;
        q.SetQualitaetsfaktorDaten(m3);
        EXPECT_EQ(c.nQualitaet, q.GetQualitaetswert());
    }
}

TEST_F(MeasureTest, ANodeNotOnTheSegmentGivesTimeOuts)
{
    // Neither a standard 0x321 nor 0x123 as an extended identifier is there:
    // the tester keeps measuring and a read gives the time-out block.
    const std::vector<BYTE> p = StartBlock(1, 0x04, 0x123, 0);
    ASSERT_TRUE(link.VELKStartM2(StartBlock(1, 0x00, 0x321, 0).data()));
    Sleep(400); // four times the hold time
    EXPECT_EQ(5, PollState());
    std::unique_ptr<_STRUCT_M2_READDATA> m2(new _STRUCT_M2_READDATA);
    ASSERT_TRUE(link.VELKReadM2((BYTE*)m2.get()));
    ASSERT_TRUE(link.VELKStopM2());
    std::vector<BYTE> expect(10324, 0);
    expect[0] = 1;
    EXPECT_TRUE(memcmp(expect.data(), m2.get(), 10324) == 0);
    CMessObjektStoerabstand s;
    s.SetStoerabstandDaten(*m2);
    EXPECT_EQ(MESSWERT_TIMEOUT, s.GetQualitaetswert());
    EXPECT_EQ(MESSWERT_TIMEOUT, s.GetStoerspannungsabstand());
    EXPECT_EQ(MESSWERT_TIMEOUT, s.GetFlankeSteigend());
    EXPECT_FALSE(s.GetCANDaten().m_bValid);

    ASSERT_TRUE(link.VELKStartM3(p.data()));
    Sleep(400);
    EXPECT_EQ(7, PollState());
    _STRUCT_M3_READDATA m3;
    ASSERT_TRUE(link.VELKReadM3((BYTE*)&m3));
    ASSERT_TRUE(link.VELKStopM3());
    EXPECT_EQ(Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              std::vector<BYTE>((BYTE*)&m3, (BYTE*)&m3 + 35));
    CMessObjektQualitaetsfaktor q;
    q.SetQualitaetsfaktorDaten(m3);
    EXPECT_EQ(MESSWERT_TIMEOUT, q.GetQualitaetswert());
}

// A held node scan runs (state 4) but reports no node; released, it reports
// the segment's nodes in turn, then none.
TEST_F(MeasureTest, HeldNodeScanReportsNothingUntilReleased)
{
    tester.HoldScan(true);
    const std::vector<BYTE> start = Bytes({1, 0, 0, 0});
    ASSERT_TRUE(link.VELKStartM1(start.data()));
    ASSERT_TRUE(WaitFor(4));
    BYTE r[5];
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(link.VELKReadM1(r));
        EXPECT_EQ(Bytes({0, 0, 0, 0, 0}), std::vector<BYTE>(r, r + 5));
    }
    tester.HoldScan(false);
    ASSERT_TRUE(link.VELKReadM1(r));
    EXPECT_EQ(Bytes({1, 0x23, 0x01, 0, 0}), std::vector<BYTE>(r, r + 5));
    ASSERT_TRUE(link.VELKReadM1(r));
    EXPECT_EQ(Bytes({1, 0x45, 0x23, 0x01, 0x80}), std::vector<BYTE>(r, r + 5));
    ASSERT_TRUE(link.VELKReadM1(r));
    EXPECT_EQ(0, r[0]);
    ASSERT_TRUE(link.VELKStopM1());
}

TEST_F(MeasureTest, OnlineTriggerLoggerAndCapture)
{
    // CAN, configuration 0x80, pre-trigger 300, quality below 610 (60 %),
    // noise margin below 95, edges above 10, channels 4-7, 100 ms slots.
    const std::vector<BYTE> start = Bytes({1, 0, 0x80, 0, 0x2C, 0x01, 0x62, 0x02, 95, 10, 10, 1, 0, 0, 0xF0, 100, 0});
    ASSERT_TRUE(link.VELKStartM5(start.data()));
    Sleep(350);
    _STRUCT_M5A_READDATA a;
    const ULONGLONG t1 = GetTickCount64();
    ASSERT_TRUE(link.VELKReadM5A((BYTE*)&a));
    const BYTE* b = (const BYTE*)&a;
    // traffic; current = node 1; best; worst (rising, falling, noise margin, quality)
    EXPECT_EQ(Bytes({1, 6, 4, 128, 0xCD, 0x03, 6, 4, 128, 0xCD, 0x03, 20, 12, 64, 0x9A, 0x01}),
              std::vector<BYTE>(b, b + 16));
    EXPECT_GE(a.wAnzahl, 1);
    EXPECT_LE(a.wAnzahl, 1000);
    for (int i = 0; i < a.wAnzahl; i++)
        ASSERT_EQ(0xF0, a.abStatus[i]) << i; // node 2 is out of every limit
    for (int i = a.wAnzahl; i < 1000; i++)
        ASSERT_EQ(0, a.abStatus[i]) << i;
    // the next read reports the slots after these only, with the next node's current values
    ASSERT_TRUE(link.VELKReadM5A((BYTE*)&a));
    EXPECT_LE(a.wAnzahl, (GetTickCount64() - t1) / 100 + 1);
    EXPECT_EQ(Bytes({20, 12, 64, 0x9A, 0x01}), std::vector<BYTE>(a.abAktuell, a.abAktuell + 5));

    ASSERT_TRUE(WaitFor(12));
    std::unique_ptr<_STRUCT_M5B_READDATA> m5b(new _STRUCT_M5B_READDATA);
    ASSERT_TRUE(link.VELKReadM5B((BYTE*)m5b.get()));
    ASSERT_TRUE(link.VELKStopM5());
    const BYTE* t = (const BYTE*)m5b.get();
    EXPECT_EQ(0x80, t[0] | t[1] << 8);
    EXPECT_EQ(300, t[2] | t[3] << 8);
    EXPECT_EQ(kStatus2, std::vector<BYTE>(t + 4, t + 25)); // the node that triggered
    EXPECT_EQ(0xF0, t[25]);
    EXPECT_EQ(0, t[26]);
    FRAME f = Destuff(t + 30, t + 50);
    EXPECT_EQ(0x80012345u, f.dwRawId);
    EXPECT_EQ(Bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}), f.data);
    CCANDaten d;
    d.SetFromM5B(*m5b);
    ASSERT_TRUE(d.m_bValid);
    EXPECT_EQ("<none>", Label(d, SEGMENT_FLAG)); // channels 4-7 are no flag kinds
    EXPECT_EQ("IDx", Label(d, SEGMENT_IDX));
    EXPECT_EQ("88", std::string(d.m_Segmente[SEGMENT_DATEN0 + 7].szText));
    EXPECT_EQ("ACK", Label(d, SEGMENT_ACK));
}

TEST_F(MeasureTest, OnlineTriggerFiresOnlyOnAWatchedLimit)
{
    // byte 11: single measurement; byte 14: channel mask
    struct Case
    {
        BYTE bEinzel;
        BYTE bMaske;
        bool bTrigger;
        BYTE bKanaele;
    };
    const Case cases[] = {
        {1, 0x10, true, 0x10}, // node 2's quality is below the limit
        {1, 0x0F, false, 0},   // no error frames on the segment
        {0, 0xF0, false, 0},   // continuous: no trigger until made single
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bMaske);
        std::vector<BYTE> start = Bytes({1, 0, 0, 0, 0x2C, 0x01, 0x62, 0x02, 95, 10, 10, 0, 0, 0, 0, 100, 0});
        start[11] = c.bEinzel;
        start[14] = c.bMaske;
        ASSERT_TRUE(link.VELKStartM5(start.data()));
        if (c.bTrigger) {
            ASSERT_TRUE(WaitFor(12));
            std::unique_ptr<_STRUCT_M5B_READDATA> m5b(new _STRUCT_M5B_READDATA);
            ASSERT_TRUE(link.VELKReadM5B((BYTE*)m5b.get()));
            EXPECT_EQ(c.bKanaele, m5b->bTriggerKanaele);
        } else {
            Sleep(400);
            EXPECT_EQ(11, PollState());
        }
        if (c.bEinzel == 0) {
            ASSERT_TRUE(link.VELKStopM5OnNextTrigger());
            EXPECT_TRUE(WaitFor(12));
        }
        ASSERT_TRUE(link.VELKStopM5());
        EXPECT_EQ(0, PollState());
    }
}

TEST(EmuSignals, ValuesWithoutMeasurementAreNoValueMarkers)
{
    EMU_SIGNAL s;
    s.nQualitaet = -1;
    s.nStoerabstand = -1;
    s.nFlankeSteigend = -1;
    s.nFlankeFallend = -1;
    EMU_NODE node = EmuMakeNode(0x10, s);
    EXPECT_EQ(Bytes({0, 0, 0, 0, 20, 50, 200, 230, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}),
              std::vector<BYTE>(node.MessStatus, node.MessStatus + 21));
    _STRUCT_M3_READDATA m3;
    EmuFillM3(&node, 1, 2, m3);
    EXPECT_EQ(MESSWERT_KEINWERT, QualitaetswertAusStatus(m3.Status));
    EXPECT_EQ(MESSWERT_KEINWERT, StoerspannungsabstandAusStatus(m3.Status));
    EXPECT_EQ(MESSWERT_KEINWERT, FlankeSteigendAusStatus(m3.Status));
    EXPECT_EQ(MESSWERT_KEINWERT, FlankeFallendAusStatus(m3.Status));

    // A segment without nodes: no traffic, no values, no channel in error.
    EMU_M5_START start =
        EmuParseM5Start(Bytes({1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 255, 0, 0, 0, 0, 0, 0xFF, 100, 0}).data());
    _STRUCT_M5A_READDATA a;
    EmuFillM5A(std::vector<EMU_NODE>(), start, 0, 5, a);
    EXPECT_EQ(Bytes({0,   255, 255,  255,  0xFF, 0xFF, 255, 255, 255, 0xFF, 0xFF, 255,
                     255, 255, 0xFF, 0xFF, 5,    0,    0,   0,   0,   0,    0}),
              std::vector<BYTE>((BYTE*)&a, (BYTE*)&a + 23));
}

TEST(EmuSignals, FramesOfTheCanTypes)
{
    // The frame a node sends names it the way the decoder reads it back.
    struct Case
    {
        int nCanTyp;
        DWORD dwRawId;
        DWORD dwID;
        BOOL bExt;
        BYTE bArt;
    };
    const Case cases[] = {
        {1, 0x7FF, 0x7FF, FALSE, 0}, {1, 0x9FFFFFFF, 0x1FFFFFFF, TRUE, 0}, {2, 5, 0x185, FALSE, 0},
        {3, 52, 0x5A3, FALSE, 3},    {4, 0x80000012, 0x18FEF112, TRUE, 0},
    };
    for (const Case& c : cases) {
        EMU_NODE node = {c.dwRawId, {}};
        BYTE bArt = 99;
        CANFRAME_PARAMETER p = EmuNodeFrame(node, c.nCanTyp, &bArt);
        EXPECT_EQ(c.dwID, p.dwID) << c.dwRawId;
        EXPECT_EQ(c.bExt, p.bExtended) << c.dwRawId;
        EXPECT_EQ(c.bArt, bArt) << c.dwRawId;
    }
}

} // namespace
