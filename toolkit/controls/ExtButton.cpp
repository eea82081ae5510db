// Themed push button: state tracking, keyboard, messages and painting.
#include "toolkit/controls/ExtButton.h"
#include "toolkit/core/ExtGlobals.h"
#include "toolkit/core/ExtMemoryDC.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

#include <afxext.h>

IMPLEMENT_DYNAMIC(CExtButton, CButton)

void (*CExtButton::g_pfnNoteAltUsedWithKey)(bool) = NULL;

// The number is registered once, on the first call, and kept in the function's static.
// RegisterWindowMessage gives the same number for the same string throughout a session, so sender
// and receiver agree only while they register exactly this text.
UINT CExtButton::GetMsgContinueTrackMenu()
{
    static UINT s_nMsg = ::RegisterWindowMessage(_T("CExtToolControlBar::g_nMsgContinueTrackMenu"));
    return s_nMsg;
}

UINT CExtButton::GetMsgPutToPopupMenu()
{
    static UINT s_nMsg = ::RegisterWindowMessage(_T("CExtControlBar::g_nMsgPutToPopupMenu"));
    return s_nMsg;
}

// The value -1 stands for "not set": GetIconAlignment then chooses by the button's text, and
// PaintFaceBackground takes the paint manager's colour instead of m_clrBackground. No window
// exists yet, so everything that depends on the window's style waits for SetupSubclassedWindow.
CExtButton::CExtButton()
    : CExtAnimationSingleton(true, 0, 5, 40, NULL), m_bNoRefToCmdMngr(false), m_nMenuOpt(4), m_nMenuLeftAreaWidth(0),
      m_nTipShape(4), m_nMnemonicFlags(EMF_ACTIVE | EMF_DROPDOWN),
      m_nIconAlignment(-1), m_rcIconPadding{3, 3, 3, 3}, m_rcContentPadding{3, 3, 3, 3}, m_nFocusMode(0),
      m_bDefaultLook(false), m_nButtonType(0), m_nCheck(0), m_nStateFlags(ESF_FOCUS_RECT | ESF_BORDER), m_nMoreFlags(0),
      m_nPressHitCode(0), m_bIconStyle(false), m_hCursor(NULL), m_clrBackground((COLORREF)-1),
      m_clrTextDisabled((COLORREF)-1), m_clrTextNormal((COLORREF)-1), m_clrTextPressed((COLORREF)-1),
      m_clrTextHover((COLORREF)-1), m_bToolTipActive(false), m_bPlaceholderIcon(false)
{}

CExtButton::~CExtButton()
{
    // Leaves the animation site first, so that it no longer holds this object as a client while
    // the members below are torn down.
    CExtAnimationSite::RemoveClient(this, false);
    m_strToolTipText.Empty();
    m_icon.Empty();
    if (m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.DestroyWindow();
    if (m_menu.GetSafeHmenu() != NULL)
        m_menu.DestroyMenu();
}

/////////////////////////////////////////////////////////////////////////////
// Small helpers

CExtPaintManager* CExtButton::PaintManager()
{
    // A paint manager set for this button through the bridge wins over the global one. The callers
    // here still test the result for NULL.
    CExtPaintManager* pPM = GetBridgePaintManager();
    if (pPM == NULL)
        pPM = g_PaintManager.GetPaintManager();
    return pPM;
}

bool CExtButton::IsMenuTrackingNow() const
{
    return CExtPopupMenuWnd::IsMenuTracking();
}

bool CExtButton::IsParentToolBar() const
{
    HWND hWndParent = ::GetParent(m_hWnd);
    IExtPaintBar* pBar = hWndParent != NULL ? ExtPaintGetBar(hWndParent) : NULL;
    return pBar != NULL && pBar->PaintBar_IsToolBar();
}

// Asks for a CControlBar of the class library, whereas IsParentToolBar asks for a toolkit tool
// bar. Only the permanent handle map is searched: a temporary wrapper is a plain CWnd and could
// never pass the IsKindOf test.
bool CExtButton::IsParentPlatformControlBar() const
{
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    return pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CControlBar));
}

void CExtButton::Repaint()
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, NULL, TRUE);
}

// First half of a state change: called before the state flags change, so that the old look can be
// captured. The result says whether this call took the animation lock and must be handed to
// AnimationPhase1. A nested change finds the lock held, gets false and leaves the animation to the
// outer one.
bool CExtButton::AnimationPhase0(int nEvent)
{
    if (IsAnimationLocked())
        return false;
    StartWindowAnimation(false, nEvent);
    LockAnimation();
    return true;
}

// Second half, called once the flags hold the new state. Only the caller that took the lock
// releases it. The window is tested again because it may have gone between the two halves.
void CExtButton::AnimationPhase1(bool bBegun, int nEvent)
{
    if (!bBegun)
        return;
    UnlockAnimation();
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        StartWindowAnimation(true, nEvent);
}

void CExtButton::ResetAnimationForLayout()
{
    ResetAnimationToClientRect();
}

// Walks up from the button as long as the window at hand is a child, testing each parent it
// reaches. The button's own state is not looked at. For a button in a child dialog of a frame, the
// dialog and the frame are tested, and the walk ends at the frame because it lacks WS_CHILD.
bool CExtButton::AreParentsVisibleAndEnabled() const
{
    HWND hWnd = m_hWnd;
    while (hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) != 0) {
        hWnd = ::GetParent(hWnd);
        if (hWnd == NULL)
            break;
        if (!::IsWindowVisible(hWnd) || !::IsWindowEnabled(hWnd))
            return false;
    }
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Subclassing

void CExtButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    SetupSubclassedWindow();
}

// The window's own procedure (before or after subclassing).
LRESULT CExtButton::ButtonProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While PreSubclassWindow runs, m_pfnSuper is still NULL and the window has its original
    // procedure, so SendMessage reaches that directly. Later SendMessage would arrive in this
    // class's WindowProc, so the saved procedure is called instead.
    if (m_pfnSuper != NULL)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

