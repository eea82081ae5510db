// The debug output window and its thread.
#include "app/shell/OutputWin.h"

#include "app/shell/ShellResource.h"
#include "device/VELKLogQueue.h"
#include "device/VELKMessages.h"

#include <string>

#define OUTPUTWIN_LIMIT 0x80000

volatile LONG g_nVELKDebugLevelShown = -1;
volatile LONG g_bVELKTesterConnectedShown = 0;

UINT COutputWin::GetQueueMessage()
{
    static const UINT s_nMessage =
        ::RegisterWindowMessageA("VELK_OUTPUTWIN_QUEUE-{6F1C6B0E-3C51-4F7B-9E5A-0B4E1A77C0D2}");
    return s_nMessage;
}

static const UINT s_nQueueMessage = COutputWin::GetQueueMessage();

BEGIN_MESSAGE_MAP(COutputWinDlg, CDialog)
ON_REGISTERED_MESSAGE(WM_USER_PRINT_OUT1, OnPrintOut1)
ON_REGISTERED_MESSAGE(WM_USER_PRINT_OUT2, OnPrintOut2)
ON_REGISTERED_MESSAGE(WM_USER_CLEAR_OUTPUT_WIN, OnClear)
ON_REGISTERED_MESSAGE(WM_USER_SHOW_OUTPUT_WIN, OnShow)
ON_REGISTERED_MESSAGE(WM_USER_DESTROY_OUTPUT_WIN, OnDestroyWin)
ON_REGISTERED_MESSAGE(s_nQueueMessage, OnQueue)
ON_WM_SIZE()
ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

COutputWinDlg::COutputWinDlg() : m_pQueueLeft(NULL), m_pQueueRight(NULL)
{}

BOOL COutputWinDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Left.SubclassDlgItem(IDC_VELK_OUT_LINKS, this);
    m_Right.SubclassDlgItem(IDC_VELK_OUT_RECHTS, this);
    m_CheckPC.SubclassDlgItem(IDC_VELK_OUT_PC, this);
    m_CheckDevice.SubclassDlgItem(IDC_VELK_OUT_GERAET, this);

    // The debug-level menu (a plain menu in place of the toolkit's menu bar).
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_VELK_OUTPUTWIN_MENU));
    if (hMenu == NULL)
        return TRUE;
    ::SetMenu(m_hWnd, hMenu);

    m_Font.CreatePointFont(100, "Courier");
    m_Left.SetFont(&m_Font);
    m_Right.SetFont(&m_Font);
    m_Left.SetLimitText(OUTPUTWIN_LIMIT);
    m_Right.SetLimitText(OUTPUTWIN_LIMIT);
    m_CheckPC.SetCheck(BST_CHECKED);
    m_CheckDevice.SetCheck(BST_CHECKED);

    // Bottom of the (nearest) monitor's work area, its full width, same height.
    CRect rc;
    GetWindowRect(&rc);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    HMONITOR hMon = ::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST);
    if (hMon != NULL && ::GetMonitorInfoA(hMon, &mi)) {
        const RECT& wa = mi.rcWork;
        ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, wa.left, wa.bottom - rc.Height(), wa.right - wa.left, rc.Height(),
                       SWP_NOACTIVATE);
    }
    Layout();
    if (m_pQueueLeft != NULL)
        m_pQueueLeft->SetNotify(m_hWnd, s_nQueueMessage);
    if (m_pQueueRight != NULL)
        m_pQueueRight->SetNotify(m_hWnd, s_nQueueMessage);
    // Whatever was queued before the window existed.
    OnQueue(0, 0);
    return TRUE;
}

