// Document templates and the document manager.
#include <afxwin.h>

/////////////////////////////////////////////////////////////////////////////
// CDocTemplate

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass),
      m_bAutoDelete(TRUE)
{}

CDocTemplate::~CDocTemplate()
{}

// The strings are read once: after a successful load the member is no longer empty and later calls
// do nothing, while a failed load leaves it empty and is tried again on the next call.
// CDocManager::AddDocTemplate calls this before listing a template, because GetDocString reads the
// member without loading it.
void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    return AfxExtractSubString(rString, (LPCTSTR)m_strDocStrings, (int)index);
}

// The base class keeps just the back pointer from the document to its template. Storing the
// document is left to the derived class, whose override calls this one as well.
void CDocTemplate::AddDocument(CDocument* pDoc)
{
    ASSERT(pDoc->m_pDocTemplate == nullptr);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    ASSERT(pDoc->m_pDocTemplate == this);
    pDoc->m_pDocTemplate = nullptr;
}

// Rates how well this template suits a path, for CDocManager::OpenDocumentFile to compare. A
// document already open under that path wins over any extension test and is handed back in
// rpDocMatch, which is null for the other results. A path with no matching extension still yields
// yesAttemptForeign rather than a refusal, so a lone template accepts files of other types.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc->GetPathName().CompareNoCase(lpszPathName) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    // The extension list is ".a" or ".a;.b" (a leading '*' is allowed).
    CString strFilterExt;
    if (GetDocString(strFilterExt, filterExt) && !strFilterExt.IsEmpty()) {
        LPCTSTR lpszDot = strrchr(lpszPathName, '.');
        LPCTSTR lpszSlash = strrchr(lpszPathName, '\\');
        // A dot counts as the start of an extension only if it comes after the last backslash. In
        // "C:\v1.2\readme" the last dot belongs to the folder, so the extension test is skipped.
        if (lpszDot != nullptr && (lpszSlash == nullptr || lpszDot > lpszSlash)) {
            for (int i = 0;; ++i) {
                CString strExt;
                if (!AfxExtractSubString(strExt, (LPCTSTR)strFilterExt, i, ';'))
                    break;
                strExt.Trim();
                if (!strExt.IsEmpty() && strExt[0] == '*')
                    strExt = strExt.Mid(1);
                // lpszDot includes the dot, as do the list entries. For "C:\docs\x.b" and the list
                // ".a;*.b", entry 0 fails, entry 1 loses its star and matches ".b".
                if (!strExt.IsEmpty() && strExt.CompareNoCase(lpszDot) == 0)
                    return yesAttemptNative;
            }
        }
    }
    return yesAttemptForeign;
}

// Builds the document from its runtime class and attaches it through AddDocument, so the derived
// template has recorded it before the caller sees it. Returns null if there is no class, creation
// fails or the object is not a CDocument.
CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == nullptr)
        return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    // The kind is checked before the static_cast below, which would not detect a wrong class
    // itself. Deleting a null pointer is harmless, so both failures share one path.
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete pObject;
        TRACE("The document class of the template cannot be created.\n");
        return nullptr;
    }
    CDocument* pDocument = static_cast<CDocument*>(pObject);
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (m_pFrameClass == nullptr)
        return nullptr;
    // The context carries the document, view class and template to the frame while LoadFrame runs.
    // It is a local object, so nothing may keep its address after this method returns.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;

    CObject* pObject = m_pFrameClass->CreateObject();
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete pObject;
        return nullptr;
    }
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(pObject);
    // A failed LoadFrame has deleted the frame (PostNcDestroy).
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document that refuses, so documents earlier in the walk may already have been
// saved when FALSE is returned.
BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

// The loop ends when GetFirstDocPosition returns null, so it relies on OnCloseDocument leading to
// RemoveDocument. Starting again from the first position avoids using a position that the close
// has made stale.
void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Each close removes the document from the list.
    for (POSITION pos = GetFirstDocPosition(); pos != nullptr; pos = GetFirstDocPosition()) {
        CDocument* pDoc = GetNextDoc(pos);
        BOOL bAutoDelete = pDoc->m_bAutoDelete;
        pDoc->m_bAutoDelete = TRUE; // goes for sure
        (void)bAutoDelete;
        pDoc->OnCloseDocument();
    }
}

