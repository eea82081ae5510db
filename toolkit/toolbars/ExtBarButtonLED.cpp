// The state-lamp button of a tool bar.
#include "toolkit/toolbars/ExtBarButtonLED.h"

#include "toolkit/core/ExtCmdManager.h"

#ifndef WM_SETMESSAGESTRING
// MFC defines this number in its private header afxpriv.h; the guard lets that definition stand
// where it is already present.
#define WM_SETMESSAGESTRING 0x0362
#endif

IMPLEMENT_DYNAMIC(CExtBarButtonLED, CExtBarButton)

CExtBarButtonLED::CExtBarButtonLED(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle, CWnd* pWndHost)
    : CExtBarButton(pBar, nCmdID, nStyle), m_pWndHost(pWndHost)
{
    memset(m_szToolTip, 0, sizeof(m_szToolTip));
}

CExtBarButtonLED::~CExtBarButtonLED()
{}

// The lamp is never shown pushed: the press look gives way to the plain style.
void CExtBarButtonLED::SetPushed(bool)
{
    SetStyle(0);
}

// Enter and leave both arrive here, and both clear the hover flag so that the lamp is not drawn
// hot. On leave the host gets AFX_IDS_IDLEMESSAGE instead of the command ID, which brings its idle
// prompt back.
void CExtBarButtonLED::OnHover(CPoint, bool bEnter, bool* pbHandled)
{
    if (pbHandled != NULL)
        *pbHandled = false;
    m_nFlagsA &= (BYTE)~FA_HOVER;
    if (m_pWndHost != NULL && m_pWndHost->GetSafeHwnd() != NULL)
        m_pWndHost->SendMessage(WM_SETMESSAGESTRING, bEnter ? (WPARAM)GetCmdID(true) : (WPARAM)AFX_IDS_IDLEMESSAGE);
}

void CExtBarButtonLED::OnHovering(CPoint)
{
    m_nFlagsA &= (BYTE)~FA_HOVER;
}

void CExtBarButtonLED::OnClick(CPoint, bool)
{}

bool CExtBarButtonLED::OnDblClick(CPoint)
{
    return true;
}

// The point is not tested: every call answers with the command ID, and a null pTI only skips
// filling the record.
INT_PTR CExtBarButtonLED::OnToolHitTest(CPoint, TOOLINFO* pTI)
{
    const UINT nCmdID = GetCmdID(true);
    if (pTI != NULL) {
        // The platform's own size of the record (the caller frees the text with free()).
        pTI->cbSize = sizeof(TOOLINFO);
        pTI->uId = nCmdID;
        pTI->rect = m_rc;
        pTI->hwnd = m_pBar != NULL ? m_pBar->GetSafeHwnd() : NULL;
        LPTSTR p = (LPTSTR)calloc(_countof(m_szToolTip), sizeof(TCHAR));
        if (p != NULL)
            lstrcpyn(p, m_szToolTip, _countof(m_szToolTip));
        // When the allocation fails, the tip control is told to ask for the text by notification
        // instead.
        pTI->lpszText = p != NULL ? p : LPSTR_TEXTCALLBACK;
    }
    return (INT_PTR)nCmdID;
}

bool CExtBarButtonLED::SetIcon(HICON hIcon)
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return false;
    // Profiles are looked up by window handle, hence the check for a live bar window above.
    LPCTSTR lpszProfile = g_CmdManager->GetProfileNameForWindow(m_pBar->m_hWnd);
    if (lpszProfile == NULL || g_CmdManager->GetCommand(lpszProfile, GetCmdID(true)) == NULL)
        return false;
    CExtCmdIcon icon;
    icon.AssignFromHICON(hIcon, true);
    return g_CmdManager->SetCommandIconCopy(lpszProfile, GetCmdID(true), icon);
}

void CExtBarButtonLED::SetToolTipText(LPCTSTR lpszText)
{
    // Clearing first means that a null lpszText leaves an empty tip rather than the old one.
    memset(m_szToolTip, 0, sizeof(m_szToolTip));
    if (lpszText != NULL)
        lstrcpyn(m_szToolTip, lpszText, _countof(m_szToolTip));
}
