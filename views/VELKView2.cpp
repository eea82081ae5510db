// All-nodes view: the quality factor of every active node as a bar chart,
// compared with a stored measurement, and the take-over of the standard
// measurement.
#include "views/VELKViews.h"

#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/MessungenListe.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "views/ViewsResource.h"

// Binds two measurement slots of the document, 1 for the main measurement and 2 for the
// comparison, to a bar chart and an info panel. An update of the document comes in through
// OnUpdate, which sets up the controls while m_bInit is set, refills the lists if flagged, binds
// the graphics again and invalidates their areas for OnDraw to paint. The start and end messages
// of a measurement lock and release the main combo box and run the blink timer, whose ticks flip a
// flag and repaint the bars.
IMPLEMENT_DYNCREATE(CVELKView2, CVELKFormViewEx)

static const UINT_PTR BLINK_TIMER = 256;

BEGIN_MESSAGE_MAP(CVELKView2, CVELKFormViewEx)
ON_REGISTERED_MESSAGE(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, OnMessungBeginnt)
ON_REGISTERED_MESSAGE(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, OnMessungBeendet)
ON_REGISTERED_MESSAGE(WM_USER_BALKENGRAFIK_INVALIDATE, OnBalkenInvalidate)
ON_CONTROL(CBN_SELCHANGE, IDC_VIEW_MESSUNG2, OnVergleichChange)
ON_CONTROL(BN_CLICKED, IDC_VIEW2_VERGLEICH, OnVergleich)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_HSCROLL()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CVELKView2::CVELKView2() : CVELKFormViewEx(IDD_VELK_VIEW2), m_nBlinkTimer(0)
{}

CVELKView2::~CVELKView2()
{}

void CVELKView2::DoDataExchange(CDataExchange* pDX)
{
    CVELKFormViewEx::DoDataExchange(pDX);
    // DDX_Control attaches a member on the first exchange and leaves it attached on later ones.
    // Code that uses these controls, such as InitOnce, has to run after that first exchange.
    DDX_Control(pDX, IDC_VIEW_MESSUNG2, m_cbVergleich);
    DDX_Control(pDX, IDC_VIEW2_VERGLEICH, m_chkVergleich);
    DDX_Control(pDX, IDC_VIEW2_SCROLL, m_sbBalken);
}

void CVELKView2::InitOnce()
{
    InitMessungAuswahl();
    if (CVELKDocDaten* pDaten = GetDocDaten())
        pDaten->InitMessungenAuswahl(&m_cbVergleich);
    m_Balken.rc = PlatzhalterRect(IDC_VIEW2_BALKEN);
    m_Info.rc = PlatzhalterRect(IDC_VIEW2_INFO);
}

// Lists of the quality-factor measurements (kind 1) and their selection;
// the comparison list without the standard measurement.
void CVELKView2::FillListen(BOOL bNeu)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    // Refilling is left to the caller's flag, but the selections and the check box below are
    // brought in line with the document on every call.
    if (bNeu) {
        pDaten->FillMessungenAuswahlNachArt(&m_cbMessung, 1, TRUE);
        pDaten->FillMessungenAuswahlNachArt(&m_cbVergleich, 1, FALSE);
    }
    CMessungenListe* pListe = pDaten->GetMessungenListe();
    SelectByValue(m_cbMessung, (int)pListe->GetAktuelleMessungID(1));
    SelectByValue(m_cbVergleich, (int)pListe->GetAktuelleMessungID(2));
    BOOL bVergleich = pDaten->IsVergleichMitMessung();
    m_chkVergleich.SetCheck(bVergleich ? BST_CHECKED : BST_UNCHECKED);
    // The comparison combo box follows the stored flag, not the click, which is why OnVergleich
    // does not enable it itself.
    m_cbVergleich.EnableWindow(bVergleich);
}

// Main measurement in slot 1, comparison in slot 2; nErster -1 keeps the page.
void CVELKView2::BindeGrafiken(int nErster)
{
    CVELKDoc* pDoc = GetVELKDoc();
    if (pDoc == NULL)
        return;
    m_BalkenGrafik.SetDaten(pDoc, m_Balken.rc, this, 1, 2, &m_sbBalken, nErster);
    m_InfoGrafik.SetDaten(pDoc, m_Info.rc, 1, 2);
}

void CVELKView2::OnInitialUpdate()
{
    CVELKFormViewEx::OnInitialUpdate();
    FillListen(TRUE);
    // Page 0 to begin with; OnUpdate passes -1 instead, so a refresh does not throw the user back
    // to the first page.
    BindeGrafiken(0);
    UpdateMessungCommands();
    UpdateUebernehmenButton();
}

void CVELKView2::OnUpdate(CView*, LPARAM, CObject*)
{
    if (m_bInit)
        InitOnce();
    CVELKDoc* pDoc = GetVELKDoc();
    // Flag 2 stands for a changed list of measurements. Without a document the short circuit gives
    // FALSE and the lists are not refilled.
    FillListen(pDoc != NULL && pDoc->ClearUpdateFlags(this, 2));
    BindeGrafiken(-1);
    UpdateMessungCommands();
    UpdateUebernehmenButton();
    InvalidateBalken();
    InvalidateFlaeche(m_Info);
}

