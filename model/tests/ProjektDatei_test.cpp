// The project file: hand-written files of every CAN type and schema load to
// the expected objects, schema-4 files are reproduced byte for byte.
#include "TestUtil.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The static_cast checks nothing at run time, so it relies on the class handed to Lade. The
// returned pointer is owned from here on, and an exception thrown by Lade passes straight through
// to the calling test.
std::unique_ptr<CVELKDocDaten> LadeProjekt(const std::vector<BYTE>& bytes)
{
    return std::unique_ptr<CVELKDocDaten>(static_cast<CVELKDocDaten*>(Lade(bytes, RUNTIME_CLASS(CVELKDocDaten))));
}

class ProjektDatei : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both values are global and outlive a test. Without the reset, a project set as current
        // or a conversion counted by one test would reach the next, and checks such as
        // g_nKonvertiert == 0 would depend on the order of the tests.
        SetzeDocDaten(NULL);
        g_nKonvertiert = 0;
    }
};

} // namespace

// A round trip per CAN type: load the bytes, check the concrete class and type number, save the
// object and compare with the input. Since saving is compared byte for byte, a change to the order
// or width of a stored field shows up here even if loading and saving still agree with each other.
TEST_F(ProjektDatei, Schema4FilesOfEveryTypeAreReproducedExactly)
{
    const struct
    {
        const char* pszDatei;
        CRuntimeClass* pClass;
        int nTyp;
    } faelle[] = {
        {"can_v4.txt", RUNTIME_CLASS(CVELKDocDatenCAN), CANTYP_CAN},
        {"canopen_v4.txt", RUNTIME_CLASS(CVELKDocDatenCANopen), CANTYP_CANOPEN},
        {"devicenet_v4.txt", RUNTIME_CLASS(CVELKDocDatenDeviceNet), CANTYP_DEVICENET},
        {"j1939_v4.txt", RUNTIME_CLASS(CVELKDocDatenJ1939), CANTYP_J1939},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.pszDatei);
        const std::vector<BYTE> bytes = LadeBytes(fall.pszDatei);
        auto pDaten = LadeProjekt(bytes);
        ASSERT_TRUE(pDaten);
        EXPECT_EQ(pDaten->GetRuntimeClass(), fall.pClass);
        EXPECT_EQ(pDaten->GetCanTyp(), fall.nTyp);
        // A file already in the current schema must not count as converted; the same counter rises
        // for schemas 1 and 2 in OlderSchemasAreConverted.
        EXPECT_EQ(g_nKonvertiert, 0);
        const std::vector<BYTE> neu = Speichere(pDaten.get());
        // Comparing the hex strings rather than the vectors makes a mismatch readable in the test
        // output.
        EXPECT_EQ(Hex(neu), Hex(bytes));
    }
}

