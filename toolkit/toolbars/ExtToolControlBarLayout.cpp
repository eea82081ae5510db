// Tool bar geometry: the size questions of the docking machinery, wrapping
// into rows or columns, and the button rectangles with the chevron taking
// the buttons that do not fit.
#include "toolkit/toolbars/ExtToolControlBar.h"
#include "toolkit/toolbars/ExtBarButtonPaint.h"
#include "toolkit/toolbars/ExtBarMdiButtons.h"

#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/paint/ExtPaintResource.h"

namespace {

// As a width this stands for "no limit", so nothing wraps. As the height argument of WrapToolBar
// it has a second role: it tells that method to wrap a docked bar by its width.
const int WRAP_NONE = 32767;

} // namespace

bool CExtToolControlBar::IsHorizontalBar() const
{
    // Reads only the alignment style bits, so a floating bar still answers by the side those bits
    // name. Use IsFloating where the actual state matters.
    return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
}

bool CExtToolControlBar::IsVerticalLayout() const
{
    // A panel is laid out in rows whichever side it is aligned to, so it never counts as vertical
    // here.
    return !IsHorizontalBar() && !IsPanelMode();
}

// Picks which set of wrap flags SetWrap and IsWrap work on: 0 docked horizontally, 1 docked
// vertically, 2 floating, standalone or without a window. Wrapping, measuring and placing must run
// with the same kind, or one step reads flags that another did not write.
int CExtToolControlBar::GetLayoutKind() const
{
    if (IsStandalone() || GetSafeHwnd() == NULL || IsFloating())
        return 2;
    return IsDockedVertically() ? 1 : 0;
}

bool CExtToolControlBar::IsEligible(int nIndex) const
{
    CExtBarButton* p = GetButton(nIndex);
    if (p == NULL || (p->GetStyle() & TBBS_HIDDEN) != 0)
        return false;
    if (!p->IsSeparator())
        return true;
    // A separator counts only if the button right after it is not hidden, so hiding a group also
    // drops the separator before it. A separator with nothing after it still counts.
    CExtBarButton* pNext = GetButton(nIndex + 1);
    return pNext == NULL || (pNext->GetStyle() & TBBS_HIDDEN) == 0;
}

// Tells whether the bar uses the multi-row layout while docked. That layout wraps instead of
// hiding buttons, and measures and places its chevron differently, so the wrapping, measuring and
// placing methods all ask here.
bool CExtToolControlBar::IsAltLayoutMode() const
{
    if (IsStandalone() || GetDockSiteFrame() == NULL || IsPanelMode() || IsFloating())
        return false;
    return IsInertBar();
}

// Shrinks rc by the insets. Callers pass an all-zero rectangle, so the result has a negative width
// and height: insets of 2 at the left and 3 at the right give left 2, right -3 and Width() -5.
// Adding that width turns a window length into client room, and subtracting it turns a client size
// into a window size.
void CExtToolControlBar::CalcBarInsets(RECT& rc, bool bHorz) const
{
    // With the theme's bar metrics (those QueryBarMetrics takes): its four
    // border widths and the line of each border style bit.
    CExtToolControlBar* pThis = const_cast<CExtToolControlBar*>(this);
    CExtPaintManager* pPM = pThis->GetBridgePaintManager();
    RECT rcBorders = {0, 0, 0, 0};
    int nGripW = 0, nGripH = 0;
    if (pPM != NULL && pPM->ToolBar_GetBorders(rcBorders, nGripW, nGripH, pThis)) {
        rc.left += rcBorders.left;
        rc.top += rcBorders.top;
        rc.right -= rcBorders.right;
        rc.bottom -= rcBorders.bottom;
        if ((m_dwStyle & CBRS_BORDER_LEFT) != 0)
            rc.left += 1;
        if ((m_dwStyle & CBRS_BORDER_TOP) != 0)
            rc.top += 1;
        if ((m_dwStyle & CBRS_BORDER_RIGHT) != 0)
            rc.right -= 1;
        if ((m_dwStyle & CBRS_BORDER_BOTTOM) != 0)
            rc.bottom -= 1;
        return;
    }
    // Otherwise the control bar's own insets: what its non-client
    // calculation takes from a docked bar, the theme's frame and the gripper.
    if (GetSafeHwnd() == NULL || IsFloating())
        return;
    // The theme only adjusts a rectangle, so a 1000 by 1000 probe is passed through it and the
    // loss at each side is read back. If it returns left 3 and right 996, the insets are 3 and 4.
    CRect r(0, 0, 1000, 1000);
    if (pPM != NULL)
        pPM->AdjustControlBarClientRect(pThis, r);
    rc.left += r.left;
    rc.top += r.top;
    rc.right -= 1000 - r.right;
    rc.bottom -= 1000 - r.bottom;
    bool bCaptionAtTop = false;
    // The gripper takes room at the top if its caption is there or the bar is vertical, else at
    // the left. The extra pixel is added in both cases.
    if ((m_dwStyle & CBRS_GRIPPER) != 0 && IsBarWithGripper(&bCaptionAtTop)) {
        if (bCaptionAtTop || !bHorz)
            rc.top += GetCaptionHeightAtTop() + 1;
        else
            rc.left += GetGripperWidthAtLeft() + 1;
    }
}

