// Control bars: layout inside the frame, delayed showing, idle updates, and
// the frame's bar commands.
#include <afxwin.h>
#include <afxext.h>

// Keeps a bar window in step with the frame that holds it. The bar joins its parent frame's list
// in OnCreate and leaves it in OnDestroy. In between, each WM_SIZEPARENT offers it the space still
// free, and OnSizeParent cuts a strip from one side and leaves the rest in the shared structure
// for the next window. Visibility changes either at once, through ShowControlBar, or as a flag in
// m_nStateFlags that the next real layout carries out. The frame's menu handlers find a bar by its
// control ID.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_bAutoDelete(FALSE), m_cxLeftBorder(6), m_cxRightBorder(6), m_cyTopBorder(1), m_cyBottomBorder(1),
      m_cxDefaultGap(2), m_nMRUWidth(32767), m_dwStyle(0), m_dwDockStyle(0), m_pDockSite(nullptr), m_pDockBar(nullptr),
      m_pDockContext(nullptr), m_nCount(0), m_nStateFlags(0)
{}

CControlBar::~CControlBar()
{
    // The window goes first, while the members are still intact, because OnDestroy needs them to
    // take the bar off its dock bar and frame.
    DestroyWindow();
    delete m_pDockContext;
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    // The dock context is made on the first nonzero style and then kept. Until it exists, both
    // mouse handlers pass clicks on to CWnd.
    m_dwDockStyle = dwDockStyle;
    if (m_pDockContext == nullptr && dwDockStyle != 0)
        m_pDockContext = new CDockContext(this);
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Outside any tool of the bar the bar itself is taken.
    if (m_pDockContext != nullptr && OnToolHitTest(point, nullptr) == -1) {
        // StartDrag is given screen coordinates, while the message brings client ones.
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pDockContext != nullptr && OnToolHitTest(point, nullptr) == -1) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CControlBar::PostNcDestroy()
{
    // PostNcDestroy is the last call a window object gets, so it may free itself here. The flag
    // suits only bars created with new.
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    DWORD dwOld = m_dwStyle;
    // Bits outside CBRS_ALL are dropped. That keeps WS_VISIBLE out of m_dwStyle, so
    // RecalcDelayShow can merge the two into one value.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (dwOld != m_dwStyle)
        OnBarStyleChange(dwOld, m_dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD)
{}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    // Only stores the values; they take effect when CalcInsideRect next runs.
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    CWnd* pFrame = GetParentFrame();
    return pFrame != nullptr ? static_cast<CFrameWnd*>(pFrame) : m_pDockSite;
}

BOOL CControlBar::IsFloating() const
{
    return (m_dwStyle & CBRS_FLOATING) != 0;
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The frame it sits in lays it out.
    CWnd* pParent = GetParent();
    if (pParent != nullptr && pParent->IsFrameWnd()) {
        // Only a direct frame parent is registered. With any other parent m_pDockSite stays as it
        // was.
        m_pDockSite = static_cast<CFrameWnd*>(pParent);
        m_pDockSite->AddControlBar(this);
    }
    return 0;
}

void CControlBar::OnDestroy()
{
    // The frame's list holds plain pointers, so the bar must be out of it before the object can go
    // away.
    if (m_pDockBar != nullptr)
        m_pDockBar->RemoveControlBar(this);
    if (m_pDockSite != nullptr) {
        m_pDockSite->RemoveControlBar(this);
        m_pDockSite = nullptr;
    }
    CWnd::OnDestroy();
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL) const
{
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
    // Each border style adds one pixel for the line that DrawBorders paints, on top of the
    // configured margin.
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += 1;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += 1;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= 1;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= 1;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Stretched bars take the whole width (height) of the frame.
    CSize size(0, 0);
    // 32767 means "as much as there is"; OnSizeParent cuts it down to the space available.
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    // Insetting an empty rectangle turns it inside out, and the negated extent is the room the
    // borders need. With the default top and bottom borders of 1, rect runs from 1 to -1, its
    // height is -2 and size.cy becomes 2; CBRS_BORDER_TOP makes it 3.
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, bHorz);
    if (bHorz)
        size.cy = -rect.Height();
    else
        size.cx = -rect.Width();
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::DelayShow(BOOL bShow)
{
    // The bar's own visibility, whatever the frame's.
    BOOL bVisible = (GetStyle() & WS_VISIBLE) != 0;
    // Both flags are cleared first and one is set only if the request differs from the real state.
    // A delayed show followed by a delayed hide of a hidden bar thus leaves nothing pending.
    m_nStateFlags &= ~(delayHide | delayShow);
    if (bShow && !bVisible)
        m_nStateFlags |= delayShow;
    else if (!bShow && bVisible)
        m_nStateFlags |= delayHide;
}

BOOL CControlBar::IsVisible() const
{
    // A pending change counts as already done, so callers see the state the next layout will
    // bring.
    if (m_nStateFlags & delayShow)
        return TRUE;
    if (m_nStateFlags & delayHide)
        return FALSE;
    return (GetStyle() & WS_VISIBLE) != 0;
}

DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    DWORD dwVisible = GetStyle() & WS_VISIBLE;
    // A pending change decides the returned visibility even in a measuring pass, where hDWP is
    // null. The flags survive that pass, so the real layout still finds them.
    if (m_nStateFlags & (delayHide | delayShow)) {
        dwVisible = (m_nStateFlags & delayShow) ? WS_VISIBLE : 0;
        // A real layout carries the change out.
        if (lpLayout->hDWP != nullptr) {
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE
                               | ((m_nStateFlags & delayShow) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
            m_nStateFlags &= ~(delayShow | delayHide);
        }
    }
    return dwVisible | m_dwStyle;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // Runs before any early return, so a pending hide is carried out even though the bar then
    // takes no space.
    DWORD dwStyle = RecalcDelayShow(lpLayout);
    if (!(dwStyle & WS_VISIBLE) || !(dwStyle & CBRS_ALIGN_ANY) || (dwStyle & CBRS_FLOATING))
        return 0;

    CRect rect(lpLayout->rect);
    CSize sizeAvail = rect.Size();
    DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
    if (dwStyle & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, dwMode);
    // Clamping to the free space comes first, then to zero, since earlier bars may have left a
    // negative extent. In a free area of 400 by 300, a stretched top bar asking for 32767 by 2
    // gets 400 by 2.
    if (size.cx > sizeAvail.cx)
        size.cx = sizeAvail.cx;
    if (size.cy > sizeAvail.cy)
        size.cy = sizeAvail.cy;
    if (size.cx < 0)
        size.cx = 0;
    if (size.cy < 0)
        size.cy = 0;

    if (dwStyle & CBRS_ORIENT_HORZ) {
        // Horizontal bars stack, so heights add up while the width is the largest one seen.
        // Vertical bars do the reverse below.
        lpLayout->sizeTotal.cy += size.cy;
        if (size.cx > lpLayout->sizeTotal.cx)
            lpLayout->sizeTotal.cx = size.cx;
        if (dwStyle & CBRS_ALIGN_TOP) {
            lpLayout->rect.top += size.cy;
        } else {
            // A bottom bar is placed against the lower edge of the free area; rect is still the
            // copy taken before lpLayout->rect shrinks.
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    } else {
        lpLayout->sizeTotal.cx += size.cx;
        if (size.cy > lpLayout->sizeTotal.cy)
            lpLayout->sizeTotal.cy = size.cy;
        if (dwStyle & CBRS_ALIGN_LEFT) {
            lpLayout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    // DeferWindowPos may return a different handle, so the result has to be stored for the next
    // bar. Without a handle the pass only measures.
    if (lpLayout->hDWP != nullptr)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                          rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Hidden bars skip the update work.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    // Commands go to the owner frame, else the frame around the bar.
    CWnd* pTarget = GetOwner();
    if (pTarget == nullptr || !pTarget->IsFrameWnd())
        pTarget = GetParentFrame();
    // wParam says whether commands without a handler are to be disabled.
    if (pTarget != nullptr)
        OnUpdateCmdUI(static_cast<CFrameWnd*>(pTarget), (BOOL)wParam);
    return 0;
}

void CControlBar::OnPaint()
{
    // Default must run before any CPaintDC is made, because BeginPaint would validate the region
    // the system control still has to paint.
    if (m_pfnSuper != nullptr) {
        Default(); // a system control paints itself
        return;
    }
    CPaintDC dc(this);
    DoPaint(&dc);
}

void CControlBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    ::FillRect(pDC->m_hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    // DrawBorders shrinks rect as it goes, so the gripper lands inside the lines.
    DrawBorders(pDC, rect);
    if (m_dwStyle & CBRS_GRIPPER)
        DrawGripper(pDC, rect);
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    HDC hDC = pDC->m_hDC;
    HBRUSH hShadow = ::GetSysColorBrush(COLOR_BTNSHADOW);
    HBRUSH hLight = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    // Each line drawn is cut off rect before the next. Top and bottom therefore span the full
    // width, and the side lines fit between them: at a height of 20 with all four styles, the left
    // line runs from 1 to 19.
    if (m_dwStyle & CBRS_BORDER_TOP) {
        RECT r = {rect.left, rect.top, rect.right, rect.top + 1};
        ::FillRect(hDC, &r, hShadow);
        rect.top += 1;
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        RECT r = {rect.left, rect.bottom - 1, rect.right, rect.bottom};
        ::FillRect(hDC, &r, hLight);
        rect.bottom -= 1;
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        RECT r = {rect.left, rect.top, rect.left + 1, rect.bottom};
        ::FillRect(hDC, &r, hShadow);
        rect.left += 1;
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        RECT r = {rect.right - 1, rect.top, rect.right, rect.bottom};
        ::FillRect(hDC, &r, hLight);
        rect.right -= 1;
    }
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    // Two raised lines along the leading edge.
    RECT r;
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        ::SetRect(&r, rect.left + 2, rect.top + 2, rect.left + 5, rect.bottom - 2);
    else
        ::SetRect(&r, rect.left + 2, rect.top + 2, rect.right - 2, rect.top + 5);
    ::DrawEdge(pDC->m_hDC, &r, BDR_RAISEDINNER, BF_RECT);
}

/////////////////////////////////////////////////////////////////////////////
// The frame's bars

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // A bar already listed is not added twice, so a single removal is enough.
    if (m_listControlBars.Find(pBar) == nullptr)
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    POSITION pos = m_listControlBars.Find(pBar);
    if (pos != nullptr)
        m_listControlBars.RemoveAt(pos);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    // Zero is refused because it would match a bar that has no control ID. If bars share an ID,
    // the one added first wins.
    if (nID == 0)
        return nullptr;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        if ((UINT)pBar->GetDlgCtrlID() == nID)
            return pBar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    CFrameWnd* pFrame = pBar->GetDockingFrame();
    if (bDelay) {
        pBar->DelayShow(bShow);
        if (pFrame != nullptr)
            pFrame->DelayRecalcLayout();
    } else {
        // The window changes before DelayShow is called. DelayShow then finds the state already as
        // requested and sets no new flag.
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE
                               | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        pBar->DelayShow(bShow); // clears a pending change
        // Hiding a floating bar frees no space in the docked layout, so this pass is skipped.
        if (pFrame != nullptr && (bShow || !pBar->IsFloating()))
            pFrame->RecalcLayout(FALSE);
        // A floating frame shows with its first visible bar and hides with
        // its last one.
        if (pBar->IsFloating() && pBar->m_pDockBar != nullptr) {
            CWnd* pMini = pBar->m_pDockBar->GetParent();
            // Counted after the bar's own change. Showing the only bar gives 1 and shows the
            // floating frame without activating it; hiding one of two also gives 1, but bShow is
            // false, so the frame is just laid out again.
            int nVisible = pBar->m_pDockBar->GetDockedVisibleCount();
            if (pMini != nullptr && pMini->m_hWnd != nullptr) {
                if (bShow && nVisible == 1)
                    pMini->ShowWindow(SW_SHOWNA);
                else if (nVisible == 0)
                    pMini->ShowWindow(SW_HIDE);
                else if (pMini->IsFrameWnd())
                    static_cast<CFrameWnd*>(pMini)->RecalcLayout(FALSE);
            }
        }
    }
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar != nullptr) {
        // The check mark follows the real window style, so a delayed change appears only once a
        // layout has carried it out.
        pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
        return;
    }
    pCmdUI->ContinueRouting();
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    // FALSE leaves the command unhandled, so another handler can take an ID that belongs to no
    // bar.
    if (pBar == nullptr)
        return FALSE;
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    UINT nVK;
    switch (pCmdUI->m_nID) {
        case ID_INDICATOR_CAPS: nVK = VK_CAPITAL; break;
        case ID_INDICATOR_NUM: nVK = VK_NUMLOCK; break;
        case ID_INDICATOR_SCRL: nVK = VK_SCROLL; break;
        default: pCmdUI->ContinueRouting(); return;
    }
    // The low bit of GetKeyState is the toggle state; whether the key is held down is in the high
    // bit, which the mask drops.
    pCmdUI->Enable(::GetKeyState((int)nVK) & 1);
}
