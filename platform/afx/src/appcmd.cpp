// The command line (CCommandLineInfo, ParseCommandLine, ProcessShellCommand)
// and the registration of document types with the shell.
#include <afxwin.h>

#include <string>
#include <vector>

/////////////////////////////////////////////////////////////////////////////
// CCommandLineInfo

CCommandLineInfo::CCommandLineInfo()
    : m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE), m_nShellCommand(FileNew)
{}

CCommandLineInfo::~CCommandLineInfo()
{}

// Expects pszParam with its leading '-' or '/' already removed, since bFlag carries that fact.
// ParseLast runs after the parameter has been stored, so its final decision also takes the last
// argument into account.
void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

// Whole words are compared without regard to case, so "p" and "pt" cannot be confused whatever the
// order of the tests. A later command flag replaces an earlier one, and an unknown flag is
// ignored.
void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    if (lstrcmpi(pszParam, "pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (lstrcmpi(pszParam, "p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (lstrcmpi(pszParam, "Register") == 0 || lstrcmpi(pszParam, "Regserver") == 0) {
        m_nShellCommand = AppRegister;
    } else if (lstrcmpi(pszParam, "Unregister") == 0 || lstrcmpi(pszParam, "Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (lstrcmpi(pszParam, "dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (lstrcmpi(pszParam, "Embedding") == 0) {
        // Leaves m_nShellCommand as it is: being embedded or automated is recorded beside the
        // command, not instead of it.
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (lstrcmpi(pszParam, "Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

// Fills the slots in the order file, printer, driver, port. With "/pt a.txt P D O" the file is
// a.txt, the printer P, the driver D and the port O. The last three are taken only once the pt
// flag has been seen; under other commands a second name is dropped.
void CCommandLineInfo::ParseParamNotFlag(const char* pszParam)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (bLast) {
        // FileNew is also the constructor's default, so a bare file name turns it into FileOpen,
        // while a command set by a flag such as "/p" keeps its value.
        if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
            m_nShellCommand = FileOpen;
        // Computed afresh from the two run flags, so this overrides whatever m_bShowSplash held
        // before the last parameter.
        m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
    }
}

// Splits a command line as the C runtime does: blanks separate, quotes
// group, 2n backslashes before a quote give n and the quote is special,
// 2n+1 give n and a literal quote; "" inside quotes is a literal quote.
static std::vector<std::string> AfxSplitCommandLine(LPCTSTR lpszCmdLine)
{
    std::vector<std::string> args;
    const char* p = lpszCmdLine != nullptr ? lpszCmdLine : "";
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == 0)
            break;
        std::string arg;
        bool bQuoted = false;
        // Blanks end the argument only outside quotes. A quote that is never closed therefore
        // takes in the rest of the line.
        while (*p != 0 && (bQuoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                int nSlashes = 0;
                while (*p == '\\') {
                    ++nSlashes;
                    ++p;
                }
                if (*p == '"') {
                    // Three backslashes and a quote give one backslash and a literal quote. With
                    // two, one backslash is added and the quote stays at p, so the next round of
                    // the loop treats it as opening or closing.
                    arg.append((size_t)(nSlashes / 2), '\\');
                    if (nSlashes % 2) {
                        arg += '"';
                        ++p;
                    }
                } else {
                    // Backslashes not followed by a quote are copied unchanged, which keeps paths
                    // such as C:\dir\a.txt intact.
                    arg.append((size_t)nSlashes, '\\');
                }
            } else if (*p == '"') {
                // The doubled quote adds one character and leaves bQuoted set, so the quoted part
                // goes on after it.
                if (bQuoted && p[1] == '"') {
                    arg += '"';
                    p += 2;
                } else {
                    bQuoted = !bQuoted;
                    ++p;
                }
            } else {
                arg += *p++;
            }
        }
        // Pushed even when empty, so "" on its own counts as an argument.
        args.push_back(arg);
    }
    return args;
}

// Passes the arguments on one at a time and marks the final one, which triggers ParseLast. With no
// arguments ParseParam is never called, and rCmdInfo keeps the values it came with.
void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    std::vector<std::string> args = AfxSplitCommandLine(m_lpCmdLine);
    for (size_t i = 0; i < args.size(); ++i) {
        const char* pszParam = args[i].c_str();
        BOOL bFlag = FALSE;
        // Tested after the quotes were stripped, so a quoted argument that starts with '-' or '/'
        // is a flag as well.
        if (*pszParam == '-' || *pszParam == '/') {
            bFlag = TRUE;
            ++pszParam;
        }
        rCmdInfo.ParseParam(pszParam, bFlag, i + 1 == args.size());
    }
}

// FALSE tells the caller not to go on running. That covers a failed new or open, but also print,
// register and unregister, which return it even when they succeed because their work is then done.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    BOOL bResult = TRUE;
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            // The command is offered to the message routing first, so a handler for ID_FILE_NEW
            // takes precedence; OnFileNew is called directly only when nothing handled it.
            if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
                OnFileNew();
            // Success is judged by the main window existing afterwards, not by a result of the
            // command.
            if (m_pMainWnd == nullptr)
                bResult = FALSE;
            break;

        case CCommandLineInfo::FileOpen:
            if (OpenDocumentFile((LPCTSTR)rCmdInfo.m_strFileName) == nullptr)
                bResult = FALSE;
            break;

        case CCommandLineInfo::FilePrintTo:
        case CCommandLineInfo::FilePrint:
            // Prints without showing anything, then the program ends.
            m_nCmdShow = SW_HIDE;
            if (OpenDocumentFile((LPCTSTR)rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr) {
                // The print handler can reach the command line data through m_pCmdInfo only during
                // this call. SendMessage returns after the command has been handled, so the
                // pointer can be cleared at once and does not outlive the caller's rCmdInfo.
                m_pCmdInfo = &rCmdInfo;
                m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
                m_pCmdInfo = nullptr;
            }
            bResult = FALSE;
            break;

        case CCommandLineInfo::AppRegister:
            // TRUE adds the print and printto commands, whose "/p" and "/pt" come back through
            // ParseParamFlag when the shell starts the program.
            RegisterShellFileTypes(TRUE);
            bResult = FALSE;
            break;

        case CCommandLineInfo::AppUnregister:
            UnregisterShellFileTypes();
            bResult = FALSE;
            break;

        case CCommandLineInfo::FileDDE: // no DDE conversation: started like FileNothing
        case CCommandLineInfo::FileNothing:
        default: break;
    }
    return bResult;
}

/////////////////////////////////////////////////////////////////////////////
// Shell registration below HKEY_CURRENT_USER\Software\Classes:
//   .ext                          = <type id>
//   <type id>                     = <type name>
//   <type id>\DefaultIcon         = "<program>",<template index>
//   <type id>\shell\open\command  = "<program>" "%1"
// and with bCompat also print ("/p") and printto ("/pt").
// Without a DDE conversation the open command hands the file over on the
// command line (EnableShellOpen only marks the program as willing).

void CWinApp::EnableShellOpen()
{
    m_bShellOpen = TRUE;
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    if (m_pDocManager != nullptr)
        m_pDocManager->RegisterShellFileTypes(bCompat);
}

void CWinApp::UnregisterShellFileTypes()
{
    if (m_pDocManager != nullptr)
        m_pDocManager->UnregisterShellFileTypes();
}

// Writes the unnamed default value of a key. lpszKey may be a path with several levels, as
// RegCreateKeyEx creates the missing ones in between. The size handed over includes the
// terminating null, as REG_SZ requires.
static BOOL AfxSetRegKey(HKEY hRoot, LPCTSTR lpszKey, LPCTSTR lpszValue)
{
    HKEY hKey = nullptr;
    if (::RegCreateKeyEx(hRoot, lpszKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &hKey, nullptr)
        != ERROR_SUCCESS)
        return FALSE;
    LONG lResult = ::RegSetValueEx(hKey, nullptr, 0, REG_SZ, (const BYTE*)lpszValue, (DWORD)strlen(lpszValue) + 1);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

// Any failure, such as a missing key, reads as an empty string, so callers cannot tell it from an
// empty value.
static CString AfxGetRegDefault(HKEY hRoot, LPCTSTR lpszKey)
{
    char szValue[512] = {};
    // One byte is held back so that the zero-filled buffer stays terminated.
    LONG nSize = sizeof(szValue) - 1;
    if (::RegQueryValue(hRoot, lpszKey, szValue, &nSize) != ERROR_SUCCESS)
        return CString();
    return CString(szValue);
}

// The extensions of a template's filterExt (".a;.b", '*' allowed).
static std::vector<CString> AfxTemplateExtensions(const CString& strFilterExt)
{
    std::vector<CString> exts;
    for (int i = 0;; ++i) {
        CString strExt;
        if (!AfxExtractSubString(strExt, (LPCTSTR)strFilterExt, i, ';'))
            break;
        strExt.Trim();
        if (!strExt.IsEmpty() && strExt[0] == '*')
            strExt = strExt.Mid(1);
        if (strExt.GetLength() > 1 && strExt[0] == '.')
            exts.push_back(strExt);
    }
    return exts;
}

// The open command registered for a file type id: "<program>" "%1".
static CString AfxOpenCommand()
{
    char szExe[MAX_PATH];
    ::GetModuleFileName(AfxGetInstanceHandle(), szExe, MAX_PATH);
    return CString("\"") + szExe + "\" \"%1\"";
}

void CDocManager::RegisterShellFileTypes(BOOL bCompat)
{
    HKEY hClasses = nullptr;
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Classes", 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_WRITE | KEY_READ, nullptr, &hClasses, nullptr)
        != ERROR_SUCCESS)
        return;
    char szExe[MAX_PATH];
    ::GetModuleFileName(AfxGetInstanceHandle(), szExe, MAX_PATH);
    CString strPath = "\"";
    strPath += szExe;
    strPath += "\"";

    int nTemplateIndex = 0;
    // The index advances in the loop header, so templates skipped by continue still count and each
    // icon number stays tied to the template's position.
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr; ++nTemplateIndex) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString strFileTypeId, strFileTypeName, strFilterExt;
        if (!pTemplate->GetDocString(strFileTypeId, CDocTemplate::regFileTypeId) || strFileTypeId.IsEmpty())
            continue; // not a type for the shell
        if (!pTemplate->GetDocString(strFileTypeName, CDocTemplate::regFileTypeName) || strFileTypeName.IsEmpty())
            strFileTypeName = strFileTypeId;
        if (!pTemplate->GetDocString(strFilterExt, CDocTemplate::filterExt))
            strFilterExt.Empty();
        // Written below the user's classes, then below HKEY_CLASSES_ROOT when
        // that view does not show them (Wine keeps it to the machine's
        // classes): programs that look the type up there (the shell, the tray
        // program) find it.
        HKEY roots[2] = {hClasses, nullptr};
        for (HKEY hRoot : roots) {
            if (hRoot == nullptr) {
                // If the root view already shows this program's open command, the first pass is
                // visible there and a second write is not needed.
                if (AfxGetRegDefault(HKEY_CLASSES_ROOT, (LPCTSTR)(strFileTypeId + "\\shell\\open\\command"))
                    == AfxOpenCommand())
                    break;
                hRoot = HKEY_CLASSES_ROOT;
            }
            // Without the type's own key the rest would have nothing to hang from, so this
            // template is given up, including the root pass if it was still to come.
            if (!AfxSetRegKey(hRoot, (LPCTSTR)strFileTypeId, (LPCTSTR)strFileTypeName))
                break;
            CString strIcon;
            // The quoted program path and index give, for instance, "C:\app.exe",1 for the second
            // template.
            strIcon.Format("%s,%d", (LPCTSTR)strPath, nTemplateIndex);
            AfxSetRegKey(hRoot, (LPCTSTR)(strFileTypeId + "\\DefaultIcon"), (LPCTSTR)strIcon);
            AfxSetRegKey(hRoot, (LPCTSTR)(strFileTypeId + "\\shell\\open\\command"), (LPCTSTR)(strPath + " \"%1\""));
            if (bCompat) {
                AfxSetRegKey(hRoot, (LPCTSTR)(strFileTypeId + "\\shell\\print\\command"),
                             (LPCTSTR)(strPath + " /p \"%1\""));
                AfxSetRegKey(hRoot, (LPCTSTR)(strFileTypeId + "\\shell\\printto\\command"),
                             (LPCTSTR)(strPath + " /pt \"%1\" \"%2\" \"%3\" \"%4\""));
            }
            for (const CString& strExt : AfxTemplateExtensions(strFilterExt)) {
                // An extension that belongs to another program is left alone.
                CString strOld = AfxGetRegDefault(hRoot, (LPCTSTR)strExt);
                // Matters in the root pass: an extension the user has assigned to another type is
                // respected even if the root view reads differently.
                CString strUser = AfxGetRegDefault(hClasses, (LPCTSTR)strExt);
                if ((strOld.IsEmpty() || strOld == strFileTypeId) && (strUser.IsEmpty() || strUser == strFileTypeId))
                    AfxSetRegKey(hRoot, (LPCTSTR)strExt, (LPCTSTR)strFileTypeId);
            }
        }
    }
    ::RegCloseKey(hClasses);
}

