// One-node view: the physical layer of one node (or of all active nodes in
// turn) with voltmeter, edges, signal/noise panel and oscilloscope.
#include "views/VELKViews.h"

#include "base/StringEx.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "views/ViewsResource.h"

// Shows the physical-layer results of slot 3 in four graphics and runs the measurement for the
// chosen node or for all active nodes in turn. The selection index of the node list drives the
// view: 0 or more means one node, a negative index all of them. OnUpdate refills flagged lists,
// selects the node, binds the graphics and invalidates them. While all nodes are measured, a timer
// refreshes a progress window until the end message or the destruction of the view removes both.
IMPLEMENT_DYNCREATE(CVELKView3, CVELKFormViewEx)

BEGIN_MESSAGE_MAP(CVELKView3, CVELKFormViewEx)
ON_REGISTERED_MESSAGE(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, OnMessungBeginnt)
ON_REGISTERED_MESSAGE(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, OnMessungBeendet)
ON_REGISTERED_MESSAGE(WM_USER_OSZIGRAFIK_INVALIDATE, OnOsziInvalidate)
ON_REGISTERED_MESSAGE(WM_USER_OSZIGRAFIK_SETADCSAMPLESVORLAUF, OnSetVorlauf)
ON_CONTROL(CBN_SELCHANGE, IDC_VIEW_MESSUNG2, OnTeilnehmerChange)
ON_WM_ERASEBKGND()
ON_WM_SYSCOLORCHANGE()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

#define IDT_VIEW3_FORTSCHRITT 256

CVELKView3::CVELKView3() : CVELKFormViewEx(IDD_VELK_VIEW3), m_nFortschrittTimer(0)
{}

CVELKView3::~CVELKView3()
{}

void CVELKView3::DoDataExchange(CDataExchange* pDX)
{
    CVELKFormViewEx::DoDataExchange(pDX);
    // The resource ID is the one CVELKView2 uses for its comparison list; here the control holds
    // the nodes, and the message map sends its changes to OnTeilnehmerChange.
    DDX_Control(pDX, IDC_VIEW_MESSUNG2, m_cbTeilnehmer);
}

// TRUE only with a single node selected; with all nodes in turn the index is negative.
// OnTeilnehmerChange notifies the parent window after the index has changed.
BOOL CVELKView3::HatTriggerSymbol()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    return pDaten != NULL && pDaten->GetTeilnehmerListe()->GetSelIndex() >= 0;
}

void CVELKView3::InitOnce()
{
    InitMessungAuswahl();
    m_Voltmeter.rc = PlatzhalterRect(IDC_VIEW3_VOLTMETER);
    m_Flanken.rc = PlatzhalterRect(IDC_VIEW3_FLANKEN);
    m_Info.rc = PlatzhalterRect(IDC_VIEW3_INFO);
    m_Oszi.rc = PlatzhalterRect(IDC_VIEW3_OSZI);
    // SetOsziParameter, OnDraw and OnEraseBkgnd all read this rectangle, so it is narrowed here,
    // before the first binding, and all three agree on the same area.
    m_Oszi.rc.right -= 1;
}

