// The debug output window and its thread.
#include "app/shell/OutputWin.h"

#include "app/shell/ShellResource.h"
#include "device/VELKLogQueue.h"
#include "device/VELKMessages.h"
#include "toolkit/core/ExtCmdManager.h"

#include <string>

#define OUTPUTWIN_LIMIT 0x80000
#define OUTPUTWIN_MENUBAR 1320

static const char s_szProfile[] = "Debugwindow";

volatile LONG g_nVELKDebugLevelShown = -1;
volatile LONG g_bVELKTesterConnectedShown = 0;

UINT COutputWin::GetQueueMessage()
{
    static const UINT s_nMessage =
        ::RegisterWindowMessageA("VELK_OUTPUTWIN_QUEUE-{6F1C6B0E-3C51-4F7B-9E5A-0B4E1A77C0D2}");
    return s_nMessage;
}

static const UINT s_nQueueMessage = COutputWin::GetQueueMessage();

BEGIN_MESSAGE_MAP(COutputWinDlg, CExtNCW<CExtResizableDialog>)
ON_REGISTERED_MESSAGE(WM_USER_PRINT_OUT1, OnPrintOut1)
ON_REGISTERED_MESSAGE(WM_USER_PRINT_OUT2, OnPrintOut2)
ON_REGISTERED_MESSAGE(WM_USER_CLEAR_OUTPUT_WIN, OnClear)
ON_REGISTERED_MESSAGE(WM_USER_SHOW_OUTPUT_WIN, OnShow)
ON_REGISTERED_MESSAGE(WM_USER_DESTROY_OUTPUT_WIN, OnDestroyWin)
ON_REGISTERED_MESSAGE(s_nQueueMessage, OnQueue)
ON_REGISTERED_MESSAGE(WM_USER_SCROLLUPDATE, OnScrollUpdate)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_UPDATE_COMMAND_UI_RANGE(ID_VELK_DEBUGLEVEL0, ID_VELK_DEBUGLEVEL5, OnUpdateDebugLevel)
END_MESSAGE_MAP()

COutputWinDlg::COutputWinDlg()
    : CExtNCW<CExtResizableDialog>(IDD_VELK_OUTPUTWIN, (CWnd*)nullptr), m_pQueueLeft(NULL), m_pQueueRight(NULL)
{}

