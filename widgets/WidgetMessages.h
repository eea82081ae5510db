// Registered window messages of the list control and the masked edit.
#pragma once

#include <afx.h>

#include "base/SharedMessages.h"

extern const UINT WM_LVN_CLISTCTRLEX_SELCHANGE;
extern const UINT WM_LVN_CLISTCTRLEX_CHECKCHANGE;
extern const UINT WM_LVN_CLISTCTRLEX_BUTTONCLICKED;
extern const UINT WM_CEDITMASKED_VALIDATE;
