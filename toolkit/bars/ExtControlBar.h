// The toolkit's dockable, resizable control bar and the buttons of its
// caption. A bar lives in a dock bar of a frame side, in a floating mini
// frame, inside a dynamic container, or standalone inside any other window
// (a dialog, a plain window). Its look comes from the current theme.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <afxwin.h>
#include <afxext.h>

#include "toolkit/core/ExtAnimation.h"
#include "toolkit/core/ExtPmBridge.h"
#include "toolkit/paint/ExtPaintBarInfo.h"

class CExtPaintManager;
class CExtPopupMenuWnd;
class CExtMiniDockFrameWnd;
class CExtDynControlBar;
class CExtDockBar;
class CExtControlBar;
class CExtToolControlBar;

/////////////////////////////////////////////////////////////////////////////
// Caption buttons

// IExtPaintNcButton: the themes live in a library below the bars and may not
// call up into it; they read the button only through this interface.
class CExtBarNcAreaButton : public CObject, public IExtPaintNcButton
{
    DECLARE_DYNCREATE(CExtBarNcAreaButton)
public:
    enum e_state_t
    {
        HOVER = 0x01,
        PRESSED = 0x02,
        DISABLED = 0x04,
        FOREIGN_DC = 0x08
    };

    explicit CExtBarNcAreaButton(CExtControlBar* pBar = NULL);
    virtual ~CExtBarNcAreaButton();

    virtual void OnNcDestroy(); // deletes the button
    virtual void OnNcAreaReposition(CExtBarNcAreaButton* pPrevVisible);
    virtual bool OnQueryVisibility();
    virtual void OnNcAreaDraw(CDC& dc);
    virtual UINT OnNcAreaHitTest(CPoint point); // window-relative point
    virtual HCURSOR OnNcAreaQueryCursor(CPoint point);
    virtual bool OnNcAreaClicked(CPoint point);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI);

    // Caption of the bar (or of its floating frame) in window coordinates.
    bool GetBarNcAreaInfo(LPRECT pRectCaption = NULL, LPRECT pRectWnd = NULL, bool* pbCaptionAtTop = NULL,
                          bool* pbWithText = NULL) const;
    bool IsBarActive() const;
    void NcDrawDefault(CDC& dc, int nGlyph);
    INT_PTR FillToolInfo(TOOLINFO* pTI, LPCTSTR lpszText);
    void PaintIntoDC(CDC& dc, CWnd* pWnd, const RECT& rc);

    CExtControlBar* GetBar() const { return m_pBar; }
    const CRect& GetRect() const { return m_rc; }
    void SetRect(const RECT& rc) { m_rc = rc; }
    bool IsHover() const { return (m_nStateFlags & HOVER) != 0; }
    bool IsPressed() const { return (m_nStateFlags & PRESSED) != 0; }
    bool IsDisabled() const { return (m_nStateFlags & DISABLED) != 0; }
    void SetDisabled(bool bDisabled);
    void ClearTracking() { m_nStateFlags &= (BYTE) ~(HOVER | PRESSED); }
    bool IsBarFixedMode() const;
    bool IsBarFloating() const;
    bool PaintNcButton_IsBarFixedMode() const override { return IsBarFixedMode(); }
    RECT PaintNcButton_GetRect() const override { return m_rc; }

    CExtControlBar* m_pBar;
    CRect m_rc;
    BYTE m_nStateFlags;

protected:
    // Base layout shared by the kinds.
    void DoReposition(CExtBarNcAreaButton* pPrevVisible);
    // Hover and pressed state for the point: 0 inside, 1 outside.
    UINT DoHitTest(CPoint point);
    bool BaseVisibility();
};

class CExtBarNcAreaButtonClose : public CExtBarNcAreaButton
{
    DECLARE_DYNCREATE(CExtBarNcAreaButtonClose)
public:
    explicit CExtBarNcAreaButtonClose(CExtControlBar* pBar = NULL) : CExtBarNcAreaButton(pBar) {}
    bool OnQueryVisibility() override;
    void OnNcAreaDraw(CDC& dc) override;
    UINT OnNcAreaHitTest(CPoint point) override;
    bool OnNcAreaClicked(CPoint point) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
};

class CExtBarNcAreaButtonMenu : public CExtBarNcAreaButton
{
    DECLARE_DYNCREATE(CExtBarNcAreaButtonMenu)
public:
    explicit CExtBarNcAreaButtonMenu(CExtControlBar* pBar = NULL) : CExtBarNcAreaButton(pBar) {}
    bool OnQueryVisibility() override;
    void OnNcAreaDraw(CDC& dc) override;
    UINT OnNcAreaHitTest(CPoint point) override;
    bool OnNcAreaClicked(CPoint point) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
};

/////////////////////////////////////////////////////////////////////////////
// CExtControlBar

