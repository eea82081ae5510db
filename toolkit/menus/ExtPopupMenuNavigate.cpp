// Popup menu navigation: focusing items, opening and closing sub-menus at
// once or after a delay, the key, click, move and wheel handlers that the
// site's hooks call, automatic scrolling and expanding, and the menu timers.
#include "toolkit/menus/ExtPopupMenuWnd.h"

#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/menus/ExtPopupColorMenuWnd.h"
#include "toolkit/menus/ExtSoundPlayer.h"
#include "toolkit/paint/ExtPaintManager.h"


namespace {

// Tests the top bit of GetAsyncKeyState, which says that the key is down at this moment; the low
// bit, a press since some earlier call, is masked out.
bool KeyDown(int vk)
{
    return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

// The status prompt of a window-system command.
UINT SysCmdPromptId(UINT nCmdID)
{
    // Pairs of system command and prompt string, searched in order. ItemFocusSet asks for them
    // with ids from 0xF000 to 0xF1EF; an id of that range without a row here gets the idle
    // message.
    static const UINT s_arr[][2] = {{SC_SIZE, AFX_IDS_SCSIZE},
                                    {SC_MOVE, AFX_IDS_SCMOVE},
                                    {SC_MINIMIZE, AFX_IDS_SCMINIMIZE},
                                    {SC_MAXIMIZE, AFX_IDS_SCMAXIMIZE},
                                    {SC_NEXTWINDOW, AFX_IDS_SCNEXTWINDOW},
                                    {SC_PREVWINDOW, AFX_IDS_SCPREVWINDOW},
                                    {SC_CLOSE, AFX_IDS_SCCLOSE},
                                    {SC_RESTORE, AFX_IDS_SCRESTORE},
                                    {SC_TASKLIST, AFX_IDS_SCTASKLIST}};
    for (const auto& e : s_arr)
        if (e[0] == nCmdID)
            return e[1];
    return AFX_IDS_IDLEMESSAGE;
}

// A point (client coordinates) over the edit field of an edit item focuses that
// item (without opening anything); true when it was over one.
bool FocusEditItemUnder(CExtPopupMenuWnd* pMenu, int x, int y)
{
    POINT pt = {x, y};
    pMenu->ClientToScreen(&pt);
    // The lookup goes by the window under the point, not by item rectangles, so an edit item
    // matches only where its edit window lies topmost on the screen. A negative index means that
    // no item owns that window.
    int nEditItem = pMenu->FindInplaceEditItem(::WindowFromPoint(pt));
    if (nEditItem < 0)
        return false;
    // An item that already has the focus is left alone, since focusing anew would repaint the menu
    // at every mouse move over the field.
    if (nEditItem != pMenu->GetCurIndex())
        pMenu->ItemFocusSet(nEditItem, false, true);
    return true;
}

// Leaves the event to the caller: sets *pPassOn and answers "not handled".
bool PassOn(bool* pPassOn)
{
    if (pPassOn != NULL)
        *pPassOn = true;
    return false;
}

} // namespace

// Records the mouse point (client pt) as the last one, in screen coordinates;
// true when it lies over this menu window.
bool CExtPopupMenuWnd::MouseOverSelf(POINT pt, POINT& ptScreen)
{
    ptScreen = pt;
    ClientToScreen(&ptScreen);
    // Stored even when the point lies outside this menu: the timer handlers have no mouse message
    // of their own and read the position back through LastMouseInClient.
    m_ptLastMouse = ptScreen;
    CRect rcClient;
    GetClientRect(&rcClient);
    // Both tests are needed. An open sub-menu may overlap this menu, and then the point is inside
    // the client rectangle although another window lies on top there.
    return rcClient.PtInRect(pt) && ::WindowFromPoint(ptScreen) == m_hWnd;
}

// Runs the item's click callback (not while the cursor is fixed).
void CExtPopupMenuWnd::InvokeClickCallback(MENUITEMDATA& mi)
{
    if (IsCursorFixed())
        return;
    // The callback may destroy this menu, so the handle is copied first and no member is touched
    // afterwards unless that window still exists.
    HWND hWnd = m_hWnd;
    mi.m_pCbClick(this, &mi);
    if (::IsWindow(hWnd))
        Invalidate(FALSE);
}

// Offers an input event to the command receiver before the menu acts on it. Returns false when
// there is no live receiver or it did not set HANDLED, and the caller then goes on as usual.
// *pPassOn is written only for a handled event, which is why callers read it only after a true
// result.
bool CExtPopupMenuWnd::TranslateEvent(UINT nMsg, UINT nKeyOrMessage, WPARAM w, LPARAM l, bool* pPassOn)
{
    HWND hWnd = GetCmdReceiverHWND();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return false;
    // The record lives on the stack and the answer comes back in its m_nFlags, so the message has
    // to be sent and not posted.
    TranslateEventData data = {this, 0, nKeyOrMessage, w, l};
    ::SendMessage(hWnd, nMsg, (WPARAM)&data, 0);
    if ((data.m_nFlags & TranslateEventData::HANDLED) == 0)
        return false;
    if (pPassOn != NULL)
        *pPassOn = (data.m_nFlags & TranslateEventData::PASS_ON) != 0;
    return true;
}

// Tells the command receiver what happens to an item. nKind is 0 when ItemDeselect drops it, 1
// when ItemFocusSet moves to it and 2 when ItemDelayedPopup prepares its opening. The receiver may
// close the menu from its handler, so callers check their window again before they go on.
void CExtPopupMenuWnd::SendCoveringNotification(int nIndex, int nKind, BYTE nFlags)
{
    if (IsCursorFixed())
        return;
    HWND hWnd = GetCmdReceiverHWND();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    ItemCoveringNotification data = {this, NULL, nIndex, nKind, nFlags};
    ::SendMessage(hWnd, g_nMsgItemCoveringNotification, (WPARAM)&data, 0);
    // Only the answer to a focus notification sets or clears MF_COVERED; the other two kinds leave
    // the flag as it was.
    if (nKind == 1) {
        if ((data.m_nFlags & ItemCoveringNotification::COVERED) != 0)
            m_nMenuFlags |= MF_COVERED;
        else
            m_nMenuFlags &= ~MF_COVERED;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Focus

void CExtPopupMenuWnd::ItemDeselect(bool bRepaint, bool bHideTip, bool bDelayedClose)
{
    // Removes the focus from the current item, hides and empties its edit field and closes its
    // sub-menu, at once or after a delay. Without a focused item, or with one of the negative hit
    // codes in m_nCurIndex, it resets the index, the prompt and the auto-expand timer and sends no
    // notification.
    if (bHideTip && !IsHostedMode())
        HideItemTip();
    int nIndex = m_nCurIndex;
    HWND hWnd = m_hWnd;
    if (nIndex >= 0 && nIndex < ItemGetCount()) {
        MENUITEMDATA& mi = m_arrItems[nIndex];
        if (hWnd != NULL) {
            RECT rc;
            GetItemRect(nIndex, rc, false);
            ::InvalidateRect(hWnd, &rc, FALSE);
        }
        mi.m_nDisplayFlags &= ~MENUITEMDATA::DF_FOCUSED;
        if (mi.IsEditItem()) {
            if (mi.IsInplaceEditVisible())
                mi.m_pInplaceEdit->ShowWindow(SW_HIDE);
            mi.m_nInplaceFlags &= ~MENUITEMDATA::IF_BUFFER;
            mi.m_sInplaceBuffer.Empty();
        }
        // The index is cleared before the notification goes out, so code run by the receiver
        // already finds the menu without a focused item.
        m_nCurIndex = -1;
        SendCoveringNotification(nIndex, 0, 0);
        if (hWnd != NULL && !::IsWindow(hWnd))
            return;
        // The item is looked up again instead of using mi, because the receiver's handler has run
        // in between and the index may no longer be within the item count.
        if (nIndex < ItemGetCount() && m_arrItems[nIndex].m_pPopup != NULL) {
            CExtPopupMenuWnd* pSub = m_arrItems[nIndex].m_pPopup;
            if (pSub->GetSafeHwnd() != NULL) {
                // The first delayed request marks the sub-menu and starts its own close timer. A
                // further request while that mark is set takes the other branch and closes the
                // sub-menu immediately, as a request without delay does.
                if (bDelayedClose && (pSub->m_nMenuFlags & MF_DELAYED_CLOSE) == 0) {
                    pSub->m_nMenuFlags |= MF_DELAYED_CLOSE;
                    pSub->SetTimer(ID_TIMER_DELAYED_CLOSE, (UINT)g_nSubMenuCloseDelay, NULL);
                } else
                    pSub->CloseMenuLevel(false);
            }
        }
    } else
        m_nCurIndex = -1;
    ShowStatusPrompt(AFX_IDS_IDLEMESSAGE);
    if (bRepaint && hWnd != NULL && ::IsWindow(hWnd) && ::IsWindowVisible(hWnd))
        ::UpdateWindow(hWnd);
    // The wait for automatic expansion ends with the focus that started it; ItemFocusSet starts a
    // new one on the top menu when it opens no sub-menu.
    if (hWnd != NULL && ::IsWindow(hWnd))
        KillTimer(ID_TIMER_AUTO_EXPAND);
}

// Moves the focus to nIndex in fixed steps: drop the old item, notify the receiver, mark the new
// item and scroll it into view, show its prompt, repaint, and open its sub-menu if asked. Called
// with the current index it skips the first two steps, so an item that has the focus can still
// have its sub-menu opened. A negative index only removes the focus.
void CExtPopupMenuWnd::ItemFocusSet(int nIndex, bool bOpenSubMenu, bool bRepaint, bool bSelectFirstInSub,
                                    bool bKeepOtherSubMenus)
{
    HWND hWnd = m_hWnd;
    if (nIndex != m_nCurIndex) {
        // bKeepOtherSubMenus becomes the delayed-close argument: the sub-menu of the item being
        // left then stays open for the close delay instead of vanishing at once.
        ItemDeselect(false, true, bKeepOtherSubMenus);
        if (hWnd != NULL && !::IsWindow(hWnd))
            return;
        m_nCurIndex = nIndex;
        if (nIndex < 0)
            return;
        SendCoveringNotification(nIndex, 1,
                                 (BYTE)((bOpenSubMenu ? ItemCoveringNotification::OPEN_WITH_FOCUS : 0)
                                        | (bSelectFirstInSub ? ItemCoveringNotification::SELECT_FIRST : 0)));
        if (hWnd != NULL && !::IsWindow(hWnd))
            return;
    }
    if (nIndex < 0 || nIndex >= ItemGetCount())
        return;
    // An opening that starts now replaces any pending one, so sibling sub-menus close without
    // delay and the delayed-open timer and its index are dropped together.
    if (!bKeepOtherSubMenus && bOpenSubMenu) {
        for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
            CExtPopupMenuWnd* pSub = m_arrItems[i].m_pPopup;
            if (i != nIndex && pSub != NULL && pSub->GetSafeHwnd() != NULL)
                pSub->CloseMenuLevel(false);
        }
        if (hWnd != NULL)
            KillTimer(ID_TIMER_DELAYED_OPEN);
        m_nDelayedOpenIndex = -1;
    }
    MENUITEMDATA& mi = m_arrItems[nIndex];
    // A popup item can be focused even when it is disabled, unless it is marked DF_NO_SUBMENU;
    // other items must be enabled and no separator. An item that fails this still becomes
    // m_nCurIndex but gets no DF_FOCUSED mark.
    bool bFocusable =
        mi.IsPopup() ? (mi.m_nDisplayFlags & MENUITEMDATA::DF_NO_SUBMENU) == 0 : (!mi.IsSeparator() && mi.IsEnabled());
    if (bFocusable && mi.IsDisplayed()) {
        mi.m_nDisplayFlags |= MENUITEMDATA::DF_FOCUSED;
        if (IsScrolling() && hWnd != NULL) {
            RECT rc;
            GetItemRect(nIndex, rc, false);
            // The visible band starts below the scroll-up button only when the menu is scrolled,
            // since the button's height is counted only for a position other than 0.
            int nTop = m_rcMenuArea.top + GetMenuBorders().top
                       + (m_nScrollPos != 0 ? (m_rcScrollUp.bottom - m_rcScrollUp.top) : 0);
            int nBottom = m_rcScrollDown.top > 0 ? m_rcScrollDown.top : m_rcMenuArea.bottom;
            // Scroll positions run from 0 at the top down to the negative GetMinScrollPos() at the
            // end. With position -40, a band starting at 30 and an item top at 10, the position
            // becomes -20 and the item moves down by 20. An item whose bottom is 20 below the band
            // gives -60 instead.
            int nPos = m_nScrollPos;
            if (rc.top < nTop)
                nPos += nTop - rc.top;
            else if (rc.bottom > nBottom)
                nPos -= rc.bottom - nBottom;
            nPos = min(0, max(nPos, GetMinScrollPos()));
            if (nPos != m_nScrollPos) {
                m_nScrollPos = nPos;
                // Cached item data depends on the scroll position, so the caches are cleared
                // wherever that position changes, here and in the scroll timer.
                ClearItemCaches();
                Invalidate(FALSE);
            }
        }
    }
    // Ids from 0xF000 to 0xF1EF are window-system commands, whose prompts are stored under other
    // string ids. Popup items and items that cannot be focused show the idle message.
    if (bFocusable && !mi.IsPopup())
        ShowStatusPrompt(mi.m_nCmdID >= 0xF000 && mi.m_nCmdID <= 0xF1EF ? SysCmdPromptId(mi.m_nCmdID) : mi.m_nCmdID,
                         mi.m_hWndCmdReceiver);
    else
        ShowStatusPrompt(AFX_IDS_IDLEMESSAGE);
    if (hWnd != NULL && !::IsWindow(hWnd))
        return;
    if (bRepaint && hWnd != NULL && ::IsWindowVisible(hWnd)) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    bool bOpened = false;
    // A visible edit field blocks the opening; OnMouseClick therefore deselects an edit item first
    // when its drop-down part is clicked.
    if (bOpenSubMenu && mi.IsPopup() && bFocusable && !(mi.IsEditItem() && mi.IsInplaceEditVisible())
        && mi.m_pPopup != NULL && mi.m_pPopup->IsSubMenuAllowed() && hWnd != NULL) {
        CExtPopupMenuWnd* pSub = mi.m_pPopup;
        if (!IsHostedMode())
            ReleaseInputMenu();
        // A sub-menu that is waiting to close is rescued here. The mark must go as well as the
        // timer, because the timer handler closes the level whenever it finds the mark set.
        pSub->m_nMenuFlags &= ~MF_DELAYED_CLOSE;
        if (pSub->GetSafeHwnd() != NULL) {
            pSub->KillTimer(ID_TIMER_DELAYED_CLOSE);
            if (!pSub->IsWindowVisible())
                pSub->ShowWindow(SW_SHOWNA);
            pSub->Invalidate(FALSE);
            pSub->SetAsInputMenu();
        } else {
            RECT rcItem;
            GetItemRect(nIndex, rcItem, false);
            // The item rectangle is widened to the left by m_nLeftAreaExtra and turned into screen
            // coordinates; the sub-menu is placed at its top right corner and also receives the
            // whole rectangle.
            rcItem.left -= m_nLeftAreaExtra;
            ClientToScreen(&rcItem);
            // The parent link, the command receiver and the cleared MF_TOP must be in place before
            // tracking starts. Of this level's track flags only the bits in the mask are handed
            // down.
            pSub->m_pWndParentMenu = this;
            pSub->m_hWndCmdReceiver = m_hWndCmdReceiver;
            pSub->m_nMenuFlags &= ~MF_TOP;
            pSub->TrackPopupMenuImpl(m_dwTrackFlags & 0x2101600, rcItem.right, rcItem.top, &rcItem,
                                     (LPVOID)(INT_PTR)nIndex, DefaultPaintOwnerArea, false);
            // Tracking can end with this menu closed, and then no member may be used any more.
            if (!::IsWindow(hWnd))
                return;
        }
        if (bSelectFirstInSub && pSub->GetSafeHwnd() != NULL) {
            // NAV_CURRENT yields the item already focused in the sub-menu, else its first
            // selectable one. The answers -1 and -4 are both negative and leave the sub-menu
            // without a focus.
            int nFirst = pSub->FindNavigationTarget(NAV_CURRENT);
            if (nFirst >= 0)
                pSub->ItemFocusSet(nFirst, false, true);
        }
        bOpened = pSub->GetSafeHwnd() != NULL;
        Invalidate(FALSE);
    }
    // With no sub-menu opened, the top menu starts waiting to show its hidden items. Setting a
    // timer under the same id replaces the running one, so each move of the focus to another item
    // begins the full delay again.
    if (!bOpened && hWnd != NULL) {
        CExtPopupMenuWnd* pTop = GetTopMenu();
        if (pTop->GetSafeHwnd() != NULL && pTop->HasHiddenItems() && !pTop->IsExpanded() && g_nAutoExpandDelay > 0)
            pTop->SetTimer(ID_TIMER_AUTO_EXPAND, (UINT)g_nAutoExpandDelay, NULL);
    }
}

// Prepares the opening of a sub-menu after a delay. If that sub-menu is already open, it takes the
// input at once and *pOpenedNow becomes true; a negative index cancels the pending opening; any
// other index is remembered and the timer started. The timer handler does the actual opening.
void CExtPopupMenuWnd::ItemDelayedPopup(int nIndex, bool* pOpenedNow)
{
    if (pOpenedNow != NULL)
        *pOpenedNow = false;
    if (nIndex >= 0 && nIndex < ItemGetCount() && m_arrItems[nIndex].IsPopup() && m_arrItems[nIndex].m_pPopup != NULL
        && m_arrItems[nIndex].m_pPopup->GetSafeHwnd() != NULL) {
        CExtPopupMenuWnd* pSub = m_arrItems[nIndex].m_pPopup;
        for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
            CExtPopupMenuWnd* p = m_arrItems[i].m_pPopup;
            if (i != nIndex && p != NULL && p->GetSafeHwnd() != NULL)
                p->CloseMenuLevel(false);
        }
        pSub->m_nMenuFlags &= ~MF_DELAYED_CLOSE;
        pSub->KillTimer(ID_TIMER_DELAYED_CLOSE);
        // The pointer is back on the parent item, so whatever was focused inside the sub-menu
        // loses its focus while the sub-menu itself stays open.
        pSub->ItemDeselect(true);
        pSub->Invalidate(FALSE);
        pSub->SetAsInputMenu();
        m_nDelayedOpenIndex = -1;
        KillTimer(ID_TIMER_DELAYED_OPEN);
        // The expand button's hover count stops; the next rest on the button counts anew.
        KillTimer(ID_TIMER_EXPAND_HOVER);
        m_nExpandHoverTime = 0;
        // The focus is moved here by hand, without ItemFocusSet and its notifications, since a
        // deselect could close the sub-menu that is to stay. For that reason the mark is wiped
        // from every item before the new one is set.
        for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++)
            m_arrItems[i].m_nDisplayFlags &= ~MENUITEMDATA::DF_FOCUSED;
        m_arrItems[nIndex].m_nDisplayFlags |= MENUITEMDATA::DF_FOCUSED;
        m_nCurIndex = nIndex;
        Invalidate(FALSE);
        if (pOpenedNow != NULL)
            *pOpenedNow = true;
        return;
    }
    if (nIndex != m_nDelayedOpenIndex && GetSafeHwnd() != NULL)
        KillTimer(ID_TIMER_DELAYED_OPEN);
    if (nIndex < 0) {
        m_nDelayedOpenIndex = -1;
        return;
    }
    // The timer for this item is already running and is not restarted; otherwise small mouse moves
    // within the item would push its opening back again and again.
    if (nIndex == m_nDelayedOpenIndex)
        return;
    m_nDelayedOpenIndex = nIndex;
    HWND hWnd = m_hWnd;
    // The receiver hears of the coming opening before the timer exists. If it closes the menu in
    // answer, no timer is set on a dead window.
    SendCoveringNotification(nIndex, 2, 0);
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    KillTimer(ID_TIMER_AUTO_EXPAND);
    SetTimer(ID_TIMER_DELAYED_OPEN, (UINT)g_nSubMenuOpenDelay, NULL);
}

