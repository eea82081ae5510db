// The crash handler: on an exception that nothing handles it offers to save
// a minidump of the process into the temporary folder.
#pragma once

#include <afxwin.h>
#include <afxdialog.h>

class CMiniDump
{
public:
    explicit CMiniDump(LPCSTR pszAppName = NULL);
    virtual ~CMiniDump();

    // The dump file: the temporary folder (else "c:\temp\"), the application
    // name and ".dmp".
    static CString GetDumpPath();
    // Writes the dump without asking; TRUE on success, else the message in strMessage.
    static BOOL WriteDump(EXCEPTION_POINTERS* pExceptionInfo, CString& strMessage);

    // Installed by tests: answers the question instead of the dialog (IDOK
    // saves); NULL asks the user.
    static int (*s_pfnAsk)();

protected:
    static LONG WINAPI Filter(EXCEPTION_POINTERS* pExceptionInfo);
    LPTOP_LEVEL_EXCEPTION_FILTER m_pPreviousFilter;
};

class CMiniDumpDlg : public CDialog
{
public:
    CMiniDumpDlg();
};