void CDocManager::UnregisterShellFileTypes()
{
    HKEY hClasses = nullptr;
    // Opens without creating, so when the key cannot be opened nothing is removed.
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Classes", 0, KEY_WRITE | KEY_READ, &hClasses) != ERROR_SUCCESS)
        return;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString strFileTypeId, strFilterExt;
        if (!pTemplate->GetDocString(strFileTypeId, CDocTemplate::regFileTypeId) || strFileTypeId.IsEmpty())
            continue;
        if (!pTemplate->GetDocString(strFilterExt, CDocTemplate::filterExt))
            strFilterExt.Empty();
        // The user's classes, then the root view when it still opens this
        // program's files (a registration there by another program stays).
        for (HKEY hRoot : {hClasses, HKEY_CLASSES_ROOT}) {
            // Evaluated after the user's entries are deleted, so the root view no longer reports
            // those and the comparison concerns what remains.
            if (hRoot == HKEY_CLASSES_ROOT
                && AfxGetRegDefault(hRoot, (LPCTSTR)(strFileTypeId + "\\shell\\open\\command")) != AfxOpenCommand())
                continue;
            for (const CString& strExt : AfxTemplateExtensions(strFilterExt)) {
                // An extension since reassigned to another type keeps its key; only one still
                // pointing to this type id is removed, along with its subkeys.
                if (AfxGetRegDefault(hRoot, (LPCTSTR)strExt) == strFileTypeId)
                    ::RegDeleteTree(hRoot, (LPCTSTR)strExt), ::RegDeleteKey(hRoot, (LPCTSTR)strExt);
            }
            ::RegDeleteTree(hRoot, (LPCTSTR)strFileTypeId);
            ::RegDeleteKey(hRoot, (LPCTSTR)strFileTypeId);
        }
    }
    ::RegCloseKey(hClasses);
}
