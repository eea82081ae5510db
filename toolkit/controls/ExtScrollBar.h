// Themed scroll bar control: a standard "SCROLLBAR" window whose painting,
// hit testing, mouse tracking, auto-repeat, tooltips and context menu follow
// the current theme. The standard SBM_ messages and scroll information stay
// in place; the parent receives the usual WM_HSCROLL / WM_VSCROLL codes.
#pragma once

#include <afxwin.h>
#include <afxctl.h>

#include "toolkit/core/ExtAnimation.h"
#include "toolkit/core/ExtHook.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintManagerScrollBar.h"

class CExtPopupMenuTipWnd;

class CExtScrollBar : public CScrollBar, public CExtAnimationSingleton, public CExtHookSpy, public IExtPaintScrollBar
{
    DECLARE_DYNCREATE(CExtScrollBar)
public:
    // Bar kinds.
    enum e_bar_kind_t
    {
        ESBK_HORZ_TOP = 0,
        ESBK_HORZ_BOTTOM = 1,
        ESBK_VERT_LEFT = 2,
        ESBK_VERT_RIGHT = 3,
        ESBK_AUTO = 4, // from the window style
    };
    // Look options.
    enum : BYTE
    {
        ESBL_AUTO_DELETE = 0x01,      // delete the object after the window is destroyed
        ESBL_FRAME_LAYOUT = 0x02,     // take part in the frame layout (WM_SIZEPARENT)
        ESBL_NO_PAIRING = 0x04,       // do not pair with a sibling bar
        ESBL_LIGHT = 0x08,            // light variant of the theme's skin
        ESBL_SIBLING_AT_START = 0x10, // a perpendicular sibling bar at the start side
        ESBL_SIBLING_AT_END = 0x20,   // a perpendicular sibling bar at the end side
        ESBL_THEMED = 0x40,           // toolkit painting and mouse handling
        ESBL_DOUBLE_BUFFER = 0x80,    // double-buffered painting
    };
    // Behaviour options.
    enum : BYTE
    {
        ESBB_HIDE_FIRST = 0x01,   // hide the first attached window
        ESBB_HIDE_SECOND = 0x02,  // hide the second attached window
        ESBB_TIPS = 0x04,         // tooltips
        ESBB_TIPS_PRESSED = 0x08, // tooltips also while pressed
        ESBB_HOOK_SPY = 0x10,     // mouse input through the thread hooks, simulated capture
        ESBB_CAPTURED = 0x20,     // the bar holds the (real or simulated) capture
        ESBB_NOTIFY_STEPS = 0x40, // line and page notifications during tracking
        ESBB_NO_ACTIVATE = 0x80,  // no activation on click; swallow mouse and timers while tracking
    };
    // Notification options.
    enum : BYTE
    {
        ESBN_ALWAYS = 0x01
    }; // notify even when the position does not change
    // State bits.
    enum : BYTE
    {
        ESBS_PRESSED = 0x01,
        ESBS_OUTSIDE = 0x02, // pressed, the cursor is outside the pressed area
        ESBS_HOVER = 0x04,
        ESBS_IN_CANCEL_MODE = 0x08,
        ESBS_TRACK_POS = 0x10, // the tracked position overrides the reported track position
    };
    // Menu options.
    enum : BYTE
    {
        ESBM_NOTIFY_ALL = 0x01,   // report every SetScrollPosition change to the parent
        ESBM_CONTEXT_MENU = 0x02, // the context menu is enabled
    };
    // Context menu commands.
    enum
    {
        ESB_CMD_SCROLL_HERE = 256,
        ESB_CMD_EDGE_FIRST = 257,
        ESB_CMD_EDGE_SECOND = 258,
        ESB_CMD_PAGE_BEFORE = 259,
        ESB_CMD_PAGE_AFTER = 260,
        ESB_CMD_LINE_BEFORE = 261,
        ESB_CMD_LINE_AFTER = 262,
    };
    // Timers of the tracking loop.
    enum
    {
        ESB_TIMER_START = 401,
        ESB_TIMER_DELAY = 402,
        ESB_TIMER_REPEAT = 403
    };
    // Hook-spy events of the bar.
    enum : DWORD
    {
        ESB_SPY_MASK = 0x4000010F
    };

    CExtScrollBar();
    ~CExtScrollBar() override;

