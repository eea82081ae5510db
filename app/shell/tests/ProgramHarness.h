// The running program under test: its process, its windows and the emulated
// tester process it talks to; shared by the program test files.
#pragma once

#include <afxwin.h>
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/PrintQueue.h"
#include "platform/afx/testing/RealInput.h"
#include <afxgdiscope.h>
#include "ScreenImage.h"
#include "windowlog/WindowLog.h"
#include "toolkit/menus/ExtPopupShadow.h"
#include "model/Teilnehmer.h"
#include "model/VELKDocDaten.h"

#include <commctrl.h>
#include <dbghelp.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace programtest {

inline std::string Lang()
{
    char sz[8] = "";
    ::GetEnvironmentVariableA("VELK_LANG", sz, sizeof(sz));
    return strcmp(sz, "en") == 0 ? "en" : "de";
}

// A file in the Windows temporary folder.
inline std::string TempPath(const char* pszName)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    return std::string(szTemp) + pszName;
}

// The programs a test starts share its current directory, where the program
// looks for its service-mode marker: each test program works in the temporary
// folder of its own Wine prefix, so that a marker one writes is not seen by
// the programs of another running beside it.
inline const bool g_bOwnCurrentDirectory = ::SetCurrentDirectoryA(TempPath("").c_str()) != FALSE;

// For a look by hand: with VELK_SHOT_DIR set, the window as it shows on the
// screen (NULL: the whole screen) goes to <name>-<language>.bmp there.
inline void SaveShot(HWND hWnd, const std::string& strName)
{
    char szDir[MAX_PATH] = "";
    if (::GetEnvironmentVariableA("VELK_SHOT_DIR", szDir, sizeof(szDir)) == 0)
        return;
    if (hWnd == NULL)
        hWnd = ::GetDesktopWindow();
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    afxtest::PumpFor(300);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* pBits = NULL;
    HBITMAP hBmp = ::CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
    {
        CScopedSelect selBitmap(hMem, hBmp);
        ::BitBlt(hMem, 0, 0, cx, cy, hScreen, rc.left, rc.top, SRCCOPY);
    }
    DWORD dwStride = ((DWORD)cx * 3 + 3) & ~3u;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + dwStride * cy;
    std::ofstream f(std::string(szDir) + "\\" + strName + "-" + Lang() + ".bmp", std::ios::binary);
    f.write((const char*)&fh, sizeof(fh));
    f.write((const char*)&bi.bmiHeader, sizeof(bi.bmiHeader));
    if (pBits != NULL)
        f.write((const char*)pBits, dwStride * cy);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
}

inline std::string BuildDir()
{
    char szPath[MAX_PATH];
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string s = szPath;
    s = s.substr(0, s.find_last_of("\\/"));    // build\app\shell
    s = s.substr(0, s.find_last_of("\\/"));    // build\app
    return s.substr(0, s.find_last_of("\\/")); // build
}

// CreateProcess that tries once more when Wine itself failed to create the
// process (ERROR_INTERNAL_ERROR: none of the program's code ran). The second
// try is printed and listed in the build's re-run log, as tools/test-run does
// for a test program Wine did not start; any other failure is returned as is.
inline BOOL CreateProcessOrRetry(std::string& strCmd, BOOL bInherit, STARTUPINFOA& si, PROCESS_INFORMATION& pi)
{
    if (::CreateProcessA(NULL, &strCmd[0], NULL, NULL, bInherit, 0, NULL, NULL, &si, &pi))
        return TRUE;
    if (::GetLastError() != ERROR_INTERNAL_ERROR)
        return FALSE;
    const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string strNote = "test-run: RE-START in ";
    strNote += pTest != NULL ? std::string(pTest->test_suite_name()) + "." + pTest->name() : std::string("?");
    strNote += ": Wine did not create the process (error 1359) of " + strCmd + "\n";
    printf("%s", strNote.c_str());
    fflush(stdout);
    if (FILE* f = fopen((BuildDir() + "\\test-reruns.log").c_str(), "a")) {
        fputs(strNote.c_str(), f);
        fclose(f);
    }
    return ::CreateProcessA(NULL, &strCmd[0], NULL, NULL, bInherit, 0, NULL, NULL, &si, &pi);
}

inline std::string AppTitle()
{
    return Lang() == "en" ? "Ondrafix - Application Software" : "Ondrafix - Bediensoftware";
}

inline std::string RegKey()
{
    return "Software\\Ondrafix\\" + AppTitle();
}

inline void SetOptionWert(const char* pszSection, const char* pszName, DWORD dwTyp, const void* pWert, DWORD cb)
{
    HKEY hKey;
    std::string strKey = RegKey() + "\\" + pszSection;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL)
        == ERROR_SUCCESS) {
        ::RegSetValueExA(hKey, pszName, 0, dwTyp, (const BYTE*)pWert, cb);
        ::RegCloseKey(hKey);
    }
}

inline void SetOption(const char* pszSection, const char* pszName, DWORD dwValue)
{
    SetOptionWert(pszSection, pszName, REG_DWORD, &dwValue, sizeof(dwValue));
}

inline void SetOptionText(const char* pszSection, const char* pszName, const char* pszValue)
{
    SetOptionWert(pszSection, pszName, REG_SZ, pszValue, static_cast<DWORD>(strlen(pszValue) + 1));
}

// Asks a window of the program and waits for its answer as long as a busy
// machine may need; a question left unanswered gives nFailed, which callers
// choose apart from every real answer.
inline LRESULT AskProgram(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT nFailed)
{
    DWORD_PTR r = 0;
    if (!::SendMessageTimeoutA(hWnd, nMsg, wParam, lParam, SMTO_NORMAL, 30000, &r))
        return nFailed;
    return (LRESULT)r;
}

// A message to a window of the program under test. A plain send would wait for
// ever on a program thread that no longer answers: this one gives up after a
// few seconds (at once on a thread the system counts as hung), fails the test
// saying so and returns 0.
inline LRESULT SendToProgram(HWND hWnd, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0, bool bUnicode = false)
{
    DWORD_PTR nResult = 0;
    LRESULT nSent = bUnicode
        ? ::SendMessageTimeoutW(hWnd, nMsg, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &nResult)
        : ::SendMessageTimeoutA(hWnd, nMsg, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &nResult);
    if (nSent == 0 && ::IsWindow(hWnd))
    {
        char szClass[64] = "";
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        ADD_FAILURE() << "the program did not answer message 0x" << std::hex << nMsg << " to its window 0x"
                      << (UINT_PTR)hWnd << std::dec << " (" << szClass << ") within 10 s (error "
                      << ::GetLastError() << ")";
    }
    return (LRESULT)nResult;
}

inline LRESULT SendToProgramW(HWND hWnd, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendToProgram(hWnd, nMsg, wParam, lParam, true);
}

inline std::string WindowText(HWND hWnd)
{
    char sz[4096] = "";
    ::SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(sz), (LPARAM)sz, SMTO_ABORTIFHUNG, 5000, NULL);
    return sz;
}

// The caption without a message to the window: its thread may be busy (while
// the program loads or saves a project).
inline std::string Titel(HWND hWnd)
{
    WCHAR wsz[512] = L"";
    ::InternalGetWindowText(hWnd, wsz, 512);
    char sz[512] = "";
    ::WideCharToMultiByte(1252, 0, wsz, -1, sz, sizeof(sz), NULL, NULL);
    return sz;
}

// The texts of a window's static children, one after the other.
inline std::string StaticTexts(HWND hBox)
{
    std::string s;
    ::EnumChildWindows(
        hBox,
        [](HWND h, LPARAM l) -> BOOL {
            char cls[32] = "";
            ::GetClassNameA(h, cls, sizeof(cls));
            if (_stricmp(cls, "Static") == 0)
                *reinterpret_cast<std::string*>(l) += WindowText(h);
            return TRUE;
        },
        (LPARAM)&s);
    return s;
}

// The system's text of an error code, for failure messages.
inline std::string ErrorText(DWORD dwError)
{
    char sz[256] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, dwError, 0, sz, sizeof(sz),
                     NULL);
    std::string s = std::to_string(dwError) + " " + sz;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

inline std::string ExitCodeText(HANDLE hProcess)
{
    DWORD dw = 0;
    ::GetExitCodeProcess(hProcess, &dw);
    char sz[16];
    snprintf(sz, sizeof(sz), "0x%lX", (unsigned long)dw);
    return sz;
}

// Ends a started process (when it still runs) and waits until it is gone, so
// that what it held (windows, pipes, the display) is free for the next start.
inline void EndProcess(PROCESS_INFORMATION& pi, UINT uExitCode)
{
    if (pi.hProcess == NULL)
        return;
    if (::WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
        ::TerminateProcess(pi.hProcess, uExitCode);
        ::WaitForSingleObject(pi.hProcess, 30000);
    }
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    pi = {};
}

struct EnumData
{
    DWORD dwPid;
    std::vector<HWND> wnds;
};

inline BOOL CALLBACK CollectVisible(HWND hWnd, LPARAM lParam)
{
    auto* p = reinterpret_cast<EnumData*>(lParam);
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid == p->dwPid && ::IsWindowVisible(hWnd))
        p->wnds.push_back(hWnd);
    return TRUE;
}

inline BOOL CALLBACK CollectAll(HWND hWnd, LPARAM lParam)
{
    auto* p = reinterpret_cast<EnumData*>(lParam);
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid == p->dwPid)
        p->wnds.push_back(hWnd);
    return TRUE;
}

