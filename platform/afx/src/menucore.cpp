// Menus and their per-thread handle map.
#include <afxwin.h>

#include "gdimaps.h"

namespace {

// Stores the handle directly instead of through Attach, which would enter this wrapper in the map
// as a permanent one.
CObject* NewTempMenu(HANDLE h)
{
    CMenu* p = new CMenu;
    p->m_hMenu = (HMENU)h;
    return p;
}

// Clears m_hMenu before the delete, since ~CMenu calls DestroyMenu and would otherwise destroy a
// menu that is still in use elsewhere.
void DeleteTempMenu(CObject* pObject)
{
    CMenu* p = static_cast<CMenu*>(pObject);
    p->m_hMenu = nullptr; // the menu is not ours
    delete p;
}

CHandleMap* MapHMENU(BOOL bCreate)
{
    return AfxGetUiHandleMap(afxMapHMENU, bCreate, &NewTempMenu, &DeleteTempMenu);
}

} // namespace

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu()
{
    DestroyMenu();
}

HMENU CMenu::GetSafeHmenu() const
{
    // Called through null pointers by design; hide 'this' from the optimiser.
    const CMenu* p = this;
    __asm__("" : "+r"(p));
    return p == nullptr ? nullptr : p->m_hMenu;
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    return static_cast<CMenu*>(MapHMENU(TRUE)->FromHandle(hMenu));
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu)
{
    return static_cast<CMenu*>(AfxLookupPermanentHandle(&MapHMENU, hMenu));
}

void PASCAL CMenu::DeleteTempMap()
{
    AfxDeleteTempHandles(&MapHMENU);
}

BOOL CMenu::Attach(HMENU hMenu)
{
    return AfxAttachHandle(&MapHMENU, m_hMenu, hMenu, this);
}

HMENU CMenu::Detach()
{
    return AfxDetachHandle(&MapHMENU, m_hMenu, this);
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Detach runs first, so the map entry and m_hMenu are gone before the menu dies. Otherwise the
    // map could still return this wrapper after the system reuses the handle value.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
    // A failed load yields a null handle, which Attach turns into FALSE.
    return Attach(::LoadMenu(hInst, lpszResourceName));
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    MENUITEMINFO mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STRING;
    // With a null buffer the call only reports the text length in cch, without the terminator.
    mii.dwTypeData = nullptr;
    if (!::GetMenuItemInfo(m_hMenu, nIDItem, (nFlags & MF_BYPOSITION) != 0, &mii)) {
        rString.Empty();
        return 0;
    }
    int nLen = (int)mii.cch;
    // The count passed to GetMenuString includes the terminator, hence nLen + 1. For the text
    // "Open", cch is 4 and the count is 5.
    int nResult = ::GetMenuString(m_hMenu, nIDItem, rString.GetBufferSetLength(nLen), nLen + 1, nFlags);
    rString.ReleaseBuffer();
    return nResult;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm)
{
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, pWnd->GetSafeHwnd(), lptpm);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT)
{
    // Owner-drawn menus override this.
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT)
{}
