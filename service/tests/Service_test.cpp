// Adapter line sequences, service-mode marker, product types, serial number, relay test.
#include "device/tests/LinkFixture.h"

#include "service/Relaistest.h"
#include "service/Seriennummer.h"
#include "service/ServiceMode.h"
#include "service/VerdrahtungstestAdapter.h"
#include "model/MessObjekt.h"

#include <fstream>

namespace {

// Takes the place of the serial port and writes down each call in order, so the tests can compare
// the exact line sequence. The handle 0x1234 is just a non-NULL value that is not used as a port
// here; with bOeffnen FALSE the open fails with NULL.
struct PortRecorder : CSeriellerPort
{
    std::vector<std::string> calls;
    BOOL bOeffnen = TRUE;
    HANDLE Oeffnen(LPCTSTR psz) override
    {
        calls.push_back(std::string("open ") + psz);
        return bOeffnen ? (HANDLE)0x1234 : NULL;
    }
    BOOL Funktion(HANDLE, DWORD f) override
    {
        // The index is the Win32 code of EscapeCommFunction, SETXOFF = 1 up to CLRDTR = 6, so the
        // order of the names must stay as it is. Larger codes are recorded as a question mark.
        static const char* names[] = {"", "SETXOFF", "SETXON", "SETRTS", "CLRRTS", "SETDTR", "CLRDTR"};
        calls.push_back(f < 7 ? names[f] : "?");
        return TRUE;
    }
    void Schliessen(HANDLE) override { calls.push_back("close"); }
};

TEST(Adapter, LineSequencesOfTheFourModes)
{
    struct
    {
        DWORD mode;
        const char* rts;
        const char* dtr;
    } cases[] = {
        {0, "SETRTS", "CLRDTR"},
        {1, "CLRRTS", "SETDTR"},
        {2, "SETRTS", "SETDTR"},
        {3, "CLRRTS", "CLRDTR"},
    };
    PortRecorder port;
    CVerdrahtungstestAdapter a("COM1", &port);
    // The start mode is 3; Open applies it at once, which is why both lines are cleared in the
    // first sequence.
    EXPECT_EQ(3u, a.GetMode());
    ASSERT_TRUE(a.Open(TRUE));
    EXPECT_EQ((std::vector<std::string>{"open COM1", "CLRRTS", "CLRDTR"}), port.calls);
    for (const auto& c : cases) {
        port.calls.clear();
        a.SetMode(c.mode);
        EXPECT_EQ((std::vector<std::string>{c.rts, c.dtr}), port.calls) << c.mode;
    }
    port.calls.clear();
    // An unknown mode is stored but switches no line, neither now nor at the next Open.
    a.SetMode(7);
    EXPECT_TRUE(port.calls.empty());
    EXPECT_EQ(7u, a.GetMode());
    EXPECT_TRUE(a.Open(FALSE));
    EXPECT_FALSE(a.Open(FALSE));
    port.calls.clear();
    EXPECT_TRUE(a.Open(TRUE)); // mode 7: nothing applied
    EXPECT_EQ((std::vector<std::string>{"open COM1"}), port.calls);
}

TEST(Adapter, PortThatCannotBeOpenedStaysClosed)
{
    PortRecorder port;
    port.bOeffnen = FALSE;
    {
        // The adapter is destroyed before the calls are compared, so a close of the port that
        // never opened would show up in the list.
        CVerdrahtungstestAdapter a("COM1", &port);
        EXPECT_FALSE(a.Open(TRUE));
        a.SetMode(0);
        EXPECT_EQ(0u, a.GetMode());
    }
    EXPECT_EQ((std::vector<std::string>{"open COM1"}), port.calls);
}

class ServiceMode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char dir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, dir);
        pfad = std::string(dir) + "velk_marker_" + std::to_string(::GetCurrentProcessId()) + ".ini";
    }
    void TearDown() override { ::DeleteFileA(pfad.c_str()); }
    BOOL Mit(const std::string& inhalt, LPCTSTR code = SERVICE_ZUGANGSCODE_STANDARD)
    {
        // The unnamed stream closes the file at the end of the statement, so the content is
        // written out before the check reads it. Binary mode keeps a CR LF as given instead of
        // turning its LF into another CR LF.
        std::ofstream(pfad, std::ios::binary) << inhalt;
        return PruefeServiceMarker(pfad.c_str(), code);
    }
    std::string pfad;
};

