// The project document in a real single-document set-up under Wine: template,
// frame, view, hidden message window, File New / Open / Save, update flags,
// dialog panes and the model host.
#include "TestUtil.h"
#include "base/LogoDLL.h"
#include "base/ObArrays.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "emulator/EmuTester.h"
#include "platform/usbio/UsbEmu.h"
#include "model/DocumentEx.h"
#include "model/DocumentResource.h"
#include "model/LoadSaveDlg.h"
#include "model/MessObjekt.h"
#include "model/MessThreads.h"
#include "model/MessungenListe.h"
#include "model/ModelHooks.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "model/VELKDocHost.h"
#include "platform/afx/testing/afxtest.h"

#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace doctest2 {

class CDocTestView : public CView
{
    DECLARE_DYNCREATE(CDocTestView)
public:
    int m_nInitialUpdates = 0;
    int m_nUpdates = 0;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override
    {
        ++m_nInitialUpdates;
        CView::OnInitialUpdate();
    }
    void OnUpdate(CView*, LPARAM, CObject*) override { ++m_nUpdates; }
};
IMPLEMENT_DYNCREATE(CDocTestView, CView)

class CDocTestFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CDocTestFrame)
};
IMPLEMENT_DYNCREATE(CDocTestFrame, CFrameWnd)

class CDocTestApp : public CWinApp
{
public:
    CDocTestApp() : CWinApp(_T("VELK Doc Test")) {}
    std::deque<int> answers;
    std::vector<std::string> prompts;
    // Per prompt: whether a progress window of a load or save was on screen.
    std::vector<bool> progressShown;
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        prompts.push_back(lpszPrompt);
        bool bShown = false;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND h, LPARAM l) -> BOOL {
                if (::IsWindowVisible(h) && ::GetDlgItem(h, IDC_LOADSAVE_PROGRESS) != NULL)
                    *reinterpret_cast<bool*>(l) = true;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&bShown));
        progressShown.push_back(bShown);
        if (answers.empty())
            return IDOK;
        int n = answers.front();
        answers.pop_front();
        return n;
    }
};

// A pane that counts its updates.
class CTestPane : public CDialogEx
{
public:
    int m_nUpdates = 0;
    int m_nInitial = 0;
    void OnUpdate(CWnd*, LPARAM, CObject*) override { ++m_nUpdates; }
    void OnInitialUpdate() override
    {
        ++m_nInitial;
        CDialogEx::OnInitialUpdate();
    }
    BOOL Erzeuge(CWnd* pParent)
    {
        // A small child dialog from an in-memory template.
        struct
        {
            DLGTEMPLATE t;
            WORD menu, cls, title;
        } tpl = {};
        tpl.t.style = WS_CHILD;
        tpl.t.cx = 50;
        tpl.t.cy = 20;
        return CreateIndirect(&tpl.t, pParent);
    }
};

// The branding library's offer as the test wants it.
class CTestLogo : public CLogoDLL
{
public:
    explicit CTestLogo(std::vector<int> typen, int nDefault = CANTYP_CAN) : CLogoDLL("")
    {
        m_daCanTypen.RemoveAll();
        for (int n : typen)
            m_daCanTypen.Add(static_cast<_ENUM_CANTYP>(n));
        m_nDefaultCanTyp = nDefault;
    }
};

// What the thread timer does with the CAN-type dialog once it shows.
struct DialogAktion
{
    int nWaehle = -1;          // offered index to click, -1 none
    BOOL bLogo = FALSE;        // click the logo instead of the radio
    BOOL bOK = FALSE;          // OK, else Cancel
    BOOL bCheckboxAus = FALSE; // untick the start option first
    // What was seen.
    BOOL bGesehen = FALSE;
    int nZeilen = 0;
    BOOL bOKAktivVorher = FALSE;
    BOOL bCheckboxVorher = FALSE;
    int nOKVersatz = 0; // OK button's top minus its template position, pixels
    std::string strTitel;
};
DialogAktion g_Aktion;

BOOL CALLBACK FindeDialog(HWND hWnd, LPARAM lParam)
{
    if (::GetDlgItem(hWnd, IDC_DOKUMENTENAUSWAHL_STARTDLG) != NULL) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK DialogTimer(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hDlg = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindeDialog, reinterpret_cast<LPARAM>(&hDlg));
    if (hDlg == NULL || !::IsWindowVisible(hDlg))
        return;
    ::KillTimer(NULL, idEvent);
    DialogAktion& a = g_Aktion;
    a.bGesehen = TRUE;
    char sz[100];
    ::GetWindowTextA(hDlg, sz, sizeof(sz));
    a.strTitel = sz;
    for (int i = 0; i < 5; i++) {
        if (::GetDlgItem(hDlg, IDC_DOKUMENTENAUSWAHL_RADIO1 + i) != NULL)
            a.nZeilen++;
    }
    a.bOKAktivVorher = ::IsWindowEnabled(::GetDlgItem(hDlg, IDOK));
    a.bCheckboxVorher = ::IsDlgButtonChecked(hDlg, IDC_DOKUMENTENAUSWAHL_STARTDLG) == BST_CHECKED;
    RECT rcTpl = {7, 42, 57, 56};
    ::MapDialogRect(hDlg, &rcTpl);
    RECT rcOK;
    ::GetWindowRect(::GetDlgItem(hDlg, IDOK), &rcOK);
    ::MapWindowPoints(NULL, hDlg, reinterpret_cast<POINT*>(&rcOK), 2);
    a.nOKVersatz = rcOK.top - rcTpl.top;
    if (a.bCheckboxAus) {
        HWND hCheck = ::GetDlgItem(hDlg, IDC_DOKUMENTENAUSWAHL_STARTDLG);
        ::SendMessage(hCheck, BM_SETCHECK, BST_UNCHECKED, 0);
        ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_DOKUMENTENAUSWAHL_STARTDLG, BN_CLICKED), (LPARAM)hCheck);
    }
    if (a.nWaehle >= 0) {
        int nID = (a.bLogo ? IDC_DOKUMENTENAUSWAHL_LOGO1 : IDC_DOKUMENTENAUSWAHL_RADIO1) + a.nWaehle;
        ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(nID, a.bLogo ? STN_CLICKED : BN_CLICKED),
                      (LPARAM)::GetDlgItem(hDlg, nID));
    }
    ::PostMessage(hDlg, WM_COMMAND, a.bOK ? IDOK : IDCANCEL, 0);
}

std::deque<int> g_Antworten;
std::vector<std::string> g_Fragen;
int Frage(LPCTSTR pszText, UINT)
{
    g_Fragen.push_back(pszText);
    if (g_Antworten.empty())
        return IDNO;
    int n = g_Antworten.front();
    g_Antworten.pop_front();
    return n;
}

void SammleLog(LPCSTR pszText, void* pContext)
{
    static_cast<std::string*>(pContext)->append(pszText);
}

int ZaehleDateien(const std::string& pattern)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do
        ++n;
    while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return n;
}

class DocTest : public ::testing::Test
{
protected:
    CDocTestApp app;
    CSingleDocTemplate* pTemplate = nullptr;
    std::unique_ptr<CVELKModell> pModell;
    CVELKDocHost host;
    std::string strLog;
    std::string strRegKey;

