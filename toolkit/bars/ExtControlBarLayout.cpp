// Control bar layout: sizes, the row layout inside a dock bar, the
// non-client parts (caption, splitters), hit tests, showing and hiding
// within a row, and painting through the current theme.
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <afxgdiscope.h>

using namespace ExtBarImpl;

namespace {

// A bar entry of a dock bar array (null for row ends and placeholders).
CControlBar* BarAt(const CPtrArray& arr, INT_PTR i)
{
    // An index outside the array throws instead of returning null, because null already stands for
    // a row end or a placeholder.
    if (i < 0 || i >= arr.GetSize())
        AfxThrowInvalidArgException();
    void* p = arr[i];
    // MFC keeps the id of a bar that is not there as a small number in the pointer array. Values
    // below 0x10000 are such ids and must not be used as pointers.
    if ((UINT_PTR)p < 0x10000)
        return NULL;
    return static_cast<CControlBar*>(p);
}

bool IsEntryRowEnd(const CPtrArray& arr, INT_PTR i)
{
    // Only a null entry ends a row. A placeholder id does not, so a row can run on across bars
    // that are absent at the moment.
    return arr[i] == NULL;
}

CExtControlBar* AsExtBar(CControlBar* p)
{
    return DYNAMIC_DOWNCAST(CExtControlBar, p);
}

// Rows of a dock bar run horizontally.
bool IsHorzRows(CDockBar* pDockBar)
{
    CExtDockBar* pExtDock = DYNAMIC_DOWNCAST(CExtDockBar, pDockBar);
    return pExtDock != NULL ? pExtDock->IsHorzDockBar() : (pDockBar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0;
}

// Resizable here means a toolkit bar that is not in fixed mode. Its length in a row comes from its
// stored dock sizes, while other bars keep the extent of their window.
bool IsResizable(CControlBar* p)
{
    CExtControlBar* pExt = AsExtBar(p);
    return pExt != NULL && !pExt->IsFixedMode();
}

int WindowExtent(CControlBar* p, bool bHorz)
{
    CRect rc;
    p->GetWindowRect(&rc);
    return bHorz ? rc.Width() : rc.Height();
}

// Widens [nFrom, nTo] to the whole row of the dock bar array around it.
void ExpandToRow(const CPtrArray& a, int& nFrom, int& nTo)
{
    // In the array [null, A, B, null, C, null], starting with both ends at index 1, nFrom stays at
    // 1 because entry 0 is a row end, and nTo moves to 2. The row ends themselves are not
    // included.
    while (nFrom > 0 && !IsEntryRowEnd(a, nFrom - 1))
        --nFrom;
    while (nTo + 1 < (int)a.GetSize() && !IsEntryRowEnd(a, nTo + 1))
        ++nTo;
}

// Clears the results of a row collection.
template <class TArray>
void ResetRowResults(TArray& arr, CRect* pRect, int* pIndex, bool* pbHasResizable, bool* pbRowFull)
{
    arr.RemoveAll();
    if (pRect != NULL)
        pRect->SetRectEmpty();
    if (pIndex != NULL)
        *pIndex = -1;
    if (pbHasResizable != NULL)
        *pbHasResizable = false;
    if (pbRowFull != NULL)
        *pbRowFull = false;
}

// Window and client rectangles of a window, both in screen coordinates.
void GetScreenRects(const CWnd* pWnd, CRect& rcWnd, CRect& rcClient)
{
    pWnd->GetWindowRect(&rcWnd);
    pWnd->GetClientRect(&rcClient);
    pWnd->ClientToScreen(&rcClient);
}

// Circle number of a toolkit dock bar (0: the outer circle or none).
int GetDockBarCircleNo(CDockBar* pDockBar)
{
    CExtDockBar* p = DYNAMIC_DOWNCAST(CExtDockBar, pDockBar);
    return p != NULL ? (int)p->GetCircleNo() : 0;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Sizes

int CExtControlBar::GetMinimalWidth() const
{
    // Uses the previous splitter and the non-client width left by the last OnBarNcCalcSize, so the
    // result changes with the bar's place. With option bit 0x01 the minimum is at least 10: a
    // width of 4 from a splitter alone becomes 10.
    int n = m_rcSplitterPrev.Width() + m_nNcSizeHorz;
    if ((m_nOptionBits & 0x01) != 0 && n < 10)
        n = 10;
    return n;
}

int CExtControlBar::GetMinimalHeight() const
{
    return m_rcSplitterPrev.Height() + m_nNcSizeVert;
}

// Answers the size for the bar's present state. A docked bar's stored size is first raised to the
// minimum and kept that way, so the call can change the bar. When stretching, the length is 32767,
// meaning as long as possible, and just the thickness is real.
CSize CExtControlBar::CalcSizeForState(bool bHorz, bool bStretch)
{
    if (IsFloating())
        return m_sizeFloating;
    if (bHorz) {
        if (bStretch)
            return CSize(32767, m_sizeHorzDock.cy);
        m_sizeHorzDock.cx = max(m_sizeHorzDock.cx, (LONG)GetMinimalWidth());
        m_sizeHorzDock.cy = max(m_sizeHorzDock.cy, (LONG)GetMinimalHeight());
        return m_sizeHorzDock;
    }
    if (bStretch)
        return CSize(m_sizeVertDock.cx, 32767);
    m_sizeVertDock.cx = max(m_sizeVertDock.cx, (LONG)GetMinimalWidth());
    m_sizeVertDock.cy = max(m_sizeVertDock.cy, (LONG)GetMinimalHeight());
    return m_sizeVertDock;
}

CSize CExtControlBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    return CalcSizeForState(bHorz != FALSE, false);
}

// The bar counts as minimized when its stored length along the dock bar is exactly the minimum:
// the height at the left and right, the width at the top and bottom. Away from the four sides it
// is never minimized.
bool CExtControlBar::IsMinimizedInRow() const
{
    if (IsDockedAtLeft() || IsDockedAtRight())
        return m_sizeVertDock.cy == GetMinimalHeight();
    if (IsDockedAtTop() || IsDockedAtBottom())
        return m_sizeHorzDock.cx == GetMinimalWidth();
    return false;
}

// For a resizable bar this is the stored length, which can be ahead of the window while a row is
// being computed. For other bars the window itself is measured.
int CExtControlBar::GetAlongExtent(CControlBar* pBar, bool bHorz) const
{
    CExtControlBar* pExt = AsExtBar(pBar);
    if (pExt != NULL && !pExt->IsFixedMode())
        return bHorz ? pExt->m_sizeHorzDock.cx : pExt->m_sizeVertDock.cy;
    return WindowExtent(pBar, bHorz);
}

// Changes the stored length alone. The window follows with the next layout, so callers can first
// work out a whole row and then have it placed in one go.
void CExtControlBar::SetAlongExtent(CExtControlBar* pBar, bool bHorz, int nExtent)
{
    if (bHorz)
        pBar->m_sizeHorzDock.cx = nExtent;
    else
        pBar->m_sizeVertDock.cy = nExtent;
}

/////////////////////////////////////////////////////////////////////////////
// Rows

bool CExtControlBar::GetRowRange(int& nFirst, int& nLast) const
{
    CDockBar* pDockBar = GetSafeDockBar();
    if (pDockBar == NULL)
        return false;
    const CPtrArray& arr = pDockBar->m_arrBars;
    int nIndex = -1;
    // The row is found by searching the dock bar's array for this bar and widening from there.
    // Without a dock bar, or when the bar is not in its array, the result is false and both
    // outputs stay untouched, so callers must test it.
    for (int i = 0; i < (int)arr.GetSize(); ++i)
        if (arr[i] == this) {
            nIndex = i;
            break;
        }
    if (nIndex < 0)
        return false;
    nFirst = nLast = nIndex;
    ExpandToRow(arr, nFirst, nLast);
    return true;
}

// A row is full when one of its bars takes a whole row, or when the bars'
// window lengths reach the dock bar's length less one pixel.
static bool IsRowOfBarsFull(CDockBar* pDockBar, const CArray<CControlBar*, CControlBar*>& arr)
{
    const bool bHorz = IsHorzRows(pDockBar);
    int nSum = 0;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        if (CExtControlBar* pExt = AsExtBar(arr[i])) {
            if (pExt->IsRowFiller())
                return true;
        }
        CRect rc;
        arr[i]->GetWindowRect(&rc);
        nSum += bHorz ? rc.Width() : rc.Height();
    }
    CRect rcDock;
    pDockBar->GetWindowRect(&rcDock);
    // One pixel of slack is allowed: in a dock bar 800 pixels long, bars adding up to 799 already
    // fill the row.
    return nSum >= (bHorz ? rcDock.Width() : rcDock.Height()) - 1;
}

// Gathers the visible bars of this bar's row in array order, with the rectangle around them in
// screen coordinates. The index refers to the gathered list, not to the dock bar's array, and
// stays -1 when this bar is hidden or has no row.
void CExtControlBar::CollectRowBars(CArray<CControlBar*, CControlBar*>& arr, CRect* pRect, int* pIndex,
                                    bool* pbHasResizable, bool* pbRowFull)
{
    ResetRowResults(arr, pRect, pIndex, pbHasResizable, pbRowFull);
    int nFirst, nLast;
    if (!GetRowRange(nFirst, nLast))
        return;
    CDockBar* pDockBar = GetSafeDockBar();
    for (int i = nFirst; i <= nLast; ++i) {
        CControlBar* p = BarAt(pDockBar->m_arrBars, i);
        if (p == NULL || p->m_hWnd == NULL || !p->IsVisible())
            continue;
        // Taken before the bar is added, when the size of the list is the very position the bar is
        // about to get.
        if (p == this && pIndex != NULL)
            *pIndex = (int)arr.GetSize();
        arr.Add(p);
        CRect rc;
        p->GetWindowRect(&rc);
        if (pRect != NULL)
            pRect->UnionRect(pRect, &rc);
        if (IsResizable(p) && pbHasResizable != NULL)
            *pbHasResizable = true;
    }
    if (pbRowFull != NULL)
        *pbRowFull = IsRowOfBarsFull(pDockBar, arr);
}

// Gathers the toolkit bars of the row, hidden ones included, so callers that need visible bars
// have to test each one. The two flags are different: they come from CollectRowBars and describe
// the visible bars of every class.
void CExtControlBar::CollectRowExtBars(CArray<CExtControlBar*, CExtControlBar*>& arr, bool bResizableOnly, CRect* pRect,
                                       int* pIndex, bool* pbHasResizable, bool* pbRowFull)
{
    CArray<CControlBar*, CControlBar*> arrAll;
    CollectRowBars(arrAll, NULL, NULL, pbHasResizable, pbRowFull);
    // The flags are passed as null because they were filled just above and would be cleared again.
    ResetRowResults(arr, pRect, pIndex, NULL, NULL);
    int nFirst, nLast;
    if (!GetRowRange(nFirst, nLast))
        return;
    CDockBar* pDockBar = GetSafeDockBar();
    for (int i = nFirst; i <= nLast; ++i) {
        CExtControlBar* p = AsExtBar(BarAt(pDockBar->m_arrBars, i));
        if (p == NULL || p->m_hWnd == NULL || (bResizableOnly && p->IsFixedMode()))
            continue;
        if (p == this && pIndex != NULL)
            *pIndex = (int)arr.GetSize();
        arr.Add(p);
        if (pRect != NULL) {
            CRect rc;
            p->GetWindowRect(&rc);
            pRect->UnionRect(pRect, &rc);
        }
    }
}

// Does the same for the nearest row before or after this one that shows a bar. Rows with hidden
// bars alone are skipped; if there is no suitable row, the results stay empty.
void CExtControlBar::CollectNextRowBars(bool bNext, CArray<CControlBar*, CControlBar*>& arr, CRect* pRect, int* pIndex,
                                        bool* pbHasResizable, bool* pbRowFull)
{
    ResetRowResults(arr, pRect, pIndex, pbHasResizable, pbRowFull);
    int nFirst, nLast;
    if (!GetRowRange(nFirst, nLast))
        return;
    CDockBar* pDockBar = GetSafeDockBar();
    const CPtrArray& a = pDockBar->m_arrBars;
    // Find a row with a visible bar in the asked direction.
    int i = bNext ? nLast + 1 : nFirst - 1;
    while (i >= 0 && i < (int)a.GetSize()) {
        // Several row ends can follow one another. In [null, A, null, B, null], going forward from
        // A starts at index 2, skips that null and lands on B at 3; if B is hidden, the search
        // goes on at index 4 and then runs off the end.
        while (i >= 0 && i < (int)a.GetSize() && IsEntryRowEnd(a, i))
            i += bNext ? 1 : -1;
        if (i < 0 || i >= (int)a.GetSize())
            return;
        int nFrom = i, nTo = i;
        ExpandToRow(a, nFrom, nTo);
        for (int k = nFrom; k <= nTo; ++k) {
            CControlBar* p = BarAt(a, k);
            if (p != NULL && p->m_hWnd != NULL && p->IsVisible()) {
                arr.Add(p);
                if (pbHasResizable != NULL && IsResizable(p))
                    *pbHasResizable = true;
                if (pRect != NULL) {
                    CRect rc;
                    p->GetWindowRect(&rc);
                    pRect->UnionRect(pRect, &rc);
                }
            }
        }
        if (arr.GetSize() > 0) {
            if (pbRowFull != NULL)
                *pbRowFull = IsRowOfBarsFull(pDockBar, arr);
            return;
        }
        i = bNext ? nTo + 1 : nFrom - 1;
    }
}

// Finds the closest bar that passes the filters in one direction and stops at the row's end.
// Visibility is not tested, so a hidden bar can be returned. pBar has to be in the same dock bar
// as this bar, or the answer is null.
CControlBar* CExtControlBar::FindNeighbourInRow(CControlBar* pBar, bool bForward, bool bExtOnly,
                                                bool bResizableOnly) const
{
    CDockBar* pDockBar = GetSafeDockBar();
    if (pDockBar == NULL || pBar == NULL)
        return NULL;
    const CPtrArray& a = pDockBar->m_arrBars;
    int nIndex = -1;
    for (int i = 0; i < (int)a.GetSize(); ++i)
        if (a[i] == pBar)
            nIndex = i;
    if (nIndex < 0)
        return NULL;
    for (int i = nIndex + (bForward ? 1 : -1); i >= 0 && i < (int)a.GetSize(); i += bForward ? 1 : -1) {
        if (IsEntryRowEnd(a, i))
            return NULL;
        CControlBar* p = BarAt(a, i);
        if (p == NULL)
            continue;
        if (bExtOnly && AsExtBar(p) == NULL)
            continue;
        if (bResizableOnly && !IsResizable(p))
            continue;
        return p;
    }
    return NULL;
}

// Steps from neighbour to neighbour until there is none left. If pBar has no neighbour that passes
// the filters, pBar itself is the answer.
CControlBar* CExtControlBar::FindRowEnd(CControlBar* pBar, bool bLast, bool bExtOnly, bool bResizableOnly) const
{
    CControlBar* pEnd = pBar;
    for (CControlBar* p = pBar; (p = FindNeighbourInRow(p, bLast, bExtOnly, bResizableOnly)) != NULL;)
        pEnd = p;
    return pEnd;
}

bool CExtControlBar::IsFirstInRow(bool bResizableOnly) const
{
    CDockBar* pDockBar = GetSafeDockBar();
    if (pDockBar == NULL)
        return false;
    const CPtrArray& a = pDockBar->m_arrBars;
    int nCount = 0;
    for (int i = 0; i < (int)a.GetSize(); ++i) {
        if (IsEntryRowEnd(a, i)) {
            // A row end starts the count afresh, so when this bar is reached the count holds the
            // bars before it in its own row.
            nCount = 0;
            continue;
        }
        CControlBar* p = BarAt(a, i);
        if (p == NULL)
            continue;
        if (p == this)
            return nCount == 0;
        if (bResizableOnly && !IsResizable(p))
            return false;
        ++nCount;
    }
    return false;
}

// With bExtOnly the last resizable toolkit bar is meant, hidden or not; without it, the last
// visible bar of whatever class. A hidden bar is therefore never last in the second sense.
bool CExtControlBar::IsLastInRow(bool bExtOnly)
{
    if (bExtOnly) {
        CArray<CExtControlBar*, CExtControlBar*> arr;
        CollectRowExtBars(arr, true);
        return arr.GetSize() > 0 && arr[arr.GetSize() - 1] == this;
    }
    CArray<CControlBar*, CControlBar*> arr;
    CollectRowBars(arr);
    return arr.GetSize() > 0 && arr[arr.GetSize() - 1] == this;
}

// True when this bar is the one visible bar of the row that passes the filters. Bars of the other
// sort are ignored, so a resizable bar among tool bars can still be single. With both filters set
// no bar passes, and the answer is false.
bool CExtControlBar::IsSingleInRow(bool bFixedOnly, bool bResizableOnly)
{
    CArray<CControlBar*, CControlBar*> arr;
    CollectRowBars(arr);
    int nCount = 0;
    bool bSelf = false;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        bool bResizable = IsResizable(arr[i]);
        if ((bFixedOnly && bResizable) || (bResizableOnly && !bResizable))
            continue;
        ++nCount;
        bSelf |= arr[i] == this;
    }
    return nCount == 1 && bSelf;
}

