// The CAN types of a project and of the branding library.
#pragma once

enum _ENUM_CANTYP
{
    CANTYP_KEIN = 0,
    CANTYP_CAN = 1,
    CANTYP_CANOPEN = 2,
    CANTYP_DEVICENET = 3,
    CANTYP_J1939 = 4
};