    void SetUp() override
    {
        char szCmd[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(NULL), NULL, szCmd, SW_SHOWNOACTIVATE));
        strRegKey = "VELKDocTest-" + std::to_string(::GetCurrentProcessId());
        app.SetRegistryKey(strRegKey.c_str());
        pTemplate = new CSingleDocTemplate(0, RUNTIME_CLASS(CVELKDoc), RUNTIME_CLASS(CDocTestFrame),
                                           RUNTIME_CLASS(CDocTestView));
        app.AddDocTemplate(pTemplate);
        pModell.reset(new CVELKModell);
        pModell->SetLogProc(SammleLog, &strLog);
        g_pVELKModell = pModell.get();
        g_ModelHooks.pfnMessageBox = Frage;
        g_Antworten.clear();
        g_Fragen.clear();
        g_Aktion = DialogAktion();
        VELKSetLogoDLL(NULL);
    }
    void TearDown() override
    {
        host.SetDocument(NULL);
        if (app.m_pMainWnd != NULL)
            app.m_pMainWnd->DestroyWindow();
        MSG msg;
        while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
        g_pVELKModell = NULL;
        pModell.reset();
        g_ModelHooks.pfnMessageBox = NULL;
        g_ModelHooks.pfnIsCanTypAuswahlBeimStart = NULL;
        g_ModelHooks.pfnSetCanTypAuswahlBeimStart = NULL;
        g_pLoadSaveDlg = NULL;
        VELKSetLogoDLL(NULL);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + strRegKey).c_str());
    }
    // File New through the template (the first one makes frame and view).
    CVELKDoc* DateiNeu()
    {
        pTemplate->OpenDocumentFile(NULL);
        return Doc();
    }
    CVELKDoc* Doc()
    {
        POSITION pos = pTemplate->GetFirstDocPosition();
        return pos != NULL ? static_cast<CVELKDoc*>(pTemplate->GetNextDoc(pos)) : NULL;
    }
    CDocTestView* View()
    {
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(app.m_pMainWnd);
        return pFrame != NULL ? static_cast<CDocTestView*>(pFrame->GetActiveView()) : NULL;
    }
    // A CAN project with nodes, its hidden window and the model host.
    CVELKDoc* Projekt(int nTeilnehmer)
    {
        CVELKDoc* pDoc = DateiNeu();
        if (pDoc == NULL)
            return NULL;
        for (int i = 0; i < nTeilnehmer; i++)
            pDoc->GetDocDaten()->AddTeilnehmer(-1);
        EXPECT_TRUE(pDoc->CreateMessageWindow(app.m_pMainWnd));
        host.SetDocument(pDoc);
        return pDoc;
    }
};

} // namespace doctest2

using namespace doctest2;

TEST_F(DocTest, FirstFileNewTakesTheDefaultTypeWithoutAsking)
{
    CTestLogo logo({CANTYP_CAN, CANTYP_J1939}, CANTYP_J1939);
    VELKSetLogoDLL(&logo);
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, DialogTimer);
    CVELKDoc* pDoc = DateiNeu();
    afxtest::PumpFor(100);
    ::KillTimer(NULL, nTimer);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_FALSE(g_Aktion.bGesehen);
    ASSERT_NE(pDoc->GetDocDaten(), nullptr);
    EXPECT_EQ(pDoc->GetDocDaten()->GetCanTyp(), CANTYP_J1939);
    EXPECT_FALSE(pDoc->IsCanTypGewaehlt());
    EXPECT_FALSE(pDoc->IsModified());
}

// A branding library whose default is no known type: a plain CAN project,
// never a document without project data.
TEST_F(DocTest, UnknownDefaultTypeGivesACanProject)
{
    CTestLogo logo({1, 2}, 9);
    VELKSetLogoDLL(&logo);
    CVELKDoc* pDoc = DateiNeu();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(pDoc->GetDocDaten(), nullptr);
    EXPECT_EQ(pDoc->GetDocDaten()->GetCanTyp(), CANTYP_CAN);
    // CreateDocDaten itself leaves none for an unknown type.
    pDoc->CreateDocDaten(9);
    EXPECT_EQ(pDoc->GetDocDaten(), nullptr);
    pDoc->CreateDocDaten(CANTYP_DEVICENET);
    ASSERT_NE(pDoc->GetDocDaten(), nullptr);
    EXPECT_EQ(pDoc->GetDocDaten()->GetCanTyp(), CANTYP_DEVICENET);
}

// The project data the model is given, each time it asks.
CVELKDoc* g_pDatenDoc = NULL;
std::vector<CVELKDocDaten*> g_GegebeneDaten;
CVELKDocDaten* GibUndMerkeDocDaten()
{
    CVELKDocDaten* p = g_pDatenDoc->GetDocDaten();
    g_GegebeneDaten.push_back(p);
    return p;
}

// File New deletes the open project's data and makes the new one, whose node
// list asks for the current project's measurements as it is made: meanwhile
// the document offers no data, never the deleted one (the program read the
// freed project there, and crashed now and then after a DeviceNet project).
// The new project's online-trigger node still has its measurement object.
TEST_F(DocTest, NewProjectDataIsMadeWhileTheDocumentOffersNoData)
{
    CVELKDoc* pDoc = Projekt(2);
    ASSERT_NE(pDoc, nullptr);
    for (int nCanTyp : {CANTYP_DEVICENET, CANTYP_CAN}) {
        SCOPED_TRACE(nCanTyp);
        g_pDatenDoc = pDoc;
        g_GegebeneDaten.clear();
        CVELKDocDaten* (*pfnVorher)() = g_ModelHooks.pfnGetDocDaten;
        g_ModelHooks.pfnGetDocDaten = GibUndMerkeDocDaten;
        pDoc->CreateDocDaten(nCanTyp);
        g_ModelHooks.pfnGetDocDaten = pfnVorher;
        EXPECT_FALSE(g_GegebeneDaten.empty());
        EXPECT_EQ(std::count(g_GegebeneDaten.begin(), g_GegebeneDaten.end(), nullptr), (long)g_GegebeneDaten.size());
        ASSERT_NE(pDoc->GetDocDaten(), nullptr);
        CVELKDocDaten* pDaten = pDoc->GetDocDaten();
        pDaten->ResetDefaults();
        _STRUCT_MESSUNG_INTERN messung = {};
        ASSERT_TRUE(pDaten->GetMessungenListe()->GetMessungAt(0, messung));
        EXPECT_NE(pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjektByID(messung.dwID), nullptr);
    }
}

TEST_F(DocTest, FileNewSelectionCancelledKeepsTheOpenProject)
{
    CTestLogo logo({1, 2, 3, 4});
    VELKSetLogoDLL(&logo);
    CVELKDoc* pDoc = DateiNeu();
    ASSERT_NE(pDoc, nullptr);
    pDoc->GetDocDaten()->AddTeilnehmer(-1);
    pDoc->GetDocDaten()->SetSegmentname("Halle 7");
    // Saved under a name, so the title is the file's.
    std::string strPfad = TempPfad("abbruch.velk");
    ASSERT_TRUE(pDoc->DoSave(strPfad.c_str()));
    CString strTitel = pDoc->GetTitle();
    CVELKDocDaten* pDaten = pDoc->GetDocDaten();

    g_Aktion.nWaehle = 1;
    g_Aktion.bOK = FALSE;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, DialogTimer);
    EXPECT_EQ(pTemplate->OpenDocumentFile(NULL), nullptr);
    ::KillTimer(NULL, nTimer);

    EXPECT_TRUE(g_Aktion.bGesehen);
    EXPECT_EQ(g_Aktion.strTitel, "CAN-Typ auswählen");
    EXPECT_EQ(pDoc->GetDocDaten(), pDaten);
    EXPECT_EQ(pDoc->GetDocDaten()->GetCanTyp(), CANTYP_CAN);
    EXPECT_EQ(pDoc->GetDocDaten()->GetSegmentname(), CString("Halle 7"));
    EXPECT_EQ(pDoc->GetDocDaten()->GetTeilnehmerListe()->GetSize(), 1);
    EXPECT_EQ(pDoc->GetTitle(), strTitel);
    EXPECT_EQ(std::string((LPCTSTR)pDoc->GetPathName()).find("abbruch.velk") != std::string::npos, true);
    // The tester check of the CAN type applies from now on, whatever the outcome.
    EXPECT_TRUE(pDoc->IsCanTypGewaehlt());
    ::DeleteFileA(strPfad.c_str());
}

