// Dynamic containers: a control bar whose only child is a nested dock bar,
// so that resizable bars dock inside each other.
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/bars/ExtDockLayout.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <vector>

using namespace ExtBarImpl;

namespace {

// Gives NULL both for a NULL pointer and for a bar of another class, so callers need only one test
// before they use the extended members.
CExtControlBar* AsExt(CControlBar* p)
{
    return DYNAMIC_DOWNCAST(CExtControlBar, p);
}

// Length runs along the dock bar and thickness across it, so width and height swap roles with the
// orientation. A bar that is no CExtControlBar has no known minimum and counts as 0.
int MinLength(CControlBar* p, bool bHorz)
{
    CExtControlBar* pExt = AsExt(p);
    return pExt == NULL ? 0 : (bHorz ? pExt->GetMinimalWidth() : pExt->GetMinimalHeight());
}

// The counterpart of MinLength: the same two minimums with the orientation reversed.
int MinThickness(CControlBar* p, bool bHorz)
{
    CExtControlBar* pExt = AsExt(p);
    return pExt == NULL ? 0 : (bHorz ? pExt->GetMinimalHeight() : pExt->GetMinimalWidth());
}

// The docked size of a bar for the nested dock bar's orientation.
CSize& DockedSize(CExtControlBar* p, bool bHorz)
{
    // Returns a reference into the bar itself, so SetRowSize and OnDynamicLayoutOptimize can write
    // through it. Both members hold plain (width, height), whatever the orientation.
    return bHorz ? p->m_sizeHorzDock : p->m_sizeVertDock;
}

// A bar's (length, thickness) in a nested dock bar: its docked size for the
// orientation; the window size for a bar without one.
CSize RowSize(CControlBar* p, bool bHorz)
{
    CSize size;
    if (CExtControlBar* pExt = AsExt(p)) {
        size = DockedSize(pExt, bHorz);
    } else {
        CRect rc;
        p->GetWindowRect(&rc);
        size = rc.Size();
    }
    // Turns (width, height) into (length, thickness). In a vertical dock bar a bar 200 wide and
    // 600 high gives (600, 200); SetRowSize swaps back the same way before it stores.
    return bHorz ? size : CSize(size.cy, size.cx);
}

void SetRowSize(CControlBar* p, bool bHorz, CSize size)
{
    // A bar of another class has nowhere to store a size. RowSize reads its window instead, so its
    // new size counts only once the window has been moved.
    if (CExtControlBar* pExt = AsExt(p))
        DockedSize(pExt, bHorz) = bHorz ? size : CSize(size.cy, size.cx);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CExtDockDynBar

IMPLEMENT_DYNCREATE(CExtDockDynBar, CExtDockBar)

CExtDockDynBar::CExtDockDynBar() : CExtDockBar(0), m_bRemovedFromFrameList(false), m_bResizePending(false)
{
    // The object deletes itself with its window. It must therefore come from the heap, and no
    // member may be touched after the container has been destroyed.
    m_bAutoDelete = TRUE;
}

// Looks only in the permanent handle map, so no temporary CWnd is made. The result is NULL while
// the parent is of another class, as it can be before the container's WM_CREATE handler has
// reparented this window.
CExtDynControlBar* CExtDockDynBar::GetContainer() const
{
    return DYNAMIC_DOWNCAST(CExtDynControlBar, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

LRESULT CExtDockDynBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pending flag is what lets DistributeRows do its work. It is set before the base class
    // sees the message, so that a layout run from inside that call already finds it.
    if (message == WM_SIZE) {
        m_bResizePending = true;
        // The container sizes this dock bar through RepositionChildWindow, so it is taken out of
        // the frame's own list of control bars. This is tried on the first WM_SIZE only.
        if (!m_bRemovedFromFrameList) {
            if (CFrameWnd* pFrame = GetDockSite())
                pFrame->RemoveControlBar(this);
            m_bRemovedFromFrameList = true;
        }
        return CExtDockBar::WindowProc(message, wParam, lParam);
    }
    return CExtDockBar::WindowProc(message, wParam, lParam);
}

// Takes in bars of any class, unlike CollectInnerBars. Row separators and place holders give NULL
// from GetDockedBar and drop out.
void CExtDockDynBar::CollectDockedBars(CArray<CControlBar*, CControlBar*>& arr) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* p = GetDockedBar(i))
            arr.Add(p);
}

// The layout owns the row items that CollectRows allocates, but not the bars they point to.
CExtDockDynBar::VisibleLayout_t::~VisibleLayout_t()
{
    for (INT_PTR i = 0; i < m_arrRowList.GetSize(); ++i)
        delete m_arrRowList[i];
}

// The answer is the present window size, because the container decides how large this dock bar is.
// The real work is the side effect: the visible rows are collected and spread over that size.
CSize CExtDockDynBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    VisibleLayout_t layout;
    CollectRows(layout);
    CRect rc;
    GetWindowRect(&rc);
    if (layout.m_nBarTotal > 0 && bStretch && rc.Width() > 0 && rc.Height() > 0)
        DistributeRows(layout, rc.Width(), rc.Height());
    return rc.Size();
}

