// The crash handler.
#include "app/shell/MiniDump.h"

#include "base/StringEx.h"
#include "app/shell/ShellResource.h"

#include <dbghelp.h>

// Turns an exception that nothing in the process handled into a minidump file. Constructing a
// CMiniDump installs Filter as the process-wide last-chance filter. Filter first checks that the
// dump function can be loaded, then asks the user and leaves the writing to WriteDump, which also
// works when called directly. The application name is static state shared by the dump's file name
// and the message box title.
static char s_szAppName[64] = "Application";
int (*CMiniDump::s_pfnAsk)() = NULL;

typedef BOOL(WINAPI* PFN_MINIDUMPWRITEDUMP)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                            PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

CMiniDumpDlg::CMiniDumpDlg() : CDialog(IDD_VELK_MINIDUMP, NULL)
{}

CMiniDump::CMiniDump(LPCSTR pszAppName)
{
    // Names longer than 63 characters are cut; lstrcpynA counts the terminator in the size.
    lstrcpynA(s_szAppName, pszAppName != NULL ? pszAppName : "Application", sizeof(s_szAppName));
    m_pPreviousFilter = ::SetUnhandledExceptionFilter(Filter);
}

CMiniDump::~CMiniDump()
{
    if (m_pPreviousFilter != NULL)
        ::SetUnhandledExceptionFilter(m_pPreviousFilter);
}

CString CMiniDump::GetDumpPath()
{
    char szTemp[MAX_PATH];
    // A temp path too long for the buffer leaves it unwritten: the fallback too.
    const DWORD dwLen = ::GetTempPathA(MAX_PATH, szTemp);
    if (dwLen == 0 || dwLen >= MAX_PATH)
        lstrcpyA(szTemp, "c:\\temp\\");
    // With the fallback folder and the default name the result is c:\temp\Application.dmp.
    CString strPath = szTemp;
    strPath += s_szAppName;
    strPath += ".dmp";
    return strPath.Left(MAX_PATH);
}

static HMODULE LoadDbgHelp()
{
    char szPath[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        char* pSlash = strrchr(szPath, '\\');
        // The folder part, the 11 characters of the name and a terminator must fit: 248 + 11 = 259
        // is the longest path accepted.
        if (pSlash != NULL && (size_t)(pSlash + 1 - szPath) + strlen("DBGHELP.DLL") < MAX_PATH) {
            strcpy(pSlash + 1, "DBGHELP.DLL");
            if (HMODULE h = ::LoadLibraryA(szPath))
                return h;
        }
    }
    return ::LoadLibraryA("DBGHELP.DLL");
}

BOOL CMiniDump::WriteDump(EXCEPTION_POINTERS* pExceptionInfo, CString& strMessage)
{
    HMODULE hDll = LoadDbgHelp();
    if (hDll == NULL) {
        strMessage = CStringEx(IDS_VELK_MINIDUMP_KEINE_DLL);
        return FALSE;
    }
    auto pfnWrite = reinterpret_cast<PFN_MINIDUMPWRITEDUMP>(
        reinterpret_cast<void (*)()>(::GetProcAddress(hDll, "MiniDumpWriteDump")));
    if (pfnWrite == NULL) {
        strMessage = CStringEx(IDS_VELK_MINIDUMP_ZU_ALT);
        return FALSE;
    }
    CString strPath = GetDumpPath();
    // The path holds no time or counter, so CREATE_ALWAYS replaces the previous dump of the same
    // application name.
    HANDLE hFile =
        ::CreateFileA(strPath, GENERIC_WRITE, FILE_SHARE_WRITE, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        strMessage.Format(CStringEx(IDS_VELK_MINIDUMP_NICHT_ERSTELLT), (LPCSTR)strPath, (int)::GetLastError());
        return FALSE;
    }
    MINIDUMP_EXCEPTION_INFORMATION info;
    // The system runs Filter on the thread that raised the exception, so the current thread is the
    // one the exception pointers describe.
    info.ThreadId = ::GetCurrentThreadId();
    info.ExceptionPointers = pExceptionInfo;
    info.ClientPointers = FALSE;
    // Without exception pointers the dump is still written, but carries no exception record.
    BOOL bOk = pfnWrite(::GetCurrentProcess(), ::GetCurrentProcessId(), hFile, MiniDumpNormal,
                        pExceptionInfo != NULL ? &info : NULL, NULL, NULL);
    if (bOk)
        strMessage.Format(CStringEx(IDS_VELK_MINIDUMP_GESPEICHERT), (LPCSTR)strPath);
    else
        strMessage.Format(CStringEx(IDS_VELK_MINIDUMP_NICHT_GESPEICHERT), (LPCSTR)strPath, (int)::GetLastError());
    ::CloseHandle(hFile);
    return bOk;
}

LONG WINAPI CMiniDump::Filter(EXCEPTION_POINTERS* pExceptionInfo)
{
    HMODULE hDll = LoadDbgHelp();
    CString strMessage;
    LONG lResult = EXCEPTION_CONTINUE_SEARCH;
    // Checked before asking, so that the user is not offered a dump that cannot be written.
    if (hDll == NULL) {
        strMessage = CStringEx(IDS_VELK_MINIDUMP_KEINE_DLL);
    } else if (::GetProcAddress(hDll, "MiniDumpWriteDump") == NULL) {
        strMessage = CStringEx(IDS_VELK_MINIDUMP_ZU_ALT);
    } else {
        int nAnswer;
        if (s_pfnAsk != NULL) {
            nAnswer = s_pfnAsk();
        } else {
            CMiniDumpDlg dlg;
            nAnswer = (int)dlg.DoModal();
        }
        // A refusal shows no message and leaves the exception to the system's default handling.
        if (nAnswer != IDOK)
            return EXCEPTION_CONTINUE_SEARCH;
        // Only a written dump ends the process quietly; after a failure the search continues.
        if (WriteDump(pExceptionInfo, strMessage))
            lResult = EXCEPTION_EXECUTE_HANDLER;
    }
    // An installed s_pfnAsk also suppresses this box, which would otherwise wait for a click.
    if (!strMessage.IsEmpty() && s_pfnAsk == NULL)
        ::MessageBoxA(NULL, strMessage, s_szAppName, MB_OK);
    return lResult;
}
