// The info bar: a bar of the main frame with a child dialog that shows the
// live state of the bus segment (CAN type, bus load, error frames, supply
// voltage, bus state) and takes clicks on its fields as commands.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include <afxdialog.h>
#include <afxcmn.h>

#include "toolkit/toolbars/ExtPanelControlBar.h"
#include "toolkit/windows/ExtResizable.h"
#include "graphics/BuslastCtrl.h"
#include "graphics/StatusLED.h"
#include "widgets/GroupLine.h"
#include "widgets/StaticPlus.h"

// The bus-load bar of the info bar: the progress class knows no double
// clicks, so the bar tells a second press within the double-click time and
// rectangle apart and hands it to its parent as a double click there.
class CInfoBuslastCtrl : public CBuslastCtrl
{
public:
    CInfoBuslastCtrl();

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    DWORD m_dwLastDown;
    CPoint m_ptLastDown;
};

class CVELKDialogBarDlg : public CExtResizableDialog
{
    DECLARE_DYNAMIC(CVELKDialogBarDlg)

public:
    CVELKDialogBarDlg();

    // The refresh from the model's bus information.
    afx_msg LRESULT OnBusInfoChanged(WPARAM wParam, LPARAM lParam);
    void UpdateFromDocument();
    // The resource id of the CAN-type logo last taken from the document (0 none).
    UINT m_nCanTypLogo;
    // The switches follow the document's flags where they changed.
    void UpdateMonitorButtons();

    // The texts last given to the tool tip (read by tests).
    CString m_strLedTip;
    CString m_strErrorFrameTip;
    int m_nLed;
    CStatusLED m_wndLED;
    CStaticPlus m_wndZustand;
    CStaticPlus m_wndCanTyp;
    CInfoBuslastCtrl m_wndBuslast;
    CStaticPlus m_wndErrorFrameText;
    CStaticPlus m_wndErrorFrames;
    CStaticPlus m_wndSpannungText;
    CStaticPlus m_wndSpannung;
    CNewSeparator m_aSeparator[4];
    // The tool tip the fields register with: the application's general tip
    // when NULL at creation.
    CToolTipCtrl* m_pToolTip;
    // The switches of bus-load recording and error-frame counting with the
    // document's flags as last shown.
    CStaticPlus m_wndBuslastSchalter;
    CStaticPlus m_wndErrorFrameSchalter;
    BOOL m_bBusauslastungAktiv;
    BOOL m_bErrorFrameZaehlerAktiv;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnDestroy();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    BOOL HitControl(UINT nID, CPoint point);
    // Fits the text fields to their texts in one line (FitTextFields); a
    // field's width change moves the fields right of it and the dialog's edge.
    struct CFieldPlaces;
    int FitTextField(CFieldPlaces& places, CDC& dc, UINT nID, UINT nBelowID, const CStringArray& astrTexts);
    void FitTextFields();
    // One tool per field on the tool tip (the bus-load bar's belongs to the
    // bar itself); UpdateTool gives a field's tool a new text.
    void AddTools();
    void UpdateTool(UINT nID, LPCTSTR lpszText);
    // Both switches' pictures from the flags held here.
    void ShowSwitches();
    // A text field's text, drawn by the field and kept as its window text.
    static void SetFieldText(CStaticPlus& wndField, const CString& strText);
    static CString FormatErrorFrameTip(LPCTSTR lpszTotalA, LPCTSTR lpszTotalP, LPCTSTR lpszSecA, LPCTSTR lpszSecP);

    DECLARE_MESSAGE_MAP()
};

// The toolkit panel bar that hosts the dialog.
class CVELKDialogBar : public CExtPanelControlBar
{
public:
    CVELKDialogBar();

    // Creates the dialog (template 147) as the bar's child.
    BOOL CreateDialogChild();
    CVELKDialogBarDlg& GetDlg() { return m_Dlg; }
    void OnUpdate(CView*, LPARAM, CObject*) {}

    DWORD m_dwLastDockStyle;

protected:
    CVELKDialogBarDlg m_Dlg;

    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
