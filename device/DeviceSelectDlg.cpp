// The tester-selection dialog.
#include "DeviceSelectDlg.h"
#include "DeviceResource.h"
#include "VELKMessages.h"
#include "VELKModell.h"

#include "base/StringEx.h"
#include "widgets/WidgetMessages.h"

#define DEVICESELECT_TIMER 256
#define DEVICESELECT_INTERVAL 500
// Looks again at a tester the user picked while it was in use.
#define DEVICESELECT_LOOK_TIMER 257

// Puts the selection back on the list once the list has finished the change
// that left no row selected.
static const UINT WM_DEVICESELECT_NACHZIEHEN = WM_APP + 0x2D1;

CStringA DeviceTextA(LPCWSTR psz)
{
    char sz[512];
    if (::WideCharToMultiByte(CP_ACP, 0, psz, -1, sz, sizeof(sz), NULL, NULL) <= 0)
        sz[0] = 0;
    return CStringA(sz);
}

BEGIN_MESSAGE_MAP(CDeviceSelectDlg, CThemedDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(WM_DEVICESELECT_NACHZIEHEN, OnNachziehen)
END_MESSAGE_MAP()

CDeviceSelectDlg::CDeviceSelectDlg(CWnd* pParent)
    : CThemedDialog(IDC_VELK_SEL_RAHMEN, IDD_VELK_DEVICESELECT, pParent), m_nSelection(-1), m_nTimer(0),
      m_bFilling(FALSE), m_Looked(), m_nLooksLeft(0)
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
    StopLooking();
    CThemedDialog::OnDestroy();
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
}

void CDeviceSelectDlg::Refresh()
{
    g_pVELKModell->CopyDeviceList(m_Testers);
}

BOOL CDeviceSelectDlg::IsDeviceInUse(const USB_DEVICE_INFO& info)
{
    BOOL bInUse = TRUE;
    void* list = CUsbIo::BuildInterfaceList(&USBIO_IID_VELK);
    if (list == NULL)
        return TRUE;
    for (int n = 0; n < 127; n++) {
        CUsbIo probe;
        if (probe.Open(n, list, &USBIO_IID_VELK, TRUE) != 0)
            break;
        if (probe.GetDevicePath() != NULL && _stricmp(probe.GetDevicePath(), info.szDevicePath) == 0) {
            BYTE dev[USBIO_DEVICE_INFO_SIZE];
            // Open handles at offset 4; the probe's own handle is one of them.
            if (probe.GetDeviceInfo(dev) == 0) {
                DWORD dwHandles;
                memcpy(&dwHandles, dev + 4, 4);
                bInUse = dwHandles >= 2;
            }
        }
        probe.Close();
    }
    CUsbIo::FreeInterfaceList(list);
    return bInUse;
}

CStringA CDeviceSelectDlg::GetRowText(int i)
{
    USB_DEVICE_INFO info = m_Testers.GetAt(i);
    CStringA s = CStringEx(IDS_SERIENNUMMER);
    s += DeviceTextA(info.szSerialNumber);
    if (IsDeviceInUse(info)) {
        s += "  ";
        s += CStringEx(IDS_IN_VERWENDUNG);
    }
    return s;
}

void CDeviceSelectDlg::FillList()
{
    if (m_List.GetSafeHwnd() == NULL)
        return;
    m_bFilling = TRUE;
    int nCount = m_Testers.GetSize();
    for (int i = 0; i < nCount; ++i) {
        CStringA strRow = GetRowText(i);
        if (m_List.GetItemCount() < i + 1)
            m_List.InsertItem(i, (LPCSTR)strRow);
        else if (m_List.GetItemText(i, 0) != strRow)
            m_List.SetItemText(i, 0, (LPCSTR)strRow);
    }
    while (m_List.GetItemCount() > nCount)
        m_List.DeleteItem(m_List.GetItemCount() - 1);
    m_List.SelectItem(m_nSelection, FALSE);
    m_bFilling = FALSE;
}

void CDeviceSelectDlg::ShowSelect()
{
    g_pVELKModell->PostToMainWnd(WM_USER_CLOSEABOUTDL, 0, 0);
    // The rows are the copy taken at the last plug or unplug report.
    PrepareShow();
    FillList();
    CenterWindow();
    ShowWindow(SW_SHOW);
    SetFocus();
    m_List.SetFocus();
}

void CDeviceSelectDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == DEVICESELECT_LOOK_TIMER)
        OnLookTimer();
    else if (nIDEvent == m_nTimer && IsWindowVisible())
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
    if (m_bFilling)
        return 1;
    // The list reports the old row losing its selection before the new row
    // gets it: a row put back in between would undo the user's pick, so with
    // no row selected the selection is shown again only after the change.
    const int nRow = m_List.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0) {
        PostMessage(WM_DEVICESELECT_NACHZIEHEN);
        return 1;
    }
    // The list then shows the selection kept (none for a tester in use).
    const int nSelection = Select(nRow);
    m_bFilling = TRUE;
    m_List.SelectItem(nSelection, FALSE);
    m_bFilling = FALSE;
    return 1;
}

