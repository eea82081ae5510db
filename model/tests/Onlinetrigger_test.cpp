// Online-trigger recording.
#include "TestUtil.h"
#include "model/MessObjektOnlinetrigger.h"
#include "model/VELKDocDaten.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// One status byte stands for one time slot, and bit k of it for channel k. wAnzahl takes the full
// size of the vector, while the copy stops at 1000 bytes; the remaining fields are zero.
_STRUCT_M5A_READDATA Logger(BYTE bVerkehr, std::vector<BYTE> status)
{
    _STRUCT_M5A_READDATA d = {};
    d.bTelegrammverkehr = bVerkehr;
    d.wAnzahl = static_cast<WORD>(status.size());
    for (size_t i = 0; i < status.size() && i < 1000; i++)
        d.abStatus[i] = status[i];
    return d;
}

// Returns the slot numbers, counted from 1, at which a list switches. Indexes 0 to 7 are the
// channels, 8 is the summary over the visible channels and 9 follows the telegram traffic. A list
// without transitions gives an empty vector.
std::vector<DWORD> Liste(const CMessObjektOnlinetrigger& o, int k)
{
    const CDWordArray& da = o.GetKanaele()->Kanal[k].daWechsel;
    return std::vector<DWORD>(da.GetData(), da.GetData() + da.GetSize());
}

// Text that channels 0 to 3 show where channels 4 to 7 have a figure or "-".
const char PUNKT[] = "\x95";

} // namespace

TEST(Onlinetrigger, LoggerBlockRecordsTransitions)
{
    for (int bSichtbar = 1; bSichtbar >= 0; bSichtbar--) {
        CMessObjektOnlinetrigger o(1);
        // Visibility must be set before the data is added, because the summary list is built while
        // the block is processed. A hidden channel still records its own transitions and alarm.
        o.GetKanaele()->Kanal[0].bSichtbar = bSichtbar;
        o.AddLoggerDaten(Logger(1, {0x01, 0x01, 0x00}));
        EXPECT_TRUE(o.HasMessdaten());
        EXPECT_EQ(o.GetKanaele()->dwSlots, 3u);
        EXPECT_EQ(Liste(o, 0), (std::vector<DWORD>{1, 3}));
        EXPECT_EQ(Liste(o, 9), (std::vector<DWORD>{1}));
        if (bSichtbar)
            EXPECT_EQ(Liste(o, 8), (std::vector<DWORD>{1, 3}));
        else
            EXPECT_TRUE(Liste(o, 8).empty());
        // The alarm is latched: it stays 1 although the last status byte is 0.
        EXPECT_EQ(o.GetKanaele()->Kanal[0].bAlarm, 1);
        // On at slot 1, off at slot 3: 3 - 1 = 2 slots.
        EXPECT_EQ(o.GetFehlerdauer(0), 2u);
    }
}

TEST(Onlinetrigger, ReEvaluationAfterHidingAChannel)
{
    CMessObjektOnlinetrigger o(1);
    o.AddLoggerDaten(Logger(1, {0x01}));
    EXPECT_EQ(o.GetGesamtzustand(), 1);
    o.GetKanaele()->Kanal[0].bSichtbar = 0;
    // Tells the object that the visible channels have changed, so that the next block evaluates
    // the summary anew. The summary list then holds {1, 2} while the overall state is still 1, so
    // its entries cannot be read as strict on/off pairs.
    o.SetNeubewertung();
    o.AddLoggerDaten(Logger(1, {0x03}));
    // The summary closes nothing, then opens at the new slot for channel 1.
    EXPECT_EQ(Liste(o, 8), (std::vector<DWORD>{1, 2}));
    EXPECT_EQ(o.GetGesamtzustand(), 1);
}