// IExtPaintBar: the themes live in a library below the bars and may not call
// up into it; they read the bar only through this interface.
class CExtControlBar : public CControlBar, public CExtMouseCaptureSink, public CExtAnimationSite, public IExtPaintBar
{
    DECLARE_DYNCREATE(CExtControlBar)
public:
    // Records sent by address in WPARAM with the registered messages.
    struct FocusChangingQueryData
    {
        int m_nResult; // 1: allowed
        CExtControlBar* m_pBar;
        HWND m_hWndNewFocus;
        FocusChangingQueryData(CExtControlBar* pBar, HWND hWnd) : m_nResult(1), m_pBar(pBar), m_hWndNewFocus(hWnd) {}
    };
    struct CustomNcAreaQueryData
    {
        DWORD m_dwFlags; // bit 0: handled
        CDC* m_pDC;      // null while measuring
        CExtControlBar* m_pBar;
        CustomNcAreaQueryData(CExtControlBar* pBar, CDC* pDC) : m_dwFlags(0), m_pDC(pDC), m_pBar(pBar) {}
        bool IsHandled() const { return (m_dwFlags & 1) != 0; }
        void SetHandled() { m_dwFlags |= 1; }
        bool Notify(); // sends the query; true when a receiver handled it
    };
    struct RepositionCalcEffectData
    {
        int m_nMode;
        CWnd* m_pWndParent;
        int m_nIdFirst, m_nIdLast, m_nIdLeftOver;
        RECT m_rcLayout;
        RECT m_rcParam;
        BYTE m_nFlags; // bit 0: stretch
    };
    struct DrawTrackedAreaData
    {
        enum e_kind_t
        {
            SPLITTER_TRACKER = 0,
            FILLED_AREA = 1,
            DRAG_OUTLINE = 2
        };
        CExtControlBar* m_pBar;
        CDC& m_dc;
        int m_nKind;
        RECT m_rc;
        BYTE m_nFlags; // bit 0: erase; bit 1: handled by the receiver
        DrawTrackedAreaData(CExtControlBar* pBar, CDC& dc, int nKind, const RECT& rc, bool bErase)
            : m_pBar(pBar), m_dc(dc), m_nKind(nKind), m_rc(rc), m_nFlags((BYTE)(bErase ? 1 : 0))
        {}
        // Asks the bar's frame; unless it handled the drawing, paints with
        // the halftone brush (XOR, so the same call with erase removes it).
        void Notify();
    };
    class POPUP_MENU_EVENT_DATA
    {
    public:
        POPUP_MENU_EVENT_DATA(SHORT nType, CExtPopupMenuWnd* pMenu, CWnd* pWndSrc, CPoint ptScreen, UINT nMsgID,
                              CObject* pObjectSrc);
        virtual ~POPUP_MENU_EVENT_DATA() {}
        virtual bool IsBarsListMenuEvent() const;
        virtual bool NotifyTarget(bool bAfterConstruction);

        SHORT m_nHelperNotificationType;
        CExtPopupMenuWnd* m_pPopupMenuWnd;
        CWnd* m_pWndEventSrc;
        UINT m_nMsgID;
        CObject* m_pObjectSrc;
        CWnd* m_pWndInitialTarget;
        BYTE m_nFlags; // bit 0: after construction
        CPoint m_ptScreen;
    };
    // A bar's place in its row of an outer dock bar, kept across layouts
    // (and runs, through the dock state); tool bars keep one.
    struct DockRowPosition
    {
        int m_nOrder = 0;         // priority in the row, 1 highest; 0 not assigned (empty)
        RECT m_rc = {0, 0, 0, 0}; // remembered place, dock bar client coordinates
        int m_nWidth = 0;         // remembered lengths to get back when there is room
        int m_nHeight = 0;
        DWORD m_dwFlags = 1;
        bool IsEmpty() const { return m_nOrder == 0; }
        void Reset() { *this = DockRowPosition(); }
    };

    // Dock-state records: the state of one frame, one resizable bar (with the
    // bars nested in a container) and one fixed toolkit bar.
    class InternalDockStateSite;
    class InternalDockStateBar;
    struct OuterItemData_t
    {
        DWORD nBarID = AFX_IDW_DOCKBAR_FLOAT;
        POINT ptFloating = {0, 0};
        SIZE sizeHorz = {200, 200}, sizeVert = {200, 200}, sizeFloat = {200, 200};
        DockRowPosition rowPos; // reset when the bar keeps none
        DWORD dwFlags = 0;      // bit 0 floating, bit 1 visible
        void Serialize(CArchive& ar);
    };

