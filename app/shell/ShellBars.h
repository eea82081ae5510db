// The main frame's menu bar, tool bar and the status bar's time-out
// progress control: toolkit bars with the program's small rules.
#pragma once

#include <afxwin.h>
#include <afxext.h>

#include "toolkit/toolbars/ExtMenuControlBar.h"
#include "toolkit/toolbars/ExtToolControlBar.h"
#include "widgets/ProgressCtrlEx.h"

// After a click on a bar: when its docking side changed since the last
// look, the active view refits the frame. dwLast holds the last style.
void VELKBarCheckDockChange(CControlBar* pBar, DWORD& dwLast);

// The menu bar: the frame's menu; the Debug menu only in the service mode.
class CVELKMenuBar : public CExtMenuControlBar
{
public:
    CVELKMenuBar();

    bool UpdateMenuBar(bool bDoRecalcLayout = true) override;
    static BOOL IsServiceMode();

    DWORD m_dwLastDockStyle;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The tool bar: re-lays out its frame after a layout event. It also answers
// the common tool-bar queries of a button's index, enabled state and
// rectangle by command id, so that other programs can read it.
class CVELKToolBar : public CExtToolControlBar
{
public:
    CVELKToolBar();

    void OnBarLayoutEvent(CExtControlBar* pBar, int nEvent, bool bStart, bool bFinal) override;

    DWORD m_dwLastDockStyle;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The status bar's time-out progress bar; dies with its window (the status
// bar pane that holds it destroys the window). The toolkit's progress bar
// under it already follows the theme.
class CExtStatusBarProgressCtrl : public CProgressCtrlEx
{
public:
    CExtStatusBarProgressCtrl() {}
    ~CExtStatusBarProgressCtrl() override {}

protected:
    void PostNcDestroy() override { delete this; }
};
