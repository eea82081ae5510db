// Arrangement arithmetic of the dock layer (see ExtDockLayout.h).
#include <afx.h>
#include <afxext.h>

#include "toolkit/bars/ExtDockLayout.h"

namespace ExtDockLayout {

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
    bool bFits = false;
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
    }
    if (pbRowFull != NULL && !*pbRowFull && (nFirst == 0 || nLast == (int)items.size() - 1)) {
        bool bPacked = run[0].nStart == 0;
        for (int i = 1; i < n && bPacked; ++i)
            bPacked = run[i].nStart <= run[i - 1].nEnd;
        if (bPacked && run[n - 1].nEnd >= nLength)
            *pbRowFull = true;
    }
    std::copy(run.begin(), run.end(), items.begin() + nFirst);
    return true;
}

std::vector<int> LayoutRowItems(std::vector<RowItem>& items, const std::vector<int>& wanted,
                                const std::vector<bool>& resizable, int nLength, bool bFloating, bool* pbRowFull)
{
    std::vector<int> lines(items.size(), 0);
    if (pbRowFull != NULL)
        *pbRowFull = false;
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
            nPos = items[i].nEnd; // alone on its line: it stays and is cut
        } else {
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
    // Cut at the end, never below the minimum length.
    for (RowItem& it : items) {
        if (it.nEnd > nLength)
            it.nEnd = nLength;
        if (it.Length() < it.nMin)
            it.nEnd = it.nStart + it.nMin;
    }
    return lines;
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

} // namespace ExtDockLayout