// Builds the visible rows in three passes: gather the bars, mark rows with an oversized bar, then
// sum the measures DistributeRows needs. It is not a pure query: it clears the shown bit of hidden
// bars and may store new lengths in the bars of a marked row.
void CExtDockDynBar::CollectRows(VisibleLayout_t& layout)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const bool bHorz = IsHorzDockBar();
    const int nDockLength = bHorz ? rcClient.Width() : rcClient.Height();
    auto& rows = layout.m_arrRowList;
    // Entry 0 is the leading row separator, so the bars start at 1.
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i) {
        if (m_arrBars[i] == NULL) {
            // A NULL entry ends a row, but opens a new one only if the last row has a bar and more
            // entries follow. NULL, A, B, NULL, C, NULL gives the rows {A, B} and {C}. A row can
            // still stay empty when all its bars are hidden, hence the checks for empty rows later
            // on.
            if (i < m_arrBars.GetSize() - 1 && rows.GetSize() > 0 && rows[rows.GetSize() - 1]->m_arrRowBars.GetSize() > 0)
                rows.Add(new VisibleLayoutItem_t);
            continue;
        }
        CControlBar* p = GetDockedBar(i);
        if (p == NULL || p->m_hWnd == NULL)
            continue;
        CExtControlBar* pExt = AsExt(p);
        // Bit 0x01 marks a visibility change that has not been laid out yet. A hidden bar is
        // counted first and its bit cleared below, since it joins no row; the bit of a visible bar
        // stays until DistributeRows has placed it.
        if (pExt != NULL && (pExt->m_nShownBits & 0x01) != 0)
            ++layout.m_nVisibilityChanges;
        if (p->IsVisible()) {
            if (rows.GetSize() == 0)
                rows.Add(new VisibleLayoutItem_t);
            rows[rows.GetSize() - 1]->m_arrRowBars.Add(p);
            ++layout.m_nBarTotal;
        } else if (pExt != NULL) {
            pExt->m_nShownBits &= (BYTE)~0x01;
        }
    }
    // A bar as long as the whole dock bar leaves no room for its neighbours, so its row is marked
    // for equal shares. A bar alone in its row may fill the length and is left as it is.
    for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
        VisibleLayoutItem_t& row = *rows[r];
        if (row.m_arrRowBars.GetSize() < 2)
            continue;
        for (INT_PTR i = 0; i < row.m_arrRowBars.GetSize(); ++i)
            if (RowSize(row.m_arrRowBars[i], bHorz).cx >= nDockLength)
                row.m_bTooLarge = true;
    }
    for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
        VisibleLayoutItem_t& row = *rows[r];
        const INT_PTR nBars = row.m_arrRowBars.GetSize();
        // An empty row must be skipped: the code below reads bar 0, and the minimum that starts at
        // MAXINT would go into the sum unchanged.
        if (nBars == 0)
            continue;
        if (row.m_bTooLarge)
            for (INT_PTR i = 0; i < nBars; ++i) {
                CSize size = RowSize(row.m_arrRowBars[i], bHorz);
                // Equal shares, rounded down: with a dock length of 600, three bars of 600, 200
                // and 100 become 200 each. Only the length changes; the thickness is kept.
                size.cx = nDockLength / (int)nBars;
                SetRowSize(row.m_arrRowBars[i], bHorz, size);
            }
        // The first bar stands for its row here, both for the thickness and for the limit to which
        // the row may be thinned. DistributeRows also steps from row to row by the first bar's
        // thickness.
        row.m_nLeastThickness = MinThickness(row.m_arrRowBars[0], bHorz);
        row.m_nRowThickness = RowSize(row.m_arrRowBars[0], bHorz).cy;
        layout.m_nSumThickness += row.m_nRowThickness;
        int nMinThickness = MAXINT, nMinLength = 0;
        row.m_nRowLength = 0;
        for (INT_PTR i = 0; i < nBars; ++i) {
            CControlBar* p = row.m_arrRowBars[i];
            nMinThickness = min(nMinThickness, MinThickness(p, bHorz));
            nMinLength += MinLength(p, bHorz);
            row.m_nRowLength += RowSize(p, bHorz).cx;
        }
        // Rows are stacked across, so their minimum thicknesses add up. Along the dock bar they
        // lie side by side, so only the most demanding row counts: minimum lengths of 80 + 60 in
        // one row and 100 in another give 140.
        layout.m_nSumMinThickness += nMinThickness;
        layout.m_nLargestMinLength = max(layout.m_nLargestMinLength, nMinLength);
    }
}

