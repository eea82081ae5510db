// The floating mini frame: its own borders and caption painted by the
// theme, caption buttons of the bar it hosts, its own resizing loop, and
// keeping itself on the screen.
#include "toolkit/bars/ExtDockBar.h"

#include <windowsx.h>
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/bars/ExtDockLayout.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/core/ExtPlacement.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

using namespace ExtBarImpl;

namespace {

// One-shot timers 1 and 5 are killed by their own handler before it does the work, so the work
// runs once, from the message loop, after the message that asked for it. The hover activation
// timer has no constant here: it runs under the control ID of the hosted bar.
const UINT_PTR ID_TIMER_SIZE_TO_BAR = 1;
const UINT_PTR ID_TIMER_CLOSE_HOVER = 2;
const UINT_PTR ID_TIMER_ON_SCREEN = 5;
const UINT CLOSE_HOVER_PERIOD = 20;
const UINT HOVER_ACTIVATION_PERIOD = 100;
const UINT_PTR ID_CAPTION_TOOL = 1;

// Work area of the frame's monitor (the virtual screen with several monitors).
CRect WorkAreaOf(HWND hWnd)
{
    // With several monitors the frame may straddle them, so the whole virtual screen is the limit.
    // Its origin can be negative: with the primary monitor to the right of another one, both 1920
    // wide, the rectangle runs from -1920 to 1920.
    if (::GetSystemMetrics(SM_CMONITORS) > 1)
        return CRect(::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                     ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    // The nearest monitor is asked for, so a frame that lies wholly off the screen still gets a
    // work area to be brought back to. SystemParametersInfo is the fallback when the monitor
    // cannot be queried.
    HMONITOR hMon = ::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST);
    if (hMon != NULL && ::GetMonitorInfo(hMon, &mi))
        return CRect(mi.rcWork);
    CRect rc;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

// Relies on the eight sizing codes being consecutive, HTLEFT (10) to HTBOTTOMRIGHT (17). HTCAPTION
// (2) and HTCLIENT (1) fall below the range.
bool IsBorderCode(UINT nHit)
{
    return nHit >= HTLEFT && nHit <= HTBOTTOMRIGHT;
}

// Shared by the mini frames of the program. SetWindowPos and RecalcLayout send messages before
// they return, so a resize step could be entered again from inside itself; ResizingStep drops such
// a nested call.
bool g_bInResizeStep = false;
// Set while WM_WINDOWPOSCHANGED corrects the position. That correction sends WM_WINDOWPOSCHANGED
// once more, and the flag stops the nested message from correcting again.
bool g_bInCaptionAdjust = false;

} // namespace

IMPLEMENT_DYNCREATE(CExtMiniDockFrameWnd, CMiniDockFrameWnd)

bool CExtMiniDockFrameWnd::g_bClassRegistered = false;

// Two starting values carry meaning: -32767 in m_ptSizingCursorLast says that no cursor position
// has been taken yet for a resize, and 0 in m_nSizingEdge says that no resize is running.
CExtMiniDockFrameWnd::CExtMiniDockFrameWnd()
    : m_bSelfMoving(false), m_bCaptionActive(false), m_rcCloseButton(0, 0, 0, 0), m_bCloseButtonHot(false), m_nLastNcHitTest(HTNOWHERE),
      m_rcCaptionArea(0, 0, 0, 0), m_ptSizingCursorLast(-32767, -32767), m_sizeSizingOffset(0, 0), m_nSizingEdge(0),
      m_rcSizingStart(0, 0, 0, 0)
{
    InstallBridge();
}

CExtMiniDockFrameWnd::~CExtMiniDockFrameWnd()
{
    UninstallBridge();
}

BOOL CExtMiniDockFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // The class is registered with the first frame and shared by later ones. A failed attempt
    // leaves the flag false, so the next frame tries again.
    if (!g_bClassRegistered)
        g_bClassRegistered = RegisterToolkitWndClass(EXT_MINI_DOCK_FRAME_WND_CLASS, CS_DBLCLKS | CS_GLOBALCLASS);
    if (!g_bClassRegistered)
        return FALSE;
    cs.lpszClass = EXT_MINI_DOCK_FRAME_WND_CLASS;
    if (!CMiniDockFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The base call works on the same structure and may put another class name there, so ours is
    // set a second time. The style changes also come after the base for that reason.
    cs.lpszClass = EXT_MINI_DOCK_FRAME_WND_CLASS;
    cs.dwExStyle &= ~0x402000;
    cs.dwExStyle |= WS_EX_TOOLWINDOW;
    return TRUE;
}

BOOL CExtMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    if (!CMiniDockFrameWnd::Create(pParent, dwBarStyle))
        return FALSE;
    ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    m_wndDockBar.ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    m_wndDockBar.ModifyStyleEx(0x402000, 0, SWP_FRAMECHANGED);
    // WM_WINDOWPOSCHANGING takes the same bits off again if something puts them back.
    // SWP_FRAMECHANGED stands on the second call, so the client area is worked out with both sets
    // of bits gone.
    ModifyStyle(0xC40200, 0);
    ModifyStyleEx(0x20101 | 0x402000, 0, SWP_FRAMECHANGED);
    // The dock bar has just been created and holds no bar yet, so whatever depends on the bar
    // waits for this timer, which fires once messages are processed again.
    SetTimer(ID_TIMER_SIZE_TO_BAR, 1, NULL);
    EnableToolTips(TRUE);
    if (m_wndCaptionTips.Create(this))
        m_wndCaptionTips.Activate(TRUE);
    return TRUE;
}

BOOL CExtMiniDockFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The caption tip control learns of the mouse through these relayed messages, so its tips
    // depend on this call being made before the message goes on to the base class.
    if (m_wndCaptionTips.GetSafeHwnd() != NULL)
        m_wndCaptionTips.RelayEvent(pMsg);
    return CMiniDockFrameWnd::PreTranslateMessage(pMsg);
}

