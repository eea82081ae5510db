/*
 * Works out what the tester's CAN controller is told to let through: it fills the block to send
 * from a configuration and computes the accept table from the two mask filters. The block takes
 * its switches from CANControllerSendConfig, the table its entries from CANControllerIsAccepted.
 */
#include <afx.h>
#include "canmonitor/CANControllerConfig.h"

void CANControllerSendConfig(const _STRUCT_CANCONTROLLER_CONFIG& config, BOOL bFilterActive,
                             _STRUCT_CANCONTROLLER_CONFIG& out)
{
    out = config;
    out.bFilter1 = (bFilterActive && config.bFilter1 == 1) ? 1 : 0;
    out.bFilter2 = (bFilterActive && config.bFilter2 == 1) ? 1 : 0;
    out.bListMode = (bFilterActive && config.bListMode == 1) ? 1 : 0;
}

void CANControllerMakeSetConfig(BYTE bOrder, const _STRUCT_CANCONTROLLER_CONFIG& config, BOOL bFilterActive,
                                _STRUCT_CANCONTROLLER_SETCONFIG& out)
{
    memset(&out, 0, sizeof(out));
    out.bOrder = bOrder;
    if (bOrder == CANCONTROLLER_ORDER_STOP) {
        out.bStop = 1;
        return;
    }
    CANControllerSendConfig(config, bFilterActive, out.Config);
}

static BOOL MatchesFilter(UINT nID, WORD wMask, WORD wValue)
{
    // Standard identifiers have 11 bits, 0 to 10.
    for (UINT b = 0; b <= 10; ++b) {
        if ((wMask >> b) & 1) {
            if (((nID >> b) & 1) != (UINT)((wValue >> b) & 1))
                return FALSE;
        }
    }
    return TRUE;
}

BOOL CANControllerIsAccepted(const _STRUCT_CANCONTROLLER_CONFIG& config, UINT nID)
{
    // Filter 1 switched off accepts every identifier, so filter 2 matters only beside an active
    // filter 1. With wMask1 0x7F0 and wValue1 0x120, filter 1 passes 0x120 to 0x12F.
    const BOOL bFilter1 = !config.bFilter1 || MatchesFilter(nID, config.wMask1, config.wValue1);
    const BOOL bFilter2 = config.bFilter2 && MatchesFilter(nID, config.wMask2, config.wValue2);
    return bFilter1 || bFilter2;
}

void CANControllerBuildAcceptTable(_STRUCT_CANCONTROLLER_CONFIG& config)
{
    if (config.bListMode == 1)
        return;
    for (UINT n = 0; n < 2048; ++n)
        config.abAccept[n] = CANControllerIsAccepted(config, n) ? 1 : 0;
}

void CANControllerDefaultConfig(_STRUCT_CANCONTROLLER_CONFIG& config)
{
    memset(&config, 0, sizeof(config));
    memset(config.abAccept, 1, sizeof(config.abAccept));
}
