// The control bar: creation, the process-wide bar list, state queries, focus,
// keyboard routing, idle updates, showing and hiding, caption flashing and
// the frame and dialog operations over all bars.
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/core/ExtGlobalOrder.h"
#include "toolkit/core/ExtThreadState.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/bars/ExtControlBarResource.h"
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtPlacement.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/menus/ExtPopupMenuTearOffHooks.h"
#include "toolkit/paint/ExtPaintManager.h"

/////////////////////////////////////////////////////////////////////////////
// Shared helpers

namespace ExtBarImpl {

// Compares names up the chain of base classes, so an object of a derived class matches too. This
// needs no access to the declaration of the class asked for.
bool IsKindOfName(const CObject* pObject, LPCSTR lpszClass)
{
    if (pObject == NULL)
        return false;
    for (CRuntimeClass* pClass = pObject->GetRuntimeClass(); pClass != NULL; pClass = pClass->m_pBaseClass)
        if (pClass->m_lpszClassName != NULL && strcmp(pClass->m_lpszClassName, lpszClass) == 0)
            return true;
    return false;
}

bool IsMenuTracking()
{
    return CExtPopupMenuWnd::IsMenuTracking();
}

void PumpPendingMessages(bool bIdle)
{
    CExtPopupMenuWnd::PumpPendingMessages(bIdle);
}

bool WindowsShareVisibleAncestor(HWND hWnd, HWND hWndOther, bool bEnabled, bool bVisible, bool bFailWhileMenu)
{
    return CExtPopupMenuWnd::IsWindowsShareVisibleAncestor(hWnd, hWndOther, bEnabled, bVisible, bFailWhileMenu);
}

// Returns the frame that a mini frame belongs to: its parent frame, or else its owner. Other
// frames come back unchanged, as does a mini frame with nothing above it, so the result is NULL
// only for NULL.
CFrameWnd* SkipMiniFrame(CFrameWnd* pFrame)
{
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))) {
        CWnd* pAbove = pFrame->GetParentFrame();
        if (pAbove == NULL) {
            CWnd* pOwner = pFrame->GetOwner();
            // The owner may be a window of another kind, and the cast below is valid only for a
            // frame.
            if (pOwner != NULL && pOwner->IsFrameWnd())
                pAbove = pOwner;
        }
        if (pAbove != NULL)
            return static_cast<CFrameWnd*>(pAbove);
    }
    return pFrame;
}

// Passes over docking mini frames only; a mini frame of another kind is returned as it is, unlike
// in SkipMiniFrame.
CFrameWnd* SkipMiniDockFrame(CFrameWnd* pFrame)
{
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        return SkipMiniFrame(pFrame);
    return pFrame;
}

