// Edit items of popup menus: the in-place edit field over the item, made
// when the menu window is made, shown when the item is chosen.
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/core/ExtGlobalOrder.h"

#include "toolkit/paint/ExtPaintManager.h"

// Gives an edit item of a popup menu its text field. CreateInplaceEdit first offers the job to the
// command receiver and otherwise makes a hidden child window; ShowInplaceEdit later fills, places
// and focuses it. WindowProc sends typing through ChangeValidated, which undoes what the
// validation callback rejects. Enter commits the text and cancels the menu, Escape returns to the
// menu, and losing the focus hides the field. Callbacks and sent messages can destroy windows, so
// the code keeps the handle beforehand and tests it before going on.
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgCreateInplaceEdit, 20)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection, 34)
EXT_REGISTERED_MESSAGE(CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll, 35)

namespace {

bool KeyIsDown(int vk)
{
    return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// The item side

bool CExtPopupMenuWnd::MENUITEMDATA::CreateInplaceEdit(CExtPopupMenuWnd* pMenu, const RECT& rcItem)
{
    if (!IsEditItem() || pMenu == NULL || pMenu->GetSafeHwnd() == NULL)
        return false;
    RECT rcEdit = pMenu->GetInplaceEditRect(*this, rcItem);
    // The item's own receiver takes precedence over that of the menu.
    HWND hWndReceiver = m_hWndCmdReceiver != NULL ? m_hWndCmdReceiver : pMenu->m_hWndCmdReceiver;
    if (hWndReceiver != NULL && ::IsWindow(hWndReceiver)) {
        HWND hWndMenu = pMenu->m_hWnd;
        // The request lives on the stack, so the receiver may use it during the SendMessage call
        // alone. Its first member points to m_pInplaceEdit, through which the receiver can hand
        // back a field of its own.
        InplaceEditRequest req = {&m_pInplaceEdit,
                                  pMenu,
                                  this,
                                  m_pInplaceValue,
                                  m_pCbInplaceValidate,
                                  m_pCbInplaceCommit,
                                  m_pCbInplaceKey,
                                  m_lParamInplaceCookie,
                                  rcEdit};
        ::SendMessage(hWndReceiver, g_nMsgCreateInplaceEdit, (WPARAM)&req, 0);
        // Tested through the saved local handle, because the item and the menu may be gone
        // together with the window.
        if (!::IsWindow(hWndMenu))
            return false;
        if (m_pInplaceEdit != NULL)
            return true;
    }
    auto* pEdit = new CInPlaceEditWnd(m_pInplaceValue, m_pCbInplaceValidate, m_pCbInplaceCommit, m_pCbInplaceKey,
                                      m_lParamInplaceCookie);
    if (!pEdit->Create(pMenu, rcEdit, m_nCmdID)) {
        delete pEdit;
        return false;
    }
    m_pInplaceEdit = pEdit;
    // Tells a field made here apart from one that the receiver supplied.
    m_nInplaceFlags |= IF_OWN_EDIT;
    return true;
}

bool CExtPopupMenuWnd::MENUITEMDATA::IsInplaceEditVisible() const
{
    return m_pInplaceEdit != NULL && m_pInplaceEdit->GetSafeHwnd() != NULL && m_pInplaceEdit->IsWindowVisible();
}

// Places the field at the trailing edge of the item, or at the left edge in a right-to-left menu,
// leaving room for the drop-down button if the item also opens a sub-menu.
RECT CExtPopupMenuWnd::GetInplaceEditRect(const MENUITEMDATA& mi, const RECT& rcItem)
{
    RECT rc = rcItem;
    rc.top += 2;
    rc.bottom -= 2;
    int nDropDown = 0;
    if (mi.IsPopup()) {
        CExtPaintManager* pPM = GetBridgePaintManager();
        nDropDown = pPM != NULL ? pPM->GetDropDownButtonWidth(this) : 15;
    }
    if (IsRightToLeft()) {
        rc.left = rcItem.left + 1 + nDropDown;
        rc.right = rc.left + mi.m_nInplaceEditWidth;
    } else {
        // For an item ending at 200 with an edit width of 60, the field spans 139 to 199; a 15
        // pixel drop-down button moves it to 124 to 184.
        rc.right = rcItem.right - 1 - nDropDown;
        rc.left = rc.right - mi.m_nInplaceEditWidth;
    }
    return rc;
}

bool CExtPopupMenuWnd::ShowInplaceEdit(int nIndex)
{
    if (nIndex < 0 || nIndex >= ItemGetCount() || GetSafeHwnd() == NULL)
        return false;
    MENUITEMDATA& mi = m_arrItems[nIndex];
    if (!mi.IsEditItem() || (mi.m_nInplaceFlags & 0x01) == 0 || mi.m_pInplaceEdit == NULL
        || mi.m_pInplaceEdit->GetSafeHwnd() == NULL)
        return false;
    RECT rcItem;
    GetItemRect(nIndex, rcItem, true);
    RECT rc = GetInplaceEditRect(mi, rcItem);
    CInPlaceEditWnd* pEdit = mi.m_pInplaceEdit;
    // A field that is already showing keeps the text being typed and just gets the focus.
    if (!pEdit->IsWindowVisible()) {
        // The field starts from the item's value each time it shows.
        CString sValue = mi.GetInplaceText();
        // Enter sets this bit, so it is cleared to let each new showing begin as uncommitted.
        pEdit->m_nFlags &= ~0x01;
        pEdit->SetWindowText(sValue);
        pEdit->SetSel(0, -1);
        ::SetWindowPos(pEdit->m_hWnd, NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    }
    pEdit->SetFocus();
    return true;
}

// Child windows count as well, so the item is also found when the handle belongs to a control
// inside its field.
int CExtPopupMenuWnd::FindInplaceEditItem(HWND hWnd) const
{
    if (hWnd == NULL)
        return -1;
    for (int i = 0; i < (int)m_arrItems.GetSize(); i++) {
        const CInPlaceEditWnd* pEdit = m_arrItems[i].m_pInplaceEdit;
        if (pEdit != NULL && pEdit->GetSafeHwnd() != NULL && (pEdit->m_hWnd == hWnd || ::IsChild(pEdit->m_hWnd, hWnd)))
            return i;
    }
    return -1;
}

/////////////////////////////////////////////////////////////////////////////
// The edit field

CExtPopupMenuWnd::CInPlaceEditWnd::CInPlaceEditWnd(CString* pValue, PFN_INPLACE_VALIDATE pCbValidate,
                                                   PFN_INPLACE_COMMIT pCbCommit, PFN_INPLACE_MESSAGE pCbMessage,
                                                   LPARAM lParamCookie)
    : m_pCbValidate(pCbValidate), m_pCbCommit(pCbCommit), m_pCbMessage(pCbMessage), m_lParamCookie(lParamCookie),
      m_pValue(pValue), m_nFlags(0)
{
    // The text is copied, but the pointer is kept too: Enter writes through it and WM_KILLFOCUS
    // reads it, so the string must outlive the field.
    if (pValue != NULL)
        m_sTextAtStart = *pValue;
}

CExtPopupMenuWnd::CInPlaceEditWnd::~CInPlaceEditWnd()
{
    // Done here and not left to the base class, so that messages sent during destruction still
    // reach this class's WindowProc.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

bool CExtPopupMenuWnd::CInPlaceEditWnd::Create(CExtPopupMenuWnd* pMenu, const RECT& rc, UINT nCmdID)
{
    if (pMenu == NULL || pMenu->GetSafeHwnd() == NULL)
        return false;
    // Without WS_VISIBLE the field starts hidden and waits for ShowInplaceEdit.
    if (!CWnd::CreateEx(pMenu->IsRightToLeft() ? WS_EX_LAYOUTRTL : 0, _T("EDIT"), NULL, WS_CHILD | ES_AUTOHSCROLL, rc,
                        pMenu, nCmdID))
        return false;
    CExtPaintManager* pPM = pMenu->GetBridgePaintManager();
    if (pPM != NULL && pPM->GetFont(CExtPaintManager::FONT_NORMAL) != NULL)
        SendMessage(WM_SETFONT, (WPARAM)pPM->GetFont(CExtPaintManager::FONT_NORMAL), FALSE);
    SetWindowText(m_sTextAtStart);
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    return true;
}

CExtPopupMenuWnd* CExtPopupMenuWnd::CInPlaceEditWnd::GetMenu() const
{
    CWnd* pParent = GetParent();
    // Yields NULL when the parent is not a popup menu, which is why callers test the result.
    return pParent != NULL ? DYNAMIC_DOWNCAST(CExtPopupMenuWnd, pParent) : NULL;
}

// Without a callback every text is accepted.
bool CExtPopupMenuWnd::CInPlaceEditWnd::Validate(const CString& sCurrent, const CString& sProposed)
{
    return m_pCbValidate == NULL || m_pCbValidate(this, m_lParamCookie, sCurrent, sProposed);
}

// Lets the control make the change first, since its effect on the text is hard to predict, and
// then judges the outcome. If \"x\" typed after \"12\" is rejected, the text returns to \"12\"
// with the caret at 2. Keys that merely move the caret come through here too.
LRESULT CExtPopupMenuWnd::CInPlaceEditWnd::ChangeValidated(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = m_hWnd;
    CString sBefore;
    GetWindowText(sBefore);
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    // Drawing is off until the verdict, so a rejected character does not flash up.
    SetRedraw(FALSE);
    LRESULT lResult = CEdit::WindowProc(message, wParam, lParam);
    CString sAfter;
    GetWindowText(sAfter);
    // The validator runs foreign code that may close the menu, so the window is tested after the
    // call.
    if (!Validate(sBefore, sAfter) && ::IsWindow(hWnd)) {
        SetWindowText(sBefore);
        SetSel(nStart, nEnd);
    }
    if (::IsWindow(hWnd)) {
        SetRedraw(TRUE);
        Invalidate();
    }
    return lResult;
}

LRESULT CExtPopupMenuWnd::CInPlaceEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pCbMessage != NULL) {
        LRESULT lResult = 0;
        // The callback sees each message first; a true return replaces all handling below,
        // including the commit on Enter.
        if (m_pCbMessage(&lResult, message, wParam, lParam, this, m_lParamCookie))
            return lResult;
    }
    HWND hWnd = m_hWnd;
    switch (message) {
        case WM_NCCALCSIZE: {
            // For both values of wParam the data at lParam begins with the proposed window
            // rectangle, so one cast serves. Shrinking it leaves a thin frame that WM_NCPAINT
            // fills.
            auto* pRect = (RECT*)lParam;
            pRect->left += 1;
            pRect->top += 1;
            pRect->bottom -= 2;
            return 0;
        }
        case WM_NCPAINT: {
            CRect rcWnd, rcClient;
            GetWindowRect(&rcWnd);
            GetClientRect(&rcClient);
            ClientToScreen(&rcClient);
            if (rcWnd == rcClient)
                return 0;
            // A window DC counts from the window's corner. The client rectangle must move first,
            // because the next line sets rcWnd's corner to 0, 0.
            rcClient.OffsetRect(-rcWnd.TopLeft());
            rcWnd.OffsetRect(-rcWnd.TopLeft());
            CWindowDC dc(this);
            dc.ExcludeClipRect(&rcClient);
            CExtPopupMenuWnd* pMenu = GetMenu();
            CExtPaintManager* pPM = pMenu != NULL ? pMenu->GetBridgePaintManager() : NULL;
            dc.FillSolidRect(&rcWnd, pPM != NULL ? pPM->GetColor(COLOR_WINDOW, pMenu) : ::GetSysColor(COLOR_WINDOW));
            return 0;
        }
        // Claims Enter, Escape and Tab, which a dialog's keyboard handling would otherwise take.
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_RETURN: {
                    m_nFlags |= 0x01;
                    CString sText;
                    GetWindowText(sText);
                    if (!Validate(sText, sText) || !::IsWindow(hWnd))
                        return 0;
                    // A commit callback replaces the plain store: with one set, *m_pValue is left
                    // for it to update.
                    if (m_pCbCommit != NULL)
                        m_pCbCommit(this, m_lParamCookie, sText);
                    else if (m_pValue != NULL)
                        *m_pValue = sText;
                    if (::IsWindow(hWnd))
                        if (CExtPopupMenuWnd* pMenu = GetMenu())
                            pMenu->PostMessage(WM_CANCELMODE);
                    return 0;
                }
                case VK_SHIFT:
                case VK_CONTROL:
                case VK_MENU: return CEdit::WindowProc(message, wParam, lParam);
                case VK_ESCAPE: {
                    CExtPopupMenuWnd* pMenu = GetMenu();
                    if (pMenu == NULL)
                        return 0;
                    // Read before the deselection, so that the same item can get the menu's focus
                    // back.
                    int nCur = pMenu->m_nCurIndex;
                    // Moving the focus sends WM_KILLFOCUS to this field, which hides it and drops
                    // uncommitted text.
                    pMenu->SetFocus();
                    pMenu->ItemDeselect(true, true, false);
                    if (nCur >= 0)
                        pMenu->ItemFocusSet(nCur, false, true);
                    return 0;
                }
                default:
                    if (KeyIsDown(VK_MENU)) {
                        if (CExtPopupMenuWnd* pMenu = GetMenu())
                            pMenu->PostMessage(WM_CANCELMODE);
                        return 0;
                    }
                    return ChangeValidated(message, wParam, lParam);
            }
        case WM_CHAR:
            // WM_KEYDOWN has dealt with Enter already; its character must not reach the edit
            // control.
            if (wParam == VK_RETURN)
                return 0;
            return ChangeValidated(message, wParam, lParam);
        case WM_CONTEXTMENU:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        // Swallowing the right button keeps the edit control's own context menu from opening.
        case WM_RBUTTONDBLCLK: return 0;
        case WM_KILLFOCUS: {
            LRESULT lResult = CEdit::WindowProc(message, wParam, lParam);
            if (!::IsWindow(hWnd))
                return lResult;
            ShowWindow(SW_HIDE);
            // Text typed but not committed is dropped.
            if (!IsCommitted() && m_pValue != NULL)
                SetWindowText(*m_pValue);
            return lResult;
        }
        default: break;
    }
    if (message == g_nMsgDeleteSelection) {
        if (m_pCbValidate == NULL)
            return 0;
        CString sBefore;
        GetWindowText(sBefore);
        int nStart = 0, nEnd = 0;
        GetSel(nStart, nEnd);
        // With nothing selected, the character after the caret is taken, as the Delete key does:
        // in \"abcd\" with the caret at 2, \"c\" goes.
        if (nStart == nEnd)
            SetSel(nStart, nStart + 1);
        ReplaceSel(_T(""), TRUE);
        CString sAfter;
        GetWindowText(sAfter);
        if (!Validate(sBefore, sAfter) && ::IsWindow(hWnd)) {
            SetWindowText(sBefore);
            // Restores the selection as it was before the extra character was added to it.
            SetSel(nStart, nEnd);
        }
        return 0;
    }
    if (message == g_nMsgSelectAll) {
        SetSel(0, -1);
        return 0;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
