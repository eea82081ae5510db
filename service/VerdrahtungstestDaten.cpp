// Wiring test tables, group rules and formatters.
#include "VerdrahtungstestDaten.h"
#include "model/MessObjekt.h"

#include <cfloat>
#include <cmath>

#define H LEITUNG_CAN_H
#define L LEITUNG_CAN_L
#define S LEITUNG_CAN_SHLD
#define VP LEITUNG_CAN_VPLUS
#define VM LEITUNG_CAN_VMINUS

const _STRUCT_VERDRAHTUNGSTEST_SCHRITT g_aVerdrahtungsSchritte[VERDRAHTUNGSTEST_SCHRITTE + 1] = {
    {0, "Kurzschluss CAN_H  - CAN_L    ", 0, 0x1041, 0, 0, 1, 1, 950000, H, L},
    {1, "Kurzschluss CAN_H  - CAN_SHLD ", 0, 0x1081, 0, 0, 1, 1, 950000, H, S},
    {2, "Kurzschluss CAN_H  -  0 V     ", 0, 0x1201, 0, 0, 1, 1, 950000, H, VM},
    {3, "Kurzschluss CAN_H  - 24 V     ", 0, 0x1101, 0, 0, 1, 1, 950000, H, VP},
    {4, "Kurzschluss CAN_L  - CAN_SHLD ", 0, 0x1082, 0, 0, 1, 1, 950000, L, S},
    {5, "Kurzschluss CAN_L  -  0 V     ", 0, 0x1202, 0, 0, 1, 1, 950000, L, VM},
    {6, "Kurzschluss CAN_L  - 24 V     ", 0, 0x1102, 0, 0, 1, 1, 950000, L, VP},
    {7, "Kurzschluss CAN_SHLD -  0 V   ", 0, 0x1204, 0, 0, 1, 1, 950000, S, VM},
    {8, "Kurzschluss CAN_SHLD - 24 V   ", 0, 0x1104, 0, 0, 1, 1, 950000, S, VP},
    {9, "Kurzschluss     24 V -  0 V   ", 0, 0x1110, 0, 0, 1, 1, 950000, VP, VM},
    {10, "Leitungslaengenmessung        ", 0, 0x0041, 0, 0, 0, 2, 0, H, L},
    {11, "Leitungslaengenmessung        ", 0, 0x0041, 0, 0, 0, 2, 0, H, L},
    {12, "Leitungslaengenmessung        ", 0, 0x0041, 0, 0, 0, 2, 0, H, L},
    {13, "Leitungslaengenmessung        ", 0, 0x0041, 0, 0, 0, 2, 0, H, L},
    {14, "Leitungsbruch CAN_H - CAN_L   ", 4, 0x1041, 1, 1, 1, 3, 950000, H, L},
    {15, "Leitungsbruch CAN_H - CAN_SHLD", 4, 0x1081, 1, 1, 1, 3, 950000, H, S},
    {16, "Leitungsbruch CAN_H  -  0 V   ", 4, 0x1201, 1, 1, 1, 3, 950000, H, VM},
    {17, "Leitungsbruch CAN_H  - 24 V   ", 4, 0x1101, 1, 1, 1, 3, 950000, H, VP},
    {18, "Leitungsbruch CAN_L - CAN_SHLD", 4, 0x1082, 1, 1, 1, 3, 950000, L, S},
    {19, "Leitungsbruch CAN_L -   0 V   ", 4, 0x1202, 1, 1, 1, 3, 950000, L, VM},
    {20, "Leitungsbruch CAN_L -  24 V   ", 4, 0x1102, 1, 1, 1, 3, 950000, L, VP},
    {21, "Leitungsbruch CAN_SHLD -  0 V ", 4, 0x1204, 1, 1, 1, 3, 950000, S, VM},
    {22, "Leitungsbruch CAN_SHLD - 24 V ", 4, 0x1104, 1, 1, 1, 3, 950000, S, VP},
    {23, "Leitungsbruch     24 V -  0 V ", 4, 0x1110, 1, 1, 1, 3, 950000, VP, VM},
    {24, "Schleifenwid. CAN_H - CAN_L   ", 4, 0x2041, 1, 1, 1, 4, 95000, H, L},
    {25, "Schleifenwid. CAN_H - CAN_L   ", 4, 0x1041, 1, 1, 1, 4, 950000, H, L},
    {26, "Schleifenwid.  24 V - 0 V     ", 4, 0x2110, 1, 1, 1, 5, 95000, H, L},
    {27, "Schleifenwid.  24 V - 0 V     ", 4, 0x1110, 1, 1, 1, 5, 950000, H, L},
    {28, "Term. Ende    CAN_H - CAN_L   ", 2, 0x2041, 2, 2, 1, 6, 95000, H, L},
    {29, "Term. Ende    CAN_H - CAN_L   ", 2, 0x1041, 2, 2, 1, 6, 950000, H, L},
    {30, "Term. Anfang  CAN_H - CAN_L   ", 2, 0x2041, 3, 3, 1, 7, 95000, H, L},
    {31, "Term. Anfang  CAN_H - CAN_L   ", 2, 0x1041, 3, 3, 1, 7, 950000, H, L},
    {0xFF, "", 0, 0x0000, 0, 0xFFFFFFFF, 1, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF},
};

