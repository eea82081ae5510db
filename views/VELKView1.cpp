// Segment configuration view: name, baud rate and time-out of the segment,
// the scans and the wiring test, the online monitoring values, the limits of
// the automatic evaluation, and the node and measurement list panes.
#include "views/VELKViews.h"

#include <gdiplus.h>

#include "base/StringEx.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/DocumentEx.h"
#include "model/MessungenListeDlg.h"
#include "model/ScanDlg.h"
#include "model/TeilnehmerListeDlg.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "service/VerdrahtungstestSheet.h"
#include "model/DialogHilfen.h"
#include "widgets/UxThemeDLL.h"
#include "views/ViewsResource.h"

// Lets the user set up a bus segment and keeps the fields in step with the project data.
// OnInitialUpdate loads name, baud rate and time-out; OnUpdate builds the tabs and panes on its
// first run, then refreshes limits, monitoring values and the wiring test result. Handlers write
// the user's input to the document data, which decides whether something changed, and the baud
// rate also goes to a connected tester. Tester status and bus information arrive as registered
// messages and refresh the buttons and the monitoring fields. The global model pointer may be
// NULL, so it is tested before each use.
IMPLEMENT_DYNCREATE(CVELKView1, CVELKFormViewEx)

BEGIN_MESSAGE_MAP(CVELKView1, CVELKFormViewEx)
ON_REGISTERED_MESSAGE(WM_USER_VELKSTATUSCHANGED, OnStatusChanged)
ON_REGISTERED_MESSAGE(WM_USER_VELKBUSINFOCHANGED, OnBusInfoChanged)
ON_WM_DESTROY()
ON_CONTROL(EN_CHANGE, IDC_VIEW1_BEZEICHNUNG, OnNameChange)
ON_CONTROL(CBN_SELCHANGE, IDC_VIEW1_BAUDRATE, OnBaudrateChange)
ON_CONTROL(CBN_SELCHANGE, IDC_VIEW1_TIMEOUT, OnTimeoutChange)
ON_NOTIFY(TCN_SELCHANGE, IDC_VIEW1_TAB, OnTabChange)
ON_CONTROL(BN_CLICKED, IDC_VIEW1_VERDRAHTUNGSTEST, OnVerdrahtungstest)
ON_CONTROL(BN_CLICKED, IDC_VIEW1_ERGEBNISSE, OnErgebnisse)
ON_CONTROL(BN_CLICKED, IDC_VIEW1_BAUDRATENSCAN, OnBaudratenScan)
ON_CONTROL(BN_CLICKED, IDC_VIEW1_TEILNEHMERSCAN, OnTeilnehmerScan)
ON_CONTROL(BN_CLICKED, IDC_VIEW1_AUTOBEWERTUNG, OnAutoBewertung)
ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_VIEW1_KRIT_SPIN1, IDC_VIEW1_KRIT_SPIN1 + 3, OnKritDelta)
ON_CONTROL(BN_CLICKED, IDC_VIEW1_BUSLAST, OnBuslast)
ON_CONTROL(BN_CLICKED, IDC_VIEW1_ERRORFRAMES, OnErrorFrames)
END_MESSAGE_MAP()

CVELKView1::CVELKView1() : CVELKFormViewEx(IDD_VELK_VIEW1), m_pTeilnehmerDlg(NULL), m_pMessungenDlg(NULL)
{}

// Frees nothing: OnDestroy has already destroyed and deleted the two panes while their windows
// still existed.
CVELKView1::~CVELKView1()
{}

