// The form views of the project: printable form view, show hook and the
// base of the five views.
#include "views/VELKFormViewEx.h"

#include <afxcmn.h>

#include "base/StringEx.h"
#include "device/VELKModell.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "report/PruefProtokollEinstellungsDlg.h"
#include "report/Pruefprotokoll.h"
#include "toolkit/preview/ExtPPVWResource.h"
#include "toolkit/preview/ExtPPVWToolBar.h"
#include "views/GdiplusSkalierung.h"
#include "views/ViewsResource.h"
#include "widgets/DNAAMessageBox.h"
#include "graphics/GrafikTools.h"
#include "graphics/GraphicsHooks.h"
#include "toolkit/core/ExtBitmap.h"
#include "widgets/MemDC.h"
#include "widgets/SepComboBox.h"

// Commands of the menu and the large tool bar that every view routes.
#define ID_VIEWS_START_EINZEL 32804
#define ID_VIEWS_START_DAUER 32805
#define ID_VIEWS_STOPP 32806
#define ID_VIEWS_ABBRUCH 32807
#define ID_VIEWS_START_EINZEL_GROSS 32978
#define ID_VIEWS_START_DAUER_GROSS 32979
#define ID_VIEWS_STOPP_GROSS 32980
#define ID_VIEWS_ABBRUCH_GROSS 32981
// Print preview and printing (menu and large tool bar).
#define ID_VIEWS_SEITENANSICHT 32969
#define ID_VIEWS_SEITENANSICHT_GROSS 32970
#define ID_VIEWS_DRUCKEN 32971
#define ID_VIEWS_DRUCKEN_GROSS 32972

IMPLEMENT_DYNAMIC(CExtFormViewPPVW, CScrollView)
IMPLEMENT_DYNAMIC(CFormViewEx, CExtFormViewPPVW)
IMPLEMENT_DYNAMIC(CVELKFormViewEx, CFormViewEx)

CToolTipCtrl* (*g_pfnViewToolTip)() = NULL;
void (*g_pfnViewPopToolTips)() = NULL;

void SetzeFeldToolTips(CWnd* pView, const UINT (*pPaare)[2], int nPaare)
{
    CToolTipCtrl* pTip = g_pfnViewToolTip != NULL ? g_pfnViewToolTip() : NULL;
    if (pTip == NULL || pTip->GetSafeHwnd() == NULL)
        return;
    CVELKFormViewEx* pFormView = DYNAMIC_DOWNCAST(CVELKFormViewEx, pView);
    for (int i = 0; i < nPaare; i++) {
        const int nId = (int)pPaare[i][0];
        CWnd* pFeld = pFormView != NULL ? pFormView->FindControl(nId) : pView->GetDlgItem(nId);
        if (pFeld == NULL)
            continue;
        CRect rc;
        pFeld->GetWindowRect(&rc);
        pView->ScreenToClient(&rc);
        pTip->AddTool(pView, CStringEx(pPaare[i][1]), &rc, pPaare[i][0]);
    }
}

CExtFormViewPPVW::CExtFormViewPPVW(UINT nIDTemplate)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pCreateContext(NULL), m_hWndFocus(NULL),
      m_pOccDialogInfo(NULL), m_sizeTemplate(0, 0)
{}

// The platform has no control manager for hosted controls: there is no
// control-site information to release.
CExtFormViewPPVW::~CExtFormViewPPVW()
{}

BEGIN_MESSAGE_MAP(CExtFormViewPPVW, CExtPPVW<CScrollView>)
ON_WM_CREATE()
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_WM_SETFOCUS()
ON_WM_SIZE()
END_MESSAGE_MAP()

// As the platform's form view does it.
BOOL CExtFormViewPPVW::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                              CCreateContext* pContext)
{
    return CreateFormWindow(m_lpszTemplateName, m_pCreateContext, pContext, dwStyle, rect, pParentWnd, nID,
                            m_sizeTemplate);
}

int CExtFormViewPPVW::OnCreate(LPCREATESTRUCT lpcs)
{
    lpcs->lpCreateParams = m_pCreateContext;
    return CExtPPVW<CScrollView>::OnCreate(lpcs);
}

// No control manager on this platform: the template's hosted controls are
// none, and no focus is set.
LRESULT CExtFormViewPPVW::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    return 0;
}

BOOL CExtFormViewPPVW::SetOccDialogInfo(void* pOccDialogInfo)
{
    m_pOccDialogInfo = pOccDialogInfo;
    return TRUE;
}

// Built through the module's control manager, which the platform does not have.
void* CExtFormViewPPVW::GetOccDialogInfo()
{
    return m_pOccDialogInfo;
}

// The platform's frames have no help mode; the frames above see the message
// before the view's dialog keys.
BOOL CExtFormViewPPVW::PreTranslateMessage(MSG* pMsg)
{
    if (CExtPPVW<CScrollView>::PreTranslateMessage(pMsg))
        return TRUE;
    for (CWnd* pFrame = GetParentFrame(); pFrame != NULL; pFrame = pFrame->GetParentFrame())
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    if (::GetWindow(m_hWnd, GW_CHILD) == NULL)
        return FALSE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::IsDialogMessage(m_hWnd, pMsg);
    return FALSE;
}

void CExtFormViewPPVW::OnInitialUpdate()
{
    UpdateData(FALSE);
    CExtPPVW<CScrollView>::OnInitialUpdate();
}

void CExtFormViewPPVW::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    HWND hWndFocus = ::GetFocus();
    if (hWndFocus != NULL && ::IsChild(m_hWnd, hWndFocus)) {
        m_hWndFocus = hWndFocus;
        return;
    }
    CExtPPVW<CScrollView>::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CExtFormViewPPVW::OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd)
{
    if (nState == WA_INACTIVE) {
        HWND hWndFocus = ::GetFocus();
        if (hWndFocus != NULL && ::IsChild(m_hWnd, hWndFocus))
            m_hWndFocus = hWndFocus;
    }
    CExtPPVW<CScrollView>::OnActivateFrame(nState, pFrameWnd);
}