TEST_F(DocTest, FileNewSelectionAcceptedMakesAProjectOfTheChosenType)
{
    CTestLogo logo({1, 2, 3, 4});
    VELKSetLogoDLL(&logo);
    CVELKDoc* pDoc = DateiNeu();
    ASSERT_NE(pDoc, nullptr);
    pDoc->GetDocDaten()->AddTeilnehmer(-1);

    const struct
    {
        int nWaehle;
        BOOL bLogo;
        int nTyp;
    } faelle[] = {
        {1, FALSE, CANTYP_CANOPEN},
        {3, TRUE, CANTYP_J1939},
    };
    for (const auto& f : faelle) {
        g_Aktion = DialogAktion();
        g_Aktion.nWaehle = f.nWaehle;
        g_Aktion.bLogo = f.bLogo;
        g_Aktion.bOK = TRUE;
        UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, DialogTimer);
        EXPECT_EQ(pTemplate->OpenDocumentFile(NULL), pDoc);
        ::KillTimer(NULL, nTimer);
        EXPECT_TRUE(g_Aktion.bGesehen);
        // Four rows without a tester; the preselected type is checked, so OK is on.
        EXPECT_EQ(g_Aktion.nZeilen, 4);
        EXPECT_EQ(g_Aktion.nOKVersatz, 4 * 36);
        EXPECT_TRUE(g_Aktion.bOKAktivVorher);
        ASSERT_NE(pDoc->GetDocDaten(), nullptr);
        EXPECT_EQ(pDoc->GetDocDaten()->GetCanTyp(), f.nTyp);
        EXPECT_EQ(pDoc->GetDocDaten()->GetTeilnehmerListe()->GetSize(), 0);
        EXPECT_FALSE(pDoc->IsModified());
    }
}

TEST_F(DocTest, FileNewWithOneOrNoUsableTypeShowsNoDialog)
{
    CVELKDoc* pDoc = DateiNeu();
    ASSERT_NE(pDoc, nullptr);
    CVELKDocDaten* pDaten = pDoc->GetDocDaten();

    // Nothing offered: cancelled silently, the project stays.
    CTestLogo keiner({});
    VELKSetLogoDLL(&keiner);
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, DialogTimer);
    EXPECT_EQ(pTemplate->OpenDocumentFile(NULL), nullptr);
    EXPECT_EQ(pDoc->GetDocDaten(), pDaten);

    // Exactly one: taken without asking.
    CTestLogo einer({CANTYP_J1939});
    VELKSetLogoDLL(&einer);
    EXPECT_EQ(pTemplate->OpenDocumentFile(NULL), pDoc);
    ::KillTimer(NULL, nTimer);
    EXPECT_FALSE(g_Aktion.bGesehen);
    EXPECT_EQ(pDoc->GetDocDaten()->GetCanTyp(), CANTYP_J1939);
}

TEST_F(DocTest, StartOptionIsStoredEvenWhenCancelled)
{
    CTestLogo logo({1, 2});
    VELKSetLogoDLL(&logo);
    ASSERT_NE(DateiNeu(), nullptr);
    app.WriteProfileInt("Options", "ShowCANTypeSelectDlg", 1);
    g_Aktion.bCheckboxAus = TRUE;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, DialogTimer);
    EXPECT_EQ(pTemplate->OpenDocumentFile(NULL), nullptr);
    ::KillTimer(NULL, nTimer);
    EXPECT_TRUE(g_Aktion.bGesehen);
    EXPECT_EQ(g_Aktion.nZeilen, 2);
    EXPECT_EQ(app.GetProfileInt("Options", "ShowCANTypeSelectDlg", 7), 0u);
}

namespace {
BOOL s_bLaufendeOption = TRUE;
BOOL LaufendeOption()
{
    return s_bLaufendeOption;
}
void SetzeLaufendeOption(BOOL b)
{
    s_bLaufendeOption = b;
}
} // namespace

// With the program's option hooks the box shows the running option (not the
// profile) and unticking it changes the running option and the profile at once.
TEST_F(DocTest, StartOptionBoxIsTheRunningOption)
{
    CTestLogo logo({1, 2});
    VELKSetLogoDLL(&logo);
    ASSERT_NE(DateiNeu(), nullptr);
    g_ModelHooks.pfnIsCanTypAuswahlBeimStart = LaufendeOption;
    g_ModelHooks.pfnSetCanTypAuswahlBeimStart = SetzeLaufendeOption;
    struct
    {
        BOOL bLaufend, bAus, bSichtbar, bDanach;
        UINT nProfil;
    } faelle[] = {
        {TRUE, FALSE, TRUE, TRUE, 0},    // profile 0, running 1: shown ticked, nothing stored
        {TRUE, TRUE, TRUE, FALSE, 0},    // unticked: running 0 and profile 0
        {FALSE, FALSE, FALSE, FALSE, 1}, // profile 1, running 0: shown unticked
    };
    for (const auto& f : faelle) {
        s_bLaufendeOption = f.bLaufend;
        app.WriteProfileInt("Options", "ShowCANTypeSelectDlg", f.bAus ? 1 : f.nProfil);
        g_Aktion = DialogAktion();
        g_Aktion.bCheckboxAus = f.bAus;
        UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, DialogTimer);
        EXPECT_EQ(pTemplate->OpenDocumentFile(NULL), nullptr);
        ::KillTimer(NULL, nTimer);
        EXPECT_TRUE(g_Aktion.bGesehen);
        EXPECT_EQ(g_Aktion.bCheckboxVorher, f.bSichtbar) << f.bLaufend << f.bAus;
        EXPECT_EQ(s_bLaufendeOption, f.bDanach) << f.bLaufend << f.bAus;
        if (f.bAus)
            EXPECT_EQ(app.GetProfileInt("Options", "ShowCANTypeSelectDlg", 7), 0u);
    }
}

