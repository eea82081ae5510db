// The info bar: a bar of the main frame with a child dialog that shows the
// live state of the bus segment (CAN type, bus load, error frames, supply
// voltage, bus state) and takes clicks on its fields as commands.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include <afxdialog.h>
#include <afxcmn.h>

#include "toolkit/toolbars/ExtPanelControlBar.h"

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
    // Fits the text fields to their texts in one line (FitTextFields); a
    // field's width change moves the fields right of it and the dialog's edge.
    CRect FieldRect(UINT nID);
    void ResizeField(UINT nID, UINT nBelowID, int cxDelta);
    int FitTextField(UINT nID, UINT nBelowID, const CStringArray& astrTexts);
    void FitTextFields();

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
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DWORD m_dwLastDockStyle;

protected:
    CVELKDialogBarDlg m_Dlg;
};