#undef H
#undef L
#undef S
#undef VP
#undef VM

#define PINS(h, l, s, vp, vm)                                                                   \
    {{CStringEx("CAN_H"), CStringEx(h), 18.0f}, {CStringEx("CAN_L"), CStringEx(l), 38.0f},    \
     {CStringEx("CAN_SHLD"), CStringEx(s), 58.0f}, {CStringEx("CAN_V+"), CStringEx(vp), 78.0f}, \
     {CStringEx("CAN_V-"), CStringEx(vm), 98.0f}}

const _STRUCT_STECKER g_aStecker[STECKER_ANZAHL] = {
    {514, 307, PINS("7", "2", "5", "9", "6")},
    {516, 305, PINS("4", "2", "3", "5", "1")},
    {515, 306, PINS("4", "5", "1", "2", "3")},
    {533, 332, PINS("4", "5", "1", "2", "3")},
    {583, 342, PINS("3", "1", "2", "", "")},
    {584, 341, PINS("C", "D", "E", "B", "A")},
};

#undef PINS

const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& CVerdrahtungstestTabelle::GetSchritt(WORD wSchritt)
{
    return g_aVerdrahtungsSchritte[wSchritt < VERDRAHTUNGSTEST_SCHRITTE ? wSchritt : VERDRAHTUNGSTEST_SCHRITTE];
}

BOOL CVerdrahtungstestTabelle::GetAdapterWechsel(WORD wSchritt, int* pnSeite)
{
    if (wSchritt == 0 || wSchritt > VERDRAHTUNGSTEST_SCHRITTE)
        return FALSE;
    const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& r = g_aVerdrahtungsSchritte[wSchritt];
    if (r.dwSeite == g_aVerdrahtungsSchritte[wSchritt - 1].dwSeite)
        return FALSE;
    if (pnSeite != NULL)
        *pnSeite = (int)r.dwSeite;
    return TRUE;
}

BOOL CVerdrahtungstestTabelle::IsSteckerWechsel(WORD wSchritt)
{
    if (wSchritt == 0 || wSchritt > VERDRAHTUNGSTEST_SCHRITTE)
        return FALSE;
    const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& r = g_aVerdrahtungsSchritte[wSchritt];
    const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& v = g_aVerdrahtungsSchritte[wSchritt - 1];
    return r.dwBewertung != v.dwBewertung || r.dwArt != v.dwArt;
}

int CVerdrahtungstestTabelle::GetSchritteBisAdapterwechsel(WORD wSchritt)
{
    if (wSchritt > VERDRAHTUNGSTEST_SCHRITTE)
        return 0;
    int n = 0;
    for (int k = wSchritt + 1; k <= VERDRAHTUNGSTEST_SCHRITTE; k++) {
        n++;
        if (GetAdapterWechsel((WORD)k, NULL))
            break;
    }
    return n;
}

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
    for (int i = 0; i < 2; i++) {
        const _STRUCT_VERDRAHTUNGSTEST_DATEN r = e[i];
        if (r.adw5[VT_MESSWERT] < CVerdrahtungstestTabelle::GetSchritt(r.w).dwSchwelle)
            return i;
    }
    return -1;
}

