// The info bar.
#include "app/shell/InfoBar.h"

#include "base/NumberText.h"
#include "base/StringEx.h"
#include "app/shell/MainFrm.h"
#include "app/shell/ShellBars.h"
#include "app/shell/ShellResource.h"
#include "app/shell/VELKApp.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"
#include "views/VELKViews.h"
#include "views/ViewsResource.h"

#include <afxgdiscope.h>
#include <cstring>
#include <vector>

// Runs the bar that shows bus state, CAN type, bus load, error-frame counts and supply voltage. A
// registered message makes OnBusInfoChanged fetch the bus values from the global model and refresh
// the fields. The logo and the two switches follow the open document instead; a click on a switch
// writes its flag back there and updates the views. Clicks are matched against the fields'
// rectangles in the dialog, while the bus-load bar takes the pointer's messages itself and passes
// double-clicks on. CVELKDialogBar is the control bar that holds this dialog.
IMPLEMENT_DYNAMIC(CVELKDialogBarDlg, CExtResizableDialog)

BEGIN_MESSAGE_MAP(CVELKDialogBarDlg, CExtResizableDialog)
ON_REGISTERED_MESSAGE(WM_USER_VELKBUSINFOCHANGED, OnBusInfoChanged)
ON_WM_DESTROY()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

namespace {

// The fields with a tool of their own on the tool tip (the bus-load bar's
// tool belongs to the bar, the others to the dialog).
const UINT s_aToolFields[] = {IDC_VELK_INFO_CANTYP,        IDC_VELK_INFO_BUSLAST_SCHALTER, IDC_VELK_INFO_BUSLAST,
                              IDC_VELK_INFO_EF_SCHALTER,   IDC_VELK_INFO_ERRORFRAMES,      IDC_VELK_INFO_EF_TEXT,
                              IDC_VELK_INFO_SPANNUNG_TEXT, IDC_VELK_INFO_SPANNUNG,         IDC_VELK_INFO_LED};

} // namespace

BEGIN_MESSAGE_MAP(CInfoBuslastCtrl, CBuslastCtrl)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CInfoBuslastCtrl::CInfoBuslastCtrl() : m_dwLastDown(0), m_ptLastDown(0, 0)
{}

// Builds a double-click out of two button-down messages that lie close enough in time and place,
// and sends it to the parent dialog, which resets the bus-load values.
void CInfoBuslastCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    const DWORD dwNow = (DWORD)::GetMessageTime();
    // The unsigned difference stays right when the tick count wraps: presses at 0xFFFFFFF0 and
    // 0x10 are 32 ms apart. A stored time of 0 means that there is no first press to pair with.
    const BOOL bDouble = m_dwLastDown != 0 && dwNow - m_dwLastDown <= ::GetDoubleClickTime()
                         && abs(point.x - m_ptLastDown.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK) / 2
                         && abs(point.y - m_ptLastDown.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // A finished pair clears the time, so a third quick press starts a new pair instead of
    // completing a second double-click.
    m_dwLastDown = bDouble ? 0 : dwNow;
    m_ptLastDown = point;
    CBuslastCtrl::OnLButtonDown(nFlags, point);
    if (bDouble && GetParent() != NULL) {
        CPoint ptParent = point;
        // The parent tests the point in its own client coordinates, so it is converted from the
        // bar's.
        MapWindowPoints(GetParent(), &ptParent, 1);
        GetParent()->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(ptParent.x, ptParent.y));
    }
}

CVELKDialogBarDlg::CVELKDialogBarDlg()
    : m_nCanTypLogo(0), m_nLed(0), m_pToolTip(NULL), m_bBusauslastungAktiv(FALSE), m_bErrorFrameZaehlerAktiv(FALSE)
{}

