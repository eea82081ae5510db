// The wiring-test wizard and its pages.
#include "VerdrahtungstestSheet.h"

#include "base/StringEx.h"
#include "device/VELKModell.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "ServiceMode.h"
#include "VerdrahtungstestDebugDlg.h"
#include "VerdrahtungstestGrafik.h"
#include "widgets/MemDC.h"
#include <afxgdiscope.h>

namespace {

const COLORREF CLR_FEHLER = RGB(255, 0, 0);
const char* const PROFIL_OPTIONEN = "Options";
const char* const PROFIL_STECKER = "SelectedConnector";

// The pulse-measurement timing entry of the project (five DWORDs and a WORD).
struct CRegister22
{
    // Five DWORDs and a WORD make 5 * 4 + 2 = 22 bytes, so padding at the end of the structure is
    // not copied. Without document data the block stays all zero.
    BYTE ab[22];
    explicit CRegister22(CVELKDoc* pDoc)
    {
        memset(ab, 0, sizeof(ab));
        if (pDoc != NULL && pDoc->GetDocDaten() != NULL) {
            _STRUCT_BAUDRATE_REGISTER r = pDoc->GetDocDaten()->GetBaudrateRegister(-3);
            memcpy(ab, &r, sizeof(ab));
        }
    }
};

CVELKDocDaten* DatenVon(CVELKDoc* pDoc)
{
    // Both a missing document and a document without data come back as NULL, so callers need only
    // one test.
    return pDoc != NULL ? pDoc->GetDocDaten() : NULL;
}

void SetzeGewaehlterStecker(int nStecker)
{
    // The application's value and the profile are written together.
    // VerdrahtungstestGewaehlterStecker prefers the application's value, so writing the profile
    // alone would leave the old choice in force.
    if (g_pfnGewaehlterStecker != NULL)
        *g_pfnGewaehlterStecker() = nStecker;
    AfxGetApp()->WriteProfileInt(PROFIL_OPTIONEN, PROFIL_STECKER, nStecker);
}

void DokumentGeaendert(CVELKDoc* pDoc)
{
    // pDoc must not be NULL; callers get here only after DatenVon has found data in the same
    // document.
    pDoc->SetModifiedFlag(TRUE);
    pDoc->UpdateAllViewsEx(NULL, 0, NULL, 1);
    pDoc->UpdateAllDialogs(NULL, 0, NULL, 1);
}

} // namespace

int* (*g_pfnGewaehlterStecker)() = NULL;

int VerdrahtungstestGewaehlterStecker()
{
    CWinApp* pApp = AfxGetApp();
    const int n = g_pfnGewaehlterStecker != NULL ? *g_pfnGewaehlterStecker()
                  : pApp != NULL                 ? (int)pApp->GetProfileInt(PROFIL_OPTIONEN, PROFIL_STECKER, 0)
                                                 : 0;
    // A stored value may not fit the table: -1 or STECKER_ANZAHL gives 0, so the result can be
    // used as an index into g_aStecker.
    return n >= 0 && n < STECKER_ANZAHL ? n : 0;
}

/////////////////////////////////////////////////////////////////////////////
// CServiceGeraetModell

CServiceGeraetModell::CServiceGeraetModell() : CServiceGeraetLink(*g_pVELKModell)
{}

BOOL CServiceGeraetModell::IsConnected()
{
    // Asked of the model on each call, so a connection lost while the wizard is open is noticed.
    // The constructor dereferences the same pointer, so the model must exist before the sheet is
    // built.
    return g_pVELKModell != NULL && g_pVELKModell->IsConnected();
}

/////////////////////////////////////////////////////////////////////////////
// Pages 1 to 4