// Cuts a strip for one bar off the rectangle that the parent still has to give away, so the bars
// get their places in the order of the calls. In a rectangle of 800 x 600, a top bar 25 high gets
// 0 to 25 and the rest starts at 25; a bottom bar 20 high then gets 580 to 600.
CRect TakeLayoutStrip(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, DWORD dwStyle, CSize size, bool bRTL)
{
    CRect rect(lpLayout->rect);
    if ((dwStyle & CBRS_ORIENT_HORZ) != 0) {
        // Heights add up because horizontal bars lie above one another; for the width the widest
        // bar counts. The vertical case below swaps the two.
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = max(lpLayout->sizeTotal.cx, size.cx);
        if ((dwStyle & CBRS_ALIGN_TOP) != 0) {
            lpLayout->rect.top += size.cy;
        } else {
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    } else {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = max(lpLayout->sizeTotal.cy, size.cy);
        // The comparison swaps the sides in a right-to-left layout: a left bar then takes its
        // strip from the right edge, and a right bar from the left edge.
        if (((dwStyle & CBRS_ALIGN_LEFT) != 0) != bRTL) {
            lpLayout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    // The bar keeps the size it asked for, even where the strip has more room.
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    // Without a handle the call just measures: the remaining rectangle shrinks but no window
    // moves. The returned handle must replace the old one, since DeferWindowPos may return a
    // different one, or NULL when it fails.
    if (lpLayout->hDWP != NULL)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                                          SWP_NOACTIVATE | SWP_NOZORDER);
    return rect;
}

// Gives both rectangles relative to the top left corner of the window, the coordinates in which
// the non-client area is painted. For a window at (100, 50) with its client area at (104, 70) on
// the screen, the client rectangle starts at (4, 20).
void GetWindowRelativeRects(const CWnd* pWnd, CRect& rcWnd, CRect& rcClient)
{
    pWnd->GetWindowRect(&rcWnd);
    pWnd->GetClientRect(&rcClient);
    pWnd->ClientToScreen(&rcClient);
    // The client rectangle has to be moved first: the next line sets the corner of rcWnd to 0, and
    // the offset would be lost.
    rcClient.OffsetRect(-rcWnd.left, -rcWnd.top);
    rcWnd.OffsetRect(-rcWnd.left, -rcWnd.top);
}

CString LoadBarString(UINT nID, LPCTSTR lpszDefault)
{
    CString str;
    CExtLocalResourceHelper helper;
    // An empty string in the resources counts as missing, so the default text is used for both.
    if (!g_ResourceManager->LoadResourceString(str, nID) || str.IsEmpty())
        str = lpszDefault;
    return str;
}

} // namespace ExtBarImpl

using namespace ExtBarImpl;

/////////////////////////////////////////////////////////////////////////////
// Process-wide state

thread_local CArray<CExtControlBar*, CExtControlBar*>& CExtControlBar::g_arrLiveBars =
    ExtThreadObject(new CArray<CExtControlBar*, CExtControlBar*>);
EXT_REGISTERED_MESSAGE(CExtControlBar::g_nMsgQueryFocusChangingEnabled, 3)
EXT_REGISTERED_MESSAGE(CExtControlBar::g_nMsgQueryRepositionCalcEffect, 4)
EXT_REGISTERED_MESSAGE(CExtControlBar::g_nMsgQueryIcon, 5)
EXT_REGISTERED_MESSAGE(CExtControlBar::g_nMsgPutToPopupMenu, 6)
EXT_REGISTERED_MESSAGE(CExtControlBar::g_nMsgConstructPopupMenu, 7)
EXT_REGISTERED_MESSAGE(CExtControlBar::g_nMsgDrawTrackedArea, 8)
EXT_REGISTERED_MESSAGE(CExtControlBar::g_nMsgCustomNcAreaQuery, 9)
thread_local CTypedPtrMap<CMapPtrToWord, CFrameWnd*, WORD>& CExtControlBar::g_mapSerializingFrames =
    ExtThreadObject(new CTypedPtrMap<CMapPtrToWord, CFrameWnd*, WORD>(10));
namespace {
// The struct wraps the array so that one allocation yields an object with a real array member. A
// plain new of two elements gives a pointer, to which the reference to an array below cannot be
// bound.
struct DragRecords
{
    CExtControlBar::InternalDraggingState_t a[2];
};
} // namespace
thread_local CExtControlBar::InternalDraggingState_t (&CExtControlBar::g_dragRecords)[2] =
    ExtThreadObject(new DragRecords).a;
bool CExtControlBar::g_bBarsFrozen = false;
bool CExtControlBar::g_bCaptionButtonHints = true;
bool CExtControlBar::g_bStatusTextForCommands = true;
bool CExtControlBar::g_bAskFrameForNcMetrics = false;
bool CExtControlBar::g_bIdleDuringTracking = false;
int CExtControlBar::g_nForcedDockingStyle = -1;
int CExtControlBar::g_nDragParameterOverride = -1;
// This is another name for the cursor kind in the first drag record, not a second variable. It has
// to stay below g_dragRecords, which must be set up first.
thread_local int& CExtControlBar::g_nSplitterCursorKind = CExtControlBar::g_dragRecords[0].m_nCursorKind;
void (*CExtControlBar::g_pfnCancelAllBarMenuTracking)() = NULL;
void (*CExtControlBar::g_pfnEndFrameMenuBarTracking)(CFrameWnd*) = NULL;
bool CExtControlBar::g_bInDragStep = false;
bool CExtControlBar::g_bWndClassRegistered = false;

IMPLEMENT_DYNCREATE(CExtControlBar, CControlBar)

// WindowProc switches on most messages itself; the button-up goes through
// the map, where a derived bar's own handler can precede the bar's.
BEGIN_MESSAGE_MAP(CExtControlBar, CControlBar)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

bool CExtControlBar::RegisterControlBarClass()
{
    // The flag becomes true only on success, so a failed registration is tried again by the next
    // caller. Double clicks reach the bars only because the class has CS_DBLCLKS.
    if (!g_bWndClassRegistered)
        g_bWndClassRegistered =
            RegisterToolkitWndClass(EXT_CONTROL_BAR_WND_CLASS, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_GLOBALCLASS);
    return g_bWndClassRegistered;
}

/////////////////////////////////////////////////////////////////////////////
// Construction and destruction

CExtControlBar::CExtControlBar()
    : CExtAnimationSite(true), m_nOptionBits(0x49), m_bFixedSize(0),
      m_nTopCaptionSize(::GetSystemMetrics(SM_CYSMCAPTION) + 1),
      m_nSideGripperSize(::GetSystemMetrics(SM_CYSMCAPTION) + 1),
      m_nSplitterHeight(min(::GetSystemMetrics(SM_CYFRAME), 4)),
      m_nSplitterWidth(min(::GetSystemMetrics(SM_CXFRAME), 4)), m_nNcSizeHorz(0), m_nNcSizeVert(0), m_nSizingPos(0),
      m_nSizingDelta(0), m_sizeHorzDock(200, 150), m_sizeVertDock(150, 200), m_sizeFloating(200, 200),
      m_rcCaptionRect(0, 0, 0, 0), m_rcSplitterRow(0, 0, 0, 0), m_rcSplitterNext(0, 0, 0, 0),
      m_rcSplitterPrev(0, 0, 0, 0), m_nTrackFlags(0x10), m_nHiddenExtent(0), m_ptFloatingAt(0, 0), m_ptGrabFloat(0, 0),
      m_ptGrabHorz(0, 0), m_ptGrabVert(0, 0), m_nNcFlags(0), m_ptDragCursorLast(-1, -1), m_nBlinkCount(0),
      m_nBlinkPeriod(0), m_nBlinkTimerId(99), m_clrBlinkText((COLORREF)-1), m_clrBlinkBack((COLORREF)-1),
      m_nBlinkFlags(0), m_nPendingLayoutEvent(0), m_nShownBits(0), m_nUserState(0), m_nShowRequestBits(0),
      m_rcLimitRowResizing(-32767, -32767, 32767, 32767)
{
    // Caption height, splitter and one pixel. With a small caption of 20 and a splitter of 4, the
    // result is 25.
    m_nNcSizeHorz = ::GetSystemMetrics(SM_CYSMCAPTION) + m_nSplitterWidth + 1;
    m_nNcSizeVert = ::GetSystemMetrics(SM_CYSMCAPTION) + m_nSplitterHeight + 1;
    RegisterControlBarClass();
    // The list holds plain pointers and takes the bar before it has a window, so whoever walks it
    // must check m_hWnd first. It exists once per thread: a bar has to be destroyed on the thread
    // that created it, or its entry stays behind.
    g_arrLiveBars.Add(this);
}

CExtControlBar::~CExtControlBar()
{
    StopAnimations();
    // The window goes while the object is still a toolkit bar, so that its
    // own destruction steps run.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
    // The entry goes after the window, so the bar can still be found in the list while its window
    // is being destroyed. The constructor adds a bar once, hence the break at the first match.
    for (INT_PTR i = 0; i < g_arrLiveBars.GetSize(); ++i)
        if (g_arrLiveBars[i] == this) {
            g_arrLiveBars.RemoveAt(i);
            break;
        }
    // A drag may refer to this bar as the one dragged or as the target. Either way the record is
    // reset, and the pointer cleared, so that GetDraggingBar cannot return a deleted bar.
    for (int i = 0; i < 2; ++i) {
        if (g_dragRecords[i].m_pBarDragged == this || g_dragRecords[i].m_pBarTarget == this) {
            g_dragRecords[i].Reset(true);
            g_dragRecords[i].m_pBarDragged = NULL;
        }
    }
    DeleteNcAreaButtons();
    BeginSiteDestruction();
}

BOOL CExtControlBar::DestroyWindow()
{
    StopAnimations();
    // A bar without a window counts as destroyed, so a repeated call succeeds.
    if (m_hWnd == NULL)
        return TRUE;
    return CControlBar::DestroyWindow();
}

BOOL CExtControlBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterControlBarClass())
        return FALSE;
    if (!CControlBar::PreCreateWindow(cs))
        return FALSE;
    // Set after the base call, so that a class name put in by the base does not remain.
    cs.lpszClass = EXT_CONTROL_BAR_WND_CLASS;
    return TRUE;
}