// The resource text must take four strings in this order: active and passive totals, then active
// and passive counts per second. A missing count is passed as "-".
CString CVELKDialogBarDlg::FormatErrorFrameTip(LPCTSTR lpszTotalA, LPCTSTR lpszTotalP, LPCTSTR lpszSecA,
                                               LPCTSTR lpszSecP)
{
    CString str;
    str.Format(CStringEx(IDS_VELK_TIP_ERRORFRAMES), lpszTotalA, lpszTotalP, lpszSecA, lpszSecP);
    return str;
}

void CVELKDialogBarDlg::AddTools()
{
    // These are the texts the tools are registered with below. OnBusInfoChanged compares new texts
    // with these members and updates a tip only on a difference, so the members must match what
    // the tips show.
    m_strLedTip = CStringEx(IDS_VELK_TIP_LED);
    m_strErrorFrameTip = FormatErrorFrameTip("-", "-", "-", "-");
    if (m_pToolTip == NULL && VELKGetApp() != NULL)
        m_pToolTip = &VELKGetApp()->m_ToolTip;
    if (m_pToolTip == NULL || m_pToolTip->GetSafeHwnd() == NULL)
        return;
    for (UINT nID : s_aToolFields) {
        CWnd* pField = GetDlgItem(nID);
        if (pField == NULL)
            continue;
        CString strText;
        switch (nID) {
            case IDC_VELK_INFO_CANTYP: strText = CStringEx(IDS_VELK_TIP_CANTYP); break;
            case IDC_VELK_INFO_BUSLAST_SCHALTER: strText = CStringEx(IDS_VELK_TIP_BUSLAST_AUFZEICHNUNG); break;
            case IDC_VELK_INFO_EF_SCHALTER: strText = CStringEx(IDS_VIEWS_TIP_ERRORFRAMES); break;
            case IDC_VELK_INFO_BUSLAST: strText = CStringEx(IDS_VIEWS_TIP_BUSLAST_AKT); break;
            case IDC_VELK_INFO_ERRORFRAMES:
            case IDC_VELK_INFO_EF_TEXT: strText = m_strErrorFrameTip; break;
            case IDC_VELK_INFO_SPANNUNG_TEXT:
            case IDC_VELK_INFO_SPANNUNG: strText = CStringEx(IDS_VELK_TIP_SPANNUNG); break;
            default: strText = m_strLedTip; break;
        }
        if (nID == IDC_VELK_INFO_BUSLAST) {
            // The bar takes the pointer's messages itself.
            m_pToolTip->AddTool(pField, strText, NULL, nID);
            continue;
        }
        // The rectangle is taken once and does not follow the field later. OnInitDialog therefore
        // calls FitTextFields, which moves the fields, before AddTools.
        CRect rc;
        pField->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_pToolTip->AddTool(this, strText, &rc, nID);
    }
}

// Reaches only the tools registered on the dialog itself; the bus-load bar's tool is registered on
// the bar's window and would not be found by this pair of window and ID.
void CVELKDialogBarDlg::UpdateTool(UINT nID, LPCTSTR lpszText)
{
    if (m_pToolTip != NULL && m_pToolTip->GetSafeHwnd() != NULL)
        m_pToolTip->UpdateTipText(lpszText, this, nID);
}

void CVELKDialogBarDlg::OnDestroy()
{
    // The tip control outlives the bar: its tools go with the dialog.
    if (m_pToolTip != NULL && m_pToolTip->GetSafeHwnd() != NULL) {
        for (UINT nID : s_aToolFields) {
            CWnd* pField = GetDlgItem(nID);
            // A tool is identified by its window and ID together, so the window must be the same
            // one that AddTools used.
            if (pField != NULL)
                m_pToolTip->DelTool(nID == IDC_VELK_INFO_BUSLAST ? pField : this, nID);
        }
    }
    // From here on UpdateTool does nothing, should a refresh still come in.
    m_pToolTip = NULL;
    CExtResizableDialog::OnDestroy();
}

void CVELKDialogBarDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VELK_INFO_LED, m_wndLED);
    DDX_Control(pDX, IDC_VELK_INFO_ZUSTAND, m_wndZustand);
    DDX_Control(pDX, IDC_VELK_INFO_CANTYP, m_wndCanTyp);
    DDX_Control(pDX, IDC_VELK_INFO_BUSLAST, m_wndBuslast);
    DDX_Control(pDX, IDC_VELK_INFO_BUSLAST_SCHALTER, m_wndBuslastSchalter);
    DDX_Control(pDX, IDC_VELK_INFO_EF_SCHALTER, m_wndErrorFrameSchalter);
    DDX_Control(pDX, IDC_VELK_INFO_EF_TEXT, m_wndErrorFrameText);
    DDX_Control(pDX, IDC_VELK_INFO_ERRORFRAMES, m_wndErrorFrames);
    DDX_Control(pDX, IDC_VELK_INFO_SPANNUNG_TEXT, m_wndSpannungText);
    DDX_Control(pDX, IDC_VELK_INFO_SPANNUNG, m_wndSpannung);
    // The four separators need consecutive control IDs, counted up from the first.
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, IDC_VELK_INFO_SEPARATOR1 + i, m_aSeparator[i]);
}

// Sets the window text and the control's own text together, so comparing one of them is enough to
// tell that both are current. Repeated bus messages with the same values then change nothing.
void CVELKDialogBarDlg::SetFieldText(CStaticPlus& wndField, const CString& strText)
{
    if (wndField.GetText() == strText)
        return;
    wndField.SetWindowText(strText);
    wndField.SetText(strText);
}

BOOL CVELKDialogBarDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    // A bar has no size grip: the frame lays it out.
    ShowSizeGripper(false);
    for (CStaticPlus* pField : {&m_wndZustand, &m_wndCanTyp, &m_wndBuslastSchalter, &m_wndErrorFrameSchalter,
                                &m_wndErrorFrameText, &m_wndErrorFrames, &m_wndSpannungText, &m_wndSpannung})
        pField->EnableThemedBackground();
    m_wndBuslastSchalter.LoadDisabledImage(IDB_VELK_BUSLAST_AUS, "PNG");
    m_wndErrorFrameSchalter.LoadDisabledImage(IDB_VELK_ERRORFRAMES_AUS, "PNG");
    // Called directly because UpdateMonitorButtons loads pictures only when a flag differs from
    // the bar's copy; with both flags off at the start and in the document, it would load none.
    ShowSwitches();
    SetFieldText(m_wndErrorFrameText, CStringEx(IDS_VELK_INFOBAR_ERRORFRAMES));
    SetFieldText(m_wndSpannungText, CStringEx(IDS_VELK_INFOBAR_SPANNUNG));
    FitTextFields();
    AddTools();
    // Fills the fields at once if there is a model, without waiting for its next message.
    OnBusInfoChanged(0, 0);
    return TRUE;
}

// The dialog's children with their rectangles (client coordinates): the
// fitting changes them here and places each moved child once, and the dialog
// once. Moving them at each field's change asked the system for every child's
// place and the dialog's layout again each time.
struct CVELKDialogBarDlg::CFieldPlaces
{
    struct Child
    {
        CWnd* pWnd;
        UINT nID;
        // The place before fitting; Apply moves only the children whose rc has come to differ from
        // it.
        CRect rcStart;
        CRect rc;
    };
    std::vector<Child> children;
    // The sum of all width changes, added to the dialog's width once in Apply. It can shrink again
    // when a later field gives up room.
    int cxDialog = 0;

