#include "toolkit/controls/ExtScrollBar.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/controls/ExtNcScrollBar.h"
#include "toolkit/controls/ExtScrollItemWnd.h"
#include "toolkit/controls/ExtScrollWnd.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

IMPLEMENT_DYNCREATE(CExtScrollBar, CScrollBar)
IMPLEMENT_DYNCREATE(CExtZoomScrollBar, CExtScrollBar)

typedef CExtPaintManager::PAINTSCROLLBARDATA SBD;

namespace {

bool IsButtonMessage(UINT message)
{
    return message >= WM_LBUTTONUP && message <= WM_MBUTTONDBLCLK;
}

// The animation events of the bar.
enum
{
    EV_HOVER = 0,
    EV_LEAVE = 1,
    EV_PRESS = 2,
    EV_RELEASE = 3
};

} // namespace

CExtScrollBar::CExtScrollBar()
    : CExtAnimationSingleton(true, 0, 5, 40), CExtHookSpy(0), m_nStepSize(1), m_nBarKind(ESBK_AUTO),
      m_nLookOptions(0xCA), m_nBehaviourOptions(0x40), m_nNotifyOptions(0), m_hWndAttachedFirst(NULL),
      m_hWndAttachedSecond(NULL), m_nMouseActivateCode(MA_ACTIVATE), m_nHorzBarHeight(0), m_nVertBarWidth(0),
      m_nHorzButtonWidth(0), m_nVertButtonHeight(0), m_nHorzThumbMinWidth(9), m_nVertThumbMinHeight(9), m_nState(0),
      m_nCurrentArea(-1), m_nTrackedPos(-1), m_nRClickX(0), m_nRClickY(0), m_nMenuOptions(0)
{
    if (!(g_PaintManager.IsWinNT() && g_PaintManager.m_osVerData.dwMajorVersion >= 4))
        m_nLookOptions &= ~ESBL_THEMED;
    m_nHorzBarHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    m_nVertBarWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_nHorzButtonWidth = ::GetSystemMetrics(SM_CXHSCROLL);
    m_nVertButtonHeight = ::GetSystemMetrics(SM_CYVSCROLL);
}

CExtScrollBar::~CExtScrollBar()
{
    CExtHookSpy::Unregister(0xFFFFFFFF);
}

// ---- simple queries ----

int CExtScrollBar::GetStepSize() const
{
    return m_nStepSize;
}

int CExtScrollBar::GetBarKind() const
{
    if (m_nBarKind >= ESBK_HORZ_TOP && m_nBarKind <= ESBK_VERT_RIGHT)
        return m_nBarKind;
    DWORD dwStyle = m_hWnd != NULL ? (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE) : 0;
    if ((dwStyle & SBS_VERT) != 0) {
        if ((dwStyle & SBS_LEFTALIGN) != 0)
            return ESBK_VERT_LEFT;
        return ESBK_VERT_RIGHT;
    }
    if ((dwStyle & SBS_TOPALIGN) != 0)
        return ESBK_HORZ_TOP;
    return ESBK_HORZ_BOTTOM;
}

void CExtScrollBar::PaintScrollBar_GetExtents(bool bHorz, int& nButtonExtent, int& nMinThumbExtent) const
{
    nButtonExtent = bHorz ? m_nHorzButtonWidth : m_nVertButtonHeight;
    nMinThumbExtent = bHorz ? m_nHorzThumbMinWidth : m_nVertThumbMinHeight;
}

void CExtScrollBar::SyncSiblingBarCorner(CExtScrollBar* pNext)
{
    if (m_hWnd == NULL || pNext->GetSafeHwnd() == NULL || ::GetWindow(m_hWnd, GW_HWNDNEXT) != pNext->m_hWnd)
        return;
    m_nLookOptions &= ~(ESBL_SIBLING_AT_START | ESBL_SIBLING_AT_END);
    pNext->m_nLookOptions &= ~(ESBL_SIBLING_AT_START | ESBL_SIBLING_AT_END);
    if ((m_nLookOptions & ESBL_NO_PAIRING) != 0 || !IsWindowVisible() || !pNext->IsWindowVisible())
        return;
    int nNext = pNext->GetBarKind();
    if (IsHorz()) {
        if (nNext == ESBK_VERT_LEFT)
            m_nLookOptions |= ESBL_SIBLING_AT_START;
        else if (nNext == ESBK_VERT_RIGHT)
            m_nLookOptions |= ESBL_SIBLING_AT_END;
    } else {
        if (nNext == ESBK_HORZ_TOP)
            m_nLookOptions |= ESBL_SIBLING_AT_START;
        else if (nNext == ESBK_HORZ_BOTTOM)
            m_nLookOptions |= ESBL_SIBLING_AT_END;
    }
}

// ---- capture ----

HWND CExtScrollBar::GetCaptureWindow() const
{
    if (IsHookSpyMode() && IsCaptureHeld())
        return m_hWnd;
    return ::GetCapture();
}

void CExtScrollBar::CaptureMouse()
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd)) {
        m_nBehaviourOptions &= ~ESBB_CAPTURED;
        return;
    }
    if (GetCaptureWindow() == m_hWnd) {
        m_nBehaviourOptions |= ESBB_CAPTURED;
        return;
    }
    m_nBehaviourOptions |= ESBB_CAPTURED;
    if (!IsHookSpyMode())
        ::SetCapture(m_hWnd);
}

