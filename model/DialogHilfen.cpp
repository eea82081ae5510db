/*
 * Helpers that panes call for menus, icons, key messages, header clicks, label texts and tool
 * tips. ZeigePaneMenu turns an item table into a toolkit popup and fetches the icons through
 * LadePaneIcon. The other functions stand alone and keep no state; the one shared variable is the
 * tool-tip hook, which SetzeToolTips calls once for each control it finds.
 */
#include "model/DialogHilfen.h"

#include "base/StringEx.h"
#include "toolkit/menus/ExtPopupMenuWnd.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/StaticPlus.h"

HICON LadePaneIcon(UINT nID)
{
    return (HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nID), IMAGE_ICON, 16, 16, LR_SHARED);
}

void ZeigePaneMenu(CWnd* pWnd, CPoint ptBildschirm, const PANE_MENU_ITEM* pItems, int nItems)
{
    // Until TrackPopupMenu succeeds the popup object belongs to this function, so both failure
    // paths delete it; after a successful call it must not be touched here.
    CExtPopupMenuWnd* pPopup = CExtPopupMenuWnd::InstantiatePopupMenu(pWnd->m_hWnd, RUNTIME_CLASS(CExtPopupMenuWnd));
    if (pPopup == NULL)
        return;
    if (!pPopup->CreatePopupMenu(pWnd->m_hWnd)) {
        delete pPopup;
        return;
    }
    for (int i = 0; i < nItems; i++) {
        const PANE_MENU_ITEM& item = pItems[i];
        if (item.nTextID == 0) {
            pPopup->ItemInsertWithIcon(0, -1, NULL, NULL);
            continue;
        }
        CString strText = CStringEx(item.nTextID), strAccel;
        // "Open\tCtrl+O" gives nTab 4, accelerator "Ctrl+O" and text "Open". The accelerator is
        // taken first because the next assignment cuts it off strText.
        int nTab = strText.Find('\t');
        if (nTab >= 0) {
            strAccel = strText.Mid(nTab + 1);
            strText = strText.Left(nTab);
        }
        HICON hIcon = item.nIconID != 0 ? LadePaneIcon(item.nIconID) : NULL;
        pPopup->ItemInsertSpecificWithIcon(item.nCmdID, -1, strText, strAccel.IsEmpty() ? NULL : (LPCTSTR)strAccel,
                                           hIcon, 0, pWnd->m_hWnd);
        // Enabling goes by position: the item was just appended (-1), so it is the last one.
        pPopup->ItemEnable(pPopup->ItemGetCount() - 1, item.bEnabled != FALSE);
    }
    // The pane decides which items are enabled: no command-UI pass.
    if (!pPopup->TrackPopupMenu(CExtPopupMenuWnd::TPMX_NO_CMD_UI | CExtPopupMenuWnd::TPMX_NO_HIDE_RARELY,
                                ptBildschirm.x, ptBildschirm.y))
        delete pPopup;
}

BOOL TastenAnHauptfenster(CWnd* pPane, MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_KEYUP && pMsg->message != WM_SYSKEYDOWN
        && pMsg->message != WM_SYSKEYUP)
        return FALSE;
    CWnd* pMain = AfxGetMainWnd();
    // A pane that is itself the main window is left out, as it would otherwise be handed its own
    // message again.
    if (pMain == NULL || pMain->m_hWnd == NULL || pMain == pPane)
        return FALSE;
    return pMain->PreTranslateMessage(pMsg);
}

BOOL IstKopfKlick(CListCtrlEx& liste, WPARAM wParam, const NMHDR* pHdr)
{
    CHeaderCtrl* pHeader = liste.m_hWnd != NULL ? liste.GetHeaderCtrl() : NULL;
    return pHeader != NULL && pHdr->hwndFrom == pHeader->m_hWnd && (int)wParam == liste.GetDlgCtrlID();
}

void SetzeText(CStaticPlus& label, LPCTSTR pszText)
{
    CString strAlt;
    label.GetWindowText(strAlt);
    // The window text is set only when it differs, whereas SetText runs on each call.
    if (strAlt != pszText)
        label.SetWindowText(pszText);
    label.SetText(pszText);
}

void (*g_pfnPaneToolTip)(CWnd* pWnd, UINT nTextID) = NULL;

void SetzeToolTips(CWnd* pPane, const UINT (*pPaare)[2], int nPaare)
{
    if (g_pfnPaneToolTip == NULL)
        return;
    for (int i = 0; i < nPaare; i++) {
        // Ids without a control in this pane are skipped, so one table may name controls that are
        // not there.
        if (CWnd* pWnd = pPane->GetDlgItem((int)pPaare[i][0]))
            g_pfnPaneToolTip(pWnd, pPaare[i][1]);
    }
}
