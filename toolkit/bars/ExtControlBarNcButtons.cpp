// The caption buttons of a control bar (close and options) and the bar's
// side of them: creation, layout, hit tests, cursors, tips and painting.
#include "toolkit/bars/ExtControlBar.h"
#include "toolkit/bars/ExtDockBar.h"
#include "toolkit/bars/ExtControlBarImpl.h"
#include "toolkit/bars/ExtControlBarResource.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtResourceManager.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/paint/ExtPaintManager.h"

#include <tchar.h>

using namespace ExtBarImpl;

// Gives a control bar caption buttons that are plain objects, not windows: the bar owns them in
// m_arrCaptionButtons, and each keeps a rectangle and a set of state flags. The bar walks that
// array to lay out, hit test and paint, and asks for the visibility anew each time. A button first
// offers an event to the matching handler of the bar and acts by itself when that returns false.
// Layout has to come before painting and hit tests, because both use m_rc, which is relative to
// the top left corner of the window that carries the caption.
IMPLEMENT_DYNCREATE(CExtBarNcAreaButton, CObject)
IMPLEMENT_DYNCREATE(CExtBarNcAreaButtonClose, CExtBarNcAreaButton)
IMPLEMENT_DYNCREATE(CExtBarNcAreaButtonMenu, CExtBarNcAreaButton)

CExtBarNcAreaButton::CExtBarNcAreaButton(CExtControlBar* pBar) : m_pBar(pBar), m_rc(0, 0, 0, 0), m_nStateFlags(0)
{}

CExtBarNcAreaButton::~CExtBarNcAreaButton()
{}

// The button frees itself, so it must come from new, and the caller must drop its pointer
// afterwards, as DeleteNcAreaButtons does with RemoveAll.
void CExtBarNcAreaButton::OnNcDestroy()
{
    delete this;
}

void CExtBarNcAreaButton::SetDisabled(bool bDisabled)
{
    // Only the DISABLED bit changes, so hover and press marks survive; the cast is needed because
    // the integer promotions make the result an int.
    m_nStateFlags = (BYTE)(bDisabled ? (m_nStateFlags | DISABLED) : (m_nStateFlags & ~DISABLED));
}

bool CExtBarNcAreaButton::IsBarFixedMode() const
{
    return m_pBar != NULL && m_pBar->IsFixedMode();
}

bool CExtBarNcAreaButton::IsBarFloating() const
{
    return m_pBar != NULL && m_pBar->m_hWnd != NULL && m_pBar->IsFloating();
}

// Finds the window that carries the caption: the floating frame, or the bar itself with its
// gripper. Each output may be NULL, and the given ones are reset first, so after a false return
// they hold empty rectangles and false. The caption is relative to the window's corner, while
// pRectWnd is in screen coordinates.
bool CExtBarNcAreaButton::GetBarNcAreaInfo(LPRECT pRectCaption, LPRECT pRectWnd, bool* pbCaptionAtTop,
                                           bool* pbWithText) const
{
    if (pRectCaption != NULL)
        ::SetRectEmpty(pRectCaption);
    if (pRectWnd != NULL)
        ::SetRectEmpty(pRectWnd);
    if (pbCaptionAtTop != NULL)
        *pbCaptionAtTop = false;
    if (pbWithText != NULL)
        *pbWithText = false;
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL || !::IsWindow(m_pBar->m_hWnd))
        return false;
    // A floating bar (or the only resizable bar of a floating frame) has its
    // caption in the floating frame.
    if (m_pBar->IsFloating() || CExtControlBar::IsSingleBarInMiniFrame(m_pBar)) {
        CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, m_pBar->GetParentFrame());
        if (pMini == NULL)
            return false;
        if (pRectWnd != NULL)
            pMini->GetWindowRect(pRectWnd);
        // The two pixels come off the copy; the frame's own m_rcCaptionArea must stay as it is.
        if (pRectCaption != NULL) {
            *pRectCaption = pMini->m_rcCaptionArea;
            pRectCaption->bottom -= 2;
        }
        // *pbWithText keeps the false set above in this branch; only the gripper branch fills it
        // from the bar.
        if (pbCaptionAtTop != NULL)
            *pbCaptionAtTop = true;
        return true;
    }
    bool bTop = false, bText = false;
    if (!m_pBar->IsBarWithGripper(&bTop, &bText))
        return false;
    if (pRectWnd != NULL)
        m_pBar->GetWindowRect(pRectWnd);
    if (pRectCaption != NULL)
        *pRectCaption = m_pBar->GetNcGripperRect();
    if (pbCaptionAtTop != NULL)
        *pbCaptionAtTop = bTop;
    if (pbWithText != NULL)
        *pbWithText = bText;
    return true;
}