// Picks single values spread over the whole record, often a late element of an array such as
// awZaehler[5]. A field read with the wrong size shifts what follows it, so a late value catches
// errors that the first one would miss.
TEST_F(ProjektDatei, CanProjectLoadsItsValues)
{
    auto p = LadeProjekt(LadeBytes("can_v4.txt"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetSegmentname(), "Halle 3");
    EXPECT_EQ(p->GetBaudrate(), 500000);
    EXPECT_EQ(p->GetTimeout(), 20000u);
    EXPECT_EQ(p->GetVersionen().wSeriennummer, 4711);
    EXPECT_EQ(p->GetKundendaten().strOrt, "10115 Berlin");
    EXPECT_EQ(p->GetErrorFrameWerte().dSummeA, 12.0);
    EXPECT_EQ(p->GetBusauslastungWerte()[2], 0x20);
    EXPECT_EQ(p->GetDruckEinstellungen().adwSchalter[2], 0u);
    EXPECT_EQ(p->GetDruckEinstellungen().adwSchalter[4], 0u);
    EXPECT_EQ(p->GetCSVExportEinstellungen().adwSchalter[11], 0u);
    EXPECT_EQ(p->GetBemerkungen(), "ok");
    EXPECT_EQ(p->GetOnlineTriggerAufloesung(), 1000);
    EXPECT_FALSE(p->GetOnlineTriggerKanal(2));
    EXPECT_TRUE(p->IsEMailBeiTrigger());
    EXPECT_TRUE(p->GetVersorgungsleitungenMessen());
    EXPECT_EQ(p->GetVerdrahtungstestDaten().adw7[6], 70u);
    EXPECT_EQ(p->GetVerdrahtungstestDaten().d, 25.5);
    EXPECT_EQ(p->GetGrafikExportEinstellungen().adw[4], 0u);
    EXPECT_EQ(p->GetErrorFrameWerte().awZaehler[5], 5);
    // Not kept: monitoring switches and pre-trigger count start from their defaults.
    EXPECT_FALSE(p->IsBusauslastungAktiv());
    EXPECT_EQ(p->GetOnlineTriggerADCSamplesVorlauf(), 642);

    CMessungenListe* pM = p->GetMessungenListe();
    ASSERT_EQ(pM->GetCount(), 3);
    _STRUCT_MESSUNG_INTERN m;
    // The first argument is a position in the list, not an ID. In this file position 1 happens to
    // hold the measurement with ID 1, which the next line confirms.
    ASSERT_TRUE(pM->GetMessungAt(1, m));
    EXPECT_EQ(m.dwID, 1u);
    EXPECT_EQ(m.strMessort, "Halle");
    EXPECT_EQ(m.Zeit.wMillisekunden, 250);
    EXPECT_EQ(pM->GetAktuelleMessungID(0), 1u);

    CTeilnehmerListe* pT = p->GetTeilnehmerListe();
    ASSERT_EQ(pT->GetSize(), 1);
    CTeilnehmer* pN = pT->GetTeilnehmer(0);
    EXPECT_TRUE(pN->IsKindOf(RUNTIME_CLASS(CTeilnehmerCAN)));
    EXPECT_EQ(pN->GetID(), 0x123u);
    EXPECT_EQ(pN->GetName(), "Motor");
    EXPECT_EQ(pN->GetDefaultName(), "Neuer CAN Teilnehmer");
    // View 0 shows measurement 1, the others the standard measurement.
    CMessObjektQualitaetsfaktor* pQ = AsQualitaetsfaktor(pN->GetMessObjekt(0));
    ASSERT_NE(pQ, nullptr);
    EXPECT_EQ(pQ->GetTyp(), MESSART_QUALITAETSFAKTOR);
    EXPECT_EQ(pQ->GetQualitaetswertMin(), 55);
    EXPECT_EQ(pQ->GetStatus().bFlankeFallend, 0x1C);
    ASSERT_NE(AsAlle(pN->GetMessObjekt(1)), nullptr);
    // GetMessObjekt takes a view number while GetMessObjektByID takes a measurement ID.
    // Measurement 2 is shown by none of the views, so it can only be reached by its ID.
    CMessObjektStoerabstand* pS = AsStoerabstand(pN->GetMessObjektByID(2));
    ASSERT_NE(pS, nullptr);
    EXPECT_EQ(pS->GetFlankeFallend(CMessObjektStoerabstand::MAX), 24);
    EXPECT_TRUE(pS->GetCANDaten().m_bValid);
    EXPECT_EQ(pS->GetCANDaten().m_wRingEnde, 5000);
    EXPECT_EQ(pT->GetOnlineTriggerTeilnehmer()->GetMessObjekte().GetSize(), 1);
}

TEST_F(ProjektDatei, J1939ProjectKeepsTheOnlineTriggerRecording)
{
    auto p = LadeProjekt(LadeBytes("j1939_v4.txt"));
    ASSERT_TRUE(p);
    CMessObjektOnlinetrigger* pO = AsOnlinetrigger(p->GetTeilnehmerListe()->GetOnlineTriggerMessObjekt(4));
    ASSERT_NE(pO, nullptr);
    EXPECT_EQ(pO->GetID(), 1u);
    EXPECT_TRUE(pO->HasMessdaten());
    EXPECT_EQ(pO->GetKanaele()->dwSlots, 25u);
    EXPECT_EQ(pO->GetFehlerdauer(0), 2u);
    EXPECT_EQ(pO->GetFehlerdauer(7), 4u);
    EXPECT_EQ(pO->GetKanaele()->Kanal[4].strGrenzwert, " 60 %");
    EXPECT_EQ(pO->GetKanaele()->Kanal[0].strGrenzwert, "\x95");
    CTeilnehmer* pN = p->GetTeilnehmerListe()->GetTeilnehmer(0);
    // Bit 31 of a raw ID marks the extended identifier type and the lower bits carry the
    // identifier, so 0x80000012 stands for extended identifier 0x12.
    EXPECT_TRUE(pN->MatchesRawID(0x80000012));
}

// The three files share one set of expectations, split by the schema that introduced a value.
// Checks outside the branches hold for each schema, the first branch covers what is stored from
// schema 2 on and the second what is stored from schema 3 on. The else branches give the defaults
// that must fill in when the file lacks the value.
TEST_F(ProjektDatei, OlderSchemasAreConverted)
{
    for (int nSchema = 1; nSchema <= 3; nSchema++) {
        SCOPED_TRACE(nSchema);
        // Reset for each file, because SetUp runs only once for the whole loop and the count of
        // schema 1 would otherwise spoil the check for schema 3.
        g_nKonvertiert = 0;
        char sz[32];
        snprintf(sz, sizeof(sz), "can_v%d.txt", nSchema);
        auto p = LadeProjekt(LadeBytes(sz));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetKritQualitaetswert(), 70);
        EXPECT_EQ(p->GetTimeout(), 5000u);
        EXPECT_EQ(p->GetErrorFrameWerte().dSummeA, 12.0);
        EXPECT_EQ(p->GetErrorFrameWerte().dSummeB, 3.0);
        EXPECT_TRUE(p->IsEMailBeiTrigger());
        const _STRUCT_VERDRAHTUNGSTEST_DATEN v = p->GetVerdrahtungstestDaten();
        if (nSchema >= 2) {
            EXPECT_TRUE(p->GetVersorgungsleitungenMessen());
            EXPECT_EQ(v.bDurchgefuehrt, 1u);
            EXPECT_EQ(v.adw3[0], 7u);
            EXPECT_EQ(v.adw3[2], 8u);
            EXPECT_EQ(v.w, 9);
        } else {
            EXPECT_FALSE(p->GetVersorgungsleitungenMessen());
            EXPECT_EQ(v.bDurchgefuehrt, 0u);
            EXPECT_EQ(v.adw3[2], 1u);
            // Here 0xFFFF is the default of a field that the schema-1 file does not have; from
            // schema 2 on the stored 9 replaces it.
            EXPECT_EQ(v.w, 0xFFFF);
        }
        if (nSchema >= 3) {
            EXPECT_FALSE(p->GetSchirmleitungMessen());
            EXPECT_EQ(v.adw3[1], 5u);
            EXPECT_EQ(p->GetGrafikExportEinstellungen().adw[0], 0u);
            EXPECT_EQ(p->GetErrorFrameWerte().awZaehler[0], 1);
            // Schema 3 fills its gaps without being counted as converted; only schemas 1 and 2
            // raise the counter.
            EXPECT_EQ(g_nKonvertiert, 0);
        } else {
            EXPECT_TRUE(p->GetSchirmleitungMessen());
            EXPECT_EQ(p->GetGrafikExportEinstellungen().adw[0], 1u);
            EXPECT_EQ(p->GetGrafikExportEinstellungen().adw[4], 0u);
            EXPECT_EQ(p->GetErrorFrameWerte().awZaehler[0], 0xFFFF);
            EXPECT_GT(g_nKonvertiert, 0);
        }
        CTeilnehmer* pN = p->GetTeilnehmerListe()->GetTeilnehmer(0);
        ASSERT_NE(pN, nullptr);
        EXPECT_EQ(pN->GetID(), 0x12345u);
        CMessObjektStoerabstand* pS = AsStoerabstand(pN->GetMessObjektByID(1));
        ASSERT_NE(pS, nullptr);
        // Both flag fields come with schema 3. Loaded from an older file they must be 0 and not
        // some leftover memory content.
        EXPECT_EQ(pS->GetCANDaten().m_bFlagArt, nSchema >= 3 ? 5 : 0);
        EXPECT_EQ(pS->GetCANDaten().m_wFlagPosition, nSchema >= 3 ? 7 : 0);

        // Saved again it is a schema-4 file that loads without the mark.
        const std::vector<BYTE> neu = Speichere(p.get());
        // Byte 2 is the low byte of the schema word in the first class record, which begins FF FF
        // 04 00.
        EXPECT_EQ(neu[2], 4);
        g_nKonvertiert = 0;
        auto p2 = LadeProjekt(neu);
        EXPECT_EQ(g_nKonvertiert, 0);
        // Saving the reloaded project must give the same bytes again, so the conversion is
        // complete after one save and later saves do not alter the file further.
        EXPECT_EQ(Hex(Speichere(p2.get())), Hex(neu));
    }
}

