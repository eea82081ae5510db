// Online-trigger view: the trigger channels and thresholds, the resolution
// and the reactions of a recording, its start and stop, the recording shown
// and the frame captured at the trigger.
#include "views/VELKViews.h"

#include <afxgdiscope.h>

#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/MessObjekt.h"
#include "model/MessungenListe.h"
#include "model/Teilnehmer.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "base/StringEx.h"
#include "model/DialogHilfen.h"
#include "views/ViewsResource.h"

// Edits the settings of the online trigger in the document, runs the recording in slot 4 and shows
// its curves together with the captured frame. OnUpdate copies the settings into the controls,
// binds the graphics and invalidates them; the control handlers write the other way and report a
// change only if the document's setter returns TRUE. The start message locks the settings and the
// end message releases them. The check boxes lie on the symbol graphic, so OnCtlColor gives them a
// pattern brush, built from that graphic on demand and dropped when the system colours change.
IMPLEMENT_DYNCREATE(CVELKView4, CVELKFormViewEx)

BEGIN_MESSAGE_MAP(CVELKView4, CVELKFormViewEx)
ON_REGISTERED_MESSAGE(WM_USER_TOACTIVEVIEW_MESSUNGBEGINNT, OnMessungBeginnt)
ON_REGISTERED_MESSAGE(WM_USER_TOACTIVEVIEW_MESSUNGBEENDET, OnMessungBeendet)
ON_REGISTERED_MESSAGE(WM_USER_ONLINETRIGGERGRAFIK_INVALIDATE, OnGrafikInvalidate)
ON_REGISTERED_MESSAGE(WM_USER_OSZIGRAFIK_INVALIDATE, OnOsziInvalidate)
ON_REGISTERED_MESSAGE(WM_USER_OSZIGRAFIK_SETADCSAMPLESVORLAUF, OnSetVorlauf)
ON_CONTROL(CBN_SELCHANGE, IDC_VIEW4_AUFLOESUNG, OnAufloesungChange)
ON_CONTROL_RANGE(BN_CLICKED, IDC_VIEW4_KANAL0, IDC_VIEW4_KANAL0 + 7, OnKanal)
ON_CONTROL(BN_CLICKED, IDC_VIEW4_CANSTOPP, OnCanStopp)
ON_CONTROL(BN_CLICKED, IDC_VIEW4_EMAIL, OnEMail)
ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_VIEW4_SPIN0, IDC_VIEW4_SPIN0 + 3, OnKritDelta)
ON_WM_HSCROLL()
ON_WM_RBUTTONDOWN()
ON_COMMAND_RANGE(ID_VIEW4_KANALMENU0, ID_VIEW4_KANAL_KEINE, OnKanalMenu)
ON_WM_SYSCOLORCHANGE()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CVELKView4::CVELKView4() : CVELKFormViewEx(IDD_VELK_VIEW4)
{}

CVELKView4::~CVELKView4()
{}

void CVELKView4::DoDataExchange(CDataExchange* pDX)
{
    CVELKFormViewEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VIEW4_AUFLOESUNG, m_cbAufloesung);
    // The channel check boxes, value fields and spin buttons are found by base ID plus index, so
    // each group needs consecutive resource IDs: 8 channels and 4 values with their spins. OnKanal
    // and OnKritDelta reverse the same sum.
    for (int i = 0; i < 8; i++)
        DDX_Control(pDX, IDC_VIEW4_KANAL0 + i, m_aKanal[i]);
    DDX_Control(pDX, IDC_VIEW4_CANSTOPP, m_chkCanStopp);
    DDX_Control(pDX, IDC_VIEW4_EMAIL, m_chkEMail);
    for (int i = 0; i < 4; i++) {
        DDX_Control(pDX, IDC_VIEW4_WERT0 + i, m_aWert[i]);
        DDX_Control(pDX, IDC_VIEW4_SPIN0 + i, m_aSpin[i]);
    }
    DDX_Control(pDX, IDC_VIEW4_SCROLL, m_sbGrafik);
    DDX_Control(pDX, IDC_VIEW4_AUFLOESUNG_LABEL, m_stAufloesung);
}

