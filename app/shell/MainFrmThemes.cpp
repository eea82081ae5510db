// The main frame's theme switcher: the hidden switcher bar, the theme button
// at the end of the tool bar with its drop-down list of themes, and the
// frame's reaction to a theme change.
#include "app/shell/MainFrm.h"

#include "app/shell/ShellResource.h"
#include "app/shell/VELKApp.h"
#include "app/shell/VELKAppHost.h"
#include "device/VELKMessages.h"
#include "device/VELKModell.h"
#include "toolkit/core/ExtCmdManager.h"
#include "toolkit/paint/ExtPaintManager.h"

namespace {

const UINT ID_THEME_SWITCHER_BAR = 59397;
const DWORD THEME_SWITCHER_STYLE = 0x4640283C; // the bars' style without WS_VISIBLE

} // namespace

void CMainFrame::OnPaintManagerChanged(CExtPaintManager* pPM)
{
    CExtPmBridge::OnPaintManagerChanged(pPM);
    if (pPM != NULL)
        pPM->SetDockerBkgndEnabled(true);
    if (GetSafeHwnd() != NULL)
        PostMessage(WM_USER_THEMESWITCH_AFTER_CHANGING);
}

bool CMainFrame::CreateThemeSwitcher()
{
    if (!m_wndThemeSwitcher.Create(NULL, this, ID_THEME_SWITCHER_BAR, THEME_SWITCHER_STYLE))
        return false;
    m_wndThemeSwitcher.ThemeSwitcherInit(0, 1);
    return true;
}

void CMainFrame::AppendThemeButton()
{
    // The tool bar ends with the theme button: its drop-down menu holds the
    // switcher's placeholder, which the switcher replaces by the themes.
    m_wndToolBar.InsertButton(-1, ID_SEPARATOR, false);
    if (m_menuTheme.CreatePopupMenu())
        m_menuTheme.AppendMenu(MF_STRING, m_wndThemeSwitcher.GetMenuMarkerID(), _T(""));
    m_wndToolBar.InsertButton(-1, ID_VELK_THEMELIST, true);
    int nIndex = m_wndToolBar.CommandToIndex(ID_VELK_THEMELIST);
    // The menu is the list itself, not a menu whose first item holds it; the
    // frame keeps it and destroys it with its window.
    if (nIndex >= 0 && m_menuTheme.GetSafeHmenu() != NULL)
        m_wndToolBar.SetButtonMenu(nIndex, m_menuTheme.GetSafeHmenu(), false, false, true);
    UpdateThemeListIcon();
}

CExtBarButton* CMainFrame::FindCheckedThemeButton()
{
    return m_wndThemeSwitcher.GetSafeHwnd() != NULL ? m_wndThemeSwitcher.FindCheckedThemeButton() : NULL;
}

void CMainFrame::UpdateThemeListIcon()
{
    CExtBarButton* pButton = FindCheckedThemeButton();
    if (pButton == NULL)
        return;
    CExtCmdIcon* pIcon = g_CmdManager->GetCommandIcon(m_wndThemeSwitcher.GetProfileName(), pButton->GetCmdID(false));
    LPCTSTR pszProfile = AfxGetApp()->m_pszProfileName;
    if (pIcon == NULL || pIcon->IsEmpty())
        return;
    if (g_CmdManager->GetCommand(pszProfile, ID_VELK_THEMELIST) == NULL)
        g_CmdManager->AllocateCommand(pszProfile, ID_VELK_THEMELIST);
    g_CmdManager->SetCommandIconCopy(pszProfile, ID_VELK_THEMELIST, *pIcon);
    int nIndex = m_wndToolBar.CommandToIndex(ID_VELK_THEMELIST);
    if (nIndex >= 0)
        m_wndToolBar.InvalidateButton(nIndex);
}

// Announces a theme command before it runs. The switcher bar's own
// PreTranslateMessage is not called from here: a bar passes unhandled messages
// on to its owner, this frame, which would call the bar again without end. The
// menu preparation reaches the bar through WindowProc.
bool CMainFrame::PreTranslateThemeMessage(MSG* pMsg)
{
    if (pMsg->message == WM_COMMAND && m_wndThemeSwitcher.GetSafeHwnd() != NULL
        && m_wndThemeSwitcher.IsThemeCommand(LOWORD(pMsg->wParam)))
        SendMessage(WM_USER_THEMESWITCH_BEFORE_CHANGING);
    return false;
}

LRESULT CMainFrame::OnThemeSwitchAfterChanging(WPARAM, LPARAM)
{
    UpdateThemeListIcon();
    SendMessage(WM_SYSCOLORCHANGE);
    if (g_pVELKModell != NULL) {
        CString strName = (LPCSTR)g_pVELKModell->GetDeviceNameText();
        SendMessage(WM_USER_SHOWSTATUS, (WPARAM)(LPCSTR)strName, 0);
    }
    // The new theme's frame may be thicker or thinner: the view keeps its size.
    FitToView();
    return 0;
}

void CMainFrame::OnThemeList()
{
    int nIndex = m_wndToolBar.CommandToIndex(ID_VELK_THEMELIST);
    if (nIndex >= 0)
        m_wndToolBar.TrackButtonMenuAt(nIndex);
}

void CMainFrame::OnUpdateThemeList(CCmdUI* pCmdUI)
{
    bool bEnable = g_pVELKModell != NULL && !g_pVELKModell->IsMeasurementRunning() && !IsDeviceSelectDlgVisible();
    pCmdUI->Enable(bEnable);
    for (int i = 0; i < m_wndThemeSwitcher.GetButtonsCount(); i++) {
        CExtBarButton* pButton = m_wndThemeSwitcher.GetButton(i);
        if (pButton == NULL || pButton->IsSeparator())
            continue;
        bool bOn = bEnable && m_wndThemeSwitcher.GetThemeClass(pButton->GetCmdID(false)) != NULL;
        pButton->ModifyStyle(bOn ? 0 : TBBS_DISABLED, bOn ? TBBS_DISABLED : 0);
    }
}
