// Control bar messages and mouse handling: the window procedure, cursors,
// the two modal resize loops (row thickness, border between neighbours),
// the drag loop with its threshold, keys and timer, and drop application.
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/bars/ExtControlBarResource.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <windowsx.h>

using namespace ExtBarImpl;

namespace {

const UINT_PTR ID_TIMER_DRAG_PUMP = 4100;
const UINT_PTR ID_TIMER_DELAYED_REDRAW = 4101;

// A message that cancels a tracking loop of the bar: row recalcing (bRecalc),
// else row resizing and dragging.
bool IsCancelMessage(UINT nMsg, bool bRecalc)
{
    switch (nMsg) {
        case WM_ACTIVATEAPP:
        case WM_CANCELMODE:
        case WM_CONTEXTMENU:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: return true;
        case WM_NCLBUTTONUP: return !bRecalc;
        case WM_NCLBUTTONDOWN: return bRecalc;
        default: return nMsg >= WM_KEYFIRST && nMsg <= 0x108;
    }
}

void SetCursorIfChanged(HCURSOR hCursor)
{
    if (hCursor != NULL && ::GetCursor() != hCursor)
        ::SetCursor(hCursor);
}

HBRUSH CreateHalftoneBrush()
{
    static const WORD g_arrPattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP hBmp = ::CreateBitmap(8, 8, 1, 1, g_arrPattern);
    if (hBmp == NULL)
        return NULL;
    HBRUSH hBrush = ::CreatePatternBrush(hBmp);
    ::DeleteObject(hBmp);
    return hBrush;
}

// Takes the peeked quit message off the queue and posts it again for the
// outer loop.
void RepostQuit(MSG& msg)
{
    ::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
    ::PostQuitMessage((int)msg.wParam);
}

// Peeks the next message of a tracking loop; when there is none, runs the
// idle processing (if enabled), waits and returns false.
bool PeekTrackingMessage(MSG& msg)
{
    if (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        return true;
    if (CExtControlBar::g_bIdleDuringTracking)
        PumpPendingMessages(true);
    ::WaitMessage();
    return false;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Drag records

CExtControlBar::InternalDraggingState_t::InternalDraggingState_t()
    : m_nFlags(1), m_nDropType(13), m_nCursorKind(0), m_nCircleNo(0), m_rcDrop{0, 0, 0, 0}, m_pBarDragged(NULL),
      m_pBarTarget(NULL)
{}

void CExtControlBar::InternalDraggingState_t::Reset(bool bEmpty)
{
    m_nCursorKind = 0;
    if (bEmpty) {
        m_pBarTarget = NULL;
        ::SetRectEmpty(&m_rcDrop);
        m_nFlags |= 1;
    } else {
        m_nFlags &= (BYTE)~1;
    }
}

void CExtControlBar::InternalDraggingState_t::Assign(const InternalDraggingState_t& other)
{
    m_nFlags = (BYTE)((m_nFlags & ~3) | (other.m_nFlags & 3));
    m_nDropType = other.m_nDropType;
    m_nCursorKind = other.m_nCursorKind;
    m_nCircleNo = other.m_nCircleNo;
    m_rcDrop = other.m_rcDrop;
    m_pBarDragged = other.m_pBarDragged;
    m_pBarTarget = other.m_pBarTarget;
}

bool CExtControlBar::InternalDraggingState_t::operator==(const InternalDraggingState_t& other) const
{
    return (m_nFlags & 3) == (other.m_nFlags & 3) && m_nDropType == other.m_nDropType
           && m_nCircleNo == other.m_nCircleNo && ::EqualRect(&m_rcDrop, &other.m_rcDrop)
           && m_pBarDragged == other.m_pBarDragged && m_pBarTarget == other.m_pBarTarget;
}

void CExtControlBar::InternalDraggingState_t::DrawOutline(bool bErase)
{
    CExtControlBar* pBar = m_pBarDragged;
    if (pBar == NULL || m_nDropType == 13 || pBar->IsFixedMode() || pBar->IsShowContentWhenDragging()
        || ::IsRectEmpty(&m_rcDrop))
        return;
    CRect rc(m_rcDrop);
    if (m_pBarTarget != NULL) {
        CDockBar* pDockBar = m_pBarTarget->GetSafeDockBar();
        if (pDockBar != NULL) {
            CRect rcDock;
            pDockBar->GetWindowRect(&rcDock);
            if (!rc.IntersectRect(&rc, &rcDock))
                return;
        }
    }
    if (rc.Width() < 2 * ::GetSystemMetrics(SM_CXFRAME) + 1 || rc.Height() < 2 * ::GetSystemMetrics(SM_CYFRAME) + 1)
        return;
    CFrameWnd* pFrame = pBar->GetDockSiteFrame();
    bool bInFrame = pFrame != NULL
                    && ((m_nDropType >= 5 && m_nDropType <= 12)
                        || (m_pBarTarget != NULL && m_pBarTarget->GetDockSiteFrame() == pFrame));
    HWND hWndDC = bInFrame ? pFrame->m_hWnd : ::GetDesktopWindow();
    if (bInFrame) {
        CRect rcFrame;
        pFrame->GetWindowRect(&rcFrame);
        rc.OffsetRect(-rcFrame.left, -rcFrame.top);
    }
    HDC hDC = ::GetDCEx(hWndDC, NULL, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (hDC == NULL)
        return;
    DWORD dwLayout = ::GetLayout(hDC);
    ::SetLayout(hDC, 0);
    DrawTrackedAreaData data(pBar, *CDC::FromHandle(hDC), DrawTrackedAreaData::DRAG_OUTLINE, rc, bErase);
    data.Notify();
    ::SetLayout(hDC, dwLayout);
    ::ReleaseDC(hWndDC, hDC);
}

void CExtControlBar::InternalDraggingState_t::MoveFloatingBarTo(int x, int y)
{
    CExtControlBar* pBar = m_pBarDragged;
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    m_nCursorKind = 0;
    CRect rcCaption = pBar->GetNcGripperRect();
    int T = min(rcCaption.Width(), rcCaption.Height());
    y -= T / 2;
    if (pBar->IsFloating()) {
        CWnd* pMini = pBar->GetParentFrame();
        if (pMini != NULL) {
            CPoint pt(x - T - pBar->m_ptGrabFloat.x, y - pBar->m_ptGrabFloat.y);
            pMini->SetWindowPos(pBar->IsBringToTopSuppressed() ? NULL : &CWnd::wndTop, pt.x, pt.y, 0, 0,
                                SWP_NOSIZE | SWP_NOACTIVATE | (pBar->IsBringToTopSuppressed() ? SWP_NOZORDER : 0));
            if (pMini->IsFrameWnd())
                static_cast<CFrameWnd*>(pMini)->DelayRecalcLayout();
            if (pBar->m_pDockContext != NULL)
                pBar->m_pDockContext->m_ptMRUFloatPos = pt;
        }
    } else {
        pBar->m_ptFloatingAt = CPoint(x - T, y);
        if (::GetCapture() != pBar->m_hWnd)
            pBar->SetCapture();
        pBar->FloatControlBar(x - T, y, CBRS_ALIGN_TOP);
        if (pBar->m_pDockContext != NULL)
            pBar->m_pDockContext->m_ptMRUFloatPos = pBar->m_ptFloatingAt;
    }
    if (::IsWindow(pBar->m_hWnd) && ::GetCapture() != pBar->m_hWnd)
        pBar->SetCapture();
}

void CExtControlBar::DrawTrackedAreaData::Notify()
{
    if (m_pBar != NULL && m_pBar->m_hWnd != NULL) {
        CWnd* pFrame = m_pBar->GetParentFrame();
        if (pFrame != NULL) {
            pFrame = SkipMiniFrame(static_cast<CFrameWnd*>(pFrame));
            pFrame->SendMessage(g_nMsgDrawTrackedArea, (WPARAM)this, 0);
        }
    }
    if ((m_nFlags & 2) != 0)
        return;
    HBRUSH hBrush = CreateHalftoneBrush();
    if (hBrush == NULL)
        return;
    HGDIOBJ hOld = ::SelectObject(m_dc.m_hDC, hBrush);
    const RECT& rc = m_rc;
    if (m_nKind == DRAG_OUTLINE) {
        int cx = ::GetSystemMetrics(SM_CXFRAME), cy = ::GetSystemMetrics(SM_CYFRAME);
        ::PatBlt(m_dc.m_hDC, rc.left, rc.top, rc.right - rc.left, cy, PATINVERT);
        ::PatBlt(m_dc.m_hDC, rc.left, rc.bottom - cy, rc.right - rc.left, cy, PATINVERT);
        ::PatBlt(m_dc.m_hDC, rc.left, rc.top + cy, cx, rc.bottom - rc.top - 2 * cy, PATINVERT);
        ::PatBlt(m_dc.m_hDC, rc.right - cx, rc.top + cy, cx, rc.bottom - rc.top - 2 * cy, PATINVERT);
    } else {
        ::PatBlt(m_dc.m_hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATINVERT);
    }
    ::SelectObject(m_dc.m_hDC, hOld);
    ::DeleteObject(hBrush);
}

/////////////////////////////////////////////////////////////////////////////
// Window procedure

LRESULT CExtControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CPoint ptMsg(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
        case WM_CREATE:
            if (!IsStandalone() && !IsFixedMode()) {
                CWnd* pWnd = GetParent();
                while (pWnd != NULL && !pWnd->IsFrameWnd())
                    pWnd = pWnd->GetParent();
                if (pWnd != NULL) {
                    CFrameWnd* pFrame = SkipMiniFrame(static_cast<CFrameWnd*>(pWnd));
                    FrameEnableDocking(pFrame, CBRS_ALIGN_ANY, true);
                }
            }
            break;
        case WM_CLOSE: m_nOptionBits |= 0x10; return 0;
        case WM_DESTROY:
            StopAnimations();
            m_nOptionBits |= 0x10;
            break;
        case WM_NCDESTROY:
            StopAnimations();
            m_nOptionBits |= 0x10;
            if (m_pDockBar != NULL)
                m_pDockBar->RemoveControlBar(this);
            m_pDockBar = NULL;
            delete m_pDockContext;
            m_pDockContext = NULL;
            DeleteNcAreaButtons();
            break;
        case WM_NCCALCSIZE:
            if (wParam != 0) {
                OnBarNcCalcSize(reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            } else {
                NCCALCSIZE_PARAMS params = {};
                params.rgrc[0] = *reinterpret_cast<RECT*>(lParam);
                OnBarNcCalcSize(&params);
                *reinterpret_cast<RECT*>(lParam) = params.rgrc[0];
            }
            return 0;
        case WM_NCHITTEST: return OnBarNcHitTest(ptMsg);
        case WM_NCPAINT: OnBarNcPaint(); return 0;
        case WM_PAINT: {
            CPaintDC dc(this);
            DoPaint(&dc);
            return 0;
        }
        case WM_ERASEBKGND:
            if ((m_nOptionBits & 0x02) != 0) {
                CExtPaintManager::ExcludeChildAreas((HDC)wParam, m_hWnd);
                return DefWindowProc(message, wParam, lParam);
            }
            return 1;
        case WM_PRINT:
        case WM_PRINTCLIENT: OnBarPrint(CDC::FromHandle((HDC)wParam), lParam); return 1;
        case WM_SIZE:
            m_nOptionBits |= 0x80;
            if ((m_nTrackFlags & 0x20) != 0)
                return 0;
            RepositionChildWindow(LOWORD(lParam), HIWORD(lParam), true);
            if (IsFloating() && IsExtMiniDockFrame(GetParentFrame())) {
                RepositionNcAreaButtons();
                GetParentFrame()->SendMessage(WM_NCPAINT);
            }
            BroadcastLayoutEvent(this, 5, true, true);
            return 0;
        case WM_SHOWWINDOW: {
            LRESULT lResult = DefWindowProc(message, wParam, lParam);
            m_nOptionBits |= 0x80;
            HideCaptionButtonTip();
            if (wParam == 0 && lParam == 0)
                AdjustRowOnShowHide();
            BroadcastLayoutEvent(this, 5, true, true);
            return lResult;
        }
        case WM_WINDOWPOSCHANGING:
            m_nOptionBits |= 0x80;
            if (IsDocked() && !IsFloating())
                reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_FRAMECHANGED;
            break;
        case WM_WINDOWPOSCHANGED: {
            LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
            HideCaptionButtonTip();
            if (IsDocked() && !IsFloating()) {
                if (!IsFixedMode())
                    AdjustRowOnShowHide();
                m_nOptionBits |= 0x80;
                PostMessage(WM_NCPAINT);
                if ((reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_FRAMECHANGED) == 0)
                    RecalcNcArea();
                BroadcastLayoutEvent(this, 5, true, true);
            }
            return lResult;
        }
        case WM_SIZEPARENT: return OnBarSizeParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
        case WM_IDLEUPDATECMDUI: OnBarIdleUpdateCmdUI(wParam); return 0;
        case WM_INITIALUPDATE: OnBarIdleUpdateCmdUI(1); return 0;
        case WM_SETFOCUS: {
            LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
            HWND hChild = ::GetWindow(m_hWnd, GW_CHILD);
            if (!IsFixedMode() && hChild != NULL && IsFocusChangeAllowed(hChild))
                ::SetFocus(hChild);
            if (m_hWnd != NULL && IsMinimizedInRow() && GetSafeDockBar() != NULL) {
                MaximizeInRow();
                hChild = ::GetWindow(m_hWnd, GW_CHILD);
                if (!IsFixedMode() && hChild != NULL && IsFocusChangeAllowed(hChild))
                    ::SetFocus(hChild);
            }
            return lResult;
        }
        case WM_SETTEXT: {
            LRESULT lResult = DefWindowProc(message, wParam, lParam);
            m_nOptionBits |= 0x80;
            if (IsFloating()) {
                CWnd* pMini = GetParentFrame();
                if (pMini != NULL && pMini->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))) {
                    if (CDockBar* pDockBar = GetSafeDockBar())
                        ::DefWindowProc(pDockBar->m_hWnd, WM_SETTEXT, 0, lParam);
                    pMini->SetWindowText((LPCTSTR)lParam);
                    static_cast<CFrameWnd*>(pMini)->DelayRecalcLayout();
                    pMini->SendMessage(WM_NCPAINT);
                }
            }
            bool bTop = false, bText = false;
            if (IsBarWithGripper(&bTop, &bText) && bText)
                SendMessage(WM_NCPAINT);
            return lResult;
        }
        case WM_TIMER:
            if (wParam == (WPARAM)m_nBlinkTimerId) {
                OnFlashCaptionTimer();
                return 0;
            }
            if (wParam == ID_TIMER_DELAYED_REDRAW) {
                KillTimer(ID_TIMER_DELAYED_REDRAW);
                RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
                return 0;
            }
            {
                LRESULT lResult = 0;
                if (OnHookAnimationMessage(lResult, m_hWnd, message, wParam, lParam))
                    return lResult;
            }
            break;
        case WM_HELPHITTEST: {
            if (::GetCapture() == m_hWnd)
                SendMessage(WM_CANCELMODE);
            int n = HelpHitTest(CPoint(ptMsg));
            if (n == -3)
                return 0;
            if (n == -2)
                return -1;
            if (n == -1)
                break;
            return n + 0x10000;
        }
        case WM_SYSCOLORCHANGE: {
            LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
            RecalcParentFrameLayout();
            return lResult;
        }
        case WM_SETTINGCHANGE: {
            LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
            g_CmdManager.OnSettingChange(GetBridgePaintManager(), m_hWnd, (UINT)wParam, (LPCTSTR)lParam);
            g_PaintManager.OnSettingChange(m_hWnd, wParam, lParam);
            RecalcParentFrameLayout();
            return lResult;
        }
        case WM_THEMECHANGED: return DefWindowProc(message, wParam, lParam);
        case WM_CANCELMODE: OnBarCancelMode(); return DefWindowProc(message, wParam, lParam);
        case WM_CAPTURECHANGED:
            if (IsRowResizing())
                StopRowResizing(true);
            if (IsRowRecalcing())
                StopRowRecalcing(true);
            return DefWindowProc(message, wParam, lParam);
        case WM_MOUSEMOVE:
            if (IsMenuTracking() || IsBarInActiveWindow()) {
                if (!OnMouseMoveStep((UINT)wParam, ptMsg))
                    return DefWindowProc(message, wParam, lParam);
            }
            return 0;
        case WM_LBUTTONDOWN: OnBarLButtonDown((UINT)wParam, ptMsg); return 0;
        case WM_LBUTTONUP: OnBarLButtonUp((UINT)wParam, ptMsg); return 0;
        case WM_NCLBUTTONDOWN: OnBarNcLButtonDown((UINT)wParam, ptMsg); return 0;
        case WM_NCLBUTTONUP:
            if (IsRowResizing()) {
                StopRowResizing(false);
                return 0;
            }
            if (IsRowRecalcing()) {
                StopRowRecalcing(false);
                return 0;
            }
            if ((m_nTrackFlags & 0x04) != 0)
                return 0;
            return DefWindowProc(message, wParam, lParam);
        case WM_NCLBUTTONDBLCLK:
            if (wParam != HTCAPTION)
                return DefWindowProc(message, wParam, lParam);
            [[fallthrough]];
        case WM_LBUTTONDBLCLK:
            if (GetSafeDockBar() == NULL)
                return DefWindowProc(message, wParam, lParam);
            if (IsFloatToggleEnabled())
                ToggleDocking();
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN: RestoreFrameFocus(); return DefWindowProc(message, wParam, lParam);
        case WM_RBUTTONUP: {
            CPoint pt(ptMsg);
            ClientToScreen(&pt);
            OnBarContextMenu(WM_RBUTTONUP, pt);
            return 0;
        }
        case WM_NCRBUTTONUP: OnBarContextMenu(WM_NCRBUTTONUP, ptMsg); return 0;
        case WM_CONTEXTMENU: {
            CRect rcClient;
            GetClientRect(&rcClient);
            ClientToScreen(&rcClient);
            if (!rcClient.PtInRect(ptMsg)) {
                OnBarContextMenu(WM_RBUTTONUP, ptMsg);
                return 0;
            }
            return DefWindowProc(message, wParam, lParam);
        }
        case WM_NCMOUSEMOVE: {
            CWnd* pTip = GetCaptionButtonTipWnd();
            if (pTip != NULL && IsBarInActiveWindow()) {
                CExtBarNcAreaButton* pBtn = NULL;
                if (HitTestNcAreaButtons(ptMsg, &pBtn) != HTCLIENT && pBtn != NULL) {
                    TOOLINFO ti = {};
                    ti.cbSize = 44;
                    ti.hinst = AfxGetInstanceHandle();
                    CRect rcWnd;
                    GetWindowRect(&rcWnd);
                    INT_PTR n = pBtn->OnToolHitTest(CPoint(ptMsg.x - rcWnd.left, ptMsg.y - rcWnd.top), &ti);
                    if (n > 0 && ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK && *ti.lpszText != 0) {
                        CRect rcBtn = pBtn->GetRect();
                        rcBtn.OffsetRect(rcWnd.TopLeft());
                        ShowCaptionButtonTip(pTip, rcBtn, ti.lpszText);
                    }
                    if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
                        free(ti.lpszText);
                }
            }
            break;
        }
        default: break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

void CExtControlBar::OnBarContextMenu(UINT nMessage, CPoint ptScreen)
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (IsStandalone() || pFrame == NULL || IsFrameInHelpMode(this))
        return;
    CPoint ptCursor;
    if (!::GetCursorPos(&ptCursor))
        return;
    if (nMessage == WM_RBUTTONUP && !IsFixedMode() && !IsKindOfName(this, "CExtPanelControlBar")) {
        CRect rcClient;
        GetClientRect(&rcClient);
        ClientToScreen(&rcClient);
        if (rcClient.PtInRect(ptScreen))
            return;
    }
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        pOwner = GetParent();
    bool bClient = nMessage == WM_RBUTTONUP;
    HWND hFocus = bClient ? ::GetWindow(m_hWnd, GW_CHILD) : pOwner->GetSafeHwnd();
    TrackBarsPopupMenu(pFrame, pOwner, bClient ? 1 : 2, this, nMessage, ptCursor, hFocus);
}

/////////////////////////////////////////////////////////////////////////////
// Mouse

bool CExtControlBar::OnMouseMoveStep(UINT nFlags, CPoint point)
{
    SetCursorForPoint(point);
    if ((m_nNcFlags & 0x04) != 0)
        return true;
    if (IsRowResizing()) {
        UpdateRowResizing();
        return true;
    }
    if (IsRowRecalcing()) {
        UpdateRowRecalcing();
        return true;
    }
    if ((m_nTrackFlags & 0x04) == 0)
        return false;
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    UpdateDraggingState(ptScreen, (nFlags & MK_CONTROL) != 0 || (::GetKeyState(VK_CONTROL) & 0x8000) != 0);
    return true;
}

void CExtControlBar::OnBarLButtonDown(UINT nFlags, CPoint point)
{
    if (GetSafeDockBar() == NULL || IsMenuTracking()) {
        DefWindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    RestoreFrameFocus();
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    if (IsFixedMode() && !IsShowContentWhenDragging()) {
        if (m_pDockContext != NULL)
            m_pDockContext->StartDrag(ptScreen);
        return;
    }
    if (IsFloating() && IsExtMiniDockFrame(GetParentFrame())) {
        GetParentFrame()->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
        return;
    }
    if (!IsFixedMode() && IsFocusChangeAllowed(m_hWnd) && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()))
        SetFocus();
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    StartDragging(ptScreen, ptScreen - rcWnd.TopLeft(), 1, 1);
}

void CExtControlBar::OnBarLButtonUp(UINT nFlags, CPoint point)
{
    if (IsRowResizing()) {
        StopRowResizing(false);
        return;
    }
    if (IsRowRecalcing()) {
        StopRowRecalcing(false);
        return;
    }
    if ((m_nTrackFlags & 0x04) != 0) {
        StopDragging(false);
        return;
    }
    if ((m_nNcFlags & 0x04) == 0) {
        DefWindowProc(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    CWnd* pRefWnd = IsFloating() && GetParentFrame() != NULL ? GetParentFrame() : this;
    pRefWnd->GetWindowRect(&rcWnd);
    CPoint ptWnd(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top);
    HWND hWnd = m_hWnd;
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i) {
        CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
        if (!pBtn->OnQueryVisibility())
            continue;
        if (pBtn->OnNcAreaClicked(ptWnd))
            break;
        if (!::IsWindow(hWnd))
            return;
    }
    if (::IsWindow(hWnd)) {
        m_nNcFlags &= (BYTE)~0x04;
        SendMessage(WM_NCPAINT);
    }
}

void CExtControlBar::OnBarNcLButtonDown(UINT nHitTest, CPoint ptScreen)
{
    RestoreFrameFocus();
    if (IsFixedMode() || IsFloating() || m_hWnd == NULL)
        return;
    if (nHitTest != HTLEFT && nHitTest != HTBOTTOM && !IsMinimizedInRow()) {
        CExtBarNcAreaButton* pBtn = NULL;
        if (HitTestNcAreaButtons(ptScreen, &pBtn) == HTCLIENT && IsFocusChangeAllowed(m_hWnd))
            SetFocus();
    }
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    if (rcClient == rcWnd)
        return;
    CPoint pt(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top);
    if (m_rcSplitterRow.PtInRect(pt)) {
        StartRowResizing();
        return;
    }
    if (m_rcSplitterNext.PtInRect(pt)) {
        m_nNcFlags &= (BYTE)~0x02;
        if (CanRecalcWithNext())
            StartRowRecalcing();
        return;
    }
    if (m_rcSplitterPrev.PtInRect(pt)) {
        if (CanRecalcWithPrev()) {
            m_nNcFlags |= 0x02;
            StartRowRecalcing();
        }
        return;
    }
    BYTE nOld = m_nNcFlags;
    CExtBarNcAreaButton* pBtn = NULL;
    if (HitTestNcAreaButtons(ptScreen, &pBtn) == HTCLIENT || pBtn == NULL) {
        m_nNcFlags &= (BYTE)~0x04;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    } else {
        m_nNcFlags |= 0x04;
        SetCapture();
    }
    if ((nOld & 0x04) != (m_nNcFlags & 0x04)) {
        SendMessage(WM_NCPAINT);
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_NCPAINT);
    }
}

void CExtControlBar::OnBarCancelMode()
{
    if (IsRowResizing())
        StopRowResizing(true);
    if (IsRowRecalcing())
        StopRowRecalcing(true);
    if ((m_nTrackFlags & 0x04) != 0)
        StopDragging(true);
    CWnd::CancelToolTips(TRUE);
    if ((m_nNcFlags & 0x04) != 0) {
        m_nNcFlags &= (BYTE)~0x04;
        for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i)
            m_arrCaptionButtons[i]->ClearTracking();
        PostMessage(WM_NCPAINT);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
}

void CExtControlBar::RestoreFrameFocus()
{
    CWnd* pTarget = IsStandalone() ? GetParent() : static_cast<CWnd*>(GetDockSiteFrame());
    if (pTarget == NULL || pTarget->m_hWnd == NULL)
        return;
    if (IsKindOfName(pTarget, "CMDIChildWnd")) {
        CWnd* pClient = pTarget->GetParent();
        if (pClient != NULL) {
            HWND hActive = (HWND)pClient->SendMessage(WM_MDIGETACTIVE);
            if (hActive != pTarget->m_hWnd)
                pClient->SendMessage(WM_MDIACTIVATE, (WPARAM)pTarget->m_hWnd);
        }
        return;
    }
    if (IsBarInActiveWindow())
        return;
    if (IsFocusChangeAllowed(pTarget->m_hWnd))
        pTarget->SetFocus();
}

void CExtControlBar::SetCursorForPoint(CPoint ptClient)
{
    if (IsFrameInHelpMode(this))
        return;
    HCURSOR hClassCursor = (HCURSOR)::GetClassLongPtr(m_hWnd, GCLP_HCURSOR);
    if (IsStandalone()) {
        SetCursorIfChanged(hClassCursor);
        return;
    }
    bool bDragging = (m_nTrackFlags & 0x04) != 0, bPending = (m_nTrackFlags & 0x08) != 0;
    bool bResizing = (m_nTrackFlags & 0x03) != 0;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    CPoint ptScreen(ptClient);
    ClientToScreen(&ptScreen);
    CPoint ptWnd(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top);
    if (!bDragging && !bPending && !bResizing) {
        if (IsFloating() || !m_rcCaptionRect.PtInRect(ptWnd)) {
            SetCursorIfChanged(hClassCursor);
            return;
        }
        for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i) {
            CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
            if (!pBtn->OnQueryVisibility())
                continue;
            if (HCURSOR h = pBtn->OnNcAreaQueryCursor(ptWnd)) {
                SetCursorIfChanged(h);
                return;
            }
        }
        SetCursorIfChanged(IsDraggingEnabled() && IsFixedDockStyle() ? g_hCursorSizeAll : g_hCursorArrow);
        return;
    }
    if (bResizing && !bDragging) {
        bool bHorz = IsDockedHorizontally();
        bool bRow = IsRowResizing();
        SetCursorIfChanged((bHorz == bRow) ? g_hCursorSizeNS : g_hCursorSizeWE);
        return;
    }
    if (IsFixedDockStyle()) {
        if (bDragging || m_rcCaptionRect.PtInRect(ptWnd))
            SetCursorIfChanged(g_hCursorSizeAll);
        else
            SetCursorIfChanged(g_hCursorArrow);
        return;
    }
    SetCursorIfChanged(g_hCursorArrow);
}

/////////////////////////////////////////////////////////////////////////////
// Resize loops

void CExtControlBar::RunResizeLoop(bool bRecalc)
{
    HWND hWnd = m_hWnd;
    BYTE nBit = bRecalc ? 0x02 : 0x01;
    while (::IsWindow(hWnd) && (m_nTrackFlags & nBit) != 0) {
        MSG msg;
        if (!PeekTrackingMessage(msg))
            continue;
        bool bQuit = msg.message == WM_QUIT;
        if (bQuit || IsCancelMessage(msg.message, bRecalc)) {
            if (bQuit)
                RepostQuit(msg);
            if (bRecalc)
                StopRowRecalcing(true);
            else
                StopRowResizing(true);
            break;
        }
        if (!AfxPumpMessage())
            break;
    }
}

void CExtControlBar::DrawTrackerInFrame(const RECT& rcScreen, bool bErase)
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == NULL || pFrame->m_hWnd == NULL || ::IsRectEmpty(&rcScreen))
        return;
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    CRect rc(rcScreen);
    rc.OffsetRect(-rcFrame.left, -rcFrame.top);
    HDC hDC = ::GetDCEx(pFrame->m_hWnd, NULL, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (hDC == NULL)
        return;
    DWORD dwLayout = ::GetLayout(hDC);
    ::SetLayout(hDC, 0);
    DrawTrackedAreaData data(this, *CDC::FromHandle(hDC), DrawTrackedAreaData::SPLITTER_TRACKER, rc, bErase);
    data.Notify();
    ::SetLayout(hDC, dwLayout);
    ::ReleaseDC(pFrame->m_hWnd, hDC);
}

void CExtControlBar::StartRowResizing()
{
    CRect rcLimit(-32767, -32767, 32767, 32767);
    CWnd::CancelToolTips(TRUE);
    CFrameWnd* pFrame = GetDockSiteFrame();
    CDockBar* pDockBar = GetSafeDockBar();
    if (pFrame != NULL && pDockBar != NULL && IsExtDockBar(pDockBar) && IsDocked() && !IsFloating()) {
        CRect rcFree;
        pFrame->GetClientRect(&rcFree);
        RepositionBarsInParent(pFrame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, 1, &rcFree, NULL, true);
        pFrame->ClientToScreen(&rcFree);
        GetClientRect(&rcLimit);
        ClientToScreen(&rcLimit);
        if (IsDockedAtTop())
            rcLimit.bottom = rcFree.bottom;
        else if (IsDockedAtLeft())
            rcLimit.right = rcFree.right;
        else if (IsDockedAtRight())
            rcLimit.left = rcFree.left;
        else
            rcLimit.top = rcFree.top;
    }
    if (!IsRowResizingEnabled())
        return;
    NotifyLayoutEvent(this, 2, true, false);
    m_nTrackFlags |= 0x01;
    SetCapture();
    bool bHorz = IsDockedHorizontally();
    m_nSizingDelta = bHorz ? m_sizeHorzDock.cy : m_sizeVertDock.cx;
    m_nSizingPos = 0;
    m_rcLimitRowResizing = rcLimit;
    if (!IsShowContentWhenRowResizing()) {
        CPoint pt;
        ::GetCursorPos(&pt);
        m_nSizingPos = bHorz ? pt.y : pt.x;
        DrawRowResizingTracker(false);
    }
    RunResizeLoop(false);
    if (::IsWindow(m_hWnd))
        NotifyLayoutEvent(this, 2, false, true);
}

void CExtControlBar::UpdateRowResizing()
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == NULL)
        return;
    bool bHorz = IsDockedHorizontally();
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    int nMax = bHorz ? rcFrame.Height() - GetMinimalHeight() : rcFrame.Width() - GetMinimalWidth();
    int nMin = bHorz ? GetMinimalHeight() : GetMinimalWidth();
    if (nMax <= 0 || nMin <= 0)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    pt.x = max(m_rcLimitRowResizing.left, min(pt.x, m_rcLimitRowResizing.right));
    pt.y = max(m_rcLimitRowResizing.top, min(pt.y, m_rcLimitRowResizing.bottom));
    int nPos = bHorz ? pt.y : pt.x;
    int nCur = bHorz ? m_sizeHorzDock.cy : m_sizeVertDock.cx;
    int nNew = max(nMin, min(RowExtentAt(nPos), nMax));
    if (IsShowContentWhenRowResizing()) {
        if (nNew == nCur)
            return;
        SetRowExtent(nNew);
        pFrame->RecalcLayout();
        CExtPaintManager::PumpPaintMessages(NULL, true, true, true);
        NotifyLayoutEvent(this, 2, false, false);
        return;
    }
    if (nPos == m_nSizingPos)
        return;
    DrawRowResizingTracker(true);
    m_nSizingPos = nPos;
    NotifyLayoutEvent(this, 2, false, false);
    DrawRowResizingTracker(false);
}

