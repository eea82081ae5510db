// The tool bar object: button array, resource loading, command-UI update,
// painting, the chevron and the tracking state that every bar shares.
#include "toolkit/toolbars/ExtToolControlBar.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/toolbars/ExtBarButtonPaint.h"
#include "toolkit/toolbars/ExtBarMdiButtons.h"
#include "toolkit/toolbars/ExtToolBarResource.h"

#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <vector>

// Keeps an ordered array of heap-made button objects, with the optional chevron as its last entry.
// LoadToolBar turns a resource into command ids, SetButtons makes the buttons through the virtual
// factories, and the frame's layout then gives them their places for DoPaint. OnUpdateCmdUI hands
// the command state to the buttons, and the CmdUI object writes it back by button index. An open
// button menu is recorded twice, as an index in its bar and as a pointer per thread, so code that
// removes buttons or ends a menu has to keep both in step. The popup menu code reaches this state
// through function pointers set at start-up.
IMPLEMENT_DYNCREATE(CExtToolControlBar, CExtControlBar)
IMPLEMENT_DYNCREATE(CExtBarContentExpandButton, CExtBarButton)

BEGIN_MESSAGE_MAP(CExtToolControlBar, CExtControlBar)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

bool CExtToolControlBar::g_bLargeIcons = false;
bool CExtToolControlBar::g_bShowToolTips = true;
bool CExtToolControlBar::g_bShowShortcutInTips = false;
// Tracking state exists once per thread, because a window and its menu loop belong to the thread
// that made them. The tool tip and icon options above are shared by the whole process.
thread_local bool CExtToolControlBar::g_bMenuTracking = false;
// Refers to a button owned by its bar. The destructor, RemoveButton and RemoveAllButtons reset it
// when they delete that button.
thread_local CExtBarButton* CExtToolControlBar::g_pTrackingMenuButton = NULL;
thread_local bool CExtToolControlBar::g_bMenuExpandedMode = false;
bool CExtToolControlBar::g_bHelpModeLoop = false;
EXT_REGISTERED_MESSAGE(CExtToolControlBar::g_nMsgTrackButtonMenu, 37)
EXT_REGISTERED_MESSAGE(CExtToolControlBar::g_nMsgContinueTrackMenu, 38)

namespace {

// Every bar hears that a popup menu starts tracking; the open button menus close.
void BroadcastBeforePopupMenuTracking()
{
    // The size is read again on each pass, so a bar that leaves the list during its handler cannot
    // push the index past the end.
    for (int i = 0; i < CExtControlBar::g_arrLiveBars.GetSize(); ++i) {
        CExtToolControlBar* pBar = DYNAMIC_DOWNCAST(CExtToolControlBar, CExtControlBar::g_arrLiveBars[i]);
        if (pBar != NULL && pBar->GetSafeHwnd() != NULL)
            pBar->OnBeforePopupMenuTracking();
    }
}

void BeforePopupMenuTracking()
{
    // The broadcast comes first, so the bars' handlers still see which button was tracked; the
    // cancel then resets that state.
    BroadcastBeforePopupMenuTracking();
    CExtToolControlBar::CancelAllMenuTracking();
}

// Tells the popup code whether a screen point lies on the button whose menu is open.
// WindowFromPoint must name the bar itself, so a point where another window covers the bar does
// not count.
bool IsOnTrackingMenuButton(POINT ptScreen)
{
    CExtBarButton* pButton = CExtToolControlBar::g_pTrackingMenuButton;
    CExtToolControlBar* pBar = pButton != NULL ? pButton->GetBar() : NULL;
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL || ::WindowFromPoint(ptScreen) != pBar->m_hWnd)
        return false;
    CPoint pt(ptScreen);
    pBar->ScreenToClient(&pt);
    // HitTest may name no button; GetButton then gives null, which cannot equal pButton here.
    return pBar->GetButton(pBar->HitTest(pt)) == pButton;
}

bool IsBarMenuTracking()
{
    return CExtToolControlBar::g_bMenuTracking;
}

// Drops the pointer alone. The bar's tracking index and the button's pushed look stay until
// SetMenuTrackingButton or CancelAllMenuTracking resets them.
void ForgetTrackingMenuButton()
{
    CExtToolControlBar::g_pTrackingMenuButton = NULL;
}

// The popup menus read the bars' tracking state through these hooks.
struct CInstallMenuHooks
{
    // Runs as the constructor of a global object, so the pointers are set during static
    // initialisation and the program need not call anything.
    CInstallMenuHooks()
    {
        CExtPopupMenuWnd::g_pfnIsBarMenuTracking = IsBarMenuTracking;
        CExtPopupMenuWnd::g_pfnBeforeBarMenuTracking = BeforePopupMenuTracking;
        CExtPopupMenuWnd::g_pfnBroadcastBeforeBarMenuTracking = BroadcastBeforePopupMenuTracking;
        CExtPopupMenuWnd::g_pfnIsOnTrackingMenuButton = IsOnTrackingMenuButton;
        CExtPopupMenuWnd::g_pfnForgetTrackingMenuButton = ForgetTrackingMenuButton;
        CExtControlBar::g_pfnCancelAllBarMenuTracking = CExtToolControlBar::CancelAllMenuTracking;
    }
} g_installMenuHooks;

// The themes make their collector of a tool bar's row backgrounds here.
IExtPaintBarBackgroundParts* NewBarBackgroundParts()
{
    // Made with new and handed out as a bare pointer, so ownership goes to the caller.
    return new CExtControlBar::BarBackgroundParts;
}
// The comma expression stores the hook as a side effect and yields true; the constant exists to
// make the assignment run at start-up.
const bool g_bBarBackgroundPartsHookInstalled = (g_pfnExtPaintNewBarBackgroundParts = NewBarBackgroundParts, true);

