// Dock bars: the sides of a frame's docking circles, their rows, docking
// and removing bars, the circles themselves, the outer dock bars' row
// layout and painting.
#include "toolkit/bars/ExtDockBar.h"

#include <windowsx.h>
#include <algorithm>
#include <vector>
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/bars/ExtDockLayout.h"
#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtPlacement.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

using namespace ExtBarImpl;

namespace {

// Gives null for an index out of range, for a row end and for a kept place alike, so callers can
// probe a neighbour such as nIndex + 1 without a bounds check. Code that must tell a row end from
// a kept place has to look at the array itself, as the row loops below do.
CControlBar* EntryBar(const CPtrArray& a, INT_PTR i)
{
    if (i < 0 || i >= a.GetSize())
        return NULL;
    void* p = a[i];
    return p != NULL && !CDockBar::IsPlaceHolder(p) ? static_cast<CControlBar*>(p) : NULL;
}

// Removes one of two nulls in a row at nIndex - 1 and nIndex.
void CollapseDoubleNull(CPtrArray& a, INT_PTR nIndex)
{
    // Example: {null, A, null, B, null} with A removed at 1 leaves {null, null, B, null}, and the
    // call with index 1 turns that into {null, B, null}. Callers therefore pass the index at which
    // they have just removed an entry.
    if (nIndex > 0 && nIndex < a.GetSize() && a[nIndex - 1] == NULL && a[nIndex] == NULL)
        a.RemoveAt(nIndex);
    // The array always ends with a null.
    if (a.GetSize() == 0 || a[a.GetSize() - 1] != NULL)
        a.Add(NULL);
    // The array starts with a null too, so a bar or a kept place has an index of 1 or more. That
    // is why the results of FindBar are tested with > 0 in so many places.
    if (a[0] != NULL)
        a.InsertAt(0, (void*)NULL);
}

CExtControlBar* AsExt(CControlBar* p)
{
    return DYNAMIC_DOWNCAST(CExtControlBar, p);
}

bool IsRowFillerBar(CControlBar* p)
{
    // DYNAMIC_DOWNCAST turns a null pointer into null, so the result of EntryBar can be passed in
    // unchecked. A row end, a kept place and a platform bar all come out as "no row filler".
    CExtControlBar* pExt = AsExt(p);
    return pExt != NULL && pExt->IsFixedDockStyle() && pExt->IsRowFiller();
}

// The size a dock bar's rows take: the stretched length is 32767; an
// unstretched non-zero length gets the one pixel the last row end takes back.
CSize FinishRowsSize(bool bHorz, bool bStretch, int nLength, int nAcross)
{
    // Example for a horizontal bar with rows 200 long and 52 across: stretched gives 32767 x 52,
    // unstretched 201 x 52. With nothing shown the length stays 0, so an empty dock bar gets no
    // stray pixel.
    const int nAlong = bStretch ? 32767 : (nLength != 0 ? nLength + 1 : 0);
    return bHorz ? CSize(nAlong, nAcross) : CSize(nAcross, nAlong);
}

DWORD LayoutModeFor(CControlBar* pBar, bool bHorz, bool bFloatingBar)
{
    // The remembered width applies only to a bar that floats and also has the dynamic size style.
    // A floating bar without that style is measured with the docked modes below.
    if (bFloatingBar && (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) != 0)
        return LM_HORZ | LM_MRUWIDTH;
    return bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
}

// The row number in this table is the side number used throughout: SideOfID returns it, and
// CollapseOnEdge compares it with the SIDE_ constants. The order of the rows must therefore stay
// in step with those constants.
const struct
{
    UINT nID;
    DWORD dwAlign;
} g_sides[4] = {{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
                {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
                {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
                {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT}};

// The rectangle collapsed onto one of its edges.
CRect CollapseOnEdge(CRect rc, int nSide)
{
    // The result has no thickness: (0, 0, 800, 600) on the bottom side becomes (0, 600, 800, 600).
    // For a value that is no side, such as the -1 of SideOfID, the rectangle comes back unchanged.
    switch (nSide) {
        case ExtDockLayout::SIDE_TOP: rc.bottom = rc.top; break;
        case ExtDockLayout::SIDE_BOTTOM: rc.top = rc.bottom; break;
        case ExtDockLayout::SIDE_LEFT: rc.right = rc.left; break;
        case ExtDockLayout::SIDE_RIGHT: rc.left = rc.right; break;
        default: break;
    }
    return rc;
}

// An exact CExtDockBar of a circle (not a nested or outer one).
bool IsCircleDockBar(CControlBar* p)
{
    // The test is by IsKindOf, so classes derived from CExtDockBar pass as well, CExtDockOuterBar
    // among them. What the second half takes out is CExtDockDynBar, whose objects can carry the
    // same side ids and would otherwise be mistaken for a side of a circle.
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CExtDockBar)) && !p->IsKindOf(RUNTIME_CLASS(CExtDockDynBar));
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CExtDockBar

IMPLEMENT_DYNCREATE(CExtDockBar, CDockBar)

bool CExtDockBar::g_bClassRegistered = false;

// The window class is registered once for all dock bars, with the outcome kept in a static flag.
// If it fails here the constructor can't report it, so PreCreateWindow tries again and refuses the
// window when that fails too.
CExtDockBar::CExtDockBar(UINT nCircleNo)
    : m_bLayoutFrozen(false), m_nCircleIndex(nCircleNo), m_pOuterCircleBar(NULL),
      m_pInnerCircleBar(NULL), m_rcPrevEdge(0, 0, 0, 0), m_bUpdatingContainer(false), m_pLayoutQuery(NULL)
{
    InstallBridge();
    if (!g_bClassRegistered)
        g_bClassRegistered = RegisterToolkitWndClass(EXT_DOCK_BAR_WND_CLASS, CS_DBLCLKS | CS_GLOBALCLASS);
}

CExtDockBar::~CExtDockBar()
{
    UninstallBridge();
}

// Ids other than the four sides give -1, for instance that of a floating dock bar. Callers that
// index g_sides or an array of four with the result must test for it first.
int CExtDockBar::SideOfID(UINT nID)
{
    for (int i = 0; i < 4; ++i)
        if (g_sides[i].nID == nID)
            return i;
    return -1;
}

UINT CExtDockBar::IDOfSide(int nSide)
{
    return nSide >= 0 && nSide < 4 ? g_sides[nSide].nID : 0;
}

BOOL CExtDockBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!g_bClassRegistered)
        g_bClassRegistered = RegisterToolkitWndClass(EXT_DOCK_BAR_WND_CLASS, CS_DBLCLKS | CS_GLOBALCLASS);
    // The call goes straight to CWnd, past the platform bar's own version. The class name is set
    // after it, so whatever the base put into cs.lpszClass is replaced.
    if (!g_bClassRegistered || !CWnd::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass = EXT_DOCK_BAR_WND_CLASS;
    return TRUE;
}

BOOL CExtDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The CBRS_ bits and the window style bits share one DWORD in the argument. They are split
    // here: the bar bits stay in m_dwStyle, where orientation and alignment are read later, and
    // the window gets the rest.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (!CWnd::CreateEx(0, EXT_DOCK_BAR_WND_CLASS, NULL, dwStyle & ~CBRS_ALL, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(),
                        (HMENU)(UINT_PTR)nID, NULL))
        return FALSE;
    CRect rc;
    pParentWnd->GetClientRect(&rc);
    // A side dock bar starts as a strip of zero thickness on its edge of the parent and gets its
    // real size from the next frame layout. With an id that is no side the window covers the
    // parent's whole client area.
    int nSide = SideOfID(nID);
    if (nSide >= 0)
        rc = CollapseOnEdge(rc, nSide);
    SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if ((GetExStyle() & 0x402000) != 0)
        ModifyStyleEx(0x402000, 0, SWP_FRAMECHANGED);
    return TRUE;
}

BOOL CExtDockBar::DestroyWindow()
{
    // The bars are child windows of this one, and destroying a window destroys its children. They
    // have to be handed back to the frame first, or they would go down with the dock bar.
    DetachAllBars();
    return CDockBar::DestroyWindow();
}

CFrameWnd* CExtDockBar::GetDockSite() const
{
    // Before the platform has set m_pDockSite the answer comes from the parent frame, passed
    // through SkipMiniFrame. It is null when there is no parent frame either, so callers test the
    // result before they use it.
    if (m_pDockSite != NULL)
        return m_pDockSite;
    CWnd* pFrame = GetParentFrame();
    return pFrame != NULL ? SkipMiniFrame(static_cast<CFrameWnd*>(pFrame)) : NULL;
}

int CExtDockBar::CountDockedBars(bool bVisibleOnly) const
{
    // Kept places are not counted, which is the difference from IsCompletelyEmpty: a dock bar
    // holding nothing but a kept place has a count of 0 and still is not completely empty. With
    // bVisibleOnly a bar must also have a window.
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* p = EntryBar(m_arrBars, i);
        if (p != NULL && (!bVisibleOnly || (p->m_hWnd != NULL && p->IsVisible())))
            ++n;
    }
    return n;
}

bool CExtDockBar::LockLayout(bool bLock)
{
    // The old state is returned so that locks can nest: whoever locks hands that value back later
    // instead of plain false, as OwnLayoutScope does.
    bool bOld = m_bLayoutFrozen;
    m_bLayoutFrozen = bLock;
    return bOld;
}

CExtDockBar::OwnLayoutScope::OwnLayoutScope(CExtDockBar* pDockBar, bool bLock)
    : m_pDockBar(pDockBar), m_rcOld(pDockBar->m_rectLayout), m_bOldLock(pDockBar->LockLayout(bLock))
{
    // While the scope lives, the dock bar's own window size, moved to the origin, stands in as the
    // layout rectangle. LayoutAvailableSize uses it when no frame layout is being answered. The
    // destructor puts back both the rectangle and the lock, so the dock bar must outlive the
    // scope.
    CRect rc;
    pDockBar->GetWindowRect(&rc);
    pDockBar->m_rectLayout = CRect(CPoint(0, 0), rc.Size());
}

CExtDockBar::OwnLayoutScope::~OwnLayoutScope()
{
    m_pDockBar->m_rectLayout = m_rcOld;
    m_pDockBar->LockLayout(m_bOldLock);
}

bool CExtDockBar::IsHorzDockBar() const
{
    // A nested dock bar goes by the side id it carries, the others by the orientation bits of
    // their bar style.
    if (IsKindOf(RUNTIME_CLASS(CExtDockDynBar))) {
        const UINT nID = (UINT)GetDlgCtrlID();
        return nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
    }
    return (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
}

bool CExtDockBar::IsCompletelyEmpty() const
{
    // A kept place counts as content here. RemoveEmptyCircles relies on that: a circle whose bars
    // are all floating survives as long as it keeps a place for one of them to come back to.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i] != NULL)
            return false;
    return true;
}

LRESULT CExtDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_SIZEPARENT: return OnDockSizeParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
        // Reported as erased without drawing: DoPaint fills the client area itself, and a separate
        // erase before it would only flicker.
        case WM_ERASEBKGND: return TRUE;
        case WM_PAINT: {
            // Painted here: the platform bar leaves the painting of a window
            // whose class has a procedure of its own to that procedure, and the
            // toolkit's window class only validates.
            CPaintDC dc(this);
            DoPaint(&dc);
            return 0;
        }
        // Answering 0 without touching the rectangle makes the whole window client area. Hence
        // there is no frame to draw in WM_NCPAINT either.
        case WM_NCCALCSIZE:
        case WM_NCPAINT: return 0;
        case WM_HELPHITTEST: return 0;
        case WM_CONTEXTMENU: {
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // A context menu asked for from the keyboard arrives with the position (-1, -1). The
            // menu then opens at the mouse cursor.
            if (pt.x == -1 && pt.y == -1)
                ::GetCursorPos(&pt);
            OnDockContextMenu(pt);
            return 0;
        }
        case WM_CANCELMODE: {
            LRESULT lResult = CDockBar::WindowProc(message, wParam, lParam);
            if (!CExtControlBar::IsFrameInHelpMode(GetDockSite()))
                CExtPopupMenuWnd::CancelMenuTracking();
            CWnd::CancelToolTips(TRUE);
            return lResult;
        }
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            CDC* pDC = CDC::FromHandle((HDC)wParam);
            if ((lParam & 0x0C) != 0) {
                // The viewport is shifted only for this bar's own painting. RestoreDC undoes the
                // shift before the children are printed, since PrintChildWindows gets the same
                // device context.
                int nSaved = pDC->SaveDC();
                if ((lParam & PRF_NONCLIENT) != 0) {
                    // When the non-client part is printed too, the origin of the device context
                    // stands for the window's corner. The painting is moved by the distance from
                    // there to the client corner.
                    CRect rcWnd, rcClient;
                    GetWindowRect(&rcWnd);
                    GetClientRect(&rcClient);
                    ClientToScreen(&rcClient);
                    pDC->OffsetViewportOrg(rcClient.left - rcWnd.left, rcClient.top - rcWnd.top);
                }
                DoPaint(pDC);
                pDC->RestoreDC(nSaved);
            }
            if ((lParam & PRF_CHILDREN) != 0)
                CExtPaintManager::PrintChildWindows(m_hWnd, message, pDC->GetSafeHdc(), lParam, true);
            return 1;
        }
        case WM_CREATE: {
            LRESULT lResult = CDockBar::WindowProc(message, wParam, lParam);
            EnableToolTips(TRUE);
            return lResult;
        }
        case WM_DESTROY:
        case WM_NCDESTROY:
            if (message == WM_DESTROY)
                DetachAllBars();
            // Both messages come through here, so the second one finds the links already null. The
            // neighbours are changed only where they still point back to this bar: a neighbour
            // that was linked to another bar meanwhile keeps that link.
            if (m_pInnerCircleBar != NULL && m_pInnerCircleBar->m_pOuterCircleBar == this)
                m_pInnerCircleBar->m_pOuterCircleBar = NULL;
            if (m_pOuterCircleBar != NULL && m_pOuterCircleBar->m_pInnerCircleBar == this)
                m_pOuterCircleBar->m_pInnerCircleBar = NULL;
            m_pInnerCircleBar = m_pOuterCircleBar = NULL;
            break;
        default: break;
    }
    return CDockBar::WindowProc(message, wParam, lParam);
}

