// Arrangement arithmetic of the dock layer (see ExtDockLayout.h).
#include <afx.h>
#include <afxext.h>

#include "toolkit/bars/ExtDockLayout.h"

namespace ExtDockLayout {

std::vector<int> BuildRowOrder(std::vector<RowItem>& items, int nFirst, int nLast, bool bAssign,
                               const std::vector<int>* pWanted)
{
    std::vector<int> order, rest;
    if (nFirst < 0 || nLast >= (int)items.size())
        return order;
    if (bAssign) {
        const int n = nLast - nFirst + 1;
        int nNext = n + nFirst + 1;
        auto used = [&](int nOrder) {
            for (int i = nFirst; i <= nLast; ++i)
                if (items[i].bHasRecord && items[i].nOrder == nOrder)
                    return true;
            return false;
        };
        for (int i = nFirst; i <= nLast; ++i) {
            RowItem& it = items[i];
            if (!it.bHasRecord)
                continue;
            if (it.nOrder == 0) {
                while (used(nNext))
                    ++nNext;
                it.nOrder = nNext++;
            }
            if (!it.HasRemembered()) {
                it.nRemStart = it.nStart;
                it.nRemEnd = it.nEnd;
            }
            if (it.nRemLength == 0)
                it.nRemLength = it.Length();
            if (pWanted != NULL)
                it.nRemLength = std::min(it.nRemLength, (*pWanted)[(size_t)i]);
        }
    }
    for (int i = nFirst; i <= nLast; ++i) {
        const RowItem& it = items[i];
        if (!it.bHasRecord || (!bAssign && (it.nOrder == 0 || !it.HasRemembered()))) {
            rest.push_back(i);
            continue;
        }
        auto at = order.begin();
        while (at != order.end() && items[*at].nOrder <= it.nOrder)
            ++at;
        order.insert(at, i);
    }
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

namespace {

// A run squeezed into its row gives lengths back by priority: walking from
// the second-to-last priority to the first, a bar below its remembered length
// takes the difference from the bars after it in priority, the last first.
// Answers whether anything changed.
bool GiveBackByPriority(std::vector<RowItem>& run)
{
    std::vector<int> order = BuildRowOrder(run, 0, (int)run.size() - 1, false);
    bool bChanged = false;
    for (int k = (int)order.size() - 2; k >= 0; --k) {
        RowItem& taker = run[(size_t)order[(size_t)k]];
        if (!taker.bHasRecord || taker.nOrder == 0 || taker.Length() > taker.nRemLength)
            continue;
        int nWant = taker.nRemLength - taker.Length();
        for (int g = (int)order.size() - 1; g > k && nWant > 0; --g) {
            RowItem& giver = run[(size_t)order[(size_t)g]];
            if (!giver.bHasRecord || giver.nOrder == 0)
                continue;
            int nGive = std::min(std::max(0, giver.Length() - giver.nMin), nWant);
            giver.nEnd -= nGive;
            taker.nEnd += nGive;
            nWant -= nGive;
            bChanged = bChanged || nGive > 0;
        }
    }
    if (bChanged) {
        int nPos = 0;
        for (RowItem& it : run) {
            int nLen = it.Length();
            it.nStart = nPos;
            it.nEnd = nPos + nLen;
            nPos = it.nEnd;
        }
    }
    return bChanged;
}

} // namespace

bool FitRow(std::vector<RowItem>& items, int nFirst, int nLast, int nLength, bool* pbRowFull)
{
    if (nFirst < 0 || nLast >= (int)items.size() || nFirst > nLast)
        return false;
    std::vector<RowItem> run(items.begin() + nFirst, items.begin() + nLast + 1);
    const int n = (int)run.size();
    int nGaps = run[0].nStart, nSum = run[0].Length();
    for (int i = 1; i < n; ++i) {
        nGaps += run[i].nStart - run[i - 1].nEnd;
        nSum += run[i].Length();
    }
    nGaps += nLength - run[n - 1].nEnd;
    int nOverflow = nSum - nLength;
    bool bFits = false, bGaveBack = false;
    if (nGaps > 0) {
        // Close the gaps from the end.
        std::vector<RowItem> moved(run);
        int nLimit = nLength;
        for (int i = n - 1; i >= 0; --i) {
            int nExcess = moved[i].nEnd - nLimit;
            if (nExcess > 0) {
                moved[i].nStart -= nExcess;
                moved[i].nEnd -= nExcess;
            }
            nLimit = moved[i].nStart;
        }
        if (moved[0].nStart >= 0) {
            run = moved;
            bFits = true;
        }
    }
    if (!bFits) {
        if (nOverflow < 0)
            return false;
        std::vector<RowItem> shrunk(run);
        int nLimit = nLength, nLeft = nOverflow;
        for (int i = n - 1; i >= 0; --i) {
            int nGive = std::max(0, shrunk[i].Length() - shrunk[i].nMin);
            nGive = std::min(nGive, nLeft);
            nLeft -= nGive;
            int nLen = shrunk[i].Length() - nGive;
            shrunk[i].nEnd = nLimit;
            shrunk[i].nStart = nLimit - nLen;
            nLimit = shrunk[i].nStart;
        }
        if (nLeft > 0 || shrunk[0].nStart < 0)
            return false;
        run = shrunk;
        if (n > 1 && run[0].nStart == 0)
            bGaveBack = GiveBackByPriority(run);
    }
    if (pbRowFull != NULL && !*pbRowFull && (nFirst == 0 || nLast == (int)items.size() - 1)) {
        bool bPacked = run[0].nStart == 0;
        for (int i = 1; i < n && bPacked; ++i)
            bPacked = run[i].nStart <= run[i - 1].nEnd;
        if (bGaveBack || (bPacked && run[n - 1].nEnd >= nLength))
            *pbRowFull = true;
    }
    std::copy(run.begin(), run.end(), items.begin() + nFirst);
    return true;
}

void SlideTowardsRemembered(std::vector<RowItem>& items, int nFirst, int nLast, int nIndex)
{
    RowItem& it = items[(size_t)nIndex];
    int nLo = nIndex > nFirst ? items[(size_t)nIndex - 1].nEnd : 0;
    int nTo = std::max(it.nRemStart, nLo);
    if (nIndex < nLast)
        nTo = std::min(nTo, items[(size_t)nIndex + 1].nStart - it.Length());
    else
        nTo = std::min(nTo, it.nStart); // the last one never moves to the right
    nTo = std::max(nTo, nLo);
    it.nEnd += nTo - it.nStart;
    it.nStart = nTo;
}

namespace {

// Moves item nIndex by nOffset, first pushing the items in front of it (in
// the moving direction) when the gap before it is too small; keeps all in
// [0, nLength]. Answers the amount moved.
int ShiftRecordRange(std::vector<RowItem>& items, int nFirst, int nLast, int nIndex, int nOffset, int nLength)
{
    RowItem& it = items[(size_t)nIndex];
    if (nOffset < 0) {
        int nGap = it.nStart - (nIndex > nFirst ? items[(size_t)nIndex - 1].nEnd : 0);
        int nMove = -nOffset;
        if (nGap < nMove && nIndex > nFirst)
            nGap += ShiftRecordRange(items, nFirst, nLast, nIndex - 1, -(nMove - nGap), nLength);
        nMove = std::max(0, std::min(nMove, nGap));
        it.nStart -= nMove;
        it.nEnd -= nMove;
        return nMove;
    }
    int nGap = (nIndex < nLast ? items[(size_t)nIndex + 1].nStart : nLength) - it.nEnd;
    int nMove = nOffset;
    if (nGap < nMove && nIndex < nLast)
        nGap += ShiftRecordRange(items, nFirst, nLast, nIndex + 1, nMove - nGap, nLength);
    nMove = std::max(0, std::min(nMove, nGap));
    it.nStart += nMove;
    it.nEnd += nMove;
    return nMove;
}

} // namespace

void PushTowardsRemembered(std::vector<RowItem>& items, int nFirst, int nLast, int nIndex, int nLength)
{
    const int nOffset = items[(size_t)nIndex].nRemStart - items[(size_t)nIndex].nStart;
    if (nOffset != 0)
        ShiftRecordRange(items, nFirst, nLast, nIndex, nOffset, nLength);
}

std::vector<int> LayoutRowItems(std::vector<RowItem>& items, const std::vector<int>& wanted,
                                const std::vector<bool>& resizable, int nLength, bool bFloating, bool* pbRowFull)
{
    std::vector<int> lines(items.size(), 0);
    if (pbRowFull != NULL)
        *pbRowFull = false;
    if (!items.empty())
        BuildRowOrder(items, 0, (int)items.size() - 1, true, &wanted);
    bool bRestore = true;
    int nPos = 0, nRowStart = 0, nLine = 0;
    for (int i = 0; i < (int)items.size(); ++i) {
        const int nPresent = items[i].nStart;
        items[i].nStart = nPos;
        items[i].nEnd = nPos + wanted[i];
        if (items[i].nStart < nPresent && !bFloating) {
            items[i].nEnd += nPresent - items[i].nStart;
            items[i].nStart = nPresent;
        }
        if (items[i].nEnd <= nLength || resizable[i]) {
            nPos = items[i].nEnd;
        } else if (FitRow(items, nRowStart, i, nLength, pbRowFull)) {
            nPos = items[i].nEnd;
        } else if (i == nRowStart) {
            bRestore = false;
            nPos = items[i].nEnd; // alone on its line: it stays and is cut
        } else {
            bRestore = false;
            ++nLine;
            if (pbRowFull != NULL)
                *pbRowFull = true;
            items[i].nStart = 0;
            items[i].nEnd = wanted[i];
            nPos = items[i].nEnd;
            nRowStart = i;
        }
        lines[i] = nLine;
    }
    if (bRestore && !items.empty()) {
        // Back towards the remembered places, lowest priority first.
        const int nLast = (int)items.size() - 1;
        std::vector<int> order = BuildRowOrder(items, 0, nLast, false);
        auto away = [&](int i) {
            const RowItem& it = items[(size_t)i];
            return it.bHasRecord && it.nOrder != 0 && it.HasRemembered() && it.nRemStart != it.nStart;
        };
        for (auto k = order.rbegin(); k != order.rend(); ++k)
            if (away(*k))
                PushTowardsRemembered(items, 0, nLast, *k, nLength);
        for (auto k = order.rbegin(); k != order.rend(); ++k)
            if (away(*k))
                SlideTowardsRemembered(items, 0, nLast, *k);
    }
    // Cut at the end, never below the minimum length.
    for (RowItem& it : items) {
        if (it.nEnd > nLength)
            it.nEnd = nLength;
        if (it.Length() < it.nMin)
            it.nEnd = it.nStart + it.nMin;
    }
    return lines;
}

RowDrag DragItemInRow(std::vector<RowItem>& items, const std::vector<int>& wanted, const std::vector<bool>& resizable,
                      int nBar, int nOffset, int nLength)
{
    RowDrag r;
    if (nOffset == 0 || nBar < 0 || nBar >= (int)items.size())
        return r;
    RowItem& it = items[(size_t)nBar];
    if (!it.bHasRecord) {
        it.nStart += nOffset;
        it.nEnd += nOffset;
        r.nKind = ROW_DRAG_MOVE;
        return r;
    }
    if (!it.HasRemembered()) {
        it.nRemStart = it.nStart;
        it.nRemEnd = it.nEnd;
    }
    int nShift = nOffset;
    if (it.nRemEnd + nShift > nLength)
        nShift = nLength - it.nRemEnd;
    if (it.nRemStart + nShift < 0)
        nShift = -it.nRemStart;
    it.nRemStart += nShift;
    it.nRemEnd += nShift;
    // The row as the layout would make it now.
    std::vector<RowItem> laid(items);
    bool bFull = false;
    std::vector<int> lines = LayoutRowItems(laid, wanted, resizable, nLength, false, &bFull);
    const bool bOneLine = lines.empty() || lines.back() == 0;
    r.nKind = ROW_DRAG_MOVE;
    if (items.size() < 2)
        return r;
    const RowItem& me = laid[(size_t)nBar];
    const int nLast = (int)items.size() - 1;
    bool bFirstOfFullRow = false;
    if (bFull && bOneLine) {
        if (nBar == 0) {
            bFirstOfFullRow = true;
        } else {
            const int nLen = me.Length();
            int nRem = me.nRemLength;
            if (nOffset < 0 && nLen < wanted[(size_t)nBar])
                nRem = std::min(wanted[(size_t)nBar], nLen - nOffset);
            else if (nOffset > 0)
                nRem = std::max(it.nMin, nLen - nOffset);
            if (nRem != me.nRemLength) {
                it.nRemLength = nRem;
                r.nKind = ROW_DRAG_LENGTH;
                r.bFirstPriority = it.nOrder != 1;
                r.bRowFull = true;
                return r;
            }
        }
    } else if (!bFull && bOneLine) {
        bool bGap = false;
        if (nOffset > 0) {
            for (int k = nBar; k <= nLast && !bGap; ++k)
                bGap = (k < nLast ? laid[(size_t)k + 1].nStart : nLength) > laid[(size_t)k].nEnd;
        } else {
            bGap = me.nStart > (nBar > 0 ? laid[(size_t)nBar - 1].nEnd : 0);
        }
        if (bGap)
            return r;
    }
    // Placement.
    r.nKind = ROW_DRAG_PLACE;
    r.bFirstPriority = !bFirstOfFullRow;
    it.nRemStart = me.nStart;
    it.nRemEnd = me.nEnd;
    if (nOffset < 0 && nBar > 0) {
        const RowItem& prev = laid[(size_t)nBar - 1];
        if (me.nStart + nOffset <= prev.nStart + 1 || (prev.HasRemembered() && prev.nRemStart >= me.nStart))
            r.nSwapWith = nBar - 1;
    } else if (nOffset > 0 && nBar < nLast) {
        const RowItem& next = laid[(size_t)nBar + 1];
        if (me.nEnd + nOffset >= next.nEnd - 1 || (next.HasRemembered() && next.nRemStart < next.nStart - me.Length()))
            r.nSwapWith = nBar + 1;
    }
    if (r.nSwapWith >= 0) {
        // Past its neighbour, the bar remembers the neighbour's place: kept at
        // its own former place it would push the neighbour back in front of it.
        const RowItem& other = laid[(size_t)r.nSwapWith];
        const int nLen = me.Length();
        it.nRemStart = r.nSwapWith < nBar ? other.nStart : other.nEnd - nLen;
        it.nRemEnd = it.nRemStart + nLen;
        std::swap(items[(size_t)nBar], items[(size_t)r.nSwapWith]);
    }
    return r;
}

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
    if (pProtected != NULL && (int)pProtected->size() == n && n > 1)
        prot = *pProtected;
    bool bAllProtected = true;
    for (int i = 0; i < n; ++i)
        bAllProtected &= prot[i];
    if (bAllProtected)
        prot.assign(n, false);
    const int nStep = nDiff > 0 ? 1 : -1;
    int nIdleSweeps = 0;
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
        if (!bChanged) {
            // Every bar that may change is at its minimum: the protected
            // ones give way once, then the row keeps the rest.
            bool bAnyProtected = false;
            for (int i = 0; i < n; ++i)
                bAnyProtected |= prot[i];
            if (bAnyProtected && ++nIdleSweeps > n) {
                prot.assign(n, false);
                continue;
            }
            if (!bAnyProtected)
                break;
        }
    }
    if (pProtected != NULL && (int)pProtected->size() == n)
        pProtected->assign(n, false);
}

DWORD SideAlignment(int nSide)
{
    static const DWORD g_arr[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    return nSide >= 0 && nSide < 4 ? g_arr[nSide] : 0;
}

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
    if (cxWork <= 0 || cyWork <= 0)
        return rc;
    if (rc.right - rc.left > cxWork)
        rc.right = rc.left + cxWork;
    if (rc.bottom - rc.top > cyWork)
        rc.bottom = rc.top + cyWork;
    int dx = 0, dy = 0;
    bool bShift = false;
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
        int nTop = std::max((int)rcWork.top, (int)rcWork.bottom - nCaptionHeight);
        ::OffsetRect(&rc, 0, nTop - rc.top);
    }
    return rc;
}

int RowCrossPosition(int nCross, int nRowStart, int nRowEnd, bool bFarSide)
{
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
