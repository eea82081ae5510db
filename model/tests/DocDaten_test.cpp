// Project data: tables, defaults, clamps, setters and the device records.
#include "TestUtil.h"
#include "device/VELKModell.h"
#include "model/ModelHooks.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"
#include <afxwin.h>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>

namespace {

// Checks the project data of four CAN types against fixed values: lookup tables, byte images of
// device records, correcting setters, statistics, and the node and measurement lists. Each test
// builds its own data object, then reads back what the calls left in it. Collaborators are reached
// through globals: the hooks in g_ModelHooks, the device model pointer and the registered project
// data, which the fixture clears around a test. The hook functions below answer from file-level
// variables, which the fixture does not reset, so a test sets them before it relies on them.
template <class T>
std::vector<BYTE> Bytes(const T& t)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&t);
    return std::vector<BYTE>(p, p + sizeof(T));
}

// The hook hands out the address of this list, so it has static lifetime and a test can refill it
// without installing the hook again.
CDynamicArray<_STRUCT_BAUDRATE_ENTRY> s_Zusatz;
const CDynamicArray<_STRUCT_BAUDRATE_ENTRY>* Zusatz()
{
    return &s_Zusatz;
}
// Answers two different hooks: the option for valid telegrams and the one for trigger out during a
// running measurement. A test installs only the hook it means to switch.
BOOL s_bOption = FALSE;
BOOL Option()
{
    return s_bOption;
}
int s_nMeldungen = 0;
UINT s_nMeldungTyp = 0;
// Takes the place of the message box, so no dialog waits for a click; the count and the last type
// tell whether and how the user was informed.
int Meldung(LPCTSTR, UINT nType)
{
    s_nMeldungen++;
    s_nMeldungTyp = nType;
    return IDOK;
}

class DocDaten : public ::testing::Test
{
protected:
    // Starts without registered project data. This also drops a pointer to a local object if an
    // ASSERT ended an earlier test before it could unregister.
    void SetUp() override { SetzeDocDaten(NULL); }
    void TearDown() override
    {
        // The hooks and the model pointer are globals that outlive the test, so whatever one test
        // installs would otherwise change the results of the next.
        g_ModelHooks.pfnGetAdditionalBaudrates = NULL;
        g_ModelHooks.pfnIsNurGueltigeTelegramme = NULL;
        g_pVELKModell = NULL;
        g_ModelHooks.pfnIsTriggeroutInLaufenderMessung = NULL;
        g_ModelHooks.pfnMessageBox = NULL;
    }
};

} // namespace

// The row count includes the heading: CAN has 10 rows, of which row 0 is text and row 7 is the
// default of 500000. J1939 has its default rate in row 0, so not every table starts with a
// heading.
TEST_F(DocDaten, TypesHaveTheirTablesAndDefaultRate)
{
    const struct
    {
        int nTyp;
        const char* pszName;
        int nZeilen;
        int nIndex;
        int nBaud;
    } faelle[] = {
        {CANTYP_CAN, "CAN", 10, 7, 500000},
        {CANTYP_CANOPEN, "CANopen", 8, 5, 500000},
        {CANTYP_DEVICENET, "DeviceNet", 3, 2, 500000},
        {CANTYP_J1939, "J1939", 2, 0, 250000},
    };
    for (const auto& f : faelle) {
        std::unique_ptr<CVELKDocDaten> p(CreateDocDaten(f.nTyp));
        EXPECT_EQ(p->GetCanTypName(), f.pszName);
        EXPECT_EQ(p->GetBaudrateCount(), f.nZeilen) << f.pszName;
        EXPECT_EQ(p->GetBaudrateIndex(), f.nIndex) << f.pszName;
        EXPECT_EQ(p->GetBaudrate(), f.nBaud) << f.pszName;
    }
    CVELKDocDatenCAN can;
    CVELKDocDatenCANopen canopen;
    // The CAN table starts with its heading row.
    EXPECT_EQ(can.GetBaudrate(4), 100000);
    // The same index means different rates in different types: row 3 is 50000 for CAN but 125000
    // for CANopen. An index is meaningful only together with its table.
    EXPECT_EQ(can.GetBaudrate(3), 50000);
    EXPECT_EQ(canopen.GetBaudrate(3), 125000);
    // The heading has a text but the rate 0.
    EXPECT_EQ(can.GetBaudrate(0), 0);
    EXPECT_EQ(can.GetBaudrateText(0), "Standardbaudraten (CiA)");
    EXPECT_EQ(can.GetBaudrateText(6), "250 kBit/s");
    EXPECT_EQ(can.GetBaudrateText(6, TRUE), "   250     kBit/s");
    // Index 10 is one past the last CAN row. Text, rate and bit time range each answer with an
    // empty result instead of reading beyond the table.
    EXPECT_EQ(can.GetBaudrateText(10), "");
    EXPECT_EQ(can.GetBaudrate(10), 0);
    WORD wMin = 0, wMax = 0;
    EXPECT_TRUE(can.GetBaudrateBitzeitBereich(9, wMin, wMax));
    EXPECT_EQ(wMin, 58);
    EXPECT_EQ(wMax, 70);
    EXPECT_FALSE(can.GetBaudrateBitzeitBereich(10, wMin, wMax));
}