// Fits the collected rows into cx by cy: first the row thicknesses, then the lengths within each
// row, then the windows. The layout must be fresh from CollectRows, whose sums and row thicknesses
// are the starting point.
void CExtDockDynBar::DistributeRows(VisibleLayout_t& layout, int cx, int cy)
{
    // Only a resize or a visibility change redistributes.
    if (!m_bResizePending && layout.m_nVisibilityChanges <= 0)
        return;
    // The request is used up even if the size proves to be empty. Both CalcFixedLayout and
    // RepositionChildWindow therefore test for an empty rectangle before they call.
    m_bResizePending = false;
    if (cx <= 0 || cy <= 0)
        return;
    const bool bHorz = IsHorzDockBar();
    const int nAcross = bHorz ? cy : cx, nAlong = bHorz ? cx : cy;
    auto& rows = layout.m_arrRowList;
    // (length, thickness) of each bar while it is distributed.
    std::vector<std::vector<CSize>> sizes(rows.GetSize());
    // The distribution works on copies. The sizes stored in the bars change only in the
    // positioning loop, through SetRowSize.
    for (INT_PTR r = 0; r < rows.GetSize(); ++r)
        for (INT_PTR i = 0; i < rows[r]->m_arrRowBars.GetSize(); ++i)
            sizes[r].push_back(RowSize(rows[r]->m_arrRowBars[i], bHorz));

    // Rows across, one pixel at a time.
    int nDiff = nAcross - layout.m_nSumThickness;
    if (nDiff != 0) {
        const int nStep = nDiff > 0 ? 1 : -1;
        // Each round gives or takes one pixel per row, so the difference is shared evenly: rows of
        // 100 and 150 in 300 pixels become 125 and 175. When shrinking, a row at its minimum drops
        // out and the others carry the rest. If no row can change any more, bChanged stays false
        // and ends the loop with a difference left over.
        for (bool bChanged = true; nDiff != 0 && bChanged;) {
            bChanged = false;
            for (INT_PTR r = 0; r < rows.GetSize() && nDiff != 0; ++r) {
                VisibleLayoutItem_t& row = *rows[r];
                if (sizes[r].empty())
                    continue;
                // (a row already below its minimum is not thinned any further:
                // it could run on to a negative thickness)
                if (nStep < 0 && row.m_nRowThickness <= row.m_nLeastThickness)
                    continue;
                row.m_nRowThickness += nStep;
                for (CSize& size : sizes[r])
                    size.cy += nStep;
                // Subtracting the step moves the difference towards zero from either side.
                nDiff -= nStep;
                bChanged = true;
            }
        }
    } else {
        // The rows already fit, so the bars of a row are only brought to the row's common
        // thickness.
        for (INT_PTR r = 0; r < rows.GetSize(); ++r)
            for (CSize& size : sizes[r])
                size.cy = rows[r]->m_nRowThickness;
    }

    // Along each row.
    for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
        if (sizes[r].empty())
            continue;
        // The three vectors get one entry per bar in row order, so that index i means the same bar
        // here, in sizes[r] and in the row's bar list.
        std::vector<int> len, lenMin;
        std::vector<bool> prot;
        for (INT_PTR i = 0; i < rows[r]->m_arrRowBars.GetSize(); ++i) {
            CControlBar* p = rows[r]->m_arrRowBars[i];
            CExtControlBar* pExt = AsExt(p);
            len.push_back(sizes[r][i].cx);
            lenMin.push_back(MinLength(p, bHorz));
            // Marks the bars that have just been asked to appear. The request flags are still set
            // at this point and are cleared at the end of this method, after use.
            prot.push_back(pExt != NULL && pExt->GetShowRequestFlag());
        }
        // The lengths are changed in place and copied back below; nAlong is the length the row has
        // to fill.
        ExtDockLayout::DistributeLengths(len, lenMin, nAlong, &prot);
        for (size_t i = 0; i < len.size(); ++i)
            sizes[r][i].cx = len[i];
    }

    // Positions.
    HDWP hDWP = ::BeginDeferWindowPos(layout.m_nBarTotal);
    int nPosAcross = 0;
    for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
        if (sizes[r].empty())
            continue;
        int nPos = 0;
        for (INT_PTR i = 0; i < rows[r]->m_arrRowBars.GetSize(); ++i) {
            CControlBar* p = rows[r]->m_arrRowBars[i];
            const CSize size = sizes[r][i];
            // Length and thickness go back to x and y. A bar of length 300 and thickness 80 at 0
            // along and 100 across becomes (0, 100, 300, 180) in a horizontal dock bar and (100,
            // 0, 180, 300) in a vertical one.
            CRect rcNew = bHorz ? CRect(CPoint(nPos, nPosAcross), CSize(size.cx, size.cy))
                                : CRect(CPoint(nPosAcross, nPos), CSize(size.cy, size.cx));
            // Stored before the window moves, so that a layout set off by the move already reads
            // the new size.
            SetRowSize(p, bHorz, size);
            const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;
            // The moves are batched so that the bars change place together. Without a batch
            // handle, this bar and those after it are placed directly.
            if (hDWP != NULL)
                hDWP = ::DeferWindowPos(hDWP, p->m_hWnd, NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(),
                                        nFlags);
            if (hDWP == NULL)
                p->SetWindowPos(NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(), nFlags);
            // The visibility change has now been laid out. If the bit stayed set, CollectRows
            // would count it again and every later pass would redistribute the rows.
            if (CExtControlBar* pExt = AsExt(p))
                pExt->m_nShownBits &= (BYTE)~0x01;
            nPos += size.cx;
        }
        nPosAcross += sizes[r][0].cy;
    }
    if (hDWP != NULL)
        ::EndDeferWindowPos(hDWP);
    // This waits until the batch has been carried out, because a child window is fitted to the
    // bar's actual client area. For a bar that is itself a container, the call goes on to lay out
    // its own nested dock bar.
    for (INT_PTR r = 0; r < rows.GetSize(); ++r)
        for (INT_PTR i = 0; i < rows[r]->m_arrRowBars.GetSize(); ++i)
            if (CExtControlBar* pExt = AsExt(rows[r]->m_arrRowBars[i])) {
                pExt->SetShowRequestFlag(false);
                pExt->RepositionChildWindow(-1, -1, true);
            }
}