// The row thickness that puts the row's splitter at nPos (screen, across the row).
int CExtControlBar::RowExtentAt(int nPos) const
{
    bool bHorz = IsDockedHorizontally();
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    int H = (bHorz ? m_rcSplitterRow.Height() : m_rcSplitterRow.Width()) / 2;
    int nCur = bHorz ? m_sizeHorzDock.cy : m_sizeVertDock.cx;
    if (IsDockedAtTop())
        return nPos + H - rcWnd.top;
    if (IsDockedAtBottom())
        return nCur + rcWnd.top + H - nPos;
    if (IsDockedAtLeft())
        return nPos + H - rcWnd.left;
    return nCur + rcWnd.left + H - nPos;
}

void CExtControlBar::SetRowExtent(int nExtent)
{
    bool bHorz = IsDockedHorizontally();
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectRowExtBars(arr, true);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        if (bHorz)
            arr[i]->m_sizeHorzDock.cy = nExtent;
        else
            arr[i]->m_sizeVertDock.cx = nExtent;
    }
}

bool CExtControlBar::EndRowTracking(bool bRecalc)
{
    if (!(bRecalc ? IsRowRecalcing() : IsRowResizing()))
        return false;
    m_nTrackFlags &= (BYTE) ~(bRecalc ? 0x02 : 0x01);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (bRecalc ? IsShowContentWhenRowRecalcing() : IsShowContentWhenRowResizing())
        return false;
    if (bRecalc)
        DrawRowRecalcingTracker(true);
    else
        DrawRowResizingTracker(true);
    return true;
}

