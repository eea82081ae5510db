// Push button: the drop-down menu, the chevron-menu entry and the shared tip.
#include "toolkit/controls/ExtButton.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/paint/ExtPaintBarInfo.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "toolkit/menus/ExtPopupMenuTipWnd.h"

namespace {

// Dock bar ids of the platform frame.
const UINT kDockBarLeft = 0xE81C, kDockBarRight = 0xE81D, kDockBarBottom = 0xE81E;

} // namespace

// A tip shape of 0 yields NULL, which ShowToolTip accepts and ignores, so the result can be passed
// on unchecked.
CExtPopupMenuTipWnd* CExtButton::GetTipWnd() const
{
    if (m_nTipShape == 0)
        return NULL;
    return g_PopupMenuSite.GetTipWnd();
}

void CExtButton::ShowToolTip(CExtPopupMenuTipWnd* pTip, const RECT& rcScreen)
{
    if (pTip == NULL || !m_bToolTipActive || m_strToolTipText.IsEmpty() || m_hWnd == NULL)
        return;
    // Text and shape go in before Show, because the tip window is shared and may still hold
    // another button's values.
    pTip->SetText(m_strToolTipText);
    pTip->SetShape(m_nTipShape);
    pTip->Show(this, rcScreen);
}

// Paints the button into the popup's DC. The cast from lParam is unchecked, so whoever registers
// this callback must pass a CExtButton pointer. False means nothing was drawn.
bool CExtButton::PaintIntoMenuCallback(LPARAM lParam, CDC& dc, const CExtPopupBaseWnd& popup, const RECT& rcOwner, int)
{
    CExtButton* pButton = (CExtButton*)lParam;
    if (pButton == NULL || pButton->GetSafeHwnd() == NULL || rcOwner.right <= rcOwner.left
        || rcOwner.bottom <= rcOwner.top)
        return false;
    POINT ptButton = {0, 0};
    ::ClientToScreen(pButton->GetSafeHwnd(), &ptButton);
    POINT ptPopup = {0, 0};
    ::ClientToScreen(popup.GetSafeHwnd(), &ptPopup);
    // Shifts the origin by the distance between the two client areas, so the button can paint in
    // its own coordinates. With the button at screen (300,200) and the popup at (280,224), the
    // shift is (20,-24). The old origin is put back after painting.
    POINT ptOld;
    ::OffsetViewportOrgEx(dc.GetSafeHdc(), ptButton.x - ptPopup.x, ptButton.y - ptPopup.y, &ptOld);
    // The global names this button only while PaintButton runs.
    g_pExtObjectPaintedIntoMenu = pButton;
    pButton->PaintButton(dc, true, true);
    g_pExtObjectPaintedIntoMenu = NULL;
    ::SetViewportOrgEx(dc.GetSafeHdc(), ptOld.x, ptOld.y, NULL);
    return true;
}

