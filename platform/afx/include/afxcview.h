// Views that are common controls: CCtrlView, and CListView, a view that is a
// list control.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

/////////////////////////////////////////////////////////////////////////////
// CCtrlView: the view's window is a control of the class given. The control
// paints itself and takes its own input; the view adds the document, the
// command routing and the frame's activation. Notifications the control sends
// go to the frame, which reflects them back to the view (ON_NOTIFY_REFLECT).

class CCtrlView : public CView
{
    DECLARE_DYNAMIC(CCtrlView)
public:
    // The window class and the styles every view of this kind gets beside the
    // frame's (child, visible, border).
    CCtrlView(LPCTSTR lpszClass, DWORD dwStyle);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Not called: the control draws (and prints nothing).
    void OnDraw(CDC* pDC) override;

    CString m_strClass;
    DWORD m_dwDefaultStyle;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

/////////////////////////////////////////////////////////////////////////////
// CListView: a view that is a list control (icon view by default; a derived
// view adds LVS_REPORT and the like in its own PreCreateWindow).

class CListView : public CCtrlView
{
    DECLARE_DYNCREATE(CListView)
public:
    CListView();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The view itself, through the list control's operations.
    CListCtrl& GetListCtrl() const;
};