void CExtControlBar::StopRowResizing(bool bCancel)
{
    if (!EndRowTracking(false) || bCancel)
        return;
    bool bHorz = IsDockedHorizontally();
    int nCur = bHorz ? m_sizeHorzDock.cy : m_sizeVertDock.cx;
    int nNew = max(RowExtentAt(m_nSizingPos), bHorz ? GetMinimalHeight() : GetMinimalWidth());
    if (nNew == nCur)
        return;
    SetRowExtent(nNew);
    CArray<CControlBar*, CControlBar*> arrNext;
    CollectNextRowBars(IsDockedAtTop() || IsDockedAtLeft(), arrNext);
    for (INT_PTR i = 0; i < arrNext.GetSize(); ++i) {
        CExtControlBar* p = DYNAMIC_DOWNCAST(CExtControlBar, arrNext[i]);
        if (p == NULL)
            continue;
        if (bHorz)
            p->m_sizeHorzDock.cy = max((LONG)p->GetMinimalHeight(), p->m_sizeHorzDock.cy + nCur - nNew);
        else
            p->m_sizeVertDock.cx = max((LONG)p->GetMinimalWidth(), p->m_sizeVertDock.cx + nCur - nNew);
    }
    if (CFrameWnd* pFrame = GetDockSiteFrame())
        pFrame->RecalcLayout();
    if (CDockBar* pDockBar = GetSafeDockBar())
        pDockBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_NOFRAME);
}

