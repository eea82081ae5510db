// The info bar: a bar of the main frame with a child dialog that shows the
// live state of the bus segment (CAN type, bus load, error frames, supply
// voltage, bus state) and takes clicks on its fields as commands.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include <afxdialog.h>
#include <afxcmn.h>

class CVELKDialogBarDlg : public CDialog
{
public:
    CVELKDialogBarDlg();

    // The refresh from the model's bus information.
    afx_msg LRESULT OnBusInfoChanged(WPARAM wParam, LPARAM lParam);
    void UpdateFromDocument();

    // The texts shown (read by tests).
    CString m_strLedTip;
    CString m_strErrorFrameTip;
    int m_nLed;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    BOOL HitControl(UINT nID, CPoint point);

    DECLARE_MESSAGE_MAP()
};

class CVELKDialogBar : public CControlBar
{
    DECLARE_DYNAMIC(CVELKDialogBar)

public:
    CVELKDialogBar();

    BOOL Create(CFrameWnd* pParent, UINT nID);
    CVELKDialogBarDlg& GetDlg() { return m_Dlg; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

protected:
    CVELKDialogBarDlg m_Dlg;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

// "%.*f" of a value with the user's decimal separator.
CString LocalizeDecimalPoint(double dValue, int nDigits);
