// Scroll window around one content window.
#include "toolkit/controls/ExtScrollContainerWnd.h"

#include "toolkit/paint/ExtPaintManager.h"

#include <algorithm>

// Shows a child window through a smaller frame by moving the child itself, while the base class
// keeps the scroll offset. OnCreate makes the two bars and the corner, and RecalcLayout then
// measures the content, lets the base class lay out, and places the content and updates the bars.
// ScrollByOffset repeats only the placing. No pointer to the content is stored: GetContentWindow
// searches the children on each use, so content can be added or removed at any time, followed by a
// RecalcLayout.
IMPLEMENT_DYNCREATE(CExtScrollContainerWnd, CExtScrollWnd)

BEGIN_MESSAGE_MAP(CExtScrollContainerWnd, CExtScrollWnd)
ON_WM_CREATE()
ON_WM_SETFOCUS()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CExtScrollContainerWnd::CExtScrollContainerWnd()
    : m_sizeContent(0, 0), m_clrBackground((COLORREF)-1), m_nContainerOptions(ESCO_FOCUS_CONTENT),
      m_nRedrawFlags(RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW)
{
    m_wndScrollBarH.m_nBarKind = CExtScrollBar::ESBK_HORZ_BOTTOM;
    m_wndScrollBarV.m_nBarKind = CExtScrollBar::ESBK_VERT_RIGHT;
}

CExtScrollContainerWnd::~CExtScrollContainerWnd()
{}

bool CExtScrollContainerWnd::CreateContainer(CWnd* pParentWnd, const RECT& rc, UINT nID)
{
    if (m_hWnd != NULL)
        return false;
    // The class name may be NULL here because PreCreateWindow registers a window class and fills
    // it in.
    return CWnd::Create(NULL, _T(""), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc, pParentWnd, nID)
           != FALSE;
}

CWnd* CExtScrollContainerWnd::GetContentWindow()
{
    if (m_hWnd == NULL)
        return NULL;
    // The search runs from the top of the z-order, so of several ordinary children the topmost is
    // taken. Any CExtScrollBar child with a permanent object is passed over, not just the
    // container's own two.
    for (HWND hWnd = ::GetWindow(m_hWnd, GW_CHILD); hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if (hWnd == m_wndCorner.GetSafeHwnd())
            continue;
        CWnd* pPerm = CWnd::FromHandlePermanent(hWnd);
        if (pPerm != NULL && pPerm->IsKindOf(RUNTIME_CLASS(CExtScrollBar)))
            continue;
        // For a window without a permanent object this is a temporary CWnd that MFC deletes in
        // idle time, so the pointer must not be kept.
        return CWnd::FromHandle(hWnd);
    }
    return NULL;
}