// The rows add up to 10 of the CAN table, 1 heading and 3 extra entries, 14 in all. The heading
// takes index 10 and the extras 11 to 13, so index 13 is the entry with i = 2 and the rate 33002.
// Appending at the end leaves the default index 7 valid.
TEST_F(DocDaten, AdditionalBaudRatesFollowTheirHeading)
{
    s_Zusatz.RemoveAll();
    for (int i = 0; i < 3; i++)
        s_Zusatz.Add(_STRUCT_BAUDRATE_ENTRY{"Extra", 33000 + i, "00000001000000020000000300000004000000FF", 9, 1, 2});
    g_ModelHooks.pfnGetAdditionalBaudrates = Zusatz;
    CVELKDocDatenCAN can;
    EXPECT_EQ(can.GetBaudrateCount(), 14);
    EXPECT_EQ(can.GetBaudrateText(10), "Zus\xE4tzliche Baudraten");
    EXPECT_EQ(can.GetBaudrate(13), 33002);
    EXPECT_EQ(can.GetBaudrateText(13), "Extra");
    EXPECT_EQ(can.GetBaudrateIndex(), 7);
    const _STRUCT_BAUDRATE_REGISTER reg = can.GetBaudrateRegister(11);
    // The register text has 40 hex digits, eight for each of the five registers; the last eight
    // become 0xFF here. The 9 from the entry arrives as the parameter.
    EXPECT_EQ(reg.adwRegister[4], 0xFFu);
    EXPECT_EQ(reg.wParameter, 9);

    // Saved with index 12, opened without the library: message, default rate.
    can.SetBaudrateIndex(12);
    // Index 12 could be set while the table had 14 rows. Without the hook there are 10, so the
    // saved index now points past the end.
    g_ModelHooks.pfnGetAdditionalBaudrates = NULL;
    g_ModelHooks.pfnMessageBox = Meldung;
    s_nMeldungen = 0;
    std::unique_ptr<CVELKDocDaten> p(static_cast<CVELKDocDaten*>(Lade(Speichere(&can), RUNTIME_CLASS(CVELKDocDaten))));
    // Loading keeps the index as it was saved. Replacing it is left to ValidateBaudrateIndex,
    // which therefore has to follow the load.
    EXPECT_EQ(p->GetBaudrateIndex(), 12);
    // The fallback marks the document modified; a valid index leaves it.
    CDocument doc, docGueltig;
    EXPECT_TRUE(p->ValidateBaudrateIndex(&doc));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(s_nMeldungen, 1);
    EXPECT_EQ(s_nMeldungTyp, UINT(MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST));
    EXPECT_EQ(p->GetBaudrate(), 500000);
    // TRUE means the index was replaced. The second call finds the default already in place, so it
    // returns FALSE, shows no further message and leaves its document unmodified.
    EXPECT_FALSE(p->ValidateBaudrateIndex(&docGueltig));
    EXPECT_FALSE(docGueltig.IsModified());
    EXPECT_EQ(s_nMeldungen, 1);
}

