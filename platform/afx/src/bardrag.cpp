// CDockContext: dragging bars between the frame's sides and floating frames,
// and sizing a floating bar's frame by its borders.
#include <afxwin.h>
#include <afxext.h>

// Moves and sizes a control bar with a message loop of its own, showing only an inverted outline
// until the button is released. StartDrag and StartResize prepare the rectangles and set
// m_bDragging, then enter Track, which holds the mouse capture and passes each move to Move or
// Stretch. Both leave their result in m_rectLast, which EndDrag or EndResize applies to the real
// windows; CancelLoop ends the loop on every way out. EndDrag also records the last docked and
// floating places, and ToggleDocking uses and updates them to switch the bar without a drag.
CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar), m_pDockSite(pBar->m_pDockSite), m_dwDockStyle(0), m_dwOverDockStyle(0), m_dwStyle(0),
      m_ptLast(0, 0), m_rectLast(0, 0, 0, 0), m_rectDragHorz(0, 0, 0, 0), m_rectDragVert(0, 0, 0, 0),
      m_rectFrameDragHorz(0, 0, 0, 0), m_bForceFrame(FALSE), m_uMRUDockID(0), m_rectMRUDockPos(0, 0, 0, 0),
      m_dwMRUFloatStyle(0), m_ptMRUFloatPos(-1, -1), m_bDragging(FALSE), m_bRectShown(FALSE), m_rectShown(0, 0, 0, 0),
      m_nHitTest(HTNOWHERE), m_ptStart(0, 0), m_rectFrameStart(0, 0, 0, 0), m_sizeFrameExtent(0, 0)
{}

CDockContext::~CDockContext()
{}

void CDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    // An inverted outline on the screen: drawing it twice removes it.
    HDC hDC = ::GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (hDC == nullptr)
        hDC = ::GetDC(nullptr);
    // The old outline is erased from m_rectShown because callers have already put the new position
    // in m_rectLast. Inverting any other rectangle would leave the old outline on the screen.
    if (m_bRectShown) {
        ::DrawFocusRect(hDC, &m_rectShown);
        m_bRectShown = FALSE;
    }
    if (!bRemoveRect) {
        m_rectShown = m_rectLast;
        ::DrawFocusRect(hDC, &m_rectShown);
        m_bRectShown = TRUE;
    }
    ::ReleaseDC(nullptr, hDC);
}

void CDockContext::StartDrag(CPoint pt)
{
    // Read again for each drag, since docking can assign the bar a new site. Without one there is
    // nowhere to dock or float, so no loop starts.
    m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == nullptr)
        return;
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    m_dwStyle = m_pBar->m_dwStyle;
    // Outlines of both docked orientations and of the floating frame,
    // anchored where the bar is now.
    RECT rc;
    m_pBar->GetWindowRect(&rc);
    CSize sizeHorz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
    CSize sizeVert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
    CSize sizeFloat = (m_dwStyle & CBRS_SIZE_DYNAMIC) ? m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH) : sizeHorz;
    // All three shapes share the bar's top left corner. A bar at (100, 50) measuring 200 x 30
    // across and 30 x 200 upright gives (100, 50)-(300, 80) and (100, 50)-(130, 250).
    m_rectDragHorz.SetRect(rc.left, rc.top, rc.left + sizeHorz.cx, rc.top + sizeHorz.cy);
    m_rectDragVert.SetRect(rc.left, rc.top, rc.left + sizeVert.cx, rc.top + sizeVert.cy);
    m_rectFrameDragHorz.SetRect(rc.left, rc.top, rc.left + sizeFloat.cx, rc.top + sizeFloat.cy);
    m_ptLast = pt;
    m_bForceFrame = ::GetKeyState(VK_CONTROL) < 0;
    // CanDock reads m_dwDockStyle and the drag rectangles, so they must be set before this. A
    // floating bar starts with no side, even over one, until the first Move.
    m_dwOverDockStyle = m_pBar->IsFloating() || m_bForceFrame ? 0 : CanDock();
    if (m_dwOverDockStyle == 0 && m_pBar->IsFloating())
        m_rectLast = m_rectFrameDragHorz;
    else
        m_rectLast = (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_FLOATING) ? m_rectDragVert : m_rectDragHorz;
    m_bDragging = TRUE;
    DrawFocusRect();
    Track();
}

