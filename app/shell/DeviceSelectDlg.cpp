// The tester-selection dialog.
#include "app/shell/DeviceSelectDlg.h"

#include "app/shell/ShellResource.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"

#define DEVICESELECT_TIMER 256
#define DEVICESELECT_INTERVAL 500

BEGIN_MESSAGE_MAP(CDeviceSelectDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_NOTIFY(LVN_ITEMCHANGED, IDC_VELK_SEL_LISTE, OnItemChanged)
END_MESSAGE_MAP()

CDeviceSelectDlg::CDeviceSelectDlg(CWnd* pParent) : m_nTimer(0), m_bFilling(FALSE)
{
    Create(IDD_VELK_DEVICESELECT, pParent);
}

CDeviceSelectDlg::~CDeviceSelectDlg()
{}

BOOL CDeviceSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_List.SubclassDlgItem(IDC_VELK_SEL_LISTE, this);
    CRect rc;
    m_List.GetClientRect(&rc);
    m_List.InsertColumn(0, "", LVCFMT_LEFT, rc.Width() - 4);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_nTimer = SetTimer(DEVICESELECT_TIMER, DEVICESELECT_INTERVAL, NULL);
    return TRUE;
}

void CDeviceSelectDlg::OnDestroy()
{
    CDialog::OnDestroy();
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
    SelectRow(select.GetSelection());
    m_bFilling = FALSE;
}

void CDeviceSelectDlg::SelectRow(int nRow)
{
    BOOL bFilling = m_bFilling;
    m_bFilling = TRUE;
    for (int i = 0; i < m_List.GetItemCount(); ++i) {
        UINT nState = i == nRow ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        if ((m_List.GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED) & LVIS_SELECTED) != (nState & LVIS_SELECTED))
            m_List.SetItemState(i, nState, LVIS_SELECTED | LVIS_FOCUSED);
    }
    m_bFilling = bFilling;
}

void CDeviceSelectDlg::ShowSelect()
{
    if (g_pVELKModell == NULL)
        return;
    g_pVELKModell->PostToMainWnd(WM_USER_CLOSEABOUTDL, 0, 0);
    CDeviceSelect& select = g_pVELKModell->GetDeviceSelect();
    select.Refresh();
    select.PrepareShow();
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
        CDialog::OnTimer(nIDEvent);
}

void CDeviceSelectDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMLISTVIEW* pNM = (NMLISTVIEW*)pNMHDR;
    if (m_bFilling || g_pVELKModell == NULL || (pNM->uChanged & LVIF_STATE) == 0
        || (pNM->uNewState & LVIS_SELECTED) == 0 || (pNM->uOldState & LVIS_SELECTED) != 0)
        return;
    // Opens the picked tester unless it is in use or open already; the list
    // then shows the selection the logic keeps (none for a tester in use).
    int nSelection = g_pVELKModell->GetDeviceSelect().Select(pNM->iItem);
    SelectRow(nSelection);
}
