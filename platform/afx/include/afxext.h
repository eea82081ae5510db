// Frame extras: control bars and the status bar.
#pragma once

#include <afxwin.h>

// Control-bar styles (CControlBar::m_dwStyle, not window styles)
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Layout modes of CalcDynamicLayout
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

// Status bar pane styles
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

// Status bar pane flags
#define SBPF_UPDATE 0x0001 // the text waits to be handed to the control

class CDockBar;
class CDockContext;

// Base of the bars a frame lays out around its view (WM_SIZEPARENT) and
// updates in idle time (WM_IDLEUPDATECMDUI).
class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
protected:
    CControlBar();

public:
    virtual ~CControlBar();

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle);
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpRect) { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
    CFrameWnd* GetDockingFrame() const;
    BOOL IsFloating() const;
    virtual int GetCount() const { return m_nCount; }

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    virtual void DelayShow(BOOL bShow); // applied by the next layout
    virtual BOOL IsVisible() const;
    virtual DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
    virtual void DoPaint(CDC* pDC);
    virtual void DrawBorders(CDC* pDC, CRect& rect);
    virtual void DrawGripper(CDC* pDC, const CRect& rect);
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const; // the client rect less borders
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);
    void EnableDocking(DWORD dwDockStyle); // and makes the dock context

    BOOL m_bAutoDelete; // deleted with its window
    int m_cxLeftBorder, m_cxRightBorder, m_cyTopBorder, m_cyBottomBorder;
    int m_cxDefaultGap;
    UINT m_nMRUWidth;
    DWORD m_dwStyle; // CBRS_* styles
    DWORD m_dwDockStyle;
    CFrameWnd* m_pDockSite; // the frame that lays it out
    CDockBar* m_pDockBar;
    CDockContext* m_pDockContext;
    int m_nCount;
    enum StateFlags
    {
        delayHide = 1,
        delayShow = 2,
        tempHide = 4,
        statusSet = 8
    };
    UINT m_nStateFlags;

    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);   // drags a dockable bar
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point); // floats or docks it

protected:
    DECLARE_MESSAGE_MAP()
};

// The status bar: the system's status control with panes for indicators;
// its window text is the first pane (the frame's message line).
class CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    virtual ~CStatusBar();

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    using CWnd::CreateEx;
    // Pane ids: ID_SEPARATOR for text panes; other ids take their width from
    // their string resource.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM, LPARAM);

protected:
    struct AFX_STATUSPANE
    {
        UINT nID;
        UINT nStyle; // SBPS_*
        int cxText;  // width of the text area
        UINT nFlags = 0; // SBPF_*
        CString strText;
    };
    AFX_STATUSPANE* m_pPanes;
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);
    int TextWidth(LPCTSTR lpsz) const;

    DECLARE_MESSAGE_MAP()
};

// A side of the frame that holds docked bars in rows. m_arrBars starts with
// nullptr and every row is its bars followed by nullptr:
// { nullptr, A, B, nullptr, C, nullptr } is two rows, A and B, then C.
// An entry up to 0xFFFF is a placeholder: the control id of a bar that was
// docked there and floats now, so that it can come back to the same place.
// Use GetDockedBar to read entries as bars.
class CDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    virtual ~CDockBar();

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    // lpRect (screen): the row it falls into, else a new last row.
    virtual void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL);
    void DockControlBarInLastRow(CControlBar* pBar); // beside the last bar
    // nAddPlaceHolder: leave the bar's control id in its place.
    virtual BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    int FindBar(CControlBar* pBar, int nPosExclude = -1) const;
    // The bar of an entry; null for a row end, a placeholder or an index
    // outside the array.
    CControlBar* GetDockedBar(INT_PTR nIndex) const;
    static bool IsPlaceHolder(const void* pEntry) { return pEntry != nullptr && (UINT_PTR)pEntry <= 0xFFFF; }
    static void* PlaceHolderOf(CControlBar* pBar);
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);

    CPtrArray m_arrBars;
    BOOL m_bFloating;
    // While the frame's layout asks this dock bar (WM_SIZEPARENT): whether
    // it is a query only (no deferred positioning), and the part of the
    // frame's client area still free. Empty and FALSE outside.
    BOOL m_bLayoutQuery;
    CRect m_rectLayout;

protected:
    // Places the visible bars row by row in a dock bar of this size.
    void LayoutBars(CSize sizeDock, AFX_SIZEPARENTPARAMS* lpLayout);
    CSize BarSize(CControlBar* pBar) const;
    void AttachBar(CControlBar* pBar, CDockBar* pOldDockBar); // after it is in m_arrBars
    BOOL IsHorz() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }

    DECLARE_MESSAGE_MAP()
};

