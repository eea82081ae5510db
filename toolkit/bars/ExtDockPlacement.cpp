// Drag-and-dock placement and the programmatic docking operations of the
// control bar: the frame's docking set-up, the drop target of a dragged bar,
// floating, docking at a side, into a row and beside another bar.
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/bars/ExtDockLayout.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <vector>

using namespace ExtBarImpl;
using namespace ExtDockLayout;

namespace {

// Dock bar ids of the sides, in the order they are tried.
const UINT g_arrSideIds[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};

// An id missing from the map gives 0, because Lookup leaves its output untouched on a miss.
DWORD DockBarStyle(UINT nID)
{
    DWORD dwStyle = 0;
    g_DockBarStyleMap.Lookup(nID, dwStyle);
    return dwStyle;
}

// A dock bar of the platform's own class gives NULL as well, so callers can use the result to tell
// whether the side has been converted to toolkit docking.
CExtDockBar* OuterDockBar(CFrameWnd* pFrame, int nSide)
{
    if (pFrame == NULL || nSide < 0 || nSide > 3)
        return NULL;
    return DYNAMIC_DOWNCAST(CExtDockOuterBar, pFrame->GetControlBar(g_arrSideIds[nSide]));
}

// Follows the links from the outer dock bar inward, so a side without inner circles gives the
// outer dock bar itself.
CExtDockBar* InnermostDockBar(CFrameWnd* pFrame, int nSide)
{
    CExtDockBar* p = OuterDockBar(pFrame, nSide);
    while (p != NULL && p->m_pInnerCircleBar != NULL)
        p = p->m_pInnerCircleBar;
    return p;
}

// The result serves as an index into g_arrSideIds and the zone arrays, so callers have to rule out
// SIDE_NONE (-1) first.
int SideOfBar(const CExtControlBar* pBar)
{
    if (pBar->IsDockedAtTop())
        return SIDE_TOP;
    if (pBar->IsDockedAtBottom())
        return SIDE_BOTTOM;
    if (pBar->IsDockedAtLeft())
        return SIDE_LEFT;
    if (pBar->IsDockedAtRight())
        return SIDE_RIGHT;
    return SIDE_NONE;
}

// Takes every entry of the bar out of a dock bar's array.
void DropEntriesOf(CExtDockBar* pDock, const CControlBar* pBar)
{
    CPtrArray& a = pDock->m_arrBars;
    // Rows in the array are separated by NULL, with one at the start that index 0 keeps. Running
    // from the back means a removal does not shift entries still to be visited. Taking A out of
    // {NULL, A, NULL, B, NULL} leaves two leading NULLs, and the second is removed to give {NULL,
    // B, NULL}.
    for (INT_PTR i = a.GetSize() - 1; i > 0; --i) {
        if (a[i] != pBar)
            continue;
        a.RemoveAt(i);
        // No doubled row end where the entry stood, and none at the start.
        if (i < a.GetSize() && a[i] == NULL && a[i - 1] == NULL)
            a.RemoveAt(i);
    }
    if (a.GetSize() > 1 && a[1] == NULL)
        a.RemoveAt(1);
    // The array has to end in a row end, so an emptied array gets its single NULL back.
    if (a.GetSize() == 0 || a[a.GetSize() - 1] != NULL)
        a.Add(NULL);
}

// The outermost dynamic container that holds the bar (null when none).
CExtDynControlBar* OutermostContainerOf(CExtControlBar* pBar)
{
    CExtDynControlBar* pOuter = NULL;
    for (CExtDynControlBar* p = pBar->GetParentDynControlBar(); p != NULL; p = p->GetParentDynControlBar())
        pOuter = p;
    return pOuter;
}

// Circle number of the bar's dock bar (0 for the outer one or none).
UINT CircleOfBar(const CControlBar* pBar)
{
    // A bar in a dock bar of the platform's class also counts as circle 0, since the cast gives
    // NULL for it.
    CExtDockBar* p = DYNAMIC_DOWNCAST(CExtDockBar, pBar->m_pDockBar);
    return p != NULL ? p->GetCircleNo() : 0;
}

} // namespace

DockBarStyleMap::DockBarStyleMap()
{
    // The values are used twice in FrameEnableDocking: their alignment bits are tested against the
    // allowed style, and the whole value goes into the creation style of the side's dock bar.
    SetAt(AFX_IDW_DOCKBAR_TOP, 0x2800);
    SetAt(AFX_IDW_DOCKBAR_BOTTOM, 0x8200);
    SetAt(AFX_IDW_DOCKBAR_LEFT, 0x1400);
    SetAt(AFX_IDW_DOCKBAR_RIGHT, 0x4100);
}

DockBarStyleMap::~DockBarStyleMap()
{
    RemoveAll();
}

DockBarStyleMap g_DockBarStyleMap EXT_GLOBAL_ORDER(EXT_GP_DOCK_BAR_STYLES, 0);

/////////////////////////////////////////////////////////////////////////////
// Enabling toolkit docking

bool CExtControlBar::FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle, bool bReplaceFloatingWnd)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return false;
    // The platform creates its own dock bars here for allowed sides that have none, so the loop
    // below usually finds a bar to replace.
    pFrame->EnableDocking(dwDockStyle);
    for (UINT nID : g_arrSideIds) {
        const DWORD dwSideStyle = DockBarStyle(nID);
        // The first side that is not allowed ends the call. Sides earlier in the order are already
        // converted by then, later ones are not, and the floating frame class has not been set. A
        // caller gets true only with all four sides allowed.
        if ((dwSideStyle & dwDockStyle & CBRS_ALIGN_ANY) == 0)
            return false;
        CControlBar* pOld = pFrame->GetControlBar(nID);
        // Repeated calls leave a side that already has its toolkit dock bar, and the bars docked
        // in it, untouched.
        if (pOld != NULL && pOld->IsKindOf(RUNTIME_CLASS(CExtDockOuterBar)))
            continue;
        if (pOld != NULL) {
            // The platform's dock bar of this side goes; its bars move over.
            CDockBar* pOldDock = DYNAMIC_DOWNCAST(CDockBar, pOld);
            CPtrArray arrBars;
            // The list is copied because the old dock bar's own array is emptied before the bars
            // are docked again.
            if (pOldDock != NULL)
                arrBars.Copy(pOldDock->m_arrBars);
            // The old bar leaves the frame's list before the new one is created under the same id,
            // so that a lookup by id cannot find the old one.
            pFrame->RemoveControlBar(pOld);
            BOOL bAutoDelete = pOld->m_bAutoDelete;
            // With auto-delete on, destroying the window would delete the object while it is still
            // used here. The former setting is kept in bAutoDelete and decides below whether to
            // delete it.
            pOld->m_bAutoDelete = FALSE;
            if (pOldDock != NULL) {
                for (INT_PTR i = 0; i < pOldDock->m_arrBars.GetSize(); ++i)
                    if (CControlBar* p = pOldDock->GetDockedBar(i))
                        p->m_pDockBar = NULL;
                pOldDock->m_arrBars.RemoveAll();
            }
            CExtDockOuterBar* pNew = new CExtDockOuterBar;
            pNew->m_bAutoDelete = TRUE;
            if (!pNew->Create(pFrame, dwSideStyle | 0x56000000, nID)) {
                // (a failed creation has deleted the auto-deleting bar)
                if (bAutoDelete)
                    delete pOld;
                return false;
            }
            // NULL row ends, placeholders of absent bars and bars without a window are passed
            // over, so the old division into rows is not carried across.
            for (INT_PTR i = 0; i < arrBars.GetSize(); ++i) {
                auto* p = static_cast<CControlBar*>(arrBars[i]);
                if (p != NULL && !CDockBar::IsPlaceHolder(p) && p->m_hWnd != NULL)
                    pNew->DockControlBar(p);
            }
            // This has to follow the loop: destroying a window destroys its children too, and the
            // bars were children of the old dock bar until they were docked in the new one.
            pOld->DestroyWindow();
            if (bAutoDelete)
                delete pOld;
            continue;
        }
        CExtDockOuterBar* pNew = new CExtDockOuterBar;
        pNew->m_bAutoDelete = TRUE;
        if (!pNew->Create(pFrame, dwSideStyle | 0x56000000, nID))
            return false; // the auto-deleting bar is gone with its failed creation
    }
    if (bReplaceFloatingWnd)
        pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CExtMiniDockFrameWnd);
    return true;
}