    // One drag-tracking record (the current one and the candidate one).
    class InternalDraggingState_t
    {
    public:
        InternalDraggingState_t();
        virtual ~InternalDraggingState_t() {}
        void Reset(bool bEmpty);
        void Assign(const InternalDraggingState_t& other);
        bool operator==(const InternalDraggingState_t& other) const;
        bool operator!=(const InternalDraggingState_t& other) const { return !(*this == other); }
        void SetTarget(CExtControlBar* pBar) { m_pBarTarget = pBar; }
        bool IsEmpty() const { return (m_nFlags & 1) != 0; }
        void DrawOutline(bool bErase);
        void MoveFloatingBarTo(int x, int y);
        // The drop target for the cursor (screen): resizable bars get a
        // position code and rectangle; fixed bars are moved at once.
        void CalcDropTarget(int x, int y, bool bForceFloat);
        void CalcFixedDropTarget(int x, int y, bool bForceFloat);
        bool DockFixedBarIntoZone(int x, int y, CDockBar* pDockBar);
        void MoveFixedBarAlongRow(CExtDockBar* pDockBar, int nOffset);

        BYTE m_nFlags;     // bit 0: empty; bit 1: foreign target
        int m_nDropType;   // 13: no change
        int m_nCursorKind; // 1 west-east, 2 north-south, 0 other
        int m_nCircleNo;
        RECT m_rcDrop; // screen
        CExtControlBar* m_pBarDragged;
        CExtControlBar* m_pBarTarget;
    };

    // The row backgrounds of the tool bar behind a window that the bar hosts
    // in a floating frame, for the themes to paint under that window. Its
    // operations are defined with the tool bars (toolkit/toolbars), whose rows
    // it collects.
    class BarBackgroundParts : public IExtPaintBarBackgroundParts
    {
    public:
        BarBackgroundParts();
        ~BarBackgroundParts() override;
        // Walks from the window up to the tool bar that hosts it in a
        // floating frame and collects the bar's row parts.
        bool Collect(HWND hWnd) override;
        // From the bar's client coordinates into the window's client
        // coordinates, or relative to its window rectangle.
        void ToClientCoords() override;
        void ToWindowCoords() override;
        // The theme's PaintDockerBkgnd for each part that meets the clipping.
        void Paint(CDC* pDC) override;
        void Reset() override;

        CArray<RECT, RECT> m_arrRects;     // bar client coordinates until converted
        CArray<int, int> m_arrPartIndices; // the button index at which each row ends
        CExtToolControlBar* m_pBar;
        CExtMiniDockFrameWnd* m_pFrame;
        HWND m_hWnd; // the window the parts were collected for
    };

    CExtControlBar();
    ~CExtControlBar() override;
    // The bar takes the mouse capture through its capture sink.
    using CExtMouseCaptureSink::SetCapture;
    HWND SetCapture() { return SetCapture(m_hWnd); }

