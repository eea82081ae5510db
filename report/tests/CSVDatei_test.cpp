// Project CSV export: a sample project exported in the language of the run
// and compared byte for byte with hand-written files, the section switches,
// single rows, and failures of the target file.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "base/StringEx.h"
#include "model/MessungenListe.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "report/CSVDatei.h"
#include "report/Pruefprotokoll.h"
#include "report/tests/ReportTestHelpers.h"
#include "service/VerdrahtungstestDaten.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace reporttest;

namespace {

// The environment variable takes precedence over the compiled-in folder. An absolute Unix path
// gets the drive letter Wine maps to the root, so "/data" becomes "Z:/data".
std::string DataPath(const char* pszName)
{
    const char* pszDir = getenv("VELK_TEST_DATA");
    std::string strDir = pszDir != nullptr ? pszDir : REPORT_CSV_TEST_DATA;
    if (!strDir.empty() && strDir[0] == '/')
        strDir = "Z:" + strDir;
    return strDir + "/" + pszName;
}

// The expected files hold dates in the short date format of the test prefixes,
// Windows' own as tools/wineprefix-setup sets it (German 01.06.2024, English 6/1/2024).
std::string Erwartet(const char* pszBasis)
{
    const std::string strName = std::string(pszBasis) + (IsGerman() ? "_de.csv" : "_en.csv");
    const std::string str = LeseDatei(DataPath(strName.c_str()));
    // EXPECT is used because ASSERT cannot leave a function that returns a value. The file name in
    // the message tells a missing or empty expected file apart from a wrong export.
    EXPECT_FALSE(str.empty()) << strName;
    return str;
}

// The blocks of an export: each ends with its two empty lines.
std::vector<std::string> Bloecke(const std::string& str)
{
    // A block ends with three line ends in a row: that of its last row and two empty lines, 6
    // bytes together. The separator stays in the block, so joining blocks gives back the exact
    // bytes of an export.
    std::vector<std::string> bloecke;
    size_t nAnfang = 0;
    for (size_t n; (n = str.find("\r\n\r\n\r\n", nAnfang)) != std::string::npos; nAnfang = n + 6)
        bloecke.push_back(str.substr(nAnfang, n + 6 - nAnfang));
    // Text after the last separator would belong to no block and be lost silently, so the end of
    // the last block must be the end of the text.
    EXPECT_EQ(nAnfang, str.size());
    return bloecke;
}

// Expected rows are built from the string table, which lets the same test run in either language.
std::string S(UINT nID)
{
    return std::string((LPCTSTR)CStringEx(nID));
}

// Opens protected members of the project data so that tests can set measured values directly.
class CTestDaten : public CVELKDocDatenCAN
{
public:
    void SetBusauslastung(BYTE bMin, BYTE bAktuell, BYTE bMax)
    {
        m_abBusauslastung[0] = bMin;
        m_abBusauslastung[1] = bAktuell;
        m_abBusauslastung[2] = bMax;
    }
    void SetErrorFrames(const _STRUCT_ERRORFRAME_WERTE& w) { m_ErrorFrame = w; }
};

// The model hook is a plain function pointer without context, so the current data has to be
// reachable through a static. It must name the same object as the document and the fixture's
// m_pDaten.
CVELKDocDaten* s_pDaten = nullptr;
CVELKDocDaten* AktuelleDaten()
{
    return s_pDaten;
}
// The hook hands out a pointer to this list, so it must outlive each test; a test that uses it
// empties it first.
CDynamicArray<_STRUCT_BAUDRATE_ENTRY> s_Zusatz;
const CDynamicArray<_STRUCT_BAUDRATE_ENTRY>* Zusatz()
{
    return &s_Zusatz;
}

// Gives a test access to the inner file, so that it can be opened in a mode in which writing
// fails.
class CTestDatei : public CCSVDatei
{
public:
    CFile& Datei() { return m_Datei; }
};

// Builds a reading from the wanted quality value by converting it back to a status; a wStatus of 1
// marks a timeout.
_STRUCT_M3_READDATA M3(int nProzent, BOOL bTimeout = FALSE)
{
    _STRUCT_M3_READDATA m3 = {};
    m3.wStatus = bTimeout ? 1 : 0;
    m3.Status = StatusAusQualitaetswert(nProzent);
    return m3;
}

void M2(CMessObjekt* pObjekt, int nProzent, int nMillivolt, BYTE bSteigend, BYTE bFallend)
{
    std::unique_ptr<_STRUCT_M2_READDATA> m2(new _STRUCT_M2_READDATA());
    m2->Status = StatusAusQualitaetswert(nProzent);
    // The second conversion returns a whole status too. Only its bStoerabstand is taken over, as
    // assigning all of it would overwrite the quality value set one line earlier.
    m2->Status.bStoerabstand = StatusAusStoerspannungsabstand(nMillivolt).bStoerabstand;
    m2->Status.bFlankeSteigend = bSteigend;
    m2->Status.bFlankeFallend = bFallend;
    pObjekt->SetStoerabstandDaten(*m2);
}

// Both lists hold switch numbers. The availability array starts at the first switch that has an
// availability, hence the shift; a number below CSV_ERSTER_MIT_VERFUEGBARKEIT in the second list
// would index in front of the array.
_STRUCT_CSVEXPORTEINSTELLUNGEN Einstellungen(std::vector<int> schalter, std::vector<int> verfuegbar)
{
    _STRUCT_CSVEXPORTEINSTELLUNGEN e = {};
    for (int k : schalter)
        e.adwSchalter[k] = 1;
    for (int k : verfuegbar)
        e.adwUebernehmen[k - CSV_ERSTER_MIT_VERFUEGBARKEIT] = 1;
    return e;
}

const std::vector<int> ALLE_VERFUEGBAR = {5, 6, 7, 8, 9, 10, 11};

// Gives each test a fresh sample project, an application with its own registry key and a temporary
// folder. The process id in the key and the folder name keeps runs in parallel processes apart.
class CSVExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetzeSprache();
        m_strKey.Format("VelkCsvTest%lu", ::GetCurrentProcessId());
        m_pApp.reset(new CWinApp("CsvTests"));
        m_pApp->SetRegistryKey(m_strKey);
        SchreibeKontaktdaten(m_pApp.get());