CExtPaintManager* PmOfBar(CExtToolControlBar* pBar)
{
    return ExtBarPaintManager(pBar);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Construction

CExtToolControlBar::CExtToolControlBar()
    : m_pRightBtn(NULL), m_nBarFlags(TBF_BARS_LIST), m_ptLastHover(-32767, -32767), m_nLayoutFlags(0),
      m_nMenuTrackingIndex(-1), m_nPressedIndex(-1), m_nHoverIndex(-1), m_nCtrlLock(0), m_bHoverHandled(false),
      m_bHoverUpdating(false)
{
    // The same borders and gripper sizes are the fallback in QueryBarMetrics, so a bar not yet
    // measured agrees with one whose painter supplies no borders.
    m_cxLeftBorder = 1;
    m_cxRightBorder = 1;
    m_cyTopBorder = 0;
    m_cyBottomBorder = 0;
    m_nSideGripperSize = 10;
    m_nTopCaptionSize = 8;
    m_nOptionBits &= (BYTE)~0x01; // the gripper lies across the bar, not as a caption on top
    m_bFixedSize |= 1;
}

CExtToolControlBar::~CExtToolControlBar()
{
    // The buttons go while the bar's members still exist. RemoveAllButtons already forgets a
    // tracked button found in the array; the test after it also covers one that names this bar
    // without being in the array.
    RemoveAllButtons();
    if (g_pTrackingMenuButton != NULL && g_pTrackingMenuButton->GetBar() == this)
        g_pTrackingMenuButton = NULL;
}

// Panel mode is tested first and so wins over menu bar mode.
int CExtToolControlBar::PaintBar_GetKind() const
{
    if (IsPanelMode())
        return PB_PANEL_BAR;
    return IsMenuBarMode() ? PB_MENU_BAR : PB_TOOL_BAR;
}

// Classifies the button whose menu is open. The chevron is tested before the icon, so it is
// reported as the chevron whatever icon it has; an icon object that is empty counts as no icon.
int CExtToolControlBar::PaintBar_GetTrackedButton() const
{
    CExtBarButton* p = GetButton(m_nMenuTrackingIndex);
    if (p == NULL)
        return PB_TRACKED_NONE;
    if (p->IsKindOf(RUNTIME_CLASS(CExtBarContentExpandButton)))
        return PB_TRACKED_EXPAND;
    CExtCmdIcon* pIcon = p->GetIconPtr();
    return pIcon != NULL && !pIcon->IsEmpty() ? PB_TRACKED_ICON : PB_TRACKED_OTHER;
}

// The popup menus know the tracked button's painter as one of the toolkit's own.
static const bool g_bBarOwnerAreaPainterSet =
    (CExtPopupMenuWnd::g_pfnBarOwnerAreaPainter = CExtToolControlBar::PaintTrackedButtonInMenu, true);

// Takes borders and gripper size from the painter, or sets the defaults and returns false when
// there is no painter or it declines. The gripper rectangle is set just for a docked bar that has
// a window.
bool CExtToolControlBar::QueryBarMetrics()
{
    CExtPaintManager* pPM = PmOfBar(this);
    RECT rcBorders = {0, 0, 0, 0};
    int nGripW = 0, nGripH = 0;
    if (pPM == NULL || !pPM->ToolBar_GetBorders(rcBorders, nGripW, nGripH, this)) {
        m_cxLeftBorder = 1;
        m_cxRightBorder = 1;
        m_cyTopBorder = 0;
        m_cyBottomBorder = 0;
        m_nSideGripperSize = 10;
        m_nTopCaptionSize = 8;
        return false;
    }
    // Zeroed before the sizes are copied, so a bar without the gripper style reserves no room and
    // its gripper rectangle comes out empty.
    if ((m_dwStyle & CBRS_GRIPPER) == 0)
        nGripW = nGripH = 0;
    m_cxLeftBorder = rcBorders.left;
    m_cyTopBorder = rcBorders.top;
    m_cxRightBorder = rcBorders.right;
    m_cyBottomBorder = rcBorders.bottom;
    m_nSideGripperSize = nGripW;
    m_nTopCaptionSize = nGripH;
    if (GetSafeHwnd() != NULL && !IsFloating() && GetSafeDockBar() != NULL) {
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        const bool bHorz = IsHorizontalBar();
        // Measured from the window's corner. With a gripper width of 10, a horizontal bar of 200
        // by 26 gets (0, 0, 10, 26); with a gripper height of 8, a vertical bar of 26 by 200 gets
        // (0, 0, 26, 8).
        SetNcGripperRect(bHorz ? CRect(0, 0, nGripW, rcWnd.Height()) : CRect(0, 0, rcWnd.Width(), nGripH));
    }
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Button array

CExtBarButton* CExtToolControlBar::GetButton(int nIndex) const
{
    // An index out of range gives null. Callers rely on this to pass -1, the value for no tracked,
    // hovered or pressed button, without testing it first.
    return (nIndex >= 0 && nIndex < GetButtonsCount()) ? m_arrButtons[nIndex] : NULL;
}

// Compares addresses and does not look inside pButton, so it can also be asked about a button that
// may already be gone.
int CExtToolControlBar::GetButtonIndex(const CExtBarButton* pButton) const
{
    for (int i = 0; i < GetButtonsCount(); ++i)
        if (m_arrButtons[i] == pButton)
            return i;
    return -1;
}

bool CExtToolControlBar::IsChevronAt(int nIndex) const
{
    // The null test matters: on a bar without a chevron, an index out of range would otherwise
    // compare null with null and count as the chevron.
    return m_pRightBtn != NULL && GetButton(nIndex) == m_pRightBtn;
}

// When several buttons share a command, the first in array order is found.
int CExtToolControlBar::CommandToIndex(UINT nCmdID) const
{
    for (int i = 0; i < GetButtonsCount(); ++i)
        if (m_arrButtons[i]->GetCmdID(false) == nCmdID)
            return i;
    return -1;
}

UINT CExtToolControlBar::GetButtonID(int nIndex) const
{
    CExtBarButton* p = GetButton(nIndex);
    return p != NULL ? p->GetCmdID(false) : 0;
}

UINT CExtToolControlBar::GetButtonStyle(int nIndex) const
{
    CExtBarButton* p = GetButton(nIndex);
    return p != NULL ? p->GetStyle() : 0;
}

void CExtToolControlBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    CExtBarButton* p = GetButton(nIndex);
    // An unchanged style causes no repaint. The command update goes through here repeatedly, so
    // without this test the bar would redraw for nothing.
    if (p == NULL || p->GetStyle() == nStyle)
        return;
    p->SetStyle(nStyle);
    InvalidateButton(nIndex);
}

void CExtToolControlBar::GetItemRect(int nIndex, LPRECT pRect) const
{
    if (pRect == NULL)
        return;
    CExtBarButton* p = GetButton(nIndex);
    *pRect = p != NULL ? (RECT)p->Rect() : RECT{0, 0, 0, 0};
}

// For use after a call that may have destroyed the bar or changed its buttons. The window handle
// is tested first, and the array is read just when that window still exists.
bool CExtToolControlBar::IsButtonStillAt(HWND hWndBar, const CExtBarButton* pButton, int nIndex) const
{
    return ::IsWindow(hWndBar) && GetButton(nIndex) == pButton;
}

CWnd* CExtToolControlBar::GetCmdTarget() const
{
    CWnd* p = GetOwner();
    return p != NULL ? p : GetParent();
}

// The factory for ordinary buttons; a derived bar overrides it to supply its own button class. It
// may return null: SetButtons then skips the id and InsertButton fails.
CExtBarButton* CExtToolControlBar::OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle)
{
    return new CExtBarButton(this, nCmdID, nStyle);
}

// Panel bars have no chevron, which is why m_pRightBtn is tested for null wherever it is used.
CExtBarContentExpandButton* CExtToolControlBar::OnCreateBarRightBtn()
{
    if (IsPanelMode())
        return NULL;
    return new CExtBarContentExpandButton(this);
}

// A negative position is the end; the end of a bar with a chevron is before it.
bool CExtToolControlBar::NormalizeInsertPos(int& nPos) const
{
    // With four entries and the chevron at index 3, -1 becomes 4 and then 3, so the new button
    // lands before the chevron. Position 3 stays as it is with the same result, and 5 is refused.
    int nCount = GetButtonsCount();
    if (nPos < 0)
        nPos = nCount;
    if (nPos > nCount)
        return false;
    if (nPos == nCount && m_pRightBtn != NULL && nCount > 0 && m_arrButtons[nCount - 1] == m_pRightBtn)
        --nPos;
    return true;
}