LRESULT CExtDockBar::OnDockSizeParent(AFX_SIZEPARENTPARAMS* lpLayout)
{
    if (m_bLayoutFrozen || lpLayout == NULL)
        return 0;
    // The three layout members are saved because CalcDynamicLayout below reads them indirectly,
    // through LayoutAvailableSize and CalcFixedLayout, and because a layout can be asked for
    // inside another one. They must be put back before each return that follows.
    AFX_SIZEPARENTPARAMS* pSaved = m_pLayoutQuery;
    const BOOL bSavedQuery = m_bLayoutQuery;
    const CRect rcSavedLayout = m_rectLayout;
    m_pLayoutQuery = lpLayout;
    // Without a window position batch the frame only asks how much room the bars would take.
    // CalcFixedLayout then measures and moves no window.
    m_bLayoutQuery = lpLayout->hDWP == NULL;
    m_rectLayout = lpLayout->rect;
    DWORD dwStyle = RecalcDelayShow(lpLayout);
    CRect rect(lpLayout->rect);
    const CSize sizeAvail = rect.Size();
    const bool bFloatingDock = GetDlgCtrlID() == AFX_IDW_DOCKBAR_FLOAT;
    if ((dwStyle & WS_VISIBLE) != 0 && (dwStyle & CBRS_ALIGN_ANY) != 0 && !bFloatingDock) {
        const bool bHorz = (dwStyle & CBRS_ORIENT_HORZ) != 0;
        const DWORD dwMode = LayoutModeFor(this, bHorz, (dwStyle & CBRS_FLOATING) != 0)
                             | (lpLayout->bStretch ? LM_STRETCH : 0);
        CSize size = CalcDynamicLayout(-1, dwMode);
        // The clamp gives the stretched length its real value. With 800 x 600 left and rows 52
        // high, a top dock bar reports 32767 x 52 and takes 800 x 52. A negative size can't come
        // out either.
        size.cx = max(0L, min(size.cx, sizeAvail.cx));
        size.cy = max(0L, min(size.cy, sizeAvail.cy));
        CWnd* pParent = GetParent();
        bool bRTL = pParent != NULL && (pParent->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
        TakeLayoutStrip(lpLayout, m_hWnd, dwStyle, size, bRTL);
    }
    m_pLayoutQuery = pSaved;
    m_bLayoutQuery = bSavedQuery;
    m_rectLayout = rcSavedLayout;
    if ((dwStyle & CBRS_ALIGN_ANY) == 0 || bFloatingDock)
        return 0;
    if (lpLayout->hDWP != NULL)
        Invalidate();
    // In a mirrored parent the left dock bar stands at the right edge, so the two side numbers are
    // exchanged before the edge is worked out. Top and bottom are not affected.
    int nSide = SideOfID((UINT)GetDlgCtrlID());
    CWnd* pParent = GetParent();
    if (pParent != NULL && (pParent->GetExStyle() & WS_EX_LAYOUTRTL) != 0) {
        if (nSide == ExtDockLayout::SIDE_LEFT)
            nSide = ExtDockLayout::SIDE_RIGHT;
        else if (nSide == ExtDockLayout::SIDE_RIGHT)
            nSide = ExtDockLayout::SIDE_LEFT;
    }
    CRect rcEdge = CollapseOnEdge(CRect(lpLayout->rect), nSide);
    if (CFrameWnd* pFrame = GetDockSite())
        pFrame->ClientToScreen(&rcEdge);
    // The edge is kept in screen coordinates and also set for a dock bar that shows nothing.
    // NewCircleSide takes it over from a neighbour without visible bars, whose window rectangle
    // says nothing useful.
    m_rcPrevEdge = rcEdge;
    return 0;
}

CSize CExtDockBar::LayoutAvailableSize() const
{
    // The space left by the frame layout being answered, else the layout
    // rectangle, else the parent's client area.
    if (m_pLayoutQuery != NULL)
        return CRect(m_pLayoutQuery->rect).Size();
    if (!m_rectLayout.IsRectEmpty())
        return m_rectLayout.Size();
    CRect rc(0, 0, 0, 0);
    if (CWnd* pParent = GetParent())
        pParent->GetClientRect(&rc);
    return rc.Size();
}

CSize CExtDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorzIn)
{
    // Works through the array once. nPos is the end of the last bar in the current row, nThickness
    // the largest thickness in that row, and nAcross the sum of the rows already closed. Bars of
    // 200 x 26 and 100 x 30 in one row, followed by a row of 150 x 26, end with a length of 300
    // and 56 across.
    const bool bHorz = bHorzIn != FALSE;
    CSize sizeResult(0, 0);
    const CSize sizeAvail = LayoutAvailableSize();
    // Only a frame layout without positions measures; asked at any other
    // time the rows are laid out.
    const bool bQuery = m_bLayoutQuery != FALSE;
    // The batch moves the bars together instead of one after the other. When DeferWindowPos fails
    // it returns null, and the tests of hDWP further down then stop queueing.
    HDWP hDWP = bQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    const int nAvail = bHorz ? sizeAvail.cx : sizeAvail.cy;
    int nPos = 0, nAcross = 0, nThickness = 0, nMaxLength = 0;
    bool bWrapped = false;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        if (m_arrBars[i] == NULL) {
            // A row with nothing visible in it has thickness 0 and takes no space. Its entries
            // stay in the array, so the row comes back where it was once one of its bars is shown
            // again.
            if (nThickness > 0) {
                nAcross += nThickness;
                nMaxLength = max(nMaxLength, nPos);
            }
            nPos = 0;
            nThickness = 0;
            continue;
        }
        CControlBar* pBar = EntryBar(m_arrBars, i);
        if (pBar == NULL || pBar->m_hWnd == NULL)
            continue;
        CRect rcOld, rcClient;
        pBar->GetWindowRect(&rcOld);
        ScreenToClient(&rcOld);
        pBar->GetClientRect(&rcClient);
        CExtControlBar* pExt = AsExt(pBar);
        const bool bWraps = pExt == NULL || pExt->IsFixedMode();
        // The length below which a bar may not be squeezed: the minimal size for a toolkit bar
        // that is not in fixed mode, otherwise just the borders, which is what the window
        // rectangle has over the client rectangle.
        const int nMin = pExt != NULL && !pExt->IsFixedMode()
                             ? (bHorz ? pExt->GetMinimalWidth() : pExt->GetMinimalHeight())
                             : (bHorz ? rcOld.Width() - rcClient.Width() : rcOld.Height() - rcClient.Height());
        if (pBar->IsVisible()) {
            CSize size = pBar->CalcDynamicLayout(-1, LayoutModeFor(pBar, bHorz, m_bFloating != FALSE));
            const int nLen = bHorz ? size.cx : size.cy, nThick = bHorz ? size.cy : size.cx;
            const int nOldStart = bHorz ? rcOld.left : rcOld.top;
            int nStart = nPos, nEnd = nPos + nLen;
            // Bars keep the gaps the user left, and stay inside.
            if (!m_bFloating && nStart < nOldStart) {
                nStart = nOldStart;
                nEnd = nStart + nLen;
            }
            // Example with 800 available, the row filled up to 300 and a bar of 200: an old start
            // of 700 would end at 900, so the bar moves back to 600..800. With the row filled up
            // to 700 it can't move back and is cut to 700..800.
            if (!m_bFloating && nEnd > nAvail) {
                nStart = max(nAvail - nLen, nPos);
                nEnd = min(nStart + nLen, nAvail);
            }
            // Second visit of a bar that was sent to a new row. Its old window position belongs to
            // the old row, so the computed span is moved to 0. The flag also keeps the bar from
            // wrapping again when even the empty row is too short for it.
            if (bWrapped) {
                nEnd -= nStart;
                nStart = 0;
                bWrapped = false;
            } else if (bWraps && (nEnd - nStart < nMin || nStart >= nAvail) && i >= 1 && m_arrBars[i - 1] != NULL) {
                // The bar goes to the start of a new row.
                m_arrBars.InsertAt(i, (void*)NULL);
                // The inserted null now stands at i and the bar at i + 1. Stepping back makes the
                // loop visit the null next, which closes the row and resets nPos, and then the bar
                // once more. The test of the entry before i keeps the first bar of a row from
                // wrapping. The null stays in the array, also after a mere measurement.
                bWrapped = true;
                --i;
                continue;
            }
            CRect rcNew = bHorz ? CRect(nStart, nAcross, nEnd, nAcross + nThick)
                                : CRect(nAcross, nStart, nAcross + nThick, nEnd);
            if (!bQuery && rcNew != rcOld && hDWP != NULL)
                hDWP = ::DeferWindowPos(hDWP, pBar->m_hWnd, NULL, rcNew.left, rcNew.top, rcNew.Width(),
                                        rcNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            if (!bQuery && !pBar->IsFloating() && pBar->m_pDockContext != NULL) {
                CRect rcScreen(rcNew);
                ClientToScreen(&rcScreen);
                // The docked place is remembered in screen coordinates. DockControlBar compares
                // the rectangle it is given with exactly this one to recognise a bar that is only
                // being put back.
                pBar->m_pDockContext->m_rectMRUDockPos = rcScreen;
            }
            nPos = nEnd;
            nThickness = max(nThickness, nThick);
        }
        AFX_SIZEPARENTPARAMS layoutBatch = {};
        layoutBatch.hDWP = hDWP;
        pBar->RecalcDelayShow(&layoutBatch);
    }
    // Catches a last row that no null has closed. When the array ends with a null the loop has
    // closed it already and nThickness is 0.
    if (nThickness > 0) {
        nAcross += nThickness;
        nMaxLength = max(nMaxLength, nPos);
    }
    if (hDWP != NULL)
        ::EndDeferWindowPos(hDWP);
    sizeResult = FinishRowsSize(bHorz, bStretch != FALSE, nMaxLength, nAcross);
    // The nested dock bars can adjust only after their containers have their new sizes, so this
    // follows EndDeferWindowPos. While measuring nothing has moved and it is left out.
    if (!bQuery)
        OnDynamicLayoutUpdate();
    return sizeResult;
}

void CExtDockBar::DoPaint(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CExtPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
    CExtMemoryDC dcMem(pDC, &rc);
    g_PaintManager->PaintControlBkgnd(dcMem, rc, this);
}

void CExtDockBar::DrawBorders(CDC* pDC, CRect& rect)
{
    CExtPaintManager::ControlBarBordersPaintData_t data(this, 0, m_dwStyle, rect);
    g_PaintManager->PaintControlBarBorders(*pDC, data);
}

void CExtDockBar::OnDockContextMenu(CPoint ptScreen)
{
    CFrameWnd* pFrame = GetDockSite();
    if (CExtControlBar::IsFrameInHelpMode(pFrame) || CountDockedBars(false) == 0 || pFrame == NULL)
        return;
    CControlBar* pFirst = NULL;
    for (INT_PTR i = 0; i < m_arrBars.GetSize() && pFirst == NULL; ++i)
        pFirst = EntryBar(m_arrBars, i);
    // pFirst can't be null at this point: the count above was not 0, and it is taken with the same
    // EntryBar test that this search uses.
    CWnd* pOwner = pFirst->GetOwner();
    if (pOwner == NULL)
        pOwner = pFirst->GetParent();
    CExtControlBar::TrackBarsPopupMenu(pFrame, pOwner, 0, this, WM_CONTEXTMENU, ptScreen, pOwner->GetSafeHwnd());
}

/////////////////////////////////////////////////////////////////////////////
// Docking and removing bars

void CExtDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    DockControlBar(pBar, lpRect, false, false);
}

void CExtDockBar::LeaveOldDockBar(CControlBar* pBar, CDockBar* pOld, bool bNoOptimize)
{
    if (pOld == NULL || pOld == this)
        return;
    // A place is kept in the old dock bar only when the bar goes from a side into a floating dock
    // bar; that is the place it returns to. Between two sides, or on the way back from floating,
    // the value is 0, and RemoveControlBar then drops any place still kept for the bar.
    const int nPlaceHolder = m_bFloating && !pOld->m_bFloating ? 1 : 0;
    if (CExtDockBar* pOldExt = DYNAMIC_DOWNCAST(CExtDockBar, pOld)) {
        // (a floating one may take its frame, and itself, with it)
        const bool bOldFloating = pOld->m_bFloating != FALSE;
        pOldExt->RemoveControlBar(pBar, -1, nPlaceHolder, true);
        if (!bNoOptimize && !m_bLayoutFrozen && !bOldFloating)
            pOldExt->OnDynamicLayoutOptimize();
        return;
    }
    // The platform's floating dock bar: the floating frame goes when it is
    // left empty, and is hidden when only hidden bars stay.
    pOld->RemoveControlBar(pBar, -1, nPlaceHolder);
    if (pOld->m_bFloating) {
        CWnd* pMini = pOld->GetParent();
        if (pMini != NULL && pMini->m_hWnd != NULL) {
            if (pOld->GetDockedCount() == 0)
                pMini->DestroyWindow();
            else if (pOld->GetDockedVisibleCount() == 0)
                pMini->ShowWindow(SW_HIDE);
            else
                static_cast<CFrameWnd*>(pMini)->RecalcLayout();
        }
    }
}

void CExtDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect, bool bSetPos, bool bNoOptimize)
{
    // Runs in a fixed order: choose the index and insert the bar, take over its window, take it
    // out of the old dock bar, then set its dock members and drop places kept elsewhere. For a
    // moment the bar can be in two arrays, or twice in this one. The rectangle is in screen
    // coordinates; null means a row of the bar's own at the end.
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    if (pBar->m_pDockBar == this) {
        if (lpRect == NULL)
            return;
        CRect rcWnd;
        pBar->GetWindowRect(&rcWnd);
        if (rcWnd == *lpRect)
            return;
    }
    CDockBar* pOld = pBar->m_pDockBar;
    // A floating dock bar takes the bar's multi-bar and size styles (and,
    // holding several bars, its text).
    if (m_bFloating) {
        if ((pBar->m_dwDockStyle & CBRS_FLOAT_MULTI) != 0)
            m_dwStyle |= CBRS_FLOAT_MULTI;
    }
    m_dwStyle = (m_dwStyle & ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC))
                | (pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC));
    if ((m_dwStyle & CBRS_FLOAT_MULTI) != 0) {
        CString strText;
        pBar->GetWindowText(strText);
        SetWindowText(strText);
    }
    AdoptBarStyle(pBar);
    INT_PTR nIndex = -1;
    // A bar docked back without a place of its own choosing (no rectangle,
    // or the one it left) takes the place this dock bar kept for it: docked
    // as a new last row instead, a bar toggled back or restored by the dock
    // state would lose its row and leave the kept place behind as a stale
    // entry that no bar ever takes again.
    const int nPlace = FindPlaceHolder(pBar);
    const bool bBack =
        lpRect == NULL || (pBar->m_pDockContext != NULL && pBar->m_pDockContext->m_rectMRUDockPos == *lpRect);
    if (bBack && nPlace <= 0 && !m_bFloating) {
        // The place may be kept in a container's nested dock bar, which shares
        // its side's id: the bar goes back there.
        CExtDockBar* pKeeper = FindFramePlaceHolder(GetDockSite(), pBar);
        // The call is handed on once at most. The keeper was found because it holds the place, so
        // its own search gives an index above 0 and this branch is not entered a second time.
        if (pKeeper != NULL && pKeeper != this && pKeeper->IsKindOf(RUNTIME_CLASS(CExtDockDynBar))
            && pKeeper->GetDlgCtrlID() == GetDlgCtrlID()) {
            pKeeper->DockControlBar(pBar, lpRect, bSetPos, bNoOptimize);
            return;
        }
    }
    // A bar coming from another dock bar is hidden while it moves (only here:
    // hidden before it is handed on to the keeper of its place, it would find
    // itself hidden there and never be shown again).
    const bool bHidden = pOld != NULL && pOld != this && (pBar->GetStyle() & WS_VISIBLE) != 0;
    if (bHidden)
        pBar->ShowWindow(SW_HIDE);
    const bool bBackToPlace = nPlace > 0 && bBack;
    if (bBackToPlace) {
        // The bar overwrites the kept place in its slot, so it regains both its row and its
        // position among the neighbours, and no null has to be inserted or removed.
        m_arrBars[nPlace] = pBar;
        nIndex = nPlace;
        if (lpRect != NULL) {
            CRect rc(*lpRect);
            ScreenToClient(&rc);
            pBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    } else if (lpRect != NULL) {
        CRect rc(*lpRect);
        ScreenToClient(&rc);
        const bool bHorz = IsHorzDockBar();
        // The centre of the rectangle decides: its position across picks the row, its position
        // along picks the neighbours. In a horizontal dock bar a rectangle of 100..300 by 30..56
        // has 43 across and 200 along.
        const int nCross = bHorz ? rc.CenterPoint().y : rc.CenterPoint().x;
        const int nAlong = bHorz ? rc.CenterPoint().x : rc.CenterPoint().y;
        // The row whose cross extent holds the centre.
        INT_PTR nRowStart = 1;
        for (INT_PTR i = 1; i < m_arrBars.GetSize() && nIndex < 0; ++i) {
            if (m_arrBars[i] == NULL) {
                nRowStart = i + 1;
                continue;
            }
            CControlBar* p = EntryBar(m_arrBars, i);
            // Hidden bars may have a stale rectangle, and the bar itself may still stand in its
            // old place here, so neither is used to recognise a row.
            if (p == NULL || p == pBar || !p->IsVisible())
                continue;
            CRect rcBar;
            p->GetWindowRect(&rcBar);
            ScreenToClient(&rcBar);
            int nFrom = bHorz ? rcBar.top : rcBar.left, nTo = bHorz ? rcBar.bottom : rcBar.right;
            if (nCross < nFrom) {
                // Before this row: a row of its own.
                m_arrBars.InsertAt(nRowStart, (void*)NULL);
                m_arrBars.InsertAt(nRowStart, pBar);
                nIndex = nRowStart;
                break;
            }
            if (nCross >= nTo)
                continue;
            nIndex = nRowStart;
            // The bar goes in front of the first one whose centre lies beyond its own: with
            // centres at 100 and 300 and the bar at 200 it lands between them. If there is none,
            // nIndex ends just behind the last entry of the row. Kept places are passed over but
            // move the index along.
            for (INT_PTR j = nRowStart; j < m_arrBars.GetSize() && m_arrBars[j] != NULL; ++j) {
                CControlBar* q = EntryBar(m_arrBars, j);
                nIndex = j + 1;
                if (q == NULL || q == pBar)
                    continue;
                CRect rcQ;
                q->GetWindowRect(&rcQ);
                ScreenToClient(&rcQ);
                if (nAlong < (bHorz ? rcQ.CenterPoint().x : rcQ.CenterPoint().y)) {
                    nIndex = j;
                    break;
                }
            }
            m_arrBars.InsertAt(nIndex, pBar);
            break;
        }
        if (nIndex < 0) {
            m_arrBars.InsertAt(m_arrBars.GetSize() - 1, pBar);
            m_arrBars.InsertAt(m_arrBars.GetSize() - 1, (void*)NULL);
            nIndex = m_arrBars.GetSize() - 3;
        }
        CollapseDoubleNull(m_arrBars, m_arrBars.GetSize() - 1);
        // A row filler shares its row with nobody, so a null separates the new bar from a filler
        // in front of it or behind it. In front, the null takes the bar's index and the bar moves
        // up by one, hence the increment.
        if (nIndex > 1 && IsRowFillerBar(EntryBar(m_arrBars, nIndex - 1)))
            m_arrBars.InsertAt(nIndex++, (void*)NULL);
        if (IsRowFillerBar(EntryBar(m_arrBars, nIndex + 1)))
            m_arrBars.InsertAt(nIndex + 1, (void*)NULL);
        pBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    } else {
        if (m_arrBars.GetSize() == 0 || m_arrBars[m_arrBars.GetSize() - 1] != NULL)
            m_arrBars.Add(NULL);
        // {null, A, null} becomes {null, A, null, bar, null}, and the bar's index is the size
        // minus 2, here 3.
        m_arrBars.Add(pBar);
        m_arrBars.Add(NULL);
        nIndex = m_arrBars.GetSize() - 2;
        pBar->SetWindowPos(NULL, -::GetSystemMetrics(SM_CXBORDER), -::GetSystemMetrics(SM_CYBORDER), 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    // The window must change its parent before the bar leaves the old dock bar. That step can
    // destroy a floating frame, and with it each window that is still its child.
    AdoptBarWindow(pBar, pOld);
    if (pOld == this) {
        // Within one dock bar the array now holds the bar twice. The index of the new entry is
        // passed as the one to ignore, so the old entry is the one that goes.
        RemoveControlBar(pBar, (int)nIndex, 0, true);
    } else {
        LeaveOldDockBar(pBar, pOld, bNoOptimize);
    }
    // Set after the removal on purpose: RemoveControlBar clears m_pDockBar when it still points to
    // the dock bar it is called on, which is the case when the bar was moved within this one.
    pBar->m_pDockBar = this;
    CFrameWnd* pFrame = GetDockSite();
    if (pBar->m_pDockSite == NULL)
        pBar->m_pDockSite = pFrame;
    // Commands of the bar go to the frame it docks into.
    if (pFrame != NULL)
        pBar->SetOwner(pFrame);
    if (pBar->m_pDockContext != NULL)
        pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
    if (bHidden) {
        pBar->ShowWindow(SW_SHOWNA);
    } else if (bSetPos && lpRect != NULL) {
        CRect rc(*lpRect);
        ScreenToClient(&rc);
        pBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Docked on a side, the bar needs no kept place anywhere else.
    if (!m_bFloating)
        RemovePlaceHolder(pBar, true);
    // Comes after every insertion, because only now the bar's final neighbours are known. The
    // layout itself is merely requested, so several bars docked one after another are laid out
    // together.
    IsolateRowFiller(pBar);
    if (pFrame != NULL)
        pFrame->DelayRecalcLayout();
}

void CExtDockBar::AdoptBarStyle(CControlBar* pBar) const
{
    // The alignment bits of the bar follow the dock bar, all four borders are switched on, and the
    // floating bit is set or cleared to match. The other bits, such as the size styles, stay as
    // the bar has them.
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY)
                      | CBRS_BORDER_ANY | (m_bFloating ? CBRS_FLOATING : 0);
}

void CExtDockBar::AdoptBarWindow(CControlBar* pBar, CDockBar* pOld)
{
    // Nothing to do when the window is a child of this one already, as with a move inside the same
    // dock bar.
    if (::GetParent(pBar->m_hWnd) == m_hWnd)
        return;
    // A tool bar leaving a floating frame hides that frame first.
    CExtControlBar* pExt = AsExt(pBar);
    if (pExt != NULL && pExt->IsFixedMode() && pExt->IsFixedDockStyle() && pOld != NULL && pOld->m_bFloating) {
        CWnd* pMini = pOld->GetParent();
        if (pMini != NULL && pMini->m_hWnd != NULL && pMini->IsWindowVisible()) {
            pMini->ShowWindow(SW_HIDE);
            CExtPaintManager::PumpPaintMessages(NULL, true, true, true);
        }
    }
    pBar->SetParent(this);
}

void CExtDockBar::IsolateRowFiller(CControlBar* pBar)
{
    // F filler, A and B others: {A, F, B} becomes F | A, B, with the filler in front of its row;
    // {F, B} becomes F | B; {A, F} becomes A | F. A filler that is alone in its row needs no
    // change.
    if (!IsRowFillerBar(pBar))
        return;
    const int n = FindBar(pBar);
    if (n < 0)
        return;
    int nRowStart = n;
    while (nRowStart > 1 && m_arrBars[nRowStart - 1] != NULL)
        --nRowStart;
    const bool bFollowed = n + 1 < m_arrBars.GetSize() && m_arrBars[n + 1] != NULL;
    if (bFollowed && nRowStart < n) {
        // A row of its own in front of its row.
        m_arrBars.RemoveAt(n);
        m_arrBars.InsertAt(nRowStart, (void*)NULL);
        m_arrBars.InsertAt(nRowStart, pBar);
    } else if (bFollowed) {
        m_arrBars.InsertAt(n + 1, (void*)NULL);
    } else if (nRowStart < n) {
        m_arrBars.InsertAt(n, (void*)NULL);
    }
}

BOOL CExtDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    return RemoveControlBar(pBar, nPosExclude, nAddPlaceHolder, false);
}

BOOL CExtDockBar::RemoveControlBar(CControlBar* pBar, int nIgnoreIndex, int nPlaceHolder, bool bDelayRecalc)
{
    // nIgnoreIndex leaves one entry out of the search, which DockControlBar needs when the bar is
    // in the array twice. With -1 the first entry found is removed. Nothing is changed when the
    // bar is not here.
    const INT_PTR nIndex = FindBar(pBar, nIgnoreIndex);
    if (nIndex < 0)
        return FALSE;
    // Resizable toolkit bars go back by their own records, never to a kept place.
    CExtControlBar* pExt = AsExt(pBar);
    if (nPlaceHolder > 0 && pExt != NULL && !pExt->IsFixedDockStyle())
        nPlaceHolder = 0;
    void* pPlace = nPlaceHolder > 0 ? PlaceHolderOf(pBar) : NULL;
    if (pPlace != NULL) {
        // The kept place takes the slot of the bar itself, so the row and its nulls stay as they
        // are and DockControlBar can put the bar back in exactly that position.
        m_arrBars[nIndex] = pPlace;
        // One place per bar: an id already kept elsewhere is not kept twice.
        if (FindBar(static_cast<CControlBar*>(pPlace), (int)nIndex) >= 0) {
            m_arrBars.RemoveAt(nIndex);
            CollapseDoubleNull(m_arrBars, nIndex);
        }
    } else {
        m_arrBars.RemoveAt(nIndex);
        CollapseDoubleNull(m_arrBars, nIndex);
        // A caller that asks for no place also gives up those kept earlier, here or in another
        // dock bar of the frame. Otherwise a later dock without a rectangle would send the bar
        // back to an outdated place.
        if (nPlaceHolder == 0)
            RemovePlaceHolder(pBar, true);
    }
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = NULL;
    if (pBar->m_pDockContext == NULL)
        return FALSE;
    CWnd* pMini = m_bFloating ? GetParent() : NULL;
    if (pMini != NULL && pMini->m_hWnd != NULL && CountDockedBars(true) == 0) {
        // A floating frame left without visible bars: hidden while it holds
        // bars, else gone.
        if (CountDockedBars(false) > 0)
            pMini->ShowWindow(SW_HIDE);
        else
            pMini->DestroyWindow();
    } else if (bDelayRecalc) {
        if (CFrameWnd* pFrame = GetDockSite())
            pFrame->DelayRecalcLayout();
    }
    return TRUE;
}

int CExtDockBar::FindPlaceHolder(CControlBar* pBar) const
{
    void* pPlace = PlaceHolderOf(pBar);
    // The cast only serves the parameter type of FindBar, which compares pointers. A kept place is
    // a marker value in the array and must never be used as a bar, which is why EntryBar filters
    // it out.
    return pPlace != NULL ? FindBar(static_cast<CControlBar*>(pPlace)) : -1;
}

bool CExtDockBar::RemovePlaceHolder(CControlBar* pBarOrID, bool bSearchAll, bool* pbFound)
{
    // Accepts a bar or the marker of a kept place. RemoveFramePlaceHolder depends on that, because
    // the search over the frame passes the marker on.
    void* pPlace = IsPlaceHolder(pBarOrID) ? (void*)pBarOrID : PlaceHolderOf(pBarOrID);
    if (pPlace == NULL)
        return false;
    const int n = FindBar(static_cast<CControlBar*>(pPlace));
    if (n > 0) {
        m_arrBars.RemoveAt(n);
        CollapseDoubleNull(m_arrBars, n);
        if (pbFound != NULL)
            *pbFound = true;
        return true;
    }
    if (bSearchAll) {
        bool bFound = false;
        // The search over the frame calls this method again on the dock bar it finds, with
        // bSearchAll false, so it can't go round in circles. Without bSearchAll a failed search
        // leaves *pbFound as it was.
        RemoveFramePlaceHolder(GetDockSite(), static_cast<CControlBar*>(pPlace), &bFound);
        if (pbFound != NULL)
            *pbFound = bFound;
        return bFound;
    }
    return false;
}

CExtDockBar* CExtDockBar::FindFramePlaceHolder(CFrameWnd* pFrame, CControlBar* pBarOrID)
{
    if (pFrame == NULL || pBarOrID == NULL)
        return NULL;
    void* pPlace = IsPlaceHolder(pBarOrID) ? (void*)pBarOrID : PlaceHolderOf(pBarOrID);
    if (pPlace == NULL)
        return NULL;
    // The first dock bar with the place is the answer. RemoveControlBar and DockControlBar drop
    // the old places as they go, so one bar is not expected to have several.
    for (CExtDockBar* pDock : FrameDockBars(pFrame))
        if (pDock->FindBar(static_cast<CControlBar*>(pPlace)) > 0)
            return pDock;
    return NULL;
}

std::vector<CExtDockBar*> CExtDockBar::FrameDockBars(CFrameWnd* pFrame)
{
    std::vector<CExtDockBar*> v;
    if (pFrame == NULL)
        return v;
    // The frame's dock bars and the nested dock bars of its containers (which
    // leave the frame's list while they are dissolved).
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
        CControlBar* p = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, p);
        if (pDock == NULL)
            if (CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, p))
                pDock = pDyn->m_pNestedDockBar;
        // A nested dock bar can be met twice, once in the frame's list itself and once through its
        // container, hence the search before it is added.
        if (pDock != NULL && pDock->m_hWnd != NULL && std::find(v.begin(), v.end(), pDock) == v.end())
            v.push_back(pDock);
    }
    return v;
}

