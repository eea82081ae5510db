// Linked into every test program: when VELK_START_MARK names a file, the
// program creates it as soon as its own code runs (before main). The test
// launcher (tools/test-run) tells a program that Wine never got going from one
// that failed or crashed, and re-runs only the first.
// When VELK_TEST_RUNNING names a file, the program keeps in it where it is
// (the test running, or the last one ended), so that the launcher can name the
// test of a program that hangs before it ends it; and its output is not
// buffered, so that what it printed before is not lost with it.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

class RunningTestRecord : public testing::EmptyTestEventListener
{
public:
    explicit RunningTestRecord(std::string path) : m_path(std::move(path)) {}

    void OnTestProgramStart(const testing::UnitTest&) override { Write("before the first test"); }
    void OnTestStart(const testing::TestInfo& info) override { Write("in " + FullName(info)); }
    void OnTestEnd(const testing::TestInfo& info) override { Write("after " + FullName(info)); }
    void OnTestProgramEnd(const testing::UnitTest&) override { Write("after the last test"); }

private:
    static std::string FullName(const testing::TestInfo& info)
    {
        return std::string(info.test_suite_name()) + "." + info.name();
    }

    // Written beside and moved over the record: a reader never sees it half written.
    void Write(const std::string& text) const
    {
        const std::string tmp = m_path + ".new";
        HANDLE hFile =
            ::CreateFileA(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        ::WriteFile(hFile, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        ::CloseHandle(hFile);
        ::MoveFileExA(tmp.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING);
    }

    std::string m_path;
};

bool AddRunningTestRecord()
{
    char szPath[MAX_PATH];
    DWORD n = ::GetEnvironmentVariableA("VELK_TEST_RUNNING", szPath, sizeof(szPath));
    if (n == 0 || n >= sizeof(szPath))
        return false;
    setvbuf(stdout, nullptr, _IONBF, 0);
    // gtest owns the listener from here.
    testing::UnitTest::GetInstance()->listeners().Append(new RunningTestRecord(szPath));
    return true;
}

// Among the other static objects, as gtest's own registrations are.
const bool g_runningTestRecord = AddRunningTestRecord();

} // namespace
