// Observation files of the bus monitor: reading, the logger blocks built from
// them, and the import thread into the online-trigger measurement.
#include "ThreadTestUmgebung.h"

#include "device/VELKMessages.h"
#include "model/MessObjekt.h"
#include "model/ObservationImport.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

// VELK_TEST_DATA names the directory of the sample files. Unset or empty, it falls back to a
// relative path, which resolves only if the tests run from the directory that contains model.
std::string Daten(const char* pszName)
{
    const char* pszDir = getenv("VELK_TEST_DATA");
    return std::string(pszDir != NULL && *pszDir ? pszDir : "model/tests/data") + "/" + pszName;
}

// A scratch file of this process, removed at the end of the scope.
class CTempDatei
{
public:
    // Writes the content at once, so the file is complete before a test opens it. The path holds
    // the process id, so test processes running side by side do not meet; two objects with the
    // same pszName alive in one process would share one file.
    CTempDatei(const char* pszName, const std::string& inhalt)
    {
        char szDir[MAX_PATH];
        ::GetTempPathA(sizeof(szDir), szDir);
        char sz[MAX_PATH + 64];
        // GetTempPathA ends its result with a backslash, so the format has no separator between
        // directory and name.
        snprintf(sz, sizeof(sz), "%svelk-import-%lu-%s", szDir, ::GetCurrentProcessId(), pszName);
        m_strPfad = sz;
        // Binary mode keeps the bytes as given; text mode would turn each \n into \r\n on Windows.
        FILE* f = fopen(sz, "wb");
        if (f != NULL) {
            fwrite(inhalt.data(), 1, inhalt.size(), f);
            fclose(f);
        }
    }
    ~CTempDatei() { ::DeleteFileA(m_strPfad.c_str()); }
    const char* Pfad() const { return m_strPfad.c_str(); }

private:
    std::string m_strPfad;
};

// Builds an observation text with one channel element per entry of kanaele, numbered from 1, so a
// vector of seven yields a file that lacks channel8. Attributes and groups are pasted in without
// escaping, which lets the tests write faulty values too.
std::string Beobachtung(const std::string& wurzelAttribute, const std::vector<std::string>& kanaele,
                        const std::string& gruppen = "")
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<observation " + wurzelAttribute + ">\n" + gruppen;
    s += "<slotvalues>";
    for (size_t k = 0; k < kanaele.size(); k++)
        s += "<channel" + std::to_string(k + 1) + ">" + kanaele[k] + "</channel" + std::to_string(k + 1) + ">";
    s += "</slotvalues>\n</observation>\n";
    return s;
}

std::vector<std::string> Acht(const std::string& s)
{
    return std::vector<std::string>(8, s);
}

// The value groups of the sample files as the block holds them: rising
// edge, falling edge, voltage-range byte (mV * 256 / 4000), quality WORD
// (% * 1024 / 100); 255 and 0xFFFF for none.
const Bytes GRUPPEN = {
    0x04, 0x05, 0x4D, 0x66, 0x03, // current: 4, 5, 1200 mV, 85 %
    0x03, 0x03, 0x76, 0xE1, 0x03, // best: 3, 3, 1850 mV, 97 %
    0x09, 0x0B, 0x29, 0xFF, 0xFF, // worst: 9, 11, 640 mV, none
};

// The expected bytes of a whole block: byte 0 is the flag for the last block, 1 to 15 the three
// value groups, 16 and 17 the sample count, and from 18 one byte per slot. The rest stays 0, and
// since the tests compare all 1018 bytes, unused space in a real block must be 0 as well. At most
// 1000 samples fit.
Bytes Block(BYTE bVerkehr, const Bytes& samples)
{
    Bytes b(1018, 0);
    b[0] = bVerkehr;
    std::copy(GRUPPEN.begin(), GRUPPEN.end(), b.begin() + 1);
    // The count is a WORD with the low byte first: 1000 slots (0x03E8) become E8 03.
    b[16] = (BYTE)(samples.size() & 0xFF);
    b[17] = (BYTE)(samples.size() >> 8);
    std::copy(samples.begin(), samples.end(), b.begin() + 18);
    return b;
}

} // namespace