// Works by its side effect. It puts the bar's text into m_wndCaptionTips and returns -1 on every
// path, so the tooltips switched on by EnableToolTips find no tool here and do not show a second
// tip beside the caption tip.
INT_PTR CExtMiniDockFrameWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    if (pTI == NULL || m_wndCaptionTips.GetSafeHwnd() == NULL)
        return -1;
    CExtControlBar* pBar = GetExtControlBar();
    if (pBar == NULL || (pBar->m_dwStyle & CBRS_TOOLTIPS) == 0)
        return -1;
    // The bar answers for its caption buttons; its text becomes the one tool
    // of the caption tips, over the rectangle it filled in.
    CPoint ptBar(point);
    ClientToScreen(&ptBar);
    pBar->ScreenToClient(&ptBar);
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    if (pBar->OnToolHitTest(ptBar, &ti) >= 0 && ti.lpszText != NULL) {
        CToolTipCtrl& tips = const_cast<CToolTipCtrl&>(m_wndCaptionTips);
        CWnd* pThis = const_cast<CExtMiniDockFrameWnd*>(this);
        // The tool is deleted and added under one ID, so moving from button to button replaces the
        // text and rectangle instead of piling up tools.
        tips.DelTool(pThis, ID_CAPTION_TOOL);
        tips.AddTool(pThis, ti.lpszText, &ti.rect, ID_CAPTION_TOOL);
    }
    // The text of a tool hit test is allocated with malloc and belongs to the caller, so it is
    // freed here, after AddTool has passed it to the tip control. LPSTR_TEXTCALLBACK is a marker
    // value and not a pointer to free.
    if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
        free(ti.lpszText);
    return -1;
}

// A hosted toolkit bar looks after its own caption buttons, and the frame then leaves its close
// button alone. Otherwise the frame tracks that button itself. When the pointer leaves, bHot is
// false but bChanged is true, so the timer runs for one more tick; that tick finds no change and
// kills it.
void CExtMiniDockFrameWnd::UpdateCaptionHover(CPoint ptScreen, bool bTips)
{
    if (CExtControlBar* pBar = GetExtControlBar()) {
        pBar->HitTestNcAreaButtons(ptScreen);
        if (bTips)
            pBar->ShowCaptionButtonTipAt(ptScreen);
        return;
    }
    bool bHot = IsInCloseButton(ptScreen);
    bool bChanged = bHot != m_bCloseButtonHot;
    if (bChanged) {
        m_bCloseButtonHot = bHot;
        PostMessage(WM_NCPAINT);
    }
    // The timer watches the pointer while it is over the button (the frame
    // sees no non-client move once the pointer has left it).
    if (bHot || bChanged)
        SetTimer(ID_TIMER_CLOSE_HOVER, CLOSE_HOVER_PERIOD, NULL);
    else
        KillTimer(ID_TIMER_CLOSE_HOVER);
}

// Called from the periodic timer that runs under the bar's control ID. It brings the frame to the
// top under a resting pointer without activating it, so the focus stays where it was.
void CExtMiniDockFrameWnd::HoverActivationStep()
{
    CPoint pt;
    // GetFocus returns NULL when the focus is not with a window of this thread, so the frame does
    // not push itself forward while the user works in another program. An open menu also holds it
    // back, as raising the frame could cover the menu.
    if (!::GetCursorPos(&pt) || !IsWindowEnabled() || ::GetFocus() == NULL || IsMenuTracking())
        return;
    // The pointer is over the frame where the frame shows (the window at the
    // point is the frame or one of its children): two overlapping frames that
    // tested only their rectangles would take the top from each other by turns.
    HWND hAt = ::WindowFromPoint(pt);
    if (hAt != m_hWnd && !::IsChild(m_hWnd, hAt))
        return;
    // A topmost frame is raised with HWND_TOPMOST: under Wine HWND_TOP does
    // not bring it above the other topmost windows.
    const CWnd* pAfter = (GetExStyle() & WS_EX_TOPMOST) != 0 ? &CWnd::wndTopMost : &CWnd::wndTop;
    SetWindowPos(pAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Walks the window tree: the first child of the frame is taken as the dock bar, and the first
// child of that as the bar. The result is NULL before the window exists, while the dock bar is
// empty, and for a platform bar, so callers must test it.
CExtControlBar* CExtMiniDockFrameWnd::GetExtControlBar() const
{
    if (m_hWnd == NULL)
        return NULL;
    HWND hDock = ::GetWindow(m_hWnd, GW_CHILD);
    HWND hBar = hDock != NULL ? ::GetWindow(hDock, GW_CHILD) : NULL;
    return DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(hBar));
}

// Counts the visible toolkit bars of a container, looking into the
// containers nested in it; the last one found is kept.
static void CountVisibleInnerBars(CExtDynControlBar* pDyn, CExtControlBar*& pFound, int& nCount)
{
    CArray<CExtControlBar*, CExtControlBar*> arr;
    pDyn->CollectInnerBars(arr);
    for (INT_PTR j = 0; j < arr.GetSize(); ++j) {
        // A hidden container is skipped together with its contents. A visible one is not counted
        // itself: two visible bars inside it add 2, not 3.
        if (!arr[j]->IsVisible())
            continue;
        if (CExtDynControlBar* pNested = DYNAMIC_DOWNCAST(CExtDynControlBar, arr[j])) {
            CountVisibleInnerBars(pNested, pFound, nCount);
            continue;
        }
        pFound = arr[j];
        ++nCount;
    }
}

// Returns a bar when exactly one toolkit bar is visible, nested ones included, and NULL for none
// or several. Platform bars are passed over without being counted. PaintNcFrame uses the result as
// the owner of the caption and for its flashing.
CExtControlBar* CExtMiniDockFrameWnd::GetSingleVisibleBar() const
{
    CExtControlBar* pFound = NULL;
    int nCount = 0;
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        // The array of a dock bar also holds empty row marks and placeholders, for which
        // GetDockedBar returns NULL.
        CControlBar* pBar = m_wndDockBar.GetDockedBar(i);
        if (pBar == NULL || !pBar->IsVisible())
            continue;
        if (CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar)) {
            CountVisibleInnerBars(pDyn, pFound, nCount);
        } else if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar)) {
            pFound = pExt;
            ++nCount;
        }
    }
    return nCount == 1 ? pFound : NULL;
}

// The values set first are defaults that the theme may overwrite through the references. Hit
// testing, WM_NCCALCSIZE, CalcWindowRect and resizing all take their measures from here and so
// agree with each other.
void CExtMiniDockFrameWnd::GetNcMetrics(int& nFrameWidth, int& nFrameHeight, int& nCaptionHeight) const
{
    nFrameWidth = nFrameHeight = 3;
    nCaptionHeight = 17;
    g_PaintManager->NcFrame_GetMetrics(nFrameWidth, nFrameHeight, nCaptionHeight, this, (LPARAM)GetExtControlBar());
}

