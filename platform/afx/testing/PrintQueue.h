// The test printer of tools/cups-env as the test programs and benchmarks see
// it: its jobs land as PostScript files in the folder VELK_PRINT_DIR names.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <string>
#include <vector>

namespace afxtest {

// The folder of the job files as a Windows path (a Unix path lies under Z:),
// empty without a test printer.
inline CString PrintDir()
{
    char sz[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableA("VELK_PRINT_DIR", sz, sizeof(sz));
    if (n == 0 || n >= sizeof(sz))
        return CString();
    CString s(sz);
    if (s.Left(1) == "/") {
        s.Replace('/', '\\');
        s = "Z:" + s;
    }
    return s;
}

// The job file the test printer writes for a document title: the title with
// everything but letters, digits, '.', '_' and '-' made '_'.
inline CString PrintJobFile(const CString& strTitle)
{
    CString strName(strTitle);
    for (int i = 0; i < strName.GetLength(); i++) {
        const char c = strName[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
              || c == '-'))
            strName.SetAt(i, '_');
    }
    return PrintDir() + "\\" + strName + ".ps";
}

// Every job file in the folder, with its path.
inline std::vector<std::string> PrintJobs()
{
    std::vector<std::string> jobs;
    const CString strDir = PrintDir();
    if (strDir.IsEmpty())
        return jobs;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(strDir + "\\*.ps", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return jobs;
    do
        jobs.push_back(std::string((LPCSTR)strDir) + "\\" + fd.cFileName);
    while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return jobs;
}

// Waits up to dwMs for the job file (the queue writes it after the spooler
// returns); true when it is there.
inline bool WaitForPrintJob(const CString& strFile, DWORD dwMs = 30000)
{
    const DWORD dwStart = ::GetTickCount();
    while (::GetFileAttributesA(strFile) == INVALID_FILE_ATTRIBUTES) {
        if (::GetTickCount() - dwStart > dwMs)
            return false;
        ::Sleep(25);
    }
    return true;
}

} // namespace afxtest
