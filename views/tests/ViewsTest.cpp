// The five views in a frame of their own over a real project document:
// controls bound to the project data, the measurement commands' states,
// the trigger symbol, and a view that comes up to date when it is shown.
#include <afxwin.h>
#include <afxcmn.h>
#include "platform/afx/testing/afxtest.h"
#include "platform/afx/testing/RealInput.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/StringEx.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/DialogHilfen.h"
#include "model/DocumentEx.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/MessungenListeDlg.h"
#include "model/TeilnehmerListeDlg.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "model/VELKDocHost.h"
#include "platform/afx/testing/DibCanvas.h"
#include "platform/afx/testing/PrintQueue.h"
#include "report/ExportSheet.h"
#include "report/Pruefprotokoll.h"
#include "report/tests/ReportTestHelpers.h"
#include "toolkit/preview/ExtPPVWToolBar.h"
#include "views/GdiplusSkalierung.h"
#include "views/VELKViews.h"
#include "widgets/MemDC.h"
#include "views/ViewsHinweis.h"
#include "views/ViewsResource.h"
#include "widgets/SepComboBox.h"

namespace {

class CViewsTestFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CViewsTestFrame)
};
IMPLEMENT_DYNCREATE(CViewsTestFrame, CFrameWnd)

class CViewsTestApp : public CWinApp
{
public:
    CViewsTestApp() : CWinApp(_T("VELK Views Test")) {}
};

// The command state a view gives a menu item.
class CTestCmdUI : public CCmdUI
{
public:
    BOOL bEnabled = FALSE;
    void Enable(BOOL bOn = TRUE) override
    {
        bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
};

class ViewsTest : public ::testing::Test
{
protected:
    CViewsTestApp app;
    CSingleDocTemplate* pTemplate = nullptr;
    std::unique_ptr<CVELKModell> pModell;
    CVELKDocHost host;
    CVELKFormViewEx* apViews[5] = {};
    std::string strRegKey;

    void SetUp() override
    {
        char szCmd[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(NULL), NULL, szCmd, SW_SHOWNOACTIVATE));
        strRegKey = "VELKViewsTest-" + std::to_string(::GetCurrentProcessId());
        app.SetRegistryKey(strRegKey.c_str());
        pTemplate = new CSingleDocTemplate(0, RUNTIME_CLASS(CVELKDoc), RUNTIME_CLASS(CViewsTestFrame),
                                           RUNTIME_CLASS(CVELKView1));
        app.AddDocTemplate(pTemplate);
        pModell.reset(new CVELKModell);
        g_pVELKModell = pModell.get();
        pTemplate->OpenDocumentFile(NULL);
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(pFrame, nullptr);
        apViews[0] = static_cast<CVELKFormViewEx*>(pFrame->GetActiveView());
        ASSERT_NE(apViews[0], nullptr);
        CCreateContext context;
        context.m_pCurrentDoc = Doc();
        CRuntimeClass* apClasses[4] = {RUNTIME_CLASS(CVELKView2), RUNTIME_CLASS(CVELKView3), RUNTIME_CLASS(CVELKView4),
                                       RUNTIME_CLASS(CVELKView5)};
        static const UINT aIds[4] = {IDD_VELK_VIEW2, IDD_VELK_VIEW3, IDD_VELK_VIEW4, IDD_VELK_VIEW5};
        for (int i = 0; i < 4; i++) {
            auto* pView = static_cast<CVELKFormViewEx*>(apClasses[i]->CreateObject());
            ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), pFrame, aIds[i], &context));
            pView->OnInitialUpdate();
            apViews[i + 1] = pView;
        }
        host.SetDocument(Doc());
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
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + strRegKey).c_str());
    }
    CVELKDoc* Doc()
    {
        POSITION pos = pTemplate->GetFirstDocPosition();
        return pos != NULL ? static_cast<CVELKDoc*>(pTemplate->GetNextDoc(pos)) : NULL;
    }
    CVELKDocDaten* Daten() { return Doc()->GetDocDaten(); }
    CFrameWnd* Frame() { return static_cast<CFrameWnd*>(app.m_pMainWnd); }
    // Makes view i (0..4) the frame's active view, as the main frame's switch does.
    void Aktiviere(int i)
    {
        CView* pOld = Frame()->GetActiveView();
        Frame()->SetActiveView(apViews[i]);
        if (pOld != apViews[i])
            static_cast<CVELKFormViewEx*>(pOld)->ShowView(SW_HIDE);
        apViews[i]->ShowView(SW_SHOW);
    }
    // Makes view i active and shows it at its full size in the frame.
    void ZeigeGanz(int i)
    {
        const CSize size = apViews[i]->GetFixedSize();
        Frame()->SetWindowPos(&CWnd::wndTop, 0, 0, size.cx + 40, size.cy + 80, SWP_SHOWWINDOW);
        Aktiviere(i);
        apViews[i]->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    // Whether the view enables the command now.
    BOOL Enabled(int i, UINT nID)
    {
        CTestCmdUI cmdUI;
        cmdUI.m_nID = nID;
        apViews[i]->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &cmdUI, NULL);
        return cmdUI.m_bEnableChanged && cmdUI.bEnabled;
    }
    std::string Text(int i, int nId)
    {
        CString s;
        apViews[i]->GetDlgItemText(nId, s);
        return (LPCSTR)s;
    }
    // An up-down notification of control nId by nDelta, as the control sends it.
    void Delta(int i, int nId, int nDelta)
    {
        NMUPDOWN nm = {};
        nm.hdr.hwndFrom = ::GetDlgItem(apViews[i]->m_hWnd, nId);
        nm.hdr.idFrom = nId;
        nm.hdr.code = UDN_DELTAPOS;
        nm.iDelta = nDelta;
        apViews[i]->SendMessage(WM_NOTIFY, nId, (LPARAM)&nm);
    }
    void Klick(int i, int nId, BOOL bCheck)
    {
        CWnd* pWnd = apViews[i]->GetDlgItem(nId);
        ::SendMessage(pWnd->m_hWnd, BM_SETCHECK, bCheck ? BST_CHECKED : BST_UNCHECKED, 0);
        apViews[i]->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)pWnd->m_hWnd);
    }
};

} // namespace

TEST_F(ViewsTest, EveryViewHasItsTemplateAndTheFrameSizeOfIt)
{
    static const UINT aIds[5] = {130, 149, 151, 153, 155};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(apViews[i]->GetTemplateId(), aIds[i]);
        CSize size = apViews[i]->GetFixedSize();
        EXPECT_GT(size.cx, 600) << i;
        EXPECT_GT(size.cy, 300) << i;
        EXPECT_EQ(size, apViews[0]->GetFixedSize()) << i;
    }
}

// Limits of the evaluation: a step within the range changes the project and
// marks it modified; a step past the end leaves value and flag alone.
TEST_F(ViewsTest, LimitStepsAreClampedAndOnlyAChangeMarksTheDocument)
{
    struct Fall
    {
        int nView, nSpin;
        int nStart, nDelta, nErwartet;
        BOOL bGeaendert;
    };
    static const Fall aFaelle[] = {
        {0, 1142, 95, 5, 95, FALSE},      {0, 1142, 90, 1, 91, TRUE},  {0, 1143, 3000, 200, 3000, FALSE},
        {0, 1144, 1, -1, 1, FALSE},       {0, 1145, 10, 4, 14, TRUE},  {3, 1142, 30, -5, 30, FALSE},
        {3, 1143, 1000, 100, 1100, TRUE}, {3, 1145, 48, 1, 48, FALSE},
    };
    for (const Fall& f : aFaelle) {
        int nGrenze = f.nSpin - 1142;
        BOOL(CVELKDocDaten::*apSet[4])
        (int) = {&CVELKDocDaten::SetKritQualitaetswert, &CVELKDocDaten::SetKritStoerspannungsabstand,
                 &CVELKDocDaten::SetKritFlankeSteigend, &CVELKDocDaten::SetKritFlankeFallend};
        int (CVELKDocDaten::*apGet[4])()
            const = {&CVELKDocDaten::GetKritQualitaetswert, &CVELKDocDaten::GetKritStoerspannungsabstand,
                     &CVELKDocDaten::GetKritFlankeSteigend, &CVELKDocDaten::GetKritFlankeFallend};
        (Daten()->*apSet[nGrenze])(f.nStart);
        Doc()->SetModifiedFlag(FALSE);
        Delta(f.nView, f.nSpin, f.nDelta);
        EXPECT_EQ((Daten()->*apGet[nGrenze])(), f.nErwartet) << f.nView << "/" << f.nSpin;
        EXPECT_EQ(Doc()->IsModified(), f.bGeaendert) << f.nView << "/" << f.nSpin;
    }
    // The value field follows the project data in both views.
    Daten()->SetKritQualitaetswert(77);
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    EXPECT_EQ(Text(0, 1138), (LPCSTR)Daten()->GetKritQualitaetswertText());
    EXPECT_EQ(Text(3, 1138), (LPCSTR)Daten()->GetKritQualitaetswertText());
}

TEST_F(ViewsTest, BusLoadAndErrorFrameFieldsShowDashesForMissingValues)
{
    Klick(0, IDC_VIEW1_BUSLAST, TRUE);
    EXPECT_TRUE(Daten()->IsBusauslastungAktiv());
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Text(0, 1154), "-");
    Daten()->UpdateBusauslastungWerte(37);
    Daten()->UpdateBusauslastungWerte(12);
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    EXPECT_EQ(Text(0, 1154), "12 %");
    EXPECT_EQ(Text(0, 1155), "12 %");
    EXPECT_EQ(Text(0, 1156), "37 %");
    Daten()->UpdateBusauslastungWerte(254);
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    EXPECT_EQ(Text(0, 1154) + Text(0, 1155) + Text(0, 1156), "---");

    Klick(0, IDC_VIEW1_ERRORFRAMES, TRUE);
    EXPECT_EQ(Text(0, 1157), "-");
    Daten()->UpdateErrorFrameWerte(1234.0, 5.0, MAKELONG(3, 1));
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    EXPECT_EQ(Text(0, 1158), (LPCSTR)CVELKDocDaten::FormatTausender(3, FALSE));
    EXPECT_EQ(Text(0, 1166), (LPCSTR)CVELKDocDaten::FormatTausender(1, FALSE));
    EXPECT_EQ(Text(0, 1165), (LPCSTR)CVELKDocDaten::FormatTausenderDouble(1234.0, FALSE));
}

// Texts and enabling of the segment view's children, in the order an update
// sends them.
static std::vector<std::pair<UINT, int>> g_aKindNachrichten;
static HWND g_hKindEltern;
static LRESULT CALLBACK MerkeKindNachricht(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && (p->message == WM_SETTEXT || p->message == WM_ENABLE)
        && ::GetParent(p->hwnd) == g_hKindEltern)
        g_aKindNachrichten.push_back({p->message, ::GetDlgCtrlID(p->hwnd)});
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

// An update fills the limit values, then the monitoring fields, and only then
// enables or disables the evaluation controls.
TEST_F(ViewsTest, SegmentViewUpdateFillsTheFieldsBeforeItSwitchesTheEvaluationControls)
{
    Klick(0, IDC_VIEW1_BUSLAST, TRUE);
    Daten()->UpdateBusauslastungWerte(37);
    Daten()->SetAutomatischeBewertung(!Daten()->IsAutomatischeBewertung());
    Daten()->SetKritQualitaetswert(Daten()->GetKritQualitaetswert() == 80 ? 81 : 80);
    g_aKindNachrichten.clear();
    g_hKindEltern = apViews[0]->m_hWnd;
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, MerkeKindNachricht, NULL, ::GetCurrentThreadId());
    ASSERT_NE(hHook, nullptr);
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    ::UnhookWindowsHookEx(hHook);
    auto Erste = [](UINT nMsg, int nId) {
        auto it = std::find(g_aKindNachrichten.begin(), g_aKindNachrichten.end(), std::make_pair(nMsg, nId));
        return it - g_aKindNachrichten.begin();
    };
    const auto nEnde = (ptrdiff_t)g_aKindNachrichten.size();
    const auto nWert = Erste(WM_SETTEXT, IDC_VIEW1_KRIT_WERT1);
    const auto nBuslast = Erste(WM_SETTEXT, IDC_VIEW1_BUSLAST_MIN);
    const auto nSchalter = Erste(WM_ENABLE, IDC_VIEW1_KRIT_LABEL1);
    ASSERT_LT(nWert, nEnde);
    ASSERT_LT(nBuslast, nEnde);
    ASSERT_LT(nSchalter, nEnde);
    EXPECT_LT(nWert, nBuslast);
    EXPECT_LT(nBuslast, nSchalter);
}

