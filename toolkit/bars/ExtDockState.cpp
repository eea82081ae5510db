// The bar arrangement of a frame kept between runs: one stream in the
// platform's archive encoding (fixed bars in the platform's dock-state
// layout plus their row records, resizable bars as a tree of records),
// stored in the registry by the toolkit's registry archiver.
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtPlacement.h"
#include "toolkit/core/ExtRegistry.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace ExtBarImpl;

namespace {

// Highest compatibility number the loader accepts. InternalDockStateSite::Serialize compares it
// with the second version number of the stream: 0x208 still loads, 0x209 throws an archive
// exception before any bar data is read.
const DWORD VERSION_COMPATIBLE_MAX = 0x208;

// These write helpers and the read helpers below are mirror images: the member order and the
// 32-bit LONG width are the stream format, so a change in one needs the same change in its
// partner.
void WritePoint(CArchive& ar, POINT pt)
{
    ar << (LONG)pt.x << (LONG)pt.y;
}
void WriteSize(CArchive& ar, SIZE s)
{
    ar << (LONG)s.cx << (LONG)s.cy;
}
void WriteRect(CArchive& ar, const RECT& rc)
{
    ar << (LONG)rc.left << (LONG)rc.top << (LONG)rc.right << (LONG)rc.bottom;
}
// Reads into locals first, so an archive exception between the two numbers leaves the caller's
// point untouched.
void ReadPoint(CArchive& ar, POINT& pt)
{
    LONG x, y;
    ar >> x >> y;
    pt.x = x;
    pt.y = y;
}
void ReadSize(CArchive& ar, SIZE& s)
{
    LONG cx, cy;
    ar >> cx >> cy;
    s.cx = cx;
    s.cy = cy;
}
void ReadRect(CArchive& ar, RECT& rc)
{
    // Left, top, right, bottom, in the order WriteRect puts them out.
    LONG l, t, r, b;
    ar >> l >> t >> r >> b;
    ::SetRect(&rc, l, t, r, b);
}

// Decides which half of the state a bar belongs to: fixed bars go into the dock-state entries, the
// others into the record tree. A platform bar that is no toolkit bar counts as fixed. So does a
// null pointer, because the downcast then gives null too, which is why callers test for null
// first.
bool IsFixedBar(CControlBar* p)
{
    CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
    return pExt == NULL || pExt->IsFixedMode() || pExt->IsFixedDockStyle();
}

// Looks a bar up by control id and gives the first match in list order. Bars without a window are
// passed over, and dock bars never match, so an id taken from the stream cannot make a dock bar be
// treated as a bar to dock.
CControlBar* FindFrameBar(CFrameWnd* pFrame, UINT nID)
{
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
        CControlBar* p = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (p->m_hWnd != NULL && (UINT)p->GetDlgCtrlID() == nID && !p->IsKindOf(RUNTIME_CLASS(CDockBar)))
            return p;
    }
    return NULL;
}

// The fixed bar of the frame whose place a dock bar keeps under its id.
CControlBar* KeptPlaceBar(CFrameWnd* pFrame, const void* pEntry)
{
    // A kept place is the bar's control id stored in the pointer slot of the array, not an
    // address, so it must pass IsPlaceHolder and be turned back into an id before use. It must
    // never be dereferenced.
    if (pFrame == NULL || !CDockBar::IsPlaceHolder(pEntry))
        return NULL;
    CControlBar* p = FindFrameBar(pFrame, (UINT)(UINT_PTR)pEntry);
    // Null when the bar no longer exists or has become resizable; such a place is then ignored by
    // the callers.
    return p != NULL && IsFixedBar(p) ? p : NULL;
}

// Keeps a place for the bar nID at the end of the dock bar, in a new row
// with bRowBreak, else in the last row.
void AppendKeptPlace(CExtDockBar* pDockBar, UINT nID, bool bRowBreak)
{
    // In the dock bar's array a NULL entry separates rows. With [NULL, A, NULL] and a row break
    // the result is [NULL, A, NULL, id, NULL]; without one the id goes in before the closing NULL
    // and shares A's row: [NULL, A, id, NULL].
    CPtrArray& a = pDockBar->m_arrBars;
    if (a.GetSize() == 0 || a[a.GetSize() - 1] != NULL)
        a.Add(NULL);
    // Index of the closing NULL, which stays last in both cases since the insertions happen in
    // front of it.
    INT_PTR n = a.GetSize() - 1;
    if (bRowBreak && n > 0 && a[n - 1] != NULL)
        a.InsertAt(n++, (void*)NULL);
    a.InsertAt(n, (void*)(UINT_PTR)nID);
}

// A rectangle wholly off every monitor comes onto the nearest work area.
CRect OntoMonitor(CRect rc)
{
    // A rectangle that touches a monitor, even partly, is returned unchanged; only one that meets
    // none is moved.
    if (::MonitorFromRect(&rc, MONITOR_DEFAULTTONULL) != NULL)
        return rc;
    return CRect(CExtPaintManager::AlignRectToMonitor(rc, true, true));
}

// Keeps a place for a floating fixed bar while a state is applied; kept
// notes it, to be settled once every bar has its place.
void KeepPlace(CFrameWnd* pFrame, CExtDockBar* pDockBar, UINT nBarID, bool bRowBreak,
               std::vector<std::pair<HWND, UINT>>& kept)
{
    // An id that names no fixed bar of the frame leaves no place, so the array gets no entry that
    // nothing could ever fill.
    if (KeptPlaceBar(pFrame, (void*)(UINT_PTR)nBarID) == NULL)
        return;
    AppendKeptPlace(pDockBar, nBarID, bRowBreak);
    // The dock bar is noted by window handle, not by pointer, so SettleKeptPlaces can find out
    // whether it still exists.
    kept.push_back(std::make_pair(pDockBar->m_hWnd, nBarID));
}

// Once every bar has its place: a kept place stays only for a bar that
// floats, and is then its only one (floating a bar while the state was
// applied may have left another).
void SettleKeptPlaces(CFrameWnd* pFrame, const std::vector<std::pair<HWND, UINT>>& kept)
{
    for (const auto& k : kept) {
        // The lookup by handle gives null when the dock bar has been destroyed since KeepPlace
        // ran; its places went with it.
        CExtDockBar* pKeeper = DYNAMIC_DOWNCAST(CExtDockBar, CWnd::FromHandlePermanent(k.first));
        if (pKeeper == NULL)
            continue;
        void* pPlace = (void*)(UINT_PTR)k.second;
        CControlBar* pBar = KeptPlaceBar(pFrame, pPlace);
        // The bar ended up docked or is gone, so the place noted for it has no purpose and is
        // taken out of its keeper.
        if (pBar == NULL || !pBar->IsFloating()) {
            pKeeper->RemovePlaceHolder(static_cast<CControlBar*>(pPlace), false);
            continue;
        }
        // The keeper holds the place at the stored position, so it is skipped here. In the other
        // dock bars the removal repeats until it reports that nothing was removed, since one dock
        // bar may hold the same id more than once.
        for (CExtDockBar* pDock : CExtDockBar::FrameDockBars(pFrame)) {
            bool bMore = pDock != pKeeper;
            while (bMore)
                bMore = pDock->RemovePlaceHolder(static_cast<CControlBar*>(pPlace), false);
        }
    }
}

// Docks a bar into a dock bar at the end; without a row break it joins the
// last row.
void DockIntoRow(CExtDockBar* pDockBar, CControlBar* pBar, bool bRowBreak, const RECT& rcBar)
{
    // The layout stays locked while the array and the window rectangle are changed in separate
    // steps. The earlier lock state is put back at the end, so a caller that already holds the
    // lock keeps it.
    bool bOld = pDockBar->LockLayout(true);
    pDockBar->DockControlBar(pBar, NULL, false, true);
    // Docking at the end puts the bar in a row of its own. Without a row break the separator
    // before it is removed: with the bar found at 3 in [NULL, A, NULL, B, NULL], entry 2 goes and
    // [NULL, A, B, NULL] puts B beside A. A bar at index 1 keeps the leading NULL, which the array
    // must start with.
    int n = pDockBar->FindBar(pBar);
    if (!bRowBreak && n > 1 && pDockBar->m_arrBars[n - 1] == NULL && n - 1 > 0)
        pDockBar->m_arrBars.RemoveAt(n - 1);
    // The track bit is set just for the move below and taken off straight after, so it must not
    // outlive this call.
    if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar))
        pExt->m_nTrackFlags |= 0x20;
    pBar->SetWindowPos(NULL, rcBar.left, rcBar.top, rcBar.right - rcBar.left, rcBar.bottom - rcBar.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar))
        pExt->m_nTrackFlags &= (BYTE)~0x20;
    pDockBar->LockLayout(bOld);
}