CExtMiniDockFrameWnd* CExtControlBar::CreateFloatingFrame(DWORD dwStyle)
{
    // Failure is reported by exception and NULL is never returned. FloatControlBar catches the
    // exception and leaves the bar where it was.
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == NULL)
        AfxThrowResourceException();
    CExtMiniDockFrameWnd* pMini = new CExtMiniDockFrameWnd;
    if (!pMini->Create(pFrame, dwStyle))
        AfxThrowResourceException(); // the frame deleted itself
    return pMini;
}

/////////////////////////////////////////////////////////////////////////////
// Drop targets

void CExtControlBar::InternalDraggingState_t::CalcDropTarget(int x, int y, bool bForceFloat)
{
    // Targets are tried in a fixed order, and the first found wins: a floating bar, the outer
    // edges, the edges of the view, then a docked bar. m_nDropType is 1 to 4 for the top, bottom,
    // left or right part of a target bar, 5 to 8 for a side of the view, 9 to 12 for an outer side
    // and 13 for the bar's present place. It is 0 for floating, which is also the outcome when
    // nothing matches.
    CExtControlBar* pBar = m_pBarDragged;
    if (pBar == NULL)
        return;
    // Fixed bars take another path, which docks or moves the bar at once instead of recording a
    // target to be applied later.
    if (pBar->IsFixedDockStyle()) {
        CalcFixedDropTarget(x, y, bForceFloat);
        return;
    }
    const CPoint pt(x, y);
    const bool bLive = pBar->IsShowContentWhenDragging();
    // While a docked bar is dragged with its content and the pointer stays within its dock bar,
    // the state of the previous call is kept, since the return comes before the reset below.
    if (bLive && pBar->IsDocked() && pBar->m_pDockBar != NULL) {
        CRect rcDock;
        pBar->m_pDockBar->GetWindowRect(&rcDock);
        if (rcDock.PtInRect(pt))
            return;
    }
    ::SetRectEmpty(&m_rcDrop);
    m_nDropType = 0;
    m_nFlags &= (BYTE)~1;
    m_pBarTarget = NULL;
    m_nCircleNo = 0;
    // The floor of 8 keeps the size tests below meaningful for a bar that reports a tiny minimum
    // or none.
    const int W0 = max(8, pBar->GetMinimalWidth()), H0 = max(8, pBar->GetMinimalHeight());
    CFrameWnd* pFrame = pBar->GetDockSiteFrame();
    if (pFrame == NULL)
        return;
    CRect F;
    pFrame->GetWindowRect(&F);
    const DWORD dwAllowed = pBar->m_dwDockStyle & CBRS_ALIGN_ANY;
    bool bSkip = bForceFloat;
    if (!bSkip && (pBar->IsFloating() || IsDynControlBar(pBar) || !bLive)) {
        CWnd* pMini = pBar->IsFloating() ? pBar->GetParentFrame() : NULL;
        if (pMini != NULL) {
            CRect rcMini;
            pMini->GetWindowRect(&rcMini);
            // Over the bar's own floating frame no docking target is looked for, so the frame just
            // follows the pointer.
            bSkip = rcMini.PtInRect(pt) != FALSE;
        }
    }
    // Holding Ctrl has the same effect as bForceFloat: the docking tests are passed over.
    const bool bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool bFound = false;
    if (!bSkip && !bCtrl && dwAllowed != 0) {
        // Over a floating resizable bar: split its frame.
        if (pBar->IsInnerDockingEnabled()) {
            CArray<CControlBar*, CControlBar*> arr;
            pBar->CollectDockSiteBars(true, arr, 0x8584, pt);
            CExtControlBar* pT = arr.GetSize() > 0 ? DYNAMIC_DOWNCAST(CExtControlBar, arr[0]) : NULL;
            if (pT != NULL && pT != pBar && pT->GetParentFrame() != NULL) {
                CRect T, D;
                pT->GetParentFrame()->GetWindowRect(&T);
                if (pT->m_pDockBar != NULL)
                    pT->m_pDockBar->GetWindowRect(&D);
                m_nFlags |= 2;
                const int Wt = pT->GetMinimalWidth(), Ht = pT->GetMinimalHeight();
                CRect rc(0, 0, 0, 0);
                int nCode = 0;
                // A split into top and bottom needs half the frame's height for either bar. With a
                // frame 200 high and minimums of 60 and 80, the halves of 100 suffice. The split
                // into left and right is tried only when this one does not fit.
                if (T.Width() >= W0 && T.Height() / 2 >= H0 && T.Height() / 2 >= Ht) {
                    if (pBar->CanDockWithBar(pT) && pT->CanDockWithBar(pBar)) {
                        // Only the outer 32 pixels at each end choose a half. Between them nCode
                        // stays 0 and the target is not taken.
                        if (pt.y < T.top + 32) {
                            nCode = 1;
                            rc.SetRect(T.left, T.top, T.right, T.top + T.Height() / 2);
                        } else if (pt.y >= T.bottom - 32) {
                            nCode = 2;
                            rc.SetRect(T.left, T.bottom - T.Height() / 2, T.right, T.bottom);
                        }
                        rc.left = min(rc.left, D.left);
                        rc.right = max(rc.right, D.right);
                    } else {
                        // Two bars that do not accept each other end the search altogether: bSkip
                        // also turns off the edge tests and the docked bar test below, so the
                        // dragged bar floats.
                        bSkip = true;
                    }
                } else if (T.Width() / 2 >= W0 && T.Width() / 2 >= Wt && T.Height() >= H0) {
                    if (pt.x < T.left + 32) {
                        nCode = 3;
                        rc.SetRect(T.left, T.top, T.left + T.Width() / 2, T.bottom);
                    } else if (pt.x >= T.right - 32) {
                        nCode = 4;
                        rc.SetRect(T.right - T.Width() / 2, T.top, T.right, T.bottom);
                    }
                    rc.top = min(rc.top, D.top);
                    rc.bottom = max(rc.bottom, D.bottom);
                }
                // nCode has to be tested along with the size, because the min and max calls above
                // can give rc an extent even when no half was chosen.
                if (nCode != 0 && !bSkip && rc.Width() >= W0 && rc.Height() >= H0) {
                    m_nDropType = nCode;
                    m_rcDrop = rc;
                    m_pBarTarget = pT;
                    bFound = true;
                }
            }
        }
        // Outer edges: the area between the four outer dock bars.
        if (!bFound && !bSkip) {
            CExtDockBar* pOuter[4];
            bool bAll = true;
            for (int i = 0; i < 4; ++i)
                bAll &= (pOuter[i] = OuterDockBar(pFrame, i)) != NULL;
            // Each of the four dock bars supplies one edge of P, so the outer edges can be offered
            // only when all of them exist.
            if (bAll) {
                CRect P(pOuter[SIDE_LEFT]->m_rcPrevEdge.left, pOuter[SIDE_TOP]->m_rcPrevEdge.top,
                        pOuter[SIDE_RIGHT]->m_rcPrevEdge.right, pOuter[SIDE_BOTTOM]->m_rcPrevEdge.bottom);
                CRect rcHit(P);
                // The margin equals the 12 pixels that the strips reach outward. A pointer beyond
                // it cannot hit any of them.
                rcHit.InflateRect(12, 12);
                if (!P.IsRectEmpty() && rcHit.PtInRect(pt)) {
                    int nSide = HitEdgeStrip(P, pt, 12, 4, dwAllowed);
                    if (nSide != SIDE_NONE) {
                        // The band is as thick as the bar's remembered docked size: its height at
                        // top or bottom, its width at left or right.
                        int nThick = nSide <= SIDE_BOTTOM ? pBar->m_sizeHorzDock.cy : pBar->m_sizeVertDock.cx;
                        // SIDE_LEFT, for instance, is 2 and gives 11.
                        m_nDropType = 9 + nSide;
                        m_nCircleNo = 1;
                        m_rcDrop = EdgeBand(P, nSide, nThick);
                        bFound = true;
                    }
                }
            }
        }
        // Inner edges: along the view.
        if (!bFound && !bSkip) {
            CRect rcNear(F);
            rcNear.InflateRect(32, 32);
            if (rcNear.PtInRect(pt)) {
                CRect V;
                pFrame->GetClientRect(&V);
                // V is reduced to the area the docked bars leave for the view and is then turned
                // into screen coordinates, because the pointer is given in those.
                RepositionBarsInParent(pFrame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1, &V, NULL, true);
                pFrame->ClientToScreen(&V);
                if (!V.IsRectEmpty() && V.PtInRect(pt)) {
                    // The preview covers at most three quarters of the view. In a view 400 high, a
                    // bar with a docked height of 350 shows a band of 300.
                    const int G = MulDiv(V.Width(), 3, 4), H = MulDiv(V.Height(), 3, 4);
                    for (int nSide = 0; nSide < 4 && !bFound; ++nSide) {
                        if ((dwAllowed & SideAlignment(nSide)) == 0)
                            continue;
                        CExtDockBar* pOuterSide = OuterDockBar(pFrame, nSide);
                        if (bLive && pBar->IsDocked() && pOuterSide != NULL && pBar->m_pDockBar == pOuterSide) {
                            CRect rcDock;
                            pOuterSide->GetWindowRect(&rcDock);
                            if (rcDock.PtInRect(pt)) {
                                m_nDropType = 13;
                                bFound = true;
                                break;
                            }
                        }
                        // The strips lie wholly inside the view and are 12 pixels wide. In a
                        // corner the first allowed side in the order top, bottom, left, right is
                        // taken.
                        RECT rcStrip = EdgeBand(V, nSide, 12);
                        if (!::PtInRect(&rcStrip, pt))
                            continue;
                        int nThick = nSide <= SIDE_BOTTOM ? min((int)pBar->m_sizeHorzDock.cy, H)
                                                          : min((int)pBar->m_sizeVertDock.cx, G);
                        // Next to the view: one circle further in than the innermost one
                        // when that is near the bar's own circle or its perpendicular
                        // sides hold bars.
                        CExtDockBar* pInner = InnermostDockBar(pFrame, nSide);
                        UINT nCircle = pInner != NULL ? pInner->GetCircleNo() : 0;
                        // For a bar in circle 0 and an innermost circle 2, the test 2 <= 0 + 2
                        // holds and the target becomes circle 3. With an innermost circle 3 it
                        // fails, and the bars on the perpendicular sides decide.
                        bool bInward = nCircle <= CircleOfBar(pBar) + 2;
                        // The perpendicular pair begins at SIDE_LEFT for top and bottom and at
                        // SIDE_TOP for left and right. Adding k gives the second side of the pair.
                        const int nPerp = nSide <= SIDE_BOTTOM ? SIDE_LEFT : SIDE_TOP;
                        for (int k = 0; k < 2 && !bInward; ++k) {
                            CExtDockBar* pPerp =
                                CExtDockBar::FindCircleDockBar(pFrame, nCircle, g_arrSideIds[nPerp + k], true);
                            bInward = pPerp != NULL && pPerp->CountDockedBars(false) > 0;
                        }
                        // The number may thus be one higher than that of the innermost circle
                        // found on this side.
                        if (bInward)
                            ++nCircle;
                        m_nDropType = 5 + nSide;
                        m_nCircleNo = (int)nCircle;
                        m_rcDrop = EdgeBand(V, nSide, nThick);
                        bFound = true;
                    }
                }
            }
        }
        // Over a docked resizable bar: split its place.
        if (!bFound && !bSkip) {
            CArray<CControlBar*, CControlBar*> arr;
            pBar->CollectDockSiteBars(false, arr, 0x857C, pt);
            // Exactly one bar has to be hit here, whereas over floating bars the first of several
            // is taken.
            CExtControlBar* pT = arr.GetSize() == 1 ? DYNAMIC_DOWNCAST(CExtControlBar, arr[0]) : NULL;
            // The pointer is over the dragged bar itself. Type 13 is recorded with the rectangle
            // left empty, which also keeps the bar from being treated as floating.
            if (pT == pBar) {
                m_nDropType = 13;
                bFound = true;
            } else if (pT != NULL && !IsDynControlBar(pT)) {
                int nSideT = SideOfBar(pT);
                // A target that is at none of the four sides is handled as if it were docked at
                // the top.
                DWORD dwSideT = nSideT < 0 ? CBRS_ALIGN_TOP : SideAlignment(nSideT);
                bool bTargetOuter = CircleOfBar(pT) == 0;
                // A target in an inner circle is open only to bars with inner docking enabled. One
                // in the outer circle is open to others too, as long as the dragged bar may dock
                // at the target's side.
                if ((pBar->IsInnerDockingEnabled() || bTargetOuter) && (dwAllowed & dwSideT) != 0) {
                    CRect R;
                    pT->GetWindowRect(&R);
                    const bool bHorzT = nSideT < 0 || nSideT <= SIDE_BOTTOM;
                    CRect rc(0, 0, 0, 0);
                    int nCode = 0;
                    if (R.Width() >= W0 && H0 <= 64 && pT->GetMinimalHeight() <= 64) {
                        // When content is dragged live, a horizontally docked target offers no top
                        // or bottom part and a vertically docked one no left or right part. Over a
                        // bar docked at the left, only codes 1 and 2 remain. With an outline drag
                        // all four are possible.
                        if (pt.y < R.top + 32 && !(bLive && bHorzT)) {
                            nCode = 1;
                            rc.SetRect(R.left, R.top, R.right, R.top + R.Height() / 2);
                        } else if (pt.y >= R.bottom - 32 && !(bLive && bHorzT)) {
                            nCode = 2;
                            rc.SetRect(R.left, R.bottom - R.Height() / 2, R.right, R.bottom);
                        }
                    } else if (R.Height() >= H0 && W0 <= 64 && pT->GetMinimalWidth() <= 64) {
                        if (pt.x < R.left + 32 && !(bLive && !bHorzT)) {
                            nCode = 3;
                            rc.SetRect(R.left, R.top, R.left + R.Width() / 2, R.bottom);
                        } else if (pt.x >= R.right - 32 && (!bLive || bHorzT)) {
                            nCode = 4;
                            rc.SetRect(R.right - R.Width() / 2, R.top, R.right, R.bottom);
                        }
                    }
                    // Bit 1 of m_nFlags is worked out even when no half was chosen, and it is the
                    // same bit that DockControlBarLTRB fills from its g_foreign table.
                    const bool bForeign = nCode != 0 || pT->IsFloating()
                                          || DYNAMIC_DOWNCAST(CExtDockBar, pT->m_pDockBar) == NULL;
                    if (bForeign && (pT->IsFloating() || !pT->IsSingleInRow(false, false)))
                        m_nFlags |= 2;
                    else
                        m_nFlags &= (BYTE)~2;
                    // Only the extent along the target's dock bar has to hold the dragged bar: its
                    // width in a horizontal dock bar, its height in a vertical one.
                    if (nCode != 0 && (bHorzT ? rc.Width() >= W0 : rc.Height() >= H0)) {
                        m_nDropType = nCode;
                        m_rcDrop = rc;
                        m_pBarTarget = pT;
                        bFound = true;
                    }
                }
            }
        }
    }
    if (bFound)
        return;
    // Float: the bar's floating rectangle at the cursor.
    m_nDropType = 0;
    m_pBarTarget = NULL;
    CRect rc;
    if (pBar->IsFloating() && pBar->GetParentFrame() != NULL) {
        pBar->GetParentFrame()->GetWindowRect(&rc);
        CRect rcGrip = pBar->GetNcGripperRect();
        // The shorter side of the gripper is its thickness, whichever way it runs. With the
        // pointer at (500, 300), a grab point of (20, 10) and T = 16, the frame's corner is put at
        // (464, 282) before the shift by F below. The frame keeps its size.
        int T = min(rcGrip.Width(), rcGrip.Height());
        rc.OffsetRect(CPoint(x, y) - pBar->m_ptGrabFloat - CSize(T, T / 2) - rc.TopLeft());
    } else {
        // A bar that is still docked has no floating frame to measure, so its remembered floating
        // size is used.
        rc = CRect(CPoint(CPoint(x, y) - pBar->m_ptGrabFloat), pBar->m_sizeFloating);
    }
    rc.OffsetRect(F.TopLeft());
    m_rcDrop = rc;
}