/////////////////////////////////////////////////////////////////////////////
// CSingleDocTemplate

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(nullptr)
{}

// An open document is closed here rather than in the base destructor, since m_pOnlyDoc and this
// class's RemoveDocument are gone by the time the base destructor runs.
CSingleDocTemplate::~CSingleDocTemplate()
{
    if (m_pOnlyDoc != nullptr) {
        CDocument* pDoc = m_pOnlyDoc;
        pDoc->m_bAutoDelete = TRUE;
        pDoc->OnCloseDocument();
    }
}

// The position is a mere marker: 1 stands for the one document and null for none. It must never be
// dereferenced; GetNextDoc compares it with 1 and then sets it to null, so the usual position loop
// runs at most once.
POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    return m_pOnlyDoc == nullptr ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* pDoc = rPos == reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1)) ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    ASSERT(m_pOnlyDoc == nullptr);
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

// The argument must be the stored document. Clearing m_pOnlyDoc makes GetFirstDocPosition return
// null, which ends CloseAllDocuments, and lets OpenDocumentFile create a new document next time.
void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    ASSERT(m_pOnlyDoc == pDoc);
    CDocTemplate::RemoveDocument(pDoc);
    m_pOnlyDoc = nullptr;
}

// The title comes from the template string, then from the AFX_IDS_UNTITLED resource, then from the
// literal, so it is set even when no resources can be loaded.
void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    if (!GetDocString(strDocName, docName) || strDocName.IsEmpty()) {
        if (!strDocName.LoadString(AFX_IDS_UNTITLED))
            strDocName = "Untitled";
    }
    pDocument->SetTitle((LPCTSTR)strDocName);
}

// Opens a file, or starts an empty document if the path is null, reusing the existing document and
// its frame where there are any. It first secures a document and a frame, then fills the document,
// and finally shows the frame. bCreated records whether the document was made by this call, which
// decides what a failure may destroy.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = nullptr;
    CFrameWnd* pFrame = nullptr;
    BOOL bCreated = FALSE;

    if (m_pOnlyDoc != nullptr) {
        // The one document is reused.
        pDocument = m_pOnlyDoc;
        if (!pDocument->SaveModified())
            return nullptr;
        // The frame is found through the first view. A reused document without views leaves pFrame
        // null and gets a new frame below.
        POSITION pos = pDocument->GetFirstViewPosition();
        if (pos != nullptr)
            pFrame = static_cast<CFrameWnd*>(pDocument->GetNextView(pos)->GetParentFrame());
    } else {
        pDocument = CreateNewDocument();
        if (pDocument == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        bCreated = TRUE;
    }

    if (pFrame == nullptr) {
        BOOL bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE; // not deleted while its frame is made
        pFrame = CreateNewFrame(pDocument, nullptr);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (pFrame == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            if (bCreated)
                delete pDocument;
            return nullptr;
        }
    }

    if (lpszPathName == nullptr) {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            if (bCreated)
                pFrame->DestroyWindow(); // takes the document with it
            return nullptr;
        }
    } else {
        // The flag is cleared before loading so that it can tell afterwards whether a failed load
        // touched the contents. If a modified document meets a file that cannot be opened, the
        // flag stays FALSE and the saved TRUE is put back; if OnOpenDocument left it set, the old
        // contents count as lost.
        BOOL bWasModified = pDocument->IsModified();
        pDocument->SetModifiedFlag(FALSE);
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            if (bCreated) {
                pFrame->DestroyWindow();
            } else if (!pDocument->IsModified()) {
                // The file was not read: the document is as it was.
                pDocument->SetModifiedFlag(bWasModified);
            } else {
                // The old contents are gone: carry on with a new document.
                SetDefaultTitle(pDocument);
                if (!pDocument->OnNewDocument())
                    pFrame->DestroyWindow();
                else
                    pFrame->OnUpdateFrameTitle(TRUE);
            }
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }

    CWinThread* pThread = AfxGetThread();
    if (bCreated && pThread != nullptr && pThread->m_pMainWnd == nullptr)
        pThread->m_pMainWnd = pFrame;
    // The frame's initial update comes after the document has been filled, so the views start from
    // the loaded data.
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