void CExtScrollBar::ReleaseMouse()
{
    m_nBehaviourOptions &= ~ESBB_CAPTURED;
    if (!IsHookSpyMode() && m_hWnd != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// ---- scroll information ----

void CExtScrollBar::GetBarScrollInfo(SCROLLINFO& si)
{
    CExtNCSB_Helper::GetScrollInfoOf(m_hWnd, SB_CTL, true, si);
}

int CExtScrollBar::GetScrollPosition(bool bTrack)
{
    if (m_hWnd == NULL)
        return 0;
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = bTrack ? SIF_TRACKPOS : SIF_POS;
    if (::GetScrollInfo(m_hWnd, SB_CTL, &si))
        return bTrack ? si.nTrackPos : si.nPos;
    return ::GetScrollPos(m_hWnd, SB_CTL);
}

CWnd* CExtScrollBar::GetNotifyParent() const
{
    return m_hWnd != NULL ? CWnd::FromHandle(::GetParent(m_hWnd)) : NULL;
}

void CExtScrollBar::NotifyParent(UINT nCode, int nPos)
{
    HWND hWndParent = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    if (hWndParent == NULL)
        return;
    ::SendMessage(hWndParent, IsHorz() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(nCode, (WORD)nPos), (LPARAM)m_hWnd);
}

void CExtScrollBar::SetScrollPosition(int nPos, bool bTrack, bool bRedraw, bool bNotify)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    StopClientAnimation(this);
    ClearAnimationFrames();
    m_nTrackedPos = nPos;
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = bTrack ? SIF_TRACKPOS : SIF_POS;
    si.nPos = si.nTrackPos = nPos;
    ::SetScrollInfo(m_hWnd, SB_CTL, &si, bRedraw ? TRUE : FALSE);
    if (!::IsWindow(m_hWnd))
        return;
    // The track position is the bar's own; a position that did not take is
    // set the older way.
    if (!bTrack && ::GetScrollPos(m_hWnd, SB_CTL) != nPos) {
        ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw ? TRUE : FALSE);
        if (bRedraw)
            RedrawBar();
    }
    if (bNotify && IsWindowEnabled() && (m_nCurrentArea == SBD::ESBA_THUMB || (m_nMenuOptions & ESBM_NOTIFY_ALL) != 0))
        NotifyParent(bTrack ? SB_THUMBTRACK : SB_THUMBPOSITION, nPos);
}

// ---- painting ----

void CExtScrollBar::RedrawBar()
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    ::InvalidateRect(m_hWnd, NULL, TRUE);
    if (GetCaptureWindow() == m_hWnd)
        ::UpdateWindow(m_hWnd);
}

void CExtScrollBar::PaintScrollBar(CDC& dc)
{
    SBD data(this, false, SBD::ESBA_NOWHERE, 0);
    data.SetFlag(SBD::LIGHT, (m_nLookOptions & ESBL_LIGHT) != 0);
    if (data.IsEnabled()) {
        data.m_nHitArea = m_nCurrentArea;
        data.SetFlag(SBD::PRESSED, (m_nState & ESBS_PRESSED) != 0 && (m_nState & ESBS_OUTSIDE) == 0);
    }
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM != NULL)
        pPM->PaintScrollBar(dc, data);
}

void CExtScrollBar::DoPaint(HDC hDCPaint)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    PAINTSTRUCT ps;
    HDC hDC = hDCPaint != NULL ? hDCPaint : ::BeginPaint(m_hWnd, &ps);
    if (hDC != NULL) {
        CDC dc;
        dc.Attach(hDC);
        {
            CExtMemoryDC dcMem(&dc, &rcClient);
            if (IsThemed()) {
                if (!PaintAnimationStep(&dcMem))
                    PaintScrollBar(dcMem);
            } else {
                CScrollBar::DefWindowProc(WM_PAINT, (WPARAM)dcMem.GetSafeHdc(), 0);
            }
        }
        dc.Detach();
    }
    if (hDCPaint == NULL)
        ::EndPaint(m_hWnd, &ps);
}

void CExtScrollBar::PaintForAnimationCapture(CDC* pDC, const RECT* pRect, bool bStartTimer, int nType)
{
    if (pDC != NULL)
        PaintScrollBar(*pDC);
    CExtAnimationSingleton::PaintForAnimationCapture(pDC, pRect, bStartTimer, nType);
}

bool CExtScrollBar::AreAnimationsEnabled() const
{
    return IsThemed() && CExtAnimationSingleton::AreAnimationsEnabled();
}

bool CExtScrollBar::IsAnimationEnabled() const
{
    return IsThemed() && CExtAnimationClient::IsAnimationEnabled();
}

const CExtAnimationParameters* CExtScrollBar::GetAnimationParameters(int nType)
{
    CExtPaintManager* pPM = GetBridgePaintManager();
    return pPM != NULL ? pPM->GetAnimationParameters(nType, this, this, 0) : NULL;
}

bool CExtScrollBar::AnimateCapture(bool bAfter, int nEvent)
{
    if (!AreAnimationsEnabled() || m_hWnd == NULL || !::IsWindowVisible(m_hWnd))
        return false;
    if (!bAfter) {
        if (IsAnimationLocked())
            return false;
        LockAnimation();
        StartWindowAnimation(false, nEvent);
        return true;
    }
    UnlockAnimation();
    StartWindowAnimation(true, nEvent);
    return true;
}

