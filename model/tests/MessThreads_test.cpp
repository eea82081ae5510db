// The measurement threads end to end: the device model on an emulated tester
// with a segment of five CAN nodes, a project with those nodes and a document
// window that takes the result blocks.
#include "ThreadTestUmgebung.h"
#include "TestUtil.h"

#include "device/VELKMessages.h"
#include "model/MessObjekt.h"
#include "model/MessThreads.h"
#include "model/Teilnehmer.h"
#include "model/MessungenListe.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"

#include <algorithm>

namespace {

typedef std::vector<BYTE> Bytes;

// The thread names exactly as they begin the log lines. Zeilen picks a thread's lines by them, so
// a changed log text breaks the expected state sequences.
const char ALLE[] = "ThreadProc_AlleTeilnehmer";
const char EIN[] = "ThreadProc_EinTeilnehmer";
const char LOGGER[] = "ThreadProc_Logger";

// The start blocks of the five project nodes: CAN type 1, configuration
// word (bit 2 extended identifier, bit 7 a selected node), identifier.
const Bytes M3_START[5] = {
    {0x01, 0x00, 0x00, 0x00, 0x81, 0x01, 0x00, 0x00}, {0x01, 0x00, 0x00, 0x00, 0x82, 0x01, 0x00, 0x00},
    {0x01, 0x00, 0x04, 0x00, 0x45, 0x23, 0x01, 0x00}, {0x01, 0x00, 0x00, 0x00, 0xA0, 0x02, 0x00, 0x00},
    {0x01, 0x00, 0x00, 0x00, 0xFF, 0x07, 0x00, 0x00},
};

// The state lines of one node's pass without the optional wait line.
std::vector<std::string> Durchlauf(const char* t, const char* pszRead)
{
    const std::string p = std::string(t) + " ---> ";
    return {p + "STATE_START", p + pszRead, p + "STATE_STOP"};
}

// Drops the wait lines and keeps the order of the rest. Whether a thread logs a wait depends on
// how quickly the tester has its result, so exact sequences are compared without them.
std::vector<std::string> OhneWarten(std::vector<std::string> v)
{
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](const std::string& s) { return s.find("STATE_WAIT_MEASUREMENT") != std::string::npos; }),
            v.end());
    return v;
}

// Collects the wParam of one kind of message in the order posted. For the result blocks of nodes
// this is the node's index in the list, so the vector shows which nodes were measured and when.
std::vector<int> WParams(const std::vector<GEPOSTET>& v, UINT nMsg)
{
    std::vector<int> r;
    for (const GEPOSTET& g : v)
        if (g.nMsg == nMsg)
            r.push_back((int)g.wParam);
    return r;
}

} // namespace

// Makes the quality channel the one thing that can trigger the logger. With the limit at 60 the
// node with 45 % is critical, so a recording reaches its trigger without further help.
void ThreadTest::NurQualitaet()
{
    pDaten->SetKritQualitaetswert(60); // node 0x2A0 (45 %) is below
    // Channel 4 is the quality channel; it comes back as bit 0x10 of the capture block and as
    // Kanal[4] of the online trigger object.
    for (int k = 0; k < 8; k++)
        pDaten->SetOnlineTriggerKanal(k, k == 4); // the quality channel alone
}

// Follows one complete pass over the nodes and checks it from every side: blocks posted, commands
// sent, values stored, log lines, window messages and the state left behind.
TEST_F(ThreadTest, AllNodesSingleMeasuresEveryActiveNodeOnce)
{
    Oeffne(FuenfKnoten());
    pModell->StartEinzelmessungAlleTeilnehmer(1);
    // The wait has to pump messages: the status poll and the document window that takes the blocks
    // both run on the test's own thread. Sleeping here would leave the measurement thread waiting.
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_ALLETEILNEHMER); }));
    // The thread may have ended with messages still queued; this delivers them before they are
    // counted.
    Pumpe(50);

    // One block per node, in list order, 35 bytes each.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), WParams(Doc(), WM_USER_FROMMESSTHREAD_NEWM3READDATA));
    // Stops the test if blocks are missing, since the checks below index into the list.
    ASSERT_EQ(5u, Doc().size());
    for (const GEPOSTET& g : Doc())
        EXPECT_EQ(35u, g.block.size());
    // Node 0x181: status 0, then at 14 its status record (levels 20, 50, 200,
    // 230; quality 95 % = 973; noise margin 2000 mV = 128; edges 6 and 4).
    const Bytes status0 = {0x00, 0x00, 0x00, 0x00, 0x14, 0x32, 0xC8, 0xE6, 0x00, 0x00, 0xCD,
                           0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x06, 0x04};
    EXPECT_EQ(Bytes({0x00, 0x00}), Bytes(Doc()[0].block.begin(), Doc()[0].block.begin() + 2));
    EXPECT_EQ(status0, Bytes(Doc()[0].block.begin() + 14, Doc()[0].block.end()));

    // The start blocks sent to the tester.
    auto starts = Frames(0x19);
    // 0x19 is the command that starts the measurement of one node, so five nodes mean five frames.
    ASSERT_EQ(5u, starts.size());
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(M3_START[i], starts[i]) << i;

    // The document holds the values.
    const int quality[5] = {95, 88, 72, 45, 99};
    for (int i = 0; i < 5; i++) {
        // The 1 asks for the node's quality object, the same number the measurement was started
        // with.
        CMessObjektQualitaetsfaktor* q =
            AsQualitaetsfaktor(pDaten->GetTeilnehmerListe()->GetTeilnehmer(i)->GetMessObjekt(1));
        ASSERT_TRUE(q != NULL);
        EXPECT_EQ(quality[i], q->GetQualitaetswert()) << i;
    }

    // Log lines, messages, shared state.
    std::vector<std::string> erwartet;
    // Every node goes through start, read and stop before the next one begins; exit and end follow
    // once, after the last node.
    for (int i = 0; i < 5; i++) {
        auto d = Durchlauf(ALLE, "STATE_READM3READDATA");
        erwartet.insert(erwartet.end(), d.begin(), d.end());
    }
    erwartet.push_back(std::string(ALLE) + " ---> STATE_THREAD_EXIT");
    erwartet.push_back(std::string(ALLE) + " ---> Ende");
    EXPECT_EQ(erwartet, OhneWarten(Zeilen(ALLE)));
    EXPECT_NE(std::string::npos, Log().find("\r\n\r\nThreadProc_AlleTeilnehmer ---> STATE_START\r\n"));
    EXPECT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT));
    EXPECT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEENDET));
    // The value 1 is sent once per node and the value 0 once. That 0 has to be the last message,
    // or the progress display would stay visible after the measurement.
    EXPECT_EQ(5, Anzahl(Main(), WM_USER_MAINFRAME_PROGRESSTIMEOUT_SETVISIBLE, 1));
    EXPECT_EQ(1, Anzahl(Main(), WM_USER_MAINFRAME_PROGRESSTIMEOUT_SETVISIBLE, 0));
    EXPECT_EQ(WM_USER_MAINFRAME_PROGRESSTIMEOUT_SETVISIBLE, Main().back().nMsg);
    // The idle state: no run mode, no measured node and no block missing from the pool. Other
    // tests check the same three values after failures.
    EXPECT_EQ(0, pModell->GetRunMode());
    EXPECT_EQ(-1, pModell->GetMeasuredNodeIndex());
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