TEST_F(ServiceMode, MarkerFileIsComparedOverItsWholeLength)
{
    const std::string code = "3C0D7B25-E46A-4f1e-92B7-D8A0F6C13E59";
    // One line end after the code may be there or not; a shorter text, another letter case or
    // anything after the line end fails.
    struct
    {
        const char* name;
        std::string inhalt;
        BOOL an;
    } cases[] = {
        {"code CR LF", code + "\r\n", TRUE},
        {"code", code, TRUE},
        {"code LF", code + "\n", TRUE},
        {"short", code.substr(0, 10) + "\r\n", FALSE},
        {"empty", "", FALSE},
        {"only line end", "\r\n", FALSE},
        {"other text same length", "3C0D7B25-E46A-4f1e-92B7-D8A0F6C13E58\r\n", FALSE},
        {"upper case", "3C0D7B25-E46A-4F1E-92B7-D8A0F6C13E59\r\n", FALSE},
        {"more after it", code + "\r\nX", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.an, Mit(c.inhalt)) << c.name;
    EXPECT_TRUE(Mit("anderer-code\r\n", "anderer-code"));
    ::DeleteFileA(pfad.c_str());
    EXPECT_FALSE(PruefeServiceMarker(pfad.c_str(), SERVICE_ZUGANGSCODE_STANDARD));
}

TEST_F(ServiceMode, MarkerIsLookedUpInTheCurrentDirectory)
{
    char alt[MAX_PATH], tmp[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, alt);
    ::GetTempPathA(MAX_PATH, tmp);
    // A folder of this process, so that test programs running at once do not meet.
    std::string dir = std::string(tmp) + "velk_service_" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(dir.c_str(), NULL);
    ASSERT_TRUE(::SetCurrentDirectoryA(dir.c_str()));
    // TearDown deletes whatever pfad names, so the marker goes away even when the test stops
    // early.
    pfad = dir + "\\" + SERVICE_MARKER_DATEI;
    std::ofstream(pfad, std::ios::binary) << SERVICE_ZUGANGSCODE_STANDARD "\r\n";
    EXPECT_TRUE(IsServiceMode());
    EXPECT_FALSE(IsServiceMode(SERVICE_MARKER_DATEI_ENGLISCH));
    ::SetCurrentDirectoryA(alt);
    // The marker still exists at this moment, just not in the current directory, so FALSE shows
    // that the look-up does not go to the temporary folder. The change back is also needed because
    // Windows does not remove a directory that is in use as the current one.
    EXPECT_FALSE(IsServiceMode());
    ::DeleteFileA(pfad.c_str());
    ::RemoveDirectoryA(dir.c_str());
}

TEST_F(ServiceMode, MarkerFileAndAccessCode)
{
    EXPECT_STREQ("TAVROmode.ini", SERVICE_MARKER_DATEI);
    EXPECT_STREQ("3C0D7B25-E46A-4f1e-92B7-D8A0F6C13E59", SERVICE_ZUGANGSCODE_STANDARD);
}

TEST(Produkttyp, TableAndRules)
{
    ASSERT_EQ(7, PRODUKTTYP_ANZAHL);
    const _STRUCT_PRODUKTTYP* t3 = CProduktTyp::Suche(3);
    ASSERT_NE(nullptr, t3);
    EXPECT_EQ(CString("71304-00/"), t3->strPrefix);
    // The slash is escaped by a backslash in the mask, and each # stands for one digit.
    EXPECT_EQ(CString("71304-00\\/#####"), CProduktTyp::BildeMaske(*t3));
    EXPECT_EQ(CString("00042"), CProduktTyp::LeseZiffern(*t3, "71304-00/00042"));
    EXPECT_EQ(CString(), CProduktTyp::LeseZiffern(*t3, "71301-00/00042"));
    EXPECT_EQ(CString(), CProduktTyp::LeseZiffern(*t3, "71304-00/"));
    EXPECT_EQ(nullptr, CProduktTyp::Suche(7));

    BYTE block[16];
    BOOL haken[4] = {TRUE, FALSE, TRUE, FALSE};
    // A ticked box k puts 0x00 at byte k + 1, an empty one leaves 0xFF: boxes 0 and 2 give zeros
    // at bytes 1 and 3.
    CProduktTyp::BildeCanTypen(*CProduktTyp::Suche(0), haken, block);
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF}),
              std::vector<BYTE>(block, block + 16));
    CProduktTyp::BildeCanTypen(*CProduktTyp::Suche(6), haken, block); // fixed types ignore the boxes
    EXPECT_EQ((std::vector<BYTE>{0x04, 0x00, 0xFF, 0x00, 0xFF}), std::vector<BYTE>(block, block + 5));
    const _STRUCT_PRODUKTTYP* t4 = CProduktTyp::Suche(4);
    BOOL erwartet4[4] = {TRUE, TRUE, FALSE, TRUE};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(erwartet4[k], CProduktTyp::IstHaken(*t4, k));
        EXPECT_FALSE(CProduktTyp::IstHaken(*CProduktTyp::Suche(0), k));
    }
    // X is the prompt character of the mask: left among the digits it means an unfinished number,
    // while one at the very start, as in X1304, is accepted.
    EXPECT_FALSE(CProduktTyp::IsOkErlaubt(TRUE, "71304-00/000XX"));
    EXPECT_TRUE(CProduktTyp::IsOkErlaubt(TRUE, "71304-00/00042"));
    EXPECT_TRUE(CProduktTyp::IsOkErlaubt(TRUE, "X1304-00/00042"));
    EXPECT_TRUE(CProduktTyp::IsOkErlaubt(FALSE, "XXX"));
    // Free text: a serial number the tester keeps whole.
    EXPECT_FALSE(CProduktTyp::IsOkErlaubt(FALSE, ""));
    EXPECT_TRUE(CProduktTyp::IsOkErlaubt(FALSE, "0123456789ABCDE"));
    EXPECT_FALSE(CProduktTyp::IsOkErlaubt(FALSE, "0123456789ABCDEF"));
}