// The bar counts as active while the focus is on its window or a descendant. For a floating bar
// the scope widens to the parent frame, so focus on the frame itself counts too.
bool CExtBarNcAreaButton::IsBarActive() const
{
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL)
        return false;
    // GetFocus knows only the windows of the calling thread, so the bar turns inactive when
    // another application has the focus.
    HWND hFocus = ::GetFocus();
    if (hFocus == NULL)
        return false;
    HWND hScope = m_pBar->m_hWnd;
    if (m_pBar->IsFloating() && m_pBar->GetParentFrame() != NULL)
        hScope = m_pBar->GetParentFrame()->m_hWnd;
    return hFocus == hScope || ::IsChild(hScope, hFocus);
}

// Places the button next to pPrevVisible, or first in the caption when that is NULL. Side captions
// stack the buttons downwards, top captions line them up from right to left. Without caption
// information m_rc keeps its old value.
void CExtBarNcAreaButton::DoReposition(CExtBarNcAreaButton* pPrevVisible)
{
    CRect rcCaption;
    bool bTop = false;
    if (!GetBarNcAreaInfo(&rcCaption, NULL, &bTop))
        return;
    CRect rc(rcCaption);
    if (!bTop) {
        // A square as wide as the side caption less 3 pixels on each side. A caption 16 wide at 0,
        // 0 gives a 10 x 10 button at 3, 3; a second one then starts at 3 + 10 + 3 = 16, three
        // pixels below the first.
        rc.DeflateRect(3, 2);
        rc.bottom = rc.top + rc.Width();
        rc.OffsetRect(0, 1);
        if (pPrevVisible != NULL)
            rc.OffsetRect(0, pPrevVisible->m_rc.top + rc.Height() + 3 - rc.top);
    } else {
        RECT rcTheme = rc;
        CExtPaintManager* pPM = m_pBar->GetBridgePaintManager();
        // The paint manager may choose the place itself. It works on rcTheme, a copy, so a refusal
        // leaves rc untouched for the default below.
        if (pPM != NULL && pPM->NcFrame_GetSmallCloseButtonRect(rcTheme, rcCaption, this, pPrevVisible, this)) {
            rc = rcTheme;
        } else {
            rc.left += 2;
            rc.top += 4;
            rc.right -= 2;
            rc.bottom -= 3;
            // A low caption (the small caption metric of some systems) would
            // leave the button smaller than its 9 x 9 glyph, which is then not
            // drawn; the painters drop an odd row, so the button grows upwards
            // to 10 pixels.
            if (rc.Height() < 10)
                rc.top = rc.bottom - 10;
            // The width follows the height, which makes a square at the right end. A caption from
            // 0 to 200, 20 high, leaves top 4 and bottom 17, so the button is 13 wide and runs
            // from 184 to 197. The next one moves by 184 - 3 - 197 = -16 and runs from 168 to 181.
            rc.left = rc.right - rc.Height();
            rc.OffsetRect(-1, 0);
            if (pPrevVisible != NULL)
                rc.OffsetRect(pPrevVisible->m_rc.left - 3 - rc.right, 0);
        }
    }
    m_rc = rc;
}

void CExtBarNcAreaButton::OnNcAreaReposition(CExtBarNcAreaButton* pPrevVisible)
{
    // When the bar's handler returns true, it answers for the rectangle and the default layout is
    // skipped.
    if (m_pBar != NULL && m_pBar->OnNcAreaButtonReposition(pPrevVisible, this, m_pBar))
        return;
    DoReposition(pPrevVisible);
}