void CVELKView4::InitControlsOnce()
{
    InitMessungAuswahl();
    InitKritSpins(m_aSpin);
    m_Symbol.rc = PlatzhalterRect(IDC_VIEW4_SYMBOL);
    m_Grafik.rc = PlatzhalterRect(IDC_VIEW4_GRAFIK);
    m_Oszi.rc = PlatzhalterRect(IDC_VIEW4_OSZI);
    const CRect& rc = m_Grafik.rc;
    // Both rectangles are fixed offsets from the graphic's corner. With the corner at (10, 20) the
    // channel area runs from (50, 51) to (550, 255), and the value column starts at x = 553. They
    // must be changed together with the layout of the graphic.
    m_rcKanaele.SetRect(rc.left + 40, rc.top + 31, rc.left + 540, rc.top + 235);
    m_rcWertSpalte.SetRect(rc.left + 543, rc.top, rc.right - 1, rc.top + 235);
    static const UINT aTips[][2] = {{IDC_VIEW4_CANSTOPP, IDS_VIEWS_TIP_CANSTOPP},
                                    {IDC_VIEW4_EMAIL, IDS_VIEWS_TIP_EMAIL}};
    SetzeToolTips(this, aTips, 2);
    // The value column's tool starts empty: the graphic names the values it
    // shows (current, worst, best) from its first layout on.
    CToolTipCtrl* pTip = g_pfnViewToolTip != NULL ? g_pfnViewToolTip() : NULL;
    // The graphic is given the tooltip only if the tool was really added, under the same ID, so
    // that it can replace the empty text later. Without a tooltip provider pTip is NULL and the
    // view works without it.
    if (pTip != NULL && pTip->GetSafeHwnd() != NULL && pTip->AddTool(this, "", &m_rcWertSpalte, IDC_VIEW4_GRAFIK))
        m_GrafikOT.SetToolTip(pTip, IDC_VIEW4_GRAFIK);
}

// The frame captured at the trigger of the online-trigger object in slot 4.
void CVELKView4::SetOsziParameter()
{
    CVELKDoc* pDoc = GetVELKDoc();
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDoc == NULL || pDaten == NULL)
        return;
    CMessObjektOnlinetrigger* pOT = AsOnlinetrigger(pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjekt(4));
    // Every use of pOT below hangs on bDaten, so a missing object and one without measured data
    // both end in the mark state with NULL for frame and levels.
    BOOL bDaten = pOT != NULL && pOT->HasMessdaten();
    m_OsziGrafik.SetParameter(pDoc, m_Oszi.rc.left, m_Oszi.rc.top, m_Oszi.rc.right, m_Oszi.rc.bottom, this,
                              bDaten ? COsziGrafik::ZUSTAND_FRAME : COsziGrafik::ZUSTAND_MARKE,
                              (short)pDaten->GetOnlineTriggerADCSamplesVorlauf(), bDaten ? &pOT->GetCANDaten() : NULL,
                              bDaten ? pOT->GetStatus()->abPegel : NULL);
}

void CVELKView4::BindeGrafiken()
{
    CVELKDoc* pDoc = GetVELKDoc();
    if (pDoc == NULL)
        return;
    m_SymbolGrafik.SetParameter(m_Symbol.rc.left, m_Symbol.rc.top, m_Symbol.rc.right, m_Symbol.rc.bottom, this);
    m_GrafikOT.SetParameter(pDoc, m_Grafik.rc.left, m_Grafik.rc.top, m_Grafik.rc.right, m_Grafik.rc.bottom, this, 4,
                            &m_sbGrafik);
    SetOsziParameter();
}

// At every update, not only the first: a setting changed elsewhere while the
// view was hidden would otherwise show a state that is not the one sent to
// the tester at the next start.
void CVELKView4::UpdateSettings()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    // SetCheck sends no BN_CLICKED, so filling the boxes does not run OnKanal or mark the document
    // as changed.
    for (int i = 0; i < 8; i++)
        m_aKanal[i].SetCheck(pDaten->GetOnlineTriggerKanal(i) ? BST_CHECKED : BST_UNCHECKED);
    m_chkCanStopp.SetCheck(pDaten->IsCANControllerStoppenBeiTrigger() ? BST_CHECKED : BST_UNCHECKED);
    m_chkEMail.SetCheck(pDaten->IsEMailBeiTrigger() ? BST_CHECKED : BST_UNCHECKED);
    ZeigeKritWerte(IDC_VIEW4_WERT0, m_aSpin);
}