void CExtScrollBar::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    CExtAnimationSingleton::OnPaintManagerChanged(pPM);
    if (!IsThemed() || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    RecalcMetrics();
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void CExtScrollBar::RecalcMetrics()
{
    m_nHorzBarHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    m_nVertBarWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_nHorzButtonWidth = ::GetSystemMetrics(SM_CXHSCROLL);
    m_nVertButtonHeight = ::GetSystemMetrics(SM_CYVSCROLL);
    m_nHorzThumbMinWidth = 9;
    m_nVertThumbMinHeight = 9;
}

bool CExtScrollBar::IsRedrawLockedMessage(UINT message) const
{
    if (!IsThemed())
        return false;
    switch (message) {
        case SBM_SETPOS:
        case SBM_SETRANGE:
        case SBM_ENABLE_ARROWS:
        case SBM_SETRANGEREDRAW:
        case SBM_SETSCROLLINFO: return true;
        default: return false;
    }
}

// ---- tooltips ----

CExtPopupMenuTipWnd* CExtScrollBar::GetTipWindow()
{
    if ((m_nBehaviourOptions & ESBB_TIPS) == 0)
        return NULL;
    return g_PopupMenuSite.GetTipWnd();
}

void CExtScrollBar::HideTip()
{
    if ((m_nBehaviourOptions & ESBB_TIPS) == 0)
        return;
    CExtPopupMenuTipWnd* pTip = GetTipWindow();
    if (pTip != NULL)
        pTip->Hide();
}

bool CExtScrollBar::GetTipTextAndRect(CExtPopupMenuTipWnd*, int nArea, bool bPressed, CRect& rcScreen, CString& strText)
{
    if ((m_nBehaviourOptions & ESBB_TIPS) == 0)
        return false;
    if (bPressed && (m_nBehaviourOptions & ESBB_TIPS_PRESSED) == 0)
        return false;
    if (nArea < SBD::ESBA_BUTTON_FIRST || nArea > SBD::ESBA_PAGE_AFTER || m_hWnd == NULL)
        return false;
    SBD data(this, bPressed, nArea, 0);
    rcScreen = data.GetAreaRect(nArea);
    ClientToScreen(&rcScreen);
    switch (nArea) {
        case SBD::ESBA_BUTTON_FIRST: strText = m_strTipArrowFirst; break;
        case SBD::ESBA_BUTTON_SECOND: strText = m_strTipArrowSecond; break;
        case SBD::ESBA_THUMB: strText = m_strTipThumb; break;
        case SBD::ESBA_PAGE_BEFORE: strText = m_strTipPageBefore; break;
        default: strText = m_strTipPageAfter; break;
    }
    return true;
}

void CExtScrollBar::ShowTip(CExtPopupMenuTipWnd* pTip, const CRect& rcScreen, LPCTSTR lpszText, bool bPressed)
{
    if (pTip == NULL)
        return;
    bool bOn = (m_nBehaviourOptions & ESBB_TIPS) != 0 && (!bPressed || (m_nBehaviourOptions & ESBB_TIPS_PRESSED) != 0);
    if (!bOn || lpszText == NULL || *lpszText == 0) {
        pTip->Hide();
        return;
    }
    if (pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible() && pTip->m_hWndLastOwner == m_hWnd
        && ::EqualRect(&pTip->m_rcAnchorOnce, &rcScreen) && pTip->GetText() == lpszText)
        return;
    pTip->SetShape(m_nBarKind == ESBK_HORZ_BOTTOM ? CExtPopupMenuTipWnd::ETS_INV_RECTANGLE_NO_ICON
                                                  : CExtPopupMenuTipWnd::ETS_RECTANGLE_NO_ICON);
    pTip->SetText(lpszText);
    pTip->m_rcAnchorOnce = rcScreen;
    pTip->Show(this, rcScreen, bPressed);
    if (bPressed)
        CExtPaintManager::PumpPaintMessagesAll(true, true, true);
}

void CExtScrollBar::UpdateTip(CExtPopupMenuTipWnd* pTip, int nArea, bool bPressed)
{
    if ((m_nBehaviourOptions & ESBB_TIPS) == 0 || (bPressed && (m_nBehaviourOptions & ESBB_TIPS_PRESSED) == 0)) {
        HideTip();
        return;
    }
    CRect rc;
    CString strText;
    if (pTip != NULL && GetTipTextAndRect(pTip, nArea, bPressed, rc, strText) && !strText.IsEmpty())
        ShowTip(pTip, rc, strText, bPressed);
    else if (pTip != NULL)
        pTip->Hide();
}

// ---- hover ----

void CExtScrollBar::OnHoverMove(CPoint point)
{
    if ((m_nState & ESBS_PRESSED) != 0 || m_hWnd == NULL)
        return;
    CExtPopupMenuTipWnd* pTip = GetTipWindow();
    if ((m_nState & ESBS_HOVER) == 0) {
        bool bAnimate = AnimateCapture(false, EV_HOVER);
        m_nState |= ESBS_HOVER;
        SBD data(this);
        int nArea = data.UpdateHitTest(point);
        bool bChanged = nArea != m_nCurrentArea;
        m_nCurrentArea = nArea;
        if (bAnimate)
            AnimateCapture(true, EV_HOVER);
        if (bChanged)
            RedrawBar();
        if (GetCaptureWindow() != m_hWnd)
            CaptureMouse();
        UpdateTip(pTip, nArea, false);
        return;
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    if (::WindowFromPoint(ptScreen) != m_hWnd) {
        bool bAnimate = AnimateCapture(false, EV_LEAVE);
        m_nState &= ~ESBS_HOVER;
        m_nCurrentArea = SBD::ESBA_NOWHERE;
        if (bAnimate)
            AnimateCapture(true, EV_LEAVE);
        if (GetCaptureWindow() == m_hWnd)
            SendMessage(WM_CANCELMODE);
        HideTip();
        RedrawBar();
        return;
    }
    SBD data(this);
    int nArea = data.UpdateHitTest(point);
    if (nArea != m_nCurrentArea) {
        bool bAnimate = AnimateCapture(false, EV_HOVER);
        m_nCurrentArea = nArea;
        if (bAnimate)
            AnimateCapture(true, EV_HOVER);
        RedrawBar();
    }
    if (GetCaptureWindow() != m_hWnd)
        CaptureMouse();
    UpdateTip(pTip, nArea, false);
}

// ---- tracking ----

void CExtScrollBar::TrackMouseLButtonDown(MSG& msg)
{
    if (!IsThemed() || m_hWnd == NULL)
        return;
    HWND hWndOwn = m_hWnd;
    auto IsAlive = [&]() { return ::IsWindow(hWndOwn) && CWnd::FromHandlePermanent(hWndOwn) == this; };
    CPoint ptPress((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
    CExtPopupMenuTipWnd* pTip = GetTipWindow();
    SBD dataPress(this, false, SBD::ESBA_NOWHERE, 0);
    const int nArea = dataPress.UpdateHitTest(ptPress);
    if (!IsWindowEnabled() || nArea == SBD::ESBA_NOWHERE) {
        HideTip();
        SendMessage(WM_CANCELMODE);
        RedrawBar();
        return;
    }
    if ((m_nBehaviourOptions & ESBB_NO_ACTIVATE) == 0) {
        HWND hWndTop = ::GetAncestor(m_hWnd, GA_ROOT);
        if (hWndTop != NULL && ::GetActiveWindow() != hWndTop)
            ::SetActiveWindow(hWndTop);
        if (!IsAlive())
            return;
    }
    bool bAnimate = AnimateCapture(false, EV_PRESS);
    if (IsHookSpyMode())
        CExtHookSpy::Unregister(0xFFFFFFFF);
    m_nCurrentArea = nArea;
    m_nState |= ESBS_PRESSED | ESBS_HOVER;
    m_nState &= ~ESBS_OUTSIDE;
    if (bAnimate)
        AnimateCapture(true, EV_PRESS);
    ::InvalidateRect(m_hWnd, NULL, TRUE);
    ::UpdateWindow(m_hWnd);
    UpdateTip(pTip, nArea, true);
    m_nState |= ESBS_TRACK_POS;
    SCROLLINFO si;
    GetBarScrollInfo(si);
    const int nStartPos = si.nPos;
    m_nTrackedPos = nStartPos;
    int nWorkPos = nStartPos;
    CRect rcRef = dataPress.GetAreaRect(nArea);
    const bool bHorz = dataPress.IsHorz();

    // The parent's steps and scroll mode.
    CWnd* pParent = GetNotifyParent();
    CExtScrollWnd* pScrollWnd = dynamic_cast<CExtScrollWnd*>(pParent);
    CExtScrollItemWnd* pItemWnd = dynamic_cast<CExtScrollItemWnd*>(pParent);
    const bool bMode3 = pItemWnd != NULL && pItemWnd->GetScrollMode(bHorz) == 3;
    const bool bSwap = ::GetSystemMetrics(SM_SWAPBUTTON) != 0;
    const int nVkPrimary = bSwap ? VK_RBUTTON : VK_LBUTTON, nVkSecondary = bSwap ? VK_LBUTTON : VK_RBUTTON;
    const UINT nMkPrimary = bSwap ? MK_RBUTTON : MK_LBUTTON, nMkSecondary = bSwap ? MK_LBUTTON : MK_RBUTTON;

    int nStep = 0;
    const int nDirSign = (nArea == SBD::ESBA_BUTTON_FIRST || nArea == SBD::ESBA_PAGE_BEFORE) ? -1 : 1;
    if (nArea == SBD::ESBA_BUTTON_FIRST || nArea == SBD::ESBA_BUTTON_SECOND) {
        nStep = GetStepSize();
        if (pScrollWnd != NULL) {
            CSize size = pScrollWnd->GetLineStep(nDirSign);
            nStep = bHorz ? size.cx : size.cy;
        }
    } else if (nArea == SBD::ESBA_PAGE_BEFORE || nArea == SBD::ESBA_PAGE_AFTER) {
        nStep = (int)si.nPage;
        if (pScrollWnd != NULL) {
            CSize size = pScrollWnd->GetPageStep(nDirSign);
            nStep = bHorz ? size.cx : size.cy;
        }
    }
    if (nArea != SBD::ESBA_THUMB && nStep < 1)
        nStep = max(GetStepSize(), 1);
    const bool bHasStep = nArea != SBD::ESBA_THUMB;

    // Range.
    int nHighest = 0, nScrollable = 0;
    auto ReadRange = [&]() {
        nHighest = si.nMax - max((int)si.nPage - 1, 0);
        nScrollable = nHighest - si.nMin;
        if (nScrollable < 0)
            nScrollable = 0;
        if (bHasStep && nStep > nScrollable)
            nStep = max(nScrollable, 1);
    };
    ReadRange();
    auto Clamp = [&](int n) { return max(si.nMin, min(n, nHighest)); };

    auto InsideMenu = [&]() {
        for (HWND h = m_hWnd; h != NULL; h = ::GetParent(h)) {
            if (dynamic_cast<CExtPopupMenuWnd*>(CWnd::FromHandlePermanent(h)) != NULL)
                return true;
            if ((::GetWindowLong(h, GWL_STYLE) & WS_CHILD) == 0)
                break;
        }
        return false;
    };
    const bool bInsideMenu = InsideMenu();
    bool bStop = CExtPopupMenuWnd::IsMenuTracking() && !bInsideMenu;

    CaptureMouse();
    if (bHasStep && !bStop)
        ::PostMessage(m_hWnd, WM_TIMER, ESB_TIMER_START, 0);

    // The cursor as the bar's own mouse messages report it (the bar holds
    // the capture, so every move reaches it).
    CPoint ptCursor = ptPress;
    auto CursorPos = [&]() { return ptCursor; };

    while (!bStop && IsAlive()) {
        if (nScrollable == 0 || (m_nState & ESBS_PRESSED) == 0)
            break;
        MSG m;
        if (!::PeekMessage(&m, NULL, 0, 0, PM_NOREMOVE)) {
            if (!IsAlive() || (m_nState & ESBS_PRESSED) == 0)
                break;
            ::WaitMessage();
            continue;
        }
        switch (m.message) {
            case WM_ACTIVATEAPP:
            case WM_CANCELMODE:
            case WM_KEYDOWN:
            case WM_KEYUP: bStop = true; break;
            case WM_CAPTURECHANGED:
                if ((HWND)m.lParam != hWndOwn)
                    bStop = true;
                break;
            default:
                if (IsButtonMessage(m.message))
                    bStop = true;
                break;
        }
        if (bStop)
            break;
        if (m.hwnd == hWndOwn && m.message == WM_MOUSEMOVE)
            ptCursor.SetPoint((short)LOWORD(m.lParam), (short)HIWORD(m.lParam));
        // Buttons: the primary down, the middle and secondary up.
        bool bButtonsOK;
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEWHEEL)
            bButtonsOK = (m.wParam & nMkPrimary) != 0 && (m.wParam & (nMkSecondary | MK_MBUTTON)) == 0;
        else
            bButtonsOK = (::GetKeyState(nVkPrimary) & 0x8000) != 0 && (::GetKeyState(nVkSecondary) & 0x8000) == 0
                         && (::GetKeyState(VK_MBUTTON) & 0x8000) == 0;
        if (!bButtonsOK || (CExtPopupMenuWnd::IsMenuTracking() && !bInsideMenu)) {
            bStop = true;
            break;
        }
        if (m.message == WM_MOUSEMOVE && nArea == SBD::ESBA_THUMB) {
            ::PeekMessage(&m, m.hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
            CPoint pt = CursorPos();
            int nTrackLen = bHorz ? dataPress.m_rcTrack.Width() : dataPress.m_rcTrack.Height();
            int nThumbLen = bHorz ? dataPress.m_rcThumb.Width() : dataPress.m_rcThumb.Height();
            int nFree = nTrackLen - nThumbLen;
            if (nFree < 1) {
                bStop = true;
                break;
            }
            int nDelta = bHorz ? pt.x - ptPress.x : pt.y - ptPress.y;
            nDelta = max(-nFree, min(nDelta, nFree));
            int nShift = ::MulDiv(nScrollable, abs(nDelta), nFree);
            int nNewPos = Clamp(nStartPos + (nDelta < 0 ? -nShift : nShift));
            nWorkPos = nNewPos;
            if (!bMode3 && (nNewPos != m_nTrackedPos || (m_nNotifyOptions & ESBN_ALWAYS) != 0)) {
                SetScrollPosition(nNewPos, true, true, true);
                if (!IsAlive())
                    break;
                UpdateTip(pTip, nArea, true);
            }
            GetBarScrollInfo(si);
            ReadRange();
            continue;
        }
        if (m.message == WM_TIMER && m.hwnd == hWndOwn
            && (m.wParam == ESB_TIMER_START || m.wParam == ESB_TIMER_DELAY || m.wParam == ESB_TIMER_REPEAT)) {
            ::PeekMessage(&m, hWndOwn, WM_TIMER, WM_TIMER, PM_REMOVE);
            if (m.wParam == ESB_TIMER_START) {
                ::SetTimer(hWndOwn, ESB_TIMER_DELAY, 400, NULL);
            } else if (m.wParam == ESB_TIMER_DELAY) {
                ::KillTimer(hWndOwn, ESB_TIMER_DELAY);
                CExtPaintManager::PumpPaintMessagesAll(true, true, true);
                if (!IsAlive())
                    break;
                ::SetTimer(hWndOwn, ESB_TIMER_REPEAT, 100, NULL);
            }
            if (!bHasStep)
                continue;
            CPoint pt = CursorPos();
            bool bPause = !rcRef.PtInRect(pt);
            if (!bPause && (nArea == SBD::ESBA_PAGE_BEFORE || nArea == SBD::ESBA_PAGE_AFTER)) {
                SBD dataNow(this, true, nArea, 0);
                int nHit = dataNow.HitTest(pt);
                if (nHit != nArea)
                    bPause = true;
                else if (nArea == SBD::ESBA_PAGE_BEFORE)
                    bPause = bHorz ? pt.x >= dataNow.m_rcThumb.left : pt.y >= dataNow.m_rcThumb.top;
                else
                    bPause = bHorz ? dataNow.m_rcThumb.right >= pt.x : dataNow.m_rcThumb.bottom >= pt.y;
            }
            if (bPause) {
                if ((m_nState & ESBS_OUTSIDE) == 0) {
                    m_nState |= ESBS_OUTSIDE;
                    ::InvalidateRect(hWndOwn, NULL, TRUE);
                }
                HideTip();
                continue;
            }
            nWorkPos = Clamp(nWorkPos + nDirSign * nStep);
            if (nWorkPos != m_nTrackedPos || (m_nNotifyOptions & ESBN_ALWAYS) != 0) {
                if ((m_nBehaviourOptions & ESBB_NOTIFY_STEPS) != 0) {
                    UINT nCode = nArea == SBD::ESBA_BUTTON_FIRST    ? SB_LINEUP
                                 : nArea == SBD::ESBA_BUTTON_SECOND ? SB_LINEDOWN
                                 : nArea == SBD::ESBA_PAGE_BEFORE   ? SB_PAGEUP
                                                                    : SB_PAGEDOWN;
                    NotifyParent(nCode, 0);
                    if (!IsAlive())
                        break;
                }
                if (!bMode3) {
                    SetScrollPosition(nWorkPos, true, true, true);
                    if (!IsAlive())
                        break;
                }
                UpdateTip(pTip, nArea, true);
            }
            GetBarScrollInfo(si);
            ReadRange();
            SBD dataGeo(this, true, nArea, 0);
            rcRef = dataGeo.GetAreaRect(nArea);
            bool bOver = rcRef.PtInRect(pt) != FALSE;
            bool bOutside = (m_nState & ESBS_OUTSIDE) != 0;
            if (bOver == bOutside) {
                bool bAnim = AnimateCapture(false, EV_RELEASE);
                m_nState ^= ESBS_OUTSIDE;
                if (bAnim)
                    AnimateCapture(true, EV_RELEASE);
                RedrawBar();
            }
            continue;
        }
        // Anything else goes through the thread's pump.
        if ((m_nBehaviourOptions & ESBB_NO_ACTIVATE) != 0
            && (m.message == WM_TIMER || (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST))) {
            ::PeekMessage(&m, m.hwnd, m.message, m.message, PM_REMOVE);
            continue;
        }
        if (!AfxPumpMessage()) {
            ::PostQuitMessage(0);
            break;
        }
    }
    if (!IsAlive())
        return;
    if (bHasStep) {
        ::KillTimer(hWndOwn, ESB_TIMER_DELAY);
        ::KillTimer(hWndOwn, ESB_TIMER_REPEAT);
    }
    bool bAnimEnd = AnimateCapture(false, EV_RELEASE);
    if (!bMode3 || (nArea != SBD::ESBA_THUMB && (m_nBehaviourOptions & ESBB_NOTIFY_STEPS) == 0))
        SetScrollPosition(nWorkPos, false, true, true);
    if (!IsAlive())
        return;
    m_nState &= ~(ESBS_PRESSED | ESBS_OUTSIDE | ESBS_HOVER);
    m_nCurrentArea = SBD::ESBA_NOWHERE;
    if (bAnimEnd) {
        SBD dataHover(this);
        CPoint pt = CursorPos();
        CPoint ptScreen = pt;
        ::ClientToScreen(hWndOwn, &ptScreen);
        if (::WindowFromPoint(ptScreen) == hWndOwn) {
            m_nCurrentArea = dataHover.HitTest(pt);
            if (m_nCurrentArea != SBD::ESBA_NOWHERE)
                m_nState |= ESBS_HOVER;
        }
        AnimateCapture(true, EV_RELEASE);
    }
    RedrawBar();
    ReleaseMouse();
    m_nState &= ~ESBS_TRACK_POS;
    m_nTrackedPos = -1;
    UpdateTip(pTip, m_nCurrentArea, false);
    NotifyParent(SB_ENDSCROLL, 0);
    if (IsAlive() && IsHookSpyMode())
        CExtHookSpy::Register(ESB_SPY_MASK, false);
}

// ---- context menu ----

HWND CExtScrollBar::GetNcContainerHost() const
{
    return CExtNCSB_ScrollContainer::GetHostOfBar(m_hWnd);
}

void CExtScrollBar::OnContextMenuRequest(CPoint ptScreen)
{
    if (!IsThemed() || (m_nMenuOptions & ESBM_CONTEXT_MENU) == 0 || !IsWindowEnabled())
        return;
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &si) || CExtPopupMenuWnd::IsMenuTracking())
        return;
    HWND hWndHost = GetNcContainerHost();
    if (hWndHost != NULL && CExtNCSB_Helper::IsWindowClass(hWndHost, _T("combolbox")))
        return;
    if (::GetFocus() == NULL) {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::SetFocus(hWndParent != NULL ? hWndParent : m_hWnd);
    }
    CExtPopupMenuWnd* pPopup = CExtPopupMenuWnd::InstantiatePopupMenu(m_hWnd, RUNTIME_CLASS(CExtPopupMenuWnd));
    if (pPopup == NULL)
        return;
    if (!pPopup->CreatePopupMenu(m_hWnd)) {
        delete pPopup;
        return;
    }
    const bool bHorz = IsHorz();
    struct Item
    {
        UINT nCmd;
        LPCTSTR lpszVert;
        LPCTSTR lpszHorz;
    };
    static const Item arrItems[] = {
        {ESB_CMD_SCROLL_HERE, _T("Scroll Here"), _T("Scroll Here")},
        {0, NULL, NULL},
        {ESB_CMD_EDGE_FIRST, _T("Top"), _T("Left Edge")},
        {ESB_CMD_EDGE_SECOND, _T("Bottom"), _T("Right Edge")},
        {0, NULL, NULL},
        {ESB_CMD_PAGE_BEFORE, _T("Page Up"), _T("Page Left")},
        {ESB_CMD_PAGE_AFTER, _T("Page Down"), _T("Page Right")},
        {0, NULL, NULL},
        {ESB_CMD_LINE_BEFORE, _T("Scroll Up"), _T("Scroll Left")},
        {ESB_CMD_LINE_AFTER, _T("Scroll Down"), _T("Scroll Right")},
    };
    for (const Item& it : arrItems) {
        if (it.nCmd == 0)
            pPopup->ItemInsertWithIcon(0, -1, NULL, NULL);
        else
            pPopup->ItemInsertSpecificWithIcon(it.nCmd, -1, bHorz ? it.lpszHorz : it.lpszVert, NULL, NULL);
    }
    if (!pPopup->TrackPopupMenu(0x20000500, ptScreen.x, ptScreen.y))
        delete pPopup;
}

void CExtScrollBar::OnScrollCommand(UINT nCmd)
{
    if ((m_nMenuOptions & ESBM_CONTEXT_MENU) == 0 || m_hWnd == NULL || !IsWindowEnabled())
        return;
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &si))
        return;
    if (si.nMax - si.nMin <= 0 || (int)si.nPage >= si.nMax - si.nMin)
        return;
    // Positions past the last page would be cut by the bar itself but reach
    // the parent uncut: the commands stop at the highest position.
    const int nHighest = si.nMax - max((int)si.nPage - 1, 0);
    auto Clamp = [&](int n) { return max(si.nMin, min(n, nHighest)); };
    int nPos = si.nPos;
    switch (nCmd) {
        case ESB_CMD_SCROLL_HERE: {
            const bool bHorz = IsHorz();
            int nArrow = bHorz ? m_nVertBarWidth : m_nHorzBarHeight;
            CRect rcClient;
            GetClientRect(&rcClient);
            int nTrack = (bHorz ? rcClient.Width() : rcClient.Height()) - 2 * nArrow;
            if (nTrack < 2)
                return;
            int nClick = bHorz ? m_nRClickX : m_nRClickY;
            nPos = Clamp(si.nMin + ::MulDiv(si.nMax - si.nMin, nClick - nArrow, nTrack));
            break;
        }
        case ESB_CMD_EDGE_FIRST: nPos = si.nMin < si.nMax ? si.nMin : si.nMax; break;
        case ESB_CMD_EDGE_SECOND: nPos = nHighest; break;
        case ESB_CMD_PAGE_BEFORE: nPos = Clamp(si.nPos - (int)si.nPage); break;
        case ESB_CMD_PAGE_AFTER: nPos = Clamp(si.nPos + (int)si.nPage); break;
        case ESB_CMD_LINE_BEFORE: nPos = Clamp(si.nPos - max(GetStepSize(), 1)); break;
        case ESB_CMD_LINE_AFTER: nPos = Clamp(si.nPos + max(GetStepSize(), 1)); break;
        default: return;
    }
    if (nPos == si.nPos)
        return;
    HWND hWndOwn = m_hWnd;
    SetScrollPosition(nPos, false, true, true);
    if (!::IsWindow(hWndOwn) || CWnd::FromHandlePermanent(hWndOwn) != this)
        return;
    // A command is the user's choice of position: the parent learns of it
    // even when the bar does not report every change.
    if ((m_nMenuOptions & ESBM_NOTIFY_ALL) == 0 && m_nCurrentArea != SBD::ESBA_THUMB) {
        NotifyParent(SB_THUMBPOSITION, nPos);
        if (!::IsWindow(hWndOwn) || CWnd::FromHandlePermanent(hWndOwn) != this)
            return;
    }
    HWND hWndRepaint = GetNcContainerHost();
    if (hWndRepaint == NULL)
        hWndRepaint = ::GetParent(m_hWnd);
    if (hWndRepaint != NULL) {
        ::InvalidateRect(hWndRepaint, NULL, TRUE);
        ::UpdateWindow(hWndRepaint);
    }
}