// No windowless controls on this platform; the child controls paint themselves.
void CExtFormViewPPVW::OnDraw(CDC*)
{}

void CExtFormViewPPVW::OnSetFocus(CWnd*)
{
    if (m_hWndFocus != NULL && ::IsWindow(m_hWndFocus) && ::IsChild(m_hWnd, m_hWndFocus)) {
        ::SetFocus(m_hWndFocus);
        return;
    }
    m_hWndFocus = NULL;
    Default();
}

// Scroll bars that a smaller size showed go again once the form fits: their
// own width would otherwise keep the client too small for the form.
void CExtFormViewPPVW::OnSize(UINT nType, int cx, int cy)
{
    CExtPPVW<CScrollView>::OnSize(nType, cx, cy);
    DWORD dwStyle = GetStyle();
    if ((dwStyle & (WS_HSCROLL | WS_VSCROLL)) == 0)
        return;
    int cxGanz = cx + ((dwStyle & WS_VSCROLL) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    int cyGanz = cy + ((dwStyle & WS_HSCROLL) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
    if (cxGanz >= m_totalDev.cx && cyGanz >= m_totalDev.cy)
        ShowScrollBar(SB_BOTH, FALSE);
}

// Tool-bar commands the preview does not offer: page margins and the
// layouts of six (3x2) and eight (4x2) pages.
static const UINT s_anOhneKnopf[] = {ID_EXT_PPVW_MARGINS, ID_EXT_PPVW_LAYOUT_LAST - 1, ID_EXT_PPVW_LAYOUT_LAST};

void CExtFormViewPPVW::OnFilePrintPreview()
{
    // The platform keeps no preview state of a frame (see OpenPrintPreview).
    if (!OpenPrintPreview(true, false, RUNTIME_CLASS(CExtPPVW_HostWnd))) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    if (m_pWndHost == NULL)
        return;
    if (CExtToolControlBar* pBar = DYNAMIC_DOWNCAST(CExtToolControlBar, m_pWndHost->m_pToolBar)) {
        for (UINT nID : s_anOhneKnopf) {
            const int n = pBar->CommandToIndex(nID);
            if (n >= 0)
                pBar->RemoveButton(n, false);
        }
        if (m_pWndContainer != NULL)
            m_pWndContainer->RecalcLayout();
    }
}

void CExtFormViewPPVW::OnPpvEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    OnEndPrinting(pDC, pInfo);
}

void CExtFormViewPPVW::OnPpvBeginPreview(bool bPreview)
{
    ShowWindow(SW_HIDE);
    // The preview is the frame's pane in place of the view: the frame's
    // layout gives the pane's room to the last child with the pane id in the
    // z-order, so the container goes right behind the hidden view (over the
    // frame's whole client area it would cover the bars).
    if (bPreview && m_pWndContainer != NULL && m_pWndContainer->GetSafeHwnd() != NULL) {
        m_pWndContainer->SetWindowPos(this, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetPreviewParent()))
            pFrame->RecalcLayout();
    }
}

void CExtFormViewPPVW::ClosePrintPreview(CDC* pPreviewDC, CPrintInfo* pInfo, LPARAM l1, LPARAM l2,
                                         CExtPPVW_HostWnd* pHost)
{
    CExtPPVW<CScrollView>::ClosePrintPreview(pPreviewDC, pInfo, l1, l2, pHost);
    // The host that held the preview's context and print information is gone.
    OnEndPrinting(NULL, NULL);
    if (GetSafeHwnd() == NULL)
        return;
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetPreviewParent());
    if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL) {
        pFrame->SetActiveView(this);
        pFrame->RecalcLayout();
    }
    ShowWindow(SW_SHOW);
}

CFormViewEx::CFormViewEx(UINT nIDTemplate) : CExtFormViewPPVW(nIDTemplate)
{}

void CFormViewEx::ShowView(int nCmdShow)
{
    ShowWindow(nCmdShow);
    if (nCmdShow == SW_HIDE || nCmdShow == SW_MINIMIZE)
        return;
    OnUpdate(NULL, 0, NULL);
    if (CDocument* pDoc = GetDocument())
        if (pDoc->IsKindOf(RUNTIME_CLASS(CDocumentEx)))
            static_cast<CDocumentEx*>(pDoc)->UpdateDialogsInWindow(this);
}

// The take-over question, asked after the message that enabled the button.
static const UINT WM_VIEWS_UEBERNEHMEN_FRAGE = WM_APP + 0x26B;