// The platform's array holds untyped pointers; every entry put into it here is a CControlBarInfo,
// which makes the cast valid.
CControlBarInfo* BarInfo(const CDockState& state, INT_PTR i)
{
    return static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Dock-state records

void CExtControlBar::OuterItemData_t::Serialize(CArchive& ar)
{
    // One item of a toolkit bar in the fixed part. The two branches must read and write the same
    // fields in the same order and width, as the stream carries no field names or lengths.
    if (ar.IsStoring()) {
        ar << dwFlags << nBarID;
        WritePoint(ar, ptFloating);
        WriteSize(ar, sizeHorz);
        WriteSize(ar, sizeVert);
        WriteSize(ar, sizeFloat);
        // The row-position record: an empty marker, then the fields of a
        // record that is not empty.
        ar << (DWORD)(rowPos.IsEmpty() ? 1 : 0);
        if (!rowPos.IsEmpty()) {
            ar << (DWORD)rowPos.m_nOrder;
            WriteRect(ar, rowPos.m_rc);
            ar << (LONG)rowPos.m_nWidth << (LONG)rowPos.m_nHeight << rowPos.m_dwFlags;
        }
        return;
    }
    ar >> dwFlags >> nBarID;
    // Only the two bits that capture sets are kept: 1 for a floating bar and 2 for a visible one.
    // Other bits in a stream are dropped.
    dwFlags &= 3;
    ReadPoint(ar, ptFloating);
    ReadSize(ar, sizeHorz);
    ReadSize(ar, sizeVert);
    ReadSize(ar, sizeFloat);
    // Starts as empty; with a nonzero marker no position fields follow and rowPos keeps the values
    // it was constructed with.
    DWORD dwEmpty = 1;
    ar >> dwEmpty;
    if (dwEmpty == 0) {
        DWORD dwOrder = 0;
        LONG cx = 0, cy = 0;
        ar >> dwOrder;
        ReadRect(ar, rowPos.m_rc);
        ar >> cx >> cy >> rowPos.m_dwFlags;
        rowPos.m_nOrder = (int)dwOrder;
        rowPos.m_nWidth = cx;
        rowPos.m_nHeight = cy;
    }
}

// One resizable bar, or a container with its bars as children. A record is filled by
// CaptureFromBar or by loading, and is then applied in three passes over the tree: RestoreDocking
// finds or makes the bar and notes its window in hApplied, and RestoreMetrics and RestoreFinal go
// by that handle. A record whose bar could not be restored keeps a null handle and is skipped by
// the later passes.
class CExtControlBar::InternalDockStateBar : public CObject
{
public:
    // The low four bits hold the kind as a number and are compared through KIND_MASK; the bits
    // above are independent flags. A visible container that starts a new row has 0x02 + 0x10 +
    // 0x40 = 0x52.
    enum
    {
        KIND_MASK = 0x0F,
        KIND_SIMPLE = 1,
        KIND_CONTAINER = 2,
        VISIBLE = 0x10,
        FLOATING_CONTAINER = 0x20,
        ROW_BREAK = 0x40,
        CHILD = 0x80
    };
    DWORD nBarID = AFX_IDW_DOCKBAR_FLOAT;
    // The id of the dock bar the bar stood in; the floating dock bar's id stands for a bar that is
    // in none.
    DWORD nDockBarID = AFX_IDW_DOCKBAR_FLOAT;
    // Number of the dock bar's circle, used together with nDockBarID to find the dock bar again; 0
    // for a floating bar.
    DWORD nCircle = 0;
    DWORD nMRUWidth = 50;
    DWORD dwBarStyle = 0;
    DWORD dwFlags = 0;
    DWORD dwMRUFloatStyle = 0;
    POINT ptFloating = {0, 0};
    POINT ptMRUFloating = {0, 0};
    RECT rcMRUDock = {0, 0, 0, 0};
    RECT rcFloatingFrame = {0, 0, 200, 200};
    DWORD dwFloatingFrameStyle = WS_CHILD;
    DWORD nHiddenExtent = 0;
    // Place of the bar in client coordinates of its dock bar, which is how DockIntoRow uses it.
    RECT rcBar = {0, 0, 200, 200};
    SIZE sizeHorz = {200, 200}, sizeVert = {200, 200}, sizeFloat = {200, 200};
    // Owned by this record and kept in row order. The order matters, since restoring docks them
    // one after another at the end of the nested dock bar.
    std::vector<std::unique_ptr<InternalDockStateBar>> children;
    // Window of the bar the record was restored to (not stored); a window,
    // as a container left with one bar dissolves and is deleted.
    HWND hApplied = nullptr;

    // The children follow their parent's fields, so the tree is stored depth first. The order of
    // the fields is the format, and both branches have to stay in step.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << nBarID << nDockBarID << nCircle << nMRUWidth << dwBarStyle << dwFlags << dwMRUFloatStyle;
            WritePoint(ar, ptFloating);
            WritePoint(ar, ptMRUFloating);
            WriteRect(ar, rcMRUDock);
            WriteRect(ar, rcFloatingFrame);
            ar << dwFloatingFrameStyle << nHiddenExtent;
            WriteRect(ar, rcBar);
            WriteSize(ar, sizeHorz);
            WriteSize(ar, sizeVert);
            WriteSize(ar, sizeFloat);
            SerializeList(ar, children);
            return;
        }
        // A record that is loaded into twice must not keep the children of the first load, because
        // SerializeList only appends.
        Clear();
        ar >> nBarID >> nDockBarID >> nCircle >> nMRUWidth >> dwBarStyle >> dwFlags >> dwMRUFloatStyle;
        ReadPoint(ar, ptFloating);
        ReadPoint(ar, ptMRUFloating);
        ReadRect(ar, rcMRUDock);
        ReadRect(ar, rcFloatingFrame);
        ar >> dwFloatingFrameStyle >> nHiddenExtent;
        ReadRect(ar, rcBar);
        ReadSize(ar, sizeHorz);
        ReadSize(ar, sizeVert);
        ReadSize(ar, sizeFloat);
        SerializeList(ar, children);
    }
    // A list of records: its count, then each record. A count that cannot be in
    // the stream is damage, not a request to allocate.
    static void SerializeList(CArchive& ar, std::vector<std::unique_ptr<InternalDockStateBar>>& v)
    {
        if (ar.IsStoring()) {
            ar << (DWORD)v.size();
            for (auto& r : v)
                r->Serialize(ar);
            return;
        }
        // Each pass reads one complete record with its own children before the next begins, so any
        // difference in a record's fields would shift everything that follows it.
        DWORD nCount = 0;
        ar >> nCount;
        if (nCount > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::genericException);
        for (DWORD i = 0; i < nCount; ++i) {
            // The record joins the list before it is read, so it has an owner if the archive
            // throws halfway through.
            v.push_back(std::make_unique<InternalDockStateBar>());
            v.back()->Serialize(ar);
        }
    }
    InternalDockStateBar() = default;

    // Drops the children and takes the defaults again.
    void Clear()
    {
        // The same values as the member initializers above; a changed default has to be changed in
        // both places.
        children.clear();
        nBarID = nDockBarID = AFX_IDW_DOCKBAR_FLOAT;
        nCircle = 0;
        nMRUWidth = 50;
        dwBarStyle = dwFlags = dwMRUFloatStyle = 0;
        ptFloating = ptMRUFloating = CPoint(0, 0);
        rcMRUDock = CRect(0, 0, 0, 0);
        rcFloatingFrame = CRect(0, 0, 200, 200);
        dwFloatingFrameStyle = WS_CHILD;
        nHiddenExtent = 0;
        rcBar = CRect(0, 0, 200, 200);
        sizeHorz = sizeVert = sizeFloat = CSize(200, 200);
        hApplied = nullptr;
    }

    // The bar's values; a record with a parent is a child record.
    void CaptureFromBar(CExtControlBar* pBar, InternalDockStateBar* pParent)
    {
        // Clearing comes first because the flags below are added with OR and the children are
        // appended.
        Clear();
        if (pParent != nullptr)
            dwFlags |= CHILD;
        nBarID = (DWORD)pBar->GetDlgCtrlID();
        CDockBar* pDock = pBar->m_pDockBar;
        nDockBarID = pDock != NULL ? (DWORD)pDock->GetDlgCtrlID() : AFX_IDW_DOCKBAR_FLOAT;
        CExtDockBar* pExtDock = DYNAMIC_DOWNCAST(CExtDockBar, pDock);
        // Only a bar docked in a toolkit dock bar has a circle number; every other case is stored
        // as 0.
        nCircle = (!pBar->IsFloating() && pExtDock != NULL) ? pExtDock->GetCircleNo() : 0;
        if (pBar->IsVisible())
            dwFlags |= VISIBLE;
        nMRUWidth = pBar->m_nMRUWidth;
        ptFloating = pBar->m_ptFloatingAt;
        sizeHorz = pBar->m_sizeHorzDock;
        sizeVert = pBar->m_sizeVertDock;
        sizeFloat = pBar->m_sizeFloating;
        nHiddenExtent = (DWORD)pBar->m_nHiddenExtent;
        // Without a docking context the MRU fields keep their cleared values.
        if (pBar->m_pDockContext != NULL) {
            rcMRUDock = pBar->m_pDockContext->m_rectMRUDockPos;
            dwMRUFloatStyle = pBar->m_pDockContext->m_dwMRUFloatStyle;
            ptMRUFloating = pBar->m_pDockContext->m_ptMRUFloatPos;
        }
        dwBarStyle = pBar->m_dwStyle;
        CRect rc;
        pBar->GetWindowRect(&rc);
        // Turned from screen to dock bar coordinates, so the stored place does not depend on where
        // the frame stands on the screen.
        if (pDock != NULL && pDock->m_hWnd != NULL)
            pDock->ScreenToClient(&rc);
        rcBar = rc;
        CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
        // A plain bar ends here, with no children and no floating frame values.
        if (pDyn == NULL) {
            dwFlags |= KIND_SIMPLE;
            return;
        }
        dwFlags |= KIND_CONTAINER;
        if (pDyn->m_pNestedDockBar != NULL) {
            // A NULL entry only notes a pending break, which the next recorded bar takes. From
            // [NULL, A, B, NULL, C, NULL] come A and B without ROW_BREAK and C with it. The walk
            // starts at 1 because entry 0 is the leading separator.
            bool bBreak = false;
            const CPtrArray& a = pDyn->m_pNestedDockBar->m_arrBars;
            for (INT_PTR i = 1; i < a.GetSize(); ++i) {
                if (a[i] == NULL) {
                    bBreak = true;
                    continue;
                }
                // Only the bars docked in it: a place it keeps is no bar.
                if (CDockBar::IsPlaceHolder(a[i]))
                    continue;
                CExtControlBar* pChild = DYNAMIC_DOWNCAST(CExtControlBar, pDyn->m_pNestedDockBar->GetDockedBar(i));
                if (pChild == NULL)
                    continue;
                auto rec = std::make_unique<InternalDockStateBar>();
                rec->CaptureFromBar(pChild, this);
                // The first child never gets the flag, even when an entry that was passed over
                // stood in a row before it: there is no recorded row to break from.
                if (bBreak && children.size() > 0)
                    rec->dwFlags |= ROW_BREAK;
                bBreak = false;
                children.push_back(std::move(rec));
            }
        }
        // Just a container that floats keeps the frame's screen rectangle and style, from which
        // RestoreContainer builds the frame again.
        if (pBar->IsFloating() && pBar->GetParentFrame() != NULL) {
            dwFlags |= FLOATING_CONTAINER;
            CRect rcFrame;
            pBar->GetParentFrame()->GetWindowRect(&rcFrame);
            rcFloatingFrame = rcFrame;
            dwFloatingFrameStyle = pBar->GetParentFrame()->GetStyle();
        }
    }

    // The stored values back into the bar; the bar style only once, when the
    // bar has just been docked where the record says.
    void TakeStoredValues(CExtControlBar* pBar, bool bBarStyle) const
    {
        // Only the CBRS_ALL bits of the stored style go into the bar. The later passes call this
        // with false and leave the style as it is by then.
        if (bBarStyle)
            pBar->m_dwStyle = dwBarStyle & CBRS_ALL;
        pBar->m_ptFloatingAt = ptFloating;
        pBar->m_sizeHorzDock = sizeHorz;
        pBar->m_sizeVertDock = sizeVert;
        pBar->m_sizeFloating = sizeFloat;
        pBar->m_nHiddenExtent = (int)nHiddenExtent;
        pBar->m_nMRUWidth = nMRUWidth;
        // Written only when the bar has a docking context; a bar without one has nowhere to keep
        // these values.
        if (pBar->m_pDockContext != NULL) {
            pBar->m_pDockContext->m_rectMRUDockPos = rcMRUDock;
            pBar->m_pDockContext->m_dwMRUFloatStyle = dwMRUFloatStyle;
            pBar->m_pDockContext->m_ptMRUFloatPos = ptMRUFloating;
        }
    }

    // The nested dock bar of the container the record was restored to.
    CExtDockBar* NestedDockBar() const
    {
        // Goes through the window handle, so it gives null, not a dangling pointer, once the
        // container has been destroyed. It also gives null before RestoreContainer has set
        // hApplied.
        CExtDynControlBar* pDyn =
            hApplied != nullptr ? DYNAMIC_DOWNCAST(CExtDynControlBar, CWnd::FromHandlePermanent(hApplied)) : NULL;
        return pDyn != NULL ? pDyn->m_pNestedDockBar : NULL;
    }

    // Docks the bar of the record where the record says: a child record into
    // the nested dock bar of its parent's container, any other into the dock
    // bar and circle it names, or floating. Answers the bar (null when the
    // frame has no such bar).
    CExtControlBar* RestoreDocking(CFrameWnd* pFrame, InternalDockStateBar* pParent)
    {
        // Null for a top-level record. For a child it is the nested dock bar of the container just
        // made, which takes precedence over the dock bar named in the child's own record.
        CExtDockBar* pInto = pParent != nullptr ? pParent->NestedDockBar() : NULL;
        if ((dwFlags & KIND_MASK) == KIND_CONTAINER)
            return RestoreContainer(pFrame, pInto);
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, FindFrameBar(pFrame, nBarID));
        // The id may by now belong to a fixed bar or a container, and neither may be handled by a
        // simple record.
        if (pBar == NULL || IsFixedBar(pBar) || pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
            return NULL;
        const bool bRowBreak = (dwFlags & ROW_BREAK) != 0;
        if (pInto != NULL) {
            DockIntoRow(pInto, pBar, bRowBreak, rcBar);
        } else if (nDockBarID == AFX_IDW_DOCKBAR_FLOAT) {
            // Streams of earlier builds kept a bar floating alone as a record;
            // it floats again instead of being lost.
            CRect rc(CPoint(ptFloating), sizeFloat);
            rc = OntoMonitor(rc);
            // ApplyToFrame runs this pass with the frame's flag set, and CFrameWnd::RecalcLayout
            // returns at once while it is. The flag is lowered for the floating call and raised
            // again for the records that follow.
            pFrame->m_bInRecalcLayout = FALSE;
            pBar->FloatControlBar(rc.left, rc.top, CBRS_ALIGN_TOP);
            pFrame->m_bInRecalcLayout = TRUE;
        } else {
            // If no dock bar is found, the bar is left as it is and hApplied stays null, so the
            // later passes do not touch it.
            CExtDockBar* pDock = CExtDockBar::FindCircleDockBar(pFrame, nCircle, nDockBarID, true);
            if (pDock == NULL)
                return NULL;
            DockIntoRow(pDock, pBar, bRowBreak, rcBar);
        }
        ShowAndTakeMetrics(pFrame, pBar);
        return pBar;
    }

    // Once docked or floating where the record says: shown or hidden, its
    // floating frame onto a monitor, then the stored values.
    void ShowAndTakeMetrics(CFrameWnd* pFrame, CExtControlBar* pBar)
    {
        pFrame->ShowControlBar(pBar, (dwFlags & VISIBLE) != 0, TRUE);
        // Only a bar in a floating frame of the toolkit takes this branch; for a docked bar there
        // is no frame of its own to move.
        if (CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pBar->GetParentFrame())) {
            CRect rcMini;
            pMini->GetWindowRect(&rcMini);
            const CRect rcOn(CExtPaintManager::AlignRectToMonitor(rcMini, true, true));
            // The frame is moved only when the aligned rectangle differs, so one that already fits
            // on its monitor keeps its place.
            if (rcOn != rcMini)
                pMini->SetWindowPos(NULL, rcOn.left, rcOn.top, rcOn.Width(), rcOn.Height(),
                                    SWP_NOZORDER | SWP_NOACTIVATE);
            pMini->DelayRecalcLayout();
        }
        // Written last, so the stored values win over whatever docking, floating and showing left
        // in the bar.
        TakeStoredValues(pBar, true);
        // From here on the later passes, and the children of a container, find the bar.
        hApplied = pBar->m_hWnd;
    }

    // A bar of the frame named by the record or by one nested in it.
    bool NamesFrameBar(CFrameWnd* pFrame) const
    {
        // Applies the same test as RestoreDocking does for a simple record, so a container counts
        // only if at least one bar under it can really be docked.
        if ((dwFlags & KIND_MASK) != KIND_CONTAINER) {
            CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, FindFrameBar(pFrame, nBarID));
            return pBar != NULL && !IsFixedBar(pBar) && !pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar));
        }
        // Works through any depth: a container that holds only containers without existing bars
        // answers false.
        for (const auto& c : children)
            if (c->NamesFrameBar(pFrame))
                return true;
        return false;
    }

    // A dynamic container made again with the stored id, docked (or floating
    // in a frame of its own) where it stood, holding its bars in the stored
    // rows. A container none of whose bars exists is not made.
    CExtControlBar* RestoreContainer(CFrameWnd* pFrame, CExtDockBar* pInto)
    {
        // Tested before anything is created, so no container appears for bars the application no
        // longer has.
        if (!NamesFrameBar(pFrame))
            return NULL;
        CExtDynControlBar* pDyn = new CExtDynControlBar;
        // The stored sizes are set before the window is created and docked, so those steps already
        // work with them.
        pDyn->m_sizeHorzDock = sizeHorz;
        pDyn->m_sizeVertDock = sizeVert;
        pDyn->m_sizeFloating = sizeFloat;
        if (!pDyn->Create(NULL, pFrame, nBarID, WS_CHILD | CBRS_BORDER_ANY | CBRS_TOOLTIPS))
            return NULL; // the auto-deleting container is gone with its failed creation
        pDyn->EnableDocking(CBRS_ALIGN_ANY);
        pDyn->m_pDockSite = pFrame;
        pDyn->SetOwner(pFrame);
        const bool bRowBreak = (dwFlags & ROW_BREAK) != 0;
        bool bPlaced = false;
        // There are three ways to place the container: in a floating frame of its own, but only
        // when it has no parent container; in the parent's nested dock bar; or in the dock bar and
        // circle the record names. If none succeeds, bPlaced stays false and the container is
        // destroyed below.
        if ((dwFlags & FLOATING_CONTAINER) != 0 && pInto == NULL) {
            CExtMiniDockFrameWnd* pMini = NULL;
            // A frame that cannot be created leaves pMini null. This container is then given up,
            // while the restoring of the other records goes on.
            try {
                pMini = pDyn->CreateFloatingFrame(dwFloatingFrameStyle);
            } catch (CException* e) {
                e->Delete();
            }
            if (pMini != NULL) {
                // Placed where it stood; the frame does not snap to the bars.
                pMini->ModifyStyle(FWS_SNAPTOBARS, 0);
                CRect rc = OntoMonitor(CRect(rcFloatingFrame));
                pMini->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
                // As in DockIntoRow, the bit is set only around the docking call.
                pDyn->m_nTrackFlags |= 0x20;
                pMini->m_wndDockBar.DockControlBar(pDyn);
                pDyn->m_nTrackFlags &= (BYTE)~0x20;
                pMini->DelayRecalcLayout();
                bPlaced = true;
            }
        } else if (pInto != NULL) {
            DockIntoRow(pInto, pDyn, bRowBreak, rcBar);
            bPlaced = true;
        } else if (CExtDockBar* pDock = CExtDockBar::FindCircleDockBar(pFrame, nCircle, nDockBarID, true)) {
            DockIntoRow(pDock, pDyn, bRowBreak, rcBar);
            bPlaced = true;
        }
        // Without a place or a nested dock bar the container could not hold its children, so it is
        // destroyed and the children are not restored either.
        if (!bPlaced || pDyn->m_pNestedDockBar == NULL) {
            pDyn->DestroyWindow();
            return NULL;
        }
        // Must be set before the loop: each child reaches its target through NestedDockBar of this
        // record, which reads hApplied.
        hApplied = pDyn->m_hWnd;
        for (auto& c : children)
            c->RestoreDocking(pFrame, this);
        // Comes after the children are in, so the container is shown and takes its stored sizes
        // with its rows already built.
        ShowAndTakeMetrics(pFrame, pDyn);
        return pDyn;
    }

    // The stored metrics again, once the fixed bars have their places.
    void RestoreMetrics(CFrameWnd* pFrame, InternalDockStateBar* /*pParent*/)
    {
        // The bar is looked up again because a container may have been destroyed since it was
        // restored. The children are visited in any case, as their bars can outlive it.
        if (hApplied != nullptr)
            if (CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(hApplied)))
                TakeStoredValues(pBar, false);
        for (auto& c : children)
            c->RestoreMetrics(pFrame, this);
    }

    // Last pass, run after the frame has been laid out. It writes the stored values once more,
    // since that layout may have changed them, and then lays out the floating frames, which the
    // layout of the main frame does not cover.
    void RestoreFinal(CFrameWnd* pFrame, InternalDockStateBar* /*pParent*/)
    {
        CExtControlBar* pBar =
            hApplied != nullptr ? DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(hApplied)) : NULL;
        if (pBar != NULL) {
            TakeStoredValues(pBar, false);
            if (pBar->IsFloating())
                if (CFrameWnd* pMini = static_cast<CFrameWnd*>(pBar->GetParentFrame()))
                    if (pMini != pFrame)
                        pMini->RecalcLayout();
            // A floating container also has its non-client area redrawn and its child window
            // placed again, now that its frame has its final size.
            if ((dwFlags & FLOATING_CONTAINER) != 0) {
                pBar->RedrawNcArea();
                pBar->RepositionChildWindow();
            }
        }
        for (auto& c : children)
            c->RestoreFinal(pFrame, this);
    }
};

