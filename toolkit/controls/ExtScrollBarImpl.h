// Internals shared by the scroll bar's source files (ExtScrollBar*.cpp).
#pragma once

#include "toolkit/controls/ExtScrollBar.h"

typedef CExtPaintManager::PAINTSCROLLBARDATA SBD;

namespace ExtScrollBarImpl {

inline bool IsButtonMessage(UINT message)
{
    return message >= WM_LBUTTONUP && message <= WM_MBUTTONDBLCLK;
}

// The animation events of the bar.
enum
{
    EV_HOVER = 0,
    EV_LEAVE = 1,
    EV_PRESS = 2,
    EV_RELEASE = 3
};

} // namespace ExtScrollBarImpl

using namespace ExtScrollBarImpl;