BEGIN_MESSAGE_MAP(CVELKFormViewEx, CFormViewEx)
ON_MESSAGE(WM_VIEWS_UEBERNEHMEN_FRAGE, OnUebernehmenFrage)
ON_COMMAND(ID_VIEWS_SEITENANSICHT, OnCmdFilePrintPreview)
ON_COMMAND(ID_VIEWS_SEITENANSICHT_GROSS, OnCmdFilePrintPreview)
ON_COMMAND(ID_VIEWS_DRUCKEN, OnCmdFilePrint)
ON_COMMAND(ID_VIEWS_DRUCKEN_GROSS, OnCmdFilePrint)
ON_COMMAND(ID_FILE_PRINT, OnCmdFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnCmdFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnCmdFilePrintPreview)
ON_CONTROL(BN_CLICKED, IDC_VIEW_UEBERNEHMEN, OnStandardmessungUebernehmen)
ON_CONTROL(CBN_SELCHANGE, IDC_VIEW_MESSUNG, OnMessungChange)
ON_COMMAND(ID_VIEWS_START_EINZEL, OnCmdStartEinzel)
ON_COMMAND(ID_VIEWS_START_EINZEL_GROSS, OnCmdStartEinzel)
ON_COMMAND(ID_VIEWS_START_DAUER, OnCmdStartDauer)
ON_COMMAND(ID_VIEWS_START_DAUER_GROSS, OnCmdStartDauer)
ON_COMMAND(ID_VIEWS_STOPP, OnCmdStopp)
ON_COMMAND(ID_VIEWS_STOPP_GROSS, OnCmdStopp)
ON_COMMAND(ID_VIEWS_ABBRUCH, OnCmdAbbruch)
ON_COMMAND(ID_VIEWS_ABBRUCH_GROSS, OnCmdAbbruch)
ON_UPDATE_COMMAND_UI(ID_VIEWS_START_EINZEL, OnUpdateStartEinzel)
ON_UPDATE_COMMAND_UI(ID_VIEWS_START_EINZEL_GROSS, OnUpdateStartEinzel)
ON_UPDATE_COMMAND_UI(ID_VIEWS_START_DAUER, OnUpdateStartDauer)
ON_UPDATE_COMMAND_UI(ID_VIEWS_START_DAUER_GROSS, OnUpdateStartDauer)
ON_UPDATE_COMMAND_UI(ID_VIEWS_STOPP, OnUpdateStopp)
ON_UPDATE_COMMAND_UI(ID_VIEWS_STOPP_GROSS, OnUpdateStopp)
ON_UPDATE_COMMAND_UI(ID_VIEWS_ABBRUCH, OnUpdateAbbruch)
ON_UPDATE_COMMAND_UI(ID_VIEWS_ABBRUCH_GROSS, OnUpdateAbbruch)
END_MESSAGE_MAP()

static int GrafikMeasuredNode()
{
    return g_pVELKModell != NULL && g_pVELKModell->IsMeasurementRunning() ? g_pVELKModell->GetMeasuredNodeIndex() : -1;
}

static BOOL GrafikMessungAktiv()
{
    return g_pVELKModell != NULL && g_pVELKModell->IsMeasurementRunning();
}

CVELKFormViewEx::CVELKFormViewEx(UINT nIDTemplate)
    : CFormViewEx(nIDTemplate), m_nTemplateId(nIDTemplate), m_bInit(TRUE), m_bUebernehmenAktiv(FALSE),
      m_nUebernehmenArt(0)
{
    // The graphics ask the device model through the views.
    if (g_ViewGraphicsHooks.pfnGetMeasuredNodeIndex == NULL)
        g_ViewGraphicsHooks.pfnGetMeasuredNodeIndex = GrafikMeasuredNode;
    if (g_ViewGraphicsHooks.pfnIsMessungAktiv == NULL)
        g_ViewGraphicsHooks.pfnIsMessungAktiv = GrafikMessungAktiv;
    InstallViewGrafikHooks();
}

CVELKFormViewEx::~CVELKFormViewEx()
{}

CPruefprotokoll* CVELKFormViewEx::GetPruefprotokoll()
{
    return CPruefprotokoll::GetDruckauftrag(GetVELKDoc());
}

// Print, print direct and preview of the platform go to the view's own
// commands in every view, as the one-node view binds them: the toolkit's own
// print would print the record unasked with the stored settings, also while
// a measurement runs (the frame disables the commands then).
BOOL CVELKFormViewEx::OnPpvCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_pWndContainer == NULL && (nID == ID_FILE_PRINT || nID == ID_FILE_PRINT_DIRECT || nID == ID_FILE_PRINT_PREVIEW))
        return CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return CFormViewEx::OnPpvCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Shift read first; the fifth view (no view index) does nothing more.
BOOL CVELKFormViewEx::PruefprotokollEinstellungen()
{
    const BOOL bZeigen = (::GetKeyState(VK_SHIFT) & 0x8000) == 0;
    if (GetAnsicht() < 0)
        return FALSE;
    CPruefProtokollEinstellungsDlg dlg(this);
    return dlg.DoModalForDocument(GetVELKDoc(), GetAnsicht(), bZeigen) == IDOK;
}

void CVELKFormViewEx::OnCmdFilePrint()
{
    if (PruefprotokollEinstellungen())
        CView::OnFilePrint();
}

void CVELKFormViewEx::OnCmdFilePrintPreview()
{
    if (PruefprotokollEinstellungen())
        OnFilePrintPreview();
}

BOOL CVELKFormViewEx::OnPreparePrinting(CPrintInfo* pInfo)
{
    CVELKDoc* pDoc = GetVELKDoc();
    if (pDoc != NULL && !pDoc->PreparePrinting())
        return FALSE;
    return DoPreparePrinting(pInfo);
}

void CVELKFormViewEx::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (CPruefprotokoll* p = CPruefprotokoll::BeginneDruckauftrag(GetVELKDoc()))
        p->BeginPrinting(pDC, pInfo);
    CExtPPVW_Printable::OnPpvBeginPrinting(pDC, pInfo);
}

void CVELKFormViewEx::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (CPruefprotokoll* p = GetPruefprotokoll())
        p->DruckeSeite(pDC, pInfo, this);
    CExtPPVW_Printable::OnPpvPrint(pDC, pInfo);
}

void CVELKFormViewEx::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (CVELKDoc* pDoc = GetVELKDoc())
        pDoc->EndPrinting(pDC, pInfo);
    CExtPPVW_Printable::OnPpvEndPrinting(pDC, pInfo);
}

// Every view answers the toolkit's printing operations with its printing
// hooks: left to the defaults, the preview and the print job of a view would
// show and print empty pages.
bool CVELKFormViewEx::PreparePrinting(CPrintInfo* pInfo)
{
    CVELKDoc* pDoc = GetVELKDoc();
    if (pDoc != NULL && !pDoc->PreparePrinting())
        return false;
    if (pInfo != NULL) {
        pInfo->SetMinPage(1);
        pInfo->SetMaxPage(0xFFFF);
    }
    return CExtPPVW_Printable::PreparePrinting(pInfo);
}