// Turns the window into an owner-drawn one and keeps in members what that destroys: the button
// type and the check state. Both have to be read before BM_SETSTYLE. It can run twice for one
// window, from PreSubclassWindow and again from WM_CREATE, so it must stay repeatable.
void CExtButton::SetupSubclassedWindow()
{
    DWORD dwStyle = (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE);
    m_bIconStyle = (dwStyle & BS_ICON) != 0;
    if (m_bIconStyle)
        m_nFocusMode = 1;
    // The low four bits hold the type. An automatic check box has 3 here; after the switch below
    // the window's style says 11 (BS_OWNERDRAW), and only m_nButtonType still knows the 3.
    m_nButtonType = (int)(dwStyle & 0x0F);
    // The real check state, while the window still answers for itself.
    int nCheck = (int)ButtonProc(BM_GETCHECK, 0, 0);
    // Must not go through WindowProc: its BM_SETSTYLE case would store BS_OWNERDRAW in
    // m_nButtonType and lose the type just saved.
    ButtonProc(BM_SETSTYLE, BS_OWNERDRAW, TRUE);
    m_bDefaultLook = m_nButtonType == BS_DEFPUSHBUTTON;
    m_nCheck = (nCheck >= 0 && nCheck <= 2) ? nCheck : 0;
    ::PostMessage(m_hWnd, WM_ENABLE, IsButtonEnabled() ? TRUE : FALSE, 0);
    ResetAnimationForLayout();
    ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)(::GetWindowLong(m_hWnd, GWL_STYLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    m_nMnemonicFlags &= ~EMF_HELD_AT_SUBCLASS;
    // Mnemonics act on the key's release. If the key is already down now, as when Alt+S opened a
    // dialog that has a "&Save" button, the coming release belongs to that earlier keystroke. The
    // flag makes OnMnemonicClick swallow it.
    if ((m_nMnemonicFlags & EMF_ACTIVE) != 0) {
        CString strText;
        GetWindowText(strText);
        int nPos = strText.Find(_T('&'));
        if (nPos >= 0 && nPos < strText.GetLength() - 1) {
            UINT nKey = (UINT)(UINT_PTR)::CharUpper((LPTSTR)(UINT_PTR)(BYTE)strText[nPos + 1]) & 0xFF;
            UINT nVk = ::MapVirtualKey(nKey, 2);
            if (nVk != 0 && (::GetAsyncKeyState((int)nVk) & 0x8000) != 0)
                m_nMnemonicFlags |= EMF_HELD_AT_SUBCLASS;
        }
    }
}

/////////////////////////////////////////////////////////////////////////////
// Styles and simple state

bool CExtButton::IsButtonEnabled() const
{
    if (m_hWnd == NULL)
        return false;
    if (::IsWindowEnabled(m_hWnd))
        return true;
    // A disabled button would count as enabled under an ActiveX control in design mode;
    // the class library here has no OLE control containment (no control sites, no
    // ambient user-mode property), so no parent can be one.
    return false;
}

bool CExtButton::HasMenu() const
{
    return m_menu.GetSafeHmenu() != NULL;
}

// There are two sources: m_bDefaultLook is set when the window is set up and is what painting
// uses, while m_nButtonType also follows later BM_SETSTYLE messages.
bool CExtButton::IsDefaultButton(bool bByFlag) const
{
    return bByFlag ? m_bDefaultLook : (m_nButtonType == BS_DEFPUSHBUTTON);
}

bool CExtButton::IsPushButtonStyle() const
{
    int n = GetButtonStyleCode();
    return n == BS_PUSHBUTTON || n == BS_DEFPUSHBUTTON || n == BS_USERBUTTON || n == BS_OWNERDRAW;
}

bool CExtButton::IsCheckOrRadioStyle() const
{
    int n = GetButtonStyleCode();
    return n == BS_CHECKBOX || n == BS_AUTOCHECKBOX || n == BS_RADIOBUTTON || n == BS_3STATE || n == BS_AUTO3STATE
           || n == BS_AUTORADIOBUTTON;
}

bool CExtButton::IsAutoStyle() const
{
    int n = GetButtonStyleCode();
    return n == BS_AUTOCHECKBOX || n == BS_AUTO3STATE || n == BS_AUTORADIOBUTTON;
}

int CExtButton::GetButtonStyleCode() const
{
    // The type comes from the member, not from the window's style, where the set-up has put
    // BS_OWNERDRAW. The style tests around here depend on that.
    return m_nButtonType;
}

bool CExtButton::IsTriStateStyle() const
{
    int n = GetButtonStyleCode();
    return n == BS_3STATE || n == BS_AUTO3STATE;
}

bool CExtButton::GetMenuSelectionMode() const
{
    return (m_nStateFlags & ESF_SELECTION_MODE) != 0;
}

void CExtButton::SetMenuSelectionMode(bool bOn)
{
    if (bOn)
        m_nStateFlags |= ESF_SELECTION_MODE;
    else
        m_nStateFlags &= ~ESF_SELECTION_MODE;
    Repaint();
}

// Bit 0x01 of m_nMoreFlags. Bit 0x02 of the same field is kept by WindowProc for BM_SETSTATE, so
// change single bits and never assign the whole field.
bool CExtButton::GetAdoptSelectedCommand() const
{
    return (m_nMoreFlags & 0x01) != 0;
}

void CExtButton::SetAdoptSelectedCommand(bool bOn)
{
    if (bOn)
        m_nMoreFlags |= 0x01;
    else
        m_nMoreFlags &= ~0x01;
}

void CExtButton::SetFlat(bool bOn)
{
    if (m_hWnd == NULL)
        return;
    DWORD dwStyle = (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE);
    DWORD dwNew = bOn ? (dwStyle | BS_FLAT) : (dwStyle & ~BS_FLAT);
    // The frame is recalculated only after a real change of style; SWP_FRAMECHANGED is needed
    // because setting the style bits alone does not do it.
    if (dwNew != dwStyle) {
        ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)dwNew);
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    Repaint();
}

bool CExtButton::IsFlat() const
{
    return m_hWnd != NULL && (::GetWindowLong(m_hWnd, GWL_STYLE) & BS_FLAT) != 0;
}

bool CExtButton::GetDrawBorder() const
{
    return (m_nStateFlags & ESF_BORDER) != 0;
}

void CExtButton::SetDrawBorder(bool bOn)
{
    if (bOn)
        m_nStateFlags |= ESF_BORDER;
    else
        m_nStateFlags &= ~ESF_BORDER;
    Repaint();
}

bool CExtButton::GetDrawFocusRect() const
{
    return (m_nStateFlags & ESF_FOCUS_RECT) != 0;
}

void CExtButton::SetDrawFocusRect(bool bOn)
{
    if (bOn)
        m_nStateFlags |= ESF_FOCUS_RECT;
    else
        m_nStateFlags &= ~ESF_FOCUS_RECT;
    Repaint();
}

void CExtButton::SetSplitDropDown(bool bOn)
{
    if (bOn)
        m_nStateFlags |= ESF_SPLIT;
    else
        m_nStateFlags &= ~ESF_SPLIT;
    Repaint();
}

int CExtButton::GetMaxTipWidth(const CString&) const
{
    return 250;
}

void CExtButton::GetButtonText(CString& strText) const
{
    strText.Empty();
    if (m_hWnd == NULL)
        return;
    // An icon button that has its icon reports no text. That also takes away its mnemonic, since
    // IsMnemonicKey reads the text from here.
    if (m_bIconStyle && !m_icon.IsEmpty())
        return;
    GetWindowText(strText);
}

