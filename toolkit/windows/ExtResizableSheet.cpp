/*
 * Implements MFC property pages and sheets that resize, with their child windows anchored to
 * percentages of the sheet. WM_CREATE posts a set-up message, and its handler places the pages,
 * anchors the tab control, statics and buttons, and records the size limits. Later size, position
 * and page changes go through ArrangeActivePage, which fits the page to the tab area or, in a
 * wizard, to the place of an anchored page. Pages call back into their parent sheet when shown or
 * moved, so layout runs in both directions. Painting of wizard headers and watermarks is done in
 * message hooks that are installed only after the windows exist.
 */
#include "toolkit/windows/ExtResizableSheet.h"
#include <afxgdiscope.h>

#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/paint/ExtPaintManager.h"

// The runtime classes made here are what the IsKindOf tests below check before a parent window is
// cast to the sheet or a child is treated as a page.
IMPLEMENT_DYNCREATE(CExtResizablePropertyPage, CPropertyPage)
IMPLEMENT_DYNCREATE(CExtResizablePropertySheet, CPropertySheet)

CExtResizablePropertyPage::CExtResizablePropertyPage() : CExtHookSink(true), m_nCmdUIBits(0)
{
    // The size gripper belongs to the sheet, whose constructors set this bit; a page inside it
    // must not show a second one.
    m_nWsState &= ~EWS_GRIPPER;
}

CExtResizablePropertyPage::CExtResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CExtWA(nIDTemplate, nIDCaption), CExtHookSink(true), m_nCmdUIBits(0)
{
    m_nWsState &= ~EWS_GRIPPER;
}

void CExtResizablePropertyPage::PreSubclassWindow()
{
    CExtWA::PreSubclassWindow();
    // Bit 1 marks a live window for the command UI code. It is set here and cleared at WM_DESTROY,
    // so a page that is created again starts with it set.
    m_nCmdUIBits |= 1;
    EnableToolTips(TRUE);
}

BOOL CExtResizablePropertyPage::PreTranslateMessage(MSG* pMsg)
{
    // Control bars in the page get the message first, but only while the page is visible, so a
    // hidden page does not take keys meant for the active one.
    if (m_hWnd != NULL && IsWindowVisible() && CExtControlBar::PreTranslateDialogBarsMessage(this, pMsg))
        return TRUE;
    return CExtWA::PreTranslateMessage(pMsg);
}

static CExtPaintManager* SheetPaintManager()
{
    return CExtPmBridge::g_pfnGetPaintManager != NULL ? CExtPmBridge::g_pfnGetPaintManager() : NULL;
}

// Background of a page or sheet: the theme's, else the own colour or the theme's face colour.
static void PaintSheetBackground(CDC& dc, CWnd* pWnd, COLORREF clrBackground)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    CExtPaintManager* pPM = SheetPaintManager();
    // A colour of -1 means that no own colour is set. Any other value, such as RGB(255, 0, 0),
    // skips the theme altogether and goes to the solid fill.
    if (pPM != NULL && clrBackground == (COLORREF)-1 && pPM->IsDialogBkgndThemed(pWnd)) {
        int nSaved = dc.SaveDC();
        CExtWSBackground::ExcludeChildAreas(dc.GetSafeHdc(), hWnd);
        bool bPainted = pPM->PaintDockerBkgndOrFill(true, dc, pWnd);
        // The child exclusion applies to the theme's painting only. The clip region is restored
        // before the fallback fill, and also before the caller draws on the same DC.
        dc.RestoreDC(nSaved);
        if (bPainted)
            return;
    }
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    COLORREF clr = clrBackground;
    if (clr == (COLORREF)-1)
        clr = pPM != NULL ? pPM->GetColor(1000, pWnd) : ::GetSysColor(COLOR_BTNFACE);
    HBRUSH hBrush = ::CreateSolidBrush(clr);
    ::FillRect(dc.GetSafeHdc(), &rc, hBrush);
    ::DeleteObject(hBrush);
}

