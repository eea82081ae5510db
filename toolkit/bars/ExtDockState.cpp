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

#include <memory>
#include <utility>
#include <vector>

using namespace ExtBarImpl;

namespace {

const DWORD VERSION_COMPATIBLE_MAX = 0x208;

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
    LONG l, t, r, b;
    ar >> l >> t >> r >> b;
    ::SetRect(&rc, l, t, r, b);
}

bool IsFixedBar(CControlBar* p)
{
    CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
    return pExt == NULL || pExt->IsFixedMode() || pExt->IsFixedDockStyle();
}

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
    if (pFrame == NULL || !CDockBar::IsPlaceHolder(pEntry))
        return NULL;
    CControlBar* p = FindFrameBar(pFrame, (UINT)(UINT_PTR)pEntry);
    return p != NULL && IsFixedBar(p) ? p : NULL;
}

// Keeps a place for the bar nID at the end of the dock bar, in a new row
// with bRowBreak, else in the last row.
void AppendKeptPlace(CExtDockBar* pDockBar, UINT nID, bool bRowBreak)
{
    CPtrArray& a = pDockBar->m_arrBars;
    if (a.GetSize() == 0 || a[a.GetSize() - 1] != NULL)
        a.Add(NULL);
    INT_PTR n = a.GetSize() - 1;
    if (bRowBreak && n > 0 && a[n - 1] != NULL)
        a.InsertAt(n++, (void*)NULL);
    a.InsertAt(n, (void*)(UINT_PTR)nID);
}

// A rectangle wholly off every monitor comes onto the nearest work area.
CRect OntoMonitor(CRect rc)
{
    if (::MonitorFromRect(&rc, MONITOR_DEFAULTTONULL) != NULL)
        return rc;
    return CRect(CExtPaintManager::AlignRectToMonitor(rc, true, true));
}

// One entry of the platform's dock-state layout.
struct BarEntry
{
    DWORD nBarID = 0;
    DWORD bVisible = 1, bFloating = 0, bHorz = 1;
    POINT ptPos = {-1, -1};
    DWORD nMRUWidth = 32767;
    DWORD bDocking = 0;
    DWORD nMRUDockID = 0;
    RECT rcMRUDockPos = {0, 0, 0, 0};
    DWORD dwMRUFloatStyle = 0;
    POINT ptMRUFloatPos = {-1, -1};
    std::vector<DWORD> ids;
};

struct OuterItem
{
    DWORD nBarID = AFX_IDW_DOCKBAR_FLOAT;
    POINT ptFloating = {0, 0};
    SIZE sizeHorz = {200, 200}, sizeVert = {200, 200}, sizeFloat = {200, 200};
    CExtControlBar::DockRowPosition rowPos; // reset when the bar keeps none
    DWORD dwFlags = 0;                      // bit 0 floating, bit 1 visible
};

struct BarRecord
{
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
    DWORD nDockBarID = AFX_IDW_DOCKBAR_FLOAT;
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
    RECT rcBar = {0, 0, 200, 200};
    SIZE sizeHorz = {200, 200}, sizeVert = {200, 200}, sizeFloat = {200, 200};
    std::vector<std::unique_ptr<BarRecord>> children;
    // Window of the bar the record was restored to (not stored); a window,
    // as a container left with one bar dissolves and is deleted.
    HWND hApplied = nullptr;

    void Serialize(CArchive& ar)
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
        *this = BarRecord();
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
    static void SerializeList(CArchive& ar, std::vector<std::unique_ptr<BarRecord>>& v)
    {
        if (ar.IsStoring()) {
            ar << (DWORD)v.size();
            for (auto& r : v)
                r->Serialize(ar);
            return;
        }
        DWORD nCount = 0;
        ar >> nCount;
        if (nCount > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::genericException);
        for (DWORD i = 0; i < nCount; ++i) {
            v.push_back(std::make_unique<BarRecord>());
            v.back()->Serialize(ar);
        }
    }
    BarRecord& operator=(BarRecord&& other) = default;
    BarRecord() = default;

    // A child record of a bar that floats (its dock bar is a floating
    // frame's) stands for the place its container keeps for it.
    bool IsKeptPlace() const { return (dwFlags & CHILD) != 0 && nDockBarID == AFX_IDW_DOCKBAR_FLOAT; }