void CExtControlBar::InternalDraggingState_t::CalcFixedDropTarget(int x, int y, bool bForceFloat)
{
    // Unlike CalcDropTarget for resizable bars, this acts immediately. Its own side is offered the
    // bar first, then the visible dock bars, then the hidden ones, and a bar that none of them
    // takes is moved as a floating one.
    CExtControlBar* pBar = m_pBarDragged;
    ::SetRectEmpty(&m_rcDrop);
    CFrameWnd* pFrame = pBar->GetDockSiteFrame();
    const CPoint pt(x, y);
    if (bForceFloat || (::GetKeyState(VK_CONTROL) & 0x8000) != 0 || pFrame == NULL) {
        MoveFloatingBarTo(x, y);
        return;
    }
    CRect F;
    pFrame->GetWindowRect(&F);
    // Two border widths are added so that a pointer just past the frame's edge still counts as
    // over the frame.
    F.InflateRect(2 * ::GetSystemMetrics(SM_CXBORDER), 2 * ::GetSystemMetrics(SM_CYBORDER));
    if (!F.PtInRect(pt)) {
        MoveFloatingBarTo(x, y);
        return;
    }
    CRect zones[4];
    CExtDockBar* pDocks[4];
    for (int nSide = 0; nSide < 4; ++nSide) {
        pDocks[nSide] = OuterDockBar(pFrame, nSide);
        CRect z;
        if (pDocks[nSide] != NULL && pDocks[nSide]->IsWindowVisible())
            pDocks[nSide]->GetWindowRect(&z);
        else
            z = EdgeBand(F, nSide, 0);
        // Each zone reaches 12 pixels inward and outward up to the frame's edge. With the frame's
        // top at 60 and a top dock bar at 100 to 130, the zone runs from 60 to 142.
        switch (nSide) {
            case SIDE_TOP:
                z.bottom += 12;
                z.top = F.top;
                break;
            case SIDE_BOTTOM:
                z.top -= 12;
                z.bottom = F.bottom;
                break;
            case SIDE_LEFT:
                z.right += 12;
                z.left = F.left;
                break;
            default:
                z.left -= 12;
                z.right = F.right;
                break;
        }
        zones[nSide] = z;
    }
    for (int nSide = SIDE_LEFT; nSide <= SIDE_RIGHT; ++nSide) {
        // The side zones lie between the top and the bottom one. The 12 pixels undo the growth
        // above, so they begin at the dock bar's real edge.
        zones[nSide].top = zones[SIDE_TOP].bottom - 12;
        zones[nSide].bottom = zones[SIDE_BOTTOM].top + 12;
    }
    // The further 18 pixels let a bar dock up to 30 pixels inward of a dock bar. They also make
    // neighbouring zones overlap, so the order in which the sides are tried matters.
    auto hit = [&](int nSide) {
        CRect z(zones[nSide]);
        z.InflateRect(18, 18);
        return pDocks[nSide] != NULL && z.PtInRect(pt);
    };
    int nOwn = SideOfBar(pBar);
    // Trying the present side first keeps the bar there where zones overlap, instead of letting it
    // jump to a neighbouring side.
    if (nOwn >= 0 && hit(nOwn) && DockFixedBarIntoZone(x, y, pDocks[nOwn]))
        return;
    for (int nPass = 0; nPass < 2; ++nPass)
        for (int nSide = 0; nSide < 4; ++nSide) {
            if (nSide == nOwn || pDocks[nSide] == NULL)
                continue;
            // The first pass takes visible dock bars and the second hidden ones, so an empty side
            // cannot win over one already showing bars.
            if ((pDocks[nSide]->IsWindowVisible() != FALSE) != (nPass == 0) || !hit(nSide))
                continue;
            if (DockFixedBarIntoZone(x, y, pDocks[nSide]))
                return;
        }
    MoveFloatingBarTo(x, y);
}

