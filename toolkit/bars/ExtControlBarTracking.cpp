// The modal loops that track the pointer over a bar's splitters: resizing
// the thickness of a row and recalcing the border between two neighbours,
// with the tracker drawn in the frame; the message helpers shared with the
// drag loop.
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/bars/ExtControlBarResource.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <windowsx.h>

using namespace ExtBarImpl;

namespace ExtBarImpl {

// Tracks the pointer over a bar's splitters in modal loops, one for the thickness of a row
// (resizing) and one for the border between neighbours (recalcing). The start methods set a bit in
// m_nTrackFlags, take the capture and stay in RunResizeLoop until the bit is cleared. The update
// methods turn the cursor position into an extent and either apply it at once or move a tracker
// line at m_nSizingPos. The stop methods clear the bit and, in outline mode, erase the tracker and
// apply the result unless cancelled.
bool IsCancelMessage(UINT nMsg, bool bRecalc)
{
    switch (nMsg) {
        case WM_ACTIVATEAPP:
        case WM_CANCELMODE:
        case WM_CONTEXTMENU:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: return true;
        case WM_NCLBUTTONUP: return !bRecalc;
        case WM_NCLBUTTONDOWN: return bRecalc;
        default: return nMsg >= WM_KEYFIRST && nMsg <= 0x108;
    }
}

// Takes WM_QUIT from the queue and posts it again with the same exit code, so that the outer
// message loop also ends once the tracking loop has been left.
void RepostQuit(MSG& msg)
{
    ::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
    ::PostQuitMessage((int)msg.wParam);
}

// Only looks at the message, so that the caller can judge it before AfxPumpMessage removes it.
// With an empty queue it waits and returns false, which makes the caller test its loop condition
// again before the next look.
bool PeekTrackingMessage(MSG& msg)
{
    if (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        return true;
    if (CExtControlBar::g_bIdleDuringTracking)
        PumpPendingMessages(true);
    ::WaitMessage();
    return false;
}

void EndMenuTracking()
{
    // The hook is optional; the popup menus are cancelled with or without it.
    if (CExtControlBar::g_pfnCancelAllBarMenuTracking != NULL)
        CExtControlBar::g_pfnCancelAllBarMenuTracking();
    CExtPopupMenuWnd::CancelMenuTracking();
}

void EndFrameMenuBarTracking(CFrameWnd* pFrame)
{
    if (pFrame != NULL && CExtControlBar::g_pfnEndFrameMenuBarTracking != NULL)
        CExtControlBar::g_pfnEndFrameMenuBarTracking(pFrame);
}

} // namespace ExtBarImpl

namespace {

// A live resizing step refreshes the bar's toolkit dock bar.
void RefreshExtDockBar(CExtControlBar* pBar)
{
    // The downcast gives NULL for no dock bar and for one of another class, which are then left
    // alone.
    if (CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, pBar->GetSafeDockBar()))
        pDockBar->OnDynamicLayoutUpdate();
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Resize loops

void CExtControlBar::RunResizeLoop(bool bRecalc)
{
    // Dispatched messages may destroy the bar. The loop therefore tests a local copy of the
    // handle, and does so before it reads the flags from the object.
    HWND hWnd = m_hWnd;
    BYTE nBit = bRecalc ? 0x02 : 0x01;
    while (::IsWindow(hWnd) && (m_nTrackFlags & nBit) != 0) {
        MSG msg;
        if (!PeekTrackingMessage(msg))
            continue;
        bool bQuit = msg.message == WM_QUIT;
        // The message was only peeked, so after a cancel it is still queued and the outer loop
        // handles it.
        if (bQuit || IsCancelMessage(msg.message, bRecalc)) {
            if (bQuit)
                RepostQuit(msg);
            if (bRecalc)
                StopRowRecalcing(true);
            else
                StopRowResizing(true);
            break;
        }
        // Other messages are dispatched as usual; a handler that clears the tracking bit ends the
        // loop at its next test.
        if (!AfxPumpMessage())
            break;
    }
}

// Draws or erases a tracker anywhere over the frame window. The DC starts at the window's corner,
// not the client area's, so the screen rectangle is shifted by the frame's position.
void CExtControlBar::DrawTrackerInFrame(const RECT& rcScreen, bool bErase)
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL || ::IsRectEmpty(&rcScreen))
        return;
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    CRect rc(rcScreen);
    rc.OffsetRect(-rcFrame.left, -rcFrame.top);
    HDC hDC = ::GetDCEx(pFrame->m_hWnd, NULL, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (hDC == NULL)
        return;
    // A mirrored frame would flip x, while the rectangle is measured from the left edge. The
    // layout is therefore switched off for the drawing and restored before the DC is released.
    DWORD dwLayout = ::GetLayout(hDC);
    ::SetLayout(hDC, 0);
    DrawTrackedAreaData data(this, *CDC::FromHandle(hDC), DrawTrackedAreaData::SPLITTER_TRACKER, rc, bErase);
    data.Notify();
    ::SetLayout(hDC, dwLayout);
    ::ReleaseDC(pFrame->m_hWnd, hDC);
}

// Runs the whole resize: it returns after the loop has ended. Tips and menus are closed first,
// even if resizing then turns out to be disabled.
void CExtControlBar::StartRowResizing()
{
    // These wide limits stay in force for a bar that is not docked in a toolkit dock bar.
    CRect rcLimit(-32767, -32767, 32767, 32767);
    CWnd::CancelToolTips(TRUE);
    EndMenuTracking();
    CFrameWnd* pFrame = GetDockSiteFrame();
    CDockBar* pDockBar = GetSafeDockBar();
    if (pFrame != NULL && pDockBar != NULL && IsExtDockBar(pDockBar) && IsDocked() && !IsFloating()) {
        CRect rcFree;
        pFrame->GetClientRect(&rcFree);
        RepositionBarsInParent(pFrame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1, &rcFree, NULL, true);
        pFrame->ClientToScreen(&rcFree);
        GetClientRect(&rcLimit);
        ClientToScreen(&rcLimit);
        // Only the edge that faces the free area moves, out to that area's far side: a bar docked
        // at the top can be dragged down to the bottom of rcFree.
        if (IsDockedAtTop())
            rcLimit.bottom = rcFree.bottom;
        else if (IsDockedAtLeft())
            rcLimit.right = rcFree.right;
        else if (IsDockedAtRight())
            rcLimit.left = rcFree.left;
        else
            rcLimit.top = rcFree.top;
    }
    EndFrameMenuBarTracking(pFrame);
    if (!IsRowResizingEnabled())
        return;
    NotifyLayoutEvent(this, 2, true, false);
    // Must be set before RunResizeLoop, which runs only while the bit is on.
    m_nTrackFlags |= 0x01;
    SetCapture();
    bool bHorz = IsDockedHorizontally();
    m_nSizingDelta = bHorz ? m_sizeHorzDock.cy : m_sizeVertDock.cx;
    m_nSizingPos = 0;
    m_rcLimitRowResizing = rcLimit;
    // Outline mode needs a first tracker at the pointer, because each update begins by erasing the
    // one at m_nSizingPos.
    if (!IsShowContentWhenRowResizing()) {
        CPoint pt;
        ::GetCursorPos(&pt);
        m_nSizingPos = bHorz ? pt.y : pt.x;
        DrawRowResizingTracker(false);
    }
    RunResizeLoop(false);
    if (::IsWindow(m_hWnd))
        NotifyLayoutEvent(this, 2, false, true);
}

// Works from the present cursor position, held within the limits. Live mode changes the row at
// once; outline mode only moves the tracker and leaves the size to StopRowResizing.
void CExtControlBar::UpdateRowResizing()
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == NULL)
        return;
    bool bHorz = IsDockedHorizontally();
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    // One minimal extent of the frame stays free: a frame 600 high and a minimum of 50 allow 50 to
    // 550.
    int nMax = bHorz ? rcFrame.Height() - GetMinimalHeight() : rcFrame.Width() - GetMinimalWidth();
    int nMin = bHorz ? GetMinimalHeight() : GetMinimalWidth();
    if (nMax <= 0 || nMin <= 0)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    pt.x = max(m_rcLimitRowResizing.left, min(pt.x, m_rcLimitRowResizing.right));
    pt.y = max(m_rcLimitRowResizing.top, min(pt.y, m_rcLimitRowResizing.bottom));
    int nPos = bHorz ? pt.y : pt.x;
    int nCur = bHorz ? m_sizeHorzDock.cy : m_sizeVertDock.cx;
    int nNew = max(nMin, min(RowExtentAt(nPos), nMax));
    if (IsShowContentWhenRowResizing()) {
        if (nNew == nCur)
            return;
        SetRowExtent(nNew);
        pFrame->RecalcLayout();
        RefreshExtDockBar(this);
        CExtPaintManager::PumpPaintMessages(NULL, true, true, true);
        NotifyLayoutEvent(this, 2, false, false);
        return;
    }
    // Compared by position: by thickness, a pointer back at the start would
    // leave the tracker, and so the drop, where it last stood.
    if (nPos == m_nSizingPos)
        return;
    // The old tracker must be erased before m_nSizingPos changes, since the drawing computes its
    // rectangle from that field.
    DrawRowResizingTracker(true);
    m_nSizingPos = nPos;
    NotifyLayoutEvent(this, 2, false, false);
    DrawRowResizingTracker(false);
}