inline std::vector<unsigned char> ReadFile(const std::string& strPath)
{
    std::ifstream f(strPath, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The emulator process that several programs share; plugs and unplugs on request.
class CEmulatorProcess
{
public:
    ~CEmulatorProcess() { Stop(); }
    ::testing::AssertionResult Start(const std::string& strTesters)
    {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
        HANDLE hRead = NULL;
        if (!::CreatePipe(&hRead, &m_hWrite, &sa, 0))
            return ::testing::AssertionFailure() << "no input pipe for the emulator: " << ErrorText(::GetLastError());
        ::SetHandleInformation(m_hWrite, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = hRead;
        si.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
        si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        std::string strCmd = "\"" + BuildDir() + "\\emulator\\velk_emulator.exe\" \"" + strTesters + "\" " + m_strPipe;
        BOOL ok = CreateProcessOrRetry(strCmd, TRUE, si, m_pi);
        DWORD dwError = ::GetLastError();
        ::CloseHandle(hRead);
        if (!ok)
            return ::testing::AssertionFailure() << "the emulator did not start: " << ErrorText(dwError);
        // The pipe exists once the server runs.
        bool bEnded = false;
        if (afxtest::PumpUntil(
                [&] {
                    bEnded = ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0;
                    return bEnded || ::WaitNamedPipeA(m_strPipe.c_str(), 0) || ::GetLastError() == ERROR_SEM_TIMEOUT;
                },
                20000)
            && !bEnded)
            return ::testing::AssertionSuccess();
        if (bEnded)
            return ::testing::AssertionFailure() << "the emulator ended with exit code " << ExitCodeText(m_pi.hProcess)
                                                 << " before its pipe " << m_strPipe << " was there";
        return ::testing::AssertionFailure() << "the emulator's pipe " << m_strPipe << " was not there in 20 s";
    }
    void Send(const std::string& strLine)
    {
        std::string s = strLine + "\n";
        DWORD n;
        ::WriteFile(m_hWrite, s.data(), (DWORD)s.size(), &n, NULL);
    }
    // Sends strLine and returns once the emulator has carried it out: it reads
    // its lines in order, so a file that a later line writes shows it.
    bool SendAndWait(const std::string& strLine)
    {
        const std::string strFile = TempPath("velk_emu_sync.txt");
        ::DeleteFileA(strFile.c_str());
        Send(strLine);
        Send("info * " + strFile);
        const bool bDone = afxtest::PumpUntil([&] { return ReadFile(strFile).size() > 10; }, 10000);
        ::DeleteFileA(strFile.c_str());
        return bDone;
    }
    // The tester's "info" lines, read once the emulator has written the
    // whole file (up to its last line): read while it was written, the file
    // held the first lines alone. Empty: no answer.
    std::string Info(const std::string& strSerial)
    {
        const std::string strFile = TempPath("velk_emu_info.txt");
        ::DeleteFileA(strFile.c_str());
        Send("info " + strSerial + " " + strFile);
        std::string strInfo;
        afxtest::PumpUntil(
            [&] {
                const std::vector<unsigned char> b = ReadFile(strFile);
                strInfo.assign(b.begin(), b.end());
                const size_t nLetzte = strInfo.find("\nerrorframecounter=");
                return nLetzte != std::string::npos && strInfo.back() == '\n';
            },
            10000);
        ::DeleteFileA(strFile.c_str());
        return strInfo;
    }
    // A number of the tester's "info" lines (-1: no answer).
    int InfoNumber(const std::string& strSerial, const std::string& strName)
    {
        const std::string strInfo = Info(strSerial), strKey = "\n" + strName + "=";
        const size_t nAt = strInfo.find(strKey);
        return nAt != std::string::npos ? atoi(strInfo.c_str() + nAt + strKey.size()) : -1;
    }
    // Ends it at once, as a crash would; TRUE when it is gone.
    bool Kill()
    {
        ::TerminateProcess(m_pi.hProcess, 3);
        return ::WaitForSingleObject(m_pi.hProcess, 10000) == WAIT_OBJECT_0;
    }
    // Stops (or resumes) every thread of it: an emulator that hangs.
    bool Suspend(bool bSuspend)
    {
        typedef LONG(WINAPI * PROCESS_FN)(HANDLE);
        auto pfn = (PROCESS_FN)(void (*)(void))::GetProcAddress(::GetModuleHandleA("ntdll.dll"),
                                                                 bSuspend ? "NtSuspendProcess" : "NtResumeProcess");
        return pfn != NULL && pfn(m_pi.hProcess) == 0;
    }
    void Stop()
    {
        if (m_hWrite != NULL) {
            Send("quit");
            ::CloseHandle(m_hWrite);
            m_hWrite = NULL;
        }
        if (m_pi.hProcess != NULL)
            ::WaitForSingleObject(m_pi.hProcess, 10000);
        EndProcess(m_pi, 1);
    }
    std::string m_strPipe = "\\\\.\\pipe\\velk-emulator-shelltest";

private:
    HANDLE m_hWrite = NULL;
    PROCESS_INFORMATION m_pi = {};
};

inline std::string UebernehmenCaption();
inline bool ClickItem(HWND hDlg, int nID);

// The pointer back in the screen's corner, where each test starts: left over
// the program, it would show a tip or a hot face there. Only once the click
// has been handled: the toolkit's buttons ask where the pointer is when they
// take the release.
inline void PointerToCorner()
{
    ::SetCursorPos(0, 0);
}


class CVelkProcess
{
public:
    ~CVelkProcess()
    {
        SaveCrashReport();
        EndProcess(m_pi, 99);
    }
    // When the program shows its crash report, the test fails, the report's
    // diagnostic file is saved and a copy kept in the build folder (tools/test-run
    // prints the stack it holds).
    void SaveCrashReport()
    {
        if (m_pi.hProcess == NULL || ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0)
            return;
        const std::string strTitel = Lang() == "en" ? "Crash report" : "Crash-Report";
        HWND hReport = FindWindowTitled(strTitel);
        if (hReport == NULL || ::GetDlgItem(hReport, IDOK) == NULL)
            return;
        ADD_FAILURE() << "VELK crashed";
        ::PostMessageA(hReport, WM_COMMAND, IDOK, 0);
        std::string strText;
        afxtest::PumpUntil(
            [&] {
                for (HWND h : Visible())
                    if (h != hReport && h != m_hMain
                        && (strText = StaticTexts(h)).find('\'') != std::string::npos)
                        return true;
                return false;
            },
            30000);
        const size_t nAnfang = strText.find('\''), nEnde = strText.rfind('\'');
        if (nAnfang == std::string::npos || nEnde <= nAnfang) {
            printf("VELK crashed; no diagnostic file: %s\n", strText.c_str());
            return;
        }
        const std::string strKopie = TestDumpPath("");
        if (::CopyFileA(strText.substr(nAnfang + 1, nEnde - nAnfang - 1).c_str(), strKopie.c_str(), FALSE))
            printf("VELK crashed; diagnostic file %s\n", strKopie.c_str());
        else
            printf("VELK crashed; %s (not copied: %s)\n", strText.c_str(), ErrorText(::GetLastError()).c_str());
        fflush(stdout);
    }
    // Starts VELK with the emulator setting and waits for its main window.
    ::testing::AssertionResult Start(const std::string& strEmulator, const std::string& strArgs = "",
                                     const char* pszPipe = NULL)
    {
        ::SetEnvironmentVariableA("VELK_EMULATOR", strEmulator.c_str());
        ::SetEnvironmentVariableA("VELK_EMULATOR_PIPE", pszPipe);
        std::string strCmd =
            "\"" + (m_strExe.empty() ? BuildDir() + "\\bin\\" + Lang() + "\\VELK.exe" : m_strExe) + "\"";
        if (!strArgs.empty())
            strCmd += " " + strArgs;
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        const ULONGLONG t0 = ::GetTickCount64();
        if (!CreateProcessOrRetry(strCmd, FALSE, si, m_pi)) {
            DWORD dwError = ::GetLastError();
            return ::testing::AssertionFailure()
                   << strCmd << " did not start after " << ::GetTickCount64() - t0 << " ms: " << ErrorText(dwError);
        }
        bool bEnded = false;
        // The top-level windows it made on the way (shown or not): a start that
        // ends early tells by them how far it came.
        std::vector<std::string> made;
        std::vector<HWND> seen;
        auto noteMade = [&] {
            EnumData all = {m_pi.dwProcessId, {}};
            ::EnumWindows(CollectAll, (LPARAM)&all);
            for (HWND h : all.wnds) {
                if (std::find(seen.begin(), seen.end(), h) != seen.end())
                    continue;
                seen.push_back(h);
                char szClass[64] = "";
                ::GetClassNameA(h, szClass, sizeof(szClass));
                made.push_back(std::string(szClass) + " \"" + Titel(h) + "\"");
            }
        };
        if (afxtest::PumpUntil(
                [&] {
                    if (m_WaehrendStart)
                        m_WaehrendStart();
                    bEnded = ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0;
                    if (!bEnded)
                        noteMade();
                    return bEnded || (m_hMain = FindMain()) != NULL;
                },
                60000)
            && !bEnded)
            return ::testing::AssertionSuccess();
        if (bEnded) {
            std::string strMade;
            for (const std::string& s : made)
                strMade += (strMade.empty() ? "" : ", ") + s;
            return ::testing::AssertionFailure() << strCmd << " ended with exit code " << ExitCodeText(m_pi.hProcess)
                                                 << " " << ::GetTickCount64() - t0 << " ms after its start, before "
                                                 << "its main window showed; its windows on the way: "
                                                 << (strMade.empty() ? "none" : strMade);
        }
        return ::testing::AssertionFailure() << "no main window of " << strCmd << " in 60 s";
    }
    // The program to start; empty: the build's VELK.exe of the language.
    std::string m_strExe;
    // Called while the start waits for the main window.
    std::function<void()> m_WaehrendStart;
    HWND FindMain()
    {
        for (HWND h : Visible())
            // With a watcher the caption is read without a message, so that the
            // watcher goes on polling while the program is busy.
            if ((m_WaehrendStart ? Titel(h) : WindowText(h)).rfind(AppTitle(), 0) == 0 && FindChild(h, 59393) != NULL)
                return h;
        return NULL;
    }
    std::vector<HWND> Visible()
    {
        EnumData data = {m_pi.dwProcessId, {}};
        ::EnumWindows(CollectVisible, (LPARAM)&data);
        return data.wnds;
    }
    // A visible window of the program whose caption is strTitle.
    HWND FindWindowTitled(const std::string& strTitle)
    {
        for (HWND h : Visible())
            if (WindowText(h) == strTitle)
                return h;
        return NULL;
    }
    // Visible top-level windows besides the main window (dialogs, boxes).
    int OtherWindows()
    {
        int n = 0;
        for (HWND h : Visible())
            if (h != m_hMain)
                n++;
        return n;
    }
    // Those windows by class and caption, for failure messages ("none" without one).
    std::string OtherWindowsText()
    {
        std::string s;
        for (HWND h : Visible()) {
            if (h == m_hMain)
                continue;
            char szClass[64] = "";
            ::GetClassNameA(h, szClass, sizeof(szClass));
            s += std::string(s.empty() ? "" : ", ") + szClass + " \"" + Titel(h) + "\"";
            // A message box says why it is open.
            if (HWND hText = ::GetDlgItem(h, 0xFFFF); hText != NULL && strcmp(szClass, "#32770") == 0)
                s += " saying \"" + Titel(hText) + "\"";
        }
        return s.empty() ? "none" : s;
    }
    void Command(UINT nID) { ::PostMessageA(m_hMain, WM_COMMAND, nID, 0); }
    // The tool bar sits in a dock bar of the frame.
    HWND ToolBar() { return FindChild(m_hMain, 32986); }
    static HWND FindChild(HWND hParent, int nID)
    {
        struct Find
        {
            int nID;
            HWND hFound;
        } find = {nID, NULL};
        ::EnumChildWindows(
            hParent,
            [](HWND h, LPARAM l) -> BOOL {
                auto* p = reinterpret_cast<Find*>(l);
                if (::GetDlgCtrlID(h) != p->nID)
                    return TRUE;
                p->hFound = h;
                return FALSE;
            },
            (LPARAM)&find);
        return find.hFound;
    }
    bool ButtonEnabled(UINT nID) { return AskProgram(ToolBar(), TB_ISBUTTONENABLED, nID, 0, 0) != 0; }
    bool HasButton(UINT nID) { return (int)AskProgram(ToolBar(), TB_COMMANDTOINDEX, nID, 0, -1) >= 0; }
    // Closes the main window; TRUE when the process ended within the time.
    // A question about unsaved measurement data is answered with yes, a late
    // take-over question with no.
    // The frame ignores a close while a box it owns is open (a late question
    // of a measurement, say): the close is posted again once the frame is
    // enabled. Closes that come while the program asks are ignored as well.
    void RepostClose()
    {
        if (::IsWindow(m_hMain) && ::IsWindowEnabled(m_hMain))
            ::PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    }
    bool CloseAndWait(DWORD dwMs = 30000)
    {
        ::PostMessageA(m_hMain, WM_CLOSE, 0, 0);
        const bool bEnded = afxtest::PumpUntil(
            [&] {
                if (::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0)
                    return true;
                RepostClose();
                // Each box is told apart by its own caption: the take-over
                // question may show between a look for it and this one, and a
                // yes to it changes the project, whose save question's yes
                // then opens the file dialog that no one closes.
                for (HWND h : Visible())
                    if (h != m_hMain && ::GetDlgItem(h, IDYES) != NULL && ::GetDlgItem(h, IDNO) != NULL)
                        ::PostMessageA(h, WM_COMMAND, Titel(h) == UebernehmenCaption() ? IDNO : IDYES, 0);
                return false;
            },
            dwMs);
        if (!bEnded)
            ReportNotEnded();
        return bEnded;
    }
    // A new file name for a dump of this program in the build's dump folder.
    std::string TestDumpPath(const char* pszSuffix)
    {
        const std::string strOrdner = BuildDir() + "\\test-dumps";
        ::CreateDirectoryA(strOrdner.c_str(), NULL);
        return strOrdner + "\\VELK-" + std::to_string(m_pi.dwProcessId) + "-" + std::to_string(::GetTickCount64())
               + pszSuffix + ".dmp";
    }
    // Says what a program that did not end after its close still shows, and
    // keeps a dump of all its threads (tools/test-run prints their stacks).
    void ReportNotEnded()
    {
        printf("VELK did not end after its close; main window %s; other windows: %s\n",
               !::IsWindow(m_hMain)            ? "gone"
               : !::IsWindowVisible(m_hMain)  ? "hidden"
               : ::IsWindowEnabled(m_hMain)   ? "enabled"
                                              : "disabled",
               OtherWindowsText().c_str());
        const std::string strDatei = TestDumpPath("-running");
        HANDLE hFile = ::CreateFileA(strDatei.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        bool bDump = false;
        DWORD dwError = ::GetLastError();
        if (hFile != INVALID_HANDLE_VALUE) {
            bDump = ::MiniDumpWriteDump(m_pi.hProcess, m_pi.dwProcessId, hFile, MiniDumpNormal, NULL, NULL, NULL);
            dwError = ::GetLastError();
            ::CloseHandle(hFile);
            if (!bDump)
                ::DeleteFileA(strDatei.c_str());
        }
        if (bDump)
            printf("VELK did not end; threads in %s\n", strDatei.c_str());
        else
            printf("VELK did not end; no dump of its threads: %s\n", ErrorText(dwError).c_str());
        fflush(stdout);
    }
    DWORD ExitCode()
    {
        DWORD dw = 0;
        ::GetExitCodeProcess(m_pi.hProcess, &dw);
        return dw;
    }
    // Opens the about box and waits for it; NULL when it did not come.
    HWND OpenAboutBox(DWORD dwMs = 20000)
    {
        const std::string strTitle = Lang() == "en" ? "Program, Manufacturer and Device Information"
                                                    : "Programm-, Hersteller- und Geräteinformationen";
        Command(57664);
        HWND hAbout = NULL;
        afxtest::PumpUntil([&] { return (hAbout = FindWindowTitled(strTitle)) != NULL; }, dwMs);
        return hAbout;
    }
    // Opens the about box and waits until it shows the emulated tester's
    // properties; NULL when either did not come.
    HWND OpenAboutBoxShowingTester()
    {
        HWND hAbout = OpenAboutBox();
        if (hAbout == NULL
            || !afxtest::PumpUntil(
                [&] { return WindowText(::GetDlgItem(hAbout, 1004)).find("71301") != std::string::npos; }, 10000))
            return NULL;
        return hAbout;
    }
    // The about box's tester text (the box is closed again).
    std::string AboutTesterText()
    {
        HWND hAbout = OpenAboutBox();
        if (hAbout == NULL)
            return "<no about box>";
        std::string s;
        afxtest::PumpUntil(
            [&] { return (s = WindowText(::GetDlgItem(hAbout, 1004))).find("71301") != std::string::npos; }, 5000);
        ClickItem(hAbout, IDOK);
        afxtest::PumpUntil([&] { return !::IsWindow(hAbout); });
        return s;
    }

    // A measurement with values ends with the question whether to take the
    // standard measurement over: "no", when it is there. FALSE while it shows.
    bool NoTakeOverQuestion()
    {
        HWND hBox = FindWindowTitled(UebernehmenCaption());
        if (hBox != NULL) {
            // Clicked once: the next click waits until this one has closed it.
            ClickItem(hBox, IDNO);
            if (afxtest::PumpUntil([&] { return !::IsWindow(hBox); }, 5000))
                PointerToCorner();
        }
        return hBox == NULL;
    }

    PROCESS_INFORMATION m_pi = {};
    HWND m_hMain = NULL;
};

inline void ForgetAnswer(const char* pszName);

struct ProgramTest : ::testing::Test
{
    void SetUp() override
    {
        // Every test starts from the program's defaults: the test programs
        // share Wine prefixes, so settings an earlier test left (a ticked "do
        // not ask again", deselected trigger channels, bar and window state)
        // would otherwise reach later tests, in this program or the next.
        ::RegDeleteTreeA(HKEY_CURRENT_USER, RegKey().c_str());
        // No CAN-type question at start, unless a test asks for it.
        SetOption("Options", "ShowCANTypeSelectDlg", 0);
        // No monitor window reopens from the last run.
        SetOption("CANMonitor", "TxWindowActive", 0);
        SetOption("CANMonitor", "RxWindowActive", 0);
        // The pointer an earlier test left over a tool bar button would show
        // that button's tip as another window of the program: it rests in the
        // screen's corner, away from the program's windows.
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
};

inline bool Contains(const std::vector<unsigned char>& data, const std::vector<unsigned char>& part)
{
    return std::search(data.begin(), data.end(), part.begin(), part.end()) != data.end();
}

// Fills the file name into the file dialog that the program opens next and
// confirms it.
inline bool ConfirmFileDialog(CVelkProcess& velk, const std::string& strPath)
{
    HWND hDlg = NULL;
    if (!afxtest::PumpUntil(
            [&] {
                for (HWND h : velk.Visible())
                    if (h != velk.m_hMain && (::GetDlgItem(h, 0x47C) != NULL || ::GetDlgItem(h, 0x480) != NULL))
                        return (hDlg = h) != NULL;
                return false;
            },
            30000))
        return false;
    // The dialog shows before it has filled its folder view and boxes, which
    // under load keeps its thread from its messages for seconds: a name sent
    // then was not taken (the system counts the thread hung and drops it).
    DWORD_PTR nAnswer = 0;
    const ULONGLONG t0 = ::GetTickCount64();
    if (!afxtest::PumpUntil(
            [&] { return ::SendMessageTimeoutA(hDlg, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &nAnswer) != 0; }, 60000)) {
        ADD_FAILURE() << "the file dialog did not answer within 60 s";
        return false;
    }
    if (::GetTickCount64() - t0 > 10000)
        printf("the file dialog answered after %llu ms\n", ::GetTickCount64() - t0);
    HWND hName = ::GetDlgItem(hDlg, 0x47C);
    if (hName == NULL)
        hName = ::GetDlgItem(hDlg, 0x480);
    SendToProgram(hName, WM_SETTEXT, 0, (LPARAM)strPath.c_str());
    ::PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
    return afxtest::PumpUntil([&] { return !::IsWindow(hDlg); });
}

// Fills the file name into the program's save dialog, confirms it and waits
// until the save has ended: the main window's title names the file
// without the mark of a changed project (the document takes the name and is
// unchanged once the file is written and its progress window is gone), and no
// other window of the program shows. Read or deleted before that, the file was
// still being replaced: a test that opened it just then made the program's
// save fail ("opened by someone else"). (An unchanged project saved again
// under its own name gives no such sign: the wait ends at once.)
inline bool SaveAsByDialog(CVelkProcess& velk, const std::string& strPath)
{
    velk.Command(57604);
    if (!ConfirmFileDialog(velk, strPath))
        return false;
    const std::string strName = " - " + strPath.substr(strPath.find_last_of('\\') + 1) + " - ";
    return afxtest::PumpUntil(
        [&] { return WindowText(velk.m_hMain).find(strName) != std::string::npos && velk.OtherWindows() == 0; },
        30000);
}

// The program on a tester of the emulator process, which plugs and unplugs.
struct SharedTesterTest : ProgramTest
{
    CEmulatorProcess emu;
    CVelkProcess velk;
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(emu.Start("71301-00/12345"));
        ASSERT_TRUE(velk.Start("pipe", "/View=4", emu.m_strPipe.c_str()));
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000));
    }
    // The continuous measurement runs (stop offered).
    void StartMeasuring()
    {
        velk.Command(32979);
        ASSERT_TRUE(afxtest::PumpUntil([&] { return velk.HasButton(32980) && velk.ButtonEnabled(32980); }, 20000));
    }
};

// The measurement views of the running program: the active view's window and
// its controls.
inline HWND ViewWnd(CVelkProcess& velk)
{
    return CVelkProcess::FindChild(velk.m_hMain, 0xE900);
}

inline bool ChooseInCombo(HWND hCombo, int nItem);

inline void ClickInView(CVelkProcess& velk, int nId)
{
    HWND hView = ViewWnd(velk);
    ::PostMessageA(hView, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hView, nId));
}

// Confirms the test record's settings dialog, which a print or preview command
// shows first (unless Shift is held); FALSE when it did not come or stays.
inline bool ConfirmReportSettings(CVelkProcess& velk)
{
    const std::string strTitle =
        Lang() == "en" ? "Print test record - Settings" : "Prüfprotokoll drucken - Einstellungen";
    HWND hDlg = NULL;
    if (!afxtest::PumpUntil([&] { return (hDlg = velk.FindWindowTitled(strTitle)) != NULL; }, 20000))
        return false;
    ClickItem(hDlg, IDOK);
    return afxtest::PumpUntil([&] { return !::IsWindow(hDlg); });
}

// Sends the print command nCommand, confirms the record's settings and waits
// for the job it makes in the test printer's folder; empty when none came.
inline std::string PrintAndWaitForJob(CVelkProcess& velk, UINT nCommand)
{
    const std::vector<std::string> vorher = afxtest::PrintJobs();
    velk.Command(nCommand);
    if (!ConfirmReportSettings(velk)) {
        ADD_FAILURE() << "command " << nCommand << ": no settings dialog; open: " << velk.OtherWindowsText();
        return std::string();
    }
    std::string strJob;
    afxtest::PumpUntil(
        [&] {
            for (const std::string& s : afxtest::PrintJobs())
                if (std::find(vorher.begin(), vorher.end(), s) == vorher.end())
                    return !(strJob = s).empty();
            return false;
        },
        30000);
    // (The printer may still be writing it.)
    if (!strJob.empty())
        afxtest::PumpUntil([] { return false; }, 300);
    return strJob;
}

// Page 1 of a PostScript job as made by Ghostscript (a Unix program started
// by Wine) with the device options pszGeraet, through the temporary file
// pszDatei; empty when it could not be made.
inline std::vector<unsigned char> GhostscriptSeite1(const std::string& strJob, const char* pszGeraet,
                                                    const char* pszDatei)
{
    const std::string strAus = TempPath(pszDatei);
    ::DeleteFileA(strAus.c_str());
    auto unix = [](const std::string& s) {
        typedef char*(CDECL * PFN)(LPCWSTR);
        PFN pfn = (PFN)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
        std::wstring w(s.begin(), s.end());
        char* psz = pfn != NULL ? pfn(w.c_str()) : NULL;
        std::string r = psz != NULL ? psz : "";
        if (psz != NULL)
            ::HeapFree(::GetProcessHeap(), 0, psz);
        return r;
    };
    const std::string strUnixAus = unix(strAus), strUnixJob = unix(strJob);
    if (strUnixAus.empty() || strUnixJob.empty())
        return {};
    std::string strCmd = std::string("/bin/sh -c \"/usr/bin/gs -q -dNOPAUSE -dBATCH -dSAFER ") + pszGeraet
                         + " -dFirstPage=1 -dLastPage=1 -sOutputFile='" + strUnixAus + ".tmp' '" + strUnixJob
                         + "'; mv '" + strUnixAus + ".tmp' '" + strUnixAus + "'\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(NULL, &strCmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return {};
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    if (!afxtest::PumpUntil([&] { return ::GetFileAttributesA(strAus.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000))
        return {};
    const std::vector<unsigned char> daten = ReadFile(strAus);
    ::DeleteFileA(strAus.c_str());
    return daten;
}

// Switches to the view of menu command nCommand (32799..32802) and waits for it.
inline bool SwitchTo(CVelkProcess& velk, UINT nCommand, int nControl)
{
    velk.Command(nCommand);
    // The switch gives the view the pane's id before it shows it.
    return afxtest::PumpUntil([&] {
        HWND hView = ViewWnd(velk);
        return ::GetDlgItem(hView, nControl) != NULL && ::IsWindowVisible(hView);
    });
}

// A yes/no box with the caption strCaption: answered with nAnswer.
inline bool AnswerBox(CVelkProcess& velk, const std::string& strCaption, int nAnswer, DWORD dwMs)
{
    HWND hBox = NULL;
    if (!afxtest::PumpUntil([&] { return (hBox = velk.FindWindowTitled(strCaption)) != NULL; }, dwMs))
        return false;
    ClickItem(hBox, nAnswer);
    const bool bClosed = afxtest::PumpUntil([&] { return !::IsWindow(hBox); });
    PointerToCorner();
    return bClosed;
}

// Ends a running online-trigger recording: Stop ends it after its pass and
// offers Abort meanwhile, which ends it at once. A short pass may end before
// Abort shows (the tool bar changes in idle time), so either end counts.
// True once the recording has ended or Abort was given.
inline bool EndRecording(CVelkProcess& velk)
{
    velk.Command(32980);
    if (!afxtest::PumpUntil(
            [&] { return velk.ButtonEnabled(32978) || (velk.HasButton(32981) && velk.ButtonEnabled(32981)); },
            20000))
        return false;
    if (!velk.ButtonEnabled(32978))
        velk.Command(32981);
    return true;
}

inline std::string UebernehmenCaption()
{
    return Lang() == "en" ? "Note: take over standard measurement" : "Hinweis: Standardmessung übernehmen";
}

// The one-node view's node list: item nItem chosen as the user does; true
// once a measurement can start.
inline bool SelectNode(CVelkProcess& velk, int nItem)
{
    return ChooseInCombo(::GetDlgItem(ViewWnd(velk), 1070), nItem)
           && afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000);
}

// Ends a running recording (see EndRecording); true once the next one can
// start.
inline bool StopRecording(CVelkProcess& velk)
{
    return EndRecording(velk)
           && afxtest::PumpUntil([&] { return velk.NoTakeOverQuestion() && velk.ButtonEnabled(32978); }, 30000);
}

// One single measurement, the take-over question answered "no"; true once
// the next one can start.
inline bool MeasureOnce(CVelkProcess& velk)
{
    velk.Command(32978);
    const bool bFrage = AnswerBox(velk, UebernehmenCaption(), IDNO, 60000);
    return afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000) && bFrage;
}

// Node scan from the segment configuration view: the emulated segment's
// three nodes come into the project.
inline bool ScanNodes(CVelkProcess& velk)
{
    if (!SwitchTo(velk, 32799, 1021)
        || !afxtest::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(ViewWnd(velk), 1021)) != FALSE; }, 20000)) {
        ADD_FAILURE() << "node scan: the scan button never came enabled; open: " << velk.OtherWindowsText();
        return false;
    }
    ClickInView(velk, 1021);
    std::string strTitle = Lang() == "en" ? "Station scan" : "Teilnehmerscan";
    HWND hScan = NULL;
    if (!afxtest::PumpUntil([&] { return (hScan = velk.FindWindowTitled(strTitle)) != NULL; })) {
        ADD_FAILURE() << "node scan: no scan dialog; open: " << velk.OtherWindowsText();
        return false;
    }
    // The node list pane in the view's tab shows the nodes as they come.
    HWND hListe = NULL;
    ::EnumChildWindows(
        ViewWnd(velk),
        [](HWND h, LPARAM l) -> BOOL {
            char szKlasse[64] = "";
            ::GetClassNameA(h, szKlasse, sizeof(szKlasse));
            if (strcmp(szKlasse, "SysListView32") != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(l) = h;
            return FALSE;
        },
        (LPARAM)&hListe);
    bool bAlle = afxtest::PumpUntil([&] { return SendToProgram(hListe, LVM_GETITEMCOUNT, 0, 0) == 3; }, 30000);
    if (!bAlle)
        ADD_FAILURE() << "node scan: " << SendToProgram(hListe, LVM_GETITEMCOUNT, 0, 0) << " of 3 nodes; open: "
                      << velk.OtherWindowsText();
    ::PostMessageA(hScan, WM_COMMAND, IDCANCEL, 0);
    return afxtest::PumpUntil([&] { return !::IsWindow(hScan); }) && bAlle;
}