void CExtControlBar::InternalDraggingState_t::MoveFixedBarAlongRow(CExtDockBar* pDockBar, int nOffset)
{
    // Only an outer dock bar moves the bar here. For any other kind the call does no more than
    // bring the painting up to date.
    CExtControlBar* pBar = m_pBarDragged;
    const bool bHorz = pDockBar->IsHorzDockBar();
    if (CExtDockOuterBar* pOuter = DYNAMIC_DOWNCAST(CExtDockOuterBar, pDockBar)) {
        // The row is laid out in the dock bar's own size, unlocked.
        CExtDockBar::OwnLayoutScope scope(pDockBar, false);
        // A record never dragged yet (flags bit 0), or one remembering
        // a place as large as the whole dock bar, starts anew with
        // the bar first in its row.
        DockRowPosition* pPos = pBar->IsFixedDockStyle() ? pBar->GetDockRowPosition() : NULL;
        if (pPos != NULL && !pPos->IsEmpty() && !pBar->IsRowFiller()) {
            CRect rcDockClient;
            pDockBar->GetClientRect(&rcDockClient);
            const CRect rcRem(pPos->m_rc);
            if ((pPos->m_dwFlags & 1) != 0
                || (bHorz && (rcRem.Width() >= rcDockClient.Width() || rcRem.Height() >= rcDockClient.Height()))) {
                pBar->ResetDockRowPosition();
                pPos->m_dwFlags &= ~(DWORD)1;
            }
        }
        // An empty record, whether new or just reset, has no place to drag from, so the order
        // within the row is numbered before the drag starts.
        if (pPos != NULL && pPos->IsEmpty())
            CExtDockBar::RenumberRowOrder(pBar);
        bool bRowFull = false;
        pOuter->DragBarInRow(pBar, nOffset, &bRowFull);
        // The cursor kind signals that the row has no room left. DockFixedBarIntoZone sets it back
        // to 0 on each call, so the signal lasts only while the row stays full.
        if (bRowFull)
            g_nSplitterCursorKind = bHorz ? 1 : 2;
    }
    // Painting is carried out now so that the bars follow the pointer during the drag.
    CExtPaintManager::PumpPaintMessagesAll(true, true, true);
}