BOOL CExtControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    if (!RegisterControlBarClass()) {
        PostNcDestroy(); // as every failed creation: an auto-deleting bar is gone
        return FALSE;
    }
    // The bar style is stored before the window exists, because PreSubclassWindow reads it during
    // creation and takes 0 to mean that no style was given.
    m_dwStyle = dwStyle & CBRS_ALL;
    CString strTitle = lpszWindowName != NULL ? lpszWindowName : _T("");
    // Without a name the title comes from the command with the same id, and failing that from the
    // string resource. The ids 0 and -1 stand for no id and leave the title empty.
    if (lpszWindowName == NULL && nID != 0 && nID != (UINT)-1) {
        LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(pParentWnd->GetSafeHwnd());
        CExtCmdItem* pCmd = lpszProfile != NULL ? g_CmdManager->GetCommand(lpszProfile, nID) : NULL;
        if (pCmd != NULL) {
            strTitle = pCmd->m_sMenuText;
            // The ampersand marks the access key in a menu and would show up as a character in a
            // caption.
            strTitle.Remove(_T('&'));
        } else if (!g_ResourceManager->LoadResourceString(strTitle, nID)) {
            strTitle.Empty();
        }
    }
    // Only the first line becomes the title: "Output\nShow the output" gives "Output".
    int nLF = strTitle.Find(_T('\n'));
    if (nLF >= 0)
        strTitle = strTitle.Left(nLF);
    CRect rc(0, 0, 0, 0);
    // The mask removes 0x0040FFFF, the bar style bits, which would mean something else as window
    // styles. The rectangle is empty because the layout sizes the bar later. If the creation
    // fails, MFC calls PostNcDestroy itself, so there is no call here as there is above.
    if (!CWnd::Create(EXT_CONTROL_BAR_WND_CLASS, strTitle, (dwStyle & 0xFFBF0000) | WS_CLIPSIBLINGS, rc, pParentWnd,
                      nID))
        return FALSE;
    // Clears the mirrored layout and the right-to-left reading style; a child window can inherit
    // the mirrored layout from its parent. The frame change makes the system calculate the
    // non-client area anew.
    if ((GetExStyle() & 0x402000) != 0)
        ModifyStyleEx(0x402000, 0, SWP_FRAMECHANGED);
    return TRUE;
}

void CExtControlBar::PreSubclassWindow()
{
    // Bit 0x10 marks a running command update in UpdateDialogBarsCmdUI. If that update destroyed
    // the window the bit was left set, and a new window for the same bar would be passed over
    // without this line.
    m_nOptionBits &= (BYTE)~0x10;
    CControlBar::PreSubclassWindow();
    if (!IsStandalone()) {
        // The permanent lookup finds just windows that have a lasting C++ object. A dialog or
        // other parent that is neither a bar nor a frame leads to bit 0x04.
        CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
        if (pParent == NULL || (!pParent->IsKindOf(RUNTIME_CLASS(CControlBar)) && !pParent->IsFrameWnd())) {
            m_nOptionBits |= 0x04;
            // A window subclassed as a bar carries its bar style in its window
            // style. A bar made by Create keeps the style it was given: its
            // window style holds none of the bar bits, and taking it would
            // strip a standalone bar of its alignment and tool tips.
            if (m_dwStyle == 0)
                m_dwStyle = GetStyle() & CBRS_ALL;
        }
    }
    // Checked after the style may have been taken from the window above, so a subclassed bar gets
    // its tool tips too.
    if ((m_dwStyle & CBRS_TOOLTIPS) != 0)
        EnableToolTips(TRUE);
    if ((GetExStyle() & 0x402000) != 0)
        ModifyStyleEx(0x402000, 0, SWP_FRAMECHANGED);
    InitAnimationSite(false);
}

void CExtControlBar::PostNcDestroy()
{
    CControlBar::PostNcDestroy();
}

void CExtControlBar::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    // The metrics depend on the paint manager, so they are asked for again before the base class
    // handles the change. Without a window there is nothing to ask for yet.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        QueryCustomNcMetrics(NULL);
    CExtAnimationSite::OnPaintManagerChanged(pPM);
}

/////////////////////////////////////////////////////////////////////////////
// State queries

CDockBar* CExtControlBar::GetSafeDockBar() const
{
    // The stored pointer counts only while its window exists. Otherwise the parent window decides,
    // which finds the dock bar even when m_pDockBar is not set.
    if (m_pDockBar != NULL && ::IsWindow(m_pDockBar->m_hWnd))
        return m_pDockBar;
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CDockBar)))
        return static_cast<CDockBar*>(pParent);
    return NULL;
}

UINT CExtControlBar::GetSafeDockBarDlgCtrlID() const
{
    CDockBar* pDockBar = GetSafeDockBar();
    // Without a dock bar the bar is treated as floating: this id matches none of the four sides,
    // so the queries below return false.
    if (pDockBar == NULL)
        return AFX_IDW_DOCKBAR_FLOAT;
    return (UINT)pDockBar->GetDlgCtrlID();
}

bool CExtControlBar::IsDockedAtTop() const
{
    // Without a dock site the bar style decides, and one matching bit is enough. 0x2800 is top
    // alignment (0x2000) together with a bottom border (0x0800), the pair in CBRS_TOP; the other
    // three sides are built the same way.
    if (m_pDockSite == NULL)
        return (m_dwStyle & 0x2800) != 0;
    return GetSafeDockBarDlgCtrlID() == AFX_IDW_DOCKBAR_TOP;
}

bool CExtControlBar::IsDockedAtBottom() const
{
    if (m_pDockSite == NULL)
        return (m_dwStyle & 0x8200) != 0;
    return GetSafeDockBarDlgCtrlID() == AFX_IDW_DOCKBAR_BOTTOM;
}

bool CExtControlBar::IsDockedAtLeft() const
{
    if (m_pDockSite == NULL)
        return (m_dwStyle & 0x1400) != 0;
    return GetSafeDockBarDlgCtrlID() == AFX_IDW_DOCKBAR_LEFT;
}

bool CExtControlBar::IsDockedAtRight() const
{
    if (m_pDockSite == NULL)
        return (m_dwStyle & 0x4100) != 0;
    return GetSafeDockBarDlgCtrlID() == AFX_IDW_DOCKBAR_RIGHT;
}

bool CExtControlBar::IsDockedHorizontally() const
{
    // 0xAA00 joins the masks for top (0x2800) and bottom (0x8200); 0x5500 in IsDockedVertically
    // joins those for left and right.
    if (m_pDockSite == NULL)
        return (m_dwStyle & 0xAA00) != 0;
    UINT nID = GetSafeDockBarDlgCtrlID();
    return nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
}

bool CExtControlBar::IsDockedVertically() const
{
    if (m_pDockSite == NULL)
        return (m_dwStyle & 0x5500) != 0;
    UINT nID = GetSafeDockBarDlgCtrlID();
    return nID == AFX_IDW_DOCKBAR_LEFT || nID == AFX_IDW_DOCKBAR_RIGHT;
}

bool CExtControlBar::IsDocked() const
{
    // A bar without a dock site counts as docked, so IsFloating is false for it.
    if (m_pDockSite == NULL)
        return true;
    UINT nID = GetSafeDockBarDlgCtrlID();
    // MFC numbers the dock bars top, left, right, bottom in sequence and the floating one after
    // them, so the range covers exactly the four sides.
    return nID >= AFX_IDW_DOCKBAR_TOP && nID <= AFX_IDW_DOCKBAR_BOTTOM;
}

bool CExtControlBar::IsFloating() const
{
    if (IsDocked())
        return false;
    return m_hWnd != NULL && GetParentFrame() != NULL;
}