        m_pDoc.reset(new CTestDoc);
        m_pDaten = BaueProjekt();
        m_pDoc->SetzeDaten(m_pDaten);
        // FALSE keeps the path out of the application's list of recent files.
        m_pDoc->SetPathName("C:\\Projekte\\Anlage 7.velk", FALSE);
        s_pDaten = m_pDaten;
        g_ModelHooks.pfnGetDocDaten = AktuelleDaten;

        char sz[MAX_PATH];
        ::GetTempPathA(MAX_PATH, sz);
        m_strOrdner.Format("%svelk_csv_%lu", sz, ::GetCurrentProcessId());
        ::CreateDirectoryA(m_strOrdner, NULL);
        m_strDatei = m_strOrdner + "\\export.csv";
    }

    void TearDown() override
    {
        // The hooks are global and would otherwise lead the next user to data of a finished test.
        // They are cleared before the document goes.
        g_ModelHooks.pfnGetDocDaten = NULL;
        g_ModelHooks.pfnGetAdditionalBaudrates = NULL;
        s_pDaten = nullptr;
        m_pDoc.reset();
        m_pApp.reset();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, CString("Software\\") + m_strKey);
        // RemoveDirectory only removes an empty folder. Dateien returns a finished list of names,
        // so nothing is deleted while the search is still running.
        for (const std::string& str : Dateien())
            ::DeleteFileA((m_strOrdner + "\\" + str.c_str()));
        ::RemoveDirectoryA(m_strOrdner);
    }

    // Builds the project behind the expected files projekt_a and projekt_b. A change to any
    // exported value here needs the same change in the files of both languages.
    static CTestDaten* BaueProjekt()
    {
        CTestDaten* p = new CTestDaten;
        p->SetSegmentname("Halle 3 / Linie A");
        p->SetKundendaten(_STRUCT_KUNDENDATEN{"Muster GmbH", "Hauptstraße 5", "12345 Musterstadt", "Deutschland"});
        p->SetKritQualitaetswert(70);
        p->SetBusauslastung(12, 25, 40);
        // A rate of -1.0 and a count of 0xFFFF stand for "no value" and are exported as "-",
        // whereas 0 is a real value.
        p->SetErrorFrames(_STRUCT_ERRORFRAME_WERTE{1234.0, -1.0, {0, 0xFFFF, 3, 0xFFFF, 7, 9}});

        _STRUCT_VERDRAHTUNGSTEST_DATEN vt = VerdrahtungstestLeer();
        vt.bDurchgefuehrt = 1;
        vt.adw3[VT_VERSORGUNG_GEMESSEN] = 1;
        vt.adw3[VT_SCHIRM_GEMESSEN] = 1;
        vt.adw5[VT_SCHLEIFE_CAN] = 1234;
        vt.adw5[VT_SCHLEIFE_VERSORGUNG] = 5678;
        vt.adw5[VT_TERMINIERUNG_ENDE] = 120000;
        vt.adw5[VT_TERMINIERUNG_ANFANG] = 60400;
        vt.d = 123.4;
        p->SetVerdrahtungstestDaten(vt);

        CMessungenListe* pMessungen = p->GetMessungenListe();
        // The times are Unix seconds: 1717243205 is 1 June 2024, 12:00:05 UTC. The last
        // measurement carries a time stamp of zero.
        pMessungen->AddMessung(_STRUCT_MESSUNG_INTERN{1, 1, "", "Schaltschrank 1", {1700000000, 0}});
        pMessungen->AddMessung(_STRUCT_MESSUNG_INTERN{2, 2, "", "Klemmkasten", {1704067200, 0}});
        pMessungen->AddMessung(_STRUCT_MESSUNG_INTERN{3, 3, "", "Verteiler", {1717243205, 0}});
        pMessungen->AddMessung(_STRUCT_MESSUNG_INTERN{4, 4, "", "Altbestand", {0, 0}});
        CTeilnehmerListe* pListe = p->GetTeilnehmerListe();
        // Measurement 3 gets an online-trigger object that stays without a recording; the test of
        // the empty recording relies on it. Measurement 1 has no such object, which the same test
        // uses as well.
        pListe->CreateMessObjekte(3, MESSART_ONLINETRIGGER);
        const DWORD adwID[2] = {0x100, 0x98FF0011};
        p->AddTeilnehmer(-1, &adwID[0]);
        p->AddTeilnehmer(-1, &adwID[1]);
        // The third node has no identifier, and like the second it is given no name here.
        p->AddTeilnehmer(-1, NULL);
        pListe->GetTeilnehmer(0)->SetName("Steuerung");

        // Measurement 1: quality values.
        CMessObjekt* pQ0 = pListe->GetTeilnehmer(0)->GetMessObjektByID(1);
        CMessObjekt* pQ1 = pListe->GetTeilnehmer(1)->GetMessObjektByID(1);
        // The last reading, 85, is neither the smallest (80) nor the largest (90), so an export
        // that mixed up the three would differ from the expected file.
        for (int n : {80, 90, 85})
            pQ0->SetQualitaetsfaktorDaten(M3(n));
        // 65 lies below the critical quality value of 70 set above, and the reading after it is a
        // timeout.
        pQ1->SetQualitaetsfaktorDaten(M3(65));
        pQ1->SetQualitaetsfaktorDaten(M3(0, TRUE));

        // Standard measurement: signal/noise margin and the online trigger.
        M2(pListe->GetTeilnehmer(0)->GetMessObjektByID(0), 88, 1800, 10, 20);
        M2(pListe->GetTeilnehmer(1)->GetMessObjektByID(0), 75, 1200, 16, 20);
        CMessObjektOnlinetrigger* pOT = AsOnlinetrigger(pListe->GetOnlineTriggerMessObjektByID(0));
        // A missing object is reported but does not end the setup: ASSERT cannot be used in a
        // function returning a pointer, so the if guards the access.
        EXPECT_NE(pOT, nullptr);
        if (pOT != nullptr) {
            _STRUCT_AUFZEICHNUNG* pA = pOT->GetKanaele();
            pA->Startzeit = _STRUCT_ZEITSTEMPEL{1717243205, 500};
            pA->wAufloesung = 100;
            pA->dwSlots = 600;
            const struct
            {
                // k is the channel's index in Kanal, and wechsel lists the slots at which its
                // state changes. With 600 slots the positions stay below 600; 0 and 599 test the
                // two ends. The lists cover no change as well as odd and even numbers of changes.
                int k;
                const char* pszSchwelle;
                std::vector<DWORD> wechsel;
            } kanaele[] = {
                {0, "\x95", {100, 160}},
                {4, " 70 %", {0, 30, 590}},
                {5, "1.60 V", {}},
                {6, "14/64", {599}},
                {7, "", {}},
            };
            for (const auto& k : kanaele) {
                pA->Kanal[k.k].bEingeschaltet = 1;
                pA->Kanal[k.k].strGrenzwert = k.pszSchwelle;
                for (DWORD dw : k.wechsel)
                    pA->Kanal[k.k].daWechsel.Add(dw);
            }
            // A channel that is off is not written, whatever it holds.
            pA->Kanal[2].strGrenzwert = "x";
            pA->Kanal[2].daWechsel.Add(5);
        }
        return p;
    }

    // Write receives just a path, the document and a measurement id, so the switches travel
    // through the project data. A test that swaps the document's data must therefore update
    // m_pDaten too, or its settings end up in the wrong object.
    std::string Export(const _STRUCT_CSVEXPORTEINSTELLUNGEN& e, int nMessungID)
    {
        m_pDaten->SetCSVExportEinstellungen(e);
        CCSVDatei datei;
        EXPECT_TRUE(datei.Write(m_strDatei, m_pDoc.get(), nMessungID));
        return LeseDatei((LPCTSTR)m_strDatei);
    }

    // Lists the whole folder, so that a test can show that an export leaves nothing beside its
    // target, such as a temporary file. The order is that of the file system; the tests compare
    // with a single name only.
    std::vector<std::string> Dateien()
    {
        std::vector<std::string> v;
        WIN32_FIND_DATAA fd;
        HANDLE h = ::FindFirstFileA(m_strOrdner + "\\*", &fd);
        if (h == INVALID_HANDLE_VALUE)
            return v;
        do {
            if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0)
                v.push_back(fd.cFileName);
        } while (::FindNextFileA(h, &fd));
        ::FindClose(h);
        return v;
    }

    CString m_strKey;
    std::unique_ptr<CWinApp> m_pApp;
    std::unique_ptr<CTestDoc> m_pDoc;
    // The same object that the document and s_pDaten refer to; the fixture does not delete it
    // itself.
    CTestDaten* m_pDaten = nullptr;
    CString m_strOrdner;
    CString m_strDatei;
};

} // namespace

