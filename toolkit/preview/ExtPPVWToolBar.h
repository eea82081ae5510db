// The preview's tool bar: the buttons of tool-bar resource 30548 with text
// labels, Print and Close with their captions, and the zoom slider.
#pragma once

#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/toolbars/ExtToolControlBar.h"

class CExtPPVW_HostWnd;

class CExtPPVW_ToolBar : public CExtToolControlBar
{
    DECLARE_DYNCREATE(CExtPPVW_ToolBar)
public:
    CExtPPVW_ToolBar();
    ~CExtPPVW_ToolBar() override;

    CExtPPVW_HostWnd* m_pWndHost;
    CExtZoomScrollBar m_wndZoomBar;

    bool InsertZoomSlider();
    // Sets the text a button shows (its tool-bar text).
    void SetButtonText(UINT nCmdID, LPCTSTR lpszText);
    CExtBarContentExpandButton* OnCreateBarRightBtn() override { return NULL; }
    bool IsAltLayoutMode() const override { return true; }
    // The bar is asked as a docked bar but wraps at the length it is given.
    CSize CalcLayout(DWORD nMode, int nLength = -1) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