CFrameWnd* CExtControlBar::GetDockSiteFrameOf(const CControlBar* pBar)
{
    if (pBar == NULL)
        return NULL;
    // The dock site is the main frame even while the bar floats. Without one the parent frame is
    // used, and a mini frame is replaced by the frame it belongs to.
    if (pBar->m_pDockSite != NULL)
        return pBar->m_pDockSite;
    if (pBar->m_hWnd == NULL)
        return NULL;
    CWnd* pFrame = pBar->GetParentFrame();
    if (pFrame == NULL)
        return NULL;
    return SkipMiniFrame(static_cast<CFrameWnd*>(pFrame));
}

HWND CExtControlBar::PaintBar_GetDockSite() const
{
    return m_pDockSite != NULL ? m_pDockSite->GetSafeHwnd() : NULL;
}

HWND CExtControlBar::PaintBar_GetDockBar() const
{
    CDockBar* pDockBar = GetSafeDockBar();
    return pDockBar != NULL ? pDockBar->m_hWnd : NULL;
}

CExtDynControlBar* CExtControlBar::GetParentDynControlBar() const
{
    // The chain is bar, inner dock bar, dynamic bar. Both levels are checked, because the cast at
    // the end has no type check of its own.
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (!IsDynDockBar(pParent))
        return NULL;
    CWnd* pAbove = CWnd::FromHandlePermanent(::GetParent(pParent->m_hWnd));
    return IsDynControlBar(pAbove) ? reinterpret_cast<CExtDynControlBar*>(pAbove) : NULL;
}

bool CExtControlBar::IsBarInPrintPreview() const
{
    if (IsStandalone())
        return false;
    return IsFrameInPrintPreview(GetDockSiteFrame());
}

bool CExtControlBar::IsBarInActiveWindow() const
{
    return WindowsShareVisibleAncestor(m_hWnd, ::GetActiveWindow(), true, true, true);
}

/////////////////////////////////////////////////////////////////////////////
// Bar collections

void CExtControlBar::CollectFrameBars(CControlBar* pExcludeBar, CFrameWnd* pFrame,
                                      CArray<CControlBar*, CControlBar*>& arr, DWORD dwFilter, CPoint ptScreen)
{
    arr.RemoveAll();
    // The filter needs at least one bit from each of three groups: the kind of bar (0x007),
    // IsVisible (0x300) and the window style (0xC00). With a group empty no bar could match. The
    // sides (0x078), floating (0x080) and the tests on ptScreen (from 0x8000 up) narrow the result
    // further.
    if ((dwFilter & 0x007) == 0 || (dwFilter & 0x300) == 0 || (dwFilter & 0xC00) == 0)
        return;
    // The hit-test codes of bits 18 to 31 (bit 27 unused).
    static const LRESULT g_arrHitCodes[14] = {HTLEFT,     HTRIGHT,      HTTOP,         HTBOTTOM,  HTTOPLEFT,
                                              HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT, HTNOWHERE, -1000,
                                              HTGROWBOX,  HTMINBUTTON,  HTMAXBUTTON,   HTCLIENT};
    for (INT_PTR i = 0; i < g_arrLiveBars.GetSize(); ++i) {
        CExtControlBar* pBar = g_arrLiveBars[i];
        if (pBar == NULL || pBar->m_hWnd == NULL || !::IsWindow(pBar->m_hWnd))
            continue;
        // Bars inside the excluded bar are left out with it.
        if (pBar == pExcludeBar
            || (pExcludeBar != NULL && pExcludeBar->m_hWnd != NULL && ::IsChild(pExcludeBar->m_hWnd, pBar->m_hWnd)))
            continue;
        if (IsDynControlBar(pBar) || pBar->IsStandalone() || GetDockSiteFrameOf(pBar) != pFrame)
            continue;
        // 0xFFF accepts every state and position, so the tests below can be skipped.
        if (dwFilter != 0xFFF) {
            if (pBar->IsFixedMode()) {
                if ((dwFilter & 0x001) == 0)
                    continue;
            } else if ((dwFilter & (pBar->IsMinimizedInRow() ? 0x002 : 0x004)) == 0) {
                continue;
            }
            if ((dwFilter & (pBar->IsVisible() ? 0x100 : 0x200)) == 0)
                continue;
            // IsVisible and the WS_VISIBLE style are filtered separately, as the two can differ,
            // for instance while a delayed show or hide is pending.
            if ((dwFilter & (((pBar->GetStyle() & WS_VISIBLE) != 0) ? 0x400 : 0x800)) == 0)
                continue;
            if (pBar->IsFloating()) {
                if ((dwFilter & 0x080) == 0)
                    continue;
            } else if ((dwFilter & 0x078) != 0x078) {
                // A docked bar that is at none of the four sides gets 0 and drops out, unless the
                // filter names all four and this test is skipped.
                DWORD dwSide = pBar->IsDockedAtTop()      ? 0x008
                               : pBar->IsDockedAtBottom() ? 0x010
                               : pBar->IsDockedAtLeft()   ? 0x020
                               : pBar->IsDockedAtRight()  ? 0x040
                                                          : 0;
                if ((dwFilter & dwSide) == 0)
                    continue;
            }
            // Bits 15 to 31 without bit 27 are tests on the screen point. They are joined: the bar
            // has to contain the point and pass the tests for gripper, client area and hit code
            // that are set.
            if ((dwFilter & 0xF7FF8000) != 0) {
                CRect rcWnd;
                CWnd* pRefWnd = pBar;
                // For a floating bar the mini frame counts, so a point on the caption of that
                // frame belongs to the bar.
                if (pBar->IsFloating() && pBar->GetParentFrame() != NULL)
                    pRefWnd = pBar->GetParentFrame();
                pRefWnd->GetWindowRect(&rcWnd);
                if (!rcWnd.PtInRect(ptScreen))
                    continue;
                // This bit asks for the first bar under the point and ends the search. The array
                // then holds just that bar, since an earlier match would have returned already.
                if ((dwFilter & 0x8000) != 0) {
                    arr.Add(pBar);
                    return;
                }
                CRect rcBarWnd;
                pBar->GetWindowRect(&rcBarWnd);
                if ((dwFilter & 0x20000) != 0) {
                    CRect rcGrip = pBar->GetNcGripperRect();
                    // The gripper rectangle is relative to the bar window, so the screen point is
                    // converted first.
                    if (!rcGrip.PtInRect(CPoint(ptScreen.x - rcBarWnd.left, ptScreen.y - rcBarWnd.top)))
                        continue;
                }
                if ((dwFilter & 0x10000) != 0) {
                    CRect rcClient;
                    pBar->GetClientRect(&rcClient);
                    pBar->ClientToScreen(&rcClient);
                    if (!rcClient.PtInRect(ptScreen))
                        continue;
                }
                if ((dwFilter & 0xF7FC0000) != 0) {
                    LRESULT nHT = pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
                    bool bMatch = false;
                    // One match among the chosen codes is enough. Bit 18 belongs to entry 0,
                    // HTLEFT, and bit 31 to entry 13, HTCLIENT.
                    for (int nBit = 18; nBit <= 31; ++nBit)
                        if ((dwFilter & (1u << nBit)) != 0 && g_arrHitCodes[nBit - 18] == nHT)
                            bMatch = true;
                    if (!bMatch)
                        continue;
                }
            }
        }
        bool bFound = false;
        for (INT_PTR k = 0; k < arr.GetSize() && !bFound; ++k)
            bFound = arr[k] == pBar;
        if (!bFound)
            arr.Add(pBar);
    }
}