// The captured frame of the selected node in slot 3: state 2 with frame and
// status while its noise margin is valid, 1 after a time-out, 3 otherwise;
// 0 without an active node or measurement object.
void CVELKView3::SetOsziParameter()
{
    CVELKDoc* pDoc = GetVELKDoc();
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDoc == NULL || pDaten == NULL)
        return;
    // These defaults stand if no active node is selected: empty state, 642 samples of pre-trigger
    // and no frame. The two pointers are set in the frame state alone.
    int nZustand = COsziGrafik::ZUSTAND_LEER;
    short nVorlauf = 642;
    const CCANDaten* pFrame = NULL;
    const BYTE* pabPegel = NULL;
    CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
    CTeilnehmer* pTeilnehmer = pListe->GetTeilnehmer(pListe->GetSelIndex());
    if (pTeilnehmer != NULL && pTeilnehmer->IsAktiv()) {
        nVorlauf = (short)pTeilnehmer->GetADCSamplesVorlauf();
        if (CMessObjektStoerabstand* pS = AsStoerabstand(pTeilnehmer->GetMessObjekt(3))) {
            int nAbstand = pS->GetStoerspannungsabstand();
            // The valid range is 0 to 4000 inclusive; special values lie outside it. For example,
            // 4000 shows the frame, 4001 or -1 gives the mark state, and 0x7FFFFFFE, also above
            // 4000, is picked out as the time-out.
            if (nAbstand < 0 || nAbstand > 4000) {
                nZustand = nAbstand == 0x7FFFFFFE ? COsziGrafik::ZUSTAND_TIMEOUT : COsziGrafik::ZUSTAND_MARKE;
            } else {
                nZustand = COsziGrafik::ZUSTAND_FRAME;
                pFrame = &pS->GetCANDaten();
                pabPegel = pS->GetStatus().abPegel;
            }
        }
    }
    m_OsziGrafik.SetParameter(pDoc, m_Oszi.rc.left, m_Oszi.rc.top, m_Oszi.rc.right, m_Oszi.rc.bottom, this, nZustand,
                              nVorlauf, pFrame, pabPegel);
}

void CVELKView3::BindeGrafiken()
{
    CVELKDoc* pDoc = GetVELKDoc();
    if (pDoc == NULL)
        return;
    m_VoltmeterGrafik.SetDaten(pDoc, m_Voltmeter.rc, this, 3);
    m_FlankenGrafik.SetDaten(pDoc, m_Flanken.rc, this, 3);
    m_InfoGrafik.SetDaten(pDoc, m_Info.rc, 3);
    // The oscilloscope is bound last and separately, as it needs the node's pre-trigger and frame
    // and not just the slot number.
    SetOsziParameter();
}

void CVELKView3::SelectNode(BOOL bGemessen)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
    // During a measurement the combo box can follow the node being measured; the model counts
    // active nodes, so its index is first turned into a list index. Otherwise the user's own
    // selection is shown.
    int nIndex = bGemessen && IsMessungAktiv() ? pListe->FindAktivenTeilnehmer(g_pVELKModell->GetMeasuredNodeIndex())
                                               : pListe->GetSelIndex();
    int nSel = -1;
    // The entries are compared by value because the position in the combo box need not equal the
    // node's index in the list. If no entry matches, nSel stays -1 and the selection is cleared.
    for (int i = 0; i < m_cbTeilnehmer.GetCount(); i++)
        if (m_cbTeilnehmer.GetItemValue(i) == nIndex) {
            nSel = i;
            break;
        }
    // Setting the selection only on a difference avoids needless repainting, as this runs at every
    // update. SetCurSel sends no CBN_SELCHANGE, so OnTeilnehmerChange is not triggered.
    if (m_cbTeilnehmer.GetCurSel() != nSel)
        m_cbTeilnehmer.SetCurSel(nSel);
}

void CVELKView3::OnInitialUpdate()
{
    CVELKFormViewEx::OnInitialUpdate();
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    pDaten->FillMessungenAuswahlNachArt(&m_cbMessung, 2, TRUE);
    SelectByValue(m_cbMessung, (int)pDaten->GetMessungenListe()->GetAktuelleMessungID(3));
    pDaten->InitTeilnehmerAuswahl(&m_cbTeilnehmer);
    pDaten->FillTeilnehmerAuswahl(&m_cbTeilnehmer, TRUE, CStringEx(IDS_VIEWS_AUTOMATISCH_ALLE));
    // FALSE selects the stored node, even if a measurement is already running when the view is
    // opened.
    SelectNode(FALSE);
    BindeGrafiken();
    UpdateMessungCommands();
    UpdateUebernehmenButton();
}

