// Themed check box and radio button.
#include "toolkit/controls/ExtCheckBox.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"

#include <afxext.h>

IMPLEMENT_DYNAMIC(CExtCheckBox, CExtButton)
IMPLEMENT_DYNAMIC(CExtRadioButton, CExtCheckBox)

/////////////////////////////////////////////////////////////////////////////
// CExtCheckBox

CExtCheckBox::CExtCheckBox()
{
    // One pixel of padding on each side; PaintCheckOrRadio hands it to the theme as the text
    // margins.
    m_rcContentPadding = RECT{1, 1, 1, 1};
}

CExtCheckBox::~CExtCheckBox()
{}

// The base is the check state, 0 to 2, and a multiple of 3 is added for the button state. Disabled
// wins over hover and press, so a disabled ticked box gives 1 + 9 = 10. A ticked box under the
// pointer gives 7, and 4 while the mouse is pressed on it. When the pointer leaves during the
// press the code is 7 again, unless the space key is held, which gives 4. A check state outside 0
// to 2 answers 0.
int CExtCheckBox::GetVisualStateCode() const
{
    int nBase = m_nCheck;
    if (nBase < 0 || nBase > 2)
        return 0;
    // While a menu is tracking, hover is ignored, so the button does not light up behind the menu.
    const bool bHover = (m_nStateFlags & ESF_HOVER) != 0 && !CExtPopupMenuWnd::IsMenuTracking();
    const bool bPress = (m_nStateFlags & ESF_MOUSE_PRESS) != 0;
    const bool bSpace = (m_nStateFlags & ESF_SPACE_PRESS) != 0;
    if (!IsButtonEnabled())
        return nBase + 9;
    if (bHover)
        return nBase + (bPress ? 3 : 6);
    if (bPress)
        return nBase + (bSpace ? 3 : 6);
    return nBase + (bSpace ? 3 : 0);
}

// Styles other than check and radio take the plain button path. For an auto style the new check
// state is set before the parent is told, so a BN_CLICKED handler that reads the state sees the
// new value.
void CExtCheckBox::DoClick(bool bByKeyboard, bool bOnDropDownPart)
{
    if (!IsCheckOrRadioStyle()) {
        CExtButton::DoClick(bByKeyboard, bOnDropDownPart);
        return;
    }
    HWND hWnd = m_hWnd;
    if (hWnd == NULL)
        return;
    // A three-state box goes 0, 1, 2 and back, since (2 + 1) % 3 = 0; a two-state box flips
    // between 0 and 1. Without the auto style the state is left for the parent to change.
    if (IsAutoStyle())
        ::SendMessage(hWnd, BM_SETCHECK, (WPARAM)((m_nCheck + 1) % (IsTriStateStyle() ? 3 : 2)), 0);
    NotifyClicked(hWnd, ::GetParent(hWnd));
}

// The BN_CLICKED handler may destroy the window or delete this object, so the method works on the
// handles passed in and looks the window up again after the send. That lookup compares addresses
// and reads no member of this object.
void CExtCheckBox::NotifyClicked(HWND hWnd, HWND hWndParent)
{
    if (!::IsWindow(hWnd))
        return;
    if (hWndParent != NULL)
        ::SendMessage(hWndParent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hWnd), BN_CLICKED), (LPARAM)hWnd);
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
        Repaint();
}

int CExtCheckBox::GetTextAlignment() const
{
    DWORD dwStyle = m_hWnd != NULL ? (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE) : 0;
    if ((dwStyle & BS_PUSHLIKE) != 0)
        return CExtButton::GetTextAlignment();
    // Text beside a box starts at the left unless the style says otherwise.
    return AlignmentFromStyle(dwStyle, 0);
}

bool CExtCheckBox::PaintBoxGlyph(CDC&, const RECT&, int)
{
    return false;
}

void CExtCheckBox::PaintButton(CDC& dc, bool bIntoMenu, bool bMirrored)
{
    if (m_hWnd != NULL && (::GetWindowLong(m_hWnd, GWL_STYLE) & BS_PUSHLIKE) != 0) {
        CExtButton::PaintButton(dc, bIntoMenu, bMirrored);
        return;
    }
    PaintCheckOrRadio(dc, bIntoMenu, false);
}