void CExtControlBar::CollectDockSiteBars(bool bExcludeSelf, CArray<CControlBar*, CControlBar*>& arr, DWORD dwFilter,
                                         CPoint ptScreen)
{
    CollectFrameBars(bExcludeSelf ? this : NULL, GetDockSiteFrame(), arr, dwFilter, ptScreen);
}

/////////////////////////////////////////////////////////////////////////////
// Focus

bool CExtControlBar::QueryFocusChangingEnabled(CWnd* pWndTarget, CExtControlBar* pBar, HWND hWndNewFocus)
{
    // A bar in fixed mode does not take the focus; this is decided without asking the target.
    if (pBar != NULL && pBar->IsFixedMode())
        return false;
    if (pWndTarget == NULL || pWndTarget->GetSafeHwnd() == NULL)
        return true;
    // The target answers by changing m_nResult through the pointer. The record lives on the stack,
    // which works because SendMessage returns only after the handler is done. A window that does
    // not know the message leaves the result as the constructor set it.
    FocusChangingQueryData data(pBar, hWndNewFocus);
    pWndTarget->SendMessage(g_nMsgQueryFocusChangingEnabled, (WPARAM)&data, 0);
    return data.m_nResult != 0;
}

bool CExtControlBar::IsFocusChangeAllowed(HWND hWndNewFocus)
{
    // A bar without a frame, such as one in a dialog, asks its parent window instead.
    CWnd* pTarget = GetDockSiteFrame();
    if (pTarget == NULL || pTarget->GetSafeHwnd() == NULL)
        pTarget = GetParent();
    return QueryFocusChangingEnabled(pTarget, this, hWndNewFocus);
}

/////////////////////////////////////////////////////////////////////////////
// Keyboard routing and command UI

BOOL CExtControlBar::PreTranslateMessage(MSG* pMsg)
{
    if (CControlBar::PreTranslateMessage(pMsg))
        return TRUE;
    // The platform hosts no OLE controls: a key has no control site or
    // in-place object to be offered to first.
    if (IsStandalone())
        return FALSE;
    CWnd* pTop = GetTopLevelParent();
    if (pTop != NULL && !pTop->IsWindowEnabled())
        return FALSE; // a modal state
    // The owner is offered the message first, then the frames above it from the inside out, so
    // that their accelerators work while the focus is in the bar. The first to handle it ends the
    // search.
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        pOwner = GetParent();
    if (pOwner == NULL)
        return FALSE;
    if (pOwner->PreTranslateMessage(pMsg))
        return TRUE;
    for (CWnd* pFrame = pOwner->GetParentFrame(); pFrame != NULL; pFrame = pFrame->GetParentFrame())
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    return FALSE;
}