void CVELKFormViewEx::OnPpvBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    OnBeginPrinting(pDC, pInfo);
}

void CVELKFormViewEx::OnPpvPrint(CDC* pDC, CPrintInfo* pInfo)
{
    OnPrint(pDC, pInfo);
}

void CVELKFormViewEx::OnPpvPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    OnPrepareDC(pDC, pInfo);
}

// The template's size and the view's own edge.
CSize CVELKFormViewEx::GetFixedSize() const
{
    CSize size = m_sizeTemplate;
    if (GetSafeHwnd() != NULL && (GetExStyle() & WS_EX_CLIENTEDGE) != 0)
        size += CSize(2 * ::GetSystemMetrics(SM_CXEDGE), 2 * ::GetSystemMetrics(SM_CYEDGE));
    return size;
}

CVELKDoc* CVELKFormViewEx::GetVELKDoc() const
{
    CDocument* pDoc = m_pDocument;
    return pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CVELKDoc)) ? static_cast<CVELKDoc*>(pDoc) : NULL;
}

CVELKDocDaten* CVELKFormViewEx::GetDocDaten() const
{
    CVELKDoc* pDoc = GetVELKDoc();
    return pDoc != NULL ? pDoc->GetDocDaten() : NULL;
}

void CVELKFormViewEx::DocGeaendert(DWORD dwHint)
{
    CVELKDoc* pDoc = GetVELKDoc();
    if (pDoc == NULL)
        return;
    pDoc->SetModifiedFlag();
    pDoc->UpdateAllViewsEx(NULL, dwHint, NULL, TRUE);
    pDoc->UpdateAllDialogs(NULL, dwHint, NULL, TRUE);
}

BOOL CVELKFormViewEx::IsAktiveAnsicht()
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || !pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return TRUE;
    return static_cast<CFrameWnd*>(pMain)->GetActiveView() == this;
}

BOOL CVELKFormViewEx::IsMessungAktiv() const
{
    return g_pVELKModell != NULL && g_pVELKModell->IsMeasurementRunning();
}

void CVELKFormViewEx::SelectByValue(CSepComboBox& combo, int nWert)
{
    if (combo.GetSafeHwnd() == NULL)
        return;
    for (int i = 0; i < combo.GetCount(); i++) {
        if (combo.GetItemValue(i) == nWert) {
            if (combo.GetCurSel() != i)
                combo.SetCurSel(i);
            return;
        }
    }
}

void CVELKFormViewEx::UpdateUebernehmenButton(CWnd& button, int nArt)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (button.GetSafeHwnd() == NULL || pDaten == NULL)
        return;
    CMessungenListe* pListe = pDaten->GetMessungenListe();
    int nAnsicht = GetAnsicht();
    BOOL bVorher = button.IsWindowEnabled();
    BOOL bJetzt = !IsMessungAktiv() && pListe != NULL && pListe->GetAktuelleMessungID(nAnsicht) == 0
                  && pListe->HasStandardmessungDaten(nAnsicht);
    button.EnableWindow(bJetzt);
    // The question comes once the measurement's end is handled: a box inside
    // that handler would let the program close under it.
    if (bJetzt && !bVorher && !m_bUebernehmenAktiv) {
        m_bUebernehmenAktiv = TRUE;
        m_nUebernehmenArt = nArt;
        PostMessage(WM_VIEWS_UEBERNEHMEN_FRAGE);
    }
}

LRESULT CVELKFormViewEx::OnUebernehmenFrage(WPARAM, LPARAM)
{
    HWND hWnd = m_hWnd;
    int nArt = m_nUebernehmenArt;
    int nAntwort = DNAAMessageBox(this, CStringEx(IDS_VIEWS_UEBERNEHMEN_TEXT), CStringEx(IDS_VIEWS_UEBERNEHMEN_CAPTION),
                                  MB_YESNO | MB_ICONQUESTION, "StoreStandardMeasurement", IDNO);
    // The program may have closed while the box was open: then this view is gone.
    if (!::IsWindow(hWnd))
        return 0;
    m_bUebernehmenAktiv = FALSE;
    if (nAntwort == IDYES && GetDlgItem(IDC_VIEW_UEBERNEHMEN) != NULL
        && GetDlgItem(IDC_VIEW_UEBERNEHMEN)->IsWindowEnabled())
        StandardmessungUebernehmen(nArt);
    return 0;
}

void CVELKFormViewEx::StandardmessungUebernehmen(int nArt)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    if (pDaten->StandardmessungUebernehmen(nArt, GetAnsicht()))
        DocGeaendert(2);
}

void CVELKFormViewEx::WaehleMessung(CSepComboBox& combo, int nAnsicht)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    int nSel = combo.GetCurSel();
    if (pDaten != NULL && nSel >= 0
        && pDaten->GetMessungenListe()->SetAktuelleMessungID(nAnsicht, combo.GetItemValue(nSel)))
        DocGeaendert();
}

void CVELKFormViewEx::DoDataExchange(CDataExchange* pDX)
{
    CFormViewEx::DoDataExchange(pDX);
    if (GetUebernehmenArt() == 0)
        return;
    DDX_Control(pDX, IDC_VIEW_MESSUNG, m_cbMessung);
    DDX_Control(pDX, IDC_VIEW_UEBERNEHMEN, m_btnUebernehmen);
}

void CVELKFormViewEx::InitMessungAuswahl()
{
    m_bInit = FALSE;
    if (CVELKDocDaten* pDaten = GetDocDaten())
        pDaten->InitMessungenAuswahl(&m_cbMessung);
    m_btnUebernehmen.SetIconResource(IDI_VIEWS_UEBERNEHMEN, CButtonTheme::ICON_LEFT);
}