void CExtDockBar::RemoveFramePlaceHolder(CFrameWnd* pFrame, CControlBar* pBarOrID, bool* pbFound)
{
    if (pbFound != NULL)
        *pbFound = false;
    CExtDockBar* pDock = FindFramePlaceHolder(pFrame, pBarOrID);
    if (pDock == NULL || !pDock->RemovePlaceHolder(pBarOrID, false))
        return;
    if (pbFound != NULL)
        *pbFound = true;
    // A container that kept only that place beside its one bar dissolves now.
    if (pDock->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)))
        pDock->OnDynamicLayoutOptimize();
}

void CExtDockBar::DockControlBarInNewRow(CControlBar* pTarget, CControlBar* pBar, bool bBefore)
{
    // Gives pBar a row next to the one of pTarget. The two may be the same bar: it then leaves the
    // row it shares and gets one beside it. In that case its old entry has to stay until the new
    // one is in, because it marks the row.
    CDockBar* pOld = pBar->m_pDockBar;
    AdoptBarStyle(pBar);
    // As in DockControlBar, the window moves over before the old dock bar is left, since leaving
    // may destroy the frame that was its parent.
    AdoptBarWindow(pBar, pOld);
    const bool bSelf = pTarget == pBar;
    CExtDockBar* pOldExt = NULL;
    if (pOld == this && !bSelf) {
        int n = FindBar(pBar);
        if (n > 0) {
            m_arrBars.RemoveAt(n);
            CollapseDoubleNull(m_arrBars, n);
        }
    } else if (pOld != NULL && pOld != this) {
        pBar->ShowWindow(SW_HIDE);
        pOldExt = DYNAMIC_DOWNCAST(CExtDockBar, pOld);
        if (pOldExt != NULL) {
            // (a floating one hides or destroys its frame, and itself, alone)
            const bool bOldFloating = pOld->m_bFloating != FALSE;
            pOldExt->RemoveControlBar(pBar, -1, 0, !bOldFloating);
            if (bOldFloating)
                pOldExt = NULL;
        } else {
            pOld->RemoveControlBar(pBar, -1, 0);
            // The platform's floating frame left without visible bars: hidden
            // while it holds bars, else gone.
            CWnd* pMini = pOld->m_bFloating ? pOld->GetParent() : NULL;
            if (pMini != NULL && pMini->m_hWnd != NULL && pOld->GetDockedVisibleCount() == 0) {
                if (pOld->GetDockedCount() > 0)
                    pMini->ShowWindow(SW_HIDE);
                else
                    pMini->DestroyWindow();
            }
        }
    }
    int n = FindBar(pTarget);
    // With an unknown target the search starts from the closing null: the bar goes in front of the
    // last row, or behind it as the new last one.
    if (n < 0)
        n = (int)m_arrBars.GetSize() - 1;
    if (bBefore) {
        while (n > 0 && m_arrBars[n - 1] != NULL)
            --n;
    } else {
        // Example: {null, A, null} with target A. Behind, n runs to the null at 2 and then to 3,
        // and the inserts give {null, A, null, bar, null}. In front, n stays at 1 and the result
        // is {null, bar, null, A, null}.
        while (n < m_arrBars.GetSize() - 1 && m_arrBars[n] != NULL)
            ++n;
        ++n;
    }
    n = (int)min((INT_PTR)n, m_arrBars.GetSize());
    m_arrBars.InsertAt(n, (void*)NULL);
    m_arrBars.InsertAt(n, pBar);
    pBar->m_pDockBar = this;
    if (pBar->m_pDockContext != NULL)
        pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
    // Now the bar has two entries and the one not at n is the old one. {null, A, B, null} with B
    // moved behind its own row is {null, A, B, null, B, null} at this point and ends as {null, A,
    // null, B, null}.
    if (bSelf) {
        for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
            if (i != n && m_arrBars[i] == pBar) {
                m_arrBars.RemoveAt(i);
                CollapseDoubleNull(m_arrBars, i);
                break;
            }
    }
    CollapseDoubleNull(m_arrBars, 1);
    // Position and size are left to the next layout. The call makes the frame be worked out again
    // for the changed border styles, and shows a bar that was hidden for the move.
    pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    OnDynamicLayoutUpdate();
    if (pOldExt != NULL && pOldExt->m_hWnd != NULL)
        pOldExt->OnDynamicLayoutUpdate();
    if (!m_bFloating)
        OptimizeCircles();
}

void CExtDockBar::DockControlBarOwnRow(CControlBar* pBar, bool bFirstRow)
{
    // The first row is honoured only on the right and bottom sides; on the other sides the bar
    // goes into the last row whatever was asked.
    const int nSide = SideOfID((UINT)GetDlgCtrlID());
    if (nSide != ExtDockLayout::SIDE_RIGHT && nSide != ExtDockLayout::SIDE_BOTTOM)
        bFirstRow = false;
    CDockBar* pOld = pBar->m_pDockBar;
    if (pOld == this) {
        int n = FindBar(pBar);
        // (only a first row is already there: a bar asked into the last row
        // moves there from the first)
        if (n == 1 && bFirstRow)
            return;
        if (n > 0) {
            m_arrBars.RemoveAt(n);
            CollapseDoubleNull(m_arrBars, n);
        }
    } else {
        pBar->ShowWindow(SW_HIDE);
        AdoptBarWindow(pBar, pOld);
        AdoptBarStyle(pBar);
        LeaveOldDockBar(pBar, pOld, false);
    }
    if (bFirstRow) {
        // {null, A, null} becomes {null, bar, A, null}, and the null put in at 2 gives the bar its
        // own row. If a null follows already, as in a dock bar that was empty, a second one is not
        // added.
        m_arrBars.InsertAt(1, pBar);
        if (m_arrBars.GetSize() < 3 || m_arrBars[2] != NULL)
            m_arrBars.InsertAt(2, (void*)NULL);
    } else {
        INT_PTR nEnd = m_arrBars.GetSize() - 1;
        // The second insert uses the same index and so lands in front of the bar: {null, A, null}
        // becomes {null, A, bar, null} and then {null, A, null, bar, null}.
        m_arrBars.InsertAt(nEnd, pBar);
        m_arrBars.InsertAt(nEnd, (void*)NULL);
        CollapseDoubleNull(m_arrBars, nEnd);
    }
    CollapseDoubleNull(m_arrBars, m_arrBars.GetSize() - 1);
    pBar->m_pDockBar = this;
    if (pBar->m_pDockContext != NULL)
        pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
    pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    OptimizeCircles();
}

bool CExtDockBar::MoveBarIntoRow(CControlBar* pBar, CArray<CControlBar*, CControlBar*>& arrRow, int nOffset)
{
    const bool bHorz = IsHorzDockBar();
    auto lengthOf = [&](CControlBar* p) {
        CExtControlBar* pExt = AsExt(p);
        if (pExt != NULL)
            return bHorz ? pExt->GetMinimalSize().cx : pExt->GetMinimalSize().cy;
        CRect rc;
        p->GetWindowRect(&rc);
        return (LONG)(bHorz ? rc.Width() : rc.Height());
    };
    CRect rcClient;
    GetClientRect(&rcClient);
    int nSum = 0;
    for (INT_PTR i = 0; i < arrRow.GetSize(); ++i)
        nSum += lengthOf(arrRow[i]);
    // The row takes the bar only if it would fit with the other bars at their smallest. With 800
    // pixels and minimal lengths of 300 and 350 there are 150 left, so a bar that needs 200 is
    // refused. Up to here and at the next return nothing has been changed.
    if ((bHorz ? rcClient.Width() : rcClient.Height()) - nSum < lengthOf(pBar))
        return false;
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    ScreenToClient(&rcBar);
    int nStart = (bHorz ? rcBar.left : rcBar.top) + nOffset;
    if (nStart < 0) {
        // The offset shrinks by what would stick out in front: a start of 25 and an offset of -40
        // give -15, so the offset becomes -25 and the bar starts at 0.
        nOffset -= nStart;
        nStart = 0;
    }
    int nEnd = nStart + (bHorz ? rcBar.Width() : rcBar.Height());
    CControlBar* pAnchor = NULL;
    bool bPassed = false;
    for (INT_PTR i = 0; i < arrRow.GetSize(); ++i) {
        CRect rc;
        arrRow[i]->GetWindowRect(&rc);
        ScreenToClient(&rc);
        int s = bHorz ? rc.left : rc.top, e = bHorz ? rc.right : rc.bottom;
        if (e <= nStart) {
            if (pAnchor == NULL)
                bPassed = true;
            continue;
        }
        if (s >= nEnd) {
            pAnchor = arrRow[i];
            continue;
        }
        if ((s + e) / 2 >= nStart)
            pAnchor = arrRow[i];
        else
            bPassed = true;
        break;
    }
    // This also covers an empty arrRow, where neither value is set. The access to its last element
    // further down needs at least one bar.
    if (!bPassed && pAnchor == NULL)
        return false;
    int n = FindBar(pBar);
    if (n > 0) {
        m_arrBars.RemoveAt(n);
        CollapseDoubleNull(m_arrBars, n);
    }
    CRect rcRef;
    CControlBar* pRef = pAnchor != NULL ? pAnchor : arrRow[arrRow.GetSize() - 1];
    pRef->GetWindowRect(&rcRef);
    ScreenToClient(&rcRef);
    CRect rcNew(rcBar);
    // Across, the bar lines up with the reference bar. Along, it must not start behind a bar it is
    // put in front of, nor before the end of the one it follows. The layout keeps gaps according
    // to window positions, so these have to agree with the new order in the array.
    if (bHorz) {
        rcNew.OffsetRect(nOffset, rcRef.top - rcBar.top);
        if (pAnchor != NULL && rcNew.left > rcRef.left)
            rcNew.OffsetRect(rcRef.left - rcNew.left, 0);
        if (pAnchor == NULL && rcNew.left < rcRef.right)
            rcNew.OffsetRect(rcRef.right - rcNew.left, 0);
    } else {
        rcNew.OffsetRect(rcRef.left - rcBar.left, nOffset);
        if (pAnchor != NULL && rcNew.top > rcRef.top)
            rcNew.OffsetRect(0, rcRef.top - rcNew.top);
        if (pAnchor == NULL && rcNew.top < rcRef.bottom)
            rcNew.OffsetRect(0, rcRef.bottom - rcNew.top);
    }
    // Looked up only now: taking the bar out above may have moved the index of the reference bar.
    int nAt = FindBar(pRef);
    m_arrBars.InsertAt(pAnchor != NULL ? nAt : nAt + 1, pBar);
    if (rcNew != rcBar)
        pBar->SetWindowPos(NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(),
                           SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    return true;
}

void CExtDockBar::DetachAllBars()
{
    // Frozen while the bars go, so that no layout or optimization runs over a half emptied array.
    m_bLayoutFrozen = true;
    CFrameWnd* pFrame = GetDockSite();
    // Runs backwards because entries are removed on the way. Bars, kept places and row ends
    // between the first and the last entry all go. A bar's pointer to this dock bar is cleared,
    // and a container first empties its nested dock bar in the same way.
    for (INT_PTR i = m_arrBars.GetSize() - 2; i >= 1; --i) {
        CControlBar* pBar = EntryBar(m_arrBars, i);
        m_arrBars.RemoveAt(i);
        if (pBar == NULL)
            continue;
        pBar->m_pDockBar = NULL;
        if (CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar))
            if (pDyn->m_pNestedDockBar != NULL && pDyn->m_pNestedDockBar->m_hWnd != NULL)
                pDyn->m_pNestedDockBar->DetachAllBars();
        // The bar windows go to the frame and so outlive this window. This is skipped when the
        // frame is gone or is the parent already.
        if (pBar->m_hWnd != NULL && pFrame != NULL && pFrame->m_hWnd != NULL
            && ::GetParent(pBar->m_hWnd) != pFrame->m_hWnd)
            ::SetParent(pBar->m_hWnd, pFrame->m_hWnd);
    }
    m_bLayoutFrozen = false;
}