TEST_F(ViewsTest, SegmentNameAndBaudRateGoToTheProject)
{
    CWnd* pEdit = apViews[0]->GetDlgItem(IDC_VIEW1_BEZEICHNUNG);
    pEdit->SetWindowText("Halle 3");
    EXPECT_EQ(std::string((LPCSTR)Daten()->GetSegmentname()), "Halle 3");
    EXPECT_TRUE(Doc()->IsModified());
    // The list position of each rate is its table index, headings included.
    CComboBox* pBaud = static_cast<CComboBox*>(apViews[0]->GetDlgItem(IDC_VIEW1_BAUDRATE));
    ASSERT_EQ(pBaud->GetCount(),
              Daten()->GetBaudrateCount()
                  - (Daten()->GetBaudrateText(Daten()->GetBaudrateCount() - 1, TRUE).IsEmpty() ? 1 : 0));
    EXPECT_EQ(pBaud->GetCurSel(), Daten()->GetBaudrateIndex());
    int nNeu = Daten()->GetBaudrateIndex() + 1;
    pBaud->SetCurSel(nNeu);
    apViews[0]->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW1_BAUDRATE, CBN_SELCHANGE), (LPARAM)pBaud->m_hWnd);
    EXPECT_EQ(Daten()->GetBaudrateIndex(), nNeu);
}

// Start needs a connected tester; without one every view keeps the measurement
// commands disabled, and the segment configuration view always does.
TEST_F(ViewsTest, MeasurementCommandsFollowTheViewAndItsNodes)
{
    Daten()->AddTeilnehmer(-1);
    for (int i = 0; i < 5; i++) {
        Aktiviere(i);
        EXPECT_FALSE(Enabled(i, 32804)) << i;
        EXPECT_FALSE(Enabled(i, 32979)) << i;
        EXPECT_FALSE(Enabled(i, 32806)) << i;
    }
}

// The active view sets the model's four measurement-command flags (start
// single, start continuous, stop, abort), which the commands' update handlers
// read: the segment configuration view clears them, the all-nodes view offers
// the starts with an active node, the one-node view with its chosen node
// active (or, with none chosen, any), the online-trigger view always. Each
// case starts from the flags another view or a measurement left behind.
TEST_F(ViewsTest, ActiveViewSetsTheMeasurementCommandFlags)
{
    auto flags = [] {
        std::string s;
        for (int i = 0; i < 4; i++)
            s += g_pVELKModell->GetEnableFlag(i) ? '1' : '0';
        return s;
    };
    Daten()->AddTeilnehmer(-1);
    Daten()->AddTeilnehmer(-1);
    CTeilnehmerListe* pListe = Daten()->GetTeilnehmerListe();
    struct Fall
    {
        int nView;
        BOOL bAktiv0, bAktiv1; // the nodes' active flags
        int nSel;              // the chosen node (-1 all in turn)
        const char* pszFlags;
    };
    static const Fall aFaelle[] = {
        {0, TRUE, TRUE, -1, "0000"},   {1, TRUE, FALSE, -1, "1100"},  {1, FALSE, FALSE, -1, "0000"},
        {2, FALSE, TRUE, -1, "1100"},  {2, FALSE, TRUE, 0, "0000"},   {2, FALSE, TRUE, 1, "1100"},
        {2, FALSE, FALSE, -1, "0000"}, {3, FALSE, FALSE, -1, "1100"},
    };
    for (const Fall& f : aFaelle) {
        pListe->GetTeilnehmer(0)->SetAktiv(f.bAktiv0);
        pListe->GetTeilnehmer(1)->SetAktiv(f.bAktiv1);
        pListe->SetSelIndex(f.nSel);
        // Becoming the active view.
        Aktiviere(f.nView == 0 ? 4 : 0);
        g_pVELKModell->SetEnable(TRUE, TRUE, TRUE, TRUE);
        Aktiviere(f.nView);
        EXPECT_EQ(flags(), f.pszFlags) << "activated: view " << f.nView + 1 << ", nodes " << f.bAktiv0 << f.bAktiv1
                                       << ", chosen " << f.nSel;
        // The next document update while it is active (not for view 1, which
        // sets them at its first update and its activation only).
        if (f.nView == 0)
            continue;
        g_pVELKModell->SetEnable(TRUE, TRUE, TRUE, TRUE);
        Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
        EXPECT_EQ(flags(), f.pszFlags) << "updated: view " << f.nView + 1 << ", nodes " << f.bAktiv0 << f.bAktiv1
                                       << ", chosen " << f.nSel;
    }
    // Without a tester the update handlers disable every command, whatever the flags.
    g_pVELKModell->SetEnable(TRUE, TRUE, TRUE, TRUE);
    for (UINT nID : {32804u, 32978u, 32805u, 32979u, 32806u, 32980u, 32807u, 32981u})
        EXPECT_FALSE(Enabled(3, nID)) << nID;
}

TEST_F(ViewsTest, OneNodeViewShowsTheTriggerSymbolOnlyWithANodeChosen)
{
    Daten()->AddTeilnehmer(-1);
    Daten()->AddTeilnehmer(-1);
    Doc()->UpdateAllViewsEx(NULL, 1, NULL, FALSE);
    Aktiviere(2);
    CComboBox* pTeilnehmer = static_cast<CComboBox*>(apViews[2]->GetDlgItem(IDC_VIEW_MESSUNG2));
    ASSERT_EQ(pTeilnehmer->GetCount(), 3); // the prompt and two nodes
    pTeilnehmer->SetCurSel(0);
    apViews[2]->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_MESSUNG2, CBN_SELCHANGE), (LPARAM)pTeilnehmer->m_hWnd);
    EXPECT_EQ(Daten()->GetTeilnehmerListe()->GetSelIndex(), -1);
    EXPECT_FALSE(apViews[2]->HatTriggerSymbol());
    pTeilnehmer->SetCurSel(2);
    apViews[2]->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_MESSUNG2, CBN_SELCHANGE), (LPARAM)pTeilnehmer->m_hWnd);
    EXPECT_EQ(Daten()->GetTeilnehmerListe()->GetSelIndex(), 1);
    EXPECT_TRUE(apViews[2]->HatTriggerSymbol());
    EXPECT_TRUE(apViews[3]->HatTriggerSymbol());
    EXPECT_FALSE(apViews[1]->HatTriggerSymbol());
    EXPECT_FALSE(apViews[0]->HatTriggerSymbol());
}

// The online-trigger view sets the model's measurement commands on an update
// while nothing runs, and only as the active view.
TEST_F(ViewsTest, OnlineTriggerViewEnablesTheStartsOnlyAsTheActiveIdleView)
{
    auto flags = [] {
        std::string s;
        for (int i = 0; i < 4; i++)
            s += g_pVELKModell->GetEnableFlag(i) ? '1' : '0';
        return s;
    };
    Aktiviere(0);
    g_pVELKModell->SetEnable(FALSE, FALSE, TRUE, TRUE);
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    EXPECT_EQ(flags(), "0011");
    Aktiviere(3);
    g_pVELKModell->SetEnable(FALSE, FALSE, TRUE, TRUE);
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    EXPECT_EQ(flags(), "1100");
}

TEST_F(ViewsTest, OnlineTriggerSettingsGoToTheProjectAndComeBackOnShow)
{
    Aktiviere(3);
    for (int k = 0; k < 8; k++) {
        BOOL bNeu = !Daten()->GetOnlineTriggerKanal(k);
        Doc()->SetModifiedFlag(FALSE);
        Klick(3, IDC_VIEW4_KANAL0 + k, bNeu);
        EXPECT_EQ(Daten()->GetOnlineTriggerKanal(k), bNeu) << k;
        EXPECT_TRUE(Doc()->IsModified()) << k;
    }
    Klick(3, IDC_VIEW4_CANSTOPP, TRUE);
    EXPECT_TRUE(Daten()->IsCANControllerStoppenBeiTrigger());
    // Changed while the view was hidden: showing it brings the boxes up to date.
    Aktiviere(0);
    Daten()->SetEMailBeiTrigger(TRUE);
    Daten()->SetOnlineTriggerKanal(0, FALSE);
    EXPECT_NE(apViews[3]->IsDlgButtonChecked(IDC_VIEW4_EMAIL), (UINT)BST_CHECKED);
    Aktiviere(3);
    EXPECT_EQ(apViews[3]->IsDlgButtonChecked(IDC_VIEW4_EMAIL), (UINT)BST_CHECKED);
    EXPECT_EQ(apViews[3]->IsDlgButtonChecked(IDC_VIEW4_KANAL0), (UINT)BST_UNCHECKED);
}

// Every update of the segment view is passed on to the info bar with its
// arguments; the other views pass nothing on.
struct InfoBarUpdateCall
{
    CView* pSender;
    LPARAM lHint;
    CObject* pHint;
};
static std::vector<InfoBarUpdateCall> g_aInfoBarUpdates;
static void MerkeInfoBarUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    g_aInfoBarUpdates.push_back({pSender, lHint, pHint});
}

TEST_F(ViewsTest, SegmentViewPassesEachUpdateOnToTheInfoBar)
{
    g_aInfoBarUpdates.clear();
    g_pfnViewInfoBarUpdate = MerkeInfoBarUpdate;
    struct CHinweisObjekt : CObject
    {
    } objekt;
    Doc()->UpdateAllViews(apViews[2], 7, &objekt);
    apViews[0]->ShowView(SW_SHOW);
    g_pfnViewInfoBarUpdate = NULL;
    ASSERT_EQ(g_aInfoBarUpdates.size(), 2u);
    EXPECT_EQ(g_aInfoBarUpdates[0].pSender, apViews[2]);
    EXPECT_EQ(g_aInfoBarUpdates[0].lHint, 7);
    EXPECT_EQ(g_aInfoBarUpdates[0].pHint, &objekt);
    EXPECT_EQ(g_aInfoBarUpdates[1].pSender, nullptr);
    EXPECT_EQ(g_aInfoBarUpdates[1].lHint, 0);
    EXPECT_EQ(g_aInfoBarUpdates[1].pHint, nullptr);
}

// The node list and the measurement list live in the tab control, attached to
// the document; the tabs switch them, and they go with the view.
TEST_F(ViewsTest, SegmentViewHostsBothPanesInItsTabs)
{
    auto* pView1 = static_cast<CVELKView1*>(apViews[0]);
    CDialogEx* pTeilnehmer = pView1->GetTeilnehmerPane();
    CDialogEx* pMessungen = pView1->GetMessungenPane();
    ASSERT_NE(pTeilnehmer, nullptr);
    ASSERT_NE(pMessungen, nullptr);
    EXPECT_EQ(pTeilnehmer->GetDocument(), Doc());
    EXPECT_EQ(pMessungen->GetDocument(), Doc());
    EXPECT_EQ(Doc()->GetDialogCount(), 2);
    EXPECT_TRUE(pTeilnehmer->IsWindowVisible());
    EXPECT_FALSE(pMessungen->IsWindowVisible());
    CTabCtrl* pTab = static_cast<CTabCtrl*>(pView1->GetDlgItem(IDC_VIEW1_TAB));
    ASSERT_EQ(pTab->GetItemCount(), 2);
    pTab->SetCurSel(1);
    NMHDR nm = {pTab->m_hWnd, IDC_VIEW1_TAB, (UINT)TCN_SELCHANGE};
    pView1->SendMessage(WM_NOTIFY, IDC_VIEW1_TAB, (LPARAM)&nm);
    EXPECT_FALSE(pTeilnehmer->IsWindowVisible());
    EXPECT_TRUE(pMessungen->IsWindowVisible());
    pView1->DestroyWindow();
    EXPECT_EQ(Doc()->GetDialogCount(), 0);
}

