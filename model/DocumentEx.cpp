// Documents with attached dialog panes, the pane and the document manager.
#include "model/DocumentEx.h"

#include <shlobj.h>
#include <shobjidl.h>

/////////////////////////////////////////////////////////////////////////////
// CDocumentEx

IMPLEMENT_DYNCREATE(CDocumentEx, CDocument)

CDocumentEx::CDocumentEx() : m_dialogList(10)
{}

CDocumentEx::~CDocumentEx()
{
    // Panes are not owned; those still attached lose their document.
    while (!m_dialogList.IsEmpty()) {
        // The back pointer is cleared directly instead of through RemoveDialog. Without this, the
        // destructor of a pane that outlives the document would call into a destroyed object.
        CDialogEx* pDialog = m_dialogList.RemoveHead();
        pDialog->m_pDocument = NULL;
    }
}

CDialogEx* CDocumentEx::GetNextDialog(POSITION& rPosition) const
{
    if (rPosition == NULL)
        return NULL;
    return m_dialogList.GetNext(rPosition);
}

// A pane belongs to at most one document: adding it here takes it off its previous one first.
// Adding a pane that is already listed makes no second entry, but OnChangedDialogList is still
// called.
void CDocumentEx::AddDialog(CDialogEx* pDialog)
{
    if (pDialog == NULL)
        return;
    if (pDialog->m_pDocument != NULL && pDialog->m_pDocument != this)
        pDialog->m_pDocument->RemoveDialog(pDialog);
    if (m_dialogList.Find(pDialog) == NULL)
        m_dialogList.AddTail(pDialog);
    // Set before the notification, so that an override of OnChangedDialogList already finds the
    // pane listed and linked.
    pDialog->m_pDocument = this;
    OnChangedDialogList();
}

void CDocumentEx::RemoveDialog(CDialogEx* pDialog)
{
    if (pDialog == NULL)
        return;
    POSITION pos = m_dialogList.Find(pDialog);
    if (pos != NULL)
        m_dialogList.RemoveAt(pos);
    // The link is cleared only if it points here; a pane that is attached to another document
    // keeps it.
    if (pDialog->m_pDocument == this)
        pDialog->m_pDocument = NULL;
}

void CDocumentEx::InitialUpdateDialogs()
{
    for (POSITION pos = GetFirstDialogPosition(); pos != NULL;) {
        // GetNextDialog moves pos on before the pane is called, so a pane may detach itself in
        // OnInitialUpdate without breaking the loop. Detaching the pane that follows would leave
        // pos invalid.
        CDialogEx* pDialog = GetNextDialog(pos);
        if (pDialog != NULL)
            pDialog->OnInitialUpdate();
    }
}

void CDocumentEx::UpdateDialogsInWindow(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return;
    HWND hWnd = pWnd->GetSafeHwnd();
    for (POSITION pos = GetFirstDialogPosition(); pos != NULL;) {
        CDialogEx* pDialog = GetNextDialog(pos);
        if (pDialog == NULL || pDialog->GetSafeHwnd() == NULL)
            continue;
        // The walk starts at the pane's parent, so a pane that is pWnd itself does not count as
        // lying inside it. The break ensures one update per pane.
        for (HWND h = ::GetParent(pDialog->GetSafeHwnd()); h != NULL; h = ::GetParent(h)) {
            if (h == hWnd) {
                pDialog->OnUpdate(NULL, 0, NULL);
                break;
            }
        }
    }
}