void CVELKView4::OnInitialUpdate()
{
    CVELKFormViewEx::OnInitialUpdate();
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL)
        return;
    // The settings are shown before the lists are filled; the resolution list is filled here only,
    // while OnUpdate refreshes the measurements alone.
    UpdateSettings();
    pDaten->FillAufloesungAuswahl(&m_cbAufloesung);
    pDaten->FillMessungenAuswahlNachArt(&m_cbMessung, 3, TRUE);
    SelectByValue(m_cbMessung, (int)pDaten->GetMessungenListe()->GetAktuelleMessungID(4));
    BindeGrafiken();
    UpdateMessungCommands();
    UpdateUebernehmenButton();
}

void CVELKView4::OnUpdate(CView*, LPARAM, CObject*)
{
    if (m_bInit)
        InitControlsOnce();
    CVELKDoc* pDoc = GetVELKDoc();
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDoc == NULL || pDaten == NULL)
        return;
    // Runs without regard to the update flags; only the list of measurements below depends on flag
    // 2.
    UpdateSettings();
    if (pDoc->ClearUpdateFlags(this, 2))
        pDaten->FillMessungenAuswahlNachArt(&m_cbMessung, 3, TRUE);
    SelectByValue(m_cbMessung, (int)pDaten->GetMessungenListe()->GetAktuelleMessungID(4));
    BindeGrafiken();
    UpdateMessungCommands();
    UpdateUebernehmenButton();
    InvalidateGrafiken();
}

void CVELKView4::InvalidateGrafiken()
{
    // The symbol graphic is left out here; OnSysColorChange is where its area gets invalidated.
    InvalidateFlaeche(m_Grafik);
    InvalidateFlaeche(m_Oszi);
}

void CVELKView4::OnStartEinzel()
{
    // The 4 is the slot that BindeGrafiken, SetOsziParameter and the channel menu work on as well.
    g_pVELKModell->StartEinzelmessungLogger(4);
}

void CVELKView4::OnStartDauer()
{
    g_pVELKModell->StartDauermessungLogger(4);
}

void CVELKView4::OnStopp()
{
    g_pVELKModell->StopMessungLogger();
}

void CVELKView4::OnAbbruch()
{
    g_pVELKModell->AbortMessungLogger();
}

// The measurement combo and every setting that goes to the tester at the start.
void CVELKView4::EnableSettings(BOOL bEnable)
{
    // A setting altered during a recording would no longer match what the tester is running with,
    // so all of them are locked and released together. A new control for a trigger setting belongs
    // in this list too.
    m_cbMessung.EnableWindow(bEnable);
    for (int i = 0; i < 8; i++)
        m_aKanal[i].EnableWindow(bEnable);
    m_chkCanStopp.EnableWindow(bEnable);
    m_chkEMail.EnableWindow(bEnable);
    for (int i = 0; i < 4; i++) {
        m_aSpin[i].EnableWindow(bEnable);
        m_aWert[i].EnableWindow(bEnable);
    }
    m_stAufloesung.EnableWindow(bEnable);
    m_cbAufloesung.EnableWindow(bEnable);
}

LRESULT CVELKView4::OnMessungBeginnt(WPARAM, LPARAM)
{
    EnableSettings(FALSE);
    UpdateMessungCommands();
    UpdateUebernehmenButton();
    InvalidateGrafiken();
    return 0;
}

