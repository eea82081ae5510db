// The wiring-test machine against the emulated tester and its cable model.
#include "device/tests/LinkFixture.h"

#include "service/VerdrahtungstestAblauf.h"
#include "model/MessObjekt.h"
#include "model/VELKDocDaten.h"

#include <cfloat>

namespace {

EMU_TESTER_CONFIG Schnell()
{
    EMU_TESTER_CONFIG c;
    c.dwHoldMs = 0;
    return c;
}

// Stands in for the wizard around the machine and keeps what it reports in plain fields that the
// tests read afterwards. No real timer runs behind it: StarteTimer and StoppeTimer just switch
// bTimer, and the tests call OnTimer themselves.
struct Umgebung : CVerdrahtungstestUmgebung
{
    BOOL bVersorgung = TRUE;
    BOOL bSchirm = TRUE;
    BOOL bDebug = TRUE;
    BOOL bTimer = FALSE;
    std::vector<int> seiten;
    int nAbbrechen = 0;
    int nFortschritt = 0;
    int nBereich = -1;
    std::string log;

    void GetOptionen(BOOL& v, BOOL& s) override
    {
        v = bVersorgung;
        s = bSchirm;
    }
    void StarteTimer() override { bTimer = TRUE; }
    void StoppeTimer() override { bTimer = FALSE; }
    void AktiviereSeite(int n) override { seiten.push_back(n); }
    void StarteFortschritt(int n) override
    {
        nBereich = n;
        nFortschritt = 0;
    }
    void SchritteFortschritt() override { nFortschritt++; }
    void Abbrechen() override { nAbbrechen++; }
    BOOL HatDebugFenster() override { return bDebug; }
    void DebugAusgabe(LPCTSTR psz) override { log += psz; }
    // The project's snapshots, as the wizard sheet keeps them.
    CVELKDocDatenCAN daten;
    void SetSchnappschuss(WORD w, const _STRUCT_VERDRAHTUNGSTEST_DATEN& d) override
    {
        daten.SetVerdrahtungstestSchnappschuss(w, d);
    }
    _STRUCT_VERDRAHTUNGSTEST_DATEN GetSchnappschuss(WORD w) override
    {
        return daten.GetVerdrahtungstestSchnappschuss(w);
    }
};

class Verdrahtung : public LinkTest
{
protected:
    // The bytes run from 0xA0 to 0xB5, each different, so a lost or shifted register shows in the
    // comparison of the pulse request.
    Verdrahtung() : LinkTest(Schnell()), geraet(link)
    {
        for (int i = 0; i < 22; i++)
            reg[i] = (BYTE)(0xA0 + i);
    }

    // The base class sets up first, then the cable gets its values. 250 m at 0.07 Ohm/m is 17.5
    // Ohm per line, so a loop out and back reads 35 Ohm.
    void SetUp() override
    {
        LinkTest::SetUp();
        tester.Cable().SetLaenge(250.0);
        tester.Cable().SetOhmProMeter(0.07);
    }

    // Ticks until the machine waits (state 0) or gives up.
    void Laufe(CVerdrahtungstestAblauf& a)
    {
        // Three things end the loop: state 0, a stopped timer or 5000 ticks. The check after it
        // tells the first from the other two. A failing ASSERT leaves just this method, so the
        // calling test goes on.
        for (int i = 0; i < 5000 && a.GetZustand() != 0 && umgebung.bTimer; i++)
            a.OnTimer();
        ASSERT_EQ(0, a.GetZustand());
    }

    // The page the user sees next, with the far end wired as that page asks.
    void Verdrahte(int seite)
    {
        CEmuCable& c = tester.Cable();
        // Pages 2 and 3 both keep the termination at the far end; page 3 adds the one at the
        // beginning, so the two lie in parallel there.
        c.SetFernende(seite == 0   ? EMU_FERNENDE_OFFEN
                      : seite == 1 ? EMU_FERNENDE_KURZSCHLUSSSTECKER
                                   : EMU_FERNENDE_TERMINIERUNG);
        c.SetTerminierungAnfang(seite == 3);
    }

    // Runs up to the given number of pages from an empty record. Each page is wired before Next,
    // since the measurements that Next starts must already find that wiring. A fault takes the
    // machine straight to page 4, and the loop then stops, as that page has nothing left to
    // measure.
    _STRUCT_VERDRAHTUNGSTEST_DATEN Durchlauf(CVerdrahtungstestAblauf& a, int seiten)
    {
        a.Init(VerdrahtungstestLeer(), FALSE);
        for (int s = 0; s < seiten; s++) {
            Verdrahte(s);
            a.OnWizardNext();
            Laufe(a);
            if (a.GetSeite() == 4)
                break;
        }
        return a.GetDaten();
    }