// Closes the program without saving the changed project: "no" to the save
// question (yes, no, cancel), "yes" to the question about unsaved values.
inline bool CloseWithoutSaving(CVelkProcess& velk)
{
    ::PostMessageA(velk.m_hMain, WM_CLOSE, 0, 0);
    return afxtest::PumpUntil(
        [&] {
            if (::WaitForSingleObject(velk.m_pi.hProcess, 0) == WAIT_OBJECT_0)
                return true;
            velk.RepostClose();
            // A late take-over question is no save either: "no".
            if (!velk.NoTakeOverQuestion())
                return false;
            for (HWND h : velk.Visible())
                if (h != velk.m_hMain && ::GetDlgItem(h, IDNO) != NULL)
                    ::PostMessageA(h, WM_COMMAND, ::GetDlgItem(h, IDCANCEL) != NULL ? IDNO : IDYES, 0);
            return false;
        },
        30000);
}

// Waits until a tip of the program shows a text that fits (any text when
// strWant is empty) and gives the text last seen.
inline std::string WaitForTip(CVelkProcess& velk, const std::string& strWant = "", DWORD dwMs = 5000)
{
    std::string strTip;
    afxtest::PumpUntil(
        [&] {
            for (HWND h : velk.Visible()) {
                char szKlasse[64] = "";
                ::GetClassNameA(h, szKlasse, sizeof(szKlasse));
                // The platform's tips and the toolkit's tip window (tool bar buttons).
                if ((strcmp(szKlasse, "tooltips_class32") == 0 || strcmp(szKlasse, "Lumbra-PopupMenuTip") == 0)
                    && !(strTip = WindowText(h)).empty()
                    && (strWant.empty() || strTip == strWant))
                    return true;
            }
            return false;
        },
        dwMs);
    return strTip;
}