// The page's background is left to the window-state layer, where the page classes of the program, which paint
// their pane in their window procedure (after the layer would cover it), come first: painted from this sink,
// which sees WM_PAINT before any window procedure, those pages lost their own painting. Only an exterior page of
// a wizard with header and watermark is painted here.
bool CExtResizablePropertyPage::OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam)
{
    // The hook may be asked about other windows, so everything except this page's own WM_PAINT is
    // passed on.
    if (hWnd != m_hWnd || message != WM_PAINT)
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    CWnd* pParent = GetParent();
    CExtResizablePropertySheet* pSheet =
        (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CExtResizablePropertySheet)))
            ? (CExtResizablePropertySheet*)pParent
            : NULL;
    // The page must hide its header and the sheet must have one. All other pages fall through to
    // their normal painting.
    if (pSheet == NULL || (m_psp.dwFlags & PSP_HIDEHEADER) == 0 || (pSheet->m_psh.dwFlags & PSH_HEADER) == 0)
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    CExtBitmap bmp;
    // The watermark is loaded before BeginPaint, so on failure the message can still be passed on
    // with its update region untouched.
    if (!pSheet->LoadWatermark(bmp))
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    bool bOwn = CExtWSBackground::HasOwnMapEntry(GetMessageMap(), WM_PAINT);
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(hWnd, &ps);
    CDC* pDC = CDC::FromHandle(hDC);
    PaintSheetBackground(*pDC, this, m_clrBackground);
    SIZE sz = bmp.GetSize();
    // Drawn over the background at the top left corner in the bitmap's own size, without scaling.
    bmp.Draw(hDC, 0, 0, sz.cx, sz.cy, SRCCOPY);
    if (CExtPaintManager* pPM = SheetPaintManager())
        pPM->OnPaintPassDone(this);
    ::EndPaint(hWnd, &ps);
    if (bOwn)
        CExtWA::WindowProc(WM_PAINT, 0, 0);
    // The paint has been completed here, so the message is reported as handled.
    lResult = 0;
    return true;
}

void CExtResizablePropertyPage::OnOK()
{
    // A page inside a sheet is a child window, and for it OK and Cancel do nothing here. The base
    // handler runs only for a page used as a window of its own.
    if ((GetStyle() & WS_CHILD) == 0)
        CExtWA::OnOK();
}

void CExtResizablePropertyPage::OnCancel()
{
    if ((GetStyle() & WS_CHILD) == 0)
        CExtWA::OnCancel();
}

LRESULT CExtResizablePropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cleared before the base class sees the message, so that the idle test below and the update
    // at the end work with the bit already off.
    if (message == WM_DESTROY)
        m_nCmdUIBits &= ~1;
    // Taken before the dispatch, because handling the message can run other messages inside it.
    const bool bIdleMessage = CExtDialogBarsCmdUI::IsIdleMessage(m_nCmdUIBits);
    LRESULT lr = CExtWA::WindowProc(message, wParam, lParam);
    // A control that asks for its background gets the page's, unless a handler of the page answered.
    if (message != 0 && message == CExtPaintManager::g_nMsgPaintInheritedBackground)
        CExtWSBackground::PaintInheritedBackground(this, wParam, m_clrBackground);
    switch (message) {
        case WM_DESTROY: RemoveAllWndHooks(); break;
        case WM_SHOWWINDOW:
        case WM_WINDOWPOSCHANGED:
            // Being shown or moved can leave the page out of step with the sheet, so the sheet
            // places its pages first and then the page lays out its own children in the final
            // size.
            if (m_hWnd != NULL && IsWindowVisible()) {
                CWnd* pParent = GetParent();
                if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CExtResizablePropertySheet)))
                    ((CExtResizablePropertySheet*)pParent)->ArrangeActivePage(NULL);
                ArrangeLayout(-1, -1);
            }
            break;
        case WM_INITDIALOG: {
            CWnd* pParent = GetParent();
            // This page is passed explicitly because it may not yet be the active page while its
            // dialog is being initialised.
            if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CExtResizablePropertySheet))
                && ((CExtResizablePropertySheet*)pParent)->GetPageCount() > 0)
                ((CExtResizablePropertySheet*)pParent)->ArrangeActivePage(this);
            // Posted rather than called, so that the hook is installed only after WM_INITDIALOG
            // has returned and the message loop runs again.
            PostMessage(WM_USER + 10);
            break;
        }
        case WM_USER + 10: SetupHookWndSink(m_hWnd, false, false); break;
        default: break;
    }
    // After an idle-type message the control bars in the page update their command UI.
    if (bIdleMessage)
        CExtDialogBarsCmdUI::Update(this, m_nCmdUIBits);
    return lr;
}