TEST_F(ProjektDatei, NewerSchemaIsRefusedNamingTheFile)
{
    std::vector<BYTE> bytes = LadeBytes("canopen_v4.txt");
    ASSERT_GT(bytes.size(), 2u);
    // Only the schema of the document class itself is raised, from 4 to 5; the rest of the file
    // stays valid, so nothing else can cause the refusal.
    bytes[2] = 5;
    CString strPfad;
    try {
        // If loading succeeds against expectation, the object is deleted first and FAIL then
        // leaves the test. LadeDatei also hands back the path it used, which is compared below
        // with the name in the exception.
        delete LadeDatei(bytes, RUNTIME_CLASS(CVELKDocDaten), &strPfad);
        FAIL() << "loaded";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
        EXPECT_FALSE(e->m_strFileName.IsEmpty());
        EXPECT_EQ(e->m_strFileName.CompareNoCase(strPfad), 0);
        // MFC exceptions are caught by pointer and must be released with Delete; the handler owns
        // them.
        e->Delete();
    }
}

TEST_F(ProjektDatei, NewerSchemaOfAnEmbeddedClassIsRefused)
{
    // The node list class record is the third in the file.
    std::vector<BYTE> bytes = LadeBytes("canopen_v4.txt");
    // Offset of the third class record. Document: 6 bytes of header and the 20 characters of
    // "CVELKDocDatenCANopen". Measurement list: 6 bytes of header, 15 characters of
    // "CMessungenListe" and 28 bytes of data (five ids, sort key and count, 4 bytes each). That
    // gives 75, and the schema word starts at 77.
    const size_t nPos = 6 + 20 + 6 + 15 + 28;
    ASSERT_EQ(bytes[nPos], 0xFF);
    bytes[nPos + 2] = 5;
    try {
        delete Lade(bytes, RUNTIME_CLASS(CVELKDocDaten));
        FAIL() << "loaded";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
        e->Delete();
    }
}

