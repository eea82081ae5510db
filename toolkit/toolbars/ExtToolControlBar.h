// The toolkit's tool bar: a control bar that owns an ordered array of bar
// buttons (command buttons, separators, buttons with drop-down menus) and
// ends with the chevron, which lists the buttons that found no room.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <afxwin.h>
#include <afxext.h>

#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

class CExtToolControlBar;
class CExtBarContentExpandButton;
class CExtPopupMenuWnd;
class CExtPopupBaseWnd;
class CExtCmdItem;
class CExtCmdIcon;

#ifndef TBBS_SEPARATOR
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#endif
#ifndef TBBS_CHECKED
#define TBBS_CHECKED 0x00010000
#define TBBS_PRESSED 0x00020000
#define TBBS_DISABLED 0x00040000
#define TBBS_INDETERMINATE 0x00100000
#define TBBS_HIDDEN 0x00080000
#endif

/////////////////////////////////////////////////////////////////////////////
// One item of a tool bar (not a window)

// Hover and press changes fade through the bar's animation site.
class CExtBarButton : public CObject, public CExtAnimationClient, public IExtPaintBarButton
{
    DECLARE_DYNCREATE(CExtBarButton)
public:
    // flags A
    enum : BYTE
    {
        FA_WRAP_H = 0x01,
        FA_WRAP_V = 0x02,
        FA_WRAP_F = 0x04,
        FA_VISIBLE = 0x08,
        FA_HOVER = 0x10,
        FA_KEEP_CTRL = 0x20,
        FA_VERTICAL = 0x40,
        FA_MENU_POPUP = 0x80
    };
    // flags B
    enum : BYTE
    {
        FB_DESTROY_MENU = 0x01,
        FB_MDI_LIST = 0x02,
        FB_SEPARATED_DD = 0x04,
        FB_AUTO_CHANGE = 0x08,
        FB_ON_DD = 0x10,
        FB_NO_ROTATE = 0x20,
        FB_CTRL_VERT = 0x40,
        FB_PUSHED = 0x80
    };

    explicit CExtBarButton(CExtToolControlBar* pBar = NULL, UINT nCmdID = 0, UINT nStyle = 0);
    ~CExtBarButton() override;