/////////////////////////////////////////////////////////////////////////////
// CDocManager

IMPLEMENT_DYNAMIC(CDocManager, CObject)

BOOL CDocManager::bStaticInit = TRUE;

CDocManager::CDocManager()
{}

// Templates with m_bAutoDelete set are owned by the manager and deleted here; the others are just
// dropped from the list and remain their creator's concern.
CDocManager::~CDocManager()
{
    while (!m_templateList.IsEmpty()) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.RemoveHead();
        if (pTemplate->m_bAutoDelete)
            delete pTemplate;
    }
}

// Null is ignored. A template must be added once only, since the destructor deletes each listed
// pointer that has m_bAutoDelete set.
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate == nullptr)
        return;
    ASSERT(m_templateList.Find(pTemplate) == nullptr);
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

int CDocManager::GetDocumentCount()
{
    int nCount = 0;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        for (POSITION pos2 = pTemplate->GetFirstDocPosition(); pos2 != nullptr;) {
            // The call is made for its side effect of advancing pos2; the returned document is not
            // needed.
            pTemplate->GetNextDoc(pos2);
            ++nCount;
        }
    }
    return nCount;
}

BOOL CDocManager::SaveAllModified()
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

// Expands the name to a full path, asks the templates to rate it, then activates the document
// already open or lets the best template load the file. The full path matters because MatchDocType
// compares it as text with the paths of open documents.
CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (lpszFileName == nullptr || *lpszFileName == 0) {
        AfxMessageBox(AFX_IDP_INVALID_FILENAME);
        return nullptr;
    }
    char szPath[MAX_PATH * 2];
    LPSTR pFilePart = nullptr;
    DWORD n = ::GetFullPathName(lpszFileName, sizeof(szPath), szPath, &pFilePart);
    // GetFullPathName returns 0 on failure and the required size if the buffer is too small, so a
    // result of sizeof(szPath) or more means szPath was not filled.
    if (n == 0 || n >= sizeof(szPath)) {
        AfxMessageBox(AFX_IDP_INVALID_FILENAME);
        return nullptr;
    }

    CDocTemplate* pBestTemplate = nullptr;
    CDocument* pOpenDocument = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pDocMatch = nullptr;
        CDocTemplate::Confidence match = pTemplate->MatchDocType(szPath, pDocMatch);
        // Only a strictly better rating replaces the best so far, so on a tie the template added
        // first wins. With ratings foreign, native, native, the second template is chosen.
        if (match > bestMatch) {
            bestMatch = match;
            pBestTemplate = pTemplate;
            pOpenDocument = pDocMatch;
        }
        if (match == CDocTemplate::yesAlreadyOpen)
            break;
    }

    if (pOpenDocument != nullptr) {
        // Already open: bring its frame forward.
        POSITION pos = pOpenDocument->GetFirstViewPosition();
        if (pos != nullptr) {
            CView* pView = pOpenDocument->GetNextView(pos);
            if (CFrameWnd* pFrame = static_cast<CFrameWnd*>(pView->GetParentFrame()))
                pFrame->ActivateFrame();
        }
        return pOpenDocument;
    }
    if (pBestTemplate == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return pBestTemplate->OpenDocumentFile(szPath);
}

void CDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty()) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return;
    }
    // New documents come from the template added first; the null path tells it to start an empty
    // document.
    CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetHead();
    pTemplate->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen()
{
    CString newName;
    CWinApp* pApp = AfxGetApp();
    BOOL bOk =
        pApp != nullptr
            ? pApp->DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)
            : DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr);
    if (!bOk)
        return;
    // With an application object the request goes through it, so a derived application's
    // OpenDocumentFile is honoured; the manager's own method is used otherwise.
    if (pApp != nullptr)
        pApp->OpenDocumentFile((LPCTSTR)newName);
    else
        OpenDocumentFile((LPCTSTR)newName);
}