// The test record and the export sheet draw the views' graphics through the
// hooks the views install: a timed-out node shows its red "Timeout" bar in
// its slot at any scale, the oscilloscope panel gets its grey frame, and the
// views keep the user's measurement and node afterwards.
TEST_F(ViewsTest, RecordAndExportDrawTheViewsGraphicsThroughTheHooks)
{
    ASSERT_TRUE(g_pfnDruckGrafik != NULL);
    ASSERT_TRUE(g_pfnExportVorschau != NULL);
    Daten()->AddTeilnehmer(-1);
    Daten()->AddTeilnehmer(-1);
    Daten()->SetAutomatischeBewertung(FALSE); // no red limit line
    _STRUCT_M3_READDATA timeout = {};
    timeout.wStatus = 1;
    CTeilnehmerListe* pListe = Daten()->GetTeilnehmerListe();
    AsQualitaetsfaktor(pListe->GetTeilnehmer(0)->GetMessObjekt(1))->SetQualitaetsfaktorDaten(timeout);
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    pListe->SetSelIndex(1);
    const DWORD dwMessung = Daten()->GetMessungenListe()->GetAktuelleMessungID(1);
    const CRect rcBalken = static_cast<CVELKView2*>(apViews[1])->GetBalkenRect();
    ASSERT_FALSE(rcBalken.IsRectEmpty());
    auto rot = [](COLORREF c) {
        return GetRValue(c) > 150 && GetRValue(c) > GetGValue(c) + 80 && GetRValue(c) > GetBValue(c) + 80;
    };
    // Slot 0 of the chart: x 60..78, the vertical text between y 100 and 215
    // at full size; the record draws at the rectangle's corner.
    struct Fall
    {
        int x0, y0, nTeiler;
    };
    for (const Fall& f : {Fall{0, 0, 1}, Fall{40, 30, 2}}) {
        afxtest::DibCanvas bild(rcBalken.Width() + 80, rcBalken.Height() + 60, RGB(255, 255, 255));
        const CRect rcZiel(f.x0, f.y0, f.x0 + rcBalken.Width() / f.nTeiler, f.y0 + rcBalken.Height() / f.nTeiler);
        {
            Gdiplus::Graphics g(bild.hDC);
            g_pfnDruckGrafik(&g, DRUCKGRAFIK_BALKEN, rcZiel, Doc());
        }
        ::GdiFlush();
        const CRect rcSlot(f.x0 + 60 / f.nTeiler, f.y0 + 100 / f.nTeiler, f.x0 + 79 / f.nTeiler,
                           f.y0 + 215 / f.nTeiler);
        int nRot = 0, nRotDaneben = 0;
        for (int y = 0; y < bild.cy; y++)
            for (int x = 0; x < bild.cx; x++)
                if (rot(bild.At(x, y)))
                    ++(rcSlot.PtInRect(CPoint(x, y)) ? nRot : nRotDaneben);
        EXPECT_GT(nRot, 5 / f.nTeiler) << f.nTeiler;
        EXPECT_EQ(nRotDaneben, 0) << f.nTeiler;
        EXPECT_EQ(bild.At(rcZiel.left - 1 + (f.x0 == 0 ? 1 : 0), rcZiel.bottom + 2), RGB(255, 255, 255));
    }
    // The export sheet's field: the chart centred, the red text inside it,
    // and the field around it as it was (the field's frame stays).
    {
        const COLORREF crFeld = RGB(120, 120, 120);
        afxtest::DibCanvas bild(400, 200, crFeld);
        g_pfnExportVorschau(CDC::FromHandle(bild.hDC), 2, CRect(0, 0, 400, 200), Doc(), (int)dwMessung, -1,
                            Doc()->GetDocDaten()->GetGrafikExportEinstellungen());
        int nRot = 0;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 200; x++)
                nRot += rot(bild.At(x, y)) ? 1 : 0;
        EXPECT_GT(nRot, 2);
        EXPECT_EQ(bild.At(0, 0), crFeld);
        EXPECT_EQ(bild.At(399, 100), crFeld);
        EXPECT_EQ(bild.At(200, 0), crFeld);
    }
    // One oscilloscope panel of node 0 with its frame in grey (120, 120, 120).
    {
        afxtest::DibCanvas bild(700, 140, RGB(255, 255, 255));
        {
            Gdiplus::Graphics g(bild.hDC);
            g_pfnDruckGrafik(&g, DRUCKGRAFIK_OSZI_PHYSIKALISCH, CRect(10, 10, 652, 124), Doc());
        }
        ::GdiFlush();
        auto grau = [](COLORREF c) {
            return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) < 200;
        };
        EXPECT_TRUE(grau(bild.At(10, 60)) || grau(bild.At(11, 60)));
        EXPECT_EQ(bild.At(8, 60), RGB(255, 255, 255));
    }
    EXPECT_EQ(pListe->GetSelIndex(), 1);
    EXPECT_EQ(Daten()->GetMessungenListe()->GetAktuelleMessungID(1), dwMessung);
}

namespace {

// The client area of a window as it shows on the screen.
void KopiereFenster(HWND hWnd, afxtest::DibCanvas& bild)
{
    HDC hDC = ::GetDC(hWnd);
    ::BitBlt(bild.hDC, 0, 0, bild.cx, bild.cy, hDC, 0, 0, SRCCOPY);
    ::ReleaseDC(hWnd, hDC);
    ::GdiFlush();
}

// Pixels of rc that differ from the view's background just above rc.
int FremdePixel(const afxtest::DibCanvas& bild, const CRect& rc)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            n += bild.At(x, y) != bild.At(x, rc.top - 3);
    return n;
}

} // namespace

// The take-over button as the templates create it: enabled in the all-nodes
// view, disabled in the one-node view (each view's updates set it after).
TEST_F(ViewsTest, TemplatesCreateTheTakeOverButtonAsTheirViewsHaveIt)
{
    const struct
    {
        UINT nTemplate;
        BOOL bAn;
    } faelle[] = {{IDD_VELK_VIEW2, TRUE}, {IDD_VELK_VIEW3, FALSE}, {IDD_VELK_VIEW4, TRUE}};
    for (const auto& f : faelle) {
        HWND h = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(f.nTemplate), Frame()->m_hWnd,
                                      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(h, nullptr) << f.nTemplate;
        HWND hKnopf = ::GetDlgItem(h, 1117);
        ASSERT_NE(hKnopf, nullptr) << f.nTemplate;
        EXPECT_EQ(f.bAn, ::IsWindowEnabled(hKnopf)) << f.nTemplate;
        ::DestroyWindow(h);
    }
}

// The blink timer toggles the marker's phase while a measurement runs; the
// end stops the toggling and leaves the phase as it was.
TEST_F(ViewsTest, AllNodesViewTogglesTheBlinkPhaseOnlyWhileMeasuring)
{
    CVELKView2* pView = static_cast<CVELKView2*>(apViews[1]);
    CWnd* pListe = pView->GetDlgItem(1069);
    ASSERT_NE(pListe, nullptr);
    pView->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, 0, 0);
    EXPECT_FALSE(pListe->IsWindowEnabled());
    const BOOL bStart = pView->GetBalkenGrafik().m_bBlinken;
    const BOOL abErwartet[3] = {!bStart, bStart, !bStart};
    for (BOOL bErwartet : abErwartet) {
        pView->SendMessage(WM_TIMER, 256, 0);
        EXPECT_EQ(bErwartet, pView->GetBalkenGrafik().m_bBlinken);
    }
    pView->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, 0, 0);
    EXPECT_TRUE(pListe->IsWindowEnabled());
    EXPECT_EQ(!bStart, pView->GetBalkenGrafik().m_bBlinken) << "the end keeps the phase";
    pView->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, 0, 0);
    EXPECT_EQ(!bStart, pView->GetBalkenGrafik().m_bBlinken) << "a new measurement goes on from it";
    pView->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, 0, 0);
}