TEST(ObservationImport, ReadsTheThreeEncodings)
{
    // The three files hold the same observation in different encodings, so one set of expectations
    // serves them all.
    for (const char* name : {"import_utf8.xml", "import_utf8bom.xml", "import_utf16le.xml"}) {
        SCOPED_TRACE(name);
        CObservationDatei datei;
        CString strFehler;
        ASSERT_TRUE(datei.Lesen(Daten(name).c_str(), strFehler)) << (LPCSTR)strFehler;
        EXPECT_EQ(5, datei.GetAufloesung());
        EXPECT_EQ(12u, datei.GetSlotAnzahl());
        EXPECT_EQ(1709647629, datei.GetStartzeit().nSekunden); // 2024-03-05 14:07:09 UTC
        EXPECT_EQ(0, datei.GetStartzeit().wMillisekunden);
        EXPECT_EQ(60, datei.GetKritisch(OBS_QUALITAET));
        EXPECT_EQ(500, datei.GetKritisch(OBS_STOERABSTAND));
        EXPECT_EQ(10, datei.GetKritisch(OBS_FLANKE_STEIGEND));
        EXPECT_EQ(12, datei.GetKritisch(OBS_FLANKE_FALLEND));
        EXPECT_EQ(85, datei.GetWert(OBS_AKTUELL, OBS_QUALITAET));
        EXPECT_EQ(1850, datei.GetWert(OBS_BEST, OBS_STOERABSTAND));
        EXPECT_EQ(MESSWERT_KEINWERT, datei.GetWert(OBS_SCHLECHTEST, OBS_QUALITAET));
        EXPECT_EQ(11, datei.GetWert(OBS_SCHLECHTEST, OBS_FLANKE_FALLEND));
        EXPECT_TRUE(datei.GetHinweise().IsEmpty());

        // Slot texts: "0" inactive, any other character active, past the end inactive.
        DWORD p = 0;
        // Starts with the opposite of the expected result, so the check below passes only if
        // FuelleBlock writes the flag itself.
        BOOL bLetzter = TRUE;
        _STRUCT_M5A_READDATA block;
        // Only 11 of the 12 slots come with the first call, because the last slot always travels
        // in a block of its own. p is the next slot to read and has to be carried unchanged into
        // the following call.
        ASSERT_EQ(11, datei.FuelleBlock(&p, block, &bLetzter));
        EXPECT_FALSE(bLetzter);
        EXPECT_EQ(11u, p);
        // Each sample byte holds one slot, with channel 1 in bit 0. Channel 1 reads
        // "000111000111", so bit 0 is clear in 0x92, 0x0A and 0x22 and set in 0x2B, 0x03 and 0x0B.
        EXPECT_EQ(Block(0, {0x92, 0x0A, 0x22, 0x2B, 0x03, 0x0B, 0x22, 0x2A, 0x02, 0x0B, 0x63}),
                  Bytes((BYTE*)&block, (BYTE*)&block + sizeof(block)));
        ASSERT_EQ(1, datei.FuelleBlock(&p, block, &bLetzter));
        EXPECT_TRUE(bLetzter);
        EXPECT_EQ(12u, p);
        // The value groups are repeated in the last block; only the flag and the samples differ.
        EXPECT_EQ(Block(1, {0x3B}), Bytes((BYTE*)&block, (BYTE*)&block + sizeof(block)));
    }
}

TEST(ObservationImport, StartTimeNeedsSixNumbersOfAValidTime)
{
    struct
    {
        const char* pszText;
        // Expected seconds since 1970 in UTC. A refused text gives 0, the same as the valid start
        // of 1970, so the result alone does not tell the two apart.
        int nSekunden;
    } faelle[] = {
        {"2024/03/05-14:07:09", 1709647629},
        {"2024/3/5-14:7:9", 1709647629},
        {"1970/01/01-00:00:00", 0},
        {"2024-03-05 14:07:09", 0},
        {"2024/03/05-14:07", 0},
        {"2024/13/05-14:07:09", 0},
        {"2024/02/30-14:07:09", 0},
        {"", 0},
    };
    for (const auto& f : faelle) {
        // Filled with values other than 0, so a refused text must actively clear both fields and
        // not just leave them alone.
        _STRUCT_ZEITSTEMPEL z = {123, 4};
        ObservationZeitLesen(f.pszText, z);
        EXPECT_EQ(f.nSekunden, z.nSekunden) << f.pszText;
        EXPECT_EQ(0, z.wMillisekunden) << f.pszText;
    }
}