// Shrinks the other resizable bars of the row to their minimum and gives the freed length to this
// one, so the row's total stays the same. A bar of 200 beside bars of 150 and 100 with minimums of
// 40 gains 110 + 60 and becomes 370.
void CExtControlBar::MaximizeInRow()
{
    if (!IsDocked() || IsFloating())
        return;
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectRowExtBars(arr, true);
    if (arr.GetSize() < 2)
        return;
    bool bHorz = IsDockedHorizontally();
    int nFreed = 0;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        CExtControlBar* p = arr[i];
        if (p == this)
            continue;
        int nMin = p->GetMinimalAlongExtent(bHorz);
        nFreed += GetAlongExtent(p, bHorz) - nMin;
        SetAlongExtent(p, bHorz, nMin);
    }
    SetAlongExtent(this, bHorz, GetAlongExtent(this, bHorz) + nFreed);
    if (CFrameWnd* pFrame = GetDockSiteFrame())
        pFrame->RecalcLayout();
}

// Moves the entire row of pBar to the far side of the row of pOtherBar. With [null, A, null, B,
// null] and A as pBar, A and its row end are cut out, leaving [null, B, null], and put back behind
// B's row: [null, B, null, A, null].
void CExtControlBar::SwapInRow(CControlBar* pBar, CControlBar* pOtherBar)
{
    CDockBar* pDockBar = GetSafeDockBar();
    if (pDockBar == NULL || pBar == NULL || pOtherBar == NULL || pBar == pOtherBar)
        return;
    CPtrArray& a = pDockBar->m_arrBars;
    int nBar = -1, nOther = -1;
    for (int i = 0; i < (int)a.GetSize(); ++i) {
        if (a[i] == pBar)
            nBar = i;
        if (a[i] == pOtherBar)
            nOther = i;
    }
    if (nBar < 0 || nOther < 0)
        return;
    int nFrom = nBar, nTo = nBar;
    ExpandToRow(a, nFrom, nTo);
    CPtrArray seg;
    for (int i = nFrom; i <= nTo; ++i)
        seg.Add(a[i]);
    bool bBefore = nBar < nOther;
    // Remove the segment with its row end.
    int nRemove = nTo - nFrom + 1 + ((nTo + 1 < (int)a.GetSize() && IsEntryRowEnd(a, nTo + 1)) ? 1 : 0);
    a.RemoveAt(nFrom, nRemove);
    // Removing the segment has shifted the entries behind it, so the other bar's index is looked
    // up again.
    nOther = -1;
    for (int i = 0; i < (int)a.GetSize(); ++i)
        if (a[i] == pOtherBar)
            nOther = i;
    int nOtherFrom = nOther, nOtherTo = nOther;
    while (nOtherFrom > 0 && !IsEntryRowEnd(a, nOtherFrom - 1))
        --nOtherFrom;
    while (nOtherTo + 1 < (int)a.GetSize() && !IsEntryRowEnd(a, nOtherTo + 1))
        ++nOtherTo;
    // Going down, the insertion point is one past the other row's closing null; going up, it is
    // the row's first entry. The limit below covers a last row that has no closing null.
    int nInsert = bBefore ? nOtherTo + 2 : nOtherFrom;
    if (nInsert > (int)a.GetSize())
        nInsert = (int)a.GetSize();
    a.InsertAt(nInsert, (void*)NULL);
    // The entries go in from last to first at one fixed index, each pushing the earlier ones
    // along, which keeps the row's order and leaves the new row end behind it.
    for (INT_PTR i = seg.GetSize() - 1; i >= 0; --i)
        a.InsertAt(nInsert, seg[i]);
    pBar->Invalidate();
    pOtherBar->Invalidate();
    pDockBar->Invalidate();
}