// The inverse of the WM_NCCALCSIZE handling; the two must change together. With the default
// metrics 3, 3 and 17 a client area of 200 by 100 at the origin becomes (-3, -20, 203, 103), a
// window of 206 by 123.
void CExtMiniDockFrameWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    int fw, fh, ch;
    GetNcMetrics(fw, fh, ch);
    ::InflateRect(lpClientRect, fw, fh);
    lpClientRect->top -= ch;
}

void CExtMiniDockFrameWnd::RecalcLayout(BOOL bNotify)
{
    // The base class sets m_bInRecalcLayout while it lays out, so a nested request is dropped here
    // and the repaint below is sent once, by the outer call.
    if (m_hWnd == NULL || m_bInRecalcLayout)
        return;
    CMiniDockFrameWnd::RecalcLayout(bNotify);
    SendMessage(WM_NCPAINT);
}

void CExtMiniDockFrameWnd::RecalcCaptionArea()
{
    // The theme lays the caption out; a theme that does not leaves the strip
    // inside the borders, as high as the caption.
    if (!g_PaintManager->NcFrame_RecalcWindowRect(m_rcCaptionArea, this, (LPARAM)GetExtControlBar())) {
        int fw, fh, ch;
        GetNcMetrics(fw, fh, ch);
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        m_rcCaptionArea.SetRect(fw, fh, rcWnd.Width() - fw, fh + ch);
    }
    // Both rectangles are relative to the window's corner, not the screen. For a window 206 wide
    // with the default metrics the fallback caption is (3, 3, 203, 20); if SM_CXSMSIZE is 17, the
    // button becomes (186, 5, 200, 18).
    m_rcCloseButton.SetRect(m_rcCaptionArea.right - ::GetSystemMetrics(SM_CXSMSIZE), m_rcCaptionArea.top + 2,
                            m_rcCaptionArea.right - 3, m_rcCaptionArea.bottom - 2);
}

bool CExtMiniDockFrameWnd::IsInCloseButton(CPoint ptScreen) const
{
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    return m_rcCloseButton.PtInRect(CPoint(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top)) != FALSE;
}

UINT CExtMiniDockFrameWnd::NcHitTest(CPoint pt)
{
    CExtControlBar* pBar = GetExtControlBar();
    // While a bar is being dragged, or when the hosted bar may not toggle its floating state, the
    // frame offers nothing to grab: no caption, no borders and no buttons.
    if (CExtControlBar::GetDraggingBar() != NULL || (pBar != NULL && !pBar->IsFloatToggleEnabled()))
        return HTNOWHERE;
    if ((GetStyle() & MFS_MOVEFRAME) != 0)
        ModifyStyle(MFS_MOVEFRAME, 0);
    CRect rc;
    GetWindowRect(&rc);
    if (!rc.PtInRect(pt))
        return HTNOWHERE;
    int fw, fh, ch;
    GetNcMetrics(fw, fh, ch);
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    auto in = [&](int x1, int y1, int x2, int y2) { return CRect(x1, y1, x2, y2).PtInRect(pt) != FALSE; };
    UINT nHit = HTCLIENT;
    // The strips are tested in order, top and bottom first, so a point in a corner is settled by
    // the horizontal strip. With the default metrics and a window at (0, 0), the point (10, 1) is
    // in the top strip and left of 17, giving HTTOPLEFT; (1, 10) reaches the left strip and, being
    // above 17, gives HTTOPLEFT too.
    if (in(l, t, r, t + fh)) {
        nHit = in(l, t, l + ch, t + fh) ? HTTOPLEFT : in(r - fh, t, r, t + fh) ? HTTOPRIGHT : HTTOP;
    } else if (in(l, b - fh, r, b)) {
        nHit = in(l, b - fh, l + ch, b) ? HTBOTTOMLEFT : in(r - fh, b - fh, r, b) ? HTBOTTOMRIGHT : HTBOTTOM;
    } else if (in(l, t, l + fw, b)) {
        nHit = in(l, t, l + fw, t + ch) ? HTTOPLEFT : in(l, b - ch, l + fw, b) ? HTBOTTOMLEFT : HTLEFT;
    } else if (in(r - fw, t, r, b)) {
        nHit = in(r - fw, t, r, t + ch) ? HTTOPRIGHT : in(r - fw, b - ch, r, b) ? HTBOTTOMRIGHT : HTRIGHT;
    } else if (in(l, t + fh, r, t + fh + ch)) {
        nHit = HTCAPTION;
    }
    if (pBar != NULL) {
        // The bar's buttons win over the caption and borders beneath them; HTCLIENT means that no
        // button was hit. Flag 0x04 records the outcome for WM_NCLBUTTONUP, which offers the click
        // to the buttons only while the flag is set.
        UINT nBtn = pBar->HitTestNcAreaButtons(pt);
        if (nBtn != HTCLIENT) {
            pBar->m_nNcFlags |= 0x04;
            return nBtn;
        }
        pBar->m_nNcFlags &= (BYTE)~0x04;
        // A fixed bar works out one dimension from the other, so a corner cannot set both. The
        // corners become plain top or bottom edges, as they do again in ResizingStep.
        if (pBar->IsFixedMode()) {
            if (nHit == HTTOPLEFT || nHit == HTTOPRIGHT)
                nHit = HTTOP;
            else if (nHit == HTBOTTOMLEFT || nHit == HTBOTTOMRIGHT)
                nHit = HTBOTTOM;
            // A tool bar that forbids resizing is moved by its borders.
            if (IsBorderCode(nHit) && (pBar->m_dwStyle & CBRS_SIZE_FIXED) != 0)
                nHit = HTCAPTION;
        }
    }
    // Wine hit-tests a waiting pointer message again each time the queue is
    // looked into, before it hands out posted messages: a paint posted at every
    // hit test would come back for ever and keep the pointer's messages out of
    // the program. The caption is repainted when the answer changes.
    if (nHit != m_nLastNcHitTest) {
        m_nLastNcHitTest = nHit;
        PostMessage(WM_NCPAINT);
    }
    return nHit;
}

