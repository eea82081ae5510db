// Test programs that drive the display's activation, focus or pointer run one
// at a time. ctest keeps them apart (their "input" resource lock); a run
// started by hand, e.g. both languages at once, waits here for the other.
// The lock is a byte-range lock on a file: the system drops it when its
// process ends, however it ends, so a crashed run leaves no lock behind.
// A program registers it once:
//   ::testing::Environment* const g_pLock = ::testing::AddGlobalTestEnvironment(new CDisplayRunLock);
#pragma once

#include <afx.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

class CDisplayRunLock : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // One lock per X display: programs on different displays do not meet.
        char szPath[MAX_PATH];
        char szDisplay[64] = "";
        ::GetEnvironmentVariableA("DISPLAY", szDisplay, sizeof(szDisplay));
        for (char* p = szDisplay; *p != 0; p++)
            if (!isalnum((unsigned char)*p))
                *p = '_';
        snprintf(szPath, sizeof(szPath), "Z:\\tmp\\velk_display_input%s.lock", szDisplay);
        m_hFile =
            ::CreateFileA(szPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (m_hFile == INVALID_HANDLE_VALUE) {
            printf("display lock %s not available (%lu): running unguarded\n", szPath, ::GetLastError());
            return;
        }
        // The other run may live in another Wine server, whose unlock would not
        // wake a blocking wait here: poll.
        bool bTold = false;
        OVERLAPPED ov = {};
        while (!::LockFileEx(m_hFile, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov)) {
            if (!bTold)
                printf("waiting for another test program on the display...\n");
            bTold = true;
            ::Sleep(100);
        }
        m_bHeld = true;
    }
    void TearDown() override
    {
        OVERLAPPED ov = {};
        if (m_bHeld)
            ::UnlockFileEx(m_hFile, 0, 1, 0, &ov);
        if (m_hFile != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
        m_bHeld = false;
    }

private:
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    bool m_bHeld = false;
};
