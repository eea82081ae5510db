// Wiring test tables, group rules and formatters.
#include "VerdrahtungstestDaten.h"
#include "model/MessObjekt.h"

#include <cfloat>
#include <cmath>

// Turns the raw measurements of a group into the result record and formats lengths and resistances
// for display. BewerteGruppe picks the rule by the evaluation class of the group's last row and
// writes only the fields of that rule, so earlier results stay in the record. The order of the
// groups matters: the termination rules read the CAN loop resistance, and the one for the start
// also reads the end termination. VT_KEIN_WERT and DBL_MAX mark a missing resistance or length,
// which the formatters show as a dash.
_STRUCT_VERDRAHTUNGSTEST_DATEN VerdrahtungstestLeer()
{
    _STRUCT_VERDRAHTUNGSTEST_DATEN d;
    memset(&d, 0, sizeof(d));
    for (DWORD& dw : d.adw7)
        dw = VT_KEIN_WERT;
    for (DWORD& dw : d.adw5)
        dw = VT_KEIN_WERT;
    d.w = 0xFFFF;
    d.d = DBL_MAX;
    return d;
}

namespace {

// Index 0 when the first result is below its own threshold, else 1 when the
// second is, else -1.
int WaehleErgebnis(const CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN>& e)
{
    // Reads two entries without checking the size, so callers make sure that the group has exactly
    // two.
    for (int i = 0; i < 2; i++) {
        const _STRUCT_VERDRAHTUNGSTEST_DATEN r = e[i];
        // The threshold comes from the row that produced this result. VT_KEIN_WERT is the largest
        // DWORD and therefore never lies below it.
        if (r.adw5[VT_MESSWERT] < CVerdrahtungstestTabelle::GetSchritt(r.w).dwSchwelle)
            return i;
    }
    return -1;
}

void BewerteLaenge(_STRUCT_VERDRAHTUNGSTEST_DATEN& daten, const CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN>& e,
                   CString* pLog)
{
    // Result 0 (the first pulse of the group) is never used. A result without a
    // length lies farthest from any mean, so the first such result is the one
    // dropped; any further one is left out of the mean, whose sum it would
    // overflow, and with no length left the group has none.
    INT_PTR n = e.GetSize();
    // Without a second result there is nothing to average, and the length in the record stays as
    // it was.
    if (n < 2)
        return;
    INT_PTR nWeg = -1;
    for (INT_PTR i = 1; i < n && nWeg < 0; i++) {
        if (e[i].d == DBL_MAX)
            nWeg = i;
    }
    // With all lengths present, the one farthest from the mean is dropped. Lengths of 100, 102 and
    // 130 have a mean of about 110.7, so 130 goes and the result is 101.
    if (nWeg < 0) {
        double dSumme = 0.0;
        for (INT_PTR i = 1; i < n; i++)
            dSumme += e[i].d;
        double dMittel = dSumme / (double)(n - 1);
        double dMax = 0.0;
        for (INT_PTR i = 1; i < n; i++) {
            double dAbstand = fabs(e[i].d - dMittel);
            // The strict comparison keeps the first of equally distant lengths as the one to drop.
            // A single length has distance 0, so nWeg stays -1 and the length is kept.
            if (dAbstand > dMax) {
                dMax = dAbstand;
                nWeg = i;
            }
        }
    }
    if (pLog != NULL)
        *pLog += "Mittelwertbildung aus Messung: ";
    double dSumme = 0.0;
    int nWerte = 0;
    for (INT_PTR i = 1; i < n; i++) {
        if (i == nWeg || e[i].d == DBL_MAX)
            continue;
        dSumme += e[i].d;
        nWerte++;
        if (pLog != NULL) {
            CString s;
            // The log counts from 1, so index 1 appears as measurement 2.
            s.Format("%d, ", (int)i + 1);
            *pLog += s;
        }
    }
    daten.d = nWerte > 0 ? dSumme / nWerte : DBL_MAX;
    if (pLog != NULL) {
        *pLog += "\r\n";
        CString s;
        s.Format("Mittelwert Leitungsl\xE4nge = %s\r\n", (LPCTSTR)FormatLeitungslaenge(daten.d, TRUE));
        *pLog += s;
    }
}

} // namespace