// The all-nodes view on the screen, repainted as the blinking bar of a
// measurement repaints it: where the bar chart and the value table draw
// nothing, the view's own background shows, never a copy of the controls at
// the view's corner (nor of an earlier picture of the chart), and a bar gone
// from the data is gone from the screen.
TEST_F(ViewsTest, AllNodesViewRepaintsItsGraphicsOverItsOwnBackground)
{
    Daten()->AddTeilnehmer(-1);
    Daten()->AddTeilnehmer(-1);
    Daten()->SetAutomatischeBewertung(FALSE);
    _STRUCT_M3_READDATA timeout = {};
    timeout.wStatus = 1;
    CTeilnehmerListe* pListe = Daten()->GetTeilnehmerListe();
    AsQualitaetsfaktor(pListe->GetTeilnehmer(0)->GetMessObjekt(1))->SetQualitaetsfaktorDaten(timeout);
    pListe->SetSelIndex(0);
    CVELKView2* pView = static_cast<CVELKView2*>(apViews[1]);
    ZeigeGanz(1);
    pView->UpdateWindow();
    const UINT nInvalidate = ::RegisterWindowMessageA(VELKMSGNAME_WM_USER_BALKENGRAFIK_INVALIDATE);
    for (int i = 0; i < 4; i++) {
        Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
        pView->SendMessage(nInvalidate, 0, 0);
        pView->UpdateWindow();
    }
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    afxtest::DibCanvas bild(rcClient.Width(), rcClient.Height());
    KopiereFenster(pView->m_hWnd, bild);
    // The chart draws nothing above its axis arrow's height but the arrow
    // itself; the table has no cell left of its header row.
    const CRect rcBalken = pView->GetBalkenRect(), rcInfo = pView->GetInfoRect();
    const CRect rcLeer(rcBalken.left + 70, rcBalken.top, rcBalken.right - 40, rcBalken.top + 15);
    const CRect rcInfoLeer(rcInfo.right - 381, rcInfo.bottom - 99, rcInfo.right - 381 + 91, rcInfo.bottom - 79);
    EXPECT_EQ(FremdePixel(bild, rcLeer), 0);
    EXPECT_EQ(FremdePixel(bild, rcInfoLeer), 0);
    auto rot = [](COLORREF c) {
        return GetRValue(c) > 150 && GetRValue(c) > GetGValue(c) + 80 && GetRValue(c) > GetBValue(c) + 80;
    };
    // Slot 0: node 0's red time-out text; once the node is gone, so is the text.
    const CRect rcSlot(rcBalken.left + 60, rcBalken.top + 100, rcBalken.left + 79, rcBalken.top + 215);
    auto nRot = [&] {
        int n = 0;
        for (int y = rcSlot.top; y < rcSlot.bottom; y++)
            for (int x = rcSlot.left; x < rcSlot.right; x++)
                n += rot(bild.At(x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(nRot(), 5);
    ASSERT_TRUE(Daten()->DeleteTeilnehmer(0));
    Doc()->UpdateAllViewsEx(NULL, 1, NULL, FALSE);
    pView->UpdateWindow();
    KopiereFenster(pView->m_hWnd, bild);
    EXPECT_EQ(nRot(), 0);
    EXPECT_EQ(FremdePixel(bild, rcLeer), 0);
}

namespace {

// The graphic areas of the views (members of the view classes).
struct View2Flaechen : CVELKView2
{
    static GRAFIK_FLAECHE& Balken(CVELKFormViewEx* p)
    {
        return static_cast<CVELKView2*>(p)->*(&View2Flaechen::m_Balken);
    }
};
struct View3Flaechen : CVELKView3
{
    static GRAFIK_FLAECHE& Voltmeter(CVELKFormViewEx* p)
    {
        return static_cast<CVELKView3*>(p)->*(&View3Flaechen::m_Voltmeter);
    }
};
struct View4Flaechen : CVELKView4
{
    static GRAFIK_FLAECHE& Grafik(CVELKFormViewEx* p)
    {
        return static_cast<CVELKView4*>(p)->*(&View4Flaechen::m_Grafik);
    }
    static GRAFIK_FLAECHE& Oszi(CVELKFormViewEx* p)
    {
        return static_cast<CVELKView4*>(p)->*(&View4Flaechen::m_Oszi);
    }
};

// The picture fnBild draws on a clear bitmap of rc's size, cached and drawn
// by GDI+ into the view's memory context for rc over the view's content.
Gdiplus::Status ZeichneWieGdiplus(CWnd* pView, const CRect& rc, const std::function<void(Gdiplus::Graphics&)>& fnBild)
{
    Gdiplus::Bitmap ganz(rc.Width(), rc.Height(), PixelFormat32bppARGB);
    {
        Gdiplus::Graphics gGanz(&ganz);
        fnBild(gGanz);
    }
    CClientDC dc(pView);
    CMemoryDC dcMem(&dc, rc, rc, MM_ISOTROPIC, pView);
    Gdiplus::Graphics g(dcMem.GetSafeHdc());
    Gdiplus::CachedBitmap cache(&ganz, &g);
    return g.DrawCachedBitmap(&cache, 0, 0);
}

} // namespace

// A cached picture that cannot be drawn (as one made for another screen) is
// dropped, built afresh and drawn once more: the graphic shows as before.
TEST_F(ViewsTest, ACachedPictureThatFailsToDrawIsBuiltAfreshAndDrawnAgain)
{
    struct Fall
    {
        int nView;
        const char* pszWas;
        GRAFIK_FLAECHE& (*pfnFlaeche)(CVELKFormViewEx*);
    };
    const Fall aFaelle[] = {
        {1, "bar chart", View2Flaechen::Balken},
        {2, "voltmeter", View3Flaechen::Voltmeter},
        {3, "online-trigger graphic", View4Flaechen::Grafik},
    };
    for (const Fall& fall : aFaelle) {
        SCOPED_TRACE(fall.pszWas);
        CVELKFormViewEx* pView = apViews[fall.nView];
        ZeigeGanz(fall.nView);
        pView->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        GRAFIK_FLAECHE& f = fall.pfnFlaeche(pView);
        ASSERT_FALSE(f.rc.IsRectEmpty());
        ASSERT_NE(f.pCache, nullptr);
        CRect rcClient;
        pView->GetClientRect(&rcClient);
        afxtest::DibCanvas vorher(rcClient.Width(), rcClient.Height());
        KopiereFenster(pView->m_hWnd, vorher);

        // The screen under the area spoilt, and a cache the paint cannot draw.
        HDC hDC = ::GetDC(pView->m_hWnd);
        HBRUSH hMagenta = ::CreateSolidBrush(RGB(255, 0, 255));
        ::FillRect(hDC, &f.rc, hMagenta);
        ::DeleteObject(hMagenta);
        {
            Gdiplus::Graphics g(hDC);
            Gdiplus::Bitmap kaputt(0, 0, PixelFormat32bppARGB);
            f.LoescheCache();
            f.pCache = new Gdiplus::CachedBitmap(&kaputt, &g);
            ASSERT_NE(g.DrawCachedBitmap(f.pCache, 0, 0), Gdiplus::Ok);
        }
        ::ReleaseDC(pView->m_hWnd, hDC);
        pView->InvalidateRect(&f.rc, FALSE);
        pView->UpdateWindow();

        afxtest::DibCanvas nachher(rcClient.Width(), rcClient.Height());
        KopiereFenster(pView->m_hWnd, nachher);
        int nAnders = 0, nMagenta = 0;
        for (int y = f.rc.top; y < f.rc.bottom; y++)
            for (int x = f.rc.left; x < f.rc.right; x++) {
                nAnders += nachher.At(x, y) != vorher.At(x, y);
                nMagenta += nachher.At(x, y) == RGB(255, 0, 255);
            }
        EXPECT_EQ(nAnders, 0);
        EXPECT_EQ(nMagenta, 0);
        ASSERT_NE(f.pCache, nullptr);
        // The fresh cache draws.
        hDC = ::GetDC(pView->m_hWnd);
        {
            Gdiplus::Graphics g(hDC);
            EXPECT_EQ(g.DrawCachedBitmap(f.pCache, f.rc.left, f.rc.top), Gdiplus::Ok);
        }
        ::ReleaseDC(pView->m_hWnd, hDC);
    }
}

// The bar chart is wider than the isotropic mapping of the test screen lets
// it be, so each paint resamples its picture. What the view shows is at every
// paint the chart drawn whole on its snapshot, cached and drawn by GDI+ into
// the memory context: when only repainted, when built anew with the same
// pixels, when the picture changed (a stale resample would show the picture
// before) and after the snapshot was taken anew.
TEST_F(ViewsTest, AllNodesViewShowsItsScaledChartAsGdiPlusDrawsItWhole)
{
    for (int i = 0; i < 30; i++)
        Daten()->AddTeilnehmer(-1);
    _STRUCT_M3_READDATA timeout = {};
    timeout.wStatus = 1;
    CTeilnehmerListe* pListe = Daten()->GetTeilnehmerListe();
    for (int i : {1, 4, 5, 20})
        AsQualitaetsfaktor(pListe->GetTeilnehmer(i)->GetMessObjekt(1))->SetQualitaetsfaktorDaten(timeout);
    pListe->SetSelIndex(2);
    CVELKView2* pView = static_cast<CVELKView2*>(apViews[1]);
    ZeigeGanz(1);
    pView->UpdateWindow();
    GRAFIK_FLAECHE& f = View2Flaechen::Balken(pView);
    ASSERT_FALSE(f.rc.IsRectEmpty());
    {
        HDC hdc = ::CreateCompatibleDC(NULL);
        CMemoryDC::SetMapping(hdc, f.rc, f.rc, MM_ISOTROPIC);
        SIZE ext = {};
        ::GetViewportExtEx(hdc, &ext);
        ::DeleteDC(hdc);
        ASSERT_NE(CSize(ext), f.rc.Size()) << "the mapping does not scale the chart here";
    }
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    afxtest::DibCanvas ansicht(rcClient.Width(), rcClient.Height()), bezug(rcClient.Width(), rcClient.Height()),
        vorher(rcClient.Width(), rcClient.Height());
    auto anders = [&](const afxtest::DibCanvas& a, const afxtest::DibCanvas& b) {
        int n = 0;
        for (int y = f.rc.top; y < f.rc.bottom; y++)
            for (int x = f.rc.left; x < f.rc.right; x++)
                n += a.At(x, y) != b.At(x, y);
        return n;
    };
    // Magenta on the screen under the chart: the memory context starts from it.
    auto verderbe = [&] {
        HDC hDC = ::GetDC(pView->m_hWnd);
        HBRUSH hMagenta = ::CreateSolidBrush(RGB(255, 0, 255));
        ::FillRect(hDC, &f.rc, hMagenta);
        ::DeleteObject(hMagenta);
        ::ReleaseDC(pView->m_hWnd, hDC);
    };
    auto vergleiche = [&](const char* pszWas) {
        SCOPED_TRACE(pszWas);
        verderbe();
        pView->InvalidateRect(&f.rc, FALSE);
        pView->UpdateWindow();
        KopiereFenster(pView->m_hWnd, ansicht);
        verderbe();
        ASSERT_NE(f.pHintergrund, nullptr);
        ASSERT_EQ(ZeichneWieGdiplus(pView, f.rc,
                                    [&](Gdiplus::Graphics& gGanz) {
                                        gGanz.DrawImage(f.pHintergrund, 0, 0, f.rc.Width(), f.rc.Height());
                                        pView->GetBalkenGrafik().Draw(gGanz);
                                    }),
                  Gdiplus::Ok);
        KopiereFenster(pView->m_hWnd, bezug);
        EXPECT_EQ(anders(ansicht, bezug), 0);
    };
    const UINT nInvalidate = ::RegisterWindowMessageA(VELKMSGNAME_WM_USER_BALKENGRAFIK_INVALIDATE);
    vergleiche("first paint");
    pView->InvalidateRect(&f.rc, FALSE);
    vergleiche("repainted");
    pView->SendMessage(nInvalidate, 0, 0);
    vergleiche("built anew, same picture");
    ::BitBlt(vorher.hDC, 0, 0, vorher.cx, vorher.cy, ansicht.hDC, 0, 0, SRCCOPY);
    for (int nSel : {7, 2, 7}) {
        pListe->SetSelIndex(nSel);
        Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
        vergleiche(nSel == 7 ? "other node chosen" : "first node chosen again");
        EXPECT_EQ(anders(ansicht, vorher) != 0, nSel == 7);
        pView->InvalidateRect(&f.rc, FALSE);
        vergleiche("repainted");
    }
    pView->SendMessage(WM_SYSCOLORCHANGE);
    vergleiche("snapshot taken anew");
}

namespace {

// A view's drawing of one graphic area, called from outside.
struct FlaechenZeichner : CVELKFormViewEx
{
    static void Zeichne(CVELKFormViewEx* p, CDC* pDC, GRAFIK_FLAECHE& f,
                        const std::function<void(Gdiplus::Graphics&)>& fnDraw)
    {
        (p->*(&FlaechenZeichner::ZeichneFlaeche))(pDC, f, TRUE, fnDraw, FALSE, nullptr, CString());
    }
};

} // namespace

// A scaled picture with clear, translucent and opaque parts shows over the
// screen's content as GDI+ draws it there through the memory context: the
// clear parts keep the screen, the translucent ones blend with it.
TEST_F(ViewsTest, ScaledPictureWithClearAndTranslucentPartsBlendsAsGdiPlusDrawsIt)
{
    CVELKView2* pView = static_cast<CVELKView2*>(apViews[1]);
    ZeigeGanz(1);
    pView->UpdateWindow();
    GRAFIK_FLAECHE f;
    f.rc = pView->GetBalkenRect();
    ASSERT_FALSE(f.rc.IsRectEmpty());
    const int cx = f.rc.Width(), cy = f.rc.Height();
    // 0: translucent and opaque parts; 1: two opaque bands across with clear rows between them.
    int nBild = 0;
    auto zeichne = [&](Gdiplus::Graphics& g) {
        Gdiplus::SolidBrush halb(Gdiplus::Color(100, 200, 40, 10)), deckend(Gdiplus::Color(255, 10, 90, 200));
        if (nBild == 0) {
            g.FillRectangle(&halb, 20, 10, cx / 2, cy / 2);
            g.FillRectangle(&deckend, cx / 3, cy / 3, cx / 2, cy / 3);
        } else {
            g.FillRectangle(&deckend, 0, 10, cx, 20);
            g.FillRectangle(&deckend, 0, cy / 2, cx, 20);
        }
    };
    // Stripes on the screen under the area: the memory context starts from them.
    auto streifen = [&] {
        HDC hDC = ::GetDC(pView->m_hWnd);
        for (int x = f.rc.left; x < f.rc.right; x += 8) {
            const CRect rc(x, f.rc.top, std::min(x + 8, (int)f.rc.right), f.rc.bottom);
            HBRUSH h = ::CreateSolidBrush((x / 8) % 2 ? RGB(250, 240, 20) : RGB(30, 160, 90));
            ::FillRect(hDC, &rc, h);
            ::DeleteObject(h);
        }
        ::ReleaseDC(pView->m_hWnd, hDC);
    };
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    afxtest::DibCanvas ansicht(rcClient.Width(), rcClient.Height()), bezug(rcClient.Width(), rcClient.Height());
    for (int nRunde = 0; nRunde < 4; nRunde++) {
        SCOPED_TRACE(::testing::Message() << "picture " << nRunde / 2 << (nRunde % 2 == 0 ? " built" : " repainted"));
        nBild = nRunde / 2;
        if (nRunde == 2)
            f.LoescheCache();
        streifen();
        {
            CClientDC dc(pView);
            FlaechenZeichner::Zeichne(pView, &dc, f, zeichne);
        }
        KopiereFenster(pView->m_hWnd, ansicht);
        streifen();
        ASSERT_EQ(ZeichneWieGdiplus(pView, f.rc, zeichne), Gdiplus::Ok);
        KopiereFenster(pView->m_hWnd, bezug);
        int nAnders = 0;
        for (int y = f.rc.top; y < f.rc.bottom; y++)
            for (int x = f.rc.left; x < f.rc.right; x++)
                nAnders += ansicht.At(x, y) != bezug.At(x, y);
        EXPECT_EQ(nAnders, 0);
    }
    pView->Invalidate();
}

// Each graphic of the online-trigger view asks for its own repaint: the
// other one keeps its picture and its area stays valid.
TEST_F(ViewsTest, OnlineTriggerViewRepaintsOnlyTheGraphicThatAsked)
{
    CVELKFormViewEx* pView = apViews[3];
    ZeigeGanz(3);
    struct Fall
    {
        UINT nMessage;
        GRAFIK_FLAECHE& (*pfnNeu)(CVELKFormViewEx*);
        GRAFIK_FLAECHE& (*pfnBleibt)(CVELKFormViewEx*);
    };
    const Fall aFaelle[] = {
        {WM_USER_ONLINETRIGGERGRAFIK_INVALIDATE, View4Flaechen::Grafik, View4Flaechen::Oszi},
        {WM_USER_OSZIGRAFIK_INVALIDATE, View4Flaechen::Oszi, View4Flaechen::Grafik},
    };
    for (const Fall& f : aFaelle) {
        GRAFIK_FLAECHE& neu = f.pfnNeu(pView);
        GRAFIK_FLAECHE& bleibt = f.pfnBleibt(pView);
        pView->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ASSERT_NE(neu.pCache, nullptr);
        ASSERT_NE(bleibt.pCache, nullptr);
        const Gdiplus::CachedBitmap* pBleibt = bleibt.pCache;
        EXPECT_EQ(pView->SendMessage(f.nMessage, 0, 0), 0);
        EXPECT_EQ(neu.pCache, nullptr) << f.nMessage;
        EXPECT_EQ(bleibt.pCache, pBleibt) << f.nMessage;
        CRect rcUpdate;
        pView->GetUpdateRect(&rcUpdate, FALSE);
        EXPECT_EQ(rcUpdate, neu.rc) << f.nMessage;
        pView->UpdateWindow();
    }
}

namespace {

// Control id and string id of every tool tip registered through the panes' hook.
std::vector<std::pair<UINT, UINT>> g_aTips;

// (The panes in view 1's tabs register their own.)
void MerkeToolTip(CWnd* pWnd, UINT nTextID)
{
    if (DYNAMIC_DOWNCAST(CVELKFormViewEx, pWnd->GetParent()) != NULL)
        g_aTips.emplace_back((UINT)pWnd->GetDlgCtrlID(), nTextID);
}

} // namespace

TEST_F(ViewsTest, SegmentAndOnlineTriggerViewsRegisterTheirControlsToolTips)
{
    void (*pfnAlt)(CWnd*, UINT) = g_pfnPaneToolTip;
    g_pfnPaneToolTip = MerkeToolTip;
    g_aTips.clear();
    CCreateContext context;
    context.m_pCurrentDoc = Doc();
    // Fresh views: the tool tips are registered once, at a view's first update.
    CVELKFormViewEx* apNeu[2] = {new CVELKView1, new CVELKView4};
    const UINT aIds[2] = {IDD_VELK_VIEW1, IDD_VELK_VIEW4};
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(apNeu[i]->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 0, 0), Frame(), aIds[i] + 100, &context));
        apNeu[i]->OnInitialUpdate();
    }
    g_pfnPaneToolTip = pfnAlt;
    const std::vector<std::pair<UINT, UINT>> aErwartet = {
        {IDC_VIEW1_BEZEICHNUNG, 605},      {IDC_VIEW1_BAUDRATE, 608},       {IDC_VIEW1_TIMEOUT, 630},
        {IDC_VIEW1_VERDRAHTUNGSTEST, 631}, {IDC_VIEW1_BAUDRATENSCAN, 606},  {IDC_VIEW1_TEILNEHMERSCAN, 607},
        {IDC_VIEW1_BUSLAST, 637},          {IDC_VIEW1_ERRORFRAMES, 614},    {IDC_VIEW1_AUTOBEWERTUNG, 615},
        {IDC_VIEW1_KRIT_SPIN1, 623},       {IDC_VIEW1_KRIT_SPIN1 + 1, 616}, {IDC_VIEW1_KRIT_SPIN1 + 2, 622},
        {IDC_VIEW1_KRIT_SPIN1 + 3, 629},   {IDC_VIEW4_CANSTOPP, 611},       {IDC_VIEW4_EMAIL, 632},
    };
    EXPECT_EQ(g_aTips, aErwartet);
    // Every text is in the build's string table.
    for (const auto& tip : g_aTips) {
        CString s;
        EXPECT_TRUE(s.LoadString(tip.second) && s.GetLength() > 10) << tip.second;
    }
    for (CVELKFormViewEx* p : apNeu)
        p->DestroyWindow();
}

