// The document manager of the UI threads against a real single-document set-up
// under Wine: shell links to projects, opening without showing, and
// activating a project that is open already.
#include "TestUtil.h"
#include "base/LogoDLL.h"
#include "device/VELKModell.h"
#include "model/DocumentEx.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "platform/afx/testing/afxtest.h"

#include <afxwin.h>
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <memory>
#include <string>
#include <vector>

namespace docmgrtest {

class CMgrTestView : public CView
{
    DECLARE_DYNCREATE(CMgrTestView)
public:
    int m_nInitialUpdates = 0;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override
    {
        ++m_nInitialUpdates;
        CView::OnInitialUpdate();
    }
};
IMPLEMENT_DYNCREATE(CMgrTestView, CView)

class CMgrTestFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CMgrTestFrame)
};
IMPLEMENT_DYNCREATE(CMgrTestFrame, CFrameWnd)

// A template whose frame is a child of another window (as a frame inside the
// application's main window is).
class CKindTemplate : public CSingleDocTemplate
{
public:
    CKindTemplate(CWnd* pHaupt)
        : CSingleDocTemplate(0, RUNTIME_CLASS(CVELKDoc), RUNTIME_CLASS(CMgrTestFrame), RUNTIME_CLASS(CMgrTestView)),
          m_pHaupt(pHaupt)
    {}
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd*) override
    {
        CCreateContext context;
        context.m_pCurrentDoc = pDoc;
        context.m_pNewViewClass = m_pViewClass;
        context.m_pNewDocTemplate = this;
        auto* pFrame = new CMgrTestFrame;
        if (!pFrame->Create(NULL, _T("Kind"), WS_CHILD | WS_VISIBLE | WS_CAPTION, CRect(0, 0, 200, 150), m_pHaupt, NULL,
                            0, &context))
            return NULL;
        return pFrame;
    }
    CWnd* m_pHaupt;
};

class CMgrTestApp : public CWinApp
{
public:
    CMgrTestApp() : CWinApp(_T("VELK DocManager Test")) {}
    std::vector<std::string> prompts;
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        prompts.push_back(lpszPrompt);
        return IDOK;
    }
};

int KeineFrage(LPCTSTR, UINT)
{
    return IDNO;
}

// A shell link at strLink that points to strZiel, saved the way the shell does.
bool SchreibeVerknuepfung(const std::string& strLink, const std::string& strZiel)
{
    HRESULT hrInit = ::CoInitialize(NULL);
    bool bOK = false;
    IShellLinkA* pLink = NULL;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&pLink))) {
        IPersistFile* pFile = NULL;
        if (SUCCEEDED(pLink->SetPath(strZiel.c_str()))
            && SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile))) {
            WCHAR wsz[MAX_PATH];
            ::MultiByteToWideChar(CP_ACP, 0, strLink.c_str(), -1, wsz, MAX_PATH);
            bOK = SUCCEEDED(pFile->Save(wsz, TRUE));
            pFile->Release();
        }
        pLink->Release();
    }
    if (SUCCEEDED(hrInit))
        ::CoUninitialize();
    return bOK;
}

class DocManagerTest : public ::testing::Test
{
protected:
    CMgrTestApp app;
    CSingleDocTemplate* pTemplate = nullptr;
    std::unique_ptr<CVELKModell> pModell;
    std::string strRegKey;
    CDocManagerEx mgr;
    std::vector<std::string> dateien;