// A continuous measurement repeats its pass, and a stop lets the running pass finish. Six blocks
// are one pass of four nodes and half of the next, so the stop falls into the second pass and two
// more blocks follow.
TEST_F(ThreadTest, AllNodesContinuousCyclesUntilStoppedThenEndsThePass)
{
    Oeffne(FuenfKnoten(), 200);
    pDaten->GetTeilnehmerListe()->GetTeilnehmer(2)->SetAktiv(FALSE);
    pModell->StartDauermessungAlleTeilnehmer(1);
    // Notes each change of the measured node. The condition runs many times per node, so repeated
    // readings are left out.
    std::vector<int> ordinals;
    ASSERT_TRUE(PumpUntil([&] {
        const int n = pModell->GetMeasuredNodeIndex();
        if (n >= 0 && (ordinals.empty() || ordinals.back() != n))
            ordinals.push_back(n);
        return Doc().size() >= 6;
    }));
    pModell->StopMessungAlleTeilnehmer();
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_ALLETEILNEHMER); }));
    Pumpe(50);
    // Four active nodes (list indexes 0, 1, 3, 4) twice over, then the end.
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 0, 1, 3, 4}), WParams(Doc(), WM_USER_FROMMESSTHREAD_NEWM3READDATA));
    // The measured index counts active nodes, not list positions: with node 2 switched off, the
    // nodes at 3 and 4 are reported as 2 and 3. Compare the list indexes 0, 1, 3, 4 in the blocks
    // above.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 0, 1}), std::vector<int>(ordinals.begin(), ordinals.begin() + 6));
    EXPECT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEENDET));
    EXPECT_EQ(0, pModell->GetRunMode());
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

// Measures just the selected node, with the large block that also carries the samples, and checks
// the frame decoded from them.
TEST_F(ThreadTest, OneSelectedNodeDeliversItsDecodedFrame)
{
    Oeffne(FuenfKnoten());
    pDaten->GetTeilnehmerListe()->SetSelIndex(1);
    pModell->StartEinzelmessungEinTeilnehmer(3);
    // Starts at a value the model does not report, so a run in which no node index was ever seen
    // differs from the idle value -1.
    int nGemessen = -2;
    ASSERT_TRUE(PumpUntil([&] {
        // The index goes back to -1 when the thread ends, so the last valid reading is kept.
        if (pModell->GetMeasuredNodeIndex() >= 0)
            nGemessen = pModell->GetMeasuredNodeIndex();
        return !Laeuft(VELK_THREAD_EINTEILNEHMER);
    }));
    Pumpe(50);
    EXPECT_EQ(1, nGemessen);
    ASSERT_EQ(1u, Doc().size());
    EXPECT_EQ(WM_USER_FROMMESSTHREAD_NEWM2READDATA, Doc()[0].nMsg);
    EXPECT_EQ(1u, Doc()[0].wParam);
    EXPECT_EQ(10324u, Doc()[0].block.size());
    // CAN type 1, configuration 0x80 (a selected node), 0x182, pre-trigger 642.
    auto starts = Frames(0x16);
    // 0x16 starts this kind of measurement. Compared with M3_START the block has two more bytes,
    // 0x82 0x02 = 0x0282 = 642, the pre-trigger.
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ(Bytes({0x01, 0x00, 0x80, 0x00, 0x82, 0x01, 0x00, 0x00, 0x82, 0x02}), starts[0]);

    CMessObjektStoerabstand* s = AsStoerabstand(pDaten->GetTeilnehmerListe()->GetTeilnehmer(1)->GetMessObjekt(3));
    ASSERT_TRUE(s != NULL);
    EXPECT_EQ(88, s->GetQualitaetswert());
    EXPECT_EQ(1500, s->GetStoerspannungsabstand());
    EXPECT_EQ(8, s->GetFlankeSteigend());
    EXPECT_EQ(7, s->GetFlankeFallend());
    const CCANDaten& frame = s->GetCANDaten();
    // The document decodes the samples while taking the block. Identifier 0x182 is shown as "1
    // 82", with its low byte set apart.
    EXPECT_TRUE(frame.m_bValid);
    EXPECT_STREQ("ID", frame.m_Segmente[SEGMENT_ID].szLabel);
    EXPECT_STREQ("1 82", frame.m_Segmente[SEGMENT_ID].szText);
    EXPECT_TRUE(frame.m_Segmente[SEGMENT_DLC].bValid);

    const std::string p = std::string(EIN) + " ---> ";
    EXPECT_EQ((std::vector<std::string>{p + "STATE_START", p + "STATE_READM2READDATA", p + "STATE_STOP",
                                        p + "STATE_THREAD_EXIT", p + "Ende"}),
              OhneWarten(Zeilen(EIN)));
    EXPECT_EQ(-1, pModell->GetMeasuredNodeIndex());
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

TEST_F(ThreadTest, OneSelectedNodeContinuousRepeatsThatNodeUntilAborted)
{
    Oeffne(FuenfKnoten(), 200);
    pDaten->GetTeilnehmerListe()->SetSelIndex(4);
    pModell->StartDauermessungEinTeilnehmer(3);
    ASSERT_TRUE(PumpUntil([&] { return Doc().size() >= 3; }));
    // Still running after three blocks: a continuous measurement does not end by itself.
    ASSERT_TRUE(Laeuft(VELK_THREAD_EINTEILNEHMER));
    // Abort returns only when the thread is gone. No messages are pumped between this call and the
    // next check, so nothing else could have ended it in time.
    pModell->AbortMessungEinTeilnehmer();
    EXPECT_FALSE(Laeuft(VELK_THREAD_EINTEILNEHMER));
    Pumpe(50);
    for (const GEPOSTET& g : Doc())
        EXPECT_EQ(4u, g.wParam);
    // Every pass starts the same node: 0x7FF, a selected node.
    for (const auto& start : Frames(0x16))
        EXPECT_EQ(Bytes({0x01, 0x00, 0x80, 0x00, 0xFF, 0x07, 0x00, 0x00, 0x82, 0x02}), start);
    // At least three, because a further pass may have started before the abort.
    EXPECT_GE(Frames(0x16).size(), 3u);
    EXPECT_EQ(0, pModell->GetRunMode());
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

// With no node to measure, a thread still announces begin and end, sends its stop command once and
// leaves through its exit. It must not log a start or post a block.
TEST_F(ThreadTest, WithoutActiveNodesTheThreadsEndAtOnce)
{
    Oeffne(FuenfKnoten());
    for (int i = 0; i < 5; i++)
        pDaten->GetTeilnehmerListe()->GetTeilnehmer(i)->SetAktiv(FALSE);
    struct
    {
        VELK_MESSTHREAD kind;
        const char* pszName;
        BYTE stopCode;
    } faelle[] = {{VELK_THREAD_ALLETEILNEHMER, ALLE, 0x1A}, {VELK_THREAD_EINTEILNEHMER, EIN, 0x17}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszName);
        // Both cases run on the same tester, so messages and frames of the first would be counted
        // again in the second.
        s_View.clear();
        pTester->ClearLog();
        if (f.kind == VELK_THREAD_ALLETEILNEHMER)
            pModell->StartEinzelmessungAlleTeilnehmer(1);
        else
            pModell->StartEinzelmessungEinTeilnehmer(3);
        ASSERT_TRUE(PumpUntil([&] { return !Laeuft(f.kind); }));
        Pumpe(20);
        const std::string p = std::string(f.pszName) + " ---> ";
        // The list is compared in full, so a STATE_START line would fail the test.
        EXPECT_EQ((std::vector<std::string>{p + "STATE_THREAD_EXIT", p + "Ende"}), Zeilen(f.pszName));
        EXPECT_EQ(1u, Frames(f.stopCode).size());
        EXPECT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT));
        EXPECT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEENDET));
        EXPECT_TRUE(Doc().empty());
    }
}