    // GetWindow may return temporary MFC objects that are freed at idle time, so the list must not
    // be kept beyond the current message. FitTextFields builds, uses and drops it within one call.
    explicit CFieldPlaces(CWnd& dlg)
    {
        for (CWnd* pChild = dlg.GetWindow(GW_CHILD); pChild != NULL; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
            CRect rc;
            pChild->GetWindowRect(&rc);
            dlg.ScreenToClient(&rc);
            children.push_back({pChild, (UINT)pChild->GetDlgCtrlID(), rc, rc});
        }
    }
    // An unknown ID gives the null rectangle, which Resize and FitTextField take as "no such
    // field" and skip.
    CRect Rect(UINT nID) const
    {
        for (const Child& c : children)
            if (c.nID == nID)
                return c.rc;
        return CRect(0, 0, 0, 0);
    }
    // The field (and the one below it) changes its width; every field right
    // of it moves along, and so does the dialog's right edge.
    void Resize(UINT nID, UINT nBelowID, int cxDelta)
    {
        // A copy of the old rectangle: the loop changes the field's own entry, while the others
        // must be compared with the edge as it was.
        const CRect rcField = Rect(nID);
        if (cxDelta == 0 || rcField.IsRectNull())
            return;
        // Example: a field from 100 to 160 that gains 20 ends at 180. A neighbour starting at 165
        // moves to 185, while a child starting at 150 stays where it is.
        for (Child& c : children) {
            if (c.nID == nID || (nBelowID != 0 && c.nID == nBelowID))
                c.rc.right += cxDelta;
            else if (c.rc.left >= rcField.right)
                c.rc.OffsetRect(cxDelta, 0);
        }
        cxDialog += cxDelta;
    }
    void Apply(CWnd& dlg) const
    {
        // The children move without a repaint of their own (FALSE).
        for (const Child& c : children)
            if (c.rc != c.rcStart)
                c.pWnd->MoveWindow(&c.rc, FALSE);
        if (cxDialog != 0) {
            CRect rcDlg;
            dlg.GetWindowRect(&rcDlg);
            // The change is added to the whole window's width; the border does not change, so the
            // client area gains the same number of pixels.
            dlg.SetWindowPos(NULL, 0, 0, rcDlg.Width() + cxDialog, rcDlg.Height(),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
};

// Widens a field to the widest line of all the texts it may have to show and returns the pixels
// added. Example: a widest line of 90 in a field of 80 gives 90 + 2 - 80 = 12. A field that is
// missing or already wide enough stays as it is and gives 0; no field gets narrower here.
int CVELKDialogBarDlg::FitTextField(CFieldPlaces& places, CDC& dc, UINT nID, UINT nBelowID,
                                    const CStringArray& astrTexts)
{
    const CRect rcField = places.Rect(nID);
    if (rcField.IsRectNull())
        return 0;
    int cxNeeded = 0;
    for (INT_PTR i = 0; i < astrTexts.GetSize(); ++i) {
        CString strRest = astrTexts[i];
        strRest.Remove('\r');
        while (!strRest.IsEmpty()) {
            // Each line is measured alone, since a line break starts again at the left edge:
            // "A\nBC" is measured as "A" and then "BC", and the larger width counts.
            int n = strRest.Find('\n');
            CString strLine = n < 0 ? strRest : strRest.Left(n);
            strRest = n < 0 ? CString() : strRest.Mid(n + 1);
            cxNeeded = max(cxNeeded, (int)dc.GetTextExtent(strLine).cx);
        }
    }
    // A pixel of room on each side, as the static control's own line breaking needs.
    const int cxMore = cxNeeded + 2 - rcField.Width();
    if (cxMore <= 0)
        return 0;
    places.Resize(nID, nBelowID, cxMore);
    return cxMore;
}

void CVELKDialogBarDlg::FitTextFields()
{
    // The template's widths hold the texts in one line with the font it was
    // laid out for; a wider dialog font (Wine's) would wrap the supply-voltage
    // and error-frame labels and the bus-state texts, so their fields widen to
    // the widest line.
    CFieldPlaces places(*this);
    CClientDC dc(this);
    // A fresh device context holds the system font, whose widths would be wrong here, so the
    // dialog's own font is selected for measuring. CClientDC is declared before the selection and
    // so outlives it.
    CFont* pFont = GetFont();
    CScopedSelect selFont(dc.GetSafeHdc(), pFont != NULL ? pFont->GetSafeHandle() : NULL);
    CStringArray astrLabel;
    astrLabel.Add(CStringEx(IDS_VELK_INFOBAR_SPANNUNG));
    // cxMore adds up what the fields gain. Each call works on the places as the calls before it
    // left them, and no window moves until Apply.
    int cxMore = FitTextField(places, dc, IDC_VELK_INFO_SPANNUNG_TEXT, IDC_VELK_INFO_SPANNUNG, astrLabel);
    CStringArray astrErrorFrames;
    astrErrorFrames.Add(CStringEx(IDS_VELK_INFOBAR_ERRORFRAMES));
    cxMore += FitTextField(places, dc, IDC_VELK_INFO_EF_TEXT, 0, astrErrorFrames);
    CStringArray astrState;
    for (UINT nID : {IDS_VELK_BUS_PEGELWECHSEL, IDS_VELK_BUS_REZESSIV, IDS_VELK_BUS_DOMINANT})
        astrState.Add(CStringEx(nID));
    // The widest differential voltage a signed 16-bit millivolt value gives.
    CString strUndefiniert;
    strUndefiniert.Format(CStringEx(IDS_VELK_BUS_UNDEFINIERT),
                          (LPCSTR)LocalizeDecimalPoint(CStringEx(TRUE, "%.2f V", -32.768)));
    astrState.Add(strUndefiniert);
    cxMore += FitTextField(places, dc, IDC_VELK_INFO_ZUSTAND, 0, astrState);
    // The frame does not grow with the bar: the room comes from the bus-load
    // bar, which keeps at least half its width.
    const int cxBar = places.Rect(IDC_VELK_INFO_BUSLAST).Width();
    // Example: if the fields gain 30 and the bar is 100 wide, it gives up 30 and the dialog keeps
    // its width. If they gain 70, the bar gives up only 50 and the dialog grows by 20.
    places.Resize(IDC_VELK_INFO_BUSLAST, 0, -min(cxMore, cxBar / 2));
    places.Apply(*this);
}

void CVELKDialogBarDlg::UpdateFromDocument()
{
    CVELKDoc* pDoc = g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL;
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    if (pDaten != NULL && m_wndCanTyp.GetSafeHwnd() != NULL) {
        // Remembering the ID keeps OnBusInfoChanged from taking the same document over again at
        // its next message.
        m_nCanTypLogo = pDaten->GetCanTypLogoID();
        m_wndCanTyp.SetImage(pDaten->GetCanTypLogo());
        // The DeviceNet logo sits at the top, the others two pixels lower.
        m_wndCanTyp.SetWindowPos(NULL, 0, pDaten->GetCanTyp() == CANTYP_DEVICENET ? 0 : 2, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The switches show the document's flags; their pictures are loaded again
    // only when a flag changed (the dialog starts with both off).
    UpdateMonitorButtons();
}

// Draws the bar's own copies of the flags, not the document's, so a caller has to change the
// copies first. A switch without a window is skipped.
void CVELKDialogBarDlg::ShowSwitches()
{
    if (m_wndBuslastSchalter.GetSafeHwnd() != NULL)
        m_wndBuslastSchalter.LoadImage(m_bBusauslastungAktiv ? IDB_VELK_BUSLAST_EIN : IDB_VELK_BUSLAST_AUS, "PNG");
    if (m_wndErrorFrameSchalter.GetSafeHwnd() != NULL)
        m_wndErrorFrameSchalter.LoadImage(
            m_bErrorFrameZaehlerAktiv ? IDB_VELK_ERRORFRAMES_EIN : IDB_VELK_ERRORFRAMES_AUS, "PNG");
}

void CVELKDialogBarDlg::UpdateMonitorButtons()
{
    CVELKDoc* pDoc = g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL;
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    if (pDaten == NULL)
        return;
    // The copies lag behind when the flags are changed elsewhere in the document; one differing
    // flag is enough to take both over.
    if (pDaten->IsErrorFrameZaehlerAktiv() == m_bErrorFrameZaehlerAktiv
        && pDaten->IsBusauslastungAktiv() == m_bBusauslastungAktiv)
        return;
    m_bErrorFrameZaehlerAktiv = pDaten->IsErrorFrameZaehlerAktiv();
    m_bBusauslastungAktiv = pDaten->IsBusauslastungAktiv();
    ShowSwitches();
}

LRESULT CVELKDialogBarDlg::OnBusInfoChanged(WPARAM, LPARAM)
{
    // Nothing while the configuration sheet is open: the next bus information
    // after it refreshes everything.
    CVELKModell* pModell = g_pVELKModell;
    if (pModell == NULL || pModell->IsConfigSheet())
        return 0;
    // The CAN-type logo and the switches are the document's: view 1's
    // take-over and toggles bring them. A document whose type the bar does
    // not show yet (one taken over before the bar could be reached) is taken
    // over here; otherwise the logo is not loaded again at each refresh.
    CVELKDoc* pDoc = pModell->GetDocument();
    if (pDoc != NULL && pDoc->GetDocDaten() != NULL && pDoc->GetDocDaten()->GetCanTypLogoID() != m_nCanTypLogo)
        UpdateFromDocument();
    int nState = 0;
    short nDiff = 0;
    WORD wSupply = 0;
    BOOL bLoadValid = FALSE;
    BYTE bLoad = 0;
    BYTE ef[20] = {};
    pModell->GetBusInfo(&nState, &nDiff, &wSupply, &bLoadValid, &bLoad, ef);

    CString strState;
    // The LED status is not the state number: states 1 and 3 change places (1 gives 3, 3 gives 1),
    // while 2 and 4 keep theirs. With any other state the LED stays at 0 and the state text empty.
    int nLed = 0;
    switch (nState) {
        case 1:
            nLed = 3;
            strState = CStringEx(IDS_VELK_BUS_PEGELWECHSEL);
            break;
        case 2:
            nLed = 2;
            strState = CStringEx(IDS_VELK_BUS_REZESSIV);
            break;
        case 3:
            nLed = 1;
            strState = CStringEx(IDS_VELK_BUS_DOMINANT);
            break;
        case 4:
            nLed = 4;
            // The difference comes in millivolts: 2500 is shown as 2.50 V, with the decimal point
            // localized.
            strState.Format(CStringEx(IDS_VELK_BUS_UNDEFINIERT),
                            (LPCSTR)LocalizeDecimalPoint(CStringEx(TRUE, "%.2f V", nDiff / 1000.0)));
            break;
        default: break;
    }
    m_nLed = nLed;
    const CString strLedTip = CStringEx(IDS_VELK_TIP_LED) + strState;
    SetFieldText(m_wndZustand, strState);
    m_wndLED.SetStatus(nLed);
    // State 0 disables the error-frame and supply fields, and the supply text below stays empty.
    m_wndErrorFrameText.EnableWindow(nState != 0);
    m_wndErrorFrames.EnableWindow(nState != 0);

    double dActive, dPassive;
    WORD wActive, wPassive;
    // The buffer holds two doubles with the totals at offsets 0 and 8 and two words with the
    // counts per second at 16 and 18. They are copied out because a byte array need not be aligned
    // for a double.
    memcpy(&dActive, ef, 8);
    memcpy(&dPassive, ef + 8, 8);
    memcpy(&wActive, ef + 16, 2);
    memcpy(&wPassive, ef + 18, 2);
    CString strField = "-\r\n-";
    CString strTotalA = "-", strTotalP = "-", strSecA = "-", strSecP = "-";
    // Mode 0 shows the totals in the field and mode 1 the counts per second; the tip carries both
    // in either mode. Where the chosen pair is absent, or the mode is another value, the field
    // keeps its dashes.
    int nMode = VELKGetApp()->m_Options.nErrorFrameDisplayMode;
    // Without a tester the model's bus information is zeroed: its per-second
    // counts of 0 are no counts and show "-" like the absent totals.
    if (!pModell->IsConnected())
        wActive = wPassive = 0xFFFF;
    // A total of -1 marks a missing count, as 0xFFFF does for the counts per second below. If one
    // of a pair is missing, both are shown as "-".
    if (dActive != -1.0 && dPassive != -1.0) {
        strTotalA = CVELKDocDaten::FormatTausenderDouble(dActive, FALSE);
        strTotalP = CVELKDocDaten::FormatTausenderDouble(dPassive, FALSE);
        if (nMode == 0)
            strField.Format("%s\r\n%s", (LPCSTR)CVELKDocDaten::FormatTausenderDouble(dActive, TRUE),
                            (LPCSTR)CVELKDocDaten::FormatTausenderDouble(dPassive, TRUE));
    }
    if (wActive != 0xFFFF && wPassive != 0xFFFF) {
        strSecA = CVELKDocDaten::FormatTausender(wActive, TRUE);
        strSecP = CVELKDocDaten::FormatTausender(wPassive, TRUE);
        if (nMode == 1)
            strField.Format("%s\r\n%s", (LPCSTR)strSecA, (LPCSTR)strSecP);
    }
    SetFieldText(m_wndErrorFrames, strField);
    const CString strErrorFrameTip = FormatErrorFrameTip(strTotalA, strTotalP, strSecA, strSecP);

    CString strSupply;
    // The supply also comes in millivolts: 12345 is shown as 12.3 V.
    if (nState != 0)
        strSupply = LocalizeDecimalPoint(CStringEx(TRUE, "%.1f V", wSupply / 1000.0));
    SetFieldText(m_wndSpannung, strSupply);
    m_wndSpannung.EnableWindow(nState != 0);
    m_wndSpannungText.EnableWindow(nState != 0);

    if (strLedTip != m_strLedTip) {
        m_strLedTip = strLedTip;
        UpdateTool(IDC_VELK_INFO_LED, m_strLedTip);
    }
    // The label and the count field share one text but are separate tools, so both have to be
    // updated.
    if (strErrorFrameTip != m_strErrorFrameTip) {
        m_strErrorFrameTip = strErrorFrameTip;
        UpdateTool(IDC_VELK_INFO_EF_TEXT, m_strErrorFrameTip);
        UpdateTool(IDC_VELK_INFO_ERRORFRAMES, m_strErrorFrameTip);
    }

    // The load is passed on even when it is not valid; the bar is then only disabled.
    m_wndBuslast.SetBuslast(bLoad);
    m_wndBuslast.EnableWindow(bLoadValid);
    return 0;
}

// Expects the point in the dialog's client coordinates. Only the rectangle counts, so a disabled
// field is hit as well, which lets the error-frame fields be clicked in state 0; a missing control
// is never hit.
BOOL CVELKDialogBarDlg::HitControl(UINT nID, CPoint point)
{
    CWnd* pWnd = GetDlgItem(nID);
    if (pWnd == NULL)
        return FALSE;
    CRect rc;
    pWnd->GetWindowRect(&rc);
    ScreenToClient(&rc);
    return rc.PtInRect(point);
}

void CVELKDialogBarDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    CVELKDoc* pDoc = g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL;
    CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
    if (pDaten != NULL) {
        BOOL bGeaendert = FALSE;
        // A double-click brings two button-up messages and so switches twice, back to where it
        // was.
        if (HitControl(IDC_VELK_INFO_BUSLAST_SCHALTER, point)) {
            m_bBusauslastungAktiv = !m_bBusauslastungAktiv;
            pDaten->SetBusauslastungAktiv(m_bBusauslastungAktiv);
            bGeaendert = TRUE;
        } else if (HitControl(IDC_VELK_INFO_EF_SCHALTER, point)) {
            m_bErrorFrameZaehlerAktiv = !m_bErrorFrameZaehlerAktiv;
            pDaten->SetErrorFrameZaehlerAktiv(m_bErrorFrameZaehlerAktiv);
            bGeaendert = TRUE;
        }
        if (bGeaendert) {
            // The bar's copy and the document already agree here, so the update of the views that
            // follows gives UpdateMonitorButtons no reason to load the pictures again.
            ShowSwitches();
            pDoc->UpdateAllViewsEx(NULL, 0, NULL, TRUE);
            pDoc->UpdateAllDialogs(NULL, 0, NULL, TRUE);
        }
    }
    CExtResizableDialog::OnLButtonUp(nFlags, point);
}

void CVELKDialogBarDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CVELKModell* pModell = g_pVELKModell;
    if (pModell != NULL) {
        CVELKDoc* pDoc = pModell->GetDocument();
        CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
        // A double-click on the bar arrives from CInfoBuslastCtrl, with the point already
        // converted to this dialog's coordinates.
        if (HitControl(IDC_VELK_INFO_BUSLAST, point)) {
            if (pDaten != NULL)
                pDaten->ResetBusauslastungWerte(FALSE);
            // Without a CMainFrame above the bar, or without its first view, the values are still
            // reset and only the view's message is left out.
            auto* pFrame = dynamic_cast<CMainFrame*>(GetParentFrame());
            if (CWnd* pView1 = pFrame != NULL ? pFrame->GetView(0) : NULL)
                pView1->SendMessage(WM_INITIALUPDATE, 0, 0);
        } else if (HitControl(IDC_VELK_INFO_EF_TEXT, point) || HitControl(IDC_VELK_INFO_ERRORFRAMES, point)) {
            // Goes to the model even when no document is open; the document's own error-frame
            // values are reset only if there is one.
            pModell->VELKSetErrorFrameCounter(1, 1);
            if (pDaten != NULL)
                pDaten->ResetErrorFrameWerte(FALSE);
        }
    }
    CExtResizableDialog::OnLButtonDblClk(nFlags, point);
}

void CVELKDialogBarDlg::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (HitControl(IDC_VELK_INFO_EF_TEXT, point) || HitControl(IDC_VELK_INFO_ERRORFRAMES, point)) {
        // A reference, so the change reaches the application's options at once. 1 - nMode swaps 0
        // and 1; any other value stays and is merely written to the profile again.
        int& nMode = VELKGetApp()->m_Options.nErrorFrameDisplayMode;
        if (nMode == 0 || nMode == 1)
            nMode = 1 - nMode;
        AfxGetApp()->WriteProfileInt("Options", "ErrorFrameDisplayMode", nMode);
        // Shows the counts in the new mode now instead of at the next bus message.
        OnBusInfoChanged(0, 0);
    }
    CExtResizableDialog::OnRButtonUp(nFlags, point);
}

BEGIN_MESSAGE_MAP(CVELKDialogBar, CExtPanelControlBar)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CVELKDialogBar::CVELKDialogBar() : m_dwLastDockStyle((DWORD)-1)
{}

BOOL CVELKDialogBar::CreateDialogChild()
{
    // OnInitDialog has already run when Create returns, so the fields are fitted and filled before
    // the dialog is shown.
    if (!m_Dlg.Create(IDD_VELK_INFOBAR, this))
        return FALSE;
    m_Dlg.ShowWindow(SW_SHOW);
    return TRUE;
}

void CVELKDialogBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The check runs before the base class handles the button release; m_dwLastDockStyle is the
    // bar's own member, so it lasts from one release to the next.
    VELKBarCheckDockChange(this, m_dwLastDockStyle);
    CExtPanelControlBar::OnLButtonUp(nFlags, point);
}
