// Step table, connector table, look-ups, formatters and group rules.
#include <gtest/gtest.h>

#include "service/VerdrahtungstestDaten.h"
#include "service/VerdrahtungstestGrafik.h"
#include "service/VerdrahtungstestSheet.h"
#include "model/MessObjekt.h"
#include "device/VELKModell.h"

#include <cfloat>

namespace {

// Expected texts are written with a decimal point and then pass through LocalizeDecimalPoint, so
// the comparisons do not depend on the decimal sign set in Windows.
CString Lok(const char* psz)
{
    return LocalizeDecimalPoint(CString(psz));
}

TEST(VerdrahtungsSchritte, M6ParameterBlockOfARowIsItsFirst35Bytes)
{
    // Step 18: number, 30 characters and a zero, group 4, code 0x1082 little-endian.
    const BYTE* p = (const BYTE*)&g_aVerdrahtungsSchritte[18];
    const char* text = "Leitungsbruch CAN_L - CAN_SHLD";
    EXPECT_EQ(18, p[0]);
    EXPECT_EQ(0, memcmp(p + 1, text, 30));
    EXPECT_EQ(0, p[31]);
    EXPECT_EQ(4, p[32]);
    EXPECT_EQ(0x82, p[33]);
    EXPECT_EQ(0x10, p[34]);
    // The loop includes the row after the last step, which closes the table with step 0xFF and an
    // empty text.
    for (int i = 0; i <= VERDRAHTUNGSTEST_SCHRITTE; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i < 32 ? i : 0xFF, g_aVerdrahtungsSchritte[i].bSchritt);
        EXPECT_EQ(i < 32 ? 30u : 0u, strlen(g_aVerdrahtungsSchritte[i].szText));
    }
}

TEST(VerdrahtungsSchritte, SwitchCodeSelectsTheRowsLines)
{
    for (int i = 0; i < 26; i++) {
        const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& r = g_aVerdrahtungsSchritte[i];
        SCOPED_TRACE(i);
        // one line in the lower five bits, the other in the upper five
        WORD a = (WORD)(1u << r.dwLeitungA | 0x20u << r.dwLeitungB);
        WORD b = (WORD)(1u << r.dwLeitungB | 0x20u << r.dwLeitungA);
        WORD code = r.wSchaltcode & 0x3FF;
        EXPECT_TRUE(code == a || code == b);
        // These two bits tell the kind of measurement: none for dwArt 0, 0x1000 with the threshold
        // 950000, 0x2000 otherwise.
        EXPECT_EQ(r.dwArt == 0 ? 0 : r.dwSchwelle == 950000 ? 0x1000 : 0x2000, r.wSchaltcode & 0x3000);
    }
}

TEST(VerdrahtungsSchritte, LookUps)
{
    struct
    {
        WORD step;
        BOOL wechsel;
        int seite;
        BOOL gruppe;
        // Steps left until the far end changes, counted from this one: step 10 gives 14 - 10 = 4.
        // A step that starts a page counts its own page, so 14 gives 28 - 14 = 14.
        int bis;
    } cases[] = {
        {0, FALSE, 99, FALSE, 14}, {1, FALSE, 99, FALSE, 13}, {10, FALSE, 99, TRUE, 4}, {13, FALSE, 99, FALSE, 1},
        {14, TRUE, 1, TRUE, 14},   {24, FALSE, 99, TRUE, 4},  {26, FALSE, 99, TRUE, 2}, {28, TRUE, 2, TRUE, 2},
        {30, TRUE, 3, TRUE, 2},    {31, FALSE, 99, FALSE, 1}, {32, TRUE, -1, TRUE, 0},  {33, FALSE, 99, FALSE, 0},
    };
    EXPECT_EQ(32, CVerdrahtungstestTabelle::GetVerdrahtungstestSchritte());
    EXPECT_EQ(32, CVELKDocDaten::GetVerdrahtungstestSchritte());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // 99 is no page: it must still be there when the step brings no change, since the look-up
        // then leaves the variable alone. The end of the table at 32 writes -1.
        int seite = 99;
        EXPECT_EQ(c.wechsel, CVerdrahtungstestTabelle::GetAdapterWechsel(c.step, &seite));
        EXPECT_EQ(c.seite, seite);
        EXPECT_EQ(c.gruppe, CVerdrahtungstestTabelle::IsSteckerWechsel(c.step));
        EXPECT_EQ(c.bis, CVerdrahtungstestTabelle::GetSchritteBisAdapterwechsel(c.step));
        // The project data offers the same look-ups.
        seite = 99;
        EXPECT_EQ(c.wechsel, CVELKDocDaten::GetAdapterWechsel(c.step, &seite));
        EXPECT_EQ(c.seite, seite);
        EXPECT_EQ(c.gruppe, CVELKDocDaten::IsSteckerWechsel(c.step));
        EXPECT_EQ(c.bis, CVELKDocDaten::GetSchritteBisAdapterwechsel(c.step));
    }
}