// A null put in at nIndex starts a new row with the entry that was there; nIndex equal to the
// array's size adds one at the end. Indexes kept from before the call are off by one from that
// place on.
void CExtControlBar::InsertRowBreak(CDockBar* pDockBar, int nIndex)
{
    if (pDockBar == NULL)
        return;
    if (nIndex < 0 || nIndex > (int)pDockBar->m_arrBars.GetSize())
        AfxThrowInvalidArgException();
    pDockBar->m_arrBars.InsertAt(nIndex, (void*)NULL);
}

// Length that the bars of a row can share, 0 when there is none to share yet. The toolkit dock
// bar's layout rectangle is preferred to the client area if it is not empty. A positive length is
// raised to at least 3.
int CExtControlBar::GetDockBarAvailableLength(CDockBar* pDockBar, bool bHorz)
{
    if (pDockBar == NULL || pDockBar->m_hWnd == NULL)
        return 0;
    CRect rc;
    pDockBar->GetClientRect(&rc);
    CExtDockBar* pExtDock = DYNAMIC_DOWNCAST(CExtDockBar, pDockBar);
    if (pExtDock != NULL && !pExtDock->m_rectLayout.IsRectEmpty())
        rc = pExtDock->m_rectLayout;
    // A dock bar that has not been laid out yet has no length to share.
    if (rc.IsRectEmpty() && !pDockBar->IsWindowVisible())
        return 0;
    int n = bHorz ? rc.Width() : rc.Height();
    if (n <= 0)
        return 0;
    return max(n, 3);
}

// Lays out just the dock bar when its thickness stays the same, and the whole frame otherwise. A
// dock bar without a window or out of sight cannot be measured this way, so the frame is laid out
// directly.
void CExtControlBar::RecalcDockBarIfChanged(CFrameWnd* pFrame, CDockBar* pDockBar)
{
    if (pDockBar == NULL || pDockBar->m_hWnd == NULL) {
        if (pFrame != NULL)
            pFrame->RecalcLayout();
        return;
    }
    pDockBar->Invalidate();
    if (!pDockBar->IsWindowVisible()) {
        if (pFrame != NULL)
            pFrame->RecalcLayout();
        return;
    }
    bool bHorz = IsHorzRows(pDockBar);
    CRect rc;
    pDockBar->GetWindowRect(&rc);
    const int nAcross = bHorz ? rc.Height() : rc.Width();
    bool bRecalcFrame = true;
    CExtDockBar* pExtDock = DYNAMIC_DOWNCAST(CExtDockBar, pDockBar);
    if (pExtDock != NULL) {
        // Measure in the dock bar's own size with the rows locked; when the
        // extent across stays, lay the rows out in place of a frame layout.
        CExtDockBar::OwnLayoutScope locked(pExtDock, true);
        // The first call only measures: while the dock bar is locked, CalcDynamicLayout of the
        // bars skips its row layout. If the thickness still matches, the lock is lifted for an
        // inner scope and the same call now really places the rows.
        CSize size = pDockBar->CalcFixedLayout(FALSE, bHorz);
        if ((bHorz ? size.cy : size.cx) == nAcross) {
            CExtDockBar::OwnLayoutScope unlocked(pExtDock, false);
            pDockBar->CalcFixedLayout(FALSE, bHorz);
            bRecalcFrame = false;
        }
    } else {
        CSize size = pDockBar->CalcFixedLayout(FALSE, bHorz);
        bRecalcFrame = (bHorz ? size.cy : size.cx) != nAcross;
    }
    if (bRecalcFrame && pFrame != NULL)
        pFrame->RecalcLayout();
    // Paints at once, so a tracking loop that calls this in quick succession does not leave stale
    // areas on the screen.
    CExtPaintManager::PumpPaintMessages(NULL, true, true, true);
}

// True for a visible resizable bar that is alone in a toolkit mini frame. IsBarWithGripper then
// leaves out the bar's own caption. Fixed-mode and hidden bars and containers do not count as
// company, nor do bars of another dock site.
bool CExtControlBar::IsSingleBarInMiniFrame(const CExtControlBar* pBar)
{
    if (pBar == NULL || pBar->m_hWnd == NULL || !pBar->IsVisible() || pBar->IsFixedMode() || pBar->m_pDockSite == NULL)
        return false;
    CWnd* pMini = pBar->GetParentFrame();
    if (!IsExtMiniDockFrame(pMini))
        return false;
    for (INT_PTR i = 0; i < g_arrLiveBars.GetSize(); ++i) {
        CExtControlBar* p = g_arrLiveBars[i];
        if (p == pBar || p->m_hWnd == NULL || p->m_pDockSite != pBar->m_pDockSite || p->IsFixedMode() || !p->IsVisible()
            || IsDynControlBar(p))
            continue;
        if (p->GetParentFrame() == pMini && IsExtDockBar(p->GetSafeDockBar()))
            return false;
    }
    return true;
}

