// The info bar.
#include "app/shell/InfoBar.h"

#include "base/NumberText.h"
#include "base/StringEx.h"
#include "app/shell/ShellBars.h"
#include "app/shell/ShellResource.h"
#include "app/shell/VELKApp.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "model/VELKDoc.h"
#include "model/VELKDocDaten.h"

#include <afxgdiscope.h>
#include <cstring>

BEGIN_MESSAGE_MAP(CVELKDialogBarDlg, CDialog)
ON_REGISTERED_MESSAGE(WM_USER_VELKBUSINFOCHANGED, OnBusInfoChanged)
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CVELKDialogBarDlg::CVELKDialogBarDlg() : m_nLed(0)
{}

BOOL CVELKDialogBarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_VELK_INFO_EF_TEXT, CStringEx(IDS_VELK_INFOBAR_ERRORFRAMES));
    SetDlgItemText(IDC_VELK_INFO_SPANNUNG_TEXT, CStringEx(IDS_VELK_INFOBAR_SPANNUNG));
    ::SendDlgItemMessageA(m_hWnd, IDC_VELK_INFO_BUSLAST, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    FitTextFields();
    OnBusInfoChanged(0, 0);
    return TRUE;
}

CRect CVELKDialogBarDlg::FieldRect(UINT nID)
{
    CRect rc(0, 0, 0, 0);
    if (CWnd* pField = GetDlgItem(nID)) {
        pField->GetWindowRect(&rc);
        ScreenToClient(&rc);
    }
    return rc;
}

