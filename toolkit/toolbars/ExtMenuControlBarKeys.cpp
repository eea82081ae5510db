// Menu bar keyboard: Alt alone enters keyboard tracking, mnemonics open
// menus, the arrows, Tab, Enter and Esc move and act in keyboard tracking,
// Alt+Space opens the system menu, Alt+minus the MDI child's; Alt with the
// numeric pad types a character and is left alone.
#include "toolkit/toolbars/ExtMenuControlBar.h"

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/toolbars/ExtBarMdiButtons.h"

namespace {

// The command of the tool-bar button under the cursor whose help the
// accelerator asks for: a button of a bar of the same frame (or, without
// one, of the same parent) with a command profile, not the MDI document
// button, whose command is registered and not made by a menu bar; 0 when none.
UINT HelpCommandUnderCursor(CExtMenuControlBar* pMenuBar)
{
    POINT pt;
    if (!::GetCursorPos(&pt))
        return 0;
    // A window without a permanent MFC object, or with one of another class, ends as NULL here, so
    // only real tool bars of the toolkit go further.
    auto* pBar = DYNAMIC_DOWNCAST(CExtToolControlBar, CWnd::FromHandlePermanent(::WindowFromPoint(pt)));
    if (pBar == NULL)
        return 0;
    CFrameWnd* pFrame = pMenuBar->GetDockSiteFrame();
    if (pFrame != NULL ? pBar->GetDockSiteFrame() != pFrame : pBar->GetParent() != pMenuBar->GetParent())
        return 0;
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(pBar->m_hWnd);
    if (lpszProfile == NULL)
        return 0;
    // HitTest works in client coordinates; pt is converted in place and is no longer a screen
    // position after this.
    pBar->ScreenToClient(&pt);
    CExtBarButton* p = pBar->GetButton(pBar->HitTest(pt));
    if (p == NULL || p->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)))
        return 0;
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(lpszProfile, p->GetCmdID(false));
    if (pCmd == NULL || pCmd->TestStateBit(CExtCmdItem::STATE_TEMPORARY))
        return 0;
    return pCmd->m_nCmdId;
}

// With NumLock off the pad sends navigation keys instead of digits: 4 arrives as VK_LEFT and 5 as
// VK_CLEAR. The separate arrow keys send the same codes, so the caller must also check the
// extended-key bit.
bool IsNumPadKey(UINT nKey)
{
    if (nKey >= VK_NUMPAD0 && nKey <= VK_NUMPAD9)
        return true;
    switch (nKey) {
        case VK_CLEAR:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_INSERT: return true;
        default: return false;
    }
}

// Looks at the focus window and at its parent, because in an editable combo box the focus is in
// the inner edit control while the combo box itself knows whether its list is dropped.
bool IsComboOpen()
{
    HWND hFocus = ::GetFocus();
    for (HWND h : {hFocus, hFocus != NULL ? ::GetParent(hFocus) : (HWND)NULL}) {
        CComboBox* pCombo = DYNAMIC_DOWNCAST(CComboBox, CWnd::FromHandlePermanent(h));
        if (pCombo != NULL && pCombo->GetDroppedState())
            return true;
    }
    return false;
}

// Sends WM_CANCELMODE to the focus window so that it can give up a capture or another mode before
// the bar takes the keyboard. Nothing is sent while a popup menu is being tracked, which keeps the
// cancel away from that menu.
void CancelFocusMode()
{
    if (CExtPopupMenuWnd::IsMenuTracking())
        return;
    if (HWND hFocus = ::GetFocus())
        ::SendMessage(hFocus, WM_CANCELMODE, 0, 0);
}

} // namespace

