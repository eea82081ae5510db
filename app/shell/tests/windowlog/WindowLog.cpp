// A hook library for the program tests only: a test hooks a thread of the
// program with WindowLogHook (WH_CALLWNDPROCRET); the system loads this
// library into the program, and every top-level window the thread shows is
// written down with its caption, one line each, to velk-shown-<process id>.txt
// in the temporary folder. A window shown only for a moment is in the record
// however late the test looks.
// KeyLogHook (WH_GETMESSAGE) and SentLogHook (WH_CALLWNDPROC) write down, in
// velk-input-<process id>.txt, each key message the thread takes from its
// queue and each command and activation a window of it is sent, with the
// time, the thread and its active, focus and capture windows at that moment:
// whether a pressed key reached the program and what came of it.
// SettleHook (WH_CALLWNDPROC): WM_NULL sent with wParam and lParam
// kWindowLogSettleCode makes the thread take the window system's events that wait for
// it (a wait for no time on its input does, as its idle wait does), so that
// what they change has happened when the send returns.
// SysColorHook (WH_CALLWNDPROC): WM_NULL sent with kWindowLogSysColorCode + a
// colour index sets that system colour from inside the program (another
// process's change stays unseen by a running one under Wine).
#include "WindowLog.h"

#include <windows.h>

#include <cstdio>

namespace {

FILE* OpenRecord(const char* pszName)
{
    char szPath[MAX_PATH + 32] = "";
    const DWORD n = ::GetTempPathA(MAX_PATH, szPath);
    if (n == 0 || n >= MAX_PATH)
        return NULL;
    sprintf(szPath + n, "velk-%s-%lu.txt", pszName, ::GetCurrentProcessId());
    return fopen(szPath, "ab");
}

void RecordInput(const char* pszWhat, HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    if (FILE* f = OpenRecord("input")) {
        char szClass[64] = "", szForeground[64] = "";
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        HWND hForeground = ::GetForegroundWindow();
        ::GetClassNameA(hForeground, szForeground, sizeof(szForeground));
        fprintf(f,
                "%lu (msg %lu) thread %lu: %s 0x%lx 0x%lx to %p (%.24s, id %d); active %p, focus %p, capture %p, "
                "foreground %p (%.24s), enabled %d\n",
                ::GetTickCount(), (unsigned long)::GetMessageTime(), ::GetCurrentThreadId(), pszWhat,
                (unsigned long)wParam, (unsigned long)lParam, (void*)hWnd, szClass, ::GetDlgCtrlID(hWnd),
                (void*)::GetActiveWindow(), (void*)::GetFocus(), (void*)::GetCapture(), (void*)hForeground,
                szForeground, ::IsWindowEnabled(::GetAncestor(hWnd, GA_ROOT)) ? 1 : 0);
        fclose(f);
    }
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK WindowLogHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* pMsg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // Whether shown by ShowWindow or SetWindowPos: both end in this message.
    if (nCode == HC_ACTION && pMsg->message == WM_WINDOWPOSCHANGED
        && (reinterpret_cast<const WINDOWPOS*>(pMsg->lParam)->flags & SWP_SHOWWINDOW) != 0
        && (::GetWindowLongA(pMsg->hwnd, GWL_STYLE) & WS_CHILD) == 0) {
        char szCaption[256] = "";
        ::GetWindowTextA(pMsg->hwnd, szCaption, sizeof(szCaption));
        if (FILE* f = OpenRecord("shown")) {
            fprintf(f, "%s\n", szCaption);
            fclose(f);
        }
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK KeyLogHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        static const char* const s_names[] = {"WM_KEYDOWN",    "WM_KEYUP",    "WM_CHAR",    "WM_DEADCHAR",
                                              "WM_SYSKEYDOWN", "WM_SYSKEYUP", "WM_SYSCHAR", "WM_SYSDEADCHAR"};
        const UINT i = pMsg->message - WM_KEYFIRST;
        RecordInput(i < 8 ? s_names[i] : "key message", pMsg->hwnd, pMsg->wParam, pMsg->lParam);
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK SentLogHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION) {
        if (pMsg->message == WM_COMMAND && pMsg->lParam == 0)
            RecordInput("WM_COMMAND", pMsg->hwnd, pMsg->wParam, pMsg->lParam);
        else if (pMsg->message == WM_ACTIVATE)
            RecordInput("WM_ACTIVATE", pMsg->hwnd, pMsg->wParam, pMsg->lParam);
        else if (pMsg->message == WM_SETFOCUS)
            RecordInput("WM_SETFOCUS", pMsg->hwnd, pMsg->wParam, pMsg->lParam);
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK SettleHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message == WM_NULL && pMsg->wParam == kWindowLogSettleCode
        && (WPARAM)pMsg->lParam == kWindowLogSettleCode)
        ::MsgWaitForMultipleObjectsEx(0, NULL, 0, QS_ALLINPUT, 0);
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK SysColorHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message == WM_NULL && pMsg->wParam >= kWindowLogSysColorCode
        && pMsg->wParam < kWindowLogSysColorCode + 0x40) {
        const INT nIndex = (INT)(pMsg->wParam - kWindowLogSysColorCode);
        const COLORREF clr = (COLORREF)pMsg->lParam;
        ::SetSysColors(1, &nIndex, &clr);
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}