// The row thickness that puts the row's splitter at nPos (screen, across the row).
int CExtControlBar::RowExtentAt(int nPos) const
{
    bool bHorz = IsDockedHorizontally();
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // H is half the splitter, so the pointer holds its middle. At the top, with the window at 100
    // and a splitter 4 high, position 198 gives 198 + 2 - 100 = 100. At the bottom the splitter is
    // on the upper edge and growth runs upwards: thickness 100, window at 500 and position 482
    // give 100 + 500 + 2 - 482 = 120.
    int H = (bHorz ? m_rcSplitterRow.Height() : m_rcSplitterRow.Width()) / 2;
    int nCur = bHorz ? m_sizeHorzDock.cy : m_sizeVertDock.cx;
    if (IsDockedAtTop())
        return nPos + H - rcWnd.top;
    if (IsDockedAtBottom())
        return nCur + rcWnd.top + H - nPos;
    if (IsDockedAtLeft())
        return nPos + H - rcWnd.left;
    return nCur + rcWnd.left + H - nPos;
}

void CExtControlBar::SetRowExtent(int nExtent)
{
    bool bHorz = IsDockedHorizontally();
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectRowExtBars(arr, true);
    // Thickness belongs to the row, so all collected bars get the same value, and only in the size
    // for the present orientation.
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        if (bHorz)
            arr[i]->m_sizeHorzDock.cy = nExtent;
        else
            arr[i]->m_sizeVertDock.cx = nExtent;
    }
}

