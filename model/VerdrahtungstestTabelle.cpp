// Wiring test connector table, step table and its look-ups.
#include "model/VerdrahtungstestTabelle.h"

// Holds the connector and step tables and answers where the wiring test changes its page or its
// group of steps. The look-ups compare a step's row with the one before it, so the order of the
// rows decides the result. An end row follows the last step; it differs from that step in page,
// kind and class, which lets a search stop there without a special case.
#define PINS(h, l, s, vp, vm)                                                                                          \
    {                                                                                                                  \
        {CStringEx("CAN_H"), CStringEx(h), 18.0f}, {CStringEx("CAN_L"), CStringEx(l), 38.0f},                          \
            {CStringEx("CAN_SHLD"), CStringEx(s), 58.0f}, {CStringEx("CAN_V+"), CStringEx(vp), 78.0f},                 \
        {                                                                                                              \
            CStringEx("CAN_V-"), CStringEx(vm), 98.0f                                                                  \
        }                                                                                                              \
    }

// The pins stand in the order of the LEITUNG_ values, so aPins can be indexed with them. The
// height is 18 + 20 times the line number, for example 78 for LEITUNG_CAN_VPLUS, which is 3.
const _STRUCT_STECKER g_aStecker[STECKER_ANZAHL] = {
    {514, 307, PINS("7", "2", "5", "9", "6")}, {516, 305, PINS("4", "2", "3", "5", "1")},
    {515, 306, PINS("4", "5", "1", "2", "3")}, {533, 332, PINS("4", "5", "1", "2", "3")},
    {583, 342, PINS("3", "1", "2", "", "")},   {584, 341, PINS("C", "D", "E", "B", "A")},
};

#undef PINS

// Short names for the table rows only; they are undefined again below so that they cannot replace
// identifiers in later code.
#define H LEITUNG_CAN_H
#define L LEITUNG_CAN_L
#define S LEITUNG_CAN_SHLD
#define VP LEITUNG_CAN_VPLUS
#define VM LEITUNG_CAN_VMINUS

// A row's index must equal its step number, as the look-ups go by index. Pages run 0 for steps 0
// to 13, 1 for 14 to 27, 2 for 28 and 29, 3 for 30 and 31. Each step text has 30 characters, which
// with the closing zero fill szText exactly.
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

const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& CVerdrahtungstestTabelle::GetSchritt(WORD wSchritt)
{
    return g_aVerdrahtungsSchritte[wSchritt < VERDRAHTUNGSTEST_SCHRITTE ? wSchritt : VERDRAHTUNGSTEST_SCHRITTE];
}

// Step 14 gives TRUE and page 1, since step 13 is on page 0; step 15 gives FALSE and leaves
// pnSeite untouched. Step 32 is allowed because the end row exists: it counts as a change, with
// 0xFFFFFFFF arriving as -1.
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

// Finer than the page change: step 26 moves from class 4 to 5 while the page stays 1, so this
// gives TRUE where GetAdapterWechsel gives FALSE.
BOOL CVerdrahtungstestTabelle::IsSteckerWechsel(WORD wSchritt)
{
    if (wSchritt == 0 || wSchritt > VERDRAHTUNGSTEST_SCHRITTE)
        return FALSE;
    const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& r = g_aVerdrahtungsSchritte[wSchritt];
    const _STRUCT_VERDRAHTUNGSTEST_SCHRITT& v = g_aVerdrahtungsSchritte[wSchritt - 1];
    return r.dwBewertung != v.dwBewertung || r.dwArt != v.dwArt;
}

// Counts the step that brings the change as well. From step 10 it visits 11 to 14 and returns 4;
// from 31 it reaches the end row and returns 1; from 32 the loop does not run and the result is 0.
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
