// The toolkit's dock layer: dock bars along the sides of a frame in docking
// circles, the outer dock bars of tool bars and the menu bar, dynamic
// containers that dock bars inside each other, and the floating mini frame.
#pragma once

#include <afxcmn.h>

#include <vector>
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtDockLayout.h"

class CExtDockDynBar;

// Dock bar id to the bar style of its side (alignment and border) for the
// four sides; one global map, made with the toolkit's process-wide objects.
struct DockBarStyleMap : CMap<UINT, UINT, DWORD, DWORD>
{
    DockBarStyleMap();
    ~DockBarStyleMap();
};
extern DockBarStyleMap g_DockBarStyleMap;

/////////////////////////////////////////////////////////////////////////////
// CExtDockBar: one side of a docking circle

class CExtDockBar : public CDockBar, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtDockBar)
public:
    explicit CExtDockBar(UINT nCircleNo = 0);
    ~CExtDockBar() override;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    void PreSubclassWindow() override {}
    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void DoPaint(CDC* pDC) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;
    void DrawGripper(CDC*, const CRect&) override {}
    HWND GetBridgeWindow() const override { return m_hWnd; }

    virtual bool LockLayout(bool bLock);
    virtual void OnDynamicLayoutUpdate();
    virtual void OnDynamicLayoutOptimize();

    // A null rectangle (screen) appends the bar in a new last row.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL) override;
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect, bool bSetPos, bool bNoOptimize);
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0) override;
    // nPlaceHolder: 1 leaves the bar's id in its place (bars of fixed dock
    // style and the platform's bars only), 0 also drops every other place
    // the frame keeps for it, -1 takes out the entry only.
    BOOL RemoveControlBar(CControlBar* pBar, int nIgnoreIndex, int nPlaceHolder, bool bDelayRecalc);
    // pBarOrID: a bar or a control id cast to a pointer.
    bool RemovePlaceHolder(CControlBar* pBarOrID, bool bSearchAll, bool* pbFound = NULL);
    static void RemoveFramePlaceHolder(CFrameWnd* pFrame, CControlBar* pBarOrID, bool* pbFound = NULL);
    // The dock bar of the frame (or the nested dock bar of one of its
    // containers) keeping a place for the bar; NULL when none does.
    static CExtDockBar* FindFramePlaceHolder(CFrameWnd* pFrame, CControlBar* pBarOrID);
    // The frame's dock bars and the nested dock bars of its containers.
    static std::vector<CExtDockBar*> FrameDockBars(CFrameWnd* pFrame);
    void DockControlBarInNewRow(CControlBar* pTarget, CControlBar* pBar, bool bBefore);
    void DockControlBarOwnRow(CControlBar* pBar, bool bFirstRow);
    bool MoveBarIntoRow(CControlBar* pBar, CArray<CControlBar*, CControlBar*>& arrRow, int nOffset);
    void DetachAllBars();

    // Circles.
    static UINT CreateInnerCircle(CFrameWnd* pFrame);
    static void InsertCircle(CFrameWnd* pFrame, UINT nCircleNo);
    void InsertCircleAt(UINT nCircleNo) { InsertCircle(GetDockSite(), nCircleNo); }
    void InsertInnerCircle() { InsertCircleAt(m_nCircleIndex + 1); }
    static CExtDockBar* FindCircleDockBar(CFrameWnd* pFrame, UINT nCircleNo, UINT nSideID, bool bCreate);
    UINT EnsureInnerCircle();
    CExtDockBar* GetCircleDockBar(UINT nCircleNo);
    CExtDockBar* GetSideDockBar(UINT nSideID, bool bCreate);
    static void RemoveEmptyCircles(CFrameWnd* pFrame);
    void OptimizeCircles();
    void DestroyCircleDockBar();
    bool IsCompletelyEmpty() const;
    static void RenumberRowOrder(CControlBar* pBar);

    UINT GetCircleNo() const { return m_nCircleIndex; }
    CFrameWnd* GetDockSite() const;
    // Rows run horizontally: by the alignment, in a nested dock bar by its id.
    bool IsHorzDockBar() const;
    bool IsLayoutFrozen() const { return m_bLayoutFrozen; }
    // Answering a frame layout that only measures (no deferred positions).
    bool IsInLayoutQuery() const { return m_pLayoutQuery != NULL && m_pLayoutQuery->hDWP == NULL; }
    // The side index (0 top, 1 bottom, 2 left, 3 right) of a dock bar id; -1 for others.
    static int SideOfID(UINT nID);
    static UINT IDOfSide(int nSide);
    // Docked bars (entries above 0xFFFF).
    int CountDockedBars(bool bVisibleOnly) const;

    // m_rectLayout (the platform dock bar's): the space the rows are laid
    // out in, the free part of the frame while its layout asks, else as set
    // by OwnLayoutScope; empty: the parent's client area.
    // For its lifetime the dock bar lays out in its own window size with the
    // given lock; both are restored afterwards.
    class OwnLayoutScope
    {
    public:
        OwnLayoutScope(CExtDockBar* pDockBar, bool bLock);
        ~OwnLayoutScope();
        OwnLayoutScope(const OwnLayoutScope&) = delete;
        OwnLayoutScope& operator=(const OwnLayoutScope&) = delete;

    private:
        CExtDockBar* m_pDockBar;
        CRect m_rcOld;
        bool m_bOldLock;
    };

    bool m_bLayoutFrozen;
    UINT m_nCircleIndex;
    CExtDockBar* m_pOuterCircleBar;
    CExtDockBar* m_pInnerCircleBar;
    CRect m_rcPrevEdge; // screen, the inner edge at the last frame layout
    bool m_bUpdatingContainer;

