// The wiring test's debug window (service mode): the measurement log and a
// plot of the last cable-length pulse analysis.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "toolkit/controls/ExtSliderWnd.h"
#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"

#include "VerdrahtungstestDebug.h"

class CVerdrahtungstestDebugDlg : public CExtNCW<CExtResizableDialog>
{
public:
    // Creates the window at once, modeless and hidden.
    explicit CVerdrahtungstestDebugDlg(CWnd* pParent);

    // Shows the window; with several monitors on the one beside the primary.
    void Anzeigen(int nCmdShow) override;
    // Centres the window on the full rectangle of the monitor that holds it.
    void ZentriereAufMonitor() override;
    // With a block: keeps a copy; then (also with NULL) plots it from the slider position.
    void ZeigeImpuls(const _STRUCT_IMPULSANALYSE* pAnalyse);
    void Ausgabe(LPCTSTR pszText);
    CString GetLog();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void PostNcDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CEdit m_wndLog;
    CFont m_Font;
    CRect m_rcPlot;
    CImpulsDarstellung m_Darstellung;
    CExtSliderWnd m_wndSchieber;
    _STRUCT_IMPULSANALYSE* m_pAnalyse;
};

// Formats a log line and appends it to the window's log.
void DebugAusgabe(CVerdrahtungstestDebugDlg* pDlg, LPCTSTR pszFormat, ...);
