// Helpers shared by the toolkit core tests.
#pragma once

#include <afx.h>
#include "platform/afx/testing/afxtest.h"
#include <string>
#include <vector>

inline std::string TestDataPath(const char* name)
{
    const char* dir = getenv("VELK_TEST_DATA");
    std::string s = dir ? dir : "toolkit/core/tests/data";
    // Wine passes Unix paths through; the C runtime accepts them as Z: paths.
    if (!s.empty() && s[0] == '/')
        s = "Z:" + s;
    return s + "/" + name;
}

inline std::vector<BYTE> ReadTestFile(const char* name)
{
    std::vector<BYTE> v;
    FILE* f = fopen(TestDataPath(name).c_str(), "rb");
    if (f == NULL)
        return v;
    BYTE buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        v.insert(v.end(), buf, buf + n);
    fclose(f);
    return v;
}

// Bytes of a storing archive written through fn.
template <class F>
std::vector<BYTE> StoreToBytes(F fn)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        fn(ar);
        ar.Close();
    }
    std::vector<BYTE> v((size_t)file.GetLength());
    file.SeekToBegin();
    if (!v.empty())
        file.Read(v.data(), (UINT)v.size());
    return v;
}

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

// Dispatches the thread's messages, nRounds times with a pause after each.
inline void PumpMessages(int nRounds = 20, DWORD dwPauseMs = 20)
{
    MSG msg;
    for (int i = 0; i < nRounds; i++)
    {
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        ::Sleep(dwPauseMs);
    }
}

// The window is read back from the screen: Wine hands a window's painting to
// the display only while its thread looks for messages, so the thread pumps
// after the redraw (a plain sleep left the last painted control out).
inline bool SaveWindowShot(HWND hWnd, const std::string& path)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return afxtest::SaveScreenBmp(rc, rc.right - rc.left, rc.bottom - rc.top, path);
}

inline void PutLE(std::vector<BYTE>& v, DWORD x, int n)
{
    for (int i = 0; i < n; ++i)
        v.push_back((BYTE)(x >> (8 * i)));
}
