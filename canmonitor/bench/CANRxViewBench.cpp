// The open receive monitor under a stream of the emulated tester: the tester
// streams records at the rate of a 1 Mbit/s bus (21,277 frames/s), the device
// model's reader posts them through the application's route to the receive
// frame on its own UI thread, which stores them and updates its view every
// 100 ms. Reported: frames lost, the sustained rate, the processor time per
// second of traffic (the whole process, and apart the receive path: the
// reader thread and the monitor's thread), and beside them the bare rate of
// posted messages between two threads (a counting window, at most 2000 posts
// ahead of it, for 3 s).
// Usage: canmonitor_view_bench [seconds]   (default 5)
#include <afx.h>
#include <afxwin.h>
#include <stdio.h>
#include <stdlib.h>

#include "canmonitor/CANMonitorFrames.h"
#include "canmonitor/CANMonitorThreads.h"
#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "platform/usbio/UsbEmu.h"
#include "toolkit/paint/ExtPaintManager.h"

namespace {

const DWORD kRate = 21277;

CWinApp g_App("canmonitor_view_bench");
CCANMonitorRx* g_pRx = NULL;

// Routes the reader's records to the receive frame, as the application does.
class CBenchHost : public CVELKModellHost
{
public:
    HWND GetMainWnd() override { return hMain; }
    BOOL PostToRxMonitorFrame(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        return g_pRx != NULL && g_pRx->PostToFrame(msg, wParam, lParam) > 0;
    }
    HWND hMain = NULL;
};

// Runs this thread's messages for dwMs, waiting for them without polling as
// the program's main thread does.
void Pump(DWORD dwMs)
{
    const ULONGLONG end = ::GetTickCount64() + dwMs;
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end)
            return;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, (DWORD)(end - now), QS_ALLINPUT);
    }
}

double ProcessSeconds()
{
    FILETIME c, e, k, u;
    ::GetProcessTimes(::GetCurrentProcess(), &c, &e, &k, &u);
    auto s = [](const FILETIME& f) { return ((ULONGLONG)f.dwHighDateTime << 32 | f.dwLowDateTime) / 1e7; };
    return s(k) + s(u);
}

/////////////////////////////////////////////////////////////////////////////
// Baseline: messages posted to a counting window on another thread

volatile LONG g_nCounted = 0;

LRESULT CALLBACK CountProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_APP) {
        ::InterlockedIncrement(&g_nCounted);
        return 0;
    }
    return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

struct COUNTER
{
    HWND hWnd;
    HANDLE hReady;
};

