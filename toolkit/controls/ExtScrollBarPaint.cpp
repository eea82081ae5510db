// The scroll bar's painting, animations and tips.
#include "toolkit/controls/ExtScrollBar.h"
#include "toolkit/controls/ExtScrollBarImpl.h"

#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/controls/ExtNcScrollBar.h"
#include "toolkit/controls/ExtScrollItemWnd.h"
#include "toolkit/controls/ExtScrollWnd.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

// ---- painting ----

void CExtScrollBar::RedrawBar()
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    ::InvalidateRect(m_hWnd, NULL, TRUE);
    // Windows delivers WM_PAINT only when the queue holds nothing more urgent. While the bar has
    // the capture the paint is forced here, so that its look keeps up with the mouse.
    if (GetCaptureWindow() == m_hWnd)
        ::UpdateWindow(m_hWnd);
}

void CExtScrollBar::PaintScrollBar(CDC& dc)
{
    SBD data(this, false, SBD::ESBA_NOWHERE, 0);
    data.SetFlag(SBD::LIGHT, (m_nLookOptions & ESBL_LIGHT) != 0);
    // A disabled bar keeps the ESBA_NOWHERE given above and gets no pressed flag. For an enabled
    // one, ESBS_OUTSIDE also withholds the pressed flag, although the button is still held down.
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
    // A DC handed in by the caller is used as it is. Without one, the method opens its own
    // BeginPaint and EndPaint pair, which also validates the update region.
    HDC hDC = hDCPaint != NULL ? hDCPaint : ::BeginPaint(m_hWnd, &ps);
    if (hDC != NULL) {
        CDC dc;
        dc.Attach(hDC);
        {
            // The inner block ends the life of dcMem while dc, on which it was built, still has
            // its handle.
            CExtMemoryDC dcMem(&dc, &rcClient);
            if (IsThemed()) {
                if (!PaintAnimationStep(&dcMem))
                    PaintScrollBar(dcMem);
            } else {
                CScrollBar::DefWindowProc(WM_PAINT, (WPARAM)dcMem.GetSafeHdc(), 0);
            }
        }
        // Without Detach the CDC destructor would delete a DC that belongs to the caller or to
        // BeginPaint.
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

// Brackets a change of the bar's look: called with false before the change and with true after it,
// for the same event. Callers in the hover and tracking code make the second call only if the
// first returned true, because that is the call that took the lock.
bool CExtScrollBar::AnimateCapture(bool bAfter, int nEvent)
{
    if (!AreAnimationsEnabled() || m_hWnd == NULL || !::IsWindowVisible(m_hWnd))
        return false;
    if (!bAfter) {
        // While one capture is under way a second is refused, so a change nested between the two
        // calls starts no animation of its own.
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
    // The new theme's sizes have to be known before SWP_FRAMECHANGED makes Windows send
    // WM_NCCALCSIZE and the bar is drawn again.
    RecalcMetrics();
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void CExtScrollBar::RecalcMetrics()
{
    CExtPaintManager* pPM = IsThemed() ? GetBridgePaintManager() : NULL;
    // The theme is asked for all six sizes in one call. If the bar is not themed, or the call
    // fails, each of the six is set below, so no value of an earlier theme stays behind.
    if (pPM != NULL
        && pPM->GetRibbonBitmapMetrics(&m_nHorzBarHeight, &m_nVertBarWidth, &m_nHorzButtonWidth, &m_nVertButtonHeight,
                                       &m_nHorzThumbMinWidth, &m_nVertThumbMinHeight, this))
        return;
    m_nHorzBarHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    m_nVertBarWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    // SM_CXHSCROLL is the arrow width on a horizontal bar and SM_CYVSCROLL the arrow height on a
    // vertical one. Both are lengths along the bar, while the two values above are its thickness.
    m_nHorzButtonWidth = ::GetSystemMetrics(SM_CXHSCROLL);
    m_nVertButtonHeight = ::GetSystemMetrics(SM_CYVSCROLL);
    m_nHorzThumbMinWidth = 9;
    m_nVertThumbMinHeight = 9;
}

bool CExtScrollBar::IsRedrawLockedMessage(UINT message) const
{
    if (!IsThemed())
        return false;
    // These messages change the position, the range or the arrows, and the stock control may draw
    // itself directly while handling them, over the themed look.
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
    // With tips switched off the result is NULL, so callers have to test it before use.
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
    // Areas outside the span from the first button to the page area after the thumb have no tip,
    // and neither has a bar without a window.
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
    // A tip during a press needs both options, ESBB_TIPS and ESBB_TIPS_PRESSED; a hover tip needs
    // only the first.
    bool bOn = (m_nBehaviourOptions & ESBB_TIPS) != 0 && (!bPressed || (m_nBehaviourOptions & ESBB_TIPS_PRESSED) != 0);
    if (!bOn) {
        pTip->Hide();
        return;
    }
    if (lpszText == NULL)
        lpszText = _T("");
    // The tip remembers the owner rectangle it was shown for.
    if (pTip->GetSafeHwnd() != NULL && pTip->IsWindowVisible() && ::EqualRect(&pTip->m_rcExclude, &rcScreen)
        && pTip->GetText() == lpszText)
        return;
    // Reached only if the rectangle, the text or the visibility differs. Mouse moves inside one
    // arrow button give the same rectangle and text, so the tip is not shown again for each move.
    pTip->SetShape(m_nBarKind == ESBK_HORZ_BOTTOM ? CExtPopupMenuTipWnd::ETS_INV_RECTANGLE_NO_ICON
                                                  : CExtPopupMenuTipWnd::ETS_RECTANGLE_NO_ICON);
    pTip->SetText(lpszText);
    pTip->Show(this, rcScreen, bPressed);
    // During a press TrackMouseLButtonDown runs its own message loop. Waiting paint messages are
    // pumped here so that the tip need not wait until that loop runs out of other messages.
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
    // GetTipTextAndRect can succeed with an empty text, when no string was set for the area. That
    // case ends in Hide as well, so no empty tip appears.
    if (pTip != NULL && GetTipTextAndRect(pTip, nArea, bPressed, rc, strText) && !strText.IsEmpty())
        ShowTip(pTip, rc, strText, bPressed);
    else if (pTip != NULL)
        pTip->Hide();
}