// Returns true when the message is consumed and must go no further. The early tests run before the
// check for a disabled frame, so they also apply while a modal dialog has the frame disabled; keys
// and mouse messages do not get that far.
bool CExtMenuControlBar::TranslateFrameMessage(MSG* pMsg)
{
    if (GetSafeHwnd() == NULL || pMsg == NULL)
        return false;
    UINT message = pMsg->message;
    if (message == WM_TIMER && m_hWndWatched != NULL && pMsg->hwnd == m_hWndWatched
        && IsAnimationTimerId((UINT)pMsg->wParam))
        return true;
    if (message == WM_QUERYOPEN) {
        if (!IsFrameless())
            ScheduleMenuBarRebuild();
        return false;
    }
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (!IsFrameless() && (pFrame == NULL || !pFrame->IsWindowEnabled()))
        return false;
    // A focus or activation change breaks off any Alt sequence. Setting g_bAltUsedWithKey keeps an
    // Alt release that arrives afterwards, as after Alt+Tab, from starting keyboard tracking; the
    // next press of Alt clears it.
    if (message == WM_ACTIVATE || message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_ACTIVATEAPP) {
        m_nOptions2 &= (BYTE)~MO2_ALT_NUMPAD;
        g_bAltUsedWithKey = true;
        return false;
    }
    // The window arrangement of an MDI frame waits while an object is in-place active.
    if (IsMdiMode() && IsOleInPlaceActive()) {
        const UINT nCmd = LOWORD(pMsg->wParam);
        if ((message == WM_COMMAND && ((nCmd >= 0xE130 && nCmd <= 0xE135) || (nCmd >= 0xE150 && nCmd <= 0xE151)))
            || (message >= WM_MDIACTIVATE && message <= WM_MDIICONARRANGE))
            return true;
    }
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP) {
        bool bDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        bool bAltKey = pMsg->wParam == VK_MENU;
        // A new press of Alt starts a new sequence, so a mark left by the previous one must not
        // swallow its release.
        if (bAltKey && bDown)
            m_nStateFlags &= (BYTE)~MS_ALT_KEY_EATEN;
        // Read before TranslateKey, which can open a menu and handle further messages before it
        // returns.
        bool bEaten = (m_nStateFlags & MS_ALT_KEY_EATEN) != 0;
        bool bResult = TranslateKey(pMsg);
        if (bAltKey && !bDown) {
            // Wine's default handling would take the release for a lone Alt
            // (it never saw the key we consumed) and enter its own menu mode.
            m_nStateFlags &= (BYTE)~MS_ALT_KEY_EATEN;
            return bResult || bEaten;
        }
        // Bit 0x20000000 of lParam says Alt was down. For a consumed Alt+F the F press sets the
        // mark, and the release of Alt is then consumed even if TranslateKey returns false for it.
        if (bResult && bDown && !bAltKey && (pMsg->lParam & 0x20000000) != 0)
            m_nStateFlags |= MS_ALT_KEY_EATEN;
        return bResult;
    }
    // A command that arrives while Alt is held counts as use of Alt; one that arrives without Alt
    // clears the flag.
    if (message == WM_COMMAND && HIWORD(pMsg->wParam) == 0)
        g_bAltUsedWithKey = (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    if (message == WM_CONTEXTMENU && (g_bMenuTracking || IsFlatTracking()))
        return true;
    // The range covers press, release and double-click of the left, right and middle buttons, but
    // not mouse moves or the wheel. Tracking ends and the click still goes to its window, since
    // the result is false.
    if (IsFlatTracking() && message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK)
        StopFlatTracking(true);
    return false;
}