// Draws from the back to the front: frame background, caption, then the bar's buttons, which would
// be painted over in any other order. WM_NCPAINT and WM_PRINT both come through here, so nothing
// in it may depend on a particular device context.
void CExtMiniDockFrameWnd::PaintNcFrame(CDC& dc)
{
    CRect rcWnd, rcClient;
    GetWindowRelativeRects(this, rcWnd, rcClient);
    HWND hFocus = ::GetFocus();
    bool bActive = hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
    CExtControlBar* pBar = GetExtControlBar();
    CExtPaintManager::GripperPaintData_t gpd(this, rcWnd, rcClient, bActive, true, pBar != NULL && !pBar->IsFixedMode(),
                                             false);
    g_PaintManager->PaintDockBarClientArea(dc, gpd);
    CString strCaption;
    if (pBar != NULL && IsDynControlBar(pBar)) {
        // A container shows the caption of the one bar its frame holds.
        CFrameWnd* pSite = pBar->GetDockSiteFrame();
        for (POSITION pos = pSite != NULL ? pSite->m_listControlBars.GetHeadPosition() : NULL; pos != NULL;) {
            CExtControlBar* p =
                DYNAMIC_DOWNCAST(CExtControlBar, static_cast<CControlBar*>(pSite->m_listControlBars.GetNext(pos)));
            if (p != NULL && p->IsVisible() && !p->IsFloating() && !p->IsFixedMode() && !IsDynControlBar(p)
                && p->GetParentFrame() == this && CExtControlBar::IsSingleBarInMiniFrame(p)) {
                p->GetBarCaptionText(strCaption);
                break;
            }
        }
    } else if (pBar != NULL) {
        pBar->GetBarCaptionText(strCaption);
    }
    // The caption text is looked for in steps: the single bar inside a container, then the hosted
    // bar itself, then the window text of the frame.
    if (strCaption.IsEmpty() && pBar != NULL)
        pBar->GetBarCaptionText(strCaption);
    CExtControlBar* pSingle = GetSingleVisibleBar();
    if (strCaption.IsEmpty())
        GetWindowText(strCaption);
    CRect rcText(m_rcCaptionArea);
    if (pBar != NULL)
        pBar->AdjustCaptionTextRect(rcText);
    else
        rcText.right = m_rcCloseButton.left;
    rcText.DeflateRect(2, 0);
    // The caption belongs to the one visible bar, else to the container of the
    // bars floating together, else to the frame itself.
    CObject* pSource = pSingle != NULL ? static_cast<CObject*>(pSingle)
                       : pBar != NULL  ? static_cast<CObject*>(pBar)
                                       : static_cast<CObject*>(this);
    CExtPaintManager::BarCaptionPaintData_t bcpd(pSource, m_rcCaptionArea, rcText, bActive, true, false,
                                                 pBar != NULL && !pBar->IsFixedMode(), strCaption,
                                                 g_ResourceManager->IsRightToLeft());
    bool bHighlight = false;
    // bHighlight is filled by the call and tells which phase of the flashing is on. The two
    // colours are handed over in both phases; only the flag differs.
    if (pSingle != NULL && pSingle->FlashCaptionIsInProgress(&bHighlight)) {
        if (bHighlight)
            bcpd.Flags2 |= CExtPaintManager::BarCaptionPaintData_t::FLASH_HIGHLIGHT;
        bcpd.FlashTextColor = pSingle->m_clrBlinkText;
        bcpd.FlashBkColor = pSingle->m_clrBlinkBack;
    }
    g_PaintManager->PaintGripper(dc, bcpd);
    if (pBar != NULL)
        pBar->PaintNcAreaButtons(dc);
}

void CExtMiniDockFrameWnd::EndResizing()
{
    m_ptSizingCursorLast = CPoint(-32767, -32767);
    m_sizeSizingOffset = CSize(0, 0);
    if (m_nSizingEdge == 0)
        return;
    // The edge is cleared before the capture is released, because ReleaseCapture sends
    // WM_CAPTURECHANGED, whose handler calls this method while an edge is set. The zero also ends
    // the loop in RunResizeLoop.
    m_nSizingEdge = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CExtControlBar* pBar = GetExtControlBar();
    // Gives back the style bit that RunResizeLoop took off for the length of the resize. It was
    // left alone for a fixed bar, so it is left alone here as well.
    if (pBar != NULL && !pBar->IsFixedMode())
        ModifyStyle(0, 0x2000);
}