// The condition shared by the visibility tests: a visible bar with a window and a caption that is
// not empty. True also means that m_pBar is not NULL, which the derived classes rely on when they
// go on to use it.
bool CExtBarNcAreaButton::BaseVisibility()
{
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL || !m_pBar->IsVisible())
        return false;
    CRect rcCaption;
    return GetBarNcAreaInfo(&rcCaption) && !rcCaption.IsRectEmpty();
}

bool CExtBarNcAreaButton::OnQueryVisibility()
{
    bool bResult = false;
    // bResult counts only when the handler returns true; otherwise the usual conditions decide.
    if (m_pBar != NULL && m_pBar->OnQueryNcAreaButtonVisibility(&bResult, this, m_pBar))
        return bResult;
    return BaseVisibility();
}

bool CExtBarNcAreaButtonClose::OnQueryVisibility()
{
    bool bResult = false;
    if (m_pBar != NULL && m_pBar->OnQueryNcAreaButtonVisibility(&bResult, this, m_pBar))
        return bResult;
    if (!BaseVisibility() || !m_pBar->IsCloseButtonVisibleEnabled())
        return false;
    // A docked bar in fixed mode gets no close button; the other combinations of the two states
    // keep it.
    return !m_pBar->IsFixedMode() || m_pBar->IsFloating();
}

bool CExtBarNcAreaButtonMenu::OnQueryVisibility()
{
    bool bResult = false;
    if (m_pBar != NULL && m_pBar->OnQueryNcAreaButtonVisibility(&bResult, this, m_pBar))
        return bResult;
    if (!BaseVisibility() || !m_pBar->IsMenuButtonVisibleEnabled())
        return false;
    // The options need both fixed mode and floating. The close button passes its own mode test in
    // that state as well, so the two can stand side by side.
    return m_pBar->IsFixedMode() && m_pBar->IsFloating();
}

void CExtBarNcAreaButton::OnNcAreaDraw(CDC& dc)
{
    // The base class has no glyph, so the handler's result is not needed: if the bar draws
    // nothing, nothing is drawn.
    if (m_pBar != NULL)
        m_pBar->OnNcAreaButtonDraw(dc, this, m_pBar);
}

void CExtBarNcAreaButtonClose::OnNcAreaDraw(CDC& dc)
{
    if (m_pBar != NULL && m_pBar->OnNcAreaButtonDraw(dc, this, m_pBar))
        return;
    NcDrawDefault(dc, 1);
}

void CExtBarNcAreaButtonMenu::OnNcAreaDraw(CDC& dc)
{
    if (m_pBar != NULL && m_pBar->OnNcAreaButtonDraw(dc, this, m_pBar))
        return;
    NcDrawDefault(dc, 3);
}

// Collects the state of the button and leaves the drawing to the paint manager. Hover and push
// show only on a live button: enabled, not painted into a foreign DC, and with no menu tracked.
void CExtBarNcAreaButton::NcDrawDefault(CDC& dc, int nGlyph)
{
    if (m_rc.IsRectEmpty() || m_pBar == NULL)
        return;
    CExtPaintManager* pPM = m_pBar->GetBridgePaintManager();
    if (pPM == NULL)
        return;
    bool bForeign = (m_nStateFlags & FOREIGN_DC) != 0;
    bool bLive = !IsDisabled() && !bForeign && !IsMenuTracking();
    bool bHover = IsHover() && bLive, bPushed = IsPressed() && bLive;
    // In a foreign DC the button is drawn as that of a resizable bar, whatever the mode of its own
    // bar.
    bool bResizable = !IsBarFixedMode() || bForeign;
    bool bActive = !IsKindOfName(m_pBar, "CExtToolControlBar") && IsBarActive();
    CExtPaintManager::NcAreaButtonPaintData_t data(this, m_rc, nGlyph, bHover, bPushed, !IsDisabled(), bResizable,
                                                   bActive, IsBarFloating());
    pPM->PaintNcAreaButton(dc, data);
}

