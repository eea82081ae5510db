/*
 * Runs a message-only window on its own thread and turns each posted pool block into counted
 * records or texts that a test can wait for and inspect. The window procedure works on that thread
 * while the accessors run on the test's, so the vectors are guarded by a critical section and the
 * counters by interlocked operations. Blocks go back to the pool after use, so the pool must
 * outlive the receiver.
 */
#include "Receiver.h"
#include "device/UsbIoThread.h"
#include <gtest/gtest.h>

CReceiver::CReceiver(CThreadBufferPool* pPool, bool bKeep) : m_pPool(pPool), m_bKeep(bKeep)
{
    InitializeCriticalSection(&m_cs);
    m_hReady = CreateEvent(NULL, TRUE, FALSE, NULL);
    m_hThread = CreateThread(NULL, 0, ThreadProc, this, 0, &m_dwThreadId);
    WaitForSingleObject(m_hReady, INFINITE);
}

// WM_CLOSE destroys the window, WM_DESTROY posts the quit message and the loop ends. Handles and
// lock may go only after the join, because the thread uses them until then.
CReceiver::~CReceiver()
{
    PostMessage(m_hWnd, WM_CLOSE, 0, 0);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    CloseHandle(m_hReady);
    DeleteCriticalSection(&m_cs);
}

bool CReceiver::WaitFor(LONG n, DWORD dwTimeout)
{
    DWORD t0 = GetTickCount();
    while (InterlockedCompareExchange(&m_nCount, 0, 0) < n) {
        // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 it
        // gives 32 ms.
        if (GetTickCount() - t0 > dwTimeout)
            return false;
        Sleep(1);
    }
    return true;
}

std::vector<std::vector<BYTE>> CReceiver::Records()
{
    EnterCriticalSection(&m_cs);
    auto v = m_Records;
    LeaveCriticalSection(&m_cs);
    return v;
}

std::vector<std::string> CReceiver::Texts()
{
    EnterCriticalSection(&m_cs);
    auto v = m_Texts;
    LeaveCriticalSection(&m_cs);
    return v;
}

DWORD WINAPI CReceiver::ThreadProc(void* p)
{
    CReceiver* pThis = (CReceiver*)p;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandle(NULL);
    wc.lpszClassName = "VelkTestReceiver";
    RegisterClassA(&wc);
    pThis->m_hWnd = CreateWindowExA(0, "VelkTestReceiver", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    // Stored before the event lets the constructor return, so no posted block can meet a null
    // pointer.
    SetWindowLongPtrA(pThis->m_hWnd, GWLP_USERDATA, (LONG_PTR)pThis);
    SetEvent(pThis->m_hReady);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}

LRESULT CALLBACK CReceiver::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CReceiver* pThis = (CReceiver*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    switch (msg) {
        case WM_TEST_CANMESSAGE: {
            // A block of one or more records, as the CAN-frame reader posts them.
            const BYTE* p = (const BYTE*)wParam;
            EXPECT_EQ(pThis->m_pPool->GetBlockSize((void*)wParam), VELK_CANRECORD_SIZE * VELKCanRecordCount(lParam));
            for (DWORD i = 0; i < VELKCanRecordCount(lParam); i++, p += VELK_CANRECORD_SIZE) {
                LONG n = InterlockedCompareExchange(&pThis->m_nCount, 0, 0);
                if (pThis->m_pfnCheck != NULL && !pThis->m_pfnCheck((DWORD)n, p))
                    InterlockedIncrement(&pThis->m_nMismatches);
                if (pThis->m_bKeep) {
                    EnterCriticalSection(&pThis->m_cs);
                    pThis->m_Records.push_back(std::vector<BYTE>(p, p + VELK_CANRECORD_SIZE));
                    LeaveCriticalSection(&pThis->m_cs);
                }
                // Raised only after the record is stored, so a test released by WaitFor finds it
                // in Records().
                InterlockedIncrement(&pThis->m_nCount);
            }
            pThis->m_pPool->Free((void*)wParam);
            return 0;
        }
        case WM_TEST_DEBUGTEXT:
            EnterCriticalSection(&pThis->m_cs);
            pThis->m_Texts.push_back((const char*)wParam);
            LeaveCriticalSection(&pThis->m_cs);
            pThis->m_pPool->Free((void*)wParam);
            InterlockedIncrement(&pThis->m_nCount);
            return 0;
        case WM_CLOSE: DestroyWindow(hWnd); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}