// Lets the child windows with ids in the given range take their strips from a rectangle and gives
// the rest to the left-over child. Mode 1 only measures and writes the outcome to pRect; mode 2
// also takes the margins in pRectParam off the left-over area.
void CExtControlBar::RepositionBarsInParent(CWnd* pWnd, UINT nIdFirst, UINT nIdLast, UINT nIdLeftOver, int nMode,
                                            LPRECT pRect, LPCRECT pRectParam, bool bStretch)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return;
    AFX_SIZEPARENTPARAMS layout = {};
    CRect rcClient;
    if (pRect != NULL)
        rcClient = *pRect;
    else
        pWnd->GetClientRect(&rcClient);
    layout.rect = rcClient;
    layout.bStretch = bStretch;
    // Without a deferred position handle the children just report their sizes, which is what makes
    // mode 1 free of side effects on the windows.
    layout.hDWP = nMode == 1 ? NULL : ::BeginDeferWindowPos(8);
    HWND hLeftOver = NULL;
    for (HWND h = ::GetWindow(pWnd->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        UINT nID = (UINT)::GetDlgCtrlID(h);
        // The left-over child is put aside, wherever it is in the child order, because its
        // rectangle is known only after the others have taken theirs.
        if (nID == nIdLeftOver) {
            hLeftOver = h;
            continue;
        }
        RepositionCalcEffectData data = {};
        data.m_nMode = nMode;
        data.m_pWndParent = pWnd;
        data.m_nIdFirst = (int)nIdFirst;
        data.m_nIdLast = (int)nIdLast;
        data.m_nIdLeftOver = (int)nIdLeftOver;
        data.m_rcLayout = layout.rect;
        if (pRectParam != NULL)
            data.m_rcParam = *pRectParam;
        data.m_nFlags = (BYTE)(bStretch ? 1 : 0);
        ::SendMessage(h, g_nMsgQueryRepositionCalcEffect, (WPARAM)&data, 0);
        // Each child is asked before it is laid out, and in the measuring mode it can set 0x10 in
        // the mode to be left out of the sum.
        if (nMode == 1 && (data.m_nMode & 0x10) != 0)
            continue;
        if (nID >= nIdFirst && nID <= nIdLast)
            ::SendMessage(h, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }
    if (nMode == 1) {
        if (pRect != NULL) {
            // With bStretch the caller gets the rectangle that is left; without it, a rectangle at
            // (0, 0) with the total size the children asked for.
            if (bStretch)
                *pRect = layout.rect;
            else
                ::SetRect(pRect, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        return;
    }
    if (hLeftOver != NULL) {
        CRect rc(layout.rect);
        if (nMode == 2 && pRectParam != NULL) {
            rc.left += pRectParam->left;
            rc.top += pRectParam->top;
            rc.right -= pRectParam->right;
            rc.bottom -= pRectParam->bottom;
        }
        // The rest is meant to be the child's client area, so it is enlarged by the child's
        // borders before the window is placed.
        CWnd::FromHandle(hLeftOver)->CalcWindowRect(&rc);
        if (layout.hDWP != NULL)
            layout.hDWP = ::DeferWindowPos(layout.hDWP, hLeftOver, NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                                           SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
}

/////////////////////////////////////////////////////////////////////////////
// The row layout

CSize CExtControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // For a floating bar this only sets or answers sizes. For a docked bar asked with a negative
    // length, as OnBarSizeParent does, it also shares out the length of the bar's row, breaks the
    // row if it is too long, and moves the windows. The returned size reads what that step has
    // stored.
    bool bDockMode = (nMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0;
    if (!bDockMode || IsFloating()) {
        if (nLength > 0) {
            // A given length is the height with LM_LENGTHY and the width otherwise; zero or less
            // leaves the floating size alone.
            if ((nMode & LM_LENGTHY) != 0)
                m_sizeFloating.cy = nLength;
            else
                m_sizeFloating.cx = nLength;
        }
        if ((nMode & (LM_MRUWIDTH | LM_COMMIT)) != 0)
            return m_sizeFloating;
        return CalcSizeForState((nMode & LM_HORZ) != 0, false);
    }
    CDockBar* pDockBar = GetSafeDockBar();
    // A dock bar locked for measuring (RecalcDockBarIfChanged) only asks the sizes.
    CExtDockBar* pExtDockBar = DYNAMIC_DOWNCAST(CExtDockBar, pDockBar);
    if (nLength < 0 && pDockBar != NULL && m_hWnd != NULL
        && (pExtDockBar == NULL || !pExtDockBar->IsLayoutFrozen())) {
        bool bHorz = IsHorzRows(pDockBar);
        int nAvail = GetDockBarAvailableLength(pDockBar, bHorz);
        int nFirst, nLast;
        if (nAvail > 0 && GetRowRange(nFirst, nLast)) {
            CPtrArray& a = pDockBar->m_arrBars;
            // Visible bars of the row; the first resizable one does the work.
            CArray<CControlBar*, CControlBar*> row;
            int nMaxThickness = 0;
            // The dock bar asks each bar of the row in turn, but one layout is enough. It is done
            // by the first visible resizable bar; a bar that finds another such bar ahead of it
            // just answers its size.
            bool bFirstResizable = true, bReachedSelf = false;
            for (int i = nFirst; i <= nLast; ++i) {
                CControlBar* p = BarAt(a, i);
                if (p == NULL || p->m_hWnd == NULL || !p->IsVisible())
                    continue;
                if (p == this)
                    bReachedSelf = true;
                if (IsResizable(p)) {
                    CExtControlBar* pExt = AsExtBar(p);
                    int nThick = bHorz ? pExt->m_sizeHorzDock.cy : pExt->m_sizeVertDock.cx;
                    nMaxThickness = max(nMaxThickness, nThick);
                    if (!bReachedSelf)
                        bFirstResizable = false; // that one lays the row out
                }
                row.Add(p);
            }
            if (!bReachedSelf)
                bFirstResizable = false;
            if (bFirstResizable && row.GetSize() > 0) {
                if (row.GetSize() == 1) {
                    // The only visible bar of a row takes its whole length, though not less than
                    // its own minimum.
                    SetAlongExtent(this, bHorz, max(nAvail, GetMinimalAlongExtent(bHorz)));
                } else {
                    int nSum = 2 * ::GetSystemMetrics(bHorz ? SM_CYBORDER : SM_CXBORDER);
                    int nRemain = nAvail, nResizableTotal = 0;
                    int nSelf = -1;
                    for (INT_PTR i = 0; i < row.GetSize(); ++i)
                        if (row[i] == this)
                            nSelf = (int)i;
                    INT_PTR nRowEnd = row.GetSize();
                    bool bBrokenBefore = false;
                    for (INT_PTR i = 0; i < row.GetSize(); ++i) {
                        CControlBar* p = row[i];
                        if (IsResizable(p)) {
                            CExtControlBar* pExt = AsExtBar(p);
                            int nMin = pExt->GetMinimalAlongExtent(bHorz);
                            if (GetAlongExtent(pExt, bHorz) < nMin)
                                SetAlongExtent(pExt, bHorz, nMin);
                            // Resizable bars count with their minimum in nSum and with their
                            // present length in nResizableTotal: the first decides whether the row
                            // fits at all, the second how much there is to share out afterwards.
                            nSum += nMin;
                            nResizableTotal += GetAlongExtent(pExt, bHorz);
                        } else {
                            int nExt = WindowExtent(p, bHorz);
                            nSum += nExt;
                            nRemain -= nExt;
                        }
                        if (nSum > nRemain) {
                            // The position in the visible row is not the index in the dock bar's
                            // array, where hidden bars and placeholders stand in between, so the
                            // index for the break has to be searched for.
                            int nArrIndex = -1;
                            for (int k = nFirst; k <= nLast; ++k)
                                if (a[k] == p)
                                    nArrIndex = k;
                            if (i < nSelf) {
                                // The room ran out at a bar before this one. The break goes behind
                                // that bar, which moves this bar to a new row, so sharing out the
                                // old row is dropped and left to the next layout.
                                InsertRowBreak(pDockBar, nArrIndex + 1);
                                bBrokenBefore = true;
                            } else if (i == nSelf) {
                                // The room ran out at this bar: it gets what is left, at least its
                                // minimum, and the bars behind it go to a row of their own.
                                SetAlongExtent(this, bHorz, max(nRemain, GetMinimalAlongExtent(bHorz)));
                                if (i + 1 < row.GetSize()) {
                                    InsertRowBreak(pDockBar, nArrIndex + 1);
                                    nRowEnd = i + 1;
                                }
                            } else if (i > 0) {
                                // The room ran out at a later bar. The break goes in front of it,
                                // and its share in the sums is taken back, since it no longer
                                // belongs to the row being shared out.
                                InsertRowBreak(pDockBar, nArrIndex);
                                nRowEnd = i;
                                if (!IsResizable(p))
                                    nRemain += WindowExtent(p, bHorz);
                                else
                                    nResizableTotal -= GetAlongExtent(p, bHorz);
                            }
                            break;
                        }
                    }
                    if (!bBrokenBefore) {
                        row.SetSize(nRowEnd);
                        CArray<CExtControlBar*, CExtControlBar*> res;
                        for (INT_PTR i = 0; i < row.GetSize(); ++i)
                            if (IsResizable(row[i]))
                                res.Add(AsExtBar(row[i]));
                        // Positive when the bars are too short for the row and negative when they
                        // are too long. With 500 pixels for resizable bars that now add up to 480,
                        // the surplus is 20.
                        int nSurplus = nRemain - nResizableTotal;
                        auto AtMin = [&](CExtControlBar* p) {
                            return GetAlongExtent(p, bHorz) <= p->GetMinimalAlongExtent(bHorz);
                        };
                        bool bAllMin = true;
                        for (INT_PTR i = 0; i < res.GetSize(); ++i)
                            bAllMin &= AtMin(res[i]);
                        if (res.GetSize() > 0 && nSurplus != 0) {
                            // When all resizable bars are at their minimum, the loop below would
                            // skip every one of them, so the last bar takes the entire difference.
                            if (bAllMin) {
                                CExtControlBar* pLast = res[res.GetSize() - 1];
                                SetAlongExtent(pLast, bHorz, max(0, GetAlongExtent(pLast, bHorz) + nSurplus));
                            } else {
                                // A bar at its minimal extent (minimized in the row)
                                // neither gives nor takes.
                                int nStep = nSurplus > 0 ? 1 : -1;
                                int nPassLimit = 2 * abs(nSurplus);
                                // The difference is dealt out one pixel per bar and round, so the
                                // bars share it evenly: a surplus of 20 gives two bars 10 each.
                                // While shrinking, a bar drops out on reaching its minimum. The
                                // loop ends when nothing is left, no bar can take part, or the
                                // pass limit is reached.
                                for (int nPass = 0; nSurplus != 0 && nPass < nPassLimit; ++nPass) {
                                    INT_PTR nAtMin = 0;
                                    for (INT_PTR i = 0; i < res.GetSize() && nSurplus != 0; ++i) {
                                        CExtControlBar* p = res[i];
                                        if (AtMin(p)) {
                                            ++nAtMin;
                                            continue;
                                        }
                                        SetAlongExtent(p, bHorz, GetAlongExtent(p, bHorz) + nStep);
                                        nSurplus -= nStep;
                                        if (AtMin(p))
                                            ++nAtMin;
                                    }
                                    if (nAtMin == res.GetSize())
                                        break;
                                }
                            }
                        }
                        for (INT_PTR i = 0; i < res.GetSize(); ++i) {
                            // The resizable bars of a row share the thickness of the thickest one,
                            // so that their edges line up.
                            if (bHorz)
                                res[i]->m_sizeHorzDock.cy = nMaxThickness;
                            else
                                res[i]->m_sizeVertDock.cx = nMaxThickness;
                        }
                        // Place the row.
                        HDWP hDWP = ::BeginDeferWindowPos((int)row.GetSize());
                        int nPos = 0;
                        for (INT_PTR i = 0; i < row.GetSize() && hDWP != NULL; ++i) {
                            CControlBar* p = row[i];
                            CRect rcOld;
                            p->GetWindowRect(&rcOld);
                            pDockBar->ScreenToClient(&rcOld);
                            CSize size = rcOld.Size();
                            if (IsResizable(p)) {
                                CExtControlBar* pExt = AsExtBar(p);
                                // Resizable windows take the stored sizes just computed, others
                                // keep their window size. The bars are set end to end from 0:
                                // lengths of 120, 80 and 200 start at 0, 120 and 200.
                                size = bHorz ? CSize(pExt->m_sizeHorzDock.cx, pExt->m_sizeHorzDock.cy)
                                             : CSize(pExt->m_sizeVertDock.cx, pExt->m_sizeVertDock.cy);
                            }
                            CRect rcNew =
                                bHorz ? CRect(CPoint(nPos, rcOld.top), size) : CRect(CPoint(rcOld.left, nPos), size);
                            nPos += bHorz ? size.cx : size.cy;
                            // Windows already in place are left alone, which avoids needless
                            // moving and painting. If deferring fails the handle is null, the loop
                            // stops and the batch is not closed.
                            if (rcNew != rcOld)
                                hDWP =
                                    ::DeferWindowPos(hDWP, p->m_hWnd, NULL, rcNew.left, rcNew.top, rcNew.Width(),
                                                     rcNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
                        }
                        if (hDWP != NULL)
                            ::EndDeferWindowPos(hDWP);
                    }
                }
            }
        }
    }
    return CalcSizeForState((nMode & LM_HORZ) != 0, false);
}

/////////////////////////////////////////////////////////////////////////////
// Non-client metrics and parts

bool CExtControlBar::QueryCustomNcMetrics(CDC* pDC)
{
    // True means that the handler of the query has dealt with the non-client area itself: with a
    // DC it has painted it, with null it has given the metrics. Otherwise, with a DC the caller
    // paints; with null the metrics are taken from the paint manager here and the answer is still
    // false.
    if (IsCustomNcAreaQueryEnabled()) {
        CustomNcAreaQueryData data(this, pDC);
        if (data.Notify())
            return true;
    }
    if (pDC != NULL)
        return false;
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL)
        return false;
    int n = pPM->GetBarSplitterWidth(this);
    // A negative answer of the paint manager means it has no opinion, and the system's frame width
    // applies, up to 4 pixels: a frame of 8 gives 4, one of 3 gives 3.
    m_nSplitterWidth = n >= 0 ? n : min(::GetSystemMetrics(SM_CXFRAME), 4);
    n = pPM->GetBarSplitterHeight(this);
    m_nSplitterHeight = n >= 0 ? n : min(::GetSystemMetrics(SM_CYFRAME), 4);
    if ((m_dwStyle & CBRS_GRIPPER) != 0 && !IsFixedMode()) {
        n = pPM->GetBarGripperWidth(this);
        m_nSideGripperSize = n >= 0 ? n : ::GetSystemMetrics(SM_CYSMCAPTION) + 1;
        n = pPM->GetBarCaptionHeight(this);
        m_nTopCaptionSize = n >= 0 ? n : ::GetSystemMetrics(SM_CYSMCAPTION) + 1;
    }
    return false;
}

bool CExtControlBar::IsBarWithGripper(bool* pbCaptionAtTop, bool* pbWithText) const
{
    if (pbCaptionAtTop != NULL)
        *pbCaptionAtTop = false;
    if (pbWithText != NULL)
        *pbWithText = false;
    // A floating bar and one that is alone in a mini frame have no caption of their own. Both
    // outputs were set to false before, so they hold good values when the answer is false.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd) || (m_dwStyle & CBRS_GRIPPER) == 0 || IsFloating()
        || IsSingleBarInMiniFrame(this))
        return false;
    if (pbCaptionAtTop != NULL)
        *pbCaptionAtTop = (m_nOptionBits & 0x01) != 0 || IsDockedAtLeft() || IsDockedAtRight();
    if (pbWithText != NULL)
        *pbWithText = true;
    return true;
}

// Tells on which sides the bar has splitters, judged by the visible bars around it. A bar outside
// a toolkit dock bar has none. A fixed-mode bar, and one in a dock bar of circle 0 that is not a
// dynamic one, keep the initial answer of all four.
void CExtControlBar::GetNcSplitterVisibility(bool* pbLeft, bool* pbTop, bool* pbRight, bool* pbBottom)
{
    bool l = true, t = true, r = true, b = true;
    if (!IsFixedMode()) {
        CDockBar* pDockBar = GetSafeDockBar();
        if (m_pDockSite == NULL || pDockBar == NULL || !IsExtDockBar(pDockBar)) {
            l = t = r = b = false;
        } else {
            const CPtrArray& a = pDockBar->m_arrBars;
            int nIndex = -1;
            for (int i = 0; i < (int)a.GetSize(); ++i)
                if (a[i] == this)
                    nIndex = i;
            bool bPrevInRow = false, bNextInRow = false, bPrevRow = false, bLaterRow = false;
            // Visible bars in the bar's own row and in other rows, one way.
            auto ScanFrom = [&](int nStep, bool& bSameRow, bool& bOtherRow) {
                // The scan starts in the bar's own row; after the first row end, visible bars
                // count as belonging to other rows. Placeholders and hidden bars are passed over,
                // and nothing is scanned if the bar was not found in the array.
                bool bInRow = true;
                for (int i = nIndex + nStep; nIndex >= 0 && i >= 0 && i < (int)a.GetSize(); i += nStep) {
                    if (IsEntryRowEnd(a, i)) {
                        bInRow = false;
                        continue;
                    }
                    CControlBar* p = BarAt(a, i);
                    if (p != NULL && p->IsVisible())
                        (bInRow ? bSameRow : bOtherRow) = true;
                }
            };
            ScanFrom(-1, bPrevInRow, bPrevRow);
            ScanFrom(1, bNextInRow, bLaterRow);
            UINT nID = (UINT)pDockBar->GetDlgCtrlID();
            bool bHorzSide = IsHorzRows(pDockBar);
            // In a dynamic dock bar a splitter is needed just where another visible bar lies:
            // inside the row along its direction, and towards other rows across it.
            if (IsDynDockBar(pDockBar)) {
                if (bHorzSide) {
                    l = bPrevInRow;
                    r = bNextInRow;
                    t = bPrevRow;
                    b = bLaterRow;
                } else {
                    t = bPrevInRow;
                    b = bNextInRow;
                    l = bPrevRow;
                    r = bLaterRow;
                }
            } else if (GetDockBarCircleNo(pDockBar) > 0) {
                // In an inner circle the side that faces the middle of the frame has a splitter in
                // any case, such as the bottom side at the top dock bar. The opposite side has one
                // only if a visible row lies there, and the two ends only if there is a neighbour
                // in the row.
                switch (nID) {
                    case AFX_IDW_DOCKBAR_TOP:
                        t = bPrevRow;
                        l = bPrevInRow;
                        r = bNextInRow;
                        b = true;
                        break;
                    case AFX_IDW_DOCKBAR_LEFT:
                        l = bPrevRow;
                        t = bPrevInRow;
                        b = bNextInRow;
                        r = true;
                        break;
                    case AFX_IDW_DOCKBAR_RIGHT:
                        r = bLaterRow;
                        t = bPrevInRow;
                        b = bNextInRow;
                        l = true;
                        break;
                    case AFX_IDW_DOCKBAR_BOTTOM:
                        b = bLaterRow;
                        l = bPrevInRow;
                        r = bNextInRow;
                        t = true;
                        break;
                    default: break;
                }
            }
        }
    }
    if (pbLeft != NULL)
        *pbLeft = l;
    if (pbTop != NULL)
        *pbTop = t;
    if (pbRight != NULL)
        *pbRight = r;
    if (pbBottom != NULL)
        *pbBottom = b;
}

// Cuts the window into splitters, caption and client area, in coordinates that start at the
// window's corner, and stores the parts for hit testing and painting. A top-docked window of 200
// by 100 with 4 pixel splitters at the right and bottom and a 17 pixel side gripper keeps the
// client area (18, 0, 196, 96).
void CExtControlBar::OnBarNcCalcSize(NCCALCSIZE_PARAMS* pParams)
{
    CRect rcParent(pParams->rgrc[0]);
    if (GetSafeDockBar() == NULL && !IsStandalone())
        return;
    if (IsFloating()) {
        // A fixed-mode bar keeps its whole window as client area where it
        // lies: moved to the parent's origin, the client area of a bar that
        // does not lie there would leave its window.
        if (!IsFixedMode())
            ::InflateRect(&pParams->rgrc[0], -1, -1);
        return;
    }
    bool bLeft, bTop, bRight, bBottom;
    GetNcSplitterVisibility(&bLeft, &bTop, &bRight, &bBottom);
    CRect rcGrip(0, 0, 0, 0), rcRow(0, 0, 0, 0), rcNext(0, 0, 0, 0), rcPrev(0, 0, 0, 0);
    // Has to come before the four getters below, since it is what refreshes the metrics they are
    // read from.
    QueryCustomNcMetrics(NULL);
    int W = GetSeparatorWidth(), H = GetSeparatorHeight(), G = GetGripperWidthAtLeft(), T = GetCaptionHeightAtTop();
    // The minimum sizes of the bar are built from these two values. They start with the splitter
    // and grow by the caption or gripper further down.
    m_nNcSizeHorz = W;
    m_nNcSizeVert = H;
    bool bCaptionAtTop = false;
    bool bGripper = IsBarWithGripper(&bCaptionAtTop);
    const CRect rcWnd(0, 0, rcParent.Width(), rcParent.Height());
    CRect rc(rcWnd);
    if (IsFixedMode()) {
        if (CExtPaintManager* pPM = GetBridgePaintManager())
            pPM->AdjustControlBarClientRect(this, rc);
    } else {
        // A previous splitter where the bar follows a fixed bar after a resizable one.
        bool bNeedPrev = false;
        CArray<CControlBar*, CControlBar*> row;
        int nIndex = -1;
        CollectRowBars(row, NULL, &nIndex);
        // For a row of a resizable bar, a tool bar and this bar, the index is 2, entry 1 is not
        // resizable and entry 0 is, so this bar carries the splitter that the tool bar in between
        // cannot offer.
        if (nIndex > 0 && !IsResizable(row[nIndex - 1]))
            for (int i = 0; i < nIndex - 1 && !bNeedPrev; ++i)
                bNeedPrev = IsResizable(row[i]);
        // In each docking case the next splitter is cut first, then the row's resizer, then the
        // previous splitter. The resizer takes its length from the whole window and not from what
        // is left, so it runs the full length of the bar and covers the corner it shares with the
        // next splitter.
        if (IsDockedAtLeft()) {
            if (bBottom) {
                rcNext.SetRect(rc.left, rc.bottom - H, rc.right, rc.bottom);
                rc.bottom -= H;
            }
            if (bRight) {
                rcRow.SetRect(rc.right - W, rcWnd.top, rc.right, rcWnd.bottom);
                rc.right -= H;
            }
            if (bNeedPrev) {
                rcPrev.SetRect(rc.left, rc.top, rc.right, rc.top + W);
                rc.top += H;
            }
        } else if (IsDockedAtRight()) {
            if (bBottom) {
                rcNext.SetRect(rc.left, rc.bottom - H, rc.right, rc.bottom);
                rc.bottom -= H;
            }
            if (bLeft) {
                rcRow.SetRect(rc.left, rcWnd.top, rc.left + W, rcWnd.bottom);
                rc.left += H;
            }
            if (bNeedPrev) {
                rcPrev.SetRect(rc.left, rc.top, rc.right, rc.top + W);
                rc.top += H;
            }
        } else if (IsDockedAtBottom()) {
            if (bRight) {
                rcNext.SetRect(rc.right - W, rc.top, rc.right, rc.bottom);
                rc.right -= W;
            }
            if (bTop) {
                rcRow.SetRect(rcWnd.left, rc.top, rcWnd.right, rc.top + H);
                rc.top += H;
            }
            if (bNeedPrev) {
                rcPrev.SetRect(rc.left, rc.top, rc.left + W, rc.bottom);
                rc.left += W;
            }
        } else {
            if (bRight) {
                rcNext.SetRect(rc.right - W, rc.top, rc.right, rc.bottom);
                rc.right -= W;
            }
            if (bBottom) {
                rcRow.SetRect(rcWnd.left, rc.bottom - H, rcWnd.right, rc.bottom);
                rc.bottom -= H;
            }
            if (bNeedPrev) {
                rcPrev.SetRect(rc.left, rc.top, rc.left + W, rc.bottom);
                rc.left += W;
            }
        }
    }
    // The caption starts after a previous splitter already (it is cut from
    // what the splitters leave); shifted once more it would reach into the
    // next splitter. A fixed-mode bar's caption keeps 1 pixel off its ends
    // and off the bar's edge it stands at, and so touches the client area.
    if (bGripper) {
        if (bCaptionAtTop) {
            rcGrip.SetRect(rc.left, rc.top, rc.right, rc.top + T);
            m_nNcSizeVert += T;
            if (IsFixedMode()) {
                rcGrip.DeflateRect(1, 0);
                rcGrip.OffsetRect(0, 1);
            }
        } else {
            // A gripper at the left is the side gripper's width: the client
            // gives up that width, and a tool bar's caption height is not it.
            rcGrip.SetRect(rc.left, rc.top, rc.left + G, rc.bottom);
            m_nNcSizeHorz += G;
            if (IsFixedMode()) {
                rcGrip.DeflateRect(0, 1);
                rcGrip.OffsetRect(1, 0);
            }
        }
    }
    // An empty rectangle is stored for each part the bar does not have, which clears those of an
    // earlier layout; painting skips empty splitters.
    SetNcGripperRect(rcGrip);
    SetNcRowResizerRect(rcRow);
    SetNcNextSplitterRect(rcNext);
    SetNcPrevSplitterRect(rcPrev);
    InitNcAreaButtons();
    RepositionNcAreaButtons();
    if (bGripper) {
        // One more pixel than the caption's height is given up, which leaves a line between
        // caption and client area.
        if (bCaptionAtTop)
            rc.top += T + 1;
        else
            rc.left += G + 1;
    }
    // In a window smaller than its parts the client area would turn inside out, so it is reduced
    // to an empty one.
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    if (rc.right < rc.left)
        rc.right = rc.left;
    // Back from the window's own coordinates to those in which Windows handed the rectangle over.
    rc.OffsetRect(rcParent.TopLeft());
    pParams->rgrc[0] = rc;
}

UINT CExtControlBar::OnBarNcHitTest(CPoint ptScreen)
{
    // While a bar is being dragged, no bar offers its buttons or splitters.
    if (GetDraggingBar() != NULL)
        return HTNOWHERE;
    UINT nHT = HitTestNcAreaButtons(ptScreen);
    if (nHT != HTCLIENT) {
        // Bit 0x04 remembers that the pointer was over a caption button. The first hit test after
        // it has left posts one WM_NCPAINT, so the button loses its highlight, and clears the bit.
        m_nNcFlags |= 0x04;
        return nHT;
    }
    if ((m_nNcFlags & 0x04) != 0) {
        m_nNcFlags &= (BYTE)~0x04;
        PostMessage(WM_NCPAINT);
    }
    CRect rcWnd, rcClient;
    GetScreenRects(this, rcWnd, rcClient);
    if (IsFixedMode() || IsFloating() || rcClient == rcWnd)
        return HTCLIENT;
    CPoint pt(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top);
    bool bHorz = IsDockedHorizontally();
    // Tested first, because the row's resizer overlaps the end of the next splitter at the corner;
    // the corner therefore resizes the row. The returned border codes make Windows show the
    // matching size cursor.
    if (m_rcSplitterRow.PtInRect(pt))
        return IsRowResizingEnabled() ? (bHorz ? HTBOTTOM : HTRIGHT) : HTNOWHERE;
    if (m_rcSplitterNext.PtInRect(pt)) {
        // The next splitter answers only if a resizable bar follows and at least one of the two
        // bars has length to give. Otherwise HTNOWHERE keeps it without effect.
        if (!IsLastInRow(true) && IsRowRecalcingEnabled() && CanRecalcWithNext())
            return bHorz ? HTRIGHT : HTBOTTOM;
        return HTNOWHERE;
    }
    if (m_rcSplitterPrev.PtInRect(pt)) {
        if (!IsFirstInRow(true) && IsRowRecalcingEnabled() && CanRecalcWithPrev())
            return bHorz ? HTLEFT : HTTOP;
        return HTNOWHERE;
    }
    return HTCLIENT;
}

// The splitter can move if this bar is above its minimum, or else if the next visible resizable
// bar is above its own. Hidden bars are in the gathered list, so they are skipped here.
bool CExtControlBar::CanRecalcWithNext()
{
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectRowExtBars(arr, true);
    bool bHorz = IsDockedHorizontally();
    INT_PTR nSelf = -1;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        if (arr[i] == this)
            nSelf = i;
    CExtControlBar* pNext = NULL;
    for (INT_PTR i = nSelf + 1; nSelf >= 0 && i < arr.GetSize() && pNext == NULL; ++i)
        if (arr[i]->IsVisible())
            pNext = arr[i];
    bool bSelfMin = GetAlongExtent(this, bHorz) <= GetMinimalAlongExtent(bHorz);
    if (!bSelfMin)
        return true;
    return pNext != NULL && GetAlongExtent(pNext, bHorz) > pNext->GetMinimalAlongExtent(bHorz);
}

bool CExtControlBar::CanRecalcWithPrev()
{
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectRowExtBars(arr, true);
    bool bHorz = IsDockedHorizontally();
    CExtControlBar* pNearest = NULL;
    for (INT_PTR i = arr.GetSize() - 1; i >= 0 && arr[i] != this; --i)
        if (arr[i]->IsVisible())
            pNearest = arr[i];
    if (pNearest != NULL && GetAlongExtent(pNearest, bHorz) > pNearest->GetMinimalAlongExtent(bHorz))
        return true;
    return GetAlongExtent(this, bHorz) > GetMinimalAlongExtent(bHorz);
}

/////////////////////////////////////////////////////////////////////////////
// Frame layout (WM_SIZEPARENT)

LRESULT CExtControlBar::OnBarSizeParent(AFX_SIZEPARENTPARAMS* lpLayout)
{
    // Without option bit 0x08 the bar stays out of the frame's layout and takes no space.
    if ((m_nOptionBits & 0x08) == 0 || lpLayout == NULL)
        return 0;
    // Applies a pending show or hide first and answers the style that results, so a bar about to
    // be hidden already takes no strip in this layout.
    DWORD dwStyle = RecalcDelayShow(lpLayout);
    if ((dwStyle & WS_VISIBLE) == 0 || (dwStyle & CBRS_ALIGN_ANY) == 0)
        return 0;
    DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
    if (IsFloating() && (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0)
        dwMode |= LM_HORZ | LM_MRUWIDTH;
    else if ((dwStyle & CBRS_ORIENT_HORZ) != 0)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    CRect rect(lpLayout->rect);
    CSize sizeAvail = rect.Size();
    // The length of -1 is what allows CalcDynamicLayout to share out the bar's row before it
    // answers the size.
    CSize size = CalcDynamicLayout(-1, dwMode);
    // The bar cannot take more than is left of the layout rectangle: a bar asking for 32767 in a
    // rectangle 800 wide gets 800. Negative sizes become 0.
    size.cx = max(0L, min(size.cx, sizeAvail.cx));
    size.cy = max(0L, min(size.cy, sizeAvail.cy));
    CWnd* pParent = GetParent();
    bool bRTL = pParent != NULL && (pParent->GetExStyle() & WS_EX_LAYOUTRTL) != 0 && IsDocked();
    TakeLayoutStrip(lpLayout, m_hWnd, dwStyle, size, bRTL);
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// Showing and hiding within a row

void CExtControlBar::DelayShow(BOOL bShow)
{
    // Bit 0 says that a show or hide was asked for, bit 1 which of the two: 0x03 for showing, 0x01
    // for hiding. The container around the bar gets the same bits.
    m_nShownBits = (BYTE)(0x01 | (bShow ? 0x02 : 0));
    if (CExtDynControlBar* pDyn = GetParentDynControlBar())
        pDyn->m_nShownBits = m_nShownBits;
    CWnd* pMini = IsFloating() ? GetParentFrame() : NULL;
    if (pMini != NULL && !IsFixedMode() && !IsVisible())
        pMini->ModifyStyle(0, FWS_SNAPTOBARS);
    CDockBar* pDockBar = GetSafeDockBar();
    // Showing a bar in a floating frame cannot wait for the main frame's next layout, so the frame
    // is laid out and shown here, without activating it. If the bar sits in a container, the
    // container is shown by the same method instead, which climbs one level at a time.
    if (bShow && pMini != NULL && pDockBar != NULL && ::IsWindow(pDockBar->m_hWnd)) {
        CControlBar::DelayShow(bShow);
        CWnd* pAbove = IsDynDockBar(pDockBar) ? CWnd::FromHandlePermanent(::GetParent(pDockBar->m_hWnd)) : NULL;
        if (IsDynControlBar(pAbove)) {
            static_cast<CExtControlBar*>(pAbove)->DelayShow(TRUE);
        } else if (pMini->IsFrameWnd()) {
            static_cast<CFrameWnd*>(pMini)->RecalcLayout();
            pMini->ShowWindow(SW_SHOWNA);
        }
        return;
    }
    CControlBar::DelayShow(bShow);
}

// Called around a change of visibility, it makes the row give or take room and keeps the
// containers in step. In the cases ruled out below the remembered length is dropped, so it cannot
// be applied to a place the bar has meanwhile left.
void CExtControlBar::AdjustRowOnShowHide()
{
    int nHidden = m_nHiddenExtent;
    m_nHiddenExtent = 0;
    if (GetDraggingBar() != NULL || g_pBarFloating != NULL || IsFixedMode() || IsFixedDockStyle() || m_pDockSite == NULL
        || GetSafeDockBar() == NULL || IsFloating() || IsFrameInPrintPreview(m_pDockSite)
        || (m_nTrackFlags & 0x20) != 0)
        return;
    m_nHiddenExtent = nHidden;
    // Showing a container or laying out a frame below can lead back here. Bit 0x20 makes the
    // nested call leave early; it is cleared as the last step.
    m_nTrackFlags |= 0x20;
    DistributeRowSpaceOnShowHide();
    const bool bVisible = IsVisible() != FALSE;
    // A container shows while one of its bars does.
    if (CExtDynControlBar* pDyn = GetParentDynControlBar()) {
        bool bOtherVisible = false;
        CArray<CExtControlBar*, CExtControlBar*> arr;
        pDyn->CollectInnerBars(arr);
        for (INT_PTR i = 0; i < arr.GetSize() && !bOtherVisible; ++i)
            bOtherVisible = arr[i] != this && arr[i]->IsVisible();
        // The container goes when its last visible bar does and comes back with the first one.
        // Both changes are delayed, so they take effect with a later layout.
        if (!bVisible && !bOtherVisible && pDyn->IsVisible())
            m_pDockSite->ShowControlBar(pDyn, FALSE, TRUE);
        else if (bVisible && !pDyn->IsVisible())
            m_pDockSite->ShowControlBar(pDyn, TRUE, TRUE);
    }
    if (!bVisible && IsDynControlBar(this)) {
        CArray<CExtControlBar*, CExtControlBar*> arr;
        static_cast<CExtDynControlBar*>(this)->CollectInnerBars(arr);
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            if (IsDynControlBar(arr[i]))
                arr[i]->DelayShow(FALSE);
    }
    CWnd* pFrame = GetParentFrame();
    if (IsExtMiniDockFrame(pFrame))
        static_cast<CFrameWnd*>(pFrame)->RecalcLayout();
    m_nTrackFlags &= (BYTE)~0x20;
}

// On hiding it notes the bar's length; on showing it takes that much back from the other visible
// bars of the row. Nothing is moved here, just the stored lengths change. An empty container has
// nothing to claim.
void CExtControlBar::DistributeRowSpaceOnShowHide()
{
    if (IsFixedMode() || IsFloating() || GetSafeDockBar() == NULL)
        return;
    if (IsDynControlBar(this)) {
        CArray<CExtControlBar*, CExtControlBar*> arrInner;
        static_cast<CExtDynControlBar*>(this)->CollectInnerBars(arrInner);
        if (arrInner.GetSize() == 0)
            return;
    }
    bool bHorz = IsDockedHorizontally();
    if (!IsVisible()) {
        m_nHiddenExtent = GetAlongExtent(this, bHorz);
        return;
    }
    if (m_nHiddenExtent <= 0)
        return;
    int nWanted = m_nHiddenExtent;
    m_nHiddenExtent = 0;
    CArray<CExtControlBar*, CExtControlBar*> arr, donors;
    CollectRowExtBars(arr, true);
    // A donor must be more than one pixel above its minimum, so that after giving it is still not
    // minimized, as a bar at its minimum takes no part in later sharing.
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        if (arr[i] != this && arr[i]->IsVisible()
            && GetAlongExtent(arr[i], bHorz) > arr[i]->GetMinimalAlongExtent(bHorz) + 1)
            donors.Add(arr[i]);
    int nTaken = 0;
    // One pixel per donor and round: to get 100 from two bars of 200 with minimums of 40, each
    // gives 50. A bar of 42 gives one pixel, is then at 41 and leaves the list.
    while (nTaken < nWanted && donors.GetSize() > 0) {
        for (INT_PTR i = 0; i < donors.GetSize() && nTaken < nWanted;) {
            CExtControlBar* p = donors[i];
            SetAlongExtent(p, bHorz, GetAlongExtent(p, bHorz) - 1);
            ++nTaken;
            // After a removal the next donor has moved to the same index, so the index goes on
            // only if nothing was removed.
            if (GetAlongExtent(p, bHorz) <= p->GetMinimalAlongExtent(bHorz) + 1)
                donors.RemoveAt(i);
            else
                ++i;
        }
    }
    SetAlongExtent(this, bHorz, max(GetAlongExtent(this, bHorz), nTaken));
}

void CExtControlBar::RepositionChildWindow(int cx, int cy, bool bRedraw)
{
    // A fixed-size bar (tool bar, panel) lays out its children itself and
    // takes its size from them: stretching a child to the bar would grow the
    // bar with every layout.
    if ((m_nTrackFlags & 0x10) == 0 || m_hWnd == NULL || IsFixedMode())
        return;
    HWND hChild = ::GetWindow(m_hWnd, GW_CHILD);
    if (hChild == NULL)
        return;
    CRect rc;
    // A negative width or height asks for the current client area; otherwise the given size is
    // used, as during a size message. Only the bar's first child window is stretched.
    if (cx < 0 || cy < 0)
        GetClientRect(&rc);
    else
        rc.SetRect(0, 0, cx, cy);
    if (IsFloating())
        rc.DeflateRect(1, 1);
    CRect rcOld;
    ::GetWindowRect(hChild, &rcOld);
    ScreenToClient(&rcOld);
    // The child is left alone if it already fits, which saves a move and a repaint with each
    // layout.
    if (rcOld != rc)
        ::SetWindowPos(hChild, NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | (bRedraw ? 0 : SWP_NOREDRAW));
}

/////////////////////////////////////////////////////////////////////////////
// Painting

void CExtControlBar::GetBarCaptionText(CString& strText) const
{
    strText.Empty();
    if (m_hWnd != NULL)
        GetWindowText(strText);
}

void CExtControlBar::AdjustCaptionTextRect(RECT& rc)
{
    bool bCaptionAtTop = false;
    // Without caption buttons the rectangle stays as it is, the paint manager's margins included.
    if (m_arrCaptionButtons.GetSize() == 0 || (!IsFloating() && !IsBarWithGripper(&bCaptionAtTop)))
        return;
    if (CExtPaintManager* pPM = GetBridgePaintManager()) {
        RECT rcMargins = {0, 0, 0, 0};
        pPM->GetBarCaptionTextMargins(rcMargins, this);
        rc.left += rcMargins.left;
        rc.top += rcMargins.top;
        rc.right -= rcMargins.right;
        rc.bottom -= rcMargins.bottom;
    }
    bool bSide = !IsFloating() && !bCaptionAtTop;
    bool bRTL = g_ResourceManager->IsRightToLeft();
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i) {
        CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
        if (!pBtn->OnQueryVisibility() || pBtn->GetRect().IsRectEmpty())
            continue;
        const CRect& rcBtn = pBtn->GetRect();
        // The text keeps one pixel away from every visible button: below it on a side gripper, to
        // the right of it in a right-to-left layout, else to its left. With buttons starting at
        // 180 and 160, a right end of 200 becomes 179 and then 159.
        if (bSide)
            rc.top = max(rc.top, rcBtn.bottom + 1);
        else if (bRTL)
            rc.left = max(rc.left, rcBtn.right + 1);
        else
            rc.right = min(rc.right, rcBtn.left - 1);
    }
    // If the buttons need the whole caption, the text rectangle becomes empty and not inverted.
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
}

// Paints from back to front: background, edge, splitters, caption, and the buttons last, as they
// lie on the caption. OnBarNcPaint and OnBarPrint both use it, so it may not rely on a window DC.
void CExtControlBar::DoPaintNC(CDC* pDC)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pDC == NULL || pPM == NULL)
        return;
    CRect rcWnd, rcClient;
    GetWindowRelativeRects(this, rcWnd, rcClient);
    int nSaved = pDC->SaveDC();
    // The background fill covers the whole window rectangle, so the client area is cut out first;
    // otherwise its content would be painted over.
    pDC->ExcludeClipRect(&rcClient);
    if (!(pPM->IsDialogBkgndThemed(this) && pPM->PaintDockerBkgndOrFill(false, *pDC, this)))
        pDC->FillSolidRect(&rcWnd, pPM->GetColor(1000, this));
    // The floating bar of a menu being torn off shows without a frame.
    const CExtPopupMenuWnd::TEAROFFNOTIFICATON* pTearOff = CExtPopupMenuWnd::g_pRunningTearOff;
    if (!(IsFloating() && IsFixedMode() && pTearOff != NULL && pTearOff->m_hWndBar == m_hWnd)) {
        CExtPaintManager::GripperPaintData_t gpd(this, rcWnd, rcClient, IsBarWithFocus(), IsFloating(),
                                                 !IsFixedMode(), !IsFixedMode());
        pPM->PaintDockBarClientArea(*pDC, gpd);
    }
    if (!IsFloating()) {
        bool bHorz = IsDockedHorizontally();
        // The row's resizer runs across the direction of the other two splitters, hence the
        // opposite orientation flag.
        if (!m_rcSplitterRow.IsRectEmpty())
            pPM->PaintBarNcSplitter(*pDC, m_rcSplitterRow, !bHorz, this);
        if (!m_rcSplitterNext.IsRectEmpty())
            pPM->PaintBarNcSplitter(*pDC, m_rcSplitterNext, bHorz, this);
        if (!m_rcSplitterPrev.IsRectEmpty())
            pPM->PaintBarNcSplitter(*pDC, m_rcSplitterPrev, bHorz, this);
    }
    bool bCaptionAtTop = false, bWithText = false;
    if (IsBarWithGripper(&bCaptionAtTop, &bWithText)) {
        CRect rcCaption = m_rcCaptionRect;
        bool bSideGripper = IsDockedHorizontally() && !bCaptionAtTop;
        if (bSideGripper) {
            rcCaption.DeflateRect(0, 2);
            rcCaption.OffsetRect(-2, 0);
        } else {
            rcCaption.DeflateRect(2, 0);
        }
        CRect rcText = rcCaption;
        AdjustCaptionTextRect(rcText);
        CString strText;
        if (bWithText)
            GetBarCaptionText(strText);
        CExtPaintManager::BarCaptionPaintData_t cpd(this, rcCaption, rcText, IsBarWithFocus(), false, bSideGripper,
                                                    !IsFixedMode(), strText, g_ResourceManager->IsRightToLeft());
        bool bHighlight = false;
        // During a flash both colours are handed over in either phase, and the highlight flag
        // tells the paint manager which phase it is.
        if (FlashCaptionIsInProgress(&bHighlight)) {
            if (bHighlight)
                cpd.Flags2 |= CExtPaintManager::BarCaptionPaintData_t::FLASH_HIGHLIGHT;
            cpd.FlashTextColor = m_clrBlinkText;
            cpd.FlashBkColor = m_clrBlinkBack;
        }
        pPM->PaintGripper(*pDC, cpd);
    }
    PaintNcAreaButtons(*pDC);
    pDC->RestoreDC(nSaved);
}

void CExtControlBar::OnBarNcPaint()
{
    // Bit 0x80 asks for the caption buttons to be placed anew. It is cleared first, then the
    // buttons are moved once, before they are painted.
    if ((m_nOptionBits & 0x80) != 0) {
        m_nOptionBits &= (BYTE)~0x80;
        RepositionNcAreaButtons();
    }
    HDC hDC = ::GetWindowDC(m_hWnd);
    if (hDC == NULL)
        return;
    {
        // The inner block ends the life of the memory DC, which is built on the window DC, before
        // the window DC is released.
        CDC* pWindowDC = CDC::FromHandle(hDC);
        CRect rcWnd, rcClient;
        GetWindowRelativeRects(this, rcWnd, rcClient);
        pWindowDC->ExcludeClipRect(&rcClient);
        CExtMemoryDC dc(pWindowDC, &rcWnd, CExtMemoryDC::MDCOPT_DEFAULT);
        // True means that a handler has painted the non-client area itself, so the built-in
        // painting stays away.
        if (!QueryCustomNcMetrics(&dc))
            DoPaintNC(&dc);
    }
    ::ReleaseDC(m_hWnd, hDC);
    if (CExtPaintManager* pPM = GetBridgePaintManager())
        pPM->OnPaintPassDone(this);
}

void CExtControlBar::DoEraseBkgnd(CDC* pDC)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pDC == NULL || pPM == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    pPM->PaintControlBkgndIfTransparent(*pDC, rcClient, this);
}

// Fills the part of the client area that no child window covers. A fixed-mode bar is not subject
// to the shortcut for a covering child.
void CExtControlBar::DoPaint(CDC* pDC)
{
    if (pDC == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if ((m_nTrackFlags & 0x10) != 0 && !IsFixedMode()) {
        HWND hChild = ::GetWindow(m_hWnd, GW_CHILD);
        if (hChild != NULL && ::IsWindowVisible(hChild)) {
            CRect rcChild;
            ::GetWindowRect(hChild, &rcChild);
            ScreenToClient(&rcChild);
            CRect rcUnion;
            rcUnion.UnionRect(&rcChild, &rcClient);
            // The union equals the child's rectangle exactly when the child covers the client area
            // completely; then nothing of the bar can be seen and painting would just flicker.
            if (rcUnion == rcChild)
                return;
        }
    }
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    CRect rcPaint;
    if (rcClient.IsRectEmpty() || !rcPaint.IntersectRect(&rcClient, &rcClip))
        return;
    // Cuts the children out of the clipping before the buffer is used, so the background does not
    // flash over them.
    CExtPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
    {
        CExtMemoryDC dc(pDC, &rcClip, CExtMemoryDC::MDCOPT_DEFAULT);
        DoEraseBkgnd(&dc);
    }
    if (CExtPaintManager* pPM = GetBridgePaintManager())
        pPM->OnPaintPassDone(this);
}

// Draws the bar into a foreign DC in the order non-client area, client area, children, each if its
// flag is set. The offset of the client area within the window places the parts as they are on the
// screen.
void CExtControlBar::OnBarPrint(CDC* pDC, LPARAM lFlags)
{
    if (pDC == NULL)
        return;
    CRect rcWnd, rcClient;
    GetScreenRects(this, rcWnd, rcClient);
    CPoint ptClientOffset(rcClient.left - rcWnd.left, rcClient.top - rcWnd.top);
    rcClient.OffsetRect(-rcClient.left, -rcClient.top);
    if ((lFlags & PRF_NONCLIENT) != 0) {
        int nSaved = pDC->SaveDC();
        CRect rcExclude(rcClient);
        rcExclude.OffsetRect(ptClientOffset);
        pDC->ExcludeClipRect(&rcExclude);
        DoPaintNC(pDC);
        pDC->RestoreDC(nSaved);
    }
    if ((lFlags & (PRF_CLIENT | PRF_ERASEBKGND)) != 0 && !rcClient.IsRectEmpty()) {
        CSize size = rcClient.Size();
        if (IsFloating()) {
            if (CWnd* pMini = GetParentFrame()) {
                CRect rcMini;
                pMini->GetClientRect(&rcMini);
                // In a floating frame smaller than the bar, no more is printed than the frame's
                // client area can show.
                size.cx = min(size.cx, (LONG)rcMini.Width());
                size.cy = min(size.cy, (LONG)rcMini.Height());
            }
        }
        CDC dcMem;
        CBitmap bmp;
        if (dcMem.CreateCompatibleDC(pDC) && bmp.CreateCompatibleBitmap(pDC, size.cx, size.cy)) {
            // The selector goes out of scope before the bitmap does, so the bitmap is no longer
            // selected when it is deleted.
            CScopedSelect select(dcMem.GetSafeHdc(), bmp.GetSafeHandle());
            DoEraseBkgnd(&dcMem);
            DoPaint(&dcMem);
            pDC->BitBlt(ptClientOffset.x, ptClientOffset.y, size.cx, size.cy, &dcMem, 0, 0, SRCCOPY);
        }
    }
    if ((lFlags & PRF_CHILDREN) != 0)
        CExtPaintManager::PrintChildWindows(m_hWnd, WM_PRINT, pDC->GetSafeHdc(), lFlags, true);
}

// Uses the frame's regular update call to notice hover and focus changes for which the bar may get
// no message of its own. It stays out while this bar or another one is tracking, as those loops
// rule over the capture.
void CExtControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    if (IsStandalone() || m_hWnd == NULL || (m_nTrackFlags & 0x0F) != 0 || GetDraggingBar() != NULL
        || (GetStyle() & WS_VISIBLE) == 0)
        return;
    for (INT_PTR i = 0; i < g_arrLiveBars.GetSize(); ++i)
        if ((g_arrLiveBars[i]->m_nTrackFlags & 0x0F) != 0)
            return;
    BYTE nOld = m_nNcFlags;
    CPoint pt;
    if (::GetCursorPos(&pt)) {
        CExtBarNcAreaButton* pBtn = NULL;
        if (HitTestNcAreaButtons(pt, &pBtn) != HTCLIENT && pBtn != NULL) {
            m_nNcFlags |= 0x04;
        } else {
            m_nNcFlags &= (BYTE)~0x04;
            // Only a capture taken over a caption button: a tool bar holds the
            // capture while the pointer hovers its buttons.
            if ((nOld & 0x04) != 0 && ::GetCapture() == m_hWnd && (::GetKeyState(VK_LBUTTON) & 0x8000) == 0)
                ::ReleaseCapture();
        }
    }
    HWND hFocus = ::GetFocus();
    bool bFocus = hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
    m_nNcFlags = (BYTE)((m_nNcFlags & ~0x01) | (bFocus ? 0x01 : 0));
    // Bit 0x01 is the focus and bit 0x04 the hovered button. The caption is repainted only when
    // one of them has changed, since this runs over and over while the program is idle.
    if ((nOld & 0x05) != (m_nNcFlags & 0x05)) {
        SendMessage(WM_NCPAINT);
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_NCPAINT);
        if (IsFloating()) {
            CWnd* pMini = GetParentFrame();
            if (pMini != NULL && pMini->IsWindowVisible())
                pMini->SendMessage(WM_NCPAINT);
        }
    }
}