// Pass false for bRecalc while inserting several buttons and ask for the layout once at the end;
// until a layout runs, the new button has no place.
bool CExtToolControlBar::InsertButton(int nPos, UINT nCmdID, bool bRecalc)
{
    if (!NormalizeInsertPos(nPos))
        return false;
    try {
        CExtBarButton* p = OnCreateBarCommandBtn(nCmdID, 0);
        if (p == NULL)
            return false;
        m_arrButtons.InsertAt(nPos, p);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    if (bRecalc)
        RequestFrameLayout();
    return true;
}

// Adds a button made by the caller. On success the bar owns and later deletes it; on false it
// stays with the caller. A button already in the array is refused, since it would otherwise be
// deleted twice.
bool CExtToolControlBar::InsertSpecButton(int nPos, CExtBarButton* pButton, bool bRecalc)
{
    if (pButton == NULL || GetButtonIndex(pButton) >= 0)
        return false;
    if (!NormalizeInsertPos(nPos))
        return false;
    m_arrButtons.InsertAt(nPos, pButton);
    pButton->SetBar(this);
    if (bRecalc)
        RequestFrameLayout();
    return true;
}

// Removes a button together with its descendants in the array. The chevron is refused, because
// m_pRightBtn would go on pointing at it.
bool CExtToolControlBar::RemoveButton(int nPos, bool bRecalc)
{
    CExtBarButton* p = GetButton(nPos);
    if (p == NULL || p == m_pRightBtn)
        return false;
    m_arrButtons.RemoveAt(nPos);
    std::vector<CExtBarButton*> gone{p};
    // Runs backwards so that a removal does not shift entries still to be visited. Removing P from
    // [A, P, c1, c2] leaves [A, c1, c2]; index 2 and then index 1 are taken out, and A stays.
    for (int i = GetButtonsCount() - 1; i >= 0; --i)
        if (p->IsAncestorOf(m_arrButtons[i])) {
            gone.push_back(m_arrButtons[i]);
            m_arrButtons.RemoveAt(i);
        }
    // The chevron's hidden list and the tracking pointer are cleared of these buttons before the
    // deletion, so neither is left naming a deleted object.
    for (CExtBarButton* pGone : gone) {
        if (m_pRightBtn != NULL)
            for (int i = (int)m_pRightBtn->m_arrHidden.GetSize() - 1; i >= 0; --i)
                if (m_pRightBtn->m_arrHidden[i] == pGone)
                    m_pRightBtn->m_arrHidden.RemoveAt(i);
        if (g_pTrackingMenuButton == pGone)
            g_pTrackingMenuButton = NULL;
    }
    // All let their children go before any is deleted: a destructor would
    // otherwise touch a child deleted before it.
    for (CExtBarButton* pGone : gone)
        pGone->ChildButtonRemove(0, -1, false);
    for (CExtBarButton* pGone : gone)
        delete pGone;
    // The removal shifted the later buttons, so stored indices could now name the wrong one.
    m_nPressedIndex = m_nHoverIndex = m_nMenuTrackingIndex = -1;
    if (bRecalc)
        RequestFrameLayout();
    return true;
}

void CExtToolControlBar::RemoveAllButtons()
{
    // An open menu is ended while its button still exists, because cancelling resets that button's
    // style and repaints it.
    if (m_nMenuTrackingIndex >= 0) {
        CancelAllMenuTracking();
        CExtPopupMenuWnd::CancelMenuTracking();
    }
    // The hidden list holds borrowed pointers to buttons of this same array, so it is emptied
    // before they are deleted.
    if (m_pRightBtn != NULL)
        m_pRightBtn->m_arrHidden.RemoveAll();
    for (int i = 0; i < GetButtonsCount(); ++i) {
        if (g_pTrackingMenuButton == m_arrButtons[i])
            g_pTrackingMenuButton = NULL;
        delete m_arrButtons[i];
    }
    m_arrButtons.RemoveAll();
    m_nPressedIndex = m_nHoverIndex = m_nMenuTrackingIndex = -1;
    // The chevron was deleted with the array it stood in; just the pointer is left to reset.
    m_pRightBtn = NULL;
}

// Replaces the whole content. A null or empty id list leaves a bar with no buttons and no chevron,
// and still counts as success. No layout is requested here; that is left to the caller, as
// LoadToolBar does.
bool CExtToolControlBar::SetButtons(const UINT* pIds, int nCount)
{
    RemoveAllButtons();
    if (pIds == NULL || nCount <= 0)
        return true;
    try {
        for (int i = 0; i < nCount; ++i) {
            CExtBarButton* p = OnCreateBarCommandBtn(pIds[i], 0);
            if (p == NULL)
                continue;
            // Inserting at the front reverses the order for right-to-left bars: ids 1, 2, 3 are
            // stored as 3, 2, 1. The chevron is added after the loop and so stays last in both
            // cases.
            if (OnQueryRtlButtonOrder())
                m_arrButtons.InsertAt(0, p);
            else
                m_arrButtons.Add(p);
        }
        m_pRightBtn = OnCreateBarRightBtn();
        if (m_pRightBtn != NULL)
            m_arrButtons.Add(m_pRightBtn);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

bool CExtToolControlBar::LoadToolBar(UINT nIDResource, COLORREF clrTransparent)
{
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(GetSafeHwnd());
    if (lpszProfile == NULL)
        return false;
    UINT* pIds = NULL;
    INT nCount = 0;
    // The manager allocates the id array, and this method must free it. A transparent colour of -1
    // selects RGB(192, 192, 192).
    if (!g_CmdManager->UpdateFromToolBarId(lpszProfile, nIDResource, &pIds, &nCount, true, true,
                                           clrTransparent == (COLORREF)-1 ? RGB(192, 192, 192) : clrTransparent))
        return false;
    // The ids are passed by value into the new buttons, so the array can be freed right after,
    // whether or not SetButtons succeeded.
    bool bOk = SetButtons(pIds, nCount);
    delete[] pIds;
    // New buttons have no places yet: a bar loaded while shown lays them out.
    if (bOk && GetSafeHwnd() != NULL)
        RequestFrameLayout();
    return bOk;
}

// Attaches a child window to a button. The control must already exist, be a direct child of this
// bar and have the button's command as its control id; otherwise nothing changes. A null control
// skips these checks and goes to CtrlSet as it is.
bool CExtToolControlBar::SetButtonCtrl(int nIndex, CWnd* pCtrl, bool bKeepObject)
{
    CExtBarButton* p = GetButton(nIndex);
    if (p == NULL)
        return false;
    if (pCtrl != NULL) {
        if (pCtrl->GetSafeHwnd() == NULL || (pCtrl->GetStyle() & WS_CHILD) == 0 || pCtrl->GetParent() != this
            || (UINT)pCtrl->GetDlgCtrlID() != p->GetCmdID(false))
            return false;
    }
    p->CtrlSet(pCtrl, bKeepObject);
    RequestFrameLayout();
    return true;
}

void CExtToolControlBar::SetButtonAppendMdiWindowsMenu(int nIndex, bool bOn)
{
    if (CExtBarButton* p = GetButton(nIndex))
        p->SetAppendMdiWindowsMenu(bOn);
}

// On an index without a button the menu is not touched, so it remains the caller's whatever
// bAutoDestroy says.
bool CExtToolControlBar::SetButtonMenu(int nIndex, HMENU hMenu, bool bPopup, bool bAutoDestroy, bool bRecalc)
{
    CExtBarButton* p = GetButton(nIndex);
    if (p == NULL)
        return false;
    p->SetMenu(hMenu, bPopup, bAutoDestroy);
    if (bRecalc)
        RequestFrameLayout();
    return true;
}

// Searches from nIndex with wrap-around at both ends: with four buttons, forward from 3 tries 0
// first, and backward from 0 tries 3. It returns nIndex when no other button qualifies and -1 for
// an empty bar. A lone button is returned without asking whether it can be navigated to.
int CExtToolControlBar::GetNextNavigableButton(int nIndex, bool bForward, bool bSkipDisabled) const
{
    int nCount = GetButtonsCount();
    if (nCount == 0)
        return -1;
    if (nCount == 1)
        return 0;
    int n = nIndex;
    // The step limit ends the search when nIndex is -1. The test for arriving back at the start
    // cannot match then, and nCount steps visit each button once.
    for (int nStep = 0; nStep < nCount; ++nStep) {
        n = bForward ? n + 1 : n - 1;
        if (n >= nCount)
            n = 0;
        if (n < 0)
            n = nCount - 1;
        if (n == nIndex)
            return nIndex;
        CExtBarButton* p = m_arrButtons[n];
        if (p->IsNavigable() && (!bSkipDisabled || !p->IsDisabled()))
            return n;
    }
    return nIndex;
}

// Finds the button whose text marks ch with an ampersand. ch must be upper case, since just the
// button's letter is converted. Separators, hidden buttons, the chevron, the MDI document button
// and ids without a registered command are passed over.
int CExtToolControlBar::MnemonicToIndex(TCHAR ch) const
{
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* p = m_arrButtons[i];
        if (p->IsSeparator() || !p->IsVisible() || (p->GetStyle() & TBBS_HIDDEN) != 0 || p == m_pRightBtn
            || p->IsKindOf(RUNTIME_CLASS(CExtBarContentExpandButton)) || p->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton))
            || !CExtCmdManager::IsValidCommandId(p->GetCmdID(false)) || p->GetCmdItem() == NULL)
            continue;
        CString s = p->GetText();
        int nAmp = s.Find(_T('&'));
        // An ampersand at the very end marks no letter: "E&xit" has it at 1 and gives X, while in
        // "Exit&" it is at 4 of length 5 and the button is skipped.
        if (nAmp < 0 || nAmp >= s.GetLength() - 1)
            continue;
        // CharUpper converts a terminated string in place, hence the second, zero element.
        TCHAR sz[2] = {s[nAmp + 1], 0};
        ::CharUpperA(sz);
        if (sz[0] == ch)
            return i;
    }
    return -1;
}