/////////////////////////////////////////////////////////////////////////////
// Nested containers

void CExtDockBar::OnDynamicLayoutUpdate()
{
    // The flag stops the update from coming back to this dock bar through one of its nested ones.
    // A frozen dock bar does not pass the update on at all.
    if (m_bLayoutFrozen || m_bUpdatingContainer)
        return;
    m_bUpdatingContainer = true;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, EntryBar(m_arrBars, i));
        if (pDyn != NULL && pDyn->m_hWnd != NULL && pDyn->IsVisible() && !pDyn->IsFixedMode()
            && !pDyn->IsFixedDockStyle() && pDyn->m_pNestedDockBar != NULL && pDyn->m_pNestedDockBar->m_hWnd != NULL)
            pDyn->m_pNestedDockBar->OnDynamicLayoutUpdate();
    }
    m_bUpdatingContainer = false;
}

void CExtDockBar::OnDynamicLayoutOptimize()
{
    if (m_bLayoutFrozen)
        return;
    // Containers may disappear on the way: the array is read at every step.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, EntryBar(m_arrBars, i));
        if (pDyn != NULL && pDyn->m_hWnd != NULL && pDyn->m_pNestedDockBar != NULL
            && pDyn->m_pNestedDockBar->m_hWnd != NULL)
            pDyn->m_pNestedDockBar->OnDynamicLayoutOptimize();
    }
}

/////////////////////////////////////////////////////////////////////////////
// Circles

// A new dock bar of a circle on one side: the bar style and the inner edge
// come from the neighbour of that side (when there is one), and it goes in
// z-order right behind pInsertAfter (which then becomes the new one).
static CExtDockBar* NewCircleSide(CFrameWnd* pFrame, UINT nCircleNo, int nSide, CExtDockBar* pNeighbour,
                                  CWnd*& pInsertAfter)
{
    CExtDockBar* pDock = new CExtDockBar(nCircleNo);
    // Must be set before Create: when the creation fails the object deletes itself on the way out,
    // so the pointer must not be used or deleted afterwards.
    pDock->m_bAutoDelete = TRUE;
    if (!pDock->Create(pFrame, g_sides[nSide].dwAlign | 0x56000000, g_sides[nSide].nID))
        return NULL; // the auto-deleting dock bar is gone with its failed creation
    if (pNeighbour != NULL) {
        pDock->SetBarStyle(pNeighbour->GetBarStyle());
        if (pNeighbour->IsWindowVisible() && pNeighbour->CountDockedBars(true) > 0) {
            CRect rc;
            pNeighbour->GetWindowRect(&rc);
            pDock->m_rcPrevEdge = CollapseOnEdge(rc, nSide);
        } else {
            pDock->m_rcPrevEdge = pNeighbour->m_rcPrevEdge;
        }
    }
    // The frame lays out its children in z-order, and each takes its strip from what the earlier
    // ones left. The position behind the outer circle is thus what places the new dock bar inside
    // it.
    if (pInsertAfter != NULL && pInsertAfter->m_hWnd != NULL)
        pDock->SetWindowPos(pInsertAfter, 0, 0, 0, 0,
                            SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOOWNERZORDER);
    pInsertAfter = pDock;
    return pDock;
}

UINT CExtDockBar::CreateInnerCircle(CFrameWnd* pFrame)
{
    // pOld collects the innermost dock bar of each side and nMax the highest circle number on any
    // side. With circles 0 and 1 present the new one is number 2, and its four dock bars are
    // linked to those in pOld.
    CExtDockBar* pOld[4] = {NULL, NULL, NULL, NULL};
    UINT nMax = 0;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
        CControlBar* p = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (!IsCircleDockBar(p))
            continue;
        CExtDockBar* pDock = static_cast<CExtDockBar*>(p);
        int nSide = SideOfID((UINT)pDock->GetDlgCtrlID());
        if (nSide < 0)
            continue;
        if (pOld[nSide] == NULL || pDock->m_nCircleIndex >= pOld[nSide]->m_nCircleIndex)
            pOld[nSide] = pDock;
        nMax = max(nMax, pDock->m_nCircleIndex);
    }
    const UINT nNew = nMax + 1;
    // The sides are created in the order top, bottom, left, right, so the right one is the last of
    // a circle in z-order and the new circle follows it.
    CWnd* pInsertAfter = pOld[ExtDockLayout::SIDE_RIGHT];
    for (int nSide = 0; nSide < 4; ++nSide) {
        CExtDockBar* pDock = NewCircleSide(pFrame, nNew, nSide, pOld[nSide], pInsertAfter);
        if (pDock == NULL || pOld[nSide] == NULL)
            continue;
        // Linked in both directions. A side that could not be created is passed over, and its old
        // dock bar stays the innermost of that side.
        pOld[nSide]->m_pInnerCircleBar = pDock;
        pDock->m_pOuterCircleBar = pOld[nSide];
    }
    return nNew;
}

void CExtDockBar::InsertCircle(CFrameWnd* pFrame, UINT nCircleNo)
{
    // Number 0, the outermost circle, can't be pushed inward. For the others bCreate makes the
    // circles up to nCircleNo exist first, so that all four sides have a dock bar to start from.
    if (pFrame == NULL || nCircleNo == 0)
        return;
    CExtDockBar* pAt[4];
    for (int nSide = 0; nSide < 4; ++nSide) {
        pAt[nSide] = FindCircleDockBar(pFrame, nCircleNo, g_sides[nSide].nID, true);
        if (pAt[nSide] == NULL)
            return;
    }
    bool bAllEmpty = true;
    for (CExtDockBar* p : pAt)
        bAllEmpty &= p->IsCompletelyEmpty();
    // A circle that is empty on all sides can be used as it is, and no second one is put in front
    // of it.
    if (bAllEmpty)
        return;
    // The new circle takes number n; n and everything inside move inward.
    for (int nSide = 0; nSide < 4; ++nSide)
        for (CExtDockBar* p = pAt[nSide]; p != NULL; p = p->m_pInnerCircleBar)
            ++p->m_nCircleIndex;
    // The new circle belongs behind the right dock bar of the next outer circle and so in front of
    // the one it displaces. Without such a neighbour the z-order is left alone.
    CWnd* pInsertAfter = pAt[0]->m_pOuterCircleBar != NULL && pAt[ExtDockLayout::SIDE_RIGHT]->m_pOuterCircleBar != NULL
                             ? pAt[ExtDockLayout::SIDE_RIGHT]->m_pOuterCircleBar
                             : NULL;
    for (int nSide = 0; nSide < 4; ++nSide) {
        CExtDockBar* pInner = pAt[nSide];
        CExtDockBar* pDock = NewCircleSide(pFrame, nCircleNo, nSide, pInner, pInsertAfter);
        if (pDock == NULL)
            continue;
        // The new dock bar goes between the outer neighbour and pInner. The outer one is read
        // before pInner is linked to the new dock bar, which overwrites that pointer.
        CExtDockBar* pOuter = pInner->m_pOuterCircleBar;
        pDock->m_pOuterCircleBar = pOuter;
        pDock->m_pInnerCircleBar = pInner;
        if (pOuter != NULL)
            pOuter->m_pInnerCircleBar = pDock;
        pInner->m_pOuterCircleBar = pDock;
    }
}

CExtDockBar* CExtDockBar::FindCircleDockBar(CFrameWnd* pFrame, UINT nCircleNo, UINT nSideID, bool bCreate)
{
    if (pFrame == NULL || SideOfID(nSideID) < 0)
        return NULL;
    // Each round looks first and then adds one circle. In a frame with just circle 0, asking for
    // circle 3 adds 1, 2 and 3 and finds it in the fourth round. The limit ends the loop when
    // creating fails over and over.
    for (int nTry = 0; nTry < 64; ++nTry) {
        for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CControlBar* p = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
            if (IsCircleDockBar(p) && (UINT)p->GetDlgCtrlID() == nSideID
                && static_cast<CExtDockBar*>(p)->m_nCircleIndex == nCircleNo)
                return static_cast<CExtDockBar*>(p);
        }
        if (!bCreate)
            return NULL;
        // The circles are created outward-in until that one exists.
        if (FindCircleDockBar(pFrame, 0, AFX_IDW_DOCKBAR_TOP, false) == NULL)
            return NULL;
        CreateInnerCircle(pFrame);
    }
    return NULL;
}

UINT CExtDockBar::EnsureInnerCircle()
{
    // Returns the number of the next inner circle. With no frame to create it in, the result is
    // this bar's own number, so GetCircleDockBar looks at the link instead of the number.
    if (m_pInnerCircleBar != NULL)
        return m_nCircleIndex + 1;
    CFrameWnd* pFrame = GetDockSite();
    return pFrame != NULL ? CreateInnerCircle(pFrame) : m_nCircleIndex;
}

CExtDockBar* CExtDockBar::GetCircleDockBar(UINT nCircleNo)
{
    CExtDockBar* p = this;
    // Walks the links of this side, outward and then inward, creating missing circles on the
    // inward way. The result is null when the chain ends before the number is reached or a circle
    // can't be created.
    while (p != NULL && nCircleNo < p->m_nCircleIndex)
        p = p->m_pOuterCircleBar;
    while (p != NULL && nCircleNo > p->m_nCircleIndex) {
        if (p->m_pInnerCircleBar == NULL)
            p->EnsureInnerCircle();
        if (p->m_pInnerCircleBar == NULL)
            return NULL;
        p = p->m_pInnerCircleBar;
    }
    return p;
}

CExtDockBar* CExtDockBar::GetSideDockBar(UINT nSideID, bool bCreate)
{
    if ((UINT)GetDlgCtrlID() == nSideID)
        return this;
    return FindCircleDockBar(GetDockSite(), m_nCircleIndex, nSideID, bCreate);
}

void CExtDockBar::DestroyCircleDockBar()
{
    // The two neighbours are joined to each other first and the own links cleared, so the handling
    // of WM_DESTROY finds nothing left to undo.
    if (m_pOuterCircleBar != NULL)
        m_pOuterCircleBar->m_pInnerCircleBar = m_pInnerCircleBar;
    if (m_pInnerCircleBar != NULL)
        m_pInnerCircleBar->m_pOuterCircleBar = m_pOuterCircleBar;
    m_pOuterCircleBar = m_pInnerCircleBar = NULL;
    if (CFrameWnd* pFrame = GetDockSite())
        pFrame->RemoveControlBar(this);
    // With this flag the object deletes itself once its window is gone. The caller must not touch
    // the pointer afterwards and has to read the next inner dock bar beforehand.
    m_bAutoDelete = TRUE;
    DestroyWindow();
}

void CExtDockBar::RemoveEmptyCircles(CFrameWnd* pFrame)
{
    if (pFrame == NULL)
        return;
    for (int nRound = 0; nRound < 16; ++nRound) {
        CExtDockBar* pCur[4];
        for (int nSide = 0; nSide < 4; ++nSide) {
            CExtDockBar* pOuter = DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(g_sides[nSide].nID));
            // The walk starts at the inner neighbours of the dock bars the frame knows by their
            // ids, so those stay even when they are empty.
            pCur[nSide] = pOuter != NULL ? pOuter->m_pInnerCircleBar : NULL;
        }
        if (pCur[0] == NULL)
            return;
        UINT nRemoved = 0;
        while (pCur[0] != NULL && pCur[1] != NULL && pCur[2] != NULL && pCur[3] != NULL) {
            bool bEmpty = true;
            for (CExtDockBar* p : pCur) {
                // Circles inside a removed one move outward by the number removed so far: if
                // circle 1 is empty and 2 is not, 1 is destroyed and 2 becomes 1.
                p->m_nCircleIndex -= nRemoved;
                bEmpty &= p->IsCompletelyEmpty();
            }
            CExtDockBar* pNext[4];
            for (int nSide = 0; nSide < 4; ++nSide)
                pNext[nSide] = pCur[nSide]->m_pInnerCircleBar;
            if (bEmpty) {
                for (CExtDockBar* p : pCur)
                    p->DestroyCircleDockBar();
                ++nRemoved;
            } else {
                for (CExtDockBar* p : pCur)
                    p->OnDynamicLayoutOptimize();
            }
            std::copy(pNext, pNext + 4, pCur);
        }
        // Empty containers dissolve; then the circles are looked at again.
        CArray<HWND, HWND> arrEmpty;
        for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CExtDynControlBar* pDyn =
                DYNAMIC_DOWNCAST(CExtDynControlBar, static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos)));
            if (pDyn != NULL && pDyn->m_pNestedDockBar != NULL && pDyn->m_pNestedDockBar->m_hWnd != NULL
                && pDyn->m_pNestedDockBar->CountDockedBars(false) == 0)
                arrEmpty.Add(pDyn->m_pNestedDockBar->m_hWnd);
        }
        for (INT_PTR i = 0; i < arrEmpty.GetSize(); ++i) {
            CExtDockDynBar* pNested = DYNAMIC_DOWNCAST(CExtDockDynBar, CWnd::FromHandlePermanent(arrEmpty[i]));
            if (pNested != NULL && ::IsWindow(arrEmpty[i]))
                pNested->OnDynamicLayoutOptimize();
        }
        // Without an empty container nothing more can change. Otherwise another round follows,
        // since a dissolved container may leave its circle empty; the number of rounds is limited.
        if (arrEmpty.GetSize() == 0)
            return;
    }
}