// Binds the members to the template's controls. The handlers and update methods use these members
// directly, so they must not run before the first exchange.
void CVELKView1::DoDataExchange(CDataExchange* pDX)
{
    CVELKFormViewEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VIEW1_BEZEICHNUNG, m_edName);
    DDX_Control(pDX, IDC_VIEW1_BAUDRATE, m_cbBaudrate);
    DDX_Control(pDX, IDC_VIEW1_TIMEOUT, m_cbTimeout);
    DDX_Control(pDX, IDC_VIEW1_VERDRAHTUNGSTEST, m_btnVerdrahtungstest);
    DDX_Control(pDX, IDC_VIEW1_BAUDRATENSCAN, m_btnBaudratenScan);
    DDX_Control(pDX, IDC_VIEW1_TEILNEHMERSCAN, m_btnTeilnehmerScan);
    DDX_Control(pDX, IDC_VIEW1_ERGEBNISSE, m_btnErgebnisse);
    DDX_Control(pDX, IDC_VIEW1_BUSLAST, m_chkBuslast);
    DDX_Control(pDX, IDC_VIEW1_ERRORFRAMES, m_chkErrorFrames);
    DDX_Control(pDX, IDC_VIEW1_AUTOBEWERTUNG, m_chkAutoBewertung);
    // The four up-down controls are reached by counting up from the first id, so their resource
    // ids must stay consecutive; the message map's range for OnKritDelta relies on the same.
    for (int i = 0; i < 4; i++)
        DDX_Control(pDX, IDC_VIEW1_KRIT_SPIN1 + i, m_aSpin[i]);
    DDX_Control(pDX, IDC_VIEW1_TAB, m_tab);
    static const int aGruppen[4] = {IDC_VIEW1_SEGMENT, IDC_VIEW1_ONLINE, IDC_VIEW1_BEWERTUNG, IDC_VIEW1_VERDRAHTUNG};
    for (int i = 0; i < 4; i++)
        DDX_Control(pDX, aGruppen[i], m_aGruppe[i]);
}