// True means a popup was built and tracking was attempted, even if tracking failed or nothing was
// chosen. False means there was no menu or window, or the popup could not be created or filled.
bool CExtButton::TrackDropDownMenu(bool bByKeyboard)
{
    if (!HasMenu() || m_hWnd == NULL)
        return false;
    // The handle is kept in a local because the button may be destroyed while the menu is tracked.
    HWND hWnd = m_hWnd;
    g_CmdManager->UpdateFromMenu(g_CmdManager->GetProfileNameForWindow(hWnd), m_menu.GetSafeHmenu(), false, true, true);
    CExtPopupMenuWnd* pPopup =
        CExtPopupMenuWnd::InstantiatePopupMenu(hWnd, RUNTIME_CLASS(CExtPopupMenuWnd), NULL, this);
    if (pPopup == NULL)
        return false;
    pPopup->SetLeftAreaWidth(m_nMenuLeftAreaWidth);

    DWORD dwFlags = (DWORD)m_nMenuOpt;
    HWND hWndOwner = ::GetParent(hWnd);
    bool bSideSet = false;
    // Climbs through the enclosing bars, leaving hWndOwner at the outermost one reached, or at the
    // root window of a floating bar. If the direct parent is no bar, it stays the owner.
    for (HWND hWalk = hWndOwner; hWalk != NULL;) {
        IExtPaintBar* pBar = ExtPaintGetBar(hWalk);
        if (pBar == NULL)
            break;
        hWndOwner = hWalk;
        // The innermost docked or floating bar decides the side; bars further out cannot override
        // it.
        if (!bSideSet) {
            HWND hDockBar = pBar->PaintBar_GetDockBar();
            if (hDockBar != NULL || pBar->PaintBar_IsFloating()) {
                DWORD dwSide = 4;
                UINT nDockId = hDockBar != NULL ? (UINT)::GetDlgCtrlID(hDockBar) : 0;
                if (!pBar->PaintBar_IsFloating()) {
                    if (nDockId == kDockBarLeft)
                        dwSide = 1;
                    else if (nDockId == kDockBarRight)
                        dwSide = 3;
                    else if (nDockId == kDockBarBottom)
                        dwSide = 6;
                }
                // Only the low four bits are replaced. Options of 0x23 with a left dock bar (side
                // 1) become 0x21; a floating bar or any other dock id gives side 4.
                dwFlags = (dwFlags & ~0x0FUL) | dwSide;
                bSideSet = true;
            }
        }
        if (pBar->PaintBar_IsFloating()) {
            HWND hWndFrame = ::GetAncestor(hWalk, GA_ROOT);
            if (hWndFrame != NULL)
                hWndOwner = hWndFrame;
            break;
        }
        hWalk = ::GetParent(hWalk);
    }
    if (!pPopup->UpdateFromMenu(hWndOwner, &m_menu, true, true, m_bNoRefToCmdMngr)) {
        delete pPopup;
        return false;
    }
    SetFocus();
    RECT rcWnd;
    GetWindowRect(&rcWnd);
    POINT pt = {(rcWnd.left + rcWnd.right) / 2, (rcWnd.top + rcWnd.bottom) / 2};
    dwFlags |= CExtPopupMenuWnd::TPMX_COMBINE_DEFAULT;
    if (bByKeyboard)
        dwFlags |= CExtPopupMenuWnd::TPMX_SELECT_ANY;
    // Without selection mode no command id is collected here. With it, the call below fills
    // nCmdId, which is applied to the button afterwards.
    if (!GetMenuSelectionMode()) {
        if (!pPopup->TrackPopupMenu(dwFlags, pt.x, pt.y, &rcWnd, this, PaintIntoMenuCallback, NULL, false))
            CExtPopupMenuWnd::DeleteUntrackedMenu(pPopup);
        return true;
    }
    dwFlags |= CExtPopupMenuWnd::TPMX_DO_MESSAGE_LOOP | CExtPopupMenuWnd::TPMX_NO_WM_COMMAND;
    UINT nCmdId = 0;
    if (!pPopup->TrackPopupMenu(dwFlags, pt.x, pt.y, &rcWnd, this, PaintIntoMenuCallback, &nCmdId, false)) {
        CExtPopupMenuWnd::DeleteUntrackedMenu(pPopup);
        return true;
    }
    // Zero means there is no command to apply. The handle is checked before any member is touched,
    // and the permanent map confirms that it still belongs to this object.
    if (nCmdId != 0 && ::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
        ApplySelectedCommand(nCmdId);
    return true;
}

// Makes the chosen command the button's control id, so a later PutToPopupMenu looks up that
// command's text.
bool CExtButton::ApplySelectedCommand(UINT nCmdId)
{
    HWND hWnd = m_hWnd;
    ::SetWindowLongPtr(hWnd, GWLP_ID, (LONG_PTR)nCmdId);
    if (GetAdoptSelectedCommand()) {
        LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(hWnd);
        CExtCmdItem* pItem = g_CmdManager->GetCommand(lpszProfile, nCmdId);
        // For a command the manager does not know, the old text and icon stay. For a known one
        // without an icon, the old icon is cleared so it cannot appear beside the new text.
        if (pItem != NULL) {
            CString strText = pItem->m_sToolbarText;
            if (strText.IsEmpty())
                strText = pItem->m_sMenuText;
            SetWindowText(strText);
            CExtCmdIcon* pIcon = g_CmdManager->GetCommandIcon(lpszProfile, nCmdId);
            if (pIcon != NULL && !pIcon->IsEmpty())
                m_icon = *pIcon;
            else
                m_icon.Empty();
        }
    }
    HWND hWndParent = ::GetParent(hWnd);
    // Notification code 0 is BN_CLICKED, so the parent sees an ordinary click from the new id. The
    // send is synchronous and its handler may destroy the button, hence the check before Repaint.
    if (hWndParent != NULL)
        ::SendMessage(hWndParent, WM_COMMAND, MAKEWPARAM(nCmdId, 0), (LPARAM)hWnd);
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
        Repaint();
    return true;
}

// Adds the button's menu to pTarget as a submenu whose commands go to pTarget's receiver. Until
// ItemInsertPopup succeeds the new popup belongs to this method, so each failure after its
// creation deletes it.
bool CExtButton::PutToPopupMenu(CExtPopupMenuWnd* pTarget)
{
    if (!HasMenu() || pTarget == NULL || m_hWnd == NULL)
        return false;
    CExtPopupMenuWnd* pPopup =
        CExtPopupMenuWnd::InstantiatePopupMenu(m_hWnd, RUNTIME_CLASS(CExtPopupMenuWnd), NULL, this);
    if (pPopup == NULL)
        return false;
    HWND hWndReceiver = pTarget->GetCmdReceiverHWND();
    if (!pPopup->CreatePopupMenu(hWndReceiver) || !pPopup->UpdateFromMenu(hWndReceiver, &m_menu, true, true, false)) {
        delete pPopup;
        return false;
    }
    CString strText;
    CExtCmdItem* pItem = g_CmdManager->GetCommand(g_CmdManager->GetProfileNameForWindow(m_hWnd), (UINT)GetDlgCtrlID());
    if (pItem != NULL)
        strText = pItem->m_sMenuText;
    // The button's own text is the fallback when the command is unknown or has no menu text.
    if (strText.IsEmpty())
        GetButtonText(strText);
    if (!pTarget->ItemInsertPopup(pPopup, -1, strText, &m_icon)) {
        delete pPopup;
        return false;
    }
    return true;
}
