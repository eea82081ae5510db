// Cost of the resizable dialog's hook listener for the messages its thread
// sends: a sorted owner-drawn list of 20,000 entries is filled (each
// comparison a message sent to the dialog) and 200,000 messages are sent to
// the dialog, with no hook, with a bare sent-message hook of the thread and
// with the dialog's listener registered; then the listener's own slot is
// called directly, without the platform's hook dispatch.
#include "platform/afx/testing/BenchClock.h"
#include "toolkit/windows/ExtResizable.h"

#include <stdio.h>

namespace {

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("VelkHookBench"))
    {
        char szCmd[] = "";
        AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_HIDE);
    }
};

HHOOK g_hBare = NULL;

LRESULT CALLBACK BareHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    return ::CallNextHookEx(g_hBare, nCode, wParam, lParam);
}

// Seconds to fill the list with nEntries entries (item data 0 .. n-1 in a
// scrambled order).
double FillList(HWND hList, int nEntries)
{
    ::SendMessage(hList, LB_RESETCONTENT, 0, 0);
    ::SendMessage(hList, WM_SETREDRAW, FALSE, 0);
    double t0 = BenchNow();
    for (int i = 0; i < nEntries; ++i)
        ::SendMessage(hList, LB_ADDSTRING, 0, (LPARAM)((i * 7919) % nEntries));
    double t = BenchNow() - t0;
    ::SendMessage(hList, WM_SETREDRAW, TRUE, 0);
    return t;
}

double SendMany(HWND hWnd, int nCount)
{
    double t0 = BenchNow();
    for (int i = 0; i < nCount; ++i)
        ::SendMessage(hWnd, WM_NULL, 0, 0);
    return BenchNow() - t0;
}

// The dialog answers the list's comparisons by item data.
class CBenchDialog : public CExtResizableDialog
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMPAREITEM) {
            const COMPAREITEMSTRUCT* p = (const COMPAREITEMSTRUCT*)lParam;
            return p->itemData1 < p->itemData2 ? -1 : p->itemData1 > p->itemData2 ? 1 : 0;
        }
        return CExtResizableDialog::WindowProc(message, wParam, lParam);
    }
};

} // namespace

int main(int argc, char** argv)
{
    CBenchApp app;
    const int nEntries = argc > 1 ? atoi(argv[1]) : 20000, nSends = 200000;
    CBenchDialog dlg;
    if (!dlg.Create(100, NULL)) {
        fprintf(stderr, "no dialog\n");
        return 1;
    }
    dlg.ShowWindow(SW_SHOW);
    HWND hList = ::GetDlgItem(dlg.m_hWnd, 101);
    const DWORD dwMask = dlg.GetEventMask();
    printf("listener mask 0x%08lX, %d entries, %d sends\n", dwMask, nEntries, nSends);
    for (int nRound = 0; nRound < 2; ++nRound) {
        dlg.CExtHookSpy::Unregister(0xFFFFFFFF);
        double tFillNone = FillList(hList, nEntries), tSendNone = SendMany(dlg.m_hWnd, nSends);
        g_hBare = ::SetWindowsHookEx(WH_CALLWNDPROC, BareHook, NULL, ::GetCurrentThreadId());
        double tFillBare = FillList(hList, nEntries), tSendBare = SendMany(dlg.m_hWnd, nSends);
        ::UnhookWindowsHookEx(g_hBare);
        g_hBare = NULL;
        dlg.CExtHookSpy::Register(dwMask, true);
        double tFillSpy = FillList(hList, nEntries), tSendSpy = SendMany(dlg.m_hWnd, nSends);
        printf("fill:  no hook %7.3f s, bare hook %7.3f s, listener %7.3f s\n", tFillNone, tFillBare, tFillSpy);
        printf("send:  no hook %7.3f s, bare hook %7.3f s, listener %7.3f s (%.2f / %.2f / %.2f us each)\n",
               tSendNone, tSendBare, tSendSpy, tSendNone * 1e6 / nSends, tSendBare * 1e6 / nSends,
               tSendSpy * 1e6 / nSends);
    }
    // The listener's own work for one sent message, called without the
    // platform's hook dispatch around it.
    CWPSTRUCT cwp = {0, 0, WM_NULL, dlg.m_hWnd};
    double t0 = BenchNow();
    for (int i = 0; i < nSends; ++i) {
        bool bCallNextHook = true;
        LRESULT lResult = 0;
        dlg.SpyCallWndProc(bCallNextHook, lResult, HC_ACTION, 0, (LPARAM)&cwp);
    }
    double tDirect = BenchNow() - t0;
    printf("listener's slot called directly: %.3f s (%.3f us each)\n", tDirect, tDirect * 1e6 / nSends);
    dlg.DestroyWindow();
    return 0;
}