TEST_F(DocDaten, BaudrateRegisterIsByteExact)
{
    CVELKDocDatenCAN can;
    // 500 kbit/s: 5FFFFFFD DFDA0000 020EE720 707FC157 FFFFFF8F, parameter 3
    const std::vector<BYTE> erwartet = {0xFD, 0xFF, 0xFF, 0x5F, 0x00, 0x00, 0xDA, 0xDF, 0x20, 0xE7, 0x0E,
                                        0x02, 0x57, 0xC1, 0x7F, 0x70, 0x8F, 0xFF, 0xFF, 0xFF, 0x03, 0x00};
    // Without an argument the current index counts, here the default 7. The record is five
    // little-endian DWORDs and a WORD, 22 bytes; with default alignment it would grow to 24, so
    // this comparison also guards the packing.
    EXPECT_EQ(Hex(Bytes(can.GetBaudrateRegister())), Hex(erwartet));
    // Pulse entry (-3), scan entry (-2)
    const _STRUCT_BAUDRATE_REGISTER puls = can.GetBaudrateRegister(-3);
    // Negative indexes select entries that are not part of the visible list and are not counted in
    // its rows.
    EXPECT_EQ(puls.adwRegister[2], 0x020F27E1u);
    EXPECT_EQ(puls.adwRegister[3], 0xD05FC157u);
    EXPECT_EQ(puls.wParameter, 0);
    const _STRUCT_BAUDRATE_REGISTER scan = can.GetBaudrateRegister(-2);
    EXPECT_EQ(scan.adwRegister[2], 0x020F2720u);
    EXPECT_EQ(scan.adwRegister[3], 0x809FC157u);
    CVELKDocDatenDeviceNet dn;
    // DeviceNet has a pulse entry of its own: register 2 differs from the CAN value above.
    EXPECT_EQ(dn.GetBaudrateRegister(-3).adwRegister[2], 0x020FE7E5u);
    EXPECT_EQ(dn.GetBaudrateRegister(-3).adwRegister[4], 0xD3FFFF8Fu);
    EXPECT_EQ(dn.GetLaufzeitProMeter(), 4.3);
    EXPECT_EQ(can.GetLaufzeitProMeter(), 4.5);
    // 10 kbit/s with parameter 1
    EXPECT_EQ(can.GetBaudrateRegister(1).adwRegister[0], 0x5FFFFC05u);
    EXPECT_EQ(can.GetBaudrateRegister(1).wParameter, 1);
}

// The two low bits carry the type: CAN 0, CANopen 1, DeviceNet 2, J1939 3. 0x04 stands for ID type
// 1 with CAN, is left out for CANopen and is set for J1939 even with -1. The caller flag adds 0x80
// and the option 0x40, so DeviceNet with both gives 0x80 + 0x40 + 2 = 0xC2.
TEST_F(DocDaten, MessKonfigurationByTypeAndFlags)
{
    const struct
    {
        int nTyp;
        int nIDTyp;
        BOOL bAufrufer;
        BOOL bOption;
        WORD w;
    } faelle[] = {
        {CANTYP_CAN, 0, FALSE, FALSE, 0x00},     {CANTYP_CAN, 1, FALSE, FALSE, 0x04},
        {CANTYP_CAN, -1, TRUE, FALSE, 0x80},     {CANTYP_CANOPEN, 1, FALSE, FALSE, 0x01},
        {CANTYP_DEVICENET, 0, TRUE, TRUE, 0xC2}, {CANTYP_J1939, -1, FALSE, FALSE, 0x07},
    };
    g_ModelHooks.pfnIsNurGueltigeTelegramme = Option;
    for (const auto& f : faelle) {
        s_bOption = f.bOption;
        std::unique_ptr<CVELKDocDaten> p(CreateDocDaten(f.nTyp));
        // Presetting all bits shows that the method assigns the whole word and does not just add
        // bits to it.
        WORD w = 0xFFFF;
        p->GetMessKonfiguration(w, f.nIDTyp, f.bAufrufer);
        EXPECT_EQ(w, f.w) << f.nTyp << " " << f.nIDTyp;
        EXPECT_EQ(CVELKDocDaten::GetCanTypFromCode(w), f.nTyp);
    }
    // Only the two low bits decide: 0xFFFC has them both clear and reads as CAN.
    EXPECT_EQ(CVELKDocDaten::GetCanTypFromCode(0xFFFC), CANTYP_CAN);
}

