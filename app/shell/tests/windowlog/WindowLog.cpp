// A hook library for the program tests only: a test hooks a thread of the
// program with WindowLogHook (WH_CALLWNDPROCRET); the system loads this
// library into the program, and every top-level window the thread shows is
// written down with its caption, one line each, to velk-shown-<process id>.txt
// in the temporary folder. A window shown only for a moment is in the record
// however late the test looks.
#include <windows.h>

#include <cstdio>

extern "C" __declspec(dllexport) LRESULT CALLBACK WindowLogHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* pMsg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // Whether shown by ShowWindow or SetWindowPos: both end in this message.
    if (nCode == HC_ACTION && pMsg->message == WM_WINDOWPOSCHANGED
        && (reinterpret_cast<const WINDOWPOS*>(pMsg->lParam)->flags & SWP_SHOWWINDOW) != 0
        && (::GetWindowLongA(pMsg->hwnd, GWL_STYLE) & WS_CHILD) == 0) {
        char szCaption[256] = "";
        ::GetWindowTextA(pMsg->hwnd, szCaption, sizeof(szCaption));
        char szPath[MAX_PATH + 32] = "";
        const DWORD n = ::GetTempPathA(MAX_PATH, szPath);
        if (n > 0 && n < MAX_PATH) {
            sprintf(szPath + n, "velk-shown-%lu.txt", ::GetCurrentProcessId());
            if (FILE* f = fopen(szPath, "ab")) {
                fprintf(f, "%s\n", szCaption);
                fclose(f);
            }
        }
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}