/////////////////////////////////////////////////////////////////////////////

CExtResizablePropertySheet::CExtResizablePropertySheet() : CExtHookSink(true), m_nSetupFlags(0)
{
    m_nWsState |= EWS_GRIPPER;
}

CExtResizablePropertySheet::CExtResizablePropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CExtWA(pszCaption, pParentWnd, iSelectPage), CExtHookSink(true), m_nSetupFlags(0)
{
    m_nWsState |= EWS_GRIPPER;
}

BEGIN_MESSAGE_MAP(CExtResizablePropertySheet, CPropertySheet)
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

void CExtResizablePropertySheet::PreSubclassWindow()
{
    CExtWA::PreSubclassWindow();
    EnableToolTips(TRUE);
}

BOOL CExtResizablePropertySheet::PreCreateWindow(CREATESTRUCT& cs)
{
    // Calls CWnd directly, so the PreCreateWindow overrides of the classes in between do not run
    // for a sheet.
    return CWnd::PreCreateWindow(cs) ? TRUE : FALSE;
}

BOOL CExtResizablePropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_hWnd == NULL)
        return CExtWA::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // Back and Next, the same two identifiers that WindowProc treats as a page step. The base
    // class changes the page first; only then is there a new active page to arrange.
    if (nID == 0x3024 || nID == 0x3023) {
        BOOL b = CExtWA::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        if (nCode == CN_COMMAND)
            ArrangeActivePage(NULL);
        return b;
    }
    if ((GetStyle() & WS_CHILD) != 0) {
        // An embedded sheet routes to itself and to the application thread only.
        if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        if (nCode != CN_COMMAND && nCode != (int)CN_UPDATE_COMMAND_UI)
            return FALSE;
        CWinThread* pThread = AfxGetThread();
        // Only identifiers from 0x8000 to 0xEFFF reach the thread. For example 0xE100 is passed
        // on, while IDOK (1) and 0xF001 end here as not handled.
        if (nID >= 0x8000 && nID < 0xF000 && pThread != NULL)
            return pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        return FALSE;
    }
    return CExtWA::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CExtResizablePropertySheet::OnSize(UINT nType, int cx, int cy)
{
    CExtWA::OnSize(nType, cx, cy);
    HWND hTab = (HWND)::SendMessage(m_hWnd, PSM_GETTABCONTROL, 0, 0);
    // Only a child sheet sizes its tab control directly. In a top-level sheet the tab control
    // follows the anchor that SetupSheet gave it.
    if ((GetStyle() & WS_CHILD) == 0 || hTab == NULL)
        return;
    int cyTab = cy;
    if ((GetStyle() & WS_CAPTION) == 0)
        cyTab = cy - (2 * ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION));
    ::SetWindowPos(hTab, NULL, 0, 0, cx, cyTab, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    ArrangeActivePage(NULL);
    OnSheetLayoutChanged();
}

void CExtResizablePropertySheet::OnWindowPosChanged(WINDOWPOS* pWndPos)
{
    CExtWA::OnWindowPosChanged(pWndPos);
    ArrangeActivePage(NULL);
    OnSheetLayoutChanged();
}

static bool ClassIs(HWND h, LPCTSTR lpszClass)
{
    TCHAR sz[64] = {};
    ::GetClassName(h, sz, 63);
    // Compared without regard to case, because the system registers names such as "Button" while
    // the callers pass "button".
    return lstrcmpi(sz, lpszClass) == 0;
}