BOOL COutputWinDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    m_Left.SubclassDlgItem(IDC_VELK_OUT_LINKS, this);
    m_Right.SubclassDlgItem(IDC_VELK_OUT_RECHTS, this);
    m_CheckPC.SubclassDlgItem(IDC_VELK_OUT_PC, this);
    m_CheckDevice.SubclassDlgItem(IDC_VELK_OUT_GERAET, this);

    // The debug-level menu on the toolkit's menu bar, with a command profile
    // of its own. The template only holds the bar's place: a bar made by
    // Create runs the bar's own creation steps, a subclassed one would not.
    g_CmdManager->SetupProfile(s_szProfile, m_hWnd);
    g_CmdManager->AttachWindowToProfile(s_szProfile, m_hWnd);
    g_CmdManager->UpdateFromMenuResource(s_szProfile, IDR_VELK_OUTPUTWIN_MENU);
    CRect rcBar(0, 0, 0, 0);
    if (CWnd* pPlatz = GetDlgItem(OUTPUTWIN_MENUBAR)) {
        pPlatz->GetWindowRect(&rcBar);
        ScreenToClient(&rcBar);
        pPlatz->DestroyWindow();
    }
    if (!m_wndMenuBar.Create(NULL, this, OUTPUTWIN_MENUBAR,
                             WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC)
        || !m_wndMenuBar.LoadMenuResource(IDR_VELK_OUTPUTWIN_MENU))
        return TRUE;
    m_wndMenuBar.MoveWindow(&rcBar, FALSE);
    ShowSizeGripper(false);

    m_Font.CreatePointFont(100, "Courier");
    m_Left.SetFont(&m_Font);
    m_Right.SetFont(&m_Font);
    m_Left.SetLimitText(OUTPUTWIN_LIMIT);
    m_Right.SetLimitText(OUTPUTWIN_LIMIT);
    m_CheckPC.SetCheck(BST_CHECKED);
    m_CheckDevice.SetCheck(BST_CHECKED);

    // Along the bottom of the work area, its full width, same height: with
    // one monitor the desktop's, else that of the monitor nearest to the
    // window moved right by a full-screen client's width.
    CRect rc;
    GetWindowRect(&rc);
    if (::GetSystemMetrics(SM_CMONITORS) <= 1) {
        CRect rcWork;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        // Hidden still: nothing to repaint (it is drawn whole when shown).
        MoveWindow(0, rcWork.bottom - rc.Height(), rcWork.right, rc.Height(), FALSE);
        ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        CRect rcVersetzt = rc;
        rcVersetzt.OffsetRect(::GetSystemMetrics(SM_CXFULLSCREEN), 0);
        MONITORINFO mi = {};
        mi.cbSize = sizeof(mi);
        HMONITOR hMon = ::MonitorFromRect(&rcVersetzt, MONITOR_DEFAULTTONEAREST);
        if (hMon != NULL && ::GetMonitorInfoA(hMon, &mi))
            ::SetWindowPos(m_hWnd, NULL, mi.rcWork.left, mi.rcWork.bottom - rc.Height(),
                           mi.rcWork.right - mi.rcWork.left, rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Layout();
    if (m_pQueueLeft != NULL)
        m_pQueueLeft->SetNotify(m_hWnd, s_nQueueMessage);
    if (m_pQueueRight != NULL)
        m_pQueueRight->SetNotify(m_hWnd, s_nQueueMessage);
    // Whatever was queued before the window existed.
    OnQueue(0, 0);
    // No control takes the focus now: that would activate the hidden window
    // and start its thread's input method while the start waits for it. The
    // dialog gives the focus to its first control when it is first shown.
    return FALSE;
}

void COutputWinDlg::Layout()
{
    if (m_CheckPC.GetSafeHwnd() == NULL || m_CheckDevice.GetSafeHwnd() == NULL || IsIconic())
        return;
    int H = 0;
    if (m_wndMenuBar.GetSafeHwnd() != NULL) {
        RepositionBars(0, 0xFFFF, 0);
        CRect rcBar;
        m_wndMenuBar.GetWindowRect(&rcBar);
        H = rcBar.Height();
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    const int W = rcClient.Width();
    CRect rcPC, rcDevice;
    m_CheckPC.GetWindowRect(&rcPC);
    m_CheckDevice.GetWindowRect(&rcDevice);
    PlaceChild(m_CheckPC, CRect(CPoint(rcClient.left, H), rcPC.Size()));
    PlaceChild(m_CheckDevice, CRect(CPoint(rcClient.left + W / 2, H), rcDevice.Size()));
    const int yLinks = rcClient.top + H + rcPC.Height();
    const int yRechts = rcClient.top + H + rcDevice.Height();
    PlaceChild(m_Left, CRect(rcClient.left, yLinks, rcClient.left + W / 2, rcClient.bottom));
    PlaceChild(m_Right, CRect(rcClient.right - W / 2, yRechts, rcClient.right, rcClient.bottom));
}

// Moves a child to rc (client coordinates) unless it is there already: the
// set-up lays out twice (on its size and at its end), and every move asks
// the system even when nothing changes.
void COutputWinDlg::PlaceChild(CWnd& wnd, const CRect& rc)
{
    CRect rcNow;
    wnd.GetWindowRect(&rcNow);
    ScreenToClient(&rcNow);
    if (rcNow != rc)
        wnd.SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void COutputWinDlg::OnSize(UINT nType, int cx, int cy)
{
    CExtNCW<CExtResizableDialog>::OnSize(nType, cx, cy);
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
    CButton& check = bLeft ? static_cast<CButton&>(m_CheckPC) : static_cast<CButton&>(m_CheckDevice);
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

void COutputWinDlg::OnDestroy()
{
    // The window leaves its command profile; the profile stays.
    g_CmdManager->DetachWindow(m_hWnd);
    CExtNCW<CExtResizableDialog>::OnDestroy();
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
    return CExtNCW<CExtResizableDialog>::OnCommand(wParam, lParam);
}

// The radio mark on the tester's level and the items enabled while a tester
// is connected, as the main thread last published them (the model belongs to
// the main thread).
void COutputWinDlg::OnUpdateDebugLevel(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_bVELKTesterConnectedShown != 0);
    pCmdUI->SetRadio((LONG)(pCmdUI->m_nID - ID_VELK_DEBUGLEVEL0) == g_nVELKDebugLevelShown);
}

// One pane scrolled: the other follows by as many lines. The step is taken
// from the other pane's own position, not from a last reported one: appended
// text scrolls both panes without a report, and the first report would have
// no earlier position to compare with (both would lose the panes' pairing).
LRESULT COutputWinDlg::OnScrollUpdate(WPARAM wParam, LPARAM lParam)
{
    CEdit* pOther = (CEditDebug*)wParam == &m_Left ? static_cast<CEdit*>(&m_Right)
                    : (CEditDebug*)wParam == &m_Right ? static_cast<CEdit*>(&m_Left)
                                                       : NULL;
    if (pOther == NULL || pOther->GetSafeHwnd() == NULL)
        return 0;
    const int d = (int)lParam - pOther->GetScrollPos(SB_VERT);
    if (d != 0)
        pOther->LineScroll(d, 0);
    return 0;
}

IMPLEMENT_DYNCREATE(COutputWin, CWinThread)

COutputWin::COutputWin()
    : m_pDlg(NULL), m_hReady(NULL),
      m_pQueueLeft(new CVELKLogQueue), m_pQueueRight(new CVELKLogQueue)
{}

COutputWin::~COutputWin()
{
    delete m_pDlg;
    delete m_pQueueLeft;
    delete m_pQueueRight;
}

BOOL COutputWin::InitInstance()
{
    // The owner deletes the object (also when the window cannot be made, so
    // that the start-up sees the thread end instead of waiting for ever).
    m_bAutoDelete = FALSE;
    m_pMainWnd = NULL;
    m_pDlg = new COutputWinDlg;
    m_pDlg->SetQueues(m_pQueueLeft, m_pQueueRight);
    if (!m_pDlg->Create(IDD_VELK_OUTPUTWIN, NULL))
        return FALSE;
    m_pMainWnd = m_pDlg;
    m_hReady = m_pDlg->GetSafeHwnd();
    return TRUE;
}

BOOL COutputWin::WaitUntilReady()
{
    // Every 10 ms; a thread that ended without its window ends the wait, so
    // that the start never waits for ever.
    while (!IsReady() && ::WaitForSingleObject(m_hThread, 10) == WAIT_TIMEOUT) {
    }
    return IsReady();
}

int COutputWin::ExitInstance()
{
    m_hReady = NULL;
    m_pMainWnd = NULL;
    delete m_pDlg;
    m_pDlg = NULL;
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