CPropertyPageVerdrahtungstest::CPropertyPageVerdrahtungstest(UINT nIDTemplate, UINT nBild)
    : CThemedPropertyPage(nIDTemplate), m_nBild(nBild)
{
    // Removes the page's help flag; the sheet clears its own counterpart in its constructor.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

CPropertySheetVerdrahtungstest* CPropertyPageVerdrahtungstest::GetSheet() const
{
    // Gives NULL when the parent is another kind of sheet or there is none, so each caller tests
    // the result.
    return dynamic_cast<CPropertySheetVerdrahtungstest*>(GetParentSheet());
}

BOOL CPropertyPageVerdrahtungstest::OnInitDialog()
{
    CThemedPropertyPage::OnInitDialog();
    m_wndUeberschrift.SubclassDlgItem(IDC_VT_UEBERSCHRIFT, this);
    m_wndBild.SubclassDlgItem(IDC_VT_BILD, this);
    m_wndFortschritt.SubclassDlgItem(IDC_VT_FORTSCHRITT, this);
    // The bar stays hidden until the sheet's StarteFortschritt shows it for a measuring phase.
    m_wndFortschritt.ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CPropertyPageVerdrahtungstest::OnSetActive()
{
    if (CPropertySheetVerdrahtungstest* pSheet = GetSheet()) {
        // Picture 309 belongs to page 1, which has nothing before it and so gets no Back button.
        pSheet->SetWizardButtons(m_nBild == 309 ? PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_NEXT);
        // Hiding acts on the sheet's own button and outlasts the page. Page 2 (picture 311)
        // therefore has to show it again after page 1 has hidden it.
        if (m_nBild == 309 || m_nBild == 311) {
            if (CWnd* pBack = pSheet->GetDlgItem(ID_WIZBACK))
                pBack->ShowWindow(m_nBild == 309 ? SW_HIDE : SW_SHOW);
        }
    }
    m_wndBild.SetScaleToFit(FALSE);
    m_wndBild.LoadImage(m_nBild, "PNG");
    return CThemedPropertyPage::OnSetActive();
}

LRESULT CPropertyPageVerdrahtungstest::OnWizardNext()
{
    // The sheet measures the page; it changes the page itself when done.
    if (CPropertySheetVerdrahtungstest* pSheet = GetSheet())
        pSheet->WizardNext();
    return -1;
}

LRESULT CPropertyPageVerdrahtungstest::OnWizardBack()
{
    if (CPropertySheetVerdrahtungstest* pSheet = GetSheet())
        pSheet->WizardBack();
    // As with Next, -1 stops the property sheet from changing the page itself; the decision stays
    // with the measurement machine.
    return -1;
}

BOOL CPropertyPageVerdrahtungstest1::OnSetActive()
{
    if (CPropertySheetVerdrahtungstest* pSheet = GetSheet()) {
        if (CVELKDocDaten* pDaten = DatenVon(pSheet->GetDoc())) {
            // The boxes are filled from the document at every activation, not just once, so they
            // show its current options when the user comes back to this page.
            CheckDlgButton(IDC_VT_VERSORGUNG, pDaten->GetVersorgungsleitungenMessen() ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(IDC_VT_SCHIRM, pDaten->GetSchirmleitungMessen() ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    return CPropertyPageVerdrahtungstest::OnSetActive();
}

BOOL CPropertyPageVerdrahtungstest1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (nID == IDC_VT_VERSORGUNG || nID == IDC_VT_SCHIRM)) {
        CPropertySheetVerdrahtungstest* pSheet = GetSheet();
        CVELKDocDaten* pDaten = pSheet != NULL ? DatenVon(pSheet->GetDoc()) : NULL;
        if (pDaten != NULL) {
            BOOL b = IsDlgButtonChecked(nID) == BST_CHECKED;
            BOOL bGeaendert =
                nID == IDC_VT_VERSORGUNG ? pDaten->SetVersorgungsleitungenMessen(b) : pDaten->SetSchirmleitungMessen(b);
            // The setter's result tells whether the option changed. Only then is the document
            // marked as modified and are the views and dialogs updated.
            if (bGeaendert)
                DokumentGeaendert(pSheet->GetDoc());
        }
        return TRUE;
    }
    return CPropertyPageVerdrahtungstest::OnCommand(wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////
// Result page

BEGIN_MESSAGE_MAP(CPropertyPageVerdrahtungstestResult, CThemedPropertyPage)
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CPropertyPageVerdrahtungstestResult::CPropertyPageVerdrahtungstestResult()
    : CThemedPropertyPage(IDD_VERDRAHTUNGSTEST_ERGEBNIS), m_rcGrafik(0, 0, 0, 0), m_pGrafikBitmap(NULL)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    // Starts with the empty record, so that the page has defined values until OnSetActive fetches
    // those of the sheet.
    m_Daten = VerdrahtungstestLeer();
}

CPropertyPageVerdrahtungstestResult::~CPropertyPageVerdrahtungstestResult()
{
    delete m_pGrafikBitmap;
}

CPropertySheetVerdrahtungstest* CPropertyPageVerdrahtungstestResult::GetSheet() const
{
    return dynamic_cast<CPropertySheetVerdrahtungstest*>(GetParentSheet());
}

BOOL CPropertyPageVerdrahtungstestResult::OnInitDialog()
{
    CThemedPropertyPage::OnInitDialog();
    m_wndUeberschrift.SubclassDlgItem(IDC_VT_UEBERSCHRIFT, this);
    m_wndStecker.SubclassDlgItem(IDC_VT_STECKER, this);
    if (CWnd* pRahmen = GetDlgItem(IDC_VT_GRAFIK)) {
        // The frame control only marks the place of the graphic. Its rectangle is turned into page
        // coordinates, which painting and invalidating both use.
        pRahmen->GetWindowRect(&m_rcGrafik);
        ScreenToClient(&m_rcGrafik);
    }
    // Index -1 addresses the selection field of the combo box, not a list entry.
    m_wndStecker.SetItemHeight(-1, 15);
    const int nGewaehlt = VerdrahtungstestGewaehlterStecker();
    for (int i = 0; i < STECKER_ANZAHL; i++) {
        int n = m_wndStecker.AddString(CStringEx((UINT)g_aStecker[i].nName));
        // The connector's table index travels with the entry, because the list position n need not
        // equal i. OnCommand reads it back from there.
        m_wndStecker.SetItemData(n, (DWORD_PTR)i);
        if (i == nGewaehlt)
            m_wndStecker.SetCurSel(n);
    }
    return TRUE;
}

BOOL CPropertyPageVerdrahtungstestResult::OnSetActive()
{
    CPropertySheetVerdrahtungstest* pSheet = GetSheet();
    if (pSheet != NULL) {
        // In a test run the page offers Back and a Finish button that accepts the result. When
        // stored results are shown, navigation is hidden and Cancel becomes a Close button.
        if (pSheet->IsMessung()) {
            pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
            pSheet->SetFinishText(CStringEx(IDS_VT_UEBERNEHMEN));
            if (CWnd* pBack = pSheet->GetDlgItem(ID_WIZBACK))
                pBack->ShowWindow(SW_SHOW);
        } else {
            for (UINT nID : {(UINT)ID_WIZBACK, (UINT)ID_WIZNEXT, (UINT)ID_WIZFINISH})
                if (CWnd* p = pSheet->GetDlgItem(nID))
                    p->ShowWindow(SW_HIDE);
            if (CWnd* pCancel = pSheet->GetDlgItem(IDCANCEL))
                pCancel->SetWindowText(CStringEx(IDS_VT_SCHLIESSEN));
        }
        // The page works on its own copy, so each activation has to fetch the record again to show
        // a new measurement.
        m_Daten = pSheet->GetDaten();
    }
    COLORREF clr = CLR_FEHLER;
    // Only a record with an error passes a colour; otherwise NULL is passed, which also takes back
    // the red of an earlier activation.
    m_wndUeberschrift.SetTextColor(m_Daten.bFehler ? &clr : NULL);
    // The graphic gets the new record first, then the cached bitmap is dropped. Without the second
    // step the next paint would still show the previous record.
    SetzeGrafik();
    InvalidateGrafik();
    // Without a completed test neither heading nor values are written. With an error only the
    // heading is set, as the values are filled in for a successful test alone.
    if (m_Daten.bDurchgefuehrt) {
        if (m_Daten.bFehler) {
            m_wndUeberschrift.SetWindowText(CStringEx(IDS_VT_FEHLER));
        } else {
            m_wndUeberschrift.SetWindowText(CStringEx(IDS_VT_ERFOLGREICH));
            BOOL bVersorgung = m_Daten.adw3[VT_VERSORGUNG_GEMESSEN] != 0;
            SetDlgItemText(IDC_VT_SCHLEIFE_CAN, FormatWiderstand(m_Daten.adw5[VT_SCHLEIFE_CAN], TRUE));
            // If the supply lines were not measured, VT_KEIN_WERT is formatted in place of
            // whatever the record holds for them.
            SetDlgItemText(IDC_VT_SCHLEIFE_VERSORGUNG,
                           FormatWiderstand(bVersorgung ? m_Daten.adw5[VT_SCHLEIFE_VERSORGUNG] : VT_KEIN_WERT, TRUE));
            SetDlgItemText(IDC_VT_TERMINIERUNG_ENDE, FormatWiderstand(m_Daten.adw5[VT_TERMINIERUNG_ENDE], TRUE));
            SetDlgItemText(IDC_VT_TERMINIERUNG_ANFANG, FormatWiderstand(m_Daten.adw5[VT_TERMINIERUNG_ANFANG], TRUE));
            SetDlgItemText(IDC_VT_LAENGE, FormatLeitungslaenge(m_Daten.d, TRUE));
        }
    }
    m_wndUeberschrift.Invalidate();
    // Worked out outside the success branch, so that the supply label and value are enabled or
    // greyed for failed and empty records too.
    BOOL bVersorgung = m_Daten.adw3[VT_VERSORGUNG_GEMESSEN] != 0;
    if (CWnd* p = GetDlgItem(IDC_VT_LABEL_VERSORGUNG))
        p->EnableWindow(bVersorgung);
    if (CWnd* p = GetDlgItem(IDC_VT_SCHLEIFE_VERSORGUNG))
        p->EnableWindow(bVersorgung);
    return CThemedPropertyPage::OnSetActive();
}

LRESULT CPropertyPageVerdrahtungstestResult::OnWizardBack()
{
    if (CPropertySheetVerdrahtungstest* pSheet = GetSheet())
        pSheet->WizardBack();
    return -1;
}

BOOL CPropertyPageVerdrahtungstestResult::OnWizardFinish()
{
    CPropertySheetVerdrahtungstest* pSheet = GetSheet();
    // The sheet's WizardFinish closes the dialog and returns FALSE. Without such a sheet, TRUE
    // leaves the closing to the property sheet.
    return pSheet != NULL ? pSheet->WizardFinish() : TRUE;
}

BOOL CPropertyPageVerdrahtungstestResult::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_VT_STECKER && HIWORD(wParam) == CBN_SELCHANGE) {
        int nSel = m_wndStecker.GetCurSel();
        if (nSel != CB_ERR) {
            int nStecker = (int)m_wndStecker.GetItemData(nSel);
            // Picking the entry that is already selected writes nothing and keeps the cached
            // bitmap.
            if (nStecker != VerdrahtungstestGewaehlterStecker()) {
                SetzeGewaehlterStecker(nStecker);
                SetzeGrafik();
                InvalidateGrafik();
            }
        }
        return TRUE;
    }
    return CThemedPropertyPage::OnCommand(wParam, lParam);
}

void CPropertyPageVerdrahtungstestResult::SetzeGrafik()
{
    CPropertySheetVerdrahtungstest* pSheet = GetSheet();
    // Has to run again whenever the record or the selected connector changes, followed by
    // InvalidateGrafik, because painting reuses the finished bitmap.
    m_Kabel.SetVerdrahtungstestDaten(pSheet != NULL ? pSheet->GetDoc() : NULL, &m_Daten, m_rcGrafik);
}

void CPropertyPageVerdrahtungstestResult::InvalidateGrafik()
{
    delete m_pGrafikBitmap;
    // NULL tells OnPaint to build the bitmap again, and keeps the destructor from deleting it a
    // second time.
    m_pGrafikBitmap = NULL;
    // Before the window exists there is nothing to repaint; dropping the bitmap is enough.
    if (GetSafeHwnd() != NULL)
        InvalidateRect(&m_rcGrafik, FALSE);
}

void CPropertyPageVerdrahtungstestResult::OnSysColorChange()
{
    CThemedPropertyPage::OnSysColorChange();
    // The cached bitmap holds the old colours, so the graphic reads the new ones and the bitmap is
    // then dropped.
    m_Kabel.InitFarben();
    InvalidateGrafik();
}

LRESULT CPropertyPageVerdrahtungstestResult::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base page paints its pane in its window procedure: the graphic goes over it.
    if (message == WM_PAINT) {
        // WM_PAINT does not reach the base class at all, so OnPaint must also draw the background
        // that the base would have painted.
        OnPaint();
        return 0;
    }
    return CThemedPropertyPage::WindowProc(message, wParam, lParam);
}

// The cable graphic in the drawing rectangle, limited to the part to paint:
// on screen from a cached bitmap (built when missing, and built once more
// when it cannot be drawn), when printing drawn directly.
void CPropertyPageVerdrahtungstestResult::OnPaint()
{
    // Constructed before any return: it validates the window, and without that Windows would keep
    // sending WM_PAINT.
    CPaintDC dc(this);
    PaintBackground(&dc);
    CRect rcZeichnen;
    // If the part to paint misses the graphic, the background alone is enough.
    if (!rcZeichnen.IntersectRect(&m_rcGrafik, &dc.m_ps.rcPaint))
        return;
    dc.IntersectClipRect(&rcZeichnen);
    // In page coordinates: the memory context keeps the target's origin.
    CMemDC dcMem(&dc);
    // Declared after dcMem and therefore destroyed before it, so the Graphics object never
    // outlives its device context.
    Gdiplus::Graphics g(dcMem.GetSafeHdc());
    if (dcMem.IsPrinting()) {
        // The graphic draws from its own origin 0, 0, so the origin is moved to the corner of the
        // rectangle. On screen the position passed to DrawCachedBitmap does this.
        g.TranslateTransform((Gdiplus::REAL)m_rcGrafik.left, (Gdiplus::REAL)m_rcGrafik.top);
        m_Kabel.Draw(g);
        return;
    }
    // The graphic's bitmap can be transparent, so the page background has to be in the memory
    // context before it is drawn.
    PaintBackground(&dcMem);
    // Two attempts are enough: the first may use a bitmap kept from earlier, the second always
    // builds a new one. The limit also ends the loop if drawing keeps failing.
    for (int nVersuch = 0; nVersuch < 2; nVersuch++) {
        if (m_pGrafikBitmap == NULL) {
            Gdiplus::Bitmap bild(m_rcGrafik.Width(), m_rcGrafik.Height(), PixelFormat32bppARGB);
            {
                // The inner block ends this Graphics object, and with it the drawing into bild,
                // before the cached bitmap is made from it.
                Gdiplus::Graphics gBild(&bild);
                m_Kabel.Draw(gBild);
            }
            // A CachedBitmap is stored in the format of the device behind g. That makes repeated
            // painting fast, but it can no longer be drawn once the display format has changed.
            m_pGrafikBitmap = new Gdiplus::CachedBitmap(&bild, &g);
        }
        if (g.DrawCachedBitmap(m_pGrafikBitmap, m_rcGrafik.left, m_rcGrafik.top) == Gdiplus::Ok)
            break;
        // Made for another screen: built once more.
        delete m_pGrafikBitmap;
        m_pGrafikBitmap = NULL;
    }
}

/////////////////////////////////////////////////////////////////////////////
// CPropertySheetVerdrahtungstest

BEGIN_MESSAGE_MAP(CPropertySheetVerdrahtungstest, CExtResizablePropertySheet)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPropertySheetVerdrahtungstest::CPropertySheetVerdrahtungstest(CVELKDoc* pDoc, LPCTSTR pszCaption, CWnd* pParent,
                                                               UINT nErsteSeite)
    : m_pDoc(pDoc), m_nTimer(0),
      m_pAdapter(IsVerdrahtungstestServiceMode() ? new CVerdrahtungstestAdapter("COM1") : NULL), m_pDebug(NULL),
      m_Ablauf(&m_Geraet, this, CRegister22(pDoc).ab, m_pAdapter)
{
    // The base classes are default-constructed, so caption, parent and first page are set here. In
    // the initialisers above, the CRegister22 temporary lasts only while m_Ablauf is constructed,
    // so its bytes have to be taken during that call.
    Construct(pszCaption, pParent, nErsteSeite);
    SetWizardMode();
    m_psh.dwFlags &= ~PSH_HASHELP;
    // The order fixes the page indices: 0 to 3 for the instruction pages and 4 for the result.
    // AktiviereSeite and the test for the last page in OnInitDialog depend on it.
    AddPage(&m_Seite1);
    AddPage(&m_Seite2);
    AddPage(&m_Seite3);
    AddPage(&m_Seite4);
    AddPage(&m_SeiteErgebnis);
    // The first page is activated before OnInitDialog runs: the record is there already.
    if (CVELKDocDaten* pDaten = DatenVon(pDoc))
        m_Ablauf.SetDaten(pDaten->GetVerdrahtungstestDaten());
}

CPropertySheetVerdrahtungstest::~CPropertySheetVerdrahtungstest()
{
    // The adapter belongs to the sheet and is NULL outside service mode. m_Ablauf was given the
    // same pointer and is destroyed after this body, so its destructor must not use the adapter.
    delete m_pAdapter;
}

BOOL CPropertySheetVerdrahtungstest::IsMessung() const
{
    return g_pVELKModell != NULL && g_pVELKModell->IsConfigSheet();
}

BOOL CPropertySheetVerdrahtungstest::OnInitDialog()
{
    _STRUCT_VERDRAHTUNGSTEST_DATEN gespeichert = VerdrahtungstestLeer();
    if (CVELKDocDaten* pDaten = DatenVon(m_pDoc))
        gespeichert = pDaten->GetVerdrahtungstestDaten();
    m_Ablauf.SetDaten(gespeichert);
    BOOL bResult = CExtNCW<CExtResizablePropertySheet>::OnInitDialog();
    // Created in every mode but shown only in service mode, and without taking the focus from the
    // wizard.
    m_pDebug = new CVerdrahtungstestDebugDlg(m_pParentWnd);
    if (IsVerdrahtungstestServiceMode() && m_pDebug->GetSafeHwnd() != NULL)
        m_pDebug->Anzeigen(SW_SHOWNOACTIVATE);
    m_Ablauf.SetzeSeite();
    // A sheet opened on the result page, index 4 of 5 pages, stays there to show stored results.
    // Otherwise it moves to the page the machine names.
    if (GetActiveIndex() != GetPageCount() - 1)
        AktiviereSeite(m_Ablauf.GetSeite());
    m_Ablauf.OeffneAdapter();
    // The sheet gets a fixed size: the sizing border is removed, and SWP_FRAMECHANGED makes
    // Windows work out the frame anew.
    ModifyStyle(WS_THICKFRAME, 0, SWP_FRAMECHANGED);
    ShowSizeGripper(false);
    return bResult;
}

void CPropertySheetVerdrahtungstest::WizardNext()
{
    m_Ablauf.OnWizardNext();
}

void CPropertySheetVerdrahtungstest::WizardBack()
{
    m_Ablauf.OnWizardBack();
}

BOOL CPropertySheetVerdrahtungstest::WizardFinish()
{
    CVELKDocDaten* pDaten = DatenVon(m_pDoc);
    // The record reaches the document only here, so leaving the wizard by Cancel keeps the stored
    // one. The document is marked as modified only if the setter reports a change.
    if (pDaten != NULL && pDaten->SetVerdrahtungstestDaten(m_Ablauf.GetDaten()))
        DokumentGeaendert(m_pDoc);
    EndDialog(IDOK);
    // Ended here: the platform's own finish does not run as well.
    return FALSE;
}

void CPropertySheetVerdrahtungstest::SetSchnappschuss(WORD wSchritt, const _STRUCT_VERDRAHTUNGSTEST_DATEN& daten)
{
    // Snapshots are kept per step in the document's data, not in the sheet. Without a document,
    // saving does nothing and GetSchnappschuss returns the empty record.
    if (CVELKDocDaten* pDaten = DatenVon(m_pDoc))
        pDaten->SetVerdrahtungstestSchnappschuss(wSchritt, daten);
}

_STRUCT_VERDRAHTUNGSTEST_DATEN CPropertySheetVerdrahtungstest::GetSchnappschuss(WORD wSchritt)
{
    CVELKDocDaten* pDaten = DatenVon(m_pDoc);
    return pDaten != NULL ? pDaten->GetVerdrahtungstestSchnappschuss(wSchritt) : VerdrahtungstestLeer();
}

void CPropertySheetVerdrahtungstest::GetOptionen(BOOL& bVersorgung, BOOL& bSchirm)
{
    CVELKDocDaten* pDaten = DatenVon(m_pDoc);
    // Without document data both options are FALSE, so the outputs are set in every case.
    bVersorgung = pDaten != NULL && pDaten->GetVersorgungsleitungenMessen();
    bSchirm = pDaten != NULL && pDaten->GetSchirmleitungMessen();
}

void CPropertySheetVerdrahtungstest::StarteTimer()
{
    // SetTimer returns 0 when it fails, and 0 is also the mark for "not running" that StoppeTimer
    // and OnTimer test.
    m_nTimer = SetTimer(VERDRAHTUNGSTEST_TIMER_ID, VERDRAHTUNGSTEST_TIMER_MS, NULL);
}

void CPropertySheetVerdrahtungstest::StoppeTimer()
{
    if (m_nTimer != 0 && GetSafeHwnd() != NULL)
        KillTimer(m_nTimer);
    // Cleared even if there was nothing to kill. KillTimer does not remove a WM_TIMER already in
    // the queue, and OnTimer recognises such a late one by the 0.
    m_nTimer = 0;
}

void CPropertySheetVerdrahtungstest::AktiviereSeite(int nSeite)
{
    // An index outside the sheet is ignored, and so is the page already shown, which would
    // otherwise be activated once more.
    if (nSeite >= 0 && nSeite < GetPageCount() && GetActiveIndex() != nSeite)
        SetActivePage(nSeite);
}

void CPropertySheetVerdrahtungstest::SetzeKnoepfe(BOOL bAktiv)
{
    // Passing 0 disables Back and Next together. When they are enabled again, page 1 gets Next
    // alone, as in its OnSetActive.
    if (!bAktiv)
        SetWizardButtons(0);
    else
        SetWizardButtons(GetActiveIndex() == 0 ? PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_NEXT);
}

CExtProgressWnd* CPropertySheetVerdrahtungstest::Fortschritt()
{
    // The result page is not derived from this class, so the cast gives NULL there and the
    // progress methods do nothing.
    auto* pSeite = dynamic_cast<CPropertyPageVerdrahtungstest*>(GetActivePage());
    return pSeite != NULL ? pSeite->GetFortschritt() : NULL;
}

void CPropertySheetVerdrahtungstest::StarteFortschritt(int nSchritte)
{
    if (CExtProgressWnd* p = Fortschritt()) {
        // One step per StepIt call: with nSchritte = 40 the bar is full after 40 calls of
        // SchritteFortschritt.
        p->SetRange32(0, nSchritte);
        p->SetPos(0);
        p->SetStep(1);
        p->ShowWindow(SW_SHOW);
        // RDW_UPDATENOW paints at once, so the bar is visible before the measuring goes on.
        GetActivePage()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

void CPropertySheetVerdrahtungstest::SchritteFortschritt()
{
    if (CExtProgressWnd* p = Fortschritt())
        p->StepIt();
}

void CPropertySheetVerdrahtungstest::VerbergeFortschritt()
{
    // All four pages are covered, because the active page may have changed since the bar was
    // shown. Pages without a window yet return NULL and are skipped.
    for (CPropertyPageVerdrahtungstest* pSeite :
         {(CPropertyPageVerdrahtungstest*)&m_Seite1, (CPropertyPageVerdrahtungstest*)&m_Seite2,
          (CPropertyPageVerdrahtungstest*)&m_Seite3, (CPropertyPageVerdrahtungstest*)&m_Seite4})
        if (CExtProgressWnd* p = pSeite->GetFortschritt())
            p->ShowWindow(SW_HIDE);
    if (CPropertyPage* pAktiv = GetActivePage())
        pAktiv->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CPropertySheetVerdrahtungstest::Abbrechen()
{
    // Takes the same way out as the user's Cancel button, so no result is stored.
    PressButton(PSBTN_CANCEL);
}

BOOL CPropertySheetVerdrahtungstest::HatDebugFenster()
{
    // Both tests are needed: the object can exist while its window could not be created.
    return m_pDebug != NULL && m_pDebug->GetSafeHwnd() != NULL;
}

void CPropertySheetVerdrahtungstest::DebugAusgabe(LPCTSTR pszText)
{
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it stands.
    if (HatDebugFenster())
        ::DebugAusgabe(m_pDebug, "%s", pszText);
}

void CPropertySheetVerdrahtungstest::ZeigeImpuls(const _STRUCT_IMPULSANALYSE& analyse)
{
    if (HatDebugFenster())
        m_pDebug->ZeigeImpuls(&analyse);
}

void CPropertySheetVerdrahtungstest::OnTimer(UINT_PTR nIDEvent)
{
    // Foreign timers and late messages of the stopped timer go to the base class and do not drive
    // the machine.
    if (nIDEvent != VERDRAHTUNGSTEST_TIMER_ID || m_nTimer == 0) {
        CExtNCW<CExtResizablePropertySheet>::OnTimer(nIDEvent);
        return;
    }
    m_Ablauf.OnTimer();
}

void CPropertySheetVerdrahtungstest::OnDestroy()
{
    CExtNCW<CExtResizablePropertySheet>::OnDestroy();
    // The machine ends before the debug window is destroyed, so that output it sends while ending
    // still has a target.
    m_Ablauf.OnDestroy();
    m_nTimer = 0;
    if (m_pDebug != NULL) {
        // Destroyed in every mode: outside service mode the hidden window
        // would otherwise stay with the main window, one more per wiring test.
        // The window deletes itself once destroyed.
        if (m_pDebug->GetSafeHwnd() != NULL)
            m_pDebug->DestroyWindow();
        else
            delete m_pDebug;
        // From here HatDebugFenster returns FALSE and later output is dropped, which matters
        // because the window has deleted its own object.
        m_pDebug = NULL;
    }
}

BOOL CPropertySheetVerdrahtungstest::OnEraseBkgnd(CDC* pDC)
{
    // The active page paints itself: leave it out so that it does not flicker.
    CRect rcSeite;
    if (CPropertyPage* pSeite = GetActivePage()) {
        pSeite->GetWindowRect(&rcSeite);
        ScreenToClient(&rcSeite);
        pDC->ExcludeClipRect(&rcSeite);
    }
    BOOL b = CExtNCW<CExtResizablePropertySheet>::OnEraseBkgnd(pDC);
    if (!rcSeite.IsRectEmpty()) {
        CRgn rgn;
        rgn.CreateRectRgnIndirect(&rcSeite);
        // Adds the page's rectangle back to the clip region, as the device context belongs to the
        // caller and would otherwise stay cut out there.
        pDC->SelectClipRgn(&rgn, RGN_OR);
    }
    return b;
}

INT_PTR RunVerdrahtungstest(CVELKDoc* pDoc, CWnd* pParent, BOOL bMessung)
{
    CPropertySheetVerdrahtungstest sheet(pDoc, "", pParent, bMessung ? 0 : VERDRAHTUNGSTEST_SEITEN - 1);
    // Returns IDOK after WizardFinish. The sheet lives on the stack, so its pages and results are
    // gone when this function returns, except for what was stored in the document.
    return sheet.DoModal();
}