void CExtDockBar::OptimizeCircles()
{
    if (!m_bLayoutFrozen)
        RemoveEmptyCircles(GetDockSite());
}

void CExtDockBar::RenumberRowOrder(CControlBar* pBar)
{
    CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
    CExtControlBar::DockRowPosition* pOwn = pExt != NULL ? pExt->GetDockRowPosition() : NULL;
    CDockBar* pDockBar = pBar != NULL ? pBar->m_pDockBar : NULL;
    // Nothing happens for a platform bar or for one without a row-position record. The lower the
    // number, the higher the priority in the row: LayoutRow moves the highest numbers first, so
    // number 1 has the last word.
    if (pOwn == NULL || pDockBar == NULL)
        return;
    // The bar first; the others of its row keep their order after it.
    INT_PTR n = pDockBar->FindBar(pBar);
    if (n < 0)
        return;
    INT_PTR nFirst = n, nLast = n;
    while (nFirst > 1 && pDockBar->m_arrBars[nFirst - 1] != NULL)
        --nFirst;
    while (nLast + 1 < pDockBar->m_arrBars.GetSize() && pDockBar->m_arrBars[nLast + 1] != NULL)
        ++nLast;
    std::vector<CExtControlBar::DockRowPosition*> others;
    int nUnnumbered = (int)pDockBar->m_arrBars.GetSize() * 4;
    for (INT_PTR i = nFirst; i <= nLast; ++i) {
        CExtControlBar* p = DYNAMIC_DOWNCAST(CExtControlBar, EntryBar(pDockBar->m_arrBars, i));
        CExtControlBar::DockRowPosition* pPos = p != NULL && p != pBar ? p->GetDockRowPosition() : NULL;
        if (pPos == NULL)
            continue;
        // An order of 0 means not yet numbered. Such bars get values starting at four times the
        // array size and so normally sort behind the numbered ones. With A = 1, B = 2, C = 0 and B
        // dragged, the result is B = 1, A = 2, C = 3.
        pPos->m_nOrder = pPos->m_nOrder == 0 ? nUnnumbered++ : pPos->m_nOrder + 1;
        others.push_back(pPos);
    }
    std::stable_sort(others.begin(), others.end(),
                     [](const CExtControlBar::DockRowPosition* a, const CExtControlBar::DockRowPosition* b) {
                         return a->m_nOrder < b->m_nOrder;
                     });
    pOwn->m_nOrder = 1;
    int nNext = 2;
    for (CExtControlBar::DockRowPosition* pPos : others)
        pPos->m_nOrder = nNext++;
}

/////////////////////////////////////////////////////////////////////////////
// CExtDockOuterBar

IMPLEMENT_DYNCREATE(CExtDockOuterBar, CExtDockBar)

namespace {

// Along the row of a horizontal (x) or vertical (y) dock bar.
int SpanLo(const RECT& rc, bool bHorz)
{
    return bHorz ? rc.left : rc.top;
}
int SpanHi(const RECT& rc, bool bHorz)
{
    return bHorz ? rc.right : rc.bottom;
}
int SpanLen(const RECT& rc, bool bHorz)
{
    return SpanHi(rc, bHorz) - SpanLo(rc, bHorz);
}
void SpanMove(RECT& rc, int nBy, bool bHorz)
{
    ::OffsetRect(&rc, bHorz ? nBy : 0, bHorz ? 0 : nBy);
}
// The span [nLo, nHi) along, the rest kept.
void SpanSet(RECT& rc, int nLo, int nHi, bool bHorz)
{
    (bHorz ? rc.left : rc.top) = nLo;
    (bHorz ? rc.right : rc.bottom) = nHi;
}
int Along(const SIZE& size, bool bHorz)
{
    // Called with !bHorz it gives the extent across the row instead, which is how LayoutRow finds
    // the thickness.
    return bHorz ? size.cx : size.cy;
}

CExtControlBar::DockRowPosition* RowPositionOf(const CExtDockOuterBar::OuterLayoutItemData& item)
{
    // Null for a platform bar and for a toolkit bar without a record, so every user of the result
    // has to test it.
    CExtControlBar* pExt = AsExt(item.m_pLayoutBar);
    return pExt != NULL ? pExt->GetDockRowPosition() : NULL;
}

int& RememberedLength(CExtControlBar::DockRowPosition& pos, bool bHorz)
{
    // Returns a reference on purpose: BuildRowOrder and DragBarInRow write the remembered length
    // through it. Width and height are remembered separately, one for each direction of the row.
    return bHorz ? pos.m_nWidth : pos.m_nHeight;
}

} // namespace