// The area a docked bar's row may take: its dock bar's layout rectangle,
// else the parent's client area. The layout rectangle is empty outside the
// frame's layout, and an empty area would wrap every button into a row of
// its own: then the parent's client area serves as for a bar outside a dock bar.
static CRect DockRowArea(const CExtToolControlBar* pBar)
{
    CRect rc(0, 0, 0, 0);
    if (CDockBar* pDockBar = pBar->GetSafeDockBar()) {
        if (!pDockBar->m_rectLayout.IsRectEmpty())
            return pDockBar->m_rectLayout;
    }
    // Without a window or a parent the area stays empty, so callers must cope with a zero width
    // and height.
    CWnd* pParent = pBar->GetSafeHwnd() != NULL ? pBar->GetParent() : NULL;
    if (pParent != NULL)
        pParent->GetClientRect(&rc);
    return rc;
}

// The multi-row layout's shift of the client and the chevron: one pixel in
// the themes whose names are 29750 and 29751, else two.
static int AltLayoutShift(CExtToolControlBar* pBar)
{
    CExtPaintManager* pPM = pBar->GetBridgePaintManager();
    const UINT nName = pPM != NULL ? pPM->GetThemeNameStringId() : 29750;
    return (nName == 29750 || nName == 29751) ? 1 : 2;
}

// The multi-row layout's shift of the chevron back towards the bar's edge:
// one pixel in the classic and XP themes, two in the skin theme and none in
// the others, whose chevron stays with the shifted client.
static int AltLayoutChevronShift(CExtToolControlBar* pBar)
{
    CExtPaintManager* pPM = pBar->GetBridgePaintManager();
    const UINT nName = pPM != NULL ? pPM->GetThemeNameStringId() : IDS_EXT_PM_NAME_OFFICE2000;
    if (nName == IDS_EXT_PM_NAME_OFFICE2000 || nName == IDS_EXT_PM_NAME_XP)
        return 1;
    return nName == IDS_EXT_PM_NAME_SKIN ? 2 : 0;
}

// A length of -1 means that no particular length is asked for; CalcLayout then picks one from the
// direction and the state of the bar.
CSize CExtToolControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0), -1);
}

CSize CExtToolControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // A plain docking query, with no length, no recent width and nothing to commit, becomes a
    // fixed layout. The dock flags are turned into a plain direction on the way, so CalcLayout
    // sees LM_HORZ or nothing.
    if (nLength == -1 && (nMode & (LM_MRUWIDTH | LM_COMMIT)) == 0 && (nMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0)
        return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
    return CalcLayout(nMode, nLength);
}