    // ---- platform operations ----
    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    void DelayShow(BOOL bShow) override;

protected:
    void PreSubclassWindow() override;

public:
    // ---- the bar's own virtual interface ----
    virtual bool AppendToBarsPopupMenu(CExtPopupMenuWnd* pMenu);
    virtual int GetGripperWidthAtLeft() const { return m_nSideGripperSize; }
    virtual void SetGripperWidthAtLeft(int n) { m_nSideGripperSize = n; }
    virtual int GetCaptionHeightAtTop() const { return m_nTopCaptionSize; }
    virtual void SetCaptionHeightAtTop(int n) { m_nTopCaptionSize = n; }
    virtual int GetSeparatorWidth() const { return m_nSplitterWidth; }
    virtual void SetSeparatorWidth(int n) { m_nSplitterWidth = n; }
    virtual int GetSeparatorHeight() const { return m_nSplitterHeight; }
    virtual void SetSeparatorHeight(int n) { m_nSplitterHeight = n; }
    virtual bool IsCustomNcAreaQueryEnabled() const { return g_bAskFrameForNcMetrics; }
    virtual CRect GetNcGripperRect() const { return m_rcCaptionRect; }
    virtual void SetNcGripperRect(const RECT& rc) { m_rcCaptionRect = rc; }
    virtual CRect GetNcRowResizerRect() const { return m_rcSplitterRow; }
    virtual void SetNcRowResizerRect(const RECT& rc) { m_rcSplitterRow = rc; }
    virtual CRect GetNcNextSplitterRect() const { return m_rcSplitterNext; }
    virtual void SetNcNextSplitterRect(const RECT& rc) { m_rcSplitterNext = rc; }
    virtual CRect GetNcPrevSplitterRect() const { return m_rcSplitterPrev; }
    virtual void SetNcPrevSplitterRect(const RECT& rc) { m_rcSplitterPrev = rc; }
    virtual bool IsBarWithFocus() const { return (m_nNcFlags & 1) != 0; }
    virtual void OnDockStateSerialized(bool) {}
    virtual BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID = AFX_IDW_DIALOGBAR,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY
                                        | CBRS_SIZE_DYNAMIC | CBRS_HIDE_INPLACE);
    virtual bool IsBarInPrintPreview() const;
    virtual bool EnsureVisible();
    virtual void RedrawNcArea();
    virtual void OnFlashCaptionTimer();
    virtual bool FlashCaptionIsInProgress(bool* pbHighlight = NULL) const;
    virtual bool FlashCaption(int nCount, int nStepMs, COLORREF clrText = (COLORREF)-1,
                              COLORREF clrBack = (COLORREF)-1);
    virtual bool IsFixedMode() const { return (m_bFixedSize & 1) != 0; }
    virtual bool IsFixedDockStyle() const { return IsFixedMode(); }
    // Called by bars that handle a left press themselves (the tool bars) before
    // they act on it; the point is in client coordinates.
    virtual void OnLeftPressStarting(UINT, CPoint) {}
    virtual bool IsBarWithGripper(bool* pbCaptionAtTop = NULL, bool* pbWithText = NULL) const;
    virtual void ShowBar(BOOL bShow, BOOL bDelay = FALSE);
    virtual void DoPaintNC(CDC* pDC);
    virtual void DoEraseBkgnd(CDC* pDC);
    virtual CWnd* GetCaptionButtonTipWnd();
    virtual void ShowCaptionButtonTip(CWnd* pTipWnd, const RECT& rcScreen, LPCTSTR lpszText);
    void HideCaptionButtonTip();
    // Shows the tip of the caption button under the point (screen) in the
    // toolkit's tip window; nothing without a tip window or a button there.
    void ShowCaptionButtonTipAt(CPoint ptScreen);
    virtual bool IsRowFiller() const { return false; }
    virtual int GetMinimalWidth() const;
    virtual int GetMinimalHeight() const;
    virtual CSize GetMinimalFloatingSize() const { return CSize(80, 60); }
    virtual CSize GetMinimalSize() const { return CSize(GetMinimalWidth(), GetMinimalHeight()); }
    virtual DockRowPosition* GetDockRowPosition() { return NULL; }
    virtual void ApplyDockRowPosition(DockRowPosition*) {}
    virtual int RecalcDockRowPosition();
    virtual void ResetDockRowPosition() {}
    virtual bool IsRowExtentEqualized() const { return false; }
    virtual void RecalcParentFrameLayout();
    virtual void RecalcNcArea();
    virtual bool IsShowContentWhenDragging() const { return false; }
    virtual bool IsShowContentWhenRowResizing() const { return IsShowContentWhenDragging(); }
    virtual bool IsShowContentWhenRowRecalcing() const { return IsShowContentWhenDragging(); }
    virtual void RepositionChildWindow(int cx = -1, int cy = -1, bool bRedraw = true);
    virtual bool IsRowResizingEnabled() const { return !g_bBarsFrozen; }
    virtual bool IsRowResizing() const { return (m_nTrackFlags & 0x01) != 0; }
    virtual void StartRowResizing();
    virtual void StopRowResizing(bool bCancel);
    virtual void UpdateRowResizing();
    virtual bool IsRowRecalcingEnabled() const { return !g_bBarsFrozen; }
    virtual bool IsRowRecalcing() const { return (m_nTrackFlags & 0x02) != 0; }
    virtual void StartRowRecalcing();
    virtual void StopRowRecalcing(bool bCancel);
    virtual void UpdateRowRecalcing();
    virtual bool CanRecalcWithNext();
    virtual bool CanRecalcWithPrev();
    virtual void DrawRowResizingTracker(bool bErase);
    virtual void DrawRowRecalcingTracker(bool bErase);
    virtual bool DockBesideBar(CExtControlBar* pBarNew, UINT nSide, int nPercent);
    virtual bool ApplyDraggingTarget(InternalDraggingState_t& state, bool bFinal);
    virtual bool IsDraggingEnabled() const { return !g_bBarsFrozen; }
    virtual int GetLayoutEventInProgress() const { return m_nPendingLayoutEvent; }
    virtual void OnBarLayoutEvent(CExtControlBar* pBar, int nEvent, bool bStart, bool bFinal);
    virtual void BroadcastLayoutEvent(CExtControlBar* pBar, int nEvent, bool bStart, bool bFinal);
    virtual void NotifyLayoutEvent(CExtControlBar* pBar, int nEvent, bool bStart, bool bFinal)
    {
        BroadcastLayoutEvent(pBar, nEvent, bStart, bFinal);
    }
    virtual void StartDragging(CPoint ptScreen, CPoint ptGrab, int nThresholdX = 1, int nThresholdY = 1);
    virtual void StopDragging(bool bCancel);
    virtual void UpdateDraggingState(CPoint ptScreen, bool bForceFloat);
    virtual void OnStartDraggingStatus();
    virtual void OnStopDraggingStatus(InternalDraggingState_t& stateCurrent, InternalDraggingState_t& stateCandidate,
                                      bool bCancel);
    virtual void SetCursorForPoint(CPoint ptClient);
    virtual void GetNcSplitterVisibility(bool* pbLeft, bool* pbTop, bool* pbRight, bool* pbBottom);
    virtual void AdjustRowOnShowHide();
    virtual void DistributeRowSpaceOnShowHide();
    virtual void RestoreFrameFocus();
    virtual void OnFloatingFrameActivate(bool) {}
    virtual bool IsBringToTopSuppressed() const { return false; }
    virtual bool IsInnerDockingEnabled() const { return true; }
    virtual bool QueryDynamicDockingAllowed(void*) const { return false; }
    virtual bool CanDockWithBar(CExtControlBar*) const { return true; }
    virtual CExtDynControlBar* GetParentDynControlBar() const;
    virtual void ToggleBarVisibility(bool bOnlyShow);
    virtual void UpdateBarCmdUI(CCmdUI* pCmdUI, bool bAlways);
    virtual CExtMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle);
    virtual int GetExtraState() const { return m_nUserState; }
    virtual void SetExtraState(int n) { m_nUserState = n; }
    virtual void ToggleDocking();
    virtual void FloatControlBar(int x, int y, DWORD dwStyle = CBRS_ALIGN_TOP);
    virtual bool DockControlBarAtSide(UINT nDockBarID, bool bInnermost, CFrameWnd* pFrame = NULL,
                                      bool bRecalcLayout = true);
    virtual bool DockControlBarBesideBar(int nPercent, CExtControlBar* pBarTarget, UINT nSide,
                                         bool bRecalcLayout = true);
    virtual bool DockControlBarLTRB(CExtControlBar* pBar, bool bAlong, bool bBefore, CFrameWnd* pFrame = NULL,
                                    bool bRecalcLayout = true);
    virtual bool DockControlBarIntoRow(UINT nDockBarID, UINT nCircleNo, CFrameWnd* pFrame = NULL,
                                       bool bRecalcLayout = true);
    virtual bool OnCustomQuery(LPARAM, LPARAM, LPARAM, LPARAM) { return false; }
    virtual bool IsFloatToggleEnabled() const { return !g_bBarsFrozen; }
    virtual bool IsMenuButtonVisibleEnabled() const { return !g_bBarsFrozen; }
    virtual bool IsCloseButtonVisibleEnabled() const { return !g_bBarsFrozen; }
    virtual void GetBarCaptionText(CString& strText) const;
    virtual void AdjustCaptionTextRect(RECT& rc);
    virtual bool OnNcAreaButtonTracked(CExtBarNcAreaButton*, CPoint, CExtControlBar*) { return false; }
    virtual void OnNcAreaButtonTrackFinished(CExtBarNcAreaButton*, CPoint, CExtControlBar*) {}
    virtual bool OnQueryNcAreaButtonVisibility(bool*, CExtBarNcAreaButton*, CExtControlBar*) { return false; }
    virtual bool OnNcAreaButtonDraw(CDC&, CExtBarNcAreaButton*, CExtControlBar*) { return false; }
    virtual bool OnNcAreaButtonHitTest(UINT*, CPoint, CExtBarNcAreaButton*, CExtControlBar*) { return false; }
    virtual bool OnNcAreaButtonQueryCursor(HCURSOR*, CPoint, CExtBarNcAreaButton*, CExtControlBar*) { return false; }
    virtual bool OnNcAreaButtonReposition(CExtBarNcAreaButton*, CExtBarNcAreaButton*, CExtControlBar*) { return false; }
    virtual bool OnNcAreaButtonToolHitTest(INT_PTR*, CPoint, TOOLINFO*, CExtBarNcAreaButton*, CExtControlBar*)
    {
        return false;
    }
    virtual void InitNcAreaButtons();
    virtual void RepositionNcAreaButtons();
    virtual bool IsBarInActiveWindow() const;
    virtual int HelpHitTest(CPoint) { return -1; }
    virtual bool OnMouseMoveStep(UINT nFlags, CPoint point);
    virtual bool GetShowRequestFlag() const { return (m_nShowRequestBits & 1) != 0; }
    virtual void SetShowRequestFlag(bool b)
    {
        m_nShowRequestBits = (BYTE)(b ? (m_nShowRequestBits | 1) : (m_nShowRequestBits & ~1));
    }
    // The smallest useful docked size.
    virtual CSize CalcMinDockedSize(bool) { return GetMinimalSize(); }
    // Whether the last layout changed the bar's wrapping.
    virtual bool IsBarLayoutChanged() const { return false; }
    // A bar made of buttons (the tool bars).
    virtual bool IsButtonBar() const { return false; }
    // The buttons of an inert bar ignore hover, clicks and menus.
    virtual bool IsInertBar() const { return false; }

    // ---- the paint interface the themes see ----
    int PaintBar_GetKind() const override { return PB_CONTROL_BAR; }
    bool PaintBar_IsTransparent() const override { return false; }
    HWND PaintBar_GetDockSite() const override;
    HWND PaintBar_GetDockBar() const override;
    bool PaintBar_IsFloating() const override { return IsFloating(); }
    bool PaintBar_IsDockedHorizontally() const override { return IsDockedHorizontally(); }
    bool PaintBar_IsDockedVertically() const override { return IsDockedVertically(); }
    BYTE PaintBar_GetOptions() const override { return 0; }
    DWORD PaintBar_GetBarStyle() const override { return m_dwStyle; }

    // ---- animation site and bridge ----
    HWND GetAnimationSiteWindow() const override { return m_hWnd; }
    void OnPaintManagerChanged(CExtPaintManager* pPM) override;

    // ---- state queries ----
    bool IsStandalone() const { return (m_nOptionBits & 0x04) != 0; }
    bool IsDockedAtTop() const;
    bool IsDockedAtBottom() const;
    bool IsDockedAtLeft() const;
    bool IsDockedAtRight() const;
    bool IsDockedHorizontally() const;
    bool IsDockedVertically() const;
    bool IsDocked() const;
    bool IsFloating() const;
    UINT GetSafeDockBarDlgCtrlID() const;
    CFrameWnd* GetDockSiteFrame() const { return GetDockSiteFrameOf(this); }
    static CFrameWnd* GetDockSiteFrameOf(const CControlBar* pBar);
    CDockBar* GetSafeDockBar() const;

    // ---- collections and rows ----
    static void CollectFrameBars(CControlBar* pExcludeBar, CFrameWnd* pFrame, CArray<CControlBar*, CControlBar*>& arr,
                                 DWORD dwFilter = 0xFFF, CPoint ptScreen = CPoint(-32767, -32767));
    void CollectDockSiteBars(bool bExcludeSelf, CArray<CControlBar*, CControlBar*>& arr, DWORD dwFilter = 0xFFF,
                             CPoint ptScreen = CPoint(-32767, -32767));
    CControlBar* FindNeighbourInRow(CControlBar* pBar, bool bForward, bool bExtOnly, bool bResizableOnly) const;
    CControlBar* FindRowEnd(CControlBar* pBar, bool bLast, bool bExtOnly, bool bResizableOnly) const;
    bool IsFirstInRow(bool bResizableOnly) const;
    bool IsLastInRow(bool bExtOnly);
    bool IsSingleInRow(bool bFixedOnly, bool bResizableOnly);
    bool IsMinimizedInRow() const;
    void MaximizeInRow();
    void CollectRowBars(CArray<CControlBar*, CControlBar*>& arr, CRect* pRect = NULL, int* pIndex = NULL,
                        bool* pbHasResizable = NULL, bool* pbRowFull = NULL);
    void CollectRowExtBars(CArray<CExtControlBar*, CExtControlBar*>& arr, bool bResizableOnly, CRect* pRect = NULL,
                           int* pIndex = NULL, bool* pbHasResizable = NULL, bool* pbRowFull = NULL);
    void CollectNextRowBars(bool bNext, CArray<CControlBar*, CControlBar*>& arr, CRect* pRect = NULL,
                            int* pIndex = NULL, bool* pbHasResizable = NULL, bool* pbRowFull = NULL);
    void SwapInRow(CControlBar* pBar, CControlBar* pOtherBar);
    static void InsertRowBreak(CDockBar* pDockBar, int nIndex);
    static int GetDockBarAvailableLength(CDockBar* pDockBar, bool bHorz);
    static void RecalcDockBarIfChanged(CFrameWnd* pFrame, CDockBar* pDockBar);
    CSize CalcSizeForState(bool bHorz, bool bStretch);
    static bool IsSingleBarInMiniFrame(const CExtControlBar* pBar);
    static void RepositionBarsInParent(CWnd* pWnd, UINT nIdFirst, UINT nIdLast, UINT nIdLeftOver, int nMode,
                                       LPRECT pRect, LPCRECT pRectParam, bool bStretch);
    bool QueryCustomNcMetrics(CDC* pDC);

    // ---- focus ----
    static bool QueryFocusChangingEnabled(CWnd* pWndTarget, CExtControlBar* pBar, HWND hWndNewFocus);
    bool IsFocusChangeAllowed(HWND hWndNewFocus);

    // ---- frame and dialog operations ----
    static BOOL PreTranslateDialogBarsMessage(CWnd* pDialog, MSG* pMsg);
    static void UpdateDialogBarsCmdUI(CWnd* pDialog, BOOL bDisableIfNoHndler = TRUE);
    static void ShowCommandStatusText(CWnd* pWnd, UINT nCmdID);
    static bool IsFrameInHelpMode(CWnd* pWnd);
    static bool IsFrameInPrintPreview(CFrameWnd* pFrame);
    static bool IsOleInPlaceActiveFrame(CFrameWnd* pFrame);
    bool IsOleInPlaceActive() const;
    static bool IsDockStateSerializing(CFrameWnd* pFrame, bool* pbLoading = NULL);
    // Dock state: the frame's bar arrangement in one stream, kept in the
    // registry section "ControlBar" of the frame's profile.
    static bool BeginDockStateSerialize(CFrameWnd* pFrame, bool bLoading);
    static void EndDockStateSerialize(CFrameWnd* pFrame);
    static bool SerializeBarState(CArchive& ar, CFrameWnd* pFrame, LPWINDOWPLACEMENT pPlacement = NULL,
                                  bool bFixedBars = true, bool bResizableBars = true, bool bThrow = false);
    // The fixed bars' part of a dock state: the platform's entries plus one item per toolkit bar.
    static void CaptureFixedBarsState(CFrameWnd* pFrame, CDockState& state,
                                      CArray<OuterItemData_t, const OuterItemData_t&>& items);
    static void ApplyFixedBarsState(CFrameWnd* pFrame, CDockState& state,
                                    CArray<OuterItemData_t, const OuterItemData_t&>& items, bool bFixedBars,
                                    bool bResizableBars);
    // Marks the window (and, for a frame, its floating bars' frames) as holding
    // OLE controls when one of its windows does; true when it does.
    static bool UpdateOleContainerFlags(CWnd* pWnd);
    static bool SaveBarStateToRegistry(CFrameWnd* pFrame, LPCTSTR lpszCompany, LPCTSTR lpszProduct, LPCTSTR lpszProfile,
                                       LPWINDOWPLACEMENT pPlacement = NULL, bool bFixedBars = true,
                                       bool bResizableBars = true, HKEY hRootKey = HKEY_CURRENT_USER,
                                       bool bThrow = false);
    static bool LoadBarStateFromRegistry(CFrameWnd* pFrame, LPCTSTR lpszCompany, LPCTSTR lpszProduct,
                                         LPCTSTR lpszProfile, LPWINDOWPLACEMENT pPlacement = NULL,
                                         bool bFixedBars = true, bool bResizableBars = true,
                                         HKEY hRootKey = HKEY_CURRENT_USER, bool bThrow = false);
    static CExtControlBar* GetDraggingBar();
    static bool FrameToggleBarVisibility(CFrameWnd* pFrame, UINT nBarID, bool bOnlyShow);
    static bool FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle, bool bReplaceFloatingWnd);
    // Fills a popup menu with the frame's bars (always true); the frame is
    // offered the menu before and after (POPUP_MENU_EVENT_DATA).
    static bool BuildBarsPopupMenu(CFrameWnd* pFrame, CExtPopupMenuWnd* pPopup, int nType, CWnd* pWndSrc, UINT nMsgID,
                                   CObject* pObjectSrc);
    // Makes a bars menu for pWndSrc, created for pWndOwner, and tracks it at
    // the point with the focus on hWndFocus (when given and allowed); a menu
    // left without items is deleted. False when no menu was shown. With a
    // cookie bar the menu is made and tracked with that bar as its cookie;
    // hWndNotifyClosed is told when the menu closes.
    static bool TrackBarsPopupMenu(CFrameWnd* pFrame, CWnd* pWndOwner, int nType, CWnd* pWndSrc, UINT nMsgID,
                                   CPoint ptScreen, HWND hWndFocus, CExtControlBar* pCookieBar = NULL,
                                   HWND hWndNotifyClosed = NULL);

    // ---- caption buttons ----
    UINT HitTestNcAreaButtons(CPoint ptScreen, CExtBarNcAreaButton** ppBtn = NULL);
    void PaintNcAreaButtons(CDC& dc);
    CExtBarNcAreaButton* GetNcAreaButton(int nIndex) const;
    int GetNcAreaButtonCount() const { return (int)m_arrCaptionButtons.GetSize(); }
    void DeleteNcAreaButtons();

    // ---- process-wide state ----
    // The bars of this UI thread: a bar lives on the thread that made it (the
    // CAN monitor frames make theirs on their own threads). Made on the
    // thread's first use, freed when a framework thread ends.
    static thread_local CArray<CExtControlBar*, CExtControlBar*>& g_arrLiveBars;
    static UINT g_nMsgQueryFocusChangingEnabled;
    static UINT g_nMsgQueryRepositionCalcEffect;
    static UINT g_nMsgQueryIcon;
    static UINT g_nMsgPutToPopupMenu;
    static UINT g_nMsgConstructPopupMenu;
    static UINT g_nMsgDrawTrackedArea;
    static UINT g_nMsgCustomNcAreaQuery;
    // [0] current, [1] candidate; per UI thread: a drag runs in a modal loop of
    // the thread whose bar it moves. Made and freed as the bars above.
    static thread_local InternalDraggingState_t (&g_dragRecords)[2];
    static thread_local CTypedPtrMap<CMapPtrToWord, CFrameWnd*, WORD>& g_mapSerializingFrames; // per thread, as above
    static bool g_bBarsFrozen;
    static bool g_bCaptionButtonHints;
    static bool g_bStatusTextForCommands;
    static bool g_bAskFrameForNcMetrics;
    static bool g_bIdleDuringTracking;
    static int g_nForcedDockingStyle;
    // -1: a starting drag asks the theme's drag parameter; any other value
    // stands in for the theme's answer.
    static int g_nDragParameterOverride;
    // The cursor kind of the current drag record, g_dragRecords[0].
    static thread_local int& g_nSplitterCursorKind;
    static bool g_bInDragStep;
    static bool RegisterControlBarClass();
    // Ends the button-menu tracking of every tool bar (the tool bars'
    // CancelAllMenuTracking). Installed by the tool bars; NULL: no tool bars.
    static void (*g_pfnCancelAllBarMenuTracking)();
    // Every menu bar of the frame ends its keyboard tracking (with redraw).
    // Installed by the menu bars; NULL: no menu bars.
    static void (*g_pfnEndFrameMenuBarTracking)(CFrameWnd* pFrame);

    // ---- data (public as the dock bars, frames and themes read them) ----
    BYTE m_nOptionBits;
    BYTE m_bFixedSize;
    int m_nTopCaptionSize;
    int m_nSideGripperSize;
    int m_nSplitterHeight;
    int m_nSplitterWidth;
    int m_nNcSizeHorz;
    int m_nNcSizeVert;
    int m_nSizingPos;
    int m_nSizingDelta;
    CSize m_sizeHorzDock;
    CSize m_sizeVertDock;
    CSize m_sizeFloating;
    CRect m_rcCaptionRect, m_rcSplitterRow, m_rcSplitterNext, m_rcSplitterPrev;
    BYTE m_nTrackFlags;
    int m_nHiddenExtent;
    CPoint m_ptFloatingAt;
    CPoint m_ptGrabFloat, m_ptGrabHorz, m_ptGrabVert;
    BYTE m_nNcFlags;
    CPoint m_ptDragCursorLast;
    int m_nBlinkCount;
    int m_nBlinkPeriod;
    int m_nBlinkTimerId;
    COLORREF m_clrBlinkText;
    COLORREF m_clrBlinkBack;
    BYTE m_nBlinkFlags;
    int m_nPendingLayoutEvent;
    BYTE m_nShownBits;
    int m_nUserState;
    CTypedPtrArray<CPtrArray, CExtBarNcAreaButton*> m_arrCaptionButtons;
    BYTE m_nShowRequestBits;
    bool m_bUpdateCmdUiWhenHidden = false; // a hidden bar still updates its commands' states