int CExtToolControlBar::NavigateButtons(int, int)
{
    return -1;
}

// Replaces the contents of arr. The result is true even when no button qualifies, so the caller
// has to look at the array's size.
bool CExtToolControlBar::CollectNavigableButtons(CArray<CExtBarButton*, CExtBarButton*>& arr)
{
    arr.RemoveAll();
    for (int i = 0; i < GetButtonsCount(); ++i)
        if (m_arrButtons[i]->IsNavigable())
            arr.Add(m_arrButtons[i]);
    return true;
}

void CExtToolControlBar::RepositionCtrls()
{
    for (int i = 0; i < GetButtonsCount(); ++i)
        m_arrButtons[i]->RepositionCtrl();
}

bool CExtToolControlBar::DeferCtrlPositions(HDWP* pHDWP)
{
    // Nothing while the application is being deactivated or the bar is not
    // with the active window.
    HWND hActive = ::GetActiveWindow();
    MSG msg;
    // PM_NOREMOVE leaves the message queued for its normal handling; a wParam of zero means
    // deactivation.
    if (hActive != NULL && ::PeekMessage(&msg, hActive, WM_ACTIVATEAPP, WM_ACTIVATEAPP, PM_NOREMOVE) && msg.wParam == 0)
        return false;
    if (GetSafeHwnd() == NULL || hActive == NULL
        || !CExtPopupMenuWnd::IsWindowsShareVisibleAncestor(m_hWnd, hActive, true, true, false))
        return false;
    HDWP hOwn = NULL;
    // Without a batch from the caller, one is opened and closed here. The buttons get the address
    // of the handle because DeferWindowPos can return a different one, and later calls must use
    // that. The 64 is an initial size, not a limit.
    if (pHDWP == NULL) {
        hOwn = ::BeginDeferWindowPos(64);
        pHDWP = &hOwn;
    }
    for (int i = 0; i < GetButtonsCount(); ++i)
        m_arrButtons[i]->OnDeferCtrlPos(pHDWP);
    // hOwn is null when the caller supplied the batch; the caller then has to end it.
    if (hOwn != NULL)
        ::EndDeferWindowPos(hOwn);
    CExtPaintManager::PumpPaintMessagesAll(true, true, true);
    return true;
}

void CExtToolControlBar::NotifyButtons()
{
    for (int i = 0; i < GetButtonsCount(); ++i)
        m_arrButtons[i]->OnBarNotify();
}

void CExtToolControlBar::RedrawBar()
{
    if (GetSafeHwnd() == NULL)
        return;
    // UpdateWindow paints at once instead of waiting for the message queue to run empty.
    Invalidate(TRUE);
    UpdateWindow();
}

// Prefers the painter's tool bar font and falls back to its general one, turned by 270 degrees for
// vertical bars. The CFont comes from FromHandle and may be a temporary MFC object, so use it at
// once and do not store it.
CFont* CExtToolControlBar::GetBarFont(bool bVertical, bool bQuery)
{
    if (!bQuery)
        return NULL;
    CExtPaintManager* pPM = PmOfBar(this);
    if (pPM == NULL)
        return NULL;
    HFONT hFont = pPM->ToolBar_GetFont(!bVertical, this);
    if (hFont == NULL)
        hFont = pPM->GetFont(bVertical ? CExtPaintManager::FONT_NORMAL_270 : CExtPaintManager::FONT_NORMAL);
    return hFont != NULL ? CFont::FromHandle(hFont) : NULL;
}

/////////////////////////////////////////////////////////////////////////////
// Menu tracking state

void CExtToolControlBar::SetMenuTrackingButton(int nIndex)
{
    if (GetSafeHwnd() == NULL || nIndex == m_nMenuTrackingIndex)
        return;
    // A bar shows at most one tracked button, so the previous one loses its pushed look before the
    // next is chosen.
    if (CExtBarButton* pOld = GetButton(m_nMenuTrackingIndex)) {
        pOld->ModifyStyle(0, TBBS_CHECKED | TBBS_PRESSED | TBBS_INDETERMINATE);
        pOld->ClearPushed();
        InvalidateButton(m_nMenuTrackingIndex);
    }
    // Reset before the new index is examined, so -1 or an index without a button ends with nothing
    // tracked.
    m_nMenuTrackingIndex = -1;
    if (nIndex < 0)
        return;
    CExtBarButton* p = GetButton(nIndex);
    if (p == NULL)
        return;
    m_nMenuTrackingIndex = nIndex;
    p->ModifyStyle(TBBS_PRESSED, TBBS_CHECKED | TBBS_INDETERMINATE);
    p->SetPushed(true);
    InvalidateButton(nIndex);
}

