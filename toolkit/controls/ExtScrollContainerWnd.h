// Scroll window that scrolls one ordinary child window, its content window,
// with two themed scroll bars of its own and a corner label between them.
// The content window keeps its size (the one it had at the first layout, or
// the content size the owner sets) and is moved to minus the scroll offset;
// it is never smaller than the visible area.
#pragma once

#include "toolkit/controls/ExtLabel.h"
#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/controls/ExtScrollWnd.h"

class CExtScrollContainerWnd : public CExtScrollWnd
{
    DECLARE_DYNCREATE(CExtScrollContainerWnd)
public:
    // Options.
    enum : BYTE
    {
        ESCO_AUTO_DELETE = 0x01,          // delete the object after the window is destroyed
        ESCO_PRETRANSLATE_CONTENT = 0x02, // offer PreTranslateMessage to the content window first
        ESCO_ROUTE_CMD_CONTENT = 0x04,    // offer command routing to the content window first
        ESCO_FOCUS_CONTENT = 0x08,        // pass the focus on to the content window
        ESCO_ENABLE_CONTENT = 0x10,       // enable the content window like the container
    };
    // Control identifiers of the parts.
    enum
    {
        ESC_ID_VERT_BAR = 1,
        ESC_ID_HORZ_BAR = 2,
        ESC_ID_CORNER = 3
    };

    CExtScrollContainerWnd();
    ~CExtScrollContainerWnd() override;

    CSize m_sizeContent; // 0, 0: taken from the content window at the next layout
    CExtScrollBar m_wndScrollBarH;
    CExtScrollBar m_wndScrollBarV;
    CExtLabel m_wndCorner;
    COLORREF m_clrBackground; // -1: the theme's
    BYTE m_nContainerOptions; // ESCO_FOCUS_CONTENT
    UINT m_nRedrawFlags;      // after scrolling; 0: no redraw

    // ---- virtual operations, in their fixed order ----
    virtual bool CreateContainer(CWnd* pParentWnd, const RECT& rc, UINT nID);
    // The first child that is neither one of the bars nor the corner label.
    virtual CWnd* GetContentWindow();
    // ---- end of the virtual operations ----

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    CSize GetContentSize() override;
    CSize GetPageStep(int nDirectionSign) override;
    CSize GetLineStep(int nDirectionSign) override;
    CPoint GetScrollOffsetForPaint() override;
    void RecalcLayout(CRect* pRectOut = NULL, bool bDoLayout = true, const RECT* pRectLayout = NULL) override;
    bool ScrollByOffset(int dx, int dy, bool bDoScroll = true) override;
    void PaintContent(CDC& dc) override;
    void PaintCorner(CDC& dc, const RECT& rc) override;

    // The size the content window is given: its content size, stretched to
    // the visible area.
    CSize GetContentPlacementSize();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    // Moves the content window to minus the scroll offset.
    void PlaceContentWindow(CWnd* pContent);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnEnable(BOOL bEnable);

    DECLARE_MESSAGE_MAP()
};