inline int ComboCount(HWND hCombo)
{
    return (int)AskProgram(hCombo, CB_GETCOUNT, 0, 0, -1);
}

// One node measured once in the one-node view: node item nItem of its node
// combo (item 0 is the prompt, then the scanned nodes); the take-over
// question at the end is answered with nAnswer.
inline bool MeasureOneNode(CVelkProcess& velk, int nItem, int nAnswer)
{
    if (!SwitchTo(velk, 32801, 1072))
        return false;
    HWND hNode = ::GetDlgItem(ViewWnd(velk), 1070);
    if (ComboCount(hNode) != 4)
        return false;
    if (!ChooseInCombo(hNode, nItem) || !afxtest::PumpUntil([&] { return velk.ButtonEnabled(32978); }, 20000))
        return false;
    velk.Command(32978);
    return AnswerBox(velk, UebernehmenCaption(), nAnswer, 60000);
}

inline void PressKey(WORD vk)
{
    realinput::SendKey(vk);
}

// A real press and release of the left (right with bRight) button where the
// pointer is.
inline void PressButtonHere(bool bRight = false)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = bRight ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = bRight ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in[0], sizeof(INPUT));
    afxtest::PumpFor(100);
    ::SendInput(1, &in[1], sizeof(INPUT));
}

// A real click (of the right button when bRight) at the centre of a
// window's client rectangle part.
inline void ClickAt(HWND hWnd, const RECT& rcClient, bool bRight = false)
{
    POINT pt = {(rcClient.left + rcClient.right) / 2, (rcClient.top + rcClient.bottom) / 2};
    ::ClientToScreen(hWnd, &pt);
    ::SetCursorPos(pt.x, pt.y);
    // The press goes only once the window under the pointer is the target
    // and has seen the pointer move onto the button.
    afxtest::PumpUntil([&] { return ::WindowFromPoint(pt) == hWnd; }, 5000);
    ::SetCursorPos(pt.x + 1, pt.y);
    afxtest::PumpFor(200);
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpFor(200);
    PressButtonHere(bRight);
}

inline void MouseButton(DWORD dwFlags)
{
    realinput::SendButton(dwFlags);
}

using realinput::Chord;
using realinput::Key;