// A node without a result costs its time-out but does not end the pass. It posts a block like the
// others, and the document stores the time-out as its value.
TEST_F(ThreadTest, NodeTimeOutGivesATimeOutBlockAndGoesOn)
{
    auto nodes = FuenfKnoten();
    // The tester accepts the start for this node but never has a result for it.
    nodes[2].bKeinErgebnis = true;
    Oeffne(nodes, 200);
    // Shorter than the default wait is not assumed here; the second simply bounds how long each
    // case waits for node 2.
    pDaten->SetTimeout(1000);
    struct
    {
        VELK_MESSTHREAD kind;
        const char* pszName;
        UINT nMsg;
        size_t nSize;
    } faelle[] = {{VELK_THREAD_ALLETEILNEHMER, ALLE, WM_USER_FROMMESSTHREAD_NEWM3READDATA, 35},
                  {VELK_THREAD_EINTEILNEHMER, EIN, WM_USER_FROMMESSTHREAD_NEWM2READDATA, 10324}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszName);
        s_Doc.clear();
        if (f.kind == VELK_THREAD_ALLETEILNEHMER)
            pModell->StartEinzelmessungAlleTeilnehmer(1);
        else
            pModell->StartEinzelmessungEinTeilnehmer(3); // no node selected: every active node
        ASSERT_TRUE(PumpUntil([&] { return !Laeuft(f.kind); }));
        Pumpe(20);
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), WParams(Doc(), f.nMsg));
        ASSERT_EQ(5u, Doc().size());
        // The time-out block: first WORD 1, all else zero.
        Bytes timeout(f.nSize, 0);
        // The same form as M3Timeout builds: status word 1, low byte first, and zeros for the
        // block's whole size.
        timeout[0] = 0x01;
        EXPECT_TRUE(timeout == Doc()[2].block);
        EXPECT_EQ(0x00, Doc()[1].block[0]);
        const std::string p = std::string(f.pszName) + " ---> ";
        auto zeilen = Zeilen(f.pszName);
        EXPECT_EQ(1, std::count(zeilen.begin(), zeilen.end(), p + "STATE_TIMEOUT"));
        auto it = std::find(zeilen.begin(), zeilen.end(), p + "STATE_TIMEOUT");
        // Guards the two neighbour checks below, which step one line back and one line forward.
        ASSERT_TRUE(it != zeilen.begin() && it != zeilen.end());
        // STATE_TIMEOUT takes the place of the read state: the thread comes from waiting and goes
        // on to the normal stop.
        EXPECT_EQ(p + "STATE_WAIT_MEASUREMENT", *(it - 1));
        EXPECT_EQ(p + "STATE_STOP", *(it + 1));
        EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
    }
    CMessObjektQualitaetsfaktor* q =
        AsQualitaetsfaktor(pDaten->GetTeilnehmerListe()->GetTeilnehmer(2)->GetMessObjekt(1));
    EXPECT_EQ(MESSWERT_TIMEOUT, q->GetQualitaetswert());
    CMessObjektStoerabstand* s = AsStoerabstand(pDaten->GetTeilnehmerListe()->GetTeilnehmer(2)->GetMessObjekt(3));
    EXPECT_EQ(MESSWERT_TIMEOUT, s->GetQualitaetswert());
}

// A start command that is never answered ends the thread at once. No wait and no STATE_STOP is
// logged, and no later node is tried.
TEST_F(ThreadTest, TesterWithoutAnswerEndsTheThreadWithoutABlock)
{
    Oeffne(FuenfKnoten());
    // Ten lost replies are enough to outlast the repeats of the start command, so it fails for
    // good.
    pTester->InjectFault(EMU_FAULT_NO_REPLY, 10, 0x19);
    pModell->StartEinzelmessungAlleTeilnehmer(1);
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_ALLETEILNEHMER); }));
    Pumpe(20);
    EXPECT_TRUE(Doc().empty());
    EXPECT_NE(std::string::npos, Log().find("\r\n\r\nThreadProc_AlleTeilnehmer ---> Error StartM3\r\n"));
    const std::string p = std::string(ALLE) + " ---> ";
    EXPECT_EQ((std::vector<std::string>{p + "STATE_START", p + "Error StartM3", p + "STATE_THREAD_EXIT", p + "Ende"}),
              Zeilen(ALLE));
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
    // The thread gives up before or after using all ten faults; the rest must not stay armed.
    pTester->ClearFaults();
}