// Shared by both classes: the state, colours, font and text go into one data block, and bRadio
// picks the theme call that draws from it.
void CExtCheckBox::PaintCheckOrRadio(CDC& dc, bool bIntoMenu, bool bRadio)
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
    const bool bFocus = ::GetFocus() == m_hWnd && GetDrawFocusRect() && !IsParentPlatformControlBar();
    const bool bPressedOrChecked = (m_nStateFlags & ESF_PRESSED) != 0 || m_nCheck != 0;
    const bool bEnabled = IsButtonEnabled();
    const bool bHover = (m_nStateFlags & ESF_HOVER) != 0 && !CExtPopupMenuWnd::IsMenuTracking();

    PaintFaceBackground(dc, rcClient, pPM, false);
    // QueryPaintFont reports here whether the font must be deleted by this method. The data block
    // carries the handle, so the font may go only after the theme and the glyph have been drawn.
    bool bOwnFont = false;
    HFONT hFont = QueryPaintFont(pPM, IsDefaultButton(true), bOwnFont);
    const DWORD dwStyle = (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE);
    const bool bLeftText = (dwStyle & BS_LEFTTEXT) != 0 || (GetExStyle() & WS_EX_RIGHT) != 0;
    const bool bMultiLine = (dwStyle & BS_MULTILINE) != 0;
    int nCode = GetVisualStateCode();
    if (bRadio && m_nCheck == 2)
        nCode = 0;
    CExtPaintManager::CheckRadioPaintData_t crpd(this, nCode, bLeftText, bMultiLine, rcClient, strText, bHover,
                                                 bPressedOrChecked, bEnabled, bFocus, GetTextAlignment(), hFont,
                                                 bIntoMenu);
    crpd.textMargins = GetContentPadding();
    crpd.textColorDisabled = m_clrTextDisabled;
    crpd.textColorNormal = m_clrTextNormal;
    crpd.textColorPressed = m_clrTextPressed;
    crpd.textColorHover = m_clrTextHover;
    crpd.backgroundColor = m_clrBackground;
    if (bRadio)
        pPM->PaintRadioButton(dc, crpd);
    else
        pPM->PaintCheckButton(dc, crpd);
    PaintBoxGlyph(dc, crpd.boxRect, nCode);
    if (bOwnFont && hFont != NULL)
        ::DeleteObject(hFont);
}

/////////////////////////////////////////////////////////////////////////////
// CExtRadioButton

CExtRadioButton::CExtRadioButton()
{}

CExtRadioButton::~CExtRadioButton()
{}