// The options button's menu paints the button into its joined area.
static bool PaintNcButtonIntoMenu(LPARAM lParam, CDC& dc, const CExtPopupBaseWnd& popup, const RECT& rcOwner, int)
{
    // lParam carries the button that opened the menu, handed over by its OnNcAreaClicked.
    CExtBarNcAreaButton* pButton = (CExtBarNcAreaButton*)lParam;
    if (pButton == NULL)
        return false;
    pButton->PaintIntoDC(dc, const_cast<CExtPopupBaseWnd*>(&popup), rcOwner);
    return true;
}

// Reuses OnNcAreaDraw for another window by moving the DC's origin instead of m_rc. With the
// target at client point 50, 10 and m_rc starting at 180, 4, the origin shifts by -130, 6, so what
// is drawn at 180, 4 lands on 50, 10.
void CExtBarNcAreaButton::PaintIntoDC(CDC& dc, CWnd* pWnd, const RECT& rc)
{
    if (::IsRectEmpty(&rc) || m_rc.IsRectEmpty())
        return;
    // rc is in screen coordinates: the button lands there in the window's client area.
    CPoint ptAt(rc.left, rc.top);
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->ScreenToClient(&ptAt);
    CPoint ptOld = dc.GetViewportOrg();
    dc.SetViewportOrg(ptOld.x + ptAt.x - m_rc.left, ptOld.y + ptAt.y - m_rc.top);
    // The flag holds for this one call, where NcDrawDefault reads it. It must be cleared and the
    // origin put back, since the flags live on in the button and the DC belongs to the caller.
    m_nStateFlags |= FOREIGN_DC;
    OnNcAreaDraw(dc);
    m_nStateFlags &= (BYTE)~FOREIGN_DC;
    dc.SetViewportOrg(ptOld);
}

// Returns 1 for a miss and 0 for a hit. The test has a side effect: it updates the hover and press
// marks, or clears them on a miss, and the next painting shows them.
UINT CExtBarNcAreaButton::DoHitTest(CPoint point)
{
    if (!m_rc.PtInRect(point)) {
        ClearTracking();
        return 1;
    }
    bool bLeft = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    bool bOther = (::GetKeyState(VK_MBUTTON) & 0x8000) != 0 || (::GetKeyState(VK_RBUTTON) & 0x8000) != 0;
    // Pressed needs the left button alone. With no button down, or with the middle or right one
    // down as well, the caption button is merely hovered.
    if (!bLeft || bOther)
        m_nStateFlags = (BYTE)((m_nStateFlags | HOVER) & ~PRESSED);
    else
        m_nStateFlags |= HOVER | PRESSED;
    return 0;
}

UINT CExtBarNcAreaButton::OnNcAreaHitTest(CPoint point)
{
    // Starts as a miss, so a handler that returns true without setting a result reports no hit.
    UINT nResult = 1;
    if (m_pBar != NULL && m_pBar->OnNcAreaButtonHitTest(&nResult, point, this, m_pBar))
        return nResult;
    return DoHitTest(point);
}

UINT CExtBarNcAreaButtonClose::OnNcAreaHitTest(CPoint point)
{
    UINT nResult = 1;
    if (m_pBar != NULL && m_pBar->OnNcAreaButtonHitTest(&nResult, point, this, m_pBar))
        return nResult;
    // A hit becomes 8 in place of the base class's 0; a miss stays 1, the value that callers
    // compare with.
    return DoHitTest(point) == 1 ? 1 : 8;
}

UINT CExtBarNcAreaButtonMenu::OnNcAreaHitTest(CPoint point)
{
    UINT nResult = 1;
    if (m_pBar != NULL && m_pBar->OnNcAreaButtonHitTest(&nResult, point, this, m_pBar))
        return nResult;
    return DoHitTest(point) == 1 ? 1 : 8;
}

HCURSOR CExtBarNcAreaButton::OnNcAreaQueryCursor(CPoint point)
{
    HCURSOR hCursor = NULL;
    if (m_pBar != NULL && m_pBar->OnNcAreaButtonQueryCursor(&hCursor, point, this, m_pBar))
        return hCursor;
    return m_rc.PtInRect(point) ? g_hCursorArrow : NULL;
}