    virtual bool CanRepositionCtrl() const;
    virtual void RepositionCtrl();
    virtual CExtToolControlBar* GetBar() const { return m_pBar; }
    virtual void SetBar(CExtToolControlBar* pBar);
    virtual bool IsLargeIcon() const;
    virtual bool IsToolTipEnabled() const;
    virtual bool IsShortcutKeyInToolTip() const;
    virtual UINT GetCmdID(bool bEffective = true) const { return bEffective ? m_nEffectiveCmdID : m_nCmdID; }
    virtual void SetCmdID(UINT nCmdID, bool bEffectiveOnly = false, bool bRedraw = false);
    virtual bool IsSeparatedDropDown() const { return (m_nFlagsB & FB_SEPARATED_DD) != 0; }
    virtual void SetSeparatedDropDown(bool bOn = true);
    // Bit 2 of flags B (the separated drop-down part): the Office 2003 tool
    // bar gradient then draws no frame around the button.
    bool GetNoFrameFlag() const { return (m_nFlagsB & FB_SEPARATED_DD) != 0; }
    virtual bool IsAutoChangeCmdID() const { return (m_nFlagsB & FB_AUTO_CHANGE) != 0; }
    virtual void SetAutoChangeCmdID(bool bOn = true);
    virtual bool IsNoRotateVerticalLayout() const;
    virtual void SetNoRotateVerticalLayout(bool bOn = true);
    virtual bool IsCtrlVisibleVertically() const { return (m_nFlagsB & FB_CTRL_VERT) != 0; }
    virtual void SetCtrlVisibleVertically(bool bOn = true);
    virtual CWnd* CtrlGet() const { return m_pCtrl; }
    virtual void CtrlSet(CWnd* pCtrl, bool bKeepObject = false);
    virtual CWnd* CtrlDetach();
    virtual UINT GetStyle() const { return m_nStyle; }
    virtual void SetStyle(UINT nStyle);
    virtual void ModifyStyle(UINT nAdd, UINT nRemove = 0);
    virtual void OnStyleChanged() {}
    virtual bool IsInvalidateSuppressed() const { return false; }
    virtual void SetPushed(bool bOn = true);
    virtual void ClearPushed() { SetPushed(false); }
    virtual bool IsPushed() const { return (m_nFlagsB & FB_PUSHED) != 0; }
    virtual void SetVertical(bool bOn = true);
    virtual bool IsWrap(int nKind) const;
    virtual void SetWrap(int nKind, bool bOn = true);
    virtual bool IsSeparator() const { return (GetStyle() & TBBS_SEPARATOR) != 0; }
    virtual bool IsDisabled() const { return (GetStyle() & TBBS_DISABLED) != 0; }
    virtual bool IsIndeterminate() const { return (GetStyle() & TBBS_INDETERMINATE) != 0; }
    bool IsEnabled() const { return !IsDisabled(); }
    virtual bool IsHoverWhenDisabled() const;
    virtual bool IsPressed() const { return (GetStyle() & (TBBS_CHECKED | TBBS_PRESSED)) != 0; }
    virtual void SetVisible(bool bOn = true);
    virtual bool IsVisible() const { return (m_nFlagsA & FA_VISIBLE) != 0; }
    virtual void SetHover(bool bOn = true);
    virtual bool IsHover() const { return (m_nFlagsA & FA_HOVER) != 0; }
    virtual CString GetText() const;
    virtual void SetLayoutRect(CDC& dc, const RECT& rc);
    virtual void SetRect(const RECT& rc);
    virtual CRect Rect() const { return m_rc; }
    virtual CRect RectDropDown() const;
    virtual CRect RectWithoutDropDown() const;
    virtual void SetSize(SIZE sz) { m_size = sz; }
    virtual CSize GetSize() const { return m_size; }
    virtual void SetMenu(HMENU hMenu, bool bPopup = true, bool bAutoDestroy = true);
    virtual HMENU GetMenu() const { return m_hMenu; }
    virtual void SetAppendMdiWindowsMenu(bool bOn = true);
    virtual bool IsAppendMdiWindowsMenu() const { return (m_nFlagsB & FB_MDI_LIST) != 0; }
    virtual bool CanTrackMenu() const { return IsAbleToTrackMenu(false); }
    virtual bool IsDropDownArrowShown(bool bCustomize = false) const;
    virtual bool IsAbleToTrackMenu(bool bCustomize = false) const;
    virtual bool GetMenuPopupFlag() const { return (m_nFlagsA & FA_MENU_POPUP) != 0; }
    virtual CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz);
    virtual bool PutToPopupMenu(CExtPopupMenuWnd* pPopup);
    virtual CExtCmdIcon* GetIconPtr() const;
    virtual CWnd* GetCmdTargetWnd() const;
    virtual bool IsHorizontalAppearance() const;
    virtual bool IsVisibleInDC(CDC& dc) const;
    virtual void PaintParentChain(CDC& dc);
    virtual void PaintChildren(CDC& dc, bool bOwnChildren = false);
    virtual void Paint(CDC& dc) { PaintCompound(dc, false, false, false); }
    virtual void PaintCompound(CDC& dc, bool bParentChain, bool bChildren, bool bUnused);
    virtual COLORREF GetPaintColor(CDC& dc);
    virtual bool IsMenuSwitchAllowed() const;
    virtual CExtPopupMenuWnd* CreatePopupMenuObject();
    virtual UINT TrackButtonMenu(int x, int y, bool bSelectAny, bool bKeyboard);
    virtual void OnHover(CPoint point, bool bEnter, bool* pbHandled = NULL);
    virtual void OnHovering(CPoint) {}
    virtual void OnClick(CPoint point, bool bDown);
    virtual bool OnRClick(CPoint) { return false; }
    virtual bool OnDblClick(CPoint point);
    virtual void OnDeliverCmd();
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI);
    virtual int OnHelpHitTest(CPoint point);
    virtual void OnUpdateCmdUI(CWnd* pTarget, bool bDisableIfNoHandler, int nIndex);
    virtual bool IsFocusable() const { return !IsSeparator() && (m_pCtrl == NULL || m_pCtrl->GetSafeHwnd() == NULL); }
    virtual void RedrawButton(bool bUpdateNow = false);
    virtual UINT GetTrackPopupFlags() const;
    virtual bool OnSetCursor(CPoint) { return false; }
    virtual bool IsAncestorOf(const CExtBarButton* pOther, bool bDirectOnly = false) const;
    virtual CExtBarButton* GetParentButton() const { return m_pParentButton; }
    virtual void SetParentButton(CExtBarButton* p) { m_pParentButton = p; }
    virtual int ChildButtonGetCount() const { return (int)m_arrChildren.GetSize(); }
    virtual CExtBarButton* ChildButtonGetAt(int n) const;
    virtual bool ChildButtonSetAt(int n, CExtBarButton* p);
    virtual void ChildButtonInsert(int n, CExtBarButton* p);
    virtual int ChildButtonRemove(int n, int nCount = 1, bool bDelete = true);
    virtual int ChildButtonGetIndexOf(const CExtBarButton* p) const;
    virtual void OnBarNotify() {}
    virtual bool IsNavigable() const;
    virtual CRect RectForNavigation() const { return m_rc; }
    // The bar offers each button its deferred-position batch; a button that
    // moves a window of its own adds it there. Answers the bar.
    virtual CExtToolControlBar* OnDeferCtrlPos(HDWP* pHDWP)
    {
        (void)pHDWP;
        return m_pBar;
    }
    virtual void PaintEx(CDC& dc, int nUnused)
    {
        (void)nUnused;
        PaintCompound(dc, false, false, false);
    }
    // The metrics the layout and the painter use: the fields with their
    // defaults (the orientation is not looked at).
    virtual CRect GetMarginsOuter(bool bHorz) const;
    virtual int GetTextAlignment(bool bHorz) const;
    virtual int GetIconAlignment(bool bHorz) const;
    virtual CRect GetTextMargins(bool bHorz) const;
    virtual CRect GetIconMargins(bool bHorz) const;
    virtual int GetMaxTextWidth(bool bHorz) const;

    // IExtPaintBarButton
    CWnd* PaintButton_GetBar() const override;
    RECT PaintButton_GetRect() const override { return m_rc; }
    bool PaintButton_HasNoFrame() const override;

    // CExtAnimationClient: the theme's parameters for the button; the capture
    // paints the bar's background and the button; a step paints the children too.
    const CExtAnimationParameters* GetAnimationParameters(int nType) override;
    bool StartAnimation(CDC* pDC, const RECT* pRect, bool bStartTimer, int nType) override;
    bool PaintAnimationStep(CDC* pDC) override;

    // The command item of the effective id in the bar's profile, or null.
    CExtCmdItem* GetCmdItem() const;
    // GetIconPtr, or a shared empty icon.
    CExtCmdIcon* GetIconSafe() const;

    CExtToolControlBar* m_pBar;
    CExtBarButton* m_pParentButton;
    CTypedPtrArray<CPtrArray, CExtBarButton*> m_arrChildren;
    UINT m_nCmdID;
    UINT m_nEffectiveCmdID;
    UINT m_nStyle;
    CSize m_size;
    CRect m_rc;
    BYTE m_nFlagsA;
    BYTE m_nFlagsB;
    BYTE m_nFlagsC;
    int m_nIconAlignment;
    int m_nTextAlignment;
    CRect m_rcIconMargins;
    CRect m_rcTextMargins;
    int m_nMaxTextWidth;
    CWnd* m_pCtrl;
    HMENU m_hMenu;