void CVELKFormViewEx::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (g_pfnViewPopToolTips != NULL)
        g_pfnViewPopToolTips();
    if (bActivate && GetUebernehmenArt() != 0) {
        UpdateMessungCommands();
        UpdateUebernehmenButton();
    }
    CFormViewEx::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CVELKFormViewEx::OnStandardmessungUebernehmen()
{
    if (GetUebernehmenArt() != 0)
        StandardmessungUebernehmen(GetUebernehmenArt());
}

void CVELKFormViewEx::OnMessungChange()
{
    if (GetUebernehmenArt() != 0)
        WaehleMessung(m_cbMessung, GetAnsicht());
}

void CVELKFormViewEx::OnDraw(CDC* pDC)
{
    CFormViewEx::OnDraw(pDC);
}

// After each measurement command the application's idle processing runs
// once, so the bars show the new state at once.
static void IdleEinmal()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnIdle(0);
}

void CVELKFormViewEx::OnCmdStartEinzel()
{
    if (g_pVELKModell != NULL && !IsMessungAktiv() && CanStart())
        OnStartEinzel();
    IdleEinmal();
}

void CVELKFormViewEx::OnCmdStartDauer()
{
    if (g_pVELKModell != NULL && !IsMessungAktiv() && CanStart())
        OnStartDauer();
    IdleEinmal();
}

void CVELKFormViewEx::OnCmdStopp()
{
    if (g_pVELKModell != NULL)
        OnStopp();
    IdleEinmal();
}

void CVELKFormViewEx::OnCmdAbbruch()
{
    if (g_pVELKModell != NULL)
        OnAbbruch();
    IdleEinmal();
}

void CVELKFormViewEx::UpdateMessungCommands()
{
    if (g_pVELKModell == NULL || IsMessungAktiv() || !IsAktiveAnsicht())
        return;
    const BOOL bStart = CanStart();
    g_pVELKModell->SetEnable(bStart, bStart, FALSE, FALSE);
}

// Each command is enabled while a tester is connected and the model's flag
// for it is set (the views and the measurement control set the flags).
static void EnableByFlag(CCmdUI* pCmdUI, int nFlag)
{
    if (g_pVELKModell != NULL)
        pCmdUI->Enable(g_pVELKModell->IsConnected() && g_pVELKModell->GetEnableFlag(nFlag));
}

void CVELKFormViewEx::OnUpdateStartEinzel(CCmdUI* pCmdUI)
{
    EnableByFlag(pCmdUI, 0);
}

void CVELKFormViewEx::OnUpdateStartDauer(CCmdUI* pCmdUI)
{
    EnableByFlag(pCmdUI, 1);
}

void CVELKFormViewEx::OnUpdateStopp(CCmdUI* pCmdUI)
{
    EnableByFlag(pCmdUI, 2);
}

void CVELKFormViewEx::OnUpdateAbbruch(CCmdUI* pCmdUI)
{
    EnableByFlag(pCmdUI, 3);
}

BOOL CVELKFormViewEx::HasAktiveTeilnehmer() const
{
    CVELKDocDaten* pDaten = GetDocDaten();
    CTeilnehmerListe* pListe = pDaten != NULL ? pDaten->GetTeilnehmerListe() : NULL;
    return pListe != NULL && pListe->FindAktivenTeilnehmer(0) >= 0;
}

CWnd* CVELKFormViewEx::FindControl(int nId)
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    // Asked of the window itself: a control destroyed since is looked up again.
    auto it = m_mapControls.find(nId);
    if (it != m_mapControls.end() && ::IsWindow(it->second) && ::GetParent(it->second) == m_hWnd
        && ::GetDlgCtrlID(it->second) == nId)
        return CWnd::FromHandle(it->second);
    CWnd* pWnd = GetDlgItem(nId);
    if (pWnd != NULL)
        m_mapControls[nId] = pWnd->m_hWnd;
    else
        m_mapControls.erase(nId);
    return pWnd;
}

void CVELKFormViewEx::SetControlText(int nId, const CString& strText)
{
    CWnd* pWnd = FindControl(nId);
    if (pWnd == NULL)
        return;
    CString strAlt;
    pWnd->GetWindowText(strAlt);
    if (strAlt != strText)
        pWnd->SetWindowText(strText);
}

CRect CVELKFormViewEx::PlatzhalterRect(int nId)
{
    CRect rc(0, 0, 0, 0);
    if (CWnd* pWnd = FindControl(nId)) {
        pWnd->GetWindowRect(&rc);
        ScreenToClient(&rc);
    }
    return rc;
}

