// Dialog and property page bases whose static texts and other transparent
// children lie on the background of a themed tab control when visual styles
// are active.
#pragma once

#include <afx.h>
#include <afxwin.h>
#include <afxcmn.h>

#include "toolkit/windows/ExtNcFrame.h"
#include "toolkit/windows/ExtResizable.h"
#include "toolkit/windows/ExtResizableSheet.h"

// The background comes from a tab control of the dialog's own template.
class CThemedDialog : public CExtNCW<CExtResizableDialog>
{
    DECLARE_DYNAMIC(CThemedDialog)
public:
    class CTabCtrlInside : public CTabCtrl
    {
    protected:
        afx_msg void OnSize(UINT nType, int cx, int cy);
        DECLARE_MESSAGE_MAP()
    };

    CThemedDialog(UINT nIDTabCtrl, UINT nIDTemplate, CWnd* pParentWnd = NULL);
    ~CThemedDialog() override;

    // Rebuilds the pattern brush from the tab control (or hides the tab
    // control without visual styles).
    void UpdateBackgroundBrush();
    HBRUSH GetBackgroundBrush() const { return m_hBackgroundBrush; }
    CTabCtrlInside& GetTabCtrl() { return m_wndTab; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    CTabCtrlInside m_wndTab;
    UINT m_nIDTabCtrl;
    HBRUSH m_hBackgroundBrush;
};

// A page painted as the "Tab" theme's pane (the button face without a theme).
class CThemedPropertyPage : public CExtResizablePropertyPage
{
    DECLARE_DYNAMIC(CThemedPropertyPage)
public:
    // A static painted as a caption bar across the top of a page.
    class CStaticCaption : public CStatic
    {
    public:
        CStaticCaption();
        // NULL: the system's inactive caption colour starts the gradient.
        void SetTextColor(const COLORREF* pColor);
        COLORREF GetCaptionColor() const { return m_clrCaption; }
        BOOL IsDefaultColor() const { return m_bDefaultColor; }

    protected:
        afx_msg void OnPaint();
        DECLARE_MESSAGE_MAP()

        COLORREF m_clrCaption;
        BOOL m_bDefaultColor;
    };

    explicit CThemedPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CThemedPropertyPage() override;

    void PaintBackground(CDC* pDC);
    HBRUSH GetBackgroundBrush() const { return m_hBackgroundBrush; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg LRESULT OnPaintInheritedBackground(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    HBRUSH m_hBackgroundBrush;
};