// The lock covers this dock bar and the one the container is docked in. If there is such an outer
// dock bar, the caller gets that one's answer instead of this one's.
bool CExtDockDynBar::LockLayout(bool bLock)
{
    bool bOld = CExtDockBar::LockLayout(bLock);
    CExtDynControlBar* pDyn = GetContainer();
    if (pDyn != NULL)
        if (CExtDockBar* pOuter = DYNAMIC_DOWNCAST(CExtDockBar, pDyn->m_pDockBar))
            return pOuter->LockLayout(bLock);
    return bOld;
}

void CExtDockDynBar::OnDynamicLayoutUpdate()
{
    // The updating flag stops a second entry while CalcFixedLayout moves and resizes the bars. It
    // is released before the base class call, which is not covered by it.
    if (m_bLayoutFrozen || m_bUpdatingContainer || m_hWnd == NULL)
        return;
    m_bUpdatingContainer = true;
    CalcFixedLayout(TRUE, IsHorzDockBar());
    m_bUpdatingContainer = false;
    CExtDockBar::OnDynamicLayoutUpdate();
}

// Decides whether the container is still needed: it goes when no bar is left, and gives way when
// only one is. Afterwards this object may no longer exist, so a caller must not use it again
// without checking.
void CExtDockDynBar::OnDynamicLayoutOptimize()
{
    if (m_bLayoutFrozen)
        return;
    INT_PTR nSingle = -1;
    int nDocked = 0;
    bool bPlaceBefore = false, bPlaceAfter = false;
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i) {
        if (GetDockedBar(i) != NULL) {
            ++nDocked;
            // Holds the last bar found, which is the only one when nDocked ends at 1. Place
            // holders are sorted by whether they come before or after the first docked bar.
            nSingle = i;
        } else if (IsPlaceHolder(m_arrBars[i])) {
            (nDocked == 0 ? bPlaceBefore : bPlaceAfter) = true;
        }
    }
    // A second bar, or a place kept after the only one: the container stays.
    if (nDocked > 1 || (nDocked == 1 && bPlaceAfter)) {
        CExtDockBar::OnDynamicLayoutOptimize();
        return;
    }
    // A place kept before the only bar also keeps the container: NULL, place holder, A, NULL ends
    // here. With no docked bar at all, place holders do not save it.
    if (nDocked == 1 && bPlaceBefore)
        return;
    CExtDynControlBar* pDyn = GetContainer();
    if (pDyn == NULL || pDyn->m_hWnd == NULL)
        return;
    CFrameWnd* pFrame = GetDockSite();
    CDockBar* pOuter = pDyn->m_pDockBar;
    CWnd* pMini = pDyn->GetParentFrame();
    // True only for a floating frame other than the docking frame itself. It decides which of the
    // two frames is asked to lay itself out again.
    bool bInMini = pMini != NULL && pMini != pFrame && IsExtMiniDockFrame(pMini);
    if (bInMini)
        static_cast<CFrameWnd*>(pMini)->DelayRecalcLayout();
    if (nDocked == 0) {
        // With no dock bar set, the container's CalcDynamicLayout returns early, so a layout
        // during the teardown does not reach the nested rows. pOuter keeps the pointer for the
        // steps below.
        pDyn->m_pDockBar = NULL;
        if (pFrame != NULL)
            pFrame->RemoveControlBar(this);
        if (pOuter != NULL)
            pOuter->RemoveControlBar(pDyn);
        // This destroys the nested dock bar along with its container, and both delete themselves.
        // From here on only local variables may be used.
        if (pDyn->m_hWnd != NULL)
            pDyn->DestroyWindow();
        if (!bInMini && pFrame != NULL)
            pFrame->DelayRecalcLayout();
        if (CExtDockBar* pOuterExt = DYNAMIC_DOWNCAST(CExtDockBar, pOuter))
            pOuterExt->OnDynamicLayoutUpdate();
        // The floating frame goes too, once its dock bar has no docked bar left.
        if (bInMini && pOuter != NULL && pOuter->GetDockedCount() == 0 && pMini->m_hWnd != NULL)
            pMini->DestroyWindow();
        return;
    }
    // One bar left: it takes the container's place.
    CControlBar* pBar = GetDockedBar(nSingle);
    if (pOuter == NULL)
        return;
    // The position is looked up before anything is changed, so a container that is not found
    // leaves both dock bars as they were.
    INT_PTR nAt = pOuter->FindBar(pDyn);
    if (nAt < 0)
        return;
    // Taken while the container still has its place, and converted to the outer dock bar's
    // coordinates, which the bar needs as that window's child.
    CRect rcDyn;
    pDyn->GetWindowRect(&rcDyn);
    pOuter->ScreenToClient(&rcDyn);
    // The pointer is exchanged in its slot, so the rows, separators and place holders of the outer
    // dock bar keep their positions.
    pOuter->m_arrBars[nAt] = pBar;
    pBar->m_pDockBar = pOuter;
    CExtControlBar* pExt = AsExt(pBar);
    if (pExt != NULL && !pExt->IsFixedMode()) {
        // (a nested dock bar takes its orientation from its id)
        CExtDockBar* pOuterExt = DYNAMIC_DOWNCAST(CExtDockBar, pOuter);
        const bool bHorzOuter =
            pOuterExt != NULL ? pOuterExt->IsHorzDockBar() : (pOuter->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        // The bar inherits the container's size as plain (width, height): 200 by 500 in a vertical
        // outer dock bar is stored as it is, and RowSize later reads it as (500, 200).
        DockedSize(pExt, bHorzOuter) = rcDyn.Size();
        // (with the floating bit of its new dock bar: a bar left in a floating
        // frame is laid out as a floating one)
        pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (pDyn->m_dwStyle & CBRS_ALIGN_ANY)
                          | CBRS_BORDER_ANY | (pOuter->m_bFloating ? CBRS_FLOATING : 0);
    }
    // Only the leading separator stays, so this dock bar no longer refers to the bar. The bar must
    // also get its new parent before the container is destroyed, or it would be destroyed with it
    // as a child window.
    m_arrBars.RemoveAll();
    m_arrBars.Add(NULL);
    pBar->SetParent(pOuter);
    // In the container's place at once: the dock bar's row layout keeps a
    // bar's present offset, which is still the one inside the container.
    pBar->SetWindowPos(NULL, rcDyn.left, rcDyn.top, rcDyn.Width(), rcDyn.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    pDyn->m_pDockBar = NULL;
    if (pFrame != NULL)
        pFrame->RemoveControlBar(this);
    pDyn->DestroyWindow();
    if (!bInMini && pFrame != NULL)
        pFrame->DelayRecalcLayout();
    if (CExtDockBar* pOuterExt = DYNAMIC_DOWNCAST(CExtDockBar, pOuter))
        pOuterExt->OnDynamicLayoutUpdate();
}

/////////////////////////////////////////////////////////////////////////////
// CExtDynControlBar

IMPLEMENT_DYNCREATE(CExtDynControlBar, CExtControlBar)

CExtDynControlBar::CExtDynControlBar() : m_pNestedDockBar(NULL)
{
    m_bAutoDelete = TRUE;
    m_nOptionBits &= (BYTE)~0x40; // never listed in the bars menu
}

// The dock bar deletes itself with its window, so whatever is returned here must have been
// allocated with new.
CExtDockDynBar* CExtDynControlBar::OnCreateDynamicDockBar()
{
    return new CExtDockDynBar;
}

// Lists the direct children only, and leaves out bars that are no CExtControlBar. A container
// among them counts as one bar and passes calls on to its own children. Before the nested dock bar
// exists the list stays empty.
void CExtDynControlBar::CollectInnerBars(CArray<CExtControlBar*, CExtControlBar*>& arr) const
{
    if (m_pNestedDockBar == NULL || m_pNestedDockBar->m_hWnd == NULL)
        return;
    for (INT_PTR i = 0; i < m_pNestedDockBar->m_arrBars.GetSize(); ++i)
        if (CExtControlBar* p = AsExt(m_pNestedDockBar->GetDockedBar(i)))
            arr.Add(p);
}

LRESULT CExtDynControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        // The base class goes first, and a failure there ends the creation before a nested dock
        // bar is made.
        LRESULT lResult = CExtControlBar::WindowProc(message, wParam, lParam);
        if (lResult == -1)
            return -1;
        // The nested dock bar gets the container's own id, and with it the container's
        // orientation.
        UINT nID = (UINT)GetDlgCtrlID();
        m_pNestedDockBar = OnCreateDynamicDockBar();
        // Always aligned at the top: the id gives the orientation.
        // (a failed creation has deleted the auto-deleting dock bar)
        if (m_pNestedDockBar == NULL || !m_pNestedDockBar->Create(GetParent(), 0x56002F00, nID)) {
            m_pNestedDockBar = NULL;
            return -1;
        }
        m_pNestedDockBar->m_pDockSite = GetDockSiteFrame();
        // The dock bar is created as a sibling and becomes a child here. Only from now on does its
        // GetContainer find this container.
        m_pNestedDockBar->SetParent(this);
        m_pNestedDockBar->EnableToolTips(TRUE);
        return lResult;
    }
    // The child window is gone by now and its object has deleted itself, so the pointer is stale.
    // It is cleared before the base class call, because this object may delete itself during that
    // call.
    if (message == WM_NCDESTROY)
        m_pNestedDockBar = NULL;
    return CExtControlBar::WindowProc(message, wParam, lParam);
}