    void SetUp() override
    {
        char szCmd[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(NULL), NULL, szCmd, SW_SHOWNOACTIVATE));
        strRegKey = "VELKDocMgrTest-" + std::to_string(::GetCurrentProcessId());
        app.SetRegistryKey(strRegKey.c_str());
        pModell.reset(new CVELKModell);
        g_pVELKModell = pModell.get();
        g_ModelHooks.pfnMessageBox = KeineFrage;
        VELKSetLogoDLL(NULL);
    }
    void TearDown() override
    {
        mgr.m_templateList.RemoveAll();
        if (app.m_pMainWnd != NULL)
            app.m_pMainWnd->DestroyWindow();
        MSG msg;
        while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
        g_pVELKModell = NULL;
        pModell.reset();
        g_ModelHooks.pfnMessageBox = NULL;
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + strRegKey).c_str());
        for (const std::string& s : dateien)
            ::DeleteFileA(s.c_str());
        ::RemoveDirectoryA(TempPfad("").c_str());
    }
    // The usual template, known to the application and to the manager.
    void Vorlage(CSingleDocTemplate* p = NULL)
    {
        pTemplate = p != NULL ? p
                              : new CSingleDocTemplate(0, RUNTIME_CLASS(CVELKDoc), RUNTIME_CLASS(CMgrTestFrame),
                                                       RUNTIME_CLASS(CMgrTestView));
        app.AddDocTemplate(pTemplate);
        mgr.AddDocTemplate(pTemplate);
    }
    std::string Projektdatei(const char* pszName)
    {
        std::string s = TempPfad(pszName);
        SchreibeDatei(s, LadeBytes("can_v4.txt"));
        dateien.push_back(s);
        return s;
    }
    std::string Verknuepfung(const char* pszName, const std::string& strZiel)
    {
        std::string s = TempPfad(pszName);
        EXPECT_TRUE(SchreibeVerknuepfung(s, strZiel)) << s;
        dateien.push_back(s);
        return s;
    }
    CVELKDoc* Doc()
    {
        POSITION pos = pTemplate->GetFirstDocPosition();
        return pos != NULL ? static_cast<CVELKDoc*>(pTemplate->GetNextDoc(pos)) : NULL;
    }
    CMgrTestView* View()
    {
        CVELKDoc* pDoc = Doc();
        if (pDoc == NULL)
            return NULL;
        POSITION pos = pDoc->GetFirstViewPosition();
        return pos != NULL ? static_cast<CMgrTestView*>(pDoc->GetNextView(pos)) : NULL;
    }
    int Teilnehmer()
    {
        return Doc() != NULL && Doc()->GetDocDaten() != NULL
                   ? (int)Doc()->GetDocDaten()->GetTeilnehmerListe()->GetSize()
                   : -1;
    }
};

} // namespace docmgrtest

using namespace docmgrtest;

// A link is followed to its project: the project is read from the linked file
// and carries that file's name; the link and the file itself then find the
// open project without reading it again.
TEST_F(DocManagerTest, ShellLinkOpensTheLinkedProject)
{
    Vorlage();
    std::string strZiel = Projektdatei("ziel.velk");
    std::string strLink = Verknuepfung("Verweis auf ziel.velk.lnk", strZiel);
    ASSERT_NE(pTemplate->OpenDocumentFile(NULL), nullptr);
    ASSERT_EQ(Teilnehmer(), 0);

    CDocument* pDoc = mgr.OpenDocumentFile(("\"" + strLink + "\"").c_str(), TRUE);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc, Doc());
    EXPECT_EQ(pDoc->GetPathName().CompareNoCase(strZiel.c_str()), 0) << (LPCTSTR)pDoc->GetPathName();
    EXPECT_GT(Teilnehmer(), 0);
    EXPECT_TRUE(app.prompts.empty());

    Doc()->GetDocDaten()->SetSegmentname("nicht neu gelesen");
    EXPECT_EQ(mgr.OpenDocumentFile(strLink.c_str(), TRUE), pDoc);
    EXPECT_EQ(mgr.OpenDocumentFile(strZiel.c_str(), TRUE), pDoc);
    EXPECT_EQ(Doc()->GetDocDaten()->GetSegmentname(), CString("nicht neu gelesen"));
    EXPECT_TRUE(app.prompts.empty());
}