LRESULT CVELKView4::OnMessungBeendet(WPARAM wParam, LPARAM)
{
    // The controls are released before the mail is dealt with, so they come back whether or not it
    // is sent.
    EnableSettings(TRUE);
    UpdateMessungCommands();
    UpdateUebernehmenButton();
    InvalidateGrafiken();
    // Ended after a trigger event with the mail switched on: the picture goes
    // out by mail and a note says to whom (closed after 3 s or by a click).
    CString strEmpfaenger;
    // The order of the tests matters: the callback fills strEmpfaenger and is called only after a
    // trigger event and if one is installed. If it returns FALSE, no note appears.
    if (wParam != 0 && g_pfnViewScreenshotMail != NULL && g_pfnViewScreenshotMail(strEmpfaenger)) {
        CString strText;
        // The cast is needed because Format takes a variable argument list, where a CString object
        // must be passed as a plain string pointer.
        strText.Format(CStringEx(IDS_VIEWS_EMAIL_VERSENDET), (LPCTSTR)strEmpfaenger);
        const VIEW_HINWEIS_TEXT aTexte[2] = {
            {24, TRUE, Gdiplus::RectF(80, 45, 250, 30), Gdiplus::Color(255, 0, 0, 0), CStringEx(IDS_VIEWS_PRODUKTNAME)},
            {14, TRUE, Gdiplus::RectF(18, 108, 320, 50), Gdiplus::Color(255, 38, 116, 232), strText},
        };
        m_EMailHinweis.Zeigen(GetParent(), 3000, 0x37, 300, aTexte, 2);
    }
    return 0;
}

LRESULT CVELKView4::OnGrafikInvalidate(WPARAM, LPARAM)
{
    InvalidateFlaeche(m_Grafik);
    return 0;
}

LRESULT CVELKView4::OnOsziInvalidate(WPARAM, LPARAM)
{
    InvalidateFlaeche(m_Oszi);
    return 0;
}

void CVELKView4::OnDestroy()
{
    // The note is shown for up to 3 s and may still be open when the view closes, so it is removed
    // before the view's own window goes.
    m_EMailHinweis.Zerstoeren();
    CVELKFormViewEx::OnDestroy();
}

LRESULT CVELKView4::OnSetVorlauf(WPARAM wParam, LPARAM)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten == NULL || wParam == 0)
        return 0;
    // The value is read through the address in wParam, so the sender's WORD must stay valid during
    // the call; the message has to be sent, not posted. The result of the setter is the answer to
    // the sender.
    return pDaten->SetOnlineTriggerADCSamplesVorlauf(*reinterpret_cast<WORD*>(wParam));
}

void CVELKView4::OnAufloesungChange()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    int nSel = m_cbAufloesung.GetCurSel();
    // GetCurSel gives -1 without a selection, which the test nSel >= 0 catches before the entry's
    // value is read.
    if (pDaten != NULL && nSel >= 0 && pDaten->SetOnlineTriggerAufloesung((WORD)m_cbAufloesung.GetItemValue(nSel)))
        GetVELKDoc()->SetModifiedFlag();
}

void CVELKView4::OnKanal(UINT nID)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    // The message map limits nID to the eight channel IDs, so i lies between 0 and 7 and can index
    // m_aKanal directly. The fourth box, for example, has the base ID plus 3 and gives i = 3.
    int i = (int)(nID - IDC_VIEW4_KANAL0);
    if (pDaten != NULL && pDaten->SetOnlineTriggerKanal(i, m_aKanal[i].GetCheck() == BST_CHECKED))
        DocGeaendert();
}

void CVELKView4::OnCanStopp()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten != NULL && pDaten->SetCANControllerStoppenBeiTrigger(m_chkCanStopp.GetCheck() == BST_CHECKED))
        DocGeaendert();
}

void CVELKView4::OnEMail()
{
    CVELKDocDaten* pDaten = GetDocDaten();
    if (pDaten != NULL && pDaten->SetEMailBeiTrigger(m_chkEMail.GetCheck() == BST_CHECKED))
        DocGeaendert();
}

void CVELKView4::OnKritDelta(UINT nID, NMHDR* pNMHDR, LRESULT* pResult)
{
    // The range in the message map covers four spins, so the index passed on is 0 to 3, the same
    // order as m_aSpin.
    AendereKrit((int)(nID - IDC_VIEW4_SPIN0), pNMHDR, pResult);
}