void BewerteLaenge(_STRUCT_VERDRAHTUNGSTEST_DATEN& daten, const CArray<_STRUCT_VERDRAHTUNGSTEST_DATEN>& e,
                   CString* pLog)
{
    // Result 0 (the first pulse of the group) is never used; results without
    // a length are left out rather than spoiling the mean.
    INT_PTR n = e.GetSize();
    double dSumme = 0.0;
    int nWerte = 0;
    for (INT_PTR i = 1; i < n; i++) {
        if (e[i].d != DBL_MAX) {
            dSumme += e[i].d;
            nWerte++;
        }
    }
    if (nWerte == 0) {
        if (n > 1)
            daten.d = DBL_MAX;
        return;
    }
    double dMittel = dSumme / nWerte;
    INT_PTR nWeg = -1;
    double dMax = 0.0;
    for (INT_PTR i = 1; i < n; i++) {
        if (e[i].d == DBL_MAX)
            continue;
        double dAbstand = fabs(e[i].d - dMittel);
        if (dAbstand > dMax) {
            dMax = dAbstand;
            nWeg = i;
        }
    }
    if (pLog != NULL)
        *pLog += "Mittelwertbildung aus Messung: ";
    dSumme = 0.0;
    nWerte = 0;
    for (INT_PTR i = 1; i < n; i++) {
        if (i == nWeg || e[i].d == DBL_MAX)
            continue;
        dSumme += e[i].d;
        nWerte++;
        if (pLog != NULL) {
            CString s;
            s.Format("%d, ", (int)i + 1);
            *pLog += s;
        }
    }
    daten.d = dSumme / nWerte;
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
        for (int l = 0; l < LEITUNG_ANZAHL; l++)
            daten.adw7[VT_LEITUNGSBRUCH + l] = VT_KEIN_WERT;
        for (int l = 0; l < LEITUNG_ANZAHL; l++) {
            if ((l == LEITUNG_CAN_VPLUS || l == LEITUNG_CAN_VMINUS) && daten.adw3[VT_VERSORGUNG_GEMESSEN] == 0)
                continue;
            if (l == LEITUNG_CAN_SHLD && daten.adw3[VT_SCHIRM_GEMESSEN] == 0)
                continue;
            BOOL bIntakt = FALSE;
            for (INT_PTR i = 0; i < n && !bIntakt; i++) {
                const _STRUCT_VERDRAHTUNGSTEST_DATEN r = e[i];
                const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& s = CVerdrahtungstestTabelle::GetSchritt(r.w);
                if ((s.dwLeitungA == (DWORD)l || s.dwLeitungB == (DWORD)l) && r.adw5[VT_MESSWERT] < rLetzte.dwSchwelle)
                    bIntakt = TRUE;
            }
            if (!bIntakt) {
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
        if (ende == VT_KEIN_WERT) {
            daten.adw5[VT_TERMINIERUNG_ANFANG] = v;
            break;
        }
        DWORD summe = daten.adw5[VT_SCHLEIFE_CAN] + ende;
        if (v == 0 || summe == 0) {
            daten.adw5[VT_TERMINIERUNG_ANFANG] = 0;
            break;
        }
        long double rAnfang = 1.0L / (1.0L / (long double)v - 1.0L / (long double)summe);
        long double grenze = 2.0L * (long double)CVerdrahtungstestTabelle::GetSchritt(r.w).dwSchwelle;
        if (rAnfang >= 0.0L && rAnfang < grenze)
            daten.adw5[VT_TERMINIERUNG_ANFANG] = (DWORD)rAnfang;
        else
            daten.adw5[VT_TERMINIERUNG_ANFANG] = VT_KEIN_WERT;
        break;
    }
    case BEWERTUNG_LEITUNGSLAENGE:
        BewerteLaenge(daten, e, pLog);
        break;
    default:
        break;
    }
}

int ServiceRoundToStep(double x, UINT nDigits, UINT nSteps)
{
    double p = pow(10.0, (double)nDigits);
    int f = nSteps == 0 ? 1 : (int)(p / nSteps);
    if (f < 1)
        f = 1;
    double q = x * p / f;
    double r = q < 0 ? -floor(-q + 0.5) : floor(q + 0.5);
    return (int)r * f;
}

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
    if (dwMilliohm < 100000)
        str.Format("%.1f", ServiceRoundToStep(dwMilliohm / 1000.0, 1, 10) / 10.0);
    else
        str.Format("%u", (unsigned)ServiceRoundToStep(dwMilliohm / 1000.0, 0, 1));
    if (bEinheit)
        str += " Ohm";
    return LocalizeDecimalPoint(str);
}