CSize CExtDockOuterBar::CalcFixedLayout(BOOL bStretch, BOOL bHorzIn)
{
    // Collects the bars of one row and hands them to LayoutRow when the row ends. In contrast to
    // the base class, a wrap here exists only in the computed rectangles: no null goes into the
    // array, so a wider frame brings the bars back onto one line.
    const bool bHorz = bHorzIn != FALSE;
    const CSize sizeAvail = LayoutAvailableSize();
    // As in the inner dock bar: only a frame layout without positions measures.
    const bool bQuery = m_bLayoutQuery != FALSE;
    AFX_SIZEPARENTPARAMS layout = {};
    layout.hDWP = bQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    CSize sizeResult(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
    CPoint ptPos(0, 0);
    OuterLayoutItemArray arrItems;
    const INT_PTR nCount = m_arrBars.GetSize();
    for (INT_PTR i = 0; i < nCount; ++i) {
        CControlBar* p = EntryBar(m_arrBars, i);
        // Hidden bars go along, because LayoutRow calls RecalcDelayShow for each item before it
        // drops those that are not shown.
        if (p != NULL && p->m_hWnd != NULL)
            arrItems.push_back(OuterLayoutItemData(p, bHorz, sizeAvail));
        if ((m_arrBars[i] == NULL || i == nCount - 1) && !arrItems.empty()) {
            LayoutRow(sizeResult, sizeAvail, ptPos, bHorz, &layout, arrItems);
            arrItems.clear();
        }
    }
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
    // Gives back the pixel that CloseRow takes off across. Two horizontal rows of 26 give max(0,
    // 26) - 1 = 25, then max(25, 52) - 1 = 51, and 52 here. A stretched length is already final
    // and is left alone.
    if (sizeResult.cx != 0 && !(bStretch && bHorz))
        ++sizeResult.cx;
    if (sizeResult.cy != 0 && !(bStretch && !bHorz))
        ++sizeResult.cy;
    if (!bQuery)
        OnDynamicLayoutUpdate();
    return sizeResult;
}

CExtDockOuterBar::OuterLayoutItemData::OuterLayoutItemData(CControlBar* pBar, bool bHorz, const CSize& sizeAvail)
    : OuterLayoutItemData()
{
    m_pLayoutBar = pBar;
    m_bShown = pBar->IsVisible() != FALSE;
    // For a hidden bar nothing is measured and the sizes stay as the default constructor set them.
    // LayoutRow removes such an item before it uses them.
    if (!m_bShown)
        return;
    CExtControlBar* pExt = AsExt(pBar);
    // Smallest size: the non-client extent, plus a toolkit bar's minimal size.
    CRect rcWnd, rcClient;
    pBar->GetWindowRect(&rcWnd);
    pBar->GetClientRect(&rcClient);
    m_sizeLeast = CSize(rcWnd.Width() - rcClient.Width(), rcWnd.Height() - rcClient.Height());
    if (pExt != NULL)
        m_sizeLeast += pExt->GetMinimalSize();
    m_sizeWanted = pBar->CalcDynamicLayout(-1, LayoutModeFor(pBar, bHorz, (pBar->m_dwStyle & CBRS_FLOATING) != 0));
    // A row filler asks for the full available length, whatever its own measurement says.
    if (pExt != NULL && pExt->IsRowFiller())
        (bHorz ? m_sizeWanted.cx : m_sizeWanted.cy) = bHorz ? sizeAvail.cx : sizeAvail.cy;
}

void CExtDockOuterBar::LayoutRow(CSize& sizeResult, const CSize& sizeAvail, CPoint& ptPos, bool bHorz,
                                 AFX_SIZEPARENTPARAMS* pLayout, OuterLayoutItemArray& arrItems, int* pnLines,
                                 bool* pbRowFull)
{
    // Places one array row, which may take several lines. The desired rectangles are put down one
    // after the other, squeezed or wrapped where they don't fit, pulled back to the remembered
    // places and cut at the end. With pLayout null the result stays in m_rcLayoutArea and no
    // window is moved, which DragBarInRow uses for a trial.
    if (pnLines != NULL)
        *pnLines = 1;
    if (pbRowFull != NULL)
        *pbRowFull = false;
    bool bRestoreEnable = true;
    AFX_SIZEPARENTPARAMS layoutQuery = {};
    AFX_SIZEPARENTPARAMS* pShow = pLayout != NULL ? pLayout : &layoutQuery;
    for (size_t i = 0; i < arrItems.size();) {
        OuterLayoutItemData& item = arrItems[i];
        // Shown bars too: a bar waiting for a delayed show counts as visible
        // and would be laid out but stay hidden.
        item.m_pLayoutBar->RecalcDelayShow(pShow);
        if (!item.m_bShown) {
            // Removing items changes the indices: afterwards an index into arrItems no longer
            // matches the bar's position in the row of the dock bar, so a caller has to search for
            // its bar again.
            arrItems.erase(arrItems.begin() + (ptrdiff_t)i);
            continue;
        }
        item.m_pLayoutBar->GetWindowRect(&item.m_rcActual);
        ScreenToClient(&item.m_rcActual);
        ++i;
    }
    const int nCount = (int)arrItems.size();
    if (nCount == 0)
        return;
    std::vector<int> arrOrder;
    // Runs before anything is placed, because it also fills in missing orders, places and lengths
    // from the windows as they stand now. This happens in a trial too.
    BuildRowOrder(bHorz, arrOrder, arrItems, true, 0);
    const int nAvail = Along(sizeAvail, bHorz);
    // A reference into ptPos: advancing nAlong moves the start of the next bar, and CloseRow sets
    // it back to 0 for the next line.
    LONG& nAlong = bHorz ? ptPos.x : ptPos.y;
    int nRowStart = 0, nThickness = 0;
    for (int i = 0; i < nCount; ++i) {
        OuterLayoutItemData& item = arrItems[(size_t)i];
        CRect& rc = item.m_rcLayoutArea;
        rc = CRect(ptPos, item.m_sizeWanted);
        // The user's gap in front of the bar stays.
        if (SpanLo(rc, bHorz) < SpanLo(item.m_rcActual, bHorz) && !m_bFloating)
            SpanMove(rc, SpanLo(item.m_rcActual, bHorz) - SpanLo(rc, bHorz), bHorz);
        CExtControlBar* pExt = AsExt(item.m_pLayoutBar);
        // A toolkit bar that is not in fixed mode never wraps. It stays on the line although it
        // runs over the end, and is cut further down.
        if (SpanHi(rc, bHorz) <= nAvail || (pExt != NULL && !pExt->IsFixedMode())) {
            // FitRow may have moved or shortened this bar as well. rc refers to the item itself,
            // so its end is read only after the call.
            nAlong = SpanHi(rc, bHorz);
        } else if (FitRow(arrItems, nRowStart, i, nAvail, bHorz, bRestoreEnable, pbRowFull)) {
            nAlong = SpanHi(rc, bHorz);
        } else if (i == nRowStart) {
            // Alone on its line the bar stays and is cut at the end: a wrap
            // would count an empty line and call the row full.
            nAlong = SpanHi(rc, bHorz);
        } else {
            if (pnLines != NULL)
                ++*pnLines;
            if (pbRowFull != NULL)
                *pbRowFull = true;
            ShareRowThickness(bHorz, arrItems, nRowStart, i - 1);
            // The remembered places describe a single line. Once the row has wrapped they no
            // longer fit, so nothing is pulled back to them, not even on the first line.
            bRestoreEnable = false;
            CloseRow(nThickness, sizeResult, ptPos, bHorz);
            rc = CRect(ptPos, item.m_sizeWanted);
            nAlong = SpanHi(rc, bHorz);
            nRowStart = i;
        }
        nThickness = max(nThickness, (int)Along(item.m_sizeWanted, !bHorz));
    }
    ShareRowThickness(bHorz, arrItems, nRowStart, nCount - 1);
    if (bRestoreEnable) {
        // Back towards the remembered places, lowest priority first.
        auto away = [&](int i) -> CExtControlBar::DockRowPosition* {
            CExtControlBar::DockRowPosition* pPos = RowPositionOf(arrItems[(size_t)i]);
            if (pPos == NULL || pPos->m_nOrder == 0 || ::IsRectEmpty(&pPos->m_rc)
                || CRect(pPos->m_rc) == arrItems[(size_t)i].m_rcLayoutArea)
                return NULL;
            return pPos;
        };
        // First all bars are pushed, taking neighbours along, then each slides within the gap it
        // has left. Both passes start with the highest order number, so the bar with order 1 comes
        // last and the others can't displace it again. Each step asks anew whether a bar is away
        // from its place, since earlier steps may have moved it.
        for (auto k = arrOrder.rbegin(); k != arrOrder.rend(); ++k)
            if (CExtControlBar::DockRowPosition* pPos = away(*k))
                PushTowardsRemembered(bHorz, arrItems, arrItems[(size_t)*k], *k, *pPos, nAvail);
        for (auto k = arrOrder.rbegin(); k != arrOrder.rend(); ++k)
            if (CExtControlBar::DockRowPosition* pPos = away(*k))
                SlideTowardsRemembered(bHorz, arrItems, arrItems[(size_t)*k], *k, *pPos, nAvail);
    }
    // Cut at the end, never below the smallest length.
    for (OuterLayoutItemData& item : arrItems) {
        CRect& rc = item.m_rcLayoutArea;
        if (SpanHi(rc, bHorz) <= nAvail)
            continue;
        const int nLo = SpanLo(rc, bHorz);
        // With 800 available, a bar at 700..900 ends at 800 if its smallest length is 40, but at
        // 850 if that is 150. Being cut off by the window is preferred to shrinking below the
        // minimum.
        SpanSet(rc, nLo, max(nAvail, nLo + (int)Along(item.m_sizeLeast, bHorz)), bHorz);
    }
    if (pLayout != NULL && pLayout->hDWP != NULL) {
        for (const OuterLayoutItemData& item : arrItems) {
            CControlBar* p = item.m_pLayoutBar;
            const CRect& rcNew = item.m_rcLayoutArea;
            if (rcNew == item.m_rcActual)
                continue;
            pLayout->hDWP = ::DeferWindowPos(pLayout->hDWP, p->m_hWnd, NULL, rcNew.left, rcNew.top, rcNew.Width(),
                                             rcNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            if (!p->IsFloating() && p->m_pDockContext != NULL) {
                CRect rcScreen(rcNew);
                ClientToScreen(&rcScreen);
                p->m_pDockContext->m_rectMRUDockPos = rcScreen;
            }
            if (pLayout->hDWP == NULL)
                break;
        }
    }
    CloseRow(nThickness, sizeResult, ptPos, bHorz);
}

bool CExtDockOuterBar::FitRow(OuterLayoutItemArray& arrItems, int nFirst, int nLast, int nRowLength, bool bHorz,
                              bool& bRestoreEnable, bool* pbRowFull)
{
    // Tries to fit the items nFirst to nLast into nRowLength, first by closing gaps, then by
    // shrinking. It works on copies and writes them back only on success, so after false the
    // rectangles are as before and LayoutRow can wrap.
    ASSERT(nFirst >= 0 && nFirst <= nLast && nLast < (int)arrItems.size());
    const int n = nLast - nFirst + 1;
    std::vector<CRect> rc((size_t)n);
    for (int i = 0; i < n; ++i)
        rc[(size_t)i] = arrItems[(size_t)(nFirst + i)].m_rcLayoutArea;
    int nGaps = SpanLo(rc[0], bHorz), nSum = SpanLen(rc[0], bHorz);
    for (int i = 1; i < n; ++i) {
        nGaps += SpanLo(rc[(size_t)i], bHorz) - SpanHi(rc[(size_t)i - 1], bHorz);
        nSum += SpanLen(rc[(size_t)i], bHorz);
    }
    // The space before the first and after the last bar counts too, the latter being negative when
    // the bar runs over. The sum is therefore nRowLength minus all lengths: above 0 exactly when
    // the bars fit at full length.
    nGaps += nRowLength - SpanHi(rc[(size_t)n - 1], bHorz);
    const int nOverflow = nSum - nRowLength;
    bool bFits = false, bShrunk = false;
    if (nGaps > 0) {
        // Closing the gaps, from the end.
        std::vector<CRect> moved(rc);
        int nLimit = nRowLength;
        for (int i = n - 1; i >= 0; --i) {
            // Example with 500 available and bars at 0..200, 300..400 and 400..550: the last moves
            // to 350..500, which pushes the second to 250..350, and the first can stay. Gaps near
            // the start survive as far as possible.
            const int nExcess = SpanHi(moved[(size_t)i], bHorz) - nLimit;
            if (nExcess > 0)
                SpanMove(moved[(size_t)i], -nExcess, bHorz);
            nLimit = SpanLo(moved[(size_t)i], bHorz);
        }
        if (SpanLo(moved[0], bHorz) >= 0) {
            rc = moved;
            bFits = true;
        }
    }
    if (!bFits) {
        // Shrinking, the last bar first.
        std::vector<CRect> shrunk(rc);
        int nLimit = nRowLength, nLeft = nOverflow;
        if (nOverflow >= 0) {
            for (int i = n - 1; i >= 0; --i) {
                CRect& r = shrunk[(size_t)i];
                const int nMin = Along(arrItems[(size_t)(nFirst + i)].m_sizeLeast, bHorz);
                // Example with 500 available and three bars of 200, smallest 150: 100 are too
                // many. The last gives 50, the second gives 50, the first keeps its 200. What
                // nobody can give remains in nLeft.
                const int nGive = min(max(0, SpanLen(r, bHorz) - nMin), nLeft);
                nLeft -= nGive;
                const int nLen = SpanLen(r, bHorz) - nGive;
                SpanSet(r, nLimit - nLen, nLimit, bHorz);
                nLimit = SpanLo(r, bHorz);
            }
        }
        if (nOverflow < 0 || nLeft > 0 || SpanLo(shrunk[0], bHorz) < 0) {
            // The bars don't fit even at their smallest. The caller learns it from the result, and
            // the pull back to remembered places is switched off.
            bRestoreEnable = false;
            return false;
        }
        rc = shrunk;
        bShrunk = true;
    }
    // Squeezed from 0: lengths go back by priority; a bar below its
    // remembered length takes the difference from the bars after it in
    // priority, the last first.
    const bool bGiveBack = bShrunk && SpanLo(rc[0], bHorz) == 0 && n > 1;
    if (bGiveBack) {
        std::vector<int> arrOrder;
        BuildRowOrder(bHorz, arrOrder, arrItems, false, nFirst, nLast);
        bool bChanged = false;
        // Starts at the last but one, as the last in priority has nobody after it to take from,
        // and ends with the highest priority, whose claim then stands. If A remembers 200 and has
        // 150, and B after it has 200 with a smallest of 150, A gets 200 and B is left with 150.
        for (int k = (int)arrOrder.size() - 2; k >= 0; --k) {
            const int t = arrOrder[(size_t)k] - nFirst;
            CExtControlBar::DockRowPosition* pTaker = RowPositionOf(arrItems[(size_t)(nFirst + t)]);
            if (pTaker == NULL || pTaker->m_nOrder == 0 || SpanLen(rc[(size_t)t], bHorz) > RememberedLength(*pTaker, bHorz))
                continue;
            int nWant = RememberedLength(*pTaker, bHorz) - SpanLen(rc[(size_t)t], bHorz);
            for (int g = (int)arrOrder.size() - 1; g > k && nWant > 0; --g) {
                const int o = arrOrder[(size_t)g] - nFirst;
                const OuterLayoutItemData& giver = arrItems[(size_t)(nFirst + o)];
                CExtControlBar::DockRowPosition* pGiver = RowPositionOf(giver);
                if (pGiver == NULL || pGiver->m_nOrder == 0)
                    continue;
                const int nGive = min(max(0, SpanLen(rc[(size_t)o], bHorz) - (int)Along(giver.m_sizeLeast, bHorz)), nWant);
                SpanSet(rc[(size_t)o], SpanLo(rc[(size_t)o], bHorz), SpanHi(rc[(size_t)o], bHorz) - nGive, bHorz);
                SpanSet(rc[(size_t)t], SpanLo(rc[(size_t)t], bHorz), SpanHi(rc[(size_t)t], bHorz) + nGive, bHorz);
                nWant -= nGive;
                bChanged = bChanged || nGive > 0;
            }
        }
        // The exchange only moved right or bottom edges, which leaves bars overlapping or apart.
        // They are lined up again from 0 with their new lengths; the total has not changed.
        if (bChanged) {
            int nPos = 0;
            for (CRect& r : rc) {
                const int nLen = SpanLen(r, bHorz);
                SpanSet(r, nPos, nPos + nLen, bHorz);
                nPos += nLen;
            }
        }
    }
    if (pbRowFull != NULL && !*pbRowFull && (nFirst == 0 || nLast == (int)arrItems.size() - 1)) {
        bool bPacked = SpanLo(rc[0], bHorz) == 0;
        for (int i = 1; i < n && bPacked; ++i)
            bPacked = SpanLo(rc[(size_t)i], bHorz) <= SpanHi(rc[(size_t)i - 1], bHorz);
        // The row counts as full when its bars stand end to end from 0 to the end, or when lengths
        // had to be shared out. DragBarInRow then changes lengths instead of moving the bar.
        if (bGiveBack || (bPacked && SpanHi(rc[(size_t)n - 1], bHorz) >= nRowLength))
            *pbRowFull = true;
    }
    for (int i = 0; i < n; ++i)
        arrItems[(size_t)(nFirst + i)].m_rcLayoutArea = rc[(size_t)i];
    return true;
}

void CExtDockOuterBar::CloseRow(int& nThickness, CSize& sizeResult, CPoint& ptPos, bool bHorz)
{
    // A line without thickness has no shown bar: neither the position nor the size changes then.
    if (nThickness == 0)
        return;
    if (bHorz) {
        ptPos.y += nThickness;
        sizeResult.cx = max(sizeResult.cx, ptPos.x);
        sizeResult.cy = max(sizeResult.cy, ptPos.y) - 1;
        ptPos.x = 0;
    } else {
        ptPos.x += nThickness;
        sizeResult.cx = max(sizeResult.cx, ptPos.x) - 1;
        sizeResult.cy = max(sizeResult.cy, ptPos.y);
        ptPos.y = 0;
    }
    nThickness = 0;
}

void CExtDockOuterBar::ShareRowThickness(bool bHorz, OuterLayoutItemArray& arrItems, int nFirst, int nLast)
{
    // Gives the bars that ask for it the thickness of the thickest among them: heights of 24 and
    // 30 both become 30. Bars that don't ask are neither measured nor changed, and fewer than two
    // leave nothing to share. Only the far edge moves, so the starts stay in line.
    int nCount = 0, nThickness = 0;
    for (int i = nFirst; i <= nLast; ++i) {
        CExtControlBar* pExt = AsExt(arrItems[(size_t)i].m_pLayoutBar);
        if (pExt == NULL || !pExt->IsRowExtentEqualized())
            continue;
        const CRect& rc = arrItems[(size_t)i].m_rcLayoutArea;
        nThickness = max(nThickness, (int)(bHorz ? rc.Height() : rc.Width()));
        ++nCount;
    }
    if (nCount < 2)
        return;
    for (int i = nFirst; i <= nLast; ++i) {
        CExtControlBar* pExt = AsExt(arrItems[(size_t)i].m_pLayoutBar);
        if (pExt == NULL || !pExt->IsRowExtentEqualized())
            continue;
        CRect& rc = arrItems[(size_t)i].m_rcLayoutArea;
        (bHorz ? rc.bottom : rc.right) = (bHorz ? rc.top : rc.left) + nThickness;
    }
}

void CExtDockOuterBar::BuildRowOrder(bool bHorz, std::vector<int>& arrOrder, OuterLayoutItemArray& arrItems,
                                     bool bAssign, int nFirst, int nLast)
{
    // Fills arrOrder with item indices sorted by priority. The indices count from the start of
    // arrItems, not from nFirst, so FitRow subtracts nFirst again. A negative nLast means up to
    // the last item.
    arrOrder.clear();
    if (nLast < 0)
        nLast = (int)arrItems.size() - 1;
    ASSERT(nFirst >= 0 && nLast < (int)arrItems.size());
    if (bAssign) {
        // This comes to nLast + 2: for items 0 to 2 the first new order is 4, behind the usual 1
        // to 3. Numbers already taken in the range are skipped, so no order is given out twice.
        int nNext = (nLast - nFirst + 1) + nFirst + 1;
        auto used = [&](int nOrder) {
            for (int i = nFirst; i <= nLast; ++i) {
                const CExtControlBar::DockRowPosition* pPos = RowPositionOf(arrItems[(size_t)i]);
                if (pPos != NULL && pPos->m_nOrder == nOrder)
                    return true;
            }
            return false;
        };
        for (int i = nFirst; i <= nLast; ++i) {
            const OuterLayoutItemData& item = arrItems[(size_t)i];
            CExtControlBar::DockRowPosition* pPos = RowPositionOf(item);
            if (pPos == NULL)
                continue;
            if (pPos->m_nOrder == 0) {
                while (used(nNext))
                    ++nNext;
                pPos->m_nOrder = nNext++;
            }
            if (::IsRectEmpty(&pPos->m_rc))
                pPos->m_rc = item.m_rcActual;
            int& nRemembered = RememberedLength(*pPos, bHorz);
            if (nRemembered == 0)
                nRemembered = SpanLen(item.m_rcActual, bHorz);
            // A bar never remembers more than it wants now, or FitRow would take length from
            // others to stretch it beyond its wanted size.
            nRemembered = min(nRemembered, (int)Along(item.m_sizeWanted, bHorz));
        }
    }
    std::vector<int> arrRest;
    for (int i = nFirst; i <= nLast; ++i) {
        const CExtControlBar::DockRowPosition* pPos = RowPositionOf(arrItems[(size_t)i]);
        // Bars without a usable record can't be compared and go behind all the others, in row
        // order. Those with a record are inserted behind equal orders, so ties keep their row
        // order as well.
        if (pPos == NULL || (!bAssign && (pPos->m_nOrder == 0 || ::IsRectEmpty(&pPos->m_rc)))) {
            arrRest.push_back(i);
            continue;
        }
        auto at = arrOrder.begin();
        while (at != arrOrder.end() && RowPositionOf(arrItems[(size_t)*at])->m_nOrder <= pPos->m_nOrder)
            ++at;
        arrOrder.insert(at, i);
    }
    arrOrder.insert(arrOrder.end(), arrRest.begin(), arrRest.end());
}

void CExtDockOuterBar::SlideTowardsRemembered(bool bHorz, OuterLayoutItemArray& arrItems, OuterLayoutItemData& item,
                                              int nIndex, CExtControlBar::DockRowPosition& pos, int)
{
    CRect& rc = item.m_rcLayoutArea;
    // Only this bar moves, between the end of the one before and the start of the one after. With
    // limits of 100 and 400, a length of 100 and a remembered start of 350 it stops at 300.
    const int nLo = nIndex > 0 ? SpanHi(arrItems[(size_t)nIndex - 1].m_rcLayoutArea, bHorz) : 0;
    int nTo = max(SpanLo(pos.m_rc, bHorz), nLo);
    if (nIndex < (int)arrItems.size() - 1)
        nTo = min(nTo, SpanLo(arrItems[(size_t)nIndex + 1].m_rcLayoutArea, bHorz) - SpanLen(rc, bHorz));
    else
        nTo = min(nTo, SpanLo(rc, bHorz)); // the last one never moves to the right
    // The lower limit is applied last and wins when the gap is too small for the bar, so it never
    // slides over the one before it.
    nTo = max(nTo, nLo);
    SpanMove(rc, nTo - SpanLo(rc, bHorz), bHorz);
}

void CExtDockOuterBar::PushTowardsRemembered(bool bHorz, OuterLayoutItemArray& arrItems, OuterLayoutItemData& item,
                                             int nIndex, CExtControlBar::DockRowPosition& pos, int nRowLength)
{
    // Moves the bar by its distance from the remembered start. Towards the start the bars before
    // it may have to give way, towards the end those behind it, so only that part of the row is
    // handed on.
    const int nOffset = SpanLo(pos.m_rc, bHorz) - SpanLo(item.m_rcLayoutArea, bHorz);
    if (nOffset < 0)
        ShiftRecordRange(bHorz, arrItems, 0, nIndex, nOffset, nRowLength);
    else if (nOffset > 0)
        ShiftRecordRange(bHorz, arrItems, nIndex, (int)arrItems.size() - 1, nOffset, nRowLength);
}

int CExtDockOuterBar::ShiftRecordRange(bool bHorz, OuterLayoutItemArray& arrItems, int nFirst, int nLast, int nOffset,
                                       int nRowLength)
{
    // Returns the distance really moved, with its sign, which may be less than asked for when the
    // row has no more room. The recursion uses that value to see how much space it has gained.
    if (nOffset == 0 || nFirst > nLast)
        return 0;
    // Towards the start the last record goes, the ones before it make room;
    // towards the end the first one, the ones after it making room.
    const bool bBack = nOffset < 0;
    const int nIndex = bBack ? nLast : nFirst;
    CRect& rc = arrItems[(size_t)nIndex].m_rcLayoutArea;
    int nGap = bBack ? SpanLo(rc, bHorz) - (nIndex > nFirst ? SpanHi(arrItems[(size_t)nIndex - 1].m_rcLayoutArea, bHorz) : 0)
                     : (nIndex < nLast ? SpanLo(arrItems[(size_t)nIndex + 1].m_rcLayoutArea, bHorz) : nRowLength)
                           - SpanHi(rc, bHorz);
    int nMove = bBack ? -nOffset : nOffset;
    if (nGap < nMove && nFirst < nLast) {
        // Example with a row of 500, A at 0..100 and B at 150..250, and A to move by 100: the gap
        // is 50, so B is asked for the missing 50 and goes to 200..300. The gap is now 100 and A
        // lands at 100..200.
        const int nMissing = nMove - nGap;
        nGap += bBack ? -ShiftRecordRange(bHorz, arrItems, nFirst, nLast - 1, -nMissing, nRowLength)
                      : ShiftRecordRange(bHorz, arrItems, nFirst + 1, nLast, nMissing, nRowLength);
    }
    // Overlapping bars have a negative gap. The bar then stays where it is instead of moving the
    // opposite way.
    nMove = max(0, min(nMove, nGap));
    SpanMove(rc, bBack ? -nMove : nMove, bHorz);
    return bBack ? -nMove : nMove;
}

void CExtDockOuterBar::SwapRowRecords(OuterLayoutItemArray& arrItems, int a, int b)
{
    // The array and the items are exchanged together: the array decides the order in the next
    // layout of the dock bar, the items in the one that DragBarInRow runs right after this.
    const int nA = FindBar(arrItems.at((size_t)a).m_pLayoutBar);
    const int nB = FindBar(arrItems.at((size_t)b).m_pLayoutBar);
    if (nA > 0 && nB > 0)
        std::swap(m_arrBars[nA], m_arrBars[nB]);
    std::swap(arrItems[(size_t)a], arrItems[(size_t)b]);
}

void CExtDockOuterBar::DragBarInRow(CControlBar* pBar, int nOffset, bool* pbRowFull)
{
    if (pbRowFull != NULL)
        *pbRowFull = false;
    // Moves a bar along its row by nOffset, negative towards the start. The wish goes into the
    // remembered place, a trial layout shows what the row allows, then the records or the order
    // are adapted, and a second layout moves the windows.
    const int nAt = pBar != NULL ? FindBar(pBar) : -1;
    if (nOffset == 0 || nAt <= 0)
        return;
    const bool bHorz = IsHorzDockBar();
    // The row is the range from nFirst up to, but not including, nEnd. The search stops at 1
    // because entry 0 is the null that opens the array.
    INT_PTR nFirst = nAt, nEnd = nAt;
    while (nFirst > 1 && m_arrBars[nFirst - 1] != NULL)
        --nFirst;
    while (nEnd < m_arrBars.GetSize() && m_arrBars[nEnd] != NULL)
        ++nEnd;
    CRect rcClient;
    GetClientRect(&rcClient);
    const CSize sizeAvail = rcClient.Size();
    const int nAvail = Along(sizeAvail, bHorz);
    CExtControlBar* pExt = AsExt(pBar);
    CExtControlBar::DockRowPosition* pPos = pExt != NULL ? pExt->GetDockRowPosition() : NULL;
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    ScreenToClient(&rcBar);
    if (pPos != NULL) {
        if (::IsRectEmpty(&pPos->m_rc))
            pPos->m_rc = rcBar;
        int nShift = nOffset;
        // With 800 available and a remembered place of 650..750 a drag of 80 is cut to 50. The
        // check at the start comes second and so wins for a place longer than the row.
        if (SpanHi(pPos->m_rc, bHorz) + nShift > nAvail)
            nShift = nAvail - SpanHi(pPos->m_rc, bHorz);
        if (SpanLo(pPos->m_rc, bHorz) + nShift < 0)
            nShift = -SpanLo(pPos->m_rc, bHorz);
        SpanMove(pPos->m_rc, nShift, bHorz);
    } else {
        // Without a row-position record the bar's window moves: the layout
        // places every record afresh from the windows and keeps the gap in
        // front, so a moved layout area alone would leave the bar in place.
        SpanMove(rcBar, nOffset, bHorz);
        pBar->SetWindowPos(NULL, rcBar.left, rcBar.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    OuterLayoutItemArray arrItems;
    int nAcross = MAXINT;
    for (INT_PTR i = nFirst; i < nEnd; ++i) {
        CControlBar* p = EntryBar(m_arrBars, i);
        if (p == NULL || p->m_hWnd == NULL)
            continue;
        arrItems.push_back(OuterLayoutItemData(p, bHorz, sizeAvail));
        if (p->IsVisible()) {
            CRect rc;
            p->GetWindowRect(&rc);
            ScreenToClient(&rc);
            // The smallest start across of the visible bars is where the row lies in the dock bar.
            // Both layouts below begin there, since they know nothing about the rows in front.
            nAcross = min(nAcross, (int)(bHorz ? rc.top : rc.left));
        }
    }
    // The row keeps its place across the dock bar.
    const CPoint ptStart(bHorz ? 0 : (nAcross == MAXINT ? 0 : nAcross), bHorz ? (nAcross == MAXINT ? 0 : nAcross) : 0);
    CPoint ptPos(ptStart);
    CSize sizeResult(0, 0);
    int nLines = 1;
    bool bRowFull = false;
    LayoutRow(sizeResult, sizeAvail, ptPos, bHorz, NULL, arrItems, &nLines, &bRowFull);
    if (IsInLayoutQuery())
        return;
    // Searched by pointer, as LayoutRow has dropped the hidden bars. A hidden bar leaves -1 here,
    // and the block below is skipped.
    int nBar = -1;
    for (size_t i = 0; i < arrItems.size(); ++i)
        if (arrItems[i].m_pLayoutBar == pBar)
            nBar = (int)i;
    const int nLast = (int)arrItems.size() - 1;
    if (nLast > 0 && pPos != NULL && nBar >= 0) {
        const CRect rcLaid = arrItems[(size_t)nBar].m_rcLayoutArea;
        const int nLen = SpanLen(rcLaid, bHorz);
        bool bPlace = true, bRenumber = true;
        if (bRowFull && nLines == 1) {
            if (nBar == 0) {
                bRenumber = false;
            } else {
                // A full row: the drag changes the bar's remembered length.
                if (pPos->m_nOrder != 1)
                    RenumberRowOrder(pBar);
                const OuterLayoutItemData& item = arrItems[(size_t)nBar];
                const int nWanted = Along(item.m_sizeWanted, bHorz);
                int& nRemembered = RememberedLength(*pPos, bHorz);
                int nNew = nRemembered;
                // In a full row the bar's length follows the mouse. A bar of 100 that wants 200
                // and is dragged by -30 grows to 130; dragged by 30 with a smallest length of 50
                // it shrinks to 70. If the length can't change, bPlace stays true and the bar may
                // change places instead.
                if (nOffset < 0 && nLen < nWanted)
                    nNew = min(nWanted, nLen - nOffset);
                else if (nOffset > 0)
                    nNew = max((int)Along(item.m_sizeLeast, bHorz), nLen - nOffset);
                if (nNew != nRemembered) {
                    nRemembered = nNew;
                    bPlace = false;
                }
            }
        } else if (!bRowFull && nLines == 1) {
            // Free space in the drag direction: the bar simply moves.
            bool bGap = false;
            if (nOffset > 0) {
                for (int k = nBar; k <= nLast && !bGap; ++k)
                    bGap = (k < nLast ? SpanLo(arrItems[(size_t)k + 1].m_rcLayoutArea, bHorz) : nAvail)
                           > SpanHi(arrItems[(size_t)k].m_rcLayoutArea, bHorz);
            } else {
                bGap = SpanLo(rcLaid, bHorz) > (nBar > 0 ? SpanHi(arrItems[(size_t)nBar - 1].m_rcLayoutArea, bHorz) : 0);
            }
            // With a gap in the drag direction the remembered place that was moved above is kept
            // as it is, and the second layout pulls the bar there. Without one the place is set
            // back to the laid out area.
            bPlace = !bGap;
        }
        if (!bPlace && pbRowFull != NULL)
            *pbRowFull = bRowFull;
        if (bPlace) {
            // The dragged bar gets order 1, so in the second layout its place is honoured over
            // those of its neighbours.
            if (bRenumber)
                RenumberRowOrder(pBar);
            pPos->m_rc = rcLaid;
            int nOther = -1;
            if (nOffset < 0 && nBar > 0) {
                const OuterLayoutItemData& prev = arrItems[(size_t)nBar - 1];
                const CExtControlBar::DockRowPosition* pPrev = RowPositionOf(prev);
                // The bars change places when the drag brings this one to within a pixel of the
                // neighbour's start, for instance from 200 by -99 to 101 with the neighbour at
                // 100, or when the neighbour itself remembers a place at or behind this bar's
                // start.
                if (SpanLo(rcLaid, bHorz) + nOffset <= SpanLo(prev.m_rcLayoutArea, bHorz) + 1
                    || (pPrev != NULL && !::IsRectEmpty(&pPrev->m_rc) && SpanLo(pPrev->m_rc, bHorz) >= SpanLo(rcLaid, bHorz)))
                    nOther = nBar - 1;
            } else if (nOffset > 0 && nBar < nLast) {
                const OuterLayoutItemData& next = arrItems[(size_t)nBar + 1];
                const CExtControlBar::DockRowPosition* pNext = RowPositionOf(next);
                if (SpanHi(rcLaid, bHorz) + nOffset >= SpanHi(next.m_rcLayoutArea, bHorz) - 1
                    || (pNext != NULL && !::IsRectEmpty(&pNext->m_rc)
                        && SpanLo(pNext->m_rc, bHorz) < SpanLo(next.m_rcLayoutArea, bHorz) - nLen))
                    nOther = nBar + 1;
            }
            if (nOther >= 0) {
                // Past its neighbour the bar remembers the neighbour's place:
                // kept at its own, it would stay there with the neighbour
                // pushed behind it and the neighbour's place left empty.
                const CRect& rcOther = arrItems[(size_t)nOther].m_rcLayoutArea;
                // Moving towards the end, the bar takes the far end of the neighbour's area: with
                // a length of 100 and the neighbour at 300..450 it remembers 350. Towards the
                // start it takes the neighbour's start.
                const int nLo = nOther < nBar ? SpanLo(rcOther, bHorz) : SpanHi(rcOther, bHorz) - nLen;
                SpanMove(pPos->m_rc, nLo - SpanLo(pPos->m_rc, bHorz), bHorz);
                SwapRowRecords(arrItems, nBar, nOther);
            }
        }
    }
    // The row alone is laid out again.
    ptPos = ptStart;
    sizeResult = CSize(0, 0);
    AFX_SIZEPARENTPARAMS layout = {};
    layout.hDWP = ::BeginDeferWindowPos((int)arrItems.size());
    LayoutRow(sizeResult, sizeAvail, ptPos, bHorz, &layout, arrItems);
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
    // Painted at once instead of with the next paint message, so that the bars follow the mouse
    // during a drag.
    for (const OuterLayoutItemData& item : arrItems)
        if (item.m_pLayoutBar->IsVisible())
            item.m_pLayoutBar->RedrawWindow(NULL, NULL,
                                            RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_NOFRAME);
}
