// The scroll bar's hover and mouse tracking.
#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/controls/ExtScrollBarImpl.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/controls/ExtNcScrollBar.h"
#include "toolkit/controls/ExtScrollItemWnd.h"
#include "toolkit/controls/ExtScrollWnd.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

// ---- hover ----

void CExtScrollBar::OnHoverMove(CPoint point)
{
    // During a press TrackMouseLButtonDown owns the area and the state flags; a hover update in
    // between would overwrite them.
    if ((m_nState & ESBS_PRESSED) != 0 || m_hWnd == NULL)
        return;
    CExtPopupMenuTipWnd* pTip = GetTipWindow();
    // First move over the bar. The hover flag and the area change between the two AnimateCapture
    // calls, so that the animation gets the look before and the look after.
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
        // With the capture held, moves outside the window still arrive here. The leave test
        // further down depends on that.
        if (GetCaptureWindow() != m_hWnd)
            CaptureMouse();
        UpdateTip(pTip, nArea, false);
        return;
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // Asking for the window under the cursor also notices a leave when another window covers the
    // bar, where a test against the client rectangle would not.
    if (::WindowFromPoint(ptScreen) != m_hWnd) {
        bool bAnimate = AnimateCapture(false, EV_LEAVE);
        m_nState &= ~ESBS_HOVER;
        m_nCurrentArea = SBD::ESBA_NOWHERE;
        if (bAnimate)
            AnimateCapture(true, EV_LEAVE);
        // The default handling of WM_CANCELMODE releases the capture that the hover took.
        if (GetCaptureWindow() == m_hWnd)
            SendMessage(WM_CANCELMODE);
        HideTip();
        RedrawBar();
        return;
    }
    SBD data(this);
    int nArea = data.UpdateHitTest(point);
    // Moves within one area change nothing visible, so animation and redraw are limited to a
    // change of area.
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
    // Handlers called during tracking may destroy the window or delete the object. The test uses
    // the saved handle and only compares the pointer, so it reads no member. The map lookup also
    // rejects a handle that Windows has given to another window meanwhile. Repeat the test after
    // each call that can run foreign code.
    auto IsAlive = [&]() { return ::IsWindow(hWndOwn) && CWnd::FromHandlePermanent(hWndOwn) == this; };
    // Client coordinates can be negative and must be read as signed: a low word of 0xFFFE is -2,
    // not 65534.
    CPoint ptPress((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
    CExtPopupMenuTipWnd* pTip = GetTipWindow();
    // This snapshot is kept for the whole press. The thumb drag takes its track and thumb lengths
    // from here, so the scale does not change under the user's hand.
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
        // Activating the top window sends messages to other windows, and one of their handlers may
        // destroy the bar; hence the test that follows.
        if (hWndTop != NULL && ::GetActiveWindow() != hWndTop)
            ::SetActiveWindow(hWndTop);
        if (!IsAlive())
            return;
    }
    bool bAnimate = AnimateCapture(false, EV_PRESS);
    // The spy stays unregistered while the loop below reads the queue. The last step of the method
    // registers it again if the bar still exists.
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
    // The start position stays fixed. A drag is computed from it and not from the last move, so
    // rounding does not add up and returning to the press point restores the old position.
    // nWorkPos is the value that the final SetScrollPosition gets.
    const int nStartPos = si.nPos;
    m_nTrackedPos = nStartPos;
    int nWorkPos = nStartPos;
    CRect rcRef = dataPress.GetAreaRect(nArea);
    const bool bHorz = dataPress.IsHorz();

    // The parent's steps and scroll mode.
    CWnd* pParent = GetNotifyParent();
    CExtScrollWnd* pScrollWnd = dynamic_cast<CExtScrollWnd*>(pParent);
    CExtScrollItemWnd* pItemWnd = dynamic_cast<CExtScrollItemWnd*>(pParent);
    // In mode 3 the loop makes no SetScrollPosition calls; the new position is only collected in
    // nWorkPos.
    const bool bMode3 = pItemWnd != NULL && pItemWnd->GetScrollMode(bHorz) == 3;
    const bool bSwap = ::GetSystemMetrics(SM_SWAPBUTTON) != 0;
    const int nVkPrimary = bSwap ? VK_RBUTTON : VK_LBUTTON, nVkSecondary = bSwap ? VK_LBUTTON : VK_RBUTTON;
    const UINT nMkPrimary = bSwap ? MK_RBUTTON : MK_LBUTTON, nMkSecondary = bSwap ? MK_LBUTTON : MK_RBUTTON;

    int nStep = 0;
    const int nDirSign = (nArea == SBD::ESBA_BUTTON_FIRST || nArea == SBD::ESBA_PAGE_BEFORE) ? -1 : 1;
    const bool bHasStep = nArea != SBD::ESBA_THUMB;
    // Run again after each timer step, since the parent may change its steps while it scrolls. A
    // CExtScrollWnd parent's own step replaces the bar's, and a step below 1 is raised so that an
    // arrow or page press always moves.
    auto ReadStep = [&]() {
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
        if (bHasStep && nStep < 1)
            nStep = max(GetStepSize(), 1);
    };
    ReadStep();

    // Range.
    int nHighest = 0, nScrollable = 0;
    auto ReadRange = [&]() {
        // A page of 0 counts as 1: nMax + 1 would lie beyond the bar's last position.
        nHighest = si.nMax - max((int)si.nPage - 1, 0);
        nScrollable = nHighest - si.nMin;
        if (nScrollable < 0)
            nScrollable = 0;
        // A step longer than the whole way is cut to it: 100 becomes 90 in a range of 90. ReadStep
        // therefore has to run before ReadRange.
        if (bHasStep && nStep > nScrollable)
            nStep = max(nScrollable, 1);
    };
    ReadRange();
    auto Clamp = [&](int n) { return max(si.nMin, min(n, nHighest)); };

    auto InsideMenu = [&]() {
        // The menu test comes before the style test, so the top window of the chain is examined
        // too before the walk stops there.
        for (HWND h = m_hWnd; h != NULL; h = ::GetParent(h)) {
            if (dynamic_cast<CExtPopupMenuWnd*>(CWnd::FromHandlePermanent(h)) != NULL)
                return true;
            if ((::GetWindowLong(h, GWL_STYLE) & WS_CHILD) == 0)
                break;
        }
        return false;
    };
    const bool bInsideMenu = InsideMenu();
    // A menu open elsewhere owns the mouse, so the loop is not entered; only a bar inside a menu
    // may track at the same time. The closing steps below still run and reset the state.
    bool bStop = CExtPopupMenuWnd::IsMenuTracking() && !bInsideMenu;

    CaptureMouse();
    // The posted message sends the first step through the same branch as the timed ones. Steps
    // come at once, after about 400 ms, and then every 100 ms.
    if (bHasStep && !bStop)
        ::PostMessage(m_hWnd, WM_TIMER, ESB_TIMER_START, 0);

    auto CursorPos = [&]() {
        CPoint pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(hWndOwn, &pt);
        return pt;
    };

    while (!bStop && IsAlive()) {
        // Nothing to scroll ends the loop, and so does a pressed flag that some handler has
        // cleared meanwhile.
        if (nScrollable == 0 || (m_nState & ESBS_PRESSED) == 0)
            break;
        MSG m;
        // The message is only looked at and stays in the queue. Each branch below removes or pumps
        // it, while a message that ends the tracking is left for the normal message loop.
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
        // Buttons: the primary down, the middle and secondary up.
        bool bButtonsOK;
        // Mouse messages carry the button state of their own moment in wParam; for the others the
        // key state is asked. This ends the tracking even if the release itself did not pass
        // through this loop.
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
            // The current cursor position is used instead of the one in the message, so the thumb
            // does not trail behind moves that waited in the queue.
            CPoint pt = CursorPos();
            int nTrackLen = bHorz ? dataPress.m_rcTrack.Width() : dataPress.m_rcTrack.Height();
            int nThumbLen = bHorz ? dataPress.m_rcThumb.Width() : dataPress.m_rcThumb.Height();
            int nFree = nTrackLen - nThumbLen;
            // A thumb that fills its track has no way to go, and nFree is the divisor below.
            if (nFree < 1) {
                bStop = true;
                break;
            }
            int nDelta = bHorz ? pt.x - ptPress.x : pt.y - ptPress.y;
            nDelta = max(-nFree, min(nDelta, nFree));
            // With a track of 200, a thumb of 50 and 90 scrollable positions, a move of 30 pixels
            // gives 90 * 30 / 150 = 18 positions. The sign is put back afterwards, so both
            // directions round alike.
            int nShift = ::MulDiv(nScrollable, abs(nDelta), nFree);
            int nNewPos = Clamp(nStartPos + (nDelta < 0 ? -nShift : nShift));
            nWorkPos = nNewPos;
            if (!bMode3 && (nNewPos != m_nTrackedPos || (m_nNotifyOptions & ESBN_ALWAYS) != 0)) {
                SetScrollPosition(nNewPos, true, true, true);
                if (!IsAlive())
                    break;
                UpdateTip(pTip, nArea, true);
            }
            // The parent may have changed the range while it handled the new position, so the
            // limits are read afresh.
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
                // Paint messages get their turn before the fast repeat begins. They can run
                // foreign code, hence the test before the timer is set.
                CExtPaintManager::PumpPaintMessagesAll(true, true, true);
                if (!IsAlive())
                    break;
                ::SetTimer(hWndOwn, ESB_TIMER_REPEAT, 100, NULL);
            }
            if (!bHasStep)
                continue;
            CPoint pt = CursorPos();
            // Leaving the pressed area only pauses the scrolling. The repeat timer keeps running,
            // so the steps go on when the cursor comes back.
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
            // Near the end the step is shortened: 85 plus 10 becomes 90 when 90 is the highest
            // position.
            nWorkPos = Clamp(nWorkPos + nDirSign * nStep);
            if (nWorkPos != m_nTrackedPos || (m_nNotifyOptions & ESBN_ALWAYS) != 0) {
                if ((m_nBehaviourOptions & ESBB_NOTIFY_STEPS) != 0) {
                    // The horizontal codes SB_LINELEFT to SB_PAGERIGHT have the same values, so
                    // these four serve both directions.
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
            ReadStep();
            ReadRange();
            // Each step moves the thumb and so changes the page areas; the reference rectangle has
            // to follow before the next timer message tests it.
            SBD dataGeo(this, true, nArea, 0);
            rcRef = dataGeo.GetAreaRect(nArea);
            bool bOver = rcRef.PtInRect(pt) != FALSE;
            bool bOutside = (m_nState & ESBS_OUTSIDE) != 0;
            // Equal values mean that the flag contradicts the cursor: over the area but marked
            // outside, or off it but not marked. Flipping the flag corrects both cases, and this
            // is how the pressed look returns after a pause.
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
            // The pump took the quit message: it goes back for the outer loop, or the application would not end.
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
    // With an animation running, the look after the release must already contain the hover, so the
    // area under the cursor is found here. Without one, the next mouse move sets it through
    // OnHoverMove.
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
    // Redraw before the capture goes, because RedrawBar paints at once only while the bar holds
    // it.
    RedrawBar();
    ReleaseMouse();
    m_nState &= ~ESBS_TRACK_POS;
    m_nTrackedPos = -1;
    UpdateTip(pTip, m_nCurrentArea, false);
    // Sent after the state is reset, so the parent's handler meets a bar that has finished
    // tracking. The handler may destroy the bar, so the lifetime is tested once more.
    NotifyParent(SB_ENDSCROLL, 0);
    if (IsAlive() && IsHookSpyMode())
        CExtHookSpy::Register(ESB_SPY_MASK, false);
}