// The pointer moves to pt in a few steps, as a hand moves it.
inline void MoveTo(POINT ptFrom, POINT pt)
{
    for (int i = 1; i <= 5; i++) {
        ::SetCursorPos(ptFrom.x + (pt.x - ptFrom.x) * i / 5, ptFrom.y + (pt.y - ptFrom.y) * i / 5);
        afxtest::PumpFor(60);
    }
}

inline RECT WindowRect(HWND h)
{
    RECT rc = {};
    ::GetWindowRect(h, &rc);
    return rc;
}

// SetWindowPos on a window of the program, as a request its thread carries out
// in its own time: a plain call waits for that thread and would wait for ever
// on one that no longer answers. Waits until the window stands at the asked
// place (a child's in its parent's client coordinates) with the asked size.
inline ::testing::AssertionResult PlaceProgramWindow(HWND hWnd, HWND hAfter, int x, int y, int cx, int cy,
                                                     UINT nFlags)
{
    if (!::SetWindowPos(hWnd, hAfter, x, y, cx, cy, nFlags | SWP_ASYNCWINDOWPOS))
        return ::testing::AssertionFailure() << "SetWindowPos: " << ::GetLastError();
    RECT rc = {};
    auto placed = [&] {
        rc = WindowRect(hWnd);
        if ((::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) != 0)
            ::MapWindowPoints(NULL, ::GetParent(hWnd), (POINT*)&rc, 2);
        return ((nFlags & SWP_NOMOVE) != 0 || (rc.left == x && rc.top == y))
               && ((nFlags & SWP_NOSIZE) != 0 || (rc.right - rc.left == cx && rc.bottom - rc.top == cy));
    };
    // Only the z-order: done once the thread has answered a later message.
    if ((nFlags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) {
        DWORD_PTR r = 0;
        if (!::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &r))
            return ::testing::AssertionFailure() << "the program did not answer within 10 s";
    }
    if (!afxtest::PumpUntil(placed, 10000))
        return ::testing::AssertionFailure() << "the window stands at " << rc.left << "," << rc.top << " "
                                             << rc.right - rc.left << "x" << rc.bottom - rc.top << ", not at " << x
                                             << "," << y << " " << cx << "x" << cy;
    return ::testing::AssertionSuccess();
}

// Drags the frame by its caption with the real pointer by (dx, dy), once.
// With bShift, Shift is held down from before the press until the frame's
// move loop has ended; FALSE in *pbShiftHeld when it was not down all that
// time: the display resets the keys it knows as down when it moves the focus,
// and a sent key is not among them.
// TRUE when the frame's move loop ran the drag and ended.
inline bool DragFrameOnce(HWND hFrame, int dx, int dy, bool bShift, bool* pbShiftHeld)
{
    const RECT rc = WindowRect(hFrame);
    const POINT pt = {(rc.left + rc.right) / 2, rc.top + ::GetSystemMetrics(SM_CYCAPTION) / 2 + 2};
    ::SetCursorPos(pt.x, pt.y);
    afxtest::PumpFor(200);
    auto shiftDown = [] { return ::GetAsyncKeyState(VK_SHIFT) < 0; };
    bool bShiftHeld = true;
    if (bShift) {
        Key(VK_SHIFT, false);
        bShiftHeld = afxtest::PumpUntil(shiftDown, 2000);
        afxtest::PumpFor(200);
    }
    // On a loaded machine the frame follows the pointer late: each step waits
    // until the frame has moved and stands still.
    auto standStill = [&] {
        afxtest::PumpUntil(
            [&] {
                const RECT vorher = WindowRect(hFrame);
                afxtest::PumpFor(300);
                const RECT nachher = WindowRect(hFrame);
                return ::EqualRect(&vorher, &nachher) != FALSE;
            },
            10000);
    };
    const DWORD dwThread = ::GetWindowThreadProcessId(hFrame, NULL);
    auto inMoveLoop = [&] {
        GUITHREADINFO gti = {};
        gti.cbSize = sizeof(gti);
        return ::GetGUIThreadInfo(dwThread, &gti) && (gti.flags & GUI_INMOVESIZE) != 0;
    };
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    // The press on the caption starts the frame's move loop, on a busy
    // machine late: the steps wait for it.
    afxtest::PumpUntil(inMoveLoop, 10000);
    afxtest::PumpFor(200);
    // The steps go through the input queue, where the release comes behind
    // them: a warp reaches the program through the display, and the release
    // could overtake the last one (the frame then stopped a step short).
    for (int i = 1; i <= 5; i++) {
        realinput::MoveAbsolute(POINT{pt.x + dx * i / 5, pt.y + dy * i / 5});
        afxtest::PumpFor(60);
    }
    afxtest::PumpUntil(
        [&] {
            const RECT r = WindowRect(hFrame);
            return !::EqualRect(&r, &rc);
        },
        10000);
    standStill();
    // Shift is let go only once the frame's move loop has taken the release: the
    // loop reads Shift as it takes each move, however late a busy machine runs it.
    const bool bLoopSeen = inMoveLoop();
    MouseButton(MOUSEEVENTF_LEFTUP);
    const bool bLoopEnded = afxtest::PumpUntil([&] { return !inMoveLoop(); }, 20000);
    if (bShift) {
        // Nothing but this test presses Shift, and a reset only lets it go: down
        // now, it was down at every move the loop took since it was seen down.
        bShiftHeld = bShiftHeld && shiftDown();
        Key(VK_SHIFT, true);
    }
    standStill();
    if (pbShiftHeld != NULL)
        *pbShiftHeld = bShiftHeld;
    return bLoopSeen && bLoopEnded;
}

// Drags the frame by its caption with the real pointer by (dx, dy), Shift
// held when bShift. A drag that lost Shift on the way is undone (the frame
// put back where it was) and made again.
// TRUE when the frame's move loop ran the drag and ended (with Shift held
// all the time when bShift).
inline bool DragFrame(HWND hFrame, int dx, int dy, bool bShift)
{
    const RECT rc = WindowRect(hFrame);
    for (int nTry = 0; nTry < 3; nTry++) {
        bool bShiftHeld = true;
        const bool bDragged = DragFrameOnce(hFrame, dx, dy, bShift, &bShiftHeld);
        if (!bDragged || bShiftHeld)
            return bDragged;
        printf("DragFrame: Shift was let go during the drag; the drag is made again\n");
        if (!PlaceProgramWindow(hFrame, NULL, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE))
            return false;
    }
    return false;
}

// The rectangle a control of the program gives for an item (TB_GETRECT,
// TCM_GETITEMRECT, LVM_GETITEMRECT with LVIR_BOUNDS), read like any control
// of another process: through memory in that process. Empty on failure.
inline RECT ItemRect(CVelkProcess& velk, HWND hCtrl, UINT nMsg, WPARAM nItem)
{
    RECT rc = {LVIR_BOUNDS, 0, 0, 0};
    void* pRemote = ::VirtualAllocEx(velk.m_pi.hProcess, NULL, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return RECT{};
    DWORD_PTR r = 0;
    if (!::WriteProcessMemory(velk.m_pi.hProcess, pRemote, &rc, sizeof(rc), NULL)
        || !::SendMessageTimeoutA(hCtrl, nMsg, nItem, (LPARAM)pRemote, SMTO_ABORTIFHUNG, 5000, &r) || r == 0
        || !::ReadProcessMemory(velk.m_pi.hProcess, pRemote, &rc, sizeof(rc), NULL))
        rc = RECT{};
    ::VirtualFreeEx(velk.m_pi.hProcess, pRemote, 0, MEM_RELEASE);
    return rc;
}

// The text of a list view cell of the program.
inline std::string ListText(CVelkProcess& velk, HWND hList, int nRow, int nColumn)
{
    struct Remote
    {
        LVITEMA item;
        char sz[260];
    };
    auto* pRemote =
        static_cast<Remote*>(::VirtualAllocEx(velk.m_pi.hProcess, NULL, sizeof(Remote), MEM_COMMIT, PAGE_READWRITE));
    if (pRemote == NULL)
        return "<no memory>";
    Remote local = {};
    local.item.mask = LVIF_TEXT;
    local.item.iSubItem = nColumn;
    local.item.pszText = pRemote->sz;
    local.item.cchTextMax = sizeof(local.sz);
    DWORD_PTR r = 0;
    if (!::WriteProcessMemory(velk.m_pi.hProcess, pRemote, &local, sizeof(local), NULL)
        || !::SendMessageTimeoutA(hList, LVM_GETITEMTEXTA, nRow, (LPARAM)&pRemote->item, SMTO_ABORTIFHUNG, 5000, &r)
        || !::ReadProcessMemory(velk.m_pi.hProcess, pRemote, &local, sizeof(local), NULL))
        local.sz[0] = 0;
    ::VirtualFreeEx(velk.m_pi.hProcess, pRemote, 0, MEM_RELEASE);
    return local.sz;
}

inline void WriteText(const std::string& strPath, const std::string& strText)
{
    std::ofstream f(strPath, std::ios::binary);
    f << strText;
}

// Removes a stored answer of the do-not-ask-again boxes, so the box asks.
inline void ForgetAnswer(const char* pszName)
{
    HKEY hKey;
    std::string strKey = RegKey() + "\\DoNotAskAgainMessageBox";
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
        ::RegDeleteValueA(hKey, pszName);
        ::RegCloseKey(hKey);
    }
}

// The main window's thread has it active and the keyboard focus in it: a key
// pressed now reaches it. (Foreground alone is not enough under load: the
// thread may not yet have handled its activation and set the focus, and a key
// to a thread without focus is lost to the accelerators.)
inline bool MainHasKeyboardFocus(const CVelkProcess& velk)
{
    GUITHREADINFO gti = {};
    gti.cbSize = sizeof(gti);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(velk.m_hMain, NULL), &gti))
        return false;
    // No focus at all is the main window's own state while every control that
    // could take it is disabled (a measurement runs): keys then go to the
    // active main window. A focus in another window is not.
    return gti.hwndActive == velk.m_hMain
           && (gti.hwndFocus == NULL || gti.hwndFocus == velk.m_hMain || ::IsChild(velk.m_hMain, gti.hwndFocus));
}

// A window for failure messages: handle, class and control id.
inline std::string WindowName(HWND h)
{
    if (h == NULL)
        return "none";
    char sz[128] = "";
    ::GetClassNameA(h, sz, sizeof(sz));
    char szName[192] = "";
    snprintf(szName, sizeof(szName), "%p (%s, id %d)", (void*)h, sz, ::GetDlgCtrlID(h));
    return szName;
}

// The active, focus and capture windows of a window's thread.
inline std::string ThreadStateText(HWND hWnd)
{
    GUITHREADINFO gti = {};
    gti.cbSize = sizeof(gti);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(hWnd, NULL), &gti);
    return "active " + WindowName(gti.hwndActive) + ", focus " + WindowName(gti.hwndFocus) + ", capture "
           + WindowName(gti.hwndCapture);
}