protected:
    LRESULT OnDockSizeParent(AFX_SIZEPARENTPARAMS* lpLayout);
    CSize LayoutAvailableSize() const;
    void OnDockContextMenu(CPoint ptScreen);
    // Takes the bar out of its former dock bar (not this one); a bar going
    // from a side into a floating dock bar leaves its place there.
    void LeaveOldDockBar(CControlBar* pBar, CDockBar* pOld, bool bNoOptimize);
    // Where this dock bar keeps the bar's place (an index above 0), else -1.
    int FindPlaceHolder(CControlBar* pBar) const;
    void IsolateRowFiller(CControlBar* pBar);
    // The bar takes this dock bar's side, all borders and its floating bit.
    void AdoptBarStyle(CControlBar* pBar) const;
    // The bar window moves in here (a tool bar's floating frame hidden first).
    void AdoptBarWindow(CControlBar* pBar, CDockBar* pOld);
    static bool g_bClassRegistered;
    AFX_SIZEPARENTPARAMS* m_pLayoutQuery; // the layout being answered (null outside)
};

/////////////////////////////////////////////////////////////////////////////
// CExtDockOuterBar: the circle 0 dock bar of a side (tool bars, the menu bar)

class CExtDockOuterBar : public CExtDockBar
{
    DECLARE_DYNCREATE(CExtDockOuterBar)
public:
    CExtDockOuterBar() : CExtDockBar(0) {}
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Moves a bar along its row by nOffset: its remembered place moves, or
    // in a full row its remembered length changes, or it takes priority 1
    // and passes the neighbour it has passed. pbRowFull reports a full row
    // when the drag changed a length or simply moved the bar.
    void DragBarInRow(CControlBar* pBar, int nOffset, bool* pbRowFull = NULL);

    // One bar of the row being laid out.
    struct OuterLayoutItemData
    {
        CControlBar* m_pLayoutBar = NULL;
        bool m_bShown : 1;  // visible when the record was made
        CSize m_sizeWanted; // the size the bar asks for
        CSize m_sizeLeast;  // its smallest size
        CRect m_rcLayoutArea; // where the layout puts it
        CRect m_rcActual;   // its window, dock bar client coordinates
        OuterLayoutItemData() : m_bShown(false), m_sizeWanted(0, 0), m_sizeLeast(0, 0), m_rcLayoutArea(0, 0, 0, 0), m_rcActual(0, 0, 0, 0) {}
        OuterLayoutItemData(CControlBar* pBar, bool bHorz, const CSize& sizeAvail);
    };
    typedef std::vector<OuterLayoutItemData> OuterLayoutItemArray;