// Returns true only when the caller still has a result to apply, that is in outline mode. It is
// false when no such tracking was on, and in live mode, where the updates have already set the
// sizes.
bool CExtControlBar::EndRowTracking(bool bRecalc)
{
    if (!(bRecalc ? IsRowRecalcing() : IsRowResizing()))
        return false;
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // its handler has to find the bit off.
    m_nTrackFlags &= (BYTE) ~(bRecalc ? 0x02 : 0x01);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (bRecalc ? IsShowContentWhenRowRecalcing() : IsShowContentWhenRowResizing())
        return false;
    if (bRecalc)
        DrawRowRecalcingTracker(true);
    else
        DrawRowResizingTracker(true);
    return true;
}

void CExtControlBar::StopRowResizing(bool bCancel)
{
    // EndRowTracking must be called first in this test, since a cancel also has to clear the bit
    // and erase the tracker.
    if (!EndRowTracking(false) || bCancel)
        return;
    bool bHorz = IsDockedHorizontally();
    int nCur = bHorz ? m_sizeHorzDock.cy : m_sizeVertDock.cx;
    int nNew = max(RowExtentAt(m_nSizingPos), bHorz ? GetMinimalHeight() : GetMinimalWidth());
    if (nNew == nCur)
        return;
    SetRowExtent(nNew);
    CArray<CControlBar*, CControlBar*> arrNext;
    CollectNextRowBars(IsDockedAtTop() || IsDockedAtLeft(), arrNext);
    // The neighbouring row stops at its minimum: a growth into the free area
    // beyond its thickness would leave it a negative one.
    for (INT_PTR i = 0; i < arrNext.GetSize(); ++i) {
        CExtControlBar* p = DYNAMIC_DOWNCAST(CExtControlBar, arrNext[i]);
        if (p == NULL)
            continue;
        // What this row gains, the next one gives up: going from 100 to 130 takes a neighbour from
        // 80 to 50, or only to 60 if that is its minimum.
        if (bHorz)
            p->m_sizeHorzDock.cy = max((LONG)p->GetMinimalHeight(), p->m_sizeHorzDock.cy + nCur - nNew);
        else
            p->m_sizeVertDock.cx = max((LONG)p->GetMinimalWidth(), p->m_sizeVertDock.cx + nCur - nNew);
    }
    if (CFrameWnd* pFrame = GetDockSiteFrame())
        pFrame->RecalcLayout();
    if (CDockBar* pDockBar = GetSafeDockBar())
        pDockBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_NOFRAME);
}

