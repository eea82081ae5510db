// Linked into every test program: when VELK_START_MARK names a file, the
// program creates it as soon as its own code runs (before main). The test
// launcher (tools/test-run) tells a program that Wine never got going from one
// that failed or crashed, and re-runs only the first.
#include <windows.h>

namespace {

struct StartMark
{
    StartMark()
    {
        char szPath[MAX_PATH];
        DWORD n = ::GetEnvironmentVariableA("VELK_START_MARK", szPath, sizeof(szPath));
        if (n == 0 || n >= sizeof(szPath))
            return;
        HANDLE hFile = ::CreateFileA(szPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile != INVALID_HANDLE_VALUE)
            ::CloseHandle(hFile);
    }
};

// Before the program's other static objects: a crash in one of those is the program's own.
__attribute__((init_priority(101))) const StartMark g_startMark;

} // namespace