TEST_F(DocDaten, OnlineTriggerParameterIsByteExact)
{
    CVELKDocDatenCAN can;
    _STRUCT_ONLINETRIGGER_PARAMETER p;
    can.GetOnlineTriggerParameter(p);
    // type 1, config 0x80, pre-trigger 642, quality 610, noise 101, edges 14/28,
    // single 0, stop 0, trigger out 0, all channels, 100 ms
    const std::vector<BYTE> erwartet = {0x01, 0x00, 0x80, 0x00, 0x82, 0x02, 0x62, 0x02, 0x65,
                                        0x0E, 0x1C, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x00};
    // The record is 17 bytes without padding. The quality limit is scaled as in the second case
    // below: a limit of 60 gives ceil(59.5 * 10.24) = 610, stored as 62 02.
    EXPECT_EQ(Hex(Bytes(p)), Hex(erwartet));

    CVELKDocDatenJ1939 j;
    j.SetKritQualitaetswert(95);          // ceil(94.5 * 10.24) = 968
    j.SetKritStoerspannungsabstand(3000); // (3000 - 17.1875) * 0.064 + 0.5 = 191.4
    // Switches off channel 3, which clears bit 3 of the channel mask: 0xFF becomes 0xF7.
    j.SetOnlineTriggerKanal(0x100 | 3, FALSE);
    j.SetCANControllerStoppenBeiTrigger(TRUE);
    j.SetOnlineTriggerAufloesung(60000);
    WORD wVorlauf = 64;
    j.SetOnlineTriggerADCSamplesVorlauf(wVorlauf);
    // A single measurement of the device model (run mode 1).
    CVELKModell modell;
    modell.SetRunMode(1);
    g_pVELKModell = &modell;
    // Only the trigger out hook is installed, so s_bOption sets the trigger out byte but not 0x40
    // in the configuration, which stays 0x80 + 0x07 = 0x87.
    g_ModelHooks.pfnIsTriggeroutInLaufenderMessung = Option;
    s_bOption = TRUE;
    j.GetOnlineTriggerParameter(p);
    const std::vector<BYTE> erwartet2 = {0x04, 0x00, 0x87, 0x00, 0x40, 0x00, 0xC8, 0x03, 0xBF,
                                         0x0E, 0x1C, 0x01, 0x01, 0x01, 0xF7, 0x60, 0xEA};
    EXPECT_EQ(Hex(Bytes(p)), Hex(erwartet2));
    s_bOption = FALSE;
    // Continuous (run mode 2): not a single run.
    modell.SetRunMode(2);
    j.GetOnlineTriggerParameter(p);
    // Byte 11 is the single run flag, which was 1 in run mode 1.
    EXPECT_EQ(Bytes(p)[11], 0);
    // The model is a local object and is destroyed before TearDown runs, so the global pointer has
    // to be cleared here.
    g_pVELKModell = NULL;
}