CSize CExtDynControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    CSize size = CExtControlBar::CalcDynamicLayout(nLength, nMode);
    CExtDockBar* pExtDock = DYNAMIC_DOWNCAST(CExtDockBar, m_pDockBar);
    // While the container is detached or the dock bar is only asking for sizes, nothing may be
    // hidden or moved, so the base class size is returned as it is.
    if (m_pDockBar == NULL || (pExtDock != NULL && pExtDock->IsInLayoutQuery()))
        return size;
    if (m_pNestedDockBar == NULL || m_pNestedDockBar->m_hWnd == NULL)
        return size;
    CFrameWnd* pFrame = GetDockSiteFrame();
    // A container with nothing to show hides itself and takes no room. ShowBar on the container is
    // one way to bring it back.
    if (m_pNestedDockBar->CountDockedBars(true) == 0) {
        if (pFrame != NULL)
            pFrame->ShowControlBar(this, FALSE, FALSE);
        return CSize(0, 0);
    }
    // Floating in a mini frame of its own dock site: its rows follow at once.
    CWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != NULL && pParentFrame != pFrame && IsExtMiniDockFrame(pParentFrame)
        && static_cast<CMiniDockFrameWnd*>(pParentFrame)->m_wndDockBar.m_pDockSite == pFrame
        && !m_pNestedDockBar->IsLayoutFrozen())
        m_pNestedDockBar->OnDynamicLayoutUpdate();
    return size;
}

