// Node scan and baud-rate scan: their exchange with the tester tick by tick,
// the evaluation of reports and bit times, and one run of each against the
// emulated tester through the device model.
#include "TestUtil.h"
#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "model/ModelHooks.h"
#include "model/Scan.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"
#include "platform/usbio/UsbEmu.h"
#include "platform/afx/testing/afxtest.h"
#include <gtest/gtest.h>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes ints so that the tables can be written with plain numbers; a braced list of BYTEs from int
// variables would be a narrowing error.
std::vector<BYTE> Bytes(std::initializer_list<int> list)
{
    std::vector<BYTE> v;
    for (int b : list)
        v.push_back(static_cast<BYTE>(b));
    return v;
}

// A tester that answers from prepared replies and records the commands.
class CTestGeraet : public CScanGeraet
{
public:
    // The two queries are not recorded in befehle, so an empty list means that no command was
    // sent, not that the scan never looked at the tester.
    BOOL IsConnected() override { return bConnected; }
    BYTE GetGeraeteStatus() override { return bStatus; }
    // The node scan uses the M1 commands with a 4-byte start block, the baud-rate scan the M0
    // commands with 24 bytes. The sizes here are how much is copied from the caller's block.
    BOOL VELKStartM0(const BYTE* p) override { return Start("StartM0", p, 24); }
    BOOL VELKReadM0(BYTE* p) override
    {
        befehle.push_back("ReadM0");
        // Hands out six WORDs, 12 bytes, in the memory order of m0. They are filled in even when
        // bReadOK makes the call report failure.
        memcpy(p, m0, 12);
        return bReadOK;
    }
    BOOL VELKStopM0() override
    {
        befehle.push_back("StopM0");
        return TRUE;
    }
    BOOL VELKStartM1(const BYTE* p) override { return Start("StartM1", p, 4); }
    BOOL VELKReadM1(BYTE* p) override
    {
        befehle.push_back("ReadM1");
        // A reply is 5 bytes: a flag, then the raw identifier as a DWORD. Each call delivers at
        // most one report and takes it from the queue; with an empty queue the flag stays 0. The
        // DWORD is copied with memcpy because p + 1 is not aligned for it.
        memset(p, 0, 5);
        if (!m1.empty()) {
            const DWORD dw = m1.front();
            m1.pop_front();
            p[0] = 1;
            memcpy(p + 1, &dw, 4);
        }
        return bReadOK;
    }
    BOOL VELKStopM1() override
    {
        befehle.push_back("StopM1");
        return TRUE;
    }

    // Takes at most six values, the size of m0; a shorter list leaves the remaining words as they
    // were.
    void SetM0(std::initializer_list<WORD> w)
    {
        int i = 0;
        for (WORD x : w)
            m0[i++] = x;
    }

    BOOL bConnected = TRUE;
    // The state decides whether a tick reads anything: in these tests the node scan reads in state
    // 4 and the baud-rate scan in state 2.
    BYTE bStatus = 0;
    BOOL bStartOK = TRUE;
    BOOL bReadOK = TRUE;
    std::deque<DWORD> m1;
    WORD m0[6] = {};
    std::vector<std::string> befehle;
    std::vector<BYTE> start;

private:
    BOOL Start(const char* psz, const BYTE* p, int n)
    {
        // Recorded before the result is known, so a start refused through bStartOK still appears
        // in befehle.
        befehle.push_back(psz);
        start.assign(p, p + n);
        return bStartOK;
    }
};

// Never ticks by itself. The tests call OnTimer directly, which makes each step repeatable, and
// read from the lists what the scan asked of the timer. An attempt is listed even when bOK makes
// it fail.
class CTestTimer : public CScanTimer
{
public:
    BOOL StartTimer(UINT_PTR nID, UINT nElapse) override
    {
        gestartet.push_back({nID, nElapse});
        return bOK;
    }
    void StopTimer(UINT_PTR nID) override { gestoppt.push_back(nID); }

    BOOL bOK = TRUE;
    std::vector<std::pair<UINT_PTR, UINT>> gestartet;
    std::vector<UINT_PTR> gestoppt;
};

