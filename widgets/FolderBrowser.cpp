/*
 * Splits menu texts at their tabs and runs the shell's folder dialog with an added combo for the
 * export type. Browse blocks in SHBrowseForFolder; its callback rearranges the finished dialog,
 * adds the controls and puts DialogProc in front of the dialog's window procedure. DialogProc
 * hands the chosen type to g_pExportTypes on OK and releases the wrappers when the window goes.
 * The wrappers and the saved procedure are global, so only one dialog may be open at a time.
 */
#include "widgets/FolderBrowser.h"

#include <shlobj.h>

namespace {

// One browse dialog at a time: its window, the type combo and its label.
CWnd g_wndDialog;
CComboBox g_wndTypes;
CStatic g_wndTypesLabel;
WNDPROC g_pfnOldDialogProc = NULL;

} // namespace

IFolderBrowserTypes* CFolderBrowser::g_pExportTypes = NULL;

CStringExPopMenu CStringExPopMenu::CStringExPopMenuFromId(UINT nID)
{
    // The assignment goes through the base class reference because CStringEx does the loading by
    // ID.
    CStringExPopMenu str;
    (CStringEx&)str = CStringEx(nID);
    return str;
}

CString CStringExPopMenu::GetItemText() const
{
    int n = Find(_T('\t'));
    return n < 0 ? CString(*this) : Left(n);
}

CString CStringExPopMenu::GetAccelText() const
{
    // Searches from the end, so in "A", tab, "B", tab, "C" the shortcut is "C" while GetItemText
    // gives "A".
    int n = ReverseFind(_T('\t'));
    return n < 0 ? CString() : Mid(n + 1);
}

CFolderBrowser::CFolderBrowser(CWnd* pOwner) : m_pOwner(pOwner)
{}

BOOL CFolderBrowser::Browse()
{
    IMalloc* pMalloc = NULL;
    if (FAILED(::SHGetMalloc(&pMalloc)) || pMalloc == NULL)
        return FALSE;
    // Must outlive the SHBrowseForFolder call, as bi only points to its text.
    CStringEx strTitle(593);
    BROWSEINFO bi = {};
    bi.hwndOwner = m_pOwner != NULL ? m_pOwner->GetSafeHwnd() : NULL;
    bi.lpszTitle = strTitle;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = BrowseCallbackProc;
    bi.lParam = (LPARAM)this;
    BOOL bResult = FALSE;
    LPITEMIDLIST pidl = ::SHBrowseForFolder(&bi);
    // NULL means the dialog was cancelled; m_strPath then keeps its old content. The item list
    // belongs to the caller and is freed even when it has no file system path.
    if (pidl != NULL) {
        TCHAR szPath[MAX_PATH] = _T("");
        if (::SHGetPathFromIDList(pidl, szPath)) {
            m_strPath.Format(_T("%s\\"), szPath);
            bResult = TRUE;
        }
        pMalloc->Free(pidl);
    }
    pMalloc->Release();
    return bResult;
}

int CALLBACK CFolderBrowser::BrowseCallbackProc(HWND hWnd, UINT uMsg, LPARAM, LPARAM)
{
    if (uMsg != BFFM_INITIALIZED)
        return 0;
    ::SetWindowLong(hWnd, GWL_EXSTYLE, ::GetWindowLong(hWnd, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
    ::SetWindowText(hWnd, CStringEx(592));
    InitDialog(hWnd);
    // The old procedure is kept because DialogProc passes every message on to it and puts it back
    // at the end.
    g_pfnOldDialogProc = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)DialogProc);
    return 0;
}

void CFolderBrowser::InitDialog(HWND hWnd)
{
    ::SetWindowPos(hWnd, NULL, 0, 0, 323, 370, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HFONT hFont = NULL;
    const int ids[2] = {IDOK, IDCANCEL};
    const POINT pts[2] = {{130, 300}, {223, 300}};
    for (int i = 0; i < 2; i++) {
        HWND hButton = ::GetDlgItem(hWnd, ids[i]);
        if (hButton == NULL)
            continue;
        // Only width and height are used, so it does not matter that the rectangle is in screen
        // coordinates while the new position is relative to the dialog.
        CRect rc;
        ::GetWindowRect(hButton, &rc);
        ::SetWindowPos(hButton, NULL, pts[i].x, pts[i].y, rc.Width() + 10, rc.Height() + 2, SWP_NOZORDER);
        if (ids[i] == IDOK)
            hFont = (HFONT)::SendMessage(hButton, WM_GETFONT, 0, 0);
    }
    // MFC wrappers must hold no window before Attach or Create, so handles left from an earlier
    // dialog are let go without destroying anything.
    if (g_wndDialog.GetSafeHwnd() != NULL)
        g_wndDialog.Detach();
    g_wndDialog.Attach(hWnd);
    if (g_wndTypesLabel.GetSafeHwnd() != NULL)
        g_wndTypesLabel.Detach();
    if (g_wndTypes.GetSafeHwnd() != NULL)
        g_wndTypes.Detach();
    if (g_wndTypesLabel.Create(CStringEx(594), WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, CRect(11, 269, 60, 283),
                               &g_wndDialog, (UINT)-1))
        g_wndTypesLabel.SendMessage(WM_SETFONT, (WPARAM)hFont);
    if (!g_wndTypes.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(70, 266, 305, 280),
                           &g_wndDialog, IDC_TYPE_COMBO))
        return;
    g_wndTypes.SendMessage(WM_SETFONT, (WPARAM)hFont);
    if (g_pExportTypes != NULL) {
        // The combo is not sorted, so its positions equal the list's indexes and DialogProc can
        // pass the selection straight to SetCurrent.
        for (int i = 0; i < g_pExportTypes->GetCount(); i++)
            g_wndTypes.AddString(g_pExportTypes->GetName(i));
        g_wndTypes.SetCurSel(g_pExportTypes->GetCurrentIndex());
    }
}

LRESULT CALLBACK CFolderBrowser::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Runs before the original procedure, which closes the dialog and the combo with it. Cancel
    // does not come here, so the current type stays.
    if (uMsg == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == 0 && g_wndTypes.GetSafeHwnd() != NULL) {
        int nSel = g_wndTypes.GetCurSel();
        if (nSel != CB_ERR && g_pExportTypes != NULL)
            g_pExportTypes->SetCurrent(nSel);
    }
    // WM_NCDESTROY is the window's last message: the original procedure is restored first and
    // still receives it through this copy.
    WNDPROC pfnOld = g_pfnOldDialogProc;
    if (uMsg == WM_NCDESTROY) {
        // The dialog is gone: the process-wide wrappers let go of its windows.
        if (g_wndTypes.GetSafeHwnd() != NULL)
            g_wndTypes.Detach();
        if (g_wndTypesLabel.GetSafeHwnd() != NULL)
            g_wndTypesLabel.Detach();
        if (g_wndDialog.GetSafeHwnd() == hWnd)
            g_wndDialog.Detach();
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)pfnOld);
    }
    return ::CallWindowProc(pfnOld, hWnd, uMsg, wParam, lParam);
}