namespace {

UINT NeueBildNummer()
{
    static UINT s_nLetzte = 0;
    if (++s_nLetzte == 0)
        ++s_nLetzte;
    return s_nLetzte;
}

void LiesAbbildung(HDC hDC, int (&an)[9])
{
    SIZE wndExt = {}, vpExt = {};
    POINT wndOrg = {}, vpOrg = {};
    ::GetWindowExtEx(hDC, &wndExt);
    ::GetViewportExtEx(hDC, &vpExt);
    ::GetWindowOrgEx(hDC, &wndOrg);
    ::GetViewportOrgEx(hDC, &vpOrg);
    const int a[9] = {::GetMapMode(hDC), (int)wndExt.cx, (int)wndExt.cy, (int)vpExt.cx, (int)vpExt.cy,
                      (int)wndOrg.x,      (int)wndOrg.y,  (int)vpOrg.x,   (int)vpOrg.y};
    memcpy(an, a, sizeof a);
}

// A mapping that scales makes GDI+ resample the picture at every paint.
bool IstSkaliert(const int (&an)[9])
{
    return an[1] != an[3] || an[2] != an[4];
}

GRAFIK_SKALIERT& AeltesterPlatz(GRAFIK_FLAECHE& f)
{
    return f.aSkaliert[0].nBenutzt <= f.aSkaliert[1].nBenutzt ? f.aSkaliert[0] : f.aSkaliert[1];
}

// Whether the premultiplied pixels are opaque inside one rectangle (rc, may be
// empty) and zero outside it: blending them is then copying that rectangle.
bool NurDeckendImRechteck(const DWORD* p, int cx, int cy, CRect& rc)
{
    rc.SetRect(cx, cy, 0, 0);
    for (int y = 0; y < cy; y++) {
        const DWORD* pZeile = p + (size_t)y * cx;
        int x0 = 0, x1 = cx;
        while (x0 < cx && pZeile[x0] == 0)
            x0++;
        if (x0 == cx)
            continue;
        while (pZeile[x1 - 1] == 0)
            x1--;
        for (int x = x0; x < x1; x++)
            if (pZeile[x] != 0 && (pZeile[x] >> 24) != 0xFF)
                return false;
        rc.left = std::min(rc.left, (LONG)x0);
        rc.right = std::max(rc.right, (LONG)x1);
        rc.top = std::min(rc.top, (LONG)y);
        rc.bottom = y + 1;
    }
    if (rc.IsRectEmpty()) {
        rc.SetRectEmpty();
        return true;
    }
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            if ((p[(size_t)y * cx + x] >> 24) != 0xFF)
                return false;
    return true;
}

// Whether SkaliereWieGdiplus gives GDI+'s pixels for a picture of cx x cy
// under the mapping anAbbildung (set on hdc, whose cleared DIB of that size
// holds pBits): tried once per size and mapping on a picture of opaque,
// translucent and clear pixels, drawn both ways.
bool SkalierungWieGdiplusGeprueft(HDC hdc, DWORD* pBits, int cx, int cy, const int (&anAbbildung)[9])
{
    struct PRUEFUNG
    {
        CSize size;
        int anAbbildung[9];
        bool bGleich;
    };
    static std::vector<PRUEFUNG> s_aGeprueft;
    for (const PRUEFUNG& p : s_aGeprueft)
        if (p.size == CSize(cx, cy) && memcmp(p.anAbbildung, anAbbildung, sizeof p.anAbbildung) == 0)
            return p.bGleich;
    const size_t nPixel = (size_t)cx * cy;
    std::vector<DWORD> aProbe(nPixel), aEigen(nPixel, 0);
    UINT n = 0x2545F491u;
    for (DWORD& d : aProbe) {
        n = n * 1103515245u + 12345u;
        const DWORD dwFarbe = (n >> 4) & 0xFFFFFF, dwWahl = (n >> 28) & 3;
        d = dwFarbe | (dwWahl == 0 ? 0 : dwWahl == 1 ? (n & 0xFF) << 24 : 0xFF000000);
    }
    bool bGleich = false;
    memset(pBits, 0, nPixel * 4);
    {
        Gdiplus::Bitmap probe(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)aProbe.data());
        Gdiplus::Graphics g(hdc);
        Gdiplus::CachedBitmap cache(&probe, &g);
        bGleich = g.DrawCachedBitmap(&cache, 0, 0) == Gdiplus::Ok;
    }
    ::GdiFlush();
    bGleich = bGleich && SkaliereWieGdiplus(hdc, aProbe.data(), cx, cy, aEigen.data(), cx, cy)
              && memcmp(aEigen.data(), pBits, nPixel * 4) == 0;
    memset(pBits, 0, nPixel * 4);
    PRUEFUNG p = {CSize(cx, cy), {}, bGleich};
    memcpy(p.anAbbildung, anAbbildung, sizeof p.anAbbildung);
    s_aGeprueft.push_back(p);
    return bGleich;
}