void CExtControlBar::DrawRowResizingTracker(bool bErase)
{
    CDockBar* pDockBar = GetSafeDockBar();
    if (pDockBar == NULL)
        return;
    CRect rc;
    pDockBar->GetWindowRect(&rc);
    DrawSplitterTracker(rc, !IsDockedHorizontally(), m_rcSplitterRow, bErase);
}

void CExtControlBar::DrawSplitterTracker(CRect rc, bool bVertLine, const CRect& rcSplitter, bool bErase)
{
    int nHalf = max(1, (bVertLine ? rcSplitter.Width() : rcSplitter.Height()) / 2);
    if (bVertLine) {
        rc.left = m_nSizingPos - nHalf;
        rc.right = m_nSizingPos + nHalf;
    } else {
        rc.top = m_nSizingPos - nHalf;
        rc.bottom = m_nSizingPos + nHalf;
    }
    DrawTrackerInFrame(rc, bErase);
}

CExtControlBar* CExtControlBar::RecalcNeighbour(bool bPrevMode)
{
    CArray<CExtControlBar*, CExtControlBar*> arr;
    CollectRowExtBars(arr, true);
    INT_PTR nSelf = -1;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        if (arr[i] == this)
            nSelf = i;
    if (nSelf < 0)
        return NULL;
    if (bPrevMode) {
        for (INT_PTR i = nSelf - 1; i >= 0; --i)
            if (arr[i]->IsVisible())
                return arr[i];
    } else {
        for (INT_PTR i = nSelf + 1; i < arr.GetSize(); ++i)
            if (arr[i]->IsVisible())
                return arr[i];
    }
    return NULL;
}