BOOL CExtControlBar::PreTranslateDialogBarsMessage(CWnd* pDialog, MSG* pMsg)
{
    if (pDialog == NULL || pDialog->GetSafeHwnd() == NULL || pMsg == NULL)
        return FALSE;
    // Looks at the direct children of the dialog and stops at the first bar that handles the
    // message. Windows without a permanent toolkit object are skipped.
    for (HWND h = ::GetWindow(pDialog->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(h));
        if (pBar != NULL && pBar->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return FALSE;
}

void CExtControlBar::UpdateDialogBarsCmdUI(CWnd* pDialog, BOOL bDisableIfNoHndler)
{
    if (pDialog == NULL || pDialog->GetSafeHwnd() == NULL)
        return;
    HWND hDialog = pDialog->m_hWnd;
    // The walk below asks the system for each child in turn; a dialog that
    // holds none of this thread's bars (most do) is passed over without it.
    bool bHatBar = false;
    for (INT_PTR i = 0; i < g_arrLiveBars.GetSize() && !bHatBar; ++i) {
        HWND hBar = g_arrLiveBars[i]->m_hWnd;
        // For a popup window GetParent returns the owner, so the test for WS_CHILD keeps out bars
        // that the dialog merely owns.
        bHatBar = hBar != NULL && (::GetWindowLong(hBar, GWL_STYLE) & WS_CHILD) != 0 && ::GetParent(hBar) == hDialog;
    }
    if (!bHatBar)
        return;
    for (HWND h = ::GetWindow(hDialog, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(h));
        // A set bit means that this bar is already being updated further up the call stack, for
        // instance when a handler runs a message loop. It is passed over to stop the recursion.
        if (pBar == NULL || (pBar->m_nOptionBits & 0x10) != 0)
            continue;
        pBar->m_nOptionBits |= 0x10;
        // A standalone bar takes its commands from the dialog; the update
        // uses the target only for command routing.
        CCmdTarget* pTarget = pBar->IsStandalone() ? static_cast<CCmdTarget*>(pDialog)
                                                   : static_cast<CCmdTarget*>(pBar->GetDockSiteFrame());
        if (pTarget != NULL)
            pBar->OnUpdateCmdUI(static_cast<CFrameWnd*>(pTarget), bDisableIfNoHndler);
        // A handler may have destroyed the bar or the dialog. Then neither pBar nor the next
        // sibling may be used, so the walk ends here and the bit stays set.
        if (!::IsWindow(h) || !::IsWindow(hDialog))
            return;
        pBar->m_nOptionBits &= (BYTE)~0x10;
    }
}

void CExtControlBar::OnBarIdleUpdateCmdUI(WPARAM wParam)
{
    // No update while a bar is being dragged or the frame's dock state is being loaded or saved,
    // because showing or hiding a bar now would disturb either.
    if (GetDraggingBar() != NULL)
        return;
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame != NULL && IsDockStateSerializing(pFrame))
        return;
    bool bVisible = (GetStyle() & WS_VISIBLE) != 0;
    // A delayed ShowControlBar leaves just these flags behind; the window follows here, at idle
    // time. The flags are cleared even if the window is already in the wanted state.
    if ((m_nStateFlags & (delayHide | delayShow)) != 0) {
        if ((m_nStateFlags & delayHide) != 0 && bVisible)
            SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        else if ((m_nStateFlags & delayShow) != 0 && !bVisible)
            SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_nStateFlags &= ~(delayHide | delayShow);
    }
    // The style is read again because the lines above may have changed it; bVisible is out of date
    // here.
    if ((GetStyle() & WS_VISIBLE) == 0)
        return;
    CDockBar* pDockBar = GetSafeDockBar();
    if (pDockBar != NULL && (pDockBar->GetStyle() & WS_VISIBLE) == 0)
        return;
    // The command target has to be a frame because of the cast below. An owner or parent of
    // another kind is therefore replaced by the parent frame.
    CWnd* pTarget = GetOwner();
    if (pTarget == NULL)
        pTarget = GetParent();
    if (pTarget == NULL || !pTarget->IsFrameWnd())
        pTarget = GetParentFrame();
    if (pTarget != NULL)
        OnUpdateCmdUI(static_cast<CFrameWnd*>(pTarget), (BOOL)wParam);
}

void CExtControlBar::UpdateBarCmdUI(CCmdUI* pCmdUI, bool bAlways)
{
    if (pCmdUI == NULL)
        return;
    pCmdUI->Enable(IsCloseButtonVisibleEnabled());
    if (bAlways || IsFixedDockStyle())
        pCmdUI->SetCheck((GetStyle() & WS_VISIBLE) != 0 ? 1 : 0);
}

bool CExtControlBar::AppendToBarsPopupMenu(CExtPopupMenuWnd* pMenu)
{
    // Bit 0x40 lets the bar appear in the menu; the constructor sets it as part of 0x49. With the
    // bars frozen, none is listed.
    if (pMenu == NULL || (m_nOptionBits & 0x40) == 0 || g_bBarsFrozen)
        return false;
    // The command (registered by the bars menu under the frame's profile)
    // goes to the frame, which shows and hides the bar and checks the item.
    CFrameWnd* pFrame = GetDockSiteFrame();
    return pMenu->ItemInsert((UINT)GetDlgCtrlID(), -1, NULL, NULL, pFrame != NULL ? pFrame->m_hWnd : NULL);
}

/////////////////////////////////////////////////////////////////////////////
// Frame layout requests

void CExtControlBar::RecalcParentFrameLayout()
{
    // Bit 0x08, set by the constructor, allows the bar to ask its frame for a layout.
    if ((m_nOptionBits & 0x08) == 0 || IsStandalone())
        return;
    CWnd* pParentFrame = GetParentFrame();
    if (pParentFrame == NULL || !pParentFrame->IsFrameWnd() || pParentFrame->m_hWnd == NULL)
        return;
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(pParentFrame);
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    // A minimized frame has no useful size to lay out, and a request from within a running layout
    // would recurse.
    if (!::GetWindowPlacement(pFrame->m_hWnd, &wp) || wp.showCmd == SW_SHOWMINIMIZED || pFrame->m_bInRecalcLayout)
        return;
    // Only a floating bar in fixed mode has its mini frame laid out at once, and not while the
    // dock state is being loaded or saved. In the other cases the frame does it later, which joins
    // several requests into one.
    if (IsFixedMode() && IsFloating() && pFrame->IsWindowVisible() && !IsDockStateSerializing(GetDockSiteFrame()))
        pFrame->RecalcLayout();
    else
        pFrame->DelayRecalcLayout();
}

void CExtControlBar::RecalcNcArea()
{
    if (!IsVisible())
        return;
    // Nothing moves; SWP_FRAMECHANGED alone makes the system send WM_NCCALCSIZE.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CExtControlBar::RedrawNcArea()
{
    if (m_hWnd == NULL)
        return;
    if (IsWindowVisible())
        SendMessage(WM_NCPAINT);
    // Sending the message paints immediately. A floating bar also has its mini frame painted, so
    // that both show the same caption state.
    if (IsFloating()) {
        CWnd* pFrame = GetParentFrame();
        if (pFrame != NULL && pFrame->IsWindowVisible())
            pFrame->SendMessage(WM_NCPAINT);
    }
}

int CExtControlBar::RecalcDockRowPosition()
{
    // A bar keeping a row position takes priority in its row of an outer
    // dock bar (moved there by the user).
    if (GetDockRowPosition() == NULL || DYNAMIC_DOWNCAST(CExtDockOuterBar, m_pDockBar) == NULL)
        return 0;
    CExtDockBar::RenumberRowOrder(this);
    return 1;
}

/////////////////////////////////////////////////////////////////////////////
// Layout events

void CExtControlBar::OnBarLayoutEvent(CExtControlBar*, int nEvent, bool bStart, bool bFinal)
{
    // Keeps the outermost event: if 5 starts, then 7 starts and ends, 5 stays pending until it
    // ends itself. A call with both flags set, or with neither, changes nothing.
    if (bStart && !bFinal) {
        if (m_nPendingLayoutEvent == 0)
            m_nPendingLayoutEvent = nEvent;
    } else if (bFinal && !bStart) {
        if (m_nPendingLayoutEvent == nEvent)
            m_nPendingLayoutEvent = 0;
    }
}

void CExtControlBar::BroadcastLayoutEvent(CExtControlBar* pBar, int nEvent, bool bStart, bool bFinal)
{
    // Bit 0x01 says that the state has been recorded, bit 0x02 that the bar is visible. A dynamic
    // bar around this one takes over both.
    m_nShownBits = (BYTE)(0x01 | (IsVisible() ? 0x02 : 0));
    if (CExtDynControlBar* pDyn = GetParentDynControlBar())
        pDyn->m_nShownBits = (BYTE)((pDyn->m_nShownBits & ~0x02) | m_nShownBits);
    // The bars are collected first and called afterwards, so a handler that shows, hides or adds
    // bars does not disturb the loop. Without a frame nobody is called, not even this bar.
    CArray<CControlBar*, CControlBar*> arr;
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame != NULL)
        CollectFrameBars(NULL, pFrame, arr, 0xFFF);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        CExtControlBar* p = DYNAMIC_DOWNCAST(CExtControlBar, arr[i]);
        if (p != NULL)
            p->OnBarLayoutEvent(pBar, nEvent, bStart, bFinal);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Showing and hiding

void CExtControlBar::ShowBar(BOOL bShow, BOOL bDelay)
{
    // The frame does the work for its own bars, and with bDelay the change waits for the idle
    // update.
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame != NULL && !IsStandalone()) {
        pFrame->ShowControlBar(this, bShow, bDelay);
        return;
    }
    // A standalone bar has no frame to ask.
    ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
}

void CExtControlBar::ToggleBarVisibility(bool bOnlyShow)
{
    CFrameWnd* pFrame = GetDockSiteFrame();
    bool bVisible = (GetStyle() & WS_VISIBLE) != 0;
    // Bars in the fixed docking style just switch, without the focus and row steps below.
    if (IsFixedDockStyle()) {
        ShowBar(!bVisible, FALSE);
        return;
    }
    // Three ways through: a hidden bar is shown and focused; a visible one is hidden; with
    // bOnlyShow a visible bar stays and is merely raised and focused.
    if (!bVisible || !bOnlyShow) {
        if (bVisible) {
            ShowBar(FALSE, FALSE);
            return;
        }
        // The flag has to be set before ShowBar, so that the code reached from there can see the
        // request.
        SetShowRequestFlag(true);
        ShowBar(TRUE, FALSE);
        if (IsFloating()) {
            AdjustRowOnShowHide();
            CWnd* pMini = GetParentFrame();
            if (pMini != NULL && pMini->IsFrameWnd())
                static_cast<CFrameWnd*>(pMini)->RecalcLayout();
        }
    }
    if (IsFloating()) {
        CWnd* pMini = GetParentFrame();
        if (pMini != NULL)
            pMini->BringWindowToTop();
    }
    if (pFrame != NULL)
        pFrame->DelayRecalcLayout();
    // The bar gets the focus only if the frame does not object when asked.
    if (IsFocusChangeAllowed(m_hWnd))
        SetFocus();
}

bool CExtControlBar::FrameToggleBarVisibility(CFrameWnd* pFrame, UINT nBarID, bool bOnlyShow)
{
    if (pFrame == NULL)
        return false;
    CControlBar* pBar = pFrame->GetControlBar(nBarID);
    if (pBar == NULL) {
        // The frame's own list may not hold the bar, so the live bars are searched as well. The
        // window has to exist before its id is asked for, and the frame must match because ids may
        // repeat in different frames.
        for (INT_PTR i = 0; i < g_arrLiveBars.GetSize() && pBar == NULL; ++i)
            if (g_arrLiveBars[i]->m_hWnd != NULL && (UINT)g_arrLiveBars[i]->GetDlgCtrlID() == nBarID
                && GetDockSiteFrameOf(g_arrLiveBars[i]) == pFrame)
                pBar = g_arrLiveBars[i];
    }
    if (pBar == NULL)
        return false;
    if (CExtControlBar* pExtBar = DYNAMIC_DOWNCAST(CExtControlBar, pBar))
        pExtBar->ToggleBarVisibility(bOnlyShow);
    else
        pFrame->ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return true;
}

bool CExtControlBar::EnsureVisible()
{
    // For a standalone bar this merely reports the state; nothing is shown.
    if (IsStandalone())
        return (GetStyle() & WS_VISIBLE) != 0;
    // A bar with a delayed show still pending does not count as visible yet and goes on to the
    // steps below.
    if (IsVisible() && (m_nStateFlags & delayShow) == 0)
        return true;
    if ((m_nStateFlags & tempHide) != 0)
        return false;
    if ((m_dwStyle & CBRS_HIDE_INPLACE) != 0 && IsOleInPlaceActiveFrame(GetDockSiteFrame()))
        return false;
    // The handle is kept because handlers run by the message pump may destroy the bar. IsWindow is
    // asked first at the end, so that IsVisible is not called on a bar whose window is gone.
    HWND hWnd = m_hWnd;
    FrameToggleBarVisibility(GetDockSiteFrame(), (UINT)GetDlgCtrlID(), false);
    PumpPendingMessages(false);
    return ::IsWindow(hWnd) && IsVisible();
}

/////////////////////////////////////////////////////////////////////////////
// Caption flashing

bool CExtControlBar::FlashCaptionIsInProgress(bool* pbHighlight) const
{
    if (pbHighlight != NULL)
        *pbHighlight = (m_nBlinkFlags & 1) != 0;
    return m_hWnd != NULL && ::IsWindow(m_hWnd) && m_nBlinkCount != 0;
}

bool CExtControlBar::FlashCaption(int nCount, int nStepMs, COLORREF clrText, COLORREF clrBack)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return false;
    // Starting without the highlight makes the first tick turn it on, so the count comes out right
    // even when one flash replaces another.
    m_nBlinkFlags &= (BYTE)~1;
    if (nCount < 1 || nStepMs < 1) {
        m_nBlinkCount = 0;
        // For a stop the timer handler is called directly: with count 0 it repaints the plain
        // caption and removes the timer.
        OnFlashCaptionTimer();
        return true;
    }
    m_nBlinkPeriod = nStepMs;
    m_clrBlinkText = clrText;
    m_clrBlinkBack = clrBack;
    m_nBlinkCount = nCount;
    // Setting a timer with the same id replaces the old one, so a new call restarts the flashing
    // with the new period.
    SetTimer((UINT_PTR)m_nBlinkTimerId, (UINT)nStepMs, NULL);
    return true;
}