TEST_F(CSVExport, SampleProjectMatchesTheExpectedFiles)
{
    // Everything switched on; the signal/noise and online-trigger sections
    // are not available for this measurement.
    EXPECT_EQ(Erwartet("projekt_a"), Export(Einstellungen({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {5, 6, 7, 8, 9}), 1));
    // Measurement 0 is the standard measurement, which holds the signal/noise and online-trigger
    // data that measurement 1 lacks.
    EXPECT_EQ(Erwartet("projekt_b"), Export(Einstellungen({10, 11}, ALLE_VERFUEGBAR), 0));

    // The document's export writes the measurement of its output selection.
    m_pDaten->SetCSVExportEinstellungen(Einstellungen({10, 11}, ALLE_VERFUEGBAR));
    // ExportCSV takes no measurement id, so the selection must be set first. 0 picks the
    // measurement of projekt_b.
    m_pDoc->SetAusgabeAuswahl(0, -1);
    ASSERT_TRUE(m_pDoc->ExportCSV(m_strDatei));
    EXPECT_EQ(Erwartet("projekt_b"), LeseDatei((LPCTSTR)m_strDatei));
    EXPECT_EQ(std::vector<std::string>{"export.csv"}, Dateien());
}

TEST_F(CSVExport, EachSwitchWritesItsSectionOnlyWithItsAvailability)
{
    const std::vector<std::string> a = Bloecke(Erwartet("projekt_a"));
    const std::vector<std::string> b = Bloecke(Erwartet("projekt_b"));
    // One project block, one measurement block and nine sections make 11; one measurement block
    // and two sections make 3. The lambdas below index without a check, so a wrong count has to
    // end the test here.
    ASSERT_EQ(11u, a.size());
    ASSERT_EQ(3u, b.size());
    // Blocks of the files: a = project file, measurement 1, sections 1..9; b = standard measurement, sections 10, 11.
    auto abschnitt = [&](int k) { return k < 10 ? a[k + 1] : b[k - 9]; };
    auto messung = [&](int k) { return k < 10 ? a[1] : b[0]; };
    // Switches below 10 are tested with measurement 1, the other two with the standard
    // measurement.
    auto id = [](int k) { return k < 10 ? 1 : 0; };

    // All off: the measurement block alone, three rows and two empty lines.
    EXPECT_EQ(a[1], Export(Einstellungen({}, ALLE_VERFUEGBAR), 1));
    // The block has five line ends; without those of the two empty lines, three rows remain.
    EXPECT_EQ(3, std::count(a[1].begin(), a[1].end(), '\n') - 2);

    for (int k = 0; k < CSV_SCHALTER; k++) {
        // The project-file block of switch 0 stands in front of the measurement block, while the
        // other sections follow it.
        const std::string strErwartet = k == 0 ? a[0] + a[1] : messung(k) + abschnitt(k);
        EXPECT_EQ(strErwartet, Export(Einstellungen({k}, ALLE_VERFUEGBAR), id(k))) << "switch " << k;
        // Availability alone writes nothing.
        EXPECT_EQ(messung(k), Export(Einstellungen({}, ALLE_VERFUEGBAR), id(k))) << "switch " << k;
        if (k >= CSV_ERSTER_MIT_VERFUEGBARKEIT) {
            // Everything except switch k is available, so its section must be missing although it
            // is switched on.
            std::vector<int> ohne;
            for (int v : ALLE_VERFUEGBAR)
                if (v != k)
                    ohne.push_back(v);
            EXPECT_EQ(messung(k), Export(Einstellungen({k}, ohne), id(k))) << "switch " << k;
        }
    }
}

TEST_F(CSVExport, MaximaCountOnlyWithTheirCurrentValue)
{
    const struct
    {
        // Minimum, current value and maximum. For the bus load 255 means no value, but a maximum
        // is judged by the current value: {10, 255, 40} hides the 40, while {10, 20, 255} prints
        // 255 as a number.
        BYTE ab[3];
        const char* psz[3];
    } faelle[] = {
        {{10, 255, 40}, {"10", "-", "-"}},
        {{255, 255, 0}, {"-", "-", "-"}},
        {{10, 20, 255}, {"10", "20", "255"}},
    };
    for (const auto& f : faelle) {
        m_pDaten->SetBusauslastung(f.ab[0], f.ab[1], f.ab[2]);
        // The six counts alternate between the two groups of rows: indices 0, 2 and 4 appear under
        // text 266 and take the triple. The odd ones belong to text 267 and hold other numbers, so
        // a mix-up shows.
        m_pDaten->SetErrorFrames(_STRUCT_ERRORFRAME_WERTE{-1.0, 5.0, {f.ab[0], 1, f.ab[1], 2, f.ab[2], 3}});
        const std::string str = Export(Einstellungen({4}, {}), 1);
        const std::string strLast = S(291) + ":;" + S(262) + ":;" + f.psz[0] + "\r\n;" + S(265) + ":;" + f.psz[1]
                                    + "\r\n;" + S(263) + ":;" + f.psz[2] + "\r\n";
        EXPECT_NE(std::string::npos, str.find(strLast)) << str;
        // The error-frame rates follow the same rule (255 is a rate here, 0xFFFF none).
        const std::string strAktiv = S(266) + ";" + S(325) + ":;-\r\n;" + S(300) + ":;" + std::to_string(f.ab[0])
                                     + "\r\n;" + S(324) + ":;" + std::to_string(f.ab[1]) + "\r\n;" + S(323) + ":;"
                                     + std::to_string(f.ab[2]) + "\r\n";
        EXPECT_NE(std::string::npos, str.find(strAktiv)) << str;
        EXPECT_NE(std::string::npos, str.find(S(267) + ";" + S(325) + ":;5\r\n")) << str;
    }
    // Index 4 holds a maximum of 40, yet its current value at index 2 is 0xFFFF, so "-" is
    // expected. A total rate of 0.0 is printed as 0, unlike the -1.0 above.
    m_pDaten->SetErrorFrames(_STRUCT_ERRORFRAME_WERTE{0.0, 0.0, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 40, 0}});
    const std::string str = Export(Einstellungen({4}, {}), 1);
    EXPECT_NE(std::string::npos, str.find(";" + S(323) + ":;-\r\n\r\n" + S(267) + ";" + S(325) + ":;0\r\n")) << str;
}