    CServiceGeraetLink geraet;
    Umgebung umgebung;
    BYTE reg[22];
};

TEST_F(Verdrahtung, IntactCableGivesLengthLoopsAndTerminations)
{
    CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = Durchlauf(a, 4);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), umgebung.seiten);
    EXPECT_EQ(0, umgebung.nAbbrechen);
    EXPECT_EQ(1u, d.bDurchgefuehrt);
    EXPECT_EQ(0u, d.bFehler);
    EXPECT_EQ(0xFFFF, d.w);
    // A full run without a fault leaves 7 here, so bFehler has to be read first; the fault tests
    // get 1 for a short circuit and 3 for an open line.
    EXPECT_EQ(7u, d.adw3[VT_FEHLERKLASSE]);
    // 250 m: the reflection comes 126 samples after the pulse; with the start
    // level 50 of the later pulses the start is found one sample later than
    // with 32, so the kept measurements give 2 x 125 - 1.5.
    EXPECT_DOUBLE_EQ(248.5, d.d);
    EXPECT_NEAR(35000.0, d.adw5[VT_SCHLEIFE_CAN], 2.0); // 2 x 250 m x 70 mOhm/m
    EXPECT_NEAR(35000.0, d.adw5[VT_SCHLEIFE_VERSORGUNG], 2.0);
    EXPECT_NEAR(120000.0, d.adw5[VT_TERMINIERUNG_ENDE], 2.0);
    // The tolerance is wider because this value is worked out of a parallel reading. That reading
    // is about 67636 milliohms, and one milliohm of rounding in it moves the result by (120000 /
    // 67636) squared, about 3 milliohms.
    EXPECT_NEAR(120000.0, d.adw5[VT_TERMINIERUNG_ANFANG], 50.0);
    for (int l = 0; l < 5; l++)
        EXPECT_EQ(0xFFFFFFFFu, d.adw7[VT_LEITUNGSBRUCH + l]);
    EXPECT_EQ(4, a.GetSeite());
    EXPECT_EQ(32, a.GetHistorie()[0]);
    EXPECT_EQ(30, a.GetHistorie()[1]);
    EXPECT_FALSE(umgebung.bTimer);
    // Measurement 1 is left out of the mean; the other three agree, so none of them is dropped as
    // an outlier.
    EXPECT_NE(std::string::npos, umgebung.log.find("Mittelwertbildung aus Messung: 2, 3, 4, \r\n"));
    EXPECT_NE(std::string::npos, umgebung.log.find("********* Ergebnisse *********\r\n"));
}

TEST_F(Verdrahtung, RequestsOnTheWireAreByteExact)
{
    CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
    a.Init(VerdrahtungstestLeer(), FALSE);
    Verdrahte(0);
    a.OnWizardNext();
    Laufe(a);
    std::vector<std::vector<BYTE>> m6, m4;
    // Byte 6 of a frame holds the command and the parameters compared here start at byte 8. 0x25
    // starts an M6 measurement, 0x1C an M4 pulse; the first page has ten of the one kind, steps 0
    // to 9, and four of the other, steps 10 to 13.
    for (const auto& f : tester.GetFrames()) {
        if (f[6] == 0x25)
            m6.emplace_back(f.begin() + 8, f.end());
        if (f[6] == 0x1C)
            m4.emplace_back(f.begin() + 8, f.end());
    }
    ASSERT_EQ(10u, m6.size());
    ASSERT_EQ(4u, m4.size());
    // The expected block is the first table row: step 0, 30 characters with a closing zero, group
    // 0 and the switch code 0x1041, low byte first. In that code bit 0 is CAN_H on one side and
    // bit 6, 0x20 shifted by 1, is CAN_L on the other.
    std::vector<BYTE> erwartet = {0x00};
    for (char c : std::string("Kurzschluss CAN_H  - CAN_L    "))
        erwartet.push_back((BYTE)c);
    erwartet.insert(erwartet.end(), {0x00, 0x00, 0x41, 0x10});
    EXPECT_EQ(erwartet, m6[0]);
    // The first pulse starts with 32 and 128, the next with the levels of the analysis.
    std::vector<BYTE> p(reg, reg + 22);
    p.push_back(0x20);
    p.push_back(0x80);
    EXPECT_EQ(p, m4[0]);
    p[22] = 50;
    EXPECT_EQ(p, m4[1]);
    EXPECT_EQ(std::string::npos, umgebung.log.find("Noch"));
    EXPECT_NE(std::string::npos, umgebung.log.find("Messung  0 Kurzschluss CAN_H  - CAN_L     : R[Ohm] = -\r\n"));
    // The fine length follows from the counter: (503 - 3) / 2 = 250 m. The search for it starts at
    // this line's position, so the text of an earlier measurement cannot match.
    size_t at = umgebung.log.find("Messung 10 Leitungslaengenmessung         : HispeedCounter = 503, Grob: ");
    ASSERT_NE(std::string::npos, at);
    std::string fein = std::string(", Fein: ") + (LPCTSTR)LocalizeDecimalPoint("250 m") + "\r\n";
    EXPECT_EQ(fein, umgebung.log.substr(umgebung.log.find(", Fein: ", at), fein.size()));
}