// The result blocks posted to the hidden window: stored, returned to the
// pool, the waiting thread released, also when the target is gone.
TEST_F(DocTest, ResultBlocksAreStoredReturnedAndReleaseTheThread)
{
    CVELKDoc* pDoc = Projekt(2);
    ASSERT_NE(pDoc, nullptr);
    CDocTestView* pView = View();
    ASSERT_NE(pView, nullptr);
    CTeilnehmerListe* pListe = pDoc->GetDocDaten()->GetTeilnehmerListe();
    CMessungenListe* pMessungen = pDoc->GetDocDaten()->GetMessungenListe();
    HWND hWnd = pDoc->GetMessageWindow();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(host.GetDocumentWnd(), hWnd);
    CThreadBufferPool& pool = pModell->Pool();
    HANDLE hEvent = pModell->GetResultTakenEvent();

    enum
    {
        M3,
        M2,
        M5A,
        M5B
    };
    const struct
    {
        const char* pszName;
        int nArt;
        int nTeilnehmer;
        LPARAM lRedraw;
        BOOL bGespeichert;
        BOOL bUpdate;
        BOOL bLogzeile;
    } faelle[] = {
        {"M3 node 1", M3, 1, 0, TRUE, TRUE, FALSE},           {"M3 node missing", M3, 7, 0, FALSE, FALSE, TRUE},
        {"M3 negative index", M3, -1, 0, FALSE, FALSE, TRUE}, {"M2 node 0", M2, 0, 0, TRUE, TRUE, FALSE},
        {"M2 node missing", M2, 5, 0, FALSE, FALSE, FALSE},   {"M5A without redraw", M5A, 0, 0, TRUE, FALSE, FALSE},
        {"M5A with redraw", M5A, 0, 1, TRUE, TRUE, FALSE},    {"M5B", M5B, 0, 0, TRUE, TRUE, FALSE},
    };
    const DWORD adwGroesse[] = {sizeof(_STRUCT_M3_READDATA), sizeof(_STRUCT_M2_READDATA), sizeof(_STRUCT_M5A_READDATA),
                                sizeof(_STRUCT_M5B_READDATA)};
    const int anAnsicht[] = {1, 3, 4, 4};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszName);
        for (int v = 0; v < ANZAHL_ANSICHTEN; v++)
            pMessungen->SetStandardmessungDaten(v, FALSE);
        strLog.clear();
        ::ResetEvent(hEvent);
        int nUpdates = pView->m_nUpdates;

        BYTE* pBlock = static_cast<BYTE*>(pool.Get(adwGroesse[f.nArt]));
        ASSERT_NE(pBlock, nullptr);
        memset(pBlock, 0, adwGroesse[f.nArt]);
        if (f.nArt == M3 || f.nArt == M2)
            pBlock[0] = 1; // status: time-out
        UINT nMsg = f.nArt == M3    ? WM_USER_FROMMESSTHREAD_NEWM3READDATA
                    : f.nArt == M2  ? WM_USER_FROMMESSTHREAD_NEWM2READDATA
                    : f.nArt == M5A ? WM_USER_FROMMESSTHREAD_NEWM5AREADDATA
                                    : WM_USER_FROMMESSTHREAD_NEWM5BREADDATA;
        BOOL bPost = f.nArt == M3 || f.nArt == M2 ? ::PostMessage(hWnd, nMsg, (WPARAM)f.nTeilnehmer, (LPARAM)pBlock)
                                                  : ::PostMessage(hWnd, nMsg, (WPARAM)pBlock, f.lRedraw);
        ASSERT_TRUE(bPost);
        EXPECT_TRUE(afxtest::PumpUntil([&] { return pool.GetBlocksOut() == 0; }, 5000));
        EXPECT_EQ(pool.GetBytesOut(), 0u);
        EXPECT_EQ(::WaitForSingleObject(hEvent, 0), (DWORD)WAIT_OBJECT_0);
        EXPECT_EQ(pMessungen->HasStandardmessungDaten(anAnsicht[f.nArt]), f.bGespeichert);
        EXPECT_EQ(pView->m_nUpdates > nUpdates, f.bUpdate);
        EXPECT_EQ(strLog == "CVELKDoc::OnMessageNewM3ReadData Teilnehmer nicht vorhanden\r\n", f.bLogzeile) << strLog;
        if (f.bGespeichert && f.nArt == M3) {
            CMessObjektQualitaetsfaktor* p = AsQualitaetsfaktor(pListe->GetTeilnehmer(f.nTeilnehmer)->GetMessObjekt(1));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetQualitaetswert(), MESSWERT_TIMEOUT);
        }
        if (f.bGespeichert && f.nArt == M2) {
            CMessObjektStoerabstand* p = AsStoerabstand(pListe->GetTeilnehmer(f.nTeilnehmer)->GetMessObjekt(3));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetStoerspannungsabstand(), MESSWERT_TIMEOUT);
        }
        if (f.bGespeichert && (f.nArt == M5A || f.nArt == M5B)) {
            CMessObjektOnlinetrigger* p = AsOnlinetrigger(pListe->GetOnlineTriggerMessObjekt(4));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->HasMessdaten());
        }
    }
    // The other nodes' objects were not touched.
    EXPECT_EQ(AsQualitaetsfaktor(pListe->GetTeilnehmer(0)->GetMessObjekt(1))->GetQualitaetswert(), MESSWERT_KEINWERT);
}

// Numbers that are no live block of the pool (another process, a stale
// pointer) are neither read nor freed, and release no thread; a pool block
// too small for its message is returned unread.
TEST_F(DocTest, ForeignOrShortBlocksAreNotRead)
{
    CVELKDoc* pDoc = Projekt(1);
    ASSERT_NE(pDoc, nullptr);
    HWND hWnd = pDoc->GetMessageWindow();
    CThreadBufferPool& pool = pModell->Pool();
    HANDLE hEvent = pModell->GetResultTakenEvent();
    CMessungenListe* pMessungen = pDoc->GetDocDaten()->GetMessungenListe();

    static BYTE abFremd[sizeof(_STRUCT_M2_READDATA)];
    ::ResetEvent(hEvent);
    ::SendMessage(hWnd, WM_USER_FROMMESSTHREAD_NEWM3READDATA, 0, (LPARAM)abFremd);
    ::SendMessage(hWnd, WM_USER_FROMMESSTHREAD_NEWM5BREADDATA, (WPARAM)0x12345678, 0);
    EXPECT_EQ(::WaitForSingleObject(hEvent, 0), (DWORD)WAIT_TIMEOUT);
    EXPECT_FALSE(pMessungen->HasStandardmessungDaten(1));

    void* pKurz = pool.Get(sizeof(_STRUCT_M3_READDATA));
    ASSERT_NE(pKurz, nullptr);
    memset(pKurz, 0, sizeof(_STRUCT_M3_READDATA));
    ::SendMessage(hWnd, WM_USER_FROMMESSTHREAD_NEWM2READDATA, 0, (LPARAM)pKurz);
    EXPECT_EQ(pool.GetBlocksOut(), 0);
    EXPECT_EQ(::WaitForSingleObject(hEvent, 0), (DWORD)WAIT_OBJECT_0);
    EXPECT_FALSE(pMessungen->HasStandardmessungDaten(3));
}

// An older project: the question before saving. No writes nothing and asks
// again next time; a failed save asks again; Yes writes schema 4 and later
// saves do not ask.
TEST_F(DocTest, OlderVersionIsConfirmedBeforeSaving)
{
    std::string strPfad = TempPfad("alt.velk");
    const std::vector<BYTE> alt = LadeBytes("can_v2.txt");
    ASSERT_FALSE(alt.empty());
    SchreibeDatei(strPfad, alt);
    host.SetDocument(DateiNeu());
    CVELKDoc* pDoc = static_cast<CVELKDoc*>(pTemplate->OpenDocumentFile(strPfad.c_str()));
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(app.prompts.empty());
    ASSERT_NE(pDoc->GetDocDaten(), nullptr);
    EXPECT_EQ(pDoc->GetDocDaten()->GetCanTyp(), CANTYP_CAN);
    EXPECT_TRUE(pDoc->IsKonvertiert());
    EXPECT_EQ(g_pLoadSaveDlg, nullptr);

    g_Antworten = {IDNO};
    EXPECT_FALSE(pDoc->DoFileSave());
    EXPECT_EQ(g_Fragen.size(), 1u);
    EXPECT_EQ(LiesDatei(strPfad), alt);
    EXPECT_TRUE(pDoc->IsKonvertiert());

    // Yes, but the folder does not exist: nothing written, the flag stays.
    g_Antworten = {IDYES};
    EXPECT_FALSE(pDoc->OnSaveDocument(TempPfad("fehlt\\alt.velk").c_str()));
    EXPECT_EQ(g_Fragen.size(), 2u);
    EXPECT_TRUE(pDoc->IsKonvertiert());
    app.prompts.clear();

    g_Antworten = {IDYES};
    EXPECT_TRUE(pDoc->DoFileSave());
    ASSERT_EQ(g_Fragen.size(), 3u);
    EXPECT_EQ(g_Fragen.back().substr(0, 47), "Das aktuelle Dokument wurde mit einer früheren\n");
    EXPECT_FALSE(pDoc->IsKonvertiert());
    const std::vector<BYTE> neu = LiesDatei(strPfad);
    // Class tag of the project data with schema 4.
    const std::vector<BYTE> kopf = {0xFF, 0xFF, 0x04, 0x00, 0x10, 0x00, 'C', 'V', 'E', 'L', 'K',
                                    'D',  'o',  'c',  'D',  'a',  't',  'e', 'n', 'C', 'A', 'N'};
    ASSERT_GE(neu.size(), kopf.size());
    EXPECT_EQ(std::vector<BYTE>(neu.begin(), neu.begin() + kopf.size()), kopf);

    EXPECT_TRUE(pDoc->DoFileSave());
    EXPECT_EQ(g_Fragen.size(), 3u);
    EXPECT_TRUE(app.prompts.empty());
    std::string strDir = strPfad.substr(0, strPfad.rfind('\\') + 1);
    EXPECT_EQ(ZaehleDateien(strDir + "vlk*"), 0);

    // Reopened: the current schema, nothing to confirm.
    ASSERT_EQ(pTemplate->OpenDocumentFile(strPfad.c_str()), pDoc);
    EXPECT_FALSE(pDoc->IsKonvertiert());
    ::DeleteFileA(strPfad.c_str());
}