// Ends tracking on the live bars and asks the top popup menu to close. g_pTrackingMenuButton is
// left alone; callers that are done with it reset it themselves.
void CExtToolControlBar::CancelAllMenuTracking()
{
    g_bMenuTracking = false;
    for (int i = 0; i < CExtControlBar::g_arrLiveBars.GetSize(); ++i) {
        CExtControlBar* p = CExtControlBar::g_arrLiveBars[i];
        // The permanent map must still tie the handle to this very object. MFC keeps that map per
        // thread, so bars of other threads are passed over too.
        if (p == NULL || p->GetSafeHwnd() == NULL || CWnd::FromHandlePermanent(p->m_hWnd) != p)
            continue;
        CExtToolControlBar* pBar = DYNAMIC_DOWNCAST(CExtToolControlBar, p);
        if (pBar != NULL)
            pBar->SetMenuTrackingButton(-1);
    }
    CExtPopupMenuWnd* pTop = g_PopupMenuSite.GetTopMenu();
    // Posted rather than sent, so the menu closes from its message loop after the present call has
    // returned. A menu already closing is not asked again.
    if (pTop != NULL && !g_PopupMenuSite.IsClosing() && pTop->GetSafeHwnd() != NULL)
        pTop->PostMessage(WM_CANCELMODE);
    CWnd::CancelToolTips();
}

// Draws the tracked button inside the popup window, so button and menu look joined. The cookie is
// the bar passed to TrackPopupMenu. A false result means that nothing was drawn.
bool CExtToolControlBar::PaintTrackedButtonInMenu(LPARAM lCookie, CDC& dc, const CExtPopupBaseWnd& popup,
                                                  const RECT& rcOwner, int)
{
    CExtToolControlBar* pBar = (CExtToolControlBar*)lCookie;
    g_bMenuTracking = true;
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL || ::IsRectEmpty(&rcOwner))
        return false;
    CExtBarButton* p = pBar->GetButton(pBar->m_nMenuTrackingIndex);
    if (p == NULL)
        return false;
    // Over a themed background the menu's border paints the chevron's tail.
    if (p == pBar->m_pRightBtn && !pBar->IsMenuBarMode() && pBar->IsThemedChevronBackground() && !pBar->IsStandalone()
        && CExtPaintManager::GetDisplayBitsPerPixel() > 8)
        return false;
    // The button is drawn in its plain form: check, press and hover bits are taken away for this
    // one paint and put back below. The animation is locked meanwhile, so that the temporary
    // change does not disturb it. Keep an early return out of this stretch, or the button would
    // stay altered.
    UINT nStyle = p->GetStyle();
    bool bHover = p->IsHover();
    p->LockAnimation();
    p->m_nFlagsA &= (BYTE)~CExtBarButton::FA_HOVER;
    p->m_nStyle = nStyle & ~(UINT)(TBBS_CHECKED | TBBS_PRESSED | TBBS_CHECKBOX);
    CRect rcBar, rcPopup;
    pBar->GetClientRect(&rcBar);
    pBar->ClientToScreen(&rcBar);
    popup.GetClientRect(&rcPopup);
    popup.ClientToScreen(&rcPopup);
    // Shifts the origin so that the button can paint with its own bar coordinates. With the bar's
    // client area at x 100 and the popup's at 140 the shift is -40; a button at 50 is drawn at 10,
    // which is the same screen position, 150.
    CPoint ptOld = dc.OffsetViewportOrg(rcBar.left - rcPopup.left, rcBar.top - rcPopup.top);
    if (CExtPaintManager* pPM = PmOfBar(pBar)) {
        // The old value is saved and put back, so a nested paint does not lose the outer one's
        // object.
        CObject* pOldPainted = g_pExtObjectPaintedIntoMenu;
        g_pExtObjectPaintedIntoMenu = p;
        dc.FillSolidRect(&p->m_rc, pPM->GetColor(COLOR_3DFACE, pBar));
        pPM->PaintToolBarBkgndGradient(dc, p);
        p->Paint(dc);
        g_pExtObjectPaintedIntoMenu = pOldPainted;
    }
    dc.SetViewportOrg(ptOld);
    p->m_nStyle = nStyle;
    if (bHover)
        p->m_nFlagsA |= CExtBarButton::FA_HOVER;
    p->UnlockAnimation();
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Command UI

void CExtToolControlBar::CExtToolControlBarCmdUI::Enable(BOOL bOn)
{
    // Tells MFC's command update that a handler has decided, so it does not disable the command
    // for lack of one. It is set before the early return and so holds for the chevron as well.
    m_bEnableChanged = TRUE;
    CExtToolControlBar* pBar = (CExtToolControlBar*)m_pOther;
    CExtBarButton* p = pBar->GetButton((int)m_nIndex);
    if (p == NULL || pBar->IsChevronAt((int)m_nIndex))
        return;
    UINT nStyle = p->GetStyle();
    nStyle = bOn ? (nStyle & ~(UINT)TBBS_DISABLED) : (nStyle | TBBS_DISABLED);
    pBar->SetButtonStyle((int)m_nIndex, nStyle);
}

// Replaces the check state and keeps the other style bits, such as disabled. 1 checks, 2 gives the
// indeterminate state and other values clear both; TBBS_CHECKBOX is set in each case, so the
// button counts as a check button even when unchecked.
void CExtToolControlBar::CExtToolControlBarCmdUI::SetCheck(int nCheck)
{
    CExtToolControlBar* pBar = (CExtToolControlBar*)m_pOther;
    CExtBarButton* p = pBar->GetButton((int)m_nIndex);
    if (p == NULL || pBar->IsChevronAt((int)m_nIndex))
        return;
    UINT nStyle = (p->GetStyle() & ~(UINT)(TBBS_CHECKED | TBBS_INDETERMINATE)) | TBBS_CHECKBOX;
    if (nCheck == 1)
        nStyle |= TBBS_CHECKED;
    else if (nCheck == 2)
        nStyle |= TBBS_INDETERMINATE;
    pBar->SetButtonStyle((int)m_nIndex, nStyle);
}

void CExtToolControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CWnd* pTargetWnd = pTarget;
    // A standalone bar looks up its own command target and ignores an update that comes from a
    // frame when the bar has no parent frame. A bar in a frame lets the base class run first and
    // then uses the target it was given.
    if (IsStandalone()) {
        if (pTarget != NULL && pTarget->IsFrameWnd() && GetParentFrame() == NULL)
            return;
        pTargetWnd = GetCmdTarget();
    } else {
        CExtControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
        if (GetDraggingBar() != NULL || pTargetWnd == NULL)
            return;
    }
    // Hidden bars are passed over to save the work unless m_bUpdateCmdUiWhenHidden asks for it.
    if (pTargetWnd == NULL || ((GetStyle() & WS_VISIBLE) == 0 && !m_bUpdateCmdUiWhenHidden))
        return;
    for (int i = 0; i < GetButtonsCount(); ++i)
        m_arrButtons[i]->OnUpdateCmdUI(pTargetWnd, bDisableIfNoHndler != FALSE, i);
    UpdateDialogControls(pTargetWnd, bDisableIfNoHndler); // the controls the bar hosts
}

// Updates one button outside the regular pass. For a frame, m_bAutoMenuEnable decides whether a
// command without a handler is disabled; with another kind of target it is disabled.
void CExtToolControlBar::UpdateButtonCmdUI(int nIndex)
{
    CExtBarButton* p = GetButton(nIndex);
    if (p == NULL)
        return;
    CWnd* pTarget = GetCmdTarget();
    bool bDisable = true;
    if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pTarget))
        bDisable = pFrame->m_bAutoMenuEnable != FALSE;
    p->OnUpdateCmdUI(pTarget, bDisable, nIndex);
}

/////////////////////////////////////////////////////////////////////////////
// Painting