// Searches the raw bytes for class records instead of using fixed offsets, so it keeps working
// when the data between the records changes length.
TEST_F(ProjektDatei, NewerSchemaOfAnyStoredClassIsRefusedNamingTheFile)
{
    // Every new-class record of the files (FF FF, WORD 4, WORD name length,
    // the name) in turn carries schema 5.
    const std::vector<std::string> erwartet = {
        "CVELKDocDatenCAN",        "CVELKDocDatenCANopen",        "CVELKDocDatenDeviceNet",
        "CVELKDocDatenJ1939",      "CMessungenListe",             "CTeilnehmerListe",
        "CTeilnehmerCAN",          "CTeilnehmerCANopen",          "CTeilnehmerDeviceNet",
        "CTeilnehmerJ1939",        "CTeilnehmerOnlineTriggerDummy", "CMessObjektAlle",
        "CMessObjektQualitaetsfaktor", "CMessObjektStoerabstand", "CMessObjektOnlinetrigger",
    };
    std::vector<std::string> gesehen;
    for (const char* pszDatei : {"can_v4.txt", "canopen_v4.txt", "devicenet_v4.txt", "j1939_v4.txt"}) {
        const std::vector<BYTE> bytes = LadeBytes(pszDatei);
        for (size_t i = 0; i + 7 < bytes.size(); i++) {
            // The length is a WORD with the low byte first; the shift binds tighter than the OR.
            // The loop bound i + 7 < size keeps the reads up to i + 6 inside the vector.
            const size_t nLaenge = bytes[i + 4] | bytes[i + 5] << 8;
            if (bytes[i] != 0xFF || bytes[i + 1] != 0xFF || bytes[i + 2] != 4 || bytes[i + 3] != 0
                || bytes[i + 6] != 'C' || nLaenge < 8 || nLaenge > 40 || i + 6 + nLaenge > bytes.size())
                continue;
            const std::string strKlasse(bytes.begin() + i + 6, bytes.begin() + i + 6 + nLaenge);
            // Data bytes can look like a record header by chance, so a hit counts only if its name
            // is in the list of expected classes.
            if (std::find(erwartet.begin(), erwartet.end(), strKlasse) == erwartet.end())
                continue;
            SCOPED_TRACE(std::string(pszDatei) + " " + strKlasse);
            gesehen.push_back(strKlasse);
            // A fresh copy for each hit, so only one record at a time carries schema 5 and the
            // refusal can be tied to that class.
            std::vector<BYTE> neuer(bytes);
            neuer[i + 2] = 5;
            CString strPfad;
            bool bFehler = false;
            try {
                delete LadeDatei(neuer, RUNTIME_CLASS(CVELKDocDaten), &strPfad);
            } catch (CArchiveException* e) {
                bFehler = e->m_cause == CArchiveException::badSchema;
                EXPECT_EQ(e->m_strFileName.CompareNoCase(strPfad), 0) << (LPCTSTR)e->m_strFileName;
                e->Delete();
            } catch (CException* e) {
                // Any other MFC exception is released but leaves bFehler FALSE, so the check below
                // fails. This handler has to come after the one for CArchiveException, which
                // derives from CException.
                e->Delete();
            }
            EXPECT_TRUE(bFehler);
        }
    }
    // Without this check the test would pass if the search found no record at all. Each expected
    // class must have been hit in at least one of the four files.
    for (const std::string& strKlasse : erwartet)
        EXPECT_NE(std::find(gesehen.begin(), gesehen.end(), strKlasse), gesehen.end()) << strKlasse;
}

