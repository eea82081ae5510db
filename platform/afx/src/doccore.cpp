// CDocument: contents, file, views and the save/close protocol.
#include <afxwin.h>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() : m_bAutoDelete(TRUE), m_bEmbedded(FALSE), m_pDocTemplate(nullptr), m_bModified(FALSE)
{}

// Only cuts the link from the remaining views; their windows are not destroyed. The template, if
// there is one, drops the document from its list.
CDocument::~CDocument()
{
    // Views keep no pointer to a deleted document.
    while (!m_viewList.IsEmpty()) {
        CView* pView = (CView*)m_viewList.RemoveHead();
        pView->m_pDocument = nullptr;
    }
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

// Commands are tried in the document's own map first and then in the template that made it.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The title appears in the frame captions, so they are refreshed at once.
void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

// The file name part of a path.
static CString AfxFileName(const CString& strPath)
{
    // Takes the later of the two separators: "C:\Docs/a.txt" gives "a.txt". Without a separator n
    // is -1 and the whole string is returned.
    int n = strPath.ReverseFind('\\');
    int n2 = strPath.ReverseFind('/');
    if (n2 > n)
        n = n2;
    return strPath.Mid(n + 1);
}

// Stores the full path, makes the file name the title, and adds the path to the recent files if
// asked.
void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    char szFull[MAX_PATH * 2];
    LPSTR pFilePart = nullptr;
    DWORD n = ::GetFullPathName(lpszPathName, sizeof(szFull), szFull, &pFilePart);
    // GetFullPathName returns 0 on failure and the size it needs when the buffer is too small. In
    // both cases the path is kept as given.
    m_strPathName = (n > 0 && n < sizeof(szFull)) ? szFull : lpszPathName;
    SetTitle((LPCTSTR)AfxFileName(m_strPathName));
    if (bAddToMRU && AfxGetApp() != nullptr)
        AfxGetApp()->AddToRecentFileList((LPCTSTR)m_strPathName);
}

// The view must not belong to a document yet. List and back pointer are set together before the
// frames are renumbered.
void CDocument::AddView(CView* pView)
{
    ASSERT(pView->m_pDocument == nullptr);
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    ASSERT(pView->m_pDocument == this);
    POSITION pos = m_viewList.Find(pView);
    if (pos != nullptr)
        m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    // This must stay the last statement: when the last view goes and m_bAutoDelete is set, the
    // call deletes the document.
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // A document nobody looks at goes.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        // May run delete this, so the method returns without touching a member.
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    // Number the frames showing this document (0: just one).
    CPtrList frames;
    // The first pass collects the frames. Several views can share one, as in a splitter, so Find
    // keeps a frame from being counted twice.
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(pView->GetParentFrame());
        if (pFrame != nullptr && frames.Find(pFrame) == nullptr) {
            pFrame->m_nWindow = -1;
            frames.AddTail(pFrame);
        }
    }
    int nFrames = (int)frames.GetCount();
    int iFrame = 1;
    for (POSITION pos = frames.GetHeadPosition(); pos != nullptr;) {
        CFrameWnd* pFrame = (CFrameWnd*)frames.GetNext(pos);
        // Two frames get the numbers 1 and 2, which the title can show; a single frame gets 0. The
        // total must be known first, hence the two passes.
        pFrame->m_nWindow = nFrames == 1 ? 0 : iFrame++;
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

// The sender is skipped because it already shows its own change. A null pSender updates every
// view.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::DeleteContents()
{}

// The same object can be used again for a new document, so contents, path and modified flag are
// all reset.
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Returns an open file or null. Open reports failure through pError instead of throwing. The
// caller owns the file and gives it back through ReleaseFile.
CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    CFile* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

// Deletes the file object on each path, even when Close throws, so the caller must not use the
// pointer again. Abort closes without raising an error and suits cleanup after a failure.
void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (bAbort) {
        pFile->Abort();
    } else {
        try {
            pFile->Close();
        } catch (CException* e) {
            delete pFile;
            throw e;
        }
    }
    delete pFile;
}

// Archive buffer of document files: large blocks, few file calls.
static const int nDocArchiveBufSize = 64 * 1024;