void CDockContext::StartResize(int nHitTest, CPoint pt)
{
    m_pDockSite = m_pBar->m_pDockSite;
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(m_pBar->GetParentFrame());
    if (m_pDockSite == nullptr || pFrame == nullptr || !m_pBar->IsFloating())
        return;
    // A corner counts as top or bottom, so the mouse sets one dimension and the bar's layout
    // supplies the other. Unusable hit codes return before anything is drawn or captured.
    switch (nHitTest) {
        case HTTOPLEFT:
        case HTTOPRIGHT: nHitTest = HTTOP; break;
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT: nHitTest = HTBOTTOM; break;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTBOTTOM: break;
        default: return;
    }
    m_dwStyle = m_pBar->m_dwStyle;
    m_nHitTest = nHitTest;
    m_ptStart = pt;
    m_ptLast = pt;
    pFrame->GetWindowRect(&m_rectFrameStart);
    RECT rcBar;
    m_pBar->GetWindowRect(&rcBar);
    // What the frame adds around the bar: a 210 x 60 frame with a 200 x 30 bar gives 10 x 30.
    // Stretch subtracts this to get the bar's length and adds it back for the outline.
    m_sizeFrameExtent = m_rectFrameStart.Size() - CSize(rcBar.right - rcBar.left, rcBar.bottom - rcBar.top);
    m_rectLast = m_rectFrameStart;
    // FALSE makes Track send the mouse to Stretch and ignore Ctrl.
    m_bDragging = FALSE;
    DrawFocusRect();
    Track();
}

// The frame's outline for the bar's layout at the length under the mouse.
CSize CDockContext::Stretch(CPoint pt, DWORD dwCommit)
{
    m_ptLast = pt;
    CSize size;
    CRect rc(m_rectFrameStart);
    // The length is measured from the start of the sizing, not from the last outline, so sizes the
    // layout adjusts do not add up over many moves. With a start width of 210 and an extent of 10,
    // pulling the left edge 40 pixels outward asks for 210 + 40 - 10 = 240.
    if (m_nHitTest == HTLEFT || m_nHitTest == HTRIGHT) {
        int dx = m_nHitTest == HTLEFT ? m_ptStart.x - pt.x : pt.x - m_ptStart.x;
        int cx = m_rectFrameStart.Width() + dx - m_sizeFrameExtent.cx;
        size = m_pBar->CalcDynamicLayout(max(cx, 0), LM_HORZ | dwCommit);
    } else {
        int dy = m_nHitTest == HTTOP ? m_ptStart.y - pt.y : pt.y - m_ptStart.y;
        int cy = m_rectFrameStart.Height() + dy - m_sizeFrameExtent.cy;
        size = m_pBar->CalcDynamicLayout(max(cy, 0), LM_HORZ | LM_LENGTHY | dwCommit);
    }
    const CSize sizeFrame = size + m_sizeFrameExtent;
    // Only a dragged left or top edge moves that edge; otherwise the right and bottom edges take
    // up the change, including the one in the dimension the layout decided.
    if (m_nHitTest == HTLEFT)
        rc.left = rc.right - sizeFrame.cx;
    else
        rc.right = rc.left + sizeFrame.cx;
    if (m_nHitTest == HTTOP)
        rc.top = rc.bottom - sizeFrame.cy;
    else
        rc.bottom = rc.top + sizeFrame.cy;
    m_rectLast = rc;
    return size;
}