// The whole arrangement of one frame in memory. Saving calls CaptureFromFrame and then Serialize;
// loading calls Serialize and then ApplyToFrame. Between the two calls the object owns everything
// it read or captured, and it is not tied to the archive any more.
class CExtControlBar::InternalDockStateSite : public CObject
{
public:
    InternalDockStateSite(CFrameWnd* pFrame, bool bFixed, bool bResizable)
        : m_pFrame(pFrame), m_nOptions((bResizable ? 2u : 0u) | (bFixed ? 1u : 0u))
    {
        memset(&m_wp, 0, sizeof(m_wp));
        m_wp.length = sizeof(m_wp);
    }

    void CaptureFromFrame()
    {
        // Clearing zeroes the placement too, so it has to come before GetWindowPlacement below.
        Clear();
        // Empty circles are dropped before the bars are walked, so that they do not count in the
        // circle numbers written to the records.
        CExtDockBar::RemoveEmptyCircles(m_pFrame);
        // The placement is that of the top-level window, which is not the frame itself when the
        // frame sits inside another window.
        CWnd* pTop = GetNonChildAncestor(m_pFrame);
        ::GetWindowPlacement(pTop->m_hWnd, &m_wp);
        m_wp.length = sizeof(m_wp);
        for (POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CControlBar* p = static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(pos));
            // Without resizable bars the walk records nothing, and m_records stays empty.
            if ((m_nOptions & 2) == 0)
                continue;
            // A bar that floats alone is kept by its outer item.
            if (p->IsFloating() && !p->IsKindOf(RUNTIME_CLASS(CDockBar))
                && p->IsKindOf(RUNTIME_CLASS(CExtDynControlBar))) {
                AppendFloatingContainer(static_cast<CExtDynControlBar*>(p));
                continue;
            }
            CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, p);
            // Circle 0 belongs to the fixed part and is captured at the end. A CExtDockDynBar is
            // left out because bars inside a container are recorded as children of that container.
            if (pDock != NULL && !pDock->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)) && pDock->GetCircleNo() > 0)
                AppendDockBarRow(pDock);
        }
        CExtControlBar::CaptureFixedBarsState(m_pFrame, m_state, m_items);
    }

    // The container hosted by a floating frame of its own.
    void AppendFloatingContainer(CExtDynControlBar* pDyn)
    {
        auto rec = std::make_unique<InternalDockStateBar>();
        // No parent, so the record is a top-level one and is not marked as a child.
        rec->CaptureFromBar(pDyn, nullptr);
        m_records.push_back(std::move(rec));
    }

    // The resizable bars of an inner circle's dock bar, row by row.
    void AppendDockBarRow(CExtDockBar* pDock)
    {
        // The break stays pending across entries that are passed over: in [NULL, A, NULL, F, B,
        // NULL] with F a fixed bar, B still gets ROW_BREAK and starts a new row when restored.
        bool bBreak = false;
        for (INT_PTR i = 1; i < pDock->m_arrBars.GetSize(); ++i) {
            if (pDock->m_arrBars[i] == NULL) {
                bBreak = true;
                continue;
            }
            CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, pDock->GetDockedBar(i));
            if (pBar == NULL || IsFixedBar(pBar))
                continue;
            auto rec = std::make_unique<InternalDockStateBar>();
            rec->CaptureFromBar(pBar, nullptr);
            if (bBreak)
                rec->dwFlags |= InternalDockStateBar::ROW_BREAK;
            bBreak = false;
            m_records.push_back(std::move(rec));
        }
    }

    ~InternalDockStateSite() override { Clear(); }

    // Empties the records; the placement is zeroed.
    void Clear()
    {
        memset(&m_wp, 0, sizeof(m_wp));
        m_wp.length = sizeof(m_wp);
        // Deletes the entries as well; the platform's dock state owns the CControlBarInfo objects
        // in its array.
        m_state.Clear();
        m_items.RemoveAll();
        m_records.clear();
    }

    // The stream holds, in order: header text, two version numbers, three reserved numbers, the
    // placement as text, the dock-state version with screen size and entries, the outer items, and
    // the record tree if resizable bars are selected. Nothing marks where a part begins, so both
    // branches have to keep this order exactly.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            CString strHeader;
            strHeader.Format(_T("Lumbra (v. %s) control bar state"), (LPCTSTR)GetToolkitVersionString());
            ar << strHeader;
            ar << GetToolkitVersion(false) << GetToolkitVersion(true) << (DWORD)0 << (DWORD)0 << (DWORD)0;
            CString strPlacement;
            // Six decimal numbers: left, top, right, bottom, show command, flags. A normal window
            // from (100, 50) to (900, 650) gives "100,50,900,650,1,0".
            strPlacement.Format(_T("%d,%d,%d,%d,%d,%d"), (int)m_wp.rcNormalPosition.left,
                                (int)m_wp.rcNormalPosition.top, (int)m_wp.rcNormalPosition.right,
                                (int)m_wp.rcNormalPosition.bottom, (int)m_wp.showCmd, (int)m_wp.flags);
            ar << strPlacement;
            // Version 2 of the dock-state layout tells the loader that the screen size and the MRU
            // fields of each entry are present.
            ar << (DWORD)2;
            // Saved so that a load on a screen of another size can scale the positions.
            WriteSize(ar, CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
            ar << (WORD)m_state.m_arrBarInfo.GetSize();
            for (INT_PTR i = 0; i < m_state.m_arrBarInfo.GetSize(); ++i) {
                const CControlBarInfo& e = *BarInfo(m_state, i);
                ar << (DWORD)e.m_nBarID << (DWORD)(e.m_bVisible ? 1 : 0) << (DWORD)(e.m_bFloating ? 1 : 0)
                   << (DWORD)(e.m_bHorz ? 1 : 0);
                WritePoint(ar, e.m_pointPos);
                ar << (DWORD)e.m_nMRUWidth << (DWORD)(e.m_bDocking ? 1 : 0);
                // The docking fields are present only after a nonzero docking mark; the loader
                // tests the same mark before reading them.
                if (e.m_bDocking) {
                    ar << (DWORD)e.m_uMRUDockID;
                    WriteRect(ar, e.m_rectMRUDockPos);
                    ar << e.m_dwMRUFloatStyle;
                    WritePoint(ar, e.m_ptMRUFloatPos);
                }
                // The ids of a dock bar entry in row order, with 0 standing for a row break.
                // Entries of ordinary bars have a count of 0.
                ar << (WORD)e.m_arrBarID.GetSize();
                for (INT_PTR k = 0; k < e.m_arrBarID.GetSize(); ++k)
                    ar << e.m_arrBarID[k];
            }
            ar << (DWORD)m_items.GetSize();
            for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
                m_items[i].Serialize(ar);
            // The record tree exists in the stream only when resizable bars were selected.
            // SerializeBarState therefore refuses a stream saved with other options before this
            // code reads it.
            if ((m_nOptions & 2) != 0)
                InternalDockStateBar::SerializeList(ar, m_records);
            return;
        }
        Clear();
        CString strHeader;
        ar >> strHeader; // not checked
        DWORD dwVersion = 0, dwCompatible = 0, dwReserved = 0;
        ar >> dwVersion >> dwCompatible;
        // A stream whose compatibility number is too high is given up here, before its contents
        // are interpreted.
        if (dwCompatible > VERSION_COMPATIBLE_MAX)
            AfxThrowArchiveException(CArchiveException::genericException);
        ar >> dwReserved >> dwReserved >> dwReserved;
        CString strPlacement;
        ar >> strPlacement;
        int v[6] = {};
        // All six numbers must be there; a shorter or unreadable text ends the load with an
        // exception.
        if (_stscanf(strPlacement, _T("%d,%d,%d,%d,%d,%d"), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) {
            memset(&m_wp, 0, sizeof(m_wp));
            m_wp.length = sizeof(m_wp);
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        ::SetRect(&m_wp.rcNormalPosition, v[0], v[1], v[2], v[3]);
        m_wp.showCmd = (UINT)v[4];
        m_wp.flags = (UINT)v[5];
        DWORD dwDockVersion = 0;
        ar >> dwDockVersion;
        // An older layout has no screen size. The current one stands in for it, so the comparison
        // further down finds no difference and nothing is scaled.
        SIZE sizeScreen = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        if (dwDockVersion > 1)
            ReadSize(ar, sizeScreen);
        WORD nEntries = 0;
        ar >> nEntries;
        for (WORD i = 0; i < nEntries; ++i) {
            // The entry is handed to m_state before its fields are read; if the archive throws
            // partway, Clear still deletes it.
            CControlBarInfo* pInfo = new CControlBarInfo;
            m_state.m_arrBarInfo.Add(pInfo);
            CControlBarInfo& e = *pInfo;
            DWORD dwID = 0, dwVisible = 0, dwFloating = 0, dwHorz = 0;
            ar >> dwID >> dwVisible >> dwFloating >> dwHorz;
            e.m_nBarID = dwID;
            e.m_bVisible = dwVisible != 0;
            e.m_bFloating = dwFloating != 0;
            e.m_bHorz = dwHorz != 0;
            ReadPoint(ar, e.m_pointPos);
            // Entries of an older layout carry no MRU values and keep the defaults of a new
            // CControlBarInfo.
            if (dwDockVersion > 1) {
                DWORD dwMRUWidth = 0, dwDocking = 0;
                ar >> dwMRUWidth >> dwDocking;
                e.m_nMRUWidth = dwMRUWidth;
                e.m_bDocking = dwDocking != 0;
                if (e.m_bDocking) {
                    DWORD dwDockID = 0;
                    ar >> dwDockID;
                    e.m_uMRUDockID = dwDockID;
                    ReadRect(ar, e.m_rectMRUDockPos);
                    ar >> e.m_dwMRUFloatStyle;
                    ReadPoint(ar, e.m_ptMRUFloatPos);
                }
            }
            WORD nIDs = 0;
            ar >> nIDs;
            for (WORD k = 0; k < nIDs; ++k) {
                DWORD id = 0;
                ar >> id;
                e.m_arrBarID.Add(id);
            }
            // Positions and rectangles follow the screen size of the save.
            int cxNow = ::GetSystemMetrics(SM_CXSCREEN), cyNow = ::GetSystemMetrics(SM_CYSCREEN);
            // Scaling applies just when a usable saved size differs from the present one; the test
            // for positive values also rules out a division by zero. A point (960, 540) saved on
            // 1920 x 1080 becomes (640, 360) on 1280 x 720. The rectangle is scaled by its two
            // corners, so its size changes in the same ratio.
            if (sizeScreen.cx > 0 && sizeScreen.cy > 0 && (sizeScreen.cx != cxNow || sizeScreen.cy != cyNow)) {
                auto scale = [&](POINT& pt) {
                    pt.x = MulDiv(pt.x, cxNow, sizeScreen.cx);
                    pt.y = MulDiv(pt.y, cyNow, sizeScreen.cy);
                };
                scale(e.m_pointPos);
                scale(e.m_ptMRUFloatPos);
                scale(e.m_rectMRUDockPos.TopLeft());
                scale(e.m_rectMRUDockPos.BottomRight());
            }
        }
        // The positions have been converted by now, so the state is marked with the present screen
        // size.
        m_state.m_sizeScreen = CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        DWORD nItems = 0;
        ar >> nItems;
        // A count of 65535 is still read; a larger one cannot come from a real frame and ends the
        // load before any item is read.
        if (nItems > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::genericException);
        for (DWORD i = 0; i < nItems; ++i) {
            // A new item for each pass, so an item stored with an empty row position does not
            // inherit the one before it.
            OuterItemData_t it;
            it.Serialize(ar);
            m_items.Add(it);
        }
        // Must agree with the storing branch: these records are the last part of the stream and
        // are left out when resizable bars are not selected.
        if ((m_nOptions & 2) != 0)
            InternalDockStateBar::SerializeList(ar, m_records);
    }

    // The order of the steps matters. Bars are first parked and taken out of their rows, then the
    // resizable ones are docked, then the fixed ones, and only then is the frame laid out. The
    // stored metrics are written again after the fixed bars and after the layout, as both steps
    // can alter them.
    void ApplyToFrame(bool bApplyPlacement)
    {
        if (bApplyPlacement) {
            CRect rc(m_wp.rcNormalPosition);
            UINT s = m_wp.showCmd;
            // For these show commands the normal rectangle is not used; the window gets the work
            // area of the monitor nearest to it instead.
            if (s == SW_HIDE || s == SW_SHOWMINIMIZED || s == SW_SHOWMAXIMIZED || s == SW_SHOWMINNOACTIVE || s == 11) {
                MONITORINFO mi = {};
                mi.cbSize = sizeof(mi);
                if (::GetMonitorInfo(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &mi))
                    rc = mi.rcWork;
            }
            CWnd* pTop = GetNonChildAncestor(m_pFrame);
            if (pTop != m_pFrame)
                m_pFrame->SetWindowPos(NULL, 0, 0, rc.Width(), rc.Height(), 0x21E);
            pTop->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), pTop == m_pFrame ? 0x21C : 0x214);
        }
        ParkBars();
        if ((m_nOptions & 2) != 0) {
            // The resizable bars named by the records leave their places first,
            // so that the rows are built again in the stored order.
            std::vector<InternalDockStateBar*> all;
            // Flattened with the children included, so bars inside containers leave their old
            // places just like top-level ones.
            for (auto& r : m_records)
                Collect(r.get(), all);
            for (InternalDockStateBar* r : all) {
                // Containers are made anew; the old ones dissolve as their bars leave.
                if ((r->dwFlags & InternalDockStateBar::KIND_MASK) == InternalDockStateBar::KIND_CONTAINER)
                    continue;
                // The same test as in RestoreDocking: only a bar that will be docked again is
                // taken out of its place here.
                CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, FindFrameBar(m_pFrame, r->nBarID));
                if (pBar == NULL || IsFixedBar(pBar) || pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
                    continue;
                if (CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pBar->m_pDockBar)) {
                    // Removing the bar from the dock bar changes the rows only. The window must
                    // also become a child of the frame, otherwise it would be destroyed together
                    // with the old dock bar.
                    pDock->RemoveControlBar(pBar);
                    ::SetParent(pBar->m_hWnd, m_pFrame->m_hWnd);
                    pDock->OnDynamicLayoutOptimize();
                }
            }
            // While this flag is set, CFrameWnd::RecalcLayout returns at once, so the half-built
            // rows are not laid out after every bar. The old value has to be back before
            // RecalcLayout is called below, or that call would do nothing.
            BOOL bOldInLayout = m_pFrame->m_bInRecalcLayout;
            m_pFrame->m_bInRecalcLayout = TRUE;
            for (auto& r : m_records)
                r->RestoreDocking(m_pFrame, nullptr);
            m_pFrame->m_bInRecalcLayout = bOldInLayout;
        }
        // Runs after the resizable bars are docked. Both options are passed on because the fixed
        // part also holds items of resizable bars that float or stand in an outer dock bar.
        CExtControlBar::ApplyFixedBarsState(m_pFrame, m_state, m_items, (m_nOptions & 1) != 0, (m_nOptions & 2) != 0);
        if ((m_nOptions & 2) != 0)
            for (auto& r : m_records)
                r->RestoreMetrics(m_pFrame, nullptr);
        m_pFrame->RecalcLayout();
        if ((m_nOptions & 2) != 0)
            for (auto& r : m_records)
                r->RestoreFinal(m_pFrame, nullptr);
        RefreshFixedBars();
        // Puts the idle text back into the status bar.
        m_pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    }

    // Before the stored state is applied, the selected bars that it may not
    // name are out of sight: floating ones docked back at their side,
    // resizable ones of the inner circles and containers, and bars never
    // docked; the state shows again the ones it names.
    void ParkBars()
    {
        // Floating bars are only collected during the walk and docked after it: docking one out of
        // its floating frame can remove that frame's dock bar from the very list being walked.
        std::vector<CControlBar*> floating;
        for (POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CControlBar* p = static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(pos));
            // Fixed bars are governed by option bit 1 and resizable ones by bit 2; a bar whose bit
            // is off keeps its present place.
            if (p->m_hWnd == NULL || (m_nOptions & (IsFixedBar(p) ? 1u : 2u)) == 0)
                continue;
            CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
            const bool bContainer = p->IsKindOf(RUNTIME_CLASS(CExtDynControlBar));
            if (pExt != NULL && !bContainer && pExt->IsFloating()
                && DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pExt->GetParentFrame()) != NULL) {
                floating.push_back(p);
                continue;
            }
            // Dock bars themselves, and bars that were never enabled for docking, cannot be
            // parked.
            if (p->IsKindOf(RUNTIME_CLASS(CDockBar)) || p->m_pDockSite == NULL || p->m_pDockContext == NULL)
                continue;
            // Docked once, so the bar has a dock bar to return to, and then hidden until the state
            // names it.
            if (p->m_pDockBar == NULL) {
                m_pFrame->DockControlBar(p);
                m_pFrame->ShowControlBar(p, FALSE, TRUE);
                continue;
            }
            // Only a resizable bar in an inner circle or inside a container is hidden. Docked
            // fixed bars, platform bars, containers and bars in circle 0 stay as they are, and
            // ApplyFixedBarsState sorts out those the state names.
            CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, p->m_pDockBar);
            if (pExt == NULL || bContainer || IsFixedBar(p) || pDock == NULL
                || (pDock->GetCircleNo() == 0 && !pDock->IsKindOf(RUNTIME_CLASS(CExtDockDynBar))))
                continue;
            m_pFrame->ShowControlBar(p, FALSE, TRUE);
        }
        for (CControlBar* p : floating) {
            // The side comes from the bar's alignment bits, tested in the order bottom, left,
            // right; top is what remains. A bar that has several bits set goes to the first side
            // that matches.
            const DWORD dwAlign = p->m_dwStyle & CBRS_ALIGN_ANY;
            const UINT nSide = (dwAlign & CBRS_ALIGN_BOTTOM) != 0  ? AFX_IDW_DOCKBAR_BOTTOM
                               : (dwAlign & CBRS_ALIGN_LEFT) != 0  ? AFX_IDW_DOCKBAR_LEFT
                               : (dwAlign & CBRS_ALIGN_RIGHT) != 0 ? AFX_IDW_DOCKBAR_RIGHT
                                                                   : AFX_IDW_DOCKBAR_TOP;
            // A fixed bar is hidden before it is docked, so it does not flash up at the side; the
            // call after the branch hides both kinds.
            if (IsFixedBar(p)) {
                m_pFrame->ShowControlBar(p, FALSE, TRUE);
                m_pFrame->DockControlBar(p, nSide);
            } else {
                static_cast<CExtControlBar*>(p)->DockControlBarIntoRow(nSide, 1, m_pFrame, false);
            }
            m_pFrame->ShowControlBar(p, FALSE, TRUE);
        }
        // The circles emptied by the moves above are dropped before the layout, so the records
        // start from an arrangement without leftovers.
        CExtDockBar::RemoveEmptyCircles(m_pFrame);
        m_pFrame->RecalcLayout();
    }

    // The fixed-mode bars show their places: the non-client area of each
    // visible one, the floating frame of each that floats.
    void RefreshFixedBars()
    {
        for (POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CExtControlBar* p =
                DYNAMIC_DOWNCAST(CExtControlBar, static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(pos)));
            // Only fixed-mode toolkit bars pass; resizable ones have already been refreshed by
            // RestoreFinal.
            if (p == NULL || p->m_hWnd == NULL || !p->IsFixedMode() || p->IsKindOf(RUNTIME_CLASS(CDockBar))
                || p->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
                continue;
            if (p->IsVisible())
                p->RedrawNcArea();
            if (p->IsFloating())
                p->RecalcParentFrameLayout();
        }
    }

    // Lists a record before its children. The pointers are borrowed from m_records and stay valid
    // as long as that tree is not changed.
    static void Collect(InternalDockStateBar* r, std::vector<InternalDockStateBar*>& all)
    {
        all.push_back(r);
        for (auto& c : r->children)
            Collect(c.get(), all);
    }

    CFrameWnd* m_pFrame;
    // Bit 1 selects the fixed bars, bit 2 the resizable ones; with both the value is 3.
    UINT m_nOptions;
    // The length member is set again after every clearing, as the platform expects it to be filled
    // in.
    WINDOWPLACEMENT m_wp;
    // Entries for fixed bars, for dock bars with their rows, and for resizable bars that float or
    // stand in an outer dock bar.
    CDockState m_state;
    // One item for each toolkit bar that has an entry in m_state, joined to it by the bar id.
    CArray<OuterItemData_t, const OuterItemData_t&> m_items;
    // The top-level records; each owns the records below it.
    std::vector<std::unique_ptr<InternalDockStateBar>> m_records;
};

