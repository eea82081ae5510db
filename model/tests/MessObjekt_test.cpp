// Measurement objects, converters and formatters.
#include "TestUtil.h"
#include "model/MessObjekt.h"
#include "model/VELKDocDaten.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

// Asks Windows for the user locale's decimal separator, so that expected voltage texts such as
// "4,00 V" or "4.00 V" fit the locale the tests run in.
CString Dezimal()
{
    // The buffer starts zeroed, so a call that writes nothing leaves sz[0] at '\0' and the comma
    // is returned.
    char sz[8] = {};
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sz, sizeof(sz));
    return CString(sz[0] != '\0' ? sz : ",");
}

// Builds a result block with a value. Fields not set here stay zero, wStatus included, and that
// zero is what separates it from the time-out block of M3Timeout.
_STRUCT_M3_READDATA M3(int nSekunden, WORD wQualitaet)
{
    _STRUCT_M3_READDATA m = {};
    m.Zeit.nSekunden = nSekunden;
    m.Status.wQualitaet = wQualitaet;
    return m;
}

// Builds a time-out block: wStatus is 1 and the rest is zero, the time stamp too. A test that
// feeds it must therefore expect a current time of 0.
_STRUCT_M3_READDATA M3Timeout()
{
    _STRUCT_M3_READDATA m = {};
    m.wStatus = 1;
    return m;
}

// Measurement objects read their evaluation settings from the document data registered with
// SetzeDocDaten. The fixture registers its own data before each test and unregisters it
// afterwards, because m_Daten dies with the fixture and the registered pointer would dangle.
class MessObjekt : public ::testing::Test
{
protected:
    void SetUp() override { SetzeDocDaten(&m_Daten); }
    void TearDown() override { SetzeDocDaten(NULL); }
    CVELKDocDatenCAN m_Daten;
};

} // namespace

TEST_F(MessObjekt, Converters)
{
    // The pairs follow w * 100 / 1024, rounded to the nearest percent: 10 gives 0.98, so 1, and
    // 1019 gives 99.5, so 100. Larger words such as 2000 are capped at 100, and 0xFFFF means no
    // value.
    const struct
    {
        WORD w;
        int n;
    } qualitaet[] = {{0, 0}, {10, 1}, {1014, 99}, {1019, 100}, {2000, 100}, {0xFFFF, MESSWERT_KEINWERT}};
    for (const auto& f : qualitaet) {
        _STRUCT_MESSSTATUS s = {};
        s.wQualitaet = f.w;
        EXPECT_EQ(QualitaetswertAusStatus(s), f.n) << f.w;
    }
    // One step is 4000 / 256 = 15.625 mV and the result is rounded to a multiple of 50 mV. 1 gives
    // 15.6, so 0; 2 gives 31.25, so 50; 200 gives 3125, which rounds up to 3150. 255 is not a
    // voltage but the mark for no value.
    const struct
    {
        BYTE b;
        int n;
    } stoer[] = {{0, 0}, {1, 0}, {2, 50}, {128, 2000}, {200, 3150}, {254, 3950}, {255, MESSWERT_KEINWERT}};
    for (const auto& f : stoer) {
        _STRUCT_MESSSTATUS s = {};
        s.bStoerabstand = f.b;
        EXPECT_EQ(StoerspannungsabstandAusStatus(s), f.n) << int(f.b);
    }
    // Edge values pass through unchanged up to 52 and are capped there, so 53 and 254 both read as
    // 52. 255 again stands for no value.
    const struct
    {
        BYTE b;
        int n;
    } flanke[] = {{0, 0}, {52, 52}, {53, 52}, {254, 52}, {255, MESSWERT_KEINWERT}};
    for (const auto& f : flanke) {
        _STRUCT_MESSSTATUS s = {};
        s.bFlankeSteigend = f.b;
        s.bFlankeFallend = f.b;
        EXPECT_EQ(FlankeSteigendAusStatus(s), f.n);
        EXPECT_EQ(FlankeFallendAusStatus(s), f.n);
    }
    // The way back: 60 * 1024 / 100 = 614.4 is stored as 614 = 0x0266, low byte first at offset
    // 10. The raw bytes are checked because the record's layout has to match the tester's blocks.
    const _STRUCT_MESSSTATUS q = StatusAusQualitaetswert(60);
    const BYTE* pb = reinterpret_cast<const BYTE*>(&q);
    EXPECT_EQ(pb[10], 0x66); // 614
    EXPECT_EQ(pb[11], 0x02);
    // 1600 / 15.625 = 102.4, stored as 102 in the byte at offset 18.
    const _STRUCT_MESSSTATUS n = StatusAusStoerspannungsabstand(1600);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&n)[18], 102);
    // A margin beyond the range becomes 255, which StoerspannungsabstandAusStatus reads back as no
    // value.
    EXPECT_EQ(StatusAusStoerspannungsabstand(99999).bStoerabstand, 255);
    // One call fills both edge bytes, at offsets 19 and 20. Of 0x114 the low byte 0x14 is kept.
    const _STRUCT_MESSSTATUS f = StatusAusFlanke(0x114);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&f)[19], 0x14);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&f)[20], 0x14);
}