TEST(Onlinetrigger, NoTrafficClearsAlarmsAndTexts)
{
    CMessObjektOnlinetrigger o(1);
    o.StartAufzeichnung(_STRUCT_ZEITSTEMPEL{5, 0}, 100, 0xFF, 60, 1600, 14, 28);
    EXPECT_EQ(o.GetKanaele()->Kanal[4].strGrenzwert, " 60 %");
    EXPECT_EQ(o.GetKanaele()->Kanal[6].strGrenzwert, "14/64");
    EXPECT_EQ(o.GetKanaele()->Kanal[2].strGrenzwert, PUNKT);
    o.AddLoggerDaten(Logger(1, {0x10}));
    EXPECT_EQ(o.GetKanaele()->Kanal[4].bAlarm, 1);
    // Slots are still counted and transitions still recorded without traffic. Channel 4 stays on
    // in slot 2 and goes off in slot 3, whereas list 9 closes at slot 2, the first slot of this
    // block. Only the alarms and current texts are reset.
    o.AddLoggerDaten(Logger(0, {0x10, 0x00}));
    EXPECT_EQ(o.GetKanaele()->dwSlots, 3u);
    EXPECT_EQ(Liste(o, 4), (std::vector<DWORD>{1, 3}));
    EXPECT_EQ(Liste(o, 9), (std::vector<DWORD>{1, 2}));
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(o.GetKanaele()->Kanal[k].bAlarm, 0);
        EXPECT_EQ(o.GetKanaele()->Kanal[k].strAktuell, k < 4 ? PUNKT : "-");
    }
}

TEST(Onlinetrigger, ValueGroupsBecomeTexts)
{
    CMessObjektOnlinetrigger o(1);
    _STRUCT_M5A_READDATA d = Logger(1, {0x00});
    // The last two bytes form one value, low byte first: 0x0300 = 768, and 768 / 1024 = 75 %. The
    // edge values appear as 64ths, the rising one on channel 6 and the falling one on channel 7.
    const BYTE aktuell[5] = {20, 30, 128, 0x00, 0x03}; // edges 20/30, 2000 mV, 768 = 75 %
    memcpy(d.abAktuell, aktuell, 5);
    o.AddLoggerDaten(d);
    EXPECT_EQ(o.GetKanaele()->Kanal[4].strAktuell, " 75 %");
    EXPECT_EQ(o.GetKanaele()->Kanal[5].strAktuell, FormatSpannung(2000, TRUE));
    EXPECT_EQ(o.GetKanaele()->Kanal[6].strAktuell, "20/64");
    EXPECT_EQ(o.GetKanaele()->Kanal[7].strAktuell, "30/64");
    EXPECT_EQ(o.GetKanaele()->Kanal[1].strBest, PUNKT);
}

TEST(Onlinetrigger, AtMost1000StatusBytes)
{
    CMessObjektOnlinetrigger o(1);
    _STRUCT_M5A_READDATA d = Logger(1, {});
    // Set after Logger(), which would derive the count from the vector. The claimed 60000 is cut
    // to the 1000 status bytes a block can hold.
    d.wAnzahl = 60000;
    o.AddLoggerDaten(d);
    EXPECT_EQ(o.GetKanaele()->dwSlots, 1000u);
}

TEST(Onlinetrigger, TriggerBlock)
{
    std::unique_ptr<_STRUCT_M5B_READDATA> p(new _STRUCT_M5B_READDATA());
    {
        CMessObjektOnlinetrigger o(1);
        o.StartAufzeichnung(_STRUCT_ZEITSTEMPEL{5, 0}, 100, 0xFF, 60, 1600, 14, 28);
        // Bits 0 and 4, so channels 0 and 4 are marked as triggered. Channel 4 also gets its
        // alarm, but its text is still "-".
        p->bTriggerKanaele = 0x11;
        o.SetTriggerDaten(*p);
        EXPECT_EQ(o.GetKanaele()->Kanal[0].bGetriggert, 1);
        EXPECT_EQ(o.GetKanaele()->Kanal[4].bAlarm, 1);
        EXPECT_EQ(o.GetKanaele()->Kanal[1].bGetriggert, 0);
        for (int k = 4; k < 8; k++)
            EXPECT_EQ(o.GetKanaele()->Kanal[k].strAktuell, "-");
    }
    {
        CMessObjektOnlinetrigger o(1);
        o.StartAufzeichnung(_STRUCT_ZEITSTEMPEL{5, 0}, 100, 0xFF, 60, 1600, 14, 28);
        o.GetKanaele()->Kanal[5].strAktuell = "x";
        // Bit 6 only: channel 6 takes its text from the rising edge in the status, and channel 5
        // keeps the "x" set above as a marker.
        p->bTriggerKanaele = 0x40;
        p->Status.bFlankeSteigend = 20;
        o.SetTriggerDaten(*p);
        EXPECT_EQ(o.GetKanaele()->Kanal[6].strAktuell, "20/64");
        EXPECT_EQ(o.GetKanaele()->Kanal[5].strAktuell, "x");
        EXPECT_EQ(o.GetStatus()->bFlankeSteigend, 20);
        EXPECT_TRUE(o.GetCANDaten().m_bValid);
    }
}