void CExtControlBar::OnFlashCaptionTimer()
{
    // One flash takes two ticks, on and off, and is counted at the off tick. With count 3 and 200
    // ms the highlight is on after ticks 1, 3 and 5, and the timer ends at tick 6, after 1200 ms.
    if ((m_nBlinkFlags & 1) != 0) {
        m_nBlinkFlags &= (BYTE)~1;
        RedrawNcArea();
        if (m_nBlinkCount > 0)
            --m_nBlinkCount;
    } else if (m_nBlinkCount != 0) {
        m_nBlinkFlags |= 1;
        RedrawNcArea();
    } else {
        // A stop (count 0) leaves the highlight off: turned on, the next tick
        // would take the count below 0 and the timer would never end.
        RedrawNcArea();
    }
    if (m_nBlinkCount == 0 && m_hWnd != NULL)
        KillTimer((UINT_PTR)m_nBlinkTimerId);
}

/////////////////////////////////////////////////////////////////////////////
// Frame queries

void CExtControlBar::ShowCommandStatusText(CWnd* pWnd, UINT nCmdID)
{
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return;
    CWnd* pFrameWnd = pWnd->IsFrameWnd() ? pWnd : pWnd->GetParentFrame();
    if (pFrameWnd == NULL)
        return;
    // A mini frame is replaced by the frame it belongs to, so the text appears in the main window
    // even for a command in a floating bar.
    CFrameWnd* pFrame = SkipMiniFrame(static_cast<CFrameWnd*>(pFrameWnd));
    // The idle message takes the other way even with the flag set, so the frame puts back its own
    // idle text.
    if (g_bStatusTextForCommands && nCmdID != AFX_IDS_IDLEMESSAGE) {
        CStatusBar* pStatus =
            DYNAMIC_DOWNCAST(CStatusBar, CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_STATUS_BAR)));
        if (pStatus != NULL) {
            LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(pWnd->m_hWnd);
            CExtCmdItem* pCmd = lpszProfile != NULL ? g_CmdManager->GetCommand(lpszProfile, nCmdID) : NULL;
            // An unknown command gives an empty text, which clears what the previous command left
            // in the pane.
            CString strTip = pCmd != NULL ? pCmd->m_sTipStatus : CString();
            pStatus->SetPaneText(0, strTip);
            return;
        }
    }
    // Without a status bar of the expected class, or with the flag off, the frame finds the text
    // for the id itself.
    pFrame->SendMessage(WM_SETMESSAGESTRING, nCmdID, 0);
}

bool CExtControlBar::IsFrameInHelpMode(CWnd*)
{
    // The platform's frames have no context-help mode.
    return false;
}