// Guarded per view object, not per process: a second view of this class (a
// test program makes one per test) would otherwise come up without tabs,
// panes and tips. The program makes one per run.
void CVELKView1::InitOnce()
{
    // Cleared before the work starts, so that an OnUpdate arriving during the set-up does not
    // create the tabs and panes a second time.
    m_bInit = FALSE;
    // Index -1 addresses the selection field of the combo box, not an item of its list.
    m_cbBaudrate.SetItemHeight(-1, 15);
    m_cbTimeout.SetItemHeight(-1, 15);
    // The tab positions are fixed: OnTabChange takes 0 for the node list and any other position
    // for the measurement list.
    m_tab.InsertItem(0, CStringEx(IDS_VIEWS_TAB_TEILNEHMER));
    m_tab.InsertItem(1, CStringEx(IDS_VIEWS_TAB_MESSUNGEN));
    CVELKDoc* pDoc = GetVELKDoc();
    m_pTeilnehmerDlg = new CTeilnehmerListeDlg(&m_tab);
    m_pMessungenDlg = new CMessungenListeDlg(&m_tab);
    // A pane that can't be created is dropped and its pointer stays NULL. The view then works
    // without it, which is why later uses test the pointer.
    if (!m_pTeilnehmerDlg->Create(CTeilnehmerListeDlg::IDD, &m_tab)) {
        delete m_pTeilnehmerDlg;
        m_pTeilnehmerDlg = NULL;
    }
    if (!m_pMessungenDlg->Create(CMessungenListeDlg::IDD, &m_tab)) {
        delete m_pMessungenDlg;
        m_pMessungenDlg = NULL;
    }
    CRect rc;
    m_tab.GetClientRect(&rc);
    // Shrinks the tab control's client rectangle to the area below the tabs. The panes are
    // children of the tab control, so the result fits MoveWindow without conversion.
    m_tab.AdjustRect(FALSE, &rc);
    // Both panes get the same rectangle and lie on top of each other, so one must be hidden when
    // the other shows. The casts give the list a single element type.
    for (CDialogEx* pPane : {static_cast<CDialogEx*>(m_pTeilnehmerDlg), static_cast<CDialogEx*>(m_pMessungenDlg)}) {
        if (pPane == NULL)
            continue;
        // Registers the pane with the document before it is first shown.
        if (pDoc != NULL)
            pDoc->AddDialog(pPane);
        // Lets the pane paint the themed tab background instead of the plain dialog colour.
        g_UxTheme.EnableThemeDialogTexture(pPane->m_hWnd, ETDT_ENABLETAB);
        pPane->MoveWindow(&rc);
    }
    // Shows the pane that belongs to tab 0; the measurement pane is shown by OnTabChange.
    if (m_pTeilnehmerDlg != NULL)
        m_pTeilnehmerDlg->ShowDialog(SW_SHOW);
    // Limits what the user types or pastes. Text set by the program, as in OnInitialUpdate, is not
    // cut by it.
    m_edName.LimitText(30);
    InitKritSpins(m_aSpin);
    m_btnVerdrahtungstest.SetIconResource(IDI_VIEWS_VERDRAHTUNGSTEST, CButtonTheme::ICON_LEFT);
    m_btnBaudratenScan.SetIconResource(IDI_VIEWS_BAUDRATENSCAN, CButtonTheme::ICON_LEFT);
    m_btnTeilnehmerScan.SetIconResource(IDI_VIEWS_TEILNEHMERSCAN, CButtonTheme::ICON_LEFT);
    static const UINT aTips[][2] = {
        {IDC_VIEW1_BEZEICHNUNG, IDS_VIEWS_TIP_BEZEICHNUNG},
        {IDC_VIEW1_BAUDRATE, IDS_VIEWS_TIP_BAUDRATE},
        {IDC_VIEW1_TIMEOUT, IDS_VIEWS_TIP_TIMEOUT},
        {IDC_VIEW1_VERDRAHTUNGSTEST, IDS_VIEWS_TIP_VERDRAHTUNGSTEST},
        {IDC_VIEW1_BAUDRATENSCAN, IDS_VIEWS_TIP_BAUDRATENSCAN},
        {IDC_VIEW1_TEILNEHMERSCAN, IDS_VIEWS_TIP_TEILNEHMERSCAN},
        {IDC_VIEW1_BUSLAST, IDS_VIEWS_TIP_BUSLAST},
        {IDC_VIEW1_ERRORFRAMES, IDS_VIEWS_TIP_ERRORFRAMES},
        {IDC_VIEW1_AUTOBEWERTUNG, IDS_VIEWS_TIP_AUTOBEWERTUNG},
        {IDC_VIEW1_KRIT_SPIN1, IDS_VIEWS_TIP_KRIT_QUALITAET},
        {IDC_VIEW1_KRIT_SPIN1 + 1, IDS_VIEWS_TIP_KRIT_STOERABSTAND},
        {IDC_VIEW1_KRIT_SPIN1 + 2, IDS_VIEWS_TIP_KRIT_STEIGEND},
        {IDC_VIEW1_KRIT_SPIN1 + 3, IDS_VIEWS_TIP_KRIT_FALLEND},
    };
    SetzeToolTips(this, aTips, (int)(sizeof(aTips) / sizeof(aTips[0])));
    // Labels and value fields get their tips as rectangles of the view's window, unlike the
    // controls above. A label or value of a limit shares the string of its up-down control, so one
    // change of text serves all three.
    static const UINT aFeldTips[][2] = {
        {IDC_VIEW1_BEZEICHNUNG_LABEL, IDS_VIEWS_TIP_BEZEICHNUNG},
        {IDC_VIEW1_BAUDRATE_LABEL, IDS_VIEWS_TIP_BAUDRATE},
        {IDC_VIEW1_TIMEOUT_LABEL, IDS_VIEWS_TIP_TIMEOUT},
        {IDC_VIEW1_BUSLAST_MIN, IDS_VIEWS_TIP_BUSLAST_MIN},
        {IDC_VIEW1_BUSLAST_AKT, IDS_VIEWS_TIP_BUSLAST_AKT},
        {IDC_VIEW1_BUSLAST_MAX, IDS_VIEWS_TIP_BUSLAST_MAX},
        {IDC_VIEW1_EF_A_MIN, IDS_VIEWS_TIP_EF_A_MIN},
        {IDC_VIEW1_EF_A_AKT, IDS_VIEWS_TIP_EF_A_AKT},
        {IDC_VIEW1_EF_A_MAX, IDS_VIEWS_TIP_EF_A_MAX},
        {IDC_VIEW1_EF_A_ABS, IDS_VIEWS_TIP_EF_A_ABS},
        {IDC_VIEW1_EF_P_MIN, IDS_VIEWS_TIP_EF_P_MIN},
        {IDC_VIEW1_EF_P_AKT, IDS_VIEWS_TIP_EF_P_AKT},
        {IDC_VIEW1_EF_P_MAX, IDS_VIEWS_TIP_EF_P_MAX},
        {IDC_VIEW1_EF_P_ABS, IDS_VIEWS_TIP_EF_P_ABS},
        {IDC_VIEW1_KRIT_LABEL1, IDS_VIEWS_TIP_KRIT_QUALITAET},
        {IDC_VIEW1_KRIT_LABEL1 + 1, IDS_VIEWS_TIP_KRIT_STOERABSTAND},
        {IDC_VIEW1_KRIT_LABEL1 + 2, IDS_VIEWS_TIP_KRIT_STEIGEND},
        {IDC_VIEW1_KRIT_LABEL1 + 3, IDS_VIEWS_TIP_KRIT_FALLEND},
        {IDC_VIEW1_KRIT_WERT1, IDS_VIEWS_TIP_KRIT_QUALITAET},
        {IDC_VIEW1_KRIT_WERT1 + 1, IDS_VIEWS_TIP_KRIT_STOERABSTAND},
        {IDC_VIEW1_KRIT_WERT1 + 2, IDS_VIEWS_TIP_KRIT_STEIGEND},
        {IDC_VIEW1_KRIT_WERT1 + 3, IDS_VIEWS_TIP_KRIT_FALLEND},
    };
    SetzeFeldToolTips(this, aFeldTips, (int)(sizeof(aFeldTips) / sizeof(aFeldTips[0])));
}