TEST(Onlinetrigger, DurationsAndEndTime)
{
    CMessObjektOnlinetrigger o(1);
    o.StartAufzeichnung(_STRUCT_ZEITSTEMPEL{1000, 300}, 100, 0, 60, 1600, 14, 28);
    o.AddLoggerDaten(Logger(1, {0, 0, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(o.GetKanaele()->dwSlots, 9u);
    EXPECT_EQ(Liste(o, 0), (std::vector<DWORD>{5}));
    // The channel is still on at the end, so the time runs to the last slot: 9 - 5 = 4, without
    // counting the last slot itself.
    EXPECT_EQ(o.GetFehlerdauer(0), 4u);
    EXPECT_EQ(o.GetFehlerdauer(10), 0u);
    CMessObjektOnlinetrigger e(1);
    e.StartAufzeichnung(_STRUCT_ZEITSTEMPEL{1000, 300}, 100, 0, 60, 1600, 14, 28);
    e.AddLoggerDaten(Logger(0, std::vector<BYTE>(25, 0)));
    // 25 slots of 100 ms each; slots without traffic count towards the running time.
    EXPECT_EQ(e.GetGesamtlaufzeit(), 2500u);
    // 1000 s + 2.5 s: the start's 300 ms are not added.
    const _STRUCT_ZEITSTEMPEL ende = e.GetEndzeit();
    EXPECT_EQ(ende.nSekunden, 1002);
    EXPECT_EQ(ende.wMillisekunden, 500);
}

TEST(Onlinetrigger, CopyAndClear)
{
    CVELKDocDatenCAN daten;
    daten.SetOnlineTriggerKanal(2, FALSE);
    // Channel 2 is switched off in this document. The objects take their channel switches from it,
    // so it is set before they are created.
    SetzeDocDaten(&daten);
    CMessObjektOnlinetrigger a(0), b(7);
    a.AddLoggerDaten(Logger(1, {1, 0, 1}));
    b.Kopieren(a);
    // Kopieren() takes over the recording but leaves the target its own ID.
    EXPECT_EQ(b.GetID(), 7u);
    EXPECT_EQ(Liste(b, 0), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_TRUE(b.HasMessdaten());
    a.ClearMesswerte();
    EXPECT_FALSE(a.HasMessdaten());
    EXPECT_TRUE(Liste(a, 0).empty());
    EXPECT_EQ(a.GetKanaele()->Kanal[2].bEingeschaltet, 0);
    EXPECT_EQ(a.GetKanaele()->Kanal[3].bEingeschaltet, 1);
    a.ClearExtremwerte();
    EXPECT_EQ(a.GetKanaele()->wAufloesung, 100);
    // A switched-off channel gets an empty limit text; channels that are on get the mark or a
    // figure. No recording was started here, so the resolution 100 and the 28/64 are defaults.
    EXPECT_EQ(a.GetKanaele()->Kanal[2].strGrenzwert, "");
    EXPECT_EQ(a.GetKanaele()->Kanal[3].strGrenzwert, PUNKT);
    EXPECT_EQ(a.GetKanaele()->Kanal[7].strGrenzwert, "28/64");
    SetzeDocDaten(NULL);
}

TEST(Onlinetrigger, LongRecordingKeepsEveryTransition)
{
    CMessObjektOnlinetrigger o(1);
    _STRUCT_M5A_READDATA d = Logger(1, std::vector<BYTE>(1000, 0));
    for (int s = 0; s < 1000; s++)
        d.abStatus[s] = static_cast<BYTE>(s & 1);
    // Each block ends with 1 and starts with 0, so the switching goes on across block borders. The
    // slot numbers reach 300000, more than 16 bits can hold.
    for (int n = 0; n < 300; n++)
        o.AddLoggerDaten(d);
    EXPECT_EQ(o.GetKanaele()->dwSlots, 300000u);
    const CDWordArray& da = o.GetKanaele()->Kanal[0].daWechsel;
    // Slot 1 carries 0, then every slot switches: starts at even slots.
    ASSERT_EQ(da.GetSize(), 299999);
    EXPECT_EQ(da[0], 2u);
    EXPECT_EQ(da[299998], 300000u);
    // The 150000 even slots are on, but the last opens at slot 300000 and adds 300000 - 300000 =
    // 0.
    EXPECT_EQ(o.GetFehlerdauer(0), 149999u);
    EXPECT_EQ(o.GetKanaele()->Kanal[1].daWechsel.GetSize(), 0);
}

TEST(Onlinetrigger, OlderSchemasAreConverted)
{
    const struct
    {
        const char* pszDatei;
        int nSchema;
    } faelle[] = {{"onlinetrigger_v3.txt", 3}, {"onlinetrigger_v2.txt", 2}};
    SetzeDocDaten(NULL);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszDatei);
        // Reset for each load, since the global counter would otherwise carry over from the file
        // before.
        g_nKonvertiert = 0;
        std::unique_ptr<CObject> pOb(Lade(LadeBytes(f.pszDatei), RUNTIME_CLASS(CMessObjektOnlinetrigger)));
        // Only borrowed; pOb keeps ownership.
        CMessObjektOnlinetrigger* o = static_cast<CMessObjektOnlinetrigger*>(pOb.get());
        ASSERT_NE(o, nullptr);
        EXPECT_GT(g_nKonvertiert, 0);
        EXPECT_EQ(o->GetID(), 2u);
        EXPECT_TRUE(o->HasMessdaten());
        EXPECT_EQ(o->GetKanaele()->Startzeit.wMillisekunden, 500);
        EXPECT_EQ(o->GetStatus()->bFlankeFallend, 0x1C);
        EXPECT_EQ(o->GetKanaele()->wAufloesung, 100);
        EXPECT_EQ(o->GetKanaele()->dwSlots, 5u);
        EXPECT_EQ(Liste(*o, 8), (std::vector<DWORD>{1, 3}));
        // The traffic list is filled only from schema 3 on; older data leaves it empty.
        EXPECT_EQ(Liste(*o, 9), f.nSchema >= 3 ? std::vector<DWORD>{2} : std::vector<DWORD>{});
        const _STRUCT_TRIGGERKANAL& k0 = o->GetKanaele()->Kanal[0];
        EXPECT_EQ(k0.bEingeschaltet, 1);
        EXPECT_EQ(k0.bGetriggert, 1);
        // Below schema 3 alarm and visible keep their initial values.
        EXPECT_EQ(k0.bAlarm, f.nSchema >= 3 ? 1 : 0);
        EXPECT_EQ(k0.bSichtbar, f.nSchema >= 3 ? 0 : 1);
        EXPECT_EQ(k0.strGrenzwert, PUNKT);
        EXPECT_EQ(k0.strAktuell, "A 0");
        EXPECT_EQ(k0.strBest, "");
        EXPECT_EQ(k0.strSchlechtest, "");
        EXPECT_EQ(Liste(*o, 0), (std::vector<DWORD>{4}));
        EXPECT_EQ(o->GetKanaele()->Kanal[4].strGrenzwert, " 60 %");
        EXPECT_EQ(o->GetKanaele()->Kanal[4].strAktuell, " 61 %");
        EXPECT_EQ(o->GetKanaele()->Kanal[5].bEingeschaltet, 0);
        EXPECT_EQ(Liste(*o, 7), (std::vector<DWORD>{2, 5}));
        EXPECT_FALSE(o->GetCANDaten().m_bValid);

        // Stored again it is a schema-4 object that loads without the mark.
        const std::vector<BYTE> neu = Speichere(o);
        ASSERT_GT(neu.size(), 2u);
        // Byte 2 is the low byte of the schema number, right behind the two-byte class tag.
        EXPECT_EQ(neu[2], 4);
        g_nKonvertiert = 0;
        std::unique_ptr<CObject> pNeu(Lade(neu, RUNTIME_CLASS(CMessObjektOnlinetrigger)));
        EXPECT_EQ(g_nKonvertiert, 0);
        // Comparing the bytes of a second store covers the stored fields without naming each one.
        EXPECT_EQ(Hex(Speichere(pNeu.get())), Hex(neu));
    }
}