namespace {

// The placement of the frame's top-level window with the minimized and
// maximized positions dropped and shown as it is now.
void RewritePlacement(CFrameWnd* pFrame)
{
    CWnd* pTop = GetNonChildAncestor(pFrame);
    if (pTop == NULL || pTop->m_hWnd == NULL)
        return;
    // The length has to be set before the call, or GetWindowPlacement may refuse the structure.
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    if (!::GetWindowPlacement(pTop->m_hWnd, &wp))
        return;
    wp.ptMinPosition = CPoint(0, 0);
    wp.ptMaxPosition = CPoint(0, 0);
    // Setting a placement also applies its show command. A visible window is shown without being
    // activated, and a hidden one stays hidden, so rewriting never makes the window appear early.
    wp.showCmd = (pTop->GetStyle() & WS_VISIBLE) != 0 ? SW_SHOWNA : SW_HIDE;
    ::SetWindowPlacement(pTop->m_hWnd, &wp);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// The fixed bars' part of a dock state

void CExtControlBar::CaptureFixedBarsState(CFrameWnd* pFrame, CDockState& state,
                                           CArray<OuterItemData_t, const OuterItemData_t&>& items)
{
    // Walks the frame's bars once and adds either a dock bar entry with its rows or a bar entry,
    // the latter with an outer item if it is a toolkit bar. Bars that the record tree keeps are
    // left out, so that no bar is restored twice.
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
        CControlBar* p = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (p->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)) || p->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)))
            continue;
        // A bar inside a container is stored as a child record of that container.
        if (p->m_pDockBar != NULL && p->m_pDockBar->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)))
            continue;
        CDockBar* pAsDock = DYNAMIC_DOWNCAST(CDockBar, p);
        // Held by a smart pointer until it is added to the state, so that every continue below
        // frees an entry that is not wanted.
        std::unique_ptr<CControlBarInfo> pInfo = std::make_unique<CControlBarInfo>();
        CControlBarInfo& e = *pInfo;
        e.m_nBarID = (UINT)p->GetDlgCtrlID();
        if (pAsDock != NULL) {
            CExtDockBar* pExtDock = DYNAMIC_DOWNCAST(CExtDockBar, p);
            if (e.m_nBarID == AFX_IDW_DOCKBAR_FLOAT) {
                // A floating frame's dock bar that holds a container: the
                // container's record keeps it.
                CWnd* pFirst = p->GetWindow(GW_CHILD);
                if (pFirst == NULL || pFirst->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
                    continue;
            }
            // The rows of the inner circles are stored by the records of the resizable bars.
            if (pExtDock != NULL && pExtDock->GetCircleNo() > 0)
                continue;
            e.m_bDockBar = TRUE;
            e.m_bVisible = (p->GetStyle() & WS_VISIBLE) != 0;
            e.m_bHorz = (p->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
            // A break is written only between two stored bars. From [NULL, A, NULL, NULL, B, NULL]
            // comes the list A, 0, B: leading and closing separators vanish and double ones become
            // a single 0.
            bool bPendingBreak = false;
            for (INT_PTR i = 1; i < pAsDock->m_arrBars.GetSize(); ++i) {
                void* q = pAsDock->m_arrBars[i];
                if (q == NULL) {
                    bPendingBreak = e.m_arrBarID.GetSize() > 0;
                    continue;
                }
                // A place kept for a floating bar is written as that bar's id.
                CControlBar* pEntry =
                    CDockBar::IsPlaceHolder(q) ? KeptPlaceBar(pFrame, q) : static_cast<CControlBar*>(q);
                // Resizable bars in the row are left out, and so is a place kept for a bar that is
                // docked by now, as that bar is listed where it really stands.
                if (pEntry == NULL || !IsFixedBar(pEntry) || (CDockBar::IsPlaceHolder(q) && !pEntry->IsFloating()))
                    continue;
                if (bPendingBreak)
                    e.m_arrBarID.Add(0);
                bPendingBreak = false;
                e.m_arrBarID.Add((DWORD)pEntry->GetDlgCtrlID());
            }
            // Ownership passes to the state, whose Clear deletes the entry.
            state.m_arrBarInfo.Add(pInfo.release());
            continue;
        }
        // Resizable toolkit bars docked in the inner circles are kept by the
        // records of the resizable bars; one that floats or stands in an
        // outer dock bar is kept here.
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
        if (!IsFixedBar(p) && !p->IsFloating()) {
            // A docked resizable bar is stored here only when its dock bar has no inner circle
            // number.
            CExtDockBar* pExtDock = DYNAMIC_DOWNCAST(CExtDockBar, p->m_pDockBar);
            if (p->m_pDockBar == NULL || (pExtDock != NULL && pExtDock->GetCircleNo() != 0))
                continue;
        }
        e.m_bVisible = p->IsVisible();
        e.m_bFloating = p->IsFloating();
        e.m_bHorz = (p->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        e.m_nMRUWidth = p->m_nMRUWidth;
        // Only the top left corner is stored. For a floating bar it is that of the floating frame
        // on the screen, for a docked bar its own corner in coordinates of the dock bar.
        CRect rc;
        p->GetWindowRect(&rc);
        if (e.m_bFloating && p->GetParentFrame() != NULL)
            p->GetParentFrame()->GetWindowRect(&rc);
        else if (p->m_pDockBar != NULL)
            p->m_pDockBar->ScreenToClient(&rc);
        e.m_pointPos = rc.TopLeft();
        if (p->m_pDockContext != NULL) {
            e.m_bDocking = TRUE;
            e.m_uMRUDockID = p->m_pDockContext->m_uMRUDockID;
            e.m_rectMRUDockPos = p->m_pDockContext->m_rectMRUDockPos;
            e.m_dwMRUFloatStyle = p->m_pDockContext->m_dwMRUFloatStyle;
            e.m_ptMRUFloatPos = p->m_pDockContext->m_ptMRUFloatPos;
        }
        if (pExt != NULL) {
            OuterItemData_t item;
            item.nBarID = e.m_nBarID;
            item.ptFloating = pExt->m_ptFloatingAt;
            item.sizeHorz = pExt->m_sizeHorzDock;
            item.sizeVert = pExt->m_sizeVertDock;
            item.sizeFloat = pExt->m_sizeFloating;
            // The two bits that ApplyFixedBarsState and FloatAsItemSays read: 1 for floating, 2
            // for visible.
            item.dwFlags = (e.m_bFloating ? 1 : 0) | (e.m_bVisible ? 2 : 0);
            // A bar without a row position leaves the item's one empty, and then only the empty
            // marker is stored.
            if (const DockRowPosition* pPos = pExt->GetDockRowPosition())
                item.rowPos = *pPos;
            // The actual corner of the frame replaces the remembered floating point, so the bar
            // floats again where it was last seen.
            if (e.m_bFloating)
                item.ptFloating = e.m_pointPos;
            // A fixed-mode bar floats in a frame a little larger than itself:
            // the floating size takes the frame's, and so does the MRU width.
            CWnd* pMini = e.m_bFloating ? p->GetParentFrame() : NULL;
            // The difference between frame and bar is added to the floating size. With a size of
            // 200 x 40, a frame of 216 x 64 and a bar window of 206 x 44, the item gets 210 x 60
            // and the MRU width becomes 210. A result that is not positive leaves the MRU width
            // alone.
            if (pExt->IsFixedMode() && pMini != NULL && pMini != pFrame) {
                CRect rcFrame, rcBar;
                pMini->GetWindowRect(&rcFrame);
                p->GetWindowRect(&rcBar);
                item.sizeFloat.cx += rcFrame.Width() - rcBar.Width();
                item.sizeFloat.cy += rcFrame.Height() - rcBar.Height();
                if (item.sizeFloat.cx > 0 && item.sizeFloat.cy > 0)
                    e.m_nMRUWidth = item.sizeFloat.cx;
            }
            items.Add(item);
        }
        state.m_arrBarInfo.Add(pInfo.release());
    }
}

namespace {

// A toolkit bar whose outer item says it floats: its floating frame stands
// at the item's place (brought onto a monitor when wholly off every one),
// shown or hidden as the item says.
void FloatAsItemSays(CFrameWnd* pFrame, CExtControlBar* pBar, const CExtControlBar::OuterItemData_t& it)
{
    const bool bVisible = (it.dwFlags & 2) != 0;
    // The item's floating size is taken as the size of the frame, matching what capture stored for
    // a fixed-mode bar.
    const CRect rc = OntoMonitor(CRect(CPoint(it.ptFloating), CSize(it.sizeFloat)));
    // A floating frame the bar already has is used again; null means the bar is docked or floats
    // in a frame of another class.
    CExtMiniDockFrameWnd* pMini =
        pBar->IsFloating() ? DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pBar->GetParentFrame()) : NULL;
    if (pMini == NULL) {
        pBar->FloatControlBar(rc.left, rc.top, CBRS_ALIGN_TOP);
        pFrame->ShowControlBar(pBar, bVisible, TRUE);
        return;
    }
    CRect rcMini;
    pMini->GetWindowRect(&rcMini);
    // The frame already stands at the stored corner, so only visibility and layout are brought up
    // to date.
    if (rcMini.TopLeft() == rc.TopLeft()) {
        pFrame->ShowControlBar(pBar, bVisible, TRUE);
        pMini->RecalcLayout();
        return;
    }
    pBar->InitNcAreaButtons();
    // As with a restored container, a resizable bar's frame must not snap to the bars while it is
    // being placed.
    if (!pBar->IsFixedMode())
        pMini->ModifyStyle(FWS_SNAPTOBARS, 0);
    pMini->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    pMini->DelayRecalcLayout();
    // A hidden bar has its frame put in place but not shown, so it appears there when it is
    // switched on later.
    if (!bVisible)
        return;
    pFrame->ShowControlBar(pBar, TRUE, FALSE);
    // The rectangle actually given to the frame becomes the floating size before the layout runs.
    pBar->m_sizeFloating = rc.Size();
    pMini->ShowWindow(SW_SHOWNA);
    pMini->RecalcLayout();
    pBar->RepositionChildWindow();
}

} // namespace