TEST_F(MessObjekt, Formatters)
{
    // The flag appends "/64". 65 is more than a whole bit time and gives an empty text instead of
    // a number.
    EXPECT_EQ(FormatBitzeit64(64, TRUE), "64/64");
    EXPECT_EQ(FormatBitzeit64(65, TRUE), "");
    EXPECT_EQ(FormatBitzeit64(14, FALSE), "14");
    EXPECT_EQ(FormatProzent(5, TRUE), "  5 %");
    EXPECT_EQ(FormatProzent(100, FALSE), " 100"); // the blank flag of "% 3d"
    // The marker values are not numbers to show: a time-out gives an empty text, not a percentage.
    EXPECT_EQ(FormatProzent(MESSWERT_TIMEOUT, TRUE), "");
    EXPECT_EQ(FormatSpannung(4000, TRUE), "4" + Dezimal() + "00 V");
    EXPECT_EQ(FormatSpannung(1650, FALSE), "1" + Dezimal() + "65");
    // 4000 mV is the largest voltage that is written out; one more gives an empty text.
    EXPECT_EQ(FormatSpannung(4001, TRUE), "");
    // One day, hour, minute, second and millisecond, 90061001 ms in all, so that every part of the
    // duration text has to show its own 1.
    const ULONGLONG ullTag = 86400000ull + 3600000 + 60000 + 1000 + 1;
    // The text is checked in three pieces: day part, clock part and milliseconds. The character
    // between seconds and milliseconds is left open.
    EXPECT_EQ(CString(FormatDauer(ullTag, TRUE)).Left(6), "1 Tag ");
    EXPECT_EQ(CString(FormatDauer(ullTag, TRUE)).Mid(6, 8), "01:01:01");
    EXPECT_EQ(CString(FormatDauer(ullTag, TRUE)).Right(3), "001");
    // Without the flag the milliseconds are dropped. Three days take the plural "Tage", and a
    // duration below one day, as in the next check, has no day part at all.
    EXPECT_EQ(CString(FormatDauer(3 * 86400000ull, FALSE)), "3 Tage 00:00:00");
    EXPECT_EQ(CString(FormatDauer(61000, FALSE)), "00:01:01");
    EXPECT_EQ(CString(FormatDauerZeitstempel(_STRUCT_ZEITSTEMPEL{-1, 0xFFFF})), "-");
    // More than 2^32 ms does not wrap.
    EXPECT_EQ(CString(FormatDauerZeitstempel(_STRUCT_ZEITSTEMPEL{5000000, 0})).Left(7), "57 Tage");
    // A zero time stamp means that no time was recorded, and date, time and their combination each
    // show a dash for it.
    const _STRUCT_ZEITSTEMPEL null = {0, 0};
    EXPECT_EQ(FormatDatum(null), "-");
    EXPECT_EQ(FormatUhrzeit(null, TRUE), "-");
    EXPECT_EQ(FormatDatumUhrzeit(null, TRUE), "-");
    const _STRUCT_ZEITSTEMPEL t = {1700000000, 7};
    EXPECT_EQ(FormatUhrzeit(t, TRUE).Right(3), "007");
    EXPECT_EQ(FormatUhrzeit(t, FALSE).GetLength(), 8);
    EXPECT_EQ(FormatDatumUhrzeit(t, FALSE), FormatDatum(t) + "  " + FormatUhrzeit(t, FALSE));
    // Without a quality value the combined text stays empty, although the time stamp is valid.
    EXPECT_EQ(FormatProzentZeitstempel(MESSWERT_KEINWERT, t, FALSE), "");
}

