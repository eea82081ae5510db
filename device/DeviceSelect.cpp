// Tester selection without the dialog's window.
#include "DeviceSelect.h"
#include "DeviceResource.h"
#include "VELKModell.h"

#include "base/StringEx.h"

CStringA DeviceTextA(LPCWSTR psz)
{
    char sz[512];
    if (::WideCharToMultiByte(CP_ACP, 0, psz, -1, sz, sizeof(sz), NULL, NULL) <= 0)
        sz[0] = 0;
    return CStringA(sz);
}

void CDeviceSelect::Refresh()
{
    m_pModel->CopyDeviceList(m_Testers);
}

BOOL CDeviceSelect::IsDeviceInUse(const GUID& guid, const USB_DEVICE_INFO& info)
{
    BOOL bInUse = TRUE;
    void* list = CUsbIo::BuildInterfaceList(&guid);
    if (list == NULL)
        return TRUE;
    for (int n = 0; n < 127; n++) {
        CUsbIo probe;
        if (probe.Open(n, list, &guid, TRUE) != 0)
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

CStringA CDeviceSelect::GetRowText(int i)
{
    USB_DEVICE_INFO info = m_Testers.GetAt(i);
    CStringA s = CStringEx(IDS_SERIENNUMMER);
    s += DeviceTextA(info.szSerialNumber);
    if (IsDeviceInUse(m_pModel->GetGuid(), info)) {
        s += "  ";
        s += CStringEx(IDS_IN_VERWENDUNG);
    }
    return s;
}

// The tray program opens each tester every few seconds for a moment to read
// whether it is in use (and for longer when it rescans after a plug): a tester
// that only looks in use while being read must still be opened. Only a handle
// that stays through several looks, 100 ms apart, is taken as another
// program's; the looks after the first run on the model window's timer.
static const int LOOKS_AT_A_PICKED_TESTER = 10;
static const UINT LOOK_INTERVAL_MS = 100;

int CDeviceSelect::Select(int nRow)
{
    if (nRow >= 0 && nRow < m_Testers.GetSize()) {
        USB_DEVICE_INFO info = m_Testers.GetAt(nRow);
        if (strcmp(info.szDevicePath, m_pModel->GetCurrentInfo().szDevicePath) != 0) {
            StopLooking();
            if (IsDeviceInUse(m_pModel->GetGuid(), info)) {
                m_nSelection = -1;
                m_Looked = info;
                m_nLooksLeft = LOOKS_AT_A_PICKED_TESTER - 1;
                ::SetTimer(m_pModel->GetSafeHwnd(), VELK_SELECT_LOOK_TIMER, LOOK_INTERVAL_MS, NULL);
            } else {
                m_pModel->OpenDevice(info);
                m_nSelection = nRow;
            }
        }
    }
    return m_nSelection;
}

void CDeviceSelect::StopLooking()
{
    if (m_nLooksLeft > 0 && m_pModel->GetSafeHwnd() != NULL)
        ::KillTimer(m_pModel->GetSafeHwnd(), VELK_SELECT_LOOK_TIMER);
    m_nLooksLeft = 0;
}

void CDeviceSelect::OnLookTimer()
{
    if (m_nLooksLeft <= 0) {
        StopLooking();
        return;
    }
    // A measurement started on the open tester meanwhile is not ended by a
    // late switch to the picked one.
    if (m_pModel->IsMeasurementRunning()) {
        StopLooking();
        return;
    }
    m_nLooksLeft--;
    if (IsDeviceInUse(m_pModel->GetGuid(), m_Looked)) {
        if (m_nLooksLeft == 0)
            StopLooking();
        return;
    }
    StopLooking();
    m_pModel->OpenDevice(m_Looked);
    m_nSelection = IndexOf(m_Looked.szDevicePath);
}

int CDeviceSelect::IndexOf(LPCSTR pszDevicePath) const
{
    if (pszDevicePath == NULL || *pszDevicePath == '\0')
        return -1;
    for (int i = 0; i < m_Testers.GetSize(); i++)
        if (_stricmp(m_Testers.GetAt(i).szDevicePath, pszDevicePath) == 0)
            return i;
    return -1;
}

void CDeviceSelect::PrepareShow()
{
    m_nSelection = IndexOf(m_pModel->GetCurrentInfo().szDevicePath);
}

DEVICESELECT_ACTION CDeviceSelect::OnDeviceConnected(const USB_DEVICE_INFO* pInfo)
{
    m_pModel->PrintDebug("OnDeviceConnected : %s\r\n", (LPCSTR)DeviceTextA(pInfo->szSerialNumber));
    Refresh();
    m_pModel->FillDeviceSelectList();
    if (m_Testers.GetSize() == 0)
        return DEVICESELECT_CLOSE;
    if (m_Testers.GetSize() == 1) {
        m_nSelection = 0;
        Select(0);
        return DEVICESELECT_CLOSE;
    }
    PrepareShow();
    return DEVICESELECT_SHOW;
}

DEVICESELECT_ACTION CDeviceSelect::OnDeviceRemoved(const USB_DEVICE_INFO* pInfo)
{
    m_pModel->PrintDebug("OnDeviceRemoved   : %s\r\n", (LPCSTR)DeviceTextA(pInfo->szSerialNumber));
    // The rows below the removed one move up: the selection stays with its
    // tester, or the list would mark another one as the one opened.
    CStringA strGewaehlt;
    if (m_nSelection >= 0 && m_nSelection < m_Testers.GetSize())
        strGewaehlt = m_Testers.GetAt(m_nSelection).szDevicePath;
    Refresh();
    m_nSelection = IndexOf(strGewaehlt);
    // The rows shown are refilled at once: a click is looked up in this copy.
    m_pModel->FillDeviceSelectList();
    if (_stricmp(pInfo->szDevicePath, m_pModel->GetCurrentInfo().szDevicePath) != 0)
        return DEVICESELECT_NONE;
    m_pModel->CloseDevice();
    if (m_Testers.GetSize() == 0)
        return DEVICESELECT_CLOSE;
    PrepareShow();
    return DEVICESELECT_SHOW;
}