// Works in passes: sizes and row positions from the items, then docking and visibility from the
// entries, then the bars that float by their items, then the layout of the floating frames, and
// last the kept places. Ids that name no bar of the frame are passed over, so a state from a frame
// with other bars can still be applied.
void CExtControlBar::ApplyFixedBarsState(CFrameWnd* pFrame, CDockState& state,
                                         CArray<OuterItemData_t, const OuterItemData_t&>& items, bool bFixedBars,
                                         bool bResizableBars)
{
    // Whether the caller asked for this bar's half of the state; tested in every pass, so
    // unselected bars keep their values.
    auto selected = [=](CControlBar* p) { return IsFixedBar(p) ? bFixedBars : bResizableBars; };
    // Places kept during the entry pass, each as dock bar window and bar id, to be settled at the
    // very end.
    std::vector<std::pair<HWND, UINT>> kept;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const OuterItemData_t& it = items[i];
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, FindFrameBar(pFrame, it.nBarID));
        if (pBar == NULL || !selected(pBar) || pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
            continue;
        pBar->m_ptFloatingAt = it.ptFloating;
        pBar->m_sizeHorzDock = it.sizeHorz;
        pBar->m_sizeVertDock = it.sizeVert;
        pBar->m_sizeFloating = it.sizeFloat;
        // A copy, because the items are only read here while the call takes a pointer it could
        // write through.
        DockRowPosition pos = it.rowPos;
        // Set before any docking below, so the bar already carries its row position when it is put
        // into a dock bar.
        pBar->ApplyDockRowPosition(&pos);
    }
    // The outer item of a toolkit bar that says it floats: the item places it.
    auto floatingItem = [&](UINT nBarID) -> const OuterItemData_t* {
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            if (items[i].nBarID == nBarID && (items[i].dwFlags & 1) != 0)
                return &items[i];
        return nullptr;
    };
    // The bar's own entry says it floats.
    auto floatsByEntry = [&state](DWORD nBarID) {
        for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i)
            if (BarInfo(state, i)->m_nBarID == nBarID && BarInfo(state, i)->m_bFloating)
                return true;
        return false;
    };
    for (INT_PTR iEntry = 0; iEntry < state.m_arrBarInfo.GetSize(); ++iEntry) {
        const CControlBarInfo& e = *BarInfo(state, iEntry);
        // Dock bar entries and bar entries share one list; what the id names in the frame tells
        // them apart.
        CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(e.m_nBarID));
        if (pDock != NULL) {
            if (!bFixedBars)
                continue;
            // The first bar always opens a row. The ids 5, 6, 0, 7 put 5 and 6 side by side in a
            // new row and 7 in the row after it.
            bool bBreak = true;
            for (INT_PTR k = 0; k < e.m_arrBarID.GetSize(); ++k) {
                DWORD id = e.m_arrBarID[k];
                if (id == 0) {
                    bBreak = true;
                    continue;
                }
                CControlBar* pBar = FindFrameBar(pFrame, id);
                // An id that is passed over leaves a pending break in force, so the next bar still
                // starts its row.
                if (pBar == NULL || !IsFixedBar(pBar))
                    continue;
                // The id of a bar that floats keeps its place in the row.
                if (floatsByEntry(id)) {
                    KeepPlace(pFrame, pDock, id, bBreak, kept);
                    bBreak = false;
                    continue;
                }
                // Entries hold no rectangle for docked bars, so the present one is used. It is
                // converted while the bar still belongs to its old dock bar, since the removal
                // below may change that.
                CRect rc;
                pBar->GetWindowRect(&rc);
                if (pBar->m_pDockBar != NULL)
                    pBar->m_pDockBar->ScreenToClient(&rc);
                // A bar of this dock bar leaves its place first, so that the
                // stored rows (kept places among them) are built in their order.
                if (pBar->m_pDockBar == pDock)
                    pDock->RemoveControlBar(pBar, -1, -1, false);
                DockIntoRow(pDock, pBar, bBreak, rc);
                bBreak = false;
            }
            continue;
        }
        // Dock bars are never found by this lookup, so a dock bar entry that was not handled above
        // ends here.
        CControlBar* pBar = FindFrameBar(pFrame, e.m_nBarID);
        if (pBar == NULL || !selected(pBar))
            continue;
        pBar->m_nMRUWidth = e.m_nMRUWidth;
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
        // Where it docks the next time it is toggled.
        if (e.m_bDocking && pBar->m_pDockContext != NULL) {
            pBar->m_pDockContext->m_uMRUDockID = e.m_uMRUDockID;
            pBar->m_pDockContext->m_rectMRUDockPos = e.m_rectMRUDockPos;
            pBar->m_pDockContext->m_dwMRUFloatStyle = e.m_dwMRUFloatStyle;
            pBar->m_pDockContext->m_ptMRUFloatPos = e.m_ptMRUFloatPos;
            // The last floating position serves the toolkit bar as its floating point as well.
            if (pExt != NULL)
                pExt->m_ptFloatingAt = e.m_ptMRUFloatPos;
        }
        if (e.m_bFloating && pExt != NULL && floatingItem(e.m_nBarID) != nullptr)
            continue; // floated by its item below
        if (e.m_bFloating) {
            // A platform bar has no stored floating size. The small rectangle only serves to check
            // that its corner lies on a monitor.
            CRect rc(e.m_pointPos, CSize(10, 10));
            if (pExt != NULL)
                rc = CRect(e.m_pointPos, pExt->m_sizeFloating);
            rc = OntoMonitor(rc);
            if (pExt != NULL)
                pExt->FloatControlBar(rc.left, rc.top, e.m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            else
                pFrame->FloatControlBar(pBar, rc.TopLeft(), e.m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
        }
        // Reached by docked bars and by those floated just above; bars placed by an outer item get
        // their visibility in FloatAsItemSays.
        pFrame->ShowControlBar(pBar, e.m_bVisible, TRUE);
    }
    // Runs after all entries, so the rows of the dock bars are complete before these bars are
    // floated out of them.
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const OuterItemData_t& it = items[i];
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, FindFrameBar(pFrame, it.nBarID));
        if ((it.dwFlags & 1) == 0 || pBar == NULL || !selected(pBar)
            || pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
            continue;
        FloatAsItemSays(pFrame, pBar, it);
    }
    // Every floating frame of a floating entry that holds visible bars is
    // laid out and shown, and its resizable bars refresh their frames.
    std::vector<HWND> done;
    for (INT_PTR iEntry = 0; iEntry < state.m_arrBarInfo.GetSize(); ++iEntry) {
        const CControlBarInfo& e = *BarInfo(state, iEntry);
        CControlBar* pBar = e.m_bFloating ? FindFrameBar(pFrame, e.m_nBarID) : NULL;
        if (pBar == NULL || !selected(pBar) || pBar->m_pDockBar == NULL || !pBar->IsFloating())
            continue;
        CWnd* pMini = pBar->GetParentFrame();
        // Several floating bars can share one frame; the list of handled windows keeps it from
        // being laid out once for every bar.
        if (pMini == NULL || pMini == pFrame || std::find(done.begin(), done.end(), pMini->m_hWnd) != done.end())
            continue;
        // Noted before the check for visible bars, so a frame without any is not looked at again
        // for its other bars.
        done.push_back(pMini->m_hWnd);
        CDockBar* pDock = pBar->m_pDockBar;
        if (pDock->GetDockedVisibleCount() == 0)
            continue;
        static_cast<CFrameWnd*>(pMini)->RecalcLayout();
        pMini->ShowWindow(SW_SHOWNA);
        for (INT_PTR k = 0; k < pDock->m_arrBars.GetSize(); ++k) {
            CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pDock->GetDockedBar(k));
            if (pExt != NULL && !pExt->IsFixedMode())
                pExt->RecalcNcArea();
        }
    }
    // Has to be last: floating a bar in the passes above may itself leave a place behind, and only
    // now is it certain which bars float.
    SettleKeptPlaces(pFrame, kept);
}

