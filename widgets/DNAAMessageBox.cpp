/*
 * Shows the system message box with a check box added below its buttons. DoMessageBox first looks
 * for a stored mark in the profile, then hooks window creation so that the box made by
 * ::MessageBox is attached to this object. From then on the message map serves that box: OnCreate
 * ends the hook, OnInitDialog enlarges the finished dialog and adds the controls, and OnDestroy
 * stores the mark while the check box still exists.
 */
#include "widgets/DNAAMessageBox.h"

#include <afxgdiscope.h>

#include "base/StringEx.h"

BEGIN_MESSAGE_MAP(CDNAAMessageBox, CWnd)
ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

void (*CDNAAMessageBox::g_pfnBeforeShow)() = NULL;

CDNAAMessageBox::CDNAAMessageBox(CWnd* pParent) : m_pParent(pParent), m_nStyle(0), m_lpszKey(NULL)
{}

CDNAAMessageBox::~CDNAAMessageBox()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

int CDNAAMessageBox::DoMessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nStyle, LPCTSTR lpszKey, int nDefault)
{
    // Only the pointer is kept and OnDestroy reads it, so the key must stay valid until the box
    // has closed.
    m_lpszKey = lpszKey;
    CWinApp* pApp = AfxGetApp();
    // The profile holds a mark, not the button pressed: a user who ticked the box and chose No
    // still gets nDefault the next time.
    if (lpszKey != NULL && pApp != NULL && pApp->GetProfileInt(GetSection(), lpszKey, 0) != 0)
        return nDefault;
    m_nStyle = nStyle;
    // Runs before the hook is set: a window created in this callback would otherwise be attached
    // in place of the box.
    if (g_pfnBeforeShow != NULL)
        g_pfnBeforeShow();
    // The next window of this thread is the message box: it becomes this object.
    AfxHookWindowCreate(this);
    HWND hWndOwner = m_pParent != NULL ? m_pParent->GetSafeHwnd() : NULL;
    if (hWndOwner == NULL && pApp != NULL && pApp->m_pMainWnd != NULL)
        hWndOwner = pApp->m_pMainWnd->GetSafeHwnd();
    if (lpszCaption == NULL && pApp != NULL)
        lpszCaption = pApp->m_pszAppName;
    int nResult = ::MessageBox(hWndOwner, lpszText, lpszCaption, nStyle);
    // Matters when no box was created: the hook would otherwise attach a later window of this
    // thread to this object.
    AfxUnhookWindowCreate();
    return nResult;
}

int CDNAAMessageBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Only the box itself is attached, none of its controls.
    AfxUnhookWindowCreate();
    return CWnd::OnCreate(lpCreateStruct);
}

LRESULT CDNAAMessageBox::OnInitDialog(WPARAM, LPARAM)
{
    LRESULT lResult = Default();
    m_strInfo = CStringEx(690);
    m_strQuestion = CStringEx(691);
    const CString& strText = (m_nStyle & 0x0F) != 0 ? m_strQuestion : m_strInfo;

    CFont* pFont = GetFont();
    CClientDC dc(this);
    CSize sizeText;
    {
        CScopedSelect selFont(dc.GetSafeHdc(), pFont != NULL ? pFont->GetSafeHandle() : NULL);
        sizeText = dc.GetTextExtent(strText);
    }
    // At most 13 pixels count for the text: a measured height of 16 gives h = 13 and 29 pixels of
    // extra height.
    int h = min((int)sizeText.cy, 13);
    int nExtra = h + 16;
    int nNeeded = sizeText.cx + 2 * ::GetSystemMetrics(SM_CXEDGE) + 33;

    CRect rcWnd;
    GetWindowRect(&rcWnd);
    int nOldHeight = rcWnd.Height();
    if (rcWnd.Width() < nNeeded) {
        // The buttons keep their place in the middle of the wider box.
        int nShift = (nNeeded - rcWnd.Width()) / 2;
        for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
            TCHAR szClass[16] = _T("");
            ::GetClassName(hChild, szClass, 15);
            if (lstrcmpi(szClass, _T("Button")) != 0)
                continue;
            CRect rc;
            ::GetWindowRect(hChild, &rc);
            ScreenToClient(&rc);
            ::SetWindowPos(hChild, NULL, rc.left + nShift, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        rcWnd.right = rcWnd.left + nNeeded;
    }
    SetWindowPos(NULL, 0, 0, rcWnd.Width(), nOldHeight + nExtra, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Near the bottom of the old client area, so that the new controls lie in the strip gained by
    // nExtra.
    int H = nOldHeight - ::GetSystemMetrics(SM_CYCAPTION) - 3 * ::GetSystemMetrics(SM_CYEDGE);
    int W = rcWnd.Width();
    m_wndSeparator.Create(_T(""), WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, CRect(7, H, W - 14, H + 2), this,
                          IDC_SEPARATOR);
    if (m_wndCheck.Create(strText, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(7, H + 9, W, H + h + 9), this,
                          IDC_DONOTASK))
        m_wndCheck.SetFont(pFont);
    return lResult;
}

void CDNAAMessageBox::OnDestroy()
{
    // Stored whatever button closed the box.
    CWinApp* pApp = AfxGetApp();
    if (m_wndCheck.GetSafeHwnd() != NULL && m_wndCheck.GetCheck() == BST_CHECKED && m_lpszKey != NULL && pApp != NULL)
        pApp->WriteProfileInt(GetSection(), m_lpszKey, 1);
    CWnd::OnDestroy();
}

int DNAAMessageBox(CWnd* pParent, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nStyle, LPCTSTR lpszKey, int nDefault)
{
    CDNAAMessageBox box(pParent);
    return box.DoMessageBox(lpszText, lpszCaption, nStyle, lpszKey, nDefault);
}