void CVELKDialogBarDlg::ResizeField(UINT nID, UINT nBelowID, int cxDelta)
{
    const CRect rcField = FieldRect(nID);
    if (cxDelta == 0 || rcField.IsRectNull())
        return;
    // The field (and the one below it) changes its width; every field right of
    // it moves along, and so does the dialog's right edge.
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild != NULL; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CRect rc;
        pChild->GetWindowRect(&rc);
        ScreenToClient(&rc);
        const UINT nChildID = (UINT)pChild->GetDlgCtrlID();
        if (nChildID == nID || (nBelowID != 0 && nChildID == nBelowID))
            rc.right += cxDelta;
        else if (rc.left >= rcField.right)
            rc.OffsetRect(cxDelta, 0);
        else
            continue;
        pChild->MoveWindow(&rc, FALSE);
    }
    CRect rcDlg;
    GetWindowRect(&rcDlg);
    SetWindowPos(NULL, 0, 0, rcDlg.Width() + cxDelta, rcDlg.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CVELKDialogBarDlg::FitTextField(UINT nID, UINT nBelowID, const CStringArray& astrTexts)
{
    CWnd* pField = GetDlgItem(nID);
    if (pField == NULL)
        return 0;
    CClientDC dc(pField);
    CFont* pFont = GetFont();
    CScopedSelect selFont(dc.GetSafeHdc(), pFont != NULL ? pFont->GetSafeHandle() : NULL);
    int cxNeeded = 0;
    for (INT_PTR i = 0; i < astrTexts.GetSize(); ++i) {
        CString strRest = astrTexts[i];
        strRest.Remove('\r');
        while (!strRest.IsEmpty()) {
            int n = strRest.Find('\n');
            CString strLine = n < 0 ? strRest : strRest.Left(n);
            strRest = n < 0 ? CString() : strRest.Mid(n + 1);
            cxNeeded = max(cxNeeded, (int)dc.GetTextExtent(strLine).cx);
        }
    }
    // A pixel of room on each side, as the static control's own line breaking needs.
    const int cxMore = cxNeeded + 2 - FieldRect(nID).Width();
    if (cxMore <= 0)
        return 0;
    ResizeField(nID, nBelowID, cxMore);
    return cxMore;
}

void CVELKDialogBarDlg::FitTextFields()
{
    // The template's widths hold the texts in one line with the font it was
    // laid out for; a wider dialog font (Wine's) would wrap the supply-voltage
    // label and the bus-state texts, so their fields widen to the widest line.
    CStringArray astrLabel;
    astrLabel.Add(CStringEx(IDS_VELK_INFOBAR_SPANNUNG));
    int cxMore = FitTextField(IDC_VELK_INFO_SPANNUNG_TEXT, IDC_VELK_INFO_SPANNUNG, astrLabel);
    CStringArray astrState;
    for (UINT nID : {IDS_VELK_BUS_PEGELWECHSEL, IDS_VELK_BUS_REZESSIV, IDS_VELK_BUS_DOMINANT})
        astrState.Add(CStringEx(nID));
    // The widest differential voltage a signed 16-bit millivolt value gives.
    CString strUndefiniert;
    strUndefiniert.Format(CStringEx(IDS_VELK_BUS_UNDEFINIERT),
                          (LPCSTR)LocalizeDecimalPoint(CStringEx(TRUE, "%.2f V", -32.768)));
    astrState.Add(strUndefiniert);
    cxMore += FitTextField(IDC_VELK_INFO_ZUSTAND, 0, astrState);
    // The frame does not grow with the bar: the room comes from the bus-load
    // bar, which keeps at least half its width.
    const int cxBar = FieldRect(IDC_VELK_INFO_BUSLAST).Width();
    ResizeField(IDC_VELK_INFO_BUSLAST, 0, -min(cxMore, cxBar / 2));
}

void CVELKDialogBarDlg::UpdateFromDocument()
{
    CVELKDoc* pDoc = g_pVELKModell != NULL ? g_pVELKModell->GetDocument() : NULL;
    CString strTyp;
    if (pDoc != NULL && pDoc->GetDocDaten() != NULL) {
        static const UINT names[5] = {0, 535, 536, 537, 538};
        int nTyp = pDoc->GetDocDaten()->GetCanTyp();
        if (nTyp >= 1 && nTyp <= 4)
            strTyp = CStringEx(names[nTyp]);
    }
    SetDlgItemText(IDC_VELK_INFO_CANTYP, strTyp);
}

LRESULT CVELKDialogBarDlg::OnBusInfoChanged(WPARAM, LPARAM)
{
    UpdateFromDocument();
    CVELKModell* pModell = g_pVELKModell;
    if (pModell == NULL)
        return 0;
    int nState = 0;
    short nDiff = 0;
    WORD wSupply = 0;
    BOOL bLoadValid = FALSE;
    BYTE bLoad = 0;
    BYTE ef[20] = {};
    pModell->GetBusInfo(&nState, &nDiff, &wSupply, &bLoadValid, &bLoad, ef);

    CString strState;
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
            strState.Format(CStringEx(IDS_VELK_BUS_UNDEFINIERT),
                            (LPCSTR)LocalizeDecimalPoint(CStringEx(TRUE, "%.2f V", nDiff / 1000.0)));
            break;
        default: break;
    }
    m_nLed = nLed;
    m_strLedTip = strState;
    SetDlgItemText(IDC_VELK_INFO_ZUSTAND, strState);
    static const char* const s_aszLed[5] = {"", "\x95", "\x95", "\x95", "\x95"};
    SetDlgItemText(IDC_VELK_INFO_LED, s_aszLed[nLed]);
    GetDlgItem(IDC_VELK_INFO_EF_TEXT)->EnableWindow(nState != 0);
    GetDlgItem(IDC_VELK_INFO_ERRORFRAMES)->EnableWindow(nState != 0);

    double dActive, dPassive;
    WORD wActive, wPassive;
    memcpy(&dActive, ef, 8);
    memcpy(&dPassive, ef + 8, 8);
    memcpy(&wActive, ef + 16, 2);
    memcpy(&wPassive, ef + 18, 2);
    CString strField = "-\r\n-";
    CString strTotalA = "-", strTotalP = "-", strSecA = "-", strSecP = "-";
    int nMode = VELKGetApp()->m_Options.nErrorFrameDisplayMode;
    if (nState != 0 && dActive != -1.0 && dPassive != -1.0) {
        strTotalA = CVELKDocDaten::FormatTausenderDouble(dActive, FALSE);
        strTotalP = CVELKDocDaten::FormatTausenderDouble(dPassive, FALSE);
        if (nMode == 0)
            strField.Format("%s\r\n%s", (LPCSTR)CVELKDocDaten::FormatTausenderDouble(dActive, TRUE),
                            (LPCSTR)CVELKDocDaten::FormatTausenderDouble(dPassive, TRUE));
    }
    if (nState != 0 && wActive != 0xFFFF && wPassive != 0xFFFF) {
        strSecA = CVELKDocDaten::FormatTausender(wActive, TRUE);
        strSecP = CVELKDocDaten::FormatTausender(wPassive, TRUE);
        if (nMode == 1)
            strField.Format("%s\r\n%s", (LPCSTR)strSecA, (LPCSTR)strSecP);
    }
    SetDlgItemText(IDC_VELK_INFO_ERRORFRAMES, strField);
    m_strErrorFrameTip = strTotalA + " " + strTotalP + " " + strSecA + " " + strSecP;

    CString strSupply;
    if (nState != 0)
        strSupply = LocalizeDecimalPoint(CStringEx(TRUE, "%.1f V", wSupply / 1000.0));
    SetDlgItemText(IDC_VELK_INFO_SPANNUNG, strSupply);
    GetDlgItem(IDC_VELK_INFO_SPANNUNG)->EnableWindow(nState != 0);
    GetDlgItem(IDC_VELK_INFO_SPANNUNG_TEXT)->EnableWindow(nState != 0);

    CWnd* pBar = GetDlgItem(IDC_VELK_INFO_BUSLAST);
    if ((int)pBar->SendMessage(PBM_GETPOS, 0, 0) != bLoad)
        pBar->SendMessage(PBM_SETPOS, bLoad, 0);
    pBar->EnableWindow(bLoadValid);
    return 0;
}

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

void CVELKDialogBarDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CVELKModell* pModell = g_pVELKModell;
    if (pModell != NULL) {
        CVELKDoc* pDoc = pModell->GetDocument();
        CVELKDocDaten* pDaten = pDoc != NULL ? pDoc->GetDocDaten() : NULL;
        if (HitControl(IDC_VELK_INFO_BUSLAST, point) && pDaten != NULL) {
            pDaten->ResetBusauslastungWerte(FALSE);
        } else if (HitControl(IDC_VELK_INFO_EF_TEXT, point) || HitControl(IDC_VELK_INFO_ERRORFRAMES, point)) {
            pModell->Link().VELKSetErrorFrameCounter(1, 1);
            if (pDaten != NULL)
                pDaten->ResetErrorFrameWerte(FALSE);
        }
    }
    CDialog::OnLButtonDblClk(nFlags, point);
}

void CVELKDialogBarDlg::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (HitControl(IDC_VELK_INFO_EF_TEXT, point) || HitControl(IDC_VELK_INFO_ERRORFRAMES, point)) {
        int& nMode = VELKGetApp()->m_Options.nErrorFrameDisplayMode;
        if (nMode == 0 || nMode == 1)
            nMode = 1 - nMode;
        AfxGetApp()->WriteProfileInt("Options", "ErrorFrameDisplayMode", nMode);
        OnBusInfoChanged(0, 0);
    }
    CDialog::OnRButtonUp(nFlags, point);
}

CVELKDialogBar::CVELKDialogBar() : m_dwLastDockStyle((DWORD)-1)
{}

BOOL CVELKDialogBar::CreateDialogChild()
{
    if (!m_Dlg.Create(IDD_VELK_INFOBAR, this))
        return FALSE;
    m_Dlg.ShowWindow(SW_SHOW);
    return TRUE;
}

LRESULT CVELKDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONUP)
        VELKBarCheckDockChange(this, m_dwLastDockStyle);
    return CExtPanelControlBar::WindowProc(message, wParam, lParam);
}