// Returns true when the click is used up, by the bar's handler or because the point is on the
// button. Outside, the bar is told that tracking has finished. Clicks need a button with a bar, as
// m_pBar is used directly.
bool CExtBarNcAreaButton::OnNcAreaClicked(CPoint point)
{
    if (m_pBar->OnNcAreaButtonTracked(this, point, m_pBar) || m_rc.PtInRect(point))
        return true;
    m_pBar->OnNcAreaButtonTrackFinished(this, point, m_pBar);
    return false;
}

bool CExtBarNcAreaButtonClose::OnNcAreaClicked(CPoint point)
{
    if (m_pBar->OnNcAreaButtonTracked(this, point, m_pBar))
        return true;
    if (!m_rc.PtInRect(point)) {
        m_pBar->OnNcAreaButtonTrackFinished(this, point, m_pBar);
        return false;
    }
    // Marks are cleared and the bar is copied to a local before ShowBar, since hiding can run code
    // that destroys the bar and, with it, this button. The saved handle then tells whether the bar
    // may still be called.
    ClearTracking();
    CExtControlBar* pBar = m_pBar;
    HWND hWnd = pBar->m_hWnd;
    pBar->ShowBar(FALSE, FALSE);
    if (::IsWindow(hWnd))
        pBar->OnNcAreaButtonTrackFinished(this, point, pBar);
    return true;
}

// Builds the options menu, lets the target change it and tracks it at the button. Every exit after
// the first test reports OnNcAreaButtonTrackFinished if the bar's window still exists; a new exit
// must do the same.
bool CExtBarNcAreaButtonMenu::OnNcAreaClicked(CPoint point)
{
    if (m_pBar->OnNcAreaButtonTracked(this, point, m_pBar))
        return true;
    ClearTracking();
    CExtControlBar* pBar = m_pBar;
    HWND hWnd = pBar->m_hWnd;
    // In help mode the click is used up without opening a menu.
    if (CExtControlBar::IsFrameInHelpMode(pBar)) {
        if (::IsWindow(hWnd))
            pBar->OnNcAreaButtonTrackFinished(this, point, pBar);
        return true;
    }
    if (!m_rc.PtInRect(point)) {
        if (::IsWindow(hWnd))
            pBar->OnNcAreaButtonTrackFinished(this, point, pBar);
        return false;
    }
    CFrameWnd* pFrame = pBar->GetDockSiteFrame();
    CExtPopupMenuWnd* pPopup =
        pFrame != NULL ? CExtPopupMenuWnd::InstantiatePopupMenu(pFrame->m_hWnd, RUNTIME_CLASS(CExtPopupMenuWnd), NULL)
                       : NULL;
    // A popup exists only if there was a frame, so pFrame is valid in the second test. Deleting
    // NULL does nothing, which lets both failures share this path.
    if (pPopup == NULL || !pPopup->CreatePopupMenu(pFrame->m_hWnd)) {
        delete pPopup;
        if (::IsWindow(hWnd))
            pBar->OnNcAreaButtonTrackFinished(this, point, pBar);
        return false;
    }
    CExtControlBar::POPUP_MENU_EVENT_DATA data(10, pPopup, pBar, CPoint(-1, -1), WM_NCLBUTTONDOWN, this);
    // The target is asked twice. True from the first call, made on the empty menu, suppresses the
    // default list of bars. The second call comes after the filling and can still change the menu,
    // so the item count is tested only after it.
    if (!data.NotifyTarget(false)) {
        CExtPopupMenuWnd* pSub = NULL;
        if (pPopup->ItemInsert((UINT)-1, -1, LoadBarString(IDS_EXT_BARS_SHOW_HIDE, _T("&Show/hide panels")))) {
            pSub = pPopup->ItemGetPopup(pPopup->ItemGetCount() - 1);
            if (pSub != NULL)
                CExtControlBar::BuildBarsPopupMenu(pFrame, pSub, 11, pBar, WM_NCLBUTTONDOWN, this);
        }
    }
    data.NotifyTarget(true);
    if (pPopup->ItemGetCount() == 0) {
        delete pPopup;
        if (::IsWindow(hWnd))
            pBar->OnNcAreaButtonTrackFinished(this, point, pBar);
        return false;
    }
    // Adding the corner of the caption's window turns m_rc into screen coordinates: a window at
    // 300, 200 and a button at 184, 4 give 484, 204, and the inflation makes that 483, 203.
    CRect rcWnd;
    GetBarNcAreaInfo(NULL, &rcWnd);
    CRect rcBtn(m_rc);
    rcBtn.OffsetRect(rcWnd.TopLeft());
    rcBtn.InflateRect(1, 1);
    if (pBar->IsFocusChangeAllowed(pFrame->m_hWnd))
        pFrame->SetFocus();
    // Commands can run before this returns and may destroy the bar, so what follows tests the
    // saved handle before it touches the bar.
    BOOL bTracked = pPopup->TrackPopupMenu(0x824, rcBtn.CenterPoint().x, rcBtn.CenterPoint().y, &rcBtn, this,
                                           PaintNcButtonIntoMenu, NULL, true);
    if (::IsWindow(hWnd))
        pBar->OnNcAreaButtonTrackFinished(this, point, pBar);
    return bTracked != FALSE;
}