    void CaptureFromBar(CExtControlBar* pBar)
    {
        nBarID = (DWORD)pBar->GetDlgCtrlID();
        CDockBar* pDock = pBar->m_pDockBar;
        nDockBarID = pDock != NULL ? (DWORD)pDock->GetDlgCtrlID() : AFX_IDW_DOCKBAR_FLOAT;
        CExtDockBar* pExtDock = DYNAMIC_DOWNCAST(CExtDockBar, pDock);
        nCircle = (!pBar->IsFloating() && pExtDock != NULL) ? pExtDock->GetCircleNo() : 0;
        if (pBar->IsVisible())
            dwFlags |= VISIBLE;
        nMRUWidth = pBar->m_nMRUWidth;
        ptFloating = pBar->m_ptFloatingAt;
        sizeHorz = pBar->m_sizeHorzDock;
        sizeVert = pBar->m_sizeVertDock;
        sizeFloat = pBar->m_sizeFloating;
        nHiddenExtent = (DWORD)pBar->m_nHiddenExtent;
        if (pBar->m_pDockContext != NULL) {
            rcMRUDock = pBar->m_pDockContext->m_rectMRUDockPos;
            dwMRUFloatStyle = pBar->m_pDockContext->m_dwMRUFloatStyle;
            ptMRUFloating = pBar->m_pDockContext->m_ptMRUFloatPos;
        }
        dwBarStyle = pBar->m_dwStyle;
        CRect rc;
        pBar->GetWindowRect(&rc);
        if (pDock != NULL && pDock->m_hWnd != NULL)
            pDock->ScreenToClient(&rc);
        rcBar = rc;
        CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
        if (pDyn == NULL) {
            dwFlags |= KIND_SIMPLE;
            return;
        }
        dwFlags |= KIND_CONTAINER;
        if (pDyn->m_pDockBarNested != NULL) {
            bool bBreak = false;
            const CPtrArray& a = pDyn->m_pDockBarNested->m_arrBars;
            CFrameWnd* pSite = pDyn->m_pDockBarNested->GetDockSite();
            for (INT_PTR i = 1; i < a.GetSize(); ++i) {
                if (a[i] == NULL) {
                    bBreak = true;
                    continue;
                }
                // A place kept for a floating bar is the record of that bar.
                CControlBar* pEntry =
                    CDockBar::IsPlaceHolder(a[i]) ? KeptPlaceBar(pSite, a[i]) : pDyn->m_pDockBarNested->GetDockedBar(i);
                CExtControlBar* pChild = DYNAMIC_DOWNCAST(CExtControlBar, pEntry);
                if (pChild == NULL || (CDockBar::IsPlaceHolder(a[i]) && !pChild->IsFloating()))
                    continue;
                auto rec = std::make_unique<BarRecord>();
                rec->CaptureFromBar(pChild);
                rec->dwFlags |= CHILD | (bBreak && children.size() > 0 ? ROW_BREAK : 0);
                bBreak = false;
                children.push_back(std::move(rec));
            }
        }
        if (pBar->IsFloating() && pBar->GetParentFrame() != NULL) {
            dwFlags |= FLOATING_CONTAINER;
            CRect rcFrame;
            pBar->GetParentFrame()->GetWindowRect(&rcFrame);
            rcFloatingFrame = rcFrame;
            dwFloatingFrameStyle = pBar->GetParentFrame()->GetStyle();
        }
    }

    void RestoreMetrics(CExtControlBar* pBar) const
    {
        pBar->m_dwStyle = dwBarStyle & CBRS_ALL;
        pBar->m_ptFloatingAt = ptFloating;
        pBar->m_sizeHorzDock = sizeHorz;
        pBar->m_sizeVertDock = sizeVert;
        pBar->m_sizeFloating = sizeFloat;
        pBar->m_nHiddenExtent = (int)nHiddenExtent;
        pBar->m_nMRUWidth = nMRUWidth;
        if (pBar->m_pDockContext != NULL) {
            pBar->m_pDockContext->m_rectMRUDockPos = rcMRUDock;
            pBar->m_pDockContext->m_dwMRUFloatStyle = dwMRUFloatStyle;
            pBar->m_pDockContext->m_ptMRUFloatPos = ptMRUFloating;
        }
    }
};

// Docks a bar into a dock bar at the end; without a row break it joins the
// last row.
void DockIntoRow(CExtDockBar* pDockBar, CControlBar* pBar, bool bRowBreak, const RECT& rcBar)
{
    bool bOld = pDockBar->LockLayout(true);
    pDockBar->DockControlBarEx(pBar, NULL, false, true);
    int n = pDockBar->FindBar(pBar);
    if (!bRowBreak && n > 1 && pDockBar->m_arrBars[n - 1] == NULL && n - 1 > 0)
        pDockBar->m_arrBars.RemoveAt(n - 1);
    if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar))
        pExt->m_nTrackFlags |= 0x20;
    pBar->SetWindowPos(NULL, rcBar.left, rcBar.top, rcBar.right - rcBar.left, rcBar.bottom - rcBar.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar))
        pExt->m_nTrackFlags &= (BYTE)~0x20;
    pDockBar->LockLayout(bOld);
}

class CDockStateSite
{
public:
    CDockStateSite(CFrameWnd* pFrame, bool bFixed, bool bResizable)
        : m_pFrame(pFrame), m_nOptions((bResizable ? 2u : 0u) | (bFixed ? 1u : 0u))
    {
        memset(&m_wp, 0, sizeof(m_wp));
        m_wp.length = sizeof(m_wp);
    }