    // Lays the row's records out from ptPos (moved on to the next row);
    // the bars move through pLayout's batch (none: a query, nothing moves).
    // Records of bars that do not show are dropped.
    void LayoutRow(CSize& sizeResult, const CSize& sizeAvail, CPoint& ptPos, bool bHorz,
                   AFX_SIZEPARENTPARAMS* pLayout, OuterLayoutItemArray& arrItems, int* pnLines = NULL,
                   bool* pbRowFull = NULL);
    // Makes records [nFirst, nLast] fit into [0, nRowLength]: the gaps close
    // from the end, then the bars shrink towards their minimum, the last
    // first, and lengths are given back by priority. False (the restore
    // flag cleared, nothing changed) when even that does not fit.
    static bool FitRow(OuterLayoutItemArray& arrItems, int nFirst, int nLast, int nRowLength, bool bHorz,
                       bool& bRestoreEnable, bool* pbRowFull = NULL);
    // Ends a row nThickness thick: the position moves on to the next row.
    static void CloseRow(int& nThickness, CSize& sizeResult, CPoint& ptPos, bool bHorz);
    // Bars that ask for it share the largest thickness of records [nFirst, nLast].
    static void ShareRowThickness(bool bHorz, OuterLayoutItemArray& arrItems, int nFirst, int nLast);
    // The records [nFirst, nLast] (-1: to the end) in priority order; with
    // bAssign the bars' row-position records get what they lack first.
    static void BuildRowOrder(bool bHorz, std::vector<int>& arrOrder, OuterLayoutItemArray& arrItems, bool bAssign,
                              int nFirst, int nLast = -1);
    // Moves record nIndex towards its remembered place: only into the free
    // space between its neighbours (Slide), or pushing them (Push).
    static void SlideTowardsRemembered(bool bHorz, OuterLayoutItemArray& arrItems, OuterLayoutItemData& item,
                                       int nIndex, CExtControlBar::DockRowPosition& pos, int nRowLength);
    static void PushTowardsRemembered(bool bHorz, OuterLayoutItemArray& arrItems, OuterLayoutItemData& item,
                                      int nIndex, CExtControlBar::DockRowPosition& pos, int nRowLength);
    // Moves records [nFirst, nLast] by nOffset within [0, nRowLength]: the
    // record at the back of the move goes, the ones in front of it making
    // room first. Answers the amount moved.
    static int ShiftRecordRange(bool bHorz, OuterLayoutItemArray& arrItems, int nFirst, int nLast, int nOffset,
                                int nRowLength);
    // Exchanges records a and b and their bars' entries in the bar array.
    void SwapRowRecords(OuterLayoutItemArray& arrItems, int a, int b);
};

/////////////////////////////////////////////////////////////////////////////
// Dynamic containers

class CExtDockDynBar : public CExtDockBar
{
    DECLARE_DYNCREATE(CExtDockDynBar)
public:
    CExtDockDynBar();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    bool LockLayout(bool bLock) override;
    void OnDynamicLayoutUpdate() override;
    void OnDynamicLayoutOptimize() override;
    virtual void CollectDockedBars(CArray<CControlBar*, CControlBar*>& arr) const;

    // One row of visible bars. Length: along the row; thickness: across it.
    struct VisibleLayoutItem_t
    {
        CArray<CControlBar*, CControlBar*> m_arrRowBars;
        int m_nRowThickness = 0;
        int m_nLeastThickness = 0; // the first bar's minimum thickness
        int m_nRowLength = 0;
        int m_nReserved = 0;
        bool m_bTooLarge = false;
    };
    struct VisibleLayout_t
    {
        VisibleLayout_t() = default;
        ~VisibleLayout_t();
        VisibleLayout_t(const VisibleLayout_t&) = delete;
        VisibleLayout_t& operator=(const VisibleLayout_t&) = delete;
        CArray<VisibleLayoutItem_t*, VisibleLayoutItem_t*> m_arrRowList; // owned
        int m_nSumThickness = 0;
        int m_nSumMinThickness = 0;
        int m_nLargestMinLength = 0;
        int m_nBarTotal = 0;
        int m_nVisibilityChanges = 0;
    };
    void CollectRows(VisibleLayout_t& layout);
    // Fills the container: rows across, bar lengths along each row.
    void DistributeRows(VisibleLayout_t& layout, int cx, int cy);
    class CExtDynControlBar* GetContainer() const;

    bool m_bRemovedFromFrameList;
    bool m_bResizePending;
};