// Works in a fixed order: choose a length, let SizeToolBar set the wrap flags for it, measure the
// outcome with CalcSize, then add the insets. Even a mere size query therefore changes the wrap
// flags and the size remembered for the current docking state. A bar without buttons gets the
// default button size, with no insets.
CSize CExtToolControlBar::CalcLayout(DWORD nMode, int nLength)
{
    // Only the outermost call clears the changed flag. The nested call further down must keep it,
    // since its caller has just set it.
    if ((m_nLayoutFlags & LF_NESTED) == 0)
        m_nLayoutFlags &= (BYTE)~LF_CHANGED;
    CSize sizeDef = GetDefaultButtonSize();
    CSize sizeResult = sizeDef;
    bool bFloating = GetSafeHwnd() != NULL && IsFloating();
    if (GetButtonsCount() > 0) {
        // The chevron counts as needed while the length is worked out. If its hidden list turns
        // out to be empty, the flag is turned round below and the size is measured again.
        if (m_pRightBtn != NULL)
            m_pRightBtn->SetNotNeeded(false);
        bool bVertMode = (nMode & LM_HORZ) == 0;
        // The starting length is 0 for vertical and unlimited for horizontal. With 0, each button
        // that has a width goes past the limit, so the buttons stack one to a row. Only a
        // dynamically sized bar lets the mode flags replace this, the recent width first, then the
        // dock flags, then a given length.
        int nLen = bVertMode ? 0 : WRAP_NONE;
        bool bVert = false;
        if ((m_dwStyle & CBRS_SIZE_DYNAMIC) != 0) {
            if ((nMode & LM_MRUWIDTH) != 0)
                nLen = (int)m_nMRUWidth;
            else if ((nMode & LM_HORZDOCK) != 0)
                nLen = WRAP_NONE;
            else if ((nMode & LM_VERTDOCK) != 0)
                nLen = 0;
            else if (nLength != -1) {
                // The requested length covers the whole window, while wrapping works on the
                // client, so the negative insets are added: 200 with insets of 2 and 3 leaves 195.
                // LM_LENGTHY marks the length as a height.
                CRect rcIns(0, 0, 0, 0);
                CalcBarInsets(rcIns, !bVertMode);
                if ((nMode & LM_LENGTHY) != 0) {
                    nLen = nLength + rcIns.Height();
                    bVert = true;
                } else
                    nLen = nLength + rcIns.Width();
            } else if (bFloating)
                nLen = (int)m_nMRUWidth;
        }
        bool bAlt = IsAltLayoutMode();
        CRect rcArea = DockRowArea(this);
        // A vertical multi-row bar fills the height of the dock row, whatever length was chosen
        // above.
        if (bAlt && bVertMode && !IsPanelMode()) {
            nLen = rcArea.Height();
            bVert = true;
        }
        SizeToolBar(nLen, bVert);
        sizeResult = CalcSize(bVertMode);
        if (bAlt && (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0 && !IsPanelMode()) {
            // The fit keeps 6 pixels free plus the chevron. With an extent of 400 and a chevron of
            // 12 the margin is 18, so a bar 390 long does not fit (408 > 400) and nFit becomes
            // 382. The lower bound of 1 keeps a tiny or empty area from giving a zero or negative
            // length.
            int nMargin = 6;
            if (m_pRightBtn != NULL && m_pRightBtn->IsVisible())
                nMargin += bVertMode ? m_pRightBtn->GetSize().cy : m_pRightBtn->GetSize().cx;
            int nExtent = bVertMode ? rcArea.Height() : rcArea.Width();
            int nAlong = bVertMode ? sizeResult.cy : sizeResult.cx;
            int nFit = nLen;
            if (nAlong + nMargin > nExtent)
                nFit = max(1, nExtent - nMargin);
            if (nFit != nLen && (m_nLayoutFlags & LF_NESTED) == 0) {
                // LF_NESTED limits this to one level: the inner call sees the flag and does not
                // recurse again. That call has already added the insets and stored the size, so
                // its result is returned unchanged.
                m_nLayoutFlags |= LF_CHANGED | LF_NESTED;
                CSize sz = CalcLayout(nMode, nFit);
                if (nLen != WRAP_NONE)
                    RecalcPositions();
                m_nLayoutFlags &= (BYTE)~LF_NESTED;
                return sz;
            }
            if (nLen != WRAP_NONE)
                RecalcPositions();
        }
        if (m_pRightBtn != NULL && m_pRightBtn->m_arrHidden.GetSize() == 0) {
            m_pRightBtn->SetNotNeeded(true);
            sizeResult = CalcSize(bVertMode);
        }
        // Stored before the insets are added, because the recent width is later used as a wrapping
        // length directly, without taking insets off.
        if ((nMode & LM_COMMIT) != 0 && (nMode & LM_HORZ) != 0
            && (m_dwStyle & (CBRS_FLOATING | CBRS_SIZE_DYNAMIC)) != 0)
            m_nMRUWidth = (UINT)sizeResult.cx;
        CRect rcIns(0, 0, 0, 0);
        CalcBarInsets(rcIns, (nMode & LM_HORZ) != 0);
        sizeResult.cx -= rcIns.Width();
        sizeResult.cy -= rcIns.Height();
        // The qualified call reaches the base class; an unqualified one would come back to
        // CalcLayout through the override above. For a stretched bar the base answers with a very
        // large extent along the bar, and the larger value wins.
        CSize sizeBase = CControlBar::CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
        sizeResult.cx = max(sizeResult.cx, sizeBase.cx);
        sizeResult.cy = max(sizeResult.cy, sizeBase.cy);
        // A floating bar that keeps its own caption grows by it.
        if (bFloating && IsBarWithGripper()) {
            const CRect rcCaption = GetNcGripperRect();
            sizeResult.cy += min(rcCaption.Width(), rcCaption.Height());
        }
    }
    if (GetSafeHwnd() != NULL) {
        if (bFloating) {
            // A floating bar is kept at least two default buttons wide.
            sizeResult.cx = max((int)sizeResult.cx, (int)sizeDef.cx * 2);
            m_sizeFloating = sizeResult;
        } else if (IsDockedVertically()) {
            m_sizeVertDock = sizeResult;
        } else {
            m_sizeHorzDock = sizeResult;
        }
    }
    if (GetDockSiteFrame() == NULL) {
        if (GetSafeHwnd() != NULL && IsDockedVertically())
            sizeResult.cx += 4;
        else
            sizeResult.cy += 4;
    }
    return sizeResult;
}

// Sets the wrap flags that suit a length, which is a height if bVert is set, else a width. It
// returns nothing: callers measure the outcome with CalcSize. A panel is left alone because its
// wrap flags are given, not computed.
void CExtToolControlBar::SizeToolBar(int nLength, bool bVert)
{
    if (IsPanelMode() || GetButtonsCount() == 0)
        return;
    bool bFloating = GetSafeHwnd() != NULL && IsFloating();
    bool bAlt = IsAltLayoutMode();
    CSize sizeDef = GetDefaultButtonSize();
    if (!bFloating && !bAlt) {
        // A docked bar asked for a height gets one unbroken line: the unlimited width rules out a
        // wrap. Given a width, it wraps by that width.
        WrapToolBar(bVert ? WRAP_NONE : nLength, bVert ? nLength : WRAP_NONE);
        return;
    }
    if (bAlt && bVert) {
        // Starts one default button short of the height and shortens the columns by half a button
        // until the measured height, chevron included, fits. With a button height of 22 and a
        // length of 200 the tries are 178, 167, 156 and so on. The loop gives up at zero, leaving
        // the last wrapping in place.
        int nColumn = max((int)sizeDef.cy, nLength - (int)sizeDef.cy);
        WrapToolBarVertically(nColumn);
        CSize sz = CalcSize(true);
        while (sz.cy > nLength) {
            nColumn -= sizeDef.cy / 2;
            if (nColumn <= 0)
                break;
            WrapToolBarVertically(nColumn);
            sz = CalcSize(true);
        }
        return;
    }
    if (bAlt) {
        WrapToolBar(nLength, WRAP_NONE);
        return;
    }
    if (bVert) {
        // No direct formula gives the width for a wanted height, so widths are tried from half a
        // button upwards in half-button steps until the rows are low enough. With buttons 24 wide
        // that is 12, 24, 36. The monitor's work area bounds the search, so a height that cannot
        // be met still ends the loop.
        int w = sizeDef.cx / 2;
        CSize sz(0, 0);
        MonitorInfo_t info;
        CExtPaintManager::GetMonitorAreasFromHwnd(info, m_hWnd);
        const CRect rcWork(info.m_rcWorkArea);
        if (nLength < WRAP_NONE) {
            for (;;) {
                WrapToolBar(w, WRAP_NONE);
                sz = CalcSize(false);
                if (w > rcWork.Width() + sizeDef.cx / 2)
                    return;
                w += sizeDef.cx / 2;
                if (sz.cy <= nLength)
                    break;
            }
        }
        WrapToolBar(nLength >= WRAP_NONE ? WRAP_NONE : (int)sz.cx, WRAP_NONE);
        return;
    }
    // Looks for the narrowest width that still gives as many rows as the requested one, so that no
    // empty strip is left at the right. Each trial overwrites the wrap flags; only the last call
    // counts.
    int nTarget = WrapToolBar(nLength, WRAP_NONE);
    int nMin = sizeDef.cx / 2, nMax = nLength;
    if (WrapToolBar(nMin, WRAP_NONE) != nTarget && nMin < nLength) {
        // Bisection: nMax gives the wanted number of rows and nMin does not. From 12 and 200 the
        // first trial is 106, which replaces one of the two. Once they are neighbours, nMid equals
        // nMin and the failed trial has left its own flags behind, so the wrapping for nMax is set
        // again before leaving.
        while (nMin < nMax) {
            int nMid = (nMin + nMax) / 2;
            if (WrapToolBar(nMid, WRAP_NONE) == nTarget)
                nMax = nMid;
            else {
                if (nMin == nMid) {
                    WrapToolBar(nMax, WRAP_NONE);
                    break;
                }
                nMin = nMid;
            }
        }
    }
    CSize sz = CalcSize(false);
    WrapToolBar(sz.cx, WRAP_NONE);
}

// Fills rows from left to right and returns their number. The flag goes on the last button of a
// full row, not on the first of the next: with a width of 60 and buttons of 23, the third would
// reach 69, so the second gets the flag. In a panel, existing flags are only counted.
int CExtToolControlBar::WrapToolBar(int nWidth, int nHeight)
{
    bool bFloating = GetSafeHwnd() != NULL && IsFloating();
    bool bWrapping = bFloating || nHeight == WRAP_NONE || IsAltLayoutMode();
    int nKind = GetLayoutKind();
    int nRows = 1, nRowLength = 0, nPrev = -1;
    bool bVertLayout = IsVerticalLayout();
    // Without a window the device context is that of the whole screen, so buttons can be measured
    // before the bar is created.
    CClientDC dc(GetSafeHwnd() != NULL ? this : NULL);
    CSize sizeDef = GetDefaultButtonSize();
    int nCount = GetButtonsCount();
    for (int i = 0; i < nCount; ++i) {
        CExtBarButton* p = m_arrButtons[i];
        if (!IsPanelMode())
            p->SetWrap(nKind, false);
        if (p == m_pRightBtn)
            break;
        if (!IsEligible(i))
            continue;
        CSize sz = p->CalculateLayout(dc, sizeDef, !bVertLayout);
        if (p->IsSeparator() && nRowLength == 0)
            sz = CSize(0, 0);
        if (IsPanelMode()) {
            // A separator never starts a row by overflowing; it stays at the end of the full one.
            // The next button then puts the wrap flag on it, and CalcSize gives such a separator
            // no width.
            if (nPrev >= 0 && m_arrButtons[nPrev]->IsWrap(nKind))
                ++nRows, nRowLength = 0;
        } else if (bWrapping && nPrev >= 0 && nRowLength + sz.cx > nWidth && !p->IsSeparator()) {
            m_arrButtons[nPrev]->SetWrap(nKind, true);
            ++nRows;
            nRowLength = 0;
        }
        nRowLength += sz.cx;
        nPrev = i;
    }
    return nRows;
}

// The counterpart of WrapToolBar for columns: it fills downwards and flags the last button of each
// column. It clears flags without asking for panel mode, which SizeToolBar has ruled out before
// calling.
int CExtToolControlBar::WrapToolBarVertically(int nHeight)
{
    CClientDC dc(GetSafeHwnd() != NULL ? this : NULL);
    CSize sizeDef = GetDefaultButtonSize();
    // The chevron's height is reserved in every column, not just the one it ends up beside.
    if (m_pRightBtn != NULL)
        nHeight -= m_pRightBtn->CalculateLayout(dc, sizeDef, false).cy;
    int nKind = GetLayoutKind();
    int nColumns = 1, y = 0, nPrev = -1;
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* p = m_arrButtons[i];
        p->SetWrap(nKind, false);
        if (p == m_pRightBtn)
            break;
        if (!IsEligible(i))
            continue;
        CSize sz = p->CalculateLayout(dc, sizeDef, false);
        if (p->IsSeparator() && y == 0)
            sz = CSize(0, 0);
        if (nPrev >= 0 && y + sz.cy > nHeight && !p->IsSeparator()) {
            m_arrButtons[nPrev]->SetWrap(nKind, true);
            ++nColumns;
            y = 0;
        }
        y += sz.cy;
        nPrev = i;
    }
    return nColumns;
}