// A setter returns TRUE if the stored value changed, judged after the correction. The limits seen
// here are 30 to 95 for quality, 1000 to 3000 for the noise distance, at least 1 for the rising
// and at most 48 for the falling edge.
TEST_F(DocDaten, SettersClampAndReportChanges)
{
    CVELKDocDatenCAN d;
    const struct
    {
        BOOL (CVELKDocDaten::*pfn)(int);
        int (CVELKDocDaten::*pfnGet)() const;
        int nEin;
        int nGespeichert;
    } faelle[] = {
        {&CVELKDocDaten::SetKritQualitaetswert, &CVELKDocDaten::GetKritQualitaetswert, 96, 95},
        {&CVELKDocDaten::SetKritQualitaetswert, &CVELKDocDaten::GetKritQualitaetswert, 29, 30},
        {&CVELKDocDaten::SetKritStoerspannungsabstand, &CVELKDocDaten::GetKritStoerspannungsabstand, 999, 1000},
        {&CVELKDocDaten::SetKritStoerspannungsabstand, &CVELKDocDaten::GetKritStoerspannungsabstand, 5000, 3000},
        {&CVELKDocDaten::SetKritFlankeSteigend, &CVELKDocDaten::GetKritFlankeSteigend, 0, 1},
        {&CVELKDocDaten::SetKritFlankeFallend, &CVELKDocDaten::GetKritFlankeFallend, 49, 48},
    };
    for (const auto& f : faelle) {
        EXPECT_TRUE((d.*f.pfn)(f.nEin));
        EXPECT_EQ((d.*f.pfnGet)(), f.nGespeichert);
        EXPECT_FALSE((d.*f.pfn)(f.nGespeichert));
    }
    // An index outside the table is refused, not clamped; with 10 rows, 9 is the last one
    // accepted.
    EXPECT_FALSE(d.SetBaudrateIndex(10));
    EXPECT_FALSE(d.SetBaudrateIndex(-1));
    EXPECT_TRUE(d.SetBaudrateIndex(9));
    EXPECT_FALSE(d.SetSegmentname(""));
    EXPECT_TRUE(d.SetSegmentname("A"));
    _STRUCT_KUNDENDATEN k = d.GetKundendaten();
    EXPECT_FALSE(d.SetKundendaten(k));
    k.strLand = "AT";
    EXPECT_TRUE(d.SetKundendaten(k));

    // The pre-trigger is limited to 64 to 7616, and values strictly between 577 and 707 become
    // 642, the middle of that gap. So 577 and 707 stay, while 578 and 706 both move.
    const struct
    {
        WORD wEin;
        WORD wAus;
    } vorlauf[] = {{600, 642}, {577, 577}, {707, 707}, {10000, 7616}, {10, 64}, {578, 642}, {706, 642}};
    for (const auto& v : vorlauf) {
        // The setter takes a reference and writes the corrected value back, hence the copy of the
        // table's value.
        WORD w = v.wEin;
        d.SetOnlineTriggerADCSamplesVorlauf(w);
        EXPECT_EQ(w, v.wAus) << v.wEin;
        EXPECT_EQ(d.GetOnlineTriggerADCSamplesVorlauf(), v.wAus);
    }
    WORD w = 642;
    d.SetOnlineTriggerADCSamplesVorlauf(w);
    w = 600;
    // 600 is corrected to 642, which is already stored, so no change is reported.
    EXPECT_FALSE(d.SetOnlineTriggerADCSamplesVorlauf(w));
}

TEST_F(DocDaten, PrintAndCsvSettingsFollowTheirApplyFlags)
{
    CVELKDocDatenCAN d;
    _STRUCT_DRUCKEINSTELLUNGEN neu = {};
    // all switches 0, only apply flag 1 (switch 5) and 8 (switch 14) set
    neu.adwUebernehmen[0] = 1;
    neu.adwUebernehmen[7] = 1;
    EXPECT_TRUE(d.SetDruckEinstellungen(neu));
    const _STRUCT_DRUCKEINSTELLUNGEN ist = d.GetDruckEinstellungen();
    const DWORD erwartet[16] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(ist.adwSchalter[i], erwartet[i]) << "switch " << i + 1;
    EXPECT_EQ(ist.adwUebernehmen[7], 1u);
    // Only apply flags differ: no change reported.
    neu.adwUebernehmen[0] = 0;
    // The apply flags are stored as well, but only a difference in the resulting switches counts
    // as a change.
    EXPECT_FALSE(d.SetDruckEinstellungen(neu));

    _STRUCT_CSVEXPORTEINSTELLUNGEN csv = {};
    // In the CSV settings flag index 6 governs switch index 11, the last one; the indexes 5 to 10
    // keep their 1.
    csv.adwUebernehmen[6] = 1;
    EXPECT_TRUE(d.SetCSVExportEinstellungen(csv));
    const _STRUCT_CSVEXPORTEINSTELLUNGEN c = d.GetCSVExportEinstellungen();
    const DWORD erwartetCsv[12] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0};
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(c.adwSchalter[i], erwartetCsv[i]) << "switch " << i + 1;
}