TEST(Stecker, PinLabels)
{
    EXPECT_EQ(514, g_aStecker[0].nName);
    EXPECT_EQ(CString("7"), (CString)g_aStecker[0].aPins[0].strPin);
    EXPECT_EQ(CString("CAN_V-"), (CString)g_aStecker[5].aPins[4].strSignal);
    EXPECT_EQ(CString("A"), (CString)g_aStecker[5].aPins[4].strPin);
    EXPECT_TRUE(g_aStecker[4].aPins[3].strPin.IsEmpty());
    EXPECT_EQ(98.0f, g_aStecker[3].aPins[4].fY);
    EXPECT_EQ(342, g_aStecker[4].nBild);
}

// The cable graphic is given the record alone: it shows the row of the
// connector the application has selected (the first row for a selection out
// of the table) and the measured value as FormatWiderstand writes it.
TEST(KabelGrafik, TakesTheSelectedConnectorAndTheFormattedResistance)
{
    // Static, so that the lambda can use it without a capture; a capturing lambda does not convert
    // to a plain function pointer.
    static int s_nStecker = 0;
    g_pfnGewaehlterStecker = [] { return &s_nStecker; };
    InstallKabelGrafikHooks();
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = VerdrahtungstestLeer();
    d.bDurchgefuehrt = 1;
    d.bFehler = 1;
    d.adw3[VT_FEHLERKLASSE] = 1;
    d.adw7[VT_FEHLERLEITUNG_A] = 1;
    d.adw7[VT_FEHLERLEITUNG_B] = 0;
    const struct
    {
        // The selected row and the row expected: 9 lies outside the table and falls back to row 0.
        int nGewaehlt, nZeile;
        DWORD dwMilliohm;
    } faelle[] = {{5, 5, 1234}, {0, 0, 120000}, {4, 4, VT_KEIN_WERT}, {9, 0, 60400}};
    for (const auto& f : faelle) {
        s_nStecker = f.nGewaehlt;
        d.adw5[VT_MESSWERT] = f.dwMilliohm;
        CKabelGrafik kabel;
        kabel.SetVerdrahtungstestDaten(NULL, &d, {0, 0, 500, 145});
        // The graphic holds a copy of the whole row, its name included.
        const _STRUCT_STECKER& s = kabel.GetStecker();
        EXPECT_NE(&g_aStecker[f.nZeile], &s);
        EXPECT_EQ(g_aStecker[f.nZeile].nName, s.nName) << f.nGewaehlt;
        EXPECT_EQ(g_aStecker[f.nZeile].nBild, s.nBild) << f.nGewaehlt;
        for (int i = 0; i < LEITUNG_ANZAHL; i++) {
            const _STRUCT_PINBELEGUNG& zeile = g_aStecker[f.nZeile].aPins[i];
            EXPECT_EQ(CString(zeile.strPin), CString(s.aPins[i].strPin)) << f.nGewaehlt << " " << i;
            EXPECT_EQ(CString(zeile.strSignal), CString(s.aPins[i].strSignal)) << f.nGewaehlt;
            EXPECT_EQ(zeile.fY, s.aPins[i].fY) << f.nGewaehlt;
        }
        EXPECT_EQ(FormatWiderstand(f.dwMilliohm, TRUE), CString(kabel.GetWiderstand())) << f.nGewaehlt;
    }
    // The pointers are global and would reach into later tests, so they are taken back at the end.
    g_pfnGewaehlterStecker = NULL;
    g_pfnKabelGewaehlterStecker = NULL;
    g_pfnKabelFormatWiderstand = NULL;
}

