// The panel bar: sizes itself to its hosted window plus margins and keeps
// the window at a fixed offset inside its client area.
#include "toolkit/toolbars/ExtPanelControlBar.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/paint/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtPanelControlBar, CExtToolControlBar)

CExtPanelControlBar::CExtPanelControlBar() : m_rcMargins{5, 5, 5, 5}
{
    m_nBarFlags |= TBF_PANEL;
}

CExtPanelControlBar::~CExtPanelControlBar()
{}

// Measures the outer size of the hosted window, borders included. GW_CHILD returns the child at
// the top of the Z order, so one window is expected here. With no bar window or no child the size
// is 0 by 0.
void CExtPanelControlBar::GetPanelWindowSize(SIZE& size)
{
    size.cx = size.cy = 0;
    HWND hChild = GetSafeHwnd() != NULL ? ::GetWindow(m_hWnd, GW_CHILD) : NULL;
    if (hChild == NULL)
        return;
    RECT rc;
    ::GetWindowRect(hChild, &rc);
    size.cx = rc.right - rc.left;
    size.cy = rc.bottom - rc.top;
}

// Adds the margins, which are four distances and not a rectangle, so left and right are summed.
// With the default 5 on each side, a 200 by 30 window gives 210 by 40. The mode is ignored here,
// so docked and floating sizes agree unless a derived class tells them apart.
void CExtPanelControlBar::OnQueryPanelSize(SIZE& size, int)
{
    GetPanelWindowSize(size);
    RECT rc;
    OnQueryPanelMargins(rc);
    size.cx += rc.left + rc.right;
    size.cy += rc.top + rc.bottom;
}

// Moves the hosted window to the left and top margin and keeps its size. It does nothing when the
// window is already there, which spares a move and repaint on each size message.
void CExtPanelControlBar::RepositionPanelWindow(bool bRedraw)
{
    HWND hChild = GetSafeHwnd() != NULL ? ::GetWindow(m_hWnd, GW_CHILD) : NULL;
    if (hChild == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    RECT rcM;
    OnQueryPanelMargins(rcM);
    CPoint ptTarget(rcClient.left + rcM.left, rcClient.top + rcM.top);
    CRect rcChild;
    ::GetWindowRect(hChild, &rcChild);
    ScreenToClient(&rcChild);
    if (rcChild.TopLeft() != ptTarget)
        ::MoveWindow(hChild, ptTarget.x, ptTarget.y, rcChild.Width(), rcChild.Height(), bRedraw ? TRUE : FALSE);
}

// Adds up the border, the gripper and the panel, and remembers the sum for the current dock state.
// Both parameters are ignored, so the hosted window alone decides the size. Docked horizontally, a
// 210 by 40 panel with an 8 pixel gripper at its left gives 220 by 42.
CSize CExtPanelControlBar::CalcLayout(DWORD, int)
{
    CSize sz(0, 0);
    bool bFloating = GetSafeHwnd() != NULL && IsFloating();
    if (!bFloating) {
        sz += CSize(2, 2);
        bool bCaptionAtTop = false;
        if (IsBarWithGripper(&bCaptionAtTop)) {
            CRect rcGrip = GetNcGripperRect();
            // A gripper on top costs height, one at the side costs width.
            if (bCaptionAtTop)
                sz.cy += rcGrip.Height();
            else
                sz.cx += rcGrip.Width();
        }
    }
    SIZE szPanel = {0, 0};
    if (GetSafeHwnd() != NULL && IsDockedHorizontally()) {
        GetPanelSize(szPanel, PCB_DOCKED_H);
        sz += szPanel;
        m_sizeHorzDock = sz;
    } else if (GetSafeHwnd() != NULL && IsDockedVertically()) {
        GetPanelSize(szPanel, PCB_DOCKED_V);
        sz += szPanel;
        m_sizeVertDock = sz;
    } else if (bFloating) {
        GetPanelSize(szPanel, PCB_FLOATING);
        sz += szPanel;
        m_sizeFloating = sz;
    } else
        sz += CSize(20, 20);
    // Without a dock site frame the bar gets 4 more pixels across its thickness: in height when
    // docked horizontally, otherwise in width.
    if (GetDockSiteFrame() == NULL) {
        if (GetSafeHwnd() != NULL && IsDockedHorizontally())
            sz.cy += 4;
        else
            sz.cx += 4;
    }
    return sz;
}

// Takes the size from CalcLayout, then has a visible bar recalculate its non-client area. The
// resulting WM_WINDOWPOSCHANGED also reaches WindowProc, which puts the hosted window back in
// place.
CSize CExtPanelControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sz = CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0), -1);
    if (GetSafeHwnd() != NULL && (GetStyle() & WS_VISIBLE) != 0)
        SetWindowPos(NULL, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    return sz;
}

// The panel with its margins, without the border and gripper that CalcLayout adds.
CSize CExtPanelControlBar::CalcMinDockedSize(bool bHorz)
{
    SIZE sz;
    const_cast<CExtPanelControlBar*>(this)->GetPanelSize(sz, bHorz ? PCB_DOCKED_H : PCB_DOCKED_V);
    return sz;
}

// Width comes from the horizontal query, while GetMinimalHeight uses the vertical one. An override
// that answers by mode must keep both in step.
int CExtPanelControlBar::GetMinimalWidth() const
{
    SIZE sz;
    const_cast<CExtPanelControlBar*>(this)->GetPanelSize(sz, PCB_DOCKED_H);
    return sz.cx;
}

int CExtPanelControlBar::GetMinimalHeight() const
{
    SIZE sz;
    const_cast<CExtPanelControlBar*>(this)->GetPanelSize(sz, PCB_DOCKED_V);
    return sz.cy;
}

CSize CExtPanelControlBar::GetMinimalFloatingSize() const
{
    SIZE sz;
    const_cast<CExtPanelControlBar*>(this)->GetPanelSize(sz, PCB_FLOATING);
    return sz;
}

LRESULT CExtPanelControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_SIZE:
        case WM_WINDOWPOSCHANGED: {
            // The base class goes first, so the hosted window is placed by the client area as it
            // is after the change.
            LRESULT lr = CExtToolControlBar::WindowProc(message, wParam, lParam);
            RepositionPanelWindow(true);
            return lr;
        }
        case WM_PAINT: {
            CPaintDC dcPaint(this);
            CRect rcClient;
            GetClientRect(&rcClient);
            // The hosted window's area is cut out of the clip region, so painting the background
            // does not flicker over it.
            if (::GetWindow(m_hWnd, GW_CHILD) != NULL)
                CExtPaintManager::ExcludeChildAreas(dcPaint.GetSafeHdc(), m_hWnd);
            // Declared after dcPaint and so destroyed before it: the paint DC is still valid when
            // the buffer goes.
            CExtMemoryDC dc(&dcPaint, &rcClient, CExtMemoryDC::MDCOPT_DEFAULT);
            CExtPaintManager* pPM = GetBridgePaintManager();
            if (pPM != NULL) {
                if (!(pPM->IsDialogBkgndThemed(this) && pPM->PaintDockerBkgndOrFill(true, dc, this)))
                    dc.FillSolidRect(&rcClient, pPM->GetColor(1000, this));
            }
            dc.SelectClipRgn(NULL);
            return 0;
        }
        case WM_SETFOCUS: {
            LRESULT lr = CExtToolControlBar::WindowProc(message, wParam, lParam);
            // The bar has nothing to focus itself and hands the focus to the hosted window.
            if (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD))
                ::SetFocus(hChild);
            return lr;
        }
        default: break;
    }
    return CExtToolControlBar::WindowProc(message, wParam, lParam);
}