void CExtControlBar::DrawRowResizingTracker(bool bErase)
{
    CDockBar* pDockBar = GetSafeDockBar();
    if (pDockBar == NULL)
        return;
    CRect rc;
    pDockBar->GetWindowRect(&rc);
    // The line spans the whole dock bar, because the entire row changes and not just this bar.
    DrawSplitterTracker(rc, !IsDockedHorizontally(), m_rcSplitterRow, bErase);
}

void CExtControlBar::DrawSplitterTracker(CRect rc, bool bVertLine, const CRect& rcSplitter, bool bErase)
{
    // At least one pixel on each side, so even a very thin or empty splitter gives a line. A
    // splitter 5 wide gives 2 on each side, a line of 4.
    int nHalf = max(1, (bVertLine ? rcSplitter.Width() : rcSplitter.Height()) / 2);
    if (bVertLine) {
        rc.left = m_nSizingPos - nHalf;
        rc.right = m_nSizingPos + nHalf;
    } else {
        rc.top = m_nSizingPos - nHalf;
        rc.bottom = m_nSizingPos + nHalf;
    }
    DrawTrackerInFrame(rc, bErase);
}

// Locates this bar in its row and walks outwards from there, past hidden bars, to the nearest
// visible one on the chosen side. NULL means there is none, or that the bar was not found in the
// row.
CExtControlBar* CExtControlBar::RecalcNeighbour(bool bPrevMode)
{
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectRowExtBars(arr, true);
    INT_PTR nSelf = -1;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        if (arr[i] == this)
            nSelf = i;
    if (nSelf < 0)
        return NULL;
    if (bPrevMode) {
        for (INT_PTR i = nSelf - 1; i >= 0; --i)
            if (arr[i]->IsVisible())
                return arr[i];
    } else {
        for (INT_PTR i = nSelf + 1; i < arr.GetSize(); ++i)
            if (arr[i]->IsVisible())
                return arr[i];
    }
    return NULL;
}

void CExtControlBar::StartRowRecalcing()
{
    CWnd::CancelToolTips(TRUE);
    EndMenuTracking();
    EndFrameMenuBarTracking(GetDockSiteFrame());
    if (!IsRowRecalcingEnabled())
        return;
    NotifyLayoutEvent(this, 3, true, false);
    m_nTrackFlags |= 0x02;
    SetCapture();
    // Zero tells StopRowRecalcing that there is nothing to apply, so a click without a move
    // changes no bar.
    m_nSizingDelta = 0;
    if (!IsShowContentWhenRowRecalcing()) {
        CPoint pt;
        ::GetCursorPos(&pt);
        m_nSizingPos = IsDockedHorizontally() ? pt.x : pt.y;
        DrawRowRecalcingTracker(false);
    }
    RunResizeLoop(true);
    if (::IsWindow(m_hWnd))
        NotifyLayoutEvent(this, 3, false, true);
}

