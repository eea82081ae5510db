// An SDI application under test: template, document, view and frame,
// command routing through them, saving and opening through CArchive.
#include <afxwin.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "doc_test_res.h"
#include "platform/afx/testing/afxtest.h"

#include <deque>
#include <string>
#include <vector>

namespace doctest {

// Runs a small SDI application inside the test process and checks how it creates its document,
// view and frame, routes commands, and opens, saves and closes files. Command handlers append a
// name to this shared log, so its order is the routing order. CDocApp answers message boxes and
// file dialogs from queues and records the prompts. The fixture clears the log and registers the
// template, after which a test must create a document before it uses the frame or view. A separate
// document and file class at the end cover a close that throws.
std::vector<std::string> g_log;

// Stores a length-prefixed text followed by a four-byte integer, small enough for the tests to
// compare whole files byte by byte.
class CTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CTestDoc)
public:
    CString m_strText;
    int m_nValue = 0;
    // Makes storing fail halfway. DeleteContents does not reset it, so a test that sets it has to
    // clear it again.
    BOOL m_bFailStore = FALSE;

    // The SDI template reuses one document object, so whatever is not reset here would leak from
    // the old document into the next.
    void DeleteContents() override
    {
        m_strText.Empty();
        m_nValue = 0;
    }
    void Serialize(CArchive& ar) override
    {
        // The simulated disk-full error comes after the text and before the value, so part of the
        // data has already gone to the archive when the save breaks off.
        if (ar.IsStoring()) {
            ar << m_strText;
            if (m_bFailStore)
                AfxThrowFileException(CFileException::diskFull);
            ar << m_nValue;
        } else {
            ar >> m_strText >> m_nValue;
            // The check runs after both members are assigned. A refused file has therefore already
            // changed the document, and the contents must be cleared afterwards.
            if (m_nValue < 0)
                AfxThrowArchiveException(CArchiveException::badSchema);
        }
    }
    afx_msg void OnDocCmd() { g_log.push_back("doc"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
ON_COMMAND(ID_TEST_DOCCMD, OnDocCmd)
END_MESSAGE_MAP()

class CTestView : public CView
{
    DECLARE_DYNCREATE(CTestView)
public:
    // Goes up once per document shown, so it tells a reused view (2 after a second File New) from
    // a new one (1).
    int m_nInitialUpdates = 0;
    int m_nUpdates = 0;
    LPARAM m_lastHint = 0;

    // The cast relies on the template pairing this view class with CTestDoc.
    CTestDoc* GetDoc() const { return static_cast<CTestDoc*>(GetDocument()); }
    void OnDraw(CDC* pDC) override
    {
        CTestDoc* pDoc = GetDoc();
        if (pDoc != nullptr)
            pDC->TextOut(4, 4, pDoc->m_strText);
    }
    void OnInitialUpdate() override
    {
        ++m_nInitialUpdates;
        CView::OnInitialUpdate();
    }
    // Counts every update, including those raised by the initial update; tests therefore compare
    // against a count taken beforehand.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        ++m_nUpdates;
        m_lastHint = lHint;
        CView::OnUpdate(pSender, lHint, pHint);
    }
    afx_msg void OnViewCmd() { g_log.push_back("view"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
ON_COMMAND(ID_TEST_VIEWCMD, OnViewCmd)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CTestFrame)
public:
    afx_msg void OnFrameCmd() { g_log.push_back("frame"); }
    // The view's command handled here too: the view comes first.
    afx_msg void OnViewCmdInFrame() { g_log.push_back("frame-view"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_COMMAND(ID_TEST_FRAMECMD, OnFrameCmd)
ON_COMMAND(ID_TEST_VIEWCMD, OnViewCmdInFrame)
END_MESSAGE_MAP()

class CDocApp : public CWinApp
{
public:
    CDocApp() : CWinApp(_T("VELK Test")) {}
    std::deque<int> answers; // for message boxes, in order
    std::vector<std::string> prompts;
    std::deque<std::string> fileNames; // for file dialogs

    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        prompts.push_back(lpszPrompt);
        // An unexpected question is answered with cancel, but its prompt is still recorded, so a
        // test can notice it through the count.
        if (answers.empty())
            return IDCANCEL;
        int n = answers.front();
        answers.pop_front();
        return n;
    }
    BOOL DoPromptFileName(CString& fileName, UINT, DWORD, BOOL, CDocTemplate*) override
    {
        // An empty queue acts like a file dialog that the user cancelled.
        if (fileNames.empty())
            return FALSE;
        fileName = fileNames.front().c_str();
        fileNames.pop_front();
        return TRUE;
    }
    afx_msg void OnAppCmd() { g_log.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

// ID_FILE_OPEN is left out on purpose of the menu check, which expects that item to be greyed.
// Mapping it here would break that test.
BEGIN_MESSAGE_MAP(CDocApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_TEST_APPCMD, OnAppCmd)
END_MESSAGE_MAP()

} // namespace doctest

namespace {

using namespace doctest;

// The result ends in a backslash so callers can append a file name directly. If the folder already
// exists, CreateDirectory merely fails and the folder is used as it is.
std::string TempDir()
{
    char szTemp[MAX_PATH];
    ::GetTempPath(MAX_PATH, szTemp);
    std::string dir = std::string(szTemp) + "velk_doc_test\\";
    ::CreateDirectory(dir.c_str(), nullptr);
    return dir;
}

// A file that cannot be opened and an empty file both give an empty vector. Reading goes on in
// blocks of 4096 bytes until a read returns nothing.
std::vector<BYTE> ReadAll(const std::string& path)
{
    std::vector<BYTE> bytes;
    HANDLE h = ::CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    BYTE buf[4096];
    DWORD n = 0;
    while (::ReadFile(h, buf, sizeof(buf), &n, nullptr) && n > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    ::CloseHandle(h);
    return bytes;
}

// CREATE_ALWAYS empties an existing file first, so no bytes of an earlier, longer version remain.
void WriteAll(const std::string& path, const std::vector<BYTE>& bytes)
{
    HANDLE h = ::CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    ::CloseHandle(h);
}

// The pattern is appended to the folder as it stands, so the folder needs its trailing backslash.
// FindFirstFile already delivers the first match, hence the count before each FindNextFile.
int CountFiles(const std::string& dir, const char* pattern)
{
    WIN32_FIND_DATA fd;
    HANDLE h = ::FindFirstFile((dir + pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do
        ++n;
    while (::FindNextFile(h, &fd));
    ::FindClose(h);
    return n;
}

std::string WindowText(CWnd* pWnd)
{
    CString s;
    pWnd->GetWindowText(s);
    // The characters are copied into the std::string before the local CString is destroyed.
    return (LPCTSTR)s;
}

// Sets up the application the way WinMain would, and takes it down.
class DocAppTest : public ::testing::Test
{
protected:
    CDocApp app;
    CSingleDocTemplate* pTemplate = nullptr;

    void SetUp() override
    {
        g_log.clear();
        // A writable array, since AfxWinInit takes the command line as a non-const pointer.
        char szCmd[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, szCmd, SW_SHOWNOACTIVATE));
        // Nothing in the fixture deletes the template: once added, it belongs to the application.
        pTemplate = new CSingleDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                           RUNTIME_CLASS(CTestView));
        app.AddDocTemplate(pTemplate);
    }
    void TearDown() override
    {
        // Some tests have already closed the frame, which leaves this pointer null.
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        // The main frame's end asked the thread to quit.
        MSG msg;
        // A WM_QUIT left in the queue would be seen by the next test on the same thread.
        while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
    }
    // Returns null when no document is open. An SDI template has at most one, so the first is the
    // one.
    CTestDoc* Doc()
    {
        POSITION pos = pTemplate->GetFirstDocPosition();
        return pos != nullptr ? static_cast<CTestDoc*>(pTemplate->GetNextDoc(pos)) : nullptr;
    }
    CTestFrame* Frame() { return static_cast<CTestFrame*>(app.m_pMainWnd); }
    // Needs an existing main frame, as the frame pointer is used without a check.
    CTestView* View() { return static_cast<CTestView*>(Frame()->GetActiveView()); }
};

} // namespace

TEST_F(DocAppTest, NewDocumentMakesFrameViewAndRoutesCommands)
{
    // A default CCommandLineInfo asks for a new file, so this takes the path of a program started
    // without arguments. The temporary lives until the whole expression has been evaluated.
    ASSERT_TRUE(app.ProcessShellCommand(*std::make_unique<CCommandLineInfo>()));
    CTestDoc* pDoc = Doc();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsKindOf(RUNTIME_CLASS(CTestFrame)));
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(View()->GetDocument(), pDoc);
    EXPECT_EQ(Frame()->GetActiveDocument(), pDoc);
    EXPECT_EQ(View()->GetParentFrame(), Frame());
    EXPECT_EQ(View()->m_nInitialUpdates, 1);
    EXPECT_EQ(pDoc->GetTitle(), CString("Messung"));
    EXPECT_EQ(WindowText(Frame()), "Messung - VELK Test");
    EXPECT_TRUE(Frame()->IsWindowVisible());
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);

    // View, document, frame, application, in this order.
    for (UINT id : {ID_TEST_VIEWCMD, ID_TEST_DOCCMD, ID_TEST_FRAMECMD, ID_TEST_APPCMD, ID_TEST_NOHANDLER})
        Frame()->SendMessage(WM_COMMAND, id);
    // Five commands were sent but four entries appear, because the last has no handler. The
    // absence of "frame-view" shows that routing stops at the view, the first handler found.
    EXPECT_EQ(g_log, (std::vector<std::string>{"view", "doc", "frame", "app"}));

    // The menu: items without any handler are disabled when it opens.
    HMENU hFile = ::GetSubMenu(::GetMenu(Frame()->m_hWnd), 0);
    ASSERT_NE(hFile, nullptr);
    // Sends what Windows sends when a menu opens; this makes the frame update the state of each
    // item.
    Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)hFile, 0);
    auto isGrayed = [&](UINT id) { return (::GetMenuState(hFile, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    EXPECT_TRUE(isGrayed(ID_TEST_NOHANDLER));
    EXPECT_FALSE(isGrayed(ID_TEST_VIEWCMD));
    EXPECT_FALSE(isGrayed(ID_FILE_NEW));
    EXPECT_FALSE(isGrayed(ID_FILE_SAVE));     // the document's
    EXPECT_TRUE(isGrayed(ID_FILE_OPEN));      // not mapped by this application
    EXPECT_TRUE(isGrayed(ID_FILE_MRU_FILE1)); // no recent-file list
    EXPECT_FALSE(isGrayed(ID_APP_EXIT));      // the application's own

    // Hints reach every view but the sender.
    int nUpdates = View()->m_nUpdates;
    pDoc->UpdateAllViews(nullptr, 77);
    EXPECT_EQ(View()->m_nUpdates, nUpdates + 1);
    EXPECT_EQ(View()->m_lastHint, 77);
    // With the view as sender it is skipped, so the count stays where hint 77 left it.
    pDoc->UpdateAllViews(View(), 78);
    EXPECT_EQ(View()->m_nUpdates, nUpdates + 1);
}

TEST_F(DocAppTest, SaveWritesTheArchiveAndOpenReadsItBack)
{
    std::string dir = TempDir();
    std::string path = dir + "probe.vtm";
    ::DeleteFile(path.c_str());
    // Creates the list of four recent files that is checked after the save.
    app.LoadStdProfileSettings(4);

    app.OnFileNew();
    CTestDoc* pDoc = Doc();
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_strText = "Grüße";
    pDoc->m_nValue = 0x1234;
    pDoc->SetModifiedFlag();

    // Save: asks for the name, writes, takes the name as the title.
    app.fileNames.push_back(path);
    // The document has no path yet, so a plain Save must ask for one and takes it from the queue.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_FALSE(pDoc->IsModified());
    // The length 5, then "Grüße" in the ANSI code page with one byte per character (0xFC for ü,
    // 0xDF for ß), then 0x1234 as four bytes with the lowest first.
    EXPECT_EQ(ReadAll(path), (std::vector<BYTE>{0x05, 'G', 'r', 0xFC, 0xDF, 'e', 0x34, 0x12, 0x00, 0x00}));
    // Counts leftovers of a save that writes to a temporary file first.
    EXPECT_EQ(CountFiles(dir, "*.tmp"), 0);
    EXPECT_EQ(pDoc->GetTitle(), CString("probe.vtm"));
    EXPECT_EQ(WindowText(Frame()), "probe.vtm - VELK Test");
    EXPECT_EQ(pDoc->GetPathName().CompareNoCase(path.c_str()), 0);
    EXPECT_EQ((*app.m_pRecentFileList)[0].CompareNoCase(path.c_str()), 0);

    // A new document reuses the one document and its frame.
    CWnd* pFrame = Frame();
    app.OnFileNew();
    EXPECT_EQ(Doc(), pDoc);
    EXPECT_EQ(Frame(), pFrame);
    EXPECT_TRUE(pDoc->m_strText.IsEmpty());
    EXPECT_EQ(WindowText(Frame()), "Messung - VELK Test");
    // The same view object was kept and initialised a second time.
    EXPECT_EQ(View()->m_nInitialUpdates, 2);

    // Open reads it back.
    EXPECT_EQ(app.OpenDocumentFile(path.c_str()), pDoc);
    EXPECT_EQ(pDoc->m_strText, CString("Grüße"));
    EXPECT_EQ(pDoc->m_nValue, 0x1234);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(WindowText(Frame()), "probe.vtm - VELK Test");
    // Neither the new document nor the open had unsaved changes to ask about.
    EXPECT_TRUE(app.prompts.empty());

    // Opening the open document again changes nothing.
    pDoc->m_nValue = 5;
    EXPECT_EQ(app.OpenDocumentFile(path.c_str()), pDoc);
    EXPECT_EQ(pDoc->m_nValue, 5);
    ::DeleteFile(path.c_str());
}

TEST_F(DocAppTest, FileExitClosesTheMainFrameThroughItsClose)
{
    app.OnFileNew();
    // The window handle is kept because the frame object cannot be asked once it is destroyed.
    HWND hFrame = Frame()->m_hWnd;
    Doc()->SetModifiedFlag();
    // The close asks first: cancel keeps the frame.
    app.answers = {IDCANCEL};
    ::SendMessage(hFrame, WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_TRUE(::IsWindow(hFrame));
    EXPECT_EQ(app.prompts.size(), 1u);
    // "No" discards the changes and lets the close go on, without any file name being asked for.
    app.answers = {IDNO};
    ::SendMessage(hFrame, WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(DocAppTest, BadFilesAreReportedAndLoseNothing)
{
    std::string dir = TempDir();
    std::string good = dir + "good.vtm";
    std::string bad = dir + "bad.vtm";
    std::string missing = dir + "missing.vtm";
    ::DeleteFile(missing.c_str());
    // Negative value: refused by the document; and a cut-off file.
    WriteAll(bad, {0x03, 'a', 'b', 'c', 0xFF, 0xFF, 0xFF, 0xFF});
    std::string cut = dir + "cut.vtm";
    // Announces five characters but holds two, so the archive runs out of data within the text.
    WriteAll(cut, {0x05, 'a', 'b'});

    app.OnFileNew();
    CTestDoc* pDoc = Doc();
    pDoc->m_strText = "ungesichert";
    pDoc->SetModifiedFlag();

    // Missing file: the user is told; the document is untouched (after
    // the question whether to save, answered "no").
    app.answers = {IDNO, IDOK};
    EXPECT_EQ(app.OpenDocumentFile(missing.c_str()), nullptr);
    ASSERT_EQ(app.prompts.size(), 2u);
    EXPECT_EQ(app.prompts[0], "Änderungen in Messung speichern?");
    EXPECT_EQ(app.prompts[1], "Die Datei " + missing + " wurde nicht gefunden.");
    // The file has to be found missing before the old contents are discarded; otherwise the
    // unsaved text would be gone.
    EXPECT_EQ(pDoc->m_strText, CString("ungesichert"));
    EXPECT_TRUE(pDoc->IsModified());

    // Invalid contents: reported, and the program carries on with a new document.
    for (const std::string& path : {bad, cut}) {
        SCOPED_TRACE(path);
        app.prompts.clear();
        // Without unsaved changes there is no save question, so the format message is the single
        // prompt expected.
        pDoc->SetModifiedFlag(FALSE);
        app.answers = {IDOK};
        EXPECT_EQ(app.OpenDocumentFile(path.c_str()), nullptr);
        ASSERT_EQ(app.prompts.size(), 1u);
        EXPECT_EQ(app.prompts[0], "Die Datei " + path + " hat kein gültiges Format.");
        EXPECT_EQ(Doc(), pDoc);
        EXPECT_TRUE(pDoc->m_strText.IsEmpty());
        // The document must not stay tied to the refused file, or the next Save would overwrite
        // it.
        EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
        EXPECT_EQ(WindowText(Frame()), "Messung - VELK Test");
    }

    // A failed save keeps the old file as it was and leaves nothing behind.
    std::vector<BYTE> old = {0x02, 'o', 'k', 0x01, 0x00, 0x00, 0x00};
    WriteAll(good, old);
    ASSERT_EQ(app.OpenDocumentFile(good.c_str()), pDoc);
    // Differs from the old file in content and length, so any write into the original would show
    // in the comparison.
    pDoc->m_strText = "neu und länger";
    pDoc->m_bFailStore = TRUE;
    pDoc->SetModifiedFlag();
    app.prompts.clear();
    app.answers = {IDOK};
    EXPECT_FALSE(pDoc->DoFileSave());
    EXPECT_EQ(ReadAll(good), old);
    EXPECT_EQ(CountFiles(dir, "*.tmp"), 0);
    // The changes are still unsaved after the failure, and the flag must keep saying so.
    EXPECT_TRUE(pDoc->IsModified());
    ASSERT_EQ(app.prompts.size(), 1u);
    pDoc->m_bFailStore = FALSE;
    pDoc->SetModifiedFlag(FALSE);
    for (const std::string& p : {good, bad, cut})
        ::DeleteFile(p.c_str());
}

TEST_F(DocAppTest, ClosingAsksToSaveAModifiedDocument)
{
    std::string path = TempDir() + "close.vtm";
    ::DeleteFile(path.c_str());
    app.OnFileNew();
    CTestDoc* pDoc = Doc();
    pDoc->m_strText = "x";
    pDoc->SetModifiedFlag();
    HWND hFrame = Frame()->m_hWnd;

    // Cancel: everything stays.
    app.answers = {IDCANCEL};
    ::SendMessage(hFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(hFrame));
    EXPECT_EQ(Doc(), pDoc);
    // ASSERT rather than EXPECT, because the next line indexes the list.
    ASSERT_EQ(app.prompts.size(), 1u);
    EXPECT_EQ(app.prompts[0], "Änderungen in Messung speichern?");

    // Yes: saved under the chosen name, then closed with its document.
    app.answers = {IDYES};
    // The document is untitled, so "yes" leads on to the file dialog, which takes this name.
    app.fileNames = {path};
    ::SendMessage(hFrame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(Doc(), nullptr);
    EXPECT_EQ(ReadAll(path), (std::vector<BYTE>{0x01, 'x', 0, 0, 0, 0}));
    MSG msg;
    // Closing the main frame posted WM_QUIT. Taking it out here also leaves the queue empty for
    // the next test.
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    ::DeleteFile(path.c_str());
}

namespace doctest {

// A file whose close fails after the handle is gone: the document releases
// it once and reports the failure.
int g_nCloseFailFiles = 0;
// The counter holds the number of live objects: up in the constructor, down in the destructor.
// Zero after an operation proves that the file was deleted, and a second delete would push it
// below zero.
class CCloseFailFile : public CFile
{
public:
    CCloseFailFile() { g_nCloseFailFiles++; }
    ~CCloseFailFile() override { g_nCloseFailFiles--; }
    void Close() override
    {
        // The real close comes first, so the handle is already released when the exception leaves
        // and the base destructor has nothing left to close.
        CFile::Close();
        AfxThrowFileException(CFileException::hardIO);
    }
};

// Hands the failing file to the normal save and load code through GetFile, and counts the reports
// instead of showing them.
class CCloseFailDoc : public CDocument
{
public:
    int m_nReports = 0;
    // The caller takes over the returned object. If opening fails, the file is deleted here and
    // null is returned, with the reason left in pError.
    CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) override
    {
        CCloseFailFile* pFile = new CCloseFailFile;
        if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
            delete pFile;
            return nullptr;
        }
        return pFile;
    }
    void Serialize(CArchive& ar) override
    {
        BYTE b = 7;
        if (ar.IsStoring())
            ar << b;
        else
            ar >> b;
    }
    void ReportSaveLoadException(LPCTSTR, CException*, BOOL, UINT) override { m_nReports++; }
};

TEST(DocFile, AFileWhoseCloseFailsIsReleasedOnceAndTheFailureReported)
{
    char szDir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szDir);
    const std::string path = std::string(szDir) + "afx_closefail.bin";
    ::DeleteFileA(path.c_str());
    CCloseFailDoc doc;
    // The byte is written without trouble; the throwing Close alone must turn the save into a
    // failure.
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(doc.m_nReports, 1);
    EXPECT_EQ(g_nCloseFailFiles, 0);
    // A file to open: written without the failing close.
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        const BYTE b = 7;
        f.Write(&b, 1);
    }
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    // One more report than after the save: the load's failing close is also reported exactly once.
    EXPECT_EQ(doc.m_nReports, 2);
    EXPECT_EQ(g_nCloseFailFiles, 0);
    ::DeleteFileA(path.c_str());
}

} // namespace doctest
