// A tool-bar button that only shows its text: it never hovers, never presses,
// is never disabled and is not exported to a menu.
#pragma once

#include "toolkit/toolbars/ExtToolControlBar.h"

class CExtBarLabelButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarLabelButton)
public:
    explicit CExtBarLabelButton(CExtToolControlBar* pBar = NULL, UINT nCmdID = 0, UINT nStyle = 0);
    ~CExtBarLabelButton() override;

    void SetHover(bool) override {}
    bool IsHover() const override { return false; }
    bool IsPushed() const override { return false; }
    bool IsPressed() const override { return false; }
    bool IsNavigable() const override { return false; }
    bool PutToPopupMenu(CExtPopupMenuWnd*) override { return true; }
    CExtCmdIcon* GetIconPtr() const override { return NULL; }
    void OnHover(CPoint, bool, bool* = NULL) override {}
    void OnClick(CPoint, bool) override {}
    void OnUpdateCmdUI(CWnd* pTarget, bool bDisableIfNoHandler, int nIndex) override;
};
