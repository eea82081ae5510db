// The MDI document and window buttons of the menu bar.
#include "toolkit/toolbars/ExtBarMdiButtons.h"

#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"
#include "toolkit/toolbars/ExtBarButtonPaint.h"
#include "toolkit/toolbars/ExtToolBarResource.h"

// Lays out, paints, hit-tests and runs the caption buttons a menu bar shows for an MDI child. The
// layout record turns the bar's flags and a rectangle into one sub-rectangle per button, and an
// empty one stands for an absent button. The window button builds that record afresh on the stack
// for painting, clicks and tips, so no layout is kept between calls. The document button finds the
// child and its icon, opens the child's system menu and closes the child on a double click; the
// window button inherits the choice of child from it.
IMPLEMENT_DYNCREATE(CExtBarMdiDocButton, CExtBarButton)
IMPLEMENT_DYNCREATE(CExtBarMdiRightButton, CExtBarMdiDocButton)

namespace {

// Tip texts of the caption buttons.
const UINT IDS_MDI_HELP = 57669, IDS_MDI_RESTORE = 61202, IDS_MDI_MINIMIZE = 61186, IDS_MDI_MAXIMIZE = 61187,
           IDS_MDI_CLOSE = 61190;

UINT TipOfCommand(UINT nSysCmd)
{
    switch (nSysCmd) {
        case SC_CONTEXTHELP: return IDS_MDI_HELP;
        case SC_RESTORE: return IDS_MDI_RESTORE;
        case SC_MINIMIZE: return IDS_MDI_MINIMIZE;
        case SC_MAXIMIZE: return IDS_MDI_MAXIMIZE;
        case SC_CLOSE: return IDS_MDI_CLOSE;
        default: return 0;
    }
}

// An enabled SC_CLOSE in the window's system menu.
bool CanClose(HWND hWnd)
{
    HMENU hSysMenu = hWnd != NULL ? ::GetSystemMenu(hWnd, FALSE) : NULL;
    if (hSysMenu == NULL)
        return false;
    // GetMenuState answers -1 when the menu has no SC_CLOSE, so a removed item counts the same as
    // a greyed one.
    UINT nState = ::GetMenuState(hSysMenu, SC_CLOSE, MF_BYCOMMAND);
    return nState != (UINT)-1 && (nState & (MF_GRAYED | MF_DISABLED)) == 0;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// The layout record

CExtMenuControlBar::MDI_BUTTONS_LAYOUT::MDI_BUTTONS_LAYOUT()
    : m_pWndMdiChild(NULL), m_pBar(NULL), m_cxButton(0), m_cyButton(0), m_cxTotal(0), m_cyTotal(0), m_nLayoutFlags(0),
      m_rcClose(0, 0, 0, 0), m_rcMaximize(0, 0, 0, 0), m_rcRestore(0, 0, 0, 0), m_rcMinimize(0, 0, 0, 0),
      m_rcHelp(0, 0, 0, 0)
{
    // Square buttons from the small caption metrics: with both at 17 the side is max(17 + 1, 18) -
    // 2 = 16, with 22 it is 21. The other branch takes width and height separately from the normal
    // caption buttons.
    if (g_PaintManager.IsWinXPOrLater()) {
        int s = max(max(::GetSystemMetrics(SM_CXSMSIZE), ::GetSystemMetrics(SM_CYSMSIZE)) + 1, 18);
        m_cxButton = m_cyButton = s - 2;
    } else {
        m_cxButton = ::GetSystemMetrics(SM_CXSIZE) - 2;
        m_cyButton = ::GetSystemMetrics(SM_CYSIZE) - 2;
    }
}

// Needs m_nLayoutFlags set beforehand. The buttons run from the left or top in the order help,
// minimise, restore or maximise, close, in the coordinates of rcIn.
void CExtMenuControlBar::MDI_BUTTONS_LAYOUT::LayoutRects(const RECT& rcIn, bool bHorz)
{
    // HitTest and PaintCompound take an empty rectangle as an absent button, so places from an
    // earlier layout must go first.
    for (CRect* p : {&m_rcClose, &m_rcMaximize, &m_rcRestore, &m_rcMinimize, &m_rcHelp})
        p->SetRectEmpty();
    CRect rc(rcIn);
    if (rc.IsRectEmpty())
        return;
    // The first place is 2 pixels in along the bar and centred across it. With rcIn 22 high and
    // 16-pixel buttons in a horizontal bar, the top lies 3 below rcIn's top and the lefts follow
    // at +2, +20 and +38.
    CRect rcNext =
        bHorz ? CRect(CPoint(rc.left + 2, rc.top + (rc.Height() - m_cyButton) / 2), CSize(m_cxButton, m_cyButton))
              : CRect(CPoint(rc.left + (rc.Width() - m_cxButton) / 2, rc.top + 2), CSize(m_cxButton, m_cyButton));
    auto place = [&](CRect& r) {
        r = rcNext;
        rcNext.OffsetRect(bHorz ? m_cxButton + 2 : 0, bHorz ? 0 : m_cyButton + 2);
    };
    if ((m_nLayoutFlags & LF_HELP) != 0)
        place(m_rcHelp);
    // The minimise flag brings the restore button along. Maximise gets a place only without that
    // flag, so the two never stand together.
    if ((m_nLayoutFlags & LF_MINIMIZE_BOX) != 0) {
        place(m_rcMinimize);
        place(m_rcRestore);
    }
    if ((m_nLayoutFlags & LF_MAXIMIZE_BOX) != 0 && (m_nLayoutFlags & LF_MINIMIZE_BOX) == 0)
        place(m_rcMaximize);
    if ((m_nLayoutFlags & LF_CLOSE) != 0)
        place(m_rcClose);
}

// pt must be in the coordinates given to LayoutRects. The 2-pixel gaps and points outside give 0,
// which callers read as no command.
UINT CExtMenuControlBar::MDI_BUTTONS_LAYOUT::HitTest(CPoint pt) const
{
    const std::pair<const CRect*, UINT> order[] = {{&m_rcHelp, SC_CONTEXTHELP},
                                                   {&m_rcRestore, SC_RESTORE},
                                                   {&m_rcMinimize, SC_MINIMIZE},
                                                   {&m_rcMaximize, SC_MAXIMIZE},
                                                   {&m_rcClose, SC_CLOSE}};
    for (const auto& o : order)
        if (!o.first->IsRectEmpty() && o.first->PtInRect(pt))
            return o.second;
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// The document button

CExtBarMdiDocButton::CExtBarMdiDocButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle)
    : CExtBarButton(pBar, nCmdID, nStyle), m_hWndMdiChild(NULL), m_nMdiDocFlags(MDF_SEPARATE)
{}

HWND CExtBarMdiDocButton::SetMdiChild(HWND hWnd)
{
    HWND hOld = m_hWndMdiChild;
    // Only a change of child drops the cached icon; GetIconPtr reads the new one when next asked.
    if (hWnd != hOld)
        m_iconChild.Empty();
    m_hWndMdiChild = hWnd;
    return hOld;
}

HWND CExtBarMdiDocButton::GetCurrentChild() const
{
    if (m_hWndMdiChild != NULL && ::IsWindow(m_hWndMdiChild))
        return m_hWndMdiChild;
    CExtMenuControlBar* pBar = DYNAMIC_DOWNCAST(CExtMenuControlBar, m_pBar);
    if (pBar == NULL)
        return NULL;
    BOOL bMax = FALSE;
    return pBar->GetActiveMdiChildHwnd(&bMax);
}

CWnd* CExtBarMdiDocButton::GetCmdTargetWnd() const
{
    HWND hChild = GetCurrentChild();
    return hChild != NULL ? CWnd::FromHandle(hChild) : NULL;
}

// The cache is served only for a living child set through SetMdiChild; for a child found through
// the bar the icon is read anew on each call. The result points into m_iconChild, so a later call
// may empty or refill it. NULL means no child or no icon.
CExtCmdIcon* CExtBarMdiDocButton::GetIconPtr() const
{
    if (m_hWndMdiChild != NULL && ::IsWindow(m_hWndMdiChild) && !m_iconChild.IsEmpty())
        return &m_iconChild;
    HWND hChild = GetCurrentChild();
    if (hChild == NULL)
        return NULL;
    // The stored handle is dead or was not set. Forgetting it makes the button follow the bar's
    // active child until SetMdiChild is called again.
    if (hChild != m_hWndMdiChild)
        m_hWndMdiChild = NULL;
    m_iconChild.Empty();
    // The first source with an icon wins: the toolkit's own query, the window's small and big
    // icons, then those of its class. SendMessage waits for the child, so the child's code runs in
    // the middle of the caller, such as CalculateLayout.
    HICON hIcon = (HICON)::SendMessage(hChild, CExtControlBar::g_nMsgQueryIcon, 0, 0);
    if (hIcon == NULL)
        hIcon = (HICON)::SendMessage(hChild, WM_GETICON, ICON_SMALL, 0);
    if (hIcon == NULL)
        hIcon = (HICON)::SendMessage(hChild, WM_GETICON, ICON_BIG, 0);
    if (hIcon == NULL)
        hIcon = (HICON)::GetClassLongPtr(hChild, GCLP_HICONSM);
    if (hIcon == NULL)
        hIcon = (HICON)::GetClassLongPtr(hChild, GCLP_HICON);
    if (hIcon != NULL) {
        CExtCmdIcon icon;
        icon.AssignFromHICON(hIcon, true);
        m_iconChild.AssignScaled(icon, CSize(16, 16));
    }
    return m_iconChild.IsEmpty() ? NULL : &m_iconChild;
}

CSize CExtBarMdiDocButton::CalculateLayout(CDC&, CSize, bool)
{
    CExtCmdIcon* pIcon = GetIconPtr();
    CSize sz = pIcon != NULL && !pIcon->IsEmpty() ? pIcon->GetSize() : CSize(16, 16);
    m_size = CSize(sz.cx + 3, sz.cy + 3);
    return m_size;
}

// Finds the button's index, cancels open menus, brings a floating bar forward, publishes the
// tracking state and then calls TrackSystemMenu. The result is -1 on every path, so it does not
// tell whether a menu opened.
UINT CExtBarMdiDocButton::TrackButtonMenu(int x, int y, bool bSelectAny, bool bKeyboard)
{
    CExtMenuControlBar* pBar = DYNAMIC_DOWNCAST(CExtMenuControlBar, m_pBar);
    if (pBar == NULL) {
        CExtBarButton::TrackButtonMenu(x, y, bSelectAny, bKeyboard);
        return (UINT)-1;
    }
    // The command lookup is a first guess; the loop replaces it with the position of this very
    // object, which stays right when buttons share a command ID.
    int nIndex = pBar->CommandToIndex(GetCmdID(false));
    for (int i = 0; i < pBar->GetButtonsCount(); ++i)
        if (pBar->GetButton(i) == this)
            nIndex = i;
    if (CExtToolControlBar::g_bMenuTracking && nIndex == pBar->GetMenuTrackingButton())
        return (UINT)-1;
    // Without a child there is no system menu to open: going on would leave
    // the button drawn pressed and the bars believing a menu is open.
    HWND hChild = GetCurrentChild();
    if (hChild == NULL)
        return (UINT)-1;
    // Kept across CancelAllMenuTracking and put back before the new tracking button is set, so the
    // cancel does not decide the flag's value.
    bool bWasTracking = CExtToolControlBar::g_bMenuTracking;
    CExtToolControlBar::CancelAllMenuTracking();
    if (pBar->IsFloating()) {
        pBar->GetTopLevelParent()->SetActiveWindow();
        if (CWnd* pFrame = pBar->GetParentFrame())
            pFrame->BringWindowToTop();
    }
    // The child's layout counts here, not the bar's: for a right-to-left child the values for left
    // and right docking, 1 and 3, change places.
    bool bRTL = (::GetWindowLong(hChild, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    UINT nFlags = 4;
    switch (pBar->GetSafeDockBarDlgCtrlID()) {
        case AFX_IDW_DOCKBAR_LEFT: nFlags = bRTL ? 3 : 1; break;
        case AFX_IDW_DOCKBAR_RIGHT: nFlags = bRTL ? 1 : 3; break;
        case AFX_IDW_DOCKBAR_BOTTOM: nFlags = 6; break;
        default: break;
    }
    if (bKeyboard)
        nFlags |= 0x8000;
    CRect rc = Rect();
    pBar->ClientToScreen(&rc);
    CPoint pt = rc.CenterPoint();
    CExtToolControlBar::g_bMenuTracking = bWasTracking;
    pBar->SetMenuTrackingButton(nIndex);
    CExtToolControlBar::g_pTrackingMenuButton = this;
    bool b =
        pBar->TrackSystemMenu(CWnd::FromHandle(hChild), &pt, true, &rc, nFlags, (m_nMdiDocFlags & MDF_SEPARATE) == 0);
    // The bit follows the result, so a menu that did not open also clears a bit left from before.
    pBar->m_nStateFlags = (BYTE)(b ? (pBar->m_nStateFlags | CExtMenuControlBar::MS_SYSMENU_SHOWN)
                                   : (pBar->m_nStateFlags & ~CExtMenuControlBar::MS_SYSMENU_SHOWN));
    CExtToolControlBar::g_bMenuTracking = true;
    return (UINT)-1;
}

bool CExtBarMdiDocButton::OnDblClick(CPoint point)
{
    // Past this test the answer is true even when the child's Close is greyed and nothing is
    // posted.
    if (IsDisabled() || (m_nMdiDocFlags & MDF_SEPARATE) == 0 || m_pBar == NULL)
        return false;
    HWND hChild = GetCurrentChild();
    if (hChild != NULL && CanClose(hChild)) {
        // WM_SYSCOMMAND carries screen coordinates. The message is posted, so the child closes
        // after this handler has returned and not beneath it.
        CPoint pt(point);
        m_pBar->ClientToScreen(&pt);
        ::PostMessage(hChild, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(pt.x, pt.y));
    }
    return true;
}

bool CExtBarMdiDocButton::PutToPopupMenu(CExtPopupMenuWnd* pPopup)
{
    HWND hChild = GetCurrentChild();
    HMENU hSysMenu = hChild != NULL ? ::GetSystemMenu(hChild, FALSE) : NULL;
    if (pPopup == NULL || hSysMenu == NULL || m_pBar == NULL)
        return false;
    CString sText;
    if (!g_ResourceManager->LoadResourceString(sText, IDS_EXT_MDI_ACTIVE_DOCUMENT))
        sText = _T("Active document");
    if (!pPopup->ItemInsert((UINT)-1, -1, sText, GetIconSafe()))
        return false;
    int nItem = pPopup->ItemGetCount() - 1;
    CExtPopupMenuWnd* pSub = pPopup->ItemGetPopup(nItem);
    if (pSub != NULL) {
        CMenu menu;
        // The menu handle belongs to the child window. Without the Detach below, CMenu's
        // destructor would destroy the child's system menu.
        menu.Attach(hSysMenu);
        pSub->UpdateFromMenu(m_pBar->m_hWnd, &menu, false, false, false);
        menu.Detach();
        pSub->SetCmdReceiverForItems(hChild);
    }
    if ((pPopup->GetTrackFlags() & 0x10000) != 0)
        pPopup->ItemGetInfo(nItem).m_nDisplayFlags |= 0x08;
    pPopup->ItemInsert(0);
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// The window button

CExtBarMdiRightButton::CExtBarMdiRightButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle)
    : CExtBarMdiDocButton(pBar, nCmdID, nStyle)
{}

bool CExtBarMdiRightButton::GetLayout(CExtMenuControlBar::MDI_BUTTONS_LAYOUT& layout, bool bHorz)
{
    // CalcMdiButtonsLayout must come before LayoutRects, which works from the flags and sizes in
    // the record. On false the rectangles are not to be used.
    CExtMenuControlBar* pBar = DYNAMIC_DOWNCAST(CExtMenuControlBar, m_pBar);
    if (pBar == NULL || (pBar->CalcMdiButtonsLayout(layout, this, bHorz) & layout.LF_VALID) == 0)
        return false;
    layout.LayoutRects(Rect(), bHorz);
    return true;
}

CSize CExtBarMdiRightButton::CalculateLayout(CDC&, CSize sizePreCalc, bool bHorz)
{
    if (!IsVisible() || (GetStyle() & TBBS_HIDDEN) != 0) {
        m_size = CSize(0, 0);
        return m_size;
    }
    CExtMenuControlBar* pBar = DYNAMIC_DOWNCAST(CExtMenuControlBar, m_pBar);
    CExtMenuControlBar::MDI_BUTTONS_LAYOUT layout;
    if (pBar == NULL || (pBar->CalcMdiButtonsLayout(layout, this, bHorz) & layout.LF_VALID) == 0)
        return CSize(1, 1);
    // The length comes from the bar's totals, while across the bar the button grows to the given
    // size: totals of 56 by 20 with a given height of 22 make 56 by 22.
    CSize sz(layout.m_cxTotal, layout.m_cyTotal);
    if (bHorz)
        sz.cy = max(sz.cy, sizePreCalc.cy);
    else
        sz.cx = max(sz.cx, sizePreCalc.cx);
    m_size = sz;
    return m_size;
}

void CExtBarMdiRightButton::PaintCompound(CDC& dc, bool bParentChain, bool bChildren, bool)
{
    if (!IsVisibleInDC(dc) || PaintAnimationStep(&dc))
        return;
    if (bParentChain)
        PaintParentChain(dc);
    CExtPaintManager* pPM = ExtBarPaintManager(m_pBar);
    CExtMenuControlBar::MDI_BUTTONS_LAYOUT layout;
    bool bHorz = IsHorizontalAppearance();
    if (pPM != NULL && GetLayout(layout, bHorz)) {
        // Hover and pressed states belong to the whole button, so the cursor's place decides which
        // caption button shows them.
        CPoint pt;
        ::GetCursorPos(&pt);
        m_pBar->ScreenToClient(&pt);
        const std::pair<const CRect*, UINT> order[] = {{&layout.m_rcHelp, SC_CONTEXTHELP},
                                                       {&layout.m_rcRestore, SC_RESTORE},
                                                       {&layout.m_rcMinimize, SC_MINIMIZE},
                                                       {&layout.m_rcMaximize, SC_MAXIMIZE},
                                                       {&layout.m_rcClose, SC_CLOSE}};
        bool bEnabled = !IsDisabled();
        for (const auto& o : order) {
            if (o.first->IsRectEmpty())
                continue;
            bool bIn = o.first->PtInRect(pt) != FALSE;
            bool bHover = IsHover() && bIn, bPressed = IsPressed() && bIn;
            CExtPaintManager::PushButtonPaintData_t data(this, bHorz, *o.first, _T(""), NULL, true, bHover, bPressed,
                                                         false, bEnabled, true, false, false, 9, NULL, false, o.second,
                                                         (!bHover && !bPressed) || !bEnabled);
            data.checked = (GetStyle() & TBBS_CHECKED) != 0;
            data.iconAlign = 9;
            pPM->PaintPushButtonMdiRight(dc, data);
        }
    }
    if (bChildren)
        PaintChildren(dc, false);
}

void CExtBarMdiRightButton::OnClick(CPoint point, bool bDown)
{
    // Acts on the release, at the point where the mouse was let go; over a gap nothing happens.
    if (bDown || m_pBar == NULL)
        return;
    CExtMenuControlBar::MDI_BUTTONS_LAYOUT layout;
    bool bHorz = !m_pBar->IsDockedVertically();
    if (!GetLayout(layout, bHorz))
        return;
    UINT nCmd = layout.HitTest(point);
    HWND hChild = GetCurrentChild();
    if (nCmd == 0 || hChild == NULL)
        return;
    CExtMenuControlBar* pBar = DYNAMIC_DOWNCAST(CExtMenuControlBar, m_pBar);
    // The window button goes before the child gets the command, along with a document button in
    // first place. The class is tested because another kind of button may stand at index 0.
    if (nCmd == SC_RESTORE || nCmd == SC_MINIMIZE) {
        SetVisible(false);
        CExtBarButton* pFirst = m_pBar->GetButton(0);
        if (pFirst != NULL && pFirst->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)) && pFirst->IsVisible())
            pFirst->SetVisible(false);
    }
    if (nCmd == SC_MAXIMIZE) {
        ::PostMessage(::GetParent(hChild), WM_MDIRESTORE, (WPARAM)hChild, 0);
        return;
    }
    CPoint pt(point);
    m_pBar->ClientToScreen(&pt);
    // Scheduled before the send: SendMessage returns only when the child has handled the command,
    // which may destroy it. Nothing after the send touches the button.
    if (pBar != NULL)
        pBar->ScheduleMenuBarRebuild();
    ::SendMessage(hChild, WM_SYSCOMMAND, nCmd, MAKELPARAM(pt.x, pt.y));
}

// The tip's ID doubles as the hit code, so moving to the next caption button gives a new code and
// the tool tip changes. -1 is a miss. OnHelpHitTest calls this with a NULL pTI.
INT_PTR CExtBarMdiRightButton::OnToolHitTest(CPoint point, TOOLINFO* pTI)
{
    CExtMenuControlBar::MDI_BUTTONS_LAYOUT layout;
    if (m_pBar == NULL || !GetLayout(layout, IsHorizontalAppearance()))
        return -1;
    UINT nCmd = layout.HitTest(point);
    UINT nTip = TipOfCommand(nCmd);
    if (nTip == 0)
        return -1;
    if (pTI != NULL) {
        const CRect* rcs[] = {&layout.m_rcHelp, &layout.m_rcRestore, &layout.m_rcMinimize, &layout.m_rcMaximize,
                              &layout.m_rcClose};
        for (const CRect* p : rcs)
            if (p->PtInRect(point))
                pTI->rect = *p;
        pTI->hwnd = m_pBar->GetSafeHwnd();
        pTI->uId = nTip;
        CString s;
        LPTSTR pText = NULL;
        // A text that cannot be loaded or allocated falls back to LPSTR_TEXTCALLBACK, which makes
        // the tool tip ask for it later.
        if (g_ResourceManager->LoadResourceString(s, nTip)) {
            // The caller frees the text with free().
            pText = (LPTSTR)calloc(s.GetLength() + 1, sizeof(TCHAR));
            if (pText != NULL)
                lstrcpy(pText, s);
        }
        pTI->lpszText = pText != NULL ? pText : LPSTR_TEXTCALLBACK;
    }
    return (INT_PTR)nTip;
}

bool CExtBarMdiRightButton::PutToPopupMenu(CExtPopupMenuWnd* pPopup)
{
    CExtMenuControlBar::MDI_BUTTONS_LAYOUT layout;
    CExtMenuControlBar* pBar = DYNAMIC_DOWNCAST(CExtMenuControlBar, m_pBar);
    if (pPopup == NULL || pBar == NULL
        || (pBar->CalcMdiButtonsLayout(layout, this, IsHorizontalAppearance()) & layout.LF_VALID) == 0)
        return false;
    int n = pPopup->ItemGetCount();
    if (n > 0 && pPopup->ItemGetCmdID(n - 1) != 0)
        pPopup->ItemInsert(0);
    HWND hChild = GetCurrentChild();
    auto add = [&](UINT nCmd) { pPopup->ItemInsertWithIcon(nCmd, -1, NULL, NULL, hChild); };
    if ((layout.m_nLayoutFlags & layout.LF_HELP) != 0)
        add(SC_CONTEXTHELP);
    if ((layout.m_nLayoutFlags & layout.LF_MINIMIZE_BOX) != 0) {
        add(SC_MINIMIZE);
        add(SC_RESTORE);
    }
    // With the minimise flag a restore item is in already, so this one is maximise; without it
    // restore is added here.
    if ((layout.m_nLayoutFlags & layout.LF_MAXIMIZE_BOX) != 0)
        add((layout.m_nLayoutFlags & layout.LF_MINIMIZE_BOX) != 0 ? SC_MAXIMIZE : SC_RESTORE);
    if ((layout.m_nLayoutFlags & layout.LF_CLOSE) != 0)
        add(SC_CLOSE);
    return true;
}