protected:
    // The drop-down part of a separated drop-down button contains the point.
    bool IsPointOnDropDown(CPoint point) const;
    // Size of the drop-down arrow glyph part along the bar.
    static int DropDownExtent(bool bVertical);
    UINT TrackMenuCommon(CExtPopupMenuWnd* pPopup, DWORD dwFlags, bool bAutoChange);
    // Before a button opens its menu: the open menus of every bar close (the
    // tracking flag is kept and returned) and a floating bar's frame comes to the top.
    bool PrepareMenuTracking();
    // The button's index when it may open its menu now (its bar lives, it is not
    // disabled and its menu is not the open one); -1 otherwise.
    int IndexIfMenuMayOpen() const;
    // The button's bar is inert: its buttons ignore hover, clicks and menus.
    bool IsOnInertBar() const;
    // The bar's site when the button is on a live bar whose theme animates the
    // event; else null.
    CExtAnimationSite* AnimationSiteFor(int nEvent);
};

/////////////////////////////////////////////////////////////////////////////
// The chevron: the last button of a docked bar

class CExtBarContentExpandButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarContentExpandButton)
public:
    enum : UINT
    {
        CMD_ID = 0xFFFFFFBE
    };
    explicit CExtBarContentExpandButton(CExtToolControlBar* pBar = NULL);
    ~CExtBarContentExpandButton() override;

    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    bool PutToPopupMenu(CExtPopupMenuWnd*) override { return false; }
    void PaintCompound(CDC& dc, bool bParentChain, bool bChildren, bool bUnused) override;
    UINT TrackButtonMenu(int x, int y, bool bSelectAny, bool bKeyboard) override;
    void OnHover(CPoint point, bool bEnter, bool* pbHandled = NULL) override;
    void OnClick(CPoint point, bool bDown) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
    bool IsFocusable() const override { return false; }
    UINT GetTrackPopupFlags() const override;
    bool IsAbleToTrackMenu(bool = false) const override { return true; }

    bool IsNotNeeded() const { return (m_nChevronFlags & 1) != 0; }
    void SetNotNeeded(bool bOn) { m_nChevronFlags = (BYTE)(bOn ? (m_nChevronFlags | 1) : (m_nChevronFlags & ~1)); }
    const CTypedPtrArray<CPtrArray, CExtBarButton*>& GetHiddenButtons() const { return m_arrHidden; }

    BYTE m_nChevronFlags;
    CTypedPtrArray<CPtrArray, CExtBarButton*> m_arrHidden;
};