class CExtDynControlBar : public CExtControlBar
{
    DECLARE_DYNCREATE(CExtDynControlBar)
public:
    CExtDynControlBar();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void DoPaint(CDC* pDC) override;
    void DoPaintNC(CDC* pDC) override;
    void DoEraseBkgnd(CDC* pDC) override;
    bool FlashCaption(int, int, COLORREF, COLORREF) override { return false; }
    bool IsBarWithGripper(bool* pbCaptionAtTop = NULL, bool* pbWithText = NULL) const override;
    void ShowBar(BOOL bShow, BOOL bDelay = FALSE) override;
    int GetMinimalWidth() const override;
    int GetMinimalHeight() const override;
    CSize GetMinimalFloatingSize() const override { return const_cast<CExtDynControlBar*>(this)->CalcNestedMinSize(); }
    void RepositionChildWindow(int cx = -1, int cy = -1, bool bRedraw = true) override;
    bool IsDraggingEnabled() const override;
    bool IsRowResizingEnabled() const override { return IsDraggingEnabled(); }
    bool IsRowRecalcingEnabled() const override { return IsDraggingEnabled(); }
    bool IsFloatToggleEnabled() const override { return IsDraggingEnabled(); }
    bool IsMenuButtonVisibleEnabled() const override { return IsDraggingEnabled(); }
    bool IsCloseButtonVisibleEnabled() const override { return IsDraggingEnabled(); }
    bool QueryDynamicDockingAllowed(void*) const override { return false; }
    int GetExtraState() const override { return 0; }
    void SetExtraState(int) override {}
    bool GetShowRequestFlag() const override;
    void SetShowRequestFlag(bool b) override;
    void OnBarLayoutEvent(CExtControlBar* pBar, int nEvent, bool bStart, bool bFinal) override;
    void OnFloatingFrameActivate(bool bActive) override;
    // Caption button hooks go to the bars inside; any that answers true wins.
    bool OnNcAreaButtonTracked(CExtBarNcAreaButton* pBtn, CPoint pt, CExtControlBar* pBar) override;
    void OnNcAreaButtonTrackFinished(CExtBarNcAreaButton* pBtn, CPoint pt, CExtControlBar* pBar) override;
    bool OnQueryNcAreaButtonVisibility(bool* pbVisible, CExtBarNcAreaButton* pBtn, CExtControlBar* pBar) override;
    bool OnNcAreaButtonDraw(CDC& dc, CExtBarNcAreaButton* pBtn, CExtControlBar* pBar) override;
    bool OnNcAreaButtonHitTest(UINT* pnHit, CPoint pt, CExtBarNcAreaButton* pBtn, CExtControlBar* pBar) override;
    bool OnNcAreaButtonQueryCursor(HCURSOR* phCursor, CPoint pt, CExtBarNcAreaButton* pBtn,
                                   CExtControlBar* pBar) override;
    bool OnNcAreaButtonReposition(CExtBarNcAreaButton* pBtn, CExtBarNcAreaButton* pPrev,
                                  CExtControlBar* pBar) override;
    bool OnNcAreaButtonToolHitTest(INT_PTR* pnResult, CPoint pt, TOOLINFO* pTI, CExtBarNcAreaButton* pBtn,
                                   CExtControlBar* pBar) override;
    virtual CSize CalcNestedMinSize();
    virtual CExtDockDynBar* OnCreateDynamicDockBar();
    void CollectInnerBars(CArray<CExtControlBar*, CExtControlBar*>& arr) const;

    CExtDockDynBar* m_pNestedDockBar;

protected:
    // Docked in a dock bar (not floating in a mini frame's).
    bool IsDockedInDockBar() const;
    void FillClientWithDockerBkgnd(CDC* pDC);
};

/////////////////////////////////////////////////////////////////////////////
// CExtMiniDockFrameWnd: the floating frame

class CExtMiniDockFrameWnd : public CMiniDockFrameWnd, public CExtMouseCaptureSink, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtMiniDockFrameWnd)
public:
    CExtMiniDockFrameWnd();
    ~CExtMiniDockFrameWnd() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    BOOL Create(CWnd* pParent, DWORD dwBarStyle) override;
    HWND GetBridgeWindow() const override { return m_hWnd; }

    CExtControlBar* GetExtControlBar() const;
    virtual CExtControlBar* GetSingleVisibleBar() const;
    virtual void PaintNcFrame(CDC& dc);
    virtual void GetNcMetrics(int& nFrameWidth, int& nFrameHeight, int& nCaptionHeight) const;
    // The caption area and the frame's own close button (window-relative).
    void RecalcCaptionArea();
    UINT NcHitTest(CPoint ptScreen);
    bool IsResizing() const { return m_nSizingEdge != 0; }
    // Hover over the caption at the point (screen): the hosted bar's caption
    // buttons (with their tip when bTips), else the frame's own close button.
    void UpdateCaptionHover(CPoint ptScreen, bool bTips);

    bool m_bSelfMoving;
    bool m_bCaptionActive;
    CToolTipCtrl m_wndCaptionTips;
    CRect m_rcCloseButton;
    bool m_bCloseButtonHot;
    UINT m_nLastNcHitTest; // the last answer a hit test repainted the caption for
    CRect m_rcCaptionArea;
    CPoint m_ptSizingCursorLast;
    CSize m_sizeSizingOffset;
    UINT m_nSizingEdge;
    CRect m_rcSizingStart;

protected:
    void RunResizeLoop(UINT nHitTest);
    bool IsInCloseButton(CPoint ptScreen) const;
    void ResizingStep(CPoint ptScreen);
    void EndResizing();
    void KeepOnScreen();
    // The hosted bar's frame comes to the top while the pointer is over it
    // and another window covers it there.
    void HoverActivationStep();
    static bool g_bClassRegistered;
};

// Window class names of the dock layer.
#define EXT_DOCK_BAR_WND_CLASS _T("Lumbra-DockBar")
#define EXT_MINI_DOCK_FRAME_WND_CLASS _T("Lumbra-MiniDockFrameWnd")
