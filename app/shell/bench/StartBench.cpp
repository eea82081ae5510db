// Start-up benchmark: the time from starting VELK to its shown main window,
// beside the time of a bare framework window program, in the same run.
//   app_shell_bench [runs]   (from build/app/shell; VELK of the German build)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct FindData
{
    DWORD dwPid;
    HWND hWnd;
};

// Called by EnumWindows for one top-level window at a time; FALSE ends the enumeration at the
// first match, which goes back through lParam.
BOOL CALLBACK FindVisible(HWND hWnd, LPARAM lParam)
{
    auto* p = reinterpret_cast<FindData*>(lParam);
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hWnd, &dwPid);
    // Owned windows, such as dialogs, are passed over even when they belong to the started
    // process.
    if (dwPid == p->dwPid && ::IsWindowVisible(hWnd) && ::GetWindow(hWnd, GW_OWNER) == NULL) {
        char szTitle[256] = "";
        ::GetWindowTextA(hWnd, szTitle, sizeof(szTitle));
        // The title must contain one of these texts, case included; otherwise StartOnce polls
        // until its limit and returns -1.
        if (strstr(szTitle, "Ondrafix") != NULL || strstr(szTitle, "Bare") != NULL) {
            p->hWnd = hWnd;
            return FALSE;
        }
    }
    return TRUE;
}

// Milliseconds from CreateProcess to a visible main window; -1 on failure.
double StartOnce(const std::string& strExe)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // Without the quotes a path with spaces could be split, as CreateProcessA gets no separate
    // application name.
    std::string strCmd = "\"" + strExe + "\"";
    LARGE_INTEGER f, t0, t1;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t0);
    if (!::CreateProcessA(NULL, &strCmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return -1;
    FindData data = {pi.dwProcessId, NULL};
    double ms = -1;
    for (;;) {
        ::EnumWindows(FindVisible, (LPARAM)&data);
        ::QueryPerformanceCounter(&t1);
        // Ticks to milliseconds: 25,000,000 ticks at 10,000,000 per second give 2500.
        double elapsed = (t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart;
        if (data.hWnd != NULL) {
            ms = elapsed;
            break;
        }
        // Gives up after 60 s or once the process has ended, leaving ms at -1.
        if (elapsed > 60000 || ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0)
            break;
        ::Sleep(1);
    }
    ::TerminateProcess(pi.hProcess, 0);
    ::WaitForSingleObject(pi.hProcess, 10000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return ms;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // The upper middle, without averaging: index 2 for both 4 and 5 runs. Failed runs count as -1
    // and sort to the front.
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int nRuns = argc > 1 ? atoi(argv[1]) : 5;
    char szPath[MAX_PATH];
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string strDir = szPath;
    strDir = strDir.substr(0, strDir.find_last_of("\\/"));
    std::string strBare = strDir + "\\app_shell_bench_bare.exe";
    std::string strVelk = strDir + "\\..\\..\\bin\\de\\VELK.exe";
    std::vector<double> bare, velk;
    // Alternating the programs spreads a change in machine load over both.
    for (int i = 0; i < nRuns; ++i) {
        bare.push_back(StartOnce(strBare));
        velk.push_back(StartOnce(strVelk));
    }
    double b = Median(bare), v = Median(velk);
    printf("bare framework window: %.0f ms (median of %d)\n", b, nRuns);
    printf("VELK main window:      %.0f ms (median of %d)\n", v, nRuns);
    if (b > 0 && v > 0)
        printf("ratio VELK / bare:     %.2f\n", v / b);
    // Zero runs leave both medians at -1, so the exit code is 1.
    return b > 0 && v > 0 ? 0 : 1;
}
