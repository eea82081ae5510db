// Views that are common controls.
#include <afxcview.h>

/////////////////////////////////////////////////////////////////////////////
// CCtrlView

IMPLEMENT_DYNAMIC(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CCtrlView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView(LPCTSTR lpszClass, DWORD dwStyle) : m_strClass(lpszClass), m_dwDefaultStyle(dwStyle)
{}

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = m_strClass;
    cs.style |= m_dwDefaultStyle;
    return CView::PreCreateWindow(cs);
}

void CCtrlView::OnDraw(CDC*)
{}

void CCtrlView::OnPaint()
{
    // The control's own painting, not the view's OnDraw.
    Default();
}

/////////////////////////////////////////////////////////////////////////////
// CListView

IMPLEMENT_DYNCREATE(CListView, CCtrlView)

CListView::CListView() : CCtrlView(WC_LISTVIEW, AFX_WS_DEFAULT_VIEW)
{}

BOOL CListView::PreCreateWindow(CREATESTRUCT& cs)
{
    AfxInitCommonControls(ICC_LISTVIEW_CLASSES);
    return CCtrlView::PreCreateWindow(cs);
}

// CListCtrl is CWnd with the list messages as member functions and no data of
// its own, so the view's window object serves as one.
static_assert(sizeof(CListCtrl) == sizeof(CWnd), "CListCtrl must add no data to CWnd");

CListCtrl& CListView::GetListCtrl() const
{
    return *static_cast<CListCtrl*>(static_cast<CWnd*>(const_cast<CListView*>(this)));
}