// The order of the tests matters: numeric pad input first, then the help accelerator, system-menu
// keys, navigation, mnemonics, and last a plain Alt. Each stage relies on the earlier ones having
// taken or released their keys.
bool CExtMenuControlBar::TranslateKey(MSG* pMsg)
{
    UINT message = pMsg->message;
    UINT nKey = (UINT)pMsg->wParam;
    bool bKeyUp = message == WM_KEYUP || message == WM_SYSKEYUP;
    bool bAlt = (pMsg->lParam & 0x20000000) != 0;
    bool bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    CFrameWnd* pFrame = GetDockSiteFrame();
    bool bPreview = pFrame != NULL && IsFrameInPrintPreview(pFrame);
    bool bCombo = IsComboOpen();

    // Alt with the numeric pad types a character code.
    if (nKey == VK_MENU && bKeyUp && (m_nOptions2 & MO2_ALT_NUMPAD) != 0) {
        // The release completes the character code, so it must reach the default handling and must
        // not start tracking.
        m_nOptions2 &= (BYTE)~MO2_ALT_NUMPAD;
        return false;
    }
    if (bAlt && nKey != VK_MENU) {
        // Only the numeric pad's own keys: the separate arrow keys (extended)
        // stay free, so Alt+Down and Alt+Up still open the highlighted menu.
        if (IsNumPadKey(nKey) && (pMsg->lParam & 0x01000000) == 0) {
            // With NumLock off, pad 4 and the separate Left key both send VK_LEFT, but only the
            // separate key has the extended bit 0x01000000. Pad 4 therefore sets the numeric mode,
            // and Alt with the separate Left key clears it.
            g_bAltUsedWithKey = true;
            m_nOptions2 |= MO2_ALT_NUMPAD;
        } else
            m_nOptions2 &= (BYTE)~MO2_ALT_NUMPAD;
    }
    if ((m_nOptions2 & MO2_ALT_NUMPAD) != 0)
        return false;

    // The help accelerator over a tool-bar button: the help of its command.
    if (const ACCEL* pAccel = GetHelpAccelerator()) {
        // The modifiers must match exactly: an accelerator without FSHIFT does not fire while
        // Shift is held.
        if (pAccel->key == nKey && ((pAccel->fVirt & FSHIFT) != 0) == bShift
            && ((pAccel->fVirt & FCONTROL) != 0) == bCtrl && ((pAccel->fVirt & FALT) != 0) == bAlt) {
            if (UINT nCmdID = HelpCommandUnderCursor(this)) {
                // Help opens on the press only, but the release is consumed too, so nothing else
                // reacts to half of the key stroke.
                if (!bKeyUp)
                    AfxGetApp()->WinHelp(nCmdID, HELP_CONTEXT);
                return true;
            }
        }
    }

    // Takes every key but a plain Alt; Alt together with Ctrl or Shift comes here as well and so
    // never starts tracking.
    if (nKey != VK_MENU || bCtrl || bShift) {
        // System-menu keys.
        if (!IsFrameless() && bAlt
            && (nKey == VK_SPACE || (IsMdiMode() && (nKey == VK_SUBTRACT || nKey == VK_OEM_MINUS))))
            return TranslateSystemMenuKey(message, nKey);
        // Tested after the system-menu keys, so Alt+Space still works in print preview or with a
        // combo box open, while navigation and mnemonics are left to the preview or the list.
        if (bPreview || bCombo)
            return false;
        if (!bAlt) {
            bool bNavKey = nKey == VK_TAB || nKey == VK_RETURN || nKey == VK_ESCAPE || nKey == VK_SPACE
                           || nKey == VK_LEFT || nKey == VK_UP || nKey == VK_RIGHT || nKey == VK_DOWN || nKey == VK_F4;
            // During tracking, keys not in this list fall through to the mnemonics, so a letter
            // alone opens a menu without Alt.
            if (IsFlatTracking() && bNavKey)
                return Navigate(nKey, bKeyUp, false);
            if (!IsFlatTracking())
                return false;
        }
        // Mnemonics.
        if (bKeyUp) {
            if (bAlt || IsFlatTracking())
                return true;
            return false;
        }
        BYTE keys[256] = {0};
        ::GetKeyboardState(keys);
        WORD wChar = 0;
        UINT nScan = ::MapVirtualKey(nKey, 0);
        // The layout of the thread that owns the bar decides the character, so a mnemonic follows
        // the letter the user's layout gives and not the position of the key.
        HKL hkl = ::GetKeyboardLayout(::GetWindowThreadProcessId(m_hWnd, NULL));
        int nChars = ::ToAsciiEx(nKey, nScan, keys, &wChar, 0, hkl);
        TCHAR ch = 0;
        // Dead keys and keys without a character give another count and leave ch at 0. For Alt+F
        // the result 'f' is raised to 'F' before the lookup.
        if (nChars == 1) {
            TCHAR sz[2] = {(TCHAR)(wChar & 0xFF), 0};
            ::CharUpperA(sz);
            ch = sz[0];
        }
        if (ch != 0)
            return TrackMnemonic(ch, bAlt);
        // A key without a character, such as a function key, still counts as use of Alt. Outside
        // tracking it is passed on; during tracking it is swallowed, except that Alt+Down and
        // Alt+Up open the highlighted menu.
        g_bAltUsedWithKey = true;
        if (!IsFlatTracking())
            return false;
        if (bAlt && (nKey == VK_DOWN || nKey == VK_UP))
            return Navigate(nKey, bKeyUp, true);
        return true;
    }

    // A plain Alt.
    if (bPreview || bCombo)
        return false;
    if (IsFlatTracking()) {
        if (bKeyUp)
            StopFlatTracking(true);
        return true;
    }
    if (!bKeyUp) {
        // The press only arms the sequence. Tracking starts on the release, if nothing has set the
        // flag in between.
        g_bAltUsedWithKey = false;
        return false;
    }
    if (g_bAltUsedWithKey)
        return false;
    if (g_bMenuTracking)
        return true;
    if (GetButtonsCount() == 0)
        return true;
    CancelFocusMode();
    g_bMenuExpandedMode = false;
    CWnd* pFrameWnd = GetFrameWindow();
    HWND hFore = ::GetForegroundWindow();
    // Tracking starts only when the foreground window belongs to this frame. If no direct test
    // matches, the loop climbs with GetParent, which also yields the owner of a popup, so a
    // floating window owned by the frame is accepted. Otherwise the release is consumed without
    // effect.
    if (pFrameWnd != NULL && hFore != pFrameWnd->m_hWnd && hFore != pFrameWnd->GetTopLevelParent()->GetSafeHwnd()
        && !((pFrameWnd->GetStyle() & WS_CHILD) != 0 && ::IsChild(hFore, pFrameWnd->m_hWnd))) {
        bool bFound = false;
        for (HWND h = hFore; h != NULL; h = ::GetParent(h))
            if (h == pFrameWnd->m_hWnd || h == pFrameWnd->GetTopLevelParent()->GetSafeHwnd())
                bFound = true;
        if (!bFound)
            return true;
    }
    // NavigateButtons chooses the start button; if it gives none, the first visible button that is
    // neither hidden, a separator nor the right-hand button is taken. With no such button, Alt is
    // passed on.
    int n = NavigateButtons(VK_MENU, -1);
    if (n < 0)
        for (int i = 0; i < GetButtonsCount(); ++i)
            if (m_arrButtons[i]->IsVisible() && (m_arrButtons[i]->GetStyle() & TBBS_HIDDEN) == 0
                && !m_arrButtons[i]->IsSeparator() && m_arrButtons[i] != m_pRightBtn) {
                n = i;
                break;
            }
    if (n < 0)
        return false;
    TrackButtonMenuAt(n, false, false, false);
    return true;
}