// Tries the button's own font, then the parent's, then two stock fonts. The handle is borrowed in
// all four cases, so callers must not delete it.
HFONT CExtButton::GetButtonFont() const
{
    HFONT hFont = NULL;
    if (m_hWnd != NULL) {
        hFont = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
        if (hFont == NULL) {
            HWND hWndParent = ::GetParent(m_hWnd);
            if (hWndParent != NULL)
                hFont = (HFONT)::SendMessage(hWndParent, WM_GETFONT, 0, 0);
        }
    }
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(SYSTEM_FONT);
    return hFont;
}

RECT CExtButton::GetTextMargins() const
{
    return RECT{1, 1, 1, 1};
}

int CExtButton::GetTextAlignment() const
{
    return AlignmentFromStyle(m_hWnd != NULL ? (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE) : 0, 1);
}

// Packs both directions into one number: 0, 1 or 2 for left, centre or right, plus 4, 8 or 16 for
// top, middle or bottom. BS_CENTER is BS_LEFT and BS_RIGHT together, so the whole mask is
// compared, not single bits. BS_RIGHT with BS_BOTTOM gives 2 | 16 = 18; a style with neither gives
// nHorzDefault | 8, which is 9 for a default of 1.
int CExtButton::AlignmentFromStyle(DWORD dwStyle, int nHorzDefault)
{
    int nAlign;
    if ((dwStyle & BS_CENTER) == BS_RIGHT)
        nAlign = 2;
    else if ((dwStyle & BS_CENTER) == BS_LEFT)
        nAlign = 0;
    else if ((dwStyle & BS_CENTER) == BS_CENTER)
        nAlign = 1;
    else
        nAlign = nHorzDefault;
    if ((dwStyle & BS_VCENTER) == BS_BOTTOM)
        nAlign |= 16;
    else if ((dwStyle & BS_VCENTER) == BS_TOP)
        nAlign |= 4;
    else
        nAlign |= 8;
    return nAlign;
}

int CExtButton::GetIconAlignment() const
{
    // A set alignment wins. Otherwise the text decides; in the numbers of AlignmentFromStyle, 9 is
    // centred both ways for an icon standing alone, and 8 is left and vertically centred beside a
    // text.
    if (m_nIconAlignment >= 0)
        return m_nIconAlignment;
    CString strText;
    GetButtonText(strText);
    return strText.IsEmpty() ? 9 : 8;
}

RECT CExtButton::GetContentPadding() const
{
    return m_rcContentPadding;
}

RECT CExtButton::GetIconPadding() const
{
    return m_rcIconPadding;
}

/////////////////////////////////////////////////////////////////////////////
// Icon

void CExtButton::SetIcon(HICON hIconFirst, HICON hIconSecond, HICON hIconDisabled, HICON hIconPressed)
{
    m_icon.Empty();
    // Without this, PaintButton would take the new icon of a check box for its own placeholder and
    // empty it.
    m_bPlaceholderIcon = false;
    HICON hNormal = hIconSecond != NULL ? hIconSecond : hIconFirst;
    if (hNormal != NULL) {
        m_icon.AssignFromHICON(hNormal, true);
    }
    // With both handles given, the second is the normal image and the first becomes state 2; with
    // only one, that one is the normal image and there is no state 2. The flag bits record which
    // extra images exist: 1 disabled, 2 state 2, 4 pressed.
    if (hIconFirst != NULL && hIconSecond != NULL) {
        m_icon.m_bmpState2.AssignFromHICON(hIconFirst);
        m_icon.m_dwFlags |= 2;
    }
    if (hIconDisabled != NULL) {
        m_icon.m_bmpDisabled.AssignFromHICON(hIconDisabled);
        m_icon.m_dwFlags |= 1;
    }
    if (hIconPressed != NULL) {
        m_icon.m_bmpState3.AssignFromHICON(hIconPressed);
        m_icon.m_dwFlags |= 4;
    }
    // The handles were handed over.
    HICON arr[4] = {hIconFirst, hIconSecond, hIconDisabled, hIconPressed};
    // A caller may pass one handle in several places, and it must be destroyed only once. For (h,
    // h, NULL, h) the handle goes at i = 0, and positions 1 and 3 find it among the earlier
    // entries. The caller must not use any of the handles afterwards.
    for (int i = 0; i < 4; ++i) {
        bool bSeen = false;
        for (int j = 0; j < i; ++j)
            bSeen = bSeen || arr[j] == arr[i];
        if (arr[i] != NULL && !bSeen)
            ::DestroyIcon(arr[i]);
    }
    if (m_hWnd != NULL)
        Repaint();
}

/////////////////////////////////////////////////////////////////////////////
// Tooltips

void CExtButton::CreateToolTipIfNeeded()
{
    if (m_wndToolTip.GetSafeHwnd() != NULL || m_hWnd == NULL)
        return;
    // Starts inactive: nothing pops up until SetTooltipText or ActivateTooltip switches it on.
    if (m_wndToolTip.Create(this))
        m_wndToolTip.Activate(FALSE);
}

void CExtButton::SetTooltipText(LPCTSTR lpszText, bool bActivate)
{
    CWnd::CancelToolTips();
    m_strToolTipText = lpszText != NULL ? lpszText : _T("");
    // In shared mode only the text and the flag are stored; OnMouseMoveImpl shows the common tip
    // window when the pointer enters.
    if (IsSharedTipMode()) {
        m_bToolTipActive = bActivate;
        return;
    }
    if (m_hWnd == NULL)
        return;
    CreateToolTipIfNeeded();
    if (m_wndToolTip.GetSafeHwnd() == NULL)
        return;
    if (m_wndToolTip.GetToolCount() == 0) {
        RECT rc;
        GetClientRect(&rc);
        m_wndToolTip.AddTool(this, (LPCTSTR)m_strToolTipText, &rc, 1);
    }
    m_wndToolTip.UpdateTipText((LPCTSTR)m_strToolTipText, this, 1);
    // A tooltip control breaks lines only when it has a maximum width. A text with a carriage
    // return therefore gets one, and any other text gets -1, which means no limit and a single
    // line.
    m_wndToolTip.SetMaxTipWidth(m_strToolTipText.Find(_T('\r')) >= 0 ? GetMaxTipWidth(m_strToolTipText) : -1);
    m_bToolTipActive = bActivate;
    m_wndToolTip.Activate(bActivate ? TRUE : FALSE);
}

void CExtButton::ActivateTooltip(bool bActivate)
{
    m_bToolTipActive = bActivate;
    if (!IsSharedTipMode() && m_wndToolTip.GetSafeHwnd() != NULL && m_wndToolTip.GetToolCount() > 0)
        m_wndToolTip.Activate(bActivate ? TRUE : FALSE);
}

