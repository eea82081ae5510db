// The buttons a menu bar shows while the active MDI child is maximised: the
// document button at its left end (the child's icon, opening its system
// menu) and the window button at its right end (the child's help, minimise,
// restore or maximise, and close buttons side by side).
#pragma once

#include "toolkit/core/ExtCmdIcon.h"
#include "toolkit/toolbars/ExtMenuControlBar.h"

class CExtBarMdiDocButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarMdiDocButton)
public:
    // m_nMdiDocFlags: drawn apart from the button, a double click closes the child
    enum : BYTE
    {
        MDF_SEPARATE = 0x01
    };

    CExtBarMdiDocButton(CExtToolControlBar* pBar = NULL, UINT nCmdID = 0, UINT nStyle = 0);

    // The button is never disabled.
    UINT GetStyle() const override { return CExtBarButton::GetStyle() & ~(UINT)TBBS_DISABLED; }
    void SetStyle(UINT nStyle) override { CExtBarButton::SetStyle(nStyle & ~(UINT)TBBS_DISABLED); }
    void ModifyStyle(UINT nAdd, UINT nRemove = 0) override
    {
        CExtBarButton::ModifyStyle(nAdd & ~(UINT)TBBS_DISABLED, nRemove | TBBS_DISABLED);
    }
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    bool PutToPopupMenu(CExtPopupMenuWnd* pPopup) override;
    CExtCmdIcon* GetIconPtr() const override;
    CWnd* GetCmdTargetWnd() const override;
    UINT TrackButtonMenu(int x, int y, bool bSelectAny, bool bKeyboard) override;
    bool OnDblClick(CPoint point) override;
    void OnUpdateCmdUI(CWnd*, bool, int) override {}
    bool IsFocusable() const override { return false; }

    // Stores the child and answers the previous one; another child drops the icon.
    HWND SetMdiChild(HWND hWnd);
    // The child the button stands for: the one told, else the active maximised one.
    HWND GetCurrentChild() const;

    mutable CExtCmdIcon m_iconChild;
    mutable HWND m_hWndMdiChild;
    BYTE m_nMdiDocFlags;
};

class CExtBarMdiRightButton : public CExtBarMdiDocButton
{
    DECLARE_DYNCREATE(CExtBarMdiRightButton)
public:
    CExtBarMdiRightButton(CExtToolControlBar* pBar = NULL, UINT nCmdID = 0, UINT nStyle = 0);

    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    bool PutToPopupMenu(CExtPopupMenuWnd* pPopup) override;
    CExtCmdIcon* GetIconPtr() const override { return NULL; }
    void PaintCompound(CDC& dc, bool bParentChain, bool bChildren, bool bUnused) override;
    UINT TrackButtonMenu(int, int, bool, bool) override { return (UINT)-1; }
    void OnClick(CPoint point, bool bDown) override;
    bool OnDblClick(CPoint) override { return false; }
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
    int OnHelpHitTest(CPoint point) override { return (int)OnToolHitTest(point, NULL); }
    bool IsNavigable() const override { return false; }

    // The bar's layout of the caption buttons in this button's rectangle.
    bool GetLayout(CExtMenuControlBar::MDI_BUTTONS_LAYOUT& layout, bool bHorz);
};
