// The window's menus through the menu wrapper.
#include <afxwin.h>

// Turns menu handles into CMenu objects and back, null giving null both ways, so a window without
// a menu and SetMenu(nullptr), which removes the menu, both work.
CMenu* AFXAPI AfxMenuFromHandle(HMENU hMenu)
{
    return hMenu != nullptr ? CMenu::FromHandle(hMenu) : nullptr;
}

HMENU AFXAPI AfxMenuHandle(const CMenu* pMenu)
{
    return pMenu != nullptr ? pMenu->m_hMenu : nullptr;
}

CMenu* CWnd::GetMenu() const
{
    return AfxMenuFromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, AfxMenuHandle(pMenu));
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return AfxMenuFromHandle(::GetSystemMenu(m_hWnd, bRevert));
}