namespace {

CToolTipCtrl g_FeldTip;

CToolTipCtrl* FeldToolTip()
{
    return &g_FeldTip;
}

// A fresh view of the class (its one-time set-up not yet run) that registers
// its tools with g_FeldTip; NULL when it could not be made.
CVELKFormViewEx* NeueAnsichtMitFeldTip(CRuntimeClass* pKlasse, UINT nTemplate, CFrameWnd* pFrame, CDocument* pDoc)
{
    if (!g_FeldTip.Create(pFrame, TTS_ALWAYSTIP))
        return NULL;
    CToolTipCtrl* (*pfnAlt)() = g_pfnViewToolTip;
    g_pfnViewToolTip = FeldToolTip;
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    auto* pView = static_cast<CVELKFormViewEx*>(pKlasse->CreateObject());
    if (pView->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 0, 0), pFrame, nTemplate + 100, &context))
        pView->OnInitialUpdate();
    else
        pView = NULL;
    g_pfnViewToolTip = pfnAlt;
    return pView;
}

} // namespace

TEST_F(ViewsTest, SegmentViewsLabelsAndValueFieldsHaveToolTipsOverTheirRectangles)
{
    CVELKFormViewEx* pView = NeueAnsichtMitFeldTip(RUNTIME_CLASS(CVELKView1), IDD_VELK_VIEW1, Frame(), Doc());
    ASSERT_NE(pView, nullptr);
    // Field, its tip and the German text of the tip.
    const struct
    {
        int nFeld;
        UINT nText;
        const char* pszDe;
    } aFelder[] = {
        {1148, 605, "Bezeichnung f\xfcr das zu messende Segment (optional)"},
        {1149, 608, "Baudrate des zu messenden Segments"},
        {1150, 630, "Timeout des zu messenden Segments."},
        {1154, 638, "Zeigt die minimale Busauslastung an."},
        {1155, 639, "Zeigt die aktuelle Busauslastung an."},
        {1156, 640, "Zeigt die maximale Busauslastung an."},
        {1157, 645, "Zeigt die minimale Anzahl von Aktiv-Error Frames pro Sekunde an."},
        {1158, 647, "Zeigt die aktuelle Anzahl von Aktiv-Error Frames pro Sekunde an."},
        {1159, 649, "Zeigt die maximale Anzahl von Aktiv-Error Frames pro Sekunde an."},
        {1165, 643, "Zeigt die Gesamtzahl aller Aktiv-Error Frames an."},
        {1160, 646, "Zeigt die minimale Anzahl von Passiv-Error Frames pro Sekunde an."},
        {1166, 648, "Zeigt die aktuelle Anzahl von Passiv-Error Frames pro Sekunde an."},
        {1167, 650, "Zeigt die maximale Anzahl von Passiv-Error Frames pro Sekunde an."},
        {1161, 644, "Zeigt die Gesamtzahl aller Passiv-Error Frames an."},
        {1134, 623, "Gibt den unteren (noch zul\xe4ssigen) Grenzwert f\xfcr den Qualit\xe4tswert\nan."},
        {1135, 616, "Gibt den unteren (noch zul\xe4ssigen) Grenzwert f\xfcr den St\xf6rspannungs-\nabstand an."},
        {1136, 622, "Gibt den oberen (noch zul\xe4ssigen) Grenzwert f\xfcr steigende Flanken an."},
        {1137, 629, "Gibt den oberen (noch zul\xe4ssigen) Grenzwert f\xfcr fallende Flanken an."},
        {1138, 623, NULL},
        {1139, 616, NULL},
        {1140, 622, NULL},
        {1141, 629, NULL},
    };
    EXPECT_EQ(g_FeldTip.GetToolCount(), (int)(sizeof(aFelder) / sizeof(aFelder[0])));
    char szLang[8] = "";
    ::GetEnvironmentVariableA("VELK_LANG", szLang, sizeof(szLang));
    const bool bDeutsch = strcmp(szLang, "en") != 0;
    for (const auto& f : aFelder) {
        CWnd* pFeld = pView->GetDlgItem(f.nFeld);
        ASSERT_NE(pFeld, nullptr) << f.nFeld;
        CRect rc;
        pFeld->GetWindowRect(&rc);
        pView->ScreenToClient(&rc);
        // The tool under the field's middle is the field's, over its rectangle.
        TOOLINFO ti = {};
        ti.cbSize = sizeof(ti);
        ASSERT_TRUE(g_FeldTip.HitTest(pView, rc.CenterPoint(), &ti)) << f.nFeld;
        EXPECT_EQ(ti.uId, (UINT_PTR)f.nFeld);
        EXPECT_EQ(CRect(ti.rect), rc) << f.nFeld;
        CString strTip;
        g_FeldTip.GetText(strTip, pView, f.nFeld);
        EXPECT_EQ(strTip, CStringEx(f.nText)) << f.nFeld;
        if (bDeutsch && f.pszDe != NULL)
            EXPECT_STREQ((LPCTSTR)strTip, f.pszDe);
    }
    // The name edit keeps its own tool: no view tool over it.
    CRect rcEdit;
    pView->GetDlgItem(IDC_VIEW1_BEZEICHNUNG)->GetWindowRect(&rcEdit);
    pView->ScreenToClient(&rcEdit);
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    EXPECT_FALSE(g_FeldTip.HitTest(pView, rcEdit.CenterPoint(), &ti));
    pView->DestroyWindow();
    g_FeldTip.DestroyWindow();
}

// The online-trigger view's value column has a tool of the view's tip from
// the first update on; its text names the values shown and follows the
// right clicks that switch them (current, worst, best, current again).
TEST_F(ViewsTest, OnlineTriggerValueColumnToolNamesTheValuesShown)
{
    CVELKFormViewEx* pView = NeueAnsichtMitFeldTip(RUNTIME_CLASS(CVELKView4), IDD_VELK_VIEW4, Frame(), Doc());
    ASSERT_NE(pView, nullptr);
    CRect rcGrafik;
    pView->GetDlgItem(IDC_VIEW4_GRAFIK)->GetWindowRect(&rcGrafik);
    pView->ScreenToClient(&rcGrafik);
    const CRect rcSpalte(rcGrafik.left + 543, rcGrafik.top, rcGrafik.right - 1, rcGrafik.top + 235);
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    ASSERT_TRUE(g_FeldTip.HitTest(pView, rcSpalte.CenterPoint(), &ti));
    EXPECT_EQ(CRect(ti.rect), rcSpalte);
    MSG msg = {};
    msg.hwnd = pView->m_hWnd;
    msg.message = WM_RBUTTONUP;
    msg.lParam = MAKELPARAM(rcSpalte.CenterPoint().x, rcSpalte.CenterPoint().y);
    for (UINT nText : {653u, 655u, 654u, 653u}) {
        CString strTip;
        g_FeldTip.GetText(strTip, pView, ti.uId);
        EXPECT_EQ(strTip, CStringEx(nText));
        static_cast<CWnd*>(pView)->PreTranslateMessage(&msg);
    }
    pView->DestroyWindow();
    g_FeldTip.DestroyWindow();
}

// The upright "min", "akt", "max" and "abs" beside the monitoring fields show
// whole on the screen: no control of the rows lies over the strip a label is
// drawn in, so every label of the same text shows as many dark pixels as the
// others; the labels and check boxes left of the strips still hold their texts.
TEST_F(ViewsTest, SegmentViewShowsItsUprightFieldLabelsWhole)
{
    CVELKView1* pView = static_cast<CVELKView1*>(apViews[0]);
    Frame()->SetWindowPos(&CWnd::wndTop, 0, 0, 900, 600, SWP_SHOWWINDOW);
    Aktiviere(0);
    Frame()->RecalcLayout();
    pView->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    afxtest::DibCanvas bild(rcClient.Width(), rcClient.Height());
    KopiereFenster(pView->m_hWnd, bild);
    const struct
    {
        int nId;
        int nText; // 0 min, 1 akt, 2 max, 3 abs
    } aLabels[] = {{1162, 0}, {1163, 1}, {1164, 2}, {1168, 0}, {1169, 1}, {1170, 2},
                   {1171, 3}, {1172, 0}, {1173, 1}, {1174, 2}, {1175, 3}};
    // The label reads upwards from the placeholder's bottom, its line in a
    // strip as wide as the placeholder is high at the placeholder's right and
    // as long as the text. The letters leave the line's first 3 pixels (the
    // font's ascent above its tallest letters); the string's padding (a sixth
    // of the size at either end) lies outside the letters.
    ULONG_PTR nGdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&nGdiplus, &input, NULL), Gdiplus::Ok);
    const UINT anTexte[4] = {IDS_VIEWS_MIN, IDS_VIEWS_AKT, IDS_VIEWS_MAX, IDS_VIEWS_ABS};
    int anLaenge[4] = {};
    {
        HDC hDC = ::GetDC(NULL);
        Gdiplus::Graphics g(hDC);
        Gdiplus::FontFamily family(L"Tahoma");
        Gdiplus::Font font(&family, 11, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        for (int i = 0; i < 4; i++) {
            CString strText = CStringEx(anTexte[i]);
            WCHAR szText[32] = L"";
            ::MultiByteToWideChar(CP_ACP, 0, strText, -1, szText, 32);
            Gdiplus::RectF rcText;
            g.MeasureString(szText, -1, &font, Gdiplus::PointF(0, 0), &rcText);
            anLaenge[i] = (int)ceilf(rcText.Width - 11.0f / 3);
        }
        ::ReleaseDC(NULL, hDC);
    }
    Gdiplus::GdiplusShutdown(nGdiplus);
    auto streifen = [&](int nId, int nText) {
        CRect rc;
        pView->GetDlgItem(nId)->GetWindowRect(&rc);
        pView->ScreenToClient(&rc);
        return CRect(rc.right - rc.Height() + 3, rc.bottom - 1 - anLaenge[nText], rc.right + 1, rc.bottom - 1);
    };
    std::vector<HWND> aNachbarn;
    for (HWND h = ::GetWindow(pView->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::IsWindowVisible(h))
            aNachbarn.push_back(h);
    int anDunkel[4] = {-1, -1, -1, -1};
    for (const auto& label : aLabels) {
        const CRect rcStreifen = streifen(label.nId, label.nText);
        for (HWND h : aNachbarn) {
            CRect rc, rcSchnitt;
            ::GetWindowRect(h, &rc);
            pView->ScreenToClient(&rc);
            EXPECT_FALSE(rcSchnitt.IntersectRect(rc, rcStreifen))
                << "control " << ::GetDlgCtrlID(h) << " lies over label " << label.nId;
        }
        int n = 0;
        for (int y = rcStreifen.top; y < rcStreifen.bottom; y++)
            for (int x = rcStreifen.left; x < rcStreifen.right; x++) {
                const COLORREF c = bild.At(x, y);
                n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
            }
        EXPECT_GT(n, 20) << label.nId;
        if (anDunkel[label.nText] < 0)
            anDunkel[label.nText] = n;
        EXPECT_EQ(n, anDunkel[label.nText]) << label.nId;
    }
    // The texts left of the strips fit their windows (the check boxes' after their box).
    CClientDC dc(pView);
    CFont* pOld = dc.SelectObject(pView->GetFont());
    const CRect rcZeilen(0, streifen(1162, 0).top, streifen(1162, 0).left, streifen(1172, 0).bottom);
    for (HWND h : aNachbarn) {
        CRect rc, rcSchnitt;
        ::GetWindowRect(h, &rc);
        pView->ScreenToClient(&rc);
        char szKlasse[16] = "";
        ::GetClassNameA(h, szKlasse, sizeof(szKlasse));
        if (!rcSchnitt.IntersectRect(rc, rcZeilen) || ::GetWindowTextLengthA(h) == 0)
            continue;
        CString strText;
        CWnd::FromHandle(h)->GetWindowText(strText);
        strText.Remove('&');
        int nPlatz = rc.Width();
        if (_stricmp(szKlasse, "Button") == 0)
            nPlatz -= ::GetSystemMetrics(SM_CXMENUCHECK) + 4;
        EXPECT_LE(dc.GetTextExtent(strText).cx, nPlatz) << (LPCTSTR)strText;
    }
    dc.SelectObject(pOld);
}

namespace {

// A notice window as the views hand it to the application: what was asked.
struct GezeigterHinweis
{
    VIEW_HINWEIS hinweis = {};
    std::vector<VIEW_HINWEIS_TEXT> texte;
    bool bOffen = true;
    // The window object is gone (a closed window may still fade out).
    bool bZerstoert = false;
};
std::vector<std::shared_ptr<GezeigterHinweis>> g_aHinweise;

class CTestHinweis : public CViewHinweisFenster
{
public:
    explicit CTestHinweis(std::shared_ptr<GezeigterHinweis> p) : m_p(std::move(p)) {}
    ~CTestHinweis() override
    {
        m_p->bOffen = false;
        m_p->bZerstoert = true;
    }
    BOOL IsOffen() const override { return m_p->bOffen; }
    void SetText(int nItem, LPCTSTR pszText, BOOL) override { m_p->texte.at((size_t)nItem).strText = pszText; }
    void Schliessen() override { m_p->bOffen = false; }

private:
    std::shared_ptr<GezeigterHinweis> m_p;
};

CViewHinweisFenster* MerkeHinweis(const VIEW_HINWEIS& h)
{
    auto p = std::make_shared<GezeigterHinweis>();
    p->hinweis = h;
    p->texte.assign(h.pTexte, h.pTexte + h.nTexte);
    g_aHinweise.push_back(p);
    return new CTestHinweis(p);
}

BOOL g_bMailGesendet = FALSE;

// Destroys pWnd's window and gives what fnFrage answers when the window gets
// its last message.
bool DestroyAndAskAtNcDestroy(CWnd* pWnd, std::function<bool()> fnFrage)
{
    static std::function<bool()> s_fnFrage;
    static bool s_bAntwort;
    static WNDPROC s_pfnAlt;
    s_fnFrage = std::move(fnFrage);
    s_bAntwort = false;
    s_pfnAlt = (WNDPROC)::SetWindowLongPtr(
        pWnd->m_hWnd, GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND h, UINT m, WPARAM w, LPARAM l)->LRESULT {
            if (m == WM_NCDESTROY)
                s_bAntwort = s_fnFrage();
            return ::CallWindowProc(s_pfnAlt, h, m, w, l);
        });
    pWnd->DestroyWindow();
    s_fnFrage = nullptr;
    return s_bAntwort;
}

BOOL TestMail(CString& strEmpfaenger)
{
    strEmpfaenger = "pruefer@example.com";
    return g_bMailGesendet;
}

} // namespace