// The platform hosts no OLE controls: no window of ours holds one, so the
// walk clears the OLE-container mark of every window it passes.
static bool UpdateOleContainerFlagsOf(HWND hWnd)
{
    bool bHolds = false;
    for (HWND h = ::GetWindow(hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        bHolds = UpdateOleContainerFlagsOf(h) || bHolds;
    // Windows without a permanent CWnd have no flags to change and are only walked through.
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd)) {
        const UINT WF_OLECTLCONTAINER = 0x0100;
        if (bHolds)
            pWnd->m_nFlags |= WF_OLECTLCONTAINER;
        else
            pWnd->m_nFlags &= ~WF_OLECTLCONTAINER;
    }
    return bHolds;
}

bool CExtControlBar::UpdateOleContainerFlags(CWnd* pWnd)
{
    // A missing window is not an error; the answer is then simply false.
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return false;
    bool bHolds = UpdateOleContainerFlagsOf(pWnd->m_hWnd);
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pWnd);
    // A floating frame ends here. Only the main frame goes on to look for floating frames, which
    // keeps the calls from going round in circles.
    if (pFrame == NULL || pFrame->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)))
        return bHolds;
    // The frames its bars float in are windows of their own.
    std::vector<CFrameWnd*> walked;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
        CControlBar* p = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (p->m_hWnd == NULL || !p->IsFloating())
            continue;
        // The floating frames are owned windows, not children, so the walk over the child windows
        // above does not reach them.
        CFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, p->GetParentFrame());
        if (pMini == NULL || std::find(walked.begin(), walked.end(), pMini) != walked.end())
            continue;
        walked.push_back(pMini);
        UpdateOleContainerFlags(pMini);
    }
    return bHolds;
}