// The foreground, and the main thread's active, focus and capture windows and
// menu mode, for failure messages.
inline std::string InputStateText(const CVelkProcess& velk)
{
    GUITHREADINFO gti = {};
    gti.cbSize = sizeof(gti);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(velk.m_hMain, NULL), &gti);
    POINT pt = {};
    ::GetCursorPos(&pt);
    char szFlags[16] = "";
    snprintf(szFlags, sizeof(szFlags), "0x%lx", (unsigned long)gti.flags);
    return "foreground " + WindowName(::GetForegroundWindow()) + ", active " + WindowName(gti.hwndActive)
           + ", focus " + WindowName(gti.hwndFocus) + ", capture " + WindowName(gti.hwndCapture) + ", menu owner "
           + WindowName(gti.hwndMenuOwner) + ", flags " + szFlags + ", main "
           + WindowName(velk.m_hMain) + (::IsWindowEnabled(velk.m_hMain) ? "" : " (disabled)") + ", pointer at "
           + std::to_string(pt.x) + "," + std::to_string(pt.y) + " over " + WindowName(::WindowFromPoint(pt));
}

// While it lives, the threads of the given windows of the program write down
// each key message they take and each command, activation and focus they are
// sent (tests/windowlog/WindowLog.cpp); Text() is the record with the test's
// own notes between, for failure messages.
struct CInputLog
{
    CInputLog(CVelkProcess& velk, std::initializer_list<HWND> windows)
        : m_strPath(TempPath(("velk-input-" + std::to_string(velk.m_pi.dwProcessId) + ".txt").c_str()))
    {
        ::DeleteFileA(m_strPath.c_str());
        m_hLib = ::LoadLibraryA((BuildDir() + "\\app\\shell\\VELKWindowLog.dll").c_str());
        if (m_hLib == NULL)
            return;
        auto pfnKeys = (HOOKPROC)(void (*)(void))::GetProcAddress(m_hLib, "KeyLogHook");
        auto pfnSent = (HOOKPROC)(void (*)(void))::GetProcAddress(m_hLib, "SentLogHook");
        for (HWND h : windows) {
            const DWORD dwThread = ::GetWindowThreadProcessId(h, NULL);
            m_hooks.push_back(::SetWindowsHookExA(WH_GETMESSAGE, pfnKeys, m_hLib, dwThread));
            m_hooks.push_back(::SetWindowsHookExA(WH_CALLWNDPROC, pfnSent, m_hLib, dwThread));
        }
    }
    ~CInputLog()
    {
        for (HHOOK h : m_hooks)
            if (h != NULL)
                ::UnhookWindowsHookEx(h);
        if (m_hLib != NULL)
            ::FreeLibrary(m_hLib);
        ::DeleteFileA(m_strPath.c_str());
    }
    void Note(const std::string& strText) const
    {
        if (FILE* f = fopen(m_strPath.c_str(), "ab")) {
            fprintf(f, "%lu test: %s\n", ::GetTickCount(), strText.c_str());
            fclose(f);
        }
    }
    std::string Text() const
    {
        const std::vector<unsigned char> log = ReadFile(m_strPath);
        return log.empty() ? "(nothing)\n" : std::string(log.begin(), log.end());
    }
    std::string m_strPath;
    HMODULE m_hLib = NULL;
    std::vector<HHOOK> m_hooks;
};

// Makes the thread of a window of the program take the window system's
// events that wait for it (tests/windowlog/WindowLog.cpp, SettleHook); false
// when it did not answer.
inline bool SettleThread(HWND hWnd)
{
    const std::string strLib = BuildDir() + "\\app\\shell\\VELKWindowLog.dll";
    HMODULE hLib = ::LoadLibraryA(strLib.c_str());
    if (hLib == NULL) {
        // Without it no window counts as in front: say why, once.
        static bool s_bSaid = false;
        if (!s_bSaid)
            printf("the hook library %s is missing (error %lu)\n", strLib.c_str(), ::GetLastError());
        s_bSaid = true;
        return false;
    }
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, (HOOKPROC)(void (*)(void))::GetProcAddress(hLib, "SettleHook"),
                                      hLib, ::GetWindowThreadProcessId(hWnd, NULL));
    DWORD_PTR r = 0;
    const bool bAnswered = hHook != NULL
                           && ::SendMessageTimeoutA(hWnd, WM_NULL, kWindowLogSettleCode, (LPARAM)kWindowLogSettleCode,
                                                    SMTO_NORMAL, 30000, &r) != 0;
    if (hHook != NULL)
        ::UnhookWindowsHookEx(hHook);
    ::FreeLibrary(hLib);
    return bAnswered;
}

// hWnd in front, and bReady() true, once its thread has taken the events that
// wait for it. Under load Wine has left the foreground with the desktop window
// after the request (another of the program's windows was in front before):
// the request is made again while the window is not in front, as a user
// clicks once more. And the window's thread may take a focus event of the
// display from before its activation only after it: Wine then gives the
// foreground to the desktop (a key pressed or a click made then is lost). So
// the window counts as in front once its thread has taken the events that
// wait for it and still has it in front.
template <class F>
inline bool BringWindowToFront(HWND hWnd, F bReady, DWORD dwTimeoutMs)
{
    ULONGLONG tAsked = 0;
    return afxtest::PumpUntil(
        [&] {
            if (::GetForegroundWindow() != hWnd) {
                if (::GetTickCount64() - tAsked >= 1000) {
                    ::SetForegroundWindow(hWnd);
                    tAsked = ::GetTickCount64();
                }
                return false;
            }
            return bReady() && SettleThread(hWnd) && ::GetForegroundWindow() == hWnd && bReady();
        },
        dwTimeoutMs);
}

inline bool BringToFront(CVelkProcess& velk)
{
    return BringWindowToFront(velk.m_hMain, [&] { return MainHasKeyboardFocus(velk); }, 10000);
}

// A key pressed as the user presses it in the main window: once the window is
// in front (BringToFront).
inline ::testing::AssertionResult PressKeyInFront(CVelkProcess& velk, WORD vk)
{
    if (!BringToFront(velk))
        return ::testing::AssertionFailure() << "the main window did not come to the front with the keyboard focus: "
                                             << InputStateText(velk);
    PressKey(vk);
    return ::testing::AssertionSuccess();
}

inline std::string GetOption(const char* pszName)
{
    HKEY hKey;
    std::string strKey = RegKey() + "\\Options";
    char sz[1024] = "";
    DWORD cb = sizeof(sz), dwType = 0;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return "<no key>";
    LONG r = ::RegQueryValueExA(hKey, pszName, NULL, &dwType, (BYTE*)sz, &cb);
    ::RegCloseKey(hKey);
    if (r != ERROR_SUCCESS)
        return "<none>";
    if (dwType == REG_DWORD)
        return std::to_string(*(DWORD*)sz);
    return sz;
}

// Opens a sheet by its menu command; the sheet window.
inline HWND OpenSheet(CVelkProcess& velk, UINT nCommand)
{
    velk.Command(nCommand);
    HWND hSheet = NULL;
    afxtest::PumpUntil([&] {
        for (HWND h : velk.Visible())
            if (h != velk.m_hMain && ::GetDlgItem(h, IDOK) != NULL)
                return (hSheet = h) != NULL;
        return false;
    });
    return hSheet;
}

// A copy of the tested language's VELK.exe with the test branding library
// beside it, in a temporary folder of its own (never next to the build's
// program); removed with the object.
struct CProgramWithLogo
{
    std::string strFolder, strExe, strDLL;
    bool bCopied;
    explicit CProgramWithLogo(const char* pszFolder)
        : strFolder(TempPath(pszFolder)), strExe(strFolder + "\\VELK.exe"), strDLL(strFolder + "\\VELKLogo.dll")
    {
        ::CreateDirectoryA(strFolder.c_str(), NULL);
        bCopied = ::CopyFileA((BuildDir() + "\\bin\\" + Lang() + "\\VELK.exe").c_str(), strExe.c_str(), FALSE)
                  && ::CopyFileA((BuildDir() + "\\app\\shell\\VELKLogo.dll").c_str(), strDLL.c_str(), FALSE);
    }
    // Starts velk from this copy; false when the copy or the start failed.
    bool Start(CVelkProcess& velk, const char* pszSerial)
    {
        velk.m_strExe = strExe;
        return bCopied && velk.Start(pszSerial);
    }
    ~CProgramWithLogo()
    {
        ::DeleteFileA(strDLL.c_str());
        ::DeleteFileA(strExe.c_str());
        ::RemoveDirectoryA(strFolder.c_str());
    }
};

// The visible window of the program with a child of the id, once it shows; NULL after the time-out.
inline HWND WaitForWindowWithChild(CVelkProcess& velk, int nID, DWORD dwMs = 10000)
{
    HWND hFound = NULL;
    afxtest::PumpUntil(
        [&] {
            for (HWND h : velk.Visible())
                if (::GetDlgItem(h, nID) != NULL)
                    return (hFound = h) != NULL;
            return false;
        },
        dwMs);
    return hFound;
}

// The program options.
inline HWND OpenOptions(CVelkProcess& velk)
{
    return OpenSheet(velk, 32834);
}