// The start command succeeds, but the thread never learns that the measurement runs. The log then
// shows neither an error line nor a stop state, just start, exit and end.
TEST_F(ThreadTest, TesterThatDoesNotStartEndsTheThreadAfterTheStartWait)
{
    Oeffne(FuenfKnoten());
    pModell->StartEinzelmessungAlleTeilnehmer(1);
    // Without a status poll the tester's state never arrives; the start
    // wait runs out (5 s) and the thread ends without a block.
    ASSERT_TRUE(WarteAufLog("ThreadProc_AlleTeilnehmer ---> Ende", 20000));
    const std::string p = std::string(ALLE) + " ---> ";
    EXPECT_EQ((std::vector<std::string>{p + "STATE_START", p + "STATE_THREAD_EXIT", p + "Ende"}), Zeilen(ALLE));
    // Pumping starts only now, so that a block posted by mistake would be delivered and seen by
    // the next check.
    Pumpe(20);
    EXPECT_TRUE(Doc().empty());
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

// Pulls the tester at two points and checks that the thread ends through its exit both times. The
// blocks out of the pool must be zero even when a read was under way.
TEST_F(ThreadTest, UnplugMidMeasurementEndsTheThreadAndLosesNoBlock)
{
    auto nodes = FuenfKnoten();
    // Holds the thread at a known place: node 0 delivers its block and node 1 keeps it waiting.
    nodes[1].bKeinErgebnis = true;
    struct
    {
        const char* pszFall;
        bool bWaehrendLesen;
    } faelle[] = {{"pulled while waiting for the result", false}, {"pulled during the read command", true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszFall);
        Oeffne(nodes, 200);
        s_Doc.clear();
        // The fault is set before the start because it acts on the first read command, 0x1B. Node
        // 0 then never delivers, so this case expects no block and the other expects one.
        if (f.bWaehrendLesen)
            pTester->InjectFault(EMU_FAULT_UNPLUG_UNANSWERED, 1, 0x1B);
        pModell->StartEinzelmessungAlleTeilnehmer(1);
        if (!f.bWaehrendLesen) {
            // The second node never gets its result: the thread waits for it.
            ASSERT_TRUE(PumpUntil([&] {
                auto z = Zeilen(ALLE);
                return Doc().size() == 1 && !z.empty()
                       && z.back() == std::string(ALLE) + " ---> STATE_WAIT_MEASUREMENT";
            }));
            pTester->Unplug();
        }
        // Both conditions are needed: the model notices the lost tester and the thread ends, in
        // either order.
        ASSERT_TRUE(PumpUntil([&] { return !pModell->IsConnected() && !Laeuft(VELK_THREAD_ALLETEILNEHMER); }));
        Pumpe(50);
        const std::string p = std::string(ALLE) + " ---> ";
        auto zeilen = Zeilen(ALLE);
        ASSERT_GE(zeilen.size(), 2u);
        EXPECT_EQ(p + "STATE_THREAD_EXIT", zeilen[zeilen.size() - 2]);
        EXPECT_EQ(p + "Ende", zeilen.back());
        EXPECT_EQ(f.bWaehrendLesen ? 0u : 1u, Doc().size());
        EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
        EXPECT_EQ(0, pModell->GetRunMode());
        // Each case opens a new tester; the old one and its log lines must be gone, or the
        // last-line checks would see the previous case.
        pTester.reset();
        LeereLog();
    }
}

TEST_F(ThreadTest, UnplugDuringTheOtherMeasurementsKeepsWhatWasTaken)
{
    // One node waiting for a result that never comes, and a continuous online
    // trigger after some logger blocks: pulling the tester ends the thread
    // through its exit and keeps what the document already holds.
    auto nodes = FuenfKnoten();
    nodes[1].bKeinErgebnis = true;
    NurQualitaet();
    struct
    {
        VELK_MESSTHREAD kind;
        const char* pszName;
    } faelle[] = {{VELK_THREAD_EINTEILNEHMER, EIN}, {VELK_THREAD_LOGGER, LOGGER}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszName);
        Oeffne(nodes, 200);
        LeereLog();
        s_Doc.clear();
        s_View.clear();
        const std::string p = std::string(f.pszName) + " ---> ";
        if (f.kind == VELK_THREAD_EINTEILNEHMER) {
            pModell->StartEinzelmessungEinTeilnehmer(3); // every active node in turn
            ASSERT_TRUE(PumpUntil([&] {
                auto z = Zeilen(f.pszName);
                return Doc().size() == 1 && !z.empty() && z.back() == p + "STATE_WAIT_MEASUREMENT";
            }));
        } else {
            pModell->StartDauermessungLogger(4);
            ASSERT_TRUE(PumpUntil([&] { return Anzahl(Doc(), WM_USER_FROMMESSTHREAD_NEWM5AREADDATA) >= 2; }));
        }
        // Fetched for both cases, though only the logger case fills it. Its slot count is
        // remembered below and compared again at the end.
        CMessObjektOnlinetrigger* o = AsOnlinetrigger(pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjekt(4));
        ASSERT_TRUE(o != NULL);
        pTester->Unplug();
        ASSERT_TRUE(PumpUntil([&] { return !pModell->IsConnected() && !Laeuft(f.kind); }));
        Pumpe(50);
        // Remembers what the document holds once the thread has ended, for comparison after the
        // further wait.
        const size_t nGenommen = Doc().size();
        const DWORD dwSlots = o->GetKanaele()->dwSlots;
        auto zeilen = Zeilen(f.pszName);
        ASSERT_GE(zeilen.size(), 2u);
        EXPECT_EQ(p + "STATE_THREAD_EXIT", zeilen[zeilen.size() - 2]);
        EXPECT_EQ(p + "Ende", zeilen.back());
        EXPECT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEENDET));
        EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
        EXPECT_EQ(0, pModell->GetRunMode());
        // With no node selected all active nodes are measured in turn, so node 0 is finished with
        // 95 % when node 1 blocks the thread.
        if (f.kind == VELK_THREAD_EINTEILNEHMER) {
            EXPECT_EQ(1u, nGenommen);
            CMessObjektStoerabstand* s =
                AsStoerabstand(pDaten->GetTeilnehmerListe()->GetTeilnehmer(0)->GetMessObjekt(3));
            ASSERT_TRUE(s != NULL);
            EXPECT_EQ(95, s->GetQualitaetswert());
        } else {
            EXPECT_GE(nGenommen, 2u);
            EXPECT_TRUE(o->HasMessdaten());
            EXPECT_GT(dwSlots, 0u);
        }
        // Nothing arrives later that could change what was kept.
        Pumpe(300);
        EXPECT_EQ(nGenommen, Doc().size());
        EXPECT_EQ(dwSlots, o->GetKanaele()->dwSlots);
        pTester.reset();
        LeereLog();
    }
}