TEST(Produkttyp, SelectionChange)
{
    BOOL aus[4] = {};
    CSeriennummerAuswahl s("71304-00/00042");
    EXPECT_FALSE(s.WaehleTyp(-1, aus));
    ASSERT_TRUE(s.WaehleTyp(3, aus));
    EXPECT_EQ(3u, s.m_dwProduktTyp);
    EXPECT_TRUE(s.m_bMaskiert);
    EXPECT_FALSE(s.m_bHakenAktiv);
    EXPECT_EQ('X', s.m_cPrompt);
    // The prefix of type 3 matches the given number, so its five digits are carried into the
    // entry.
    EXPECT_EQ(CString("00042"), s.m_strEingabe);
    EXPECT_EQ(CString("Ondrafix"), s.m_strBeschreibung);

    ASSERT_TRUE(s.WaehleTyp(4, aus));
    BOOL haken4[4] = {TRUE, TRUE, FALSE, TRUE};
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(haken4[k], s.m_abHaken[k]);
    EXPECT_EQ(CString(), s.m_strEingabe); // another product line: five prompt characters

    // Type 0 takes the boxes as they stand and then clears them.
    ASSERT_TRUE(s.WaehleTyp(0, haken4));
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0x00, 0x00, 0xFF, 0x00}), std::vector<BYTE>(s.m_abCanTypen, s.m_abCanTypen + 5));
    for (int k = 0; k < 4; k++)
        EXPECT_FALSE(s.m_abHaken[k]);
    EXPECT_TRUE(s.m_bHakenAktiv);
    EXPECT_FALSE(s.m_bMaskiert);
    EXPECT_TRUE(s.m_strMaske.IsEmpty());
    // The whole number comes back although type 4 had emptied the entry, so the selection must
    // keep the text it was built with.
    EXPECT_EQ(CString("71304-00/00042"), s.m_strEingabe);
}

TEST_F(LinkTest, SerialNumberAndCanTypesReachTheTester)
{
    CServiceGeraetLink geraet(link);
    BYTE block[16];
    BOOL haken[4] = {};
    CProduktTyp::BildeCanTypen(*CProduktTyp::Suche(3), haken, block);
    EXPECT_EQ((DWORD)(SERIENNUMMER_GESCHRIEBEN | SERIENNUMMER_CANTYPEN_OK | SERIENNUMMER_NUMMER_OK),
              SchreibeSeriennummer(&geraet, block, "71304-00/00042"));
    EXPECT_EQ("71304-00/00042", tester.GetSerial());
    EXPECT_EQ(std::vector<BYTE>(block, block + 16), tester.GetCanTypes());
    // Longer than 15 characters: not written, the CAN types are.
    EXPECT_EQ((DWORD)(SERIENNUMMER_GESCHRIEBEN | SERIENNUMMER_CANTYPEN_OK),
              SchreibeSeriennummer(&geraet, block, "0123456789ABCDEF"));
    EXPECT_EQ("71304-00/00042", tester.GetSerial());
}

