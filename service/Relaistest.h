// Relay test in test mode P0: the relay word from the 16 check boxes, the
// texts of the four measured values, and the exchange of one timer tick.
#pragma once

#include <afx.h>
#include "ServiceGeraet.h"

#define RELAISTEST_TIMER_ID 256
#define RELAISTEST_TIMER_MS 500
#define RELAIS_ANZAHL 16
#define RELAIS_1000_OHM 12 // check box 1109
#define RELAIS_100_OHM 13  // check box 1110

struct STRUCT_P0_TEXTE
{
    CString strSpannung1113;
    CString strSpannung1114;
    CString strWiderstand1116;
    CString strSpannung1117;
};

class CRelaistest
{
public:
    // Bit k = relay k (check box 1097 + k).
    static WORD BildeRelaisWort(const BOOL abRelais[RELAIS_ANZAHL]);
    static STRUCT_P0_TEXTE FormatiereP0(const BYTE* pAntwort10, const BOOL abRelais[RELAIS_ANZAHL]);
    // One tick: reads P0 (texts filled and TRUE when it succeeds), then always sends the relay word.
    static BOOL Tick(CServiceGeraet* pGeraet, const BOOL abRelais[RELAIS_ANZAHL], STRUCT_P0_TEXTE& texte);
    // Closing: stops P0.
    static void Ende(CServiceGeraet* pGeraet) { pGeraet->VELKStopP0(); }
};