// The cached picture drawn at (0, 0) on g, the graphics of the memory context
// dcMem of cx x cy under a scaled mapping, with the same pixels: it is resampled
// once onto transparent black as GDI+ resamples it (by GDI+ itself where its
// result cannot be matched), which keeps the premultiplied pixels as they are,
// and each paint blends them as GDI+ does, in device units, unclipped.
Gdiplus::Status ZeichneSkaliert(Gdiplus::Graphics& g, HDC hdcMem, GRAFIK_FLAECHE& f, int cx, int cy,
                                const int (&anAbbildung)[9])
{
    // The resample of this picture, else the place that knows its pixels, else the oldest.
    GRAFIK_SKALIERT* pWahl = NULL;
    for (GRAFIK_SKALIERT& e : f.aSkaliert)
        if (f.nBild != 0 && e.nBild == f.nBild)
            pWahl = &e;
    for (GRAFIK_SKALIERT& e : f.aSkaliert)
        if (pWahl == NULL && f.nBild != 0 && e.nQuelle == f.nBild)
            pWahl = &e;
    if (pWahl == NULL) {
        pWahl = &AeltesterPlatz(f);
        pWahl->nQuelle = 0;
        pWahl->aQuelle.clear();
    }
    GRAFIK_SKALIERT& s = *pWahl;
    s.nBenutzt = NeueBildNummer();
    HDC hdc = ::CreateCompatibleDC(hdcMem);
    if (hdc == NULL)
        return g.DrawCachedBitmap(f.pCache, 0, 0);
    if (s.hBitmap == NULL || s.size != CSize(cx, cy)) {
        if (s.hBitmap != NULL)
            ::DeleteObject(s.hBitmap);
        s.hBitmap = CExtBitmap::stat_CreateDIBSection32(hdc, cx, -cy, &s.pBits);
        s.size = CSize(cx, cy);
        s.nBild = 0;
    }
    if (s.hBitmap == NULL || s.pBits == NULL) {
        ::DeleteDC(hdc);
        return g.DrawCachedBitmap(f.pCache, 0, 0);
    }
    HGDIOBJ hAlt = ::SelectObject(hdc, s.hBitmap);
    if (f.nBild == 0 || s.nBild != f.nBild || memcmp(s.anAbbildung, anAbbildung, sizeof s.anAbbildung) != 0) {
        s.nBild = 0;
        memset(s.pBits, 0, (size_t)cx * cy * 4);
        const CRect rc(0, 0, cx, cy);
        CMemoryDC::SetMapping(hdc, rc, rc, anAbbildung[0]);
        int anHier[9];
        LiesAbbildung(hdc, anHier);
        Gdiplus::Status st = Gdiplus::GenericError;
        if (memcmp(anHier, anAbbildung, sizeof anHier) == 0) {
            // The picture's own pixels are resampled here where that gives GDI+'s pixels.
            const bool bQuelle = s.nQuelle == f.nBild && s.aQuelle.size() == (size_t)cx * cy;
            if (bQuelle && SkalierungWieGdiplusGeprueft(hdc, (DWORD*)s.pBits, cx, cy, anAbbildung)
                && SkaliereWieGdiplus(hdc, s.aQuelle.data(), cx, cy, (DWORD*)s.pBits, cx, cy))
                st = Gdiplus::Ok;
            else {
                Gdiplus::Graphics gSkaliert(hdc);
                st = gSkaliert.DrawCachedBitmap(f.pCache, 0, 0);
            }
        }
        ::GdiFlush();
        if (st != Gdiplus::Ok) {
            ::SelectObject(hdc, hAlt);
            ::DeleteDC(hdc);
            return g.DrawCachedBitmap(f.pCache, 0, 0);
        }
        ::SetMapMode(hdc, MM_TEXT);
        ::SetWindowOrgEx(hdc, 0, 0, NULL);
        ::SetViewportOrgEx(hdc, 0, 0, NULL);
        s.nBild = f.nBild;
        memcpy(s.anAbbildung, anAbbildung, sizeof s.anAbbildung);
        s.bDeckend = NurDeckendImRechteck((const DWORD*)s.pBits, cx, cy, s.rcDeckend);
    }
    const int nGespeichert = ::SaveDC(hdcMem);
    ::SetMapMode(hdcMem, MM_TEXT);
    ::SetWindowOrgEx(hdcMem, 0, 0, NULL);
    ::SetViewportOrgEx(hdcMem, 0, 0, NULL);
    BITMAP bmZiel = {};
    ::GetObject(::GetCurrentObject(hdcMem, OBJ_BITMAP), sizeof bmZiel, &bmZiel);
    // Onto 32-bit pixels blending opaque pixels writes them as they are.
    if (s.bDeckend && bmZiel.bmBitsPixel == 32)
        ::BitBlt(hdcMem, s.rcDeckend.left, s.rcDeckend.top, s.rcDeckend.Width(), s.rcDeckend.Height(), hdc,
                 s.rcDeckend.left, s.rcDeckend.top, SRCCOPY);
    else {
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::GdiAlphaBlend(hdcMem, 0, 0, cx, cy, hdc, 0, 0, cx, cy, bf);
    }
    ::RestoreDC(hdcMem, nGespeichert);
    ::SelectObject(hdc, hAlt);
    ::DeleteDC(hdc);
    return Gdiplus::Ok;
}

} // namespace