TEST_F(CSVExport, BaudRateInWholeKilobits)
{
    s_Zusatz.RemoveAll();
    s_Zusatz.Add(_STRUCT_BAUDRATE_ENTRY{"33.333 kBit/s", 33333, "", 0, 1900, 1940});
    g_ModelHooks.pfnGetAdditionalBaudrates = Zusatz;
    // The document, the fixture and the hook's static are switched together, since Export writes
    // its settings to m_pDaten and the model reads through the hook.
    CTestDaten* p = new CTestDaten;
    m_pDoc->SetzeDaten(p);
    m_pDaten = p;
    s_pDaten = p;
    // The one added rate comes after the 11 built-in ones, so it has index 11. The cases below
    // depend on that position.
    ASSERT_EQ(12, p->GetBaudrateCount());
    const struct
    {
        int nIndex;
        // The rate is exported without its fraction: 33333 bit/s become 33.
        const char* psz;
    } faelle[] = {{5, "125"}, {11, "33"}, {9, "1000"}, {1, "10"}};
    for (const auto& f : faelle) {
        p->SetBaudrateIndex(f.nIndex);
        const std::string str = Export(Einstellungen({3}, {}), 1);
        // The three line ends after the number tie the match to the end of the block, so "10"
        // cannot match the start of "1000".
        EXPECT_NE(std::string::npos, str.find(S(260) + ":;" + f.psz + "\r\n\r\n\r\n")) << str;
    }
}