// Depends on the test prefixes' short date formats, set to Windows' own by
// tools/wineprefix-setup (German dd.MM.yyyy, English M/d/yyyy).
TEST_F(MessObjekt, ShortDateAsWindowsWritesIt)
{
    // With the variable unset, or set to anything but exactly "de", the English format is
    // expected.
    const char* lang = getenv("VELK_LANG");
    const bool de = lang != NULL && strcmp(lang, "de") == 0;
    const _STRUCT_ZEITSTEMPEL t = {1709640000, 0}; // 2024-03-05 12:00:00 UTC
    EXPECT_EQ(FormatDatum(t), de ? "05.03.2024" : "3/5/2024");
    EXPECT_EQ(FormatDatumUhrzeit(t, FALSE), de ? "05.03.2024  12:00:00" : "3/5/2024  12:00:00");
}

// Feeds results into one object in turn. Each result replaces the current value, while minimum and
// maximum move only for results that carry a value.
TEST_F(MessObjekt, QualityResultsMerge)
{
    CMessObjektQualitaetsfaktor q(1);
    q.SetQualitaetsfaktorDaten(M3(100, 700)); // 68 %
    q.SetQualitaetsfaktorDaten(M3(200, 800)); // 78 %
    // The time-out replaces the current value, but the extremes stay at 68 and 78.
    q.SetQualitaetsfaktorDaten(M3Timeout());
    EXPECT_EQ(q.GetQualitaetswertMin(), 68);
    EXPECT_EQ(q.GetQualitaetswertMax(), 78);
    EXPECT_EQ(q.GetQualitaetswert(), MESSWERT_TIMEOUT);
    // The maximum keeps the time of the result that set it. The current time is 0 because the
    // time-out block carries a zero time stamp.
    EXPECT_EQ(q.GetZeitMax().nSekunden, 200);
    EXPECT_EQ(q.GetZeitAktuell().nSekunden, 0);
    EXPECT_EQ(CString(q.GetBewertungText()), "TO");
    // A result without a value keeps the recorded extremes.
    q.SetQualitaetsfaktorDaten(M3(300, 0xFFFF));
    EXPECT_EQ(q.GetQualitaetswert(), MESSWERT_KEINWERT);
    EXPECT_EQ(q.GetQualitaetswertMax(), 78);
    EXPECT_EQ(q.GetQualitaetswertMin(), 68);
    EXPECT_EQ(CString(q.GetBewertungText()), "NG");
    // 500 * 100 / 1024 = 48.8, so 49 %. It is below the limit and is also the new minimum, which
    // GetMinText shows below.
    q.SetQualitaetsfaktorDaten(M3(400, 500)); // 49 %, below 60
    EXPECT_TRUE(q.IsQualitaetswertKritisch());
    EXPECT_EQ(CString(q.GetBewertungText()), "kQ");
    EXPECT_EQ(q.GetMinText(), " 49 %");
    // The setting is read when the text is asked for, not when the result is stored: the same 49 %
    // turns from "kQ" to "-" and is no longer critical.
    m_Daten.SetAutomatischeBewertung(FALSE);
    EXPECT_EQ(CString(q.GetBewertungText()), "-");
    EXPECT_FALSE(q.IsQualitaetswertKritisch());
    m_Daten.SetAutomatischeBewertung(TRUE);
    // Clearing the extremes leaves the current value alone; ClearMesswerte below removes that as
    // well.
    q.ClearExtremwerte();
    EXPECT_EQ(q.GetQualitaetswertMin(), MESSWERT_KEINWERT);
    EXPECT_EQ(q.GetQualitaetswert(), 49);
    q.ClearMesswerte();
    EXPECT_EQ(q.GetQualitaetswert(), MESSWERT_KEINWERT);
}