DWORD WINAPI CounterThread(void* p)
{
    COUNTER* c = (COUNTER*)p;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountProc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "BenchCounter";
    ::RegisterClassA(&wc);
    c->hWnd = ::CreateWindowA("BenchCounter", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    ::SetEvent(c->hReady);
    MSG msg;
    while (::GetMessageA(&msg, NULL, 0, 0) > 0)
        ::DispatchMessageA(&msg);
    ::DestroyWindow(c->hWnd);
    return 0;
}

double ThreadSeconds(HANDLE hThread)
{
    FILETIME c, e, k, u;
    if (hThread == NULL || !::GetThreadTimes(hThread, &c, &e, &k, &u))
        return 0;
    auto s = [](const FILETIME& f) { return ((ULONGLONG)f.dwHighDateTime << 32 | f.dwLowDateTime) / 1e7; };
    return s(k) + s(u);
}

double BareRate(DWORD dwMs)
{
    COUNTER c = {NULL, ::CreateEventA(NULL, TRUE, FALSE, NULL)};
    DWORD dwId = 0;
    HANDLE h = ::CreateThread(NULL, 0, CounterThread, &c, 0, &dwId);
    ::WaitForSingleObject(c.hReady, INFINITE);
    g_nCounted = 0;
    const ULONGLONG t0 = ::GetTickCount64();
    DWORD nCount = 0;
    for (; ::GetTickCount64() - t0 < dwMs; nCount++) {
        while ((LONG)nCount - g_nCounted >= 2000)
            ::Sleep(0);
        ::PostMessageA(c.hWnd, WM_APP, nCount, 0);
    }
    while (g_nCounted < (LONG)nCount)
        ::Sleep(0);
    const double s = (::GetTickCount64() - t0) / 1000.0;
    ::PostThreadMessageA(dwId, WM_QUIT, 0, 0);
    ::WaitForSingleObject(h, INFINITE);
    ::CloseHandle(h);
    ::CloseHandle(c.hReady);
    return nCount / (s > 0 ? s : 0.001);
}

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, NULL, _IONBF, 0);
    const int nSeconds = argc > 1 ? atoi(argv[1]) : 5;
    const DWORD nTotal = kRate * (DWORD)(nSeconds > 0 ? nSeconds : 5);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    const double bare = BareRate(3000);

    UsbIoSetBackend(CUsbEmuBus::Get());
    CBenchHost host;
    host.hMain = ::CreateWindowA("STATIC", "bench", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    g_pVELKModell = new CVELKModell;
    g_pVELKModell->SetHost(&host);
    CEmuTester tester;
    tester.Plug();
    if (g_pVELKModell->Initialize(host.hMain) != 0 || !g_pVELKModell->IsConnected()) {
        printf("no emulated tester\n");
        return 1;
    }

    printf("model ready\n");
    g_pRx = (CCANMonitorRx*)AfxBeginThread(RUNTIME_CLASS(CCANMonitorRx), THREAD_PRIORITY_NORMAL, 0, 0, NULL);
    for (int i = 0; g_pRx->m_hWndFrame == NULL; i++) {
        if (i > 1000 || ::WaitForSingleObject(g_pRx->m_hThread, 0) == WAIT_OBJECT_0) {
            printf("the receive monitor did not open\n");
            return 1;
        }
        Pump(10);
    }
    g_pRx->SendToFrame(::RegisterWindowMessageA("WM_USER_CANMONITOR_SHOW_WND-{FC80514E-A504-4355-B9EB-2F16DACE7B52}"),
                       SW_SHOW, 0);
    CCANMonitorRxFrameWnd* pFrame = (CCANMonitorRxFrameWnd*)g_pRx->m_pMainWnd;
    Pump(500);
    printf("receive monitor open\n");

    CVELKReaderCANMessage& reader = g_pVELKModell->CANReader();
    HANDLE hReader = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, reader.GetThreadId());
    const double reader0 = ThreadSeconds(hReader);
    const double monitor0 = ThreadSeconds(g_pRx->m_hThread);
    const double cpu0 = ProcessSeconds();
    const LONG nUpdates0 = pFrame->m_nViewUpdates;
    const LONG nRefused0 = g_pVELKModell->Pool().GetRefusedCount();
    const ULONGLONG t0 = ::GetTickCount64();
    tester.StartCanStream(kRate, nTotal);
    // The main thread runs the model's window (status poll) meanwhile.
    // Ends when every frame is stored, or a second after the last one came.
    LONG nLast = 0;
    ULONGLONG tLast = t0;
    while ((DWORD)pFrame->m_nStored < nTotal) {
        Pump(20);
        const LONG n = pFrame->m_nStored;
        if (n != nLast) {
            nLast = n;
            tLast = ::GetTickCount64();
        } else if (tester.GetStreamedCount() >= nTotal && ::GetTickCount64() - tLast > 1000) {
            break;
        }
    }
    const double s = ((pFrame->m_nStored == (LONG)nTotal ? ::GetTickCount64() : tLast) - t0) / 1000.0;
    const double cpu = ProcessSeconds() - cpu0;
    const double readerCpu = ThreadSeconds(hReader) - reader0;
    const double monitorCpu = ThreadSeconds(g_pRx->m_hThread) - monitor0;
    const DWORD nStored = (DWORD)pFrame->m_nStored;
    const LONG nUpdates = pFrame->m_nViewUpdates - nUpdates0;
    const LONG nRefused = g_pVELKModell->Pool().GetRefusedCount() - nRefused0;
    tester.StopCanStream();
    const double rate = nStored / s;
    printf("stream ended: %lu stored, %lu streamed\n", (unsigned long)nStored,
           (unsigned long)tester.GetStreamedCount());

    printf("frames streamed into the open receive view: %lu, lost: %lu\n", (unsigned long)nTotal,
           (unsigned long)(nTotal - nStored));
    printf("sustained rate:          %10.0f frames/s (%.2f x 21,277)\n", rate, rate / kRate);
    printf("bare cross-thread posts: %10.0f messages/s (receive path at %.1f %% of it)\n", bare, 100.0 * rate / bare);
    printf("processor time:          %10.3f s per second of traffic (the emulated tester's thread included)\n",
           cpu / s);
    printf("  of it the receive path:%10.3f s per second (reader thread %.3f, receive monitor thread %.3f)\n",
           (readerCpu + monitorCpu) / s, readerCpu / s, monitorCpu / s);
    printf("view updates:            %10.1f per second\n", nUpdates / s);
    printf("pool refusals:           %10ld\n", (long)nRefused);
    // The stored log would ask to be saved: the process ends here. The lost
    // frames are reported above, not by the exit code.
    ::ExitProcess(0);
}
