// The main frame's menu bar, tool bar and progress control.
#include "app/shell/ShellBars.h"

#include "base/StringEx.h"
#include "app/shell/MainFrm.h"
#include "app/shell/ShellResource.h"
#include "app/shell/VELKApp.h"

#include <commctrl.h>

void VELKBarCheckDockChange(CControlBar* pBar, DWORD& dwLast)
{
    DWORD dwStyle = pBar->GetBarStyle();
    if (dwStyle == dwLast)
        return;
    dwLast = dwStyle;
    CWnd* pMain = AfxGetThread() != NULL ? AfxGetThread()->GetMainWnd() : NULL;
    if (pMain == NULL || !pMain->IsKindOf(RUNTIME_CLASS(CMainFrame)))
        return;
    CMainFrame* pMainFrame = static_cast<CMainFrame*>(pMain);
    if (pMainFrame->GetActiveView() == NULL)
        return;
    pMainFrame->FitToView();
    CWnd* pFrame = pBar->GetParentFrame();
    if (pFrame != NULL && pFrame->IsFrameWnd())
        static_cast<CFrameWnd*>(pFrame)->RecalcLayout(TRUE);
}

BEGIN_MESSAGE_MAP(CVELKMenuBar, CExtMenuControlBar)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CVELKMenuBar::CVELKMenuBar() : m_dwLastDockStyle((DWORD)-1)
{}

BOOL CVELKMenuBar::IsServiceMode()
{
    return CVELKApp::IsServiceMode();
}

bool CVELKMenuBar::UpdateMenuBar(bool bDoRecalcLayout)
{
    bool bResult = CExtMenuControlBar::UpdateMenuBar(bDoRecalcLayout);
    // Index 5 is the Debug menu.
    if (!IsServiceMode() && GetButtonsCount() > 5)
        RemoveButton(5, true);
    return bResult;
}

void CVELKMenuBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    VELKBarCheckDockChange(this, m_dwLastDockStyle);
    CExtMenuControlBar::OnLButtonUp(nFlags, point);
}

BEGIN_MESSAGE_MAP(CVELKToolBar, CExtToolControlBar)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CVELKToolBar::CVELKToolBar() : m_dwLastDockStyle((DWORD)-1)
{}

void CVELKToolBar::OnBarLayoutEvent(CExtControlBar* pBar, int nEvent, bool bStart, bool bFinal)
{
    CExtToolControlBar::OnBarLayoutEvent(pBar, nEvent, bStart, bFinal);
    CWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->IsFrameWnd())
        static_cast<CFrameWnd*>(pFrame)->RecalcLayout(TRUE);
}

void CVELKToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    VELKBarCheckDockChange(this, m_dwLastDockStyle);
    CExtToolControlBar::OnLButtonUp(nFlags, point);
}
