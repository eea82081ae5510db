// The window's menus through the menu wrapper.
#include <afxwin.h>

CMenu* AFXAPI _AfxMenuFromHandle(HMENU hMenu)
{
    return hMenu != nullptr ? CMenu::FromHandle(hMenu) : nullptr;
}

HMENU AFXAPI _AfxMenuHandle(const CMenu* pMenu)
{
    return pMenu != nullptr ? pMenu->m_hMenu : nullptr;
}

CMenu* CWnd::GetMenu() const
{
    return _AfxMenuFromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, _AfxMenuHandle(pMenu));
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return _AfxMenuFromHandle(::GetSystemMenu(m_hWnd, bRevert));
}