void CExtControlBar::StartRowRecalcing()
{
    CWnd::CancelToolTips(TRUE);
    if (!IsRowRecalcingEnabled())
        return;
    NotifyLayoutEvent(this, 3, true, false);
    m_nTrackFlags |= 0x02;
    SetCapture();
    m_nSizingDelta = 0;
    if (!IsShowContentWhenRowRecalcing()) {
        CPoint pt;
        ::GetCursorPos(&pt);
        m_nSizingPos = IsDockedHorizontally() ? pt.x : pt.y;
        DrawRowRecalcingTracker(false);
    }
    RunResizeLoop(true);
    if (::IsWindow(m_hWnd))
        NotifyLayoutEvent(this, 3, false, true);
}

void CExtControlBar::UpdateRowRecalcing()
{
    bool bHorz = IsDockedHorizontally();
    bool bPrevMode = (m_nNcFlags & 0x02) != 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    int nCursor = bHorz ? pt.x : pt.y;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    int nStart = bHorz ? rcWnd.left : rcWnd.top;
    const CRect& rcSplit = bPrevMode ? m_rcSplitterPrev : m_rcSplitterNext;
    int N = (bHorz ? rcSplit.Width() : rcSplit.Height()) / 2;
    int nCur = GetAlongExtent(this, bHorz);
    int nMin = GetMinimalAlongExtent(bHorz);
    int nNew = bPrevMode ? nCur + nStart + N - nCursor : nCursor + N - nStart;
    nNew = max(nNew, nMin);
    m_nSizingDelta = nCur - nNew;
    if (nNew == nCur)
        return;
    if (IsShowContentWhenRowRecalcing()) {
        ShiftRowBorder(bHorz, bPrevMode, m_nSizingDelta);
        m_nSizingDelta = 0;
        if (CFrameWnd* pFrame = GetDockSiteFrame())
            pFrame->RecalcLayout();
        NotifyLayoutEvent(this, 3, false, false);
        return;
    }
    // Outline mode: the tracker stays between the limits of the row.
    CDockBar* pDockBar = GetSafeDockBar();
    if (pDockBar == NULL)
        return;
    CRect rcDock;
    pDockBar->GetWindowRect(&rcDock);
    int nDockStart = bHorz ? rcDock.left : rcDock.top, nDockEnd = bHorz ? rcDock.right : rcDock.bottom;
    int nBarEnd = bHorz ? rcWnd.right : rcWnd.bottom;
    CArray<CControlBar*, CControlBar*> row;
    int nIndex = -1;
    CollectRowBars(row, NULL, &nIndex);
    auto MinExtentOf = [&](CControlBar* p) {
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
        return (pExt != NULL && !pExt->IsFixedMode()) ? pExt->GetMinimalAlongExtent(bHorz) : GetAlongExtent(p, bHorz);
    };
    int nLow, nHigh;
    if (!bPrevMode) {
        int nAfter = 0;
        for (INT_PTR i = nIndex + 1; nIndex >= 0 && i < row.GetSize(); ++i)
            nAfter += MinExtentOf(row[i]);
        nLow = nStart + nMin;
        nHigh = nDockEnd - nAfter;
    } else {
        int nUpTo = 0;
        for (INT_PTR i = 0; i <= nIndex; ++i)
            nUpTo += MinExtentOf(row[i]);
        nLow = nDockStart + nUpTo;
        nHigh = nBarEnd - nMin;
    }
    if (nHigh < nLow)
        nHigh = nLow;
    DrawRowRecalcingTracker(true);
    m_nSizingPos = max(nLow, min(nCursor, nHigh));
    NotifyLayoutEvent(this, 3, false, false);
    DrawRowRecalcingTracker(false);
}