// Finds where a navigation code leads without moving the focus. The result is an item index, -1
// when there is no target, or -4 when the hidden items must be shown first; moveTo in OnKeyDown
// carries out the expansion.
int CExtPopupMenuWnd::FindNavigationTarget(int nCode)
{
    int nCount = ItemGetCount();
    int nR = -1;
    if (HasHiddenItems() && !IsExpanded())
        nR = -4;
    auto selectable = [&](int i) { return m_arrItems[i].IsDisplayed() && m_arrItems[i].IsEnabled(); };
    bool bAnyDisplayed = false;
    for (int i = 0; i < nCount; i++)
        bAnyDisplayed = bAnyDisplayed || m_arrItems[i].IsDisplayed();
    // When not one item is displayed, every code leads to the expansion.
    if (!bAnyDisplayed && nR == -4)
        return -4;
    // This code never names an item: the answer is -4 if hidden items can still be shown and -1 if
    // not. An empty menu is answered the same way.
    if (nCode == NAV_FIRST_OR_EXPAND || nCount == 0)
        return nR;
    int nCur = m_nCurIndex;
    if (nCode == NAV_CURRENT || nCur < 0 || nCur >= nCount) {
        if (nCode == NAV_CURRENT && nCur >= 0 && nCur < nCount)
            return nCur;
        if (nCode != NAV_CURRENT && nCode != NAV_NEXT && nCode != NAV_PREV && nCode != NAV_PALETTE_DOWN
            && nCode != NAV_PALETTE_UP)
            return -1;
        // Without a focused item both directions start at the first selectable item, so the up key
        // enters the menu at the top as well.
        for (int i = 0; i < nCount; i++)
            if (selectable(i))
                return i;
        return nR;
    }
    // Row-wise movement applies to cells without text. From an item with text the two palette
    // codes act like plain next and previous.
    if ((nCode == NAV_PALETTE_DOWN || nCode == NAV_PALETTE_UP) && m_arrItems[nCur].m_sText.IsEmpty())
        return FindPaletteRowTarget(nCur, nCode == NAV_PALETTE_DOWN);
    switch (nCode) {
        case NAV_NEXT:
        case NAV_PALETTE_DOWN:
            if (nCount < 2)
                return nR;
            for (int i = nCur + 1; i < nCount; i++)
                if (selectable(i))
                    return i;
            // Moving past the last item asks for the expansion before it wraps. From item 3 of 4
            // the answer is -4 while hidden items remain; with none hidden the search goes on at
            // item 0.
            if (nR == -4)
                return nR;
            for (int i = 0; i < nCur; i++)
                if (selectable(i))
                    return i;
            return -1;
        // Backwards the search wraps straight to the end of the menu and does not ask for hidden
        // items to be shown.
        case NAV_PREV:
            if (nCount < 2)
                return -1;
            for (int i = nCur - 1; i >= 0; i--)
                if (selectable(i))
                    return i;
            for (int i = nCount - 1; i > nCur; i--)
                if (selectable(i))
                    return i;
            return -1;
        case NAV_PALETTE_UP: return FindNavigationTarget(NAV_PREV);
        default: return -1;
    }
}