/////////////////////////////////////////////////////////////////////////////
// Hit testing

int CExtButton::HitTest(POINT ptClient) const
{
    if (m_hWnd == NULL)
        return HIT_NOWHERE;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    if (!::PtInRect(&rc, ptClient))
        return HIT_NOWHERE;
    if ((m_nStateFlags & ESF_SPLIT) == 0)
        return HIT_MAIN;
    // The drop-down part is a strip at the right edge, as wide as the glyph plus 6. With a glyph 7
    // wide in a client area 100 wide the strip is 13, so x from 87 to 99 hits it.
    int w = ExtGetMenuGlyph(0).GetWidth() + 6;
    return ptClient.x >= rc.right - w ? HIT_DROPDOWN : HIT_MAIN;
}

// Uses the real pointer position, not the one in a message. WindowFromPoint makes a spot covered
// by another window count as outside, which a plain rectangle test would miss.
int CExtButton::HitTestCursor() const
{
    if (m_hWnd == NULL)
        return HIT_NOWHERE;
    POINT pt;
    if (!::GetCursorPos(&pt))
        return HIT_NOWHERE;
    if (::WindowFromPoint(pt) != m_hWnd)
        return HIT_NOWHERE;
    ::ScreenToClient(m_hWnd, &pt);
    return HitTest(pt);
}

/////////////////////////////////////////////////////////////////////////////
// Mouse

void CExtButton::OnMouseMoveImpl()
{
    const int h = HitTestCursor();
    const bool bPress = (m_nStateFlags & ESF_MOUSE_PRESS) != 0;
    const bool bLButton = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    // Without a press any part of the button counts as hovered. During a press only the part where
    // it began does: press the main part of a split button, drag onto the drop-down strip, and the
    // pressed look goes; drag back and it returns.
    bool bHover = ((!bPress && h != HIT_NOWHERE) || (bPress && h == m_nPressHitCode))
                  && CExtPopupMenuWnd::IsWindowsShareVisibleAncestor(m_hWnd, ::GetActiveWindow(), true, true, true);
    if (bHover) {
        // The capture is held during a plain hover too. Otherwise no move would arrive after the
        // pointer leaves, and the hover look would stay on.
        if (::GetCapture() != m_hWnd)
            CExtMouseCaptureSink::SetCapture(m_hWnd);
        // Already shown as hovered: nothing changes, and the shared tip further down is offered
        // only on entering, not on each move.
        if ((m_nStateFlags & ESF_HOVER) != 0)
            return;
        int nEvent = (bLButton && bPress) ? EVT_PRESS_BEGIN : EVT_HOVER_BEGIN;
        bool bBegun = AnimationPhase0(EVT_HOVER_BEGIN);
        m_nStateFlags |= ESF_HOVER;
        if (bLButton && bPress)
            m_nStateFlags |= ESF_PRESSED;
        else
            m_nStateFlags &= ~ESF_PRESSED;
        AnimationPhase1(bBegun, nEvent);
    } else {
        int nEvent = (m_nStateFlags & ESF_PRESSED) != 0 ? EVT_PRESS_END : EVT_HOVER_END;
        bool bBegun = AnimationPhase0(EVT_HOVER_END);
        m_nStateFlags &= ~(ESF_HOVER | ESF_PRESSED);
        // During a press the capture is kept although the pointer has left, so that its return and
        // the release of the mouse button still arrive here.
        if (::GetCapture() == m_hWnd && !bPress)
            ::ReleaseCapture();
        AnimationPhase1(bBegun, nEvent);
    }
    Repaint();
    // Not on the hover's end: the pointer has left the button, and a tip shown then
    // would stand over a button nobody points at until another tip replaces it.
    CExtPopupMenuTipWnd* pTip = GetTipWnd();
    if (bHover && pTip != NULL && m_bToolTipActive && !m_strToolTipText.IsEmpty() && !IsMenuTrackingNow()) {
        RECT rc;
        GetWindowRect(&rc);
        ShowToolTip(pTip, rc);
    }
}

void CExtButton::OnMousePress()
{
    // The part hit is remembered for the whole press: OnMouseMoveImpl and OnLButtonUpImpl compare
    // with it, and PaintButton uses it to choose which part looks pushed.
    m_nPressHitCode = HitTestCursor();
    if (m_nPressHitCode == HIT_NOWHERE)
        return;
    bool bBegun = AnimationPhase0(EVT_PRESS_BEGIN);
    m_nStateFlags |= ESF_HOVER | ESF_PRESSED | ESF_MOUSE_PRESS;
    CExtMouseCaptureSink::SetCapture(m_hWnd);
    AnimationPhase1(bBegun, EVT_PRESS_BEGIN);
    Repaint();
}

void CExtButton::OnLButtonUpImpl()
{
    const bool bPressed = (m_nStateFlags & ESF_PRESSED) != 0;
    const bool bPress = (m_nStateFlags & ESF_MOUSE_PRESS) != 0;
    const int nEvent = (bPressed || bPress) ? EVT_PRESS_END : EVT_HOVER_END;
    const int h = HitTestCursor();
    // A click needs the release on the same part as the press. This has to be worked out before
    // the flags and the hit code are reset below; DoClick comes last because its handlers may
    // destroy the button.
    const bool bClick = bPressed && bPress && h == m_nPressHitCode;
    bool bBegun = AnimationPhase0(nEvent);
    m_nStateFlags &= ~ESF_TRACKING_MASK;
    m_nPressHitCode = HIT_NOWHERE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    AnimationPhase1(bBegun, nEvent);
    Repaint();
    if (bClick && IsButtonEnabled() && ::IsWindowVisible(m_hWnd))
        DoClick(false, (m_nStateFlags & ESF_SPLIT) != 0 && h == HIT_DROPDOWN);
}

void CExtButton::CancelTracking()
{
    const bool bPressed = (m_nStateFlags & ESF_PRESSED) != 0;
    const bool bPress = (m_nStateFlags & ESF_MOUSE_PRESS) != 0;
    const int nEvent = (bPressed || bPress) ? EVT_PRESS_END : EVT_HOVER_END;
    bool bBegun = AnimationPhase0(nEvent);
    // Flags first: releasing the capture comes back here.
    m_nStateFlags &= ~ESF_TRACKING_MASK;
    // Releasing sends WM_CAPTURECHANGED, which leads to WM_CANCELMODE and a second round of this
    // method. That round no longer finds the capture here, so the recursion ends.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    AnimationPhase1(bBegun, nEvent);
    Repaint();
}

/////////////////////////////////////////////////////////////////////////////
// Clicks