void CExtToolControlBar::PaintSeparatorAt(CDC& dc, int nIndex, const CRect& rcClient, bool bHorzBar)
{
    CExtBarButton* p = m_arrButtons[nIndex];
    CExtPaintManager* pPM = PmOfBar(this);
    if (pPM == NULL)
        return;
    bool bAlt = IsAltLayoutMode();
    bool bHorz = bHorzBar || !bAlt;
    CRect rc = p->Rect();
    // A separator that ends a row is not drawn in its own place but as a line across the bar, in
    // the gap between two rows.
    if (p->IsWrap(GetLayoutKind())) {
        // On a vertical bar outside the alternative layout the rectangle moves up by its height:
        // one from 100 to 108 becomes 92 to 100, so the gap strip below starts at 100, the
        // separator's own top.
        if (!bHorzBar && !bAlt)
            rc.OffsetRect(0, -rc.Height());
        int nGap = ExtBarRowGap(this);
        if (nGap == 0)
            return;
        if (bHorz)
            rc = CRect(rcClient.left, rc.bottom, rcClient.right, rc.bottom + nGap);
        else
            rc = CRect(rc.left - nGap, rcClient.top, rc.left, rcClient.bottom);
        // The line runs across the direction of an ordinary separator. From here on true means an
        // upright line, shortened by 2 at top and bottom, and false a lying one, shortened at left
        // and right.
        bHorz = !bHorz;
        // In the alternative layout the line would run into the chevron, so it stops 3 pixels
        // before it.
        if (bAlt && m_pRightBtn != NULL && m_pRightBtn->IsVisible()) {
            if (bHorz)
                rc.bottom = min(rc.bottom, m_pRightBtn->Rect().top - 3);
            else
                rc.right = min(rc.right, m_pRightBtn->Rect().left - 3);
        }
    }
    if (bHorz)
        rc.DeflateRect(0, 2);
    else
        rc.DeflateRect(2, 0);
    pPM->PaintSeparator(dc, rc, bHorz, true, this);
}

void CExtToolControlBar::DoPaint(CDC* pDC)
{
    if (pDC == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // Hosted controls paint themselves; taking their areas out first keeps the bar from drawing
    // over them.
    CExtPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
    CExtMemoryDC dc(pDC, &rcClient, CExtMemoryDC::MDCOPT_DEFAULT);
    PaintBarBackground(dc);
    CExtPaintManager* pPM = PmOfBar(this);
    if (pPM == NULL)
        return;
    // Panels count as horizontal here, for the font as well as for the separators.
    bool bHorzBar = IsHorizontalBar() || IsPanelMode();
    CFont* pFont = GetBarFont(!bHorzBar);
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* p = m_arrButtons[i];
        if (!p->IsVisible() || !IsEligible(i) || !dc.RectVisible(&p->m_rc))
            continue;
        if (p->IsSeparator())
            PaintSeparatorAt(dc, i, rcClient, bHorzBar);
        else
            p->Paint(dc);
    }
    // The old font goes back in before the memory DC is destroyed, since a font must not remain
    // selected there.
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
    pPM->OnPaintPassDone(this);
}

void CExtToolControlBar::PaintBarBackground(CDC& dc)
{
    DoEraseBkgnd(&dc);
    CExtPaintManager* pPM = PmOfBar(this);
    if (pPM == NULL)
        return;
    dc.SetTextColor(pPM->GetColor(1015, this));
    dc.SetBkMode(TRANSPARENT);
    // The walk that Collect uses for hosted windows, here with a DC and no list, so both get the
    // same row rectangles.
    CollectRowBackgroundParts(NULL, &dc);
}

// Works out one background rectangle per row of buttons and records it in pParts, paints it to
// pDC, or both. False means that the theme wants no row backgrounds, and then nothing has been
// recorded.
bool CExtToolControlBar::CollectRowBackgroundParts(CExtControlBar::BarBackgroundParts* pParts, CDC* pDC)
{
    CExtPaintManager* pPM = PmOfBar(this);
    if (pPM == NULL || !pPM->IsToolBarRowBkgndNeeded(this))
        return false;
    CRect rcClient;
    GetClientRect(&rcClient);
    // Starts with no height at the client's top and grows with the buttons; a row that gained none
    // is dropped by the empty test in addRow.
    CRect rcRow(rcClient.left, rcClient.top, rcClient.right, rcClient.top);
    auto addRow = [&](int nIndex) {
        if (rcRow.IsRectEmpty())
            return;
        if (pParts != NULL) {
            pParts->m_arrRects.Add(rcRow);
            pParts->m_arrPartIndices.Add(nIndex);
        }
        if (pDC != NULL)
            pPM->PaintDockerBkgnd(*pDC, this, nIndex, rcRow);
    };
    int nKind = GetLayoutKind();
    // Rows are split just for bars aligned to the top or bottom; otherwise the whole bar makes a
    // single row.
    bool bHorzStyle = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* p = m_arrButtons[i];
        if (!p->IsVisible() || !IsEligible(i))
            continue;
        // A row reaches up to where the one before ended (the first: the
        // client's top), so that the rows' backgrounds leave no band between.
        if (!p->IsSeparator()) {
            // Separators do not add to a row's height, though one that wraps still ends the row
            // below.
            rcRow.top = min(rcRow.top, p->m_rc.top);
            rcRow.bottom = max(rcRow.bottom, p->m_rc.bottom);
        }
        if (p->IsWrap(nKind) && bHorzStyle) {
            addRow(i);
            // With a client width of 200, buttons from 2 to 24 and a wrap at index 3, the first
            // row is (0, 0, 200, 24) with part index 3. The next starts at 25; if its buttons lie
            // from 30 to 52 it becomes (0, 25, 200, 52).
            rcRow = CRect(rcClient.left, rcRow.bottom + 1, rcClient.right, rcRow.bottom + 1);
        }
    }
    // The last row has no wrap button to name it, so it gets the button count as its part index.
    addRow(GetButtonsCount());
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// The row backgrounds behind a window hosted in a floating bar

CExtControlBar::BarBackgroundParts::BarBackgroundParts() : m_pBar(NULL), m_pFrame(NULL), m_hWnd(NULL) {}

CExtControlBar::BarBackgroundParts::~BarBackgroundParts()
{
    Reset();
}

// The window, bar and frame are borrowed, so forgetting them destroys nothing.
void CExtControlBar::BarBackgroundParts::Reset()
{
    m_arrRects.RemoveAll();
    m_arrPartIndices.RemoveAll();
    m_pBar = NULL;
    m_pFrame = NULL;
    m_hWnd = NULL;
}

