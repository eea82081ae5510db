// Dock bars: the frame's sides that hold bars in rows.
#include <afxwin.h>
#include <afxext.h>

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating), m_bLayoutQuery(FALSE), m_rectLayout(0, 0, 0, 0)
{
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    m_arrBars.Add(nullptr);
}

CDockBar::~CDockBar()
{
    // The bars stay with their owners; they only lose their side.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        if (CControlBar* pBar = GetDockedBar(i))
            pBar->m_pDockBar = nullptr;
    }
    DestroyWindow();
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    CString strClass = lpszClass;
    return CWnd::CreateEx(0, (LPCTSTR)strClass, nullptr, dwStyle & ~CBRS_ALL, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(),
                          (HMENU)(UINT_PTR)nID, nullptr);
}

int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        if (m_arrBars[i] == pBar && i != nPosExclude)
            return (int)i;
    }
    return -1;
}

CControlBar* CDockBar::GetDockedBar(INT_PTR nIndex) const
{
    if (nIndex < 0 || nIndex >= m_arrBars.GetSize())
        return nullptr;
    void* p = m_arrBars[nIndex];
    return p == nullptr || IsPlaceHolder(p) ? nullptr : static_cast<CControlBar*>(p);
}

void* CDockBar::PlaceHolderOf(CControlBar* pBar)
{
    // A bar without a usable id (0 or above the placeholder range) keeps no place.
    UINT nID = pBar != nullptr && pBar->m_hWnd != nullptr ? (UINT)::GetDlgCtrlID(pBar->m_hWnd) : 0;
    return nID != 0 && nID <= 0xFFFF ? (void*)(UINT_PTR)nID : nullptr;
}

int CDockBar::GetDockedCount() const
{
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        n += GetDockedBar(i) != nullptr;
    return n;
}

int CDockBar::GetDockedVisibleCount() const
{
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = GetDockedBar(i);
        n += pBar != nullptr && pBar->IsVisible();
    }
    return n;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    CDockBar* pOldDockBar = pBar->m_pDockBar;
    // A bar going from a side into a floating frame keeps its place there.
    if (pOldDockBar != nullptr)
        pOldDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pOldDockBar->m_bFloating ? 1 : 0);
    // Docked without a place of its own choosing, it comes back to the place
    // it left; otherwise that place is given up.
    void* pPlace = PlaceHolderOf(pBar);
    int nPlace = pPlace != nullptr ? FindBar(static_cast<CControlBar*>(pPlace)) : -1;
    if (nPlace > 0) {
        if (lpRect == nullptr) {
            m_arrBars[nPlace] = pBar;
            AttachBar(pBar, pOldDockBar);
            return;
        }
        m_arrBars.RemoveAt(nPlace);
        if (m_arrBars[nPlace - 1] == nullptr && nPlace < m_arrBars.GetSize() && m_arrBars[nPlace] == nullptr)
            m_arrBars.RemoveAt(nPlace);
    }

    // Where in the rows: the row the rectangle's leading edge falls into.
    INT_PTR nInsert = -1;
    if (lpRect != nullptr) {
        BOOL bHorz = IsHorz();
        INT_PTR iRowStart = 1;
        for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i) {
            CControlBar* p = GetDockedBar(i);
            if (m_arrBars[i] == nullptr) {
                iRowStart = i + 1;
                continue;
            }
            if (p == nullptr)
                continue;
            RECT rc;
            p->GetWindowRect(&rc);
            BOOL bInRow = bHorz ? (lpRect->top >= rc.top && lpRect->top < rc.bottom)
                                : (lpRect->left >= rc.left && lpRect->left < rc.right);
            if (!bInRow)
                continue;
            // In this row: before the first bar that starts after it.
            nInsert = i;
            for (INT_PTR j = iRowStart; m_arrBars[j] != nullptr; ++j) {
                CControlBar* q = GetDockedBar(j);
                if (q == nullptr)
                    continue;
                RECT rcj;
                q->GetWindowRect(&rcj);
                nInsert = j + 1;
                if ((bHorz ? lpRect->left < rcj.left : lpRect->top < rcj.top)) {
                    nInsert = j;
                    break;
                }
            }
            break;
        }
    }
    if (nInsert < 0) {
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
    } else {
        m_arrBars.InsertAt(nInsert, pBar);
    }
    AttachBar(pBar, pOldDockBar);
}