// The hook is a plain function without a context argument, so the table it returns has to live
// outside the fixture.
CDynamicArray<_STRUCT_BAUDRATE_ENTRY> s_Zusatz;
const CDynamicArray<_STRUCT_BAUDRATE_ENTRY>* Zusatz()
{
    return &s_Zusatz;
}

class Scan : public ::testing::Test
{
protected:
    void SetUp() override { SetzeDocDaten(NULL); }
    void TearDown() override
    {
        // The hook and its table are global; left in place they would add entries to the baud-rate
        // table of later tests.
        g_ModelHooks.pfnGetAdditionalBaudrates = NULL;
        s_Zusatz.RemoveAll();
    }

    CTestGeraet geraet;
    CTestTimer timer;
};

CString Text(const char* psz)
{
    return CString(psz);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Node scan

TEST_F(Scan, NodeScanStartBlockPerCanType)
{
    // The block has 4 bytes. The first runs from 1 to 4 through the CAN types, while the third has
    // a value of its own per type: 0, 1, 2 and 7.
    const struct
    {
        int nTyp;
        std::vector<BYTE> block;
    } faelle[] = {
        {CANTYP_CAN, Bytes({1, 0, 0x00, 0})},
        {CANTYP_CANOPEN, Bytes({2, 0, 0x01, 0})},
        {CANTYP_DEVICENET, Bytes({3, 0, 0x02, 0})},
        {CANTYP_J1939, Bytes({4, 0, 0x07, 0})},
    };
    for (const auto& f : faelle) {
        std::unique_ptr<CVELKDocDaten> p(CreateDocDaten(f.nTyp));
        // Fresh doubles for each type, so the timer list can be expected to hold exactly one
        // entry.
        CTestGeraet g;
        CTestTimer t;
        CTeilnehmerScan scan(&g, &t);
        ASSERT_TRUE(scan.Start(p.get())) << f.nTyp;
        EXPECT_EQ(f.block, g.start) << f.nTyp;
        ASSERT_EQ(1u, t.gestartet.size());
        // The timer ID and the interval in milliseconds are written as numbers, not as
        // SCAN_TIMER_ID, so a change of the constant is noticed here.
        EXPECT_EQ(256u, t.gestartet[0].first);
        EXPECT_EQ(100u, t.gestartet[0].second);
        EXPECT_EQ(Text("Scanne..."), scan.GetStatusText());
        EXPECT_EQ(Text(""), scan.GetAnzahlText());
    }
}

// Feeds two identifiers twice and follows both counters tick by tick. One tick reads one report; a
// known identifier raises only the total, a new one also the number of added nodes and the
// SCAN_TEILNEHMER_NEU flag.
TEST_F(Scan, NodeScanAddsNewIdentifiersAndCountsEveryReport)
{
    CVELKDocDatenCAN daten;
    CTeilnehmerScan scan(&geraet, &timer);
    ASSERT_TRUE(scan.Start(&daten));

    // Not scanning yet: nothing is read.
    geraet.bStatus = 1;
    geraet.befehle.clear();
    EXPECT_EQ(SCAN_NICHTS, scan.OnTimer(SCAN_TIMER_ID));
    EXPECT_TRUE(geraet.befehle.empty());

    geraet.bStatus = 4;
    geraet.m1 = {0x100, 0x98FF0011, 0x100, 0x98FF0011};
    const struct
    {
        UINT nErgebnis;
        UINT nGesamt;
        UINT nNeu;
    } ticks[] = {
        {SCAN_TEXT | SCAN_TEILNEHMER_NEU, 1, 1},
        {SCAN_TEXT | SCAN_TEILNEHMER_NEU, 2, 2},
        {SCAN_TEXT, 3, 2},
        {SCAN_TEXT, 4, 2},
        {SCAN_NICHTS, 4, 2}, // nothing reported
    };
    for (const auto& t : ticks) {
        EXPECT_EQ(t.nErgebnis, scan.OnTimer(SCAN_TIMER_ID));
        EXPECT_EQ(t.nGesamt, scan.GetMeldungen());
        EXPECT_EQ(t.nNeu, scan.GetHinzugefuegt());
    }
    // A foreign timer does nothing.
    geraet.m1 = {0x200};
    EXPECT_EQ(SCAN_NICHTS, scan.OnTimer(SCAN_TIMER_ID + 1));
    // The report is still queued, which proves that the foreign ID was turned away before anything
    // was read.
    EXPECT_EQ(1u, geraet.m1.size());

    EXPECT_EQ(Text("Anzahl Teilnehmer Gesamt :  4"), scan.GetStatusText());
    EXPECT_EQ(Text("Anzahl Teilnehmer Neu       :  2"), scan.GetAnzahlText());

    CTeilnehmerListe* pListe = daten.GetTeilnehmerListe();
    ASSERT_EQ(2, pListe->GetSize());
    EXPECT_EQ(0, pListe->GetTeilnehmer(0)->GetIDTyp());
    EXPECT_EQ(0x100u, pListe->GetTeilnehmer(0)->GetID());
    // Bit 31 of the report selects the identifier type and is removed from the stored ID:
    // 0x98FF0011 becomes type 1 with ID 0x18FF0011.
    EXPECT_EQ(1, pListe->GetTeilnehmer(1)->GetIDTyp());
    EXPECT_EQ(0x18FF0011u, pListe->GetTeilnehmer(1)->GetID());
    EXPECT_FALSE(pListe->GetTeilnehmer(1)->IsNeu());
}

TEST_F(Scan, NodeScanCountsInvalidIdentifiersWithoutAddingThem)
{
    CVELKDocDatenCANopen daten;
    CTeilnehmerScan scan(&geraet, &timer);
    ASSERT_TRUE(scan.Start(&daten));
    geraet.bStatus = 4;
    // CANopen node IDs end at 127, so 128 is invalid, and 0x80000005 is refused for its
    // extended-type bit although 5 alone would do. The first 5 is added and the second is a
    // duplicate: four reports, one node.
    geraet.m1 = {128, 0x80000005, 5, 5};
    for (int i = 0; i < 4; i++)
        scan.OnTimer(SCAN_TIMER_ID);
    EXPECT_EQ(4u, scan.GetMeldungen());
    EXPECT_EQ(1u, scan.GetHinzugefuegt());
    ASSERT_EQ(1, daten.GetTeilnehmerListe()->GetSize());
    EXPECT_EQ(5u, daten.GetTeilnehmerListe()->GetTeilnehmer(0)->GetID());
}

// Each block takes one cause of failure on its own. The order inside Start shows in what was
// recorded: tester and project are checked before the command, and the timer is started only after
// the command succeeded.
TEST_F(Scan, NodeScanEndsAtOnceWhenTheTesterFails)
{
    CVELKDocDatenCAN daten;
    {
        // No tester: no start command, no timer.
        geraet.bConnected = FALSE;
        CTeilnehmerScan scan(&geraet, &timer);
        EXPECT_FALSE(scan.Start(&daten));
        EXPECT_TRUE(geraet.befehle.empty());
        EXPECT_TRUE(timer.gestartet.empty());
        // Cancel still sends the stop command.
        scan.Stop();
        EXPECT_EQ(std::vector<std::string>{"StopM1"}, geraet.befehle);
        // The timer never ran, so Stop has none to stop, although it sends its command regardless.
        EXPECT_TRUE(timer.gestoppt.empty());
    }
    {
        CTestGeraet g;
        CTestTimer t;
        g.bStartOK = FALSE;
        CTeilnehmerScan scan(&g, &t);
        EXPECT_FALSE(scan.Start(&daten));
        EXPECT_TRUE(t.gestartet.empty());
    }
    {
        CTestGeraet g;
        CTestTimer t;
        CTeilnehmerScan scan(&g, &t);
        EXPECT_FALSE(scan.Start(NULL));
        EXPECT_TRUE(g.befehle.empty());
    }
    {
        // No timer: nothing would ever be read.
        CTestGeraet g;
        CTestTimer t;
        t.bOK = FALSE;
        CTeilnehmerScan scan(&g, &t);
        EXPECT_FALSE(scan.Start(&daten));
        CBaudratenScan scan2(&g, &t);
        EXPECT_FALSE(scan2.Start(&daten));
        // Both start commands went out before the timer failed, so a FALSE from Start does not
        // mean that the tester is idle. A caller still has to call Stop, which sends the stop
        // command even then.
        EXPECT_EQ((std::vector<std::string>{"StartM1", "StartM0"}), g.befehle);
    }
    {
        // Read failure and removal end the scan; in another state Cancel stops too.
        CTestGeraet g;
        CTestTimer t;
        CTeilnehmerScan scan(&g, &t);
        ASSERT_TRUE(scan.Start(&daten));
        g.bStatus = 4;
        g.bReadOK = FALSE;
        EXPECT_EQ(SCAN_BEENDEN, scan.OnTimer(SCAN_TIMER_ID));
        g.bReadOK = TRUE;
        g.bConnected = FALSE;
        EXPECT_EQ(SCAN_BEENDEN, scan.OnTimer(SCAN_TIMER_ID));
        // State 9 is not the scanning state, and the tester is still marked as removed. Clearing
        // the list first isolates the one command that Stop sends.
        g.bStatus = 9;
        g.befehle.clear();
        scan.Stop();
        EXPECT_EQ(std::vector<std::string>{"StopM1"}, g.befehle);
        // Two ticks asked for the end and Stop was called, yet the timer was stopped exactly once.
        EXPECT_EQ(std::vector<UINT_PTR>{SCAN_TIMER_ID}, t.gestoppt);
        EXPECT_FALSE(scan.IsTimerAktiv());
    }
}

/////////////////////////////////////////////////////////////////////////////
// Baud-rate scan

TEST_F(Scan, BaudrateScanStartBlockIsTheScanEntrysTiming)
{
    CVELKDocDatenDeviceNet daten;
    CBaudratenScan scan(&geraet, &timer);
    ASSERT_TRUE(scan.Start(&daten));
    // CAN type, the five register words of "5FFFFFFDDFDA0000020F2720809FC157FFFFFF8F", parameter 0.
    EXPECT_EQ(Bytes({0x03, 0x00, 0xFD, 0xFF, 0xFF, 0x5F, 0x00, 0x00, 0xDA, 0xDF, 0x20, 0x27,
                     0x0F, 0x02, 0x57, 0xC1, 0x9F, 0x80, 0x8F, 0xFF, 0xFF, 0xFF, 0x00, 0x00}),
              geraet.start);
    EXPECT_EQ(Text("Scanne..."), scan.GetText());
    EXPECT_FALSE(scan.IsUebernehmbar());
    EXPECT_EQ(0, scan.GetBaudrate());
    ASSERT_EQ(1u, timer.gestartet.size());
    EXPECT_EQ(256u, timer.gestartet[0].first);
    EXPECT_EQ(100u, timer.gestartet[0].second);
}

// The six words are two series of three bit times. Words 0 and 3, 1 and 4, 2 and 5 are averaged to
// the means m1, m2 and m3, and an entry is found when at least two means fall within its bounds,
// which are inclusive. Times are in units where 64000 divided by the value gives kBit/s, so 256
// means 250 kBit/s.
TEST_F(Scan, BaudrateEvaluationTwoOfThreeMeans)
{
    // CAN table: 0 heading, 1..9 = 10, 20, 50, 100, 125, 250, 500, 800, 1000 kBit/s;
    // behind them the heading of the additional rates (10) and two overlapping entries.
    s_Zusatz.RemoveAll();
    s_Zusatz.Add(_STRUCT_BAUDRATE_ENTRY{"A", 111000, "", 0, 278, 300});
    s_Zusatz.Add(_STRUCT_BAUDRATE_ENTRY{"B", 222000, "", 0, 300, 330});
    g_ModelHooks.pfnGetAdditionalBaudrates = Zusatz;
    CVELKDocDatenCAN daten;
    // One heading, nine rates, a second heading and two additional rates make 13. The cases rely
    // on these positions, 6 for 250 kBit/s and 11 and 12 for A and B.
    ASSERT_EQ(13, daten.GetBaudrateCount());

    // A NULL text means the case does not check the text. For 256, 128 and 500 the mean of the six
    // is 1768 / 6 = 294.67 and 64000 / 294.67 gives 217.2; the mean keeps its fraction here,
    // whereas the means used for the search are truncated.
    const struct
    {
        std::vector<WORD> w;
        int nEintrag;
        int nBaud;
        const char* pszText;
    } faelle[] = {
        // all means in the 250 kBit/s entry (234..277)
        {{256, 256, 256, 256, 256, 256},
         6,
         250000,
         "Es wurde die Baudrate\r\n\"\" 250 kBit/s \"\"\r\nermittelt.\r\nMöchten Sie diese übernehmen?"},
        // m1 and m3 agree (250), m2 in 500 (117..139)
        {{256, 128, 260, 256, 128, 262}, 6, 250000, NULL},
        // m1 and m2 agree, m3 in none
        {{250, 250, 2000, 251, 251, 2000}, 6, 250000, NULL},
        // m2 and m3 agree on 500 kBit/s
        {{256, 128, 130, 256, 128, 130}, 7, 500000, NULL},
        // the half sums are truncated: (139 + 140) / 2 = 139 still in 117..139
        {{139, 139, 139, 140, 140, 140}, 7, 500000, NULL},
        // overlapping entries: 280 lies in A only, 300 in A and B (the later wins)
        {{280, 280, 280, 280, 280, 280},
         11,
         111000,
         "Es wurde die Baudrate\r\n\"\" A \"\"\r\nermittelt.\r\nMöchten Sie diese übernehmen?"},
        {{300, 300, 300, 300, 300, 300}, 12, 222000, NULL},
        // three different entries: 64000 / mean of the six
        {{256, 128, 500, 256, 128, 500},
         SCAN_KEIN_EINTRAG,
         0,
         "Es wurde die Baudrate 217.2 kBit/s\r\nermittelt, diese konnte allerdings keiner\r\nBaudrate im Dokument "
         "zugeordnet werden."},
        // two means in no entry: no pair
        {{2000, 2000, 256, 2000, 2000, 256}, SCAN_KEIN_EINTRAG, 0, NULL},
        // 400 fits no entry
        {{400, 400, 400, 400, 400, 400}, SCAN_KEIN_EINTRAG, 0, NULL},
        // nothing measured: the headings (bounds 0..0) are no rate, and there is no rate to show
        {{0, 0, 0, 0, 0, 0},
         SCAN_KEIN_EINTRAG,
         0,
         "Es wurden keine Bitzeiten gemessen,\r\ndaher konnte keine Baudrate\r\nermittelt werden."},
        {{0, 0, 0, 1, 1, 1}, SCAN_KEIN_EINTRAG, 0, NULL},
    };
    for (const auto& f : faelle) {
        CBaudratenScan scan(&geraet, &timer);
        // Start hands the project to the scan, whose table Auswerten searches; a new scan per case
        // keeps an earlier result from showing through.
        ASSERT_TRUE(scan.Start(&daten));
        const UINT n = scan.Auswerten(f.w.data());
        const bool bGefunden = f.nEintrag != SCAN_KEIN_EINTRAG;
        EXPECT_EQ(bGefunden ? (SCAN_AUSGEWERTET | SCAN_TEXT | SCAN_UEBERNEHMEN) : (SCAN_AUSGEWERTET | SCAN_TEXT), n)
            << f.w[0] << " " << f.w[1] << " " << f.w[2];
        EXPECT_EQ(f.nEintrag, scan.GetEintrag()) << f.w[0] << " " << f.w[1] << " " << f.w[2];
        EXPECT_EQ(f.nBaud, scan.GetBaudrate()) << f.w[0];
        EXPECT_EQ(bGefunden, (bool)scan.IsUebernehmbar());
        // The static search must find the same index from the project and the six words alone,
        // without a running scan.
        EXPECT_EQ(f.nEintrag, CBaudratenScan::SucheEintrag(daten, f.w.data()));
        if (f.pszText != NULL) {
            EXPECT_EQ(Text(f.pszText), scan.GetText());
        }
    }
}

TEST_F(Scan, BaudrateFallbackTexts)
{
    // With just two rates in the table, values such as 64 (1000 kBit/s) and 6400 (10 kBit/s) match
    // nothing and reach the text with the calculated rate.
    CVELKDocDatenJ1939 daten; // 250 and 500 kBit/s only
    const struct
    {
        std::vector<WORD> w;
        const char* pszRate;
    } faelle[] = {
        {{320, 320, 320, 320, 320, 320}, "200.0"},      {{64, 64, 64, 64, 64, 64}, "1000.0"},
        {{6400, 6400, 6400, 6400, 6400, 6400}, "10.0"}, {{0, 0, 0, 0, 0, 1}, "384000.0"},
        {{960, 960, 960, 960, 960, 960}, "66.7"},
    };
    for (const auto& f : faelle) {
        CBaudratenScan scan(&geraet, &timer);
        ASSERT_TRUE(scan.Start(&daten));
        scan.Auswerten(f.w.data());
        CString strErwartet;
        strErwartet.Format("Es wurde die Baudrate %s kBit/s\r\nermittelt, diese konnte allerdings keiner\r\n"
                           "Baudrate im Dokument zugeordnet werden.",
                           f.pszRate);
        EXPECT_EQ(strErwartet, scan.GetText());
    }
}

TEST_F(Scan, BaudrateScanTicksEvaluateWhileTheResultIsHeld)
{
    CVELKDocDatenCAN daten;
    CBaudratenScan scan(&geraet, &timer);
    ASSERT_TRUE(scan.Start(&daten));

    // Still measuring: no read.
    geraet.bStatus = 1;
    geraet.befehle.clear();
    EXPECT_EQ(SCAN_NICHTS, scan.OnTimer(SCAN_TIMER_ID));
    EXPECT_TRUE(geraet.befehle.empty());

    // Result held: evaluated on every tick.
    geraet.bStatus = 2;
    geraet.SetM0({256, 256, 256, 256, 256, 256});
    EXPECT_EQ(SCAN_AUSGEWERTET | SCAN_TEXT | SCAN_UEBERNEHMEN, scan.OnTimer(SCAN_TIMER_ID));
    EXPECT_EQ(250000, scan.GetBaudrate());
    EXPECT_TRUE(scan.IsUebernehmbar());

    // A later evaluation without an entry cannot be taken over; the found rate stays.
    geraet.SetM0({256, 128, 500, 256, 128, 500});
    EXPECT_EQ(SCAN_AUSGEWERTET | SCAN_TEXT, scan.OnTimer(SCAN_TIMER_ID));
    EXPECT_FALSE(scan.IsUebernehmbar());
    // GetBaudrate keeps the earlier 250000, so it does not tell whether the latest evaluation
    // succeeded. Before taking a rate over, callers have to ask IsUebernehmbar.
    EXPECT_EQ(250000, scan.GetBaudrate());
    // One read for each tick in state 2; a held result is fetched again and not cached.
    EXPECT_EQ((std::vector<std::string>{"ReadM0", "ReadM0"}), geraet.befehle);

    // Read failure, removal: end.
    geraet.bReadOK = FALSE;
    EXPECT_EQ(SCAN_BEENDEN, scan.OnTimer(SCAN_TIMER_ID));
    geraet.bConnected = FALSE;
    EXPECT_EQ(SCAN_BEENDEN, scan.OnTimer(SCAN_TIMER_ID));

    geraet.befehle.clear();
    scan.Stop();
    EXPECT_EQ(std::vector<std::string>{"StopM0"}, geraet.befehle);
    EXPECT_EQ(std::vector<UINT_PTR>{SCAN_TIMER_ID}, timer.gestoppt);

    // No tester or no project: the dialog ends at once.
    CTestGeraet g;
    CBaudratenScan scan2(&g, &timer);
    EXPECT_FALSE(scan2.Start(NULL));
    g.bConnected = FALSE;
    EXPECT_FALSE(scan2.Start(&daten));
    g.bConnected = TRUE;
    g.bStartOK = FALSE;
    EXPECT_FALSE(scan2.Start(&daten));
    // Of the three failed starts only the last, refused by the tester itself, got as far as
    // sending a command.
    EXPECT_EQ(std::vector<std::string>{"StartM0"}, g.befehle);
}

/////////////////////////////////////////////////////////////////////////////
// Against the emulated tester, through the device model

namespace {

// Runs the scans through the real device model against an emulated tester on an emulated USB bus.
// Only the scan's timer is still a double, so Ticks decides when a step happens.
class ScanEmu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetzeDocDaten(NULL);
        // The backend has to be in place before the model is created and initialized, so that its
        // USB calls go to the emulated bus.
        UsbIoSetBackend(CUsbEmuBus::Get());
        hMain = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        model = std::make_unique<CVELKModell>();
        // The lambda captures nothing, as a plain function pointer is needed; the string to append
        // to travels in the context pointer.
        model->SetLogProc([](LPCSTR psz, void* p) { *(std::string*)p += psz; }, &log);
    }
    void TearDown() override
    {
        // The model goes first, while its window and the USB backend still exist. It must not be
        // left to the fixture's destructor either: log is declared after model and would be
        // destroyed before it, though the model holds its address.
        model.reset();
        ::DestroyWindow(hMain);
        UsbIoSetBackend(NULL);
    }

    // Ticks of the dialog's timer, each after a status poll, until the scan asks for something.
    template <class T>
    UINT Ticks(T& scan, UINT nBis, int nMax = 200)
    {
        for (int i = 0; i < nMax; i++) {
            // The order matters: the poll and the pending messages bring the tester's state up to
            // date, and only then can the scan's tick act on it.
            model->OnStatusTimer();
            afxtest::PumpPending();
            const UINT n = scan.OnTimer(SCAN_TIMER_ID);
            // Returns the complete result as soon as one wanted bit is set, so the caller can
            // compare the other flags as well. Results without such a bit are dropped, and 0 means
            // that none came within nMax ticks.
            if (n & nBis)
                return n;
            ::Sleep(10);
        }
        return 0;
    }

    static EMU_TESTER_CONFIG Segment(DWORD dwBitrate, std::vector<DWORD> ids) { return EmuSegment(dwBitrate, ids); }

    HWND hMain = NULL;
    std::unique_ptr<CVELKModell> model;
    std::string log;
    CTestTimer timer;
};

} // namespace