void CExtButton::DoClick(bool bByKeyboard, bool bOnDropDownPart)
{
    if (m_hWnd == NULL)
        return;
    // Kept in a local because the handlers called below may destroy the window, and the object
    // with it. After each of them the local handle is tested before a member is used.
    HWND hWnd = m_hWnd;
    HWND hWndParent = ::GetParent(hWnd);
    if (hWndParent == NULL)
        return;
    const UINT nId = (UINT)::GetDlgCtrlID(hWnd);
    if (IsCheckOrRadioStyle()) {
        int nNew;
        // The state moves on by one and wraps: 0, 1, 0 for an automatic check box, and 0, 1, 2, 0
        // with three states, as (2 + 1) % 3 is 0. BM_SETCHECK comes before the notification, so
        // the parent already reads the new state.
        if (IsAutoStyle())
            nNew = (m_nCheck + 1) % (IsTriStateStyle() ? 3 : 2);
        else
            nNew = m_nCheck == 0 ? 1 : 0;
        ::SendMessage(hWnd, BM_SETCHECK, (WPARAM)nNew, 0);
        if (::IsWindow(hWnd))
            ::SendMessage(hWndParent, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)hWnd);
    } else if (IsPushButtonStyle()) {
        const bool bSplit = (m_nStateFlags & ESF_SPLIT) != 0;
        if (!bSplit || bOnDropDownPart) {
            // True means that the menu has dealt with the click, and nothing of the object is used
            // after it. When it fails, a button that has a menu still sends no command. BN_CLICKED
            // thus comes from a button without a menu or from the main part of a split one.
            if (TrackDropDownMenu(bByKeyboard))
                return;
            if (!::IsWindow(hWnd))
                return;
            if (HasMenu())
                return;
        }
        ::SendMessage(hWndParent, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)hWnd);
    }
    // The handle alone is not enough: the permanent map must still lead from it to this very
    // object before a member is used.
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
        Repaint();
}

/////////////////////////////////////////////////////////////////////////////
// Mnemonics

bool CExtButton::IsMnemonicKey(UINT nKey, bool bCheckParents) const
{
    if ((m_nMnemonicFlags & EMF_ACTIVE) == 0 || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return false;
    if (bCheckParents && (!::IsWindowVisible(m_hWnd) || !::IsWindowEnabled(m_hWnd)))
        return false;
    // With Shift or Ctrl held the key belongs to some other shortcut. Alt is not asked for, so the
    // bare key matches as well.
    if ((::GetKeyState(VK_SHIFT) & 0x8000) != 0 || (::GetKeyState(VK_CONTROL) & 0x8000) != 0)
        return false;
    CString strText;
    GetButtonText(strText);
    int nPos = strText.Find(_T('&'));
    // An ampersand at the very end marks no character, so the text has no mnemonic.
    if (nPos < 0 || nPos >= strText.GetLength() - 1)
        return false;
    // CharUpper converts a single character when the upper part of its argument is zero. The BYTE
    // cast ensures that, since a negative char would be sign-extended and taken for a pointer. For
    // "E&xit" the result is 'X', which equals the virtual key code of that key.
    TCHAR ch = (TCHAR)(UINT_PTR)::CharUpper((LPTSTR)(UINT_PTR)(BYTE)strText[nPos + 1]);
    if ((UINT)(BYTE)ch != nKey)
        return false;
    if (bCheckParents && !AreParentsVisibleAndEnabled())
        return false;
    return true;
}

bool CExtButton::OnMnemonicClick(bool bCheckParents)
{
    // The key was already down when the window was set up. This one release is reported as handled
    // without a click, and the next one counts.
    if ((m_nMnemonicFlags & EMF_HELD_AT_SUBCLASS) != 0) {
        m_nMnemonicFlags &= ~EMF_HELD_AT_SUBCLASS;
        return true;
    }
    if (bCheckParents && !AreParentsVisibleAndEnabled())
        return false;
    HWND hWnd = m_hWnd;
    // Shows a short press for the eye: the flag is set, UpdateWindow paints at once instead of
    // waiting for the message loop, and the flag is cleared before DoClick, which may run a menu
    // or a dialog.
    bool bBegun = AnimationPhase0(EVT_PRESS_BEGIN);
    m_nStateFlags |= ESF_PRESSED;
    Repaint();
    ::UpdateWindow(hWnd);
    m_nStateFlags &= ~ESF_PRESSED;
    DoClick(true, (m_nMnemonicFlags & EMF_DROPDOWN) != 0);
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
        AnimationPhase1(bBegun, EVT_HOVER_BEGIN);
    // The hook pointer is static, so this is reached even when the click has destroyed the button.
    if (g_pfnNoteAltUsedWithKey != NULL)
        g_pfnNoteAltUsedWithKey((::GetKeyState(VK_MENU) & 0x8000) != 0);
    return true;
}

/////////////////////////////////////////////////////////////////////////////
// Keyboard

// Enter and Space: true when the key was taken (always for these two keys).
bool CExtButton::HandleClickKey(UINT message, WPARAM nKey)
{
    if ((message != WM_KEYDOWN && message != WM_KEYUP) || (nKey != VK_RETURN && nKey != VK_SPACE))
        return false;
    // The key is taken but does nothing, so it cannot slip through to the window's own click
    // handling.
    if (!IsButtonEnabled() || !::IsWindowVisible(m_hWnd))
        return true;
    if (message == WM_KEYDOWN) {
        // Enter clicks as it goes down. Space only presses here and clicks on its release. The
        // repeated key-downs of a held Space find ESF_MOUSE_PRESS set and change nothing.
        // ESF_SPACE_PRESS marks the press as a keyboard one, which makes WindowProc ignore the
        // mouse meanwhile.
        if (nKey == VK_RETURN)
            DoClick(true, false);
        else if ((m_nStateFlags & ESF_MOUSE_PRESS) == 0) {
            bool bBegun = AnimationPhase0(EVT_PRESS_BEGIN);
            m_nStateFlags |= ESF_PRESSED | ESF_MOUSE_PRESS | ESF_SPACE_PRESS;
            AnimationPhase1(bBegun, EVT_PRESS_BEGIN);
            Repaint();
        }
    } else if (nKey == VK_SPACE) {
        bool bBegun = AnimationPhase0(EVT_PRESS_END);
        m_nStateFlags &= ~ESF_TRACKING_MASK;
        AnimationPhase1(bBegun, EVT_PRESS_END);
        DoClick(true, false);
    }
    return true;
}

BOOL CExtButton::PreTranslateMessage(MSG* pMsg)
{
    if (m_hWnd == NULL || pMsg->hwnd != m_hWnd)
        return CButton::PreTranslateMessage(pMsg);
    // The tooltip control sees the mouse only through the messages relayed to it. None are relayed
    // while a menu is open, so no tip appears then.
    if (!IsMenuTrackingNow() && !IsSharedTipMode()) {
        CreateToolTipIfNeeded();
        if (m_wndToolTip.GetSafeHwnd() != NULL)
            m_wndToolTip.RelayEvent(pMsg);
    }
    if (HandleClickKey(pMsg->message, pMsg->wParam))
        return TRUE;
    // The release counts, not the key-down; WM_SYSKEYUP is the form it takes while Alt is held.
    // OnMnemonicClick also reports true for a swallowed release, which ends the message here.
    if ((pMsg->message == WM_KEYUP || pMsg->message == WM_SYSKEYUP) && (m_nMnemonicFlags & EMF_ACTIVE) != 0) {
        if (IsMnemonicKey((UINT)pMsg->wParam, true) && OnMnemonicClick(true))
            return TRUE;
    }
    return CButton::PreTranslateMessage(pMsg);
}

/////////////////////////////////////////////////////////////////////////////
// Messages

LRESULT CExtButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CButton::DefWindowProc(message, wParam, lParam);
}