// A file that cannot be read: the error message, then a usable empty project
// of the default type that the views know.
TEST_F(DocTest, CorruptFileLeavesAnEmptyDefaultProject)
{
    CTestLogo logo({1, 2, 3, 4}, CANTYP_CANOPEN);
    VELKSetLogoDLL(&logo);
    CVELKDoc* pDoc = Projekt(3);
    ASSERT_NE(pDoc, nullptr);
    std::vector<BYTE> bytes = LadeBytes("can_v4.txt");
    ASSERT_GT(bytes.size(), 100u);
    const struct
    {
        const char* pszName;
        std::vector<BYTE> daten;
    } faelle[] = {
        {"cut short", std::vector<BYTE>(bytes.begin(), bytes.begin() + bytes.size() / 2)},
        {"not a project", std::vector<BYTE>{'P', 'K', 3, 4, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"newer schema",
         [&] {
             std::vector<BYTE> b = bytes;
             b[2] = 9;
             return b;
         }()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszName);
        std::string strPfad = TempPfad("kaputt.velk");
        SchreibeDatei(strPfad, f.daten);
        app.prompts.clear();
        int nInitial = View()->m_nInitialUpdates;
        g_Aktion = DialogAktion();
        UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, DialogTimer);
        EXPECT_EQ(pTemplate->OpenDocumentFile(strPfad.c_str()), nullptr);
        afxtest::PumpFor(100);
        ::KillTimer(NULL, nTimer);
        EXPECT_FALSE(g_Aktion.bGesehen);
        EXPECT_EQ(app.prompts.size(), 1u);
        ASSERT_EQ(Doc(), pDoc);
        ASSERT_NE(pDoc->GetDocDaten(), nullptr);
        EXPECT_EQ(pDoc->GetDocDaten()->GetCanTyp(), CANTYP_CANOPEN);
        EXPECT_EQ(pDoc->GetDocDaten()->GetTeilnehmerListe()->GetSize(), 0);
        EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
        EXPECT_FALSE(pDoc->IsModified());
        EXPECT_GT(View()->m_nInitialUpdates, nInitial);
        EXPECT_EQ(GetAktuelleDocDaten(), pDoc->GetDocDaten());
        EXPECT_EQ(LiesDatei(strPfad), f.daten);
        EXPECT_EQ(g_pLoadSaveDlg, nullptr);
        ::DeleteFileA(strPfad.c_str());
    }
}

// A file that is not there, or an empty one (refused with the format
// message): the open project stays as it was, under its name.
TEST_F(DocTest, MissingOrEmptyFileKeepsTheOpenProject)
{
    std::string strPfad = TempPfad("da.velk");
    SchreibeDatei(strPfad, LadeBytes("can_v4.txt"));
    ASSERT_NE(DateiNeu(), nullptr);
    CVELKDoc* pDoc = static_cast<CVELKDoc*>(pTemplate->OpenDocumentFile(strPfad.c_str()));
    ASSERT_NE(pDoc, nullptr);
    CVELKDocDaten* pDaten = pDoc->GetDocDaten();
    int nTeilnehmer = (int)pDaten->GetTeilnehmerListe()->GetSize();
    ASSERT_GT(nTeilnehmer, 0);
    CString strSegment = pDaten->GetSegmentname();
    CString strAlterPfad = pDoc->GetPathName();
    const std::string strLeer = TempPfad("leer.velk");
    SchreibeDatei(strLeer, {});
    CString strFormat;
    AfxFormatString1(strFormat, AFX_IDP_FAILED_INVALID_FORMAT, strLeer.c_str());
    ASSERT_FALSE(strFormat.IsEmpty());

    const struct
    {
        const char* pszName;
        std::string strPfad;
        const char* pszMeldung;
    } faelle[] = {
        {"missing", TempPfad("nicht_da.velk"), NULL},
        {"empty", strLeer, (LPCTSTR)strFormat},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszName);
        app.prompts.clear();
        EXPECT_EQ(pTemplate->OpenDocumentFile(f.strPfad.c_str()), nullptr);
        ASSERT_EQ(app.prompts.size(), 1u);
        if (f.pszMeldung != NULL)
            EXPECT_EQ(app.prompts[0], f.pszMeldung);
        EXPECT_EQ(pDoc->GetDocDaten(), pDaten);
        EXPECT_EQ((int)pDaten->GetTeilnehmerListe()->GetSize(), nTeilnehmer);
        EXPECT_EQ(pDaten->GetSegmentname(), strSegment);
        EXPECT_EQ(pDoc->GetPathName(), strAlterPfad);
        EXPECT_FALSE(pDoc->IsModified());
    }
    // The next save writes the open project to its own file; the empty file stays empty.
    EXPECT_TRUE(pDoc->DoFileSave());
    EXPECT_EQ(LiesDatei(strLeer), std::vector<BYTE>());
    EXPECT_EQ(LiesDatei(strPfad).size(), LadeBytes("can_v4.txt").size());
    ::DeleteFileA(strPfad.c_str());
    ::DeleteFileA(strLeer.c_str());
}

// An older file that fails to load part-way: the fallback project is not
// marked as converted and saves without the older-version question; an open
// converted project that stays (the file is missing) keeps its mark.
TEST_F(DocTest, FailedLoadOfAnOlderFileLeavesNoConvertedMark)
{
    std::string strAlt = TempPfad("alt_ganz.velk");
    SchreibeDatei(strAlt, LadeBytes("can_v2.txt"));
    host.SetDocument(DateiNeu());
    CVELKDoc* pDoc = static_cast<CVELKDoc*>(pTemplate->OpenDocumentFile(strAlt.c_str()));
    ASSERT_NE(pDoc, nullptr);
    ASSERT_TRUE(pDoc->IsKonvertiert());
    app.prompts.clear();
    EXPECT_EQ(pTemplate->OpenDocumentFile(TempPfad("nicht_da.velk").c_str()), nullptr);
    EXPECT_TRUE(pDoc->IsKonvertiert());

    // Cut just before its end: everything that marks it older has been read.
    std::vector<BYTE> alt = LadeBytes("can_v2.txt");
    alt.resize(alt.size() - 2);
    std::string strPfad = TempPfad("alt_kaputt.velk");
    SchreibeDatei(strPfad, alt);
    app.prompts.clear();
    EXPECT_EQ(pTemplate->OpenDocumentFile(strPfad.c_str()), nullptr);
    EXPECT_EQ(app.prompts.size(), 1u);
    ASSERT_EQ(Doc(), pDoc);
    ASSERT_NE(pDoc->GetDocDaten(), nullptr);
    EXPECT_FALSE(pDoc->IsKonvertiert());
    g_Fragen.clear();
    g_Antworten = {IDNO};
    std::string strNeu = TempPfad("rueckfall.velk");
    EXPECT_TRUE(pDoc->OnSaveDocument(strNeu.c_str()));
    EXPECT_TRUE(g_Fragen.empty());
    for (const std::string& p : {strAlt, strPfad, strNeu})
        ::DeleteFileA(p.c_str());
}