// Replaces the page's anchor: the old entry goes first, then the page is moved, and the new anchor
// is added at the new position. Moving a visible resizable page sends it WM_WINDOWPOSCHANGED,
// whose handling calls ArrangeActivePage again before this method returns; the repeated move to
// the same rectangle changes nothing, which ends the recursion.
void CExtResizablePropertySheet::AnchorPageTo(HWND hPage, const CRect& rc)
{
    m_mapAnchors.RemoveKey(hPage);
    ::MoveWindow(hPage, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    AddAnchor(hPage, CSize(0, 0), CSize(100, 100));
}

static bool IsPropertyPageWnd(HWND h)
{
    // FromHandlePermanent finds only windows already attached to an MFC object and creates no
    // temporary wrapper, so plain controls give NULL here.
    CWnd* p = CWnd::FromHandlePermanent(h);
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CPropertyPage));
}

// Runs once per window, from the posted set-up message. Pages are placed first, then the set-up
// bit and the hook are turned on, then the other children are anchored and the size limits set.
// FinishSheetSetup comes last because it may restore a saved placement, which needs the anchors
// and limits in place.
void CExtResizablePropertySheet::SetupSheet()
{
    HWND hTab = NULL;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL && hTab == NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        if (ClassIs(h, WC_TABCONTROL))
            hTab = h;
    bool bWizard = (m_psh.dwFlags & PSH_WIZARD) != 0;
    if (GetPageCount() > 0) {
        CRect rcPage;
        bool bHave = false;
        CExtPaintManager* pPM = SheetPaintManager();
        auto scaleX = [pPM](int n) { return pPM != NULL ? pPM->ScaleByDpi(n, 0) : n; };
        auto scaleY = [pPM](int n) { return pPM != NULL ? pPM->ScaleByDpi(n, 1) : n; };
        if (!bWizard && hTab != NULL) {
            // Inside the tab control, below its tabs.
            ::GetWindowRect(hTab, &rcPage);
            ScreenToClient(&rcPage);
            // Without a paint manager the values are used unscaled: a tab control at (10, 10, 410,
            // 310) gives a page at (13, 32, 406, 306).
            rcPage.left += scaleX(3);
            rcPage.top += scaleY(22);
            rcPage.right -= scaleX(4);
            rcPage.bottom -= scaleY(4);
            bHave = true;
        } else if (bWizard) {
            // The strip left at the bottom keeps the wizard's buttons clear. Unscaled, a client
            // area of 500 by 400 gives a page at (11, 11, 500, 343); the right side has no margin.
            GetClientRect(&rcPage);
            rcPage.left += scaleX(11);
            rcPage.top += scaleY(11);
            rcPage.bottom -= scaleY(57);
            bHave = true;
        }
        if (bHave)
            for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
                CWnd* p = CWnd::FromHandlePermanent(h);
                if (p == NULL || !p->IsKindOf(RUNTIME_CLASS(CExtResizablePropertyPage)))
                    continue;
                CRect rc;
                ::GetWindowRect(h, &rc);
                ScreenToClient(&rc);
                if (rc != rcPage)
                    AnchorPageTo(h, rcPage);
            }
    }
    // Set before the calls below, so that the messages they send already go through the full
    // window procedure.
    m_nSetupFlags |= 1;
    SetupHookWndSink(m_hWnd, false, false);
    Invalidate(TRUE);
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // The size the sheet has now becomes its minimum. It must be read before FinishSheetSetup,
    // where a restored placement could have changed it.
    m_sizeMinTrack = rcWnd.Size();
    m_nLimits |= EWA_MIN_TRACK;
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == hTab) {
            ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) | WS_CLIPSIBLINGS);
            AddAnchor(h, CSize(0, 0), CSize(100, 100));
        } else if (ClassIs(h, WC_TABCONTROL)) {
            AddAnchor(h, CSize(0, 0), CSize(100, 100));
        } else if (ClassIs(h, _T("static"))) {
            ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) | WS_CLIPSIBLINGS);
            if (IsWizard97() && ::GetDlgCtrlID(h) == 0x3027)
                AddAnchor(h, CSize(0, 0), CSize(100, 0));
            else
                AddAnchor(h, CSize(0, 100), CSize(100, 100));
        } else if (ClassIs(h, _T("button"))) {
            // Buttons keep their distance from the corner, clear of the gripper
            // (themed controls of Vista and later need more room).
            CRect rc;
            ::GetWindowRect(h, &rc);
            ScreenToClient(&rc);
            // The button is moved before its anchor is added. With a shift of (10, 0) a button at
            // (300, 270) goes to (290, 270); with (14, 5) it goes to (286, 265).
            CSize sizeShift = SheetButtonShift();
            ::MoveWindow(h, rc.left - sizeShift.cx, rc.top - sizeShift.cy, rc.Width(), rc.Height(), TRUE);
            ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) | WS_CLIPSIBLINGS);
            AddAnchor(h, CSize(100, 100));
            // A button that already has an MFC object is left alone, since a window can be
            // attached to only one. If subclassing fails, the new object has no window and is
            // deleted here.
            if (CWnd::FromHandlePermanent(h) == NULL) {
                CButtonInSheetHook* pButton = new CButtonInSheetHook;
                if (!pButton->SubclassWindow(h))
                    delete pButton;
            }
        }
    }
    ArrangeActivePage(NULL);
    // The sheet may grow up to the work area of its monitor.
    MonitorInfo_t mon;
    CExtPaintManager::GetMonitorAreasFromWnd(mon, this);
    // The work area leaves out the taskbar, so a maximised sheet starts at the work area's corner
    // and does not cover it.
    CRect rcWork(mon.m_rcWorkArea);
    m_sizeMaxTrack = rcWork.Size();
    m_ptMaxPos = rcWork.TopLeft();
    m_sizeMaxSize = rcWork.Size();
    m_nLimits |= EWA_MAX_TRACK | EWA_MAXIMIZED;
    GetWindowRect(&rcWnd);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rcWnd.Width(), rcWnd.Height()));
    if (IsWindowVisible())
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    FinishSheetSetup();
}