TEST(ObservationImport, MalformedFilesAreRefusedWithAReason)
{
    // A valid file; the first case cuts it in half, so nothing but the missing end can be the
    // reason for the refusal.
    const std::string gut = Beobachtung("obsResolution=\"5\" obsNumberOfSlots=\"3\"", Acht("101"));
    const std::string lang(300, '7');
    struct
    {
        const char* pszFall;
        std::string inhalt;
        // A part of the message that is expected, enough to show that the file failed for the
        // intended reason and not for another one.
        const char* pszGrund;
    } faelle[] = {
        {"cut in the middle", gut.substr(0, gut.size() / 2), "keine vollständige XML-Datei"},
        {"not XML", "obsResolution=5\n", "keine vollständige XML-Datei"},
        {"empty", "", "keine vollständige XML-Datei"},
        {"no slot values", "<?xml version=\"1.0\"?><observation obsNumberOfSlots=\"3\"/>", "acht Slottexte"},
        {"seven channels", Beobachtung("obsNumberOfSlots=\"3\"", std::vector<std::string>(7, "1")), "acht Slottexte"},
        {"no slots", Beobachtung("obsNumberOfSlots=\"0\"", Acht("1")), "keine Slots"},
        {"slot count missing", Beobachtung("obsResolution=\"5\"", Acht("1")), "keine Slots"},
        {"more slots than a week", Beobachtung("obsNumberOfSlots=\"604801\"", Acht("1")), "Zu viele Slots"},
        {"slot count not a number", Beobachtung("obsNumberOfSlots=\"12x\"", Acht("1")), "obsNumberOfSlots"},
        {"slot count negative", Beobachtung("obsNumberOfSlots=\"-3\"", Acht("1")), "obsNumberOfSlots"},
        {"slot count too long", Beobachtung("obsNumberOfSlots=\"" + lang + "\"", Acht("1")), "zu lang"},
        {"resolution beyond a WORD", Beobachtung("obsResolution=\"70000\" obsNumberOfSlots=\"1\"", Acht("1")),
         "obsResolution"},
        {"start time too long", Beobachtung("obsNumberOfSlots=\"1\" obsStartDateTimeUTC=\"" + lang + "\"", Acht("1")),
         "zu lang"},
        {"edge beyond a byte",
         Beobachtung("obsNumberOfSlots=\"1\"", Acht("1"), "<currentvalues curRisingEdge=\"256\"/>"), "curRisingEdge"},
        {"value below none", Beobachtung("obsNumberOfSlots=\"1\"", Acht("1"), "<bestvalues bestQualityLevel=\"-2\"/>"),
         "bestQualityLevel"},
        {"edge not a number",
         Beobachtung("obsNumberOfSlots=\"1\"", Acht("1"), "<worstvalues worstRisingEdge=\"fast\"/>"),
         "worstRisingEdge"},
        {"critical value too long",
         Beobachtung("obsNumberOfSlots=\"1\"", Acht("1"), "<criticalvalues critQualityLevel=\"" + lang + "\"/>"),
         "zu lang"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszFall);
        // Every case reuses the same name. This works because the file is removed at the end of
        // each pass, before the next one is written.
        CTempDatei t("bad.xml", f.inhalt);
        CObservationDatei datei;
        CString strFehler;
        EXPECT_FALSE(datei.Lesen(t.Pfad(), strFehler));
        // Find returns -1 when the text does not occur, so 0 or more means it is contained.
        EXPECT_GE(strFehler.Find(f.pszGrund), 0) << (LPCSTR)strFehler;
    }
    CObservationDatei datei;
    CString strFehler;
    EXPECT_FALSE(datei.Lesen("Z:\\no\\such\\observation.xml", strFehler));
    EXPECT_GE(strFehler.Find("nicht gefunden"), 0);
}

TEST(ObservationImport, ValuesBeyondTheDisplayGoThroughTheRecordsConverters)
{
    // 101 % -> WORD 1034, 4000 mV -> byte 256 limited to 255, edges 255 as they are.
    CTempDatei t("hoch.xml", Beobachtung("obsNumberOfSlots=\"1\"", Acht("1"),
                                         "<currentvalues curQualityLevel=\"101\" "
                                         "curDisturbanceFreeVoltageRange=\"4000\" curRisingEdge=\"255\" "
                                         "curFallingEdge=\"0\"/>"));
    CObservationDatei datei;
    CString strFehler;
    ASSERT_TRUE(datei.Lesen(t.Pfad(), strFehler)) << (LPCSTR)strFehler;
    EXPECT_EQ(101, datei.GetWert(OBS_AKTUELL, OBS_QUALITAET));
    EXPECT_EQ(4000, datei.GetWert(OBS_AKTUELL, OBS_STOERABSTAND));
    DWORD p = 0;
    BOOL bLetzter = FALSE;
    _STRUCT_M5A_READDATA block;
    ASSERT_EQ(1, datei.FuelleBlock(&p, block, &bLetzter));
    EXPECT_TRUE(bLetzter);
    Bytes erwartet(1018, 0);
    // Quality 101 % is 101 * 1024 / 100 = 1034 = 0x040A, stored as 0A 04. The ten 0xFF bytes after
    // it are the best and worst groups, which the file does not have. A rising edge of 255 looks
    // the same as none in the block, while the falling edge 0 stays a real value.
    const Bytes kopf = {0x01, 0xFF, 0x00, 0xFF, 0x0A, 0x04, 0xFF, 0xFF, 0xFF, 0xFF,
                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0xFF};
    std::copy(kopf.begin(), kopf.end(), erwartet.begin());
    EXPECT_EQ(erwartet, Bytes((BYTE*)&block, (BYTE*)&block + sizeof(block)));
}