// Tells the painting methods which look to use. A parent that is no CExtDockBar counts as
// floating.
bool CExtDynControlBar::IsDockedInDockBar() const
{
    return DYNAMIC_DOWNCAST(CExtDockBar, GetParent()) != NULL;
}

void CExtDynControlBar::FillClientWithDockerBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // The solid fill is the fallback both when the dialog background is not themed and when the
    // paint manager declines to paint. The first argument is true for the client area and false in
    // DoPaintNC.
    if (!(g_PaintManager->IsDialogBkgndThemed(this) && g_PaintManager->PaintDockerBkgndOrFill(true, *pDC, this)))
        pDC->FillSolidRect(&rc, g_PaintManager->GetColor(1000, this));
}

void CExtDynControlBar::DoPaint(CDC* pDC)
{
    if (IsDockedInDockBar())
        CExtControlBar::DoPaint(pDC);
    else
        FillClientWithDockerBkgnd(pDC);
}

void CExtDynControlBar::DoPaintNC(CDC* pDC)
{
    if (IsDockedInDockBar()) {
        CExtControlBar::DoPaintNC(pDC);
        return;
    }
    // Floating: no frame or caption of its own, only the docking background.
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // The window DC has its origin at the window's corner, so both rectangles are shifted there: a
    // window at (100, 50) with its client area at (104, 54) gives a client rectangle starting at
    // (4, 4). The client rectangle must go first, since shifting rcWnd sets its own corner to
    // zero.
    rcClient.OffsetRect(-rcWnd.TopLeft());
    rcWnd.OffsetRect(-rcWnd.TopLeft());
    // Keeps the fill below off the client area, which DoPaint and DoEraseBkgnd look after.
    pDC->ExcludeClipRect(&rcClient);
    if (!(g_PaintManager->IsDialogBkgndThemed(this) && g_PaintManager->PaintDockerBkgndOrFill(false, *pDC, this)))
        pDC->FillSolidRect(&rcWnd, g_PaintManager->GetColor(1000, this));
}

void CExtDynControlBar::DoEraseBkgnd(CDC* pDC)
{
    if (IsDockedInDockBar())
        CExtControlBar::DoEraseBkgnd(pDC);
    else
        FillClientWithDockerBkgnd(pDC);
}

bool CExtDynControlBar::IsBarWithGripper(bool* pbCaptionAtTop, bool* pbWithText) const
{
    // Either pointer may be NULL when the caller does not need that answer.
    if (pbCaptionAtTop != NULL)
        *pbCaptionAtTop = false;
    if (pbWithText != NULL)
        *pbWithText = false;
    return false;
}

// Shows or hides the bars inside and then the container, all delayed, so that a single
// RecalcLayout at the end does the work. With bDelay set, that last step is left to the caller.
void CExtDynControlBar::ShowBar(BOOL bShow, BOOL bDelay)
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    CArray<CControlBar*, CControlBar*> arr;
    if (m_pNestedDockBar != NULL && m_pNestedDockBar->m_hWnd != NULL)
        m_pNestedDockBar->CollectDockedBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        if (CExtControlBar* pExt = AsExt(arr[i]))
            pExt->ShowBar(bShow, TRUE);
        else if (pFrame != NULL)
            pFrame->ShowControlBar(arr[i], bShow, TRUE);
    }
    // The request is moved from the bars to the container: the outer layout should see the
    // container as the one that appears, not each bar inside it. A loop of its own is needed,
    // because ShowBar can set the flag again, as this method does for a nested container.
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        if (CExtControlBar* pExt = AsExt(arr[i]))
            pExt->SetShowRequestFlag(false);
    // The base class version is called on purpose. The override in this class would set the flag
    // on every inner bar again, just after it was cleared.
    CExtControlBar::SetShowRequestFlag(true);
    if (pFrame != NULL)
        pFrame->ShowControlBar(this, bShow, TRUE);
    if (!bDelay)
        if (CWnd* pParentFrame = GetParentFrame())
            static_cast<CFrameWnd*>(pParentFrame)->RecalcLayout();
}