// Climbs from hWnd through its parents to the tool bar that hosts it and collects that bar's rows
// in the bar's client coordinates. It works inside a floating mini frame alone. After a false
// result the list is empty, so the conversions and Paint then do nothing.
bool CExtControlBar::BarBackgroundParts::Collect(HWND hWnd)
{
    Reset();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return false;
    m_hWnd = hWnd;
    for (HWND h = hWnd; h != NULL; h = ::GetParent(h)) {
        // Until the frame is known the climb stops at the first window that is not a child; after
        // that it stops at the frame itself.
        if (m_pFrame != NULL ? h == m_pFrame->GetSafeHwnd() : (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) == 0)
            return false;
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        // Windows without a permanent MFC object are stepped over, and the climb goes on with
        // their parent.
        if (pWnd == NULL)
            continue;
        if (m_pFrame == NULL) {
            CWnd* pFrame = pWnd->GetParentFrame();
            if (pFrame == NULL || !pFrame->IsKindOf(RUNTIME_CLASS(CExtMiniDockFrameWnd)))
                return false;
            m_pFrame = static_cast<CExtMiniDockFrameWnd*>(pFrame);
        }
        if (pWnd->IsKindOf(RUNTIME_CLASS(CExtToolControlBar))) {
            // The bar itself is not a window hosted in a bar, so asking for it fails.
            if (h == hWnd)
                return false;
            m_pBar = static_cast<CExtToolControlBar*>(pWnd);
            return m_pBar->CollectRowBackgroundParts(this, NULL);
        }
    }
    return false;
}

// The screen position of the bar's client origin, while the window and the
// bar live (false when either is gone).
static bool BarClientOriginOnScreen(HWND hWnd, const CExtToolControlBar* pBar, POINT& pt)
{
    if (hWnd == NULL || !::IsWindow(hWnd) || pBar == NULL || !::IsWindow(pBar->GetSafeHwnd()))
        return false;
    pt = POINT{0, 0};
    ::ClientToScreen(pBar->GetSafeHwnd(), &pt);
    return true;
}

// Moves the rectangles from the bar's client area to that of the hosted window. With the bar's
// origin at screen x 100 and the window's at 130, they shift by -30. They change in place, so
// convert once per Collect, with this method or ToWindowCoords but not both.
void CExtControlBar::BarBackgroundParts::ToClientCoords()
{
    POINT pt;
    if (!BarClientOriginOnScreen(m_hWnd, m_pBar, pt))
        return;
    ::ScreenToClient(m_hWnd, &pt);
    for (INT_PTR i = 0; i < m_arrRects.GetSize(); ++i)
        ::OffsetRect(&m_arrRects[i], pt.x, pt.y);
}

// As ToClientCoords, but measured from the window's outer corner, which is what drawing into a
// window DC with its borders needs.
void CExtControlBar::BarBackgroundParts::ToWindowCoords()
{
    POINT pt;
    if (!BarClientOriginOnScreen(m_hWnd, m_pBar, pt))
        return;
    RECT rcWnd;
    ::GetWindowRect(m_hWnd, &rcWnd);
    for (INT_PTR i = 0; i < m_arrRects.GetSize(); ++i)
        ::OffsetRect(&m_arrRects[i], pt.x - rcWnd.left, pt.y - rcWnd.top);
}

// The rectangles must already be in the DC's coordinates. The part index stored with each row is
// passed on, so the painter receives the same row number as when the bar paints itself.
void CExtControlBar::BarBackgroundParts::Paint(CDC* pDC)
{
    CExtPaintManager* pPM = m_pBar != NULL ? PmOfBar(m_pBar) : NULL;
    if (pDC == NULL || pDC->GetSafeHdc() == NULL || pPM == NULL)
        return;
    for (INT_PTR i = 0; i < m_arrRects.GetSize(); ++i)
        if (pDC->RectVisible(&m_arrRects[i]))
            pPM->PaintDockerBkgnd(*pDC, m_pBar, (LPARAM)m_arrPartIndices[i], m_arrRects[i]);
}

/////////////////////////////////////////////////////////////////////////////
// The chevron

CExtBarContentExpandButton::CExtBarContentExpandButton(CExtToolControlBar* pBar)
    : CExtBarButton(pBar, 0, 0), m_nChevronFlags(0)
{
    // The base was built with id 0, so the real id is filled in afterwards and the separator bit
    // cleared; otherwise the bar could treat the chevron as a separator.
    m_nCmdID = m_nEffectiveCmdID = CMD_ID;
    m_nStyle &= ~(UINT)TBBS_SEPARATOR;
    EnableAnimation(false);
}

CExtBarContentExpandButton::~CExtBarContentExpandButton()
{
    // Drops the pointers alone: the hidden buttons still belong to the bar's array.
    m_arrHidden.RemoveAll();
}

// The painter may set the size. Failing that, the chevron is 11 thick along the bar and takes the
// other measure from sizePreCalc: a horizontal row of height 24 gives 11 by 24, a vertical one of
// width 24 gives 24 by 11.
CSize CExtBarContentExpandButton::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    CExtPaintManager* pPM = m_pBar != NULL ? PmOfBar(m_pBar) : NULL;
    SIZE sz = {0, 0};
    if (pPM != NULL && pPM->ToolBar_GetContentExpandButtonSize(sz, sizePreCalc, m_rc, bHorz, this))
        m_size = sz;
    else
        m_size = bHorz ? CSize(11, sizePreCalc.cy) : CSize(sizePreCalc.cx, 11);
    (void)dc;
    return m_size;
}

UINT CExtBarContentExpandButton::GetTrackPopupFlags() const
{
    UINT n = CExtBarButton::GetTrackPopupFlags();
    if (m_pBar != NULL && m_pBar->IsChevronMenuDetailed())
        n |= CExtPopupMenuWnd::TPMX_PALETTE;
    // The combine bits from the base are cleared first, so the painter's answer replaces them
    // instead of mixing with them.
    n &= ~(UINT)CExtPopupMenuWnd::TPMX_COMBINE_MASK;
    CExtPaintManager* pPM = m_pBar != NULL ? PmOfBar(m_pBar) : NULL;
    if (pPM != NULL && pPM->IsExpandMenuCombinable())
        n |= CExtPopupMenuWnd::TPMX_COMBINE_DEFAULT;
    return n;
}

void CExtBarContentExpandButton::PaintCompound(CDC& dc, bool bParentChain, bool bChildren, bool)
{
    if (!IsVisibleInDC(dc) || m_pBar == NULL || PaintAnimationStep(&dc))
        return;
    if (bParentChain)
        PaintParentChain(dc);
    if (m_rc.IsRectEmpty())
        return;
    CExtPaintManager* pPM = PmOfBar(m_pBar);
    if (pPM == NULL)
        return;
    // The chevron has something to offer when the bars list is on or buttons are hidden. Otherwise
    // it is drawn as disabled, without push or hover, matching TrackButtonMenu, which then refuses
    // to open.
    bool bContent = (m_pBar->m_nBarFlags & CExtToolControlBar::TBF_BARS_LIST) != 0 || m_arrHidden.GetSize() > 0;
    bool bEnabled = !IsDisabled();
    bool bPushed = IsPressed() && bEnabled && bContent;
    bool bHover = IsHover() && bEnabled && bContent && !CExtToolControlBar::g_bMenuTracking
                  && !CExtPopupMenuWnd::IsMenuTracking();
    pPM->PaintToolBarExpandButton(dc, m_rc, IsHorizontalAppearance(), m_arrHidden.GetSize() == 0, bEnabled && bContent,
                                  bPushed, bHover, this, 0, !bHover && !bPushed);
    if (bChildren)
        PaintChildren(dc, false);
}

void CExtBarContentExpandButton::OnHover(CPoint point, bool bEnter, bool* pbHandled)
{
    // Reset before the inert test, so the caller gets a definite answer even when the hover is
    // ignored.
    if (pbHandled != NULL)
        *pbHandled = false;
    if (!IsOnInertBar())
        CExtBarButton::OnHover(point, bEnter, pbHandled);
}