void CDockBar::DockControlBarInLastRow(CControlBar* pBar)
{
    CDockBar* pOldDockBar = pBar->m_pDockBar;
    if (pOldDockBar != nullptr)
        pOldDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pOldDockBar->m_bFloating ? 1 : 0);
    if (m_arrBars.GetSize() <= 1) {
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
    } else {
        m_arrBars.InsertAt(m_arrBars.GetSize() - 1, pBar);
    }
    AttachBar(pBar, pOldDockBar);
}

void CDockBar::AttachBar(CControlBar* pBar, CDockBar* pOldDockBar)
{
    ::SetParent(pBar->m_hWnd, m_hWnd);
    pBar->m_pDockBar = this;
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY)
                      | (m_bFloating ? CBRS_FLOATING : 0);
    // Commands of the bar go to the frame it belongs to, floating or not.
    CFrameWnd* pDockSite = m_pDockSite != nullptr ? m_pDockSite : static_cast<CFrameWnd*>(GetParentFrame());
    if (pDockSite != nullptr) {
        pBar->m_pDockSite = pDockSite;
        pBar->SetOwner(pDockSite);
        pDockSite->DelayRecalcLayout();
    }
    if (m_bFloating)
        static_cast<CFrameWnd*>(GetParent())->RecalcLayout();
    // A floating frame left empty goes (the bar is out of it by now).
    if (pOldDockBar != nullptr && pOldDockBar != this && pOldDockBar->m_bFloating
        && pOldDockBar->GetDockedCount() == 0) {
        CWnd* pOldFrame = pOldDockBar->GetParent();
        if (pOldFrame != nullptr)
            pOldFrame->DestroyWindow();
    } else if (pOldDockBar != nullptr && pOldDockBar != this && pOldDockBar->m_pDockSite != nullptr) {
        pOldDockBar->m_pDockSite->RecalcLayout();
    }
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    int nPos = FindBar(pBar, nPosExclude);
    if (nPos < 0)
        return FALSE;
    void* pPlace = nAddPlaceHolder > 0 ? PlaceHolderOf(pBar) : nullptr;
    if (pPlace != nullptr && FindBar(static_cast<CControlBar*>(pPlace)) < 0) {
        m_arrBars[nPos] = pPlace;
    } else {
        m_arrBars.RemoveAt(nPos);
        // A row left empty goes too.
        if (m_arrBars[nPos - 1] == nullptr && nPos < m_arrBars.GetSize() && m_arrBars[nPos] == nullptr)
            m_arrBars.RemoveAt(nPos);
    }
    pBar->m_pDockBar = nullptr;
    return TRUE;
}

CSize CDockBar::BarSize(CControlBar* pBar) const
{
    // A bar of dynamic size floats at its most recent width; docked bars are
    // asked for their size along the side.
    if (m_bFloating && (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC))
        return pBar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    return pBar->CalcDynamicLayout(-1, IsHorz() ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Rows across, stacked: a row is as thick as its thickest bar.
    CSize sizeTotal(0, 0);
    int nRowLength = 0, nRowThickness = 0;
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = GetDockedBar(i);
        if (m_arrBars[i] == nullptr) {
            if (bHorz) {
                sizeTotal.cy += nRowThickness;
                sizeTotal.cx = max((int)sizeTotal.cx, nRowLength);
            } else {
                sizeTotal.cx += nRowThickness;
                sizeTotal.cy = max((int)sizeTotal.cy, nRowLength);
            }
            nRowLength = nRowThickness = 0;
            continue;
        }
        if (pBar == nullptr || !pBar->IsVisible())
            continue;
        CSize size = BarSize(pBar);
        nRowLength += bHorz ? size.cx : size.cy;
        nRowThickness = max(nRowThickness, (int)(bHorz ? size.cy : size.cx));
    }
    if (bStretch) {
        if (bHorz)
            sizeTotal.cx = 32767;
        else
            sizeTotal.cy = 32767;
    }
    return sizeTotal;
}