// The largest minimum of any single bar, not a sum: bars of 80 and 120 give 120, and an empty
// container gives 0.
int CExtDynControlBar::GetMinimalWidth() const
{
    int n = 0;
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        n = max(n, arr[i]->GetMinimalWidth());
    return n;
}

int CExtDynControlBar::GetMinimalHeight() const
{
    int n = 0;
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        n = max(n, arr[i]->GetMinimalHeight());
    return n;
}

CSize CExtDynControlBar::CalcNestedMinSize()
{
    if (m_pNestedDockBar == NULL || m_pNestedDockBar->m_hWnd == NULL)
        return CSize(0, 0);
    CExtDockDynBar::VisibleLayout_t layout;
    m_pNestedDockBar->CollectRows(layout);
    const UINT nID = (UINT)m_pNestedDockBar->GetDlgCtrlID();
    if (nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM)
        return CSize(layout.m_nSumMinThickness, layout.m_nLargestMinLength);
    return CSize(layout.m_nLargestMinLength, layout.m_nLargestMinLength);
}

// Fits the nested dock bar to the given size, or to the present client area if either value is
// negative, as in the (-1, -1) call from DistributeRows.
void CExtDynControlBar::RepositionChildWindow(int cx, int cy, bool bRedraw)
{
    if (m_pNestedDockBar == NULL || m_pNestedDockBar->m_hWnd == NULL)
        return;
    CRect rc;
    if (cx < 0 || cy < 0)
        GetClientRect(&rc);
    else
        rc.SetRect(0, 0, cx, cy);
    CRect rcOld;
    m_pNestedDockBar->GetWindowRect(&rcOld);
    ScreenToClient(&rcOld);
    // A new size reaches the nested dock bar as WM_SIZE, which sets its pending flag, so the
    // update at the end redistributes the rows.
    if (rcOld != rc) {
        m_pNestedDockBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                                       SWP_NOZORDER | SWP_NOACTIVATE | (bRedraw ? 0 : SWP_NOREDRAW));
    } else if (bRedraw) {
        CExtDockDynBar::VisibleLayout_t layout;
        m_pNestedDockBar->CollectRows(layout);
        if (layout.m_nBarTotal > 0 && !rc.IsRectEmpty()) {
            // With the rectangle unchanged no WM_SIZE comes, so the flag is set by hand. Without
            // it DistributeRows would return at once unless a bar's visibility had changed.
            m_pNestedDockBar->m_bResizePending = true;
            m_pNestedDockBar->DistributeRows(layout, rc.Width(), rc.Height());
        }
    }
    m_pNestedDockBar->OnDynamicLayoutUpdate();
}

// One inner bar that may not be dragged holds the whole container, since dragging the container
// would move that bar along.
bool CExtDynControlBar::IsDraggingEnabled() const
{
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        if (!arr[i]->IsDraggingEnabled())
            return false;
    return CExtControlBar::IsDraggingEnabled();
}

// True as soon as the container or any bar inside has a request. The outer dock bar's
// DistributeRows reads this to mark the container as newly shown.
bool CExtDynControlBar::GetShowRequestFlag() const
{
    if (CExtControlBar::GetShowRequestFlag())
        return true;
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        if (arr[i]->GetShowRequestFlag())
            return true;
    return false;
}

// Goes down to every inner bar, so clearing it on the container clears all that GetShowRequestFlag
// looks at.
void CExtDynControlBar::SetShowRequestFlag(bool b)
{
    CExtControlBar::SetShowRequestFlag(b);
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        arr[i]->SetShowRequestFlag(b);
}

void CExtDynControlBar::OnBarLayoutEvent(CExtControlBar* pBar, int nEvent, bool bStart, bool bFinal)
{
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        arr[i]->OnBarLayoutEvent(pBar, nEvent, bStart, bFinal);
    CExtControlBar::OnBarLayoutEvent(pBar, nEvent, bStart, bFinal);
}

// Passed to the inner bars only; the base class is not called.
void CExtDynControlBar::OnFloatingFrameActivate(bool bActive)
{
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        arr[i]->OnFloatingFrameActivate(bActive);
}

namespace {

// Whether the container and its nested dock bar still exist.
bool ContainerAlive(HWND hDyn, HWND hNested)
{
    // A NULL handle is no window, so a container without a nested dock bar counts as gone as well.
    return ::IsWindow(hDyn) && ::IsWindow(hNested);
}

// The windows of the bars inside, to be checked again before each call.
std::vector<HWND> InnerBarHandles(const CExtDynControlBar* pDyn)
{
    CArray<CExtControlBar*, CExtControlBar*> arr;
    pDyn->CollectInnerBars(arr);
    std::vector<HWND> handles;
    // Handles are kept instead of pointers: a handle can be tested after its bar has been
    // destroyed, while a pointer would lead to freed memory.
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        handles.push_back(arr[i]->m_hWnd);
    return handles;
}

} // namespace