void CExtBarContentExpandButton::OnClick(CPoint point, bool bDown)
{
    // The menu opens on the press; the release does nothing here.
    if (!bDown || m_pBar == NULL || IsOnInertBar())
        return;
    CExtToolControlBar::g_bMenuExpandedMode = false;
    // A second press closes the chevron's menu while it is open (the pointer
    // may still name the chevron after its menu closed otherwise).
    if (CExtToolControlBar::g_pTrackingMenuButton == this && CExtPopupMenuWnd::IsMenuTracking()) {
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtToolControlBar::g_pTrackingMenuButton = NULL;
        return;
    }
    TrackButtonMenu(point.x, point.y, false, false);
}

// Builds and shows the menu of hidden buttons plus the list of bars. The position arguments are
// ignored, as the menu opens from the button's rectangle. The result is -1 on each path, so it
// does not tell whether a menu opened.
UINT CExtBarContentExpandButton::TrackButtonMenu(int, int, bool bSelectAny, bool bKeyboard)
{
    CExtToolControlBar* pBar = m_pBar;
    int nIndex = IndexIfMenuMayOpen();
    if (nIndex < 0)
        return (UINT)-1;
    bool bBarsList = (pBar->m_nBarFlags & CExtToolControlBar::TBF_BARS_LIST) != 0;
    if (!bBarsList && m_arrHidden.GetSize() == 0)
        return (UINT)-1;
    PrepareMenuTracking();
    CExtPopupMenuWnd* pPopup = CreatePopupMenuObject();
    if (pPopup == NULL)
        return (UINT)-1;
    CWnd* pTarget = GetCmdTargetWnd();
    // The popup belongs to this method until TrackPopupMenu is called, so the early exits delete
    // it. After that call it is not touched again.
    if (!pPopup->CreatePopupMenu(pTarget != NULL ? pTarget->m_hWnd : NULL)) {
        delete pPopup;
        return (UINT)-1;
    }
    DWORD dwFlags = GetTrackPopupFlags() | 0x800;
    pPopup->SetTrackFlags(dwFlags);
    CExtControlBar::POPUP_MENU_EVENT_DATA ev(12, pPopup, pBar, CPoint(-1, -1), 161, this);
    // The target hears of the menu twice, before and after it is filled. Handling the first call
    // suppresses the standard items, but the second still comes, so the target can add its own.
    if (!ev.NotifyTarget(false)) {
        for (int i = 0; i < m_arrHidden.GetSize(); ++i) {
            CExtBarButton* p = m_arrHidden[i];
            // A separator at the head of the hidden buttons would have nothing above it to divide.
            if (i == 0 && p->IsSeparator())
                continue;
            p->PutToPopupMenu(pPopup);
        }
        // Done before the bars list is added, so the separator and the column break of that entry
        // survive.
        if ((dwFlags & CExtPopupMenuWnd::TPMX_PALETTE) != 0) {
            pPopup->ItemRemoveAllSeparators();
            pPopup->AdjustPaletteColumnBreaks(true);
        }
        const bool bInFrame = !pBar->IsStandalone();
        if (bInFrame && bBarsList && pPopup->ItemGetCount() > 0)
            pPopup->ItemInsert(0);
        CFrameWnd* pFrame = pBar->GetDockSiteFrame();
        if (bInFrame && bBarsList && pFrame != NULL) {
            CString sText;
            if (!g_ResourceManager->LoadResourceString(sText, 30009))
                sText = _T("&Show/hide panels");
            CExtControlBar::POPUP_MENU_EVENT_DATA ev13(13, pPopup, pBar, CPoint(-1, -1), 161, this);
            if (!ev13.NotifyTarget(false) && pPopup->ItemInsert((UINT)-1, -1, sText)) {
                // The bars list takes a row of its own, with no icon area, in the palette.
                int nItem = pPopup->ItemGetCount() - 1;
                pPopup->ItemSetColumnBreak(nItem, true);
                pPopup->ItemSetNoLeftArea(nItem, true);
                pPopup->ItemGetInfo(nItem).m_nStateFlags |= CExtPopupMenuWnd::MENUITEMDATA::SF_APPEARANCE_8;
                CExtPopupMenuWnd* pSub = pPopup->ItemGetPopup(nItem);
                // If the list cannot be built the entry is taken out again, so the menu does not
                // end in an empty submenu.
                if (pSub == NULL || !CExtControlBar::BuildBarsPopupMenu(pFrame, pSub, 14, pBar, 161, this))
                    pPopup->ItemRemove(nItem);
            }
            ev13.NotifyTarget(true);
        }
    }
    ev.NotifyTarget(true);
    // The handlers may have left the menu empty, and an empty menu is not shown.
    if (pPopup->ItemGetCount() == 0) {
        delete pPopup;
        return (UINT)-1;
    }
    CRect rc = Rect();
    pBar->ClientToScreen(&rc);
    if (bSelectAny)
        dwFlags |= 0x40;
    if (CExtToolControlBar::g_bMenuExpandedMode)
        dwFlags |= 0x100;
    if (bKeyboard)
        dwFlags |= 0x8000;
    // Set before the menu starts, because PaintTrackedButtonInMenu finds the button to draw
    // through the bar's tracking index.
    pBar->SetMenuTrackingButton(nIndex);
    pPopup->m_hWndCmdReceiver = pBar->m_hWnd;
    if (IsSeparatedDropDown())
        m_nFlagsB |= FB_ON_DD;
    CExtToolControlBar::g_pTrackingMenuButton = this;
    if (pPopup->TrackPopupMenu(dwFlags, rc.left, rc.bottom, &rc, pBar, CExtToolControlBar::PaintTrackedButtonInMenu,
                               NULL, true)) {
        // The state is set once more because BeforePopupMenuTracking, installed for the popup
        // code, clears the flag and the index; without this the chevron would not count as tracked
        // while its menu is open.
        CExtToolControlBar::g_bMenuTracking = true;
        CExtToolControlBar::g_pTrackingMenuButton = this; // as for the other buttons
        pBar->SetMenuTrackingButton(nIndex);
    } else {
        // CancelAllMenuTracking leaves this pointer alone, so a failed start has to reset it here.
        CExtToolControlBar::g_pTrackingMenuButton = NULL;
        CExtToolControlBar::CancelAllMenuTracking();
    }
    return (UINT)-1;
}

// Fills in the tool tip for the whole button whatever the point is. The id returned matches uId,
// and -1 answers a null structure.
INT_PTR CExtBarContentExpandButton::OnToolHitTest(CPoint, TOOLINFO* pTI)
{
    if (pTI == NULL)
        return -1;
    CString s;
    if (!g_ResourceManager->LoadResourceString(s, IDS_EXT_TOOLBAR_OPTIONS))
        s = _T("More buttons");
    pTI->rect = m_rc;
    pTI->uId = 0xE001;
    pTI->hwnd = m_pBar != NULL ? m_pBar->GetSafeHwnd() : NULL;
    // MFC releases the tip text with free, so it must come from calloc or malloc and not from new.
    // The extra element holds the terminator.
    LPTSTR p = (LPTSTR)calloc(s.GetLength() + 1, sizeof(TCHAR));
    if (p != NULL)
        lstrcpy(p, s);
    // If the allocation failed, the tip control is told to ask for the text later, and MFC does
    // not free that marker.
    pTI->lpszText = p != NULL ? p : LPSTR_TEXTCALLBACK;
    return 0xE001;
}