bool CExtMenuControlBar::TranslateSystemMenuKey(UINT message, UINT nKey)
{
    // The menu opens on the press; the release is swallowed so that it has no effect of its own.
    if (message == WM_KEYUP || message == WM_SYSKEYUP)
        return true;
    HWND hActive = ::GetActiveWindow();
    if (hActive == NULL)
        return true;
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame != NULL && hActive != pFrame->m_hWnd && (::GetWindowLong(hActive, GWL_STYLE) & WS_POPUP) != 0)
        return true; // a dialog is active
    g_bMenuExpandedMode = false;
    StopFlatTracking(true);
    if (nKey == VK_SPACE)
        return TrackFrameSystemMenu(NULL, true);
    if (message != WM_SYSKEYDOWN)
        return true;
    if (GetActiveMdiChildHwnd(NULL) == NULL) {
        g_bAltUsedWithKey = true;
        return true;
    }
    if (HasMdiDocButton()) {
        CancelFocusMode();
        // The qualified call goes straight to the tool bar's version and bypasses this class's
        // override, unlike the call in TrackMdiChildSystemMenu.
        CExtToolControlBar::TrackButtonMenuAt(0, false, false, false);
        return true;
    }
    return TrackMdiChildSystemMenu(NULL, true);
}

bool CExtMenuControlBar::TrackMdiChildSystemMenu(const POINT* pPoint, bool bSelectFirst)
{
    if ((m_nOptions2 & MO2_CHILD_SYSMENU) == 0 || !IsMdiMode())
        return false;
    if (HasMdiDocButton()) {
        CancelFocusMode();
        return TrackButtonMenuAt(0, false, false, false);
    }
    HWND hChild = GetActiveMdiChildHwnd(NULL);
    // Only a child with a permanent MFC object can be used; for any other the result is false and
    // no menu opens.
    CWnd* pChild = hChild != NULL ? CWnd::FromHandlePermanent(hChild) : NULL;
    if (pChild == NULL)
        return false;
    return TrackOwnSystemMenu(pChild, pPoint, bSelectFirst);
}

bool CExtMenuControlBar::HasMdiDocButton()
{
    CExtBarButton* p = GetButton(0);
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton))
           && !p->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton));
}