// The cell of the palette row right below (above) the focused cell: the first
// selectable one walking away from the focused row whose left edge is not left
// (right) of the focused cell's, else the last selectable one met in that row.
// No row below (above), or none selectable in it: -1.
int CExtPopupMenuWnd::FindPaletteRowTarget(int nCur, bool bDown)
{
    int nCount = ItemGetCount();
    int nStep = bDown ? 1 : -1;
    // An item ends a row when it is a row end; a separator lies between rows.
    auto endsRow = [&](int i) { return ItemIsRowEnd(i) || m_arrItems[i].IsSeparator(); };
    // First walk to the edge of the focused row, then step over it. With rows of eight equal cells
    // and cell 3 focused, going down reaches 7 and then 8; going up from cell 11 reaches 8 and
    // then 7.
    int i = nCur;
    if (bDown) {
        while (i < nCount && !endsRow(i))
            i++;
    } else {
        while (i > 0 && !endsRow(i - 1))
            i--;
    }
    i += nStep;
    // Separators before the row are passed over.
    while (i >= 0 && i < nCount && m_arrItems[i].IsSeparator())
        i += nStep;
    RECT rcCur;
    GetItemRect(nCur, rcCur);
    int nLast = -1;
    // In the same grid, going down from cell 3 passes 8, 9 and 10, which lie further left, and
    // returns 11. If the lower row held only cells 8 and 9, the loop would end at 9 and return it
    // as the last selectable one.
    for (; i >= 0 && i < nCount && !m_arrItems[i].IsSeparator(); i += nStep) {
        if (m_arrItems[i].IsDisplayed() && m_arrItems[i].IsEnabled()) {
            RECT rc;
            GetItemRect(i, rc);
            if (bDown ? rc.left >= rcCur.left : rc.left <= rcCur.left)
                return i;
            nLast = i;
        }
        // The row end is tested after the cell itself, so the outermost cell of the row is still a
        // candidate. Going up, the row begins where the item before it ends a row.
        if (bDown ? endsRow(i) : (i > 0 && endsRow(i - 1)))
            break;
    }
    return nLast;
}