bool CExtControlBar::InternalDraggingState_t::DockFixedBarIntoZone(int x, int y, CDockBar* pDockBarIn)
{
    // False means that the dock bar cannot take this bar, and the caller goes on to the next side.
    // Within its present dock bar the bar moves along its row, into a row of its own, into the
    // neighbouring row or in exchange with it. In another dock bar it is docked afresh.
    CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, pDockBarIn);
    CExtControlBar* pBar = m_pBarDragged;
    g_nSplitterCursorKind = 0;
    if (pDockBar == NULL || (pBar->m_dwDockStyle & pDockBar->m_dwStyle & CBRS_ALIGN_ANY) == 0)
        return false;
    const bool bHorz = pDockBar->IsHorzDockBar();
    // The bar has a different shape in each orientation, so the point where it was grabbed is kept
    // separately for both.
    const CPoint ptGrab = bHorz ? pBar->m_ptGrabHorz : pBar->m_ptGrabVert;
    if (pBar->m_pDockBar == pDockBar) {
        CArray<CControlBar*, CControlBar*> arrRow;
        CRect R;
        bool bFull = false;
        pBar->CollectRowBars(arrRow, &R, NULL, NULL, &bFull);
        const int nSide = CExtDockBar::SideOfID((UINT)pDockBar->GetDlgCtrlID());
        const bool bFarSide = nSide == ExtDockLayout::SIDE_RIGHT || nSide == ExtDockLayout::SIDE_BOTTOM;
        const int nCross = bHorz ? y : x;
        const int nWhere =
            ExtDockLayout::RowCrossPosition(nCross, bHorz ? R.top : R.left, bHorz ? R.bottom : R.right, bFarSide);
        CRect rcBar;
        pBar->GetWindowRect(&rcBar);
        // The offset is the distance from the bar's present place to where the pointer wants it.
        // With the pointer at 340, a grab point of 12 and the bar's left edge at 300, it is 28.
        const int nOffset = bHorz ? (x - ptGrab.x) - rcBar.left : (y - ptGrab.y) - rcBar.top;
        if (nWhere == ExtDockLayout::ROW_CROSS_IN) {
            MoveFixedBarAlongRow(pDockBar, nOffset);
            return true;
        }
        const bool bBefore = nWhere == ExtDockLayout::ROW_CROSS_BEFORE;
        if (arrRow.GetSize() > 1) {
            // The remembered place belongs to the shared row the bar is leaving, so it is dropped
            // before the move and worked out again after it.
            pBar->ResetDockRowPosition();
            pDockBar->DockControlBarInNewRow(pBar, pBar, bBefore);
            pBar->RecalcDockRowPosition();
            pBar->RecalcDockRowPosition();
            RecalcDockBarIfChanged(pBar->GetDockSiteFrame(), pDockBar);
            return true;
        }
        // Alone in its row: join the neighbouring row when it has room, else
        // exchange the two rows once the pointer has left the swap rectangle.
        CArray<CControlBar*, CControlBar*> arrNext;
        CRect rcNext;
        bool bNextFull = false;
        pBar->CollectNextRowBars(!bBefore, arrNext, &rcNext, NULL, NULL, &bNextFull);
        CRect rcDockClient, rcDockWnd;
        pDockBar->GetClientRect(&rcDockClient);
        pDockBar->GetWindowRect(&rcDockWnd);
        std::vector<int> nextLengths;
        for (INT_PTR i = 0; i < arrNext.GetSize(); ++i) {
            CRect rc;
            arrNext[i]->GetWindowRect(&rc);
            int nLength = bHorz ? rc.Width() : rc.Height();
            CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, arrNext[i]);
            // A fixed bar that does not fill its row can shrink, so it counts with its minimal
            // length plus the window's borders: a minimum of 40, a window of 206 and a client area
            // of 200 give 46. Other bars count with their present length.
            if (pExt != NULL && pExt->IsFixedMode() && !pExt->IsRowFiller()) {
                CRect rcClient;
                pExt->GetClientRect(&rcClient);
                const CSize sizeMin = pExt->GetMinimalSize();
                nLength =
                    bHorz ? sizeMin.cx + rc.Width() - rcClient.Width() : sizeMin.cy + rc.Height() - rcClient.Height();
            }
            nextLengths.push_back(nLength);
        }
        const CSize sizeOwnMin = pBar->GetMinimalSize();
        const bool bBlocked =
            ExtDockLayout::IsRowChangeBlocked(bFull, bNextFull, nextLengths, bHorz ? sizeOwnMin.cx : sizeOwnMin.cy,
                                              bHorz ? rcDockClient.Width() : rcDockClient.Height());
        CRect rcOwnRow;
        for (INT_PTR i = 0; i < arrRow.GetSize(); ++i) {
            CRect rc;
            arrRow[i]->GetWindowRect(&rc);
            // The rectangle starts empty, and UnionRect ignores an empty operand, so the first bar
            // sets it and the rest extend it.
            rcOwnRow.UnionRect(&rcOwnRow, &rc);
        }
        const CRect S(ExtDockLayout::RowSwapRect(rcNext, rcOwnRow, rcDockWnd, bHorz, bBefore));
        const int nMove =
            ExtDockLayout::LoneBarRowMove(arrNext.GetSize() > 0, bBlocked, S.PtInRect(CPoint(x, y)) != FALSE);
        // Joining can still be refused by MoveBarIntoRow. The bar then falls through to the
        // exchange of rows or to the move along its own row, according to nMove.
        if ((nMove == ExtDockLayout::LONE_JOIN_ELSE_ALONG || nMove == ExtDockLayout::LONE_JOIN_ELSE_SWAP)
            && pDockBar->MoveBarIntoRow(pBar, arrNext, nOffset)) {
            pBar->RecalcDockRowPosition();
            RecalcDockBarIfChanged(pBar->GetDockSiteFrame(), pDockBar);
            return true;
        }
        if (nMove == ExtDockLayout::LONE_JOIN_ELSE_SWAP || nMove == ExtDockLayout::LONE_SWAP) {
            if (nMove == ExtDockLayout::LONE_JOIN_ELSE_SWAP)
                pBar->RecalcDockRowPosition();
            // arrNext[0] exists here because LoneBarRowMove gives LONE_ALONG when there is no
            // neighbouring row.
            pBar->SwapInRow(arrNext[0], pBar);
            RecalcDockBarIfChanged(pBar->GetDockSiteFrame(), pDockBar);
            return true;
        }
        MoveFixedBarAlongRow(pDockBar, nOffset);
        return true;
    }
    // The size is worked out for the orientation of the new dock bar, as the present window may
    // still have the shape of the old one.
    CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
    pBar->ResetDockRowPosition();
    CRect rc(CPoint(CPoint(x, y) - ptGrab), size);
    pDockBar->DockControlBar(pBar, &rc, true, false);
    pBar->RecalcDockRowPosition();
    if (CFrameWnd* pFrame = pBar->GetDockSiteFrame())
        pFrame->RecalcLayout();
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Programmatic docking

CExtControlBar* ExtBarImpl::g_pBarFloating = NULL;