// The single recording posts blocks of samples until the trigger, then reads the capture once and
// ends without a stop from the user.
TEST_F(ThreadTest, LoggerSingleRecordsUntilTheTriggerAndReadsTheCapture)
{
    Oeffne(FuenfKnoten(), 300);
    NurQualitaet();
    pDaten->SetEMailBeiTrigger(TRUE);
    pModell->StartEinzelmessungLogger(4);
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_LOGGER); }));
    Pumpe(50);

    const auto doc = Doc();
    ASSERT_GE(doc.size(), 1u);
    EXPECT_EQ(1, Anzahl(doc, WM_USER_FROMMESSTHREAD_NEWM5BREADDATA));
    // The capture comes last, since the recording is over once it has been read.
    EXPECT_EQ(WM_USER_FROMMESSTHREAD_NEWM5BREADDATA, doc.back().nMsg);
    EXPECT_EQ(10314u, doc.back().block.size());
    EXPECT_EQ(0, doc.back().lParam);
    // Bit 4 of byte 25 belongs to channel 4, the one channel that NurQualitaet leaves switched on.
    EXPECT_EQ(0x10, doc.back().block[25] & 0x10); // the quality channel triggered
    // Runs over all blocks but the last. The lParam tells the two kinds apart as well: 1 for a
    // recording block, 0 for the capture.
    for (size_t i = 0; i + 1 < doc.size(); i++) {
        EXPECT_EQ(WM_USER_FROMMESSTHREAD_NEWM5AREADDATA, doc[i].nMsg);
        EXPECT_EQ(1018u, doc[i].block.size());
        EXPECT_EQ(1, doc[i].lParam);
        WORD n;
        // The sample count lies at offset 16, and 16 + 2 + 1000 gives the block size of 1018. A
        // count of 0 may not appear, because such blocks are not posted.
        memcpy(&n, doc[i].block.data() + 16, 2);
        EXPECT_TRUE(n >= 1 && n <= 1000);
    }
    // The end message carries the project's send-mail setting.
    ASSERT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEENDET));
    EXPECT_EQ(1u, View().back().wParam);
    EXPECT_EQ(0, Anzahl(Main(), WM_USER_MAINFRAME_PROGRESSTIMEOUT_SETVISIBLE));

    CMessObjektOnlinetrigger* o = AsOnlinetrigger(pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjekt(4));
    ASSERT_TRUE(o != NULL);
    EXPECT_TRUE(o->HasMessdaten());
    EXPECT_EQ(1, o->GetKanaele()->Kanal[4].bGetriggert);
    EXPECT_TRUE(o->GetCANDaten().m_bValid);

    auto zeilen = Zeilen(LOGGER);
    // The checks below reach back four lines from the end, and the start line comes before those.
    ASSERT_GE(zeilen.size(), 5u);
    EXPECT_EQ("ThreadProc_Logger ---> STATE_START", zeilen.front());
    EXPECT_EQ("ThreadProc_Logger ---> STATE_READM5BREADDATA", zeilen[zeilen.size() - 4]);
    // This one log line has no blank before the arrow, so it cannot be built from the name and the
    // usual " ---> ".
    EXPECT_EQ("ThreadProc_Logger---> STATE_STOP", zeilen[zeilen.size() - 3]);
    EXPECT_EQ("ThreadProc_Logger ---> STATE_THREAD_EXIT", zeilen[zeilen.size() - 2]);
    EXPECT_EQ("ThreadProc_Logger ---> Ende", zeilen.back());
    // 0x21 goes out when the user stops a continuous recording; a single one ends at its trigger
    // and does not need it.
    EXPECT_EQ(0u, Frames(0x21).size());
    EXPECT_EQ(0, pModell->GetRunMode());
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

// In continuous mode a trigger does not end the recording. After the user's stop the next trigger
// does, and its capture is the last block.
TEST_F(ThreadTest, LoggerContinuousStopsOnTheNextTriggerAfterTheUsersStop)
{
    Oeffne(FuenfKnoten(), 300);
    NurQualitaet();
    pModell->StartDauermessungLogger(4);
    ASSERT_TRUE(PumpUntil([&] { return Anzahl(Doc(), WM_USER_FROMMESSTHREAD_NEWM5AREADDATA) >= 3; }));
    EXPECT_EQ(0, Anzahl(Doc(), WM_USER_FROMMESSTHREAD_NEWM5BREADDATA));
    pModell->StopMessungLogger();
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_LOGGER); }));
    Pumpe(50);
    // The stop request reaches the tester exactly once.
    EXPECT_EQ(1u, Frames(0x21).size());
    const auto doc = Doc();
    // Three recording blocks from before the stop and the capture.
    ASSERT_GE(doc.size(), 4u);
    EXPECT_EQ(WM_USER_FROMMESSTHREAD_NEWM5BREADDATA, doc.back().nMsg);
    EXPECT_EQ(1, Anzahl(doc, WM_USER_FROMMESSTHREAD_NEWM5BREADDATA));
    EXPECT_EQ(0u, View().back().wParam); // no mail in this project
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

// If the tester has already triggered when the thread first sees its state, the thread must not
// wait for the recording state. It reads one recording block and then the capture.
TEST_F(ThreadTest, LoggerThatSeesTheTriggerAtStartReadsTheCapture)
{
    Oeffne(FuenfKnoten(), 50);
    NurQualitaet();
    pModell->StartEinzelmessungLogger(4);
    // No status poll until the tester has triggered: the thread's start wait
    // sees the capture state, not the recording state.
    const ULONGLONG qwEnde = ::GetTickCount64() + 10000;
    // Waits for command 0x1F with Sleep instead of pumping, because pumping would let the status
    // poll run. The deadline keeps a command that never comes from hanging the test.
    while (Frames(0x1F).empty() && ::GetTickCount64() < qwEnde)
        ::Sleep(5);
    ::Sleep(300);
    // State 12 is the triggered state. Without this check the test could pass through the ordinary
    // path.
    ASSERT_EQ(12, pTester->GetState());
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_LOGGER); }));
    Pumpe(50);
    EXPECT_EQ(1, Anzahl(Doc(), WM_USER_FROMMESSTHREAD_NEWM5BREADDATA));
    const std::string p = std::string(LOGGER) + " ---> ";
    auto zeilen = Zeilen(LOGGER);
    // Compared without OhneWarten: the missing wait line shows that the thread went straight from
    // the start to reading.
    EXPECT_EQ((std::vector<std::string>{p + "STATE_START", p + "STATE_READM5AREADDATA", p + "STATE_READM5BREADDATA",
                                        "ThreadProc_Logger---> STATE_STOP", p + "STATE_THREAD_EXIT", p + "Ende"}),
              zeilen);
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

