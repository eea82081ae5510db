// CWinApp: documents, message boxes, printer and resources.
#include <afxwin.h>
#include <afxpriv.h>

// Gives the application its documents, message boxes, recent files and printer. Document calls are
// passed to one CDocManager, which is made when the first template is added or a file name is
// prompted for. Until then the queries answer null, 0 or TRUE and the commands do nothing, so a
// program without documents needs no special case. The printer methods share the handles
// m_hDevNames and m_hDevMode, which the application owns until SelectPrinter replaces them.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (m_pDocManager == nullptr)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager != nullptr ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager != nullptr ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager != nullptr ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

// Without a document manager there is nothing to save, so the answer is TRUE and the caller may go
// on closing.
BOOL CWinApp::SaveAllModified()
{
    return m_pDocManager == nullptr || m_pDocManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager != nullptr)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount()
{
    return m_pDocManager != nullptr ? m_pDocManager->GetDocumentCount() : 0;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    if (m_pDocManager == nullptr)
        m_pDocManager = new CDocManager;
    return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager != nullptr)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager != nullptr)
        m_pDocManager->OnFileOpen();
}

// Takes the same way as closing the main window, so that the window's WM_CLOSE handling can still
// ask or refuse.
void CWinApp::OnAppExit()
{
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
    // Owned by the main window's active popup, so that it is modal to the program.
    HWND hWndOwner = nullptr;
    if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr)
        hWndOwner = ::GetLastActivePopup(m_pMainWnd->m_hWnd);
    // With no owner window to disable, this flag blocks the thread's top-level windows instead.
    if (hWndOwner == nullptr)
        nType |= MB_TASKMODAL;
    // An icon is added only when the caller chose none: MB_YESNO gets the question mark, while
    // MB_OK with MB_ICONSTOP stays as it is.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
            case MB_OK:
            case MB_OKCANCEL: nType |= MB_ICONEXCLAMATION; break;
            case MB_YESNO:
            case MB_YESNOCANCEL: nType |= MB_ICONQUESTION; break;
            default: break;
        }
    }
    return ::MessageBox(hWndOwner, lpszPrompt, m_pszAppName, nType);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList == nullptr)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}

// Turns the command into a list index: ID_FILE_MRU_FILE1 + 2 opens entry 2. FALSE means the
// command was not handled here and may be routed further; a file that fails to open still counts
// as handled.
BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (m_pRecentFileList == nullptr)
        return FALSE;
    int nIndex = (int)(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    // A copy, because opening a document can reorder the list. For the same reason the failed file
    // is searched by name below instead of being removed at nIndex.
    CString strName = (*m_pRecentFileList)[nIndex];
    // A file that cannot be opened any more leaves the list.
    if (OpenDocumentFile((LPCTSTR)strName) == nullptr) {
        for (int i = 0; i < m_pRecentFileList->GetSize(); ++i) {
            if ((*m_pRecentFileList)[i].CompareNoCase((LPCTSTR)strName) == 0) {
                m_pRecentFileList->Remove(i);
                break;
            }
        }
    }
    return TRUE;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->Add(lpszPathName);
}

/////////////////////////////////////////////////////////////////////////////
// Printer

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    // The handles passed out still belong to the application, so the caller must not free them. If
    // the system has no default printer to offer, the next call asks again.
    if (m_hDevNames == nullptr) {
        // Ask the system for its default printer once.
        PRINTDLG pd = {};
        pd.lStructSize = sizeof(pd);
        // Fetches the default without showing a dialog. This flag requires both handles to be null
        // on entry, which the zeroed structure ensures.
        pd.Flags = PD_RETURNDEFAULT;
        if (!::PrintDlg(&pd))
            return FALSE;
        m_hDevMode = pd.hDevMode;
        m_hDevNames = pd.hDevNames;
    }
    pPrintDlg->hDevNames = m_hDevNames;
    pPrintDlg->hDevMode = m_hDevMode;
    return TRUE;
}

// The application takes over both handles. With bFreeOld the former ones are freed, except a
// handle that is passed in again, which would otherwise be stored after its release.
void CWinApp::SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld)
{
    if (bFreeOld) {
        if (m_hDevNames != nullptr && m_hDevNames != hDevNames)
            ::GlobalFree(m_hDevNames);
        if (m_hDevMode != nullptr && m_hDevMode != hDevMode)
            ::GlobalFree(m_hDevMode);
    }
    m_hDevNames = (HGLOBAL)hDevNames;
    m_hDevMode = (HGLOBAL)hDevMode;
}

// Returns a new device context that the caller must delete, or null when no printer is known or
// its names cannot be locked.
HDC CWinApp::CreatePrinterDC()
{
    PRINTDLG pd = {};
    pd.lStructSize = sizeof(pd);
    if (!GetPrinterDeviceDefaults(&pd) || pd.hDevNames == nullptr)
        return nullptr;
    auto* pDevNames = static_cast<LPDEVNAMES>(::GlobalLock(pd.hDevNames));
    if (pDevNames == nullptr)
        return nullptr;
    auto* pDevMode = pd.hDevMode != nullptr ? static_cast<DEVMODE*>(::GlobalLock(pd.hDevMode)) : nullptr;
    // The offsets in DEVNAMES count characters from the start of the structure itself. The block
    // has to stay locked until CreateDC has read the names.
    LPCTSTR base = reinterpret_cast<LPCTSTR>(pDevNames);
    HDC hDC = ::CreateDC(base + pDevNames->wDriverOffset, base + pDevNames->wDeviceOffset,
                         base + pDevNames->wOutputOffset, pDevMode);
    if (pDevMode != nullptr)
        ::GlobalUnlock(pd.hDevMode);
    ::GlobalUnlock(pd.hDevNames);
    return hDC;
}

void CWinApp::OnFilePrintSetup()
{
    PRINTDLG pd = {};
    pd.lStructSize = sizeof(pd);
    pd.Flags = PD_PRINTSETUP;
    pd.hwndOwner = m_pMainWnd->GetSafeHwnd();
    pd.hDevMode = m_hDevMode;
    pd.hDevNames = m_hDevNames;
    // The dialog frees or keeps the handles it was given.
    if (::PrintDlg(&pd))
        SelectPrinter(pd.hDevNames, pd.hDevMode, FALSE);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}