void CExtResizablePropertySheet::FinishSheetSetup()
{
    CreateSizeGripper();
    if ((GetStyle() & WS_CHILD) != 0)
        OnSheetLayoutChanged();
    else {
        // Only a top-level sheet restores a saved placement; the position of a child sheet is its
        // parent's business.
        ModifyStyle(0, WS_CLIPCHILDREN);
        if ((m_nWsState & EWS_PERSIST) != 0)
            RestorePlacement(false);
    }
    // SWP_FRAMECHANGED makes Windows recalculate the frame, which is needed for style changes to
    // take effect.
    SetWindowPos(NULL, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOCOPYBITS | SWP_NOOWNERZORDER);
    ArrangeActivePage(NULL);
}

CSize CExtResizablePropertySheet::SheetButtonShift()
{
    if (g_PaintManager.IsWinVistaOrLater() && g_PaintManager.m_UxTheme.IsControlsThemingActive())
        return CSize(14, 5);
    return CSize(10, 0);
}

// Brings the page into place and then lays out all anchored children. pPage counts only in the
// wizard branch, where NULL or a page without a window means the active page; with a tab control
// every page is placed.
void CExtResizablePropertySheet::ArrangeActivePage(CPropertyPage* pPage)
{
    if (m_hWnd == NULL)
        return;
    HWND hTab = (HWND)::SendMessage(m_hWnd, PSM_GETTABCONTROL, 0, 0);
    if ((m_psh.dwFlags & SHEET_WIZARD_FLAGS) != 0 || hTab == NULL) {
        if (pPage == NULL || pPage->GetSafeHwnd() == NULL)
            pPage = GetActivePage();
        HWND hPage = pPage != NULL ? pPage->GetSafeHwnd() : NULL;
        // A wizard page is placed only the first time, while it has no anchor. It takes the
        // rectangle of an already anchored page, because the set-up may have run before this page
        // was created. Later calls leave it to its anchor.
        if (hPage != NULL && m_mapAnchors.PLookup(hPage) == NULL) {
            for (auto* pPair = m_mapAnchors.PGetFirstAssoc(); pPair != NULL; pPair = m_mapAnchors.PGetNextAssoc(pPair))
                if (::IsWindow(pPair->key) && IsPropertyPageWnd(pPair->key)) {
                    CRect rc;
                    ::GetWindowRect(pPair->key, &rc);
                    ScreenToClient(&rc);
                    ::MoveWindow(hPage, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
                    break;
                }
            AddAnchor(hPage, CSize(0, 0), CSize(100, 100));
        }
    } else {
        CRect rcPage;
        ::GetWindowRect(hTab, &rcPage);
        ScreenToClient(&rcPage);
        ::SendMessage(hTab, TCM_ADJUSTRECT, FALSE, (LPARAM)&rcPage);
        for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            if (IsPropertyPageWnd(h))
                AnchorPageTo(h, rcPage);
    }
    ArrangeLayout(-1, -1);
}

BOOL CExtResizablePropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // Tab is handled for any focus inside the sheet, so that it also leaves controls that would
    // otherwise keep the key.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && m_hWnd != NULL) {
        HWND hFocus = ::GetFocus();
        if (hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus))) {
            bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
            if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
                int nActive = GetActiveIndex(), nCount = GetPageCount();
                // The commands go through WindowProc like a click on Back or Next. With three
                // pages, Ctrl+Tab moves on from pages 0 and 1; on page 2 nothing is sent, as there
                // is no wrap-around, but the key is still consumed.
                if (!bShift && nActive < nCount - 1)
                    SendMessage(WM_COMMAND, 0x3024, 0);
                else if (bShift && nActive > 0)
                    SendMessage(WM_COMMAND, 0x3023, 0);
            } else
                SendMessage(WM_NEXTDLGCTL, bShift ? 1 : 0, 0);
            return TRUE;
        }
    }
    return CExtWA::PreTranslateMessage(pMsg);
}

