// The main frame's menu bar and tool bar. Until the toolkit's menu bar and
// tool bar exist, the menu bar is the frame's own menu and the tool bar a
// control bar around the system's tool-bar control; both keep the ids,
// the commands and the rules of the bars they stand for.
#pragma once

#include <afxwin.h>
#include <afxext.h>

// The frame's menu: hides the Debug menu unless the service mode is on, and
// can be switched off and on like a bar.
class CVELKMenuBar
{
public:
    CVELKMenuBar();
    ~CVELKMenuBar();

    // Takes over the frame's menu; removes "Ansicht 5" and, without the
    // service mode, the Debug menu (top-level index 5).
    BOOL Create(CFrameWnd* pFrame);
    BOOL UpdateMenuBar();
    BOOL IsVisible() const { return m_bVisible; }
    void Show(BOOL bShow);
    HMENU GetMenu() const { return m_hMenu; }
    static BOOL IsServiceMode();

protected:
    CFrameWnd* m_pFrame;
    HMENU m_hMenu;
    BOOL m_bVisible;
};

class CVELKToolBar : public CControlBar
{
    DECLARE_DYNAMIC(CVELKToolBar)

public:
    CVELKToolBar();
    ~CVELKToolBar() override;

    // Creates the bar with the buttons of the large tool bar (the stop and
    // abort button shares one place).
    BOOL Create(CFrameWnd* pParent, UINT nID);
    int GetButtonCount() const;
    UINT GetButtonId(int nIndex) const;
    int CommandToIndex(UINT nID) const;
    // Replaces the button at nIndex by a button of the command nID.
    void ReplaceButton(int nIndex, UINT nID);
    BOOL IsButtonEnabled(UINT nID) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    void AddButton(UINT nID, int nBitmap);
    int TextOf(UINT nID);

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);

    CFrameWnd* m_pFrame;

    DECLARE_MESSAGE_MAP()
};