TEST_F(CSVExport, WiringTestResultTexts)
{
    // Builds a finished test result from the error flag, the error class, the two shorted lines
    // and the list of broken lines.
    auto vt = [](DWORD bFehler, DWORD dwKlasse, DWORD a, DWORD b, std::vector<DWORD> bruch) {
        _STRUCT_VERDRAHTUNGSTEST_DATEN d = VerdrahtungstestLeer();
        d.bDurchgefuehrt = 1;
        d.bFehler = bFehler;
        d.adw3[VT_FEHLERKLASSE] = dwKlasse;
        d.adw7[VT_FEHLERLEITUNG_A] = a;
        d.adw7[VT_FEHLERLEITUNG_B] = b;
        for (DWORD dw : bruch)
            d.adw7[VT_LEITUNGSBRUCH + dw] = dw;
        return d;
    };
    const DWORD X = VT_KEIN_WERT;
    const bool de = IsGerman();
    // The line numbers run from 0 to 4: CAN_H, CAN_L, CAN_SHLD, CAN_V+, CAN_V-. The first case has
    // class 4 but no error flag and still counts as passed, so the flag decides before the class.
    const struct
    {
        _STRUCT_VERDRAHTUNGSTEST_DATEN d;
        const char* psz;
    } faelle[] = {
        {vt(0, 4, X, X, {}), de ? "Verdrahtungstest erfolgreich bestanden" : "Wiring Test successfully completed"},
        {vt(1, 1, 0, 2, {}),
         de ? "Beim Kurzschlusstest ist ein Widerstand zwischen CAN_H und CAN_SHLD festgestellt worden."
            : "Short-circuit test: A resistor between CAN_H and CAN_SHLD was found."},
        {vt(1, 1, 3, 4, {}),
         de ? "Beim Kurzschlusstest ist ein Widerstand zwischen CAN_V+ und CAN_V- festgestellt worden."
            : "Short-circuit test: A resistor between CAN_V+ and CAN_V- was found."},
        {vt(1, 3, X, X, {0, 1}),
         de ? "Beim Leitungsbruchtest ist eine Unterbrechnung bei CAN_H, CAN_L festgestellt worden."
            : "Line-break test: An interrupt at CAN_H, CAN_L was found."},
        {vt(1, 3, X, X, {4}), de ? "Beim Leitungsbruchtest ist eine Unterbrechnung bei CAN_V- festgestellt worden."
                                 : "Line-break test: An interrupt at CAN_V- was found."},
        // another class with the error flag: no text; a damaged line number: "-"
        {vt(1, 6, X, X, {}), ""},
        {vt(1, 1, 9, 1, {}), de ? "Beim Kurzschlusstest ist ein Widerstand zwischen - und CAN_L festgestellt worden."
                                : "Short-circuit test: A resistor between - and CAN_L was found."},
    };
    // The connector number must not change the text, not even a number as high as 99.
    for (const auto& f : faelle)
        for (int nStecker : {0, 5, 99})
            EXPECT_EQ(CString(f.psz), CSVVerdrahtungstestErgebnis(f.d, nStecker));

    // A fault writes the result row only; without supply lines their loop is "-".
    m_pDaten->SetVerdrahtungstestDaten(faelle[3].d);
    std::string str = Export(Einstellungen({6}, {6}), 1);
    EXPECT_NE(std::string::npos, str.find(S(314) + ":;" + faelle[3].psz + "\r\n\r\n\r\n")) << str;
    _STRUCT_VERDRAHTUNGSTEST_DATEN ok = VerdrahtungstestLeer();
    ok.bDurchgefuehrt = 1;
    // The supply loop holds a value, but the flag VT_VERSORGUNG_GEMESSEN that the sample project
    // sets is not set here, so the value must not be exported.
    ok.adw5[VT_SCHLEIFE_VERSORGUNG] = 5678;
    m_pDaten->SetVerdrahtungstestDaten(ok);
    str = Export(Einstellungen({6}, {6}), 1);
    EXPECT_NE(std::string::npos,
              str.find(S(313) + ":;-\r\n" + S(309) + ":;-\r\n" + S(310) + ":;-\r\n" + S(311) + ":;-\r\n\r\n\r\n"))
        << str;
}

