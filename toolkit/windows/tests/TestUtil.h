// Helpers shared by the toolkit window tests.
#pragma once

#include <afx.h>
#include "platform/afx/testing/afxtest.h"
#include <string>

// Screenshots for review by eye.

// The file for a screenshot in the folder VELK_SHOT_DIR names (a Unix path
// as a Z: path); empty when VELK_SHOT_DIR is not set.
inline std::string ShotPath(const char* name)
{
    const char* dir = getenv("VELK_SHOT_DIR");
    if (dir == NULL || *dir == 0)
        return std::string();
    std::string s = dir;
    if (s[0] == '/')
        s = "Z:" + s;
    return s + "/" + name;
}

// The window is read back from the screen: Wine hands a window's painting to
// the display only while its thread looks for messages, so the thread pumps
// after the redraw (a plain sleep left the last painted control out).
inline bool SaveWindowShot(HWND hWnd, const std::string& path)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    afxtest::PumpFor(400);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return afxtest::SaveScreenBmp(rc, rc.right - rc.left, rc.bottom - rc.top, path);
}