// ---- frame layout ----

void CExtScrollBar::OnSizeParent(AFX_SIZEPARENTPARAMS* pLayout)
{
    if (pLayout == NULL || (m_nLookOptions & ESBL_FRAME_LAYOUT) == 0 || !IsWindowVisible())
        return;
    const int nKind = GetBarKind();
    const int hH = m_nHorzBarHeight, wV = m_nVertBarWidth;
    CRect rcLayout = pLayout->rect;
    CRect rcBar = rcLayout;
    switch (nKind) {
        case ESBK_HORZ_TOP:
            rcBar.bottom = rcBar.top + hH;
            pLayout->rect.top += hH;
            break;
        case ESBK_HORZ_BOTTOM:
            rcBar.top = rcBar.bottom - hH;
            pLayout->rect.bottom -= hH;
            break;
        case ESBK_VERT_LEFT:
            rcBar.right = rcBar.left + wV;
            pLayout->rect.left += wV;
            break;
        default:
            rcBar.left = rcBar.right - wV;
            pLayout->rect.right -= wV;
            break;
    }
    const bool bHorz = nKind <= ESBK_HORZ_BOTTOM;
    if (bHorz) {
        pLayout->sizeTotal.cy += hH;
        if ((m_nLookOptions & ESBL_SIBLING_AT_START) != 0)
            rcBar.left += wV;
        if ((m_nLookOptions & ESBL_SIBLING_AT_END) != 0)
            rcBar.right -= wV;
    } else {
        pLayout->sizeTotal.cx += wV;
        if ((m_nLookOptions & ESBL_SIBLING_AT_START) != 0)
            rcBar.top += hH;
        if ((m_nLookOptions & ESBL_SIBLING_AT_END) != 0)
            rcBar.bottom -= hH;
    }
    if (nKind != ESBK_VERT_LEFT) {
        HWND hWndParent = ::GetParent(m_hWnd);
        const bool bRTL = hWndParent != NULL && (::GetWindowLong(hWndParent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        const int nMinBar = 2 * ::GetSystemMetrics(bHorz ? SM_CXHSCROLL : SM_CYVSCROLL);
        HWND arrWnd[2] = {m_hWndAttachedFirst, m_hWndAttachedSecond};
        const BYTE arrHide[2] = {ESBB_HIDE_FIRST, ESBB_HIDE_SECOND};
        for (int i = 0; i < 2; ++i) {
            HWND hWnd = arrWnd[i];
            if (hWnd == NULL || !::IsWindow(hWnd))
                continue;
            CRect rcWnd;
            ::GetWindowRect(hWnd, &rcWnd);
            const int nExtent = bHorz ? rcWnd.Width() : rcWnd.Height();
            const int nBarLen = (bHorz ? rcBar.Width() : rcBar.Height()) - nExtent;
            if ((m_nBehaviourOptions & arrHide[i]) != 0 || nBarLen < nMinBar) {
                if (::IsWindowVisible(hWnd))
                    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                continue;
            }
            // The first window sits at the start of the strip, the second at its end.
            bool bAtStart = (i == 0) != (bHorz && bRTL);
            CRect rcNew = rcBar;
            if (bHorz) {
                if (bAtStart) {
                    rcNew.right = rcNew.left + nExtent;
                    rcBar.left += nExtent;
                } else {
                    rcNew.left = rcNew.right - nExtent;
                    rcBar.right -= nExtent;
                }
            } else {
                if (bAtStart) {
                    rcNew.bottom = rcNew.top + nExtent;
                    rcBar.top += nExtent;
                } else {
                    rcNew.top = rcNew.bottom - nExtent;
                    rcBar.bottom -= nExtent;
                }
            }
            CRect rcOld = rcWnd;
            if (hWndParent != NULL)
                ::MapWindowPoints(NULL, hWndParent, (LPPOINT)&rcOld, 2);
            if (rcOld != rcNew || !::IsWindowVisible(hWnd))
                ::SetWindowPos(hWnd, NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(),
                               SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (pLayout->hDWP != NULL)
        pLayout->hDWP = ::DeferWindowPos(pLayout->hDWP, m_hWnd, NULL, rcBar.left, rcBar.top, rcBar.Width(),
                                         rcBar.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- hook spy ----

bool CExtScrollBar::OnSpyCallWndProc(MSG* pMsg)
{
    if (pMsg == NULL || m_hWnd == NULL || pMsg->hwnd != m_hWnd || pMsg->message != WM_TIMER || !IsThemed()
        || !IsWindowVisible() || !IsWindowEnabled())
        return false;
    return OnAnimationTimer((UINT)pMsg->wParam);
}

bool CExtScrollBar::OnSpyMouseMove(MSG* pMsg)
{
    if (pMsg == NULL || m_hWnd == NULL || !::IsWindow(m_hWnd) || !IsThemed() || !IsWindowVisible()
        || !IsWindowEnabled())
        return false;
    if (pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_NCMOUSEMOVE)
        return false;
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    CPoint pt = ptScreen;
    ScreenToClient(&pt);
    if (::WindowFromPoint(ptScreen) == m_hWnd)
        CaptureMouse();
    if (pMsg->hwnd != m_hWnd && !IsCaptureHeld())
        return false;
    SendMessage(WM_MOUSEMOVE, pMsg->wParam, MAKELPARAM((WORD)(short)pt.x, (WORD)(short)pt.y));
    return true;
}

bool CExtScrollBar::OnSpyMouseClick(MSG* pMsg)
{
    if (pMsg == NULL || m_hWnd == NULL || !::IsWindow(m_hWnd) || !IsThemed() || !IsWindowVisible()
        || !IsWindowEnabled())
        return false;
    UINT message = pMsg->message;
    if (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK)
        message = message - WM_NCLBUTTONDOWN + WM_LBUTTONDOWN;
    if (message < WM_LBUTTONDOWN || message > WM_MBUTTONDBLCLK)
        return false;
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    if (::WindowFromPoint(ptScreen) != m_hWnd)
        return false;
    CPoint pt = ptScreen;
    ScreenToClient(&pt);
    m_nBehaviourOptions |= ESBB_CAPTURED;
    SendMessage(message, pMsg->wParam, MAKELPARAM((WORD)(short)pt.x, (WORD)(short)pt.y));
    return true;
}

// ---- window ----

void CExtScrollBar::PreSubclassWindow()
{
    CScrollBar::PreSubclassWindow();
    m_nState = 0;
    m_nCurrentArea = SBD::ESBA_NOWHERE;
    m_nTrackedPos = -1;
    // A size box is no scroll bar: the platform keeps drawing and moving it.
    if ((::GetWindowLong(m_hWnd, GWL_STYLE) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0)
        m_nLookOptions &= ~(ESBL_THEMED | ESBL_DOUBLE_BUFFER | ESBL_FRAME_LAYOUT);
    if (!IsKindOf(RUNTIME_CLASS(CExtZoomScrollBar))) {
        DWORD dwExStyle = (DWORD)::GetWindowLong(m_hWnd, GWL_EXSTYLE);
        if ((dwExStyle & WS_EX_LAYOUTRTL) != 0) {
            ::SetWindowLong(m_hWnd, GWL_EXSTYLE, (LONG)(dwExStyle & ~WS_EX_LAYOUTRTL));
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    RecalcMetrics();
    StopClientAnimation(this);
    ClearAnimationFrames();
    CRect rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    SetAnimationRect(&rcClient);
    if (IsHookSpyMode())
        CExtHookSpy::Register(ESB_SPY_MASK, false);
}

void CExtScrollBar::PostNcDestroy()
{
    m_nState = 0;
    m_nCurrentArea = SBD::ESBA_NOWHERE;
    if (IsHookSpyMode())
        CExtHookSpy::Unregister(0xFFFFFFFF);
    CScrollBar::PostNcDestroy();
    if ((m_nLookOptions & ESBL_AUTO_DELETE) != 0)
        delete this;
}

LRESULT CExtScrollBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CScrollBar::DefWindowProc(message, wParam, lParam);
}

LRESULT CExtScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWndOwn = m_hWnd;
    if (IsThemed() && hWndOwn != NULL && ::IsWindowVisible(hWndOwn) && IsRedrawLockedMessage(message)) {
        CScrollBar::WindowProc(WM_SETREDRAW, FALSE, 0);
        LRESULT lResult = CScrollBar::WindowProc(message, wParam, lParam);
        if (::IsWindow(hWndOwn) && CWnd::FromHandlePermanent(hWndOwn) == this) {
            CScrollBar::WindowProc(WM_SETREDRAW, TRUE, 0);
            RedrawBar();
        }
        return lResult;
    }
    LRESULT lResult = 0;
    if (OnThemedMessage(message, wParam, lParam, lResult))
        return lResult;
    lResult = CScrollBar::WindowProc(message, wParam, lParam);
    if (message == SBM_GETSCROLLINFO && IsThemed() && lParam != 0 && (m_nState & ESBS_TRACK_POS) != 0) {
        SCROLLINFO* pSI = (SCROLLINFO*)lParam;
        if (pSI->cbSize == sizeof(SCROLLINFO) && (pSI->fMask & SIF_TRACKPOS) != 0)
            pSI->nTrackPos = m_nTrackedPos;
    }
    return lResult;
}

bool CExtScrollBar::OnThemedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    const bool bThemed = IsThemed();
    switch (message) {
        case WM_ERASEBKGND:
            if ((m_nLookOptions & (ESBL_THEMED | ESBL_DOUBLE_BUFFER)) != 0) {
                lResult = 1;
                return true;
            }
            return false;
        case WM_PAINT:
            if ((m_nLookOptions & (ESBL_THEMED | ESBL_DOUBLE_BUFFER)) == 0)
                return false;
            DoPaint((HDC)wParam);
            lResult = 0;
            return true;
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            HDC hDC = (HDC)wParam;
            if (hDC == NULL)
                return false;
            if (bThemed) {
                CDC dc;
                dc.Attach(hDC);
                PaintScrollBar(dc);
                dc.Detach();
            } else {
                CScrollBar::DefWindowProc(WM_PAINT, wParam, 0);
            }
            lResult = 1;
            return true;
        }
        case WM_SIZEPARENT:
            OnSizeParent((AFX_SIZEPARENTPARAMS*)lParam);
            lResult = 0;
            return true;
        default: break;
    }
    if (!bThemed)
        return false;
    switch (message) {
        case WM_WINDOWPOSCHANGING:
        case WM_NCCALCSIZE: lResult = 0; return true;
        case WM_NCHITTEST: lResult = HTCLIENT; return true;
        case WM_SETCURSOR:
            ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
            lResult = 1;
            return true;
        case WM_MOUSEACTIVATE: lResult = m_nMouseActivateCode; return true;
        case WM_WINDOWPOSCHANGED:
        case WM_SIZE: {
            lResult = CScrollBar::WindowProc(message, wParam, lParam);
            if (m_hWnd == NULL)
                return true;
            StopClientAnimation(this);
            ClearAnimationFrames();
            CRect rcClient;
            GetClientRect(&rcClient);
            SetAnimationRect(&rcClient);
            if (message == WM_SIZE)
                HideTip();
            if (IsWindowVisible())
                RedrawBar();
            return true;
        }
        case WM_SHOWWINDOW:
            lResult = CScrollBar::WindowProc(message, wParam, lParam);
            if (!wParam)
                HideTip();
            return true;
        case WM_ENABLE:
            lResult = CScrollBar::WindowProc(message, wParam, lParam);
            if (m_hWnd != NULL && IsWindowVisible()) {
                if (!wParam)
                    HideTip();
                ::InvalidateRect(m_hWnd, NULL, TRUE);
            }
            return true;
        case WM_CANCELMODE:
            if ((m_nState & ESBS_IN_CANCEL_MODE) == 0) {
                m_nState |= ESBS_IN_CANCEL_MODE;
                m_nState &= ~(ESBS_PRESSED | ESBS_OUTSIDE | ESBS_HOVER);
                m_nCurrentArea = SBD::ESBA_NOWHERE;
                ReleaseMouse();
                HideTip();
                if (m_hWnd != NULL)
                    ::InvalidateRect(m_hWnd, NULL, TRUE);
                m_nState &= ~ESBS_IN_CANCEL_MODE;
            }
            lResult = 0;
            return true;
        case WM_CAPTURECHANGED:
            if ((HWND)lParam == m_hWnd) {
                m_nBehaviourOptions |= ESBB_CAPTURED;
            } else {
                m_nBehaviourOptions &= ~ESBB_CAPTURED;
                if (lParam != 0 && m_hWnd != NULL)
                    SendMessage(WM_CANCELMODE);
            }
            lResult = 0;
            return true;
        case WM_MOUSEMOVE:
            OnHoverMove(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            lResult = 0;
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            MSG msg = {};
            msg.hwnd = m_hWnd;
            msg.message = message;
            msg.wParam = wParam;
            msg.lParam = lParam;
            TrackMouseLButtonDown(msg);
            lResult = 0;
            return true;
        }
        case WM_RBUTTONDOWN:
            HideTip();
            if ((m_nMenuOptions & ESBM_CONTEXT_MENU) != 0) {
                m_nRClickX = (short)LOWORD(lParam);
                m_nRClickY = (short)HIWORD(lParam);
                CPoint ptScreen(m_nRClickX, m_nRClickY);
                ClientToScreen(&ptScreen);
                SendMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd,
                            MAKELPARAM((WORD)(short)ptScreen.x, (WORD)(short)ptScreen.y));
            }
            lResult = 0;
            return true;
        case WM_CONTEXTMENU:
            OnContextMenuRequest(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            lResult = 0;
            return true;
        case WM_TIMER:
            if (OnAnimationTimer((UINT)wParam)) {
                lResult = 0;
                return true;
            }
            return false;
        case WM_SETTINGCHANGE:
            lResult = CScrollBar::WindowProc(message, wParam, lParam);
            RecalcMetrics();
            return true;
        case WM_COMMAND:
            if (LOWORD(wParam) >= ESB_CMD_SCROLL_HERE && LOWORD(wParam) <= ESB_CMD_LINE_AFTER) {
                OnScrollCommand(LOWORD(wParam));
                lResult = 0;
                return true;
            }
            return false;
        default:
            if (IsButtonMessage(message)) {
                HideTip();
                lResult = 0;
                return true;
            }
            return false;
    }
}

// The popup tips' hook (see CExtPopupMenuTipWnd): a pressed scroll bar keeps its
// tip when it shows tips while pressed.
namespace {

bool KeepTipWhilePressed(HWND hWndCapture)
{
    CExtScrollBar* pBar = dynamic_cast<CExtScrollBar*>(CWnd::FromHandlePermanent(hWndCapture));
    return pBar != NULL && (pBar->m_nBehaviourOptions & CExtScrollBar::ESBB_TIPS_PRESSED) != 0;
}

const bool g_bTipHookInstalled = (CExtPopupMenuTipWnd::g_pfnKeepTipWhilePressed = KeepTipWhilePressed, true);

} // namespace