// Appends "name\0pattern\0" for one template to the filter.
static void AfxAppendFilterSuffix(CString& filter, OPENFILENAME& ofn, CDocTemplate* pTemplate, CString* pstrDefaultExt)
{
    // The parts are joined with '|' here, and DoPromptFileName later turns each '|' into a null
    // character. A template lacking an extension or a filter name adds no entry.
    CString strFilterExt, strFilterName;
    if (!pTemplate->GetDocString(strFilterExt, CDocTemplate::filterExt) || strFilterExt.IsEmpty()
        || !pTemplate->GetDocString(strFilterName, CDocTemplate::filterName) || strFilterName.IsEmpty())
        return;
    CString strPattern;
    for (int i = 0;; ++i) {
        CString strExt;
        if (!AfxExtractSubString(strExt, (LPCTSTR)strFilterExt, i, ';'))
            break;
        strExt.Trim();
        if (strExt.IsEmpty())
            continue;
        if (strExt[0] == '*')
            strExt = strExt.Mid(1);
        // nMaxCustFilter serves as a count of the entries added so far, and nFilterIndex is
        // 1-based. If the first entry supplies the default, the index is 0 + 1 = 1. For ".a;.b"
        // the default becomes "a" and the pattern "*.a;*.b".
        if (pstrDefaultExt != nullptr && pstrDefaultExt->IsEmpty()) {
            *pstrDefaultExt = strExt.Mid(1); // without the dot
            ofn.nFilterIndex = ofn.nMaxCustFilter + 1;
        }
        if (!strPattern.IsEmpty())
            strPattern += ';';
        strPattern += '*';
        strPattern += strExt;
    }
    filter += strFilterName;
    filter += '|';
    filter += strPattern;
    filter += '|';
    ofn.nMaxCustFilter++;
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate)
{
    OPENFILENAME ofn = {};
    ofn.lStructSize = sizeof(ofn);
    CWnd* pMainWnd = AfxGetMainWnd();
    ofn.hwndOwner = pMainWnd->GetSafeHwnd();
    CString title;
    title.LoadString(nIDSTitle);
    CString strFilter, strDefault;
    if (pTemplate != nullptr) {
        AfxAppendFilterSuffix(strFilter, ofn, pTemplate, &strDefault);
    } else {
        for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;)
            AfxAppendFilterSuffix(strFilter, ofn, GetNextDocTemplate(pos),
                                  strDefault.IsEmpty() ? &strDefault : nullptr);
    }
    CString allFilter;
    if (!allFilter.LoadString(AFX_IDS_ALLFILTER))
        allFilter = "*.*";
    strFilter += allFilter;
    // The dialog expects pairs of strings ended by an extra null. The closing "||" becomes two
    // null characters: one ends "*.*", the other ends the list.
    strFilter += "|*.*||";
    strFilter.Replace('|', '\0');

    char szFile[MAX_PATH * 2] = {};
    lstrcpyn(szFile, (LPCTSTR)fileName, sizeof(szFile));
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = sizeof(szFile);
    ofn.lpstrFilter = (LPCTSTR)strFilter;
    // The field was borrowed as a counter while the filter was built. It must be zero again before
    // the call, because Windows reads it as the size of a custom filter buffer.
    ofn.nMaxCustFilter = 0;
    ofn.lpstrTitle = title.IsEmpty() ? nullptr : (LPCTSTR)title;
    ofn.lpstrDefExt = strDefault.IsEmpty() ? nullptr : (LPCTSTR)strDefault;
    ofn.Flags = lFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!bOpenFileDialog)
        ofn.Flags |= OFN_OVERWRITEPROMPT;
    BOOL bResult = bOpenFileDialog ? ::GetOpenFileName(&ofn) : ::GetSaveFileName(&ofn);
    // The caller's name is replaced only on success, so cancelling leaves fileName as it was.
    if (bResult)
        fileName = szFile;
    return bResult;
}