// A link that leads nowhere: one error message, the open project stays as it
// was (its data, its name), the link file is not touched.
TEST_F(DocManagerTest, BrokenShellLinkKeepsTheOpenProject)
{
    Vorlage();
    std::string strAktuell = Projektdatei("aktuell.velk");
    std::string strWeg = Projektdatei("weg.velk");
    std::string strOrdner = TempPfad("ordner");
    ::CreateDirectoryA(strOrdner.c_str(), NULL);
    // bLink: the link itself cannot be read (the manager's message); else the
    // target cannot be read (the project's own message).
    const struct
    {
        const char* pszName;
        std::string strLink;
        bool bLink;
    } faelle[] = {
        {"target deleted", Verknuepfung("weg.lnk", strWeg), false},
        {"target is a folder", Verknuepfung("ordner.lnk", strOrdner), false},
        {"no link inside",
         [&] {
             std::string s = TempPfad("kaputt.lnk");
             SchreibeDatei(s, {'L', 0, 0, 0, 0x01, 0x14, 0x02, 0x00, 0xFF, 0xFF});
             dateien.push_back(s);
             return s;
         }(),
         true},
        {"empty file",
         [&] {
             std::string s = TempPfad("leer.lnk");
             SchreibeDatei(s, {});
             dateien.push_back(s);
             return s;
         }(),
         true},
        {"link file missing", TempPfad("fehlt.lnk"), true},
    };
    ::DeleteFileA(strWeg.c_str());

    CVELKDoc* pDoc = static_cast<CVELKDoc*>(mgr.OpenDocumentFile(strAktuell.c_str(), TRUE));
    ASSERT_NE(pDoc, nullptr);
    CVELKDocDaten* pDaten = pDoc->GetDocDaten();
    const int nTeilnehmer = Teilnehmer();
    ASSERT_GT(nTeilnehmer, 0);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszName);
        const std::vector<BYTE> link = LiesDatei(f.strLink);
        app.prompts.clear();
        EXPECT_EQ(mgr.OpenDocumentFile(f.strLink.c_str(), TRUE), nullptr);
        ASSERT_EQ(app.prompts.size(), 1u);
        if (f.bLink)
            EXPECT_EQ(app.prompts[0], "Das Dokument konnte nicht geöffnet werden.");
        else
            EXPECT_FALSE(app.prompts[0].empty());
        ASSERT_EQ(Doc(), pDoc);
        EXPECT_EQ(pDoc->GetDocDaten(), pDaten);
        EXPECT_EQ(Teilnehmer(), nTeilnehmer);
        EXPECT_EQ(pDoc->GetPathName().CompareNoCase(strAktuell.c_str()), 0);
        EXPECT_EQ(LiesDatei(f.strLink), link);
    }
    ::RemoveDirectoryA(strOrdner.c_str());
}

// A name longer than a path can be is refused, not cut down to the name of
// another file; the longest possible name still opens.
TEST_F(DocManagerTest, OverlongNameIsRefusedNotCut)
{
    Vorlage();
    std::string strDir = TempPfad("");
    std::string strName(MAX_PATH - 1 - strDir.size() - 5, 'p');
    std::string strLang = Projektdatei((strName + ".velk").c_str());
    ASSERT_EQ(strLang.size(), (size_t)MAX_PATH - 1);
    ASSERT_FALSE(LiesDatei(strLang).empty());
    ASSERT_NE(pTemplate->OpenDocumentFile(NULL), nullptr);

    const std::string faelle[] = {strLang + ".bak", "\"" + strLang + ".bak\" /x", strLang + std::string(400, 'x')};
    for (const std::string& f : faelle) {
        SCOPED_TRACE(f.size());
        EXPECT_EQ(mgr.OpenDocumentFile(f.c_str(), TRUE), nullptr);
        EXPECT_TRUE(Doc()->GetPathName().IsEmpty());
        EXPECT_EQ(Teilnehmer(), 0);
    }
    CDocument* pDoc = mgr.OpenDocumentFile(("\"" + strLang + "\" /x").c_str(), TRUE);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetPathName().CompareNoCase(strLang.c_str()), 0);
    EXPECT_GT(Teilnehmer(), 0);
}

// No template takes the file: the framework's message and no document.
TEST_F(DocManagerTest, NoTemplateGivesTheCannotOpenMessage)
{
    std::string strPfad = Projektdatei("ohne.velk");
    EXPECT_EQ(mgr.OpenDocumentFile(strPfad.c_str(), TRUE), nullptr);
    ASSERT_EQ(app.prompts.size(), 1u);
    EXPECT_EQ(app.prompts[0], "Das Dokument konnte nicht geöffnet werden.");
}