void CVELKView3::OnUpdate(CView*, LPARAM, CObject*)
{
    if (m_bInit)
        InitOnce();
    CVELKDoc* pDoc = GetVELKDoc();
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDoc == NULL || pDaten == NULL)
        return;
    // The two flags are handled apart: 2 refills the measurements and 1 the nodes. The selections
    // are set after their lists, because refilling a combo box loses its current selection.
    if (pDoc->ClearUpdateFlags(this, 2))
        pDaten->FillMessungenAuswahlNachArt(&m_cbMessung, 2, TRUE);
    SelectByValue(m_cbMessung, (int)pDaten->GetMessungenListe()->GetAktuelleMessungID(3));
    if (pDoc->ClearUpdateFlags(this, 1))
        pDaten->FillTeilnehmerAuswahl(&m_cbTeilnehmer, TRUE, CStringEx(IDS_VIEWS_AUTOMATISCH_ALLE));
    SelectNode();
    BindeGrafiken();
    UpdateMessungCommands();
    UpdateUebernehmenButton();
    InvalidateGrafiken();
}

void CVELKView3::InvalidateGrafiken()
{
    for (GRAFIK_FLAECHE* p : {&m_Oszi, &m_Info, &m_Flanken, &m_Voltmeter})
        InvalidateFlaeche(*p);
}

// With a node chosen it must exist and be active; with all nodes in turn (-1)
// at least one node must be active.
BOOL CVELKView3::CanStart()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return FALSE;
    CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
    int nSel = pListe->GetSelIndex();
    if (nSel < 0)
        return HasAktiveTeilnehmer();
    // A selected node can be missing or inactive, so the index alone is not enough to allow a
    // start.
    CTeilnehmer* pTeilnehmer = pListe->GetTeilnehmer(nSel);
    return pTeilnehmer != NULL && pTeilnehmer->IsAktiv();
}

void CVELKView3::OnStartEinzel()
{
    // The 3 is the slot whose results BindeGrafiken attaches to the graphics.
    g_pVELKModell->StartEinzelmessungEinTeilnehmer(3);
}

void CVELKView3::OnStartDauer()
{
    g_pVELKModell->StartDauermessungEinTeilnehmer(3);
}

void CVELKView3::OnStopp()
{
    g_pVELKModell->StopMessungEinTeilnehmer();
}

void CVELKView3::OnAbbruch()
{
    g_pVELKModell->AbortMessungEinTeilnehmer();
}

LRESULT CVELKView3::OnMessungBeginnt(WPARAM, LPARAM)
{
    m_cbMessung.EnableWindow(FALSE);
    m_cbTeilnehmer.EnableWindow(FALSE);
    UpdateMessungCommands();
    UpdateUebernehmenButton();
    CVELKDocDaten* pDaten = GetDocDaten();
    // With one node chosen the graphics themselves show the progress, so there is neither window
    // nor timer, and m_nFortschrittTimer stays 0.
    if (pDaten == NULL || pDaten->GetTeilnehmerListe()->GetSelIndex() >= 0)
        return 0;
    // All nodes in turn: the progress window over the main window.
    m_nFortschrittTimer = SetTimer(IDT_VIEW3_FORTSCHRITT, 250, NULL);
    const Gdiplus::Color schwarz(255, 0, 0, 0), blau(255, 38, 116, 232);
    const UINT nArt = g_pVELKModell != NULL && g_pVELKModell->GetRunMode() == 1 ? IDS_VIEWS_EINMAL_ALLE
                                                                                : IDS_VIEWS_KONTINUIERLICH_ALLE;
    const VIEW_HINWEIS_TEXT aTexte[3] = {
        {24, TRUE, Gdiplus::RectF(80, 45, 250, 30), schwarz, CStringEx(IDS_VIEWS_PRODUKTNAME)},
        {14, TRUE, Gdiplus::RectF(18, 106, 320, 20), blau, CStringEx(nArt)},
        {12, FALSE, Gdiplus::RectF(18, 138, 320, 30), schwarz, CString()},
    };
    m_Fortschritt.Zeigen(GetParent(), 0, 0x17, 150, aTexte, 3);
    // The main window is brought back to the front after the progress window has been shown.
    if (CWnd* pHaupt = AfxGetMainWnd())
        pHaupt->SetForegroundWindow();
    // Fills the third text, passed empty above, at once instead of after the first tick of 250 ms.
    FortschrittSchritt();
    return 0;
}

