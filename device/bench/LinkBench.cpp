// Throughput of the CAN-record path: emulated pipe -> reader thread -> pool
// -> receiving window on another thread. Prints (a) the highest paced rate
// without a lost frame, (b) the bare cross-thread PostMessage rate of this
// machine and (c) the rate of the reader and pool alone, each also as a
// ratio to the 21,277 frames/s of a fully loaded 1 Mbit/s bus.
#include "platform/afx/testing/BenchClock.h"
#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "platform/usbio/UsbEmu.h"

#include <stdio.h>
#include <vector>

namespace {

const double kBusMax = 21277.0;
const UINT WM_BENCH_RECORD = WM_APP + 1;
const UINT WM_BENCH_BARE = WM_APP + 2;

// The receiving window: checks each record against the stream pattern and
// returns the block to the pool.
struct Receiver
{
    CThreadBufferPool* pPool = NULL;
    HWND hWnd = NULL;
    HANDLE hThread = NULL;
    HANDLE hReady = NULL;
    volatile LONG nCount = 0;
    volatile LONG nBad = 0;

    static LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        Receiver* p = (Receiver*)GetWindowLongPtrA(h, GWLP_USERDATA);
        if (msg == WM_BENCH_RECORD) {
            // One post carries a transfer's records as one block.
            const BYTE* pRecord = (const BYTE*)wParam;
            DWORD n = VELKCanRecordCount(lParam);
            for (DWORD i = 0; i < n; i++, pRecord += VELK_CANRECORD_SIZE) {
                BYTE expected[19] = {};
                CEmuTester::MakePatternRecord((DWORD)p->nCount, expected);
                if (memcmp(expected, pRecord, 19) != 0)
                    InterlockedIncrement(&p->nBad);
                InterlockedIncrement(&p->nCount);
            }
            p->pPool->Free((void*)wParam);
            return 0;
        }
        if (msg == WM_BENCH_BARE) {
            InterlockedIncrement(&p->nCount);
            return 0;
        }
        if (msg == WM_CLOSE) {
            DestroyWindow(h);
            return 0;
        }
        if (msg == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcA(h, msg, wParam, lParam);
    }

    static DWORD WINAPI Thread(void* pv)
    {
        Receiver* p = (Receiver*)pv;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandle(NULL);
        wc.lpszClassName = "VelkBenchReceiver";
        RegisterClassA(&wc);
        p->hWnd = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        SetWindowLongPtrA(p->hWnd, GWLP_USERDATA, (LONG_PTR)p);
        SetEvent(p->hReady);
        MSG msg;
        while (GetMessageA(&msg, NULL, 0, 0) > 0)
            DispatchMessageA(&msg);
        return 0;
    }

    void Start()
    {
        hReady = CreateEvent(NULL, TRUE, FALSE, NULL);
        hThread = CreateThread(NULL, 0, Thread, this, 0, NULL);
        WaitForSingleObject(hReady, INFINITE);
    }

    void Stop()
    {
        PostMessage(hWnd, WM_CLOSE, 0, 0);
        WaitForSingleObject(hThread, INFINITE);
        CloseHandle(hThread);
        CloseHandle(hReady);
    }

    // Waits until the count stops growing for a while; returns it.
    LONG Drain(LONG nExpected)
    {
        LONG last = -1;
        double tLast = BenchNow();
        for (;;) {
            LONG n = InterlockedCompareExchange(&nCount, 0, 0);
            if (n >= nExpected)
                return n;
            if (n != last) {
                last = n;
                tLast = BenchNow();
            } else if (BenchNow() - tLast > 0.5) {
                return n;
            }
            Sleep(1);
        }
    }
};

volatile LONG g_nAlone = 0;

BOOL FreeAtOnce(UINT, WPARAM wParam, LPARAM lParam, void* pContext)
{
    ((CThreadBufferPool*)pContext)->Free((void*)wParam);
    InterlockedExchangeAdd(&g_nAlone, (LONG)VELKCanRecordCount(lParam));
    return TRUE;
}

struct Link
{
    CEmuTester tester;
    CVELKModell link;
    CUsbIo& device = link; // the model is the tester's USB device

    bool Open()
    {
        UsbIoSetBackend(CUsbEmuBus::Get());
        tester.Plug();
        void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
        bool ok = device.Open(0, list, &USBIO_IID_VELK) == 0 && device.SetConfiguration(12351) == 0
                  && link.OpenPipes(0, list, &USBIO_IID_VELK) == 0;
        CUsbIo::FreeInterfaceList(list);
        return ok;
    }