// The file is opened before anything is cleared, so a missing or locked file leaves the present
// contents alone. A failure later, while reading, leaves an empty document.
BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (pFile == nullptr) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE); // the contents are not those of any file while loading

    try {
        // With bNoFlushOnDelete the archive's destructor does not try to flush while an exception
        // is passing through.
        CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete, nDocArchiveBufSize);
        loadArchive.m_pDocument = this;
        try {
            // An empty file opens as an empty document. Serialize would hit the end of the file at
            // its first read.
            if (pFile->GetLength() != 0)
                Serialize(loadArchive);
            loadArchive.Close();
        } catch (CException*) {
            // Detaches the archive from the file before the exception goes on, since the outer
            // handler closes and deletes that file.
            loadArchive.Abort();
            throw;
        }
        // ReleaseFile deletes the file even when its Close throws: the catch
        // below must not release it a second time.
        CFile* pDone = pFile;
        pFile = nullptr;
        ReleaseFile(pDone, FALSE);
    } catch (CException* e) {
        // Null here means that ReleaseFile already had the file and deleted it.
        if (pFile != nullptr)
            ReleaseFile(pFile, TRUE);
        // Removes whatever part had been loaded before the error.
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Saving writes a temporary file next to the target and puts it in place
// only when everything was written: a failed save leaves the old file as it
// was and no half-written one behind.
BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    char szFull[MAX_PATH * 2];
    LPSTR pFilePart = nullptr;
    DWORD nFull = ::GetFullPathName(lpszPathName, sizeof(szFull), szFull, &pFilePart);
    CString strTarget = (nFull > 0 && nFull < sizeof(szFull)) ? szFull : lpszPathName;
    // "C:\Docs\a.txt" gives "C:\Docs\". Being in the target's folder, the temporary file is on the
    // same volume, so it can be put in place by renaming instead of copying.
    CString strDir = strTarget.Left(strTarget.ReverseFind('\\') + 1);
    char szTemp[MAX_PATH * 2];
    // With 0 as its number GetTempFileName picks a free name and creates the file at once. From
    // here on each failure must therefore delete it.
    if (strDir.IsEmpty() || !::GetTempFileName((LPCTSTR)strDir, "vlk", 0, szTemp)) {
        CFileException fe(CFileException::badPath, (LONG)::GetLastError(), lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }

    CFileException fe;
    CFile* pFile = GetFile(szTemp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (pFile == nullptr) {
        ::DeleteFile(szTemp);
        // The error concerns the temporary file, but the user should read the name of the
        // document, so it is put into the exception.
        fe.m_strFileName = lpszPathName;
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }

    try {
        CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete, nDocArchiveBufSize);
        saveArchive.m_pDocument = this;
        try {
            Serialize(saveArchive);
            // Writes what is still in the archive's buffer. It is called explicitly because the
            // destructor will not flush, and because an error here has to reach the handler.
            saveArchive.Close();
        } catch (CException*) {
            saveArchive.Abort();
            throw;
        }
        pFile->Flush();
        CFile* pDone = pFile;
        pFile = nullptr;
        // The file was opened for exclusive use and must be closed before it can be renamed. As in
        // OnOpenDocument, pFile is null by now so that it is not released twice.
        ReleaseFile(pDone, FALSE);
        // Keep the attributes of a file being replaced.
        DWORD dwAttr = ::GetFileAttributes((LPCTSTR)strTarget);
        // The old file is replaced only here, after everything was written and closed.
        if (!::MoveFileEx(szTemp, (LPCTSTR)strTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            AfxThrowFileException(CFileException::OsErrorToException((LONG)::GetLastError()), (LONG)::GetLastError(),
                                  lpszPathName);
        // Invalid attributes mean that there was no file before, so there is nothing to carry
        // over.
        if (dwAttr != INVALID_FILE_ATTRIBUTES)
            ::SetFileAttributes((LPCTSTR)strTarget, dwAttr);
    } catch (CException* e) {
        if (pFile != nullptr)
            ReleaseFile(pFile, TRUE);
        ::DeleteFile(szTemp);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    // Reached only with the new file in place; after an error the document still counts as
    // modified.
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Picks a message for the cause of the failure and shows it with the file name. Causes without a
// case of their own, and exceptions of other classes, keep nIDPDefault. The exception is not
// deleted here; that is the caller's task.
void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    UINT nIDP = nIDPDefault;
    CString prompt;
    if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CFileException))) {
        CFileException* pFileException = static_cast<CFileException*>(e);
        // The name in the exception is closer to the cause than the one passed in. The pointer
        // leads into the exception, which lives until the caller deletes it.
        if (!pFileException->m_strFileName.IsEmpty())
            lpszPathName = (LPCTSTR)pFileException->m_strFileName;
        switch (pFileException->m_cause) {
            case CFileException::fileNotFound:
            case CFileException::badPath: nIDP = AFX_IDP_FAILED_INVALID_PATH; break;
            case CFileException::diskFull: nIDP = AFX_IDP_FAILED_DISK_FULL; break;
            case CFileException::accessDenied:
            case CFileException::sharingViolation:
                // The same cause needs a different text when reading and when writing.
                nIDP = bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
                break;
            case CFileException::badSeek:
            case CFileException::genericException:
            case CFileException::tooManyOpenFiles:
            case CFileException::invalidFile:
            case CFileException::hardIO:
            case CFileException::directoryFull:
                nIDP = bSaving ? AFX_IDP_FAILED_IO_ERROR_WRITE : AFX_IDP_FAILED_IO_ERROR_READ;
                break;
            default: break;
        }
    } else if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
        switch (static_cast<CArchiveException*>(e)->m_cause) {
            case CArchiveException::badSchema:
            case CArchiveException::badClass:
            case CArchiveException::badIndex:
            // A file that ends too soon or names an unknown class is reported as a wrong format,
            // not as a disk error.
            case CArchiveException::endOfFile: nIDP = AFX_IDP_FAILED_INVALID_FORMAT; break;
            default: break;
        }
    }
    CString strName = lpszPathName != nullptr ? lpszPathName : "";
    AfxFormatString1(prompt, nIDP, (LPCTSTR)strName);
    if (prompt.IsEmpty()) {
        // No text in the resources: the exception's own message.
        char szMessage[512] = {};
        if (e != nullptr)
            e->GetErrorMessage(szMessage, sizeof(szMessage));
        prompt = szMessage;
        if (!strName.IsEmpty())
            prompt = strName + "\n" + prompt;
    }
    AfxMessageBox((LPCTSTR)prompt, MB_ICONEXCLAMATION, nIDP);
}