// Describes the button as a tool and returns the bar's control id, or -1 when there is no window.
// The bar's handler may supply both instead. With pTI NULL only the id is reported.
INT_PTR CExtBarNcAreaButton::FillToolInfo(TOOLINFO* pTI, LPCTSTR lpszText)
{
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL)
        return -1;
    INT_PTR nResult = -1;
    CPoint ptCursor(0, 0);
    ::GetCursorPos(&ptCursor);
    if (m_pBar->OnNcAreaButtonToolHitTest(&nResult, ptCursor, pTI, this, m_pBar))
        return nResult;
    int nID = m_pBar->GetDlgCtrlID();
    if (pTI != NULL) {
        CWnd* pRefWnd = m_pBar;
        if (m_pBar->IsFloating() && m_pBar->GetParentFrame() != NULL)
            pRefWnd = m_pBar->GetParentFrame();
        CRect rcWnd, rcClient;
        pRefWnd->GetWindowRect(&rcWnd);
        pRefWnd->GetClientRect(&rcClient);
        pRefWnd->ClientToScreen(&rcClient);
        CRect rc(m_rc);
        // Goes from window to client coordinates: with the window's left edge at 100 and the
        // client area's at 104, the rectangle moves by -4.
        rc.OffsetRect(rcWnd.left - rcClient.left, rcWnd.top - rcClient.top);
        pTI->rect = rc;
        pTI->uId = (UINT_PTR)nID;
        pTI->hwnd = m_pBar->m_hWnd;
        // The receiver owns this heap copy and frees it, as ShowCaptionButtonTipAt does.
        // LPSTR_TEXTCALLBACK stands in when there is no text or no memory; it is a marker and must
        // not be freed.
        LPTSTR lpszCopy = lpszText != NULL ? _tcsdup(lpszText) : NULL;
        pTI->lpszText = lpszCopy != NULL ? lpszCopy : LPSTR_TEXTCALLBACK;
    }
    return nID;
}

INT_PTR CExtBarNcAreaButton::OnToolHitTest(CPoint point, TOOLINFO* pTI)
{
    INT_PTR nResult = -1;
    if (m_pBar != NULL && m_pBar->OnNcAreaButtonToolHitTest(&nResult, point, pTI, this, m_pBar))
        return nResult;
    return -1;
}

INT_PTR CExtBarNcAreaButtonClose::OnToolHitTest(CPoint, TOOLINFO* pTI)
{
    return FillToolInfo(pTI, LoadBarString(IDS_EXT_BAR_HIDE, _T("Hide")));
}

INT_PTR CExtBarNcAreaButtonMenu::OnToolHitTest(CPoint, TOOLINFO* pTI)
{
    return FillToolInfo(pTI, LoadBarString(IDS_EXT_BAR_OPTIONS, _T("Options")));
}

/////////////////////////////////////////////////////////////////////////////
// The bar's side