TEST(ObservationImport, OversizedInputIsBoundedOrRefused)
{
    // A file larger than any observation file is not loaded at all.
    {
        std::string riesig = Beobachtung("obsNumberOfSlots=\"1\"", Acht("1"));
        // Spaces between elements are legal XML, so the size is the only thing wrong with this
        // file.
        riesig.insert(riesig.find("<slotvalues>"), std::string(17 * 1024 * 1024, ' '));
        CTempDatei t("huge.xml", riesig);
        CObservationDatei datei;
        CString strFehler;
        EXPECT_FALSE(datei.Lesen(t.Pfad(), strFehler));
        EXPECT_GE(strFehler.Find("zu groß"), 0) << (LPCSTR)strFehler;
    }
    // Slot texts longer than a week are cut, with a note; long names and
    // values of attributes the import does not read are left alone.
    std::vector<std::string> kanaele = Acht("0");
    // Channel 3 has its ones only behind the limit of 604800 slots (7 * 86400), so all of them
    // must vanish with the cut.
    kanaele[2] = std::string(604800, '0') + std::string(100000, '1');
    // Channel 6 is exactly as long as allowed, with only its last slot active. It must keep that
    // slot and cause no note, which catches a cut that is one character off.
    kanaele[5] = std::string(604799, '0') + "1";
    const std::string attribute =
        "obsNumberOfSlots=\"604800\" obsComment=\"" + std::string(5000, 'c') + "\" " + std::string(400, 'n') + "=\"1\"";
    CTempDatei t("long.xml", Beobachtung(attribute, kanaele));
    CObservationDatei datei;
    CString strFehler;
    ASSERT_TRUE(datei.Lesen(t.Pfad(), strFehler)) << (LPCSTR)strFehler;
    EXPECT_EQ(604800u, datei.GetSlotAnzahl());
    ASSERT_EQ(1, datei.GetHinweise().GetSize());
    EXPECT_EQ(CString("Slottext von Kanal 3 auf 604800 Zeichen gekürzt"), datei.GetHinweise()[0]);
    EXPECT_FALSE(datei.IsAktiv(2, 604799));
    // The first index past the end counts as inactive and is not an error.
    EXPECT_FALSE(datei.IsAktiv(2, 604800));
    EXPECT_TRUE(datei.IsAktiv(5, 604799));
    EXPECT_FALSE(datei.IsAktiv(5, 604798));
}

TEST_F(ThreadTest, ImportFeedsTheOnlineTriggerMeasurement)
{
    pModell->StartImport(4, Daten("import_utf16le.xml").c_str());
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_IMPORT); }));
    // The thread can be finished while messages it posted are still queued, so pumping goes on
    // before the results are counted.
    Pumpe(20);
    ASSERT_EQ(2u, Doc().size());
    EXPECT_EQ(WM_USER_FROMMESSTHREAD_NEWM5AREADDATA, Doc()[0].nMsg);
    EXPECT_EQ(0, Doc()[0].lParam);
    // lParam 1 marks the last block, in step with byte 0 of the block itself.
    EXPECT_EQ(1, Doc()[1].lParam);
    EXPECT_EQ(Block(1, {0x3B}), Doc()[1].block);

    CMessObjektOnlinetrigger* o = AsOnlinetrigger(pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjekt(4));
    ASSERT_TRUE(o != NULL);
    EXPECT_EQ(1709647629, o->GetStartzeit().nSekunden);
    EXPECT_EQ(5, o->GetKanaele()->wAufloesung);
    EXPECT_EQ(12u, o->GetKanaele()->dwSlots);
    // Channel 1 "000111000111": errors from slot 4 to 7 and from 10 on.
    const CDWordArray& wechsel = o->GetKanaele()->Kanal[0].daWechsel;
    ASSERT_EQ(3, wechsel.GetSize());
    EXPECT_EQ(4u, wechsel[0]);
    EXPECT_EQ(7u, wechsel[1]);
    EXPECT_EQ(10u, wechsel[2]);
    EXPECT_EQ(FormatProzent(60, TRUE), o->GetKanaele()->Kanal[4].strGrenzwert);

    EXPECT_NE(std::string::npos, Log().find("\r\nThreadProc_Import gestartet\r\n"));
    EXPECT_NE(std::string::npos, Log().find("ThreadProc_Import ---> Ende\r\n"));
    EXPECT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT));
    EXPECT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEENDET));
    EXPECT_EQ(0, pModell->GetRunMode());
    // Every block taken from the pool must be back once the import is over.
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