/////////////////////////////////////////////////////////////////////////////
// CExtToolControlBar

class CExtToolControlBar : public CExtControlBar
{
    DECLARE_DYNCREATE(CExtToolControlBar)
public:
    // m_nBarFlags
    enum : BYTE
    {
        TBF_BARS_LIST = 0x01,
        TBF_PANEL = 0x02,
        // Read by the themes: the dock site gives the bar no themed bar
        // background (no class sets it).
        TBF_NO_SITE_BKGND = 0x04,
        TBF_DD_HOT = 0x10
    };
    // m_nLayoutFlags
    enum : BYTE
    {
        LF_CHANGED = 0x01,
        LF_NESTED = 0x02
    };
    enum : UINT
    {
        ID_TIMER_HOVER = 9950
    };

    class CExtToolControlBarCmdUI : public CCmdUI
    {
    public:
        void Enable(BOOL bOn = TRUE) override;
        void SetCheck(int nCheck = 1) override;
        void SetRadio(BOOL bOn = TRUE) override { SetCheck(bOn ? 1 : 0); }
        void SetText(LPCTSTR) override {}
    };

    CExtToolControlBar();
    ~CExtToolControlBar() override;

    // ---- platform operations ----
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    // The bar's client background with its row parts, as under the buttons.
    virtual void PaintBarBackground(CDC& dc);
    DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout) override;

    // ---- control bar operations ----
    bool IsFixedMode() const override { return true; }
    bool IsButtonBar() const override { return !IsPanelMode(); }
    // Moved live: the bar itself follows the pointer, docking and floating as it goes.
    bool IsShowContentWhenDragging() const override { return true; }
    // The tool bar's place in its dock row, kept by the outer dock bar's
    // layout and saved with the dock state.
    DockRowPosition* GetDockRowPosition() override { return &m_rowPosition; }
    void ApplyDockRowPosition(DockRowPosition* pPos) override { m_rowPosition = *pPos; }
    void ResetDockRowPosition() override { m_rowPosition.Reset(); }
    void RecalcParentFrameLayout() override;
    void SetCursorForPoint(CPoint ptClient) override;
    int HelpHitTest(CPoint point) override;
    bool OnMouseMoveStep(UINT nFlags, CPoint point) override;
    int PaintBar_GetKind() const override;
    BYTE PaintBar_GetOptions() const override { return m_nBarOptions; }
    BYTE PaintBar_GetState() const override { return m_nBarFlags; }
    int PaintBar_GetTrackedButton() const override;

    // ---- the tool bar's own interface ----
    virtual bool QueryBarMetrics();
    virtual void RemoveAllButtons();
    virtual int GetButtonsCount() const { return (int)m_arrButtons.GetSize(); }
    virtual void RedrawBar();
    virtual bool LoadToolBar(UINT nIDResource, COLORREF clrTransparent = (COLORREF)-1);
    virtual bool InsertButton(int nPos = -1, UINT nCmdID = 0, bool bRecalc = true);
    virtual bool InsertSpecButton(int nPos, CExtBarButton* pButton, bool bRecalc = true);
    virtual bool RemoveButton(int nPos, bool bRecalc = true);
    virtual bool OnQueryHoverWhenDisabled(const CExtBarButton*) const { return true; }
    virtual bool SetButtons(const UINT* pIds = NULL, int nCount = 0);
    virtual void GetItemRect(int nIndex, LPRECT pRect) const;
    virtual bool DeferCtrlPositions(HDWP* pHDWP = NULL);
    virtual void NotifyButtons();
    virtual bool GetLargeIconsOption() const { return g_bLargeIcons; }
    virtual bool GetToolTipsOption() const { return g_bShowToolTips; }
    virtual bool GetShortcutInTipsOption() const { return g_bShowShortcutInTips; }
    virtual CExtBarButton* OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle = 0);
    virtual CExtBarContentExpandButton* OnCreateBarRightBtn();
    virtual COLORREF OnQueryButtonPaintColor(CDC&, const CExtBarButton*) { return (COLORREF)-1; }
    virtual bool TrackButtonMenuAt(int nIndex, bool bSelectAny = false, bool bPost = false, bool bKeyboard = false);
    virtual int NavigateButtons(int nKey, int nIndex);
    virtual bool IsNavigationKeyAllowed(int, int) const { return true; }
    virtual bool CollectNavigableButtons(CArray<CExtBarButton*, CExtBarButton*>& arr);
    virtual bool IsButtonNavigableByKey(const CExtBarButton*, int) const { return false; }
    virtual CExtBarButton* GetButton(int nIndex) const;
    virtual void InvalidateButton(int nIndex);
    // The look paints the themed bar background (and the chevron's tail with it).
    bool IsThemedChevronBackground();
    bool ShowHoverButtonTip(CPoint ptClient);
    virtual void UpdateButtonCmdUI(int nIndex);
    virtual void NormalizeHoverPoint(CPoint& pt);
    virtual bool UpdateHover(int x, int y, bool bUpdateNow);
    // CExtAnimationSite: a finished fade refreshes the hover from the pointer.
    void OnAnimationTimerStopped(UINT nTimerId) override;
    virtual bool OnQueryRtlLayout() const { return false; }
    virtual bool OnQueryRtlButtonOrder() const { return false; }
    virtual void RecalcPositions();
    void StretchRowSeparators(int nPlace, bool bHorz);
    void MirrorSegments(int nPlace, const CArray<bool, bool>& arrShown, CArray<CRect, CRect&>& arrRect, int nClientWidth,
                        int nWrapKind);
    virtual void OnFrameLayoutChanging() {}
    virtual void CalcBarInsets(RECT& rc, bool bHorz) const;
    virtual CSize CalcLayout(DWORD nMode, int nLength = -1);
    virtual CSize CalcSize(bool bVert);
    virtual void SizeToolBar(int nLength, bool bVert);
    virtual int WrapToolBarVertically(int nHeight);
    virtual int WrapToolBar(int nWidth, int nHeight = 32767);
    virtual CSize GetDefaultButtonSize() const { return CSize(23, 22); }
    virtual bool IsChevronMenuDetailed() const { return true; }
    virtual void OnBeforePopupMenuTracking() {}
    virtual void LockCtrlReposition() { ++m_nCtrlLock; }
    virtual void UnlockCtrlReposition() { --m_nCtrlLock; }
    virtual bool IsCtrlRepositionLocked() const { return m_nCtrlLock != 0; }
    virtual bool CanRepositionButtonCtrl(const CExtBarButton*) const { return m_nCtrlLock == 0; }
    virtual void RepositionCtrls();
    virtual bool IsAltLayoutMode() const;
    virtual bool IsMenuBarMode() const { return false; }
    virtual bool IsHoverDuringMenuTracking() const { return false; }
    virtual CFont* GetBarFont(bool bVertical, bool bQuery = true);
    virtual int HitTest(CPoint point);
    virtual bool OnQueryMenuSwitch(const CExtBarButton*) const { return true; }
    virtual bool OnButtonDeliverCmd(CExtBarButton*) { return false; }
    virtual bool HandleMouseMove(UINT nFlags, CPoint point);
    CSize CalcMinDockedSize(bool bHorz) override;
    bool IsBarLayoutChanged() const override { return (m_nLayoutFlags & LF_CHANGED) != 0; }
    // The frame-layout request: the control bar's, then the positions.
    virtual void RequestFrameLayout();

    // ---- non-virtual operations ----
    // The row parts of the bar when the theme wants row backgrounds (false
    // otherwise): each row of wrapped buttons across the client, collected
    // into pParts and painted into pDC (either may be null) with the index of
    // the button where the row ends, the button count for the last row.
    bool CollectRowBackgroundParts(CExtControlBar::BarBackgroundParts* pParts, CDC* pDC);
    int HitTestEx(CPoint point, UINT nStyleRequired, UINT nStyleExcluded, bool bNearest);
    int CommandToIndex(UINT nCmdID) const;
    UINT GetButtonID(int nIndex) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    int GetButtonIndex(const CExtBarButton* pButton) const;
    bool IsChevronAt(int nIndex) const;
    bool SetButtonCtrl(int nIndex, CWnd* pCtrl, bool bKeepObject = false);
    void SetButtonAppendMdiWindowsMenu(int nIndex, bool bOn);
    bool SetButtonMenu(int nIndex, HMENU hMenu, bool bPopup = true, bool bAutoDestroy = true, bool bRecalc = true);
    int GetNextNavigableButton(int nIndex, bool bForward, bool bSkipDisabled) const;
    int MnemonicToIndex(TCHAR ch) const;
    void SetMenuTrackingButton(int nIndex);
    int GetMenuTrackingButton() const { return m_nMenuTrackingIndex; }
    int GetHoverButton() const { return m_nHoverIndex; }
    // The bar's option byte (IExtPaintBar's PB_OPT_ bits: bit 1 no row
    // background, bit 2 forced row backgrounds, bit 3 frame and background
    // not the theme's); none is set by the tool bar itself.
    BYTE m_nBarOptions = 0;
    int GetPressedButton() const { return m_nPressedIndex; }
    CExtBarContentExpandButton* GetRightButton() const { return m_pRightBtn; }
    bool IsPanelMode() const { return (m_nBarFlags & TBF_PANEL) != 0; }
    bool IsVerticalLayout() const;
    bool IsHorizontalBar() const;
    // Index of the wrap flags for the current state: 0 docked horizontally, 1 vertically, 2 floating.
    int GetLayoutKind() const;
    // Not TBBS_HIDDEN; a separator only when last or followed by an unhidden button.
    bool IsEligible(int nIndex) const;
    // Whether the bar window still exists and holds the button at the index.
    bool IsButtonStillAt(HWND hWndBar, const CExtBarButton* pButton, int nIndex) const;
    // The window that receives the bar's commands: the owner, else the parent.
    CWnd* GetCmdTarget() const;

    static void CancelAllMenuTracking();
    static int HelpModeLoop(CExtToolControlBar* pBar);
    static bool PaintTrackedButtonInMenu(LPARAM lCookie, CDC& dc, const CExtPopupBaseWnd& popup, const RECT& rcOwner,
                                         int nCombineSide);

    static bool g_bLargeIcons, g_bShowToolTips, g_bShowShortcutInTips;
    // The menu tracking of the calling UI thread's bars (menus belong to the
    // thread that opens them; the CAN monitor frames run threads of their own).
    static thread_local bool g_bMenuTracking;
    static thread_local CExtBarButton* g_pTrackingMenuButton;
    static thread_local bool g_bMenuExpandedMode;
    static bool g_bHelpModeLoop;
    static UINT g_nMsgTrackButtonMenu;
    static UINT g_nMsgContinueTrackMenu;

    CExtBarContentExpandButton* m_pRightBtn;
    CTypedPtrArray<CPtrArray, CExtBarButton*> m_arrButtons;
    BYTE m_nBarFlags;
    CPoint m_ptLastHover;
    BYTE m_nLayoutFlags;
    int m_nMenuTrackingIndex;
    int m_nPressedIndex;
    int m_nHoverIndex;
    int m_nCtrlLock;
    bool m_bHoverHandled;
    // Set while the hover is being changed: stopping a fade from there must
    // not start another hover update.
    bool m_bHoverUpdating;

protected:
    DockRowPosition m_rowPosition;

    void OnBarLButtonDownTb(UINT nFlags, CPoint point);
    void OnBarLButtonUpTb(UINT nFlags, CPoint point);
    // A pressed or hovered button takes the release; otherwise the bar's.
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    void OnBarLButtonDblClkTb(UINT nFlags, CPoint point);
    bool OnBarRButtonUpTb(UINT nFlags, CPoint point);
    void OnBarCancelModeTb();
    void OnHoverTimer();
    LRESULT OnTrackButtonMenuMsgTb(WPARAM wParam, LPARAM lParam);
    // Paints the separator at nIndex (DoPaint step).
    void PaintSeparatorAt(CDC& dc, int nIndex, const CRect& rcClient, bool bHorzBar);
    bool IsBusy() const { return (m_nTrackFlags & 0x07) != 0; }
    bool NormalizeInsertPos(int& nPos) const;
    // The button a "track button menu" request names, when the request may act:
    // the target window is enabled and the bar has buttons. *pbBadIndex tells an
    // index outside the array.
    CExtBarButton* ButtonOfTrackRequest(CWnd* pMustBeEnabled, WPARAM wParam, bool* pbBadIndex);
    DECLARE_MESSAGE_MAP()
};