// Loads what OnUpdate does not refresh: the name, the baud rate list and the time-out list. The
// base class comes first, because the fields below need their controls bound.
void CVELKView1::OnInitialUpdate()
{
    CVELKFormViewEx::OnInitialUpdate();
    // Also without a tester, whose bus information would otherwise be the
    // only thing that refreshes the info bar.
    if (g_pfnViewInfoBarDocument != NULL)
        g_pfnViewInfoBarDocument();
    // The document passes each bus information on to this view, whose
    // bus-load and error-frame fields follow it.
    if (CVELKDoc* pDoc = GetVELKDoc())
        pDoc->SetBusInfoEmpfaenger(GetSafeHwnd());
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    CString strName = pDaten->GetSegmentname();
    CString strAlt;
    // Setting the text raises EN_CHANGE and with it OnNameChange, which writes to the project
    // data. Equal text is therefore not set again.
    m_edName.GetWindowText(strAlt);
    if (strAlt != strName)
        m_edName.SetWindowText(strName);
    FillBaudraten();
    pDaten->FillTimeoutAuswahl(&m_cbTimeout);
    // This view measures nothing: CanStart leaves all four flags off.
    UpdateMessungCommands();
    // A tester that is already connected gets the project's baud rate now; otherwise it would get
    // it from this view only when the user picks another one.
    if (g_pVELKModell != NULL && g_pVELKModell->IsConnected()) {
        _STRUCT_BAUDRATE_REGISTER reg = pDaten->GetBaudrateRegister(-1);
        g_pVELKModell->VELKSetBaudrate(reinterpret_cast<const BYTE*>(&reg));
    }
}

// Fills the list so that an item's position equals its baud rate index in the project data,
// headings included. With a heading at 0 and rates at 1 and 2, index 2 is item 2. OnBaudrateChange
// passes the position on as the index, so the combo box must not sort, and no entry may be
// skipped.
void CVELKView1::FillBaudraten()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    // Runs before the list is built, because the index it checks selects the item at the end.
    pDaten->ValidateBaudrateIndex(GetDocument());
    m_cbBaudrate.ResetContent();
    CString strStandard = CStringEx(510), strZusatz = CStringEx(511);
    for (int i = 0; i < pDaten->GetBaudrateCount(); i++) {
        CString strText = pDaten->GetBaudrateText(i, TRUE);
        // Ends at the first empty text instead of skipping it, since a skipped entry would shift
        // the positions of those after it.
        if (strText.IsEmpty())
            break;
        int nItem = m_cbBaudrate.AddString(strText);
        // Headings are recognised by their text alone, so strings 510 and 511 must match what
        // GetBaudrateText returns for them. They are disabled and get no item value.
        if (strText == strStandard || strText == strZusatz) {
            m_cbBaudrate.SetItemDisabled(nItem, TRUE);
            m_cbBaudrate.SetItemBold(nItem, TRUE);
            m_cbBaudrate.SetItemTextColor(nItem, ::GetSysColor(COLOR_3DDKSHADOW));
        } else {
            m_cbBaudrate.SetItemValue(nItem, pDaten->GetBaudrate(i));
        }
    }
    // Selecting by program sends no CBN_SELCHANGE, so filling the list does not run ApplyBaudrate.
    m_cbBaudrate.SetCurSel(pDaten->GetBaudrateIndex());
}