void CVELKView4::OnDraw(CDC* pDC)
{
    // Set even when printing. Until the first call OnCtlColor leaves the check boxes their
    // ordinary background.
    m_bGezeichnet = TRUE;
    if (pDC->IsPrinting())
        return;
    ZeichneFlaeche(pDC, m_Symbol, TRUE, [this](Gdiplus::Graphics& g) { m_SymbolGrafik.Draw(g); });
    // The scroll bar paints itself over the online-trigger graphic.
    if (m_brSymbol.GetSafeHandle() != NULL && m_sbGrafik.GetSafeHwnd() != NULL) {
        // GetWindowRect answers in screen coordinates, while the clip region needs those of the
        // view. The exclusion comes after the symbol has been painted and stays in force for the
        // areas that follow.
        CRect rcScroll;
        m_sbGrafik.GetWindowRect(&rcScroll);
        ScreenToClient(&rcScroll);
        pDC->ExcludeClipRect(&rcScroll);
    }
    ZeichneFlaeche(pDC, m_Grafik, TRUE, [this](Gdiplus::Graphics& g) { m_GrafikOT.Draw(g); });
    ZeichneFlaeche(pDC, m_Oszi, TRUE, [this](Gdiplus::Graphics& g) { m_OsziGrafik.Draw(g, FALSE); });
}

BOOL CVELKView4::PreTranslateMessage(MSG* pMsg)
{
    // Both graphics see each message first, including those for child controls, but none is held
    // back: the base class decides alone on the return value.
    m_GrafikOT.OnMouseMessage(pMsg);
    m_OsziGrafik.OnMouseMessage(pMsg);
    return CVELKFormViewEx::PreTranslateMessage(pMsg);
}

void CVELKView4::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    m_GrafikOT.OnHScroll(nSBCode, nPos, pScrollBar);
    CVELKFormViewEx::OnHScroll(nSBCode, nPos, pScrollBar);
}

// The channel menu over the channel area: which channels the graphic shows.
void CVELKView4::OnRButtonDown(UINT nFlags, CPoint point)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    CMessObjektOnlinetrigger* pOT =
        pDaten != NULL ? AsOnlinetrigger(pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjekt(4)) : NULL;
    // PtInRect counts the left and top edges as inside and the right and bottom edges as outside.
    // Without an online-trigger object there are no channels to list, so no menu opens.
    if (pOT != NULL && m_rcKanaele.PtInRect(point)) {
        CMenu menu;
        menu.CreatePopupMenu();
        for (int i = 0; i < 8; i++)
            menu.AppendMenu(MF_STRING | (pOT->GetKanaele()->Kanal[i].bSichtbar ? MF_CHECKED : 0),
                            ID_VIEW4_KANALMENU0 + i, CStringEx(IDS_VIEWS_KANAL0 + i));
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_VIEW4_KANAL_ALLE, CStringEx(IDS_VIEWS_KANAL_ALLE));
        menu.AppendMenu(MF_STRING, ID_VIEW4_KANAL_KEINE, CStringEx(IDS_VIEWS_KANAL_KEINE));
        // The point arrives in client coordinates, but the popup is placed on the screen. A copy
        // is converted, since the base class below still needs the original.
        CPoint ptBildschirm = point;
        ClientToScreen(&ptBildschirm);
        CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
        // The menu is the popup itself (not a bar holding it), and its items
        // are the view's own, not the command manager's.
        if (!pPopup->UpdateFromMenu(GetSafeHwnd(), &menu, false, true, true)
            || !pPopup->TrackPopupMenu(0, ptBildschirm.x, ptBildschirm.y))
            delete pPopup;
    }
    CVELKFormViewEx::OnRButtonDown(nFlags, point);
}

void CVELKView4::OnKanalMenu(UINT nID)
{
    CVELKDocDaten* pDaten = GetDocDaten();
    CMessObjektOnlinetrigger* pOT =
        pDaten != NULL ? AsOnlinetrigger(pDaten->GetTeilnehmerListe()->GetOnlineTriggerMessObjekt(4)) : NULL;
    if (pOT == NULL)
        return;
    if (nID == ID_VIEW4_KANAL_ALLE || nID == ID_VIEW4_KANAL_KEINE) {
        for (int i = 0; i < 8; i++)
            pOT->GetKanaele()->Kanal[i].bSichtbar = nID == ID_VIEW4_KANAL_ALLE;
    } else {
        // Takes every remaining ID of the range as a channel: the base ID plus 2 toggles Kanal[2].
        // An extra command within the range would need its own branch above, or it would index
        // outside the eight channels.
        _STRUCT_TRIGGERKANAL& kanal = pOT->GetKanaele()->Kanal[nID - ID_VIEW4_KANALMENU0];
        kanal.bSichtbar = !kanal.bSichtbar;
    }
    GetVELKDoc()->SetModifiedFlag();
    // The sum channel is rebuilt after the visibility has been changed and before the graphic is
    // bound again, so that the graphic gets the new result.
    COnlineTriggerGrafik::BuildSummenkanal(GetVELKDoc(), 4);
    BindeGrafiken();
    InvalidateFlaeche(m_Grafik);
}