    void CaptureFromFrame()
    {
        CExtDockBar::RemoveEmptyCircles(m_pFrame);
        CWnd* pTop = GetNonChildAncestor(m_pFrame);
        ::GetWindowPlacement(pTop->m_hWnd, &m_wp);
        m_wp.length = sizeof(m_wp);
        for (POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CControlBar* p = static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(pos));
            if ((m_nOptions & 2) != 0) {
                CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, p);
                if (pDock != NULL && !pDock->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)) && pDock->GetCircleNo() > 0) {
                    bool bBreak = false;
                    for (INT_PTR i = 1; i < pDock->m_arrBars.GetSize(); ++i) {
                        if (pDock->m_arrBars[i] == NULL) {
                            bBreak = true;
                            continue;
                        }
                        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, pDock->GetDockedBar(i));
                        if (pBar == NULL || IsFixedBar(pBar))
                            continue;
                        auto rec = std::make_unique<BarRecord>();
                        rec->CaptureFromBar(pBar);
                        if (bBreak)
                            rec->dwFlags |= BarRecord::ROW_BREAK;
                        bBreak = false;
                        m_records.push_back(std::move(rec));
                    }
                }
                CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
                if (pExt != NULL && !IsFixedBar(pExt) && pExt->IsFloating()
                    && !pExt->IsKindOf(RUNTIME_CLASS(CExtDockBar))) {
                    auto rec = std::make_unique<BarRecord>();
                    rec->CaptureFromBar(pExt);
                    m_records.push_back(std::move(rec));
                }
            }
        }
        CaptureFixedBars();
    }

    void CaptureFixedBars()
    {
        for (POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CControlBar* p = static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(pos));
            if (p->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)) || p->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)))
                continue;
            if (p->m_pDockBar != NULL && p->m_pDockBar->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)))
                continue;
            CDockBar* pAsDock = DYNAMIC_DOWNCAST(CDockBar, p);
            BarEntry e;
            e.nBarID = (DWORD)p->GetDlgCtrlID();
            if (pAsDock != NULL) {
                CExtDockBar* pExtDock = DYNAMIC_DOWNCAST(CExtDockBar, p);
                if (e.nBarID == AFX_IDW_DOCKBAR_FLOAT || (pExtDock != NULL && pExtDock->GetCircleNo() > 0))
                    continue;
                e.bVisible = (p->GetStyle() & WS_VISIBLE) != 0 ? 1 : 0;
                e.bHorz = (p->m_dwStyle & CBRS_ORIENT_HORZ) != 0 ? 1 : 0;
                bool bPendingBreak = false;
                for (INT_PTR i = 1; i < pAsDock->m_arrBars.GetSize(); ++i) {
                    void* q = pAsDock->m_arrBars[i];
                    if (q == NULL) {
                        bPendingBreak = !e.ids.empty();
                        continue;
                    }
                    // A place kept for a floating bar is written as that bar's id.
                    CControlBar* pEntry =
                        CDockBar::IsPlaceHolder(q) ? KeptPlaceBar(m_pFrame, q) : static_cast<CControlBar*>(q);
                    if (pEntry == NULL || !IsFixedBar(pEntry) || (CDockBar::IsPlaceHolder(q) && !pEntry->IsFloating()))
                        continue;
                    if (bPendingBreak)
                        e.ids.push_back(0);
                    bPendingBreak = false;
                    e.ids.push_back((DWORD)pEntry->GetDlgCtrlID());
                }
                m_entries.push_back(e);
                continue;
            }
            CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
            if (!IsFixedBar(p) || (m_nOptions & 1) == 0)
                continue;
            e.bVisible = p->IsVisible() ? 1 : 0;
            e.bFloating = p->IsFloating() ? 1 : 0;
            e.bHorz = (p->m_dwStyle & CBRS_ORIENT_HORZ) != 0 ? 1 : 0;
            e.nMRUWidth = p->m_nMRUWidth;
            CRect rc;
            p->GetWindowRect(&rc);
            if (e.bFloating && p->GetParentFrame() != NULL)
                p->GetParentFrame()->GetWindowRect(&rc);
            else if (p->m_pDockBar != NULL)
                p->m_pDockBar->ScreenToClient(&rc);
            e.ptPos = rc.TopLeft();
            if (p->m_pDockContext != NULL) {
                e.bDocking = 1;
                e.nMRUDockID = p->m_pDockContext->m_uMRUDockID;
                e.rcMRUDockPos = p->m_pDockContext->m_rectMRUDockPos;
                e.dwMRUFloatStyle = p->m_pDockContext->m_dwMRUFloatStyle;
                e.ptMRUFloatPos = p->m_pDockContext->m_ptMRUFloatPos;
            }
            m_entries.push_back(e);
            if (pExt != NULL) {
                OuterItem item;
                item.nBarID = e.nBarID;
                item.ptFloating = pExt->m_ptFloatingAt;
                item.sizeHorz = pExt->m_sizeHorzDock;
                item.sizeVert = pExt->m_sizeVertDock;
                item.sizeFloat = pExt->m_sizeFloating;
                item.dwFlags = (e.bFloating ? 1 : 0) | (e.bVisible ? 2 : 0);
                if (const CExtControlBar::DockRowPosition* pPos = pExt->GetDockRowPosition())
                    item.rowPos = *pPos;
                if (e.bFloating)
                    item.ptFloating = CPoint(e.ptPos);
                m_items.push_back(item);
            }
        }
    }

    void Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            CString strHeader;
            strHeader.Format(_T("Lumbra (v. %s) control bar state"), (LPCTSTR)GetToolkitVersionString());
            ar << strHeader;
            ar << GetToolkitVersion(false) << GetToolkitVersion(true) << (DWORD)0 << (DWORD)0 << (DWORD)0;
            CString strPlacement;
            strPlacement.Format(_T("%d,%d,%d,%d,%d,%d"), (int)m_wp.rcNormalPosition.left,
                                (int)m_wp.rcNormalPosition.top, (int)m_wp.rcNormalPosition.right,
                                (int)m_wp.rcNormalPosition.bottom, (int)m_wp.showCmd, (int)m_wp.flags);
            ar << strPlacement;
            ar << (DWORD)2;
            WriteSize(ar, CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
            ar << (WORD)m_entries.size();
            for (const BarEntry& e : m_entries) {
                ar << e.nBarID << e.bVisible << e.bFloating << e.bHorz;
                WritePoint(ar, e.ptPos);
                ar << e.nMRUWidth << e.bDocking;
                if (e.bDocking != 0) {
                    ar << e.nMRUDockID;
                    WriteRect(ar, e.rcMRUDockPos);
                    ar << e.dwMRUFloatStyle;
                    WritePoint(ar, e.ptMRUFloatPos);
                }
                ar << (WORD)e.ids.size();
                for (DWORD id : e.ids)
                    ar << id;
            }
            ar << (DWORD)m_items.size();
            for (const OuterItem& it : m_items) {
                ar << it.dwFlags << it.nBarID;
                WritePoint(ar, it.ptFloating);
                WriteSize(ar, it.sizeHorz);
                WriteSize(ar, it.sizeVert);
                WriteSize(ar, it.sizeFloat);
                // The row-position record: an empty marker, then the fields of a
                // record that is not empty.
                const CExtControlBar::DockRowPosition& pos = it.rowPos;
                ar << (DWORD)(pos.IsEmpty() ? 1 : 0);
                if (!pos.IsEmpty()) {
                    ar << (DWORD)pos.m_nOrder;
                    WriteRect(ar, pos.m_rc);
                    ar << (LONG)pos.m_nWidth << (LONG)pos.m_nHeight << pos.m_dwFlags;
                }
            }
            if ((m_nOptions & 2) != 0)
                BarRecord::SerializeList(ar, m_records);
            return;
        }
        CString strHeader;
        ar >> strHeader; // not checked
        DWORD dwVersion = 0, dwCompatible = 0, dwReserved = 0;
        ar >> dwVersion >> dwCompatible;
        if (dwCompatible > VERSION_COMPATIBLE_MAX)
            AfxThrowArchiveException(CArchiveException::genericException);
        ar >> dwReserved >> dwReserved >> dwReserved;
        CString strPlacement;
        ar >> strPlacement;
        int v[6] = {};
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
        SIZE sizeScreen = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        if (dwDockVersion > 1)
            ReadSize(ar, sizeScreen);
        WORD nEntries = 0;
        ar >> nEntries;
        for (WORD i = 0; i < nEntries; ++i) {
            BarEntry e;
            ar >> e.nBarID >> e.bVisible >> e.bFloating >> e.bHorz;
            ReadPoint(ar, e.ptPos);
            if (dwDockVersion > 1) {
                ar >> e.nMRUWidth >> e.bDocking;
                if (e.bDocking != 0) {
                    ar >> e.nMRUDockID;
                    ReadRect(ar, e.rcMRUDockPos);
                    ar >> e.dwMRUFloatStyle;
                    ReadPoint(ar, e.ptMRUFloatPos);
                }
            }
            WORD nIDs = 0;
            ar >> nIDs;
            for (WORD k = 0; k < nIDs; ++k) {
                DWORD id = 0;
                ar >> id;
                e.ids.push_back(id);
            }
            // Positions follow the screen size of the save.
            int cxNow = ::GetSystemMetrics(SM_CXSCREEN), cyNow = ::GetSystemMetrics(SM_CYSCREEN);
            if (sizeScreen.cx > 0 && sizeScreen.cy > 0 && (sizeScreen.cx != cxNow || sizeScreen.cy != cyNow)) {
                e.ptPos.x = MulDiv(e.ptPos.x, cxNow, sizeScreen.cx);
                e.ptPos.y = MulDiv(e.ptPos.y, cyNow, sizeScreen.cy);
            }
            m_entries.push_back(e);
        }
        DWORD nItems = 0;
        ar >> nItems;
        if (nItems > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::genericException);
        for (DWORD i = 0; i < nItems; ++i) {
            OuterItem it;
            ar >> it.dwFlags >> it.nBarID;
            it.dwFlags &= 3;
            ReadPoint(ar, it.ptFloating);
            ReadSize(ar, it.sizeHorz);
            ReadSize(ar, it.sizeVert);
            ReadSize(ar, it.sizeFloat);
            DWORD dwEmpty = 1;
            ar >> dwEmpty;
            if (dwEmpty == 0) {
                DWORD dwOrder = 0;
                LONG cx = 0, cy = 0;
                ar >> dwOrder;
                ReadRect(ar, it.rowPos.m_rc);
                ar >> cx >> cy >> it.rowPos.m_dwFlags;
                it.rowPos.m_nOrder = (int)dwOrder;
                it.rowPos.m_nWidth = cx;
                it.rowPos.m_nHeight = cy;
            }
            m_items.push_back(it);
        }
        if ((m_nOptions & 2) != 0)
            BarRecord::SerializeList(ar, m_records);
    }

    void ApplyToFrame(bool bApplyPlacement)
    {
        if (bApplyPlacement) {
            CRect rc(m_wp.rcNormalPosition);
            UINT s = m_wp.showCmd;
            if (s == SW_HIDE || s == SW_SHOWMINIMIZED || s == SW_SHOWMAXIMIZED || s == SW_SHOWMINNOACTIVE || s == 11) {
                MONITORINFO mi = {};
                mi.cbSize = sizeof(mi);
                if (::GetMonitorInfo(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &mi))
                    rc = mi.rcWork;
            }
            CWnd* pTop = GetNonChildAncestor(m_pFrame);
            pTop->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), 0x21C);
        }
        if ((m_nOptions & 2) != 0) {
            // The resizable bars named by the records leave their places first,
            // so that the rows are built again in the stored order.
            std::vector<BarRecord*> all;
            for (auto& r : m_records)
                Collect(r.get(), all);
            for (BarRecord* r : all) {
                // Containers are made anew; the old ones dissolve as their bars leave.
                if ((r->dwFlags & BarRecord::KIND_MASK) == BarRecord::KIND_CONTAINER)
                    continue;
                CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, FindFrameBar(m_pFrame, r->nBarID));
                if (pBar == NULL || IsFixedBar(pBar) || pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
                    continue;
                if (CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pBar->m_pDockBar)) {
                    pDock->RemoveControlBar(pBar);
                    ::SetParent(pBar->m_hWnd, m_pFrame->m_hWnd);
                    pDock->OnDynamicLayoutOptimize();
                }
            }
            BOOL bOldInLayout = m_pFrame->m_bInRecalcLayout;
            m_pFrame->m_bInRecalcLayout = TRUE;
            for (auto& r : m_records)
                RestoreDocking(r.get(), NULL);
            m_pFrame->m_bInRecalcLayout = bOldInLayout;
        }
        ApplyFixedBars();
        SettleKeptPlaces();
        CExtDockBar::RemoveEmptyCircles(m_pFrame);
        m_pFrame->RecalcLayout();
        if ((m_nOptions & 2) != 0)
            for (auto& r : m_records)
                RestoreFinal(r.get());
        m_pFrame->RecalcLayout();
        m_pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    }

    static void Collect(BarRecord* r, std::vector<BarRecord*>& all)
    {
        all.push_back(r);
        for (auto& c : r->children)
            Collect(c.get(), all);
    }

    // Docks the bar of a record where the record says: a child record into
    // its container's nested dock bar pInto, any other into the dock bar and
    // circle it names, or floating. Answers the bar (null when the frame has
    // no such bar).
    CExtControlBar* RestoreDocking(BarRecord* r, CExtDockBar* pInto)
    {
        if ((r->dwFlags & BarRecord::KIND_MASK) == BarRecord::KIND_CONTAINER)
            return RestoreContainer(r, pInto);
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, FindFrameBar(m_pFrame, r->nBarID));
        if (pBar == NULL || IsFixedBar(pBar) || pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
            return NULL;
        r->RestoreMetrics(pBar);
        const bool bRowBreak = (r->dwFlags & BarRecord::ROW_BREAK) != 0;
        if (pInto != NULL) {
            DockIntoRow(pInto, pBar, bRowBreak, r->rcBar);
        } else if (r->nDockBarID == AFX_IDW_DOCKBAR_FLOAT) {
            CRect rc(CPoint(r->ptFloating), CSize(r->sizeFloat));
            rc = OntoMonitor(rc);
            m_pFrame->m_bInRecalcLayout = FALSE;
            pBar->FloatControlBar(rc.left, rc.top, CBRS_ALIGN_TOP);
            m_pFrame->m_bInRecalcLayout = TRUE;
        } else {
            CExtDockBar* pDock = CExtDockBar::FindCircleDockBar(m_pFrame, r->nCircle, r->nDockBarID, true);
            if (pDock == NULL)
                return NULL;
            DockIntoRow(pDock, pBar, bRowBreak, r->rcBar);
        }
        m_pFrame->ShowControlBar(pBar, (r->dwFlags & BarRecord::VISIBLE) != 0, TRUE);
        r->hApplied = pBar->m_hWnd;
        return pBar;
    }

    // A bar of the frame named by the record or by one nested in it.
    bool NamesFrameBar(const BarRecord* r) const
    {
        if (r->IsKeptPlace())
            return false;
        if ((r->dwFlags & BarRecord::KIND_MASK) != BarRecord::KIND_CONTAINER) {
            CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, FindFrameBar(m_pFrame, r->nBarID));
            return pBar != NULL && !IsFixedBar(pBar) && !pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar));
        }
        for (const auto& c : r->children)
            if (NamesFrameBar(c.get()))
                return true;
        return false;
    }

    // A dynamic container made again with the stored id, docked (or floating
    // in a frame of its own) where it stood, holding its bars in the stored
    // rows. A container none of whose bars exists is not made.
    CExtControlBar* RestoreContainer(BarRecord* r, CExtDockBar* pInto)
    {
        if (!NamesFrameBar(r))
            return NULL;
        CExtDynControlBar* pDyn = new CExtDynControlBar;
        pDyn->m_sizeHorzDock = r->sizeHorz;
        pDyn->m_sizeVertDock = r->sizeVert;
        pDyn->m_sizeFloating = r->sizeFloat;
        if (!pDyn->Create(NULL, m_pFrame, r->nBarID, WS_CHILD | CBRS_BORDER_ANY | CBRS_TOOLTIPS)) {
            delete pDyn;
            return NULL;
        }
        pDyn->EnableDocking(CBRS_ALIGN_ANY);
        pDyn->m_pDockSite = m_pFrame;
        pDyn->SetOwner(m_pFrame);
        const bool bRowBreak = (r->dwFlags & BarRecord::ROW_BREAK) != 0;
        bool bPlaced = false;
        if ((r->dwFlags & BarRecord::FLOATING_CONTAINER) != 0 && pInto == NULL) {
            CExtMiniDockFrameWnd* pMini = NULL;
            try {
                pMini = pDyn->CreateFloatingFrame(CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
            } catch (CException* e) {
                e->Delete();
            }
            if (pMini != NULL) {
                // Placed where it stood; the frame does not snap to the bars.
                pMini->ModifyStyle(FWS_SNAPTOBARS, 0);
                CRect rc = OntoMonitor(CRect(r->rcFloatingFrame));
                pMini->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
                pDyn->m_nTrackFlags |= 0x20;
                pMini->m_wndDockBar.DockControlBar(pDyn);
                pDyn->m_nTrackFlags &= (BYTE)~0x20;
                pMini->DelayRecalcLayout();
                bPlaced = true;
            }
        } else if (pInto != NULL) {
            DockIntoRow(pInto, pDyn, bRowBreak, r->rcBar);
            bPlaced = true;
        } else if (CExtDockBar* pDock = CExtDockBar::FindCircleDockBar(m_pFrame, r->nCircle, r->nDockBarID, true)) {
            DockIntoRow(pDock, pDyn, bRowBreak, r->rcBar);
            bPlaced = true;
        }
        if (!bPlaced || pDyn->m_pDockBarNested == NULL) {
            pDyn->DestroyWindow();
            return NULL;
        }
        for (auto& c : r->children) {
            if (c->IsKeptPlace())
                KeepPlace(pDyn->m_pDockBarNested, c->nBarID, (c->dwFlags & BarRecord::ROW_BREAK) != 0);
            else
                RestoreDocking(c.get(), pDyn->m_pDockBarNested);
        }
        r->RestoreMetrics(pDyn);
        m_pFrame->ShowControlBar(pDyn, (r->dwFlags & BarRecord::VISIBLE) != 0, TRUE);
        r->hApplied = pDyn->m_hWnd;
        return pDyn;
    }

    void RestoreFinal(BarRecord* r)
    {
        CExtControlBar* pBar =
            r->hApplied != nullptr ? DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(r->hApplied)) : NULL;
        if (pBar != NULL) {
            r->RestoreMetrics(pBar);
            if (pBar->IsFloating())
                if (CFrameWnd* pMini = static_cast<CFrameWnd*>(pBar->GetParentFrame()))
                    if (pMini != m_pFrame)
                        pMini->RecalcLayout();
            if ((r->dwFlags & BarRecord::FLOATING_CONTAINER) != 0) {
                pBar->RedrawNcArea();
                pBar->RepositionChildWindow();
            }
        }
        for (auto& c : r->children)
            RestoreFinal(c.get());
    }

    void ApplyFixedBars()
    {
        if ((m_nOptions & 1) == 0)
            return;
        for (const OuterItem& it : m_items) {
            CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, FindFrameBar(m_pFrame, it.nBarID));
            if (pBar == NULL || !IsFixedBar(pBar))
                continue;
            pBar->m_ptFloatingAt = it.ptFloating;
            pBar->m_sizeHorzDock = it.sizeHorz;
            pBar->m_sizeVertDock = it.sizeVert;
            pBar->m_sizeFloating = it.sizeFloat;
            CExtControlBar::DockRowPosition pos = it.rowPos;
            pBar->ApplyDockRowPosition(&pos);
        }
        for (const BarEntry& e : m_entries) {
            CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, m_pFrame->GetControlBar(e.nBarID));
            if (pDock != NULL) {
                bool bBreak = true;
                for (DWORD id : e.ids) {
                    if (id == 0) {
                        bBreak = true;
                        continue;
                    }
                    CControlBar* pBar = FindFrameBar(m_pFrame, id);
                    if (pBar == NULL || !IsFixedBar(pBar))
                        continue;
                    // The id of a bar that floats keeps its place in the row.
                    if (FloatsByEntry(id)) {
                        KeepPlace(pDock, id, bBreak);
                        bBreak = false;
                        continue;
                    }
                    CRect rc;
                    pBar->GetWindowRect(&rc);
                    if (pBar->m_pDockBar != NULL)
                        pBar->m_pDockBar->ScreenToClient(&rc);
                    // A bar of this dock bar leaves its place first, so that the
                    // stored rows (kept places among them) are built in their order.
                    if (pBar->m_pDockBar == pDock)
                        pDock->RemoveControlBarEx(pBar, -1, -1, false);
                    DockIntoRow(pDock, pBar, bBreak, rc);
                    bBreak = false;
                }
                continue;
            }
            CControlBar* pBar = FindFrameBar(m_pFrame, e.nBarID);
            if (pBar == NULL || !IsFixedBar(pBar))
                continue;
            pBar->m_nMRUWidth = e.nMRUWidth;
            if (e.bFloating != 0) {
                CRect rc(CPoint(e.ptPos), CSize(10, 10));
                if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar))
                    rc = CRect(CPoint(e.ptPos), pExt->m_sizeFloating);
                rc = OntoMonitor(rc);
                if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar))
                    pExt->FloatControlBar(rc.left, rc.top, e.bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
                else
                    m_pFrame->FloatControlBar(pBar, rc.TopLeft(), e.bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            }
            m_pFrame->ShowControlBar(pBar, e.bVisible != 0, TRUE);
            // Where it docks the next time it is toggled.
            if (e.bDocking != 0 && pBar->m_pDockContext != NULL) {
                pBar->m_pDockContext->m_uMRUDockID = e.nMRUDockID;
                pBar->m_pDockContext->m_rectMRUDockPos = e.rcMRUDockPos;
                pBar->m_pDockContext->m_dwMRUFloatStyle = e.dwMRUFloatStyle;
                pBar->m_pDockContext->m_ptMRUFloatPos = e.ptMRUFloatPos;
            }
        }
    }

    // The bar's own entry says it floats.
    bool FloatsByEntry(DWORD nBarID) const
    {
        for (const BarEntry& e : m_entries)
            if (e.nBarID == nBarID && e.bFloating != 0)
                return true;
        return false;
    }

    void KeepPlace(CExtDockBar* pDockBar, UINT nBarID, bool bRowBreak)
    {
        if (KeptPlaceBar(m_pFrame, (void*)(UINT_PTR)nBarID) == NULL)
            return;
        AppendKeptPlace(pDockBar, nBarID, bRowBreak);
        m_kept.push_back(std::make_pair(pDockBar->m_hWnd, nBarID));
    }

    // Once every bar has its place: a kept place stays only for a bar that
    // floats, and is then its only one (floating a bar while the state was
    // applied may have left another).
    void SettleKeptPlaces()
    {
        for (const auto& k : m_kept) {
            CExtDockBar* pKeeper = DYNAMIC_DOWNCAST(CExtDockBar, CWnd::FromHandlePermanent(k.first));
            if (pKeeper == NULL)
                continue;
            void* pPlace = (void*)(UINT_PTR)k.second;
            CControlBar* pBar = KeptPlaceBar(m_pFrame, pPlace);
            if (pBar == NULL || !pBar->IsFloating()) {
                // A container left with one bar and no place gives it its place.
                if (pKeeper->RemovePlaceHolder(static_cast<CControlBar*>(pPlace), false)
                    && pKeeper->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)))
                    pKeeper->OnDynamicLayoutOptimize();
                continue;
            }
            for (CExtDockBar* pDock : CExtDockBar::FrameDockBars(m_pFrame)) {
                bool bMore = pDock != pKeeper;
                while (bMore)
                    bMore = pDock->RemovePlaceHolder(static_cast<CControlBar*>(pPlace), false);
            }
        }
    }

    CFrameWnd* m_pFrame;
    UINT m_nOptions;
    WINDOWPLACEMENT m_wp;
    std::vector<BarEntry> m_entries;
    std::vector<OuterItem> m_items;
    std::vector<std::unique_ptr<BarRecord>> m_records;
    std::vector<std::pair<HWND, UINT>> m_kept; // places kept while the state is applied
};