TEST_F(ViewsTest, AllNodesInTurnShowTheProgressWindowUntilTheMeasurementEnds)
{
    g_pfnViewHinweisZeigen = MerkeHinweis;
    g_aHinweise.clear();
    Daten()->AddTeilnehmer(-1);
    Daten()->AddTeilnehmer(-1);
    Daten()->GetTeilnehmerListe()->GetTeilnehmer(0)->SetName("Schrank 1");
    Doc()->UpdateAllViewsEx(NULL, 1, NULL, FALSE);
    Aktiviere(2);
    // One node chosen: no window.
    Daten()->GetTeilnehmerListe()->SetSelIndex(1);
    apViews[2]->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, 0, 0);
    apViews[2]->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, 0, 0);
    EXPECT_TRUE(g_aHinweise.empty());
    // All nodes in turn: the window with product, kind and progress texts.
    Daten()->GetTeilnehmerListe()->SetSelIndex(-1);
    apViews[2]->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, 0, 0);
    ASSERT_EQ(g_aHinweise.size(), 1u);
    const GezeigterHinweis& h = *g_aHinweise[0];
    EXPECT_EQ(h.hinweis.dwFlags, 0x17u);
    EXPECT_EQ(h.hinweis.nAnzeigeZeit, 0u);
    EXPECT_EQ(h.hinweis.nFadeIn, 150u);
    EXPECT_EQ(h.hinweis.nFadeOut, 150u);
    EXPECT_EQ(h.hinweis.nSchritt, 25u);
    EXPECT_EQ(h.hinweis.pParent, Frame());
    ASSERT_NE(h.hinweis.pBild, nullptr);
    EXPECT_EQ(h.hinweis.pBild->GetWidth(), 367u);
    EXPECT_EQ(h.hinweis.pBild->GetHeight(), 206u);
    ASSERT_EQ(h.texte.size(), 3u);
    EXPECT_EQ(h.texte[0].rc.X, 80);
    EXPECT_EQ(h.texte[1].color.GetValue(), Gdiplus::Color(255, 38, 116, 232).GetValue());
    EXPECT_STREQ(h.texte[0].strText, CString(CStringEx(IDS_VIEWS_PRODUKTNAME)));
    EXPECT_FALSE(h.texte[0].strText.IsEmpty());
    const CString strKind1 = h.texte[1].strText;
    EXPECT_TRUE(strKind1 == CString(CStringEx(IDS_VIEWS_EINMAL_ALLE))
                || strKind1 == CString(CStringEx(IDS_VIEWS_KONTINUIERLICH_ALLE)));
    // The progress text at once: no node measured yet, no text.
    EXPECT_TRUE(h.texte[2].strText.IsEmpty());
    // Each timer step: the node being measured, the first active one of two.
    pModell->SetMeasuredNodeIndex(0);
    apViews[2]->SendMessage(WM_TIMER, 256, 0);
    pModell->SetMeasuredNodeIndex(-1);
    CString strVon;
    strVon.Format(CStringEx(IDS_VIEWS_TEILNEHMER_VON), 1, 2);
    EXPECT_EQ(h.texte[2].strText.Find(strVon + "\r\nSchrank 1, "), 0) << (LPCSTR)h.texte[2].strText;
    EXPECT_TRUE(h.bOffen);
    apViews[2]->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, 0, 0);
    EXPECT_FALSE(h.bOffen);
    g_pfnViewHinweisZeigen = NULL;
}

// The node list keeps the user's choice when a measurement begins, and its
// end brings back the project's selected node, not the one measured last.
TEST_F(ViewsTest, OneNodeViewShowsTheChosenNodeAtBeginAndEndOfAMeasurement)
{
    Daten()->AddTeilnehmer(-1);
    Daten()->AddTeilnehmer(-1);
    Doc()->UpdateAllViewsEx(NULL, 1, NULL, FALSE);
    Aktiviere(2);
    Daten()->GetTeilnehmerListe()->SetSelIndex(1);
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    CSepComboBox* pListe = DYNAMIC_DOWNCAST(CSepComboBox, apViews[2]->GetDlgItem(IDC_VIEW_MESSUNG2));
    ASSERT_NE(pListe, nullptr);
    auto gewaehlt = [&]() {
        const int n = pListe->GetCurSel();
        return n < 0 ? -2 : pListe->GetItemValue(n);
    };
    ASSERT_EQ(gewaehlt(), 1);
    pModell->SetRunMode(2);
    pModell->SetMeasuredNodeIndex(0);
    apViews[2]->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, 0, 0);
    EXPECT_EQ(gewaehlt(), 1) << "begin";
    // An update while it runs shows the node being measured.
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    EXPECT_EQ(gewaehlt(), 0) << "update while measuring";
    apViews[2]->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, 0, 0);
    EXPECT_EQ(gewaehlt(), 1) << "end";
    pModell->SetRunMode(0);
    pModell->SetMeasuredNodeIndex(-1);
}

TEST_F(ViewsTest, TriggerEndWithASentMailShowsWhomItWentTo)
{
    g_pfnViewHinweisZeigen = MerkeHinweis;
    g_pfnViewScreenshotMail = TestMail;
    g_aHinweise.clear();
    Aktiviere(3);
    struct Fall
    {
        WPARAM wNachTrigger;
        BOOL bGesendet;
        size_t nFenster;
    };
    for (const Fall& f : {Fall{0, TRUE, 0}, Fall{1, FALSE, 0}, Fall{1, TRUE, 1}, Fall{1, TRUE, 2}}) {
        g_bMailGesendet = f.bGesendet;
        apViews[3]->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, f.wNachTrigger, 0);
        EXPECT_EQ(g_aHinweise.size(), f.nFenster) << f.wNachTrigger << f.bGesendet;
    }
    ASSERT_EQ(g_aHinweise.size(), 2u);
    // A new note replaces the open one.
    EXPECT_FALSE(g_aHinweise[0]->bOffen);
    const GezeigterHinweis& h = *g_aHinweise[1];
    EXPECT_TRUE(h.bOffen);
    EXPECT_EQ(h.hinweis.dwFlags, 0x37u);
    EXPECT_EQ(h.hinweis.nAnzeigeZeit, 3000u);
    ASSERT_EQ(h.texte.size(), 2u);
    CString strText;
    strText.Format(CStringEx(IDS_VIEWS_EMAIL_VERSENDET), "pruefer@example.com");
    EXPECT_STREQ(h.texte[1].strText, strText);
    EXPECT_NE(strText.Find("\r\n\r\npruefer@example.com"), -1);
    g_pfnViewHinweisZeigen = NULL;
    g_pfnViewScreenshotMail = NULL;
}

// The e-mail note of a trigger event goes with the view's window: when the
// view is destroyed, before the window itself is gone.
TEST_F(ViewsTest, OnlineTriggerViewDestroysItsMailNoteWithItsWindow)
{
    g_pfnViewHinweisZeigen = MerkeHinweis;
    g_pfnViewScreenshotMail = TestMail;
    g_bMailGesendet = TRUE;
    g_aHinweise.clear();
    CCreateContext context;
    context.m_pCurrentDoc = Doc();
    CVELKFormViewEx* pView = new CVELKView4;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 0, 0), Frame(), IDD_VELK_VIEW4 + 100, &context));
    pView->OnInitialUpdate();
    pView->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, 1, 0);
    ASSERT_EQ(g_aHinweise.size(), 1u);
    ASSERT_TRUE(g_aHinweise[0]->bOffen);
    // Whether the note was still open when the view's window got its last message.
    const std::shared_ptr<GezeigterHinweis> pHinweis = g_aHinweise[0];
    EXPECT_FALSE(DestroyAndAskAtNcDestroy(pView, [&] { return pHinweis->bOffen; }));
    EXPECT_FALSE(g_aHinweise[0]->bOffen);
    g_pfnViewHinweisZeigen = NULL;
    g_pfnViewScreenshotMail = NULL;
    g_bMailGesendet = FALSE;
}