void CVELKView4::OnSysColorChange()
{
    CVELKFormViewEx::OnSysColorChange();
    // The brush holds a picture in the old colours. Deleting it is enough, because OnCtlColor
    // builds a new one at the next request.
    m_brSymbol.DeleteObject();
    InvalidateFlaeche(m_Symbol);
    m_GrafikOT.UpdateColors();
    InvalidateFlaeche(m_Grafik);
    m_OsziGrafik.LoadBitmaps();
    InvalidateFlaeche(m_Oszi);
}

// Draws the symbol graphic into a bitmap in memory and makes a pattern brush of it. On an empty
// rectangle or a failed GDI call m_brSymbol stays without a handle; OnCtlColor tests for that and
// falls back to the ordinary brush. The caller makes sure that no brush exists yet.
void CVELKView4::BaueSymbolPinsel()
{
    if (m_Symbol.rc.IsRectEmpty())
        return;
    CBitmap bild;
    CClientDC dcView(this);
    CDC dc;
    // The bitmap is made compatible with the view's device context, not the memory one: a new
    // memory context holds a monochrome bitmap of one pixel and would yield a bitmap without
    // colours.
    if (!dc.CreateCompatibleDC(&dcView) || !bild.CreateCompatibleBitmap(&dcView, m_Symbol.rc.Width(), m_Symbol.rc.Height()))
        return;
    {
        // The inner block ends the Graphics object first and then takes the bitmap out of the
        // memory context, so the drawing is complete and the bitmap free before the brush is made
        // from it.
        CScopedSelect sel(dc.GetSafeHdc(), bild.GetSafeHandle());
        Gdiplus::Graphics g(dc.GetSafeHdc());
        m_SymbolGrafik.Draw(g);
    }
    // The brush keeps its own copy of the pattern, so the local bitmap may be destroyed on return.
    m_brSymbol.CreatePatternBrush(&bild);
}

// The channel check boxes stand on the trigger-symbol graphic: their
// background is the graphic's picture under them, drawn for the brush rather
// than copied from the screen, which holds whatever window covers the view
// at that moment (the other statics keep the view's own background).
HBRUSH CVELKView4::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CVELKFormViewEx::OnCtlColor(pDC, pWnd, nCtlColor);
    // Windows asks for the background of check boxes with the static type, so this test lets them
    // through along with real static texts; the position decides below.
    if (!m_bGezeichnet || nCtlColor != CTLCOLOR_STATIC || pWnd == NULL)
        return hbr;
    CRect rc;
    pWnd->GetWindowRect(&rc);
    ScreenToClient(&rc);
    CRect rcInnen;
    // Only a control lying wholly inside the symbol area qualifies. One that sticks out by a pixel
    // has an intersection smaller than its own rectangle and keeps the normal brush.
    if (!rcInnen.IntersectRect(&rc, &m_Symbol.rc) || rcInnen != rc)
        return hbr;
    if (m_brSymbol.GetSafeHandle() == NULL)
        BaueSymbolPinsel();
    if (m_brSymbol.GetSafeHandle() == NULL)
        return hbr;
    pDC->SetBkMode(TRANSPARENT);
    // The origin is given relative to the control and moves the pattern back to the graphic's
    // corner. With the symbol at x = 10 and a check box at x = 50 it is -40, so the box starts
    // with column 40 of the picture, exactly what lies beneath it.
    pDC->SetBrushOrg(m_Symbol.rc.left - rc.left, m_Symbol.rc.top - rc.top);
    // The brush still belongs to m_brSymbol; the system uses the returned handle but does not
    // delete it, so one brush serves all the check boxes.
    return (HBRUSH)m_brSymbol.GetSafeHandle();
}