// Refreshes everything whatever the hint says; sender and hint are only handed on to the info
// bar's hook. The first call must build the view before anything is shown in it.
void CVELKView1::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    if (m_bInit)
        InitOnce();
    ZeigeKritWerte(IDC_VIEW1_KRIT_WERT1, m_aSpin);
    UpdateBuslast();
    UpdateErrorFrames();
    UpdateBewertung();
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten != NULL) {
        CString strText = (LPCTSTR)pDaten->GetVerdrahtungstestText();
        SetControlText(IDC_VIEW1_VERDRAHTUNG_TEXT, strText);
        CVELKDoc* pDoc = GetVELKDoc();
        // Results can be opened only once the document reports a wiring test as carried out.
        m_btnErgebnisse.EnableWindow(pDoc != NULL && pDoc->IsVerdrahtungstestDurchgefuehrt());
        m_btnErgebnisse.SetIconResource(pDaten->GetVerdrahtungstestIcon(), CButtonTheme::ICON_LEFT);
    }
    if (g_pfnViewInfoBarUpdate != NULL)
        g_pfnViewInfoBarUpdate(pSender, lHint, pHint);
}

// Enables the label, value and up-down control of each of the four limits only while the automatic
// evaluation is on. Each group of ids must be consecutive: i = 2 reaches the third label, value
// and up-down control. Setting the check mark by program raises no click, so OnAutoBewertung is
// not called back.
void CVELKView1::UpdateBewertung()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    BOOL bAuto = pDaten->IsAutomatischeBewertung();
    for (int i = 0; i < 4; i++) {
        for (int nId : {IDC_VIEW1_KRIT_LABEL1 + i, IDC_VIEW1_KRIT_WERT1 + i, IDC_VIEW1_KRIT_SPIN1 + i})
            if (CWnd* pWnd = FindControl(nId))
                pWnd->EnableWindow(bAuto);
    }
    m_chkAutoBewertung.SetCheck(bAuto ? BST_CHECKED : BST_UNCHECKED);
}

// Shows minimum, current and maximum bus load, or a dash in all three fields when the block is not
// valid.
void CVELKView1::UpdateBuslast()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    const BYTE* pWerte = pDaten->GetBusauslastungWerte();
    // One invalid byte blanks the whole row. 12, 30, 55 gives "12 %", "30 %", "55 %"; 255, 255, 0
    // gives dashes, and so does 0, 0, 0 because of its maximum.
    BOOL bGueltig = pWerte[0] != 255 && pWerte[1] != 255 && pWerte[2] != 0;
    for (int i = 0; i < 3; i++) {
        CString s("-");
        if (bGueltig)
            s.Format("%u %%", (UINT)pWerte[i]);
        SetControlText(IDC_VIEW1_BUSLAST_MIN + i, s);
    }
    int nCheck = pDaten->IsBusauslastungAktiv() ? BST_CHECKED : BST_UNCHECKED;
    // Set only on a difference, as this method runs at every bus information while the box is
    // ticked.
    if (m_chkBuslast.GetCheck() != nCheck)
        m_chkBuslast.SetCheck(nCheck);
}

// Fills six counter fields and two totals. They are valid together or not at all: a total of -1 or
// a counter of 0xFFFF among the first four turns all eight into dashes.
void CVELKView1::UpdateErrorFrames()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    _STRUCT_ERRORFRAME_WERTE w = pDaten->GetErrorFrameWerte();
    BOOL bGueltig = w.dSummeA != -1.0 && w.dSummeB != -1.0;
    // Tests the minimum and current pairs; the two maxima at positions 4 and 5 do not take part in
    // the decision.
    for (int i = 0; i < 4; i++)
        if (w.awZaehler[i] == 0xFFFF)
            bGueltig = FALSE;
    // Counts in the block's order: min A, min B, current A, current B, max A, max B.
    static const int aFelder[6] = {IDC_VIEW1_EF_A_MIN, IDC_VIEW1_EF_P_MIN, IDC_VIEW1_EF_A_AKT,
                                   IDC_VIEW1_EF_P_AKT, IDC_VIEW1_EF_A_MAX, IDC_VIEW1_EF_P_MAX};
    // The counters alternate between the two kinds. With 0, 0, 3, 1, 12, 4 the A fields show 0, 3,
    // 12 and the P fields 0, 1, 4.
    for (int i = 0; i < 6; i++)
        SetControlText(aFelder[i], bGueltig ? CVELKDocDaten::FormatTausender(w.awZaehler[i], FALSE) : CString("-"));
    SetControlText(IDC_VIEW1_EF_A_ABS,
                   bGueltig ? CVELKDocDaten::FormatTausenderDouble(w.dSummeA, FALSE) : CString("-"));
    SetControlText(IDC_VIEW1_EF_P_ABS,
                   bGueltig ? CVELKDocDaten::FormatTausenderDouble(w.dSummeB, FALSE) : CString("-"));
    int nCheck = pDaten->IsErrorFrameZaehlerAktiv() ? BST_CHECKED : BST_UNCHECKED;
    if (m_chkErrorFrames.GetCheck() != nCheck)
        m_chkErrorFrames.SetCheck(nCheck);
}