// A bar alone in its floating frame only has the frame moved. In other cases a new frame is
// created, the bar is docked in that frame's dock bar, and then the place it left is tidied: the
// old dock bar, its frame, emptied circles and the enclosing containers.
void CExtControlBar::FloatControlBar(int x, int y, DWORD dwStyle)
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == NULL || IsStandalone())
        return;
    // Saving the previous value lets calls nest, and the destructor restores it on the early
    // returns as well.
    struct FloatingScope
    {
        CExtControlBar* m_pPrev;
        explicit FloatingScope(CExtControlBar* pBar) : m_pPrev(g_pBarFloating) { g_pBarFloating = pBar; }
        ~FloatingScope() { g_pBarFloating = m_pPrev; }
    } floating(this);
    CDockBar* pOld = m_pDockBar;
    if (pOld != NULL && pOld->m_bFloating && pOld->GetDockedCount() == 1) {
        CWnd* pMini = pOld->GetParent();
        if (pMini != NULL && pMini->m_hWnd != NULL) {
            CRect rcWnd;
            pMini->GetWindowRect(&rcWnd);
            // A torn-off menu hosted by the frame follows the move through
            // this message.
            CRect rcNew(x, y, x + rcWnd.Width(), y + rcWnd.Height());
            pMini->SendMessage(CExtPopupMenuWnd::g_nMsgCustomFloatPos, (WPARAM)pMini->m_hWnd, (LPARAM)&rcNew);
            pMini->SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_ptFloatingAt = CPoint(x, y);
            return;
        }
    }
    CExtDynControlBar* pOuterDyn = OutermostContainerOf(this);
    // The handles are taken before the bar moves. Its container, dock bar or frame may be
    // destroyed once the bar is gone, and the pointers are used later only after IsStillWindow has
    // compared them with these handles.
    const HWND hOuterDyn = pOuterDyn != NULL ? pOuterDyn->m_hWnd : NULL;
    CWnd* pOldFrame = pOld != NULL ? pOld->GetParentFrame() : NULL;
    const HWND hOldFrame = pOldFrame != NULL ? pOldFrame->m_hWnd : NULL;
    const HWND hOld = pOld != NULL ? pOld->m_hWnd : NULL;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) != 0) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        // A dynamically sized bar floats in horizontal layout, so an alignment to the left or
        // right is replaced by the top one.
        if ((dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0)
            dwStyle = (dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    }
    CExtMiniDockFrameWnd* pMini = NULL;
    try {
        // The bar has not been touched yet, so a failed creation leaves it docked as before.
        pMini = CreateFloatingFrame(dwStyle);
    } catch (CException* e) {
        e->Delete();
        return;
    }
    pMini->SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_nTrackFlags |= 0x20;
    pMini->m_wndDockBar.DockControlBar(this);
    m_nTrackFlags &= (BYTE)~0x20;
    pMini->RecalcLayout(TRUE);
    // A hidden bar gets a frame that stays hidden. A visible one is shown without being activated,
    // which leaves the focus where it is.
    if ((GetStyle() & WS_VISIBLE) != 0) {
        pMini->ShowWindow(SW_SHOWNA);
        pMini->UpdateWindow();
    }
    m_ptFloatingAt = CPoint(x, y);
    CExtDockBar* pOldExt = DYNAMIC_DOWNCAST(CExtDockBar, pOld);
    if (pOldExt != NULL && IsStillWindow(pOldExt, hOld)) {
        CWnd* pOldMini = DYNAMIC_DOWNCAST(CMiniFrameWnd, pOldFrame);
        // The old floating frame may still hold other bars. Drawing is suspended so that their
        // rearrangement does not show step by step.
        if (pOldMini != NULL)
            pOldMini->SendMessage(WM_SETREDRAW, FALSE);
        pOldExt->OnDynamicLayoutOptimize();
        if (pOldMini != NULL && IsStillWindow(pOldMini, hOldFrame)) {
            pOldMini->SendMessage(WM_SETREDRAW, TRUE);
            // What moved while it drew nothing would keep its old picture.
            pOldMini->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
    }
    if (pOldFrame != NULL && IsStillWindow(pOldFrame, hOldFrame)) {
        // A floating frame has to be laid out here. The layout of the main frame can be delayed,
        // since it is recalculated further down anyway.
        if (pOldFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
            static_cast<CFrameWnd*>(pOldFrame)->RecalcLayout();
        else
            static_cast<CFrameWnd*>(pOldFrame)->DelayRecalcLayout();
    }
    // A resizable bar keeps no entry in the frame's other dock bars, whereas those of fixed bars
    // are left in place. The dock bar that now holds it is excluded, or the bar would lose its new
    // entry.
    if (!IsFixedMode() && !IsFixedDockStyle())
        for (CExtDockBar* pDock : CExtDockBar::FrameDockBars(pFrame))
            if (pDock != m_pDockBar)
                DropEntriesOf(pDock, this);
    // Circles emptied by the move go before the layout is recalculated, so that it no longer
    // counts them.
    CExtDockBar::RemoveEmptyCircles(pFrame);
    pFrame->RecalcLayout();
    RepositionChildWindow();
    if (IsStillWindow(pOuterDyn, hOuterDyn))
        pOuterDyn->RepositionChildWindow();
    UpdateOleContainerFlags(pFrame);
}

bool CExtControlBar::DockControlBarAtSide(UINT nDockBarID, bool bInnermost, CFrameWnd* pFrame, bool bRecalcLayout)
{
    if (pFrame == NULL)
        pFrame = GetDockSiteFrame();
    // An id that is not one of the four sides is refused here, before any circle is created.
    if (pFrame == NULL || IsStandalone() || CExtDockBar::SideOfID(nDockBarID) < 0)
        return false;
    if (OuterDockBar(pFrame, 0) == NULL) {
        // No toolkit dock bar to dock into: a floating bar would be left in
        // its hidden floating frame, lost; the platform's dock bars take it.
        pFrame->DockControlBar(this, nDockBarID);
        if (bRecalcLayout)
            pFrame->RecalcLayout();
        return true;
    }
    CWnd* pMini = GetParentFrame();
    // The floating frame disappears before the circles change. DockControlBarIntoRow destroys it
    // later if the bar leaves it empty.
    if (IsFloating() && pMini != NULL && pMini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pMini->ShowWindow(SW_HIDE);
    // A new circle is inserted as number 1, and the bar goes there unless bInnermost asks for one
    // next to the view.
    CExtDockBar::InsertCircle(pFrame, 1);
    UINT nCircle = 1;
    if (bInnermost)
        nCircle = CExtDockBar::CreateInnerCircle(pFrame);
    return DockControlBarIntoRow(nDockBarID, nCircle, pFrame, bRecalcLayout);
}

bool CExtControlBar::DockControlBarIntoRow(UINT nDockBarID, UINT nCircleNo, CFrameWnd* pFrame, bool bRecalcLayout)
{
    if (pFrame == NULL)
        pFrame = GetDockSiteFrame();
    CExtDockBar* pDockBar = pFrame != NULL ? DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(nDockBarID)) : NULL;
    if (pDockBar == NULL)
        return false;
    // Circle 0 stands for the outer dock bar, which GetControlBar has already delivered. A higher
    // number is looked up from it and may not exist.
    if (nCircleNo != 0)
        pDockBar = pDockBar->GetCircleDockBar(nCircleNo);
    if (pDockBar == NULL)
        return false;
    CWnd* pOldMini = IsFloating() ? GetParentFrame() : NULL;
    // GetParentFrame can give the main frame itself, and that must not be handed on as a floating
    // frame to be destroyed.
    if (pOldMini == pFrame)
        pOldMini = NULL;
    // The handle is read while the frame surely exists, because docking the bar elsewhere may
    // already destroy it.
    const HWND hOldMini = pOldMini != NULL ? pOldMini->m_hWnd : NULL;
    pDockBar->DockControlBar(this, NULL, false, false);
    DestroyEmptyFloatingFrame(pOldMini, hOldMini);
    if (bRecalcLayout)
        pFrame->RecalcLayout();
    UpdateOleContainerFlags(pFrame);
    return true;
}

// The work is done by the target's DockBesideBar, with this bar as the newcomer. What remains here
// is recalculating the frames: the target's, then the former one if it differs and still exists,
// then the main frame.
bool CExtControlBar::DockControlBarBesideBar(int nPercent, CExtControlBar* pBarTarget, UINT nSide, bool bRecalcLayout)
{
    if (pBarTarget == NULL || pBarTarget == this)
        return false;
    CFrameWnd* pOldFrame = static_cast<CFrameWnd*>(GetParentFrame());
    // A former floating frame deletes itself once this bar leaves it.
    const HWND hOldFrame = pOldFrame != NULL ? pOldFrame->m_hWnd : NULL;
    if (!pBarTarget->DockBesideBar(this, nSide, nPercent))
        return false;
    CFrameWnd* pTargetFrame = static_cast<CFrameWnd*>(pBarTarget->GetParentFrame());
    CFrameWnd* pFrame = pBarTarget->GetDockSiteFrame();
    if (bRecalcLayout) {
        if (pTargetFrame != NULL)
            pTargetFrame->RecalcLayout();
        if (pOldFrame != pTargetFrame && IsStillWindow(pOldFrame, hOldFrame))
            pOldFrame->RecalcLayout();
        if (pFrame != NULL)
            pFrame->RecalcLayout();
    }
    UpdateOleContainerFlags(pFrame);
    return true;
}

// This bar's entry in its dock bar is replaced by a new container, and both bars move into the
// container's nested dock bar. nPercent is the share of this bar's present area that goes to
// pBarNew, and nSide tells on which side of this bar it goes.
bool CExtControlBar::DockBesideBar(CExtControlBar* pBarNew, UINT nSide, int nPercent)
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    CDockBar* pDockBar = m_pDockBar;
    if (pBarNew == NULL || pFrame == NULL || pDockBar == NULL || m_hWnd == NULL)
        return false;
    int nSideIdx = CExtDockBar::SideOfID(nSide);
    if (nSideIdx < 0)
        return false;
    // A share beyond 0..100 would leave one of the two parts a negative size.
    nPercent = max(0, min(100, nPercent));
    CRect rcTarget;
    GetWindowRect(&rcTarget);
    CRect rcNew(rcTarget), rcOld(rcTarget);
    switch (nSideIdx) {
        case SIDE_TOP:
            // With a target 200 high and 30 percent, the new bar gets 60 and the old one the
            // remaining 140. The old part starts at the new one's edge, so rounding loses no
            // pixel.
            rcNew.bottom = rcNew.top + MulDiv(rcTarget.Height(), nPercent, 100);
            rcOld.top = rcNew.bottom;
            break;
        case SIDE_BOTTOM:
            rcNew.top = rcNew.bottom - MulDiv(rcTarget.Height(), nPercent, 100);
            rcOld.bottom = rcNew.top;
            break;
        case SIDE_LEFT:
            rcNew.right = rcNew.left + MulDiv(rcTarget.Width(), nPercent, 100);
            rcOld.left = rcNew.right;
            break;
        default:
            rcNew.left = rcNew.right - MulDiv(rcTarget.Width(), nPercent, 100);
            rcOld.right = rcNew.left;
            break;
    }
    const bool bVertSplit = nSideIdx <= SIDE_BOTTOM;
    CExtDynControlBar* pDyn = new CExtDynControlBar;
    pDyn->m_sizeHorzDock = m_sizeHorzDock;
    pDyn->m_sizeVertDock = m_sizeVertDock;
    DWORD dwStyle = (GetStyle() | (m_dwStyle & CBRS_ALIGN_ANY)) & ~0x00400001;
    dwStyle |= 0xF10;
    // The two parts share one row of the nested dock bar. Placing them one above the other
    // therefore needs a vertical dock bar, and placing them side by side a horizontal one.
    UINT nID = bVertSplit ? AFX_IDW_DOCKBAR_LEFT : AFX_IDW_DOCKBAR_TOP;
    if (!pDyn->Create(NULL, pFrame, nID, dwStyle | WS_CHILD | WS_VISIBLE))
        return false; // the auto-deleting container is gone with its failed creation
    pDyn->EnableDocking(CBRS_ALIGN_ANY);
    pDyn->m_pDockSite = pFrame;
    // The container takes its alignment and floating state from the dock bar it enters, not from
    // the id it was created with.
    pDyn->m_dwStyle = (pDyn->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (pDockBar->m_dwStyle & CBRS_ALIGN_ANY)
                      | (pDockBar->m_bFloating ? CBRS_FLOATING : 0);
    // The container takes the target's place.
    INT_PTR nAt = pDockBar->FindBar(this);
    // Neither bar has been moved so far, so discarding the container is enough to undo everything.
    if (nAt < 0) {
        pDyn->DestroyWindow();
        return false;
    }
    CRect rcInDock(rcTarget);
    pDockBar->ScreenToClient(&rcInDock);
    // Overwriting the entry keeps the target's row and its order among the neighbouring bars.
    pDockBar->m_arrBars[nAt] = pDyn;
    pDyn->m_pDockBar = pDockBar;
    pDyn->SetParent(pDockBar);
    pDyn->m_nTrackFlags |= 0x20;
    pDyn->SetWindowPos(NULL, rcInDock.left, rcInDock.top, rcInDock.Width(), rcInDock.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    pDyn->m_nTrackFlags &= (BYTE)~0x20;
    pDyn->m_sizeFloating = rcTarget.Size();
    // The newcomer's former dock bar and frame have to be noted here, because the loop below
    // already points it at the nested dock bar.
    CDockBar* pOldOfNew = pBarNew->m_pDockBar;
    const HWND hOldOfNew = pOldOfNew != NULL ? pOldOfNew->m_hWnd : NULL;
    CWnd* pOldMini = pBarNew->IsFloating() ? pBarNew->GetParentFrame() : NULL;
    const HWND hOldMini = pOldMini != NULL ? pOldMini->m_hWnd : NULL;
    CExtDockDynBar* pNested = pDyn->m_pNestedDockBar;
    // The bar that goes on top or at the left comes first, as the array order is the order along
    // the row.
    CControlBar* pFirst = (nSideIdx == SIDE_TOP || nSideIdx == SIDE_LEFT) ? (CControlBar*)pBarNew : this;
    CControlBar* pSecond = pFirst == this ? (CControlBar*)pBarNew : this;
    pNested->m_arrBars.RemoveAll();
    pNested->m_arrBars.Add(NULL);
    pNested->m_arrBars.Add(pFirst);
    pNested->m_arrBars.Add(pSecond);
    pNested->m_arrBars.Add(NULL);
    // The parts were worked out in screen coordinates. The container's client origin is taken in
    // the same system, so that subtracting it gives positions inside the container.
    CRect rcClientDyn;
    pDyn->GetClientRect(&rcClientDyn);
    pDyn->ClientToScreen(&rcClientDyn);
    for (CControlBar* p : {pFirst, pSecond}) {
        CExtControlBar* pExt = static_cast<CExtControlBar*>(p);
        CRect rcPart = p == pBarNew ? rcNew : rcOld;
        // Both docked sizes are set to the part's size, so the share holds whichever orientation
        // the layout asks for.
        pExt->m_sizeHorzDock = pExt->m_sizeVertDock = rcPart.Size();
        p->m_pDockBar = pNested;
        p->m_pDockSite = pFrame;
        p->m_dwStyle = (p->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (pNested->m_dwStyle & CBRS_ALIGN_ANY);
        p->SetParent(pNested);
        rcPart.OffsetRect(-rcClientDyn.left, -rcClientDyn.top);
        pExt->m_nTrackFlags |= 0x20;
        p->SetWindowPos(NULL, rcPart.left, rcPart.top, rcPart.Width(), rcPart.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        pExt->m_nTrackFlags &= (BYTE)~0x20;
        // Only the newcomer is shown when hidden. The target keeps the visibility it had.
        if ((p->GetStyle() & WS_VISIBLE) == 0 && p == pBarNew)
            p->ShowWindow(SW_SHOWNA);
    }
    // The new bar leaves its former place (the platform's dock bar forgets
    // the bar's dock bar on the way).
    if (pOldOfNew != NULL && IsStillWindow(pOldOfNew, hOldOfNew)) {
        pOldOfNew->RemoveControlBar(pBarNew);
        // RemoveControlBar has cleared the pointer to the dock bar, so it is set to the nested one
        // again.
        pBarNew->m_pDockBar = pNested;
    }
    DestroyEmptyFloatingFrame(pOldMini, hOldMini);
    // The floating frame deleted its dock bar with itself: the bar's former dock bar may be gone.
    if (pOldOfNew != NULL && IsStillWindow(pOldOfNew, hOldOfNew))
        if (CExtDockBar* pOldExt = DYNAMIC_DOWNCAST(CExtDockBar, pOldOfNew))
            pOldExt->OnDynamicLayoutOptimize();
    // The newcomer may have been the last bar of its circle, which can be recognized as empty only
    // after its old entry is gone.
    CExtDockBar::RemoveEmptyCircles(pFrame);
    if (CFrameWnd* pDynFrame = static_cast<CFrameWnd*>(pDyn->GetParentFrame()))
        pDynFrame->RecalcLayout();
    pDyn->RepositionChildWindow();
    pDyn->InitNcAreaButtons();
    pNested->OnDynamicLayoutUpdate();
    UpdateOleContainerFlags(pFrame);
    return true;
}

// Docks pBar beside this bar by filling in a drag state as if pBar had been dropped on it, and
// lets ApplyDraggingTarget carry it out. The layout is recalculated even when that fails.
bool CExtControlBar::DockControlBarLTRB(CExtControlBar* pBar, bool bAlong, bool bBefore, CFrameWnd* pFrame,
                                        bool bRecalcLayout)
{
    if (pBar == NULL || pBar == this || m_pDockBar == NULL)
        return false;
    // Codes by this bar's dock bar: along before, along after, across before, across after.
    static const int g_codes[5][4] = {{3, 4, 2, 1}, {3, 4, 1, 2}, {1, 2, 4, 3}, {1, 2, 3, 4}, {1, 2, 3, 4}};
    // Both tables are indexed by the side of this bar, with row 4 for a floating bar or one at no
    // side.
    static const bool g_foreign[5][4] = {{true, true, false, false},
                                         {true, true, false, false},
                                         {false, false, true, true},
                                         {false, false, true, true},
                                         {true, true, true, true}};
    int nRow = IsFloating() ? 4 : SideOfBar(this);
    if (nRow < 0)
        nRow = 4;
    // For a bar docked at the left, along and after give row 2, column 1: code 2, the lower part,
    // without the flag. Across and before picks the part facing the view: the lower one at the
    // top, the right one at the left.
    int nCol = (bAlong ? 0 : 2) + (bBefore ? 0 : 1);
    InternalDraggingState_t state;
    state.m_pBarDragged = pBar;
    state.m_pBarTarget = this;
    state.m_nDropType = g_codes[nRow][nCol];
    state.m_nFlags = (BYTE)(g_foreign[nRow][nCol] ? 2 : 0);
    GetWindowRect(&state.m_rcDrop);
    bool bResult = ApplyDraggingTarget(state, true);
    if (pFrame == NULL)
        pFrame = GetDockSiteFrame();
    if (pFrame != NULL) {
        if (bRecalcLayout)
            pFrame->RecalcLayout();
        else
            pFrame->DelayRecalcLayout();
        UpdateOleContainerFlags(pFrame);
    }
    return bResult;
}

/////////////////////////////////////////////////////////////////////////////
// Bars menu

bool CExtControlBar::TrackBarsPopupMenu(CFrameWnd* pFrame, CWnd* pWndOwner, int nType, CWnd* pWndSrc, UINT nMsgID,
                                        CPoint ptScreen, HWND hWndFocus, CExtControlBar* pCookieBar,
                                        HWND hWndNotifyClosed)
{
    if (pFrame == NULL || pWndSrc == NULL || pWndOwner == NULL || IsFrameInHelpMode(pFrame))
        return false;
    CExtPopupMenuWnd* pPopup =
        CExtPopupMenuWnd::InstantiatePopupMenu(pWndSrc->m_hWnd, RUNTIME_CLASS(CExtPopupMenuWnd), NULL, pCookieBar);
    if (pPopup == NULL)
        return false;
    // Until TrackPopupMenu is called the menu object belongs to this method, so each failure up to
    // there deletes it. A menu without items counts as a failure too.
    if (!pPopup->CreatePopupMenu(pWndOwner->m_hWnd) || !BuildBarsPopupMenu(pFrame, pPopup, nType, pWndSrc, nMsgID, NULL)
        || pPopup->ItemGetCount() == 0) {
        delete pPopup;
        return false;
    }
    CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, pWndSrc);
    // A source window that is not a toolkit bar has no say about the focus. A bar can refuse the
    // change.
    if (hWndFocus != NULL && (pBar == NULL || pBar->IsFocusChangeAllowed(hWndFocus)))
        ::SetFocus(hWndFocus);
    if (nType == 1 && pBar != NULL) {
        // A click in the bar's client area: the bar shows itself focused.
        HWND hWndBar = pBar->m_hWnd;
        // Handling pending messages may destroy the bar, so the handle saved beforehand is tested
        // and pBar is not touched until then.
        ExtBarImpl::PumpPendingMessages(false);
        if (!::IsWindow(hWndBar)) {
            delete pPopup;
            return false;
        }
        pBar->m_nNcFlags |= 0x01;
        pBar->RedrawNcArea();
    }
    if (hWndNotifyClosed != NULL)
        pPopup->m_hWndBarNotify = hWndNotifyClosed;
    // From here on the menu is no longer deleted by this method, whatever the result.
    return pPopup->TrackPopupMenu(0x800, ptScreen.x, ptScreen.y, NULL, pCookieBar) != FALSE;
}

bool CExtControlBar::BuildBarsPopupMenu(CFrameWnd* pFrame, CExtPopupMenuWnd* pPopup, int nType, CWnd* pWndSrc,
                                        UINT nMsgID, CObject* pObjectSrc)
{
    if (pPopup == NULL)
        return true;
    POPUP_MENU_EVENT_DATA data((SHORT)nType, pPopup, pWndSrc, CPoint(-1, -1), nMsgID, pObjectSrc);
    // The target is notified twice. If it handles the first call, the list of bars below is not
    // built. The second call comes after the menu is complete, so that the target can still change
    // it.
    if (!data.NotifyTarget(false) && pFrame != NULL) {
        CArray<CControlBar*, CControlBar*> arr;
        CollectFrameBars(NULL, pFrame, arr, 0xFFF, CPoint(-1000, -1000));
        const bool bOle = IsOleInPlaceActiveFrame(pFrame);
        LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(pFrame->m_hWnd);
        CExtControlBar* pPrevAdded = NULL;
        for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
            CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, arr[i]);
            // Left out are containers, which only hold other bars, bars that are temporarily
            // hidden, and, during in-place activation, bars marked to hide then.
            if (pBar == NULL || pBar->m_hWnd == NULL || !::IsWindow(pBar->m_hWnd) || IsDynControlBar(pBar)
                || (pBar->m_nStateFlags & CControlBar::tempHide) != 0
                || (bOle && (pBar->m_dwStyle & CBRS_HIDE_INPLACE) != 0))
                continue;
            CString strText;
            pBar->GetWindowText(strText);
            if (strText.IsEmpty())
                continue;
            // A separator is placed where fixed and resizable bars meet. The comparison is with
            // the last bar actually added, so skipped bars do not cause one.
            if (pPrevAdded != NULL && pPrevAdded->IsFixedDockStyle() != pBar->IsFixedDockStyle())
                pPopup->ItemInsert(0);
            if (lpszProfile != NULL) {
                CExtCmdItem item((UINT)pBar->GetDlgCtrlID());
                item.AnalyzeMenuText(strText);
                // The command is registered under the bar's control id with its title as text
                // before the bar adds its item to the menu.
                g_CmdManager->SetupCommand(lpszProfile, item);
            }
            if (!pBar->AppendToBarsPopupMenu(pPopup))
                continue;
            // If a bar adds no item after its separator went in, this stays unchanged and the next
            // bar can insert a second separator. The loop below merges the two.
            pPrevAdded = pBar;
        }
    }
    // Also in a menu the frame built itself.
    for (int i = 1; i < pPopup->ItemGetCount();) {
        // The index stays put after a removal, so a run of three separators also shrinks to one.
        if (pPopup->ItemGetCmdID(i) == 0 && pPopup->ItemGetCmdID(i - 1) == 0)
            pPopup->ItemRemove(i);
        else
            ++i;
    }
    data.NotifyTarget(true);
    // The count is read after the second notification, because the target may have added or
    // removed items at the end.
    int nCount = pPopup->ItemGetCount();
    if (nCount > 0 && pPopup->ItemGetCmdID(nCount - 1) == 0)
        pPopup->ItemRemove(nCount - 1);
    return true;
}