TEST(Formatter, Leitungslaenge)
{
    EXPECT_EQ(CString("-"), FormatLeitungslaenge(DBL_MAX, TRUE));
    EXPECT_EQ(Lok(">550 m"), FormatLeitungslaenge(550.5, TRUE));
    EXPECT_EQ(Lok("550 m"), FormatLeitungslaenge(550.0, TRUE));
    EXPECT_EQ(Lok("100.0 m"), FormatLeitungslaenge(100.0, TRUE));
    EXPECT_EQ(Lok("-1.5"), FormatLeitungslaenge(-1.5, FALSE));
}

TEST(Formatter, Widerstand)
{
    EXPECT_EQ(CString("-"), FormatWiderstand(0xFFFFFFFF, FALSE));
    EXPECT_EQ(CString("-"), FormatWiderstand(0xFFFFFFFF, TRUE));
    // The limit for one decimal is checked before rounding: 99999 is below 100000 and rounds to
    // 100.0, while 100000 is printed in whole Ohms.
    EXPECT_EQ(Lok("100.0 Ohm"), FormatWiderstand(99999, TRUE));
    EXPECT_EQ(Lok("100 Ohm"), FormatWiderstand(100000, TRUE));
    EXPECT_EQ(Lok("0.1"), FormatWiderstand(50, FALSE));
    // Halves go up: 120.499 gives 120, 120.500 gives 121.
    EXPECT_EQ(Lok("120"), FormatWiderstand(120499, FALSE));
    EXPECT_EQ(Lok("121"), FormatWiderstand(120500, FALSE));
}

// Builds the record of one measured step: the fields not given stay as in the empty record, and
// the length counts as not measured unless it is passed.
_STRUCT_VERDRAHTUNGSTEST_DATEN Ergebnis(WORD step, DWORD wert, double laenge = DBL_MAX)
{
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = VerdrahtungstestLeer();
    d.w = step;
    d.adw5[VT_MESSWERT] = wert;
    d.d = laenge;
    return d;
}

TEST(Gruppenregel, KurzschlussTakesTheFirstValueBelowTheThreshold)
{
    CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN> e;
    for (WORD s = 0; s < 10; s++)
        e.Add(Ergebnis(s, s == 4 || s == 7 ? 12000 : 0xFFFFFFFF));
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = VerdrahtungstestLeer();
    BewerteGruppe(d, e, g_aVerdrahtungsSchritte[9], 10, NULL);
    EXPECT_EQ(1u, d.bDurchgefuehrt);
    EXPECT_EQ(1u, d.bFehler);
    EXPECT_EQ(1u, d.adw3[VT_FEHLERKLASSE]);
    EXPECT_EQ(1u, d.adw7[VT_FEHLERLEITUNG_A]);
    EXPECT_EQ(2u, d.adw7[VT_FEHLERLEITUNG_B]);
    EXPECT_EQ(10, d.w);
    EXPECT_EQ(12000u, d.adw5[VT_MESSWERT]);

    // Nothing below: unchanged.
    for (INT_PTR i = 0; i < e.GetSize(); i++)
        e[i].adw5[VT_MESSWERT] = 950000;
    _STRUCT_VERDRAHTUNGSTEST_DATEN leer = VerdrahtungstestLeer();
    d = leer;
    // The values now equal the threshold, which is no short circuit: a reading has to lie below
    // 950000.
    BewerteGruppe(d, e, g_aVerdrahtungsSchritte[9], 10, NULL);
    EXPECT_EQ(0, memcmp(&d, &leer, sizeof(d)));
}