// The placement of the frame's top-level window with the minimized and
// maximized positions dropped and shown as it is now.
void RewritePlacement(CFrameWnd* pFrame)
{
    CWnd* pTop = GetNonChildAncestor(pFrame);
    if (pTop == NULL || pTop->m_hWnd == NULL)
        return;
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    if (!::GetWindowPlacement(pTop->m_hWnd, &wp))
        return;
    wp.ptMinPosition = CPoint(0, 0);
    wp.ptMaxPosition = CPoint(0, 0);
    wp.showCmd = (pTop->GetStyle() & WS_VISIBLE) != 0 ? SW_SHOWNA : SW_HIDE;
    ::SetWindowPlacement(pTop->m_hWnd, &wp);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Entry points

bool CExtControlBar::BeginDockStateSerialize(CFrameWnd* pFrame, bool bLoading)
{
    WORD w = 0;
    if (pFrame == NULL || g_mapSerializingFrames.Lookup(pFrame, w))
        return false;
    g_mapSerializingFrames.SetAt(pFrame, (WORD)(bLoading ? 1 : 0));
    return true;
}

void CExtControlBar::EndDockStateSerialize(CFrameWnd* pFrame)
{
    g_mapSerializingFrames.RemoveKey(pFrame);
}

bool CExtControlBar::SerializeBarState(CArchive& ar, CFrameWnd* pFrame, LPWINDOWPLACEMENT pPlacement, bool bFixedBars,
                                       bool bResizableBars, bool bThrow)
{
    const bool bLoading = ar.IsLoading() != FALSE;
    if (!BeginDockStateSerialize(pFrame, bLoading)) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    bool bResult = false;
    try {
        CDockStateSite site(pFrame, bFixedBars, bResizableBars);
        const DWORD dwOptions = (bResizableBars ? 2 : 0) | (bFixedBars ? 1 : 0);
        if (!bLoading) {
            ar << dwOptions << (DWORD)0 << (DWORD)0 << (DWORD)0 << (DWORD)0;
            site.CaptureFromFrame();
            if (site.m_wp.showCmd == SW_SHOWMINIMIZED)
                site.m_wp.showCmd = (site.m_wp.flags & WPF_RESTORETOMAXIMIZED) != 0 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
            site.Serialize(ar);
            ShowCommandStatusText(pFrame, AFX_IDS_IDLEMESSAGE);
            bResult = true;
        } else {
            DWORD dwStored = 0, dwReserved = 0;
            ar >> dwStored;
            if (dwStored != dwOptions) {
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
        for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CExtControlBar* p =
                DYNAMIC_DOWNCAST(CExtControlBar, static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos)));
            if (p != NULL && (IsFixedBar(p) ? bFixedBars : bResizableBars))
                p->OnDockStateSerialized(!bLoading);
        }
    } catch (CException* e) {
        EndDockStateSerialize(pFrame);
        if (bThrow)
            throw;
        e->Delete();
        return false;
    }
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
    LPCTSTR lpszProfileOfFrame =
        pFrame != NULL && pFrame->m_hWnd != NULL ? g_CmdManager->GetProfileNameForWindow(pFrame->m_hWnd) : NULL;
    if (lpszProfileOfFrame == NULL || *lpszProfileOfFrame == _T('\0')) {
        if (bThrow)
            AfxThrowUserException();
        return false;
    }
    const CString strPath = BuildStateRegistryPath(_T("ControlBar"), lpszProfile, lpszCompany, lpszProduct);
    try {
        CMemFile file(1024);
        if (bLoad) {
            if (!RegistryArchiverLoad(file, strPath, hRootKey, bThrow)) {
                RewritePlacement(pFrame);
                return false;
            }
            file.SeekToBegin();
            CArchive ar(&file, CArchive::load, 4096);
            bool bResult =
                CExtControlBar::SerializeBarState(ar, pFrame, pPlacement, bFixedBars, bResizableBars, bThrow);
            ar.Close();
            return bResult;
        }
        {
            CArchive ar(&file, CArchive::store, 4096);
            if (!CExtControlBar::SerializeBarState(ar, pFrame, pPlacement, bFixedBars, bResizableBars, bThrow))
                return false;
            ar.Flush();
            ar.Close();
        }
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

bool CExtControlBar::SaveBarStateToRegistry(CFrameWnd* pFrame, LPCTSTR lpszCompany, LPCTSTR lpszProduct,
                                            LPCTSTR lpszProfile, LPWINDOWPLACEMENT pPlacement, bool bFixedBars,
                                            bool bResizableBars, HKEY hRootKey, bool bThrow)
{
    return BarStateInRegistry(false, pFrame, lpszCompany, lpszProduct, lpszProfile, pPlacement, bFixedBars,
                              bResizableBars, hRootKey, bThrow);
}

bool CExtControlBar::LoadBarStateFromRegistry(CFrameWnd* pFrame, LPCTSTR lpszCompany, LPCTSTR lpszProduct,
                                              LPCTSTR lpszProfile, LPWINDOWPLACEMENT pPlacement, bool bFixedBars,
                                              bool bResizableBars, HKEY hRootKey, bool bThrow)
{
    return BarStateInRegistry(true, pFrame, lpszCompany, lpszProduct, lpszProfile, pPlacement, bFixedBars,
                              bResizableBars, hRootKey, bThrow);
}