void CDockBar::LayoutBars(CSize sizeDock, AFX_SIZEPARENTPARAMS* lpLayout)
{
    BOOL bHorz = IsHorz();
    int nOffset = 0; // across the rows
    int nPos = 0, nRowThickness = 0;
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = GetDockedBar(i);
        if (m_arrBars[i] == nullptr) {
            nOffset += nRowThickness;
            nPos = nRowThickness = 0;
            continue;
        }
        if (pBar == nullptr)
            continue;
        // A delayed show or hide is carried out with the frame's layout.
        DWORD dwStyle = pBar->RecalcDelayShow(lpLayout);
        if (!(dwStyle & WS_VISIBLE))
            continue;
        CSize size = BarSize(pBar);
        // The last bar of a row may not reach past the dock bar.
        RECT rc;
        if (bHorz) {
            int cx = min((int)size.cx, max(0, (int)sizeDock.cx - nPos));
            ::SetRect(&rc, nPos, nOffset, nPos + cx, nOffset + size.cy);
            nPos += size.cx;
            nRowThickness = max(nRowThickness, (int)size.cy);
        } else {
            int cy = min((int)size.cy, max(0, (int)sizeDock.cy - nPos));
            ::SetRect(&rc, nOffset, nPos, nOffset + size.cx, nPos + cy);
            nPos += size.cy;
            nRowThickness = max(nRowThickness, (int)size.cx);
        }
        ::SetWindowPos(pBar->m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    RECT rcAvail = lpLayout->rect;
    // The docked bars see the free part of the frame while they are asked.
    const BOOL bLayoutQuery = m_bLayoutQuery;
    const CRect rectLayout = m_rectLayout;
    m_bLayoutQuery = lpLayout->hDWP == nullptr;
    m_rectLayout = lpLayout->rect;
    LRESULT lResult = CControlBar::OnSizeParent(wParam, lParam);
    if (lpLayout->hDWP != nullptr) {
        CSize size = CalcFixedLayout(lpLayout->bStretch, IsHorz());
        size.cx = min((int)size.cx, (int)(rcAvail.right - rcAvail.left));
        size.cy = min((int)size.cy, (int)(rcAvail.bottom - rcAvail.top));
        LayoutBars(size, lpLayout);
    }
    m_bLayoutQuery = bLayoutQuery;
    m_rectLayout = rectLayout;
    return lResult;
}

/////////////////////////////////////////////////////////////////////////////
// The frame's docking

static const struct
{
    DWORD dwStyle;
    UINT nID;
} _afxDockBarMap[4] = {
    {CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
    {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
    {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
    {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
};

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    for (const auto& side : _afxDockBarMap) {
        if (!(dwDockStyle & side.dwStyle) || GetControlBar(side.nID) != nullptr)
            continue;
        CDockBar* pDock = new CDockBar;
        pDock->m_bAutoDelete = TRUE;
        if (!pDock->Create(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE | side.dwStyle, side.nID)) {
            delete pDock;
            continue;
        }
    }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    CDockBar* pDockBar = nullptr;
    if (nDockBarID != 0) {
        pDockBar = static_cast<CDockBar*>(GetControlBar(nDockBarID));
    } else {
        for (const auto& side : _afxDockBarMap) {
            if (pBar->m_dwDockStyle & side.dwStyle) {
                pDockBar = static_cast<CDockBar*>(GetControlBar(side.nID));
                if (pDockBar != nullptr)
                    break;
            }
        }
    }
    if (pDockBar == nullptr || !pDockBar->IsKindOf(RUNTIME_CLASS(CDockBar)))
        return;
    pDockBar->DockControlBar(pBar, lpRect);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    CRuntimeClass* pClass = m_pFloatingFrameClass != nullptr ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    CObject* pObject = pClass->CreateObject();
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        delete pObject;
        return;
    }
    // A bar of dynamic size floats in a frame the user can size; it floats
    // horizontally.
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT)
            dwStyle = (dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    }
    auto* pDockFrame = static_cast<CMiniDockFrameWnd*>(pObject);
    if (!pDockFrame->Create(this, dwStyle))
        return; // deleted by PostNcDestroy
    pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pDockFrame->m_wndDockBar.DockControlBar(pBar);
    pDockFrame->RecalcLayout(TRUE);
    if (pBar->GetStyle() & WS_VISIBLE)
        pDockFrame->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}

/////////////////////////////////////////////////////////////////////////////
// CMiniDockFrameWnd

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
ON_WM_CLOSE()
ON_WM_SIZING()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE)
{}

CMiniDockFrameWnd::~CMiniDockFrameWnd()
{}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // Owned by the frame (not a child): it floats above it.
    m_strTitle.Empty();
    // Bars of dynamic size get a sizing border (see OnSizing).
    DWORD dwFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (dwBarStyle & CBRS_SIZE_DYNAMIC)
        dwFrameStyle |= WS_THICKFRAME;
    if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, dwFrameStyle, 0, 0, 0, 0, pParent->GetSafeHwnd(), nullptr,
                        nullptr))
        return FALSE;
    if (!m_wndDockBar.Create(this,
                             WS_CHILD | WS_VISIBLE
                                 | (dwBarStyle & CBRS_ORIENT_ANY ? dwBarStyle & CBRS_ORIENT_ANY : CBRS_ALIGN_TOP),
                             AFX_IDW_DOCKBAR_FLOAT)) {
        DestroyWindow();
        return FALSE;
    }
    m_wndDockBar.m_pDockSite = static_cast<CFrameWnd*>(pParent);
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (m_bInRecalcLayout || m_wndDockBar.m_hWnd == nullptr)
        return;
    // The window fits its bars.
    CSize size = m_wndDockBar.CalcFixedLayout(FALSE, (m_wndDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    RECT rc = {0, 0, size.cx, size.cy};
    CalcWindowRect(&rc);
    SetWindowPos(nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CFrameWnd::RecalcLayout(bNotify);
}

void CMiniDockFrameWnd::OnSizing(UINT nSide, LPRECT lpRect)
{
    CMiniFrameWnd::OnSizing(nSide, lpRect);
    // The first visible bar of dynamic size decides: it is asked for its
    // layout at the new width (sides) or height (top, bottom), keeps it
    // (LM_COMMIT: its most recent width) and the frame takes that size.
    CControlBar* pBar = nullptr;
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize() && pBar == nullptr; ++i) {
        CControlBar* p = m_wndDockBar.GetDockedBar(i);
        if (p != nullptr && p->IsVisible())
            pBar = p;
    }
    if (pBar == nullptr || !(pBar->m_dwStyle & CBRS_SIZE_DYNAMIC))
        return;
    RECT rcFrame = {0, 0, 0, 0};
    CalcWindowRect(&rcFrame);
    int cxFrame = rcFrame.right - rcFrame.left, cyFrame = rcFrame.bottom - rcFrame.top;
    BOOL bVertSide = nSide == WMSZ_TOP || nSide == WMSZ_BOTTOM;
    int nLength = bVertSide ? (lpRect->bottom - lpRect->top) - cyFrame : (lpRect->right - lpRect->left) - cxFrame;
    CSize size = pBar->CalcDynamicLayout(max(nLength, 0), LM_HORZ | LM_COMMIT | (bVertSide ? LM_LENGTHY : 0));
    int cx = size.cx + cxFrame, cy = size.cy + cyFrame;
    // The edges the user does not drag stay where they are.
    if (nSide == WMSZ_LEFT || nSide == WMSZ_TOPLEFT || nSide == WMSZ_BOTTOMLEFT)
        lpRect->left = lpRect->right - cx;
    else
        lpRect->right = lpRect->left + cx;
    if (nSide == WMSZ_TOP || nSide == WMSZ_TOPLEFT || nSide == WMSZ_TOPRIGHT)
        lpRect->top = lpRect->bottom - cy;
    else
        lpRect->bottom = lpRect->top + cy;
}

void CMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CMiniFrameWnd::OnGetMinMaxInfo(lpMMI);
    // The bars decide the size: the system's minimum for sizable windows
    // would make a small bar's frame wider than the bar.
    RECT rc = {0, 0, 0, 0};
    CalcWindowRect(&rc);
    lpMMI->ptMinTrackSize.x = rc.right - rc.left;
    lpMMI->ptMinTrackSize.y = rc.bottom - rc.top;
}

void CMiniDockFrameWnd::OnClose()
{
    // The bars are hidden, not destroyed; the frame with them.
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        if (CControlBar* pBar = m_wndDockBar.GetDockedBar(i))
            pBar->ShowWindow(SW_HIDE);
    }
    ShowWindow(SW_HIDE);
}