// Measures the bar as the wrap flags now stand, without changing them, so it must follow the
// wrapping step. The result is a client size, never smaller than one default button.
CSize CExtToolControlBar::CalcSize(bool bVert)
{
    CSize sizeDef = GetDefaultButtonSize();
    if (GetButtonsCount() == 0)
        return sizeDef;
    bool bFloating = GetSafeHwnd() != NULL && IsFloating();
    bool bAlt = IsAltLayoutMode();
    bool bPanel = IsPanelMode();
    int nKind = GetLayoutKind();
    int nGap = ExtBarRowGap(this);
    CClientDC dc(GetSafeHwnd() != NULL ? this : NULL);
    int nRowThickness = (bAlt && bVert && !bPanel) ? sizeDef.cx : sizeDef.cy;
    // In each direction nTotalLength gathers the width and nTotalThickness the height, so for a
    // vertical bar the height grows button by button while the width is a maximum.
    int nRowLength = 0, y = 0, nTotalLength = 0, nTotalThickness = 0, nRowTop = 0, nColLeft = 0;
    int nColWidth = sizeDef.cx;
    bool bWrapped = false;
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* p = m_arrButtons[i];
        if (!IsEligible(i))
            continue;
        CSize sz = p->CalculateLayout(dc, sizeDef, !bVert || bPanel);
        // The chevron ends the count. A floating bar shows none and leaves it out, a multi-row bar
        // adds it once along its length, and an ordinary docked bar lets it fall through and be
        // measured like a button.
        if (p == m_pRightBtn) {
            if (bFloating && !bAlt)
                break;
            if (bAlt) {
                if (bVert)
                    nTotalThickness += sz.cy;
                else
                    nTotalLength += sz.cx;
                if (bWrapped && !bPanel)
                    m_nLayoutFlags |= LF_CHANGED;
                break;
            }
        }
        if (bAlt && bVert && !bPanel) {
            // A separator at the start or end of a column divides nothing, so it takes no room,
            // but its wrap flag still closes the column below.
            if (p->IsSeparator() && (y == 0 || p->IsWrap(nKind)))
                sz = CSize(0, 0);
            nColWidth = max(nColWidth, (int)sz.cx);
            nTotalLength = max(nTotalLength, nColLeft + (int)sz.cx);
            nTotalThickness = max(nTotalThickness, y + (int)sz.cy);
            y += sz.cy;
            if (p->IsWrap(nKind)) {
                nColLeft += nColWidth + nGap;
                y = 0;
                nColWidth = sizeDef.cx;
                bWrapped = true;
            }
            continue;
        }
        if (bVert && !bPanel) {
            nTotalThickness += sz.cy;
            nTotalLength = max(nTotalLength, (int)sz.cx);
            continue;
        }
        if (p->IsSeparator() && (nRowLength == 0 || p->IsWrap(nKind)))
            sz = CSize(0, 0);
        nRowLength += sz.cx;
        nTotalLength = max(nTotalLength, nRowLength);
        nRowThickness = max(nRowThickness, (int)sz.cy);
        // The gap is added only when a row closes, so it lies between rows: two rows of 22 with a
        // gap of 4 give 22, then a top of 26 and a total of 48.
        nTotalThickness = max(nTotalThickness, nRowTop + nRowThickness);
        if (p->IsWrap(nKind)) {
            nRowTop += nRowThickness + nGap;
            nRowThickness = sizeDef.cy;
            nRowLength = 0;
            bWrapped = true;
        }
    }
    CSize sz;
    if (bVert && !bPanel && !bAlt)
        sz = CSize(nTotalLength, nTotalThickness);
    else if (bAlt && bVert && !bPanel)
        sz = CSize(nTotalLength, nTotalThickness);
    else
        sz = CSize(nTotalLength, nTotalThickness);
    sz.cx = max((int)sz.cx, (int)sizeDef.cx);
    sz.cy = max((int)sz.cy, (int)sizeDef.cy);
    if (bVert)
        sz.cy += nGap;
    else if (bFloating)
        // The buttons of a floating bar sit 2 pixels right: a half gap under
        // 2 (the looks whose floating rows meet) would cut the last ones off.
        sz.cx += max(nGap / 2, 2);
    else
        sz.cx += nGap / 2;
    // Leaves room for the one pixel by which RecalcPositions moves a floating bar's buttons down.
    if (bFloating)
        sz += CSize(1, 1);
    return sz;
}

