// Generic scrolling window of the toolkit: a child window whose content is
// larger than its client area, scrolled by the window's own scroll bars or by
// scroll-bar controls that a subclass supplies. The content, its size and its
// steps come from virtual operations; the base has an empty content.
#pragma once

#include <afxwin.h>

#include "toolkit/core/ExtAnimation.h"
#include "toolkit/core/ExtPmBridge.h"

class CExtScrollWnd : public CWnd, public CExtMouseCaptureSink, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtScrollWnd)
public:
    CExtScrollWnd();
    ~CExtScrollWnd() override;

    // Display options.
    enum : BYTE
    {
        ESWDF_SCROLL_WINDOW = 0x01,    // move the existing pixels with ScrollWindow
        ESWDF_NO_ERASE = 0x02,         // WM_ERASEBKGND answers 1
        ESWDF_BUFFER_CLIENT = 0x04,    // the paint buffer covers the client rectangle
        ESWDF_DOUBLE_BUFFER = 0x08,    // paint through an off-screen DC
        ESWDF_INVALIDATE = 0x10,       // invalidate the content after scrolling
        ESWDF_INVALIDATE_ERASE = 0x20, // ... and erase it
        ESWDF_UPDATE_SCROLL = 0x40,    // update at once after scrolling
        ESWDF_UPDATE_REPAINT = 0x80,   // update at once in RepaintAfterScroll
    };
    // Behaviour options.
    enum : BYTE
    {
        ESWBF_REPAINT_INVALIDATE = 0x01, // RepaintAfterScroll invalidates the content
        ESWBF_REPAINT_ERASE = 0x02,      // ... and erases it
        ESWBF_SCROLL_INFO = 0x04,        // 32-bit scroll information calls
    };

    BYTE m_nDisplayOptions;   // 0x1A
    BYTE m_nBehaviourOptions; // 0x05
    HFONT m_hFont;            // WM_SETFONT / WM_GETFONT
    int m_nLayoutDepth;       // re-entry counter of UpdateBars

    // The scroll-bar control of a direction (SB_HORZ, SB_VERT); null: the
    // window's own non-client bar serves.
    CScrollBar* GetScrollBarCtrl(int nBar) const override;

    // ---- virtual operations, in their fixed order ----
    virtual CSize GetContentSize();
    virtual CSize GetPageStep(int nDirectionSign);
    virtual CSize GetLineStep(int nDirectionSign);
    // Lays out the child bars (do-layout) or only measures; pRectOut gets the
    // rectangle that remains for the content.
    virtual void RecalcLayout(CRect* pRectOut = NULL, bool bDoLayout = true, const RECT* pRectLayout = NULL);
    virtual void GetContentRect(CRect* pRect);
    virtual bool HideWhenNotNeeded(bool bHorz);
    virtual bool IsBarEnabled(bool bHorz);
    // nWhich: 0 horizontal, 1 vertical, 3 both.
    virtual void EnableBarCtrl(int nWhich, bool bEnable);
    virtual bool SetBarInfo(int nBar, SCROLLINFO* pSI, bool bRedraw);
    virtual void SetBarRange(int nBar, int nMin, int nMax, bool bRedraw);
    virtual bool CanTrackThumb(bool bHorz);
    virtual int GetScrollLimit(int nBar);
    virtual bool GetBarInfo(int nBar, int* pMin = NULL, int* pMax = NULL, int* pPage = NULL, int* pPos = NULL,
                            int* pTrackPos = NULL);
    virtual int GetBarPos(int nBar, bool bTrack = false);
    virtual void SetBarPos(int nBar, int nPos, bool bRedraw = true);
    virtual CPoint GetScrollOffset();
    virtual CPoint GetScrollOffsetForPaint();
    virtual void SetScrollOffset(int x, int y);
    virtual void GetBarState(CSize sizeClient, bool& bNeedH, bool& bNeedV, CSize& sizeRange, CPoint& ptMove,
                             bool bInsideClient);
    // The room of the bars: an own bar's width (one less with WS_BORDER),
    // a bar control's own metric; a control takes its room inside the
    // client area as the own bar outside it.
    virtual CSize GetBarSizes();
    virtual bool GetFullClientSize(CSize& sizeClient, CSize& sizeBars);
    virtual int GetWheelLines();
    virtual bool HandleMouseWheel(UINT nFlags, short zDelta, CPoint point);
    // nCodes: low byte the horizontal code, high byte the vertical one (0xFF: none).
    virtual bool HandleScroll(UINT nCodes, UINT nPos, bool bDoScroll = true);
    virtual bool ScrollByOffset(int dx, int dy, bool bDoScroll = true);
    virtual void UpdateBars();
    virtual void ScrollContent(int dx, int dy, const RECT* pRectScroll = NULL, const RECT* pRectClip = NULL);
    virtual void EnsurePointVisible(int x, int y);
    virtual void InvalidateContent(bool bErase);
    virtual void UpdateNow();
    virtual void RepaintAfterScroll();
    virtual void PaintContent(CDC& dc);
    virtual void PaintCorner(CDC& dc, const RECT& rc);
    // ---- end of the virtual operations ----

    // The square between two visible bar controls (client coordinates);
    // empty when there is none.
    CRect GetCornerRect() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    HWND GetBridgeWindow() const override { return m_hWnd; }
    void OnPaintManagerChanged(CExtPaintManager* pPM) override;

protected:
    // Own bars kept visible with disabled arrows (bit 0 horizontal, bit 1
    // vertical): their style bit alone does not tell.
    BYTE m_nOwnBarsDisabled;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Pairs two themed bar controls with each other.
    void SyncBarCorners();
    // A popup menu tracks outside this window, a tool-bar button's menu is
    // open, or the Ctrl key is down: the wheel turn is not ours.
    bool IsWheelBlockedByMenus(UINT nFlags) const;
    // The position a scroll code asks for in one direction (nCur: the
    // current one); not clamped.
    long long CalcScrollTarget(bool bHorz, UINT nCode, UINT nPos, int nCur);
    // The client size UpdateBars works with: the parent's answer to
    // WM_RECALCPARENT, else the full client size (bInsideClient). False when
    // neither could be had (the bars are then disabled).
    bool QueryLayoutClient(CSize& sizeClient, CSize& sizeBars, bool& bInsideClient);
    // A scroll-bar notification of one direction.
    void OnBarNotify(bool bHorz, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // v limited to [nMin, nMax] (nMax below nMin counts as nMin).
    static int ClampInt(long long v, int nMin, int nMax);
    // Scrolls to the two targets (clamped by ScrollByOffset).
    bool ScrollToTarget(long long x, long long y, bool bDoScroll);
    // The offset moved by (dx, dy) within the limits of the enabled bars.
    CPoint OffsetWithinLimits(CPoint ptCur, int dx, int dy);
    // Moves the bars whose position changed from ptCur to ptNew.
    void MoveBarsTo(CPoint ptCur, CPoint ptNew);
    // The window and bar type that keep the scroll bar nBar (SB_CTL for a bar control).
    HWND GetBarHolder(int nBar, int& nType);
    // Gives the bar the content extent and the page; a bar that takes no
    // scroll info gets the range 0..nFallbackMax.
    void SetBarContent(int nBar, int nContent, int nPage, int nFallbackMax);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg LRESULT OnThemeChanged();
    afx_msg LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