// A recording of 70000 slots (over 11 minutes at 10 ms): the thumb of the
// online-trigger graphic's scroll bar, dragged by the pointer from the end a
// little to the left, shows the slots it stands at, past slot 65535.
TEST_F(ViewsTest, OnlineTriggerThumbDraggedPastSlot65535ShowsItsSlots)
{
    CMessObjektOnlinetrigger* pOT =
        AsOnlinetrigger(Daten()->GetTeilnehmerListe()->GetOnlineTriggerMessObjekt(4));
    ASSERT_NE(pOT, nullptr);
    pOT->GetKanaele()->dwSlots = 70000;
    pOT->GetKanaele()->wAufloesung = 10;
    CVELKView4* pView = static_cast<CVELKView4*>(apViews[3]);
    ZeigeGanz(3);
    realinput::Front(Frame()->m_hWnd);
    pView->UpdateWindow();
    COnlineTriggerGrafik& ot = pView->GetOnlineTriggerGrafik();
    HWND hBar = ::GetDlgItem(pView->m_hWnd, IDC_VIEW4_SCROLL);
    // Paged to the end of the recording.
    for (int i = 0; i < 200 && ot.GetScrollPos() < 69500; i++)
        pView->SendMessage(WM_HSCROLL, SB_PAGERIGHT, (LPARAM)hBar);
    pView->UpdateWindow();
    ASSERT_EQ(ot.GetScrollPos(), 69500);
    SCROLLBARINFO sbi = {};
    sbi.cbSize = sizeof(sbi);
    ASSERT_TRUE(::GetScrollBarInfo(hBar, OBJID_CLIENT, &sbi));
    const POINT ptDaumen = {sbi.rcScrollBar.left + (sbi.xyThumbTop + sbi.xyThumbBottom) / 2,
                            (sbi.rcScrollBar.top + sbi.rcScrollBar.bottom) / 2};
    ASSERT_TRUE(realinput::MoveTo(ptDaumen));
    ASSERT_EQ(::WindowFromPoint(ptDaumen), hBar);
    // The bar tracks the thumb in a loop of its own on this thread: the
    // pointer moves and lets go from another.
    std::atomic<bool> bLos(false);
    std::thread hand([&] {
        for (int i = 1; i <= 4; i++)
            realinput::MoveAbsolute(POINT{ptDaumen.x - 5 * i, ptDaumen.y});
        realinput::SendButton(MOUSEEVENTF_LEFTUP);
        bLos = true;
    });
    realinput::SendButton(MOUSEEVENTF_LEFTDOWN);
    const bool bFertig = afxtest::PumpUntil([&] { return bLos.load() && ::GetCapture() == NULL; }, 10000);
    hand.join();
    afxtest::PumpPending();
    ASSERT_TRUE(bFertig);
    EXPECT_GT(ot.GetScrollPos(), 65535);
    EXPECT_LT(ot.GetScrollPos(), 69500);
    EXPECT_EQ(::GetScrollPos(hBar, SB_CTL), ot.GetScrollPos());
}

namespace {

// A folder of its own for the exported files, emptied and removed at the end.
class CExportOrdner
{
public:
    CExportOrdner()
    {
        char sz[MAX_PATH];
        ::GetTempPathA(MAX_PATH, sz);
        strPfad.Format("%svelk_views_export_%lu", sz, ::GetCurrentProcessId());
        ::CreateDirectoryA(strPfad, NULL);
    }
    ~CExportOrdner()
    {
        for (const CString& str : Dateien())
            ::DeleteFileA(strPfad + "\\" + str);
        ::RemoveDirectoryA(strPfad);
    }
    std::vector<CString> Dateien() const
    {
        std::vector<CString> a;
        WIN32_FIND_DATAA fd;
        HANDLE h = ::FindFirstFileA(strPfad + "\\*", &fd);
        if (h == INVALID_HANDLE_VALUE)
            return a;
        do
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                a.push_back(fd.cFileName);
        while (::FindNextFileA(h, &fd));
        ::FindClose(h);
        return a;
    }
    CString strPfad;
};

// The size of the picture a file holds (0 x 0 when it is none).
CSize BildGroesse(const CString& strDatei)
{
    WCHAR sz[MAX_PATH * 2] = {};
    ::MultiByteToWideChar(CP_ACP, 0, strDatei, -1, sz, MAX_PATH * 2);
    Gdiplus::Bitmap bild(sz);
    if (bild.GetLastStatus() != Gdiplus::Ok)
        return CSize(0, 0);
    return CSize((int)bild.GetWidth(), (int)bild.GetHeight());
}

} // namespace

// Each view saves its graphic as BMP, JPEG or PNG at the size it reports: the
// bar chart with all its pages (25 nodes: two pages), the oscilloscope panels
// and the online-trigger graphic as the project's graphics-export settings
// choose them.
TEST_F(ViewsTest, ViewsSaveTheirGraphicsAsImagesOfTheSizeTheyReport)
{
    CExportOrdner ordner;
    for (int i = 0; i < 25; i++)
        Daten()->AddTeilnehmer(-1);
    Doc()->UpdateAllViewsEx(NULL, 0, NULL, FALSE);
    auto* pView2 = static_cast<CVELKView2*>(apViews[1]);
    auto* pView3 = static_cast<CVELKView3*>(apViews[2]);
    auto* pView4 = static_cast<CVELKView4*>(apViews[3]);
    const CRect rcBalken = pView2->GetBalkenRect();
    ASSERT_FALSE(rcBalken.IsRectEmpty());
    CRect rc;
    EXPECT_FALSE(pView2->ExportGrafik("", NULL, &rc));
    EXPECT_EQ(rc, CRect(0, 0, rcBalken.Width(), 2 * rcBalken.Height()));
    struct
    {
        const char* pszErweiterung;
        std::string strKopf;
    } const aTypen[] = {{".bmp", "BM"}, {".jpg", "\xFF\xD8\xFF"}, {".png", "\x89PNG"}};
    for (const auto& t : aTypen) {
        const CString strDatei = ordner.strPfad + "\\balken" + t.pszErweiterung;
        ASSERT_TRUE(pView2->ExportGrafik(strDatei, NULL, NULL)) << t.pszErweiterung;
        EXPECT_EQ(reporttest::LeseDatei((LPCTSTR)strDatei).substr(0, t.strKopf.size()), t.strKopf);
        EXPECT_EQ(BildGroesse(strDatei), rc.Size()) << t.pszErweiterung;
    }
    // A type without an encoder writes nothing.
    EXPECT_FALSE(pView2->ExportGrafik(ordner.strPfad + "\\balken.gif2", NULL, NULL));
    EXPECT_EQ(ordner.Dateien().size(), 3u);

    // Settings: log. and phys. panel of the one-node view, online trigger,
    // log. and phys. panel of the online-trigger view.
    struct Fall
    {
        _STRUCT_GRAFIKEXPORTEINSTELLUNGEN e;
        CVELKFormViewEx* pView;
        CSize groesse;
    };
    auto groesse4 = [&](const _STRUCT_GRAFIKEXPORTEINSTELLUNGEN& e) {
        Daten()->SetGrafikExportEinstellungen(e);
        CRect r;
        pView4->ExportGrafik("", NULL, &r);
        return r.Size();
    };
    const CSize ot = groesse4({{0, 0, 1, 0, 0}});
    ASSERT_GT(ot.cx, 100);
    ASSERT_GT(ot.cy, 50);
    const Fall aFaelle[] = {
        {{{1, 1, 0, 0, 0}}, pView3, CSize(641, 235)},
        {{{1, 0, 0, 0, 0}}, pView3, CSize(641, 113)},
        {{{0, 1, 0, 0, 0}}, pView3, CSize(641, 113)},
        {{{0, 0, 0, 1, 1}}, pView4, CSize(641, 235)},
        {{{0, 0, 0, 0, 1}}, pView4, CSize(641, 113)},
        {{{0, 0, 1, 1, 0}}, pView4, CSize(ot.cx + 1, ot.cy + 116)},
        {{{0, 0, 1, 1, 1}}, pView4, CSize(ot.cx + 1, ot.cy + 231)},
    };
    int n = 0;
    for (const Fall& f : aFaelle) {
        Daten()->SetGrafikExportEinstellungen(f.e);
        CString strDatei;
        strDatei.Format("%s\\grafik%d.png", (LPCTSTR)ordner.strPfad, n++);
        CRect r;
        if (f.pView == pView3) {
            pView3->ExportGrafik("", NULL, &r);
            ASSERT_TRUE(pView3->ExportGrafik(strDatei, NULL, NULL)) << n;
        } else {
            pView4->ExportGrafik("", NULL, &r);
            ASSERT_TRUE(pView4->ExportGrafik(strDatei, NULL, NULL)) << n;
        }
        EXPECT_EQ(r.Size(), f.groesse) << n;
        EXPECT_EQ(BildGroesse(strDatei), f.groesse) << n;
    }
    // The export sheet reaches them through its hook: the size, then the
    // drawing into a device context, which writes no file.
    ASSERT_TRUE(g_pfnExportGrafik != NULL);
    const DWORD dwMessung = Daten()->GetMessungenListe()->GetAktuelleMessungID(1);
    CRect rcHook;
    EXPECT_FALSE(g_pfnExportGrafik(Doc(), 2, (int)dwMessung, -1, "", NULL, &rcHook));
    EXPECT_EQ(rcHook, rc);
    afxtest::DibCanvas bild(rc.Width(), rc.Height(), RGB(0, 0, 0));
    g_pfnExportGrafik(Doc(), 2, (int)dwMessung, -1, "", CDC::FromHandle(bild.hDC), NULL);
    int nSchwarz = 0;
    for (int y = 0; y < bild.cy; y += 4)
        for (int x = 0; x < bild.cx; x += 4)
            nSchwarz += bild.At(x, y) == RGB(0, 0, 0) ? 1 : 0;
    EXPECT_LT(nSchwarz, (bild.cx / 4) * (bild.cy / 4) / 2);
    EXPECT_EQ(ordner.Dateien().size(), 3u + n);
}

// All nodes' oscilloscope graphics: one file per active node with data, named
// after the document's file, the measurement's location and the node, all of
// it free text cleaned so that every file lands in the chosen folder.
TEST_F(ViewsTest, OneNodeViewWritesAFilePerNodeWithDataIntoTheChosenFolder)
{
    CExportOrdner ordner;
    Doc()->SetPathName("C:\\Projekte\\Anlage 7.velk", FALSE);
    Daten()->GetMessungenListe()->AddMessung(
        _STRUCT_MESSUNG_INTERN{7, 2, "", "Halle 3/4: \"Nord\" <A|B>?*", {1700000000, 0}});
    CTeilnehmerListe* pListe = Daten()->GetTeilnehmerListe();
    for (int i = 0; i < 3; i++) {
        const DWORD dwID = 0x100 + i;
        Daten()->AddTeilnehmer(-1, &dwID);
    }
    pListe->CreateMessObjekte(7, 2);
    pListe->GetTeilnehmer(0)->SetName("..\\..\\Motor");
    reporttest::SetzeStoerabstand(pListe->GetTeilnehmer(0)->GetMessObjektByID(7), 1800);
    reporttest::SetzeStoerabstand(pListe->GetTeilnehmer(2)->GetMessObjektByID(7), 1200);
    Daten()->SetGrafikExportEinstellungen({{1, 1, 0, 0, 0}});
    pListe->SetSelIndex(1);
    const DWORD dwMessung = Daten()->GetMessungenListe()->GetAktuelleMessungID(3);
    ASSERT_TRUE(g_pfnExportOsziGrafikenAlleTeilnehmer != NULL);
    ASSERT_TRUE(g_pfnExportOsziGrafikenAlleTeilnehmer(Doc(), 7, ordner.strPfad, ".png"));
    std::vector<CString> aDateien = ordner.Dateien();
    ASSERT_EQ(aDateien.size(), 2u);
    CString strMessung;
    strMessung.Format(CStringEx(758), " - ", "Halle 3_4_ _Nord_ _A_B___");
    for (int i : {0, 2}) {
        CString strKnoten;
        strKnoten.Format(CStringEx(759), " - ",
                         i == 0 ? ".._.._Motor" : (LPCTSTR)pListe->GetTeilnehmer(i)->GetDisplayName(),
                         (LPCTSTR)pListe->GetTeilnehmer(i)->GetIDText());
        const CString strDatei = "Anlage 7" + strMessung + strKnoten + " - " + CString(CStringEx(742)) + ".png";
        EXPECT_TRUE(std::find(aDateien.begin(), aDateien.end(), strDatei) != aDateien.end()) << (LPCTSTR)strDatei;
        EXPECT_EQ(reporttest::LeseDatei((LPCTSTR)(ordner.strPfad + "\\" + strDatei)).substr(0, 4), "\x89PNG");
        EXPECT_EQ(BildGroesse(ordner.strPfad + "\\" + strDatei), CSize(641, 235));
    }
    // Node 0 is selected afterwards (the export sheet puts the user's back
    // when it closes); the measurement is the user's again.
    EXPECT_EQ(pListe->GetSelIndex(), 0);
    EXPECT_EQ(Daten()->GetMessungenListe()->GetAktuelleMessungID(3), dwMessung);
    // A folder that does not exist: failure, and nothing is written anywhere.
    EXPECT_FALSE(g_pfnExportOsziGrafikenAlleTeilnehmer(Doc(), 7, ordner.strPfad + "\\fehlt", ".png"));
    EXPECT_EQ(ordner.Dateien().size(), 2u);
}