TEST_F(DocTest, UpdateFlagsAreKeptPerWindowAndClearedOnce)
{
    CVELKDoc* pDoc = Projekt(0);
    ASSERT_NE(pDoc, nullptr);
    CDocTestView* pView = View();
    ASSERT_NE(pView, nullptr);

    pDoc->UpdateAllViewsEx(NULL, 3, NULL, TRUE);
    EXPECT_TRUE(pDoc->ClearUpdateFlags(pView, 1));
    EXPECT_FALSE(pDoc->ClearUpdateFlags(pView, 1));
    EXPECT_TRUE(pDoc->ClearUpdateFlags(pView, 3));
    EXPECT_FALSE(pDoc->ClearUpdateFlags(pView, 3));

    // Hidden views get their flags but no update call.
    pView->ShowWindow(SW_HIDE);
    int nUpdates = pView->m_nUpdates;
    pDoc->UpdateAllViewsEx(NULL, 2, NULL, TRUE);
    EXPECT_EQ(pView->m_nUpdates, nUpdates);
    pDoc->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    EXPECT_EQ(pView->m_nUpdates, nUpdates + 1);
    // The sender is skipped.
    pDoc->UpdateAllViewsEx(pView, 0, NULL, FALSE);
    EXPECT_EQ(pView->m_nUpdates, nUpdates + 1);
    pView->ShowWindow(SW_SHOW);

    // Panes keep their own flags; a pane added later starts at 0 and the
    // others keep theirs.
    CTestPane a, b;
    ASSERT_TRUE(a.Erzeuge(pView));
    ASSERT_TRUE(b.Erzeuge(pView));
    pDoc->AddDialog(&a);
    pDoc->UpdateAllDialogs(NULL, 1, NULL, FALSE);
    EXPECT_EQ(a.m_nUpdates, 1);
    pDoc->AddDialog(&b);
    EXPECT_FALSE(pDoc->ClearUpdateFlags(&b, 1));
    EXPECT_TRUE(pDoc->ClearUpdateFlags(&a, 1));
    EXPECT_TRUE(pDoc->ClearUpdateFlags(pView, 2)); // from the hidden-view update above
    // Dialog updates go to the panes only, view updates to the views only.
    pDoc->UpdateAllDialogs(NULL, 2, NULL, FALSE);
    EXPECT_FALSE(pDoc->ClearUpdateFlags(pView, 2));
    EXPECT_TRUE(pDoc->ClearUpdateFlags(&b, 2));

    // A window in neither list.
    afxtest::ParentWnd fremd;
    pDoc->UpdateAllViewsEx(NULL, 0xFF, NULL, FALSE);
    EXPECT_FALSE(pDoc->ClearUpdateFlags(&fremd.wnd, 0xFF));
    EXPECT_FALSE(pDoc->ClearUpdateFlags(NULL, 0xFF));
}

TEST_F(DocTest, PanesAttachShowUpdateAndDetach)
{
    CVELKDoc* pDoc = Projekt(0);
    ASSERT_NE(pDoc, nullptr);
    CDocTestView* pView = View();
    afxtest::ParentWnd anderes;
    auto* pPane = new CTestPane;
    ASSERT_TRUE(pPane->Erzeuge(pView));
    pDoc->AddDialog(pPane);
    EXPECT_EQ(pPane->GetDocument(), pDoc);
    EXPECT_EQ(pDoc->GetDialogCount(), 1);

    const struct
    {
        int nCmd;
        int nUpdates;
    } faelle[] = {{SW_HIDE, 0}, {SW_MINIMIZE, 0}, {SW_SHOWNORMAL, 1}, {SW_SHOW, 1}};
    for (const auto& f : faelle) {
        pPane->m_nUpdates = 0;
        pPane->ShowDialog(f.nCmd);
        EXPECT_EQ(pPane->m_nUpdates, f.nUpdates) << f.nCmd;
    }

    pPane->m_nUpdates = 0;
    pDoc->UpdateDialogsInWindow(&anderes.wnd);
    EXPECT_EQ(pPane->m_nUpdates, 0);
    pDoc->UpdateDialogsInWindow(app.m_pMainWnd);
    EXPECT_EQ(pPane->m_nUpdates, 1);
    pDoc->InitialUpdateDialogs();
    EXPECT_EQ(pPane->m_nInitial, 1);
    EXPECT_EQ(pPane->m_nUpdates, 2);

    // Destroyed: gone from the list, later updates do not reach it.
    pPane->DestroyWindow();
    delete pPane;
    EXPECT_EQ(pDoc->GetDialogCount(), 0);
    EXPECT_EQ(pDoc->GetFirstDialogPosition(), nullptr);
    POSITION pos = NULL;
    EXPECT_EQ(pDoc->GetNextDialog(pos), nullptr);
    pDoc->UpdateAllDialogs(NULL, 1, NULL, FALSE);
}

TEST_F(DocTest, DocManagerOpensQuotedPathsAndActivatesOpenDocuments)
{
    std::string strPfad = TempPfad("verwaltet.velk");
    SchreibeDatei(strPfad, LadeBytes("can_v4.txt"));
    ASSERT_NE(DateiNeu(), nullptr);
    CDocManagerEx mgr;
    mgr.AddDocTemplate(pTemplate);

    CDocument* pDoc = mgr.OpenDocumentFile(("\"" + strPfad + "\" /x").c_str(), TRUE);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc, Doc());
    EXPECT_EQ(pDoc->GetPathName(), CString(strPfad.c_str()));
    // Open already: activated, not read again.
    Doc()->GetDocDaten()->SetSegmentname("nicht neu gelesen");
    EXPECT_EQ(mgr.OpenDocumentFile(strPfad.c_str(), TRUE), pDoc);
    EXPECT_EQ(Doc()->GetDocDaten()->GetSegmentname(), CString("nicht neu gelesen"));

    EXPECT_TRUE(afxtest::Throws<CInvalidArgException>([&] { mgr.OpenDocumentFile(NULL, TRUE); }));
    EXPECT_EQ(mgr.OpenDocumentFile("", TRUE), nullptr);

    mgr.m_templateList.RemoveAll();
    ::DeleteFileA(strPfad.c_str());
}

TEST_F(DocTest, HostAnswersFromTheProjectAndPreparesMeasurements)
{
    CVELKDoc* pDoc = Projekt(3);
    ASSERT_NE(pDoc, nullptr);
    CVELKDocDaten* pDaten = pDoc->GetDocDaten();
    EXPECT_TRUE(host.HasProjectData());
    EXPECT_EQ(host.GetCanTyp(), CANTYP_CAN);
    EXPECT_EQ(host.GetBaudrate(), 500000u);
    BYTE abRegister[22];
    ASSERT_TRUE(host.GetBaudrateRegister(abRegister));
    _STRUCT_BAUDRATE_REGISTER reg = pDaten->GetBaudrateRegister();
    EXPECT_EQ(memcmp(abRegister, &reg, 22), 0);
    EXPECT_EQ(GetAktuelleDocDaten(), pDaten);
    for (int k = 0; k < VELK_THREAD_COUNT; k++)
        EXPECT_EQ(host.GetThreadProc((VELK_MESSTHREAD)k), VELKGetMessThreadProc((VELK_MESSTHREAD)k));

    CMessungenListe* pMessungen = pDaten->GetMessungenListe();
    _STRUCT_MESSUNG_INTERN messung = {};
    messung.dwID = pMessungen->GetNeueMessungID();
    messung.nArt = 1;
    pMessungen->AddMessung(messung);
    pMessungen->SetAktuelleMessungID(1, messung.dwID);
    pMessungen->SetAktuelleMessungID(3, messung.dwID);
    ASSERT_EQ(pMessungen->GetAktuelleMessungID(1), messung.dwID);
    pDaten->GetTeilnehmerListe()->SetSelIndex(1);
    EXPECT_EQ(host.GetSelectedNodeIndex(), 1);
    host.PrepareMeasurement(1, 1);
    EXPECT_EQ(pMessungen->GetAktuelleMessungID(1), 0u);
    EXPECT_EQ(pMessungen->GetAktuelleMessungID(3), messung.dwID);
    EXPECT_TRUE(pDoc->ClearUpdateFlags(View(), VELKDOC_UPDATE_MESSUNGENLISTE));
    host.PrepareMeasurement(2, 3);
    EXPECT_EQ(pMessungen->GetAktuelleMessungID(3), 0u);

    host.SetDocument(NULL);
    EXPECT_EQ(GetAktuelleDocDaten(), nullptr);
    EXPECT_FALSE(host.HasProjectData());
    EXPECT_EQ(host.GetDocumentWnd(), nullptr);
}