void CVELKFormViewEx::ZeichneFlaeche(CDC* pDC, GRAFIK_FLAECHE& f, BOOL bHintergrund,
                                     const std::function<void(Gdiplus::Graphics&)>& fnDraw, BOOL bSchnappschuss,
                                     const std::function<void(Gdiplus::Graphics&)>& fnGrund, const CString& strGrund)
{
    if (pDC->IsPrinting())
        return;
    CRect rcClip, rcSchnitt;
    pDC->GetClipBox(&rcClip);
    if (f.rc.IsRectEmpty() || !rcSchnitt.IntersectRect(&rcClip, &f.rc))
        return;
    const int cx = f.rc.Width(), cy = f.rc.Height();
    if (bSchnappschuss && f.pHintergrund == NULL && GetSafeHwnd() != NULL) {
        // The screen under the rectangle before the graphic is first drawn.
        CDC* pWndDC = GetDC();
        CDC dcKopie;
        CBitmap bmpKopie;
        if (dcKopie.CreateCompatibleDC(pWndDC) && bmpKopie.CreateCompatibleBitmap(pWndDC, cx, cy)) {
            CBitmap* pAlt = dcKopie.SelectObject(&bmpKopie);
            dcKopie.BitBlt(0, 0, cx, cy, pWndDC, f.rc.left, f.rc.top, SRCCOPY);
            dcKopie.SelectObject(pAlt);
            f.pHintergrund = Gdiplus::Bitmap::FromHBITMAP((HBITMAP)bmpKopie.GetSafeHandle(), NULL);
            f.aHintergrundPixel.clear();
            f.aGrundPixel.clear();
        }
        ReleaseDC(pWndDC);
    }
    CMemoryDC dcMem(pDC, f.rc, f.rc, MM_ISOTROPIC, bHintergrund ? this : NULL);
    Gdiplus::Graphics g(dcMem.GetSafeHdc());
    int anAbbildung[9];
    LiesAbbildung(dcMem.GetSafeHdc(), anAbbildung);
    const bool bSkaliert = IstSkaliert(anAbbildung);
    auto baue = [&] {
        // The bitmap's pixels lie in memory kept from the last build (a fresh block of this size
        // costs a page fault per page), cleared as a new bitmap's are.
        thread_local std::vector<DWORD> s_aPixel;
        bool bGrund = false;
        const size_t nPixel = (size_t)cx * cy;
        s_aPixel.assign(nPixel, 0);
        if (bSchnappschuss && f.pHintergrund != NULL) {
            // The snapshot drawn once into a fresh bitmap gives the same pixels every time.
            if (f.sizeHintergrundPixel != CSize(cx, cy) || f.aHintergrundPixel.size() != nPixel) {
                f.aHintergrundPixel.assign(nPixel, 0);
                Gdiplus::Bitmap grund(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)f.aHintergrundPixel.data());
                Gdiplus::Graphics gGrund(&grund);
                gGrund.DrawImage(f.pHintergrund, 0, 0, cx, cy);
                f.sizeHintergrundPixel = CSize(cx, cy);
                f.aGrundPixel.clear();
            }
            if (fnGrund && (f.aGrundPixel.size() != nPixel || f.strGrund != strGrund)) {
                f.aGrundPixel = f.aHintergrundPixel;
                Gdiplus::Bitmap grund(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)f.aGrundPixel.data());
                Gdiplus::Graphics gGrund(&grund);
                fnGrund(gGrund);
                f.strGrund = strGrund;
            }
            memcpy(s_aPixel.data(), (fnGrund ? f.aGrundPixel : f.aHintergrundPixel).data(), nPixel * sizeof(DWORD));
            bGrund = fnGrund != nullptr;
        }
        Gdiplus::Bitmap bild(cx, cy, cx * 4, PixelFormat32bppARGB, (BYTE*)s_aPixel.data());
        {
            Gdiplus::Graphics gBild(&bild);
            CGrafikZiel grafikZiel(gBild, s_aPixel.data(), cx, cy);
            if (fnGrund && !bGrund)
                fnGrund(gBild);
            fnDraw(gBild);
        }
        f.pCache = new Gdiplus::CachedBitmap(&bild, &g);
        f.nBild = NeueBildNummer();
        if (!bSkaliert)
            return;
        // A picture of the same pixels as one resampled before is resampled alike;
        // else its pixels replace those used longest ago.
        for (GRAFIK_SKALIERT& e : f.aSkaliert)
            if (e.nQuelle != 0 && e.aQuelle.size() == nPixel
                && memcmp(e.aQuelle.data(), s_aPixel.data(), nPixel * sizeof(DWORD)) == 0) {
                if (e.nBild == e.nQuelle)
                    e.nBild = f.nBild;
                e.nQuelle = f.nBild;
                return;
            }
        GRAFIK_SKALIERT& e = AeltesterPlatz(f);
        e.aQuelle.swap(s_aPixel);
        e.nQuelle = f.nBild;
        e.nBild = 0;
    };
    auto zeichne = [&] {
        return bSkaliert ? ZeichneSkaliert(g, dcMem.GetSafeHdc(), f, cx, cy, anAbbildung)
                         : g.DrawCachedBitmap(f.pCache, 0, 0);
    };
    if (f.pCache == NULL)
        baue();
    if (zeichne() != Gdiplus::Ok) {
        f.LoescheCache();
        baue();
        zeichne();
    }
}

void CVELKFormViewEx::InvalidateFlaeche(GRAFIK_FLAECHE& f)
{
    f.LoescheCache();
    if (GetSafeHwnd() != NULL && !f.rc.IsRectEmpty())
        InvalidateRect(&f.rc, FALSE);
}

void CVELKFormViewEx::VergissHintergrund(GRAFIK_FLAECHE& f)
{
    delete f.pHintergrund;
    f.pHintergrund = NULL;
    f.aHintergrundPixel.clear();
    f.aGrundPixel.clear();
    f.LoescheCache();
    if (GetSafeHwnd() != NULL && !f.rc.IsRectEmpty() && IsWindowVisible())
        InvalidateRect(&f.rc, TRUE);
}

void CVELKFormViewEx::ZeigeKritWerte(int nIdWert0, CSpinButtonCtrl* aSpin)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    CString astrText[4] = {pDaten->GetKritQualitaetswertText(), pDaten->GetKritStoerspannungsabstandText(),
                           pDaten->GetKritFlankeSteigendText(), pDaten->GetKritFlankeFallendText()};
    int anWert[4] = {pDaten->GetKritQualitaetswert(), pDaten->GetKritStoerspannungsabstand(),
                     pDaten->GetKritFlankeSteigend(), pDaten->GetKritFlankeFallend()};
    for (int i = 0; i < 4; i++) {
        if (CWnd* pWnd = FindControl(nIdWert0 + i))
            pWnd->SetWindowText(astrText[i]);
        aSpin[i].SetPos32(anWert[i]);
    }
}

void CVELKFormViewEx::AendereKrit(int i, NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    int nDelta = reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    BOOL bGeaendert = FALSE;
    switch (i) {
        case 0: bGeaendert = pDaten->SetKritQualitaetswert(pDaten->GetKritQualitaetswert() + nDelta); break;
        case 1:
            bGeaendert = pDaten->SetKritStoerspannungsabstand(pDaten->GetKritStoerspannungsabstand() + nDelta);
            break;
        case 2: bGeaendert = pDaten->SetKritFlankeSteigend(pDaten->GetKritFlankeSteigend() + nDelta); break;
        case 3: bGeaendert = pDaten->SetKritFlankeFallend(pDaten->GetKritFlankeFallend() + nDelta); break;
    }
    if (bGeaendert)
        DocGeaendert();
}

// Ranges and accelerations: quality value 30..95 (1, after a second 5), noise
// margin 1000..3000 mV (100, then 200), edges 1..48 (1, then 4).
void CVELKFormViewEx::InitKritSpins(CSpinButtonCtrl* aSpin)
{
    static const int aBereich[4][4] = {{30, 95, 1, 5}, {1000, 3000, 100, 200}, {1, 48, 1, 4}, {1, 48, 1, 4}};
    for (int i = 0; i < 4; i++) {
        aSpin[i].SetRange32(aBereich[i][0], aBereich[i][1]);
        UDACCEL accel[2] = {{0, (UINT)aBereich[i][2]}, {1, (UINT)aBereich[i][3]}};
        aSpin[i].SetAccel(2, accel);
    }
}