TEST_F(Verdrahtung, ShortCircuitEndsAtTheResultPageAndBackRestoresTheRecord)
{
    tester.Cable().SetKurzschluss(EMU_LEITUNG_CAN_L, EMU_LEITUNG_CAN_SHLD, 10.0);
    CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = Durchlauf(a, 1);
    EXPECT_EQ((std::vector<int>{0, 4}), umgebung.seiten);
    EXPECT_EQ(1u, d.bFehler);
    EXPECT_EQ(1u, d.adw3[VT_FEHLERKLASSE]);
    EXPECT_EQ(1u, d.adw7[VT_FEHLERLEITUNG_A]);
    EXPECT_EQ(2u, d.adw7[VT_FEHLERLEITUNG_B]);
    // The step count after the whole group of ten, not the step that found the fault; CAN_L and
    // CAN_SHLD are measured in step 4.
    EXPECT_EQ(10, d.w);
    EXPECT_EQ(10000u, d.adw5[VT_MESSWERT]);
    EXPECT_EQ(DBL_MAX, d.d); // no cable length measured
    EXPECT_EQ(0, a.OnWizardBack());
    _STRUCT_VERDRAHTUNGSTEST_DATEN leer = VerdrahtungstestLeer();
    EXPECT_EQ(0, memcmp(&leer, &a.GetDaten(), sizeof(leer)));
    EXPECT_EQ(0, a.GetSchritt());
}