TEST_F(MessObjekt, SignalNoiseEvaluation)
{
    // The evaluation lists one code per missed limit, in the order quality, margin, rising edge,
    // falling edge. In the third row 500 is 49 % (kQ), 50 is 800 mV (kS) and the falling edge of
    // 40 gives kfFL. A missing quality or margin gives "NG" alone, whatever the edges are.
    const struct
    {
        WORD wQ;
        BYTE bS, bR, bF;
        const char* pszText;
    } faelle[] = {
        {900, 200, 10, 10, "OK"},   {500, 200, 10, 10, "kQ"}, {500, 50, 10, 40, "kQ, kS, kfFL"},
        {900, 200, 20, 10, "ksFL"}, {900, 255, 10, 10, "NG"}, {0xFFFF, 200, 50, 50, "NG"},
    };
    for (const auto& f : faelle) {
        CMessObjektStoerabstand s(2);
        // The parentheses zero the whole block, so wStatus is 0 and the block counts as a result.
        _STRUCT_M2_READDATA* p = new _STRUCT_M2_READDATA();
        p->Status.wQualitaet = f.wQ;
        p->Status.bStoerabstand = f.bS;
        p->Status.bFlankeSteigend = f.bR;
        p->Status.bFlankeFallend = f.bF;
        s.SetStoerabstandDaten(*p);
        EXPECT_EQ(CString(s.GetBewertungText()), f.pszText) << f.wQ << " " << int(f.bS);
        delete p;
    }
    CMessObjektStoerabstand s(2);
    std::unique_ptr<_STRUCT_M2_READDATA> t(new _STRUCT_M2_READDATA());
    // With wStatus 1 the object reports a time-out and does not hold a valid CAN frame.
    t->wStatus = 1;
    s.SetStoerabstandDaten(*t);
    EXPECT_EQ(CString(s.GetBewertungText()), "TO");
    EXPECT_FALSE(s.GetCANDaten().m_bValid);
}

// The standard object bundles the other measurements. It reports the standard type itself, while
// the parts it hands out report their own types.
TEST_F(MessObjekt, StandardObjectPartsAndArchive)
{
    std::unique_ptr<CMessObjektAlle> pAlle(new CMessObjektAlle(0));
    CMessObjekt* p = AsMessObjekt(pAlle.get());
    EXPECT_EQ(p->GetTyp(), MESSART_STANDARD);
    EXPECT_EQ(pAlle->GetStoerabstand()->GetTyp(), MESSART_STOERABSTAND);
    EXPECT_EQ(pAlle->GetOnlinetrigger()->GetTyp(), MESSART_ONLINETRIGGER);
    p->SetQualitaetsfaktorDaten(M3(10, 1024));
    EXPECT_EQ(AsQualitaetsfaktor(p)->GetQualitaetswert(), 100);
    // The 1 selects the quality part, so the 100 % stored just before is gone.
    p->ClearMesswerteTyp(1);
    EXPECT_EQ(AsQualitaetsfaktor(p)->GetQualitaetswert(), MESSWERT_KEINWERT);
    // Neither InitTyp for one part nor Init for the whole object may change the reported type.
    pAlle->InitTyp(1);
    EXPECT_EQ(p->GetTyp(), MESSART_STANDARD);
    p->Init();
    EXPECT_EQ(p->GetTyp(), MESSART_STANDARD);

    // Stored as a bare class reference; loading gives an empty object with id 0.
    const std::vector<BYTE> bytes = Speichere(p);
    // MFC's header for a class first seen in an archive: tag 0xFFFF, schema 4, then the name
    // length 15 and the name without a terminator. Nothing follows it, so no values are stored.
    std::vector<BYTE> erwartet = {0xFF, 0xFF, 0x04, 0x00, 0x0F, 0x00};
    for (char c : std::string("CMessObjektAlle"))
        erwartet.push_back(static_cast<BYTE>(c));
    EXPECT_EQ(Hex(bytes), Hex(erwartet));
    // Loading is asked for the base class; the class name in the archive decides which object is
    // created. The caller owns the result and deletes it at the end.
    CObject* pOb = Lade(bytes, RUNTIME_CLASS(CMessObjekt));
    CMessObjektAlle* pGeladen = AsAlle(static_cast<CMessObjekt*>(pOb));
    ASSERT_NE(pGeladen, nullptr);
    EXPECT_EQ(pGeladen->GetID(), 0u);
    EXPECT_EQ(pGeladen->GetQualitaetsfaktor()->GetQualitaetswert(), MESSWERT_KEINWERT);
    delete pOb;
}