LRESULT CExtButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Copied because m_hWnd must not be read after a handler has destroyed the window; the
    // IsWindow tests below use this copy.
    const HWND hWnd = m_hWnd;
    if (message == GetMsgContinueTrackMenu()) {
        TrackDropDownMenu(lParam != 0);
        return 1;
    }
    // The menu messages carry pointers: acted on (or passed on) only for callers of this thread.
    if (message == GetMsgPutToPopupMenu())
        return ExtIsSentWithinThread(hWnd, message, wParam, lParam) && PutToPopupMenu((CExtPopupMenuWnd*)wParam) ? 1
                                                                                                                 : 0;
    if (message == CExtPopupMenuWnd::g_nMsgPrepareMenu || message == CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel
        || message == CExtPopupMenuWnd::g_nMsgPopupNext || message == CExtPopupMenuWnd::g_nMsgPopupPrev
        || message == CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded || message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed
        || message == CExtPopupMenuWnd::g_nMsgPopupDrawItem || message == CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea) {
        // An identifier that is still 0 would match WM_NULL, and that must not be sent on to the
        // parent as a menu message.
        if (message != 0) {
            if (!ExtIsSentWithinThread(hWnd, message, wParam, lParam))
                return 0;
            HWND hWndParent = ::GetParent(hWnd);
            return hWndParent != NULL ? ::SendMessage(hWndParent, message, wParam, lParam) : 0;
        }
    }
    switch (message) {
        case WM_CREATE: {
            // A window created through this object was set up while it was being
            // made; the creation then gave it its own style and text again.
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            // The set-up leaves BS_OWNERDRAW in the style. If it is missing, creation has
            // overwritten it and the set-up is repeated with the real style and text.
            if (lResult != -1 && (::GetWindowLong(hWnd, GWL_STYLE) & 0x0F) != BS_OWNERDRAW)
                SetupSubclassedWindow();
            return lResult;
        }
        case WM_UPDATEUISTATE: return 0;
        case WM_SETTEXT: {
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            Repaint();
            return lResult;
        }
        case WM_ENABLE: {
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            if (!::IsWindow(hWnd))
                return lResult;
            // A running animation would go on showing frames of the old state. It is stopped, and
            // the new look is drawn straight away.
            StopClientAnimation(this);
            {
                CClientDC dc(this);
                RenderButton(dc, false, false);
            }
            Repaint();
            return lResult;
        }
        // An owner-drawn window keeps no check state, so the three messages from here on work on
        // the members alone. Passing BM_SETSTYLE on would also end the owner drawing.
        case BM_GETCHECK: return m_nCheck;
        case BM_SETCHECK:
            m_nCheck = (int)wParam;
            Repaint();
            return 0;
        case BM_SETSTYLE:
            m_nButtonType = (int)(wParam & 0x0F);
            Repaint();
            return 0;
        case WM_NOTIFY: {
            NMHDR* pHdr = (NMHDR*)lParam;
            if (pHdr != NULL && pHdr->code == TTN_SHOW && !IsSharedTipMode() && m_wndToolTip.GetSafeHwnd() != NULL
                && pHdr->hwndFrom == m_wndToolTip.GetSafeHwnd())
                ::SetWindowPos(pHdr->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return CButton::WindowProc(message, wParam, lParam);
        }
        case WM_GETDLGCODE:
            // The dialog manager finds default buttons by this answer. It comes from the
            // remembered type, because the owner-drawn style no longer tells a default button from
            // another.
            if (m_nButtonType == BS_DEFPUSHBUTTON)
                return DLGC_DEFPUSHBUTTON;
            return DLGC_BUTTON | (IsCheckOrRadioStyle() ? 0 : DLGC_UNDEFPUSHBUTTON);
        case BM_SETSTATE: {
            if (wParam != 0)
                m_nMoreFlags |= 0x02;
            else
                m_nMoreFlags &= ~0x02;
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            Repaint();
            return lResult;
        }
        case BM_CLICK:
            // The window's own handling clicks through the mouse handlers, which follow the real
            // pointer: it would click only while the pointer is over the button.
            if (IsButtonEnabled() && ::IsWindowVisible(hWnd))
                DoClick(false, false);
            return 0;
        case WM_WINDOWPOSCHANGED:
        case BM_SETIMAGE: {
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            Repaint();
            return lResult;
        }
        case WM_SIZE: {
            ResetAnimationForLayout();
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            Repaint();
            return lResult;
        }
        case WM_TIMER:
            if (OnAnimationTimer((UINT)wParam))
                return 0;
            break;
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            CDC* pDC = CDC::FromHandle((HDC)wParam);
            if (pDC != NULL && pDC->GetSafeHdc() != NULL)
                RenderButton(*pDC, false, false);
            return 1;
        }
        case WM_PAINT: {
            DWORD nType = (DWORD)::GetWindowLong(hWnd, GWL_STYLE) & 0x0F;
            // This looks at the window's real style. After the set-up it is BS_OWNERDRAW, so the
            // window's own painting runs and comes back through DrawItem. The branch below serves
            // a window with another type.
            if (nType == BS_OWNERDRAW || nType == BS_USERBUTTON)
                break;
            {
                CPaintDC dc(this);
                RenderButton(dc, false, false);
            }
            if (CExtPaintManager* pPM = PaintManager())
                pPM->OnPaintPassDone(this);
            return 0;
        }
        // PaintFaceBackground covers the background with each paint; erasing before it would only
        // flicker.
        case WM_ERASEBKGND: return TRUE;
        case WM_SETCURSOR:
            if (m_hCursor != NULL) {
                ::SetCursor(m_hCursor);
                return TRUE;
            }
            break;
        case WM_KILLFOCUS: {
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            // The release of a held Space goes to whichever window has the focus by then. Without
            // the cancel the button would stay pressed.
            if (::IsWindow(hWnd)) {
                ::SendMessage(hWnd, WM_CANCELMODE, 0, 0);
                m_nMoreFlags &= ~0x02;
            }
            return lResult;
        }
        case WM_ACTIVATEAPP: {
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            if (!wParam && ::IsWindow(hWnd))
                ::SendMessage(hWnd, WM_CANCELMODE, 0, 0);
            return lResult;
        }
        case WM_CAPTURECHANGED: {
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            // Nothing is cancelled if the button itself holds the capture, as after taking it
            // again.
            if (::IsWindow(hWnd) && ::GetCapture() != hWnd)
                ::SendMessage(hWnd, WM_CANCELMODE, 0, 0);
            return lResult;
        }
        case WM_CANCELMODE: {
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            if (::IsWindow(hWnd))
                CancelTracking();
            return lResult;
        }
        case WM_MOUSEMOVE: {
            // While a bar's menu is open, moving onto a button in a tool bar opens that button's
            // menu without a click.
            if (CExtPopupMenuWnd::IsBarMenuTracking() && IsParentToolBar()) {
                TrackDropDownMenu(false);
                return 0;
            }
            if ((m_nStateFlags & ESF_SPACE_PRESS) != 0)
                return 0;
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            if (::IsWindow(hWnd))
                OnMouseMoveImpl();
            return lResult;
        }
        case WM_LBUTTONDOWN: {
            if ((m_nStateFlags & ESF_SPACE_PRESS) != 0)
                return 0;
            LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
            if (!::IsWindow(hWnd))
                return lResult;
            if (IsButtonEnabled()) {
                // A click into an inactive MDI child activates it.
                CWnd* pFrame = GetParentFrame();
                HWND hWndFrame = pFrame != NULL ? pFrame->GetSafeHwnd() : NULL;
                HWND hWndClient = hWndFrame != NULL ? ::GetParent(hWndFrame) : NULL;
                TCHAR szClass[16] = {0};
                if (hWndClient != NULL && ::GetClassName(hWndClient, szClass, 16) > 0
                    && lstrcmpi(szClass, _T("MDIClient")) == 0
                    && (HWND)::SendMessage(hWndClient, WM_MDIGETACTIVE, 0, 0) != hWndFrame)
                    ::SendMessage(hWndClient, WM_MDIACTIVATE, (WPARAM)hWndFrame, 0);
            }
            // Tested again, since activating the MDI child runs handlers that may destroy the
            // button.
            if (::IsWindow(hWnd))
                OnMousePress();
            return lResult;
        }
        case WM_LBUTTONDBLCLK: {
            if (wParam != 0)
                m_nMoreFlags |= 0x02;
            else
                m_nMoreFlags &= ~0x02;
            if ((m_nStateFlags & ESF_SPACE_PRESS) == 0) {
                CButton::WindowProc(message, wParam, lParam);
                // The second press of a double click is an ordinary press, so two quick clicks
                // give two notifications, one for each release.
                if (::IsWindow(hWnd))
                    OnMousePress();
            }
            Repaint();
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
            // Enter and Space that came by without the pre-translation: the
            // window's own handling would notify without the button's rules.
            if (HandleClickKey(message, wParam))
                return 0;
            break;
        case WM_LBUTTONUP:
            // Not passed on: the window's own click would notify a second time.
            if ((m_nStateFlags & ESF_SPACE_PRESS) == 0)
                OnLButtonUpImpl();
            return 0;
        default: break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CExtButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct == NULL)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == NULL)
        return;
    RenderButton(*pDC, false, false);
    if (CExtPaintManager* pPM = PaintManager())
        pPM->OnPaintPassDone(this);
}

