// Arrangement arithmetic of the dock layer (see ExtDockLayout.h).
#include <afx.h>
#include <afxext.h>

#include "toolkit/bars/ExtDockLayout.h"

namespace ExtDockLayout {

// Growing {100, 100, 100} to a target of 304 leaves 4 pixels to share: the first sweep gives 101,
// 101, 101 and the second ends after the first entry, so the result is {102, 101, 101}. mins needs
// an entry for each length, since shrinking reads it by the same index.
void DistributeLengths(std::vector<int>& lengths, const std::vector<int>& mins, int nTarget,
                       std::vector<bool>* pProtected)
{
    const int n = (int)lengths.size();
    if (n == 0)
        return;
    int nSum = 0;
    for (int v : lengths)
        nSum += v;
    int nDiff = nTarget - nSum;
    std::vector<bool> prot(n, false);
    // Protection is ignored when its size does not match the lengths or when the row has a single
    // bar, which then has to take the change itself.
    if (pProtected != NULL && (int)pProtected->size() == n && n > 1)
        prot = *pProtected;
    bool bAllProtected = true;
    for (int i = 0; i < n; ++i)
        bAllProtected &= prot[i];
    // With each entry protected no sweep could change anything, so protection is dropped for this
    // call.
    if (bAllProtected)
        prot.assign(n, false);
    const int nStep = nDiff > 0 ? 1 : -1;
    while (nDiff != 0) {
        bool bChanged = false;
        for (int i = 0; i < n && nDiff != 0; ++i) {
            if (prot[i])
                continue;
            if (nStep < 0) {
                if (lengths[i] < mins[i]) {
                    lengths[i] = mins[i];
                    bChanged = true;
                    continue;
                }
                if (lengths[i] == mins[i])
                    continue;
            }
            lengths[i] += nStep;
            nDiff -= nStep;
            bChanged = true;
        }
        // Every bar that may change is at its minimum: the row keeps the
        // rest, protected bars included.
        if (!bChanged)
            break;
    }
    // Protection lasts for one distribution: the caller's flags are cleared here, ready for the
    // next command.
    if (pProtected != NULL && (int)pProtected->size() == n)
        pProtected->assign(n, false);
}

DWORD SideAlignment(int nSide)
{
    static const DWORD g_arr[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    // The table follows the order of e_side_t. SIDE_NONE and other values outside 0..3 give 0,
    // which fails a test against an alignment mask.
    return nSide >= 0 && nSide < 4 ? g_arr[nSide] : 0;
}

// At a corner two strips overlap and the earlier side wins: with rc (0, 0, 100, 100), 12 outside
// and 4 inside, the point (2, 2) lies in the top and left strips and gives SIDE_TOP, or SIDE_LEFT
// when top is not allowed.
int HitEdgeStrip(const RECT& rc, POINT pt, int nOutside, int nInside, DWORD dwAllowed)
{
    for (int nSide = 0; nSide < 4; ++nSide) {
        if ((dwAllowed & SideAlignment(nSide)) == 0)
            continue;
        RECT r = rc;
        ::InflateRect(&r, nOutside, nOutside);
        switch (nSide) {
            case SIDE_TOP: r.bottom = rc.top + nInside; break;
            case SIDE_BOTTOM: r.top = rc.bottom - nInside; break;
            case SIDE_LEFT: r.right = rc.left + nInside; break;
            default: r.left = rc.right - nInside; break;
        }
        if (::PtInRect(&r, pt))
            return nSide;
    }
    return SIDE_NONE;
}

// The thickness is not limited to the size of rc, and 0 gives an empty band lying on the edge. A
// value that names no side returns rc whole.
RECT EdgeBand(const RECT& rc, int nSide, int nThickness)
{
    RECT r = rc;
    switch (nSide) {
        case SIDE_TOP: r.bottom = r.top + nThickness; break;
        case SIDE_BOTTOM: r.top = r.bottom - nThickness; break;
        case SIDE_LEFT: r.right = r.left + nThickness; break;
        case SIDE_RIGHT: r.left = r.right - nThickness; break;
        default: break;
    }
    return r;
}

RECT KeepRectOnScreen(RECT rc, const RECT& rcWork)
{
    const int cxWork = rcWork.right - rcWork.left, cyWork = rcWork.bottom - rcWork.top;
    // An empty work area offers no place to move to, so the frame stays as it is.
    if (cxWork <= 0 || cyWork <= 0)
        return rc;
    if (rc.right - rc.left > cxWork)
        rc.right = rc.left + cxWork;
    if (rc.bottom - rc.top > cyWork)
        rc.bottom = rc.top + cyWork;
    int dx = 0, dy = 0;
    bool bShift = false;
    // With a work area from 0 to 1000, a frame from -300 to -100 gets dx = 300 and ends at 0 to
    // 200. A frame that still overlaps the area meets none of the four tests.
    if (rc.right <= rcWork.left) {
        dx = rcWork.left - rc.left;
        dy = 0;
        bShift = true;
    }
    if (rc.bottom <= rcWork.top) {
        dx = 0;
        dy = rcWork.top - rc.top;
        bShift = true;
    }
    if (rc.left >= rcWork.right) {
        dx = rcWork.right - rc.right;
        dy = 0;
        bShift = true;
    }
    if (rc.top >= rcWork.bottom) {
        dx = 0;
        dy = rcWork.bottom - rc.bottom;
        bShift = true;
    }
    if (bShift)
        ::OffsetRect(&rc, dx, dy);
    return rc;
}

RECT KeepCaptionOnScreen(RECT rc, const RECT& rcWork, int nCaptionHeight)
{
    if (rc.bottom <= rcWork.top) {
        ::OffsetRect(&rc, 0, rcWork.top - rc.top);
    } else if (rc.top + nCaptionHeight > rcWork.bottom) {
        // With the area's bottom at 800 and a caption of 20, a frame whose top is 790 moves to
        // 780. The horizontal position is left alone.
        int nTop = std::max((int)rcWork.top, (int)rcWork.bottom - nCaptionHeight);
        ::OffsetRect(&rc, 0, nTop - rc.top);
    }
    return rc;
}

int RowCrossPosition(int nCross, int nRowStart, int nRowEnd, bool bFarSide)
{
    // For a row of 100 to 130 the pointer is inside at 102..130, or at 100..128 when bFarSide is
    // set.
    const int nLow = nRowStart - 1 + (bFarSide ? 0 : 2);
    const int nHigh = nRowEnd + 1 - (bFarSide ? 2 : 0);
    if (nCross > nLow && nCross < nHigh)
        return ROW_CROSS_IN;
    return nCross > nLow ? ROW_CROSS_AFTER : ROW_CROSS_BEFORE;
}

bool IsRowChangeBlocked(bool bOwnRowFull, bool bNextRowFull, const std::vector<int>& nextLengths, int nOwnMin,
                        int nDockLength)
{
    if (bOwnRowFull)
        return true;
    if (!bNextRowFull)
        return false;
    // Reaching the length exactly already blocks: bars of 200 and 300 with an own minimum of 100
    // fill a dock bar of 600.
    int nSum = nOwnMin;
    for (int n : nextLengths)
        nSum += n;
    return nSum >= nDockLength;
}

RECT RowSwapRect(const RECT& rcNextRow, const RECT& rcOwnRow, const RECT& rcDockBar, bool bHorz, bool bBefore)
{
    RECT rc = rcNextRow;
    const int nOwnFar = bHorz ? rcOwnRow.bottom : rcOwnRow.right;
    const int nNextFar = bHorz ? rcNextRow.bottom : rcNextRow.right;
    // The rectangle prevents the rows from swapping back and forth. With a taller row at 0..40
    // before the own row at 40..60, the shift is 20 and the rectangle spans 20..60. A pointer at
    // 25 stays out of a swap, after which the own row would lie at 0..20 and miss the pointer
    // again.
    const int nShift = bBefore ? nOwnFar - nNextFar : nNextFar - nOwnFar;
    if (bHorz) {
        rc.left = rcDockBar.left;
        rc.right = rcDockBar.right;
        ::OffsetRect(&rc, 0, nShift);
    } else {
        rc.top = rcDockBar.top;
        rc.bottom = rcDockBar.bottom;
        ::OffsetRect(&rc, nShift, 0);
    }
    return rc;
}

int LoneBarRowMove(bool bHasNextRow, bool bBlocked, bool bInSwapRect)
{
    if (!bHasNextRow)
        return LONE_ALONG;
    if (!bBlocked)
        return bInSwapRect ? LONE_JOIN_ELSE_ALONG : LONE_JOIN_ELSE_SWAP;
    return bInSwapRect ? LONE_ALONG : LONE_SWAP;
}

} // namespace ExtDockLayout