BOOL CExtScrollContainerWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if ((m_nContainerOptions & ESCO_ROUTE_CMD_CONTENT) != 0 && m_hWnd != NULL) {
        CWnd* pContent = GetContentWindow();
        // Only a permanent object has the handlers of its derived class; a temporary CWnd would
        // offer just the base ones. What the content does not handle goes on to the container.
        CWnd* pPerm = pContent != NULL ? CWnd::FromHandlePermanent(pContent->m_hWnd) : NULL;
        if (pPerm != NULL && pPerm->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return CExtScrollWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CExtScrollContainerWnd::PreTranslateMessage(MSG* pMsg)
{
    if ((m_nContainerOptions & ESCO_PRETRANSLATE_CONTENT) != 0 && m_hWnd != NULL) {
        CWnd* pContent = GetContentWindow();
        CWnd* pPerm = pContent != NULL ? CWnd::FromHandlePermanent(pContent->m_hWnd) : NULL;
        if (pPerm != NULL && pPerm->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return CExtScrollWnd::PreTranslateMessage(pMsg);
}

CScrollBar* CExtScrollContainerWnd::GetScrollBarCtrl(int nBar) const
{
    // Any value other than SB_HORZ selects the vertical bar. The result is NULL until that bar has
    // a window.
    const CExtScrollBar& bar = nBar == SB_HORZ ? m_wndScrollBarH : m_wndScrollBarV;
    return bar.GetSafeHwnd() != NULL ? const_cast<CExtScrollBar*>(&bar) : NULL;
}

CSize CExtScrollContainerWnd::GetContentSize()
{
    return m_sizeContent;
}

CSize CExtScrollContainerWnd::GetPageStep(int)
{
    // The bar's tracking asks for this step while a page area is pressed and cuts it to the
    // scrollable length: with 60 positions to scroll, a page moves 60 and not 100.
    return CSize(100, 100);
}

CSize CExtScrollContainerWnd::GetLineStep(int)
{
    return CSize(1, 1);
}

CPoint CExtScrollContainerWnd::GetScrollOffsetForPaint()
{
    // Scrolling moves the content window itself, so what the container paints behind it must not
    // be shifted as well.
    return CPoint(0, 0);
}

CSize CExtScrollContainerWnd::GetContentPlacementSize()
{
    CRect rcClient(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetClientRect(&rcClient);
    int cxBar = 0, cyBar = 0;
    // Only a bar that is visible takes room away from the content.
    if (m_wndScrollBarV.GetSafeHwnd() != NULL && m_wndScrollBarV.IsWindowVisible()) {
        CRect rc;
        m_wndScrollBarV.GetWindowRect(&rc);
        cxBar = rc.Width();
    }
    if (m_wndScrollBarH.GetSafeHwnd() != NULL && m_wndScrollBarH.IsWindowVisible()) {
        CRect rc;
        m_wndScrollBarH.GetWindowRect(&rc);
        cyBar = rc.Height();
    }
    CSize size;
    size.cx = std::max(m_sizeContent.cx, (LONG)rcClient.Width());
    // Content that fits is stretched to the area beside the bar. With a client width of 400 and a
    // bar of 17, content of 300 becomes 383, content of 390 stays 390, and content of 500 stays
    // 500 and is scrolled. The height follows the same rule.
    if (rcClient.Width() >= m_sizeContent.cx)
        size.cx = std::max(m_sizeContent.cx, (LONG)(rcClient.Width() - cxBar));
    size.cy = std::max(m_sizeContent.cy, (LONG)rcClient.Height());
    if (rcClient.Height() >= m_sizeContent.cy)
        size.cy = std::max(m_sizeContent.cy, (LONG)(rcClient.Height() - cyBar));
    return size;
}

void CExtScrollContainerWnd::PlaceContentWindow(CWnd* pContent)
{
    if (pContent == NULL || pContent->GetSafeHwnd() == NULL)
        return;
    // An offset of 0, 120 puts the content at 0, -120. HWND_BOTTOM keeps it below the bars and the
    // corner, which are its siblings.
    CPoint ptOffset = GetScrollOffset();
    CSize size = GetContentPlacementSize();
    ::SetWindowPos(pContent->m_hWnd, HWND_BOTTOM, -ptOffset.x, -ptOffset.y, size.cx, size.cy,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CExtScrollContainerWnd::RecalcLayout(CRect* pRectOut, bool bDoLayout, const RECT* pRectLayout)
{
    CWnd* pContent = GetContentWindow();
    if (pContent == NULL) {
        // Forgetting the size lets the next content window be measured anew. A size set by the
        // owner while there is no content is therefore lost at the next layout.
        m_sizeContent = CSize(0, 0);
    } else if (m_sizeContent.cx == 0 && m_sizeContent.cy == 0) {
        CRect rc;
        pContent->GetWindowRect(&rc);
        m_sizeContent = rc.Size();
    }
    // The content size has to be settled before this call, and the content is placed after it,
    // when offset and bars match the new layout.
    CExtScrollWnd::RecalcLayout(pRectOut, bDoLayout, pRectLayout);
    if (!bDoLayout || m_hWnd == NULL)
        return;
    if (m_sizeContent.cx == 0 && m_sizeContent.cy == 0) {
        // Nothing to scroll: the bars of a removed content go.
        UpdateBars();
        return;
    }
    if (m_wndCorner.GetSafeHwnd() != NULL) {
        CRect rcCorner = GetCornerRect();
        if (rcCorner.IsRectEmpty())
            m_wndCorner.ShowWindow(SW_HIDE);
        else
            ::SetWindowPos(m_wndCorner.m_hWnd, HWND_TOP, rcCorner.left, rcCorner.top, rcCorner.Width(),
                           rcCorner.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The colour is set only if it differs, which spares the label a needless change at each
        // layout.
        if (m_wndCorner.GetBkColor() != m_clrBackground)
            m_wndCorner.SetBkColor(m_clrBackground);
    }
    if ((m_nContainerOptions & ESCO_ENABLE_CONTENT) != 0 && pContent != NULL) {
        BOOL bEnabled = IsWindowEnabled();
        // Content added after the container was enabled or disabled missed OnEnable and is brought
        // into line here.
        if ((::IsWindowEnabled(pContent->m_hWnd) != FALSE) != (bEnabled != FALSE))
            pContent->EnableWindow(bEnabled);
    }
    if (pContent != NULL)
        PlaceContentWindow(pContent);
    UpdateBars();
}

bool CExtScrollContainerWnd::ScrollByOffset(int dx, int dy, bool bDoScroll)
{
    bool bScrolled = CExtScrollWnd::ScrollByOffset(dx, dy, bDoScroll);
    // A call that only asks whether scrolling is possible, with bDoScroll false, must not move the
    // content.
    if (!bScrolled || !bDoScroll || m_hWnd == NULL || (m_sizeContent.cx == 0 && m_sizeContent.cy == 0))
        return bScrolled;
    PlaceContentWindow(GetContentWindow());
    if (m_nRedrawFlags != 0)
        RedrawWindow(NULL, NULL, m_nRedrawFlags);
    return bScrolled;
}

void CExtScrollContainerWnd::PaintContent(CDC& dc)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // A colour set by the owner comes first, then the theme's background, and last the plain
    // button face colour.
    if (m_clrBackground != (COLORREF)-1) {
        dc.FillSolidRect(&rcClient, m_clrBackground);
        return;
    }
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM != NULL && pPM->PaintDockerBkgndOrFill(true, dc, this))
        return;
    dc.FillSolidRect(&rcClient, pPM != NULL ? pPM->GetColor(COLOR_BTNFACE, this) : ::GetSysColor(COLOR_BTNFACE));
}

void CExtScrollContainerWnd::PaintCorner(CDC& dc, const RECT& rc)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    dc.FillSolidRect(&rc, pPM != NULL ? pPM->GetColor(COLOR_BTNFACE, this) : ::GetSysColor(COLOR_BTNFACE));
}

BOOL CExtScrollContainerWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CExtScrollWnd::PreCreateWindow(cs))
        return FALSE;
    // The base class goes first, so that any border it adds is taken away too.
    cs.style &= ~WS_BORDER;
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    cs.dwExStyle &= ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    // WS_EX_CONTROLPARENT lets a dialog's Tab key reach the controls inside the container.
    cs.dwExStyle |= WS_EX_CONTROLPARENT;
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW), NULL);
    return cs.lpszClass != NULL;
}

void CExtScrollContainerWnd::PreSubclassWindow()
{}

void CExtScrollContainerWnd::PostNcDestroy()
{
    CExtScrollWnd::PostNcDestroy();
    // Deletion comes last because no member may be touched after it. The option requires an object
    // allocated with new.
    if ((m_nContainerOptions & ESCO_AUTO_DELETE) != 0)
        delete this;
}

int CExtScrollContainerWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CExtScrollWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Set once more before the bars are created, so a kind changed since the constructor does not
    // last.
    m_wndScrollBarH.m_nBarKind = CExtScrollBar::ESBK_HORZ_BOTTOM;
    m_wndScrollBarV.m_nBarKind = CExtScrollBar::ESBK_VERT_RIGHT;
    CRect rc(0, 0, 0, 0);
    if (!m_wndScrollBarV.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_VERT | SBS_RIGHTALIGN, rc, this,
                                ESC_ID_VERT_BAR))
        return -1;
    if (!m_wndScrollBarH.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_HORZ | SBS_BOTTOMALIGN, rc, this,
                                ESC_ID_HORZ_BAR))
        return -1;
    // Each bar is told of the other only now, when both have their windows.
    m_wndScrollBarH.SyncSiblingBarCorner(&m_wndScrollBarV);
    m_wndScrollBarV.SyncSiblingBarCorner(&m_wndScrollBarH);
    // Created without WS_VISIBLE; RecalcLayout shows the corner once its rectangle is not empty.
    if (!m_wndCorner.Create(_T(""), WS_CHILD, rc, this, ESC_ID_CORNER))
        return -1;
    RecalcLayout(NULL, true);
    return 0;
}

void CExtScrollContainerWnd::OnSetFocus(CWnd* pOldWnd)
{
    CExtScrollWnd::OnSetFocus(pOldWnd);
    if ((m_nContainerOptions & ESCO_FOCUS_CONTENT) == 0)
        return;
    // The focus is handed on only if there is content; otherwise the container keeps it.
    CWnd* pContent = GetContentWindow();
    if (pContent != NULL && pContent->GetSafeHwnd() != NULL)
        ::SetFocus(pContent->m_hWnd);
}

void CExtScrollContainerWnd::OnEnable(BOOL bEnable)
{
    CExtScrollWnd::OnEnable(bEnable);
    if ((m_nContainerOptions & ESCO_ENABLE_CONTENT) == 0)
        return;
    CWnd* pContent = GetContentWindow();
    if (pContent != NULL && pContent->GetSafeHwnd() != NULL)
        pContent->EnableWindow(bEnable);
}