// Bus information reaches the info bar after the document.
TEST_F(DocTest, BusInfoIsPassedOn)
{
    CVELKDoc* pDoc = Projekt(0);
    ASSERT_NE(pDoc, nullptr);
    static std::vector<std::pair<WPARAM, LPARAM>> s_Empfangen;
    s_Empfangen.clear();
    struct CEmpfaenger : public CWnd
    {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_USER_VELKBUSINFOCHANGED)
                s_Empfangen.push_back({wParam, lParam});
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } empfaenger;
    ASSERT_TRUE(empfaenger.CreateEx(0, nullptr, "info", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    pDoc->SetBusInfoEmpfaenger(empfaenger.GetSafeHwnd());
    ::SendMessage(pDoc->GetMessageWindow(), WM_USER_VELKBUSINFOCHANGED, 3, 4);
    ASSERT_EQ(s_Empfangen.size(), 1u);
    EXPECT_EQ(s_Empfangen[0].first, 3u);
    EXPECT_EQ(s_Empfangen[0].second, 4);
    // Nothing monitored: nothing merged, the project unchanged.
    EXPECT_FALSE(pDoc->IsModified());

    // Error frames monitored: the model's counters (0 without a tester) are
    // merged and the project is marked modified; its totals (-1: none) are not.
    CVELKDocDaten* pDaten = pDoc->GetDocDaten();
    pDaten->SetErrorFrameZaehlerAktiv(TRUE);
    pDoc->SetModifiedFlag(FALSE);
    ::SendMessage(pDoc->GetMessageWindow(), WM_USER_VELKBUSINFOCHANGED, 0, 0);
    EXPECT_TRUE(pDoc->IsModified());
    _STRUCT_ERRORFRAME_WERTE werte = pDaten->GetErrorFrameWerte();
    EXPECT_EQ(werte.awZaehler[0], 0);
    EXPECT_EQ(werte.awZaehler[2], 0);
    EXPECT_EQ(werte.dSummeA, -1.0);
    EXPECT_EQ(s_Empfangen.size(), 2u);
    empfaenger.DestroyWindow();
}

// A load or save that fails ends its progress window before the message, so
// that the message belongs to the main window; the next load and save show
// and end theirs as before.
TEST_F(DocTest, FailedLoadOrSaveReportsAfterItsProgressWindowIsGone)
{
    std::string strPfad = TempPfad("gut.velk");
    SchreibeDatei(strPfad, LadeBytes("can_v4.txt"));
    ASSERT_NE(DateiNeu(), nullptr);
    CVELKDoc* pDoc = static_cast<CVELKDoc*>(pTemplate->OpenDocumentFile(strPfad.c_str()));
    ASSERT_NE(pDoc, nullptr);
    std::vector<BYTE> kurz = LadeBytes("can_v4.txt");
    kurz.resize(kurz.size() / 2);
    const std::string strKurz = TempPfad("halb.velk");
    SchreibeDatei(strKurz, kurz);
    const struct
    {
        const char* pszName;
        std::function<BOOL()> fnAktion;
    } faelle[] = {
        {"save into a missing folder", [&] { return pDoc->OnSaveDocument(TempPfad("fehlt\\x.velk").c_str()); }},
        {"load of a file cut short", [&] { return pDoc->OnOpenDocument(strKurz.c_str()); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pszName);
        app.prompts.clear();
        app.progressShown.clear();
        EXPECT_FALSE(f.fnAktion());
        ASSERT_EQ(app.progressShown.size(), 1u);
        EXPECT_FALSE(app.progressShown[0]);
        EXPECT_EQ(g_pLoadSaveDlg, nullptr);

        // The next save and load run with their window and say nothing.
        app.progressShown.clear();
        EXPECT_TRUE(pDoc->OnSaveDocument(strPfad.c_str()));
        EXPECT_TRUE(pDoc->OnOpenDocument(strPfad.c_str()));
        EXPECT_TRUE(app.progressShown.empty());
        EXPECT_EQ(g_pLoadSaveDlg, nullptr);
    }
    ::DeleteFileA(strPfad.c_str());
    ::DeleteFileA(strKurz.c_str());
}

// The progress window: caption, the bar driven by the object arrays, and no
// way for the user to close it.
TEST_F(DocTest, LoadSaveWindowShowsProgressAndStaysOpen)
{
    CString strLade;
    ASSERT_TRUE(strLade.LoadString(IDS_VELKDOC_LADE));
    CLoadSaveDlg dlg((LPCTSTR)strLade, NULL);
    ASSERT_NE(dlg.GetSafeHwnd(), nullptr);
    char sz[200];
    ::GetWindowTextA(dlg.GetSafeHwnd(), sz, sizeof(sz));
    EXPECT_STREQ(sz, "Ondrafix - Bediensoftware - Lade Datei, bitte warten...");
    HWND hBar = ::GetDlgItem(dlg.GetSafeHwnd(), IDC_LOADSAVE_PROGRESS);
    ASSERT_NE(hBar, nullptr);

    g_pLoadSaveDlg = &dlg;
    CExObArray::SetProgressRange(40);
    for (int i = 0; i < 40; i++)
        CExObArray::StepProgress();
    g_pLoadSaveDlg = NULL;
    EXPECT_EQ(::SendMessage(hBar, PBM_GETRANGE, FALSE, 0), 40);
    EXPECT_EQ(::SendMessage(hBar, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(::SendMessage(hBar, PBM_GETPOS, 0, 0), 40);

    ::SendMessage(dlg.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
    ::SendMessage(dlg.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    afxtest::PumpFor(50);
    EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowVisible(dlg.GetSafeHwnd()));
}

TEST(DocDruck, PicturesAreLoadedAndPrintResourcesReleasedOnce)
{
    static int s_nFreigaben = 0;
    s_nFreigaben = 0;
    auto* pDoc = new CVELKDoc;
    EXPECT_NE(pDoc->GetDruckBild(0), nullptr);
    EXPECT_NE(pDoc->GetDruckBild(1), nullptr);
    EXPECT_EQ(pDoc->GetDruckBild(2), nullptr);
    ENHMETAHEADER kopf = {};
    EXPECT_GT(::GetEnhMetaFileHeader(pDoc->GetDruckBild(1), sizeof(kopf), &kopf), 0u);
    EXPECT_EQ(VELKLadeWMFResource(4711), nullptr);

    _STRUCT_DRUCKLAYOUT& layout = pDoc->GetDruckLayout();
    EXPECT_FALSE(layout.bRessourcenAngelegt);
    layout.pfnFreigeben = [](_STRUCT_DRUCKLAYOUT*) { ++s_nFreigaben; };
    pDoc->EndPrinting(NULL, NULL);
    EXPECT_EQ(s_nFreigaben, 0);
    // Ending the printing shows the frame's logo again, nothing else.
    static std::vector<BOOL> s_logo;
    s_logo.clear();
    g_ModelHooks.pfnRahmenLogoZeigen = [](BOOL bZeigen) { s_logo.push_back(bZeigen); };
    layout.bRessourcenAngelegt = TRUE;
    pDoc->EndPrinting(NULL, NULL);
    g_ModelHooks.pfnRahmenLogoZeigen = NULL;
    EXPECT_EQ(s_nFreigaben, 1);
    EXPECT_FALSE(layout.bRessourcenAngelegt);
    EXPECT_EQ(s_logo, std::vector<BOOL>{TRUE});
    // The destructor ends a printing still under way.
    layout.bRessourcenAngelegt = TRUE;
    delete pDoc;
    EXPECT_EQ(s_nFreigaben, 2);
}

namespace {
volatile LONG s_nDatenBeimStopp = -1;
UINT WarteAufStopp(LPVOID)
{
    ::WaitForSingleObject(g_pVELKModell->GetStopEvent(VELK_THREAD_LOGGER), 10000);
    // What the thread still sees of the project when it is told to stop.
    s_nDatenBeimStopp = GetAktuelleDocDaten() != NULL ? 1 : 0;
    return 0;
}
class CStoppHost : public CVELKDocHost
{
public:
    VELKTHREADPROC GetThreadProc(VELK_MESSTHREAD) override { return WarteAufStopp; }
};
} // namespace

// Loading stops the measurement threads before the project data goes.
TEST_F(DocTest, LoadingStopsTheMeasurementThreadsFirst)
{
    std::string strPfad = TempPfad("stopp.velk");
    SchreibeDatei(strPfad, LadeBytes("can_v4.txt"));
    CStoppHost stoppHost;
    stoppHost.SetDocument(DateiNeu());
    pModell->SetHost(&stoppHost);
    s_nDatenBeimStopp = -1;
    ASSERT_TRUE(pModell->StartMessThread_Logger());
    EXPECT_TRUE(pModell->IsMessThreadRunning(VELK_THREAD_LOGGER));
    EXPECT_NE(pTemplate->OpenDocumentFile(strPfad.c_str()), nullptr);
    EXPECT_FALSE(pModell->IsMessThreadRunning(VELK_THREAD_LOGGER));
    EXPECT_EQ(s_nDatenBeimStopp, 1);
    pModell->SetHost(NULL);
    stoppHost.SetDocument(NULL);
    ::DeleteFileA(strPfad.c_str());
}

// With a tester that supports only J1939: offered types it does not support
// are not shown; one left is taken without asking, none cancels silently.
TEST_F(DocTest, FileNewOffersOnlyTypesTheTesterSupports)
{
    CVELKDoc* pDoc = DateiNeu();
    ASSERT_NE(pDoc, nullptr);
    UsbIoSetBackend(CUsbEmuBus::Get());
    EMU_TESTER_CONFIG config;
    config.dwHoldMs = 50;
    CEmuTester tester(config);
    std::vector<BYTE> nurJ1939(16, 0xFF);
    nurJ1939[4] = 0;
    tester.OverrideReply(0x0E, nurJ1939); // CAN types
    tester.Plug();
    ASSERT_EQ(pModell->Initialize(app.m_pMainWnd->GetSafeHwnd()), 0u);
    ASSERT_TRUE(pModell->IsConnected());
    ASSERT_TRUE(pModell->IsCanTypSupported(CANTYP_J1939));
    ASSERT_FALSE(pModell->IsCanTypSupported(CANTYP_CAN));

    UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, DialogTimer);
    CTestLogo ohneJ1939({1, 2, 3});
    VELKSetLogoDLL(&ohneJ1939);
    CVELKDocDaten* pDaten = pDoc->GetDocDaten();
    EXPECT_EQ(pTemplate->OpenDocumentFile(NULL), nullptr);
    EXPECT_EQ(pDoc->GetDocDaten(), pDaten);

    CTestLogo alle({1, 2, 3, 4});
    VELKSetLogoDLL(&alle);
    EXPECT_EQ(pTemplate->OpenDocumentFile(NULL), pDoc);
    afxtest::PumpFor(100);
    ::KillTimer(NULL, nTimer);
    EXPECT_FALSE(g_Aktion.bGesehen);
    EXPECT_EQ(pDoc->GetDocDaten()->GetCanTyp(), CANTYP_J1939);

    pModell.reset();
    g_pVELKModell = NULL;
    tester.Unplug();
    UsbIoSetBackend(NULL);
}

// What views, printing and export ask: stored measurements of the project
// (quality factor id 1, noise margin id 2, one active node) and the
// standard measurement of the views.
TEST_F(DocTest, ContentQuestions)
{
    std::string strPfad = TempPfad("inhalt.velk");
    SchreibeDatei(strPfad, LadeBytes("can_v4.txt"));
    host.SetDocument(DateiNeu());
    // Only the standard measurement: every data question says no.
    CVELKDoc* pDoc = host.GetDocument();
    pDoc->GetDocDaten()->AddTeilnehmer(-1);
    _STRUCT_M3_READDATA m3 = {};
    m3.wStatus = 1;
    pDoc->GetDocDaten()->GetTeilnehmerListe()->GetTeilnehmer(0)->GetMessObjekt(1)->SetQualitaetsfaktorDaten(m3);
    EXPECT_FALSE(pDoc->HasMessungen());
    EXPECT_FALSE(pDoc->HasQualitaetswertDaten(TRUE));

    ASSERT_EQ(pTemplate->OpenDocumentFile(strPfad.c_str()), pDoc);
    CTeilnehmerListe* pListe = pDoc->GetDocDaten()->GetTeilnehmerListe();
    CTeilnehmer* pMotor = pListe->GetTeilnehmer(0);
    ASSERT_NE(pMotor, nullptr);
    EXPECT_TRUE(pDoc->HasMessungen());
    EXPECT_TRUE(pDoc->HasAktiveTeilnehmer());

    const struct
    {
        int nMessung;
        int nTeilnehmer;
        BOOL bQualitaet, bStoerabstand, bEinTeilnehmer;
    } faelle[] = {
        {1, 0, TRUE, FALSE, FALSE},
        {2, 0, FALSE, TRUE, TRUE},
        {2, 9, FALSE, TRUE, TRUE},   // no such node: all active nodes
        {7, 0, FALSE, FALSE, FALSE}, // no such measurement
    };
    for (const auto& f : faelle) {
        pDoc->SetAusgabeAuswahl(f.nMessung, f.nTeilnehmer);
        EXPECT_EQ(pDoc->HasQualitaetswertDaten(FALSE), f.bQualitaet) << f.nMessung;
        EXPECT_EQ(pDoc->CanExportQualitaetswert(FALSE), f.bQualitaet) << f.nMessung;
        EXPECT_EQ(pDoc->HasStoerabstandDaten(), f.bStoerabstand) << f.nMessung;
        EXPECT_EQ(pDoc->HasStoerabstandDatenEinTeilnehmer(FALSE), f.bEinTeilnehmer)
            << f.nMessung << "/" << f.nTeilnehmer;
    }

    // The views' standard measurement: empty after loading, then measured.
    EXPECT_FALSE(pDoc->HasQualitaetswertDaten(TRUE));
    EXPECT_FALSE(pDoc->HasStoerabstandDatenEinTeilnehmer(TRUE));
    EXPECT_FALSE(pDoc->HasOnlineTriggerDaten(TRUE));
    pMotor->GetMessObjekt(1)->SetQualitaetsfaktorDaten(m3);
    EXPECT_TRUE(pDoc->HasQualitaetswertDaten(TRUE));
    _STRUCT_M2_READDATA* pM2 = new _STRUCT_M2_READDATA();
    pM2->wStatus = 1;
    pMotor->GetMessObjekt(3)->SetStoerabstandDaten(*pM2);
    delete pM2;
    EXPECT_TRUE(pDoc->HasStoerabstandDatenEinTeilnehmer(TRUE));
    _STRUCT_M5A_READDATA* pM5A = new _STRUCT_M5A_READDATA();
    pListe->GetOnlineTriggerMessObjekt(4)->AddLoggerDaten(*pM5A);
    delete pM5A;
    EXPECT_TRUE(pDoc->HasOnlineTriggerDaten(TRUE));
    EXPECT_TRUE(pDoc->CanExportOnlineTrigger(TRUE));

    // An inactive node does not count.
    pMotor->SetAktiv(FALSE);
    EXPECT_FALSE(pDoc->HasAktiveTeilnehmer());
    EXPECT_FALSE(pDoc->HasQualitaetswertDaten(TRUE));
    pDoc->SetAusgabeAuswahl(2, 0);
    EXPECT_FALSE(pDoc->HasStoerabstandDaten());
    ::DeleteFileA(strPfad.c_str());
}
