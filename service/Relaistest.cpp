// Relay test.
#include "Relaistest.h"
#include "VerdrahtungstestDaten.h"
#include "model/MessObjekt.h"

// Relay k becomes bit k: relays 0 and 3 give 0x0009. A WORD has room for 16 relays.
WORD CRelaistest::BildeRelaisWort(const BOOL abRelais[RELAIS_ANZAHL])
{
    WORD w = 0;
    for (int k = 0; k < RELAIS_ANZAHL; k++)
        if (abRelais[k])
            w |= (WORD)(1u << k);
    return w;
}

STRUCT_P0_TEXTE CRelaistest::FormatiereP0(const BYTE* p, const BOOL abRelais[RELAIS_ANZAHL])
{
    DWORD dwMilliohm;
    WORD aw[3];
    // The reply holds a DWORD in milliohms, then three WORDs in millivolts. memcpy avoids any
    // alignment demand on p.
    memcpy(&dwMilliohm, p, 4);
    memcpy(aw, p + 4, 6);
    STRUCT_P0_TEXTE t;
    t.strSpannung1117.Format("%.2f V", RoundToStep(aw[2] / 1000.0, 2, 20) / 100.0);
    t.strSpannung1113.Format("%.3f V", RoundToStep(aw[0] / 1000.0, 3, 200) / 1000.0);
    t.strSpannung1114.Format("%.3f V", RoundToStep(aw[1] / 1000.0, 3, 200) / 1000.0);
    // The 1000 ohm relay takes precedence when both are set; with neither, the resistance text
    // stays empty. 0xFFFFFFFF is shown as above range.
    if (abRelais[RELAIS_1000_OHM]) {
        if (dwMilliohm == 0xFFFFFFFF)
            t.strWiderstand1116 = ">1000 Ohm";
        else
            t.strWiderstand1116.Format("%.0f Ohm", (double)RoundToStep(dwMilliohm / 1000.0, 0, 1));
    } else if (abRelais[RELAIS_100_OHM]) {
        if (dwMilliohm == 0xFFFFFFFF)
            t.strWiderstand1116 = ">100.0 Ohm";
        else
            t.strWiderstand1116.Format("%.1f Ohm", RoundToStep(dwMilliohm / 1000.0, 1, 10) / 10.0);
    }
    t.strSpannung1113 = LocalizeDecimalPoint(t.strSpannung1113);
    t.strSpannung1114 = LocalizeDecimalPoint(t.strSpannung1114);
    t.strSpannung1117 = LocalizeDecimalPoint(t.strSpannung1117);
    t.strWiderstand1116 = LocalizeDecimalPoint(t.strWiderstand1116);
    return t;
}

// Reads before sending the relay word, so the new word cannot affect the values shown in this
// tick. After a failed read texte keeps its old content, but the word is still sent, low byte
// first.
BOOL CRelaistest::Tick(CServiceGeraet* pGeraet, const BOOL abRelais[RELAIS_ANZAHL], STRUCT_P0_TEXTE& texte)
{
    BYTE antwort[10];
    BOOL bOk = pGeraet->VELKReadP0(antwort);
    if (bOk)
        texte = FormatiereP0(antwort, abRelais);
    WORD w = BildeRelaisWort(abRelais);
    BYTE p[2] = {LOBYTE(w), HIBYTE(w)};
    pGeraet->VELKStartP0(p);
    return bOk;
}
