// The wiring test's debug window.
#include "VerdrahtungstestDebugDlg.h"

#include <cstdarg>
#include <gdiplus.h>
#include <string>
#include <vector>

#include "ServiceResource.h"

BEGIN_MESSAGE_MAP(CVerdrahtungstestDebugDlg, CExtResizableDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CVerdrahtungstestDebugDlg::CVerdrahtungstestDebugDlg(CWnd* pParent)
    : m_rcPlot(0, 0, 0, 0), m_pAnalyse(new _STRUCT_IMPULSANALYSE)
{
    memset(m_pAnalyse, 0, sizeof(*m_pAnalyse));
    // Create runs OnInitDialog before it returns. When it fails, the object is left without a
    // window, so callers have to test GetSafeHwnd before using it.
    if (!Create(IDD_VERDRAHTUNGSTEST_DEBUG, pParent))
        TRACE("wiring-test debug window not created\n");
}

BOOL CVerdrahtungstestDebugDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    m_wndLog.SubclassDlgItem(IDC_VT_DEBUG_LOG, this);
    // The size is in tenths of a point, so 90 is 9 points. The font is a member because the edit
    // control keeps using its handle after this method ends.
    m_Font.CreatePointFont(90, "Courier");
    m_wndLog.SetFont(&m_Font);
    if (CWnd* pPlot = GetDlgItem(IDC_VT_DEBUG_PLOT)) {
        // The plot control only lends its rectangle, kept in client coordinates because OnPaint
        // draws there itself. It has to be known before the slider range is derived from its width
        // below.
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
    // The window is gone for good here and the object frees itself, so it must come from new and
    // no member may be touched after this method.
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
    // Adding the monitor's origin keeps this right for monitors that do not start at 0: from 1920
    // to 3840 with a window 600 wide, left is 1920 + (1920 - 600) / 2 = 2580.
    SetWindowPos(NULL, rcMon.left + (rcMon.Width() - rc.Width()) / 2, rcMon.top + (rcMon.Height() - rc.Height()) / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CVerdrahtungstestDebugDlg::Anzeigen(int nCmdShow)
{
    if (::GetSystemMetrics(SM_CMONITORS) > 1) {
        CRect rc;
        GetWindowRect(&rc);
        // Move right by about the width of the primary screen, e.g. from 300 to 2220 at 1920. The
        // centring then picks the monitor nearest to that place, even if the place itself lies on
        // none.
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
    // The result counts characters to drop from the front: 120 selects characters 0 to 119 and
    // replaces them with nothing.
    if (nWeg > 0) {
        m_wndLog.SetSel(0, nWeg);
        m_wndLog.ReplaceSel("");
    }
    // The end is measured after the cut, which shortens the text. An empty selection there makes
    // ReplaceSel insert the text instead of overwriting some.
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
    // Without a window the line is dropped before the arguments are formatted.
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
    // The copy lets the slider replot the last analysis later, when the caller's block may be
    // gone. Before the first analysis it is the zeroed block from the constructor.
    if (pAnalyse != NULL)
        memcpy(m_pAnalyse, pAnalyse, sizeof(*m_pAnalyse));
    m_Darstellung.Setze(*m_pAnalyse, m_wndSchieber.GetSafeHwnd() != NULL ? m_wndSchieber.GetPos() : 0);
    // No erase is needed, as OnPaint covers the whole rectangle with its bitmap.
    InvalidateRect(&m_rcPlot, FALSE);
}

BOOL CVerdrahtungstestDebugDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
    // The slider sends this when the mouse lets go of it, so the plot is rebuilt once at the end
    // of a drag and not at every position.
    if (pHdr != NULL && pHdr->idFrom == IDC_VT_DEBUG_SCHIEBER && pHdr->code == NM_RELEASEDCAPTURE) {
        ZeigeImpuls(NULL);
        return TRUE;
    }
    return CExtNCW<CExtResizableDialog>::OnNotify(wParam, lParam, pResult);
}

namespace {

std::wstring Breit(const CString& str)
{
    // With length -1 the count includes the terminating zero. If the conversion fails, n is 0 and
    // the one-character string reads as empty text.
    const int n = ::MultiByteToWideChar(CP_ACP, 0, str, -1, NULL, 0);
    std::wstring w(n > 0 ? n : 1, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, str, -1, &w[0], (int)w.size());
    return w;
}

} // namespace

// The plot with GDI+ through a memory context of its rectangle.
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
    {
        // The inner block ends the Graphics object before the bitmap is copied to the screen, so
        // that its drawing is complete by then.
        Gdiplus::Graphics g(dcMem.GetSafeHdc());
        g.Clear(Gdiplus::Color(255, 0, 0, 0));
        const Gdiplus::Color farben[2] = {Gdiplus::Color(255, 50, 200, 0), Gdiplus::Color(255, 200, 0, 200)};
        for (int i = 0; i < 2; i++) {
            Gdiplus::Pen pen(farben[i], 1);
            g.DrawLine(&pen, m_Darstellung.m_nMarkeX[i], 0, m_Darstellung.m_nMarkeX[i], m_rcPlot.Height());
            g.DrawLine(&pen, 0, m_Darstellung.m_nMarkeY[i], 800, m_Darstellung.m_nMarkeY[i]);
        }
        auto linie = [&](const std::vector<POINT>& pts, const Gdiplus::Color& farbe) {
            // At most one point per pixel column is drawn, e.g. 600 of 1000 points in a plot 600
            // wide. Fewer than two points make no line and are skipped.
            const int n = (int)pts.size() < m_rcPlot.Width() ? (int)pts.size() : m_rcPlot.Width();
            if (n < 2)
                return;
            std::vector<Gdiplus::Point> punkte;
            punkte.reserve(n);
            for (int i = 0; i < n; i++)
                punkte.emplace_back((INT)pts[i].x, (INT)pts[i].y);
            Gdiplus::Pen pen(farbe, 1);
            g.DrawLines(&pen, punkte.data(), n);
        };
        linie(m_Darstellung.m_aGeglaettet, Gdiplus::Color(255, 255, 236, 0));
        linie(m_Darstellung.m_aModell, Gdiplus::Color(255, 255, 255, 255));
        Gdiplus::FontFamily familie(L"Courier New");
        Gdiplus::Font font(&familie, 9, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
        Gdiplus::SolidBrush weiss(Gdiplus::Color(255, 255, 255, 255));
        const CString* texte[3] = {&m_Darstellung.m_strGrob, &m_Darstellung.m_strFein, &m_Darstellung.m_strErgebnis};
        // The three text rows start at y = 5, 20 and 35, drawn last so that they lie over the
        // curves.
        for (int i = 0; i < 3; i++)
            g.DrawString(Breit(*texte[i]).c_str(), -1, &font, Gdiplus::PointF(15.0f, 5.0f + 15.0f * i), &weiss);
    }
    dc.BitBlt(m_rcPlot.left, m_rcPlot.top, m_rcPlot.Width(), m_rcPlot.Height(), &dcMem, 0, 0, SRCCOPY);
    // The old bitmap goes back in before bmp is destroyed, since GDI does not delete a bitmap that
    // is still selected.
    dcMem.SelectObject(pAlt);
}