// This bar's own buttons take precedence; the other bars are searched only when it has no match,
// and the first match among them wins. Returns false when no bar knows the character, so the key
// can go on.
bool CExtMenuControlBar::TrackMnemonic(TCHAR ch, bool bAltContext)
{
    int nIndex = MnemonicToIndex(ch);
    CExtToolControlBar* pBar = this;
    if (nIndex < 0) {
        CArray<CControlBar*, CControlBar*> arr;
        // In a frame the candidates are its docking-site bars; without one they are the visible
        // sibling control bars under the same parent.
        if (!IsFrameless() && GetDockSiteFrame() != NULL)
            CollectDockSiteBars(true, arr, 0x5FF, CPoint(-1000, -1000));
        else if (GetParent() != NULL)
            for (HWND h = ::GetWindow(GetParent()->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
                if (h != m_hWnd && ::IsWindowVisible(h))
                    if (CControlBar* p = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(h)))
                        arr.Add(p);
        for (int i = 0; i < arr.GetSize() && nIndex < 0; ++i) {
            CExtToolControlBar* pOther = DYNAMIC_DOWNCAST(CExtToolControlBar, arr[i]);
            if (pOther == NULL || pOther == this || pOther->GetSafeHwnd() == NULL)
                continue;
            int n = pOther->MnemonicToIndex(ch);
            if (n >= 0) {
                pBar = pOther;
                nIndex = n;
            }
        }
    }
    if (nIndex < 0) {
        // Although nothing opened, Alt was used with a key, so its release must not start
        // tracking.
        g_bAltUsedWithKey = true;
        return false;
    }
    (void)bAltContext;
    CancelFocusMode();
    StopFlatTracking(true);
    CExtBarButton* p = pBar->GetButton(nIndex);
    if (p->IsAbleToTrackMenu()) {
        g_bMenuExpandedMode = false;
        // The keyboard-open option comes from this menu bar even when the button belongs to
        // another bar.
        pBar->CExtToolControlBar::TrackButtonMenuAt(nIndex, true, false, (m_nOptions1 & MO1_KEYBOARD_OPEN) != 0);
    } else {
        // A button without a menu runs its command at once. The flag is set beforehand, because
        // the command may handle messages, the release of Alt among them, before it returns.
        g_bAltUsedWithKey = (::GetKeyState(VK_MENU) & 0x8000) != 0;
        p->OnDeliverCmd();
    }
    return true;
}

bool CExtMenuControlBar::Navigate(UINT nKey, bool bKeyUp, bool bAltContext)
{
    if (bKeyUp)
        return true;
    // From here on Alt+Down and Alt+Up are treated as F4, which opens the menu of the highlighted
    // button.
    if (bAltContext && (nKey == VK_DOWN || nKey == VK_UP))
        nKey = VK_F4;
    // NavigateButtons has the first say; the keys are handled below only when it returns a
    // negative index.
    int nNew = NavigateButtons((int)nKey, m_nFlatTrackingIndex);
    if (nNew < 0) {
        if (nKey == VK_TAB)
            nKey = (::GetKeyState(VK_SHIFT) & 0x8000) != 0 ? VK_LEFT : VK_RIGHT;
        switch (nKey) {
            case VK_RETURN:
            case VK_SPACE:
            case VK_UP:
            case VK_DOWN:
            case VK_F4: {
                CExtBarButton* p = GetButton(m_nFlatTrackingIndex);
                if (CExtPopupMenuWnd::IsMenuTracking() || p == NULL)
                    return true;
                if (p->IsAbleToTrackMenu()) {
                    CancelFocusMode();
                    NotifyButtons();
                    UpdateFlatTrackingHighlight(false);
                    CExtToolControlBar::TrackButtonMenuAt(m_nFlatTrackingIndex, true, false,
                                                          (m_nOptions1 & MO1_KEYBOARD_OPEN) != 0);
                    return true;
                }
                if (nKey == VK_RETURN || nKey == VK_SPACE) {
                    // The click can destroy the bar or rebuild its buttons. The handle is kept in
                    // a local, and IsWindow is tested before any member is touched; the release is
                    // sent only if the same button is still at the index.
                    HWND hWnd = m_hWnd;
                    p->OnClick(CPoint(-32767, -32767), true);
                    if (::IsWindow(hWnd) && GetButton(m_nFlatTrackingIndex) == p)
                        p->OnClick(CPoint(-32767, -32767), false);
                    if (!::IsWindow(hWnd))
                        return true;
                    NotifyButtons();
                    UpdateFlatTrackingHighlight(true);
                }
                return true;
            }
            case VK_ESCAPE:
                SetFlatTrackingFlag(false);
                NotifyButtons();
                UpdateFlatTrackingHighlight(true);
                return true;
            case VK_LEFT:
            case VK_RIGHT:
                nNew = GetNextNavigableButton(m_nFlatTrackingIndex, nKey == VK_RIGHT, true);
                break;
            default: UpdateFlatTrackingHighlight(true); return true;
        }
    }
    // Wraps around at both ends: with five buttons, a negative index becomes 4 and an index of 5
    // becomes 0.
    if (nNew < 0)
        nNew = GetButtonsCount() - 1;
    if (nNew >= GetButtonsCount())
        nNew = 0;
    m_nFlatTrackingIndex = nNew;
    UpdateFlatTrackingHighlight(true);
    return true;
}
