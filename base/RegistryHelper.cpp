/*
 * Keeps a window's normal rectangle and show state as five integers in one section of the
 * application's profile. Saving and loading derive the section name the same way, so a window
 * saved under its title is found again only while that title is unchanged. Loading positions the
 * window hidden, then applies the stored state.
 */
#include "base/RegistryHelper.h"

namespace {

CString SectionName(CWnd* pWnd, LPCTSTR lpszName)
{
    CString strName = lpszName != NULL ? lpszName : "";
    if (strName.IsEmpty())
        pWnd->GetWindowText(strName);
    // A name with a backslash is already a full section path; a plain "Main" becomes
    // "Windows\Main".
    if (strName.Find('\\') >= 0)
        return strName;
    return "Windows\\" + strName;
}

} // namespace

void CRegistryHelper::SaveWindowPlacement(CWnd* pWnd, LPCTSTR lpszName)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return;
    CString strSection = SectionName(pWnd, lpszName);
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    if (!pWnd->GetWindowPlacement(&wp))
        return;
    // GetWindowPlacement does not report hiding, so 0 (SW_HIDE) is stored for a hidden window and
    // loading leaves it hidden.
    if (!pWnd->IsWindowVisible())
        wp.showCmd = 0;
    // The restored rectangle, even while the window is maximized or minimized; State records that
    // separately.
    const RECT& rc = wp.rcNormalPosition;
    pApp->WriteProfileInt(strSection, "X", rc.left);
    pApp->WriteProfileInt(strSection, "Y", rc.top);
    pApp->WriteProfileInt(strSection, "Width", rc.right - rc.left);
    pApp->WriteProfileInt(strSection, "Height", rc.bottom - rc.top);
    pApp->WriteProfileInt(strSection, "State", (int)wp.showCmd);
}

BOOL CRegistryHelper::LoadWindowPlacement(CWnd* pWnd, LPCTSTR lpszName, UINT nFlags, BOOL bSetForeground)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return FALSE;
    CString strSection = SectionName(pWnd, lpszName);
    BOOL bResult = TRUE;
    UINT nSwp = SWP_HIDEWINDOW | SWP_NOACTIVATE;
    if (nFlags & kNoRedraw)
        nSwp |= SWP_NOREDRAW;

    // Half a position or size (one value lost) counts as none, so that the
    // missing-value mark never becomes a coordinate.
    int x = (int)pApp->GetProfileInt(strSection, "X", kMissing);
    int y = (int)pApp->GetProfileInt(strSection, "Y", kMissing);
    if ((nFlags & kPosition) == 0 || x == kMissing || y == kMissing) {
        nSwp |= SWP_NOMOVE;
        bResult = FALSE;
    }
    int cx = (int)pApp->GetProfileInt(strSection, "Width", kMissing);
    int cy = (int)pApp->GetProfileInt(strSection, "Height", kMissing);
    if ((nFlags & kSize) == 0 || cx == kMissing || cy == kMissing) {
        nSwp |= SWP_NOSIZE;
        bResult = FALSE;
    }
    // The application's main window, not the calling thread's: a monitor
    // frame is its own thread's main window.
    HWND hMain = pApp->m_pMainWnd != NULL ? pApp->m_pMainWnd->GetSafeHwnd() : NULL;
    if (hMain == NULL || hMain == pWnd->m_hWnd)
        nSwp |= SWP_NOZORDER;
    ::SetWindowPos(pWnd->m_hWnd, hMain, x, y, cx, cy, nSwp);

    int nState = (int)pApp->GetProfileInt(strSection, "State", kMissing);
    // Without a state to apply, the window stays hidden from the move above and the result is
    // FALSE, even if the rectangle was set.
    if ((nFlags & kShowState) == 0 || nState == kMissing)
        return FALSE;
    // SW_SHOWNORMAL would activate the window, so its non-activating counterpart is used; other
    // states pass unchanged.
    pWnd->ShowWindow(nState == SW_SHOWNORMAL ? SW_SHOWNOACTIVATE : nState);
    if (bSetForeground)
        pWnd->SetForegroundWindow();
    return bResult;
}