// The wiring test needs an idle tester on a static bus, the two scans an idle tester on a bus with
// traffic. Without a model all three buttons are off. An inactive view keeps its old button states
// until OnActivateView calls this again.
void CVELKView1::UpdateButtons()
{
    if (GetSafeHwnd() == NULL || !IsAktiveAnsicht())
        return;
    BOOL bStatisch = g_pVELKModell != NULL && g_pVELKModell->IsIdleWithStaticBus();
    BOOL bVerkehr = g_pVELKModell != NULL && g_pVELKModell->IsIdleWithBusTraffic();
    m_btnVerdrahtungstest.EnableWindow(bStatisch);
    m_btnBaudratenScan.EnableWindow(bVerkehr);
    m_btnTeilnehmerScan.EnableWindow(bVerkehr);
}

LRESULT CVELKView1::OnStatusChanged(WPARAM, LPARAM)
{
    UpdateButtons();
    return 0;
}

// Reached through the window handle that OnInitialUpdate gave to the document. A hidden view
// ignores the message, and values whose box is not ticked stay as last shown.
LRESULT CVELKView1::OnBusInfoChanged(WPARAM, LPARAM)
{
    if (g_pVELKModell == NULL || !IsWindowVisible())
        return 0;
    if (m_chkBuslast.GetCheck() == BST_CHECKED)
        UpdateBuslast();
    if (m_chkErrorFrames.GetCheck() == BST_CHECKED)
        UpdateErrorFrames();
    return 0;
}

void CVELKView1::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (g_pfnViewPopToolTips != NULL)
        g_pfnViewPopToolTips();
    // Catches up on status changes ignored while the view was inactive. When the frame switches
    // views it sets the new active view before this call, so UpdateButtons passes its own test;
    // for the view being left it returns early.
    UpdateButtons();
    UpdateMessungCommands();
    CVELKFormViewEx::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CVELKView1::OnDestroy()
{
    // Withdrawn first, so that the document no longer sends bus information to a window that is
    // going away.
    if (CVELKDoc* pDoc = GetVELKDoc())
        pDoc->SetBusInfoEmpfaenger(NULL);
    // The view receives WM_DESTROY before its child windows do, so the panes still have their
    // windows here. Each window is destroyed before its object is deleted, and the pointer is
    // cleared for handlers that might still run.
    if (m_pTeilnehmerDlg != NULL) {
        m_pTeilnehmerDlg->DestroyWindow();
        delete m_pTeilnehmerDlg;
        m_pTeilnehmerDlg = NULL;
    }
    if (m_pMessungenDlg != NULL) {
        m_pMessungenDlg->DestroyWindow();
        delete m_pMessungenDlg;
        m_pMessungenDlg = NULL;
    }
    CVELKFormViewEx::OnDestroy();
}

// Runs at every keystroke; the document is marked and the other views updated only when the setter
// reports a change.
void CVELKView1::OnNameChange()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    CString s;
    m_edName.GetWindowText(s);
    if (pDaten->SetSegmentname(s))
        DocGeaendert();
}