void COutputWinDlg::Layout()
{
    if (m_CheckPC.GetSafeHwnd() == NULL || m_CheckDevice.GetSafeHwnd() == NULL || IsIconic())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    int W = rcClient.Width();
    CRect rcCheck;
    m_CheckPC.GetWindowRect(&rcCheck);
    int hCheck = rcCheck.Height();
    m_CheckPC.SetWindowPos(NULL, rcClient.left, rcClient.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_CheckDevice.SetWindowPos(NULL, rcClient.left + W / 2, rcClient.top, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_Left.MoveWindow(rcClient.left, rcClient.top + hCheck, W / 2, rcClient.Height() - hCheck);
    m_Right.MoveWindow(rcClient.right - W / 2, rcClient.top + hCheck, W / 2, rcClient.Height() - hCheck);
}

void COutputWinDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        Layout();
}

void COutputWinDlg::AppendToPane(CEdit& pane, LPCSTR pszText)
{
    int nLen = pane.GetWindowTextLength();
    if (nLen >= OUTPUTWIN_LIMIT - 2048) {
        pane.SetSel(0, 8192);
        pane.ReplaceSel("", FALSE);
        nLen = pane.GetWindowTextLength();
    }
    pane.SetSel(nLen, nLen);
    pane.ReplaceSel(pszText, FALSE);
}

void COutputWinDlg::Print(BOOL bLeft, LPCSTR pszText)
{
    CButton& check = bLeft ? m_CheckPC : m_CheckDevice;
    if (pszText == NULL || check.GetSafeHwnd() == NULL || check.GetCheck() != BST_CHECKED)
        return;
    CEdit& pane = bLeft ? m_Left : m_Right;
    CEdit& other = bLeft ? m_Right : m_Left;
    AppendToPane(pane, pszText);
    std::string strBalance;
    for (const char* p = pszText; (p = strchr(p, '\n')) != NULL; ++p)
        strBalance += "\r\n";
    if (!strBalance.empty())
        AppendToPane(other, strBalance.c_str());
}

LRESULT COutputWinDlg::OnPrintOut1(WPARAM, LPARAM lParam)
{
    Print(TRUE, (LPCSTR)lParam);
    return 0;
}

LRESULT COutputWinDlg::OnPrintOut2(WPARAM, LPARAM lParam)
{
    Print(FALSE, (LPCSTR)lParam);
    return 0;
}

LRESULT COutputWinDlg::OnQueue(WPARAM, LPARAM)
{
    if (m_pQueueLeft != NULL) {
        std::string s = m_pQueueLeft->Drain();
        if (!s.empty())
            Print(TRUE, s.c_str());
    }
    if (m_pQueueRight != NULL) {
        std::string s = m_pQueueRight->Drain();
        if (!s.empty())
            Print(FALSE, s.c_str());
    }
    return 0;
}

LRESULT COutputWinDlg::OnClear(WPARAM, LPARAM)
{
    m_Left.SetWindowText("");
    m_Right.SetWindowText("");
    return 0;
}

LRESULT COutputWinDlg::OnShow(WPARAM wParam, LPARAM)
{
    ShowWindow((int)wParam);
    if (wParam == SW_SHOWNORMAL) {
        m_Left.SetSel(-1, 0);
        m_Right.SetSel(-1, 0);
    }
    return 0;
}

LRESULT COutputWinDlg::OnDestroyWin(WPARAM, LPARAM)
{
    if (m_pQueueLeft != NULL)
        m_pQueueLeft->SetNotify(NULL, 0);
    if (m_pQueueRight != NULL)
        m_pQueueRight->SetNotify(NULL, 0);
    DestroyWindow();
    return 0;
}

BOOL COutputWinDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    if (nID >= ID_VELK_DEBUGLEVEL0 && nID <= ID_VELK_DEBUGLEVEL5 && lParam == 0) {
        // The debug level is written by the main thread (it owns the model and
        // its command lock); this thread only asks for it, so that it never
        // waits for a thread that may be waiting for the log.
        if (CWnd* pMain = AfxGetApp() != NULL ? AfxGetApp()->m_pMainWnd : NULL)
            ::PostMessageA(pMain->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        return TRUE;
    }
    if (nID == IDC_VELK_OUT_PC && HIWORD(wParam) == BN_CLICKED) {
        m_Left.EnableWindow(m_CheckPC.GetCheck() == BST_CHECKED);
        return TRUE;
    }
    if (nID == IDC_VELK_OUT_GERAET && HIWORD(wParam) == BN_CLICKED) {
        m_Right.EnableWindow(m_CheckDevice.GetCheck() == BST_CHECKED);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void COutputWinDlg::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || pMenu == NULL)
        return;
    // The marks follow the values the main thread published (the model
    // belongs to the main thread).
    for (UINT nID = ID_VELK_DEBUGLEVEL0; nID <= ID_VELK_DEBUGLEVEL5; ++nID) {
        ::EnableMenuItem(pMenu->GetSafeHmenu(), nID,
                         MF_BYCOMMAND | (g_bVELKTesterConnectedShown ? MF_ENABLED : MF_GRAYED));
        ::CheckMenuItem(
            pMenu->GetSafeHmenu(), nID,
            MF_BYCOMMAND | ((LONG)(nID - ID_VELK_DEBUGLEVEL0) == g_nVELKDebugLevelShown ? MF_CHECKED : MF_UNCHECKED));
    }
}

IMPLEMENT_DYNCREATE(COutputWin, CWinThread)

COutputWin::COutputWin() : m_hReady(NULL), m_pQueueLeft(new CVELKLogQueue), m_pQueueRight(new CVELKLogQueue)
{}

COutputWin::~COutputWin()
{
    delete m_pQueueLeft;
    delete m_pQueueRight;
}

BOOL COutputWin::InitInstance()
{
    // The owner deletes the object (also when the window cannot be made, so
    // that the start-up sees the thread end instead of waiting for ever).
    m_bAutoDelete = FALSE;
    m_pMainWnd = NULL;
    m_Dlg.SetQueues(m_pQueueLeft, m_pQueueRight);
    if (!m_Dlg.Create(IDD_VELK_OUTPUTWIN, NULL))
        return FALSE;
    m_pMainWnd = &m_Dlg;
    m_hReady = m_Dlg.GetSafeHwnd();
    return TRUE;
}

int COutputWin::ExitInstance()
{
    m_hReady = NULL;
    return CWinThread::ExitInstance();
}

LRESULT COutputWin::SendToWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = m_hReady;
    if (hWnd == NULL)
        return -1;
    return ::SendMessageA(hWnd, message, wParam, lParam);
}

BOOL COutputWin::Close()
{
    HANDLE hThread = m_hThread;
    SendToWindow(WM_USER_DESTROY_OUTPUT_WIN, 0, 0);
    if (hThread != NULL)
        ::WaitForSingleObject(hThread, INFINITE);
    delete this;
    return TRUE;
}