TEST_F(DocDaten, BusStatistics)
{
    CVELKDocDatenCAN d;
    // Updates are ignored until the statistics are switched on, so the smallest value keeps its
    // start value 255.
    EXPECT_FALSE(d.UpdateBusauslastungWerte(40));
    EXPECT_EQ(d.GetBusauslastungWerte()[1], 255);
    d.SetBusauslastungAktiv(TRUE);
    EXPECT_TRUE(d.UpdateBusauslastungWerte(40));
    EXPECT_TRUE(d.UpdateBusauslastungWerte(20));
    EXPECT_FALSE(d.UpdateBusauslastungWerte(255));
    // The values are the latest, the smallest and the largest: after 40 and 20 they are 20, 20 and
    // 40. The 255 in between was refused and changed nothing.
    EXPECT_EQ(d.GetBusauslastungWerte()[0], 20);
    EXPECT_EQ(d.GetBusauslastungWerte()[1], 20);
    EXPECT_EQ(d.GetBusauslastungWerte()[2], 40);
    // 254 is not taken as a load but resets the values: the latest goes back to 255 and the
    // largest to 0.
    EXPECT_TRUE(d.UpdateBusauslastungWerte(254));
    EXPECT_EQ(d.GetBusauslastungWerte()[0], 255);
    EXPECT_EQ(d.GetBusauslastungWerte()[2], 0);

    EXPECT_FALSE(d.UpdateErrorFrameWerte(1, 2, MAKELONG(3, 4)));
    d.SetErrorFrameZaehlerAktiv(TRUE);
    EXPECT_TRUE(d.UpdateErrorFrameWerte(1, 2, MAKELONG(3, 4)));
    EXPECT_TRUE(d.UpdateErrorFrameWerte(-1.0, 5, MAKELONG(1, 9)));
    const _STRUCT_ERRORFRAME_WERTE w = d.GetErrorFrameWerte();
    // The -1.0 in the second call leaves both sums alone, so the 5 passed with it is not taken
    // over, while the counters still are.
    EXPECT_EQ(w.dSummeA, 1.0);
    EXPECT_EQ(w.dSummeB, 2.0);
    // Pairs of low and high word: the smallest 1 and 4, the latest 1 and 9, the largest 3 and 9.
    const WORD erwartet[6] = {1, 4, 1, 9, 3, 9};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(w.awZaehler[i], erwartet[i]);
    EXPECT_FALSE(d.UpdateErrorFrameWerte(-1.0, -1.0, 0xFFFFFFFF));
}

TEST_F(DocDaten, TextsOfTablesAndNumbers)
{
    CVELKDocDatenCAN d;
    EXPECT_EQ(CString(d.GetTimeoutText()), "Timeout 20 s");
    EXPECT_EQ(d.GetTimeoutCount(), 10);
    d.SetTimeout(0xFFFFFFFF);
    EXPECT_EQ(CString(d.GetTimeoutText(TRUE)), "unendlich");
    EXPECT_EQ(CString(d.GetTimeoutMeldung()).Left(31), "W\xE4hrend der Timeoutzeit von 'un");
    EXPECT_EQ(d.GetAufloesungText(1000), "1 s");
    // A resolution that is not in the table gives an empty text.
    EXPECT_EQ(d.GetAufloesungText(7), "");
    EXPECT_EQ(d.GetAufloesungIntervall(), 100);
    d.SetOnlineTriggerAufloesung(30000);
    EXPECT_EQ(d.GetAufloesungIntervall(), 1000);
    d.SetOnlineTriggerAufloesung(5);
    EXPECT_EQ(d.GetAufloesungIntervall(), 100);

    // The thousands separator depends on the user's regional settings, so the expected texts are
    // built with the one Windows reports.
    char sz[8] = {};
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sz, sizeof(sz));
    const CString t(sz);
    EXPECT_EQ(CVELKDocDaten::FormatTausender(1234, FALSE), "1" + t + "234");
    EXPECT_EQ(CVELKDocDaten::FormatTausender(65534, TRUE), "65" + t + "534 / s");
    // 0xFFFF stands for no value and is shown as a plain 0; 65534 is still formatted as a number.
    EXPECT_EQ(CVELKDocDaten::FormatTausender(0xFFFF, TRUE), "0");
    EXPECT_EQ(CVELKDocDaten::FormatTausenderDouble(1234567, FALSE), "1" + t + "234" + t + "567");
    // As a rate, the display stops at one million with a leading ">"; the same number as a plain
    // count is written out in full.
    EXPECT_EQ(CVELKDocDaten::FormatTausenderDouble(2500000, TRUE), ">1" + t + "000" + t + "000");
    EXPECT_EQ(CVELKDocDaten::FormatTausenderDouble(2500000, FALSE), "2" + t + "500" + t + "000");
    EXPECT_EQ(CVELKDocDaten::FormatTausenderDouble(-1.0, TRUE), "0");
    EXPECT_EQ(CString(d.GetVerdrahtungstestText()), "Verdrahtungstest noch nicht durchgef\xFChrt");
    EXPECT_EQ(d.GetVerdrahtungstestIcon(), 0u);
}

