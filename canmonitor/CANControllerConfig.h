// Acceptance-filter configuration of the tester's CAN controller and the
// 2061-byte block that starts, stops or configures the controller.
#pragma once

#include <afx.h>

#pragma pack(push, 1)

struct _STRUCT_CANCONTROLLER_CONFIG
{
    BYTE bFilter1; // mask filter 1 on
    WORD wMask1;   // bit n set: identifier bit n is compared
    WORD wValue1;
    BYTE bFilter2;
    WORD wMask2;
    WORD wValue2;
    BYTE bListMode;      // 1: the table was edited identifier by identifier
    BYTE abAccept[2048]; // entry n = 1: standard identifier n accepted
};

struct _STRUCT_CANCONTROLLER_SETCONFIG
{
    BYTE bOrder; // CANCONTROLLER_ORDER_*
    BYTE bStop;  // 1 with the stop order, else 0
    _STRUCT_CANCONTROLLER_CONFIG Config;
};

#pragma pack(pop)

static_assert(sizeof(_STRUCT_CANCONTROLLER_CONFIG) == 2059);
static_assert(sizeof(_STRUCT_CANCONTROLLER_SETCONFIG) == 2061);

const BYTE CANCONTROLLER_ORDER_FILTER = 0;
const BYTE CANCONTROLLER_ORDER_STOP = 1;
const BYTE CANCONTROLLER_ORDER_START = 2;

// The configuration as sent to the tester: the switches bFilter1, bFilter2 and
// bListMode stay 1 only when they are 1 and the filter is active, else 0.
void CANControllerSendConfig(const _STRUCT_CANCONTROLLER_CONFIG& config, BOOL bFilterActive,
                             _STRUCT_CANCONTROLLER_CONFIG& out);

// Block for an order: stop carries 2059 zero bytes; filter and start carry the
// configuration as sent (see above).
void CANControllerMakeSetConfig(BYTE bOrder, const _STRUCT_CANCONTROLLER_CONFIG& config, BOOL bFilterActive,
                                _STRUCT_CANCONTROLLER_SETCONFIG& out);

// Acceptance rule of the two mask filters (list mode 0) for one standard identifier.
BOOL CANControllerIsAccepted(const _STRUCT_CANCONTROLLER_CONFIG& config, UINT nID);

// List mode 0: abAccept follows from the mask filters. List mode 1: unchanged.
void CANControllerBuildAcceptTable(_STRUCT_CANCONTROLLER_CONFIG& config);

// Default configuration of a receive document: all zero, every identifier accepted.
void CANControllerDefaultConfig(_STRUCT_CANCONTROLLER_CONFIG& config);
