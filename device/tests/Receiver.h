// A receiving window on a thread of its own: takes the pool blocks that the
// readers post, keeps a copy of each and returns the block to the pool.
#pragma once

#include "device/ThreadBufferPool.h"

#include <string>
#include <vector>

#define WM_TEST_CANMESSAGE (WM_APP + 1)
#define WM_TEST_DEBUGTEXT (WM_APP + 2)

class CReceiver
{
public:
    explicit CReceiver(CThreadBufferPool* pPool, bool bKeep = true);
    ~CReceiver();

    HWND GetHwnd() const { return m_hWnd; }
    LONG GetCount() const { return m_nCount; }
    // Waits until at least n records have arrived (or the time-out passed).
    bool WaitFor(LONG n, DWORD dwTimeout = 10000);
    std::vector<std::vector<BYTE>> Records();
    std::vector<std::string> Texts();
    // Compares each record with a check function instead of keeping it.
    void SetCheck(bool (*pfn)(DWORD nIndex, const BYTE* pBlock)) { m_pfnCheck = pfn; }
    LONG GetMismatches() const { return m_nMismatches; }

private:
    static DWORD WINAPI ThreadProc(void* p);
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);

    CThreadBufferPool* m_pPool;
    bool m_bKeep;
    HANDLE m_hThread = NULL;
    HANDLE m_hReady = NULL;
    DWORD m_dwThreadId = 0;
    HWND m_hWnd = NULL;
    volatile LONG m_nCount = 0;
    volatile LONG m_nMismatches = 0;
    bool (*m_pfnCheck)(DWORD, const BYTE*) = NULL;
    CRITICAL_SECTION m_cs;
    std::vector<std::vector<BYTE>> m_Records;
    std::vector<std::string> m_Texts;
};