// Shared by the user's choice and the baud rate scan. nIndex is both list position and index in
// the project data; -1, the combo box's answer for no selection, is ignored.
void CVELKView1::ApplyBaudrate(int nIndex)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL || nIndex < 0)
        return;
    // A refusal ends here, so the document is not marked and the tester is not set again.
    if (!pDaten->SetBaudrateIndex(nIndex))
        return;
    GetVELKDoc()->SetModifiedFlag();
    if (g_pVELKModell != NULL && g_pVELKModell->IsConnected()) {
        _STRUCT_BAUDRATE_REGISTER reg = pDaten->GetBaudrateRegister(-1);
        g_pVELKModell->VELKSetBaudrate(reinterpret_cast<const BYTE*>(&reg));
        // Bus load and error frame monitoring are started after the new rate has been sent, so
        // that they run at that rate.
        g_pVELKModell->VELKSetBusauslastung(1, 1);
        g_pVELKModell->VELKSetErrorFrameCounter(1, 1);
    }
}

void CVELKView1::OnBaudrateChange()
{
    ApplyBaudrate(m_cbBaudrate.GetCurSel());
}

void CVELKView1::OnTimeoutChange()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    int nSel = m_cbTimeout.GetCurSel();
    if (pDaten == NULL || nSel < 0)
        return;
    // Stores the value attached to the item, not its position as with the baud rate.
    if (pDaten->SetTimeout((DWORD)m_cbTimeout.GetItemValue(nSel)))
        GetVELKDoc()->SetModifiedFlag();
}

void CVELKView1::OnTabChange(NMHDR*, LRESULT* pResult)
{
    int nTab = m_tab.GetCurSel();
    // The conditional expressions below need both panes as the same pointer type.
    CDialogEx* pTeilnehmer = m_pTeilnehmerDlg;
    CDialogEx* pMessungen = m_pMessungenDlg;
    CDialogEx* pZeigen = nTab == 0 ? pTeilnehmer : pMessungen;
    CDialogEx* pVerbergen = nTab == 0 ? pMessungen : pTeilnehmer;
    // Hides the old pane before showing the new one, since both fill the same rectangle. If the
    // new pane is missing, the tab's area stays empty.
    if (pVerbergen != NULL)
        pVerbergen->ShowDialog(SW_HIDE);
    if (pZeigen != NULL) {
        pZeigen->ShowDialog(SW_SHOW);
        pZeigen->SetFocus();
    }
    *pResult = 0;
}

void CVELKView1::OnVerdrahtungstest()
{
    // The model's flag is held exactly for the duration of the call and taken back afterwards; an
    // early return added in between would leave it set.
    if (g_pVELKModell != NULL)
        g_pVELKModell->SetConfigSheet(TRUE);
    RunVerdrahtungstest(GetVELKDoc(), this, TRUE);
    if (g_pVELKModell != NULL)
        g_pVELKModell->SetConfigSheet(FALSE);
}

// Same call as for the test, but with FALSE and without the model's flag.
void CVELKView1::OnErgebnisse()
{
    RunVerdrahtungstest(GetVELKDoc(), this, FALSE);
}

// Stops the monitoring of a connected tester for the scan and starts it again afterwards, whether
// the dialog was confirmed or cancelled. A confirmed rate is selected and applied like one chosen
// by hand; if it is not in the list, the setting stays as it was.
void CVELKView1::OnBaudratenScan()
{
    BOOL bVerbunden = g_pVELKModell != NULL && g_pVELKModell->IsConnected();
    if (bVerbunden) {
        g_pVELKModell->VELKSetBusauslastung(0, 1);
        g_pVELKModell->VELKSetErrorFrameCounter(0, 1);
    }
    UpdateButtons();
    CBaudratenScanDlg dlg(this, NULL, GetVELKDoc());
    if (dlg.DoModal() == IDOK) {
        int nBaudrate = dlg.GetBaudrate();
        // Headings carry no rate: a result of 0 must not select one.
        for (int i = 0; i < m_cbBaudrate.GetCount(); i++) {
            if (m_cbBaudrate.GetItemValue(i) == nBaudrate && !m_cbBaudrate.GetItemInfo(i)->bDisabled) {
                m_cbBaudrate.SetCurSel(i);
                // SetCurSel sends no notification, so the new rate has to be applied explicitly.
                ApplyBaudrate(i);
                break;
            }
        }
    }
    // Asks for the connection again instead of using bVerbunden, as it may have been lost or made
    // while the dialog was open.
    if (g_pVELKModell != NULL && g_pVELKModell->IsConnected()) {
        g_pVELKModell->VELKSetBusauslastung(1, 1);
        g_pVELKModell->VELKSetErrorFrameCounter(1, 1);
    }
}