TEST_F(CSVExport, UnknownMeasurementAndEmptyRecording)
{
    // A measurement the list does not hold: no location, no time; nodes without objects: empty fields.
    std::string str = Export(Einstellungen({9}, {9}), 77);
    // Position 0 matters: with switch 0 off, the measurement block opens the file.
    EXPECT_EQ(0u, str.find(S(264) + ":;\r\n" + S(274) + ":;-\r\n" + S(275) + ":;-\r\n\r\n\r\n")) << str;
    EXPECT_NE(std::string::npos, str.find("Steuerung;;;;\r\n")) << str;

    // A recording without slots has no share.
    CMessObjektOnlinetrigger* pOT = AsOnlinetrigger(m_pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjektByID(3));
    // ASSERT ends the test before the pointer is used below.
    ASSERT_NE(pOT, nullptr);
    // Nothing has set dwSlots for this recording, so the share would divide by zero; 0/0 (0.00 %)
    // is expected instead.
    pOT->GetKanaele()->Kanal[1].bEingeschaltet = 1;
    pOT->GetKanaele()->Kanal[4].bEingeschaltet = 1;
    pOT->GetKanaele()->Kanal[4].strGrenzwert = "100 %";
    // A threshold shorter than its unit (a damaged file) leaves nothing.
    pOT->GetKanaele()->Kanal[6].bEingeschaltet = 1;
    pOT->GetKanaele()->Kanal[6].strGrenzwert = "/6";
    str = Export(Einstellungen({11}, {11}), 3);
    // Channel 1 has no threshold and shows "-". Channel 4 loses its unit, so "100 %" becomes 100,
    // and channel 6 ends up with an empty field.
    EXPECT_NE(std::string::npos, str.find("\r\n1;" + S(316) + ";-;0/0 (0.00 %)\r\n4;" + S(319)
                                          + ";100;0/0 (0.00 %)\r\n6;" + S(321) + ";;0/0 (0.00 %)\r\n\r\n\r\n"))
        << str;
    // No online-trigger object for the measurement: the title alone.
    const std::string strBanner = std::string(63, '*') + "\r\n";
    EXPECT_EQ(Bloecke(Erwartet("projekt_a"))[1] + strBanner + S(290) + ":\r\n" + strBanner + "\r\n\r\n\r\n",
              Export(Einstellungen({11}, {11}), 1));
}