TEST_F(ProjektDatei, EveryTruncationGivesAnArchiveError)
{
    const std::vector<BYTE> bytes = LadeBytes("j1939_v4.txt");
    // Starts with the empty file and tries the first 400 lengths one by one; larger steps of 997
    // keep the run short in the long middle part.
    for (size_t n = 0; n < bytes.size(); n += (n < 400 || n > bytes.size() - 400) ? 1 : 997) {
        std::vector<BYTE> kurz(bytes.begin(), bytes.begin() + n);
        bool bFehler = false;
        try {
            delete Lade(kurz, RUNTIME_CLASS(CVELKDocDaten));
        } catch (CException* e) {
            // Any MFC exception counts as a proper refusal here, whatever its cause; the length is
            // printed when none was thrown.
            bFehler = true;
            e->Delete();
        }
        EXPECT_TRUE(bFehler) << n;
    }
}

TEST_F(ProjektDatei, WrongClassesAreRefused)
{
    // A node list where the measurement list belongs.
    std::vector<BYTE> bytes = LadeBytes("canopen_v4.txt");
    std::vector<BYTE> falsch(bytes);
    // "CMessungenListe" has 15 characters, as the known class "CMessObjektAlle".
    memcpy(falsch.data() + 6 + 20 + 6, "CMessObjektAlle", 15);
    bool bFehler = false;
    try {
        delete Lade(falsch, RUNTIME_CLASS(CVELKDocDaten));
    } catch (CArchiveException* e) {
        bFehler = e->m_cause == CArchiveException::badClass;
        e->Delete();
    }
    EXPECT_TRUE(bFehler);
}

// Builds the expected bytes by hand, so the start of the format is pinned down without relying on
// a stored file. The last record is compared only up to its name length, 0x10 for the 16
// characters of "CTeilnehmerListe".
TEST_F(ProjektDatei, NewProjectHasTheDocumentedBeginning)
{
    CVELKDocDatenCAN daten;
    const std::vector<BYTE> bytes = Speichere(&daten);
    std::vector<BYTE> erwartet = {0xFF, 0xFF, 0x04, 0x00, 0x10, 0x00};
    for (char c : std::string("CVELKDocDatenCAN"))
        erwartet.push_back(static_cast<BYTE>(c));
    erwartet.insert(erwartet.end(), {0xFF, 0xFF, 0x04, 0x00, 0x0F, 0x00});
    for (char c : std::string("CMessungenListe"))
        erwartet.push_back(static_cast<BYTE>(c));
    // five ids 0, sort key 6, one entry
    for (int i = 0; i < 5; i++)
        erwartet.insert(erwartet.end(), {0, 0, 0, 0});
    erwartet.insert(erwartet.end(), {6, 0, 0, 0, 1, 0, 0, 0});
    erwartet.insert(erwartet.end(), {0xFF, 0xFF, 0x04, 0x00, 0x10, 0x00});
    // Must stop the test when the output is too short, since the next line takes erwartet.size()
    // bytes from it.
    ASSERT_GE(bytes.size(), erwartet.size());
    EXPECT_EQ(Hex(std::vector<BYTE>(bytes.begin(), bytes.begin() + erwartet.size())), Hex(erwartet));
}