// Right-to-left: each segment of shown buttons (up to a wrap, the MDI window
// buttons or the last button) moves to the right end, 7 pixels short of it; an
// MDI document button stays where it is and its width is kept free.
void CExtToolControlBar::MirrorSegments(int nPlace, const CArray<bool, bool>& arrShown, CArray<CRect, CRect&>& arrRect,
                                        int nClientWidth, int nWrapKind)
{
    int nSegStart = 0, nTotal = 0, nDocWidth = 0;
    for (int i = 0; i < nPlace; ++i) {
        if (!arrShown[i])
            continue;
        CExtBarButton* p = m_arrButtons[i];
        bool bMdiRight = p->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton)) != FALSE;
        if (!bMdiRight && p->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton))) {
            // A document button without a width still keeps 20 pixels free. The segment after it
            // starts afresh.
            nDocWidth = arrRect[i].Width() != 0 ? arrRect[i].Width() : 20;
            nSegStart = i + 1;
            nTotal = 0;
            continue;
        }
        nTotal += arrRect[i].Width();
        if (i != nPlace - 1 && !bMdiRight && !(nWrapKind >= 0 && p->IsWrap(nWrapKind)))
            continue;
        // The whole segment moves by one amount, so its order is kept. In a client 200 wide, three
        // buttons of 23 starting at 0 move by 200 - 69 - 7 = 124 and end at 193.
        const int nShift = nClientWidth - nTotal - 7 - nDocWidth;
        for (int j = nSegStart; j <= i; ++j)
            if (arrShown[j])
                arrRect[j].OffsetRect(nShift, 0);
        nSegStart = i + 1;
        nTotal = 0;
        nDocWidth = 0;
    }
}