// Holds each thread in each of its states in turn and aborts it there. The thread must log its
// exit after that state, the run mode must return to 0 and no block may stay out of the pool.
TEST_F(ThreadTest, AbortInEveryStateEndsTheThread)
{
    struct FALL
    {
        VELK_MESSTHREAD kind;
        const char* pszZustand; // the state line the thread is held in
        bool bKeinErgebnis;     // the first node never gets its result
        bool bHalten;           // the document holds the block
        // Limits the holding to one message, with 0 for no limit. The logger's capture row needs
        // it: were the recording blocks held too, the thread would never get as far as the
        // capture.
        UINT nHaltenNur;
        bool bPumpen; // status poll until the state line
        bool bDauer;
    };
    const FALL faelle[] = {
        {VELK_THREAD_ALLETEILNEHMER, "ThreadProc_AlleTeilnehmer ---> STATE_START", false, false, 0, false, false},
        {VELK_THREAD_ALLETEILNEHMER, "ThreadProc_AlleTeilnehmer ---> STATE_WAIT_MEASUREMENT", true, false, 0, true,
         false},
        {VELK_THREAD_ALLETEILNEHMER, "ThreadProc_AlleTeilnehmer ---> STATE_READM3READDATA", false, true, 0, true,
         false},
        {VELK_THREAD_ALLETEILNEHMER, "ThreadProc_AlleTeilnehmer ---> STATE_TIMEOUT", true, true, 0, true, false},
        {VELK_THREAD_ALLETEILNEHMER, "ThreadProc_AlleTeilnehmer ---> STATE_STOP", false, false, 0, true, false},
        {VELK_THREAD_EINTEILNEHMER, "ThreadProc_EinTeilnehmer ---> STATE_START", false, false, 0, false, false},
        {VELK_THREAD_EINTEILNEHMER, "ThreadProc_EinTeilnehmer ---> STATE_WAIT_MEASUREMENT", true, false, 0, true,
         false},
        {VELK_THREAD_EINTEILNEHMER, "ThreadProc_EinTeilnehmer ---> STATE_READM2READDATA", false, true, 0, true, false},
        {VELK_THREAD_EINTEILNEHMER, "ThreadProc_EinTeilnehmer ---> STATE_TIMEOUT", true, true, 0, true, false},
        {VELK_THREAD_EINTEILNEHMER, "ThreadProc_EinTeilnehmer ---> STATE_STOP", false, false, 0, true, false},
        {VELK_THREAD_LOGGER, "ThreadProc_Logger ---> STATE_START", false, false, 0, false, false},
        {VELK_THREAD_LOGGER, "ThreadProc_Logger ---> STATE_WAIT_MEASUREMENT", false, false, 0, true, true},
        {VELK_THREAD_LOGGER, "ThreadProc_Logger ---> STATE_READM5AREADDATA", false, true,
         WM_USER_FROMMESSTHREAD_NEWM5AREADDATA, true, true},
        {VELK_THREAD_LOGGER, "ThreadProc_Logger ---> STATE_READM5BREADDATA", false, true,
         WM_USER_FROMMESSTHREAD_NEWM5BREADDATA, true, false},
        {VELK_THREAD_LOGGER, "ThreadProc_Logger---> STATE_STOP", false, false, 0, true, false},
    };
    // Keeps the two STATE_TIMEOUT rows short; they reach their state only after the time-out has
    // run.
    pDaten->SetTimeout(1000);
    NurQualitaet();
    for (const FALL& f : faelle) {
        SCOPED_TRACE(f.pszZustand);
        auto nodes = FuenfKnoten();
        nodes[0].bKeinErgebnis = f.bKeinErgebnis;
        Oeffne(nodes, 200);
        LeereLog();
        s_Doc.clear();
        // Set before the start, so that the first block is already held. A thread whose block is
        // held stays in its read or time-out state until the document signals that it took the
        // block.
        s_bHalten = f.bHalten;
        s_nHaltenNur = f.nHaltenNur;
        switch (f.kind) {
            case VELK_THREAD_ALLETEILNEHMER: pModell->StartEinzelmessungAlleTeilnehmer(1); break;
            case VELK_THREAD_EINTEILNEHMER: pModell->StartEinzelmessungEinTeilnehmer(3); break;
            default:
                if (f.bDauer)
                    pModell->StartDauermessungLogger(4);
                else
                    pModell->StartEinzelmessungLogger(4);
                break;
        }
        // The line end belongs to the search text, so only a complete log line counts.
        const std::string zeile = std::string(f.pszZustand) + "\r\n";
        // The STATE_START rows are watched without pumping. The tester's state then never arrives
        // and the thread stays in its start wait long enough to be aborted there.
        if (f.bPumpen) {
            ASSERT_TRUE(PumpUntil(
                [&] { return Log().find(zeile) != std::string::npos && (!f.bHalten || !s_Gehalten.empty()); }));
        } else {
            ASSERT_TRUE(WarteAufLog(zeile));
        }
        // Makes sure that the abort meets a running thread and not one that has already ended.
        ASSERT_TRUE(Laeuft(f.kind));
        ASSERT_TRUE(AbortEndet([&] {
            switch (f.kind) {
                case VELK_THREAD_ALLETEILNEHMER: pModell->AbortMessungAlleTeilnehmer(); break;
                case VELK_THREAD_EINTEILNEHMER: pModell->AbortMessungEinTeilnehmer(); break;
                default: pModell->AbortMessungLogger(); break;
            }
        }));
        EXPECT_FALSE(Laeuft(f.kind));
        const std::string log = Log();
        // Searches from the last time the state was logged, so the exit line has to come after it.
        const size_t nZustand = log.rfind(zeile);
        const char* pszName =
            f.kind == VELK_THREAD_ALLETEILNEHMER ? ALLE : (f.kind == VELK_THREAD_EINTEILNEHMER ? EIN : LOGGER);
        EXPECT_NE(std::string::npos, log.find(std::string(pszName) + " ---> STATE_THREAD_EXIT\r\n", nZustand));
        EXPECT_EQ(0, pModell->GetRunMode());
        // A block the document holds is still the document's: it returns it.
        Freigeben();
        Pumpe(30);
        EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
        pTester.reset();
    }
}

// The thread waits on one event for "block taken", and an aborted run may leave that event set
// late. The test sets it by hand while the block is still held, and the thread must stay where it
// is.
TEST_F(ThreadTest, ALeftOverResultSignalDoesNotCountForTheNextBlock)
{
    Oeffne(FuenfKnoten(), 200);
    s_bHalten = true;
    pModell->StartEinzelmessungAlleTeilnehmer(1);
    ASSERT_TRUE(PumpUntil([&] { return s_Gehalten.size() == 1; }));
    // A signal for a block of an earlier, aborted thread arrives now.
    ::SetEvent(pModell->GetResultTakenEvent());
    // Long enough for a wrongly released thread to log its stop state and send 0x1A, both of which
    // are checked next.
    Pumpe(800);
    EXPECT_EQ(std::string::npos, Log().find("ThreadProc_AlleTeilnehmer ---> STATE_STOP"));
    EXPECT_TRUE(Frames(0x1A).empty());
    // The document takes the block: the thread goes on.
    Freigeben();
    ASSERT_TRUE(
        PumpUntil([&] { return Log().find("ThreadProc_AlleTeilnehmer ---> STATE_STOP") != std::string::npos; }));
    pModell->AbortMessungAlleTeilnehmer();
    // Holding is still switched on, so the next node's block may have been held in the meantime;
    // it has to be returned before the pool is checked.
    Freigeben();
    Pumpe(20);
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

// When the post fails no window will ever return the block, so the thread has to give it back
// itself before it ends.
TEST_F(ThreadTest, AFailedPostReturnsTheBlockAndEndsTheThread)
{
    Oeffne(FuenfKnoten(), 200);
    NurQualitaet();
    // Kept so that the window can be put back after the three cases.
    HWND hDoc = host.hDoc;
    host.hDoc = NULL; // no document window to post to
    struct
    {
        VELK_MESSTHREAD kind;
        const char* pszName;
    } faelle[] = {{VELK_THREAD_ALLETEILNEHMER, ALLE}, {VELK_THREAD_EINTEILNEHMER, EIN}, {VELK_THREAD_LOGGER, LOGGER}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszName);
        LeereLog();
        switch (f.kind) {
            case VELK_THREAD_ALLETEILNEHMER: pModell->StartEinzelmessungAlleTeilnehmer(1); break;
            case VELK_THREAD_EINTEILNEHMER: pModell->StartEinzelmessungEinTeilnehmer(3); break;
            default: pModell->StartEinzelmessungLogger(4); break;
        }
        ASSERT_TRUE(PumpUntil([&] { return !Laeuft(f.kind); }));
        const std::string p = std::string(f.pszName) + " ---> ";
        auto zeilen = Zeilen(f.pszName);
        ASSERT_GE(zeilen.size(), 3u);
        // The third line from the end, directly before exit and end: after the error no further
        // state is entered.
        EXPECT_EQ(p + "Error PostMessage", zeilen[zeilen.size() - 3]);
        EXPECT_EQ(p + "STATE_THREAD_EXIT", zeilen[zeilen.size() - 2]);
        EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
        EXPECT_EQ(0, pModell->GetRunMode());
    }
    host.hDoc = hDoc;
}