void BewerteGruppe(_STRUCT_VERDRAHTUNGSTEST_DATEN& daten, const CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN>& e,
                   const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& rLetzte, WORD wAktuellerSchritt, CString* pLog)
{
    INT_PTR n = e.GetSize();
    switch (rLetzte.dwBewertung) {
        case BEWERTUNG_KURZSCHLUSS:
            // The first result below the threshold of the group's last row decides, and its own
            // row names the two lines. Without such a result the record is left as it is.
            for (INT_PTR i = 0; i < n; i++) {
                const _STRUCT_VERDRAHTUNGSTEST_DATEN r = e[i];
                if (r.adw5[VT_MESSWERT] < rLetzte.dwSchwelle) {
                    const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& s = CVerdrahtungstestTabelle::GetSchritt(r.w);
                    daten.bDurchgefuehrt = 1;
                    daten.bFehler = 1;
                    daten.adw3[VT_FEHLERKLASSE] = BEWERTUNG_KURZSCHLUSS;
                    daten.adw5[VT_MESSWERT] = r.adw5[VT_MESSWERT];
                    daten.w = wAktuellerSchritt;
                    daten.adw7[VT_FEHLERLEITUNG_A] = s.dwLeitungA;
                    daten.adw7[VT_FEHLERLEITUNG_B] = s.dwLeitungB;
                    break;
                }
            }
            break;
        case BEWERTUNG_LEITUNGSBRUCH:
            // Marks from an earlier evaluation are cleared, since the loop below only sets entries
            // for broken lines.
            for (int l = 0; l < LEITUNG_ANZAHL; l++)
                daten.adw7[VT_LEITUNGSBRUCH + l] = VT_KEIN_WERT;
            for (int l = 0; l < LEITUNG_ANZAHL; l++) {
                // A line that was not measured has no good result and would otherwise be reported
                // as broken.
                if ((l == LEITUNG_CAN_VPLUS || l == LEITUNG_CAN_VMINUS) && daten.adw3[VT_VERSORGUNG_GEMESSEN] == 0)
                    continue;
                if (l == LEITUNG_CAN_SHLD && daten.adw3[VT_SCHIRM_GEMESSEN] == 0)
                    continue;
                BOOL bIntakt = FALSE;
                for (INT_PTR i = 0; i < n && !bIntakt; i++) {
                    const _STRUCT_VERDRAHTUNGSTEST_DATEN r = e[i];
                    const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& s = CVerdrahtungstestTabelle::GetSchritt(r.w);
                    if ((s.dwLeitungA == (DWORD)l || s.dwLeitungB == (DWORD)l)
                        && r.adw5[VT_MESSWERT] < rLetzte.dwSchwelle)
                        bIntakt = TRUE;
                }
                if (!bIntakt) {
                    // Several lines can be broken at once, so each has its own slot and the pair
                    // of error lines stays without value.
                    daten.bDurchgefuehrt = 1;
                    daten.bFehler = 1;
                    daten.adw3[VT_FEHLERKLASSE] = BEWERTUNG_LEITUNGSBRUCH;
                    daten.adw7[VT_FEHLERLEITUNG_A] = VT_KEIN_WERT;
                    daten.adw7[VT_FEHLERLEITUNG_B] = VT_KEIN_WERT;
                    daten.adw7[VT_LEITUNGSBRUCH + l] = (DWORD)l;
                    daten.w = wAktuellerSchritt;
                    daten.adw5[VT_MESSWERT] = VT_KEIN_WERT;
                }
            }
            break;
        case BEWERTUNG_SCHLEIFE_CAN:
        case BEWERTUNG_SCHLEIFE_VERSORGUNG: {
            // A group of any other size leaves the loop value unchanged.
            if (n != 2)
                break;
            int k = WaehleErgebnis(e);
            DWORD dw = k < 0 ? VT_KEIN_WERT : e[k].adw5[VT_MESSWERT];
            daten.adw5[rLetzte.dwBewertung == BEWERTUNG_SCHLEIFE_CAN ? VT_SCHLEIFE_CAN : VT_SCHLEIFE_VERSORGUNG] = dw;
            break;
        }
        case BEWERTUNG_TERMINIERUNG_ENDE: {
            if (n != 2)
                break;
            int k = WaehleErgebnis(e);
            if (k < 0) {
                daten.adw5[VT_TERMINIERUNG_ENDE] = VT_KEIN_WERT;
            } else {
                DWORD v = e[k].adw5[VT_MESSWERT];
                DWORD loop = daten.adw5[VT_SCHLEIFE_CAN];
                // The measured path includes the cable loop, which is subtracted: 125000 less a
                // loop of 5000 gives 120000 milliohm. The comparison keeps the unsigned difference
                // from wrapping below 0.
                daten.adw5[VT_TERMINIERUNG_ENDE] = v > loop ? v - loop : 0;
            }
            break;
        }
        case BEWERTUNG_TERMINIERUNG_ANFANG: {
            if (n != 2)
                break;
            int k = WaehleErgebnis(e);
            if (k < 0) {
                daten.adw5[VT_TERMINIERUNG_ANFANG] = VT_KEIN_WERT;
                break;
            }
            const _STRUCT_VERDRAHTUNGSTEST_DATEN r = e[k];
            DWORD v = r.adw5[VT_MESSWERT];
            DWORD ende = daten.adw5[VT_TERMINIERUNG_ENDE];
            // Without an end termination there is no parallel branch, so the reading is taken as
            // the start termination itself.
            if (ende == VT_KEIN_WERT) {
                daten.adw5[VT_TERMINIERUNG_ANFANG] = v;
                break;
            }
            DWORD summe = daten.adw5[VT_SCHLEIFE_CAN] + ende;
            // Both values are divisors below, so a zero is handled first.
            if (v == 0 || summe == 0) {
                daten.adw5[VT_TERMINIERUNG_ANFANG] = 0;
                break;
            }
            // The reading is the start termination in parallel with the loop plus the end
            // termination. With a loop of 2000 and an end of 118000 the branch is 120000, and a
            // reading of 60000 gives about 120000 for the start.
            long double rAnfang = 1.0L / (1.0L / (long double)v - 1.0L / (long double)summe);
            long double grenze = 2.0L * (long double)CVerdrahtungstestTabelle::GetSchritt(r.w).dwSchwelle;
            // A reading above the branch value gives a negative result and one just below it a
            // huge one. Both fall outside the range and are stored as no value, which also keeps
            // the cast within a DWORD.
            if (rAnfang >= 0.0L && rAnfang < grenze)
                daten.adw5[VT_TERMINIERUNG_ANFANG] = (DWORD)rAnfang;
            else
                daten.adw5[VT_TERMINIERUNG_ANFANG] = VT_KEIN_WERT;
            break;
        }
        case BEWERTUNG_LEITUNGSLAENGE: BewerteLaenge(daten, e, pLog); break;
        default: break;
    }
}

// Lengths up to 100 m get one decimal, longer ones none, and those above 550 m appear only as
// ">550". A missing length gives the dash without a unit.
CString FormatLeitungslaenge(double dMeter, BOOL bEinheit)
{
    if (dMeter == DBL_MAX)
        return CString("-");
    CString str;
    if (dMeter > 550.0)
        str = ">550";
    else if (dMeter > 100.0)
        str.Format("%.0f", dMeter);
    else
        str.Format("%.1f", dMeter);
    str = LocalizeDecimalPoint(str);
    if (bEinheit)
        str += " m";
    return str;
}

CString FormatWiderstand(DWORD dwMilliohm, BOOL bEinheit)
{
    if (dwMilliohm == VT_KEIN_WERT)
        return CString("-");
    CString str;
    // Below 100 ohm the text has one decimal, from 100 ohm on it is a whole number.
    if (dwMilliohm < 100000)
        str.Format("%.1f", RoundToStep(dwMilliohm / 1000.0, 1, 10) / 10.0);
    else
        str.Format("%u", (unsigned)RoundToStep(dwMilliohm / 1000.0, 0, 1));
    if (bEinheit)
        str += " Ohm";
    return LocalizeDecimalPoint(str);
}