// Places the buttons from the wrap flags and the client size. Rectangles and visibility are first
// gathered in two arrays, corrected there for separators and right-to-left order, and written to
// the buttons only in the row pass; the steps after that work on the buttons themselves.
void CExtToolControlBar::RecalcPositions()
{
    if (GetSafeHwnd() == NULL || GetButtonsCount() == 0)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    int nKind = GetLayoutKind();
    bool bHorz = IsHorizontalBar() || IsPanelMode();
    bool bVertBar = !bHorz;
    bool bFloating = IsFloating() && !IsStandalone();
    bool bAlt = IsAltLayoutMode();
    bool bPanel = IsPanelMode();
    int nGap = ExtBarRowGap(this);
    CSize sizeDef = GetDefaultButtonSize();
    CClientDC dc(this);
    CFont* pFont = GetBarFont(!bHorz);
    // The bar font must be selected while buttons are measured, and the old one goes back before
    // the device context is released, on the early return too.
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    const int nAltShift = AltLayoutShift(this);
    if (bAlt && !bFloating)
        rcClient.OffsetRect(bHorz ? 0 : -nAltShift, bHorz ? nAltShift : 0);
    int nPlace = GetButtonsCount();
    // The chevron is handled only if it is the last button. It is then left out of nPlace, and its
    // hidden list is rebuilt from nothing.
    if (m_pRightBtn != NULL && m_arrButtons[nPlace - 1] == m_pRightBtn) {
        --nPlace;
        m_pRightBtn->m_arrHidden.RemoveAll();
        m_pRightBtn->SetNotNeeded(true);
        CSize sz = m_pRightBtn->CalculateLayout(dc, sizeDef, bHorz);
        if (bFloating || bPanel) {
            m_pRightBtn->SetVisible(false);
            m_pRightBtn->SetRect(CRect(rcClient.TopLeft(), sz));
            if (nPlace == 0) {
                if (pOldFont != NULL)
                    dc.SelectObject(pOldFont);
                return;
            }
        } else {
            CRect rc = bHorz ? CRect(rcClient.right - sz.cx, rcClient.top, rcClient.right, rcClient.bottom)
                             : CRect(rcClient.left, rcClient.bottom - sz.cy, rcClient.right, rcClient.bottom);
            if (bAlt) {
                const int nBack = AltLayoutChevronShift(this);
                rc.OffsetRect(bHorz ? 0 : nBack, bHorz ? -nBack : 0);
            }
            m_pRightBtn->SetRect(rc);
            m_pRightBtn->SetVisible(true);
            SIZE spacing = {0, 0};
            if (CExtPaintManager* pPM = GetBridgePaintManager())
                pPM->GetChevronSpacing(spacing);
            // Buttons may use what the chevron and its spacing leave: with a right edge of 300, a
            // chevron of 12 and a spacing of 2 they may reach 286.
            if (bHorz)
                rcClient.right -= sz.cx + spacing.cx;
            else
                rcClient.bottom -= sz.cy + spacing.cy;
        }
    }
    // Placement pass.
    CArray<bool, bool> arrShown;
    CArray<CRect, CRect&> arrRect;
    arrShown.SetSize(nPlace);
    arrRect.SetSize(nPlace);
    bool bHidOne = false;
    bool bAltVert = bAlt && bVertBar;
    // Columns of a vertical multi-row bar run from right to left, so pt is the top right corner of
    // the column and each rectangle is moved left by its own width.
    CPoint pt = bAltVert ? CPoint(rcClient.right, rcClient.top) : rcClient.TopLeft();
    int nThickness = bAltVert ? sizeDef.cx : sizeDef.cy;
    bool bLastShownSep = false;
    for (int i = 0; i < nPlace; ++i) {
        CExtBarButton* p = m_arrButtons[i];
        arrShown[i] = false;
        if (!IsEligible(i))
            continue;
        p->SetVertical(bVertBar && !bPanel);
        if (p->IsSeparator() && (i == 0 || bLastShownSep))
            continue;
        CSize sz = p->CalculateLayout(dc, sizeDef, bHorz);
        CRect rc(pt, sz);
        if (bAltVert)
            rc.OffsetRect(-sz.cx, 0);
        nThickness = max(nThickness, bAltVert ? (int)sz.cx : (int)sz.cy);
        arrRect[i] = rc;
        arrShown[i] = true;
        if ((bFloating || bPanel || bAlt) && p->IsWrap(nKind)) {
            if (bAltVert) {
                pt = CPoint(pt.x - (nThickness + nGap), rcClient.top);
                nThickness = sizeDef.cx;
            } else {
                pt = CPoint(rcClient.left, pt.y + nThickness + nGap);
                nThickness = sizeDef.cy;
            }
            bLastShownSep = p->IsSeparator();
            continue;
        }
        if (bVertBar && !bPanel)
            pt.y += sz.cy;
        else
            pt.x += sz.cx;
        // A button ending exactly at the edge still fits. One that goes past it is listed for the
        // chevron and pt steps back, so a later, narrower button can take the space: with an edge
        // of 100 and pt at 90, a button of 23 is dropped but one of 8 is placed.
        if (!bAlt && ((bVertBar && pt.y > rcClient.bottom) || (!bVertBar && pt.x > rcClient.right))) {
            arrShown[i] = false;
            if (bVertBar)
                pt.y -= sz.cy;
            else
                pt.x -= sz.cx;
            if (!bFloating && !bPanel)
                bHidOne = true;
            if (!p->IsSeparator() && m_pRightBtn != NULL)
                m_pRightBtn->m_arrHidden.Add(p);
            continue;
        }
        bLastShownSep = p->IsSeparator();
    }
    // Once buttons have gone to the chevron, separators at either end of the shown ones divide
    // nothing. Those in front are dropped and the rest closes up by their size; those at the end
    // are just dropped.
    if (bHidOne) {
        int nShift = 0;
        for (int i = 0; i < nPlace; ++i) {
            if (!arrShown[i])
                continue;
            if (!m_arrButtons[i]->IsSeparator())
                break;
            arrShown[i] = false;
            nShift += bVertBar ? arrRect[i].Height() : arrRect[i].Width();
        }
        if (nShift > 0)
            for (int i = 0; i < nPlace; ++i)
                if (arrShown[i])
                    arrRect[i].OffsetRect(bVertBar ? 0 : -nShift, bVertBar ? -nShift : 0);
        for (int i = nPlace - 1; i >= 0; --i) {
            if (!arrShown[i])
                continue;
            if (!m_arrButtons[i]->IsSeparator())
                break;
            arrShown[i] = false;
        }
    }
    if (OnQueryRtlLayout() && !bAltVert && (bHorz || bFloating || bPanel))
        MirrorSegments(nPlace, arrShown, arrRect, rcClient.Width(), (bFloating || bPanel || bAlt) ? nKind : -1);

    // Row pass: the buttons of a row are centred across its thickness.
    bool bThickIsWidth = bAltVert || (bVertBar && !bFloating && !bPanel);
    int nRowStart = 0;
    int nRows = 1;
    for (int i = 0; i < nPlace; ++i) {
        bool bEnd = i == nPlace - 1 || ((bFloating || bPanel || bAlt) && m_arrButtons[i]->IsWrap(nKind));
        if (!bEnd)
            continue;
        int nRowThick = 0;
        for (int j = nRowStart; j <= i; ++j) {
            // Buttons that are not shown count towards the thickness of their row too.
            CSize sz = m_arrButtons[j]->GetSize();
            nRowThick = max(nRowThick, bThickIsWidth ? (int)sz.cx : (int)sz.cy);
        }
        for (int j = nRowStart; j <= i; ++j) {
            CExtBarButton* p = m_arrButtons[j];
            p->SetVisible(arrShown[j]);
            if (!arrShown[j])
                continue;
            CRect& rc = arrRect[j];
            // Separators take the full thickness while buttons are centred: in a row of 26, a
            // button 22 high moves down by 2.
            if (p->IsSeparator()) {
                if (bThickIsWidth)
                    rc.left = rc.right - nRowThick;
                else
                    rc.bottom = rc.top + nRowThick;
            } else if (bThickIsWidth)
                rc.OffsetRect(-(nRowThick - rc.Width()) / 2, 0);
            else
                rc.OffsetRect(0, (nRowThick - rc.Height()) / 2);
            if (bFloating)
                rc.OffsetRect(2, 1);
            p->SetRect(rc);
        }
        if (i < nPlace - 1)
            ++nRows;
        nRowStart = i + 1;
    }
    // A single docked line is centred in the whole client, not just in its row. Subtracting the
    // old position makes the result absolute: in a height of 30, a button of 22 gets top 4
    // wherever it was.
    if (!bFloating && !bPanel && !bAlt && nRows == 1) {
        CRect rcFresh;
        GetClientRect(&rcFresh);
        for (int i = 0; i < nPlace; ++i) {
            if (!arrShown[i])
                continue;
            CExtBarButton* p = m_arrButtons[i];
            CRect rc = p->Rect();
            if (bHorz)
                rc.OffsetRect(0, (rcFresh.Height() - rc.Height()) / 2 - rc.top);
            else
                rc.OffsetRect((rcFresh.Width() - rc.Width()) / 2 - rc.left, 0);
            p->SetRect(rc);
        }
    } else if (!bPanel)
        StretchRowSeparators(nPlace, bHorz);
    if (!bPanel && m_pRightBtn != NULL) {
        // Runs backwards because RemoveAt moves the later entries down.
        for (int i = (int)m_pRightBtn->m_arrHidden.GetSize() - 1; i >= 0; --i)
            if ((m_pRightBtn->m_arrHidden[i]->GetStyle() & TBBS_HIDDEN) != 0)
                m_pRightBtn->m_arrHidden.RemoveAt(i);
        if (IsStandalone())
            m_pRightBtn->ModifyStyle(m_pRightBtn->m_arrHidden.GetSize() == 0 ? TBBS_DISABLED : 0,
                                     m_pRightBtn->m_arrHidden.GetSize() == 0 ? 0 : TBBS_DISABLED);
        // Cleared again while buttons are listed: kept set, it would claim that
        // none is hidden.
        m_pRightBtn->SetNotNeeded(m_pRightBtn->m_arrHidden.GetSize() == 0);
    }
    if (!bPanel) {
        for (int i = 0; i < nPlace; ++i) {
            CExtBarButton* p = m_arrButtons[i];
            if (!p->IsVisible())
                continue;
            if (!p->IsSeparator())
                break;
            p->ModifyStyle(TBBS_HIDDEN, 0);
            p->SetVisible(false);
        }
    }
    // The chevron list gets the first separator between two listed buttons
    // that were apart in the bar.
    if (!bFloating && !bAlt && !bPanel && m_pRightBtn != NULL && m_pRightBtn->m_arrHidden.GetSize() >= 2) {
        CTypedPtrArray<CPtrArray, CExtBarButton*> arr;
        arr.Add(m_pRightBtn->m_arrHidden[0]);
        for (int k = 1; k < m_pRightBtn->m_arrHidden.GetSize(); ++k) {
            // If buttons 4 and 7 are listed and 5 and 6 are separators, the list becomes 4, 5, 7.
            // Neighbours such as 4 and 5 get nothing between them.
            int a = GetButtonIndex(m_pRightBtn->m_arrHidden[k - 1]);
            int b = GetButtonIndex(m_pRightBtn->m_arrHidden[k]);
            for (int j = a + 1; j < b; ++j)
                if (m_arrButtons[j]->IsSeparator()) {
                    arr.Add(m_arrButtons[j]);
                    break;
                }
            arr.Add(m_pRightBtn->m_arrHidden[k]);
        }
        m_pRightBtn->m_arrHidden.RemoveAll();
        m_pRightBtn->m_arrHidden.Append(arr);
    }
    // The theme's offset comes last, because the centring above sets absolute positions and would
    // cancel it. The chevron is not moved.
    if (!bFloating) {
        SIZE off = {0, 0};
        if (CExtPaintManager* pPM = GetBridgePaintManager())
            pPM->GetToolBarButtonOffset(off, bHorz && GetSafeDockBar() != NULL); // docked at the top or bottom
        if (bPanel) { // laid out horizontally, but moved off the edge it is docked along
            const bool bHorzBar = IsHorizontalBar();
            off.cy += bHorzBar ? 2 : 0;
            off.cx += bHorzBar ? 0 : 2;
        }
        if (off.cx != 0 || off.cy != 0)
            for (int i = 0; i < nPlace; ++i)
                if (m_arrButtons[i]->IsVisible()) {
                    CRect rc = m_arrButtons[i]->Rect();
                    rc.OffsetRect(off.cx, off.cy);
                    m_arrButtons[i]->SetRect(rc);
                }
    }
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
}