// The progress text: the node being measured among the listed ones.
void CVELKView3::FortschrittSchritt()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL || !m_Fortschritt.IsOffen())
        return;
    CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
    const int n = g_pVELKModell != NULL ? g_pVELKModell->GetMeasuredNodeIndex() : -1;
    CString strText;
    // If the model reports no node that is found in the list, strText stays empty and the line is
    // cleared.
    if (const CTeilnehmer* pTeilnehmer = pListe->GetTeilnehmer(pListe->FindAktivenTeilnehmer(n))) {
        CStringEx strName(pTeilnehmer->GetDisplayName());
        strName.FitToWidth(this, 165);
        // The index counts from 0 and the combo box holds one extra entry for all nodes. With n =
        // 2 and 6 entries the numbers are 3 and 5.
        strText.Format(CStringEx(IDS_VIEWS_TEILNEHMER_VON), n + 1, m_cbTeilnehmer.GetCount() - 1);
        strText += "\r\n" + CString(strName) + ", " + pTeilnehmer->GetIDTypText() + ", " + pTeilnehmer->GetIDText();
    }
    const UINT nArt = g_pVELKModell != NULL && g_pVELKModell->GetRunMode() == 1 ? IDS_VIEWS_EINMAL_ALLE
                                                                                : IDS_VIEWS_KONTINUIERLICH_ALLE;
    m_Fortschritt.SetText(1, CStringEx(nArt), FALSE);
    m_Fortschritt.SetText(2, strText, TRUE);
}

void CVELKView3::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_VIEW3_FORTSCHRITT)
        FortschrittSchritt();
    else
        CVELKFormViewEx::OnTimer(nIDEvent);
}

void CVELKView3::OnDestroy()
{
    // The view can be destroyed in the middle of a run, before OnMessungBeendet, so the window and
    // the timer are also cleared up here, while the view's handle is still valid.
    m_Fortschritt.Zerstoeren();
    if (m_nFortschrittTimer != 0)
        KillTimer(m_nFortschrittTimer);
    m_nFortschrittTimer = 0;
    CVELKFormViewEx::OnDestroy();
}

LRESULT CVELKView3::OnMessungBeendet(WPARAM, LPARAM)
{
    m_Fortschritt.Schliessen();
    if (m_nFortschrittTimer != 0)
        KillTimer(m_nFortschrittTimer);
    m_nFortschrittTimer = 0;
    // During the run the combo box may have followed the measured nodes; this returns it to the
    // stored selection before the user can operate it again.
    SelectNode(FALSE);
    m_cbMessung.EnableWindow(TRUE);
    m_cbTeilnehmer.EnableWindow(TRUE);
    UpdateMessungCommands();
    UpdateUebernehmenButton();
    return 0;
}

LRESULT CVELKView3::OnOsziInvalidate(WPARAM, LPARAM)
{
    InvalidateFlaeche(m_Oszi);
    return 0;
}

// The pre-trigger position dragged in the oscilloscope; TRUE when it changed.
LRESULT CVELKView3::OnSetVorlauf(WPARAM wParam, LPARAM)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    // wParam carries the address of a WORD, so the message has to be sent and not posted: the
    // sender's variable must still exist while this runs.
    if (pDaten == NULL || wParam == 0)
        return 0;
    CTeilnehmerListe* pListe = pDaten->GetTeilnehmerListe();
    CTeilnehmer* pTeilnehmer = pListe->GetTeilnehmer(pListe->GetSelIndex());
    if (pTeilnehmer == NULL || !pTeilnehmer->IsAktiv())
        return 0;
    return pTeilnehmer->SetADCSamplesVorlauf(reinterpret_cast<WORD*>(wParam));
}