// Without the make-visible flag the frame stays hidden and the views still get
// exactly one initial update; with it, the frame shows. The first open makes
// the frame, the second reuses it.
TEST_F(DocManagerTest, InitialUpdateOnceWithAndWithoutMakeVisible)
{
    Vorlage();
    std::string strA = Projektdatei("a.velk");
    std::string strB = Projektdatei("b.velk");
    const struct
    {
        BOOL bSichtbar;
        const std::string& strPfad;
        BOOL bFensterSichtbar;
    } faelle[] = {
        {FALSE, strA, FALSE},
        {FALSE, strB, FALSE},
        {TRUE, strA, TRUE},
        {FALSE, strB, TRUE},
    };
    int nVorher = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.strPfad + (f.bSichtbar ? " visible" : " hidden"));
        CDocument* pDoc = mgr.OpenDocumentFile(f.strPfad.c_str(), f.bSichtbar);
        ASSERT_NE(pDoc, nullptr);
        EXPECT_EQ(pDoc->GetPathName().CompareNoCase(f.strPfad.c_str()), 0);
        ASSERT_NE(View(), nullptr);
        EXPECT_EQ(View()->m_nInitialUpdates, nVorher + 1);
        nVorher = View()->m_nInitialUpdates;
        EXPECT_EQ(::IsWindowVisible(View()->GetParentFrame()->GetSafeHwnd()) != FALSE, f.bFensterSichtbar != FALSE);
    }
    EXPECT_TRUE(app.prompts.empty());

    // Open already: no further initial update, whatever the flag.
    EXPECT_NE(mgr.OpenDocumentFile(strB.c_str(), FALSE), nullptr);
    EXPECT_EQ(View()->m_nInitialUpdates, nVorher);
}

// Opening the open project again activates its frame; a frame inside another
// window also brings the application's main window forward.
TEST_F(DocManagerTest, OpenProjectIsActivatedNotReloaded)
{
    CFrameWnd* pHaupt = new CFrameWnd;
    ASSERT_TRUE(pHaupt->Create(NULL, _T("Haupt"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    pHaupt->ShowWindow(SW_SHOW);
    app.m_pMainWnd = pHaupt;
    afxtest::ParentWnd anderes;
    ::ShowWindow(anderes.wnd.GetSafeHwnd(), SW_SHOW);

    for (int nKind = 0; nKind < 2; nKind++) {
        SCOPED_TRACE(nKind ? "frame inside the main window" : "frame of its own");
        mgr.m_templateList.RemoveAll();
        Vorlage(nKind ? new CKindTemplate(pHaupt) : NULL);
        std::string strPfad = Projektdatei(nKind ? "kind.velk" : "eigen.velk");
        CDocument* pDoc = mgr.OpenDocumentFile(strPfad.c_str(), TRUE);
        ASSERT_NE(pDoc, nullptr);
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(View()->GetParentFrame());
        ASSERT_NE(pFrame, nullptr);
        EXPECT_EQ(pFrame->GetParent() != NULL, nKind == 1);
        Doc()->GetDocDaten()->SetSegmentname("nicht neu gelesen");

        // Other test programs share the display and may take the activation
        // meanwhile: a few tries, each from a known active window.
        HWND hErwartet = nKind ? pHaupt->GetSafeHwnd() : pFrame->GetSafeHwnd();
        int nInitial = View()->m_nInitialUpdates;
        bool bAktiviert = false;
        for (int nVersuch = 0; nVersuch < 3 && !bAktiviert; nVersuch++) {
            ::SetActiveWindow(anderes.wnd.GetSafeHwnd());
            ASSERT_EQ(::GetActiveWindow(), anderes.wnd.GetSafeHwnd());
            EXPECT_EQ(mgr.OpenDocumentFile(strPfad.c_str(), TRUE), pDoc);
            afxtest::PumpFor(50);
            bAktiviert = ::GetActiveWindow() == hErwartet;
        }
        EXPECT_TRUE(bAktiviert);
        EXPECT_EQ(Doc()->GetDocDaten()->GetSegmentname(), CString("nicht neu gelesen"));
        EXPECT_EQ(View()->m_nInitialUpdates, nInitial);
        EXPECT_TRUE(app.prompts.empty());
        if (nKind == 0)
            pFrame->DestroyWindow();
    }
}
