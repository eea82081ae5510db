// The about box of the running program, shared by the program tests and the
// screen tour.
#pragma once

#include "ProgramHarness.h"

namespace programtest {

// The about box, opened by its menu command, once it shows the emulated
// tester's properties; NULL when it did not come.
inline HWND OpenAboutBox(CVelkProcess& velk)
{
    velk.Command(57664);
    HWND hAbout = NULL;
    if (!afxtest::PumpUntil(
            [&] {
                for (HWND h : velk.Visible())
                    if (h != velk.m_hMain && ::GetDlgItem(h, 1004) != NULL)
                        return (hAbout = h) != NULL;
                return false;
            },
            20000))
        return NULL;
    return afxtest::PumpUntil(
               [&] { return WindowText(::GetDlgItem(hAbout, 1004)).find("71301") != std::string::npos; }, 10000)
               ? hAbout
               : NULL;
}

} // namespace programtest