/////////////////////////////////////////////////////////////////////////////
// Entry points

bool CExtControlBar::BeginDockStateSerialize(CFrameWnd* pFrame, bool bLoading)
{
    // Guards a frame against a second save or load while one is running. Every call that returns
    // true has to be paired with EndDockStateSerialize, otherwise the frame stays refused from
    // then on.
    WORD w = 0;
    if (pFrame == NULL || g_mapSerializingFrames.Lookup(pFrame, w))
        return false;
    // The value tells loading (1) from saving (0); for the check above only the presence of the
    // frame counts.
    g_mapSerializingFrames.SetAt(pFrame, (WORD)(bLoading ? 1 : 0));
    return true;
}

void CExtControlBar::EndDockStateSerialize(CFrameWnd* pFrame)
{
    g_mapSerializingFrames.RemoveKey(pFrame);
}

// Saves or loads according to the direction of the archive. A failure gives false, or an exception
// with bThrow. When pPlacement is given it receives the window placement, and on loading it also
// asks for that placement to be applied to the window.
bool CExtControlBar::SerializeBarState(CArchive& ar, CFrameWnd* pFrame, LPWINDOWPLACEMENT pPlacement, bool bFixedBars,
                                       bool bResizableBars, bool bThrow)
{
    const bool bLoading = ar.IsLoading() != FALSE;
    // Refused for a null frame and for a frame that is already being saved or loaded. Nothing has
    // been registered then, so there is nothing to end.
    if (!BeginDockStateSerialize(pFrame, bLoading)) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    bool bResult = false;
    try {
        InternalDockStateSite site(pFrame, bFixedBars, bResizableBars);
        const DWORD dwOptions = (bResizableBars ? 2 : 0) | (bFixedBars ? 1 : 0);
        if (!bLoading) {
            // The options and four reserved numbers come before the site's own data, and the
            // loading branch reads the same five.
            ar << dwOptions << (DWORD)0 << (DWORD)0 << (DWORD)0 << (DWORD)0;
            site.CaptureFromFrame();
            // A window closed while minimized is stored as what it would be restored to, so the
            // next run does not start minimized.
            if (site.m_wp.showCmd == SW_SHOWMINIMIZED)
                site.m_wp.showCmd = (site.m_wp.flags & WPF_RESTORETOMAXIMIZED) != 0 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
            site.Serialize(ar);
            ShowCommandStatusText(pFrame, AFX_IDS_IDLEMESSAGE);
            bResult = true;
        } else {
            DWORD dwStored = 0, dwReserved = 0;
            ar >> dwStored;
            // The options must match exactly, because they decide which parts the stream contains:
            // a state saved with both kinds (3) is refused by a load of fixed bars only (1).
            if (dwStored != dwOptions) {
                UpdateOleContainerFlags(pFrame);
                EndDockStateSerialize(pFrame);
                if (bThrow)
                    AfxThrowUserException();
                return false;
            }
            ar >> dwReserved >> dwReserved >> dwReserved >> dwReserved;
            RewritePlacement(pFrame);
            // The whole stream is read before anything is applied: a damaged
            // one changes nothing.
            site.Serialize(ar);
            site.ApplyToFrame(pPlacement != NULL);
            bResult = true;
        }
        if (pPlacement != NULL)
            *pPlacement = site.m_wp;
        // Every selected toolkit bar is told once the work is done, with true after saving and
        // false after loading.
        for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CExtControlBar* p =
                DYNAMIC_DOWNCAST(CExtControlBar, static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos)));
            if (p != NULL && (IsFixedBar(p) ? bFixedBars : bResizableBars))
                p->OnDockStateSerialized(!bLoading);
        }
    } catch (CException* e) {
        // Loading refreshes the window flags on this way out as well. The frame must be released
        // before the exception goes on, or later calls for it would be refused.
        if (bLoading)
            UpdateOleContainerFlags(pFrame);
        EndDockStateSerialize(pFrame);
        // With bThrow the exception passes on to the caller, who then has to delete it; otherwise
        // it is deleted here and becomes false.
        if (bThrow)
            throw;
        e->Delete();
        return false;
    }
    if (bLoading)
        UpdateOleContainerFlags(pFrame);
    EndDockStateSerialize(pFrame);
    return bResult;
}