TEST_F(ThreadTest, ImportSendsAtMostAThousandSlotsAndTheLastOneAlone)
{
    std::vector<std::string> kanaele = Acht(std::string(2500, '0'));
    // Only the very last slot of channel 1 is active, so the single sample of the last block must
    // be 0x01.
    kanaele[0] = std::string(2499, '0') + "1";
    CTempDatei t("2500.xml", Beobachtung("obsResolution=\"1\" obsNumberOfSlots=\"2500\"", kanaele,
                                         "<currentvalues curQualityLevel=\"85\"/>"));
    pModell->StartImport(4, t.Pfad());
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_IMPORT); }));
    Pumpe(20);
    ASSERT_EQ(4u, Doc().size());
    // 2500 slots less the last one leave 2499, sent as 1000, 1000 and 499; the remaining slot
    // follows alone.
    const WORD anzahl[4] = {1000, 1000, 499, 1};
    for (int i = 0; i < 4; i++) {
        WORD n;
        // Copied out of the byte buffer instead of read through a cast pointer, which avoids
        // alignment trouble.
        memcpy(&n, Doc()[i].block.data() + 16, 2);
        EXPECT_EQ(anzahl[i], n) << i;
        EXPECT_EQ(i == 3 ? 1 : 0, Doc()[i].lParam) << i;
        EXPECT_EQ(i == 3 ? 1 : 0, Doc()[i].block[0]) << i;
    }
    EXPECT_EQ(0x01, Doc()[3].block[18]);
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

TEST_F(ThreadTest, ImportOfABadFileEndsWithTheReasonAndNoBlock)
{
    // Two faults at once: the slot count is no number and the root element is not closed. The log
    // must name the incomplete XML, so that check comes before the attributes are read.
    CTempDatei t("bad.xml", "<?xml version=\"1.0\"?><observation obsNumberOfSlots=\"12x\"><slotvalues/>");
    pModell->StartImport(4, t.Pfad());
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_IMPORT); }));
    Pumpe(20);
    EXPECT_TRUE(Doc().empty());
    EXPECT_NE(std::string::npos, Log().find("ThreadProc_Import ---> Error Datei \"" + std::string(t.Pfad())
                                            + "\" ist keine vollständige XML-Datei\r\n"));
    // The view is told about the end even when the import fails before its first block.
    EXPECT_EQ(1, Anzahl(View(), WM_USER_TOACTIVEVIEW_MESSUNGBEENDET));
    EXPECT_EQ(0, pModell->GetRunMode());
}

TEST_F(ThreadTest, ImportAbortWhileTheDocumentHoldsABlock)
{
    // 3000 slots would need four blocks (1000, 1000, 999 and 1), so the abort comes with most of
    // the file still unsent.
    CTempDatei t("abort.xml", Beobachtung("obsNumberOfSlots=\"3000\"", Acht(std::string(3000, '1'))));
    s_bHalten = true;
    pModell->StartImport(4, t.Pfad());
    ASSERT_TRUE(PumpUntil([&] { return s_Gehalten.size() == 1; }));
    ASSERT_TRUE(AbortEndet([&] { pModell->ShutdownMessThread_Import(); }));
    EXPECT_FALSE(Laeuft(VELK_THREAD_IMPORT));
    EXPECT_NE(std::string::npos, Log().find("ThreadProc_Import ---> Ende\r\n"));
    // The held block is released only after the thread has ended; the abort has to work without
    // waiting for the document to give it back.
    Freigeben();
    Pumpe(20);
    // No further block may arrive after the abort.
    EXPECT_EQ(1u, Doc().size());
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}

TEST_F(ThreadTest, ImportWithoutADocumentWindowReturnsTheBlock)
{
    // With no window to post to, nobody receives the block, so the import itself has to return it
    // to the pool after logging the error.
    host.hDoc = NULL;
    pModell->StartImport(4, Daten("import_utf8.xml").c_str());
    ASSERT_TRUE(PumpUntil([&] { return !Laeuft(VELK_THREAD_IMPORT); }));
    EXPECT_NE(std::string::npos, Log().find("ThreadProc_Import ---> Error PostMessage\r\n"));
    EXPECT_EQ(0, pModell->Pool().GetBlocksOut());
}
