// The CAN-type selection of File New.
#include "model/DokumentenAuswahlDlg.h"

#include <afxcmn.h>
#include "device/VELKModell.h"
#include "model/DocumentResource.h"
#include "model/ModelHooks.h"
#include "model/VELKDoc.h"

// Radio button and logo of a row lead to the same handler. Each range spans five ids, and the
// offset within it is the index into m_daCanTypen.
BEGIN_MESSAGE_MAP(CDokumentenAuswahlDlg, CThemedDialog)
ON_CONTROL_RANGE(BN_CLICKED, IDC_DOKUMENTENAUSWAHL_RADIO1, IDC_DOKUMENTENAUSWAHL_RADIO1 + 4, OnAuswahl)
ON_CONTROL_RANGE(STN_CLICKED, IDC_DOKUMENTENAUSWAHL_LOGO1, IDC_DOKUMENTENAUSWAHL_LOGO1 + 4, OnAuswahl)
ON_CONTROL(BN_CLICKED, IDC_DOKUMENTENAUSWAHL_STARTDLG, OnStartDialog)
END_MESSAGE_MAP()

static const char s_szOptionen[] = "Options";
// Profile entry for the check box; it is read in OnInitDialog and written in OnStartDialog, so
// both must use the same key.
static const char s_szStartDialog[] = "ShowCANTypeSelectDlg";

CDokumentenAuswahlDlg::CDokumentenAuswahlDlg(CWnd* pParent)
    : CThemedDialog(IDC_DOKUMENTENAUSWAHL_RAHMEN, IDD_DOKUMENTENAUSWAHL, pParent), m_nCanTyp(0)
{}

CDokumentenAuswahlDlg::~CDokumentenAuswahlDlg()
{}

void CDokumentenAuswahlDlg::DoDataExchange(CDataExchange* pDX)
{
    CThemedDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DOKUMENTENAUSWAHL_STARTDLG, m_wndStartDialog);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnAbbrechen);
}

// An unknown type gives 0, that is, no logo resource.
UINT CDokumentenAuswahlDlg::GetLogoID(int nCanTyp)
{
    switch (nCanTyp) {
        case CANTYP_CAN: return IDR_WMF_LOGO_CAN;
        case CANTYP_CANOPEN: return IDR_WMF_LOGO_CANOPEN;
        case CANTYP_DEVICENET: return IDR_WMF_LOGO_DEVICENET;
        case CANTYP_J1939: return IDR_WMF_LOGO_J1939;
        default: return 0;
    }
}

// Returns indexes into m_daCanTypen, not the types themselves, because control ids and the
// m_aRadio and m_aLogo elements are derived from them. A connected tester narrows the list to the
// types it supports; without one all are offered, up to MAX_TYPEN.
std::vector<int> CDokumentenAuswahlDlg::GetAngezeigteTypen() const
{
    std::vector<int> angezeigt;
    CVELKModell* pModell = g_pVELKModell;
    BOOL bTester = pModell != NULL && pModell->IsConnected();
    int nAnzahl = m_daCanTypen.GetSize() < MAX_TYPEN ? m_daCanTypen.GetSize() : (int)MAX_TYPEN;
    for (int i = 0; i < nAnzahl; i++) {
        if (!bTester || pModell->IsCanTypSupported(m_daCanTypen.GetAt(i)))
            angezeigt.push_back(i);
    }
    return angezeigt;
}

// Opens the window only when there is a choice. With no type left the result is IDCANCEL; a single
// one is put into m_nCanTyp and reported as IDOK. m_daCanTypen must therefore be filled before the
// call.
INT_PTR CDokumentenAuswahlDlg::DoModal()
{
    std::vector<int> angezeigt = GetAngezeigteTypen();
    if (angezeigt.empty())
        return IDCANCEL;
    if (angezeigt.size() == 1) {
        m_nCanTyp = m_daCanTypen.GetAt(angezeigt[0]);
        return IDOK;
    }
    AfxInitCommonControls(ICC_TAB_CLASSES);
    return CThemedDialog::DoModal();
}

// The rectangle of a child in client coordinates.
static CRect KindRect(CWnd* pDlg, int nID)
{
    CRect rc(0, 0, 0, 0);
    HWND hWnd = ::GetDlgItem(pDlg->GetSafeHwnd(), nID);
    if (hWnd != NULL) {
        ::GetWindowRect(hWnd, &rc);
        ::MapWindowPoints(NULL, pDlg->GetSafeHwnd(), reinterpret_cast<POINT*>(&rc), 2);
    }
    // A missing control gives an empty rectangle. MapWindowPoints with two points converts both
    // corners at once.
    return rc;
}