void CExtControlBar::UpdateRowRecalcing()
{
    bool bHorz = IsDockedHorizontally();
    // This bit selects the border towards the previous bar; without it the border towards the next
    // one moves.
    bool bPrevMode = (m_nNcFlags & 0x02) != 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    int nCursor = bHorz ? pt.x : pt.y;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    int nStart = bHorz ? rcWnd.left : rcWnd.top;
    const CRect& rcSplit = bPrevMode ? m_rcSplitterPrev : m_rcSplitterNext;
    int N = (bHorz ? rcSplit.Width() : rcSplit.Height()) / 2;
    int nCur = GetAlongExtent(this, bHorz);
    int nMin = GetMinimalAlongExtent(bHorz);
    // For a bar from 100 to 300 with a splitter 4 wide, N is 2. Dragging the next border to 348
    // gives 348 + 2 - 100 = 250; dragging the previous one to 52 gives 200 + 100 + 2 - 52 = 250.
    int nNew = bPrevMode ? nCur + nStart + N - nCursor : nCursor + N - nStart;
    nNew = max(nNew, nMin);
    // Positive means that the bar shrinks: going from 200 to 250 gives -50.
    m_nSizingDelta = nCur - nNew;
    if (nNew == nCur)
        return;
    if (IsShowContentWhenRowRecalcing()) {
        ShiftRowBorder(bHorz, bPrevMode, m_nSizingDelta);
        // The step has been applied and the next update measures from the new extent, so keeping
        // the delta would count it twice.
        m_nSizingDelta = 0;
        if (CFrameWnd* pFrame = GetDockSiteFrame())
            pFrame->RecalcLayout();
        NotifyLayoutEvent(this, 3, false, false);
        RefreshExtDockBar(this);
        return;
    }
    // Outline mode: the tracker stays between the limits of the row.
    CDockBar* pDockBar = GetSafeDockBar();
    if (pDockBar == NULL)
        return;
    CRect rcDock;
    pDockBar->GetWindowRect(&rcDock);
    int nDockStart = bHorz ? rcDock.left : rcDock.top, nDockEnd = bHorz ? rcDock.right : rcDock.bottom;
    int nBarEnd = bHorz ? rcWnd.right : rcWnd.bottom;
    CArray<CControlBar*, CControlBar*> row;
    int nIndex = -1;
    CollectRowBars(row, NULL, &nIndex);
    // Bars in fixed mode and bars of other classes are not squeezed, so they count with their
    // present extent instead of a minimum.
    auto MinExtentOf = [&](CControlBar* p) {
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
        return (pExt != NULL && !pExt->IsFixedMode()) ? pExt->GetMinimalAlongExtent(bHorz) : GetAlongExtent(p, bHorz);
    };
    int nLow, nHigh;
    if (!bPrevMode) {
        int nAfter = 0;
        for (INT_PTR i = nIndex + 1; nIndex >= 0 && i < row.GetSize(); ++i)
            nAfter += MinExtentOf(row[i]);
        // The tracker stops at the bar's own minimum and where the bars after it would fall below
        // theirs. With the bar at 100, a minimum of 40, the dock bar ending at 800 and 150 needed
        // behind, it can move from 140 to 650.
        nLow = nStart + nMin;
        nHigh = nDockEnd - nAfter;
    } else {
        int nUpTo = 0;
        for (INT_PTR i = 0; i <= nIndex; ++i)
            nUpTo += MinExtentOf(row[i]);
        nLow = nDockStart + nUpTo;
        nHigh = nBarEnd - nMin;
    }
    // In a row without room to spare the range shrinks to the single point nLow.
    if (nHigh < nLow)
        nHigh = nLow;
    DrawRowRecalcingTracker(true);
    m_nSizingPos = max(nLow, min(nCursor, nHigh));
    NotifyLayoutEvent(this, 3, false, false);
    DrawRowRecalcingTracker(false);
}

// Moves the border between the bar and its neighbour: the bar shrinks by
// nDelta (grows when negative) and the neighbour takes it, as far as the
// neighbour's minimal extent allows.
void CExtControlBar::ShiftRowBorder(bool bHorz, bool bPrevMode, int nDelta)
{
    int nNew = GetAlongExtent(this, bHorz) - nDelta;
    if (CExtControlBar* pNeighbour = RecalcNeighbour(bPrevMode)) {
        int nOther = GetAlongExtent(pNeighbour, bHorz) + nDelta;
        int nOtherMin = pNeighbour->GetMinimalAlongExtent(bHorz);
        // The shortfall goes back to this bar, so the sum stays the same: 100 and 80 with nDelta
        // -50 aim at 150 and 30, and a neighbour's minimum of 40 turns that into 140 and 40.
        if (nOther < nOtherMin) {
            nNew -= nOtherMin - nOther;
            nOther = nOtherMin;
        }
        SetAlongExtent(pNeighbour, bHorz, nOther);
    }
    SetAlongExtent(this, bHorz, max(nNew, GetMinimalAlongExtent(bHorz)));
}

void CExtControlBar::StopRowRecalcing(bool bCancel)
{
    // Live mode ends here, as EndRowTracking returns false for it; in outline mode the delta left
    // by the last update is still to be applied.
    if (!EndRowTracking(true) || bCancel || m_nSizingDelta == 0)
        return;
    int nDelta = m_nSizingDelta;
    m_nSizingDelta = 0;
    ShiftRowBorder(IsDockedHorizontally(), (m_nNcFlags & 0x02) != 0, nDelta);
    if (CFrameWnd* pFrame = GetDockSiteFrame())
        pFrame->RecalcLayout();
}

void CExtControlBar::DrawRowRecalcingTracker(bool bErase)
{
    bool bPrevMode = (m_nNcFlags & 0x02) != 0;
    CRect rc;
    GetWindowRect(&rc);
    // The line runs across the row, so it is vertical for a horizontally docked bar, and it is
    // only as long as this bar's window is thick.
    DrawSplitterTracker(rc, IsDockedHorizontally(), bPrevMode ? m_rcSplitterPrev : m_rcSplitterNext, bErase);
}