void CExtControlBar::InitNcAreaButtons()
{
    // A second call adds nothing. The order below matters: the close button is laid out first and
    // takes the outer place, and the options button follows it.
    if (m_arrCaptionButtons.GetSize() != 0)
        return;
    m_arrCaptionButtons.Add(new CExtBarNcAreaButtonClose(this));
    m_arrCaptionButtons.Add(new CExtBarNcAreaButtonMenu(this));
}

// The first pass chains each visible button to the visible one before it; the second mirrors them
// for right to left layouts. Mirroring has to wait, because default places are computed from the
// previous button's unmirrored rectangle.
void CExtControlBar::RepositionNcAreaButtons()
{
    CExtBarNcAreaButton* pPrev = NULL;
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i) {
        CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
        if (!pBtn->OnQueryVisibility())
            continue;
        pBtn->OnNcAreaReposition(pPrev);
        pPrev = pBtn;
    }
    if (!g_ResourceManager->IsRightToLeft())
        return;
    CRect rcCaption;
    if (m_arrCaptionButtons.GetSize() == 0 || !m_arrCaptionButtons[0]->GetBarNcAreaInfo(&rcCaption))
        return;
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i) {
        CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
        if (!pBtn->OnQueryVisibility())
            continue;
        CRect rc = pBtn->GetRect();
        // Mirrors about the middle of the caption. With a caption from 0 to 200, a button at 184
        // to 197 moves by 200 - 381 = -181, to 3 to 16.
        rc.OffsetRect(rcCaption.left + rcCaption.right - rc.left - rc.right, 0);
        pBtn->SetRect(rc);
    }
}

// Has two modes. With ppBtn it is a query that returns at the first hit and repaints nothing.
// Without it, the pass goes on through the array, so that buttons the pointer has left drop their
// marks too, and then repaints. The result 1 means no button.
UINT CExtControlBar::HitTestNcAreaButtons(CPoint ptScreen, CExtBarNcAreaButton** ppBtn)
{
    if (ppBtn != NULL)
        *ppBtn = NULL;
    if (m_hWnd == NULL)
        return 1;
    CWnd* pRefWnd = this;
    if (IsFloating()) {
        pRefWnd = GetParentFrame();
        if (pRefWnd == NULL)
            return 1;
    }
    CRect rcWnd;
    pRefWnd->GetWindowRect(&rcWnd);
    CPoint pt(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top);
    if (GetDraggingBar() != NULL || IsMenuTracking())
        return 1;
    bool bRepaint = false;
    UINT nResult = 1;
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i) {
        CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
        if (!pBtn->OnQueryVisibility())
            continue;
        // A button that was hot needs repainting even if the pointer has left it, or its old look
        // would stay on screen.
        if (ppBtn == NULL && (pBtn->IsHover() || pBtn->IsPressed())) {
            bRepaint = true;
            // The mask covers the splitter tracking bits 0x01 and 0x02; during such tracking a hot
            // button just loses its marks.
            if ((m_nTrackFlags & 0x0F) != 0) {
                pBtn->ClearTracking();
                continue;
            }
        }
        UINT n = pBtn->OnNcAreaHitTest(pt);
        if (n != 1) {
            if (ppBtn != NULL) {
                *ppBtn = pBtn;
                return n;
            }
            nResult = n;
            bRepaint = true;
        }
    }
    // One message after the loop serves all buttons. It goes to the frame of a floating bar, since
    // the caption is there.
    if (bRepaint)
        pRefWnd->SendMessage(WM_NCPAINT);
    return nResult;
}

void CExtControlBar::PaintNcAreaButtons(CDC& dc)
{
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i) {
        CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
        if (pBtn->OnQueryVisibility())
            pBtn->OnNcAreaDraw(dc);
    }
}

CExtBarNcAreaButton* CExtControlBar::GetNcAreaButton(int nIndex) const
{
    if (nIndex < 0 || nIndex >= (int)m_arrCaptionButtons.GetSize())
        return NULL;
    return m_arrCaptionButtons[nIndex];
}

void CExtControlBar::DeleteNcAreaButtons()
{
    // The array holds dangling pointers until RemoveAll, so nothing may walk it in between. Once
    // it is empty, InitNcAreaButtons can fill it again.
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); ++i)
        m_arrCaptionButtons[i]->OnNcDestroy();
    m_arrCaptionButtons.RemoveAll();
}

