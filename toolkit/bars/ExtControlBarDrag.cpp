// Dragging a bar: the drag records with their outline, the drag loop with
// its threshold, keys and timer, and carrying a drop target out.
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/bars/ExtControlBarResource.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <afxgdiscope.h>
#include <windowsx.h>

using namespace ExtBarImpl;

namespace {

// Id of the timer that runs while a bar is dragged. The drag loop starts it at 50 ms and takes its
// ticks off the queue itself, turning each into a posted WM_MOUSEMOVE at the current pointer
// position, so drag steps keep coming while the mouse sends nothing.
const UINT_PTR ID_TIMER_DRAG_PUMP = 4100;

HBRUSH CreateHalftoneBrush()
{
    static const WORD g_arrPattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP hBmp = ::CreateBitmap(8, 8, 1, 1, g_arrPattern);
    if (hBmp == NULL)
        return NULL;
    // The pattern brush keeps its own copy of the bitmap's pattern, so the bitmap can be deleted
    // right away. The caller owns the brush and must delete it; a null result means there is
    // nothing to draw with.
    HBRUSH hBrush = ::CreatePatternBrush(hBmp);
    ::DeleteObject(hBmp);
    return hBrush;
}

CPoint CursorInClient(HWND hWnd)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(hWnd, &pt);
    return pt;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Drag records

CExtControlBar::InternalDraggingState_t::InternalDraggingState_t()
    : m_nFlags(1), m_nDropType(13), m_nCursorKind(0), m_nCircleNo(0), m_rcDrop{0, 0, 0, 0}, m_pBarDragged(NULL),
      m_pBarTarget(NULL)
{}

// Clears the cursor kind, then either empties the record or opens it. Emptying drops the target
// bar and the rectangle and sets bit 0; opening just clears bit 0 and leaves the old target in
// place until a new one is computed. The dragged bar and the drop type stay as they were in both
// cases.
void CExtControlBar::InternalDraggingState_t::Reset(bool bEmpty)
{
    m_nCursorKind = 0;
    if (bEmpty) {
        m_pBarTarget = NULL;
        ::SetRectEmpty(&m_rcDrop);
        m_nFlags |= 1;
    } else {
        m_nFlags &= (BYTE)~1;
    }
}

void CExtControlBar::InternalDraggingState_t::Assign(const InternalDraggingState_t& other)
{
    // Only the two low flag bits travel with a record; the higher bits belong to the receiving
    // one. With flags 0x05 here and 0x02 in the other, the result is 0x04 | 0x02 = 0x06.
    m_nFlags = (BYTE)((m_nFlags & ~3) | (other.m_nFlags & 3));
    m_nDropType = other.m_nDropType;
    m_nCursorKind = other.m_nCursorKind;
    m_nCircleNo = other.m_nCircleNo;
    m_rcDrop = other.m_rcDrop;
    m_pBarDragged = other.m_pBarDragged;
    m_pBarTarget = other.m_pBarTarget;
}

// Compares what decides where the bar lands and what the outline looks like. The cursor kind is
// left out, so a change of cursor alone does not count as a new target and causes no redrawing.
bool CExtControlBar::InternalDraggingState_t::operator==(const InternalDraggingState_t& other) const
{
    return (m_nFlags & 3) == (other.m_nFlags & 3) && m_nDropType == other.m_nDropType
           && m_nCircleNo == other.m_nCircleNo && ::EqualRect(&m_rcDrop, &other.m_rcDrop)
           && m_pBarDragged == other.m_pBarDragged && m_pBarTarget == other.m_pBarTarget;
}

// Draws by inverting pixels, so erasing is the same call made again with the same record: the
// second inversion restores the screen. The record must therefore not change between the two
// calls. Drop type 13, a fixed-mode bar, a bar that shows its content while dragged and an empty
// rectangle have no outline.
void CExtControlBar::InternalDraggingState_t::DrawOutline(bool bErase)
{
    CExtControlBar* pBar = m_pBarDragged;
    if (pBar == NULL || m_nDropType == 13 || pBar->IsFixedMode() || pBar->IsShowContentWhenDragging()
        || ::IsRectEmpty(&m_rcDrop))
        return;
    CRect rc(m_rcDrop);
    if (m_pBarTarget != NULL) {
        CDockBar* pDockBar = m_pBarTarget->GetSafeDockBar();
        if (pDockBar != NULL) {
            CRect rcDock;
            pDockBar->GetWindowRect(&rcDock);
            // The outline is cut to the window of the dock bar that holds the target, and nothing
            // is drawn when the two do not meet.
            if (!rc.IntersectRect(&rc, &rcDock))
                return;
        }
    }
    // The outline needs room for two frame borders and at least one pixel between them. With
    // borders of 4 pixels, a rectangle narrower or lower than 9 is not drawn.
    if (rc.Width() < 2 * ::GetSystemMetrics(SM_CXFRAME) + 1 || rc.Height() < 2 * ::GetSystemMetrics(SM_CYFRAME) + 1)
        return;
    CFrameWnd* pFrame = pBar->GetDockSiteFrame();
    CFrameWnd* pTargetFrame = m_pBarTarget != NULL ? m_pBarTarget->GetDockSiteFrame() : NULL;
    // Drops at a frame edge (types 5 to 12) and drops on a bar of the same frame are drawn in the
    // frame's window DC; other drops go to the desktop's DC, since they can lie outside the frame.
    bool bInFrame = pFrame != NULL && ((m_nDropType >= 5 && m_nDropType <= 12) || (pTargetFrame == pFrame));
    HWND hWndDC = bInFrame ? pFrame->m_hWnd : ::GetDesktopWindow();
    // Window coordinates of the frame; a float target was computed shifted
    // by the frame's origin and so comes back to the screen.
    if (pFrame != NULL) {
        CRect rcFrame;
        pFrame->GetWindowRect(&rcFrame);
        rc.OffsetRect(-rcFrame.left, -rcFrame.top);
    }
    if (!bInFrame && pTargetFrame != NULL && pTargetFrame != pFrame && pTargetFrame->m_hWnd != NULL) {
        pTargetFrame->ClientToScreen(&rc);
        rc.OffsetRect(-1, -1);
    }
    // DCX_WINDOW puts the origin at the window's corner, non-client area included, which matches
    // the rectangle made relative to the frame's window above. DCX_LOCKWINDOWUPDATE lets the
    // outline appear even while updates of the window are locked.
    HDC hDC = ::GetDCEx(hWndDC, NULL, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (hDC == NULL)
        return;
    // A mirrored DC would count x from the right, while the rectangle counts from the left, so the
    // layout is switched off for the drawing and put back before the DC is released.
    DWORD dwLayout = ::GetLayout(hDC);
    ::SetLayout(hDC, 0);
    DrawTrackedAreaData data(pBar, *CDC::FromHandle(hDC), DrawTrackedAreaData::DRAG_OUTLINE, rc, bErase);
    data.Notify();
    ::SetLayout(hDC, dwLayout);
    ::ReleaseDC(hWndDC, hDC);
}

// Places the dragged bar at the pointer: a floating bar moves with its mini frame, a docked one is
// floated first. T is the thin side of the caption. With a 200 by 16 caption, a grab point of (10,
// 5) and the pointer at (300, 200), a floating frame goes to (300 - 16 - 10, 200 - 8 - 5) = (274,
// 187).
void CExtControlBar::InternalDraggingState_t::MoveFloatingBarTo(int x, int y)
{
    CExtControlBar* pBar = m_pBarDragged;
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    m_nCursorKind = g_nSplitterCursorKind = 0;
    CRect rcCaption = pBar->GetNcGripperRect();
    int T = min(rcCaption.Width(), rcCaption.Height());
    y -= T / 2;
    if (pBar->IsFloating()) {
        CWnd* pMini = pBar->GetParentFrame();
        if (pMini != NULL) {
            CPoint pt(x - T - pBar->m_ptGrabFloat.x, y - pBar->m_ptGrabFloat.y);
            pMini->SetWindowPos(pBar->IsBringToTopSuppressed() ? NULL : &CWnd::wndTop, pt.x, pt.y, 0, 0,
                                SWP_NOSIZE | SWP_NOACTIVATE | (pBar->IsBringToTopSuppressed() ? SWP_NOZORDER : 0));
            if (pMini->IsFrameWnd())
                static_cast<CFrameWnd*>(pMini)->DelayRecalcLayout();
            if (pBar->m_pDockContext != NULL)
                pBar->m_pDockContext->m_ptMRUFloatPos = pt;
        }
    } else {
        pBar->m_ptFloatingAt = CPoint(x - T, y);
        if (::GetCapture() != pBar->m_hWnd)
            pBar->SetCapture();
        pBar->FloatControlBar(x - T, y, CBRS_ALIGN_TOP);
        if (pBar->m_pDockContext != NULL)
            pBar->m_pDockContext->m_ptMRUFloatPos = pBar->m_ptFloatingAt;
    }
    // Floating can give the bar another parent and cost it the capture. The drag loop cancels as
    // soon as the bar has no capture, so it is taken again here, provided the window still exists.
    if (::IsWindow(pBar->m_hWnd) && ::GetCapture() != pBar->m_hWnd)
        pBar->SetCapture();
}

// Offers the drawing to the frame above the bar first, passing this object's address, which is
// good just for the duration of the sent message. If bit 1 of the flags is set afterwards, the
// built-in drawing is skipped.
void CExtControlBar::DrawTrackedAreaData::Notify()
{
    if (m_pBar != NULL && m_pBar->m_hWnd != NULL) {
        CWnd* pFrame = m_pBar->GetParentFrame();
        if (pFrame != NULL) {
            pFrame = SkipMiniFrame(static_cast<CFrameWnd*>(pFrame));
            pFrame->SendMessage(g_nMsgDrawTrackedArea, (WPARAM)this, 0);
        }
    }
    if ((m_nFlags & 2) != 0)
        return;
    CScopedGdiObject<HBRUSH> brush(CreateHalftoneBrush());
    if (brush.Get() == NULL)
        return;
    CScopedSelect select(m_dc.m_hDC, brush);
    const RECT& rc = m_rc;
    // The side strips start below the top strip and end above the bottom one, so no corner is
    // inverted twice; a doubly inverted corner would show as a gap in the outline. Other kinds
    // invert the whole rectangle.
    if (m_nKind == DRAG_OUTLINE) {
        int cx = ::GetSystemMetrics(SM_CXFRAME), cy = ::GetSystemMetrics(SM_CYFRAME);
        ::PatBlt(m_dc.m_hDC, rc.left, rc.top, rc.right - rc.left, cy, PATINVERT);
        ::PatBlt(m_dc.m_hDC, rc.left, rc.bottom - cy, rc.right - rc.left, cy, PATINVERT);
        ::PatBlt(m_dc.m_hDC, rc.left, rc.top + cy, cx, rc.bottom - rc.top - 2 * cy, PATINVERT);
        ::PatBlt(m_dc.m_hDC, rc.right - cx, rc.top + cy, cx, rc.bottom - rc.top - 2 * cy, PATINVERT);
    } else {
        ::PatBlt(m_dc.m_hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATINVERT);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Dragging

void CExtControlBar::StartDragging(CPoint ptScreen, CPoint ptGrab, int nThresholdX, int nThresholdY)
{
    // Runs the complete drag and returns when it is over. Bit 0x08 of the track flags marks the
    // wait for the threshold and bit 0x04 the drag itself; clearing the bit from a message handler
    // ends the matching loop. The window may be destroyed by a dispatched message, which is why
    // the handle is copied and tested again and again.
    CFrameWnd* pFrame = GetDockSiteFrame();
    if ((pFrame != NULL && IsDockStateSerializing(pFrame)) || !IsDraggingEnabled())
        return;
    HWND hWnd = m_hWnd;
    MSG msg;
    // Keys typed before the drag are thrown away, because the loops below would take most of them
    // as a wish to cancel.
    while (::PeekMessage(&msg, NULL, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    SetCapture();
    m_nTrackFlags |= 0x08;
    SetCursorForPoint(CursorInClient(hWnd));
    if (nThresholdX > 0 && nThresholdY > 0) {
        CPoint ptStart;
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
            ::WaitMessage();
        ::GetCursorPos(&ptStart);
        bool bBegin = false;
        // Messages are looked at without removing them, and each case decides what happens: a
        // release of the button is consumed as a click, small moves are consumed, and a message
        // that ends the wait otherwise stays queued for normal handling.
        while (::IsWindow(hWnd) && (m_nTrackFlags & 0x08) != 0 && !bBegin) {
            if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
                ::WaitMessage();
                continue;
            }
            bool bForBar = msg.hwnd == hWnd;
            bool bEnd = false;
            if (msg.message == WM_LBUTTONUP && bForBar) {
                ::PeekMessage(&msg, NULL, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
                // The button came up before the threshold was passed, so this was a plain click:
                // the focus goes to the bar's first child window, or to the bar when it has none.
                HWND hChild = ::GetWindow(hWnd, GW_CHILD);
                HWND hFocus = hChild != NULL ? hChild : hWnd;
                if (IsFocusChangeAllowed(hFocus))
                    ::SetFocus(hFocus);
                bEnd = true;
            } else if (msg.message == WM_MOUSEMOVE) {
                if (!bForBar) {
                    bEnd = true;
                } else {
                    CPoint pt;
                    ::GetCursorPos(&pt);
                    // The wait goes on only while both distances are below their limits. With
                    // limits of 4, a move by (3, 3) is swallowed and a move by (4, 0) begins the
                    // drag.
                    if (abs(pt.x - ptStart.x) < nThresholdX && abs(pt.y - ptStart.y) < nThresholdY)
                        ::PeekMessage(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
                    else
                        bBegin = true;
                }
            } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_CONTROL) {
                ::PeekMessage(&msg, NULL, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
            } else if (msg.message == WM_ACTIVATEAPP || msg.message == WM_CANCELMODE || msg.message == WM_CONTEXTMENU
                       || (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
                       || (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MOUSELAST)
                       || (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCXBUTTONDBLCLK)) {
                bEnd = true;
            } else if (msg.message == WM_QUIT) {
                bEnd = true;
            } else if (!AfxPumpMessage()) {
                bEnd = true;
            }
            if (bEnd) {
                if (::IsWindow(hWnd)) {
                    m_nTrackFlags &= (BYTE)~0x08;
                    if (::GetCapture() == hWnd)
                        ::ReleaseCapture();
                }
                return;
            }
        }
        if (!::IsWindow(hWnd) || !bBegin)
            return;
    }
    // The drag begins. The theme's drag parameter is asked for, not used.
    if (g_nDragParameterOverride == -1)
        g_PaintManager->QueryBarDragParameter();
    SetCapture();
    SetCursorForPoint(CursorInClient(hWnd));
    m_nTrackFlags &= (BYTE)~0x08;
    // The current record stays empty until the first step has shown a target.
    g_dragRecords[0].m_pBarDragged = g_dragRecords[1].m_pBarDragged = this;
    g_dragRecords[1].Reset(false);
    NotifyLayoutEvent(this, 1, true, false);
    OnStartDraggingStatus();
    m_nTrackFlags |= 0x04;
    CRect rcCaption = GetNcGripperRect();
    int T = min(rcCaption.Width(), rcCaption.Height());
    // Default grab offset for a bar whose grab point is not given: (T, T / 2), so a 16 pixel
    // caption gives (16, 8). Without a usable caption, that is with T below 3, half of the small
    // caption height serves for both values.
    CPoint ptOffset = T >= 3 ? CPoint(T, T / 2)
                             : CPoint(::GetSystemMetrics(SM_CYSMCAPTION) / 2, ::GetSystemMetrics(SM_CYSMCAPTION) / 2);
    m_ptGrabFloat = m_ptGrabHorz = m_ptGrabVert = ptOffset;
    // A grab point of (0, 0) means that none was given. Otherwise it replaces the offset of the
    // bar's present state alone; the offsets for the other states keep the default, as the bar can
    // change state during the drag.
    if (ptGrab != CPoint(0, 0)) {
        if (IsFloating())
            m_ptGrabFloat = ptGrab;
        else if (IsDockedHorizontally())
            m_ptGrabHorz = ptGrab;
        else
            m_ptGrabVert = ptGrab;
    }
    UpdateDraggingState(ptScreen, (::GetKeyState(VK_CONTROL) & 0x8000) != 0);
    NotifyLayoutEvent(this, 1, false, false);
    SetTimer(ID_TIMER_DRAG_PUMP, 50, NULL);
    while (::IsWindow(hWnd) && (m_nTrackFlags & 0x04) != 0) {
        if (!PeekTrackingMessage(msg))
            continue;
        if (msg.message == WM_TIMER && msg.hwnd == hWnd && msg.wParam == ID_TIMER_DRAG_PUMP) {
            ::PeekMessage(&msg, hWnd, WM_TIMER, WM_TIMER, PM_REMOVE);
            CPoint pt = CursorInClient(hWnd);
            PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
            continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
            // All queued moves are folded into the newest one, so a slow step is not followed by a
            // row of outdated positions.
            MSG msgLast = msg;
            while (::PeekMessage(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
                msgLast = msg;
            // The signed macros matter: with the capture held, the pointer can be left of or above
            // the bar, which gives negative coordinates.
            CPoint pt(GET_X_LPARAM(msgLast.lParam), GET_Y_LPARAM(msgLast.lParam));
            if (msgLast.hwnd != hWnd)
                ::MapWindowPoints(msgLast.hwnd, hWnd, &pt, 1);
            if (OnMouseMoveStep((UINT)msgLast.wParam, pt) && ::IsWindow(hWnd))
                NotifyLayoutEvent(this, 1, false, false);
            continue;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            if (g_bInDragStep) {
                AfxPumpMessage();
                continue;
            }
            if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL) {
                CPoint pt;
                ::GetCursorPos(&pt);
                // Ctrl changes the target without moving the pointer, and a step at an unchanged
                // position is refused by UpdateDraggingState. Shifting the remembered point by one
                // pixel makes the posted move count.
                if (pt == m_ptDragCursorLast)
                    --m_ptDragCursorLast.x;
                CPoint ptClient(pt);
                ScreenToClient(&ptClient);
                PostMessage(WM_MOUSEMOVE, msg.message == WM_KEYDOWN ? 0x11 : 0, MAKELPARAM(ptClient.x, ptClient.y));
                AfxPumpMessage();
                continue;
            }
            ::PeekMessage(&msg, NULL, msg.message, msg.message, PM_REMOVE);
            // Any other key cancels the drag. The key was removed just before, so it does not
            // reach a window afterwards.
            StopDragging(true);
            break;
        }
        // (Keys were handled above: the cancel messages of row resizing are left.)
        bool bQuit = msg.message == WM_QUIT;
        if (bQuit || IsCancelMessage(msg.message, false)) {
            if (bQuit)
                RepostQuit(msg);
            StopDragging(true);
            continue;
        }
        // Messages are dispatched only while the bar has the capture and the left button alone is
        // down; otherwise the drag is cancelled. This loop itself calls StopDragging just to
        // cancel, so a drop has to be carried out by a handler of a message dispatched here.
        if (::GetCapture() == hWnd && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0
            && (::GetKeyState(VK_RBUTTON) & 0x8000) == 0 && (::GetKeyState(VK_MBUTTON) & 0x8000) == 0) {
            AfxPumpMessage();
        } else {
            StopDragging(true);
        }
    }
    if (::IsWindow(hWnd)) {
        KillTimer(ID_TIMER_DRAG_PUMP);
        NotifyLayoutEvent(this, 1, false, true);
    }
}

// One drag step. It computes a candidate in record 1, compares it with record 0, which stands for
// what is on the screen, and on a difference moves the outline or the bar and copies the candidate
// over. It does nothing without the capture, inside another step or at an unchanged position.
void CExtControlBar::UpdateDraggingState(CPoint ptScreen, bool bForceFloat)
{
    if (::GetCapture() != m_hWnd || g_bInDragStep || ptScreen == m_ptDragCursorLast)
        return;
    m_ptDragCursorLast = ptScreen;
    g_bInDragStep = true;
    InternalDraggingState_t& cur = g_dragRecords[0];
    InternalDraggingState_t& cand = g_dragRecords[1];
    cand.m_pBarDragged = this;
    cand.CalcDropTarget(ptScreen.x, ptScreen.y, bForceFloat);
    if (cand == cur) {
        CExtPaintManager::PumpPaintMessages(NULL, true, true, true);
    } else {
        CExtPaintManager::PumpPaintMessages(NULL, true, true, true);
        // The outline on the screen is inverted away before the new one is drawn. Pending painting
        // is done first, so that windows do not repaint under an outline and leave parts of it
        // behind.
        if (!cur.IsEmpty())
            cur.DrawOutline(true);
        if (!cand.IsEmpty())
            cand.DrawOutline(false);
        CExtPaintManager::PumpPaintMessages(NULL, true, true, true);
        // A bar that shows its content while dragged is moved during the drag itself, but not in
        // the first step: the current record is still empty then, so merely starting a drag leaves
        // the bar in its place.
        if (IsShowContentWhenDragging() && !cur.IsEmpty())
            ApplyDraggingTarget(cand, false);
        cur.Assign(cand);
    }
    MSG msg;
    // Due timers are dispatched at the end of the step. A tick of the drag timer taken here goes
    // to the window procedure and not to the drag loop, so it posts no extra move after a slow
    // step.
    while (::PeekMessage(&msg, NULL, WM_TIMER, WM_TIMER, PM_REMOVE))
        ::DispatchMessage(&msg);
    if (::IsWindow(m_hWnd) && ::GetCapture() != m_hWnd)
        SetCapture();
    g_bInDragStep = false;
}

void CExtControlBar::StopDragging(bool bCancel)
{
    if ((m_nTrackFlags & 0x04) == 0)
        return;
    // The flag goes first: it ends the drag loop and turns a nested call, for example after the
    // capture is released below, into a no-op. The impossible point (-1, -1) keeps the first step
    // of the next drag from being refused as unchanged.
    m_nTrackFlags &= (BYTE)~0x04;
    m_ptDragCursorLast = CPoint(-1, -1);
    InternalDraggingState_t& cur = g_dragRecords[0];
    InternalDraggingState_t& cand = g_dragRecords[1];
    if (!cand.IsEmpty()) {
        CExtPaintManager::PumpPaintMessages(NULL, true, true, true);
        cand.DrawOutline(true);
        OnStopDraggingStatus(cur, cand, bCancel);
        if (!bCancel) {
            bool bApplied = IsShowContentWhenDragging() && (cur.IsEmpty() || cur == cand);
            if (!bApplied)
                ApplyDraggingTarget(cand, true);
        }
    }
    // Both records are shared by all bars, so they must not keep a target bar beyond this drag.
    for (int i = 0; i < 2; ++i) {
        g_dragRecords[i].SetTarget(NULL);
        g_dragRecords[i].Reset(true);
    }
    if (::IsWindow(m_hWnd)) {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        if (IsFloating() && !IsShowContentWhenDragging())
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        if (bCancel) {
            if (CFrameWnd* pFrame = GetDockSiteFrame())
                pFrame->DelayRecalcLayout();
        }
    }
}

// Takes down tool tips and tracked menus, then shows the drag text in the status line by way of
// the owner, or the parent when there is no owner. OnStopDraggingStatus puts the idle text back
// the same way.
void CExtControlBar::OnStartDraggingStatus()
{
    CWnd::CancelToolTips(TRUE);
    CExtPopupMenuWnd::CancelMenuTracking();
    CWnd* pTarget = GetOwner();
    if (pTarget == NULL)
        pTarget = GetParent();
    if (pTarget != NULL)
        pTarget->SendMessage(WM_SETMESSAGESTRING, IDS_EXT_BAR_DRAG_STATUS, 0);
}

void CExtControlBar::OnStopDraggingStatus(InternalDraggingState_t&, InternalDraggingState_t&, bool)
{
    CWnd* pTarget = GetOwner();
    if (pTarget == NULL)
        pTarget = GetParent();
    if (pTarget != NULL)
        pTarget->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

bool CExtControlBar::ApplyDraggingTarget(InternalDraggingState_t& state, bool bFinal)
{
    // The record's dragged bar is the one that moves, also when another bar
    // (the target of a programmatic docking) carries the record out.
    if (state.m_pBarDragged != NULL && state.m_pBarDragged != this)
        return state.m_pBarDragged->ApplyDropOfThisBar(state, bFinal);
    return ApplyDropOfThisBar(state, bFinal);
}

// Carries out the drop by its type: 0 floats the bar, 1 to 4 dock it beside the target bar, 5 to
// 12 dock it at a frame edge, 13 asks just for a delayed layout, and 14 to 25 are carried out on
// the final drop alone. Groups of four run top, bottom, left, right.
bool CExtControlBar::ApplyDropOfThisBar(InternalDraggingState_t& state, bool bFinal)
{
    if (state.IsEmpty() || IsFixedDockStyle())
        return false;
    CFrameWnd* pFrame = GetDockSiteFrame();
    switch (state.m_nDropType) {
        case 0: {
            CPoint pt(state.m_rcDrop.left, state.m_rcDrop.top);
            if (pFrame != NULL) {
                CRect rcFrame;
                pFrame->GetWindowRect(&rcFrame);
                // The record holds a float position shifted by the frame's origin. With the frame
                // at (100, 50), a stored (400, 300) becomes the screen position (300, 250).
                pt -= rcFrame.TopLeft();
            }
            if (!IsFloating()) {
                bool bHorz = IsDockedHorizontally();
                CExtControlBar* pNeighbour =
                    DYNAMIC_DOWNCAST(CExtControlBar, FindNeighbourInRow(this, true, true, true));
                if (pNeighbour == NULL)
                    pNeighbour = DYNAMIC_DOWNCAST(CExtControlBar, FindNeighbourInRow(this, false, true, true));
                // The bar leaves its row, so the nearest resizable neighbour, looked for first
                // after and then before it, takes over its length: a neighbour of 200 next to a
                // bar of 150 becomes 350. This has to happen before floating, while the bar is
                // still in the row.
                if (pNeighbour != NULL)
                    SetAlongExtent(pNeighbour, bHorz, GetAlongExtent(pNeighbour, bHorz) + GetOwnWindowExtent(bHorz));
            }
            FloatControlBar(pt.x, pt.y, CBRS_ALIGN_TOP);
            if (m_pDockContext != NULL)
                m_pDockContext->m_ptMRUFloatPos = pt;
            if (!IsShowContentWhenDragging() && pFrame != NULL)
                pFrame->RecalcLayout();
            return true;
        }
        case 1:
        case 2:
        case 3:
        case 4:
            if (state.m_pBarTarget != NULL) {
                static const UINT g_arrSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                                   AFX_IDW_DOCKBAR_RIGHT};
                DockControlBarBesideBar(50, state.m_pBarTarget, g_arrSides[state.m_nDropType - 1], true);
            }
            return true;
        case 13:
            if (pFrame != NULL)
                pFrame->DelayRecalcLayout();
            return true;
        default: break;
    }
    if (state.m_nDropType >= 14 && state.m_nDropType <= 25) {
        if (!bFinal)
            return true;
        static const UINT g_arrSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                           AFX_IDW_DOCKBAR_RIGHT};
        // Type 19 gives (19 - 14) % 4 = 1, the bottom side, and as it is at least 18 the second
        // argument is true. Types 22 to 25 need a target bar, so 23 docks at the bottom of that
        // bar.
        int nSide = (state.m_nDropType - 14) % 4;
        if (state.m_nDropType <= 21)
            DockControlBarAtSide(g_arrSides[nSide], state.m_nDropType >= 18, NULL, true);
        else if (state.m_pBarTarget != NULL)
            DockControlBarBesideBar(50, state.m_pBarTarget, g_arrSides[nSide], true);
        return true;
    }
    if (state.m_nDropType >= 5 && state.m_nDropType <= 12 && pFrame != NULL) {
        static const UINT g_arrSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                           AFX_IDW_DOCKBAR_RIGHT};
        const int nSide = (state.m_nDropType - 5) % 4;
        CExtDockBar* pOuter = DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(g_arrSides[nSide]));
        if (pOuter == NULL)
            return false;
        const bool bHadDockBar = m_pDockBar != NULL;
        CWnd* pOldFrame = GetParentFrame();
        // Pointer and handle of the old frame are taken before docking, because an emptied
        // floating frame can destroy itself meanwhile. IsStillWindow compares the two later
        // without touching the object.
        const HWND hOldFrame = pOldFrame != NULL ? pOldFrame->m_hWnd : NULL;
        CExtDockBar* pTarget = NULL;
        if (state.m_nDropType <= 8) {
            CRect rc(state.m_rcDrop);
            if (nSide <= 1)
                m_sizeHorzDock.cy = rc.Height();
            else
                m_sizeVertDock.cx = rc.Width();
            // Types 5 to 8 use the dock bar of the recorded circle, where 0 is the outer one, and
            // the drop rectangle sets the bar's thickness. Types 9 to 12 use circle 1, which is
            // looked up after a possible insertion so that the number refers to the new
            // arrangement.
            pTarget = state.m_nCircleNo == 0 ? pOuter : pOuter->GetCircleDockBar((UINT)state.m_nCircleNo);
            if (pTarget != NULL)
                pTarget->DockControlBarOwnRow(this, true);
        } else {
            if (state.m_nDropType >= 11)
                pOuter->InsertInnerCircle();
            pTarget = pOuter->GetCircleDockBar(1);
            if (pTarget != NULL)
                pTarget->DockControlBarOwnRow(this, false);
        }
        if (bHadDockBar)
            pFrame->RecalcLayout();
        if (pOldFrame != NULL && pOldFrame != pFrame && IsStillWindow(pOldFrame, hOldFrame)
            && pOldFrame->IsFrameWnd()) {
            CFrameWnd* pOld = static_cast<CFrameWnd*>(pOldFrame);
            if (pOld->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
                pOld->RecalcLayout();
            else
                pOld->DelayRecalcLayout();
        }
        // Nothing moves here; SWP_FRAMECHANGED makes Windows ask for the non-client area again, so
        // caption and splitters are computed for the new place.
        if (::IsWindow(m_hWnd))
            SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        // Without a side's dock bar nothing was docked.
        return pTarget != NULL;
    }
    return false;
}

int CExtControlBar::GetOwnWindowExtent(bool bHorz) const
{
    CRect rc;
    GetWindowRect(&rc);
    return bHorz ? rc.Width() : rc.Height();
}

// A bar with the fixed dock style is toggled by the MFC dock context. Another bar is floated at
// its remembered position if it is docked outside a toolkit mini frame; in other states nothing
// happens.
void CExtControlBar::ToggleDocking()
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (IsFixedDockStyle()) {
        if (m_pDockContext != NULL)
            m_pDockContext->ToggleDocking();
        if (pFrame != NULL)
            pFrame->DelayRecalcLayout();
        if (::IsWindow(m_hWnd))
            RecalcNcArea();
        return;
    }
    if (!IsFloating() && !IsExtMiniDockFrame(GetParentFrame()))
        FloatControlBar(m_ptFloatingAt.x, m_ptFloatingAt.y, CBRS_ALIGN_TOP);
}