TEST_F(ThreadTest, CommandAndPoolFailuresEndTheThreadThroughItsExit)
{
    // Each failure is logged after the state it happened in, the thread leaves
    // through STATE_THREAD_EXIT (which sends the mode's stop command once more)
    // and no block stays out.
    struct FALL
    {
        VELK_MESSTHREAD kind;
        const char* pszName;
        const char* pszZustand; // the state line before the failure
        const char* pszFehler;
        BYTE faultCode;     // the command that fails (checksum faults); 0: the pool runs dry
        int nFaults;        // the command's attempts
        bool bKeinErgebnis; // the first node never gets its result
        BYTE stopCode;
        // A failed read leaves one stop command, the one from the exit. A failed stop adds its own
        // five attempts, so 5 + 1 = 6 frames are seen.
        size_t nStops; // stop commands that reach the tester
    };
    // The fault count matches the attempts of the command, so the last attempt fails too and no
    // fault is left for the next command. The 0x18 read has two attempts, the others five.
    const FALL faelle[] = {
        {VELK_THREAD_ALLETEILNEHMER, ALLE, "STATE_READM3READDATA", "Error VELKReadM3", 0x1B, 5, false, 0x1A, 1},
        {VELK_THREAD_ALLETEILNEHMER, ALLE, "STATE_STOP", "Error VELKStopM3", 0x1A, 5, false, 0x1A, 6},
        {VELK_THREAD_ALLETEILNEHMER, ALLE, "STATE_TIMEOUT", "Error ThreadBufferPool.Get()", 0, 0, true, 0x1A, 1},
        {VELK_THREAD_EINTEILNEHMER, EIN, "STATE_READM2READDATA", "Error VELKReadM2", 0x18, 2, false, 0x17, 1},
        {VELK_THREAD_EINTEILNEHMER, EIN, "STATE_STOP", "Error VELKStopM2", 0x17, 5, false, 0x17, 6},
        {VELK_THREAD_EINTEILNEHMER, EIN, "STATE_TIMEOUT", "Error ThreadBufferPool.Get()", 0, 0, true, 0x17, 1},
        {VELK_THREAD_LOGGER, LOGGER, "STATE_READM5AREADDATA", "Error VELKReadM5A", 0x23, 5, false, 0x22, 1},
        {VELK_THREAD_LOGGER, LOGGER, "STATE_READM5BREADDATA", "Error VELKReadM5B", 0x24, 5, false, 0x22, 1},
        {VELK_THREAD_LOGGER, LOGGER, "STATE_READM5AREADDATA", "Error ThreadBufferPool.Get()", 0, 0, false, 0x22, 1},
    };
    pDaten->SetTimeout(1000);
    NurQualitaet();
    for (const FALL& f : faelle) {
        SCOPED_TRACE(std::string(f.pszName) + " " + f.pszFehler);
        auto nodes = FuenfKnoten();
        nodes[0].bKeinErgebnis = f.bKeinErgebnis;
        Oeffne(nodes, 200);
        LeereLog();
        s_Doc.clear();
        s_View.clear();
        // Remembered because the dry-pool rows set the limit to 0; it is restored once the thread
        // has ended.
        const DWORD dwLimit = pModell->Pool().GetLimit();
        if (f.faultCode != 0)
            pTester->InjectFault(EMU_FAULT_BAD_CHECKSUM, f.nFaults, f.faultCode);
        switch (f.kind) {
            case VELK_THREAD_ALLETEILNEHMER: pModell->StartEinzelmessungAlleTeilnehmer(1); break;
            case VELK_THREAD_EINTEILNEHMER: pModell->StartEinzelmessungEinTeilnehmer(3); break;
            default: pModell->StartDauermessungLogger(4); break;
        }
        if (f.faultCode == 0) {
            // The pool runs dry while the thread waits for the tester.
            const std::string warten = std::string(f.pszName) + " ---> STATE_WAIT_MEASUREMENT\r\n";
            // The limit may drop only after the thread has passed its start; the next block it
            // asks for is then the one that fails, in the state named in the row.
            ASSERT_TRUE(PumpUntil([&] { return Log().find(warten) != std::string::npos; }));
            pModell->Pool().SetLimit(0);
        } else if (f.faultCode == 0x24) {
            pModell->StopMessungLogger(); // the next trigger brings the capture
        }
        ASSERT_TRUE(PumpUntil([&] { return !Laeuft(f.kind); }));
        pModell->Pool().SetLimit(dwLimit);
        Pumpe(50);

        const std::string p = std::string(f.pszName) + " ---> ";
        auto zeilen = Zeilen(f.pszName);
        ASSERT_GE(zeilen.size(), 4u);
        // The last four lines fix the order of state, error, exit and end. Earlier passes may have
        // logged any number of lines before them.
        EXPECT_EQ((std::vector<std::string>{p + f.pszZustand, p + f.pszFehler, p + "STATE_THREAD_EXIT", p + "Ende"}),
                  std::vector<std::string>(zeilen.end() - 4, zeilen.end()));
        EXPECT_EQ(f.nStops, Frames(f.stopCode).size());
        // The failed read's block went back to the pool; nothing reached the
        // document after the failure.
        if (f.faultCode == 0x24)
            EXPECT_EQ(0, Anzahl(Doc(), WM_USER_FROMMESSTHREAD_NEWM5BREADDATA));
        else if (f.faultCode != 0 && f.faultCode != 0x1A && f.faultCode != 0x17)
            EXPECT_TRUE(Doc().empty());
        // The end message is posted once even on failure, so the view does not stay in its
        // measuring state.
        EXPECT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEENDET));
        EXPECT_EQ(0, pModell->GetRunMode());
        EXPECT_EQ(-1, pModell->GetMeasuredNodeIndex());
        EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
        pTester->ClearFaults();
        pTester.reset();
        Pumpe(50);
    }
}