// Both runs work on the same project, so the second meets nodes that are already in the list. The
// counters belong to the scan object and start at 0 in each run.
TEST_F(ScanEmu, NodeScanFindsTheSegmentsNodes)
{
    CEmuTester tester(Segment(250000, {0x100, 0x98FF0011}));
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(hMain));
    ASSERT_TRUE(model->IsConnected());
    CScanGeraetModell geraet(model.get());
    CVELKDocDatenCAN daten;

    for (int nLauf = 0; nLauf < 2; nLauf++) {
        CTeilnehmerScan scan(&geraet, &timer);
        // Drops the frames of connecting and of the run before, so that the start command is the
        // only frame counted below.
        tester.ClearLog();
        ASSERT_TRUE(scan.Start(&daten));
        auto frames = tester.GetFrames();
        ASSERT_EQ(1u, frames.size());
        EXPECT_EQ(0x13, frames[0][6]);
        // In the frame, byte 6 is the command and the data begin at byte 8; the start block for
        // CAN must arrive there unchanged.
        EXPECT_EQ(Bytes({1, 0, 0, 0}), std::vector<BYTE>(frames[0].begin() + 8, frames[0].end()));

        EXPECT_NE(0u, Ticks(scan, SCAN_TEXT));
        // A tick yields one report, so two calls are needed for the two nodes.
        EXPECT_NE(0u, Ticks(scan, SCAN_TEXT));
        // The segment has no more nodes to report.
        for (int i = 0; i < 5; i++) {
            model->OnStatusTimer();
            afxtest::PumpPending();
            EXPECT_EQ(SCAN_NICHTS, scan.OnTimer(SCAN_TIMER_ID));
        }
        EXPECT_EQ(2u, scan.GetMeldungen());
        // The second scan finds the same nodes: nothing new.
        EXPECT_EQ(nLauf == 0 ? 2u : 0u, scan.GetHinzugefuegt());
        scan.Stop();
        EXPECT_EQ(0x14, tester.GetFrames().back()[6]);
        EXPECT_EQ(0, tester.GetState());
    }
    CTeilnehmerListe* pListe = daten.GetTeilnehmerListe();
    ASSERT_EQ(2, pListe->GetSize());
    EXPECT_EQ(0, pListe->GetTeilnehmer(0)->GetIDTyp());
    EXPECT_EQ(0x100u, pListe->GetTeilnehmer(0)->GetID());
    EXPECT_EQ(1, pListe->GetTeilnehmer(1)->GetIDTyp());
    EXPECT_EQ(0x18FF0011u, pListe->GetTeilnehmer(1)->GetID());

    // Pulled during the scan: the scan ends.
    CTeilnehmerScan scan(&geraet, &timer);
    ASSERT_TRUE(scan.Start(&daten));
    tester.Unplug();
    // No status poll lies between pulling the tester and this tick; the scan has to notice the
    // removal by itself.
    EXPECT_EQ(SCAN_BEENDEN, scan.OnTimer(SCAN_TIMER_ID));
    scan.Stop();
}