// Shows page nPage of the sheet; the page window.
inline HWND SelectPage(HWND hSheet, int nPage)
{
    // Posted, not sent: the tree sheet posts the selection of its first page
    // while it starts; ours comes after it, so no later switch undoes it
    // while the test writes into the page.
    ::PostMessageA(hSheet, PSM_SETCURSEL, nPage, 0);
    HWND hPage = NULL;
    afxtest::PumpUntil([&] {
        hPage = (HWND)SendToProgram(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        return hPage != NULL && SendToProgram(hSheet, PSM_HWNDTOINDEX, (WPARAM)hPage, 0) == nPage;
    });
    return hPage;
}

// The text of a page's control once the page has filled it (the page fills
// its controls after it has become the current one).
inline std::string PageText(HWND hPage, int nID, const std::string& strWant)
{
    std::string s;
    afxtest::PumpUntil([&] { return (s = WindowText(::GetDlgItem(hPage, nID))) == strWant; }, 5000);
    return s;
}

// The number of items in the sheet's page tree.
inline int TreeItems(HWND hSheet)
{
    return (int)SendToProgram(::GetDlgItem(hSheet, 32494), TVM_GETCOUNT, 0, 0);
}

// The number of the sheet's pages (its tree counts the folders as well).
inline int PageCount(HWND hSheet)
{
    HWND hTab = (HWND)SendToProgram(hSheet, PSM_GETTABCONTROL, 0, 0);
    return hTab != NULL ? (int)SendToProgram(hTab, TCM_GETITEMCOUNT, 0, 0) : 0;
}

inline bool ApplyEnabled(HWND hSheet)
{
    return ::IsWindowEnabled(::GetDlgItem(hSheet, 0x3021)) != FALSE;
}

// The project's properties.
inline HWND OpenDocOptions(CVelkProcess& velk)
{
    return OpenSheet(velk, 32846);
}

// The text of a combo box's item (the owner-drawn boxes keep their texts
// as wide strings: asked for wide, then turned into the program's code page).
inline std::string ComboText(HWND hCombo, int nItem)
{
    WCHAR wsz[512] = L"";
    if (nItem >= 0 && SendToProgramW(hCombo, CB_GETLBTEXTLEN, nItem, 0) < 512)
        SendToProgramW(hCombo, CB_GETLBTEXT, nItem, (LPARAM)wsz);
    char sz[512] = "";
    ::WideCharToMultiByte(1252, 0, wsz, -1, sz, sizeof(sz), NULL, NULL);
    return sz;
}

inline std::string ComboSelText(HWND hCombo)
{
    return ComboText(hCombo, (int)SendToProgram(hCombo, CB_GETCURSEL, 0, 0));
}

// The first item whose text holds strPart, -1 when none does.
inline int ComboFind(HWND hCombo, const std::string& strPart)
{
    for (int i = 0; i < ComboCount(hCombo); i++)
        if (ComboText(hCombo, i).find(strPart) != std::string::npos)
            return i;
    return -1;
}

inline bool ComboHasText(HWND hCombo, const std::string& strPart)
{
    return ComboFind(hCombo, strPart) >= 0;
}

// An observation file of the bus monitor: twelve one-second slots.
const char kBeobachtung[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<observation obsVersion="2" obsResolution="5" obsNumberOfSlots="12" obsStartDateTimeUTC="2024/03/05-14:07:09">
<criticalvalues critQualityLevel="60" critDisturbanceFreeVoltageRange="500" critRisingEdge="10" critFallingEdge="12"/>
<currentvalues curQualityLevel="85" curDisturbanceFreeVoltageRange="1200" curRisingEdge="4" curFallingEdge="5"/>
<bestvalues bestQualityLevel="97" bestDisturbanceFreeVoltageRange="1850" bestRisingEdge="3" bestFallingEdge="3"/>
<worstvalues worstQualityLevel="70" worstDisturbanceFreeVoltageRange="640" worstRisingEdge="9" worstFallingEdge="11"/>
<slotvalues><channel1>000111000111</channel1><channel2>111111111111</channel2><channel3>000000000000</channel3>
<channel4>010101010101</channel4><channel5>100000000001</channel5><channel6>001100110011</channel6>
<channel7>000000000010</channel7><channel8>100000000000</channel8></slotvalues>
</observation>
)";

// File, Import, Lorvanta with the observation file above: after the file
// dialog the online-trigger view runs the import, whose recording has values,
// so the take-over question follows; it is answered with nAnswer.
inline bool ImportObservation(CVelkProcess& velk, const std::string& strXml, int nAnswer)
{
    ForgetAnswer("StoreStandardMeasurement");
    WriteText(strXml, kBeobachtung);
    velk.Command(32932);
    return ConfirmFileDialog(velk, strXml)
           && afxtest::PumpUntil([&] { return ::GetDlgItem(ViewWnd(velk), 1170) != NULL; })
           && AnswerBox(velk, UebernehmenCaption(), nAnswer, 30000);
}

// The toolkit popup menu of the program that shows now (its shadows and tips
// aside), NULL when none does; the program's other windows in others (its
// monitor frames) do not count.
inline HWND ShownPopupMenu(CVelkProcess& velk, std::initializer_list<HWND> others = {})
{
    for (HWND h : velk.Visible()) {
        char szKlasse[64] = "";
        ::GetClassNameA(h, szKlasse, sizeof(szKlasse));
        // (The menu's class is the framework's, registered on the fly.)
        if (h != velk.m_hMain && std::find(others.begin(), others.end(), h) == others.end()
            && strncmp(szKlasse, "Lumbra-", 7) != 0 && strcmp(szKlasse, "tooltips_class32") != 0
            && strcmp(szKlasse, "#32770") != 0)
            return h;
    }
    return NULL;
}

// Whether the popup menu hMenu shows its shadow. Where this display blends
// layered windows (the test's process sees the same screen as the program)
// the toolkit gives a menu its shadow, a window of its own that the menu
// owns, once the menu has finished opening, so that it takes keys and clicks
// (it ignores them before, however long a busy machine takes). Elsewhere the
// menu paints its shadow itself and owns no shadow window: one there would
// show as an opaque band; it paints that shadow once it has finished
// opening, and every step of an opening effect repaints it, so a menu whose
// picture stands still for a while has opened.
inline bool PopupMenuOpened(HWND hMenu)
{
    struct FIND
    {
        HWND hMenu;
        bool bFound;
    } find = {hMenu, false};
    ::EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            FIND* p = reinterpret_cast<FIND*>(l);
            char szKlasse[64] = "";
            if (::GetWindow(h, GW_OWNER) == p->hMenu && ::GetClassNameA(h, szKlasse, sizeof(szKlasse)) > 0
                && strcmp(szKlasse, "Lumbra-Shadow") == 0)
                p->bFound = true;
            return !p->bFound;
        },
        reinterpret_cast<LPARAM>(&find));
    static const bool bShadowWindows = CExtShadowCtrl().IsAvailable();
    if (hMenu == NULL || !::IsWindowVisible(hMenu) || find.bFound != bShadowWindows)
        return false;
    if (bShadowWindows)
        return true;
    RECT rc;
    if (!::GetWindowRect(hMenu, &rc))
        return false;
    const std::vector<DWORD> before = ScreenPixels(rc);
    afxtest::PumpFor(300);
    return ::IsWindowVisible(hMenu) && ScreenPixels(rc) == before;
}

// Waits for the popup menu and gives its window rectangle once it has
// finished opening and stands still; empty when none came.
inline RECT WaitForPopupMenu(CVelkProcess& velk, std::initializer_list<HWND> others = {})
{
    RECT rc = {}, rcBefore = {};
    afxtest::PumpUntil(
        [&] {
            HWND h = ShownPopupMenu(velk, others);
            rcBefore = rc;
            if (h == NULL || !::GetWindowRect(h, &rc))
                rc = RECT{};
            afxtest::PumpFor(100);
            return !::IsRectEmpty(&rc) && ::EqualRect(&rc, &rcBefore) && PopupMenuOpened(h);
        },
        10000);
    return rc;
}

// Presses a key in the open popup menu at rcMenu and waits until the menu's
// picture changes (the highlight moved). The menu drops a key that comes within
// 20 ms of the one it handled last, hence the pause first.
inline bool PressMenuKey(const RECT& rcMenu, WORD vk)
{
    const std::vector<DWORD> before = ScreenPixels(rcMenu);
    afxtest::PumpFor(100);
    PressKey(vk);
    return afxtest::PumpUntil([&] { return ScreenPixels(rcMenu) != before; }, 10000);
}

// The themes: the hidden switcher bar of the frame, which takes the themes'
// commands, and the tool bar's theme button, which shows the current theme.
const int THEME_SWITCHER_ID = 59397;

// The hidden switcher bar: a child of the main frame or of a floating frame
// it owns (a CAN monitor frame's bars have the same id).
inline HWND Switcher(CVelkProcess& velk)
{
    if (velk.m_hMain == NULL)
        return NULL;
    if (HWND hInMain = CVelkProcess::FindChild(velk.m_hMain, THEME_SWITCHER_ID))
        return hInMain;
    struct Find
    {
        HWND hMain;
        HWND hFound;
    } find = {velk.m_hMain, NULL};
    ::EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            auto* p = reinterpret_cast<Find*>(l);
            if (::GetWindow(h, GW_OWNER) == p->hMain
                && (p->hFound = CVelkProcess::FindChild(h, THEME_SWITCHER_ID)) != NULL)
                return FALSE;
            return TRUE;
        },
        (LPARAM)&find);
    return find.hFound;
}

// The theme button's rectangle in the tool bar's client area.
inline RECT ThemeButtonRect(CVelkProcess& velk)
{
    return ItemRect(velk, velk.ToolBar(), TB_GETRECT, 29999);
}

// The themes the switcher offers, in the order of its icon resources (the
// third release's themes are left out).
const UINT kOfferedThemes[] = {29750, 29751, 29752, 29753, 29754, 29755, 29756, 29757,
                               29758, 29759, 29760, 29764, 29765, 29766, 29767};

// The command of a theme's item in the menus, 0 for a theme not offered: the
// switcher allocates its commands in a profile of its own, from 0xFFFE down,
// the menu icon set's first, in the order of the icon resource.
inline UINT ThemeMenuCommand(UINT nNameId)
{
    for (UINT k = 0; k < sizeof(kOfferedThemes) / sizeof(kOfferedThemes[0]); k++)
        if (kOfferedThemes[k] == nNameId)
            return 0xFFFE - k;
    return 0;
}

// The 24-pixel theme icons of the program's resources (the strip 29741, one
// image per display-name id from 29750 on), row by row from the top as
// 0xAARRGGBB; empty when the strip cannot be read.
struct ThemeIconStrip
{
    int cx = 0, cy = 0;
    std::vector<DWORD> pixels;
    DWORD At(int nImage, int x, int y) const { return pixels[(size_t)y * cx + nImage * cy + x]; }
};

// A bitmap of the program's resources (null when missing).
inline HBITMAP ProgramBitmap(UINT nID)
{
    const std::string strExe = BuildDir() + "\\bin\\" + Lang() + "\\VELK.exe";
    HMODULE hExe = ::LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hExe == NULL)
        return NULL;
    HBITMAP hBmp = (HBITMAP)::LoadImageA(hExe, MAKEINTRESOURCEA(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ::FreeLibrary(hExe);
    return hBmp;
}

inline const ThemeIconStrip& ThemeIcons()
{
    static const ThemeIconStrip s_strip = [] {
        ThemeIconStrip strip;
        HBITMAP hBmp = ProgramBitmap(29741);
        BITMAP bm = {};
        if (hBmp == NULL || !::GetObject(hBmp, sizeof(bm), &bm) || bm.bmBitsPixel != 32) {
            if (hBmp != NULL)
                ::DeleteObject(hBmp);
            return strip;
        }
        strip.cx = bm.bmWidth;
        strip.cy = bm.bmHeight;
        strip.pixels.resize((size_t)strip.cx * strip.cy);
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), strip.cx, -strip.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC hDC = ::GetDC(NULL);
        if (::GetDIBits(hDC, hBmp, 0, strip.cy, strip.pixels.data(), &bi, DIB_RGB_COLORS) != strip.cy)
            strip.pixels.clear();
        ::ReleaseDC(NULL, hDC);
        ::DeleteObject(hBmp);
        return strip;
    }();
    return s_strip;
}