TEST_F(Verdrahtung, OpenLineIsFoundWithTheShortingPlug)
{
    tester.Cable().SetUnterbrechung(EMU_LEITUNG_CAN_L);
    CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = Durchlauf(a, 4);
    EXPECT_EQ((std::vector<int>{0, 1, 4}), umgebung.seiten);
    EXPECT_EQ(1u, d.bFehler);
    EXPECT_EQ(3u, d.adw3[VT_FEHLERKLASSE]);
    EXPECT_EQ(24, d.w);
    EXPECT_EQ(0xFFFFFFFFu, d.adw5[VT_MESSWERT]);
    // A broken line stores its own number at its own place, here 1 for CAN_L; 0xFFFFFFFF stands
    // for an intact line.
    DWORD broken[5] = {0xFFFFFFFF, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    for (int l = 0; l < 5; l++)
        EXPECT_EQ(broken[l], d.adw7[VT_LEITUNGSBRUCH + l]);
    // Back returns to the first step of page 2 with the record of its Next.
    _STRUCT_VERDRAHTUNGSTEST_DATEN vorher = a.GetDaten();
    EXPECT_EQ(1, a.OnWizardBack());
    EXPECT_EQ(14, a.GetSchritt());
    EXPECT_EQ(0u, a.GetDaten().bFehler);
    // The length was measured on page 0 and belongs to the record saved at the second Next, so
    // Back keeps it while the fault goes.
    EXPECT_DOUBLE_EQ(248.5, a.GetDaten().d);
    EXPECT_NE(0, memcmp(&vorher, &a.GetDaten(), sizeof(vorher)));
}

TEST_F(Verdrahtung, SnapshotsStayWithTheProjectForTheNextRun)
{
    _STRUCT_VERDRAHTUNGSTEST_DATEN alt = VerdrahtungstestLeer();
    alt.bDurchgefuehrt = 1;
    alt.d = 77.0;
    {
        // This machine ends with the block, so what the second one finds after Back can come from
        // umgebung.daten alone.
        CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
        a.Init(alt, FALSE);
        Verdrahte(0);
        a.OnWizardNext();
        Laufe(a);
        ASSERT_EQ(1, a.GetSeite());
    }
    _STRUCT_VERDRAHTUNGSTEST_DATEN seite1 = umgebung.daten.GetVerdrahtungstestSchnappschuss(0);
    EXPECT_EQ(0, memcmp(&alt, &seite1, sizeof(alt)));
    // The results shown again later: Back goes to the first page with the
    // record its Next left in the project.
    CVerdrahtungstestAblauf b(&geraet, &umgebung, reg, NULL);
    b.Init(VerdrahtungstestLeer(), TRUE);
    EXPECT_EQ(0, b.OnWizardBack());
    EXPECT_EQ(0, memcmp(&alt, &b.GetDaten(), sizeof(alt)));
}

TEST_F(Verdrahtung, AutomaticFarEndPassesWithoutRewiring)
{
    // Nobody rewires the far end: the cable model follows the pages itself.
    CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
    a.Init(VerdrahtungstestLeer(), FALSE);
    for (int s = 0; s < 4 && a.GetSeite() != 4; s++) {
        a.OnWizardNext();
        Laufe(a);
    }
    EXPECT_EQ(4, a.GetSeite());
    EXPECT_EQ(0u, a.GetDaten().bFehler);
    EXPECT_NEAR(120000.0, a.GetDaten().adw5[VT_TERMINIERUNG_ENDE], 2.0);
    EXPECT_NEAR(120000.0, a.GetDaten().adw5[VT_TERMINIERUNG_ANFANG], 50.0);
}

TEST_F(Verdrahtung, SwappedPairLeavesNoTerminationAtTheEnd)
{
    // The shorting plug joins the lines, so a swapped pair passes the break test and the loop
    // reads 35 Ohm as usual. With the terminator the tester's CAN_L ends on the far CAN_SHLD, and
    // no resistance is found between CAN_H and CAN_L.
    tester.Cable().SetVertauscht(EMU_LEITUNG_CAN_L, EMU_LEITUNG_CAN_SHLD);
    CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = Durchlauf(a, 4);
    EXPECT_EQ(4, a.GetSeite());
    EXPECT_EQ(0u, d.bFehler);
    EXPECT_NEAR(35000.0, d.adw5[VT_SCHLEIFE_CAN], 2.0);
    EXPECT_EQ(0xFFFFFFFFu, d.adw5[VT_TERMINIERUNG_ENDE]);
    // With no end value recorded there is nothing to take out of the reading, so 120000 is
    // expected exactly.
    EXPECT_EQ(120000u, d.adw5[VT_TERMINIERUNG_ANFANG]);
}

TEST_F(Verdrahtung, WithoutShieldOptionAnOpenShieldIsNotReported)
{
    tester.Cable().SetUnterbrechung(EMU_LEITUNG_CAN_SHLD);
    umgebung.bSchirm = FALSE;
    CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = Durchlauf(a, 4);
    EXPECT_EQ(0u, d.bFehler);
    EXPECT_EQ(0u, d.adw3[VT_SCHIRM_GEMESSEN]);
    EXPECT_EQ(1u, d.adw3[VT_VERSORGUNG_GEMESSEN]);
}

TEST_F(Verdrahtung, UnpluggedTesterCancelsTheWizard)
{
    CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
    a.Init(VerdrahtungstestLeer(), FALSE);
    Verdrahte(0);
    a.OnWizardNext();
    a.OnTimer();
    a.OnTimer();
    geraet.SetConnected(FALSE);
    a.OnTimer();
    // Cancel at once, and once more by the failure state that follows.
    EXPECT_EQ(2, umgebung.nAbbrechen);
    EXPECT_FALSE(umgebung.bTimer);
    EXPECT_EQ(7, a.GetZustand());
}

TEST_F(Verdrahtung, FailingStartCancels)
{
    CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
    a.Init(VerdrahtungstestLeer(), FALSE);
    tester.OverrideReply(0x25, {1});
    a.OnWizardNext();
    a.OnTimer();
    EXPECT_EQ(7, a.GetZustand());
    // State 7 cancels on its own tick: the failed start sets the state first, and the next tick
    // calls Abbrechen once.
    a.OnTimer();
    EXPECT_EQ(1, umgebung.nAbbrechen);
}

// A stop that fails at a page change still lets the other measurement be
// stopped; then the wizard is cancelled.
TEST_F(Verdrahtung, FailingStopAtAPageChangeStillStopsTheOtherMeasurement)
{
    CVerdrahtungstestAblauf a(&geraet, &umgebung, reg, NULL);
    a.Init(VerdrahtungstestLeer(), FALSE);
    Verdrahte(0);
    a.OnWizardNext();
    for (int i = 0; i < 5000 && a.GetZustand() != 4; i++)
        a.OnTimer();
    ASSERT_EQ(4, a.GetZustand());
    tester.OverrideReply(0x26, {1});
    // The log is emptied so that the frames counted below come from the one tick that meets the
    // failing stop.
    tester.ClearLog();
    a.OnTimer();
    int nStopM4 = 0;
    for (const auto& f : tester.GetFrames())
        nStopM4 += f[6] == 0x1D;
    EXPECT_EQ(1, nStopM4);
    EXPECT_EQ(7, a.GetZustand());
    a.OnTimer();
    EXPECT_EQ(1, umgebung.nAbbrechen);
}

} // namespace