static void SetzeRect(CWnd* pDlg, int nID, const CRect& rc)
{
    HWND hWnd = ::GetDlgItem(pDlg->GetSafeHwnd(), nID);
    if (hWnd != NULL)
        ::SetWindowPos(hWnd, NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDokumentenAuswahlDlg::OnInitDialog()
{
    CThemedDialog::OnInitDialog();

    // All rectangles are taken before anything is moved, as they are the template's positions to
    // which the height of the rows is added.
    CRect rcDlg;
    GetWindowRect(&rcDlg);
    CRect rcRahmen = KindRect(this, IDC_DOKUMENTENAUSWAHL_RAHMEN);
    CRect rcCheck = KindRect(this, IDC_DOKUMENTENAUSWAHL_STARTDLG);
    CRect rcOK = KindRect(this, IDOK);
    CRect rcCancel = KindRect(this, IDCANCEL);

    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    int y = 23;
    int nZeilen = 0;
    BOOL bGewaehlt = FALSE;
    // Rows follow each other without gaps, but the ids keep the index: if only indexes 0 and 2 are
    // shown, they stand in the first two rows with the radio ids 1243 and 1245.
    for (int i : GetAngezeigteTypen()) {
        int nTyp = m_daCanTypen.GetAt(i);
        // BS_RADIOBUTTON does not check itself on a click; Waehle sets the marks. The logo needs
        // SS_NOTIFY, without which a static control sends no STN_CLICKED.
        m_aRadio[i].Create("", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, CRect(69, y, 95, y + 29), this,
                           IDC_DOKUMENTENAUSWAHL_RADIO1 + i);
        m_aLogo[i].Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(95, y, 175, y + 29), this,
                          IDC_DOKUMENTENAUSWAHL_LOGO1 + i);
        if (hFont != NULL)
            m_aRadio[i].SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont));
        // The logo metafile as a GDI+ picture, scaled into the row.
        m_aLogo[i].SetScaleToFit(TRUE);
        m_aLogo[i].LoadImage(GetLogoID(nTyp), "WMF", AfxGetResourceHandle());
        // Only the first row of the preset type is checked, even if the type is listed twice. If
        // it is not shown, bGewaehlt stays FALSE and OK is disabled until a row is chosen.
        if (nTyp == m_nCanTyp && !bGewaehlt) {
            m_aRadio[i].SetCheck(BST_CHECKED);
            bGewaehlt = TRUE;
        }
        y += ZEILENHOEHE;
        nZeilen++;
    }

    // The frame and the dialog grow at the bottom by the height of the rows, while the check box
    // and both buttons move down by the same amount.
    int dy = nZeilen * ZEILENHOEHE;
    rcDlg.bottom += dy;
    rcRahmen.bottom += dy;
    rcCheck.OffsetRect(0, dy);
    rcOK.OffsetRect(0, dy);
    rcCancel.OffsetRect(0, dy);
    SetzeRect(this, IDC_DOKUMENTENAUSWAHL_RAHMEN, rcRahmen);
    SetzeRect(this, IDC_DOKUMENTENAUSWAHL_STARTDLG, rcCheck);
    SetzeRect(this, IDOK, rcOK);
    SetzeRect(this, IDCANCEL, rcCancel);
    SetWindowPos(NULL, 0, 0, rcDlg.Width(), rcDlg.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The application's hook decides if it is installed, otherwise the profile; with no entry
    // there the box starts checked.
    BOOL bOption = TRUE;
    if (g_ModelHooks.pfnIsCanTypAuswahlBeimStart != NULL)
        bOption = g_ModelHooks.pfnIsCanTypAuswahlBeimStart();
    else if (CWinApp* pApp = AfxGetApp())
        bOption = pApp->GetProfileInt(s_szOptionen, s_szStartDialog, 1) != 0;
    CheckDlgButton(IDC_DOKUMENTENAUSWAHL_STARTDLG, bOption ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(bGewaehlt);
    CenterWindow();
    return TRUE;
}

void CDokumentenAuswahlDlg::Waehle(int nIndex)
{
    // An index in range may still have no radio button, because the tester does not support its
    // type; it is ignored like one out of range.
    if (nIndex < 0 || nIndex >= MAX_TYPEN || nIndex >= m_daCanTypen.GetSize() || m_aRadio[nIndex].GetSafeHwnd() == NULL)
        return;
    // Changes with each selection, before OK is pressed, so after Cancel the member holds the last
    // choice as well.
    m_nCanTyp = m_daCanTypen.GetAt(nIndex);
    for (CButton& radio : m_aRadio) {
        if (radio.GetSafeHwnd() != NULL)
            radio.SetCheck(BST_UNCHECKED);
    }
    m_aRadio[nIndex].SetCheck(BST_CHECKED);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(TRUE);
}

void CDokumentenAuswahlDlg::OnAuswahl(UINT nID)
{
    // The logo ids lie above the radio ids, so one comparison tells them apart: 1250 is logo index
    // 2, 1244 is radio index 1.
    if (nID >= IDC_DOKUMENTENAUSWAHL_LOGO1)
        Waehle((int)(nID - IDC_DOKUMENTENAUSWAHL_LOGO1));
    else
        Waehle((int)(nID - IDC_DOKUMENTENAUSWAHL_RADIO1));
}

void CDokumentenAuswahlDlg::OnStartDialog()
{
    // Stored at once, whether the dialog ends with OK or Cancel.
    int nOption = IsDlgButtonChecked(IDC_DOKUMENTENAUSWAHL_STARTDLG) == BST_CHECKED ? 1 : 0;
    if (g_ModelHooks.pfnSetCanTypAuswahlBeimStart != NULL)
        g_ModelHooks.pfnSetCanTypAuswahlBeimStart(nOption);
    // Written even when the hook has taken the value, so the profile entry stays in step with it.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(s_szOptionen, s_szStartDialog, nOption);
}