void CDockContext::EndResize()
{
    // The outline must go before the frame moves and repaints, or the second inversion would no
    // longer cancel the first.
    CancelLoop();
    // The same layout as the last outline, now committed. The floating frame's RecalcLayout asks a
    // dynamic bar for its most recent width, so without the commit it would return to the old
    // size.
    Stretch(m_ptLast, LM_COMMIT);
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(m_pBar->GetParentFrame());
    if (pFrame == nullptr)
        return;
    pFrame->SetWindowPos(nullptr, m_rectLast.left, m_rectLast.top, m_rectLast.Width(), m_rectLast.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->RecalcLayout();
}

CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle)
{
    static const struct
    {
        DWORD dwStyle;
        UINT nID;
    } sides[] = {
        {CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
        {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
        {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
        {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
    };
    // If several side bits are set, the first in table order that has a dock bar wins. The result
    // is null when the site has none of the requested sides.
    for (const auto& side : sides) {
        if (dwOverDockStyle & side.dwStyle) {
            CControlBar* pBar = m_pDockSite->GetControlBar(side.nID);
            if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CDockBar)))
                return static_cast<CDockBar*>(pBar);
        }
    }
    return nullptr;
}

DWORD CDockContext::CanDock()
{
    // The side whose area the outline touches; an empty side has a thin
    // strip along the frame's client edge.
    const int cxHot = 8;
    RECT rcClient;
    m_pDockSite->GetClientRect(&rcClient);
    m_pDockSite->ClientToScreen(&rcClient);
    static const DWORD order[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    // The order settles overlaps: an outline touching both the top and left zones docks at the
    // top. Sides the bar does not allow, or the site lacks, are skipped.
    for (DWORD dwSide : order) {
        if (!(m_dwDockStyle & dwSide))
            continue;
        CDockBar* pDockBar = GetDockBar(dwSide);
        if (pDockBar == nullptr)
            continue;
        RECT rcZone;
        pDockBar->GetWindowRect(&rcZone);
        switch (dwSide) {
            case CBRS_ALIGN_TOP:
                rcZone.left = rcClient.left, rcZone.right = rcClient.right;
                // With the client area starting at y = 100, an empty top side gets the zone 100 to
                // 108 instead of a rectangle of no height, which IntersectRect could never hit.
                if (rcZone.bottom - rcZone.top < cxHot)
                    rcZone.top = rcClient.top, rcZone.bottom = rcClient.top + cxHot;
                break;
            case CBRS_ALIGN_BOTTOM:
                rcZone.left = rcClient.left, rcZone.right = rcClient.right;
                if (rcZone.bottom - rcZone.top < cxHot)
                    rcZone.bottom = rcClient.bottom, rcZone.top = rcClient.bottom - cxHot;
                break;
            case CBRS_ALIGN_LEFT:
                if (rcZone.right - rcZone.left < cxHot)
                    rcZone.left = rcClient.left, rcZone.right = rcClient.left + cxHot;
                break;
            default:
                if (rcZone.right - rcZone.left < cxHot)
                    rcZone.right = rcClient.right, rcZone.left = rcClient.right - cxHot;
                break;
        }
        // The test uses the shape the bar would take on that side, which may differ from the
        // outline now shown.
        const CRect& rcDrag = (dwSide & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
        RECT rcHit;
        if (::IntersectRect(&rcHit, &rcDrag, &rcZone))
            return dwSide;
    }
    return 0;
}

void CDockContext::Move(CPoint pt)
{
    // All three rectangles shift by the same step, keeping the grip under the mouse whichever is
    // shown. Called with m_ptLast itself, as OnKey does, the step is zero and only the side and
    // shape are chosen again.
    CSize offset(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
    m_ptLast = pt;
    m_rectDragHorz.OffsetRect(offset);
    m_rectDragVert.OffsetRect(offset);
    m_rectFrameDragHorz.OffsetRect(offset);
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    if (m_dwOverDockStyle == 0)
        m_rectLast = m_rectFrameDragHorz;
    else
        m_rectLast = (m_dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;
    DrawFocusRect();
}

void CDockContext::OnKey(int nChar, BOOL bDown)
{
    // Auto-repeat of a held Ctrl key arrives with the state unchanged and is dropped here.
    if (nChar != VK_CONTROL || m_bForceFrame == bDown)
        return;
    // Ctrl pressed or released: the outline changes where the mouse is.
    m_bForceFrame = bDown;
    Move(m_ptLast);
}

void CDockContext::EndDrag()
{
    CancelLoop();
    if (m_dwOverDockStyle != 0) {
        CDockBar* pDockBar = GetDockBar(m_dwOverDockStyle);
        if (pDockBar != nullptr) {
            // Recorded for ToggleDocking before the bar moves. The rectangle also selects the row
            // and the position in it when CDockBar inserts the bar.
            m_uMRUDockID = (UINT)pDockBar->GetDlgCtrlID();
            m_rectMRUDockPos = m_rectLast;
            m_pDockSite->DockControlBar(m_pBar, m_uMRUDockID, &m_rectLast);
            m_pDockSite->RecalcLayout();
            return;
        }
    }
    // Reached when no side was touched, or when its dock bar cannot be found.
    m_ptMRUFloatPos = m_rectLast.TopLeft();
    m_dwMRUFloatStyle = CBRS_ALIGN_TOP;
    if (m_pBar->IsFloating()) {
        // Already floating: its frame moves.
        CWnd* pFrame = m_pBar->GetParentOwner();
        pFrame->SetWindowPos(nullptr, m_ptMRUFloatPos.x, m_ptMRUFloatPos.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
    }
}

void CDockContext::CancelLoop()
{
    DrawFocusRect(TRUE);
    // Releasing the capture also ends Track's loop condition; a capture held by another window is
    // left alone.
    if (::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
    m_bDragging = FALSE;
}

BOOL CDockContext::Track()
{
    HWND hWndBar = m_pBar->m_hWnd;
    ::SetCapture(hWndBar);
    // Dispatched messages can take the capture away, so it is tested on every round; losing it
    // cancels the operation below.
    while (::GetCapture() == hWndBar) {
        MSG msg;
        // WM_QUIT is posted again so that the outer message loop sees it too.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        switch (msg.message) {
            case WM_LBUTTONUP:
            case WM_MOUSEMOVE: {
                // Mouse positions relative to the capturing bar.
                POINT pt = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
                ::ClientToScreen(msg.hwnd != nullptr ? msg.hwnd : hWndBar, &pt);
                if (!m_bDragging) {
                    if (msg.message == WM_LBUTTONUP) {
                        m_ptLast = CPoint(pt);
                        EndResize();
                        return TRUE;
                    }
                    Stretch(CPoint(pt), 0);
                    DrawFocusRect();
                    break;
                }
                // The mouse message carries the Ctrl state, which keeps the flag right even if a
                // key message went elsewhere.
                m_bForceFrame = (msg.wParam & MK_CONTROL) != 0;
                // Also run on release, so EndDrag acts on the final mouse position.
                Move(CPoint(pt));
                if (msg.message == WM_LBUTTONUP) {
                    EndDrag();
                    return TRUE;
                }
                break;
            }
            case WM_KEYDOWN:
                if (msg.wParam == VK_ESCAPE) {
                    CancelLoop();
                    return FALSE;
                }
                if (m_bDragging)
                    OnKey((int)msg.wParam, TRUE);
                break;
            case WM_KEYUP:
                if (m_bDragging)
                    OnKey((int)msg.wParam, FALSE);
                break;
            case WM_RBUTTONDOWN: CancelLoop(); return FALSE;
            default: ::DispatchMessage(&msg); break;
        }
    }
    CancelLoop();
    return FALSE;
}

void CDockContext::ToggleDocking()
{
    m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == nullptr)
        return;
    if (m_pBar->IsFloating()) {
        // Back where it was docked last (else the first side it allows).
        RECT rc;
        m_pBar->GetParentOwner()->GetWindowRect(&rc);
        // Saved before docking, because a floating frame is destroyed once its last bar leaves.
        m_ptMRUFloatPos = CPoint(rc.left, rc.top);
        // An ID of 0 means no docked place is known: the frame picks the first allowed side, and
        // the null rectangle lets the bar return to a place kept for it there.
        m_pDockSite->DockControlBar(m_pBar, m_uMRUDockID, m_uMRUDockID != 0 ? &m_rectMRUDockPos : nullptr);
    } else {
        RECT rc;
        m_pBar->GetWindowRect(&rc);
        if (m_pBar->m_pDockBar != nullptr)
            m_uMRUDockID = (UINT)m_pBar->m_pDockBar->GetDlgCtrlID();
        m_rectMRUDockPos = rc;
        // The constructor's x of -1 means no floating place yet, so the bar floats where it is
        // docked now.
        CPoint pt = m_ptMRUFloatPos.x >= 0 ? m_ptMRUFloatPos : CPoint(rc.left, rc.top);
        m_pDockSite->FloatControlBar(m_pBar, pt, m_dwMRUFloatStyle != 0 ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
    }
    m_pDockSite->RecalcLayout();
}