void CExtMiniDockFrameWnd::ResizingStep(CPoint pt)
{
    if (g_bInResizeStep || pt == m_ptSizingCursorLast || m_nSizingEdge == 0)
        return;
    // From here to the end of the method there must be no return that skips the reset: a flag left
    // set would stop resizing for the other mini frames too.
    g_bInResizeStep = true;
    CExtControlBar* pBar = GetExtControlBar();
    const bool bFixed = pBar != NULL && pBar->IsFixedMode();
    CRect rc;
    GetWindowRect(&rc);
    UINT e = m_nSizingEdge;
    // A fixed bar's frame is sized by its top or bottom edge from a corner.
    if (bFixed && (e == HTTOPLEFT || e == HTTOPRIGHT))
        e = HTTOP;
    else if (bFixed && (e == HTBOTTOMLEFT || e == HTBOTTOMRIGHT))
        e = HTBOTTOM;
    const bool bLeft = e == HTLEFT || e == HTTOPLEFT || e == HTBOTTOMLEFT;
    const bool bRight = e == HTRIGHT || e == HTTOPRIGHT || e == HTBOTTOMRIGHT;
    const bool bTop = e == HTTOP || e == HTTOPLEFT || e == HTTOPRIGHT;
    const bool bBottom = e == HTBOTTOM || e == HTBOTTOMLEFT || e == HTBOTTOMRIGHT;
    // The first step of a resize notes how far the cursor is from the dragged edge. With the right
    // edge at 500 and the cursor at 498 the offset is -2, so a cursor at 520 later puts the edge
    // at 522, and both have moved by 22.
    if (m_ptSizingCursorLast.x == -32767) {
        // The edges follow the cursor without jumping.
        m_sizeSizingOffset.cx = bLeft ? pt.x - rc.left : bRight ? pt.x - rc.right : 0;
        m_sizeSizingOffset.cy = bTop ? pt.y - rc.top : bBottom ? pt.y - rc.bottom : 0;
    }
    m_ptSizingCursorLast = pt;
    int fw, fh, ch;
    GetNcMetrics(fw, fh, ch);
    // An empty rectangle passed through CalcWindowRect yields the bare size of borders and
    // caption, 6 by 23 with the default metrics. The code below adds or subtracts it to go between
    // bar size and frame size.
    CRect rcNc(0, 0, 0, 0);
    CalcWindowRect(&rcNc);
    int cxMin = max(rcNc.Width(), pBar != NULL ? pBar->GetMinimalWidth() : 0);
    int cyMin = max(rcNc.Height(), pBar != NULL ? pBar->GetMinimalHeight() : 0);
    if (pBar != NULL && !bFixed) {
        CSize sizeMinFloat = pBar->GetMinimalFloatingSize();
        cxMin = max(cxMin, (int)sizeMinFloat.cx + rcNc.Width());
        cyMin = max(cyMin, (int)sizeMinFloat.cy + rcNc.Height());
    }
    // Only the dragged edges move, and they stop where the frame reaches its least size. With the
    // right edge at 500 and cxMin 106, the left edge gets no further than 394, however far the
    // cursor goes.
    CRect rcNew(rc);
    if (bLeft)
        rcNew.left = min((int)(pt.x - m_sizeSizingOffset.cx), (int)rc.right - cxMin);
    if (bRight)
        rcNew.right = max((int)(pt.x - m_sizeSizingOffset.cx), (int)rc.left + cxMin);
    if (bTop)
        rcNew.top = min((int)(pt.y - m_sizeSizingOffset.cy), (int)rc.bottom - cyMin);
    if (bBottom)
        rcNew.bottom = max((int)(pt.y - m_sizeSizingOffset.cy), (int)rc.top + cyMin);
    // When the left or top edge is dragged, the opposite edge may not drift past the place it had
    // when the resize began, since the rectangle is read afresh from the window at each step.
    if (bLeft && rcNew.right > m_rcSizingStart.right)
        rcNew.right = m_rcSizingStart.right;
    if (bTop && rcNew.bottom > m_rcSizingStart.bottom)
        rcNew.bottom = m_rcSizingStart.bottom;
    if (bFixed) {
        const CSize sizeOld = pBar->m_sizeFloating;
        // The bar is asked for the layout that suits the wanted width or height, and its answer
        // decides the frame size. The frame therefore jumps from one layout to the next and stays
        // still while the answer is unchanged. An answer of 120 by 60 makes a frame of 126 by 83
        // with the default metrics.
        const CSize sizeBar =
            (bLeft || bRight)
                ? pBar->CalcDynamicLayout(rcNew.Width() - rcNc.Width(), LM_COMMIT | LM_HORZ)
                : pBar->CalcDynamicLayout(rcNew.Height() - rcNc.Height() - fh, LM_COMMIT | LM_LENGTHY | LM_HORZ);
        if (sizeBar != sizeOld) {
            pBar->m_sizeFloating = sizeBar;
            const CSize sizeFrame = sizeBar + rcNc.Size();
            if (bLeft)
                rcNew.left = rcNew.right - sizeFrame.cx;
            else
                rcNew.right = rcNew.left + sizeFrame.cx;
            if (bTop)
                rcNew.top = rcNew.bottom - sizeFrame.cy;
            else
                rcNew.bottom = rcNew.top + sizeFrame.cy;
            pBar->m_ptFloatingAt = rcNew.TopLeft();
            // SetWindowPos delivers its messages before it returns, so the flag covers just this
            // move. Meanwhile WM_WINDOWPOSCHANGED does not push the caption back onto the screen
            // and WM_SIZE does not start the on-screen timer.
            m_bSelfMoving = true;
            SetWindowPos(NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            m_bSelfMoving = false;
            PostMessage(WM_NCPAINT);
            RecalcLayout();
            pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    } else {
        CRect rcWork = WorkAreaOf(m_hWnd);
        // A frame larger than the work area is trimmed on the side being dragged, so the opposite
        // edge stays put. On a 1920 wide area a drag of the left edge ends at right minus 1920.
        if (rcNew.Width() > rcWork.Width())
            (bLeft ? rcNew.left : rcNew.right) = bLeft ? rcNew.right - rcWork.Width() : rcNew.left + rcWork.Width();
        if (rcNew.Height() > rcWork.Height())
            (bTop ? rcNew.top : rcNew.bottom) = bTop ? rcNew.bottom - rcWork.Height() : rcNew.top + rcWork.Height();
        if (rcNew != rc) {
            // The bar's floating size follows by the difference: a frame going from 206 to 226
            // wide makes it 20 wider, with no need to know the borders.
            if (pBar != NULL)
                pBar->m_sizeFloating += rcNew.Size() - rc.Size();
            m_bSelfMoving = true;
            SetWindowPos(NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            m_bSelfMoving = false;
            RecalcLayout();
            SetTimer(ID_TIMER_SIZE_TO_BAR, 1, NULL);
        }
    }
    g_bInResizeStep = false;
}

// Runs a modal loop of its own from the button press until m_nSizingEdge returns to 0. The pumped
// messages come back through WindowProc, where button release, lost capture or cancel call
// EndResizing, and that is what ends the loop.
void CExtMiniDockFrameWnd::RunResizeLoop(UINT nHitTest)
{
    CExtPopupMenuWnd::CancelMenuTracking();
    CWnd::CancelToolTips(TRUE);
    CExtControlBar* pBar = GetExtControlBar();
    if (pBar == NULL || !pBar->IsFloatToggleEnabled())
        return;
    // A fixed bar that does not show its content while dragging is resized by the platform's dock
    // context, which does its own tracking, so none of the state below is set up.
    if (pBar->IsFixedMode() && !pBar->IsShowContentWhenDragging()) {
        if (pBar->m_pDockContext != NULL) {
            CPoint pt;
            ::GetCursorPos(&pt);
            pBar->m_pDockContext->StartResize((int)nHitTest, pt);
        }
        return;
    }
    if (!IsBorderCode(nHitTest))
        return;
    m_nSizingEdge = nHitTest;
    if (!pBar->IsFixedMode())
        ModifyStyle(0x2000, 0);
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CExtMouseCaptureSink::SetCapture(m_hWnd);
    // ResizingStep holds the opposite edges against this rectangle, so it has to be taken before
    // the first step.
    GetWindowRect(&m_rcSizingStart);
    // The handles are copied because a pumped message may destroy the frame or the bar. They can
    // still be tested with IsWindow afterwards, when the members can no longer be read.
    HWND hWnd = m_hWnd, hBar = pBar->m_hWnd;
    // The two flags mark the stage: true, false opens the resize; false, false reports a step;
    // false, true closes it. The closing call is made at the end only if both windows still exist.
    pBar->OnBarLayoutEvent(pBar, 4, true, false);
    CPoint pt;
    ::GetCursorPos(&pt);
    // This first step takes the grab offset, so the moves that follow are measured from the point
    // where the edge was caught.
    ResizingStep(pt);
    pBar->OnBarLayoutEvent(pBar, 4, false, false);
    CWinThread* pThread = AfxGetThread();
    while (::IsWindow(hWnd) && m_nSizingEdge != 0) {
        MSG msg;
        if (!PeekTrackingMessage(msg))
            continue;
        // A key, a command or a switch of application ends the resize at the size reached so far;
        // the starting rectangle is not restored.
        if (msg.message == WM_ACTIVATEAPP || (msg.message >= WM_KEYFIRST && msg.message <= 0x108)
            || msg.message == WM_COMMAND) {
            EndResizing();
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            // Waiting mouse moves are thrown away and the cursor is read once, so a slow layout
            // costs one step for the whole batch and does not lag behind the pointer.
            while (::PeekMessage(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
            }
            ::GetCursorPos(&pt);
            ResizingStep(pt);
            if (::IsWindow(hBar))
                pBar->OnBarLayoutEvent(pBar, 4, false, false);
            continue;
        }
        if (::GetCapture() != hWnd) {
            EndResizing();
            break;
        }
        if (msg.message == WM_QUIT) {
            RepostQuit(msg);
            EndResizing();
            break;
        }
        if (pThread != NULL)
            pThread->PumpMessage();
        else
            AfxPumpMessage();
    }
    if (::IsWindow(hWnd) && ::IsWindow(hBar))
        pBar->OnBarLayoutEvent(pBar, 4, false, true);
}

// Run from the on-screen timer that WM_SIZE starts. It may change the size as well as the
// position, and m_bSelfMoving keeps the WM_SIZE this causes from starting the timer again, which
// could otherwise go on without end for a frame that still does not fit.
void CExtMiniDockFrameWnd::KeepOnScreen()
{
    CRect rc;
    GetWindowRect(&rc);
    CRect rcNew = ExtDockLayout::KeepRectOnScreen(rc, WorkAreaOf(m_hWnd));
    if (rcNew == rc)
        return;
    m_bSelfMoving = true;
    SetWindowPos(NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_bSelfMoving = false;
    SendMessage(WM_NCPAINT);
}

LRESULT CExtMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The signed macros matter, as coordinates are negative on a monitor left of or above the
    // primary one. The point is in screen coordinates for the non-client mouse messages;
    // WM_MOUSEMOVE carries client coordinates, so its handler reads the cursor instead.
    CPoint ptMsg(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
        // The first rectangle is the proposed window and is turned in place into the client area,
        // whichever form lParam has. With the default metrics a window of 206 by 123 at the origin
        // leaves (3, 20, 203, 120).
        case WM_NCCALCSIZE: {
            RECT* pRect =
                wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
            int fw, fh, ch;
            GetNcMetrics(fw, fh, ch);
            ::InflateRect(pRect, -fw, -fh);
            pRect->top += ch;
            // A frame lower than its caption keeps an empty client area, not
            // an inverted one.
            if (pRect->bottom < pRect->top)
                pRect->bottom = pRect->top;
            return 0;
        }
        case WM_NCHITTEST: return NcHitTest(ptMsg);
        case WM_NCMOUSEMOVE: {
            if (m_nSizingEdge != 0)
                return 0;
            LRESULT lResult = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            UpdateCaptionHover(ptMsg, true);
            return lResult;
        }
        case WM_NCPAINT: {
            CWindowDC dcWnd(this);
            CRect rcWnd, rcClient;
            GetWindowRelativeRects(this, rcWnd, rcClient);
            // The client area is cut out of the window's device context first, so the frame can be
            // painted as one whole picture without covering the bars.
            dcWnd.ExcludeClipRect(&rcClient);
            CExtMemoryDC dc(&dcWnd, &rcWnd);
            PaintNcFrame(dc);
            return 0;
        }
        case WM_NCACTIVATE: {
            m_bCaptionActive = wParam != 0;
            LRESULT lResult = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            CExtControlBar* pBar = GetExtControlBar();
            if (pBar != NULL)
                pBar->OnFloatingFrameActivate(m_bCaptionActive);
            if (IsWindowVisible()) {
                // The default handling of WM_NCACTIVATE may draw a system caption. The posted
                // message lets the theme's caption be painted after it.
                PostMessage(WM_NCPAINT);
                if (m_bCaptionActive && pBar != NULL)
                    pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            }
            return lResult;
        }
        case WM_ERASEBKGND: return TRUE;
        case WM_PAINT: {
            CPaintDC dcPaint(this);
            CRect rc;
            GetClientRect(&rc);
            if (rc.IsRectEmpty())
                return 0;
            CExtPaintManager::ExcludeChildAreas(dcPaint.GetSafeHdc(), m_hWnd);
            CExtMemoryDC dc(&dcPaint, &rc);
            // The plain colour is used when the theme gives the frame no dialog background or its
            // painting call reports failure. WM_ERASEBKGND draws nothing, so this is where the
            // background comes from.
            if (!(g_PaintManager->IsDialogBkgndThemed(this) && g_PaintManager->PaintDockerBkgndOrFill(true, dc, this)))
                dc.FillSolidRect(&rc, g_PaintManager->GetColor(1000, this));
            return 0;
        }
        case WM_NCLBUTTONDOWN: {
            // The press is swallowed so that it does not start a drag of the frame from the close
            // button.
            if (IsInCloseButton(ptMsg))
                return 0;
            CExtControlBar* pBar = GetExtControlBar();
            if (wParam == HTCAPTION) {
                CWnd* pTop = GetTopLevelParent();
                if (pTop != NULL)
                    pTop->SetActiveWindow();
                if (pBar == NULL || !pBar->IsBringToTopSuppressed())
                    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                if ((m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) == 0) {
                    // A platform bar, or a fixed bar that is dragged without its content, goes to
                    // the platform's dock context. The other bars use the toolkit's own dragging.
                    if (pBar == NULL || (pBar->IsFixedMode() && !pBar->IsShowContentWhenDragging())) {
                        CControlBar* pFirst = pBar;
                        for (INT_PTR i = 0; pFirst == NULL && i < m_wndDockBar.m_arrBars.GetSize(); ++i)
                            pFirst = m_wndDockBar.GetDockedBar(i);
                        if (pFirst != NULL && pFirst->m_pDockContext != NULL)
                            pFirst->m_pDockContext->StartDrag(ptMsg);
                    } else {
                        CRect rcWnd;
                        GetWindowRect(&rcWnd);
                        CRect rcGrip = pBar->GetNcGripperRect();
                        int m = min(rcGrip.Width(), rcGrip.Height());
                        // The grab point is the cursor's distance from the frame's corner, less
                        // the thickness of the gripper across and half of it down. With a gripper
                        // 17 thick and the cursor 50 across and 10 down, the result is (33, 2).
                        pBar->StartDragging(ptMsg, CPoint(ptMsg.x - rcWnd.left - m, ptMsg.y - rcWnd.top - m / 2));
                    }
                }
                return 0;
            }
            if (wParam == HTSYSMENU || wParam == HTMINBUTTON || wParam == HTMAXBUTTON)
                return 0;
            if (IsBorderCode((UINT)wParam)) {
                CWnd* pTop = GetTopLevelParent();
                if (pTop != NULL)
                    pTop->SetActiveWindow();
                // The first docked bar decides: a platform bar gets the
                // platform mini frame's handling, a resizable or live toolkit
                // bar the toolkit's loop, any other the dock context's resize.
                CControlBar* pFirst = NULL;
                for (INT_PTR i = 0; pFirst == NULL && i < m_wndDockBar.m_arrBars.GetSize(); ++i)
                    pFirst = m_wndDockBar.GetDockedBar(i);
                if (DYNAMIC_DOWNCAST(CExtControlBar, pFirst) == NULL)
                    break;
                RunResizeLoop((UINT)wParam);
                return 0;
            }
            break;
        }
        case WM_NCLBUTTONUP: {
            if (m_nSizingEdge != 0) {
                EndResizing();
                return 0;
            }
            CExtControlBar* pBar = GetExtControlBar();
            // Flag 0x04 comes from the latest hit test. The first visible button that accepts the
            // click ends the handling at once, since the click may have hidden or closed the bar.
            if (pBar != NULL && (pBar->m_nNcFlags & 0x04) != 0) {
                CRect rcWnd;
                GetWindowRect(&rcWnd);
                CPoint pt = ptMsg - rcWnd.TopLeft();
                for (int i = 0; i < pBar->GetNcAreaButtonCount(); ++i) {
                    CExtBarNcAreaButton* pBtn = pBar->GetNcAreaButton(i);
                    if (pBtn->OnQueryVisibility() && pBtn->OnNcAreaClicked(pt))
                        return 0;
                }
                return 0;
            }
            break;
        }
        // With a toolkit bar the default action for a double-click is replaced altogether: the bar
        // docks if it may toggle, and otherwise nothing happens.
        case WM_NCLBUTTONDBLCLK: {
            if (wParam == HTCAPTION && IsInCloseButton(ptMsg))
                return 0;
            CExtControlBar* pBar = GetExtControlBar();
            if (pBar != NULL) {
                if (pBar->IsFloatToggleEnabled())
                    pBar->ToggleDocking();
                return 0;
            }
            break;
        }
        case WM_NCRBUTTONDOWN: {
            EndResizing();
            CExtControlBar* pBar = GetExtControlBar();
            if (wParam == HTCAPTION && pBar != NULL) {
                CFrameWnd* pFrame = pBar->GetDockSiteFrame();
                if (pFrame == NULL || CExtControlBar::IsFrameInHelpMode(pFrame))
                    return 0;
                CExtControlBar::TrackBarsPopupMenu(pFrame, pFrame, 5, pBar, WM_NCRBUTTONDOWN, ptMsg, NULL);
                return 0;
            }
            break;
        }
        case WM_MOUSEMOVE:
            if (m_nSizingEdge != 0) {
                CPoint pt;
                ::GetCursorPos(&pt);
                ResizingStep(pt);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_CANCELMODE:
            if (message == WM_CANCELMODE) {
                CExtPopupMenuWnd::CancelMenuTracking();
                CWnd::CancelToolTips(TRUE);
            }
            if (m_nSizingEdge != 0) {
                EndResizing();
                // A button message has done its work once it has ended the resize. WM_CANCELMODE
                // goes on to the base class, which has its own modes to cancel.
                if (message != WM_CANCELMODE)
                    return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // lParam is the window that gains the capture, so the frame taking the capture for
            // itself does not end the resize.
            if (m_nSizingEdge != 0 && (HWND)lParam != m_hWnd)
                EndResizing();
            break;
        case WM_GETMINMAXINFO: {
            LRESULT lResult = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            MINMAXINFO* pMMI = reinterpret_cast<MINMAXINFO*>(lParam);
            CRect rcWork = WorkAreaOf(m_hWnd);
            // Applied after the base class has filled the structure in, and only ever lowers its
            // limits.
            pMMI->ptMaxTrackSize.x = min(pMMI->ptMaxTrackSize.x, (LONG)rcWork.Width());
            pMMI->ptMaxTrackSize.y = min(pMMI->ptMaxTrackSize.y, (LONG)rcWork.Height());
            return lResult;
        }
        case WM_WINDOWPOSCHANGING: {
            LRESULT lResult = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            // Takes off the style bits that Create removed, should they have come back.
            // ModifyStyle without position flags does not call SetWindowPos, so this message does
            // not set itself off again.
            if ((GetStyle() & 0xC40200) != 0)
                ModifyStyle(0xC40200, 0);
            if ((GetExStyle() & 0x20101) != 0)
                ModifyStyleEx(0x20101, 0);
            return lResult;
        }
        case WM_WINDOWPOSCHANGED: {
            LRESULT lResult = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            const WINDOWPOS* pPos = reinterpret_cast<const WINDOWPOS*>(lParam);
            CExtControlBar* pBar = GetExtControlBar();
            // Corrects moves made from outside, for a floating toolkit bar only. It is left out
            // during a resize and during the frame's own moves, where the caller has already
            // chosen the place. Unlike KeepOnScreen it never changes the size.
            if (m_nSizingEdge == 0 && !m_bSelfMoving && !g_bInCaptionAdjust && (pPos->flags & SWP_NOMOVE) == 0
                && pBar != NULL && pBar->IsFloating()) {
                int fw, fh, ch;
                GetNcMetrics(fw, fh, ch);
                CRect rc;
                GetWindowRect(&rc);
                CRect rcNew = ExtDockLayout::KeepCaptionOnScreen(rc, WorkAreaOf(m_hWnd), ch);
                if (rcNew != rc) {
                    g_bInCaptionAdjust = true;
                    SetWindowPos(NULL, rcNew.left, rcNew.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                    g_bInCaptionAdjust = false;
                    pBar->RepositionNcAreaButtons();
                    PostMessage(WM_NCPAINT);
                    CExtPaintManager::PumpPaintMessagesAll(true, true, true);
                }
            }
            return lResult;
        }
        case WM_SIZE: {
            CRect rc;
            GetWindowRect(&rc);
            CRect rcWork = WorkAreaOf(m_hWnd);
            CRect rcIsect;
            bool bFits = rcWork.IsRectEmpty() || (rc.Width() <= rcWork.Width() && rc.Height() <= rcWork.Height());
            // A frame that fits and is at least partly visible is laid out at once. The caption
            // area is worked out before the buttons are placed, so they are not arranged against
            // the old width.
            if (bFits && rcIsect.IntersectRect(&rc, &rcWork)) {
                LRESULT lResult = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
                RecalcCaptionArea();
                if (CExtControlBar* pBar = GetExtControlBar()) {
                    pBar->InitNcAreaButtons();
                    pBar->RepositionNcAreaButtons();
                }
                if (::GetCapture() == m_hWnd)
                    SendMessage(WM_NCPAINT);
                CExtPaintManager::PumpPaintMessagesAll(true, true, true);
                return lResult;
            }
            // The frame is brought back later, from the timer, rather than moved in the middle of
            // its own size message.
            if (!m_bSelfMoving)
                SetTimer(ID_TIMER_ON_SCREEN, 1, NULL);
            // The layout and the caption follow the new size here too: timer 5
            // may only move the frame, and a move brings no WM_SIZE.
            RecalcCaptionArea();
            break;
        }
        case WM_TIMER:
            if (wParam == ID_TIMER_ON_SCREEN) {
                KillTimer(ID_TIMER_ON_SCREEN);
                KeepOnScreen();
                return 0;
            }
            if (wParam == ID_TIMER_SIZE_TO_BAR) {
                KillTimer(ID_TIMER_SIZE_TO_BAR);
                if (CExtControlBar* pBar = GetExtControlBar()) {
                    if (pBar->IsFixedMode()) {
                        CRect rcWnd;
                        GetWindowRect(&rcWnd);
                        pBar->m_sizeFloating = rcWnd.Size();
                    }
                    pBar->RepositionNcAreaButtons();
                    // The control ID of the bar serves as the timer ID, and the test further down
                    // compares against the same value. Setting a timer that is already running
                    // restarts it and does not add a second one, so coming here repeatedly is
                    // harmless.
                    SetTimer(pBar->GetDlgCtrlID(), HOVER_ACTIVATION_PERIOD, NULL);
                }
                if (IsWindowVisible())
                    PostMessage(WM_NCPAINT);
                return 0;
            }
            if (wParam == ID_TIMER_CLOSE_HOVER) {
                CPoint pt;
                ::GetCursorPos(&pt);
                // The tick only refreshes the highlight and asks for no tip; tips are shown on
                // real mouse moves.
                UpdateCaptionHover(pt, false);
                return 0;
            }
            if (CExtControlBar* pBar = GetExtControlBar())
                if (wParam == (WPARAM)pBar->GetDlgCtrlID()) {
                    HoverActivationStep();
                    return 0;
                }
            break;
        case WM_SETTINGCHANGE:
        case WM_THEMECHANGED: {
            LRESULT lResult = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            // The theme and the commands react first (each only when this
            // frame is the notification source of its frame).
            if (message == WM_SETTINGCHANGE) {
                g_PaintManager.OnSettingChange(m_hWnd, wParam, lParam);
                g_CmdManager.OnSettingChange(GetBridgePaintManager(), m_hWnd, (UINT)wParam, (LPCTSTR)lParam);
            } else {
                g_PaintManager.OnThemeChanged(m_hWnd, wParam, lParam);
                g_CmdManager.OnThemeChanged(GetBridgePaintManager(), m_hWnd, wParam, lParam);
            }
            // Comes after the theme has reacted: SWP_FRAMECHANGED brings WM_NCCALCSIZE, which must
            // see the new border and caption sizes before the layout is redone.
            SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            RecalcLayout(TRUE);
            if (GetExtControlBar() != NULL)
                RecalcCaptionArea();
            SetTimer(ID_TIMER_SIZE_TO_BAR, 1, NULL);
            return lResult;
        }
        case WM_SYSCOLORCHANGE:
        case WM_DISPLAYCHANGE: {
            LRESULT lResult = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            Invalidate();
            return lResult;
        }
        case WM_DESTROY: m_bCaptionActive = false; break;
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            CDC* pDC = CDC::FromHandle((HDC)wParam);
            // The caller says through lParam which parts it wants, and they are drawn into its
            // device context with the same painting as on the screen.
            if ((lParam & PRF_NONCLIENT) != 0)
                PaintNcFrame(*pDC);
            if ((lParam & PRF_CHILDREN) != 0)
                CExtPaintManager::PrintChildWindows(m_hWnd, message, pDC->GetSafeHdc(), lParam, true);
            return 1;
        }
        default: break;
    }
    // Reached by the cases that leave the switch with break. The cases that return have either
    // called the base class themselves or replaced its handling, so a new case must choose one of
    // the two to avoid handling a message twice.
    return CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
}