LRESULT CExtResizablePropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Once the window is being destroyed the sheet counts as not set up, so late messages take the
    // shorter path and a new window for the same object can run the set-up again.
    if (message == WM_NCDESTROY)
        m_nSetupFlags &= ~1;
    else if (message == WM_DESTROY) {
        RemoveAllWndHooks();
        m_nSetupFlags &= ~1;
    }
    // Saved before the message is dispatched, because handling it may destroy the window. The mask
    // is needed since Windows uses the low four bits of a WM_SYSCOMMAND wParam internally.
    if ((m_nWsState & EWS_PERSIST) != 0
        && (message == WM_CLOSE || (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL))
            || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)))
        SavePlacement();
    // Back and Next: the page that comes keeps the place of the page that goes.
    const bool bPageStep = message == WM_COMMAND && (wParam == 0x3023 || wParam == 0x3024);
    // The rectangle has to be recorded before the dispatch; afterwards the old page is no longer
    // the active one.
    HWND hPageBefore = NULL;
    CRect rcPageBefore;
    if (bPageStep && GetActiveIndex() >= 0 && GetActivePage() != NULL) {
        hPageBefore = GetActivePage()->GetSafeHwnd();
        if (hPageBefore != NULL) {
            ::GetWindowRect(hPageBefore, &rcPageBefore);
            ScreenToClient(&rcPageBefore);
        }
    }
    // Until the set-up has run only the sheet itself handles messages.
    const bool bSetUp = (m_nSetupFlags & 1) != 0;
    LRESULT lr = !bSetUp ? CExtResPS::WindowProc(message, wParam, lParam) : CExtWA::WindowProc(message, wParam, lParam);
    if (message == WM_CREATE && lr != -1) {
        // Every resizable sheet has a sizing frame, there before the sheet sizes itself to its pages; the
        // set-up runs once the pages exist.
        ModifyStyle(0, WS_CLIPCHILDREN | WS_THICKFRAME);
        PostMessage(WM_SHEET_SETUP);
    }
    if (message == WM_SIZE)
        ArrangeActivePage(NULL);
    if (message == WM_SHEET_SETUP && !bSetUp && ::IsWindow(m_hWnd))
        SetupSheet();
    // The command may have closed the sheet, hence the checks before any window is touched. If the
    // step was refused, the page is the same as before and is not moved.
    if (bPageStep && (m_nSetupFlags & 1) != 0 && ::IsWindow(m_hWnd)) {
        CPropertyPage* pNow = GetActiveIndex() >= 0 ? GetActivePage() : NULL;
        HWND hPageNow = pNow != NULL ? pNow->GetSafeHwnd() : NULL;
        if (hPageNow != NULL && hPageBefore != NULL && hPageNow != hPageBefore)
            ::MoveWindow(hPageNow, rcPageBefore.left, rcPageBefore.top, rcPageBefore.Width(), rcPageBefore.Height(),
                         TRUE);
        ArrangeActivePage(NULL);
    }
    return lr;
}