BOOL CVELKView2::CanStart()
{
    return HasAktiveTeilnehmer();
}

void CVELKView2::OnStartEinzel()
{
    g_pVELKModell->StartEinzelmessungAlleTeilnehmer(1);
}

void CVELKView2::OnStartDauer()
{
    g_pVELKModell->StartDauermessungAlleTeilnehmer(1);
}

void CVELKView2::OnStopp()
{
    g_pVELKModell->StopMessungAlleTeilnehmer();
}

void CVELKView2::OnAbbruch()
{
    g_pVELKModell->AbortMessungAlleTeilnehmer();
}

void CVELKView2::InvalidateBalken()
{
    InvalidateFlaeche(m_Balken);
}

LRESULT CVELKView2::OnMessungBeginnt(WPARAM, LPARAM)
{
    // Any earlier timer is ended first, so a second start message leaves one timer running. The
    // member is 0 when no timer runs, and also when SetTimer fails, so the later checks hold in
    // both cases.
    if (m_nBlinkTimer != 0)
        KillTimer(m_nBlinkTimer);
    m_nBlinkTimer = SetTimer(BLINK_TIMER, 250, NULL);
    m_cbMessung.EnableWindow(FALSE);
    UpdateMessungCommands();
    UpdateUebernehmenButton();
    InvalidateBalken();
    return 0;
}

LRESULT CVELKView2::OnMessungBeendet(WPARAM, LPARAM)
{
    if (m_nBlinkTimer != 0)
        KillTimer(m_nBlinkTimer);
    m_nBlinkTimer = 0;
    m_cbMessung.EnableWindow(TRUE);
    UpdateMessungCommands();
    InvalidateBalken();
    UpdateUebernehmenButton();
    InvalidateBalken();
    return 0;
}

LRESULT CVELKView2::OnBalkenInvalidate(WPARAM, LPARAM)
{
    InvalidateBalken();
    return 0;
}

void CVELKView2::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != BLINK_TIMER) {
        CVELKFormViewEx::OnTimer(nIDEvent);
        return;
    }
    // Each tick of 250 ms flips the flag, so one full blink, on and off, takes 500 ms.
    m_BalkenGrafik.m_bBlinken = !m_BalkenGrafik.m_bBlinken;
    InvalidateBalken();
}

void CVELKView2::OnDestroy()
{
    // The timer belongs to the window and is ended while the handle still exists. A view closed
    // during a measurement gets here without OnMessungBeendet having cleared the member.
    if (m_nBlinkTimer != 0)
        KillTimer(m_nBlinkTimer);
    m_nBlinkTimer = 0;
    CVELKFormViewEx::OnDestroy();
}

void CVELKView2::OnVergleichChange()
{
    WaehleMessung(m_cbVergleich, 2);
}

void CVELKView2::OnVergleich()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    // The setter's result decides whether the document is reported as changed, so a call it turns
    // down causes no update.
    if (pDaten != NULL && pDaten->SetVergleichMitMessung(m_chkVergleich.GetCheck() == BST_CHECKED))
        DocGeaendert();
}

void CVELKView2::OnDraw(CDC* pDC)
{
    if (pDC->IsPrinting())
        return;
    // The chart is passed in two parts, its content and its frame; the key for the frame is read
    // from the graphic anew at each paint.
    ZeichneFlaeche(
        pDC, m_Balken, TRUE, [this](Gdiplus::Graphics& g) { m_BalkenGrafik.DrawInhalt(g); }, TRUE,
        [this](Gdiplus::Graphics& g) { m_BalkenGrafik.DrawRahmenTeil(g); }, m_BalkenGrafik.GetRahmenSchluessel());
    ZeichneFlaeche(pDC, m_Info, TRUE, [this](Gdiplus::Graphics& g) { m_InfoGrafik.Draw(g); });
}

void CVELKView2::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    m_BalkenGrafik.OnHScroll(nSBCode, nPos, pScrollBar);
    CVELKFormViewEx::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CVELKView2::OnMouseMove(UINT nFlags, CPoint point)
{
    // Moving, pressing and releasing all go to the same OnMouse, which can tell them apart only by
    // nFlags: MK_LBUTTON is set on a press and during a drag, and clear on release.
    m_BalkenGrafik.OnMouse(nFlags, point.x, point.y);
    CVELKFormViewEx::OnMouseMove(nFlags, point);
}

void CVELKView2::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_BalkenGrafik.OnMouse(nFlags, point.x, point.y);
    CVELKFormViewEx::OnLButtonDown(nFlags, point);
}

void CVELKView2::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_BalkenGrafik.OnMouse(nFlags, point.x, point.y);
    CVELKFormViewEx::OnLButtonUp(nFlags, point);
}

void CVELKView2::OnSysColorChange()
{
    CVELKFormViewEx::OnSysColorChange();
    // The graphics load their new colours before anything is repainted, since a paint with the old
    // ones would leave the former scheme on screen.
    m_BalkenGrafik.InitFarben();
    VergissHintergrund(m_Balken);
    m_InfoGrafik.InitFarben();
    InvalidateFlaeche(m_Info);
}