bool CExtDynControlBar::OnNcAreaButtonTracked(CExtBarNcAreaButton* pBtn, CPoint pt, CExtControlBar* pBar)
{
    // A bar may destroy itself (and with it this container): every handle is
    // checked again before its call, and nothing of this object is touched
    // once it may be gone.
    const HWND hDyn = m_hWnd;
    const HWND hNested = m_pNestedDockBar != NULL ? m_pNestedDockBar->m_hWnd : NULL;
    const std::vector<HWND> handles = InnerBarHandles(this);
    bool bAnswered = false, bLost = false;
    for (HWND h : handles) {
        // The object is looked up afresh from the handle, so a bar deleted during an earlier call
        // is skipped.
        CExtControlBar* p = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(h));
        if (!::IsWindow(h) || p == NULL)
            continue;
        // Once a called bar has lost its window, the button and bar passed in may be gone with it.
        // The remaining bars are still called, but with NULL arguments. Every bar gets its call,
        // even after one has answered.
        if (bLost ? p->OnNcAreaButtonTracked(NULL, CPoint(0, 0), NULL) : p->OnNcAreaButtonTracked(pBtn, pt, pBar))
            bAnswered = true;
        bLost = bLost || !::IsWindow(h);
    }
    // Only local handles are used for this test. If the container is gone, the event counts as
    // answered, because the base class call would run on a deleted object.
    if (!ContainerAlive(hDyn, hNested))
        return true;
    return bAnswered || CExtControlBar::OnNcAreaButtonTracked(pBtn, pt, pBar);
}

void CExtDynControlBar::OnNcAreaButtonTrackFinished(CExtBarNcAreaButton* pBtn, CPoint pt, CExtControlBar* pBar)
{
    const HWND hDyn = m_hWnd;
    const HWND hNested = m_pNestedDockBar != NULL ? m_pNestedDockBar->m_hWnd : NULL;
    const std::vector<HWND> handles = InnerBarHandles(this);
    bool bLost = false;
    for (HWND h : handles) {
        // Unlike the method above, this one has no answer to collect and stops as soon as the
        // container is gone.
        if (!ContainerAlive(hDyn, hNested))
            return;
        CExtControlBar* p = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(h));
        if (!::IsWindow(h) || p == NULL)
            continue;
        if (bLost)
            p->OnNcAreaButtonTrackFinished(NULL, CPoint(0, 0), NULL);
        else
            p->OnNcAreaButtonTrackFinished(pBtn, pt, pBar);
        bLost = bLost || !::IsWindow(h);
    }
    if (ContainerAlive(hDyn, hNested))
        CExtControlBar::OnNcAreaButtonTrackFinished(pBtn, pt, pBar);
}

// The first bar that answers true ends the search, and an empty container gives false. The
// pointers are held across the calls, so this suits only queries that leave the bars alive; the
// tracking methods above work with handles for that reason.
template <typename Fn> static bool AnyInnerBar(const CExtDynControlBar* pDyn, Fn fn)
{
    CArray<CExtControlBar*, CExtControlBar*> arr;
    pDyn->CollectInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        if (fn(arr[i]))
            return true;
    return false;
}

// False means that no inner bar answered. The base class is not asked, here or in the queries
// below.
bool CExtDynControlBar::OnQueryNcAreaButtonVisibility(bool* pbVisible, CExtBarNcAreaButton* pBtn,
                                                      CExtControlBar* pBar)
{
    return AnyInnerBar(this,
                       [&](CExtControlBar* p) { return p->OnQueryNcAreaButtonVisibility(pbVisible, pBtn, pBar); });
}

bool CExtDynControlBar::OnNcAreaButtonDraw(CDC& dc, CExtBarNcAreaButton* pBtn, CExtControlBar* pBar)
{
    return AnyInnerBar(this, [&](CExtControlBar* p) { return p->OnNcAreaButtonDraw(dc, pBtn, pBar); });
}

bool CExtDynControlBar::OnNcAreaButtonHitTest(UINT* pnHit, CPoint pt, CExtBarNcAreaButton* pBtn, CExtControlBar* pBar)
{
    return AnyInnerBar(this, [&](CExtControlBar* p) { return p->OnNcAreaButtonHitTest(pnHit, pt, pBtn, pBar); });
}

bool CExtDynControlBar::OnNcAreaButtonQueryCursor(HCURSOR* phCursor, CPoint pt, CExtBarNcAreaButton* pBtn,
                                                  CExtControlBar* pBar)
{
    return AnyInnerBar(this,
                       [&](CExtControlBar* p) { return p->OnNcAreaButtonQueryCursor(phCursor, pt, pBtn, pBar); });
}

bool CExtDynControlBar::OnNcAreaButtonReposition(CExtBarNcAreaButton* pBtn, CExtBarNcAreaButton* pPrev,
                                                 CExtControlBar* pBar)
{
    return AnyInnerBar(this, [&](CExtControlBar* p) { return p->OnNcAreaButtonReposition(pBtn, pPrev, pBar); });
}

// Since the search ends at the first answer, no later bar can overwrite the result or the tool
// info of the one that answered.
bool CExtDynControlBar::OnNcAreaButtonToolHitTest(INT_PTR* pnResult, CPoint pt, TOOLINFO* pTI,
                                                  CExtBarNcAreaButton* pBtn, CExtControlBar* pBar)
{
    return AnyInnerBar(this,
                       [&](CExtControlBar* p) { return p->OnNcAreaButtonToolHitTest(pnResult, pt, pTI, pBtn, pBar); });
}