// Calls OnUpdate of the views directly, leaving out the sender and, with bNurSichtbare, the hidden
// ones. A skipped view is not remembered for later, so it has to be refreshed by other means when
// it is shown.
void CDocumentEx::UpdateViews(CView* pSender, LPARAM lHint, CObject* pHint, BOOL bNurSichtbare)
{
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;) {
        CView* pView = GetNextView(pos);
        if (pView == NULL || pView == pSender)
            continue;
        if (bNurSichtbare && !::IsWindowVisible(pView->GetSafeHwnd()))
            continue;
        pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocumentEx::UpdateDialogs(CWnd* pSender, LPARAM lHint, CObject* pHint, BOOL bNurSichtbare)
{
    for (POSITION pos = GetFirstDialogPosition(); pos != NULL;) {
        CDialogEx* pDialog = GetNextDialog(pos);
        if (pDialog == NULL || pDialog == pSender)
            continue;
        // IsWindowVisible also takes the parents into account: a pane with its own visible style
        // inside a hidden window is skipped. ShowDialog makes up for a missed update when the pane
        // is shown through it.
        if (bNurSichtbare && !::IsWindowVisible(pDialog->GetSafeHwnd()))
            continue;
        pDialog->OnUpdate(pSender, lHint, pHint);
    }
}

/////////////////////////////////////////////////////////////////////////////
// CDialogEx

IMPLEMENT_DYNCREATE(CDialogEx, CDialog)

CDialogEx::CDialogEx() : m_pDocument(NULL)
{}

CDialogEx::CDialogEx(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd), m_pDocument(NULL)
{}

CDialogEx::~CDialogEx()
{
    // Takes the pane off the document's list, which would otherwise keep a dangling pointer for
    // the next update loop.
    if (m_pDocument != NULL)
        m_pDocument->RemoveDialog(this);
}

BOOL CDialogEx::ShowDialog(int nCmdShow)
{
    // ShowWindow reports whether the window was visible before, not whether the call succeeded;
    // callers get that value.
    BOOL bResult = ShowWindow(nCmdShow);
    if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE)
        OnUpdate(NULL, 0, NULL);
    return bResult;
}

void CDialogEx::OnUpdate(CWnd*, LPARAM, CObject*)
{}

void CDialogEx::OnInitialUpdate()
{
    // Needs the created window, since the data exchange writes to the controls. It runs before
    // OnUpdate, so an override there finds the controls filled and may overwrite them.
    UpdateData(FALSE);
    OnUpdate(NULL, 0, NULL);
}

/////////////////////////////////////////////////////////////////////////////
// CDocManagerEx

IMPLEMENT_DYNAMIC(CDocManagerEx, CDocManager)

CDocManagerEx::CDocManagerEx()
{}

CDocManagerEx::~CDocManagerEx()
{}

// Whether the path names a shell link (by its extension, as the shell does).
static BOOL IsShellLink(LPCSTR pszPath)
{
    size_t nLen = strlen(pszPath);
    // The length test keeps the offset from going below the start of the string. For "a.lnk" the
    // length is 5 and the comparison starts at offset 1.
    return nLen >= 4 && _stricmp(pszPath + nLen - 4, ".lnk") == 0;
}

// The target of the shell link pszPath; FALSE when the link cannot be read or
// names no file system path that fits into nTarget characters.
static BOOL ResolveShellLink(LPCSTR pszPath, char* pszTarget, int nTarget)
{
    // The thread may have COM initialised already. S_FALSE counts as success and needs its own
    // CoUninitialize; a failure because of another threading model does not, and COM is still
    // usable then. Hence the balancing call depends on hrInit alone, and it comes after both
    // interfaces are released.
    HRESULT hrInit = ::CoInitialize(NULL);
    BOOL bResolved = FALSE;
    IShellLinkA* pLink = NULL;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&pLink))) {
        IPersistFile* pFile = NULL;
        if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile))) {
            WCHAR wszPath[MAX_PATH];
            // Opening a file does not rewrite the link.
            if (::MultiByteToWideChar(CP_ACP, 0, pszPath, -1, wszPath, MAX_PATH) > 0
                && SUCCEEDED(pFile->Load(wszPath, STGM_READ))
                && SUCCEEDED(pLink->Resolve(NULL, SLR_NO_UI | SLR_ANY_MATCH | SLR_NOUPDATE))) {
                char szTarget[MAX_PATH] = {};
                // GetPath returns S_FALSE, which SUCCEEDED would accept, when the link has no file
                // system path; therefore the comparison with S_OK. The strict length test leaves
                // room for the terminating zero, and pszTarget stays untouched on failure.
                if (pLink->GetPath(szTarget, MAX_PATH, NULL, 0) == S_OK && szTarget[0] != 0
                    && (int)strlen(szTarget) < nTarget) {
                    strcpy(pszTarget, szTarget);
                    bResolved = TRUE;
                }
            }
            pFile->Release();
        }
        pLink->Release();
    }
    if (SUCCEEDED(hrInit))
        ::CoUninitialize();
    return bResolved;
}