// Inside a toolkit tool bar the bar is asked, with the point in its coordinates, and the button
// shows the bar's text in its own tooltip. The result is then -1, "no tool", even when the bar
// found one, so that the caller does not show a second tip.
INT_PTR CExtButton::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    HWND hWndParent = ::GetParent(m_hWnd);
    CWnd* pBar = IsParentToolBar() ? CWnd::FromHandlePermanent(hWndParent) : NULL;
    if (pBar == NULL)
        return CButton::OnToolHitTest(point, pTI);
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::MapWindowPoints(NULL, hWndParent, (POINT*)&rc, 2);
    POINT pt = point;
    ::MapWindowPoints(m_hWnd, hWndParent, &pt, 1);
    INT_PTR nHit = pBar->OnToolHitTest(CPoint(pt), pTI);
    // LPSTR_TEXTCALLBACK is a marker value and not memory, so it must never reach free.
    // SetTooltipText copies the text into a CString, which lets the buffer go afterwards.
    if (pTI != NULL && pTI->lpszText != NULL && pTI->lpszText != LPSTR_TEXTCALLBACK) {
        CExtButton* pThis = const_cast<CExtButton*>(this);
        if (nHit != -1 && (pThis->m_wndToolTip.GetSafeHwnd() == NULL || !pThis->m_wndToolTip.IsWindowVisible())) {
            pThis->SetTooltipText(pTI->lpszText, true);
            pThis->ActivateTooltip(true);
        }
        free(pTI->lpszText);
        pTI->lpszText = NULL;
    }
    return -1;
}

/////////////////////////////////////////////////////////////////////////////
// Painting

void CExtButton::PaintForAnimationCapture(CDC* pDC, const RECT*, bool, int)
{
    // Calls PaintButton, not RenderButton: the capture needs the look of the present state, and
    // RenderButton might deliver an animation step instead.
    if (pDC != NULL && m_hWnd != NULL)
        PaintButton(*pDC, false, false);
}

const CExtAnimationParameters* CExtButton::GetAnimationParameters(int nType)
{
    CExtPaintManager* pPM = PaintManager();
    return pPM != NULL ? pPM->GetAnimationParameters(nType, this, this, 0) : NULL;
}

void CExtButton::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    m_icon.ClearDerivedStates();
    CExtAnimationSingleton::OnPaintManagerChanged(pPM);
}