TEST(Gruppenregel, LeitungsbruchMarksEveryBrokenLineAndHonoursTheOptions)
{
    struct
    {
        BOOL versorgung;
        BOOL schirm;
        DWORD broken[5];
    } cases[] = {
        {TRUE, TRUE, {0xFFFFFFFF, 1, 2, 0xFFFFFFFF, 0xFFFFFFFF}},
        {TRUE, FALSE, {0xFFFFFFFF, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    };
    for (const auto& c : cases) {
        // CAN_L and CAN_SHLD are open: only pairs without them read a value.
        CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN> e;
        for (WORD s = 14; s < 24; s++) {
            const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& r = g_aVerdrahtungsSchritte[s];
            BOOL offen = r.dwLeitungA == 1 || r.dwLeitungB == 1 || r.dwLeitungA == 2 || r.dwLeitungB == 2;
            e.Add(Ergebnis(s, offen ? 0xFFFFFFFF : 30000));
        }
        _STRUCT_VERDRAHTUNGSTEST_DATEN d = VerdrahtungstestLeer();
        // A line whose option is off must not be reported: without the shield option entry 2 stays
        // empty though the shield is open.
        d.adw3[VT_VERSORGUNG_GEMESSEN] = c.versorgung;
        d.adw3[VT_SCHIRM_GEMESSEN] = c.schirm;
        BewerteGruppe(d, e, g_aVerdrahtungsSchritte[23], 24, NULL);
        EXPECT_EQ(1u, d.bFehler);
        EXPECT_EQ(3u, d.adw3[VT_FEHLERKLASSE]);
        EXPECT_EQ(24, d.w);
        EXPECT_EQ(0xFFFFFFFFu, d.adw5[VT_MESSWERT]);
        for (int l = 0; l < 5; l++)
            EXPECT_EQ(c.broken[l], d.adw7[VT_LEITUNGSBRUCH + l]) << l;
    }
}

TEST(Gruppenregel, SchleifeUndTerminierung)
{
    struct
    {
        const char* name;
        // Readings of the low and the high range. The first counts if it has a value, otherwise
        // the second.
        DWORD werte[2];
        DWORD schleife;
        DWORD ende_vorher;
        int klasse_step;
        DWORD erwartet;
    } cases[] = {
        {"loop low range", {35000, 35100}, 0, 0, 24, 35000},
        {"loop high range", {0xFFFFFFFF, 350000}, 0, 0, 24, 350000},
        {"loop none", {0xFFFFFFFF, 0xFFFFFFFF}, 0, 0, 24, 0xFFFFFFFF},
        {"end", {0xFFFFFFFF, 155000}, 35000, 0, 28, 120000},
        {"end without loop", {0xFFFFFFFF, 155000}, 0xFFFFFFFF, 0, 28, 0},
        {"end none", {0xFFFFFFFF, 0xFFFFFFFF}, 35000, 0, 28, 0xFFFFFFFF},
        {"begin parallel", {67636, 67800}, 35000, 120000, 30, 120001},
        {"begin without end", {0xFFFFFFFF, 120000}, 35000, 0xFFFFFFFF, 30, 120000},
        {"begin equal to the sum", {155000, 155000}, 35000, 120000, 30, 0xFFFFFFFF},
        {"begin zero", {0, 0}, 35000, 120000, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN> e;
        e.Add(Ergebnis((WORD)c.klasse_step, c.werte[0]));
        e.Add(Ergebnis((WORD)(c.klasse_step + 1), c.werte[1]));
        _STRUCT_VERDRAHTUNGSTEST_DATEN d = VerdrahtungstestLeer();
        d.adw5[VT_SCHLEIFE_CAN] = c.schleife;
        d.adw5[VT_TERMINIERUNG_ENDE] = c.ende_vorher;
        const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& letzte = g_aVerdrahtungsSchritte[c.klasse_step + 1];
        // The end termination is the reading minus the loop, 155000 - 35000 = 120000. At the
        // beginning, loop plus end termination, 155000, lie parallel to the one sought: 155000 x
        // 67636 / (155000 - 67636) is about 120000. A reading equal to 155000 leaves no difference
        // to divide by and gives 0xFFFFFFFF.
        BewerteGruppe(d, e, letzte, (WORD)(c.klasse_step + 2), NULL);
        int feld = letzte.dwBewertung == 4   ? VT_SCHLEIFE_CAN
                   : letzte.dwBewertung == 6 ? VT_TERMINIERUNG_ENDE
                                             : VT_TERMINIERUNG_ANFANG;
        // 120001 marks the case compared with a tolerance, because its readings are rounded to
        // whole milliohms.
        if (c.erwartet == 120001)
            EXPECT_NEAR(120000.0, (double)d.adw5[feld], 200.0);
        else
            EXPECT_EQ(c.erwartet, d.adw5[feld]);
        EXPECT_EQ(0u, d.bFehler);
    }
    // Another group size leaves the field as it is.
    CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN> e;
    // One entry where the loop group has two: the rule does nothing, and the 5 set below shows it.
    e.Add(Ergebnis(24, 1000));
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = VerdrahtungstestLeer();
    d.adw5[VT_SCHLEIFE_CAN] = 5;
    BewerteGruppe(d, e, g_aVerdrahtungsSchritte[25], 26, NULL);
    EXPECT_EQ(5u, d.adw5[VT_SCHLEIFE_CAN]);
}

TEST(Gruppenregel, LeitungslaengeDropsTheFirstAndTheFarthest)
{
    CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN> e;
    // The first value goes without a comparison. The mean of the rest is (100 + 104 + 120) / 3 =
    // 108, the distances are 8, 4 and 12, so 120 is dropped and 102 remains. The log counts from
    // 1.
    double werte[] = {500.0, 100.0, 104.0, 120.0};
    for (int i = 0; i < 4; i++)
        e.Add(Ergebnis((WORD)(10 + i), 0, werte[i]));
    _STRUCT_VERDRAHTUNGSTEST_DATEN d = VerdrahtungstestLeer();
    CString log;
    BewerteGruppe(d, e, g_aVerdrahtungsSchritte[13], 14, &log);
    EXPECT_DOUBLE_EQ(102.0, d.d);
    EXPECT_EQ(CString("Mittelwertbildung aus Messung: 2, 3, \r\nMittelwert Leitungsl\xE4nge = ") + Lok("102 m")
                  + "\r\n",
              log);

    // A measurement without a length is the one dropped, as the farthest from
    // any mean; further ones are left out of the mean; with none left the
    // group has no length.
    struct
    {
        double a[3];
        double dErwartet;
        const char* pszLog;
    } faelle[] = {
        {{100.0, DBL_MAX, 120.0},
         110.0,
         "Mittelwertbildung aus Messung: 2, 4, \r\nMittelwert Leitungsl\xE4nge = 110 m\r\n"},
        {{DBL_MAX, 100.0, 104.0},
         102.0,
         "Mittelwertbildung aus Messung: 3, 4, \r\nMittelwert Leitungsl\xE4nge = 102 m\r\n"},
        {{80.0, DBL_MAX, DBL_MAX},
         80.0,
         "Mittelwertbildung aus Messung: 2, \r\nMittelwert Leitungsl\xE4nge = 80.0 m\r\n"},
        {{DBL_MAX, DBL_MAX, DBL_MAX},
         DBL_MAX,
         "Mittelwertbildung aus Messung: \r\nMittelwert Leitungsl\xE4nge = -\r\n"},
    };
    for (const auto& f : faelle) {
        for (int i = 0; i < 3; i++)
            e[i + 1].d = f.a[i];
        d = VerdrahtungstestLeer();
        log.Empty();
        BewerteGruppe(d, e, g_aVerdrahtungsSchritte[13], 14, &log);
        EXPECT_EQ(f.dErwartet, d.d) << f.pszLog;
        EXPECT_EQ(Lok(f.pszLog), log);
    }
}

} // namespace

// The result page offers Apply for a test run and Close for the stored
// results: it asks the model's wiring-test-running flag, which the view's
// test button sets around the run, whenever the page is shown.
TEST(VerdrahtungstestSheet, TestRunIsTheModelsFlag)
{
    CVELKModell model;
    CVELKModell* pAlt = g_pVELKModell;
    g_pVELKModell = &model;
    {
        CPropertySheetVerdrahtungstest sheet(NULL, "", NULL, VERDRAHTUNGSTEST_SEITEN - 1);
        EXPECT_FALSE(sheet.IsMessung());
        model.SetConfigSheet(TRUE);
        // The sheet asks the model at each call; a value taken when it was built would still be
        // FALSE here.
        EXPECT_TRUE(sheet.IsMessung());
        model.SetConfigSheet(FALSE);
        EXPECT_FALSE(sheet.IsMessung());
    }
    // The pointer goes back before model is destroyed; the sheet has already ended with its block,
    // so it met the test's model for its whole life.
    g_pVELKModell = pAlt;
}