TEST_F(DocDaten, AddTeilnehmerFromScanRefusesDuplicates)
{
    CVELKDocDatenCAN d;
    SetzeDocDaten(&d);
    // Bit 31 marks an extended ID, so 0x80000123 and 0x123 are two different nodes. 0x800 lacks
    // the mark and exceeds the 11 bits of a standard ID.
    const DWORD dwExt = 0x80000123, dwStd = 0x123, dwZuGross = 0x800;
    EXPECT_TRUE(d.AddTeilnehmer(-1, &dwExt));
    EXPECT_TRUE(d.AddTeilnehmer(-1, &dwStd));
    EXPECT_FALSE(d.AddTeilnehmer(-1, &dwExt));
    EXPECT_FALSE(d.AddTeilnehmer(-1, &dwZuGross));
    // -1 appends, other positions must lie within the list: 5 is refused with two nodes present, 0
    // inserts at the front and moves the scanned nodes to 1 and 2.
    EXPECT_FALSE(d.AddTeilnehmer(5));
    EXPECT_TRUE(d.AddTeilnehmer(0));
    CTeilnehmerListe* pListe = d.GetTeilnehmerListe();
    ASSERT_EQ(pListe->GetSize(), 3);
    EXPECT_TRUE(pListe->GetTeilnehmer(0)->IsNeu());
    EXPECT_EQ(pListe->GetTeilnehmer(1)->GetIDTyp(), 1);
    EXPECT_EQ(pListe->GetTeilnehmer(1)->GetID(), 0x123u);
    EXPECT_FALSE(pListe->GetTeilnehmer(1)->IsNeu());
    // Each node has the standard object, shown in every view.
    for (int v = 0; v < 5; v++)
        EXPECT_NE(AsAlle(pListe->GetTeilnehmer(2)->GetMessObjekt(v)), nullptr);
    EXPECT_TRUE(d.DeleteTeilnehmer(0));
    // After the first deletion only the positions 0 and 1 are left.
    EXPECT_FALSE(d.DeleteTeilnehmer(2));
    EXPECT_EQ(pListe->GetSize(), 2);
    SetzeDocDaten(NULL);
}

TEST_F(DocDaten, TakeOverCreatesAStoredMeasurement)
{
    CVELKDocDatenCAN d;
    SetzeDocDaten(&d);
    d.AddTeilnehmer(-1);
    CTeilnehmer* pT = d.GetTeilnehmerListe()->GetTeilnehmer(0);
    _STRUCT_M3_READDATA m3 = {};
    m3.Zeit.nSekunden = 1000;
    m3.Status = StatusAusQualitaetswert(80);
    // Puts a quality of 80 into the standard object of view 1, so that there is a result to take
    // over.
    pT->GetMessObjekt(1)->SetQualitaetsfaktorDaten(m3);

    _STRUCT_MESSUNG_UEBERNEHMEN wahl{0, "Halle", 0};
    ASSERT_TRUE(d.StandardmessungUebernehmen(wahl, "Halle", "erster", MESSART_QUALITAETSFAKTOR, 1));
    CMessungenListe* pM = d.GetMessungenListe();
    // The standard measurement counts too, so the new one is the second; it has ID 1 and becomes
    // the current one of view 1.
    ASSERT_EQ(pM->GetCount(), 2);
    EXPECT_EQ(pM->GetAktuelleMessungID(1), 1u);
    CMessObjektQualitaetsfaktor* pQ = AsQualitaetsfaktor(pT->GetMessObjekt(1));
    ASSERT_NE(pQ, nullptr);
    EXPECT_EQ(pQ->GetTyp(), MESSART_QUALITAETSFAKTOR);
    EXPECT_EQ(pQ->GetQualitaetswert(), 80);
    // The standard part is empty again and still the standard object.
    CMessObjekt* pStandard = pT->GetMessObjektByID(0);
    EXPECT_EQ(pStandard->GetTyp(), MESSART_STANDARD);
    EXPECT_EQ(AsQualitaetsfaktor(pStandard)->GetQualitaetswert(), MESSWERT_KEINWERT);
    EXPECT_NE(AsAlle(pStandard), nullptr);
    // d is a local object, so it is unregistered before it is destroyed.
    SetzeDocDaten(NULL);
}