TEST_F(MessObjekt, QualityArchiveFormIsByteExact)
{
    CMessObjektQualitaetsfaktor q(3);
    // Each byte of the time differs, so a swapped or shifted byte shows up in the comparison.
    _STRUCT_M3_READDATA m = M3(0x01020304, 512);
    m.Zeit.wMillisekunden = 0x0506;
    m.Status.bFlankeFallend = 0x1C;
    q.SetQualitaetsfaktorDaten(m);
    const std::vector<BYTE> bytes = Speichere(&q);
    std::vector<BYTE> erwartet = {0xFF, 0xFF, 0x04, 0x00, 0x1B, 0x00};
    for (char c : std::string("CMessObjektQualitaetsfaktor"))
        erwartet.push_back(static_cast<BYTE>(c));
    // All numbers are stored low byte first. One result is minimum, current and maximum at once,
    // so 50 and the six-byte time stamp appear three times. The last line is the 21-byte status
    // record with 512 = 0x0200 at offset 10 and the falling edge 0x1C at offset 20.
    const BYTE felder[] = {3,  0, 0, 0,                                                   // id
                           50, 0, 0, 0, 50, 0, 0, 0, 50, 0, 0,    0,                      // min, current, max
                           4,  3, 2, 1, 6,  5, 4, 3, 2,  1, 6,    5,    4, 3, 2, 1, 6, 5, // three time stamps
                           0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x1C};
    erwartet.insert(erwartet.end(), felder, felder + sizeof(felder));
    EXPECT_EQ(Hex(bytes), Hex(erwartet));
}

// The value texts' flag asks for the unit: TRUE appends it, FALSE leaves the
// bare number (as the export's cells take it); without the flag the unit shows.
TEST_F(MessObjekt, ValueTextsCarryTheUnitWhenTheFlagIsSet)
{
    CMessObjektQualitaetsfaktor q(1);
    q.SetQualitaetsfaktorDaten(M3(100, 700)); // 68 %
    CMessObjektStoerabstand s(2);
    std::unique_ptr<_STRUCT_M2_READDATA> m2(new _STRUCT_M2_READDATA());
    m2->Status.wQualitaet = 900;
    m2->Status.bStoerabstand = 150; // 2350 mV
    m2->Status.bFlankeSteigend = 10;
    m2->Status.bFlankeFallend = 12;
    s.SetStoerabstandDaten(*m2);
    const CString d = Dezimal();
    const struct
    {
        const char* pszWas;
        CString strMit, strOhne, strVorgabe;
    } faelle[] = {
        {"min", q.GetMinText(TRUE), q.GetMinText(FALSE), q.GetMinText()},
        {"current", q.GetAktuellText(TRUE), q.GetAktuellText(FALSE), q.GetAktuellText()},
        {"max", q.GetMaxText(TRUE), q.GetMaxText(FALSE), q.GetMaxText()},
        {"margin", s.GetStoerspannungsabstandText(TRUE), s.GetStoerspannungsabstandText(FALSE),
         s.GetStoerspannungsabstandText()},
        {"rising", s.GetFlankeSteigendText(TRUE), s.GetFlankeSteigendText(FALSE), s.GetFlankeSteigendText()},
        {"falling", s.GetFlankeFallendText(TRUE), s.GetFlankeFallendText(FALSE), s.GetFlankeFallendText()},
    };
    // The margin entry is null because its text depends on the locale's decimal separator; the
    // loop below builds it as 2.35 or 2,35.
    const char* apszMit[] = {" 68 %", " 68 %", " 68 %", nullptr, "10/64", "12/64"};
    const char* apszOhne[] = {" 68", " 68", " 68", nullptr, "10", "12"};
    for (int i = 0; i < 6; i++) {
        const auto& f = faelle[i];
        SCOPED_TRACE(f.pszWas);
        const CString strMit = apszMit[i] != nullptr ? CString(apszMit[i]) : "2" + d + "35 V";
        const CString strOhne = apszOhne[i] != nullptr ? CString(apszOhne[i]) : "2" + d + "35";
        EXPECT_EQ(f.strMit, strMit);
        EXPECT_EQ(f.strOhne, strOhne);
        EXPECT_EQ(f.strVorgabe, strMit);
    }
}