// The tester's section holds the running program's contact data, which may
// differ from what the profile holds.
TEST_F(CSVExport, TesterSectionTakesTheRunningProgramsContactData)
{
    // Skips the first eight characters of the requested name, so that only its ending, such as
    // Name or Company, follows "Laufend".
    g_pfnKontaktText = [](LPCTSTR pszName) { return CString("Laufend ") + (pszName + 8); };
    const std::string str = Export(Einstellungen({2}, {}), 1);
    // TearDown does not reset this global hook, so it is cleared as soon as the export is done.
    g_pfnKontaktText = NULL;
    EXPECT_NE(std::string::npos,
              str.find("Laufend Name\r\nLaufend Company\r\nLaufend Street\r\nLaufend Town\r\nLaufend Country\r\n"
                       + S(255) + ": Laufend Phone\r\n" + S(256) + ": Laufend EMail\r\n"))
        << str;
}

TEST_F(CSVExport, TargetThatCannotBeWrittenIsLeftAlone)
{
    // Write is called directly in this test because the Export helper expects success.
    m_pDaten->SetCSVExportEinstellungen(Einstellungen({0, 1, 2}, {}));
    CCSVDatei datei;

    // A folder that does not exist.
    const CString strFehlt = m_strOrdner + "\\fehlt\\export.csv";
    EXPECT_FALSE(datei.Write(strFehlt, m_pDoc.get(), 1));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strFehlt));

    // A file another program holds open: the export fails and the file keeps its content.
    {
        // The temporary stream closes at the end of this statement, so the file is free again
        // before CreateFile opens it. Binary mode keeps the line end as written.
        std::ofstream((LPCTSTR)m_strDatei, std::ios::binary) << "alt;1\r\n";
        // A share mode of 0 refuses every other open until the handle is closed, which is why the
        // content is read only after CloseHandle.
        HANDLE h = ::CreateFileA(m_strDatei, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        EXPECT_FALSE(datei.Write(m_strDatei, m_pDoc.get(), 1));
        ::CloseHandle(h);
        EXPECT_EQ("alt;1\r\n", LeseDatei((LPCTSTR)m_strDatei));
        EXPECT_EQ(std::vector<std::string>{"export.csv"}, Dateien());
    }

    // A longer old file is replaced as a whole.
    std::ofstream((LPCTSTR)m_strDatei, std::ios::binary) << std::string(5000, 'x');
    // The new export is shorter than the 5000 old bytes, so a file that was merely overwritten
    // from the start would keep a tail of x.
    const std::string str = Export(Einstellungen({}, {}), 1);
    EXPECT_EQ(Bloecke(Erwartet("projekt_a"))[1], str);
    EXPECT_EQ(std::vector<std::string>{"export.csv"}, Dateien());

    // No document or no name: nothing.
    EXPECT_FALSE(datei.Write(m_strDatei, NULL, 1));
    EXPECT_FALSE(datei.Write("", m_pDoc.get(), 1));
    EXPECT_FALSE(VELKExportCSV(NULL, m_strDatei));
}

TEST_F(CSVExport, WriteStringPassesFileErrorsOn)
{
    std::ofstream((LPCTSTR)m_strDatei, std::ios::binary) << "x";
    CTestDatei datei;
    // Opened for reading only, so the write inside WriteString fails and CFile reports it with a
    // CFileException.
    ASSERT_TRUE(datei.Datei().Open(m_strDatei, CFile::modeRead | CFile::shareDenyNone));
    bool bAusnahme = false;
    try {
        datei.WriteString("abc");
    } catch (CFileException* e) {
        bAusnahme = true;
        // MFC throws its exceptions as pointers; the handler that does not pass one on has to free
        // it with Delete.
        e->Delete();
    }
    EXPECT_TRUE(bAusnahme);
    // Closed first, so that the check reads the file as it is left on disk.
    datei.Datei().Close();
    EXPECT_EQ("x", LeseDatei((LPCTSTR)m_strDatei));
}