// Moves the border between the bar and its neighbour: the bar shrinks by
// nDelta (grows when negative) and the neighbour takes it, as far as the
// neighbour's minimal extent allows.
void CExtControlBar::ShiftRowBorder(bool bHorz, bool bPrevMode, int nDelta)
{
    int nNew = GetAlongExtent(this, bHorz) - nDelta;
    if (CExtControlBar* pNeighbour = RecalcNeighbour(bPrevMode)) {
        int nOther = GetAlongExtent(pNeighbour, bHorz) + nDelta;
        int nOtherMin = pNeighbour->GetMinimalAlongExtent(bHorz);
        if (nOther < nOtherMin) {
            nNew -= nOtherMin - nOther;
            nOther = nOtherMin;
        }
        SetAlongExtent(pNeighbour, bHorz, nOther);
    }
    SetAlongExtent(this, bHorz, max(nNew, GetMinimalAlongExtent(bHorz)));
}

void CExtControlBar::StopRowRecalcing(bool bCancel)
{
    if (!EndRowTracking(true) || bCancel || m_nSizingDelta == 0)
        return;
    int nDelta = m_nSizingDelta;
    m_nSizingDelta = 0;
    ShiftRowBorder(IsDockedHorizontally(), (m_nNcFlags & 0x02) != 0, nDelta);
    if (CFrameWnd* pFrame = GetDockSiteFrame())
        pFrame->RecalcLayout();
}

void CExtControlBar::DrawRowRecalcingTracker(bool bErase)
{
    bool bPrevMode = (m_nNcFlags & 0x02) != 0;
    CRect rc;
    GetWindowRect(&rc);
    DrawSplitterTracker(rc, IsDockedHorizontally(), bPrevMode ? m_rcSplitterPrev : m_rcSplitterNext, bErase);
}

/////////////////////////////////////////////////////////////////////////////
// Dragging