LRESULT CDeviceSelectDlg::OnNachziehen(WPARAM, LPARAM)
{
    if (m_List.GetSafeHwnd() != NULL && m_List.GetNextItem(-1, LVNI_SELECTED) < 0) {
        m_bFilling = TRUE;
        m_List.SelectItem(m_nSelection, FALSE);
        m_bFilling = FALSE;
    }
    return 0;
}

// The tray program opens each tester every few seconds for a moment to read
// whether it is in use (and for longer when it rescans after a plug): a tester
// that only looks in use while being read must still be opened. Only a handle
// that stays through several looks, 100 ms apart, is taken as another
// program's; the looks after the first run on the dialog's timer, so the
// caller does not wait.
static const int LOOKS_AT_A_PICKED_TESTER = 10;
static const UINT LOOK_INTERVAL_MS = 100;

int CDeviceSelectDlg::Select(int nRow)
{
    if (nRow >= 0 && nRow < m_Testers.GetSize()) {
        USB_DEVICE_INFO info = m_Testers.GetAt(nRow);
        if (strcmp(info.szDevicePath, g_pVELKModell->GetCurrentInfo().szDevicePath) != 0) {
            StopLooking();
            if (IsDeviceInUse(info)) {
                m_nSelection = -1;
                m_Looked = info;
                m_nLooksLeft = LOOKS_AT_A_PICKED_TESTER - 1;
                SetTimer(DEVICESELECT_LOOK_TIMER, LOOK_INTERVAL_MS, NULL);
            } else {
                g_pVELKModell->OpenDevice(info);
                m_nSelection = nRow;
            }
        }
    }
    return m_nSelection;
}

void CDeviceSelectDlg::StopLooking()
{
    if (m_nLooksLeft > 0 && GetSafeHwnd() != NULL)
        KillTimer(DEVICESELECT_LOOK_TIMER);
    m_nLooksLeft = 0;
}

void CDeviceSelectDlg::OnLookTimer()
{
    if (m_nLooksLeft <= 0) {
        StopLooking();
        return;
    }
    // A measurement started on the open tester meanwhile is not ended by a
    // late switch to the picked one.
    if (g_pVELKModell->IsMeasurementRunning()) {
        StopLooking();
        return;
    }
    m_nLooksLeft--;
    if (IsDeviceInUse(m_Looked)) {
        if (m_nLooksLeft == 0)
            StopLooking();
        return;
    }
    StopLooking();
    g_pVELKModell->OpenDevice(m_Looked);
    m_nSelection = IndexOf(m_Looked.szDevicePath);
}

int CDeviceSelectDlg::IndexOf(LPCSTR pszDevicePath) const
{
    if (pszDevicePath == NULL || *pszDevicePath == '\0')
        return -1;
    for (int i = 0; i < m_Testers.GetSize(); i++)
        if (_stricmp(m_Testers.GetAt(i).szDevicePath, pszDevicePath) == 0)
            return i;
    return -1;
}

void CDeviceSelectDlg::PrepareShow()
{
    m_nSelection = IndexOf(g_pVELKModell->GetCurrentInfo().szDevicePath);
}

void CDeviceSelectDlg::OnDeviceConnected(USB_DEVICE_INFO* pInfo)
{
    g_pVELKModell->PrintDebug("OnDeviceConnected : %s\r\n", (LPCSTR)DeviceTextA(pInfo->szSerialNumber));
    Refresh();
    FillList();
    if (m_Testers.GetSize() == 0) {
        OnOK();
        return;
    }
    if (m_Testers.GetSize() == 1) {
        m_nSelection = 0;
        m_bFilling = TRUE;
        m_List.SelectItem(0, FALSE);
        m_bFilling = FALSE;
        Select(0);
        OnOK();
        return;
    }
    ShowSelect();
}

void CDeviceSelectDlg::OnDeviceRemoved(USB_DEVICE_INFO* pInfo)
{
    g_pVELKModell->PrintDebug("OnDeviceRemoved   : %s\r\n", (LPCSTR)DeviceTextA(pInfo->szSerialNumber));
    // The rows below the removed one move up: the selection stays with its
    // tester, or the list would mark another one as the one opened.
    CStringA strGewaehlt;
    if (m_nSelection >= 0 && m_nSelection < m_Testers.GetSize())
        strGewaehlt = m_Testers.GetAt(m_nSelection).szDevicePath;
    Refresh();
    m_nSelection = IndexOf(strGewaehlt);
    // The rows shown are refilled at once: a click is looked up in this copy.
    FillList();
    if (_stricmp(pInfo->szDevicePath, g_pVELKModell->GetCurrentInfo().szDevicePath) != 0)
        return;
    g_pVELKModell->CloseDevice();
    if (m_Testers.GetSize() == 0) {
        OnOK();
        return;
    }
    ShowSelect();
}