// Floating and multi-row bars: every visible separator but the last button
// of its row reaches across the row, from the smallest top to the largest
// bottom of the row's visible buttons (smallest left to largest right in a
// vertical bar).
void CExtToolControlBar::StretchRowSeparators(int nPlace, bool bHorz)
{
    const int nKind = GetLayoutKind();
    int nRowStart = 0;
    for (int i = 0; i < nPlace; ++i) {
        if (i != nPlace - 1 && !m_arrButtons[i]->IsWrap(nKind))
            continue;
        // The reversed start values mark a row without visible buttons: nLow then stays above
        // nHigh and its separators are left alone.
        int nLow = INT_MAX, nHigh = INT_MIN;
        for (int j = nRowStart; j <= i; ++j) {
            if (!m_arrButtons[j]->IsVisible() || m_arrButtons[j]->IsSeparator())
                continue;
            const CRect& rc = m_arrButtons[j]->Rect();
            nLow = min(nLow, bHorz ? (int)rc.top : (int)rc.left);
            nHigh = max(nHigh, bHorz ? (int)rc.bottom : (int)rc.right);
        }
        for (int j = nRowStart; j < i && nLow < nHigh; ++j) {
            CExtBarButton* p = m_arrButtons[j];
            if (!p->IsVisible() || !p->IsSeparator())
                continue;
            CRect rc = p->Rect();
            if (bHorz)
                rc.top = nLow, rc.bottom = nHigh;
            else
                rc.left = nLow, rc.right = nHigh;
            p->SetRect(rc);
        }
        nRowStart = i + 1;
    }
}

