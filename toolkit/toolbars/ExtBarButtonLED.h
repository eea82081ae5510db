// A tool-bar button that shows a state lamp: its picture is the command's icon
// in the bar's profile (SetIcon replaces it) and its tip its own text. It never
// looks pressed or hot and runs no command; while the pointer is over it, the
// hosted window is told the command's prompt (WM_SETMESSAGESTRING).
#pragma once

#include "toolkit/toolbars/ExtToolControlBar.h"

class CExtBarButtonLED : public CExtBarButton
{
    DECLARE_DYNAMIC(CExtBarButtonLED)
public:
    // pWndHost (not owned) receives the prompt messages; null: nobody is told.
    CExtBarButtonLED(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle, CWnd* pWndHost);
    ~CExtBarButtonLED() override;

    void SetPushed(bool bOn = true) override;
    void OnHover(CPoint point, bool bEnter, bool* pbHandled = NULL) override;
    void OnHovering(CPoint point) override;
    void OnClick(CPoint point, bool bDown) override;
    bool OnDblClick(CPoint point) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;

    // Puts a copy of hIcon in place of the command's icon in the bar's profile;
    // false without a bar, profile or command.
    bool SetIcon(HICON hIcon);
    // The tip shows at most the first 255 characters of the text.
    void SetToolTipText(LPCTSTR lpszText);
    LPCTSTR GetToolTipText() const { return m_szToolTip; }

    CWnd* m_pWndHost;
    TCHAR m_szToolTip[256];
};
