// The application object and the program's start.
#include <afxwin.h>
#include <afxpriv.h>

// Carries the program from the construction of its one application object to the exit code. The
// constructor runs before AfxWinMain and enters the object as the current application and as its
// thread's CWinThread, which is what AfxWinMain then asks for. AfxWinMain fills in the instance
// data and names, calls InitApplication and InitInstance, and hands over to Run. Both Run and a
// refused InitInstance end in ExitInstance, where the standard settings are saved. The destructor
// releases what the object has collected by then.
extern CWinApp* _afxCurrentWinApp;

// A program with an application object gets the library's WinMain; the
// reference pulls its object file out of the library.
[[gnu::used]] static int(WINAPI* const _afxWinMainRef)(HINSTANCE, HINSTANCE, LPSTR, int) = &WinMain;

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(nullptr), m_pszExeName(nullptr), m_hInstance(nullptr), m_lpCmdLine(nullptr),
      m_nCmdShow(SW_SHOWNORMAL), m_pszRegistryKey(nullptr), m_pszProfileName(nullptr), m_pszHelpFilePath(nullptr),
      m_pDocManager(nullptr), m_pRecentFileList(nullptr), m_nNumPreviewPages(0), m_hDevMode(nullptr),
      m_hDevNames(nullptr), m_bShellOpen(FALSE), m_pCmdInfo(nullptr)
{
    // Copied because the destructor passes the name to free(). A null name stays null, and
    // SetCurrentHandles then finds one.
    if (lpszAppName != nullptr)
        m_pszAppName = _strdup(lpszAppName);

    // The application is the thread object of the thread that made it.
    ASSERT(_afxCurrentWinApp == nullptr); // one application per program
    _afxCurrentWinApp = this;
    m_hThread = ::GetCurrentThread(); // pseudo handle, not closed
    m_nThreadID = ::GetCurrentThreadId();
    // The object is normally a static one, so the thread must not delete it when it ends.
    m_bAutoDelete = FALSE;
    AfxGetThreadState()->m_pCurrentWinThread = this;
}

// The five strings are released with free(), so these members may hold only null or memory from
// _strdup or malloc, not a literal. The printer handles are global memory that came from the print
// dialog or SelectPrinter.
CWinApp::~CWinApp()
{
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (m_hDevMode != nullptr)
        ::GlobalFree(m_hDevMode);
    if (m_hDevNames != nullptr)
        ::GlobalFree(m_hDevNames);
    free((void*)m_pszRegistryKey);
    free((void*)m_pszProfileName);
    free((void*)m_pszHelpFilePath);
    free((void*)m_pszAppName);
    free((void*)m_pszExeName);
    // Cleared before the base class destructor runs, as the pseudo handle is not one to close.
    m_hThread = nullptr;
    if (_afxCurrentWinApp == this)
        _afxCurrentWinApp = nullptr;
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    if (m_pszHelpFilePath == nullptr || *m_pszHelpFilePath == 0)
        return;
    ::WinHelp(AfxGetMainWnd()->GetSafeHwnd(), m_pszHelpFilePath, nCmd, dwData);
}

// Fills only the names still null. For C:\Apps\Demo.exe the program name is "Demo", the title
// comes from the string resource or else is "Demo", and the profile is "Demo.INI". The program
// name must come first because the other two fall back on it.
void CWinApp::SetCurrentHandles()
{
    // One zeroed character more than GetModuleFileName may fill, so a cut path still ends with a
    // zero.
    char szPath[MAX_PATH + 1] = {};
    ::GetModuleFileName(m_hInstance, szPath, MAX_PATH);
    const char* pszName = strrchr(szPath, '\\');
    pszName = pszName != nullptr ? pszName + 1 : szPath;
    char szExe[MAX_PATH + 1];
    lstrcpyn(szExe, pszName, MAX_PATH);
    if (char* pszExt = strrchr(szExe, '.'))
        *pszExt = 0;
    if (m_pszExeName == nullptr)
        m_pszExeName = _strdup(szExe);

    if (m_pszAppName == nullptr) {
        char szTitle[256];
        if (::LoadString(AfxGetResourceHandle(), AFX_IDS_APP_TITLE, szTitle, sizeof(szTitle)) > 0)
            m_pszAppName = _strdup(szTitle);
        else
            m_pszAppName = _strdup(m_pszExeName);
    }
    // Without a registry key the profile is "<program>.INI" (in the Windows folder).
    if (m_pszProfileName == nullptr) {
        CString strIni = m_pszExeName;
        strIni += ".INI";
        m_pszProfileName = _strdup((LPCTSTR)strIni);
    }
}

// FALSE makes AfxWinMain return -1 without calling InitInstance or ExitInstance.
BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    if (m_pMainWnd == nullptr) {
        // Nothing keeps a program without a main window running.
        TRACE("Warning: no main window; the program ends.\n");
        ::PostQuitMessage(0);
    }
    return CWinThread::Run();
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

// Round 0 ignores the base class's answer and returns TRUE to ask for another round; from round 1
// on CWinThread::OnIdle decides whether idling goes on.
BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWinThread::OnIdle(lCount);
        // Documents get their idle time too.
        if (m_pDocManager != nullptr) {
            for (POSITION pos = m_pDocManager->GetFirstDocTemplatePosition(); pos != nullptr;) {
                CDocTemplate* pTemplate = m_pDocManager->GetNextDocTemplate(pos);
                for (POSITION pos2 = pTemplate->GetFirstDocPosition(); pos2 != nullptr;)
                    pTemplate->GetNextDoc(pos2)->OnIdle();
            }
        }
        return TRUE;
    }
    return CWinThread::OnIdle(lCount);
}

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow)
{
    AfxSetInstanceHandle(hInstance);
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr) {
        // Must be set before SetCurrentHandles, which asks for the path of this module.
        pApp->m_hInstance = hInstance;
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
        pApp->SetCurrentHandles();
    }
    return TRUE;
}

void AFXAPI AfxWinTerm()
{
    AfxTermThread();
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    // Stays the result when there is no application object or when AfxWinInit or InitApplication
    // fails.
    int nReturnCode = -1;
    CWinThread* pThread = AfxGetThread();
    CWinApp* pApp = AfxGetApp();

    if (pThread == nullptr || pApp == nullptr) {
        TRACE("The program has no application object.\n");
        return nReturnCode;
    }
    if (AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) && pApp->InitApplication()) {
        if (!pThread->InitInstance()) {
            if (pThread->m_pMainWnd != nullptr)
                pThread->m_pMainWnd->DestroyWindow();
            nReturnCode = pThread->ExitInstance();
        } else {
            nReturnCode = pThread->Run(); // ends with ExitInstance
        }
    }
    AfxWinTerm();
    return nReturnCode;
}
