// The wiring test's debug window.
#include "VerdrahtungstestDebugDlg.h"

#include <cstdarg>

#include "ServiceResource.h"

BEGIN_MESSAGE_MAP(CVerdrahtungstestDebugDlg, CExtResizableDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CVerdrahtungstestDebugDlg::CVerdrahtungstestDebugDlg(CWnd* pParent)
    : m_rcPlot(0, 0, 0, 0), m_pAnalyse(new _STRUCT_IMPULSANALYSE)
{
    memset(m_pAnalyse, 0, sizeof(*m_pAnalyse));
    if (!Create(IDD_VERDRAHTUNGSTEST_DEBUG, pParent))
        TRACE("wiring-test debug window not created\n");
}

BOOL CVerdrahtungstestDebugDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    m_wndLog.SubclassDlgItem(IDC_VT_DEBUG_LOG, this);
    m_Font.CreatePointFont(90, "Courier");
    m_wndLog.SetFont(&m_Font);
    if (CWnd* pPlot = GetDlgItem(IDC_VT_DEBUG_PLOT)) {
        pPlot->GetWindowRect(&m_rcPlot);
        ScreenToClient(&m_rcPlot);
    }
    m_wndSchieber.SubclassDlgItem(IDC_VT_DEBUG_SCHIEBER, this);
    m_wndSchieber.SetRange(0, CImpulsDarstellung::SchiebeBereich(m_rcPlot.Width()));
    m_wndSchieber.SetPos(0);
    return TRUE;
}

void CVerdrahtungstestDebugDlg::PostNcDestroy()
{
    delete m_pAnalyse;
    m_pAnalyse = NULL;
    delete this;
}

void CVerdrahtungstestDebugDlg::ZentriereAufMonitor()
{
    CRect rc;
    GetWindowRect(&rc);
    MONITORINFO mi = {sizeof(mi)};
    HMONITOR hMon = ::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
    if (!::GetMonitorInfoA(hMon, &mi))
        return;
    CRect rcMon(mi.rcMonitor);
    SetWindowPos(NULL, rcMon.left + (rcMon.Width() - rc.Width()) / 2, rcMon.top + (rcMon.Height() - rc.Height()) / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CVerdrahtungstestDebugDlg::Anzeigen(int nCmdShow)
{
    if (::GetSystemMetrics(SM_CMONITORS) > 1) {
        CRect rc;
        GetWindowRect(&rc);
        SetWindowPos(NULL, rc.left + ::GetSystemMetrics(SM_CXFULLSCREEN), rc.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ZentriereAufMonitor();
    }
    ShowWindow(nCmdShow);
}

void CVerdrahtungstestDebugDlg::Ausgabe(LPCTSTR pszText)
{
    CString strLog;
    m_wndLog.GetWindowText(strLog);
    int nLimit = (int)m_wndLog.GetLimitText();
    int nWeg = HaengeLogAn(strLog, "", nLimit);
    if (nWeg > 0) {
        m_wndLog.SetSel(0, nWeg);
        m_wndLog.ReplaceSel("");
    }
    int nEnde = m_wndLog.GetWindowTextLength();
    m_wndLog.SetSel(nEnde, nEnde);
    m_wndLog.ReplaceSel(pszText);
}

CString CVerdrahtungstestDebugDlg::GetLog()
{
    CString s;
    m_wndLog.GetWindowText(s);
    return s;
}

void DebugAusgabe(CVerdrahtungstestDebugDlg* pDlg, LPCTSTR pszFormat, ...)
{
    if (pDlg == NULL || pDlg->GetSafeHwnd() == NULL)
        return;
    CString s;
    va_list args;
    va_start(args, pszFormat);
    s.FormatV(pszFormat, args);
    va_end(args);
    pDlg->Ausgabe(s);
}

void CVerdrahtungstestDebugDlg::ZeigeImpuls(const _STRUCT_IMPULSANALYSE* pAnalyse)
{
    if (pAnalyse != NULL)
        memcpy(m_pAnalyse, pAnalyse, sizeof(*m_pAnalyse));
    m_Darstellung.Setze(*m_pAnalyse, m_wndSchieber.GetSafeHwnd() != NULL ? m_wndSchieber.GetPos() : 0);
    InvalidateRect(&m_rcPlot, FALSE);
}

BOOL CVerdrahtungstestDebugDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr != NULL && pHdr->idFrom == IDC_VT_DEBUG_SCHIEBER && pHdr->code == NM_RELEASEDCAPTURE) {
        ZeigeImpuls(NULL);
        return TRUE;
    }
    return CExtNCW<CExtResizableDialog>::OnNotify(wParam, lParam, pResult);
}

void CVerdrahtungstestDebugDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_rcPlot.IsRectEmpty())
        return;
    CDC dcMem;
    dcMem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, m_rcPlot.Width(), m_rcPlot.Height());
    CBitmap* pAlt = dcMem.SelectObject(&bmp);
    dcMem.FillSolidRect(0, 0, m_rcPlot.Width(), m_rcPlot.Height(), RGB(0, 0, 0));
    const COLORREF farben[2] = {RGB(50, 200, 0), RGB(200, 0, 200)};
    for (int i = 0; i < 2; i++) {
        CPen pen(PS_SOLID, 1, farben[i]);
        CPen* pAltPen = dcMem.SelectObject(&pen);
        dcMem.MoveTo(m_Darstellung.m_nMarkeX[i], 0);
        dcMem.LineTo(m_Darstellung.m_nMarkeX[i], m_rcPlot.Height());
        dcMem.MoveTo(0, m_Darstellung.m_nMarkeY[i]);
        dcMem.LineTo(800, m_Darstellung.m_nMarkeY[i]);
        dcMem.SelectObject(pAltPen);
    }
    auto linie = [&](const std::vector<POINT>& pts, COLORREF clr) {
        int n = (int)pts.size() < m_rcPlot.Width() ? (int)pts.size() : m_rcPlot.Width();
        if (n < 2)
            return;
        CPen pen(PS_SOLID, 1, clr);
        CPen* pAltPen = dcMem.SelectObject(&pen);
        dcMem.Polyline(pts.data(), n);
        dcMem.SelectObject(pAltPen);
    };
    linie(m_Darstellung.m_aGeglaettet, RGB(255, 236, 0));
    linie(m_Darstellung.m_aModell, RGB(255, 255, 255));
    CFont font;
    font.CreatePointFont(90, "Courier New");
    CFont* pAltFont = dcMem.SelectObject(&font);
    dcMem.SetBkMode(TRANSPARENT);
    dcMem.SetTextColor(RGB(255, 255, 255));
    dcMem.TextOut(15, 5, m_Darstellung.m_strGrob);
    dcMem.TextOut(15, 20, m_Darstellung.m_strFein);
    dcMem.TextOut(15, 35, m_Darstellung.m_strErgebnis);
    dcMem.SelectObject(pAltFont);
    dc.BitBlt(m_rcPlot.left, m_rcPlot.top, m_rcPlot.Width(), m_rcPlot.Height(), &dcMem, 0, 0, SRCCOPY);
    dcMem.SelectObject(pAlt);
}