// The question about saving is asked only for the last frame showing the document. FALSE keeps
// that frame open.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Another frame still shows the document: nothing to ask.
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        CView* pView = GetNextView(pos);
        CWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*)
{}

// Returns TRUE when the document may be closed: nothing changed, the save worked, or the user
// chose No. Cancel gives FALSE.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // The question names the file, or the title if there is no file yet; a text for untitled
    // documents is the last resort.
    CString name = m_strPathName.IsEmpty() ? m_strTitle : AfxFileName(m_strPathName);
    if (name.IsEmpty() && !name.LoadString(AFX_IDS_UNTITLED))
        name = "Untitled";
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, (LPCTSTR)name);
    if (prompt.IsEmpty())
        prompt = name + "?";
    switch (AfxMessageBox((LPCTSTR)prompt, MB_YESNOCANCEL | MB_ICONQUESTION, AFX_IDP_ASK_TO_SAVE)) {
        case IDCANCEL: return FALSE;
        // A save that fails or is cancelled returns FALSE, so the closing stops and the changes
        // are kept.
        case IDYES: return DoFileSave();
        default: return TRUE; // IDNO: the changes are dropped
    }
}

// Saves under the known path. A new document or a read-only file leads to a question for another
// name. A path whose file has vanished is still used, and the file is made anew.
BOOL CDocument::DoFileSave()
{
    DWORD dwAttrib = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributes((LPCTSTR)m_strPathName);
    if (m_strPathName.IsEmpty() || (dwAttrib != INVALID_FILE_ATTRIBUTES && (dwAttrib & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr); // ask for a name
    return DoSave((LPCTSTR)m_strPathName);
}

// Without a path it asks for a name, starting from the present one. bReplace tells whether the
// document takes on the new name; with FALSE only a copy is written and the document keeps its
// path.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName != nullptr ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            // Suggest the title, without characters a file name cannot have.
            newName = m_strTitle;
            // Runs from the end so that a deletion does not move characters still to be checked:
            // "a:b?" becomes "ab".
            for (int i = newName.GetLength() - 1; i >= 0; --i) {
                if (strchr("\\/:*?\"<>|", newName[i]) != nullptr)
                    newName.Delete(i);
            }
            CString strExt;
            if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(strExt, CDocTemplate::filterExt)
                && !strExt.IsEmpty()) {
                int nSemi = strExt.Find(';');
                // Uses the first pattern of the template's filter and drops the star:
                // "*.txt;*.text" gives ".txt", so the title "Notes" is suggested as "Notes.txt".
                if (nSemi >= 0)
                    strExt = strExt.Left(nSemi);
                if (strExt[0] == '*')
                    strExt = strExt.Mid(1);
                newName += strExt;
            }
        }
        CWinApp* pApp = AfxGetApp();
        if (pApp == nullptr
            || !pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument((LPCTSTR)newName))
        return FALSE;
    // The name changes only after a successful save, so a failed one leaves path and title as they
    // were.
    if (bReplace)
        SetPathName((LPCTSTR)newName);
    return TRUE;
}

// Destroys the frames and views, empties the document and deletes it if it is set to do so. A
// caller must not use the document afterwards.
void CDocument::OnCloseDocument()
{
    // Views go with their frames; the document stays until they are gone.
    BOOL bAutoDelete = m_bAutoDelete;
    // Destroying the last view ends in OnChangedViewList, which would close and delete the
    // document in the middle of this loop if the flag were still set.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* pView = (CView*)m_viewList.GetHead();
        // Destroying one frame can take several views with it, so the loop starts from the head of
        // the list each time instead of holding a position.
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(pView->GetParentFrame());
        if (pFrame != nullptr) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // A view that did not go with its window is let go here.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    // The restored flag decides. A document that is not deleted stays behind empty and can be used
    // again.
    if (m_bAutoDelete)
        delete this;
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // The document may be deleted by this call, so nothing follows it.
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    // A null path makes DoSave ask for a name, even when the document already has one.
    DoSave(nullptr);
}