TEST_F(ScanEmu, BaudrateScanFindsTheSegmentsRate)
{
    CEmuTester tester(Segment(250000, {0x100}));
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(hMain));
    CScanGeraetModell geraet(model.get());
    CVELKDocDatenCAN daten;
    CBaudratenScan scan(&geraet, &timer);
    tester.ClearLog();
    ASSERT_TRUE(scan.Start(&daten));
    ASSERT_EQ(1u, tester.GetFrames().size());
    EXPECT_EQ(0x11, tester.GetFrames()[0][6]);
    // 8 bytes of frame header and the 24-byte start block.
    EXPECT_EQ(32u, tester.GetFrames()[0].size());

    // At 250 kBit/s the bit time is 64000 / 250 = 256, inside the bounds 234 to 277 of entry 6.
    EXPECT_EQ(SCAN_AUSGEWERTET | SCAN_TEXT | SCAN_UEBERNEHMEN, Ticks(scan, SCAN_AUSGEWERTET));
    EXPECT_EQ(250000, scan.GetBaudrate());
    EXPECT_EQ(6, scan.GetEintrag());
    scan.Stop();
    EXPECT_EQ(0x10, tester.GetFrames().back()[6]);
    EXPECT_NE(std::string::npos, log.find("VELKReadM0 ... OK\r\n"));
    tester.Unplug();
}