namespace {

// Stores the frame's bar state under the registry key of the profile, or loads
// it from there; false (or the exception with bThrow) when the frame has no
// command profile, the key cannot be used or the state cannot be read.
bool BarStateInRegistry(bool bLoad, CFrameWnd* pFrame, LPCTSTR lpszCompany, LPCTSTR lpszProduct, LPCTSTR lpszProfile,
                        LPWINDOWPLACEMENT pPlacement, bool bFixedBars, bool bResizableBars, HKEY hRootKey, bool bThrow)
{
    // A null frame or one without a window counts the same as a frame without a profile name.
    LPCTSTR lpszProfileOfFrame =
        pFrame != NULL && pFrame->m_hWnd != NULL ? g_CmdManager->GetProfileNameForWindow(pFrame->m_hWnd) : NULL;
    if (lpszProfileOfFrame == NULL || *lpszProfileOfFrame == _T('\0')) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    const CString strPath = BuildStateRegistryPath(_T("ControlBar"), lpszProfile, lpszCompany, lpszProduct);
    try {
        // The state passes through memory: the archive works on this file, and the registry
        // archiver copies the file as a whole to or from the key.
        CMemFile file(1024);
        if (bLoad) {
            // No stored state, as on a first run, is an ordinary false; only the window placement
            // is rewritten and the bars stay as they are.
            if (!RegistryArchiverLoad(file, strPath, hRootKey, bThrow)) {
                RewritePlacement(pFrame);
                return false;
            }
            // The file position is put back to the start before the archive reads from it.
            file.SeekToBegin();
            CArchive ar(&file, CArchive::load, 4096);
            bool bResult =
                CExtControlBar::SerializeBarState(ar, pFrame, pPlacement, bFixedBars, bResizableBars, bThrow);
            ar.Close();
            return bResult;
        }
        {
            CArchive ar(&file, CArchive::store, 4096);
            // A failed capture returns before the registry is touched, so a state stored earlier
            // stays in place.
            if (!CExtControlBar::SerializeBarState(ar, pFrame, pPlacement, bFixedBars, bResizableBars, bThrow))
                return false;
            // The archive buffers its output, so it has to be flushed and closed before the file
            // is read back for the registry.
            ar.Flush();
            ar.Close();
        }
        // The archive left the position at the end of the data; the store has to start from the
        // first byte.
        file.SeekToBegin();
        return RegistryArchiverStore(file, strPath, hRootKey, bThrow);
    } catch (CException* e) {
        if (bThrow)
            throw;
        e->Delete();
    }
    return false;
}

} // namespace

// When pPlacement is given, it receives the placement that was written with the bar state.
bool CExtControlBar::SaveBarStateToRegistry(CFrameWnd* pFrame, LPCTSTR lpszCompany, LPCTSTR lpszProduct,
                                            LPCTSTR lpszProfile, LPWINDOWPLACEMENT pPlacement, bool bFixedBars,
                                            bool bResizableBars, HKEY hRootKey, bool bThrow)
{
    return BarStateInRegistry(false, pFrame, lpszCompany, lpszProduct, lpszProfile, pPlacement, bFixedBars,
                              bResizableBars, hRootKey, bThrow);
}

// The two selection flags have to be the ones used for saving, or the load answers false. A null
// pPlacement restores the bars but leaves the stored window placement unapplied.
bool CExtControlBar::LoadBarStateFromRegistry(CFrameWnd* pFrame, LPCTSTR lpszCompany, LPCTSTR lpszProduct,
                                              LPCTSTR lpszProfile, LPWINDOWPLACEMENT pPlacement, bool bFixedBars,
                                              bool bResizableBars, HKEY hRootKey, bool bThrow)
{
    return BarStateInRegistry(true, pFrame, lpszCompany, lpszProduct, lpszProfile, pPlacement, bFixedBars,
                              bResizableBars, hRootKey, bThrow);
}