bool CExtResizablePropertySheet::LoadWatermark(CExtBitmap& bmp) const
{
    // Emptied first, so that the early return leaves no earlier image in the caller's bitmap.
    bmp.Empty();
    // With PSH_USEHBMWATERMARK the same union member holds a bitmap handle instead of a resource
    // name, so it must not be passed to the resource loader.
    if ((m_psh.dwFlags & PSH_USEHBMWATERMARK) != 0 || m_psh.pszbmWatermark == NULL)
        return false;
    return g_ResourceManager->LoadResourceBitmap(bmp, m_psh.pszbmWatermark) && !bmp.IsEmpty();
}

void CExtResizablePropertySheet::PaintWizardHeader(CDC* pDC, const RECT& rcHeader, CExtBitmap& bmpHeader)
{
    HDC hDC = pDC->GetSafeHdc();
    if (!bmpHeader.IsEmpty()) {
        SIZE sz = bmpHeader.GetSize();
        // The bitmap is tiled over the band. One 200 pixels wide in a band of 500 is drawn at 0,
        // 200 and 400, and the caller's clip region cuts off the rest. The size tests keep the
        // loops from running forever on a zero step.
        for (int y = rcHeader.top; sz.cy > 0 && y < rcHeader.bottom; y += sz.cy)
            for (int x = rcHeader.left; sz.cx > 0 && x < rcHeader.right; x += sz.cx)
                bmpHeader.Draw(hDC, x, y, sz.cx, sz.cy, SRCCOPY);
    }
    CPropertyPage* pPage = GetActiveIndex() >= 0 ? GetActivePage() : NULL;
    if (pPage == NULL)
        return;
    const CString& strTitle = pPage->m_strHeaderTitle;
    const CString& strSubTitle = pPage->m_strHeaderSubTitle;
    // Both texts are required; a page with only a title gets the band without any text.
    if (strTitle.IsEmpty() || strSubTitle.IsEmpty())
        return;
    CExtPaintManager* pPM = SheetPaintManager();
    HFONT hTitle = pPM != NULL ? pPM->GetFont(CExtPaintManager::FONT_BOLD) : NULL;
    HFONT hSub = pPM != NULL ? pPM->GetFont(CExtPaintManager::FONT_NORMAL) : NULL;
    // The fallbacks run in this order so that the title font can borrow the one for the subtitle
    // and neither is NULL.
    if (hSub == NULL)
        hSub = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hTitle == NULL)
        hTitle = hSub;
    int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    COLORREF clrOld =
        ::SetTextColor(hDC, pPM != NULL ? pPM->GetColor(COLOR_BTNTEXT, this) : ::GetSysColor(COLOR_BTNTEXT));
    TEXTMETRIC tm;
    int nTitleHeight, nSubHeight;
    {
        CScopedSelect font(hDC, hTitle);
        ::GetTextMetrics(hDC, &tm);
        nTitleHeight = tm.tmHeight;
    }
    {
        CScopedSelect font(hDC, hSub);
        ::GetTextMetrics(hDC, &tm);
        nSubHeight = tm.tmHeight;
    }
    int nBand = rcHeader.bottom - rcHeader.top;
    RECT rcTitle = {rcHeader.left + 23, rcHeader.top, rcHeader.right, rcHeader.top + nTitleHeight};
    ::OffsetRect(&rcTitle, 0, (nBand - nSubHeight - nTitleHeight - 4) / 2);
    RECT rcSub = {rcTitle.left + 22, rcTitle.bottom + 4, rcHeader.right, rcTitle.bottom + 4 + nSubHeight};
    {
        CScopedSelect font(hDC, hTitle);
        ::DrawText(hDC, strTitle, -1, &rcTitle, DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    {
        CScopedSelect font(hDC, hSub);
        ::DrawText(hDC, strSubTitle, -1, &rcSub, DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    ::SetTextColor(hDC, clrOld);
    ::SetBkMode(hDC, nOldMode);
}

bool CExtResizablePropertySheet::OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam)
{
    if (hWnd != m_hWnd || !IsWizard97() || (message != WM_PAINT && message != WM_ERASEBKGND))
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
    // Nothing is filled on erase; the background is drawn in the WM_PAINT part below. Here at most
    // the child areas are taken out of the DC.
    if (message == WM_ERASEBKGND) {
        if (CExtWSBackground::HasOwnMapEntry(GetMessageMap(), WM_ERASEBKGND))
            return CExtHookSink::OnHookWndMsg(lResult, hWnd, message, wParam, lParam);
        if ((GetStyle() & WS_CLIPCHILDREN) == 0 || !CExtWSBackground::IsThemed(this))
            CExtWSBackground::ExcludeChildAreas((HDC)wParam, hWnd);
        lResult = 0;
        return true;
    }
    bool bOwn = CExtWSBackground::HasOwnMapEntry(GetMessageMap(), WM_PAINT);
    bool bDialog = CExtWSBackground::IsDialogWindow(this);
    // When the class has a paint handler of its own and is not a dialog window, that handler does
    // all the painting and nothing is drawn here.
    if (bOwn && !bDialog) {
        lResult = CExtWA::WindowProc(WM_PAINT, 0, 0);
        return true;
    }
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(hWnd, &ps);
    CDC* pDC = CDC::FromHandle(hDC);
    PaintSheetBackground(*pDC, this, m_clrBackground);
    CExtBitmap bmp;
    // Without this flag the bitmap stays empty and PaintWizardHeader draws only the texts.
    if ((m_psh.dwFlags & PSH_WATERMARK) != 0)
        LoadWatermark(bmp);
    // The band reaches from the top down to the highest child.
    CRect rcClient;
    GetClientRect(&rcClient);
    // Starts as the whole client area and shrinks to the smallest child top. With children at 58
    // and 340 the band is 0 to 58; hidden children count as well, and with no children it stays at
    // full height.
    CRect rcBand = rcClient;
    for (HWND h = ::GetWindow(hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CRect rc;
        ::GetWindowRect(h, &rc);
        ScreenToClient(&rc);
        if (rc.top < rcBand.bottom)
            rcBand.bottom = rc.top;
    }
    // A child that begins above the client area, say at -5, would turn the rectangle upside down,
    // so the band becomes empty instead.
    if (rcBand.bottom < rcBand.top)
        rcBand.bottom = rcBand.top;
    // Keeps the tiles and the text inside the band; the saved state is restored so that the paint
    // manager gets the DC without this clip.
    int nSaved = pDC->SaveDC();
    ::IntersectClipRect(hDC, rcBand.left, rcBand.top, rcBand.right, rcBand.bottom);
    PaintWizardHeader(pDC, rcBand, bmp);
    pDC->RestoreDC(nSaved);
    if (CExtPaintManager* pPM = SheetPaintManager())
        pPM->OnPaintPassDone(this);
    ::EndPaint(hWnd, &ps);
    if (bOwn)
        CExtWA::WindowProc(WM_PAINT, 0, 0);
    lResult = 0;
    return true;
}