// Serves the standard tool tips and steps aside with -1 while the hint window is in use, so a
// button does not get two tips. The client point goes by way of the screen to window coordinates,
// in which the buttons are kept.
INT_PTR CExtControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CExtControlBar* pThis = const_cast<CExtControlBar*>(this);
    if (IsMenuTracking() || pThis->GetCaptionButtonTipWnd() != NULL)
        return -1;
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    CExtBarNcAreaButton* pBtn = NULL;
    if (pThis->HitTestNcAreaButtons(ptScreen, &pBtn) == 1 || pBtn == NULL)
        return -1;
    CWnd* pRefWnd = IsFloating() && GetParentFrame() != NULL ? GetParentFrame() : pThis;
    CRect rcWnd;
    pRefWnd->GetWindowRect(&rcWnd);
    return pBtn->OnToolHitTest(CPoint(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top), pTI);
}

CWnd* CExtControlBar::GetCaptionButtonTipWnd()
{
    if (!g_bCaptionButtonHints || (m_dwStyle & CBRS_TOOLTIPS) == 0)
        return NULL;
    return g_PopupMenuSite.GetTipWnd();
}

void CExtControlBar::ShowCaptionButtonTip(CWnd* pTipWnd, const RECT& rcScreen, LPCTSTR lpszText)
{
    // The cast gives NULL both for no window and for one of another class.
    CExtPopupMenuTipWnd* pTip = dynamic_cast<CExtPopupMenuTipWnd*>(pTipWnd);
    if (pTip == NULL || lpszText == NULL || *lpszText == 0)
        return;
    bool bBottom = IsFixedMode() && IsFixedDockStyle()
                   && (IsDockedAtBottom() || (m_dwStyle & CBRS_ALIGN_ANY) == CBRS_ALIGN_BOTTOM);
    // Hiding comes first, so that text and shape change out of sight.
    pTip->Hide();
    pTip->SetText(lpszText);
    pTip->SetShape(bBottom ? CExtPopupMenuTipWnd::ETS_INV_RECTANGLE_NO_ICON
                           : CExtPopupMenuTipWnd::ETS_RECTANGLE_NO_ICON);
    pTip->Show(this, rcScreen);
}

void CExtControlBar::ShowCaptionButtonTipAt(CPoint ptScreen)
{
    CWnd* pTip = GetCaptionButtonTipWnd();
    CExtBarNcAreaButton* pBtn = NULL;
    if (pTip == NULL || HitTestNcAreaButtons(ptScreen, &pBtn) == HTCLIENT || pBtn == NULL)
        return;
    // Button rectangles are relative to the floating frame of a floating bar.
    CWnd* pRefWnd = IsFloating() && GetParentFrame() != NULL ? static_cast<CWnd*>(GetParentFrame()) : this;
    CRect rcWnd;
    pRefWnd->GetWindowRect(&rcWnd);
    // Zeroed, so lpszText is still NULL if the button fills in nothing.
    TOOLINFO ti = {};
    ti.cbSize = 44;
    ti.hinst = AfxGetInstanceHandle();
    INT_PTR n = pBtn->OnToolHitTest(CPoint(ptScreen.x - rcWnd.left, ptScreen.y - rcWnd.top), &ti);
    // The callback marker must be ruled out before the text is read, because it does not point to
    // characters.
    if (n > 0 && ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK && *ti.lpszText != 0) {
        CRect rcBtn = pBtn->GetRect();
        rcBtn.OffsetRect(rcWnd.TopLeft());
        ShowCaptionButtonTip(pTip, rcBtn, ti.lpszText);
    }
    // Stands outside the block above, because the copy must be freed even when no tip was shown.
    if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
        free(ti.lpszText);
}

void CExtControlBar::HideCaptionButtonTip()
{
    if (!g_bCaptionButtonHints || (m_dwStyle & CBRS_TOOLTIPS) == 0)
        return;
    CExtPopupMenuTipWnd* pTip = g_PopupMenuSite.GetTipWnd();
    if (pTip != NULL && pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible())
        pTip->Hide();
}