// Starts scrolling for one of the two scroll buttons and returns false for any other hit code.
// While it runs, m_nCurIndex holds the negative hit code instead of an item; OnMouseMove uses that
// to avoid a restart at every move, and the scroll timer resets it to -1 when it stops.
bool CExtPopupMenuWnd::StartAutoScroll(int nHitCode)
{
    if ((nHitCode != IDX_SCROLL_UP && nHitCode != IDX_SCROLL_DOWN) || GetSafeHwnd() == NULL)
        return false;
    ItemDelayedPopup(-1);
    // The sub-menu of the focused item is closed without delay, as its parent item is about to
    // move away from it.
    ItemDeselect(false, true, false);
    m_nCurIndex = nHitCode;
    Invalidate(FALSE);
    m_nScrollStep = 5;
    m_nScrollAccelCounter = 0;
    SetTimer(ID_TIMER_SCROLL, 50, NULL);
    if (!IsHostedMode())
        SetAsInputMenu();
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Acting on an item (Enter, mnemonic, click)

namespace {

// A popup item whose sub-menu is a colour menu is chosen like a command.
bool IsColorMenuItem(const CExtPopupMenuWnd::MENUITEMDATA& mi)
{
    return mi.IsPopup() && mi.m_pPopup != NULL && mi.m_pPopup->IsKindOf(RUNTIME_CLASS(CExtPopupColorMenuWnd));
}

} // namespace

// Performs what Enter or a mnemonic means for an item, in this order: show the edit field, run the
// click callback, open the sub-menu with its first item focused, or deliver the command. A colour
// menu's item falls through to the command branch.
void CExtPopupMenuWnd::ActOnItem(int nIndex, bool)
{
    if (nIndex < 0 || nIndex >= ItemGetCount())
        return;
    MENUITEMDATA& mi = m_arrItems[nIndex];
    HWND hWnd = m_hWnd;
    if (mi.IsEditItem()) {
        ShowInplaceEdit(nIndex);
        return;
    }
    if (mi.m_pCbClick != NULL && !mi.IsPopup()) {
        InvokeClickCallback(mi);
        return;
    }
    if (mi.IsPopup() && !IsColorMenuItem(mi)) {
        ItemFocusSet(nIndex, true, true, true);
        return;
    }
    if (mi.IsSeparator() || !mi.IsEnabled())
        return;
    // A callback that returns true has dealt with the command or refused it, and nothing is
    // delivered. One that returns false may still have closed the menu, hence the window test
    // after it.
    if (mi.m_pCbBeforeCommand != NULL && mi.m_pCbBeforeCommand(this, &mi))
        return;
    if (!::IsWindow(hWnd))
        return;
    // The whole chain of menus is marked as finishing before the command goes out, so the mark is
    // already set while the command is handled.
    MarkChainFinishing();
    DeliverItemCommand(mi);
}

/////////////////////////////////////////////////////////////////////////////
// Keys

// The parent menu takes the input again, with the item that led here focused.
void CExtPopupMenuWnd::ReturnToParentMenu()
{
    CExtPopupMenuWnd* pParent = m_pWndParentMenu;
    // Both the parent pointer and its index are read up front: ItemDeselect resets the index to -1
    // and closes the parent's open sub-menu, which is this one. The item then gets its focus back
    // without opening the sub-menu again.
    int nParentIndex = pParent->m_nCurIndex;
    pParent->SetAsInputMenu();
    pParent->ItemDeselect(true, true, false);
    if (nParentIndex >= 0)
        pParent->ItemFocusSet(nParentIndex, false, true);
}

// Handles a key for the menu that has the input. True means that the key is used up, false that it
// should go on to its window. An edit field with the focus comes first, then the navigation keys,
// and last the mnemonics.
bool CExtPopupMenuWnd::OnKeyDown(UINT nVK, UINT nRepeat, UINT nFlags, bool* pPassOn)
{
    CExtPopupMenuSite& site = g_PopupMenuSite;
    // While a menu is being animated or the menus are closing, keys are swallowed, so they can
    // neither act on a half-shown menu nor reach the window behind it.
    if (GetSafeHwnd() == NULL || !IsAnimationFinished() || site.IsClosing() || site.IsEmpty()
        || site.GetAnimatedMenu() != NULL)
        return true;
    if (TranslateEvent(g_nMsgTranslateKeyboardEvent, nVK, nRepeat, nFlags, pPassOn))
        return pPassOn == NULL || !*pPassOn;
    bool bAlt = KeyDown(VK_MENU), bCtrl = KeyDown(VK_CONTROL), bShift = KeyDown(VK_SHIFT);
    HWND hWnd = m_hWnd;
    // Keys for an edit field that has the focus.
    HWND hFocus = ::GetFocus();
    int nEditItem = hFocus != NULL && ::IsChild(hWnd, hFocus) ? FindInplaceEditItem(hFocus) : -1;
    // Enter in the edit field of the focused item skips this block; the VK_RETURN case below
    // passes it on to the field.
    if (nEditItem >= 0 && !(nVK == VK_RETURN && nEditItem == m_nCurIndex)) {
        // The caller's flag is read before anything here can change it: if it came in as true, a
        // key dealt with in this block is still reported as not handled.
        bool bWasPassOn = pPassOn != NULL && *pPassOn;
        auto handled = [&]() { return !bWasPassOn; };
        if (bAlt) {
            PostMessage(WM_CANCELMODE);
            return handled();
        }
        if (nVK == VK_ESCAPE) {
            // Escape in an edit field only takes the focus back to the menu window; the menu
            // itself stays open until Escape is pressed again.
            SetFocus();
            return handled();
        }
        UINT nEditMsg = 0;
        // The clipboard and selection keys are turned into messages for the edit field.
        // Shift+Delete has to be tested before plain Delete, otherwise it would delete the
        // selection instead of cutting it.
        if ((bCtrl && (nVK == VK_INSERT || nVK == 'C')))
            nEditMsg = WM_COPY;
        else if ((bShift && nVK == VK_INSERT) || (bCtrl && nVK == 'V'))
            nEditMsg = WM_PASTE;
        else if ((bShift && nVK == VK_DELETE) || (bCtrl && nVK == 'X'))
            nEditMsg = WM_CUT;
        else if (nVK == VK_DELETE)
            nEditMsg = CInPlaceEditWnd::g_nMsgDeleteSelection;
        else if (bCtrl && nVK == 'A')
            nEditMsg = CInPlaceEditWnd::g_nMsgSelectAll;
        if (nEditMsg != 0) {
            ::SendMessage(hFocus, nEditMsg, 0, 0);
            return handled();
        }
        return PassOn(pPassOn);
    }
    bool bPalette = IsPaletteMode();
    bool bCurValid = m_nCurIndex >= 0 && m_nCurIndex < ItemGetCount();
    // Tab is rewritten as an arrow key, with Shift for the opposite direction: sideways between
    // palette cells without a left area, up and down elsewhere.
    if (nVK == VK_TAB && !bCtrl && !bAlt) {
        if (bPalette && bCurValid && m_arrItems[m_nCurIndex].IsNoLeftArea())
            nVK = bShift ? VK_LEFT : VK_RIGHT;
        else
            nVK = bShift ? VK_UP : VK_DOWN;
    }
    // In a right-to-left menu the arrows are swapped once here, so that VK_RIGHT below means into
    // the sub-menu. The bar messages are swapped back: the physical left key arrives as VK_RIGHT
    // and still posts g_nMsgPopupPrev, as it does in a left-to-right menu.
    if (IsRightToLeft()) {
        if (nVK == VK_LEFT)
            nVK = VK_RIGHT;
        else if (nVK == VK_RIGHT)
            nVK = VK_LEFT;
    }
    auto moveTo = [&](int nCode) {
        int nTarget = FindNavigationTarget(nCode);
        if (nTarget == -4) {
            // After the expansion the old item gets its focus back first, and the next target is
            // searched from there, so the key lands on the item that now follows it.
            int nWas = m_nCurIndex;
            ExpandHiddenItems();
            if (!::IsWindow(hWnd))
                return;
            if (nWas >= 0)
                ItemFocusSet(nWas, false, true);
            int nNext = FindNavigationTarget(NAV_NEXT);
            if (nNext >= 0)
                ItemFocusSet(nNext, false, true);
            return;
        }
        if (nTarget >= 0 && nTarget != m_nCurIndex)
            ItemFocusSet(nTarget, false, true);
    };
    switch (nVK) {
        case VK_RETURN: {
            // Enter without a focused item takes the first item marked as the default; this also
            // covers a scroll or footer code in m_nCurIndex. With no default the key is swallowed.
            if (m_nCurIndex < 0) {
                for (int i = 0; i < ItemGetCount(); i++)
                    if (ItemIsEnterDefault(i)) {
                        ItemFocusSet(i, false, true);
                        break;
                    }
                if (!::IsWindow(hWnd) || m_nCurIndex < 0)
                    return true;
            }
            if (m_arrItems[m_nCurIndex].IsEditItem() && m_arrItems[m_nCurIndex].IsInplaceEditVisible())
                return PassOn(pPassOn);
            ActOnItem(m_nCurIndex, true);
            return true;
        }
        case VK_RIGHT: {
            int n = m_nCurIndex;
            if (bPalette && bCurValid && !m_arrItems[n].IsPopup()) {
                moveTo(NAV_NEXT);
                return true;
            }
            if (n >= 0 && n < ItemGetCount() && m_arrItems[n].IsPopup()) {
                if (m_arrItems[n].m_pPopup != NULL && m_arrItems[n].m_pPopup->GetSafeHwnd() != NULL)
                    return true;
                // The pending delayed opening is cancelled so that its timer cannot fire after the
                // sub-menu has been opened by key.
                ItemDelayedPopup(-1);
                ItemFocusSet(n, true, true, true, false);
                return true;
            }
            // With nothing to open, a menu that belongs to a menu bar asks the receiver to move on
            // to the neighbouring popup. The message is posted, so this handler has returned
            // before the receiver acts on it.
            if (ItemGetCount() > 0 && CExtPopupMenuWnd::IsBarMenuTracking() && m_hWndCmdReceiver != NULL)
                ::PostMessage(m_hWndCmdReceiver, IsRightToLeft() ? g_nMsgPopupPrev : g_nMsgPopupNext, 0, (LPARAM)this);
            return true;
        }
        // Both keys leave a sub-menu for its parent. At the top level they differ: Escape ends the
        // whole sequence, while Left goes to the neighbouring popup of the bar, if there is one.
        case VK_LEFT:
        case VK_ESCAPE:
            if (nVK == VK_LEFT && bPalette && bCurValid) {
                moveTo(NAV_PREV);
                return true;
            }
            if (m_pWndParentMenu != NULL) {
                ReturnToParentMenu();
                return true;
            }
            if (nVK == VK_ESCAPE) {
                EndSequence(0, NULL);
                return true;
            }
            if (CExtPopupMenuWnd::IsBarMenuTracking() && m_hWndCmdReceiver != NULL)
                ::PostMessage(m_hWndCmdReceiver, IsRightToLeft() ? g_nMsgPopupNext : g_nMsgPopupPrev, 0, (LPARAM)this);
            return true;
        case VK_MENU: EndSequence(0, NULL); return true;
        case VK_UP:
            moveTo(bPalette && (!bCurValid || m_arrItems[m_nCurIndex].m_sText.IsEmpty()) ? NAV_PALETTE_UP : NAV_PREV);
            return true;
        case VK_DOWN:
            // Ctrl+Down shows the hidden items and does not move the focus.
            if (bCtrl) {
                if (HasHiddenItems() && !IsExpanded())
                    ExpandHiddenItems();
                return true;
            }
            moveTo(bPalette && (!bCurValid || m_arrItems[m_nCurIndex].m_sText.IsEmpty()) ? NAV_PALETTE_DOWN : NAV_NEXT);
            return true;
        case VK_F4:
            // A popup edit item opens its sub-menu, as its drop-down part does.
            if (bCurValid) {
                MENUITEMDATA& mi = m_arrItems[m_nCurIndex];
                if (mi.IsEditItem() && mi.IsPopup() && mi.m_pCbClick == NULL
                    && (mi.m_pPopup == NULL || mi.m_pPopup->GetSafeHwnd() == NULL
                        || !mi.m_pPopup->IsWindowVisible()))
                    ItemFocusSet(m_nCurIndex, true, true, true);
            }
            return true;
        // These keys are used up without effect. As Space ends here, it does not get as far as the
        // mnemonic search.
        case VK_PRIOR:
        case VK_NEXT:
        case VK_SPACE: return true;
        default: break;
    }
    if (bShift || bCtrl)
        return true;
    // A key that matches no item: F1 asks for the focused command's help.
    auto contextHelp = [&]() {
        if (!g_bItemContextHelp || nVK != VK_F1 || bAlt || m_nCurIndex < 0 || m_nCurIndex >= ItemGetCount())
            return true;
        const MENUITEMDATA& mi = m_arrItems[m_nCurIndex];
        if (mi.IsSeparator() || mi.IsPopup() || mi.m_pCbClick != NULL)
            return true;
        // The id is copied before EndSequence, because closing the menus may take the item away
        // with them.
        UINT nCmdID = mi.m_nCmdID;
        EndSequence(0, NULL);
        if (CWinApp* pApp = AfxGetApp())
            pApp->WinHelp(nCmdID, HELP_CONTEXT);
        return true;
    };
    // Mnemonics.
    BYTE arrState[256];
    ::GetKeyboardState(arrState);
    WORD wChar = 0;
    UINT nScan = ::MapVirtualKey(nVK, 0);
    // Exactly one character must result. A key without a character, such as F1, or a dead key
    // gives another value and can at most ask for help.
    if (::ToAsciiEx(nVK, nScan, arrState, &wChar, 0, ::GetKeyboardLayout(0)) != 1)
        return contextHelp();
    TCHAR ch = (TCHAR)(BYTE)wChar;
    int nCur = m_nCurIndex;
    int nMatch = ItemFindByAccessChar(ch, nCur, true, false);
    if (nMatch < 0) {
        if (nCur >= 0 && nCur < ItemGetCount()) {
            // No other item answers to the letter, so the focused one is tried itself. The typed
            // character is made upper case for the comparison: 's' matches an access character
            // stored as 'S'.
            TCHAR sz[2] = {ch, 0};
            ::CharUpper(sz);
            if (m_arrItems[nCur].m_cAccessChar == (BYTE)sz[0] && m_arrItems[nCur].IsEnabled()) {
                ActOnItem(nCur, true);
                return true;
            }
        }
        return contextHelp();
    }
    if (HasHiddenItems() && !IsExpanded()) {
        bool bHidden = !m_arrItems[nMatch].IsDisplayed();
        bool bFurther = ItemFindByAccessChar(ch, nMatch, true, false) >= 0
                        && ItemFindByAccessChar(ch, nMatch, true, false) != nMatch;
        if (!bHidden && m_arrItems[nMatch].IsPopup()) {
            ItemFocusSet(nMatch, true, true, true);
            return true;
        }
        // Hidden items are shown when the match among them opens a sub-menu or shares its letter
        // with another item. A hidden command with a letter of its own skips this and is run below
        // without expanding the menu.
        if (bHidden && (m_arrItems[nMatch].IsPopup() || bFurther)) {
            KillTimer(ID_TIMER_EXPAND_HOVER);
            KillTimer(ID_TIMER_ANIMATION);
            // The animation is switched off just for this call and the setting put back, so the
            // menu already has its final layout when the sub-menu is opened next to the item.
            bool bAnim = g_bAnimateExpanding;
            g_bAnimateExpanding = false;
            ExpandHiddenItems();
            g_bAnimateExpanding = bAnim;
            site.SetAnimatedMenu(NULL);
            if (!::IsWindow(hWnd))
                return true;
            if (m_arrItems[nMatch].IsPopup()) {
                ItemFocusSet(nMatch, true, true, true);
                return true;
            }
        }
    }
    if (nMatch != m_nCurIndex) {
        ItemFocusSet(nMatch, true, true, true);
        if (!::IsWindow(hWnd))
            return true;
        // A letter that no other item shares acts at once. If further items have it, the item is
        // only focused, and pressing the letter again moves on to the next of them.
        int nFurther = ItemFindByAccessChar(ch, nMatch, true, true);
        if (nFurther < 0 || nFurther == nMatch) {
            if (!m_arrItems[nMatch].IsPopup() && GetInputMenu() == this)
                ActOnItem(nMatch, true);
        }
    }
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Mouse

bool CExtPopupMenuWnd::OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, bool* pPassOn)
{
    if (TranslateEvent(g_nMsgTranslateMouseWheelEvent, message, wParam, lParam, pPassOn))
        return pPassOn == NULL || !*pPassOn;
    return true;
}

// When hWndAt is one of the open sub-menus below this menu, each level from
// that sub-menu up to this one drops its pending opens and closes and focuses
// the item that leads down; the sub-menu takes the input. False otherwise,
// and nothing changes then.
bool CExtPopupMenuWnd::TakeInputAtSubMenu(HWND hWndAt)
{
    // Works in two passes: the open sub-menus are first followed downwards and only noted, and the
    // levels are changed once the window has been found. A miss therefore returns with nothing
    // touched.
    CArray<CExtPopupMenuWnd*, CExtPopupMenuWnd*> arrLevels;
    CArray<int, int> arrIndexes;
    CExtPopupMenuWnd* pTarget = NULL;
    for (CExtPopupMenuWnd* pLevel = this; pLevel != NULL && pTarget == NULL;) {
        CExtPopupMenuWnd* pOpen = NULL;
        int nOpenIndex = -1;
        for (INT_PTR i = 0; i < pLevel->m_arrItems.GetSize(); i++) {
            CExtPopupMenuWnd* p = pLevel->m_arrItems[i].m_pPopup;
            if (p != NULL && p->GetSafeHwnd() != NULL && p->IsWindowVisible()) {
                pOpen = p;
                nOpenIndex = (int)i;
            }
        }
        if (pOpen == NULL)
            break;
        arrLevels.Add(pLevel);
        arrIndexes.Add(nOpenIndex);
        if (pOpen->GetSafeHwnd() == hWndAt)
            pTarget = pOpen;
        pLevel = pOpen;
    }
    if (pTarget == NULL)
        return false;
    for (INT_PTR k = arrLevels.GetSize() - 1; k >= 0; k--) {
        CExtPopupMenuWnd* pLevel = arrLevels[k];
        const int nOpenIndex = arrIndexes[k];
        CExtPopupMenuWnd* pOpen = pLevel->m_arrItems[nOpenIndex].m_pPopup;
        pLevel->KillTimer(ID_TIMER_DELAYED_OPEN);
        pLevel->m_nDelayedOpenIndex = -1;
        pOpen->m_nMenuFlags &= ~MF_DELAYED_CLOSE;
        pOpen->KillTimer(ID_TIMER_DELAYED_CLOSE);
        if (pLevel->m_nCurIndex != nOpenIndex) {
            pLevel->m_nCurIndex = nOpenIndex;
            pLevel->m_arrItems[nOpenIndex].m_nDisplayFlags |= MENUITEMDATA::DF_FOCUSED;
            pLevel->Invalidate(FALSE);
        }
    }
    pTarget->SetAsInputMenu();
    return true;
}

// Whether the point lies on the tear-off bar (the colour menu's hit test knows only its cells).
bool CExtPopupMenuWnd::IsOnTearOffBar(POINT ptClient) const
{
    CExtPopupMenuWnd* pThis = const_cast<CExtPopupMenuWnd*>(this);
    return IsTearOffEnabled() && !pThis->IsHostedMode() && !pThis->IsCursorFixed()
           && ::PtInRect(&m_rcTearOff, ptClient);
}

// The pointer on the tear-off bar: nothing focused, the menu takes the input and tells what the bar does.
void CExtPopupMenuWnd::HoverTearOffBar()
{
    // The tip is not hidden here, since ShowItemTip sets the bar's own tip right after; hiding it
    // first would make it flicker at each move.
    ItemDeselect(true, false, false);
    SetAsInputMenu();
    ::SetCursor(::LoadCursor(NULL, IDC_SIZEALL));
    ShowItemTip(IDX_TEAROFF);
}

// Follows the pointer: focuses the item under it, prepares delayed openings and hands points
// outside this menu to the parent levels or to an open sub-menu. True means that the move has been
// dealt with. x and y are client coordinates and may lie outside the window.
bool CExtPopupMenuWnd::OnMouseMove(UINT message, int x, int y, bool* pPassOn)
{
    CExtPopupMenuSite& site = g_PopupMenuSite;
    if (GetSafeHwnd() == NULL || !IsAnimationFinished() || site.IsClosing() || site.IsEmpty()
        || site.GetAnimatedMenu() != NULL)
        return true;
    if (IsResizing())
        return PassOn(pPassOn);
    if (TranslateEvent(g_nMsgTranslateMouseMoveEvent, message, (WPARAM)x, (LPARAM)y, pPassOn))
        return pPassOn == NULL || !*pPassOn;
    HWND hWnd = m_hWnd;
    POINT pt = {x, y}, ptScreen;
    bool bInside = MouseOverSelf(pt, ptScreen);
    if (FocusEditItemUnder(this, x, y))
        return PassOn(pPassOn);
    {
        // While an edit field has the focus, moving over other items changes nothing. A change of
        // focus would run ItemDeselect, which hides the field and empties its buffer.
        HWND hFocus = ::GetFocus();
        if (hFocus != NULL && ::IsChild(hWnd, hFocus) && FindInplaceEditItem(hFocus) >= 0)
            return true;
    }
    if (!bInside) {
        if (m_pWndParentMenu != NULL) {
            // A pointer still resting at m_ptCursorAtTrack is not offered to the parent; otherwise
            // it could pull the focus back to a parent item without having moved.
            if (ptScreen.x == m_ptCursorAtTrack.x && ptScreen.y == m_ptCursorAtTrack.y)
                return true;
            CExtPopupMenuWnd* pParent = m_pWndParentMenu;
            POINT ptParent = ptScreen;
            if (pParent->GetSafeHwnd() != NULL)
                ::ScreenToClient(pParent->GetSafeHwnd(), &ptParent);
            bool bParentPass = false;
            // The parent gets the point in its own client coordinates and may pass it further up
            // in the same way, so a chain of any depth is searched. Its handling can close this
            // menu, hence the window tests that follow.
            if (pParent->GetSafeHwnd() != NULL && pParent->OnMouseMove(message, ptParent.x, ptParent.y, &bParentPass)) {
                if (::IsWindow(hWnd))
                    m_nLastMouseIndex = -1;
                if (pPassOn != NULL)
                    *pPassOn = bParentPass;
                return true;
            }
            if (!::IsWindow(hWnd))
                return true;
        }
        // The cursor over one of this menu's open sub-menus: that one takes the input.
        HWND hWndAt = ::WindowFromPoint(ptScreen);
        if (GetInputMenu() == this && hWndAt != NULL && TakeInputAtSubMenu(hWndAt))
            return true;
        int nCur = m_nCurIndex;
        if (nCur >= 0 && nCur < ItemGetCount()) {
            CExtPopupMenuWnd* pSub = m_arrItems[nCur].m_pPopup;
            bool bSubInUse = pSub != NULL && pSub->GetSafeHwnd() != NULL && pSub->m_nCurIndex >= 0;
            // Leaving the menu drops the focus only if the mouse had been on one of its items. A
            // focus set by key stays, and so does one whose sub-menu has a focused item, or one
            // held by Alt or TPMX_SELECT_ANY.
            if (!bSubInUse && !KeyDown(VK_MENU) && (m_dwTrackFlags & TPMX_SELECT_ANY) == 0 && m_nLastMouseIndex >= 0)
                ItemDeselect(true, true, false);
        }
        return false;
    }
    int nHit = HitTest(pt);
    switch (nHit) {
        case IDX_EXPAND:
            ItemDeselect(true, true, false);
            SetAsInputMenu();
            // Zero means that no count is running. The value 1 marks a started one, so further
            // moves over the button do not restart the timer.
            if (g_bExpandOnHover && m_nExpandHoverTime == 0) {
                m_nExpandHoverTime = 1;
                SetTimer(ID_TIMER_EXPAND_HOVER, 30, NULL);
            }
            return true;
        case IDX_TEAROFF: HoverTearOffBar(); return true;
        case IDX_SCROLL_UP:
        case IDX_SCROLL_DOWN:
            if (m_nCurIndex != nHit)
                StartAutoScroll(nHit);
            return true;
        case IDX_FOOTER1:
        case IDX_FOOTER2:
            Invalidate(FALSE);
            ItemDeselect(true, true, false);
            // Must follow ItemDeselect, which resets the index to -1. The footer button's negative
            // code then stands in m_nCurIndex in place of an item.
            m_nCurIndex = nHit;
            return true;
        default: break;
    }
    if (nHit < 0)
        return false;
    MENUITEMDATA& mi = m_arrItems[nHit];
    if (mi.IsSeparator() || (!mi.IsEnabled() && !g_bFocusDisabledItems)) {
        // The open sub-menu gets the close delay here, so the pointer can cross a separator on its
        // way without losing it.
        ItemDeselect(true, true, true);
        m_nLastMouseIndex = nHit;
        return false;
    }
    if (nHit == m_nCurIndex)
        return false;
    if (nHit != m_nDelayedOpenIndex)
        ItemDelayedPopup(-1);
    bool bOpenedNow = false;
    if (mi.IsPopup()) {
        ItemDelayedPopup(nHit, &bOpenedNow);
        if (!::IsWindow(hWnd))
            return true;
    }
    if (!bOpenedNow) {
        SetAsInputMenu();
        // The pending index is kept across ItemFocusSet, which runs the receiver's notification
        // handler; the timer started above needs it to find its item.
        int nDelayed = m_nDelayedOpenIndex;
        ItemFocusSet(nHit, false, true, false, true);
        if (!::IsWindow(hWnd))
            return true;
        m_nDelayedOpenIndex = nDelayed;
    }
    m_nLastMouseIndex = nHit;
    // An item whose sub-menu is still to open shows no tip, as the sub-menu will appear beside it
    // shortly.
    if (!mi.IsPopup() || bOpenedNow)
        ShowItemTip(nHit);
    else
        HideItemTip();
    return true;
}

// Handles presses and releases of the mouse buttons. Items act when the left button is released,
// while the expand button, the footer buttons and the tear-off bar act on the press. Points
// outside this menu are offered to the parent level first.
bool CExtPopupMenuWnd::OnMouseClick(UINT message, int x, int y, bool* pPassOn)
{
    CExtPopupMenuSite& site = g_PopupMenuSite;
    if (GetSafeHwnd() == NULL || site.IsClosing() || site.IsEmpty() || site.GetAnimatedMenu() != NULL) {
        if ((m_dwTrackFlags & TPMX_PASS_BUSY_CLICKS) != 0)
            return PassOn(pPassOn);
        return true;
    }
    if (IsResizing())
        return PassOn(pPassOn);
    if (TranslateEvent(g_nMsgTranslateMouseClickEvent, message, (WPARAM)x, (LPARAM)y, pPassOn))
        return pPassOn == NULL || !*pPassOn;
    HWND hWnd = m_hWnd;
    bool bLeftUp = message == WM_LBUTTONUP || message == WM_NCLBUTTONUP;
    if ((m_dwTrackFlags & TPMX_RESIZABLE) != 0) {
        POINT ptAt = {x, y};
        ClientToScreen(&ptAt);
        // The window is asked which part lies under the point. The codes from HTLEFT to
        // HTBOTTOMRIGHT are the sizing borders and corners: a press there starts resizing through
        // a posted message, and the release is swallowed.
        UINT nHT = (UINT)SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptAt.x, ptAt.y));
        if (nHT >= HTLEFT && nHT <= HTBOTTOMRIGHT) {
            if (!bLeftUp)
                PostMessage(WM_EXT_START_RESIZE, 0, MAKELPARAM(ptAt.x, ptAt.y));
            return true;
        }
    }
    if (FocusEditItemUnder(this, x, y))
        return PassOn(pPassOn);
    POINT pt = {x, y}, ptScreen;
    bool bInside = MouseOverSelf(pt, ptScreen);
    if (!bInside) {
        // Releasing the button over the item tip counts as neither inside nor outside, so the menu
        // stays open.
        if (bLeftUp && IsItemTipShown()) {
            CRect rcTip;
            GetItemTipWnd()->GetWindowRect(&rcTip);
            if (rcTip.PtInRect(ptScreen))
                return true;
        }
        // The click belongs to a parent level when it lies over one.
        if (m_pWndParentMenu != NULL) {
            CExtPopupMenuWnd* pParent = m_pWndParentMenu;
            POINT ptParent = ptScreen;
            ::ScreenToClient(pParent->GetSafeHwnd(), &ptParent);
            bool bParentPass = false;
            bool bHandled = pParent->OnMouseClick(message, ptParent.x, ptParent.y, &bParentPass);
            // A release that a parent level has used ends the menus: the top menu gets a posted
            // cancel and this level closes. The window test comes first because the parent may
            // already have closed it.
            if (bHandled && !bParentPass && bLeftUp && ::IsWindow(hWnd)) {
                if (CExtPopupMenuWnd* pTop = GetTopMenu(); pTop->GetSafeHwnd() != NULL)
                    pTop->PostMessage(WM_CANCELMODE);
                CloseMenuLevel(false);
            }
            if (pPassOn != NULL)
                *pPassOn = bParentPass;
            return bHandled;
        }
        if (!bLeftUp)
            return false;
        if (message == WM_NCLBUTTONUP) {
            if (CExtPmBridge::IsCompositionEnabled())
                return true;
            CloseMenuLevel(false);
            return PassOn(pPassOn);
        }
        // The first release after opening may belong to the press that opened the menu. It clears
        // the bit and leaves the menu open, so only a later release outside can close it.
        bool bButtonAtOpen = (m_nOpenFlags & 1) != 0;
        m_nOpenFlags &= ~1;
        // The release on the bar button that opened the menu leaves it open.
        bool bOnOwnerButton = (m_nPlaceFlags & PLACE_HAS_OWNER_RECT) != 0 && ::PtInRect(&m_rcExclude, ptScreen);
        if (!CExtPopupMenuWnd::IsBarMenuTracking() || ::WindowFromPoint(ptScreen) == NULL || bOnOwnerButton
            || bButtonAtOpen)
            return true;
        CloseMenuLevel(false);
        return true;
    }
    bool bInDropDown = false;
    int nHit = HitTest(pt, NULL, &bInDropDown);
    if (nHit < 0) {
        if (!bLeftUp) {
            switch (nHit) {
                case IDX_EXPAND: ExpandHiddenItems(); return true;
                case IDX_SCROLL_UP:
                case IDX_SCROLL_DOWN: return true;
                case IDX_FOOTER1:
                case IDX_FOOTER2: InvokeFooterButton(nHit); return true;
                // Posted rather than run here, so the tear-off starts after this click has been
                // fully handled.
                case IDX_TEAROFF: PostMessage(WM_EXT_START_TEAROFF); return true;
                default: {
                    // A press on the menu's own border or between its items closes this level.
                    // The release of the button that opened the menu, where it opened (its
                    // corner lies under the pointer), is no press: a context menu opened on a
                    // button-down would otherwise close as the button comes up.
                    CExtPopupMenuWnd* pTop = GetTopMenu();
                    if ((message == WM_RBUTTONUP || message == WM_MBUTTONUP) && (pTop->m_nOpenFlags & 1) != 0) {
                        pTop->m_nOpenFlags &= ~1;
                        if (ptScreen.x == pTop->m_ptOpenCursor.x && ptScreen.y == pTop->m_ptOpenCursor.y)
                            return true;
                    }
                    // The parent level takes the input: closing alone would leave the chain
                    // without a menu that answers the next key or click.
                    CExtPopupMenuWnd* pParent = m_pWndParentMenu;
                    CloseMenuLevel(false);
                    if (pParent != NULL && pParent->GetSafeHwnd() != NULL)
                        pParent->SetAsInputMenu();
                    return true;
                }
            }
        }
        if (nHit == IDX_SCROLL_UP || nHit == IDX_SCROLL_DOWN) {
            StartAutoScroll(nHit);
            return true;
        }
        // The button's action already ran on the press, so the release only repaints it.
        if (nHit == IDX_FOOTER1 || nHit == IDX_FOOTER2) {
            Invalidate(FALSE);
            return true;
        }
        return PassOn(pPassOn);
    }
    if (!bLeftUp)
        return true;
    MENUITEMDATA& mi = m_arrItems[nHit];
    // A click on an item that cannot be chosen takes the focus away but leaves the menu open and
    // ready for input.
    if (!mi.IsDisplayed() || mi.IsSeparator() || !mi.IsEnabled()) {
        ItemDeselect(true, true, false);
        SetAsInputMenu();
        return true;
    }
    if (mi.IsEditItem() && !(mi.IsPopup() && bInDropDown) && (m_dwTrackFlags & TPMX_HELP_MODE) == 0) {
        SetAsInputMenu();
        if (nHit != m_nCurIndex)
            ItemFocusSet(nHit, false, true);
        ShowInplaceEdit(nHit);
        return true;
    }
    if (mi.IsPopup() && !IsColorMenuItem(mi)) {
        if (mi.m_pPopup != NULL && mi.m_pPopup->GetSafeHwnd() != NULL)
            return false;
        if (mi.IsEditItem() && bInDropDown) {
            // Deselecting hides the edit field, and ItemFocusSet opens no sub-menu while that
            // field is visible. It also makes the following call a real change of focus.
            ItemDeselect(true, true, false);
            if (!::IsWindow(hWnd))
                return true;
        }
        SetAsInputMenu();
        ItemFocusSet(nHit, true, true, false);
        return true;
    }
    if (mi.m_pCbClick != NULL) {
        InvokeClickCallback(mi);
        return true;
    }
    CExtPopupMenuWnd* pTop = GetTopMenu();
    // The release of the click that opened the menu must not choose the item that happens to lie
    // under it. Opened at (100,200), a release at the same point is ignored; one at (100,230) runs
    // the item. The bit is cleared either way, so this applies once.
    if ((pTop->m_nOpenFlags & 1) != 0) {
        POINT ptNow = ptScreen;
        pTop->m_nOpenFlags &= ~1;
        if (ptNow.x == pTop->m_ptOpenCursor.x && ptNow.y == pTop->m_ptOpenCursor.y)
            return true;
    }
    if (mi.m_pCbBeforeCommand != NULL && mi.m_pCbBeforeCommand(this, &mi))
        return true;
    if (!::IsWindow(hWnd))
        return true;
    MarkChainFinishing();
    DeliverItemCommand(mi);
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Timers