TEST_F(ProjektDatei, LongRemarksUseTheThreeByteLength)
{
    CVELKDocDatenJ1939 daten;
    // 300 no longer fits the one-byte length that the archive uses for short strings, so it is
    // written as the marker FF and a WORD: 300 = 0x012C, low byte first 2C 01.
    daten.SetBemerkungen(CString('x', 300));
    const std::vector<BYTE> bytes = Speichere(&daten);
    const std::string hex = Hex(bytes);
    // FF, WORD 300, then the characters
    const std::vector<BYTE> muster = {0xFF, 0x2C, 0x01, 'x', 'x'};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), muster.begin(), muster.end()), bytes.end());
    auto p = LadeProjekt(bytes);
    EXPECT_EQ(p->GetBemerkungen().GetLength(), 300);
}

TEST_F(ProjektDatei, BackReferencesToOwnedObjectsAreRefused)
{
    // The node's standard object as a reference to the pseudo node's (object 10).
    std::vector<BYTE> bytes = LadeBytes("canopen_v4.txt");
    const std::vector<BYTE> muster = {0x01, 0x00, 0x09, 0x80};
    auto it = std::search(bytes.begin(), bytes.end(), muster.begin(), muster.end());
    ASSERT_NE(it, bytes.end());
    // In an archive tag the high bit means a new object of a known class, so 0x8009 creates an
    // object of class entry 9. Without that bit the number refers to an object loaded earlier,
    // here 10. Accepting it would leave two owners with the same object. The 01 00 in front only
    // serves to find the right place.
    it[2] = 0x0A;
    it[3] = 0x00;
    bool bFehler = false;
    try {
        delete Lade(bytes, RUNTIME_CLASS(CVELKDocDaten));
    } catch (CArchiveException* e) {
        bFehler = e->m_cause == CArchiveException::badIndex;
        e->Delete();
    }
    EXPECT_TRUE(bFehler);
}

TEST_F(ProjektDatei, CorruptBytesGiveAnErrorOrAProject)
{
    // Every single byte of the file flipped: loading either fails with an
    // exception or gives a project; it never crashes.
    const std::vector<BYTE> bytes = LadeBytes("canopen_v4.txt");
    for (size_t i = 0; i < bytes.size(); i++) {
        std::vector<BYTE> kaputt(bytes);
        // XOR with the nonzero 0xA5 changes the byte whatever its value, for example 00 to A5 and
        // FF to 5A. There is no expectation on the result, as some changed bytes still give a
        // loadable project; what counts is that the loop gets to its end.
        kaputt[i] ^= 0xA5;
        try {
            delete Lade(kaputt, RUNTIME_CLASS(CVELKDocDaten));
        } catch (CException* e) {
            e->Delete();
        }
    }
}

TEST_F(ProjektDatei, FailedLoadLeavesTheOpenProjectAlone)
{
    std::unique_ptr<CVELKDocDaten> pOffen = LadeProjekt(LadeBytes("can_v4.txt"));
    // Makes the loaded project the current one, as it would be while a user opens another file.
    SetzeDocDaten(pOffen.get());
    const std::vector<BYTE> vorher = Speichere(pOffen.get());
    std::vector<BYTE> bytes = LadeBytes("j1939_v4.txt");
    // Cutting only the last 10 bytes lets the load get far before it fails, so most objects of the
    // second project have been built and must be discarded again. Using another CAN type makes any
    // value that leaks into the open project visible.
    bytes.resize(bytes.size() - 10);
    try {
        delete Lade(bytes, RUNTIME_CLASS(CVELKDocDaten));
        // ADD_FAILURE continues where FAIL would return, so the global pointer is still cleared at
        // the end.
        ADD_FAILURE() << "loaded";
    } catch (CException* e) {
        e->Delete();
    }
    EXPECT_EQ(Hex(Speichere(pOffen.get())), Hex(vorher));
    // The global must let go of the project before pOffen deletes it on leaving the test.
    SetzeDocDaten(NULL);
}