void CExtControlBar::StartDragging(CPoint ptScreen, CPoint ptGrab, int nThresholdX, int nThresholdY)
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if ((pFrame != NULL && IsDockStateSerializing(pFrame)) || !IsDraggingEnabled())
        return;
    HWND hWnd = m_hWnd;
    MSG msg;
    while (::PeekMessage(&msg, NULL, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    SetCapture();
    m_nTrackFlags |= 0x08;
    SetCursorForPoint(CPoint(0, 0));
    if (nThresholdX > 0 && nThresholdY > 0) {
        CPoint ptStart;
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
            ::WaitMessage();
        ::GetCursorPos(&ptStart);
        bool bBegin = false;
        while (::IsWindow(hWnd) && (m_nTrackFlags & 0x08) != 0 && !bBegin) {
            if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
                ::WaitMessage();
                continue;
            }
            bool bForBar = msg.hwnd == hWnd;
            bool bEnd = false;
            if (msg.message == WM_LBUTTONUP && bForBar) {
                ::PeekMessage(&msg, NULL, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
                HWND hChild = ::GetWindow(hWnd, GW_CHILD);
                HWND hFocus = hChild != NULL ? hChild : hWnd;
                if (IsFocusChangeAllowed(hFocus))
                    ::SetFocus(hFocus);
                bEnd = true;
            } else if (msg.message == WM_MOUSEMOVE) {
                if (!bForBar) {
                    bEnd = true;
                } else {
                    CPoint pt;
                    ::GetCursorPos(&pt);
                    if (abs(pt.x - ptStart.x) < nThresholdX && abs(pt.y - ptStart.y) < nThresholdY)
                        ::PeekMessage(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
                    else
                        bBegin = true;
                }
            } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_CONTROL) {
                ::PeekMessage(&msg, NULL, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
            } else if (msg.message == WM_ACTIVATEAPP || msg.message == WM_CANCELMODE || msg.message == WM_CONTEXTMENU
                       || (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
                       || (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MOUSELAST)
                       || (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCXBUTTONDBLCLK)) {
                bEnd = true;
            } else if (msg.message == WM_QUIT) {
                bEnd = true;
            } else if (!AfxPumpMessage()) {
                bEnd = true;
            }
            if (bEnd) {
                if (::IsWindow(hWnd)) {
                    m_nTrackFlags &= (BYTE)~0x08;
                    if (::GetCapture() == hWnd)
                        ::ReleaseCapture();
                }
                return;
            }
        }
        if (!::IsWindow(hWnd) || !bBegin)
            return;
    }
    // The drag begins.
    SetCapture();
    m_nTrackFlags &= (BYTE)~0x08;
    for (int i = 0; i < 2; ++i) {
        g_dragRecords[i].m_pBarDragged = this;
        g_dragRecords[i].m_pBarTarget = NULL;
        g_dragRecords[i].m_nDropType = 13;
        g_dragRecords[i].Reset(false);
    }
    ::SetRectEmpty(&g_dragRecords[0].m_rcDrop);
    ::SetRectEmpty(&g_dragRecords[1].m_rcDrop);
    NotifyLayoutEvent(this, 1, true, false);
    OnStartDraggingStatus();
    m_nTrackFlags |= 0x04;
    CRect rcCaption = GetNcGripperRect();
    int T = min(rcCaption.Width(), rcCaption.Height());
    CPoint ptOffset = T >= 3 ? CPoint(T, T / 2)
                             : CPoint(::GetSystemMetrics(SM_CYSMCAPTION) / 2, ::GetSystemMetrics(SM_CYSMCAPTION) / 2);
    m_ptGrabFloat = m_ptGrabHorz = m_ptGrabVert = ptOffset;
    if (ptGrab != CPoint(0, 0)) {
        if (IsFloating())
            m_ptGrabFloat = ptGrab;
        else if (IsDockedHorizontally())
            m_ptGrabHorz = ptGrab;
        else
            m_ptGrabVert = ptGrab;
    }
    UpdateDraggingState(ptScreen, (::GetKeyState(VK_CONTROL) & 0x8000) != 0);
    NotifyLayoutEvent(this, 1, false, false);
    SetTimer(ID_TIMER_DRAG_PUMP, 50, NULL);
    while (::IsWindow(hWnd) && (m_nTrackFlags & 0x04) != 0) {
        if (!PeekTrackingMessage(msg))
            continue;
        if (msg.message == WM_TIMER && msg.hwnd == hWnd && msg.wParam == ID_TIMER_DRAG_PUMP) {
            ::PeekMessage(&msg, hWnd, WM_TIMER, WM_TIMER, PM_REMOVE);
            CPoint pt;
            ::GetCursorPos(&pt);
            ScreenToClient(&pt);
            PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
            continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
            MSG msgLast = msg;
            while (::PeekMessage(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
                msgLast = msg;
            CPoint pt(GET_X_LPARAM(msgLast.lParam), GET_Y_LPARAM(msgLast.lParam));
            if (msgLast.hwnd != hWnd)
                ::MapWindowPoints(msgLast.hwnd, hWnd, &pt, 1);
            if (OnMouseMoveStep((UINT)msgLast.wParam, pt) && ::IsWindow(hWnd))
                NotifyLayoutEvent(this, 1, false, false);
            continue;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            if (g_bInDragStep) {
                AfxPumpMessage();
                continue;
            }
            if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL) {
                CPoint pt;
                ::GetCursorPos(&pt);
                if (pt == m_ptDragCursorLast)
                    --m_ptDragCursorLast.x;
                CPoint ptClient(pt);
                ScreenToClient(&ptClient);
                PostMessage(WM_MOUSEMOVE, msg.message == WM_KEYDOWN ? 0x11 : 0, MAKELPARAM(ptClient.x, ptClient.y));
                AfxPumpMessage();
                continue;
            }
            ::PeekMessage(&msg, NULL, msg.message, msg.message, PM_REMOVE);
            StopDragging(true);
            break;
        }
        // (Keys were handled above: the cancel messages of row resizing are left.)
        bool bQuit = msg.message == WM_QUIT;
        if (bQuit || IsCancelMessage(msg.message, false)) {
            if (bQuit)
                RepostQuit(msg);
            StopDragging(true);
            continue;
        }
        if (::GetCapture() == hWnd && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0
            && (::GetKeyState(VK_RBUTTON) & 0x8000) == 0 && (::GetKeyState(VK_MBUTTON) & 0x8000) == 0) {
            AfxPumpMessage();
        } else if (msg.message == WM_LBUTTONUP) {
            // The button-up that ends the drag drops.
            AfxPumpMessage();
        } else {
            StopDragging(true);
        }
    }
    if (::IsWindow(hWnd)) {
        KillTimer(ID_TIMER_DRAG_PUMP);
        NotifyLayoutEvent(this, 1, false, true);
    }
}

void CExtControlBar::UpdateDraggingState(CPoint ptScreen, bool bForceFloat)
{
    if (::GetCapture() != m_hWnd || g_bInDragStep || ptScreen == m_ptDragCursorLast)
        return;
    m_ptDragCursorLast = ptScreen;
    g_bInDragStep = true;
    InternalDraggingState_t& cur = g_dragRecords[0];
    InternalDraggingState_t& cand = g_dragRecords[1];
    cand.m_pBarDragged = this;
    cand.CalcDropTarget(ptScreen.x, ptScreen.y, bForceFloat);
    if (cand == cur) {
        CExtPaintManager::PumpPaintMessages(NULL, true, true, true);
    } else {
        if (!cur.IsEmpty())
            cur.DrawOutline(true);
        if (!cand.IsEmpty())
            cand.DrawOutline(false);
        if (IsShowContentWhenDragging() && !cur.IsEmpty())
            ApplyDraggingTarget(cand, false);
        cur.Assign(cand);
    }
    MSG msg;
    while (::PeekMessage(&msg, NULL, WM_TIMER, WM_TIMER, PM_REMOVE))
        ::DispatchMessage(&msg);
    if (::IsWindow(m_hWnd) && ::GetCapture() != m_hWnd)
        SetCapture();
    g_bInDragStep = false;
}

void CExtControlBar::StopDragging(bool bCancel)
{
    if ((m_nTrackFlags & 0x04) == 0)
        return;
    m_nTrackFlags &= (BYTE)~0x04;
    m_ptDragCursorLast = CPoint(-1, -1);
    InternalDraggingState_t& cur = g_dragRecords[0];
    InternalDraggingState_t& cand = g_dragRecords[1];
    if (!cand.IsEmpty()) {
        CExtPaintManager::PumpPaintMessages(NULL, true, true, true);
        cand.DrawOutline(true);
        OnStopDraggingStatus();
        if (!bCancel) {
            bool bApplied = IsShowContentWhenDragging() && (cur.IsEmpty() || cur == cand);
            if (!bApplied)
                ApplyDraggingTarget(cand, true);
        }
    }
    for (int i = 0; i < 2; ++i) {
        g_dragRecords[i].SetTarget(NULL);
        g_dragRecords[i].Reset(true);
    }
    if (::IsWindow(m_hWnd)) {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        if (IsFloating() && !IsShowContentWhenDragging())
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        if (bCancel) {
            if (CFrameWnd* pFrame = GetDockSiteFrame())
                pFrame->DelayRecalcLayout();
        }
    }
}

void CExtControlBar::OnStartDraggingStatus()
{
    CWnd::CancelToolTips(TRUE);
    CWnd* pTarget = GetOwner();
    if (pTarget == NULL)
        pTarget = GetParent();
    if (pTarget != NULL)
        pTarget->SendMessage(WM_SETMESSAGESTRING, IDS_EXT_BAR_DRAG_STATUS, 0);
}

void CExtControlBar::OnStopDraggingStatus()
{
    CWnd* pTarget = GetOwner();
    if (pTarget == NULL)
        pTarget = GetParent();
    if (pTarget != NULL)
        pTarget->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

bool CExtControlBar::ApplyDraggingTarget(InternalDraggingState_t& state, bool bFinal)
{
    if (state.IsEmpty() || IsFixedDockStyle())
        return false;
    CFrameWnd* pFrame = GetDockSiteFrame();
    switch (state.m_nDropType) {
        case 0: {
            CPoint pt(state.m_rcDrop.left, state.m_rcDrop.top);
            if (pFrame != NULL) {
                CRect rcFrame;
                pFrame->GetWindowRect(&rcFrame);
                pt -= rcFrame.TopLeft();
            }
            if (!IsFloating()) {
                bool bHorz = IsDockedHorizontally();
                CExtControlBar* pNeighbour =
                    DYNAMIC_DOWNCAST(CExtControlBar, FindNeighbourInRow(this, true, true, true));
                if (pNeighbour == NULL)
                    pNeighbour = DYNAMIC_DOWNCAST(CExtControlBar, FindNeighbourInRow(this, false, true, true));
                if (pNeighbour != NULL)
                    SetAlongExtent(pNeighbour, bHorz, GetAlongExtent(pNeighbour, bHorz) + GetOwnWindowExtent(bHorz));
            }
            FloatControlBar(pt.x, pt.y, CBRS_ALIGN_TOP);
            if (m_pDockContext != NULL)
                m_pDockContext->m_ptMRUFloatPos = pt;
            if (!IsShowContentWhenDragging() && pFrame != NULL)
                pFrame->RecalcLayout();
            return true;
        }
        case 1:
        case 2:
        case 3:
        case 4:
            if (state.m_pBarTarget != NULL) {
                static const UINT g_arrSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                                   AFX_IDW_DOCKBAR_RIGHT};
                DockControlBarBesideBar(50, state.m_pBarTarget, g_arrSides[state.m_nDropType - 1], true);
            }
            return true;
        case 13:
            if (pFrame != NULL)
                pFrame->DelayRecalcLayout();
            return true;
        default: break;
    }
    if (state.m_nDropType >= 14 && state.m_nDropType <= 25) {
        if (!bFinal)
            return true;
        static const UINT g_arrSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                           AFX_IDW_DOCKBAR_RIGHT};
        int nSide = (state.m_nDropType - 14) % 4;
        if (state.m_nDropType <= 21)
            DockControlBarAtSide(g_arrSides[nSide], state.m_nDropType >= 18, NULL, true);
        else if (state.m_pBarTarget != NULL)
            DockControlBarBesideBar(50, state.m_pBarTarget, g_arrSides[nSide], true);
        return true;
    }
    if (state.m_nDropType >= 5 && state.m_nDropType <= 12 && pFrame != NULL) {
        static const UINT g_arrSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                           AFX_IDW_DOCKBAR_RIGHT};
        const int nSide = (state.m_nDropType - 5) % 4;
        CExtDockBar* pOuter = DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(g_arrSides[nSide]));
        if (pOuter == NULL)
            return false;
        CWnd* pOldMini = IsFloating() ? GetParentFrame() : NULL;
        CExtDockBar* pTarget = NULL;
        if (state.m_nDropType <= 8) {
            CRect rc(state.m_rcDrop);
            if (nSide <= 1)
                m_sizeHorzDock.cy = rc.Height();
            else
                m_sizeVertDock.cx = rc.Width();
            pTarget = state.m_nCircleNo == 0 ? pOuter : pOuter->GetCircleDockBar((UINT)state.m_nCircleNo);
            if (pTarget != NULL)
                pTarget->DockControlBarOwnRow(this, true);
        } else {
            if (state.m_nDropType >= 11)
                pOuter->InsertInnerCircle();
            else
                CExtDockBar::InsertCircle(pFrame, 1);
            pTarget = pOuter->GetCircleDockBar(1);
            if (pTarget != NULL)
                pTarget->DockControlBarOwnRow(this, false);
        }
        if (pOldMini != NULL && ::IsWindow(pOldMini->m_hWnd)) {
            CMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pOldMini);
            if (pMini != NULL && pMini->m_wndDockBar.GetDockedCount() == 0)
                pMini->DestroyWindow();
        }
        CExtDockBar::RemoveEmptyCircles(pFrame);
        pFrame->RecalcLayout();
        return pTarget != NULL;
    }
    return false;
}

int CExtControlBar::GetOwnWindowExtent(bool bHorz) const
{
    CRect rc;
    GetWindowRect(&rc);
    return bHorz ? rc.Width() : rc.Height();
}

void CExtControlBar::ToggleDocking()
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (IsFixedDockStyle()) {
        if (m_pDockContext != NULL)
            m_pDockContext->ToggleDocking();
        if (pFrame != NULL)
            pFrame->DelayRecalcLayout();
        if (::IsWindow(m_hWnd))
            RecalcNcArea();
        return;
    }
    if (!IsFloating() && !IsExtMiniDockFrame(GetParentFrame()))
        FloatControlBar(m_ptFloatingAt.x, m_ptFloatingAt.y, CBRS_ALIGN_TOP);
}