// The last mouse position the hooks handed to this menu, in client coordinates.
POINT CExtPopupMenuWnd::LastMouseInClient()
{
    POINT pt = m_ptLastMouse;
    if (GetSafeHwnd() != NULL)
        ScreenToClient(&pt);
    return pt;
}

// Runs the delayed actions of this menu. The close, open and expand steps may destroy the window,
// so each case returns right after them.
void CExtPopupMenuWnd::OnTimerEvent(UINT nID)
{
    HWND hWnd = m_hWnd;
    CExtPopupMenuSite& site = g_PopupMenuSite;
    switch (nID) {
        case ID_TIMER_DELAYED_CLOSE:
            KillTimer(nID);
            // KillTimer does not remove a timer message that is already queued. The mark is
            // therefore checked again, and a sub-menu rescued in the meantime stays open.
            if ((m_nMenuFlags & MF_DELAYED_CLOSE) != 0) {
                m_nMenuFlags &= ~MF_DELAYED_CLOSE;
                CloseMenuLevel(false);
            }
            return;
        case ID_TIMER_DELAYED_OPEN: {
            KillTimer(nID);
            int nIndex = m_nDelayedOpenIndex;
            // The index is cleared before any test, so an opening that is given up here is not
            // left pending.
            m_nDelayedOpenIndex = -1;
            if (site.GetAnimatedMenu() != NULL || site.IsClosing() || nIndex < 0)
                return;
            Invalidate(FALSE);
            POINT pt = LastMouseInClient();
            // The sub-menu opens only if the last known pointer position is still on the item that
            // started the wait.
            if (HitTest(pt) == nIndex)
                ItemFocusSet(nIndex, true, true);
            return;
        }
        case ID_TIMER_SCROLL: {
            ItemDelayedPopup(-1);
            if (m_nCurIndex >= 0)
                ItemDeselect(true, true, false);
            if (!::IsWindow(hWnd))
                return;
            m_nScrollStep = min(m_nScrollStep, g_nScrollStepMax);
            POINT pt = LastMouseInClient();
            int nDir = 0;
            // Up adds to the position and moves it towards 0, down subtracts. With the pointer on
            // neither button, or on the upper one at position 0, the step is 0 and the scrolling
            // ends.
            if (::PtInRect(&m_rcScrollUp, pt) && m_nScrollPos != 0)
                nDir = m_nScrollStep;
            else if (::PtInRect(&m_rcScrollDown, pt))
                nDir = -m_nScrollStep;
            m_nScrollSpeed = nDir;
            int nPos = m_nScrollPos + nDir;
            int nMin = GetMinScrollPos();
            bool bStop = nDir == 0;
            // A step past an end is cut back and stops the timer: position -3 with a step of 5
            // gives 2, which becomes 0.
            if (nPos >= 1) {
                nPos = 0;
                bStop = true;
            }
            if (nPos < nMin) {
                nPos = nMin;
                bStop = true;
            }
            m_nScrollPos = nPos;
            if (bStop) {
                KillTimer(ID_TIMER_SCROLL);
                m_nScrollStep = 5;
                m_nScrollAccelCounter = 0;
                m_nScrollSpeed = 0;
                if (m_nCurIndex == IDX_SCROLL_UP || m_nCurIndex == IDX_SCROLL_DOWN)
                    m_nCurIndex = -1;
            } else if (g_bScrollAccel && g_nScrollAccelPeriod >= 0 && g_nScrollAccelPercent > 0) {
                m_nScrollAccelCounter += 50;
                if (m_nScrollAccelCounter >= g_nScrollAccelPeriod) {
                    m_nScrollAccelCounter = 0;
                    // The step is raised by a percentage, computed as percent of the starting step
                    // 5. With a period of 200 and 50 percent, every fourth tick raises it: 5 is
                    // 100, plus half is 150, and 7.5 rounds to 8. The cap g_nScrollStepMax is
                    // applied on the next tick.
                    int s = ::MulDiv(m_nScrollStep, 100, 5);
                    m_nScrollStep = ::MulDiv(s + ::MulDiv(s, g_nScrollAccelPercent, 100), 5, 100);
                }
            }
            ClearItemCaches();
            Invalidate(FALSE);
            return;
        }
        case ID_TIMER_EXPAND_HOVER: {
            // The start mark 1 is turned into 0 before counting. Each tick then adds 50 until 1500
            // is reached, which takes 30 ticks; at the 30 ms set in OnMouseMove that is about 0.9
            // seconds.
            if (m_nExpandHoverTime < 2)
                m_nExpandHoverTime = 0;
            m_nExpandHoverTime += 50;
            if (m_nExpandHoverTime <= 1499)
                return;
            KillTimer(nID);
            m_nExpandHoverTime = 0;
            POINT pt = LastMouseInClient();
            // The pointer is checked only now, at the end of the count, so leaving the button
            // before that prevents the expansion.
            if (HasHiddenItems() && !IsExpanded() && !site.IsClosing() && ::PtInRect(&m_rcExpand, pt))
                ExpandHiddenItems();
            return;
        }
        case ID_TIMER_AUTO_EXPAND: {
            int n = m_nCurIndex;
            if (n >= 0 && n < ItemGetCount()) {
                MENUITEMDATA& mi = m_arrItems[n];
                // Typing into an edit item: wait on.
                if (mi.IsEditItem() && mi.m_pInplaceEdit != NULL && mi.m_pInplaceEdit->GetSafeHwnd() != NULL
                    && ::GetFocus() == mi.m_pInplaceEdit->GetSafeHwnd())
                    return;
                if (mi.IsPopup() && mi.m_pPopup != NULL && mi.m_pPopup->GetSafeHwnd() != NULL) {
                    KillTimer(nID);
                    return;
                }
            }
            KillTimer(nID);
            // Expanded meanwhile by the expand button: no second expansion notice.
            if (HasHiddenItems() && !IsExpanded())
                ExpandHiddenItems();
            return;
        }
        default: break;
    }
}

