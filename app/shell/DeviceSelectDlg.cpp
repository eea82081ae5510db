// The tester-selection dialog.
#include "app/shell/DeviceSelectDlg.h"

#include "app/shell/ShellResource.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"

#define DEVICESELECT_TIMER 256
#define DEVICESELECT_INTERVAL 500

// Puts the selection back on the list once the list has finished the change
// that left no row selected.
static const UINT WM_DEVICESELECT_NACHZIEHEN = WM_APP + 0x2D1;

BEGIN_MESSAGE_MAP(CDeviceSelectDlg, CThemedDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(WM_DEVICESELECT_NACHZIEHEN, OnNachziehen)
END_MESSAGE_MAP()

CDeviceSelectDlg::CDeviceSelectDlg(CWnd* pParent)
    : CThemedDialog(IDC_VELK_SEL_RAHMEN, IDD_VELK_DEVICESELECT, pParent), m_nTimer(0), m_bFilling(FALSE)
{
    Create(IDD_VELK_DEVICESELECT, pParent);
}

CDeviceSelectDlg::~CDeviceSelectDlg()
{}

void CDeviceSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    CThemedDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VELK_SEL_LISTE, m_List);
    DDX_Control(pDX, IDC_VELK_SEL_TEXT, m_Caption);
    DDX_Control(pDX, IDOK, m_btnClose);
}

BOOL CDeviceSelectDlg::OnInitDialog()
{
    CThemedDialog::OnInitDialog();
    CRect rc;
    m_List.GetClientRect(&rc);
    m_List.InsertColumn(0, "", LVCFMT_LEFT, rc.Width() - 4);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_nTimer = SetTimer(DEVICESELECT_TIMER, DEVICESELECT_INTERVAL, NULL);
    return TRUE;
}

void CDeviceSelectDlg::OnDestroy()
{
    CThemedDialog::OnDestroy();
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
}

void CDeviceSelectDlg::FillList()
{
    if (g_pVELKModell == NULL || m_List.GetSafeHwnd() == NULL)
        return;
    CDeviceSelect& select = g_pVELKModell->GetDeviceSelect();
    m_bFilling = TRUE;
    int nCount = select.GetCount();
    for (int i = 0; i < nCount; ++i) {
        CStringA strRow = select.GetRowText(i);
        if (m_List.GetItemCount() < i + 1)
            m_List.InsertItem(i, (LPCSTR)strRow);
        else if (m_List.GetItemText(i, 0) != strRow)
            m_List.SetItemText(i, 0, (LPCSTR)strRow);
    }
    while (m_List.GetItemCount() > nCount)
        m_List.DeleteItem(m_List.GetItemCount() - 1);
    m_List.SelectItem(select.GetSelection(), FALSE);
    m_bFilling = FALSE;
}

void CDeviceSelectDlg::ShowSelect()
{
    if (g_pVELKModell == NULL)
        return;
    g_pVELKModell->PostToMainWnd(WM_USER_CLOSEABOUTDL, 0, 0);
    // The rows are the copy taken at the last plug or unplug report.
    g_pVELKModell->GetDeviceSelect().PrepareShow();
    FillList();
    CenterWindow();
    ShowWindow(SW_SHOW);
    SetFocus();
    m_List.SetFocus();
}

void CDeviceSelectDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nTimer && IsWindowVisible())
        FillList(); // the in-use marks follow other programs
    else
        CThemedDialog::OnTimer(nIDEvent);
}

BOOL CDeviceSelectDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (pHdr != NULL && pHdr->code == WM_LVN_CLISTCTRLEX_SELCHANGE && pHdr->idFrom == IDC_VELK_SEL_LISTE) {
        *pResult = OnSelChange();
        return TRUE;
    }
    return CThemedDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CDeviceSelectDlg::OnSelChange()
{
    if (m_bFilling || g_pVELKModell == NULL)
        return 1;
    // The list reports the old row losing its selection before the new row
    // gets it: a row put back in between would undo the user's pick, so with
    // no row selected the selection is shown again only after the change.
    const int nRow = m_List.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0) {
        PostMessage(WM_DEVICESELECT_NACHZIEHEN);
        return 1;
    }
    // Opens the picked tester unless it is in use or open already; the list
    // then shows the selection the logic keeps (none for a tester in use).
    const int nSelection = g_pVELKModell->GetDeviceSelect().Select(nRow);
    m_bFilling = TRUE;
    m_List.SelectItem(nSelection, FALSE);
    m_bFilling = FALSE;
    return 1;
}

LRESULT CDeviceSelectDlg::OnNachziehen(WPARAM, LPARAM)
{
    if (g_pVELKModell != NULL && m_List.GetSafeHwnd() != NULL && m_List.GetNextItem(-1, LVNI_SELECTED) < 0) {
        m_bFilling = TRUE;
        m_List.SelectItem(g_pVELKModell->GetDeviceSelect().GetSelection(), FALSE);
        m_bFilling = FALSE;
    }
    return 0;
}