    void Close()
    {
        link.StopCANMessageThread();
        link.ClosePipes();
        device.UnconfigureDevice();
        device.Close();
        tester.Unplug();
    }
};

// (a) paced stream through the whole path; true when nothing was lost.
bool RunPaced(Link& l, Receiver& r, DWORD dwRate, double dSeconds, LONG* pnReceived)
{
    DWORD count = (DWORD)(dwRate * dSeconds);
    r.nCount = 0;
    r.nBad = 0;
    l.link.StartCANMessageThread();
    l.tester.StartCanStream(dwRate, count);
    while (l.tester.GetStreamedCount() < count)
        Sleep(5);
    *pnReceived = r.Drain((LONG)count);
    l.tester.StopCanStream();
    l.link.StopCANMessageThread();
    return *pnReceived == (LONG)count && r.nBad == 0 && l.link.Pool().GetBytesOut() == 0;
}

// (b) bare cross-thread posts, one per item, paced like the stream and from a
// thread of the reader's priority. As many items may be in flight as the pool
// lets 19-byte records be out; an item beyond that, or a failed post, is a loss.
struct BarePost
{
    Receiver* pReceiver;
    DWORD dwRate;
    DWORD dwCount;
    LONG nFailed;
};

DWORD WINAPI BarePostThread(void* pv)
{
    BarePost* p = (BarePost*)pv;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    double t0 = BenchNow();
    DWORD sent = 0;
    while (sent < p->dwCount) {
        DWORD due = std::min(p->dwCount, (DWORD)((BenchNow() - t0) * p->dwRate));
        if (due <= sent) {
            Sleep(1);
            continue;
        }
        for (; sent < due; sent++) {
            LONG inFlight = (LONG)sent - InterlockedCompareExchange(&p->pReceiver->nCount, 0, 0);
            if (inFlight >= (LONG)(VELK_POOL_BUDGET / VELK_CANRECORD_SIZE)
                || !PostMessage(p->pReceiver->hWnd, WM_BENCH_BARE, 0, 0))
                p->nFailed++;
        }
    }
    return 0;
}

bool RunBare(Receiver& r, DWORD dwRate, double dSeconds)
{
    r.nCount = 0;
    BarePost b = {&r, dwRate, (DWORD)(dwRate * dSeconds), 0};
    HANDLE h = CreateThread(NULL, 0, BarePostThread, &b, 0, NULL);
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    LONG n = r.Drain((LONG)b.dwCount);
    return b.nFailed == 0 && n == (LONG)b.dwCount;
}

// (c) reader and pool alone: transfers already waiting, blocks taken and returned.
double ReaderAloneRate(Link& l, DWORD nRecords)
{
    std::vector<BYTE> transfer;
    DWORD made = 0;
    while (made < nRecords) {
        transfer.clear();
        BYTE rec[19];
        while (made < nRecords) {
            int n = CEmuTester::MakePatternRecord(made, rec);
            if (transfer.size() + n > 12351)
                break;
            transfer.insert(transfer.end(), rec, rec + n);
            made++;
        }
        l.tester.QueueCanTransfer(transfer.data(), (DWORD)transfer.size());
    }
    VELK_READER_TARGET t;
    t.pPool = &l.link.Pool();
    t.pfnPost = FreeAtOnce;
    t.pContext = &l.link.Pool();
    l.link.CANReader().SetTarget(t);
    g_nAlone = 0;
    double t0 = BenchNow();
    l.link.StartCANMessageThread();
    while (InterlockedCompareExchange(&g_nAlone, 0, 0) < (LONG)nRecords)
        Sleep(1);
    double dt = BenchNow() - t0;
    l.link.StopCANMessageThread();
    return nRecords / dt;
}

} // namespace

int main(int argc, char** argv)
{
    double dSeconds = argc > 1 ? atof(argv[1]) : 1.0;
    if (dSeconds <= 0)
        dSeconds = 1.0;
    Link l;
    if (!l.Open()) {
        fprintf(stderr, "cannot open the emulated tester\n");
        return 1;
    }
    Receiver r;
    r.pPool = &l.link.Pool();
    r.Start();
    VELK_READER_TARGET t;
    t.pPool = &l.link.Pool();
    t.hWnd = r.hWnd;
    t.nMessage = WM_BENCH_RECORD;
    l.link.CANReader().SetTarget(t);

    printf("CAN-record path benchmark (%.1f s per rate)\n", dSeconds);
    DWORD best = 0;
    int failures = 0;
    for (DWORD rate = 5000; rate <= 400000 && failures < 2; rate = rate < 20000 ? rate + 5000 : rate + rate / 4) {
        LONG received = 0;
        bool ok = RunPaced(l, r, rate, dSeconds, &received);
        printf("  paced %7lu frames/s: %s (%ld of %lu)\n", (unsigned long)rate, ok ? "no loss" : "LOST", (long)received,
               (unsigned long)(rate * dSeconds));
        if (ok) {
            best = rate;
            failures = 0;
        } else {
            failures++;
        }
    }
    DWORD bare = 0;
    failures = 0;
    for (DWORD rate = 5000; rate <= 400000 && failures < 2; rate = rate < 20000 ? rate + 5000 : rate + rate / 4) {
        bool ok = RunBare(r, rate, dSeconds);
        printf("  bare  %7lu posts/s : %s\n", (unsigned long)rate, ok ? "no loss" : "LOST");
        if (ok) {
            bare = rate;
            failures = 0;
        } else {
            failures++;
        }
    }
    r.Stop();
    double alone = ReaderAloneRate(l, 2000000);
    l.Close();

    printf("(a) whole path, lossless : %9.0f frames/s  = %5.2f x 1 Mbit/s maximum, %3.0f%% of (b)\n", (double)best,
           best / kBusMax, bare > 0 ? 100.0 * best / bare : 0.0);
    printf("(b) bare PostMessage     : %9.0f posts/s   = %5.2f x 1 Mbit/s maximum\n", (double)bare, bare / kBusMax);
    printf("(c) reader and pool alone: %9.0f frames/s  = %5.2f x 1 Mbit/s maximum\n", alone, alone / kBusMax);
    return 0;
}