protected:
    // Message steps of WindowProc.
    void OnBarNcCalcSize(NCCALCSIZE_PARAMS* pParams);
    UINT OnBarNcHitTest(CPoint ptScreen);
    void OnBarNcPaint();
    LRESULT OnBarSizeParent(AFX_SIZEPARENTPARAMS* lpLayout);
    void OnBarIdleUpdateCmdUI(WPARAM wParam);
    // False when the bar shows no bars menu (default processing then).
    bool OnBarContextMenu(UINT nMessage, CPoint ptScreen);
    void OnBarLButtonDown(UINT nFlags, CPoint point);
    void OnBarLButtonUp(UINT nFlags, CPoint point);
    // The button-up comes through the message map, so that a derived bar's
    // map handler runs first and calls this one for the bar's handling.
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    void OnBarNcLButtonDown(UINT nHitTest, CPoint ptScreen);
    void OnBarCancelMode();
    // Carries a drop record out with this bar as the dragged one.
    bool ApplyDropOfThisBar(InternalDraggingState_t& state, bool bFinal);
    void OnBarPrint(CDC* pDC, LPARAM lFlags);
    void StopAnimations() { RemoveClients(0, -1, false); }
    // The splitter tracker drawn in the frame's window DC.
    void DrawTrackerInFrame(const RECT& rcScreen, bool bErase);
    // Runs the modal loop of row resizing (bRecalc false) or recalcing.
    void RunResizeLoop(bool bRecalc);
    // Extent of a bar along its row (its stored extent for a resizable bar).
    int GetAlongExtent(CControlBar* pBar, bool bHorz) const;
    void SetAlongExtent(CExtControlBar* pBar, bool bHorz, int nExtent);
    int GetMinimalAlongExtent(bool bHorz) const { return bHorz ? GetMinimalWidth() : GetMinimalHeight(); }
    // The row of the bar: first and last index in the dock bar array (false: none).
    bool GetRowRange(int& nFirst, int& nLast) const;
    // The visible resizable toolkit bar after (before) this one in the row.
    CExtControlBar* RecalcNeighbour(bool bPrevMode);
    // Row tracking steps shared by row resizing (thickness of the row) and
    // recalcing (border between neighbours).
    int RowExtentAt(int nPos) const;
    void SetRowExtent(int nExtent);
    bool EndRowTracking(bool bRecalc);
    void ShiftRowBorder(bool bHorz, bool bPrevMode, int nDelta);
    void DrawSplitterTracker(CRect rc, bool bVertLine, const CRect& rcSplitter, bool bErase);
    int GetOwnWindowExtent(bool bHorz) const;
    CRect m_rcLimitRowResizing; // cursor limit of row resizing (screen)

private:
    static bool g_bWndClassRegistered;
    DECLARE_MESSAGE_MAP()
};

// Name of the window class of the bars.
#define EXT_CONTROL_BAR_WND_CLASS _T("Lumbra-ControlBar")