    int m_nStepSize;
    int m_nBarKind;
    BYTE m_nLookOptions;
    BYTE m_nBehaviourOptions;
    BYTE m_nNotifyOptions;
    HWND m_hWndAttachedFirst;
    HWND m_hWndAttachedSecond;
    CString m_strTipArrowFirst;
    CString m_strTipArrowSecond;
    CString m_strTipPageBefore;
    CString m_strTipPageAfter;
    CString m_strTipThumb;
    int m_nMouseActivateCode;
    int m_nHorzBarHeight;
    int m_nVertBarWidth;
    int m_nHorzButtonWidth;
    int m_nVertButtonHeight;
    int m_nHorzThumbMinWidth;
    int m_nVertThumbMinHeight;
    BYTE m_nState;
    int m_nCurrentArea;
    int m_nTrackedPos;
    int m_nRClickX;
    int m_nRClickY;
    BYTE m_nMenuOptions;

    // ---- virtual operations, in their fixed order ----
    virtual int GetStepSize() const;
    virtual void SyncSiblingBarCorner(CExtScrollBar* pNext);
    virtual int GetBarKind() const;
    virtual HWND GetCaptureWindow() const;
    virtual void CaptureMouse();
    virtual void ReleaseMouse();
    virtual void TrackMouseLButtonDown(MSG& msg);
    virtual void PaintScrollBar(CDC& dc);
    virtual bool IsRedrawLockedMessage(UINT message) const;
    virtual int GetScrollPosition(bool bTrack);
    virtual void SetScrollPosition(int nPos, bool bTrack, bool bRedraw, bool bNotify);
    virtual CExtPopupMenuTipWnd* GetTipWindow();
    virtual bool GetTipTextAndRect(CExtPopupMenuTipWnd* pTip, int nArea, bool bPressed, CRect& rcScreen,
                                   CString& strText);
    virtual void ShowTip(CExtPopupMenuTipWnd* pTip, const CRect& rcScreen, LPCTSTR lpszText, bool bPressed);
    virtual void UpdateTip(CExtPopupMenuTipWnd* pTip, int nArea, bool bPressed);
    virtual void RecalcMetrics();
    // ---- end of the virtual operations ----

    bool IsThemed() const { return (m_nLookOptions & ESBL_THEMED) != 0; }
    bool IsHorz() const { return GetBarKind() <= ESBK_HORZ_BOTTOM; }
    bool IsHookSpyMode() const { return (m_nBehaviourOptions & ESBB_HOOK_SPY) != 0; }
    bool IsCaptureHeld() const { return (m_nBehaviourOptions & ESBB_CAPTURED) != 0; }
    // Hides the shared tooltip (when there is one).
    void HideTip();

    // CExtAnimationSite / CExtAnimationClient
    HWND GetAnimationSiteWindow() const override { return m_hWnd; }
    HWND GetBridgeWindow() const override { return m_hWnd; }
    void OnPaintManagerChanged(CExtPaintManager* pPM) override;
    bool AreAnimationsEnabled() const override;
    bool IsAnimationEnabled() const override;
    const CExtAnimationParameters* GetAnimationParameters(int nType) override;
    void PaintForAnimationCapture(CDC* pDC, const RECT* pRect, bool bStartTimer, int nType) override;

    // CExtHookSpy
    bool OnSpyMouseMove(MSG* pMsg) override;
    bool OnSpyMouseClick(MSG* pMsg) override;
    bool OnSpyCallWndProc(MSG* pMsg) override;

    // IExtPaintScrollBar
    HWND PaintScrollBar_GetWnd() const override { return m_hWnd; }
    int PaintScrollBar_GetKind() const override { return GetBarKind(); }
    void PaintScrollBar_GetExtents(bool bHorz, int& nButtonExtent, int& nMinThumbExtent) const override;
    bool PaintScrollBar_IsZoom() const override { return false; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // The themed message handling; true when the message was handled.
    virtual bool OnThemedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    void DoPaint(HDC hDCPaint);
    void OnHoverMove(CPoint point);
    void OnContextMenuRequest(CPoint ptScreen);
    void OnScrollCommand(UINT nCmd);
    void OnSizeParent(AFX_SIZEPARENTPARAMS* pLayout);
    // Captures the look before (bAfter false) or after a change of state.
    bool AnimateCapture(bool bAfter, int nEvent);
    // Invalidates; updates at once when the bar holds the capture.
    void RedrawBar();
    void NotifyParent(UINT nCode, int nPos);
    // The bar's scroll information (SIF_ALL; range and position when that fails).
    void GetBarScrollInfo(SCROLLINFO& si);
    CWnd* GetNotifyParent() const;
    // The host window of the non-client container the bar lives in (null: none).
    HWND GetNcContainerHost() const;
};

// The zoom-slider variant: the thumb has a fixed size.
class CExtZoomScrollBar : public CExtScrollBar
{
    DECLARE_DYNCREATE(CExtZoomScrollBar)
public:
    bool PaintScrollBar_IsZoom() const override { return true; }
};