TEST(Relaistest, WordAndTexts)
{
    BOOL relais[16] = {};
    relais[0] = relais[3] = relais[15] = TRUE;
    // Relay i is bit i: 1 + 8 + 0x8000 = 0x8009.
    EXPECT_EQ(0x8009, CRelaistest::BildeRelaisWort(relais));

    // 0xFFFFFFFF milliohms, 2502 mV, 1234 mV, 1234 mV
    BYTE antwort[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xC6, 0x09, 0xD2, 0x04, 0xD2, 0x04};
    BOOL keins[16] = {};
    STRUCT_P0_TEXTE t = CRelaistest::FormatiereP0(antwort, keins);
    EXPECT_EQ(LocalizeDecimalPoint("1.25 V"), t.strSpannung1117);
    EXPECT_EQ(LocalizeDecimalPoint("2.500 V"), t.strSpannung1113);
    EXPECT_EQ(LocalizeDecimalPoint("1.235 V"), t.strSpannung1114);
    EXPECT_TRUE(t.strWiderstand1116.IsEmpty());
    BOOL r100[16] = {};
    r100[RELAIS_100_OHM] = TRUE;
    EXPECT_EQ(LocalizeDecimalPoint(">100.0 Ohm"), CRelaistest::FormatiereP0(antwort, r100).strWiderstand1116);
    BOOL beide[16] = {};
    // With both ranges switched on, the 1000 Ohm range decides the text.
    beide[RELAIS_100_OHM] = beide[RELAIS_1000_OHM] = TRUE;
    EXPECT_EQ(CString(">1000 Ohm"), CRelaistest::FormatiereP0(antwort, beide).strWiderstand1116);
    antwort[0] = 0x4C; // 0x0001E24C = 123468 milliohms
    antwort[1] = 0xE2;
    antwort[2] = 0x01;
    antwort[3] = 0x00;
    EXPECT_EQ(CString("123 Ohm"), CRelaistest::FormatiereP0(antwort, beide).strWiderstand1116);
    // The same 123468 milliohms show one decimal in the 100 Ohm range and none in the other. A
    // value above 100 Ohm is still printed here; the > sign came with the marker 0xFFFFFFFF.
    EXPECT_EQ(LocalizeDecimalPoint("123.5 Ohm"), CRelaistest::FormatiereP0(antwort, r100).strWiderstand1116);
}

TEST_F(LinkTest, RelayTestTickReadsThenSendsTheWord)
{
    CServiceGeraetLink geraet(link);
    tester.Cable().m_dwP0Milliohm = 56789;
    BOOL relais[16] = {};
    relais[RELAIS_100_OHM] = TRUE;
    relais[1] = TRUE;
    STRUCT_P0_TEXTE t;
    EXPECT_TRUE(CRelaistest::Tick(&geraet, relais, t));
    EXPECT_EQ(LocalizeDecimalPoint("56.8 Ohm"), t.strWiderstand1116);
    // Bit 13 for the 100 Ohm range and bit 1: 0x2000 + 0x0002. On the wire the word goes low byte
    // first, 0x02 then 0x20.
    EXPECT_EQ(0x2002, tester.GetRelayWord());
    auto frames = tester.GetFrames();
    ASSERT_EQ(2u, frames.size());
    // The read goes out before the new word, so a reading belongs to the relays as they stood
    // before this tick.
    EXPECT_EQ(0x82, frames[0][6]);
    EXPECT_EQ((std::vector<BYTE>{0x80, 0x01, 0x02, 0x20}), std::vector<BYTE>(frames[1].begin() + 6, frames[1].end()));
    // A failed read leaves the texts; the word is still sent.
    tester.OverrideReply(0x82, {1});
    STRUCT_P0_TEXTE alt = t;
    // The word changes to 0x2000, so that a send after the failed read can be told from the one
    // before.
    relais[1] = FALSE;
    EXPECT_FALSE(CRelaistest::Tick(&geraet, relais, t));
    EXPECT_EQ(alt.strWiderstand1116, t.strWiderstand1116);
    EXPECT_EQ(0x2000, tester.GetRelayWord());
    CRelaistest::Ende(&geraet);
    EXPECT_EQ(0x81, tester.GetFrames().back()[6]);
}

} // namespace