bool CExtControlBar::IsFrameInPrintPreview(CFrameWnd* pFrame)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return false;
    CView* pView = pFrame->GetActiveView();
    // The view is recognized by its class name, so the preview class need not be known here.
    return pView != NULL && IsKindOfName(pView, "CPreviewView");
}

bool CExtControlBar::IsOleInPlaceActiveFrame(CFrameWnd* pFrame)
{
    // The platform's documents have no OLE items, so none is in-place active.
    (void)pFrame;
    return false;
}

bool CExtControlBar::IsOleInPlaceActive() const
{
    return IsOleInPlaceActiveFrame(GetDockSiteFrame());
}

bool CExtControlBar::IsDockStateSerializing(CFrameWnd* pFrame, bool* pbLoading)
{
    // Set first, so the caller gets a defined value even if the frame is not being serialized.
    if (pbLoading != NULL)
        *pbLoading = false;
    WORD w = 0;
    if (pFrame == NULL || !g_mapSerializingFrames.Lookup(pFrame, w))
        return false;
    // Being in the map means that the frame is loading or saving; the stored word is nonzero for
    // loading.
    if (pbLoading != NULL)
        *pbLoading = w != 0;
    return true;
}

CExtControlBar* CExtControlBar::GetDraggingBar()
{
    if (g_dragRecords[0].IsEmpty())
        return NULL;
    return g_dragRecords[0].m_pBarDragged;
}

/////////////////////////////////////////////////////////////////////////////
// Records

bool CExtControlBar::CustomNcAreaQueryData::Notify()
{
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL)
        return false;
    // The frame of the dock site is asked first, then the owner, then the parent. The receiver
    // fills in this record during the SendMessage call, so it must not keep the pointer.
    CWnd* pTarget = m_pBar->GetDockSiteFrame();
    if (pTarget == NULL || pTarget->GetSafeHwnd() == NULL)
        pTarget = m_pBar->GetOwner();
    if (pTarget == NULL || pTarget->GetSafeHwnd() == NULL)
        pTarget = m_pBar->GetParent();
    if (pTarget == NULL)
        return false;
    pTarget->SendMessage(g_nMsgCustomNcAreaQuery, (WPARAM)this, 0);
    return IsHandled();
}

CExtControlBar::POPUP_MENU_EVENT_DATA::POPUP_MENU_EVENT_DATA(SHORT nType, CExtPopupMenuWnd* pMenu, CWnd* pWndSrc,
                                                             CPoint ptScreen, UINT nMsgID, CObject* pObjectSrc)
    : m_nHelperNotificationType(nType), m_pPopupMenuWnd(pMenu), m_pWndEventSrc(pWndSrc), m_nMsgID(nMsgID),
      m_pObjectSrc(pObjectSrc), m_pWndInitialTarget(NULL), m_nFlags(0), m_ptScreen(ptScreen)
{
    // A negative coordinate, such as the pair (-1, -1), is replaced by the cursor position, and by
    // (0, 0) if that cannot be read.
    if (m_ptScreen.x < 0 || m_ptScreen.y < 0) {
        if (!::GetCursorPos(&m_ptScreen))
            m_ptScreen = CPoint(0, 0);
    }
}

bool CExtControlBar::POPUP_MENU_EVENT_DATA::IsBarsListMenuEvent() const
{
    return (m_nHelperNotificationType >= 0 && m_nHelperNotificationType <= 6) || m_nHelperNotificationType == 11
           || m_nHelperNotificationType == 14;
}

bool CExtControlBar::POPUP_MENU_EVENT_DATA::NotifyTarget(bool bAfterConstruction)
{
    // Bit 1 tells the receiver whether the menu is already built, so the same record can be sent
    // before and after construction.
    m_nFlags = (BYTE)(bAfterConstruction ? (m_nFlags | 1) : (m_nFlags & ~1));
    if (m_pWndEventSrc == NULL || m_pWndEventSrc->GetSafeHwnd() == NULL)
        return false;
    // The target is looked up once and kept in the record, so a second call reaches the same
    // window. A caller may also set it beforehand. The order is the dock site, the parent frame
    // past a docking mini frame, then the parent window.
    if (m_pWndInitialTarget == NULL) {
        CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, m_pWndEventSrc);
        if (pBar != NULL)
            m_pWndInitialTarget = pBar->m_pDockSite;
    }
    if (m_pWndInitialTarget == NULL) {
        CWnd* pFrame = m_pWndEventSrc->GetParentFrame();
        if (pFrame != NULL)
            m_pWndInitialTarget = SkipMiniDockFrame(static_cast<CFrameWnd*>(pFrame));
        else
            m_pWndInitialTarget = m_pWndEventSrc->GetParent();
    }
    if (m_pWndInitialTarget == NULL || m_pWndInitialTarget->GetSafeHwnd() == NULL)
        return false;
    // The result tells the caller whether the target handled the event; false is also returned
    // when there was no window to ask.
    return m_pWndInitialTarget->SendMessage(g_nMsgConstructPopupMenu, (WPARAM)this, 0) != 0;
}

/////////////////////////////////////////////////////////////////////////////
// The popup menus' hooks to the control bar (see CExtPopupMenuWnd): installed
// when the control bar is part of the program.

namespace {

bool IsAnyBarDragging()
{
    return CExtControlBar::GetDraggingBar() != NULL;
}

void FloatTornOffBar(CControlBar* pBar, POINT ptFloat, DWORD dwStyle)
{
    // Bars that are not of this toolkit's class are left where they are.
    if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar))
        pExt->FloatControlBar(ptFloat.x, ptFloat.y, dwStyle);
}

// Floating and docked bars take the commands of the frame they belong to.
HWND BarFrameOf(HWND hWndParent)
{
    CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(hWndParent));
    // Dock bars are control bars themselves but pass on no commands. NULL tells the command
    // manager that no bar frame applies to this window.
    if (pBar == NULL || pBar->IsKindOf(RUNTIME_CLASS(CDockBar)) || pBar->m_pDockSite == NULL)
        return NULL;
    return pBar->m_pDockSite->GetSafeHwnd();
}

// The initializer sets the hook as a side effect while the program starts; the constant itself
// merely gives the assignment a place to run. The control bar thus connects itself without the
// command manager having to refer to it.
const bool g_bCmdManagerHookInstalled = (CExtCmdManager::g_pfnGetBarFrame = BarFrameOf, true);

// The same pattern sets four hooks in one expression; the true at the end gives the constant its
// value.
const bool g_bMenuHooksInstalled =
    (g_pfnTearOffFloatControlBar = FloatTornOffBar,
     CExtPopupMenuWnd::g_pfnShowCommandStatusText = CExtControlBar::ShowCommandStatusText,
     CExtPopupMenuWnd::g_pfnIsFrameInHelpMode = CExtControlBar::IsFrameInHelpMode,
     CExtPopupMenuWnd::g_pfnIsBarDragging = IsAnyBarDragging, true);

} // namespace