// The segment is set to 500 kBit/s, but with no node sending there is nothing to measure. The scan
// must still finish with an evaluation and say so, without offering a rate to take over.
TEST_F(ScanEmu, BaudrateScanOnASilentBusMeasuresNothing)
{
    // Without nodes the tester measures bit times of 0.
    CEmuTester tester(Segment(500000, {}));
    tester.Plug();
    ASSERT_EQ(0u, model->Initialize(hMain));
    CScanGeraetModell geraet(model.get());
    CVELKDocDatenCAN daten;
    CBaudratenScan scan(&geraet, &timer);
    ASSERT_TRUE(scan.Start(&daten));
    EXPECT_EQ(SCAN_AUSGEWERTET | SCAN_TEXT, Ticks(scan, SCAN_AUSGEWERTET));
    EXPECT_FALSE(scan.IsUebernehmbar());
    EXPECT_EQ(0, scan.GetBaudrate());
    EXPECT_EQ(Text("Es wurden keine Bitzeiten gemessen,\r\ndaher konnte keine Baudrate\r\nermittelt werden."),
              scan.GetText());
    scan.Stop();
    tester.Unplug();
}

// Checks the real window timer, which the other tests replace by a double: it must post WM_TIMER
// with the scan's ID and stay quiet once stopped.
TEST(ScanTimer, WindowTimerTicksWithTheScansId)
{
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(hWnd, (HWND)NULL);
    CScanTimerFenster timer(hWnd);
    ASSERT_TRUE(timer.StartTimer(SCAN_TIMER_ID, 10));
    UINT_PTR nID = 0;
    // An upper limit of 5 seconds; if no tick arrives, nID stays 0 and the comparison fails
    // instead of the test hanging.
    const DWORD dwEnde = ::GetTickCount() + 5000;
    MSG msg;
    while (nID == 0 && ::GetTickCount() < dwEnde) {
        // Messages are taken from the queue but not dispatched, so wParam, which holds the timer
        // ID for WM_TIMER, can be read directly.
        if (::PeekMessageA(&msg, hWnd, WM_TIMER, WM_TIMER, PM_REMOVE))
            nID = msg.wParam;
        else
            ::Sleep(5);
    }
    EXPECT_EQ((UINT_PTR)SCAN_TIMER_ID, nID);
    timer.StopTimer(SCAN_TIMER_ID);
    ::Sleep(50);
    // Stopping a timer does not remove ticks that are already in the queue, so these are cleared
    // first. Only a message that appears during the next 50 ms, five intervals, would prove that
    // the timer still runs.
    while (::PeekMessageA(&msg, hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    ::Sleep(50);
    EXPECT_FALSE(::PeekMessageA(&msg, hWnd, WM_TIMER, WM_TIMER, PM_REMOVE));
    ::DestroyWindow(hWnd);
}