// Reports a footer button to the command receiver and then closes this menu. The bar's window is
// told as well unless the receiver set bit 0x01 in the record, so both messages share one record
// and are sent, not posted.
void CExtPopupMenuWnd::InvokeFooterButton(int nCode)
{
    HWND hWnd = m_hWnd;
    FooterButtonInvocation inv = {nCode == IDX_FOOTER2 ? (DWORD)TPMX_FOOTER_BUTTON2 : (DWORD)TPMX_FOOTER_BUTTON1,
                                  GetCmdReceiverHWND(), m_hWndBarNotify, 0};
    if (inv.m_hWndCmdReceiver != NULL && ::IsWindow(inv.m_hWndCmdReceiver))
        ::SendMessage(inv.m_hWndCmdReceiver, g_nMsgRibbonFileMenuButtonInvocation, (WPARAM)&inv, 0);
    if ((inv.m_nFlags & 0x01) == 0 && inv.m_hWndBarNotify != NULL && ::IsWindow(inv.m_hWndBarNotify))
        ::SendMessage(inv.m_hWndBarNotify, g_nMsgRibbonFileMenuButtonInvocation, (WPARAM)&inv, 0);
    if (!::IsWindow(hWnd))
        return;
    m_nCurIndex = -1;
    // The cancel mark is set before the window is destroyed, so it is in place for whatever runs
    // during the destruction.
    if (nCode == IDX_FOOTER2)
        m_dwTrackFlags |= TPMX_CANCELLED;
    DestroyWindow();
    // After DestroyWindow only a global function pointer is used and no member, as this object may
    // no longer exist.
    if (g_pfnRequestSound != NULL)
        g_pfnRequestSound(CExtSoundPlayer::MENU_COMMAND);
}