void CExtButton::RenderButton(CDC& dc, bool bIntoMenu, bool bMirrored)
{
    if (m_hWnd == NULL)
        return;
    // A running animation supplies the picture itself. Otherwise the button is painted into a
    // memory DC, so that background, icon and text do not appear one after the other.
    if (PaintAnimationStep(&dc))
        return;
    RECT rc;
    GetClientRect(&rc);
    CExtMemoryDC dcMem(&dc, &rc, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    PaintButton(dcMem, bIntoMenu, bMirrored);
}

void CExtButton::PaintButton(CDC& dc, bool bIntoMenu, bool bMirrored)
{
    if (m_hWnd == NULL)
        return;
    CExtPaintManager* pPM = PaintManager();
    if (pPM == NULL)
        return;
    RECT rcClient;
    GetClientRect(&rcClient);
    CString strText;
    GetButtonText(strText);
    bool bFocus = ::GetFocus() == m_hWnd && GetDrawFocusRect();
    const bool bDefault = IsDefaultButton(true);
    bool bPressed = (m_nStateFlags & ESF_PRESSED) != 0;
    const bool bEnabled = IsButtonEnabled();
    bool bFlat = IsFlat();
    const bool bHover = (m_nStateFlags & ESF_HOVER) != 0 && !IsMenuTrackingNow();
    int nChecked = 0;
    bool bGlyphMade = false;
    const DWORD dwStyle = (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE);

    if (IsCheckOrRadioStyle()) {
        nChecked = m_nCheck;
        // A check box that looks like a push button shows its state by staying pressed, for the
        // third state (2) as well.
        if ((dwStyle & BS_PUSHLIKE) != 0) {
            if (nChecked != 0)
                bPressed = true;
        } else {
            bFocus = false;
            bFlat = true;
            // Without an icon of the application's, a mark of 24 by 16 is made for the current
            // state. If there is one, it stays, and a state other than 0 is shown by the pressed
            // look instead.
            if (m_icon.IsEmpty() || m_bPlaceholderIcon) {
                // The placeholder of the unchecked look gives way to the mark.
                m_icon.Empty();
                m_bPlaceholderIcon = false;
                const int t = m_nButtonType;
                COLORREF clrMark = pPM->GetColor(COLOR_BTNTEXT, this);
                if (nChecked == 1 && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON))
                    bGlyphMade = m_icon.CreateRadioDot(pPM, clrMark, (COLORREF)-1, 24, 16);
                else if (nChecked == 1)
                    bGlyphMade = m_icon.CreateCheckMark(pPM, clrMark, (COLORREF)-1, 24, 16);
                else if (nChecked == 2)
                    bGlyphMade = m_icon.CreateIndeterminateMark(pPM, clrMark, (COLORREF)-1, 24, 16);
                else
                    m_bPlaceholderIcon = m_icon.CreateEmpty(pPM, clrMark, 24, 16); // kept: the layout does not jump
            } else if (nChecked != 0)
                bPressed = true;
        }
    }
    // Comes after the check box part and overrides it: in a CControlBar every kind of button is
    // flat and shows no focus.
    if (IsParentPlatformControlBar()) {
        bFocus = false;
        bFlat = true;
    }

    PaintFaceBackground(dc, rcClient, pPM, bHover || bPressed);
    bool bOwnFont = false;
    HFONT hFont = QueryPaintFont(pPM, bDefault, bOwnFont);

    const bool bSplit = (m_nStateFlags & ESF_SPLIT) != 0;
    CExtPaintManager::PushButtonPaintData_t pbpd(this, true, rcClient, strText, &m_icon, bFlat, bHover, bPressed, false,
                                                 bEnabled, GetDrawBorder(), bFocus, bDefault, GetTextAlignment(), hFont,
                                                 HasMenu(), 0, bIntoMenu);
    pbpd.textMargins = GetTextMargins();
    pbpd.iconAlign = GetIconAlignment();
    pbpd.iconMargins = GetIconPadding();
    pbpd.faceMargins = GetContentPadding();
    pbpd.focusMode = m_nFocusMode;
    pbpd.splitDropDown = bSplit;
    // When the press began on the drop-down strip, only the strip is drawn pushed. Both flags need
    // setting, since the data was built with the main part pushed.
    if (bSplit && m_nPressHitCode == HIT_DROPDOWN && bPressed) {
        pbpd.pushed = false;
        pbpd.dropDownPushed = true;
    }
    pbpd.checked = nChecked != 0;
    pbpd.backgroundColor = m_clrBackground;
    pbpd.textColorDisabled = m_clrTextDisabled;
    pbpd.textColorNormal = m_clrTextNormal;
    pbpd.textColorPressed = m_clrTextPressed;
    pbpd.textColorHover = m_clrTextHover;
    pbpd.rightToLeft = bMirrored && (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    pbpd.multiLine = (dwStyle & BS_MULTILINE) != 0;
    pPM->PaintPushButton(dc, pbpd);

    if (bOwnFont && hFont != NULL)
        ::DeleteObject(hFont);
    // The mark lives for one paint, so the next one makes it afresh from m_nCheck. An
    // application's icon and the placeholder are not touched, because bGlyphMade is false for
    // them.
    if (bGlyphMade)
        m_icon.Empty();
}

// A hovered or pressed button gets a solid fill, as does one whose dialog background is not
// themed. Otherwise a colour of the button's own is used if set, and failing that the themed
// background, with a solid fill as the last resort.
void CExtButton::PaintFaceBackground(CDC& dc, const CRect& rcClient, CExtPaintManager* pPM, bool bSolid)
{
    if (bSolid || !pPM->IsDialogBkgndThemed(this))
        dc.FillSolidRect(&rcClient, m_clrBackground != (COLORREF)-1 ? m_clrBackground : pPM->GetColor(1000, this));
    else if (m_clrBackground != (COLORREF)-1)
        dc.FillSolidRect(&rcClient, m_clrBackground);
    else {
        // Saved and restored around the background, so that excluded areas do not clip the face
        // and text painted later into the same DC.
        int nSaved = dc.SaveDC();
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
        if (!pPM->PaintDockerBkgndOrFill(true, dc, this))
            dc.FillSolidRect(&rcClient, pPM->GetColor(1000, this));
        dc.RestoreDC(nSaved);
    }
}

// bOwned tells the caller whether to delete the font: false for one the paint manager agreed to,
// true for a copy made here. A failed copy gives NULL with bOwned still true, so PaintButton tests
// the handle before deleting it.
HFONT CExtButton::QueryPaintFont(CExtPaintManager* pPM, bool bDefault, bool& bOwned)
{
    HFONT hFont = GetButtonFont();
    bOwned = false;
    if (pPM != NULL && pPM->QueryControlFont(hFont, this, 0))
        return hFont;
    bOwned = true;
    return CreatePaintFont(bDefault);
}

HFONT CExtButton::CreatePaintFont(bool bDefault)
{
    LOGFONT lf;
    if (::GetObject(GetButtonFont(), sizeof(lf), &lf) != sizeof(lf))
        return NULL;
    // A default button is drawn bold. A weight of 400 becomes 700, while a heavier one such as 900
    // is kept and not thinned down.
    if (bDefault && lf.lfWeight <= FW_BOLD)
        lf.lfWeight = FW_BOLD;
    return ::CreateFontIndirect(&lf);
}