// The least room is the chevron plus the smallest button that is not hidden, plus the window's
// frame along the bar: 12, 23 and 6 give 41. Button sizes are read as they stand, not measured
// again here.
CSize CExtToolControlBar::CalcMinDockedSize(bool bHorz)
{
    CClientDC dc(GetSafeHwnd() != NULL ? this : NULL);
    CSize sizeDef = GetDefaultButtonSize();
    CSize sz = m_pRightBtn != NULL ? m_pRightBtn->CalculateLayout(dc, sizeDef, bHorz) : CSize(0, 0);
    int nSmallest = -1;
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* p = m_arrButtons[i];
        if (p == m_pRightBtn || p->IsSeparator() || (p->GetStyle() & TBBS_HIDDEN) != 0)
            continue;
        int n = bHorz ? p->GetSize().cx : p->GetSize().cy;
        if (nSmallest < 0 || n < nSmallest)
            nSmallest = n;
    }
    if (nSmallest > 0) {
        if (bHorz)
            sz.cx += nSmallest;
        else
            sz.cy += nSmallest;
    }
    if (GetSafeHwnd() != NULL) {
        CRect rcWnd, rcClient;
        GetWindowRect(&rcWnd);
        GetClientRect(&rcClient);
        if (bHorz)
            sz.cx += rcWnd.Width() - rcClient.Width();
        else
            sz.cy += rcWnd.Height() - rcClient.Height();
    }
    return sz;
}

DWORD CExtToolControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    DWORD dw = CControlBar::RecalcDelayShow(lpLayout);
    // Positions follow the base class's work, and only for a visible bar that is not floating.
    if (!IsFloating() && (GetStyle() & WS_VISIBLE) != 0)
        RecalcPositions();
    return dw;
}

void CExtToolControlBar::RequestFrameLayout()
{
    if (GetSafeHwnd() == NULL)
        return;
    // The call must name the base class: this class's own override leads back here and would
    // recurse without end.
    CExtControlBar::RecalcParentFrameLayout();
    RecalcPositions();
    Invalidate();
    // A standalone bar is repainted at once instead of waiting for the next paint message.
    if (IsStandalone())
        UpdateWindow();
}

void CExtToolControlBar::RecalcParentFrameLayout()
{
    RequestFrameLayout();
}