// A recording block with a sample count of 0 has nothing for the document. The thread returns it
// to the pool without posting it and keeps reading.
TEST_F(ThreadTest, LoggerBlocksWithoutSamplesGoBackToThePool)
{
    Oeffne(FuenfKnoten(), 300);
    NurQualitaet();
    // Queues far more empty replies than the test will read, so no recording block with samples
    // slips in between.
    for (int i = 0; i < 200; i++)
        pTester->OverrideReply(VELK_CMD_READ_M5A, Bytes(1018, 0)); // sample count 0
    pModell->StartDauermessungLogger(4);
    // Three read commands prove that the thread goes on after an empty block; the block count
    // below proves that none was posted.
    ASSERT_TRUE(PumpUntil([&] { return Frames(0x23).size() >= 3; }));
    pModell->StopMessungLogger();
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_LOGGER); }));
    Pumpe(50);
    // Only the capture reached the document.
    ASSERT_EQ(1u, Doc().size());
    EXPECT_EQ(WM_USER_FROMMESSTHREAD_NEWM5BREADDATA, Doc()[0].nMsg);
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

// Takes measured values through the whole chain: thread, document window, takeover into named
// measurements, save, load. The loaded values are compared with the measured ones.
TEST_F(ThreadTest, MeasuredProjectSavedAndReopenedShowsTheSameValues)
{
    // The project document itself takes the blocks on its hidden window.
    std::unique_ptr<CVELKDoc> pDoc(new CVELKDoc);
    pDoc->CreateDocDaten(1);
    CVELKDocDaten* pProjekt = pDoc->GetDocDaten();
    for (DWORD id : s_adwIDs)
        ASSERT_TRUE(pProjekt->AddTeilnehmer(-1, &id));
    ASSERT_TRUE(pDoc->CreateMessageWindow(NULL));
    // The registered document data and the host's window must both point to the new document, or
    // the blocks would still go to the fixture's.
    SetzeDocDaten(pProjekt);
    HWND hTestDoc = host.hDoc;
    host.hDoc = pDoc->GetMessageWindow();
    Oeffne(FuenfKnoten(), 200);

    // All nodes, taken over as a quality measurement; one node, taken over
    // as a noise-margin measurement.
    pModell->StartEinzelmessungAlleTeilnehmer(1);
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_ALLETEILNEHMER); }));
    _STRUCT_MESSUNG_UEBERNEHMEN wahl{0, "Abnahme", 0};
    // The takeover stores the current values as a measurement with its own ID. From here on they
    // are found by that ID, not by the number 1 they were measured under.
    ASSERT_TRUE(pProjekt->StandardmessungUebernehmen(wahl, "Abnahme", "alle", MESSART_QUALITAETSFAKTOR, 1));
    const DWORD dwQualitaet = pProjekt->GetMessungenListe()->GetAktuelleMessungID(1);
    // List index 3 is the node 0x2A0 with 45 %.
    pProjekt->GetTeilnehmerListe()->SetSelIndex(3);
    pModell->StartEinzelmessungEinTeilnehmer(3);
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_EINTEILNEHMER); }));
    wahl.strName = "Knoten";
    ASSERT_TRUE(pProjekt->StandardmessungUebernehmen(wahl, "Knoten", "einer", MESSART_STOERABSTAND, 3));
    const DWORD dwStoerabstand = pProjekt->GetMessungenListe()->GetAktuelleMessungID(3);
    // Two takeovers must not share an ID, since each node is asked for both below.
    ASSERT_NE(dwQualitaet, dwStoerabstand);

    char szDir[MAX_PATH];
    ::GetTempPathA(sizeof(szDir), szDir);
    CString strPfad;
    // The process ID keeps test runs at the same time from writing to the same file.
    strPfad.Format("%svelk-threads-%lu.velk", szDir, ::GetCurrentProcessId());
    ASSERT_TRUE(pDoc->OnSaveDocument(strPfad));

    // Loading into a second document makes sure that the values come from the file and not from
    // memory.
    std::unique_ptr<CVELKDoc> pNeu(new CVELKDoc);
    ASSERT_TRUE(pNeu->OnOpenDocument(strPfad));
    ::DeleteFileA(strPfad);
    CTeilnehmerListe* pAlt = pProjekt->GetTeilnehmerListe();
    CTeilnehmerListe* pGeladen = pNeu->GetDocDaten()->GetTeilnehmerListe();
    ASSERT_EQ(5, pGeladen->GetSize());
    const int quality[5] = {95, 88, 72, 45, 99};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        CMessObjektQualitaetsfaktor* a = AsQualitaetsfaktor(pAlt->GetTeilnehmer(i)->GetMessObjektByID(dwQualitaet));
        CMessObjektQualitaetsfaktor* b = AsQualitaetsfaktor(pGeladen->GetTeilnehmer(i)->GetMessObjektByID(dwQualitaet));
        ASSERT_TRUE(a != NULL && b != NULL);
        EXPECT_EQ(quality[i], b->GetQualitaetswert());
        EXPECT_EQ(a->GetZeitAktuell().nSekunden, b->GetZeitAktuell().nSekunden);
        // Without this, two empty time stamps would also pass as equal.
        EXPECT_NE(0, b->GetZeitAktuell().nSekunden);
        // Compares the raw status record, which holds more than the rounded percentage shown
        // above.
        EXPECT_EQ(0, memcmp(&a->GetStatus(), &b->GetStatus(), sizeof(_STRUCT_MESSSTATUS)));
    }
    CMessObjektStoerabstand* a = AsStoerabstand(pAlt->GetTeilnehmer(3)->GetMessObjektByID(dwStoerabstand));
    CMessObjektStoerabstand* b = AsStoerabstand(pGeladen->GetTeilnehmer(3)->GetMessObjektByID(dwStoerabstand));
    ASSERT_TRUE(a != NULL && b != NULL);
    EXPECT_EQ(45, b->GetQualitaetswert());
    EXPECT_EQ(a->GetStoerspannungsabstand(), b->GetStoerspannungsabstand());
    EXPECT_EQ(20, b->GetFlankeSteigend());
    EXPECT_EQ(18, b->GetFlankeFallend());
    EXPECT_TRUE(b->GetCANDaten().m_bValid);
    EXPECT_STREQ("2 A0", b->GetCANDaten().m_Segmente[SEGMENT_ID].szText);
    // The stored samples must match byte for byte, not just the segments decoded from them.
    EXPECT_EQ(0, memcmp(a->GetCANDaten().m_abSamples, b->GetCANDaten().m_abSamples, CANDATEN_SAMPLES));

    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
    // Window and document data go back to the fixture's before pDoc is destroyed at the end of
    // this scope; otherwise both would refer to a deleted document.
    host.hDoc = hTestDoc;
    SetzeDocDaten(pDaten);
}