// The small frame of floating bars: a tool window around one dock bar
// (AFX_IDW_DOCKBAR_FLOAT), sized to its bars. Closing it hides the bars.
// For a bar of dynamic size (CBRS_SIZE_DYNAMIC) the frame has a sizing border:
// dragging a side asks the bar for its layout at that width, dragging the top
// or bottom at that height (LM_LENGTHY), both with LM_COMMIT.
class CMiniDockFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    virtual ~CMiniDockFrameWnd();

    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    void RecalcLayout(BOOL bNotify = TRUE) override;

    CDockBar m_wndDockBar;

    afx_msg void OnClose();
    afx_msg void OnSizing(UINT nSide, LPRECT lpRect); // bars of dynamic size
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);  // as small as its bars

protected:
    DECLARE_MESSAGE_MAP()
};

// The arrangement of a frame's bars, kept in the application's profile.
// Per bar, section "<profile>-Bar<n>": BarID, Visible, Horz, Floating, XPos,
// YPos (floating frame, screen) and for dock bars Bars and Bar#<i> (the
// docked bar ids in order, 0 between rows); section "<profile>-Summary":
// Bars (count), ScreenCX, ScreenCY.
struct CControlBarInfo
{
    UINT m_nBarID = 0;
    BOOL m_bVisible = TRUE;
    BOOL m_bFloating = FALSE;
    BOOL m_bHorz = TRUE;
    BOOL m_bDockBar = FALSE;
    CPoint m_pointPos = CPoint(-1, -1);
    CDWordArray m_arrBarID; // dock bars: ids of the docked bars, 0 ends a row
    // Where the bar docks or floats the next time it is toggled.
    UINT m_nMRUWidth = 32767;
    BOOL m_bDocking = FALSE; // the MRU values below are set
    UINT m_uMRUDockID = 0;
    CRect m_rectMRUDockPos = CRect(0, 0, 0, 0);
    DWORD m_dwMRUFloatStyle = 0;
    CPoint m_ptMRUFloatPos = CPoint(-1, -1);
    CControlBar* m_pBar = nullptr; // set while applying
};

class CDockState : public CObject
{
    DECLARE_DYNAMIC(CDockState)
public:
    CDockState();
    virtual ~CDockState();

    void Clear();
    void SaveState(LPCTSTR lpszProfileName);
    void LoadState(LPCTSTR lpszProfileName); // bad or missing entries: left out
    CSize GetScreenSize() const { return m_sizeScreen; }

    CPtrArray m_arrBarInfo; // CControlBarInfo*
    CSize m_sizeScreen;
};

// Moving a bar with the mouse: StartDrag tracks until the button goes up,
// showing the outline; over a side the bar allows it docks there (at the
// place it was dropped), elsewhere it floats. Holding Ctrl keeps it from
// docking (it floats wherever it is dropped). Escape or the right button
// cancel. A double click (ToggleDocking) floats a docked bar or docks a
// floating one where it was last. The outlines are the bar's own sizes:
// CalcDynamicLayout with LM_HORZ | LM_HORZDOCK and LM_VERTDOCK for docking,
// and for a CBRS_SIZE_DYNAMIC bar LM_HORZ | LM_MRUWIDTH for floating.
// StartResize sizes a floating bar's frame by one of its borders (a hit-test
// code, corners acting as the top or bottom edge): the outline shows the
// bar's layout for the length under the mouse (LM_HORZ, plus LM_LENGTHY for
// the top and bottom edges), the edge opposite the dragged one staying; on
// release the bar keeps that layout (LM_COMMIT) and its frame takes it.
class CDockContext
{
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();

    virtual void StartDrag(CPoint pt); // pt: screen
    virtual void StartResize(int nHitTest, CPoint pt); // pt: screen
    virtual void ToggleDocking();

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    DWORD m_dwDockStyle;     // sides the bar may dock to
    DWORD m_dwOverDockStyle; // side under the outline now (0: floating)
    DWORD m_dwStyle;
    CPoint m_ptLast;
    CRect m_rectLast; // the outline (screen)
    CRect m_rectDragHorz, m_rectDragVert;
    CRect m_rectFrameDragHorz; // the outline while floating
    BOOL m_bForceFrame;        // Ctrl is down: no docking
    UINT m_uMRUDockID;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle;
    CPoint m_ptMRUFloatPos;
    BOOL m_bDragging;

protected:
    BOOL Track();
    void Move(CPoint pt);
    void EndDrag();
    void CancelLoop();
    DWORD CanDock();
    CDockBar* GetDockBar(DWORD dwOverDockStyle);
    void DrawFocusRect(BOOL bRemoveRect = FALSE);
    void OnKey(int nChar, BOOL bDown);
    CSize Stretch(CPoint pt, DWORD dwCommit);
    void EndResize();
    BOOL m_bRectShown;
    CRect m_rectShown;
    int m_nHitTest;          // the border being dragged (resizing)
    CPoint m_ptStart;        // where the resize started (screen)
    CRect m_rectFrameStart;  // the floating frame then (screen)
    CSize m_sizeFrameExtent; // the frame's size beyond its bar's
};