// The theme whose icon the image shows best: the share of the icon's opaque
// pixels found unchanged in the image at the icon's best place. 0 when no
// icon shows in at least three quarters of its pixels.
inline UINT ThemeOfIconIn(const ScreenImage& img)
{
    const ThemeIconStrip& icons = ThemeIcons();
    if (icons.pixels.empty() || img.Empty())
        return 0;
    UINT nBest = 0;
    double dBest = 0.75;
    for (UINT nNameId : kOfferedThemes) {
        const int nImage = (int)(nNameId - 29750);
        if ((nImage + 1) * icons.cy > icons.cx)
            continue;
        int nOpaque = 0;
        for (int y = 0; y < icons.cy; y++)
            for (int x = 0; x < icons.cy; x++)
                nOpaque += (icons.At(nImage, x, y) >> 24) == 0xFF;
        for (int dy = 0; nOpaque > 0 && dy + icons.cy <= img.cy; dy++)
            for (int dx = 0; dx + icons.cy <= img.cx; dx++) {
                int nSame = 0;
                for (int y = 0; y < icons.cy; y++)
                    for (int x = 0; x < icons.cy; x++) {
                        const DWORD c = icons.At(nImage, x, y);
                        nSame += (c >> 24) == 0xFF && (c & 0xFFFFFF) == img.At(dx + x, dy + y);
                    }
                if ((double)nSame / nOpaque > dBest) {
                    dBest = (double)nSame / nOpaque;
                    nBest = nNameId;
                }
            }
    }
    return nBest;
}

// The current theme as the program shows it: the tool bar's theme button
// carries the icon of the current theme (the main window comes to the front
// when another window hides the button). 0 when no theme's icon shows there.
inline UINT CurrentTheme(CVelkProcess& velk)
{
    HWND hToolBar = velk.ToolBar();
    RECT rc = ThemeButtonRect(velk);
    if (hToolBar == NULL || ::IsRectEmpty(&rc))
        return 0;
    ::MapWindowPoints(hToolBar, NULL, (POINT*)&rc, 2);
    const POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    if (::WindowFromPoint(pt) != hToolBar && !BringToFront(velk))
        return 0;
    return ThemeOfIconIn(ScreenImageOf(rc));
}

inline bool IsCurrentTheme(CVelkProcess& velk, UINT nNameId)
{
    return nNameId != 0 && CurrentTheme(velk) == nNameId;
}

// Removes the stored theme when the test ends, also after a failure, so that
// the other program tests start with the default theme.
struct StoredThemeReset
{
    ~StoredThemeReset()
    {
        std::string strKey = RegKey() + "\\Lumbra\\Profiles\\" + AppTitle() + "\\PaintManager";
        ::RegDeleteTreeA(HKEY_CURRENT_USER, strKey.c_str());
    }
};

// Chooses a theme the way its menu item does: the item's command goes to the
// switcher bar.
inline bool ChooseTheme(CVelkProcess& velk, UINT nNameId)
{
    ::PostMessageA(Switcher(velk), WM_COMMAND, ThemeMenuCommand(nNameId), 0);
    return afxtest::PumpUntil([&] { return IsCurrentTheme(velk, nNameId); }, 20000);
}

// Chooses the popup menu's item that nDown presses of the arrow key reach
// (the first press focuses the first enabled item) and waits until the menu
// has gone. The keys wait until the menu has finished opening; each press
// waits for the highlight to move. The menu drops a key that comes within
// 20 ms of the one it handled last: every key waits a little longer than that
// after the last one's effect.
inline bool ChooseMenuItem(CVelkProcess& velk, int nDown)
{
    RECT rcMenu = {};
    HWND hMenu = ShownPopupMenu(velk);
    if (hMenu != NULL) {
        afxtest::PumpUntil([&] { return PopupMenuOpened(hMenu); }, 10000);
        ::GetWindowRect(hMenu, &rcMenu);
    }
    auto Bild = [&] { return ::IsRectEmpty(&rcMenu) ? std::vector<DWORD>() : ScreenPixels(rcMenu); };
    afxtest::PumpUntil(
        [&] {
            const std::vector<DWORD> vorher = Bild();
            afxtest::PumpFor(300);
            return Bild() == vorher;
        },
        5000);
    for (int i = 0; i < nDown; i++) {
        bool bBewegt = false;
        // A loaded machine can take seconds to repaint the menu: a press seen
        // late is no lost press, and a second one would move one item too far.
        for (int nVersuch = 0; nVersuch < (i == 0 ? 3 : 1) && !bBewegt; nVersuch++) {
            if (::IsRectEmpty(&rcMenu)) {
                afxtest::PumpFor(100);
                PressKey(VK_DOWN);
                afxtest::PumpFor(10000);
            } else {
                bBewegt = PressMenuKey(rcMenu, VK_DOWN);
            }
        }
    }
    afxtest::PumpFor(100);
    PressKey(VK_RETURN);
    return afxtest::PumpUntil([&] { return ShownPopupMenu(velk) == NULL; });
}

// A real click at the middle of a control of a program window, as the user
// makes it: the control's window is brought to the front first, and the
// pointer moves onto the control (once nothing else shows there, a child of
// the control aside) before the press. False when the window did not come to
// the front.
inline bool ClickControl(HWND hCtrl)
{
    HWND hTop = ::GetAncestor(hCtrl, GA_ROOT);
    if (hCtrl == NULL || !BringWindowToFront(hTop, [] { return true; }, 10000))
        return false;
    RECT rc;
    ::GetWindowRect(hCtrl, &rc);
    const POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    afxtest::PumpUntil(
        [&] {
            HWND h = ::WindowFromPoint(pt);
            return h == hCtrl || ::IsChild(hCtrl, h);
        },
        2000);
    // A press where the last one was, within the double-click time, would be
    // the second half of a double click: a user's second click comes later.
    static POINT s_ptLast = {-1, -1};
    static DWORD s_dwLast = 0;
    const DWORD dwSince = ::GetTickCount() - s_dwLast;
    if (abs(pt.x - s_ptLast.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK)
        && abs(pt.y - s_ptLast.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK) && dwSince <= ::GetDoubleClickTime())
        afxtest::PumpFor(::GetDoubleClickTime() - dwSince + 50);
    realinput::MoveAbsolute(POINT{pt.x + 1, pt.y});
    realinput::MoveAbsolute(pt);
    afxtest::PumpFor(100);
    PressButtonHere();
    s_ptLast = pt;
    s_dwLast = ::GetTickCount();
    return true;
}

// Esc pressed in a dialog brought to the front, as the user closes one that
// has no Cancel button of its own.
inline bool PressEscapeIn(HWND hDlg)
{
    if (!BringWindowToFront(hDlg, [] { return true; }, 10000))
        return false;
    PressKey(VK_ESCAPE);
    return true;
}

// A real click on the dialog's control nID (a button, a message box's answer).
inline bool ClickItem(HWND hDlg, int nID)
{
    return ClickControl(::GetDlgItem(hDlg, nID));
}

// A check box or radio button clicked once as the user clicks it, when its
// check is not nCheck (BST_CHECKED, BST_UNCHECKED); true once it is.
inline bool ClickCheckTo(HWND hCheck, LRESULT nCheck)
{
    if (SendToProgram(hCheck, BM_GETCHECK) == nCheck)
        return true;
    // One click: a click the box does not take is a fault to see, not to repeat.
    if (!ClickControl(hCheck) || !afxtest::PumpUntil([&] { return SendToProgram(hCheck, BM_GETCHECK) == nCheck; }, 10000))
        return false;
    PointerToCorner();
    return true;
}

inline void AddKey(std::vector<INPUT>& keys, WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    keys.push_back(in);
}

// A key pressed and let go, with a modifier (VK_SHIFT, VK_CONTROL) held
// around it unless that is 0.
inline void AddStroke(std::vector<INPUT>& keys, WORD vk, WORD vkModifier = 0)
{
    if (vkModifier != 0)
        AddKey(keys, vkModifier, false);
    AddKey(keys, vk, false);
    AddKey(keys, vk, true);
    if (vkModifier != 0)
        AddKey(keys, vkModifier, true);
}

// The text without the carriage returns of its line breaks.
inline std::string WithoutCR(const std::string& strText)
{
    std::string s;
    for (const char c : strText)
        if (c != '\r')
            s += c;
    return s;
}

// The strokes that type the text in the current layout: capitals with Shift,
// a line break as Ctrl+Enter (which a multi-line edit of a dialog takes as one).
inline void AddTextStrokes(std::vector<INPUT>& keys, const std::string& strText)
{
    for (const char c : WithoutCR(strText)) {
        const SHORT vk = c == '\n' ? VK_RETURN : ::VkKeyScanA(c);
        AddStroke(keys, (WORD)(vk & 0xFF), c == '\n' ? VK_CONTROL : (vk & 0x100) != 0 ? VK_SHIFT : 0);
    }
}

// Real key strokes: the keys first (VK_HOME, ...), then the text typed, to
// the window with the keyboard focus.
inline void TypeKeys(std::initializer_list<WORD> keysFirst, const std::string& strText)
{
    std::vector<INPUT> keys;
    for (WORD vk : keysFirst)
        AddStroke(keys, vk);
    AddTextStrokes(keys, strText);
    ::SendInput((UINT)keys.size(), keys.data(), sizeof(INPUT));
}

// An edit (or an edit's combo box) of the program filled as the user fills
// it: a click into it, the
// old text deleted with the keys (Ctrl+End to the end of the whole text, then
// one Backspace per character, each taking a line break at once), the new one
// typed. True once the edit holds strText.
inline bool TypeInto(HWND hEdit, const std::string& strText)
{
    auto HasFocus = [&] {
        GUITHREADINFO gti = {};
        gti.cbSize = sizeof(gti);
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(hEdit, NULL), &gti)
               && (gti.hwndFocus == hEdit || ::IsChild(hEdit, gti.hwndFocus)); // a combo's edit
    };
    if (!ClickControl(hEdit) || !afxtest::PumpUntil(HasFocus, 5000))
        return false;
    std::vector<INPUT> keys;
    AddStroke(keys, VK_END, VK_CONTROL);
    for (size_t i = WindowText(hEdit).size(); i > 0; i--)
        AddStroke(keys, VK_BACK);
    AddTextStrokes(keys, strText);
    ::SendInput((UINT)keys.size(), keys.data(), sizeof(INPUT));
    return afxtest::PumpUntil([&] { return WithoutCR(WindowText(hEdit)) == WithoutCR(strText); }, 10000);
}

// Item nItem of a drop-down list chosen as the user does: a click on the combo
// drops its list, the keys go to the first item and down to nItem, Enter takes it.
inline bool ChooseInCombo(HWND hCombo, int nItem)
{
    if (!ClickControl(hCombo)
        || !afxtest::PumpUntil([&] { return SendToProgram(hCombo, CB_GETDROPPEDSTATE) != 0; }, 5000))
        return false;
    PressKey(VK_HOME);
    for (int i = 0; i < nItem; i++)
        PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    if (!afxtest::PumpUntil(
            [&] {
                return SendToProgram(hCombo, CB_GETDROPPEDSTATE) == 0 && SendToProgram(hCombo, CB_GETCURSEL) == nItem;
            },
            5000))
        return false;
    // The pointer does not rest on the combo, where its hot look or a tip
    // would change what the window shows next.
    PointerToCorner();
    return true;
}

} // namespace programtest