// A view looks each control up once and finds it again after it was made
// anew or when another window took its id.
TEST_F(ViewsTest, ControlsAreFoundByTheirIdAlsoAfterTheyWereMadeAnew)
{
    CVELKFormViewEx* pView = apViews[0];
    CWnd* pText = pView->FindControl(IDC_VIEW1_VERDRAHTUNG_TEXT);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->m_hWnd, ::GetDlgItem(pView->m_hWnd, IDC_VIEW1_VERDRAHTUNG_TEXT));
    EXPECT_EQ(pView->FindControl(4711), nullptr);

    ::DestroyWindow(pText->m_hWnd);
    EXPECT_EQ(pView->FindControl(IDC_VIEW1_VERDRAHTUNG_TEXT), nullptr);
    HWND hNeu = ::CreateWindow("STATIC", "", WS_CHILD, 0, 0, 10, 10, pView->m_hWnd,
                               (HMENU)(INT_PTR)IDC_VIEW1_VERDRAHTUNG_TEXT, NULL, NULL);
    ASSERT_NE(pView->FindControl(IDC_VIEW1_VERDRAHTUNG_TEXT), nullptr);
    EXPECT_EQ(pView->FindControl(IDC_VIEW1_VERDRAHTUNG_TEXT)->m_hWnd, hNeu);
    pView->SetControlText(IDC_VIEW1_VERDRAHTUNG_TEXT, "neu");
    EXPECT_EQ(Text(0, IDC_VIEW1_VERDRAHTUNG_TEXT), "neu");

    // The window now answers to another id: the old id is looked up again.
    HWND hName = ::GetDlgItem(pView->m_hWnd, IDC_VIEW1_BEZEICHNUNG);
    ASSERT_EQ(pView->FindControl(IDC_VIEW1_BEZEICHNUNG)->m_hWnd, hName);
    ::SetWindowLongPtr(hName, GWLP_ID, 4711);
    EXPECT_EQ(pView->FindControl(IDC_VIEW1_BEZEICHNUNG), nullptr);
    EXPECT_EQ(pView->FindControl(4711)->m_hWnd, hName);
    ::SetWindowLongPtr(hName, GWLP_ID, IDC_VIEW1_BEZEICHNUNG);
}

// The resample of a picture under a scaling mapping gives, pixel for pixel,
// what GDI+ leaves on a cleared DIB when it draws the cached picture there:
// under the views' isotropic mapping and under mappings that scale both ways
// with offsets, for pictures of many sizes whose pixels are opaque,
// translucent or clear. A mapping that shears is left to GDI+.
TEST(GdiplusSkalierungTest, ResamplesAsGdiPlusDrawsTheCachedPicture)
{
    ULONG_PTR nGdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&nGdiplus, &input, NULL), Gdiplus::Ok);
    struct Abbildung
    {
        int nModus;  // MM_ISOTROPIC: the views' mapping of the picture's rectangle
        int nFensterX, nFensterY, nViewportDx, nViewportDy, nViewportX, nViewportY;
    };
    const Abbildung aAbbildungen[] = {
        {MM_ISOTROPIC, 0, 0, 0, 0, 0, 0},
        {MM_ANISOTROPIC, -3, 2, -17, -9, 4, -1},
        {MM_ANISOTROPIC, 2, 1, -31, -2, -2, -3},
        {MM_ANISOTROPIC, 0, 0, -1, -1, 0, 0},
    };
    const int anGroesse[][2] = {{770, 300}, {769, 301}, {508, 110}, {254, 61}, {100, 50}, {41, 41},
                                {33, 17},   {52, 63},   {1000, 20}, {20, 300}, {517, 99}, {3, 2}};
    UINT nZufall = 4711;
    auto zufall = [&] {
        nZufall = nZufall * 1103515245u + 12345u;
        return nZufall >> 8;
    };
    int nFaelle = 0;
    for (const Abbildung& a : aAbbildungen)
        for (const auto& groesse : anGroesse)
            for (int nArt = 0; nArt < 3; nArt++) {
                const int cx = groesse[0], cy = groesse[1];
                SCOPED_TRACE(::testing::Message() << "mode " << a.nModus << " offsets " << a.nFensterX << ","
                                                  << a.nViewportDx << " size " << cx << " x " << cy << " kind " << nArt);
                // 0: opaque; 1: any alpha; 2: clear, opaque and translucent in patches.
                std::vector<DWORD> aBild((size_t)cx * cy);
                for (size_t i = 0; i < aBild.size(); i++) {
                    const DWORD dwFarbe = zufall() & 0xFFFFFF;
                    const DWORD dwWahl = (DWORD)((i / 7 + i / cx / 5) % 3);
                    const DWORD dwAlpha =
                        nArt == 0 ? 0xFF : nArt == 1 ? (zufall() & 0xFF) : dwWahl == 0 ? 0 : dwWahl == 1 ? 0xFF : 0x80;
                    aBild[i] = dwAlpha << 24 | dwFarbe;
                }
                afxtest::DibCanvas gdiplus(cx, cy), eigen(cx, cy);
                memset(gdiplus.pBits, 0, (size_t)cx * cy * 4);
                memset(eigen.pBits, 0, (size_t)cx * cy * 4);
                const CRect rc(0, 0, cx, cy);
                for (HDC hdc : {gdiplus.hDC, eigen.hDC}) {
                    CMemoryDC::SetMapping(hdc, rc, rc, a.nModus);
                    if (a.nModus == MM_ANISOTROPIC) {
                        ::SetWindowOrgEx(hdc, a.nFensterX, cy + a.nFensterY, NULL);
                        ::SetViewportExtEx(hdc, cx + a.nViewportDx, cy + a.nViewportDy, NULL);
                        ::SetViewportOrgEx(hdc, a.nViewportX, cy + a.nViewportY, NULL);
                    }
                }
                {
                    Gdiplus::Bitmap bild(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)aBild.data());
                    Gdiplus::Graphics g(gdiplus.hDC);
                    Gdiplus::CachedBitmap cache(&bild, &g);
                    ASSERT_EQ(g.DrawCachedBitmap(&cache, 0, 0), Gdiplus::Ok);
                }
                ::GdiFlush();
                ASSERT_TRUE(SkaliereWieGdiplus(eigen.hDC, aBild.data(), cx, cy, eigen.pBits, cx, cy));
                int nAnders = 0, nErster = -1;
                for (int i = 0; i < cx * cy; i++)
                    if (eigen.pBits[i] != gdiplus.pBits[i]) {
                        nAnders++;
                        if (nErster < 0)
                            nErster = i;
                    }
                EXPECT_EQ(nAnders, 0) << "first at " << nErster % cx << "," << nErster / cx << ": "
                                      << std::hex << eigen.pBits[std::max(nErster, 0)] << " for GDI+'s "
                                      << gdiplus.pBits[std::max(nErster, 0)];
                nFaelle++;
            }
    EXPECT_EQ(nFaelle, 144);
    // Sheared by the world transform: not resampled here.
    afxtest::DibCanvas schief(40, 30);
    ::SetGraphicsMode(schief.hDC, GM_ADVANCED);
    const XFORM xf = {1, 0.25f, 0, 1, 0, 0};
    ::SetWorldTransform(schief.hDC, &xf);
    std::vector<DWORD> aBild(40 * 30, 0xFF102030);
    EXPECT_FALSE(SkaliereWieGdiplus(schief.hDC, aBild.data(), 40, 30, schief.pBits, 40, 30));
    Gdiplus::GdiplusShutdown(nGdiplus);
}

namespace {

// Grey pixels (the record's section title bars) in the preview host's client area.
int GrauePunkte(CWnd* pHost)
{
    CRect rc;
    pHost->GetClientRect(&rc);
    afxtest::DibCanvas bild(rc.Width(), rc.Height());
    bild.Print(pHost->m_hWnd, WM_PRINTCLIENT, PRF_CLIENT);
    const DWORD* p = bild.pBits;
    return (int)std::count_if(p, p + bild.cx * bild.cy, [](DWORD c) { return (c & 0xFFFFFF) == 0xC0C0C0; });
}

} // namespace

// Each view previews the test record itself: the preview takes the view's
// place in the frame while the view is hidden, shows the record's pages,
// offers neither page margins nor the six- and eight-page layouts, and on
// closing ends the record's printing and gives the frame its view back,
// shown and active.
TEST_F(ViewsTest, EachViewPreviewsTheRecordInItsPlaceAndComesBackActive)
{
    CWinApp* pApp = AfxGetApp();
    PRINTDLG pd = {};
    pd.lStructSize = sizeof(pd);
    if (afxtest::PrintDir().IsEmpty() || !pApp->GetPrinterDeviceDefaults(&pd))
        GTEST_SKIP() << "no test printer";
    Frame()->SetWindowPos(&CWnd::wndTop, 0, 0, 1000, 900, SWP_SHOWWINDOW);
    for (int i : {0, 1, 2, 3}) {
        ZeigeGanz(0);
        Aktiviere(i);
        CVELKFormViewEx* pView = apViews[i];
        pView->OnFilePrintPreview();
        CExtPPVW_HostWnd* pHost = pView->m_pWndHost;
        ASSERT_NE(pHost, nullptr) << i;
        ASSERT_NE(pView->m_pWndContainer, nullptr) << i;
        EXPECT_FALSE(pView->IsWindowVisible()) << i;
        EXPECT_TRUE(pView->m_pWndContainer->IsWindowVisible()) << i;
        EXPECT_EQ(pView->m_pWndContainer->GetParent(), Frame()) << i;
        ASSERT_NE(pView->GetPruefprotokoll(), nullptr) << i;
        CExtToolControlBar* pBar = DYNAMIC_DOWNCAST(CExtToolControlBar, pHost->m_pToolBar);
        ASSERT_NE(pBar, nullptr) << i;
        for (UINT nID : {30568u, 30558u, 30559u})
            EXPECT_EQ(pBar->CommandToIndex(nID), -1) << i << " " << nID;
        EXPECT_GE(pBar->CommandToIndex(30557u), 0) << i;
        pHost->UpdateWindow();
        EXPECT_TRUE(afxtest::PumpUntil([&] { return GrauePunkte(pHost) > 1000; }, 5000)) << i;
        // Whatever view the frame took meanwhile, the closing view is its active one again.
        Frame()->SetActiveView(apViews[4]);
        pHost->ClosePreview();
        EXPECT_EQ(pView->m_pWndHost, nullptr) << i;
        EXPECT_EQ(pView->m_pWndContainer, nullptr) << i;
        EXPECT_EQ(pView->GetPruefprotokoll(), nullptr) << i;
        EXPECT_TRUE(pView->IsWindowVisible()) << i;
        EXPECT_EQ(Frame()->GetActiveView(), pView) << i;
    }
}

namespace {

// A view that notes its page preparations.
class CVorbereitungsView : public CVELKView2
{
public:
    int nVorbereitet = 0;
    CDC* pDCGesehen = nullptr;
    CPrintInfo* pInfoGesehen = nullptr;

protected:
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        nVorbereitet++;
        pDCGesehen = pDC;
        pInfoGesehen = pInfo;
    }
};

} // namespace

// The toolkit's page preparation of a preview or print job is the view's own.
TEST_F(ViewsTest, ToolkitPagePreparationIsTheViewsOwn)
{
    CVorbereitungsView view;
    CExtPPVW_Printable* pPrintable = &view;
    CDC dc;
    CPrintInfo info;
    pPrintable->OnPpvPrepareDC(&dc, &info);
    EXPECT_EQ(view.nVorbereitet, 1);
    EXPECT_EQ(view.pDCGesehen, &dc);
    EXPECT_EQ(view.pInfoGesehen, &info);
}

// The online-trigger view holds each of its controls as its own object, the
// value fields and the resolution label among them.
TEST_F(ViewsTest, OnlineTriggerViewHoldsEachOfItsControls)
{
    CVELKFormViewEx* pView = apViews[3];
    std::vector<int> ids = {1069, 1117, 1121, 1169, 1184, 1186, 1187};
    for (int id = 1170; id <= 1177; id++)
        ids.push_back(id);
    for (int id = 1138; id <= 1145; id++)
        ids.push_back(id);
    for (int id : ids) {
        SCOPED_TRACE(id);
        HWND h = ::GetDlgItem(pView->m_hWnd, id);
        ASSERT_NE(h, nullptr);
        EXPECT_NE(CWnd::FromHandlePermanent(h), nullptr);
    }
}

// The one-node view's progress window goes with the view's window at once,
// not fading out over a view that is gone.
TEST_F(ViewsTest, OneNodeViewDestroysItsProgressWindowWithItsWindow)
{
    g_pfnViewHinweisZeigen = MerkeHinweis;
    g_aHinweise.clear();
    Daten()->AddTeilnehmer(-1);
    Daten()->GetTeilnehmerListe()->SetSelIndex(-1);
    CCreateContext context;
    context.m_pCurrentDoc = Doc();
    CVELKFormViewEx* pView = new CVELKView3;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 0, 0), Frame(), IDD_VELK_VIEW3 + 100, &context));
    pView->OnInitialUpdate();
    pView->SendMessage(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, 0, 0);
    ASSERT_EQ(g_aHinweise.size(), 1u);
    ASSERT_TRUE(g_aHinweise[0]->bOffen);
    EXPECT_NE(g_aHinweise[0]->hinweis.pBild, nullptr);
    const std::shared_ptr<GezeigterHinweis> pHinweis = g_aHinweise[0];
    EXPECT_TRUE(DestroyAndAskAtNcDestroy(pView, [&] { return pHinweis->bZerstoert; }));
    g_pfnViewHinweisZeigen = NULL;
}