// The window itself is asked, so group members of other classes count too if they answer as radio
// buttons.
bool CExtRadioButton::IsRadioWindow(HWND hWnd)
{
    return hWnd != NULL && ::IsWindow(hWnd) && (::SendMessage(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

// GetNextDlgGroupItem wraps round within the group, so each pass normally ends when the walk
// returns to this button. One pass goes backwards, the other forwards.
void CExtRadioButton::UncheckGroupMembers()
{
    HWND hWnd = m_hWnd;
    HWND hWndParent = ::GetParent(hWnd);
    if (hWndParent == NULL)
        return;
    for (int nPass = 0; nPass < 2; ++nPass) {
        BOOL bPrevious = nPass == 0 ? TRUE : FALSE;
        HWND hWndNext = ::GetNextDlgGroupItem(hWndParent, hWnd, bPrevious);
        // Bounds the walk at 1000 steps in case the chain never leads back to this window.
        int nGuard = 0;
        while (hWndNext != NULL && hWndNext != hWnd && nGuard++ < 1000) {
            if (IsRadioWindow(hWndNext) && ::SendMessage(hWndNext, BM_GETCHECK, 0, 0) != 0)
                ::SendMessage(hWndNext, BM_SETCHECK, 0, 0);
            hWndNext = ::GetNextDlgGroupItem(hWndParent, hWndNext, bPrevious);
        }
    }
}

// Moves the group's tab stop to the checked button, so that Tab enters the group there: other
// unchecked radio members lose WS_TABSTOP, and this button's own bit follows its check state.
void CExtRadioButton::UpdateGroupTabStops()
{
    HWND hWnd = m_hWnd;
    HWND hWndParent = ::GetParent(hWnd);
    if (hWndParent == NULL)
        return;
    for (int nPass = 0; nPass < 2; ++nPass) {
        BOOL bPrevious = nPass == 0 ? TRUE : FALSE;
        HWND hWndNext = ::GetNextDlgGroupItem(hWndParent, hWnd, bPrevious);
        int nGuard = 0;
        while (hWndNext != NULL && hWndNext != hWnd && nGuard++ < 1000) {
            if (IsRadioWindow(hWndNext) && ::SendMessage(hWndNext, BM_GETCHECK, 0, 0) == 0)
                ::SetWindowLong(hWndNext, GWL_STYLE, ::GetWindowLong(hWndNext, GWL_STYLE) & ~WS_TABSTOP);
            hWndNext = ::GetNextDlgGroupItem(hWndParent, hWndNext, bPrevious);
        }
    }
    LONG nStyle = ::GetWindowLong(hWnd, GWL_STYLE);
    ::SetWindowLong(hWnd, GWL_STYLE, m_nCheck != 0 ? (nStyle | WS_TABSTOP) : (nStyle & ~WS_TABSTOP));
}

void CExtRadioButton::DoClick(bool bByKeyboard, bool bOnDropDownPart)
{
    if (!IsCheckOrRadioStyle()) {
        CExtCheckBox::DoClick(bByKeyboard, bOnDropDownPart);
        return;
    }
    HWND hWnd = m_hWnd;
    if (hWnd == NULL)
        return;
    if (IsAutoStyle()) {
        // The others are cleared before this button is set, so two members are not left checked at
        // the same time. A button that is already checked skips the clearing but still notifies
        // the parent.
        if (m_nCheck == 0 && IsButtonEnabled())
            UncheckGroupMembers();
        ::SendMessage(hWnd, BM_SETCHECK, 1, 0);
    }
    NotifyClicked(hWnd, ::GetParent(hWnd));
}

LRESULT CExtRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (message == BM_SETCHECK) {
        // The base class has to process the message first, because UpdateGroupTabStops reads
        // m_nCheck.
        LRESULT lResult = CExtCheckBox::WindowProc(message, wParam, lParam);
        if (m_hWnd != NULL && IsButtonEnabled() && ::IsWindowVisible(m_hWnd))
            UpdateGroupTabStops();
        return lResult;
    }
    return CExtCheckBox::WindowProc(message, wParam, lParam);
}

// Arrow keys move the check and the focus together: left and up go backwards through the group,
// right and down forwards.
BOOL CExtRadioButton::PreTranslateMessage(MSG* pMsg)
{
    HWND hWnd = m_hWnd;
    HWND hWndParent = hWnd != NULL ? ::GetParent(hWnd) : NULL;
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == hWnd && hWndParent != NULL
        && (pMsg->wParam == VK_RIGHT || pMsg->wParam == VK_DOWN || pMsg->wParam == VK_LEFT || pMsg->wParam == VK_UP)) {
        BOOL bPrevious = (pMsg->wParam == VK_LEFT || pMsg->wParam == VK_UP) ? TRUE : FALSE;
        HWND hWndFound = NULL;
        HWND hWndNext = ::GetNextDlgGroupItem(hWndParent, hWnd, bPrevious);
        int nGuard = 0;
        // Looks for the next visible and enabled radio button. Coming back to this window ends the
        // search and means there is nowhere to go, so the key falls through to the base class.
        while (hWndNext != NULL && nGuard++ < 1000) {
            if (IsRadioWindow(hWndNext) && ::IsWindowVisible(hWndNext) && ::IsWindowEnabled(hWndNext)) {
                hWndFound = hWndNext;
                break;
            }
            if (hWndNext == hWnd)
                break;
            hWndNext = ::GetNextDlgGroupItem(hWndParent, hWndNext, bPrevious);
        }
        if (hWndFound != NULL && hWndFound != hWnd && ::SendMessage(hWndFound, BM_GETCHECK, 0, 0) == 0) {
            UncheckGroupMembers();
            ::SendMessage(hWnd, BM_SETCHECK, 0, 0);
            ::SendMessage(hWndFound, BM_SETCHECK, 1, 0);
            ::SetFocus(hWndFound);
            HWND hWndFoundParent = ::GetParent(hWndFound);
            if (hWndFoundParent != NULL)
                ::SendMessage(hWndFoundParent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hWndFound), BN_CLICKED),
                              (LPARAM)hWndFound);
            // The key is used up here; passing it on would let the dialog move the focus a second
            // time.
            return TRUE;
        }
    }
    return CExtCheckBox::PreTranslateMessage(pMsg);
}

void CExtRadioButton::PaintButton(CDC& dc, bool bIntoMenu, bool bMirrored)
{
    if (m_hWnd != NULL && (::GetWindowLong(m_hWnd, GWL_STYLE) & BS_PUSHLIKE) != 0) {
        CExtButton::PaintButton(dc, bIntoMenu, bMirrored);
        return;
    }
    PaintCheckOrRadio(dc, bIntoMenu, true);
}