// Brings the window forward; a top-level window becomes the active one.
static void ActivateWindow(CWnd* pWnd)
{
    // ActivateFrame restores a minimised frame by itself; other windows need the explicit
    // SW_RESTORE.
    if (pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        static_cast<CFrameWnd*>(pWnd)->ActivateFrame();
    else if (pWnd->IsIconic())
        pWnd->ShowWindow(SW_RESTORE);
    ::BringWindowToTop(pWnd->GetSafeHwnd());
}

// Works in four steps: clean the name, make it a full path, follow a shell link, then ask the
// templates who takes the file. An open document is brought forward and returned without being
// loaded again; otherwise the best template opens it. NULL means that nothing was opened.
CDocument* CDocManagerEx::OpenDocumentFile(LPCTSTR lpszFileName, BOOL bMakeVisible)
{
    if (lpszFileName == NULL)
        AfxThrowInvalidArgException();

    // A leading quote is skipped and the name ends at the next one. A name
    // that does not fit is refused rather than cut to another file's name.
    LPCTSTR pszStart = lpszFileName[0] == '"' ? lpszFileName + 1 : lpszFileName;
    LPCTSTR pszQuote = strchr(pszStart, '"');
    // For "C:\a.x" with its quotes, pszStart points at the C and nName is 6; text behind the
    // closing quote is ignored. At most MAX_PATH - 1 characters pass, which leaves room for the
    // zero added below.
    size_t nName = pszQuote != NULL ? (size_t)(pszQuote - pszStart) : strlen(pszStart);
    if (nName == 0 || nName >= MAX_PATH)
        return NULL;
    char szName[MAX_PATH];
    memcpy(szName, pszStart, nName);
    szName[nName] = 0;

    char szPath[MAX_PATH];
    LPSTR pFilePart = NULL;
    DWORD n = ::GetFullPathNameA(szName, MAX_PATH, szPath, &pFilePart);
    // With a buffer that is too small GetFullPathNameA returns the size it needs, so n >= MAX_PATH
    // means szPath was not filled.
    if (n == 0 || n >= MAX_PATH)
        return NULL;
    if (IsShellLink(szPath)) {
        // A link that leads nowhere is not read as a project itself.
        char szLinkTarget[MAX_PATH];
        if (!ResolveShellLink(szPath, szLinkTarget, MAX_PATH)) {
            AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
            return NULL;
        }
        strcpy(szPath, szLinkTarget);
    }

    CDocTemplate* pBestTemplate = NULL;
    CDocument* pOpenDocument = NULL;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != NULL;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pDocMatch = NULL;
        CDocTemplate::Confidence match = pTemplate->MatchDocType(szPath, pDocMatch);
        // Strictly greater: among equal matches the first template wins, and one that answers
        // noAttempt is never chosen.
        if (match > bestMatch) {
            bestMatch = match;
            pBestTemplate = pTemplate;
        }
        // No better answer is possible, so the search ends; pDocMatch is the open document.
        if (match == CDocTemplate::yesAlreadyOpen) {
            pOpenDocument = pDocMatch;
            break;
        }
    }

    if (pOpenDocument != NULL) {
        POSITION pos = pOpenDocument->GetFirstViewPosition();
        CView* pView = pos != NULL ? pOpenDocument->GetNextView(pos) : NULL;
        CWnd* pFrame = pView != NULL ? pView->GetParentFrame() : NULL;
        if (pFrame != NULL) {
            ActivateWindow(pFrame);
            // A frame inside another window: the application's window comes forward too.
            CWinApp* pApp = AfxGetApp();
            CWnd* pMainWnd = pApp != NULL ? pApp->m_pMainWnd : NULL;
            // pFrame with a parent is a child frame, as in an MDI application; bringing it forward
            // alone would leave the main window behind others.
            if (pFrame->GetParent() != NULL && pMainWnd != NULL && pMainWnd != pFrame
                && pMainWnd->GetSafeHwnd() != NULL)
                ActivateWindow(pMainWnd);
        }
        return pOpenDocument;
    }
    if (pBestTemplate == NULL) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return NULL;
    }
    CDocument* pDocument = pBestTemplate->OpenDocumentFile(szPath, bMakeVisible);
    // The framework sends the initial update to the views only when the frame is made visible. For
    // a hidden document it is done here, so that its views are set up all the same.
    if (!bMakeVisible && pDocument != NULL) {
        for (POSITION pos = pDocument->GetFirstViewPosition(); pos != NULL;) {
            CView* pView = pDocument->GetNextView(pos);
            if (pView != NULL)
                pView->OnInitialUpdate();
        }
    }
    return pDocument;
}