void CVELKView3::OnTeilnehmerChange()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    int nSel = m_cbTeilnehmer.GetCurSel();
    if (pDaten == NULL || nSel < 0)
        return;
    // The value of the entry is the index in the node list, not its position in the combo box. If
    // the setter returns FALSE, nothing further is reported.
    if (!pDaten->GetTeilnehmerListe()->SetSelIndex(m_cbTeilnehmer.GetItemValue(nSel)))
        return;
    DocGeaendert();
    // Sent after the new index is stored, because HatTriggerSymbol answers from that index.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_USER_UPDATETRIGGERSYMBOLANZEIGE, 0, 0);
}

void CVELKView3::OnDraw(CDC* pDC)
{
    if (pDC->IsPrinting())
        return;
    ZeichneFlaeche(pDC, m_Voltmeter, FALSE, [this](Gdiplus::Graphics& g) { m_VoltmeterGrafik.Draw(g); });
    ZeichneFlaeche(pDC, m_Flanken, FALSE, [this](Gdiplus::Graphics& g) { m_FlankenGrafik.Draw(g); });
    ZeichneFlaeche(pDC, m_Info, TRUE, [this](Gdiplus::Graphics& g) { m_InfoGrafik.Draw(g); });
    ZeichneFlaeche(pDC, m_Oszi, TRUE, [this](Gdiplus::Graphics& g) { m_OsziGrafik.Draw(g, FALSE); });
}

BOOL CVELKView3::PreTranslateMessage(MSG* pMsg)
{
    // MFC passes messages through here before they are dispatched, including those meant for child
    // controls. The graphics merely look on: each message still goes to the base class, whatever
    // they do with it.
    m_OsziGrafik.OnMouseMessage(pMsg);
    m_VoltmeterGrafik.OnMessage(pMsg);
    m_FlankenGrafik.OnMessage(pMsg);
    return CVELKFormViewEx::PreTranslateMessage(pMsg);
}

// The background around voltmeter, edges and oscilloscope only: they paint
// their whole rectangles themselves.
BOOL CVELKView3::OnEraseBkgnd(CDC* pDC)
{
    // Leaving these areas out of the erase avoids flicker. The info panel is not in the list, so
    // its background is erased as usual.
    for (const GRAFIK_FLAECHE* p : {&m_Voltmeter, &m_Flanken, &m_Oszi})
        pDC->ExcludeClipRect(&p->rc);
    BOOL bResult = CVELKFormViewEx::OnEraseBkgnd(pDC);
    CRgn rgn;
    // The clip region is widened again to include the three areas; otherwise they would stay
    // excluded for anyone who goes on using this device context.
    for (const GRAFIK_FLAECHE* p : {&m_Voltmeter, &m_Flanken, &m_Oszi}) {
        rgn.CreateRectRgnIndirect(&p->rc);
        pDC->SelectClipRgn(&rgn, RGN_OR);
        // SelectClipRgn works with a copy, so the region can go at once, and it must, because the
        // CRgn object has to be empty before the next CreateRectRgnIndirect.
        rgn.DeleteObject();
    }
    return bResult;
}

void CVELKView3::OnSysColorChange()
{
    CVELKFormViewEx::OnSysColorChange();
    // Each graphic reloads its pictures or colours before its area is invalidated, so the repaint
    // that follows already uses the new scheme.
    m_VoltmeterGrafik.LoadBild();
    InvalidateFlaeche(m_Voltmeter);
    m_FlankenGrafik.LoadBild();
    InvalidateFlaeche(m_Flanken);
    m_InfoGrafik.InitFarben();
    InvalidateFlaeche(m_Info);
    m_OsziGrafik.LoadBitmaps();
    InvalidateFlaeche(m_Oszi);
}