void CVELKView1::OnTeilnehmerScan()
{
    UpdateButtons();
    CTeilnehmerScanDlg dlg(this, NULL, GetVELKDoc());
    dlg.DoModal();
}

void CVELKView1::OnAutoBewertung()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten != NULL && pDaten->SetAutomatischeBewertung(m_chkAutoBewertung.GetCheck() == BST_CHECKED))
        DocGeaendert();
    // Reads the setting back from the project data, so the check box and the twelve limit controls
    // show what was stored even if nothing changed.
    UpdateBewertung();
}

// Stores the switch, then shows the values from the project data. The hook lets the monitor
// buttons outside the view follow; the document is not marked as modified here.
void CVELKView1::OnBuslast()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    pDaten->SetBusauslastungAktiv(m_chkBuslast.GetCheck() == BST_CHECKED);
    UpdateBuslast();
    if (g_pfnViewMonitorButtons != NULL)
        g_pfnViewMonitorButtons();
}

void CVELKView1::OnErrorFrames()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    pDaten->SetErrorFrameZaehlerAktiv(m_chkErrorFrames.GetCheck() == BST_CHECKED);
    UpdateErrorFrames();
    if (g_pfnViewMonitorButtons != NULL)
        g_pfnViewMonitorButtons();
}

void CVELKView1::OnKritDelta(UINT nID, NMHDR* pNMHDR, LRESULT* pResult)
{
    // Turns the control's id into the limit's number 0 to 3; the message map lets no other ids in.
    AendereKrit((int)(nID - IDC_VIEW1_KRIT_SPIN1), pNMHDR, pResult);
}

// The small labels of the monitoring rows, reading upwards beside the fields.
void CVELKView1::OnDraw(CDC* pDC)
{
    CVELKFormViewEx::OnDraw(pDC);
    // The labels belong to the screen form and are left out of printed output.
    if (pDC->IsPrinting())
        return;
    // Ids of the controls whose rectangles place the labels: three for the bus load, then four for
    // each kind of error frame, in the order of the fields.
    static const struct
    {
        int nId;
        UINT nText;
    } aLabels[] = {
        {1162, IDS_VIEWS_MIN}, {1163, IDS_VIEWS_AKT}, {1164, IDS_VIEWS_MAX}, {1168, IDS_VIEWS_MIN},
        {1169, IDS_VIEWS_AKT}, {1170, IDS_VIEWS_MAX}, {1171, IDS_VIEWS_ABS}, {1172, IDS_VIEWS_MIN},
        {1173, IDS_VIEWS_AKT}, {1174, IDS_VIEWS_MAX}, {1175, IDS_VIEWS_ABS},
    };
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    Gdiplus::FontFamily family(L"Tahoma");
    Gdiplus::Font font(&family, 11, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 0, 0));
    for (const auto& label : aLabels) {
        CWnd* pWnd = FindControl(label.nId);
        if (pWnd == NULL)
            continue;
        CRect rc;
        pWnd->GetWindowRect(&rc);
        ScreenToClient(&rc);
        CString strAnsi = CStringEx(label.nText);
        // GDI+ draws UTF-16 text only, while the program's strings are ANSI. The buffer holds 31
        // characters and the closing zero.
        WCHAR szText[32] = L"";
        ::MultiByteToWideChar(CP_ACP, 0, strAnsi, -1, szText, 32);
        // Each label starts from an untransformed state; without this the rotations of the labels
        // before it would add up.
        g.ResetTransform();
        // The three calls together turn the drawing by 270 degrees about the rectangle's lower
        // right corner. The text point (right, top) thereby lands at (right - height, bottom), and
        // the text runs upwards from there. For a rectangle from (100, 50) to (112, 62) that is
        // (100, 62), its lower left corner.
        g.TranslateTransform((Gdiplus::REAL)rc.right, (Gdiplus::REAL)rc.bottom);
        g.RotateTransform(270);
        g.TranslateTransform(-(Gdiplus::REAL)rc.right, -(Gdiplus::REAL)rc.bottom);
        g.DrawString(szText, -1, &font, Gdiplus::PointF((Gdiplus::REAL)rc.right, (Gdiplus::REAL)rc.top), &brush);
    }
}
