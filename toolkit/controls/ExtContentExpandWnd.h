// A borderless top-most popup floating over its owner at a rectangle: either
// content that the owner paints on request, or a marker of its own (a dotted
// edge or a pair of arrows). Mouse messages can be forwarded to the owner,
// OLE drags over it to another drop target.
#pragma once

#include <afxwin.h>
#include <afxole.h>

#include "toolkit/core/ExtAnimation.h"
#include "toolkit/core/ExtPmBridge.h"
#include "toolkit/menus/ExtPopupShadow.h"

// Registered for one window, hands every drag over it to another drop
// target, telling that target of a window of the caller's choice.
class CExtRedirectOleDropTarget : public COleDropTarget
{
public:
    // pWndReport: the window the target is told of (NULL: the registered one).
    CExtRedirectOleDropTarget(COleDropTarget* pTarget, CWnd* pWndReport, CWnd* pWndRegister);

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

    COleDropTarget* m_pTarget;
    CWnd* m_pWndReport;
    CWnd* m_pWndRegister;

private:
    CWnd* Reported(CWnd* pWnd) const { return m_pWndReport != NULL ? m_pWndReport : pWnd; }
};

class CExtContentExpandWnd : public CWnd, public CExtMouseCaptureSink, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtContentExpandWnd)
public:
    enum e_flags_t
    {
        ECWAF_PASS_WM_LBUTTONDOWN = 0x01,
        ECWAF_PASS_WM_MBUTTONDOWN = 0x02,
        ECWAF_PASS_WM_RBUTTONDOWN = 0x04,
        ECWAF_PASS_WM_MOUSEWHEEL = 0x08,
        ECWAF_PASS_WM_MOUSEMOVE = 0x10,
        ECWAF_TRANSPARENT_WND = 0x20,
        ECWAF_DRAW_ITEM = 0x40,
        ECWAF_DRAW_RED_DOTS = 0x80,
        ECWAF_DRAW_RED_ARROWS = 0x100,     // content window: shadow strips; marker: two arrows
        ECWAF_REDIRECT_AND_HANDLE = 0x400, // invalidate the owner when closing
        ECWAF_DRAW_SOURCE = 0x800,
        ECWAF_NO_CONTENT = 0x1000,
        ECWAF_NO_CAPTURE = 0x2000,
        ECWAF_PASS_WM_LBUTTONUP = 0x4000,
        ECWAF_PASS_WM_MBUTTONUP = 0x8000,
        ECWAF_PASS_WM_RBUTTONUP = 0x10000,
        ECWAF_PASS_WM_LBUTTONDBLCLK = 0x20000,
        ECWAF_PASS_WM_MBUTTONDBLCLK = 0x40000,
        ECWAF_PASS_WM_RBUTTONDBLCLK = 0x80000,
        ECWAF_REDIRECT_RETVAL = 0x100000,
        ECWAF_REDIRECT_NO_DEACTIVATE = 0x200000,
        ECWAF_HANDLE_MOUSE_ACTIVATE = 0x400000, // a forwarded message is processed here too
        ECWAF_MA_CODE = 0x800000,               // WM_MOUSEACTIVATE answers bits 24-26
        ECWAF_DEFAULT = 0x4F,
    };
    struct PAINT_ITEM_CONTENT_DATA
    {
        CDC* m_pDC;
        RECT m_rcItem;
    };
    static UINT g_nMsgPaintItemContent;

    CExtContentExpandWnd();
    ~CExtContentExpandWnd() override;

    // pRedirectTarget: drags over the window go to it, told of pWndReport (NULL: this window).
    bool Activate(const RECT& rcItem, CWnd* pWndOwner, DWORD dwFlags, COleDropTarget* pRedirectTarget = NULL,
                  CWnd* pWndReport = NULL);
    void Deactivate();
    bool IsActive() const { return m_pWndOwner != NULL && m_hWnd != NULL; }
    DWORD GetFlags() const { return m_dwExpandFlags; }
    const RECT& GetWindowRectScreen() const { return m_rcWindow; }
    const RECT& GetContentRect() const { return m_rcContent; }
    bool IsVerticalMarker() const { return (m_nStateFlags & 0x02) != 0; }
    static bool RegisterWndClass();

    CExtShadowCtrl m_wndShadow; // not used by the window itself
    HFONT m_hFont;

protected:
    BYTE m_nStateFlags;
    RECT m_rcWindow;
    RECT m_rcContent;
    CWnd* m_pWndOwner;
    DWORD m_dwExpandFlags;
    CRgn m_rgnOutline, m_rgnWindow, m_rgnContent;
    CBrush m_brushOutline;
    CExtRedirectOleDropTarget* m_pDropTarget;

    void ResetState();
    void RevokeDropTarget();
    bool CalcRegions();
    void AddDots(CRgn& rgn, const RECT& rc, bool bHorzEdges, bool bVertEdges);
    void PaintContent(CDC& dc);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
